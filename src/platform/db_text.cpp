// Text comparison of the company database: case-blind, Polish alphabetical
// order (a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż).
// Every TEXT column is declared with the collation POLISH, and LIKE folds the
// same way, so that "fv/1" finds "FV/1" as it did in the old files.
//
// Each code point gets a weight; two texts compare by their weights from the
// left, a shorter text first. Case variants share a weight; other accented
// Latin letters sort right after their base letter but stay distinct.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

#include "platform/db_internal.h"
#include "platform/textsort.h"

namespace db {
namespace {

constexpr char32_t kTableSize = 0x250;  // Basic Latin to Latin Extended-B
constexpr uint32_t kLetterBase = 0x1000;
constexpr uint32_t kLetterStep = 64;
constexpr uint32_t kOtherLetter = 0x3000;
constexpr uint32_t kBeyond = 0x10000;

struct Weights {
  std::array<uint32_t, kTableSize> w{};
  Weights() {
    const char32_t alphabet[] = {U'a', U'ą', U'b', U'c', U'ć', U'd', U'e', U'ę', U'f', U'g', U'h', U'i',
                                 U'j', U'k', U'l', U'ł', U'm', U'n', U'ń', U'o', U'ó', U'p', U'q', U'r',
                                 U's', U'ś', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'ź', U'ż'};
    std::array<uint32_t, kTableSize> letter{};  // weight of a folded letter of the alphabet, 0 none
    for (size_t i = 0; i < std::size(alphabet); ++i)
      letter[alphabet[i]] = kLetterBase + uint32_t(i) * kLetterStep;
    std::array<uint32_t, kTableSize> variant{};  // weight given to a folded accented letter
    std::array<uint32_t, kTableSize> used{};     // variants handed out per base letter
    for (char32_t cp = 0; cp < kTableSize; ++cp) {
      char32_t f = QChar::toCaseFolded(cp);
      if (f >= kTableSize) f = cp;
      if (letter[f]) {
        w[cp] = letter[f];
        continue;
      }
      if (variant[f]) {
        w[cp] = variant[f];
        continue;
      }
      QString decomposition = QChar::decomposition(f);
      char32_t base = decomposition.isEmpty() ? 0 : decomposition.at(0).unicode();
      if (base && base < 0x80 && QChar::isLetter(base) && letter[QChar::toCaseFolded(base)] &&
          used[QChar::toCaseFolded(base)] + 1 < kLetterStep) {
        char32_t b = QChar::toCaseFolded(base);
        variant[f] = letter[b] + ++used[b];
        w[cp] = variant[f];
      } else if (QChar::isLetter(f)) {
        w[cp] = kOtherLetter + f;
      } else {
        w[cp] = f;
      }
    }
  }
};

const Weights& Table() {
  static const Weights table;
  return table;
}

inline uint32_t Weight(char32_t cp) {
  const auto& w = Table().w;
  if (cp < kTableSize) return w[cp];
  char32_t f = QChar::toCaseFolded(cp);
  if (f < kTableSize) return w[f];
  return kBeyond + f;
}

// Decodes one UTF-8 code point; a broken sequence gives its first byte.
inline char32_t Decode(const unsigned char* s, int n, int& i) {
  unsigned c = s[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (len == 1 || i + len > n) {
    ++i;
    return c;
  }
  char32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned cc = s[i + k];
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

int CompareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
  const auto& w = Table().w;
  // Equal leading bytes are equal characters: skip them, then step back to
  // the start of the character the texts differ in.
  int m = na < nb ? na : nb;
  int k = 0;
  while (k < m && a[k] == b[k]) ++k;
  if (k == m) return na == nb ? 0 : (na < nb ? -1 : 1);
  while (k > 0 && ((a[k] & 0xC0) == 0x80 || (b[k] & 0xC0) == 0x80)) --k;
  int i = k, j = k;
  while (i < na && j < nb) {
    unsigned ca = a[i], cb = b[j];
    if ((ca | cb) < 0x80) {
      if (ca != cb) {
        uint32_t wa = w[ca], wb = w[cb];
        if (wa != wb) return wa < wb ? -1 : 1;
      }
      ++i;
      ++j;
      continue;
    }
    uint32_t wa = Weight(Decode(a, na, i));
    uint32_t wb = Weight(Decode(b, nb, j));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

// LIKE with "%" and "_", the escape character taking the next one literally,
// comparing by weight. Iterative, with one back-track point per "%".
bool LikeUtf8(const unsigned char* p, int np, const unsigned char* s, int ns, char32_t escape) {
  int pi = 0, si = 0;
  int starP = -1, starS = -1;
  while (si < ns) {
    if (pi < np) {
      int pNext = pi;
      char32_t pc = Decode(p, np, pNext);
      if (pc == U'%' && pc != escape) {
        starP = pi = pNext;
        starS = si;
        continue;
      }
      if (pc == U'_' && pc != escape) {
        pi = pNext;
        Decode(s, ns, si);
        continue;
      }
      if (pc == escape && pNext < np) pc = Decode(p, np, pNext);
      int sNext = si;
      char32_t sc = Decode(s, ns, sNext);
      if (pc == sc || Weight(pc) == Weight(sc)) {
        pi = pNext;
        si = sNext;
        continue;
      }
    }
    if (starP < 0) return false;
    Decode(s, ns, starS);
    si = starS;
    pi = starP;
  }
  while (pi < np) {
    int pNext = pi;
    if (Decode(p, np, pNext) != U'%' || escape == U'%') return false;
    pi = pNext;
  }
  return true;
}

}  // namespace

namespace internal {

int CollatePolish(void*, int na, const void* a, int nb, const void* b) {
  return CompareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // like(pattern, text [, escape]): "text LIKE pattern ESCAPE escape".
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
  char32_t escape = U'\\';
  if (argc == 3) {
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return;
    const unsigned char* e = sqlite3_value_text(argv[2]);
    int ne = sqlite3_value_bytes(argv[2]);
    int k = 0;
    escape = ne > 0 ? Decode(e, ne, k) : 0;
    if (ne == 0 || k != ne) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  const unsigned char* p = sqlite3_value_text(argv[0]);
  int np = sqlite3_value_bytes(argv[0]);
  const unsigned char* s = sqlite3_value_text(argv[1]);
  int ns = sqlite3_value_bytes(argv[1]);
  if (!p || !s) return;
  sqlite3_result_int(ctx, LikeUtf8(p, np, s, ns, escape) ? 1 : 0);
}

}  // namespace internal

QString FoldText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (char32_t cp : text.toUcs4()) {
    char32_t f = QChar::toCaseFolded(cp);
    if (QChar::requiresSurrogates(f)) {
      out.append(QChar(QChar::highSurrogate(f)));
      out.append(QChar(QChar::lowSurrogate(f)));
    } else {
      out.append(QChar(char16_t(f)));
    }
  }
  return out;
}

int CompareText(const QString& a, const QString& b) {
  const QChar* pa = a.constData();
  const QChar* pb = b.constData();
  qsizetype na = a.size(), nb = b.size();
  qsizetype i = 0, j = 0;
  auto next = [](const QChar* p, qsizetype n, qsizetype& k) -> char32_t {
    char16_t c = p[k].unicode();
    ++k;
    if (QChar::isHighSurrogate(c) && k < n && QChar::isLowSurrogate(p[k].unicode()))
      return QChar::surrogateToUcs4(c, p[k++].unicode());
    return c;
  };
  while (i < na && j < nb) {
    uint32_t wa = Weight(next(pa, na, i));
    uint32_t wb = Weight(next(pb, nb, j));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

void AppendSortWeights(const QString& text, std::vector<uint32_t>& out) {
  const auto& w = Table().w;
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  for (qsizetype k = 0; k < n;) {
    const char16_t c = p[k].unicode();
    ++k;
    if (c < kTableSize) {
      out.push_back(w[c]);
      continue;
    }
    char32_t cp = c;
    if (QChar::isHighSurrogate(c) && k < n && QChar::isLowSurrogate(p[k].unicode()))
      cp = QChar::surrogateToUcs4(c, p[k++].unicode());
    out.push_back(Weight(cp));
  }
}

qsizetype WriteSortBytes(const QString& text, unsigned char* out) {
  const auto& w = Table().w;
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  unsigned char* o = out;
  for (qsizetype k = 0; k < n;) {
    const char16_t c = p[k].unicode();
    ++k;
    uint32_t weight = 0;
    if (c < kTableSize) {
      weight = w[c];
    } else {
      char32_t cp = c;
      if (QChar::isHighSurrogate(c) && k < n && QChar::isLowSurrogate(p[k].unicode()))
        cp = QChar::surrogateToUcs4(c, p[k++].unicode());
      weight = Weight(cp);
    }
    if (weight >= 0x10000) return -1;
    *o++ = static_cast<unsigned char>(weight >> 8);
    *o++ = static_cast<unsigned char>(weight);
  }
  return o - out;
}

QString LikeEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (QChar c : text) {
    if (c == u'%' || c == u'_' || c == u'\\') out.append(u'\\');
    out.append(c);
  }
  return out;
}

QString JetPatternToLike(const QString& pattern) {
  // "*" any run, "?" one character, "#" one digit (LIKE has no digit class:
  // it matches any one character), "[x]" the character x literally.
  QString out;
  out.reserve(pattern.size() + 4);
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    QChar c = pattern.at(i);
    if (c == u'*') {
      out.append(u'%');
    } else if (c == u'?' || c == u'#') {
      out.append(u'_');
    } else if (c == u'[' && i + 2 < pattern.size() && pattern.at(i + 2) == u']') {
      out.append(LikeEscape(QString(pattern.at(i + 1))));
      i += 2;
    } else {
      out.append(LikeEscape(QString(c)));
    }
  }
  return out;
}

}  // namespace db
