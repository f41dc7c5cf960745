// The warehouse document editor offscreen: a new WZ as it opens, lines
// added, edited and deleted through an answered line dialog, the save with
// its questions and failures, the closing question, and the copy of a stored
// document through the command channel.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableWidget>

#include "controls/bluecommand.h"
#include "documents/magazyn_docs.h"
#include "documents/magazyn_fixture.h"
#include "documents/magazyn_newdoc.h"
#include "documents/magazyn_open.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/notices.h"
#include "support/testsupport.h"

namespace {

class MagazynNewDocTest : public magazyntest::MagazynTest {
 protected:
  void SetUp() override {
    MagazynTest::SetUp();
    MagazynNewDoc& e = Editor();
    e.hidePolaJm.clear();
    modal_.Answer(
        "Faktury_pole",
        [this](QDialog& dialog) {
          clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
          shown_.append(line);
          if (answers_.isEmpty()) return;
          const clsTowarPole answer = answers_.takeFirst();
          line.Changed = true;
          line.Id = answer.Id;
          line.Nazwa = answer.Nazwa;
          line.Indeks = answer.Indeks;
          line.Jm = answer.Jm;
          line.Ilosc = answer.Ilosc;
          line.Vat = answer.Vat;
          line.Brutto = answer.Brutto;
        },
        true);
  }
  void TearDown() override {
    Editor().Unload();
    MagazynTest::TearDown();
  }

  static MagazynNewDoc& Editor() { return MagazynNewDoc::Instance(); }

  // A new document of the kind, as the register opens it; no question asked.
  void OpenNew(qint64 rodzaj) {
    Editor().Load(rodzaj, QString(), false, [] { return false; });
    Editor().SetHomeCurrency();
    Editor().polePrint->setChecked(false);
  }

  // The answer of the line dialog for the next line: the goods item picked.
  void Pick(qint64 towar, double ilosc, const QString& jm = QStringLiteral("szt.")) {
    clsTowarPole line;
    line.Id = QString::number(towar);
    line.Nazwa = QStringLiteral("Towar ") + QString::number(towar);
    line.Indeks = QStringLiteral("IDX");
    line.Jm = jm;
    line.Ilosc = ilosc;
    line.Vat = QStringLiteral("23");
    line.Brutto = 12.3;
    answers_.append(line);
  }

