/*
 * Builds the parts both printouts share: the heading and signature sections, the item table and
 * the place of the totals under it. The template text read once by ReadLayoutInputs is handed to
 * the builders, which look up their styles, sizes and borders in it. SetUpItemTable has to run
 * before the totals are placed, because TotalsUnder works from the column widths it sets.
 * ReadLayoutInputs reports a failed read as an empty result, while the builders raise errors that
 * end the build unless a caller catches them.
 */
#include "invoices/print/layout_common.h"

#include <QImage>

#include "invoices/print/invoiceprint_data.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reporterror.h"
#include "shared/files.h"
#include "shared/state.h"

namespace invoiceprint {

std::optional<LayoutInputs> ReadLayoutInputs(const QString& templatePath, bool withBottom,
                                             const QString& ending) {
  LayoutInputs inputs;
  // A failure part way can leave inputs half filled, so the caller gets nothing rather than a
  // template without its margins.
  if (!RunBuildStep(
          [&] {
            inputs.templateText = ReadPrintTemplate(templatePath);
            inputs.margins = ReadPrintMargins(withBottom);
          },
          ending))
    return std::nullopt;
  return inputs;
}

float ColumnOffset(const VBReportTable& table, int column, float lineWidth) {
  return table.ColumnLeft(column, lineWidth);
}

TotalsGeometry TotalsUnder(const VBReportTable& table, float lineWidth) {
  TotalsGeometry g;
  // Going down from 7 makes the first hit the rightmost visible column: with column 7 at width 0
  // and column 6 at 60, the caption takes column 6 and its 60. When all eight are 0, labelColumn
  // stays -1 and the label's place stays 0.
  for (int c = 7; c >= 0; --c) {
    if (table.Cols(c)->Width > 0) {
      g.labelColumn = c;
      g.labelWidth = table.Cols(c)->Width;
      g.labelLeft = ColumnOffset(table, c, lineWidth);
      break;
    }
  }
  // Adding 2 on the left and taking 4 off the width leaves 2 pixels free on both sides: a column
  // at 400 that is 80 wide gives a box from 402 to 478.
  for (int i = 0; i < 3; ++i) {
    g.boxWidth[i] = table.Cols(kTotalsColumns[i])->Width - 4;
    g.boxLeft[i] = ColumnOffset(table, kTotalsColumns[i], lineWidth) + 2;
  }
  return g;
}

void PlaceTotalsUnder(VBReport& report, int table, VBReportSectionLabel& caption,
                      VBReportSectionTextBox* const (&amounts)[3]) {
  // Only labelColumn is taken from g. The places are given to the report as column numbers with
  // the same 2 and -4 that TotalsUnder uses, so a change to those insets has to be made in both.
  // The caption stays where it was when there is no visible column to put it under.
  const TotalsGeometry g = TotalsUnder(*report.Tables(table), report.GlobalLineWidth);
  if (g.labelColumn >= 0)
    report.PlaceFromColumns(caption.Left, &caption.Width, table, g.labelColumn, g.labelColumn, 0, 0);
  for (int i = 0; i < 3; ++i)
    report.PlaceFromColumns(amounts[i]->Left, &amounts[i]->Width, table, kTotalsColumns[i], kTotalsColumns[i],
                            2, -4);
}

void SetUpItemTable(VBReportTable& table, const QString& templateText, const QVector<float>& widths) {
  table.Left = -2;
  // The columns have to exist before the loop below takes each one by its index.
  table.SetColsCount(12);
  SetTableBorders(table, ReadTemplateBorders(templateText));
  struct Column {
    const char16_t* title;
    int textAlignment;
  };
  // The position in this list is the column number. kTotalsColumns points at 8, 10 and 11 (net,
  // VAT and gross value), so moving a column here means changing those numbers too.
  static constexpr Column kColumns[12] = {
      {u"Lp.", 2},           {u"Nazwa towaru lub usługi", 0},
      {u"Indeks", 0},        {u"Jm.", 2},
      {u"PKWiU", 2},         {u"Ilość", 1},
      {u"Cena netto", 1},    {u"Cena brutto", 1},
      {u"Wartość netto", 1}, {u"VAT", 1},
      {u"Wartość VAT", 1},   {u"Wartość Brutto", 1},
  };
  for (int c = 0; c < 12; ++c) {
    VBReportTableCol* col = table.Cols(c);
    col->Title = QString::fromUtf16(kColumns[c].title);
    // value() gives 0 for an index past the end, so a list shorter than twelve leaves the
    // remaining columns at width 0, which TotalsUnder passes over as hidden.
    col->Width = widths.value(c);
    col->TitleAlignment = 2;
    col->TextAlignment = kColumns[c].textAlignment;
  }
}

// With no database open the image is left as it is and the build goes on, but an open database
// without a company row raises an error.
void LoadCompanyLogo(VBReportSectionImage& image, bool warnWhenMissing) {
  if (!CurrentDatabase) return;
  const std::optional<PrintRecord> company = LoadCompanyRecord(*CurrentDatabase);
  if (!company) throw ReportError(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  const QString path = NzStr(company->Field(QStringLiteral("logo")));
  if (path.isEmpty()) return;
  // A missing file costs only the logo, while a file that is found but cannot be read as a picture
  // ends the build with error 481 below.
  if (FileExists(path) != 1) {
    if (warnWhenMissing)
      vb::MsgBox(
          QStringLiteral("Proszę sprawdzić opcję logo na fakturze! Nie można znaleźć pliku do logo! Logo "
                         "zostanie pominięte."),
          vb::vbExclamation);
    return;
  }
  QImage picture;
  if (!picture.load(path)) throw ReportError(481, QStringLiteral("Nieprawidłowy obraz"));
  image.Picture = picture;
}

VBReportSection& SectionOf(const VBReport& report, const QString& name) {
  VBReportSection* section = report.Sections(name);
  if (!section) ThrowObjectNotSet();
  return *section;
}

VBReportTable& TableOf(const VBReport& report, const QString& name) {
  VBReportTable* table = report.Tables(name);
  if (!table) ThrowObjectNotSet();
  return *table;
}

// Elements get their index from the order of creation: the labels run from data_cap at 0 to
// termin_zaplaty_cap at 6, the text boxes from data at 0 to termin_zaplaty at 7. CopyCaptions and
// CopyTexts pair elements by that index, so an element put in between shifts those after it.
void BuildTopSection(VBReport& report, const QString& t, const QString& headingKey, bool warnMissingLogo) {
  VBReportSection& top = *report.Sections(report.AddSection(QStringLiteral("top")));
  top.Height = TemplateHeight(QStringLiteral("{sekcja_1}"), t);
  Styled(NewTextBox(top), QStringLiteral("data"), t);
  Styled(NewLabel(top), QStringLiteral("data_cap"), t)->Caption =
      QStringLiteral("Miejsce i data wystawienia");
  Styled(NewLabel(top), QStringLiteral("oryginal"), t)->Caption = QStringLiteral("ORYGINAŁ");
  Styled(NewTextBox(top), QStringLiteral("dane"), t)->WrapText = true;
  // The style comes from the entry "numer", the text from headingKey, which lets the two layouts
  // share one place for different headings.
  Styled(NewTextBox(top), QStringLiteral("numer"), t)->Text = GetTemplateValue(headingKey, 1, t);
  TemplateLine line;
  GetTemplateLine(QStringLiteral("linia"), t, line);
  VBReportSectionLine* l = top.Lines(top.AddLine());
  l->Width = line.Width;
  l->Left = line.Left;
  l->Top = line.Top;
  // The template gives the place and width only; height 0 keeps the line horizontal.
  l->Height = 0;
  Styled(NewLabel(top), QStringLiteral("sprzedawca_cap"), t)->Caption = QStringLiteral("Sprzedawca:");
  Styled(NewTextBox(top), QStringLiteral("sprzedawca"), t)->WrapText = true;
  Styled(NewLabel(top), QStringLiteral("nabywca_cap"), t)->Caption = QStringLiteral("Nabywca:");
  Styled(NewTextBox(top), QStringLiteral("nabywca"), t)->WrapText = true;
  Styled(NewLabel(top), QStringLiteral("data_sprzedazy_cap"), t)->Caption = QStringLiteral("Data sprzedaży:");
  Styled(NewTextBox(top), QStringLiteral("data_sprzedazy"), t);
  Styled(NewLabel(top), QStringLiteral("sposob_zaplaty_cap"), t)->Caption = QStringLiteral("Sposób zapłaty:");
  Styled(NewTextBox(top), QStringLiteral("sposob_zaplaty"), t);
  Styled(NewLabel(top), QStringLiteral("termin_zaplaty_cap"), t)->Caption = QStringLiteral("Termin zapłaty:");
  Styled(NewTextBox(top), QStringLiteral("termin_zaplaty"), t);
  // Without caption or style, this label still takes index 7 in the section's label list.
  NewLabel(top)->Top = 59;
  TemplateRect rect;
  GetTemplateRect(QStringLiteral("logo"), t, rect);
  VBReportSectionImage* image = top.Images(top.AddImage());
  image->Height = vb::CInt(rect.Height);
  image->Width = vb::CInt(rect.Width);
  image->Left = vb::CInt(rect.Left);
  image->Top = vb::CInt(rect.Top);
  LoadCompanyLogo(*image, warnMissingLogo);
}

void BuildSignatures(VBReport& report, float raise) {
  VBReportSection& podpisy = *report.Sections(report.AddSection(QStringLiteral("podpisy")));
  // Each call adds two labels and one text box, so the first signature has labels 0 and 1 and text
  // box 0, the second labels 2 and 3 and text box 1. A raise of 40 puts the dots at 50, the name
  // at 46 and the caption at 63.
  auto signature = [&podpisy, raise](float left, const QString& caption) {
    VBReportSectionLabel* dots = NewLabel(podpisy);
    dots->Width = 200;
    dots->Left = left;
    dots->Top = 90 - raise;
    dots->Alignment = 2;
    dots->Caption = QString(113, QLatin1Char('.'));
    VBReportSectionTextBox* name = NewTextBox(podpisy);
    name->Alignment = 2;
    name->Left = left;
    name->Top = 86 - raise;
    name->Width = 200;
    // The name has to stay on one line, since the dots start only 4 pixels below its top.
    name->WrapText = false;
    VBReportSectionLabel* under = NewLabel(podpisy);
    under->Width = 200;
    under->Left = left;
    under->Top = 103 - raise;
    under->Alignment = 2;
    under->Caption = caption;
  };
  signature(0, QStringLiteral("Imię, nazwisko i podpis osoby upoważnionej do wystawienia faktury "));
  signature(-2, QStringLiteral("Imię, nazwisko i podpis osoby upoważnionej do odbioru faktury"));
}

}  // namespace invoiceprint
