// Versions 4000000 to 4000015: the goods' shop columns, service orders and
// statements in their later shape, numbers in place of numeric texts, the
// contractors' events, the goods' discounts, the user's invoice templates
// and the customer orders moved out of the statements.
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "database/companydb.h"
#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/words.h"

namespace konwerter {

using companydb::Date;
using companydb::Double;
using companydb::Long;
using companydb::Memo;
using companydb::Single;
using companydb::Text;
using companydb::YesNo;

namespace {

// A value that reads as a number: one held as a number, or a text that
// converts by the Polish locale. Null and "" do not.
bool Numeric(const QVariant& value) { return vb::IsNumberType(value) || vb::IsNumeric(NzStr(value)); }

// Sets each named column of the row to 0 where its value is not numeric;
// true when any changed.
bool ZeroWhereNotNumeric(db::Recordset& row, std::initializer_list<const char*> columns) {
  bool changed = false;
  for (const char* column : columns) {
    const QString name = QString::fromLatin1(column);
    if (Numeric(row.Field(name))) continue;
    row.SetField(name, 0);
    changed = true;
  }
  return changed;
}

// The same for the first `count` columns of an edit of some columns.
bool ZeroWhereNotNumeric(db::Database::EditedRow& row, int count) {
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    if (Numeric(row.values.at(i))) continue;
    row.Set(i, 0);
    changed = true;
  }
  return changed;
}

void Drop(db::Database& database, const QString& table, const char* column) {
  Probe(QStringLiteral("DropField %1.%2").arg(table, QString::fromLatin1(column)));
  database.DropField(table, QString::fromLatin1(column));
}

void CreateTable(db::Database& database, const db::TableDef& table) {
  Probe(QStringLiteral("CreateTable %1").arg(table.name));
  database.CreateTable(table);
}

// The user's invoice templates (the settings folder's szablony/faktury/,
// its plain files, no subfolders): each "slownie2_cap" gets the additional
// text's line before it. The program's own templates are in today's form
// and never written. Every new content is made first; then each file is
// replaced through a temporary file and a rename. A run after an
// interrupted one adds no line twice (PlanTemplateEdit). Throws on a file
// that cannot be read or replaced.
void AddTemplateLines(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return;
  const QByteArray caption("slownie2_cap");
  const QByteArray inserted = QByteArray(kTemplateAddLine) + "\r\n" + caption;
  const auto addLines = [&](const QByteArray& bytes) {
    return bytes.contains(caption) ? QByteArray(bytes).replace(caption, inserted) : bytes;
  };
  std::vector<TemplateEdit> changed;
  for (const QString& path : UserTemplateFiles(folder)) {
    Probe(QStringLiteral("Template %1").arg(QFileInfo(path).fileName()));
    changed.push_back(PlanTemplateEdit(path, addLines));
  }
  for (const TemplateEdit& edit : changed) WriteTemplateEdit(edit);
}

}  // namespace

bool ConvertToVersion_4_000_000(db::Database& database) {
  return WithErrorBox(QStringLiteral("Error Creating Database Table: Zamowienia_Addons"), [&] {
    AddColumns(database, QStringLiteral("towar"), {YesNo("internet")});
    Execute(database, QStringLiteral("UPDATE towar SET internet=False"));
    // A plain addition: a file that has the option already stops here.
    WriteSeedRows(database, QStringLiteral("options"),
                  {{{"nazwa", "mobile_pass"}, {"wartosc", QString("")}}});
  });
}

