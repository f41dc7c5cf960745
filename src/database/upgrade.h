#pragma once
// Bringing a company database opened by the login up to the program's
// schema version: the driver, its one ladder of version steps, the form that
// every step routine shares, and the version record.
//
// A step is a list of parts (schema routines of namespace konwerter, or the
// driver's own work) that runs in one savepoint with the version it
// records: a step that fails is rolled back whole, and a run that stops
// leaves the file in the state after the last completed step. The steps of
// one run share one transaction, written to the disk once at its end (and
// at the end of each step that rewrites the user's templates, which must be
// on the disk before the copies kept of the templates go): a run killed
// part way leaves the file as it was when the run began, or after the last
// such step. Before the first step the driver copies the file beside
// itself and checks the copy.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "database/tables_common.h"
#include "platform/db.h"

// database: the open company database; version: its stored schema version
// (0 when opcje_dane_firmy has no column wersja); path: its file. True when
// the file is at the program's version, already or after a complete run.
//  - A newer file gets the warning that the program is too old.
//  - Otherwise the backup copy is made and checked, then every step above
//    the stored version runs. A failed step shows its routine's box or the
//    driver's (the description, exclamation icon).
// On a failed backup or step, `summary` (when asked for) gets the Polish
// text for the login: where the upgrade stopped, at which version the file
// stays and where the copy is.
bool UpgradeDatabase(db::Database& database, long version, const QString& path, QString* summary = nullptr);

// The same ladder from `storedVersion` up to the entry `upTo`, without the
// backup copy, for the tests. True when every step ran.
bool RunUpgradeSteps(db::Database& database, long storedVersion, long upTo, QString* summary = nullptr);

// For tests: called before every part of a step (the version record
// included, as "SetDatabaseVersion") and before every operation of a step
// routine, with the step's version and the part's name or statement. A
// db::Error thrown here fails that part as the engine would.
extern std::function<void(long version, const QString& part)> UpgradeStepProbe;

// Calls the upgrade makes into the pages above it, set by InstallUpgrade().
struct UpgradeHookSet {
  // The net and gross sums of an invoice's lines (fields wnetto and
  // wbrutto), or nullptr after the invoice module's own box. Unset, the
  // step of version 5000000 fails as an engine error would.
  std::function<db::RecordsetPtr(db::Database& database, qint64 id)> MakeSumQuery;
};
extern UpgradeHookSet UpgradeHooks;

// Sets UpgradeHooks to the owners of its calls. The definition lives with
// the invoice module, whose routine it hands down; InstallModules() and the
// upgrade's tests call it.
void InstallUpgrade();

// The day the backup copy's name carries; the tests set it.
extern std::function<QDate()> UpgradeClock;

// The backup copy's name for `path` on `day`: "<path>.yyyymmdd.KopiaZapasowa",
// or the first free "<path>.yyyymmdd.<n>.KopiaZapasowa" (n = 2, 3, ...) when
// that name is taken.
QString BackupCopyPath(const QString& path, const QDate& day);

// Files made before the invoice lines had their lookup index (kat of
// faktury_pola) get it: without it every invoice total reads all the lines
// of the firm. Nothing is written when it is there.
void EnsureLineIndex(db::Database& database);
// The line index and the indexes the saves look a number up by: an invoice's
// number (faktury.numer), a correction's number and date (faktury.korekta_numer,
// faktury.korekta_data: the free-number check and the period the offer
// reads), a cash document's number and its place in its report
// (kasa_item.numer, kasa_item.pozycja_nr), and an order's lines by their
// order (zamowienia_pola.id_parent). Without them the check that a number is
// free reads every invoice or every document of the firm, and an order's
// save every order line.
void EnsureLookupIndexes(db::Database& database);

// Writes `version` into opcje_dane_firmy.wersja of the company row (the
// first row). Throws db::Error (no row, no column).
void SetDatabaseVersion(db::Database& database, long version);

