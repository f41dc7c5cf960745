/*
 * Computes the interest and the total of a payment demand or an interest note, and turns the
 * dialog's fields into a printed letter. Amounts travel as the text of the boxes and are read as
 * numbers at each step, so every step decides for itself what an unreadable text means.
 * DrukujWezwanie drives the printing: SprawdzWezwanie, the printer and template checks,
 * LoadWezwaniePrintData, then BuildWezwanieReport and FillWezwanieReport. The last two share a
 * fixed numbering of sections, header boxes and table, so a change of order in one must be made in
 * the other.
 */
#include "registers/dluznicy_wezwanie_data.h"

#include <QFileInfo>
#include <QStringList>

#include "documents/dokument_bloki.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/db_onestate.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "registers/kondata.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/files.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace wezwanie {

namespace {

const QString& Crlf() {
  static const QString crlf = QStringLiteral("\r\n");
  return crlf;
}

QString TemplateRelative() { return QStringLiteral("szablony/wezwania/Wezwanie.zvs"); }

// A box's text as a number by the Polish locale within the amounts' bound;
// nothing when it is none.
std::optional<double> Liczba(const QString& text) { return typed::Read(text, typed::kSigned).Value(); }

// A number typed beyond the amounts' bound (or an interest worked out
// beyond it): no amount a letter can print.
bool PozaGranica(const QString& text) { return vb::IsNumeric(text) && !Liczba(text); }

// "0.00" of a box's text; a text that is no number prints as it stands.
QString Format00(const QString& text) {
  const std::optional<double> value = Liczba(text);
  return value ? vb::Format(*value, QStringLiteral("0.00")) : text;
}

// P, W and S count a text that is no number as 0, so the letter's arithmetic has a value for any
// box. The principal has already passed SprawdzWezwanie by then, which refuses 0 and unreadable
// text.
double P(const WezwaniePola& p) { return Liczba(p.naleznosc).value_or(0); }
double W(const WezwaniePola& p) { return Liczba(p.wplaty).value_or(0); }
double S(const WezwaniePola& p) { return Liczba(p.suma).value_or(0); }

QString Title(int rodzaj) {
  return rodzaj == 0 ? QStringLiteral("Wezwanie do zapłaty") : QStringLiteral("Nota odsetkowa");
}

// Without interest the phrase is empty, so the placeholder vanishes from the sentence around it.
QString CzyOdsetki(const WezwaniePola& p) {
  return p.odsetki ? QStringLiteral("wraz z należnymi odsetkami wg. poniższego wyliczenia") : QString();
}

// Null when the section does not exist or has no label; SetCaption then does nothing.
VBReportSectionLabel* FirstLabel(VBReport& report, int section) {
  VBReportSection* s = report.Sections(section);
  return s && s->GetLabelsCount() > 0 ? s->Labels(0) : nullptr;
}

// The section numbers follow the order in which BuildWezwanieReport adds them: 0 title, 1
// recipient, 2 text above the table, 3 text below it, 4 signature.
void SetCaption(VBReport& report, int section, const QString& caption) {
  if (VBReportSectionLabel* label = FirstLabel(report, section)) label->Caption = caption;
}

}  // namespace

// ---- The interest ------------------------------------------------------------

qint64 DniOdsetek(const QDate& termin, const QDate& koniec) {
  // A missing date counts as no delay. The due date itself is not counted: due on 1 March with an
  // end date of 31 March gives 30 days.
  if (!termin.isValid() || !koniec.isValid()) return 0;
  return std::max<qint64>(0, termin.daysTo(koniec));
}

// For a base of 1000 and 30 days: 1000 × 13 / 100 = 130 a year, 130 × 30 / 365 = 10.6849, rounded
// to 10.68. A negative base, from payments above the principal, gives negative interest.
double Odsetki(double podstawa, qint64 dni) {
  // The grouping of the statutory formula, each product in double precision.
  const double roczne = podstawa * kStopaOdsetek / 100;
  // The days become a double before the division; in whole numbers any delay under a year would
  // come out as 0.
  const double czesc = double(std::max<qint64>(0, dni)) / 365;
  return vb::R2(roczne * czesc);
}

