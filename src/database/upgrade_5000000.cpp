// Versions 5000000 to 5002002: invoice totals and payments, the cash desk,
// contacts as contractors, shop categories, list columns and post.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

#include "database/companydb.h"
#include "database/tables_columns.h"
#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace konwerter {

using companydb::Double;
using companydb::Long;
using companydb::YesNo;

namespace {

// One stored invoice as the step reads it.
struct StoredInvoice {
  qint64 id = 0;
  QString number;
  QVariant issued;
  bool paid = false;
  QVariant paidAmount;
};

// Fills netto, brutto and wplaty of every invoice from its lines and its
// old paid flag and amount, and records a paid amount as one cash payment.
// The invoices are read first: a row skipped later never cuts the walk.
void FillInvoiceTotals(db::Database& database) {
  // Without the lines' lookup index each invoice's sum would read every line.
  EnsureLineIndex(database);
  Probe(QStringLiteral("Edit faktury"));
  std::vector<StoredInvoice> stored;
  for (db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral(
           "SELECT id, numer, data_wystawienia, is_zaplacono, zaplacono_ile FROM faktury ORDER BY rowid"));
       !rs->Eof(); rs->MoveNext())
    stored.push_back({rs->Field("id").toLongLong(), NzStr(rs->Field("numer")), rs->Field("data_wystawienia"),
                      rs->Field("is_zaplacono").toBool(), rs->Field("zaplacono_ile")});
  db::RecordsetPtr payments = database.OpenRecordset(QStringLiteral("faktury_wplaty"));
  for (const StoredInvoice& invoice : stored) {
    double net = 0;
    double gross = 0;
    // The totals in the invoice's own currency: no rate is applied.
    if (db::RecordsetPtr sums = UpgradeHooks.MakeSumQuery(database, invoice.id)) {
      if (!sums->Eof() && sums->Field("wbrutto").isValid()) {
        gross = companydb::Read(sums->Field("wbrutto"), companydb::faktury::brutto).AsStored();
        net = companydb::Read(sums->Field("wnetto"), companydb::faktury::netto).AsStored();
      }
      CloseRecordset(sums);
    }
    double paid = 0;
    if (invoice.paid && invoice.paidAmount.isValid()) {
      const double amount = companydb::Read(invoice.paidAmount, companydb::faktury::zaplacono_ile).AsStored();
      paid = amount == 0 ? gross : amount;
    }
    // In grosze: a sum of lines may carry a binary remainder (0,10 + 0,20)
    // that the paid amount lacks.
    const bool paidInFull = vb::R2(paid) == vb::R2(gross);
    SkippingRowError(database, [&] {
      database.Execute(
          QStringLiteral("UPDATE faktury SET is_zaplacono=?, netto=?, brutto=?, wplaty=? WHERE id=?"),
          {paidInFull ? -1 : 0, net, gross, paid, invoice.id});
    });
    if (paid == 0) continue;
    QString title = QStringLiteral("Faktura ") + invoice.number + QStringLiteral(" z dnia ");
    if (invoice.issued.isValid())
      title += vb::FormatDate(invoice.issued.toDateTime(), QStringLiteral("dd.mm.yyyy"));
    SkippingRowError(
        database,
        [&] {
          payments->AddNew();
          payments->SetField("id_faktura", invoice.id);
          payments->SetField("data", invoice.issued);
          payments->SetField("tytul", title);
          payments->SetField("kwota", paid);
          payments->SetField("uwagi", QString(""));
          payments->SetField("gotowka", true);
          payments->SetField("przelew", false);
          payments->Update();
        },
        payments.get());
  }
  payments->Close();
}

// A name that has a row already keeps its widths.
void AddListWidths(db::Database& database) {
  Probe(QStringLiteral("Seed sizes"));
  db::RecordsetPtr sizes = database.OpenRecordset(QStringLiteral("sizes"));
  for (const auto& [name, value] : NewListWidths())
    SkippingRowError(
        database,
        // The bindings by name: clang takes no structured binding into a
        // lambda's captures.
        [&, &name = name, &value = value] {
          sizes->AddNew();
          sizes->SetField("name", name);
          sizes->SetField("value", value);
          sizes->Update();
        },
        sizes.get());
  sizes->Close();
}

