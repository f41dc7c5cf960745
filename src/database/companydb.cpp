// Creation of a new company database file and the first rows of a new firm.
#include "database/companydb.h"

#include <QFile>
#include <QTime>
#include <span>

#include "database/tables_columns.h"
#include "database/tables_common.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/firmakonta.h"
#include "shared/schema.h"
#include "shared/settings.h"

// The database under construction, shared by the table steps. CreateCompanyDatabase fills it
// before the first step and resets it on success and on failure alike. Steps that name no database
// pick it up in RunStepOn; the others are handed *NewDatabase by the step list, so it must be set
// before that list runs.
std::unique_ptr<db::Database> NewDatabase;
// When set, it is called with the table's name inside RunStepOn's try block, before the table is
// created. An exception it throws is therefore handled exactly like a failed step.
std::function<void(const QString& table)> TableStepProbe;

namespace {

// A function-local static is built on first use, so the value is ready even if another static
// initializer asks for it. The returned reference lets the getter and the setter below work on the
// same string.
QString& PasswordSetting() {
  static QString password = QStringLiteral("FoxglovePlumTwirly");
  return password;
}

// The text of the last table step's error box, handed to the creator's
// caller as the cause of the failure.
QString& LastStepError() {
  static QString text;
  return text;
}

}  // namespace

QString DatabasePassword() { return PasswordSetting(); }
// Changes what later calls of DatabasePassword() give, and so what later opens and creations use.
// No existing file is touched here.
void SetDatabasePassword(const QString& password) { PasswordSetting() = password; }

// ---- The table step contract -------------------------------------------------

namespace companydb {

// Turns a declared column into the data layer's field definition. Both MakeTable overloads,
// CreateInlineTable and the columns added after the steps go through it, so a change here reaches
// every table built from the declarations.
db::FieldDef MakeField(const Column& column) {
  db::FieldDef field;
  field.name = QString::fromLatin1(column.name);
  field.type = column.type;
  const bool text = column.type == db::dbText || column.type == db::dbMemo;
  // Text and memo columns are variable, all others fixed. A counter keeps that attribute and gets
  // the auto-increment bit on top, which is why the next line uses |= and not =.
  field.attributes = text ? db::dbVariableField : db::dbFixedField;
  if (column.counter) field.attributes |= db::dbAutoIncrField;
  // Only dbText takes its declared size; a memo or number column gets 0 whatever its declaration
  // says.
  field.size = column.type == db::dbText ? column.size : 0;
  field.required = column.required;
  // The declared zeroLength counts for text and memo columns only; on a number column it is
  // ignored.
  field.allowZeroLength = text && column.zeroLength;
  // The null test is needed because a column may declare no default; the field's own initial value
  // then stays.
  if (column.defaultValue) field.defaultValue = QString::fromLatin1(column.defaultValue);
  return field;
}

namespace {

// The common part of both MakeTable overloads. The spans only refer to the caller's arrays, but
// names and defaults are copied into QStrings, so the returned definition does not depend on those
// arrays. Each Index names a single field, so indexes over several columns cannot be declared this
// way.
db::TableDef Definition(const QString& name, std::span<const Column> columns,
                        std::span<const Index> indexes) {
  db::TableDef table;
  table.name = name;
  for (const Column& column : columns) table.fields.append(MakeField(column));
  for (const Index& index : indexes) {
    db::IndexDef def;
    def.name = QString::fromLatin1(index.name);
    def.fields = QStringList{QString::fromLatin1(index.field)};
    def.primary = index.primary;
    def.unique = index.unique;
    table.indexes.append(def);
  }
  return table;
}

}  // namespace

db::TableDef MakeTable(const Table& table) {
  return Definition(QString::fromLatin1(table.name), table.columns, table.indexes);
}

db::TableDef MakeTable(const QString& name, std::initializer_list<Column> columns,
                       std::initializer_list<Index> indexes) {
  // The initializer lists live until the end of the caller's full expression, which is long enough
  // because Definition has copied everything by the time it returns.
  return Definition(name, std::span<const Column>(columns.begin(), columns.size()),
                    std::span<const Index>(indexes.begin(), indexes.size()));
}

namespace {

// Creates the table on `database` (NewDatabase when null) and runs `seed`;
// on any failure shows the step's box and gives false.
bool RunStepOn(db::Database* database, const db::TableDef& table,
               const std::function<void(db::Database&)>& seed) {
  // Stays 0 when the failure is not a db::Error, so the box then shows 0 as the error number.
  int number = 0;
  QString description;
  try {
    if (TableStepProbe) TableStepProbe(table.name);
    // Null means the database being created, looked up when the step runs and not when the step
    // list is built.
    if (!database) database = NewDatabase.get();
    // The throw is caught just below, so a step run while nothing is being created shows the usual
    // box and gives false instead of dereferencing null.
    if (!database || !database->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("No database is being created."));
    database->CreateTable(table);
    // Runs once the table exists and inside the same try block. If the seed fails, the step fails
    // although its table has already been created; undoing that is left to the caller's
    // transaction.
    if (seed) seed(*database);
    return true;
  } catch (const db::Error& e) {
    number = e.Number();
    description = e.Description();
  } catch (const std::exception& e) {
    description = QString::fromUtf8(e.what());
  }
  // Three parts separated by CR. For table towar and a standard exception the text is "Error
  // Creating Database Table: towar", then "0", then the description. It is stored as well as shown
  // because a step returns only a bool, and CreateCompanyDatabase reads the cause from here.
  LastStepError() = QStringLiteral("Error Creating Database Table: ") + table.name + QChar('\r') +
                    QString::number(number) + QChar('\r') + description;
  vb::MsgBox(LastStepError(), vb::vbOKOnly);
  return false;
}

}  // namespace

// Usable only while NewDatabase is open, since it passes no database of its own.
bool RunTableStep(const Table& table, const std::function<void(db::Database&)>& seed) {
  return RunStepOn(nullptr, MakeTable(table), seed);
}

// For a database the caller holds; it does not look at NewDatabase and runs no seed.
bool RunTableStep(db::Database& database, const Table& table) {
  return RunStepOn(&database, MakeTable(table), nullptr);
}

bool RunTableStep(const db::TableDef& table) { return RunStepOn(nullptr, table, nullptr); }

}  // namespace companydb

