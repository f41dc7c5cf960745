/*
 * Prepares and stores new invoices: it offers the next number, turns goods into invoice lines, and
 * saves the finished invoice with its lines, stock moves, payment and calendar entry. LoadLicznik
 * supplies the counter from which StartCounter and LicznikNaDzien make an offer, and neither of
 * them reserves the number. ZapiszFakture therefore loads the counter again inside its transaction
 * and may assign another number, which the later steps then use. DodajKontrahenta runs on an
 * invoice already saved, since it links the new contractor by the invoice's id.
 */
#include "invoices/faktury_new_data.h"

#include <QDateTime>
#include <QTime>

#include "database/tables_columns.h"
#include "documents/zamowienia_data.h"
#include "invoices/faktura_liczby.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_sumy.h"
#include "invoices/korekty_data.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/firmadane.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/stock.h"
#include "shared/text.h"
#include "shared/words.h"

namespace fakturynew {

namespace {

QString OptionText(db::Database& db, const QString& name) {
  return NzStr(db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {name}));
}

// Null and unreadable values both give an invalid QDate, which the counter code takes as "no date
// known". The time of day is dropped.
QDate DateOf(const QVariant& value) {
  if (value.isNull()) return {};
  const QDateTime d = vb::CDate(value);
  return d.isValid() ? d.date() : QDate();
}

// Text that is not a whole number gives 0: "12" gives 12, while "12a" and empty text give 0.
qint64 IdOf(const QString& text) {
  bool ok = false;
  const qint64 id = text.trimmed().toLongLong(&ok);
  return ok ? id : 0;
}

using korekty::kNiePodano;

// The placeholder for "no person given" is turned into an empty string, so that it is never stored
// as if it were somebody's name.
QString OsobaFirmy(const QString& osoby) { return osoby == kNiePodano ? QString() : osoby; }

// The extra columns come first and the pairs after them, in the columns and the parameters alike.
// moreColumns and moreValues must be equally long and in the same order, as the marks are counted
// from the columns: 2 extra columns and 3 pairs make 5 marks. Table and column names go into the
// SQL text itself, so they have to be fixed names from the code; only the values are bound.
void Insert(db::Database& db, const QString& table, const QList<std::pair<const char*, QVariant>>& values,
            const QStringList& moreColumns = {}, const QVariantList& moreValues = {}) {
  QStringList columns = moreColumns, marks;
  QVariantList params = moreValues;
  for (const auto& [column, value] : values) {
    columns << QString::fromLatin1(column);
    params << value;
  }
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.Execute(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
      params);
}

}  // namespace

// ---- Numbering ---------------------------------------------------------------

void UstawLicznik(Licznik& l, const QVariant& stored, const QString& wzor,
                  const std::function<QList<numbering::StoredNumber>()>& numbers) {
  // A stored counter that can be read wins, and numbers() is then not called, which spares reading
  // the invoices. A null falls through to the recount silently; a value StoredCounter refuses
  // falls through too, but is flagged so that NieczytelnyLicznik can report it.
  if (!stored.isNull()) {
    if (const std::optional<qint64> counter = numbering::StoredCounter(stored)) {
      l.numer = *counter;
      return;
    }
    l.nieczytelny = true;
  }
  // The last numbered document is the latest of the series: its period's
  // numbers go on.
  const QList<numbering::StoredNumber> all = numbers();
  // The stored last date is only ever moved forward here: it gives way to a later document, and
  // documents without a valid date are passed over.
  for (const numbering::StoredNumber& n : all)
    if (n.date.isValid() && (!l.ostatnia.isValid() || n.date > l.ostatnia)) l.ostatnia = n.date;
  // Taken after the loop above, because the series carries ostatnia and the period test below
  // needs its final value.
  const numbering::Series seria = Seria(l);
  // Only numbers from the period of the last date count towards the highest one. With no date
  // known at all the period cannot be told, so every number is let in.
  QList<numbering::StoredNumber> ofPeriod;
  for (const numbering::StoredNumber& n : all)
    if (!l.ostatnia.isValid() || numbering::SamePeriod(seria, l.ostatnia, n.date)) ofPeriod << n;
  l.numer = numbering::HighestCounter(wzor, ofPeriod);
}

