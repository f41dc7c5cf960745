#include "documents/zamowienia_page.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <exception>

#include "controls/bluecommand.h"
#include "controls/downtriangle.h"
#include "controls/selectperiod.h"
#include "documents/title_bands.h"
#include "documents/zlecenia_docs.h"
#include "documents/zlecenie.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "registers/register_rows.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// The header's two bands, drawn under its controls on every resize: the
// upper band from white to a pale blue down to the line, and the right half
// of the lower band from white to blue left to right.
class ZamowieniaGradient : public QWidget {
 public:
  explicit ZamowieniaGradient(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ZamowieniaDateGradient"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DrawTitleBands(painter, rect(), palette().color(QPalette::Window));
  }
};

}  // namespace

ZamowieniaPage::ZamowieniaPage(Panel& panel) : QObject(&panel), P(panel) {
  setObjectName(QStringLiteral("ZamowieniaPage"));
  SetUpControls();
}

ZamowieniaPage& ZamowieniaPage::Of(Panel& panel) {
  if (auto* page =
          panel.findChild<ZamowieniaPage*>(QStringLiteral("ZamowieniaPage"), Qt::FindDirectChildrenOnly))
    return *page;
  return *new ZamowieniaPage(panel);
}

void ZamowieniaPage::SetUpControls() {
  Panel& p = P;
  auto* back = new ZamowieniaGradient(p.ZamowieniaDate);
  back->setGeometry(p.ZamowieniaDate->contentsRect());
  back->lower();
  back->show();
  p.ZamowieniaDate->installEventFilter(this);
  if (p.Line2) p.Line2->setStyleSheet(QStringLiteral("background: #96B4BE;"));
  if (p.ZamowieniaDateChange) {
    auto* arrow = new DownTriangle(p.ZamowieniaDateChange);
    arrow->setObjectName(QStringLiteral("ZamowieniaDateChangeArrow"));
    arrow->setGeometry(p.ZamowieniaDateChange->rect());
    p.ZamowieniaDateChange->installEventFilter(this);
    connect(p.ZamowieniaDateChange, &BlueCommand::Click, this,
            Guarded([this] { ZamowieniaDateChange_Click(); }));
  }
  if (p.ZamowieniaDateCap) p.ZamowieniaDateCap->setAttribute(Qt::WA_TranslucentBackground);
  for (QRadioButton* option : p.ZamowieniaRodzaj)
    if (option) option->setAttribute(Qt::WA_TranslucentBackground);
  ListView* list = p.ZleceniaList;
  if (p.ImageList1.Count() > 0) list->SetSmallIcons(&p.ImageList1);
  list->viewport()->installEventFilter(this);
  connect(list, &ListView::ColumnClick, this,
          Guarded([this](int position) { ZleceniaList_ColumnClick(position); }));
  connect(list, &ListView::ItemDblClick, this, Guarded([this] { ZleceniaList_DblClick(); }));
  ZamowieniaDate_Resize();
}

zamowienia::Kind ZamowieniaPage::Rodzaj() const {
  for (int i = 0; i < 3; ++i)
    if (P.ZamowieniaRodzaj[size_t(i)] && P.ZamowieniaRodzaj[size_t(i)]->isChecked())
      return zamowienia::KindOf(i);
  return zamowienia::Zlecenia;
}

bool ZamowieniaPage::eventFilter(QObject* watched, QEvent* event) {
  Panel& p = P;
  if (event->type() == QEvent::Resize && (watched == p.ZamowieniaDate || watched == p.ZamowieniaDateChange)) {
    RunGuarded([this] { ZamowieniaDate_Resize(); });
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease && watched == p.ZleceniaList->viewport()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 4;
    // The list handles the press first, so the selection is the new one.
    QTimer::singleShot(0, this,
                       [this, button] { RunGuarded([this, button] { ZleceniaList_MouseUp(button); }); });
  }
  return false;
}

void ZamowieniaPage::ZamowieniaDate_Resize() {
  Panel& p = P;
  const QRect inner = p.ZamowieniaDate->contentsRect();
  if (auto* back = p.ZamowieniaDate->findChild<QWidget*>(QStringLiteral("ZamowieniaDateGradient"))) {
    back->setGeometry(inner);
    back->update();
  }
  if (p.Line2) p.Line2->setGeometry(0, p.Line2->y(), inner.width(), 1);
  if (p.ZamowieniaDateChange)
    if (auto* arrow =
            p.ZamowieniaDateChange->findChild<QWidget*>(QStringLiteral("ZamowieniaDateChangeArrow"))) {
      arrow->setGeometry(p.ZamowieniaDateChange->rect());
      arrow->raise();
    }
}

