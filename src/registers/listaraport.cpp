/*
 * Gathers the choices for a printed list of contractors (Rodzaj 0), goods and services (1) or
 * contacts (any other value in most branches, 2 for the folders and the report) and prints it.
 * Form_Load adapts one shared set of controls to the kind, and GetKat builds the folder tree,
 * whose nodes carry their identity as a text key. Command2_Click later reads the tree, check boxes
 * and sort box back into the options of the matching report function. InstallListReports
 * separately connects two further prints to the command table and to the goods history hook.
 */
#include "registers/listaraport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <memory>

#include "controls/bluecommand.h"
#include "controls/selectprzedzial.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "registers/katalog_data.h"
#include "registers/kontrahenci_section.h"
#include "registers/register_rows.h"
#include "reports/lists/lista_kontaktow_data.h"
#include "reports/lists/lista_kontrahentow_data.h"
#include "reports/lists/lista_towaru_data.h"
#include "reports/lists/listaraportone.h"
#include "reports/lists/towar_historia.h"
#include "reports/printing.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// Keys of the top nodes. Both are exactly three characters long, and Command2_Click relies on this
// to tell them from folder keys such as "ID=12". For kinds other than goods, "ALL" is the single
// root "Wszystkie".
const QString kKey = QStringLiteral("ALL");
const QString kMag = QStringLiteral("MAG");

// A null node gives an empty key, which Command2_Click then treats as folder 0.
QString KeyOf(const QTreeWidgetItem* node) {
  return node ? node->data(0, Qt::UserRole).toString() : QString();
}

QCheckBox* MakeCheck(QWidget* parent, const QString& caption, const QRect& place, bool boxRight) {
  auto* box = new QCheckBox(caption, parent);
  box->setGeometry(place);
  // The reversed layout direction puts the check box to the right of its caption.
  if (boxRight) box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

QGroupBox* MakeFrame(QWidget* parent, const QString& caption, const QRect& place) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setGeometry(place);
  // Child controls inherit the bold font, which is why PlainFont is called on the frame once its
  // controls exist.
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  return frame;
}

// The frame's caption is bold, its controls not.
void PlainFont(QWidget* frame) {
  QFont plain = frame->font();
  plain.setBold(false);
  // Reaches only the direct children present at the time of the call; a control added to the frame
  // later would come out bold.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(plain);
}

// A flag is tied to its row position, so the order of the entries made in Form_Load decides what
// each flag means. Rows that do not exist stay false, as with the empty list of the goods report.
std::array<bool, 5> Flags5(const QListWidget* list) {
  std::array<bool, 5> flags{};
  for (int i = 0; i < 5 && i < list->count(); ++i)
    flags[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
  return flags;
}

// The same by-position reading for the contact report, whose list has four entries in an order of
// its own.
std::array<bool, 4> Flags4(const QListWidget* list) {
  std::array<bool, 4> flags{};
  for (int i = 0; i < 4 && i < list->count(); ++i)
    flags[size_t(i)] = list->item(i)->checkState() == Qt::Checked;
  return flags;
}

}  // namespace

