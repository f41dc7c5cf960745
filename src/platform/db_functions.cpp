// Functions every connection gets: the VB functions that stored list
// formulas and conditions call (with VB's semantics, through src/platform/vb),
// the program's own VAT arithmetic (through src/platform/vatmath), the POLISH
// collation and LIKE; and the guard for statements built from
// stored text, which a firm's file may bring from anywhere.
#include <QDateTime>
#include <QSet>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/clock.h"
#include "platform/db_columnkinds.h"
#include "platform/db_internal.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"

namespace db::internal {
namespace {

QVariant ToVariant(sqlite3_value* v, bool datesAsDateTime) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      int n = sqlite3_value_bytes(v);
      if (datesAsDateTime && LooksLikeStoredDate(t, n)) {
        // An impossible stored date ("2024-13-45") stays the text it is.
        const QDateTime date = ParseStoredDate(t, n);
        if (date.isValid()) return date;
      }
      return QString::fromUtf8(t, n);
    }
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
      return QVariant();
  }
}

void ResultText(sqlite3_context* ctx, const QString& text) {
  // A list column's texts are mostly short and plain (amounts, dates): they
  // go to the engine from the stack, without a byte array made for each.
  constexpr qsizetype kShort = 64;
  if (text.size() <= kShort) {
    char ascii[kShort];
    const QChar* units = text.constData();
    qsizetype n = 0;
    while (n < text.size() && units[n].unicode() < 0x80) {
      ascii[n] = char(units[n].unicode());
      ++n;
    }
    if (n == text.size()) {
      sqlite3_result_text(ctx, ascii, int(n), SQLITE_TRANSIENT);
      return;
    }
  }
  QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The date a value stands for: stored text, or a VB serial date number;
// invalid when it is none or lies outside VB's dates.
QDateTime DateOf(sqlite3_value* v) {
  int type = sqlite3_value_type(v);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return vb::CDate(sqlite3_value_double(v));
  if (type == SQLITE_TEXT) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    int n = sqlite3_value_bytes(v);
    if (LooksLikeStoredDate(t, n)) return ParseStoredDate(t, n);
    return vb::CDate(QString::fromUtf8(t, n));
  }
  return QDateTime();
}

// VB's truth of a value: a number is true unless 0; "True"/"False" and
// number texts by the Polish locale.
bool Truth(sqlite3_value* v, bool* ok) {
  *ok = true;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
      return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
      return sqlite3_value_double(v) != 0.0;
    default: {
      QString t = ToVariant(v, false).toString().trimmed();
      if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
      if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
      const stored::Number d = stored::FromText(t, stored::Kind::None);
      *ok = d.IsNumber();
      return d.IsNumber() && d.Summed() != 0.0;
    }
  }
}

template <typename F>
void Guard(sqlite3_context* ctx, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "unexpected error in a function", -1);
  }
}

void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
    sqlite3_result_value(ctx, argv[0]);
  else if (argc > 1)
    sqlite3_result_value(ctx, argv[1]);
  else
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);  // Nz without a default gives "" in a query
}

void FnIif(sqlite3_context* ctx, int, sqlite3_value** argv) {
  bool ok = true;
  bool truth = Truth(argv[0], &ok);
  if (!ok) {
    sqlite3_result_error(ctx, "Niezgodność typów w IIF", -1);
    return;
  }
  sqlite3_result_value(ctx, truth ? argv[1] : argv[2]);
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1 || argc > 2) {
    sqlite3_result_error(ctx, "wrong number of arguments to function FORMAT()", -1);
    return;
  }
  Guard(ctx, [&] {
    int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
      sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
      return;
    }
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    const double amount = number ? sqlite3_value_double(argv[0]) : 0;
    // Any other value is read once: a stored date as the date it is.
    const QVariant value = number ? QVariant() : ToVariant(argv[0], true);
    QString text;
    if (argc == 1 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
      text = vb::CStr(number ? QVariant(amount) : value);
    } else {
      // A pattern written in the statement is the same on every row: the
      // engine keeps its text with the statement, so a list of many rows
      // reads it once (a pattern from a column is read on each row).
      const auto* kept = static_cast<const QString*>(sqlite3_get_auxdata(ctx, 1));
      QString read;
      if (!kept) {
        read = ToVariant(argv[1], false).toString();
        sqlite3_set_auxdata(ctx, 1, new QString(read), [](void* p) { delete static_cast<QString*>(p); });
        kept = &read;
      }
      text = number ? vb::Format(amount, *kept) : vb::Format(value, *kept);
    }
    // A list column over a number an older version stored out of every
    // bound (1e308, an infinite price) shows the mark, not its digits (a
    // date pattern gives no date for it, and stays empty).
    // So does a text column's number (a line's gross price stored as text).
    // A stored date is a date, within every bound: only another text is
    // read as an amount, which the most common list cell is spared.
    bool outOfBound = number && !stored::InAmountBound(amount);
    if (!text.isEmpty() && value.typeId() == QMetaType::QString) {
      const stored::Number read = stored::FromText(value, stored::Kind::Amount);
      outOfBound = (read.IsNumber() && !read.InBound()) || stored::NamesNotFinite(value.toString());
    }
    if (outOfBound && !text.isEmpty()) {
      ResultText(ctx, stored::OutOfBoundMark());
      return;
    }
    ResultText(ctx, text);
  });
}

