/*
 * Reads the warehouse documents that match a filter, with their lines, and lays them out as a
 * printable report. The database part fills a plain RaportMagazynuData; the layout works from that
 * struct, the template text, the margins and a given time, so it needs no further queries. Amounts
 * stay numbers until the layout, which rounds prices as printed, sums them per document and
 * overall, and replaces amounts out of bound with a mark. DrukujRaportMagazynu runs the steps in
 * order: printer, database, template, data, build.
 */
#include "documents/magazyn_raport.h"

#include <QHash>
#include <array>
#include <stdexcept>

#include "controls/dcstyles.h"
#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "invoices/sumator.h"
#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

namespace {

// The list's column keys, each a column of magazyn_dokumenty.
QString OrderColumn(int column) {
  static const char* const keys[] = {"rodzaj", "numer", "data", "nazwa"};
  // The result is spliced into the SQL text, so it has to come from this fixed list. A column
  // outside 0 to 3 falls back to index 2, the date.
  return QString::fromLatin1(keys[(column >= 0 && column <= 3) ? column : 2]);
}

}  // namespace

RaportMagazynuData LoadRaportMagazynuData(db::Database& db, const magazyn::Filtr& filtr,
                                          const RaportMagazynuOrder& order) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  RaportMagazynuData data;
  data.options = LoadMagazynPrintOptions(db);

  data.firma = CzytajFirme(db);

  // Both queries below use this one condition with the same parameters, and both alias the
  // documents table as d so that its text fits either.
  const magazyn::Warunek w = magazyn::BuildWarunek(filtr);
  // Sorting by column 1 ascending gives "ORDER BY d.numer, d.data DESC, d.id". The closing d.id
  // settles ties, so equal numbers and dates come out in the same order on each run.
  const QString sql =
      QStringLiteral(
          "SELECT d.id, d.rodzaj, d.numer, d.data, d.nazwa, d.faktura, d.waluta, d.waluta_kurs, "
          "d.waluta_symbol, d.waluta_tabela FROM magazyn_dokumenty d WHERE ") +
      w.sql + QStringLiteral(" ORDER BY d.") + OrderColumn(order.column) +
      (order.descending ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", d.data DESC, d.id");
  db::RecordsetPtr rs = db.OpenRecordset(sql, w.params);
  // Holds positions rather than pointers, because appending to data.docs may move its elements.
  QHash<qint64, qsizetype> at;  // document id -> its place in data.docs
  for (; !rs->Eof(); rs->MoveNext()) {
    RaportMagazynuData::Doc doc;
    // Taken before the append, so the current size is the position this document is about to get.
    at.insert(rs->Field("id").toLongLong(), data.docs.size());
    doc.rodzaj = rs->Field("rodzaj").toLongLong();
    doc.numer = NzStr(rs->Field("numer"));
    doc.data = rs->Field("data").toDateTime();
    doc.nazwa = NzStr(rs->Field("nazwa"));
    doc.faktura = NzStr(rs->Field("faktura"));
    doc.waluta = CzytajWalute(*rs, KolumnyWalutyDokumentu());
    data.docs.append(doc);
  }
  rs.reset();

  // Every line of the listed documents in one pass, in stored order (the
  // lines have no index on id_doc, so one query per document would scan
  // them all each time).
  db::RecordsetPtr lines = db.OpenRecordset(
      QStringLiteral("SELECT id_doc, nazwa, indeks, jm, ilosc, brutto, vat FROM magazyn_dokumenty_pola "
                     "WHERE id_doc IN (SELECT d.id FROM magazyn_dokumenty d WHERE ") +
          w.sql + QStringLiteral(") ORDER BY rowid"),
      w.params);
  for (; !lines->Eof(); lines->MoveNext()) {
    const auto doc = at.constFind(lines->Field(0).toLongLong());
    // The lookup inserts nothing, and a line without a listed document is passed over, so the
    // index used below is a valid one.
    if (doc == at.constEnd()) continue;
    RaportMagazynuData::Line line;
    line.nazwa = NzStr(lines->Field(1));
    line.indeks = NzStr(lines->Field(2));
    line.jm = NzStr(lines->Field(3));
    line.ilosc = companydb::Read(lines->Field(4), companydb::magazyn_dokumenty_pola::ilosc).Summed();
    line.brutto = companydb::Read(lines->Field(5), companydb::magazyn_dokumenty_pola::brutto).Summed();
    line.vat = NzStr(lines->Field(6));
    data.docs[*doc].linie.append(line);
  }
  return data;
}

namespace {

std::unique_ptr<VBReport> LayOutRaportMagazynu(const RaportMagazynuData& data, const QString& t,
                                               const PrintMargins& margins, const QDateTime& now) {
  auto report = std::make_unique<VBReport>();
  report->SetMarginLeft(margins.left);
  report->SetMarginRight(margins.right);
  report->SetMarginTop(margins.top);
  report->SetMarginBottom(0);
  report->Title = QStringLiteral("Raport magazynu");
  report->SetOrientation(1);
  report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 8, false, 238);

