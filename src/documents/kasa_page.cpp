#include "documents/kasa_page.h"

#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/downtriangle.h"
#include "controls/kat.h"
#include "controls/selectperiod.h"
#include "controls/toolbarn.h"
#include "documents/kasa_edit.h"
#include "documents/kasa_raport.h"
#include "documents/title_bands.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

constexpr int kImageRole = Qt::UserRole + 10;
const QString kKeys = QStringLiteral("new;edit;del;print;raporty");

QPointer<KasaPage> g_page;

// The gradient backgrounds of the title bar and the link panel, drawn under
// their controls.
class KasaGradient : public QWidget {
 public:
  enum Kind { Title, Buttons };
  KasaGradient(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    using TextEdit::DrawGradient;
    using TextEdit::MakeRGB;
    QPainter painter(this);
    if (kind_ == Title) {
      DrawTitleBands(painter, rect(), Qt::white);
      return;
    }
    // The panel's own background stays; one band at its left.
    DeviceContext dc(&painter);
    painter.fillRect(rect(), Qt::white);
    DrawGradient(&dc, MakeRGB(237, 247, 253), MakeRGB(255, 255, 255), 0, 0, 250, float(height()), 0);
  }

 private:
  Kind kind_;
};

QString NodeKey(const QTreeWidgetItem* node) { return KatNodes::Key(node); }

}  // namespace

KasaPage::KasaPage(Panel& panel) : QObject(&panel), P(panel) {
  setObjectName(QStringLiteral("KasaPage"));
  SetUpControls();
}

KasaPage& KasaPage::Of(Panel& panel) {
  if (auto* page = panel.findChild<KasaPage*>(QStringLiteral("KasaPage"), Qt::FindDirectChildrenOnly))
    return *page;
  auto* page = new KasaPage(panel);
  if (&panel == Panel::Instance()) g_page = page;
  return *page;
}

KasaPage* KasaPage::Current() {
  if (!g_page && Panel::Instance()) return &Of(*Panel::Instance());
  return g_page.data();
}

void KasaPage::SetUpControls() {
  Panel& p = P;
  auto* titleBack = new KasaGradient(p.Kasa_Title, KasaGradient::Title);
  titleBack->setObjectName(QStringLiteral("Kasa_TitleGradient"));
  titleBack->setGeometry(p.Kasa_Title->contentsRect());
  titleBack->lower();
  auto* buttonsBack = new KasaGradient(p.KasaButtons, KasaGradient::Buttons);
  buttonsBack->setObjectName(QStringLiteral("KasaButtonsGradient"));
  buttonsBack->setGeometry(p.KasaButtons->contentsRect());
  buttonsBack->lower();
  p.Kasa_Title->installEventFilter(this);
  p.KasaButtons->installEventFilter(this);

  if (p.KasaSelectDate) {
    auto* arrow = new DownTriangle(p.KasaSelectDate);
    arrow->setObjectName(QStringLiteral("KasaSelectDateArrow"));
    arrow->setGeometry(p.KasaSelectDate->rect());
    p.KasaSelectDate->installEventFilter(this);
    connect(p.KasaSelectDate, &BlueCommand::Click, this,
            [this] { RunGuarded([this] { KasaSelectDate_Click(); }); });
  }
  const QFont tahoma(QStringLiteral("Tahoma"), 8);
  QFont small = tahoma;
  small.setPointSizeF(8.25);
  p.KasaCurrentDate->setFont(small);
  p.KasaCurrentDate->setAttribute(Qt::WA_TranslucentBackground);
  p.KasaCurrentDate->adjustSize();
  if (p.KasaRaport_Info) {
    QFont bold = small;
    bold.setBold(true);
    p.KasaRaport_Info->setFont(bold);
  }
  if (p.Line4) p.Line4->setStyleSheet(QStringLiteral("background: #96B4BE;"));
  if (p.Line3) p.Line3->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
  for (QLabel* link : p.KasaNicNew) {
    if (!link) continue;
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(14.25);
    font.setUnderline(true);
    link->setFont(font);
    link->setStyleSheet(QStringLiteral("color: #0000FF; background: transparent;"));
    link->setCursor(Qt::PointingHandCursor);
    link->adjustSize();
    link->installEventFilter(this);
  }
  if (p.KasaInfo) {
    p.KasaInfo->setFont(small);
    p.KasaInfo->setStyleSheet(QStringLiteral("color: #800000; background: transparent;"));
    p.KasaInfo->setWordWrap(true);
    p.KasaInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  if (p.ImageList1.Count() > 0) {
    if (p.pic[2]) p.pic[2]->setPixmap(p.ImageList1.Picture(QStringLiteral("kasa")).scaled(32, 32));
    if (p.pic[0]) p.pic[0]->setPixmap(p.ImageList1.Picture(QStringLiteral("desc")).scaled(32, 32));
    p.KasaList->SetSmallIcons(&p.ImageList1);
  }

  ListView* list = p.KasaList;
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  connect(list, &ListView::ColumnClick, this, [this](int position) { KasaList_ColumnClick(position); });
  connect(list, &ListView::ItemDblClick, this, [this](ListItem*) { KasaList_DblClick(); });
  // A renaming is handed over after the tree has set the new text; the
  // records are put back once it has finished.
  LayOut();
  connect(p.KatMain, &Kat::AfterEdit, this, [this] {
    if (P.dane[5]->isHidden()) return;
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { RestoreCaptions(); }); });
  });
}