// Gives text only after a recount forced by an unusable stored value, and names the recounted
// number, so it is to be called after the counter is loaded. Otherwise it is empty.
QString NieczytelnyLicznik(const Licznik& l, const QString& seria) {
  return l.nieczytelny ? numbering::UnusableCounterText(seria, l.numer) : QString();
}

// Ordinary and proforma invoices count separately: the first keep their number and last date in
// the first row of faktury_opcje, the second in two rows of options. The reset settings come from
// faktury_opcje for both, which is why that row is read even for a proforma.
Licznik LoadLicznik(db::Database& db, bool proforma) {
  Licznik l;
  // Starts as a stored 0, not as null, so an ordinary invoice without a row in faktury_opcje does
  // not take the path meant for a null counter.
  QVariant stored = qint64(0);
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
      "SELECT numer, ostatnia, zerowanie, zerowanie_okres FROM faktury_opcje ORDER BY rowid LIMIT 1"));
  if (!rs->Eof()) {
    stored = rs->Field(0);
    l.ostatnia = DateOf(rs->Field(1));
    l.zerowanie = rs->Field(2).toBool();
    l.okres = NzStr(rs->Field(3)).trimmed();
  }
  CloseRecordset(rs);
  if (proforma) {
    stored = db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
                       {QStringLiteral("proforma_numer")});
    l.ostatnia = DateOf(OptionText(db, QStringLiteral("proforma_last")));
  }
  // The query sits in a callback, so the invoices are read only when the stored counter cannot be
  // used.
  UstawLicznik(l, stored, LoadFirma(db).wzor, [&] {
    return NumeryOkresu(db,
                        QStringLiteral("SELECT numer, data_wystawienia FROM faktury WHERE rodzaj = 0 AND "
                                       "proforma = ? ORDER BY rowid"),
                        {proforma ? -1 : 0});
  });
  return l;
}

// Under okres "1" a counter with no last date is held not to have run out, whatever today is.
// Every other case is left to PeriodPassed.
bool OkresUplynal(const Licznik& l, const QDate& today) {
  if (l.zerowanie && l.okres == QLatin1String("1") && !l.ostatnia.isValid()) return false;
  return numbering::PeriodPassed(l.zerowanie, l.okres, l.ostatnia, today);
}

namespace {

// The common end of StartCounter and LicznikNaDzien. It gives OfferFor two ways to ask the
// database: the numbers used between two dates, and whether one number is taken. The last day
// counts whole, since the upper bound is the day after it: for a period ending on 31 January the
// test is "before 1 February", which keeps an invoice stored at 14:00 on the 31st.
qint64 OfertaFaktury(db::Database& db, bool proforma, const Licznik& l, const QString& wzor,
                     const QDate& date, const QDate& today, qint64 current) {
  return numbering::OfferFor(
      Seria(l), date, today, current, wzor,
      [&](const QDate& first, const QDate& last) {
        // Only the highest counter of the period is read from them: they are
        // read in the date index's order, without a sort.
        return NumeryOkresu(db,
                            QStringLiteral("SELECT numer, data_wystawienia FROM faktury WHERE rodzaj = 0 AND "
                                           "proforma = ? AND data_wystawienia >= ? AND data_wystawienia < ?"),
                            {proforma ? -1 : 0, first, last.addDays(1)});
      },
      [&](const QString& numer) { return NumerZajety(db, numer, proforma); });
}

}  // namespace

// NextCounter gets the loaded counter, whether its period has passed, and the ask callback; its
// result is only the starting point, which OfertaFaktury then checks against the numbers in use.
// Today serves both as the invoice date and as the current day.
qint64 StartCounter(db::Database& db, bool proforma, const QDate& today, const std::function<bool()>& ask,
                    const QString& wzor) {
  const Licznik l = LoadLicznik(db, proforma);
  return OfertaFaktury(db, proforma, l, wzor, today, today,
                       numbering::NextCounter(l.numer, OkresUplynal(l, today), ask));
}

