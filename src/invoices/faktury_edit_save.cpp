/*
 * Checks an edited invoice and writes it to the company database. SaveInvoice is the main path: it
 * tests the numbers and the payments first, then opens one transaction in which it compares the
 * stored invoice with what the editor read, writes the correction, payments and header row, and
 * finally the lines with their stock. One save writes either a correction or the invoice's lines,
 * not both. TooLongText and CheckKorekta are separate steps that SaveInvoice does not run itself.
 */
#include "invoices/faktury_edit_save.h"

#include <QHash>
#include <optional>

#include "database/tables_columns.h"
#include "invoices/faktura_liczby.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_sumy.h"
#include "invoices/faktury_wplaty_data.h"
#include "platform/vb.h"
#include "shared/doclines.h"
#include "shared/recordmark.h"
#include "shared/stock.h"
#include "shared/words.h"

namespace fakturyedit {

namespace {

QVariant Flag(bool on) { return on ? -1 : 0; }

// A quantity cell as the save stores it: rounded to three decimals, 0 when
// it is no number.
double Ilosc(const QString& cell) { return Liczba(FormatNum(cell, QStringLiteral("0.000"))); }

}  // namespace

// Stops at the first fault, in the order rate, lines, correction lines, totals. The invoice's own
// lines are checked even when a correction is given and they will not be written.
QString NumbersFault(const InvoiceToSave& f) {
  using fakturaliczby::Pozycja;
  const double kurs = f.waluta.kurs;
  if (QString why = fakturaliczby::BladKursu(kurs); !why.isEmpty()) return why;
  QVector<Pozycja> linie;
  for (const LineToSave& l : f.lines) linie.append(Pozycja{l.ilosc, l.brutto, l.upust});
  if (QString why = fakturaliczby::BladPozycji(linie, kurs, QStringLiteral("Suma wartości pozycji"));
      !why.isEmpty())
    return why;
  if (f.korekta) {
    QVector<Pozycja> korekta;
    for (const KorektaLineToSave& l : f.korekta->lines) korekta.append(Pozycja{l.ilosc, l.brutto, QString()});
    if (QString why =
            fakturaliczby::BladPozycji(korekta, kurs, QStringLiteral("Suma wartości pozycji korekty"));
        !why.isEmpty())
      return QStringLiteral("Korekta: ") + why;
  }
  return fakturaliczby::BladSum(kurs, f.netto, f.brutto, f.wplaty);
}

// Column definitions are fetched once per table, however many boxes point at it. A column that is
// not found or is not text passes unchecked.
QString TooLongText(db::Database& db, const QVector<TextField>& fields) {
  QHash<QString, QVector<db::FieldDef>> tables;
  for (const TextField& f : fields) {
    if (!tables.contains(f.table)) tables.insert(f.table, db.Fields(f.table));
    for (const db::FieldDef& def : tables[f.table]) {
      if (def.name.compare(f.column, Qt::CaseInsensitive) != 0) continue;
      if (def.type != db::dbText) break;
      // A text column with no declared size is held to 255, so 256 characters are refused there.
      // QString::size counts UTF-16 units, so an emoji usually counts as two or more.
      const int size = def.size > 0 ? def.size : 255;
      if (f.value.size() > size)
        return QStringLiteral("Tekst w polu „%1” jest za długi (najwyżej %2 znaków).").arg(f.label).arg(size);
      break;
    }
  }
  return {};
}

bool AutoChanges(db::Database& db) {
  try {
    const QVariant v =
        db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {"faktury_autochanges"});
    if (v.isNull()) return false;
    const QString text = vb::CStr(v).trimmed();
    // A numeric text decides by its value, so "-1" is on and "0" is off; otherwise just the two
    // words below switch the option on.
    if (vb::IsNumeric(text)) return Liczba(text) != 0;
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           text.compare(QStringLiteral("prawda"), Qt::CaseInsensitive) == 0;
  } catch (const db::Error&) {
    return false;
  }
}

qint64 FirstInvoiceWithNumber(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                              const QString& nazwisko) {
  db::RecordsetPtr rs = FindFakturaByNumer(db, numer, rodzaj, proforma, nazwisko);
  return rs && !rs->Eof() ? rs->Field("id").toLongLong() : 0;
}

KorektaRefusal CheckKorekta(db::Database& db, qint64 invoiceId, const QString& numer) {
  if (numer.isEmpty()) return KorektaRefusal::NoNumber;
  // The invoice's own row is left out, so saving a correction again under its own number is no
  // duplicate.
  const QVariant other =
      db.Scalar(QStringLiteral("SELECT id FROM faktury WHERE korekta_numer = ? AND id <> ? LIMIT 1"),
                {numer, invoiceId});
  return other.isNull() ? KorektaRefusal::None : KorektaRefusal::Duplicate;
}

