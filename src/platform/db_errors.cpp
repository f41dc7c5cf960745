// The layer's errors: the Polish description of every error number, and the
// mapping of the engine's result codes and texts onto them. Stands apart
// because every other part of the layer throws these and none of them
// needs to know how an engine's message is read.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLatin1StringView>
#include <QLoggingCategory>
#include <QString>

#include "platform/db.h"
#include "platform/db_internal.h"
#include "platform/diskspace.h"

namespace db {

Q_LOGGING_CATEGORY(lcDatabase, "kolvane.db")

Error::Error(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

namespace internal {

namespace {

// The Polish description of an error number; "%1" takes the name the error
// is about (a field, a table, a file).
QString JetMessage(int number) {
  switch (number) {
    case errDuplicateKey:
      return QStringLiteral(
          "Zmiany nie zostały zapisane, ponieważ powtórzyłyby wartość pola '%1', która musi być "
          "niepowtarzalna. Zmień dane w tym polu.");
    case errFieldTooSmall:
      return QStringLiteral("Wartość jest za długa dla pola '%1'. Wpisz krótszy tekst.");
    case errRequiredNull:
      return QStringLiteral("Nie podano wymaganej wartości pola '%1'. Wpisz wartość w tym polu.");
    case errZeroLength:
      return QStringLiteral("Pole '%1' nie może być puste.");
    case errNoCurrentRecord:
      return QStringLiteral("Brak bieżącego rekordu.");
    case errItemNotFound:
      return QStringLiteral("Nie znaleziono pola ani indeksu '%1' w bazie danych.");
    case errTableExists:
      return QStringLiteral("Tabela '%1' już istnieje.");
    case errNoSuchTable:
      return QStringLiteral(
          "Nie znaleziono tabeli ani kwerendy '%1' w bazie danych. Plik bazy danych może być niekompletny.");
    case errObjectExists:
      return QStringLiteral("Obiekt '%1' już istnieje.");
    case errSyntax:
      return QStringLiteral("Błąd składni w wyrażeniu zapytania.");
    case errNotAllowed:
      return QStringLiteral("Operacja niedozwolona: baza danych lub obiekt jest tylko do odczytu.");
    case errCannotOpen:
      return QStringLiteral(
          "Nie można otworzyć pliku '%1'. Plik nie jest bazą danych programu, nie istnieje albo brak "
          "uprawnień do jego odczytu.");
    case errUpdateWithoutEdit:
      return QStringLiteral("Zapis rekordu bez wcześniejszego dodania lub edycji.");
    case errDataConversion:
      return QStringLiteral("Wartość nie pasuje do typu pola '%1'.");
    case errOverflow:
      return QStringLiteral("Wartość liczbowa poza zakresem pola '%1'.");
    case errNoTransaction:
      return QStringLiteral("Próba zatwierdzenia lub wycofania transakcji, która nie została rozpoczęta.");
    case errDatabaseExists:
      return QStringLiteral("Baza danych '%1' już istnieje.");
    case errLocked:
      return QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program.");
    case errDiskError:
      return QStringLiteral("Błąd odczytu lub zapisu pliku bazy danych (dysk lub uszkodzony plik).");
    case errParameters:
      return QStringLiteral("Liczba parametrów nie zgadza się z zapytaniem.");
    case errValidationRule:
      return QStringLiteral("Co najmniej jedna wartość jest niedozwolona przez regułę poprawności '%1'.");
    case errRecordDeleted:
      return QStringLiteral("Rekord został usunięty.");
    default:
      return QStringLiteral("Błąd bazy danych.");
  }
}

QString After(const QString& message, QLatin1StringView prefix) {
  qsizetype at = message.indexOf(prefix);
  return at < 0 ? QString() : message.mid(at + prefix.size()).trimmed();
}

// The rollback journal is made and removed beside the file at every save:
// a folder that was closed to writes after the login makes the engine say
// it cannot open or delete a file, which is neither a damaged file nor a
// full disk, or (when the journal cannot be made for want of permission)
// that the database is read-only, which is not the file's fault either.
bool IsFolderClosedToWrites(sqlite3* handle, int rc) {
  const int primary = rc & 0xFF;
  if (primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR && primary != SQLITE_READONLY) return false;
  if (!handle) return false;
  if (primary != SQLITE_READONLY && sqlite3_db_readonly(handle, "main") != 0) return false;
  const char* file = sqlite3_db_filename(handle, "main");
  if (!file || !*file) return false;
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
  // With the rights the engine writes with (the effective ones), as the
  // engine found them.
  return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0;
}

Error FolderClosedError(sqlite3* handle, const QString& detail) {
  const QString folder = QFileInfo(QString::fromUtf8(sqlite3_db_filename(handle, "main"))).absolutePath();
  return WithDetail(errNotAllowed,
                    QStringLiteral("Nie można zapisać zmian: w folderze '%1' pliku bazy danych nie można "
                                   "zapisywać (folder jest tylko do odczytu). Zmień uprawnienia folderu albo "
                                   "skopiuj plik w miejsce, w którym można zapisywać.")
                        .arg(folder),
                    detail);
}

}  // namespace

namespace {
thread_local bool t_quietDetails = false;
}  // namespace

QuietDetails::QuietDetails() : before_(t_quietDetails) { t_quietDetails = true; }
QuietDetails::~QuietDetails() { t_quietDetails = before_; }

Error WithDetail(int number, const QString& description, const QString& detail) {
  // The user reads the Polish description; the engine's own text, or the
  // statement, goes to the program's log for a developer. A lock met is
  // logged by its wait, once for the wait and not for each try.
  if (!detail.isEmpty() && !t_quietDetails && number != errLocked)
    qCDebug(lcDatabase).noquote() << number << description << "--" << detail;
  return Error(number, description);
}

Error MakeError(int number, const QString& detail) {
  QString text = JetMessage(number);
  if (text.contains(u"%1")) return Error(number, text.arg(detail));
  return WithDetail(number, text, detail);
}

Error MakeError(int number, const QString& name, const QString& detail) {
  QString text = JetMessage(number);
  if (text.contains(u"%1")) text = text.arg(name);
  return WithDetail(number, text, detail);
}

Error ErrorFromSqlite(sqlite3* handle, int rc, bool storedText) {
  // The engine's own text stays as the detail; the user reads the Polish
  // description.
  const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
  if (IsFolderClosedToWrites(handle, rc)) return FolderClosedError(handle, message);
  const QString constrained = After(message, QLatin1StringView("constraint failed:"));
  switch (rc) {
    case SQLITE_CONSTRAINT_NOTNULL:
      return MakeError(errRequiredNull, constrained, message);
    case SQLITE_CONSTRAINT_CHECK: {
      if (constrained.startsWith(u"size:")) return MakeError(errFieldTooSmall, constrained.mid(5), message);
      if (constrained.startsWith(u"zerolen:")) return MakeError(errZeroLength, constrained.mid(8), message);
      return MakeError(errValidationRule, constrained, message);
    }
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return MakeError(errDuplicateKey, constrained, message);
    default:
      break;
  }
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
      return WithDetail(
          errValidationRule,
          QStringLiteral("Co najmniej jedna wartość jest niedozwolona przez regułę poprawności tabeli."),
          message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return MakeError(errLocked, QString(), message);
    case SQLITE_READONLY:
      return WithDetail(errNotAllowed,
                        QStringLiteral("Nie można zapisać zmian: plik bazy danych jest tylko do odczytu."),
                        message);
    case SQLITE_AUTH:
      return MakeError(errNotAllowed, QString(), message);
    case SQLITE_INTERRUPT:
    case SQLITE_TOOBIG:
      // A stored formula over its work budget or producing too long a value.
      if (storedText) return MakeError(errNotAllowed, QString(), message);
      break;
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
      return MakeError(errCannotOpen, QString::fromUtf8(sqlite3_db_filename(handle, "main")), message);
    case SQLITE_FULL:
      return WithDetail(errDiskError, platform::kBrakMiejscaNaDysku, message);
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
      return MakeError(errDiskError, QString(), message);
    case SQLITE_RANGE:
      return MakeError(errParameters, QString(), message);
    default:
      break;
  }
  if (message.startsWith(u"no such table:"))
    return MakeError(errNoSuchTable, After(message, QLatin1StringView(":")), message);
  if (message.startsWith(u"table ") && message.endsWith(u"already exists"))
    return MakeError(errTableExists, message.mid(6).chopped(15).trimmed(), message);
  if (message.startsWith(u"index ") && message.endsWith(u"already exists"))
    return MakeError(errObjectExists, message.mid(6).chopped(15).trimmed(), message);
  if (message.startsWith(u"duplicate column name:"))
    return MakeError(errObjectExists, After(message, QLatin1StringView(":")), message);
  if (message.startsWith(u"no such column:"))
    return MakeError(errItemNotFound, After(message, QLatin1StringView(":")), message);
  if (storedText && (message.startsWith(u"no such function") || message.contains(u"not authorized")))
    return MakeError(errNotAllowed, QString(), message);
  return MakeError(errSyntax, QString(), message);
}

void Raise(const Error& error) {
  if (error.Number() == errLocked) throw LockedError(error.Description());
  throw error;
}

}  // namespace internal

}  // namespace db
