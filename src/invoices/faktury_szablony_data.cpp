/*
 * Reads, writes and uses the invoice templates, which are rows of faktury marked szablon = True
 * with their lines in faktury_pola under kat. Functions that write open a transaction and commit
 * it as their last database step, so an exception on the way leaves before the commit. Refusals
 * are thrown as db::Error, which lets callers handle them in the same catch as database errors.
 * SerialRun is the largest: it checks the template once, then for each contractor takes a free
 * number, copies head and lines, works out the totals and books the payment, and at the end moves
 * the invoice counter on.
 */
#include "invoices/faktury_szablony_data.h"

#include "database/tables_columns.h"
#include "invoices/faktura_liczby.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_newfromid.h"
#include "invoices/faktury_sumy.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace szablony {

namespace {

// Why the template cannot make an invoice ("" when it can): its rate and
// its lines as fakturaliczby reads an invoice's. An older version stored
// whatever was typed (a quantity of Inf, a price of 1e308), which an
// invoice made from it would store as 0 or as an infinity; a stored number
// no amount holds is named by its line.
QString BladSzablonu(db::Database& db, qint64 szablon, double kurs) {
  // The rate is judged first; with a bad one no line is read.
  if (QString why = fakturaliczby::BladKursu(kurs); !why.isEmpty()) return why;
  QVector<fakturaliczby::Pozycja> linie;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT ilosc, brutto, upust FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
      {szablon});
  // The names, the columns below and the fields of the SELECT share one index: 2 is "Upust", the
  // upust column and Field(2). A change of order has to be made in all three.
  static const char* const kNazwy[] = {"Ilość", "Cena", "Upust"};
  static constexpr companydb::Column kKolumny[] = {
      companydb::faktury_pola::ilosc, companydb::faktury_pola::brutto, companydb::faktury_pola::upust};
  for (; !rs->Eof(); rs->MoveNext()) {
    QString teksty[3];
    for (int c = 0; c < 3; ++c) {
      const QVariant v = rs->Field(c);
      const stored::Number d = companydb::Read(v, kKolumny[c]);
      if (d.IsNumber() && !d.InBound())
        return typed::TotalMessage(QString::fromUtf8(kNazwy[c]) +
                                   QStringLiteral(" w pozycji %1").arg(linie.size() + 1));
      // A value that is no number goes on as its own text, which leaves the verdict on it to
      // BladPozycji.
      teksty[c] = d.IsNumber() ? vb::CStr(d.Summed()) : NzStr(v);
    }
    linie.append({teksty[0], teksty[1], teksty[2]});
  }
  CloseRecordset(rs);
  return fakturaliczby::BladPozycji(linie, kurs, QStringLiteral("Suma wartości pozycji"));
}

[[noreturn]] void Odmowa(const QString& why) {
  throw db::Error(db::errDataConversion, QStringLiteral("Szablon: ") + why);
}

[[noreturn]] void NoRecord() {
  throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
}

// An ordinary invoice's id counts as missing here. UsunSzablony relies on that, as its DELETE
// statements do not look at szablon themselves.
bool Exists(db::Database& db, qint64 id) {
  return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id = ? AND szablon = True"), {id})
             .toLongLong() > 0;
}

}  // namespace

QVector<Szablon> LoadSzablony(db::Database& db) {
  QVector<Szablon> out;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
      "SELECT id, szablon_nazwa, rodzaj FROM faktury WHERE szablon = True ORDER BY szablon_nazwa"));
  for (; !rs->Eof(); rs->MoveNext())
    out.push_back({rs->Field(0).toLongLong(), NzStr(rs->Field(1)), rs->Field(2).toInt()});
  CloseRecordset(rs);
  return out;
}

// Any kind other than 0 reads as a purchase.
QString RodzajText(int rodzaj) { return rodzaj == 0 ? QStringLiteral("sprzedaż") : QStringLiteral("zakup"); }

Para ParsePara(const QString& first, const QString& second, Para defaults) {
  // A stored setting of the templates' list.
  auto one = [](const QString& text, int fallback) {
    const stored::Number v = stored::FromText(text, stored::Kind::Counter);
    // Both tests must pass before the cast to int. Each half falls back by itself, so "120" with
    // "abc" gives 120 and the second default.
    return v.InBound() && vb::IsNumeric(text) ? static_cast<int>(v.Summed()) : fallback;
  };
  return {one(first, defaults.a), one(second, defaults.b)};
}

