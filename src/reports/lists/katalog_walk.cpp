/*
 * Gathers what a folder-tree list prints and lays it out as headings, tables and spacers.
 * ZbierzKatalogi flattens the tree into a list, and CzytajWiersze then reads the register once and
 * hands over rows by their folder's place in that list, so the list must be complete and keep its
 * order before the rows are read. Failures in both pass through NaPoziomie, which stamps them with
 * a folder level; BuildListPrintout later turns that level into the number of messages shown.
 */
#include "reports/lists/katalog_walk.h"

#include <QHash>
#include <QSet>
#include <optional>

#include "controls/dcstyles.h"
#include "platform/crlf.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/state.h"

namespace listy {

namespace {}  // namespace

KatalogError::KatalogError(int level, const QString& description)
    : std::runtime_error(description.toStdString()), poziom(level), opis(description) {}

// The handler order matters: KatalogError is itself a std::runtime_error, so without the first
// catch the last one would wrap it again and replace the level of the folder that failed with that
// of an outer step.
void NaPoziomie(int poziom, const std::function<void()>& step) {
  try {
    step();
  } catch (const KatalogError&) {
    throw;
  } catch (const db::Error& e) {
    throw KatalogError(poziom, e.Description());
  } catch (const std::exception& e) {
    throw KatalogError(poziom, QString::fromUtf8(e.what()));
  }
}

QList<Katalog> ZbierzKatalogi(db::Database& db, const QString& folders, qint64 start, bool podkatalogi,
                              Kolejnosc kolejnosc) {
  // The table name is the caller's own constant, never outside text.
  const QString nameSql =
      QStringLiteral("SELECT nazwa FROM ") + folders + QStringLiteral(" WHERE id = ? ORDER BY nazwa LIMIT 1");
  const QString childSql = QStringLiteral("SELECT id FROM ") + folders + QStringLiteral(" WHERE id_kat = ?") +
                           (kolejnosc == Kolejnosc::Nazwa ? QStringLiteral(" ORDER BY nazwa, id")
                                                          : QStringLiteral(" ORDER BY id"));
  QList<Katalog> out;
  // The walk trusts no file to hold a tree: a folder that is its own
  // ancestor would otherwise be walked until the stack runs out.
  QSet<qint64> met;
  // Calls itself for each subfolder after appending its own folder, which gives the parent-first
  // order. It is a std::function because a plain lambda could not name itself.
  std::function<void(qint64, const QString&, int)> level = [&](qint64 id, const QString& path, int depth) {
    if (met.contains(id)) return;
    met.insert(id);
    Katalog k{id, QString(), path, depth};
    QList<qint64> children;
    // The child ids are copied out first, so both recordsets are released before the descent and
    // none stays open per level of depth.
    NaPoziomie(depth, [&] {
      db::RecordsetPtr rs = db.OpenRecordset(nameSql, {id});
      if (!rs->Eof()) k.nazwa = NzStr(rs->Field(0));
      rs.reset();
      if (!podkatalogi) return;
      db::RecordsetPtr sub = db.OpenRecordset(childSql, {id});
      for (; !sub->Eof(); sub->MoveNext()) children.append(sub->Field(0).toLongLong());
    });
    out.append(k);
    // A nameless start folder adds nothing: below it, A has the path "", B inside A has "A", and C
    // inside B has "A / B".
    const QString childPath = path + (path.isEmpty() ? QString() : QStringLiteral(" / ")) + k.nazwa;
    for (qint64 child : children) level(child, childPath, depth + 1);
  };
  level(start, QString(), 0);
  return out;
}

// The rows may come in any folder order, as the hash finds each one's place. The query belongs to
// no single folder, so its failure, or one thrown by `row`, counts as level 0 unless it already is
// a KatalogError.
void CzytajWiersze(db::Database& db, const QString& sql, const QVariantList& params,
                   const QList<Katalog>& katalogi,
                   const std::function<void(int, const db::RecordsetPtr&)>& row) {
  QHash<qint64, int> place;
  for (int i = 0; i < katalogi.size(); ++i) place.insert(katalogi[i].id, i);
  NaPoziomie(0, [&] {
    db::RecordsetPtr rs = db.OpenRecordset(sql, params);
    for (; !rs->Eof(); rs->MoveNext()) {
      // A row whose folder was not walked is skipped, for instance one from a subfolder when only
      // the start folder was asked for.
      const auto at = place.constFind(rs->Field(0).toLongLong());
      if (at != place.cend()) row(at.value(), rs);
    }
  });
}

QString Naglowek(const Katalog& k) {
  return QStringLiteral("• ") + k.sciezka + (k.sciezka.isEmpty() ? QString() : QStringLiteral(" / ")) +
         k.nazwa + Crlf();
}

// The closing id settles ties, so records with equal sort values keep the same order on every
// printout; DESC applies to the chosen column only.
QString OrderBy(const QList<Sortowanie>& lista, int indeks, bool malejaco) {
  if (indeks < 0 || indeks >= lista.size()) return QStringLiteral(" ORDER BY id");
  return QStringLiteral(" ORDER BY ") + lista[indeks].kolumna +
         (malejaco ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", id");
}

void DodajNaglowek(VBReport& report, const QString& t, const QString& naglowek) {
  VBReportSection* section = report.Sections(report.AddSection(QString()));
  VBReportSectionLabel* label = section->Labels(section->AddLabel());
  // Each folder styles its heading from a record of its own.
  TemplateStyle style;
  ReadStyleRecord(QStringLiteral("opis_tabeli"), t, style);
  ApplyStyle(*label, style);
  label->Caption = naglowek;
}

void DodajOdstep(VBReport& report, float fontSize) {
  VBReportSection* section = report.Sections(report.AddSection(QString()));
  VBReportSectionLabel* label = section->Labels(section->AddLabel());
  label->Width = 1;
  if (fontSize > 0) label->Font.Size = fontSize;
  label->Caption = Crlf();
}

VBReportTable* DodajTabele(VBReport& report, const QString& t, const QStringList& tytuly,
                           const QList<int>& wyrownanie, float available) {
  VBReportTable* table = report.Tables(report.AddTable(QString()));
  table->SetColsCount(int(tytuly.size()));
  UstawTabeleSzablonu(*table, t, available);
  for (int i = 0; i < tytuly.size(); ++i) {
    VBReportTableCol* col = table->Cols(i);
    col->Title = tytuly[i];
    col->TitleAlignment = 2;
    // value() yields 0 for a column beyond the end of the alignment list, where indexing would be
    // out of range.
    col->TextAlignment = wyrownanie.value(i);
  }
  return table;
}

void DodajWiersze(VBReportTable& table, const QList<QStringList>& wiersze) {
  const int cols = table.GetColsCount();
  for (const QStringList& w : wiersze) {
    VBReportTableRow* row = table.Rows(table.AddRow());
    // Stops at the shorter of the two: surplus texts are dropped, and cells without a text are
    // left as AddRow made them.
    for (int i = 0; i < cols && i < w.size(); ++i) row->SetCellText(i, w[i]);
  }
}

void DodajTresc(VBReport& report, const std::function<void(VBReport&)>& body) { body(report); }

// A KatalogError is caught inside the build and kept, as its level is needed after BuildPrintout
// has returned. Other exceptions go on to BuildPrintout itself.
std::unique_ptr<VBReport> BuildListPrintout(const std::function<std::unique_ptr<VBReport>()>& build) {
  std::optional<KatalogError> failed;
  std::unique_ptr<VBReport> report = BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    try {
      return build();
    } catch (const KatalogError& e) {
      failed = e;
    }
    return nullptr;
  });
  if (!failed) return report;
  // The failing folder says why; each folder around it and the list itself
  // say it once more, the failure having been told already.
  BuildPrintout([&]() -> std::unique_ptr<VBReport> { throw std::runtime_error(failed->opis.toStdString()); });
  // Counts from 0 through the level itself: a failure at level 2 gives three empty messages, for
  // levels 1 and 0 and for the list.
  for (int i = 0; i <= failed->poziom; ++i)
    BuildPrintout([]() -> std::unique_ptr<VBReport> { throw std::runtime_error(std::string()); });
  return nullptr;
}

// Hands out a reference to the shared connection, which the caller does not own. Call it where a
// db::Error is caught.
db::Database& OpenDatabase() {
  if (!CurrentDatabase || !CurrentDatabase->IsOpen())
    throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
  return *CurrentDatabase;
}

}  // namespace listy