ListaRaport::ListaRaport(int rodzaj, const QString& startKat, QWidget* parent)
    : QDialog(parent), Rodzaj(rodzaj), startKat_(startKat) {
  setObjectName(QStringLiteral("ListaRaport"));
  SetUpFixedWindow(this, 4440, 6315);

  Frame2 = MakeFrame(this, QStringLiteral("Katalog do wydruku"), TwipsRect(120, 120, 4215, 3975));
  Kat = new QTreeWidget(Frame2);
  Kat->setObjectName(QStringLiteral("Kat"));
  Kat->setHeaderHidden(true);
  Kat->setGeometry(TwipsRect(240, 360, 3780, 1335));
  Check1 =
      MakeCheck(Frame2, QStringLiteral("Uwzględnij podkatalogi:"), TwipsRect(240, 1725, 3735, 255), true);
  Check1->setChecked(true);
  Check2 = MakeCheck(Frame2, QStringLiteral("Pokazuj walutę"), TwipsRect(240, 2040, 3735, 255), false);
  Check3 = MakeCheck(Frame2, QStringLiteral("Pokazuj ceny zakupu"), TwipsRect(240, 2400, 3735, 255), false);
  Check4 = MakeCheck(Frame2, QStringLiteral("Uwzględnij stany magazynowe"), TwipsRect(240, 2760, 3735, 255),
                     false);
  opis[0] = new QLabel(QStringLiteral("Dodatkowe pola do wydruku:"), Frame2);
  opis[0]->setGeometry(TwipsRect(240, 2520, 3735, 255));
  List1 = new QListWidget(Frame2);
  // Tall enough that all five entries show whole with their check boxes.
  List1->setGeometry(TwipsRect(240, 2760, 3735, 1170));
  PlainFont(Frame2);

  Frame1 = MakeFrame(this, QStringLiteral("Sortowanie"), TwipsRect(120, 4200, 4215, 1575));
  opis[3] = new QLabel(QStringLiteral("Sortuj według:"), Frame1);
  opis[3]->setGeometry(TwipsRect(240, 360, 1215, 255));
  poleSort = new QComboBox(Frame1);
  poleSort->setGeometry(TwipsRect(240, 600, 3735, 330));
  poleSortDesc = MakeCheck(Frame1, QStringLiteral("Sortuj od końca:"), TwipsRect(240, 1080, 3735, 255), true);
  PlainFont(Frame1);

  Command2 = MakeButton(this, QStringLiteral("Utwórz"), TwipsRect(1800, 5880, 1215, 345));
  Command1 = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(3120, 5880, 1215, 345));
  // These boxes share their place with the extra-field label and list, so they stay hidden until
  // Form_Load shows them for goods and hides the list instead.
  Check2->hide();
  Check3->hide();
  Check4->hide();

  // Connected before Form_Load, so selecting the start folder there already updates the check
  // boxes. Form_Load reads the database and therefore runs guarded too.
  connect(Kat, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { RunGuarded([&] { Kat_NodeClick(node); }); });
  connect(Command2, &BlueCommand::Click, this, Guarded(this, &ListaRaport::Command2_Click));
  connect(Command1, &BlueCommand::Click, this, Guarded(this, &ListaRaport::Command1_Click));
  RunGuarded([this] { Form_Load(); });
}