void KasaPage::LayOut() {
  Panel& p = P;
  if (auto* back = p.Kasa_Title->findChild<QWidget*>(QStringLiteral("Kasa_TitleGradient")))
    back->setGeometry(p.Kasa_Title->contentsRect());
  if (p.Line4) p.Line4->setGeometry(0, p.Line4->y(), p.Kasa_Title->contentsRect().width(), 1);
  if (auto* back = p.KasaButtons->findChild<QWidget*>(QStringLiteral("KasaButtonsGradient")))
    back->setGeometry(p.KasaButtons->contentsRect());
  // Equal margins left and right of the separator.
  if (p.Line3) {
    const int left = p.Line3->x();
    p.Line3->setGeometry(left, p.Line3->y(), qMax(0, p.KasaButtons->contentsRect().width() - 2 * left), 1);
  }
  if (p.KasaSelectDate) {
    if (auto* arrow = p.KasaSelectDate->findChild<QWidget*>(QStringLiteral("KasaSelectDateArrow"))) {
      arrow->setGeometry(p.KasaSelectDate->rect());
      arrow->raise();
    }
  }
}

bool KasaPage::eventFilter(QObject* watched, QEvent* event) {
  Panel& p = P;
  if (event->type() == QEvent::Resize) {
    if (watched == p.Kasa_Title || watched == p.KasaButtons || watched == p.KasaSelectDate) LayOut();
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    for (int i = 0; i < 2; ++i) {
      if (watched == p.KasaNicNew[size_t(i)] && mouse->button() == Qt::LeftButton) {
        RunGuarded([this, i] { KasaNicNew_Click(i); });
        return true;
      }
    }
    if (watched == p.KasaList->viewport()) {
      const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 4;
      // The list handles the press first, so the selection is the new one.
      QTimer::singleShot(0, this,
                         [this, button] { RunGuarded([this, button] { KasaList_MouseUp(button); }); });
    }
    return false;
  }
  if (event->type() == QEvent::KeyPress && watched == p.KasaList) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunGuarded([this] { KasaList_KeyDown(13); });
      return true;
    }
    if (key == Qt::Key_Insert) {
      RunGuarded([this] { KasaList_KeyDown(45); });
      return true;
    }
  }
  return false;
}

QTreeWidgetItem* KasaPage::Selected() const { return P.KatMain->SelectedItem(); }

