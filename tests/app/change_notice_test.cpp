// Every write tells the windows: after a save, delete, import or
// recalculation made by the program's own paths, the page concerned shows
// what is stored - at once when it is shown, at its next show otherwise -
// and its status speaks of its own list. Each case writes as the window the
// user uses does, then compares the page with what a fresh load of the same
// page shows, and checks what the user was missing.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>

#include "app/modules.h"
#include "app/modules_fixture.h"
#include "controls/bluecommand.h"
#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "documents/kasa_data.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_section.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_fixture.h"
#include "registers/dluznicy_page.h"
#include "registers/import_data.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_section.h"
#include "registers/mobile_import.h"
#include "registers/terminarz_page.h"
#include "registers/towar_mini_data.h"
#include "registers/towar_section.h"
#include "registers/towar_uslugi.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarzlist2.h"
#include "settings/opcje.h"
#include "settings/opcje_data.h"
#include "settings/start_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/mouseat.h"
#include "support/notices.h"
#include "support/userinput.h"

using panelfixture::ShowPageOf;

namespace {

// Each row becomes one string of its key, text and sub-items, so comparing two lists also compares
// their order and the records behind equal-looking rows. Items and sub-items both count from 1.
QStringList Rows(const ListView* list) {
  QStringList rows;
  for (int i = 1; i <= list->Count(); ++i) {
    QStringList cells{list->Item(i)->Key, list->Item(i)->Text};
    for (int c = 1; c <= list->Item(i)->SubItemCount(); ++c) cells << list->Item(i)->SubItemText(c);
    rows << cells.join(u'|');
  }
  return rows;
}

// What the page shows: its status and its list (or its blocks).
QStringList Shows(Panel& p, Page page) {
  // The two status texts come first for every page. A page without its own branch below, such as
  // the cash desk's, is compared by these alone.
  QStringList shown{p.StatusText(1), p.StatusText(2)};
  switch (page) {
    case Page::Kontrahenci:
      return shown + Rows(ContractorsPage::Of(p)->Kontrahenci_Lista);
    case Page::Towar:
      return shown + Rows(GoodsPage::Of(p)->Towar_Lista);
    case Page::Faktury:
      return shown + Rows(InvoicesPage::Of(p)->Faktury_Lista);
    case Page::Dluznicy: {
      // A card gives its name and amount only; which card has the focus is not part of the
      // comparison, so the cases that care about it check it themselves.
      DluznicyList* cards = DluznicyPage::Of(p)->DluznicyList;
      for (int i = 1; i <= cards->Count(); ++i)
        shown << cards->Item(i)->Nazwisko + u'|' + QString::number(cards->Item(i)->Kwota);
      return shown;
    }
    case Page::Terminarz: {
      // The plans of the cases stand at half past: the new firm's welcome
      // stands at the full hour after its making, which is any hour.
      shown << TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key
            << TerminarzPage::Of(p)->TerminarzList->Item(11, 30).Key;
      QStringList marks = TerminarzPage::Of(p)->TerminarzMiniCalendar->GetSelectedDates();
      // Sorted so that the comparison is of the set of marked days, whatever order the calendar
      // hands them out in.
      marks.sort();
      return shown << marks.join(u' ');
    }
    case Page::Start:
      for (auto it = StartPage::Of(p)->MainInfoElements.constBegin();
           it != StartPage::Of(p)->MainInfoElements.constEnd(); ++it)
        shown << it.key() + u'=' + it.value();
      return shown;
    default:
      return shown;
  }
}

// The same page loaded afresh from the file.
QStringList Fresh(Panel& p, Page page) {
  switch (page) {
    case Page::Kontrahenci:
    case Page::Towar:
      // The index of the loaded node is reset before the click on the selected node is repeated,
      // so that the reload does not rest on what an earlier load left there.
      p.LoadedNodeIndex = -1;
      p.KatMain_NodeClick(p.KatMain->SelectedItem());
      break;
    case Page::Faktury:
      Faktury_Get(p);
      break;
    case Page::Dluznicy:
      DluznicyPage::Of(p)->Dluznicy_SetRodzaj(p);
      break;
    case Page::Terminarz:
      // The day read again is the one the mini calendar stands on, so the fresh list is of the
      // same day as the one it is compared with.
      TerminarzPage::Of(p)->Refresh(TerminarzPage::Of(p)->TerminarzMiniCalendar->value());
      TerminarzPage::Of(p)->TerminarzMiniCalendar->RaisePositionChange();
      break;
    case Page::Start:
      StartPage::Of(p)->MainInfo_Text(QStringLiteral("all"));
      break;
    // A page with no branch here is not loaded again: its status is just read once more after
    // PageStateChanged. Its case has to prove the change in its own expect step.
    default:
      break;
  }
  p.PageStateChanged(page);
  // Work queued by the reload runs before the page is read, as it does in the test body before the
  // first reading.
  QCoreApplication::processEvents();
  return Shows(p, page);
}

// The key must name a button of the main toolbar, as the item found is used directly.
bool ButtonEnabled(Panel& p, const char* key) {
  return p.Toolbar_main->ListItems()->Item(QString::fromLatin1(key))->Enabled();
}

// Folder nodes are keyed by record, so folder 7 is "ID=7" wherever it stands in the tree. The
// result may be null; ClickFolder checks it.
QTreeWidgetItem* Folder(Panel& p, qint64 id) {
  return p.KatMain->Nodes().Item(QStringLiteral("ID=%1").arg(id));
}

// Selecting the node and handling the click are two calls, selection first. A null node ends only
// this helper, as a fatal assertion returns from the function it stands in; the caller goes on
// until the test body asks HasFatalFailure.
void ClickFolder(Panel& p, QTreeWidgetItem* node) {
  ASSERT_TRUE(node);
  p.KatMain->SetSelectedItem(node);
  p.KatMain_NodeClick(node);
  QCoreApplication::processEvents();
}

// Returns the id of the new row. It is read straight after the statement, before another insert
// can replace it. The statement must be an INSERT for the result to mean anything.
qint64 Insert(const QString& sql, const QVariantList& params = {}) {
  CurrentDatabase->Execute(sql, params);
  return CurrentDatabase->LastInsertId();
}

// A null or non-numeric value comes back as 0, so a result of 0 proves something only for a query
// such as COUNT, which yields a number even when no row matches.
qint64 Scalar(const QString& sql, const QVariantList& params = {}) {
  return CurrentDatabase->Scalar(sql, params).toLongLong();
}

// Declared ahead because the two types need each other: a Case holds functions that take a Cases,
// and Cases is built on a base with Case as its parameter.
class Cases;

// One write and the page that must follow it. The test body runs the three steps in the order
// before, write, expect, on one fixture object and one panel, then compares the page with a fresh
// load.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  Page page;  // the page concerned
  // Data and pages as the user had them before the write; the page
  // concerned is loaded.
  std::function<void(Cases&, Panel&)> before;
  // The write, as the window that makes it makes it.
  std::function<void(Cases&, Panel&)> write;
  // What the user missed, checked on the page concerned once it is shown.
  std::function<void(Cases&, Panel&)> expect;
};

// The fixture of all the cases and the helpers they share. Its members carry ids and texts from
// one step of a case to the next; each test gets a new object, so nothing passes from case to
// case.
class Cases : public modulesfixture::PanelWithModules<Case> {
 public:
  // The debtor's window of Alfa over the debtors page, driven by `drive`.
  void DebtorWindow(Panel& p, const std::function<void(Dluznicy&)>& drive) {
    // Needs `firma` filled first, as the window is opened for the id of Alfa. The invoices are
    // read before the window is shown, and the window lives only for this call, so what a case
    // checks afterwards is the page alone.
    Dluznicy w(p);
    w.Id = QString::number(firma.alfa);
    w.GetFaktury();
    w.show();
    QCoreApplication::processEvents();
    drive(w);
    // `drive` may have closed the window itself; only a window still open is dismissed here.
    if (w.isVisible()) w.reject();
  }