bool ConvertToVersion_4_000_001(db::Database& database) {
  const QString zlecenia = QStringLiteral("zlecenia");
  const QString zestawienia = QStringLiteral("zestawienia");
  AddColumns(database, zestawienia, {YesNo("zamowienie")});
  AddColumns(database, QStringLiteral("magazyn_dokumenty"), {Long("id_kontrahent")});
  Execute(database, QStringLiteral("UPDATE zestawienia SET zamowienie=False"));
  Rename(database, zlecenia, "rodzaj1_nazwa", "przedmiot");
  Rename(database, zlecenia, "rodzaj1_inne", "inne");
  Rename(database, zlecenia, "rodzaj2_czynnosci", "czynnosci");
  Rename(database, zlecenia, "rodzaj1_typ", "rodzaj");
  Drop(database, zlecenia, "rodzaj1");
  Drop(database, zlecenia, "rodzaj2");
  Rename(database, zestawienia, "rodzaj1_nazwa", "przedmiot");
  Rename(database, zestawienia, "rodzaj1_inne", "inne");
  Rename(database, zestawienia, "rodzaj2_czynnosci", "czynnosci_zlecone");
  Rename(database, zestawienia, "rodzaj1_typ", "rodzaj");
  Rename(database, zestawienia, "rodzaj1", "zamowienie_ok");
  Drop(database, zestawienia, "rodzaj2");
  SaveOptions(database, {{"zamowienia_last", QStringLiteral("2006-04-22")},
                         {"zamowienia_numer", QStringLiteral("0")},
                         {"zamowienia_visible", QStringLiteral("0")}});
  return true;
}

bool ConvertToVersion_4_000_002(db::Database& database) {
  AddColumns(database, QStringLiteral("towar"), {Text("mobile_img", 100), Memo("mobile_opis")});
  AddColumns(database, QStringLiteral("faktury"), {Text("upust", 50)});
  Execute(database, QStringLiteral("UPDATE faktury SET upust=''"));
  Execute(database, QStringLiteral("UPDATE faktury_pola SET upust=''"));
  SaveOptions(database, {{"mobile_id", QString("")}});
  return true;
}

bool ConvertToVersion_4_000_003(db::Database& database) {
  ChangeColumnType(database,
                   QStringLiteral("ALTER TABLE zestawienia ALTER COLUMN id_kontrahent TEXT(255) NULL"));
  // Two leading widths for the contractor lists, one for the goods lists.
  EditCompanyText(database, "inne_opcje", [](QString text) {
    const std::pair<const char*, const char*> widths[] = {
        {"kontrahenci_headers ", "kontrahenci_headers 1200;1200;"},
        {"kontrahenci_mini_headers ", "kontrahenci_mini_headers 1200;1200;"},
        {"towar_headers ", "towar_headers 1200;"},
        {"towar_mini_headers ", "towar_mini_headers 1200;"},
    };
    for (const auto& [find, with] : widths)
      text.replace(QString::fromLatin1(find), QString::fromLatin1(with), Qt::CaseSensitive);
    return text;
  });
  // The news channels become a new firm's.
  Execute(database, QStringLiteral("DELETE FROM links"));
  std::vector<SeedRow> links;
  for (const NewsLink& link : SeedNewsLinks())
    links.push_back({{"nazwa", link.nazwa}, {"adres", link.adres}});
  WriteSeedRows(database, QStringLiteral("links"), links);
  return true;
}

bool ConvertToVersion_4_000_004(db::Database& database) {
  AddColumns(database, QStringLiteral("towar"),
             {Text("mobile_img_small", 100), Text("mobile_brutto_promocja", 50)});
  Execute(database, QStringLiteral("UPDATE towar SET mobile_brutto_promocja='0'"));
  return true;
}

bool ConvertToVersion_4_000_005(db::Database& database) {
  EditEveryRow(database, QStringLiteral("faktury"),
               {QStringLiteral("zaplacono_ile"), QStringLiteral("waluta_kurs")},
               [](db::Database::EditedRow& row) {
                 bool changed = ZeroWhereNotNumeric(row, 1);
                 // Null, a text that is no number and a rate below 0,005 all read 0,00.
                 if (FormatNum(row.values.at(1), QStringLiteral("0.00")) == QStringLiteral("0,00")) {
                   row.Set(1, 1);
                   changed = true;
                 }
                 return changed;
               });
  // The VAT rates keep their texts: "zw." is a rate of its own, not 0 %.
  EditEveryRow(database, QStringLiteral("faktury_pola"),
               {QStringLiteral("upust"), QStringLiteral("brutto"), QStringLiteral("korekta_brutto")},
               [](db::Database::EditedRow& row) { return ZeroWhereNotNumeric(row, 3); });
  EditEveryRow(database, QStringLiteral("magazyn_dokumenty_pola"), {QStringLiteral("brutto")},
               [](db::Database::EditedRow& row) { return ZeroWhereNotNumeric(row, 1); });
  ChangeColumnTypes(
      database,
      QStringList{QStringLiteral("ALTER TABLE faktury_pola ALTER COLUMN brutto DOUBLE NULL"),
                  QStringLiteral("ALTER TABLE faktury_pola ALTER COLUMN korekta_brutto DOUBLE NULL"),
                  QStringLiteral("ALTER TABLE faktury_pola ALTER COLUMN upust DOUBLE NULL"),
                  QStringLiteral("ALTER TABLE magazyn_dokumenty_pola ALTER COLUMN brutto DOUBLE NULL")});
  return true;
}

