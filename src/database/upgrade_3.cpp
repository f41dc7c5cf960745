// Versions 3 to 303: the contractors' contact persons, invoice kinds, date
// forms, due dates, payments and templates, the print-option lists, the
// precision flag and logo, the issuing persons, contact categories, the
// reminder log, print-template choices, the first warehouse tables, the
// settings text in its key-line form and the correction columns.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "shared/state.h"

namespace konwerter {

using companydb::Counter;
using companydb::Date;
using companydb::Double;
using companydb::Integer;
using companydb::Long;
using companydb::Memo;
using companydb::Plain;
using companydb::Primary;
using companydb::Required;
using companydb::Text;
using companydb::Unique;
using companydb::YesNo;

// Thirty-six values in one text, 137 characters long, so it fits the 255 characters that
// inne_opcje has at this stage. The compiler joins the pieces without a gap, so each piece but the
// last must end in its semicolon, or two numbers would run together.
const char kFirstSettingsList[] =
    "1;0;1;1;1200;1700;4500;1500;0;0;2800;1500;1800;0;0;2800;1500;1800;0;0;2200;1100;1200;1200;0;0;2200;"
    "1100;1200;1200;0;0;2800;1200;1500;1800";

// One setting to a line: a key, one space, then values parted by semicolons, then CR LF.
// WithInvoiceListColumns searches for these exact spellings and needs faktury_sort to stand right
// after faktury_headers, so keep the order, the space and the line ends.
const char kSettingsKeyLines[] =
    "faktury_visible 1;1\r\n"
    "faktury_headers 2145;1515;5700;915;645\r\n"
    "faktury_sort 0;1\r\n"
    "kontrahenci_headers 5295;1800;2025\r\n"
    "kontrahenci_sort 2;1\r\n"
    "kontrahenci_mini_headers 3855;1440;915\r\n"
    "kontrahenci_mini_sort 0;0\r\n"
    "towar_headers 4920;1035;1065;1155;1000\r\n"
    "towar_sort 0;1\r\n"
    "towar_active 0\r\n"
    "towar_mini_headers 1980;1065;975;1035;1000\r\n"
    "towar_mini_sort 2;1\r\n"
    "kontakty_mini_headers 4590;1260;1095;1380\r\n"
    "kontakty_mini_sort 0;0\r\n"
    "kontakty_sort 0;0\r\n"
    "magazyn_headers 2910;1305;1305;5;5\r\n"
    "magazyn_sort 2;1\r\n"
    "szablony_headers 7305;1065\r\n"
    "szablony_sort 0;1\r\n"
    "porzadkuj_headers 1185;780;4545\r\n"
    "porzadkuj_sort 0;0\r\n";

// Holds a letter outside ASCII, so HomePageLink must read it as UTF-8; the Latin-1 reading used
// for the address would garble it.
const char kHomePageName[] = "Kolvane - strona główna";
// Under the reserved top-level name, like every service address the
// program seeds.
const char kHomePageAddress[] = "https://www.kolvane.example/";

namespace {

QString FieldLabel(const char* what) {
  return QStringLiteral("Error Creating Database Table Field: ") + QString::fromUtf8(what);
}

QString TableLabel(const char* table) {
  return QStringLiteral("Error Creating Database Table: ") + QString::fromLatin1(table);
}

// Columns added to one table under the routine's one label.
bool AddWithBox(db::Database& database, const char* label, const char* table,
                std::initializer_list<companydb::Column> columns) {
  // The lambda holds its arguments by reference, the column list included, so it may run only
  // while this call lasts. The label is free text and need not name a real column, as
  // "faktury_daty_mini" shows.
  return WithErrorBox(FieldLabel(label), [&] { AddColumns(database, QString::fromLatin1(table), columns); });
}

// A Jet type change under the routine's label.
bool AlterWithBox(db::Database& database, const char* label, const char* statement) {
  return WithErrorBox(FieldLabel(label), [&] { ChangeColumnType(database, QString::fromLatin1(statement)); });
}

// The same value in every stored row of a table: one statement, as the
// walk over the rows would leave them.
void SetEveryRow(db::Database& database, const char* table, const char* assignments) {
  // The assignments go into the SQL as they stand, so a caller can set several columns with commas
  // between them. There is no WHERE, and the columns must already exist, so this runs after the
  // step that adds them.
  Execute(
      database,
      QStringLiteral("UPDATE %1 SET %2").arg(QString::fromLatin1(table), QString::fromLatin1(assignments)));
}

// True when the table has a column of exactly this name (case counts).
bool HasColumnExactly(db::Database& database, const char* table, const char* column) {
  // A column spelled "ID" does not count as "id"; the Once steps below would then go on to add
  // theirs.
  for (const db::FieldDef& field : database.Fields(QString::fromLatin1(table)))
    if (field.name == QLatin1String(column)) return true;
  return false;
}

// The day of the upgrade, without a time of day.
QDateTime UpgradeDay() { return QDateTime((UpgradeClock ? UpgradeClock() : platform::Today()), QTime(0, 0)); }

}  // namespace

// ---- 3 --------------------------------------------------------------------------------

bool ConvertToVersion_3_Notatki(db::Database& database) {
  return AddWithBox(database, "kontrahenci.notatki", "kontrahenci", {Memo("notatki")});
}

bool ConvertToVersion_3_KontrahenciKontakt(db::Database& database) {
  return WithErrorBox(TableLabel("kontrahenci_kontakt"), [&] {
    // The index on id is unique but is not a primary key. Nothing here ties id_kontrahent to a
    // stored contractor, so code that deletes a contractor must deal with these rows itself.
    CreateTableLast(database, QStringLiteral("kontrahenci_kontakt"),
                    {Counter("id"), Long("id_kontrahent"), Text("nazwisko", 255), Text("stanowisko", 255),
                     Text("telefon", 50), Text("email", 255)},
                    {Unique("id", "id")});
  });
}

bool ConvertToVersion_3_Wersja(db::Database& database) {
  return AddWithBox(database, "opcje_dane_firmy.wersja", "opcje_dane_firmy", {Long("wersja")});
}

// ---- 4 to 9 ---------------------------------------------------------------------------

bool ConvertToVersion_4_Rodzaj(db::Database& database) {
  return AddWithBox(database, "faktury.faktury_rodzaj", "faktury", {Integer("rodzaj", "0")});
}

// Must follow ConvertToVersion_4_Rodzaj, which adds the column. Kind 0 is a sale;
// PurchaseCorrectionsReceived later picks out purchases by kind 1. The steps that only write data
// return true unconditionally, so their result says nothing about how the statement went.
bool EveryInvoiceASale(db::Database& database) {
  SetEveryRow(database, "faktury", "rodzaj=0");
  return true;
}

bool ConvertToVersion_4_IdKontrahent(db::Database& database) {
  return AddWithBox(database, "faktury.faktury_id_kontrahent", "faktury", {Long("id_kontrahent")});
}

// Starts as a number; AlterField_faktury_pola_id_towar turns it into text at version 30.
bool ConvertToVersion_4_IdTowar(db::Database& database) {
  return AddWithBox(database, "faktury_pola.id_towar", "faktury_pola", {Long("id_towar")});
}

// This one column carries all the settings. It begins as a short text with a plain list of values,
// is extended and stripped of fractions, becomes a memo at version 30 and is then refilled with
// key lines, so the steps that touch it depend on their order.
bool ConvertToVersion_4_InneOpcje(db::Database& database) {
  return AddWithBox(database, "opcje_dane_firmy.inne_opcje", "opcje_dane_firmy",
                    {Text("inne_opcje", 255, false)});
}

// Whatever text was there is ignored and overwritten, so this belongs before the steps that edit
// the list.
bool FirstSettingsList(db::Database& database) {
  EditCompanyText(database, "inne_opcje",
                  [](const QString&) { return QString::fromLatin1(kFirstSettingsList); });
  return true;
}

// NOTE is Jet's word for a memo column, which is not held to the 255 characters of a text column.
bool ConvertToVersion_4_Opis(db::Database& database) {
  return AlterWithBox(database, "towar.opis_type", "ALTER TABLE towar ALTER COLUMN opis NOTE NULL");
}

// From here on the gross price is text, and code that calculates with it has to convert it first.
bool ConvertToVersion_5(db::Database& database) {
  return AlterWithBox(database, "towar.brutto_type", "ALTER TABLE towar ALTER COLUMN brutto TEXT NULL");
}

bool ConvertToVersion_6(db::Database& database) {
  return AddWithBox(database, "faktury_daty_mini", "faktury",
                    {Long("data_sprzedazy_mini", "0"), Long("termin_zaplaty_mini", "0")});
}

bool DateFormsOff(db::Database& database) {
  SetEveryRow(database, "faktury", "data_sprzedazy_mini=0, termin_zaplaty_mini=0");
  return true;
}

bool ConvertToVersion_7(db::Database& database) {
  // Both quantities change in one step, so a correction can hold the same fractions as the line it
  // corrects, for example 2.5 in each.
  return WithErrorBox(FieldLabel("faktury_pola.ilosci_type"), [&] {
    ChangeColumnType(database, QStringLiteral("ALTER TABLE faktury_pola ALTER COLUMN ilosc DOUBLE NULL"));
    ChangeColumnType(database,
                     QStringLiteral("ALTER TABLE faktury_pola ALTER COLUMN korekta_ilosc DOUBLE NULL"));
  });
}

// Appending keeps each earlier value at its position: the 36 values of the first list become 38.
// There is no check for an earlier run, so a second one would append two more.
bool SettingsListExtended(db::Database& database) {
  EditCompanyText(database, "inne_opcje", [](const QString& text) { return text + QStringLiteral(";0;0"); });
  return true;
}

// Cuts each value at its decimal comma, without rounding: "1200,5;1700,25" first becomes
// "1200;1700,25" and then "1200;1700", while "1199,9" gives "1199". The semicolons stay, so the
// number of values and their positions do not change.
QString WithoutFractions(QString text) {
  // The search starts over after every cut. Each pass removes at least the comma it found, so the
  // loop ends.
  for (qsizetype p = text.indexOf(u','); p >= 0; p = text.indexOf(u',')) {
    const qsizetype q = text.indexOf(u';', p);
    // The last value has no semicolon after it; then q is -1 and the cut runs to the end of the
    // text.
    text.remove(p, q < 0 ? text.size() - p : q - p);
  }
  return text;
}

// Unlike the step that extends the list, this one can be repeated without effect, since no comma
// is left after the first run.
bool SettingsListWithoutFractions(db::Database& database) {
  // Painting and timers may run once, but no click or key: a second press
  // of the login's OK would start a second login on the file being
  // upgraded, inside this step's transaction.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  EditCompanyText(database, "inne_opcje", WithoutFractions);
  return true;
}

// ---- 10 to 17 -------------------------------------------------------------------------

bool ConvertToVersion_10(db::Database& database) {
  return AddWithBox(database, "faktury.is_termin", "faktury", {YesNo("is_termin")});
}

// A yes/no column in Jet cannot be Null and starts as False, so without this step the invoices
// already stored would count as having no due date.
bool EveryInvoiceWithDueDate(db::Database& database) {
  SetEveryRow(database, "faktury", "is_termin=True");
  return true;
}

bool ConvertToVersion_11_Dod(db::Database& database) {
  return AddWithBox(database, "opcje_dane_firmy.dod", "opcje_dane_firmy",
                    {Text("dod_sprzedawca", 50, false), Text("dod_nabywca", 50, false)});
}

bool ConvertToVersion_11_Zaplacono(db::Database& database) {
  return AddWithBox(database, "faktury_zaplacono", "faktury", {YesNo("is_zaplacono"), Date("data_zaplaty")});
}

// Five values of one digit with four semicolons make 9 characters, and PrintOptionsExtended
// recognises the lists by that length. Changing a default to two digits would make it skip them.
bool FirstPrintOptions(db::Database& database) {
  EditCompanyRow(database, QStringLiteral("dod"), [](db::Recordset& row) {
    row.SetField("dod_sprzedawca", QStringLiteral("0;0;0;1;0"));
    row.SetField("dod_nabywca", QStringLiteral("0;0;0;0;0"));
  });
  return true;
}

bool PrintOptionsExtended(db::Database& database) {
  Probe(QStringLiteral("Edit opcje_dane_firmy.dod"));
  // The recordset is shared state, not a local, so it stays open until CloseRecordset. Nothing
  // called in between may open another one through the same variable, and an early return would
  // leave it open.
  CurrentRecordset = database.OpenRecordset(QStringLiteral("opcje_dane_firmy"));
  // Only the five-value lists of 11 grow; a list of another length stays.
  if (NzStr(CurrentRecordset->Field("dod_sprzedawca")).size() == 9) {
    CurrentRecordset->Edit();
    for (const char* column : {"dod_sprzedawca", "dod_nabywca"}) {
      const QString name = QString::fromLatin1(column);
      CurrentRecordset->SetField(name, NzStr(CurrentRecordset->Field(name)) + QStringLiteral(";0;0"));
    }
    CurrentRecordset->Update();
  }
  CloseRecordset();
  return true;
}

bool ConvertToVersion_13(db::Database& database) {
  return AddWithBox(database, "faktury.szablon*", "faktury",
                    {YesNo("szablon"), Text("szablon_nazwa", 255, false)});
}

// Needs the column from ConvertToVersion_13, and writes the flag outright rather than rely on its
// starting value.
bool NoInvoiceATemplate(db::Database& database) {
  SetEveryRow(database, "faktury", "szablon=False");
  return true;
}

bool ConvertToVersion_14(db::Database& database) {
  return WithErrorBox(FieldLabel("opcje_sposob.opcje_sposob_id"), [&] {
    // The layer numbers the stored rows 1, 2, 3 ... in their order.
    AddColumns(database, QStringLiteral("opcje_sposob"), {Counter("id")});
    // The index comes after the column because a primary key needs a distinct value in each row,
    // and the numbering has just supplied those.
    AddIndexTo(database, QStringLiteral("opcje_sposob"), Primary("PrimaryKey", "id"));
  });
}

// When the column is there the step succeeds without touching the table; otherwise the result is
// that of ConvertToVersion_14. Only the column is checked, not its index.
bool PaymentMethodsKeyOnce(db::Database& database) {
  return HasColumnExactly(database, "opcje_sposob", "id") || ConvertToVersion_14(database);
}

bool ConvertToVersion_16(db::Database& database) {
  return AddWithBox(database, "opcje_dane_firmy.logo_dokl*", "opcje_dane_firmy",
                    {YesNo("dokladnosc"), Text("logo", 255)});
}

// Looking for logo alone is enough to stand for dokladnosc too, because ConvertToVersion_16 adds
// both in one call.
bool CompanyLogoOnce(db::Database& database) {
  return HasColumnExactly(database, "opcje_dane_firmy", "logo") || ConvertToVersion_16(database);
}

// ---- 18 -------------------------------------------------------------------------------

bool PrintOptionsEighth(db::Database& database) {
  // Takes the seven values left by PrintOptionsExtended to eight, from 13 characters to 15. There
  // is no length test here, so each further run would add another value.
  EditCompanyRow(database, QStringLiteral("dod"), [](db::Recordset& row) {
    for (const char* column : {"dod_sprzedawca", "dod_nabywca"}) {
      const QString name = QString::fromLatin1(column);
      row.SetField(name, NzStr(row.Field(name)) + QStringLiteral(";0"));
    }
  });
  return true;
}

bool ConvertToVersion_18_Osoby(db::Database& database) {
  return AddWithBox(
      database, "faktury.osoby*", "faktury",
      {Text("osoba", 50), Text("osoba2", 50), Text("korekta_osoba", 50), Text("korekta_osoba2", 50)});
}

bool CreateTable_osoby_wyst(db::Database& database) {
  return WithErrorBox(TableLabel("osoby_wyst"), [&] {
    // The id gets only a unique index for now; CreateIndex_osoby_wyst_id adds the primary key at
    // version 30.
    CreateTableLast(database, QStringLiteral("osoby_wyst"), {Counter("id"), Text("nazwisko", 255)},
                    {Unique("id", "id")});
  });
}

// Adds the row without looking for an existing one, so a repeat would store the link twice.
bool HomePageLink(db::Database& database) {
  WriteSeedRows(
      database, QStringLiteral("links"),
      {{{"nazwa", QString::fromUtf8(kHomePageName)}, {"adres", QString::fromLatin1(kHomePageAddress)}}});
  return true;
}

// ---- 30 -------------------------------------------------------------------------------

bool CreateField_kontakty_kat(db::Database& database) {
  return WithErrorBox(FieldLabel("kontakty.kat*"), [&] {
    // The default of 0 and the 1 written below differ on purpose of use: new rows start without a
    // category id, while stored contacts move into the first category.
    AddColumns(database, QStringLiteral("kontakty"), {Long("kat", "0")});
    // The category "Ogólny" that this step creates gets the id 1.
    SetEveryRow(database, "kontakty", "kat=1");
  });
}

bool CreateTable_kategorie_kontakty(db::Database& database) {
  return WithErrorBox(TableLabel("kategorie_kontakty"), [&] {
    CreateTableLast(database, QStringLiteral("kategorie_kontakty"),
                    {Counter("id"), Text("nazwa", 255), Long("id_kat", "0")},
                    {Plain("id_kat", "id_kat"), Primary("PrimaryKey", "id")});
    // No id is given, so the counter hands it out, and the first row of a new table gets 1.
    // CreateField_kontakty_kat writes that number into the contacts, so no other category may be
    // seeded ahead of this one.
    WriteSeedRows(database, QStringLiteral("kategorie_kontakty"),
                  {{{"id_kat", 0}, {"nazwa", QStringLiteral("Ogólny")}}});
  });
}

// The column has to exist before it can be indexed or filled, so the three calls keep this order.
// The default of 0 serves rows added later; the last call covers the stored ones.
bool CreateField_kategorie_kontrahenci_id_kat(db::Database& database) {
  return WithErrorBox(FieldLabel("kategorie_kontrahenci.id_kat*"), [&] {
    AddColumns(database, QStringLiteral("kategorie_kontrahenci"), {Long("id_kat", "0")});
    AddIndexTo(database, QStringLiteral("kategorie_kontrahenci"), Plain("id_kat", "id_kat"));
    SetEveryRow(database, "kategorie_kontrahenci", "id_kat=0");
  });
}

bool CreateField_towar_rodzaj(db::Database& database) {
  return WithErrorBox(FieldLabel("towar.rodzaj*"), [&] {
    AddColumns(database, QStringLiteral("towar"), {Long("rodzaj", "0")});
    SetEveryRow(database, "towar", "rodzaj=0");
  });
}

bool CreateField_kategorie_towar_id_kat(db::Database& database) {
  return WithErrorBox(FieldLabel("kategorie_towar.id_kat*"), [&] {
    AddColumns(database, QStringLiteral("kategorie_towar"), {Long("id_kat", "0"), Long("rodzaj", "0")});
    AddIndexTo(database, QStringLiteral("kategorie_towar"), Plain("id_kat", "id_kat"));
    SetEveryRow(database, "kategorie_towar", "id_kat=0, rodzaj=0");
  });
}

bool CreateField_terminarz_przedawnienie(db::Database& database) {
  return AddWithBox(database, "terminarz.przedawnienie*", "terminarz", {Long("przedawnienie")});
}

// Gives no default and fills no stored row, unlike CreateField_towar_rodzaj.
bool CreateField_towar_stan(db::Database& database) {
  return AddWithBox(database, "towar.stan*", "towar", {Long("stan")});
}

bool CreateTable_terminarz_zalegle(db::Database& database) {
  return WithErrorBox(TableLabel("terminarz_zalegle"), [&] {
    // Has no key or index, so the same id_terminarz may appear in several rows with different
    // dates.
    CreateTableLast(database, QStringLiteral("terminarz_zalegle"), {Long("id_terminarz", "0"), Date("data")});
  });
}

bool CreateTable_szablony_drukow(db::Database& database) {
  return WithErrorBox(TableLabel("szablony_drukow"), [&] {
    CreateTableLast(database, QStringLiteral("szablony_drukow"),
                    {Text("faktury", 50), Text("kontrahenci", 50), Text("towar", 50), Text("kontakty", 50),
                     Text("rejestr_vat", 50), Text("lista_faktur", 50), Text("magazyn", 50)});
    SeedRow row;
    // The names repeat the column list above. A column added there but not here would get no
    // template name in the seeded row.
    for (const char* column :
         {"faktury", "kontrahenci", "towar", "kontakty", "rejestr_vat", "lista_faktur", "magazyn"})
      row.emplace_back(column, QStringLiteral("Domyslny.zvs"));
    WriteSeedRows(database, QStringLiteral("szablony_drukow"), {row});
  });
}

// The index on numer is not unique, so two documents may carry the same number, for instance under
// different kinds.
bool CreateTable_magazyn_dokumenty(db::Database& database) {
  return WithErrorBox(TableLabel("magazyn_dokumenty"), [&] {
    CreateTableLast(
        database, QStringLiteral("magazyn_dokumenty"),
        {Counter("id"), Long("rodzaj", "0"), Date("data"), Text("numer", 50), Text("faktura", 50)},
        {Plain("numer", "numer"), Primary("PrimaryKey", "id")});
  });
}

bool CreateTable_magazyn_dokumenty_numery(db::Database& database) {
  return WithErrorBox(TableLabel("magazyn_dokumenty_numery"), [&] {
    CreateTableLast(database, QStringLiteral("magazyn_dokumenty_numery"),
                    {Long("rodzaj", "0"), Text("numer", 50), Date("data")}, {Plain("rodzaj", "rodzaj")});
    // Read once before the loop, so all five rows get the same day even if midnight passes
    // meanwhile. The time of day is zero, and UpgradeClock, when set, takes the place of the
    // platform's date.
    const QDateTime day = UpgradeDay();
    std::vector<SeedRow> rows;
    // One row for each document kind from 0 to 4, each starting at number "0". A new kind needs
    // its own row here.
    for (int kind = 0; kind <= 4; ++kind)
      rows.push_back({{"rodzaj", kind}, {"numer", QStringLiteral("0")}, {"data", day}});
    WriteSeedRows(database, QStringLiteral("magazyn_dokumenty_numery"), rows);
  });
}

// Lines belong to a document through id_doc. Name, index and unit are stored in the line itself,
// and no column refers to a stored product.
bool CreateTable_magazyn_dokumenty_pola(db::Database& database) {
  return WithErrorBox(TableLabel("magazyn_dokumenty_pola"), [&] {
    CreateTableLast(
        database, QStringLiteral("magazyn_dokumenty_pola"),
        {Long("id_doc", "0"), Text("nazwa", 50), Text("indeks", 50), Text("jm", 50), Double("ilosc", "0")});
  });
}

bool CreateTable_magazyn_opcje(db::Database& database) {
  return WithErrorBox(TableLabel("magazyn_opcje"), [&] {
    CreateTableLast(
        database, QStringLiteral("magazyn_opcje"),
        {Required(YesNo("zerowanie")), Required(Text("zerowanie_okres", 1)), Text("forma_numeru", 50)});
    // The first two columns are required, so the row must supply both. The period column is one
    // character wide, which "0" just fills.
    WriteSeedRows(database, QStringLiteral("magazyn_opcje"),
                  {{{"zerowanie", true},
                    {"zerowanie_okres", QStringLiteral("0")},
                    {"forma_numeru", QStringLiteral("[nr]/[mm]/[rrrr]###")}}});
  });
}

// Has to run before SettingsKeyLines, whose text is longer than the 255 characters the column
// could hold until now.
bool AlterField_opcje_dane_firmy_inne_opcje(db::Database& database) {
  return AlterWithBox(database, "opcje_dane_firmy.inne_opcje_2_type",
                      "ALTER TABLE opcje_dane_firmy ALTER COLUMN inne_opcje NOTE NULL");
}

bool CreateField_faktury_pola_indeks(db::Database& database) {
  return AddWithBox(database, "faktury_pola.indeks", "faktury_pola", {Text("indeks", 255)});
}

// A stored 17 becomes the text "17". Queries that match it against a numeric product id must
// convert one side, as Jet refuses to compare the two types.
bool AlterField_faktury_pola_id_towar(db::Database& database) {
  return AlterWithBox(database, "faktury_pola.id_towar_type",
                      "ALTER TABLE faktury_pola ALTER COLUMN id_towar Text NULL");
}

bool CreateIndex_osoby_wyst_id(db::Database& database) {
  return WithErrorBox(FieldLabel("osoby_wyst.osoby_wyst_id"), [&] {
    AddIndexTo(database, QStringLiteral("osoby_wyst"), Primary("PrimaryKey", "id"));
  });
}

// Column and value belong to one step: the company row can be edited only once the column exists.
bool CreateField_opcje_dane_firmy_wyglad(db::Database& database) {
  return WithErrorBox(FieldLabel("opcje_dane_firmy.wyglad"), [&] {
    AddColumns(database, QStringLiteral("opcje_dane_firmy"), {Text("wyglad", 255)});
    EditCompanyRow(database, QStringLiteral("wyglad"),
                   [](db::Recordset& row) { row.SetField("wyglad", QStringLiteral("Domyslny.zvs")); });
  });
}

bool SettingsKeyLines(db::Database& database) {
  // The old list's values are dropped, not converted.
  EditCompanyText(database, "inne_opcje",
                  [](const QString&) { return QString::fromLatin1(kSettingsKeyLines); });
  return true;
}

// ---- 31 to 303 ------------------------------------------------------------------------

bool CreateField_faktury_zaplacono_ile(db::Database& database) {
  return AddWithBox(database, "faktury.zaplacono_ile", "faktury", {Double("zaplacono_ile", "0")});
}

bool CreateField_opcje_dane_firmy_waluta(db::Database& database) {
  return AddWithBox(database, "opcje_dane_firmy.waluta", "opcje_dane_firmy", {Long("waluta", "0")});
}

bool CreateField_szablony_drukow_kontrahenci_one(db::Database& database) {
  return AddWithBox(database, "szablony_drukow.kontrahenci_one", "szablony_drukow",
                    {Text("kontrahenci_one", 50)});
}

// The correction's own text fields, next to korekta_ilosc, so a correction can change the wording
// of a line and not just its quantity.
bool CreateField_faktury_pola_korekta_nazwa(db::Database& database) {
  return AddWithBox(database, "faktury_pola.korekta_nazwa", "faktury_pola",
                    {Text("korekta_nazwa", 255), Text("korekta_indeks", 255), Text("korekta_jm", 50),
                     Text("korekta_sww", 50), Text("korekta_vat", 50)});
}

bool CreateField_faktury_korekta_data_otrzymania(db::Database& database) {
  return AddWithBox(database, "faktury.korekta_data_otrzymania*", "faktury",
                    {Date("korekta_data_otrzymania")});
}

// Needs the column from CreateField_faktury_korekta_data_otrzymania. Only purchases, kind 1, that
// are corrections take over the correction date; sales and ordinary purchases are left as they
// are.
bool PurchaseCorrectionsReceived(db::Database& database) {
  // A Null kind or correction flag fails the test, and the row keeps its date.
  Execute(database,
          QStringLiteral(
              "UPDATE faktury SET korekta_data_otrzymania=korekta_data WHERE rodzaj=1 AND korekta=True"));
  return true;
}

// Puts one width in front of the invoice list's widths and two behind them, so
// "2145;1515;5700;915;645" becomes "555;2145;1515;5700;915;645;960;960". Run twice, it would add
// them again.
QString WithInvoiceListColumns(QString text) {
  text.replace(QStringLiteral("faktury_headers "), QStringLiteral("faktury_headers 555;"));
  // The line end before faktury_sort marks the end of the widths. Were another line to stand
  // between the two keys, the new widths would land on that line; without a match the text stays
  // as it is.
  text.replace(QStringLiteral("\r\nfaktury_sort"), QStringLiteral(";960;960\r\nfaktury_sort"));
  return text;
}

bool InvoiceListColumnsAndCurrency(db::Database& database) {
  // One edit covers both columns, so waluta must have been added before this step.
  EditCompanyRow(database, QStringLiteral("inne_opcje"), [](db::Recordset& row) {
    row.SetField("inne_opcje", WithInvoiceListColumns(NzStr(row.Field("inne_opcje"))));
    row.SetField("waluta", 0);
  });
  return true;
}

bool OneContractorTemplate(db::Database& database) {
  Probe(QStringLiteral("Edit szablony_drukow.kontrahenci_one"));
  // Works on the row the recordset opens on, which CreateTable_szablony_drukow seeded. The column
  // kontrahenci_one must be there already.
  CurrentRecordset = database.OpenRecordset(QStringLiteral("szablony_drukow"));
  // Fields can be set only between Edit and Update, and without Update the new value would be
  // lost.
  CurrentRecordset->Edit();
  CurrentRecordset->SetField("kontrahenci_one", QStringLiteral("Domyslny.zvs"));
  CurrentRecordset->Update();
  CloseRecordset();
  return true;
}

bool AlterField_terminarz_tresc(db::Database& database) {
  return AlterWithBox(database, "terminarz.tresc_type", "ALTER TABLE terminarz ALTER COLUMN tresc NOTE NULL");
}

bool CreateField_opcje_dane_firmy_osoba_last(db::Database& database) {
  // Fifty characters, the same width as the osoba columns of the invoices, so a name stored there
  // fits here too.
  return AddWithBox(database, "opcje_dane_firmy.osoba_last*", "opcje_dane_firmy",
                    {Text("osoba_last", 50), Text("sposob_last", 50)});
}

}  // namespace konwerter
