#include "reports/lists/etykiety.h"
#include "platform/db_onestate.h"

#include <QImage>
#include <QPainter>
#include <exception>
#include <memory>

#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "reports/lists/katalog_walk.h"
#include "reports/printing.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "shared/state.h"

namespace {

// Millimetres in screen pixels (96 per inch), the report's unit.
float MmNaPiksele(float mm) { return float(double(mm) * 96.0 / 25.4); }

QString Cena(double value) { return vb::Format(value, QStringLiteral("0.00")); }

// Measures label texts in the labels' font on a 96-dpi surface, as the
// report lays them out.
class Miarka {
 public:
  explicit Miarka(const StdFont& font) : image_(1, 1, QImage::Format_RGB32) {
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    painter_.begin(&image_);
    dc_ = std::make_unique<DeviceContext>(&painter_);
    dc_->SelectFont(MakeQFont(font, 96));
  }
  float Wysokosc(const QString& text, float width) {
    return TextEdit::MeasureTextHeight(dc_.get(), text, true, width);
  }

 private:
  QImage image_;
  QPainter painter_;
  std::unique_ptr<DeviceContext> dc_;
};

}  // namespace

EtykietaPole EtykietaPolozenie(double pageWidth, double pageHeight, double left, double right, double top,
                               double bottom, int rows, int cols, int r, int c) {
  const double W = pageWidth / cols;
  const double H = pageHeight / rows;
  double y = (r - 1) * H - (r == 1 ? 0 : top);
  double x = (c - 1) * W - (c == 1 ? 0 : left);
  const double h = r == 1 ? H - top : r == rows ? H - bottom - 15 : H;
  const double w = c == 1 ? W - left : c == cols ? W - right : W;
  EtykietaPole pole;
  pole.Left = float(x + (c == 1 ? 0 : 5));
  pole.Top = float(y + (r == 1 ? 0 : 5));
  pole.Width = float(w - (c == cols ? 0 : 10));
  pole.Height = float(h - (r == rows ? 0 : 10));
  pole.wysokosc = float(h);
  pole.szerokosc = float(w);
  return pole;
}

EtykietaPole EtykietaSrodek(const EtykietaPole& pole, float height) {
  EtykietaPole out = pole;
  if (pole.wysokosc <= height) return out;
  const float shift = pole.wysokosc / 2 - height / 2;
  out.Top += shift;
  out.Height = qMax(pole.Height - shift, height);
  return out;
}

QList<int> EtykietyMiejsca(const QString& positions, int rows, int cols) {
  QList<int> out;
  for (int p = 1; p <= rows * cols; ++p)
    if (positions.contains(QLatin1Char(',') + QString::number(p) + QLatin1Char(','))) out << p;
  return out;
}

QString EtykietaKontrahenta(const QString& uklad, const EtykietaKontrahent& k) {
  const std::pair<const char*, const QString*> pola[] = {
      {"[Nazwa]", &k.nazwa},
      {"[Ulica]", &k.ulica},
      {"[Kod_pocztowy]", &k.kod},
      {"[Miejscowosc]", &k.miejscowosc},
      {"[Korespondencja_Nazwa]", &k.kNazwa},
      {"[Korespondencja_Ulica]", &k.kUlica},
      {"[Korespondencja_Kod_pocztowy]", &k.kKod},
      {"[Korespondencja_Miejscowosc]", &k.kMiejscowosc},
      {"[NIP]", &k.nip},
      {"[Tel]", &k.tel},
      {"[Fax]", &k.fax},
      {"[Komorka]", &k.kom},
      {"[Email]", &k.email},
      {"[Numer_konta]", &k.nrKonta},
      // The label settings offer these two for contractors as well.
      {"[Telefon]", &k.tel},
      {"[REGON]", &k.regon},
  };
  QString text = uklad;
  for (const auto& [placeholder, value] : pola) text.replace(QLatin1String(placeholder), *value);
  return text;
}

QString EtykietaTowaru(const QString& uklad, const EtykietaTowar& t) {
  const double v = vat::ProcentCalkowityParzysty(t.vat);
  const double netto = vat::NettoZBrutto(t.brutto, v);
  const QString pola[][2] = {
      {QStringLiteral("[Nazwa]"), t.nazwa},
      {QStringLiteral("[Indeks]"), t.indeks},
      {QStringLiteral("[Jm]"), t.jm},
      {QStringLiteral("[PKWiU]"), t.sww},
      {QStringLiteral("[Cena_netto_zakupu]"), Cena(netto)},
      {QStringLiteral("[Cena_brutto_zakupu]"), Cena(t.brutto)},
      {QStringLiteral("[Cena_netto_sprzedazy]"), Cena(netto * (t.marza + 100) / 100)},
      {QStringLiteral("[Cena_brutto_sprzedazy]"), Cena(t.brutto + t.marza * t.brutto / 100)},
  };
  QString text = uklad;
  for (const auto& pole : pola) text.replace(pole[0], pole[1]);
  return text;
}

