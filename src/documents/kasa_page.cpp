/*
 * Shows cash desks and their reports in the main window's tree, and the entries of the shown
 * report for a chosen period; a desk or an empty tree gets a panel of links and hints. Node keys
 * carry kind and id, "KA=" for a desk and "RA=" for a report, and the methods branch on them.
 * Build comes first, then Load, which creates the KasaPeriod that reading entries needs.
 * KasaNodeIndex marks the node shown, which a right click can leave different from the selected
 * one. stored_ keeps the records last read, and Changed brings tree and list up to date after a
 * save.
 */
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
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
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
#include "mainwindow/periodtitle.h"
#include "mainwindow/sectionpage.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// A QIcon cannot be asked for its picture number, so the number is kept beside it under this role
// and NodeImage reads it back.
constexpr int kImageRole = Qt::UserRole + 10;
// The toolbar buttons shown with a report. RunToolbarKey has to know every key listed here: "new"
// opens a menu, the others have a row in its routes.
const QString kKeys = QStringLiteral("new;edit;del;print;raporty");

// The gradient backgrounds of the title bar and the link panel, drawn under
// their controls.
class KasaGradient : public QWidget {
 public:
  enum Kind { Title, Buttons };
  KasaGradient(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    // The background covers the whole frame, so mouse events must pass through it. show() is
    // needed because a child made after its parent became visible stays hidden otherwise.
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
    // The white fill has to come first, or it would cover the band. The band ends in white as
    // well, so it fades into the rest without an edge.
    painter.fillRect(rect(), Qt::white);
    DrawGradient(&dc, MakeRGB(237, 247, 253), MakeRGB(255, 255, 255), 0, 0, 250, float(height()), 0);
  }

 private:
  Kind kind_;
};

QString NodeKey(const QTreeWidgetItem* node) { return KatNodes::Key(node); }

}  // namespace

KasaPage::KasaPage() { setObjectName(QStringLiteral("KasaPage")); }

KasaPage::~KasaPage() = default;

KasaPage* KasaPage::Of(const Panel& panel) { return panel.PageOf<KasaPage>(); }

// Null while there is no main window, and also when the window has no cash page, so callers have
// to test the result.
KasaPage* KasaPage::Current() { return Panel::Instance() ? Of(*Panel::Instance()) : nullptr; }

// The 6 is the section number that appears again in SetButtonsEnabled(6) and as "6" in
// EnableCommands; the three must stay equal.
SectionInfo KasaPage::Section() const {
  return {"kasa", QStringLiteral("Kasa i raporty kasowe"), Page::Kasa, 6, QString(), SidePane::Tree};
}

unsigned KasaPage::Kinds() const { return Change::Cash; }

