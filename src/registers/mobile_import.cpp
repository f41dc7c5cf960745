/*
 * Turns requested shop items into stored register rows inside a single database transaction.
 * ImportShopItems walks the orders and then the service orders. For each item it may add a
 * contractor, searches for a free number from the running counter, and inserts a row. Orders also
 * get their goods lines, each checked for range before it is written. The numbers already in use,
 * the contractor NIPs and the goods rows read are held in memory during the run, so what one item
 * adds must be entered there before the next item is handled. The counters are written last, just
 * before the commit.
 */
#include "registers/mobile_import.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "documents/dokument_bloki.h"
#include "platform/outsidenumber.h"
#include "platform/vb.h"
#include "registers/kontrahenci_data.h"
#include "shared/kontrahentblok.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace mobile {

namespace {

// Serves both as the highest number tried while the counter is below it and as the length of the
// search above it. It also bounds the loop when the format yields the same text for every running
// number.
constexpr qint32 kSearchSpan = 10000;

// The order's copy of the buyer, under the orders' own columns.
KontrahentKolumny BuyerColumns() { return KolumnyKontrahentaDokumentu(); }

// Id is not filled in here; the caller sets it from the contractor step before the values are
// taken.
KontrahentBlok Buyer(const ShopItem& item) {
  KontrahentBlok b;
  b.Nazwa = item.nazwa;
  b.Ulica = item.ulica;
  b.Miejscowosc = item.miejscowosc;
  b.Kod = item.kod;
  b.NIP = item.nip;
  return b;
}

// The option is stored as text, so it is parsed leniently: "41" gives 41, while missing, negative
// or unparsable text gives 0, which makes the search start at 1.
qint32 StoredCounter(db::Database& db, const QString& name) {
  const QString text =
      NzStr(db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {name}));
  double value = 0;
  try {
    value = vb::Val(text);
  } catch (const std::exception&) {
    value = 0;
  }
  // Written as a negated comparison so that a NaN also ends up as 0.
  if (!(value > 0)) return 0;
  // The clamp has to come before the cast, because converting a double outside the range of qint32
  // is undefined.
  if (value >= std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
  return qint32(value);
}

struct Goods {
  bool found = false;
  QString nazwa, indeks, jm, vat;
};

// Reads each goods row at most once per instance. Ids without a row are cached too, with found
// left false, so an unknown id repeated over many lines costs one query.
class GoodsCache {
 public:
  explicit GoodsCache(db::Database& db) : db_(db) {}
  // The result refers into the hash. Finish with it, or copy it, before the next Find, whose
  // insert may move the entries.
  const Goods& Find(qint64 id) {
    auto it = cache_.find(id);
    if (it != cache_.end()) return it.value();
    Goods g;
    db::RecordsetPtr rs =
        db_.OpenRecordset(QStringLiteral("SELECT nazwa, indeks, jm, vat FROM towar WHERE id = ?"), {id});
    if (!rs->Eof()) {
      g.found = true;
      g.nazwa = NzStr(rs->Field(0));
      g.indeks = NzStr(rs->Field(1));
      g.jm = NzStr(rs->Field(2));
      g.vat = NzStr(rs->Field(3));
    }
    CloseRecordset(rs);
    return cache_.insert(id, g).value();
  }

