// The check of a company file's schema before the program uses it: a file
// can come from anywhere (an accountant's copy, a backup from another
// computer), and whatever its schema holds runs on the program's own saves.
#include <sqlite3.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db::internal {

namespace {

// One statement over the open file; an engine error becomes the program's
// error (a locked file says so, anything else cannot be opened).
class Query {
 public:
  Query(sqlite3* handle, const QString& path, const char* sql) : handle_(handle), path_(path) {
    Check(sqlite3_prepare_v2(handle, sql, -1, &st_, nullptr));
  }
  ~Query() { sqlite3_finalize(st_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  void Bind(const QString& text) {
    sqlite3_reset(st_);
    const QByteArray utf8 = text.toUtf8();
    Check(sqlite3_bind_text(st_, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
  }
  bool Next() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Check(rc);
    return false;
  }
  QString Text(int col) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, col)));
  }
  bool IsNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
  qint64 Int(int col) const { return sqlite3_column_int64(st_, col); }

 private:
  void Check(int rc) {
    if (rc == SQLITE_OK) return;
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
    const int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) Raise(MakeError(errLocked, QString(), message));
    throw MakeError(errCannotOpen, path_, message);
  }

  sqlite3* handle_;
  QString path_;
  sqlite3_stmt* st_ = nullptr;
};

// ---- The table statements' words -------------------------------------------

// A view into the statement: a word as written (compared without case), a
// name or string between its quotes (doubled quotes left as they are).
struct Token {
  enum Kind { Word, Name, String, Number, Symbol } kind;
  QStringView text;
};

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

// Splits a statement as SQLite reads it: names in "", `` or [], strings in
// '', comments left out. Only what the check below compares needs to be
// exact; anything unexpected simply makes the table foreign.
QVector<Token> Tokenize(QStringView sql) {
  QVector<Token> tokens;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql.at(i);
    if (c.isSpace()) {
      ++i;
    } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
      while (i < n && sql.at(i) != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'"' || c == u'`' || c == u'\'' || c == u'[') {
      const qsizetype start = i + 1;
      i = ClosingQuote(sql, i);
      tokens.append({c == u'\'' ? Token::String : Token::Name, sql.sliced(start, qMin(i, n) - start)});
      ++i;
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
      const qsizetype start = i;
      while (i < n &&
             (sql.at(i).isLetterOrNumber() || sql.at(i) == u'.' ||
              ((sql.at(i) == u'+' || sql.at(i) == u'-') && (sql.at(i - 1) == u'e' || sql.at(i - 1) == u'E'))))
        ++i;
      tokens.append({Token::Number, sql.sliced(start, i - start)});
    } else if (IsWordChar(c)) {
      const qsizetype start = i;
      while (i < n && IsWordChar(sql.at(i))) ++i;
      const QStringView word = sql.sliced(start, i - start);
      // A blob literal is a string to this check.
      if (word.compare(u"X", Qt::CaseInsensitive) == 0 && i < n && sql.at(i) == u'\'') continue;
      tokens.append({Token::Word, word});
    } else {
      static const char* const kPairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>", "->"};
      qsizetype length = 1;
      for (const char* pair : kPairs)
        if (i + 1 < n && c == QLatin1Char(pair[0]) && sql.at(i + 1) == QLatin1Char(pair[1])) length = 2;
      tokens.append({Token::Symbol, sql.sliced(i, length)});
      i += length;
    }
  }
  return tokens;
}

bool Same(const Token& a, Token::Kind kind, QStringView text) {
  return a.kind == kind &&
         a.text.compare(text, kind == Token::Word ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

bool Is(const QVector<Token>& t, qsizetype at, Token::Kind kind, QStringView text = {}) {
  return at < t.size() && (text.isNull() ? t.at(at).kind == kind : Same(t.at(at), kind, text));
}

// The constraints the schema layer writes for a text field:
// CHECK(length("f") <= n) and CHECK(length("f") <> 0), and the older
// CHECK("f" <> ''). Returns the tokens' count, 0 for anything else.
qsizetype OwnCheck(const QVector<Token>& t, qsizetype at) {
  if (!Is(t, at, Token::Symbol, u"(")) return 0;
  if (Is(t, at + 1, Token::Word, u"LENGTH") && Is(t, at + 2, Token::Symbol, u"(") &&
      Is(t, at + 3, Token::Name) && Is(t, at + 4, Token::Symbol, u")") && Is(t, at + 6, Token::Number) &&
      Is(t, at + 7, Token::Symbol, u")")) {
    if (Is(t, at + 5, Token::Symbol, u"<=")) return 8;
    if (Is(t, at + 5, Token::Symbol, u"<>") && t.at(at + 6).text == u"0") return 8;
    return 0;
  }
  if (Is(t, at + 1, Token::Name) && Is(t, at + 2, Token::Symbol, u"<>") &&
      Is(t, at + 3, Token::String, u"") && Is(t, at + 4, Token::Symbol, u")"))
    return 5;
  return 0;
}

// A default the schema layer writes: a literal, or the current time or day
// in the one form it uses. Returns the tokens' count, 0 for anything else.
qsizetype OwnDefault(const QVector<Token>& t, qsizetype at) {
  if (at >= t.size()) return 0;
  qsizetype sign = Is(t, at, Token::Symbol, u"-") || Is(t, at, Token::Symbol, u"+") ? 1 : 0;
  if (Is(t, at + sign, Token::Number)) return sign + 1;
  if (sign) return 0;
  if (Is(t, at, Token::String)) return 1;
  for (QStringView word : {u"NULL", u"TRUE", u"FALSE"})
    if (Is(t, at, Token::Word, word)) return 1;
  static const QString kOwnText[] = {QString::fromLatin1(kNowSql), QString::fromLatin1(kTodaySql)};
  static const QVector<Token> kOwn[] = {Tokenize(kOwnText[0]), Tokenize(kOwnText[1])};
  for (const QVector<Token>& expected : kOwn) {
    bool same = at + expected.size() <= t.size();
    for (qsizetype k = 0; same && k < expected.size(); ++k)
      same = Same(t.at(at + k), expected.at(k).kind, expected.at(k).text);
    if (same) return expected.size();
  }
  return 0;
}

// Why a table's statement holds code the program never writes: a CHECK
// other than its own, a default that is an expression, a generated column,
// or a conflict clause (which would silently drop or replace saved rows).
QString ForeignTableClause(const QString& sql) {
  const QVector<Token> t = Tokenize(sql);
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t.at(i).kind != Token::Word) continue;
    const Token& word = t.at(i);
    if (Same(word, Token::Word, u"CHECK")) {
      const qsizetype length = OwnCheck(t, i + 1);
      if (length == 0) return QStringLiteral("CHECK");
      i += length;
    } else if (Same(word, Token::Word, u"DEFAULT")) {
      const qsizetype length = OwnDefault(t, i + 1);
      if (length == 0) return QStringLiteral("DEFAULT");
      i += length;
    } else if (Same(word, Token::Word, u"AS") || Same(word, Token::Word, u"GENERATED") ||
               Same(word, Token::Word, u"ON")) {
      return word.text.toString();
    }
  }
  return QString();
}