void KasaPage::Build(Panel& panel, QWidget* page) {
  // The later methods reach the window through P, and SetUpControls at the end of this method
  // already does, so it is set first.
  P = &panel;
  Panel& p = panel;
  // The title with the period, the entries and the link panel.
  Kasa_Title = periodtitle::MakeBar(p, page, QStringLiteral("Kasa_Title"));
  const periodtitle::PeriodWidgets period =
      periodtitle::MakePeriodControls(p, Kasa_Title,
                                      {.button = QStringLiteral("KasaSelectDate"),
                                       .caption = QStringLiteral("KasaCurrentDate"),
                                       .titleCaption = false,
                                       .captionLeft = 525,
                                       .captionTop = 135,
                                       .captionWidth = 8000,
                                       .captionHeight = 255,
                                       .line = QStringLiteral("Line4"),
                                       .lineWidth = 8655});
  KasaSelectDate = period.button;
  KasaCurrentDate = period.caption;
  Line4 = period.line;
  KasaRaport_Info = new QLabel(Kasa_Title);
  KasaRaport_Info->setObjectName(QStringLiteral("KasaRaport_Info"));
  p.PlaceTwips(KasaRaport_Info, 240, 600, 7935, 255);
  KasaList = periodtitle::MakeList(p, page, QStringLiteral("KasaList"));
  KasaButtons = NewWhiteFrame(page, QStringLiteral("KasaButtons"));
  p.PlaceTwips(KasaButtons, 0, 0, 9000, 6000);
  KasaButtons->hide();
  // The picture numbers run against the links: pic 2 stands at top 0 beside link 0 (top 120), and
  // pic 0 at top 600 beside link 1 (top 120 + 600 = 720).
  for (int i : {0, 2}) {
    pic[size_t(i)] = new QLabel(KasaButtons);
    pic[size_t(i)]->setObjectName(QStringLiteral("pic%1").arg(i));
    p.PlaceTwips(pic[size_t(i)], 120, i == 2 ? 0 : 600, 480, 480);
  }
  const char* kasaLinks[2] = {"Dodaj nową kasę...", "Dodaj nowy raport kasowy..."};
  for (int i = 0; i < 2; ++i) {
    KasaNicNew[size_t(i)] = new QLabel(QString::fromUtf8(kasaLinks[i]), KasaButtons);
    KasaNicNew[size_t(i)]->setObjectName(QStringLiteral("KasaNicNew%1").arg(i));
    p.PlaceTwips(KasaNicNew[size_t(i)], 720, 120 + i * 600, 5000, 420);
  }
  Line3 = new QFrame(KasaButtons);
  Line3->setObjectName(QStringLiteral("Line3"));
  p.PlaceTwips(Line3, 120, 1440, 6000, 15);
  KasaInfo = new QLabel(KasaButtons);
  KasaInfo->setObjectName(QStringLiteral("KasaInfo"));
  p.PlaceTwips(KasaInfo, 720, 1800, 6375, 3015);

  // The section menu; "Nowy dokument" goes first.
  KasaMnu = p.AddSectionMenu(QStringLiteral("Kasa"));
  // The entry name is also the name of the command registered in InstallKasa, and EnableCommands
  // and TreePopup look entries up by it.
  p.AddEntry(KasaMnu, QStringLiteral("KasaMnuEdit"), QStringLiteral("Edytuj..."));
  p.AddEntry(KasaMnu, QStringLiteral("KasaMnuCancel"), QStringLiteral("Anuluj"));
  KasaMnu->addSeparator();
  p.AddEntry(KasaMnu, QStringLiteral("KasaMnuPrint"), QStringLiteral("Drukuj"));
  p.AddEntry(KasaMnu, QStringLiteral("KasaMnuDel"), QStringLiteral("Usuń"));
  // A menu of its own rather than plain entries, because the toolbar's "new" and the Insert key
  // open it alone as well.
  KasaMnuNewBg = new QMenu(QStringLiteral("Nowy dokument"), &p);
  p.AddEntry(KasaMnuNewBg, QStringLiteral("KasaMnuNewKP"), QStringLiteral("KP (kasa przyjęła)"));
  p.AddEntry(KasaMnuNewBg, QStringLiteral("KasaMnuNewKW"), QStringLiteral("KW (kasa wydała)"));
  p.AddEntry(KasaMnuNewBg, QStringLiteral("KasaMnuNewWplata"), QStringLiteral("Wpłata blankietowa"));
  p.AddEntry(KasaMnuNewBg, QStringLiteral("KasaMnuNewWyplata"), QStringLiteral("Wypłata blankietowa"));
  // The first action at this point is KasaMnuEdit, so the submenu lands above it. It has to be
  // inserted after the other entries were added, or it would not know what to stand before.
  KasaMnu->insertMenu(KasaMnu->actions().value(0), KasaMnuNewBg);
  // The tree's popups of a desk (or of no node) and of a report.
  KasaRootMnu = new QMenu(&p);
  p.AddEntry(KasaRootMnu, QStringLiteral("KasaRootMnuNew"), QStringLiteral("Nowa kasa..."));
  p.AddEntry(KasaRootMnu, QStringLiteral("KasaRootMnuNewRaport"), QStringLiteral("Nowy raport kasowy..."));
  KasaRootMnu->addSeparator();
  p.AddEntry(KasaRootMnu, QStringLiteral("KasaRootMnuEdit"), QStringLiteral("Edytuj..."));
  p.AddEntry(KasaRootMnu, QStringLiteral("KasaRootMnuSelect"), QStringLiteral("Ustaw jako bieżącą"));
  KasaRootMnu->addSeparator();
  p.AddEntry(KasaRootMnu, QStringLiteral("KasaRootMnuDel"), QStringLiteral("Usuń"));
  KasaRaportMnu = new QMenu(&p);
  p.AddEntry(KasaRaportMnu, QStringLiteral("KasaRaportMnuNew"), QStringLiteral("Nowy raport kasowy..."));
  KasaRaportMnu->addSeparator();
  p.AddEntry(KasaRaportMnu, QStringLiteral("KasaRaportMnuEdit"), QStringLiteral("Edytuj..."));
  p.AddEntry(KasaRaportMnu, QStringLiteral("KasaRaportMnuSelect"), QStringLiteral("Ustaw jako bieżący"));
  KasaRaportMnu->addSeparator();
  p.AddEntry(KasaRaportMnu, QStringLiteral("KasaRaportMnuDel"), QStringLiteral("Usuń"));

  SetUpControls();
}

