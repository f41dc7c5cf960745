/*
 * Builds the printouts of a single cash document and of a whole cash report. Both follow the same
 * path: check the printer, load the template text, read the data, lay out the report, and print it
 * if asked. The Load functions do the reading of the printed data within one database state and
 * hand over plain structures. The layout functions work from those structures and the template
 * alone, so they need no database. A null result means that no report was built.
 */
#include "documents/kasa_druk.h"

#include <optional>
#include <stdexcept>

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// An amount out of every bound (stored so by an older version) prints the
// mark, never "Inf" or hundreds of digits.
QString Kwota(double v) { return FormatShown(v, QStringLiteral("0.00")); }

// The template of the cash folder, or nullopt (after the settings message)
// when szablony_drukow has no row with a warehouse template set or the file
// is missing.
std::optional<QString> KasaTemplate(const QString& file) {
  // Both printouts take their template from the same folder path and differ only in the file name.
  return LoadReportTemplate(*CurrentDatabase, {QStringLiteral("magazyn"), QStringLiteral("kasa"), file});
}

// The common start of both printouts, which differ here only in the font name. The left, right and
// top margins come from the print settings, while the bottom one is fixed at 0.
std::unique_ptr<VBReport> NewReport(const QString& fontName) {
  const PrintMargins margins = ReadPrintMargins();
  auto report = std::make_unique<VBReport>();
  report->SetMarginLeft(margins.left);
  report->SetMarginRight(margins.right);
  report->SetMarginTop(margins.top);
  report->SetMarginBottom(0);
  report->SetOrientation(1);
  report->DefaultFont = StdFont::Make(fontName, 10, false, 238);
  return report;
}

}  // namespace

// With `show` false the report is built and returned but not printed. The caller owns the result
// and has to expect null.
std::unique_ptr<VBReport> DrukujDokumentKasowy(qint64 id, bool show) {
  if (!PrinterReady()) return nullptr;
  std::optional<QString> tpl;
  try {
    tpl = KasaTemplate(QStringLiteral("Domyslny.zvs"));
  } catch (const db::Error& e) {
    // After the error is shown `tpl` is still empty, so the check below ends the call the same way
    // as for a missing template.
    ShowDatabaseError(e);
  }
  if (!tpl) return nullptr;
  const QString t = *tpl;
  std::unique_ptr<VBReport> report =
      BuildPrintout([&] { return BuildKasaDokReport(LoadKasaDokPrintData(*CurrentDatabase, id), t); });
  // BuildPrintout may give back null, so the pointer is tested before printing.
  if (report && show) PrintReport(report.get());
  return report;
}

KasaDokPrintData LoadKasaDokPrintData(db::Database& db, qint64 id) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  const std::optional<kasa::DokumentKasowy> d = kasa::ReadDokument(db, id);
  // A document deleted in the meantime ends here as a database error, so the layout can count on
  // having one.
  if (!d) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu"));
  return {*d, CzytajFirme(db)};
}