// With a principal of 1000, payments of 200 and 30 days, a demand charges interest on 800, which
// is 8.55, and totals 808.55. A note with the same boxes charges it on the full 1000 and totals
// 10.68, the interest alone.
QString SumaNaleznosci(const OdsetkiPola& p) {
  // A note's interest stops on the day the principal was paid; a demand's debt is still open, so
  // its interest runs to the date of the demand.
  const QDate koniec = p.rodzaj == 1 ? p.zaplacono : p.wystawienia;
  const qint64 dni = DniOdsetek(p.termin, koniec);
  const std::optional<double> naleznosc = Liczba(p.naleznosc);
  const std::optional<double> wplaty = Liczba(p.wplaty);
  double odsetki = 0;
  // The payments enter only a demand's base, so only a demand needs them readable here.
  if (p.dolicz && naleznosc && (p.rodzaj == 1 || wplaty)) {
    const double podstawa = p.rodzaj == 1 ? *naleznosc : *naleznosc - *wplaty;
    odsetki = Odsetki(podstawa, dni);
  }
  double suma = 0;
  // Both boxes must be numbers for either kind, otherwise the total stays 0 even if interest was
  // worked out above.
  if (naleznosc && wplaty) suma = odsetki + (p.rodzaj == 1 ? 0 : *naleznosc - *wplaty);
  return vb::CStr(suma);
}

std::optional<FakturaWezwania> ReadFakturaWezwania(db::Database& db, const QString& inID) {
  bool ok = false;
  const qint64 id = inID.trimmed().toLongLong(&ok);
  // An empty or non-numeric id ends here, before any query is made.
  if (!ok) return std::nullopt;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT numer, termin_zaplaty, brutto, wplaty FROM faktury WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  FakturaWezwania f;
  f.numer = NzStr(rs->Field(0));
  f.termin = rs->Field(1);
  // An amount no box holds shows the mark, which "Drukuj" refuses.
  auto kwota = [](const QVariant& v) {
    // An amount that is not stored stays an empty text, which keeps it apart from a stored zero.
    return v.isNull() ? QString() : FormatShown(v, QStringLiteral("0.00"));
  };
  f.brutto = kwota(rs->Field(2));
  f.wplaty = kwota(rs->Field(3));
  return f;
}

// ---- The wording files ---------------------------------------------------------

QString PlikTresci(int rodzaj, int wersja) {
  if (rodzaj == 0) return wersja == 0 ? QStringLiteral("Wezwanie.txt") : QStringLiteral("Wezwanie_ostre.txt");
  return wersja == 0 ? QStringLiteral("Nota.txt") : QStringLiteral("Nota_ostra.txt");
}

QString TrescRelative(int rodzaj, int wersja) {
  return QStringLiteral("szablony/wezwania/") + PlikTresci(rodzaj, wersja);
}

// The text is cut at each separator line, and only a cut into exactly two parts yields a lower
// text. With no separator the whole file is the upper part; with two or more, only the text before
// the first is kept. The separator needs its line breaks on both sides, so dashes on the very
// first or last line without them do not count.
Tresc PodzielTresc(const QString& text) {
  const QStringList parts = text.split(Crlf() + QStringLiteral("---") + Crlf());
  Tresc tresc;
  tresc.czesc1 = parts.value(0);
  if (parts.size() == 2) tresc.czesc2 = parts[1];
  return tresc;
}

