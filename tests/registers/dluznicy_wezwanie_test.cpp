// The payment demand and the interest note: the statutory interest, the
// dialog as a user drives it (start state, the invoice page's prefill, the
// picker, the amount boxes, the wording button), the wording files, the
// letter's data, layout and texts, and one letter read back from a PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <string>

#include "controls/bluecommand.h"
#include "database/newcompany.h"
#include "invoices/faktury_browse.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_page_data.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/dluznicy_wezwanie_data.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "settings/kreator.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

// Records the files and folders the desktop is asked to open.
class FileRecorder : public QObject {
  Q_OBJECT
 public:
  // The handler for the "file" scheme is process-wide and calls its slot by name through the
  // meta-object, so the string "Open" must match the slot below, and the class needs Q_OBJECT and
  // the .moc include that ends the file.
  FileRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // Taking the handler back matters because QDesktopServices keeps a bare pointer to this object;
  // a later openUrl() would otherwise call into a destroyed recorder.
  ~FileRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  // Local paths in the order they were opened. A second request for the same file is added again,
  // so tests can count button presses by the size.
  QStringList paths;
 public slots:
  void Open(const QUrl& url) { paths << url.toLocalFile(); }
};

namespace {

using wezwanie::OdsetkiPola;
using wezwanie::WezwaniePola;
using wezwanie::WezwaniePrintData;

// A fixed day instead of the clock, so that printed dates can be written out: 30 days earlier is
// 19.03.2024 and 73 days earlier is 05.02.2024, the due dates of Demand() and Note().
const QDate kDzis = QDate(2024, 4, 18);

// ---- The interest -----------------------------------------------------------------

TEST(WezwanieOdsetki, TotalTextOfBothKinds) {
  // One row is one call of SumaNaleznosci(). The amounts are texts, as the dialog's boxes hold
  // them, so that empty and non-numeric input can be tried as well.
  struct Case {
    const char* what;
    int rodzaj;
    // May be negative: -10 puts the due date ten days after the end date, and the row then expects
    // no interest instead of a deduction.
    int dniPoTerminie;  // end date less due date
    const char* naleznosc;
    const char* wplaty;
    bool dolicz;
    const char* suma;
  };
  const Case cases[] = {
      // 800 × 13 / 100 = 104; × 30 / 365 = 8,5479… → 8,55; + 800
      {"demand ticked", 0, 30, "1000,00", "200,00", true, "808,55"},
      {"demand unticked", 0, 30, "1000,00", "200,00", false, "800"},
      // 1000 × 13 / 100 = 130; × 73 / 365 = 26
      {"note paid 73 days late", 1, 73, "1000,00", "1000,00", true, "26"},
      // 1234,56 × 13 / 100 = 160,4928; × 45 / 365 = 19,786… → 19,79
      {"demand 45 days", 0, 45, "1234,56", "0", true, "1254,35"},
      // before the due date no interest at all (not -2,85)
      {"demand dated before the due date", 0, -10, "1000,00", "200,00", true, "800"},
      {"note paid before the due date", 1, -10, "1000,00", "1000,00", true, "0"},
      {"payments cleared, demand", 0, 30, "1000,00", "", true, "0"},
      {"payments cleared, note", 1, 73, "1000,00", "", true, "0"},
      {"principal cleared", 0, 30, "", "200,00", true, "0"},
      {"principal no number", 1, 73, "tysiąc", "0", true, "0"},
      {"grouped amount", 0, 0, "1\u00a0000,50", "0,50", false, "1000"},
  };
  for (const Case& c : cases) {
    // A fresh struct for each row, so no field carries over from the row before.
    OdsetkiPola p;
    p.rodzaj = c.rodzaj;
    p.termin = kDzis.addDays(-c.dniPoTerminie);
    // A note counts its interest up to the payment date, a demand up to its own date. The date the
    // kind must not use is set to the year 2000, long before the due date, so reading the wrong
    // one gives no interest: "demand ticked" would come out as 800 instead of 808,55.
    p.zaplacono = c.rodzaj == 1 ? kDzis : QDate(2000, 1, 1);
    p.wystawienia = c.rodzaj == 0 ? kDzis : QDate(2000, 1, 1);
    p.naleznosc = QString::fromUtf8(c.naleznosc);
    p.wplaty = QString::fromUtf8(c.wplaty);
    p.dolicz = c.dolicz;
    EXPECT_EQ(wezwanie::SumaNaleznosci(p), QString::fromUtf8(c.suma)) << c.what;
  }
  // The due date comes first, the end date second. An end before the due date is held at 0 and
  // does not go negative, which is what keeps the "before the due date" rows above free of
  // negative interest.
  EXPECT_EQ(wezwanie::DniOdsetek(kDzis, kDzis.addDays(-3)), 0);
  EXPECT_EQ(wezwanie::DniOdsetek(kDzis, kDzis.addDays(3)), 3);
}

// ---- The wording files ---------------------------------------------------------------

TEST(WezwanieTresc, SplitsAtOneSeparatorLineOnly) {
  // A text and the two parts expected from it. A nullptr second part means PodzielTresc() must
  // return no value at all, which is not the same as an empty part.
  struct Case {
    const char* text;
    const char* czesc1;
    const char* czesc2;  // nullptr: nothing below the table
  };
  // The separator is exactly CR LF, three dashes, CR LF. Bare line feeds or a fourth dash leave
  // the text whole in part 1. With two separators only the text above the first one is kept: of A,
  // B and C just "A" remains and there is no part 2.
  const Case cases[] = {
      {"Góra\r\n---\r\nDół", "Góra", "Dół"},       {"Całość bez kreski", "Całość bez kreski", nullptr},
      {"A\r\n---\r\nB\r\n---\r\nC", "A", nullptr}, {"A\n---\nB", "A\n---\nB", nullptr},
      {"A\r\n---\nB", "A\r\n---\nB", nullptr},     {"A\r\n----\r\nB", "A\r\n----\r\nB", nullptr},
  };
  for (const Case& c : cases) {
    const wezwanie::Tresc t = wezwanie::PodzielTresc(QString::fromUtf8(c.text));
    EXPECT_EQ(t.czesc1, QString::fromUtf8(c.czesc1)) << c.text;
    // Compares presence before content, so a part 2 that is missing, or one too many, is reported
    // for its row.
    EXPECT_EQ(t.czesc2.has_value(), c.czesc2 != nullptr) << c.text;
    // EXPECT_EQ above does not stop the test, so both sides are checked again here before either
    // is dereferenced.
    if (c.czesc2 && t.czesc2) {
      EXPECT_EQ(*t.czesc2, QString::fromUtf8(c.czesc2));
    }
  }
  // The first argument is the kind (0 demand, 1 note), the second the version (0 polite, 1 sharp),
  // the same order as in TrescRelative(). Both are plain ints, so the compiler would not notice a
  // swap.
  EXPECT_EQ(wezwanie::PlikTresci(0, 0), "Wezwanie.txt");
  EXPECT_EQ(wezwanie::PlikTresci(0, 1), "Wezwanie_ostre.txt");
  EXPECT_EQ(wezwanie::PlikTresci(1, 0), "Nota.txt");
  EXPECT_EQ(wezwanie::PlikTresci(1, 1), "Nota_ostra.txt");
}

// The shipped wording: windows-1250 with CR LF, one separator each, and the
// placeholders of its kind.
TEST(WezwanieTresc, ShippedFilesHaveOneSeparatorAndTheirPlaceholders) {
  for (int rodzaj : {0, 1})
    for (int wersja : {0, 1}) {
      const QString path = platform::ProgramFolder() + "/" + wezwanie::TrescRelative(rodzaj, wersja);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      // The raw bytes are kept because the separator and the line ends are checked before any
      // decoding.
      const QByteArray bytes = file.readAll();
      // Exactly one, because PodzielTresc() drops everything below the first separator as soon as
      // there is a second; such a file would lose its closing text in print.
      EXPECT_EQ(bytes.count("\r\n---\r\n"), 1) << path.toStdString();
      // Equal counts mean that each line feed has its carriage return. A bare LF beside the dashes
      // would stop them from counting as a separator.
      EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << path.toStdString();
      const QString text = platform::DecodeCp1250(bytes);
      // A check of the encoding: in windows-1250 this letter is one byte, while a file saved as
      // UTF-8 would decode into two other characters and fail here.
      EXPECT_TRUE(text.contains(QString::fromUtf8("ł"))) << path.toStdString();
      QStringList placeholders = {"[numer]", "[kwota]", "[slownie]"};
      // Only the demand has to contain this one. In a note's part 1 the placeholder is not
      // replaced and would be printed as it stands, see NoteLetterTexts.
      if (rodzaj == 0) placeholders << "[czy_odsetki]";
      for (const QString& p : placeholders)
        EXPECT_TRUE(text.contains(p)) << path.toStdString() << " " << p.toStdString();
    }
  // The layout template is shared by the demand and the note; the named styles below are looked up
  // in it one by one, so a renamed or deleted entry is reported by its name.
  const QString t = ReadTemplateFile(platform::ProgramFolder() + "/szablony/wezwania/Wezwanie.zvs");
  for (const char* entry : {"dane", "data", "tytul", "odbiorca", "nazwa", "podpis"}) {
    TemplateStyle style;
    EXPECT_TRUE(GetTemplateStyle(entry, t, style)) << entry;
  }
  EXPECT_NO_THROW(ReadTemplateTableRules(t, 2, 700));
}

// ---- A firm with invoices --------------------------------------------------------------

class Wezwania : public ::testing::Test {
 protected:
  // Runs once for all tests of the fixture. The database handle ends with this function and only
  // the path is kept: SetUp() copies that file for each test, so creating a firm is paid for once
  // and no test sees another's rows.
  static void SetUpTestSuite() {
    auto database = newcompany::Create(QStringLiteral("Firma Testowa"));
    file_ = database->Path();
  }

