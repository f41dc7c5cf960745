/*
 * Writes company files as an older version of the program would have left them, and describes and
 * compares schemas for the checks around them. WriteCompanyFile starts from one new-firm file made
 * per process, reads its schema and undoes the listed changes above the wanted version, newest
 * first. It then creates the tables that remain, copies over the seed rows that version had and
 * adds sample rows through Insert, which drops columns the version lacks. Versions between two
 * steps count as the step below them, found by EntryAtOrBelow, while the number stored in the file
 * stays the one asked for. The new file and its schema are function statics, so a first failure to
 * make them holds for the rest of the process.
 */
#include "support/oldcompany.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "database/companydb.h"
#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "support/storedrows.h"

namespace oldcompany {

namespace {

using companydb::Column;
using companydb::Text;
using companydb::YesNo;

// What a version of the ladder did to the schema. Walking back from the new
// file to an older version undoes every change above it, newest first.
enum class Change { AddTable, AddColumn, RenameColumn, DropColumn, ChangeType, AddIndex, ReplaceIndex };

// One entry of the change list, told from the newer side: table and name are as they stand after
// the change, and the trailing members hold what stood before. They are needed because undoing
// starts from the newer schema, which no longer knows the old name, type or index. AddTable
// entries leave the name empty, and entries without a former state rely on the defaults.
struct VersionChange {
  qint32 version;
  Change kind;
  const char* table;
  const char* name;                                   // the column or index (after the change)
  const char* oldName = nullptr;                      // RenameColumn: the name before
  Column before = {};                                 // DropColumn, ChangeType: the column before
  companydb::Index indexBefore = {nullptr, nullptr};  // ReplaceIndex: the index before
};

// Each version's changes as its definition gives them, ascending.
const QVector<VersionChange>& Changes() {
  using companydb::Double;
  using companydb::Long;
  // A column a later step changes had a text type before, the size its step
  // names or else one whose values the change converts.
  static const QVector<VersionChange> changes = {
      {3, Change::AddColumn, "kontrahenci", "notatki"},
      {3, Change::AddTable, "kontrahenci_kontakt", ""},
      {3, Change::AddColumn, "opcje_dane_firmy", "wersja"},
      {4, Change::AddColumn, "faktury", "rodzaj"},
      {4, Change::AddColumn, "faktury", "id_kontrahent"},
      {4, Change::AddColumn, "faktury_pola", "id_towar"},
      {4, Change::AddColumn, "opcje_dane_firmy", "inne_opcje"},
      {4, Change::ChangeType, "towar", "opis", nullptr, Text("opis", 255)},
      {5, Change::ChangeType, "towar", "brutto", nullptr, Double("brutto")},
      {6, Change::AddColumn, "faktury", "data_sprzedazy_mini"},
      {6, Change::AddColumn, "faktury", "termin_zaplaty_mini"},
      {7, Change::ChangeType, "faktury_pola", "ilosc", nullptr, Long("ilosc", "0")},
      {7, Change::ChangeType, "faktury_pola", "korekta_ilosc", nullptr, Long("korekta_ilosc", "0")},
      {10, Change::AddColumn, "faktury", "is_termin"},
      {11, Change::AddColumn, "opcje_dane_firmy", "dod_sprzedawca"},
      {11, Change::AddColumn, "opcje_dane_firmy", "dod_nabywca"},
      {11, Change::AddColumn, "faktury", "is_zaplacono"},
      {11, Change::AddColumn, "faktury", "data_zaplaty"},
      {13, Change::AddColumn, "faktury", "szablon"},
      {13, Change::AddColumn, "faktury", "szablon_nazwa"},
      {14, Change::AddColumn, "opcje_sposob", "id"},
      {16, Change::AddColumn, "opcje_dane_firmy", "dokladnosc"},
      {16, Change::AddColumn, "opcje_dane_firmy", "logo"},
      {18, Change::AddColumn, "faktury", "osoba"},
      {18, Change::AddColumn, "faktury", "osoba2"},
      {18, Change::AddColumn, "faktury", "korekta_osoba"},
      {18, Change::AddColumn, "faktury", "korekta_osoba2"},
      {18, Change::AddTable, "osoby_wyst", ""},
      {30, Change::AddColumn, "kontakty", "kat"},
      {30, Change::AddTable, "kategorie_kontakty", ""},
      {30, Change::AddColumn, "kategorie_kontrahenci", "id_kat"},
      {30, Change::AddColumn, "towar", "rodzaj"},
      {30, Change::AddColumn, "kategorie_towar", "id_kat"},
      {30, Change::AddColumn, "kategorie_towar", "rodzaj"},
      {30, Change::AddColumn, "terminarz", "przedawnienie"},
      {30, Change::AddColumn, "towar", "stan"},
      {30, Change::AddTable, "terminarz_zalegle", ""},
      {30, Change::AddTable, "szablony_drukow", ""},
      {30, Change::AddTable, "magazyn_dokumenty", ""},
      {30, Change::AddTable, "magazyn_dokumenty_numery", ""},
      {30, Change::AddTable, "magazyn_dokumenty_pola", ""},
      {30, Change::AddTable, "magazyn_opcje", ""},
      {30, Change::ChangeType, "opcje_dane_firmy", "inne_opcje", nullptr, Text("inne_opcje", 255, false)},
      {30, Change::AddColumn, "faktury_pola", "indeks"},
      {30, Change::ChangeType, "faktury_pola", "id_towar", nullptr, Long("id_towar")},
      // 18 made the issuers' table with a unique index "id" alone.
      {30, Change::ReplaceIndex, "osoby_wyst", "PrimaryKey", nullptr, {}, companydb::Unique("id", "id")},
      {30, Change::AddColumn, "opcje_dane_firmy", "wyglad"},
      {31, Change::AddColumn, "faktury", "zaplacono_ile"},
      {302, Change::AddColumn, "opcje_dane_firmy", "waluta"},
      {302, Change::AddColumn, "szablony_drukow", "kontrahenci_one"},
      {302, Change::AddColumn, "faktury_pola", "korekta_nazwa"},
      {302, Change::AddColumn, "faktury_pola", "korekta_indeks"},
      {302, Change::AddColumn, "faktury_pola", "korekta_jm"},
      {302, Change::AddColumn, "faktury_pola", "korekta_sww"},
      {302, Change::AddColumn, "faktury_pola", "korekta_vat"},
      {302, Change::AddColumn, "faktury", "korekta_data_otrzymania"},
      // A new file keeps the scheduler's text as Text 255; 303 made it Memo.
      {303, Change::ChangeType, "terminarz", "tresc", nullptr, Text("tresc", 255)},
      {303, Change::AddColumn, "opcje_dane_firmy", "osoba_last"},
      {303, Change::AddColumn, "opcje_dane_firmy", "sposob_last"},
      // A column that a step widens was before it as the step that added it
      // made it: postal codes Text 6 and tax numbers Text 13, as 310 adds
      // them; the goods' name Text 255 and their stock a number.
      {310, Change::AddColumn, "magazyn_dokumenty", "nazwa"},
      {310, Change::AddColumn, "magazyn_dokumenty", "kod"},
      {310, Change::AddColumn, "magazyn_dokumenty", "miejscowosc"},
      {310, Change::AddColumn, "magazyn_dokumenty", "ulica"},
      {310, Change::AddColumn, "magazyn_dokumenty", "nip"},
      {316, Change::ChangeType, "towar", "nazwa", nullptr, Text("nazwa", 255)},
      {316, Change::ChangeType, "towar", "stan", nullptr, Long("stan")},
      {317, Change::AddColumn, "towar", "marza"},
      {317, Change::AddColumn, "faktury_pola", "upust"},
      {318, Change::AddColumn, "faktury", "korekta_sposob"},
      {320, Change::AddColumn, "magazyn_dokumenty", "uwagi"},
      {321, Change::AddColumn, "magazyn_dokumenty_pola", "id_towar"},
      {322, Change::AddColumn, "magazyn_dokumenty_pola", "brutto"},
      {322, Change::AddColumn, "magazyn_dokumenty_pola", "vat"},
      {331, Change::AddColumn, "opcje_dane_firmy", "dokl_fak"},
      {3051000, Change::ChangeType, "magazyn_dokumenty_pola", "nazwa", nullptr, Text("nazwa", 50)},
      {3052009, Change::ChangeType, "opcje_dane_firmy", "nip", nullptr, Text("nip", 13)},
      {3052009, Change::ChangeType, "kontrahenci", "nip", nullptr, Text("nip", 13)},
      {3052009, Change::ChangeType, "kontakty", "nip", nullptr, Text("nip", 13)},
      {3060000, Change::ChangeType, "faktury", "nip", nullptr, Text("nip", 13)},
      {3060000, Change::ChangeType, "magazyn_dokumenty", "nip", nullptr, Text("nip", 13)},
      {3060003, Change::AddColumn, "terminarz", "kontrahent"},
      {3060003, Change::AddColumn, "terminarz", "kontrahent_id"},
      {3060003, Change::AddColumn, "terminarz", "zrobiono"},
      {3090000, Change::AddColumn, "opcje_dane_firmy", "pieczatka"},
      {3094004, Change::AddColumn, "faktury", "wedlug"},
      {3095000, Change::AddColumn, "opcje_dane_firmy", "miejscowosc_wystawianie"},
      {3098000, Change::AddColumn, "faktury", "waluta"},
      {3098000, Change::AddColumn, "faktury", "kurs"},
      {3098000, Change::AddColumn, "faktury", "dane_kursu"},
      {3098001, Change::RenameColumn, "faktury", "waluta_tabela", "dane_kursu"},
      {3098001, Change::RenameColumn, "faktury", "waluta_kurs", "kurs"},
      {3098001, Change::AddColumn, "faktury", "waluta_symbol"},
      {3098003, Change::AddColumn, "magazyn_dokumenty", "waluta"},
      {3098003, Change::AddColumn, "magazyn_dokumenty", "waluta_kurs"},
      {3098003, Change::AddColumn, "magazyn_dokumenty", "waluta_tabela"},
      {3098003, Change::AddColumn, "magazyn_dokumenty", "waluta_symbol"},
      {3098004, Change::AddColumn, "opcje_dane_firmy", "kursy_auto"},
      {3099000, Change::AddTable, "zlecenia", ""},
      {3099000, Change::AddTable, "zestawienia", ""},
      {3099001, Change::AddColumn, "zlecenia", "rodzaj1_typ"},
      {3099001, Change::AddColumn, "zestawienia", "rodzaj1_typ"},
      {3099001, Change::AddTable, "options", ""},
      {3099002, Change::ChangeType, "opcje_dane_firmy", "kod", nullptr, Text("kod", 6)},
      {3099002, Change::ChangeType, "kontrahenci", "kod", nullptr, Text("kod", 6)},
      {3099002, Change::ChangeType, "faktury", "kod", nullptr, Text("kod", 6)},
      {3099002, Change::ChangeType, "magazyn_dokumenty", "kod", nullptr, Text("kod", 6)},
      {3099002, Change::ChangeType, "kontakty", "dom_kod", nullptr, Text("dom_kod", 6)},
      {3099002, Change::ChangeType, "kontakty", "praca_kod", nullptr, Text("praca_kod", 6)},
      {3099002, Change::AddTable, "zestawienia_pola", ""},
      {3099002, Change::AddColumn, "towar", "brutto_export"},
      {3099002, Change::AddTable, "firma_konta", ""},
      {3099002, Change::AddColumn, "faktury", "konto_nazwa"},
      {3099002, Change::AddColumn, "faktury", "konto_numer"},
      {3099002, Change::AddColumn, "faktury", "konto_bic"},
      {3099002, Change::AddColumn, "faktury", "proforma"},
      {3099002, Change::AddColumn, "kontrahenci", "bic"},
      {4000000, Change::AddColumn, "towar", "internet"},
      {4000001, Change::AddColumn, "zestawienia", "zamowienie"},
      {4000001, Change::AddColumn, "magazyn_dokumenty", "id_kontrahent"},
      {4000001, Change::RenameColumn, "zlecenia", "przedmiot", "rodzaj1_nazwa"},
      {4000001, Change::RenameColumn, "zlecenia", "inne", "rodzaj1_inne"},
      {4000001, Change::RenameColumn, "zlecenia", "czynnosci", "rodzaj2_czynnosci"},
      {4000001, Change::RenameColumn, "zlecenia", "rodzaj", "rodzaj1_typ"},
      {4000001, Change::DropColumn, "zlecenia", "rodzaj1", nullptr, YesNo("rodzaj1")},
      {4000001, Change::DropColumn, "zlecenia", "rodzaj2", nullptr, YesNo("rodzaj2")},
      {4000001, Change::RenameColumn, "zestawienia", "przedmiot", "rodzaj1_nazwa"},
      {4000001, Change::RenameColumn, "zestawienia", "inne", "rodzaj1_inne"},
      {4000001, Change::RenameColumn, "zestawienia", "czynnosci_zlecone", "rodzaj2_czynnosci"},
      {4000001, Change::RenameColumn, "zestawienia", "rodzaj", "rodzaj1_typ"},
      {4000001, Change::RenameColumn, "zestawienia", "zamowienie_ok", "rodzaj1"},
      {4000001, Change::DropColumn, "zestawienia", "rodzaj2", nullptr, YesNo("rodzaj2")},
      {4000002, Change::AddColumn, "towar", "mobile_img"},
      {4000002, Change::AddColumn, "towar", "mobile_opis"},
      {4000002, Change::AddColumn, "faktury", "upust"},
      {4000003, Change::ChangeType, "zestawienia", "id_kontrahent", nullptr, Text("id_kontrahent", 50)},
      {4000004, Change::AddColumn, "towar", "mobile_img_small"},
      {4000004, Change::AddColumn, "towar", "mobile_brutto_promocja"},
      {4000005, Change::ChangeType, "faktury_pola", "brutto", nullptr, Text("brutto", 255, false)},
      {4000005, Change::ChangeType, "faktury_pola", "korekta_brutto", nullptr, Text("korekta_brutto", 50)},
      {4000005, Change::ChangeType, "faktury_pola", "vat", nullptr, Text("vat", 10)},
      {4000005, Change::ChangeType, "faktury_pola", "korekta_vat", nullptr, Text("korekta_vat", 50)},
      {4000005, Change::ChangeType, "faktury_pola", "upust", nullptr, Text("upust", 50)},
      {4000005, Change::ChangeType, "magazyn_dokumenty_pola", "vat", nullptr, Text("vat", 50)},
      {4000005, Change::ChangeType, "magazyn_dokumenty_pola", "brutto", nullptr, Text("brutto", 50)},
      {4000006, Change::AddColumn, "faktury", "addfield"},
      {4000006, Change::AddTable, "kontrahenci_events", ""},
      {4000006, Change::AddTable, "towar_rabaty", ""},
      {4000006, Change::ChangeType, "towar", "marza", nullptr, Text("marza", 50)},
      {4000006, Change::ChangeType, "towar", "brutto", nullptr, Text("brutto", 255)},
      {4000006, Change::ChangeType, "towar", "vat", nullptr, Text("vat", 10)},
      {4000006, Change::ChangeType, "towar", "brutto_export", nullptr, Text("brutto_export", 50)},
      {4000006, Change::ChangeType, "towar", "stan", nullptr, Text("stan", 255)},
      {4000006, Change::ChangeType, "towar", "mobile_brutto_promocja", nullptr,
       Text("mobile_brutto_promocja", 50)},
      // The older program made the rates numbers at 4000005 and 4000006.
      {4000007, Change::ChangeType, "towar", "vat", nullptr, Long("vat")},
      {4000007, Change::ChangeType, "faktury_pola", "vat", nullptr, Long("vat")},
      {4000007, Change::ChangeType, "faktury_pola", "korekta_vat", nullptr, Double("korekta_vat")},
      {4000007, Change::ChangeType, "magazyn_dokumenty_pola", "vat", nullptr, Long("vat")},
      {4000007, Change::ChangeType, "zestawienia_pola", "vat", nullptr, Text("vat", 50)},
      {4000012, Change::AddColumn, "towar", "waga"},
      {4000012, Change::AddColumn, "towar", "mobile_brutto"},
      {4000013, Change::AddColumn, "kontrahenci", "k_nazwa"},
      {4000013, Change::AddColumn, "kontrahenci", "k_kod"},
      {4000013, Change::AddColumn, "kontrahenci", "k_miejscowosc"},
      {4000013, Change::AddColumn, "kontrahenci", "k_ulica"},
      {4000013, Change::AddColumn, "kontrahenci", "data"},
      {4000014, Change::AddTable, "zamowienia", ""},
      {4000014, Change::AddTable, "sizes", ""},
      {4000014, Change::AddTable, "zamowienia_pola", ""},
      {5000000, Change::AddColumn, "faktury", "netto"},
      {5000000, Change::AddColumn, "faktury", "brutto"},
      {5000000, Change::AddColumn, "faktury", "wplaty"},
      {5000000, Change::AddTable, "faktury_wplaty", ""},
      {5000000, Change::AddTable, "kasa", ""},
      {5000000, Change::AddTable, "kasa_item", ""},
      {5000000, Change::AddTable, "kasa_raport", ""},
      {5002000, Change::AddColumn, "towar", "mobile_kat"},
      {5002000, Change::AddColumn, "towar", "mobile_promocja"},
      {5002000, Change::AddColumn, "towar", "mobile_pokazuj"},
      {5002000, Change::AddColumn, "towar", "mobile_polecam"},
      {5002000, Change::AddTable, "kategorie_towar_mobile", ""},
      {5002000, Change::AddTable, "opcje_kolumny_dzialy", ""},
      {5002000, Change::AddTable, "opcje_kolumny", ""},
      {5002002, Change::AddTable, "post", ""},
      {5002002, Change::AddTable, "post_kat", ""},
      {5002002, Change::AddTable, "listy", ""},
      {5002002, Change::AddTable, "listy_item", ""},
      {5003000, Change::AddColumn, "kontrahenci", "symbol"},
      {5003000, Change::AddColumn, "faktury", "symbol"},
      {5003000, Change::AddColumn, "magazyn_dokumenty", "symbol"},
      {5003003, Change::AddColumn, "faktury", "IsPaid"},
      {5003004, Change::AddColumn, "opcje_dane_firmy", "IsFirstRun"},
      // The lookup indexes of the invoice lines and of a contractor's
      // invoices are the program's own: files of the old versions never had
      // them.
      {5003004, Change::AddIndex, "faktury_pola", "kat"},
      {5003004, Change::AddIndex, "faktury", "id_kontrahent"},
      {5003004, Change::AddIndex, "faktury", "data_wystawienia"},
      {5003004, Change::AddIndex, "zamowienia", "numer"},
      {5003004, Change::AddIndex, "zamowienia", "data"},
      {5003004, Change::AddIndex, "magazyn_dokumenty", "data"},
  };
  // The order matters, both between versions and within one, because SchemaOf walks the list
  // backwards. For a file of 3095000, undoing 3098001 first turns waluta_tabela back into
  // dane_kursu, and then the AddColumn entry of 3098000 finds dane_kursu and removes it. The other
  // way round, the column would stay in the old file under its former name.
  return changes;
}

// Rows of a new firm that a step adds (a null column: every row of the
// table); a file older than the step has none of them.
struct LaterRow {
  // The step that adds the row. A file at exactly this version has the row already, as AddedLater
  // skips entries at or below the file's version.
  qint32 version;
  const char* table;
  // The column that identifies the row, by its name in the new file. It is matched against the
  // complete new-firm row, before Insert leaves out columns, so it need not exist in the older
  // table.
  const char* column;
  // Compared as text with the stored value, so a number is written here as its digits: "15"
  // matches an id of 15.
  const char* value;
};

// Several entries may name the same table, and one matching entry is enough to leave a row out.
// AddedLater goes through the list until it finds a match, so the order here is for the reader.
const QVector<LaterRow>& LaterRows() {
  static const QVector<LaterRow> rows = {
      {3099002, "options", "nazwa", "proforma_last"},
      {3099002, "options", "nazwa", "proforma_numer"},
      {4000000, "options", "nazwa", "mobile_pass"},
      {4000001, "options", "nazwa", "zamowienia_last"},
      {4000001, "options", "nazwa", "zamowienia_numer"},
      {4000001, "options", "nazwa", "zamowienia_visible"},
      {4000002, "options", "nazwa", "mobile_id"},
      {4000006, "options", "nazwa", "magazyn_ceny"},
      {4000006, "options", "nazwa", "faktury_add"},
      {4000008, "options", "nazwa", "faktury_autochanges"},
      {4000008, "options", "nazwa", "faktury_opentab"},
      {4000009, "options", "nazwa", "waluta_calc"},
      {5000000, "sizes", nullptr, nullptr},
      {5002002, "options", "nazwa", "faktury_add_pieczatka"},
      {5002002, "options", "nazwa", "faktury_add_firma"},
      {5002002, "options", "nazwa", "faktury_add_kontrahent"},
      {5002002, "options", "nazwa", "faktury_rejestr_bezwplat"},
      {5002002, "opcje_kolumny_dzialy", "id", "15"},
      {5002002, "opcje_kolumny_dzialy", "id", "16"},
      {5002002, "opcje_kolumny", "idcat", "15"},
      {5002002, "opcje_kolumny", "idcat", "16"},
      {5003000, "opcje_kolumny", "nazwa", "symbol"},
  };
  return rows;
}

// A column a step adds that a --conflict file has already.
struct Conflict {
  // The number a caller puts in Options::conflict to ask for this column. A number that is not
  // listed makes WriteCompanyFile fail; 0 asks for no conflict.
  qint32 version;
  const char* table;
  Column column;
};

// WriteCompanyFile adds the listed column after the rows are written, outside the schema that
// SchemaOf gives. A comparison with SchemaOf therefore shows the column as an extra one.
const QVector<Conflict>& Conflicts() {
  static const QVector<Conflict> conflicts = {
      {5003000, "magazyn_dokumenty", Text("symbol", 255)},
  };
  return conflicts;
}

// Declared ahead of its definition because AddedLater needs it first.
bool Same(const QString& a, const QString& b);

// True when a step above `version` adds the row.
bool AddedLater(qint32 version, const QString& table, const QVector<QPair<QString, QVariant>>& row) {
  // For a file of 4000000 the entry "mobile_pass" (4000000) is passed over, so that row is kept,
  // while "zamowienia_last" (4000001) matches and its row is left out.
  for (const LaterRow& later : LaterRows()) {
    if (later.version <= version || !Same(table, QString::fromLatin1(later.table))) continue;
    // An entry for a whole table needs no look at the row. The table sizes exists from 4000014 but
    // its rows come with 5000000, so files of 4000014 and 4000015 get the table without the new
    // firm's rows.
    if (!later.column) return true;
    // The column name is compared without regard to case, the value exactly. A row that lacks the
    // column does not match.
    for (const auto& [name, value] : row)
      if (Same(name, QString::fromLatin1(later.column)) &&
          value.toString() == QString::fromLatin1(later.value))
        return true;
  }
  return false;
}

// Tables whose column order counts as a difference in CompareTable; elsewhere columns are matched
// by name alone. The names must be lower case, since the lookup folds the table's name first.
const QStringList kPositionalTables = {"opcje_kolumny_dzialy", "opcje_kolumny", "kategorie_towar_mobile",
                                       "post", "post_kat"};

// Names of tables, columns and indexes count as equal whatever their case, so the lists here need
// not repeat the spelling the database keeps.
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The pointer leads into the vector itself, so that Undo can edit the table in place. It holds
// until tables are added to or removed from the vector. As the vector is taken by non-const
// reference, callers with a const schema search a copy.
db::TableDef* FindTable(QVector<db::TableDef>& schema, const QString& name) {
  for (db::TableDef& table : schema)
    if (Same(table.name, name)) return &table;
  return nullptr;
}

// Gives the position, not a pointer, as Undo also needs it to remove the field; -1 means the table
// has no such column.
int FindField(const db::TableDef& table, const QString& name) {
  for (int i = 0; i < table.fields.size(); ++i)
    if (Same(table.fields.at(i).name, name)) return i;
  return -1;
}

// Takes one change back in place. It expects the schema to be in the state just after that change,
// because the lookups use the names the change left behind. A table or column that is not found is
// passed over, so a missing entry shows up as a schema difference and not as an error here.
void Undo(QVector<db::TableDef>& schema, const VersionChange& change) {
  const QString tableName = QString::fromLatin1(change.table);
  const QString name = QString::fromLatin1(change.name);
  // Handled before the table lookup, because the whole definition goes, indexes included. Changes
  // made to the table at later steps have been undone on it by then, as the walk runs from newest
  // to oldest.
  if (change.kind == Change::AddTable) {
    schema.erase(std::remove_if(schema.begin(), schema.end(),
                                [&](const db::TableDef& t) { return Same(t.name, tableName); }),
                 schema.end());
    return;
  }
  db::TableDef* table = FindTable(schema, tableName);
  // Also the way out when the new file could not be made: NewSchema is then empty, and the walk
  // back over it leaves it empty.
  if (!table) return;
  // An index goes as soon as one of its fields is the removed column, even if it covers others
  // too, since an index cannot be created over a column the table does not have.
  auto dropIndexesOn = [&](const QString& field) {
    table->indexes.erase(std::remove_if(table->indexes.begin(), table->indexes.end(),
                                        [&](const db::IndexDef& i) {
                                          return std::any_of(
                                              i.fields.begin(), i.fields.end(),
                                              [&](const QString& f) { return Same(f, field); });
                                        }),
                         table->indexes.end());
  };
  // Looked up by the name after the change. The position is taken before anything is removed and
  // is used at most once, so it cannot go stale.
  const int at = FindField(*table, name);
  switch (change.kind) {
    case Change::AddColumn:
      if (at >= 0) table->fields.removeAt(at);
      dropIndexesOn(name);
      break;
    case Change::RenameColumn:
      // Only the name changes; type, default and position stay. Undoing 4000001 on zlecenia turns
      // przedmiot back into rodzaj1_nazwa.
      if (at >= 0) table->fields[at].name = QString::fromLatin1(change.oldName);
      // Index definitions refer to columns by name, so they have to follow the rename or they
      // would point to a column that is gone.
      for (db::IndexDef& index : table->indexes)
        for (QString& field : index.fields)
          if (Same(field, name)) field = QString::fromLatin1(change.oldName);
      break;
    case Change::DropColumn:
      // The column comes back at the end of the table, not at its former place. The DropColumn
      // entries concern zlecenia and zestawienia, which are not among kPositionalTables, so the
      // comparison does not notice the order.
      table->fields.append(companydb::MakeField(change.before));
      break;
    case Change::ChangeType:
      if (at >= 0) {
        // The former definition replaces the present one as a whole, including its size and its
        // required and zero-length settings. Changes to one column chain: for towar.vat, undoing
        // 4000007 gives a Long, and undoing 4000006 after it gives a Text of 10.
        db::FieldDef before = companydb::MakeField(change.before);
        // Keeps the spelling the table has, which may differ in case from the one in the change
        // list.
        before.name = table->fields.at(at).name;
        // A default given with the former column wins; otherwise the one the column has now is
        // carried back, so an entry needs to name a default only where it differed.
        before.defaultValue =
            before.defaultValue.isValid() ? before.defaultValue : table->fields.at(at).defaultValue;
        table->fields[at] = before;
      }
      break;
    case Change::AddIndex:
    case Change::ReplaceIndex:
      // Both kinds remove the index as the newer file has it, found by name. For ReplaceIndex this
      // must come before the old index is appended, or a former index of the same name would be
      // removed with it.
      table->indexes.erase(std::remove_if(table->indexes.begin(), table->indexes.end(),
                                          [&](const db::IndexDef& i) { return Same(i.name, name); }),
                           table->indexes.end());
      if (change.kind == Change::ReplaceIndex) {
        const companydb::Index& before = change.indexBefore;
        // A former index has one field. For osoby_wyst at 18 this takes away "PrimaryKey" and puts
        // back the unique index "id" on the column id.
        table->indexes.append({QString::fromLatin1(before.name),
                               {QString::fromLatin1(before.field)},
                               before.primary,
                               before.unique});
      }
      break;
    // Dealt with before the switch; the case stands here so that the switch names each kind of
    // change.
    case Change::AddTable:
      break;
  }
}

// A folder of this process for the new file and the sample, removed at exit.
QString WorkFolder() {
  // The folder lives as long as the static object, so the path stays the same between calls and
  // the new-firm file in it can be used again by later ones.
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kolvane-oldcompany-XXXXXX"));
  return folder.path();
}

// The columns a table has, by folded name.
using Columns = QHash<QString, db::FieldDef>;
// The key is folded while the stored definition keeps its own spelling, so Insert can look a
// sample's name up without regard to case and still write the column as the table spells it.
Columns ColumnNames(const db::TableDef& table) {
  Columns names;
  for (const db::FieldDef& field : table.fields) names.insert(field.name.toLower(), field);
  return names;
}

// A value for a required column the sample does not name.
QVariant RequiredValue(const db::FieldDef& field) {
  // The values are fixed, so two runs give the same file. Text gets a dash and not an empty
  // string, because a required text column may also refuse zero length; types not named here get
  // 0.
  switch (field.type) {
    case db::dbText:
    case db::dbMemo:
      return QStringLiteral("-");
    case db::dbBoolean:
      return false;
    case db::dbDate:
      return QDateTime(QDate(2024, 1, 2), QTime(0, 0));
    default:
      return 0;
  }
}

using Row = QVector<QPair<QString, QVariant>>;

// A value as the older program stored it in the column's type: a number in
// a text column as its Polish text ("12,5"), a text in a number column as
// its number, or 0 where it is none ("zw." in a numeric rate column).
QVariant AsTheOldProgramStored(const db::FieldDef& field, const QVariant& value) {
  // Nulls and booleans pass unchanged, whatever the column's type. The checks below then deal with
  // numbers and texts alone.
  if (!value.isValid() || value.typeId() == QMetaType::Bool) return value;
  const bool text = field.type == db::dbText || field.type == db::dbMemo;
  const bool number = field.type == db::dbLong || field.type == db::dbInteger || field.type == db::dbDouble ||
                      field.type == db::dbSingle || field.type == db::dbByte || field.type == db::dbCurrency;
  // Lets the sample give one value for versions that disagree on the type. A goods price given as
  // 12.5 goes into towar.brutto as text at 4000005, where that column is a Text, and stays a
  // number at version 4, where it is a Double.
  if (text && vb::IsNumberType(value)) return vb::CStr(value);
  // For an invoice line's vat at 4000006, a Long column, "23" becomes 23 and "zw." becomes 0. At
  // 4000004 the same column is a Text of 10, so "zw." is kept as it is by the last return.
  if (number && value.typeId() == QMetaType::QString) return vb::IsNumeric(value) ? vb::CDbl(value) : 0.0;
  return value;
}

// INSERT of the values whose columns the table has.
qint64 Insert(db::Database& database, const QString& table, const Columns& columns, const Row& row) {
  // A table that the version does not have yet gets nothing.
  if (columns.isEmpty()) return 0;
  // The names, marks and values grow together and must stay in step, since the marks are bound by
  // position. A first pass takes what the row gives, and a second fills required columns that are
  // still without a value.
  QStringList names;
  QStringList marks;
  QVariantList values;
  QSet<QString> given;
  for (const auto& [name, value] : row) {
    // Columns this version does not have are dropped without a word. That is what lets a sample
    // row list a column under both its old and its new name.
    if (!columns.contains(name.toLower())) continue;
    names << QStringLiteral("\"%1\"").arg(name);
    marks << QStringLiteral("?");
    values << AsTheOldProgramStored(columns.value(name.toLower()), value);
    // A null counts as not given, although its column is already in the list. The second pass can
    // then replace it if the column is required.
    if (value.isValid()) given.insert(name.toLower());
  }
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
    // Auto-numbered columns are left to the database even when required, so a row may omit its id
    // or pass a null one.
    if (!it->required || given.contains(it.key()) || (it->attributes & db::dbAutoIncrField)) continue;
    if (names.contains(QStringLiteral("\"%1\"").arg(it->name))) {
      // The column is already listed with a null, so its value is replaced at the same position.
      // Adding it again would name one column twice in the INSERT.
      values[names.indexOf(QStringLiteral("\"%1\"").arg(it->name))] = RequiredValue(*it);
      continue;
    }
    names << QStringLiteral("\"%1\"").arg(it->name);
    marks << QStringLiteral("?");
    values << RequiredValue(*it);
  }
  // The table and column names go into the statement as text, in quotes, since marks can stand for
  // values but not for names. The values themselves are bound, which keeps their types.
  testsupport::ExecuteAsStored(
      database,
      QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
          .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
      values);
  // WriteInvoice uses this number to tie the lines to their invoice. For a table the version
  // lacks, the early return gives 0 instead.
  return database.LastInsertId();
}

// Keys are folded to lower case, and callers look tables up by lower-case names. A table missing
// from the version yields an empty Columns, which Insert takes as nothing to write.
QHash<QString, Columns> ColumnsOf(const QVector<db::TableDef>& schema) {
  QHash<QString, Columns> columns;
  for (const db::TableDef& table : schema) columns.insert(table.name.toLower(), ColumnNames(table));
  return columns;
}

// An invoice with `lines` lines of the sample's goods.
// A paid invoice is paid in full (zaplacono_ile 0); an exempt one has its
// last line at "zw.".
void WriteInvoice(db::Database& database, const QHash<QString, Columns>& columns, qint64 id, int number,
                  int contractor, int lines, bool paid = false, bool exempt = false,
                  const QString& gross = QStringLiteral("12,5")) {
  // The remainder keeps the day between 1 and 28, so the date is valid for any positive number: 1
  // gives 2 December, 28 gives 1 December, and 100 (100 % 28 = 16) gives 17 December.
  const QDateTime issued(QDate(2023, 12, 1 + number % 28), QTime(0, 0));
  // An id of 0 is passed as a null, so that the database numbers the invoice; the sample's own
  // invoices come with fixed ids. Newer columns such as netto, brutto and wplaty are listed for
  // every version, and Insert leaves them out below 5000000.
  const Row invoice = {{"id", id > 0 ? QVariant(id) : QVariant()},
                       {"numer", QStringLiteral("%1/12/2023").arg(number)},
                       {"data_wystawienia", issued},
                       {"data_sprzedazy", issued},
                       {"termin_zaplaty", issued.addDays(14)},
                       {"sposob", QStringLiteral("przelew")},
                       {"nazwisko", QStringLiteral("Kontrahent %1").arg(contractor)},
                       {"kod", QStringLiteral("00-95%1").arg(contractor)},
                       {"miejscowosc", QStringLiteral("Warszawa")},
                       {"ulica", QStringLiteral("Polna %1").arg(contractor)},
                       {"nip", QStringLiteral("526-000-00-0%1").arg(contractor)},
                       {"uwagi", QString()},
                       {"rodzaj", 0},
                       {"id_kontrahent", contractor},
                       {"korekta", false},
                       {"szablon", false},
                       {"is_termin", true},
                       {"is_zaplacono", paid},
                       {"zaplacono_ile", 0.0},
                       {"wedlug", QStringLiteral("1")},
                       {"waluta", QString()},
                       {"waluta_kurs", 1.0},
                       {"waluta_tabela", QString()},
                       {"waluta_symbol", QString()},
                       {"konto_nazwa", QStringLiteral("")},
                       {"konto_numer", QStringLiteral("")},
                       {"konto_bic", QStringLiteral("")},
                       {"proforma", false},
                       {"netto", 100.0 * lines},
                       {"brutto", 123.0 * lines},
                       {"wplaty", paid ? 123.0 * lines : 0.0}};
  const qint64 invoiceId = Insert(database, QStringLiteral("faktury"), columns.value("faktury"), invoice);
  for (int line = 1; line <= lines; ++line) {
    // The returned number goes into kat, which is how a line belongs to its invoice; the invoice
    // therefore has to be inserted first. The quantity equals the line's number, and id_towar is
    // given as text, which Insert turns into a number where the column is numeric.
    const Row row = {{"kat", invoiceId},
                     {"nazwa", QStringLiteral("Towar %1").arg(1 + line % 2)},
                     {"jm", QStringLiteral("szt")},
                     {"sww", QString()},
                     {"ilosc", 1.0 * line},
                     {"brutto", gross},
                     {"vat", exempt && line == lines ? QStringLiteral("zw.") : QStringLiteral("23")},
                     {"id_towar", QString::number(1 + line % 2)},
                     {"indeks", QStringLiteral("T%1").arg(1 + line % 2)},
                     {"upust", 0.0}};
    Insert(database, QStringLiteral("faktury_pola"), columns.value("faktury_pola"), row);
  }
}

// The sample every old file gets, on top of the rows of a new firm:
// contractors, goods, a contact, invoices with lines, warehouse documents and
// a statement; each only with the columns its version has.
void WriteSample(db::Database& database, const QHash<QString, Columns>& columns, qint32 version) {
  // The ids are fixed, from 1 up, because invoices, warehouse documents and statements below name
  // their contractor by number. The "%1" in the texts carries the same number, so a row can be
  // recognised after an upgrade.
  for (int k = 1; k <= kSampleContractors; ++k)
    Insert(database, QStringLiteral("kontrahenci"), columns.value("kontrahenci"),
           {{"id", k},
            {"kat", 0},
            {"nazwisko", QStringLiteral("Kontrahent %1").arg(k)},
            {"kod", QStringLiteral("00-95%1").arg(k)},
            {"miejscowosc", QStringLiteral("Warszawa")},
            {"ulica", QStringLiteral("Polna %1").arg(k)},
            {"nip", QStringLiteral("526-000-00-0%1").arg(k)},
            {"email", QStringLiteral("biuro%1@firma.example").arg(k)}});
  // The two goods differ on purpose where a conversion can be seen: prices of 12.5 and 25, and a
  // margin of 0 on the first and 20 on the second.
  for (int t = 1; t <= 2; ++t)
    Insert(database, QStringLiteral("towar"), columns.value("towar"),
           {{"id", t},
            {"kat", 0},
            {"nazwa", QStringLiteral("Towar %1").arg(t)},
            {"indeks", QStringLiteral("T%1").arg(t)},
            {"jm", QStringLiteral("szt")},
            {"brutto", 12.5 * t},
            {"vat", QStringLiteral("23")},
            {"rodzaj", 0},
            {"stan", 10.0},
            {"marza", t == 2 ? 20.0 : 0.0},
            {"brutto_export", 0.0},
            {"internet", false}});
  // A good exempt from VAT ("zw."), of the third of the older kinds (2).
  Insert(database, QStringLiteral("towar"), columns.value("towar"),
         {{"id", 3},
          {"kat", 0},
          {"nazwa", QStringLiteral("Usługa szkoleniowa")},
          {"indeks", QStringLiteral("U1")},
          {"jm", QStringLiteral("godz.")},
          {"brutto", 150.0},
          {"vat", QStringLiteral("zw.")},
          {"rodzaj", version < 5002002 ? 2 : 1},
          {"stan", QString()},
          {"internet", false}});
  // Contacts showing their private and their business data.
  Insert(database, QStringLiteral("kontakty"), columns.value("kontakty"),
         {{"id", 1},
          {"dom_nazwisko", QStringLiteral("Jan Kowalski")},
          {"dom_miejscowosc", QStringLiteral("Kraków")},
          {"praca_nazwa", QStringLiteral("Kowalski Sp. z o.o.")},
          {"praca_miejscowosc", QStringLiteral("Wieliczka")},
          {"email", QStringLiteral("jan@firma.example")},
          {"wyswietl", QStringLiteral("0")},
          {"kat", 0}});
  // Unlike the first contact, this one has wyswietl "1" and a business street and postal code,
  // which gives the conversion of praca_kod a value to work on.
  Insert(database, QStringLiteral("kontakty"), columns.value("kontakty"),
         {{"id", 2},
          {"dom_nazwisko", QStringLiteral("Anna Nowak")},
          {"praca_nazwa", QStringLiteral("Biuro Rachunkowe Nowak")},
          {"praca_ul", QStringLiteral("Długa 5")},
          {"praca_kod", QStringLiteral("31-001")},
          {"praca_miejscowosc", QStringLiteral("Kraków")},
          {"wyswietl", QStringLiteral("1")},
          {"kat", 0}});
  // The first invoice is paid, the second has an exempt line.
  for (int f = 1; f <= kSampleInvoices; ++f) WriteInvoice(database, columns, f, f, f, 2, f == 1, f == 2);
  // The caller passes a ladder step, not the number asked for, so this covers files up to 302. The
  // extra rows take the ids after the common ones, which keeps the common rows the same in old and
  // newer files.
  if (version < 303) {
    // The oldest files hold a fuller sample: a second contractor folder, a
    // contact of neither set, an unpaid invoice of one line of 123,00 gross
    // and one without lines.
    Insert(database, QStringLiteral("kategorie_kontrahenci"), columns.value("kategorie_kontrahenci"),
           {{"id", 2}, {"nazwa", QStringLiteral("Hurtownie")}, {"id_kat", 0}});
    // wyswietl is required in every version: an empty text, which shows no
    // set either.
    Insert(database, QStringLiteral("kontakty"), columns.value("kontakty"),
           {{"id", 3},
            {"dom_nazwisko", QStringLiteral("Ewa Wiśniewska")},
            {"praca_nazwa", QStringLiteral("Wiśniewska i Syn")},
            {"wyswietl", QStringLiteral("")}});
    // Arguments after the ids: contractor 3, one line, not paid, not exempt, and the gross price
    // as text.
    WriteInvoice(database, columns, kSampleInvoices + 1, kSampleInvoices + 1, 3, 1, false, false,
                 QStringLiteral("123"));
    // Contractor 2 and a line count of 0, so the row in faktury has nothing in faktury_pola
    // pointing to it.
    WriteInvoice(database, columns, kSampleInvoices + 2, kSampleInvoices + 2, 2, 0);
  }
  // The kind runs from 0 as the id runs from 1, so document 1 is of kind 0 and document 2 of kind
  // 1. Below version 30 the table does not exist and nothing is written.
  for (int m = 1; m <= kSampleWarehouseDocuments; ++m) {
    Insert(database, QStringLiteral("magazyn_dokumenty"), columns.value("magazyn_dokumenty"),
           {{"id", m},
            {"rodzaj", m - 1},
            {"data", QDateTime(QDate(2023, 12, 2), QTime(0, 0))},
            {"numer", QStringLiteral("%1/12/2023").arg(m)},
            {"faktura", QString()},
            {"nazwa", QStringLiteral("Kontrahent 1")},
            {"miejscowosc", QStringLiteral("Warszawa")},
            {"waluta", QString()},
            {"waluta_kurs", 1.0},
            {"id_kontrahent", 1}});
    // One line per document, tied to it by id_doc. The column id_towar arrives at 321, so a file
    // of 321 has it with a null, older files lack it, and from 322 on it holds "1".
    Insert(database, QStringLiteral("magazyn_dokumenty_pola"), columns.value("magazyn_dokumenty_pola"),
           {{"id_doc", m},
            {"nazwa", QStringLiteral("Towar 1")},
            {"indeks", QStringLiteral("T1")},
            {"jm", QStringLiteral("szt")},
            {"ilosc", 2.0},
            // Lines stored before 322 link their goods by name there.
            {"id_towar", version < 322 ? QVariant() : QVariant(QStringLiteral("1"))},
            {"brutto", 12.5},
            {"vat", QStringLiteral("23")}});
  }
  // Columns renamed at 4000001 are given twice with the same value, once under each name, and
  // Insert keeps the one the version has. At 3099002 that is rodzaj1_nazwa, from 4000001 it is
  // przedmiot. A file of 3099000 has neither rodzaj nor rodzaj1_typ, and gets neither.
  Insert(database, QStringLiteral("zlecenia"), columns.value("zlecenia"),
         {{"id", 1},
          {"id_kontrahent", QStringLiteral("1")},
          {"numer", QStringLiteral("1/12/23")},
          {"data", QDateTime(QDate(2023, 12, 3), QTime(0, 0))},
          {"nazwa", QStringLiteral("Kontrahent 1")},
          {"przedmiot", QStringLiteral("Drukarka")},
          {"rodzaj1_nazwa", QStringLiteral("Drukarka")},
          {"inne", QStringLiteral("Bez zasilacza")},
          {"rodzaj1_inne", QStringLiteral("Bez zasilacza")},
          {"czynnosci", QStringLiteral("Wymiana wałka")},
          {"rodzaj2_czynnosci", QStringLiteral("Wymiana wałka")},
          {"rodzaj", QStringLiteral("Naprawa")},
          {"rodzaj1_typ", QStringLiteral("Naprawa")},
          {"rodzaj1", true},
          {"rodzaj2", false},
          {"wykonano", false}});
  // A statement, and one kept as a customer order while orders were
  // statements (4000001 to 4000013), with its lines.
  for (int z = 1; z <= 2; ++z) {
    // Decides whether the second row is an order. Versions are whole steps here, so this holds
    // from 4000001 to 4000013; from 4000014, when zamowienia exists, the row is an ordinary
    // statement again.
    const bool order = z == 2 && version >= 4000001 && version < 4000014;
    // An order holds a date as text in godziny_cena, where a statement has its hourly price. The
    // flag zamowienie_ok was called rodzaj1 before 4000001, so both names carry the same value and
    // the second row has it set at either side of the rename.
    Insert(database, QStringLiteral("zestawienia"), columns.value("zestawienia"),
           {{"id", z},
            {"id_zlecenie", 0},
            {"id_kontrahent", QString::number(z)},
            {"data", QDateTime(QDate(2023, 12, 3), QTime(0, 0))},
            {"numer", QStringLiteral("%1/12/23").arg(z)},
            {"nazwa", QStringLiteral("Kontrahent %1").arg(z)},
            {"zamowienie", order},
            {"zamowienie_ok", z == 2},
            {"rodzaj1", z == 2},
            {"godziny", 2.0},
            {"godziny_cena", order ? QStringLiteral("2023-12-20") : QStringLiteral("50")},
            {"przedmiot", QStringLiteral("Naprawa")},
            {"rodzaj1_nazwa", QStringLiteral("Naprawa")}});
    // The first statement stays without lines, so both cases are in the file. The lines' table
    // comes with 3099002, and for older files these inserts write nothing.
    if (z == 2)
      for (int line = 1; line <= 2; ++line)
        Insert(database, QStringLiteral("zestawienia_pola"), columns.value("zestawienia_pola"),
               {{"id_zestawienie", z},
                {"id_towar", QString::number(line)},
                {"nazwa", QStringLiteral("Towar %1").arg(line)},
                {"indeks", QStringLiteral("T%1").arg(line)},
                {"jm", QStringLiteral("szt")},
                {"ilosc", 1.0 * line},
                {"vat", QStringLiteral("23")},
                {"brutto", QStringLiteral("12,50")}});
  }
}

// The rows the options add beyond the sample, numbered after it.
void WriteMore(db::Database& database, const QHash<QString, Columns>& columns, const Options& options) {
  // No id is given, so the database numbers the rows after the sample's. The tax number is padded
  // to six digits: the first row has 677-000000 and the twelfth 677-000011.
  for (int k = 0; k < options.contractors; ++k)
    Insert(database, QStringLiteral("kontrahenci"), columns.value("kontrahenci"),
           {{"kat", 0},
            {"nazwisko", QStringLiteral("Odbiorca %1").arg(k + 1)},
            {"miejscowosc", QStringLiteral("Kraków")},
            {"nip", QStringLiteral("677-%1").arg(k, 6, 10, QLatin1Char('0'))}});
  // Prices rise by one from 10, so the goods can be told apart by price as well as by name. A
  // count of 0 in the options skips the loop.
  for (int t = 0; t < options.goods; ++t)
    Insert(database, QStringLiteral("towar"), columns.value("towar"),
           {{"kat", 0},
            {"nazwa", QStringLiteral("Artykuł %1").arg(t + 1)},
            {"indeks", QStringLiteral("A%1").arg(t + 1)},
            {"jm", QStringLiteral("szt")},
            {"brutto", 10.0 + t},
            {"vat", QStringLiteral("23")}});
  // Rows alternate between wyswietl "0" and "1", starting with "0", so a large file has about as
  // many contacts of one kind as of the other.
  for (int c = 0; c < options.contacts; ++c)
    Insert(database, QStringLiteral("kontakty"), columns.value("kontakty"),
           {{"dom_nazwisko", QStringLiteral("Osoba %1").arg(c + 1)},
            {"praca_nazwa", QStringLiteral("Firma %1").arg(c + 1)},
            {"wyswietl", c % 2 == 0 ? QStringLiteral("0") : QStringLiteral("1")}});
}

// The company row as an older program left it: its one bank account in
// the row itself (before the firm's accounts had a table of their own),
// and no list entries of service orders and statements in the settings
// text before 3099000.
void OldCompanyRow(db::Database& database, qint32 version) {
  // Needs the company row to be in the table, so it runs after the new firm's rows are copied. The
  // caller limits it to steps below 3099002, the one that adds firma_konta.
  database.Execute(QStringLiteral("UPDATE opcje_dane_firmy SET bank = ?, nr_konta = ?"),
                   {QStringLiteral("Bank Testowy"), QStringLiteral("12 3456")});
  // Below 302 the text is the one its version wrote (OlderCompanyValues).
  if (version >= 3099000 || version < 302) return;
  // From 302 up to the step before 3099000 the text is still the new firm's, copied with the row,
  // so its newer entries have to be taken out. It holds one entry a line, parted by a carriage
  // return and a line feed.
  QStringList lines = database.Scalar(QStringLiteral("SELECT inne_opcje FROM opcje_dane_firmy"))
                          .toString()
                          .split(QStringLiteral("\r\n"));
  // Entries are known by how their line begins; the rest keep their order and their exact text.
  lines.removeIf([](const QString& line) {
    return line.startsWith(QStringLiteral("zamowienia_")) || line.startsWith(QStringLiteral("zestawienia_"));
  });
  // Joined with the same separator it was split by, so the text differs from the new firm's by the
  // removed lines alone.
  database.Execute(QStringLiteral("UPDATE opcje_dane_firmy SET inne_opcje = ?"),
                   {lines.join(QStringLiteral("\r\n"))});
}

// The settings text and the print-option lists of the company row as the
// steps up to `version` wrote them, where they differ from a new firm's.
QVariant OlderCompanyValue(qint32 version, const QString& column, const QVariant& value) {
  // Three forms of the settings text by version: a first list up to 7, the same list with ";0;0"
  // from 8 to 18, and lines with keys at 30 and 31. Below version 4 the column does not exist, and
  // Insert drops the value.
  if (Same(column, QStringLiteral("inne_opcje")) && version < 302) {
    if (version >= 30) return QString::fromLatin1(konwerter::kSettingsKeyLines);
    const QString list = QString::fromLatin1(konwerter::kFirstSettingsList);
    return version >= 8 ? list + QStringLiteral(";0;0") : list;
  }
  const bool seller = Same(column, QStringLiteral("dod_sprzedawca"));
  if ((seller || Same(column, QStringLiteral("dod_nabywca"))) && version < 303) {
    // The list grows with the version: five flags at 11, seven from 12 and eight from 18. A
    // seller's list of 18 is thus "0;0;0;1;0;0;0;0". The seller's starts with its fourth flag set,
    // the buyer's with none.
    QString flags = seller ? QStringLiteral("0;0;0;1;0") : QStringLiteral("0;0;0;0;0");
    if (version >= 12) flags += QStringLiteral(";0;0");
    if (version >= 18) flags += QStringLiteral(";0");
    return flags;
  }
  // Other columns, and these ones from their later versions on, keep the value of the new firm.
  return value;
}

// The new file with the rows of a new firm, made once.
QString NewFirmFile() {
  // The initialiser of a static runs once, so later calls get the same path without making the
  // file again. An empty path marks a failure and is kept just the same; NewSchema and
  // WriteCompanyFile both test for it.
  static const QString path = [] {
    const QString file = WorkFolder() + QStringLiteral("/nowa.zvd");
    vb::MsgBoxCapture boxes;
    QString cause;
    if (!CreateCompanyDatabase(file, &cause)) return QString();
    auto database = db::Database::Open(file, DatabasePassword());
    // A fixed name and date keep the seed rows the same from run to run, so files written from
    // them can be compared.
    WriteCompanySeedRows(*database, QStringLiteral("Firma Testowa"),
                         QDateTime(QDate(2024, 1, 2), QTime(9, 30)));
    // Closed before the path is handed out, because NewSchema and WriteCompanyFile each open the
    // file on their own.
    database->Close();
    return file;
  }();
  return path;
}

// Brings a column's default to one form, so that two spellings of the same default are not
// reported as a difference. For example, "= 0.50" and "0.5" both give 0.5, and "Yes" and "-1" both
// give -1.
QString DefaultText(const QVariant& value) {
  if (!value.isValid()) return QString();
  QString text = value.toString().trimmed();
  // A default may be kept as an expression with a leading equals sign; the sign and the blanks
  // after it do not change its value.
  if (text.startsWith(u'=')) text = text.mid(1).trimmed();
  // Quoted text leaves here, before the words and numbers are tried, so a text default "0" becomes
  // '0' and stays different from the number 0. Double and single quotes give the same result. The
  // size check keeps a lone quote from counting as both ends.
  if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
    return u'\'' + text.mid(1, text.size() - 2) + u'\'';
  // True is -1 in Visual Basic, so the words for it meet a default that is written as the number.
  for (const char* yes : {"true", "yes", "on"})
    if (Same(text, QLatin1String(yes))) return QStringLiteral("-1");
  for (const char* no : {"false", "no", "off"})
    if (Same(text, QLatin1String(no))) return QStringLiteral("0");
  bool number = false;
  const double d = text.toDouble(&number);
  // Formatting the parsed number again removes differences in writing, such as trailing zeros:
  // "1.00" and "1" both give 1.
  if (number) return QString::number(d, 'g', 15);
  return text;
}

// Text and Memo are alike where zero length is concerned; the size is compared for Text alone.
bool IsText(int type) { return type == db::dbText || type == db::dbMemo; }

QString Flag(bool value) { return value ? QStringLiteral("tak") : QStringLiteral("nie"); }

// Appends one line for each difference and leaves the list as it was when the tables agree. Fields
// are compared from the side of the first table, and then the second is searched for columns the
// first lacks, so a column is not reported twice.
void CompareTable(const db::TableDef& a, const db::TableDef& b, QStringList* out) {
  const QString t = a.name;
  for (const db::FieldDef& fa : a.fields) {
    const int at = FindField(b, fa.name);
    if (at < 0) {
      *out << QStringLiteral("%1.%2: column only in the first").arg(t, fa.name);
      // With no counterpart there is nothing more to compare for this column.
      continue;
    }
    const db::FieldDef& fb = b.fields.at(at);
    const QString c = t + u'.' + fa.name;
    if (fa.type != fb.type) *out << QStringLiteral("%1: type %2 / %3").arg(c).arg(fa.type).arg(fb.type);
    if (fa.type == db::dbText && fb.type == db::dbText) {
      // A Text without a size counts as 255, so a definition that leaves the size out agrees with
      // one that states 255.
      const int sa = fa.size > 0 ? fa.size : 255;
      const int sb = fb.size > 0 ? fb.size : 255;
      if (sa != sb) *out << QStringLiteral("%1: size %2 / %3").arg(c).arg(sa).arg(sb);
    }
    if (fa.required != fb.required)
      *out << QStringLiteral("%1: required %2 / %3").arg(c, Flag(fa.required), Flag(fb.required));
    // Asked only when both sides hold text; a change between a text and a number is already
    // reported as a type difference.
    if (IsText(fa.type) && IsText(fb.type) && fa.allowZeroLength != fb.allowZeroLength)
      *out << QStringLiteral("%1: zero length %2 / %3")
                  .arg(c, Flag(fa.allowZeroLength), Flag(fb.allowZeroLength));
    if (DefaultText(fa.defaultValue) != DefaultText(fb.defaultValue))
      *out << QStringLiteral("%1: default %2 / %3")
                  .arg(c, DefaultText(fa.defaultValue), DefaultText(fb.defaultValue));
  }
  for (const db::FieldDef& fb : b.fields)
    if (FindField(a, fb.name) < 0) *out << QStringLiteral("%1.%2: column only in the second").arg(t, fb.name);
  // An index is compared as one line of text, such as "primarykey(id) primary unique", with the
  // names folded to lower case. Its fields are joined in order, so the same fields in another
  // order make a different index.
  auto indexText = [](const db::IndexDef& i) {
    return QStringLiteral("%1(%2)%3%4")
        .arg(i.name.toLower(), i.fields.join(u',').toLower(),
             i.primary ? QStringLiteral(" primary") : QString(),
             i.unique ? QStringLiteral(" unique") : QString());
  };
  QStringList ia;
  QStringList ib;
  for (const db::IndexDef& i : a.indexes) ia << indexText(i);
  for (const db::IndexDef& i : b.indexes) ib << indexText(i);
  // An index that differs in a detail but keeps its name appears twice in the report: here as it
  // is in the first table, and below as it is in the second.
  for (const QString& i : ia)
    if (!ib.contains(i)) *out << QStringLiteral("%1: index %2 only in the first").arg(t, i);
  for (const QString& i : ib)
    if (!ia.contains(i)) *out << QStringLiteral("%1: index %2 only in the second").arg(t, i);
  // Compares the folded names as whole lists, so a column that is missing on one side is reported
  // here too, besides its own line above.
  if (kPositionalTables.contains(t.toLower())) {
    QStringList oa;
    QStringList ob;
    for (const db::FieldDef& f : a.fields) oa << f.name.toLower();
    for (const db::FieldDef& f : b.fields) ob << f.name.toLower();
    if (oa != ob) *out << QStringLiteral("%1: column order %2 / %3").arg(t, oa.join(u','), ob.join(u','));
  }
}

}  // namespace