// Runs once, as the last step of Build, since it needs P and the finished widgets. A second call
// would add further gradients and connect the signals twice.
void KasaPage::SetUpControls() {
  Panel& p = *P;
  auto* titleBack = new KasaGradient(Kasa_Title, KasaGradient::Title);
  titleBack->setObjectName(QStringLiteral("Kasa_TitleGradient"));
  titleBack->setGeometry(Kasa_Title->contentsRect());
  titleBack->lower();
  auto* buttonsBack = new KasaGradient(KasaButtons, KasaGradient::Buttons);
  buttonsBack->setObjectName(QStringLiteral("KasaButtonsGradient"));
  buttonsBack->setGeometry(KasaButtons->contentsRect());
  buttonsBack->lower();
  // The gradients and lines are placed by hand, not by a layout, so resizes of these frames are
  // watched to call LayOut again.
  Kasa_Title->installEventFilter(this);
  KasaButtons->installEventFilter(this);

  periodtitle::AddArrow(KasaSelectDate);
  KasaSelectDate->installEventFilter(this);
  connect(KasaSelectDate, &BlueCommand::Click, this,
          [this] { RunGuarded([this] { KasaSelectDate_Click(); }); });
  const QFont tahoma(QStringLiteral("Tahoma"), 8);
  QFont small = tahoma;
  small.setPointSizeF(8.25);
  KasaCurrentDate->setFont(small);
  KasaCurrentDate->setAttribute(Qt::WA_TranslucentBackground);
  KasaCurrentDate->adjustSize();
  if (KasaRaport_Info) {
    QFont bold = small;
    bold.setBold(true);
    KasaRaport_Info->setFont(bold);
  }
  if (Line3) Line3->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
  for (QLabel* link : KasaNicNew) {
    if (!link) continue;
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(14.25);
    font.setUnderline(true);
    link->setFont(font);
    link->setStyleSheet(QStringLiteral("color: #0000FF; background: transparent;"));
    link->setCursor(Qt::PointingHandCursor);
    // The label shrinks to its text in the new font, so the area that reacts to a click is the
    // text and not the 5000 twips given in Build.
    link->adjustSize();
    link->installEventFilter(this);
  }
  if (KasaInfo) {
    KasaInfo->setFont(small);
    KasaInfo->setStyleSheet(QStringLiteral("color: #800000; background: transparent;"));
    KasaInfo->setWordWrap(true);
    KasaInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  ListView* list = KasaList;
  list->installEventFilter(this);
  // Keys arrive at the list itself but mouse events at its viewport, so the filter has to sit on
  // both.
  list->viewport()->installEventFilter(this);
  connect(list, &ListView::ColumnClick, this, [this](int position) { KasaList_ColumnClick(position); });
  connect(list, &ListView::ItemDblClick, this, [this](ListItem*) { KasaList_DblClick(); });
  // A renaming is handed over after the tree has set the new text; the
  // records are put back once it has finished.
  LayOut();
  connect(p.KatMain, &Kat::AfterEdit, this, [this] {
    // The tree is shared with other sections, so a renaming made while another page is shown is
    // ignored.
    if (!P->PageShown(Page::Kasa)) return;
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { RestoreCaptions(); }); });
  });
}

void KasaPage::LayOut() {
  if (auto* back = Kasa_Title->findChild<QWidget*>(QStringLiteral("Kasa_TitleGradient")))
    back->setGeometry(Kasa_Title->contentsRect());
  if (Line4) Line4->setGeometry(0, Line4->y(), Kasa_Title->contentsRect().width(), 1);
  if (auto* back = KasaButtons->findChild<QWidget*>(QStringLiteral("KasaButtonsGradient")))
    back->setGeometry(KasaButtons->contentsRect());
  // Equal margins left and right of the separator.
  if (Line3) {
    const int left = Line3->x();
    // With the line at x = 8 in a frame 600 wide, it becomes 600 - 2 * 8 = 584 long. A frame
    // narrower than both margins gives 0 rather than a negative width.
    Line3->setGeometry(left, Line3->y(), qMax(0, KasaButtons->contentsRect().width() - 2 * left), 1);
  }
  if (KasaSelectDate) periodtitle::FitArrow(KasaSelectDate);
}

// Returns true only where the event has been dealt with here and must not reach the widget as
// well; resizes and list clicks return false so that the widget still handles them.
bool KasaPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == Kasa_Title || watched == KasaButtons || watched == KasaSelectDate) LayOut();
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A QLabel has no click signal, so releasing the left button over a link counts as the click.
    // Other buttons fall through and do nothing.
    for (int i = 0; i < 2; ++i) {
      if (watched == KasaNicNew[size_t(i)] && mouse->button() == Qt::LeftButton) {
        RunGuarded([this, i] { KasaNicNew_Click(i); });
        return true;
      }
    }
    if (watched == KasaList->viewport()) {
      // The button is turned into a number now, because the event no longer exists when the timer
      // runs. KasaList_MouseUp opens the menu on 2, the right button.
      const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 4;
      // The list handles the press first, so the selection is the new one.
      QTimer::singleShot(0, this,
                         [this, button] { RunGuarded([this, button] { KasaList_MouseUp(button); }); });
    }
    return false;
  }
  if (event->type() == QEvent::KeyPress && watched == KasaList) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return and the keypad's Enter both become 13, and Insert becomes 45, the codes
    // KasaList_KeyDown compares. Returning true keeps the list from acting on the key too.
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

QTreeWidgetItem* KasaPage::Selected() const { return P->KatMain->SelectedItem(); }

// Opens at the mouse cursor even when a key asked for the menu.
void KasaPage::PopupMenu(QMenu* menu) {
  if (!menu) return;
  ShowPopupMenu(*menu, QCursor::pos());
}

// 0 means no node, or a node whose picture was never set.
int KasaPage::NodeImage(const QTreeWidgetItem* node) { return node ? node->data(0, kImageRole).toInt() : 0; }

// Tag carries the cancelled flag: KasaFillList sets it from the record and WriteNamedEntries sets
// it to false on the rows it writes. A null row counts as not cancelled.
bool KasaPage::RowCancelled(const ListItem* row) { return row && row->Tag.toBool(); }

