/*
 * Builds the empty printout of an invoice from a template: margins, default font and footer first,
 * then one group of sections and tables per copy, with a page break between groups.
 * BuildFakturaReport reads the template and margins and hands them on; LayOutFakturaReport works
 * from inputs already read, so a layout can be repeated without reading them again. No invoice
 * data is used here. Elements are later reached by their order of creation, so that order is part
 * of the contract with the fill.
 */
#include "invoices/print/fakturalayout.h"

#include "invoices/print/layout_common.h"
#include "platform/paths.h"
#include "reports/printer.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "shared/files.h"
#include "shared/state.h"

using namespace invoiceprint;

namespace {

// A new label, box, section or table must not go between the existing ones, or the indexes used by
// the fill shift. One more section or table would also change the step from copy to copy, now five
// sections and two tables.
void BuildCopy(VBReport& report, const QString& t, StyleRecord& style) {
  BuildTopSection(report, t, QStringLiteral("faktura_nazwa"), true);

  style.Read(QStringLiteral("do_zaplaty_cap"), t);
  VBReportSection& waluta = *report.Sections(report.AddSection(QStringLiteral("waluta")));
  VBReportSectionTextBox* note = Styled(NewTextBox(waluta), QStringLiteral("termin_zaplaty_cap"), t);
  note->Left = 0;
  note->Top = 0;
  note->WrapText = true;
  note->Width = 500;
  note->Alignment = 0;

  VBReportTable& big = *report.Tables(report.AddTable(QStringLiteral("tabela_big")));
  // The usable width is what the margins leave of the page, so the report must have its margins
  // before this runs. The template's ratios divide that width among the 12 columns.
  const double across = double(report.PageWidth()) - (report.MarginRight() + report.MarginLeft());
  SetUpItemTable(big, t, ColumnWidths(ReadColumnRatios(t), 12, across));
  style.Read(QStringLiteral("tabela_naglowek"), t);
  for (int c = 0; c < 12; ++c) style.ApplyFont(big.Cols(c)->TitleFont);
  style.Read(QStringLiteral("tabela_wartosci"), t);
  for (int c = 0; c < 12; ++c) style.ApplyFont(big.Cols(c)->TextFont);
  // Stands after the template fonts are applied, so that they cannot replace this size. Column 1
  // holds the item name.
  if (FileExists(platform::ProgramFile(QStringLiteral("brenvik.is"))) == 1) big.Cols(1)->TextFont.Size = 12;

  // Every copy's totals stand under the columns of the first copy's table.
  const VBReportTable& first = *report.Tables(0);
  VBReportSection& razem = *report.Sections(report.AddSection(QStringLiteral("razem")));
  VBReportSectionLabel* caption = NewLabel(razem);
  caption->Top = 2;
  style.Read(QStringLiteral("razem_cap"), t);
  caption->Alignment = style.Style().Alignment;
  style.ApplyFont(caption->Font);
  // Only a placeholder on an invoice: FillTotals writes its own caption over it in both of its
  // branches.
  caption->Caption = QStringLiteral("Suma razem:\r\n\r\nW tym:");
  VBReportSectionTextBox* amounts[3];
  for (VBReportSectionTextBox*& box : amounts) {
    box = NewTextBox(razem);
    box->Top = 2;
    box->Alignment = 1;
    box->WrapText = true;
  }
  PlaceTotalsUnder(report, 0, *caption, amounts);
  style.Read(QStringLiteral("razem_wartosci"), t);
  for (int i = 0; i < 3; ++i) style.ApplyFont(razem.TextBoxs(i)->Font);

  VBReportTable& small = *report.Tables(report.AddTable(QStringLiteral("tabela_small")));
  small.Left = -2;
  small.SetColsCount(4);
  SetTableBorders(small, ReadTemplateBorders(t));
  const char16_t* smallTitles[4] = {u"Wartość netto", u"VAT", u"Wartość VAT", u"Wartość Brutto"};
  for (int c = 0; c < 4; ++c) {
    VBReportTableCol* col = small.Cols(c);
    col->Title = QString::fromUtf16(smallTitles[c]);
    // Column c takes the width of item column 8 + c: net value from 8, VAT rate from 9, VAT value
    // from 10, gross value from 11.
    col->Width = first.Cols(8 + c)->Width;
    col->TitleAlignment = 2;
    col->TextAlignment = 1;
    col->TitleFont.Bold = true;
  }
  style.Read(QStringLiteral("tabela_naglowek"), t);
  for (int c = 0; c < 4; ++c) style.ApplyFont(small.Cols(c)->TitleFont);
  style.Read(QStringLiteral("tabela_wartosci"), t);
  for (int c = 0; c < 4; ++c) style.ApplyFont(small.Cols(c)->TextFont);

  style.Read(QStringLiteral("do_zaplaty_cap"), t);
  VBReportSection& bottom = *report.Sections(report.AddSection(QStringLiteral("bottom")));
  bottom.Height = TemplateHeight(QStringLiteral("{sekcja_2}"), t);
  // Labels and boxes are created in pairs, so Label n and TextBox n belong together for n from 0
  // to 4. The last box has no label and must stay last to keep the pairs in step.
  Styled(NewLabel(bottom), QStringLiteral("do_zaplaty_cap"), t)->Caption = QStringLiteral("Do zapłaty:");
  Styled(NewTextBox(bottom), QStringLiteral("do_zaplaty"), t);
  Styled(NewLabel(bottom), QStringLiteral("slownie_cap"), t)->Caption = QStringLiteral("Słownie:");
  Styled(NewTextBox(bottom), QStringLiteral("slownie"), t)->WrapText = true;
  style.Read(QStringLiteral("pozostalo_cap"), t);
  Styled(NewLabel(bottom), QStringLiteral("pozostalo_cap"), t)->Caption = QStringLiteral("Pozostało:");
  Styled(NewTextBox(bottom), QStringLiteral("pozostalo"), t);
  Styled(NewLabel(bottom), QStringLiteral("slownie2_cap"), t)->Caption = QStringLiteral("Słownie:");
  Styled(NewTextBox(bottom), QStringLiteral("slownie2"), t)->WrapText = true;
  Styled(NewLabel(bottom), QStringLiteral("uwagi_cap"), t)->Caption = QStringLiteral("Uwagi:");
  Styled(NewTextBox(bottom), QStringLiteral("uwagi"), t)->WrapText = true;
  Styled(NewTextBox(bottom), QStringLiteral("tekstadd"), t)->WrapText = true;

  BuildSignatures(report, 0);
}

}  // namespace

