/*
 * Moves a statement between its row in zestawienia, its line rows in zestawienia_pola and the
 * structs its editor works on. Reading keeps the rowid of each line, and the save hands these
 * rowids to doclines together with the mark of the read, so that lines are matched by row and not
 * by content. Zapisz and Usun open their own transaction, while ZapiszLinieDokumentu works inside
 * its caller's and takes the table and parent column as names. The last functions turn cell and
 * price texts into the numbers shown in the grid.
 */
#include "documents/zestawienie_data.h"

#include <QStringList>
#include <QVariantList>

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/zamowienia_data.h"
#include "platform/outsidenumber.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/doclines.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/words.h"

namespace zestawienia {

std::optional<Zestawienie> Wczytaj(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM zestawienia WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  Zestawienie z;
  z.id = rs->Field("id").toLongLong();
  z.numer = NzStr(rs->Field("numer"));
  z.data = rs->Field("data").toDateTime();
  z.kontrahent = CzytajKontrahenta(*rs, KolumnyKontrahentaDokumentu());
  z.rodzaj = NzStr(rs->Field("rodzaj"));
  z.przedmiot = NzStr(rs->Field("przedmiot"));
  z.inne = NzStr(rs->Field("inne"));
  z.czynnosciZlecone = NzStr(rs->Field("czynnosci_zlecone"));
  z.czynnosciWykonane = NzStr(rs->Field("czynnosci_wykonane"));
  // Anything other than 0 counts as ticked; Zapisz writes -1 for true.
  z.godzinyIs = rs->Field("godziny_is").toLongLong() != 0;
  // Taken with AsStored because Zapisz writes the value back; the printout reads the same column
  // with Summed.
  z.godziny = companydb::Read(rs->Field("godziny"), companydb::zestawienia::godziny).AsStored();
  z.godzinyCena = NzStr(rs->Field("godziny_cena"));
  return z;
}

QList<Linia> WczytajLinieDokumentu(db::Database& db, const QString& tabela, const QString& rodzic,
                                   qint64 id) {
  QList<Linia> linie;
  // Names of tables and columns cannot be bound as parameters, so they are joined into the text
  // and just the id is bound. The loop reads the fields by position, so a change to this column
  // list must be repeated there.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id_towar, nazwa, indeks, jm, ilosc, vat, brutto, rowid AS kv_row FROM ") +
          tabela + QStringLiteral(" WHERE ") + rodzic + QStringLiteral(" = ? ORDER BY rowid"),
      {id});
  for (; !rs->Eof(); rs->MoveNext()) {
    Linia l;
    l.idTowar = NzStr(rs->Field(0));
    l.nazwa = NzStr(rs->Field(1));
    l.indeks = NzStr(rs->Field(2));
    l.jm = NzStr(rs->Field(3));
    // As stored: a quantity no amount holds goes back unchanged with the
    // line (the editor marks it and its save neither zeroes nor loses it).
    l.ilosc = companydb::Read(rs->StoredField(4), companydb::lines::ilosc).AsStored();
    l.vat = NzStr(rs->Field(5));
    l.brutto = NzStr(rs->StoredField(6));  // the text as stored, priced by Cena
    l.rowid = rs->Field(7).toLongLong();
    linie.append(l);
  }
  return linie;
}

void ZapiszLinieDokumentu(db::Database& db, const QString& tabela, const QString& rodzic, qint64 id,
                          bool nowy, const QList<Linia>& linie, const recordmark::Mark& odczyt,
                          const QVector<qint64>& odczytane) {
  // The column names stand in the same order as the values of each line put together below; a
  // column added here needs its value at the same place.
  const doclines::Table table{
      tabela,
      rodzic,
      {QStringLiteral("id_towar"), QStringLiteral("nazwa"), QStringLiteral("indeks"), QStringLiteral("jm"),
       QStringLiteral("ilosc"), QStringLiteral("vat"), QStringLiteral("brutto")},
      {QStringLiteral("ilosc"), QStringLiteral("brutto")}};
  // Comes before the write, so that a conflict is found while the stored lines are still as they
  // were. A new document has no earlier read to compare with.
  if (!nowy) doclines::CheckRead(db, odczyt, table, id, odczytane, recordmark::DocumentTexts());
  QList<doclines::Line> now;
  // Row 0 marks a line to add. A new document passes 0 even for a line that carries a rowid, since
  // that rowid would belong to another document.
  for (const Linia& l : linie)
    now.append({nowy ? 0 : l.rowid, {l.idTowar, l.nazwa, l.indeks, l.jm, l.ilosc, l.vat, l.brutto}});
  doclines::Save(db, table, id, now);
}

QList<Linia> WczytajLinie(db::Database& db, qint64 id) {
  return WczytajLinieDokumentu(db, QStringLiteral("zestawienia_pola"), QStringLiteral("id_zestawienie"), id);
}

std::optional<qint64> Duplikat(db::Database& db, const QString& numer, qint64 self) {
  // Zapisz stores 0 in zamowienie, so the statements it writes pass this filter.
  const QVariant id = db.Scalar(
      QStringLiteral("SELECT id FROM zestawienia WHERE numer = ? AND zamowienie = 0 ORDER BY id LIMIT 1"),
      {numer});
  if (!id.isValid() || id.isNull() || id.toLongLong() == self) return std::nullopt;
  return id.toLongLong();
}

