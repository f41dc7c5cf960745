/*
 * Stores, loads and deletes warehouse documents with their lines, numbers them and moves goods
 * stock to match. ZapiszDokument is the centre: in one transaction it checks the document against
 * what the editor read, settles the number, writes the header and the lines, moves stock for the
 * lines actually written and then advances the counter. The number offered to the editor and the
 * one settled at the save rest on the same options row and counter row of the document kind. Every
 * stock movement passes through RuchTowaru, which takes its sign from ZnakStanu.
 */
#include "documents/magazyn_data.h"

#include <QStringList>
#include <QVariantList>
#include <cmath>
#include <limits>
#include <utility>

#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/zamowienia_data.h"
#include "invoices/faktury_new_data.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/doclines.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/stock.h"

namespace magazyn {

// Saving and loading both take their columns from here, so a change reaches both directions at
// once. The shared document columns are extended by the symbol and a numeric contractor id.
KontrahentKolumny KolumnyKontrahenta() {
  KontrahentKolumny c = KolumnyKontrahentaDokumentu();
  c.symbol = QStringLiteral("symbol");
  c.idLiczba = true;
  return c;
}

namespace {

// The values into the record's columns; a column the table lacks (the
// symbol of an older file) is left out.
void ZapiszKolumny(db::Recordset& rs, const QStringList& kolumny, const QVariantList& wartosci) {
  // The two lists are parallel: value i belongs to column i, so there must be at least as many
  // values as columns.
  for (qsizetype i = 0; i < kolumny.size(); ++i)
    if (rs.HasField(kolumny[i])) rs.SetField(kolumny[i], wartosci[i]);
}

}  // namespace

QString NazwaRodzaju(qint64 rodzaj) {
  switch (rodzaj) {
    case kWZ:
      return QStringLiteral("Wydanie na zewnątrz (WZ)");
    case kPZ:
      return QStringLiteral("Przychód z zewnątrz (PZ)");
    case kZZ:
      return QStringLiteral("Zwrot zewnętrzny (ZZ)");
    case kRW:
      return QStringLiteral("Rozchód wewnętrzny (RW)");
    case kKR:
      return QStringLiteral("Korekta (KR)");
    case kPW:
      return QStringLiteral("Przychód wewnętrzny (PW)");
    default:
      return QString();
  }
}

// The result is the sign for taking goods out: 1 for WZ and RW, -1 for every other kind,
// corrections included. Applying a WZ of 5 changes the stock by -1 * 1 * 5 = -5, a PZ of 5 by +5;
// moving the WZ back, with direction -1, gives +5.
int ZnakStanu(qint64 rodzaj) { return (rodzaj == kWZ || rodzaj == kRW) ? 1 : -1; }

// Gives the goods id as a number, or nothing when the text is empty or not a whole number: " 12 "
// gives 12, "OLD" gives nothing. Lines without such an id move no stock.
std::optional<qint64> TowarId(const QString& idTowar) {
  const QString text = idTowar.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 id = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

// Direction is +1 to apply a movement and -1 to take it back. The result is false, with the stock
// untouched, when the line names no goods.
bool RuchTowaru(db::Database& db, qint64 rodzaj, const QString& idTowar, double ilosc, int direction) {
  const std::optional<qint64> id = TowarId(idTowar);
  if (!id) return false;
  // stan := stan - s * q to apply, stan + s * q to move back. Goods whose
  // stock was never entered (Null) count from 0, so that a movement shows.
  const double change = -direction * ZnakStanu(rodzaj) * ilosc;
  stock::Move(db, *id, change);
  return true;
}

// ---- Numbering -------------------------------------------------------------

NumberingOptions LoadNumberingOptions(db::Database& db) {
  NumberingOptions options;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
      "SELECT forma_numeru, zerowanie, zerowanie_okres FROM magazyn_opcje ORDER BY rowid LIMIT 1"));
  // Without an options row the defaults of the struct stay in force.
  if (!rs->Eof()) {
    options.forma = NzStr(rs->Field(0));
    options.zerowanie = rs->Field(1).toBool();
    options.okres = NzStr(rs->Field(2));
  }
  return options;
}

