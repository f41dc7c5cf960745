/*
 * Turns the rates service's text into "currency;rate" entries, checks them, keeps the text on disk
 * and the entries in one table shared by the whole program. ParseKursy reads both a fresh reply
 * and the stored file, while the rates themselves are checked only before storing. StoreKursy
 * leaves the table in memory alone, so LoadKursy must follow it before the getters show the new
 * rates.
 */
#include "invoices/kursy_data.h"

#include <QFile>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/outsidenumber.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "shared/firmadane.h"
#include "shared/settings.h"

namespace {

// Created at first use and handed out by reference, so that LoadKursy and ResetKursy can replace
// it by assignment.
kursy::Tabela& Loaded() {
  static kursy::Tabela table;
  return table;
}

const QString kMenuHint = QStringLiteral("\r\nEdycja > Kursy walut");

}  // namespace

namespace kursy {

// Five lines "85", a ten-character date with "euro" joined to it, "1", "EUR", "4,0123" give n = 5
// and one record at i = 1, which becomes "EUR (euro);4,0123"; the next i is 5 and ends the loop.
bool ParseKursy(const QString& text, Tabela* out) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // A text that ends with its line end has no line after it: the empty
  // pieces the split leaves at the end are no lines (a reply whose last rate
  // ends with CR LF reads as the same table without it).
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const qsizetype n = lines.size();
  if (n < 2) return false;
  const QDateTime date = vb::CDate(lines[1].left(10));
  if (!date.isValid()) return false;
  Tabela table;
  table.tytul = QStringLiteral("Tabela kursów nr ") + lines[0] + QStringLiteral(" z dnia ") +
                date.date().toString(QStringLiteral("dd.MM.yyyy"));
  lines[1] = lines[1].mid(10);
  for (qsizetype i = 1; i <= n - 1; i += 4) {
    if (i + 1 > n - 1) return false;
    // A record with another multiplier is passed over before its code and rate are looked for, so
    // a last record of that kind may end early; a used one may not.
    if (lines[i + 1].trimmed() != QLatin1String("1")) continue;
    if (i + 3 > n - 1) return false;
    table.lista.append(lines[i + 2] + QStringLiteral(" (") + lines[i] + QStringLiteral(");") +
                       lines[i + 3].trimmed());
  }
  *out = table;
  return true;
}

// KursZListy decides whether a rate is good; only a refused one is read again here, for the words
// of its fault.
QString KursyRateFault(const Tabela& table) {
  for (const QString& entry : table.lista) {
    if (KursZListy(entry)) continue;
    const qsizetype split = entry.indexOf(QLatin1Char(';'));
    const QString rate = entry.mid(split + 1);
    const outside::Reading reading = outside::Read(rate, outside::Spelling::Rate, outside::kRate);
    // All three texts go into one arg call, so a "%1" inside the service's own text is not taken
    // for a place to fill. A rate longer than 40 characters is cut and marked with dots.
    return QStringLiteral("kurs waluty %1 (\"%2\") %3")
        .arg(entry.left(split), rate.left(40) + (rate.size() > 40 ? QStringLiteral("...") : QString()),
             outside::FaultText(reading.fault, outside::kRate));
  }
  return QString();
}

namespace {

// Why a reply is no table, or "" when it is one; `named` tells a cause the
// user is told of from one that is simply no table.
QString ReplyFault(const QString& reply, bool* named) {
  *named = true;
  // Measured before parsing, so an oversized text is never split into lines. The limit itself is
  // refused: 1048575 characters is the longest reply accepted.
  if (reply.size() >= kMaxKursyChars)
    return QStringLiteral("odpowiedź serwera jest zbyt duża (ponad %1 znaków)").arg(kMaxKursyChars);
  *named = false;
  Tabela table;
  if (!ParseKursy(reply, &table)) return QStringLiteral("odpowiedź serwera nie jest tabelą kursów");
  if (table.lista.isEmpty()) return QStringLiteral("tabela nie podaje kursu żadnej waluty");
  *named = true;
  // An empty result here means the reply is accepted, whatever `named` says.
  return KursyRateFault(table);
}

}  // namespace

