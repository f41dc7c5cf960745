// Values: the kind of a column from its declared type, and the
// conversions between the values callers give and read (QVariant, dates,
// booleans as -1/0, currency) and what the file stores, binding included.
// Kept apart from the statements that carry them: the rules of a value
// are the same whichever statement or recordset moves it.
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QTime>
#include <QVariant>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/db.h"
#include "platform/db_internal.h"
#include "platform/vb.h"
#include "platform/vb_internal.h"

namespace db {

namespace internal {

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
  // Each pair of digits copied from the table of "00" to "99", with no
  // division of its own.
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int v = 0; v < 100; ++v) {
      pairs[size_t(2 * v)] = char('0' + v / 10);
      pairs[size_t(2 * v + 1)] = char('0' + v % 10);
    }
    return pairs;
  }();
  auto put2 = [out](int at, int v) { std::memcpy(out + at, kPairs.data() + 2 * v, 2); };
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

QVariant RawCell(sqlite3_value* cell) {
  switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_value_double(cell));
    case SQLITE_TEXT: {
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(cell));
      return QString::fromUtf8(t, sqlite3_value_bytes(cell));
    }
    case SQLITE_BLOB: {
      const char* b = static_cast<const char*>(sqlite3_value_blob(cell));
      return QByteArray(b, sqlite3_value_bytes(cell));
    }
    default:
      return QVariant();
  }
}

QVariant RawColumn(sqlite3_stmt* st, int col) { return RawCell(sqlite3_column_value(st, col)); }

QVariant FromCell(Kind kind, sqlite3_value* cell) {
  if (kind == Kind::Text) {
    // The text pointer is null for Null alone ("" has one): no type query.
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    if (!t) return QVariant();
    return QString::fromUtf8(t, sqlite3_value_bytes(cell));
  }
  int type = sqlite3_value_type(cell);
  if (type == SQLITE_NULL) return QVariant();
  bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
  switch (kind) {
    case Kind::Boolean:
      if (number)
        return QVariant(type == SQLITE_INTEGER ? sqlite3_value_int64(cell) != 0
                                               : sqlite3_value_double(cell) != 0.0);
      break;
    case Kind::Integer:
      if (type == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_value_int64(cell)));
      break;
    case Kind::Real:
    case Kind::Currency:
      if (number) return QVariant(sqlite3_value_double(cell));
      break;
    case Kind::Single:
      if (number) return QVariant(SingleValue(sqlite3_value_double(cell)));
      break;
    case Kind::Date:
      if (type == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        int n = sqlite3_value_bytes(cell);
        QDateTime dt = ParseStoredDate(t, n);
        if (dt.isValid()) return dt;
        return QString::fromUtf8(t, n);
      }
      break;
    case Kind::Text: {
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(cell));
      return QString::fromUtf8(t, sqlite3_value_bytes(cell));
    }
    case Kind::Blob:
    case Kind::Raw:
      break;
  }
  return RawCell(cell);
}

QVariant FromColumn(Kind kind, sqlite3_stmt* st, int col) {
  return FromCell(kind, sqlite3_column_value(st, col));
}

QVariant ThroughDeclaration(const stored::Column* declared, QVariant value) {
  if (!declared || WritesAsStored()) return value;
  return stored::Declared(value, *declared);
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
      RefuseNotANumber(d);
      if (kind == Kind::Currency) {
        // Past the Currency range the field's overflow, as for a Byte or an
        // Integer field, never VB's own (which no caller of the layer catches).
        try {
          return vb::CCur(d);
        } catch (const std::overflow_error&) {
          throw MakeError(errOverflow, fieldName);
        }
      }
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

}  // namespace internal

}  // namespace db
