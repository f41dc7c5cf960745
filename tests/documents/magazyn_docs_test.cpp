// The warehouse register: the list filter as data, the delete of several
// documents in one transaction, the invoice data from WZ and PZ documents,
// and the window's loading, sorting, buttons and commands.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <functional>

#include "controls/bluecommand.h"
#include "controls/toolbarn.h"
#include "documents/magazyn_docs.h"
#include "documents/magazyn_docs_data.h"
#include "documents/magazyn_fixture.h"
#include "documents/magazyn_newdoc.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "registers/towar_mini.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/notices.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

using magazyn::Filtr;

class MagazynDocsTest : public magazyntest::MagazynTest {
 protected:
  // A stored document with its header fields set directly.
  qint64 Doc(qint64 rodzaj, const QString& numer, const QDateTime& data, const QList<magazyn::Linia>& lines,
             const QString& nazwa = "Odbiorca", const QString& nip = QString(), bool ruch = false) {
    magazyn::Dokument doc = NewDoc(rodzaj, numer, lines, ruch);
    doc.data = data;
    doc.kontrahent.Nazwa = nazwa;
    doc.kontrahent.NIP = nip;
    doc.cel = nazwa;
    return magazyn::ZapiszDokument(Db(), doc).id;
  }
  static QDateTime At(int y, int m, int d, int h = 10, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
  }

  QList<qint64> Ids(const Filtr& f) {
    QList<qint64> ids;
    for (const magazyn::Wiersz& w : magazyn::ListaDokumentow(Db(), f)) ids << w.id;
    return ids;
  }
};

TEST_F(MagazynDocsTest, FilterByDatesKindTextAndGoods) {
  const qint64 t1 = AddTowar("Młotek", 10);
  const qint64 t2 = AddTowar("Piła", 10);
  const qint64 t3 = AddTowar("Wkręt", 10);
  const qint64 first =
      Doc(magazyn::kWZ, "WZ/1", At(2024, 2, 29, 0, 0), {Line(t1, "1")}, "Firma A", "PL-ABC-1");
  const qint64 last =
      Doc(magazyn::kPZ, "PZ/1", At(2024, 3, 31, 23, 59), {Line(t2, "1"), Line(t1, "2")}, "ŁUK sp.");
  const qint64 before = Doc(magazyn::kWZ, "WZ/2", At(2024, 2, 28, 23, 59), {Line(t1, "1")}, "Rabat 50% sp.");
  const qint64 after = Doc(magazyn::kRW, "RW/1", At(2024, 4, 1, 0, 0), {Line(t3, "1")}, "Rabat 500 sp.");
  const qint64 empty = Doc(magazyn::kWZ, "WZ/3", At(2024, 3, 10), {}, "Pusty");
  Db().Execute("UPDATE magazyn_dokumenty SET nazwa = 'Rabat 50% sp.' WHERE id = ?", {last});

  Filtr range;
  range.od = QDate(2024, 2, 29);
  range.do_ = QDate(2024, 3, 31);
  // Both ends are taken whatever the time; a document with no line never.
  EXPECT_EQ(Ids(range), (QList<qint64>{first, last}));
  EXPECT_EQ(Ids(Filtr{}), (QList<qint64>{first, last, before, after}));
  (void)empty;

  struct Case {
    const char* text;
    QList<qint64> expected;
  } cases[] = {
      {"abc", {first}},          // the NIP, case-blind
      {"ł", {}},                 // the stored name of `last` was replaced
      {"50%", {last, before}},   // "%" is literal: "500" does not match
      {"rabat 5?0", {after}},    // a typed Jet pattern acts as Jet's
      {"WZ/", {first, before}},  // the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Filtr f;
    f.tekst = QString::fromUtf8(c.text);
    EXPECT_EQ(Ids(f), c.expected);
  }
  Filtr polish;
  polish.tekst = "ł";
  Db().Execute("UPDATE magazyn_dokumenty SET nazwa = 'ŁUK sp.' WHERE id = ?", {first});
  EXPECT_EQ(Ids(polish), QList<qint64>{first});

  Filtr kind;
  kind.rodzaj = magazyn::kPZ;
  EXPECT_EQ(Ids(kind), QList<qint64>{last});

  // Two goods: a document holding either is listed once.
  Filtr goods;
  goods.towary = {t1, t3};
  EXPECT_EQ(Ids(goods), (QList<qint64>{first, last, before, after}));
  goods.towary = {t2};
  EXPECT_EQ(Ids(goods), QList<qint64>{last});
}

