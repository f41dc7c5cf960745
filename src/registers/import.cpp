/*
 * Leads the user through three panels: choosing a file and separator, matching its columns to
 * register fields, and choosing a target folder, after which the import runs. The panels share one
 * layout, and the one not hidden is the current step, so no separate counter exists. Each move
 * forward fills the next panel before showing it. Parsing and SQL are left to importdata, which
 * receives the choices as one ImportState. Two flags hold off re-entry: running_ while an import
 * lets events through, and renaming_ while code rather than the user changes tree nodes.
 */
#include "registers/import.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/msgbox.h"
#include "registers/import_data.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// Holds the node's key: "ID=" and the folder's id, or "ne=" and the id for a folder just added
// here and not yet renamed.
constexpr int kKeyRole = Qt::UserRole;
// Holds the last caption known to be stored. The visible text can already differ when a rename is
// handled, so this copy is what gets compared and put back.
constexpr int kCaptionRole = Qt::UserRole + 1;
// Indexed by Rodzaj, which Form_Load clamps to 0..2 first.
const char* const kTitles[3] = {" - kontrahenci", " - towar / usługi", " - kontakty"};

}  // namespace

// BuildWindow has to come first, because Form_Load fills and hides the controls it creates.
Import::Import(int rodzaj, QWidget* parent) : QDialog(parent), Rodzaj(rodzaj) {
  setObjectName(QStringLiteral("Import"));
  BuildWindow();
  Form_Load();
}