void KasaPage::PopupMenu(QMenu* menu) {
  if (!menu) return;
  ShowPopupMenu(*menu, QCursor::pos());
}

int KasaPage::NodeImage(const QTreeWidgetItem* node) { return node ? node->data(0, kImageRole).toInt() : 0; }

bool KasaPage::RowCancelled(const ListItem* row) { return row && row->Tag.toBool(); }

void KasaPage::SetNodeImage(QTreeWidgetItem* node, int image, int selectedImage) {
  if (!node) return;
  node->setData(0, kImageRole, image);
  const ImageList& images = P.ImageList1;
  QIcon icon(images.Picture(image));
  if (selectedImage != image) icon.addPixmap(images.Picture(selectedImage), QIcon::Selected);
  node->setIcon(0, icon);
}

// ---------------------------------------------------------------- tree

void KasaPage::Kasa_SetMode(QTreeWidgetItem* Item, bool isSelected) {
  if (!Item) return;
  QFont font = Item->font(0);
  font.setBold(isSelected);
  Item->setFont(0, font);
  if (isSelected)
    SetNodeImage(Item, 8, 8);
  else
    SetNodeImage(Item, 1, 2);
}

void KasaPage::Kasa_Raport_SetMode(QTreeWidgetItem* Item, bool isSelected) {
  if (!Item) return;
  const int image = isSelected ? 8 : 6;
  Item->setData(0, kImageRole, image);
  // The selected image is left as it was: none for a report node.
  Item->setIcon(0, QIcon(P.ImageList1.Picture(image)));
}

QString KasaPage::Kasa_GetKat_LabelKasa(const kasa::KasaRecord& RcSet) const {
  return kasa::LabelKasa(RcSet);
}

QString KasaPage::Kasa_GetKat_LabelRaport(const kasa::RaportRecord& RcSet) const {
  return kasa::LabelRaport(RcSet);
}

QString KasaPage::Kasa_GetList_LabelRaport(const kasa::RaportRecord& RcSet) const {
  return kasa::ListLabelRaport(RcSet);
}

void KasaPage::Kasa_GetKat(bool DrawList) {
  Kat* tree = P.KatMain;
  KatNodes& nodes = tree->Nodes();
  nodes.Clear();
  // The folder trees sort after a renaming; this tree keeps its own order.
  tree->Kats->setSortingEnabled(false);
  P.LoadedNodeIndex = -1;
  PutStoredNodes(DrawList, DrawList || !stored_);
  if (DrawList && nodes.Count() > 0) {
    if (!Selected()) tree->SetSelectedItem(nodes.Item(1));
    P.KatMain_NodeClick(Selected());
  } else if (!DrawList && P.KasaNodeIndex > 0) {
    if (QTreeWidgetItem* node = nodes.Item(P.KasaNodeIndex)) tree->SetSelectedItem(node);
  }
  Kasa_SetPage();
  P.SetButtonsEnabled(6);
}

QTreeWidgetItem* KasaPage::PutNode(const QString& deskKey, const QString& key, const QString& caption,
                                   bool* added) {
  KatNodes& nodes = P.KatMain->Nodes();
  if (QTreeWidgetItem* node = nodes.Item(key)) {
    node->setText(0, caption);
    return node;
  }
  QTreeWidgetItem* node = nodes.Add(deskKey, deskKey.isEmpty() ? tvwLast : tvwChild, key, caption);
  if (node && added) *added = true;
  return node;
}