TEST_F(MagazynDocsTest, DeleteIsOneTransaction) {
  const qint64 t = AddTowar("Młotek", 10);
  const qint64 a = Doc(magazyn::kWZ, "WZ/1", At(2024, 3, 1), {Line(t, "2")}, "A", {}, true);
  const qint64 b = Doc(magazyn::kPZ, "PZ/1", At(2024, 3, 2), {Line(t, "5"), Line(0, "1")}, "B", {}, true);
  const qint64 c = Doc(magazyn::kWZ, "WZ/2", At(2024, 3, 3), {Line(t, "1")}, "C", {}, true);
  ASSERT_DOUBLE_EQ(Stan(t), 12);

  // A failure on the last document: nothing deleted, no stock moved.
  Db().Execute(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON magazyn_dokumenty WHEN old.id = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'stop'); END")
                   .arg(c));
  const QString before = Snapshot();
  EXPECT_THROW(magazyn::UsunDokumenty(Db(), {a, b, c}, true), db::Error);
  EXPECT_EQ(Snapshot(), before);
  Db().Execute("DROP TRIGGER stop");

  EXPECT_TRUE(magazyn::UsunDokumenty(Db(), {a, b}, true));
  EXPECT_DOUBLE_EQ(Stan(t), 12 + 2 - 5);
  EXPECT_FALSE(magazyn::UsunDokumenty(Db(), {c}, false));
  EXPECT_DOUBLE_EQ(Stan(t), 9);
  EXPECT_EQ(Count("magazyn_dokumenty"), 0);
  EXPECT_EQ(Count("magazyn_dokumenty_pola"), 0);
}

TEST_F(MagazynDocsTest, InvoiceFromDocuments) {
  const qint64 t = AddTowar("Młotek", 10);
  Db().Execute("UPDATE towar SET sww = '25.73' WHERE id = ?", {t});
  auto line = [&](qint64 towar, const char* ilosc, const char* brutto, const char* vat = "23") {
    magazyn::Linia l = Line(towar, ilosc, brutto);
    l.vat = vat;
    if (towar == 0) l.idTowar = "OLD";
    return l;
  };
  const qint64 wz1 = Doc(magazyn::kWZ, "WZ/1", At(2024, 3, 1),
                         {line(t, "2", "123"), line(t, "1", "10"), line(0, "1", "50", "zw.")}, "Pierwszy");
  Db().Execute("UPDATE magazyn_dokumenty SET uwagi = 'Uwagi 1', id_kontrahent = 7 WHERE id = ?", {wz1});
  const qint64 pz = Doc(magazyn::kPZ, "PZ/1", At(2024, 3, 1), {line(t, "100", "123")}, "Dostawca");
  const qint64 wz2 = Doc(magazyn::kWZ, "WZ/2", At(2024, 3, 2),
                         {line(t, "3", "123"), line(t, "2", "10"), line(t, "4", "10")}, "Drugi");
  const qint64 rw = Doc(magazyn::kRW, "RW/1", At(2024, 3, 2), {line(t, "3", "123")}, "Cel");
  const QString before = Snapshot();

  const auto data = magazyn::FakturaZDokumentow(Db(), {rw, wz1, pz, wz2}, QDate(2024, 5, 6));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Rodzaj, 0);
  EXPECT_TRUE(data->GenerujNumer);
  EXPECT_EQ(data->dokumenty, (QList<qint64>{wz1, wz2}));
  EXPECT_EQ(data->kontrahent.Nazwa, "Pierwszy");
  EXPECT_EQ(data->kontrahent.Id, "7");
  EXPECT_EQ(data->uwagi, "Uwagi 1");
  EXPECT_EQ(data->kontrahent.Osoba, "");
  EXPECT_TRUE(data->IsTermin);
  EXPECT_FALSE(data->Check2 || data->Check3 || data->OnlyMonth0 || data->OnlyMonth1);
  EXPECT_EQ(data->dzis, QDate(2024, 5, 6));
  ASSERT_EQ(data->linie.size(), 3);
  // 2 + 3 at 123 give 5; 1 + 2 + 4 at 10 give 7; the free-text "zw." line.
  const QString name = "Towar " + QString::number(t);
  const QString idx = "IDX" + QString::number(t);
  EXPECT_EQ(data->Row(0, "0.00"),
            (QStringList{name, idx, "szt.", "25.73", "5", "100,00", "23", "123,00", "0"}));
  EXPECT_EQ(data->Row(1, "0.00"), (QStringList{name, idx, "szt.", "25.73", "7", "8,13", "23", "10,00", "0"}));
  EXPECT_EQ(data->Row(2, "0.00"),
            (QStringList{"Towar 0", "IDX0", "szt.", "", "1", "50,00", "0", "50,00", "0"}));
  EXPECT_EQ(data->ListaNew(), (QStringList{QString::number(t), QString::number(t), ""}));
  EXPECT_EQ(data->FakturaNew(), (QStringList{"123", "10", "50"}));

  // A PZ first: a purchase invoice of the PZ alone, no number.
  const auto purchase = magazyn::FakturaZDokumentow(Db(), {pz, wz1}, QDate(2024, 5, 6));
  ASSERT_TRUE(purchase);
  EXPECT_EQ(purchase->Rodzaj, 1);
  EXPECT_FALSE(purchase->GenerujNumer);
  EXPECT_EQ(purchase->dokumenty, QList<qint64>{pz});
  // Names differing in case stay apart.
  EXPECT_FALSE(magazyn::FakturaZDokumentow(Db(), {rw}, QDate(2024, 5, 6)));
  EXPECT_EQ(Snapshot(), before);
}