void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  Guard(ctx, [&] { sqlite3_result_double(ctx, vb::Val(ToVariant(argv[0], false).toString())); });
}

void FnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return;
  Guard(ctx, [&] {
    double d = 0;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
      d = sqlite3_value_double(argv[0]);
    } else {
      const stored::Number read = stored::FromText(ToVariant(argv[0], false), stored::Kind::None);
      d = read.Summed();
      if (!read.IsNumber()) {
        sqlite3_result_error(ctx, "Niezgodność typów w STR", -1);
        return;
      }
    }
    // A number no amount holds (a declared column's value that is none,
    // LICZBA_ZAPISANA) shows as the mark, never as "Inf" or "1E+20".
    if (!stored::InAmountBound(d)) {
      ResultText(ctx, stored::OutOfBoundMark());
      return;
    }
    ResultText(ctx, vb::Str(d));
  });
}

void FnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guard(ctx, [&] { sqlite3_result_int(ctx, vb::IsNumeric(ToVariant(argv[0], false)) ? -1 : 0); });
}

template <int Part>
void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guard(ctx, [&] {
    QDateTime dt = DateOf(argv[0]);
    if (!dt.isValid()) return;
    QDate d = dt.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
  });
}

void FnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) {
    sqlite3_result_error(ctx, "wrong number of arguments to function DATEDIFF()", -1);
    return;
  }
  Guard(ctx, [&] {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    QDateTime from = DateOf(argv[1]);
    QDateTime to = DateOf(argv[2]);
    if (!from.isValid() || !to.isValid()) return;
    sqlite3_result_int64(ctx, vb::DateDiff(ToVariant(argv[0], false).toString(), from, to));
  });
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, DateTimeText(platform::Now())); }

void FnDate(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, DateText(platform::Today())); }

// The engine's own now ('now' in date(), datetime(), julianday(),
// strftime() and unixepoch(), in any case, and its words CURRENT_DATE,
// CURRENT_TIME and CURRENT_TIMESTAMP in a statement or a column's default)
// is read from the file system layer it opens the file through: each
// connection opens through the system's layer with its clock answered by
// the program's, so every way the engine has to say now says the
// program's moment. The moment in the engine's count: milliseconds since
// noon of 24 November 4714 BC (the Julian day 0), in UTC.
sqlite3_int64 EngineNow() {
  constexpr sqlite3_int64 kJulianEpochToUnixMs = 210866760000000;
  return kJulianEpochToUnixMs + platform::Now().toMSecsSinceEpoch();
}

int ClockNowInt64(sqlite3_vfs*, sqlite3_int64* now) {
  *now = EngineNow();
  return SQLITE_OK;
}

int ClockNow(sqlite3_vfs*, double* now) {
  *now = double(EngineNow()) / 86400000.0;
  return SQLITE_OK;
}

// A number an argument stands for: a number as it is, a text read by the
// Polish locale (a stored price "12,50"; 0 for no number).
double NumberOf(sqlite3_value* v) {
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_value_double(v);
  if (type != SQLITE_TEXT) return 0.0;
  // Finite, as the reader of a text of no kind holds it.
  const stored::Number number = stored::FromText(ToVariant(v, false), stored::Kind::None);
  return number.InBound() ? number.Summed() : 0.0;
}

// NETTO_Z_BRUTTO(gross, rate): the net price of a gross one, unrounded, by
// vat::NettoZBrutto, so that the program's queries and its windows compute
// alike. A rate text is read as vat::Procent reads it ("zw." is 0 %), a
// number rate is the percent. Null gross gives Null.
void FnNettoZBrutto(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Guard(ctx, [&] {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const double procent = sqlite3_value_type(argv[1]) == SQLITE_TEXT
                               ? vat::Procent(ToVariant(argv[1], false).toString())
                               : NumberOf(argv[1]);
    sqlite3_result_double(ctx, vat::NettoZBrutto(NumberOf(argv[0]), procent));
  });
}