// The steps a file's version can stand on, in ascending order, which EntryAtOrBelow relies on.
// Some have no entry in Changes, such as 8 and 12, yet they matter: OlderCompanyValue writes other
// texts from them on. A step that changes the schema must be in both lists.
const QList<qint32>& LadderVersions() {
  static const QList<qint32> versions = {
      3,       4,       5,       6,       7,       8,       9,       10,      11,      12,
      13,      14,      15,      16,      17,      18,      30,      31,      302,     303,
      310,     316,     317,     318,     319,     320,     321,     322,     331,     3040007,
      3051000, 3052009, 3060000, 3060003, 3090000, 3094004, 3095000, 3098000, 3098001, 3098002,
      3098003, 3098004, 3099000, 3099001, 3099002, 4000000, 4000001, 4000002, 4000003, 4000004,
      4000005, 4000006, 4000007, 4000008, 4000009, 4000010, 4000011, 4000012, 4000013, 4000014,
      4000015, 5000000, 5002000, 5002002, 5003000, 5003001, 5003002, 5003003, 5003004};
  return versions;
}

qint32 EntryAtOrBelow(qint32 version) {
  // The last step not above the version wins: 25 gives 18, and a number beyond the last step gives
  // 5003004. Below 3 the result stays 0, which makes SchemaOf undo the complete list.
  qint32 entry = 0;
  for (qint32 v : LadderVersions())
    if (v <= version) entry = v;
  return entry;
}