  ModalCapture modal_;
  QList<clsTowarPole> answers_;
  QList<clsTowarPole> shown_;
};

TEST_F(MagazynNewDocTest, NewWzAsItOpens) {
  OpenNew(magazyn::kWZ);
  MagazynNewDoc& e = Editor();
  EXPECT_EQ(e.Form->windowTitle(), "Nowy dokument - magazyn");
  EXPECT_EQ(e.Tekst(0), "Wydanie na zewnątrz (WZ)");
  const QDate today = platform::Today();
  EXPECT_EQ(e.Tekst(1),
            QStringLiteral("001/%1/%2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year()));
  EXPECT_EQ(e.poleData->date(), today);
  EXPECT_TRUE(e.poleChange->isChecked());
  EXPECT_EQ(e.Lista->rowCount(), 0);
  EXPECT_EQ(e.Lista->horizontalHeaderItem(5)->text(), "Cena brutto");
  EXPECT_EQ(e.ButtonWaluta->Caption(), "Waluta: PLN");
  EXPECT_FALSE(e.poletxtCel->isVisibleTo(e.Form));

  // The number box shows the bare counter while it has the focus.
  e.poletxt1_GotFocus();
  EXPECT_EQ(e.Tekst(1), "1");
  e.SetTekst(1, "20");
  e.poletxt1_LostFocus();
  EXPECT_EQ(e.Numer_Dok, 20);
  EXPECT_TRUE(e.Tekst(1).startsWith("020/"));
  // A date in another month (a new file restarts monthly) is offered that
  // month's next free number; back in this month the counter is 20 again,
  // and another day of the month keeps it.
  e.poleData->setDate(QDate(2010, 3, 5));
  EXPECT_EQ(e.Tekst(1), "001/03/2010");
  e.poleData->setDate(today);
  EXPECT_TRUE(e.Tekst(1).startsWith("020/"));
  e.poleData->setDate(today.day() == 1 ? today.addDays(1) : today.addDays(-1));
  EXPECT_TRUE(e.Tekst(1).startsWith("020/"));
  EXPECT_EQ(e.Numer_Dok, 20);
}

TEST_F(MagazynNewDocTest, AddEditAndDeleteLines) {
  const qint64 a = AddTowar("Alfa", 10);
  OpenNew(magazyn::kPZ);
  MagazynNewDoc& e = Editor();

  // "Dodaj" cancelled: one row with the firm's standard rate and nothing else.
  e.ButtonAdd_Click();
  ASSERT_EQ(e.LineCount(), 1);
  EXPECT_EQ(e.Cell(1, 4), "23");
  for (int col : {0, 1, 2, 3, 5}) EXPECT_EQ(e.Cell(1, col), "");
  EXPECT_EQ(e.ListaId(), QStringList({""}));
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].OnlyMagazyn);
  EXPECT_TRUE(shown_[0].Choice);
  EXPECT_FALSE(shown_[0].CheckSum);
  EXPECT_EQ(shown_[0].Rodzaj, 1);  // purchase price for a PZ
  EXPECT_DOUBLE_EQ(shown_[0].Ilosc, 1);
  EXPECT_DOUBLE_EQ(shown_[0].Brutto, 0);

  // "Usuń" on the only line empties grid and lists.
  e.ButtonDel_Click();
  EXPECT_EQ(e.LineCount(), 0);
  EXPECT_TRUE(e.ListaId().isEmpty());
  EXPECT_TRUE(e.ListaCena().isEmpty());
  e.ButtonDel_Click();  // nothing left: nothing happens

  Pick(a, 2.5, "kg");
  e.ButtonAdd_Click();
  ASSERT_EQ(e.LineCount(), 1);
  EXPECT_EQ(e.Cell(1, 0), QStringLiteral("Towar %1").arg(a));
  EXPECT_EQ(e.Cell(1, 3), "2,5");
  EXPECT_EQ(e.Cell(1, 5), "12,30");
  EXPECT_EQ(e.ListaId(), QStringList({QString::number(a)}));
  EXPECT_EQ(e.ListaCena(), QStringList({"12,3"}));
  EXPECT_EQ(e.hidePolaJm, "kg");

  // Editing passes the row; a non-numeric quantity starts at 1.
  e.SetCell(1, 3, "abc");
  e.Lista->setCurrentCell(0, 0);
  e.ButtonEdit_Click();
  ASSERT_EQ(shown_.size(), 3);
  EXPECT_EQ(shown_[2].Id, QString::number(a));
  EXPECT_EQ(shown_[2].Jm, "kg");
  EXPECT_DOUBLE_EQ(shown_[2].Ilosc, 1);
  EXPECT_DOUBLE_EQ(shown_[2].Brutto, 12.3);

  // A second line, then deleting the first keeps grid and lists parallel.
  Pick(a + 1, 1);
  e.ButtonAdd_Click();
  e.Lista->setCurrentCell(0, 0);
  e.ButtonDel_Click();
  EXPECT_EQ(e.LineCount(), 1);
  EXPECT_EQ(e.ListaId(), QStringList({QString::number(a + 1)}));
  EXPECT_EQ(e.Cell(1, 0), QStringLiteral("Towar %1").arg(a + 1));
}

// The unit confirmed in an earlier document of the run is proposed again.
TEST_F(MagazynNewDocTest, UnitOutlivesTheOpening) {
  OpenNew(magazyn::kWZ);
  Pick(1, 1, "mb");
  Editor().ButtonAdd_Click();
  Editor().Unload();
  OpenNew(magazyn::kWZ);
  Editor().ButtonAdd_Click();
  ASSERT_EQ(shown_.size(), 2);
  EXPECT_EQ(shown_[1].Jm, "mb");
  EXPECT_EQ(shown_[1].Rodzaj, 0);  // sale price for a WZ
}

TEST_F(MagazynNewDocTest, ANewLineStartsAtTheFirmsStandardRate) {
  OpenNew(magazyn::kWZ);
  MagazynNewDoc& e = Editor();
  e.Form->show();
  QCoreApplication::processEvents();
  // A new firm's list: 23 %.
  testsupport::ClickAt(e.ButtonAdd);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0].Vat, "23");
  EXPECT_EQ(e.Cell(1, 4), "23");
  // A firm that keeps the rates it was made with before 2011: 22 %.
  Db().Execute("DELETE FROM opcje_vat");
  for (const char* rate : {"0", "3", "7", "22", "zw."})
    Db().Execute("INSERT INTO opcje_vat (nazwa) VALUES (?)", {rate});
  testsupport::ClickAt(e.ButtonAdd);
  ASSERT_EQ(shown_.size(), 2);
  EXPECT_EQ(shown_[1].Vat, "22");
  EXPECT_EQ(e.Cell(2, 4), "22");
}

