/*
 * Prints one warehouse document: reads it with its lines, the firm and the print options into a
 * plain data record, then lays that record out as a report styled by a template text.
 * DrukujDokumentMagazynowy is the entry point and runs the steps in order: printer, database,
 * template, data, layout, printing. The layout works from the record, the template text and the
 * margins and takes no database handle. It first creates and styles the sections and the table,
 * then fills in the header texts, and last adds the lines, whose sums give the total.
 */
#include "documents/magazyn_druk.h"

#include <stdexcept>

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/magazyn_data.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// When a name is stored more than once, the row with the lowest rowid wins. The found flag tells a
// missing or Null option from one stored as empty text, which the returned string alone cannot
// show.
QString OptionText(db::Database& db, const QString& name, bool* found = nullptr) {
  const QVariant value =
      db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ? ORDER BY rowid LIMIT 1"), {name});
  if (found) *found = value.isValid() && !value.isNull();
  return NzStr(value);
}

}  // namespace

MagazynPrintOptions LoadMagazynPrintOptions(db::Database& db) {
  MagazynPrintOptions options;
  bool found = false;
  const QString calc = OptionText(db, QStringLiteral("waluta_calc"), &found);
  // Currency conversion counts as on for any stored text except blank, "0" and "False" in any
  // letter case; a missing option means off.
  options.walutaCalc = found && calc.trimmed() != QLatin1String("0") && !calc.trimmed().isEmpty() &&
                       calc.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
  // Net prices need exactly "0" here. A missing option reads as empty text and so selects gross
  // prices.
  options.cenyNetto = OptionText(db, QStringLiteral("magazyn_ceny")) == QLatin1String("0");
  options.amountFormat = AmountFormat.isEmpty() ? QStringLiteral("0.00") : AmountFormat;
  return options;
}

// Throws the same "no current record" error when the document is gone and when the firm's data is
// absent, so a returned record always has both.
MagazynDocPrintData LoadMagazynDocPrintData(db::Database& db, qint64 id) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  MagazynDocPrintData data;
  const MagazynPrintOptions options = LoadMagazynPrintOptions(db);
  data.walutaCalc = options.walutaCalc;
  data.cenyNetto = options.cenyNetto;
  data.amountFormat = options.amountFormat;

  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM magazyn_dokumenty WHERE id = ?"), {id});
  if (rs->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  // Kept as the raw database value so that the layout can still tell a Null kind from kind 0.
  data.rodzaj = rs->Field("rodzaj");
  data.data = rs->Field("data").toDateTime();
  data.numer = NzStr(rs->Field("numer"));
  data.faktura = NzStr(rs->Field("faktura"));
  data.kontrahent = CzytajKontrahenta(*rs, KolumnyKontrahentaDokumentu());
  data.uwagi = NzStr(rs->Field("uwagi"));
  data.waluta = CzytajWalute(*rs, KolumnyWalutyDokumentu());
  rs.reset();

  rs = db.OpenRecordset(
      QStringLiteral("SELECT nazwa, indeks, jm, ilosc, brutto, vat FROM magazyn_dokumenty_pola "
                     "WHERE id_doc = ? ORDER BY rowid"),
      {id});
  // The fields are read by position, so the numbers 0 to 5 must follow the column order of the
  // SELECT above.
  for (; !rs->Eof(); rs->MoveNext()) {
    MagazynDocPrintData::Line line;
    line.nazwa = NzStr(rs->Field(0));
    line.indeks = NzStr(rs->Field(1));
    line.jm = NzStr(rs->Field(2));
    // The quantity stays as stored and is converted only in the layout, whereas the price is
    // converted here.
    line.ilosc = rs->Field(3);
    line.brutto = companydb::Read(rs->Field(4), companydb::magazyn_dokumenty_pola::brutto).Summed();
    line.vat = NzStr(rs->Field(5));
    data.linie.append(line);
  }
  rs.reset();

  data.firma = CzytajFirme(db);
  if (!data.firma.jest) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  return data;
}

std::optional<QString> MagazynTemplatePath(db::Database& db) {
  return ReportTemplatePath(db, {QStringLiteral("magazyn"), QStringLiteral("magazyn"), QString()});
}