// ---- The window ------------------------------------------------------------------

class MagazynDocsWindowTest : public MagazynDocsTest {
 protected:
  void SetUp() override {
    MagazynDocsTest::SetUp();
    InneOpcjeText = "inne 1\r\nmagazyn_headers 2910;1305;1305;1400;5\r\nmagazyn_sort 2;1";
  }
  std::unique_ptr<MagazynDocs> Open(const QDate& today) {
    auto w = std::make_unique<MagazynDocs>();
    w->Today = [today] { return today; };
    w->Form_Load();
    return w;
  }
  QStringList Column(MagazynDocs& w, int column) {
    QStringList texts;
    for (int i = 1; i <= w.Lista->Count(); ++i)
      texts << (column == 0 ? w.Lista->Item(i)->Text : w.Lista->Item(i)->SubItemText(column));
    return texts;
  }
  // Every menu the window pops up is recorded, and closed with nothing
  // chosen unless a test answers it.
  PopupCapture popups;
};

TEST_F(MagazynDocsWindowTest, EmptyFirmAndLoading) {
  auto w = Open(QDate(2024, 3, 31));
  EXPECT_EQ(w->windowTitle(), "Dokumenty - magazyn");
  EXPECT_EQ(w->statusPanel->text(), "Dokumentów: 0");
  EXPECT_EQ(w->poleData[0]->date(), QDate(2024, 2, 29));
  EXPECT_EQ(w->poleData[1]->date(), QDate(2024, 3, 31));
  EXPECT_EQ(w->Docs->currentText(), "WZ - wydanie na zewnątrz");
  EXPECT_EQ(w->Docs->count(), 7);
  EXPECT_EQ(w->Docs->itemText(0), "(Wszystkie rodzaje dokumentów)");
  EXPECT_EQ(w->Docs->itemText(6), "Przychód wewnętrzny (PW)");
  for (QAction* a : {w->mnuOpcjeEdit, w->mnuOpcjeDel, w->mnuOpcjeWystaw, w->mnuOpcjePrint})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_EQ(w->mnuOpcjePrint->text(), "Drukuj...\tCtrl+P");
  EXPECT_EQ(w->mnuOpcjeDel->text(), "Usuń\tDel");
  EXPECT_EQ(w->mnuOpcjeNew->title(), "Nowy...\tIns");
  for (const char* key : {"edit", "del", "print"})
    EXPECT_FALSE(w->Toolbar_main->ListItems()->Item(key)->Enabled());
  for (const char* key : {"new", "raporty"}) EXPECT_TRUE(w->Toolbar_main->ListItems()->Item(key)->Enabled());
  // Insert pops up the kinds only, the right button the whole menu.
  w->Lista_KeyPress(Qt::Key_Insert, {});
  w->Lista_MouseUp(Qt::RightButton);
  EXPECT_EQ(popups.Shown(), (QList<QMenu*>{w->mnuOpcjeNew, w->mnuOpcje}));

  // Missing or non-numeric settings take the new database's values.
  InneOpcjeText = "magazyn_headers x;;";
  auto fallback = Open(QDate(2024, 3, 31));
  EXPECT_NEAR(fallback->Lista->ColumnWidth(1), 2910, 15);
  EXPECT_EQ(fallback->Lista->SortKey(), 2);
  EXPECT_EQ(fallback->Lista->SortOrder(), 1);
}

