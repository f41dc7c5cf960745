/*
 * Turns a stored invoice, or a set of warehouse documents, into the prefill that the new-invoice
 * wizard opens with. For an invoice, the header row is read first and settles kind, contractor and
 * currency; the lines are then read in their stored order and reshaped into the wizard's cells.
 * Nothing is written to the database here. A currency without a usable rate travels inside the
 * prefill as a warning or a refusal, while a database error ends the command with a message and no
 * wizard.
 */
#include "invoices/faktury_newfromid.h"

#include "database/tables_columns.h"
#include "documents/magazyn_docs_data.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/kursy_data.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/kontrahentblok.h"
#include "shared/state.h"
#include "shared/waluta.h"
#include "shared/words.h"

// Database errors are left to the caller; an empty result means only that the id has no row.
std::optional<FakturaNewPrefill> PrefillZFaktury(db::Database& db, qint64 id, const QStringList& kursy,
                                                 const QString& tytul, const QString& amountFormat) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM faktury WHERE id = ?"), {id});
  if (rs->Eof()) {
    CloseRecordset(rs);
    return std::nullopt;
  }
  auto t = [&](const char* c) { return NzStr(rs->Field(QString::fromLatin1(c))); };
  FakturaNewPrefill p;
  p.Wedlug = 1;
  // Every stored kind other than 1 becomes 0, so a source of kind 2 is copied as kind 0. The later
  // choices of person column and contractor columns follow this reduced value, not the stored one.
  p.Rodzaj = rs->Field("rodzaj").toInt() == 1 ? 1 : 0;
  p.IsItProforma = false;
  const QDate today = platform::Today();
  p.DataSprzedazy = p.TerminZaplaty = p.DataZaplaty = p.DataWystawienia = today;
  p.SendToBack = true;
  p.OnlyMonthSprzedaz = rs->Field("data_sprzedazy_mini").toLongLong() != 0;
  p.OnlyMonthTermin = rs->Field("termin_zaplaty_mini").toLongLong() != 0;
  p.IsTermin = rs->Field("is_termin").toBool();
  p.Sposob = t("sposob");
  p.Osoby = p.Rodzaj == 0 ? t("osoba") : t("osoba2");
  p.Uwagi = t("uwagi");
  p.AddField = t("addfield");

  // 0 (a new invoice) and -1 (the editor) both store a contractor typed by
  // hand. The new invoice starts without the stored symbol.
  fakturynew::Kontrahent k = CzytajKontrahenta(*rs, KontrahentKolumny::Faktury(p.Rodzaj == 1));
  k.Symbol.clear();
  p.Kontrahent = k;

  // The rate of the table loaded now. An invoice in a currency stays in
  // it: when the table does not give the currency's rate (missing, or a
  // rate an older download kept that is no rate), the copy keeps the
  // invoice's own rate and the user is told, naming the currency; with no
  // rate to keep either the copy is refused. Never złoty at 1 unasked.
  const QString waluta = t("waluta");
  const QString symbol = t("waluta_symbol");
  const stored::Number stored = companydb::Read(rs->Field("waluta_kurs"), companydb::faktury::waluta_kurs);
  // A stored rate of exactly 1 takes the złoty branch whatever currency code the row holds; the
  // code is compared only for other rates.
  if (stored.Summed() != 1.0) {
    std::optional<double> kurs;
    for (const QString& entry : kursy) {
      // The whole text before the semicolon must equal the code: "ABC;4.2" has semi = 3 and
      // matches "ABC" only. Without a semicolon, left(-1) gives the whole entry.
      const int semi = entry.indexOf(QLatin1Char(';'));
      if (entry.left(semi) == waluta) {
        kurs = kursy::KursZListy(entry);
        // The first matching entry decides, even when KursZListy finds no rate in it; kurs then
        // stays empty and the invoice's own rate is tried.
        break;
      }
    }
    const QString nazwa = symbol.isEmpty() ? waluta : symbol;
    if (kurs) {
      p.Waluta = WalutaDokumentu{waluta, symbol, tytul, *kurs};
    } else if (outside::Check(stored.Summed(), outside::kRate).Ok()) {
      // The table title has to belong to the rate: a kept rate goes with the title stored on the
      // invoice, a fresh one with tytul.
      p.Waluta = WalutaDokumentu{waluta, symbol, t("waluta_tabela"), stored.Summed()};
      p.UwagaKursu = QStringLiteral(
                         "Tabela kursów nie podaje kursu waluty %1. Nowa faktura zachowuje walutę i "
                         "kurs faktury (%2); sprawdź go przed zapisem.")
                         .arg(nazwa, vb::Format(stored.Summed(), QStringLiteral("0.0000")));
    } else {
      p.KursOdmowa = true;
      p.UwagaKursu = QStringLiteral(
                         "Tabela kursów nie podaje kursu waluty %1, a kurs faktury nie jest kursem. "
                         "Proszę pobrać kursy walut przed wystawieniem faktury na podstawie tej.")
                         .arg(nazwa);
    }
  } else {
    p.Waluta = WalutaDokumentu{QString(), QStringLiteral("PLN"), QString(), 1};
  }
  CloseRecordset(rs);

  // The cells below are read by position, so this column order and the indexes 0 to 8 must change
  // together.
  db::RecordsetPtr lines = db.OpenRecordset(
      QStringLiteral("SELECT nazwa, indeks, jm, sww, ilosc, vat, brutto, upust, id_towar FROM faktury_pola "
                     "WHERE kat = ? ORDER BY rowid"),
      {id});
  for (; !lines->Eof(); lines->MoveNext()) {
    auto l = [&](int c) { return NzStr(lines->Field(c)); };
    const QString brutto = l(6);
    const double b = fakturyedit::Liczba(brutto);
    fakturynew::Linia line;
    line.cells = QStringList{l(0),
                             l(1),
                             l(2),
                             l(3),
                             vb::CStr(lines->Field(4)),
                             vb::Format(fakturyedit::NettoZBrutto(b, l(5)), amountFormat),
                             l(5),
                             vb::Format(b, amountFormat),
                             fakturyedit::UpustCell(lines->Field(7))};
    line.towarId = l(8);
    // The price keeps the gross as stored text, while the visible cell holds it formatted with
    // amountFormat.
    line.cena = brutto;
    p.Lista << line;
  }
  CloseRecordset(lines);
  return p;
}