void ListaRaport::Form_Load() {
  SetFlatBorder(Kat);
  SetFlatBorder(List1);
  setWindowTitle(QStringLiteral("Raport ") + (Rodzaj == 0   ? QStringLiteral("kontrahentów")
                                              : Rodzaj == 1 ? QStringLiteral("towaru i usług")
                                                            : QStringLiteral("kontaktów")));
  QStringList sorts;
  QStringList fields;
  if (Rodzaj == 0) {
    for (const listy::Sortowanie& s : SortowanieKontrahentow()) sorts << s.opis;
    // The order is the order of the flags that Flags5 hands to RaportKontrahenci; moving an entry
    // here would tick a different field in the report.
    fields = {QStringLiteral("Fax"), QStringLiteral("E-mail"), QStringLiteral("WWW"), QStringLiteral("REGON"),
              QStringLiteral("Numer konta bankowego")};
  } else if (Rodzaj == 1) {
    for (const listy::Sortowanie& s : SortowanieTowaru()) sorts << s.opis;
  } else {
    sorts = SortowanieKontaktow();
    // In the order the contact list reads its flags.
    fields = {QStringLiteral("E-mail"), QStringLiteral("WWW"), QStringLiteral("REGON"),
              QStringLiteral("Fax")};
  }
  poleSort->clear();
  poleSort->addItems(sorts);
  List1->clear();
  for (const QString& field : fields) {
    auto* item = new QListWidgetItem(field, List1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  if (Rodzaj == 1) {
    Check2->show();
    Check3->show();
    Check4->show();
    List1->hide();
    opis[0]->hide();
    // The tree takes the room of the extra-field list, the options follow
    // under the subfolder box.
    const int twips = 3975 - 4 * 255 - 960;
    // The height comes to 3975 - 1020 - 960 = 1995 twips. The boxes then start at 2475, 2850, 3225
    // and 3600, and the last ends at 3855, inside the frame's 3975.
    Kat->setGeometry(TwipsRect(240, 360, 3780, twips));
    int top = 360 + twips + 120;
    for (QCheckBox* box : {Check1, Check2, Check3, Check4}) {
      box->setGeometry(TwipsRect(240, top, 3735, 255));
      top += 255 + 120;
    }
  }
  GetKat();
  // When startKat_ matched no node, the first top node becomes current, so the print button has
  // something to work on.
  if (!Kat->currentItem() && Kat->topLevelItemCount() > 0) Kat->setCurrentItem(Kat->topLevelItem(0));
  // Called directly so that the boxes are right whether or not the selection above raised the
  // change signal; running it twice does no harm.
  Kat_NodeClick(Kat->currentItem());
  poleSort->setCurrentIndex(0);
}

void ListaRaport::GetKat() {
  Kat->clear();
  const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  QTreeWidgetItem* selected = nullptr;
  // A null parent makes a top-level node. The key goes into the user role of column 0, where KeyOf
  // reads it.
  auto addNode = [&](QTreeWidgetItem* parent, const QString& key, const QString& text) {
    auto* node =
        parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(Kat, QStringList{text});
    node->setData(0, Qt::UserRole, key);
    QIcon icon;
    icon.addPixmap(folder.pixmap(16), QIcon::Normal, QIcon::Off);
    // The open folder is tied to the selected state, so it marks the chosen node and not an
    // expanded one.
    icon.addPixmap(open.pixmap(16), QIcon::Selected, QIcon::Off);
    node->setIcon(0, icon);
    return node;
  };
  QTreeWidgetItem* root =
      addNode(nullptr, kKey, Rodzaj == 1 ? QStringLiteral("Usługi") : QStringLiteral("Wszystkie"));
  // Stays null except for goods, and is used as a parent only in the goods entry of `trees`.
  QTreeWidgetItem* mag = nullptr;
  if (Rodzaj == 1) {
    mag = addNode(nullptr, kMag, QStringLiteral("Magazyn"));
    if (startKat_ == kMag) selected = mag;
  }
  // The register kinds of the folder trees: services under "Usługi" and
  // goods under "Magazyn" for the goods register.
  QList<std::pair<int, QTreeWidgetItem*>> trees;
  if (Rodzaj == 0) trees = {{0, root}};
  if (Rodzaj == 1) trees = {{2, root}, {1, mag}};
  if (Rodzaj == 2) trees = {{3, root}};
  for (const auto& [kind, top] : trees) {
    // The map is made afresh for each register kind, so a parent is looked up only among folders
    // of the same tree.
    QHash<qint64, QTreeWidgetItem*> nodes;
    for (const katalog::FolderNode& f : katalog::LoadFolders(*CurrentDatabase, kind)) {
      // A folder whose parent has not been added yet is put directly under the top node, so a
      // nested folder finds its place only if its parent comes earlier in the list.
      QTreeWidgetItem* parent = f.parent == 0 ? top : nodes.value(f.parent, top);
      const QString id = QString::number(f.id);
      QTreeWidgetItem* node = addNode(parent, QStringLiteral("ID=") + id, f.nazwa);
      nodes.insert(f.id, node);
      // startKat_ holds the bare number, for example "12", while the node's key is "ID=12"; "MAG"
      // was matched above.
      if (startKat_ == id) selected = node;
    }
  }
  Kat->expandAll();
  // Selecting waits until the tree is complete and expanded, so the scroll position fits the final
  // layout.
  if (selected) {
    Kat->setCurrentItem(selected);
    Kat->scrollToItem(selected);
  }
}

// Climbs to the top node and compares its key. The kind is tested first because the root of the
// other lists also has the key "ALL".
bool ListaRaport::UnderServices(const QTreeWidgetItem* node) const {
  if (Rodzaj != 1 || !node) return false;
  while (node->parent()) node = node->parent();
  return KeyOf(node) == kKey;
}

// Purchase prices and stock levels are offered only outside the services branch. Disabling keeps
// the ticks, so they count again when the user returns to "Magazyn"; Command2_Click has to ignore
// them meanwhile.
void ListaRaport::Kat_NodeClick(QTreeWidgetItem* node) {
  const bool enabled = !UnderServices(node);
  Check3->setEnabled(enabled);
  Check4->setEnabled(enabled);
}

void ListaRaport::Command2_Click() {
  QTreeWidgetItem* node = Kat->currentItem();
  const QString key = KeyOf(node);
  // "ID=12" is longer than three characters and goes to KeyToId, while "ALL" and "MAG" give 0,
  // meaning no particular folder. For goods the two top nodes are then told apart by o.rodzaj.
  const qint64 kat = key.size() > 3 ? KeyToId(key) : 0;
  const bool podkatalogi = Check1->isChecked();
  const int sortuj = poleSort->currentIndex();
  const bool malejaco = poleSortDesc->isChecked();
  std::unique_ptr<VBReport> report;
  // Contacts come before the test for a missing node, so their list is made even without a
  // selection, with folder 0.
  if (Rodzaj == 2) {
    report = RaportKontakty({kat, podkatalogi, Flags4(List1), sortuj, malejaco});
  } else if (!node) {
    return;
  } else if (Rodzaj == 0) {
    report = RaportKontrahenci({kat, podkatalogi, Flags5(List1), sortuj, malejaco});
  } else {
    const bool uslugi = UnderServices(node);
    TowarOpcje o;
    // These numbers differ from the kinds given to LoadFolders: services are 0 here but 2 there,
    // goods are 1 in both.
    o.rodzaj = uslugi ? 0 : 1;
    o.kat = kat;
    o.podkatalogi = podkatalogi;
    o.waluta = Check2->isChecked();
    // The box may still be ticked from an earlier stay under "Magazyn", so services switch the
    // purchase prices off explicitly.
    o.zakup = Check3->isChecked() && !uslugi;
    o.sortuj = sortuj;
    o.malejaco = malejaco;
    // A tick left in the disabled box does not choose the stock list.
    const bool magazyn = Check4->isChecked() && Check4->isEnabled();
    report = magazyn ? RaportMagazyn(o) : RaportTowar(o);
  }
  // PrintReport gets a plain pointer; the report stays owned here and is destroyed when the
  // function returns. The dialog remains open for another print.
  PrintReport(report.get());
}

void ListaRaport::Command1_Click() { close(); }

void ShowListaRaport(QWidget* owner, int rodzaj, const QString& startKat) {
  ListaRaport dialog(rodzaj, startKat, owner);
  ShowModal(dialog);
}

// Has to run before the contractor print command or the history print is used, since both reach
// their reports through what is registered here.
void InstallListReports() {
  RegisterCommand(QStringLiteral("KontrahenciMnuDrukujDane"), [](Panel& panel) {
    const ContractorsPage* page = ContractorsPage::Of(panel);
    // A panel without a contractors page, or a list without a current row, gives null, and the
    // command then does nothing.
    const ListItem* row = page ? CurrentRow(page->Kontrahenci_Lista) : nullptr;
    if (row) ShowListaRaportOne(&panel, KeyToId(row->Key));
  });
  // The assignment replaces any hook set before. Each call builds its own report and frees it
  // after printing.
  TowarHistoriaPrintHook = [](const QString& ids, const QDate& od, const QDate& doDnia) {
    const std::unique_ptr<VBReport> report = RaportTowarHistoria(ids, od, doDnia);
    PrintReport(report.get());
  };
}