// The SET text and params grow together because the placeholders are bound by position: a column
// added to one needs its value at the same place in the other, with invoiceId last for the WHERE.
// The header is updated before the lines are checked, so a throw below relies on the caller's
// transaction to undo it.
void WriteKorekta(db::Database& db, qint64 invoiceId, int rodzaj, const KorektaToSave& k) {
  QString set = QStringLiteral("korekta_numer = ?, korekta_data = ?, korekta_sposob = ?");
  QVariantList params{k.numer, k.data, k.sposob};
  if (k.writePaid) {
    set += QStringLiteral(", IsPaid = ?");
    params << Flag(k.paid);
  }
  if (rodzaj == 1) {
    set += QStringLiteral(", korekta_data_otrzymania = ?");
    params << k.dataOtrzymania;
  }
  set += QStringLiteral(", korekta_tytul = ?, korekta_osoba = ?, korekta_osoba2 = ?");
  params << k.tytul << k.osoba << k.osoba2 << invoiceId;
  db.Execute(QStringLiteral("UPDATE faktury SET ") + set + QStringLiteral(" WHERE id = ?"), params);
  // A corrected row belongs to the line it was read beside; one given
  // without its line's row, to the i-th stored line in rowid order.
  QVector<qint64> rowids;
  {
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT rowid AS r FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {invoiceId});
    for (; !rs->Eof(); rs->MoveNext()) rowids << rs->Field("r").toLongLong();
  }
  for (int i = 0; i < k.lines.size(); ++i) {
    const KorektaLineToSave& l = k.lines[i];
    // value(i) gives 0 past the last stored line. With two stored lines and three rows without a
    // row id, the third gets 0 and the loop ends.
    const qint64 rowid = l.rowid != 0 ? l.rowid : rowids.value(i);
    if (rowid == 0) break;
    // The update below finds its line by rowid alone, so this test keeps it from writing to
    // another invoice's line or silently missing one that was deleted.
    if (!rowids.contains(rowid)) throw db::Error(db::errChangedMeanwhile, recordmark::kDocumentChanged);
    db.Execute(
        QStringLiteral("UPDATE faktury_pola SET korekta_nazwa = ?, korekta_indeks = ?, korekta_jm = ?, "
                       "korekta_sww = ?, korekta_ilosc = ?, korekta_brutto = ?, korekta_vat = ? "
                       "WHERE rowid = ?"),
        {l.nazwa, l.indeks, l.jm, l.sww, Ilosc(l.ilosc), Liczba(l.brutto), l.vat, rowid});
  }
}

namespace {

// The invoice as the editor read it: its row and its lines.
void CheckInvoiceUnchanged(db::Database& db, const recordmark::Mark& read, qint64 invoiceId) {
  recordmark::CheckUnchanged(db, read, QStringLiteral("faktury"), QStringLiteral("id"), invoiceId,
                             {{QStringLiteral("faktury_pola"), QStringLiteral("kat")}},
                             {recordmark::kDocumentChanged, kInvoiceGone});
}

}  // namespace

bool UsunKorekte(db::Database& db, qint64 invoiceId, const recordmark::Mark& read) {
  db::Transaction tx(db);
  CheckInvoiceUnchanged(db, read, invoiceId);
  // Only these header columns are reset; korekta_sposob, the two correction persons, IsPaid and
  // the korekta columns of the lines keep their values.
  const int n = db.Execute(QStringLiteral("UPDATE faktury SET korekta = 0, korekta_tytul = NULL, "
                                          "korekta_numer = NULL, korekta_data = NULL, "
                                          "korekta_data_otrzymania = NULL WHERE id = ?"),
                           {invoiceId});
  tx.Commit();
  return n > 0;
}