// Stores a sale in PLN at rate 1, paid in cash, with the company's first account by rowid. With no
// account stored, the three account texts stay empty.
qint64 NowySzablon(db::Database& db) {
  db::Transaction tx(db);
  QString bank, numer, bic;
  db::RecordsetPtr konto =
      db.OpenRecordset(QStringLiteral("SELECT bank, numer, bic FROM firma_konta ORDER BY rowid LIMIT 1"));
  if (!konto->Eof()) {
    bank = NzStr(konto->Field(0));
    numer = NzStr(konto->Field(1));
    bic = NzStr(konto->Field(2));
  }
  CloseRecordset(konto);
  db.Execute(
      QStringLiteral("INSERT INTO faktury (rodzaj, data_sprzedazy_mini, termin_zaplaty_mini, waluta_kurs, "
                     "waluta, waluta_tabela, waluta_symbol, sposob, konto_nazwa, konto_numer, konto_bic, "
                     "is_termin, szablon, szablon_nazwa) "
                     "VALUES (0, 0, 0, 1, '', '', 'PLN', ?, ?, ?, ?, True, True, ?)"),
      {QStringLiteral("Gotówka"), bank, numer, bic, kNowySzablon});
  // Read straight after the INSERT, since another insert would replace the value.
  const qint64 id = db.LastInsertId();
  tx.Commit();
  return id;
}

// The count of changed rows tells whether a template was there: the id of an ordinary invoice
// matches nothing, gives false and leaves that invoice's name column alone.
bool ZmienNazwe(db::Database& db, qint64 id, const QString& nazwa) {
  if (nazwa.isEmpty()) return false;
  db::Transaction tx(db);
  const int n = db.Execute(
      QStringLiteral("UPDATE faktury SET szablon_nazwa = ? WHERE id = ? AND szablon = True"), {nazwa, id});
  tx.Commit();
  return n > 0;
}

// Returns the ids really deleted, which can be fewer than were asked for. An id given twice is
// found missing the second time and so appears once in the result.
QVector<qint64> UsunSzablony(db::Database& db, const QVector<qint64>& ids) {
  QVector<qint64> gone;
  db::Transaction tx(db);
  for (qint64 id : ids) {
    if (!Exists(db, id)) continue;
    db.Execute(QStringLiteral("DELETE FROM faktury_pola WHERE kat = ?"), {id});
    db.Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {id});
    gone << id;
  }
  tx.Commit();
  return gone;
}

// Returns the new template's id, or 0 when the invoice does not exist. The number, the full dates
// and the stored totals are not among the copied columns, so the template starts without them.
qint64 SzablonZFaktury(db::Database& db, qint64 fakturaId, const QString& nazwa) {
  db::Transaction tx(db);
  static const QString kCols = QStringLiteral(
      "rodzaj, data_sprzedazy_mini, termin_zaplaty_mini, sposob, id_kontrahent, is_termin, is_zaplacono, "
      "konto_nazwa, konto_numer, konto_bic, nazwisko, ulica, kod, miejscowosc, nip, waluta, waluta_symbol, "
      "waluta_kurs, waluta_tabela, osoba, osoba2, uwagi");
  // arg() replaces both %1 marks with the same column list, so the target and source columns
  // cannot drift apart.
  const int n = db.Execute(QStringLiteral("INSERT INTO faktury (szablon, szablon_nazwa, %1) "
                                          "SELECT True, ?, %1 FROM faktury WHERE id = ?")
                               .arg(kCols),
                           {nazwa, fakturaId});
  if (n == 0) return 0;
  const qint64 id = db.LastInsertId();
  db::RecordsetPtr lines = db.OpenRecordset(
      QStringLiteral("SELECT id_towar, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust FROM faktury_pola "
                     "WHERE kat = ? ORDER BY rowid"),
      {fakturaId});
  for (; !lines->Eof(); lines->MoveNext()) {
    // The discount is brought to two decimals by way of text and read back; when that yields no
    // number, 0.0 is stored.
    const std::optional<double> upust = fakturyedit::LiczbaJesliJest(FormatNum(
        companydb::Read(lines->Field(8), companydb::faktury_pola::upust).Summed(), QStringLiteral("0.00")));
    // Lines are read by rowid and inserted one at a time, so the copy keeps the invoice's order
    // for the readers that sort by rowid.
    db.Execute(
        QStringLiteral("INSERT INTO faktury_pola (kat, id_towar, nazwa, indeks, jm, sww, ilosc, brutto, "
                       "vat, upust) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, NzStr(lines->Field(0)), lines->Field(1), lines->Field(2), lines->Field(3), lines->Field(4),
         lines->Field(5), lines->Field(6), lines->Field(7), upust.value_or(0.0)});
  }
  CloseRecordset(lines);
  tx.Commit();
  return id;
}

