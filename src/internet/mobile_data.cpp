/*
 * Keeps the shop's offer and turns it into the upload. The column internet says whether an item is
 * in the offer, mobile_pokazuj whether it is sent as well; taking an item out clears only
 * internet. Shop prices are stored gross: reading and uploading work out the net from them, saving
 * works out the gross from the net. Routines that follow the category tree load the rows first and
 * trace the parent links in memory. Writes commit as their last step, so an early return or an
 * exception before it changes nothing.
 */
#include "internet/mobile_data.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "controls/about.h"
#include "internet/urlencode.h"
#include "platform/crlf.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/typednumber.h"

namespace mobile {

namespace {

// Any number but 0 counts as set: this code writes -1, yet a stored 1 is accepted too. Null counts
// as not set.
bool Flag(const QVariant& value) { return value.isValid() && !value.isNull() && value.toLongLong() != 0; }

// A stored number; false for a missing one (Null). A value that reads as no
// number throws: the column's name and the item's id tell the user where.
bool StoredNumber(const QVariant& value, stored::Kind kind, const char* column, qint64 id, double* out) {
  // *out is left as it was, so callers set it to 0 beforehand.
  if (!value.isValid() || value.isNull()) return false;
  const stored::Number read = stored::FromDouble(value, kind);
  // A value the layer reads as no number of its column (an older file's
  // "abc", or a number beyond its bound) is sent as none either.
  if (!read.InBound() || stored::IsUnusable(value))
    throw std::runtime_error(QStringLiteral("Towar %1: wartość \"%2\" w polu %3 nie jest liczbą.")
                                 .arg(id)
                                 .arg(value.toString(), QString::fromLatin1(column))
                                 .toStdString());
  *out = read.Summed();
  return true;
}

// The number forms of the upload: a blank before a value of zero or more,
// "." as the point, no digit before it below 1.
QString Plain(double value) { return vb::Str(value); }
QString PlainTwoDecimals(double value) { return vb::Str(vb::R2(value)); }
// The weight, kept in single precision: seven significant digits.
QString PlainSingle(double value) {
  // Widened straight to double, a single-precision 0.1 would read 0.10000000149; going through its
  // short text gives 0.1 back.
  return vb::Str(stored::FromText(vb::CStrSingle(float(value)), stored::Kind::None).Summed());
}

QString Field(const QVariant& value) { return HtmlText(value, QStringLiteral("|")); }
QString FieldNoBreaks(const QVariant& value) {
  return HtmlText(value.isNull() ? value : QVariant(value.toString().remove(Crlf())), QStringLiteral("|"));
}

void Append(QString& body, const QString& name, qint64 index, QString entry) {
  // Gives for instance "&towar[0]=" and the entry. The encoding runs over the joined entry as a
  // whole, its "|" separators included, but not over the name and the brackets.
  body += QLatin1Char('&') + name + QLatin1Char('[') + QString::number(index) + QStringLiteral("]=") +
          UrlEncode(entry);
}

}  // namespace

// ---- The category tree ----

QList<Kategoria> WczytajKategorie(db::Database& database) {
  // Grouped by parent, each list keeps the query's order by name, so the walk needs no sorting of
  // its own. A Null idcat reads as 0 and puts the row at the top level.
  QHash<qint64, QList<Kategoria>> children;
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT id, idcat, nazwa FROM kategorie_towar_mobile ORDER BY nazwa, id"));
  for (; !rs->Eof(); rs->MoveNext()) {
    Kategoria k;
    k.id = rs->Field("id").toLongLong();
    k.idcat = rs->Field("idcat").toLongLong();
    k.nazwa = NzStr(rs->Field("nazwa"));
    children[k.idcat].append(k);
  }
  rs.reset();
  QList<Kategoria> tree;
  QSet<qint64> seen;
  // Appends a category, then everything below it. Buty (id 2, parent 0), Torby (3, 0) and Damskie
  // (5, 2) come out as Buty, Damskie, Torby. A row whose parent 99 does not exist is not reached
  // from 0.
  std::function<void(qint64)> add = [&](qint64 parent) {
    for (const Kategoria& k : children.value(parent)) {
      // A row numbered 0 would be its own parent; a repeated id would loop.
      if (k.id == 0 || seen.contains(k.id)) continue;
      seen.insert(k.id);
      tree.append(k);
      add(k.id);
    }
  };
  add(0);
  return tree;
}

qint64 NowaKategoria(db::Database& database, qint64 idcat) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("INSERT INTO kategorie_towar_mobile (idcat, nazwa) VALUES (?, ?)"),
                   {idcat, QStringLiteral("Nowy katalog")});
  const qint64 id = database.LastInsertId();
  transaction.Commit();
  return id;
}