 private:
  db::Database& db_;
  QHash<qint64, Goods> cache_;
};

// Does not return, which is why LineValue may end with a call to it and no return statement.
[[noreturn]] void RefuseLineValue(const QString& what, const QString& shown, int position) {
  // what, shown and the limit go into one arg call, which replaces them in a single pass; a "%" in
  // text sent by the service is then not taken for a place marker.
  throw std::range_error(
      QStringLiteral("pozycja towaru %1: niepoprawna %2 (%3); dozwolona jest liczba od 0 do %4.")
          .arg(position)
          .arg(what, shown, vb::Format(kNajwiekszaWartoscLinii, QStringLiteral("#,##0")))
          .toStdString());
}

// A quantity or price of a line to be stored: a number from 0 to the
// largest amount, and, as the service sent it, a plain number; a line made
// by the program itself (no text) is taken by its number. Anything else
// refuses the import (the caller names the order).
double LineValue(double value, const QString& text, const QString& what, int position) {
  // A null text, as opposed to an empty one, marks a line made by the program. Only then is the
  // numeric value judged; otherwise the text decides and value is ignored.
  const outside::Reading reading = text.isNull()
                                       ? outside::Check(value, outside::kAmount)
                                       : outside::Read(text, outside::Spelling::Plain, outside::kAmount);
  if (const std::optional<double> number = reading.Value()) return *number;
  if (reading.fault == outside::Fault::NotANumber)
    RefuseLineValue(what, QStringLiteral("\"%1\" nie jest liczbą").arg(text), position);
  // Reached only when the fault is something other than NotANumber, and the dereference depends on
  // that. Parsing again gets the rejected number itself, so that the message can show it.
  if (!text.isNull()) value = *outside::Parse(text, outside::Spelling::Plain);
  RefuseLineValue(what, std::isfinite(value) ? vb::CStr(value) : QStringLiteral("nie jest liczbą"), position);
}

// The line's value, quantity times price, within the currency's range too.
void CheckLineTotal(double ilosc, double brutto, int position) {
  // Needed besides the two single checks: a quantity of 2 at the largest allowed price passes both
  // of them, yet the product is twice the limit.
  const double total = ilosc * brutto;
  if (outside::Check(total, outside::kAmount).Ok()) return;
  throw std::range_error(
      QStringLiteral("pozycja towaru %1: wartość pozycji (ilość × cena = %2) przekracza %3.")
          .arg(position)
          .arg(vb::CStr(total), vb::Format(kNajwiekszaWartoscLinii, QStringLiteral("#,##0")))
          .toStdString());
}

// Builds the parameter list of an INSERT: 3 gives "?, ?, ?".
QString Placeholders(int count) { return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")); }

}  // namespace

QString GenerujNumerWgFormatu(const QString& format, qint32 nr, const QDate& today) {
  return numbering::GenerujNumer(format, nr, today);
}

ZajeteNumery::ZajeteNumery(db::Database& db, const QString& table) {
  // The table name only chooses between two fixed statements and is not put into the SQL. Any name
  // other than "zlecenia" reads the customer orders.
  const QString sql = table == QLatin1String("zlecenia") ? QStringLiteral("SELECT numer FROM zlecenia")
                                                         : QStringLiteral("SELECT numer FROM zamowienia");
  db::RecordsetPtr rs = db.OpenRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) numery_.insert(db::FoldText(NzStr(rs->Field(0))));
  CloseRecordset(rs);
}

// Lookup and both inserts must fold the text in the same way, or numbers differing only in case
// would count as different.
bool ZajeteNumery::Zajety(const QString& numer) const { return numery_.contains(db::FoldText(numer)); }

// The set is read from the table once, in the constructor, so a number given later has to be added
// here or the next search could offer it again.
void ZajeteNumery::Dodaj(const QString& numer) { numery_.insert(db::FoldText(numer)); }

std::optional<qint32> ZnajdzWolnyNumer(const QString& format, qint32 last, const ZajeteNumery& taken,
                                       const QDate& today) {
  // Computed in 64 bits so that last + 1 cannot overflow. With the largest qint32 as last, from
  // lies above to, the loop does not run and the result is empty.
  const qint64 from = qint64(last) + 1;
  // A last of 9999 leaves only 10000 to try; a last of 10000 allows 10001 to 20000.
  const qint64 to = std::min<qint64>(last >= kSearchSpan ? qint64(last) + kSearchSpan : kSearchSpan,
                                     std::numeric_limits<qint32>::max());
  for (qint64 n = std::max<qint64>(from, 1); n <= to; ++n)
    if (!taken.Zajety(GenerujNumerWgFormatu(format, qint32(n), today))) return qint32(n);
  return std::nullopt;
}