TEST_F(MagazynDocsWindowTest, SortingAndWhatSurvivesAClose) {
  const qint64 t = AddTowar("Młotek", 10);
  Doc(magazyn::kWZ, "B/2", At(2024, 3, 1), {Line(t, "1")});
  Doc(magazyn::kWZ, "A/1", At(2024, 3, 5), {Line(t, "1")});
  Doc(magazyn::kWZ, "C/3", At(2024, 3, 3), {Line(t, "1")}, "Ćma\r\nul. Długa");
  auto w = Open(QDate(2024, 3, 31));
  EXPECT_EQ(w->statusPanel->text(), "Dokumentów: 3");
  EXPECT_EQ(Column(*w, 2), (QStringList{"2024-03-05", "2024-03-03", "2024-03-01"}));
  EXPECT_EQ(Column(*w, 3), (QStringList{"Odbiorca", "Ćma...", "Odbiorca"}));
  EXPECT_TRUE(w->Lista->Item(1)->Selected());
  EXPECT_TRUE(w->mnuOpcjeEdit->isEnabled());
  w->Lista_ColumnClick(3);
  EXPECT_EQ(Column(*w, 2), (QStringList{"2024-03-01", "2024-03-03", "2024-03-05"}));
  w->Lista_ColumnClick(3);
  EXPECT_EQ(Column(*w, 2), (QStringList{"2024-03-05", "2024-03-03", "2024-03-01"}));
  w->Lista_ColumnClick(2);
  EXPECT_EQ(Column(*w, 1), (QStringList{"A/1", "B/2", "C/3"}));
  w->Lista->SetColumnWidth(4, 3000);
  w->Docs->setCurrentIndex(0);
  w->Form_Unload();
  EXPECT_EQ(GetInneOpcja("magazyn_sort", 1), "1");
  EXPECT_EQ(GetInneOpcja("magazyn_sort", 2), "0");
  EXPECT_EQ(GetInneOpcja("magazyn_headers", 4), "3000");
  EXPECT_EQ(GetInneOpcja("magazyn_headers", 5), "5");

  auto again = Open(QDate(2024, 3, 31));
  EXPECT_EQ(again->Lista->SortKey(), 1);
  EXPECT_EQ(again->Lista->SortOrder(), 0);
  EXPECT_NEAR(again->Lista->ColumnWidth(4), 3000, 15);
  EXPECT_EQ(again->Docs->currentIndex(), 1);
  EXPECT_EQ(Column(*again, 1), (QStringList{"A/1", "B/2", "C/3"}));
}

// "Dodaj" on the tab "Inne", clicked where the user sees it, opens the goods
// picker on its goods tab with several rows allowed; the goods picked there
// join the filter once each, and the list follows on the way back to the
// tab "Dokumenty".
TEST_F(MagazynDocsWindowTest, GoodsFilterAddsThePickedGoodsAndWaitsForTheDocumentsTab) {
  AppOptions = std::make_unique<clsOptions>();
  const qint64 t1 = AddTowar("Młotek", 10);
  const qint64 t2 = AddTowar("Piła", 10);
  const qint64 t3 = AddTowar("Wkręt", 10);
  Doc(magazyn::kWZ, "A/1", At(2024, 3, 5), {Line(t1, "1")});
  Doc(magazyn::kWZ, "B/1", At(2024, 3, 5), {Line(t2, "1")});
  Doc(magazyn::kWZ, "C/1", At(2024, 3, 5), {Line(t3, "1")});
  auto w = Open(QDate(2024, 3, 31));
  w->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->Lista->Count(), 3);

  QTabBar* tabs = w->SSTab1->tabBar();
  ASSERT_TRUE(testsupport::ClickAt(*w, tabs->mapTo(w.get(), tabs->tabRect(1).center())));
  ASSERT_EQ(w->SSTab1->currentIndex(), 1);
  QWidget* dodaj = nullptr;
  for (QAction* action : w->tbKontakty->actions())
    if (action->text() == "Dodaj") dodaj = w->tbKontakty->widgetForAction(action);
  ASSERT_NE(dodaj, nullptr);

  // Picks rows of the goods tab as a user does: a click, then Ctrl+clicks,
  // then "OK".
  auto pick = [this](const QList<qint64>& goods) {
    return [this, goods](QDialog& d) {
      auto& picker = dynamic_cast<TowarUslugi_mini&>(d);
      EXPECT_TRUE(picker.SSTab1->isTabVisible(0));
      EXPECT_FALSE(picker.SSTab1->isTabVisible(1));  // goods only
      ListView* list = picker.Towar_Lista[0];
      for (int i = 0; i < goods.size(); ++i) {
        ListItem* row = list->FindKey("ID=" + QString::number(goods[i]));
        ASSERT_NE(row, nullptr) << goods[i];
        const QModelIndex index = list->model()->index(row->Index() - 1, 0);
        testsupport::ClickAt(picker, testsupport::RowMiddleIn(picker, *list, index),
                             i == 0 ? Qt::NoModifier : Qt::ControlModifier);
      }
      testsupport::ClickMiddleOf(*picker.ButtonOK);
    };
  };
  {
    ModalCapture modal;
    modal.Answer("TowarUslugi_mini", pick({t1, t2}));
    ASSERT_TRUE(testsupport::ClickMiddleOf(*dodaj));
    EXPECT_EQ(modal.Shown(), QStringList{"TowarUslugi_mini"});
  }
  EXPECT_EQ(w->Towar_Lista->Count(), 2);
  EXPECT_EQ(w->Towar_Lista->FindKey("ID=" + QString::number(t2))->Text, "Piła");
  EXPECT_EQ(w->Magazyn_Towar(), QString::number(t1) + ";" + QString::number(t2));
  {
    // A good already in the filter stands there once.
    ModalCapture modal;
    modal.Answer("TowarUslugi_mini", pick({t2}));
    testsupport::ClickMiddleOf(*dodaj);
  }
  EXPECT_EQ(w->Towar_Lista->Count(), 2);
  {
    // A cancelled picker adds nothing.
    ModalCapture modal;
    modal.Answer("TowarUslugi_mini", [](QDialog& d) {
      testsupport::ClickMiddleOf(*dynamic_cast<TowarUslugi_mini&>(d).ButtonClose);
    });
    testsupport::ClickMiddleOf(*dodaj);
  }
  EXPECT_EQ(w->Towar_Lista->Count(), 2);
  EXPECT_EQ(w->Magazyn_Towar(), QString::number(t1) + ";" + QString::number(t2));

  EXPECT_EQ(w->Lista->Count(), 3);
  ASSERT_TRUE(testsupport::ClickAt(*w, tabs->mapTo(w.get(), tabs->tabRect(0).center())));
  QStringList listed = Column(*w, 1);
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"A/1", "B/1"}));
  w->Form_Unload();
  EXPECT_EQ(w->Magazyn_Towar(), "");
  AppOptions.reset();
}