bool ZmienNazweKategorii(db::Database& database, qint64 id, const QString& nazwa) {
  if (nazwa.isEmpty()) return false;
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("UPDATE kategorie_towar_mobile SET nazwa = ? WHERE id = ?"), {nazwa, id});
  transaction.Commit();
  // True tells that the statement ran, also when no row has this id.
  return true;
}

void UsunKategorie(db::Database& database, qint64 id) {
  QHash<qint64, QList<qint64>> children;
  db::RecordsetPtr rs =
      database.OpenRecordset(QStringLiteral("SELECT id, idcat FROM kategorie_towar_mobile"));
  bool exists = false;
  for (; !rs->Eof(); rs->MoveNext()) {
    const qint64 child = rs->Field("id").toLongLong();
    children[rs->Field("idcat").toLongLong()].append(child);
    exists = exists || child == id;
  }
  rs.reset();
  db::Transaction transaction(database);
  // Having id in the set from the start keeps a circle of parents from coming back to the category
  // and running without end.
  QSet<qint64> seen{id};
  // Depth first: the categories below a category go before it.
  std::function<void(qint64)> remove = [&](qint64 parent) {
    for (qint64 child : children.value(parent)) {
      if (seen.contains(child)) continue;
      seen.insert(child);
      remove(child);
      database.Execute(QStringLiteral("UPDATE towar SET internet = 0 WHERE mobile_kat = ?"), {child});
      database.Execute(QStringLiteral("DELETE FROM kategorie_towar_mobile WHERE id = ?"), {child});
    }
  };
  // Without this test an id of 0 that is no stored category would walk down from the top level and
  // delete the tree. With 5 below 2 and 9 below 5, deleting 2 removes 9, then 5, then 2.
  if (exists) {
    remove(id);
    database.Execute(QStringLiteral("DELETE FROM kategorie_towar_mobile WHERE id = ?"), {id});
  }
  // Runs also when the category itself is gone, for goods still filed under its id.
  database.Execute(QStringLiteral("UPDATE towar SET internet = 0 WHERE mobile_kat = ?"), {id});
  transaction.Commit();
}

void OproznijKategorie(db::Database& database, qint64 id) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("UPDATE towar SET internet = 0 WHERE mobile_kat = ?"), {id});
  transaction.Commit();
}

// ---- Publishing ----

QString WarunekListy(const Zakres& zakres, QVariantList* params) {
  // The values are appended in the order of the question marks: the goods of category 7 give 1 and
  // 7, the services just 0. Values already in params must belong to marks that stand earlier in
  // the query.
  QString condition = QStringLiteral("towar.internet <> 0 AND towar.rodzaj = ?");
  params->append(zakres.rodzaj == Zakres::Uslugi ? 0 : 1);
  if (zakres.rodzaj == Zakres::Katalog) {
    condition += QStringLiteral(" AND towar.mobile_kat = ?");
    params->append(zakres.kategoria);
  }
  return condition;
}