// Records the number and sets the icon together, so the two agree. A second picture is added only
// if it differs: Kasa_SetMode passes 8 and 8 for the current desk but 1 and 2 for another one.
void KasaPage::SetNodeImage(QTreeWidgetItem* node, int image, int selectedImage) {
  if (!node) return;
  node->setData(0, kImageRole, image);
  const ImageList& images = P->ImageList1;
  QIcon icon(images.Picture(image));
  if (selectedImage != image) icon.addPixmap(images.Picture(selectedImage), QIcon::Selected);
  node->setIcon(0, icon);
}

// ---------------------------------------------------------------- frame

void KasaPage::Load(Panel& p, const QDate& today) {
  periodtitle::Dress(p, Kasa_Title, KasaList);
  SetFlatBorder(KasaButtons);
  pic[2]->setPixmap(p.ImageList1.Picture(QStringLiteral("kasa")).scaled(32, 32));
  pic[0]->setPixmap(p.ImageList1.Picture(QStringLiteral("desc")).scaled(32, 32));
  KasaList->SetSmallIcons(&p.ImageList1);
  ApplyListColumns(QStringLiteral("Kasa"), KasaList, true);
  // Reading entries dereferences KasaPeriod without a test, so it has to exist before the first
  // list is filled. The period starts in the year of today, and MakeCaption comes after the
  // settings because the caption is made from them.
  KasaPeriod = std::make_unique<clsSelectPeriod>();
  KasaPeriod->OptionVal = 0;
  KasaPeriod->FirstMonth = QString();
  KasaPeriod->FirstYear = QString::number(today.year());
  KasaPeriod->Dluznicy = false;
  KasaPeriod->MakeCaption();
  KasaCurrentDate->setText(KasaPeriod->Caption);
  KasaCurrentDate->adjustSize();
}

// From here on KasaPeriod is null, so no entries may be read until Load has run again.
void KasaPage::Unload(Panel&) { KasaPeriod.reset(); }

// A stale page reads the records anew and goes to the current desk or report; otherwise the tree
// is drawn from stored_ and the node shown before is selected again.
void KasaPage::Show(Panel&, bool stale) {
  RunGuarded([this, stale] { Kasa_GetKat(stale); });
}

void KasaPage::Changed(Panel&, const ChangeNotice& notice) {
  RunGuarded([this, &notice] { Kasa_Changed(notice); });
}

void KasaPage::Resize(Panel& p, float width, float height) {
  using namespace pageframe;
  // A window of 600 or less in either direction hides the list instead of fitting it; exactly 600
  // already counts as too small.
  if (width > 600 && height > 600) {
    SetShown(KasaList, true);
    periodtitle::Fit(p, Kasa_Title, KasaList, width, height);
    KeepPlace(p, KasaButtons, width, height - TopOf(KasaButtons));
  } else {
    SetShown(KasaList, false);
  }
}

// A click on the node already loaded does nothing, so code that wants a reload first sets
// LoadedNodeIndex to -1. KasaNodeIndex has to be set before Kasa_SetPage, whose status text reads
// it. The two steps are guarded apart, so an error in the first does not keep the entries from
// being read.
void KasaPage::NodeClick(Panel& p, QTreeWidgetItem*, int index) {
  if (p.LoadedNodeIndex == index) return;
  KasaNodeIndex = index;
  RunGuarded([this] { Kasa_SetPage(); });
  if (NodeKey(Selected()).startsWith(QLatin1String("RA"))) RunGuarded([this] { Kasa_GetItems(); });
  p.LoadedNodeIndex = index;
}

// Decides by the selected node and not by the key alone: with no key or with a desk selected a new
// desk is made, with a report selected a new report of the same desk.
bool KasaPage::AddNode(Panel& p, const QString& key) {
  const bool desk = key.isEmpty() || NodeKey(Selected()).startsWith(QLatin1String("KA"));
  RunPageCommand(p, desk ? QStringLiteral("KasaRootMnuNew") : QStringLiteral("KasaRaportMnuNew"));
  return true;
}

bool KasaPage::DeleteNode(Panel& p, const QString& key) {
  RunPageCommand(p, key.startsWith(QLatin1String("KA")) ? QStringLiteral("KasaRootMnuDel")
                                                        : QStringLiteral("KasaRaportMnuDel"));
  return true;
}

// Opens the editor window of the desk or report, chosen by the prefix of the key.
void KasaPage::BeforeNodeEdit(Panel& p, const QString& key) {
  RunPageCommand(p, key.startsWith(QLatin1String("KA")) ? QStringLiteral("KasaRootMnuEdit")
                                                        : QStringLiteral("KasaRaportMnuEdit"));
}