QTreeWidgetItem* KasaPage::PutStoredNodes(bool selectCurrent, bool read) {
  Kat* tree = P.KatMain;
  if (read || !stored_) {
    db::Database& db = *CurrentDatabase;
    QList<StoredDesk> desks;
    for (const kasa::KasaRecord& desk : kasa::ReadKasy(db))
      desks.append({desk, kasa::ReadRaporty(db, desk.id)});
    stored_ = desks;
  }
  QTreeWidgetItem* added = nullptr;
  qint64 openDesk = -1;
  for (const auto& [desk, raporty] : std::as_const(*stored_)) {
    const QString deskKey = QStringLiteral("KA=%1").arg(desk.id);
    bool isNew = false;
    QTreeWidgetItem* node = PutNode(QString(), deskKey, Kasa_GetKat_LabelKasa(desk), &isNew);
    if (!node) continue;
    if (isNew) added = node;
    if (desk.selected && selectCurrent) {
      tree->SetSelectedItem(node);
      tree->Kats->scrollToItem(node);
      node->setExpanded(true);
      openDesk = desk.id;
    }
    Kasa_SetMode(node, desk.selected);
    for (const kasa::RaportRecord& raport : raporty) {
      isNew = false;
      QTreeWidgetItem* child =
          PutNode(deskKey, QStringLiteral("RA=%1").arg(raport.id), Kasa_GetKat_LabelRaport(raport), &isNew);
      if (!child) continue;
      if (isNew) added = child;
      Kasa_Raport_SetMode(child, raport.selected);
      if (desk.id == openDesk && raport.selected) {
        tree->SetSelectedItem(child);
        tree->Kats->scrollToItem(child);
      }
    }
  }
  return added;
}

void KasaPage::Kasa_Changed(const ChangeNotice& notice) {
  // The tree is read against the records, not against the notice's ids:
  // desks, reports and entries are numbered apart.
  if (QTreeWidgetItem* added = PutStoredNodes(false)) {
    P.KatMain->SetSelectedItem(added);
    P.KatMain->Kats->scrollToItem(added);
    P.KatMain_NodeClick(added);
    return;
  }
  Kasa_SetInfo();
  QTreeWidgetItem* node = Selected();
  if (!node) return;
  if (!NodeKey(node).startsWith(QLatin1String("RA"))) {
    // A desk only selected (by the right click of its menu) is not the
    // node whose list or links the page shows; the status is that node's,
    // written again (a renamed desk is part of its path).
    Kasa_SetStatus();
    return;
  }
  if (!notice.Applied(P.KasaList)) {
    if (WriteNamedEntries(notice, KeyToId(NodeKey(node)))) {
      if (P.KasaRaport_Info) P.KasaRaport_Info->setText(node->text(0));
      P.SetButtonsEnabled(6);
      Kasa_SetStatus();
      return;
    }
    // The entries read again as stored; the rows the user had chosen stay
    // chosen.
    ListView* list = P.KasaList;
    QStringList chosen;
    for (int i = 1; i <= list->Count(); ++i)
      if (list->Item(i)->Selected()) chosen << list->Item(i)->Key;
    Kasa_GetItems();
    if (!chosen.isEmpty()) {
      list->ClearSelection();
      for (const QString& key : std::as_const(chosen))
        if (ListItem* row = list->FindKey(key)) row->SetSelected(true);
    }
    return;
  }
  if (P.KasaRaport_Info) P.KasaRaport_Info->setText(node->text(0));
  Kasa_SetStatus();
}

