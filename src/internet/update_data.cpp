/*
 * Holds the wizard's rules apart from its window: the service address, the question, the stored
 * interval and the reading of the reply. The interval passes through IntervalShown on opening and
 * IntervalToSave on closing, with 0 in the settings standing for "(wyłącz)".
 */
#include "internet/update_data.h"

#include <QChar>

#include "controls/about.h"
#include "platform/vb.h"
#include "shared/settings.h"

namespace update {

namespace {
const QString kUpdateIni = QStringLiteral("update.ini");
const QString kGeneral = QStringLiteral("general");
const QString kOff = QStringLiteral("(wyłącz)");
}  // namespace

// Trailing slashes go because callers append paths that begin with one.
QString UpdateBaseAddress() {
  QString base =
      ReadIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), QStringLiteral("Kolvane.ini"))
          .trimmed();
  if (base.isEmpty()) base = kDefaultUpdateAddress;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

QString VersionQuestionUrl() { return UpdateBaseAddress() + QStringLiteral("/dev/wersja.php"); }

QString VersionQuestionBody() { return QStringLiteral("ver=") + ProgramVersionText(); }

QString IntervalShown(const QString& stored) {
  const std::optional<double> read = SettingNumber(stored);
  const double value = read.value_or(0);
  // The limits are the values that still round into 16 bits: -32768.5 rounds to the even -32768,
  // while 32767.5 would give 32768.
  if (!read || value < -32768.5 || value >= 32767.5) return kOff;
  const int days = vb::CInt(value);
  return days == 0 ? kOff : QString::number(days);
}

// No number, a negative one or one too large is saved as 0.
int IntervalToSave(std::optional<double> read) {
  const double value = read.value_or(0);
  if (!read || value < 0 || value >= 32767.5) return 0;
  return vb::CInt(value);
}

void WriteLastOpened(const QDate& today) {
  WriteIni(kGeneral, QStringLiteral("last"), today.toString(QStringLiteral("yyyy-MM-dd")), kUpdateIni);
}

void WriteInterval(int days) { WriteIni(kGeneral, QStringLiteral("how"), QString::number(days), kUpdateIni); }

QString StoredInterval() { return ReadIni(kGeneral, QStringLiteral("how"), kUpdateIni); }

// The field must begin with a slash, so that it continues the path and not the host name.
// Otherwise the base address alone is used.
QString DownloadAddress(const QString& baseAddress, const QString& field3) {
  if (!field3.startsWith(QLatin1Char('/'))) return baseAddress;
  for (const QChar c : field3)
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
      return baseAddress;
  return baseAddress + field3;
}

// "1||2.1||News||/get" gives version 2.1, its news and the path /get. Only the first character is
// tested, and fields after the fourth are ignored.
VersionReply ReadVersionReply(const QString& reply, const QString& ownVersion, const QString& baseAddress) {
  VersionReply result;
  if (!reply.startsWith(QLatin1Char('1'))) return result;
  const QStringList fields = reply.split(QStringLiteral("||"));
  if (fields.size() < 4) {
    result.kind = VersionReply::Kind::TooShort;
    return result;
  }
  result.version = fields[1];
  result.news = fields[2];
  result.downloadUrl = DownloadAddress(baseAddress, fields[3]);
  // Versions are compared as text, so "2.1" and "2.1.0" differ.
  result.kind = result.version == ownVersion ? VersionReply::Kind::Latest : VersionReply::Kind::Different;
  return result;
}

QString NewsText(const QString& news, const QString& downloadUrl) {
  return news + QStringLiteral("\n\nNową wersję można pobrać ze strony: ") + downloadUrl;
}

}  // namespace update
