/*
 * Prints the three order documents: the service order, the statement and the customer order. Each
 * Drukuj function goes through DrukujDokument, which checks the printer, loads the template and
 * runs the build; the build loads a plain data struct from the database and a Build function lays
 * it out without further reads. The layouts share the opening sections (the firm with place and
 * date, then the number with the customer) and the closing signatures, and take most positions
 * from the template text by key. Sections print in the order they are added, so the order of calls
 * in a layout is the order on paper.
 */
#include "documents/zlecenia_docs.h"

#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "invoices/sumator.h"
#include "platform/codepage.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/paths.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// The key picks the element's record in the template t. Text and wrapping are set after the
// template has been applied, so the values given here are the ones that stand. The box is returned
// for callers that adjust it further.
VBReportSectionTextBox* Box(VBReportSection& section, const char* key, const QString& text, bool wrap,
                            const QString& t) {
  VBReportSectionTextBox* box = section.TextBoxs(section.AddTextBox());
  UstawElementSzablonu(*box, QString::fromLatin1(key), t);
  box->Text = text;
  box->WrapText = wrap;
  return box;
}

VBReportSectionLabel* Label(VBReportSection& section, const char* key, const QString& caption,
                            const QString& t) {
  VBReportSectionLabel* label = section.Labels(section.AddLabel());
  UstawElementSzablonu(*label, QString::fromLatin1(key), t);
  label->Caption = caption;
  return label;
}

// Appends a section and fetches it by the index AddSection returns. The sections share one name,
// so they cannot be told apart by it.
VBReportSection& NewSection(VBReport& report) {
  return *report.Sections(report.AddSection(QStringLiteral("noname")));
}

}  // namespace

// ---- The frame -------------------------------------------------------------------

ZleceniaFirma LoadZleceniaFirma(db::Database& db) {
  ZleceniaFirma f;
  f.dane = CzytajFirme(db);
  // Takes the first account by rowid. A firm without accounts leaves konto unset, and the firm's
  // section then prints no account line at all.
  db::RecordsetPtr konta =
      db.OpenRecordset(QStringLiteral("SELECT numer FROM firma_konta ORDER BY rowid LIMIT 1"));
  if (!konta->Eof()) f.konto = NzStr(konta->Field(0));
  return f;
}

// Reads by column name, so a query passed here has to select numer, data and the customer's
// columns under these names. The three loaders put them in fields 0 to 6 and read their own
// columns by position from 7 on; a column inserted among the first seven would shift all of those.
ZleceniaNaglowek CzytajNaglowek(const db::Recordset& rs) {
  ZleceniaNaglowek n;
  n.numer = NzStr(rs.Field(QStringLiteral("numer")));
  n.data = rs.Field(QStringLiteral("data")).toDateTime();
  n.kontrahent = CzytajKontrahenta(rs, KolumnyKontrahentaDokumentu());
  return n;
}

std::optional<QString> ZleceniaTemplate(const QString& file) {
  return LoadFixedReportTemplate(QStringLiteral("zlecenia"), file);
}

float ZleceniaSectionHeight(const QString& key, const QString& text) { return TemplateHeight(key, text); }

// Sets what the three documents have in common. Left, right and top margins come from the caller,
// while the bottom one is fixed at 0. The service order asks for no page footer; the statement and
// the customer order do.
std::unique_ptr<VBReport> NewZleceniaReport(const QString& title, const PrintMargins& margins,
                                            const QString& text, bool pageFooter) {
  auto report = std::make_unique<VBReport>();
  report->SetMarginLeft(margins.left);
  report->SetMarginRight(margins.right);
  report->SetMarginTop(margins.top);
  report->SetMarginBottom(0);
  report->Title = title;
  report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 10, false, 238);
  if (pageFooter) {
    VBReportFooter* footer = report->Footer();
    VBReportSectionLabel* label = footer->Labels(footer->AddLabel());
    UstawElementSzablonu(*label, QStringLiteral("numer_strony"), text);
    label->Caption = QStringLiteral("Strona #/%");
  }
  return report;
}