bool KasaPage::TreePopup(Panel& p) {
  QTreeWidgetItem* selected = Selected();
  if (!selected) {
    // A report needs a desk to belong to, so without a selected node its entry is hidden. The menu
    // is reused, which is why the desk branch below has to show the entry again.
    p.MenuEntry(QStringLiteral("KasaRootMnuNewRaport"))->setVisible(false);
    p.PopupMenu(KasaRootMnu);
    return true;
  }
  const bool current = selected->font(0).bold();
  p.MenuEntry(QStringLiteral("KasaRootMnuSelect"))->setEnabled(!current);
  p.MenuEntry(QStringLiteral("KasaRaportMnuSelect"))->setEnabled(!current);
  if (NodeKey(selected).startsWith(QLatin1String("KA"))) {
    p.MenuEntry(QStringLiteral("KasaRootMnuNewRaport"))->setVisible(true);
    p.PopupMenu(KasaRootMnu);
  } else {
    p.PopupMenu(KasaRaportMnu);
  }
  return true;
}

// False tells the caller that the key is not one of this page. "new" has no command of its own, as
// the user must first pick the kind of document from the menu.
bool KasaPage::RunToolbarKey(Panel& p, const QString& key) {
  if (key == QLatin1String("new")) {
    p.PopupMenu(KasaMnuNewBg);
    return true;
  }
  // The keys run the commands of their menu entries and routines.
  static const char* const routes[][2] = {{"edit", "KasaItem_Edit"},
                                          {"del", "KasaMnuDel"},
                                          {"print", "KasaMnuPrint"},
                                          {"raporty", "Kasa_Raporty"}};
  for (const auto& route : routes) {
    if (key != QLatin1String(route[0])) continue;
    RunPageCommand(p, QString::fromLatin1(route[1]));
    return true;
  }
  return false;
}

bool KasaPage::EnableCommands(Panel& p, const QString& key) {
  if (key != QLatin1String("6")) return false;
  const bool entry = KasaList->SelectedItem() != nullptr;
  const QStringList entries{QStringLiteral("KasaMnuCancel"), QStringLiteral("KasaMnuPrint"),
                            QStringLiteral("KasaMnuEdit"), QStringLiteral("KasaMnuDel")};
  // Outside a desk, a new entry can be made at any time, and the rest depends on a selected row.
  // For a desk only the menu entries are switched off, since Kasa_SetPage has hidden the toolbar.
  if (!NodeKey(Selected()).startsWith(QLatin1String("KA"))) {
    p.EnableButton(QStringLiteral("new"), true);
    for (const char* k : {"edit", "del", "print"}) p.EnableButton(QString::fromLatin1(k), entry);
    for (const QString& name : entries) p.EnableEntry(name, entry);
  } else {
    for (const QString& name : entries) p.EnableEntry(name, false);
  }
  return true;
}

// ---------------------------------------------------------------- tree