namespace {

// Lays out the document twice in one report, each copy with its own header, items table, total
// table and footer. Elements are created and styled first and filled at the end of each pass. The
// pointers taken on the way are used after further elements have been added, so the report has to
// keep its elements in place.
std::unique_ptr<VBReport> LayOutKasaDokReport(const KasaDokPrintData& printData, const QString& t) {
  std::unique_ptr<VBReport> r = NewReport(QStringLiteral("Arial"));
  const kasa::DokumentKasowy* d = &printData.dok;
  const FirmaDane& firma = printData.firma;
  static const char* const prefixes[] = {"Dowód wpłaty: ", "Dowód wypłaty: ", "Dowód wpłaty ",
                                         "Dowód wypłaty "};
  // The first two texts end in a colon because a number follows: kind 1 with KW/5/2024 prints
  // "Dowód wypłaty: KW/5/2024". Kinds 2 and 3 print the text alone. A kind outside 0 to 3 takes
  // the first text, which keeps the index inside the array.
  const QString prefix = QString::fromUtf8(prefixes[d->kind >= 0 && d->kind < 4 ? d->kind : 0]);
  const bool wyplata = d->kind == kasa::KW || d->kind == kasa::Wyplata;
  // The rate decides, not the symbol. At rate 1 the words use PLN and the currency box stays
  // empty; at 4.25 the words use the document's symbol and the box names the currency.
  const bool waluta = d->waluta.kurs != 1;
  const QString kod = waluta ? d->waluta.symbol : QStringLiteral("PLN");
  for (int n = 0; n < 2; ++n) {
    VBReportSection* h = r->Sections(r->AddSection(QStringLiteral("header")));
    // Adds a text box to this copy's header, styled from the template entry of the given key. The
    // text is set later through the returned pointer.
    auto box = [&](const char* key, bool wrap) {
      VBReportSectionTextBox* b = h->TextBoxs(h->AddTextBox());
      ApplyTemplateStyle(*b, QString::fromLatin1(key), t);
      b->WrapText = wrap;
      return b;
    };
    auto label = [&](const char* key, const QString& caption) {
      VBReportSectionLabel* l = h->Labels(h->AddLabel());
      ApplyTemplateStyle(*l, QString::fromLatin1(key), t);
      l->Caption = caption;
      return l;
    };
    VBReportSectionTextBox* data = box("data", false);
    label("data_cap", QStringLiteral("Miejsce i data wystawienia"));
    VBReportSectionTextBox* dane = box("dane", true);
    VBReportSectionTextBox* numer = box("numer", false);
    VBReportSectionLabel* kontrahentCap = label("kontrahent_cap", QStringLiteral("Kontrahent:"));
    VBReportSectionTextBox* kontrahent = box("kontrahent", true);
    VBReportSectionTextBox* info = box("info", true);
    // Created for every document, and left without text when the rate is 1.
    VBReportSectionTextBox* walutaBox = box("waluta", true);

    // Column 0 holds the title and column 1 the amount. Column 2 gets a heading but no cell text.
    VBReportTable* tabela = r->Tables(r->AddTable(QStringLiteral("tabela")));
    tabela->SetColsCount(3);
    tabela->Left = -2;
    UstawTabeleSzablonu(*r, *tabela, t);
    // Set after UstawTabeleSzablonu, so these headings and alignments stand whatever the template
    // call put there.
    tabela->Cols(0)->Title = QStringLiteral("Za co:");
    tabela->Cols(0)->TitleFont.Bold = true;
    tabela->Cols(1)->TitleAlignment = 2;
    tabela->Cols(1)->TextAlignment = 1;
    tabela->Cols(2)->TitleAlignment = 2;
    tabela->Cols(2)->TextAlignment = 2;

    VBReportTable* suma = r->Tables(r->AddTable(QStringLiteral("suma")));
    suma->SetColsCount(2);
    suma->Left = -2;
    UstawTabeleSzablonu(*r, *suma, t);
    // Table 0 is the first copy's items table in both passes; both copies are styled from the same
    // template. The total table has no title column, so widths are taken one column further on:
    // its column 0 gets the width of column 1, and its column 1 that of column 2.
    VBReportTable* first = r->Tables(0);
    for (int c = 0; c < 2; ++c) {
      suma->Cols(c)->Title.clear();
      suma->Cols(c)->Width = first->Cols(c + 1)->Width;
      suma->Cols(c)->TitleAlignment = 1;
      suma->Cols(c)->TextAlignment = 1;
    }

    VBReportSection* f = r->Sections(r->AddSection(QStringLiteral("footer")));
    VBReportSectionTextBox* slownie = f->TextBoxs(f->AddTextBox());
    ApplyTemplateStyle(*slownie, QStringLiteral("slownie"), t);
    slownie->WrapText = true;
    const char* const signatures[] = {"Wystawił:", "Sprawdził:", "Zatwierdził:"};
    // Three labels of width 120 at 0, 120 and 240, so they stand side by side without overlapping.
    // A different width needs the same change in the step.
    for (int i = 0; i < 3; ++i) {
      VBReportSectionLabel* l = f->Labels(f->AddLabel());
      l->Width = 120;
      l->Left = float(120 * i);
      l->Top = 53;
      l->Alignment = 2;
      l->Caption = QString::fromUtf8(signatures[i]);
    }
    VBReportSectionLabel* odbior = f->Labels(f->AddLabel());
    odbior->Width = 250;
    odbior->Left = -2;
    odbior->Top = 43;
    odbior->Alignment = 2;
    // Only the first copy gets the dividing line, as it separates that copy from the second.
    if (n == 0) {
      VBReportSectionLine* cut = f->Lines(f->AddLine());
      cut->Top = 150;
      cut->Left = -1;
      // Eight tenths of the width between the margins: a page width of 210 with margins of 10 on
      // each side gives 0.8 * 190 = 152.
      cut->Width = float(0.8 * (r->PageWidth() - r->MarginLeft() - r->MarginRight()));
      VBReportSectionLabel* spacer = f->Labels(f->AddLabel());
      spacer->Width = 10;
      spacer->Left = 0;
      spacer->Top = 150;
      spacer->Caption = Crlf();
    }

    // Filling.
    numer->Text = d->kind < 2 ? prefix + d->numer : prefix;
    // Set in both passes to the same text, so the report is titled after the document.
    r->Title = numer->Text;
    data->Text = firma.miejscowoscWystawianie + QStringLiteral(" ") +
                 vb::FormatDate(d->data, QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" r.");
    dane->Text = BlokDoWydruku(firma.Blok(), NipWBloku::Bez);
    kontrahentCap->Caption = wyplata ? QStringLiteral("Komu:") : QStringLiteral("Od kogo:");
    kontrahent->Text = BlokDoWydruku(d->kontrahent);
    // The report number printed is the one kept in the document itself, so no report record has to
    // be read.
    info->Text = QStringLiteral("Raport kasowy numer: ") + QString::number(d->pozycja_raport) +
                 QStringLiteral(", pozycja: ") + QString::number(d->pozycja_nr) + Crlf();
    if (!d->plankasowy.isEmpty()) info->Text += QStringLiteral("Plan kasowy: ") + d->plankasowy;
    if (waluta) walutaBox->Text = QStringLiteral("Waluta dokumentu: ") + d->waluta.nazwa + Crlf();
    tabela->Cols(1)->Title = (d->kind == kasa::KW ? QStringLiteral("Ma") : QStringLiteral("Winien")) +
                             Crlf() + QStringLiteral(" kasa");
    tabela->Cols(2)->Title = (d->kind == kasa::KP ? QStringLiteral("Ma") : QStringLiteral("Winien")) +
                             Crlf() + QStringLiteral(" konto");
    // An empty title ends the list, so a document with only its first two titles filled gets two
    // rows.
    for (int i = 0; i < 5 && !d->item[size_t(i)].isEmpty(); ++i) {
      const int row = tabela->AddRow();
      tabela->SetCellText(row, 0, d->item[size_t(i)]);
      tabela->SetCellText(row, 1, Kwota(d->item_val[size_t(i)]));
    }
    // The total is printed as a column heading; this table gets no rows. It is the stored total,
    // not a new sum of the amounts.
    suma->Cols(0)->Title = QStringLiteral("Razem: ") + Kwota(d->razem);
    // On a withdrawal the signature line reads "wypłaciłem" and "otrzymałem", for the one who pays
    // out and the one who receives. On a deposit only the second remains.
    odbior->Caption = QStringLiteral("Kwotę powyższą") + Crlf() +
                      (wyplata ? QStringLiteral("wypłaciłem:          ") : QString()) +
                      QStringLiteral("otrzymałem:");
    // The words are made from the same formatted text as the figures, so both show the same
    // rounded amount.
    slownie->Text = QStringLiteral("Słownie: ") + KwotaSlownie(Kwota(d->razem), kod);
  }
  return r;
}

}  // namespace