// LICZBA_ZAPISANA(value, form, kind): a stored value of a declared number
// column of that form and kind (stored::Form, stored::Kind) as a formula
// over it computes with: the number it is, or that a text an older file
// kept spells ("12,30", "1 234,56", "23.99"), which the engine's own
// arithmetic would read by its leading digits; Null for Null or an empty
// text; and an infinity for a value no number of its kind can be (a text
// that is no number, an infinity, a number past its bound), which the
// engine's * and + carry through and FORMAT, STR and a list's number cell
// show as the mark. (An infinity less itself or times 0 is no number, which
// the engine makes Null: an empty cell, never a wrong figure.)
void FnLiczbaZapisana(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  constexpr double kUnusable = std::numeric_limits<double>::infinity();
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    // The most common value of all, spared any reading.
    if (stored::InAmountBound(sqlite3_value_double(argv[0]))) return sqlite3_result_value(ctx, argv[0]);
    return sqlite3_result_double(ctx, kUnusable);
  }
  Guard(ctx, [&] {
    const stored::Column column{stored::Form(sqlite3_value_int(argv[1])),
                                stored::Kind(sqlite3_value_int(argv[2]))};
    const QVariant read = stored::Declared(ToVariant(argv[0], false), column);
    if (read.isNull()) return sqlite3_result_null(ctx);
    if (stored::IsUnusable(read)) return sqlite3_result_double(ctx, kUnusable);
    if (read.typeId() == QMetaType::LongLong) return sqlite3_result_int64(ctx, read.toLongLong());
    // The number, or the text in the program's form a column kept as text
    // gives, as the layer hands either out.
    const stored::Number number = stored::FromLayer(read);
    sqlite3_result_double(ctx, number.InBound() ? number.Summed() : kUnusable);
  });
}

struct Registration {
  const char* name;
  int argc;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

const Registration kFunctions[] = {
    {"NZ", 1, FnNz, true},
    {"NZ", 2, FnNz, true},
    {"IIF", 3, FnIif, true},
    {"FORMAT", -1, FnFormat, true},
    {"VAL", 1, FnVal, true},
    {"STR", 1, FnStr, true},
    {"ISNUMERIC", 1, FnIsNumeric, true},
    {"YEAR", 1, FnDatePart<0>, true},
    {"MONTH", 1, FnDatePart<1>, true},
    {"DAY", 1, FnDatePart<2>, true},
    {"DATEDIFF", -1, FnDateDiff, true},
    {"NOW", 0, FnNow, false},
    {"DATE", 0, FnDate, false},
    {"NETTO_Z_BRUTTO", 2, FnNettoZBrutto, true},
    {"LICZBA_ZAPISANA", 3, FnLiczbaZapisana, true},
    {"like", 2, LikeFunction, true},
    {"like", 3, LikeFunction, true},
};

// Functions a statement from stored text may call: ours, and SQLite's
// built-ins that only compute a value from their arguments.
const QSet<QString>& AllowedFunctions() {
  static const QSet<QString> names = {
      // ours
      "format", "val", "str", "isnumeric", "iif", "nz", "year", "month", "day", "datediff", "now", "date",
      "netto_z_brutto", "liczba_zapisana",
      // SQLite's pure functions
      "abs", "char", "coalesce", "glob", "hex", "ifnull", "instr", "length", "like", "likelihood", "likely",
      "lower", "ltrim", "max", "min", "nullif", "quote", "replace", "round", "rtrim", "soundex", "substr",
      "substring", "trim", "typeof", "unicode", "unlikely", "upper", "time", "datetime", "julianday",
      "strftime", "count", "sum", "total", "avg", "group_concat", "ceil", "ceiling", "floor", "trunc", "mod",
      "pow", "power", "sqrt", "exp", "ln", "log", "log10", "log2", "pi", "sign"};
  return names;
}

}  // namespace

void RegisterFunctions(sqlite3* handle) {
  sqlite3_create_collation_v2(handle, "POLISH", SQLITE_UTF8, nullptr, CollatePolish, nullptr);
  for (const Registration& r : kFunctions) {
    int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(handle, r.name, r.argc, flags, nullptr, r.fn, nullptr, nullptr, nullptr);
  }
}

