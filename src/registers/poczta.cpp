/*
 * Collects address and goods labels on the post page, prints them, and manages the dispatch books
 * listed there. Label commands started from invoices, goods or contractors share one path: read
 * the selected rows, switch to the post section, select the tree node for that kind of label, then
 * add the labels. The node comes before the labels because its click handling empties a list of
 * the other kind. PocztaPage holds the dispatch book commands, one instance per Panel, and
 * InstallPoczta registers the section page and the menu commands by name.
 */
#include "registers/poczta.h"

#include <QFont>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <algorithm>
#include <memory>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "invoices/faktury_section.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/askdestructive.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahenci_section.h"
#include "registers/poczta_data.h"
#include "registers/poczta_listy.h"
#include "registers/poczta_section.h"
#include "registers/towar_mini.h"
#include "registers/towar_section.h"
#include "reports/lists/etykiety.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
#include "settings/etykiety_opcje.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// Icon names passed along with the labels: this one marks contractors, kDesc marks goods.
const QString kPerson = QStringLiteral("person");
const QString kDesc = QStringLiteral("desc");
const QString kPaper = QStringLiteral("paper");

// Reads ids separated by semicolons, keeping their order and any repeats. Empty parts and parts
// that are not whole numbers are dropped without notice: "12; 15;x;" gives 12 and 15.
QList<qint64> SplitIds(const QString& ids) {
  QList<qint64> lista;
  for (const QString& part : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = part.trimmed().toLongLong(&ok);
    if (ok) lista << id;
  }
  return lista;
}

// The post section shown, its entry of the section list marked selected.
void ShowPostSection(Panel& panel) {
  // Menu entries count from 1, and ShowSection takes the same number. If no entry has the key, the
  // panel stays where it is.
  for (int i = 1; i <= panel.MenuList->Count(); ++i) {
    MenuItem* item = panel.MenuList->Item(i);
    if (!item || item->Key() != QLatin1String("poczta")) continue;
    // The tree's click handling reads the section from the selected entry,
    // so the entry is marked before the switch builds the post tree.
    item->SetSelected(true);
    panel.ShowSection(i);
    return;
  }
}

// The labels node of the key made the selected one unless it already is;
// the tree's click handling then empties the list when the other kind was
// shown last.
void SelectLabelsNode(Panel& panel, const QString& key) {
  QTreeWidgetItem* node = panel.KatMain->Nodes().Item(key);
  // The node exists only while the tree holds the post section's nodes, so callers from other
  // sections switch the section first.
  if (!node) return;
  if (panel.KatMain->SelectedItem() == node) return;
  panel.KatMain->SetSelectedItem(node);
  panel.KatMain_NodeClick(node);
}

// The labels' font as the label printout takes it.
StdFont LabelFont(const QFont* font) {
  StdFont f;
  if (!font) return StdFont::Make(QStringLiteral("Tahoma"), 8);
  f.Name = font->family();
  // Qt reports a point size of -1 for a font set in pixels; such a font is printed at 8 points.
  f.Size = font->pointSizeF() > 0 ? font->pointSizeF() : 8;
  f.Bold = font->bold();
  // Only two weights come out. QFont counts a semi-bold font of weight 600 as bold, so it becomes
  // 700 here.
  f.Weight = f.Bold ? 700 : 400;
  f.Italic = font->italic();
  f.Underline = font->underline();
  f.Strikethrough = font->strikeOut();
  return f;
}

// Without a post page there is no list to add to, and the labels are dropped silently.
void AddAndShow(Panel& panel, const QList<poczta::Etykieta>& rows, const QString& icon) {
  if (PostPage* post = PostPage::Of(panel)) poczta::DodajEtykiety(post->EtykietyListItems, rows, icon);
}

}  // namespace

// ---------------------------------------------------------------- labels