TEST_F(MagazynNewDocTest, SaveMovesStockAndCloses) {
  const qint64 a = AddTowar("Alfa", 10);
  const qint64 b = AddTowar("Beta", 5);
  OpenNew(magazyn::kWZ);
  MagazynNewDoc& e = Editor();
  Pick(a, 2);
  e.ButtonAdd_Click();
  Pick(b, 1.5);
  e.ButtonAdd_Click();
  e.KontrahentInfo->Nazwa = "Odbiorca\r\nDział 2";
  // The register open behind the editor lists the new document after the
  // save.
  MagazynDocs docs;
  docs.Form_Load();
  ASSERT_EQ(docs.Lista->Count(), 0);
  e.KontrahentRefresh();
  e.Form->show();
  QCoreApplication::processEvents();
  e.Form->grab().save(testsupport::ArtifactsDir() + "/magazyn_newdoc.png");
  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(e.ButtonOK_Click());
  ASSERT_EQ(docs.Lista->Count(), 1);
  ListItem* row = docs.Lista->Item(1);
  EXPECT_EQ(row->Text, "WZ");
  EXPECT_EQ(row->SubItemText(1), Db().Scalar("SELECT numer FROM magazyn_dokumenty").toString());
  EXPECT_EQ(row->SubItemText(2), platform::Today().toString("yyyy-MM-dd"));
  EXPECT_EQ(row->SubItemText(3), "Odbiorca...");
  docs.Form_Unload();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_FALSE(e.IsLoaded());  // closed without its question
  EXPECT_DOUBLE_EQ(Stan(a), 8);
  EXPECT_DOUBLE_EQ(Stan(b), 3.5);
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
  EXPECT_EQ(Db().Scalar("SELECT numer FROM magazyn_dokumenty_numery WHERE rodzaj = 0").toString(), "1");
  EXPECT_EQ(Db().Scalar("SELECT id_kontrahent FROM magazyn_dokumenty").toLongLong(), -1);

  // The next new WZ gets the next counter.
  OpenNew(magazyn::kWZ);
  EXPECT_EQ(e.Numer_Dok, 2);
}

// "Drukuj" ticked: the printout comes after the commit; without a printer
// its prompt shows and the document stays saved.
TEST_F(MagazynNewDocTest, PrintoutFollowsTheCommit) {
  const qint64 a = AddTowar("Alfa", 10);
  OpenNew(magazyn::kWZ);
  Editor().polePrint->setChecked(true);
  Pick(a, 2);
  Editor().ButtonAdd_Click();
  PrinterDC.reset();
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  EXPECT_TRUE(Editor().ButtonOK_Click());
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Błąd drukarki!"));
  EXPECT_EQ(Count("magazyn_dokumenty"), 1);
  EXPECT_DOUBLE_EQ(Stan(a), 8);
}

