// Statements: the SQL text a statement is prepared from (quoted names,
// the Jet keywords rewritten), the prepared statement with its column
// facts, and the connection's cache of them (Acquire, Release, Bind,
// Step, Run). Every query and write of the layer passes here, so this
// file holds the one path a statement takes from text to the engine.
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/db.h"
#include "platform/db_columnkinds.h"
#include "platform/db_internal.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"

namespace db {

namespace internal {

// ---- Names and SQL text ------------------------------------------------------

QString Quote(const QString& identifier) {
  QString q = identifier;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

namespace {

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

}  // namespace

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

qsizetype ClosingQuote(QStringView s, qsizetype at) {
  const QChar close = s.at(at) == u'[' ? QChar(u']') : s.at(at);
  for (qsizetype i = at + 1; i < s.size(); ++i) {
    if (s.at(i) != close) continue;
    if (close != u']' && i + 1 < s.size() && s.at(i + 1) == close) {
      ++i;
      continue;
    }
    return i;
  }
  return s.size();
}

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
      i = std::min(ClosingQuote(sql, i) + 1, n);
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
  declared.clear();
  for (int i = 0; i < n; ++i) {
    kinds[i] = KindFromDecltype(sqlite3_column_decltype(st, i));
    names.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    if (!DeclaredNumberHook) continue;
    // A column read straight from a stored table (not computed) is read by
    // its table's declaration.
    const char* table = sqlite3_column_table_name(st, i);
    const char* origin = sqlite3_column_origin_name(st, i);
    const char* schema = sqlite3_column_database_name(st, i);
    if (!table || !origin || !schema || std::strcmp(schema, "main") != 0) continue;
    std::optional<stored::Column> column =
        DeclaredNumberHook(QString::fromUtf8(table), QString::fromUtf8(origin));
    if (!column) continue;
    declared.resize(size_t(n));
    declared[size_t(i)] = column;
  }
  index.Build(names);
}

}  // namespace internal

using namespace internal;

// ---- The statement cache -----------------------------------------------------

Stmt* Database::Impl::Acquire(const QString& sql, bool storedText) {
  if (!handle) throw MakeError(errCannotOpen, path);
  BeforeStatement(sql);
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
  const QString rewritten = RewriteJetSql(sql, storedText);
  // An UPDATE's checked values judged as the engine works them out; should
  // the engine refuse the judging text, the statement is taken as written.
  std::optional<JudgedUpdate> judged = storedText ? std::nullopt : JudgingAssignments(rewritten);
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  QVector<int> owned;
  int rc = SQLITE_OK;
  // The text the statement was prepared from, which the tail points into.
  QByteArray utf8;
  for (;;) {
    utf8 = (judged ? judged->sql : rewritten).toUtf8();
    storedPrepare = storedText;
    preparedReads.clear();
    preparedWrites.clear();
    preparedUpdates.clear();
    deletePrepare =
        !storedText && QStringView(sql).mid(SkipBlanks(sql, 0), 6).startsWith(u"delete", Qt::CaseInsensitive);
    owned.clear();
    ownedPrepare = &owned;
    ownedTriggerWrites.clear();
    replacePrepare = !storedText && ReplacesRows(sql);
    addColumnPrepare = !storedText && AddsColumn(sql);
    rc =
        sqlite3_prepare_v3(handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (lockWaitTold) LockWaitEnded();
    storedPrepare = false;
    deletePrepare = false;
    replacePrepare = false;
    addColumnPrepare = false;
    ownedPrepare = nullptr;
    if (rc == SQLITE_OK || !judged) break;
    sqlite3_finalize(st);
    st = nullptr;
    judged.reset();
  }
  if (rc != SQLITE_OK) {
    ownedTriggerWrites.clear();
    Error e = ErrorFromSqlite(handle, rc, storedText);
    sqlite3_finalize(st);
    Raise(e);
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
  if (!ownedTriggerWrites.empty()) NoteTriggerReplaces(this, owned);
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
  s->writes = std::move(preparedWrites);
  preparedWrites.clear();
  s->updates = std::move(preparedUpdates);
  preparedUpdates.clear();
  if (judged) {
    s->judgedTarget = std::move(judged->target);
    s->judged = std::move(judged->columns);
  }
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
  for (int i = 0; i < n; ++i) {
    const QVariant& value = params.at(i);
    if (!s->readOnly && value.typeId() == QMetaType::Double) RefuseNotANumber(value.toDouble());
    BindValue(s->st, i + 1, value);
  }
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

bool Database::Impl::Step(Stmt* s, bool storedText, bool reservedInsert, qint64* work, OwnRow own) {
  if (!reserved.isEmpty() && !s->readOnly && !reservedInsert && !flushing) FlushCounters();
  if (!s->owned.isEmpty()) CheckOwned(s);
  if (!s->readOnly) ArmValueCheck(s, own);
  int rc = storedText ? StepStored(handle, s->st, work) : sqlite3_step(s->st);
  if (lockWaitTold) LockWaitEnded();
  LockWaitStepDone(rc);
  const bool refused = boundsActive && EndValueCheck();
  if (ownedInsert >= 0) CheckOwnedInserts(s);
  if (refused) RefuseStep(s);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Error e = ErrorFromSqlite(handle, rc, storedText);
  sqlite3_reset(s->st);
  // The engine rolled the transaction back, with any refused row in it.
  if (sqlite3_get_autocommit(handle)) {
    depth = 0;
    ValueCheckRolledBack(0);
  }
  Raise(e);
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

}  // namespace db