// The first section of each document. withNip decides whether the firm's NIP prints: the customer
// order passes true, the service order and the statement false.
VBReportSection* AddZleceniaFirmaSection(VBReport& report, const QString& t, const ZleceniaFirma& firma,
                                         const QDateTime& data, bool withNip) {
  VBReportSection& section = NewSection(report);
  Box(section, "data",
      firma.dane.miejscowoscWystawianie + QStringLiteral(" ") +
          vb::FormatDate(data, QStringLiteral("dd.mm.yyyy")) + QStringLiteral("r."),
      false, t);
  Label(section, "data_cap", QStringLiteral("Miejsce i data wystawienia"), t);
  QString dane = BlokDoWydruku(firma.dane.Blok(), withNip ? NipWBloku::Zawsze : NipWBloku::Bez, true);
  // The account is appended straight to the block, which relies on the block ending with a line
  // break of its own; without one it would run on from the last line.
  if (firma.konto) dane += QStringLiteral("Konto: ") + *firma.konto + Crlf();
  // A name too long for the room keeps the address, NIP and account under it.
  Box(section, "dane", dane, true, t)->CutFirstParagraph = true;
  return &section;
}

// The number, a rule and the customer's block. extraLines is appended to the block and so has to
// bring its own line breaks; between adds elements after the rule and before the customer's
// caption, and may be left empty.
VBReportSection* AddZleceniaNumerSection(VBReport& report, const QString& t, const QString& numerText,
                                         const ZleceniaNaglowek& dok, const QString& extraLines,
                                         bool shiftCaption,
                                         const std::function<void(VBReportSection&)>& between) {
  VBReportSection& section = NewSection(report);
  Box(section, "numer", numerText, false, t);
  TemplateLine rule;
  GetTemplateLine(QStringLiteral("linia"), t, rule);
  VBReportSectionLine* line = section.Lines(section.AddLine());
  line->Width = rule.Width;
  line->Left = rule.Left;
  line->Top = rule.Top;
  // A height of 0 keeps the rule horizontal whatever the template record holds.
  line->Height = 0;
  if (between) between(section);
  VBReportSectionLabel* caption = Label(section, "kontrahent_cap", QStringLiteral("Kontrahent:"), t);
  VBReportSectionTextBox* block = Box(
      section, "kontrahent", BlokDoWydruku(dok.kontrahent, NipWBloku::Zawsze, true) + extraLines, true, t);
  // A name too long for the room above the element under the block is
  // shortened; the address, the NIP and the contact lines still print.
  block->CutFirstParagraph = true;
  // Moves the caption to the left edge and the block by the same distance, so the gap between them
  // stays: a caption at 100 with its block at 110 end up at 0 and 10. The block has to move first,
  // as the caption's old position is lost once it is set to 0.
  if (shiftCaption) {
    block->Left -= caption->Left;
    caption->Left = 0;
  }
  return &section;
}

// Unlike the other sections this one takes nothing from the template: its positions are fixed
// here, and the same for the three documents.
VBReportSection* AddZleceniaPodpisySection(VBReport& report) {
  VBReportSection& section = NewSection(report);
  const QString dots(113, QLatin1Char('.'));
  // Both passes build the same stack of a dotted line, an empty text box and a caption. The
  // caption is chosen by comparing left with exactly 0, so changing the first position also
  // changes who is named there.
  for (const float left : {0.0f, -2.0f}) {
    VBReportSectionLabel* dotted = section.Labels(section.AddLabel());
    dotted->Left = left;
    dotted->Top = 80;
    dotted->Width = 200;
    dotted->Alignment = 2;
    dotted->Caption = dots;
    VBReportSectionTextBox* place = section.TextBoxs(section.AddTextBox());
    place->Left = left;
    place->Top = 76;
    place->Width = 200;
    place->Alignment = 2;
    VBReportSectionLabel* who = section.Labels(section.AddLabel());
    who->Left = left;
    who->Top = 93;
    who->Width = 200;
    who->Alignment = 2;
    who->Caption = left == 0 ? QStringLiteral("Wystawił") : QStringLiteral("Zatwierdził");
  }
  return &section;
}

