#pragma once
// The rate table the rates tests serve and store: two currencies at a
// multiplier of 1 and one at 100, which the table skips.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "invoices/kursy_data.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kursyfixture {

inline QString Text(const QString& tail = QString()) {
  return QStringLiteral(
             "052/A/2024\r\n2024-03-15dolar amerykański\r\n1\r\nUSD\r\n3,9432\r\neuro\r\n 1 \r\nEUR\r\n"
             "4,0123 \r\nforint (Węgry)\r\n100\r\nHUF\r\n1,0876") +
         tail;
}
inline QByteArray Bytes(const QString& tail = QString()) { return platform::EncodeCp1250(Text(tail)); }

inline const QString kTytul = QStringLiteral("Tabela kursów nr 052/A/2024 z dnia 15.03.2024");
inline const QStringList kLista = {QStringLiteral("USD (dolar amerykański);3,9432"),
                                   QStringLiteral("EUR (euro);4,0123")};

inline void WriteFile(const QByteArray& bytes) {
  QFile file(kursy::KursyPath());
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}

inline QByteArray ReadFile() {
  QFile file(kursy::KursyPath());
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("(missing)");
  return file.readAll();
}

// Fresh settings files and an empty loaded table.
inline void Reset() {
  for (const QString& name :
       {QStringLiteral("waluty.zvf"), QStringLiteral("update.ini"), QStringLiteral("Kolvane.ini")})
    QFile::remove(platform::SettingsFolder() + name);
  ResetKursy();
}

}  // namespace kursyfixture
