/*
 * Prepares, reads and stores single entries of a cash report. PrzygotujNowy only proposes a number
 * and a position, without reserving them, so Zapisz checks both again inside its transaction.
 * CzytajLicznikRaportu serves both, which keeps the offer and the recheck on the same counter.
 * ReadDokument feeds the editor and the printout, and Zapisz uses it again to get the old total of
 * an edited entry. Balances are moved by the functions of kasa_data.h, called here in a fixed
 * order before the commit.
 */
#include "documents/kasa_doc_data.h"

#include <QVariantList>

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/kasa_data.h"
#include "platform/clock.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/typednumber.h"

namespace kasa {

// For KP and 2024 this gives "KP/[nr]/2024". The year becomes plain text in the pattern, so
// numbers of an older year are matched only by a pattern built for that year.
QString WzorNumeru(int kind, int year) {
  if (kind == KP) return QStringLiteral("KP/[nr]/") + QString::number(year);
  if (kind == KW) return QStringLiteral("KW/[nr]/") + QString::number(year);
  return QString();
}

QString NumerDokumentu(const QString& wzor, qint64 nr) {
  // The pattern holds no "#", so the number is written without padding.
  return numbering::GenerujNumer(wzor, nr, platform::Today());
}

// Adds the five amounts as they are now, not the stored `razem` field: 100 and 23.5 with three
// zeros give 123.5. Zapisz writes this sum and compares it with the stored document's.
double DokumentKasowy::Razem() const {
  double sum = 0;
  for (double v : item_val) sum += v;
  return sum;
}

// Kinds other than KP and KW have no counter and return 0, readable, without touching the
// database.
LicznikRaportu CzytajLicznikRaportu(db::Database& db, qint64 idRaport, int kind) {
  LicznikRaportu l;
  if (kind != KP && kind != KW) return l;
  const QVariant stored =
      db.Scalar(QStringLiteral("SELECT %1 FROM kasa_raport WHERE id = ?")
                    .arg(kind == KP ? QStringLiteral("numer_kp") : QStringLiteral("numer_kw")),
                {idRaport});
  // A NULL counter is taken as 0, so such a report starts at number 1 and is not reported as
  // unreadable.
  if (const std::optional<qint64> counter =
          numbering::StoredCounter(stored.isNull() ? QVariant(0) : stored)) {
    l.numer = *counter;
    return l;
  }
  // With no usable counter, the highest one is recovered from the numbers of the report's own
  // documents of this kind. Each is matched against the pattern of its own date's year: KP/7/2023
  // and KP/4/2024 give 7. With no documents it stays 0.
  l.nieczytelny = true;
  QList<numbering::StoredNumber> numbers;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT numer, data FROM kasa_item WHERE id_raport = ? AND kind = ? ORDER BY id"),
      {idRaport, kind});
  for (; !rs->Eof(); rs->MoveNext()) {
    const QDate date = rs->Field(1).toDateTime().date();
    numbers << numbering::StoredNumber{NzStr(rs->Field(0)), date};
  }
  rs.reset();
  // A document's number carries the year it was numbered in.
  for (const numbering::StoredNumber& n : numbers)
    l.numer = qMax(l.numer, numbering::HighestCounter(WzorNumeru(kind, n.date.year()), {n}));
  return l;
}

std::optional<NowyDokument> PrzygotujNowy(db::Database& db, qint64 idRaport, int kind) {
  const std::optional<RaportRecord> raport = ReadRaport(db, idRaport);
  if (!raport) return std::nullopt;
  NowyDokument n;
  // A report whose last position is 7 offers 8. The counter below works the same way, while `nr`
  // stays 0 for kinds without a number.
  n.pozycja_nr = raport->last_pozycja + 1;
  n.numer_raportu = raport->numer;
  if (kind == KP || kind == KW) {
    const LicznikRaportu licznik = CzytajLicznikRaportu(db, idRaport, kind);
    n.nr = licznik.numer + 1;
    if (licznik.nieczytelny)
      n.uwagaLicznika = numbering::UnusableCounterText(
          kind == KP ? QStringLiteral("dokumentów KP raportu „%1”").arg(raport->nazwa)
                     : QStringLiteral("dokumentów KW raportu „%1”").arg(raport->nazwa),
          licznik.numer);
  }
  // A desk that cannot be found leaves the cashier empty and does not stop the new document.
  if (const std::optional<KasaRecord> desk = ReadKasa(db, raport->id_kasa)) n.kasjer = desk->kasjer_nazwisko;
  return n;
}