TEST_F(MagazynNewDocTest, DontChangeQuantityMovesNothing) {
  const qint64 a = AddTowar("Alfa", 10);
  Editor().Load(magazyn::kPZ, QString(), true, [] { return false; });
  Editor().polePrint->setChecked(false);
  Pick(a, 2);
  Editor().ButtonAdd_Click();
  vb::MsgBoxCapture boxes;
  testsupport::Notices().Clear();
  EXPECT_TRUE(Editor().ButtonOK_Click());
  EXPECT_DOUBLE_EQ(Stan(a), 10);
  // The document is told; no goods row was written.
  EXPECT_TRUE(testsupport::Notices().Has(Change::Warehouse));
  EXPECT_FALSE(testsupport::Notices().Has(Change::Goods));
}

TEST_F(MagazynNewDocTest, SaveChecksLinesAndNumbers) {
  const qint64 a = AddTowar("Alfa", 10);
  magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", {Line(a, "2")}));
  ASSERT_DOUBLE_EQ(Stan(a), 8);

  OpenNew(magazyn::kWZ);
  MagazynNewDoc& e = Editor();
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(e.ButtonOK_Click());
  EXPECT_EQ(boxes.LastPrompt(), "Proszę wpisać przynajmniej jedną pozycję!");
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);

  // A row without goods passes the check and stores no line.
  e.ButtonAdd_Click();
  Pick(a, 1);
  e.ButtonAdd_Click();
  e.SetTekst(1, "wz/1");
  boxes.Clear();
  boxes.Answer(vb::vbNo);
  const QString before = Snapshot();
  EXPECT_FALSE(e.ButtonOK_Click());
  EXPECT_EQ(boxes.LastPrompt(), "Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?");
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbYesNo | vb::vbDefaultButton2);
  EXPECT_EQ(Snapshot(), before);
  ASSERT_TRUE(e.IsLoaded());
  EXPECT_EQ(e.LineCount(), 2);

  boxes.Answer(vb::vbYes);
  EXPECT_TRUE(e.ButtonOK_Click());
  EXPECT_EQ(Count("magazyn_dokumenty"), 1);
  EXPECT_EQ(Db().Scalar("SELECT numer FROM magazyn_dokumenty").toString(), "wz/1");
  EXPECT_EQ(Count("magazyn_dokumenty_pola"), 1);
  EXPECT_DOUBLE_EQ(Stan(a), 7);  // the old WZ's effect stays

  // A PZ with a WZ's number is not asked.
  OpenNew(magazyn::kPZ);
  Pick(a, 1);
  Editor().ButtonAdd_Click();
  Editor().SetTekst(1, "WZ/1");
  boxes.Clear();
  EXPECT_TRUE(Editor().ButtonOK_Click());
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

// A failed save keeps the window with everything typed, and changes nothing.
TEST_F(MagazynNewDocTest, FailedSaveKeepsTheWindow) {
  const qint64 a = AddTowar("Alfa", 10);
  OpenNew(magazyn::kWZ);
  MagazynNewDoc& e = Editor();
  Pick(a, 2);
  e.ButtonAdd_Click();
  e.SetCell(1, 1, QString(51, QLatin1Char('X')));
  e.SetTekst(3, "moje uwagi");
  const QString before = Snapshot();
  vb::MsgBoxCapture boxes;
  testsupport::Notices().Clear();
  EXPECT_FALSE(e.ButtonOK_Click());
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!\r\nOpis: "));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(testsupport::Notices().Has(Change::Goods));
  ASSERT_TRUE(e.IsLoaded());
  EXPECT_EQ(e.LineCount(), 1);
  EXPECT_EQ(e.Tekst(3), "moje uwagi");
}

