#include "database/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "database/companydb.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/owned_writes.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "shared/files.h"
#include "shared/schema.h"
#include "shared/settings.h"
#include "shared/state.h"

std::function<void(long version, const QString& part)> UpgradeStepProbe;
std::function<QDate()> UpgradeClock;
UpgradeHookSet UpgradeHooks;

namespace {

// The version of the step that runs, for the probe.
long g_runningVersion = 0;
// The copies of the user's templates that the running step kept before it
// rewrote them; removed once the step has committed.
QStringList g_keptTemplates;

// Where the running step keeps a template's content before its rewrite:
// hidden beside it, named after the step's version.
QString KeptTemplatePath(const QString& path) {
  const QFileInfo file(path);
  return file.absolutePath() + QStringLiteral("/.") + file.fileName() + u'.' +
         QString::number(g_runningVersion) + QStringLiteral(".przed");
}

[[noreturn]] void TemplateFileError(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString VersionText(long version) { return QString::number(version); }

// The stored version of a file opened for the check of its copy.
long ReadVersion(db::Database& database) {
  if (!database.FieldExists(QStringLiteral("opcje_dane_firmy"), QStringLiteral("wersja"))) return 0;
  return static_cast<long>(
      database.Scalar(QStringLiteral("SELECT wersja FROM opcje_dane_firmy")).toLongLong());
}

// Copies the file beside itself under the first free name and checks the
// copy: its size, that it opens as a company file and reads back the stored
// version. False with the cause; a copy that fails its check is removed.
bool MakeBackupCopy(db::Database& database, const QString& path, long version, QString* copy,
                    QString* cause) {
  if (database.TransactionDepth() > 0) {
    *cause = QStringLiteral("Baza danych ma otwartą transakcję.");
    return false;
  }
  const QDate day = UpgradeClock ? UpgradeClock() : platform::Today();
  *copy = BackupCopyPath(path, day);
  QString error;
  if (!platform::CopyFileAtomic(path, *copy, &error)) {
    *cause = error.isEmpty() ? QStringLiteral("Nie można zapisać pliku %1.").arg(*copy) : error;
    return false;
  }
  try {
    if (QFileInfo(*copy).size() != QFileInfo(path).size())
      throw db::Error(db::errDiskError, QStringLiteral("Kopia ma inny rozmiar niż plik bazy danych."));
    auto check = db::Database::Open(*copy, DatabasePassword(), true);
    if (ReadVersion(*check) != version)
      throw db::Error(db::errDiskError, QStringLiteral("Kopia nie zawiera wersji bazy danych."));
    check->Close();
  } catch (const db::Error& e) {
    QFile::remove(*copy);
    *cause = e.Description();
    return false;
  }
  return true;
}

QString StoppedSummary(long failedAt, long reached, const QString& backup) {
  QString text = QStringLiteral(
                     "Aktualizacja bazy danych została przerwana na wersji %1. Baza danych pozostała w "
                     "wersji %2")
                     .arg(VersionText(failedAt), VersionText(reached));
  if (backup.isEmpty()) return text + u'.';
  return text + QStringLiteral(", a kopia sprzed aktualizacji jest w pliku:\r\n") + backup;
}

enum class StepOutcome { Done, RoutineFailed, Error };

// The steps run inside one transaction that is committed once at the end,
// each step in a savepoint of its own: a step that fails is undone alone,
// and the file is written through to the disk once rather than at every
// step, while a kill or a power cut at any point leaves it as it was when
// the run began (the engine's journal puts it back). Only the steps that
// rewrite the user's templates commit at once when they end: their
// templates are replaced then, and the copies kept of them (the next run's
// way to tell a rewrite done from one to do) go only once the step is on
// the disk.
class Run {
 public:
  explicit Run(db::Database& database) : database_(database) {
    // The pages the run changes stay in memory until its commit: an engine
    // that spilled them into the file meanwhile would write and read them
    // again at every step.
    cacheSize_ = database_.Scalar(QStringLiteral("PRAGMA cache_size"));
    database_.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB));
    database_.BeginTrans();
  }
  ~Run() {
    try {
      if (database_.TransactionDepth() > 0) database_.Rollback();
    } catch (const db::Error&) {
      // The engine has undone it already.
    }
    try {
      database_.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize_.toLongLong()));
    } catch (const db::Error&) {
      // The connection's own setting; the next open has its default again.
    }
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  db::Database& Database() { return database_; }
  // Writes the steps done so far to the disk and goes on in a new
  // transaction. False when the engine undid the whole run (a full disk,
  // an I/O error): nothing of it is in the file.
  bool Commit(bool goOn) {
    if (database_.TransactionDepth() != 1) return false;
    database_.CommitTrans();
    if (goOn) database_.BeginTrans();
    return true;
  }

 private:
  // The most memory the run's pages take, in KiB: far above the files
  // of a large firm.
  static constexpr int kCacheKiB = 512 * 1024;
  db::Database& database_;
  QVariant cacheSize_;
};

