/*
 * Builds the one-page data sheet of a single contractor. RaportKontrahentOne checks the printer
 * and the template settings, loads the template and the record, and passes both to the layout. The
 * seven optional contact fields are known only by position: the names offered, the flags parsed
 * from text and the lines printed share one order. In the layout a single style record travels
 * from element to element, so the order in which they are added affects their look.
 */
#include "reports/lists/kontrahent_one.h"

#include <QStringList>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/msgbox.h"
#include "reports/lists/katalog_walk.h"
#include "reports/printkit.h"
#include "reports/reporterror.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "shared/firmadane.h"
#include "shared/state.h"

namespace {

// Looks at the first settings row only; a table without rows counts the same as an empty choice.
bool KontrahenciWybrane(db::Database& db) {
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT kontrahenci FROM szablony_drukow ORDER BY rowid LIMIT 1"));
  return !rs->Eof() && !NzStr(rs->Field(0)).isEmpty();
}

}  // namespace

// The order is binding: entry i here is switched by flag i and printed as line i in
// KontrahentOneInne, so a change in one place must be made in all three.
const std::array<QString, 7>& KontrahentOnePola() {
  static const std::array<QString, 7> pola = {QStringLiteral("Telefon"),
                                              QStringLiteral("Fax"),
                                              QStringLiteral("Komórka"),
                                              QStringLiteral("E-mail"),
                                              QStringLiteral("WWW"),
                                              QStringLiteral("REGON"),
                                              QStringLiteral("Numer konta bankowego")};
  return pola;
}

// Prints a field only when its flag is set and its value is not empty. With tel "11", no fax and
// e-mail "a", all switched on, the result is "Tel.: 11", CR LF, "E-mail: a".
QString KontrahentOneInne(const std::array<bool, 7>& pola, const KontrahentOneKolumny& k) {
  const QString linie[7][2] = {{QStringLiteral("Tel.: "), k.tel},     {QStringLiteral("Fax: "), k.fax},
                               {QStringLiteral("Komórka: "), k.kom},  {QStringLiteral("E-mail: "), k.email},
                               {QStringLiteral("WWW: "), k.www},      {QStringLiteral("REGON: "), k.regon},
                               {QStringLiteral("Konto: "), k.nrKonta}};
  QString inne;
  for (size_t i = 0; i < 7; ++i) {
    if (!pola[i] || linie[i][1].isEmpty()) continue;
    // The account line also carries the bank's name, but the test above looks at the number alone,
    // so a bank without an account number prints nothing.
    if (i == 6)
      inne += linie[i][0] + k.bank + QLatin1Char(' ') + k.nrKonta + Crlf();
    else
      inne += linie[i][0] + linie[i][1] + Crlf();
  }
  // Every line was added with its CR LF, so the last two characters are the surplus break; the
  // check spares an empty text.
  if (inne.contains(Crlf())) inne.chop(2);
  return inne;
}

// Turns "1;0;0;1;0;0;0" into phone and e-mail. Only an exact "1" switches a field on, so " 1" or
// "true" leaves it off, and pieces after the seventh are ignored. The size check must stay ahead
// of the loop, which indexes without one.
std::array<bool, 7> KontrahentOneFlagi(const QString& pola) {
  const QStringList flagi = pola.split(QLatin1Char(';'));
  if (flagi.size() < 7) ReportError::Subscript();
  std::array<bool, 7> out{};
  for (size_t i = 0; i < 7; ++i) out[i] = flagi[qsizetype(i)] == QStringLiteral("1");
  return out;
}

KontrahentOnePrintData LoadKontrahentOnePrintData(db::Database& db, qint64 id,
                                                  const std::array<bool, 7>& pola) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  KontrahentOnePrintData data;
  data.firma = CzytajFirme(db);
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT nazwisko, kod, miejscowosc, ulica, nip, tel, fax, kom, email, www, regon, "
                     "nr_konta, bank FROM kontrahenci WHERE id = ?"),
      {id});
  if (rs->Eof()) throw std::runtime_error("Nie znaleziono kontrahenta o numerze " + std::to_string(id) + ".");
  auto f = [&](int field) { return NzStr(rs->Field(field)); };
  // The name goes into a box that does not wrap, so a name stored on several lines is joined into
  // one.
  data.nazwa = f(0).replace(Crlf(), QStringLiteral(", "));
  const QString nip = f(4);
  const QString adres = AdresWiersz(f(1), f(2), f(3));
  // The line break belongs to the address, so a contractor with only a NIP gets no blank line
  // above it.
  data.adres = (adres.isEmpty() ? QString() : adres + Crlf()) +
               (nip.isEmpty() ? QString() : QStringLiteral("NIP: ") + nip);
  // The values are matched by position, and bank (12) goes in ahead of nr_konta (11), the reverse
  // of the SELECT. Reordering the columns means renumbering here.
  data.inne = KontrahentOneInne(pola, {f(5), f(6), f(7), f(8), f(9), f(10), f(12), f(11)});
  return data;
}