std::optional<FakturaNewPrefill> PrefillZSzablonu(db::Database& db, qint64 id, const QStringList& kursy,
                                                  const QString& tytul, const QString& amountFormat) {
  // A template is itself a row of faktury, so the prefill made for invoices serves it too. An
  // empty result passes through to the caller.
  std::optional<FakturaNewPrefill> p = PrefillZFaktury(db, id, kursy, tytul, amountFormat);
  if (!p) return p;
  // The foot text comes from the wizard's own load, and a purchase keeps the
  // wizard's own month-only choice for the sale date.
  p->AddField.reset();
  if (p->Rodzaj != 0) p->OnlyMonthSprzedaz.reset();
  return p;
}

SerialStart LoadSerialStart(db::Database& db, const QDate& today, const std::function<bool()>& ask) {
  SerialStart s;
  // The number pattern is loaded first because StartCounter takes it as an argument.
  s.wzor = fakturynew::LoadFirma(db).wzor;
  s.counter = fakturynew::StartCounter(db, false, today, ask, s.wzor);
  s.seria = fakturynew::Seria(fakturynew::LoadLicznik(db, false));
  return s;
}

qint64 SerialCounterFor(db::Database& db, const QString& wzor, const QDate& date, const QDate& today,
                        qint64 current) {
  return fakturynew::LicznikNaDzien(db, false, wzor, date, today, current);
}