// Commits what a step kept of the user's templates: the step is on the disk
// before the copies of the templates go.
void ForgetKeptTemplates() {
  for (const QString& kept : std::as_const(g_keptTemplates)) QFile::remove(kept);
  g_keptTemplates.clear();
}

// The copies kept by the steps the file has reached: left by a run killed
// after such a step's commit and before its copies went. The step is on
// the disk, so they hide nothing a run needs any more; those of the steps
// still to run stay (their run tells a done rewrite by them).
void ForgetCopiesOfDoneSteps(long storedVersion) {
  const QDir folder(konwerter::UserInvoiceTemplates());
  if (!folder.exists()) return;
  const QStringList names =
      folder.entryList({QStringLiteral(".*.przed")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QStringList parts = name.split(u'.');
    bool number = false;
    const long version = parts.size() >= 4 ? parts[parts.size() - 2].toLong(&number) : 0;
    if (number && version <= storedVersion) QFile::remove(folder.filePath(name));
  }
}

// One step in one savepoint with its version record.
StepOutcome RunStep(db::Database& database, const konwerter::LadderEntry& entry) {
  g_runningVersion = entry.version;
  // A failed step keeps its copies of the templates: its next run needs them.
  g_keptTemplates.clear();
  // A step brings an older file's rows to this version's form, column by
  // column, before any of the program's rules apply to them: also the
  // columns that one module alone writes afterwards.
  db::OwnerScope upgrade(db::kEveryOwner);
  try {
    db::Transaction transaction(database);
    for (const konwerter::StepPart& part : entry.parts) {
      konwerter::Probe(QString::fromLatin1(part.name));
      if (!part.routine(database)) {
        CloseRecordset();
        return StepOutcome::RoutineFailed;
      }
    }
    konwerter::Probe(QStringLiteral("SetDatabaseVersion"));
    SetDatabaseVersion(database, entry.version);
    transaction.Commit();
    return StepOutcome::Done;
  } catch (const db::Error& e) {
    CloseRecordset();
    vb::MsgBox(e.Description(), vb::vbExclamation);
  } catch (const std::exception& e) {
    CloseRecordset();
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbExclamation);
  }
  return StepOutcome::Error;
}

bool RunLadder(db::Database& database, long storedVersion, long upTo, const QString& backup,
               QString* summary) {
  long reached = storedVersion;
  // Where the file stands on the disk.
  long committed = storedVersion;
  const auto stopped = [&](long failedAt) {
    if (summary) *summary = StoppedSummary(failedAt, committed, backup);
    return false;
  };
  // Writes the steps done so far; false (and the engine's error shown)
  // when they cannot be written.
  const auto commit = [&](Run& run, bool goOn) {
    try {
      if (!run.Commit(goOn))
        throw db::Error(db::errDiskError, QStringLiteral("Nie można zapisać bazy danych."));
    } catch (const db::Error& e) {
      vb::MsgBox(e.Description(), vb::vbExclamation);
      return false;
    }
    committed = reached;
    return true;
  };
  ForgetCopiesOfDoneSteps(storedVersion);
  Run run(database);
  for (const konwerter::LadderEntry& entry : konwerter::Ladder()) {
    if (storedVersion >= entry.version) continue;
    if (entry.version > upTo) break;
    if (RunStep(database, entry) != StepOutcome::Done) {
      // The steps before it stay. Unless the engine undid the whole run
      // since its last commit: the file then stands where that left it.
      if (database.TransactionDepth() == 1) commit(run, false);
      return stopped(entry.version);
    }
    reached = entry.version;
    if (!g_keptTemplates.isEmpty()) {
      if (!commit(run, true)) return stopped(entry.version);
      konwerter::Probe(QStringLiteral("Committed"));
      ForgetKeptTemplates();
    }
  }
  if (!commit(run, false)) return stopped(reached);
  return true;
}

}  // namespace