const char* ProgramClockVfs() {
  // Registered once, beside (not instead of) the system's layer; its name
  // is what each connection opens with.
  static const char* const name = [] {
    static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr);
    vfs.zName = "kolvane-clock";
    vfs.pNext = nullptr;
    vfs.xCurrentTime = ClockNow;
    if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = ClockNowInt64;
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

int StoredTextAuthorizer(void*, int action, const char*, const char* b, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      return b && AllowedFunctions().contains(QString::fromUtf8(b).toLower()) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

}  // namespace db::internal

namespace db::internal {

bool StartsSqlName(QChar c) { return c.isLetter() || c == u'_'; }
bool InSqlName(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The name at `at` (plain, or quoted by "", [] or ``), its end after it.
QString SqlNameAt(const QString& text, qsizetype at, qsizetype* end) {
  const QChar open = text[at];
  if (open == u'"' || open == u'[' || open == u'`') {
    const qsizetype close = ClosingQuote(text, at);
    QString name = text.mid(at + 1, close - at - 1);
    if (open != u'[') name.replace(QString(2, open), QString(open));
    *end = std::min(close + 1, text.size());
    return name;
  }
  qsizetype i = at;
  while (i < text.size() && InSqlName(text[i])) ++i;
  *end = i;
  return text.mid(at, i - at);
}

bool OpensSqlName(QChar c) { return StartsSqlName(c) || c == u'"' || c == u'[' || c == u'`'; }

}  // namespace db::internal

namespace db {
namespace {

qsizetype SkipSpace(const QString& text, qsizetype i) {
  while (i < text.size() && text[i].isSpace()) ++i;
  return i;
}

}  // namespace

using internal::InSqlName;
using internal::OpensSqlName;
using internal::SqlNameAt;

QString ReadingDeclaredNumbers(const QString& expression, const QString& table) {
  if (!DeclaredNumberHook) return expression;
  QString out;
  out.reserve(expression.size() + 32);
  const qsizetype n = expression.size();
  // The word before a name: a name after AS, FROM or JOIN names no column.
  QString before;
  qsizetype copied = 0;  // expression[copied, i) is still to be copied to out
  qsizetype i = 0;
  qsizetype references = 0, read = 0;
  QString lone;  // the last column read
  while (i < n) {
    const QChar c = expression[i];
    if (c == u'\'') {  // a text literal, '' inside it
      i = std::min(internal::ClosingQuote(expression, i) + 1, n);
      before.clear();
      continue;
    }
    if (expression.mid(i, 2) == u"--" || expression.mid(i, 2) == u"/*") {  // a comment
      const bool line = expression[i + 1] == u'-';
      const qsizetype close = expression.indexOf(line ? QStringLiteral("\n") : QStringLiteral("*/"), i + 2);
      i = close < 0 ? n : close + (line ? 1 : 2);
      continue;
    }
    if (c.isDigit() || ((c == u':' || c == u'@' || c == u'$' || c == u'?') && i + 1 < n)) {
      // A number (1e5, 100.0) or a parameter (:name, ?1) holds no column.
      for (++i; i < n && (InSqlName(expression[i]) || expression[i] == u'.'); ++i) {
      }
      before.clear();
      continue;
    }
    if (!OpensSqlName(c)) {
      if (!c.isSpace()) before.clear();
      ++i;
      continue;
    }
    const qsizetype start = i;
    qsizetype end = 0;
    QString qualifier;
    QString name = SqlNameAt(expression, i, &end);
    qsizetype next = SkipSpace(expression, end);
    if (next < n && expression[next] == u'.') {
      const qsizetype after = SkipSpace(expression, next + 1);
      if (after < n && OpensSqlName(expression[after])) {
        qualifier = name;
        name = SqlNameAt(expression, after, &end);
        next = SkipSpace(expression, end);
      }
    }
    i = end;
    const bool call = next < n && expression[next] == u'(';
    const QString word = before;
    before = qualifier.isEmpty() ? name.toUpper() : QString();
    if (call || word == u"AS" || word == u"FROM" || word == u"JOIN") continue;
    ++references;
    const std::optional<stored::Column> declared =
        DeclaredNumberHook(qualifier.isEmpty() ? table : qualifier, name);
    if (!declared) continue;
    ++read;
    lone = expression.mid(start, end - start);
    out += QStringView(expression).mid(copied, start - copied);
    out += QStringLiteral("LICZBA_ZAPISANA(%1, %2, %3)")
               .arg(QStringView(expression).mid(start, end - start))
               .arg(int(declared->form))
               .arg(int(declared->kind));
    copied = end;
  }
  // A formula that is a declared column alone is read by the layer itself,
  // which knows the column its field comes from.
  if (read == 0 || (references == 1 && read == 1 && expression.trimmed() == lone)) return expression;
  out += QStringView(expression).mid(copied);
  return out;
}

}  // namespace db