namespace {

// The stock side of one line: the document line and the good's stock move by
// the quantity, in the directions of the sign given.
void MoveStock(db::Database& db, qint64 wz, const QString& idTowar, double dokument, double stan) {
  // Without a linked warehouse document wz is 0 and just the good's stock moves. IFNULL is needed
  // because adding to Null gives Null in SQL.
  if (wz != 0)
    db.Execute(QStringLiteral("UPDATE magazyn_dokumenty_pola SET ilosc = IFNULL(ilosc, 0) + ? "
                              "WHERE id_doc = ? AND id_towar = ?"),
               {dokument, wz, idTowar});
  stock::Move(db, idTowar.toLongLong(), stan);
}

void WriteRow(db::Database& db, const InvoiceToSave& f, const QVariant& storedRodzaj) {
  QStringList sets;
  QVariantList values;
  auto set = [&](const char* column, const QVariant& value) {
    sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
    values << value;
  };
  set(f.szablon ? "szablon_nazwa" : "numer", f.numer);
  set("data_wystawienia", f.dataWystawienia);
  set("data_sprzedazy", f.dataSprzedazy);
  // Goes by the kind in the database, not the one being saved; any other stored kind, Null too,
  // leaves the column as it is.
  if (!storedRodzaj.isNull() && storedRodzaj.toLongLong() == 0)
    set("data_sprzedazy_mini", f.onlyMonthSprzedaz ? 1 : 0);
  set("termin_zaplaty", f.terminZaplaty);
  set("termin_zaplaty_mini", f.onlyMonthTermin ? 1 : 0);
  set("is_termin", Flag(f.isTermin));
  set("sposob", f.sposob);
  set("uwagi", f.uwagi);
  set("addfield", f.addfield);
  set("wedlug", QString::number(f.wedlug));
  qint64 rodzaj = storedRodzaj.isNull() ? 0 : storedRodzaj.toLongLong();
  // A template's kind comes from the editor. It has to be settled before the contractor and person
  // columns are picked, since those swap between sale and purchase.
  if (f.szablon) {
    rodzaj = f.szablonRodzaj;
    set("rodzaj", f.szablonRodzaj);
  }
  const auto setAll = [&](const QStringList& columns, const QVariantList& columnValues) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
      sets << columns[i] + QStringLiteral(" = ?");
      values << columnValues[i];
    }
  };
  const WalutaKolumny waluta = WalutaKolumny::Faktury();
  setAll(WalutaNazwyKolumn(waluta), WalutaWartosci(f.waluta, waluta));
  set("konto_nazwa", f.kontoNazwa);
  set("konto_numer", f.kontoNumer);
  set("konto_bic", f.kontoBic);
  const KontrahentKolumny kontrahent = KontrahentKolumny::Faktury(rodzaj == 1);
  setAll(KontrahentNazwyKolumn(kontrahent), KontrahentWartosci(f.kontrahent, kontrahent));
  set(rodzaj == 0 ? "osoba" : "osoba2", f.osobaFirmy);
  // The paid flag below compares for equality, so both sides go through the same rounding first;
  // the payments themselves are stored as given.
  const double netto = vb::R2(f.netto);
  const double brutto = vb::R2(f.brutto);
  set("netto", netto);
  set("brutto", brutto);
  set("wplaty", f.wplaty);
  set("is_zaplacono", Flag(vb::R2(f.wplaty) == brutto));
  values << f.id;
  db.Execute(QStringLiteral("UPDATE faktury SET ") + sets.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE id = ?"),
             values);
}

// The column order is a contract with WriteLines: its cells are listed in this order, and it reads
// the goods id at index 0 and the quantity at index 5.
const doclines::Table& Linie() {
  static const doclines::Table table{
      QStringLiteral("faktury_pola"),
      QStringLiteral("kat"),
      {QStringLiteral("id_towar"), QStringLiteral("nazwa"), QStringLiteral("indeks"), QStringLiteral("jm"),
       QStringLiteral("sww"), QStringLiteral("ilosc"), QStringLiteral("brutto"), QStringLiteral("vat"),
       QStringLiteral("upust")},
      {QStringLiteral("ilosc"), QStringLiteral("brutto"), QStringLiteral("upust")}};
  return table;
}

// With the editor's mark, the invoice's lines stored now must be those it
// read: a line another program added or removed since refuses the save
// (one written since CheckInvoiceUnchanged refuses). Without the mark every
// stored line counts as read.
void CheckReadLines(db::Database& db, const InvoiceToSave& f) {
  doclines::CheckRead(db, f.read, Linie(), f.id, f.readLines, recordmark::DocumentTexts());
}

