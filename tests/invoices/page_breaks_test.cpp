// Where the pages of long printouts break: an invoice of 59 pages, a
// history of invoices and a month's VAT register, each with texts
// that wrap, hold line breaks or fit their columns. The pages start at the
// rows and sections they started at before report cells were measured only
// where their text can wrap (the lists below were taken then), and the walk
// that finds them agrees with the page count and with the pages drawn.
// What the pages draw, command by command, is what it was before the
// drawing pass kept the measures of its fonts (the digests were taken then;
// the invoice's again when its discount notes joined their amount to their
// label with a no-break space).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "platform/paths.h"
#include "reports/invoicereports/faktury_historia.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/printing.h"
#include "reports/template.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

using namespace invoicetest;

namespace {

const QDateTime kNow(QDate(2024, 4, 2), QTime(9, 7));

// The body pieces that begin the pages after the first, as "entry" for a
// section or a table's title and "entry:row" for a table row, found by
// the walk of the pagination over the measures of a pass.
QStringList PageStarts(VBReport& report) {
  QPicture picture;
  QPainter painter(&picture);
  DeviceContext dc(&painter);
  report.DrawStyles = std::make_unique<DCStyles>();
  report.DrawStyles->SethDC(&dc);
  const float bodyTop = report.WorkMarginTop + report.MeasureHeader(&dc).height;
  const float bodyBottom = report.WorkPageHeight - report.WorkMarginBottom - report.MeasureFooter(&dc).height;
  QStringList starts;
  float y = bodyTop;
  const QStringList order = report.BodyOrder();
  for (int e = 0; e < order.size(); ++e) {
    const QString key = order[e].section(',', 1);
    if (order[e].startsWith("Section")) {
      const VBReportSection* section = report.Sections(key);
      const float h = qMax(report.MeasureSection(&dc, key).height, section->Height);
      if (y + h > bodyBottom) {
        starts << QString::number(e);
        y = bodyTop;
      }
      y += h;
      if (section->BreakPage) {
        starts << QString::number(e + 1);
        y = bodyTop;
      }
    } else {
      const float th = report.MeasureTableTitle(&dc, key).height;
      if (y + th > bodyBottom) {
        starts << QString::number(e);
        y = bodyTop;
      }
      float ry = y + th + report.LineWidth;
      for (int r = 0; r < report.Tables(key)->GetRowsCount(); ++r) {
        const float rh = report.MeasureTableRow(&dc, key, r);
        if (ry + rh > bodyBottom) {
          starts << QString("%1:%2").arg(e).arg(r);
          ry = bodyTop;
        }
        ry += rh + report.LineWidth;
      }
      y = ry;
    }
  }
  report.DrawStyles.reset();
  return starts;
}

// Every command a page plays to a 96-dpi device, one line each: texts with
// their point, font and colour, filled rectangles with their brush, lines
// and paths with their pen, pictures with their place, each with the clip
// it is drawn under.
class PageCommandLog : public QPaintEngine {
 public:
  PageCommandLog() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return User; }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    Add(QString("T %1 %2 %3 |%4|")
            .arg(Point(p), item.font().key(), painter()->pen().color().name(), item.text()));
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) Add("R " + Rect(rects[i]) + " " + Brush());
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) Add("R " + Rect(QRectF(rects[i])) + " " + Brush());
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i)
      Add("L " + Point(lines[i].p1()) + " " + Point(lines[i].p2()) + " " + Pen());
  }
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i)
      Add("L " + Point(QPointF(lines[i].p1())) + " " + Point(QPointF(lines[i].p2())) + " " + Pen());
  }
  void drawPath(const QPainterPath& path) override {
    Add("P " + Rect(path.boundingRect()) + " " + Pen() + Brush());
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    Add("G " + Rect(QPolygonF(QList<QPointF>(points, points + count)).boundingRect()) + " " + Pen());
  }
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF&) override {
    Add(QString("X %1 %2").arg(Rect(r)).arg(pixmap.cacheKey() != 0 ? pixmap.width() : 0));
  }

  QStringList commands;

 private:
  QString Point(const QPointF& p) const {
    const QPointF m = painter()->transform().map(p);
    return QString("%1,%2").arg(m.x(), 0, 'f', 3).arg(m.y(), 0, 'f', 3);
  }
  QString Rect(const QRectF& r) const {
    const QRectF m = painter()->transform().mapRect(r);
    return QString("%1,%2,%3,%4")
        .arg(m.x(), 0, 'f', 3)
        .arg(m.y(), 0, 'f', 3)
        .arg(m.width(), 0, 'f', 3)
        .arg(m.height(), 0, 'f', 3);
  }
  QString Pen() const {
    const QPen pen = painter()->pen();
    return QString("%1/%2/%3/%4")
        .arg(pen.color().name())
        .arg(pen.widthF())
        .arg(int(pen.style()))
        .arg(int(pen.capStyle()));
  }
  QString Brush() const {
    const QBrush brush = painter()->brush();
    return QString("%1/%2").arg(brush.color().name()).arg(int(brush.style()));
  }
  void Add(const QString& command) {
    const QString clip = painter()->hasClipping() ? Rect(painter()->clipBoundingRect()) : QString("-");
    commands << command + " @" + clip;
  }
};

