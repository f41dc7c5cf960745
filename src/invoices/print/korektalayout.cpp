/*
 * Builds the empty correction report: margins, default font and footer once, then for each copy
 * the same run of sections and tables. Positions and fonts come largely from the template text,
 * read entry by entry into one StyleRecord that is passed along and overwritten by each Read. The
 * filling code finds sections and tables by name and copy number, and labels and text boxes by
 * index, so the order in which they are added here is binding. The item tables must exist before
 * the totals and the VAT table, which are measured against the first of them.
 */
#include "invoices/print/korektalayout.h"

#include "invoices/print/layout_common.h"
#include "reports/printer.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "shared/state.h"

using namespace invoiceprint;

namespace {

VBReportSection& NewSection(VBReport& report, const QString& name) {
  return *report.Sections(report.AddSection(name));
}

// Caption sections all share the name "noname" and are told apart only by their order. The filling
// and copying code does not touch them, so their text has to be complete here, in every copy.
void CaptionSection(VBReport& report, float width, float top, bool bold, const QString& caption) {
  VBReportSectionLabel* label = NewLabel(NewSection(report, QStringLiteral("noname")));
  label->Width = width;
  label->Left = 0;
  label->Top = top;
  label->Font.Bold = bold;
  label->Caption = caption;
}

// Name, character set and size of the record's font, bold off, italic and
// underline of the record: the total rows are never bold.
void ApplyPlainFont(const StyleRecord& style, StdFont& font) {
  style.ApplyFont(font);
  // Has to follow ApplyFont, which would otherwise bring the record's bold back.
  font.Bold = false;
}

// The fonts of an item table or of the VAT table.
void TableFonts(VBReportTable& table, const QString& t, StyleRecord& style) {
  // One record serves both styles in turn, so the title fonts must be applied to all columns
  // before the second Read loads the style of the values.
  style.Read(QStringLiteral("tabela_naglowek"), t);
  for (int c = 0; c < table.GetColsCount(); ++c) style.ApplyFont(table.Cols(c)->TitleFont);
  style.Read(QStringLiteral("tabela_wartosci"), t);
  for (int c = 0; c < table.GetColsCount(); ++c) style.ApplyFont(table.Cols(c)->TextFont);
}

// A total row under the item tables (razem_stare, razem_nowe), under the
// columns of the first table.
void TotalsSection(VBReport& report, const QString& name, const QString& t, StyleRecord& style) {
  VBReportSection& s = NewSection(report, name);
  VBReportSectionLabel* caption = NewLabel(s);
  style.Read(QStringLiteral("razem_cap"), t);
  caption->Alignment = style.Style().Alignment;
  ApplyPlainFont(style, caption->Font);
  caption->Top = 2;
  caption->Caption = QStringLiteral("Razem:");
  VBReportSectionTextBox* amounts[3];
  for (VBReportSectionTextBox*& box : amounts) {
    // The order of creation fixes the indexes: FillTotals writes net to box 0, VAT to box 1 and
    // gross to box 2.
    box = NewTextBox(s);
    box->Top = 2;
    box->WrapText = true;
    box->Alignment = 1;
  }
  // Table 0 is the old-lines table of the first copy, in later copies too. That works because
  // every copy computes its column widths from the same ratios and margins.
  PlaceTotalsUnder(report, 0, *caption, amounts);
  style.Read(QStringLiteral("razem_wartosci"), t);
  for (int i = 0; i < 3; ++i) ApplyPlainFont(style, s.TextBoxs(i)->Font);
}

// The change under the corrected totals, placed as they are.
void DifferenceSection(VBReport& report, const QString& t, StyleRecord& style) {
  VBReportSection& s = NewSection(report, QStringLiteral("roznice_pod"));
  VBReportSectionLine* line = s.Lines(s.AddLine());
  line->Height = 0;
  line->Left = -2;
  line->Width = 400;
  // The line lies at 4 and the caption and amounts start at 7, below it; the other total rows have
  // no line and start at 2.
  line->Top = 4;
  VBReportSectionLabel* caption = NewLabel(s);
  style.Read(QStringLiteral("razem_cap"), t);
  caption->Alignment = style.Style().Alignment;
  ApplyPlainFont(style, caption->Font);
  caption->Top = 7;
  caption->Caption = QStringLiteral("Zmiana:");
  VBReportSectionTextBox* amounts[3];
  for (VBReportSectionTextBox*& box : amounts) {
    box = NewTextBox(s);
    box->Top = 7;
    box->Alignment = 1;
    box->WrapText = true;
  }
  PlaceTotalsUnder(report, 0, *caption, amounts);
  style.Read(QStringLiteral("razem_wartosci"), t);
  for (int i = 0; i < 3; ++i) ApplyPlainFont(style, s.TextBoxs(i)->Font);
}

// Adds one complete copy. Inserting, removing or reordering an entry shifts the positions of
// everything after it, in this copy and in the following ones.
void BuildKorektaCopy(VBReport& report, const QString& t, StyleRecord& style) {
  BuildTopSection(report, t, QStringLiteral("korekta_nazwa"), false);

  VBReportSection& dane = NewSection(report, QStringLiteral("korekta_dane"));
  Styled(NewLabel(dane), QStringLiteral("korekta_numer_faktury_cap"), t)->Caption =
      QStringLiteral("Numer faktury VAT:");
  Styled(NewTextBox(dane), QStringLiteral("korekta_numer_faktury"), t);
  Styled(NewLabel(dane), QStringLiteral("korekta_data_faktury_cap"), t)->Caption =
      QStringLiteral("Data wystawienia faktury VAT:");
  Styled(NewTextBox(dane), QStringLiteral("korekta_data_faktury"), t);
  Styled(NewLabel(dane), QStringLiteral("korekta_podstawa_cap"), t)->Caption =
      QStringLiteral("Podstawa korekty:");
  Styled(NewTextBox(dane), QStringLiteral("korekta_podstawa"), t)->WrapText = true;
  NewLabel(dane)->Top = 23;

  style.Read(QStringLiteral("do_zaplaty_cap"), t);
  VBReportSectionTextBox* note =
      Styled(NewTextBox(NewSection(report, QStringLiteral("waluta"))), QStringLiteral("korekta_podstawa"), t);
  // The note borrows the style of korekta_podstawa and then replaces its position, width and
  // alignment, so these assignments must stay after Styled. The box remains without a note when
  // the invoice is in złoty.
  note->Left = 0;
  note->Top = 0;
  note->WrapText = true;
  note->Width = 500;
  note->Alignment = 0;

  CaptionSection(report, 192, 14, true, QStringLiteral("STAN POPRZEDNI:"));
  VBReportTable& old = *report.Tables(report.AddTable(QStringLiteral("tabela_big_stare")));
  // The width between the margins, less 5, is shared out among the 12 columns. The result is used
  // for both item tables, so the columns of the corrected lines stand exactly under those of the
  // old ones.
  const double across = double(report.PageWidth()) - (report.MarginLeft() + report.MarginRight()) - 5;
  const QVector<float> widths = ColumnWidths(ReadColumnRatios(t), 12, across);
  SetUpItemTable(old, t, widths);
  // Runs after SetUpItemTable because it walks the columns the table has by then.
  TableFonts(old, t, style);
  TotalsSection(report, QStringLiteral("razem_stare"), t, style);

  CaptionSection(report, 120, 0, true, QStringLiteral("JEST:"));
  VBReportTable& corrected = *report.Tables(report.AddTable(QStringLiteral("tabela_big_nowe")));
  SetUpItemTable(corrected, t, widths);
  TableFonts(corrected, t, style);
  TotalsSection(report, QStringLiteral("razem_nowe"), t, style);

  DifferenceSection(report, t, style);

  VBReportSectionLabel* vatCaption = NewLabel(NewSection(report, QStringLiteral("noname")));
  vatCaption->Width = 300;
  vatCaption->Left = 0;
  vatCaption->Top = 5;
  vatCaption->Font.Name = QStringLiteral("Tahoma");
  vatCaption->Font.Charset = 238;
  vatCaption->Alignment = 0;
  vatCaption->Caption = QStringLiteral("Różnice ze względu na podatek VAT:");

  VBReportTable& small = *report.Tables(report.AddTable(QStringLiteral("tabela_small")));
  small.Left = 0;
  // The columns have to exist before the loop below reaches them by index.
  small.SetColsCount(4);
  SetTableBorders(small, ReadTemplateBorders(t));
  const char16_t* titles[4] = {u"Wartość netto", u"VAT", u"Wartość VAT", u"Wartość Brutto"};
  // Columns 8 to 11 of an item table hold net value, VAT rate, VAT amount and gross value, so
  // small column 0 takes the width of column 8 and column 3 that of column 11. The summary
  // therefore uses the same widths as the figures above it.
  const VBReportTable& measured = *report.Tables(0);
  for (int c = 0; c < 4; ++c) {
    VBReportTableCol* col = small.Cols(c);
    col->Title = QString::fromUtf16(titles[c]);
    col->Width = measured.Cols(8 + c)->Width;
    col->TitleAlignment = 2;
    col->TextAlignment = 1;
  }
  TableFonts(small, t, style);

  VBReportSectionLabel* gap = NewLabel(NewSection(report, QStringLiteral("noname")));
  gap->Width = 1;
  gap->Left = 0;
  gap->Top = 5;
  gap->Alignment = 0;
  gap->Caption = QStringLiteral(" ");

  VBReportSection& bottom = NewSection(report, QStringLiteral("bottom"));
  bottom.Height = TemplateHeight(QStringLiteral("{sekcja_2}"), t);
  style.Read(QStringLiteral("do_zaplaty_cap"), t);
  // The default caption: the filling replaces it with "Do zwrotu:" for a negative difference or
  // "Zapłacono: " for a paid invoice, and otherwise leaves it.
  Styled(NewLabel(bottom), QStringLiteral("do_zaplaty_cap"), t)->Caption = QStringLiteral("Do zapłaty:");
  Styled(NewTextBox(bottom), QStringLiteral("do_zaplaty"), t);
  Styled(NewLabel(bottom), QStringLiteral("slownie_cap"), t)->Caption = QStringLiteral("Słownie:");
  Styled(NewTextBox(bottom), QStringLiteral("slownie"), t)->WrapText = true;

  BuildSignatures(report, 40);
}

}  // namespace