// Returns the ids of the new invoices in the order of the contractors. The whole run is one
// transaction: a refusal at the third contractor leaves the function with the first two
// uncommitted as well.
QVector<qint64> SerialRun(db::Database& db, const SerialDane& d) {
  QVector<qint64> ids;
  db::Transaction tx(db);
  const fakturynew::Licznik licznik = fakturynew::LoadLicznik(db, false);
  // A run dated in another period than the counter's keeps to the free
  // numbers of its own period (the window offers its first) and leaves the
  // counter and its date alone.
  const bool liczony = numbering::Counted(fakturynew::Seria(licznik), d.dataWystawienia, d.today);
  qint64 counter = d.counter;
  {
    const QVariant kurs =
        db.Scalar(QStringLiteral("SELECT waluta_kurs FROM faktury WHERE id = ?"), {d.szablon});
    // Checked once ahead of the loop, since each invoice copies the same rate and lines; a bad
    // template is refused before any invoice is written.
    if (const QString why =
            BladSzablonu(db, d.szablon, companydb::Read(kurs, companydb::faktury::waluta_kurs).Summed());
        !why.isEmpty())
      Odmowa(why);
  }
  for (const QString& kontrahent : d.kontrahenci) {
    db::RecordsetPtr t = db.OpenRecordset(
        QStringLiteral(
            "SELECT data_sprzedazy_mini, termin_zaplaty_mini, sposob, is_termin, is_zaplacono, "
            "konto_nazwa, konto_numer, konto_bic, waluta_kurs, osoba, waluta_tabela, waluta_symbol, "
            "waluta, uwagi, wplaty FROM faktury WHERE id = ?"),
        {d.szablon});
    if (t->Eof()) NoRecord();
    bool ok = false;
    const qint64 kid = kontrahent.trimmed().toLongLong(&ok);
    db::RecordsetPtr k = db.OpenRecordset(
        QStringLiteral("SELECT nazwisko, ulica, kod, miejscowosc, nip FROM kontrahenci WHERE id = ?"), {kid});
    // Text that is no whole number is refused through ok, whatever the query returned for the id 0
    // that toLongLong gives in that case.
    if (!ok || k->Eof()) NoRecord();

    // A number another invoice holds (stored by another instance since the
    // window offered its start) is passed over, never stored twice.
    const auto build = [&](qint64 n) { return numbering::GenerujNumer(d.wzor, n, d.dataWystawienia); };
    // With 5 due and already taken, the invoice gets 6, and the increment at the end of the loop
    // lets the next contractor start from 7.
    counter = numbering::FreeOffer(counter, build,
                                   [&](const QString& n) { return fakturynew::NumerZajety(db, n, false); });
    const QString numer = build(counter);
    const bool zaplacono = t->Field(4).toBool();
    // The values must keep the order of the columns, but rodzaj (0) and osoba2 ('') are literals
    // and take no value: dataWystawienia is bound second although its column is third. Name,
    // address and tax number come from the contractor's record, not from the template.
    db.Execute(QStringLiteral(
                   "INSERT INTO faktury (numer, rodzaj, data_wystawienia, data_sprzedazy, termin_zaplaty, "
                   "data_sprzedazy_mini, termin_zaplaty_mini, sposob, is_termin, is_zaplacono, konto_nazwa, "
                   "konto_numer, konto_bic, waluta_kurs, osoba, waluta_tabela, waluta_symbol, waluta, uwagi, "
                   "id_kontrahent, nazwisko, ulica, kod, miejscowosc, nip, osoba2) "
                   "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
               {numer,
                d.dataWystawienia,
                d.dataSprzedazy,
                d.terminZaplaty,
                t->Field(0),
                t->Field(1),
                t->Field(2),
                t->Field(3),
                t->Field(4),
                t->Field(5),
                t->Field(6),
                t->Field(7),
                t->Field(8),
                NzStr(t->Field(9)),
                NzStr(t->Field(10)),
                NzStr(t->Field(11)),
                NzStr(t->Field(12)),
                NzStr(t->Field(13)),
                kid,
                k->Field(0),
                k->Field(1),
                k->Field(2),
                k->Field(3),
                k->Field(4)});
    // Taken before the lines are inserted, because those inserts change the last id.
    const qint64 id = db.LastInsertId();
    // Both numbers are read while the recordset is still open; it is closed just below and they
    // are needed after that.
    const double wplatySzablonu = companydb::Read(t->Field(14), companydb::faktury::wplaty).Summed();
    const double kurs = companydb::Read(t->Field(8), companydb::faktury::waluta_kurs).Summed();
    CloseRecordset(t);
    CloseRecordset(k);

    // Missing texts become empty strings, while quantity, price and discount are copied as stored.
    db.Execute(
        QStringLiteral("INSERT INTO faktury_pola (kat, id_towar, nazwa, indeks, jm, sww, vat, ilosc, brutto, "
                       "upust) SELECT ?, IFNULL(id_towar, ''), IFNULL(nazwa, ''), IFNULL(indeks, ''), "
                       "IFNULL(jm, ''), IFNULL(sww, ''), IFNULL(vat, ''), ilosc, brutto, upust "
                       "FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
        {id, d.szablon});

    // The totals follow the copied lines, as every other save stores them.
    db::RecordsetPtr sumy = DBGetSumRs(db, id);
    const double netto = stored::FromDouble(sumy->Field("wartosc_netto"), stored::Kind::Amount).Summed();
    const double brutto = stored::FromDouble(sumy->Field("wartosc_brutto"), stored::Kind::Amount).Summed();
    CloseRecordset(sumy);
    // A template marked as paid makes an invoice paid in full at its own new total; otherwise the
    // template's stored payment is carried over. With a total of 123 and a stored payment of 50,
    // that is 123 or 50.
    const double wplaty = zaplacono ? brutto : wplatySzablonu;
    if (const QString why = fakturaliczby::BladSum(kurs, netto, brutto, wplaty); !why.isEmpty()) Odmowa(why);
    db.Execute(QStringLiteral("UPDATE faktury SET netto = ?, brutto = ?, wplaty = ? WHERE id = ?"),
               {netto, brutto, wplaty, id});
    // A payment record is added only for an amount above zero, so an unpaid invoice gets none.
    if (wplaty > 0) {
      AddWplata(db, id,
                QStringLiteral("Faktura ") + numer + QStringLiteral(" z dnia ") +
                    d.dataWystawienia.toString(QStringLiteral("dd.MM.yyyy")),
                wplaty, d.dataWystawienia, true, QString());
    }
    ids << id;
    // Leaves the counter one past the number just used. Three invoices from 10 use 10, 11 and 12
    // and end at 13, which is why counter - 1 is the last number handed to CounterAfterSave below.
    ++counter;
  }
  // With no contractors nothing was numbered, and the stored counter and date stay untouched.
  if (!ids.isEmpty() && liczony) {
    // The counter never goes below the one stored in its period, nor the
    // last date back.
    const bool nowyOkres =
        numbering::OpensPeriod(licznik.zerowanie, licznik.okres, licznik.ostatnia, d.today) &&
        fakturynew::OkresUplynal(licznik, d.today);
    db.Execute(QStringLiteral("UPDATE faktury_opcje SET numer = ?, ostatnia = ?"),
               {numbering::CounterAfterSave(licznik.numer, counter - 1, nowyOkres, true),
                numbering::LastDateAfterSave(licznik.ostatnia, d.today, true)});
  }
  tx.Commit();
  return ids;
}

}  // namespace szablony