  const bool netto = data.options.cenyNetto;
  const QString kind = netto ? QStringLiteral("netto") : QStringLiteral("brutto");
  // The usable width left between the margins, less 11 units. Headings and table columns are both
  // sized from it.
  const float W = report->PageWidth() - (report->MarginLeft() + report->MarginRight()) - 11;

  AddFramePageFooter(*report, t, {});
  FrameHeader header;
  header.title = report->Title;
  AddFramePageHeader(*report, t, data.firma, header, now, {});

  const TableBorders flags = ReadTemplateBorders(t);
  TemplateStyle naglowek;
  TemplateStyle wartosci;
  ReadStyleRecord(QStringLiteral("tabela_naglowek"), t, naglowek);
  ReadStyleRecord(QStringLiteral("tabela_wartosci"), t, wartosci);

  // The shares add up to 190, the divisor used for the column widths, so the seven columns fill W.
  // With W = 760 the first gets 40 and the second 200.
  static const int ratios[7] = {10, 50, 30, 20, 30, 20, 30};
  static const int titleAlign[7] = {2, 0, 2, 2, 2, 2, 2};
  static const int textAlign[7] = {2, 0, 2, 2, 1, 2, 1};
  const QStringList titles = {QStringLiteral("Lp."),
                              QStringLiteral("Nazwa"),
                              QStringLiteral("Indeks"),
                              QStringLiteral("Jm."),
                              QStringLiteral("Cena ") + kind,
                              QStringLiteral("Ilość"),
                              QStringLiteral("Wartość ") + kind};

  // A line whose quantity, price or value no amount holds (stored so by an
  // older version) shows the mark and makes its document's sum and the
  // report's total out of bound too: they are marked, never printed short
  // of that line.
  double total = 0;
  // Once set, it stays set for the rest of the report, and the summary then prints the mark in
  // place of the total.
  bool totalOut = false;
  for (const RaportMagazynuData::Doc& doc : data.docs) {
    // A document without lines gets neither heading nor table, and adds nothing to the total.
    if (doc.linie.isEmpty()) continue;
    VBReportSection* section = report->Sections(report->AddSection(QString()));
    VBReportSectionLabel* heading = section->Labels(section->AddLabel());
    ApplyTemplateStyle(*heading, QStringLiteral("nazwa"), t);
    heading->Width = W - heading->Left;
    heading->Font.Bold = false;
    QString caption =
        Crlf() + QStringLiteral("• ") + magazyn::KodRodzaju(doc.rodzaj) + QStringLiteral(" numer ") +
        doc.numer + QStringLiteral(", ") +
        (doc.data.isValid() ? vb::FormatDate(doc.data, QStringLiteral("dd.mm.yyyy")) : QString()) +
        QStringLiteral(", ") + FirstLine(doc.nazwa) + QStringLiteral(", faktura: ") + doc.faktura + Crlf();
    // No rate (Null, read as 1) and a rate of 0 both list in złoty.
    const double rate = doc.waluta.kurs;
    const bool foreign = rate != 0 && rate != 1;
    if (foreign) {
      caption += QStringLiteral("Waluta dokumentu: ") + doc.waluta.nazwa;
      // The rate is added only when the print options ask for it; the currency's name is shown for
      // a foreign document either way. A rate of 4 with the symbol EUR reads "kurs: 4 zł/1 EUR",
      // followed by the rate table.
      if (data.options.walutaCalc)
        caption += QStringLiteral(", kurs: ") +
                   (stored::InAmountBound(rate) ? vb::CStr(rate) : stored::OutOfBoundMark()) +
                   QStringLiteral(" zł/1 ") + doc.waluta.symbol + QStringLiteral("; ") + doc.waluta.tabela;
      caption += Crlf();
    }
    heading->Caption = caption;

    VBReportTable* table = report->Tables(report->AddTable(QString()));
    table->SetColsCount(7);
    SetTableBorders(*table, flags);
    for (int i = 0; i < 7; ++i) {
      VBReportTableCol* col = table->Cols(i);
      col->Title = titles[i];
      col->Width = W * float(ratios[i]) / 190.0f;
      col->TitleAlignment = titleAlign[i];
      col->TextAlignment = textAlign[i];
    }
    SetTableFonts(*table, naglowek, wartosci);

    cSumator sumator;
    sumator.Clear();
    qint64 n = 0;
    bool docOut = false;
    for (const RaportMagazynuData::Line& line : doc.linie) {
      // Lines store gross prices only, so the net price is worked out from the gross one and the
      // line's own VAT rate.
      const double cenaNetto = vat::NettoZBrutto(line.brutto, vat::Procent(line.vat));
      // The value is the printed price times the quantity (the stored gross
      // may have more decimals than the price shows).
      const double cena = AsPrinted(netto ? cenaNetto : line.brutto, data.options.amountFormat);
      // With a two-decimal format a stored price of 0.333 prints as 0.33, and 100 pieces come to
      // 33.00, not 33.30, so a reader can check the row by hand.
      const double wartosc = line.ilosc * cena;
      // The product needs its own test, since a quantity and a price that are each within bound
      // can still multiply to a value beyond it.
      const bool lineIn = stored::InAmountBound(line.ilosc) && stored::InAmountBound(line.brutto) &&
                          stored::InAmountBound(cena) && stored::InAmountBound(wartosc);
      // By gross prices the document's total adds the printed gross prices.
      if (lineIn)
        sumator.AddValues(line.ilosc, line.vat, netto ? line.brutto : cena, 0);
      else
        docOut = true;
      // A line out of bound still gets its row and its ordinal number; only the cells that cannot
      // be shown carry the mark.
      const int row = table->AddRow();
      table->SetCellText(row, 0, QString::number(++n));
      table->SetCellText(row, 1, line.nazwa);
      table->SetCellText(row, 2, line.indeks);
      table->SetCellText(row, 3, line.jm);
      table->SetCellText(row, 4, FormatShown(cena, data.options.amountFormat));
      table->SetCellText(row, 5,
                         stored::InAmountBound(line.ilosc) ? vb::CStr(line.ilosc) : stored::OutOfBoundMark());
      table->SetCellText(row, 6,
                         lineIn ? FormatNum(wartosc, QStringLiteral("0.00")) +
                                      (foreign ? QLatin1Char(' ') + doc.waluta.symbol : QString())
                                : stored::OutOfBoundMark());
    }
    // Runs after the last AddValues and before either total is read.
    sumator.Sumuj();
    const double sum = netto ? sumator.RazemNetto() : sumator.RazemBrutto();
    const int row = table->AddRow();
    // The first cell spans six columns, which leaves the sum in the seventh, beneath the line
    // values.
    table->Rows(row)->SetColspan(0, 6);
    // The sum is tested as well, because lines that are each within bound can add up to one that
    // is not.
    docOut = docOut || !stored::InAmountBound(sum);
    table->SetCellText(row, 6, docOut ? stored::OutOfBoundMark() : FormatNum(sum, QStringLiteral("0.00")));
    totalOut = totalOut || docOut;
    // A marked document is left out of the running figure, which goes unprinted anyway once
    // totalOut is set.
    if (!docOut) total += sum;
  }

