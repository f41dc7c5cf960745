/*
 * Gathers the warehouse-document lines of chosen goods within a span of days and lays them out as
 * a printed report. RaportTowarHistoria drives the run: printer check, template, gathering,
 * layout. The gathering reads the period's lines once, sorts them into a hash by the good's id,
 * then looks up each good's name and unit. The layout takes only that gathered data, the template
 * text, the margins and the time, and no database.
 */
#include "reports/lists/towar_historia.h"

#include <QHash>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/lists/katalog_walk.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/state.h"

namespace {

// In this VB-style pattern mm is the month, where QDate::toString would need MM.
QString Dzien(const QDate& d) { return vb::FormatDate(d, QStringLiteral("dd.mm.yyyy")); }

// Blanks around the number are dropped, so " 12 " gives 12. An empty part or "12a" throws, and so
// a list such as "5,,7" stops the whole gathering.
qint64 TowarId(const QString& text) {
  bool ok = false;
  const qint64 id = text.trimmed().toLongLong(&ok);
  if (!ok) throw std::runtime_error(("Niezgodność typów (numer towaru: " + text + ")").toStdString());
  return id;
}

}  // namespace

// The range is tested before the table is indexed: 1 gives "PZ", while -1 and 6 give an empty
// text.
QString RodzajDokumentu(int rodzaj) {
  static const char* const kRodzaje[] = {"WZ", "PZ", "ZZ", "RW", "KR", "PW"};
  return rodzaj >= 0 && rodzaj < 6 ? QString::fromLatin1(kRodzaje[rodzaj]) : QString();
}

TowarHistoriaPrintData LoadTowarHistoriaPrintData(db::Database& db, const QString& ids, const QDate& od,
                                                  const QDate& doDnia) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  TowarHistoriaPrintData data;
  data.firma = CzytajFirme(db);
  data.od = od;
  data.doDnia = doDnia;
  // Splitting an empty text would still yield one empty part, which TowarId rejects; no ids
  // therefore has to end here, with no goods.
  if (ids.isEmpty()) return data;
  QList<qint64> towary;
  for (const QString& id : ids.split(QLatin1Char(','))) towary << TowarId(id);

  // One read of the period's lines serves every good: the lines carry no
  // index on their good, so a query per good would read them all each time.
  QHash<QString, QList<QStringList>> linie;
  // Each requested good gets its key before the read, so the loop below can tell its lines from
  // those of other goods. The key is made from the parsed number, so an id given as "007" is
  // looked up as "7".
  for (qint64 id : towary) linie.insert(QString::number(id), {});
  // The day is cut from the stored date and time and compared as text, which relies on the
  // yyyy-MM-dd form. "2024-03-31 14:30" becomes "2024-03-31" and so still falls in a period ending
  // that day. The rowid settles the order of lines within one document.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT p.id_towar, d.data, d.rodzaj, d.numer, d.nazwa, d.faktura, p.ilosc "
                     "FROM magazyn_dokumenty_pola p JOIN magazyn_dokumenty d ON d.id = p.id_doc "
                     "WHERE substr(d.data, 1, 10) BETWEEN ? AND ? ORDER BY d.data, d.id, p.rowid"),
      {od.toString(Qt::ISODate), doDnia.toString(Qt::ISODate)});
  for (; !rs->Eof(); rs->MoveNext()) {
    const auto good = linie.find(NzStr(rs->Field(0)));
    if (good == linie.end()) continue;
    // The numbers restart with each good.
    good->append({QString::number(good->size() + 1), Dzien(vb::CDate(rs->Field(1)).date()),
                  RodzajDokumentu(rs->Field(2).toInt()), NzStr(rs->Field(3)), NzStr(rs->Field(4)),
                  NzStr(rs->Field(5)), vb::CStr(stored::FromLayer(rs->Field(6)).Summed())});
  }
  // The period's recordset is let go before the lookups below open their own.
  rs.reset();

  // The walk follows the list of ids, since a QHash keeps no order; an id given twice is printed
  // twice, with the same lines.
  for (qint64 id : towary) {
    db::RecordsetPtr towar =
        db.OpenRecordset(QStringLiteral("SELECT nazwa, jm FROM towar WHERE id = ?"), {id});
    // One unknown good ends the gathering for all of them, whereas a known good without lines
    // passes with an empty list.
    if (towar->Eof())
      throw std::runtime_error(
          ("Nie znaleziono towaru o numerze " + QString::number(id) + ".").toStdString());
    data.towary.append({NzStr(towar->Field(0)), NzStr(towar->Field(1)), linie.value(QString::number(id))});
  }
  return data;
}

