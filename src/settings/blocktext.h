#pragma once
// The block-text editor that the invoice page of the settings and the
// wizard's step 4 share: field names in square brackets are inserted whole,
// and a click into one selects it whole.
#include <QString>

class QPlainTextEdit;

namespace blocktext {

// The options that hold the three block texts of an invoice: the stamp, the
// seller's block and the buyer's block.
inline constexpr const char* kFakAddKeys[3] = {"faktury_add_pieczatka", "faktury_add_firma", "faktury_add_kontrahent"};

// The multi-line boxes hold "\n"; the firm's file holds CR LF.
QString ToBox(const QString& text);
QString FromBox(const QString& text);

// Puts "[" + name + "]" in place of the selection (at the caret without one).
void InsertField(QPlainTextEdit* box, const QString& name);
// With nothing selected and the caret not at the start: selects the
// bracketed field name around the caret, when it lies inside one.
void SelectFieldAroundCaret(QPlainTextEdit* box);

}  // namespace blocktext