// Every contact becomes a contractor in a new folder "Kontakty": the set
// that `wyswietl` shows (0 or no number: the private one) is its name and
// address, the other its correspondence address.
void CopyContacts(db::Database& database) {
  Probe(QStringLiteral("Seed kategorie_kontrahenci"));
  CurrentRecordset = database.OpenRecordset(QStringLiteral("kategorie_kontrahenci"));
  CurrentRecordset->AddNew();
  const QVariant folder = CurrentRecordset->Field("id");
  CurrentRecordset->SetField("id_kat", 0);
  CurrentRecordset->SetField("nazwa", QStringLiteral("Kontakty"));
  CurrentRecordset->Update();
  CloseRecordset();

  Probe(QStringLiteral("Copy kontakty"));
  const char* privateSet[] = {"dom_nazwisko", "dom_ul",  "dom_kod", "dom_miejscowosc",
                              "dom_tel",      "dom_fax", "dom_kom"};
  const char* businessSet[] = {"praca_nazwa", "praca_ul",  "praca_kod", "praca_miejscowosc",
                               "praca_tel",   "praca_fax", "praca_kom"};
  const char* columns[] = {"nazwisko", "ulica", "kod", "miejscowosc", "tel", "fax", "kom"};
  const char* correspondence[] = {"k_nazwa", "k_ulica", "k_kod", "k_miejscowosc"};
  // The contacts are read first: a row skipped later never cuts the walk.
  std::vector<QHash<QString, QString>> contacts;
  for (db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("kontakty")); !rs->Eof(); rs->MoveNext()) {
    QHash<QString, QString> contact;
    for (int i = 0; i < rs->FieldCount(); ++i)
      contact.insert(rs->FieldName(i).toLower(), NzStr(rs->Field(i)));
    contacts.push_back(contact);
  }
  db::RecordsetPtr contractors = database.OpenRecordset(QStringLiteral("kontrahenci"));
  for (const QHash<QString, QString>& contact : contacts) {
    auto text = [&](const char* column) { return contact.value(QString::fromLatin1(column)); };
    const stored::Number shown = stored::FromText(text("wyswietl"), stored::Kind::None);
    const bool privateFirst = !shown.IsNumber() || shown.Summed() == 0;
    const char* const* first = privateFirst ? privateSet : businessSet;
    const char* const* other = privateFirst ? businessSet : privateSet;
    SkippingRowError(
        database,
        [&] {
          contractors->AddNew();
          contractors->SetField("kat", folder);
          for (int i = 0; i < 7; ++i) contractors->SetField(QString::fromLatin1(columns[i]), text(first[i]));
          for (const char* same : {"nip", "regon", "pesel", "email", "www"})
            contractors->SetField(QString::fromLatin1(same), text(same));
          for (const char* empty : {"nr_konta", "bank", "bic", "notatki"})
            contractors->SetField(QString::fromLatin1(empty), QString(""));
          for (int i = 0; i < 4; ++i)
            contractors->SetField(QString::fromLatin1(correspondence[i]), text(other[i]));
          contractors->SetField("data", platform::Now());
          contractors->Update();
        },
        contractors.get());
  }
  contractors->Close();
}

}  // namespace

bool ConvertToVersion_5_000_000(db::Database& database) {
  if (!UpgradeHooks.MakeSumQuery)
    throw db::Error(db::errItemNotFound, QStringLiteral("Sumy faktur nie są dostępne."));
  return SkippingErrors(database,
                        {
                            [&] { AddColumns(database, QStringLiteral("faktury"), {Double("netto", "0")}); },
                            [&] { AddColumns(database, QStringLiteral("faktury"), {Double("brutto", "0")}); },
                            [&] { AddColumns(database, QStringLiteral("faktury"), {Double("wplaty", "0")}); },
                            // Each shows its own box when its table is there already.
                            [&] { CreateTable_faktury_wplaty(database); },
                            [&] { CreateTable_kasa(database); },
                            [&] { CreateTable_kasa_item(database); },
                            [&] { CreateTable_kasa_raport(database); },
                            [&] { FillInvoiceTotals(database); },
                            [&] { AddListWidths(database); },
                            [&] { CopyContacts(database); },
                        });
}

bool ConvertToVersion_5_002_000(db::Database& database) {
  AddColumns(database, QStringLiteral("towar"),
             {Long("mobile_kat", "0"), YesNo("mobile_promocja", "False"), YesNo("mobile_pokazuj", "False"),
              YesNo("mobile_polecam", "False")});
  Probe(QStringLiteral("CreateListColumnTables"));
  CreateListColumnTables(database);
  Execute(database, QStringLiteral("UPDATE towar SET internet=False"));
  Execute(database, QStringLiteral("UPDATE towar SET mobile_kat=0"));
  Execute(database, QStringLiteral("INSERT INTO kategorie_towar_mobile VALUES(1, 0, 'Ogólny')"));
  Probe(QStringLiteral("Script 9502"));
  RunSeedScript(database, 9502);
  return true;
}

bool ConvertToVersion_5_002_002(db::Database& database) {
  Probe(QStringLiteral("CreatePostalTables"));
  CreatePostalTables(database);
  Probe(QStringLiteral("Script 9503"));
  RunSeedScript(database, 9503);
  Probe(QStringLiteral("SaveOption"));
  CurrentRecordset = database.OpenRecordset(QStringLiteral("options"));
  CurrentRecordset->SetIndex(QStringLiteral("nazwa"));
  for (const auto& [name, value] : InvoiceBlockOptions()) SaveOption(name, value);
  CloseRecordset();
  // Kinds other than goods (0) are services (1); Null stays.
  RunScript(database, QStringLiteral("UPDATE towar SET rodzaj=1 WHERE (NOT rodzaj=0)"));
  return true;
}

}  // namespace konwerter