  // Gives the case functions, which stand outside the class, a way to queue answers to message
  // boxes. An answer must be queued before the step that raises its question.
  vb::MsgBoxCapture& Boxes() { return boxes; }

  // The debtors' firm summed by gross prices, with one more overdue invoice
  // of Alfa whose three lines of 0,02 net come to 0,06 by gross prices and
  // to 0,07 by net ones; the debtors page shown.
  void DebtsSummedByGross(Panel& p) {
    firma = dluznicyfixture::Fill(*CurrentDatabase);
    // The numbers: 0,02 net with 23% tax is 0,02 x 1,23 = 0,0246. Rounded line by line that is
    // 0,02 three times, 0,06. Taken from the net total it is 0,06 x 1,23 = 0,0738, which rounds to
    // 0,07. The one grosz between them tells the two modes apart.
    dluznicyfixture::AddFaktura(*CurrentDatabase,
                                {QStringLiteral("FV/10"),
                                 firma.alfa,
                                 "2024-03-01",
                                 "2024-03-05",
                                 {{1, "0,0246", "23"}, {1, "0,0246", "23"}, {1, "0,0246", "23"}},
                                 0});
    CurrentDatabase->Execute(
        QStringLiteral("UPDATE options SET wartosc = '1' WHERE nazwa = 'faktury_wedlug'"));
    CurrentDatabase->Execute(
        QStringLiteral("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Gdańsk'"));
    ASSERT_TRUE(AppOptions);
    // The options were changed by plain SQL above, so the options object has to read them again
    // before the page is first shown; otherwise the page might be summed by the mode loaded
    // earlier.
    ASSERT_TRUE(AppOptions->Reload());
    ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
    name = DebtOf(p, QStringLiteral("Alfa Sp. z o.o."));
    // Alfa owes 1280.00 in the fixture's data, as the renaming cases show, and the added invoice
    // brings 0.06. This pins the starting point, so the later 1280.07 can come only from the
    // change of mode.
    ASSERT_EQ(name, QStringLiteral("1280.06"));
  }

  // The settings window opened over the page, its summation mode set to net
  // prices and saved, the conversion question answered with `answer`.
  void SaveModeByNet(Panel& p, int answer) {
    // The handler is registered before the window is opened, because the call that opens a modal
    // window returns only after it has closed. Everything done inside the window has to be
    // prepared up front.
    ModalCapture modal;
    modal.Answer("Opcje", [&](QDialog& dialog) {
      auto& w = static_cast<Opcje&>(dialog);
      w.fSposobSumowania->setCurrentIndex(2);
      // Queued before the click on save, since the question about converting the invoices comes up
      // while that click is being handled.
      Boxes().Answer(answer);
      userinput::Click(w.ButtonSave);
    });
    ShowOpcjeDialog(&p);
    // Proves that the window did open and the handler had its chance to run. The read of the
    // stored option then proves that the save went through: index 2 of the combo box is stored as
    // '2'.
    ASSERT_EQ(modal.Shown(), QStringList{"Opcje"});
    ASSERT_EQ(NzStr(CurrentDatabase->Scalar(
                  QStringLiteral("SELECT wartosc FROM options WHERE nazwa = 'faktury_wedlug'"))),
              QStringLiteral("2"));
  }

  void ExpectResummedByNet(Panel& p) {
    // The same debt in the new mode: 1280.00 and 0.07 for the added invoice, where summing by
    // gross prices gave 0.06.
    EXPECT_EQ(DebtOf(p, QStringLiteral("Alfa Sp. z o.o.")), QStringLiteral("1280.07"));
  }

  static QString DebtOf(Panel& p, const QString& nazwisko) {
    // Returns the amount of the first card with this name, always with two decimals, so 1280 reads
    // "1280.00". An empty string means that no card has the name, which the cases use to check
    // that an old name is gone.
    DluznicyList* cards = DluznicyPage::Of(p)->DluznicyList;
    for (int i = 1; i <= cards->Count(); ++i)
      if (cards->Item(i)->Nazwisko == nazwisko) return QString::number(cards->Item(i)->Kwota, 'f', 2);
    return QString();
  }

  // Focuses the card of `nazwisko` as a click on it does, with the side pane
  // written for it.
  static void FocusCard(Panel& p, const QString& nazwisko) {
    DluznicyList* cards = DluznicyPage::Of(p)->DluznicyList;
    for (int i = 1; i <= cards->Count(); ++i)
      if (cards->Item(i)->Nazwisko == nazwisko) cards->GoToItem(i);
    // Cards count from 1, so an index above 0 means that a card holds the focus. The side pane is
    // written by a separate call below, after the focus has moved.
    ASSERT_GT(cards->FocusedItemIndex(), 0) << nazwisko.toStdString();
    DluznicyPage::Of(p)->Dluznicy_ShowDetail(p);
  }

  static QString FocusedCard(Panel& p) {
    DluznicyList* cards = DluznicyPage::Of(p)->DluznicyList;
    // The index may point at no card; the name is then empty, which fails a comparison with a real
    // name instead of crashing the test.
    DluznicyList_Item* item = cards->Item(cards->FocusedItemIndex());
    return item ? item->Nazwisko : QString();
  }

  // The contractor block of the side pane.
  static QString SidePaneContractor(Panel& p) {
    QTableWidget* grid = p.FlexView->FlexObject();
    // The contractor's block is the grid's first cell. A grid without rows, or a cell that was
    // never filled, gives an empty string.
    return grid->rowCount() > 0 && grid->item(0, 0) ? grid->item(0, 0)->text() : QString();
  }

  // The answer of the contractor's editor that renames it to `name`.
  static void Rename(ModalCapture& modal, const QString& name) {
    // The new name is captured by value: the handler runs later, when the editor opens, and by
    // then the temporary string passed by the caller is gone. The cast below holds because only
    // the contractor's editor is registered under this window name.
    modal.Answer("Kontrahenci", [name](QDialog& dialog) {
      auto& editor = static_cast<Kontrahenci&>(dialog);
      userinput::Click(editor.poleTxt[0]);
      userinput::Retype(name);
      userinput::Click(editor.ButtonSave);
    });
  }

  // Selects the list's row of `id`, as a click on it does.
  static void SelectRow(ListView* list, qint64 id) {
    // Finds the row by record key and not by position, so it works whatever the list's sort order
    // is.
    ListItem* row = list->FindKey(QStringLiteral("ID=%1").arg(id));
    ASSERT_TRUE(row);
    list->ClearSelection();
    // The list's items count from 1 and the model's rows from 0, so the third item is model row 2.
    // The old selection is cleared first, which leaves this row the only selected one.
    list->setCurrentIndex(list->model()->index(row->Index() - 1, 0));
    row->SetSelected(true);
  }

  // The folders of the warehouse side as the user had them: "Atramenty",
  // "Ogólny" (the new firm's) and "Zeszyty" with one row; the page shows
  // "Zeszyty".
  void OnZeszyty(Panel& p) {
    Insert(QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES ('Atramenty', 0, 1)"));
    // The id of "Zeszyty" is kept in `id`, because the cases rename folders or add others beside
    // it, and only the id still finds the same folder afterwards.
    id = Insert(
        QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES ('Zeszyty', 0, 1)"));
    Insert(QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat, rodzaj, kat) "
                          "VALUES ('Zeszyt A5', 'Z1', 'szt.', '23', 1, ?)"),
           {id});
    ASSERT_TRUE(ShowPageOf(p, Page::Towar));
    ClickFolder(p, Folder(p, id));
    // Checks that the page really stands on the folder before the write. The status shows the
    // folder's path, so a rename or a wrong folder would be seen in it later.
    ASSERT_EQ(p.StatusText(2), QStringLiteral("Magazyn / Zeszyty"));
  }

