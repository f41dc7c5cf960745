/*
 * Keeps the registered database files as lines of text and turns each line into an entry the login
 * list can show. Loading goes from ReadBasesIni through ReadBaseEntry for each path, which relies
 * on OpenCompanyRow to open the file and find its company row. A failure there is recorded in the
 * entry instead of being thrown on, so one bad file does not hide the rest. Saving checks the
 * paths first and then replaces the whole text.
 */
#include "database/baselist.h"

#include <QFile>
#include <QFileInfo>

#include "database/companydb.h"
#include "platform/atomicfile.h"
#include "platform/db.h"
#include "shared/startup.h"

QString BasesIniPath() {
  const QString folder = ProgramSettingsFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("bases.ini");
}

bool EnsureBasesIni(QString* error) {
  const QString path = BasesIniPath();
  if (QFileInfo::exists(path)) return true;
  QFile file(path);
  // Append mode creates the missing file but does not truncate one that has appeared since the
  // check above. The QFile closes it on return.
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
  if (error)
    *error = QStringLiteral("Nie można utworzyć pliku ") + path + QStringLiteral(": ") + file.errorString();
  return false;
}

QStringList ReadBasesIni() {
  QFile file(BasesIniPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  QStringList paths;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // The split is at LF alone, so a CR LF line still carries its CR here. The piece after the
    // last line break is empty and is dropped by the next test.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!line.isEmpty()) paths.append(line);
  }
  return paths;
}

QString BaseDisplayName(const QString& companyName) {
  // Only the pair CR LF counts as a break: "Firma\r\nOddzial" is listed as "Firma...", while a
  // name with a lone LF comes back whole.
  const qsizetype lineBreak = companyName.indexOf(QLatin1String("\r\n"));
  if (lineBreak < 0) return companyName;
  return companyName.left(lineBreak) + QStringLiteral("...");
}

CompanyRow OpenCompanyRow(const QString& path) {
  if (!QFileInfo(path).isFile())
    throw db::Error(db::errCannotOpen, QStringLiteral("Nie znaleziono pliku ") + path);
  CompanyRow row;
  row.database = db::Database::Open(path, DatabasePassword(), true);
  row.rs = row.database->OpenRecordset(QStringLiteral("opcje_dane_firmy"));
  if (row.rs->Eof())
    throw db::Error(db::errNoCurrentRecord, QStringLiteral("Baza danych nie zawiera danych firmy."));
  return row;
}

BaseEntry ReadBaseEntry(const QString& path) {
  BaseEntry entry;
  entry.path = path;
  try {
    CompanyRow company = OpenCompanyRow(path);
    auto& database = company.database;
    auto& rs = company.rs;
    entry.name = BaseDisplayName(rs->Field(QStringLiteral("nazwa_firmy")).toString());
    const QVariant passExist = rs->Field(QStringLiteral("pass_exist"));
    // An invalid value counts as no password, and access then stays empty.
    if (passExist.isValid() && passExist.toBool())
      entry.access = rs->Field(QStringLiteral("pass")).toString();
    rs->Close();
    database->Close();
  } catch (const db::Error& e) {
    entry.available = false;
    entry.error = e.Description();
    // Only the lock error sets inUse; other failures leave it false.
    entry.inUse = e.Number() == db::errLocked;
  } catch (const std::exception& e) {
    entry.available = false;
    entry.error = QString::fromUtf8(e.what());
  }
  return entry;
}

QList<BaseEntry> LoadBaseList(const std::function<void()>& beforeLine) {
  QList<BaseEntry> entries;
  for (const QString& path : ReadBasesIni()) {
    if (beforeLine) beforeLine();
    entries.append(ReadBaseEntry(path));
  }
  return entries;
}

bool PathFitsBaseList(const QString& path) {
  return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

bool SaveBaseList(const QStringList& paths, QString* error) {
  // bases.ini holds a path a line: a line break would register another file.
  for (const QString& path : paths) {
    if (PathFitsBaseList(path)) continue;
    if (error) *error = kPathWithLineBreak;
    return false;
  }
  QByteArray text;
  for (const QString& path : paths) text += path.toUtf8() + "\r\n";
  return platform::WriteFileAtomic(BasesIniPath(), text, error);
}