namespace {

// Builds the whole report in memory and prints nothing. The order matters in two places: the table
// must have its columns set up before the total is placed under them, and the style entries are
// read through one shared record.
std::unique_ptr<VBReport> LayOutMagazynDocReport(const MagazynDocPrintData& data, const QString& t,
                                                 const PrintMargins& margins) {
  auto report = std::make_unique<VBReport>();
  report->SetMarginLeft(margins.left);
  report->SetMarginRight(margins.right);
  report->SetMarginTop(margins.top);
  report->SetMarginBottom(0);
  report->DefaultCopies = 1;
  report->SetOrientation(1);
  report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 10, false, 238);

  // A document without a kind is still printed: its title has no kind name and it is treated as
  // not being RW.
  const bool known = data.rodzaj.isValid() && !data.rodzaj.isNull();
  const QString kindText = known ? magazyn::NazwaRodzaju(data.rodzaj.toLongLong()) : QString();
  const QString title = QStringLiteral("Dokument ") + kindText + QStringLiteral(" NR ") + data.numer;
  const bool isRW = known && data.rodzaj.toLongLong() == magazyn::kRW;
  report->Title = title;

  // One style record through the whole layout: a missing entry leaves the
  // element with the values read last before it.
  TemplateStyle style;
  // The lambda returns a reference to the shared record, so a result must be used before the next
  // call overwrites it. Adding, removing or moving a call can change the look of a later element
  // whose own entry is missing from the template.
  auto styled = [&](const char* key) -> const TemplateStyle& {
    ReadStyleRecord(QString::fromLatin1(key), t, style);
    return style;
  };

  // Section 1: place and date, firm.
  VBReportSection* s1 = report->Sections(report->AddSection(QString()));
  VBReportSectionTextBox* dataBox = s1->TextBoxs(s1->AddTextBox());
  ApplyStyle(*dataBox, styled("data"));
  VBReportSectionLabel* dataCap = s1->Labels(s1->AddLabel());
  ApplyStyle(*dataCap, styled("data_cap"));
  dataCap->Caption = QStringLiteral("Miejsce i data wystawienia");
  VBReportSectionTextBox* dane = s1->TextBoxs(s1->AddTextBox());
  ApplyStyle(*dane, styled("dane"));
  dane->WrapText = true;

  // Section 2: title.
  VBReportSection* s2 = report->Sections(report->AddSection(QString()));
  VBReportSectionTextBox* numer = s2->TextBoxs(s2->AddTextBox());
  ApplyStyle(*numer, styled("numer"));

  // Section 3: invoice number and contractor.
  VBReportSection* s3 = report->Sections(report->AddSection(QString()));
  VBReportSectionLabel* fakturaCap = s3->Labels(s3->AddLabel());
  ApplyStyle(*fakturaCap, styled("nr_faktury_cap"));
  fakturaCap->Caption = QStringLiteral("Numer faktury VAT:");
  VBReportSectionTextBox* faktura = s3->TextBoxs(s3->AddTextBox());
  ApplyStyle(*faktura, styled("nr_faktury"));
  faktura->WrapText = true;
  VBReportSectionLabel* kontrahentCap = s3->Labels(s3->AddLabel());
  ApplyStyle(*kontrahentCap, styled("kontrahent_cap"));
  kontrahentCap->Caption = QStringLiteral("Kontrahent:");
  VBReportSectionTextBox* kontrahent = s3->TextBoxs(s3->AddTextBox());
  ApplyStyle(*kontrahent, styled("kontrahent"));
  kontrahent->WrapText = true;

  // Section 4: the currency, its style read on its own.
  VBReportSection* s4 = report->Sections(report->AddSection(QStringLiteral("waluta")));
  VBReportSectionTextBox* walutaBox = s4->TextBoxs(s4->AddTextBox());
  // Borrows the contractor's entry without going through the shared record, so the elements styled
  // after it are not affected. The position, width and alignment set below replace those of the
  // entry and therefore have to come after it.
  ApplyTemplateStyle(*walutaBox, QStringLiteral("kontrahent"), t);
  walutaBox->Left = 0;
  walutaBox->Top = 0;
  walutaBox->Width = 500;
  walutaBox->Alignment = 0;
  walutaBox->WrapText = true;