QList<qint64> Opublikuj(db::Database& database, const QList<qint64>& ids, bool towary, qint64 kategoria) {
  QList<qint64> published;
  db::Transaction transaction(database);
  for (qint64 id : ids) {
    const QVariant internet =
        database.Scalar(QStringLiteral("SELECT internet FROM towar WHERE id = ?"), {id});
    // A Null flag means an item not yet published, so whether the row exists takes a query of its
    // own. An id given twice is published once: the second round already reads -1.
    const bool found =
        database.Scalar(QStringLiteral("SELECT COUNT(*) FROM towar WHERE id = ?"), {id}).toLongLong() > 0;
    if (!found || Flag(internet)) continue;
    // The caller decides between goods and services; rodzaj is not compared. Goods taken out by
    // Wycofaj and published again lose their former shop prices and promotion.
    if (towary)
      database.Execute(QStringLiteral("UPDATE towar SET internet = -1, mobile_pokazuj = -1, mobile_kat = ?, "
                                      "mobile_brutto = brutto, mobile_brutto_promocja = brutto, "
                                      "waga = CASE WHEN waga IS NULL OR waga = '' THEN 0 ELSE waga END, "
                                      "mobile_promocja = 0 WHERE id = ?"),
                       {kategoria, id});
    else
      database.Execute(QStringLiteral("UPDATE towar SET internet = -1, mobile_pokazuj = -1 WHERE id = ?"),
                       {id});
    published.append(id);
  }
  transaction.Commit();
  return published;
}

void Wycofaj(db::Database& database, const QList<qint64>& ids) {
  db::Transaction transaction(database);
  for (qint64 id : ids) database.Execute(QStringLiteral("UPDATE towar SET internet = 0 WHERE id = ?"), {id});
  transaction.Commit();
}

// ---- The shop settings of one item ----

bool WczytajTowar(db::Database& database, qint64 id, TowarSklepu* out) {
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("SELECT * FROM towar WHERE id = ?"), {id});
  if (rs->Eof()) return false;
  // Filled apart and copied at the end, so *out stays untouched when a stored price cannot be read
  // and StoredNumber throws.
  TowarSklepu t;
  t.id = id;
  t.nazwa = NzStr(rs->Field("nazwa"));
  t.indeks = NzStr(rs->Field("indeks"));
  t.sww = NzStr(rs->Field("sww"));
  t.jm = NzStr(rs->Field("jm"));
  t.vat = NzStr(rs->Field("vat"));
  t.stan = vb::CStr(rs->Field("stan"));
  // The rate as stored, not taken to a whole percent.
  const double procent = vat::Procent(t.vat);
  double brutto = 0;
  StoredNumber(rs->Field("mobile_brutto"), stored::Kind::Price, "mobile_brutto", id, &brutto);
  double promocja = 0;
  StoredNumber(rs->Field("mobile_brutto_promocja"), stored::Kind::Price, "mobile_brutto_promocja", id,
               &promocja);
  // A gross price of 123 at 23% gives a net of 100; a missing price was left at 0 and gives 0.
  t.netto = vat::NettoZBrutto(brutto, procent);
  t.nettoPromocja = vat::NettoZBrutto(promocja, procent);
  t.promocja = Flag(rs->Field("mobile_promocja"));
  t.pokazuj = Flag(rs->Field("mobile_pokazuj"));
  t.polecam = Flag(rs->Field("mobile_polecam"));
  const QVariant waga = rs->Field("waga");
  // ZapiszTowar stores the weight narrowed to single precision, so it is narrowed again here to
  // show 0.1 and not the longer digits of the double.
  t.waga = waga.isNull() ? QString() : vb::CStrSingle(float(stored::FromLayer(waga).Summed()));
  t.img = NzStr(rs->Field("mobile_img"));
  t.imgSmall = NzStr(rs->Field("mobile_img_small"));
  t.opis = NzStr(rs->Field("mobile_opis"));
  *out = t;
  return true;
}

