#include "shared/xmltags.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// Past a declaration begun with "<!" at `at`, or `size` when it is one the
// readers refuse (`*refused` then set): only a document type declaration
// without an internal subset passes. An internal subset is where entities
// and attribute defaults are declared, and with them a reader would build
// markup this pass never sees; markup declarations anywhere else are not
// well formed at all.
template <typename Char>
qsizetype PastDeclaration(const Char* data, qsizetype size, qsizetype at, bool* refused) {
  if (!StartsMarkup(data, size, at, "<!DOCTYPE")) {
    *refused = true;
    return size;
  }
  qsizetype i = at + 9;
  while (i < size) {
    const Char c = data[i];
    if (c == Char('"') || c == Char('\'')) {
      ++i;
      while (i < size && data[i] != c) ++i;
      ++i;
    } else if (c == Char('[')) {
      *refused = true;
      return size;
    } else if (c == Char('>')) {
      return i + 1;
    } else {
      ++i;
    }
  }
  return size;
}

// Whether the attribute whose name begins at `name` declares a namespace:
// "xmlns" alone or "xmlns:" and a prefix.
template <typename Char>
bool DeclaresNamespace(const Char* data, qsizetype size, qsizetype name) {
  if (name < 0 || !StartsMarkup(data, size, name, "xmlns")) return false;
  if (name + 5 >= size) return false;
  const Char next = data[name + 5];
  return next == Char(':') || next == Char('=') || next == Char(' ') || next == Char('\t') ||
         next == Char('\r') || next == Char('\n');
}

template <typename Char>
bool IsSpace(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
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
  // The elements open at the pass's place that declare namespaces: their
  // depth and how many they declare. A reader looks a prefix up among all
  // the declarations in scope, so their number is bounded as a tag's
  // attributes are.
  struct Declaring {
    qsizetype depth;
    qsizetype count;
  };
  std::vector<Declaring> declaring;
  qsizetype inScope = 0;
  qsizetype depth = 0;
  auto leave = [&] {
    while (!declaring.empty() && declaring.back().depth >= depth) {
      inScope -= declaring.back().count;
      declaring.pop_back();
    }
  };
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
      bool refused = false;
      const qsizetype start = i;
      i = PastDeclaration(data, size, i, &refused);
      if (refused) return TagPlace(data, start);
    } else if (StartsMarkup(data, size, i, "</")) {
      i = PastMarkupEnd(data, size, i + 2, ">");
      if (depth > 0) --depth;
      leave();
    } else {
      // A start tag (or an empty element's tag): it must end within the
      // longest tag's length.
      const qsizetype start = i;
      const qsizetype end = std::min(size, start + kMaxTagLength);
      qsizetype attributes = 0;
      qsizetype namespaces = 0;
      qsizetype name = -1;  // where the latest attribute's name begins
      bool closed = false;
      bool empty = false;
      for (++i; i < end; ++i) {
        const Char c = data[i];
        // Past '>' is no quote, '=', '>' nor blank: the letters of names
        // and values, most of a tag, take two comparisons.
        if (c > Char('>')) {
          const Char before = data[i - 1];
          if (before <= Char(' ') && IsSpace(before)) name = i;
        } else if (c == Char('"') || c == Char('\'')) {
          i = FindUnit(data, end, i + 1, char(c));
        } else if (c == Char('=')) {
          if (++attributes > kMaxTagAttributes) return TagPlace(data, start);
          if (DeclaresNamespace(data, size, name) && ++namespaces + inScope > kMaxNamespacesInScope)
            return TagPlace(data, start);
        } else if (c == Char('>')) {
          closed = true;
          empty = data[i - 1] == Char('/');
          break;
        } else if (IsSpace(data[i - 1]) && !IsSpace(c)) {
          name = i;
        }
      }
      if (!closed && end < size) return TagPlace(data, start);
      ++i;
      if (namespaces > 0) {
        declaring.push_back({depth, namespaces});
        inScope += namespaces;
      }
      if (!empty) ++depth;
      leave();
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