  // The folder "Duzi" of contractors (or the goods folder "Zeszyty") with
  // Gamma, Beta and Alfa in it and Omega in a folder beside it, shown with
  // its list sorted by a click on the name header.
  void SortedByName(Panel& p, Page page) {
    const bool goods = page == Page::Towar;
    const char* folders = goods ? "kategorie_towar" : "kategorie_kontrahenci";
    // Makes one top-level folder and returns its id. Goods folders also need `rodzaj`, which the
    // contractors' table is not given, hence two statements. A table name cannot be a bound
    // parameter, so it is put into the text, while the folder's name is bound.
    const auto folder = [&](const char* name) {
      return goods
                 ? Insert(
                       QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES (?, 0, 1)"),
                       {QString::fromLatin1(name)})
                 : Insert(QStringLiteral("INSERT INTO %1 (nazwa, id_kat) VALUES (?, 0)").arg(folders),
                          {QString::fromLatin1(name)});
    };
    id = folder("Duzi");
    // Both folder ids must be set before the rows are written, as the loop's list copies them when
    // it is built. `id` is the folder shown and `other` holds Omega, which a later write moves
    // across.
    other = folder("Mali");
    for (const auto& [name, kat] :
         {std::pair{"Gamma", id}, std::pair{"Beta", id}, std::pair{"Alfa", id}, std::pair{"Omega", other}}) {
      if (goods)
        Insert(QStringLiteral(
                   "INSERT INTO towar (nazwa, indeks, jm, vat, rodzaj, kat) VALUES (?, ?, 'szt.', '23', "
                   "1, ?)"),
               {QString::fromUtf8(name), QString::fromUtf8(name), kat});
      else
        Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES (?, ?)"),
               {QString::fromUtf8(name), kat});
    }
    ASSERT_TRUE(ShowPageOf(p, page));
    ClickFolder(p, Folder(p, id));
    ListView* list = SortedList(p, page);
    // Gamma, Beta and Alfa only. Omega stands in the other folder, so a count of 4 would mean that
    // the list is not limited to the chosen folder.
    ASSERT_EQ(list->Count(), 3);
    // A point 10 pixels into the first column's header and 5 down, turned into the panel's
    // coordinates because the click is made on the panel.
    const QPoint header =
        list->header()->mapTo(&p, QPoint(list->header()->sectionViewportPosition(0) + 10, 5));
    // The click reports the widget it landed on. If anything covered the header, the list would
    // stay unsorted and the case would test nothing.
    ASSERT_EQ(userinput::ClickAt(&p, header), list->header()->viewport());
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->Sorted());
    // Column 0 holds the name. The direction is deliberately not asserted, as NamesSorted asks the
    // list for it.
    ASSERT_EQ(list->SortKey(), 0);
  }

  static ListView* SortedList(Panel& p, Page page) {
    // Knows two pages only: whatever is not the goods page is taken as the contractors page.
    return page == Page::Towar ? GoodsPage::Of(p)->Towar_Lista : ContractorsPage::Of(p)->Kontrahenci_Lista;
  }

  // The names the list shows, in its order.
  static QString Names(Panel& p, Page page) {
    // Reads the names in the order shown, joined in one string, so a row in the wrong place fails
    // the comparison just as a missing one does.
    ListView* list = SortedList(p, page);
    QStringList names;
    for (int i = 1; i <= list->Count(); ++i) names << list->Item(i)->Text;
    return names.join(u';');
  }

  // The same names in the list's sort order, by the Polish collation.
  static QString NamesSorted(Panel& p, Page page, QStringList names) {
    // The expected order follows the direction the list itself reports, where 1 stands for
    // descending, so the cases hold whichever way the header click sorted. Callers may give the
    // names in any order.
    const bool descending = SortedList(p, page)->SortOrder() == 1;
    std::sort(names.begin(), names.end(), [descending](const QString& a, const QString& b) {
      // Descending order swaps the arguments instead of negating the result: equal names must
      // compare false both ways, or std::sort would be given an invalid ordering.
      return descending ? db::CompareText(b, a) < 0 : db::CompareText(a, b) < 0;
    });
    return names.join(u';');
  }

  // The row of `name` made current and edited through the page's own
  // "Edytuj...", renamed to `to`.
  void EditThroughThePage(Panel& p, Page page, const QString& name, const QString& to) {
    ListView* list = SortedList(p, page);
    ListItem* row = nullptr;
    // The row is looked up by the name displayed, and its key then gives the record id that
    // SelectRow needs. The names in these lists are distinct, so one row matches.
    for (int i = 1; i <= list->Count(); ++i)
      if (list->Item(i)->Text == name) row = list->Item(i);
    ASSERT_TRUE(row);
    SelectRow(list, KeyToId(row->Key));
    ModalCapture modal;
    if (page == Page::Towar)
      modal.Answer("TowarUslugi", [to](QDialog& dialog) {
        auto& editor = static_cast<TowarUslugi&>(dialog);
        userinput::Click(editor.poleTxt[0]);
        userinput::Retype(to);
        userinput::Click(editor.ButtonSave);
      });
    else
      Rename(modal, to);
    // The command is run through the menu entry, so the entry must be enabled for the row just
    // selected. A disabled action would ignore trigger() and no editor would open.
    QAction* entry = p.MenuEntry(page == Page::Towar ? QStringLiteral("TowarMnuEdit")
                                                     : QStringLiteral("KontrahenciMnuEdit"));
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    // Exactly one window: the editor opened, and nothing else was asked on the way.
    ASSERT_EQ(modal.Shown().size(), 1);
  }

  qint64 other = 0;  // the folder beside the case's
  // Holds the ids of the debtors' fixture, such as `alfa` and `beta`. It means something only
  // after a case has assigned it the result of Fill.
  dluznicyfixture::Firma firma;
  qint64 id = 0;  // the case's record
  // Free text a case keeps for its later steps: what the page showed before the write, the number
  // of calendar marks or a folder id written as text.
  QString name;
};

// One date for the whole run, read when the program starts, so the data written by a case and the
// checks on it speak of the same day.
const QDate kToday = platform::Today();