// ---- The whole file ----------------------------------------------------------

namespace {

using namespace companydb;

using TableStep = bool (*)();

// The 38 steps in their fixed order.
const TableStep kTableSteps[] = {
    CreateTable_faktury,
    CreateTable_faktury_opcje,
    CreateTable_faktury_pola,
    [] { return CreateTable_faktury_wplaty(*NewDatabase); },
    [] { return CreateTable_kasa(*NewDatabase); },
    [] { return CreateTable_kasa_item(*NewDatabase); },
    [] { return CreateTable_kasa_raport(*NewDatabase); },
    CreateTable_kategorie_kontrahenci,
    CreateTable_kategorie_towar,
    CreateTable_kontakty,
    CreateTable_kontrahenci,
    CreateTable_kontrahenci_kontakt,
    CreateTable_links,
    CreateTable_opcje_dane_firmy,
    CreateTable_opcje_jm,
    CreateTable_opcje_sposob,
    CreateTable_opcje_vat,
    CreateTable_terminarz,
    CreateTable_tools,
    CreateTable_towar,
    CreateTable_osoby_wyst,
    CreateTable_kategorie_kontakty,
    CreateTable_terminarz_zalegle,
    CreateTable_szablony_drukow,
    CreateTable_magazyn_dokumenty,
    CreateTable_towar_rabaty,
    CreateTable_kontrahenci_events,
    CreateTable_magazyn_dokumenty_numery,
    CreateTable_magazyn_dokumenty_pola,
    CreateTable_magazyn_opcje,
    CreateTable_zlecenia,
    CreateTable_zestawienia,
    CreateTable_zestawienia_pola,
    CreateTable_zamowienia,
    CreateTable_zamowienia_pola,
    CreateTable_sizes,
    CreateTable_firma_konta,
    CreateTable_options,
};

// The tables the creator builds itself go through the shared schema
// routines: AddField for each column, AddIndex for each index.
void CreateInlineTable(db::Database& database, const Table& declared) {
  db::TableDef table;
  table.name = QString::fromLatin1(declared.name);
  for (const Column& column : declared.columns) {
    const db::FieldDef f = MakeField(column);
    // Narrower than the test in MakeField: a memo column does not count as text here, so its size
    // and zero-length setting reach AddField as nullopt.
    const bool text = column.type == db::dbText;
    ::AddField(table, f.name, f.type, f.attributes, text ? std::optional<int>(f.size) : std::nullopt,
               std::nullopt, f.defaultValue, text ? std::optional<bool>(f.allowZeroLength) : std::nullopt);
  }
  for (const Index& index : declared.indexes)
    ::AddIndex(table, QString::fromLatin1(index.name), QString::fromLatin1(index.field), index.primary,
               index.unique);
  database.CreateTable(table);
}

}  // namespace

