/*
 * Reads and changes the firm's row and builds the printed lines that show such data. CzytajFirme
 * first copies every column of the row and then fills the named texts from that copy through Pole.
 * Blok passes the name, address and tax number on as a block, which BlokDoWydruku sets out with
 * the help of AdresWiersz and ZlozWiersz. The two writing functions do not touch a FirmaDane read
 * earlier, so a caller that needs the new values must read again.
 */
#include "shared/firmadane.h"

#include <QChar>
#include <QList>

#include "platform/db.h"
#include "shared/state.h"

namespace {

QString TekstPolaFirmy(const FirmaDane& f, const char* kolumna) {
  return NzStr(f.Pole(QString::fromLatin1(kolumna)));
}

}  // namespace

const QString& TabelaDanychFirmy() {
  static const QString nazwa = QStringLiteral("opcje_dane_firmy");
  return nazwa;
}

QVariant FirmaDane::Pole(const QString& kolumna) const {
  for (const auto& [nazwaKolumny, wartosc] : wiersz)
    if (nazwaKolumny.compare(kolumna, Qt::CaseInsensitive) == 0) return wartosc;
  return QVariant();
}

KontrahentBlok FirmaDane::Blok() const {
  KontrahentBlok k;
  k.Nazwa = nazwa;
  k.Ulica = ulica;
  k.Kod = kod;
  k.Miejscowosc = miejscowosc;
  k.NIP = nip;
  return k;
}

FirmaDane CzytajFirme(db::Database& database) {
  FirmaDane f;
  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("SELECT * FROM ") + TabelaDanychFirmy() +
                                               QStringLiteral(" ORDER BY rowid LIMIT 1"));
  if (rs->Eof()) return f;
  f.jest = true;
  // The copy must be complete before the lines below, since Pole searches wiersz and not the
  // recordset. A column the table lacks gives an invalid value there, not an error.
  for (int i = 0; i < rs->FieldCount(); ++i) f.wiersz.append({rs->FieldName(i), rs->Field(i)});
  const KontrahentKolumny kolumny = KontrahentKolumny::Firma();
  f.nazwa = NzStr(f.Pole(kolumny.nazwa));
  f.kod = NzStr(f.Pole(kolumny.kod));
  f.miejscowosc = NzStr(f.Pole(kolumny.miejscowosc));
  f.ulica = NzStr(f.Pole(kolumny.ulica));
  f.nip = NzStr(f.Pole(kolumny.nip));
  f.tel = TekstPolaFirmy(f, "tel");
  f.fax = TekstPolaFirmy(f, "fax");
  f.kom = TekstPolaFirmy(f, "kom");
  f.regon = TekstPolaFirmy(f, "regon");
  f.nrKonta = TekstPolaFirmy(f, "nr_konta");
  f.bank = TekstPolaFirmy(f, "bank");
  f.email = TekstPolaFirmy(f, "email");
  f.www = TekstPolaFirmy(f, "www");
  f.miejscowoscWystawianie = TekstPolaFirmy(f, "miejscowosc_wystawianie");
  f.dodSprzedawca = TekstPolaFirmy(f, "dod_sprzedawca");
  return f;
}

bool ZmienFirme(db::Database& database, const std::function<void(db::Recordset&)>& zmien) {
  db::RecordsetPtr rs = database.OpenRecordset(TabelaDanychFirmy());
  if (rs->Eof()) return false;
  rs->Edit();
  zmien(*rs);
  rs->Update();
  return true;
}

void UstawPolaFirmy(db::Database& database, const QList<QPair<QString, QVariant>>& pola) {
  if (pola.isEmpty()) return;
  // Both lists grow in step because the n-th "?" takes the n-th value. Only the values are bound;
  // the column names become part of the statement's text.
  QStringList przypisania;
  QVariantList wartosci;
  for (const auto& [kolumna, wartosc] : pola) {
    przypisania << kolumna + QStringLiteral(" = ?");
    wartosci << wartosc;
  }
  database.Execute(QStringLiteral("UPDATE ") + TabelaDanychFirmy() + QStringLiteral(" SET ") +
                       przypisania.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE rowid = (SELECT rowid FROM ") + TabelaDanychFirmy() +
                       QStringLiteral(" ORDER BY rowid LIMIT 1)"),
                   wartosci);
}

namespace {

// How much a separator says: its characters other than spaces.
qsizetype Waga(const QString& separator) {
  qsizetype waga = 0;
  for (const QChar c : separator)
    if (!c.isSpace()) ++waga;
  return waga;
}

}  // namespace

QString ZlozWiersz(const QList<CzescWiersza>& czesci) {
  QString wiersz;
  bool pierwsza = true;
  // The separator to stand before the next part that prints.
  QString separator;
  bool jestSeparator = false;
  for (const CzescWiersza& czesc : czesci) {
    // Without the town, the postcode prints, " " (weight 0) becomes the candidate, the empty town
    // is skipped, and ", " (weight 1) replaces it before the street. The strict comparison keeps
    // the first of equals, and the flag tells an empty candidate from none. Until some part has
    // printed, no separator is collected.
    if (!pierwsza && (!jestSeparator || Waga(czesc.separator) > Waga(separator))) {
      separator = czesc.separator;
      jestSeparator = true;
    }
    if (czesc.tekst.trimmed().isEmpty()) continue;
    if (!pierwsza) wiersz += separator;
    wiersz += czesc.tekst;
    pierwsza = false;
    jestSeparator = false;
    separator.clear();
  }
  return wiersz;
}

QString ZEtykieta(const QString& etykieta, const QString& wartosc) {
  return wartosc.trimmed().isEmpty() ? QString() : etykieta + wartosc;
}

QString AdresWiersz(const QString& kod, const QString& miejscowosc, const QString& ulica) {
  return ZlozWiersz({{QString(), kod}, {QStringLiteral(" "), miejscowosc}, {QStringLiteral(", "), ulica}});
}

QString BlokDoWydruku(const KontrahentBlok& k, NipWBloku nip, bool wierszPoNip) {
  const QString crlf = QStringLiteral("\r\n");
  QString blok;
  for (const QString& wiersz : {k.Nazwa, AdresWiersz(k.Kod, k.Miejscowosc, k.Ulica)})
    if (!wiersz.trimmed().isEmpty()) blok += wiersz + crlf;
  if (nip == NipWBloku::Bez) return blok;
  // With GdyJest and an empty number neither the label nor a number is added, yet wierszPoNip
  // still adds its line end.
  if (nip == NipWBloku::Zawsze || !k.NIP.isEmpty()) blok += QStringLiteral("NIP: ");
  blok += k.NIP;
  if (wierszPoNip) blok += crlf;
  return blok;
}
