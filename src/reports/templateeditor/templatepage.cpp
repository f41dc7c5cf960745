/*
 * Turns an invoice template's text into a sample page, and edited values back into that text.
 * BuildTemplatePage reads the headings and section heights, fills both sections with elements in
 * creation order and takes the seller samples from the company row; a fault on the way leaves as a
 * PageError. WriteTemplateEdits goes the other way, choosing the field numbers by the kind of
 * element. The remaining functions size a scroll bar and check the name of a template file.
 */
#include "reports/templateeditor/templatepage.h"

#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <cmath>

#include "platform/crlf.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "reports/template.h"
#include "shared/firmadane.h"
#include "shared/state.h"

namespace templateeditor {

namespace {

void AddText(PageSection& section, const QString& key, const QString& caption) {
  section.elements.append({ElementKind::Text, key, caption});
}

}  // namespace

// Flags count from 1: REGON, e-mail, WWW, phone, mobile, fax. With "1;0;0;1;0;0" the block has
// name, address, account, REGON and phone, as far as those are filled in. An empty setting splits
// into one item and therefore throws.
QString CompanyBlock(const FirmaDane& row) {
  const QStringList flags = row.dodSprzedawca.split(QLatin1Char(';'));
  if (flags.size() < 6)
    throw PageError(
        QStringLiteral("Ustawienie danych sprzedawcy (dod_sprzedawca) ma mniej niż sześć pozycji."));
  // Only the exact text "1" switches a line on; a space beside it would switch it off.
  auto on = [&](int position) { return flags.at(position - 1) == QLatin1String("1"); };
  QStringList lines;
  lines << row.nazwa;
  const QString adres = AdresWiersz(row.kod, row.miejscowosc, row.ulica);
  if (!adres.isEmpty()) lines << adres;
  lines << QStringLiteral("Konto: ") + row.bank + QLatin1Char(' ') + row.nrKonta;
  if (on(1) && !row.regon.isEmpty()) lines << QStringLiteral("REGON: ") + row.regon;
  QString contact;
  if (on(4) && !row.tel.isEmpty()) contact += QStringLiteral("Tel.: ") + row.tel + QLatin1Char(' ');
  if (on(6) && !row.fax.isEmpty()) contact += QStringLiteral("Fax: ") + row.fax;
  // Phone and fax share this line, and it is added even when both are missing, which leaves an
  // empty line in the block.
  lines << contact;
  if (on(5) && !row.kom.isEmpty()) lines << QStringLiteral("Kom.: ") + row.kom;
  if (on(2) && !row.email.isEmpty()) lines << QStringLiteral("E-mail: ") + row.email;
  if (on(3) && !row.www.isEmpty()) lines << QStringLiteral("WWW: ") + row.www;
  return lines.join(Crlf());
}

QString SellerBlock(const FirmaDane& row) { return BlokDoWydruku(row.Blok(), NipWBloku::GdyJest); }

// The margin is added only to a real height: 120 with a margin of 40 gives 160, while "0" or an
// absent entry gives 1 without it. It restores what TemplateEdits leaves out of section1Height.
float SectionStartHeight(const QString& templateText, const QString& key, float margin) {
  const QString value = GetTemplateValue(key, 1, templateText);
  if (value.isEmpty() || value == QLatin1String("0")) return 1;
  const std::optional<double> number = ParseTemplateNumber(value);
  // A missing number becomes 0 only to give isfinite something to test; the condition below still
  // throws for it, as for an infinite or NaN value.
  const double height = number.value_or(0);
  if (!number || !std::isfinite(height))
    throw PageError(
        QStringLiteral("Niezgodność typów: wysokość sekcji %1 (\"%2\") nie jest liczbą.").arg(key, value));
  return float(height) + margin;
}

// An overflow of 100 gives 4 and one of 62.5 gives 2, the half going to the even number. An
// overflow of 10 rounds to 0, so the bar can be enabled with nowhere to move.
ScrollRange ScrollRangeFor(double pageSize, double viewSize) {
  ScrollRange range;
  if (pageSize > viewSize) {
    range.enabled = true;
    range.maximum = int(vb::RoundHalfEven((pageSize - viewSize) / 25.0));
  }
  return range;
}

// Of the geometry only marginTop is used here. The page is a local value, so when a PageError is
// thrown the caller gets no half-filled page.
TemplatePage BuildTemplatePage(const QString& templateText, const PageGeometry& geometry,
                               const std::optional<FirmaDane>& company, const QDate& today) {
  TemplatePage page;
  page.invoiceHeader = GetTemplateValue(QStringLiteral("faktura_nazwa"), 1, templateText);
  page.correctionHeader = GetTemplateValue(QStringLiteral("korekta_nazwa"), 1, templateText);

  PageSection& upper = page.sections[0];
  upper.marginTop = geometry.marginTop;
  AddText(upper, QStringLiteral("data_cap"), QStringLiteral("data"));
  AddText(upper, QStringLiteral("oryginal"), QStringLiteral("ORYGINAŁ"));
  upper.height = SectionStartHeight(templateText, QStringLiteral("{sekcja_1}"), geometry.marginTop);
  // Has to come before the first use of *company below, as reading an empty optional is undefined.
  if (!company)
    throw PageError(QStringLiteral("Brak danych firmy (") + TabelaDanychFirmy() + QStringLiteral(")."));
  // The sale and payment dates use this year-first form; the place and date line above the parties
  // is formatted separately, day first.
  const QString shortDate = today.toString(QStringLiteral("yyyy-MM-dd"));
  const QString block = CompanyBlock(*company);
  AddText(upper, QStringLiteral("data"),
          company->miejscowosc + QLatin1Char(' ') + today.toString(QStringLiteral("dd.MM.yyyy")) +
              QStringLiteral(" r."));
  AddText(upper, QStringLiteral("dane"), block);
  upper.elements.append({ElementKind::Image, QStringLiteral("logo"), QString()});
  // The number element shows the invoice heading from the template, not a sample of its own.
  AddText(upper, QStringLiteral("numer"), page.invoiceHeader);
  AddText(upper, QStringLiteral("data_sprzedazy_cap"), QStringLiteral("Data sprzedaży:"));
  AddText(upper, QStringLiteral("data_sprzedazy"), shortDate);
  AddText(upper, QStringLiteral("sposob_zaplaty_cap"), QStringLiteral("Sposób zapłaty:"));
  AddText(upper, QStringLiteral("sposob_zaplaty"), QStringLiteral("gotówka"));
  AddText(upper, QStringLiteral("termin_zaplaty_cap"), QStringLiteral("Termin zapłaty:"));
  AddText(upper, QStringLiteral("termin_zaplaty"), shortDate);
  upper.elements.append({ElementKind::Line, QStringLiteral("linia"), QString()});
  AddText(upper, QStringLiteral("sprzedawca_cap"), QStringLiteral("Sprzedawca"));
  AddText(upper, QStringLiteral("nabywca_cap"), QStringLiteral("Nabywca"));
  AddText(upper, QStringLiteral("sprzedawca"), SellerBlock(*company));
  AddText(upper, QStringLiteral("nabywca"), QStringLiteral("Nabywca"));

  PageSection& lower = page.sections[1];
  // Only the upper section carries the top margin, so 0 is passed here.
  lower.height = SectionStartHeight(templateText, QStringLiteral("{sekcja_2}"), 0);
  // Pairs of key and sample text in creation order, stored as UTF-8 and so read with fromUtf8.
  static const char* const kLower[][2] = {{"do_zaplaty_cap", "Do zapłaty:"},
                                          {"do_zaplaty", "100,00 zł"},
                                          {"slownie_cap", "Słownie:"},
                                          {"slownie", "sto złotych 00/100"},
                                          {"pozostalo_cap", "Pozostało do zapłaty:"},
                                          {"pozostalo", "100,00 zł"},
                                          {"slownie2_cap", "Słownie:"},
                                          {"slownie2", "sto złotych 00/100"},
                                          {"tekstadd", "Dodatkowy tekst"},
                                          {"uwagi_cap", "Uwagi:"},
                                          {"uwagi", "brak"}};
  for (const auto& entry : kLower) AddText(lower, QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
  return page;
}

// Works on its own copy of the text, taken by value, and returns it; the caller's string is
// unchanged. Each call of set edits that copy, so later ones see the earlier edits.
QString WriteTemplateEdits(QString text, const TemplateEdits& edits) {
  auto set = [&text](const QString& key, int n, const QString& value) {
    SetTemplateValue(text, key, n, value);
  };
  auto number = [](double value) { return TemplateNumber(value); };
  // Halves go to the even number: 10.5 is written as 10 and 11.5 as 12. Fonts must be sized in
  // points, since one sized in pixels reports -1.
  auto size = [](const QFont& font) { return QString::number(vb::RoundHalfEven(font.pointSizeF())); };
  for (const ElementState& e : edits.elements) {
    // The same field number means different things by kind: field 1 is the font family of a text
    // but the width of an image or line. A wrong kind would overwrite unrelated fields. The height
    // is written for images alone.
    switch (e.kind) {
      case ElementKind::Text:
        set(e.key, 7, number(e.left));
        set(e.key, 8, number(e.top));
        set(e.key, 9, number(e.width));
        set(e.key, 1, e.font.family());
        set(e.key, 2, QString::number(e.charset));
        set(e.key, 3, size(e.font));
        set(e.key, 4, TemplateFlag(e.font.bold()));
        set(e.key, 5, TemplateFlag(e.font.italic()));
        set(e.key, 6, TemplateFlag(e.font.underline()));
        set(e.key, 10, QString::number(e.alignment));
        break;
      case ElementKind::Image:
        set(e.key, 1, number(e.width));
        set(e.key, 2, number(e.height));
        set(e.key, 3, number(e.left));
        set(e.key, 4, number(e.top));
        break;
      case ElementKind::Line:
        set(e.key, 1, number(e.width));
        set(e.key, 2, number(e.left));
        set(e.key, 3, number(e.top));
        break;
    }
  }
  set(QStringLiteral("faktura_nazwa"), 1, edits.invoiceHeader);
  set(QStringLiteral("korekta_nazwa"), 1, edits.correctionHeader);
  // Without table settings the widths, fonts and borders in the text stay as they were.
  if (edits.table) {
    const TableSettings& t = *edits.table;
    // All twelve widths go into one field in column order, joined by colons, as in "30:200:0:40"
    // for the first four; the 0 marks a hidden column and keeps the later ones in position.
    QStringList widths;
    for (int w : t.widths) widths << QString::number(w);
    set(QStringLiteral("stosunek_pol"), 1, widths.join(QLatin1Char(':')));
    auto font = [&](const QString& key, const QFont& f, int charset) {
      set(key, 1, f.family());
      set(key, 2, QString::number(charset));
      set(key, 3, size(f));
      set(key, 4, TemplateFlag(f.bold()));
      set(key, 5, TemplateFlag(f.italic()));
      set(key, 6, TemplateFlag(f.underline()));
      // Fields 1 to 6 match those of a text element; the position, width and alignment fields that
      // follow are set to 0 for the table's fonts.
      for (int n = 7; n <= 10; ++n) set(key, n, QStringLiteral("0"));
    };
    font(QStringLiteral("tabela_naglowek"), t.headerFont, t.headerCharset);
    font(QStringLiteral("tabela_wartosci"), t.valueFont, t.valueCharset);
    // Fields count from 1 and the array from 0: n = 1 writes borders[0] for the header and
    // borders[4] for the values, n = 4 writes [3] and [7].
    for (int n = 1; n <= 4; ++n) {
      set(QStringLiteral("obramowanie_naglowek"), n, TemplateFlag(t.borders[size_t(n - 1)]));
      set(QStringLiteral("obramowanie_wartosci"), n, TemplateFlag(t.borders[size_t(n + 3)]));
    }
  }
  set(QStringLiteral("{sekcja_1}"), 1, number(edits.section1Height));
  set(QStringLiteral("{sekcja_2}"), 1, number(edits.section2Height));
  return text;
}

QString InvoiceTemplateFolder() { return QStringLiteral("szablony/faktury"); }

// Judges the text alone and does not look at the disk; TemplateNameTaken does that.
bool IsPlainTemplateName(const QString& name) {
  if (name.isEmpty()) return false;
  // Stays true only for names such as "." and "..", which stand for folders.
  bool onlyDots = true;
  for (const QChar c : name) {
    if (c != QLatin1Char('.')) onlyDots = false;
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) return false;
  }
  if (onlyDots) return false;
  // Windows reserves device names whatever the letter case or extension, so "con.txt" is refused
  // through its stem "CON". "COM10" passes, as the numbered test wants exactly four characters
  // with a last digit from 1 to 9.
  const QString stem = name.section(QLatin1Char('.'), 0, 0).toUpper();
  static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                       QStringLiteral("NUL")};
  if (kDevices.contains(stem)) return false;
  if (stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
      stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9'))
    return false;
  return true;
}

// Compares whole names, extension included, so the caller must pass the name in the form the
// listing uses. With an empty listing the answer is false.
bool TemplateNameTaken(const QString& fileName) {
  const QStringList names = platform::ProgramFileNames(InvoiceTemplateFolder(), QStringLiteral("*"));
  for (const QString& n : names)
    if (n.compare(fileName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace templateeditor