// An existing copy is never overwritten, so the user's edits survive later calls; the program's
// file is copied only when there is no copy.
QString KopiaTresci(int rodzaj, int wersja) {
  const QString relative = TrescRelative(rodzaj, wersja);
  const QString copy = platform::UserFile(relative);
  if (copy.isEmpty()) return QString();
  if (!QFileInfo(copy).isFile()) {
    // With no copy of the user's yet, ProgramFile names the program's file.
    const QString shipped = platform::ProgramFile(relative);
    if (!QFileInfo(shipped).isFile()) return QString();
    if (!platform::CopyFileAtomic(shipped, copy)) return QString();
  }
  // Reached for an old copy as well as a fresh one, so the file is noted on every successful call.
  NoteWrittenFile(copy);
  return copy;
}

// ---- The letter -------------------------------------------------------------------

Sprawdzenie SprawdzWezwanie(const WezwaniePola& p) {
  // Only the first failing check is returned. Unusable amounts come first because they stop the
  // printing, while a missing invoice or contractor only brings a message. A letter without an
  // invoice id therefore returns before the contractor and the wording file are looked at.
  const std::optional<double> naleznosc = Liczba(p.naleznosc);
  if (p.numer.isEmpty() || !naleznosc || *naleznosc == 0) return Sprawdzenie::NiewypelnioneDane;
  if (PozaGranica(p.wplaty) || PozaGranica(p.suma)) return Sprawdzenie::NiewypelnioneDane;
  if (p.inID.isEmpty()) return Sprawdzenie::BrakFaktury;
  if (p.nKontrahent.isEmpty()) return Sprawdzenie::NiezgodnoscFaktury;
  if (FileExists(platform::ProgramFile(TrescRelative(p.rodzaj, p.wersja))) != 1)
    return Sprawdzenie::BrakPlikuTresci;
  return Sprawdzenie::Dobrze;
}

// The guard object must live until the return, as all the queries below belong to the one state it
// holds.
WezwaniePrintData LoadWezwaniePrintData(db::Database& db, const WezwaniePola& pola, const QDate& dzisiaj) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  WezwaniePrintData d;
  d.pola = pola;
  d.dzisiaj = dzisiaj;
  d.firma = CzytajFirme(db);
  db::RecordsetPtr konto =
      db.OpenRecordset(QStringLiteral("SELECT numer FROM firma_konta ORDER BY rowid LIMIT 1"));
  // Stays unset only when the table has no row; FillWezwanieReport then falls back to the
  // company's own account number.
  if (!konto->Eof()) d.pierwszeKonto = NzStr(konto->Field(0));

  bool ok = false;
  const qint64 kontrahent = pola.nKontrahent.trimmed().toLongLong(&ok);
  if (ok) {
    db::RecordsetPtr k = db.OpenRecordset(
        QStringLiteral("SELECT id, nazwisko, kod, miejscowosc, ulica, nip FROM kontrahenci WHERE id = ?"),
        {kontrahent});
    if (!k->Eof()) d.odbiorca = CzytajKontrahenta(*k, KolumnyRejestruKontrahentow());
  }
  // The conversion sets the flag anew, so a bad contractor id does not keep the currency from
  // being read.
  const qint64 faktura = pola.inID.trimmed().toLongLong(&ok);
  if (ok) {
    db::RecordsetPtr f = db.OpenRecordset(
        QStringLiteral("SELECT waluta_kurs, waluta_symbol, waluta, waluta_tabela FROM faktury WHERE id = ?"),
        {faktura});
    if (!f->Eof()) {
      d.waluta = CzytajWalute(*f, KolumnyWalutyDokumentu());
      // An invoice in złoty names no currency, whatever its code says.
      if (d.waluta.kurs == 1) d.waluta.symbol.clear();
    }
  }
  return d;
}

