// Work split into parts done side by side: every item once, each part's in
// order and the parts in the order of their items; a part's exception is
// thrown to the caller once every part has ended.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/inparts.h"

namespace {

TEST(InParts, EveryItemOnceEachPartInOrder) {
  const int cores = UsableCores();
  const struct {
    qsizetype count, least;
    int most, parts;
  } cases[] = {
      {0, 10, 4, 1},
      {9, 10, 4, 1},
      {25, 10, 4, std::min(2, cores)},
      {1000, 10, 4, std::min(4, cores)},
      {1001, 1, 3, std::min(3, cores)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(PartsFor(c.count, c.least, c.most), c.parts);
    std::vector<int> seen(size_t(c.count), -1);
    std::vector<std::pair<qsizetype, qsizetype>> ranges(size_t(c.parts), {-1, -1});
    InParts(c.count, c.least, c.most, [&](int part, qsizetype from, qsizetype to) {
      ranges[size_t(part)] = {from, to};
      for (qsizetype i = from; i < to; ++i) seen[size_t(i)] = part;
    });
    qsizetype next = 0;
    for (const auto& [from, to] : ranges) {
      EXPECT_EQ(from, next);
      next = to;
    }
    EXPECT_EQ(next, c.count);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    for (int part : seen) EXPECT_GE(part, 0);
  }
}

TEST(InParts, APartsExceptionReachesTheCallerAfterEveryPartEnded) {
  std::atomic<int> ended{0};
  const int parts = PartsFor(4000, 1000, 4);
  EXPECT_THROW(InParts(4000, 1000, 4,
                       [&](int part, qsizetype, qsizetype) {
                         if (part == parts - 1) throw std::runtime_error("zepsuty");
                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                         ++ended;
                       }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), parts - 1);
}

}  // namespace