bool KasaPage::WriteNamedEntries(const ChangeNotice& notice, qint64 idRaport) {
  // No entry written (a desk or report alone), or more than the layer names
  // one by one.
  const QList<qint64> ids = notice.rows.value(QStringLiteral("kasa_item"));
  if (ids.isEmpty()) return false;
  ListView* list = P.KasaList;
  const lvColData* binder = list ? ListColumnSets.Find(list->Tag) : nullptr;
  if (!binder) return false;
  QVariantList params;
  const QString condition = kasa::WarunekListy(*P.KasaPeriod, idRaport, params);
  try {
    for (ListItem* row : binder->WriteRows(list, ids, condition, params, QStringLiteral("paper")))
      row->Tag = false;
    // Each written row between its neighbours, as a fresh read orders them;
    // the rows around it are as they were.
    QList<qint64> around;
    QList<int> at;
    for (const qint64 id : ids) {
      ListItem* row = list->FindKey(QStringLiteral("ID=%1").arg(id));
      if (!row) continue;
      at << row->Index();
      for (int i = row->Index() - 1; i <= row->Index() + 1; ++i)
        if (i >= 1 && i <= list->Count()) around << KeyToId(list->Item(i)->Key);
    }
    const QHash<qint64, kasa::MiejsceWpisu> miejsca = kasa::MiejscaWpisow(*CurrentDatabase, around);
    for (const int i : std::as_const(at)) {
      const auto here = miejsca.find(KeyToId(list->Item(i)->Key));
      if (here == miejsca.end() || here->cancel != RowCancelled(list->Item(i))) return false;
      if (i > 1) {
        const auto before = miejsca.find(KeyToId(list->Item(i - 1)->Key));
        if (before == miejsca.end() || !(*before <= *here)) return false;
      }
      if (i < list->Count()) {
        const auto after = miejsca.find(KeyToId(list->Item(i + 1)->Key));
        if (after == miejsca.end() || !(*here <= *after)) return false;
      }
    }
  } catch (const db::Error&) {
    // The list is read again, and that read says what failed.
    return false;
  }
  return true;
}

void KasaPage::Kasa_SetPage() {
  Panel& p = P;
  const bool empty = p.KatMain->Nodes().Count() == 0;
  QTreeWidgetItem* node = Selected();
  // Nodes without a selected one show the link panel, as a desk does.
  const bool report = !empty && node && !NodeKey(node).startsWith(QLatin1String("KA"));
  p.KasaButtons->setVisible(!report);
  p.KasaList->setVisible(report);
  p.Kasa_Title->setVisible(report);
  p.Toolbar_main->SetVisible(report ? kKeys : QString());
  Kasa_SetInfo();
  Kasa_SetStatus();
}

void KasaPage::Kasa_SetStatus() {
  Panel& p = P;
  // The node whose list or links the page shows (a right click selects a
  // node without showing it).
  QTreeWidgetItem* node = p.KasaNodeIndex > 0 ? p.KatMain->Nodes().Item(p.KasaNodeIndex) : nullptr;
  if (!node) node = Selected();
  const bool report = node && NodeKey(node).startsWith(QLatin1String("RA"));
  if (report)
    p.SetStatusText(Page::Kasa, 1, QStringLiteral("Dokumenty kasowe: %1").arg(p.KasaList->Count()));
  else
    p.SetStatusText(Page::Kasa, 1, QStringLiteral("Kasy: %1").arg(p.KatMain->Kats->topLevelItemCount()));
  p.SetStatusText(
      Page::Kasa, 2,
      node ? KatNodes::FullPath(node).replace(QLatin1Char('\\'), QStringLiteral(" / ")) : QString());
}

void KasaPage::Kasa_SetInfo() {
  QLabel* info = P.KasaInfo;
  if (!info) return;
  info->clear();
  const QString uwaga = QStringLiteral("Uwaga!\r\n\r\n");
  if (P.KatMain->Nodes().Count() == 0) {
    info->setText(uwaga + QStringLiteral(
                              "Brak jakiejkolwiek kasy! Aby dodać kasę należy kliknąć na przycisk powyżej."));
    return;
  }
  db::Database& db = *CurrentDatabase;
  if (!kasa::JestBiezacaKasa(db)) {
    info->setText(uwaga +
                  QStringLiteral("Brak bieżącej kasy! Należy ustawić bieżącą kasę. Aby to zrobić proszę "
                                 "kliknąć prawym przyciskiem myszki na liście po lewej stronie na "
                                 "odpowiednią kasę i wybrać 'Ustaw jako bieżącą'."));
    return;
  }
  if (kasa::GetSelectedKasaRaport(db) == -1) {
    info->setText(
        uwaga +
        QStringLiteral("Brak bieżącego raportu! Należy ustawić bieżący raport kasowy. Aby to zrobić "
                       "proszę kliknąć prawym przyciskiem myszki na liście po lewej stronie na "
                       "odpowiedni raport kasy, która jest bieżąca i wybrać 'Ustaw jako bieżący'.") +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("Jeżeli bieżąca kasa nie posiada jeszcze raportów, to proszę kliknąć na kasę "
                       "prawym przyciskiem myszki i wybrać 'Nowy raport kasowy'."));
  }
}

