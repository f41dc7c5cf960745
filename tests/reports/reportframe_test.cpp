// The frame of the report builders, driven by a small builder of its own:
// the printer check, the template choice and its refusals, the margins, the
// firm block, the creation stamp, the style record against
// ApplyTemplateStyle, the table rules and the error path.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/reportframe.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/settings.h"
#include "support/testsupport.h"

namespace {

const QString kTemplateMessage = QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!");

// A template of the test kind "proba", in a program folder of the test's own.
const QString kTemplate = QStringLiteral(
    "numer_strony Tahoma;238;7;0;0;0;-2;0;200;1\r\n"
    "dane Tahoma;238;9;1;0;0;5;6;330;0\r\n"
    "tytul Tahoma;238;14;1;0;0;-1;20;400;2\r\n"
    "stosunek_pol 1:1:1:1:1:1\r\n"
    "tabela_naglowek Tahoma;238;8;1;0;0;0;0;0;0\r\n"
    "tabela_wartosci Tahoma;238;7;0;0;0;0;0;0;0\r\n"
    "obramowanie_naglowek 1;0;True;False\r\n"
    "obramowanie_wartosci 1;1\r\n");

class ReportFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
    program_ = testsupport::TempDir();
    platform::SetProgramFolder(program_);
    QDir().mkpath(program_ + "/szablony/proba");
    QDir().mkpath(program_ + "/szablony/faktury");
    ASSERT_TRUE(WriteTemplateFile(program_ + "/szablony/proba/Domyslny.zvs", kTemplate));
    ASSERT_TRUE(WriteTemplateFile(program_ + "/szablony/faktury/Domyslny.zvs", kTemplate));
    QFile::remove(platform::SettingsFolder() + "Kolvane.ini");
    db_ = db::Database::Create(testsupport::TempDir() + "/frame.zvd");
    db_->Execute("CREATE TABLE szablony_drukow (proba TEXT, pusta TEXT)");
    db_->Execute("INSERT INTO szablony_drukow (proba, pusta) VALUES ('Domyslny.zvs', '')");
    db_->Execute(
        "CREATE TABLE opcje_dane_firmy (nazwa_firmy TEXT, kod TEXT, miejscowosc TEXT, ul TEXT, nip TEXT)");
    db_->Execute(
        "INSERT INTO opcje_dane_firmy VALUES ('Biuro Wrzos', '30-001', 'Kraków', 'Floriańska 1', "
        "'676-000-00-00')");
  }
  void TearDown() override {
    db_.reset();
    QFile::remove(platform::SettingsFolder() + "Kolvane.ini");
    platform::SetProgramFolder(QString());
    reporttest::ResetPrinterState();
  }

  // The test builder: every step of the frame, a table of six columns over
  // 700 pixels, the header styled through one record or element by element.
  std::unique_ptr<VBReport> Build(const ReportTemplateChoice& choice, bool record = true,
                                  const QString& templateText = QString()) {
    if (!ReportPrinterCheck()) return nullptr;
    return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
      std::optional<QString> t = templateText.isEmpty() ? LoadReportTemplate(*db_, choice) : templateText;
      if (!t) return nullptr;
      auto report = NewFrameReport("Lista próbna", 1, ReadPrintMargins(true), 8.5);
      TemplateStyle style;
      FrameStyling styling{record ? &style : nullptr};
      AddFramePageFooter(*report, *t, styling);
      FrameHeader header;
      header.title = report->Title;
      header.rule = true;
      AddFramePageHeader(*report, *t, CzytajFirme(*db_), header, QDateTime(QDate(2010, 3, 3), QTime(14, 5)),
                         styling);
      VBReportTable* table = report->Tables(report->AddTable(QString()));
      table->SetColsCount(6);
      UstawTabeleSzablonu(*table, *t, 700);
      return report;
    });
  }
  static ReportTemplateChoice Proba() { return {"proba", "proba", QString()}; }

  QString program_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(ReportFrame, NoPrinterAsksAndReadsNothing) {
  PrinterDC.reset();
  db_.reset();  // a read would fail on the missing database
  for (int answer : {vb::vbNo, vb::vbYes}) {
    vb::MsgBoxCapture boxes;
    boxes.Answer(answer);
    reporttest::PrintDialogAnswer cancel([](QPrinter&) { return false; });
    EXPECT_EQ(Build(Proba()), nullptr);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Błąd drukarki! Czy chcesz włączyć ustawienia drukowania?");
  }
}