void CreateListColumnTables(db::Database& database) {
  CreateInlineTable(database, kategorie_towar_mobile::kTable);
  CreateInlineTable(database, opcje_kolumny_dzialy::kTable);
  CreateInlineTable(database, opcje_kolumny::kTable);
}

void CreatePostalTables(db::Database& database) {
  for (const Table& table : {post::kTable, post_kat::kTable, listy::kTable, listy_item::kTable})
    CreateInlineTable(database, table);
}

void RunSeedScript(db::Database& database, int number) {
  const QString script = LoadSeedScript(number);
  // LoadSeedScript gives empty text both for a script that cannot be opened and for one with no
  // content. Either is an error here, so a creation stops instead of going on without the rows.
  if (script.isEmpty())
    throw db::Error(db::errItemNotFound, QStringLiteral("Seed script %1 is missing.").arg(number));
  ExecuteScript(database, script);
}

namespace {

// Everything after the table steps (the creator's own tables, columns,
// rows and scripts). Throws db::Error.
void BuildAfterSteps(db::Database& database) {
  // Must come first: the INSERT below writes to kategorie_towar_mobile, which this call creates.
  CreateListColumnTables(database);
  // Each table's symbol, the first of the columns it gets after the steps.
  for (const Table& table : {kontrahenci::kTable, faktury::kTable, magazyn_dokumenty::kTable})
    database.AddField(QString::fromLatin1(table.name), MakeField(table.added.front()));
  database.Execute(QStringLiteral("INSERT INTO kategorie_towar_mobile VALUES(1, 0, 'Ogólny')"));
  // Runs before the postal tables and the IsPaid and IsFirstRun columns exist. A statement that
  // uses any of them belongs in script 9503, which runs after all of them have been added.
  RunSeedScript(database, 9502);
  CreatePostalTables(database);
  database.AddField(QStringLiteral("faktury"), MakeField(faktury::IsPaid));
  database.AddField(QStringLiteral("opcje_dane_firmy"), MakeField(opcje_dane_firmy::IsFirstRun));
  RunSeedScript(database, 9503);
}

// QFile::remove only gives false for a file that is not there, and the result is ignored, so a
// missing journal does no harm.
void RemoveFile(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

// Built from kTables on the first call and kept for the life of the program, so the reference
// stays valid. The names come in the order of kTables.
const QStringList& CompanyTableNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const Table& table : kTables) list.append(QString::fromLatin1(table.name));
    return list;
  }();
  return names;
}

