#pragma once
// A new company database: the file with its 45 tables and the first rows of
// the list-column, shop-category and postal tables (CreateCompanyDatabase),
// and the rows every new firm starts with (WriteCompanySeedRows).
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/db.h"

// Schema version a new file carries (opcje_dane_firmy.wersja).
inline constexpr qint32 CurrentDatabaseVersion = 5003004;

// The database password every company file is created and opened with. The
// files are not encrypted (see README); the value is kept for the callers'
// sake and can be changed as a program setting.
QString DatabasePassword();
void SetDatabasePassword(const QString& password);

// The database under creation: set by CreateCompanyDatabase for the time of
// the call and used by the table steps; empty otherwise.
extern std::unique_ptr<db::Database> NewDatabase;

// Creates a new company database file at `path` (a file that does not yet
// exist) with the whole schema and the seed scripts, all in one transaction,
// and closes it again. True on success. On failure the partial file is
// removed, the cause has been shown (a table step's box, or the creation's
// own box) and is also given in `cause` when asked for; false comes back.
bool CreateCompanyDatabase(const QString& path, QString* cause = nullptr);

// The tables of a new file, in their order of creation (45).
const QStringList& CompanyTableNames();

// The seed scripts kept as program resources (9502: list columns of lists
// 1 to 14; 9503: lists 15 and 16 and the postal rates), one statement a
// line, lines ended by CR LF. Empty for an unknown number.
QString LoadSeedScript(int number);

// Writes the rows a new firm starts with into `database` (the new file,
// open): the company row with the typed name, the folders, options, list
// widths, the bank account, the welcome entry, the news links, the invoice
// numbering row and the fixed lists. One transaction: a failure throws
// db::Error and leaves the file as it was.
void WriteCompanySeedRows(db::Database& database, const QString& firmName,
                          const QDateTime& now = platform::Now());

// A channel of the news list (table links): its name and its feed's address,
// a web address or a local file.
struct NewsLink {
  QString nazwa;
  QString adres;
};

// The column widths of four lists a new firm starts with (table sizes):
// the list's window and name, and its widths.
QList<QPair<QString, QString>> NewListWidths();

// The invoice blocks' options of a new firm (stamp, seller, buyer, and the
// VAT register's setting), in the order they are written.
QList<QPair<QString, QString>> InvoiceBlockOptions();

// Tables the creator builds after the table steps, for the upgrade steps
// that give an older file the same: the shop categories and list columns
// (kategorie_towar_mobile, opcje_kolumny_dzialy, opcje_kolumny), and the
// postal tables (post, post_kat, listy, listy_item). Throw db::Error.
void CreateListColumnTables(db::Database& database);
void CreatePostalTables(db::Database& database);
// Runs the seed script of that number (LoadSeedScript) on the database.
// Throws db::Error, also for a missing script.
void RunSeedScript(db::Database& database, int number);

namespace companydb {
// Definitions of tables that the upgrade creates in an older file under its
// own error boxes; the table steps of a new file use the same.
db::TableDef KontrahenciEventsTable();
db::TableDef TowarRabatyTable();
db::TableDef ZamowieniaTable();
db::TableDef SizesTable();
db::TableDef ZamowieniaPolaTable();
db::TableDef ZestawieniaPolaTable();
db::TableDef FirmaKontaTable();
db::TableDef OptionsTable();
}  // namespace companydb

// The news channels a new firm starts with, in their stored order: the tips
// file of the program folder, then four web feeds whose addresses are
// settings of the installation, Kolvane.ini [internet] kanal_wiadomosci,
// kanal_finanse, kanal_oprogramowanie and kanal_kolvane. The program ships
// no feed service, so by default their hosts are under the reserved
// top-level name ".example", where nothing answers and nothing is fetched
// from a stranger's host; the user sets real feeds in the channel manager.
// The upgrade of an older file takes its links from here too.
QList<NewsLink> SeedNewsLinks();

// The maker's site, under ".example" for the same reason: its news feed is
// the last seed link, and the upgrade adds its home page.
QString MakerSiteAddress();

// The settings text of a new firm (25 CR LF ended lines).
QString NewCompanySettingsText();
// The time of the welcome entry: the next full hour after `now`.
QDateTime WelcomeEntryTime(const QDateTime& now);

// For tests: called at the start of every table step with the table's name;
// a db::Error thrown here fails that step as an engine error would.
extern std::function<void(const QString& table)> TableStepProbe;

// The 38 table steps, in the order CreateCompanyDatabase runs them. Each
// creates its table on NewDatabase (with its own first rows where it has
// them) and returns true, or shows "Error Creating Database Table: " with
// the table, the error number and the description, and returns false. The
// payment and cash-desk steps build on the database they are given: the new
// file, or an older one that the upgrade brings up to date.
bool CreateTable_faktury();
bool CreateTable_faktury_opcje();
bool CreateTable_faktury_pola();
bool CreateTable_faktury_wplaty(db::Database& database);
bool CreateTable_kasa(db::Database& database);
bool CreateTable_kasa_item(db::Database& database);
bool CreateTable_kasa_raport(db::Database& database);
bool CreateTable_kategorie_kontrahenci();
bool CreateTable_kategorie_towar();
bool CreateTable_kontakty();
bool CreateTable_kontrahenci();
bool CreateTable_kontrahenci_kontakt();
bool CreateTable_links();
bool CreateTable_opcje_dane_firmy();
bool CreateTable_opcje_jm();
bool CreateTable_opcje_sposob();
bool CreateTable_opcje_vat();
bool CreateTable_terminarz();
bool CreateTable_tools();
bool CreateTable_towar();
bool CreateTable_osoby_wyst();
bool CreateTable_kategorie_kontakty();
bool CreateTable_terminarz_zalegle();
bool CreateTable_szablony_drukow();
bool CreateTable_magazyn_dokumenty();
bool CreateTable_towar_rabaty();
bool CreateTable_kontrahenci_events();
bool CreateTable_magazyn_dokumenty_numery();
bool CreateTable_magazyn_dokumenty_pola();
bool CreateTable_magazyn_opcje();
bool CreateTable_zlecenia();
bool CreateTable_zestawienia();
bool CreateTable_zestawienia_pola();
bool CreateTable_zamowienia();
bool CreateTable_zamowienia_pola();
bool CreateTable_sizes();
bool CreateTable_firma_konta();
bool CreateTable_options();