std::optional<DokumentKasowy> ReadDokument(db::Database& db, qint64 id) {
  // The document comes with the mark of its read.
  const recordmark::Mark odczyt = recordmark::Take(db);
  // The mark above has to be taken before this read. A write landing between the two then counts
  // as later than the mark, and the save can refuse to overwrite it.
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kasa_item WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  DokumentKasowy d(odczyt);
  d.id = id;
  d.id_raport = rs->Field("id_raport").toLongLong();
  d.kind = int(rs->Field("kind").toLongLong());
  d.numer = NzStr(rs->Field("numer"));
  d.pozycja_nr = rs->Field("pozycja_nr").toLongLong();
  d.pozycja_raport = rs->Field("pozycja_raport").toLongLong();
  d.plankasowy = NzStr(rs->Field("plankasowy"));
  d.data = rs->Field("data").toDateTime();
  d.kontrahent = CzytajKontrahenta(*rs, KontrahentKolumny::K());
  d.kasjer_nazwisko = NzStr(rs->Field("kasjer_nazwisko"));
  d.waluta = CzytajWalute(*rs, WalutaKolumny{});
  for (int i = 0; i < 5; ++i) {
    d.item[size_t(i)] = NzStr(rs->Field(QStringLiteral("item_%1").arg(i)));
    d.item_val[size_t(i)] = companydb::Read(rs->Field(QStringLiteral("item_%1_val").arg(i)),
                                            companydb::kasa_item::item_vals[size_t(i)])
                                .Summed();
  }
  d.razem = companydb::Read(rs->Field("razem"), companydb::kasa_item::razem).Summed();
  d.saldo = companydb::Read(rs->Field("saldo"), companydb::kasa_item::saldo).Summed();
  d.cancel = rs->Field("cancel").toBool();
  return d;
}

// Five titles from each of 50 entries, so at most 250 suggestions. Within one entry they keep the
// order item_0 to item_4.
QStringList TytulyPodpowiedzi(db::Database& db) {
  QStringList titles;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
      "SELECT item_0, item_1, item_2, item_3, item_4 FROM kasa_item ORDER BY id DESC LIMIT 50"));
  for (; !rs->Eof(); rs->MoveNext())
    for (int i = 0; i < 5; ++i) {
      const QString t = NzStr(rs->Field(QStringLiteral("item_%1").arg(i)));
      if (!t.isEmpty()) titles.append(t);
    }
  return titles;
}

namespace {

// The query selects the constant 1, so a null result can only mean that no row matched. The check
// covers the whole report, whatever the kind of the other document.
bool NumerZajety(db::Database& db, qint64 idRaport, const QString& numer) {
  return !db.Scalar(QStringLiteral("SELECT 1 FROM kasa_item WHERE id_raport = ? AND numer = ? LIMIT 1"),
                    {idRaport, numer})
              .isNull();
}

bool PozycjaZajeta(db::Database& db, qint64 idRaport, qint64 pozycja) {
  return !db.Scalar(QStringLiteral("SELECT 1 FROM kasa_item WHERE id_raport = ? AND pozycja_nr = ? LIMIT 1"),
                    {idRaport, pozycja})
              .isNull();
}

}  // namespace