void ZamowieniaPage::PopupMenu(QMenu* menu) {
  if (!menu) return;
  ShowPopupMenu(*menu, QCursor::pos());
}

QString ZamowieniaPage::CurrentId() const {
  const ListItem* row = CurrentRow(P.ZleceniaList);
  return row ? row->Key.mid(3) : QString();
}

// ---------------------------------------------------------------- lists

void ZamowieniaPage::Zamowienia_SetRodzaj(int index) {
  ListView* list = P.ZleceniaList;
  if (!list->Tag.isEmpty())
    if (lvColData* left = ListColumnSets.Find(list->Tag)) left->SaveSize();
  Load(zamowienia::KindOf(index));
  for (int i = 0; i < 3; ++i) {
    QRadioButton* option = P.ZamowieniaRodzaj[size_t(i)];
    if (!option) continue;
    QFont font = option->font();
    font.setBold(i == index);
    option->setFont(font);
  }
}

void ZamowieniaPage::ZleceniaGet() { Load(zamowienia::Zlecenia); }
void ZamowieniaPage::ZestawieniaGet() { Load(zamowienia::Zestawienia); }
void ZamowieniaPage::ZamowieniaGet() { Load(zamowienia::Zamowienia); }

void ZamowieniaPage::Load(zamowienia::Kind kind) {
  Panel& p = P;
  ListView* list = p.ZleceniaList;
  list->Clear();
  list->hide();
  try {
    lvColData& binder = ListColumnSets(zamowienia::ColumnSetName(kind));
    binder.Apply();
    list->SetSorted(false);
    const Okres& o = p.Zamowienia_Okres;
    const zamowienia::ListFilter filter{o.OptionVal, o.FirstYear, o.FirstMonth,
                                        o.DateFrom,  o.DateTo,    o.Kontrahenci};
    const zamowienia::Condition condition = zamowienia::BuildListFilter(filter);
    db::RecordsetPtr rs = binder.DBMakeQuery(condition.sql, QString(), condition.params);
    {
      ListFill fill(list);
      const QString paper = QStringLiteral("paper");
      for (; !rs->Eof(); rs->MoveNext()) {
        ListItem* row = binder.AddRow(list, rs);
        if (!row) continue;
        row->SmallIcon = paper;
      }
    }
    rs->Close();
  } catch (const std::exception& error) {
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    list->Clear();
    list->show();
    vb::MsgBox(dbError ? dbError->Description() : QString::fromUtf8(error.what()));
    return;
  }
  list->show();
  ResortListView(list);
  ListViewClearSelection(list);
  if (list->Count() > 0) list->Item(1)->SetSelected(true);
  p.SetButtonsEnabled(9);
  Zlecenia_SetStatus();
}

void ZamowieniaPage::Zlecenia_SetStatus() {
  // The caption sizes itself to the text the main window or the period
  // dialog gave it.
  P.ZamowieniaDateCap->adjustSize();
  P.SetStatusText(Page::Zamowienia, 1, zamowienia::StatusCount(Rodzaj(), P.ZleceniaList->Count()));
  P.SetStatusText(Page::Zamowienia, 2,
                  QStringLiteral("Wybrany przedział czasu: ") + P.ZamowieniaDateCap->text());
}

void ZamowieniaPage::Changed(const ChangeNotice& notice) {
  const zamowienia::Kind kind = Rodzaj();
  static const char* const kTables[] = {"zlecenia", "zestawienia", "zamowienia"};
  const QString table = QString::fromLatin1(kTables[kind]);
  const QString lines = table + QStringLiteral("_pola");
  bool others = false;
  for (auto it = notice.rows.constBegin(); it != notice.rows.constEnd(); ++it) {
    const ChangeTable* entry = FindChangeTable(it.key());
    if (entry && (entry->kinds & Change::Orders) && it.key() != table && it.key() != lines) others = true;
  }
  ListView* list = P.ZleceniaList;
  const lvColData* binder = ListColumnSets.Find(zamowienia::ColumnSetName(kind));
  const QList<qint64> ids = notice.rows.value(table);
  if (others || ids.isEmpty() || !binder || list->Tag != zamowienia::ColumnSetName(kind)) {
    Load(kind);
    return;
  }
  if (!binder->WriteRows(list, ids, QString(), {}, QStringLiteral("paper")).isEmpty()) P.SetButtonsEnabled(9);
  Zlecenia_SetStatus();
}