// No result means that the kind has no counter yet, which NowyLicznik treats differently from a
// stored counter of 0.
std::optional<CounterRow> LoadCounterRow(db::Database& db, qint64 rodzaj) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT numer, data FROM magazyn_dokumenty_numery WHERE rodzaj = ? ORDER BY rowid LIMIT 1"),
      {rodzaj});
  if (rs->Eof()) return std::nullopt;
  CounterRow row;
  row.numer = numbering::CounterFromText(NzStr(rs->Field(0)), 0);
  row.data = rs->Field(1).toDateTime().date();
  return row;
}

namespace {

numbering::Series SeriaMagazynu(const NumberingOptions& options, const std::optional<CounterRow>& row) {
  return {row ? row->numer : 0, row ? row->data : QDate(), options.zerowanie, options.okres};
}

qint64 OfertaMagazynu(db::Database& db, qint64 rodzaj, const NumberingOptions& options,
                      const std::optional<CounterRow>& row, const QDate& date, const QDate& today,
                      qint64 current) {
  // OfferFor gets two lookups: the numbers already used in a period, and whether a given number is
  // taken within this document kind.
  return numbering::OfferFor(
      SeriaMagazynu(options, row), date, today, current, options.forma,
      [&](const QDate& first, const QDate& last) {
        // The upper bound is the day after the period and is itself excluded, so documents with a
        // time of day on the last day still count: for a period ending on 31 January, one from
        // 15:00 that day is found.
        return fakturynew::NumeryOkresu(
            db,
            QStringLiteral("SELECT numer, data FROM magazyn_dokumenty WHERE rodzaj = ? "
                           "AND data >= ? AND data < ? ORDER BY rowid"),
            {rodzaj, first, last.addDays(1)});
      },
      [&](const QString& numer) { return ZnajdzNumer(db, numer, rodzaj).has_value(); });
}

}  // namespace

qint64 NowyLicznik(db::Database& db, qint64 rodzaj, const QDate& today, const std::function<bool()>& ask) {
  const std::optional<CounterRow> row = LoadCounterRow(db, rodzaj);
  const NumberingOptions options = LoadNumberingOptions(db);
  // A kind without a counter row starts at 1, and ask is not used. Otherwise NextCounter decides
  // from the stored counter, whether the period has passed and ask; the result is still only a
  // proposal that OfertaMagazynu checks against the stored documents.
  qint64 counter = 1;
  if (row) {
    const bool passed = numbering::PeriodPassed(options.zerowanie, options.okres, row->data, today);
    counter = numbering::NextCounter(row->numer, passed, ask);
  }
  return OfertaMagazynu(db, rodzaj, options, row, today, today, counter);
}

// Offers a number for a document dated on another day; current is the counter the editor holds
// now. Nothing is written.
qint64 LicznikNaDzien(db::Database& db, qint64 rodzaj, const QDate& date, const QDate& today,
                      qint64 current) {
  return OfertaMagazynu(db, rodzaj, LoadNumberingOptions(db), LoadCounterRow(db, rodzaj), date, today,
                        current);
}

numbering::Series SeriaDokumentow(db::Database& db, qint64 rodzaj) {
  return SeriaMagazynu(LoadNumberingOptions(db), LoadCounterRow(db, rodzaj));
}

void ZapiszLicznik(db::Database& db, qint64 rodzaj, qint64 numer, const QDate& day) {
  db::Transaction transaction(db);
  // The update picks the same row as LoadCounterRow, the first by rowid, so the row read is the
  // row written even if a kind has several. Only when no row was changed is one inserted.
  const int changed = db.Execute(
      QStringLiteral("UPDATE magazyn_dokumenty_numery SET numer = ?, data = ? WHERE rowid = "
                     "(SELECT rowid FROM magazyn_dokumenty_numery WHERE rodzaj = ? ORDER BY rowid LIMIT 1)"),
      {QString::number(numer), QDateTime(day, QTime(0, 0)), rodzaj});
  if (changed == 0)
    db.Execute(QStringLiteral("INSERT INTO magazyn_dokumenty_numery (rodzaj, numer, data) VALUES (?, ?, ?)"),
               {rodzaj, QString::number(numer), QDateTime(day, QTime(0, 0))});
  transaction.Commit();
}