TEST_F(MagazynDocsWindowTest, DeleteAsksTwiceAndKeepsRowsOnFailure) {
  const qint64 t = AddTowar("Młotek", 10);
  const qint64 a = Doc(magazyn::kWZ, "A/1", At(2024, 3, 5), {Line(t, "1")}, "A", {}, true);
  const qint64 b = Doc(magazyn::kWZ, "B/1", At(2024, 3, 4), {Line(t, "2")}, "B", {}, true);
  const qint64 c = Doc(magazyn::kWZ, "C/1", At(2024, 3, 3), {Line(t, "3")}, "C", {}, true);
  Doc(magazyn::kWZ, "D/1", At(2024, 3, 2), {Line(t, "4")}, "D", {}, true);
  ASSERT_DOUBLE_EQ(Stan(t), 0);
  auto w = Open(QDate(2024, 3, 31));
  auto selectThree = [&] {
    w->Lista->ClearSelection();
    for (int i = 1; i <= 3; ++i) w->Lista->Item(i)->SetSelected(true);
  };
  selectThree();
  const QString before = Snapshot();
  for (QList<int> answers : {QList<int>{vb::vbNo}, QList<int>{vb::vbYes, vb::vbCancel}}) {
    vb::MsgBoxCapture boxes;
    for (int answer : answers) boxes.Answer(answer);
    w->mnuOpcjeDel_Click();
    EXPECT_EQ(boxes.Calls().size(), answers.size());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(w->Lista->Count(), 4);
  }
  {
    Db().Execute(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON magazyn_dokumenty WHEN old.id = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'stop'); END")
                     .arg(c));
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbYes);
    boxes.Answer(vb::vbYes);
    w->mnuOpcjeDel_Click();
    ASSERT_EQ(boxes.Calls().size(), 3);
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(w->Lista->Count(), 4);
    Db().Execute("DROP TRIGGER stop");
  }
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  boxes.Answer(vb::vbYes);
  selectThree();
  w->mnuOpcjeDel_Click();
  EXPECT_EQ(boxes.Calls()[0].prompt, "Czy chcesz usunąć wybrane dokumenty z listy?");
  EXPECT_EQ(boxes.Calls()[1].prompt,
            "Czy chcesz cofnąć zmiany stanów magazynowych związane z usuwanymi dokumentami?");
  EXPECT_EQ(boxes.Calls()[1].buttons, vb::vbYesNoCancel | vb::vbQuestion);
  EXPECT_EQ(Column(*w, 1), QStringList{"D/1"});
  EXPECT_DOUBLE_EQ(Stan(t), 6);  // 1 + 2 + 3 moved back
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
  EXPECT_EQ(Count("magazyn_dokumenty_pola"), 1);
  EXPECT_EQ(w->statusPanel->text(), "Dokumentów: 1");
  (void)a;
  (void)b;
}

