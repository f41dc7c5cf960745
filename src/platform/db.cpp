// The company database: one SQLite file behind the DAO-shaped layer of db.h.
// This file holds the connection, the statement cache, errors, values,
// transactions and the schema; the recordsets are in db_recordset.cpp.
#include "platform/db.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/db_internal.h"
#include "platform/diskspace.h"
#include "platform/owned_writes.h"
#include "platform/vb.h"
#include "platform/vb_internal.h"

namespace db {

Q_LOGGING_CATEGORY(lcDatabase, "kolvane.db")

Error::Error(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

namespace internal {

// ---- Errors -------------------------------------------------------------------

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

Error WithDetail(int number, const QString& description, const QString& detail) {
  // The user reads the Polish description; the engine's own text, or the
  // statement, goes to the program's log for a developer.
  if (!detail.isEmpty()) qCDebug(lcDatabase).noquote() << number << description << "--" << detail;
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

// ---- Declared types --------------------------------------------------------

namespace {

QByteArray FirstWord(const char* decl) {
  QByteArray word;
  if (!decl) return word;
  for (const char* p = decl; *p; ++p) {
    char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
      word.append(char(c >= 'a' && c <= 'z' ? c - 32 : c));
    else if (!word.isEmpty())
      break;
  }
  return word;
}

}  // namespace

Kind KindFromDecltype(const char* decl) {
  if (!decl || !*decl) return Kind::Raw;
  QByteArray w = FirstWord(decl);
  if (w == "BOOLEAN" || w == "BIT" || w == "YESNO" || w == "LOGICAL" || w == "BOOL") return Kind::Boolean;
  if (w == "DATETIME" || w == "DATE" || w == "TIME" || w == "TIMESTAMP") return Kind::Date;
  if (w == "FLOAT" || w == "SINGLE" || w == "REAL4" || w == "IEEESINGLE") return Kind::Single;
  if (w == "CURRENCY" || w == "MONEY") return Kind::Currency;
  if (w == "DOUBLE" || w == "REAL" || w == "FLOAT8" || w == "NUMERIC" || w == "DECIMAL" || w == "NUMBER" ||
      w == "IEEEDOUBLE")
    return Kind::Real;
  if (w == "INTEGER" || w == "INT" || w == "SMALLINT" || w == "TINYINT" || w == "BIGINT" || w == "LONG" ||
      w == "COUNTER" || w == "AUTOINCREMENT" || w == "BYTE" || w == "SHORT" || w == "INT4" || w == "INT2" ||
      w == "MEDIUMINT")
    return Kind::Integer;
  if (w == "VARCHAR" || w == "CHAR" || w == "TEXT" || w == "MEMO" || w == "LONGTEXT" || w == "NVARCHAR" ||
      w == "NCHAR" || w == "CLOB" || w == "STRING" || w == "CHARACTER" || w == "NTEXT")
    return Kind::Text;
  if (w == "BLOB" || w == "LONGBINARY" || w == "BINARY" || w == "VARBINARY" || w == "IMAGE" ||
      w == "OLEOBJECT")
    return Kind::Blob;
  return Kind::Raw;
}

int DataTypeFromDecltype(const char* decl) {
  QByteArray w = FirstWord(decl);
  switch (KindFromDecltype(decl)) {
    case Kind::Boolean:
      return dbBoolean;
    case Kind::Date:
      return dbDate;
    case Kind::Single:
      return dbSingle;
    case Kind::Currency:
      return dbCurrency;
    case Kind::Real:
      return dbDouble;
    case Kind::Integer:
      if (w == "TINYINT" || w == "BYTE") return dbByte;
      if (w == "SMALLINT" || w == "SHORT" || w == "INT2") return dbInteger;
      return dbLong;
    case Kind::Text:
      return (w == "VARCHAR" || w == "CHAR" || w == "NVARCHAR" || w == "NCHAR" || w == "CHARACTER" ||
              w == "STRING")
                 ? dbText
                 : dbMemo;
    case Kind::Blob:
      return dbLongBinary;
    case Kind::Raw:
      break;
  }
  return dbText;
}

Kind KindOfDataType(int type) {
  switch (type) {
    case dbBoolean:
      return Kind::Boolean;
    case dbByte:
    case dbInteger:
    case dbLong:
      return Kind::Integer;
    case dbCurrency:
      return Kind::Currency;
    case dbSingle:
      return Kind::Single;
    case dbDouble:
      return Kind::Real;
    case dbDate:
      return Kind::Date;
    case dbText:
    case dbMemo:
      return Kind::Text;
    case dbLongBinary:
      return Kind::Blob;
    default:
      return Kind::Raw;
  }
}

namespace {

// The declared type that tells the Jet type back and gives the affinity.
QString DeclaredType(const FieldDef& f) {
  switch (f.type) {
    case dbBoolean:
      return QStringLiteral("BOOLEAN INTEGER");
    case dbByte:
      return QStringLiteral("TINYINT");
    case dbInteger:
      return QStringLiteral("SMALLINT");
    case dbLong:
      return QStringLiteral("INTEGER");
    case dbCurrency:
      return QStringLiteral("CURRENCY REAL");
    case dbSingle:
      return QStringLiteral("FLOAT");
    case dbDouble:
      return QStringLiteral("DOUBLE");
    case dbDate:
      return QStringLiteral("DATETIME TEXT");
    case dbText:
      return QStringLiteral("VARCHAR(%1)").arg(f.size > 0 ? f.size : 255);
    case dbMemo:
      return QStringLiteral("MEMO TEXT");
    case dbLongBinary:
      return QStringLiteral("LONGBINARY BLOB");
    default:
      throw MakeError(errSyntax, QStringLiteral("invalid data type of field %1").arg(f.name));
  }
}

int DaoSize(int type) {
  switch (type) {
    case dbBoolean:
    case dbByte:
      return 1;
    case dbInteger:
      return 2;
    case dbLong:
    case dbSingle:
      return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
      return 8;
    case dbText:
      return 255;
    default:
      return 0;
  }
}

}  // namespace

// ---- Values ---------------------------------------------------------------------

namespace {

inline int Digits(const char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

double SingleValue(double d) {
  // A Single keeps 7 significant digits: the value goes through float and
  // comes back as its shortest decimal form.
  float f = float(d);
  if (!std::isfinite(f) || f == 0.0f) return double(f);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", double(f));
  return std::strtod(buf, nullptr);
}

// A number other than a Boolean (which the callers take first: True is -1).
bool IsNumberType(const QVariant& value) {
  return value.typeId() != QMetaType::Bool && vb::IsNumberType(value);
}

bool IsIntegerType(const QVariant& value) {
  const int id = value.typeId();
  return IsNumberType(value) && id != QMetaType::Double && id != QMetaType::Float;
}

}  // namespace

bool DateTimeChars(const QDateTime& dt, char* out, int* year) {
  if (!dt.isValid()) return false;
  // One calendar conversion for the three parts of the date (year(),
  // month() and day() would make one each) and plain arithmetic for the
  // time: this runs for every date a recordset writes.
  int y = 0, m = 0, day = 0;
  dt.date().getDate(&y, &m, &day);
  if (y < 0 || y > 9999) return false;
  if (year) *year = y;
  const int secs = dt.time().msecsSinceStartOfDay() / 1000;
  auto put2 = [out](int at, int v) {
    out[at] = char('0' + v / 10);
    out[at + 1] = char('0' + v % 10);
  };
  put2(0, y / 100);
  put2(2, y % 100);
  out[4] = '-';
  put2(5, m);
  out[7] = '-';
  put2(8, day);
  out[10] = ' ';
  put2(11, secs / 3600);
  out[13] = ':';
  put2(14, secs / 60 % 60);
  out[16] = ':';
  put2(17, secs % 60);
  return true;
}

QString DateTimeText(const QDateTime& dt) {
  char text[19];
  if (DateTimeChars(dt, text)) return QString::fromLatin1(text, 19);
  if (!dt.isValid()) return QString();
  return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateText(const QDate& d) { return d.isValid() ? DateTimeText(QDateTime(d, QTime(0, 0))) : QString(); }

bool LooksLikeStoredDate(const char* t, int n) {
  if (n != 10 && n != 16 && n != 19) return false;
  if (t[4] != '-' || t[7] != '-') return false;
  if (n > 10 && ((t[10] != ' ' && t[10] != 'T') || t[13] != ':')) return false;
  if (n == 19 && t[16] != ':') return false;
  return Digits(t, 4) >= 0 && Digits(t + 5, 2) >= 0 && Digits(t + 8, 2) >= 0;
}

namespace {

// Local date-times without the system's time-zone rules on every value.
//
// Qt makes a local QDateTime(date, time) by asking the C library for the
// moment (mktime, which reads the zone again each time): a few microseconds
// a value, for every date of every row read. On a day whose offset from UTC
// does not change, Qt's value is the local time of day counted from the
// epoch with the day's flags beside it (its compact form), the same for
// every time of the day. So a day met again is asked about once, at its
// first and last second, and when Qt gave the compact form for those and
// the value itself with the same flags and offset, the day's other times are
// written in that form; a day with a change of
// offset (DST), a value Qt keeps otherwise, or a Qt that keeps its values
// differently is made by Qt itself, as before.
class LocalDays {
 public:
  QDateTime Make(const QDate& date, const QTime& time) {
    const qint64 jd = date.toJulianDay();
    Day* day = last_ && last_->jd == jd ? last_ : Find(jd);
    if (day->state == Day::Compact) return FromBits((quint64(LocalMsecs(jd, time)) << 8) | day->flags);
    const QDateTime made(date, time);
    // A day met once is made by Qt; met again, it is asked about.
    if (day->state == Day::Once) Learn(*day, date, made, time);
    return made;
  }

 private:
  struct Day {
    qint64 jd = 0;
    enum State : quint8 { Once, Compact, ByQt } state = Once;
    quint8 flags = 0;
  };

  static constexpr qint64 kEpochJd = 2440588;  // 1970-01-01
  static constexpr quint64 kShort = 0x01;      // the compact form's own flag

  static qint64 LocalMsecs(qint64 jd, const QTime& time) {
    return (jd - kEpochJd) * 86400000 + time.msecsSinceStartOfDay();
  }

  static quint64 Bits(const QDateTime& dt) {
    quint64 bits = 0;
    std::memcpy(&bits, static_cast<const void*>(&dt), sizeof bits);
    return bits;
  }

  static QDateTime FromBits(quint64 bits) {
    // Only bits Qt itself gave for this day (see Learn): a compact value
    // owns nothing, so its copy needs no other care.
    QDateTime dt;
    std::memcpy(static_cast<void*>(&dt), &bits, sizeof bits);
    return dt;
  }

  // Whether Qt made `made` in the compact form, with the day's local time.
  static bool IsCompact(const QDateTime& made, qint64 jd, const QTime& time) {
    const quint64 bits = Bits(made);
    return made.isValid() && (bits & kShort) && qint64(bits) >> 8 == LocalMsecs(jd, time) &&
           FromBits(bits) == made;
  }

  Day* Find(qint64 jd) {
    auto it = days_.find(jd);
    if (it == days_.end()) {
      if (days_.size() >= kMaxDays) days_.clear();
      Day day;
      day.jd = jd;
      it = days_.insert(jd, day);
    }
    last_ = &*it;
    return last_;
  }

  // The day's second value: the first and last second of the day and this
  // value itself must all be compact with the same flags and offset.
  void Learn(Day& day, const QDate& date, const QDateTime& made, const QTime& time) {
    day.state = Day::ByQt;
    const qint64 jd = day.jd;
    if (!IsCompact(made, jd, time)) return;
    const quint8 flags = quint8(Bits(made) & 0xff);
    const int offset = made.offsetFromUtc();
    for (const QTime& probe : {QTime(0, 0), QTime(23, 59, 59)}) {
      const QDateTime at(date, probe);
      if (!IsCompact(at, jd, probe) || quint8(Bits(at) & 0xff) != flags || at.offsetFromUtc() != offset)
        return;
    }
    day.flags = flags;
    day.state = Day::Compact;
  }

  // About a hundred and eighty years of days.
  static constexpr qsizetype kMaxDays = 65536;
  QHash<qint64, Day> days_;
  Day* last_ = nullptr;
};

}  // namespace

QDateTime ParseStoredDate(const char* t, int n) {
  if (!LooksLikeStoredDate(t, n)) return QDateTime();
  QDate date(Digits(t, 4), Digits(t + 5, 2), Digits(t + 8, 2));
  int h = 0, m = 0, s = 0;
  if (n >= 16) {
    h = Digits(t + 11, 2);
    m = Digits(t + 14, 2);
    if (n == 19) s = Digits(t + 17, 2);
    if (h < 0 || m < 0 || s < 0) return QDateTime();
  }
  QTime time(h, m, s);
  // A text outside VB's dates is no date: it reads back as it is.
  if (!vb::internal::InDateRange(date) || !time.isValid()) return QDateTime();
  return LocalDateTime(date, time);
}

QDateTime LocalDateTime(const QDate& date, const QTime& time) {
  static_assert(sizeof(QDateTime) == sizeof(quint64), "a QDateTime is one word");
  // The reads of a connection run on its thread; each thread keeps its days.
  thread_local LocalDays days;
  return days.Make(date, time);
}

QVariant RawColumn(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      return QString::fromUtf8(t, sqlite3_column_bytes(st, col));
    }
    case SQLITE_BLOB: {
      const char* b = static_cast<const char*>(sqlite3_column_blob(st, col));
      return QByteArray(b, sqlite3_column_bytes(st, col));
    }
    default:
      return QVariant();
  }
}

QVariant FromColumn(Kind kind, sqlite3_stmt* st, int col) {
  if (kind == Kind::Text) {
    // The text pointer is null for Null alone ("" has one): no type query.
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    if (!t) return QVariant();
    return QString::fromUtf8(t, sqlite3_column_bytes(st, col));
  }
  int type = sqlite3_column_type(st, col);
  if (type == SQLITE_NULL) return QVariant();
  bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
  switch (kind) {
    case Kind::Boolean:
      if (number)
        return QVariant(type == SQLITE_INTEGER ? sqlite3_column_int64(st, col) != 0
                                               : sqlite3_column_double(st, col) != 0.0);
      break;
    case Kind::Integer:
      if (type == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(st, col)));
      break;
    case Kind::Real:
    case Kind::Currency:
      if (number) return QVariant(sqlite3_column_double(st, col));
      break;
    case Kind::Single:
      if (number) return QVariant(SingleValue(sqlite3_column_double(st, col)));
      break;
    case Kind::Date:
      if (type == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        int n = sqlite3_column_bytes(st, col);
        QDateTime dt = ParseStoredDate(t, n);
        if (dt.isValid()) return dt;
        return QString::fromUtf8(t, n);
      }
      break;
    case Kind::Text: {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      return QString::fromUtf8(t, sqlite3_column_bytes(st, col));
    }
    case Kind::Blob:
    case Kind::Raw:
      break;
  }
  return RawColumn(st, col);
}

QVariant FromStorage(Kind kind, const QVariant& raw) {
  if (!raw.isValid()) return raw;
  int id = raw.typeId();
  bool number = id == QMetaType::LongLong || id == QMetaType::Double;
  switch (kind) {
    case Kind::Boolean:
      if (number) return QVariant(raw.toDouble() != 0.0);
      break;
    case Kind::Real:
    case Kind::Currency:
      if (number) return QVariant(raw.toDouble());
      break;
    case Kind::Single:
      if (number) return QVariant(SingleValue(raw.toDouble()));
      break;
    case Kind::Date:
      if (id == QMetaType::QString) {
        QByteArray utf8 = raw.toString().toUtf8();
        QDateTime dt = ParseStoredDate(utf8.constData(), int(utf8.size()));
        if (dt.isValid()) return dt;
      }
      break;
    case Kind::Text:
      if (id != QMetaType::QString) return raw.toString();
      break;
    default:
      break;
  }
  return raw;
}

QVariant ToStorage(Kind kind, int dataType, const QVariant& value, const QString& fieldName) {
  if (!value.isValid()) return QVariant();
  int id = value.typeId();
  auto conversionError = [&] { return MakeError(errDataConversion, fieldName); };
  auto number = [&](double* out) -> bool {
    if (id == QMetaType::Bool) {
      *out = value.toBool() ? -1 : 0;
      return true;
    }
    if (IsNumberType(value)) {
      *out = value.toDouble();
      return true;
    }
    if (id == QMetaType::QString) {
      bool ok = false;
      *out = vb::CDbl(value, &ok);
      return ok;
    }
    return false;
  };
  switch (kind) {
    case Kind::Text:
      if (id == QMetaType::QString) return value;
      if (id == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
      return vb::CStr(value);
    case Kind::Boolean: {
      if (id == QMetaType::QString) {
        QString t = value.toString().trimmed();
        for (const char* yes : {"true", "yes", "on"})
          if (t.compare(QLatin1StringView(yes), Qt::CaseInsensitive) == 0) return qlonglong(-1);
        for (const char* no : {"false", "no", "off"})
          if (t.compare(QLatin1StringView(no), Qt::CaseInsensitive) == 0) return qlonglong(0);
      }
      double d = 0;
      if (!number(&d)) throw conversionError();
      return qlonglong(d != 0.0 ? -1 : 0);
    }
    case Kind::Integer: {
      qlonglong v = 0;
      if (IsIntegerType(value)) {
        v = value.toLongLong();
      } else {
        double d = 0;
        if (!number(&d) || !std::isfinite(d) || std::fabs(d) > 9.2e18) throw conversionError();
        v = vb::RoundHalfEven(d);
      }
      if ((dataType == dbByte && (v < 0 || v > 255)) || (dataType == dbInteger && (v < -32768 || v > 32767)))
        throw MakeError(errOverflow, fieldName);
      return v;
    }
    case Kind::Real:
    case Kind::Currency:
    case Kind::Single: {
      double d = 0;
      if (!number(&d)) throw conversionError();
      if (kind == Kind::Currency) return vb::CCur(d);
      if (kind == Kind::Single) return SingleValue(d);
      return d;
    }
    case Kind::Date: {
      // A date VB cannot hold (before 100 or after 9999) is refused as Jet
      // refused it.
      if (id == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.isValid() && !vb::internal::InDateRange(dt.date())) throw conversionError();
        return DateTimeText(dt);
      }
      if (id == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (d.isValid() && !vb::internal::InDateRange(d)) throw conversionError();
        return DateText(d);
      }
      // A number is a serial date, read by VB's rule.
      QDateTime dt = vb::CDate(value);
      if (!dt.isValid()) throw conversionError();
      return DateTimeText(dt);
    }
    case Kind::Blob:
      if (id == QMetaType::QByteArray) return value;
      if (id == QMetaType::QString) return value.toString().toUtf8();
      throw conversionError();
    case Kind::Raw:
      break;
  }
  if (id == QMetaType::Bool) return qlonglong(value.toBool() ? -1 : 0);
  if (id == QMetaType::QDateTime) return DateTimeText(value.toDateTime());
  if (id == QMetaType::QDate) return DateText(value.toDate());
  if (IsIntegerType(value)) return value.toLongLong();
  if (IsNumberType(value)) return value.toDouble();
  return value;
}

void BindValueInto(sqlite3_stmt* st, int index, const QVariant& value, std::vector<char>& scratch) {
  if (value.typeId() != QMetaType::QString) return BindValue(st, index, value);
  BindTextInto(st, index, *static_cast<const QString*>(value.constData()), scratch);
}

void BindTextInto(sqlite3_stmt* st, int index, const QString& text, std::vector<char>& scratch) {
  QStringEncoder encoder(QStringEncoder::Utf8);
  const size_t need = size_t(encoder.requiredSpace(text.size())) + 1;
  if (scratch.size() < need) scratch.resize(need);
  char* end = encoder.appendToBuffer(scratch.data(), text);
  sqlite3_bind_text64(st, index, scratch.data(), sqlite3_uint64(end - scratch.data()), SQLITE_STATIC,
                      SQLITE_UTF8);
}

void BindValue(sqlite3_stmt* st, int index, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      sqlite3_bind_null(st, index);
      return;
    case QMetaType::Bool:
      sqlite3_bind_int(st, index, value.toBool() ? -1 : 0);
      return;
    case QMetaType::LongLong:
      // The storage form of every whole number: bound without a conversion.
      sqlite3_bind_int64(st, index, *static_cast<const qlonglong*>(value.constData()));
      return;
    case QMetaType::Double:
      sqlite3_bind_double(st, index, *static_cast<const double*>(value.constData()));
      return;
    case QMetaType::Float:
      sqlite3_bind_double(st, index, value.toDouble());
      return;
    case QMetaType::QString: {
      // Encoded straight into a buffer SQLite takes over: no second copy.
      const QString& text = *static_cast<const QString*>(value.constData());
      QStringEncoder encoder(QStringEncoder::Utf8);
      char* utf8 =
          static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(encoder.requiredSpace(text.size())) + 1));
      if (!utf8) throw MakeError(errDiskError, QStringLiteral("out of memory"));
      char* end = encoder.appendToBuffer(utf8, text);
      sqlite3_bind_text64(st, index, utf8, sqlite3_uint64(end - utf8), sqlite3_free, SQLITE_UTF8);
      return;
    }
    case QMetaType::QByteArray: {
      QByteArray bytes = value.toByteArray();
      sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
      QString text =
          value.typeId() == QMetaType::QDate ? DateText(value.toDate()) : DateTimeText(value.toDateTime());
      if (text.isEmpty()) {
        sqlite3_bind_null(st, index);
        return;
      }
      QByteArray utf8 = text.toLatin1();
      sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QTime: {
      QByteArray utf8 = value.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
      sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      return;
    }
    default:
      if (IsIntegerType(value.typeId())) {
        sqlite3_bind_int64(st, index, value.toLongLong());
      } else {
        QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      }
      return;
  }
}

// ---- Defaults ---------------------------------------------------------------------

namespace {

QString SqlLiteral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::LongLong:
      return QString::number(v.toLongLong());
    case QMetaType::Double:
      return QString::number(v.toDouble(), 'g', 17);
    default: {
      QString t = v.toString();
      t.replace(u'\'', QStringLiteral("''"));
      return u'\'' + t + u'\'';
    }
  }
}

}  // namespace