// ---- Documents ---------------------------------------------------------------

double LiczbaKomorki(const QString& text, double brak) {
  // The out-of-range mark gives NaN, which keeps it apart from a cell that simply holds no number;
  // that one gives brak.
  if (stored::ShowsNoNumber(text)) return std::numeric_limits<double>::quiet_NaN();
  return outside::Parse(text, outside::Spelling::Polish).value_or(brak);
}

// Numbers are compared within one kind only, so a WZ and a PZ may carry the same one. Among
// duplicates the lowest id is returned.
std::optional<qint64> ZnajdzNumer(db::Database& db, const QString& numer, qint64 rodzaj) {
  const QVariant id = db.Scalar(
      QStringLiteral("SELECT id FROM magazyn_dokumenty WHERE numer = ? AND rodzaj = ? ORDER BY id LIMIT 1"),
      {numer, rodzaj});
  if (id.isNull() || !id.isValid()) return std::nullopt;
  return id.toLongLong();
}

namespace {

// The column order is a contract with ZapiszDokument: it builds the line values in this order and
// reads the goods id at index 0, the name at 1 and the quantity at 4. A column moved or inserted
// here must be followed there.
const doclines::Table& Linie() {
  static const doclines::Table table{
      QStringLiteral("magazyn_dokumenty_pola"),
      QStringLiteral("id_doc"),
      {QStringLiteral("id_towar"), QStringLiteral("nazwa"), QStringLiteral("indeks"), QStringLiteral("jm"),
       QStringLiteral("ilosc"), QStringLiteral("vat"), QStringLiteral("brutto")},
      {QStringLiteral("ilosc"), QStringLiteral("brutto")}};
  return table;
}

// Removes a document with its lines and leaves the stock alone; a caller that wants the stock
// moved back must do so before.
void DeleteDocumentRows(db::Database& db, qint64 id) {
  db.Execute(QStringLiteral("DELETE FROM magazyn_dokumenty WHERE id = ?"), {id});
  db.Execute(QStringLiteral("DELETE FROM magazyn_dokumenty_pola WHERE id_doc = ?"), {id});
}

// The quantity of a grid cell as it is stored: three decimals; 0 when the
// cell is no number.
double StoredQuantity(const QString& text) {
  const std::optional<double> value = outside::Parse(text, outside::Spelling::Polish);
  // Rounding happens before the line is handed to the save, so 1,2346 is stored, and moves stock,
  // as 1.235.
  return value ? vb::Round(*value, 3) : 0.0;
}

QString OznaczonaTekst(const QString& pole, qsizetype pozycja) {
  return QStringLiteral(
             "%1 w pozycji %2 jest poza zakresem: wpisz ją ponownie. Dokument nie został "
             "zapisany.")
      .arg(pole)
      .arg(pozycja);
}

QString NieCofniety(const QString& nazwa) {
  return QStringLiteral(
             "Zapisana ilość pozycji „%1” jest poza zakresem: stanu towaru nie można o nią "
             "cofnąć. Zapisz dokument bez zmiany stanu (pole „Dokonaj zmiany stanu”).")
      .arg(nazwa);
}

double PriceOf(const QString& text) { return outside::Parse(text, outside::Spelling::Polish).value_or(0.0); }

}  // namespace