// The order in which `before` shows the pages chooses what is tested. When the page concerned is
// shown last, it must renew itself while visible; when another page follows it, the write finds it
// hidden and its next show must bring the new data.
const Case kCases[] = {
    {"WizardFilesATypedBuyer", Page::Kontrahenci,
     [](Cases&, Panel& p) {
       // Loaded here and then hidden behind the start page, so the write meets a contractors page
       // that already holds an old list.
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
       ASSERT_TRUE(ShowPageOf(p, Page::Start));
     },
     [](Cases& t, Panel&) {
       fakturynew::Kontrahent k;
       k.Nazwa = QStringLiteral("Nabywca z kreatora");
       k.Ulica = QStringLiteral("Polna 1");
       t.id = fakturynew::DodajKontrahenta(*CurrentDatabase, k, 0, 0, kToday);
     },
     [](Cases& t, Panel& p) {
       EXPECT_TRUE(ContractorsPage::Of(p)->Kontrahenci_Lista->FindKey(QStringLiteral("ID=%1").arg(t.id)));
       // The expected number is counted in the table, so contractors that the new firm already had
       // do not disturb the check.
       EXPECT_EQ(
           p.StatusText(1),
           QStringLiteral("Kontrahenci: %1").arg(Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci"))));
     }},
    {"InvoicePageDeleteTakesThePlan", Page::Terminarz,
     [](Cases& t, Panel& p) {
       t.id = fakturyfixture::Invoice(*CurrentDatabase, QStringLiteral("FV 5/2026"), 0, false, false, -1);
       CurrentDatabase->Execute(
           QStringLiteral("UPDATE faktury SET data_wystawienia = ?, nazwisko = NULL WHERE id = ?"),
           {QDateTime(kToday, QTime(0, 0)), t.id});
       const QString numer = QStringLiteral("FV 5/2026");
       // The plan's row carries no invoice id. Its subject and the beginning of its text, built
       // from the same invoice number by the invoice module's own functions, are what ties it to
       // the invoice, so they must not be typed in by hand.
       Insert(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, przedawnienie, ikona, cykl) "
                             "VALUES (?, ?, ?, 24, 5, 0)"),
              {QDateTime(kToday, QTime(10, 30)), fakturynew::PlanZaplatyTemat(true, numer),
               fakturynew::PlanZaplatyTrescPoczatek(true, numer) + QStringLiteral(" 100,00 zł")});
       ASSERT_TRUE(ShowPageOf(p, Page::Terminarz));
       // The plan has to be visible before the invoice is deleted; otherwise the empty slot
       // checked at the end would prove nothing.
       ASSERT_FALSE(TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.isEmpty());
       ASSERT_TRUE(ShowPageOf(p, Page::Faktury));
     },
     [](Cases& t, Panel& p) {
       ListItem* row = InvoicesPage::Of(p)->Faktury_Lista->FindKey(QStringLiteral("ID=%1").arg(t.id));
       ASSERT_TRUE(row);
       InvoicesPage::Of(p)->Faktury_Lista->ClearSelection();
       row->SetSelected(true);
       t.Boxes().Answer(vb::vbYes);
       RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
       // Makes sure that the command and its confirmation really deleted the invoice before the
       // calendar page is judged.
       ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id = ?"), {t.id}), 0);
     },
     [](Cases&, Panel& p) {
       // The invoice's plan went; the new firm's welcome stays.
       EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE temat LIKE 'Sprzeda%'")), 0);
       EXPECT_TRUE(TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.isEmpty());
       // The day's plans: the new firm's welcome stands an hour after its
       // making, which late in the evening is the next day.
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: %1")
                                      .arg(terminarz::DayIds(*CurrentDatabase, kToday).size()));
     }},
    {"DebtorWindowDeletesAnInvoice", Page::Dluznicy,
     [](Cases& t, Panel& p) {
       t.firma = dluznicyfixture::Fill(*CurrentDatabase);
       ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
     },
     [](Cases& t, Panel& p) {
       t.DebtorWindow(p, [&](Dluznicy& w) {
         ASSERT_GE(w.Lista->rowCount(), 1);
         // A real click in the middle of the first row selects the invoice that the delete button
         // will act on. This case has no expectations of its own: the comparison with a fresh load
         // is its whole check.
         testsupport::ClickAt(w, testsupport::RowMiddleIn(w, *w.Lista, w.Lista->model()->index(0, 0)));
         t.Boxes().Answer(vb::vbYes);
         testsupport::ClickMiddleOf(*w.ButtonDel);
       });
     },
     [](Cases&, Panel&) {}},
    {"DebtorWindowMarksAllPaid", Page::Dluznicy,
     [](Cases& t, Panel& p) {
       t.firma = dluznicyfixture::Fill(*CurrentDatabase);
       ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
       ASSERT_EQ(DluznicyPage::Of(p)->DluznicyList->Count(), 2);
     },
     [](Cases& t, Panel& p) {
       t.DebtorWindow(p, [&](Dluznicy& w) {
         // The answer is queued before the button is clicked. With everything of Alfa's paid, one
         // of the two debtors counted at the start should be left.
         t.Boxes().Answer(vb::vbYes);
         testsupport::ClickMiddleOf(*w.BlueCommand1);
       });
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(DluznicyPage::Of(p)->DluznicyList->Count(), 1);
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Ilość: 1"));
     }},
    {"GoodsPickerDeletes", Page::Towar,
     [](Cases& t, Panel& p) {
       t.id = Insert(QStringLiteral(
           "INSERT INTO towar (nazwa, indeks, jm, vat, rodzaj) VALUES ('Śruba', 'S1', 'szt.', '23', 1)"));
       Insert(QStringLiteral(
           "INSERT INTO towar (nazwa, indeks, jm, vat, rodzaj) VALUES ('Nakrętka', 'N1', 'szt.', '23', 1)"));
       ASSERT_TRUE(ShowPageOf(p, Page::Towar));
       // The goods have no folder, so the warehouse's own node is clicked to list both. The write
       // then deletes one with nothing but the database in hand: no window or panel is passed that
       // could refresh the page.
       QTreeWidgetItem* magazyn = p.KatMain->Nodes().Item(QStringLiteral("MAG"));
       ClickFolder(p, magazyn);
       ASSERT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 2);
     },
     [](Cases& t, Panel&) { towarmini::DeleteTowary(*CurrentDatabase, {t.id}); },
     [](Cases& t, Panel& p) {
       EXPECT_FALSE(GoodsPage::Of(p)->Towar_Lista->FindKey(QStringLiteral("ID=%1").arg(t.id)));
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Towar: 1"));
     }},
    {"EmptyingAFolder", Page::Kontrahenci,
     [](Cases& t, Panel& p) {
       t.id = Insert(QStringLiteral("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Duzi', 0)"));
       for (const char* n : {"Alfa", "Beta", "Gamma"})
         Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES (?, ?)"),
                {QString::fromLatin1(n), t.id});
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
       ClickFolder(p, Folder(p, t.id));
       ASSERT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 3"));
     },
     [](Cases& t, Panel& p) {
       t.Boxes().Answer(vb::vbYes);
       // The command works on the folder selected in the tree, which is why the folder is clicked
       // before. Only the rows of that folder are expected to go, so the check counts by `kat`.
       p.MenuEntry(QStringLiteral("kat_empty"))->trigger();
       ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci WHERE kat = ?"), {t.id}), 0);
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->Count(), 0);
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 0"));
     }},
    {"SettingsResumEveryInvoice", Page::Faktury,
     [](Cases& t, Panel& p) {
       t.id = fakturyfixture::Invoice(*CurrentDatabase, QStringLiteral("FV 8/2026"), 0, false, false, -1);
       fakturyfixture::Line(*CurrentDatabase, t.id, QStringLiteral("Usługa"), QVariant(), 3,
                            QStringLiteral("10,01"), QStringLiteral("23"));
       // The stored totals are set to 1 on purpose, which does not agree with the line of 3 x
       // 10,01. The recalculation therefore has to change them, and the page has something visible
       // to renew.
       CurrentDatabase->Execute(
           QStringLiteral("UPDATE faktury SET data_wystawienia = ?, brutto = 1, netto = 1 WHERE id = ?"),
           {QDateTime(kToday, QTime(0, 0)), t.id});
       ASSERT_TRUE(ShowPageOf(p, Page::Faktury));
       ASSERT_TRUE(InvoicesPage::Of(p)->Faktury_Lista->FindKey(QStringLiteral("ID=%1").arg(t.id)));
       t.name = Shows(p, Page::Faktury).join(u'\n');
     },
     [](Cases&, Panel&) { opcje::RecalcAllInvoices(*CurrentDatabase, 1); },
     [](Cases& t, Panel& p) {
       // Compared in hundredths: the planted gross total of 1 would give 100. A different number
       // shows that the recalculation wrote to the invoice.
       EXPECT_NE(Scalar(QStringLiteral("SELECT brutto * 100 FROM faktury WHERE id = ?"), {t.id}), 100);
       EXPECT_NE(Shows(p, Page::Faktury).join(u'\n'), t.name);  // the old totals are gone
     }},
    // The settings window itself, turning from summing by gross prices to
    // summing by net ones: the debts are summed from the lines by the mode,
    // so the page must hear of the save only once the new mode is in force,
    // whether the invoices are converted or not.
    {"SettingsConvertNewModeResumsTheDebts", Page::Dluznicy,
     [](Cases& t, Panel& p) { t.DebtsSummedByGross(p); },
     [](Cases& t, Panel& p) { t.SaveModeByNet(p, vb::vbYes); },
     [](Cases& t, Panel& p) { t.ExpectResummedByNet(p); }},
    {"SettingsKeepTotalsNewModeResumsTheDebts", Page::Dluznicy,
     [](Cases& t, Panel& p) { t.DebtsSummedByGross(p); },
     [](Cases& t, Panel& p) { t.SaveModeByNet(p, vb::vbNo); },
     [](Cases& t, Panel& p) { t.ExpectResummedByNet(p); }},
    {"ShopImportAddsContractors", Page::Kontrahenci,
     [](Cases&, Panel& p) {
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
       ASSERT_TRUE(ShowPageOf(p, Page::Start));
     },
     [](Cases&, Panel&) {
       mobile::ImportRequest r;
       mobile::ShopItem item;
       item.id = 3;
       item.data = QDateTime(kToday, QTime(0, 0));
       item.nazwa = QStringLiteral("Sklep Łódź Sp. z o.o.");
       item.ulica = QStringLiteral("Długa 5");
       item.nip = QStringLiteral("1234567890");
       r.zamowienia = {item};
       // The order is imported with the creation of contractors switched on; the buyer of this one
       // item is the row the page is missing.
       r.dodajKontrahentow = true;
       r.katalog = 0;
       r.today = kToday;
       mobile::ImportShopItems(*CurrentDatabase, r);
     },
     [](Cases&, Panel& p) {
       // The list is measured against the table, and the next check rules out that both are empty
       // and agree for that reason.
       EXPECT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->Count(),
                 Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")));
       EXPECT_GE(ContractorsPage::Of(p)->Kontrahenci_Lista->Count(), 1);
     }},
    {"AnEventSavedWithItsPlan", Page::Terminarz,
     [](Cases& t, Panel& p) {
       t.id = Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko) VALUES ('Alfa')"));
       ASSERT_TRUE(ShowPageOf(p, Page::Terminarz));
       ASSERT_TRUE(TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.isEmpty());
     },
     [](Cases& t, Panel&) {
       // The mark of a new record makes this save an insert. With `twin` set, the event is saved
       // together with a plan at the same time, so the slot at 10:30, empty before, must be
       // filled.
       kontrahenci::EventSave save(recordmark::Mark(recordmark::New{}));
       save.event.parent = QString::number(t.id);
       save.event.rodzaj = kontrahenci::EventKinds().value(0);
       save.event.data = QDateTime(kToday, QTime(10, 30));
       save.event.tresc = QStringLiteral("Spotkanie");
       save.twin = true;
       kontrahenci::SaveEvent(*CurrentDatabase, save);
     },
     [](Cases&, Panel& p) {
       EXPECT_FALSE(TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.isEmpty());
       // The day's plans: the new firm's welcome stands an hour after its
       // making, which late in the evening is the next day.
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: %1")
                                      .arg(terminarz::DayIds(*CurrentDatabase, kToday).size()));
     }},
    {"RenamingTheShownReportsDesk", Page::Kasa,
     [](Cases& t, Panel& p) {
       kasa::KasaInput desk;
       desk.nazwa = QStringLiteral("Kasa główna");
       desk.date_start = QDateTime(kToday.addDays(-30), QTime(0, 0));
       // An id of -1 makes a new desk and returns its id. The write step passes that id back with
       // another name, which renames the same desk.
       t.id = kasa::ZapiszKase(*CurrentDatabase, -1, desk, kToday);
       kasa::UstawBiezacaKase(*CurrentDatabase, t.id);
       ASSERT_TRUE(ShowPageOf(p, Page::Kasa));
       QTreeWidgetItem* node = p.KatMain->Nodes().Item(1);
       ClickFolder(p, node);
       t.name = p.StatusText(2);
       // The old name must stand in the status first. The check after the write looks for the new
       // name and also for the absence of the old one.
       ASSERT_TRUE(t.name.contains(QStringLiteral("Kasa główna"))) << t.name.toStdString();
     },
     [](Cases& t, Panel&) {
       kasa::KasaInput desk;
       desk.nazwa = QStringLiteral("Kasa sklepu");
       desk.date_start = QDateTime(kToday.addDays(-30), QTime(0, 0));
       kasa::ZapiszKase(*CurrentDatabase, t.id, desk, kToday);
     },
     [](Cases&, Panel& p) {
       EXPECT_TRUE(p.StatusText(2).contains(QStringLiteral("Kasa sklepu"))) << p.StatusText(2).toStdString();
       EXPECT_FALSE(p.StatusText(2).contains(QStringLiteral("Kasa główna")));
     }},
    {"StartPageCountsNoTemplates", Page::Start,
     [](Cases&, Panel& p) { ASSERT_TRUE(ShowPageOf(p, Page::Start)); },
     [](Cases&, Panel&) {
       // Two ordinary invoices and one template, all dated today. The start page must count 2,
       // although three rows were written to the same table.
       for (bool szablon : {false, false, true}) {
         const qint64 f = fakturyfixture::Invoice(
             *CurrentDatabase, szablon ? QString() : QStringLiteral("FV"), 0, false, szablon, -1);
         CurrentDatabase->Execute(QStringLiteral("UPDATE faktury SET data_wystawienia = ? WHERE id = ?"),
                                  {QDateTime(kToday, QTime(0, 0)), f});
       }
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(StartPage::Of(p)->MainInfoElements.value(QStringLiteral("bilans_faktury_month_sprzedaz_0")),
                 QStringLiteral("2"));
     }},
    {"ANewContractorIsTheCurrentRow", Page::Kontrahenci,
     [](Cases& t, Panel& p) {
       t.id = Insert(QStringLiteral("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Duzi', 0)"));
       Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Alfa', ?)"), {t.id});
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
       ClickFolder(p, Folder(p, t.id));
     },
     [](Cases&, Panel& p) {
       ModalCapture modal;
       modal.Answer("Kontrahenci", [](QDialog& dialog) {
         auto& editor = static_cast<Kontrahenci&>(dialog);
         userinput::Click(editor.poleTxt[0]);
         userinput::Type(QStringLiteral("Nowy kontrahent"));
         userinput::Click(editor.ButtonSave);
       });
       // The editor's handler is registered before this entry is triggered, as the trigger returns
       // only after the editor has closed.
       QAction* entry = p.MenuEntry(QStringLiteral("KontrahenciMnuNew"));
       ASSERT_TRUE(entry->isEnabled());
       entry->trigger();
       ASSERT_EQ(modal.Shown(), QStringList{"Kontrahenci"});
     },
     [](Cases&, Panel& p) {
       ListItem* row = ContractorsPage::Of(p)->Kontrahenci_Lista->SelectedItem();
       ASSERT_TRUE(row);
       EXPECT_EQ(row->Text, QStringLiteral("Nowy kontrahent"));
       // Selected and current are two separate states of a list, and both must be on the new row.
       // The item's index counts from 1 and the view's row from 0, hence the subtraction.
       EXPECT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->currentIndex().row(), row->Index() - 1);
       EXPECT_TRUE(ButtonEnabled(p, "edit"));
       EXPECT_TRUE(ButtonEnabled(p, "del"));
     }},
    {"ANewGoodsRowIsTheCurrentRow", Page::Towar,
     [](Cases& t, Panel& p) {
       t.id = Insert(
           QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES ('Części', 0, 1)"));
       ASSERT_TRUE(ShowPageOf(p, Page::Towar));
       ClickFolder(p, Folder(p, t.id));
     },
     [](Cases&, Panel& p) {
       ModalCapture modal;
       modal.Answer("TowarUslugi", [](QDialog& dialog) {
         auto& editor = static_cast<TowarUslugi&>(dialog);
         userinput::Click(editor.poleTxt[0]);
         userinput::Type(QStringLiteral("Wkręt"));
         userinput::Click(editor.poleTxt[1]);
         userinput::Type(QStringLiteral("W1"));
         editor.poleMiara->setEditText(QStringLiteral("szt."));
         editor.poleVat->setEditText(QStringLiteral("23"));
         // Answers No to a question the save may raise. It is set up before the click and lasts
         // only as long as the handler, so it does not reach beyond this window.
         vb::MsgBoxCapture questions;
         questions.Answer(vb::vbNo);
         userinput::Click(editor.ButtonSave);
       });
       p.MenuEntry(QStringLiteral("TowarMnuNew"))->trigger();
       ASSERT_EQ(modal.Shown(), QStringList{"TowarUslugi"});
     },
     [](Cases&, Panel& p) {
       ListItem* row = GoodsPage::Of(p)->Towar_Lista->SelectedItem();
       // On failure the list's rows and the number of goods stored are printed, which tells a row
       // that was not saved from one that was saved but not listed or not selected.
       ASSERT_TRUE(row) << Rows(GoodsPage::Of(p)->Towar_Lista).join(u'\n').toStdString() << " / "
                        << Scalar(QStringLiteral("SELECT COUNT(*) FROM towar"));
       EXPECT_EQ(row->Text, QStringLiteral("Wkręt"));
       EXPECT_TRUE(ButtonEnabled(p, "edit"));
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Towar: 1"));
     }},
    // The debtor's window's "Więcej" renames its contractor: the card and
    // the side pane's block say the new name at once.
    // A plan moved to tomorrow by another window: its slot of today is
    // empty, its mark moves with it; a plan renamed shows its new subject.
    {"APlanWrittenElsewhere", Page::Terminarz,
     [](Cases& t, Panel& p) {
       t.id = Insert(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, przedawnienie, ikona, cykl) "
                                    "VALUES (?, 'Spotkanie', '', 24, 3, 0)"),
                     {QDateTime(kToday, QTime(10, 30))});
       Insert(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, przedawnienie, ikona, cykl) "
                             "VALUES (?, 'Telefon', '', 24, 3, 0)"),
              {QDateTime(kToday, QTime(11, 30))});
       ASSERT_TRUE(ShowPageOf(p, Page::Terminarz));
       ASSERT_FALSE(TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.isEmpty());
     },
     [](Cases& t, Panel&) {
       // Both updates are bare SQL, with no page or window code around them, so the page can learn
       // of them only from the database's own notice.
       CurrentDatabase->Execute(QStringLiteral("UPDATE terminarz SET data = ? WHERE id = ?"),
                                {QDateTime(kToday.addDays(1), QTime(10, 30)), t.id});
       CurrentDatabase->Execute(
           QStringLiteral("UPDATE terminarz SET temat = 'Telefon do Alfy' WHERE temat = "
                          "'Telefon'"));
     },
     [](Cases& t, Panel& p) {
       EXPECT_TRUE(TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.isEmpty());
       EXPECT_EQ(TerminarzPage::Of(p)->TerminarzList->Item(11, 30).Text, QStringLiteral("Telefon do Alfy"));
       EXPECT_TRUE(TerminarzPage::Of(p)->TerminarzMiniCalendar->GetSelectedDates().contains(
           kToday.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))));
       EXPECT_FALSE(terminarz::DayIds(*CurrentDatabase, kToday).contains(t.id));
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: %1")
                                      .arg(terminarz::DayIds(*CurrentDatabase, kToday).size()));
     }},
    // A daily plan made every other day elsewhere: today it does not occur
    // (nine days from its start), and its marks thin out over the months.
    {"ARecurringPlanWrittenElsewhere", Page::Terminarz,
     [](Cases& t, Panel& p) {
       // With a period of one day the plan falls on every day, so it starts out in today's slot,
       // nine days after its start.
       t.id = Insert(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, przedawnienie, ikona, cykl, "
                                    "cykl_rodzaj, cykl_okres, cykl_dni, cykl_okres2) "
                                    "VALUES (?, 'Obchód', '', 24, 3, -1, 0, 1, '0', 1)"),
                     {QDateTime(kToday.addDays(-9), QTime(10, 30))});
       ASSERT_TRUE(ShowPageOf(p, Page::Terminarz));
       // A slot's key lists plan ids, each followed by a semicolon, so the plan is looked for
       // inside the key instead of being compared with the whole of it.
       ASSERT_TRUE(
           TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.contains(QStringLiteral("%1;").arg(t.id)));
       t.name = QString::number(TerminarzPage::Of(p)->TerminarzMiniCalendar->GetSelectedDates().size());
     },
     [](Cases& t, Panel&) {
       // With a period of 2 the plan falls 0, 2, 4, 6, 8 and 10 days after its start. Today is day
       // 9, so its slot must lose it. An even number of days in the setup would keep the plan on
       // today and the case would fail.
       CurrentDatabase->Execute(QStringLiteral("UPDATE terminarz SET cykl_okres = 2 WHERE id = ?"), {t.id});
     },
     [](Cases& t, Panel& p) {
       EXPECT_FALSE(
           TerminarzPage::Of(p)->TerminarzList->Item(10, 30).Key.contains(QStringLiteral("%1;").arg(t.id)));
       // The number of marks was kept as text before the write. Twice the period must leave fewer
       // marked days.
       EXPECT_LT(TerminarzPage::Of(p)->TerminarzMiniCalendar->GetSelectedDates().size(), t.name.toInt());
     }},
    {"DebtorWindowRenamesItsContractor", Page::Dluznicy,
     [](Cases& t, Panel& p) {
       t.firma = dluznicyfixture::Fill(*CurrentDatabase);
       ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
       Cases::FocusCard(p, QStringLiteral("Alfa Sp. z o.o."));
     },
     [](Cases& t, Panel& p) {
       t.DebtorWindow(p, [&](Dluznicy& w) {
         ModalCapture modal;
         // The editor opens from inside the debtor's window, so its answer is registered before
         // the button that opens it is clicked.
         Cases::Rename(modal, QStringLiteral("Alfa Nowa Sp. z o.o."));
         testsupport::ClickMiddleOf(*w.ButtonAdres);
         ASSERT_EQ(modal.Shown(), QStringList{"Kontrahenci"});
         EXPECT_EQ(w.poleKontrahent[0]->text(), QStringLiteral("Alfa Nowa Sp. z o.o."));
       });
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::DebtOf(p, QStringLiteral("Alfa Nowa Sp. z o.o.")), QStringLiteral("1280.00"));
       // The focus must follow the contractor and not the old name, though the write renamed the
       // very card that held it.
       EXPECT_EQ(Cases::FocusedCard(p), QStringLiteral("Alfa Nowa Sp. z o.o."));
       EXPECT_TRUE(Cases::SidePaneContractor(p).contains(QStringLiteral("Alfa Nowa Sp. z o.o.")))
           << Cases::SidePaneContractor(p).toStdString();
     }},
    {"ContractorsPageRenamesADebtor", Page::Dluznicy,
     [](Cases& t, Panel& p) {
       t.firma = dluznicyfixture::Fill(*CurrentDatabase);
       ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
       // The debtors page is loaded first and then left, so the rename is made while that page is
       // hidden.
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
     },
     [](Cases& t, Panel& p) {
       Cases::SelectRow(ContractorsPage::Of(p)->Kontrahenci_Lista, t.firma.alfa);
       ModalCapture modal;
       Cases::Rename(modal, QStringLiteral("Alfa Nowa Sp. z o.o."));
       RunPageCommand(p, QStringLiteral("KontrahenciMnuEdit"));
       ASSERT_EQ(modal.Shown(), QStringList{"Kontrahenci"});
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::DebtOf(p, QStringLiteral("Alfa Nowa Sp. z o.o.")), QStringLiteral("1280.00"));
       // An empty result means that no card bears the old name: the card was renamed and not
       // doubled.
       EXPECT_EQ(Cases::DebtOf(p, QStringLiteral("Alfa Sp. z o.o.")), QString());
     }},
    {"ContractorsPageDeletesADebtor", Page::Dluznicy,
     [](Cases& t, Panel& p) {
       t.firma = dluznicyfixture::Fill(*CurrentDatabase);
       ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
       ASSERT_EQ(p.StatusText(1), QStringLiteral("Ilość: 2"));
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
     },
     [](Cases& t, Panel& p) {
       Cases::SelectRow(ContractorsPage::Of(p)->Kontrahenci_Lista, t.firma.beta);
       t.Boxes().Answer(vb::vbYes);
       RunPageCommand(p, QStringLiteral("KontrahenciMnuDel"));
       ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci WHERE id = ?"), {t.firma.beta}), 0);
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(DluznicyPage::Of(p)->DluznicyList->Count(), 1);
       EXPECT_EQ(p.StatusText(1), QStringLiteral("Ilość: 1"));
       // Only Alfa's 1280.00 is left in the total. The thousands are set apart by a no-break
       // space, written as an escape because it looks like an ordinary space in the source.
       EXPECT_EQ(p.StatusText(2), QStringLiteral("Całkowite zadłużenie: 1\u00a0280,00 zł"));
     }},
    // Enter on a card, a save in the window it opens, the window closed:
    // the card is still the focused one, its side pane filled, and Enter
    // opens it again.
    {"TheCardKeepsTheFocusAfterItsWindowsSave", Page::Dluznicy,
     [](Cases& t, Panel& p) {
       t.firma = dluznicyfixture::Fill(*CurrentDatabase);
       ASSERT_TRUE(ShowPageOf(p, Page::Dluznicy));
       Cases::FocusCard(p, QStringLiteral("Alfa Sp. z o.o."));
     },
     [](Cases&, Panel& p) {
       ModalCapture modal;
       // Two windows are open at once here: the editor is opened from within the debtor's window.
       // Both answers are registered before the command runs, and the order of registering does
       // not matter, as each is matched by window name.
       Cases::Rename(modal, QStringLiteral("Alfa Nowa Sp. z o.o."));
       modal.Answer("Dluznicy", [](QDialog& dialog) {
         auto& w = static_cast<Dluznicy&>(dialog);
         testsupport::ClickMiddleOf(*w.ButtonAdres);
         // The handler must close the debtor's window itself, or the command that opened it would
         // not return.
         testsupport::ClickMiddleOf(*w.ButtonClose);
       });
       RunPageCommand(p, QStringLiteral("DluznicyMnuEdit"));
       ASSERT_EQ(modal.Shown(), (QStringList{"Dluznicy", "Kontrahenci"}));
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::FocusedCard(p), QStringLiteral("Alfa Nowa Sp. z o.o."));
       EXPECT_TRUE(Cases::SidePaneContractor(p).contains(QStringLiteral("Alfa Nowa Sp. z o.o.")));
       // A second capture for the second opening: the window is dismissed at once, as it only
       // matters that the command still finds a focused card to open.
       ModalCapture modal;
       modal.Answer("Dluznicy", [](QDialog& dialog) { dialog.reject(); });
       RunPageCommand(p, QStringLiteral("DluznicyMnuEdit"));
       EXPECT_EQ(modal.Shown(), QStringList{"Dluznicy"});
     }},
    // The goods import's folder step makes a folder: the page stays on the
    // folder it showed, which a new name sorted before it moved down.
    {"ImportWindowMakesAGoodsFolder", Page::Towar, [](Cases& t, Panel& p) { t.OnZeszyty(p); },
     [](Cases&, Panel&) { importdata::AddImportFolder(*CurrentDatabase, 1, 0, true); },
     [](Cases& t, Panel& p) {
       // The folder is identified by its id. Its position in the tree has changed, so a selection
       // restored by position would land on another folder.
       EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("ID=%1").arg(t.id));
       EXPECT_EQ(p.StatusText(2), QStringLiteral("Magazyn / Zeszyty"));
       EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 1);
     }},
    {"ImportWindowRenamesAGoodsFolder", Page::Towar, [](Cases& t, Panel& p) { t.OnZeszyty(p); },
     [](Cases& t, Panel&) {
       // "Bloki" sorts before "Ogólny", while "Zeszyty" came after it, so the shown folder changes
       // both its name and its place in the tree.
       CurrentDatabase->Execute(QStringLiteral("UPDATE kategorie_towar SET nazwa = 'Bloki' WHERE id = ?"),
                                {t.id});
     },
     [](Cases& t, Panel& p) {
       EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("ID=%1").arg(t.id));
       EXPECT_EQ(p.StatusText(2), QStringLiteral("Magazyn / Bloki"));
       EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 1);
     }},
    // A folder gone: its parent is shown.
    {"TheShownGoodsFolderDeletedElsewhere", Page::Towar,
     [](Cases& t, Panel& p) {
       t.OnZeszyty(p);
       const qint64 sub = Insert(
           QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES ('Kratka', ?, 1)"),
           {t.id});
       // The subfolder was added after the tree had been loaded, so the tree is read again to give
       // it a node that can be clicked.
       p.LoadedNodeIndex = -1;
       GoodsPage::Of(p)->Towar_GetKat(p, true);
       ClickFolder(p, Folder(p, sub));
       t.name = QString::number(sub);
     },
     [](Cases& t, Panel&) { DeleteFolder(GoodsFolders(), t.name.toLongLong()); },
     [](Cases& t, Panel& p) {
       EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("ID=%1").arg(t.id));
       EXPECT_EQ(p.StatusText(2), QStringLiteral("Magazyn / Zeszyty"));
     }},
    // The same for the contractors' folders, and the row the user chose
    // stays the selected, current one.
    {"ImportWindowMakesAContractorFolder", Page::Kontrahenci,
     [](Cases& t, Panel& p) {
       t.id = Insert(QStringLiteral("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Duzi', 0)"));
       Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Alfa', ?)"), {t.id});
       // The id of Gamma is kept because that row is selected below. Beta goes outside the folder,
       // so the list must still hold two rows after the write.
       const qint64 gamma =
           Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Gamma', ?)"), {t.id});
       Insert(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Beta', 0)"));
       ASSERT_TRUE(ShowPageOf(p, Page::Kontrahenci));
       ClickFolder(p, Folder(p, t.id));
       Cases::SelectRow(ContractorsPage::Of(p)->Kontrahenci_Lista, gamma);
     },
     [](Cases&, Panel&) { importdata::AddImportFolder(*CurrentDatabase, 0, 0, false); },
     [](Cases& t, Panel& p) {
       EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("ID=%1").arg(t.id));
       EXPECT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->Count(), 2);
       ListItem* row = ContractorsPage::Of(p)->Kontrahenci_Lista->SelectedItem();
       ASSERT_TRUE(row);
       EXPECT_EQ(row->Text, QStringLiteral("Gamma"));
       // Exactly one selected row: the selection was restored and not added to one made by the
       // reload.
       EXPECT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->SelectedCount(), 1);
       EXPECT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->currentIndex().row(), row->Index() - 1);
     }},
    // A row written into the list sorted by its name takes its sorted place:
    // renamed elsewhere, moved into the shown folder, edited through the
    // page's "Edytuj...".
    {"AContractorRenamedElsewhereTakesItsSortedPlace", Page::Kontrahenci,
     [](Cases& t, Panel& p) { t.SortedByName(p, Page::Kontrahenci); },
     [](Cases&, Panel&) {
       // Alfa becomes Zeta, which moves it from one end of the sorted list to the other in either
       // direction. A row merely rewritten in place would fail.
       CurrentDatabase->Execute(
           QStringLiteral("UPDATE kontrahenci SET nazwisko = 'Zeta' WHERE nazwisko = 'Alfa'"));
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::Names(p, Page::Kontrahenci),
                 Cases::NamesSorted(p, Page::Kontrahenci, {"Beta", "Gamma", "Zeta"}));
     }},
    {"AContractorMovedIntoTheShownFolderTakesItsSortedPlace", Page::Kontrahenci,
     [](Cases& t, Panel& p) { t.SortedByName(p, Page::Kontrahenci); },
     [](Cases& t, Panel&) {
       // `id` is the folder shown, set by SortedByName. Omega comes in as a fourth row, between
       // Gamma and nothing in ascending order, or ahead of Gamma in descending order.
       CurrentDatabase->Execute(QStringLiteral("UPDATE kontrahenci SET kat = ? WHERE nazwisko = 'Omega'"),
                                {t.id});
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::Names(p, Page::Kontrahenci),
                 Cases::NamesSorted(p, Page::Kontrahenci, {"Alfa", "Beta", "Gamma", "Omega"}));
     }},
    {"AContractorEditedThroughThePageTakesItsSortedPlace", Page::Kontrahenci,
     [](Cases& t, Panel& p) { t.SortedByName(p, Page::Kontrahenci); },
     [](Cases& t, Panel& p) {
       // The Polish alphabet puts Ą between A and B, so the ascending order is Alfa, Ąbecadło,
       // Beta. A sort by character codes would put it last, which this name is chosen to tell
       // apart.
       t.EditThroughThePage(p, Page::Kontrahenci, QStringLiteral("Gamma"), QStringLiteral("Ąbecadło"));
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::Names(p, Page::Kontrahenci),
                 Cases::NamesSorted(p, Page::Kontrahenci, {"Alfa", "Beta", QStringLiteral("Ąbecadło")}));
     }},
    // A row written into the list sorted by its name takes its sorted place:
    // renamed elsewhere, moved into the shown folder, edited through the
    // page's "Edytuj...".
    {"AGoodsRenamedElsewhereTakesItsSortedPlace", Page::Towar,
     [](Cases& t, Panel& p) { t.SortedByName(p, Page::Towar); },
     [](Cases&, Panel&) {
       // The goods list is a separate list with its own refresh, so the three writes are repeated
       // for it with the same names and the same expected orders.
       CurrentDatabase->Execute(QStringLiteral("UPDATE towar SET nazwa = 'Zeta' WHERE nazwa = 'Alfa'"));
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::Names(p, Page::Towar), Cases::NamesSorted(p, Page::Towar, {"Beta", "Gamma", "Zeta"}));
     }},
    {"AGoodsMovedIntoTheShownFolderTakesItsSortedPlace", Page::Towar,
     [](Cases& t, Panel& p) { t.SortedByName(p, Page::Towar); },
     [](Cases& t, Panel&) {
       CurrentDatabase->Execute(QStringLiteral("UPDATE towar SET kat = ? WHERE nazwa = 'Omega'"), {t.id});
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::Names(p, Page::Towar),
                 Cases::NamesSorted(p, Page::Towar, {"Alfa", "Beta", "Gamma", "Omega"}));
     }},
    {"AGoodsEditedThroughThePageTakesItsSortedPlace", Page::Towar,
     [](Cases& t, Panel& p) { t.SortedByName(p, Page::Towar); },
     [](Cases& t, Panel& p) {
       t.EditThroughThePage(p, Page::Towar, QStringLiteral("Gamma"), QStringLiteral("Ąbecadło"));
     },
     [](Cases&, Panel& p) {
       EXPECT_EQ(Cases::Names(p, Page::Towar),
                 Cases::NamesSorted(p, Page::Towar, {"Alfa", "Beta", QStringLiteral("Ąbecadło")}));
     }},
};

