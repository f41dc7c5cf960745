#include "reports/lists/lista_kontrahentow_data.h"

#include <QDateTime>
#include <QStringList>

#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

QString Crlf() { return QStringLiteral("\r\n"); }

}  // namespace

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
  if (pola[4] && !konto.isEmpty()) inne += QStringLiteral("Konto:") + Crlf() + konto + Crlf();
  inne.chop(2);
  return inne;
}

KontrahenciPrintData LoadKontrahenciPrintData(db::Database& db, const KontrahenciOpcje& o) {
  KontrahenciPrintData data;
  data.firma = LoadReportFirma(db);
  const QString sql = QStringLiteral(
                          "SELECT nazwisko, nip, kod, miejscowosc, ulica, tel, kom, fax, email, www, regon, "
                          "nr_konta FROM kontrahenci WHERE kat = ?") +
                      listy::OrderBy(SortowanieKontrahentow(), o.sortuj, o.malejaco);
  listy::PrzejdzKatalogi(db, QStringLiteral("kategorie_kontrahenci"), o.kat, o.podkatalogi,
                         listy::Kolejnosc::Nazwa, [&](const listy::Katalog& k) {
                           listy::ListaKatalog lista{k.poziom, listy::Naglowek(k), {}, {}};
                           db::RecordsetPtr rs = db.OpenRecordset(sql, {k.id});
                           for (; !rs->Eof(); rs->MoveNext()) {
                             auto f = [&](int i) { return NzStr(rs->Field(i)); };
                             const QString ulica = f(4);
                             const QString adres = f(2) + QLatin1Char(' ') + f(3) +
                                                   (ulica.isEmpty() ? QString() : Crlf() + ulica);
                             lista.wiersze.append({f(0), f(1), adres, f(5), f(6),
                                                   KontrahentInne(o.pola, f(7), f(8), f(9), f(10), f(11))});
                           }
                           if (!lista.wiersze.isEmpty()) data.katalogi.append(std::move(lista));
                         });
  return data;
}

std::unique_ptr<VBReport> RaportKontrahenci(const KontrahenciOpcje& opcje) {
  if (!ReportPrinterCheck()) return nullptr;
  return listy::BuildListPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("kontrahenci"), QStringLiteral("kontrahenci"), QString()});
    if (!text) return nullptr;
    const KontrahenciPrintData data = LoadKontrahenciPrintData(db, opcje);
    return BuildKontrahenciReport(data, *text, QDateTime::currentDateTime());
  });
}