namespace {

// An index of one field named as the field, unless the table has one on
// that field or by that name already. A file without the table needs none.
void EnsureFieldIndex(db::Database& database, const QString& table, const QString& field) {
  if (!database.TableExists(table)) return;
  for (const db::IndexDef& index : database.Indexes(table))
    if (index.fields == QStringList{field} || index.name.compare(field, Qt::CaseInsensitive) == 0) return;
  database.CreateIndex(table, {field, {field}});
}

}  // namespace

void EnsureLineIndex(db::Database& database) {
  EnsureFieldIndex(database, QStringLiteral("faktury_pola"), QStringLiteral("kat"));
}

void EnsureLookupIndexes(db::Database& database) {
  EnsureLineIndex(database);
  EnsureFieldIndex(database, QStringLiteral("faktury"), QStringLiteral("numer"));
  EnsureFieldIndex(database, QStringLiteral("faktury"), QStringLiteral("korekta_numer"));
  EnsureFieldIndex(database, QStringLiteral("faktury"), QStringLiteral("korekta_data"));
  EnsureFieldIndex(database, QStringLiteral("faktury"), QStringLiteral("id_kontrahent"));
  EnsureFieldIndex(database, QStringLiteral("faktury"), QStringLiteral("data_wystawienia"));
  EnsureFieldIndex(database, QStringLiteral("zamowienia"), QStringLiteral("numer"));
  EnsureFieldIndex(database, QStringLiteral("zamowienia"), QStringLiteral("data"));
  EnsureFieldIndex(database, QStringLiteral("magazyn_dokumenty"), QStringLiteral("data"));
  EnsureFieldIndex(database, QStringLiteral("kasa_item"), QStringLiteral("numer"));
  EnsureFieldIndex(database, QStringLiteral("kasa_item"), QStringLiteral("pozycja_nr"));
  EnsureFieldIndex(database, QStringLiteral("zamowienia_pola"), QStringLiteral("id_parent"));
  EnsureFieldIndex(database, QStringLiteral("terminarz"), QStringLiteral("data"));
  EnsureFieldIndex(database, QStringLiteral("terminarz"), QStringLiteral("cykl"));
}

QString BackupCopyPath(const QString& path, const QDate& day) {
  // The system's short date (yyyy-mm-dd) without its "-".
  const QString date = vb::FormatDate(day, QStringLiteral("yyyy-mm-dd")).remove(u'-');
  QString copy = path + u'.' + date + QStringLiteral(".KopiaZapasowa");
  for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
    copy = path + u'.' + date + u'.' + QString::number(n) + QStringLiteral(".KopiaZapasowa");
  return copy;
}

void SetDatabaseVersion(db::Database& database, long version) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("opcje_dane_firmy"));
  rs->Edit();  // no company row: the layer's "no current record"
  rs->SetField(QStringLiteral("wersja"), qlonglong(version));
  rs->Update();
  rs->Close();
}

bool RunUpgradeSteps(db::Database& database, long storedVersion, long upTo, QString* summary) {
  return RunLadder(database, storedVersion, upTo, QString(), summary);
}