void Etykiety_Add(Panel& panel) {
  // The selected tree node decides which picker opens; on any other node nothing happens. A picker
  // that returns no ids leaves the list as it was.
  const QString node = KatNodes::Key(panel.KatMain->SelectedItem());
  if (node == kEtykietyKontrahenci) {
    clsKontrahenciMini picker;
    picker.MultiSelect = true;
    picker.Show();
    if (picker.Id.isEmpty()) return;
    // The ids and names are parallel lists: "4;9" with "A;B" gives 4 with A and 9 with B. Empty
    // parts are kept here, unlike in SplitIds, because skipping one would shift each later id to
    // the wrong name.
    const QStringList ids = picker.Id.split(QLatin1Char(';'));
    const QStringList names = picker.Nazwa.split(QLatin1Char(';'));
    QList<poczta::Etykieta> rows;
    for (int i = 0; i < ids.size(); ++i) {
      bool ok = false;
      const qint64 id = ids[i].toLongLong(&ok);
      // An id that cannot be read is dropped together with its name. If there are fewer names than
      // ids, value gives an empty name.
      if (ok) rows << poczta::Etykieta{id, names.value(i)};
    }
    AddAndShow(panel, rows, kPerson);
  } else if (node == kEtykietyTowar) {
    clsTowarMini picker;
    picker.Rodzaj = 1;
    picker.MultiSelect = true;
    picker.Show(&panel);
    if (picker.Id.isEmpty()) return;
    // Only the ids are taken from the picker; the labels themselves are built from the database.
    AddAndShow(panel, poczta::Towary(*CurrentDatabase, SplitIds(picker.Id)), kDesc);
  }
}

// The post page's status counts the list it shows (labels or dispatch
// books); the page writes it.
void Etykiety_SetStatus(Panel& panel) { panel.PageStateChanged(Page::Poczta); }

// Gathers the page layout, the label kind and the listed ids into one value for the printout. It
// only reads the panel, so settings changed afterwards need a new request.
EtykietyZadanie EtykietyRequest(Panel& panel) {
  EtykietyZadanie z;
  z.rows = panel.EtykietyRows;
  z.cols = panel.EtykietyCols;
  z.left = panel.EtykietyMarginLeft;
  z.right = panel.EtykietyMarginRight;
  z.top = panel.EtykietyMarginTop;
  z.bottom = panel.EtykietyMarginBottom;
  const PostPage* post = PostPage::Of(panel);
  z.kind = KatNodes::Key(panel.KatMain->SelectedItem());
  // When the selected node is not a labels node, the kind comes from the key the post page keeps.
  if (!z.kind.startsWith(QLatin1String("etykiety_")) && post) z.kind = post->EtykietyNodeKey;
  if (post) {
    ListView* list = post->EtykietyListItems;
    // Cuts the three-character prefix off the key, so "ID=25" becomes the text "25".
    for (int i = 1; i <= list->Count(); ++i) z.ids << list->Item(i)->Key.mid(3);
  }
  z.where = panel.EtykietyWhere;
  z.uklad = panel.EtykietyUklad;
  z.font = LabelFont(panel.EtykietyFont.get());
  return z;
}