TEST_F(MagazynNewDocTest, ClosingAsksOnlyForANewDocument) {
  OpenNew(magazyn::kWZ);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  EXPECT_FALSE(Editor().ButtonClose_Click());
  EXPECT_EQ(boxes.LastPrompt(), "Czy na pewno chcesz zamknąć to okno?");
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbQuestion | vb::vbYesNo | vb::vbDefaultButton2);
  EXPECT_TRUE(Editor().IsLoaded());
  EXPECT_TRUE(Editor().KontrahentInfo != nullptr);
  boxes.Answer(vb::vbYes);
  EXPECT_TRUE(Editor().ButtonClose_Click());
  EXPECT_FALSE(Editor().IsLoaded());

  // Closed unsaved: the same counter is offered again.
  OpenNew(magazyn::kWZ);
  EXPECT_EQ(Editor().Numer_Dok, 1);

  const auto stored = magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", {}));
  Editor().Load(magazyn::kWZ, QString::number(stored.id), false);
  boxes.Clear();
  EXPECT_TRUE(Editor().ButtonClose_Click());
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(MagazynNewDocTest, NewWzFromAStoredDocument) {
  const qint64 a = AddTowar("Alfa", 10);
  const qint64 b = AddTowar("Beta", 5);
  magazyn::Dokument pz = NewDoc(magazyn::kPZ, "PZ/15", {Line(a, "2"), Line(b, "1,5", "7")});
  pz.kontrahent.Nazwa = "Dostawca & syn\r\ndruga linia";
  pz.kontrahent.Ulica = "Polna & 1";
  pz.kontrahent.Kod = "00-950";
  pz.kontrahent.Miejscowosc = "Warszawa";
  pz.uwagi = "uwagi PZ";
  pz.faktura = "FV/9";
  const auto stored = magazyn::ZapiszDokument(Db(), pz);

  EXPECT_FALSE(Magazyn_PrepareNewFromId(stored.id + 100));
  EXPECT_FALSE(Editor().IsLoaded());

  ASSERT_TRUE(Magazyn_PrepareNewFromId(stored.id, [] { return false; }));
  MagazynNewDoc& e = Editor();
  EXPECT_EQ(e.Rodzaj, magazyn::kWZ);
  EXPECT_TRUE(e.poleId.isEmpty());
  EXPECT_FALSE(e.nDontChangeQuantity);
  EXPECT_TRUE(e.poleChange->isChecked());
  EXPECT_EQ(e.poleData->date(), platform::Today());
  EXPECT_EQ(e.Tekst(0), "Wydanie na zewnątrz (WZ)");
  EXPECT_TRUE(e.Tekst(1).startsWith("001/"));
  EXPECT_EQ(e.Tekst(2), "");
  EXPECT_EQ(e.Tekst(3), "uwagi PZ");
  EXPECT_EQ(e.poleKontrahent->text(), "Dostawca & syn...\r\nPolna & 1\r\n00-950 Warszawa\r\n");
  EXPECT_EQ(e.KontrahentInfo->Id, "4");
  ASSERT_EQ(e.LineCount(), 2);
  EXPECT_EQ(e.ListaId(), QStringList({QString::number(a), QString::number(b)}));
  EXPECT_EQ(e.ListaCena(), QStringList({"12,3", "7"}));
  EXPECT_EQ(e.Cell(2, 3), "1,5");
  EXPECT_EQ(e.Cell(2, 5), "7,00");
  EXPECT_EQ(e.ButtonWaluta->Caption(), "Waluta: PLN");

  // Saved, it lowers the stock as any new WZ.
  e.polePrint->setChecked(false);
  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(e.ButtonOK_Click());
  EXPECT_DOUBLE_EQ(Stan(a), 12 - 2);
  EXPECT_DOUBLE_EQ(Stan(b), 6.5 - 1.5);
}

}  // namespace