// The lines by their rows (doclines): a line left as it was is not
// written, and the stock rule moves the goods of the lines written only.
void WriteLines(db::Database& db, const InvoiceToSave& f, bool autoChanges, SaveResult& result) {
  const bool stockRule = autoChanges && !f.proforma && !f.szablon;
  // The sign of the stock move when a line is taken back: a sale returns goods to stock, a
  // purchase takes them out again.
  const double s = f.rodzaj == 0 ? 1.0 : -1.0;
  qint64 wz = 0;
  // The document is looked up by the number being saved, so SaveInvoice must re-link the documents
  // from the old number before it calls this.
  if (!f.szablon) {
    const QVariant doc = db.Scalar(
        QStringLiteral("SELECT id FROM magazyn_dokumenty WHERE faktura = ? ORDER BY id LIMIT 1"), {f.numer});
    wz = doc.isNull() ? 0 : doc.toLongLong();
  }
  QList<doclines::Line> now;
  for (const LineToSave& l : f.lines)
    now.append(
        {l.rowid,
         {l.idTowar, l.nazwa, l.indeks, l.jm, l.sww, Ilosc(l.ilosc), l.brutto, l.vat, Liczba(l.upust)}});
  int n = 0;
  // A changed line is undone with its old values and then applied with its new ones, which also
  // covers a change of goods. On a sale going from 5 to 3 the document gets -5 and +3 and the
  // stock +5 and -3, so 2 return to stock. An added line runs just the second step, a removed one
  // just the first.
  for (const doclines::Written& w : doclines::Save(db, Linie(), f.id, now)) {
    if (stockRule) {
      // The goods id and the quantity: the first and the sixth column.
      if (const QString idTowar = vb::CStr(w.before.value(0)); !w.before.isEmpty() && !idTowar.isEmpty()) {
        const double ilosc = companydb::Read(w.before.value(5), companydb::faktury_pola::ilosc).Summed();
        MoveStock(db, wz, idTowar, -ilosc, s * ilosc);
        result.towarChanged = true;
      }
      if (const QString idTowar = vb::CStr(w.after.value(0)); !w.after.isEmpty() && !idTowar.isEmpty()) {
        const double ilosc = companydb::Read(w.after.value(5), companydb::faktury_pola::ilosc).Summed();
        MoveStock(db, wz, idTowar, ilosc, -s * ilosc);
        result.towarChanged = true;
      }
    }
    // n counts the lines stored with new values; removed lines do not raise it. An unset hook is
    // skipped.
    if (!w.after.isEmpty() && AfterLineStored) AfterLineStored(++n);
  }
}

}  // namespace

SaveResult SaveInvoice(db::Database& db, const InvoiceToSave& f, qint64 replaceId, bool autoChanges) {
  SaveResult result;
  if (const QString why = NumbersFault(f); !why.isEmpty()) throw db::Error(db::errDataConversion, why);
  // A payment copied as an older build stored it, beyond what a payment
  // can be, is mended by the user before the invoice takes it.
  if (!f.szablon && f.wplatyId < 0)
    if (const std::optional<fakturywplaty::Wplata> w = fakturywplaty::PozaZakresem(db, f.wplatyId))
      throw db::Error(db::errDataConversion, fakturywplaty::PozaZakresemText(*w));
  db::Transaction tx(db);
  // Another instance on the same file may have deleted the invoice while
  // it was open here: its lines, payments and stock are not written.
  if (db.Scalar(QStringLiteral("SELECT 1 FROM faktury WHERE id = ?"), {f.id}).isNull())
    throw db::Error(db::errNoCurrentRecord, kInvoiceGone);
  // Both checks must come before the first write, because the writes below change the very rows
  // they compare.
  CheckInvoiceUnchanged(db, f.read, f.id);
  CheckReadLines(db, f);
  if (f.korekta) WriteKorekta(db, f.id, f.rodzaj, *f.korekta);
  // An invoice named as its own replacement is left alone, otherwise it would be deleted in its
  // own save.
  if (replaceId != 0 && replaceId != f.id) {
    fakturynew::UsunPlanZaplaty(db, replaceId);
    db.Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {replaceId});
    db.Execute(QStringLiteral("DELETE FROM faktury_pola WHERE kat = ?"), {replaceId});
  }
  // Just a negative wplatyId stands for working copies; with any other value the stored payments
  // stay. The old payments must go first, since after the re-keying the same delete would remove
  // the copies too.
  if (!f.szablon && f.wplatyId < 0) {
    db.Execute(QStringLiteral("DELETE FROM faktury_wplaty WHERE id_faktura = ?"), {f.id});
    db.Execute(QStringLiteral("UPDATE faktury_wplaty SET id_faktura = ? WHERE id_faktura = ?"),
               {f.id, f.wplatyId});
  }
  // The row, with its previous number to re-link.
  QString previous;
  {
    // Must be read before WriteRow overwrites numer, or the documents linked under the old number
    // could not be found.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT numer, rodzaj FROM faktury WHERE id = ?"), {f.id});
    previous = vb::CStr(rs->Field("numer"));
    const QVariant storedRodzaj = rs->Field("rodzaj");
    rs.reset();
    WriteRow(db, f, storedRodzaj);
  }
  // An empty old number is skipped, since it would match documents whose faktura is empty text and
  // link them to this invoice.
  if (!f.szablon && !previous.isEmpty())
    db.Execute(QStringLiteral("UPDATE magazyn_dokumenty SET faktura = ? WHERE faktura = ?"),
               {f.numer, previous});

  if (!f.korekta) WriteLines(db, f, autoChanges, result);
  tx.Commit();
  return result;
}

}  // namespace fakturyedit