// Creates the file, runs the table steps and then BuildAfterSteps in one transaction, and returns
// from inside the try block when all went well. Every failure falls through to the common cleanup
// below, which rolls back, closes, deletes the file and passes on the cause. The rows of the firm
// itself are not written here but by WriteCompanySeedRows.
bool CreateCompanyDatabase(const QString& path, QString* cause) {
  // Stays false when Create itself throws. The cleanup then deletes nothing, and whatever already
  // stood at that path is left alone.
  bool fileCreated = false;
  // Tells a failed step, whose box has already been shown, from an exception, which is still to be
  // reported. Without it the user would see two boxes for one failure.
  bool stepFailed = false;
  QString failure;
  try {
    NewDatabase = db::Database::Create(path, DatabasePassword());
    fileCreated = true;
    // One transaction over the whole file: a failure anywhere leaves nothing
    // half-built behind, and the file is written to disk once.
    NewDatabase->BeginTrans();
    for (TableStep step : kTableSteps) {
      if (!step()) {
        stepFailed = true;
        failure = LastStepError();
        // Later steps are skipped after the first failure, so only that one shows a box and
        // LastStepError keeps its text.
        break;
      }
    }
    if (!stepFailed) {
      BuildAfterSteps(*NewDatabase);
      // The commit has to come before Close. If it throws, control goes to the handlers below and
      // the file is removed like any other failed creation.
      NewDatabase->CommitTrans();
      NewDatabase->Close();
      NewDatabase.reset();
      return true;
    }
  } catch (const db::Error& e) {
    failure = e.Description();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }

  if (NewDatabase) {
    try {
      while (NewDatabase->TransactionDepth() > 0) NewDatabase->Rollback();
    } catch (const std::exception&) {
      // The file is removed below; a failed rollback changes nothing.
    }
    // Has a try block of its own so that a failing Close still reaches the reset and the removal
    // of the file. Closing comes before the removal because Windows does not normally delete a
    // file that is open.
    try {
      NewDatabase->Close();
    } catch (const std::exception&) {
    }
    NewDatabase.reset();
  }
  if (fileCreated) RemoveFile(path);
  // A failing table step has shown its own box; the creator's own steps
  // report here, so that the user learns the cause either way.
  if (!stepFailed)
    vb::MsgBox(QStringLiteral("Nie można utworzyć bazy danych!\r\nOpis: ") + failure, vb::vbCritical);
  // Set for a failed step as well as for an exception; on success the caller's string is left as
  // it was.
  if (cause) *cause = failure;
  return false;
}

QString LoadSeedScript(int number) {
  // The static initializer runs once, on the first call. Registering the resource by hand is what
  // Qt requires when it is linked in from a static library; otherwise the ":/" path below might
  // not be found.
  static const bool registered = [] {
    Q_INIT_RESOURCE(seeds);
    return true;
  }();
  Q_UNUSED(registered);
  QFile file(QStringLiteral(":/database/sql/%1.sql").arg(number));
  // The failure is not reported here; RunSeedScript turns the empty text into an error.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QString text = QString::fromUtf8(file.readAll());
  // The statements are kept one per line; the script runner splits at CR LF.
  text.remove(QChar('\r'));
  // Works only because every CR was removed first: "a\r\nb" becomes "a\nb" and then "a\r\nb"
  // again. Replacing straight away would give CR CR LF.
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  return text;
}

// ---- The first rows of a new firm --------------------------------------------

QString NewCompanySettingsText() {
  // One setting a line: the name, a space, then its values separated by semicolons. The loop below
  // ends each line with CR LF, the last one included, and AddCompanyRow stores the whole text in
  // inne_opcje.
  static const char* const lines[] = {
      "faktury_visible 0;0",
      "faktury_headers 555;1350;1530;5300;885;960;960",
      "faktury_sort 0;1",
      "kontrahenci_headers 5295;500;1800;2025",
      "kontrahenci_sort 2;1",
      "kontrahenci_mini_headers 3855;500;1440;915",
      "kontrahenci_mini_sort 0;0",
      "towar_headers 4920;500;1035;1065;1155;1000",
      "towar_sort 0;1",
      "towar_active 0",
      "towar_mini_headers 1980;500;1065;975;1035;1000",
      "towar_mini_sort 2;1",
      "kontakty_mini_headers 4590;1260;1095;1380",
      "kontakty_mini_sort 0;0",
      "kontakty_sort 0;0",
      "magazyn_headers 2910;1305;1305;1400;5",
      "magazyn_sort 2;1",
      "szablony_headers 7305;1065",
      "szablony_sort 0;1",
      "porzadkuj_headers 1185;780;4545",
      "porzadkuj_sort 0;0",
      "zamowienia_headers 1185;780;4545;1000",
      "zamowienia_sort 0;0",
      "zestawienia_headers 1185;780;4545",
      "zestawienia_sort 0;0",
  };
  QString text;
  for (const char* line : lines) text += QString::fromLatin1(line) + QStringLiteral("\r\n");
  return text;
}

