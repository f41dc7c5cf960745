#include "reports/lists/lista_kontaktow_data.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

QString Crlf() { return QStringLiteral("\r\n"); }

// The columns read, and their places in a row.
enum Pole {
  kId,
  kKat,
  kWyswietl,
  kDomNazwisko,
  kPracaNazwa,
  kNip,
  kDomUl,
  kPracaUl,
  kDomKod,
  kPracaKod,
  kDomMiasto,
  kPracaMiasto,
  kDomTel,
  kPracaTel,
  kDomKom,
  kPracaKom,
  kEmail,
  kWww,
  kRegon,
  kDomFax,
  kPol
};

const char* const kSelect =
    "SELECT id, kat, wyswietl, dom_nazwisko, praca_nazwa, nip, dom_ul, praca_ul, dom_kod, praca_kod, "
    "dom_miejscowosc, praca_miejscowosc, dom_tel, praca_tel, dom_kom, praca_kom, email, www, regon, "
    "dom_fax FROM kontakty WHERE kat = ? ORDER BY id";

struct Kontakt {
  QStringList pola;  // kPol texts
  bool dom = false;  // shown with its home data
  // The shown one of a home and a work column.
  QString Pokaz(int domowe, int praca) const { return pola[dom ? domowe : praca]; }
};

QString Klucz(const Kontakt& k, int sortuj) {
  switch (sortuj) {
    case 0:
      return k.Pokaz(kDomNazwisko, kPracaNazwa);
    case 1:
      return k.pola[kNip];
    case 2:
      return k.Pokaz(kDomKod, kPracaKod);
    case 3:
      return k.pola[kWyswietl];
    case 4:
      return k.pola[kId].rightJustified(4, QLatin1Char('0'));
    default:
      return QString();
  }
}

QString Inne(const Kontakt& k, const std::array<bool, 4>& pola) {
  QString inne;
  auto add = [&](bool chosen, const char* label, int field) {
    if (chosen && !k.pola[field].isEmpty()) inne += QString::fromUtf8(label) + k.pola[field] + Crlf();
  };
  add(pola[0], "E-mail: ", kEmail);
  add(pola[1], "WWW: ", kWww);
  add(pola[2], "REGON: ", kRegon);
  // The fax is the home one whichever data the contact shows.
  add(pola[3], "Fax: ", kDomFax);
  inne.chop(2);
  return inne;
}

}  // namespace

const QStringList& SortowanieKontaktow() {
  static const QStringList lista = {QStringLiteral("Nazwiska/nazwy firmy"), QStringLiteral("Numeru NIP"),
                                    QStringLiteral("Kodu pocztowego"), QStringLiteral("Rodzaju wyświetlania"),
                                    QStringLiteral("Kolejności dodania")};
  return lista;
}

QString KontaktWpis(const QString& klucz, qint64 id, qint64 kat) {
  QString k = klucz;
  k.replace(QLatin1Char('&'), QStringLiteral("&1"));
  k.replace(QLatin1Char(';'), QStringLiteral("&2"));
  return k + QLatin1Char(';') + QString::number(id) + QLatin1Char(';') + QString::number(kat);
}

KontaktyPrintData LoadKontaktyPrintData(db::Database& db, const KontaktyOpcje& o) {
  KontaktyPrintData data;
  data.firma = LoadReportFirma(db);
  listy::PrzejdzKatalogi(
      db, QStringLiteral("kategorie_kontakty"), o.kat, o.podkatalogi, listy::Kolejnosc::Baza,
      [&](const listy::Katalog& katalog) {
        QStringList wpisy;
        QHash<qint64, Kontakt> kontakty;
        db::RecordsetPtr rs = db.OpenRecordset(QString::fromLatin1(kSelect), {katalog.id});
        for (; !rs->Eof(); rs->MoveNext()) {
          Kontakt k;
          for (int i = 0; i < kPol; ++i) k.pola.append(NzStr(rs->Field(i)));
          bool numer = false;
          const double wyswietl = vb::CDbl(rs->Field(kWyswietl), &numer);
          k.dom = numer && wyswietl == 0;
          const qint64 id = rs->Field(kId).toLongLong();
          wpisy.append(KontaktWpis(Klucz(k, o.sortuj), id, rs->Field(kKat).toLongLong()));
          kontakty.insert(id, std::move(k));
        }
        rs.reset();
        if (wpisy.isEmpty()) return;
        // Each entry holds its own id, so no two are equal and any sort by
        // the whole text gives the one order.
        std::sort(wpisy.begin(), wpisy.end());
        if (o.malejaco) std::reverse(wpisy.begin(), wpisy.end());
        listy::ListaKatalog lista{katalog.poziom, listy::Naglowek(katalog), {}, {}};
        for (const QString& wpis : wpisy) {
          const Kontakt& k = kontakty[wpis.section(QLatin1Char(';'), 1, 1).toLongLong()];
          const QString ulica = k.Pokaz(kDomUl, kPracaUl);
          const QString adres = k.Pokaz(kDomKod, kPracaKod) + QLatin1Char(' ') +
                                k.Pokaz(kDomMiasto, kPracaMiasto) +
                                (ulica.isEmpty() ? QString() : Crlf() + ulica);
          lista.wiersze.append({k.Pokaz(kDomNazwisko, kPracaNazwa), adres, k.pola[kNip],
                                k.Pokaz(kDomTel, kPracaTel), k.Pokaz(kDomKom, kPracaKom), Inne(k, o.pola)});
        }
        data.katalogi.append(std::move(lista));
      });
  return data;
}

std::unique_ptr<VBReport> RaportKontakty(const KontaktyOpcje& opcje) {
  if (!ReportPrinterCheck()) return nullptr;
  return listy::BuildListPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("kontakty"), QStringLiteral("kontakty"), QString()});
    if (!text) return nullptr;
    return BuildKontaktyReport(LoadKontaktyPrintData(db, opcje), *text, QDateTime::currentDateTime());
  });
}
