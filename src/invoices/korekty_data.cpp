/*
 * Prepares the correction of a stored invoice, saves it, and derives the printing and warehouse
 * requests that follow from it. Przygotuj reads the invoice under a change mark and offers a
 * number; ZapiszKorekte takes that mark and the lines back, and checks both again inside one
 * transaction, because another instance may have written in between. Sale corrections (rodzaj 0)
 * are numbered from the counter in faktury_opcje, which LicznikKorekt reads for the offer and for
 * the save alike. DokumentyMagazynowe works from the corrected columns in the database, so it has
 * to run after the save.
 */
#include "invoices/korekty_data.h"

#include "invoices/faktura_liczby.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_new_data.h"
#include "platform/vb.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/stock.h"
#include "shared/text.h"
#include "shared/words.h"

namespace korekty {

namespace {

// The column may come back as a date, a date with time, or text. Of a text only the first ten
// characters count: "2024-03-05 00:00:00" gives 5 March 2024, and anything not in ISO form gives
// an invalid date.
QDate DateOf(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.metaType().id() == QMetaType::QDate) return v.toDate();
  if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
  QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
  return d;
}

}  // namespace

Linia LiniaKorekty(const fakturyedit::StoredLine& line, const QString& amountFormat) {
  double cena = line.brutto;
  // The discount is rounded to two decimals before it is applied, so the price follows the
  // discount as shown. A gross price of 200 with a discount of 10 becomes 200 - 200 * 10 / 100 =
  // 180; a zero or negative discount leaves the price alone.
  const double upust = fakturyedit::Liczba(FormatNum(line.upust, QStringLiteral("0.00")));
  if (upust > 0) cena = cena - cena * upust / 100;
  Linia l;
  l.cells = fakturyedit::StoredLineCells(line.nazwa, line.indeks, line.jm, line.sww, line.ilosc, cena,
                                         line.vat, QVariant(), amountFormat);
  l.towarId = line.idTowar;
  // The price is kept a second time outside the cells, without amountFormat; the save takes this
  // one and passes over the cell.
  l.cena = fakturyedit::Ogolny(cena);
  l.rowid = line.rowid;
  return l;
}

QStringList Blok(const KontrahentBlok& k) {
  return {FirstLine(k.Nazwa), k.Ulica, k.Kod + QStringLiteral(" ") + k.Miejscowosc, k.NIP};
}

namespace {

fakturynew::Licznik LicznikKorekt(db::Database& db) {
  fakturynew::Licznik l;
  QVariant stored = qint64(0);
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
      "SELECT korekta_numer, korekta_ostatnia, zerowanie, zerowanie_okres FROM faktury_opcje ORDER BY rowid "
      "LIMIT 1"));
  if (!rs->Eof()) {
    stored = rs->Field(0);
    l.ostatnia = DateOf(rs->Field(1));
    l.zerowanie = rs->Field(2).toBool();
    l.okres = NzStr(rs->Field(3)).trimmed();
  }
  // The options recordset is closed before UstawLicznik, whose callback opens another one over the
  // stored sale corrections.
  rs.reset();
  fakturynew::UstawLicznik(l, stored, fakturynew::LoadFirma(db).wzor, [&] {
    return fakturynew::NumeryOkresu(
        db,
        QStringLiteral("SELECT korekta_numer, korekta_data FROM faktury WHERE rodzaj = 0 AND korekta <> 0 "
                       "ORDER BY rowid"),
        {});
  });
  return l;
}

// Only a Duplicate answer counts as taken; any other refusal of CheckKorekta leaves the number
// free here.
bool KorektaZajeta(db::Database& db, qint64 invoiceId, const QString& numer) {
  return fakturyedit::CheckKorekta(db, invoiceId, numer) == fakturyedit::KorektaRefusal::Duplicate;
}

}  // namespace

namespace {

qint64 OfertaKorekty(db::Database& db, const fakturynew::Licznik& l, const QString& forma, const QDate& date,
                     const QDate& today, qint64 current) {
  return numbering::OfferFor(
      fakturynew::Seria(l), date, today, current, forma,
      [&](const QDate& first, const QDate& last) {
        // The upper limit is the day after the last one, exclusive: for a period ending 31 March
        // the test is "< 1 April", so a date stored with a time on the 31st is still found.
        return fakturynew::NumeryOkresu(
            db,
            QStringLiteral("SELECT korekta_numer, korekta_data FROM faktury WHERE "
                           "rodzaj = 0 AND korekta <> 0 AND korekta_data >= ? AND "
                           "korekta_data < ? ORDER BY rowid"),
            {first, last.addDays(1)});
      },
      [&](const QString& numer) { return KorektaZajeta(db, 0, numer); });
}

}  // namespace

