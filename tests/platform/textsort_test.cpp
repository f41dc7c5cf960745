// Sort keys of the Polish comparison: a sort over precomputed weights must
// order texts exactly as comparing them one pair at a time does.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "platform/db.h"
#include "platform/textsort.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(TextSortWeights, OrderEveryPairAsCompareText) {
  // Case and Polish letters, prefixes and trailing blanks, digits and the
  // currency sort forms, characters beyond Latin (Cyrillic, CJK, a pair of
  // surrogates), a lone surrogate and an embedded nul.
  const QStringList texts = {"",
                             "a",
                             "A",
                             "ą",
                             "Ą",
                             "ab",
                             "abc",
                             "abc ",
                             "é",
                             "e",
                             "ę",
                             "Łódź",
                             "łódź",
                             "lodz",
                             "Żuk",
                             "źdźbło",
                             "zebra",
                             "Towar żółty nr 10",
                             "Towar żółty nr 9",
                             "00000000000000001234,500",
                             "&99999999999999998765,499",
                             "Жук",
                             "жук",
                             "漢字",
                             QString::fromUcs4(U"\U0001F600x"),
                             QString(QChar(0xD800)) + "a",
                             QString("a") + QChar(0) + "b",
                             "ǅ",
                             "ǆ"};
  std::vector<std::vector<uint32_t>> keys;
  for (const QString& t : texts) {
    std::vector<uint32_t> w;
    db::AppendSortWeights(t, w);
    keys.push_back(std::move(w));
  }
  for (int i = 0; i < texts.size(); ++i) {
    for (int j = 0; j < texts.size(); ++j) {
      const int byKey = keys[size_t(i)] < keys[size_t(j)] ? -1 : keys[size_t(j)] < keys[size_t(i)] ? 1 : 0;
      EXPECT_EQ(byKey, Sign(db::CompareText(texts[i], texts[j])))
          << texts[i].toStdString() << " / " << texts[j].toStdString();
    }
  }
  // The same weights as byte pairs; a text with a weight of 2^16 or more
  // says so.
  for (int i = 0; i < texts.size(); ++i) {
    const std::vector<uint32_t>& w = keys[size_t(i)];
    const bool small = std::all_of(w.begin(), w.end(), [](uint32_t x) { return x < 0x10000; });
    std::vector<unsigned char> bytes(2 * size_t(texts[i].size()) + 1, 0xEE);
    const qsizetype written = db::WriteSortBytes(texts[i], bytes.data());
    if (!small) {
      EXPECT_EQ(written, -1) << texts[i].toStdString();
      continue;
    }
    ASSERT_EQ(written, qsizetype(2 * w.size())) << texts[i].toStdString();
    EXPECT_EQ(bytes[size_t(written)], 0xEE);
    for (size_t k = 0; k < w.size(); ++k)
      EXPECT_EQ(bytes[2 * k] * 256 + bytes[2 * k + 1], int(w[k])) << texts[i].toStdString();
  }
}

TEST(TextSortWeights, AppendsAfterWhatIsThere) {
  std::vector<uint32_t> w;
  db::AppendSortWeights("ab", w);
  const size_t first = w.size();
  db::AppendSortWeights("AB", w);
  ASSERT_EQ(first, 2u);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_TRUE(std::equal(w.begin(), w.begin() + 2, w.begin() + 2));
}

}  // namespace