std::optional<qint32> ZnajdzWolnyNumer(db::Database& db, const QString& format, qint32 last,
                                       const QString& table, const QDate& today) {
  // Reads the whole number column on each call. To number several documents in a row, keep one
  // ZajeteNumery and use the other overload, as the import does.
  const ZajeteNumery taken(db, table);
  return ZnajdzWolnyNumer(format, last, taken, today);
}

ImportResult ImportShopItems(db::Database& db, const ImportRequest& request) {
  ImportResult result;
  // The one date used for the contractor note, the generated numbers and the stored last dates.
  const QDate today = request.today;
  const QString note = QStringLiteral("Dodany automatycznie ") +
                       vb::FormatDate(today, QStringLiteral("d mmmm yyyy")) + QStringLiteral(".");
  const KontrahentKolumny columns = BuyerColumns();
  const QStringList buyerColumns = KontrahentNazwyKolumn(columns);
  // Opened before the first read. Any exception that leaves the function before Commit leaves
  // nothing stored, including contractors added for earlier items.
  db::Transaction transaction(db);

  const QString format = NzStr(db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
                                         {QStringLiteral("zlecenia_format")}));
  QSet<QString> nips = StoredNips(db);
  GoodsCache goods(db);

  // The contractor for a buyer the register does not know; "" otherwise.
  auto contractor = [&](const ShopItem& item) -> QString {
    // Adding is skipped when the user switched it off, when no folder was chosen, or when the NIP
    // is already in the set. The item itself is still imported, with an empty contractor id.
    if (!request.dodajKontrahentow || request.katalog == -1 || nips.contains(NipCompareForm(item.nip)))
      return QString();
    const KontrahentBlok b = Buyer(item);
    kontrahenci::KontrahentRecord record;
    record.pole[0] = b.Nazwa;
    record.pole[1] = b.Ulica;
    record.pole[2] = b.Miejscowosc;
    record.pole[3] = item.tel;
    record.pole[6] = b.NIP;
    record.pole[11] = item.email;
    record.pole[13] = note;
    record.pole[19] = b.Kod;
    const std::optional<qint64> id =
        kontrahenci::SaveKontrahent(db, -1, request.katalog, record, recordmark::Mark(recordmark::New{}));
    // Two items from the same new buyer must create one contractor: the second finds the NIP here.
    nips.insert(NipCompareForm(b.NIP));
    ++result.noweKontrahenty;
    return id ? QString::number(*id) : QString();
  };

  // Runs one step and puts the name of the item in front of any error text, so that a bad quantity
  // is reported together with its order.
  auto run = [](const QString& where, const std::function<void()>& step) {
    try {
      // ImportError derives from std::runtime_error, so its clause must stay ahead of the
      // std::exception one. Otherwise its message would get a prefix and its noFreeNumber flag
      // would be lost.
      step();
    } catch (const ImportError&) {
      throw;
    } catch (const db::Error& e) {
      throw ImportError(where + QStringLiteral(": ") + e.Description());
    } catch (const std::exception& e) {
      throw ImportError(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
  };

  // Orders.
  qint32 n = StoredCounter(db, QStringLiteral("zamowienia_numer"));
  {
    ZajeteNumery taken(db, QStringLiteral("zamowienia"));
    for (const ShopItem& item : request.zamowienia) {
      run(QStringLiteral("Zamówienie nr %1 (%2)").arg(item.id).arg(item.nazwa.left(60)), [&] {
        KontrahentBlok b = Buyer(item);
        b.Id = contractor(item);
        const std::optional<qint32> free = ZnajdzWolnyNumer(format, n, taken, today);
        if (!free) throw ImportError(QStringLiteral("Wystąpił niemożliwy błąd."), true);
        // The next search starts after this number. With a counter of 41 and number 42 already
        // taken, this order gets 43 and the next one starts at 44.
        n = *free;
        const QString numer = GenerujNumerWgFormatu(format, n, today);
        QStringList cols = {QStringLiteral("data")};
        QVariantList values = {item.data};
        cols << buyerColumns;
        values << KontrahentWartosci(b, columns);
        // These names and the values appended below must stay in the same order and number; the
        // placeholders are counted from the names alone.
        cols << QStringList{QStringLiteral("tel"),       QStringLiteral("email"),
                            QStringLiteral("wys_nazwa"), QStringLiteral("wys_miejscowosc"),
                            QStringLiteral("wys_kod"),   QStringLiteral("wys_ulica"),
                            QStringLiteral("uwagi"),     QStringLiteral("numer")};
        values << item.tel << item.email << item.wysNazwa << item.wysMiejscowosc << item.wysKod
               << item.wysUlica << item.uwagi << numer;
        db.Execute(QStringLiteral("INSERT INTO zamowienia (%1) VALUES (%2)")
                       .arg(cols.join(QStringLiteral(", ")), Placeholders(int(cols.size()))),
                   values);
        // Read before the goods lines are inserted, since each of those inserts would replace the
        // last id.
        const qint64 orderId = db.LastInsertId();
        taken.Dodaj(numer);
        PominieteLinie left{item.id, numer, int(item.towary.size()), {}};
        int position = 0;
        for (const ShopLine& line : item.towary) {
          ++position;
          const Goods& g = goods.Find(line.idTowar);
          if (!g.found) {
            left.pozycje << position;
            continue;
          }
          // Comes after the goods check, so a bad quantity or price on a line that is left out
          // does not stop the import.
          const double ilosc = LineValue(line.ilosc, line.iloscText, QStringLiteral("ilość"), position);
          const double brutto = LineValue(line.brutto, line.bruttoText, QStringLiteral("cena"), position);
          CheckLineTotal(ilosc, brutto, position);
          // Name, index, unit and VAT come from the goods register, not from the shop line. The
          // price is bound as text, the quantity as a number.
          db.Execute(QStringLiteral(
                         "INSERT INTO zamowienia_pola (id_parent, id_towar, nazwa, indeks, jm, vat, ilosc, "
                         "brutto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {orderId, QString::number(line.idTowar), g.nazwa, g.indeks, g.jm, g.vat, ilosc,
                      vb::CStr(brutto)});
        }
        if (!left.pozycje.isEmpty()) result.pominiete << left;
        result.numeryZamowien << numer;
      });
    }
  }

  // Service orders.
  qint32 m = StoredCounter(db, QStringLiteral("zlecenia_numer"));
  {
    ZajeteNumery taken(db, QStringLiteral("zlecenia"));
    for (const ShopItem& item : request.zlecenia) {
      run(QStringLiteral("Zlecenie nr %1 (%2)").arg(item.id).arg(item.nazwa.left(60)), [&] {
        KontrahentBlok b = Buyer(item);
        b.Id = contractor(item);
        bool ok = false;
        // A kind that is not a whole number looks up id 0. Where no goods row is found, the order
        // gets the kind "Inne"; otherwise it gets the name of the goods.
        const qint64 kind = item.rodzaj.trimmed().toLongLong(&ok);
        const Goods& g = goods.Find(ok ? kind : 0);
        const std::optional<qint32> free = ZnajdzWolnyNumer(format, m, taken, today);
        if (!free) throw ImportError(QStringLiteral("Wystąpił niemożliwy błąd."), true);
        m = *free;
        const QString numer = GenerujNumerWgFormatu(format, m, today);
        QStringList cols = {QStringLiteral("data")};
        QVariantList values = {item.data};
        cols << buyerColumns;
        values << KontrahentWartosci(b, columns);
        cols << QStringList{QStringLiteral("inne"), QStringLiteral("czynnosci"), QStringLiteral("przedmiot"),
                            QStringLiteral("rodzaj"), QStringLiteral("numer")};
        values << item.inne << item.czynnosci << item.przedmiot
               << (g.found ? g.nazwa : QStringLiteral("Inne")) << numer;
        db.Execute(QStringLiteral("INSERT INTO zlecenia (%1) VALUES (%2)")
                       .arg(cols.join(QStringLiteral(", ")), Placeholders(int(cols.size()))),
                   values);
        taken.Dodaj(numer);
        result.numeryZlecen << numer;
      });
    }
  }

  // The counters, with today as their last date.
  const QString last = today.toString(QStringLiteral("yyyy-MM-dd"));
  // Filled once and used twice, for the table and for the cache, so that both get the same values.
  // n and m hold the last number given, or the counter as read if there were no items.
  QList<std::pair<QString, QString>> counters;
  if (n > 0)
    counters << std::pair{QStringLiteral("zamowienia_numer"), QString::number(n)}
             << std::pair{QStringLiteral("zamowienia_last"), last};
  if (m > 0)
    counters << std::pair{QStringLiteral("zlecenia_numer"), QString::number(m)}
             << std::pair{QStringLiteral("zlecenia_last"), last};
  if (!counters.isEmpty()) {
    // Still inside the transaction, so the counters and the documents numbered from them are
    // stored together or not at all.
    run(QStringLiteral("Zapis numeracji"), [&] {
      db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("options"));
      rs->SetIndex(QStringLiteral("nazwa"));
      for (const auto& [name, value] : counters) WriteOptionValue(*rs, name, value);
      CloseRecordset(rs);
    });
  }
  transaction.Commit();
  // Done only after the commit: if it came earlier, a failed import would leave the cache ahead of
  // the database. AppOptions may be null, and then only the table is updated.
  if (AppOptions)
    for (const auto& [name, value] : counters) AppOptions->CacheOption(name, value);
  return result;
}