// ---- The service order ---------------------------------------------------------

ZleceniePrintData LoadZleceniePrintData(db::Database& db, qint64 id) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT numer, data, nazwa, kod, miejscowosc, ulica, nip, rodzaj, przedmiot, inne, "
                     "czynnosci FROM zlecenia WHERE id = ?"),
      {id});
  // Error 3021 is also what DrukujDokument throws for an id that is no number, so both cases reach
  // the user in the same way.
  if (rs->Eof()) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  ZleceniePrintData d;
  d.dok = CzytajNaglowek(*rs);
  d.rodzaj = NzStr(rs->Field(7));
  d.przedmiot = NzStr(rs->Field(8));
  d.inne = NzStr(rs->Field(9));
  d.czynnosci = NzStr(rs->Field(10));
  d.firma = LoadZleceniaFirma(db);
  // The terms (warunki) are not filled here, as they come from a file and not from the database;
  // DrukujZlecenie adds them before the build.
  return d;
}

// A file that does not exist and one that cannot be read end in the same error, because ok stays
// false in both cases. The flag is tested and not the text, so empty terms are not in themselves
// taken for a failure.
QString ReadZleceniaWarunki() {
  const QString path = platform::ProgramFile(QStringLiteral("system/zlecenia_warunki.txt"));
  bool ok = false;
  const QString text = QFileInfo(path).isFile() ? platform::ReadCp1250File(path, &ok) : QString();
  if (!ok)
    throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1")
                                 .arg(QStringLiteral("system/zlecenia_warunki.txt"))
                                 .toStdString());
  return text;
}