// The list's menus pop up through the popup seam as the user meets them: a
// right click on a row offers the whole menu, Insert the kinds of a new
// document; the entry chosen runs as a click on it does, and a menu closed
// with nothing chosen does nothing.
TEST_F(MagazynDocsWindowTest, TheListsMenusRunTheEntryChosen) {
  const qint64 t = AddTowar("Młotek", 10);
  Doc(magazyn::kWZ, "A/1", At(2024, 3, 5), {Line(t, "1")});
  Doc(magazyn::kWZ, "B/1", At(2024, 3, 4), {Line(t, "2")});
  auto w = Open(QDate(2024, 3, 31));
  w->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(Column(*w, 1), (QStringList{"A/1", "B/1"}));
  const QPoint rowB = testsupport::RowMiddleIn(*w, *w->Lista, w->Lista->model()->index(1, 0));

  // Nothing chosen: the row stays and nothing is asked.
  vb::MsgBoxCapture boxes;
  userinput::ClickAt(w.get(), rowB);
  userinput::ClickAt(w.get(), rowB, Qt::RightButton);
  EXPECT_EQ(popups.Last(), w->mnuOpcje);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(w->Lista->Count(), 2);

  // "Usuń" on the row clicked: both questions, and the row goes.
  QStringList entries;
  popups.Answer([&](QMenu& menu) {
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) entries << action->text();
    return userinput::MenuEntry(menu, QStringLiteral("Usuń\tDel"));
  });
  boxes.Answer(vb::vbYes);
  boxes.Answer(vb::vbNo);
  userinput::ClickAt(w.get(), rowB, Qt::RightButton);
  EXPECT_EQ(entries, (QStringList{"Nowy...\tIns", "Edytuj", "Wystaw fakturę na podstawie dokumentu...",
                                  "Drukuj...\tCtrl+P", "Usuń\tDel"}));
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[0].prompt, "Czy chcesz usunąć wybrane dokumenty z listy?");
  EXPECT_EQ(Column(*w, 1), QStringList{"A/1"});
  EXPECT_EQ(Count("magazyn_dokumenty"), 1);
  EXPECT_EQ(w->statusPanel->text(), "Dokumentów: 1");

  // Insert on the list: the kinds; the one chosen opens the new document's
  // editor for that kind.
  ModalCapture modal;
  qint64 kind = -1;
  QString title;
  modal.Answer("MagazynNewDoc", [&](QDialog& form) {
    kind = MagazynNewDoc::Instance().Rodzaj;
    title = form.windowTitle();
    form.done(QDialog::Rejected);
  });
  popups.Answer(
      [](QMenu& menu) { return userinput::MenuEntry(menu, QStringLiteral("Przychód z zewnątrz (PZ)")); });
  userinput::Key(Qt::Key_Insert);
  EXPECT_EQ(popups.Last(), w->mnuOpcjeNew);
  EXPECT_EQ(kind, magazyn::kPZ);
  EXPECT_EQ(title, "Nowy dokument - magazyn");
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

TEST_F(MagazynDocsWindowTest, EditFillsTheEditorAndNewNumbersOn) {
  const qint64 t = AddTowar("Młotek", 10);
  magazyn::Dokument rw = NewDoc(magazyn::kRW, "RW/1", {Line(t, "1")}, false);
  rw.data = At(2024, 3, 5);
  rw.cel = "Zużycie\r\nwłasne";
  magazyn::ZapiszDokument(Db(), rw);
  magazyn::Dokument eur = NewDoc(magazyn::kWZ, "WZ/1", {Line(t, "1")}, false);
  eur.data = At(2024, 3, 4);
  eur.waluta = WalutaDokumentu{"EUR (euro)", "EUR", "", 4.5};
  const qint64 eurId = magazyn::ZapiszDokument(Db(), eur).id;
  Db().Execute("UPDATE magazyn_dokumenty_pola SET brutto = NULL WHERE id_doc = ?", {eurId});
  auto w = Open(QDate(2024, 3, 31));
  w->Docs->setCurrentIndex(0);
  w->GetKat();
  ASSERT_EQ(w->Lista->Count(), 2);
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  // The editor is read as it is shown, then closed unchanged.
  ModalCapture modal;
  auto shown = [&](std::function<void()> check) {
    modal.Answer("MagazynNewDoc", [check](QDialog& form) {
      check();
      form.done(QDialog::Rejected);
    });
  };

  shown([&] {
    EXPECT_EQ(editor.Form->windowTitle(), "Edytuj dokument - magazyn");
    EXPECT_EQ(editor.WalutaDok().symbol, "EUR");
    EXPECT_EQ(editor.Cell(1, 5), "0,00");
    EXPECT_EQ(editor.ListaCena(), QStringList{"0"});
    EXPECT_FALSE(editor.polePrint->isChecked());
    EXPECT_FALSE(editor.polePrint->isEnabled());
    EXPECT_FALSE(editor.poleChange->isChecked());
    EXPECT_EQ(editor.Tekst(1), "WZ/1");
  });
  w->Lista->ClearSelection();
  w->Lista->FindKey("ID=" + QString::number(eurId))->SetSelected(true);
  w->mnuOpcjeEdit_Click();

  shown([&] {
    EXPECT_TRUE(editor.Tekst(4).startsWith("Zużycie")) << editor.Tekst(4).toStdString();
    EXPECT_TRUE(editor.poleAdres_bg->isHidden());
  });
  w->Lista->ClearSelection();
  w->Lista->FindKey("ID=1")->SetSelected(true);
  w->mnuOpcjeEdit_Click();

  // A new document after an edit gets its own next number and today.
  shown([&] {
    EXPECT_TRUE(editor.poleId.isEmpty());
    EXPECT_EQ(editor.Rodzaj, magazyn::kPZ);
    EXPECT_TRUE(editor.poleChange->isChecked());
    EXPECT_EQ(editor.WalutaDok().symbol, "PLN");
    EXPECT_EQ(editor.poleData->date(), platform::Today());
    EXPECT_FALSE(editor.poleAdres_bg->isHidden());
  });
  w->mnuDocsItem_Click(magazyn::kPZ);
  EXPECT_EQ(modal.Shown().size(), 3);
  EXPECT_FALSE(editor.IsLoaded());
}