// An empty poleId means a new document, otherwise the one with that id is rewritten. The result
// carries the id, the number really stored and, if it had to change, the number that was taken.
// Any error is thrown before Commit is reached.
SaveResult ZapiszDokument(db::Database& db, const Dokument& doc, std::optional<qint64> zastap) {
  SaveResult result;
  db::Transaction transaction(db);
  const bool isNew = doc.poleId.isEmpty();
  if (!isNew) {
    // Both checks stand before the first write, while the tables still hold what others stored;
    // this save's own changes would otherwise be compared with what the editor read.
    recordmark::CheckUnchanged(db, doc.odczyt, QStringLiteral("magazyn_dokumenty"), QStringLiteral("id"),
                               doc.poleId.toLongLong(),
                               {{QStringLiteral("magazyn_dokumenty_pola"), QStringLiteral("id_doc")}});
    doclines::CheckRead(db, doc.odczyt, Linie(), doc.poleId.toLongLong(), doc.odczytLinie,
                        recordmark::DocumentTexts());
  }

  // The deletion has to precede the numbering: ZnajdzNumer would still find the replaced document,
  // and a new one using the same number would be given another.
  if (zastap) DeleteDocumentRows(db, *zastap);  // its stock effect stays, as the user chose

  // The editor looked for a duplicate before this transaction; a new
  // document's number another instance stored since is seen now.
  result.numer = doc.numer;
  qint64 counter = doc.numerDok;
  const NumberingOptions options = isNew ? LoadNumberingOptions(db) : NumberingOptions{};
  qint64 storedCounter = 0;
  QDate storedDay;
  if (isNew)
    if (const std::optional<CounterRow> row = LoadCounterRow(db, doc.rodzaj)) {
      storedCounter = row->numer;
      storedDay = row->data;
    }
  // A document dated in another period than the counter's keeps to the
  // numbers of its own period and leaves the counter alone.
  const bool liczony = numbering::Counted({storedCounter, storedDay, options.zerowanie, options.okres},
                                          doc.data.date(), doc.dzis);
  if (isNew) {
    // The candidate numbers are formatted with the document's date, not today's, and tested inside
    // this transaction after the replaced document is gone.
    const numbering::Assigned a = numbering::AssignFree(
        doc.numer, doc.numerDok, storedCounter, liczony,
        [&](qint64 n) { return numbering::GenerujNumer(options.forma, n, doc.data.date()); },
        [&](const QString& numer) { return ZnajdzNumer(db, numer, doc.rodzaj).has_value(); });
    // The wanted number is kept beside the assigned one so that the user can be told of both, and
    // the counter follows the number really used.
    if (a.changed) {
      result.numerZajety = doc.numer;
      result.numer = a.numer;
      counter = a.counter;
    }
  }
  db::RecordsetPtr rs;
  if (isNew) {
    rs = db.OpenRecordset(QStringLiteral("magazyn_dokumenty"));
    rs->AddNew();
  } else {
    rs = db.OpenRecordset(QStringLiteral("SELECT * FROM magazyn_dokumenty WHERE id = ?"),
                          {doc.poleId.toLongLong()});
    if (rs->Eof())
      throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak dokumentu o numerze ID ") + doc.poleId);
    rs->Edit();
  }
  // The id is read before Update, so for a new document it must already be there after AddNew. The
  // lines and the order note below are tied to it.
  result.id = rs->Field("id").toLongLong();
  rs->SetField("numer", result.numer);
  rs->SetField("data", doc.data);
  rs->SetField("rodzaj", doc.rodzaj);
  rs->SetField("faktura", doc.faktura);
  // An internal issue has no contractor: the name column takes the purpose, cut to 255 characters,
  // and the other listed columns are emptied so that an edited document keeps no earlier address.
  if (doc.rodzaj == kRW) {
    rs->SetField("nazwa", doc.cel.left(255));
    for (const char* column : {"miejscowosc", "kod", "ulica", "nip", "symbol"})
      if (rs->HasField(QString::fromLatin1(column))) rs->SetField(QString::fromLatin1(column), QString());
  } else {
    const KontrahentKolumny kolumny = KolumnyKontrahenta();
    ZapiszKolumny(*rs, KontrahentNazwyKolumn(kolumny), KontrahentWartosci(doc.kontrahent, kolumny));
  }
  rs->SetField("uwagi", doc.uwagi);
  const WalutaKolumny waluta = KolumnyWalutyDokumentu();
  // A currency is stored only with a rate other than 1; at rate 1 the default values overwrite
  // whatever the record held.
  ZapiszKolumny(*rs, WalutaNazwyKolumn(waluta),
                WalutaWartosci(doc.waluta.kurs != 1 ? doc.waluta : WalutaDokumentu{}, waluta));
  rs->Update();
  rs.reset();

  // The lines by their rows: only those the user added, changed or removed
  // are written, and only they move stock. A row left out of the grid (no
  // goods-id entry) is no line.
  QList<doclines::Line> linie;
  // The lines holding the mark, with what the user is told if one is written.
  QList<std::pair<qsizetype, QString>> oznaczone;
  for (qsizetype n = 0; n < doc.linie.size(); ++n) {
    const Linia& line = doc.linie[n];
    if (line.idTowar.isEmpty()) continue;
    for (const auto& [tekst, pole] :
         {std::pair{line.ilosc, QStringLiteral("Ilość")}, std::pair{line.brutto, QStringLiteral("Cena")}})
      if (stored::ShowsNoNumber(tekst)) {
        // Two positions are kept: the index among the lines to be saved and the place in the grid
        // shown to the user. If row 1 has no goods entry and row 3 holds the mark, the index is 1
        // and the message says 3. Only the first marked field is reported, quantity before price.
        oznaczone.append({linie.size(), OznaczonaTekst(pole, n + 1)});
        break;
      }
    // "OLD" is a real line without a goods record: it is stored with a null goods id and moves no
    // stock, whereas an empty entry was skipped above.
    const QString idTowar = line.idTowar == QLatin1String("OLD") ? QString() : line.idTowar;
    // A new document drops the row numbers its lines may carry, so each of them is treated as
    // added.
    linie.append({isNew ? 0 : line.rowid,
                  {idTowar.isEmpty() ? QVariant() : QVariant(idTowar), line.nazwa, line.indeks, line.jm,
                   StoredQuantity(line.ilosc), line.vat, PriceOf(line.brutto)}});
  }
  // Each entry returned holds the values before and after: an empty before is an added line, an
  // empty after a removed one.
  const QVector<doclines::Written> zapisane = doclines::Save(db, Linie(), result.id, linie);
  // An untouched line holding the mark reads as its stored row does and is
  // not written; one that is would store 0 for the value the user never
  // typed.
  for (const auto& [i, tekst] : oznaczone)
    for (const doclines::Written& w : zapisane)
      if (!w.after.isEmpty() && w.after == linie[i].values) throw db::Error(db::errDataConversion, tekst);
  // A changed line is first moved back with its old quantity and then applied with the new one. On
  // a WZ going from 5 to 8 the stock gets +5 and then -8, in total -3. With the stock change
  // switched off, the lines are stored and nothing moves.
  for (const doclines::Written& w : zapisane) {
    if (!doc.ruchStanu) continue;
    // The goods id and the quantity: the first and the fifth column.
    if (!w.before.isEmpty()) {
      // A stored quantity no line holds cannot be moved back: the stock
      // would take no number. The user is told how to save the line.
      const double cofnij = companydb::Read(w.before[4], companydb::magazyn_dokumenty_pola::ilosc).Summed();
      // Only a line with a usable goods id stops the save; without one RuchTowaru would ignore the
      // quantity anyway.
      if (std::isnan(cofnij) && TowarId(NzStr(w.before[0])))
        throw db::Error(db::errDataConversion, NieCofniety(NzStr(w.before[1])));
      RuchTowaru(db, doc.rodzaj, NzStr(w.before[0]), cofnij, -1);
    }
    if (!w.after.isEmpty())
      RuchTowaru(db, doc.rodzaj, NzStr(w.after[0]),
                 companydb::Read(w.after[4], companydb::magazyn_dokumenty_pola::ilosc).Summed(), +1);
    result.stockMoved = true;
  }

  if (isNew) {
    // The counter is advanced in the same transaction as the document, so a save that failed
    // earlier uses up no number.
    const bool nowyOkres = numbering::OpensPeriod(options.zerowanie, options.okres, storedDay, doc.dzis);
    if (liczony)
      ZapiszLicznik(db, doc.rodzaj, numbering::CounterAfterSave(storedCounter, counter, nowyOkres, liczony),
                    numbering::LastDateAfterSave(storedDay, doc.dzis, liczony));
  }
  // The order records the issue only for a new document that had lines written with the stock
  // change switched on.
  if (isNew && doc.zamowienieId != 0 && result.stockMoved)
    zamowienia::ZanotujWydanie(db, doc.zamowienieId, zamowienia::Wydanie::Wz, result.id);
  transaction.Commit();
  return result;
}

