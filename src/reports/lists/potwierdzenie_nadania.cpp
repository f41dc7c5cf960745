#include "reports/lists/potwierdzenie_nadania.h"

#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/invoicereports/invoicetables.h"
#include "reports/lists/katalog_walk.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// A fee out of every bound (stored so by an older version) prints the mark.
QString Kwota(double value) { return FormatShown(value, QStringLiteral("0.00")); }

}  // namespace

PotwierdzenieNadaniaPrintData LoadPotwierdzenieNadaniaPrintData(db::Database& db, qint64 listId) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  PotwierdzenieNadaniaPrintData data;
  data.firma = CzytajFirme(db);
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT k_nazwa, k_kod, k_m, k_ul, waga, numer, jaki_text, confirm, oplata, pobranie "
                     "FROM listy_item WHERE idcat = ? ORDER BY \"index\", id"),
      {listId});
  // The fees are single precision as stored: each is the amount to the
  // grosz it was entered as, and the sum is counted in whole grosze, so a
  // list of a quarter of a million letters still sums to the grosz.
  qint64 sumaGroszy = 0;
  // A fee no amount holds is no number of grosze: the sum it would be part
  // of prints the mark.
  bool sumaPoza = false;
  for (int lp = 1; !rs->Eof(); rs->MoveNext(), ++lp) {
    auto f = [&](int field) { return NzStr(rs->Field(field)); };
    const double oplata = vb::R2(stored::FromLayer(rs->Field(8)).Summed());
    const double pobranie = vb::R2(stored::FromLayer(rs->Field(9)).Summed());
    if (!stored::InAmountBound(oplata) || __builtin_add_overflow(sumaGroszy, vb::Grosze(oplata), &sumaGroszy))
      sumaPoza = true;
    data.wiersze.append({QString::number(lp), f(0) + Crlf() + f(1) + QLatin1Char(' ') + f(2) + Crlf() + f(3),
                         QString(),
                         FormatShown(stored::FromLayer(rs->Field(4)).Summed(), QStringLiteral("#,##0")), f(5),
                         f(6) + (rs->Field(7).toInt() != 0 ? Crlf() + QStringLiteral("ZPO") : QString()),
                         Kwota(oplata), pobranie > 0 ? Kwota(pobranie) : QString(), QString()});
  }
  data.suma = sumaPoza ? stored::OutOfBoundMark() : Kwota(double(sumaGroszy) / 100);
  return data;
}

namespace {

std::unique_ptr<VBReport> LayOutPotwierdzenieNadaniaReport(const PotwierdzenieNadaniaPrintData& data,
                                                           const QString& t, const PrintMargins& margins) {
  std::unique_ptr<VBReport> report = NewFrameReport(QStringLiteral("Potwierdzenie nadania"), 1, margins, 8);
  AddFramePageFooter(*report, t, {nullptr});
  // The firm's block through the build's style record, the title each from
  // its own entry; no stamp and no rule.
  TemplateStyle record;
  FrameHeader header;
  header.titleLabel = false;
  header.stamp = false;
  AddFramePageHeader(*report, t, data.firma, header, QDateTime(), {&record});
  VBReportHeader* top = report->Header();
  VBReportSectionLabel* tytul = top->Labels(top->AddLabel());
  ApplyTemplateStyle(*tytul, QStringLiteral("tytul"), t);
  tytul->Caption = report->Title;

  VBReportTable* table = report->Tables(report->AddTable(QString()));
  table->SetColsCount(9);
  TableBorders borders;
  borders.fill(true);
  SetTableBorders(*table, borders);
  const QList<float> widths =
      ColumnWidths(ParseColumnRatios(QStringLiteral("25:250:60:60:70:70:60:60:60")), 9, UsableWidth(*report));
  const QString titles[9] = {QStringLiteral("Lp."),
                             QStringLiteral("Adresat"),
                             QStringLiteral("Wartość"),
                             QStringLiteral("Masa") + Crlf() + QStringLiteral("(g)"),
                             QStringLiteral("Nr nadawczy"),
                             QStringLiteral("Uwagi"),
                             QStringLiteral("Opłata"),
                             QStringLiteral("Kwota pobrania"),
                             QStringLiteral("Opłata za pobranie")};
  static const int kTitleAlign[9] = {2, 0, 2, 2, 2, 2, 2, 2, 2};
  static const int kTextAlign[9] = {2, 0, 1, 1, 1, 2, 1, 1, 1};
  for (int i = 0; i < 9; ++i) {
    VBReportTableCol* col = table->Cols(i);
    col->Width = widths[i];
    col->Title = titles[i];
    col->TitleAlignment = kTitleAlign[i];
    col->TextAlignment = kTextAlign[i];
  }
  UstawCzcionkiZRekordem(*table, t, record);
  table->Cols(4)->TextFont.Size = 7;
  table->Cols(5)->TextFont.Size = 7;
  listy::DodajWiersze(*table, data.wiersze);
  listy::DodajWiersze(*table, {{QStringLiteral("-"), QStringLiteral("Podsumowanie"), QString(), QString(),
                                QString(), QString(), data.suma}});
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildPotwierdzenieNadaniaReport(const PotwierdzenieNadaniaPrintData& data,
                                                          const QString& t, const PrintMargins& margins) {
  return KeptBuild([=] { return LayOutPotwierdzenieNadaniaReport(data, t, margins); });
}

std::unique_ptr<VBReport> RaportPotwierdzenieNadania(qint64 listId) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("lista_faktur"), QStringLiteral("lista_faktur"), QString()});
    if (!text) return nullptr;
    return BuildPotwierdzenieNadaniaReport(LoadPotwierdzenieNadaniaPrintData(db, listId), *text,
                                           ReadPrintMargins(true));
  });
}
