/*
 * Brings a company database into the data folder under a free numbered name, reads the firm's name
 * out of such a file, and deletes one. The copy takes the folder's listing from its caller and
 * uses it just to pick the number; whether that name is still free is settled when the finished
 * copy gets it. Copying and deleting report failure by returning false with a text.
 */
#include "database/importbase.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "database/baselist.h"
#include "database/companydb.h"
#include "platform/db.h"
#include "shared/files.h"
#include "shared/startup.h"

QString DataFolder() { return GetDocumentsFolder() + QStringLiteral("/Kolvane/data/"); }

QStringList ListDataFolderFiles() { return ListFiles(DataFolder(), QStringLiteral("zvd")); }

// With "DATA1.ZVD" and "data3.zvd" listed, n = 1 is taken after lower-casing, so "data2.zvd" is
// returned. An empty list gives "data1.zvd".
QString ImportFileName(const QStringList& dataFolderFiles) {
  QStringList taken;
  for (const QString& file : dataFolderFiles) taken.append(QFileInfo(file).fileName().toLower());
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("data%1.zvd").arg(n);
    if (!taken.contains(name)) return name;
  }
}

QString ReadCompanyName(const QString& path) {
  CompanyRow company = OpenCompanyRow(path);
  auto& database = company.database;
  auto& rs = company.rs;
  const QString name = rs->Field(QStringLiteral("nazwa_firmy")).toString();
  rs->Close();
  database->Close();
  return name;
}

bool CopyBaseToDataFolder(const QString& source, const QStringList& dataFolderFiles, QString* target,
                          QString* errorText) {
  const auto fail = [&](const QString& reason) {
    if (errorText) *errorText = reason;
    return false;
  };
  const QString folder = DataFolder();
  const QString destination = folder + ImportFileName(dataFolderFiles);

  QFile input(source);
  if (!input.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("Nie można odczytać pliku %1: %2").arg(source, input.errorString()));
  // The copy is written whole under a temporary name and only then given its
  // name, so a failed copy leaves no partial file.
  QTemporaryFile copy(folder + QStringLiteral(".import-XXXXXX"));
  // The temporary file lies in the destination's own folder because a hard link cannot cross file
  // systems.
  if (!copy.open())
    return fail(QStringLiteral("Nie można utworzyć pliku w folderze %1: %2").arg(folder, copy.errorString()));
  while (!input.atEnd()) {
    const QByteArray chunk = input.read(1 << 20);
    if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
      return fail(QStringLiteral("Nie można odczytać pliku %1: %2").arg(source, input.errorString()));
    if (copy.write(chunk) != chunk.size())
      return fail(QStringLiteral("Nie można zapisać pliku %1: %2").arg(destination, copy.errorString()));
  }
  // flush hands Qt's buffer to the system and fsync waits for the disk, both before the final name
  // exists, so that name never stands for unwritten data.
  if (!copy.flush() || ::fsync(copy.handle()) != 0)
    return fail(QStringLiteral("Nie można zapisać pliku %1: %2").arg(destination, copy.errorString()));
  copy.close();
  // A hard link never replaces an existing name; where the file system has
  // none, the rename refuses an existing name as well.
  const QByteArray from = QFile::encodeName(copy.fileName());
  const QByteArray to = QFile::encodeName(destination);
  // After a successful link the file has two names; the automatic removal of `copy` drops the
  // temporary one and the data stays under `destination`.
  bool named = ::link(from.constData(), to.constData()) == 0;
  if (!named) {
    if (QFileInfo::exists(destination))
      return fail(QStringLiteral("Plik %1 już istnieje.").arg(QDir::toNativeSeparators(destination)));
    named = QFile::rename(copy.fileName(), destination);
    // The rename used up the temporary name, so nothing is left for `copy` to remove.
    if (named) copy.setAutoRemove(false);
  }
  if (!named)
    return fail(QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(destination)));
  if (target) *target = destination;
  return true;
}

bool DeleteBaseFile(const QString& path, QString* errorText) {
  QFile file(path);
  if (file.remove()) return true;
  if (errorText) *errorText = file.errorString();
  return false;
}