// ---------------------------------------------------------------- list

int KasaFillList(ListView& list, const lvColData& binder, const clsSelectPeriod& period, qint64 idRaport) {
  QVariantList params;
  const QString condition = kasa::WarunekListy(period, idRaport, params);
  const QColor grey = ResolveColor(vbButtonShadow);
  // Ends the fill also when a read fails half-way.
  struct Fill {
    ListView& list;
    explicit Fill(ListView& l) : list(l) { list.BeginFill(); }
    ~Fill() { list.EndFill(); }
  } fill(list);
  db::RecordsetPtr rs =
      binder.DBMakeQuery(condition, QStringLiteral("ORDER BY kasa_item.pozycja_nr, kasa_item.id"), params);
  const QString paper = QStringLiteral("paper");
  const QString red = QStringLiteral("red");
  for (; !rs->Eof(); rs->MoveNext()) {
    ListItem* row = binder.AddRow(&list, rs);
    if (!row) continue;
    const bool cancelled = rs->Field("cancel").toBool();
    row->SmallIcon = cancelled ? red : paper;
    row->Tag = cancelled;
    if (cancelled) {
      row->ForeColor = grey;
      for (int i = 1; i <= row->SubItemCount(); ++i) row->SubItems(i).ForeColor = grey;
    }
  }
  return list.Count();
}

void KasaPage::Kasa_GetItems() {
  Panel& p = P;
  ListView* list = p.KasaList;
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  const qint64 idRaport = KeyToId(NodeKey(node));
  list->hide();
  list->Clear();
  if (const lvColData* binder = ListColumnSets.Find(list->Tag)) {
    try {
      KasaFillList(*list, *binder, *p.KasaPeriod, idRaport);
    } catch (const db::Error& error) {
      // The load stops; the list stays hidden until the next load.
      vb::MsgBox(error.Description(), vb::vbCritical);
      return;
    }
  }
  list->show();
  if (list->Count() > 0) {
    ListViewClearSelection(list);
    list->Item(1)->SetSelected(true);
  }
  if (p.KasaRaport_Info) p.KasaRaport_Info->setText(node->text(0));
  p.SetButtonsEnabled(6);
  Kasa_SetStatus();
}

void KasaPage::KasaRaport_Refresh() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  const std::optional<kasa::RaportRecord> raport = kasa::ReadRaport(*CurrentDatabase, KeyToId(NodeKey(node)));
  if (!raport) return;
  node->setText(0, Kasa_GetKat_LabelRaport(*raport));
  if (P.KasaRaport_Info) P.KasaRaport_Info->setText(node->text(0));
  Kasa_SetStatus();
}

void KasaPage::RestoreCaptions() {
  const QString key = NodeKey(Selected());
  Kasa_GetKat(false);
  QTreeWidgetItem* node = P.KatMain->Nodes().Item(key);
  if (!node) return;
  P.KatMain->SetSelectedItem(node);
  P.KasaNodeIndex = P.KatMain->Nodes().Index(node);
  // The node shown is the same one: the next click on it reloads nothing.
  P.LoadedNodeIndex = P.KasaNodeIndex;
  Kasa_SetPage();
  if (P.KasaRaport_Info && key.startsWith(QLatin1String("RA"))) P.KasaRaport_Info->setText(node->text(0));
}

// ---------------------------------------------------------------- events