TEST_P(Cases, ThePageShowsWhatIsStored) {
  const Case& c = GetParam();
  Panel& p = Open();
  c.before(*this, p);
  // A fatal assertion in a helper or a case's function returns from that function only. Without
  // this check the write would run on data or pages that were not set up.
  if (HasFatalFailure()) return;
  c.write(*this, p);
  if (HasFatalFailure()) return;
  QCoreApplication::processEvents();
  // A page still on screen is deliberately not shown again: it must have renewed itself while the
  // events above were handled. Showing it here would hide a page that misses its notice.
  if (!p.PageShown(c.page)) {
    ASSERT_TRUE(ShowPageOf(p, c.page));  // at its next show
  }
  c.expect(*this, p);
  // Read before Fresh is called, because Fresh loads the same page again and what it showed until
  // then is lost.
  const QStringList shown = Shows(p, c.page);
  EXPECT_EQ(shown, Fresh(p, c.page));
}

// A round through the sections stores only the lists' column layouts (as a
// list is hidden), which no page shows: it sends no notice, so no page is
// made stale and loaded again at its next show merely because another page
// was shown.
class SectionRound : public Cases {};

// Not driven by the table, so GetParam must not be called here. Only the fixture's panel and
// helpers are used.
TEST_F(SectionRound, SendsNoNotice) {
  Panel& p = Open();
  const auto round = [&p] {
    for (int i = 1; i <= p.MenuList->Count(); ++i) {
      p.MenuList->Item(i)->SetSelected(true);
      p.ShowSection(i);
      QCoreApplication::processEvents();
    }
  };
  round();  // every page loaded once, as the user who comes back to one
  // The first round may write as the pages are loaded for the first time, so its notices are
  // dropped. Two more rounds follow, so every section is also entered again after the last one was
  // left.
  testsupport::Notices().Clear();
  round();
  round();
  QStringList written;
  // Collects the names of the written tables only for the failure message, to show which write
  // sent the notice.
  for (const ChangeNotice& notice : testsupport::Notices().notices) written += notice.rows.keys();
  EXPECT_EQ(testsupport::Notices().notices.size(), 0) << written.join(u',').toStdString();
}