[[noreturn]] void Refuse(const QString& path, const QString& what) {
  throw WithDetail(errCannotOpen,
                   QStringLiteral("Plik '%1' zawiera obiekty, których program nie tworzy. "
                                  "Ze względów bezpieczeństwa plik nie zostanie otwarty.")
                       .arg(path),
                   what);
}

}  // namespace

void RefuseForeignSchema(sqlite3* handle, const QString& path) {
  // What the engine itself made of the schema: its tables and views and
  // their indexes as it parsed them, whatever the schema table's rows say.
  QStringList tables;
  QSet<QString> objects;  // "table name" and "index name", as the rows must say
  {
    Query list(handle, path, "SELECT schema, name, type, wr FROM pragma_table_list");
    while (list.Next()) {
      if (list.Text(0) != u"main" || list.Text(1) == u"sqlite_schema") continue;
      if (list.Text(2) != u"table" || list.Int(3) != 0) Refuse(path, list.Text(2) + u' ' + list.Text(1));
      tables.append(list.Text(1));
      objects.insert(QStringLiteral("table ") + list.Text(1));
    }
  }
  Query columns(handle, path, "SELECT count(*) FROM pragma_table_xinfo(?1, 'main') WHERE hidden <> 0");
  Query indexes(handle, path, "SELECT name, partial FROM pragma_index_list(?1, 'main')");
  Query keys(handle, path, "SELECT count(*) FROM pragma_index_xinfo(?1, 'main') WHERE cid = -2");
  for (const QString& table : tables) {
    columns.Bind(table);
    if (columns.Next() && columns.Int(0) != 0) Refuse(path, QStringLiteral("generated column in ") + table);
    indexes.Bind(table);
    while (indexes.Next()) {
      const QString index = indexes.Text(0);
      if (indexes.Int(1) != 0) Refuse(path, QStringLiteral("partial index ") + index);
      keys.Bind(index);
      if (keys.Next() && keys.Int(0) != 0) Refuse(path, QStringLiteral("index on an expression ") + index);
      objects.insert(QStringLiteral("index ") + index);
    }
  }
  // Every row of the schema table is run by the engine whatever its type
  // says, so each one must be one of those objects, written as the engine
  // writes a table or an index; a row more (a trigger, however its type is
  // spelt) refuses the file.
  qsizetype rows = 0;
  Query schema(handle, path, "SELECT type, name, sql FROM main.sqlite_schema");
  while (schema.Next()) {
    ++rows;
    const QString type = schema.Text(0);
    const QString name = schema.Text(1);
    const QString sql = schema.Text(2);
    if (!objects.contains(type + u' ' + name)) Refuse(path, type + u' ' + name);
    bool own = false;
    if (type == u"table")
      own = sql.startsWith(QLatin1StringView("CREATE TABLE ")) && ForeignTableClause(sql).isEmpty();
    else if (schema.IsNull(2))
      own = name.startsWith(QLatin1StringView("sqlite_autoindex_"));
    else
      own = sql.startsWith(QLatin1StringView("CREATE INDEX ")) ||
            sql.startsWith(QLatin1StringView("CREATE UNIQUE INDEX "));
    if (!own) Refuse(path, type + u' ' + name + QStringLiteral(": ") + sql.left(200));
  }
  if (rows != objects.size())
    Refuse(path, QStringLiteral("%1 schema rows for %2 objects").arg(rows).arg(objects.size()));
}

}  // namespace db::internal