// Drops the minutes and adds an hour: 14:37 gives 15:00, and 14:00 gives 15:00 too. The hour is
// added to the full date and time, so 23:10 gives 00:00 of the next day.
QDateTime WelcomeEntryTime(const QDateTime& now) {
  return QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
}

namespace {

// Adds one row per name in the order given, setting only the one column. Names are not checked
// against rows already there, so a second call would add them again.
void AddNamedRows(db::Database& database, const QString& table, const QString& column,
                  std::initializer_list<const char*> names) {
  db::RecordsetPtr rs = database.OpenRecordset(table);
  for (const char* name : names) {
    rs->AddNew();
    // The names are read as UTF-8 because some, such as "gotówka", hold Polish letters that
    // fromLatin1 would garble.
    rs->SetField(column, QString::fromUtf8(name));
    rs->Update();
  }
  rs->Close();
}

void AddCompanyRow(db::Database& database, const QString& firmName) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("opcje_dane_firmy"));
  rs->AddNew();
  rs->SetField("nazwa_firmy", firmName);
  rs->SetField("pass", QString(""));
  rs->SetField("faktury_numer_wzor", QStringLiteral("[nr]/[mm]/[rr]##"));
  rs->SetField("info_brak_kat", true);
  // Writes the program's current database version, so a new firm's file carries that number from
  // the start.
  rs->SetField("wersja", CurrentDatabaseVersion);
  rs->SetField("inne_opcje", NewCompanySettingsText());
  rs->SetField("dod_sprzedawca", QStringLiteral("0;0;0;1;0;0"));
  rs->SetField("dod_nabywca", QStringLiteral("0;0;0;0;0;0"));
  rs->SetField("wyglad", QStringLiteral("Domyslny.zvs"));
  rs->SetField("Waluta", 0);
  rs->SetField("pieczatka", true);
  rs->SetField("kursy_auto", true);
  rs->Update();
  rs->Close();
}

// The kind is written only when the caller gives one. The contact and customer folders are added
// without it, and kategorie_towar gets two rows, with rodzaj 0 and 1.
void AddFolder(db::Database& database, const QString& table, std::optional<int> kind = std::nullopt) {
  db::RecordsetPtr rs = database.OpenRecordset(table);
  rs->AddNew();
  rs->SetField("id_kat", 0);
  rs->SetField("nazwa", QStringLiteral("Ogólny"));
  if (kind) rs->SetField("rodzaj", *kind);
  rs->Update();
  rs->Close();
}

void AddOptions(db::Database& database) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("options"));
  rs->SetIndex(QStringLiteral("nazwa"));
  // These rows are appended directly, while those in the second list go through SaveOption. Both
  // use the same recordset.
  const std::pair<const char*, const char*> direct[] = {
      {"zestawienia_last", "2006-04-22"},
      {"zestawienia_numer", "0"},
      {"zlecenia_format", "[nr]/[mm]/[rr]##"},
  };
  for (const auto& [name, value] : direct) {
    rs->AddNew();
    rs->SetField("nazwa", QString::fromLatin1(name));
    rs->SetField("wartosc", QString::fromLatin1(value));
    rs->Update();
  }
  // The values are QStrings here because SaveOption is handed them as they are; the names are
  // converted in the loop.
  const std::pair<const char*, QString> saved[] = {
      {"zlecenia_last", "2006-04-10"},
      {"zlecenia_numer", "0"},
      {"zlecenia_zerowanie", "0"},
      {"zlecenia_zerowanie_okres", "0"},
      {"proforma_last", "2006-04-10"},
      {"proforma_numer", "0"},
      {"zamowienia_last", "2006-04-22"},
      {"zamowienia_numer", "0"},
      {"zamowienia_visible", "0"},
      {"mobile_pass", ""},
      {"mobile_id", ""},
      {"magazyn_ceny", "1"},
      {"faktury_add", ""},
      {"faktury_autochanges", "0"},
      {"faktury_opentab", "0"},
      {"waluta_calc", "0"},
      {"Auto_uzupelnianie", "1"},
      {"faktury_wedlug", "2"},
  };
  for (const auto& [name, value] : saved) SaveOption(QString::fromLatin1(name), value, rs.get());
  // Uses the recordset opened above, so Close has to wait until both loops are done.
  for (const auto& [name, value] : InvoiceBlockOptions()) SaveOption(name, value, rs.get());
  rs->Close();
}

