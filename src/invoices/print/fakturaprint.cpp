/*
 * Turns a list of invoice ids into filled reports and prints them. BuildFakturaReports reads each
 * invoice from the database, then lays out and fills copy 0 step by step, clones it into the
 * further copies and captions each copy. The steps share one InvoiceFill: the currency note sets
 * the symbol, the lines feed the summing engine, and the VAT table, totals and payment read it, so
 * their order matters. A shared marker records the current step for the error message. The build
 * is all or nothing: if one invoice fails, FakturaPrint prints none.
 */
#include "invoices/print/fakturaprint.h"

#include <QDateTime>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "invoices/print/fakturalayout.h"
#include "invoices/print/invoiceprint_data.h"
#include "invoices/print/layout_common.h"
#include "invoices/print/printcopy.h"
#include "invoices/print/stamp.h"
#include "invoices/sumator.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/reporterror.h"
#include "shared/files.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

using namespace invoiceprint;

namespace {

// Everything the fill of one invoice reads.
struct InvoiceFill {
  // The reference members point into one run of the build, so this struct must not outlive that
  // run.
  VBReport& report;
  const clsOptions& options;
  const PrintRecord& invoice;
  const std::optional<PrintRecord>& company;
  // Filled by FillLines, closed by Sumuj in FillVatTable, and read after that by FillTotals and
  // FillPayment.
  cSumator& sum;
  bool walutaCalc = false;
  // Chooses the pattern of unit net prices only; the other amounts keep two decimals.
  bool doklFak = false;
  // Exactly 1.0 means an invoice in złoty; FillCurrencyNote then leaves the symbol empty.
  double rate = 1.0;
  QString symbol;  // the display symbol; set on a foreign-currency invoice
  // Number of the step in progress, shown after "FakturaPrint:" when an error is caught. The
  // values only tell places apart and are not in numeric order.
  int& marker;
};

// An amount out of every bound (stored so by an older version) prints the
// mark, never "Inf" or hundreds of digits.
QString Amount(double value) { return FormatShown(value, QStringLiteral("0.00")); }

// A missing or null kind is ruled out before the comparison with 0, so it counts as not a sale
// instead of depending on how null converts to a number.
bool IsSale(const PrintRecord& invoice) {
  const QVariant rodzaj = invoice.Field(QStringLiteral("rodzaj"));
  return rodzaj.isValid() && !rodzaj.isNull() && ToNumber(rodzaj) == 0;
}

// Fills the top section of copy 0. On a sale our company is the seller and the contractor the
// buyer; otherwise the two change places, and the town and the date caption change with them.
void FillHeader(InvoiceFill& f) {
  f.marker = 3;
  const PrintRecord& inv = f.invoice;
  VBReportSection& top = SectionOf(f.report, QStringLiteral("top[0]"));
  const bool sale = IsSale(inv);
  const bool foreign = f.rate != 1.0;
  if (f.company) {
    const QString place = NzStr(sale ? f.company->Field(QStringLiteral("Miejscowosc_wystawianie"))
                                     : inv.Field(QStringLiteral("kontrahenci.miejscowosc")));
    const QDateTime issued = vb::CDate(inv.Field(QStringLiteral("data_wystawienia")));
    // A valid 5 March 2024 gives the town, then "05.03.2024 r."; a date that cannot be read leaves
    // the town alone, followed by the space.
    top.TextBoxs(0)->Text =
        place + QLatin1Char(' ') +
        (issued.isValid() ? vb::FormatDate(issued, QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" r.")
                          : QString());
    // The stamp is ours, so it goes only on invoices we issue, and only when the company record
    // asks for it.
    if (sale && IsTrue(f.company->Field(QStringLiteral("pieczatka")))) {
      QString stamp = f.options.GetOption(QStringLiteral("faktury_add_pieczatka"));
      top.TextBoxs(1)->Text = FillTemplate(
          stamp,
          CompanyPairs(foreign, inv.Field(QStringLiteral("konto_numer")),
                       inv.Field(QStringLiteral("konto_nazwa")), inv.Field(QStringLiteral("konto_bic"))),
          *f.company);
    }
  }
  f.marker = 4;
  VBReportSectionTextBox* heading = top.TextBoxs(2);
  // These lines append to the heading the layout put there, so the step may run only once per
  // report. A proforma sale with number 7 gets " PROFORMA NR 7" added.
  if (IsTrue(inv.Field(QStringLiteral("proforma")))) heading->Text += QStringLiteral(" PROFORMA");
  if (!sale && ToNumber(inv.Field(QStringLiteral("rodzaj"))) == 1) heading->Text += QStringLiteral(" ZAKUPU");
  heading->Text += QStringLiteral(" NR ") + NzStr(inv.Field(QStringLiteral("numer")));
  // Everything below dereferences the company record, while the block above merely skips its part
  // without one.
  if (!f.company) throw ReportError(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  QString firm = f.options.GetOption(QStringLiteral("faktury_add_firma"));
  FillTemplate(firm,
               CompanyPairs(foreign, inv.Field(QStringLiteral("konto_numer")),
                            inv.Field(QStringLiteral("konto_nazwa")), inv.Field(QStringLiteral("konto_bic"))),
               *f.company);
  // The filled text is read back from the variable passed to FillTemplate. Box 3 is the seller and
  // box 4 the buyer, so a sale puts our company in 3 and the contractor in 4, and any other kind
  // does the reverse.
  top.TextBoxs(sale ? 3 : 4)->Text = firm;
  f.marker = 5;
  QString contractor = f.options.GetOption(QStringLiteral("faktury_add_kontrahent"));
  FillTemplate(contractor, ContractorPairs(foreign, true), inv);
  top.TextBoxs(sale ? 4 : 3)->Text = contractor;
  f.marker = 6;
  top.Labels(4)->Caption =
      sale ? QStringLiteral("Data sprzedaży:") : QStringLiteral("Data otrzymania faktury:");
  top.TextBoxs(5)->Text = PrintDate(inv.Field(QStringLiteral("data_sprzedazy")),
                                    inv.Field(QStringLiteral("data_sprzedazy_mini")));
  top.TextBoxs(6)->Text = ToText(inv.Field(QStringLiteral("sposob")));
  // Without a payment term the caption is cleared, so that no label is printed beside an empty
  // box.
  if (IsTrue(inv.Field(QStringLiteral("is_termin"))))
    top.TextBoxs(7)->Text = PrintDate(inv.Field(QStringLiteral("termin_zaplaty")),
                                      inv.Field(QStringLiteral("termin_zaplaty_mini")));
  else
    top.Labels(6)->Caption.clear();
}

// Must run before the lines, VAT table, totals and payment, because it sets the symbol they append
// to foreign amounts.
void FillCurrencyNote(InvoiceFill& f) {
  f.marker = 7;
  if (f.rate == 1.0) return;
  const PrintRecord& inv = f.invoice;
  f.symbol = CurrencyDisplay(ToText(inv.Field(QStringLiteral("waluta_symbol"))));
  QString note = QStringLiteral("Waluta faktury: ") + NzStr(inv.Field(QStringLiteral("waluta")));
  // The rate and its table are named only when conversion to złoty is switched on; otherwise the
  // note gives just the currency. With a rate of 4 and the symbol EUR the added part begins ",
  // kurs: 4 zł/1 EUR".
  if (f.walutaCalc)
    note += QStringLiteral(", kurs: ") +
            (stored::InAmountBound(f.rate) ? vb::CStr(f.rate) : stored::OutOfBoundMark()) +
            QStringLiteral(" zł/1 ") + ToText(inv.Field(QStringLiteral("waluta_symbol"))) +
            QStringLiteral("\r\n") + NzStr(inv.Field(QStringLiteral("waluta_tabela")));
  SectionOf(f.report, QStringLiteral("waluta[0]")).TextBoxs(0)->Text = note + QStringLiteral("\r\n");
}

// Adds one row per invoice line to the item table of copy 0 and feeds the same line to the summing
// engine, so the later totals come from exactly the lines printed here.
void FillLines(InvoiceFill& f, const QVector<PrintRecord>& lines) {
  f.marker = 8;
  if (!f.report.Tables(0)) ThrowObjectNotSet();
  VBReportTable& table = *f.report.Tables(0);
  const QString unitPattern = f.doklFak ? AmountFormat : QStringLiteral("0.00");
  // Amounts carry the currency symbol only when złoty values are printed beside them.
  const bool suffix = f.rate != 0 && f.walutaCalc && f.rate != 1.0;
  cSumator unitNet;  // the net price before the discount, by the engine's own rate rule
  int number = 1;
  for (const PrintRecord& line : lines) {
    const int row = table.AddRow();
    const QVariant upust = line.Field(QStringLiteral("upust"));
    // The discount is reduced to its two printed decimals before it is used in a calculation. A
    // stored 0.004 therefore counts as 0, and the line gets no discount note.
    const double discount =
        Printed(companydb::Read(upust, companydb::faktury_pola::upust).Summed(), QStringLiteral("0.00"));
    const double gross = ToNumber(line.Field(QStringLiteral("brutto")), companydb::faktury_pola::brutto);
    const QString vat = ToText(line.Field(QStringLiteral("vat")));
    // Add does two jobs: it returns the values of this line and adds them to the running sums.
    // Calling it twice for a line would count that line twice in the totals.
    const QStringList values =
        f.sum.Add(ToNumber(line.Field(QStringLiteral("ilosc")), companydb::faktury_pola::ilosc), vat,
                  double(gross), discount);
    // A second engine is used so that this side calculation stays out of the invoice's sums, and
    // it is cleared so that no earlier line is left in it. Quantity 1 and discount 0 give the net
    // price of one unit before the discount: a gross price of 123 at 23% VAT comes to 100.
    unitNet.Clear();
    const double netBefore = unitNet.AddValues(1, vat, gross, 0).netto;

    QString name = ToText(line.Field(QStringLiteral("nazwa")));
    // The amount stays on the line of its label: a note too long for its
    // column breaks before "upustem:", never between the two.
    if (discount > 0)
      name += QChar(1) + QStringLiteral("Do tej pozycji naliczono rabat ") + NzStr(upust) +
              QStringLiteral("%. Cena netto przed upustem:") + QChar(0x00A0) +
              FormatShown(netBefore, unitPattern);
    table.SetCellText(row, 0, number);
    table.SetCellText(row, 1, name);
    table.SetCellText(row, 2, NzStr(line.Field(QStringLiteral("indeks"))));
    table.SetCellText(row, 3, ToText(line.Field(QStringLiteral("jm"))));
    table.SetCellText(row, 4, ToText(line.Field(QStringLiteral("sww"))));
    const QVariant ilosc = line.Field(QStringLiteral("ilosc"));
    // The quantity is printed as stored, not rounded to two decimals, so 1.125 keeps its third
    // decimal.
    table.SetCellText(row, 5,
                      stored::InAmountBound(ToNumber(ilosc, companydb::faktury_pola::ilosc))
                          ? ToText(ilosc)
                          : stored::OutOfBoundMark());
    // The unit net of a line no number is (its price or quantity) is the
    // mark, as its values are, not the 0 its text reads as.
    const stored::Number unitNet = stored::FromText(values.at(cSumator::LineNetto), stored::Kind::None);
    // From its declaration above to the end of the loop body this unitNet hides the engine of the
    // same name; the price before the discount has already been taken from that engine. Both tests
    // are needed: the parsed net must be within bounds and the gross price finite.
    table.SetCellText(row, 6,
                      unitNet.InBound() && std::isfinite(gross) ? FormatShown(unitNet.Summed(), unitPattern)
                                                                : stored::OutOfBoundMark());
    table.SetCellText(row, 7, Amount(gross));
    table.SetCellText(row, 8, FormatShown(values.at(cSumator::LineWartNetto), QStringLiteral("0.00")));
    table.SetCellText(row, 9, vat);
    table.SetCellText(row, 10, FormatShown(values.at(cSumator::LineWartVat), QStringLiteral("0.00")));
    table.SetCellText(row, 11, FormatShown(values.at(cSumator::LineWartBrutto), QStringLiteral("0.00")));
    ++number;
    // Done last, on the finished cell texts, so that marks and numbers get the symbol alike. Only
    // the money columns are touched: quantity in 5 and the VAT rate in 9 stay as they are.
    if (suffix)
      for (int c : {6, 7, 8, 10, 11})
        table.SetCellText(row, c, table.CellText(row, c) + QLatin1Char(' ') + f.symbol);
  }
}

void FillVatTable(InvoiceFill& f) {
  f.marker = 9;
  // Runs after the last line was added and before the sums per rate or the totals are read; moving
  // it earlier would leave lines out.
  f.sum.Sumuj();
  VBReportTable* table = f.report.Tables(1);
  if (!table) ThrowObjectNotSet();
  const bool two = f.rate != 1.0 && f.walutaCalc;
  for (int i = 0; i < f.sum.StawkiCount(); ++i) {
    const int row = table->AddRow();
    // Items 1 to 3 of a rate are net, VAT and gross in the invoice currency, 4 to 6 the same three
    // in złoty.
    auto s = [&](int k) { return FormatShown(f.sum.StawkiItem(i, k), QStringLiteral("0.00")); };
    // The rate goes in as the engine's own text, without the amount pattern applied to the other
    // cells.
    table->SetCellText(row, 1, f.sum.StawkiItem(i, cSumator::RowStawka));
    if (two) {
      const QString sym = QLatin1Char(' ') + f.symbol;
      // Each cell holds two lines, złoty above and the invoice currency below. FillTotals stacks
      // them the other way round, so the two steps cannot share a text.
      table->SetCellText(row, 0, s(4) + QStringLiteral(" zł\r\n") + s(1) + sym);
      table->SetCellText(row, 2, s(5) + QStringLiteral(" zł\r\n") + s(2) + sym);
      table->SetCellText(row, 3, s(6) + QStringLiteral(" zł\r\n") + s(3) + sym);
    } else {
      table->SetCellText(row, 0, s(1));
      table->SetCellText(row, 2, s(2));
      table->SetCellText(row, 3, s(3));
    }
  }
}

// Writes net, VAT and gross into the three boxes. With conversion on, each box has two lines, the
// invoice currency first and złoty second, matching the first two lines of the caption.
void FillTotals(InvoiceFill& f) {
  f.marker = 10;
  VBReportSection& razem = SectionOf(f.report, QStringLiteral("razem[0]"));
  const cSumator& s = f.sum;
  if (f.rate != 0 && f.rate != 1.0 && f.walutaCalc) {
    razem.Labels(0)->Caption =
        QStringLiteral("Razem (") + f.symbol + QStringLiteral("):\r\nRazem (zł):\r\n\r\nw tym:");
    razem.Labels(0)->Font.Bold = false;
    // The line break is part of this suffix, which is why the złoty amount is appended straight
    // after it.
    const QString sym = QLatin1Char(' ') + f.symbol + QStringLiteral("\r\n");
    razem.TextBoxs(0)->Text =
        Amount(s.RazemNetto()) + sym + Amount(s.RazemWalutaNetto()) + QStringLiteral(" zł");
    razem.TextBoxs(1)->Text = Amount(s.RazemVat()) + sym + Amount(s.RazemWalutaVat()) + QStringLiteral(" zł");
    razem.TextBoxs(2)->Text =
        Amount(s.RazemBrutto()) + sym + Amount(s.RazemWalutaBrutto()) + QStringLiteral(" zł");
  } else {
    razem.Labels(0)->Caption = QStringLiteral("Razem:\r\n\r\nw tym:");
    razem.TextBoxs(0)->Text = Amount(s.RazemNetto());
    razem.TextBoxs(1)->Text = Amount(s.RazemVat());
    razem.TextBoxs(2)->Text = Amount(s.RazemBrutto());
  }
}

// Chooses one of four forms for the bottom section: fully paid, payment not a number, partly paid,
// nothing paid. The caption of Label 0 changes its meaning, so box 0 shows the total in the first
// and last form but the sum paid in the third.
void FillPayment(InvoiceFill& f, const QString& remarks, const QString& extra, double paid) {
  f.marker = 11;
  VBReportSection& bottom = SectionOf(f.report, QStringLiteral("bottom[0]"));
  const double total = f.sum.RazemBrutto();
  // The four-digit markers split step 11, so an error message also tells which branch was running.
  f.marker = 1001;
  bool fullyPaid = false;
  if (IsTrue(f.invoice.Field(QStringLiteral("is_zaplacono")))) {
    // Compared as printed text, so differences below the second decimal do not matter: 100.001
    // paid against a total of 100 counts as full. Only an invoice flagged as paid gets this test;
    // without the flag an equal payment takes the partly paid form with 0 left.
    fullyPaid = FormatNum(f.invoice.Field(QStringLiteral("wplaty")), QStringLiteral("0.00")) == Amount(total);
    f.marker = 1022;
    if (!fullyPaid) paid = ToNumber(f.invoice.Field(QStringLiteral("wplaty")), companydb::faktury::wplaty);
  }
  f.marker = 1002;
  // Figures in złoty are followed by "zł", while the amount in words is asked for with "PLN". A
  // foreign invoice uses its symbol for both, whether or not conversion is on.
  const QString word = f.rate != 1.0 ? f.symbol : QStringLiteral("zł");
  const QString wordsCurrency = f.rate != 1.0 ? f.symbol : QStringLiteral("PLN");
  if (fullyPaid) {
    f.marker = 2001;
    bottom.Labels(0)->Caption = QStringLiteral("Zapłacono:");
    // Nothing is left to pay, so the captions of the remainder and its words go; their boxes are
    // not written.
    bottom.Labels(2)->Caption.clear();
    bottom.Labels(3)->Caption.clear();
    f.marker = 1003;
    bottom.TextBoxs(0)->Text = Amount(total) + QLatin1Char(' ') + word;
    bottom.TextBoxs(1)->Text = KwotaSlownie(Amount(total), wordsCurrency);
  } else if (std::isnan(paid) || std::isinf(paid)) {
    // Payments an older file stored as no number: what was paid and what
    // is left show the mark, never the whole total as still to pay.
    f.marker = 2005;
    bottom.Labels(0)->Caption = QStringLiteral("Zapłacono:");
    bottom.Labels(2)->Caption = QStringLiteral("Pozostało do zapłaty:");
    bottom.Labels(3)->Caption.clear();
    bottom.TextBoxs(0)->Text = stored::OutOfBoundMark() + QLatin1Char(' ') + word;
    bottom.TextBoxs(1)->Text.clear();
    bottom.TextBoxs(2)->Text = stored::OutOfBoundMark() + QLatin1Char(' ') + word;
    bottom.TextBoxs(3)->Text.clear();
  } else if (Printed(paid, QStringLiteral("0.00000")) > 0) {
    // Reached by payments still above 0 at five decimals. For a total of 100 with 40 paid, boxes 0
    // and 1 show 40 in figures and words, boxes 2 and 3 the remaining 60.
    f.marker = 2003;
    bottom.Labels(0)->Caption = QStringLiteral("Zapłacono:");
    bottom.Labels(2)->Caption = QStringLiteral("Pozostało do zapłaty:");
    bottom.Labels(3)->Caption = QStringLiteral("Słownie:");
    f.marker = 1004;
    bottom.TextBoxs(0)->Text = Amount(paid) + QLatin1Char(' ') + word;
    bottom.TextBoxs(1)->Text = KwotaSlownie(FormatNum(paid, QStringLiteral("0.00")), wordsCurrency);
    f.marker = 1005;
    bottom.TextBoxs(2)->Text = Amount(total - paid) + QLatin1Char(' ') + word;
    bottom.TextBoxs(3)->Text = KwotaSlownie(Amount(total - paid), wordsCurrency);
  } else {
    // Takes what is left: a payment of zero, one too small to show at five decimals, or a negative
    // one. The whole total is shown as due.
    f.marker = 2004;
    bottom.Labels(0)->Caption = QStringLiteral("Do zapłaty:");
    bottom.Labels(2)->Caption.clear();
    bottom.Labels(3)->Caption.clear();
    f.marker = 1007;
    bottom.TextBoxs(0)->Text = Amount(total) + QLatin1Char(' ') + word;
    bottom.TextBoxs(1)->Text = KwotaSlownie(FormatNum(total, QStringLiteral("0.00")), wordsCurrency);
  }
  f.marker = 1044;
  if (!remarks.isEmpty()) {
    f.marker = 1055;
    bottom.TextBoxs(4)->Text = remarks;
  } else {
    // An empty remark takes its caption with it, so no bare "Uwagi:" is printed.
    bottom.Labels(4)->Caption.clear();
  }
  f.marker = 1009;
  bottom.TextBoxs(5)->Text = extra;
}

// Copy 0 into copies 1 .. N-1: captions, texts, the logo and the table rows.
void CopyFirstCopy(const VBReport& report, int copies, double rate) {
  const QStringList texts = {QStringLiteral("top"), QStringLiteral("razem"), QStringLiteral("bottom")};
  // Starts at 1 because copy 0 is the source; with a single copy nothing happens. The layout must
  // already hold all the groups, as sections and tables are looked up by name and number.
  for (int n = 1; n < copies; ++n) {
    const QString to = QStringLiteral("[%1]").arg(n);
    auto source = [&](const QString& base) -> VBReportSection& {
      return SectionOf(report, base + QStringLiteral("[0]"));
    };
    auto target = [&](const QString& base) -> VBReportSection& { return SectionOf(report, base + to); };
    CopyCaptions(source(QStringLiteral("top")), target(QStringLiteral("top")));
    CopyImages(source(QStringLiteral("top")), target(QStringLiteral("top")));
    for (const char* base : {"razem", "bottom", "podpisy"})
      CopyCaptions(source(QLatin1String(base)), target(QLatin1String(base)));
    CopyTexts(source(QStringLiteral("podpisy")), target(QStringLiteral("podpisy")));
    CopyCaptions(source(QStringLiteral("waluta")), target(QStringLiteral("waluta")));
    CopyTexts(source(QStringLiteral("waluta")), target(QStringLiteral("waluta")));
    if (rate != 0 && rate != 1.0) target(QStringLiteral("razem")).Labels(0)->Font.Bold = false;
    for (const QString& base : texts) CopyTexts(source(base), target(base));
    CopyRows(TableOf(report, QStringLiteral("tabela_big[0]")),
             TableOf(report, QStringLiteral("tabela_big") + to));
    CopyRows(TableOf(report, QStringLiteral("tabela_small[0]")),
             TableOf(report, QStringLiteral("tabela_small") + to));
  }
}

}  // namespace

// Originals come first, then copies, then duplicates: 1, 2 and 0 give "Oryginał", "Kopia",
// "Kopia". A count of zero or less adds nothing. The position in the list is the number of the
// copy that gets the caption.
QStringList FakturaCopyCaptions(int oryginaly, int kopie, int duplikaty) {
  QStringList captions;
  for (int i = 0; i < oryginaly; ++i) captions << QStringLiteral("Oryginał");
  for (int i = 0; i < kopie; ++i) captions << QStringLiteral("Kopia");
  for (int i = 0; i < duplikaty; ++i) captions << QStringLiteral("Duplikat");
  return captions;
}

// Returns one report per id in the order given, or nothing after a message. Reports already built
// are dropped when a later id fails, since they are owned by the local list until the end.
std::optional<OwnedReports> BuildFakturaReports(const QString& ids, int oryginaly, int kopie, int duplikaty,
                                                const QString& templatePath) {
  // Where the build is, for the message of an error; the kept build of a
  // report writes it too, harmlessly, when it runs again.
  const auto marker = std::make_shared<int>(0);
  try {
    // Thrown inside the try block, so a closed database is reported through the same message as
    // later errors.
    if (!CurrentDatabase) throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    // The options of the login (read afresh when no main window holds
    // them), the template and the margins: read once, and kept with each
    // build for its build again on another printer.
    const auto options = std::make_shared<const clsOptions>(AppOptions ? *AppOptions : clsOptions());
    const bool walutaCalc = ToBool(options->GetOption(QStringLiteral("waluta_calc")));
    std::optional<LayoutInputs> inputs;
    db::Database& database = *CurrentDatabase;
    const QStringList captions = FakturaCopyCaptions(oryginaly, kopie, duplikaty);
    OwnedReports reports;
    const QStringList parts = Split(ids, QStringLiteral(";"));
    *marker = 1;
    for (const QString& part : parts) {
      *marker = 1;
      // Added in 64 bits, so the sum cannot overflow before it is tested: 2,000,000,000 and
      // 1,000,000,000 make 3,000,000,000, which is above the int limit and is refused. The int
      // casts below rely on this test.
      const qint64 copies = qint64(oryginaly) + kopie + duplikaty;
      if (copies > std::numeric_limits<int>::max()) ThrowOverflow();
      bool isId = false;
      // Spaces around an id are accepted, but "12a" is not a number. Such a part is not skipped:
      // only the company is loaded, and the empty invoice leads to the not-found message.
      const qint64 id = part.trimmed().toLongLong(&isId);
      PrintedInvoice read =
          isId ? LoadPrintedInvoice(database, id) : PrintedInvoice{LoadCompanyRecord(database), {}, {}};
      const std::optional<PrintRecord> company = std::move(read.company);
      // Tested before the invoice, so a missing company record is the error reported when both are
      // absent.
      if (!company) throw ReportError(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
      const std::optional<PrintRecord> invoice = std::move(read.invoice);
      if (!invoice) {
        // Nothing is printed, not even the invoices found before it.
        vb::MsgBox(QStringLiteral("Nie znaleziono faktury o identyfikatorze %1! Nic nie zostało wydrukowane.")
                       .arg(part),
                   vb::vbExclamation);
        return std::nullopt;
      }
      const QVector<PrintRecord> lines = std::move(read.lines);
      // Read at the first invoice found, so an unknown first id is reported before the printer or
      // template is needed. Later invoices reuse the same inputs.
      if (!inputs) {
        if (PrinterReady()) inputs = ReadLayoutInputs(templatePath, false);
        if (!inputs) {
          vb::MsgBox(QStringLiteral("Wystąpił błąd przy generowaniu raportu!"), vb::vbCritical);
          return std::nullopt;
        }
      }
      // The layout and its filling from the records read: built again from
      // them for another printer.
      std::unique_ptr<VBReport> report = KeptBuild([=, layout = *inputs]() -> std::unique_ptr<VBReport> {
        // This body works on its own copies of the records, inputs and captions, and on shared
        // pointers for the options and marker. It can therefore run again after the function has
        // returned, without reading the invoice again. The marza.is check below is made afresh in
        // each run.
        std::unique_ptr<VBReport> report = LayOutFakturaReport(int(copies), layout);
        if (!report) return nullptr;
        const bool doklFak = ToBool(company->Field(QStringLiteral("dokl_fak")));
        const PrintRecord& inv = *invoice;
        // New in each run, so a repeated build does not add the lines to the sums of the run
        // before.
        cSumator sum;
        const double kurs =
            ToNumber(inv.Field(QStringLiteral("waluta_kurs")), companydb::faktury::waluta_kurs);
        // The rate has to be known before FillLines adds the first line.
        sum.SetWaluta(kurs);
        // A line no number is shows the mark in every total it is part of.
        sum.SetKeepsUnusable(true);
        // The values follow the order of the InvoiceFill members. walutaCalc and doklFak are both
        // bool, so swapping them would compile without complaint.
        InvoiceFill fill{*report,   *options, inv, company, sum, walutaCalc, doklFak, kurs == 1 ? 1.0 : kurs,
                         QString(), *marker};

        *marker = 2;
        QString title = QStringLiteral("FAKTURA VAT");
        if (IsTrue(inv.Field(QStringLiteral("proforma")))) title += QStringLiteral(" PROFORMA");
        if (FileExists(platform::ProgramFile(QStringLiteral("marza.is"))) == 1)
          title += QStringLiteral(" MARŻA");
        // Title of the report as a whole, separate from the heading printed in the top section. A
        // proforma with number 7 and marza.is present becomes "FAKTURA VAT PROFORMA MARŻA NR 7".
        report->Title = title + QStringLiteral(" NR ") + NzStr(inv.Field(QStringLiteral("numer")));
        const QString remarks = NzStr(inv.Field(QStringLiteral("uwagi")));
        const QString extra = NzStr(inv.Field(QStringLiteral("addfield")));
        const QString issuer = NzStr(inv.Field(QStringLiteral("osoba")));
        const QString recipient = NzStr(inv.Field(QStringLiteral("osoba2")));
        const double paid = ToNumber(inv.Field(QStringLiteral("wplaty")), companydb::faktury::wplaty);

        // The order is fixed: the note provides the symbol, the lines provide the sums, the VAT
        // table closes them, and totals and payment only read them.
        FillHeader(fill);
        FillCurrencyNote(fill);
        FillLines(fill, lines);
        FillVatTable(fill);
        FillTotals(fill);
        FillPayment(fill, remarks, extra, paid);
        *marker = 1010;
        VBReportSection& podpisy = SectionOf(*report, QStringLiteral("podpisy[0]"));
        // The signatures are filled before the cloning below, which carries them to the other
        // copies.
        podpisy.TextBoxs(0)->Text = issuer;
        podpisy.TextBoxs(1)->Text = recipient;

        *marker = 12;
        // Cloning comes before the copy captions are written, because it copies the captions of
        // the top section too. In the reverse order every copy would show the caption of copy 0.
        CopyFirstCopy(*report, int(copies), fill.rate);
        for (int k = 0; k < captions.size(); ++k)
          SectionOf(*report, QStringLiteral("top[%1]").arg(k)).Labels(1)->Caption = captions.at(k);
        return report;
      });
      if (!report) {
        vb::MsgBox(QStringLiteral("Wystąpił błąd przy generowaniu raportu!"), vb::vbCritical);
        return std::nullopt;
      }
      reports.push_back(std::move(report));
    }
    return reports;
  } catch (const ReportError& e) {
    // Handlers are tried in order, so the two types with their own Description stand before the
    // general one. The marker still holds the step that failed, for example 7 for the currency
    // note.
    vb::MsgBox(QStringLiteral("FakturaPrint: %1; ").arg(*marker) + e.Description(), vb::vbCritical);
  } catch (const db::Error& e) {
    vb::MsgBox(QStringLiteral("FakturaPrint: %1; ").arg(*marker) + e.Description(), vb::vbCritical);
  } catch (const std::exception& e) {
    vb::MsgBox(QStringLiteral("FakturaPrint: %1; ").arg(*marker) + QString::fromUtf8(e.what()),
               vb::vbCritical);
  }
  return std::nullopt;
}

void FakturaPrint(const QString& ids, int oryginaly, int kopie, int duplikaty, bool /*flag*/,
                  const QString& templatePath) {
  // Asked first, so that no invoice is read when there is no printer to print on.
  if (!PrinterReady()) return;
  std::optional<OwnedReports> reports = BuildFakturaReports(ids, oryginaly, kopie, duplikaty, templatePath);
  if (!reports) return;
  ReportsList list;
  // The list holds plain pointers, while the reports stay owned by the vector above. They are
  // valid only until this function returns, so printing must be finished with them by then.
  for (const auto& report : *reports) list.append(report.get());
  PrintReports(&list);
}
