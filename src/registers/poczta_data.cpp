/*
 * Reads and writes the dispatch books, their items and the postal rates, and gathers the rows for
 * the labels list, on the database the caller hands in. A book is edited on a copy: OtworzKopie
 * puts its items under a negative idcat, the item functions work on that key, and then either
 * ZapiszKsiazke moves the rows under the book or UsunKopie removes them. The idcat column of
 * listy_item therefore holds book ids and copy keys side by side, told apart by their sign.
 * Writing functions open their own transaction, and where a needed row is gone they throw before
 * its Commit.
 */
#include "registers/poczta_data.h"

#include <QVariant>

#include "database/leftovers.h"
#include "database/tables_columns.h"
#include "platform/db.h"
#include "platform/storedvalue.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/recordmark.h"

namespace poczta {

namespace {

// NULL becomes a null QString, so callers can test a missing text and an empty one alike with
// isEmpty().
QString Tekst(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The columns of listy_item but its id, for a copy of rows.
QStringList KolumnyPrzesylki(db::Database& db) {
  // The names come from the table itself, so a column added to listy_item is copied without a
  // change here. They are quoted because index is an SQL keyword.
  QStringList kolumny;
  for (const db::FieldDef& f : db.Fields(QStringLiteral("listy_item")))
    if (f.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
      kolumny << QLatin1Char('"') + f.name + QLatin1Char('"');
  return kolumny;
}

// Copies rows of listy_item matching `warunek` in index order, each with the
// column values `zmiany` (column -> value) in place of its own.
QList<qint64> KopiujPrzesylki(db::Database& db, const QString& warunek, const QVariantList& parametry,
                              const QHash<QString, QVariant>& zmiany) {
  // One statement is built and then run for each source row. With the columns idcat and index and
  // a change of idcat to -3 it reads SELECT ?,"index" and is run with the values -3 and the source
  // id.
  const QStringList kolumny = KolumnyPrzesylki(db);
  // The source ids are gathered and the recordset is gone before the first insert: a fresh copy
  // may match `warunek` too and must not become a source itself. The returned ids keep this order.
  QList<qint64> zrodla;
  {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT id FROM listy_item WHERE ") + warunek +
                                               QStringLiteral(" ORDER BY \"index\", id"),
                                           parametry);
    for (; !rs->Eof(); rs->MoveNext()) zrodla << rs->Field("id").toLongLong();
  }
  QStringList wybor;
  QVariantList wartosci;
  for (const QString& k : kolumny) {
    // Takes the quotes off again for the lookup. The lookup is case-sensitive, so a key in
    // `zmiany` must be spelled as the table spells the column; a key that matches no column has no
    // effect.
    const QString nazwa = k.mid(1, k.size() - 2);
    if (zmiany.contains(nazwa)) {
      wybor << QStringLiteral("?");
      wartosci << zmiany.value(nazwa);
    } else {
      wybor << k;
    }
  }
  const QString sql = QStringLiteral("INSERT INTO listy_item (") + kolumny.join(QLatin1Char(',')) +
                      QStringLiteral(") SELECT ") + wybor.join(QLatin1Char(',')) +
                      QStringLiteral(" FROM listy_item WHERE id = ?");
  QList<qint64> nowe;
  for (qint64 id : zrodla) {
    // The values must follow the order of the question marks: the replacements stand in the SELECT
    // list, the id comes last in the WHERE clause.
    QVariantList p = wartosci;
    p << id;
    db.Execute(sql, p);
    nowe << db.LastInsertId();
  }
  return nowe;
}

}  // namespace

// The positions are stored as an item's `jaki` and pick the price column in Oplata, so a change of
// order here has to be matched there and would alter the meaning of stored items.
const QStringList& Traktowania() {
  static const QStringList t{QStringLiteral("ekonomiczny"), QStringLiteral("priorytet"),
                             QStringLiteral("szczególny")};
  return t;
}

// ---- The rate table ----------------------------------------------------------

QList<RodzajPrzesylki> WczytajStawki(db::Database& db) {
  // Works in two passes: the kinds are read to the end first, then one query per kind fetches its
  // bands. A kind without bands stays in the list with `pasma` empty.
  QList<RodzajPrzesylki> rodzaje;
  {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id, nazwa, symbol, plus, potwierdzenie FROM post_kat ORDER BY nazwa, id"));
    for (; !rs->Eof(); rs->MoveNext()) {
      RodzajPrzesylki r;
      r.id = rs->Field("id").toLongLong();
      r.nazwa = Tekst(rs->Field("nazwa"));
      r.symbol = Tekst(rs->Field("symbol"));
      r.plus = companydb::Read(rs->Field("plus"), companydb::post_kat::plus).Summed();
      r.potwierdzenie =
          companydb::Read(rs->Field("potwierdzenie"), companydb::post_kat::potwierdzenie).Summed();
      rodzaje << r;
    }
  }
  for (RodzajPrzesylki& r : rodzaje) {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id, waga, ekono, prior, inne FROM post WHERE idcat = ? ORDER BY waga, id"),
        {r.id});
    for (; !rs->Eof(); rs->MoveNext()) {
      Pasmo p;
      p.id = rs->Field("id").toLongLong();
      p.waga = companydb::Read(rs->Field("waga"), companydb::post::waga).Summed();
      p.ekono = companydb::Read(rs->Field("ekono"), companydb::post::ekono).Summed();
      p.prior = companydb::Read(rs->Field("prior"), companydb::post::prior).Summed();
      p.inne = companydb::Read(rs->Field("inne"), companydb::post::inne).Summed();
      r.pasma << p;
    }
  }
  return rodzaje;
}

// Deletes everything and inserts anew, so the ids inside `rodzaje` are ignored and any kind id
// read earlier is stale afterwards. An empty list leaves both tables empty.
void ZapiszStawki(db::Database& db, const QList<RodzajPrzesylki>& rodzaje) {
  db::Transaction transaction(db);
  db.Execute(QStringLiteral("DELETE FROM post"));
  db.Execute(QStringLiteral("DELETE FROM post_kat"));
  for (const RodzajPrzesylki& r : rodzaje) {
    db.Execute(
        QStringLiteral("INSERT INTO post_kat (nazwa, symbol, plus, potwierdzenie) VALUES (?, ?, ?, ?)"),
        {r.nazwa, r.symbol, r.plus, r.potwierdzenie});
    // Must be read before the bands are inserted, since each of those inserts makes a newer last
    // id. The bands are tied to this new id, not to r.id.
    const qint64 idcat = db.LastInsertId();
    for (const Pasmo& p : r.pasma)
      db.Execute(QStringLiteral("INSERT INTO post (idcat, waga, ekono, prior, inne) VALUES (?, ?, ?, ?, ?)"),
                 {idcat, double(float(p.waga)), p.ekono, p.prior, p.inne});
  }
  transaction.Commit();
}

// An item keeps its kind's position in this list, so the order by id matters: sorting by name here
// would make stored positions point at other kinds.
QList<Rodzaj> Rodzaje(db::Database& db) {
  QList<Rodzaj> lista;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT id, nazwa FROM post_kat ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) lista << Rodzaj{rs->Field("id").toLongLong(), Tekst(rs->Field("nazwa"))};
  return lista;
}

