// Measuring texts: every height equals the height of the text laid out in
// full (the way every text was measured before one line of a font's own
// characters was taken from the font), for the report fonts at screen and
// printer resolution, texts of one line, near their width, too wide, with
// line breaks, with characters the font lacks, and empty; on one context
// and across the pages of one pass.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPicture>

#include "controls/dcstyles.h"

namespace {

// The height of the text laid out in full, as every text was measured.
int LaidOut(HDC dc, const QString& text, bool wordBreak, float width) {
  QString t = text.isEmpty() ? QStringLiteral(" ") : text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (t.size() > 1 && t.endsWith(QLatin1Char('\n'))) t.chop(1);
  const int flags = Qt::AlignLeft | Qt::AlignTop | (wordBreak ? Qt::TextWordWrap : 0);
  return QFontMetrics(dc->CurrentFont(), dc->Device())
      .boundingRect(QRect(0, 0, qMax(0, RoundPx(width)), 0), flags, t)
      .height();
}

QStringList Texts() {
  QStringList texts = {
      "",
      " ",
      "   ",
      "0,00",
      "1 234,56",
      "12.03.2024",
      "szt.",
      "FV 123/03/2024",
      "Zażółć gęślą jaźń – „cudzysłów” • 5 €",
      "ZAŻÓŁĆ GĘŚLĄ JAŹŃ",
      "Towar numer 1234 – ąęłńóśźż",
      "WWWWWWWWWWWWWWWWWWWW",
      "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
      "AVAVAVAV To Ty? Wąż, fiołek; f) j] „Ff”",
      "Przedsiębiorstwo Handlowo-Usługowe „Żółw” spółka z ograniczoną odpowiedzialnością",
      "Bezprzewodowykontrolerprogramowalnyzasilającywielostrefowy",
      "Dwie\r\nlinie",
      "Kończy się podziałem\r\n",
      "\r\n",
      "\r\n\r\n",
      "Trzy\r\nkrótkie\r\nlinie",
      "Pusta\r\n\r\nlinia w środku",
      "Dwa podziały na końcu\r\n\r\n",
      "• Numer: 1/24, data wystawienia: 05.03.2024\r\nOdbiorca numer 5 Sp. z o.o.\r\n",
      "ĄĘ\r\nŻółw\r\nj\r\n–\r\ngóg",
      "powrót\rkaretki",
      "linia\r\nz tab\tulatorem",
      "Zażółć gęślą jaźń, zażółć gęślą jaźń, zażółć gęślą jaźń\r\nkrótka",
      "tab\tulator",
      "Ελληνικά και русский",
      "漢字 かな",
      "emoji 😀 na końcu",
      "łącznik\u00ADmiękki",
      "zero\u200Bszerokości",
  };
  return texts;
}

struct FontCase {
  const char* name;
  double size;
  bool bold;
  bool italic;
};

const FontCase kFonts[] = {{"Tahoma", 8, false, false},           {"Tahoma", 7, true, false},
                           {"Arial", 8.25, false, false},         {"Arial", 10, false, true},
                           {"Times New Roman", 12, false, false}, {"Courier New", 9, true, true},
                           {"Trebuchet MS", 9, true, false}};

void ExpectLikeLaidOut(HDC dc, DCStyles& styles) {
  for (const FontCase& f : kFonts) {
    StdFont font = StdFont::Make(f.name, f.size, f.bold);
    font.Italic = f.italic;
    styles.ChangeFont(font);
    const QFontMetricsF metrics(dc->CurrentFont(), dc->Device());
    for (const QString& text : Texts()) {
      // Widths around the text's own, and a few fixed ones.
      const double own = metrics.horizontalAdvance(text);
      QList<float> widths = {0, 1, 20, 57.5f, 150, 400, 2000};
      for (double d = -6; d <= 6; d += 0.5) widths << float(own + d);
      for (const float w : widths)
        for (const bool wordBreak : {true, false})
          ASSERT_EQ(TextEdit::MeasureTextHeight(dc, text, wordBreak, w), LaidOut(dc, text, wordBreak, w))
              << f.name << " " << f.size << " \"" << text.toStdString() << "\" width " << w << " wrap "
              << wordBreak;
    }
  }
}

TEST(MeasureText, EveryHeightEqualsTheTextLaidOutInFull) {
  for (const int dpi : {96, 600}) {
    SCOPED_TRACE(dpi);
    QImage image(8, 8, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    DeviceContext dc(&painter);
    DCStyles styles;
    styles.SethDC(&dc);
    // Twice: the second round measures from what the first learnt.
    ExpectLikeLaidOut(&dc, styles);
    ExpectLikeLaidOut(&dc, styles);
    styles.KillFont();
  }
}

TEST(MeasureText, ThePagesOfOnePassShareWhatWasLearnt) {
  DCStyles styles;
  for (int page = 0; page < 3; ++page) {
    QPicture picture;
    QPainter painter(&picture);
    DeviceContext dc(&painter);
    styles.SethDC(&dc);
    EXPECT_TRUE(dc.HasMeasureCache());
    ExpectLikeLaidOut(&dc, styles);
    styles.KillFont();
  }
  // A context measured on alone keeps its own.
  QPicture picture;
  QPainter painter(&picture);
  DeviceContext alone(&painter);
  EXPECT_FALSE(alone.HasMeasureCache());
  EXPECT_GT(TextEdit::MeasureTextHeight(&alone, "x", true, 100), 0);
  EXPECT_TRUE(alone.HasMeasureCache());
}

}  // namespace