DefaultSpec ParseDefault(const QVariant& jetDefault, Kind kind, int dataType) {
  DefaultSpec spec;
  if (!jetDefault.isValid()) return spec;
  QVariant value = jetDefault;
  if (jetDefault.typeId() == QMetaType::QString) {
    QString t = jetDefault.toString().trimmed();
    if (t.startsWith(u'=')) t = t.mid(1).trimmed();
    if (t.isEmpty()) return spec;
    if (t.compare(u"now()", Qt::CaseInsensitive) == 0) {
      spec.type = DefaultSpec::Now;
      return spec;
    }
    if (t.compare(u"date()", Qt::CaseInsensitive) == 0) {
      spec.type = DefaultSpec::Today;
      return spec;
    }
    if (t.compare(u"null", Qt::CaseInsensitive) == 0) return spec;
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front()) {
      QChar q = t.front();
      value = t.mid(1, t.size() - 2).replace(QString(2, q), QString(q));
    } else if (t.compare(u"yes", Qt::CaseInsensitive) == 0 || t.compare(u"true", Qt::CaseInsensitive) == 0 ||
               t.compare(u"on", Qt::CaseInsensitive) == 0) {
      value = qlonglong(-1);
    } else if (t.compare(u"no", Qt::CaseInsensitive) == 0 || t.compare(u"false", Qt::CaseInsensitive) == 0 ||
               t.compare(u"off", Qt::CaseInsensitive) == 0) {
      value = qlonglong(0);
    } else {
      bool ok = false;
      double d = t.toDouble(&ok);  // Jet writes default numbers with a dot
      if (ok) {
        value = (d == std::floor(d) && std::fabs(d) < 9e15) ? QVariant(qlonglong(d)) : QVariant(d);
      } else {
        value = t;
      }
    }
  }
  spec.type = DefaultSpec::Value;
  spec.value = ToStorage(kind, dataType, value, QString());
  return spec;
}