std::unique_ptr<VBReport> BuildFakturaReport(int copies, const QString& templatePath) {
  // Tested before the template is read, so no file is touched without a printer.
  // LayOutFakturaReport tests again because it is also called directly with kept inputs.
  if (!PrinterReady()) return nullptr;
  const std::optional<LayoutInputs> inputs = ReadLayoutInputs(templatePath, false);
  return inputs ? LayOutFakturaReport(copies, *inputs) : nullptr;
}

std::unique_ptr<VBReport> LayOutFakturaReport(int copies, const LayoutInputs& inputs) {
  if (!PrinterReady()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    const QString& t = inputs.templateText;
    auto report = std::make_unique<VBReport>();
    report->SetMarginLeft(inputs.margins.left);
    report->SetMarginRight(inputs.margins.right);
    report->SetMarginTop(inputs.margins.top);
    report->SetMarginBottom(0);
    report->SetOrientation(1);
    report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 8.5);
    report->DefaultFont.Charset = 238;
    VBReportSectionLabel* page = report->Footer()->Labels(report->Footer()->AddLabel());
    ApplyTemplateStyle(*page, QStringLiteral("numer_strony"), t);
    page->Caption = QStringLiteral("Strona #/%");

    StyleRecord style;
    for (int i = 1; i <= copies; ++i) {
      BuildCopy(*report, t, style);
      // Breaks go between copies only: 3 copies get one after the first and one after the second,
      // and no blank page follows the last.
      if (i != copies) report->MakeNewPage();
    }
    report->CountStosunki();
    return report;
  });
}