bool UpgradeDatabase(db::Database& database, long version, const QString& path, QString* summary) {
  if (version == CurrentDatabaseVersion) {
    ForgetCopiesOfDoneSteps(version);
    EnsureLookupIndexes(database);
    return true;
  }
  if (version > CurrentDatabaseVersion) {
    vb::MsgBox(QStringLiteral("Wersja bazy danych jest nowsza niż wersja programu Kolvane. "
                              "Zainstaluj nowszą wersję programu."),
               vb::vbExclamation);
    return false;
  }
  QString backup;
  QString cause;
  if (!MakeBackupCopy(database, path, version, &backup, &cause)) {
    if (summary)
      *summary =
          QStringLiteral(
              "Nie udało się wykonać kopii zapasowej bazy danych, więc aktualizacja nie została rozpoczęta. "
              "Baza danych nie została zmieniona.\r\nOpis: ") +
          cause;
    return false;
  }
  return RunLadder(database, version, CurrentDatabaseVersion, backup, summary);
}

namespace konwerter {

const std::vector<LadderEntry>& Ladder() {
  // Every version of the old program's ladder, ascending; 321 twice, as the
  // old program stored it twice. A file of a version between two entries
  // (19 to 29) runs from the next one; a negative one runs like 0.
  static const std::vector<LadderEntry> ladder = {
      {3,
       {{"ConvertToVersion_3_Notatki", ConvertToVersion_3_Notatki},
        {"ConvertToVersion_3_KontrahenciKontakt", ConvertToVersion_3_KontrahenciKontakt},
        {"ConvertToVersion_3_Wersja", ConvertToVersion_3_Wersja}}},
      {4,
       {{"ConvertToVersion_4_Rodzaj", ConvertToVersion_4_Rodzaj},
        {"faktury.rodzaj", EveryInvoiceASale},
        {"ConvertToVersion_4_IdKontrahent", ConvertToVersion_4_IdKontrahent},
        {"ConvertToVersion_4_IdTowar", ConvertToVersion_4_IdTowar},
        {"ConvertToVersion_4_InneOpcje", ConvertToVersion_4_InneOpcje},
        {"inne_opcje", FirstSettingsList},
        {"ConvertToVersion_4_Opis", ConvertToVersion_4_Opis}}},
      {5, {{"ConvertToVersion_5", ConvertToVersion_5}}},
      {6, {{"ConvertToVersion_6", ConvertToVersion_6}, {"faktury.mini", DateFormsOff}}},
      {7, {{"ConvertToVersion_7", ConvertToVersion_7}}},
      {8, {{"inne_opcje", SettingsListExtended}}},
      {9, {{"inne_opcje", SettingsListWithoutFractions}}},
      {10, {{"ConvertToVersion_10", ConvertToVersion_10}, {"faktury.is_termin", EveryInvoiceWithDueDate}}},
      {11,
       {{"ConvertToVersion_11_Dod", ConvertToVersion_11_Dod},
        {"ConvertToVersion_11_Zaplacono", ConvertToVersion_11_Zaplacono},
        {"dod", FirstPrintOptions}}},
      {12, {{"dod", PrintOptionsExtended}}},
      {13, {{"ConvertToVersion_13", ConvertToVersion_13}, {"faktury.szablon", NoInvoiceATemplate}}},
      {14, {{"ConvertToVersion_14", ConvertToVersion_14}}},
      {15, {{"opcje_sposob.id", PaymentMethodsKeyOnce}}},
      {16, {{"ConvertToVersion_16", ConvertToVersion_16}}},
      {17, {{"opcje_dane_firmy.logo", CompanyLogoOnce}}},
      {18,
       {{"dod", PrintOptionsEighth},
        {"ConvertToVersion_18_Osoby", ConvertToVersion_18_Osoby},
        {"CreateTable_osoby_wyst", CreateTable_osoby_wyst},
        {"links", HomePageLink}}},
      {30,
       {{"CreateField_kontakty_kat", CreateField_kontakty_kat},
        {"CreateTable_kategorie_kontakty", CreateTable_kategorie_kontakty},
        {"CreateField_kategorie_kontrahenci_id_kat", CreateField_kategorie_kontrahenci_id_kat},
        {"CreateField_towar_rodzaj", CreateField_towar_rodzaj},
        {"CreateField_kategorie_towar_id_kat", CreateField_kategorie_towar_id_kat},
        {"CreateField_terminarz_przedawnienie", CreateField_terminarz_przedawnienie},
        {"CreateField_towar_stan", CreateField_towar_stan},
        {"CreateTable_terminarz_zalegle", CreateTable_terminarz_zalegle},
        {"CreateTable_szablony_drukow", CreateTable_szablony_drukow},
        {"CreateTable_magazyn_dokumenty", CreateTable_magazyn_dokumenty},
        {"CreateTable_magazyn_dokumenty_numery", CreateTable_magazyn_dokumenty_numery},
        {"CreateTable_magazyn_dokumenty_pola", CreateTable_magazyn_dokumenty_pola},
        {"CreateTable_magazyn_opcje", CreateTable_magazyn_opcje},
        {"AlterField_opcje_dane_firmy_inne_opcje", AlterField_opcje_dane_firmy_inne_opcje},
        {"CreateField_faktury_pola_indeks", CreateField_faktury_pola_indeks},
        {"AlterField_faktury_pola_id_towar", AlterField_faktury_pola_id_towar},
        {"CreateIndex_osoby_wyst_id", CreateIndex_osoby_wyst_id},
        {"CreateField_opcje_dane_firmy_wyglad", CreateField_opcje_dane_firmy_wyglad},
        {"inne_opcje", SettingsKeyLines}}},
      {31, {{"CreateField_faktury_zaplacono_ile", CreateField_faktury_zaplacono_ile}}},
      {302,
       {{"CreateField_opcje_dane_firmy_waluta", CreateField_opcje_dane_firmy_waluta},
        {"CreateField_szablony_drukow_kontrahenci_one", CreateField_szablony_drukow_kontrahenci_one},
        {"CreateField_faktury_pola_korekta_nazwa", CreateField_faktury_pola_korekta_nazwa},
        {"CreateField_faktury_korekta_data_otrzymania", CreateField_faktury_korekta_data_otrzymania},
        {"faktury.korekta_data_otrzymania", PurchaseCorrectionsReceived},
        {"inne_opcje", InvoiceListColumnsAndCurrency},
        {"szablony_drukow.kontrahenci_one", OneContractorTemplate}}},
      {303,
       {{"AlterField_terminarz_tresc", AlterField_terminarz_tresc},
        {"CreateField_opcje_dane_firmy_osoba_last", CreateField_opcje_dane_firmy_osoba_last}}},
      {310, {{"ConvertToVersion_310", ConvertToVersion_310}, {"magazyn_headers", WarehouseListWidth}}},
      {316, {{"ConvertToVersion_316", ConvertToVersion_316}}},
      {317, {{"ConvertToVersion_317", ConvertToVersion_317}}},
      {318, {{"ConvertToVersion_318", ConvertToVersion_318}}},
      {319, {{"RewriteInvoiceTemplateFooters", RewriteInvoiceTemplateFooters}}},
      {320, {{"ConvertToVersion_320", ConvertToVersion_320}}},
      {321, {{"ConvertToVersion_321", ConvertToVersion_321}}},
      {321, {}},
      {322, {{"ConvertToVersion_322", ConvertToVersion_322}}},
      {331, {{"ConvertToVersion_331_3", ConvertToVersion_331_3}}},
      {3040007, {{"ConvertToVersion_3_040_007", ConvertToVersion_3_040_007}}},
      {3051000, {{"ConvertToVersion_3_051_000", ConvertToVersion_3_051_000}}},
      {3052009, {{"ConvertToVersion_3_052_009", ConvertToVersion_3_052_009}}},
      {3060000, {{"ConvertToVersion_3_060_000", ConvertToVersion_3_060_000}}},
      {3060003, {{"ConvertToVersion_3_060_003", ConvertToVersion_3_060_003}}},
      {3090000, {{"ConvertToVersion_3_090_000", ConvertToVersion_3_090_000}}},
      {3094004,
       {{"dod_sprzedawca", AdditionalDataFlag}, {"ConvertToVersion_3_094_004", ConvertToVersion_3_094_004}}},
      {3095000, {{"ConvertToVersion_3_095_000", ConvertToVersion_3_095_000}}},
      {3098000, {{"ConvertToVersion_3_098_000", ConvertToVersion_3_098_000}}},
      {3098001, {{"ConvertToVersion_3_098_001", ConvertToVersion_3_098_001}}},
      {3098002, {{"3098002", InvoicesInOwnCurrency}}},
      {3098003, {{"ConvertToVersion_3_098_003", ConvertToVersion_3_098_003}}},
      {3098004, {{"ConvertToVersion_3_098_004", ConvertToVersion_3_098_004}}},
      {3099000, {{"ConvertToVersion_3_099_000", ConvertToVersion_3_099_000}}},
      {3099001, {{"ConvertToVersion_3_099_001", ConvertToVersion_3_099_001}}},
      {3099002, {{"ConvertToVersion_3_099_002", ConvertToVersion_3_099_002}}},
      {4000000, {{"ConvertToVersion_4_000_000", ConvertToVersion_4_000_000}}},
      {4000001, {{"4000001", ConvertToVersion_4_000_001}}},
      {4000002, {{"4000002", ConvertToVersion_4_000_002}}},
      {4000003, {{"4000003", ConvertToVersion_4_000_003}}},
      {4000004, {{"4000004", ConvertToVersion_4_000_004}}},
      {4000005, {{"4000005", ConvertToVersion_4_000_005}}},
      {4000006,
       {{"addfield", AddInvoiceAddField},
        {"ConvertToVersion_4_000_006_Events", ConvertToVersion_4_000_006_Events},
        {"ConvertToVersion_4_000_006_Rabaty", ConvertToVersion_4_000_006_Rabaty}}},
      {4000007, {{"4000007", VatColumnsToText}}},
      {4000008, {{"4000008", ConvertToVersion_4_000_008}}},
      {4000009, {{"4000009", ConvertToVersion_4_000_009}}},
      {4000010, {{"4000010", ConvertToVersion_4_000_010}}},
      {4000011, {{"4000011", ConvertToVersion_4_000_011}}},
      {4000012, {{"4000012", ConvertToVersion_4_000_012}}},
      {4000013, {{"4000013", ConvertToVersion_4_000_013}}},
      {4000014, {{"CreateTable_Zamowienia", CreateTable_Zamowienia}}},
      {4000015, {{"4000015", VatColumnsToText}}},
      {5000000, {{"ConvertToVersion_5_000_000", ConvertToVersion_5_000_000}}},
      {5002000, {{"ConvertToVersion_5_002_000", ConvertToVersion_5_002_000}}},
      {5002002, {{"ConvertToVersion_5_002_002", ConvertToVersion_5_002_002}}},
      {5003000, {{"ConvertToVersion_5_003_000", ConvertToVersion_5_003_000}}},
      {5003001, {}},
      {5003002, {}},
      {5003003, {{"ConvertToVersion_5_003_003", ConvertToVersion_5_003_003}}},
      {5003004, {{"IsFirstRun", FirstRunFlag}}},
  };
  return ladder;
}

// ---- The step form ------------------------------------------------------------------

void Probe(const QString& part) {
  if (UpgradeStepProbe) UpgradeStepProbe(g_runningVersion, part);
}

void AddColumns(db::Database& database, const QString& table,
                std::initializer_list<companydb::Column> columns) {
  // Added together: the table's rows are written once for all of them.
  QVector<db::FieldDef> fields;
  for (const companydb::Column& column : columns) {
    fields.append(companydb::MakeField(column));
    Probe(QStringLiteral("AddField %1.%2").arg(table, fields.last().name));
  }
  database.AddFields(table, fields);
}

void AddIndexTo(db::Database& database, const QString& table, const companydb::Index& index) {
  Probe(QStringLiteral("AddIndex %1.%2").arg(table, QString::fromLatin1(index.name)));
  db::IndexDef def;
  def.name = QString::fromLatin1(index.name);
  def.fields = QStringList{QString::fromLatin1(index.field)};
  def.primary = index.primary;
  def.unique = index.unique;
  database.CreateIndex(table, def);
}

void CreateTableLast(db::Database& database, const QString& table,
                     std::initializer_list<companydb::Column> columns,
                     std::initializer_list<companydb::Index> indexes) {
  Probe(QStringLiteral("CreateTable %1").arg(table));
  database.CreateTable(companydb::MakeTable(table, columns, indexes));
}

void WriteSeedRows(db::Database& database, const QString& table, const std::vector<SeedRow>& rows) {
  Probe(QStringLiteral("Seed %1").arg(table));
  CurrentRecordset = database.OpenRecordset(table);
  for (const SeedRow& row : rows) {
    CurrentRecordset->AddNew();
    for (const auto& [name, value] : row) CurrentRecordset->SetField(QString::fromLatin1(name), value);
    CurrentRecordset->Update();
  }
  CloseRecordset();
}

void Execute(db::Database& database, const QString& statement) {
  Probe(statement);
  database.Execute(statement);
}

void RunScript(db::Database& database, const QString& script) {
  Probe(script);
  ExecuteScript(database, script);
}

void ChangeColumnType(db::Database& database, const QString& statement) {
  Probe(statement);
  AlterColumn(database, statement);
}

void ChangeColumnTypes(db::Database& database, const QStringList& statements) {
  QString table;
  QVector<db::FieldDef> fields;
  const auto change = [&] {
    if (!fields.isEmpty()) database.AlterFields(table, fields);
    fields.clear();
  };
  for (const QString& statement : statements) {
    Probe(statement);
    const auto [name, field] = ParseAlterColumn(statement);
    // The name is captured by its own reference: not every compiler lets a
    // lambda capture a structured binding.
    const bool again =
        std::any_of(fields.cbegin(), fields.cend(), [&column = field.name](const db::FieldDef& f) {
          return f.name.compare(column, Qt::CaseInsensitive) == 0;
        });
    if (again || name.compare(table, Qt::CaseInsensitive) != 0) {
      change();
      table = name;
    }
    fields.append(field);
  }
  change();
}

namespace {

struct Failure {
  int number = 0;
  QString description;
};

// Runs work; on an error closes the working recordset and gives the error.
bool Attempt(const std::function<void()>& work, Failure* failure) {
  try {
    work();
    return true;
  } catch (const db::Error& e) {
    failure->number = e.Number();
    failure->description = e.Description();
  } catch (const std::exception& e) {
    failure->description = QString::fromUtf8(e.what());
  }
  CloseRecordset();
  return false;
}

// Errors after which the transaction of the step cannot go on.
bool EndsTheTransaction(const db::Error& e, db::Database& database, int depth) {
  return e.Number() == db::errDiskError || e.Number() == db::errLocked || database.TransactionDepth() < depth;
}

}  // namespace

bool WithErrorBox(const QString& label, const std::function<void()>& work) {
  Failure failure;
  if (Attempt(work, &failure)) return true;
  vb::MsgBox(label + u'\r' + QString::number(failure.number) + u'\r' + failure.description, vb::vbOKOnly);
  return false;
}

bool WithCriticalBox(const std::function<void()>& work, const QString& prefix) {
  Failure failure;
  if (Attempt(work, &failure)) return true;
  vb::MsgBox(prefix + failure.description, vb::vbCritical);
  return false;
}

void SkippingRowError(db::Database& database, const std::function<void()>& work, db::Recordset* editing) {
  const int depth = database.TransactionDepth();
  const auto cancel = [editing] {
    if (!editing) return;
    try {
      editing->CancelUpdate();
    } catch (const std::exception&) {
      // Nothing was being edited.
    }
  };
  try {
    db::Transaction savepoint(database);
    work();
    savepoint.Commit();
  } catch (const db::Error& e) {
    cancel();
    if (EndsTheTransaction(e, database, depth)) throw;
  } catch (const std::exception&) {
    cancel();
  }
}

void EditEveryRow(db::Database& database, const QString& table,
                  const std::function<bool(db::Recordset& row)>& edit) {
  Probe(QStringLiteral("Edit %1").arg(table));
  CurrentRecordset = database.OpenRecordset(table);
  for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
    CurrentRecordset->Edit();
    if (edit(*CurrentRecordset))
      CurrentRecordset->Update();
    else
      CurrentRecordset->CancelUpdate();
  }
  CloseRecordset();
}