void AddListWidths(db::Database& database) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("sizes"));
  for (const auto& [name, value] : NewListWidths()) {
    rs->AddNew();
    rs->SetField("Name", name);
    rs->SetField("value", value);
    rs->Update();
  }
  rs->Close();
}

void AddBankAccount(db::Database& database) {
  firma::ZapiszKonta(database, {{QStringLiteral("Bank"), QStringLiteral("000"), QString("")}});
}

// The caller passes in the time, so this entry and the invoice numbering row are based on the same
// moment.
void AddWelcomeEntry(db::Database& database, const QDateTime& now) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("terminarz"));
  rs->AddNew();
  rs->SetField("Temat", QStringLiteral("Witamy w programie Kolvane!"));
  rs->SetField("Data", WelcomeEntryTime(now));
  rs->SetField("Tresc", QStringLiteral("Program Kolvane pomoże Ci w sprawnym zarządzaniu biurem oraz łatwym "
                                       "rozwijaniu i kontrolowaniu działalności.\r\n\r\n"
                                       "Teraz już wszystko będzie łatwiejsze!\r\n\r\n"
                                       "Życzymy przyjemnej pracy!"));
  rs->SetField("Kontrahent", QString(""));
  rs->SetField("Kontrahent_ID", 0);
  rs->SetField("zrobiono", false);
  rs->SetField("stan", true);
  rs->SetField("przedawnienie", 0);
  rs->SetField("ikona", 3);
  rs->SetField("Cykl", false);
  rs->SetField("informuj", false);
  rs->Update();
  rs->Close();
}

void AddNewsLinks(db::Database& database) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("links"));
  for (const NewsLink& link : SeedNewsLinks()) {
    rs->AddNew();
    rs->SetField("Nazwa", link.nazwa);
    rs->SetField("adres", link.adres);
    rs->Update();
  }
  rs->Close();
}

// Both counters start at 0 and ostatnia holds the full time passed in, not the rounded time of the
// welcome entry.
void AddInvoiceNumbering(db::Database& database, const QDateTime& now) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("faktury_opcje"));
  rs->AddNew();
  rs->SetField("zerowanie", true);
  rs->SetField("zerowanie_okres", QStringLiteral("0"));
  rs->SetField("ostatnia", now);
  rs->SetField("Numer", 0);
  rs->SetField("korekta_numer", 0);
  rs->Update();
  rs->Close();
}

}  // namespace

QList<QPair<QString, QString>> NewListWidths() {
  return {
      {QStringLiteral("Faktury_browse.Faktury_Lista"), QStringLiteral("675;959;1018;2458;1018;1080;1000")},
      {QStringLiteral("Faktury_wplaty.List"), QStringLiteral("1200;3525;1000")},
      {QStringLiteral("Panel.Faktury_Lista"), QStringLiteral("794;945;1019;3690;1019;1000;1000")},
      {QStringLiteral("Panel.KasaList"), QStringLiteral("853;1018;989;3674;1110;1048;1800")},
  };
}