  void SetUp() override {
    // Must be read before SetProgramFolder() below. Afterwards ProgramFolder() names the test's
    // own folder, and the shipped files could no longer be found through it.
    const QString shipped = platform::ProgramFolder();
    // A private program folder, so that tests may delete wordings and templates without touching
    // the shipped ones.
    program = testsupport::TempDir() + "/program";
    QDir().mkpath(program + "/szablony/wezwania");
    for (const char* name :
         {"Wezwanie.txt", "Wezwanie_ostre.txt", "Nota.txt", "Nota_ostra.txt", "Wezwanie.zvs"})
      ASSERT_TRUE(
          QFile::copy(shipped + "/szablony/wezwania/" + name, program + "/szablony/wezwania/" + name));
    // From here on the code under test looks for its wordings and its layout template in the
    // copies made above.
    platform::SetProgramFolder(program);
    // A user's own wording in the settings folder takes precedence over the program's, so a copy
    // left by an earlier test would change the letters of this one.
    QDir(platform::SettingsFolder() + "szablony/wezwania").removeRecursively();
    const QString path = testsupport::TempDir() + "/wezwania.zvd";
    // QFile::copy() refuses to overwrite, so a database left under this name has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(file_, path));
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    // A PDF printer of 1200 dots per inch without unprintable edges. The layout depends on the
    // printer, so it is set before any letter is built.
    reporttest::UsePdfPrinter(1200, 0);
    WriteIni("general", "Drukarka_Margines_Lewy", "47", "Kolvane.ini");
    WriteIni("general", "Drukarka_Margines_Prawy", "47", "Kolvane.ini");
    WriteIni("general", "Drukarka_Margines_Gorny", "30", "Kolvane.ini");
    db::Database& db = *CurrentDatabase;
    db.Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Firma Testowa', kod = '30-001', miejscowosc = 'Kraków', "
        "ul = 'Długa 1', nip = '111-222-33-44', nr_konta = '11 1111 1111'");
    // With no row here, the account in the letters comes from nr_konta, set just above.
    // DemandLetterTexts later adds a row to show which places it takes over.
    testsupport::ExecuteAsStored(db, "DELETE FROM firma_konta");
    db.Execute(
        "INSERT INTO kontrahenci (nazwisko, kod, miejscowosc, ulica, nip) VALUES ('Odbiorca Sp. z o.o.', "
        "'00-950', 'Warszawa', 'Kwiatowa 1', '123-456-32-18')");
    // Read straight after the insert, since any further insert would change it. Faktura(),
    // Demand() and Note() all refer to this customer.
    kontrahent = db.LastInsertId();
  }

  void TearDown() override {
    // The settings folder is not part of the test's own program folder, so wordings copied into it
    // have to be cleared by hand.
    QDir(platform::SettingsFolder() + "szablony/wezwania").removeRecursively();
    reporttest::ResetPrinterState();
    // An empty name restores the default folder, from which the next SetUp() copies the shipped
    // files.
    platform::SetProgramFolder(QString());
    CurrentDatabase.reset();
  }

  // Inserts one invoice for the fixture's customer and returns its id. The issue date is always 5
  // March 2024. A null QVariant for the due date is stored as NULL, and only a rate other than 1
  // makes the letter use the currency symbol.
  qint64 Faktura(const QString& numer, double brutto, double wplaty, const QVariant& termin, double kurs = 1,
                 const QString& symbol = "PLN", const QVariant& zaplata = QVariant()) {
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, data_wystawienia, rodzaj, proforma, szablon, brutto, wplaty, "
        "termin_zaplaty, is_termin, id_kontrahent, nazwisko, waluta_kurs, waluta_symbol, data_zaplaty, "
        "korekta) "
        "VALUES (?, ?, 0, 0, 0, ?, ?, ?, -1, ?, 'Odbiorca Sp. z o.o.', ?, ?, ?, 0)",
        {numer, QDate(2024, 3, 5), brutto, wplaty, termin, kontrahent, kurs, symbol, zaplata});
    return CurrentDatabase->LastInsertId();
  }

  // The demand of the worked example: 1000,00 with 200,00 paid, due 30
  // days before the demand date.
  WezwaniePola Demand(bool odsetki) const {
    // The fields as the dialog would hand them over, without opening one. Nothing is calculated
    // here, so a test that changes an amount must also set suma itself.
    WezwaniePola p;
    p.rodzaj = 0;
    // The tests that keep this id insert no invoice for it. The letter takes its figures from
    // these fields, and without an invoice in a foreign currency the amounts in words are in
    // złoty.
    p.inID = "1";
    p.nKontrahent = QString::number(kontrahent);
    p.numer = "FV 1/2024";
    p.termin = kDzis.addDays(-30);
    p.zaplacono = kDzis;
    p.naleznosc = "1000,00";
    p.wplaty = "200,00";
    p.odsetki = odsetki;
    // Has to agree with the tick: 1000 less 200 is 800, and 800 × 13 / 100 × 30 / 365 adds 8,55.
    p.suma = odsetki ? "808,55" : "800";
    return p;
  }
  WezwaniePola Note() const {
    WezwaniePola p;
    p.rodzaj = 1;
    p.inID = "1";
    p.nKontrahent = QString::number(kontrahent);
    p.numer = "FV 2/2024";
    // 73 days are a fifth of a year, so the interest is a round figure: 1000 × 13 / 100 = 130, and
    // a fifth of that is 26.
    p.termin = kDzis.addDays(-73);
    p.zaplacono = kDzis;
    p.naleznosc = "1000,00";
    // Paid in full, so nothing of the principal is left and the note asks for the interest alone.
    p.wplaty = "1000,00";
    p.odsetki = true;
    p.suma = "26";
    return p;
  }

  QString Template() const { return ReadTemplateFile(program + "/szablony/wezwania/Wezwanie.zvs"); }
  QString Wording(int rodzaj, int wersja) const {
    // Goes through ProgramFile() and not through the `program` folder, so a copy the user has
    // edited is found before the program's file. Template() above reads the test's folder
    // directly.
    return platform::ReadCp1250File(platform::ProgramFile(wezwanie::TrescRelative(rodzaj, wersja)));
  }

  // The letter built and filled from the data and a wording text.
  std::unique_ptr<VBReport> Letter(const WezwaniePola& p, const QDate& printed,
                                   const std::optional<QString>& tresc) {
    // `printed` is the day of printing and is separate from the dates in `p`. A demand's delay
    // runs on to that day, while a note's delay ends with the payment.
    const WezwaniePrintData data = wezwanie::LoadWezwaniePrintData(*CurrentDatabase, p, printed);
    std::unique_ptr<VBReport> r = wezwanie::BuildWezwanieReport(Template(), ReadPrintMargins());
    wezwanie::FillWezwanieReport(*r, data, tresc);
    return r;
  }
  // The table as one text per row, its two cells joined by " | ". The spacer row therefore reads "
  // | ", and a line break within a cell stays in the text as CR LF.
  static QStringList Rows(const VBReport& r) {
    QStringList out;
    const VBReportTable* t = r.Tables(0);
    for (int i = 0; i < t->GetRowsCount(); ++i) out << t->CellText(i, 0) + " | " + t->CellText(i, 1);
    return out;
  }
  // The letter's sections by index: 0 the title, 1 the recipient, 2 the wording above the table, 3
  // the wording below it, 4 the signature.
  static QString Caption(const VBReport& r, int section) { return r.Sections(section)->Labels(0)->Caption; }

  static QString file_;
  QString program;
  qint64 kontrahent = 0;
  // Collects the messages of the whole test. LastPrompt() may belong to an earlier step, so tests
  // call Clear() before the step whose message they check.
  vb::MsgBoxCapture boxes;
};