namespace {

std::unique_ptr<VBReport> LayOutKontrahentOneReport(const KontrahentOnePrintData& data, const QString& t,
                                                    const PrintMargins& margins, const QDateTime& now) {
  std::unique_ptr<VBReport> report = NewFrameReport(QStringLiteral("Dane kontrahenta"), 1, margins, 8.5);
  // One style record serves the whole sheet: an entry that is missing
  // leaves the element with the style read before it.
  TemplateStyle record;
  // The footer is laid out first and the header second, both writing to the shared record.
  // Swapping them, or moving a box below, changes which style an element without its own entry
  // inherits.
  AddFramePageFooter(*report, t, {&record});
  FrameHeader header;
  header.titleLabel = false;
  header.stampPrefix = QStringLiteral("Dokument utworzono o ");
  header.rule = true;
  AddFramePageHeader(*report, t, data.firma, header, now, {&record});

  // Reads the element's style over whatever the record still holds from the call before, then
  // applies it; `record` is therefore captured by reference and not reset.
  auto box = [&](VBReportSection& section, const QString& key, bool wrap, const QString& text) {
    VBReportSectionTextBox* element = section.TextBoxs(section.AddTextBox());
    ReadStyleRecord(key, t, record);
    ApplyStyle(*element, record);
    element->WrapText = wrap;
    element->Text = text;
  };
  VBReportSection* dane = report->Sections(report->AddSection(QStringLiteral("noname")));
  box(*dane, QStringLiteral("naglowek"), false, GetTemplateValue(QStringLiteral("naglowek_text"), 1, t));
  box(*dane, QStringLiteral("nazwa"), false, data.nazwa);
  box(*dane, QStringLiteral("adres"), true, data.adres);

  VBReportSection* inne = report->Sections(report->AddSection(QStringLiteral("noname")));
  TemplateLine linia;
  GetTemplateLine(QStringLiteral("linia"), t, linia);
  VBReportSectionLine* line = inne->Lines(inne->AddLine());
  line->Width = linia.Width;
  line->Left = linia.Left;
  line->Top = linia.Top;
  // Height 0 keeps the rule horizontal; only its position and width are taken from the template.
  line->Height = 0;
  box(*inne, QStringLiteral("inne_cap"), true, QStringLiteral("Inne"));
  box(*inne, QStringLiteral("inne"), true, data.inne);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildKontrahentOneReport(const KontrahentOnePrintData& data, const QString& t,
                                                   const PrintMargins& margins, const QDateTime& now) {
  // Captures by value, so the closure holds its own data, template, margins and creation time and
  // does not depend on the caller's variables.
  return KeptBuild([=] { return LayOutKontrahentOneReport(data, t, margins, now); });
}

// Returns null when the printer check fails, the contractor template is not chosen or no template
// text is loaded. Everything after the printer check runs inside BuildPrintout, so a closed
// database, an unknown id or a short flag text is raised there as a failure of the build.
std::unique_ptr<VBReport> RaportKontrahentOne(qint64 id, const QString& pola) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    // The sheet's file is named by kontrahenci_one, yet the firm's
    // contractor template must be chosen as well.
    if (!KontrahenciWybrane(db)) {
      vb::MsgBox(QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"), vb::vbCritical);
      return nullptr;
    }
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("kontrahenci_one"), QStringLiteral("kontrahent"), QString()});
    if (!text) return nullptr;
    const KontrahentOnePrintData data = LoadKontrahentOnePrintData(db, id, KontrahentOneFlagi(pola));
    return BuildKontrahentOneReport(data, *text, ReadPrintMargins(true), platform::Now());
  });
}