TEST_F(ReportFrame, TemplateChoiceRefusals) {
  vb::MsgBoxCapture boxes;
  ASSERT_NE(Build(Proba()), nullptr) << boxes.LastPrompt().toStdString();
  ASSERT_TRUE(boxes.Calls().isEmpty());

  for (const char* name : {"../faktury/Domyslny.zvs", "../magazyn/Domyslny.zvs", "a/b", "a\\b", "",
                           "Brak.zvs", "..", "/etc/passwd"}) {
    db_->Execute("UPDATE szablony_drukow SET proba = ?", {QString::fromUtf8(name)});
    boxes.Clear();
    EXPECT_EQ(Build(Proba()), nullptr) << name;
    EXPECT_EQ(boxes.LastPrompt(), kTemplateMessage) << name;
    EXPECT_EQ(boxes.Calls().size(), 1) << name;
  }
  db_->Execute("UPDATE szablony_drukow SET proba = NULL");
  boxes.Clear();
  EXPECT_EQ(Build(Proba()), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), kTemplateMessage);

  // A fixed file needs its column named all the same.
  boxes.Clear();
  EXPECT_EQ(Build({"pusta", "proba", "Domyslny.zvs"}), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), kTemplateMessage);
  db_->Execute("UPDATE szablony_drukow SET pusta = 'x'");
  EXPECT_NE(Build({"pusta", "proba", "Domyslny.zvs"}), nullptr);

  db_->Execute("DELETE FROM szablony_drukow");
  boxes.Clear();
  EXPECT_EQ(Build({"pusta", "proba", "Domyslny.zvs"}), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), kTemplateMessage);
}

TEST_F(ReportFrame, MarginsFromTheSettingsFile) {
  // None set: every margin at the printer's edge (here 0, then 50 pixels of
  // a 1200-dpi printer: 4 screen pixels).
  auto report = Build(Proba());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->MarginLeft(), 0);
  EXPECT_EQ(report->MarginBottom(), 0);
  reporttest::UsePdfPrinter(1200, 50);
  report = Build(Proba());
  EXPECT_FLOAT_EQ(report->MarginLeft(), 4);
  EXPECT_FLOAT_EQ(report->MarginTop(), 4);

  WriteIni("general", "Drukarka_Margines_Lewy", "12,6", "Kolvane.ini");
  WriteIni("general", "Drukarka_Margines_Prawy", "abc", "Kolvane.ini");
  WriteIni("general", "Drukarka_Margines_Gorny", "30", "Kolvane.ini");
  WriteIni("general", "Drukarka_Margines_Dolny", "2", "Kolvane.ini");
  report = Build(Proba());
  EXPECT_EQ(report->MarginLeft(), 13);
  EXPECT_FLOAT_EQ(report->MarginRight(), 4);
  EXPECT_EQ(report->MarginTop(), 30);
  EXPECT_FLOAT_EQ(report->MarginBottom(), 4);
  EXPECT_EQ(ReadPrintMargins().bottom, 0);  // read only when a builder asks for it
}

TEST_F(ReportFrame, HeaderFooterStampAndFirm) {
  auto report = Build(Proba());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Footer()->Labels(0)->Caption, "Strona #/%");
  VBReportHeader* h = report->Header();
  EXPECT_EQ(h->TextBoxs(0)->Text, "Biuro Wrzos\r\n30-001 Kraków, Floriańska 1\r\nNIP: 676-000-00-00\r\n");
  EXPECT_TRUE(h->TextBoxs(0)->WrapText);
  EXPECT_EQ(h->Labels(0)->Caption, "Lista próbna");
  EXPECT_EQ(h->TextBoxs(1)->Text, "Raport utworzono o 14:05 dnia 03.03.2010");
  EXPECT_EQ(ReportStamp(QDateTime(QDate(2010, 3, 3), QTime(14, 5)), "Dokument utworzono o "),
            "Dokument utworzono o 14:05 dnia 03.03.2010");
  EXPECT_EQ(h->Lines(0)->Left, -1);
  EXPECT_EQ(h->Lines(0)->Top, 42);
  EXPECT_FLOAT_EQ(h->Lines(0)->Width, UsableWidth(*report));

  db_->Execute(
      "UPDATE opcje_dane_firmy SET nazwa_firmy = '', kod = NULL, miejscowosc = '', ul = '', nip = ''");
  // A firm with no address: no lone "," above "NIP:", which stays.
  EXPECT_EQ(Build(Proba())->Header()->TextBoxs(0)->Text, "NIP: \r\n");
  db_->Execute("DELETE FROM opcje_dane_firmy");
  report = Build(Proba());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Header()->TextBoxs(0)->Text, "");
}