WynikZapisu ZapiszTowar(db::Database& database, qint64 id, const ZapisTowaru& zapis) {
  const std::optional<double> typedWaga = typed::Parse(zapis.waga);
  if (!typedWaga) return WynikZapisu::BlednaWaga;
  const double waga = *typedWaga;
  // Net is compared with net, and equal prices pass. The promotion price is ignored while the
  // switch is off.
  if (zapis.promocja && zapis.netto < zapis.nettoPromocja) return WynikZapisu::PromocjaWieksza;
  db::Transaction transaction(database);
  if (database.Scalar(QStringLiteral("SELECT COUNT(*) FROM towar WHERE id = ?"), {id}).toLongLong() == 0)
    return WynikZapisu::BrakTowaru;
  // A rate of 8.5 counts as 9, so a net of 100 is stored as 109 gross.
  const int procent = vat::ProcentCalkowity(zapis.vat);
  const double brutto = vat::BruttoZNetto(zapis.netto, procent);
  // TowarBody does not read mobile_promocja; a promotion price equal to the price is what tells it
  // that no promotion is on.
  const double promocja = zapis.promocja ? vat::BruttoZNetto(zapis.nettoPromocja, procent) : brutto;
  // A gross price no amount holds is stored by nobody: the shop would be
  // sent it, and the window could not show it again.
  if (!typed::TotalOk(zapis.netto) || !typed::TotalOk(brutto) || !typed::TotalOk(promocja))
    throw db::Error(db::errDataConversion, typed::TotalMessage(QStringLiteral("Cena brutto")));
  database.Execute(
      QStringLiteral("UPDATE towar SET mobile_brutto = ?, mobile_brutto_promocja = ?, waga = ?, "
                     "mobile_img = ?, mobile_img_small = ?, mobile_opis = ?, mobile_promocja = ?, "
                     "mobile_pokazuj = ?, mobile_polecam = ? WHERE id = ?"),
      {brutto, promocja, double(float(waga)), zapis.img, zapis.imgSmall, zapis.opis, zapis.promocja ? -1 : 0,
       zapis.pokazuj ? -1 : 0, zapis.polecam ? -1 : 0, id});
  transaction.Commit();
  return WynikZapisu::Zapisano;
}

QString BruttoPokazane(std::optional<double> netto, const QString& vat) {
  const double x = netto.value_or(0);
  // Halves go to even: a rate of 8.5 counts as 8 and 9.5 as 10, so a net of 100 shows a gross of
  // 108 and 110.
  return vb::Format(vat::BruttoZNetto(x, vat::ProcentCalkowityParzysty(vat)), QStringLiteral("0.00"));
}

// ---- The upload ----