void KasaPage::Kasa_SetMode(QTreeWidgetItem* Item, bool isSelected) {
  // Callers pass the result of a lookup by key, which is null when the tree has no such node.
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
  Item->setIcon(0, QIcon(P->ImageList1.Picture(image)));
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

// Clears the tree and fills it again, so node pointers held from before are dead afterwards.
// DrawList true reads the database and opens the current desk or report; false works from stored_,
// unless nothing has been read yet.
void KasaPage::Kasa_GetKat(bool DrawList) {
  Kat* tree = P->KatMain;
  KatNodes& nodes = tree->Nodes();
  nodes.Clear();
  // The folder trees sort after a renaming; this tree keeps its own order.
  tree->Kats->setSortingEnabled(false);
  // The new nodes reuse the old indexes, and without this reset a click could be taken for one on
  // the node already loaded.
  P->LoadedNodeIndex = -1;
  PutStoredNodes(DrawList, DrawList || !stored_);
  if (DrawList && nodes.Count() > 0) {
    // No node is selected yet when no desk is marked as current, so the first one is taken; Item
    // counts from 1. The click then loads the page for whichever node it is.
    if (!Selected()) tree->SetSelectedItem(nodes.Item(1));
    P->KatMain_NodeClick(Selected());
  } else if (!DrawList && KasaNodeIndex > 0) {
    // Only the selection is put back here. The list still holds its rows, so no click is sent.
    if (QTreeWidgetItem* node = nodes.Item(KasaNodeIndex)) tree->SetSelectedItem(node);
  }
  Kasa_SetPage();
  P->SetButtonsEnabled(6);
}

// Updates the node with this key in place, which keeps its selection and its expanded state, or
// adds one: a desk at the end of the top level, a report under its desk. added is set to true for
// a new node but never to false, so the caller has to reset it before each call.
QTreeWidgetItem* KasaPage::PutNode(const QString& deskKey, const QString& key, const QString& caption,
                                   bool* added) {
  KatNodes& nodes = P->KatMain->Nodes();
  if (QTreeWidgetItem* node = nodes.Item(key)) {
    node->setText(0, caption);
    return node;
  }
  QTreeWidgetItem* node = nodes.Add(deskKey, deskKey.isEmpty() ? tvwLast : tvwChild, key, caption);
  if (node && added) *added = true;
  return node;
}

// Adds missing nodes and refreshes the others, but removes none; the delete commands take away
// their own nodes. Returns the last node added, so a new desk that comes with a new report yields
// the report, and null when nothing was new.
QTreeWidgetItem* KasaPage::PutStoredNodes(bool selectCurrent, bool read) {
  Kat* tree = P->KatMain;
  if (read || !stored_) {
    db::Database& db = *CurrentDatabase;
    // Gathered in a local list first, so a read that throws half-way leaves the earlier stored_
    // complete.
    QList<StoredDesk> desks;
    for (const kasa::KasaRecord& desk : kasa::ReadKasy(db))
      desks.append({desk, kasa::ReadRaporty(db, desk.id)});
    stored_ = desks;
  }
  QTreeWidgetItem* added = nullptr;
  // The current report takes the selection only under the current desk. If desk 3 is current with
  // current report 12, and desk 5 has current report 20, then RA=12 ends up selected. With
  // selectCurrent false this stays -1, which matches no desk, and the selection is not touched.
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
    // The node has to be selected before the click is sent, because NodeClick reads its key
    // through Selected().
    P->KatMain->SetSelectedItem(added);
    P->KatMain->Kats->scrollToItem(added);
    P->KatMain_NodeClick(added);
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
  if (!notice.Applied(KasaList)) {
    // The cheap way is tried first: only the rows named in the notice are written. When that
    // returns false, the whole list is read below.
    if (WriteNamedEntries(notice, KeyToId(NodeKey(node)))) {
      if (KasaRaport_Info) KasaRaport_Info->setText(node->text(0));
      P->SetButtonsEnabled(6);
      Kasa_SetStatus();
      return;
    }
    // The entries read again as stored; the rows the user had chosen stay
    // chosen.
    ListView* list = KasaList;
    // Rows are remembered by key, since Kasa_GetItems replaces the items themselves. It also
    // selects the first row, and that choice is cleared only if there is something to put back; a
    // key whose row is gone is passed over.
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
  if (KasaRaport_Info) KasaRaport_Info->setText(node->text(0));
  Kasa_SetStatus();
}

// True means the named rows are written and the list stands as a fresh read would show it. False
// asks the caller to read the list again, and may come after some rows were already changed.
bool KasaPage::WriteNamedEntries(const ChangeNotice& notice, qint64 idRaport) {
  // No entry written (a desk or report alone), or more than the layer names
  // one by one.
  const QList<qint64> ids = notice.rows.value(QStringLiteral("kasa_item"));
  if (ids.isEmpty()) return false;
  ListView* list = KasaList;
  const lvColData* binder = list ? ListColumnSets.Find(list->Tag) : nullptr;
  if (!binder) return false;
  QVariantList params;
  // The same condition KasaFillList uses, so both work on the same report and period.
  const QString condition = kasa::WarunekListy(*KasaPeriod, idRaport, params);
  try {
    // These rows get the "paper" picture and count as not cancelled. If the record says cancelled,
    // the comparison below fails and the full read draws the row grey with the red picture.
    for (ListItem* row : binder->WriteRows(list, ids, condition, params, QStringLiteral("paper")))
      row->Tag = false;
    // Each written row between its neighbours, as a fresh read orders them;
    // the rows around it are as they were.
    QList<qint64> around;
    // The places are collected first and asked for in one call. Row 4 of 10 adds rows 3, 4 and 5,
    // and row 1 adds only 1 and 2. The indexes stay valid because no row is moved after this.
    QList<int> at;
    for (const qint64 id : ids) {
      ListItem* row = list->FindKey(QStringLiteral("ID=%1").arg(id));
      // A named entry without a row in this list, such as one of another report, needs no check.
      if (!row) continue;
      at << row->Index();
      for (int i = row->Index() - 1; i <= row->Index() + 1; ++i)
        if (i >= 1 && i <= list->Count()) around << KeyToId(list->Item(i)->Key);
    }
    const QHash<qint64, kasa::MiejsceWpisu> miejsca = kasa::MiejscaWpisow(*CurrentDatabase, around);
    for (const int i : std::as_const(at)) {
      const auto here = miejsca.find(KeyToId(list->Item(i)->Key));
      // An entry whose place did not come back, or whose cancelled state differs from the row's,
      // cannot be settled in place.
      if (here == miejsca.end() || here->cancel != RowCancelled(list->Item(i))) return false;
      if (i > 1) {
        const auto before = miejsca.find(KeyToId(list->Item(i - 1)->Key));
        // Equal places are accepted; only a neighbour that belongs on the other side makes the
        // list be read again.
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

// Switches between two looks: title, list and toolbar for a report, the link panel for everything
// else. It does not read entries; Kasa_GetItems does that separately. The hints and the status are
// written last, for the node now in view.
void KasaPage::Kasa_SetPage() {
  Panel& p = *P;
  const bool empty = p.KatMain->Nodes().Count() == 0;
  QTreeWidgetItem* node = Selected();
  // Nodes without a selected one show the link panel, as a desk does.
  const bool report = !empty && node && !NodeKey(node).startsWith(QLatin1String("KA"));
  KasaButtons->setVisible(!report);
  KasaList->setVisible(report);
  Kasa_Title->setVisible(report);
  p.Toolbar_main->SetVisible(report ? kKeys : QString());
  Kasa_SetInfo();
  Kasa_SetStatus();
}

void KasaPage::Kasa_SetStatus() {
  Panel& p = *P;
  // The node whose list or links the page shows (a right click selects a
  // node without showing it).
  QTreeWidgetItem* node = KasaNodeIndex > 0 ? p.KatMain->Nodes().Item(KasaNodeIndex) : nullptr;
  // The index may point at nothing, for example after a delete or before the first click; then the
  // selected node has to do.
  if (!node) node = Selected();
  const bool report = node && NodeKey(node).startsWith(QLatin1String("RA"));
  if (report)
    p.SetStatusText(Page::Kasa, 1, QStringLiteral("Dokumenty kasowe: %1").arg(KasaList->Count()));
  else
    p.SetStatusText(Page::Kasa, 1, QStringLiteral("Kasy: %1").arg(p.KatMain->Kats->topLevelItemCount()));
  // Desks are the top level of the tree and reports their children. A path "Kasa 1\Raport 5" is
  // shown as "Kasa 1 / Raport 5", and without a node the field is emptied.
  p.SetStatusText(
      Page::Kasa, 2,
      node ? KatNodes::FullPath(node).replace(QLatin1Char('\\'), QStringLiteral(" / ")) : QString());
}

// Shows the first thing missing, in the order the user has to put it right: a desk, a current
// desk, a current report. The label is cleared at the start, so it stays empty when nothing is
// missing. An empty tree is answered without asking the database.
void KasaPage::Kasa_SetInfo() {
  QLabel* info = KasaInfo;
  if (!info) return;
  info->clear();
  const QString uwaga = QStringLiteral("Uwaga!\r\n\r\n");
  if (P->KatMain->Nodes().Count() == 0) {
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
  // Rows are appended, so the caller clears the list beforehand. A db::Error is passed on to the
  // caller.
  QVariantList params;
  const QString condition = kasa::WarunekListy(period, idRaport, params);
  const QColor grey = ResolveColor(vbButtonShadow);
  // Ends the fill also when a read fails half-way.
  struct Fill {
    ListView& list;
    explicit Fill(ListView& l) : list(l) { list.BeginFill(); }
    ~Fill() { list.EndFill(); }
  } fill(list);
  // Entries with the same position are ordered by id, which makes the order definite;
  // WriteNamedEntries relies on it when it compares neighbours.
  db::RecordsetPtr rs =
      binder.DBMakeQuery(condition, QStringLiteral("ORDER BY kasa_item.pozycja_nr, kasa_item.id"), params);
  const QString paper = QStringLiteral("paper");
  const QString red = QStringLiteral("red");
  for (; !rs->Eof(); rs->MoveNext()) {
    ListItem* row = binder.AddRow(&list, rs);
    if (!row) continue;
    // A cancelled entry gets the red picture, and the grey has to be set on the row and again on
    // its cells, as each cell has its own colour. Cells count from 1.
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

// Reads the entries of the selected report for the current period into the list. Does nothing for
// a desk or without a node, so KasaSelectDate_Click can call it without a test.
void KasaPage::Kasa_GetItems() {
  Panel& p = *P;
  ListView* list = KasaList;
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  const qint64 idRaport = KeyToId(NodeKey(node));
  // Hidden during the fill, so the user does not see it empty and growing.
  list->hide();
  list->Clear();
  if (const lvColData* binder = ListColumnSets.Find(list->Tag)) {
    try {
      KasaFillList(*list, *binder, *KasaPeriod, idRaport);
    } catch (const db::Error& error) {
      // The load stops; the list stays hidden until the next load.
      vb::MsgBox(error.Description(), vb::vbCritical);
      return;
    }
  }
  list->show();
  if (list->Count() > 0) {
    // The first row is selected before SetButtonsEnabled is called, because EnableCommands
    // switches edit, delete and print by whether a row is selected.
    ListViewClearSelection(list);
    list->Item(1)->SetSelected(true);
  }
  if (KasaRaport_Info) KasaRaport_Info->setText(node->text(0));
  p.SetButtonsEnabled(6);
  Kasa_SetStatus();
}

// Refreshes the captions of the selected report from its record without reading its entries. If
// the record is gone, the old caption stays.
void KasaPage::KasaRaport_Refresh() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  const std::optional<kasa::RaportRecord> raport = kasa::ReadRaport(*CurrentDatabase, KeyToId(NodeKey(node)));
  if (!raport) return;
  node->setText(0, Kasa_GetKat_LabelRaport(*raport));
  if (KasaRaport_Info) KasaRaport_Info->setText(node->text(0));
  Kasa_SetStatus();
}

// Undoes the text typed into the tree by drawing the captions from stored_ again. The node is
// remembered by key, because Kasa_GetKat destroys the old nodes.
void KasaPage::RestoreCaptions() {
  const QString key = NodeKey(Selected());
  Kasa_GetKat(false);
  QTreeWidgetItem* node = P->KatMain->Nodes().Item(key);
  if (!node) return;
  P->KatMain->SetSelectedItem(node);
  KasaNodeIndex = P->KatMain->Nodes().Index(node);
  // The node shown is the same one: the next click on it reloads nothing.
  P->LoadedNodeIndex = KasaNodeIndex;
  Kasa_SetPage();
  if (KasaRaport_Info && key.startsWith(QLatin1String("RA"))) KasaRaport_Info->setText(node->text(0));
}

// ---------------------------------------------------------------- events

void KasaPage::KasaSelectDate_Click() {
  // The dialog works on a copy, so leaving it without a change keeps the old period. Changed has
  // to be cleared first: the copy inherits true from the last accepted choice and would otherwise
  // look changed again.
  clsSelectPeriod period = *KasaPeriod;
  period.Changed = false;
  period.Show();
  if (!period.Changed) return;
  *KasaPeriod = period;
  KasaCurrentDate->setText(period.Caption);
  KasaCurrentDate->adjustSize();
  Kasa_GetItems();
}

// Index is the position of the link in KasaNicNew. The call goes straight to the step, since
// eventFilter already guards it.
void KasaPage::KasaNicNew_Click(int Index) {
  if (Index == 0)
    Kasa_New();
  else
    KasaRaport_New();
}

void KasaPage::KasaList_ColumnClick(int position) { SortListView(KasaList, position, true); }

void KasaPage::KasaList_DblClick() {
  if (KasaList->SelectedItem()) RunPageCommand(*P, QStringLiteral("KasaItem_Edit"));
}

void KasaPage::KasaList_KeyDown(int KeyCode) {
  if (KeyCode == 13) {
    if (KasaList->SelectedItem()) RunPageCommand(*P, QStringLiteral("KasaItem_Edit"));
  } else if (KeyCode == 45) {
    PopupMenu(KasaMnuNewBg);
  }
}

// The entries are enabled or disabled for the new selection before the menu opens.
void KasaPage::KasaList_MouseUp(int Button) {
  if (Selected()) P->SetButtonsEnabled(6);
  if (Button == 2) PopupMenu(KasaMnu);
}

// ---------------------------------------------------------------- commands

void KasaPage::KasaRootMnuSelect_Click() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("KA"))) return;
  // Returns the desks that were current until now, and their nodes lose the mark. The chosen node
  // is marked afterwards, so it ends up right even if it was among them.
  const QList<qint64> previous = kasa::UstawBiezacaKase(*CurrentDatabase, KeyToId(NodeKey(node)));
  for (qint64 id : previous) Kasa_SetMode(P->KatMain->Nodes().Item(QStringLiteral("KA=%1").arg(id)), false);
  Kasa_SetMode(node, true);
  Kasa_SetInfo();
}

void KasaPage::KasaRaportMnuSelect_Click() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  // As with desks: the record first, then the old marks are taken off and the new one set. A throw
  // before that leaves the tree as it was.
  const QList<qint64> previous = kasa::UstawBiezacyRaport(*CurrentDatabase, KeyToId(NodeKey(node)));
  for (qint64 id : previous)
    Kasa_Raport_SetMode(P->KatMain->Nodes().Item(QStringLiteral("RA=%1").arg(id)), false);
  Kasa_Raport_SetMode(node, true);
  Kasa_SetInfo();
}

// Nothing is added to the tree here; after a save the change notice reaches Kasa_Changed, which
// adds the node and goes to it.
void KasaPage::Kasa_New() {
  Kasa editor(P);
  editor.PrepareNew();
  ShowModal(editor);
}

void KasaPage::Kasa_Edit() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("KA"))) return;
  Kasa editor(P);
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
  // The record goes first, so if the delete throws, the node stays in the tree.
  kasa::UsunKase(*CurrentDatabase, KeyToId(NodeKey(node)));
  P->LoadedNodeIndex = -1;
  // Deleting a tree item deletes its children too, so the nodes of the desk's reports go with it.
  // The indexes of the later nodes shift, which is why LoadedNodeIndex was reset.
  delete node;
  Kasa_SetPage();
}

void KasaPage::KasaRaport_New() {
  QTreeWidgetItem* node = Selected();
  if (!node) {
    vb::MsgBox(QStringLiteral("Proszę wybrać kasę!"), vb::vbExclamation);
    return;
  }
  // A report node stands for its desk: with RA=12 under KA=3 selected, the new report is made for
  // desk 3, as it is with KA=3 itself.
  QTreeWidgetItem* desk = node->parent() ? node->parent() : node;
  Kasa_raport editor(P);
  // False means the editor could not be prepared, and the window is not shown.
  if (!editor.PrepareNew(KeyToId(NodeKey(desk)))) return;
  ShowModal(editor);
}

void KasaPage::KasaRaport_Edit() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  Kasa_raport editor(P);
  if (!editor.GetInfo(KeyToId(NodeKey(node)))) return;
  ShowModal(editor);
}

void KasaPage::KasaRaport_Delete() {
  QTreeWidgetItem* node = Selected();
  if (!node || !NodeKey(node).startsWith(QLatin1String("RA"))) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć wybrany raport kasowy?"))) return;
  // Runs before the node is removed, so a failed delete keeps the report visible in the tree.
  kasa::UsunRaport(*CurrentDatabase, KeyToId(NodeKey(node)));
  delete node;
  Kasa_SetPage();
}