// The lambda captures by value, so it holds its own copy of the data and template and does not
// depend on the caller's objects staying alive.
std::unique_ptr<VBReport> BuildKasaDokReport(const KasaDokPrintData& printData, const QString& t) {
  return KeptBuild([=] { return LayOutKasaDokReport(printData, t); });
}

// Takes the same steps as the single document. `condition` and `params` narrow the entries and go
// unchanged to the loading function; an empty condition prints the whole report.
std::unique_ptr<VBReport> DrukujRaportKasowy(qint64 idRaport, const QString& condition,
                                             const QVariantList& params, bool show) {
  if (!PrinterReady()) return nullptr;
  std::optional<QString> tpl;
  try {
    tpl = KasaTemplate(QStringLiteral("Raport.zvs"));
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  if (!tpl) return nullptr;
  const QString t = *tpl;
  std::unique_ptr<VBReport> report = BuildPrintout([&] {
    return BuildKasaRaportReport(LoadKasaRaportPrintData(*CurrentDatabase, idRaport, condition, params), t);
  });
  if (report && show) PrintReport(report.get());
  return report;
}

// `condition` is SQL over kasa_item columns, with one "?" for each value in `params`, in the same
// order.
KasaRaportPrintData LoadKasaRaportPrintData(db::Database& db, qint64 idRaport, const QString& condition,
                                            const QVariantList& params) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  KasaRaportPrintData data;
  const std::optional<kasa::RaportRecord> raport = kasa::ReadRaport(db, idRaport);
  if (!raport) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu"));
  data.raport = *raport;
  data.firma = CzytajFirme(db);
  // The print date is fixed while loading, so the layout does not read the clock.
  data.dzis = platform::Today();
  // The report id goes first because its "?" comes first in the query; the caller's values follow.
  QVariantList all{idRaport};
  all.append(params);
  // The brackets around the condition matter: AND binds tighter than OR, so "kind = ? OR cancel =
  // ?" without them would let in entries of other reports. Sorting by id as well gives entries
  // with an equal position a fixed order.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT * FROM kasa_item WHERE id_raport = ?") +
          (condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + QStringLiteral(")")) +
          QStringLiteral(" ORDER BY pozycja_nr, id"),
      all);
  for (; !rs->Eof(); rs->MoveNext()) {
    KasaRaportPrintData::Row row;
    row.kind = int(rs->Field("kind").toLongLong());
    row.cancel = rs->Field("cancel").toBool();
    row.razem = companydb::Read(rs->Field("razem"), companydb::kasa_item::razem).Summed();
    row.saldo = companydb::Read(rs->Field("saldo"), companydb::kasa_item::saldo).Summed();
    // Position 8 in report 3 is shown as "8/3".
    row.pozycja = NzStr(rs->Field("pozycja_nr")) + QStringLiteral("/") + NzStr(rs->Field("pozycja_raport"));
    row.numer = NzStr(rs->Field("numer"));
    row.data = rs->Field("data").toDateTime();
    row.kNazwa = NzStr(rs->Field("k_nazwa"));
    row.kNip = NzStr(rs->Field("k_nip"));
    for (int i = 0; i < 5; ++i) {
      const QString title = NzStr(rs->Field(QStringLiteral("item_%1").arg(i)));
      if (title.isEmpty()) break;
      row.pozycje << title;
    }
    data.rows.append(row);
  }
  return data;
}