QStringList LoadEtykietyPrintData(db::Database& db, const QString& kind, const QStringList& ids,
                                  const QString& uklad) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  const bool towar = kind == kEtykietyTowar;
  const QString sql =
      towar
          ? QStringLiteral("SELECT nazwa, indeks, jm, sww, vat, brutto, marza FROM towar WHERE id = ?")
          : QStringLiteral(
                "SELECT nazwisko, ulica, kod, miejscowosc, k_nazwa, k_ulica, k_kod, k_miejscowosc, nip, tel, "
                "fax, kom, email, nr_konta, regon FROM kontrahenci WHERE id = ?");
  QStringList texts;
  for (const QString& text : ids) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok) continue;
    db::RecordsetPtr rs = db.OpenRecordset(sql, {id});
    if (rs->Eof()) continue;
    auto f = [&](int field) { return NzStr(rs->Field(field)); };
    if (towar) {
      texts << EtykietaTowaru(uklad, {f(0), f(1), f(2), f(3), f(4), stored::FromLayer(rs->Field(5)).Summed(),
                                      stored::FromLayer(rs->Field(6)).Summed()});
    } else {
      texts << EtykietaKontrahenta(uklad, {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10),
                                           f(11), f(12), f(13), f(14)});
    }
  }
  return texts;
}

namespace {

// Places the sheets of labels on the report's page and margins as they are
// now: when the print dialog chose other paper or a printer of other edges,
// the sheets are placed again for it.
void PlaceEtykiety(VBReport& report, const QStringList& texts, const EtykietyArkusz& a) {
  report.ClearBody();
  if (a.miejsca.isEmpty()) return;
  Miarka miarka(a.font);
  const double pw = report.PageWidth(), ph = report.PageHeight();
  qsizetype k = 0;
  do {
    VBReportSection* sheet = report.Sections(report.AddSection(QStringLiteral("noname")));
    for (int p : a.miejsca) {
      if (k >= texts.size()) break;
      const int r = (p - 1) / a.cols + 1;
      const int c = (p - 1) % a.cols + 1;
      const EtykietaPole pole =
          EtykietaPolozenie(pw, ph, report.MarginLeft(), report.MarginRight(), report.MarginTop(),
                            report.MarginBottom(), a.rows, a.cols, r, c);
      const QString& text = texts[k++];
      const EtykietaPole place = EtykietaSrodek(pole, miarka.Wysokosc(text, pole.szerokosc));
      VBReportSectionLabel* label = sheet->Labels(sheet->AddLabel());
      label->Alignment = 2;
      label->Left = place.Left;
      label->Top = place.Top;
      label->Width = place.Width;
      label->Height = place.Height;
      label->Font = a.font;
      label->Caption = text;
    }
    // Every sheet starts at the top of a page of its own, where its
    // positions were counted from.
    if (k < texts.size()) report.MakeNewPage();
  } while (k < texts.size());
}

std::unique_ptr<VBReport> LayOutEtykietyReport(const QStringList& texts, const EtykietyArkusz& a) {
  auto report = std::make_unique<VBReport>();
  // The orientation first: it turns the shared printer, and each margin is
  // raised to the edge of the page as it will be printed.
  report->SetOrientation(1);
  report->SetMarginLeft(MmNaPiksele(a.left));
  report->SetMarginRight(MmNaPiksele(a.right));
  report->SetMarginTop(MmNaPiksele(a.top));
  report->SetMarginBottom(MmNaPiksele(a.bottom));
  report->Title = QStringLiteral("Etykiety");
  report->SetOnlyA4(true);
  report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), 10, false, 238);
  PlaceEtykiety(*report, texts, a);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildEtykietyReport(const QStringList& texts, const EtykietyArkusz& a) {
  return KeptBuild([=] { return LayOutEtykietyReport(texts, a); });
}

void RaportEtykiety(int rows, int cols, float left, float right, float top, float bottom, const QString& kind,
                    const QStringList& ids, const QString& positions, const QString& uklad,
                    const StdFont& font) {
  if (!ReportPrinterCheck()) return;
  const EtykietyArkusz arkusz{rows, cols, left, right, top, bottom, EtykietyMiejsca(positions, rows, cols),
                              font};
  if (arkusz.miejsca.isEmpty()) {
    // Without a place on the sheet no record could ever be placed.
    vb::MsgBox(QStringLiteral("Nie zaznaczono na arkuszu żadnego miejsca na etykietę!"), vb::vbExclamation);
    return;
  }
  try {
    std::unique_ptr<VBReport> report =
        BuildEtykietyReport(LoadEtykietyPrintData(listy::OpenDatabase(), kind, ids, uklad), arkusz);
    PrintReport(report.get());
  } catch (const std::exception& e) {
    // The label sheets tell a failure in the program's general box, not in
    // the lists' own; the database's and the report's errors describe
    // themselves in what().
    ShowUnexpectedError(QString::fromUtf8(e.what()));
  }
}
