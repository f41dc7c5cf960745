/*
 * Fills and prints a correction invoice. KorektaPrint has BuildKorektaPrintout read the template,
 * lay out an empty report, load the records and pass both to FillKorekta, which writes the first
 * copy in full, has FillCopies repeat it and then captions the copies. The exchange rate, the
 * currency symbol and the choice of showing złoty amounts travel together in a Currency, which has
 * to be set before the amounts are written. Bad or missing data throws during the filling and ends
 * in a message and no report. A finished report keeps a closure that can build it again from the
 * same records.
 */
#include "invoices/print/korektaprint.h"

#include <QDateTime>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "invoices/korekta_sumy.h"
#include "invoices/print/invoiceprint_data.h"
#include "invoices/print/korektalayout.h"
#include "invoices/print/layout_common.h"
#include "invoices/print/printcopy.h"
#include "invoices/print/stamp.h"
#include "invoices/sumator.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/reporterror.h"
#include "shared/files.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/words.h"

using namespace invoiceprint;

namespace {

QString F(double value) { return vb::Format(value, QStringLiteral("0.00")); }

// Null and a value that is no date both stop the printout with an error; neither prints as an
// empty text.
QString DateText(const QVariant& value) {
  const QDateTime date = vb::CDate(value);
  if (!value.isValid() || value.isNull()) ThrowNull();
  if (!date.isValid()) ThrowTypeMismatch();
  return vb::FormatDate(date, QStringLiteral("dd.mm.yyyy"));
}

// A date printed in full, or as month and year when its mini flag is 1;
// Null raises the Null error.
QString RequiredPrintDate(const QVariant& date, const QVariant& mini) {
  // PrintDate alone would return "" for Null, so this check is what makes a missing date an error.
  if (!date.isValid() || date.isNull()) ThrowNull();
  return PrintDate(date, mini);
}

// The defaults describe a złoty invoice: rate 1, no symbol. FillKorekta sets calc first, then
// foreign, and the rate and symbol only when foreign is true. calc has no effect on its own; it is
// tested together with foreign.
struct Currency {
  double rate = 1.0;  // R
  bool foreign = false;
  bool calc = false;  // C: the złoty amounts beside the document currency's
  QString symbol;     // S
};

// Table E: the totals of the old or the new lines.
void FillTotals(VBReportSection& s, const cSumator& t, const Currency& cur, bool old) {
  const QString extraBreak = old ? QStringLiteral("\r\n") : QString();
  // Two-line cells: the document currency above, złoty below, in the same order as the two lines
  // of the caption. In the other branch each cell has a single amount without a unit.
  if (cur.rate != 0 && cur.foreign && cur.calc) {
    s.Labels(0)->Caption =
        QStringLiteral("Razem (") + cur.symbol + QStringLiteral("):\r\nRazem (zł):") + extraBreak;
    s.Labels(0)->Font.Bold = false;
    const QString sym = QLatin1Char(' ') + cur.symbol + QStringLiteral("\r\n");
    s.TextBoxs(0)->Text = F(t.RazemNetto()) + sym + F(t.RazemWalutaNetto()) + QStringLiteral(" zł");
    s.TextBoxs(1)->Text = F(t.RazemVat()) + sym + F(t.RazemWalutaVat()) + QStringLiteral(" zł");
    s.TextBoxs(2)->Text = F(t.RazemBrutto()) + sym + F(t.RazemWalutaBrutto()) + QStringLiteral(" zł");
  } else {
    s.Labels(0)->Caption = QStringLiteral("Razem:") + extraBreak;
    s.TextBoxs(0)->Text = F(t.RazemNetto());
    s.TextBoxs(1)->Text = F(t.RazemVat());
    s.TextBoxs(2)->Text = F(t.RazemBrutto());
  }
}

// Table D: one line row, before or after the correction.
void FillLineRow(VBReportTable& table, int number, const QStringList& line, const QString& nazwa,
                 const QString& indeks, const QString& jm, const QString& sww, const QString& ilosc,
                 double brutto, const QString& vat, const Currency& cur) {
  // The amounts taken from line are those computed by the summing, found by cSumator index. The
  // unit gross price, the VAT rate and the quantity come from the caller, as the record has them,
  // so the same function serves both tables.
  const int row = table.AddRow();
  table.SetCellText(row, 0, number);
  table.SetCellText(row, 1, nazwa);
  table.SetCellText(row, 2, indeks);
  table.SetCellText(row, 3, jm);
  table.SetCellText(row, 4, sww);
  table.SetCellText(row, 5, ilosc);
  table.SetCellText(row, 6, F(cSumator::Value(line.at(cSumator::LineNetto))));
  table.SetCellText(row, 7, F(brutto));
  table.SetCellText(row, 8, F(cSumator::Value(line.at(cSumator::LineWartNetto))));
  table.SetCellText(row, 9, vat);
  table.SetCellText(row, 10, F(cSumator::Value(line.at(cSumator::LineWartVat))));
  table.SetCellText(row, 11, F(cSumator::Value(line.at(cSumator::LineWartBrutto))));
  // Appends to the cell texts written above, so it has to come last. The five columns are the
  // money ones; quantity (5) and VAT rate (9) get no symbol. With symbol X, "12,00" becomes "12,00
  // X".
  if (cur.foreign && cur.calc)
    for (int c : {6, 7, 8, 10, 11})
      table.SetCellText(row, c, table.CellText(row, c) + QLatin1Char(' ') + cur.symbol);
}

void FillHeader(VBReport& report, const PrintRecord& inv, const std::optional<PrintRecord>& company,
                const clsOptions& options, bool foreign) {
  VBReportSection& top = SectionOf(report, QStringLiteral("top[0]"));
  const QVariant rodzaj = inv.Field(QStringLiteral("rodzaj"));
  // Only a stored 0 makes it a sale; Null does not. The flag decides which of boxes 3 and 4 gets
  // the company and which the contractor, and whether a stamp is printed at all.
  const bool sale = rodzaj.isValid() && !rodzaj.isNull() && ToNumber(rodzaj) == 0;
  // The bank account comes from the invoice, not from the company row. The same pairs serve the
  // stamp and the company box.
  const QList<StampPair> companyPairs =
      CompanyPairs(foreign, inv.Field(QStringLiteral("konto_numer")),
                   inv.Field(QStringLiteral("konto_nazwa")), inv.Field(QStringLiteral("konto_bic")));
  if (company) {
    top.TextBoxs(0)->Text = NzStr(company->Field(QStringLiteral("Miejscowosc_wystawianie"))) +
                            QLatin1Char(' ') + DateText(inv.Field(QStringLiteral("korekta_data"))) +
                            QStringLiteral(" r.");
    if (sale && IsTrue(company->Field(QStringLiteral("pieczatka")))) {
      QString stamp = options.GetOption(QStringLiteral("faktury_add_pieczatka"));
      top.TextBoxs(1)->Text = FillTemplate(stamp, companyPairs, *company);
    }
  }
  // Appended, not assigned: a second filling of the same report would add the number twice, so a
  // build again starts from a new layout.
  top.TextBoxs(2)->Text += QStringLiteral(" NR ") + NzStr(inv.Field(QStringLiteral("korekta_numer")));
  // A missing company row ends the printout here. The check must stay above the next lines, which
  // dereference company.
  if (!company) throw ReportError(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  QString firm = options.GetOption(QStringLiteral("faktury_add_firma"));
  top.TextBoxs(sale ? 3 : 4)->Text = FillTemplate(firm, companyPairs, *company);
  QString contractor = options.GetOption(QStringLiteral("faktury_add_kontrahent"));
  // The invoice record doubles as the contractor's, because LoadInvoiceRecord joins the
  // contractor's columns to it.
  top.TextBoxs(sale ? 4 : 3)->Text = FillTemplate(contractor, ContractorPairs(foreign, false), inv);
  top.TextBoxs(5)->Text = RequiredPrintDate(inv.Field(QStringLiteral("data_sprzedazy")),
                                            inv.Field(QStringLiteral("data_sprzedazy_mini")));
  top.TextBoxs(6)->Text = NzStr(inv.Field(QStringLiteral("korekta_sposob")));
  // With the flag set a payment date is required, and Null raises an error. Without it the date's
  // caption is cleared, so no label stands beside an empty box.
  if (IsTrue(inv.Field(QStringLiteral("is_termin"))))
    top.TextBoxs(7)->Text = RequiredPrintDate(inv.Field(QStringLiteral("termin_zaplaty")),
                                              inv.Field(QStringLiteral("termin_zaplaty_mini")));
  else
    top.Labels(6)->Caption.clear();
}

// Copies by name from copy 0, which must be filled completely before. A section or table that
// FillKorekta starts to fill has to be added to these lists, or the later copies stay blank there.
// The "noname" captions are left out, since the layout writes them in every copy.
void FillCopies(const VBReport& report, int copies) {
  const char* sections[] = {"top",        "korekta_dane", "waluta", "razem_stare",
                            "razem_nowe", "roznice_pod",  "bottom", "podpisy"};
  const char* tables[] = {"tabela_big_stare", "tabela_big_nowe", "tabela_small"};
  for (int k = 1; k < copies; ++k) {
    const QString to = QStringLiteral("[%1]").arg(k);
    for (const char* base : sections) {
      const VBReportSection& from = SectionOf(report, QLatin1String(base) + QStringLiteral("[0]"));
      VBReportSection& target = SectionOf(report, QLatin1String(base) + to);
      CopyCaptions(from, target);
      CopyTexts(from, target);
    }
    CopyImages(SectionOf(report, QStringLiteral("top[0]")), SectionOf(report, QStringLiteral("top") + to));
    for (const char* base : tables)
      CopyRows(TableOf(report, QLatin1String(base) + QStringLiteral("[0]")),
               TableOf(report, QLatin1String(base) + to));
  }
}

// Fills the correction's layout from the records read.
void FillKorekta(VBReport& report, const PrintRecord& inv, const std::optional<PrintRecord>& company,
                 const QVector<PrintRecord>& lines, int copies, bool withOriginal,
                 const clsOptions& options) {
  Currency cur;
  // Read for every invoice, also one in złoty, so a Null or unreadable option stops the printout
  // either way.
  cur.calc = ToBool(options.GetOption(QStringLiteral("waluta_calc")));
  QString title = QStringLiteral("FAKTURA VAT");
  // The presence of the program file marza.is, not a field of the invoice, adds MARŻA to the
  // report's title.
  if (FileExists(platform::ProgramFile(QStringLiteral("marza.is"))) == 1) title += QStringLiteral(" MARŻA");
  report.Title =
      title + QStringLiteral(" KORYGUJĄCA NR ") + NzStr(inv.Field(QStringLiteral("korekta_numer")));
  const bool paid = IsTrue(inv.Field(QStringLiteral("IsPaid")));
  // Both names are required: a Null raises the error here, before the first section is filled,
  // although they are written only at the end.
  const QString issuer = ToText(inv.Field(QStringLiteral("korekta_osoba")));
  const QString recipient = ToText(inv.Field(QStringLiteral("korekta_osoba2")));

  const QVariant kurs = inv.Field(QStringLiteral("waluta_kurs"));
  // The rate alone decides: 4,25 makes the invoice foreign, while 1 or Null makes it a złoty
  // invoice whatever its symbol says. FillHeader needs the answer, so it is worked out first.
  cur.foreign = kurs.isValid() && !kurs.isNull() && ToNumber(kurs, companydb::faktury::waluta_kurs) != 1;
  FillHeader(report, inv, company, options, cur.foreign);

  if (cur.foreign) {
    cur.rate = ToNumber(kurs, companydb::faktury::waluta_kurs);
    cur.symbol = CurrencyDisplay(ToText(inv.Field(QStringLiteral("waluta_symbol"))));
    // The note begins with a line break, which sets it off from the section above. The rate and
    // the rate table are added only when złoty amounts are shown as well.
    QString note = QStringLiteral("\r\nWaluta dokumentu: ") + NzStr(inv.Field(QStringLiteral("waluta")));
    if (cur.calc)
      note += QStringLiteral(", kurs: ") + vb::CStr(kurs) + QStringLiteral(" zł/1 ") +
              NzStr(inv.Field(QStringLiteral("waluta_symbol"))) + QStringLiteral("\r\n") +
              NzStr(inv.Field(QStringLiteral("waluta_tabela")));
    SectionOf(report, QStringLiteral("waluta[0]")).TextBoxs(0)->Text = note;
  }

  VBReportSection& dane = SectionOf(report, QStringLiteral("korekta_dane[0]"));
  dane.TextBoxs(0)->Text = ToText(inv.Field(QStringLiteral("numer")));
  dane.TextBoxs(1)->Text = DateText(inv.Field(QStringLiteral("data_wystawienia")));
  dane.TextBoxs(2)->Text = ToText(inv.Field(QStringLiteral("korekta_tytul")));

  // Each stored line carries both states, so one entry holds the old and the corrected quantity,
  // VAT rate and gross price; the discount is common to both.
  QList<korektasumy::Linia> linie;
  linie.reserve(lines.size());
  for (const PrintRecord& line : lines) {
    korektasumy::Linia l;
    l.ilosc = ToNumber(line.Field(QStringLiteral("ilosc")), companydb::faktury_pola::ilosc);
    l.vat = ToText(line.Field(QStringLiteral("vat")));
    l.brutto = ToNumber(line.Field(QStringLiteral("brutto")), companydb::faktury_pola::brutto);
    // The discount is taken as "0.00" prints it, so the sums use two decimals even if more are
    // stored. It goes past ToNumber, so the Null and type checks made for the quantities and
    // prices do not apply to it.
    l.upust =
        Printed(companydb::Read(line.Field(QStringLiteral("upust")), companydb::faktury_pola::upust).Summed(),
                QStringLiteral("0.00"));
    l.korektaIlosc =
        ToNumber(line.Field(QStringLiteral("korekta_ilosc")), companydb::faktury_pola::korekta_ilosc);
    l.korektaVat = ToText(line.Field(QStringLiteral("korekta_vat")));
    l.korektaBrutto =
        ToNumber(line.Field(QStringLiteral("korekta_brutto")), companydb::faktury_pola::korekta_brutto);
    linie.append(l);
  }
  // For a złoty invoice the rate is still the default 1. The references below point into sumy,
  // which therefore has to stay alive to the end of the function.
  const korektasumy::Sumy sumy = korektasumy::Sumuj(linie, cur.rate);
  const cSumator& before = sumy.stare;
  const cSumator& after = sumy.nowe;
  const cSumator& difference = sumy.roznica;

  VBReportTable& oldTable = TableOf(report, QStringLiteral("tabela_big_stare[0]"));
  VBReportTable& newTable = TableOf(report, QStringLiteral("tabela_big_nowe[0]"));
  // linie, sumy.liniaStara and lines are matched by index, so the loop above must add exactly one
  // entry per line, in order, and skip none. The quantity is printed as the text of the stored
  // value, not through the "0.00" pattern.
  for (int i = 0; i < lines.size(); ++i) {
    const PrintRecord& line = lines[i];
    FillLineRow(oldTable, i + 1, sumy.liniaStara[i], ToText(line.Field(QStringLiteral("nazwa"))),
                ToText(line.Field(QStringLiteral("indeks"))), ToText(line.Field(QStringLiteral("jm"))),
                ToText(line.Field(QStringLiteral("sww"))), ToText(line.Field(QStringLiteral("ilosc"))),
                linie[i].brutto, linie[i].vat, cur);
  }
  FillTotals(SectionOf(report, QStringLiteral("razem_stare[0]")), before, cur, true);
  // Same lines, same numbering: row n here is the corrected state of row n in the old table. The
  // texts come from the korekta_ fields, and a Null in one of them raises the error.
  for (int i = 0; i < lines.size(); ++i) {
    const PrintRecord& line = lines[i];
    FillLineRow(newTable, i + 1, sumy.liniaNowa[i], ToText(line.Field(QStringLiteral("korekta_nazwa"))),
                ToText(line.Field(QStringLiteral("korekta_indeks"))),
                ToText(line.Field(QStringLiteral("korekta_jm"))),
                ToText(line.Field(QStringLiteral("korekta_sww"))),
                ToText(line.Field(QStringLiteral("korekta_ilosc"))), linie[i].korektaBrutto,
                linie[i].korektaVat, cur);
  }

  VBReportTable& rates = TableOf(report, QStringLiteral("tabela_small[0]"));
  const bool two = cur.foreign && cur.calc;
  const QString unit = two ? QStringLiteral(" zł") : QString();
  // One row per VAT rate in the difference, not per invoice line.
  for (int i = 0; i < difference.StawkiCount(); ++i) {
    const int row = rates.AddRow();
    auto v = [&](int c) { return F(cSumator::Value(difference.StawkiItem(i, c))); };
    rates.SetCellText(row, 1, difference.StawkiItem(i, cSumator::RowStawka));
    const int pln[3] = {cSumator::RowPlnNetto, cSumator::RowPlnVat, cSumator::RowPlnBrutto};
    const int document[3] = {cSumator::RowNetto, cSumator::RowVat, cSumator::RowBrutto};
    // The three amounts go to columns 0, 2 and 3; column 1 already holds the rate. Here złoty
    // stands on the first line and the document currency on the second, the reverse of the total
    // rows.
    const int cells[3] = {0, 2, 3};
    for (int j = 0; j < 3; ++j) {
      QString text = v(pln[j]) + unit;
      if (two) text += QStringLiteral("\r\n") + v(document[j]) + QLatin1Char(' ') + cur.symbol;
      rates.SetCellText(row, cells[j], text);
    }
  }

  FillTotals(SectionOf(report, QStringLiteral("razem_nowe[0]")), after, cur, false);
  VBReportSection& roznice = SectionOf(report, QStringLiteral("roznice_pod[0]"));
  // Filled here and not by FillTotals because the caption reads "Różnica". The document currency
  // is again the first line.
  if (two) {
    roznice.Labels(0)->Caption =
        QStringLiteral("Różnica (") + cur.symbol + QStringLiteral("):\r\nRóżnica (zł):");
    roznice.Labels(0)->Font.Bold = false;
    const QString sym = QLatin1Char(' ') + cur.symbol + QStringLiteral("\r\n");
    roznice.TextBoxs(0)->Text =
        F(difference.RazemNetto()) + sym + F(difference.RazemWalutaNetto()) + QStringLiteral(" zł");
    roznice.TextBoxs(1)->Text =
        F(difference.RazemVat()) + sym + F(difference.RazemWalutaVat()) + QStringLiteral(" zł");
    roznice.TextBoxs(2)->Text =
        F(difference.RazemBrutto()) + sym + F(difference.RazemWalutaBrutto()) + QStringLiteral(" zł");
  } else {
    roznice.Labels(0)->Caption = QStringLiteral("Różnica:");
    roznice.TextBoxs(0)->Text = F(difference.RazemNetto());
    roznice.TextBoxs(1)->Text = F(difference.RazemVat());
    roznice.TextBoxs(2)->Text = F(difference.RazemBrutto());
  }

  // A difference that rounds to 0,00 counts as no return.
  const double gross = vb::R2(difference.RazemBrutto());
  // Printed without its sign, since the caption below tells the direction: a difference of -20
  // gives "Do zwrotu:" with 20,00.
  const QString amount = F(std::fabs(gross));
  VBReportSection& bottom = SectionOf(report, QStringLiteral("bottom[0]"));
  // A return takes precedence over the paid flag: a paid invoice with a negative difference still
  // reads "Do zwrotu:". When neither applies, the layout's "Do zapłaty:" stays.
  if (gross < 0)
    bottom.Labels(0)->Caption = QStringLiteral("Do zwrotu:");
  else if (paid)
    bottom.Labels(0)->Caption = QStringLiteral("Zapłacono: ");
  bottom.TextBoxs(0)->Text = amount + QLatin1Char(' ') + (cur.foreign ? cur.symbol : QStringLiteral("zł"));
  // The words are made from the text already printed in figures, so both show the same rounded
  // amount. A złoty invoice passes "PLN" here, while the figures carry "zł".
  bottom.TextBoxs(1)->Text = KwotaSlownie(amount, cur.foreign ? cur.symbol : QStringLiteral("PLN"));

  VBReportSection& podpisy = SectionOf(report, QStringLiteral("podpisy[0]"));
  podpisy.TextBoxs(0)->Text = issuer;
  podpisy.TextBoxs(1)->Text = recipient;

  // Must follow the last write to copy 0; anything written there later would appear in the first
  // copy only.
  FillCopies(report, copies);
  // Done after the copying, which takes over the captions of copy 0 and would overwrite these.
  // With 3 copies and an original, copies 1 and 2 are captioned; without an original all three
  // are.
  for (int k = withOriginal ? 1 : 0; k < copies; ++k)
    SectionOf(report, QStringLiteral("top[%1]").arg(k)).Labels(1)->Caption = QStringLiteral("KOPIA");
}

}  // namespace

std::unique_ptr<VBReport> BuildKorektaPrintout(const QString& id, int copies, bool withOriginal,
                                               const QString& templatePath) {
  // The template and the margins, read once and kept with the build for
  // its build again on another printer.
  std::optional<LayoutInputs> inputs;
  if (PrinterReady()) inputs = ReadLayoutInputs(templatePath, true, QStringLiteral("."));
  std::unique_ptr<VBReport> report = inputs ? LayOutKorektaReport(copies, *inputs) : nullptr;
  // One message covers all three causes: no printer, no layout inputs, or a failed build.
  if (!report) {
    vb::MsgBox(QStringLiteral("Wystąpił błąd przy generowaniu raportu!"), vb::vbCritical);
    return nullptr;
  }
  try {
    // Thrown inside the try so that it reaches the user through the same handler as a failed read.
    if (!CurrentDatabase) throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    db::Database& database = *CurrentDatabase;
    bool isId = false;
    // Takes a single identifier: " 15 " is accepted after trimming, while "15;16" is no number.
    // Such a text skips the database and ends in the not-found message below.
    const qint64 invoiceId = id.trimmed().toLongLong(&isId);
    PrintedInvoice read = isId ? LoadPrintedInvoice(database, invoiceId) : PrintedInvoice{};
    const std::optional<PrintRecord> invoice = std::move(read.invoice);
    if (!invoice) {
      vb::MsgBox(
          QStringLiteral("Nie znaleziono faktury o identyfikatorze %1! Nic nie zostało wydrukowane.").arg(id),
          vb::vbExclamation);
      return nullptr;
    }
    // May be none; that is not tested here but makes FillHeader throw.
    const std::optional<PrintRecord> company = std::move(read.company);
    const QVector<PrintRecord> lines = std::move(read.lines);
    // The options of the login, read afresh when no main window holds them.
    const auto options = std::make_shared<const clsOptions>(AppOptions ? *AppOptions : clsOptions());
    // Works on a shared, unchanging copy of the options, so a later build does not depend on
    // AppOptions still existing or holding the same values.
    FillKorekta(*report, *invoice, company, lines, copies, withOriginal, *options);
    // Built again from the same records, template and settings for another
    // printer.
    report->KeepBuild([=, layout = *inputs]() -> std::unique_ptr<VBReport> {
      // Everything used here was captured by value, the layout inputs included, because the
      // closure outlives this function's locals. It starts from a new layout, since the filling
      // appends rows and texts. An error thrown in such a later run goes to the code that runs the
      // closure, not to the handlers below.
      std::unique_ptr<VBReport> again = LayOutKorektaReport(copies, layout);
      if (again) FillKorekta(*again, *invoice, company, lines, copies, withOriginal, *options);
      return again;
    });
    return report;
  } catch (const ReportError& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
  }
  // Reached only after a handler has shown its message. The partly filled report is freed on
  // return and does not get to the caller.
  return nullptr;
}

void KorektaPrint(const QString& id, int copies, bool withOriginal, const QString& templatePath) {
  // Leaves before the build, so that without a printer the message about a failed report does not
  // follow.
  if (!PrinterReady()) return;
  std::unique_ptr<VBReport> report = BuildKorektaPrintout(id, copies, withOriginal, templatePath);
  // Null means the user has already been told. The report is owned here and freed when this
  // function returns, after PrintReport has come back.
  if (report) PrintReport(report.get());
}