namespace {

// Lays out the heading, a table with one row per loaded entry and a closing row of totals. The
// balances printed are the stored ones; only the two totals are added up here.
std::unique_ptr<VBReport> LayOutKasaRaportReport(const KasaRaportPrintData& d, const QString& t) {
  std::unique_ptr<VBReport> r = NewReport(QStringLiteral("Tahoma"));
  VBReportSection* s1 = r->Sections(r->AddSection(QString()));
  VBReportSectionTextBox* data = s1->TextBoxs(s1->AddTextBox());
  ApplyTemplateStyle(*data, QStringLiteral("data"), t);
  VBReportSectionLabel* cap = s1->Labels(s1->AddLabel());
  ApplyTemplateStyle(*cap, QStringLiteral("data_cap"), t);
  cap->Caption = QStringLiteral("Miejsce i data wystawienia");
  VBReportSectionTextBox* dane = s1->TextBoxs(s1->AddTextBox());
  ApplyTemplateStyle(*dane, QStringLiteral("dane"), t);
  dane->WrapText = true;
  VBReportSection* s2 = r->Sections(r->AddSection(QString()));
  VBReportSectionTextBox* tytul = s2->TextBoxs(s2->AddTextBox());
  ApplyTemplateStyle(*tytul, QStringLiteral("tytul"), t);
  VBReportSectionTextBox* info = s2->TextBoxs(s2->AddTextBox());
  ApplyTemplateStyle(*info, QStringLiteral("info"), t);
  info->WrapText = true;

  VBReportTable* table = r->Tables(r->AddTable(QString()));
  table->SetColsCount(9);
  table->Left = -2;
  struct Col {
    const char* title;
    int titleAlign, textAlign;
  };
  // The order here fixes the column numbers used by SetCellText below, such as 5 for deposits, 6
  // for withdrawals and 7 for the balance. Moving or adding a column means changing those numbers,
  // SetColsCount and the loop bound too.
  const Col cols[] = {{"Lp.", 2, 2},     {"Poz.", 2, 2},       {"Dokument", 0, 0},
                      {"Data", 2, 2},    {"Kontrahent", 0, 0}, {"Wpłaty", 2, 1},
                      {"Wypłaty", 2, 1}, {"Saldo", 2, 1},      {"Pozycje", 0, 0}};
  for (int i = 0; i < 9; ++i) {
    table->Cols(i)->Title = QString::fromUtf8(cols[i].title);
    table->Cols(i)->TitleAlignment = cols[i].titleAlign;
    table->Cols(i)->TextAlignment = cols[i].textAlign;
  }
  UstawTabeleSzablonu(*r, *table, t);

  const FirmaDane& firma = d.firma;
  const kasa::RaportRecord* raport = &d.raport;
  data->Text = firma.miejscowoscWystawianie + QStringLiteral(" ") +
               vb::FormatDate(d.dzis, QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" r.");
  dane->Text = BlokDoWydruku(firma.Blok(), NipWBloku::Bez);
  tytul->Text = QStringLiteral("RAPORT KASOWY");
  r->Title = tytul->Text;

  // With no entries loaded the opening balance is also printed as the closing one: 500 at the
  // start gives 500 at the end.
  const double zamkniecie = d.rows.isEmpty() ? raport->stan_start : raport->stan_end;
  // The closing date appears only for a closed report; an open one leaves its place blank but
  // still shows the balance. The opening date is stored as a day number and has to be converted
  // first, while the closing date is formatted directly.
  info->Text = QStringLiteral("Raport numer ") + raport->numer + QStringLiteral(" od ") +
               vb::FormatDate(kasa::FromDayNumber(raport->date_start), QStringLiteral("dd.mm.yyyy")) +
               QStringLiteral(" (") + Kwota(raport->stan_start) + QStringLiteral(")  do ") +
               (raport->closed ? vb::FormatDate(raport->date_end, QStringLiteral("dd.mm.yyyy")) : QString()) +
               QStringLiteral(" (") + Kwota(zamkniecie) + QStringLiteral(")") + Crlf();
  double wplaty = 0, wyplaty = 0;
  qint64 lp = 0;
  static const char* const labels[] = {"KP:", "KW:", "Wpłata", "Wypłata"};
  for (const KasaRaportPrintData::Row& entry : d.rows) {
    const int kind = entry.kind;
    const bool cancel = entry.cancel;
    const double razem = entry.razem;
    // KP and plain deposits go to the deposits column, and any other kind to withdrawals. The same
    // flag picks the total below, so a row and its total cannot disagree.
    const bool wplata = kind == kasa::KP || kind == kasa::Wplata;
    const int row = table->AddRow();
    // Counts the printed rows from 1, cancelled ones included, so it can differ from the entry's
    // position in the next column.
    table->SetCellText(row, 0, QString::number(++lp));
    table->SetCellText(row, 1, entry.pozycja);
    QString dokument = QString::fromUtf8(labels[kind >= 0 && kind < 4 ? kind : 0]) + Crlf() + entry.numer;
    if (cancel) dokument += Crlf() + Crlf() + QStringLiteral("ANULOWANO");
    table->SetCellText(row, 2, dokument);
    table->SetCellText(row, 3, vb::FormatDate(entry.data, QStringLiteral("dd.mm.yyyy")));
    table->SetCellText(row, 4, entry.kNazwa + Crlf() + QStringLiteral("NIP: ") + entry.kNip);
    table->SetCellText(row, wplata ? 5 : 6, Kwota(razem));
    table->SetCellText(row, 7, Kwota(entry.saldo));
    table->SetCellText(row, 8, entry.pozycje.join(Crlf()));
    // A cancelled entry stays on the report but not in its totals, so the
    // totals agree with the opening and closing balances.
    if (cancel) continue;
    (wplata ? wplaty : wyplaty) += razem;
  }
  // Only the two amount columns are filled. Deposits of 100 and 50, the second cancelled, and a
  // withdrawal of 30 print as 100 and 30, a net change of +70.
  const int totals = table->AddRow();
  table->SetCellText(totals, 5, Kwota(wplaty));
  table->SetCellText(totals, 6, Kwota(wyplaty));
  return r;
}

}  // namespace

std::unique_ptr<VBReport> BuildKasaRaportReport(const KasaRaportPrintData& d, const QString& t) {
  return KeptBuild([=] { return LayOutKasaRaportReport(d, t); });
}
