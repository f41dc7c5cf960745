#pragma once
// What the catalogue lists of the registers (contractors, goods and
// services, stock, contacts) share: the walk over a register's folder tree,
// the gathered folders that hold records, the heading, table and spacer of
// one folder, and the error path of a walk, where the folder that fails says
// why and every folder around it, and the list itself, once more without a
// description.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/db.h"

class VBReport;
class VBReportTable;

namespace listy {

// One folder as the walk meets it.
struct Katalog {
  qint64 id = 0;    // 0: the root, records outside every folder
  QString nazwa;    // "" for the root
  QString sciezka;  // the names of the enclosing folders walked, joined by " / "
  int poziom = 0;   // 0 the start folder, 1 its subfolders, ...
};

// How a level's subfolders follow each other.
enum class Kolejnosc { Nazwa, Baza };

// A failure in one folder of a walk: its level and the description.
class KatalogError : public std::runtime_error {
 public:
  KatalogError(int poziom, const QString& opis);
  int poziom = 0;
  QString opis;
};

// Runs one folder's step; a db::Error or another exception becomes a
// KatalogError of the level (one already made passes unchanged).
void NaPoziomie(int poziom, const std::function<void()>& step);

// The folders of the table `folders` (kategorie_kontrahenci, kategorie_towar,
// kategorie_kontakty) from `start` (0 the root) in walk order: depth first,
// each folder before its subfolders; with podkatalogi false only the start
// folder. The path handed down grows by each folder's name, also through
// folders that hold no records. A folder met a second time (a foreign file
// whose folder is its own ancestor) is not visited again. A failure in a
// folder's reads throws KatalogError of its level.
QList<Katalog> ZbierzKatalogi(db::Database& db, const QString& folders, qint64 start, bool podkatalogi,
                              Kolejnosc kolejnosc);

// Runs the rows query once (its first column the record's folder, the
// records in the list's order) and hands each row of a folder of the list
// to `row` with the folder's place in `katalogi`. One read of the register
// serves every folder: the registers keep no index on their folder column,
// so a query per folder would read the whole table once per folder.
void CzytajWiersze(db::Database& db, const QString& sql, const QVariantList& params,
                   const QList<Katalog>& katalogi,
                   const std::function<void(int, const db::RecordsetPtr&)>& row);

// A folder that holds records, gathered for its table.
struct ListaKatalog {
  int poziom = 0;
  QString naglowek;            // "• " path " / " name CR LF
  QList<QStringList> wiersze;  // one per record, a text per column
  QStringList razem;           // the stock list's totals titles; empty elsewhere
};
// The heading of a folder's table: "• ", the path and " / " when there is
// one, the name, CR LF.
QString Naglowek(const Katalog& katalog);

// The choices of a list's sort: the dialog's text and the column it sorts.
struct Sortowanie {
  QString opis;
  QString kolumna;
};
// " ORDER BY <column> [DESC], id" for choice `indeks` of the fixed list, or
// " ORDER BY id" for none (-1 or out of the list): the column comes from the
// list only, never from outside text.
QString OrderBy(const QList<Sortowanie>& lista, int indeks, bool malejaco);

// The heading section of a folder: one label styled from opis_tabeli with
// the folder's heading.
void DodajNaglowek(VBReport& report, const QString& templateText, const QString& naglowek);
// The blank line after a folder's table: a label of width 1 holding CR LF,
// with the font size when it is above 0.
void DodajOdstep(VBReport& report, float fontSize = 0);
// A table of the column titles, with title alignment centred and the text
// alignments given, the borders, widths over `available` and fonts of the
// template.
VBReportTable* DodajTabele(VBReport& report, const QString& templateText, const QStringList& tytuly,
                           const QList<int>& wyrownanie, float available);
void DodajWiersze(VBReportTable& table, const QList<QStringList>& wiersze);
// Adds the list's body to the report.
void DodajTresc(VBReport& report, const std::function<void(VBReport&)>& body);

// Runs a list's build as BuildPrintout does. A KatalogError shows its
// description, then one message with an empty description for each level
// around the failing folder and one for the list; the result is null.
std::unique_ptr<VBReport> BuildListPrintout(const std::function<std::unique_ptr<VBReport>()>& build);

// The open company database, or a db::Error when none is open.
db::Database& OpenDatabase();

}  // namespace listy