QString NumerZmienionyTekst(const QString& zajety, const QString& nadany) {
  return numbering::NumberChangedText(QStringLiteral("inny dokument tego rodzaju"),
                                      QStringLiteral("Dokument"), zajety, nadany);
}

// Takes back the stock effect of all lines of a stored document, using the kind stored in its
// header. It returns true when at least one line named goods.
bool CofnijStany(db::Database& db, qint64 id) {
  db::Transaction transaction(db);
  bool moved = false;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT p.id_towar, p.ilosc, d.rodzaj FROM magazyn_dokumenty_pola p "
                     "JOIN magazyn_dokumenty d ON d.id = p.id_doc WHERE p.id_doc = ? ORDER BY p.rowid"),
      {id});
  // The |= calls RuchTowaru for every line; a short-circuiting || would stop moving stock after
  // the first success.
  for (; !rs->Eof(); rs->MoveNext())
    moved |= RuchTowaru(db, rs->Field(2).toLongLong(), NzStr(rs->Field(0)),
                        companydb::Read(rs->Field(1), companydb::magazyn_dokumenty_pola::ilosc).Summed(), -1);
  rs.reset();
  transaction.Commit();
  return moved;
}

bool UsunDokument(db::Database& db, qint64 id, bool reverse) {
  db::Transaction transaction(db);
  // The stock goes first because CofnijStany reads the lines and the header that the next two
  // statements delete. Without reverse the stock stays as it is and the result is false.
  const bool moved = reverse && CofnijStany(db, id);
  db.Execute(QStringLiteral("DELETE FROM magazyn_dokumenty_pola WHERE id_doc = ?"), {id});
  db.Execute(QStringLiteral("DELETE FROM magazyn_dokumenty WHERE id = ?"), {id});
  transaction.Commit();
  return moved;
}

