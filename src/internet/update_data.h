#pragma once
// The rules of the update check, apart from its window: the interval kept
// in update.ini, the version question's address and body, and the reading
// of the service's reply.
//
// update.ini [general]: `last` is the day the wizard was last opened
// (yyyy-MM-dd), `how` the check interval in days (0 off). The main window
// reads both to decide when to open the wizard by itself.
//
// The reply: fields joined by "||"; a success begins with "1"; field 1 is
// the newest version (nine digits, MMMmmmrrr), field 2 what is new, field 3
// the path of the download page below the service's address. Fields after
// the fourth are ignored.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace update {

// The update service when Kolvane.ini [internet] aktualizacje names none: a
// reserved name where nothing answers, so that nothing is asked until the
// firm or its administrator sets a real one.
inline const QString kDefaultUpdateAddress = QStringLiteral("https://aktualizacje.kolvane.example");

// Kolvane.ini [internet] aktualizacje without trailing "/", or the default.
QString UpdateBaseAddress();
// The version question: the base address + "/dev/wersja.php" and its body
// "ver=" + the program's version text.
QString VersionQuestionUrl();
QString VersionQuestionBody();

// The interval list's text for a stored `how`: "(wyłącz)" for a missing
// value, one that is not a number, one outside -32768..32767, and 0;
// otherwise the whole number (a stored negative one shows unchanged).
QString IntervalShown(const QString& stored);
// The `how` the list's text saves, given the number it spells (its number
// box's NumberBox::Spelled): rounded to the nearest whole one, halves to
// even; 0 for a text that is not a number ("(wyłącz)"), a negative number
// or one beyond 32767.
int IntervalToSave(std::optional<double> number);

// update.ini [general] last = the day (yyyy-MM-dd); how = the interval.
void WriteLastOpened(const QDate& today);
void WriteInterval(int days);
QString StoredInterval();

// What the reply says.
struct VersionReply {
  enum class Kind {
    Failed,     // not beginning with "1": the warning
    TooShort,   // a success with fewer than four fields
    Latest,     // field 1 equals the program's version
    Different,  // any other version, higher or lower: the download offer
  };
  Kind kind = Kind::Failed;
  QString version;      // field 1
  QString news;         // field 2
  QString downloadUrl;  // the page where the new version is downloaded
};
VersionReply ReadVersionReply(const QString& reply, const QString& ownVersion, const QString& baseAddress);

// The download page: the base address followed by field 3 when field 3 is a
// path of this service (begins with "/" and holds no blank or control
// character), the base address alone otherwise. Nothing else is ever taken
// from the reply as an address.
QString DownloadAddress(const QString& baseAddress, const QString& field3);

// The text of the result page for a different version: what is new, a blank
// line and where the new version can be downloaded.
QString NewsText(const QString& news, const QString& downloadUrl);

}  // namespace update