// Asks about sales only (rodzaj 0), with the proforma flag passed on. FindDuplikat answers 0 when
// it finds no invoice.
bool NumerZajety(db::Database& db, const QString& numer, bool proforma) {
  return FindDuplikat(db, numer, 0, proforma, QString()) != 0;
}

// Columns are read by position: the query must select the number first and the date second.
QList<numbering::StoredNumber> NumeryOkresu(db::Database& db, const QString& sql,
                                            const QVariantList& params) {
  QList<numbering::StoredNumber> numbers;
  db::RecordsetPtr rs = db.OpenRecordset(sql, params);
  for (; !rs->Eof(); rs->MoveNext()) numbers.append({NzStr(rs->Field(0)), DateOf(rs->Field(1))});
  return numbers;
}

numbering::Series Seria(const Licznik& licznik) {
  return {licznik.numer, licznik.ostatnia, licznik.zerowanie, licznik.okres};
}

// Used when the invoice date is known. Unlike StartCounter it starts from the caller's current
// number and puts no question about a new period.
qint64 LicznikNaDzien(db::Database& db, bool proforma, const QString& wzor, const QDate& date,
                      const QDate& today, qint64 current) {
  return OfertaFaktury(db, proforma, LoadLicznik(db, proforma), wzor, date, today, current);
}

// ---- What the wizard loads ---------------------------------------------------

Firma LoadFirma(db::Database& db) {
  // Without a company record the default values are returned, so callers must cope with an unset
  // number pattern.
  Firma f;
  const FirmaDane firma = CzytajFirme(db);
  if (firma.jest) {
    auto t = [&](const char* c) { return NzStr(firma.Pole(QString::fromLatin1(c))); };
    // Three CRLF lines: name, address, tax number. Only the first line of the name is taken, since
    // a longer one would push the address and the tax number down.
    f.sprzedawca = FirstLine(firma.nazwa) + QStringLiteral("\r\n") + firma.ulica + QStringLiteral(", ") +
                   firma.kod + QStringLiteral(" ") + firma.miejscowosc + QStringLiteral("\r\n") + firma.nip;
    f.wzor = t("faktury_numer_wzor");
    f.osobaLast = t("osoba_last");
    f.sposobLast = t("sposob_last");
  }
  return f;
}

// SplitKonto takes this entry apart at "|||" and returns the parts by position, so the mark and
// the order name, number, BIC must change in both together.
QString KontoWpis(const QString& bank, const QString& numer, const QString& bic) {
  return bank + QStringLiteral(" ||| ") + numer + QStringLiteral(" ||| ") + bic;
}

QString KontoTekst(const QString& bank, const QString& numer) { return bank + QStringLiteral(" - ") + numer; }

// Gives exactly three parts, so that callers may index 0 to 2 unchecked: a short entry is padded
// with empty strings and a longer one cut. "A|||B" gives "A", "B" and an empty BIC.
QStringList SplitKonto(const QString& wpis) {
  QStringList parts = wpis.split(QStringLiteral("|||"));
  while (parts.size() < 3) parts << QString();
  return parts.mid(0, 3);
}

QString LoadFakturyAdd(db::Database& db) { return OptionText(db, QStringLiteral("faktury_add")); }

QString LoadSzablon(db::Database& db) {
  return NzStr(db.Scalar(QStringLiteral("SELECT faktury FROM szablony_drukow ORDER BY rowid LIMIT 1")));
}

// ---- Lines ---------------------------------------------------------------------