QString DefaultSql(const DefaultSpec& spec) {
  switch (spec.type) {
    case DefaultSpec::Now:
      return QString::fromLatin1(kNowSql);
    case DefaultSpec::Today:
      return QString::fromLatin1(kTodaySql);
    case DefaultSpec::Value:
      return spec.value.isValid() ? SqlLiteral(spec.value) : QString();
    default:
      return QString();
  }
}

namespace {

// A default as SQLite reports it (PRAGMA table_info) back to a DefaultSpec.
DefaultSpec DefaultFromSql(const QString& sql, Kind kind, int dataType) {
  DefaultSpec spec;
  QString t = sql.trimmed();
  if (t.isEmpty() || t.compare(u"null", Qt::CaseInsensitive) == 0) return spec;
  // SQLite gives an expression back without its outer parentheses.
  auto same = [&](QLatin1StringView ours) { return t == ours || t == ours.sliced(1, ours.size() - 2); };
  if (same(QLatin1StringView(kNowSql))) {
    spec.type = DefaultSpec::Now;
    return spec;
  }
  if (same(QLatin1StringView(kTodaySql))) {
    spec.type = DefaultSpec::Today;
    return spec;
  }
  QVariant value;
  if (t.size() >= 2 && t.front() == u'\'' && t.back() == u'\'') {
    value = t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  } else {
    bool ok = false;
    qlonglong i = t.toLongLong(&ok);
    if (ok) {
      value = i;
    } else {
      double d = t.toDouble(&ok);
      if (!ok) return spec;  // an expression of another program: left to SQLite's own INSERTs
      value = d;
    }
  }
  spec.type = DefaultSpec::Value;
  try {
    spec.value = ToStorage(kind, dataType, value, QString());
  } catch (const Error&) {
    spec.value = value;
  }
  return spec;
}

}  // namespace

// ---- Names and SQL text ------------------------------------------------------