void Import::BuildWindow() {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);

  // The banner: the title and the two step labels.
  auto* banner = new QFrame(this);
  banner->setObjectName(QStringLiteral("Banner"));
  banner->setStyleSheet(
      QStringLiteral("QFrame#Banner { background: rgb(60, 62, 132); } QLabel { color: white; }"));
  auto* bannerLayout = new QVBoxLayout(banner);
  Label1 = new QLabel(banner);
  QFont title = font;
  title.setPointSizeF(12);
  title.setBold(true);
  Label1->setFont(title);
  auto* steps = new QHBoxLayout;
  Krok[0] = new QLabel(QStringLiteral("Krok 1:"), banner);
  QFont underlined = font;
  underlined.setUnderline(true);
  Krok[0]->setFont(underlined);
  Krok[1] = new QLabel(QStringLiteral("Dane pliku"), banner);
  QFont bold = font;
  bold.setBold(true);
  Krok[1]->setFont(bold);
  steps->addWidget(Krok[0]);
  steps->addWidget(Krok[1]);
  steps->addStretch();
  bannerLayout->addWidget(Label1);
  bannerLayout->addLayout(steps);
  layout->addWidget(banner);

  // Panel 1: the file and its separator.
  Dane[0] = new QWidget(this);
  auto* p1 = new QGridLayout(Dane[0]);
  Label3 = new QLabel(Dane[0]);
  Label3->setWordWrap(true);
  Label3->setText(QStringLiteral(
      "Opcja ta służy do importowania danych z plików zewnętrznych NIEZAKODOWANYCH, czyli np. dokumentów "
      "tekstowych. W takim pliku każde oddzielne pole powinno być oddzielone jednakowym separatorem, który "
      "jest "
      "określany samodzielnie poniżej.\n\nProszę podać ścieżkę do pliku oraz rodzaj separatora, następnie "
      "nacisnąć przycisk \"Dalej\"."));
  p1->addWidget(Label3, 0, 0, 1, 3);
  p1->addWidget(new QLabel(QStringLiteral("Ścieżka pliku:"), Dane[0]), 1, 0);
  poletxt[0] = new QLineEdit(Dane[0]);
  poletxt[0]->setObjectName(QStringLiteral("poletxt0"));
  poletxt[0]->setReadOnly(true);
  p1->addWidget(poletxt[0], 1, 1);
  ButtonSelect = new BlueCommand(QStringLiteral("..."), Dane[0]);
  p1->addWidget(ButtonSelect, 1, 2);
  p1->addWidget(new QLabel(QStringLiteral("Separator:"), Dane[0]), 2, 0);
  Combo2 = new QComboBox(Dane[0]);
  Combo2->setEditable(true);
  p1->addWidget(Combo2, 2, 1);
  LabelCeny = new QLabel(QStringLiteral("Importowane ceny to:"), Dane[0]);
  ComboCeny = new QComboBox(Dane[0]);
  LabelTowarRodzaj = new QLabel(QStringLiteral("Importuj do:"), Dane[0]);
  ComboTowarRodzaj = new QComboBox(Dane[0]);
  p1->addWidget(LabelCeny, 3, 0);
  p1->addWidget(ComboCeny, 3, 1);
  p1->addWidget(LabelTowarRodzaj, 4, 0);
  p1->addWidget(ComboTowarRodzaj, 4, 1);
  p1->setRowStretch(5, 1);
  // All three panels are added to the same layout with the same stretch. Hidden widgets take no
  // room there, so the visible panel gets the whole middle of the window.
  layout->addWidget(Dane[0], 1);

  // Panel 2: the sample line and the mapping.
  Dane[1] = new QWidget(this);
  auto* p2 = new QGridLayout(Dane[1]);
  p2->addWidget(new QLabel(QStringLiteral("Przykład wiersza:"), Dane[1]), 0, 0, 1, 2);
  Text1 = new QLineEdit(Dane[1]);
  Text1->setReadOnly(true);
  Text1->setStyleSheet(QStringLiteral("background: rgb(212, 208, 200);"));
  p2->addWidget(Text1, 1, 0);
  ButtonNextLine = new BlueCommand(QStringLiteral("Następny"), Dane[1]);
  p2->addWidget(ButtonNextLine, 1, 1);
  p2->addWidget(new QLabel(QStringLiteral("Wartości:"), Dane[1]), 2, 0);
  p2->addWidget(new QLabel(QStringLiteral("to pole numer:"), Dane[1]), 2, 1);
  List2 = new QListWidget(Dane[1]);
  List1 = new QListWidget(Dane[1]);
  p2->addWidget(List2, 3, 0);
  p2->addWidget(List1, 3, 1);
  layout->addWidget(Dane[1], 1);

  // Panel 3: the target folder.
  Dane[2] = new QWidget(this);
  auto* p3 = new QVBoxLayout(Dane[2]);
  p3->addWidget(new QLabel(QStringLiteral("Wybór docelowego katalogu:"), Dane[2]));
  kat = new QTreeWidget(Dane[2]);
  kat->setObjectName(QStringLiteral("kat"));
  kat->setHeaderHidden(true);
  kat->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  p3->addWidget(kat, 1);
  BlueCommand1 = new BlueCommand(QStringLiteral("Nowy katalog"), Dane[2]);
  p3->addWidget(BlueCommand1, 0, Qt::AlignLeft);
  layout->addWidget(Dane[2], 1);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch();
  ButtonPrev = new BlueCommand(QStringLiteral("Wstecz"), this);
  ButtonNext = new BlueCommand(QStringLiteral("Dalej"), this);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  buttons->addWidget(ButtonPrev);
  buttons->addWidget(ButtonNext);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);
  setFixedSize(480, 380);

  // Database calls made by the button handlers can throw, so the handlers are connected through
  // Guarded instead of directly.
  connect(ButtonSelect, &BlueCommand::Click, this, Guarded(this, &Import::ButtonSelect_Click));
  connect(ButtonNext, &BlueCommand::Click, this, Guarded(this, &Import::ButtonNext_Click));
  connect(ButtonPrev, &BlueCommand::Click, this, Guarded(this, &Import::ButtonPrev_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Import::ButtonClose_Click));
  connect(ButtonNextLine, &BlueCommand::Click, this, Guarded(this, &Import::ButtonNextLine_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &Import::BlueCommand1_Click));
  connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
  connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
  // Mouse events of an item view arrive at its viewport, not at the list itself, so the filter
  // that catches the right button must sit there.
  List1->viewport()->installEventFilter(this);
  connect(kat, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { kat_NodeClick(node); });
  // itemChanged fires for every change of a node, including setText, setData and setFlags calls in
  // this class. renaming_ must therefore be set around such calls, or they would be taken for a
  // rename by the user.
  connect(kat, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
    if (renaming_) return;
    RunGuarded([this, node] { kat_AfterLabelEdit(node, node->text(0)); });
  });
}

