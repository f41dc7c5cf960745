#include "shared/xmltags.h"

#include <algorithm>
#include <cstring>

namespace xmltags {

namespace {

// The offset of the first `c` at or after `from`, or `size`: the library's
// searches, which go many characters at a time.
qsizetype FindUnit(const unsigned char* data, qsizetype size, qsizetype from, char c) {
  if (from >= size) return size;
  const void* found = std::memchr(data + from, c, size_t(size - from));
  return found ? static_cast<const unsigned char*>(found) - data : size;
}

qsizetype FindUnit(const char16_t* data, qsizetype size, qsizetype from, char c) {
  if (from >= size) return size;
  const qsizetype found = QStringView(data + from, size - from).indexOf(QChar(QLatin1Char(c)));
  return found < 0 ? size : from + found;
}

// The offset just past the first `needle` (ASCII) at or after `from`, or
// `size` when there is none.
template <typename Char>
qsizetype PastMarkupEnd(const Char* data, qsizetype size, qsizetype from, const char* needle) {
  qsizetype length = 0;
  while (needle[length]) ++length;
  for (qsizetype i = from; i + length <= size; ++i) {
    qsizetype k = 0;
    while (k < length && data[i + k] == Char(needle[k])) ++k;
    if (k == length) return i + length;
  }
  return size;
}

template <typename Char>
bool StartsMarkup(const Char* data, qsizetype size, qsizetype at, const char* prefix) {
  for (qsizetype k = 0; prefix[k]; ++k)
    if (at + k >= size || data[at + k] != Char(prefix[k])) return false;
  return true;
}

// Past a declaration begun with "<!" at `at` (the document type with its
// internal subset): '>' ends it only outside quotes, comments, processing
// instructions and square brackets.
template <typename Char>
qsizetype PastDeclaration(const Char* data, qsizetype size, qsizetype at) {
  int brackets = 0;
  qsizetype i = at + 2;
  while (i < size) {
    const Char c = data[i];
    if (c == Char('"') || c == Char('\'')) {
      ++i;
      while (i < size && data[i] != c) ++i;
      ++i;
    } else if (StartsMarkup(data, size, i, "<!--")) {
      i = PastMarkupEnd(data, size, i + 4, "-->");
    } else if (StartsMarkup(data, size, i, "<?")) {
      i = PastMarkupEnd(data, size, i + 2, "?>");
    } else if (c == Char('[')) {
      ++brackets;
      ++i;
    } else if (c == Char(']')) {
      if (brackets > 0) --brackets;
      ++i;
    } else if (c == Char('>') && brackets == 0) {
      return i + 1;
    } else {
      ++i;
    }
  }
  return size;
}

template <typename Char>
TagOutOfBounds TagPlace(const Char* data, qsizetype offset) {
  TagOutOfBounds place;
  place.offset = offset;
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < offset; ++i) {
    const bool crAlone = data[i] == Char('\r') && !(i + 1 < offset && data[i + 1] == Char('\n'));
    if (data[i] == Char('\n') || crAlone) {
      ++place.line;
      lineStart = i + 1;
    }
  }
  place.column = offset - lineStart + 1;
  return place;
}

template <typename Char>
std::optional<TagOutOfBounds> ScanTags(const Char* data, qsizetype size) {
  qsizetype i = 0;
  while (i < size) {
    i = FindUnit(data, size, i, '<');
    if (i == size) break;
    if (StartsMarkup(data, size, i, "<!--")) {
      i = PastMarkupEnd(data, size, i + 4, "-->");
    } else if (StartsMarkup(data, size, i, "<![CDATA[")) {
      i = PastMarkupEnd(data, size, i + 9, "]]>");
    } else if (StartsMarkup(data, size, i, "<?")) {
      i = PastMarkupEnd(data, size, i + 2, "?>");
    } else if (StartsMarkup(data, size, i, "<!")) {
      i = PastDeclaration(data, size, i);
    } else if (StartsMarkup(data, size, i, "</")) {
      i = PastMarkupEnd(data, size, i + 2, ">");
    } else {
      // A start tag (or an empty element's tag): it must end within the
      // longest tag's length.
      const qsizetype start = i;
      const qsizetype end = std::min(size, start + kMaxTagLength);
      qsizetype attributes = 0;
      bool closed = false;
      for (++i; i < end; ++i) {
        const Char c = data[i];
        if (c == Char('"') || c == Char('\'')) {
          i = FindUnit(data, end, i + 1, char(c));
        } else if (c == Char('=')) {
          if (++attributes > kMaxTagAttributes) return TagPlace(data, start);
        } else if (c == Char('>')) {
          closed = true;
          break;
        }
      }
      if (!closed && end < size) return TagPlace(data, start);
      ++i;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TagOutOfBounds> FirstTagOutOfBounds(QStringView text) {
  return ScanTags(text.utf16(), text.size());
}

std::optional<TagOutOfBounds> FirstTagOutOfBounds(QByteArrayView bytes) {
  return ScanTags(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace xmltags