namespace {

// The title serves twice, as the report's title and as the text of the number box. The two data
// sections take their heights from the template, so the room for their texts is set there and not
// by the text's length.
std::unique_ptr<VBReport> LayOutZlecenieReport(const ZleceniePrintData& d, const QString& t,
                                               const PrintMargins& margins) {
  const QString title = QStringLiteral("ZLECENIE NR ") + d.dok.numer;
  std::unique_ptr<VBReport> report = NewZleceniaReport(title, margins, t, false);
  AddZleceniaFirmaSection(*report, t, d.firma, d.dok.data, false);
  VBReportSection* second = AddZleceniaNumerSection(*report, t, title, d.dok, QString(), false);
  second->Height = ZleceniaSectionHeight(QStringLiteral("{sekcja_dane1}"), t);
  Label(*second, "rodzaj_cap", QStringLiteral("Rodzaj czynności:"), t);
  Box(*second, "rodzaj", d.rodzaj, false, t);
  Label(*second, "nazwa_cap", QStringLiteral("Przedmiot/tytuł:"), t);
  Box(*second, "nazwa", d.przedmiot, false, t);
  Label(*second, "inne_cap", QStringLiteral("Dodatkowe informacje:"), t);
  Box(*second, "inne", d.inne, true, t);

  VBReportSection& third = NewSection(*report);
  third.Height = ZleceniaSectionHeight(QStringLiteral("{sekcja_dane2}"), t);
  Label(third, "czynn_cap", QStringLiteral("Zakres zleconych czynności:"), t);
  Box(third, "czynn", d.czynnosci, true, t);

  // The terms get a section of their own without a template height, unlike the two data sections
  // above.
  VBReportSection& terms = NewSection(*report);
  Box(terms, "warunki", d.warunki, true, t);

  AddZleceniaPodpisySection(*report);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildZlecenieReport(const ZleceniePrintData& d, const QString& t,
                                              const PrintMargins& margins) {
  // The closure captures by value, so it owns copies of the data, the template and the margins and
  // can run after the caller's arguments are gone. The layout must therefore go on working from
  // these alone.
  return KeptBuild([=] { return LayOutZlecenieReport(d, t, margins); });
}

namespace {

// The steps every order document prints by: the printer, the document's
// template, the build from the record's id under the one error box, then the
// print window.
std::unique_ptr<VBReport> DrukujDokument(
    const QString& templateFile, const QString& id,
    const std::function<std::unique_ptr<VBReport>(qint64 key, const QString& t)>& build) {
  // The printer and the template are checked before the database is read; if either is not
  // available the caller gets null and nothing is built.
  if (!PrinterReady()) return nullptr;
  const std::optional<QString> t = ZleceniaTemplate(templateFile);
  if (!t) return nullptr;
  // The id is converted inside the guarded build, so that an empty or non-numeric text is reported
  // through the same error box as a record that no longer exists.
  std::unique_ptr<VBReport> report = BuildPrintout([&] {
    bool ok = false;
    const qint64 key = id.trimmed().toLongLong(&ok);
    if (!ok) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
    return build(key, *t);
  });
  // A failed build leaves report null and opens no print window; the caller gets that null.
  if (report) PrintReport(report.get());
  return report;
}

}  // namespace

std::unique_ptr<VBReport> DrukujZlecenie(const QString& id) {
  return DrukujDokument(QStringLiteral("zlecenie.zvs"), id, [](qint64 key, const QString& t) {
    // The load returns before the terms file is read, so its hold on the database state has
    // already ended and other instances do not wait for the file.
    ZleceniePrintData data = LoadZleceniePrintData(*CurrentDatabase, key);
    data.warunki = ReadZleceniaWarunki();
    return BuildZlecenieReport(data, t, ReadPrintMargins());
  });
}

// ---- The statement ---------------------------------------------------------------

ZestawieniePrintData LoadZestawieniePrintData(db::Database& db, qint64 id) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  // Fields from 7 on are read by position below, so the order of this list matters.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT numer, data, nazwa, kod, miejscowosc, ulica, nip, id_zlecenie, czynnosci_zlecone, "
          "rodzaj, przedmiot, inne, godziny_is, godziny, czynnosci_wykonane FROM zestawienia "
          "WHERE id = ?"),
      {id});
  if (rs->Eof()) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  ZestawieniePrintData d;
  d.dok = CzytajNaglowek(*rs);
  // The link is read as text so that a NULL, an empty text and 0 can all be treated as no order.
  const QString link = NzStr(rs->Field(7));
  d.czynnosciZlecone = NzStr(rs->Field(8));
  d.rodzaj = NzStr(rs->Field(9));
  d.przedmiot = NzStr(rs->Field(10));
  d.inne = NzStr(rs->Field(11));
  d.godzinyIs = rs->Field(12).toBool();
  // The hours are wanted as a number to show, hence Summed; the editor reads the same column with
  // AsStored because it writes the value back.
  d.godziny = companydb::Read(rs->Field(13), companydb::zestawienia::godziny).Summed();
  d.czynnosciWykonane = NzStr(rs->Field(14));
  d.linked = !link.isEmpty() && link != QLatin1String("0");
  // linked says that the statement names an order, not that the order still exists. When the order
  // has been deleted, number and date stay empty and the layout prints their captions with empty
  // boxes.
  if (d.linked) {
    db::RecordsetPtr order =
        db.OpenRecordset(QStringLiteral("SELECT numer, data FROM zlecenia WHERE id = ?"), {rs->Field(7)});
    if (!order->Eof()) {
      d.zlecenieNumer = NzStr(order->Field(0));
      d.zlecenieData = order->Field(1).toDateTime();
    }
  }
  // No prices are selected, as the statement's table shows just name, index, unit and quantity.
  // The rowid order is the one the editor loads the lines in.
  db::RecordsetPtr lines = db.OpenRecordset(
      QStringLiteral("SELECT nazwa, indeks, jm, ilosc FROM zestawienia_pola WHERE id_zestawienie = ? "
                     "ORDER BY rowid"),
      {id});
  for (; !lines->Eof(); lines->MoveNext())
    d.linie.append({NzStr(lines->Field(0)), NzStr(lines->Field(1)), NzStr(lines->Field(2)),
                    companydb::Read(lines->Field(3), companydb::lines::ilosc).Summed()});
  d.firma = LoadZleceniaFirma(db);
  return d;
}