QList<QPair<QString, QString>> InvoiceBlockOptions() {
  // Shared by all three blocks below, so a change here alters the stamp, the firm and the customer
  // text together. The bracketed names are stored as they stand; nothing is filled in at this
  // point.
  const QString addressLines = QStringLiteral("[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]");
  const QString partyBlock = addressLines + QStringLiteral("\r\n[NIP/Id-Nr]: [NIP]");
  const QString stampBlock =
      addressLines + QStringLiteral("\r\nREGON: [REGON]\r\nKonto: [Konto - numer]\r\nTel: [Telefon]");
  return {
      {QStringLiteral("faktury_add_pieczatka"), stampBlock},
      {QStringLiteral("faktury_add_firma"), partyBlock},
      {QStringLiteral("faktury_add_kontrahent"), partyBlock},
      {QStringLiteral("faktury_rejestr_bezwplat"), QStringLiteral("0")},
  };
}

QString MakerSiteAddress() { return QStringLiteral("https://www.dorsk.example"); }

namespace {

// A feed address of Kolvane.ini [internet], or its default.
QString FeedSetting(const char* key, const QString& fallback) {
  // Trimming makes a value of nothing but spaces count as unset, so the default address is used
  // for it as well as for an empty one.
  const QString value =
      ReadIni(QStringLiteral("internet"), QString::fromLatin1(key), QStringLiteral("Kolvane.ini")).trimmed();
  return value.isEmpty() ? fallback : value;
}

}  // namespace

// The ini file is read on each call and the results are stored as rows by AddNewsLinks. A later
// change of a feed setting therefore does not alter links already written to a database. The first
// link points into the program folder and has no ini key.
QList<NewsLink> SeedNewsLinks() {
  return {
      {QStringLiteral("Wskazówki"), platform::ProgramFolder() + QStringLiteral("/system/tooltips.xml")},
      {QStringLiteral("Wiadomości dnia"),
       FeedSetting("kanal_wiadomosci", QStringLiteral("https://wiadomosci.kolvane.example/rss.xml"))},
      {QStringLiteral("Finanse"),
       FeedSetting("kanal_finanse", QStringLiteral("https://finanse.kolvane.example/rss.xml"))},
      {QStringLiteral("Oprogramowanie"),
       FeedSetting("kanal_oprogramowanie", QStringLiteral("https://oprogramowanie.kolvane.example/rss.xml"))},
      {QStringLiteral("Kolvane - wiadomości"),
       FeedSetting("kanal_kolvane", QStringLiteral("https://www.kolvane.example/wiadomosci.xml"))},
  };
}

// Fills a database whose tables already exist, which is why it is separate from
// CreateCompanyDatabase. The helpers open and close their own recordsets and depend on this one
// transaction to hold their rows together. It is meant for a new file: most helpers append without
// looking for rows already there.
void WriteCompanySeedRows(db::Database& database, const QString& firmName, const QDateTime& now) {
  db::Transaction transaction(database);
  AddCompanyRow(database, firmName);
  AddFolder(database, QStringLiteral("kategorie_kontakty"));
  AddFolder(database, QStringLiteral("kategorie_kontrahenci"));
  AddOptions(database);
  AddListWidths(database);
  AddBankAccount(database);
  AddWelcomeEntry(database, now);
  // Both rows have id_kat 0 and the same name; only rodzaj, 0 or 1, tells them apart.
  AddFolder(database, QStringLiteral("kategorie_towar"), 0);
  AddFolder(database, QStringLiteral("kategorie_towar"), 1);
  AddNewsLinks(database);
  AddInvoiceNumbering(database, now);
  AddNamedRows(database, QStringLiteral("opcje_jm"), QStringLiteral("Nazwa"),
               {"km", "m", "cm", "mm", "kg", "g", "os.", "szt."});
  AddNamedRows(database, QStringLiteral("opcje_sposob"), QStringLiteral("Nazwa"),
               {"przelew", "gotówka", "za pobraniem"});
  // Today's Polish rates; a firm made earlier keeps the list it was made with.
  AddNamedRows(database, QStringLiteral("opcje_vat"), QStringLiteral("Nazwa"), {"0", "5", "8", "23", "zw."});
  // Has to stay last: an exception in any helper above leaves the function before this line, so
  // the rows are committed only when all of them were written.
  transaction.Commit();
}
