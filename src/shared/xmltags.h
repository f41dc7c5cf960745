#pragma once
// The bounds of one start tag in a document read from outside, checked by
// one linear pass before an XML reader sees the text. The stream reader's
// time for one tag grows with the square of its attributes, and its own
// limits are checked only once a tag has been read whole, so a single tag
// of a hundred thousand attributes would hold a reader for half a minute.
//
// The pass finds the start tags as a reader would: comments, CDATA
// sections, processing instructions and the document type declaration
// (with its internal subset, its quoted literals and the comments in it)
// are passed over, and a '>' inside a quoted attribute value does not end
// its tag. An attribute is counted at each '=' outside a quoted value, so
// namespace declarations count too. A well-formed document whose tags stay
// within the bounds passes whole; what is not well formed is left for the
// reader to refuse.
#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace xmltags {

// Far above any tag a news feed or the shop service writes: a feed's root
// element carries a dozen namespace declarations, an address a few
// kilobytes.
constexpr qsizetype kMaxTagAttributes = 64;
constexpr qsizetype kMaxTagLength = 256 * 1024;

// Where the first start tag that meets a bound begins: its offset in the
// text (characters, or bytes for a byte view), and its line and column
// from 1 (lines end at LF, at CR LF and at a lone CR).
struct TagOutOfBounds {
  qsizetype offset = 0;
  qint64 line = 1;
  qint64 column = 1;
};

std::optional<TagOutOfBounds> FirstTagOutOfBounds(QStringView text);
// The same over the bytes of an encoding that writes the characters of
// markup as single ASCII bytes (UTF-8, windows-1250, the ISO-8859 family):
// the column counts bytes.
std::optional<TagOutOfBounds> FirstTagOutOfBounds(QByteArrayView bytes);

}  // namespace xmltags