namespace {

// Sections with fixed content always print, while three parts depend on the data: the order's
// number and date, the goods table and the man-hours.
std::unique_ptr<VBReport> LayOutZestawienieReport(const ZestawieniePrintData& d, const QString& t,
                                                  const PrintMargins& margins) {
  const QString title = QStringLiteral("ZESTAWIENIE NR ") + d.dok.numer;
  std::unique_ptr<VBReport> report = NewZleceniaReport(title, margins, t, true);
  AddZleceniaFirmaSection(*report, t, d.firma, d.dok.data, false);
  // The same flag works in two opposite ways: with an order the callback adds its number and date,
  // without one the callback adds nothing and the customer's block is shifted to the left edge.
  AddZleceniaNumerSection(*report, t, title, d.dok, QString(), !d.linked, [&](VBReportSection& section) {
    if (!d.linked) return;
    Label(section, "zlecenie_cap", QStringLiteral("Zlecenie:"), t);
    Label(section, "numer_zlecenia_cap", QStringLiteral("Numer zlecenia:"), t);
    Box(section, "numer_zlecenia", d.zlecenieNumer, false, t);
    Label(section, "data_zlecenia_cap", QStringLiteral("Data zlecenia:"), t);
    Box(section, "data_zlecenia",
        d.zlecenieData.isValid() ? vb::FormatDate(d.zlecenieData, QStringLiteral("dd.mm.yyyy")) : QString(),
        false, t);
  });

  // The ordered work comes before the kind and subject here, the reverse of the service order's
  // printout, though the section keys in the template are the same.
  VBReportSection& ordered = NewSection(*report);
  ordered.Height = ZleceniaSectionHeight(QStringLiteral("{sekcja_dane2}"), t);
  Label(ordered, "czynn_cap", QStringLiteral("Zakres zleconych czynności:"), t);
  Box(ordered, "czynn", d.czynnosciZlecone, true, t);

  VBReportSection& work = NewSection(*report);
  work.Height = ZleceniaSectionHeight(QStringLiteral("{sekcja_dane1}"), t);
  Label(work, "rodzaj_cap", QStringLiteral("Rodzaj czynności:"), t);
  Box(work, "rodzaj", d.rodzaj, false, t);
  Label(work, "nazwa_cap", QStringLiteral("Przedmiot/tytuł:"), t);
  Box(work, "nazwa", d.przedmiot, false, t);
  Label(work, "inne_cap", QStringLiteral("Dodatkowe informacje:"), t);
  Box(work, "inne", d.inne, true, t);

  // Without goods lines both the caption and the table are left out, so no empty grid prints.
  if (!d.linie.isEmpty()) {
    VBReportSection& caption = NewSection(*report);
    Label(caption, "czesci_cap", QStringLiteral("Wykorzystany towar:"), t);
    VBReportTable* table = report->Tables(report->AddTable(QStringLiteral("noname")));
    table->SetColsCount(5);
    // Without tabela_naglowek the header keeps the page number's font.
    TemplateStyle pageNumber;
    ReadStyleRecord(QStringLiteral("numer_strony"), t, pageNumber);
    // The table takes the page width less both side margins and 5 more: a page of 210 with margins
    // of 10 leaves 185.
    UstawTabeleSzablonu(*table, t, report->PageWidth() - report->MarginLeft() - report->MarginRight() - 5,
                        pageNumber);
    static const char* const titles[5] = {"Lp.", "Nazwa towaru", "Indeks", "Jm.", "Ilość"};
    static const int alignments[5] = {2, 0, 2, 2, 1};
    // Titles and alignments are matched to the columns by index, so both arrays and SetColsCount
    // must keep the same length. The titles hold Polish letters as UTF-8 bytes and need fromUtf8,
    // while the template keys passed to Label and Box are plain ASCII.
    for (int i = 0; i < 5; ++i) {
      VBReportTableCol* col = table->Cols(i);
      col->Title = QString::fromUtf8(titles[i]);
      col->TitleAlignment = 2;
      col->TextAlignment = alignments[i];
    }
    int lp = 0;
    for (const ZestawieniePrintLine& line : d.linie) {
      const int row = table->AddRow();
      // The number is counted while printing, from 1, and is not stored with the line, so it has
      // no gaps after lines were deleted.
      table->SetCellText(row, 0, QString::number(++lp));
      table->SetCellText(row, 1, line.nazwa);
      table->SetCellText(row, 2, line.indeks);
      table->SetCellText(row, 3, line.jm);
      table->SetCellText(row, 4, StrShown(line.ilosc));
    }
  }

  VBReportSection& done = NewSection(*report);
  // Hours print by the tick alone: a ticked statement with 0 hours shows the 0, and hours stored
  // without the tick stay off the paper.
  if (d.godzinyIs) {
    Label(done, "godziny_cap", QStringLiteral("Roboczogodziny:"), t);
    Box(done, "godziny", StrShown(d.godziny), false, t);
  }
  Label(done, "czynnosci_cap", QStringLiteral("Czynności wykonane:"), t);
  Box(done, "czynnosci", d.czynnosciWykonane, true, t);

  AddZleceniaPodpisySection(*report);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildZestawienieReport(const ZestawieniePrintData& d, const QString& t,
                                                 const PrintMargins& margins) {
  return KeptBuild([=] { return LayOutZestawienieReport(d, t, margins); });
}

std::unique_ptr<VBReport> DrukujZestawienie(const QString& id) {
  return DrukujDokument(QStringLiteral("zestawienie.zvs"), id, [](qint64 key, const QString& t) {
    return BuildZestawienieReport(LoadZestawieniePrintData(*CurrentDatabase, key), t, ReadPrintMargins());
  });
}

// ---- The customer order ----------------------------------------------------------

ZamowieniePrintData LoadZamowieniePrintData(db::Database& db, qint64 id) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  // The customer's phone and e-mail follow the seven header columns and are read by position, as
  // are the delivery fields after them.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT numer, data, nazwa, kod, miejscowosc, ulica, nip, tel, email, data_realizacji, "
                     "wys_nazwa, wys_kod, wys_miejscowosc, wys_ulica, uwagi FROM zamowienia WHERE id = ?"),
      {id});
  if (rs->Eof()) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  ZamowieniePrintData d;
  d.dok = CzytajNaglowek(*rs);
  d.tel = NzStr(rs->Field(7));
  d.email = NzStr(rs->Field(8));
  d.dataRealizacji = rs->Field(9).toDateTime();
  d.wysNazwa = NzStr(rs->Field(10));
  d.wysKod = NzStr(rs->Field(11));
  d.wysMiejscowosc = NzStr(rs->Field(12));
  d.wysUlica = NzStr(rs->Field(13));
  d.uwagi = NzStr(rs->Field(14));
  db::RecordsetPtr lines = db.OpenRecordset(
      QStringLiteral("SELECT nazwa, indeks, jm, ilosc, vat, brutto FROM zamowienia_pola WHERE id_parent = ? "
                     "ORDER BY rowid"),
      {id});
  // The quantity is turned into a number here, but the gross price stays text: the layout needs
  // the stored wording as well as the value to decide whether the price can be printed.
  for (; !lines->Eof(); lines->MoveNext())
    d.linie.append({NzStr(lines->Field(0)), NzStr(lines->Field(1)), NzStr(lines->Field(2)),
                    companydb::Read(lines->Field(3), companydb::lines::ilosc).Summed(),
                    NzStr(lines->Field(4)), NzStr(lines->Field(5))});
  d.firma = LoadZleceniaFirma(db);
  return d;
}