  // The lines table.
  VBReportTable* table = report->Tables(report->AddTable(QString()));
  table->SetColsCount(7);
  table->Left = -1;
  // Must run before section 5, which reads the column widths to place the total.
  UstawTabeleSzablonu(*report, *table, t);

  const QString cenaKind = data.cenyNetto ? QStringLiteral("netto") : QStringLiteral("brutto");
  const QStringList titles = {QStringLiteral("Lp."),
                              QStringLiteral("Nazwa towaru"),
                              QStringLiteral("Indeks"),
                              QStringLiteral("Jm."),
                              QStringLiteral("Ilość"),
                              QStringLiteral("Cena ") + cenaKind,
                              QStringLiteral("Wartość ") + cenaKind};
  const int alignments[7] = {2, 0, 2, 2, 1, 1, 1};
  // The titles and the alignments each hold one entry per column; a change in the number of
  // columns has to be made in both and in SetColsCount.
  for (int i = 0; i < 7; ++i) {
    VBReportTableCol* col = table->Cols(i);
    col->Title = titles[i];
    col->TitleAlignment = 2;
    col->TextAlignment = alignments[i];
  }

  // Section 5: the total under the price and value columns.
  VBReportSection* s5 = report->Sections(report->AddSection(QString()));
  float leftPrice = 0;
  // Adds the five columns before the price, each with one grid line. With widths 30, 200, 60, 30
  // and 60 and a line of 1 the price column starts at 385; if it is 70 wide, the value column
  // starts at 456.
  for (int i = 0; i <= 4; ++i) leftPrice += table->Cols(i)->Width + report->GlobalLineWidth;
  const float leftValue = leftPrice + table->Cols(5)->Width + report->GlobalLineWidth;
  VBReportSectionLabel* razemCap = s5->Labels(s5->AddLabel());
  {
    // Only the top and the font come from the template. The left edge and width follow the table,
    // so the caption stays under the price column whatever widths the table has.
    const TemplateStyle& st = styled("wartosc_brutto_cap");
    razemCap->Top = st.Top;
    ApplyFontFields(razemCap->Font, st);
    razemCap->Font.Bold = false;
    razemCap->Left = leftPrice;
    razemCap->Width = table->Cols(5)->Width;
    razemCap->Alignment = 1;
    razemCap->Caption = QStringLiteral("Razem:");
  }
  VBReportSectionTextBox* razem = s5->TextBoxs(s5->AddTextBox());
  {
    // Treated like the caption, but placed under the value column.
    const TemplateStyle& st = styled("wartosc_brutto");
    razem->Top = st.Top;
    ApplyFontFields(razem->Font, st);
    razem->Font.Bold = false;
    razem->Left = leftValue;
    razem->Width = table->Cols(6)->Width - 4;
    razem->Alignment = 1;
    razem->WrapText = true;
  }

  // Section 6: notes.
  VBReportSection* s6 = report->Sections(report->AddSection(QStringLiteral("uwagi")));
  VBReportSectionLabel* uwagiCap = s6->Labels(s6->AddLabel());
  ApplyStyle(*uwagiCap, styled("uwagi_cap"));
  uwagiCap->Caption = QStringLiteral("Uwagi:");
  VBReportSectionTextBox* uwagi = s6->TextBoxs(s6->AddTextBox());
  ApplyStyle(*uwagi, styled("uwagi"));
  uwagi->WrapText = true;

  // Section 7: the two signature fields.
  VBReportSection* s7 = report->Sections(report->AddSection(QString()));
  // Each pass builds one signature field from three elements sharing the same left value. That
  // value also chooses the caption: 0 gives "Wystawił", the other one "Zatwierdził".
  for (const float left : {0.0f, -2.0f}) {
    VBReportSectionLabel* dots = s7->Labels(s7->AddLabel());
    dots->Width = 200;
    dots->Left = left;
    dots->Top = 80;
    dots->Alignment = 2;
    dots->Caption = QString(113, QLatin1Char('.'));
    VBReportSectionTextBox* empty = s7->TextBoxs(s7->AddTextBox());
    empty->Width = 200;
    empty->Left = left;
    empty->Top = 76;
    empty->Alignment = 2;
    empty->WrapText = false;
    VBReportSectionLabel* who = s7->Labels(s7->AddLabel());
    who->Width = 200;
    who->Left = left;
    who->Top = 93;
    who->Alignment = 2;
    who->Caption = left == 0 ? QStringLiteral("Wystawił") : QStringLiteral("Zatwierdził");
  }