bool LiniaZTowaru(db::Database& db, qint64 towarId, bool sprzedaz, const QString& amountFormat, Linia& out) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT nazwa, indeks, jm, sww, vat, brutto, marza, rodzaj FROM towar WHERE id = ?"),
      {towarId});
  // For an unknown good the caller's line is left untouched, so the result has to be checked
  // before out is used.
  if (rs->Eof()) {
    CloseRecordset(rs);
    return false;
  }
  double g = fakturyedit::Liczba(FormatNum(companydb::Read(rs->Field(5), companydb::towar::brutto).Summed(),
                                           QStringLiteral("0.00000000000000")));
  // The markup is a percentage added to the stored gross price, on sales alone. A price of 100
  // with a marza of 25 gives 100 + 100 * 25 / 100 = 125; a purchase keeps 100, and so does a sale
  // whose marza is null.
  if (sprzedaz) {
    const QVariant marza = rs->Field(6);
    const double m =
        marza.isNull()
            ? 0.0
            : fakturyedit::Liczba(FormatNum(companydb::Read(marza, companydb::towar::marza).Summed(),
                                            QStringLiteral("0.00000000000000")));
    g = g + g * m / 100;
  }
  const QString vat = NzStr(rs->Field(4));
  // The rate taken to a whole number, as the invoice editor's lines take it.
  const double n = vat::NettoZBrutto(g, vat::ProcentCalkowity(vat));
  // The order must match the column constants of fakturyedit, by which PustaLinia, LiczbyBlad and
  // ZapiszFakture read the cells. A new line starts with quantity 1 and discount 0.
  out.cells = QStringList{NzStr(rs->Field(0)),
                          NzStr(rs->Field(1)),
                          NzStr(rs->Field(2)),
                          NzStr(rs->Field(3)),
                          QStringLiteral("1"),
                          vb::Format(n, amountFormat),
                          vat,
                          vb::Format(g, amountFormat),
                          QStringLiteral("0")};
  // The id is kept only for goods whose rodzaj is not 0. For the others it stays empty, and
  // ZapiszFakture then moves no stock for the line.
  out.towarId = rs->Field(7).toLongLong() != 0 ? QString::number(towarId) : QString();
  // Keeps the gross price finer than the cell, which is cut to amountFormat for display. The
  // checks and the save read cena, so rounding on the screen does not change the stored price.
  out.cena = fakturyedit::Ogolny(fakturyedit::Liczba(vb::Format(g, QStringLiteral("0.00000000000000000"))));
  CloseRecordset(rs);
  return true;
}

// ---- Step rules ------------------------------------------------------------------

QString ZaplaconoCaption(const QString& zaplacono, double brutto) {
  const double a = fakturyedit::Liczba(zaplacono);
  // The test also guards the division: a total of zero or less gets the caption without a
  // percentage. Halves go to the even number: 25 paid of 200 is 12.5, shown as 12%.
  if (brutto > 0)
    return QStringLiteral("Zapłacono: (") + QString::number(vb::RoundHalfEven(a / brutto * 100)) +
           QStringLiteral("%)");
  return QStringLiteral("Zapłacono:");
}

// The same test by which ZapiszFakture decides whether to record a payment.
bool ZaplaconoData(const QString& zaplacono) { return fakturyedit::Liczba(zaplacono) > 0; }

int PustaLinia(const QVector<QStringList>& rows) {
  // Returns the zero-based index of the first row with an empty cell from quantity to discount, or
  // -1 when all are filled. A row with too few cells counts as unfilled, since value() gives an
  // empty string past its end.
  for (int r = 0; r < rows.size(); ++r)
    for (int c = fakturyedit::ColIlosc; c <= fakturyedit::ColUpust; ++c)
      if (rows[r].value(c).isEmpty()) return r;
  return -1;
}

// ---- The save -----------------------------------------------------------------

qint64 FindDuplikat(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                    const QString& nazwisko) {
  db::RecordsetPtr rs = FindFakturaByNumer(db, numer, rodzaj, proforma, nazwisko);
  const qint64 id = rs->Eof() ? 0 : rs->Field("id").toLongLong();
  CloseRecordset(rs);
  return id;
}

