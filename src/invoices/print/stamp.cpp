#include "invoices/print/stamp.h"

#include "shared/state.h"

namespace invoiceprint {

QString FillTemplate(QString& text, const QList<StampPair>& pairs, const PrintRecord& record) {
  for (const StampPair& pair : pairs) {
    QString value;
    const QString reference = pair.value.typeId() == QMetaType::QString ? pair.value.toString() : QString();
    if (reference.startsWith(QLatin1Char('@'))) {
      value = NzStr(record.Field(reference.mid(1)));
    } else {
      value = ToText(pair.value);
    }
    text.replace(QLatin1Char('[') + pair.name + QLatin1Char(']'), value, Qt::CaseSensitive);
  }
  return text;
}

QString TaxIdCaption(bool foreign) { return foreign ? QStringLiteral("ID-Nr") : QStringLiteral("NIP"); }

QList<StampPair> CompanyPairs(bool foreign, const QVariant& kontoNumer, const QVariant& kontoNazwa,
                              const QVariant& kontoBic) {
  // An invoice stored before it had a bank account of its own holds Null
  // there: it prints without an account rather than failing the printout.
  const auto text = [](const QVariant& v) { return v.isNull() ? QVariant(QString()) : v; };
  return {
      {QStringLiteral("Nazwa"), QStringLiteral("@nazwa_firmy")},
      {QStringLiteral("Kod"), QStringLiteral("@kod")},
      {QStringLiteral("Ulica"), QStringLiteral("@ul")},
      {QStringLiteral("Miejscowość"), QStringLiteral("@miejscowosc")},
      {QStringLiteral("NIP/Id-Nr"), TaxIdCaption(foreign)},
      {QStringLiteral("NIP"), QStringLiteral("@nip")},
      {QStringLiteral("REGON"), QStringLiteral("@regon")},
      {QStringLiteral("Konto - numer"), text(kontoNumer)},
      {QStringLiteral("Konto - nazwa"), text(kontoNazwa)},
      {QStringLiteral("Konto - BIC"), text(kontoBic)},
      {QStringLiteral("Telefon"), QStringLiteral("@tel")},
      {QStringLiteral("Fax"), QStringLiteral("@fax")},
      {QStringLiteral("Komórka"), QStringLiteral("@kom")},
      {QStringLiteral("E-mail"), QStringLiteral("@email")},
      {QStringLiteral("WWW"), QStringLiteral("@www")},
  };
}

QList<StampPair> ContractorPairs(bool foreign, bool withSymbol) {
  QList<StampPair> pairs = {
      {QStringLiteral("Nazwa"), QStringLiteral("@faktury.nazwisko")},
      {QStringLiteral("Kod"), QStringLiteral("@faktury.kod")},
  };
  if (withSymbol) pairs.append({QStringLiteral("Symbol"), QStringLiteral("@faktury.symbol")});
  pairs.append({
      {QStringLiteral("Ulica"), QStringLiteral("@faktury.ulica")},
      {QStringLiteral("Miejscowość"), QStringLiteral("@faktury.miejscowosc")},
      {QStringLiteral("NIP/Id-Nr"), TaxIdCaption(foreign)},
      {QStringLiteral("NIP"), QStringLiteral("@faktury.nip")},
      {QStringLiteral("REGON"), QStringLiteral("@regon")},
      {QStringLiteral("Konto - numer"), QStringLiteral("@nr_konta")},
      {QStringLiteral("Konto - nazwa"), QStringLiteral("@bank")},
      {QStringLiteral("Konto - BIC"), QStringLiteral("@bic")},
      {QStringLiteral("Telefon"), QStringLiteral("@tel")},
      {QStringLiteral("Fax"), QStringLiteral("@fax")},
      {QStringLiteral("Komórka"), QStringLiteral("@kom")},
      {QStringLiteral("E-mail"), QStringLiteral("@email")},
      {QStringLiteral("WWW"), QStringLiteral("@www")},
  });
  return pairs;
}

}  // namespace invoiceprint