TEST_F(ReportFrame, AMissingStyleKeepsTheRecordOrGetsZeros) {
  // The template has no "data": through the record the stamp takes the
  // place and font of "tytul" read before it; through ApplyTemplateStyle
  // zeros and no font name.
  auto report = Build(Proba(), true);
  ASSERT_TRUE(report);
  const VBReportSectionTextBox* stamp = report->Header()->TextBoxs(1);
  EXPECT_EQ(stamp->Top, 20);
  EXPECT_EQ(stamp->Width, 400);
  EXPECT_EQ(stamp->Font.Size, 14);
  EXPECT_EQ(stamp->Font.Name, "Tahoma");

  report = Build(Proba(), false);
  stamp = report->Header()->TextBoxs(1);
  EXPECT_EQ(stamp->Top, 0);
  EXPECT_EQ(stamp->Width, 0);
  EXPECT_EQ(stamp->Font.Size, 0);
  EXPECT_EQ(stamp->Font.Name, "");
  EXPECT_EQ(report->Header()->TextBoxs(0)->Font.Size, 9);  // "dane" itself is there
}

TEST_F(ReportFrame, AMalformedStyleKeepsTheRecordWhole) {
  // "data" with a top that is no number: the stamp keeps all of "tytul"
  // read before it (the builds' one record rule), not the fields before
  // the faulty one.
  auto report = Build(Proba(), true, kTemplate + "data Arial;238;9;0;0;0;5;gora;100;0\r\n");
  ASSERT_TRUE(report);
  const VBReportSectionTextBox* stamp = report->Header()->TextBoxs(1);
  EXPECT_EQ(stamp->Font.Name, "Tahoma");
  EXPECT_EQ(stamp->Font.Size, 14);
  EXPECT_EQ(stamp->Left, -1);
  EXPECT_EQ(stamp->Top, 20);
}

TEST_F(ReportFrame, FixedTemplateThroughTheProgramFolder) {
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(LoadFixedReportTemplate("proba", "Domyslny.zvs"), kTemplate);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(LoadFixedReportTemplate("proba", "Brak.zvs"), std::nullopt);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), kTemplateMessage);
  EXPECT_EQ(boxes.Calls().first().buttons & vb::vbCritical, vb::vbCritical);
}

TEST_F(ReportFrame, TableRulesFromTheTemplate) {
  auto report = Build(Proba());
  ASSERT_TRUE(report);
  VBReportTable* t = report->Tables(0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(t->Cols(i)->Width, 116.67, 0.01) << i;
  EXPECT_TRUE(t->BorderTitleTop);
  EXPECT_FALSE(t->BorderTitleBottom);
  EXPECT_TRUE(t->BorderTitleVerticalOutside);
  EXPECT_FALSE(t->BorderTitleVerticalInside);
  EXPECT_TRUE(t->BorderRowsTop);
  EXPECT_TRUE(t->BorderRowsBottom);
  EXPECT_FALSE(t->BorderRowsVerticalOutside);  // fields missing from the entry are off
  EXPECT_FALSE(t->BorderRowsVerticalInside);
  EXPECT_TRUE(t->Cols(0)->TitleFont.Bold);
  EXPECT_EQ(t->Cols(0)->TextFont.Size, 7);

  // A ratio of 0: no width, and the column is hidden when printed.
  QString zero = kTemplate;
  zero.replace("stosunek_pol 1:1:1:1:1:1", "stosunek_pol 1:1:0:1:1:1");
  report = Build(Proba(), true, zero);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Tables(0)->Cols(2)->Width, 0);
  EXPECT_NEAR(report->Tables(0)->Cols(0)->Width, 140, 0.01);
  PrepareReport(*report);
  EXPECT_FALSE(report->Tables(0)->Cols(2)->Visible);
  EXPECT_TRUE(report->Tables(0)->Cols(0)->Visible);
}

TEST_F(ReportFrame, TemplateFaultsNameTheirEntry) {
  struct Case {
    const char *from, *to, *named;
  } cases[] = {
      {"obramowanie_wartosci 1;1\r\n", "", "obramowanie_wartosci"},
      {"obramowanie_naglowek 1;0;True;False", "obramowanie_naglowek 1;x;1;1", "obramowanie_naglowek"},
      {"stosunek_pol 1:1:1:1:1:1\r\n", "", "stosunek_pol"},
      {"stosunek_pol 1:1:1:1:1:1", "stosunek_pol 1:1:1", "stosunek_pol"},
      {"stosunek_pol 1:1:1:1:1:1", "stosunek_pol 0:0:0:0:0:0", "stosunek_pol"},
      {"stosunek_pol 1:1:1:1:1:1", "stosunek_pol 1:a:1:1:1:1", "stosunek_pol"},
  };
  for (const Case& c : cases) {
    QString t = kTemplate;
    t.replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    vb::MsgBoxCapture boxes;
    EXPECT_EQ(Build(Proba(), true, t), nullptr) << c.to;
    ASSERT_EQ(boxes.Calls().size(), 1) << c.to;
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: "))
        << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.LastPrompt().contains(QString::fromUtf8(c.named))) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.LastPrompt().endsWith("!"));
    EXPECT_EQ(boxes.Calls().first().buttons & vb::vbCritical, vb::vbCritical);
  }
}

}  // namespace