// Lays out the letter with styles from the template but no data. The order of the Add calls is a
// contract with FillWezwanieReport, which finds the parts by index: header box 0 is the company
// and 1 the date, and the sections count from the title at 0.
std::unique_ptr<VBReport> BuildWezwanieReport(const QString& t, const PrintMargins& margins) {
  auto report = std::make_unique<VBReport>();
  report->SetMarginLeft(margins.left);
  report->SetMarginRight(margins.right);
  report->SetMarginTop(margins.top);
  report->SetMarginBottom(0);
  report->DefaultCopies = 1;
  report->Title = Title(0);
  report->SetOrientation(1);
  report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 8, false, 238);
  // Reads the margins back from the report, so they must be set before this line.
  const float usable = report->PageWidth() - (report->MarginLeft() + report->MarginRight()) - 11;

  VBReportHeader* header = report->Header();
  VBReportSectionTextBox* dane = header->TextBoxs(header->AddTextBox());
  ApplyTemplateStyle(*dane, QStringLiteral("dane"), t);
  dane->WrapText = true;
  VBReportSectionTextBox* data = header->TextBoxs(header->AddTextBox());
  ApplyTemplateStyle(*data, QStringLiteral("data"), t);

  // Adds a section with one label in the named template style and returns the label, so that a
  // caption can be set at once. Labels left without one are filled in later or stay empty.
  auto section = [&](const char* style) {
    VBReportSection* s = report->Sections(report->AddSection(QStringLiteral("noname")));
    VBReportSectionLabel* label = s->Labels(s->AddLabel());
    ApplyTemplateStyle(*label, QString::fromLatin1(style), t);
    return label;
  };
  section("tytul")->Caption = Title(0);
  section("odbiorca");
  section("nazwa");
  // Added between the two "nazwa" sections, which carry the wording above and below it.
  VBReportTable* table = report->Tables(report->AddTable(QStringLiteral("noname")));
  table->SetColsCount(2);
  UstawTabeleSzablonu(*table, t, usable);
  // Runs after the template's table settings, so these values win over whatever the template set
  // for the columns.
  for (int c = 0; c < 2; ++c) {
    VBReportTableCol* col = table->Cols(c);
    col->Title.clear();
    col->TitleAlignment = 0;
    col->TextAlignment = 0;
  }
  table->Cols(1)->TextFont.Bold = true;
  section("nazwa");
  section("podpis")->Caption =
      Crlf() + Crlf() + QString(50, QLatin1Char('.')) + Crlf() + QStringLiteral("(podpis)");
  return report;
}

QString KwotaDoZaplaty(const WezwaniePrintData& d) {
  return vb::Format(P(d.pola) - W(d.pola), QStringLiteral("0.00"));
}

// Works backwards from the total in the box instead of computing the interest again, so the
// printed rows always add up: a total of 808.55 with 1000 owed and 200 paid gives 808.55 − 800 =
// 8.55.
QString KwotaOdsetek(const WezwaniePrintData& d) {
  // A demand's total is the debt plus the interest; a note's is the
  // interest alone.
  if (d.pola.rodzaj != 0) return Format00(d.pola.suma);
  return vb::Format(S(d.pola) - (P(d.pola) - W(d.pola)), QStringLiteral("0.00"));
}

qint64 ZwlokaDni(const WezwaniePrintData& d) {
  // A note states the delay its interest was computed for, up to the
  // payment; a demand the delay up to the day it is printed.
  if (d.pola.rodzaj != 0) return DniOdsetek(d.pola.termin, d.pola.zaplacono);
  // A plain difference of dates, without the floor at 0 that DniOdsetek applies.
  return d.pola.termin.isValid() ? d.pola.termin.daysTo(d.dzisiaj) : 0;
}

// An empty symbol stands for złoty, which is how LoadWezwaniePrintData marks an invoice at rate 1.
QString Slownie(const QString& kwota, const WalutaDokumentu& waluta) {
  return KwotaSlownie(kwota, waluta.symbol.isEmpty() ? QStringLiteral("PLN") : waluta.symbol);
}