void Faktury_NewFromId(Panel& panel, qint64 id) {
  if (!CurrentDatabase) return;
  std::optional<FakturaNewPrefill> p;
  try {
    p = PrefillZFaktury(*CurrentDatabase, id, GetKursyList(), GetKursyTytul(), AmountFormat);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // Outside the try block: only errors of reading the source are reported above.
  if (p) OpenFakturyNewWizard(*p, &panel);
}

FakturaNewPrefill PrefillZDokumentow(const magazyn::FakturaWizardData& data, const QString& amountFormat) {
  FakturaNewPrefill p;
  p.Rodzaj = data.Rodzaj;
  p.DataSprzedazy = p.TerminZaplaty = p.DataZaplaty = p.DataWystawienia = data.dzis;
  p.OnlyMonthSprzedaz = data.OnlyMonth0;
  p.OnlyMonthTermin = data.OnlyMonth1;
  p.IsTermin = data.IsTermin;
  p.Check2 = data.Check2;
  p.Check3 = data.Check3;
  p.Kontrahent = data.kontrahent;
  p.Uwagi = data.uwagi;
  const QStringList ids = data.ListaNew();
  const QStringList prices = data.FakturaNew();
  // The ids and prices are parallel to data.linie; at(i) requires both lists to be at least as
  // long.
  for (int i = 0; i < data.linie.size(); ++i)
    p.Lista.append({data.Row(i, amountFormat), ids.at(i), prices.at(i)});
  return p;
}