namespace konwerter {

// A schema routine: True when its work is done; False after it has shown
// its own box.
using Routine = bool (*)(db::Database& database);

// One part of a step: its name (for the probe) and its routine.
struct StepPart {
  const char* name;
  Routine routine;
};

// One entry of the ladder: the version it brings the file to and the parts
// of its step, in order.
struct LadderEntry {
  qint32 version;
  std::vector<StepPart> parts;
};

// The whole ladder, ascending.
const std::vector<LadderEntry>& Ladder();

// ---- The step form -----------------------------------------------------------------

// Calls the probe with the running step's version.
void Probe(const QString& part);

// Operations the routines are made of; each calls the probe first with its
// own name ("AddField kontrahenci.symbol", the statement itself).
// Columns added to an existing table, in order (not required unless the
// column says so; text as its column gives the zero-length rule).
void AddColumns(db::Database& database, const QString& table,
                std::initializer_list<companydb::Column> columns);
void AddIndexTo(db::Database& database, const QString& table, const companydb::Index& index);
// A table created from its definition; it is appended after the others.
void CreateTableLast(db::Database& database, const QString& table,
                     std::initializer_list<companydb::Column> columns,
                     std::initializer_list<companydb::Index> indexes = {});
// Seed rows written through CurrentRecordset: each row a list of column
// names and values.
using SeedRow = std::vector<std::pair<const char*, QVariant>>;
void WriteSeedRows(db::Database& database, const QString& table, const std::vector<SeedRow>& rows);
// One statement; a script of statements (CR LF separated); a Jet column-type
// change ("ALTER TABLE t ALTER COLUMN c <type> NULL").
void Execute(db::Database& database, const QString& statement);
void RunScript(db::Database& database, const QString& script);
void ChangeColumnType(db::Database& database, const QString& statement);
// Such changes one after the other, each probed first; those of one table
// that follow each other are made in one rebuild of it (Database::
// AlterFields), which leaves the table the changes one by one leave.
void ChangeColumnTypes(db::Database& database, const QStringList& statements);

// The failure forms. Each leaves no recordset open after a failure.
// 1. The common box: `label`, CR, the error number, CR and the description,
//    OK only and no icon; False.
bool WithErrorBox(const QString& label, const std::function<void()>& work);
// 2. The description alone (after `prefix`), with the critical icon; False.
bool WithCriticalBox(const std::function<void()>& work, const QString& prefix = QString());
// 3. Every operation in its own savepoint, a failing one skipped (nothing of
//    it stays); always True. An error that ends the transaction itself (disk
//    full, an I/O error) is never skipped: it reaches the driver.
bool SkippingErrors(db::Database& database, std::initializer_list<std::function<void()>> operations);
// 4. No handler: the routine lets the error reach the driver.

// One row's work inside the third form: in a savepoint of its own, a
// failure skipped with nothing of it left (the edit of `editing` cancelled);
// the recordsets stay open. Errors that end the transaction reach the
// driver.
void SkippingRowError(db::Database& database, const std::function<void()>& work,
                      db::Recordset* editing = nullptr);

// Walks a whole table in stored order through CurrentRecordset, editing
// each row with `edit` (which tells whether it changed anything; only a
// changed row is written), then closes it.
void EditEveryRow(db::Database& database, const QString& table,
                  const std::function<bool(db::Recordset& row)>& edit);
// The same walk for an edit of a few columns that reads nothing else of
// the row: in one statement (Database::EditRows), with the same result and
// the same probe.
void EditEveryRow(db::Database& database, const QString& table, const QStringList& columns,
                  const std::function<bool(db::Database::EditedRow& row)>& edit);
// The company row (the first row) edited by `edit` and saved; `what` names
// it for the probe. Throws without a company row.
void EditCompanyRow(db::Database& database, const QString& what,
                    const std::function<void(db::Recordset& row)>& edit);
// The company row's (the first row's) text column with `edit` applied; a
// Null reads as "". Throws without a company row.
void EditCompanyText(db::Database& database, const char* column,
                     const std::function<QString(const QString&)>& edit);
// A column renamed in the table's definition; its values stay.
void Rename(db::Database& database, const QString& table, const char* from, const char* to);
// The folder of the user's own invoice templates (the settings folder's
// szablony/faktury). The program's templates beside the executable are in
// today's form, and the upgrade never writes them.
QString UserInvoiceTemplates();
// The user's invoice templates a step rewrites: the plain files of
// `folder` in name order. A file that lies in the program folder, whatever
// symbolic links lead there (on the file, on `folder` or on a folder above
// it), is left out: the upgrade never writes the program's own files.
QStringList UserTemplateFiles(const QString& folder);
// One template's rewrite by the running step: its content now and after.
struct TemplateEdit {
  QString path;
  QByteArray before;
  QByteArray after;  // equal to `before` when nothing is to be written
};
// Reads the template (throws std::runtime_error with the Polish text when
// it cannot be read) and works out its new content through `edit`. A file
// that an interrupted run of the same step has already rewritten (its
// content is `edit` of the copy that run kept, see WriteTemplateEdit) is
// left as it is, so that every rewrite is done once however often the step
// runs.
TemplateEdit PlanTemplateEdit(const QString& path, const std::function<QByteArray(const QByteArray&)>& edit);
// Writes a planned rewrite: the content before it is kept beside the file
// (a hidden copy of the step's own) until the step commits, then the file
// is replaced through a hidden temporary file and a rename; a link is
// written through to its file. Throws std::runtime_error with the Polish
// text when a file cannot be written.
void WriteTemplateEdit(const TemplateEdit& edit);

// Writes options through SaveOption on "options" opened with its index
// "nazwa" in CurrentRecordset (each write reports its own failure).
void SaveOptions(db::Database& database, std::initializer_list<std::pair<const char*, QString>> options);

// ---- Versions 3 to 303 (upgrade_3.cpp) ----------------------------------------------

// Each routine shows the common box with its own label and returns False on
// a failure; the driver's own parts of these steps throw to the driver.
// 3: the contractors' notes, their contact persons, the version column.
bool ConvertToVersion_3_Notatki(db::Database& database);
bool ConvertToVersion_3_KontrahenciKontakt(db::Database& database);
bool ConvertToVersion_3_Wersja(db::Database& database);
// 4: invoice kinds (every stored invoice a sale), the contractor and goods
// references, the settings list and the goods' Memo description.
bool ConvertToVersion_4_Rodzaj(db::Database& database);
bool EveryInvoiceASale(db::Database& database);
bool ConvertToVersion_4_IdKontrahent(db::Database& database);
bool ConvertToVersion_4_IdTowar(db::Database& database);
bool ConvertToVersion_4_InneOpcje(db::Database& database);
bool FirstSettingsList(db::Database& database);
bool ConvertToVersion_4_Opis(db::Database& database);
// 5: the goods' gross price as text.
bool ConvertToVersion_5(db::Database& database);
// 6: the month-and-year forms of the sale date and the payment term.
bool ConvertToVersion_6(db::Database& database);
bool DateFormsOff(db::Database& database);
// 7: invoice-line quantities as Double.
bool ConvertToVersion_7(db::Database& database);
// 8 and 9: two more list values; the decimal parts out of the list.
bool SettingsListExtended(db::Database& database);
bool SettingsListWithoutFractions(db::Database& database);
// 9's edit of the text alone: every decimal part (from a "," up to the next
// ";" or the end) removed.
QString WithoutFractions(QString text);
// 10: the due-date flag, set on every stored invoice.
bool ConvertToVersion_10(db::Database& database);
bool EveryInvoiceWithDueDate(db::Database& database);
// 11 and 12: the print-option lists and the paid flag of invoices.
bool ConvertToVersion_11_Dod(db::Database& database);
bool ConvertToVersion_11_Zaplacono(db::Database& database);
bool FirstPrintOptions(db::Database& database);
bool PrintOptionsExtended(db::Database& database);
// 13: invoice templates (no stored invoice is one).
bool ConvertToVersion_13(db::Database& database);
bool NoInvoiceATemplate(db::Database& database);
// 14 and 15: the payment methods' counter key; 15 again only without it.
bool ConvertToVersion_14(db::Database& database);
bool PaymentMethodsKeyOnce(db::Database& database);
// 16 and 17: the precision flag and the logo; 17 again only without logo.
bool ConvertToVersion_16(db::Database& database);
bool CompanyLogoOnce(db::Database& database);
// 18: one more print option, the issuing persons and their table, and the
// link to the program's home page.
bool PrintOptionsEighth(db::Database& database);
bool ConvertToVersion_18_Osoby(db::Database& database);
bool CreateTable_osoby_wyst(db::Database& database);
bool HomePageLink(db::Database& database);
// 30: contact categories, category trees, goods kinds and stock, the
// reminder log, print-template choices, the warehouse, the settings text as
// Memo, line indexes, goods ids as text, the issuers' key and the colour
// scheme; then the settings text in its key-line form.
bool CreateField_kontakty_kat(db::Database& database);
bool CreateTable_kategorie_kontakty(db::Database& database);
bool CreateField_kategorie_kontrahenci_id_kat(db::Database& database);
bool CreateField_towar_rodzaj(db::Database& database);
bool CreateField_kategorie_towar_id_kat(db::Database& database);
bool CreateField_terminarz_przedawnienie(db::Database& database);
bool CreateField_towar_stan(db::Database& database);
bool CreateTable_terminarz_zalegle(db::Database& database);
bool CreateTable_szablony_drukow(db::Database& database);
bool CreateTable_magazyn_dokumenty(db::Database& database);
bool CreateTable_magazyn_dokumenty_numery(db::Database& database);
bool CreateTable_magazyn_dokumenty_pola(db::Database& database);
bool CreateTable_magazyn_opcje(db::Database& database);
bool AlterField_opcje_dane_firmy_inne_opcje(db::Database& database);
bool CreateField_faktury_pola_indeks(db::Database& database);
bool AlterField_faktury_pola_id_towar(db::Database& database);
bool CreateIndex_osoby_wyst_id(db::Database& database);
bool CreateField_opcje_dane_firmy_wyglad(db::Database& database);
bool SettingsKeyLines(db::Database& database);
// 31: the paid amount of invoices.
bool CreateField_faktury_zaplacono_ile(db::Database& database);
// 302: the company's currency, the one-contractor template, correction
// columns of lines and the receipt date of corrections; then the purchase
// corrections' receipt dates, the invoice list's new columns, currency 0
// and the one-contractor template's default.
bool CreateField_opcje_dane_firmy_waluta(db::Database& database);
bool CreateField_szablony_drukow_kontrahenci_one(db::Database& database);
bool CreateField_faktury_pola_korekta_nazwa(db::Database& database);
bool CreateField_faktury_korekta_data_otrzymania(db::Database& database);
bool PurchaseCorrectionsReceived(db::Database& database);
bool InvoiceListColumnsAndCurrency(db::Database& database);
bool OneContractorTemplate(db::Database& database);
// 302's edit of the settings text alone.
QString WithInvoiceListColumns(QString text);
// 303: the scheduler's text as Memo; the last issuing person and payment.
bool AlterField_terminarz_tresc(db::Database& database);
bool CreateField_opcje_dane_firmy_osoba_last(db::Database& database);

// The settings list that 4 writes, and the settings text that 30 writes.
extern const char kFirstSettingsList[];
extern const char kSettingsKeyLines[];
// The link row that 18 adds (4000003 replaces every link).
extern const char kHomePageName[];
extern const char kHomePageAddress[];

// ---- Versions 310 to 3060003 (upgrade_310.cpp) ------------------------------------

// The contractor's name, address and tax number of warehouse documents.
bool ConvertToVersion_310(db::Database& database);
// The driver's own step of 310: the fourth column of the warehouse list
// 2400 wide in the stored settings text.
bool WarehouseListWidth(db::Database& database);
// The goods' name as Memo and their stock as text.
bool ConvertToVersion_316(db::Database& database);
// The goods' margin and the invoice lines' discount.
bool ConvertToVersion_317(db::Database& database);
// The correction method of invoices.
bool ConvertToVersion_318(db::Database& database);
// The driver's own step of 319: every user's invoice template ends with
// today's footer block, cut at its first "do_zaplaty_cap". Throws on a file
// that cannot be read or replaced; those replaced before it stay so.
bool RewriteInvoiceTemplateFooters(db::Database& database);
// The remarks of warehouse documents.
bool ConvertToVersion_320(db::Database& database);
// The goods reference of warehouse-document lines.
bool ConvertToVersion_321(db::Database& database);
// The eighth column proportion of the user's invoice templates, the gross
// price and VAT rate of warehouse-document lines, and their stored lines
// linked to their goods by name.
bool ConvertToVersion_322(db::Database& database);
// The company's flag of exact invoice sums.
bool ConvertToVersion_331_3(db::Database& database);
// Column widenings; errors skipped.
bool ConvertToVersion_3_040_007(db::Database& database);
bool ConvertToVersion_3_051_000(db::Database& database);
bool ConvertToVersion_3_052_009(db::Database& database);
bool ConvertToVersion_3_060_000(db::Database& database);
// The scheduler's contractor and done flag.
bool ConvertToVersion_3_060_003(db::Database& database);

// The fifteen lines that end every invoice template after 319, each with
// its CR LF.
extern const char kInvoiceFooterBlock[];

// ---- Versions 3090000 to 3099002 (upgrade_3090000.cpp) ------------------------------

// The company's stamp flag.
bool ConvertToVersion_3_090_000(db::Database& database);
// The driver's own step of 3094004: one more flag of the additional seller
// and buyer data.
bool AdditionalDataFlag(db::Database& database);
// The invoices' own summation mode ("1" for the stored ones).
bool ConvertToVersion_3_094_004(db::Database& database);
// The company's place of issue.
bool ConvertToVersion_3_095_000(db::Database& database);
// The invoices' currency columns, first form and today's.
bool ConvertToVersion_3_098_000(db::Database& database);
bool ConvertToVersion_3_098_001(db::Database& database);
// The driver's own step of 3098002: every invoice in the firm's currency.
bool InvoicesInOwnCurrency(db::Database& database);
// The currency columns of warehouse documents.
bool ConvertToVersion_3_098_003(db::Database& database);
// The company's automatic rate offer.
bool ConvertToVersion_3_098_004(db::Database& database);
// Service orders and statements in their first layout, and their lists'
// entries in the settings text.
bool ConvertToVersion_3_099_000(db::Database& database);
// Their kind column, and the options table with its seven rows.
bool ConvertToVersion_3_099_001(db::Database& database);
// Wider postal codes, statement lines, the firm's bank accounts, export
// prices and the pro-forma columns; errors skipped.
bool ConvertToVersion_3_099_002(db::Database& database);

// ---- Versions 4000000 to 4000015 (upgrade_4000000.cpp) ------------------------------

// The goods' shop flag and the shop password's option; the common box.
bool ConvertToVersion_4_000_000(db::Database& database);
// The driver's own steps of 4000001 to 4000005.
bool ConvertToVersion_4_000_001(db::Database& database);
bool ConvertToVersion_4_000_002(db::Database& database);
bool ConvertToVersion_4_000_003(db::Database& database);
bool ConvertToVersion_4_000_004(db::Database& database);
bool ConvertToVersion_4_000_005(db::Database& database);
// 4000006: the invoices' additional field (the driver's own), the
// contractors' events and the goods' discounts with their numeric columns,
// options and the user's invoice templates (each routine the critical box).
bool AddInvoiceAddField(db::Database& database);
bool ConvertToVersion_4_000_006_Events(db::Database& database);
bool ConvertToVersion_4_000_006_Rabaty(db::Database& database);
// The VAT-rate columns as text of 20 (4000007 and again 4000015).
bool VatColumnsToText(db::Database& database);
bool ConvertToVersion_4_000_008(db::Database& database);
bool ConvertToVersion_4_000_009(db::Database& database);
bool ConvertToVersion_4_000_010(db::Database& database);
bool ConvertToVersion_4_000_011(db::Database& database);
bool ConvertToVersion_4_000_012(db::Database& database);
bool ConvertToVersion_4_000_013(db::Database& database);
// The customer orders moved out of the statements; its own box.
bool CreateTable_Zamowienia(db::Database& database);

// The line inserted before each amount-in-words caption of a template.
inline constexpr char kTemplateAddLine[] = "tekstadd Tahoma;238;8;0;0;0;220;120;110;0";

// ---- Versions 5000000 to 5002002 (upgrade_5000000.cpp) ------------------------------

// Invoice totals and payments, the cash desk, list widths and the contacts
// as contractors; errors skipped.
bool ConvertToVersion_5_000_000(db::Database& database);
// Shop categories and list columns; no handler of its own.
bool ConvertToVersion_5_002_000(db::Database& database);
// Postal tables, invoice blocks' options and the two kinds of goods; no
// handler of its own.
bool ConvertToVersion_5_002_002(db::Database& database);

// ---- Versions 5003000 to 5003004 (upgrade_5003.cpp) --------------------------------

// Symbols of contractors, invoices and warehouse documents, and their list
// columns. No handler of its own.
bool ConvertToVersion_5_003_000(db::Database& database);
// The invoices' paid flag; errors skipped.
bool ConvertToVersion_5_003_003(db::Database& database);
// The driver's own step of 5003004: the first-run flag, and the lookup index
// of the invoice lines that a new file has.
bool FirstRunFlag(db::Database& database);

}  // namespace konwerter