bool AddInvoiceAddField(db::Database& database) {
  AddColumns(database, QStringLiteral("faktury"), {Text("addfield", 255)});
  return true;
}

bool ConvertToVersion_4_000_006_Events(db::Database& database) {
  return WithCriticalBox([&] { CreateTable(database, companydb::KontrahenciEventsTable()); });
}

bool ConvertToVersion_4_000_006_Rabaty(db::Database& database) {
  return WithCriticalBox([&] {
    CreateTable(database, companydb::TowarRabatyTable());
    // The rate (vat) keeps its text, as the invoice lines' rates do.
    EditEveryRow(database, QStringLiteral("towar"), [](db::Recordset& row) {
      return ZeroWhereNotNumeric(row, {"marza", "brutto", "brutto_export", "stan", "mobile_brutto_promocja"});
    });
    QStringList changes;
    for (const char* column : {"marza", "brutto", "brutto_export", "stan", "mobile_brutto_promocja"})
      changes
          << QStringLiteral("ALTER TABLE towar ALTER COLUMN %1 DOUBLE NULL").arg(QString::fromLatin1(column));
    ChangeColumnTypes(database, changes);
    SaveOptions(database, {{"magazyn_ceny", QStringLiteral("1")}, {"faktury_add", QString("")}});
    AddTemplateLines(UserInvoiceTemplates());
  });
}

bool VatColumnsToText(db::Database& database) {
  // A number an older program left in a rate column reads as its text ("0").
  QStringList changes;
  for (const char* column : {"towar.vat", "faktury_pola.vat", "faktury_pola.korekta_vat",
                             "magazyn_dokumenty_pola.vat", "zestawienia_pola.vat"}) {
    const QString name = QString::fromLatin1(column);
    changes << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TEXT(20) NULL")
                   .arg(name.section(u'.', 0, 0), name.section(u'.', 1, 1));
  }
  ChangeColumnTypes(database, changes);
  return true;
}

bool ConvertToVersion_4_000_008(db::Database& database) {
  SaveOptions(database,
              {{"faktury_autochanges", QStringLiteral("0")}, {"faktury_opentab", QStringLiteral("0")}});
  return true;
}

bool ConvertToVersion_4_000_009(db::Database& database) {
  EditEveryRow(database, QStringLiteral("towar"), [](db::Recordset& row) {
    bool changed = false;
    for (const char* column : {"marza", "stan"}) {
      const QString name = QString::fromLatin1(column);
      if (!NzStr(row.Field(name)).isEmpty()) continue;
      row.SetField(name, 0);
      changed = true;
    }
    return changed;
  });
  SaveOptions(database, {{"waluta_calc", QStringLiteral("1")}});
  return true;
}

bool ConvertToVersion_4_000_010(db::Database& database) {
  // Three more flags of the additional seller and buyer data, all off.
  const auto threeFlags = [](const QString& flags) { return flags + QStringLiteral(";0;0;0"); };
  EditCompanyText(database, "dod_sprzedawca", threeFlags);
  EditCompanyText(database, "dod_nabywca", threeFlags);
  return true;
}

bool ConvertToVersion_4_000_011(db::Database& database) {
  Execute(database, QStringLiteral("UPDATE faktury SET waluta_kurs=1 WHERE waluta_kurs IS NULL"));
  Execute(database, QStringLiteral("UPDATE faktury SET waluta_tabela='' WHERE waluta_tabela IS NULL"));
  Execute(database, QStringLiteral("UPDATE faktury SET waluta_symbol='PLN' WHERE waluta_symbol IS NULL"));
  Execute(database, QStringLiteral("UPDATE faktury SET waluta='1' WHERE waluta IS NULL"));
  Execute(database, QStringLiteral("UPDATE faktury_pola SET upust=0 WHERE upust IS NULL"));
  return true;
}

