#include "reports/printkit.h"

#include <QStringList>
#include <stdexcept>

#include "controls/dcstyles.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"
#include "shared/settings.h"
#include "shared/words.h"

namespace {

[[noreturn]] void TemplateFault(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString Quoted(const QString& entry) { return QLatin1Char('"') + entry + QLatin1Char('"'); }

bool HasEntry(const QString& entry, const QString& t) {
  // GetTemplateValue gives "" only for a missing key (a short entry gives
  // "False"); field 1 of an entry whose value is empty is "" too, which
  // counts as missing as well.
  return !GetTemplateValue(entry, 1, t).isEmpty();
}

}  // namespace

std::unique_ptr<VBReport> BuildPrintout(const std::function<std::unique_ptr<VBReport>()>& build) {
  try {
    return build();
  } catch (const db::Error& e) {
    vb::MsgBox(QStringLiteral("Nastąpił nieoczekiwany błąd: ") + e.Description() + QStringLiteral("!"),
               vb::vbCritical);
  } catch (const std::exception& e) {
    vb::MsgBox(
        QStringLiteral("Nastąpił nieoczekiwany błąd: ") + QString::fromUtf8(e.what()) + QStringLiteral("!"),
        vb::vbCritical);
  }
  return nullptr;
}

PrintMargins ReadPrintMargins(bool withBottom) {
  auto margin = [](const char* key) {
    const QString text =
        ReadIni(QStringLiteral("general"), QString::fromLatin1(key), QStringLiteral("Kolvane.ini"));
    return float(vb::CDbl(FormatNum(text, QStringLiteral("0"))));
  };
  PrintMargins m{margin("Drukarka_Margines_Lewy"), margin("Drukarka_Margines_Prawy"),
                 margin("Drukarka_Margines_Gorny"), 0};
  if (withBottom) m.bottom = margin("Drukarka_Margines_Dolny");
  return m;
}

void ApplyFontFields(StdFont& font, const TemplateStyle& style) {
  font.Name = style.FontName;
  font.Size = style.Size;
  font.Charset = style.Charset;
  font.Bold = style.Bold;
  font.Italic = style.Italic;
  font.Underline = style.Underline;
}

bool TemplateFlagValue(const QString& text, const QString& entry) {
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double value = vb::CDbl(text, &ok);
  if (!ok) {
    if (entry.isEmpty()) TemplateFault(QStringLiteral("Niezgodność typów"));
    TemplateFault(QStringLiteral("Niepoprawna wartość wpisu ") + Quoted(entry) + QStringLiteral(" szablonu"));
  }
  return value != 0;
}

bool TemplateFlag(const QString& entry, int n, const QString& t) {
  if (!HasEntry(entry, t))
    TemplateFault(QStringLiteral("Brak wpisu ") + Quoted(entry) + QStringLiteral(" w szablonie"));
  return TemplateFlagValue(GetTemplateValue(entry, n, t), entry);
}

ColumnRatios ReadColumnRatios(const QString& t) {
  const QString entry = QStringLiteral("stosunek_pol");
  if (!HasEntry(entry, t))
    TemplateFault(QStringLiteral("Brak wpisu ") + Quoted(entry) + QStringLiteral(" w szablonie"));
  ColumnRatios out;
  for (const QString& ratio : GetTemplateValue(entry, 1, t).split(QLatin1Char(':'))) {
    bool ok = false;
    const double value = vb::CDbl(ratio, &ok);
    if (!ok)
      TemplateFault(QStringLiteral("Niepoprawna liczba \"") + ratio + QStringLiteral("\" we wpisie ") +
                    Quoted(entry) + QStringLiteral(" szablonu"));
    out.ratios.append(value);
    out.sum = vb::RoundHalfEven(double(out.sum) + value);
    if (out.sum > 32767 || out.sum < -32768)
      TemplateFault(QStringLiteral("Za duża suma liczb wpisu ") + Quoted(entry) +
                    QStringLiteral(" szablonu"));
  }
  return out;
}

QList<float> ColumnWidths(const ColumnRatios& r, int cols, float available) {
  const QString entry = QStringLiteral("\"stosunek_pol\"");
  if (r.ratios.size() < cols)
    TemplateFault(
        QStringLiteral("Wpis ") + entry + QStringLiteral(" szablonu ma mniej liczb niż tabela kolumn (") +
        QString::number(r.ratios.size()) + QStringLiteral(" z ") + QString::number(cols) + QLatin1Char(')'));
  if (r.sum == 0)
    TemplateFault(QStringLiteral("Suma liczb wpisu ") + entry + QStringLiteral(" szablonu wynosi 0"));
  QList<float> widths;
  for (int i = 0; i < cols; ++i) widths.append(float(r.ratios[i] * available / double(r.sum)));
  return widths;
}

TemplateTableRules ReadTemplateTableRules(const QString& t, int cols, float available,
                                          const TemplateStyle* fontsBefore) {
  TemplateTableRules rules;
  const QString head = QStringLiteral("obramowanie_naglowek");
  const QString rows = QStringLiteral("obramowanie_wartosci");
  for (int i = 0; i < 4; ++i) {
    rules.borders[size_t(i)] = TemplateFlag(head, i + 1, t);
    rules.borders[size_t(4 + i)] = TemplateFlag(rows, i + 1, t);
  }
  rules.widths = ColumnWidths(ReadColumnRatios(t), cols, available);
  if (fontsBefore) rules.title = *fontsBefore;
  GetTemplateStyle(QStringLiteral("tabela_naglowek"), t, rules.title);
  if (fontsBefore) rules.cells = rules.title;
  GetTemplateStyle(QStringLiteral("tabela_wartosci"), t, rules.cells);
  return rules;
}

void SetTableBorders(VBReportTable& table, const std::array<bool, 8>& b) {
  table.BorderTitleTop = b[0];
  table.BorderTitleBottom = b[1];
  table.BorderTitleVerticalOutside = b[2];
  table.BorderTitleVerticalInside = b[3];
  table.BorderRowsTop = b[4];
  table.BorderRowsBottom = b[5];
  table.BorderRowsVerticalOutside = b[6];
  table.BorderRowsVerticalInside = b[7];
}

void SetTableFonts(VBReportTable& table, const TemplateStyle& title, const TemplateStyle& cells) {
  for (int i = 0; i < table.GetColsCount(); ++i) {
    ApplyFontFields(table.Cols(i)->TitleFont, title);
    ApplyFontFields(table.Cols(i)->TextFont, cells);
  }
}

namespace {

void ApplyTableRules(VBReportTable& table, const QString& t, float available,
                     const TemplateStyle* fontsBefore) {
  const int cols = table.GetColsCount();
  const TemplateTableRules rules = ReadTemplateTableRules(t, cols, available, fontsBefore);
  SetTableBorders(table, rules.borders);
  for (int i = 0; i < cols; ++i) table.Cols(i)->Width = rules.widths[i];
  SetTableFonts(table, rules.title, rules.cells);
}

}  // namespace

void UstawTabeleSzablonu(VBReportTable& table, const QString& t, float available) {
  ApplyTableRules(table, t, available, nullptr);
}

void UstawTabeleSzablonu(VBReportTable& table, const QString& t, float available,
                         const TemplateStyle& fontsBefore) {
  ApplyTableRules(table, t, available, &fontsBefore);
}

void UstawTabeleSzablonu(VBReport& report, VBReportTable& table, const QString& t) {
  UstawTabeleSzablonu(table, t, report.PageWidth() - (report.MarginRight() + report.MarginLeft()));
}