// Gives nothing when the id does not exist. The lines come in rowid order, and each keeps its
// rowid, by which ZapiszDokument later tells changed lines from added ones.
std::optional<Zapisany> LoadDokument(db::Database& db, qint64 id) {
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM magazyn_dokumenty WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  Zapisany doc;
  doc.id = id;
  doc.rodzaj = rs->Field("rodzaj").toLongLong();
  doc.data = rs->Field("data").toDateTime();
  doc.numer = NzStr(rs->Field("numer"));
  doc.faktura = NzStr(rs->Field("faktura"));
  doc.uwagi = NzStr(rs->Field("uwagi"));
  doc.kontrahent = CzytajKontrahenta(*rs, KolumnyKontrahenta());
  doc.waluta = CzytajWalute(*rs, KolumnyWalutyDokumentu());
  rs.reset();

  rs = db.OpenRecordset(
      QStringLiteral("SELECT nazwa, indeks, jm, ilosc, id_towar, brutto, vat, rowid AS kv_row FROM "
                     "magazyn_dokumenty_pola WHERE id_doc = ? ORDER BY rowid"),
      {id});
  for (; !rs->Eof(); rs->MoveNext()) {
    Linia line;
    line.nazwa = NzStr(rs->Field(0));
    line.indeks = NzStr(rs->Field(1));
    line.jm = NzStr(rs->Field(2));
    // Quantity and price are kept as plain number text, unrounded and without the display format.
    line.ilosc = vb::CStr(rs->Field(3));
    line.idTowar = NzStr(rs->Field(4));
    line.brutto = vb::CStr(rs->Field(5));
    line.vat = NzStr(rs->Field(6));
    line.rowid = rs->Field(7).toLongLong();
    doc.linie.append(line);
  }
  return doc;
}

}  // namespace magazyn