// Sets the starting state: first entry of each combo chosen, first panel visible, no way back. It
// adds to the combos without clearing them, so it must run once per window.
void Import::Form_Load() {
  SetFlatBorder(kat);
  FieldCaptions.clear();
  FieldColumns.clear();
  ColumnMap.clear();
  ComboCeny->addItems({QStringLiteral("ceny netto"), QStringLiteral("ceny brutto")});
  ComboCeny->setCurrentIndex(0);
  ComboTowarRodzaj->addItems({QStringLiteral("usług"), QStringLiteral("magazynu")});
  ComboTowarRodzaj->setCurrentIndex(0);
  const QString caption =
      QStringLiteral("Import danych z pliku") + QString::fromUtf8(kTitles[qBound(0, Rodzaj, 2)]);
  setWindowTitle(caption);
  Label1->setText(caption);
  const bool goods = Rodzaj == 1;
  // The price and target choices matter to goods only. For the other registers they stay hidden at
  // index 0, yet are still read and passed on.
  for (QWidget* w : {static_cast<QWidget*>(LabelCeny), static_cast<QWidget*>(ComboCeny),
                     static_cast<QWidget*>(LabelTowarRodzaj), static_cast<QWidget*>(ComboTowarRodzaj)})
    w->setVisible(goods);
  Combo2->addItems(
      {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("(tabulator)"), QStringLiteral("(odstęp)")});
  Combo2->setCurrentIndex(0);
  // Step() takes the first panel that is not hidden, so hiding these two is what makes the wizard
  // start at step 0.
  Dane[1]->hide();
  Dane[2]->hide();
  ButtonPrev->hide();
}

// Uses isHidden, not isVisible: a child of a window not yet shown counts as invisible, while
// isHidden tells only whether the panel itself was hidden. The answer is thus right before the
// first showing too.
int Import::Step() const {
  for (int i = 0; i < 3; ++i)
    if (!Dane[size_t(i)]->isHidden()) return i;
  return 0;
}

QString Import::NodeKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, kKeyRole).toString() : QString();
}

// Searches the whole tree, nested folders included, and returns null when no node has the key.
QTreeWidgetItem* Import::FindNode(const QString& key) const {
  for (QTreeWidgetItemIterator it(kat); *it; ++it)
    if (NodeKey(*it) == key) return *it;
  return nullptr;
}

// The first letter matters beyond display: BlueCommand1_Click tells services from stock goods by
// the "U" of the root's caption. A change of wording here has to keep that test working.
QString Import::RootCaption() const {
  if (Rodzaj != 1) return QStringLiteral("Wszystkie");
  return ComboTowarRodzaj->currentIndex() == 1 ? QStringLiteral("Magazyn") : QStringLiteral("Usługi");
}

void Import::ButtonSelect_Click() {
  const QString answer =
      OpenFileDialog(this,
                     QStringLiteral("Pliki CSV (*.csv)|*.csv|Dokumenty tekstowe (*.txt)|*.txt|"
                                    "Wszystkie pliki (*.*)|*.*|"),
                     QStringLiteral("Otwórz"));
  if (answer.isEmpty()) return;
  // Keeps only what stands before the first '>' of the answer; an answer without one is taken
  // whole.
  poletxt[0]->setText(answer.section(QLatin1Char('>'), 0, 0));
}

// Works in two parts. The first checks the current step and prepares the next panel; the second
// either starts the import or swaps the panels. A failed check returns before the swap, so the
// user stays on the same step.
void Import::ButtonNext_Click() {
  if (running_) return;
  const int step = Step();
  if (step == 0) {
    const QString path = poletxt[0]->text();
    if (path.isEmpty() || FileExists(path) == 0) {
      vb::MsgBox(QStringLiteral("Niepoprawna nazwa pliku!"), vb::vbCritical);
      return;
    }
    if (Combo2->currentText().isEmpty()) {
      vb::MsgBox(QStringLiteral("Niepoprawny separator!"), vb::vbCritical);
      return;
    }
    // The order counts: the preview works out the default mapping from FieldColumns, which this
    // call has just filled.
    FillImportFields();
    ShowImportPreview();
  } else if (step == 1) {
    // The tree is built anew at each entry, as the root's caption and the folders depend on the
    // goods choice made on the first panel. The flag keeps the root's own set-up from being
    // handled as a rename.
    renaming_ = true;
    kat->clear();
    auto* root = new QTreeWidgetItem(kat, QStringList{RootCaption()});
    root->setData(0, kKeyRole, QStringLiteral("ID=0"));
    root->setData(0, kCaptionRole, RootCaption());
    root->setFlags(root->flags() & ~Qt::ItemIsEditable);
    renaming_ = false;
    // Needs the root in place, since it looks up the node "ID=0" to hang the top folders on.
    LoadImportFolders(0);
    kat->setCurrentItem(root);
    kat_NodeClick(root);
  }
  // The button's caption doubles as state: it differs from "Dalej" only on the last step, where
  // the click means "run".
  if (ButtonNext->Caption() != QStringLiteral("Dalej")) {
    RunImport();
    return;
  }
  const int i = Step();
  if (i > 1) return;
  Dane[size_t(i)]->hide();
  Dane[size_t(i + 1)]->show();
  // i is the 0-based step being left and the label is 1-based, hence + 2: leaving step 0 shows
  // "Krok 2:".
  Krok[0]->setText(QStringLiteral("Krok %1:").arg(i + 2));
  Krok[1]->setText(i == 0 ? QStringLiteral("Przyporządkowanie pól") : QStringLiteral("Katalog docelowy"));
  ButtonPrev->show();
  if (i == 1) ButtonNext->SetCaption(QStringLiteral("Zakończ"));
}