void EditEveryRow(db::Database& database, const QString& table, const QStringList& columns,
                  const std::function<bool(db::Database::EditedRow& row)>& edit) {
  Probe(QStringLiteral("Edit %1").arg(table));
  database.EditRows(table, columns, edit);
}

void EditCompanyRow(db::Database& database, const QString& what,
                    const std::function<void(db::Recordset& row)>& edit) {
  Probe(QStringLiteral("Edit opcje_dane_firmy.") + what);
  CurrentRecordset = database.OpenRecordset(QStringLiteral("opcje_dane_firmy"));
  CurrentRecordset->Edit();
  edit(*CurrentRecordset);
  CurrentRecordset->Update();
  CloseRecordset();
}

void EditCompanyText(db::Database& database, const char* column,
                     const std::function<QString(const QString&)>& edit) {
  const QString name = QString::fromLatin1(column);
  EditCompanyRow(database, name,
                 [&](db::Recordset& row) { row.SetField(name, edit(NzStr(row.Field(name)))); });
}

void Rename(db::Database& database, const QString& table, const char* from, const char* to) {
  Probe(QStringLiteral("RenameField %1.%2").arg(table, QString::fromLatin1(from)));
  database.RenameField(table, QString::fromLatin1(from), QString::fromLatin1(to));
}