// ---------------------------------------------------------------- events

void ZamowieniaPage::ZamowieniaDateChange_Click() {
  Panel& p = P;
  if (const std::optional<QString> caption = ChangePeriod(p.Zamowienia_Okres)) {
    p.ZamowieniaDateCap->setText(*caption);
    p.ZamowieniaDateCap->adjustSize();
  }
  Load(Rodzaj());
}

void ZamowieniaPage::ZleceniaList_ColumnClick(int position) { SortListView(P.ZleceniaList, position, true); }

void ZamowieniaPage::ZleceniaList_DblClick() {
  const QString id = CurrentId();
  if (id.isEmpty()) return;
  const zamowienia::Kind kind = Rodzaj();
  if (kind == zamowienia::Zlecenia) {
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    if (!ok) return;
    const recordmark::Mark odczyt = recordmark::Take(*CurrentDatabase);
    const std::optional<zlecenia::Zlecenie> stored = zlecenia::Wczytaj(*CurrentDatabase, key);
    if (!stored) return;
    Zlecenie editor(id, &P);
    editor.Odczyt = odczyt;
    editor.Fill(*stored);
    ShowModal(editor);
    return;
  }
  if (const auto& edytuj = Openers[size_t(kind)].edytuj) edytuj(*this, id);
}

void ZamowieniaPage::ZleceniaList_MouseUp(int button) {
  Panel& p = P;
  p.SetButtonsEnabled(9);
  if (button != 2) return;
  const zamowienia::Kind kind = Rodzaj();
  static const char* const captions[3] = {"Nowe zlecenie...", "Nowe zestawienie...", "Nowe zamówienie..."};
  if (QAction* entry = p.MenuEntry(QStringLiteral("ZleceniaMnuNew")))
    entry->setText(QString::fromUtf8(captions[int(kind)]));
  auto show = [&p](const char* name, bool visible) {
    if (QAction* entry = p.MenuEntry(QString::fromLatin1(name))) entry->setVisible(visible);
  };
  show("ZleceniaMnuFaktura", kind == zamowienia::Zestawienia);
  for (const char* name : {"ZleceniaMnuFakturaZAM", "ZleceniaMnuSend", "sep60", "ZleceniaMnuWZ"})
    show(name, kind == zamowienia::Zamowienia);
  show("ZleceniaMnuZestawienie", kind == zamowienia::Zlecenia);
  show("sep29", kind != zamowienia::Zlecenia);
  PopupMenu(p.ZleceniaMnu);
}

// ---------------------------------------------------------------- commands

void ZamowieniaPage::ZleceniaMnuNew_Click() {
  const zamowienia::Kind kind = Rodzaj();
  if (kind == zamowienia::Zlecenia) {
    Zlecenie editor(QString(), &P);
    ShowModal(editor);
    return;
  }
  if (const auto& nowy = Openers[size_t(kind)].nowy) nowy(*this);
}

void ZamowieniaPage::ZleceniaMnuEdit_Click() { ZleceniaList_DblClick(); }

void ZamowieniaPage::ZleceniaMnuDel_Click() {
  Panel& p = P;
  ListView* list = p.ZleceniaList;
  QList<qint64> ids;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->Item(i)->Selected()) ids << KeyToId(list->Item(i)->Key);
  if (ids.isEmpty()) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  // The page removes the rows of the deleted records itself.
  ChangeHints hints;
  hints.Applied(list);
  const QList<qint64> deleted = zamowienia::UsunDokumenty(*CurrentDatabase, Rodzaj(), ids);
  // Only the rows of records really deleted leave the list.
  for (int i = 1; i <= list->Count(); ++i) {
    ListItem* row = list->Item(i);
    if (row->Selected() && !deleted.contains(KeyToId(row->Key))) row->SetSelected(false);
  }
  RemoveSelectedRows(list);
  p.SetButtonsEnabled(9);
  Zlecenia_SetStatus();
}

void ZamowieniaPage::ZleceniaMnuPrint_Click() {
  const QString id = CurrentId();
  if (id.isEmpty()) return;
  const zamowienia::Kind kind = Rodzaj();
  if (kind == zamowienia::Zlecenia) {
    DrukujZlecenie(id);
    return;
  }
  if (const auto& drukuj = Openers[size_t(kind)].drukuj) drukuj(*this, id);
}