void EtykietyPrint(Panel& panel) {
  const PostPage* post = PostPage::Of(panel);
  if (!post) return;
  if (post->EtykietyListItems->Count() == 0) {
    vb::MsgBox(QStringLiteral("Proszę dodać elementy do drukowania!"), vb::vbExclamation);
    return;
  }
  // Asked again after each visit to the settings, since that window can be closed with the layout
  // still unset. The loop ends when a layout, columns and rows are all set, or when the user
  // declines, and then nothing is printed.
  while (panel.EtykietyUklad.isEmpty() || panel.EtykietyCols == 0 || panel.EtykietyRows == 0) {
    if (vb::MsgBox(QStringLiteral("Nie ustawiono opcji drukowania. Czy chcesz to zrobić teraz?"),
                   vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
      return;
    ShowEtykietyOpcje(panel);
  }
  // Built after the loop so that it picks up settings made just now.
  const EtykietyZadanie z = EtykietyRequest(panel);
  RaportEtykiety(z.rows, z.cols, z.left, z.right, z.top, z.bottom, z.kind, z.ids, z.where, z.uklad, z.font);
}

// The invoice selection is read before the section is switched, and with nothing selected the user
// stays on the invoices.
void FakturyMnuEtykiety_Click(Panel& panel) {
  const InvoicesPage* invoices = InvoicesPage::Of(panel);
  if (!invoices) return;
  QList<qint64> ids = SelectedIds(invoices->Faktury_Lista);
  if (ids.isEmpty()) return;
  // The labels are asked for in the opposite order: invoices 5, 7, 9 go on as 9, 7, 5.
  std::reverse(ids.begin(), ids.end());
  ShowPostSection(panel);
  SelectLabelsNode(panel, kEtykietyKontrahenci);
  AddAndShow(panel, poczta::KontrahenciFaktur(*CurrentDatabase, ids), kPerson);
}

void TowarMnuEtykiety_Click(Panel& panel) {
  ListView* goods = GoodsPage::Of(panel)->Towar_Lista;
  QList<poczta::Etykieta> rows;
  // Runs from the last row to the first, so the labels are in reverse list order, as for invoices.
  // Names are taken from the rows now, before the section changes.
  for (int i = goods->Count(); i >= 1; --i)
    if (goods->Item(i)->Selected())
      rows << poczta::Etykieta{KeyToId(goods->Item(i)->Key), goods->Item(i)->Text};
  if (rows.isEmpty()) return;
  ShowPostSection(panel);
  SelectLabelsNode(panel, kEtykietyTowar);
  AddAndShow(panel, rows, kDesc);
}

void KontrahenciEtykiety(Panel& panel, const QList<qint64>& ids) {
  if (ids.isEmpty()) return;
  QList<poczta::Etykieta> rows;
  // Also goes backwards: ids 3 and 8 give labels 8 and 3. The name comes from the contractor's row
  // in the list; a contractor not listed there still gets a label, with an empty name.
  for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
    const ListItem* row =
        ContractorsPage::Of(panel)->Kontrahenci_Lista->FindKey(QStringLiteral("ID=") + QString::number(*it));
    rows << poczta::Etykieta{*it, row ? row->Text : QString()};
  }
  ShowPostSection(panel);
  SelectLabelsNode(panel, kEtykietyKontrahenci);
  AddAndShow(panel, rows, kPerson);
}

// ---------------------------------------------------------------- dispatch books

PocztaPage::PocztaPage(Panel& panel) : QObject(&panel), P(panel) {
  setObjectName(QStringLiteral("PocztaPage"));
}

// Finds the panel's page by object name or creates it on first use. The name must match the one
// set in the constructor, otherwise each call would add another page. The panel is the parent and
// deletes it.
PocztaPage& PocztaPage::Of(Panel& panel) {
  if (auto* page = panel.findChild<PocztaPage*>(QStringLiteral("PocztaPage"), Qt::FindDirectChildrenOnly))
    return *page;
  return *new PocztaPage(panel);
}

ListView* PocztaPage::Books() const {
  const PostPage* post = PostPage::Of(P);
  return post ? post->ListyList : nullptr;
}

// Returns 0 when no row is selected or there is no post page; the commands below take 0 as nothing
// to do.
qint64 PocztaPage::SelectedBook() const {
  ListView* books = Books();
  const ListItem* row = books ? books->SelectedItem() : nullptr;
  return row ? KeyToId(row->Key) : 0;
}

void PocztaPage::PocztaPotwMnuNew_Click() {
  Listy window(&P);
  window.PrepareNew();
  ShowModal(window);
  // Runs after the window closes, whether or not a book was saved.
  P.SetButtonsEnabled(QStringLiteral("poczta_potw"));
}

void PocztaPage::PocztaPotwMnuEdit_Click() {
  const qint64 id = SelectedBook();
  if (id == 0) return;
  Listy window(&P);
  window.GetInfo(id);
  ShowModal(window);
}

void PocztaPage::PocztaPotwMnuDel_Click() {
  ListView* list = Books();
  // Refreshes the buttons on each way out: no selection, a refused question, an exception or a
  // finished delete.
  const auto refresh = qScopeGuard([this] { P.SetButtonsEnabled(QStringLiteral("poczta_potw")); });
  if (!list || !list->SelectedItem()) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć zaznaczone pozycje?"), QString(),
                          vb::vbYesNo | vb::vbQuestion))
    return;
  QList<int> rows;
  QList<qint64> ids;
  // Row numbers are collected from the bottom up because Remove shifts the rows beneath. With rows
  // 2 and 5 selected, 5 goes first and 2 is still right.
  for (int i = list->Count(); i >= 1; --i)
    if (list->Item(i)->Selected()) {
      rows << i;
      ids << KeyToId(list->Item(i)->Key);
    }
  // The page removes the deleted rows itself.
  ChangeHints hints;
  hints.Applied(list);
  // The database comes first: if the delete throws, no row has been removed from the list yet.
  poczta::UsunKsiazki(*CurrentDatabase, ids);
  for (int row : rows) list->Remove(row);
}