QString UserInvoiceTemplates() { return platform::SettingsFolder() + QStringLiteral("szablony/faktury"); }

QStringList UserTemplateFiles(const QString& folder) {
  QStringList files;
  for (const QString& path : ListFiles(folder, QString())) {
    // Whatever links lead there: the file itself, its folder or one above.
    if (platform::InProgramFolder(path)) continue;
    files << path;
  }
  return files;
}

TemplateEdit PlanTemplateEdit(const QString& path, const std::function<QByteArray(const QByteArray&)>& edit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    TemplateFileError(QStringLiteral("Nie można odczytać pliku %1.").arg(path));
  TemplateEdit planned{path, file.readAll(), QByteArray()};
  file.close();
  // An earlier run of this step that did not commit may have rewritten the
  // file already: it is then the rewrite of the copy that run kept.
  QFile kept(KeptTemplatePath(path));
  if (kept.open(QIODevice::ReadOnly) && edit(kept.readAll()) == planned.before) {
    g_keptTemplates << kept.fileName();
    planned.after = planned.before;
    return planned;
  }
  planned.after = edit(planned.before);
  return planned;
}

void WriteTemplateEdit(const TemplateEdit& edit) {
  if (edit.after == edit.before) return;
  QString error;
  const QString kept = KeptTemplatePath(edit.path);
  if (!platform::WriteFileAtomic(kept, edit.before, &error))
    TemplateFileError(error.isEmpty() ? QStringLiteral("Nie można zapisać pliku %1.").arg(kept) : error);
  g_keptTemplates << kept;
  const QFileInfo file(edit.path);
  const QString target = file.isSymLink() ? file.canonicalFilePath() : edit.path;
  platform::StagedFile staged;
  if (!staged.Write(target, edit.after, &error) || !staged.Replace(&error))
    TemplateFileError(error.isEmpty() ? QStringLiteral("Nie można zapisać pliku %1.").arg(edit.path) : error);
}

void SaveOptions(db::Database& database, std::initializer_list<std::pair<const char*, QString>> options) {
  Probe(QStringLiteral("SaveOption"));
  CurrentRecordset = database.OpenRecordset(QStringLiteral("options"));
  CurrentRecordset->SetIndex(QStringLiteral("nazwa"));
  for (const auto& [name, value] : options) SaveOption(QString::fromLatin1(name), value);
  CloseRecordset();
}

bool SkippingErrors(db::Database& database, std::initializer_list<std::function<void()>> operations) {
  for (const std::function<void()>& operation : operations) {
    const int depth = database.TransactionDepth();
    try {
      db::Transaction savepoint(database);
      operation();
      savepoint.Commit();
    } catch (const db::Error& e) {
      CloseRecordset();
      if (EndsTheTransaction(e, database, depth)) throw;
    } catch (const std::exception&) {
      CloseRecordset();
    }
  }
  return true;
}

}  // namespace konwerter