// The editor opened on a stored document keeps the mark its opener took. An
// opener that left it out (the editor's mark cleared here in its place)
// makes no blind save: "Zapisz" is refused with the document's words and
// nothing is stored; opened as the page opens it, the same save goes through.
TEST_F(MagazynDocsWindowTest, AStoredDocumentOpenedWithoutTheMarkOfItsReadIsNotSaved) {
  const qint64 t = AddTowar("Młotek", 10);
  magazyn::Dokument wz = NewDoc(magazyn::kWZ, "WZ/1", {Line(t, "1")}, false);
  wz.data = At(2024, 3, 5);
  const qint64 id = magazyn::ZapiszDokument(Db(), wz).id;
  auto w = Open(QDate(2024, 3, 31));
  w->Docs->setCurrentIndex(0);
  w->GetKat();
  ASSERT_EQ(w->Lista->Count(), 1);
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  const auto uwagi = [&] { return Db().Scalar("SELECT uwagi FROM magazyn_dokumenty WHERE id = ?", {id}); };
  const QVariant before = uwagi();
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "with its mark" : "without a mark");
    const testsupport::UnmarkedSaves found;
    vb::MsgBoxCapture boxes;
    ModalCapture modal;
    modal.Answer("MagazynNewDoc", [&](QDialog&) {
      if (!marked) editor.Odczyt.Clear();
      editor.poletxtUwagi->setPlainText("Uwaga A");
      userinput::Click(editor.ButtonOK);
      if (editor.IsLoaded() && editor.Form->isVisible()) editor.Form->done(QDialog::Rejected);
    });
    w->Lista->FindKey("ID=" + QString::number(id))->SetSelected(true);
    w->mnuOpcjeEdit_Click();
    if (marked) {
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
      EXPECT_EQ(uwagi().toString(), "Uwaga A");
      EXPECT_TRUE(found.Found().isEmpty());
    } else {
      EXPECT_EQ(boxes.LastPrompt(), recordmark::kDocumentChanged);
      EXPECT_EQ(uwagi(), before);
      EXPECT_EQ(found.Found().size(), 1);
    }
  }
}