// Takes the quantity to three decimals. The stock move and the stored line both use this result,
// so they cannot differ by a rounding.
double IloscZKomorki(const QString& cell) {
  return fakturyedit::Liczba(FormatNum(cell, QStringLiteral("0.000")));
}

QString LiczbyBlad(const NowaFaktura& f) {
  // The rate is checked first because both later checks calculate with it. The first problem found
  // is returned as text for the user; an empty result means the numbers can be stored. A paid
  // amount that is no number counts as 0.
  const double kurs = f.waluta.kurs;
  if (QString why = fakturaliczby::BladKursu(kurs); !why.isEmpty()) return why;
  QVector<fakturaliczby::Pozycja> linie;
  for (const Linia& l : f.linie)
    linie.append({l.cells.value(fakturyedit::ColIlosc), l.cena, l.cells.value(fakturyedit::ColUpust)});
  if (QString why = fakturaliczby::BladPozycji(linie, kurs, QStringLiteral("Suma wartości pozycji"));
      !why.isEmpty())
    return why;
  return fakturaliczby::BladSum(kurs, f.razemNetto, f.razemBrutto,
                                fakturyedit::LiczbaJesliJest(f.zaplacono).value_or(0.0));
}

Zapisana ZapiszFakture(db::Database& db, const NowaFaktura& offered, qint64 zastap) {
  // Refused before the transaction opens, so bad numbers throw with nothing written and no invoice
  // replaced.
  if (const QString why = LiczbyBlad(offered); !why.isEmpty()) throw db::Error(db::errDataConversion, why);
  Zapisana out;
  db::Transaction tx(db);
  // zastap is the id of an invoice this one replaces, 0 for none. Its calendar entry has to go
  // first: UsunPlanZaplaty finds the entry through the invoice's own row, which the next statement
  // deletes.
  if (zastap != 0) {
    UsunPlanZaplaty(db, zastap);
    db.Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {zastap});
    db.Execute(QStringLiteral("DELETE FROM faktury_pola WHERE kat = ?"), {zastap});
  }

  const bool sprzedaz = offered.rodzaj == 0;
  // A copy, because the number may still change. Everything after the assignment must use f, not
  // offered, or the texts would name the wrong number.
  NowaFaktura f = offered;
  // The wizard looked for a duplicate before this transaction; what another
  // instance stored since is seen now, under the file's write lock.
  const Licznik licznik = sprzedaz ? LoadLicznik(db, f.proforma) : Licznik{};
  // An invoice dated in another period than the counter's keeps to the
  // numbers of its own period and leaves the counter alone.
  const bool liczony = numbering::Counted(Seria(licznik), f.dataWystawienia, numbering::Today());
  if (sprzedaz) {
    const QString wzor = f.wzor.isEmpty() ? LoadFirma(db).wzor : f.wzor;
    const numbering::Assigned a = numbering::AssignFree(
        f.numer, f.licznik, licznik.numer, liczony,
        [&](qint64 n) { return numbering::GenerujNumer(wzor, n, f.dataWystawienia); },
        [&](const QString& numer) { return NumerZajety(db, numer, f.proforma); });
    // The number and its counter are replaced together, so the header and the counter saved later
    // agree. The number first offered goes back in numerZajety, for telling the user. A purchase
    // skips this block and keeps the number it was given.
    if (a.changed) {
      out.numerZajety = f.numer;
      f.numer = a.numer;
      f.licznik = a.counter;
    }
  }
  out.numer = f.numer;
  const double zaplacono = fakturyedit::Liczba(f.zaplacono);
  const QStringList konto = SplitKonto(f.konto);
  const qint64 idKontrahent = IdOf(f.kontrahent.Id);

  // is_zaplacono compares both amounts at four decimals, so that tiny floating-point differences
  // do not matter; a total of 0 with nothing paid is therefore marked as paid. The person goes to
  // osoba for a sale and to osoba2 for a purchase.
  const QList<std::pair<const char*, QVariant>> header = {
      {"numer", f.numer},
      {"rodzaj", f.rodzaj},
      {"data_wystawienia", f.dataWystawienia},
      {"data_sprzedazy", f.dataSprzedazy},
      {"data_sprzedazy_mini", sprzedaz ? (f.onlyMonthSprzedaz ? 1 : 0) : 1},
      {"termin_zaplaty", f.terminZaplaty},
      {"termin_zaplaty_mini", f.onlyMonthTermin ? 1 : 0},
      {"is_zaplacono", vb::Round(zaplacono, 4) == vb::Round(f.razemBrutto, 4)},
      {"wplaty", zaplacono},
      {"netto", vb::R2(f.razemNetto)},
      {"brutto", vb::R2(f.razemBrutto)},
      {"sposob", f.sposob},
      {"wedlug", QString::number(f.wedlug)},
      {"konto_nazwa", konto[0]},
      {"konto_numer", konto[1]},
      {"konto_bic", konto[2]},
      {"id_kontrahent", idKontrahent},
      {"is_termin", f.isTermin},
      {sprzedaz ? "osoba" : "osoba2", OsobaFirmy(f.osoba)},
      {"proforma", f.proforma},
      {"uwagi", f.uwagi},
      {"addfield", f.addfield},
  };
  // A new invoice stores 0, not the editor's -1, for a contractor typed by
  // hand; the id is bound above as it always was.
  KontrahentKolumny kontrahent = KontrahentKolumny::Faktury(!sprzedaz);
  kontrahent.id.clear();
  const WalutaKolumny waluta = WalutaKolumny::Faktury();
  // Names and values are made from the same two column sets, in the same order, as Insert pairs
  // them by position.
  Insert(db, QStringLiteral("faktury"), header, KontrahentNazwyKolumn(kontrahent) + WalutaNazwyKolumn(waluta),
         KontrahentWartosci(f.kontrahent, kontrahent) + WalutaWartosci(f.waluta, waluta));
  // Must be read before the inserts that follow, each of which would put its own row id in its
  // place.
  out.id = db.LastInsertId();

  // The counter keeps the highest number used in its period, and the last
  // date the latest one; a purchase has none, and an invoice of another
  // period leaves both.
  if (sprzedaz) {
    // Judged by the invoice's date, not by today, and both tests must hold before the save treats
    // it as the start of a new period.
    const bool nowyOkres =
        numbering::OpensPeriod(licznik.zerowanie, licznik.okres, licznik.ostatnia, f.dataWystawienia) &&
        OkresUplynal(licznik, f.dataWystawienia);
    const qint64 numer = numbering::CounterAfterSave(licznik.numer, f.licznik, nowyOkres, liczony);
    const QDate ostatnia = numbering::LastDateAfterSave(licznik.ostatnia, f.dataWystawienia, liczony);
    if (f.proforma) {
      // Both options are updated, never inserted, so the rows must already exist. If either is
      // missing the save throws before the commit, rather than storing a proforma whose number was
      // not counted.
      const int a =
          db.Execute(QStringLiteral("UPDATE options SET wartosc = ? WHERE nazwa = 'proforma_numer'"),
                     {QString::number(numer)});
      const int b = db.Execute(QStringLiteral("UPDATE options SET wartosc = ? WHERE nazwa = 'proforma_last'"),
                               {vb::FormatDate(ostatnia, QStringLiteral("yyyy-mm-dd"))});
      if (a == 0 || b == 0)
        throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    } else {
      // The same first row that LoadLicznik reads. With no row to update the save fails, as for a
      // proforma.
      const int a =
          db.Execute(QStringLiteral("UPDATE faktury_opcje SET numer = ?, ostatnia = ? WHERE rowid = "
                                    "(SELECT rowid FROM faktury_opcje ORDER BY rowid LIMIT 1)"),
                     {numer, ostatnia});
      if (a == 0) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    }
  }

  // Lines in grid order, each with its stock move.
  const double znak = sprzedaz ? 1.0 : -1.0;
  // A proforma never moves stock, even when the user asked for it.
  const bool ruszaStan = f.zmianaStanu && !f.proforma;
  for (const Linia& l : f.linie) {
    const double ilosc = IloscZKomorki(l.cells.value(fakturyedit::ColIlosc));
    const QString upustText = l.cells.value(fakturyedit::ColUpust);
    const double upust = fakturyedit::LiczbaJesliJest(upustText).value_or(0.0);
    if (ruszaStan && !l.towarId.isEmpty()) {
      // A sale takes goods out and a purchase brings them in: for a quantity of 3 the move is -(3
      // * 1) = -3 on a sale and -(3 * -1) = 3 on a purchase. towarChanged is set only if some move
      // reported an effect, and the customer order below is marked as issued only then.
      const int n = stock::Move(db, IdOf(l.towarId), -(ilosc * znak));
      if (n > 0) out.towarChanged = true;
    }
    db.Execute(
        QStringLiteral("INSERT INTO faktury_pola (kat, id_towar, nazwa, indeks, jm, sww, ilosc, brutto, vat, "
                       "upust) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {out.id, l.towarId, l.cells.value(fakturyedit::ColNazwa), l.cells.value(fakturyedit::ColIndeks),
         l.cells.value(fakturyedit::ColJm), l.cells.value(fakturyedit::ColPKWiU), ilosc,
         fakturyedit::Ogolny(fakturyedit::Liczba(l.cena)), l.cells.value(fakturyedit::ColVat), upust});
  }

  // The goods of the customer order the invoice is made from are issued:
  // the next document made from the order does not move them again unasked.
  if (f.zamowienieId != 0 && out.towarChanged && sprzedaz)
    zamowienia::ZanotujWydanie(db, f.zamowienieId, zamowienia::Wydanie::Faktura, out.id);

  // The payment is always recorded as cash.
  if (zaplacono > 0) {
    // The description carries the number finally assigned, not the one offered.
    AddWplata(db, out.id,
              QStringLiteral("Faktura ") + f.numer + QStringLiteral(" z dnia ") +
                  vb::FormatDate(f.dataWystawienia, QStringLiteral("dd.mm.yyyy")),
              zaplacono, f.dataZaplaty, true, QString());
  }

  // Remembered for the next invoice: LoadFirma reads these two fields back as osobaLast and
  // sposobLast.
  UstawPolaFirmy(
      db, {{QStringLiteral("osoba_last"), OsobaFirmy(f.osoba)}, {QStringLiteral("sposob_last"), f.sposob}});

  if (f.terminarz && !f.proforma) {
    // UsunPlanZaplaty recognises this entry by its subject, the start of its text, the
    // contractor's name and the fixed 24 and 5 below. A change to any of them here has to be made
    // there as well. The entry falls at 10:00 on the due date.
    const QString tresc =
        PlanZaplatyTrescPoczatek(sprzedaz, f.numer) + vb::Format(f.razemBrutto, QStringLiteral("0.00"));
    db.Execute(QStringLiteral("INSERT INTO terminarz (temat, data, tresc, kontrahent, kontrahent_id, stan, "
                              "przedawnienie, ikona) VALUES (?, ?, ?, ?, ?, ?, 24, 5)"),
               {PlanZaplatyTemat(sprzedaz, f.numer), QDateTime(f.terminZaplaty, QTime(10, 0)), tresc,
                f.kontrahent.Nazwa, f.kontrahent.Id, true});
  }
  // Every throw above leaves before this line, so the commit is reached only when all the steps
  // have gone through.
  tx.Commit();
  return out;
}