void PocztaPage::PocztaPotwMnuDuplicate_Click() {
  const qint64 id = SelectedBook();
  if (id == 0) return;
  try {
    // The page adds the copy's row from the notice.
    poczta::DuplikujKsiazke(*CurrentDatabase, id);
  } catch (const db::Error& error) {
    vb::MsgBox(error.Description(), vb::vbCritical);
    return;
  }
}

void PocztaPage::PocztaPotwMnuPrint_Click() {
  const qint64 id = SelectedBook();
  if (id == 0) return;
  // The report is owned here and freed after PrintReport returns. A null report prints nothing.
  std::unique_ptr<VBReport> report = RaportPotwierdzenieNadania(id);
  if (report) PrintReport(report.get());
}

void PocztaPage::PocztaPotwMnuEtykiety_Click() {
  // Selected before the labels are added, so that goods labels shown last are cleared out first
  // and not the new addresses.
  SelectLabelsNode(P, kEtykietyKontrahenci);
  ListView* list = Books();
  if (!list || !list->SelectedItem()) return;
  QList<qint64> books;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->Item(i)->Selected()) books << KeyToId(list->Item(i)->Key);
  AddAndShow(P, poczta::AdresaciKsiazek(*CurrentDatabase, books), kPerson);
  // SelectLabelsNode would return at once here, as the node is already selected, so the click
  // handling is run directly after the labels are added.
  if (QTreeWidgetItem* node = P.KatMain->Nodes().Item(kEtykietyKontrahenci)) {
    P.KatMain->SetSelectedItem(node);
    P.KatMain_NodeClick(node);
  }
}

// ---------------------------------------------------------------- install

namespace {

// Registers a PocztaPage method under a command name. The page is looked up when the command runs,
// so one registration serves whichever panel calls it.
void PageCommand(const char* name, void (PocztaPage::*step)()) {
  RegisterCommand(QString::fromLatin1(name),
                  [step](Panel& panel) { RunGuarded([&panel, step] { (PocztaPage::Of(panel).*step)(); }); });
}

// The same for a free function that takes the panel; RunGuarded wraps both kinds.
void Command(const char* name, void (*step)(Panel&)) {
  RegisterCommand(QString::fromLatin1(name),
                  [step](Panel& panel) { RunGuarded([&panel, step] { step(panel); }); });
}

}  // namespace

void InstallPoczta() {
  // The section is given a factory, so a new PostPage is made on each call instead of one shared
  // object.
  InstallSectionPage([] { return std::make_unique<PostPage>(); });
  Command("FakturyMnuEtykiety", &FakturyMnuEtykiety_Click);
  Command("TowarMnuEtykiety", &TowarMnuEtykiety_Click);
  PageCommand("PocztaPotwMnuNew", &PocztaPage::PocztaPotwMnuNew_Click);
  PageCommand("PocztaPotwMnuEdit", &PocztaPage::PocztaPotwMnuEdit_Click);
  PageCommand("PocztaPotwMnuDel", &PocztaPage::PocztaPotwMnuDel_Click);
  PageCommand("PocztaPotwMnuDuplicate", &PocztaPage::PocztaPotwMnuDuplicate_Click);
  PageCommand("PocztaPotwMnuPrint", &PocztaPage::PocztaPotwMnuPrint_Click);
  PageCommand("PocztaPotwMnuEtykiety", &PocztaPage::PocztaPotwMnuEtykiety_Click);
}
