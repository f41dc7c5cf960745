// Versions 3090000 to 3099002: the company's stamp, place of issue and rate
// offer, the invoices' summation mode and currency columns, those of
// warehouse documents, service orders and statements in their first layout,
// the options table, statement lines, the firm's bank accounts, export
// prices and pro-forma invoices.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "database/companydb.h"
#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"

namespace konwerter {

using companydb::Counter;
using companydb::Date;
using companydb::Double;
using companydb::Long;
using companydb::Memo;
using companydb::Plain;
using companydb::Primary;
using companydb::Text;
using companydb::YesNo;

namespace {

// Text handed to WithErrorBox as the label of a step: FieldLabel("faktury", "wedlug") gives "Error
// Creating Database Table Field: faktury.wedlug". Both values go in by one arg call, so a percent
// sign in the first is not taken for a placeholder.
QString FieldLabel(const char* table, const char* column) {
  return QStringLiteral("Error Creating Database Table Field: %1.%2")
      .arg(QString::fromLatin1(table), QString::fromLatin1(column));
}

// The company row (the first) with one column set; throws without a row.
void SetCompanyValue(db::Database& database, const char* column,
                     const std::function<QVariant(db::Recordset& row)>& value) {
  const QString name = QString::fromLatin1(column);
  // The callback gets the row being edited, so a new column can be filled from another one of the
  // same row, as the place of issue is from miejscowosc.
  EditCompanyRow(database, name, [&](db::Recordset& row) { row.SetField(name, value(row)); });
}

// Every stored document in the firm's own currency.
void OwnCurrency(db::Database& database, const char* table) {
  // There is no WHERE, so each run overwrites the currency data of all rows in the table, whatever
  // they held. All four columns must exist under these names beforehand; the callers add or rename
  // them first, or rely on an earlier version step.
  Execute(database,
          QStringLiteral("UPDATE %1 SET waluta='', waluta_kurs=1, waluta_tabela='', waluta_symbol=''")
              .arg(QString::fromLatin1(table)));
}

}  // namespace

bool ConvertToVersion_3_090_000(db::Database& database) {
  return WithErrorBox(FieldLabel("opcje_dane_firmy", "pieczatka"), [&] {
    // The column has to be there before the company row can be edited, so these two calls cannot
    // change places.
    AddColumns(database, QStringLiteral("opcje_dane_firmy"), {YesNo("pieczatka")});
    SetCompanyValue(database, "pieczatka", [](db::Recordset&) { return true; });
  });
}

bool AdditionalDataFlag(db::Database& database) {
  // Lengthens a semicolon-separated list by one entry: "1;0" becomes "1;0;0", and an empty text
  // becomes ";0". It does not look whether the entry is there already, so a second run adds
  // another one.
  const auto oneFlag = [](const QString& flags) { return flags + QStringLiteral(";0"); };
  EditCompanyText(database, "dod_sprzedawca", oneFlag);
  EditCompanyText(database, "dod_nabywca", oneFlag);
  // There is no error box here: an exception from either edit passes to the caller, and a normal
  // return is true in every case.
  return true;
}

bool ConvertToVersion_3_094_004(db::Database& database) {
  return WithErrorBox(FieldLabel("faktury", "wedlug"), [&] {
    // Invoices saved later without a mode get the default "0".
    AddColumns(database, QStringLiteral("faktury"), {Text("wedlug", 1, true, "0")});
    // Invoices already stored get '1', unlike the column default "0" for later ones. The update
    // must therefore run just once and before new invoices are saved, or it would overwrite their
    // mode.
    Execute(database, QStringLiteral("UPDATE faktury SET wedlug='1'"));
  });
}

bool ConvertToVersion_3_095_000(db::Database& database) {
  return WithErrorBox(FieldLabel("opcje_dane_firmy", "miejscowosc_wystawianie"), [&] {
    AddColumns(database, QStringLiteral("opcje_dane_firmy"), {Text("miejscowosc_wystawianie", 255)});
    // The place of issue starts as a copy of the company's town, taken over unchanged. Later edits
    // to one column do not reach the other.
    SetCompanyValue(database, "miejscowosc_wystawianie",
                    [](db::Recordset& row) { return row.Field("miejscowosc"); });
  });
}

bool ConvertToVersion_3_098_000(db::Database& database) {
  return WithErrorBox(FieldLabel("faktury", "waluta"), [&] {
    AddColumns(database, QStringLiteral("faktury"),
               {Text("waluta", 255), Double("kurs"), Text("dane_kursu", 255)});
    // These starting values do not last: ConvertToVersion_3_098_001 renames kurs and dane_kursu
    // and then sets waluta to an empty text and the rate to 1.
    Execute(database, QStringLiteral("UPDATE faktury SET waluta='0', kurs=0, dane_kursu=''"));
  });
}

bool ConvertToVersion_3_098_001(db::Database& database) {
  return WithErrorBox(FieldLabel("faktury", "waluta"), [&] {
    const QString faktury = QStringLiteral("faktury");
    // The renames come before OwnCurrency, which addresses the columns by their new names;
    // waluta_symbol is added for the same reason. From here on faktury has the column names that
    // magazyn_dokumenty gets in ConvertToVersion_3_098_003, so one statement serves both tables.
    Rename(database, faktury, "dane_kursu", "waluta_tabela");
    Rename(database, faktury, "kurs", "waluta_kurs");
    ChangeColumnType(database, QStringLiteral("ALTER TABLE faktury ALTER COLUMN waluta TEXT(255) NULL"));
    AddColumns(database, faktury, {Text("waluta_symbol", 3)});
    OwnCurrency(database, "faktury");
  });
}

// Resets the invoices once more and adds no columns itself, so it has to follow
// ConvertToVersion_3_098_001. An exception goes straight to the caller, as no error box is put
// round it.
bool InvoicesInOwnCurrency(db::Database& database) {
  OwnCurrency(database, "faktury");
  return true;
}

bool ConvertToVersion_3_098_003(db::Database& database) {
  return WithErrorBox(FieldLabel("magazyn_dokumenty", "waluta"), [&] {
    // Warehouse documents get the final four names at once, so no renaming is needed before
    // OwnCurrency fills them.
    AddColumns(
        database, QStringLiteral("magazyn_dokumenty"),
        {Text("waluta", 255), Double("waluta_kurs"), Text("waluta_tabela", 255), Text("waluta_symbol", 3)});
    OwnCurrency(database, "magazyn_dokumenty");
  });
}

bool ConvertToVersion_3_098_004(db::Database& database) {
  return WithErrorBox(FieldLabel("opcje_dane_firmy", "kursy_auto"), [&] {
    AddColumns(database, QStringLiteral("opcje_dane_firmy"), {YesNo("kursy_auto")});
    SetCompanyValue(database, "kursy_auto", [](db::Recordset&) { return true; });
  });
}

bool ConvertToVersion_3_099_000(db::Database& database) {
  // One label covers both tables and the settings text, so an error under this name may come from
  // zestawienia or inne_opcje as well as from zlecenia.
  return WithErrorBox(QStringLiteral("Error Creating Database Table: Zamowienia"), [&] {
    CreateTableLast(
        database, QStringLiteral("zlecenia"),
        {Counter("id"), Text("id_kontrahent", 50), Text("numer", 255), Date("data"), Text("nazwa", 255),
         Text("kod", 6), Text("miejscowosc", 255), Text("ulica", 255), Text("nip", 13), YesNo("rodzaj1"),
         YesNo("rodzaj2"), Text("rodzaj1_nazwa", 255), Memo("rodzaj1_inne"), Memo("rodzaj2_czynnosci"),
         YesNo("wykonano")},
        {Plain("id", "id"), Plain("id_kontrahent", "id_kontrahent"), Primary("PrimaryKey", "id")});
    // A statement carries its own copy of the name, address and tax number besides id_kontrahent
    // and id_zlecenie, so it can be read without the order. The link to the order is a plain
    // number with default 0; no relation is declared in this call.
    CreateTableLast(
        database, QStringLiteral("zestawienia"),
        {Counter("id"), Long("id_zlecenie", "0"), Text("id_kontrahent", 50), Date("data"), Text("numer", 50),
         Text("nazwa", 255), Text("kod", 6), Text("miejscowosc", 255), Text("ulica", 255), Text("nip", 13),
         YesNo("rodzaj1"), YesNo("rodzaj2"), Double("godziny", "0"), YesNo("godziny_is"),
         Text("godziny_cena", 50), Text("rodzaj1_nazwa", 255), Memo("rodzaj1_inne"),
         Memo("rodzaj2_czynnosci"), Memo("czynnosci_wykonane")},
        {Plain("id", "id"), Plain("id_zlecenie", "id_zlecenie"), Plain("numer", "numer"),
         Primary("PrimaryKey", "id")});
    // Appended without a check; an old text that ends with its CR LF gets an
    // empty line before them.
    EditCompanyText(database, "inne_opcje", [](const QString& text) {
      // Each line is a key, a blank and values joined by semicolons. The leading CR LF keeps the
      // first key off the end of an unfinished last line. Every run appends all four lines again.
      return text + QStringLiteral(
                        "\r\nzamowienia_headers 1185;780;4545;1000\r\nzamowienia_sort 0;0\r\n"
                        "zestawienia_headers 1185;780;4545\r\nzestawienia_sort 0;0\r\n");
    });
  });
}

bool ConvertToVersion_3_099_001(db::Database& database) {
  return WithErrorBox(QStringLiteral("Error Creating Database Table: Zamowienia_Addons"), [&] {
    AddColumns(database, QStringLiteral("zlecenia"), {Text("rodzaj1_typ", 255)});
    AddColumns(database, QStringLiteral("zestawienia"), {Text("rodzaj1_typ", 255)});
    // The definition is kept in a variable so that the table created and the table seeded bear the
    // same name. ConvertToVersion_3_099_002 adds further rows to this table and so needs this step
    // done first.
    const db::TableDef options = companydb::OptionsTable();
    Probe(QStringLiteral("CreateTable options"));
    database.CreateTable(options);
    WriteSeedRows(database, options.name,
                  {{{"nazwa", "zestawienia_last"}, {"wartosc", "2006-04-22"}},
                   {{"nazwa", "zestawienia_numer"}, {"wartosc", "0"}},
                   {{"nazwa", "zlecenia_format"}, {"wartosc", "[nr]/[mm]/[rr]##"}},
                   {{"nazwa", "zlecenia_last"}, {"wartosc", "2006-04-10"}},
                   {{"nazwa", "zlecenia_numer"}, {"wartosc", "0"}},
                   {{"nazwa", "zlecenia_zerowanie"}, {"wartosc", "0"}},
                   {{"nazwa", "zlecenia_zerowanie_okres"}, {"wartosc", "0"}}});
  });
}

namespace {

// The export price of a goods row: the gross price, plus the margin in
// percent for goods (kind not 0; a Null kind is the column's default 0, a
// service). Null when the gross price is Null or either text is no number
// ("" included); the margin counts 0 when it is Null.
QVariant ExportPrice(const QVariant& gross, const QVariant& margin, const QVariant& kind) {
  // The older version kept the price and the margin as text.
  const bool hasMargin = margin.isValid() && !margin.isNull();
  const stored::Number markup = stored::FromText(margin, stored::Kind::Rate);
  // The margin is checked before the kind is looked at, so a service with an unreadable margin
  // gets no export price either, although its margin would not be added.
  if (hasMargin && !markup.IsNumber()) return QVariant();
  const stored::Number grossPrice = stored::FromText(gross, stored::Kind::Price);
  if (!grossPrice.IsNumber()) return QVariant();
  // The step works on what the older file holds, as that version did.
  const double price = grossPrice.AsStored();
  // For a price of 200 and a margin of 10 the surcharge is 200 * 10 / 100 = 20, so goods come out
  // at 220 and a service stays at 200. With a Null margin the surcharge is 0 and both stay at 200.
  const double surcharge = price * (hasMargin ? markup.AsStored() : 0.0) / 100;
  const bool goods =
      kind.isValid() && !kind.isNull() && stored::FromInteger(kind, stored::Kind::None).Summed() != 0;
  // As text, which reads back as the same number by the Polish rule.
  return vb::CStr(goods ? price + surcharge : price);
}

// A price worked out while reading and written afterwards; an invalid price marks a row that is to
// stay untouched.
struct StoredGoods {
  QVariant id;
  QVariant price;
};

// Every goods row's export price; a row that fails is skipped alone.
void FillExportPrices(db::Database& database) {
  Probe(QStringLiteral("Edit towar"));
  // All rows are collected first, and the recordset goes out of scope with the loop, so no UPDATE
  // runs on towar while it is still being read.
  std::vector<StoredGoods> goods;
  for (db::RecordsetPtr rs = database.OpenRecordset(
           QStringLiteral("SELECT id, brutto, marza, rodzaj FROM towar ORDER BY rowid"));
       !rs->Eof(); rs->MoveNext())
    goods.push_back(
        {rs->Field("id"), ExportPrice(rs->Field("brutto"), rs->Field("marza"), rs->Field("rodzaj"))});
  for (const StoredGoods& row : goods) {
    // An invalid value here is ExportPrice's sign that there was no usable number; brutto_export
    // then keeps what the new column held.
    if (!row.price.isValid()) continue;
    SkippingRowError(database, [&] {
      database.Execute(QStringLiteral("UPDATE towar SET brutto_export=? WHERE id=?"), {row.price, row.id});
    });
  }
}

}  // namespace

bool ConvertToVersion_3_099_002(db::Database& database) {
  // Carry the firm's account from the step that reads it to the steps that write it. The steps
  // hold references to these locals, so they must all run before this function returns.
  QString bank;
  QString account;
  // This helper and the next four do no work when called: each returns a step to be run later.
  // Table and column names are captured as bare pointers, which is sound for string literals but
  // not for a temporary string's buffer.
  const auto widen = [&database](const char* table, const char* column) {
    return [&database, table, column] {
      ChangeColumnType(database, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TEXT(255) NULL")
                                     .arg(QString::fromLatin1(table), QString::fromLatin1(column)));
    };
  };
  const auto add = [&database](const char* table, companydb::Column column) {
    return [&database, table, column] { AddColumns(database, QString::fromLatin1(table), {column}); };
  };
  // The definition is copied into the step, so the step does not depend on the lifetime of the
  // argument, which is a temporary in the calls below.
  const auto create = [&database](const db::TableDef& table) {
    return [&database, table] {
      Probe(QStringLiteral("CreateTable %1").arg(table.name));
      database.CreateTable(table);
    };
  };
  // Takes a function and not a finished value, because the step list is built before any step
  // runs: bank and account are still empty then and would be written as such to every invoice.
  const auto invoices = [&database](const char* column, const std::function<QVariant()>& value) {
    return [&database, column, value] {
      // A column name cannot be a bound parameter, so it goes into the text; the value is bound,
      // so a quote in a bank name does no harm to the statement.
      const QString statement = QStringLiteral("UPDATE faktury SET %1=?").arg(QString::fromLatin1(column));
      Probe(statement);
      database.Execute(statement, {value()});
    };
  };
  const auto option = [&database](const char* name, const char* value) {
    return [&database, name, value] {
      WriteSeedRows(database, QStringLiteral("options"), {{{"nazwa", name}, {"wartosc", value}}});
    };
  };
  // The order of the list matters: columns and tables come before the steps that fill them, and
  // the company row is read before its bank and account are written. A new step belongs after
  // whatever it depends on.
  return SkippingErrors(
      database, {
                    widen("opcje_dane_firmy", "kod"),
                    widen("kontrahenci", "kod"),
                    widen("faktury", "kod"),
                    widen("magazyn_dokumenty", "kod"),
                    widen("kontakty", "dom_kod"),
                    widen("kontakty", "praca_kod"),
                    create(companydb::ZestawieniaPolaTable()),
                    add("towar", Text("brutto_export", 50)),
                    create(companydb::FirmaKontaTable()),
                    add("faktury", Text("konto_nazwa", 255)),
                    add("faktury", Text("konto_numer", 255)),
                    add("faktury", Text("konto_bic", 255)),
                    add("faktury", YesNo("proforma")),
                    add("kontrahenci", Text("bic", 255)),
                    // The firm's one account so far, kept in the company row.
                    [&] {
                      Probe(QStringLiteral("Read opcje_dane_firmy.bank"));
                      db::RecordsetPtr company = database.OpenRecordset(QStringLiteral("opcje_dane_firmy"));
                      // Without a company row both texts stay empty, and the steps below still
                      // write them to firma_konta and the invoices.
                      if (!company->Eof()) {
                        bank = NzStr(company->Field("bank"));
                        account = NzStr(company->Field("nr_konta"));
                      }
                      company->Close();
                    },
                    [&] {
                      // One account row is written even when bank and number are empty. The bic is
                      // QString(""), which is empty but not null, unlike a default QString.
                      WriteSeedRows(database, QStringLiteral("firma_konta"),
                                    {{{"bank", bank}, {"numer", account}, {"bic", QString("")}}});
                    },
                    invoices("konto_nazwa", [&] { return QVariant(bank); }),
                    invoices("konto_numer", [&] { return QVariant(account); }),
                    invoices("konto_bic", [] { return QVariant(QString("")); }),
                    invoices("proforma", [] { return QVariant(false); }),
                    [&] { FillExportPrices(database); },
                    // Plain additions: a name that has its row keeps it.
                    option("proforma_last", "2006-04-10"),
                    option("proforma_numer", "0"),
                });
}

}  // namespace konwerter
