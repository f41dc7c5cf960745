#pragma once
// A new firm's company file as CurrentDatabase with its options, a 1200-dpi
// PDF printer, and the invoices of the worked example: sale invoice
// "07/03/24" of 5 March 2024 from a firm in Kraków, three lines.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <functional>

#include "database/companydb.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace invoicetest {

// The program's default template (the program folder as the run started,
// whatever a test points it at later).
inline QString DefaultTemplate() {
  static const QString path = platform::ProgramFolder() + "/szablony/faktury/Domyslny.zvs";
  return path;
}

// A copy of the default template with entries changed (key -> whole value;
// an empty value removes the entry's line).
inline QString TemplateWith(const QList<std::pair<QString, QString>>& changes) {
  QString text = ReadTemplateFile(DefaultTemplate());
  QStringList lines = text.split("\r\n");
  for (const auto& [key, value] : changes) {
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i].section(' ', 0, 0) == key && lines[i].contains(' ')) {
        found = true;
        if (value.isNull())
          lines.removeAt(i);
        else
          lines[i] = key + ' ' + value;
        break;
      }
    }
    if (!found && !value.isNull()) lines.append(key + ' ' + value);
  }
  static int counter = 0;
  const QString path = testsupport::TempDir() + QString("/szablon%1.zvs").arg(++counter);
  EXPECT_TRUE(WriteTemplateFile(path, lines.join("\r\n")));
  return path;
}

struct Line {
  QString nazwa;
  double ilosc;
  QString brutto;  // as stored: the general number text with a decimal comma
  QString vat;
  double upust;
};

class InvoicePrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefaultTemplate();  // pinned before a test points the program folder elsewhere
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
    const QString path = testsupport::TempDir() + "/BazaDanych.zvd";
    {
      vb::MsgBoxCapture quiet;
      ASSERT_TRUE(CreateCompanyDatabase(path));
    }
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    WriteCompanySeedRows(*CurrentDatabase, "Kolvane Test Sp. z o.o.");
    CurrentDatabase->Execute(
        "UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Kraków', miejscowosc = 'Kraków', kod = "
        "'30-001', "
        "ul = 'Floriańska 1', nip = '676-000-00-00', regon = '123456789', tel = '12 345 67 89'");
    ReloadOptions();
  }
  void TearDown() override {
    AppOptions.reset();
    CloseRecordset();
    CurrentDatabase.reset();
    reporttest::ResetPrinterState();
    platform::SetProgramFolder(QString());
  }

  // The margins a user keeps in the printer settings, in screen pixels.
  static void UsePrintMargins() {
    for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                            "Drukarka_Margines_Dolny"})
      WriteIni("general", key, "38", "Kolvane.ini");
  }
  // While the answer lives, the print dialog answers with the 1200-dpi PDF
  // printer writing to pdf, with the margins a user keeps.
  [[nodiscard]] static std::unique_ptr<reporttest::PrintDialogAnswer> PrintToPdf(const QString& pdf) {
    auto answer = std::make_unique<reporttest::PrintDialogAnswer>([pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setResolution(1200);
      printer.setPageSize(QPageSize(QPageSize::A4));
      printer.setPageMargins(QMarginsF(0, 0, 0, 0));
      return true;
    });
    UsePrintMargins();
    return answer;
  }
  // Runs `print`, the print window answered as a user does ("Drukuj", then
  // "Zamknij"); no message box may show.
  static void PrintThroughTheWindow(const std::function<void()>& print) {
    ModalCapture modal;
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed);
    modal.Answer("Drukuj", [](QDialog& window) {
      testsupport::ClickButton(window, "Drukuj");
      testsupport::ClickButton(window, "Zamknij");
    });
    vb::MsgBoxCapture boxes;
    print();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  static void ReloadOptions() { AppOptions = std::make_unique<clsOptions>(); }
  static void SetOption(const QString& name, const QString& value) {
    CurrentDatabase->Execute("UPDATE options SET wartosc = ? WHERE nazwa = ?", {value, name});
    ReloadOptions();
  }

  // A contractor and a sale invoice of it; returns the invoice id.
  static qint64 AddInvoice(const QString& numer, const QList<Line>& lines,
                           const QVariantMap& overrides = {}) {
    CurrentDatabase->Execute(
        "INSERT INTO kontrahenci (kat, nazwisko, kod, miejscowosc, ulica, nip, regon, nr_konta, bank, tel) "
        "VALUES (1, 'Odbiorca Sp. z o.o.', '00-950', 'Warszawa', 'Marszałkowska 10', '525-000-00-00', "
        "'987654321', '11 2222 3333', 'Bank Polski', '22 111 22 33')");
    const qint64 contractor = CurrentDatabase->LastInsertId();
    QVariantMap values{
        {"numer", numer},
        {"data_wystawienia", QDate(2024, 3, 5)},
        {"data_sprzedazy", QDate(2024, 3, 5)},
        {"termin_zaplaty", QDate(2024, 3, 19)},
        {"sposob", "przelew"},
        {"nazwisko", "Odbiorca Sp. z o.o."},
        {"kod", "00-950"},
        {"miejscowosc", "Warszawa"},
        {"ulica", "Marszałkowska 10"},
        {"nip", "525-000-00-00"},
        {"rodzaj", 0},
        {"id_kontrahent", contractor},
        {"is_termin", true},
        {"is_zaplacono", false},
        {"proforma", false},
        {"waluta_kurs", 1.0},
        {"waluta", ""},
        {"waluta_symbol", ""},
        {"waluta_tabela", ""},
        {"konto_numer", "10 1010 1010"},
        {"konto_nazwa", "Bank Firmy"},
        {"konto_bic", "BFPLPLPW"},
        {"osoba", "Jan Kowalski"},
        {"osoba2", "Anna Nowak"},
        {"uwagi", ""},
        {"addfield", ""},
        {"wplaty", 100.0},
        {"korekta_numer", "01/03/24"},
        {"korekta_data", QDate(2024, 3, 20)},
        {"korekta_tytul", "Zwrot towaru"},
        {"korekta_sposob", "przelew"},
        {"korekta_osoba", "Jan Kowalski"},
        {"korekta_osoba2", "Anna Nowak"},
    };
    for (auto it = overrides.begin(); it != overrides.end(); ++it) values[it.key()] = it.value();
    QStringList names;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
      names << it.key();
      params << it.value();
    }
    CurrentDatabase->Execute("INSERT INTO faktury (" + names.join(", ") + ") VALUES (" +
                                 QStringList(names.size(), "?").join(", ") + ")",
                             params);
    const qint64 id = CurrentDatabase->LastInsertId();
    for (const Line& l : lines)
      CurrentDatabase->Execute(
          "INSERT INTO faktury_pola (kat, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust, korekta_nazwa, "
          "korekta_indeks, korekta_jm, korekta_sww, korekta_ilosc, korekta_brutto, korekta_vat) "
          "VALUES (?, ?, '', 'szt.', '', ?, ?, ?, ?, ?, '', 'szt.', '', ?, ?, ?)",
          {id, l.nazwa, l.ilosc, l.brutto, l.vat, l.upust, l.nazwa, l.ilosc,
           vb::CDbl(l.brutto) * (1 - l.upust / 100), l.vat});
    return id;
  }

  // The worked example's lines.
  static QList<Line> ExampleLines() {
    return {{"Usługa serwisowa", 2, "123", "23", 10},
            {"Książka", 1, "54", "8", 0},
            {"Kabel zasilający", 3, "12,3", "23", 0}};
  }
  static qint64 AddExample(const QVariantMap& overrides = {}) {
    return AddInvoice("07/03/24", ExampleLines(), overrides);
  }
};

// The text of one page of a PDF (pdftotext), or of all with page 0.
inline QString PdfText(const QString& pdf, int page, bool bbox = false) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  QStringList args;
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  if (bbox) args << "-bbox";
  args << pdf << "-";
  QProcess run;
  run.start(pdftotext, args);
  run.waitForFinished(60000);
  return QString::fromUtf8(run.readAllStandardOutput());
}

inline QString Collapsed(QString text) { return text.simplified(); }

}  // namespace invoicetest
