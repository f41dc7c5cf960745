/*
 * Gathers the contractors of the chosen folders into table rows, leaving the sorting to the
 * database. One list entry is made for each folder, a single query in the chosen order fills them,
 * and the entries that got rows go into the print data. RaportKontrahenci puts the printer check
 * and the template before this gather and the layout after it.
 */
#include "reports/lists/lista_kontrahentow_data.h"

#include <QDateTime>
#include <QStringList>

#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {}  // namespace

// Each entry pairs the dialog's text with the column name used for ordering. The option sortuj is
// an index into this list, so reordering it changes what a given index means.
const QList<listy::Sortowanie>& SortowanieKontrahentow() {
  static const QList<listy::Sortowanie> lista = {
      {QStringLiteral("Nazwiska/nazwy firmy"), QStringLiteral("nazwisko")},
      {QStringLiteral("Kolejności dodania"), QStringLiteral("id")},
      {QStringLiteral("Numeru NIP"), QStringLiteral("nip")},
      {QStringLiteral("Telefonu"), QStringLiteral("tel")},
      {QStringLiteral("Telefonu komórkowego"), QStringLiteral("kom")},
      {QStringLiteral("Miejscowości"), QStringLiteral("miejscowosc")}};
  return lista;
}

QString KontrahentInne(const std::array<bool, 5>& pola, const QString& fax, const QString& email,
                       const QString& www, const QString& regon, const QString& konto) {
  QString inne;
  if (pola[0] && !fax.isEmpty()) inne += QStringLiteral("Fax: ") + fax + Crlf();
  if (pola[1] && !email.isEmpty()) inne += QStringLiteral("E-mail: ") + email + Crlf();
  if (pola[2] && !www.isEmpty()) inne += QStringLiteral("WWW: ") + www + Crlf();
  if (pola[3] && !regon.isEmpty()) inne += QStringLiteral("REGON: ") + regon + Crlf();
  // The account goes on a line of its own under its label, so this field takes two lines of the
  // cell where the others take one.
  if (pola[4] && !konto.isEmpty()) inne += QStringLiteral("Konto:") + Crlf() + konto + Crlf();
  // Every added field ends in CR LF and the last one is cut here; an empty text stays empty.
  inne.chop(2);
  return inne;
}

KontrahenciPrintData LoadKontrahenciPrintData(db::Database& db, const KontrahenciOpcje& o) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  KontrahenciPrintData data;
  data.firma = CzytajFirme(db);
  const QList<listy::Katalog> katalogi = listy::ZbierzKatalogi(db, QStringLiteral("kategorie_kontrahenci"),
                                                               o.kat, o.podkatalogi, listy::Kolejnosc::Nazwa);
  // This variable shares its name with the namespace. "listy::" still finds the namespace, since a
  // name before "::" is never looked up as a variable, while "listy[i]" means this list.
  QList<listy::ListaKatalog> listy;
  // Folders without contractors get an entry too, so that index i of the reading callback fits
  // both lists.
  for (const listy::Katalog& k : katalogi) listy.append({k.poziom, listy::Naglowek(k), {}, {}});
  const QString sql =
      QStringLiteral(
          "SELECT kat, nazwisko, nip, kod, miejscowosc, ulica, tel, kom, fax, email, www, regon, "
          "nr_konta FROM kontrahenci") +
      listy::OrderBy(SortowanieKontrahentow(), o.sortuj, o.malejaco);
  // Rows are appended as they arrive, so each folder keeps the order of the query. The numbers
  // given to f are places in the SELECT above: 1 is nazwisko, 5 ulica, 12 nr_konta. A column added
  // in the middle shifts those after it.
  listy::CzytajWiersze(db, sql, {}, katalogi, [&](int i, const db::RecordsetPtr& rs) {
    auto f = [&](int field) { return NzStr(rs->Field(field)); };
    const QString ulica = f(5);
    const QString adres = f(3) + QLatin1Char(' ') + f(4) + (ulica.isEmpty() ? QString() : Crlf() + ulica);
    listy[i].wiersze.append(
        {f(1), f(2), adres, f(6), f(7), KontrahentInne(o.pola, f(8), f(9), f(10), f(11), f(12))});
  });
  // Empty folders are dropped only now, when the indexes are no longer needed; the others keep
  // their walk order.
  for (listy::ListaKatalog& lista : listy)
    if (!lista.wiersze.isEmpty()) data.katalogi.append(std::move(lista));
  return data;
}

std::unique_ptr<VBReport> RaportKontrahenci(const KontrahenciOpcje& opcje) {
  if (!ReportPrinterCheck()) return nullptr;
  return listy::BuildListPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("kontrahenci"), QStringLiteral("kontrahenci"), QString()});
    // Without a template the run ends with null before any contractor is read.
    if (!text) return nullptr;
    const KontrahenciPrintData data = LoadKontrahenciPrintData(db, opcje);
    return BuildKontrahenciReport(data, *text, platform::Now());
  });
}