// Goes back one panel without clearing the fields, mapping or tree. The label takes i unchanged,
// because the 1-based number of the previous step equals the 0-based number of this one: from step
// 2 it shows "Krok 2:".
void Import::ButtonPrev_Click() {
  if (running_) return;
  const int i = Step();
  if (i > 0) {
    Dane[size_t(i)]->hide();
    Dane[size_t(i - 1)]->show();
    ButtonNext->show();
    Krok[0]->setText(QStringLiteral("Krok %1:").arg(i));
    Krok[1]->setText(i == 1 ? QStringLiteral("Dane pliku") : QStringLiteral("Przyporządkowanie pól"));
    if (i - 1 == 0) ButtonPrev->hide();
    ButtonNext->SetCaption(QStringLiteral("Dalej"));
  }
  // The folder step may have disabled the button because the root was selected; the earlier steps
  // need it enabled.
  ButtonNext->SetEnabled(true);
}

void Import::ButtonClose_Click() {
  if (running_) return;
  done(QDialog::Rejected);
}

// The index may run past the end of the file; PreviewLine then keeps returning the last line.
void Import::ButtonNextLine_Click() {
  ++PreviewLineIndex;
  ShowImportPreview();
}

// FieldCaptions, FieldColumns and the rows of List2 run in parallel: one index means the same
// field in all of them. ColumnMap is left empty here and gets its matching length in
// ShowImportPreview.
void Import::FillImportFields() {
  FieldCaptions.clear();
  FieldColumns.clear();
  ColumnMap.clear();
  for (const importdata::ImportField& field : importdata::ImportFields(
           Rodzaj, ComboCeny->currentIndex() == 1, ComboTowarRodzaj->currentIndex() == 1)) {
    FieldCaptions.append(field.caption);
    FieldColumns.append(field.column);
  }
  List2->clear();
  List2->addItems(FieldCaptions);
}

// Reads the sample line, lists its parts and builds ColumnMap anew from their number. A file error
// is shown and leaves the lists and the mapping as they were.
void Import::ShowImportPreview() {
  const QString separator = importdata::SeparatorOf(Combo2->currentText());
  const QString path = poletxt[0]->text();
  if (separator.isEmpty() || path.isEmpty() || FileExists(path) != 1) return;
  QString sample;
  try {
    sample = importdata::PreviewLine(path, PreviewLineIndex);
  } catch (const importdata::FileError& e) {
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd: ") + e.Message() + QLatin1Char('!'),
               vb::vbCritical);
    return;
  }
  Text1->setText(sample);
  const QStringList parts = importdata::SplitLine(sample, separator);
  List1->clear();
  // The file's text is inserted by the last arg, so a "%1" inside it is not taken for a
  // placeholder.
  for (qsizetype n = 0; n < parts.size(); ++n)
    List1->addItem(QStringLiteral("%1: %2").arg(n + 1).arg(parts.at(n)));
  ColumnMap = importdata::DefaultColumnMap(FieldColumns, int(parts.size()));
  // The last row stands for "no column". Both click handlers rely on it being last and on the rows
  // above it matching the file's columns in order.
  List1->addItem(QStringLiteral("(brak)"));
  if (List2->count() > 0) {
    // Selecting a row from code does not emit itemClicked, so the handler is called by hand to
    // mark the matching column.
    List2->setCurrentRow(0);
    List2_Click();
  }
}