// Puts the data into the report's fixed places. A part without data, such as an unknown recipient
// or no wording, is skipped and keeps the empty caption of the layout. The table rows are
// appended, so a report is to be filled once.
void FillWezwanieReport(VBReport& report, const WezwaniePrintData& d, const std::optional<QString>& tresc) {
  const WezwaniePola& p = d.pola;
  const bool demand = p.rodzaj == 0;
  const QString title = Title(p.rodzaj);
  report.Title = title;
  SetCaption(report, 0, title);

  VBReportHeader* header = report.Header();
  if (header->GetTextBoxsCount() > 1) {
    if (d.firma.jest) header->TextBoxs(0)->Text = BlokDoWydruku(d.firma.Blok(), NipWBloku::Zawsze, true);
    header->TextBoxs(1)->Text = QStringLiteral("Data: ") +
                                vb::FormatDate(d.dzisiaj, QStringLiteral("dd.mm.yyyy")) +
                                QStringLiteral(" r.");
  }

  if (d.odbiorca) SetCaption(report, 1, QStringLiteral("Odbiorca:") + Crlf() + BlokDoWydruku(*d.odbiorca));

  const double roznica = P(p) - W(p);
  const QString kwota = KwotaDoZaplaty(d);
  const QString kwotaSlownie = Slownie(vb::CStr(roznica), d.waluta);
  if (tresc) {
    const Tresc czesci = PodzielTresc(*tresc);
    QString czesc1 = czesci.czesc1;
    if (demand) {
      // The first account on the list has precedence. It replaces every "[numer]", which leaves
      // nothing for the company's number further down; that one takes effect only when the list is
      // empty.
      if (d.pierwszeKonto) czesc1.replace(QStringLiteral("[numer]"), *d.pierwszeKonto);
      czesc1.replace(QStringLiteral("[kwota]"), kwota);
      czesc1.replace(QStringLiteral("[slownie]"), kwotaSlownie);
      czesc1.replace(QStringLiteral("[czy_odsetki]"), CzyOdsetki(p));
      czesc1.replace(QStringLiteral("[numer]"), d.firma.nrKonta);
    } else {
      // A note's total is its interest alone: the text states the figure of
      // the table's "Kwota odsetek:", whatever the payments so far.
      czesc1.replace(QStringLiteral("[numer]"), d.firma.nrKonta);
      czesc1.replace(QStringLiteral("[kwota]"), KwotaOdsetek(d));
      czesc1.replace(QStringLiteral("[slownie]"), Slownie(p.suma, d.waluta));
    }
    // The leading line break keeps the text a line away from what stands above it.
    SetCaption(report, 2, Crlf() + czesc1);
    if (czesci.czesc2) {
      QString czesc2 = *czesci.czesc2;
      czesc2.replace(QStringLiteral("[numer]"), d.firma.nrKonta);
      czesc2.replace(QStringLiteral("[kwota]"), kwota);
      czesc2.replace(QStringLiteral("[slownie]"), kwotaSlownie);
      czesc2.replace(QStringLiteral("[czy_odsetki]"), CzyOdsetki(p));
      SetCaption(report, 3, Crlf() + czesc2);
    }
  }

  VBReportTable* table = report.Tables(0);
  if (!table) return;
  auto row = [&](const QString& a, const QString& b) {
    const int r = table->AddRow();
    table->SetCellText(r, 0, a);
    table->SetCellText(r, 1, b);
  };
  row(QStringLiteral("Numer faktury VAT:"), p.numer);
  row(QStringLiteral("Termin zapłaty:"),
      p.termin.isValid() ? vb::FormatDate(p.termin, QStringLiteral("dd.mm.yyyy")) : QString());
  // A demand asks for what is left after the payments; a note shows the whole principal, the base
  // of its interest.
  row(QStringLiteral("Kwota do zapłaty:"), demand ? kwota : Format00(p.naleznosc));
  // A note exists for its interest and always shows these rows, a demand only when interest is to
  // be added.
  if (!demand || p.odsetki) {
    row(QStringLiteral("Stawka odsetek:"), vb::Format(kStopaOdsetek, QStringLiteral("0.00")));
    row(QStringLiteral("Zwłoka (dni):"), QString::number(ZwlokaDni(d)));
    row(QStringLiteral("Kwota odsetek:"), KwotaOdsetek(d));
  }
  row(QString(), QString());
  // The total as in the box, with the same amount in words in brackets on the next line.
  row(QStringLiteral("Razem do zapłaty:"),
      Format00(p.suma) + Crlf() + QStringLiteral("(") + Slownie(p.suma, d.waluta) + QStringLiteral(")"));
}

