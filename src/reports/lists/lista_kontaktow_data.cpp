/*
 * Gathers the contacts of the chosen folders and turns them into sorted table rows. Reading fills
 * two lists that run parallel to the folder list: sort entries as text, and the contacts by id.
 * Each folder's entries are then sorted, and the id inside an entry leads back to its contact,
 * from which the row is made. RaportKontakty runs the whole request: printer check, template, this
 * gather, then the layout.
 */
#include "reports/lists/lista_kontaktow_data.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

// The columns read, and their places in a row.
enum Pole {
  // The order must match the columns of kSelect after its first one, since a value is read at
  // kPolaOd plus its place here. The NIP, for example, is place 5 and query column 6. kPol has to
  // stay last because it serves as the count.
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

// The contact's columns follow its folder, the query's first column.
constexpr int kPolaOd = 1;
// The folder is selected twice: once as the leading column and once as kKat among the contact's
// own columns. The order by id does not reach the printout, as the entries are sorted again for
// each folder.
const char* const kSelect =
    "SELECT kat, id, kat, wyswietl, dom_nazwisko, praca_nazwa, nip, dom_ul, praca_ul, dom_kod, praca_kod, "
    "dom_miejscowosc, praca_miejscowosc, dom_tel, praca_tel, dom_kom, praca_kom, email, www, regon, "
    "dom_fax FROM kontakty ORDER BY id";

struct Kontakt {
  QStringList pola;  // kPol texts
  bool dom = false;  // shown with its home data
  // The shown one of a home and a work column.
  QString Pokaz(int domowe, int praca) const { return pola[dom ? domowe : praca]; }
};

// The key is always text, because entries are compared as text. The name and postcode keys follow
// the data the contact is shown with, so the list is sorted by what it prints.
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
      // Padding makes ids of up to four digits compare in number order: 9 becomes "0009" and comes
      // before "0010".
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
  // Drops the CR LF after the last line. With no field added the text is empty and stays so.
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
  // "&" must be replaced before ";", or the "&" of a fresh "&2" would be escaped again. The key
  // "A&B;C" becomes "A&1B&2C", which holds no ";", so the separators added below are the only ones
  // in the entry.
  k.replace(QLatin1Char('&'), QStringLiteral("&1"));
  k.replace(QLatin1Char(';'), QStringLiteral("&2"));
  return k + QLatin1Char(';') + QString::number(id) + QLatin1Char(';') + QString::number(kat);
}

KontaktyPrintData LoadKontaktyPrintData(db::Database& db, const KontaktyOpcje& o) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  KontaktyPrintData data;
  data.firma = CzytajFirme(db);
  const QList<listy::Katalog> katalogi = listy::ZbierzKatalogi(db, QStringLiteral("kategorie_kontakty"),
                                                               o.kat, o.podkatalogi, listy::Kolejnosc::Baza);
  // Each folder's contacts with their sort entries.
  QList<QStringList> wpisy(katalogi.size());
  QList<QHash<qint64, Kontakt>> kontakty(katalogi.size());
  listy::CzytajWiersze(
      db, QString::fromLatin1(kSelect), {}, katalogi, [&](int i, const db::RecordsetPtr& rs) {
        Kontakt k;
        for (int f = 0; f < kPol; ++f) k.pola.append(NzStr(rs->Field(kPolaOd + f)));
        const stored::Number wyswietl = stored::FromText(rs->Field(kPolaOd + kWyswietl), stored::Kind::None);
        // Only a value that counts as a number and comes to 0 selects the home data; any other
        // content shows the work data.
        k.dom = wyswietl.IsNumber() && wyswietl.Summed() == 0;
        const qint64 id = rs->Field(kPolaOd + kId).toLongLong();
        wpisy[i].append(KontaktWpis(Klucz(k, o.sortuj), id, rs->Field(kPolaOd + kKat).toLongLong()));
        // The contact is moved away here, so its key has to be taken before this line.
        kontakty[i].insert(id, std::move(k));
      });
  for (int i = 0; i < katalogi.size(); ++i) {
    QStringList& lista = wpisy[i];
    // A folder without contacts gets no table and no heading.
    if (lista.isEmpty()) continue;
    // Each entry holds its own id, so no two are equal and any sort by the
    // whole text gives the one order.
    std::sort(lista.begin(), lista.end());
    // Reversing the sorted list also reverses contacts with equal keys, so their ids then run
    // downwards as text.
    if (o.malejaco) std::reverse(lista.begin(), lista.end());
    listy::ListaKatalog tabela{katalogi[i].poziom, listy::Naglowek(katalogi[i]), {}, {}};
    for (const QString& wpis : lista) {
      // Section 1 is the id, which holds because the key has no bare ";". The entry "A&2B;7;3"
      // gives 7. An empty key still leaves its leading ";", so the id keeps its place.
      const Kontakt& k = kontakty[i][wpis.section(QLatin1Char(';'), 1, 1).toLongLong()];
      const QString ulica = k.Pokaz(kDomUl, kPracaUl);
      // The blank between postcode and town is always there; the street adds a second line only
      // when it is filled.
      const QString adres = k.Pokaz(kDomKod, kPracaKod) + QLatin1Char(' ') +
                            k.Pokaz(kDomMiasto, kPracaMiasto) +
                            (ulica.isEmpty() ? QString() : Crlf() + ulica);
      tabela.wiersze.append({k.Pokaz(kDomNazwisko, kPracaNazwa), adres, k.pola[kNip],
                             k.Pokaz(kDomTel, kPracaTel), k.Pokaz(kDomKom, kPracaKom), Inne(k, o.pola)});
    }
    data.katalogi.append(std::move(tabela));
  }
  return data;
}

std::unique_ptr<VBReport> RaportKontakty(const KontaktyOpcje& opcje) {
  if (!ReportPrinterCheck()) return nullptr;
  return listy::BuildListPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    // The template is fetched before the contacts, so without one the run ends with null and the
    // contacts are not read.
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("kontakty"), QStringLiteral("kontakty"), QString()});
    if (!text) return nullptr;
    return BuildKontaktyReport(LoadKontaktyPrintData(db, opcje), *text, platform::Now());
  });
}