namespace {

// The delivery address: the name, then the postcode and town and the
// street; a part not given leaves no separator of its own behind.
QString AdresDostawy(const ZamowieniePrintData& d) {
  QStringList place;
  // Trimming removes the joining space when the postcode or the town is empty, and leaves nothing
  // when both are.
  const QString town = (d.wysKod + QLatin1Char(' ') + d.wysMiejscowosc).trimmed();
  if (!town.isEmpty()) place << town;
  if (!d.wysUlica.isEmpty()) place << d.wysUlica;
  QStringList lines;
  if (!d.wysNazwa.isEmpty()) lines << d.wysNazwa;
  if (!place.isEmpty()) lines << place.join(QStringLiteral(", "));
  // Joining lists of the non-empty parts is what avoids stray separators: a street without a town
  // gives no comma, and a name alone gives one line with no break after it.
  return lines.join(Crlf());
}

std::unique_ptr<VBReport> LayOutZamowienieReport(const ZamowieniePrintData& d, const QString& t,
                                                 const PrintMargins& margins) {
  const QString title = QStringLiteral("Zamówienie NR ") + d.dok.numer;
  std::unique_ptr<VBReport> report = NewZleceniaReport(title, margins, t, true);
  AddZleceniaFirmaSection(*report, t, d.firma, d.dok.data, true);
  // Each contact line ends with its own break, as extraLines is appended to the customer's block
  // unchanged. An empty phone or e-mail takes its caption with it.
  QString contact;
  if (!d.tel.isEmpty()) contact += QStringLiteral("Tel.: ") + d.tel + Crlf();
  if (!d.email.isEmpty()) contact += QStringLiteral("E-mail: ") + d.email + Crlf();
  // The customer's block is always shifted left here, since a customer order adds nothing between
  // the rule and the block.
  AddZleceniaNumerSection(*report, t, title, d.dok, contact, true);

  VBReportSection& delivery = NewSection(*report);
  delivery.Height = ZleceniaSectionHeight(QStringLiteral("{sekcja_dane1}"), t);
  Label(delivery, "termin_cap", QStringLiteral("Termin realizacji:"), t);
  Box(delivery, "termin",
      d.dataRealizacji.isValid() ? vb::FormatDate(d.dataRealizacji, QStringLiteral("dd.mm.yyyy")) : QString(),
      false, t);
  Label(delivery, "adres_cap", QStringLiteral("Adres dostawy:"), t);
  Box(delivery, "adres", AdresDostawy(d), true, t);

  // The table is added even for an order without lines, which then prints its headings alone; the
  // statement leaves its table out in that case.
  VBReportTable* table = report->Tables(report->AddTable(QStringLiteral("noname")));
  table->SetColsCount(11);
  TemplateStyle pageNumber;
  ReadStyleRecord(QStringLiteral("numer_strony"), t, pageNumber);
  UstawTabeleSzablonu(*table, t, report->PageWidth() - report->MarginLeft() - report->MarginRight() - 5,
                      pageNumber);
  static const char* const titles[11] = {"Lp.",   "Nazwa towaru", "Indeks",        "Jm.",
                                         "Ilość", "Cena netto",   "Cena brutto",   "Wartość netto",
                                         "VAT",   "Wartość VAT",  "Wartość Brutto"};
  static const int alignments[11] = {2, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1};
  // The eleven titles and alignments go by index, and the cell numbers used for the lines below
  // follow the same order, so a column moved here has to be moved there too.
  for (int i = 0; i < 11; ++i) {
    VBReportTableCol* col = table->Cols(i);
    col->Title = QString::fromUtf8(titles[i]);
    col->TitleAlignment = 2;
    col->TextAlignment = alignments[i];
  }
  // The net unit price as the firm's summation mode computes it; each
  // value is the printed price times the quantity, as on the warehouse
  // printouts, and the VAT what the gross value has above the net one. The
  // printout shows no totals.
  cSumator sumator;
  sumator.SetWaluta(1);
  const QString money = QStringLiteral("0.00");
  int lp = 0;
  // A quantity or price an older version stored out of every bound (1e308,
  // Inf) prints the mark, and so does every value worked out from it.
  const QString mark = stored::OutOfBoundMark();
  for (const ZamowieniePrintLine& line : d.linie) {
    // The price as read is kept apart in zapisana, so the printed gross price does not depend on
    // what the summation does with brutto.
    const double zapisana = companydb::Read(line.brutto, companydb::lines::brutto).Summed();
    double brutto = zapisana;
    // Decided before the summation and from both forms of the price: the number has to be within
    // the bound and the stored text must not name a value that is not finite.
    const bool cenaIn = stored::InAmountBound(brutto) && !stored::NamesNotFinite(line.brutto);
    const QStringList values = sumator.Add(line.ilosc, line.vat, brutto, 0);
    // Both unit prices are rounded to the printed two decimals first, so that a reader who
    // multiplies the printed price by the quantity gets the printed value.
    const double cenaNetto = AsPrinted(cSumator::Value(values[cSumator::LineNetto]), money);
    const double cenaBrutto = AsPrinted(zapisana, money);
    // The product is tested as well as its factors, since a price and a quantity that each fit the
    // bound can still multiply to more than it allows.
    const bool wartoscIn =
        cenaIn && stored::InAmountBound(line.ilosc) && stored::InAmountBound(line.ilosc * cenaBrutto);
    // With a quantity of 3 at printed prices of 10,00 net and 12,30 gross the values are 30,00 and
    // 36,90, and the VAT cell shows 6,90.
    const double netto = AsPrinted(line.ilosc * cenaNetto, money);
    const double wartosc = AsPrinted(line.ilosc * cenaBrutto, money);
    const QString wartoscNetto = wartoscIn ? FormatNum(line.ilosc * cenaNetto, money) : mark;
    const QString wartoscBrutto = wartoscIn ? FormatNum(line.ilosc * cenaBrutto, money) : mark;
    const int row = table->AddRow();
    table->SetCellText(row, 0, QString::number(++lp));
    table->SetCellText(row, 1, line.nazwa);
    table->SetCellText(row, 2, line.indeks);
    table->SetCellText(row, 3, line.jm);
    table->SetCellText(row, 4, StrShown(line.ilosc));
    // The price cells depend on the price alone: a quantity out of bound puts the mark in the
    // value and VAT cells, while both unit prices still print.
    table->SetCellText(row, 5, cenaIn ? FormatNum(cenaNetto, money) : mark);
    table->SetCellText(row, 6, cenaIn ? FormatNum(cenaBrutto, money) : mark);
    table->SetCellText(row, 7, wartoscNetto);
    table->SetCellText(row, 8, line.vat);
    // The difference is taken between the two rounded values, so net and VAT in a row add up to
    // the printed gross value.
    table->SetCellText(row, 9, wartoscIn ? FormatNum(wartosc - netto, money) : mark);
    table->SetCellText(row, 10, wartoscBrutto);
  }

  // The remarks section is added even when there are none, so its caption is always on the paper.
  VBReportSection& remarks = NewSection(*report);
  Label(remarks, "uwagi_cap", QStringLiteral("Uwagi:"), t);
  Box(remarks, "uwagi", d.uwagi, true, t);

  AddZleceniaPodpisySection(*report);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildZamowienieReport(const ZamowieniePrintData& d, const QString& t,
                                                const PrintMargins& margins) {
  return KeptBuild([=] { return LayOutZamowienieReport(d, t, margins); });
}

std::unique_ptr<VBReport> DrukujZamowienie(const QString& id) {
  // The load, the margins and the layout all run inside the guarded build of DrukujDokument, so a
  // failure in one of them ends in its error box and not in a half-made printout.
  return DrukujDokument(QStringLiteral("zamowienie.zvs"), id, [](qint64 key, const QString& t) {
    return BuildZamowienieReport(LoadZamowieniePrintData(*CurrentDatabase, key), t, ReadPrintMargins());
  });
}