void Import::List2_Click() {
  const int k = List2->currentRow();
  if (k < 0 || k >= ColumnMap.size() || List1->count() == 0) return;
  const int column = ColumnMap.at(k);
  // Columns count from 1 and rows from 0, with 0 meaning none. With five parts List1 has six rows:
  // column 5 selects row 4, while column 0 selects row 5, "(brak)".
  List1->setCurrentRow(column > 0 && column < List1->count() ? column - 1 : List1->count() - 1);
}

void Import::List1_Click() {
  const int k = List2->currentRow();
  if (k < 0 || k >= ColumnMap.size()) return;
  // A heading belongs to no database column, so its entry stays 0.
  if (FieldColumns.value(k) == QLatin1String(importdata::kEtykieta)) return;
  const int clicked = List1->currentRow();
  // The reverse of List2_Click: row 2 stores column 3, and the last row or no row stores 0.
  ColumnMap[k] = clicked < 0 || clicked == List1->count() - 1 ? 0 : clicked + 1;
}

// A right click anywhere in the list is a shortcut for "(brak)" on the current field.
void Import::List1_MouseUp(Qt::MouseButton button) {
  if (button != Qt::RightButton || List1->count() == 0) return;
  List1->setCurrentRow(List1->count() - 1);
  List1_Click();
}

// Loads the direct children of one folder and calls itself for each of them, so the whole subtree
// is read. The parent's node must already be in the tree; without it nothing is loaded.
void Import::LoadImportFolders(qint64 parentId) {
  QTreeWidgetItem* parent = FindNode(QStringLiteral("ID=") + QString::number(parentId));
  if (!parent) return;
  const QList<importdata::ImportFolder> folders = importdata::LoadImportFolders(
      *CurrentDatabase, Rodzaj, parentId, ComboTowarRodzaj->currentIndex() == 1);
  for (const importdata::ImportFolder& folder : folders) {
    renaming_ = true;
    auto* node = new QTreeWidgetItem(parent, QStringList{folder.nazwa});
    node->setData(0, kKeyRole, QStringLiteral("ID=") + QString::number(folder.id));
    node->setData(0, kCaptionRole, folder.nazwa);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // Cleared before the recursive call, which sets and clears the flag for its own nodes.
    renaming_ = false;
    for (QTreeWidgetItem* up = parent; up; up = up->parent()) up->setExpanded(true);
    LoadImportFolders(folder.id);
  }
}

void Import::kat_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  // Rows cannot be imported into the root, so the button stays disabled until a real folder is
  // current.
  ButtonNext->SetEnabled(NodeKey(node) != QStringLiteral("ID=0"));
}

// Runs after the node already shows the new text. Each refusal therefore has to put the old
// caption back, and does so under renaming_ so that the restoring itself is not handled as another
// rename.
void Import::kat_AfterLabelEdit(QTreeWidgetItem* node, const QString& newText) {
  if (!node) return;
  const QString key = NodeKey(node);
  const QString old = node->data(0, kCaptionRole).toString();
  auto restore = [this, node, &old] {
    renaming_ = true;
    node->setText(0, old);
    renaming_ = false;
  };
  // The root stands for no folder row.
  if (key == QStringLiteral("ID=0")) return restore();
  if (newText.isEmpty()) {
    restore();
    vb::MsgBox(QStringLiteral("Błędna nazwa katalogu!"), vb::vbExclamation);
    return;
  }
  if (newText == old) return;
  // The database comes first and the stored caption after it, so a failed update leaves both the
  // text and the caption role at the old name.
  try {
    importdata::RenameImportFolder(*CurrentDatabase, Rodzaj, KeyToId(key), newText);
  } catch (const db::Error& e) {
    restore();
    ShowDatabaseError(e);
    return;
  }
  renaming_ = true;
  node->setData(0, kCaptionRole, newText);
  // After its first rename a new folder gets an ordinary key: "ne=13" becomes "ID=13".
  if (key.startsWith(QLatin1String("ne"))) node->setData(0, kKeyRole, QStringLiteral("ID=") + key.mid(3));
  renaming_ = false;
}