void KasaPage::KasaSelectDate_Click() {
  clsSelectPeriod period = *P.KasaPeriod;
  period.Changed = false;
  period.Show();
  if (!period.Changed) return;
  *P.KasaPeriod = period;
  P.KasaCurrentDate->setText(period.Caption);
  P.KasaCurrentDate->adjustSize();
  Kasa_GetItems();
}

void KasaPage::KasaNicNew_Click(int Index) {
  if (Index == 0)
    Kasa_New();
  else
    KasaRaport_New();
}

void KasaPage::KasaList_ColumnClick(int position) { SortListView(P.KasaList, position, true); }

void KasaPage::KasaList_DblClick() {
  if (P.KasaList->SelectedItem()) RunPageCommand(P, QStringLiteral("KasaItem_Edit"));
}

void KasaPage::KasaList_KeyDown(int KeyCode) {
  if (KeyCode == 13) {
    if (P.KasaList->SelectedItem()) RunPageCommand(P, QStringLiteral("KasaItem_Edit"));
  } else if (KeyCode == 45) {
    PopupMenu(P.KasaMnuNewBg);
  }
}

void KasaPage::KasaList_MouseUp(int Button) {
  if (Selected()) P.SetButtonsEnabled(6);
  if (Button == 2) PopupMenu(P.KasaMnu);
}

// ---------------------------------------------------------------- commands

void KasaPage::KasaRootMnuSelect_Click() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("KA"))) return;
  const QList<qint64> previous = kasa::UstawBiezacaKase(*CurrentDatabase, KeyToId(NodeKey(node)));
  for (qint64 id : previous) Kasa_SetMode(P.KatMain->Nodes().Item(QStringLiteral("KA=%1").arg(id)), false);
  Kasa_SetMode(node, true);
  Kasa_SetInfo();
}

void KasaPage::KasaRaportMnuSelect_Click() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  const QList<qint64> previous = kasa::UstawBiezacyRaport(*CurrentDatabase, KeyToId(NodeKey(node)));
  for (qint64 id : previous)
    Kasa_Raport_SetMode(P.KatMain->Nodes().Item(QStringLiteral("RA=%1").arg(id)), false);
  Kasa_Raport_SetMode(node, true);
  Kasa_SetInfo();
}

void KasaPage::Kasa_New() {
  Kasa editor(&P);
  editor.PrepareNew();
  ShowModal(editor);
}

void KasaPage::Kasa_Edit() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("KA"))) return;
  Kasa editor(&P);
  if (!editor.GetInfo(KeyToId(NodeKey(node)))) return;
  ShowModal(editor);
}

void KasaPage::Kasa_Delete() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("KA"))) return;
  if (!vb::AskDestructive(
          QStringLiteral("Czy na pewno chcesz usunąć wybraną kasę i wszystkie raporty kasowe do niej "
                         "należące?")))
    return;
  kasa::UsunKase(*CurrentDatabase, KeyToId(NodeKey(node)));
  P.LoadedNodeIndex = -1;
  delete node;
  Kasa_SetPage();
}

void KasaPage::KasaRaport_New() {
  QTreeWidgetItem* node = Selected();
  if (!node) {
    vb::MsgBox(QStringLiteral("Proszę wybrać kasę!"), vb::vbExclamation);
    return;
  }
  QTreeWidgetItem* desk = node->parent() ? node->parent() : node;
  Kasa_raport editor(&P);
  if (!editor.PrepareNew(KeyToId(NodeKey(desk)))) return;
  ShowModal(editor);
}

void KasaPage::KasaRaport_Edit() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  Kasa_raport editor(&P);
  if (!editor.GetInfo(KeyToId(NodeKey(node)))) return;
  ShowModal(editor);
}

void KasaPage::KasaRaport_Delete() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć wybrany raport kasowy?"))) return;
  kasa::UsunRaport(*CurrentDatabase, KeyToId(NodeKey(node)));
  delete node;
  Kasa_SetPage();
}