QString NumerZmienionyTekst(const QString& zajety, const QString& nadany) {
  return numbering::NumberChangedText(QStringLiteral("inna faktura"), QStringLiteral("Fakturę"), zajety,
                                      nadany);
}

QString PlanZaplatyTemat(bool sprzedaz, const QString& numer) {
  return (sprzedaz ? QStringLiteral("Sprzedaż") : QStringLiteral("Zakup")) + QStringLiteral(" nr: ") + numer +
         QStringLiteral(" - termin zapłaty");
}

// Stops just before the amount, which the save appends. Deleting compares this beginning alone, so
// the entry is found whatever amount follows it.
QString PlanZaplatyTrescPoczatek(bool sprzedaz, const QString& numer) {
  return QStringLiteral("Dzień zapłaty za fakturę ") +
         (sprzedaz ? QStringLiteral("sprzedaży") : QStringLiteral("zakupu")) + QStringLiteral(" nr: ") +
         numer + QStringLiteral("\r\n\r\nBrutto: ");
}

// Returns true only if an entry was deleted. A proforma is turned away because the save writes
// none for it. At most one entry goes, the one with the lowest id, and an entry with a nonzero
// cykl is left alone.
bool UsunPlanZaplaty(db::Database& db, qint64 fakturaId) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT numer, rodzaj, proforma, nazwisko FROM faktury WHERE id = ?"), {fakturaId});
  if (rs->Eof()) return false;
  const QString numer = NzStr(rs->Field(0));
  const bool sprzedaz = rs->Field(1).toInt() == 0;
  const bool proforma = rs->Field(2).toBool();
  const QString kontrahent = NzStr(rs->Field(3));
  rs->Close();
  if (proforma) return false;
  const QString poczatek = PlanZaplatyTrescPoczatek(sprzedaz, numer);
  // The text is compared by its exact characters: the columns' own
  // comparison ignores case.
  return db.Execute(
             QStringLiteral("DELETE FROM terminarz WHERE id = (SELECT id FROM terminarz WHERE temat = ? "
                            "AND substr(tresc, 1, ?) = ? COLLATE BINARY AND IFNULL(kontrahent, '') = ? "
                            "AND przedawnienie = 24 AND ikona = 5 AND IFNULL(cykl, 0) = 0 "
                            "ORDER BY id LIMIT 1)"),
             {PlanZaplatyTemat(sprzedaz, numer), poczatek.size(), poczatek, kontrahent}) > 0;
}