QVector<db::TableDef> NewSchema() {
  // Read once and kept. Callers get a copy of the vector, so SchemaOf can change its own without
  // touching the kept one.
  static const QVector<db::TableDef> schema = [] {
    const QString file = NewFirmFile();
    // Nothing to open when the new file could not be made; the empty schema is kept as the result
    // for later calls too.
    if (file.isEmpty()) return QVector<db::TableDef>();
    auto database = db::Database::Open(file, DatabasePassword(), true);
    return ReadSchema(*database);
  }();
  return schema;
}

QVector<db::TableDef> SchemaOf(qint32 version) {
  // Starts from the newest schema and goes back, so a table or column that no entry mentions is in
  // the old file exactly as in the new one.
  QVector<db::TableDef> schema = NewSchema();
  const qint32 entry = EntryAtOrBelow(version);
  const QVector<VersionChange>& changes = Changes();
  // Changes of the entry step itself stay in, since a file of that version has been through them.
  // For 3060001 the entry is 3060000: its wider tax numbers stay, and the columns of 3060003 and
  // later go.
  for (auto it = changes.crbegin(); it != changes.crend(); ++it)
    if (it->version > entry) Undo(schema, *it);
  return schema;
}

// Fields are kept in the order the database gives them, which the comparison of kPositionalTables
// depends on. The result holds definitions only, no rows, and does not need the database
// afterwards.
QVector<db::TableDef> ReadSchema(db::Database& database) {
  QVector<db::TableDef> schema;
  for (const QString& name : database.TableNames()) {
    db::TableDef table;
    table.name = name;
    table.fields = database.Fields(name);
    table.indexes = database.Indexes(name);
    schema.append(table);
  }
  return schema;
}

