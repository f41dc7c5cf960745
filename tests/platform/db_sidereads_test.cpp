// A table read in parts side by side on connections of their own: the
// parts together are the table read at once, in the order of the rows'
// numbers; nothing is started where the side connections would read other
// rows than the caller's; a part that fails makes the whole read fail.
#include <gtest/gtest.h>
#include <sched.h>

#include <QStringList>
#include <stdexcept>
#include <vector>

#include "db_fixture.h"
#include "platform/db_sidereads.h"
#include "platform/inparts.h"

namespace {

using dbfixture::DbTest;

const QString kRange = "SELECT id, nazwa FROM towar WHERE rowid BETWEEN ? AND ?";

class SideReadsTest : public DbTest {
 protected:
  // Rows numbered with gaps, and with `far` one more far past the rest.
  void Store(int rows, bool far = true) {
    CreateTowar();
    db::Transaction t(*db_);
    for (int i = 1; i <= rows; ++i)
      db_->Execute("INSERT INTO towar (id, nazwa, jm) VALUES (?, ?, 'szt')", {i * 3, QString("t%1").arg(i)});
    if (far)
      db_->Execute("INSERT INTO towar (id, nazwa, jm) VALUES (?, 'ostatni', 'szt')", {qint64(1) << 40});
    t.Commit();
  }

  // What each part read, "id:name" in its order.
  struct Read {
    std::vector<QStringList> parts = std::vector<QStringList>(8);
    db::SidePart Into() {
      return [this](int part, db::Recordset& rows) {
        for (; !rows.Eof(); rows.MoveNext())
          parts[size_t(part)] << rows.Field(0).toString() + ":" + rows.Field(1).toString();
      };
    }
    QStringList All(int count) const {
      QStringList out;
      for (int i = 0; i < count; ++i) out += parts[size_t(i)];
      return out;
    }
  };
};

TEST_F(SideReadsTest, ThePartsTogetherAreTheTableInTheOrderOfItsRowNumbers) {
  if (UsableCores() < 2) GTEST_SKIP() << "one core: nothing is read side by side";
  Store(3000);
  const QStringList whole = Column("SELECT id || ':' || nazwa FROM towar ORDER BY rowid");
  // The parts split the span of the numbers: the first holds every row
  // but the far one, the last holds that one, any between hold none.
  for (int most : {2, 4}) {
    SCOPED_TRACE(most);
    Read read;
    const db::SideRead side = db::ReadSideBySide(*db_, "towar", kRange, {}, 100, most, read.Into());
    ASSERT_EQ(side.parts, std::min<int>(most, UsableCores()));
    ASSERT_TRUE(side.whole);
    EXPECT_EQ(read.All(side.parts), whole);
  }
  // The caller's own place-holders come first.
  Read read;
  const db::SideRead side = db::ReadSideBySide(
      *db_, "towar", "SELECT id, nazwa FROM towar WHERE nazwa LIKE ? AND rowid BETWEEN ? AND ?", {"t1%"}, 100,
      2, read.Into());
  ASSERT_TRUE(side.whole);
  EXPECT_EQ(read.All(side.parts),
            Column("SELECT id || ':' || nazwa FROM towar WHERE nazwa LIKE 't1%' ORDER BY rowid"));
}

TEST_F(SideReadsTest, NothingStartsWhereTheSideConnectionsWouldReadOtherRows) {
  Store(50, false);  // numbers 3 to 150
  {
    // The caller's transaction: its writes are its own until committed.
    db::Transaction t(*db_);
    db_->Execute("DELETE FROM towar WHERE id < 30");
    Read read;
    const db::SideRead side = db::ReadSideBySide(*db_, "towar", kRange, {}, 1, 4, read.Into());
    EXPECT_EQ(side.parts, 0);
    EXPECT_FALSE(side.whole);
  }
  // Too few row numbers for two parts of the least size.
  Read read;
  const db::SideRead side = db::ReadSideBySide(*db_, "towar", kRange, {}, 100, 4, read.Into());
  EXPECT_EQ(side.parts, 0);
  if (UsableCores() >= 2) {
    const db::SideRead two = db::ReadSideBySide(*db_, "towar", kRange, {}, 74, 4, read.Into());
    EXPECT_EQ(two.parts, 2);
    EXPECT_TRUE(two.whole);
  }
  // An empty table.
  db_->Execute("DELETE FROM towar");
  const db::SideRead none = db::ReadSideBySide(*db_, "towar", kRange, {}, 1, 4, read.Into());
  EXPECT_EQ(none.parts, 0);
}

TEST_F(SideReadsTest, APartThatFailsFailsTheRead) {
  if (UsableCores() < 2) GTEST_SKIP() << "one core: nothing is read side by side";
  Store(1000);
  const struct {
    const char* name;
    QString sql;
    db::SidePart part;
  } cases[] = {
      {"the part throws", kRange,
       [](int part, db::Recordset&) {
         if (part == 1) throw std::runtime_error("zepsuty");
       }},
      {"the statement names no column there is", "SELECT nie_ma FROM towar WHERE rowid BETWEEN ? AND ?",
       [](int, db::Recordset&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const db::SideRead side = db::ReadSideBySide(*db_, "towar", c.sql, {}, 10, 2, c.part);
    ASSERT_EQ(side.parts, 2);
    EXPECT_FALSE(side.whole);
  }
}

// This thread held to one core of those it may run on, as `taskset -c`
// holds a program; the cores it had are given back at the end.
class OneCore {
 public:
  OneCore() {
    CPU_ZERO(&had_);
    ok_ = sched_getaffinity(0, sizeof had_, &had_) == 0;
    if (!ok_) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &had_)) {
        CPU_SET(cpu, &one);
        break;
      }
    ok_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneCore() {
    if (ok_) sched_setaffinity(0, sizeof had_, &had_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  bool Ok() const { return ok_; }

 private:
  cpu_set_t had_;
  bool ok_ = false;
};

TEST_F(SideReadsTest, OnOneCoreTheReadIsOneConnectionTheCallers) {
  Store(3000);
  int parts = 0;
  {
    OneCore one;
    ASSERT_TRUE(one.Ok());
    EXPECT_EQ(UsableCores(), 1);
    // A machine of many cores: its count is not what the process may use.
    EXPECT_EQ(PartsFor(100000, 10, 8), 1);
    Read read;
    const db::SideRead side = db::ReadSideBySide(*db_, "towar", kRange, {}, 100, 8, read.Into());
    // No side connection: the caller reads on its own.
    EXPECT_EQ(side.parts, 0);
    EXPECT_TRUE(read.All(8).isEmpty());
    InParts(100000, 10, 8, [&](int, qsizetype, qsizetype) { ++parts; });
  }
  EXPECT_EQ(parts, 1);
  // Given back its cores, the process splits the read again.
  if (UsableCores() >= 2) {
    Read read;
    EXPECT_EQ(db::ReadSideBySide(*db_, "towar", kRange, {}, 100, 2, read.Into()).parts, 2);
  }
}

}  // namespace