namespace {

// Opens no transaction of its own: both callers delete the statement's row as well, and the two
// deletions must stand or fall together.
void UsunLinie(db::Database& db, qint64 id) {
  db.Execute(QStringLiteral("DELETE FROM zestawienia_pola WHERE id_zestawienie = ?"), {id});
}

}  // namespace

qint64 Zapisz(db::Database& db, const Zestawienie& z, const QList<Linia>& linie, const ZapisOpcje& opcje) {
  db::Transaction transaction(db);
  // A new statement (id -1) has no stored state to compare. For a stored one the check has to come
  // before its row and lines are written, as those writes would change the very state being
  // compared.
  if (z.id >= 0)
    recordmark::CheckUnchanged(db, opcje.odczyt, QStringLiteral("zestawienia"), QStringLiteral("id"), z.id,
                               {{QStringLiteral("zestawienia_pola"), QStringLiteral("id_zestawienie")}});
  // The duplicate goes before the number is settled below; otherwise its own row would still hold
  // the number being asked for.
  if (opcje.zastap) {
    db.Execute(QStringLiteral("DELETE FROM zestawienia WHERE id = ?"), {*opcje.zastap});
    UsunLinie(db, *opcje.zastap);
  }
  if (opcje.idZlecenie)
    db.Execute(QStringLiteral("UPDATE zlecenia SET wykonano = -1 WHERE id = ?"), {*opcje.idZlecenie});
  const KontrahentKolumny kontrahent = KolumnyKontrahentaDokumentu();
  // Names here and values below are two parallel lists: an entry added to one needs its partner at
  // the same place in the other.
  QStringList columns{QStringLiteral("zamowienie"), QStringLiteral("numer")};
  columns << KontrahentNazwyKolumn(kontrahent);
  columns << QStringList{QStringLiteral("przedmiot"),  QStringLiteral("inne"),
                         QStringLiteral("rodzaj"),     QStringLiteral("czynnosci_zlecone"),
                         QStringLiteral("godziny"),    QStringLiteral("godziny_cena"),
                         QStringLiteral("godziny_is"), QStringLiteral("czynnosci_wykonane"),
                         QStringLiteral("data")};
  // A new statement's number is looked at again under the write lock: one
  // that another instance stored since the editor offered it gives way to
  // the next free one.
  const auto [numer, licznik] =
      zamowienia::NumerDoZapisu(db, zamowienia::Zestawienia, z.id, z.numer, opcje.licznik, z.data.date());
  // The settled number is stored, not z.numer, which may have been taken meanwhile.
  QVariantList values{0, numer};
  values << KontrahentWartosci(z.kontrahent, kontrahent);
  values << z.przedmiot << z.inne << z.rodzaj << z.czynnosciZlecone << z.godziny << z.godzinyCena
         << (z.godzinyIs ? -1 : 0) << z.czynnosciWykonane << z.data;
  // Without an order the column is left out altogether, so updating a stored statement keeps the
  // link it has.
  if (opcje.idZlecenie) {
    columns << QStringLiteral("id_zlecenie");
    values << *opcje.idZlecenie;
  }
  qint64 id = z.id;
  if (id < 0) {
    db.Execute(QStringLiteral("INSERT INTO zestawienia (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), ZnakiZapytania(int(values.size()))),
               values);
    id = db.LastInsertId();
  } else {
    // The id is bound last, for the question mark in WHERE after the assignments.
    values << id;
    // No row updated means the statement is gone; throwing here keeps its lines from being written
    // without a parent.
    if (db.Execute(QStringLiteral("UPDATE zestawienia SET %1 WHERE id = ?").arg(PrzypisaniaKolumn(columns)),
                   values) == 0)
      throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  }
  // Newness is judged by z.id, because id already holds the new row's number here.
  ZapiszLinieDokumentu(db, QStringLiteral("zestawienia_pola"), QStringLiteral("id_zestawienie"), id, z.id < 0,
                       linie, opcje.odczyt, opcje.odczytLinie);
  // The counter written is the one that came back with the settled number, not the one the editor
  // passed in.
  if (opcje.licznik)
    zamowienia::WriteCounter(db, zamowienia::Zestawienia, licznik, z.data.date(), numbering::Today());
  transaction.Commit();
  return id;
}

void Usun(db::Database& db, qint64 id) {
  db::Transaction transaction(db);
  UsunLinie(db, id);
  db.Execute(QStringLiteral("DELETE FROM zestawienia WHERE id = ?"), {id});
  transaction.Commit();
}

// The format does the rounding: the text is written out with three decimals and read back, so
// 2,3456 becomes 2.346.
double IloscZTekstu(const QString& text) {
  // A formatted number always reads back.
  return outside::Parse(FormatNum(text, QStringLiteral("0.000")), outside::Spelling::Polish).value_or(0.0);
}

double Cena(const QString& brutto) {
  return companydb::ReadAsDeclared(brutto, companydb::lines::brutto).Summed();
}

// A gross price of 123 at rate 23 gives 123 − 123·23 ÷ 123 = 100.
double NettoLinii(const QString& brutto, const QString& vat) {
  return vat::NettoZBrutto(Cena(brutto), vat::ProcentCalkowity(vat));
}

}  // namespace zestawienia