QString NothingToImportText() {
  return QStringLiteral("Nie zaznaczono żadnego zamówienia ani zlecenia. Nic nie zostało zaimportowane.");
}

QString ImportSummary(const ImportResult& result) {
  // An import that stored nothing did not go well.
  if (result.numeryZamowien.isEmpty() && result.numeryZlecen.isEmpty() && result.noweKontrahenty == 0)
    return QStringLiteral("Nic nie zostało zaimportowane.");
  QString text = QStringLiteral("Import przebiegł pomyślnie!");
  if (result.pominiete.isEmpty()) return text;
  constexpr int kNamed = 20;
  text += QStringLiteral("\r\n\r\nPominięto pozycje z towarem, którego nie ma w kartotece:");
  // With 23 affected orders, 20 are named and the closing line reports the other 3.
  for (int i = 0; i < result.pominiete.size() && i < kNamed; ++i) {
    const PominieteLinie& p = result.pominiete[i];
    QStringList positions;
    for (int position : p.pozycje) positions << QString::number(position);
    // For an order of 5 lines with the second and fourth left out, the end of the line reads "2 z
    // 5 poz. (2, 4)".
    text += QStringLiteral("\r\nzamówienie nr %1 (zapisane jako %2): %3 z %4 poz. (%5)")
                .arg(p.zamowienie)
                .arg(p.numer)
                .arg(p.pozycje.size())
                .arg(p.wszystkie)
                .arg(positions.join(QStringLiteral(", ")));
  }
  if (result.pominiete.size() > kNamed)
    text += QStringLiteral("\r\n... i jeszcze %1 zamówień.").arg(result.pominiete.size() - kNamed);
  return text;
}

}  // namespace mobile

namespace mobile {

// Uses the lookup of the import with a cache that lives for this one call, so the texts are copied
// into the result before it goes away.
std::optional<TowarLiniiSklepu> ReadTowarLiniiSklepu(db::Database& db, qint64 id) {
  GoodsCache goods(db);
  const Goods& g = goods.Find(id);
  if (!g.found) return std::nullopt;
  return TowarLiniiSklepu{g.nazwa, g.indeks, g.jm};
}

}  // namespace mobile