qint64 DodajKontrahenta(db::Database& db, const Kontrahent& k, qint64 katalog, qint64 fakturaId,
                        const QDate& today) {
  // The contractor, the contact person and the link from the invoice are stored together or not at
  // all.
  db::Transaction tx(db);
  db.Execute(
      QStringLiteral(
          "INSERT INTO kontrahenci (kat, nazwisko, symbol, ulica, kod, miejscowosc, nip, tel, fax, kom, "
          "regon, pesel, nr_konta, bank, email, www, notatki) VALUES (?, ?, ?, ?, ?, ?, ?, '', '', '', "
          "'', '', '', '', '', '', ?)"),
      {katalog, k.Nazwa, k.Symbol, k.Ulica, k.Kod, k.Miejscowosc, k.NIP,
       QStringLiteral("Dodany automatycznie ") + vb::FormatDate(today, QStringLiteral("d mmmm yyyy")) +
           QStringLiteral(".")});
  // Read before the contact person is inserted, since that insert would replace the last id with
  // its own.
  const qint64 id = db.LastInsertId();
  // The person typed for the buyer becomes his contact person, whom his
  // next document offers again.
  if (!k.Osoba.trimmed().isEmpty() && k.Osoba != QLatin1String("(nie podano)"))
    db.Execute(
        QStringLiteral("INSERT INTO kontrahenci_kontakt (id_kontrahent, nazwisko, stanowisko, telefon, "
                       "email) VALUES (?, ?, '', '', '')"),
        {id, k.Osoba});
  // An id that matches no invoice changes no row here and raises no error; the new contractor is
  // kept all the same.
  db.Execute(QStringLiteral("UPDATE faktury SET id_kontrahent = ? WHERE id = ?"), {id, fakturaId});
  tx.Commit();
  return id;
}

}  // namespace fakturynew