// Works from the stored rates alone. With bands up to 50, 100 and 350 grams, a weight of 50 takes
// the first band, 51 the second and 500 the last one.
std::optional<double> Oplata(db::Database& db, qint64 kindId, double waga, int jaki, bool potwierdzenie) {
  double plus = 0, potw = 0;
  {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT plus, potwierdzenie FROM post_kat WHERE id = ?"), {kindId});
    // A missing kind leaves both surcharges at 0; the function then still ends with no fee unless
    // bands are stored under that id.
    if (!rs->Eof()) {
      plus = companydb::Read(rs->Field("plus"), companydb::post_kat::plus).Summed();
      potw = companydb::Read(rs->Field("potwierdzenie"), companydb::post_kat::potwierdzenie).Summed();
    }
  }
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT ekono, prior, inne FROM post WHERE idcat = ? AND waga >= ? ORDER BY waga, id LIMIT 1"),
      {kindId, waga});
  // Reached when the weight is above every limit of the kind: the heaviest band then stands in. If
  // this query is empty too, the kind has no bands at all.
  if (rs->Eof())
    rs = db.OpenRecordset(
        QStringLiteral("SELECT ekono, prior, inne FROM post WHERE idcat = ? ORDER BY waga DESC, id LIMIT 1"),
        {kindId});
  if (rs->Eof()) return std::nullopt;
  // In the order of Traktowania(); the SELECT lists above must name each of these columns, as the
  // price is fetched by the column's name.
  const companydb::Column* const ceny[] = {&companydb::post::ekono, &companydb::post::prior,
                                           &companydb::post::inne};
  // A treatment outside 0 to 2 is charged as 0, the `ekono` price, so the array is never read out
  // of bounds.
  const companydb::Column& kolumna = *ceny[jaki >= 0 && jaki < 3 ? jaki : 0];
  const double cena = companydb::Read(rs->Field(QString::fromLatin1(kolumna.name)), kolumna).Summed();
  // With a price of 3.00, a kind's fee of 1.00 and a confirmation fee of 2.00 this gives 6.00 with
  // confirmation and 4.00 without.
  return cena + plus + (potwierdzenie ? potw : 0);
}