// Offers the number for a correction dated today. Whether the counter's period has run out is
// worked out here and given to NextCounter together with `ask`; OfertaKorekty then starts from the
// counter that comes back.
qint64 NastepnyNumer(db::Database& db, const QDate& today, const std::function<bool()>& ask,
                     const QString& forma) {
  const fakturynew::Licznik l = LicznikKorekt(db);
  return OfertaKorekty(db, l, forma, today, today,
                       numbering::NextCounter(l.numer, fakturynew::OkresUplynal(l, today), ask));
}

// For a changed date: the counter is read afresh, but the search starts from the caller's
// `current`, and nothing is asked about a new period.
qint64 NumerNaDzien(db::Database& db, const QString& forma, const QDate& date, const QDate& today,
                    qint64 current) {
  return OfertaKorekty(db, LicznikKorekt(db), forma, date, today, current);
}

numbering::Series SeriaKorekt(db::Database& db) { return fakturynew::Seria(LicznikKorekt(db)); }

// Keeps a missing invoice (no value) apart from an invoice without a correction (false).
std::optional<bool> MaKorekte(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT korekta FROM faktury WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return rs->Field(0).toBool();
}

Przygotowanie Przygotuj(db::Database& db, qint64 id, const QDate& today, const std::function<bool()>& ask,
                        const QString& amountFormat) {
  // The mark is taken before the invoice is read: a change made between the two then shows up at
  // the save as a difference, instead of passing as already seen.
  const recordmark::Mark odczyt = recordmark::Take(db);
  const fakturyedit::StoredInvoice f = fakturyedit::LoadInvoice(db, id);
  Przygotowanie p(odczyt);
  p.id = id;
  p.rodzaj = f.rodzaj;
  p.kontrahentId = f.kontrahent.Id;
  p.numerDokumentu = f.numer;
  const bool sprzedaz = f.rodzaj == 0;

  const QList<fakturyedit::Osoba> firmy = fakturyedit::LoadOsoby(db);
  QList<fakturyedit::Osoba> kontakty;
  if (!f.kontrahent.Id.isEmpty()) kontakty = fakturyedit::LoadKontakty(db, f.kontrahent.Id.toLongLong());
  // The sides swap with the kind: on a sale the firm's people issue and the contractor's contacts
  // receive, otherwise the other way round. The seller and buyer blocks below swap in the same
  // way.
  p.osoby = sprzedaz ? firmy : kontakty;
  p.osoby2 = sprzedaz ? kontakty : firmy;
  // The stored issuing and receiving persons, whatever the kind.
  p.osoba = sprzedaz ? f.osobaFirmy : f.kontrahent.Osoba;
  p.osoba2 = sprzedaz ? f.kontrahent.Osoba : f.osobaFirmy;

  // The stored symbol, not the rate, names the currency here.
  p.walutaKod = f.waluta.symbol.trimmed().isEmpty() ? QStringLiteral("PLN") : f.waluta.symbol.trimmed();
  const QStringList kontrahent = Blok(f.kontrahent);

  // Stands in when no firm data is stored. It has the shape Blok gives for empty data: four
  // entries, the third a lone space between postal code and town.
  QStringList firma{QString(), QString(), QStringLiteral(" "), QString()};
  if (const FirmaDane dane = CzytajFirme(db); dane.jest) {
    firma = Blok(dane.Blok());
    p.forma = NzStr(dane.Pole(QStringLiteral("faktury_numer_wzor")));
  }
  p.dzis = today;
  // Only a sale correction uses the firm's own counter; for other kinds these fields keep their
  // defaults. p.forma has to be filled by now, since the offer builds its candidate numbers from
  // it.
  if (sprzedaz) {
    const fakturynew::Licznik licznik = LicznikKorekt(db);
    p.seria = fakturynew::Seria(licznik);
    p.uwagaLicznika = fakturynew::NieczytelnyLicznik(licznik, QStringLiteral("korekt"));
    p.numerFaktury = NastepnyNumer(db, today, ask, p.forma);
  }
  p.sprzedawca = sprzedaz ? firma : kontrahent;
  p.nabywca = sprzedaz ? kontrahent : firma;

  p.sposoby = fakturyedit::LoadSposoby(db);
  p.sposobLast = fakturynew::LoadFirma(db).sposobLast;

  for (const fakturyedit::StoredLine& line : f.lines) p.linie << LiniaKorekty(line, amountFormat);
  return p;
}