QString Quote(const QString& identifier) {
  QString q = identifier;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

namespace {

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

// Skips blanks and comments; returns the position of the next token.
qsizetype SkipBlanks(const QString& s, qsizetype i) {
  while (i < s.size()) {
    if (s.at(i).isSpace()) {
      ++i;
    } else if (s.at(i) == u'-' && i + 1 < s.size() && s.at(i + 1) == u'-') {
      while (i < s.size() && s.at(i) != u'\n') ++i;
    } else if (s.at(i) == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*') {
      qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? s.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// Whether a statement replaces rows on a conflict (REPLACE, INSERT OR
// REPLACE): the row it replaces goes with every column, an owned one too,
// whatever columns the statement names.
bool ReplacesRows(const QString& sql) {
  const QStringView text(sql);
  qsizetype at = SkipBlanks(sql, 0);
  if (text.mid(at, 7).startsWith(u"replace", Qt::CaseInsensitive)) return true;
  if (!text.mid(at, 6).startsWith(u"insert", Qt::CaseInsensitive)) return false;
  at = SkipBlanks(sql, at + 6);
  if (!text.mid(at, 2).startsWith(u"or", Qt::CaseInsensitive)) return false;
  at = SkipBlanks(sql, at + 2);
  return text.mid(at, 7).startsWith(u"replace", Qt::CaseInsensitive);
}

// Whether a statement adds a column to a table ("ALTER TABLE t ADD ..."):
// the one change of a table's definition that leaves what it holds as it
// was.
bool AddsColumn(const QString& sql) {
  const qsizetype at = SkipBlanks(sql, 0);
  if (!QStringView(sql).mid(at, 5).startsWith(u"alter", Qt::CaseInsensitive)) return false;
  static const QRegularExpression add(
      QStringLiteral("^\\s*alter\\s+table\\s+(\"[^\"]*\"|\\[[^\\]]*\\]|\\S+)\\s+add\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return add.match(QStringView(sql).mid(at)).hasMatch();
}

}  // namespace

QString RewriteJetSql(const QString& sql, bool jetDivision) {
  if (!sql.contains(u"true", Qt::CaseInsensitive) && !sql.contains(u"false", Qt::CaseInsensitive) &&
      !(jetDivision && sql.contains(u'/')))
    return sql;
  QString out;
  out.reserve(sql.size() + 8);
  qsizetype i = 0, n = sql.size();
  QChar previous;  // last character that is not a blank
  while (i < n) {
    QChar c = sql.at(i);
    qsizetype start = i;
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      QChar close = c == u'[' ? QChar(u']') : c;
      ++i;
      while (i < n) {
        if (sql.at(i) == close) {
          if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else if ((c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') ||
               (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*')) {
      i = SkipBlanks(sql, i);
      if (i == start) ++i;
    } else if (c == u'/' && jetDivision) {
      // Jet divides as real numbers: "23 / 123" is not 0. Multiplying the
      // left side keeps the grouping, as * and / bind alike from the left.
      out += QStringLiteral("* 1.0 /");
      previous = u'/';
      ++i;
      continue;
    } else if (c.isDigit()) {
      while (i < n && (IsIdentChar(sql.at(i)) || sql.at(i) == u'.')) ++i;
    } else if (IsIdentChar(c)) {
      while (i < n && IsIdentChar(sql.at(i))) ++i;
      QStringView word = QStringView(sql).mid(start, i - start);
      bool qualified = previous == u'.' || previous == u':' || previous == u'@' || previous == u'$';
      if (!qualified && word.compare(u"true", Qt::CaseInsensitive) == 0) {
        out += QStringLiteral("(-1)");
        previous = u')';
        continue;
      }
      if (!qualified && word.compare(u"false", Qt::CaseInsensitive) == 0) {
        out += u'0';
        previous = u'0';
        continue;
      }
    } else {
      ++i;
    }
    out += QStringView(sql).mid(start, i - start);
    if (!sql.at(i - 1).isSpace()) previous = sql.at(i - 1);
  }
  return out;
}

// ---- Statements ---------------------------------------------------------------------

// The hash folds case the way the comparison below ignores it, so a name
// spelled in another case lands on the same slot. A Latin-1 view and a
// QString of the same text hash alike (the code points are the same).
namespace {
char16_t CodeUnit(QChar c) { return c.unicode(); }
char16_t CodeUnit(char c) { return uchar(c); }
}  // namespace

template <typename View>
size_t FieldIndex::FoldedHash(View s) {
  size_t h = 1469598103934665603ull;
  for (auto ch : s) {
    char16_t u = CodeUnit(ch);
    if (u < 0x80) {
      if (u >= 'A' && u <= 'Z') u += 32;
    } else {
      u = QChar(u).toCaseFolded().unicode();
    }
    h = (h ^ u) * 1099511628211ull;
  }
  return h;
}

void FieldIndex::Build(const QStringList& names) {
  names_ = names;
  size_t size = 8;
  while (size < size_t(names.size()) * 2 + 2) size *= 2;
  mask_ = size - 1;
  slots_.assign(size, -1);
  for (int i = 0; i < names.size(); ++i) {
    if (Find(QStringView(names.at(i))) >= 0) continue;  // the first of two equal names wins
    size_t k = FoldedHash(QStringView(names.at(i))) & mask_;
    while (slots_[k] >= 0) k = (k + 1) & mask_;
    slots_[k] = i;
  }
}

template <typename View>
int FieldIndex::FindIn(View name) const {
  if (slots_.empty()) return -1;
  size_t k = FoldedHash(name) & mask_;
  while (slots_[k] >= 0) {
    int i = slots_[k];
    QStringView candidate(names_.at(i));
    // Callers nearly always spell the name as the table does.
    if (candidate == name || candidate.compare(name, Qt::CaseInsensitive) == 0) return i;
    k = (k + 1) & mask_;
  }
  return -1;
}

int FieldIndex::Find(QStringView name) const { return FindIn(name); }
int FieldIndex::Find(QLatin1StringView name) const { return FindIn(name); }

quint64 Stmt::NextSerial() {
  static std::atomic<quint64> serials{0};
  return ++serials;
}

void Stmt::Describe(int gen) {
  generation = gen;
  int n = sqlite3_column_count(st);
  kinds.resize(n);
  names.clear();
  for (int i = 0; i < n; ++i) {
    kinds[i] = KindFromDecltype(sqlite3_column_decltype(st, i));
    names.append(QString::fromUtf8(sqlite3_column_name(st, i)));
  }
  index.Build(names);
}

const IndexInfo* TableInfo::FindIndex(const QString& jetName) const {
  for (const IndexInfo& i : indexes)
    if (i.def.name.compare(jetName, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

}  // namespace internal

using namespace internal;

// ---- Database::Impl ------------------------------------------------------------------

Database::Impl::~Impl() { Close(); }

void Database::Impl::Close() {
  if (!handle) return;
  if (depth == 0) {
    try {
      FlushCounters();  // a cancelled AddNew's value stays used
    } catch (const Error&) {
      // The file cannot be written: the values were never stored anywhere.
    }
  }
  // Recordsets still open lose their database: they report errors from here on.
  for (Recordset::Impl* rs : QVector<Recordset::Impl*>(recordsets)) DetachRecordset(rs);
  recordsets.clear();
  for (auto& list : idle)
    for (Stmt* s : list) {
      sqlite3_finalize(s->st);
      delete s;
    }
  idle.clear();
  idleCount = 0;
  tables.clear();
  sqlite3_close_v2(handle);
  handle = nullptr;
  depth = 0;
  ForgetWritten();
  ForgetMarks();
}

Stmt* Database::Impl::Acquire(const QString& sql, bool storedText) {
  if (!handle) throw MakeError(errCannotOpen, path);
  QString key = storedText ? QStringLiteral("\x01") + sql : sql;
  auto it = idle.find(key);
  if (it != idle.end() && !it->isEmpty()) {
    Stmt* s = it->takeLast();
    --idleCount;
    if (s->generation == generation) {
      ReadTables::Note(s->reads);
      return s;
    }
    // After a schema change SQLite prepares the statement again only when it
    // next steps, so its columns would still be the old ones ("SELECT *" of a
    // table that has gained a column): it is prepared anew.
    sqlite3_finalize(s->st);
    delete s;
  }
  if (storedText && sql.size() > kStoredTextMaxLength)
    throw MakeError(errNotAllowed, QString(), QStringLiteral("stored text too long"));
  QByteArray utf8 = RewriteJetSql(sql, storedText).toUtf8();
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  storedPrepare = storedText;
  preparedReads.clear();
  deletePrepare =
      !storedText && QStringView(sql).mid(SkipBlanks(sql, 0), 6).startsWith(u"delete", Qt::CaseInsensitive);
  QVector<int> owned;
  ownedPrepare = &owned;
  replacePrepare = !storedText && ReplacesRows(sql);
  addColumnPrepare = !storedText && AddsColumn(sql);
  int rc =
      sqlite3_prepare_v3(handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
  if (lockWaitTold) LockWaitEnded();
  storedPrepare = false;
  deletePrepare = false;
  replacePrepare = false;
  addColumnPrepare = false;
  ownedPrepare = nullptr;
  if (rc != SQLITE_OK) {
    Error e = ErrorFromSqlite(handle, rc, storedText);
    sqlite3_finalize(st);
    throw e;
  }
  if (!st) throw MakeError(errSyntax, QStringLiteral("empty statement"));
  bool more = false;
  for (const char* p = tail; p && *p; ++p) {
    if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p))) {
      more = true;
      break;
    }
  }
  if (more || (storedText && !sqlite3_stmt_readonly(st))) {
    sqlite3_finalize(st);
    if (storedText) throw MakeError(errNotAllowed, sql);
    throw MakeError(errSyntax, QStringLiteral("one statement expected: ") + sql);
  }
  auto* s = new Stmt;
  s->st = st;
  s->key = key;
  s->readOnly = sqlite3_stmt_readonly(st);
  s->owned = std::move(owned);
  qsizetype at = SkipBlanks(sql, 0);
  QStringView first = QStringView(sql).mid(at, 6);
  s->ddl = first.startsWith(u"create", Qt::CaseInsensitive) ||
           first.startsWith(u"alter", Qt::CaseInsensitive) || first.startsWith(u"drop", Qt::CaseInsensitive);
  s->dml =
      !s->readOnly &&
      (first.startsWith(u"insert", Qt::CaseInsensitive) || first.startsWith(u"update", Qt::CaseInsensitive) ||
       first.startsWith(u"delete", Qt::CaseInsensitive) || first.startsWith(u"replac", Qt::CaseInsensitive) ||
       first.startsWith(u"with", Qt::CaseInsensitive));
  s->Describe(generation);
  s->reads = std::move(preparedReads);
  preparedReads.clear();
  ReadTables::Note(s->reads);
  return s;
}

void Database::Impl::Release(Stmt* s) {
  if (!s) return;
  if (!handle) {  // the connection is gone; its statements were finalized with it
    delete s;
    return;
  }
  sqlite3_reset(s->st);
  sqlite3_clear_bindings(s->st);
  if (idleCount >= 500) {
    for (auto& list : idle)
      for (Stmt* old : list) {
        sqlite3_finalize(old->st);
        delete old;
      }
    idle.clear();
    idleCount = 0;
  }
  idle[s->key].append(s);
  ++idleCount;
}

void Database::Impl::Bind(Stmt* s, const QVariantList& params) {
  int n = sqlite3_bind_parameter_count(s->st);
  if (params.size() != n)
    throw MakeError(errParameters, QStringLiteral("%1, given %2").arg(n).arg(params.size()));
  for (int i = 0; i < n; ++i) BindValue(s->st, i + 1, params.at(i));
}

namespace {

int CountWork(void* counter) {
  qint64& work = *static_cast<qint64*>(counter);
  return ++work > kStoredWorkBudget ? 1 : 0;
}

// Runs one step of a statement from stored text under its budget and
// length limit; both are lifted again whatever happens.
int StepStored(sqlite3* handle, sqlite3_stmt* st, qint64* work) {
  qint64 local = 0;
  const int length = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kStoredValueLimit);
  sqlite3_progress_handler(handle, 1000, CountWork, work ? work : &local);
  const int rc = sqlite3_step(st);
  sqlite3_progress_handler(handle, 0, nullptr, nullptr);
  sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, length);
  return rc;
}

}  // namespace

bool Database::Impl::Step(Stmt* s, bool storedText, bool reservedInsert, qint64* work) {
  if (!reserved.isEmpty() && !s->readOnly && !reservedInsert && !flushing) FlushCounters();
  if (!s->owned.isEmpty()) CheckOwned(s);
  int rc = storedText ? StepStored(handle, s->st, work) : sqlite3_step(s->st);
  if (lockWaitTold) LockWaitEnded();
  if (ownedInsert >= 0) CheckOwnedInserts(s);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Error e = ErrorFromSqlite(handle, rc, storedText);
  sqlite3_reset(s->st);
  if (depth > 0 && sqlite3_get_autocommit(handle)) depth = 0;  // the engine rolled the transaction back
  throw e;
}

int Database::Impl::Run(const QString& sql, const QVariantList& params) {
  Stmt* s = Acquire(sql);
  int changes = 0;
  try {
    Bind(s, params);
    while (Step(s)) {
    }
    changes = s->readOnly || s->ddl ? 0 : sqlite3_changes(handle);
  } catch (...) {
    Release(s);
    throw;
  }
  bool ddl = s->ddl;
  Release(s);
  if (ddl) SchemaChanged();
  return changes;
}

void Database::Impl::SchemaChanged() {
  ++generation;
  marksTable = -1;
  tables.clear();
  metaChecked = false;
}

bool Database::Impl::MetaTablesExist() {
  if (!metaChecked) {
    Stmt* s =
        Acquire(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                               "'_kolvane_fields'"));
    try {
      metaExists = Step(s) && sqlite3_column_int(s->st, 0) > 0;
    } catch (...) {
      Release(s);
      throw;
    }
    Release(s);
    metaChecked = true;
  }
  return metaExists;
}

void Database::Impl::EnsureMetaTables() {
  if (MetaTablesExist()) return;
  // The Jet definitions as created: what the declared types cannot say
  // (attributes, zero-length rule, the default as Jet wrote it, index names).
  Run(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS _kolvane_fields (tbl TEXT NOT NULL COLLATE NOCASE, ord INTEGER NOT NULL, "
      "name TEXT NOT NULL COLLATE NOCASE, type INTEGER, attributes INTEGER, size INTEGER, required INTEGER, "
      "allow_zero INTEGER, default_value TEXT, default_type INTEGER, PRIMARY KEY (tbl, name))"));
  Run(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS _kolvane_indexes (tbl TEXT NOT NULL COLLATE NOCASE, ord INTEGER NOT NULL, "
      "name TEXT NOT NULL COLLATE NOCASE, fields TEXT, is_primary INTEGER, is_unique INTEGER, "
      "PRIMARY KEY (tbl, name))"));
  metaChecked = true;
  metaExists = true;
}

QString Database::Impl::StoredTableName(const QString& name) {
  Stmt* s = Acquire(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
  QString stored;
  try {
    Bind(s, {name});
    if (Step(s)) stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s->st, 0)));
  } catch (...) {
    Release(s);
    throw;
  }
  Release(s);
  return stored;
}

namespace {

bool IsUserTable(const QString& name) {
  return !name.startsWith(u"sqlite_", Qt::CaseInsensitive) &&
         !name.startsWith(u"_kolvane_", Qt::CaseInsensitive);
}

// Rows of a statement as lists of raw values.
QVector<QVariantList> Rows(Database::Impl& d, const QString& sql, const QVariantList& params = {}) {
  QVector<QVariantList> rows;
  Stmt* s = d.Acquire(sql);
  try {
    d.Bind(s, params);
    int n = sqlite3_column_count(s->st);
    while (d.Step(s)) {
      QVariantList row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) row.append(RawColumn(s->st, i));
      rows.append(row);
    }
  } catch (...) {
    d.Release(s);
    throw;
  }
  d.Release(s);
  return rows;
}

QVariant MetaDefault(const QVariant& text, const QVariant& type) {
  if (!text.isValid()) return QVariant();
  QVariant v = text.toString();
  int id = type.toInt();
  if (id != QMetaType::QString && id != QMetaType::UnknownType) v.convert(QMetaType(id));
  return v;
}

}  // namespace

std::shared_ptr<TableInfo> Database::Impl::Table(const QString& name) {
  QString key = name.toLower();
  auto it = tables.find(key);
  if (it != tables.end() && (*it)->generation == generation) return *it;
  QString stored = StoredTableName(name);
  if (stored.isEmpty() || !IsUserTable(stored)) return nullptr;
  auto info = std::make_shared<TableInfo>();
  info->name = stored;
  info->generation = generation;

  QHash<QString, QVariantList> meta;  // folded field name -> metadata row
  QVector<QVariantList> metaIndexes;
  if (MetaTablesExist()) {
    for (const QVariantList& row :
         Rows(*this,
              QStringLiteral("SELECT name, type, attributes, size, required, allow_zero, default_value, "
                             "default_type FROM _kolvane_fields WHERE tbl = ?1 ORDER BY ord"),
              {stored}))
      meta.insert(row.at(0).toString().toLower(), row);
    metaIndexes =
        Rows(*this,
             QStringLiteral("SELECT name, fields, is_primary, is_unique FROM _kolvane_indexes WHERE tbl = "
                            "?1 ORDER BY ord"),
             {stored});
  }

  QVector<QVariantList> columns = Rows(*this, QStringLiteral("PRAGMA table_info(%1)").arg(Quote(stored)));
  int pkCount = 0;
  for (const QVariantList& c : columns) pkCount += c.at(5).toInt() > 0 ? 1 : 0;
  QStringList names;
  for (const QVariantList& c : columns) {
    ColumnInfo col;
    col.name = c.at(1).toString();
    col.decl = c.at(2).toString();
    QByteArray decl = col.decl.toUtf8();
    col.kind = KindFromDecltype(decl.constData());
    col.dataType = DataTypeFromDecltype(decl.constData());
    col.required = c.at(3).toInt() != 0;
    col.rowidAlias =
        pkCount == 1 && c.at(5).toInt() == 1 && col.decl.compare(u"INTEGER", Qt::CaseInsensitive) == 0;
    col.def = DefaultFromSql(c.at(4).toString(), col.kind, col.dataType);
    auto m = meta.find(col.name.toLower());
    if (m != meta.end()) {
      col.dataType = m->at(1).toInt();
      col.kind = KindOfDataType(col.dataType);
      if (col.def.type == DefaultSpec::None)
        col.def = ParseDefault(MetaDefault(m->at(6), m->at(7)), col.kind, col.dataType);
    }
    if (col.rowidAlias) info->rowidAlias = int(info->columns.size());
    names.append(col.name);
    info->columns.append(col);
  }
  info->byName.Build(names);
  QVariant sql =
      Rows(*this, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"),
           {stored})
          .value(0)
          .value(0);
  info->autoIncrement =
      info->rowidAlias >= 0 && sql.toString().contains(u"AUTOINCREMENT", Qt::CaseInsensitive);
  info->counterSql = QStringLiteral(
                         "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                         "coalesce((SELECT max(rowid) FROM %1), 0)) + 1")
                         .arg(Quote(stored));

  auto addIndex = [&](IndexInfo idx) {
    for (const QString& f : idx.def.fields) idx.columns.append(info->byName.Find(f));
    idx.rowidOnly =
        idx.columns.size() == 1 && idx.columns.at(0) >= 0 && idx.columns.at(0) == info->rowidAlias;
    info->indexes.append(idx);
  };
  // A table made by CreateTable has its whole definition in the metadata;
  // one made by plain SQL has its indexes as SQLite knows them, plus any
  // added through CreateIndex.
  bool ours = !info->columns.isEmpty() && meta.contains(info->columns.at(0).name.toLower());
  if (!ours) {
    if (info->rowidAlias >= 0) {
      IndexInfo pk;
      pk.def.name = QStringLiteral("PrimaryKey");
      pk.def.fields = {info->columns.at(info->rowidAlias).name};
      pk.def.primary = pk.def.unique = true;
      addIndex(pk);
    }
    QString prefix = stored + u'_';
    for (const QVariantList& row : Rows(*this, QStringLiteral("PRAGMA index_list(%1)").arg(Quote(stored)))) {
      QString sqliteName = row.at(1).toString();
      if (sqliteName.startsWith(u"sqlite_autoindex_")) continue;
      IndexInfo idx;
      idx.def.name =
          sqliteName.startsWith(prefix, Qt::CaseInsensitive) ? sqliteName.mid(prefix.size()) : sqliteName;
      idx.def.unique = row.at(2).toInt() != 0;
      for (const QVariantList& f :
           Rows(*this, QStringLiteral("PRAGMA index_info(%1)").arg(Quote(sqliteName))))
        idx.def.fields.append(f.at(2).toString());
      addIndex(idx);
    }
  }
  for (const QVariantList& row : metaIndexes) {
    IndexInfo idx;
    idx.def.name = row.at(0).toString();
    if (info->FindIndex(idx.def.name)) continue;
    idx.def.fields = row.at(1).toString().split(u';', Qt::SkipEmptyParts);
    idx.def.primary = row.at(2).toInt() != 0;
    idx.def.unique = row.at(3).toInt() != 0;
    addIndex(idx);
  }
  tables.insert(key, info);
  return info;
}

qint64 Database::Impl::FirstCounter(const TableInfo& table) {
  Stmt* s = Acquire(table.counterSql);
  qint64 id = 1;
  try {
    Bind(s, {table.name});
    if (Step(s)) id = sqlite3_column_int64(s->st, 0);
  } catch (...) {
    Release(s);
    throw;
  }
  Release(s);
  Reservation entry;
  entry.handed = id;
  entry.transaction = transaction;
  entry.stored = id - 1;
  reserved.insert(table.name, entry);
  ++reservedEpoch;
  return id;
}

void Database::Impl::LookUpReservation(const TableInfo& table, ReservationNote& note) {
  auto it = reserved.find(table.name);
  note.entry = it == reserved.end() ? nullptr : &*it;
  note.epoch = reservedEpoch;
}

void Database::Impl::FlushCounters() {
  if (reserved.isEmpty() || flushing || !handle) return;
  flushing = true;
  try {
    for (auto it = reserved.cbegin(); it != reserved.cend(); ++it) {
      // Only an AUTOINCREMENT table keeps its counter in sqlite_sequence.
      auto info = tables.value(it.key().toLower());
      if (info && !info->autoIncrement) continue;
      Run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"),
          {it.key(), it.value().handed});
      if (sqlite3_changes(handle) == 0)
        Run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE EXISTS "
                           "(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)"),
            {it.key(), it.value().handed});
    }
  } catch (...) {
    flushing = false;
    throw;
  }
  reserved.clear();
  ++reservedEpoch;
  flushing = false;
}

// ---- What a commit wrote --------------------------------------------------------------

namespace {

WriteListener& Listener() {
  static WriteListener listener;
  return listener;
}

Q_LOGGING_CATEGORY(lcWrites, "kolvane.db.writes")

// ---- Owned writes ---------------------------------------------------------------------

struct OwnedEntry {
  QByteArray table;
  QByteArray column;  // empty: the whole table
  QByteArray owner;
  QString shown;  // "table.column" or "table", for the messages
};

std::vector<OwnedEntry>& Owned() {
  static std::vector<OwnedEntry> owned;
  return owned;
}

// The owners the thread writes as, innermost last.
thread_local std::vector<const char*> t_ownerScopes;

bool InOwnerScope(const QByteArray& owner) {
  for (const char* scope : t_ownerScopes)
    if (std::strcmp(scope, kEveryOwner) == 0 || owner == scope) return true;
  return false;
}

Q_LOGGING_CATEGORY(lcOwners, "kolvane.db.owners")

// Kinds of an owned write noted at prepare time (the low bit of a mark).
constexpr int kOwnedWrite = 0;   // refused before the step
constexpr int kOwnedInsert = 1;  // an INSERT into a table with an owned column: its rows are checked

// The authorizer's part: the owned writes of the statement being prepared,
// whatever its spelling (the engine names the table and column as the
// schema does). Writes made by a trigger count as the statement's own.
// Whether a statement's schema is the firm's file: "main", or the same file
// attached again under another name. Temporary tables and another file
// attached are scratch.
bool IsMainFile(sqlite3* handle, const char* schema) {
  if (!schema || std::strcmp(schema, "main") == 0) return true;
  if (sqlite3_stricmp(schema, "temp") == 0) return false;
  const char* file = sqlite3_db_filename(handle, schema);
  const char* main = sqlite3_db_filename(handle, "main");
  return file && main && *file && std::strcmp(file, main) == 0;
}

void NoteOwnedWrite(Database::Impl* impl, int action, const char* table, const char* column,
                    const char* schema) {
  if (!impl->ownedPrepare) return;
  // Renaming, changing or dropping an owned table is a write of all it holds
  // (a renamed table would be written under a name nobody owns).
  if (action == SQLITE_ALTER_TABLE) {
    if (impl->addColumnPrepare) return;  // a new column leaves the owned ones as they are
    schema = table;                      // the engine names the schema first, then the table
    table = column;
    column = nullptr;
  } else if (action == SQLITE_DROP_TABLE) {
    column = nullptr;
  } else if (action != SQLITE_UPDATE && action != SQLITE_INSERT && action != SQLITE_DELETE) {
    return;
  }
  if (!table || !IsMainFile(impl->handle, schema)) return;
  const bool wholeRows = action == SQLITE_ALTER_TABLE || action == SQLITE_DROP_TABLE ||
                         (action == SQLITE_INSERT && impl->replacePrepare);
  const std::vector<OwnedEntry>& owned = Owned();
  for (int i = 0; i < int(owned.size()); ++i) {
    const OwnedEntry& entry = owned[size_t(i)];
    if (sqlite3_stricmp(table, entry.table.constData()) != 0) continue;
    int kind = -1;
    if (entry.column.isEmpty() || wholeRows)
      kind = kOwnedWrite;
    else if (action == SQLITE_UPDATE && column && sqlite3_stricmp(column, entry.column.constData()) == 0)
      kind = kOwnedWrite;
    else if (action == SQLITE_INSERT)
      kind = kOwnedInsert;
    if (kind < 0) continue;
    const int mark = i * 2 + kind;
    if (!impl->ownedPrepare->contains(mark)) impl->ownedPrepare->append(mark);
  }
}

Error OwnedWriteRefused(const OwnedEntry& entry, const QString& sql) {
  qCCritical(lcOwners).noquote() << QStringLiteral("%1 written outside its owner (%2): %3")
                                        .arg(entry.shown, QString::fromLatin1(entry.owner), sql);
  return WithDetail(errNotAllowed,
                    QStringLiteral("Zapis do %1 poza modułem, który go prowadzi (%2).")
                        .arg(entry.shown, QString::fromLatin1(entry.owner)),
                    sql);
}

}  // namespace

void CheckOwnedWrites(const QList<OwnedWrite>& owned) {
  std::vector<OwnedEntry> entries;
  for (const OwnedWrite& write : owned) {
    OwnedEntry entry;
    entry.table = write.table.toUtf8();
    entry.column = write.column.toUtf8();
    entry.owner = write.owner.toUtf8();
    entry.shown = write.column.isEmpty() ? write.table : write.table + QLatin1Char('.') + write.column;
    entries.push_back(std::move(entry));
  }
  Owned() = std::move(entries);
}

OwnerScope::OwnerScope(const char* owner) { t_ownerScopes.push_back(owner); }
OwnerScope::~OwnerScope() { t_ownerScopes.pop_back(); }

void Database::Impl::CheckOwned(const Stmt* s) {
  const std::vector<OwnedEntry>& owned = Owned();
  for (int mark : s->owned) {
    const int index = mark / 2;
    if (index >= int(owned.size())) continue;  // noted under a list since replaced
    const OwnedEntry& entry = owned[size_t(index)];
    if (InOwnerScope(entry.owner)) continue;
    if (mark % 2 == kOwnedWrite) {
      sqlite3_reset(s->st);
      throw OwnedWriteRefused(entry, QString::fromUtf8(sqlite3_sql(s->st)));
    }
    ownedInsert = index;
    ownedInsertRows.clear();
  }
}

void Database::Impl::CheckOwnedInserts(const Stmt* s) {
  const int index = ownedInsert;
  ownedInsert = -1;
  const QVector<qint64> rows = std::exchange(ownedInsertRows, {});
  if (rows.isEmpty() || index >= int(Owned().size())) return;
  const OwnedEntry& entry = Owned()[size_t(index)];
  // A table of that name without the column (another program's, or a
  // test's own) holds no owned value.
  if (sqlite3_table_column_metadata(handle, "main", entry.table.constData(), entry.column.constData(),
                                    nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
    return;
  // Read on the side, with the raw API: the layer's own statements would
  // be checked again.
  QStringList ids;
  for (qint64 row : rows) ids.append(QString::number(row));
  const QByteArray sql =
      QStringLiteral("SELECT count(*) FROM \"%1\" WHERE rowid IN (%2) AND \"%3\" IS NOT NULL")
          .arg(QString::fromUtf8(entry.table), ids.join(QLatin1Char(',')), QString::fromUtf8(entry.column))
          .toUtf8();
  sqlite3_stmt* st = nullptr;
  bool given = false;
  if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    given = sqlite3_column_int64(st, 0) > 0;
  sqlite3_finalize(st);
  if (given) {
    sqlite3_reset(s->st);
    throw OwnedWriteRefused(entry, QString::fromUtf8(sqlite3_sql(s->st)));
  }
}

namespace {

// Every row the engine inserts, changes or deletes in the file's own tables.
void NoteWrittenRow(void* data, int operation, const char* schema, const char* table, sqlite3_int64 rowid) {
  if (std::strcmp(schema, "main") != 0) return;        // temporary tables are scratch
  if (std::strncmp(table, "sqlite_", 7) == 0) return;  // the engine's own (the counters)
  auto* impl = static_cast<Database::Impl*>(data);
  if (impl->marking) return;  // the change marks themselves
  if (impl->ownedInsert >= 0 && operation == SQLITE_INSERT &&
      sqlite3_stricmp(table, Owned()[size_t(impl->ownedInsert)].table.constData()) == 0)
    impl->ownedInsertRows.append(rowid);
  impl->NoteMark(table, rowid);
  if (!impl->lastWritten || impl->lastWrittenName != table) {
    impl->lastWrittenName = QByteArray(table);
    const QString name = QString::fromUtf8(table);
    WrittenTable& entry = impl->written[name];
    if (entry.table.isEmpty()) entry.table = name;
    impl->lastWritten = &entry;
  }
  WrittenTable& entry = *impl->lastWritten;
  if (entry.many) return;
  if (entry.rows.size() >= kWrittenRowsKept) {
    entry.many = true;
    entry.rows.clear();
    return;
  }
  if (entry.rows.isEmpty() || entry.rows.constLast() != rowid) entry.rows.append(rowid);
}

// The engine undid the transaction (a ROLLBACK, or an error that ends it).
void ForgetOnRollback(void* data) {
  auto* impl = static_cast<Database::Impl*>(data);
  impl->transaction = 0;
  impl->ForgetWritten();
  impl->ForgetMarks();
}

// The layer's own statements may do anything; stored text is checked apart.
// A DELETE statement is told to skip the engine's truncate shortcut, which
// removes every row of a table without telling the update hook. Only a
// DELETE statement: DROP asks the same question, and an ignored answer
// there skips the DROP.
int WriteAuthorizer(void* data, int action, const char* a, const char* b, const char* c, const char* d) {
  auto* impl = static_cast<Database::Impl*>(data);
  // What the statement reads, for ReadTables: every column read is asked
  // about, and a table read for no column (a count) with an empty column
  // and no database named.
  if (action == SQLITE_READ && a && (!c || std::strcmp(c, "main") == 0) &&
      std::strncmp(a, "sqlite_", 7) != 0) {
    const QString table = QString::fromUtf8(a);
    if (!impl->preparedReads.contains(table, Qt::CaseInsensitive)) impl->preparedReads.append(table);
  }
  if (impl->storedPrepare) return StoredTextAuthorizer(nullptr, action, a, b, c, d);
  if (!Owned().empty()) NoteOwnedWrite(impl, action, a, b, c);
  if (impl->deletePrepare && action == SQLITE_DELETE && a && std::strncmp(a, "sqlite_", 7) != 0)
    return SQLITE_IGNORE;
  return SQLITE_OK;
}

}  // namespace

namespace {
thread_local ReadTables* g_readTables = nullptr;
}  // namespace

ReadTables::ReadTables() : outer_(g_readTables) { g_readTables = this; }

ReadTables::~ReadTables() { g_readTables = outer_; }

QStringList ReadTables::Tables() const {
  QStringList sorted = tables_;
  sorted.sort(Qt::CaseInsensitive);
  return sorted;
}

void ReadTables::Note(const QStringList& tables) {
  for (ReadTables* scope = g_readTables; scope; scope = scope->outer_)
    for (const QString& table : tables)
      if (!scope->tables_.contains(table, Qt::CaseInsensitive)) scope->tables_.append(table);
}

WriteListener SetWriteListener(WriteListener listener) {
  WriteListener before = std::move(Listener());
  Listener() = std::move(listener);
  return before;
}

void Database::Impl::ForgetWritten() {
  written.clear();
  writtenAtSavepoint.clear();
  lastWritten = nullptr;
}

void Database::Impl::TellCommitted() {
  // Inside a transaction its outermost commit tells (a recordset's Update
  // asks row after row).
  if (depth > 0) return;
  // A write made past the layer's writing entry points, outside a
  // transaction, has its rows marked now.
  if (handle && sqlite3_get_autocommit(handle)) WriteMarks();
  // A listener that writes is told of its own write after it returns; one
  // that writes whenever it is told would not end, so the rounds are few.
  if (telling) return;
  telling = true;
  for (int round = 0; round < 8; ++round) {
    if (written.isEmpty() || depth > 0 || !handle || !sqlite3_get_autocommit(handle)) break;
    QVector<WrittenTable> tables;
    tables.reserve(written.size());
    for (const WrittenTable& entry : std::as_const(written)) tables.append(entry);
    ForgetWritten();
    const WriteListener listener = Listener();
    if (!listener || !owner) break;
    try {
      listener(*owner, tables);
    } catch (const std::exception& e) {
      // The write is stored whatever a window made of hearing about it.
      qCWarning(lcWrites) << "the listener of a commit failed:" << e.what();
    }
  }
  telling = false;
}

// ---- Database -----------------------------------------------------------------------

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {
  d->owner = this;
  if (d->handle) {
    sqlite3_update_hook(d->handle, NoteWrittenRow, d.get());
    sqlite3_rollback_hook(d->handle, ForgetOnRollback, d.get());
    sqlite3_set_authorizer(d->handle, WriteAuthorizer, d.get());
  }
}
Database::~Database() = default;

namespace {

Error ReadOnlyFileError(const QString& path) {
  return Error(
      errNotAllowed,
      QStringLiteral("Nie można zapisywać w pliku bazy danych '%1' (plik lub jego folder jest tylko do "
                     "odczytu). Zmień uprawnienia albo skopiuj plik w miejsce, w którym można zapisywać.")
          .arg(path));
}

// The longest text or blob the connection reads or writes: far above any
// real value, so that an expression a crafted file slips past the schema
// check fails at once instead of building values for minutes.
constexpr int kValueLengthLimit = 16 << 20;

std::unique_ptr<Database::Impl> Connect(const QString& path, int flags) {
  auto impl = std::make_unique<Database::Impl>();
  impl->path = path;
  impl->readOnly = !(flags & SQLITE_OPEN_READWRITE);
  QByteArray file = QFile::encodeName(path);
  int rc = sqlite3_open_v2(file.constData(), &impl->handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(impl->handle);
    impl->handle = nullptr;
    throw MakeError(errCannotOpen, path);
  }
  sqlite3_extended_result_codes(impl->handle, 1);
  sqlite3_db_config(impl->handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(impl->handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(impl->handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_limit(impl->handle, SQLITE_LIMIT_LENGTH, kValueLengthLimit);
  InstallLockWait(impl->handle, impl.get());
  RegisterFunctions(impl->handle);
  try {
    // A company file can come from anywhere. Besides the connection's own
    // guards (no writes to the schema tables, no functions run from the
    // schema), the schema is checked before anything is written to the
    // file; reading it also refuses a file that is no database.
    RefuseForeignSchema(impl->handle, path);
  } catch (const Error&) {
    impl->Close();
    throw;
  }
  if (!impl->readOnly && sqlite3_db_readonly(impl->handle, "main") == 1) {
    impl->Close();
    throw ReadOnlyFileError(path);
  }
  try {
    // One file that can be copied as it is (no WAL), written through to the
    // disk at every commit; Jet had no foreign keys.
    if (!impl->readOnly) impl->Run(QStringLiteral("PRAGMA journal_mode=DELETE"));
    impl->Run(QStringLiteral("PRAGMA synchronous=FULL"));
    impl->Run(QStringLiteral("PRAGMA foreign_keys=OFF"));
  } catch (const Error& e) {
    impl->Close();
    if (e.Number() == errLocked) throw;  // another program holds the file: said as such
    throw MakeError(errCannotOpen, path, e.Description());
  }
  return impl;
}

}  // namespace

std::unique_ptr<Database> Database::Create(const QString& path, const QString& password) {
  Q_UNUSED(password);  // SQLite applies no encryption; the setting is kept for the callers' sake
  if (QFileInfo::exists(path)) throw MakeError(errDatabaseExists, path);
  auto impl = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    impl->EnsureMetaTables();  // also writes the file, so it exists from now on
  } catch (const Error& e) {
    impl->Close();
    QFile::remove(path);
    if (e.Number() == errDiskError) throw;  // a full disk is said as such
    throw MakeError(errCannotOpen, path, e.Description());
  }
  return std::unique_ptr<Database>(new Database(std::move(impl)));
}

std::unique_ptr<Database> Database::Open(const QString& path, const QString& password, bool readOnly) {
  Q_UNUSED(password);
  QFileInfo info(path);
  if (!info.isFile() || info.size() == 0) throw MakeError(errCannotOpen, path);
  // The rollback journal is written beside the file: a folder that cannot
  // be written fails the first save as surely as a read-only file.
  if (!readOnly && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
    throw ReadOnlyFileError(path);
  auto impl = Connect(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  return std::unique_ptr<Database>(new Database(std::move(impl)));
}

QString Database::Path() const { return d->path; }
void Database::Close() { d->Close(); }
bool Database::IsOpen() const { return d->handle != nullptr; }
sqlite3* Database::Handle() const { return d->handle; }
quint64 Database::Serial() const { return d->serial; }
quint64 Database::Impl::NextSerial() {
  static std::atomic<quint64> serials{0};
  return ++serials;
}
qint64 Database::LastInsertId() const { return d->handle ? sqlite3_last_insert_rowid(d->handle) : 0; }

int Database::Execute(const QString& sql, const QVariantList& params) {
  int changes = 0;
  // A write outside a transaction is committed with its rows' marks; the
  // statement is looked at first (it is then taken from the cache).
  bool writes = false;
  if (d->depth == 0) {
    Stmt* s = d->Acquire(sql);
    writes = s->dml;
    d->Release(s);
  }
  if (writes)
    d->WriteOnItsOwn([&] { changes = d->Run(sql, params); });
  else
    changes = d->Run(sql, params);
  d->TellCommitted();
  return changes;
}

QVariant Database::Scalar(const QString& sql, const QVariantList& params) {
  Stmt* s = d->Acquire(sql);
  QVariant result;
  try {
    d->Bind(s, params);
    if (d->Step(s) && sqlite3_column_count(s->st) > 0) result = FromColumn(s->kinds.value(0), s->st, 0);
  } catch (...) {
    d->Release(s);
    throw;
  }
  d->Release(s);
  return result;
}

// ---- Transactions ----------------------------------------------------------------

void Database::BeginTrans() {
  if (d->depth == 0) {
    d->TellCommitted();  // a write made outside a transaction not told yet
    d->Run(d->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    d->transaction = d->readOnly ? 0 : ++d->lastTransaction;
  } else {
    d->Run(QStringLiteral("SAVEPOINT kv%1").arg(d->depth));
    d->writtenAtSavepoint.append(d->written);
    // The copy shares the rows with `written` until either is changed
    // through the hash; the cached entry would write into both.
    d->lastWritten = nullptr;
  }
  ++d->depth;
}

void Database::CommitTrans() {
  if (d->depth == 0) throw MakeError(errNoTransaction);
  if (d->depth == 1) {
    d->FlushCounters();
    d->WriteMarks();
    d->Run(QStringLiteral("COMMIT"));
    d->transaction = 0;
  } else {
    d->Run(QStringLiteral("RELEASE kv%1").arg(d->depth - 1));
    if (!d->writtenAtSavepoint.isEmpty()) d->writtenAtSavepoint.removeLast();
  }
  --d->depth;
  d->TellCommitted();
}

void Database::Rollback() {
  if (d->depth == 0) throw MakeError(errNoTransaction);
  d->transaction = 0;  // an outermost one ends; a savepoint's leaves the engine's counter behind
  if (!d->handle || sqlite3_get_autocommit(d->handle)) {  // already undone by the engine
    d->depth = 0;
    d->ForgetWritten();
    d->ForgetMarks();
    return;
  }
  if (d->depth == 1) {
    d->Run(QStringLiteral("ROLLBACK"));
    d->ForgetWritten();
    d->ForgetMarks();
  } else {
    d->Run(QStringLiteral("ROLLBACK TO kv%1").arg(d->depth - 1));
    d->Run(QStringLiteral("RELEASE kv%1").arg(d->depth - 1));
    d->transaction = ++d->lastTransaction;
    if (!d->writtenAtSavepoint.isEmpty()) d->written = d->writtenAtSavepoint.takeLast();
    d->lastWritten = nullptr;
  }
  --d->depth;
  // A rolled-back schema change must not leave stale table facts behind.
  d->SchemaChanged();
}

int Database::TransactionDepth() const { return d->depth; }

Transaction::Transaction(Database& db) : db_(db) { db_.BeginTrans(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Rollback();
  } catch (...) {
    // Nothing to do: a failed rollback leaves the engine to undo the
    // transaction when the connection closes.
  }
}

void Transaction::Commit() {
  db_.CommitTrans();
  done_ = true;
}

// ---- Schema --------------------------------------------------------------------------

namespace internal {

bool IsCounter(const FieldDef& f) { return (f.attributes & dbAutoIncrField) && f.type == dbLong; }

QString ColumnSql(const QString& table, const FieldDef& f, bool counter, bool forAlter) {
  QString sql = Quote(f.name) + u' ';
  if (counter) return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
  if ((f.attributes & dbAutoIncrField) && f.type != dbLong)
    throw MakeError(errSyntax, QStringLiteral("a counter must be a Long: %1").arg(f.name));
  sql += DeclaredType(f);
  Kind kind = KindOfDataType(f.type);
  if (kind == Kind::Text) sql += QStringLiteral(" COLLATE POLISH");
  if (f.required) sql += QStringLiteral(" NOT NULL");
  DefaultSpec def = ParseDefault(f.defaultValue, kind, f.type);
  // A Yes/No field holds no Null: without a default it is No (unless it is
  // required and left for the caller to fill).
  if (def.type == DefaultSpec::None && f.type == dbBoolean && !f.required) {
    def.type = DefaultSpec::Value;
    def.value = qlonglong(0);
  }
  // SQLite cannot add a column with a computed default; the recordsets fill
  // Now() and Date() themselves from the definition.
  bool computed = def.type == DefaultSpec::Now || def.type == DefaultSpec::Today;
  QString defaultSql = DefaultSql(def);
  if (!defaultSql.isEmpty() && !(forAlter && computed)) sql += QStringLiteral(" DEFAULT ") + defaultSql;
  QString qualified = table + u'.' + f.name;
  if (f.type == dbText)
    sql += QStringLiteral(" CONSTRAINT %1 CHECK(length(%2) <= %3)")
               .arg(Quote(QStringLiteral("size:") + qualified), Quote(f.name))
               .arg(f.size > 0 ? f.size : 255);
  if (kind == Kind::Text && !f.allowZeroLength)
    sql += QStringLiteral(" CONSTRAINT %1 CHECK(length(%2) <> 0)")
               .arg(Quote(QStringLiteral("zerolen:") + qualified), Quote(f.name));
  return sql;
}

QString IndexSql(const QString& table, const IndexDef& index) {
  QStringList cols;
  for (const QString& f : index.fields) cols.append(Quote(f));
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
           Quote(table + u'_' + index.name), Quote(table), cols.join(QStringLiteral(", ")));
}

void SaveFieldMeta(Database::Impl& d, const QString& table, int ord, const FieldDef& f) {
  QVariant def = f.defaultValue;
  d.Run(QStringLiteral(
            "INSERT OR REPLACE INTO _kolvane_fields (tbl, ord, name, type, attributes, size, required, "
            "allow_zero, default_value, default_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        {table, ord, f.name, f.type, f.attributes, f.size, f.required ? 1 : 0, f.allowZeroLength ? 1 : 0,
         def.isValid() ? QVariant(def.toString()) : QVariant(),
         def.isValid() ? QVariant(def.typeId()) : QVariant()});
}

void SaveIndexMeta(Database::Impl& d, const QString& table, int ord, const IndexDef& i) {
  d.Run(QStringLiteral(
            "INSERT OR REPLACE INTO _kolvane_indexes (tbl, ord, name, fields, is_primary, is_unique) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        {table, ord, i.name, i.fields.join(u';'), i.primary ? 1 : 0, i.unique ? 1 : 0});
}

// Checks an index against the table's field names.
void CheckIndex(const IndexDef& index, const QStringList& fieldNames) {
  if (index.name.isEmpty() || index.fields.isEmpty())
    throw MakeError(errSyntax, QStringLiteral("empty index"));
  for (const QString& f : index.fields) {
    bool found = false;
    for (const QString& name : fieldNames) found = found || name.compare(f, Qt::CaseInsensitive) == 0;
    if (!found) throw MakeError(errItemNotFound, f);
  }
}

}  // namespace internal

void Database::CreateTable(const TableDef& def) {
  if (def.name.isEmpty() || !IsUserTable(def.name)) throw MakeError(errSyntax, def.name);
  if (!d->StoredTableName(def.name).isEmpty()) throw MakeError(errTableExists, def.name);
  if (def.fields.isEmpty())
    throw MakeError(errSyntax, QStringLiteral("a table needs a field: %1").arg(def.name));
  QStringList names;
  int counter = -1;
  for (int i = 0; i < def.fields.size(); ++i) {
    const FieldDef& f = def.fields.at(i);
    for (const QString& n : names)
      if (n.compare(f.name, Qt::CaseInsensitive) == 0) throw MakeError(errObjectExists, f.name);
    names.append(f.name);
    if (IsCounter(f) && counter < 0) counter = i;
  }
  QStringList indexNames;
  for (const IndexDef& idx : def.indexes) {
    CheckIndex(idx, names);
    for (const QString& n : indexNames)
      if (n.compare(idx.name, Qt::CaseInsensitive) == 0) throw MakeError(errObjectExists, idx.name);
    indexNames.append(idx.name);
  }
  QStringList columns;
  for (int i = 0; i < def.fields.size(); ++i)
    columns.append(ColumnSql(def.name, def.fields.at(i), i == counter, false));

  Transaction t(*this);
  d->Run(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(def.name), columns.join(QStringLiteral(", "))));
  for (const IndexDef& idx : def.indexes) {
    // The counter is the rowid: an index on it alone is the table itself.
    bool onCounter = counter >= 0 && idx.fields.size() == 1 &&
                     idx.fields.at(0).compare(def.fields.at(counter).name, Qt::CaseInsensitive) == 0;
    if (!onCounter) d->Run(IndexSql(def.name, idx));
  }
  d->EnsureMetaTables();
  for (int i = 0; i < def.fields.size(); ++i) SaveFieldMeta(*d, def.name, i, def.fields.at(i));
  for (int i = 0; i < def.indexes.size(); ++i) SaveIndexMeta(*d, def.name, i, def.indexes.at(i));
  t.Commit();
  d->SchemaChanged();
}

void Database::AddField(const QString& table, const FieldDef& field) { AddFields(table, {field}); }

void Database::AddFields(const QString& table, const QVector<FieldDef>& fields) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  // A counter rebuilds the table: the columns go one at a time from there.
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (!IsCounter(fields.at(i))) continue;
    if (i > 0) AddFields(table, fields.mid(0, i));
    const FieldDef& field = fields.at(i);
    info = d->Table(table);
    if (field.name.isEmpty()) throw MakeError(errSyntax, QStringLiteral("a field needs a name"));
    if (info->byName.Find(field.name) >= 0) throw MakeError(errObjectExists, field.name);
    // SQLite cannot add a key column: the table is built again with it.
    if (info->rowidAlias >= 0)
      throw MakeError(errNotAllowed, QStringLiteral("a table has one counter: %1").arg(field.name));
    QVector<RebuildColumn> columns;
    const QVector<FieldDef> existing = Fields(table);
    for (int c = 0; c < existing.size(); ++c)
      columns.append({existing.at(c), existing.at(c).name, false, Kind::Raw});
    columns.append({field, QString(), false, Kind::Raw});
    RebuildTable(*this, *d, info->name, columns, Indexes(table));
    if (i + 1 < fields.size()) AddFields(table, fields.mid(i + 1));
    return;
  }
  if (fields.isEmpty()) return;
  bool hasRows =
      Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(Quote(info->name))).toLongLong() != 0;
  QStringList names;
  for (const FieldDef& field : fields) {
    if (field.name.isEmpty()) throw MakeError(errSyntax, QStringLiteral("a field needs a name"));
    const bool twice = std::any_of(names.cbegin(), names.cend(), [&field](const QString& name) {
      return name.compare(field.name, Qt::CaseInsensitive) == 0;
    });
    if (info->byName.Find(field.name) >= 0 || twice) throw MakeError(errObjectExists, field.name);
    // Jet left a new required field Null in the existing rows; SQLite cannot
    // hold that, so such a field is added to an empty table only.
    if (field.required && hasRows) throw MakeError(errRequiredNull, info->name + u'.' + field.name);
    names << field.name;
  }
  QString stored = info->name;
  int ord = int(info->columns.size());
  Transaction t(*this);
  QStringList settings;
  for (const FieldDef& field : fields) {
    const QString column = ColumnSql(stored, field, false, true);
    {
      // After an added column the engine checks every row of the table
      // against all its rules, which the rows met when they were written;
      // the column's own rules (a text's size and zero length) pass the
      // Null it gives them. Only a text column with a default has values to
      // check.
      const bool checked =
          !hasRows || (KindOfDataType(field.type) == Kind::Text &&
                       !DefaultSql(ParseDefault(field.defaultValue, Kind::Text, field.type)).isEmpty());
      RulesUnchecked unchecked(*d, !checked);
      d->Run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quote(stored), column));
    }
    if (!hasRows) continue;
    // A default applies to new records only: the existing ones keep Null, as
    // Jet left them, and a Yes/No field (which holds no Null) is No.
    DefaultSpec def = ParseDefault(field.defaultValue, KindOfDataType(field.type), field.type);
    // One without a default of its own reads No in them already (the
    // column's default): nothing to write.
    if (field.type == dbBoolean && def.type != DefaultSpec::None)
      settings << QStringLiteral("%1 = 0").arg(Quote(field.name));
    else if (def.type == DefaultSpec::Value && def.value.isValid())
      settings << QStringLiteral("%1 = NULL").arg(Quote(field.name));
  }
  // The existing rows written once for all the columns.
  if (!settings.isEmpty())
    d->Run(QStringLiteral("UPDATE %1 SET %2").arg(Quote(stored), settings.join(QStringLiteral(", "))));
  d->EnsureMetaTables();
  for (const FieldDef& field : fields) SaveFieldMeta(*d, stored, ord++, field);
  t.Commit();
  d->SchemaChanged();
}

void Database::CreateIndex(const QString& table, const IndexDef& index) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QStringList names;
  for (const ColumnInfo& c : info->columns) names.append(c.name);
  CheckIndex(index, names);
  if (info->FindIndex(index.name)) throw MakeError(errObjectExists, index.name);
  bool onCounter = index.fields.size() == 1 && info->rowidAlias >= 0 &&
                   info->byName.Find(index.fields.at(0)) == info->rowidAlias;
  QString stored = info->name;
  int ord = int(info->indexes.size());
  Transaction t(*this);
  if (!onCounter) d->Run(IndexSql(stored, index));
  d->EnsureMetaTables();
  SaveIndexMeta(*d, stored, ord, index);
  t.Commit();
  d->SchemaChanged();
}

void Database::DropTable(const QString& table) {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QString stored = info->name;
  info.reset();
  Transaction t(*this);
  d->Run(QStringLiteral("DROP TABLE %1").arg(Quote(stored)));
  if (d->MetaTablesExist()) {
    d->Run(QStringLiteral("DELETE FROM _kolvane_fields WHERE tbl = ?1"), {stored});
    d->Run(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = ?1"), {stored});
  }
  t.Commit();
  d->SchemaChanged();
}

bool Database::TableExists(const QString& table) const { return d->handle && d->Table(table) != nullptr; }

bool Database::FieldExists(const QString& table, const QString& field) const {
  if (!d->handle) return false;
  auto info = d->Table(table);
  return info && info->byName.Find(field) >= 0;
}

QStringList Database::TableNames() const {
  QStringList names;
  for (const QVariantList& row :
       Rows(*d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
    QString name = row.at(0).toString();
    if (IsUserTable(name)) names.append(name);
  }
  return names;
}

QVector<FieldDef> Database::Fields(const QString& table) const {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QHash<QString, QVariantList> meta;
  if (d->MetaTablesExist())
    for (const QVariantList& row :
         Rows(*d,
              QStringLiteral("SELECT name, type, attributes, size, required, allow_zero, "
                             "default_value, default_type FROM _kolvane_fields WHERE tbl = ?1"),
              {info->name}))
      meta.insert(row.at(0).toString().toLower(), row);
  QVector<FieldDef> fields;
  for (const ColumnInfo& c : info->columns) {
    FieldDef f;
    f.name = c.name;
    auto m = meta.find(c.name.toLower());
    if (m != meta.end()) {
      f.type = m->at(1).toInt();
      f.attributes = m->at(2).toInt();
      f.size = m->at(3).toInt();
      f.required = m->at(4).toInt() != 0;
      f.allowZeroLength = m->at(5).toInt() != 0;
      f.defaultValue = MetaDefault(m->at(6), m->at(7));
    } else {
      f.type = c.dataType;
      bool counter = c.rowidAlias && info->autoIncrement;
      f.attributes = counter                                ? (dbFixedField | dbAutoIncrField)
                     : f.type == dbText || f.type == dbMemo ? dbVariableField
                                                            : dbFixedField;
      qsizetype open = c.decl.indexOf(u'(');
      if (f.type == dbText && open > 0)
        f.size = QStringView(c.decl).mid(open + 1).split(u')').value(0).toInt();
      f.required = c.required;
      if (c.def.type == DefaultSpec::Value) f.defaultValue = c.def.value;
      if (c.def.type == DefaultSpec::Now) f.defaultValue = QStringLiteral("Now()");
      if (c.def.type == DefaultSpec::Today) f.defaultValue = QStringLiteral("Date()");
    }
    if (f.size <= 0) f.size = DaoSize(f.type);
    fields.append(f);
  }
  return fields;
}

QVector<IndexDef> Database::Indexes(const QString& table) const {
  auto info = d->Table(table);
  if (!info) throw MakeError(errNoSuchTable, table);
  QVector<IndexDef> out;
  for (const IndexInfo& i : info->indexes) out.append(i.def);
  return out;
}

}  // namespace db