namespace {

// Runs in one transaction: settle number and position, check the amounts, write the row, update
// the report, then the closing balance and the balance check. Anything thrown before Commit leaves
// none of it stored.
ZapisWynik Zapisz(db::Database& db, const DokumentKasowy& offered, qint64 nr, const QString& wzor) {
  db::Transaction transaction(db);
  ZapisWynik wynik;
  wynik.nowy = offered.id < 0;
  if (!wynik.nowy)
    recordmark::CheckUnchanged(db, offered.odczyt, QStringLiteral("kasa_item"), QStringLiteral("id"),
                               offered.id);
  // A working copy, because the number and position may be replaced while the caller's document
  // stays as offered.
  DokumentKasowy doc = offered;
  if (wynik.nowy) {
    // The editor's offer was read before this transaction; what another
    // instance stored since is seen now.
    const std::optional<RaportRecord> raport = ReadRaport(db, doc.id_raport);
    const qint64 ostatnia = raport ? raport->last_pozycja : 0;
    // The search starts above both the offered and the last position: with 8 offered but taken and
    // 9 the last, the first one tried is 10. A free position is kept as offered.
    if (PozycjaZajeta(db, doc.id_raport, doc.pozycja_nr))
      doc.pozycja_nr = numbering::NextFreeCounter(
          qMax(doc.pozycja_nr, ostatnia) + 1, [&](qint64 p) { return PozycjaZajeta(db, doc.id_raport, p); });
    if (doc.kind == KP || doc.kind == KW) {
      const qint64 licznik = !raport ? 0 : CzytajLicznikRaportu(db, doc.id_raport, doc.kind).numer;
      const QString wzorNumeru = wzor.isEmpty() ? WzorNumeru(doc.kind, platform::Today().year()) : wzor;
      // A cash report's numbers have no restart period: its counter numbers
      // every document.
      const numbering::Assigned a = numbering::AssignFree(
          doc.numer, nr, licznik, true, [&](qint64 n) { return NumerDokumentu(wzorNumeru, n); },
          [&](const QString& numer) { return NumerZajety(db, doc.id_raport, numer); });
      // `nr` has to follow the new number, because it is what goes into the report's counter
      // below. The refused number is kept for the message to the user.
      if (a.changed) {
        wynik.numerZajety = doc.numer;
        doc.numer = a.numer;
        nr = a.counter;
      }
    }
  }
  // Filled in on every save; a non-empty numerZajety is what tells that the number was replaced.
  wynik.numer = doc.numer;
  // The total comes from the amounts, and `razem` of the offered document is ignored. Each amount
  // and the sum are checked before the first write.
  const double razem = doc.Razem();
  for (const double v : doc.item_val)
    if (!typed::TotalOk(v))
      throw db::Error(db::errDataConversion, typed::TotalMessage(QStringLiteral("Kwota")));
  if (!typed::TotalOk(razem))
    throw db::Error(db::errDataConversion, typed::TotalMessage(QStringLiteral("Suma kwot dokumentu")));
  const KontrahentKolumny kontrahent = KontrahentKolumny::K();
  const WalutaKolumny waluta = WalutaKolumny{};
  QStringList columnList = KontrahentNazwyKolumn(kontrahent);
  // columnList and values are parallel lists: a column added here needs its value at the same
  // place below, or values land in the wrong columns.
  columnList << QStringList{QStringLiteral("kind"),           QStringLiteral("numer"),
                            QStringLiteral("pozycja_nr"),     QStringLiteral("pozycja_raport"),
                            QStringLiteral("plankasowy"),     QStringLiteral("data"),
                            QStringLiteral("kasjer_nazwisko")};
  columnList << WalutaNazwyKolumn(waluta);
  QVariantList values = KontrahentWartosci(doc.kontrahent, kontrahent);
  values << doc.kind << doc.numer << doc.pozycja_nr << doc.pozycja_raport << doc.plankasowy << doc.data
         << doc.kasjer_nazwisko;
  values << WalutaWartosci(doc.waluta, waluta);
  for (int i = 0; i < 5; ++i) {
    columnList << QStringLiteral("item_%1").arg(i) << QStringLiteral("item_%1_val").arg(i);
    values << doc.item[size_t(i)] << doc.item_val[size_t(i)];
  }
  columnList << QStringLiteral("razem");
  values << razem;
  const QString columns = columnList.join(QStringLiteral(", "));
  qint64 idRaport = doc.id_raport;
  if (wynik.nowy) {
    // Computed before the INSERT, so the new entry cannot count itself in the balance it starts
    // from.
    const double saldo = SaldoNowegoWpisu(db, idRaport, doc.kind, razem);
    // These three match the columns id_raport, saldo and cancel that the INSERT appends after the
    // shared list, in that order.
    values << idRaport << saldo << false;
    QString marks;
    for (int i = 0; i < values.size(); ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    db.Execute(QStringLiteral("INSERT INTO kasa_item (") + columns +
                   QStringLiteral(", id_raport, saldo, cancel) VALUES (") + marks + QStringLiteral(")"),
               values);
    wynik.id = db.LastInsertId();
    if (doc.kind == KP)
      db.Execute(QStringLiteral("UPDATE kasa_raport SET numer_kp = ? WHERE id = ?"), {nr, idRaport});
    if (doc.kind == KW)
      db.Execute(QStringLiteral("UPDATE kasa_raport SET numer_kw = ? WHERE id = ?"), {nr, idRaport});
    // Last position 7 becomes 8 for an entry at 8, 12 for one at 12, and still 8 for one at 3.
    db.Execute(QStringLiteral("UPDATE kasa_raport SET last_pozycja = MAX(last_pozycja + 1, ?) WHERE id = ?"),
               {doc.pozycja_nr, idRaport});
  } else {
    // Read before the UPDATE, which would overwrite the old total. A KP going from 100 to 150
    // moves the balances by +50. The report also comes from the stored row, so the balances
    // updated are those of the report holding it.
    const std::optional<DokumentKasowy> stored = ReadDokument(db, doc.id);
    if (!stored) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
    idRaport = stored->id_raport;
    values << doc.id;
    db.Execute(QStringLiteral("UPDATE kasa_item SET ") + PrzypisaniaKolumn(columnList) +
                   QStringLiteral(" WHERE id = ?"),
               values);
    wynik.id = doc.id;
    // A cancelled entry keeps its balance and moves no later one.
    wynik.przesuniecie = PrzesunSaldoEdytowanego(db, doc.id, RoznicaEdycji(doc.kind, stored->Razem(), razem));
  }
  // The closing balance is brought up to date only after the entry and any later balances have
  // changed, and the check then sees the final state.
  UpdateKasaSaldo(db, idRaport);
  SprawdzSalda(db, idRaport, wynik.id);
  transaction.Commit();
  return wynik;
}

}  // namespace

ZapisWynik ZapiszDokument(db::Database& db, const DokumentKasowy& offered, qint64 nr, const QString& wzor) {
  return ZapisSald([&] { return Zapisz(db, offered, nr, wzor); });
}

// Takes numerZajety and numer of a ZapisWynik, in that order.
QString NumerZmienionyTekst(const QString& zajety, const QString& nadany) {
  return numbering::NumberChangedText(QStringLiteral("inny dokument tego raportu kasowego"),
                                      QStringLiteral("Dokument"), zajety, nadany);
}

}  // namespace kasa