// ---- Items -------------------------------------------------------------------

Przesylka WczytajPrzesylke(db::Database& db, qint64 id) {
  // Throws when the row is gone, so a caller never gets a half-filled item. NULL in a whole-number
  // column such as idcat or jaki reads as 0.
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM listy_item WHERE id = ?"), {id});
  if (rs->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  Przesylka p;
  p.id = id;
  p.idcat = rs->Field("idcat").toLongLong();
  p.index = rs->Field("index").toLongLong();
  p.kind = rs->Field("kind").toLongLong();
  p.kind_text = Tekst(rs->Field("kind_text"));
  // A stored weight that does not yield a whole number is shown as 0 instead of failing the whole
  // read.
  p.waga = stored::Whole(companydb::Read(rs->Field("waga"), companydb::listy_item::waga)).value_or(0);
  p.numer = Tekst(rs->Field("numer"));
  p.oplata = float(companydb::Read(rs->Field("oplata"), companydb::listy_item::oplata).Summed());
  p.pobranie = float(companydb::Read(rs->Field("pobranie"), companydb::listy_item::pobranie).Summed());
  p.jaki = rs->Field("jaki").toLongLong();
  p.jaki_text = Tekst(rs->Field("jaki_text"));
  p.confirm = rs->Field("confirm").toBool();
  p.doc = Tekst(rs->Field("doc"));
  p.uwagi = Tekst(rs->Field("uwagi"));
  p.adresat = CzytajKontrahenta(*rs, KontrahentKolumny::K());
  return p;
}

// MAX over no rows is NULL, hence the 1 for an empty group; a highest index of 7 gives 8. Gaps are
// not filled. Callers ask inside their own transaction, so that the number and the insert using it
// belong together.
qint64 NastepnyIndeks(db::Database& db, qint64 grupa) {
  const QVariant v =
      db.Scalar(QStringLiteral("SELECT MAX(\"index\") FROM listy_item WHERE idcat = ?"), {grupa});
  return v.isNull() ? 1 : v.toLongLong() + 1;
}

// Columns and values are two parallel lists shared by both branches; whatever is added to one must
// be added to the other at the same place. Item.index is not written from `p`: a new row gets a
// computed index and a stored row keeps its own.
qint64 ZapiszPrzesylke(db::Database& db, const Przesylka& p) {
  const KontrahentKolumny k = KontrahentKolumny::K();
  QStringList kolumny{QStringLiteral("kind"),  QStringLiteral("kind_text"), QStringLiteral("waga"),
                      QStringLiteral("numer"), QStringLiteral("oplata"),    QStringLiteral("pobranie"),
                      QStringLiteral("jaki"),  QStringLiteral("jaki_text"), QStringLiteral("confirm"),
                      QStringLiteral("doc"),   QStringLiteral("uwagi")};
  // True is stored as -1; reading takes any non-zero number as true.
  QVariantList wartosci{p.kind,  p.kind_text,      p.waga,
                        p.numer, double(p.oplata), double(p.pobranie),
                        p.jaki,  p.jaki_text,      QVariant(p.confirm ? -1 : 0),
                        p.doc,   p.uwagi};
  kolumny += KontrahentNazwyKolumn(k);
  wartosci += KontrahentWartosci(p.adresat, k);
  db::Transaction transaction(db);
  qint64 id = p.id;
  if (id == -1) {
    // Only an insert sets the group and the index. This way an edit cannot move an item to another
    // book or change its place.
    kolumny << QStringLiteral("idcat") << QStringLiteral("\"index\"");
    wartosci << p.idcat << NastepnyIndeks(db, p.idcat);
    QStringList znaki;
    for (int i = 0; i < kolumny.size(); ++i) znaki << QStringLiteral("?");
    db.Execute(QStringLiteral("INSERT INTO listy_item (") + kolumny.join(QLatin1Char(',')) +
                   QStringLiteral(") VALUES (") + znaki.join(QLatin1Char(',')) + QLatin1Char(')'),
               wartosci);
    id = db.LastInsertId();
  } else {
    QStringList przypisania;
    for (const QString& c : kolumny) przypisania << c + QStringLiteral(" = ?");
    // Goes last, after the column values, for the question mark of the WHERE clause.
    wartosci << id;
    // No row updated means the item was deleted meanwhile; the save then fails instead of seeming
    // to succeed.
    if (db.Execute(QStringLiteral("UPDATE listy_item SET ") + przypisania.join(QLatin1Char(',')) +
                       QStringLiteral(" WHERE id = ?"),
                   wartosci) == 0)
      throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  }
  transaction.Commit();
  return id;
}

QList<qint64> PrzesylkiGrupy(db::Database& db, qint64 grupa) {
  QList<qint64> ids;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id FROM listy_item WHERE idcat = ? ORDER BY \"index\", id"), {grupa});
  for (; !rs->Eof(); rs->MoveNext()) ids << rs->Field("id").toLongLong();
  return ids;
}

