/*
 * Supplies the wizard's starting values, names the first empty box of a step and stores the
 * finished entries. The entries travel as one KreatorData: KreatorStart fills it, FirstEmptyBox
 * checks it step by step and SaveKreator spreads it over the company row, the options, the
 * warehouse options, the persons and the accounts within one transaction. KreatorAfterCommit
 * belongs after a successful SaveKreator, because it reloads the options cache from what was
 * stored.
 */
#include "settings/kreator_data.h"

#include <algorithm>

#include "settings/blocktext.h"
#include "shared/firmadane.h"
#include "shared/firmakonta.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace kreator {

KreatorData KreatorStart() {
  KreatorData d;
  // Boxes 0 to 8 start with some text, so FirstEmptyBox passes them untouched and stops just where
  // the user has cleared one. Boxes 9 to 14 start empty and no step checks them.
  d.pole[0] = QStringLiteral("-\r\n");
  d.pole[1] = QStringLiteral("-");
  d.pole[2] = QStringLiteral("(Kod)");
  d.pole[3] = QStringLiteral("(Miejscowość)");
  d.pole[4] = QStringLiteral("-");
  d.pole[5] = QStringLiteral("(Nip)");
  d.pole[6] = QStringLiteral("(Regon)");
  d.pole[7] = QStringLiteral("-");
  d.pole[8] = QStringLiteral("-");
  // The first pattern after sorting, which need not be the first one written in the list.
  d.wzor = KreatorPatterns().value(0);
  d.fakAddTexts[0] = QStringLiteral(
      "[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\nREGON: [REGON]\r\nKonto: [Konto - numer]\r\nTel: "
      "[Telefon]");
  d.fakAddTexts[1] = QStringLiteral("[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]");
  d.fakAddTexts[2] = d.fakAddTexts[1];
  return d;
}

QStringList KreatorPatterns() {
  QStringList patterns = {QStringLiteral("[nr]/[mm]/[rr]"),
                          QStringLiteral("[nr]/[mm]/[rr]##"),
                          QStringLiteral("[nr]/[mm]/[rrrr]"),
                          QStringLiteral("[nr]/[mm]/[rrrr]##"),
                          QStringLiteral("[nr]/[mmmm]/[rr]"),
                          QStringLiteral("[nr]/[mmmm]/[rr]##"),
                          QStringLiteral("[nr]/[mmmm]/[rrrr]"),
                          QStringLiteral("[nr]/[mmmm]/[rrrr]##"),
                          QStringLiteral("[nr]/[rr]"),
                          QStringLiteral("[nr]/[rr]###"),
                          QStringLiteral("[nr]/[rrrr]"),
                          QStringLiteral("[nr]/[rrrr]###"),
                          QStringLiteral("[nr]/Dowolny tekst/[rrrr]")};
  // The order is part of the result: KreatorStart takes position 0 as the default pattern.
  std::stable_sort(patterns.begin(), patterns.end(),
                   [](const QString& a, const QString& b) { return db::CompareText(a, b) < 0; });
  return patterns;
}

int FirstEmptyBox(const KreatorData& data, int step) {
  // Both bounds are included and the lowest index wins: with boxes 2 and 5 empty, step 0 gives 2.
  auto first = [&](int from, int to) {
    for (int i = from; i <= to; ++i)
      if (data.pole[size_t(i)].isEmpty()) return i;
    return -1;
  };
  if (step == 0) return first(0, 6);
  if (step == 1) return first(7, 8);
  // The pattern is no member of pole, so it gets a number outside the indexes 0 to 14.
  if (step == 2) return data.wzor.isEmpty() ? kPatternBox : -1;
  return -1;
}

void SaveKreator(db::Database& db, const KreatorData& d, const firma::KontaOdczyt& konta) {
  // An exception on the way leaves before Commit at the end, so no part of the entries is kept.
  db::Transaction transaction(db);
  const bool zapisana = ZmienFirme(db, [&](db::Recordset& rs) {
    const std::pair<const char*, int> fields[] = {
        {"nazwa_firmy", 0}, {"ul", 1},    {"kod", 2}, {"miejscowosc", 3}, {"miejscowosc_wystawianie", 4},
        {"nip", 5},         {"regon", 6}, {"tel", 9}, {"kom", 10},        {"email", 11},
        {"www", 12}};
    // These box numbers are the wizard's own: NIP is box 5 here but poleTxt 6 in the settings
    // dialog.
    for (const auto& [name, index] : fields) rs.SetField(QString::fromLatin1(name), d.pole[size_t(index)]);
    // The account goes to the company row too, as the settings dialog
    // keeps it: the payment letters read it there.
    rs.SetField("nr_konta", d.pole[7]);
    rs.SetField("bank", d.pole[8]);
    rs.SetField("pieczatka", d.pieczatka);
    rs.SetField("faktury_numer_wzor", d.wzor);
    rs.SetField("kursy_auto", d.walutaAuto);
  });
  // No company row to change: the throw ends the save before the other tables are touched.
  if (!zapisana) throw db::Error(3021, QStringLiteral("Brak danych firmy w bazie."));
  {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("options"));
    rs->SetIndex(QStringLiteral("nazwa"));
    auto put = [&](const char* name, const QString& value) {
      WriteOptionValue(*rs, QString::fromLatin1(name), value);
    };
    // One pattern serves three places: the invoices in the company row, the orders here and the
    // warehouse documents below.
    put("zlecenia_format", d.wzor);
    put("faktury_add", d.pole[13]);
    put("magazyn_ceny", QString::number(d.magazynWgCen));
    put("faktury_autochanges", d.autoChanges ? QStringLiteral("1") : QStringLiteral("0"));
    put("faktury_opentab", QString::number(d.wyborTab));
    put("waluta_calc", d.walutaCalc ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 0; i < 3; ++i) put(blocktext::kFakAddKeys[i], d.fakAddTexts[size_t(i)]);
  }
  {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("magazyn_opcje"));
    // An empty table stays empty; the pattern goes into an existing row alone.
    if (!rs->Eof()) {
      rs->Edit();
      rs->SetField("forma_numeru", d.wzor);
      rs->Update();
    }
  }
  {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("osoby_wyst"));
    rs->AddNew();
    rs->SetField("nazwisko", d.pole[14]);
    rs->Update();
  }
  // The wizard's one account replaces those it read.
  firma::Konto konto{d.pole[8], d.pole[7], QString()};
  // With the first read row's id the account overwrites that row. Of three accounts read, the
  // first is rewritten and the other two go, as they are not in the new list.
  if (!konta.konta.isEmpty()) konto.rowid = konta.konta.first().rowid;
  firma::ZapiszZmianyKont(db, konta, {konto});
  transaction.Commit();
}

void KreatorAfterCommit(const KreatorData& d) {
  // Without an options cache there is nothing to refresh.
  if (!AppOptions) return;
  // Every option of the wizard acts at once, not only after the next login.
  if (AppOptions->Reload()) return;
  for (int i = 0; i < 3; ++i)
    AppOptions->CacheOption(QString::fromLatin1(blocktext::kFakAddKeys[i]), d.fakAddTexts[size_t(i)]);
}

QString KreatorClosingMessage() {
  return QStringLiteral(
      "Kreator zakończył pracę pomyślnie! Proszę pamiętać, iż pola które Państwo wypełnili to tylko część "
      "danych, "
      "które można modyfikować.\r\nCała reszta dostępna będzie w menu:\r\n\r\n\tEdycja > Edycja danych "
      "głównych\r\n\r\nŻyczymy przyjemnej pracy!");
}

}  // namespace kreator