// A page shown again with no notice since its last show reads nothing the
// windows show: no list, no folder or desk tree (the lists' column
// definitions, shown by no page, may be read).
TEST_F(SectionRound, ReadsNothingOfAPageShownAgain) {
  Panel& p = Open();
  // The timers are stopped so that no tick during the measured round can read tables that the
  // change of pages did not ask for.
  for (QTimer* timer :
       {&p.RunSth, &TerminarzPage::Of(p)->CheckZalegla, &TerminarzPage::Of(p)->Terminarz_plany})
    timer->stop();
  // Filled before the first round, so the pages have debts to show and that round settles the
  // notices of these writes.
  firma = dluznicyfixture::Fill(*CurrentDatabase);
  const auto round = [&p] {
    for (int i = 1; i <= p.MenuList->Count(); ++i) {
      p.MenuList->Item(i)->SetSelected(true);
      p.ShowSection(i);
      QCoreApplication::processEvents();
    }
  };
  round();
  QStringList read;
  {
    // The recording is tied to this object, so it is created after the first round and its scope
    // covers the second one only.
    db::ReadTables reads;
    round();
    for (const QString& table : reads.Tables()) {
      const ChangeTable* entry = FindChangeTable(table);
      // A table that is registered with no kinds is let through. One not registered at all is
      // reported too, so a new table has to be considered here instead of passing unnoticed.
      if (!entry || entry->kinds != 0) read << table;
    }
  }
  // Compared with an empty list instead of testing a count, so that a failure prints the tables
  // that were read.
  EXPECT_EQ(read, QStringList());
}

// Makes one test of each row of the table and names it after the case, so a single write can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(EveryWrite, Cases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