QString TowarBody(db::Database& database, const QString& id, const QString& haslo) {
  QString idText = id;
  QString hasloText = haslo;
  QString body = QStringLiteral("id=") + UrlEncode(idText) + QStringLiteral("&haslo=") +
                 UrlEncode(hasloText) + QStringLiteral("&ver=") + ProgramVersionText();

  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT id, mobile_kat, nazwa, indeks, jm, sww, vat, mobile_brutto, stan, mobile_opis, "
                     "rodzaj, mobile_img, mobile_img_small, mobile_brutto_promocja, waga, mobile_polecam "
                     "FROM towar WHERE internet <> 0 AND mobile_pokazuj <> 0 ORDER BY id"));
  qint64 i = 0;
  QStringList fields;
  for (; !rs->Eof(); rs->MoveNext()) {
    const qint64 towarId = rs->Field("id").toLongLong();
    const bool towar = rs->Field("rodzaj").toLongLong() == 1;
    const double r = vat::ProcentCalkowity(NzStr(rs->Field("vat")));
    double brutto = 0;
    const bool hasBrutto =
        StoredNumber(rs->Field("mobile_brutto"), stored::Kind::Price, "mobile_brutto", towarId, &brutto);
    double promocja = 0;
    const bool hasPromocja = StoredNumber(rs->Field("mobile_brutto_promocja"), stored::Kind::Price,
                                          "mobile_brutto_promocja", towarId, &promocja);
    double bruttoPromocja = 0;
    double nettoPromocja = 0;
    // Only a promotion price below the price is sent. At 23% a price of 123 and a promotion of
    // 98.40 send 98.40 gross and 80 net; with equal prices, or one missing, both promotion fields
    // carry 0.
    if (hasBrutto && hasPromocja && promocja < brutto) {
      bruttoPromocja = promocja;
      nettoPromocja = vat::NettoZBrutto(promocja, r);
    }
    double stan = 0;
    // For a service the stock is not read at all, so a value there that is no number does not stop
    // the upload.
    const bool hasStan =
        towar && StoredNumber(rs->Field("stan"), stored::Kind::Quantity, "stan", towarId, &stan);
    double waga = 0;
    const bool hasWaga = StoredNumber(rs->Field("waga"), stored::Kind::Quantity, "waga", towarId, &waga);
    const QVariant kat = rs->Field("mobile_kat");

    fields.clear();
    // The order of the fields is the format. A missing value sends an empty field, so the later
    // ones keep their places; the stock of a service is sent as 0, that of a good without one as
    // empty.
    fields << Field(QString::number(towarId))
           << Field(kat.isNull() ? QString() : QString::number(kat.toLongLong())) << Field(rs->Field("nazwa"))
           << Field(rs->Field("indeks")) << Field(rs->Field("jm")) << Field(rs->Field("sww"))
           << Field(hasBrutto ? PlainTwoDecimals(vat::NettoZBrutto(brutto, r)) : QString())
           << Field(rs->Field("vat")) << Field(hasBrutto ? Plain(brutto) : QString())
           << Field(towar ? (hasStan ? vb::CStr(stan) : QString()) : QStringLiteral("0"))
           << FieldNoBreaks(rs->Field("mobile_opis"))
           << Field(towar ? QStringLiteral("0") : QStringLiteral("1"))
           << FieldNoBreaks(rs->Field("mobile_img")) << FieldNoBreaks(rs->Field("mobile_img_small"))
           << Field(PlainTwoDecimals(nettoPromocja)) << Field(Plain(bruttoPromocja))
           << Field(hasWaga ? PlainSingle(waga) : QString())
           << Field(Flag(rs->Field("mobile_polecam")) ? QStringLiteral("1") : QStringLiteral("0"));
    Append(body, QStringLiteral("towar"), i++, fields.join(QLatin1Char('|')));
  }
  rs.reset();

  // The categories by id, and those that hold goods (published or not).
  QList<Kategoria> kategorie;
  // Holds positions in kategorie rather than pointers, which later appends could leave dangling.
  QHash<qint64, qsizetype> byId;
  rs = database.OpenRecordset(
      QStringLiteral("SELECT id, idcat, nazwa FROM kategorie_towar_mobile ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) {
    Kategoria k;
    k.id = rs->Field("id").toLongLong();
    k.idcat = rs->Field("idcat").toLongLong();
    k.nazwa = NzStr(rs->Field("nazwa"));
    byId.insert(k.id, kategorie.size());
    kategorie.append(k);
  }
  rs = database.OpenRecordset(QStringLiteral("SELECT DISTINCT mobile_kat FROM towar WHERE rodzaj = 1"));
  QSet<qint64> withGoods;
  for (; !rs->Eof(); rs->MoveNext())
    if (!rs->Field(0).isNull()) withGoods.insert(rs->Field(0).toLongLong());
  rs.reset();

  // Ids already in the body, so that a parent shared by several categories is sent once.
  QSet<qint64> sent;
  qint64 j = 0;
  auto send = [&](const Kategoria& k) {
    sent.insert(k.id);
    Append(body, QStringLiteral("kat"), j++,
           Field(QString::number(k.id)) + QLatin1Char('|') + Field(QString::number(k.idcat)) +
               QLatin1Char('|') + Field(k.nazwa));
  };
  for (const Kategoria& k : kategorie) {
    if (!withGoods.contains(k.id)) continue;
    if (!sent.contains(k.id)) send(k);
    const Kategoria* current = &k;
    // With goods only in 9, which lies below 5, which lies below 2, the body gets 9, 5, 2. The
    // climb can stop at a parent already sent, since that one's own ancestors are followed too;
    // this also ends a circle of parents. At a parent that does not exist it stops as well, and
    // the category stays sent.
    while (current->idcat != 0 && !sent.contains(current->idcat)) {
      const auto parent = byId.constFind(current->idcat);
      if (parent == byId.constEnd()) break;
      current = &kategorie.at(*parent);
      send(*current);
    }
  }
  return body;
}

}  // namespace mobile