std::unique_ptr<VBReport> BuildKorektaReport(int copies, const QString& templatePath) {
  // Checked before the template is read, so without a printer no template file is opened.
  if (!PrinterReady()) return nullptr;
  // The correction's box has always ended with a full stop.
  const std::optional<LayoutInputs> inputs = ReadLayoutInputs(templatePath, true, QStringLiteral("."));
  return inputs ? LayOutKorektaReport(copies, *inputs) : nullptr;
}

std::unique_ptr<VBReport> LayOutKorektaReport(int copies, const LayoutInputs& inputs) {
  // Checked here as well, because this function is also called directly, for the first build of a
  // printout and again for another printer.
  if (!PrinterReady()) return nullptr;
  return BuildPrintout(
      [&]() -> std::unique_ptr<VBReport> {
        const QString& t = inputs.templateText;
        auto report = std::make_unique<VBReport>();
        // The margins must be set before the copies are built, since the width of the item tables
        // is computed from them.
        report->SetMarginLeft(inputs.margins.left);
        report->SetMarginTop(inputs.margins.top);
        report->SetMarginRight(inputs.margins.right);
        report->SetMarginBottom(inputs.margins.bottom);
        report->DefaultCopies = 1;
        report->SetOrientation(1);
        report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 8);

        StyleRecord style;
        // The footer belongs to the report, not to a copy, so it is built once, outside the loop.
        VBReportSectionLabel* page = report->Footer()->Labels(report->Footer()->AddLabel());
        style.Read(QStringLiteral("numer_strony"), t);
        page->Width = style.Style().Width;
        page->Left = style.Style().Left;
        page->Top = style.Style().Top;
        page->Alignment = style.Style().Alignment;
        style.ApplyFont(page->Font);
        page->Caption = QStringLiteral("Strona #/%");

        // Page breaks go between copies only: 3 copies get 2 breaks. With copies at 0 or less the
        // report keeps its footer but has no body.
        for (int k = 0; k < copies; ++k) {
          BuildKorektaCopy(*report, t, style);
          if (k != copies - 1) report->MakeNewPage();
        }
        return report;
      },
      QStringLiteral("."));
}