bool ConvertToVersion_4_000_012(db::Database& database) {
  AddColumns(database, QStringLiteral("towar"), {Single("waga", "0"), Double("mobile_brutto", "0")});
  Execute(database, QStringLiteral("UPDATE towar SET mobile_brutto=brutto, waga=0"));
  return true;
}

bool ConvertToVersion_4_000_013(db::Database& database) {
  AddColumns(database, QStringLiteral("kontrahenci"),
             {Text("k_nazwa", 255), Text("k_kod", 255), Text("k_miejscowosc", 255), Text("k_ulica", 255),
              Date("data")});
  // The correspondence address starts as the address.
  EditEveryRow(database, QStringLiteral("kontrahenci"), [](db::Recordset& row) {
    row.SetField("k_nazwa", row.Field("nazwisko"));
    row.SetField("k_kod", row.Field("kod"));
    row.SetField("k_miejscowosc", row.Field("miejscowosc"));
    row.SetField("k_ulica", row.Field("ulica"));
    row.SetField("data", platform::Now());
    return true;
  });
  return true;
}

bool CreateTable_Zamowienia(db::Database& database) {
  return WithCriticalBox(
      [&] {
        CreateTable(database, companydb::ZamowieniaTable());
        CreateTable(database, companydb::SizesTable());
        CreateTable(database, companydb::ZamowieniaPolaTable());
        Probe(QStringLiteral("Move zestawienia"));
        db::RecordsetPtr orders = database.OpenRecordset(QStringLiteral("zamowienia"));
        db::RecordsetPtr orderLines = database.OpenRecordset(QStringLiteral("zamowienia_pola"));
        CurrentRecordset = database.OpenRecordset(
            QStringLiteral("SELECT * FROM zestawienia WHERE zamowienie=True ORDER BY rowid"));
        for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
          const db::Recordset& statement = *CurrentRecordset;
          orders->AddNew();
          const QVariant orderId = orders->Field("id");
          orders->SetField("data", statement.Field("data"));
          orders->SetField("data_realizacji", statement.Field("godziny_cena"));
          orders->SetField("data_zaplaty", statement.Field("zamowienie_ok").toBool()
                                               ? QVariant(platform::Today())
                                               : QVariant());
          orders->SetField("numer", statement.Field("numer"));
          orders->SetField("id_kontrahent", NzStr(statement.Field("id_kontrahent")));
          orders->SetField("nazwa", NzStr(statement.Field("nazwa")));
          orders->SetField("kod", statement.Field("kod"));
          orders->SetField("ulica", statement.Field("ulica"));
          orders->SetField("miejscowosc", statement.Field("miejscowosc"));
          orders->SetField("nip", statement.Field("nip"));
          orders->SetField("wys_nazwa", statement.Field("nazwa"));
          orders->SetField("wys_kod", statement.Field("kod"));
          orders->SetField("wys_ulica", statement.Field("ulica"));
          orders->SetField("wys_miejscowosc", statement.Field("miejscowosc"));
          orders->SetField("uwagi", NzStr(statement.Field("inne")));
          orders->Update();
          // The statement's lines stay where they are; the order gets copies.
          db::RecordsetPtr lines = database.OpenRecordset(
              QStringLiteral("SELECT * FROM zestawienia_pola WHERE id_zestawienie=? ORDER BY rowid"),
              {statement.Field("id")});
          for (; !lines->Eof(); lines->MoveNext()) {
            orderLines->AddNew();
            orderLines->SetField("id_parent", orderId);
            for (const char* column : {"id_towar", "nazwa", "indeks", "jm", "ilosc", "vat", "brutto"})
              orderLines->SetField(QString::fromLatin1(column), lines->Field(QString::fromLatin1(column)));
            orderLines->Update();
          }
          lines->Close();
          CurrentRecordset->Delete();
        }
        CloseRecordset();
        orders->Close();
        orderLines->Close();
      },
      QStringLiteral("Błąd w funkcji: CreateTable_Zamowienia:\r\n"));
}

}  // namespace konwerter