  VBReportSection* summary = report->Sections(report->AddSection(QString()));
  VBReportSectionLabel* cap = summary->Labels(summary->AddLabel());
  cap->Width = 600;
  cap->Left = 0;
  cap->Top = 5;
  cap->Alignment = 0;
  cap->Font = StdFont::Make(QStringLiteral("Tahoma"), 8.25, true, 238);
  cap->Caption = Crlf() + QStringLiteral("Podsumowanie:");
  VBReportSectionLabel* value = summary->Labels(summary->AddLabel());
  value->Width = 600;
  value->Left = 15;
  value->Top = 25;
  value->Alignment = 0;
  value->Font = StdFont::Make(QStringLiteral("Tahoma"), 8.25, false, 238);
  value->Caption = Crlf() + QStringLiteral("Wartość: ") +
                   (totalOut ? stored::OutOfBoundMark() : FormatShown(total, QStringLiteral("#,##0.00")));
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildRaportMagazynu(const RaportMagazynuData& data, const QString& t,
                                              const PrintMargins& margins, const QDateTime& now) {
  // Capturing by value gives the lambda its own copies of the data, template, margins and time. It
  // therefore does not depend on the caller's variables still existing when it runs, and a
  // repeated run would show the same creation time.
  return KeptBuild([=] { return LayOutRaportMagazynu(data, t, margins, now); });
}

std::unique_ptr<VBReport> DrukujRaportMagazynu(const magazyn::Filtr& filtr,
                                               const RaportMagazynuOrder& order) {
  // Without a usable printer the function ends here, before anything is read from the database.
  if (!ReportPrinterCheck()) return nullptr;
  // Everything that can throw stays inside this callback, so that BuildPrintout handles a closed
  // database in the same way as a failed read or layout.
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    const std::optional<QString> text = LoadReportTemplate(
        *CurrentDatabase,
        {QStringLiteral("lista_faktur"), QStringLiteral("towar_historia"), QStringLiteral("Domyslny.zvs")});
    // The template is settled before the documents are read, so a missing one costs no query over
    // the register.
    if (!text) return nullptr;
    const RaportMagazynuData data = LoadRaportMagazynuData(*CurrentDatabase, filtr, order);
    return BuildRaportMagazynu(data, *text, ReadPrintMargins(), platform::Now());
  });
}