bool IsKursyReply(const QString& reply) {
  bool named = false;
  return ReplyFault(reply, &named).isEmpty();
}

// "EUR (euro);4,0123" gives 4.0123; an entry without a semicolon gives nothing.
std::optional<double> KursZListy(const QString& entry) {
  const qsizetype split = entry.indexOf(QLatin1Char(';'));
  if (split < 0) return std::nullopt;
  const outside::Reading reading =
      outside::Read(entry.mid(split + 1), outside::Spelling::Rate, outside::kRate);
  return reading.Value();
}

QString KursyPath() { return platform::SettingsFolder() + QStringLiteral("waluty.zvf"); }

QString KursyUrl() {
  QString base =
      ReadIni(QStringLiteral("internet"), QStringLiteral("kursy"), QStringLiteral("Kolvane.ini")).trimmed();
  // A setting of blanks alone is trimmed to nothing and counts as none.
  if (base.isEmpty()) base = kDefaultKursyAddress;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + QStringLiteral("/dev/kursy.php");
}

bool StoreKursy(const QString& reply, const QDate& today, QString* fault) {
  bool named = false;
  const QString why = ReplyFault(reply, &named);
  // Set before either return, so a failed file write leaves it empty and the caller has no cause
  // to show.
  if (fault) *fault = named ? why : QString();
  if (!why.isEmpty()) return false;
  if (!platform::WriteCp1250File(KursyPath(), reply)) return false;
  // The day is written only after the file, so a failed write keeps the day of the rates still
  // stored.
  WriteIni(QStringLiteral("waluty"), QStringLiteral("last"), today.toString(QStringLiteral("yyyy-MM-dd")),
           QStringLiteral("update.ini"));
  return true;
}

bool ReadKursyAuto(db::Database& database) {
  const FirmaDane firma = CzytajFirme(database);
  // Without a company row the field is not asked for and the option counts as off.
  return firma.jest && firma.Pole(QStringLiteral("kursy_auto")).toBool();
}

void WriteKursyAuto(db::Database& database, bool value) {
  db::Transaction transaction(database);
  // Yes is stored as -1, the Visual Basic True, which toBool reads back as true like any number
  // but 0.
  UstawPolaFirmy(database, {{QStringLiteral("kursy_auto"), value ? -1 : 0}});
  transaction.Commit();
}

}  // namespace kursy

void LoadKursy() {
  const QString path = kursy::KursyPath();
  if (!QFile::exists(path)) {
    vb::MsgBox(QStringLiteral("Brak informacji o walutach na komputerze. Zaleca się pobranie ich z Internetu "
                              "poprzez menu:") +
                   kMenuHint,
               vb::vbExclamation);
    return;
  }
  bool read = false;
  const QString text = platform::ReadCp1250File(path, &read);
  kursy::Tabela table;
  // Parsed into a local table first, so a failure leaves the loaded one whole. Rates are not
  // checked here: a bad one in the file still loads, and KursZListy gives nothing for it.
  if (!read || !kursy::ParseKursy(text, &table)) {
    vb::MsgBox(QStringLiteral("Zaleca się pobranie informacji o kursach walut z Internetu poprzez menu:") +
                   kMenuHint,
               vb::vbExclamation);
    return;
  }
  Loaded() = table;
}

// The caller's list is its own and stays as it was when a later load replaces the table.
QStringList GetKursyList() { return Loaded().lista; }

QString GetKursyTytul() { return Loaded().tytul; }

void ShowKursyError(const QString& description) {
  vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n") + description +
                 QStringLiteral("\r\n\r\nZaleca się ponowne pobranie informacji o kursach walut."),
             vb::vbCritical);
}

// Empties the memory only; waluty.zvf stays and the next LoadKursy reads it again.
void ResetKursy() { Loaded() = kursy::Tabela(); }