  // The firm and the header texts.
  dataBox->Text =
      data.firma.miejscowoscWystawianie + QLatin1Char(' ') +
      (data.data.isValid() ? vb::FormatDate(data.data, QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" r.")
                           : QString());
  dane->Text = BlokDoWydruku(data.firma.Blok(), NipWBloku::Bez);
  uwagi->Text = data.uwagi;
  numer->Text = title;
  faktura->Text = data.faktura + Crlf() + Crlf();
  // For RW the contractor's name field is printed as the purpose, so the caption set earlier is
  // replaced and the rest of the contractor block is left out.
  if (isRW) {
    kontrahentCap->Caption = QStringLiteral("Cel:");
    kontrahent->Text = data.kontrahent.Nazwa + Crlf();
  } else {
    kontrahent->Text = BlokDoWydruku(data.kontrahent, NipWBloku::Zawsze, true);
  }

  // These defaults describe a document in złoty: the rate stays 1, the symbol stays empty and the
  // currency box gets no text.
  double rate = 1.0;
  QString symbol;
  // No rate (Null, read as 1) and a rate of 0 both print in złoty.
  if (data.waluta.kurs != 0 && data.waluta.kurs != 1) {
    rate = data.waluta.kurs;
    symbol = data.waluta.symbol;
    // The rate and its table are printed only when conversion is on; otherwise the box gives just
    // the name of the currency. A rate outside the amount bound is shown as the mark.
    const QString kurs = data.walutaCalc
                             ? QStringLiteral(", kurs: ") +
                                   (stored::InAmountBound(rate) ? vb::CStr(rate) : stored::OutOfBoundMark()) +
                                   QStringLiteral(" zł/1 ") + symbol + Crlf() + data.waluta.tabela
                             : QString();
    walutaBox->Text = QStringLiteral("Waluta dokumentu: ") + data.waluta.nazwa + kurs + Crlf();
  }
  // True exactly when the branch above was taken, because that branch never accepts a rate of 1.
  const bool foreign = rate != 1.0;