QString Wezwania::file_;

TEST_F(Wezwania, GetInfoFillsTheInvoiceAndLeavesStartValuesOtherwise) {
  const qint64 id = Faktura("FV 5/2024", 500, 100, QDate(2024, 3, 19));
  Dluznicy_wezwanie dialog(0, QString::number(id), QString::number(kontrahent));
  // The constructor gets only the ids; the invoice's values are checked after this separate call.
  dialog.GetInfo();
  EXPECT_EQ(dialog.poletxt[0]->text(), "FV 5/2024");
  EXPECT_EQ(dialog.poleData[0]->date(), QDate(2024, 3, 19));
  EXPECT_EQ(dialog.poleWaluta[1]->Text(), "500,00");
  EXPECT_EQ(dialog.poleWaluta[2]->Text(), "100,00");

  const qint64 empty = Faktura("", 0, 0, QVariant());
  // Faktura() takes the amounts as doubles and cannot store NULL, hence the UPDATE. This gives an
  // invoice that exists but has neither a due date nor amounts.
  CurrentDatabase->Execute("UPDATE faktury SET brutto = NULL, wplaty = NULL WHERE id = ?", {empty});
  // Three ways to find nothing: a row of NULLs, an id without a row, and an id that is no number.
  // Each must leave the start values and show no message.
  for (const QString& bad : {QString::number(empty), QString("99999"), QString("abc")}) {
    Dluznicy_wezwanie fresh(0, bad, QString());
    fresh.GetInfo();
    EXPECT_EQ(fresh.poleData[0]->date(), platform::Today()) << bad.toStdString();
    EXPECT_EQ(fresh.poleWaluta[1]->Text(), "0") << bad.toStdString();
    EXPECT_EQ(fresh.poleWaluta[2]->Text(), "0") << bad.toStdString();
  }
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(Wezwania, CurrencyOfTheInvoiceOnlyAwayFromRateOne) {
  // The two invoices differ in the rate alone; both carry the symbol EUR. So it is the rate that
  // decides: 4 gives the symbol, 1 gives an empty text whatever the invoice says.
  const qint64 eur = Faktura("FV E", 1000, 200, QDate(2024, 3, 19), 4, "EUR");
  const qint64 pln = Faktura("FV P", 1000, 200, QDate(2024, 3, 19), 1, "EUR");
  WezwaniePola p = Demand(true);
  p.inID = QString::number(eur);
  EXPECT_EQ(wezwanie::LoadWezwaniePrintData(*CurrentDatabase, p, kDzis).waluta.symbol, "EUR");
  p.inID = QString::number(pln);
  EXPECT_EQ(wezwanie::LoadWezwaniePrintData(*CurrentDatabase, p, kDzis).waluta.symbol, "");
  // A letter with no invoice behind it has no currency to look up and gets the empty symbol too.
  p.inID.clear();
  EXPECT_EQ(wezwanie::LoadWezwaniePrintData(*CurrentDatabase, p, kDzis).waluta.symbol, "");
}

// ---- The dialog as a user sees it -----------------------------------------------------

TEST_F(Wezwania, NewDemandAndNoteStartState) {
  const QDate today = platform::Today();
  Dluznicy_wezwanie demand(0, QString(), QString());
  demand.show();
  EXPECT_EQ(demand.windowTitle(), "Wezwanie do zapłaty");
  for (QDateEdit* d : demand.poleData) EXPECT_EQ(d->date(), today);
  for (PriceEdit* box : demand.poleWaluta) {
    // Text() gives the value as it was set or typed, text() what the box displays, with two
    // decimals and grouping. The tests below check both, for example "1000" against "1 000,00".
    EXPECT_EQ(box->Text(), "0");
    EXPECT_EQ(box->text(), "0,00");
    EXPECT_EQ(box->maxLength(), 64);
  }
  EXPECT_EQ(demand.poleWersja->currentText(), "Uprzejme");
  EXPECT_FALSE(demand.Check1->isChecked());
  EXPECT_TRUE(demand.Check1->isEnabled());
  // Index 0 is the due date and index 2 the day up to which a demand counts its interest. Index 1
  // is closed for a demand and open for a note.
  EXPECT_FALSE(demand.poleData[1]->isEnabled());
  EXPECT_EQ(demand.Check1->text(), "Dolicz odsetki ustawowe:");

  Dluznicy_wezwanie note(1, QString(), QString());
  note.show();
  EXPECT_EQ(note.windowTitle(), "Nota odsetkowa");
  // The interest is all that a note asks for, so the box is ticked from the start and the user
  // cannot untick it.
  EXPECT_TRUE(note.Check1->isChecked());
  EXPECT_FALSE(note.Check1->isEnabled());
  for (QDateEdit* d : note.poleData) EXPECT_TRUE(d->isEnabled());
}

// The worked invoice of the invoice page: "Stwórz wezwanie do zapłaty"
// hands its prefill to the hook, which shows the demand.
TEST_F(Wezwania, DemandFromTheInvoicePageAsAUserWorksIt) {
  const qint64 id = Faktura("07/03/24", 312.3, 100, QDate(2024, 3, 19));
  fakturypage::WezwaniePrefill prefill;
  // Fills the prefill from the stored invoice, or returns a reason for refusing. ASSERT, because
  // the dialog below would otherwise be opened from an unfilled struct.
  ASSERT_EQ(fakturypage::PrepareWezwanie(*CurrentDatabase, id, QString(), &prefill),
            fakturypage::WezwanieRefusal::None);
  ModalCapture capture;
  // Totals collected while the dialog is open. Compared after the call, they also fail the test if
  // the handler never ran, which the checks inside it could not do.
  QStringList seen;
  capture.Answer("Dluznicy_wezwanie", [&](QDialog& shown) {
    auto& d = dynamic_cast<Dluznicy_wezwanie&>(shown);
    EXPECT_EQ(d.inID, QString::number(id));
    EXPECT_EQ(d.nKontrahent, QString::number(kontrahent));
    EXPECT_EQ(d.poletxt[0]->text(), "07/03/24");
    EXPECT_EQ(d.poleWaluta[1]->text(), "312,30");
    EXPECT_EQ(d.poleWaluta[2]->text(), "100,00");
    EXPECT_EQ(d.poleData[0]->date(), QDate(2024, 3, 19));
    // Fixes the end of the interest at 30 days after the due date; left at the current day the
    // total would change with each run.
    d.poleData[2]->setDate(QDate(2024, 4, 18));
    // Still without interest: 312,30 less 100,00.
    EXPECT_EQ(d.poleWaluta[0]->Text(), "212,3");
    // Ticking recomputes the total at once: 212,30 × 13 / 100 × 30 / 365 = 2,268…, rounded to
    // 2,27, and 212,30 + 2,27 = 214,57.
    userinput::Click(d.Check1);
    seen << d.poleWaluta[0]->Text();
    EXPECT_EQ(d.poleWaluta[0]->text(), "214,57");
    // Another version recomputes nothing.
    d.poleWaluta[0]->SetText("1");
    // The total was overwritten with 1 just before, a value no calculation would give here, so any
    // recalculation set off by the version would show.
    d.poleWersja->setCurrentIndex(1);
    EXPECT_EQ(d.poleWaluta[0]->Text(), "1");

    // Typing a new principal and leaving the box recomputes the total.
    userinput::Click(d.poleWaluta[1]);
    QApplication::processEvents();
    EXPECT_EQ(d.poleWaluta[1]->text(), "312,30");
    // Entering the box selects its whole text. That is why the typed 1000 below replaces the old
    // amount and is not inserted into it.
    EXPECT_EQ(d.poleWaluta[1]->selectedText(), "312,30");
    userinput::Type("1000");
    // The click moves the focus to the number box, and leaving the amount box is what brings the
    // total up to date.
    userinput::Click(d.poletxt[0]);
    QApplication::processEvents();
    EXPECT_EQ(d.poleWaluta[1]->Text(), "1000");
    EXPECT_EQ(d.poleWaluta[1]->text(), "1\u00a0000,00");
    // 900 × 13 / 100 × 30 / 365 = 9,616… → 9,62
    seen << d.poleWaluta[0]->Text();
    testsupport::ClickButton(d, "Anuluj");
  });
  fakturypage::WezwaniePrefill copy = prefill;
  DluznicyWezwanieOtworz(copy);
  EXPECT_EQ(seen, (QStringList{"214,57", "909,62"}));
  EXPECT_TRUE(capture.Unanswered().isEmpty());
}

// The debtors' call: a blank letter, or one invoice loaded from the file.
TEST_F(Wezwania, DebtorsOpeningCall) {
  const qint64 id = Faktura("FV 9/2024", 500, 100, platform::Today().addDays(-30));
  ModalCapture capture;
  QStringList seen;
  // The true at the end keeps this answer for repeated openings; the test opens the dialog three
  // times.
  capture.Answer(
      "Dluznicy_wezwanie",
      [&](QDialog& shown) {
        auto& d = dynamic_cast<Dluznicy_wezwanie&>(shown);
        seen << d.windowTitle() + "|" + d.poletxt[0]->text() + "|" + d.poleWaluta[0]->Text() + "|" + d.inID;
      },
      true);
  PokazWezwanie(0, QString(), QString());
  PokazWezwanie(1, QString(), QString());
  // Here the customer's id comes before the invoice's, the reverse of the dialog's constructor.
  // Both are strings, so a swap would compile; the last part of the expected text, the invoice's
  // id, guards against it. The total is 500 less 100, without interest.
  PokazWezwanie(0, QString::number(kontrahent), QString::number(id));
  EXPECT_EQ(seen, (QStringList{"Wezwanie do zapłaty||0|", "Nota odsetkowa||0|",
                               "Wezwanie do zapłaty|FV 9/2024|400|" + QString::number(id)}));
}

// "..." beside "Dane dokumentu": the picker writes the chosen invoice into
// this dialog.
TEST_F(Wezwania, PickerWritesIntoTheDialog) {
  const QDate today = platform::Today();
  const qint64 id = Faktura("01/PICK", 400, 100, today.addDays(-10));
  // Faktura() issues on 5 March 2024; this moves the invoice to the current day before the picker
  // is opened.
  CurrentDatabase->Execute("UPDATE faktury SET data_wystawienia = ? WHERE id = ?", {today, id});
  Dluznicy_wezwanie dialog(0, QString(), QString());
  ModalCapture capture;
  capture.Answer("Faktury_browse", [&](QDialog& shown) {
    auto& picker = dynamic_cast<Faktury_browse&>(shown);
    ListItem* row = picker.Faktury_Lista->FindKey("ID=" + QString::number(id));
    // ASSERT returns from the lambda only. It keeps a missing row from being dereferenced below,
    // and the checks after the click then fail as well.
    ASSERT_TRUE(row);
    // Index() counts from 1 and the model's rows from 0, hence the subtraction. The row is made
    // current and then selected as well before "OK" is pressed.
    picker.Faktury_Lista->setCurrentIndex(picker.Faktury_Lista->model()->index(row->Index() - 1, 0));
    row->SetSelected(true);
    testsupport::ClickButton(picker, "OK");
  });
  dialog.show();
  // The picker opens within this click and its handler runs there, so the fields are already
  // filled when the call returns.
  userinput::Click(dialog.ButtonSelect);
  EXPECT_EQ(dialog.inID, QString::number(id));
  EXPECT_EQ(dialog.nKontrahent, QString::number(kontrahent));
  EXPECT_EQ(dialog.poletxt[0]->text(), "01/PICK");
  // The choice also works out the total: 400 less 100 paid, with no interest as the box is not
  // ticked.
  EXPECT_EQ(dialog.poleWaluta[0]->Text(), "300");
  EXPECT_TRUE(capture.Unanswered().isEmpty());
}

// ---- The wording button ---------------------------------------------------------------------

TEST_F(Wezwania, WordingButtonOpensTheUsersOwnCopy) {
  // Created before any click, so that the button's request ends up here and no editor is started
  // on the machine running the tests.
  FileRecorder recorder;
  Dluznicy_wezwanie dialog(0, QString(), QString());
  dialog.show();
  // The button works on the wording of the version shown. With this choice it must be
  // Wezwanie_ostre.txt and not the polite default.
  dialog.poleWersja->setCurrentIndex(1);
  const QString shipped = program + "/szablony/wezwania/Wezwanie_ostre.txt";
  QFile original(shipped);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // The program's file as it was, for two comparisons: with the fresh copy, and with the same file
  // again after the user's edit.
  const QByteArray bytes = original.readAll();
  original.close();
  userinput::Click(dialog.BlueCommand1);
  const QString copy = platform::SettingsFolder() + "szablony/wezwania/Wezwanie_ostre.txt";
  // canonicalFilePath() is empty for a file that does not exist, so this checks that the copy was
  // made as well as which path was opened.
  ASSERT_EQ(recorder.paths, QStringList{QFileInfo(copy).canonicalFilePath()});
  QFile made(copy);
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  EXPECT_EQ(made.readAll(), bytes);
  // Closed because the same QFile object is opened again below, for writing.
  made.close();

  // The user changes a sentence; the next letter prints it; without the
  // copy the program's wording prints again. The program's file never
  // changes.
  QByteArray changed = bytes;
  changed.replace("Wzywamy", "Ostatecznie wzywamy");
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.write(changed);
  // Closing writes the buffered text to disk; Wording() reads the file by its path right after.
  made.close();
  // Section 2 holds the wording above the table, where the changed sentence stands.
  EXPECT_TRUE(Caption(*Letter(Demand(false), kDzis, Wording(0, 1)), 2).contains("Ostatecznie wzywamy"));
  // With the user's copy gone, ProgramFile() falls back to the program's own wording.
  QFile::remove(copy);
  EXPECT_FALSE(Caption(*Letter(Demand(false), kDzis, Wording(0, 1)), 2).contains("Ostatecznie"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), bytes);

  // A second press opens the same copy again, as the user left it.
  userinput::Click(dialog.BlueCommand1);
  // The copy was deleted above, so this count shows just that one more press led to one more file
  // being opened.
  EXPECT_EQ(recorder.paths.size(), 2);

  // Without the program's file nothing opens and nothing is said.
  QFile::remove(copy);
  // The note's wording is removed from the test's program folder only; the shipped file stays.
  QFile::remove(program + "/szablony/wezwania/Nota.txt");
  Dluznicy_wezwanie note(1, QString(), QString());
  note.show();
  userinput::Click(note.BlueCommand1);
  // The count stands at 2 from the demand, so an unchanged count means that the note's button
  // opened nothing.
  EXPECT_EQ(recorder.paths.size(), 2);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // A failed attempt must not leave an empty copy behind either, since a user's copy is found
  // before the program's file.
  EXPECT_FALSE(QFile::exists(platform::SettingsFolder() + "szablony/wezwania/Nota.txt"));
}

// ---- The letter --------------------------------------------------------------------------------

TEST_F(Wezwania, DemandLetterTexts) {
  // A made-up wording with each placeholder in both parts, plus an unknown one, [inne], which has
  // to come through unchanged.
  const std::optional<QString> tresc = QString(
      "Góra [numer] [kwota] [slownie] [czy_odsetki] [inne]\r\n---\r\n"
      "Dół [numer] [kwota] [slownie] [czy_odsetki]");
  std::unique_ptr<VBReport> r = Letter(Demand(true), kDzis, tresc);
  // The worked example row by row. The amounts have two decimals and no grouping, the seventh row
  // is a spacer, and the last cell repeats its amount in words on a second line.
  EXPECT_EQ(Rows(*r), (QStringList{"Numer faktury VAT: | FV 1/2024", "Termin zapłaty: | 19.03.2024",
                                   "Kwota do zapłaty: | 800,00", "Stawka odsetek: | 13,00",
                                   "Zwłoka (dni): | 30", "Kwota odsetek: | 8,55", " | ",
                                   "Razem do zapłaty: | 808,55\r\n(osiemset osiem złotych 55/100)"}));
  EXPECT_EQ(Caption(*r, 0), "Wezwanie do zapłaty");
  EXPECT_EQ(r->Title, "Wezwanie do zapłaty");
  EXPECT_EQ(Caption(*r, 1),
            "Odbiorca:\r\nOdbiorca Sp. z o.o.\r\n00-950 Warszawa, Kwiatowa 1\r\nNIP: 123-456-32-18");
  // A demand's [kwota] is what is left of the principal, 800,00, and not the total of 808,55 with
  // interest. The caption begins with a line break that the wording itself does not contain.
  EXPECT_EQ(Caption(*r, 2),
            "\r\nGóra 11 1111 1111 800,00 osiemset złotych 00/100 wraz z należnymi odsetkami wg. "
            "poniższego wyliczenia [inne]");
  EXPECT_EQ(Caption(*r, 3),
            "\r\nDół 11 1111 1111 800,00 osiemset złotych 00/100 wraz z należnymi odsetkami wg. "
            "poniższego wyliczenia");
  EXPECT_EQ(Caption(*r, 4), "\r\n\r\n" + QString(50, '.') + "\r\n(podpis)");
  EXPECT_EQ(r->Header()->TextBoxs(0)->Text,
            "Firma Testowa\r\n30-001 Kraków, Długa 1\r\nNIP: 111-222-33-44\r\n");
  EXPECT_TRUE(r->Header()->TextBoxs(0)->WrapText);
  EXPECT_EQ(r->Header()->TextBoxs(1)->Text, "Data: 18.04.2024 r.");

  // Printed five days later the delay runs on; unticked, five rows.
  EXPECT_EQ(Rows(*Letter(Demand(true), kDzis.addDays(5), tresc))[4], "Zwłoka (dni): | 35");
  // Without the tick the rate, the delay and the interest have no rows, so eight rows become five.
  std::unique_ptr<VBReport> plain = Letter(Demand(false), kDzis, tresc);
  EXPECT_EQ(Rows(*plain), (QStringList{"Numer faktury VAT: | FV 1/2024", "Termin zapłaty: | 19.03.2024",
                                       "Kwota do zapłaty: | 800,00", " | ",
                                       "Razem do zapłaty: | 800,00\r\n(osiemset złotych 00/100)"}));
  // The two blanks before [inne] are meant: [czy_odsetki] becomes empty and the blanks on both
  // sides of it stay.
  EXPECT_EQ(Caption(*plain, 2), "\r\nGóra 11 1111 1111 800,00 osiemset złotych 00/100  [inne]");

  // An account of firma_konta stands in the demand's part 1 only.
  testsupport::ExecuteAsStored(*CurrentDatabase,
                               "INSERT INTO firma_konta (bank, numer) VALUES ('Bank', '22 2222 2222')");
  r = Letter(Demand(true), kDzis, tresc);
  EXPECT_TRUE(Caption(*r, 2).startsWith("\r\nGóra 22 2222 2222 "));
  EXPECT_TRUE(Caption(*r, 3).startsWith("\r\nDół 11 1111 1111 "));
  const std::optional<QString> notaTresc = QString("Nota [numer]\r\n---\r\nPo [numer]");
  std::unique_ptr<VBReport> n = Letter(Note(), kDzis, notaTresc);
  EXPECT_EQ(Caption(*n, 2), "\r\nNota 11 1111 1111");
  EXPECT_EQ(Caption(*n, 3), "\r\nPo 11 1111 1111");
}

TEST_F(Wezwania, NoteLetterTexts) {
  const std::optional<QString> tresc =
      QString("Odsetki [kwota] [slownie] [czy_odsetki]\r\n---\r\nReszta [kwota] [czy_odsetki]");
  // Printed 20 days after the payment, the delay is still the interest's.
  std::unique_ptr<VBReport> r = Letter(Note(), kDzis.addDays(20), tresc);
  // The third row is the principal, 1000,00, although it has been paid. The last row asks for the
  // interest alone, 26,00.
  EXPECT_EQ(Rows(*r), (QStringList{"Numer faktury VAT: | FV 2/2024", "Termin zapłaty: | 05.02.2024",
                                   "Kwota do zapłaty: | 1000,00", "Stawka odsetek: | 13,00",
                                   "Zwłoka (dni): | 73", "Kwota odsetek: | 26,00", " | ",
                                   "Razem do zapłaty: | 26,00\r\n(dwadzieścia sześć złotych 00/100)"}));
  EXPECT_EQ(Caption(*r, 0), "Nota odsetkowa");
  EXPECT_EQ(r->Title, "Nota odsetkowa");
  // The note fills its two parts differently. Above the table [kwota] is the interest, 26,00, and
  // [czy_odsetki] is left as it is; below, [kwota] is the principal less the payments, 0,00, and
  // [czy_odsetki] is replaced.
  EXPECT_EQ(Caption(*r, 2), "\r\nOdsetki 26,00 dwadzieścia sześć złotych 00/100 [czy_odsetki]");
  EXPECT_EQ(Caption(*r, 3), "\r\nReszta 0,00 wraz z należnymi odsetkami wg. poniższego wyliczenia");
}

// A letter names its invoice's currency in every amount in words.
TEST_F(Wezwania, LettersInTheInvoicesCurrency) {
  const qint64 eur = Faktura("FV E", 1000, 200, kDzis.addDays(-30), 4, "EUR");
  const std::optional<QString> tresc = QString("A [slownie]\r\n---\r\nB [slownie]");
  WezwaniePola p = Demand(true);
  p.inID = QString::number(eur);
  std::unique_ptr<VBReport> r = Letter(p, kDzis, tresc);
  // The currency replaces the word for złoty, but the amount is not converted: at a rate of 4 the
  // 800 of the fields stays 800.
  EXPECT_EQ(Caption(*r, 2), "\r\nA osiemset EUR 00/100");
  EXPECT_EQ(Caption(*r, 3), "\r\nB osiemset EUR 00/100");
  EXPECT_EQ(Rows(*r).last(), "Razem do zapłaty: | 808,55\r\n(osiemset osiem EUR 55/100)");
  WezwaniePola n = Note();
  n.inID = QString::number(eur);
  r = Letter(n, kDzis, tresc);
  EXPECT_EQ(Caption(*r, 2), "\r\nA dwadzieścia sześć EUR 00/100");
  EXPECT_EQ(Rows(*r).last(), "Razem do zapłaty: | 26,00\r\n(dwadzieścia sześć EUR 00/100)");
}

TEST_F(Wezwania, WordingWithoutASeparatorAndWithoutRecipient) {
  WezwaniePola p = Demand(false);
  // Without a customer's id the recipient's section stays but its caption is empty; even the
  // heading "Odbiorca:" is left out.
  p.nKontrahent.clear();
  std::unique_ptr<VBReport> r = Letter(p, kDzis, QString("Tylko góra"));
  EXPECT_EQ(Caption(*r, 2), "\r\nTylko góra");
  EXPECT_EQ(Caption(*r, 3), "");
  EXPECT_EQ(Caption(*r, 1), "");
  // A second separator costs both lower parts: B and C are dropped and no message is shown.
  r = Letter(p, kDzis, QString("A\r\n---\r\nB\r\n---\r\nC"));
  EXPECT_EQ(Caption(*r, 2), "\r\nA");
  EXPECT_EQ(Caption(*r, 3), "");
  // No wording at all is allowed when filling: the caption is then wholly empty, without the usual
  // leading line break, and the table still has its five rows.
  r = Letter(p, kDzis, std::nullopt);
  EXPECT_EQ(Caption(*r, 2), "");
  EXPECT_EQ(Rows(*r).size(), 5);
}

TEST_F(Wezwania, TableByTheTemplate) {
  const QString t = Template();
  // Returns a changed copy of the template text, so each ratio is tried on the unchanged original
  // and no file is written.
  auto with = [&](const QString& value) {
    QString changed = t;
    SetTemplateValue(changed, "stosunek_pol", 1, value);
    return changed;
  };
  // Margins that leave 700 pixels to share.
  const float page = VBReport().PageWidth();
  PrintMargins margins;
  // The page less both margins leaves 711, of which the two columns share 700. At 3:7 that is 700
  // × 3 / 10 = 210 and 700 × 7 / 10 = 490.
  margins.left = page - 711 - 40;
  margins.right = 40;
  std::unique_ptr<VBReport> r = wezwanie::BuildWezwanieReport(with("3:7"), margins);
  const VBReportTable* table = r->Tables(0);
  ASSERT_EQ(table->GetColsCount(), 2);
  EXPECT_FLOAT_EQ(table->Cols(0)->Width, 210);
  EXPECT_FLOAT_EQ(table->Cols(1)->Width, 490);
  EXPECT_TRUE(table->Cols(1)->TextFont.Bold);
  EXPECT_FALSE(table->Cols(0)->TextFont.Bold);
  EXPECT_EQ(table->Cols(0)->Title, "");
  EXPECT_EQ(r->DefaultFont.Name, "Tahoma");
  EXPECT_EQ(r->Orientation(), 1);
  EXPECT_EQ(r->SectionsCount(), 5);
  // The five sections and the table between them.
  EXPECT_EQ(r->BodyOrder().size(), 6);

  // A ratio of 0:0 gives nothing to divide by. The build fails, and BuildPrintout() turns the
  // failure into a single message and a null report instead of letting it reach the caller.
  EXPECT_FALSE(BuildPrintout([&] { return wezwanie::BuildWezwanieReport(with("0:0"), margins); }));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: "))
      << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(boxes.LastPrompt().endsWith("!"));
}

// "Drukuj": the checks in their order, and the missing layout template.
TEST_F(Wezwania, PrintChecks) {
  // Stands by for the print window and dismisses it, so that a letter that passes the checks does
  // not leave the test waiting.
  ModalCapture capture;
  capture.Answer(
      "Drukuj", [](QDialog& d) { d.reject(); }, true);
  WezwaniePola p = Demand(true);
  p.numer.clear();
  // DrukujWezwanie() returns the letter or null. Null means it was refused, while a message
  // together with a letter is only a warning.
  EXPECT_FALSE(wezwanie::DrukujWezwanie(*CurrentDatabase, p));
  EXPECT_EQ(boxes.LastPrompt(), "Dane nie zostały wypełnione poprawnie!");
  // Zero, empty and not a number are refused alike, with the message for a missing number.
  for (const char* naleznosc : {"0", "", "abc"}) {
    p = Demand(true);
    p.naleznosc = naleznosc;
    boxes.Clear();
    EXPECT_FALSE(wezwanie::DrukujWezwanie(*CurrentDatabase, p));
    EXPECT_EQ(boxes.LastPrompt(), "Dane nie zostały wypełnione poprawnie!") << naleznosc;
  }
  // A number of blanks counts as filled.
  p = Demand(true);
  p.numer = "   ";
  boxes.Clear();
  EXPECT_TRUE(wezwanie::DrukujWezwanie(*CurrentDatabase, p));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();

  // A blank letter warns and prints without a recipient.
  p = Demand(true);
  p.inID.clear();
  // Both ids are missing here, yet the message is the one about the invoice, so that check comes
  // before the customer's.
  p.nKontrahent.clear();
  boxes.Clear();
  std::unique_ptr<VBReport> r = wezwanie::DrukujWezwanie(*CurrentDatabase, p);
  EXPECT_EQ(boxes.LastPrompt(), "Faktura nie została wybrana z listy!");
  ASSERT_TRUE(r);
  EXPECT_EQ(Caption(*r, 1), "");

  p = Demand(true);
  // The invoice's id is kept and only the customer's is missing, which leads to the other warning.
  // The letter is made all the same.
  p.nKontrahent.clear();
  boxes.Clear();
  EXPECT_TRUE(wezwanie::DrukujWezwanie(*CurrentDatabase, p));
  EXPECT_EQ(boxes.LastPrompt(),
            "Występuje niezgodność faktury dlatego wydruk może nie być kompletny w dane!");

  QFile::remove(program + "/szablony/wezwania/Wezwanie.txt");
  boxes.Clear();
  EXPECT_FALSE(wezwanie::DrukujWezwanie(*CurrentDatabase, Demand(true)));
  EXPECT_EQ(boxes.LastPrompt(), "Brak pliku z szablonem tekstu wezwania! Akcja zostanie przerwana.");

  QFile::remove(program + "/szablony/wezwania/Wezwanie.zvs");
  boxes.Clear();
  // The demand's wording is already deleted, so the note is used here: its own wording is still in
  // place and only the missing layout template can be the cause.
  EXPECT_FALSE(wezwanie::DrukujWezwanie(*CurrentDatabase, Note()));
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
}

// Amounts typed into the letter's boxes that no amount holds, or a sum due
// worked out beyond the bound, stop "Drukuj" with the dialog's own message:
// no print window. An ordinary 12,50 prints.
TEST_F(Wezwania, AmountsBeyondTheBoundStopTheLetter) {
  const qint64 id = Faktura("FV 1/2024", 1000, 200, platform::Today().addDays(-30));
  Dluznicy_wezwanie dialog(0, QString::number(id), QString::number(kontrahent));
  dialog.GetInfo();
  dialog.show();
  QApplication::processEvents();
  // Ticked so that the interest is part of every total worked out below.
  userinput::Click(dialog.Check1);
  // Typed into the box and left for the number box, so the sum follows.
  const auto type = [&](int box, const QString& text) {
    userinput::Click(dialog.poleWaluta[size_t(box)]);
    userinput::Retype(text);
    userinput::Click(dialog.poletxt[0]);
  };
  struct Case {
    const char* naleznosc;
    const char* wplaty;
  };
  // In the last pair the sum due is the problem: 900000000000000 less the negative payment gives
  // 1800000000000000.
  const Case cases[] = {{"1e308", "0"},
                        {"-1e308", "0"},
                        {"1e20", "0"},
                        {"1000", "1e308"},
                        {"1000", "922337203685478"},
                        {"900000000000000", "-900000000000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.naleznosc) + " " + c.wplaty);
    type(1, QString::fromUtf8(c.naleznosc));
    type(2, QString::fromUtf8(c.wplaty));
    // A new capture for each pair, so Shown() covers this press of "Drukuj" alone.
    ModalCapture capture;
    capture.Answer(
        "Drukuj", [](QDialog& d) { d.reject(); }, true);
    boxes.Clear();
    userinput::Click(dialog.ButtonOk);
    EXPECT_EQ(boxes.LastPrompt(), "Dane nie zostały wypełnione poprawnie!");
    EXPECT_TRUE(capture.Shown().isEmpty());
  }
  // The same dialog is used on after all the refusals, which shows that a refused amount does not
  // block it once it is corrected.
  type(1, QStringLiteral("12,50"));
  type(2, QStringLiteral("0"));
  ModalCapture capture;
  capture.Answer(
      "Drukuj", [](QDialog& d) { d.reject(); }, true);
  boxes.Clear();
  userinput::Click(dialog.ButtonOk);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(capture.Shown().size(), 1);
}

// Each amount box of the letter typed into and printed with "Drukuj" while
// it keeps the focus (the button takes none), the other amounts those of a
// letter that prints (1000,00 due, nothing paid): a number no letter
// prints is refused in its box with the dialog's message and no print
// window opens; 12,50 is the amount the letter prints for it.
TEST_F(Wezwania, EveryAmountBoxRefusesWhatNoLetterPrints) {
  const qint64 id = Faktura("FV 1/2024", 1000, 200, platform::Today().addDays(-30));
  // Declared before the capture and the lambdas that hold references to it, so it outlives them.
  QList<QStringList> letters;  // the table of every letter printed
  ModalCapture capture;
  capture.Answer(
      "Drukuj",
      [&letters](QDialog& d) {
        // The table is read while the print window is still open, from the reports that window is
        // about to print.
        const ReportsList& reports = static_cast<Drukuj&>(d).ReportsListRef();
        // An empty entry is added even when there is no report, so the number of entries equals
        // the number of print windows shown.
        letters << (reports.isEmpty() ? QStringList() : Rows(*reports[0]));
        d.reject();
      },
      true);
  // The amount of a printed row, the first line of its cell.
  const auto printed = [&letters](const QString& label) -> std::optional<double> {
    // No value means that nothing was printed or the row is missing, which differs from a printed
    // 0.
    if (letters.isEmpty()) return std::nullopt;
    // Rows() joins label and value with " | ", hence the 3 characters skipped. Cutting at the
    // first line break drops the amount in words: "12,50" is left for CDbl().
    for (const QString& row : letters.last())
      if (row.startsWith(label + " | "))
        return vb::CDbl(row.mid(label.size() + 3).section(QStringLiteral("\r\n"), 0, 0));
    return std::nullopt;
  };
  // RunTable() drives the dialog through these callbacks: open a window, prepare the other boxes,
  // press the button, and compare what came of it.
  numberboxes::Window letter;
  letter.open = [this, id] {
    // Each opening makes a new dialog loaded from the invoice, so a refused amount cannot carry
    // over to the next try.
    auto dialog = std::make_unique<Dluznicy_wezwanie>(0, QString::number(id), QString::number(kontrahent));
    dialog->GetInfo();
    dialog->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(dialog));
  };
  letter.prepare = [](QWidget& w, NumberBox& box) {
    auto& dialog = static_cast<Dluznicy_wezwanie&>(w);
    const char* others[] = {"1000", "1000", "0"};  // the total, the principal, the payments
    // Sets just the boxes that are not under test, so that a refusal can only come from the box
    // being typed into.
    for (int i = 0; i < 3; ++i)
      if (dialog.poleWaluta[size_t(i)] != &box) dialog.SetPoleWaluta(i, QString::fromLatin1(others[i]));
  };
  letter.save = [](QWidget& w) { userinput::Click(static_cast<Dluznicy_wezwanie&>(w).ButtonOk); };
  // The number of letters so far serves as the state: if it has not changed, nothing was printed.
  letter.snapshot = [&letters](QWidget&) { return QString::number(letters.size()); };
  letter.stored = [&printed](QWidget& w, NumberBox& box) -> std::optional<double> {
    auto& dialog = static_cast<Dluznicy_wezwanie&>(w);
    if (&box == dialog.poleWaluta[0]) return printed(QStringLiteral("Razem do zapłaty:"));
    // The payments have no row of their own and are worked back from the sum due. With 12,50 typed
    // as paid, the row says 987,50 and 1000 - 987,50 gives 12,50 again.
    const std::optional<double> due = printed(QStringLiteral("Kwota do zapłaty:"));
    if (!due) return std::nullopt;
    // What is due is the principal less the payments.
    return &box == dialog.poleWaluta[1] ? *due : 1000 - *due;
  };
  // Three amount boxes: the total, the principal and the payments.
  EXPECT_EQ(numberboxes::RunTable(letter), 3);
}

// Where every element of the letter stands: the margins, each section's
// labels and text boxes, each table's columns, and the pages.
QList<float> LetterPlaces(const VBReport& r) {
  // A flat list in a fixed order, so two letters can be compared index by index. The page count is
  // included as a float to catch a letter that runs onto another page.
  QList<float> places{r.MarginLeft(), r.MarginRight(), r.MarginTop(), float(r.PageCount())};
  for (int s = 0; s < r.SectionsCount(); ++s) {
    const VBReportSection& section = *r.Sections(s);
    for (int i = 0; i < section.GetLabelsCount(); ++i)
      places << section.Labels(i)->Left << section.Labels(i)->Width << section.Labels(i)->Top;
    for (int i = 0; i < section.GetTextBoxsCount(); ++i)
      places << section.TextBoxs(i)->Left << section.TextBoxs(i)->Width << section.TextBoxs(i)->Top;
  }
  for (int t = 0; t < r.TablesCount(); ++t)
    for (int c = 0; c < r.Tables(t)->GetColsCount(); ++c) places << r.Tables(t)->Cols(c)->Width;
  return places;
}

// The demand and the note made for a printer without edges and printed on
// one of 30-point edges chosen in the dialog: laid out as a letter made for
// that printer, from the same figures.
TEST_F(Wezwania, AnotherPrinterChosenInTheDialogLaysTheLetterOutAsABuildForIt) {
  ModalCapture capture;
  capture.Answer(
      "Drukuj", [](QDialog& d) { d.reject(); }, true);
  capture.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  // Margins of none: the letter stands on the printer's edges.
  for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny"})
    WriteIni("general", key, "0", "Kolvane.ini");
  const QString pdf = testsupport::TempDir() + "/wezwanie_krawedzie.pdf";
  for (const WezwaniePola& p : {Demand(true), Note()}) {
    SCOPED_TRACE(p.rodzaj == 0 ? "demand" : "note");
    // The edge is given in printer dots: 500 at 1200 to the inch are 30 points, the same edge the
    // print dialog sets below.
    reporttest::UsePdfPrinter(1200, 500);
    std::unique_ptr<VBReport> fresh = wezwanie::DrukujWezwanie(*CurrentDatabase, p);
    ASSERT_TRUE(fresh);
    // This letter does not go through RunPrintJob(), so its columns are sized and its layout
    // checked by hand before its places are compared with the printed one.
    fresh->SizeColumnsFromShares();
    fresh->CheckReport();

    // Back to a printer without edges, so the second letter starts from a different layout and has
    // to change when the printer is chosen.
    reporttest::UsePdfPrinter(1200, 0);
    std::unique_ptr<VBReport> report = wezwanie::DrukujWezwanie(*CurrentDatabase, p);
    ASSERT_TRUE(report);
    // The letter must carry the means to be built again; only then can the print job lay it out
    // for another printer.
    ASSERT_TRUE(report->HasBuild());
    // Stands in for the user in the system's print dialog: it sets up the chosen printer, and
    // returning true accepts it.
    reporttest::PrintDialogAnswer dialog([&pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setResolution(1200);
      printer.setPageSize(QPageSize(QPageSize::A4));
      printer.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Point);
      return true;
    });
    boxes.Clear();
    ASSERT_TRUE(RunPrintJob({report.get()}, nullptr)) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    // 30 points are 40 units at 96 to the inch. With margins of 0 in the settings, the whole
    // distance comes from the printer's edge.
    EXPECT_NEAR(report->MarginLeft(), 40, 0.01);
    const QList<float> want = LetterPlaces(*fresh);
    const QList<float> got = LetterPlaces(*report);
    // ASSERT, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "place " << i;
  }
}