// ---- The working copy --------------------------------------------------------------

qint64 OtworzKopie(db::Database& db, qint64 ksiazkaId) {
  // Declared before the transaction, so it is destroyed after it and still in place at the commit.
  ChangeHints hints;
  hints.WorkingCopiesOnly();
  db::Transaction transaction(db);
  // Rows under other negative keys are the live copies of editors open in
  // other instances, or what a killed one left: the login removes the latter.
  const qint64 klucz = NewCopyKey(db, WorkingCopies::DispatchBook);
  // Only idcat is replaced, so the copies keep the indexes of their originals. The originals stay
  // untouched until ZapiszKsiazke; for a new book the key just starts out empty.
  if (ksiazkaId > 0)
    KopiujPrzesylki(db, QStringLiteral("idcat = ?"), {ksiazkaId}, {{QStringLiteral("idcat"), klucz}});
  // Noted in the same transaction as the rows, because ZapiszKsiazke refuses a key that is not
  // noted for this process.
  NoteCopies(db, WorkingCopies::DispatchBook, klucz);
  transaction.Commit();
  return klucz;
}

Ksiazka WczytajKsiazke(db::Database& db, qint64 id) {
  // The mark comes before the read on purpose. A write by another instance between the two then
  // counts as a change at the save; taken afterwards, the mark would hide it.
  const recordmark::Mark odczyt = recordmark::Take(db);
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT numer, uwagi, wyslano FROM listy WHERE id = ?"), {id});
  if (rs->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  Ksiazka k(odczyt);
  k.numer = Tekst(rs->Field("numer"));
  k.uwagi = Tekst(rs->Field("uwagi"));
  const QVariant w = rs->Field("wyslano");
  if (!w.isNull()) k.wyslano = w.toDateTime().date();
  return k;
}

void UsunKopie(db::Database& db, qint64 klucz) {
  // Positive keys are ids of stored books, and the DELETE below would wipe their items, so only
  // negative keys get past this point.
  if (klucz >= 0) return;
  ChangeHints hints;
  hints.WorkingCopiesOnly();
  db::Transaction transaction(db);
  // A key noted for another editor is no longer this one's copy: it was
  // removed meanwhile and the key given again.
  if (OwnerOfCopies(db, WorkingCopies::DispatchBook, klucz) != CopiesOwner::Another) {
    db.Execute(QStringLiteral("DELETE FROM listy_item WHERE idcat = ?"), {klucz});
    ForgetCopies(db, WorkingCopies::DispatchBook, klucz);
  }
  transaction.Commit();
}

// The order of steps is fixed: both checks come before any write, then the book's row, then the
// exchange of its items. `ilosc` serves twice, as the expected size of the copy and as the count
// stored with the book.
qint64 ZapiszKsiazke(db::Database& db, qint64 id, const Ksiazka& k, qint64 ilosc, qint64 klucz) {
  db::Transaction transaction(db);
  // The copy must still be this editor's and whole: moving an emptied or a
  // foreign copy under the book would lose its items.
  if (OwnerOfCopies(db, WorkingCopies::DispatchBook, klucz) != CopiesOwner::ThisProcess ||
      db.Scalar(QStringLiteral("SELECT COUNT(*) FROM listy_item WHERE idcat = ?"), {klucz}).toLongLong() !=
          ilosc)
    throw db::Error(db::errNoCurrentRecord, kKopiaUsunieta);
  // A new book has no earlier state to compare with. For a stored one the items count as well as
  // the row, since the save replaces them all.
  if (id != -1)
    recordmark::CheckUnchanged(db, k.odczyt, QStringLiteral("listy"), QStringLiteral("id"), id,
                               {{QStringLiteral("listy_item"), QStringLiteral("idcat")}},
                               recordmark::DataTexts());
  // An invalid date is stored as NULL, which WczytajKsiazke turns back into a null date.
  const QVariant wyslano = k.wyslano.isValid() ? QVariant(k.wyslano) : QVariant();
  if (id == -1) {
    db.Execute(QStringLiteral("INSERT INTO listy (numer, uwagi, wyslano, ilosc) VALUES (?, ?, ?, ?)"),
               {k.numer, k.uwagi, wyslano, ilosc});
    // From here `id` is the real book id for both branches, as the item statements below need it.
    id = db.LastInsertId();
  } else if (db.Execute(
                 QStringLiteral("UPDATE listy SET numer = ?, uwagi = ?, wyslano = ?, ilosc = ? WHERE id = ?"),
                 {k.numer, k.uwagi, wyslano, ilosc, id}) == 0) {
    throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  }
  // Must come before the move, or it would delete the rows just moved in. For book 12 with copy
  // -3, the rows under 12 go first, then those under -3 get idcat 12 and keep their own ids and
  // indexes.
  db.Execute(QStringLiteral("DELETE FROM listy_item WHERE idcat = ?"), {id});
  db.Execute(QStringLiteral("UPDATE listy_item SET idcat = ? WHERE idcat = ?"), {id, klucz});
  ForgetCopies(db, WorkingCopies::DispatchBook, klucz);
  transaction.Commit();
  return id;
}

// The index is read first because it is lost with the row. Deleting index 2 of 1, 2, 3, 4 turns 3
// into 2 and 4 into 3. `klucz` must be the item's own group, otherwise another group's indexes
// shift.
void UsunPrzesylke(db::Database& db, qint64 klucz, qint64 id) {
  db::Transaction transaction(db);
  const QVariant index = db.Scalar(QStringLiteral("SELECT \"index\" FROM listy_item WHERE id = ?"), {id});
  if (!index.isNull()) {
    db.Execute(
        QStringLiteral("UPDATE listy_item SET \"index\" = \"index\" - 1 WHERE idcat = ? AND \"index\" > ?"),
        {klucz, index.toLongLong()});
    db.Execute(QStringLiteral("DELETE FROM listy_item WHERE id = ?"), {id});
  }
  transaction.Commit();
}

// Both indexes are read before either is written; reading the second one after the first update
// would work on changed data. That the two items share a group is not checked here.
void ZamienIndeksy(db::Database& db, qint64 a, qint64 b) {
  db::Transaction transaction(db);
  const QVariant ia = db.Scalar(QStringLiteral("SELECT \"index\" FROM listy_item WHERE id = ?"), {a});
  const QVariant ib = db.Scalar(QStringLiteral("SELECT \"index\" FROM listy_item WHERE id = ?"), {b});
  if (ia.isNull() || ib.isNull())
    throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  db.Execute(QStringLiteral("UPDATE listy_item SET \"index\" = ? WHERE id = ?"), {ib, a});
  db.Execute(QStringLiteral("UPDATE listy_item SET \"index\" = ? WHERE id = ?"), {ia, b});
  transaction.Commit();
}

// The group is not among the replaced values, so the copy stays where the original is. `klucz`
// only supplies the next index and must therefore be the original's group.
qint64 DuplikujPrzesylke(db::Database& db, qint64 klucz, qint64 id) {
  db::Transaction transaction(db);
  const QList<qint64> nowe = KopiujPrzesylki(db, QStringLiteral("id = ?"), {id},
                                             {{QStringLiteral("index"), NastepnyIndeks(db, klucz)}});
  if (nowe.isEmpty()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  transaction.Commit();
  return nowe.first();
}

QList<qint64> DuplikujDlaKontrahentow(db::Database& db, qint64 klucz, qint64 id,
                                      const QList<qint64>& kontrahenci, bool korespondencja) {
  const KontrahentKolumny kolumny = KontrahentKolumny::K();
  db::Transaction transaction(db);
  // Asked once and then counted on in memory. It grows only after a copy is made, so a missing
  // contractor leaves no gap: from 5, three contractors with the second one gone get 5 and 6.
  qint64 index = NastepnyIndeks(db, klucz);
  QList<qint64> nowe;
  for (qint64 kid : kontrahenci) {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kontrahenci WHERE id = ?"), {kid});
    if (rs->Eof()) continue;
    KontrahentBlok adresat;
    adresat.Id = QString::number(kid);
    adresat.Nazwa = Tekst(rs->Field(korespondencja ? "k_nazwa" : "nazwisko"));
    adresat.Ulica = Tekst(rs->Field(korespondencja ? "k_ulica" : "ulica"));
    adresat.Kod = Tekst(rs->Field(korespondencja ? "k_kod" : "kod"));
    adresat.Miejscowosc = Tekst(rs->Field(korespondencja ? "k_miejscowosc" : "miejscowosc"));
    adresat.NIP = Tekst(rs->Field("nip"));
    rs->Close();
    // The recipient columns of the original are all overwritten through `zmiany`; weight, fee,
    // remarks and the rest carry over unchanged.
    QHash<QString, QVariant> zmiany{{QStringLiteral("index"), index}};
    const QStringList nazwy = KontrahentNazwyKolumn(kolumny);
    const QVariantList wartosci = KontrahentWartosci(adresat, kolumny);
    for (int i = 0; i < nazwy.size(); ++i) zmiany.insert(nazwy[i], wartosci[i]);
    const QList<qint64> kopia = KopiujPrzesylki(db, QStringLiteral("id = ?"), {id}, zmiany);
    if (kopia.isEmpty()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    nowe << kopia.first();
    ++index;
  }
  transaction.Commit();
  return nowe;
}

// ---- The books page --------------------------------------------------------------

void UsunKsiazki(db::Database& db, const QList<qint64>& ids) {
  // One transaction for the whole selection, so neither a book without its items nor items without
  // their book can remain. An id that is gone simply deletes nothing.
  db::Transaction transaction(db);
  for (qint64 id : ids) {
    db.Execute(QStringLiteral("DELETE FROM listy WHERE id = ?"), {id});
    db.Execute(QStringLiteral("DELETE FROM listy_item WHERE idcat = ?"), {id});
  }
  transaction.Commit();
}

qint64 DuplikujKsiazke(db::Database& db, qint64 id) {
  db::Transaction transaction(db);
  // The count is copied along with the row, not worked out from the items. No row inserted means
  // the source book is gone.
  if (db.Execute(QStringLiteral("INSERT INTO listy (numer, uwagi, wyslano, ilosc) "
                                "SELECT numer, uwagi, wyslano, ilosc FROM listy WHERE id = ?"),
                 {id}) == 0)
    throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  // Read before the items are copied, since each copied item makes a newer last id. With only
  // idcat replaced, the items keep their indexes.
  const qint64 nowy = db.LastInsertId();
  KopiujPrzesylki(db, QStringLiteral("idcat = ?"), {id}, {{QStringLiteral("idcat"), nowy}});
  transaction.Commit();
  return nowy;
}

// ---- Labels ----------------------------------------------------------------------

int DodajEtykiety(ListView* lista, const QList<Etykieta>& wiersze, const QString& ikona) {
  int dodane = 0;
  ListFill fill(lista);
  for (const Etykieta& e : wiersze) {
    // The key decides what counts as a duplicate, not the text: Add gives no row for a refused
    // key, and that entry is left out of the count.
    ListItem* row = lista->Add(QStringLiteral("ID=") + QString::number(e.id), e.tekst);
    if (!row) continue;
    row->SmallIcon = ikona;
    ++dodane;
  }
  return dodane;
}

// A contractor with several items comes back once per item; DodajEtykiety drops the repeats. The
// EXISTS test leaves out items whose book row is gone, so a deleted book gives nothing.
QList<Etykieta> AdresaciKsiazek(db::Database& db, const QList<qint64>& ksiazki) {
  QList<Etykieta> wynik;
  for (qint64 id : ksiazki) {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT k_id, k_nazwa FROM listy_item WHERE idcat = ? AND k_id > 0 "
                       "AND EXISTS (SELECT 1 FROM listy WHERE listy.id = ?) ORDER BY \"index\", id"),
        {id, id});
    for (; !rs->Eof(); rs->MoveNext())
      wynik << Etykieta{rs->Field("k_id").toLongLong(), Tekst(rs->Field("k_nazwa"))};
  }
  return wynik;
}

QList<Etykieta> KontrahenciFaktur(db::Database& db, const QList<qint64>& faktury) {
  QList<Etykieta> wynik;
  for (qint64 id : faktury) {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT id_kontrahent, nazwisko FROM faktury WHERE id = ?"), {id});
    if (rs->Eof()) continue;
    const QVariant k = rs->Field("id_kontrahent");
    bool liczba = false;
    // The id is parsed from text: " 15 " gives 15, while an empty text or "15a" leaves `liczba`
    // false. NULL skips the parsing and leaves it false too, so the invoice is passed over.
    const qint64 kontrahent = k.isNull() ? 0 : k.toString().trimmed().toLongLong(&liczba);
    if (!liczba) continue;
    wynik << Etykieta{kontrahent, Tekst(rs->Field("nazwisko"))};
  }
  return wynik;
}

// One query per id keeps the caller's order, which a single IN query would not promise.
QList<Etykieta> Towary(db::Database& db, const QList<qint64>& ids) {
  QList<Etykieta> wynik;
  for (qint64 id : ids) {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM towar WHERE id = ?"), {id});
    if (!rs->Eof()) wynik << Etykieta{id, Tekst(rs->Field("nazwa"))};
  }
  return wynik;
}

}  // namespace poczta
