#include "invoices/faktury_sumy.h"

#include <exception>

#include "invoices/faktury_edit_calc.h"
#include "invoices/sumator.h"
#include "platform/msgbox.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/words.h"

namespace {

QString Opis(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::Error*>(&e)) return d->Description();
  return QString::fromUtf8(e.what());
}

void ShowError(const QString& routine, const std::exception& e) {
  vb::MsgBox(routine + QStringLiteral(" Error! \r\n") + Opis(e), vb::vbCritical);
}

db::RecordsetPtr SumyRow(db::Database& db, const double (&v)[6]) {
  return db.OpenRecordset(
      QStringLiteral(
          "SELECT ? AS wartosc_netto, ? AS wartosc_vat, ? AS wartosc_brutto, ? AS waluta_wartosc_netto, "
          "? AS waluta_wartosc_vat, ? AS waluta_wartosc_brutto"),
      {v[0], v[1], v[2], v[3], v[4], v[5]});
}

// The invoice's rate as its totals take it: to four decimals.
double StoredRate(const QVariant& kurs) {
  return fakturyedit::Liczba(FormatNum(kurs, QStringLiteral("0.0000")));
}

// Adds one stored line, read from the columns ilosc, vat, brutto and upust
// from `first` on, with the discount taken at two decimals.
void AddStoredLine(const db::Recordset& line, int first, cSumator& sumator) {
  const double upust = fakturyedit::Liczba(FormatNum(line.Field(first + 3), QStringLiteral("0.00")));
  sumator.AddValues(fakturyedit::Liczba(line.Field(first)), line.Field(first + 1).toString(),
                    fakturyedit::Liczba(line.Field(first + 2)), upust);
}

// The conversions of AddStoredLine for a read of many lines, each distinct
// stored value converted once: a firm's lines repeat their prices and
// discounts thousands of times.
class StoredLineReader {
 public:
  void Add(const db::Recordset& line, int first, cSumator& sumator) {
    const QVariant brutto = line.Field(first + 2);
    double cena = 0;
    if (brutto.typeId() == QMetaType::QString) {
      const QString text = brutto.toString();
      auto it = ceny_.constFind(text);
      if (it == ceny_.constEnd()) it = ceny_.insert(text, fakturyedit::Liczba(brutto));
      cena = *it;
    } else {
      cena = fakturyedit::Liczba(brutto);
    }
    const QVariant upust = line.Field(first + 3);
    double rabat = 0;
    if (upust.typeId() == QMetaType::Double) {
      const double stored = upust.toDouble();
      auto it = rabaty_.constFind(stored);
      if (it == rabaty_.constEnd())
        it = rabaty_.insert(stored, fakturyedit::Liczba(FormatNum(upust, QStringLiteral("0.00"))));
      rabat = *it;
    } else {
      rabat = fakturyedit::Liczba(FormatNum(upust, QStringLiteral("0.00")));
    }
    sumator.AddValues(fakturyedit::Liczba(line.Field(first)), line.Field(first + 1).toString(), cena, rabat);
  }

 private:
  QHash<QString, double> ceny_;
  QHash<double, double> rabaty_;
};

SumyFaktury Rounded(const cSumator& sumator) {
  return {vb::R2(sumator.RazemNetto()),     vb::R2(sumator.RazemVat()),
          vb::R2(sumator.RazemBrutto()),    vb::R2(sumator.RazemWalutaNetto()),
          vb::R2(sumator.RazemWalutaVat()), vb::R2(sumator.RazemWalutaBrutto())};
}

}  // namespace

db::RecordsetPtr MakeSumQuery(db::Database& db, qint64 id) {
  try {
    // brutto is text with a decimal comma, which SQLite's own arithmetic would
    // misread, so the lines are summed here.
    auto lines = db.OpenRecordset(
        QStringLiteral("SELECT ilosc, brutto, vat, upust FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
        {id});
    bool any = false;
    double netto = 0, brutto = 0;
    for (; !lines->Eof(); lines->MoveNext()) {
      any = true;
      const double g = fakturyedit::Liczba(lines->Field("brutto"));
      const double r = vat::Procent(lines->Field("vat").toString());
      const double ilosc = fakturyedit::Liczba(lines->Field("ilosc"));
      // A line without a discount counts as undiscounted rather than dropping
      // out of the sum.
      const double upust = fakturyedit::Liczba(lines->Field("upust"));
      const double n = vat::NettoZBrutto(g, r) * (100 - upust) / 100 * ilosc;
      const double v = vat::VatZBrutto(g * (100 - upust) / 100, r) * ilosc;
      netto += vb::R2(n);
      brutto += vb::R2(vb::R2(n) + vb::R2(v));
    }
    const QVariant null;
    return db.OpenRecordset(QStringLiteral("SELECT ? AS wnetto, ? AS wbrutto"),
                            {any ? QVariant(netto) : null, any ? QVariant(brutto) : null});
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("MakeSumQuery"), e);
    return nullptr;
  }
}