// An empty list means that the schemas agree. Otherwise the lines follow the first schema's
// tables, with the tables found only in the second at the end; the order of the tables themselves
// is not compared.
QStringList CompareSchemas(const QVector<db::TableDef>& a, const QVector<db::TableDef>& b) {
  QStringList out;
  // A copy, because FindTable takes a schema it may hand out for changes; the same is done with
  // the first one below.
  QVector<db::TableDef> second = b;
  for (const db::TableDef& ta : a) {
    const db::TableDef* tb = FindTable(second, ta.name);
    if (!tb) {
      out << QStringLiteral("%1: table only in the first").arg(ta.name);
      continue;
    }
    CompareTable(ta, *tb, &out);
  }
  QVector<db::TableDef> first = a;
  for (const db::TableDef& tb : b)
    if (!FindTable(first, tb.name)) out << QStringLiteral("%1: table only in the second").arg(tb.name);
  return out;
}

// Reads both files completely before comparing, so neither database is used once the comparison
// starts.
QStringList CompareSchemas(db::Database& a, db::Database& b) {
  return CompareSchemas(ReadSchema(a), ReadSchema(b));
}

bool WriteCompanyFile(qint32 version, const QString& path, const Options& options, QString* error) {
  // The caller may pass a null error and go by the return value alone.
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const QString newFile = NewFirmFile();
  if (newFile.isEmpty()) return fail(QStringLiteral("The new company file could not be made."));
  const QVector<db::TableDef> schema = SchemaOf(version);
  const QHash<QString, Columns> columns = ColumnsOf(schema);
  // Settled before the target is created, so an unlisted conflict number fails without leaving a
  // file behind.
  const Conflict* conflict = nullptr;
  for (const Conflict& c : Conflicts())
    if (c.version == options.conflict) conflict = &c;
  if (options.conflict != 0 && !conflict)
    return fail(QStringLiteral("No conflict is written for version %1.").arg(options.conflict));
  try {
    // Makes the missing folders above the file, as the database is created in a folder that has to
    // exist.
    if (!QFileInfo(path).absoluteDir().exists()) QDir().mkpath(QFileInfo(path).absolutePath());
    auto database = db::Database::Create(path, DatabasePassword());
    auto source = db::Database::Open(newFile, DatabasePassword(), true);
    // Covers the tables, the rows and the version number together, up to the Commit below.
    // Declared after the database, it is also destroyed before it when an error leaves this block.
    db::Transaction transaction(*database);
    for (const db::TableDef& table : schema) {
      database->CreateTable(table);
      // The rows of a new firm, with the columns this version has.
      const Columns names = ColumnNames(table);
      // Goes through the new firm's rows under the table's name, which works for each table of the
      // older schema because the change list renames columns but no tables.
      for (auto rs = source->OpenRecordset(table.name); !rs->Eof(); rs->MoveNext()) {
        Row row;
        // The row is gathered with all the columns of the new file, and the company row passes
        // through OlderCompanyValue on the way. Insert picks this version's columns afterwards.
        for (int i = 0; i < rs->FieldCount(); ++i)
          row.append({rs->FieldName(i),
                      Same(table.name, QStringLiteral("opcje_dane_firmy"))
                          ? OlderCompanyValue(EntryAtOrBelow(version), rs->FieldName(i), rs->Field(i))
                          : rs->Field(i)});
        // Tested on the full row, before columns are left out, so that an entry of LaterRows finds
        // its column even if the older table does not have it yet.
        if (!AddedLater(EntryAtOrBelow(version), table.name, row)) Insert(*database, table.name, names, row);
      }
    }
    // Works with the entry step, as the schema does. The bounds in the sample, such as 322 or
    // 4000014, then agree with the columns the file has.
    WriteSample(*database, columns, EntryAtOrBelow(version));
    if (EntryAtOrBelow(version) < 3099002) OldCompanyRow(*database, EntryAtOrBelow(version));
    // Numbers start at 100, clear of the sample's low ones, and ids are left to the database. The
    // contractors go round 1, 2, 3, which the sample has written before; each invoice has five
    // lines.
    for (int i = 0; i < options.invoices; ++i) WriteInvoice(*database, columns, 0, 100 + i, 1 + i % 3, 5);
    WriteMore(*database, columns, options);
    // Comes after the copy of the company row, which brings the new firm's own version number. The
    // number stored is the one asked for, not its entry: 25 gives a file with the schema of 18
    // that says 25. Below version 3 there is no such column to fill.
    if (columns.value("opcje_dane_firmy").contains("wersja"))
      database->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET wersja = ?"), {version});
    // Added after the rows, from a schema that does not know the column, so no value has been
    // written to it by the inserts above.
    if (conflict)
      database->AddField(QString::fromLatin1(conflict->table), companydb::MakeField(conflict->column));
    // Has to come before the database is closed, since the tables and rows belong to the
    // transaction until then.
    transaction.Commit();
    database->Close();
  } catch (const db::Error& e) {
    // Database errors of the whole block end here as the message for the caller; other kinds of
    // exception pass through.
    return fail(e.Description());
  }
  return true;
}

}  // namespace oldcompany
