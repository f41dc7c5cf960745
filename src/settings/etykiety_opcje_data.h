#pragma once
// The rules of the label-sheet settings "Etykiety - ustawienia": the sheet
// formats, the block-size computation, the position text and the checks
// "Ustaw" makes before it hands the values to the label printing. No window.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace etykiety {

// The sheet: an A4 page in portrait, in millimetres.
inline constexpr double kSheetWidth = 210;
inline constexpr double kSheetHeight = 297;

// The eight entries of the format list; the last is "(niestandardowy)".
const QStringList& FormatCaptions();
inline constexpr int kOwnFormat = 7;
// The seven format texts: columns, rows, left, right, top and bottom
// margins joined by "x", decimals with a comma.
const QStringList& SheetFormats();

// A sheet as the boxes show it: counts and the margins' texts.
struct Sheet {
  int cols = 0;
  int rows = 0;
  std::array<QString, 4> margins;  // left, right, top, bottom
};
Sheet ParseFormat(const QString& formatText);

// "Zachowaj" of the block-size frame: a label of W × H mm on an A4 sheet,
// optionally with a fixed number of labels. The sizes and the count are the
// numbers their boxes spell (NumberBox::Spelled; none for no number).
// `message` is the refusal ("" on success).
struct Block {
  QString message;
  int cols = 0;
  int rows = 0;
  std::array<QString, 4> margins;  // as single-precision texts
};
Block ComputeBlock(std::optional<double> width, std::optional<double> height, bool fixedCount,
                   std::optional<double> count);

// The position text of the marked cells, walked row by row: ",1,,2,,5,".
QString PositionText(const std::vector<bool>& marked);
// Whether the position text names cell `number`.
bool PositionChosen(const QString& where, int number);

// The first refusal of "Ustaw" ("" when the values can be used): rows and
// columns whole numbers of at least 1, margins numbers not below 0, and at
// least one marked cell. Each number as its box spells it.
QString CheckSettings(std::optional<double> rows, std::optional<double> cols,
                      const std::array<std::optional<double>, 4>& margins, bool anyMarked);

// The kinds: contractor labels (node "etykiety_kontrahenci") or goods labels.
QString BuiltInText(bool kontrahenci);
QStringList FieldNames(bool kontrahenci);

}  // namespace etykiety