// A line whose stored quantity or price no line holds (a text an older file
// kept, a number past the bound) shows the mark in the editor. Saving the
// document after a change elsewhere (its note, another line) keeps that
// line as stored and moves no stock for it; a change of that line itself
// that leaves the marked value as shown is refused, naming the line and the
// field, and stores nothing.
TEST_F(MagazynDocsWindowTest, AMarkedLineValueIsNeverWrittenBack) {
  struct Case {
    const char* column;
    const char* literal;
    const char* field;
  };
  const Case cases[] = {{"ilosc", "1e20", "Ilość"},  {"ilosc", "'abc'", "Ilość"},
                        {"ilosc", "9e999", "Ilość"}, {"brutto", "'abc'", "Cena"},
                        {"brutto", "1e20", "Cena"},  {"brutto", "'Inf'", "Cena"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
    const qint64 a = AddTowar("Alfa", 10);
    const qint64 b = AddTowar("Beta", 10);
    magazyn::Dokument wz =
        NewDoc(magazyn::kWZ, "WZ/" + QString(c.column) + c.literal, {Line(a, "2"), Line(b, "1")});
    wz.data = At(2024, 3, 5);
    const qint64 id = magazyn::ZapiszDokument(Db(), wz).id;
    const qint64 planted =
        Db().Scalar("SELECT MIN(rowid) FROM magazyn_dokumenty_pola WHERE id_doc = ?", {id}).toLongLong();
    testsupport::ExecuteAsStored(
        Db(),
        QStringLiteral("UPDATE magazyn_dokumenty_pola SET %1 = %2 WHERE rowid = ?").arg(c.column, c.literal),
        {planted});
    const auto storedLine = [&] {
      return Db()
          .Scalar(QStringLiteral("SELECT quote(ilosc) || '|' || quote(brutto) || '|' || vat FROM "
                                 "magazyn_dokumenty_pola WHERE rowid = ?"),
                  {planted})
          .toString();
    };
    const QString asPlanted = storedLine();
    const double stanA = Stan(a), stanB = Stan(b);

    auto w = Open(QDate(2024, 3, 31));
    w->Docs->setCurrentIndex(0);
    w->GetKat();
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    // Opens the document, lets `change` act in the shown editor, then
    // "Zapisz" with stock movement ticked; returns the last message shown.
    std::function<void(clsTowarPole&)> lineEdit;
    const auto save = [&](const std::function<void()>& change) {
      vb::MsgBoxCapture boxes;
      ModalCapture modal;
      modal.Answer(
          "Faktury_pole",
          [&](QDialog& d) {
            clsTowarPole& line = *static_cast<Faktury_pole&>(d).MyClass;
            lineEdit(line);
            line.Changed = true;
          },
          true);
      modal.Answer("MagazynNewDoc", [&](QDialog&) {
        editor.poleChange->setChecked(true);
        change();
        userinput::Click(editor.ButtonOK);
        if (editor.IsLoaded() && editor.Form->isVisible()) editor.Form->done(QDialog::Rejected);
      });
      w->Lista->ClearSelection();
      w->Lista->FindKey("ID=" + QString::number(id))->SetSelected(true);
      w->mnuOpcjeEdit_Click();
      return boxes.Calls().isEmpty() ? QString() : boxes.LastPrompt();
    };
    // The line dialog of the row answered: `edit` changes what the user
    // changes there.
    const auto inLineDialog = [&](int row, const std::function<void(clsTowarPole&)>& edit) {
      lineEdit = edit;
      editor.Lista->setCurrentCell(row - 1, 0);
      editor.ButtonEdit_Click();
    };

    // The note only.
    EXPECT_EQ(save([&] {
                EXPECT_EQ(editor.Cell(1, QString(c.column) == "ilosc" ? 3 : 5), stored::OutOfBoundMark());
                editor.poletxtUwagi->setPlainText("Uwaga");
              }),
              "");
    EXPECT_EQ(Db().Scalar("SELECT uwagi FROM magazyn_dokumenty WHERE id = ?", {id}).toString(), "Uwaga");
    EXPECT_EQ(storedLine(), asPlanted);
    EXPECT_DOUBLE_EQ(Stan(a), stanA);
    EXPECT_DOUBLE_EQ(Stan(b), stanB);

    // The other line's quantity: it alone is written and moves stock.
    EXPECT_EQ(save([&] { inLineDialog(2, [](clsTowarPole& line) { line.Ilosc = 3; }); }), "");
    EXPECT_EQ(storedLine(), asPlanted);
    EXPECT_DOUBLE_EQ(Stan(a), stanA);
    EXPECT_DOUBLE_EQ(Stan(b), stanB - 2);

    // The marked line's rate, its marked value left as shown: refused.
    const QString prompt = save([&] { inLineDialog(1, [](clsTowarPole& line) { line.Vat = "8"; }); });
    EXPECT_TRUE(prompt.contains(QString::fromUtf8(c.field) + " w pozycji 1")) << prompt.toStdString();
    EXPECT_EQ(storedLine(), asPlanted);
    EXPECT_DOUBLE_EQ(Stan(a), stanA);
    EXPECT_DOUBLE_EQ(Stan(b), stanB - 2);

    // The marked value retyped: stored, the stock moved by the new value
    // only where the stored one can be moved back.
    const bool quantity = QString(c.column) == "ilosc";
    const auto retype = [&](clsTowarPole& line) {
      if (quantity)
        line.Ilosc = 4;
      else
        line.Brutto = 5;
    };
    EXPECT_EQ(save([&] { inLineDialog(1, retype); }).contains("„Dokonaj zmiany stanu”"), quantity);
    if (quantity) {
      EXPECT_EQ(storedLine(), asPlanted);
      EXPECT_DOUBLE_EQ(Stan(a), stanA);
      EXPECT_EQ(save([&] {
                  inLineDialog(1, retype);
                  editor.poleChange->setChecked(false);
                }),
                "");
      EXPECT_EQ(storedLine(), "4.0|12.3|23");
      EXPECT_DOUBLE_EQ(Stan(a), stanA);
    } else {
      EXPECT_EQ(storedLine(), "2.0|5.0|23");
      EXPECT_DOUBLE_EQ(Stan(a), stanA);  // 2 moved back, 2 applied
    }
  }
}

}  // namespace
