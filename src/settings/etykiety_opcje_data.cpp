/*
 * Turns a sheet format or a typed label size into columns, rows and margins, and checks the values
 * before printing. A format text goes through ParseFormat, while a typed size goes through
 * ComputeBlock, which fits as many labels as it can or lays out a fixed count, then centres the
 * block on the sheet. CheckSettings judges the resulting numbers separately. The functions keep no
 * state between calls; a refusal comes back as a message text, and an empty message means success.
 * PositionText and PositionChosen must agree on the same comma-wrapped list of cell numbers.
 */
#include "settings/etykiety_opcje_data.h"

#include <cmath>

#include "platform/vb.h"

namespace etykiety {

namespace {

// Narrows to single precision before making the text, so the margin shows the digits of a float
// and not those of the double computation.
QString Margin(double value) { return vb::CStrSingle(float(value)); }

}  // namespace

// The order matters: entry i describes SheetFormats()[i], and the last entry, index 7, is
// kOwnFormat, which has no format text.
const QStringList& FormatCaptions() {
  static const QStringList captions = {
      QStringLiteral("65 (38x21,2 mm)"),   QStringLiteral("56 (52,5x21,2 mm)"),
      QStringLiteral("40 (52,5x29,7 mm)"), QStringLiteral("21 (63,5x38,1 mm)"),
      QStringLiteral("24 (64,6x33,8 mm)"), QStringLiteral("33 (70x25,4 mm)"),
      QStringLiteral("30 (70x29,7 mm)"),   QStringLiteral("(niestandardowy)")};
  return captions;
}

// Columns come first, so "5x13" is 5 across and 13 down, the 65 labels of the first caption.
const QStringList& SheetFormats() {
  static const QStringList formats = {QStringLiteral("5x13x0x0x0x0"), QStringLiteral("4x14x0x0x0,1x0,1"),
                                      QStringLiteral("4x10x0x0x0x0"), QStringLiteral("3x7x0x0x0x0"),
                                      QStringLiteral("3x8x0x0x0x0"),  QStringLiteral("3x11x0x0x0x0"),
                                      QStringLiteral("3x10x0x0x0x0")};
  return formats;
}

// A missing part reads as an empty string, so a short text gives 0 for a count and an empty margin
// instead of failing. The margins stay texts: "4x14x0x0x0,1x0,1" gives 4 columns, 14 rows and the
// margins "0", "0", "0,1", "0,1".
Sheet ParseFormat(const QString& formatText) {
  const QStringList parts = formatText.split(QLatin1Char('x'));
  Sheet sheet;
  sheet.cols = parts.value(0).toInt();
  sheet.rows = parts.value(1).toInt();
  for (int i = 0; i < 4; ++i) sheet.margins[size_t(i)] = parts.value(2 + i);
  return sheet;
}

// The checks run in a fixed order and the first failure returns, with the counts still 0 and the
// margins empty. For 60 x 40 mm without a fixed count it finds 3 columns and 7 rows, leaving side
// margins of 15 and top and bottom margins of 8.5.
Block ComputeBlock(std::optional<double> typedW, std::optional<double> typedH, bool fixedCount,
                   std::optional<double> count) {
  Block block;
  // Without a fixed count the count box is ignored: 0 takes its place, so an unreadable entry
  // there causes no refusal.
  const std::optional<double> typedN = fixedCount ? count : std::optional<double>(0);
  if (!typedW || !typedH || !typedN) {
    block.message = QStringLiteral("Podane wartości muszą być liczbami!");
    return block;
  }
  const double w = *typedW;
  const double h = *typedH;
  const double n = *typedN;
  // In the default rounding mode halves go to the even number: 2.5 counts as 2, and 0.5 becomes 0
  // and is refused below.
  const double whole = fixedCount ? std::nearbyint(n) : 0;
  if (w <= 0 || h <= 0 || (fixedCount && whole <= 0)) {
    block.message = QStringLiteral("Podane wartości muszą być większe od zera!");
    return block;
  }
  // At most half the sheet each way, so at least two columns fit; a width of exactly 105 still
  // passes and gives 2. This also keeps the divisor of the multiple check below from being 0.
  if (w > kSheetWidth / 2 || h > kSheetHeight / 2) {
    block.message = QStringLiteral("Podane rozmiary są za duże!");
    return block;
  }
  const int cols = int(std::floor(kSheetWidth / w));
  int rows = 0;
  if (!fixedCount) {
    rows = int(std::floor(kSheetHeight / h));
  } else {
    // A count that fills one row or less is refused: at width 70 there are 3 columns, so 3 is too
    // small and 6 is the first count accepted.
    if (whole <= cols) {
      block.message = QStringLiteral("Podane ograniczenie pól są za małe!");
      return block;
    }
    // Only full rows are allowed: with 3 columns a count of 10 leaves 1 over, and the message
    // names 3 as the number to use.
    if (std::fmod(whole, cols) != 0) {
      block.message =
          QStringLiteral("Podane ograniczenie pól musi być w tym przypadku wielokrotnością liczby ") +
          QString::number(cols) + QStringLiteral(".");
      return block;
    }
    // The rows must fit the sheet, else the top and bottom margins would
    // come out negative; counted before they are a whole number the sheet
    // holds (a count of 1e20 is none).
    const double wholeRows = whole / cols;
    if (wholeRows * h > kSheetHeight) {
      block.message = QStringLiteral("Podane rozmiary są za duże!");
      return block;
    }
    rows = int(wholeRows);
  }
  block.cols = cols;
  block.rows = rows;
  // The unused width and height are split evenly, which is why left equals right and top equals
  // bottom.
  const double side = (kSheetWidth - w * cols) / 2;
  const double top = (kSheetHeight - h * rows) / 2;
  block.margins = {Margin(side), Margin(side), Margin(top), Margin(top)};
  return block;
}

// Cell numbers start at 1, while the vector starts at 0. With nothing marked the text is empty.
QString PositionText(const std::vector<bool>& marked) {
  QString text;
  for (size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) text += QLatin1Char(',') + QString::number(i + 1) + QLatin1Char(',');
  return text;
}

// The commas on both sides are part of the search, so 1 is not found in ",11,".
bool PositionChosen(const QString& where, int number) {
  return where.contains(QLatin1Char(',') + QString::number(number) + QLatin1Char(','));
}

// The numbers are checked before they are dereferenced, so the missing-value test must stay first.
// Only the first problem is reported.
QString CheckSettings(std::optional<double> typedRows, std::optional<double> typedCols,
                      const std::array<std::optional<double>, 4>& margins, bool anyMarked) {
  bool ok = typedRows && typedCols;
  for (const std::optional<double>& m : margins) ok = ok && m;
  if (!ok) return QStringLiteral("Podane wartości muszą być liczbami!");
  // Counts are judged after rounding: 0.5 rounds to 0 and is refused, 0.6 rounds to 1 and passes.
  // Margins are compared unrounded, so -0.1 is refused.
  const double r = std::nearbyint(*typedRows);
  const double c = std::nearbyint(*typedCols);
  if (r < 1 || c < 1) return QStringLiteral("Podane wartości muszą być większe od zera!");
  for (const std::optional<double>& m : margins)
    if (*m < 0) return QStringLiteral("Marginesy nie mogą być ujemne!");
  if (!anyMarked) return QStringLiteral("Nie zaznaczono na arkuszu żadnego miejsca na etykietę!");
  return QString();
}

// The names in brackets must be spelled as in FieldNames for the same kind. Lines are parted by CR
// LF.
QString BuiltInText(bool kontrahenci) {
  return kontrahenci ? QStringLiteral("[Nazwa]\r\n[Kod_pocztowy] [Miejscowosc]\r\n[Ulica]")
                     : QStringLiteral("[Indeks]\r\n[Nazwa]\r\n[Cena_brutto_sprzedazy]");
}

QStringList FieldNames(bool kontrahenci) {
  if (kontrahenci)
    return {QStringLiteral("Nazwa"),
            QStringLiteral("Ulica"),
            QStringLiteral("Miejscowosc"),
            QStringLiteral("Kod_pocztowy"),
            QStringLiteral("NIP"),
            QStringLiteral("REGON"),
            QStringLiteral("Numer_konta"),
            QStringLiteral("Telefon"),
            QStringLiteral("Fax"),
            QStringLiteral("Komorka"),
            QStringLiteral("Email"),
            QStringLiteral("Korespondencja_Nazwa"),
            QStringLiteral("Korespondencja_Ulica"),
            QStringLiteral("Korespondencja_Miejscowosc"),
            QStringLiteral("Korespondencja_Kod_pocztowy")};
  return {QStringLiteral("Nazwa"),
          QStringLiteral("Indeks"),
          QStringLiteral("Jm"),
          QStringLiteral("PKWiU"),
          QStringLiteral("Cena_netto_zakupu"),
          QStringLiteral("Cena_brutto_zakupu"),
          QStringLiteral("Cena_netto_sprzedazy"),
          QStringLiteral("Cena_brutto_sprzedazy")};
}

}  // namespace etykiety