QString GenerujNumer(const QString& forma, const QString& poleNumer, qint64& numerFaktury,
                     const QDate& data) {
  // The caller's counter is updated from the typed number first, so the number built next and the
  // counter the caller later saves belong together.
  numerFaktury = numbering::CounterFromText(poleNumer, numerFaktury);
  return numbering::GenerujNumer(forma, numerFaktury, data);
}

// ---- The save ----------------------------------------------------------------

Zapisana ZapiszKorekte(db::Database& db, const Korekta& k) {
  // Corrected lines whose numbers no amount holds are not written at all.
  QVector<fakturaliczby::Pozycja> linie;
  // Checked before the transaction opens, so a refusal here touches nothing. value() gives an
  // empty text for a row with too few cells.
  for (const Linia& l : k.linie) linie.append({l.cells.value(fakturyedit::ColIlosc), l.cena, QString()});
  if (const QString why =
          fakturaliczby::BladPozycji(linie, 1.0, QStringLiteral("Suma wartości pozycji korekty"));
      !why.isEmpty())
    throw db::Error(db::errDataConversion, QStringLiteral("Korekta: ") + why);
  Zapisana wynik;
  // Everything from here to Commit stands or falls together: correction, stock moves and counter.
  // Each throw or early return in between leaves all of them unwritten.
  db::Transaction tx(db);
  // The invoice may have been deleted by another instance on the same file.
  if (db.Scalar(QStringLiteral("SELECT 1 FROM faktury WHERE id = ?"), {k.id}).isNull())
    throw db::Error(db::errNoCurrentRecord, fakturyedit::kInvoiceGone);
  // The wizard looked for a correction before it opened; another instance
  // may have stored one since, with its own stock moves. Looked at again
  // here, where no other writer can come between.
  if (MaKorekte(db, k.id).value_or(false)) {
    // Not an error: the caller learns of the other correction from this flag, and the transaction
    // ends without a commit.
    wynik.maJuzKorekte = true;
    return wynik;
  }
  // Compares the invoice row and its lines (faktury_pola by kat) with the mark taken in Przygotuj.
  // It must come before this function's own writes, which would themselves count as a change.
  recordmark::CheckUnchanged(db, k.odczyt, QStringLiteral("faktury"), QStringLiteral("id"), k.id,
                             {{QStringLiteral("faktury_pola"), QStringLiteral("kat")}},
                             {recordmark::kDocumentChanged, fakturyedit::kInvoiceGone});
  const QVariant numer = db.Scalar(QStringLiteral("SELECT numer FROM faktury WHERE id = ?"), {k.id});
  wynik.numerDokumentu = numer.isValid() ? NzStr(numer) : QString();

  // The wizard offered its number before this transaction; a sale
  // correction's number another instance stored since is seen now.
  const fakturynew::Licznik licznik = k.rodzaj == 0 ? LicznikKorekt(db) : fakturynew::Licznik{};
  // A correction dated in another period than the counter's keeps to the
  // numbers of its own period and leaves the counter alone.
  const bool liczony = numbering::Counted(fakturynew::Seria(licznik), k.data, numbering::Today());
  wynik.numer = k.numer;
  qint64 counter = k.numerFaktury;
  if (k.rodzaj == 0) {
    // The pattern the wizard worked with is preferred; the firm's stored one is read only when
    // that is empty.
    QString wzor = k.wzor;
    if (wzor.isEmpty())
      if (const FirmaDane dane = CzytajFirme(db); dane.jest)
        wzor = NzStr(dane.Pole(QStringLiteral("faktury_numer_wzor")));
    const numbering::Assigned a = numbering::AssignFree(
        k.numer, k.numerFaktury, licznik.numer, liczony,
        [&](qint64 n) { return numbering::GenerujNumer(wzor, n, k.data); },
        [&](const QString& n) { return KorektaZajeta(db, k.id, n); });
    // Both numbers are kept, the wanted one in numerZajety, so that the user can be told of the
    // change. The counter has to follow the new number, as it is stored in faktury_opcje below.
    if (a.changed) {
      wynik.numerZajety = k.numer;
      wynik.numer = a.numer;
      counter = a.counter;
    }
  }

  // The placeholder shown for a person not given is stored as an empty text.
  auto bezNiePodano = [](const QString& s) { return s == kNiePodano ? QString() : s; };
  fakturyedit::KorektaToSave z;
  z.numer = wynik.numer;
  z.data = k.data;
  z.sposob = k.sposob;
  z.writePaid = false;
  z.dataOtrzymania = k.dataOtrzymania;
  z.tytul = k.tytul;
  z.osoba = bezNiePodano(k.osoba);
  z.osoba2 = bezNiePodano(k.osoba2);
  for (const Linia& l : k.linie) {
    // Rows may be shorter than the columns asked for; the missing cells are saved as empty texts.
    // Cell 5 is not used: l.cena takes its place.
    auto cell = [&](int i) { return i < l.cells.size() ? l.cells[i] : QString(); };
    z.lines << fakturyedit::KorektaLineToSave{cell(0), cell(1), cell(2), cell(3),
                                              cell(4), l.cena,  cell(6), l.rowid};
  }
  // The corrected lines are the invoice's lines as read, one beside each: a
  // line another program added or removed since refuses the correction.
  if (k.odczyt.Taken()) {
    // The row ids must match in number and order: lines read as 11, 12, 13 against 11, 13 now are
    // refused. Callers therefore have to hand the lines back in the order Przygotuj gave them; the
    // pairing by position in the stock loop relies on it too.
    QVector<qint64> read, now;
    for (const Linia& l : k.linie) read << l.rowid;
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT rowid AS kv_row FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {k.id});
    for (; !rs->Eof(); rs->MoveNext()) now << rs->Field(0).toLongLong();
    if (read != now) throw db::Error(db::errChangedMeanwhile, recordmark::kDocumentChanged);
  }
  // From here on MaKorekte answers true for this invoice, which is what stops a second correction.
  db.Execute(QStringLiteral("UPDATE faktury SET korekta = -1 WHERE id = ?"), {k.id});
  fakturyedit::WriteKorekta(db, k.id, k.rodzaj, z);

  // The stock: the stored lines in the same order, now carrying their
  // corrected quantity beside the invoiced one.
  struct Stored {
    double ilosc, korekta;
  };
  // Quantities are read back after WriteKorekta, so the stock moves by what was really stored and
  // not by the texts of the cells.
  QVector<Stored> stored;
  {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT ilosc, korekta_ilosc FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {k.id});
    for (; !rs->Eof(); rs->MoveNext())
      stored << Stored{fakturyedit::Liczba(rs->Field(0)), fakturyedit::Liczba(rs->Field(1))};
  }
  for (int i = 0; i < k.linie.size() && i < stored.size(); ++i) {
    const QString& towar = k.linie[i].towarId;
    // No move without the user's consent to change stock, without an article id, or for a line
    // invoiced with quantity 0.
    if (k.zmianaStanu && !towar.isEmpty() && stored[i].ilosc != 0) {
      const double d = stored[i].korekta - stored[i].ilosc;
      // Invoiced 10 and corrected to 7 gives d = -3: a sale moves the stock by +3, as the goods
      // come back, and other kinds by -3.
      const double ruch = k.rodzaj == 0 ? -d : d;
      if (stock::Move(db, towar, ruch) > 0) wynik.towarChanged = true;
    }
    // When set, it is called after each line, moved or not, with a number counted from 1 and with
    // the transaction still open; a throw from it undoes the whole save.
    if (AfterLineStored) AfterLineStored(i + 1);
  }

  if (k.rodzaj == 0) {
    // Both tests use the correction's own date, not today's, so the counter restarts only when
    // that date itself opens a new period.
    const bool nowyOkres =
        numbering::OpensPeriod(licznik.zerowanie, licznik.okres, licznik.ostatnia, k.data) &&
        fakturynew::OkresUplynal(licznik, k.data);
    // Writes the same first row that LicznikKorekt reads. Being in the correction's transaction,
    // the counter cannot move on without the correction being stored.
    db.Execute(QStringLiteral("UPDATE faktury_opcje SET korekta_numer = ?, korekta_ostatnia = ? "
                              "WHERE rowid = (SELECT rowid FROM faktury_opcje ORDER BY rowid LIMIT 1)"),
               {numbering::CounterAfterSave(licznik.numer, counter, nowyOkres, liczony),
                numbering::LastDateAfterSave(licznik.ostatnia, k.data, liczony)});
  }
  tx.Commit();
  return wynik;
}

