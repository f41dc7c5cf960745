/*
 * Turns the register's filter into one SQL condition and runs it for the list, re-reads single
 * documents, deletes several in one transaction and gathers invoice data from selected documents.
 * BuildWarunek produces the condition text together with its values, and ListaDokumentow puts both
 * into its query. FakturaZDokumentow only reads: it settles on one document kind, merges equal
 * lines, then derives the net price and sww code of each line that is left. Row, ListaNew and
 * FakturaNew present those lines, all three in the order of linie, so one index means the same
 * line in each.
 */
#include "documents/magazyn_docs_data.h"

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/magazyn_data.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/words.h"

namespace magazyn {

// The stored kind is the index into the table, so the order of the codes is fixed by the data. The
// upper bound is written by hand and must change together with the table.
QString KodRodzaju(qint64 rodzaj) {
  static const char* const kody[] = {"WZ", "PZ", "ZZ", "RW", "KR", "PW"};
  if (rodzaj < 0 || rodzaj > 5) return QString();
  return QString::fromLatin1(kody[rodzaj]);
}

// Placeholders are matched by position, so each condition must add its text and its values at the
// same step. With od, rodzaj 0 and two goods the values are the date, 0, and then the two ids.
Warunek BuildWarunek(const Filtr& filtr) {
  QStringList parts;
  Warunek w;
  // The stored text is "yyyy-MM-dd HH:mm:ss": its first ten characters are
  // the date part, so the time of day never drops a document at the ends.
  if (filtr.od) {
    parts << QStringLiteral("substr(d.data, 1, 10) >= ?");
    w.params << filtr.od->toString(QStringLiteral("yyyy-MM-dd"));
  }
  if (filtr.do_) {
    parts << QStringLiteral("substr(d.data, 1, 10) <= ?");
    w.params << filtr.do_->toString(QStringLiteral("yyyy-MM-dd"));
  }
  if (filtr.rodzaj) {
    parts << QStringLiteral("d.rodzaj = ?");
    w.params << *filtr.rodzaj;
  }
  if (!filtr.tekst.isEmpty()) {
    // The stars let the text match anywhere in a field. They are added before the translation, so
    // they are converted by the same rules as the user's own wildcards.
    const QString pattern = db::JetPatternToLike(QStringLiteral("*") + filtr.tekst + QStringLiteral("*"));
    parts << QStringLiteral("(d.nazwa LIKE ? OR d.nip LIKE ? OR d.faktura LIKE ? OR d.numer LIKE ?)");
    for (int i = 0; i < 4; ++i) w.params << pattern;
  }
  // A document is listed only with a line of the goods filter (any line
  // without one), once whatever the number of its lines. The lines have no
  // index on id_doc: "IN (subquery)" reads them once for the whole list.
  QString lines = QStringLiteral("d.id IN (SELECT p.id_doc FROM magazyn_dokumenty_pola p WHERE 1");
  if (!filtr.towary.isEmpty()) {
    QStringList marks;
    for (qint64 id : filtr.towary) {
      marks << QStringLiteral("?");
      w.params << QString::number(id);
    }
    lines += QStringLiteral(" AND p.id_towar IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  // This condition is added even for an empty filter, so the SQL text is never empty and can
  // follow WHERE directly. It comes last because its goods ids are the last values added.
  parts << lines + QLatin1Char(')');
  w.sql = parts.join(QStringLiteral(" AND "));
  return w;
}

namespace {

// Relies on the caller's query returning these five columns under these names; the list and the
// single-row query below both do.
Wiersz ReadWiersz(const db::Recordset& rs) {
  Wiersz row;
  row.id = rs["id"].toLongLong();
  row.rodzaj = rs["rodzaj"].toLongLong();
  row.numer = NzStr(rs["numer"]);
  row.data = rs["data"].toDateTime();
  row.nazwa = NzStr(rs["nazwa"]);
  return row;
}

}  // namespace

QList<Wiersz> ListaDokumentow(db::Database& db, const Filtr& filtr) {
  const Warunek w = BuildWarunek(filtr);
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT d.id, d.rodzaj, d.numer, d.data, d.nazwa FROM magazyn_dokumenty d WHERE ") +
          w.sql + QStringLiteral(" ORDER BY d.id"),
      w.params);
  QList<Wiersz> rows;
  for (; !rs->Eof(); rs->MoveNext()) rows.append(ReadWiersz(*rs));
  return rows;
}

std::optional<Wiersz> WierszDokumentu(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id, rodzaj, numer, data, nazwa FROM magazyn_dokumenty WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return ReadWiersz(*rs);
}

bool UsunDokumenty(db::Database& db, const QList<qint64>& ids, bool reverse) {
  db::Transaction tx(db);
  bool moved = false;
  // The delete stands on the left of "||" so that it runs for every id. With the operands swapped,
  // the first document that moved stock would stop the rest from being deleted.
  for (qint64 id : ids) moved = UsunDokument(db, id, reverse) || moved;
  tx.Commit();
  return moved;
}

// ---- The invoice from documents ------------------------------------------------

QStringList FakturaWizardData::Row(int i, const QString& amountFormat) const {
  // The index must lie within linie, as at() does not accept any other. Prices are formatted here
  // for display, while FakturaNew hands over the gross price at full precision.
  const FakturaLinia& l = linie.at(i);
  return {l.nazwa,
          l.indeks,
          l.jm,
          l.pkwiu,
          vb::CStr(l.ilosc),
          FormatNum(l.netto, amountFormat),
          l.r,
          FormatNum(l.brutto, amountFormat),
          QStringLiteral("0")};
}

QStringList FakturaWizardData::ListaNew() const {
  QStringList ids;
  for (const FakturaLinia& l : linie) ids << l.towarId;
  return ids;
}

QStringList FakturaWizardData::FakturaNew() const {
  QStringList prices;
  for (const FakturaLinia& l : linie) prices << vb::CStr(l.brutto);
  return prices;
}

// Works in three passes: choose the documents, collect and merge their lines, complete the merged
// lines. A selection of RW 7, WZ 8, PZ 9 and WZ 10 fixes the kind at WZ and takes documents 8 and
// 10.
std::optional<FakturaWizardData> FakturaZDokumentow(db::Database& db, const QList<qint64>& selected,
                                                    const QDate& dzis) {
  FakturaWizardData data;
  std::optional<qint64> kind;
  for (qint64 id : selected) {
    const QVariant rodzaj =
        db.Scalar(QStringLiteral("SELECT rodzaj FROM magazyn_dokumenty WHERE id = ?"), {id});
    // An id whose document no longer exists, or whose kind is Null, is skipped and does not stop
    // the invoice.
    if (!rodzaj.isValid() || rodzaj.isNull()) continue;
    const qint64 r = rodzaj.toLongLong();
    if (r != kWZ && r != kPZ) continue;
    if (!kind) kind = r;
    if (r == *kind) data.dokumenty << id;
  }
  // Past this point dokumenty holds at least one id, because the document that set the kind was
  // also added. The first() below depends on that.
  if (!kind) return std::nullopt;

  data.Rodzaj = int(*kind);
  data.dzis = dzis;
  data.GenerujNumer = *kind == kWZ;

  db::RecordsetPtr lead = db.OpenRecordset(
      QStringLiteral(
          "SELECT id_kontrahent, kod, nip, nazwa, ulica, miejscowosc, uwagi FROM magazyn_dokumenty "
          "WHERE id = ?"),
      {data.dokumenty.first()});
  if (!lead->Eof()) {
    data.kontrahent = CzytajKontrahenta(*lead, KolumnyKontrahentaDokumentu());
    data.uwagi = NzStr((*lead)["uwagi"]);
  }

  // The documents in list order, each with its lines as stored.
  for (qint64 id : data.dokumenty) {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id_towar, nazwa, indeks, jm, vat, brutto, ilosc FROM magazyn_dokumenty_pola "
                       "WHERE id_doc = ? ORDER BY rowid"),
        {id});
    for (; !rs->Eof(); rs->MoveNext()) {
      FakturaLinia l;
      l.towarId = NzStr((*rs)["id_towar"]);
      l.nazwa = NzStr((*rs)["nazwa"]);
      l.indeks = NzStr((*rs)["indeks"]);
      l.jm = NzStr((*rs)["jm"]);
      l.vat = NzStr((*rs)["vat"]);
      const QVariant brutto = (*rs)["brutto"];
      l.brutto = companydb::Read(brutto, companydb::magazyn_dokumenty_pola::brutto).Summed();
      l.ilosc = companydb::Read((*rs)["ilosc"], companydb::magazyn_dokumenty_pola::ilosc).Summed();
      // Equal lines (goods, name, index, unit, VAT text and price, exactly)
      // merge into the first one's place.
      bool merged = false;
      // Merging works across documents too: 2 pieces in one and 3 of an equal line in another give
      // a single line of 5. The prices are compared as exact doubles, so the smallest difference
      // keeps two lines apart.
      for (FakturaLinia& kept : data.linie) {
        if (kept.towarId == l.towarId && kept.nazwa == l.nazwa && kept.indeks == l.indeks &&
            kept.jm == l.jm && kept.vat == l.vat && kept.brutto == l.brutto) {
          kept.ilosc += l.ilosc;
          merged = true;
          break;
        }
      }
      if (!merged) data.linie.append(l);
    }
  }

  // Done after merging, so each remaining line is computed and looked up once. The net is a unit
  // price and does not depend on the summed quantity: a gross price of 123 with VAT "23" gives
  // 100.
  for (FakturaLinia& l : data.linie) {
    l.r = FormatNum(l.vat, QStringLiteral("0"));
    l.netto = vat::NettoZBrutto(l.brutto, vat::ProcentCalkowity(l.vat));
    if (!l.towarId.isEmpty()) {
      const std::optional<qint64> towar = TowarId(l.towarId);
      if (towar) l.pkwiu = NzStr(db.Scalar(QStringLiteral("SELECT sww FROM towar WHERE id = ?"), {*towar}));
    }
  }
  return data;
}

}  // namespace magazyn