// A digest of every command of every page, each page with its frame.
QString PagesDigest(const ReportPages& pages) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const QPicture& page : pages) {
    reporttest::EngineDevice<PageCommandLog> device;
    {
      QPainter painter(&device);
      painter.drawPicture(0, 0, page);
    }
    const QRect frame = page.boundingRect();
    hash.addData(QString("page %1x%2\n").arg(frame.width()).arg(frame.height()).toUtf8());
    hash.addData(device.engine.commands.join('\n').toUtf8());
  }
  return QString::fromLatin1(hash.result().toHex().left(20));
}

// Prepares and draws the report as a print run does; returns its page
// starts after checking them against the count and the pages drawn, and
// the digest of the pages drawn.
QStringList Paginate(VBReport& report, QString* digest = nullptr) {
  PrepareReport(report);
  ReportPages pages;
  RenderReports({&report}, pages);
  const QStringList starts = PageStarts(report);
  EXPECT_EQ(starts.size() + 1, report.PageCount());
  EXPECT_EQ(pages.size(), report.PageCount());
  // The pages made one at a time, as the preview and the print run make
  // them, and read back from the print run's spool: the same commands.
  PageMaker maker({&report});
  PageSpool spool;
  QPicture page;
  while (maker.Next(&page)) spool.Append(page);
  ReportPages oneByOne;
  for (qsizetype i = 0; i < spool.Count(); ++i) oneByOne << spool.Page(i);
  EXPECT_EQ(PagesDigest(oneByOne), PagesDigest(pages));
  if (digest) *digest = PagesDigest(pages);
  return starts;
}

QString Template(const char* folder) {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + folder + "/Domyslny.zvs");
}

// A goods name: mostly short, every seventh long enough to wrap, every
// eleventh on two lines, every thirteenth one word wider than any column.
QString Nazwa(int i) {
  if (i % 13 == 0) return QString("Bezprzewodowykontrolerprogramowalnyzasilającywielostrefowy%1").arg(i);
  if (i % 11 == 0) return QString("Kabel zasilający %1\r\nz wtyczką kątową").arg(i);
  if (i % 7 == 0)
    return QString(
               "Zestaw narzędzi ślusarskich w walizce z tworzywa, pozycja %1 – z kompletem końcówek "
               "wymiennych i instrukcją obsługi w języku polskim")
        .arg(i);
  return QString("Towar nr %1 – ąęłńóśźż").arg(i);
}

class PageBreaks : public InvoicePrintTest {};

TEST_F(PageBreaks, AnInvoiceOf59Pages) {
  QList<Line> lines;
  for (int i = 1; i <= 2600; ++i)
    lines.append({Nazwa(i), double(1 + i % 7),
                  QString("%1,%2").arg(10 + i % 300).arg(i % 100, 2, 10, QChar('0')),
                  i % 4 == 0 ? "zw" : "23", double(i % 3 * 5)});
  const qint64 id = AddInvoice("1/03/24", lines);
  vb::MsgBoxCapture quiet;
  std::optional<OwnedReports> reports = BuildFakturaReports(QString::number(id), 1, 0, 0, DefaultTemplate());
  ASSERT_TRUE(reports && reports->size() == 1);
  QString digest;
  const QStringList starts = Paginate(*reports->front(), &digest);
  EXPECT_EQ(starts.size() + 1, 59);
  const QStringList expected = {
      "2:30",   "2:74",   "2:120",  "2:165",  "2:209",  "2:253",  "2:299",  "2:343",  "2:389",  "2:433",
      "2:478",  "2:522",  "2:567",  "2:612",  "2:657",  "2:701",  "2:747",  "2:791",  "2:836",  "2:881",
      "2:927",  "2:971",  "2:1016", "2:1060", "2:1105", "2:1149", "2:1195", "2:1239", "2:1284", "2:1329",
      "2:1373", "2:1418", "2:1464", "2:1508", "2:1554", "2:1599", "2:1644", "2:1687", "2:1734", "2:1778",
      "2:1824", "2:1869", "2:1914", "2:1959", "2:2004", "2:2048", "2:2094", "2:2138", "2:2184", "2:2228",
      "2:2274", "2:2320", "2:2364", "2:2409", "2:2454", "2:2499", "2:2544", "2:2589"};
  EXPECT_EQ(starts, expected) << starts.join("\", \"").toStdString();
  EXPECT_EQ(digest, "0c79a3abb21d57f96fed");
}