TEST_F(Wezwania, NoTemplateRowRefusesTheLetter) {
  // The template file is still there; without its rows in the database the letter is refused with
  // the same message as for a missing file.
  CurrentDatabase->Execute("DELETE FROM szablony_drukow");
  EXPECT_FALSE(wezwanie::DrukujWezwanie(*CurrentDatabase, Note()));
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
}

// One demand on paper, as "Drukuj" in the dialog prints it.
TEST_F(Wezwania, DemandOnPaper) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // Skipped where the tool is missing, as the result can only be read back from the PDF with it.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QDate today = platform::Today();
  const qint64 id = Faktura("FV 1/2024", 1000, 200, today.addDays(-30));
  Dluznicy_wezwanie dialog(0, QString::number(id), QString::number(kontrahent));
  dialog.GetInfo();
  dialog.show();
  userinput::Click(dialog.Check1);
  // The demand's date starts at the current day and the invoice was due 30 days before, so the
  // total is 808,55 on whatever day the test runs.
  ASSERT_EQ(dialog.poleWaluta[0]->Text(), "808,55");
  ModalCapture capture;
  const QString pdf = testsupport::ArtifactsDir() + "/wezwanie.pdf";
  QFile::remove(pdf);
  capture.Answer("Drukuj", [&](QDialog& d) { d.reject(); });
  // "Drukuj" shows the print window and leaves the dialog open; the letter
  // is built again below from the fields the dialog hands over, to render
  // it.
  userinput::Click(dialog.ButtonOk);
  EXPECT_TRUE(capture.Unanswered().isEmpty());
  EXPECT_EQ(capture.Shown().size(), 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // Pola() reads the dialog's fields as they stand, so the letter rendered here rests on the same
  // input as the one just sent to the print window.
  const wezwanie::WezwaniePrintData data =
      wezwanie::LoadWezwaniePrintData(*CurrentDatabase, dialog.Pola(), today);
  std::unique_ptr<VBReport> r = wezwanie::BuildWezwanieReport(Template(), ReadPrintMargins());
  wezwanie::FillWezwanieReport(*r, data, Wording(0, 0));
  // The output name has to be set before PrintPages() starts the job on this printer.
  PrinterDC->setOutputFileName(pdf);
  PrepareReport(*r);
  ReportPages pages;
  RenderReports({r.get()}, pages);
  // ASSERT on the page count first: the texts expected below all belong on one sheet.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({r.get()})));
  QProcess run;
  // "-layout" keeps the columns of the page side by side, and the final "-" sends the text to
  // standard output, where it is read below.
  run.start(pdftotext, {"-layout", pdf, "-"});
  EXPECT_TRUE(run.waitForFinished(60000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  for (const char* expected : {"Wezwanie do zapłaty", "Odbiorca:", "Razem do zapłaty:", "808,55",
                               "osiemset osiem złotych 55/100", "(podpis)", "Firma Testowa"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // pdftotext ends a page with a form feed. One followed directly by a line break would mean a
  // further page beginning with an empty line.
  EXPECT_FALSE(text.contains("\f\n")) << "one page";
}

// The recipient's block and the firm's heading by the rule of every printed
// address, read back from the PDF: an empty part prints without its
// separator, an address of nothing is no line, "NIP:" stays. Before, a
// recipient with no address printed "Odbiorca Sp. z o.o. / , / NIP:".
TEST_F(Wezwania, EmptyAddressPartsLeaveNoSeparatorOnPaper) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const struct {
    const char* what;
    const char* kod;
    const char* miejscowosc;
    const char* ulica;
    const char* nip;
    const char* line;  // the address line, "" for none
  } cases[] = {
      {"no postcode, no street", "", "Łódź", "", "123-456-32-18", "Łódź"},
      {"no town", "90-001", "", "Piotrkowska 4", "123-456-32-18", "90-001, Piotrkowska 4"},
      {"no street", "90-001", "Łódź", "", "123-456-32-18", "90-001 Łódź"},
      {"no NIP", "90-001", "Łódź", "Piotrkowska 4", "", "90-001 Łódź, Piotrkowska 4"},
      {"nothing", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Customer and firm get the same address parts, without a WHERE clause, so each case tests the
    // recipient's block and the heading at once.
    CurrentDatabase->Execute("UPDATE kontrahenci SET kod = ?, miejscowosc = ?, ulica = ?, nip = ?",
                             {c.kod, c.miejscowosc, c.ulica, c.nip});
    CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET kod = ?, miejscowosc = ?, ul = ?, nip = ?",
                             {c.kod, c.miejscowosc, c.ulica, c.nip});
    std::unique_ptr<VBReport> r = Letter(Demand(false), kDzis, Wording(0, 0));
    const QString pdf = testsupport::ArtifactsDir() + "/wezwanie_adres.pdf";
    // Removed so that a failed print cannot pass on the file of the case before.
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(*r);
    ReportPages pages;
    RenderReports({r.get()}, pages);
    ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({r.get()})));
    QList<reporttest::Word> words;
    for (const reporttest::Sheet& sheet : reporttest::SheetsOf(pdf)) words += sheet.words;
    ASSERT_FALSE(words.isEmpty());
    QStringList all;
    for (const reporttest::Word& w : words) {
      all << w.text;
      // A comma standing as a word of its own would be the separator of an empty part.
      EXPECT_NE(w.text, ",") << "a lone separator at " << w.box.x() << "," << w.box.y();
      // Without a street nothing follows the town, so a comma attached to it, such as "Łódź,", is
      // wrong too.
      if (QString(c.ulica).isEmpty()) {
        EXPECT_NE(w.text, QString::fromUtf8(c.miejscowosc) + ",");
      }
    }
    // The words are joined by single blanks, which lets an address line be searched for regardless
    // of how the words are spaced on paper.
    const QString text = all.join(' ');
    EXPECT_EQ(text.count("NIP:"), 2) << text.toStdString();  // the firm's and the recipient's
    EXPECT_FALSE(text.contains(QString::fromUtf8("ŃIP"))) << text.toStdString();
    if (*c.line) {
      // At least twice: once in the firm's heading and once in the recipient's block. The case
      // with no address at all has no line to look for.
      EXPECT_GE(text.count(QString::fromUtf8(c.line)), 2) << text.toStdString();
    }
  }
}

// A new firm whose account was typed only in the first-settings wizard: the
// demand and the note, printed from the dialog, state it wherever the
// wording asks for it.
TEST_F(Wezwania, TheAccountTypedInTheWizardStandsInBothLetters) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
  // Clears the account and the bank, so the number found in the letters can only have come from
  // the wizard.
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET nr_konta = NULL, bank = NULL");
  const QString konto = "61 1090 1014 0000 0712 1981 2874";
  {
    // Limited to this block, so that the wizard's capture is gone before the one for the print
    // window is set up below.
    ModalCapture capture;
    capture.Answer("Opcje_kreator", [&](QDialog& shown) {
      auto& w = static_cast<Opcje_kreator&>(shown);
      userinput::Click(w.ButtonNext);
      userinput::Click(w.poleTxt[7]);
      // Ctrl+A selects what the field already holds, so the typing replaces it and does not add to
      // it.
      userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
      userinput::Type(konto);
      userinput::Click(w.poleTxt[8]);
      userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
      userinput::Type("Bank Testowy");
      // Four more presses of "Next", after the one that led to this page, take the wizard to its
      // end.
      for (int step = 1; step < 5; ++step) userinput::Click(w.ButtonNext);
    });
    ShowKreator("Firma Testowa");
    EXPECT_TRUE(capture.Unanswered().isEmpty());
  }
  // Checked and then cleared, so that the loop below can demand that printing shows no message at
  // all.
  ASSERT_EQ(boxes.Calls().size(), 1);  // the closing message alone
  boxes.Clear();

  const QDate today = platform::Today();
  const qint64 id = Faktura("FV 7/2024", 1000, 200, today.addDays(-30));
  const QString pdf = testsupport::ArtifactsDir() + "/wezwanie_konto.pdf";
  reporttest::PrintDialogAnswer toPdf([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  ModalCapture capture;
  capture.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  capture.Answer(
      "Drukuj",
      [](QDialog& window) {
        // Prints from the window first and then closes it; each of the two letters goes through
        // this same answer.
        testsupport::ClickButton(window, "Drukuj");
        testsupport::ClickButton(window, "Zamknij");
      },
      true);
  for (int rodzaj : {0, 1}) {
    SCOPED_TRACE(rodzaj);
    Dluznicy_wezwanie dialog(rodzaj, QString::number(id), QString::number(kontrahent));
    dialog.GetInfo();
    dialog.GetOdsetki();
    dialog.show();
    // Without this the second round could read the demand's PDF and pass or fail on the wrong
    // letter.
    QFile::remove(pdf);
    userinput::Click(dialog.ButtonOk);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    QProcess run;
    run.start(pdftotext, {pdf, "-"});
    EXPECT_TRUE(run.waitForFinished(60000));
    // simplified() turns line breaks into single blanks, so an account number broken across two
    // lines is still found in one piece.
    const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
    // The demand names it above and below its table, the note below.
    EXPECT_EQ(text.count("nr " + konto), rodzaj == 0 ? 2 : 1) << text.toStdString();
    // "nr ." is what the sentence would look like with an empty account filled in.
    EXPECT_FALSE(text.contains("nr .")) << text.toStdString();
  }
  EXPECT_TRUE(capture.Unanswered().isEmpty());
}

}  // namespace

#include "dluznicy_wezwanie_test.moc"