db::RecordsetPtr DBGetSumRs(db::Database& db, qint64 id) {
  try {
    cSumator sumator;
    auto faktura = db.OpenRecordset(QStringLiteral("SELECT waluta_kurs FROM faktury WHERE id = ?"), {id});
    if (faktura->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    sumator.SetWaluta(StoredRate(faktura->Field("waluta_kurs")));
    faktura->Close();

    AddStoredLines(db, id, sumator);
    sumator.SumujWartosci();
    const SumyFaktury s = Rounded(sumator);
    const double v[6] = {s.netto, s.vat, s.brutto, s.walutaNetto, s.walutaVat, s.walutaBrutto};
    return SumyRow(db, v);
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("DBGetSumRs"), e);
    const double zero[6] = {0, 0, 0, 0, 0, 0};
    return SumyRow(db, zero);
  }
}

QHash<qint64, SumyFaktury> DBGetSumy(db::Database& db, const QString& where, const QVariantList& params) {
  QHash<qint64, SumyFaktury> out;
  try {
    // One engine for all, cleared for each invoice: the same totals as a new
    // one per invoice, without reading the firm's options each time.
    cSumator sumator;
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT f.id, f.waluta_kurs, p.kat, p.ilosc, p.vat, p.brutto, p.upust "
                       "FROM (SELECT id, waluta_kurs FROM faktury WHERE ") +
            where +
            QStringLiteral(") AS f LEFT JOIN faktury_pola AS p ON p.kat = f.id ORDER BY f.id, p.rowid"),
        params);
    StoredLineReader reader;
    qint64 current = 0;
    bool open = false;
    for (; !rs->Eof(); rs->MoveNext()) {
      qint64 id = 0;
      if (!rs->FieldInt64(0, &id)) id = rs->Field(0).toLongLong();
      if (!open || id != current) {
        if (open) {
          sumator.SumujWartosci();
          out.insert(current, Rounded(sumator));
        }
        sumator.Clear();
        sumator.SetWaluta(StoredRate(rs->Field(1)));
        current = id;
        open = true;
      }
      if (!rs->Field(2).isNull()) reader.Add(*rs, 3, sumator);
    }
    if (open) {
      sumator.SumujWartosci();
      out.insert(current, Rounded(sumator));
    }
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("DBGetSumRs"), e);
    out.clear();
  }
  return out;
}

void AddStoredLines(db::Database& db, qint64 id, cSumator& sumator) {
  auto lines = db.OpenRecordset(
      QStringLiteral("SELECT ilosc, vat, brutto, upust FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
      {id});
  for (; !lines->Eof(); lines->MoveNext()) AddStoredLine(*lines, 0, sumator);
}

db::RecordsetPtr FindFakturaByNumer(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                                    const QString& nazwisko) {
  // The text columns compare without regard to case, so "fv/1" finds "FV/1".
  if (rodzaj == 1) {
    return db.OpenRecordset(
        QStringLiteral(
            "SELECT * FROM faktury WHERE numer = ? AND rodzaj = 1 AND nazwisko = ? ORDER BY rowid"),
        {numer, nazwisko});
  }
  return db.OpenRecordset(
      QStringLiteral("SELECT * FROM faktury WHERE numer = ? AND rodzaj = ? AND proforma = ? ORDER BY rowid"),
      {numer, rodzaj, proforma ? -1 : 0});
}

qint64 AddWplata(db::Database& db, qint64 idFaktura, const QString& tytul, double kwota, const QDate& data,
                 bool gotowka, const QString& uwagi) {
  db.Execute(
      QStringLiteral("INSERT INTO faktury_wplaty (id_faktura, data, tytul, uwagi, gotowka, przelew, kwota) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
      {idFaktura, data, tytul, uwagi, gotowka ? -1 : 0, gotowka ? 0 : -1, kwota});
  return db.LastInsertId();
}
