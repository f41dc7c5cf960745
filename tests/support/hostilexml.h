#pragma once
// Documents from outside made to cost a reader far more than their size:
// what the bounds of shared/xmltags.h and the readers refuse, for the tests
// and the benchmarks. Each is built up to a size (the caps, in the
// benchmarks), with the news feed's or the shop reply's outer elements.
#include <QByteArray>
#include <QStringEncoder>

namespace hostilexml {

enum class Shape {
  AttlistDefaults,   // an internal subset defaulting attributes on the root
  EntityMarkup,      // an entity whose text is a tag of many attributes
  NamespacePile,     // levels of 64 namespace declarations, prefixed tags below
  Utf7Attributes,    // a tag of many attributes written in UTF-7
  Ibm037Attributes,  // the same in EBCDIC (IBM037)
};
constexpr Shape kShapes[] = {Shape::AttlistDefaults, Shape::EntityMarkup, Shape::NamespacePile,
                             Shape::Utf7Attributes, Shape::Ibm037Attributes};

inline const char* Name(Shape shape) {
  switch (shape) {
    case Shape::AttlistDefaults:
      return "attlist_defaults";
    case Shape::EntityMarkup:
      return "entity_markup";
    case Shape::NamespacePile:
      return "namespace_pile";
    case Shape::Utf7Attributes:
      return "utf7_attributes";
    case Shape::Ibm037Attributes:
      return "ibm037_attributes";
  }
  return "";
}

// ` x0="v" x1="v" ...` as long as fits in `size` bytes.
inline QByteArray AttributesUpTo(qsizetype size, const QByteArray& prefix = QByteArray()) {
  QByteArray out;
  out.reserve(size);
  for (int i = 0;; ++i) {
    const QByteArray one = " " + prefix + "x" + QByteArray::number(i) + "=\"v\"";
    if (out.size() + one.size() > size) return out;
    out += one;
  }
}

// The markup characters of `text` in UTF-7's base64 form: no '<', '>', '='
// or '"' byte is left for a pass over the bytes to see.
inline QByteArray Utf7Markup(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "+ADw-";
        break;
      case '>':
        out += "+AD4-";
        break;
      case '=':
        out += "+AD0-";
        break;
      case '"':
        out += "+ACI-";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The document of `shape` in about `size` bytes; `feed` gives it a news
// feed's outer elements, else a shop reply's.
inline QByteArray Document(Shape shape, qsizetype size, bool feed) {
  const QByteArray root = feed ? "rss" : "Doc";
  const QByteArray item = feed ? "item" : "Item";
  switch (shape) {
    case Shape::AttlistDefaults: {
      QByteArray out = "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ATTLIST " + item;
      QByteArray defaults;
      defaults.reserve(size);
      for (int i = 0; out.size() + defaults.size() + 64 < size; ++i)
        defaults += " x" + QByteArray::number(i) + " CDATA 'v'";
      return out + defaults + ">]><" + root + "><" + item + "/></" + root + ">";
    }
    case Shape::EntityMarkup: {
      const QByteArray head = "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ENTITY e '<" + item;
      const QByteArray tail = "/>'>]><" + root + ">&e;</" + root + ">";
      return head + AttributesUpTo(size - head.size() - tail.size()) + tail;
    }
    case Shape::NamespacePile: {
      QByteArray declarations;
      for (int p = 0; p < 64; ++p)
        declarations += " xmlns:p" + QByteArray::number(p) + "=\"urn:p" + QByteArray::number(p) + "\"";
      QByteArray out = "<" + root + ">";
      out.reserve(size);
      int levels = 0;
      for (; levels < 250 && out.size() * 2 < size; ++levels) out += "<a" + declarations + ">";
      QByteArray prefixed = "<p0:b";
      for (int p = 0; p < 63; ++p) prefixed += " p" + QByteArray::number(p) + ":x=\"v\"";
      prefixed += "/>";
      const QByteArray close = QByteArray("</a>").repeated(levels) + "</" + root + ">";
      while (out.size() + prefixed.size() + close.size() <= size) out += prefixed;
      return out + close;
    }
    case Shape::Utf7Attributes:
    case Shape::Ibm037Attributes: {
      const bool utf7 = shape == Shape::Utf7Attributes;
      const QByteArray declaration =
          "<?xml version=\"1.0\" encoding=\"" + QByteArray(utf7 ? "UTF-7" : "IBM037") + "\"?>";
      const QByteArray head = "<" + root + "><" + item;
      const QByteArray tail = "/></" + root + ">";
      // UTF-7 writes each attribute in about three times its bytes.
      const qsizetype room = (size - declaration.size() - head.size() - tail.size()) / (utf7 ? 3 : 1);
      const QByteArray body = head + AttributesUpTo(room) + tail;
      if (utf7) return declaration + Utf7Markup(body);
      QStringEncoder ebcdic("IBM037");
      return declaration + QByteArray(ebcdic.encode(QString::fromLatin1(body)));
    }
  }
  return QByteArray();
}

// The slowest feed the reader reads whole, in about `size` bytes: every
// item's tag at the bound of 64 attributes.
inline QByteArray SlowestValidFeed(qsizetype size) {
  QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>";
  QByteArray item = "<item";
  for (int i = 1; i < 64; ++i) item += " x" + QByteArray::number(i) + "=\"v\"";
  item += "><title>Wiadomość</title><link>https://www.kolvane.example/</link></item>";
  feed.reserve(size);
  while (feed.size() + item.size() + 20 < size) feed += item;
  return feed + "</channel></rss>";
}

}  // namespace hostilexml