TEST_F(PageBreaks, TheHistoryOfInvoices) {
  FakturyHistoriaPrintData d;
  d.od = QDate(2024, 1, 1);
  d.doDnia = QDate(2024, 12, 31);
  for (int n = 1; n <= 120; ++n) {
    HistoriaFaktura f;
    f.naglowek = QString("• Numer: %1/24, data wystawienia: 05.03.2024\r\nOdbiorca numer %2 Sp. z o.o.\r\n")
                     .arg(n)
                     .arg(n % 37);
    for (int i = 0; i < 1 + n % 6; ++i)
      f.linie.append({Nazwa(n * 5 + i), n % 5 == 0 ? "IDX-" + QString::number(i) : "", "szt.",
                      QString::number(1 + i), "12,34", QString("%1,00").arg(n * 10 + i), "1234,56"});
    f.razemNetto = "100,00";
    f.razemBrutto = "123,00";
    d.faktury << f;
  }
  d.podsumowanie = true;
  for (int i = 0; i < 200; ++i) d.towary.append({Nazwa(i), "3", "30,00", "36,90"});
  d.razemNetto = "30,00 zł";
  d.razemVat = "6,90 zł";
  d.razemBrutto = "36,90 zł";
  auto report = BuildFakturyHistoriaReport(d, Template("faktury_historia"), kNow);
  ASSERT_TRUE(report);
  QString digest;
  const QStringList starts = Paginate(*report, &digest);
  const QStringList expected = {"25:2", "49:3", "76",  "100:2", "124:0", "151",    "175:0",  "199:2",  "225",
                                "248",  "276",  "300", "325:2", "351",   "361:37", "361:99", "361:161"};
  EXPECT_EQ(starts, expected) << starts.join("\", \"").toStdString();
  EXPECT_EQ(digest, "865e516b2e5415e3690d");
}

TEST_F(PageBreaks, TheVatRegisterOfAMonth) {
  RejestrVatPrintData d;
  d.miesiac = 3;
  d.rok = 2024;
  d.firma = {true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676-000-00-00"};
  for (int n = 1; n <= 400; ++n) {
    RejestrVatWpis w;
    w.dataObowiazku = "05.03.2024";
    w.dataOtrzymania = "05.03.2024";
    w.kontrahent = n % 9 == 0
                       ? QString(
                             "Przedsiębiorstwo Handlowo-Usługowe „Żółw” %1 spółka z ograniczoną "
                             "odpowiedzialnością spółka komandytowa\r\n31-100 Kraków, Polna 1\r\nNIP: 1")
                             .arg(n)
                       : QString("Odbiorca %1\r\n31-100 Kraków, Polna 1\r\nNIP: 1").arg(n);
    w.korekta = n % 20 == 0;
    w.numer = w.korekta ? QString("Nr korekty: K/%1\r\nNr faktury korygowanej: %1/03/24").arg(n)
                        : QString("%1/03/24").arg(n);
    w.brutto = "1338,00";
    w.vat = "238,00";
    w.netto = "1100,00";
    w.zw = n % 4 == 0 ? "10,00" : "";
    if (n % 3 != 0) w.stawki = {{"100,00", "8", "8,00", "108,00"}, {"1000,00", "23", "230,00", "1230,00"}};
    d.wpisy << w;
  }
  d.razemNetto = "1100,00";
  d.razemVat = "238,00";
  d.razemBrutto = "1338,00";
  d.razemZw = "0,00";
  d.podsumowanie = {{"100,00", "8", "8,00", "108,00"}, {"1000,00", "23", "230,00", "1230,00"}};
  auto report = BuildRejestrVatReport(d, Template("rejestr_vat"), kNow);
  ASSERT_TRUE(report);
  QString digest;
  const QStringList starts = Paginate(*report, &digest);
  const QStringList expected = {"0:31",  "0:62",  "0:93",  "0:125", "0:156", "0:188", "0:219", "0:251",
                                "0:281", "0:314", "0:344", "0:377", "0:408", "0:440", "0:470", "0:503",
                                "0:533", "0:566", "0:597", "0:629", "0:659", "0:692", "0:722", "0:755",
                                "0:786", "0:818", "0:849", "0:881", "0:911"};
  EXPECT_EQ(starts, expected) << starts.join("\", \"").toStdString();
  EXPECT_EQ(digest, "575642ecf0932594d914");
}

}  // namespace