QString NumerZmienionyTekst(const QString& zajety, const QString& nadany) {
  return numbering::NumberChangedText(QStringLiteral("inna korekta"), QStringLiteral("Korektę"), zajety,
                                      nadany);
}

Druk DrukKorekty(bool check1, bool oryginal, bool kopia, const QString& copies) {
  Druk d;
  if (!check1 || (!oryginal && !kopia)) return d;
  d.drukuj = true;
  d.oryginal = oryginal;
  const int n = int(fakturyedit::Liczba(FormatNum(copies, QStringLiteral("0"))));
  // The original counts as one sheet set and `copies` applies only to the copy: both ticked with
  // "2" give 1 + 2 = 3, the copy alone gives 2.
  d.count = (oryginal ? 1 : 0) + (kopia ? n : 0);
  return d;
}

QList<MagazynNewDocRequest> DokumentyMagazynowe(db::Database& db, qint64 id, int rodzaj, const QString& numer,
                                                const QDate& data, const QString& amountFormat) {
  std::optional<KontrahentBlok> kontrahent;
  {
    // The stored id goes along as it stands (-1 for a contractor typed by
    // hand); the warehouse document takes no person.
    KontrahentKolumny kolumny = KontrahentKolumny::Faktury(rodzaj == 1);
    kolumny.osoba.clear();
    kolumny.idLiczba = false;
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id_kontrahent, nazwisko, kod, miejscowosc, ulica, nip, symbol FROM faktury "
                       "WHERE id = ?"),
        {id});
    if (!rs->Eof()) kontrahent = CzytajKontrahenta(*rs, kolumny);
  }
  MagazynNewDocRequest wiecej, mniej;
  {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id_towar, ilosc, korekta_ilosc, korekta_nazwa, korekta_indeks, korekta_jm, "
                       "korekta_vat, korekta_brutto FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
        {id});
    for (; !rs->Eof(); rs->MoveNext()) {
      const QString towar = NzStr(rs->Field(0));
      // Lines without an article id, and those whose quantity did not change, go into neither
      // document; a line corrected only in price is thus left out.
      if (towar.isEmpty()) continue;
      const double ilosc = fakturyedit::Liczba(rs->Field(1));
      const double korekta = fakturyedit::Liczba(rs->Field(2));
      if (ilosc == korekta) continue;
      const double brutto = fakturyedit::Liczba(rs->Field(7));
      MagazynNewDocLine line{NzStr(rs->Field(3)),
                             NzStr(rs->Field(4)),
                             NzStr(rs->Field(5)),
                             QString(),
                             NzStr(rs->Field(6)),
                             FormatNum(brutto, amountFormat),
                             towar,
                             fakturyedit::Ogolny(brutto)};
      // Lines are split by direction. On a sale, 10 corrected to 12 puts 2 into `wiecej`, and 10
      // corrected to 7 puts 3 into `mniej`; for other kinds the second case is written as -3.
      if (korekta > ilosc) {
        line.Ilosc = fakturyedit::Ogolny(korekta - ilosc);
        wiecej.Lista << line;
      } else {
        const double d = ilosc - korekta;
        line.Ilosc = fakturyedit::Ogolny(rodzaj == 0 ? d : -d);
        mniej.Lista << line;
      }
    }
  }
  QList<MagazynNewDocRequest> out;
  // An empty list makes no request, so the result holds none, one or two documents, the one for
  // increased quantities first.
  auto add = [&](MagazynNewDocRequest& r, int kind) {
    if (r.Lista.isEmpty()) return;
    r.Rodzaj = kind;
    // Stock is moved in ZapiszKorekte, so the warehouse document is asked not to change quantities
    // again.
    r.nDontChangeQuantity = true;
    r.poleChange = true;
    r.poleChangeEnabled = false;
    r.NumerFaktury = numer;
    r.poleId = QString();
    r.poleData = QDateTime(data, QTime(0, 0));
    r.Kontrahent = kontrahent;
    out << r;
  };
  add(wiecej, rodzaj == 0 ? 0 : 1);
  add(mniej, rodzaj == 0 ? 2 : 4);
  return out;
}

}  // namespace korekty