namespace {

// Adds for each good a heading, then its table or the note, then a gap. With no goods only the
// page header and footer are set up.
std::unique_ptr<VBReport> LayOutTowarHistoriaReport(const TowarHistoriaPrintData& data, const QString& t,
                                                    const PrintMargins& margins, const QDateTime& now) {
  std::unique_ptr<VBReport> report = NewFrameReport(QStringLiteral("Historia towaru"), 1, margins, 8);
  const float w = UsableWidth(*report) - 11;
  TemplateStyle record;
  AddFramePageFooter(*report, t, {&record});
  FrameHeader header;
  header.title = report->Title + Crlf() + QStringLiteral("między ") + Dzien(data.od) + QStringLiteral(" a ") +
                 Dzien(data.doDnia);
  AddFramePageHeader(*report, t, data.firma, header, now, {nullptr});

  // These alignments, the column titles below and the cells appended in LoadTowarHistoriaPrintData
  // match by position, so a column must be added or moved in all three.
  static const int kTextAlign[7] = {2, 2, 2, 2, 0, 2, 2};
  for (const TowarHistoriaPrintData::Towar& towar : data.towary) {
    VBReportSection* heading = report->Sections(report->AddSection(QString()));
    VBReportSectionLabel* nazwa = heading->Labels(heading->AddLabel());
    ApplyTemplateStyle(*nazwa, QStringLiteral("nazwa"), t);
    nazwa->Caption = Crlf() + QStringLiteral("• ") + towar.nazwa + QStringLiteral(" :") + Crlf();
    if (towar.wiersze.isEmpty()) {
      VBReportSection* note = report->Sections(report->AddSection(QString()));
      VBReportSectionLabel* brak = note->Labels(note->AddLabel());
      brak->Width = 200;
      brak->Left = 0;
      brak->Top = 0;
      brak->Alignment = 0;
      brak->Font = StdFont::Make(QStringLiteral("Tahoma"), 8.25, false, 238);
      brak->Caption = QStringLiteral("(Brak historii dla tego towaru)");
    } else {
      // The last title carries the good's own unit, which is one reason the goods cannot share a
      // table.
      VBReportTable* table = listy::DodajTabele(
          *report, t,
          {QStringLiteral("Lp."), QStringLiteral("Data") + Crlf() + QStringLiteral("wystawienia"),
           QStringLiteral("Typ"), QStringLiteral("Numer"), QStringLiteral("Kontrahent /cel"),
           QStringLiteral("Numer faktury"), QStringLiteral("Ilość") + Crlf() + "(" + towar.jm + ")"},
          QList<int>(std::begin(kTextAlign), std::end(kTextAlign)), w);
      listy::DodajWiersze(*table, towar.wiersze);
    }
    listy::DodajOdstep(*report);
  }
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildTowarHistoriaReport(const TowarHistoriaPrintData& data, const QString& t,
                                                   const PrintMargins& margins, const QDateTime& now) {
  // The lambda captures copies, so it does not depend on the caller's arguments staying alive.
  return KeptBuild([=] { return LayOutTowarHistoriaReport(data, t, margins, now); });
}

std::unique_ptr<VBReport> RaportTowarHistoria(const QString& ids, const QDate& od, const QDate& doDnia) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    const std::optional<QString> text = LoadReportTemplate(
        db,
        {QStringLiteral("lista_faktur"), QStringLiteral("towar_historia"), QStringLiteral("Domyslny.zvs")});
    // Without a template the request ends before the period's lines are read.
    if (!text) return nullptr;
    const TowarHistoriaPrintData data = LoadTowarHistoriaPrintData(db, ids, od, doDnia);
    return BuildTowarHistoriaReport(data, *text, ReadPrintMargins(false), platform::Now());
  });
}