namespace {

// Every opener sets the three opening fields together: nothing is left over
// from an earlier opening.
TEST_F(MagazynNewDocTest, RequestOpensTheEditorFilled) {
  MagazynNewDocRequest receipt;
  receipt.Rodzaj = magazyn::kPZ;
  receipt.nDontChangeQuantity = true;
  receipt.poleChange = false;
  receipt.poleChangeEnabled = false;
  receipt.Uwagi = "Przyjęcie towaru";
  KontrahentBlok dostawca;
  dostawca.Id = "12";
  dostawca.Nazwa = "Dostawca";
  dostawca.Symbol = "D";
  dostawca.Ulica = "Polna 1";
  dostawca.Miejscowosc = "Warszawa";
  dostawca.Kod = "00-950";
  receipt.Kontrahent = dostawca;
  receipt.Lista = {{"Nowy towar", "NT", "szt.", "5", "23", "12,30", "77", "12,3"}};
  PrepareMagazynNewDoc(receipt);
  MagazynNewDoc& e = Editor();
  EXPECT_EQ(e.Rodzaj, magazyn::kPZ);
  EXPECT_TRUE(e.nDontChangeQuantity);
  EXPECT_FALSE(e.poleChange->isChecked());
  EXPECT_FALSE(e.poleChange->isEnabled());
  EXPECT_EQ(e.Tekst(3), "Przyjęcie towaru");
  EXPECT_EQ(e.poleKontrahent->text(), "Dostawca\r\nPolna 1\r\n00-950 Warszawa\r\nNIP: ");
  EXPECT_EQ(e.ListaId(), QStringList({"77"}));
  EXPECT_EQ(e.ListaCena(), QStringList({"12,3"}));
  EXPECT_EQ(e.Cell(1, 3), "5");
  EXPECT_EQ(e.WalutaDok().kurs, 1);

  MagazynNewDocRequest service;
  service.Rodzaj = magazyn::kRW;
  service.Cel = "Serwis";
  PrepareMagazynNewDoc(service);
  EXPECT_FALSE(e.nDontChangeQuantity);
  EXPECT_TRUE(e.poleChange->isChecked());
  EXPECT_TRUE(e.poletxtCel->isVisibleTo(e.Form));
  EXPECT_FALSE(e.poleAdres_bg->isVisibleTo(e.Form));
  EXPECT_EQ(e.Tekst(4), "Serwis");
}

}  // namespace

namespace {

// The currency dialog writes into this editor; the line dialog then works in
// export prices, and the stored document keeps the currency.
TEST_F(MagazynNewDocTest, CurrencyTarget) {
  const qint64 a = AddTowar("Alfa", 10);
  OpenNew(magazyn::kWZ);
  MagazynNewDoc& e = Editor();
  EXPECT_FALSE(e.ShowsStoredRateNote());
  CurrencyTarget& target = e;
  target.ApplyCurrency("EUR (euro)", "Tabela 50/A/NBP", 4.5);
  EXPECT_EQ(e.ButtonWaluta->Caption(), "Waluta: EUR");
  Pick(a, 1);
  e.ButtonAdd_Click();
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_TRUE(shown_[0].Export);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(e.ButtonOK_Click());
  EXPECT_EQ(Db().Scalar("SELECT waluta_symbol FROM magazyn_dokumenty").toString(), "EUR");
  EXPECT_DOUBLE_EQ(Db().Scalar("SELECT waluta_kurs FROM magazyn_dokumenty").toDouble(), 4.5);

  const qint64 id = Db().Scalar("SELECT id FROM magazyn_dokumenty").toLongLong();
  e.Load(magazyn::kWZ, QString::number(id), false);
  EXPECT_TRUE(e.ShowsStoredRateNote());
}

}  // namespace