// The order matters to the user: complaints about the fields come before the printer is asked for,
// and the database is read for the letter only once the template is known to be readable.
std::unique_ptr<VBReport> DrukujWezwanie(db::Database& db, const WezwaniePola& pola) {
  switch (SprawdzWezwanie(pola)) {
    case Sprawdzenie::NiewypelnioneDane:
      vb::MsgBox(QStringLiteral("Dane nie zostały wypełnione poprawnie!"), vb::vbExclamation);
      return nullptr;
    case Sprawdzenie::BrakFaktury:
      vb::MsgBox(QStringLiteral("Faktura nie została wybrana z listy!"), vb::vbExclamation);
      // Leaves the switch and goes on to print; the parts that depend on the missing id stay
      // empty.
      break;
    case Sprawdzenie::NiezgodnoscFaktury:
      vb::MsgBox(
          QStringLiteral("Występuje niezgodność faktury dlatego wydruk może nie być kompletny w dane!"),
          vb::vbInformation);
      break;
    case Sprawdzenie::BrakPlikuTresci:
      vb::MsgBox(QStringLiteral("Brak pliku z szablonem tekstu wezwania! Akcja zostanie przerwana."),
                 vb::vbExclamation);
      return nullptr;
    case Sprawdzenie::Dobrze:
      break;
  }
  if (!PrinterReady()) return nullptr;
  const QString templatePath = platform::ProgramFile(TemplateRelative());
  // Stays false both when the template is missing and when reading fails, so one message covers
  // the two cases.
  bool read = false;
  QString t;
  if (FileExists(templatePath) == 1) t = ReadTemplateFile(templatePath, &read);
  // Only the presence of a row counts here; its contents are not read.
  const bool szablony =
      db.OpenRecordset(QStringLiteral("SELECT 1 FROM szablony_drukow LIMIT 1"))->Eof() == false;
  if (!read || !szablony) {
    vb::MsgBox(QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"), vb::vbCritical);
    return nullptr;
  }
  std::unique_ptr<VBReport> report = BuildPrintout([&] {
    // Today is taken once and stored with the data, so the letter's date and a demand's delay
    // refer to the same day even around midnight.
    const WezwaniePrintData data = LoadWezwaniePrintData(db, pola, platform::Today());
    // A wording file that cannot be read leaves the texts around the table
    // empty; the letter still prints.
    std::optional<QString> tresc;
    const QString path = platform::ProgramFile(TrescRelative(pola.rodzaj, pola.wersja));
    bool ok = false;
    const QString text = QFileInfo(path).isFile() ? platform::ReadCp1250File(path, &ok) : QString();
    if (ok) tresc = text;
    // Everything the build needs is captured by value, with the margins read once here, so the
    // build depends neither on this function's locals nor on another read of the database.
    return KeptBuild([t, margins = ReadPrintMargins(), data, tresc] {
      std::unique_ptr<VBReport> built = BuildWezwanieReport(t, margins);
      FillWezwanieReport(*built, data, tresc);
      return built;
    });
  });
  // Printing works on a borrowed pointer; the report stays owned here and passes to the caller. It
  // is null when the build failed, and then nothing is printed.
  if (report) PrintReport(report.get());
  return report;
}

}  // namespace wezwanie
