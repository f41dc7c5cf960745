#pragma once
// The bounds of one start tag in a document read from outside, checked by
// one linear pass before an XML reader sees the text. The stream reader's
// time for one tag grows with the square of its attributes, and its own
// limits are checked only once a tag has been read whole, so a single tag
// of a hundred thousand attributes would hold a reader for half a minute.
//
// The pass finds the start tags as a reader would: comments, CDATA
// sections, processing instructions and a document type declaration are
// passed over, and a '>' inside a quoted attribute value does not end its
// tag. An attribute is counted at each '=' outside a quoted value, so
// namespace declarations count too; the namespace declarations in scope
// (on the open elements and the tag itself) are bounded as well, as a
// reader looks every prefix up among them. A document type declaration
// with an internal subset, or any other markup declaration, is out of
// bounds where it begins: entities and attribute defaults would let the
// reader build markup the pass never sees, and neither a news feed nor a
// shop reply needs them. A well-formed document whose tags stay within the
// bounds passes whole; what is not well formed is left for the reader to
// refuse.
#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace xmltags {

// Far above any tag a news feed or the shop service writes: a feed's root
// element carries a dozen namespace declarations, an address a few
// kilobytes.
constexpr qsizetype kMaxTagAttributes = 64;
constexpr qsizetype kMaxTagLength = 256 * 1024;
constexpr qsizetype kMaxNamespacesInScope = 64;

// Where the first start tag that meets a bound (or the declaration refused)
// begins: its offset in the text (characters, or bytes for a byte view),
// and its line and column from 1 (lines end at LF, at CR LF and at a lone
// CR).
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
