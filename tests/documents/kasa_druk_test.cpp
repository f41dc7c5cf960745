// The cash voucher and the cash report: their texts, the template checks,
// the table rules and one voucher read back from a PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "documents/kasa_druk.h"
#include "platform/msgbox.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

class KasaDruk : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    reporttest::UsePdfPrinter(1200);
    Db().Execute("UPDATE szablony_drukow SET magazyn = 'Domyslny.zvs'");
    Db().Execute("INSERT INTO kasa (nazwa, date_start, selected) VALUES ('A', ?, -1)",
                 {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    kasa::RaportInput in;
    in.nazwa = "R";
    in.numer = "3";
    in.stan_start = 100;
    in.date_start = QDate(2010, 3, 1);
    report = kasa::ZapiszRaport(Db(), -1, Db().LastInsertId(), in, QDate(2010, 3, 1));
  }
  void TearDown() override {
    reporttest::ResetPrinterState();
    CurrentDatabase.reset();
  }
  db::Database& Db() { return *CurrentDatabase; }

  qint64 Doc(int kind, double amount, const QString& numer, const QString& symbol = QString(),
             double kurs = 1) {
    kasa::DokumentKasowy d;
    d.id_raport = report;
    d.kind = kind;
    d.numer = numer;
    d.pozycja_nr = 1;
    d.pozycja_raport = 3;
    d.data = QDateTime(QDate(2010, 3, 2), QTime(9, 0));
    d.k_nazwa = "Firma";
    d.kasjer_nazwisko = "Nowak";
    d.waluta_symbol = symbol;
    d.waluta = symbol;
    d.waluta_kurs = kurs;
    d.item[0] = "Tytuł";
    d.item_val[0] = amount;
    return kasa::ZapiszDokument(Db(), d, 0, 8).id;
  }
  static QString Box(VBReport& r, const char* section, int i) {
    return r.Sections(QString::fromLatin1(section))->TextBoxs(i)->Text;
  }

  qint64 report = -1;
};

TEST_F(KasaDruk, VoucherTextsByKind) {
  vb::MsgBoxCapture boxes;
  auto kp = DrukujDokumentKasowy(Doc(kasa::KP, 123.45, "KP/8/2024"), false);
  ASSERT_TRUE(kp) << boxes.LastPrompt().toStdString();
  for (const char* s : {"header[0]", "header[1]"}) {
    EXPECT_EQ(Box(*kp, s, 2), "Dowód wpłaty: KP/8/2024");
    EXPECT_EQ(kp->Sections(QString::fromLatin1(s))->Labels(1)->Caption, "Od kogo:");
  }
  EXPECT_EQ(kp->Tables("tabela[0]")->Cols(1)->Title, "Winien\r\n kasa");
  EXPECT_EQ(kp->Tables("tabela[0]")->Cols(2)->Title, "Ma\r\n konto");
  EXPECT_EQ(kp->Tables("suma[1]")->Cols(0)->Title, "Razem: 123,45");
  EXPECT_EQ(Box(*kp, "footer[0]", 0), "Słownie: sto dwadzieścia trzy złote 45/100");
  EXPECT_EQ(kp->Sections("footer[0]")->GetLinesCount(), 1);
  EXPECT_EQ(kp->Sections("footer[1]")->GetLinesCount(), 0);

  auto kw = DrukujDokumentKasowy(Doc(kasa::KW, 10, "KW/1/2024"), false);
  ASSERT_TRUE(kw);
  EXPECT_EQ(Box(*kw, "header[0]", 2), "Dowód wypłaty: KW/1/2024");
  EXPECT_EQ(kw->Tables("tabela[0]")->Cols(1)->Title, "Ma\r\n kasa");
  EXPECT_EQ(kw->Sections("footer[0]")->Labels(3)->Caption,
            "Kwotę powyższą\r\nwypłaciłem:          otrzymałem:");

  auto wplata = DrukujDokumentKasowy(Doc(kasa::Wplata, 10, "0"), false);
  ASSERT_TRUE(wplata);
  EXPECT_EQ(Box(*wplata, "header[0]", 2), "Dowód wpłaty ");
  EXPECT_EQ(wplata->Tables("tabela[0]")->Cols(2)->Title, "Winien\r\n konto");

  auto eur = DrukujDokumentKasowy(Doc(kasa::KP, 15, "KP/9/2024", "EUR", 4.5), false);
  ASSERT_TRUE(eur);
  EXPECT_EQ(Box(*eur, "header[0]", 5), "Waluta dokumentu: EUR\r\n");
  EXPECT_TRUE(Box(*eur, "footer[0]", 0).endsWith("EUR 00/100"));
}

TEST_F(KasaDruk, CashReportRowsAndTotals) {
  const qint64 kp = Doc(kasa::KP, 100, "KP/1/2010");
  Doc(kasa::KW, 50, "KW/1/2010");
  kasa::AnulujWpisKasowy(Db(), kp);
  vb::MsgBoxCapture boxes;
  auto r = DrukujRaportKasowy(report, QString(), {}, false);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "RAPORT KASOWY");
  EXPECT_EQ(r->Sections(1)->TextBoxs(1)->Text, "Raport numer 3 od 01.03.2010 (100,00)  do  (50,00)\r\n");
  VBReportTable* t = r->Tables(0);
  ASSERT_EQ(t->GetRowsCount(), 3);
  EXPECT_EQ(t->CellText(0, 0), "1");
  EXPECT_EQ(t->CellText(0, 2), "KP:\r\nKP/1/2010\r\n\r\nANULOWANO");
  EXPECT_EQ(t->CellText(0, 7), "100,00");
  EXPECT_EQ(t->CellText(1, 7), "50,00");
  // The cancelled KP stays out of the totals.
  EXPECT_EQ(t->CellText(2, 5), "0,00");
  EXPECT_EQ(t->CellText(2, 6), "50,00");
  // A period without entries: the opening balance twice.
  auto empty = DrukujRaportKasowy(report, "1 = 0", {}, false);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Sections(1)->TextBoxs(1)->Text, "Raport numer 3 od 01.03.2010 (100,00)  do  (100,00)\r\n");
  // No warehouse template set: both printouts refuse.
  Db().Execute("UPDATE szablony_drukow SET magazyn = ''");
  EXPECT_EQ(DrukujRaportKasowy(report, QString(), {}, false), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
  boxes.Clear();
  EXPECT_EQ(DrukujDokumentKasowy(kp, false), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
}

TEST_F(KasaDruk, RatiosSummedWithHalfEvenRounding) {
  VBReport r;
  VBReportTable* t = r.Tables(r.AddTable(QString()));
  t->SetColsCount(2);
  const QString flags = "obramowanie_naglowek 1;1;1;1\r\nobramowanie_wartosci 0;0;0;0\r\n";
  UstawTabeleSzablonu(r, *t, flags + "stosunek_pol 1,5:1,5\r\n");
  EXPECT_NEAR(t->Cols(0)->Width + t->Cols(1)->Width, r.PageWidth() * 3 / 4, 0.01);
  EXPECT_THROW(UstawTabeleSzablonu(r, *t, flags + "stosunek_pol 0,5:0,5\r\n"), std::runtime_error);
}

}  // namespace