  // Lines: the total adds the printed two-decimal values. A line whose
  // quantity, price or value no amount holds (stored so by an older
  // version) prints the mark, and so do the totals it would be part of.
  double total = 0;
  double totalZl = 0;
  bool totalOut = false;
  bool totalZlOut = false;  // in złoty: a rate times a sound value may be out of bound
  qint64 n = 0;
  for (const MagazynDocPrintData::Line& line : data.linie) {
    ++n;
    const int row = table->AddRow();
    const double ilosc = companydb::Read(line.ilosc, companydb::magazyn_dokumenty_pola::ilosc).Summed();
    // Net price per unit, taken from the gross one. A gross price of 10 with VAT 23% gives
    // 8.1300813; in the format "0.00" it is rounded to 8.13, and 3 pieces are then worth 24.39,
    // which a reader can check from the printed figures.
    const double netto = vat::NettoZBrutto(line.brutto, vat::Procent(line.vat));
    // The value is the printed price times the quantity.
    const double cena = AsPrinted(data.cenyNetto ? netto : line.brutto, data.amountFormat);
    // The product is tested as well, since two factors that each fit can still give a value that
    // does not.
    const bool lineIn =
        stored::InAmountBound(ilosc) && stored::InAmountBound(cena) && stored::InAmountBound(ilosc * cena);
    // For a document in złoty this equals lineIn, so both flags then agree. In a foreign currency
    // a line may fit in its own currency and fall out only after the rate is applied.
    const bool zlIn = lineIn && (!foreign || stored::InAmountBound(ilosc * cena * rate));
    // Once set, the two flags stay set: a single line out of bound turns the whole total into the
    // mark, even though the sound lines go on being added.
    totalZlOut = totalZlOut || !zlIn;
    totalOut = totalOut || !lineIn;
    QString cenaText = FormatShown(cena, data.amountFormat);
    // The value is shown with two decimals even when the amount format of the price has more.
    QString wartoscText = lineIn ? FormatNum(ilosc * cena, QStringLiteral("0.00")) : stored::OutOfBoundMark();
    // Rounding before adding keeps the total equal to the sum of the printed column. Three lines
    // worth 0.3333 print as 0.33 each and add up to 0.99, not 1.00.
    if (lineIn) total += AsPrinted(ilosc * cena, QStringLiteral("0.00"));
    if (foreign) {
      // Each line is converted and rounded on its own, so this sum can differ from the foreign
      // total times the rate. With two decimals and a rate of 4.33, two lines of 1.10 give 4.76
      // each, 9.52 together, while 2.20 converted at once would give 9.53.
      if (zlIn) totalZl += AsPrinted(ilosc * cena * rate, data.amountFormat);
      cenaText += QLatin1Char(' ') + symbol;
      wartoscText += QLatin1Char(' ') + symbol;
    }
    table->SetCellText(row, 0, QString::number(n));
    table->SetCellText(row, 1, line.nazwa);
    table->SetCellText(row, 2, line.indeks);
    table->SetCellText(row, 3, line.jm);
    table->SetCellText(row, 4, stored::InAmountBound(ilosc) ? vb::CStr(ilosc) : stored::OutOfBoundMark());
    table->SetCellText(row, 5, cenaText);
    table->SetCellText(row, 6, wartoscText);
  }

  // The flag takes precedence over the sum, which lacks the skipped lines and must not be shown as
  // a total.
  const auto shownTotal = [](bool out, double value, const QString& format) {
    return out ? stored::OutOfBoundMark() : FormatShown(value, format);
  };
  // With conversion off, a foreign document also prints a single total, in its own currency and
  // without the symbol; the złoty sum is then not used.
  if (!foreign || !data.walutaCalc) {
    razem->Text = shownTotal(totalOut, total, data.amountFormat);
  } else {
    // Text and caption are both two lines high and list the document's currency first and złoty
    // second. They must keep the same order, or the amounts would stand beside the wrong labels.
    razem->Text = shownTotal(totalOut, total, QStringLiteral("0.00")) + QLatin1Char(' ') + symbol + Crlf() +
                  shownTotal(totalZlOut, totalZl, QStringLiteral("0.00")) + QStringLiteral(" zł");
    razemCap->Caption =
        QStringLiteral("Razem (") + symbol + QStringLiteral("): ") + Crlf() + QStringLiteral("Razem (zł): ");
  }
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildMagazynDocReport(const MagazynDocPrintData& data, const QString& t,
                                                const PrintMargins& margins) {
  // The lambda captures by value, so it holds its own copies of the data, the template text and
  // the margins and does not depend on the caller's objects staying alive.
  return KeptBuild([=] { return LayOutMagazynDocReport(data, t, margins); });
}

// Returns nullptr when the printer is not ready or the template cannot be used. With show unset
// the report is built and returned without being printed.
std::unique_ptr<VBReport> DrukujDokumentMagazynowy(qint64 id, bool show) {
  if (!PrinterReady()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    const std::optional<QString> path = MagazynTemplatePath(*CurrentDatabase);
    bool read = false;
    // The read flag stays false when there is no path, so a missing setting and an unreadable file
    // lead to the same message. This is settled before the document itself is loaded.
    const QString text = path ? ReadTemplateFile(*path, &read) : QString();
    if (!path || !read) {
      vb::MsgBox(QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"), vb::vbCritical);
      return nullptr;
    }
    const MagazynDocPrintData data = LoadMagazynDocPrintData(*CurrentDatabase, id);
    std::unique_ptr<VBReport> report = BuildMagazynDocReport(data, text, ReadPrintMargins());
    // PrintReport gets a plain pointer; ownership stays here and passes to the caller with the
    // return.
    if (show) PrintReport(report.get());
    return report;
  });
}