// Stores the folder at once under a default name and then opens the editor on its node. The typed
// name arrives later through kat_AfterLabelEdit; leaving the editor unchanged keeps the row as
// "Nowy katalog".
void Import::BlueCommand1_Click() {
  QTreeWidgetItem* parent = kat->currentItem();
  if (!parent) return;
  // The side of the node: the root's caption comes first in its path.
  QTreeWidgetItem* root = parent;
  while (root->parent()) root = root->parent();
  const bool goodsSide = !root->text(0).startsWith(QLatin1Char('U'));
  const QString parentKey = NodeKey(parent);
  const qint64 parentId = parentKey == QStringLiteral("ID=0") ? 0 : KeyToId(parentKey);
  // Comes before any change to the tree: if the insert throws, no node appears without its row.
  const qint64 id = importdata::AddImportFolder(*CurrentDatabase, Rodzaj, parentId, goodsSide);
  kat->setFocus();
  renaming_ = true;
  auto* node = new QTreeWidgetItem(parent, QStringList{QStringLiteral("Nowy katalog")});
  node->setData(0, kKeyRole, QStringLiteral("ne=") + QString::number(id));
  node->setData(0, kCaptionRole, QStringLiteral("Nowy katalog"));
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  renaming_ = false;
  parent->setExpanded(true);
  kat->setCurrentItem(node);
  kat_NodeClick(node);
  if (isVisible()) kat->editItem(node, 0);
}

// Gathers the choices, runs the import and closes the window only if the rows were kept. A
// declined or failed run leaves the wizard open with its choices intact.
void Import::RunImport() {
  if (running_) return;
  importdata::ImportState state;
  state.Rodzaj = Rodzaj;
  state.path = poletxt[0]->text();
  state.separator = Combo2->currentText();
  state.ceny = ComboCeny->currentIndex();
  state.towarRodzaj = ComboTowarRodzaj->currentIndex();
  state.FieldColumns = FieldColumns;
  state.FieldCaptions = FieldCaptions;
  state.ColumnMap = ColumnMap;
  state.folderId = KeyToId(NodeKey(kat->currentItem()));
  // Tested before anything is locked, so this return needs no clean-up.
  if (state.folderId <= 0) return;

  // The import processes events between lines, so clicks and close requests can arrive in the
  // middle of it. The flag and the disabled buttons keep them from starting a second run or ending
  // the dialog under the first.
  running_ = true;
  for (BlueCommand* button :
       {ButtonPrev, ButtonNext, ButtonClose, ButtonSelect, ButtonNextLine, BlueCommand1})
    button->SetEnabled(false);
  importdata::ImportResult result;
  bool kept = false;
  try {
    result = importdata::RunImport(
        *CurrentDatabase, state,
        [](const importdata::ImportReport& report) {
          return vb::MsgBox(importdata::ReportQuestion(report), vb::vbYesNo | vb::vbQuestion) == vb::vbYes;
        },
        [] { QApplication::processEvents(); });
    kept = result.outcome == importdata::ImportOutcome::Imported;
  } catch (const importdata::FileError& e) {
    vb::MsgBox(e.Message() + QStringLiteral("\r\nNie zaimportowano żadnych danych."), vb::vbCritical);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  running_ = false;
  for (BlueCommand* button :
       {ButtonPrev, ButtonNext, ButtonClose, ButtonSelect, ButtonNextLine, BlueCommand1})
    button->SetEnabled(true);
  if (!kept) return;  // the wizard stays on its last step
  // With a report that is not clean the user has already agreed to the partial result, so no
  // success message follows.
  if (result.report.Clean())
    vb::MsgBox(QStringLiteral("Import danych przebiegł pomyślnie!"), vb::vbExclamation);
  // Called only once the import is committed, and before the dialog ends. The callback is
  // optional.
  if (AfterImport) RunGuarded([this, &state] { AfterImport(Rodzaj, state.towarRodzaj == 1); });
  done(QDialog::Accepted);
}

void Import::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject and not through closeEvent, so both have to refuse while
// an import runs.
void Import::reject() {
  if (running_) return;
  QDialog::reject();
}

// Only looks at the release and passes the event on, so the list still does its normal handling.
bool Import::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease)
    List1_MouseUp(static_cast<QMouseEvent*>(event)->button());
  return QDialog::eventFilter(watched, event);
}

// The window is a local object with a parent: it is destroyed on return and then leaves the
// panel's children, so the panel does not delete it again.
void ShowImport(Panel& panel, int rodzaj) {
  // The page of the imported rows loads its list again from the import's
  // notice: at once where it shows, else at its next showing.
  Import window(rodzaj, &panel);
  ShowModal(window);
}
