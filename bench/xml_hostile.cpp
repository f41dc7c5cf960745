// Hostile documents within the size caps, each beside a normal document of
// the same size: the feed reader on 8 MiB (the feed's cap) and the reply
// reader on 16 MiB (the shop reply's cap; one reading builds the tree and
// keeps the limits). Every shape must be read or refused in about the time
// of the normal document or less, and the normal reply in under a second:
// no shape may cost more than its bytes. The shapes from 10 on are those
// the tag pass alone cannot see: an internal subset's attribute defaults,
// an entity of markup, namespace declarations piled up the levels, and a
// tag of many attributes in UTF-7 and in EBCDIC (for the reply reader,
// which reads text, the same bytes taken as text).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <functional>

#include "internet/feed.h"
#include "internet/sendtonet.h"
#include "shared/xmlexport.h"
#include "shared/xmltags.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"
#include "support/hostilexml.h"

namespace {

constexpr qsizetype kFeedCap = 8 * 1024 * 1024;
constexpr qsizetype kReplyCap = SendToNet::kMaxReplyBytes;

// `head`, then `unit` as often as fits below `size` with `tail`.
QByteArray Filled(const QByteArray& head, const QByteArray& unit, const QByteArray& tail, qsizetype size) {
  QByteArray out = head;
  out.reserve(size);
  while (out.size() + unit.size() + tail.size() <= size) out += unit;
  return out + tail;
}

QByteArray Attributes(int count) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out += " x" + QByteArray::number(i) + "=\"v\"";
  return out;
}

// The shapes; `feed` picks the feed's normal document, else the reply's.
QByteArray Shape(int shape, bool feed, qsizetype size) {
  switch (shape) {
    case 0:  // normal
      return feed
                 ? Filled("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>",
                          "<item><title>Wiadomość – zażółć gęślą jaźń</title><description>Opis wiadomości, "
                          "dość długi, aby go skrócić wielokropkiem.</description><link>"
                          "https://www.kolvane.example/1</link><author>Redakcja</author></item>",
                          "</channel></rss>", size)
                 : Filled("<Doc><Zamowienia>",
                          "<Item id=\"7\" data=\"2026-12-15\"><nazwa>" +
                              QByteArray("C5F3647A2053412020").repeated(8) + "</nazwa><ulica>" +
                              QByteArray("446C75676120").repeated(8) + "</ulica><uwagi>" +
                              QByteArray("50696572777A61").repeated(10) +
                              "</uwagi><towary><item id=\"1\" ilosc=\"2\" brutto=\"12.50\"/></towary></Item>",
                          "</Zamowienia></Doc>", size);
    case 1:  // deep
      return Filled("<Doc>", "<a>", "", size);
    case 2:  // wide: one element of empty children
      return Filled("<Doc>", "<a/>", "</Doc>", size);
    case 3:  // many elements, each a small tree
      return Filled("<Doc>", "<a><b/><c>1</c></a>", "</Doc>", size);
    case 4:  // one tag of as many attributes as fit
      return "<Doc><a" + Attributes(int(size / 10)).left(size - 16) + "/></Doc>";
    case 5:  // every tag at the bound of attributes
      return Filled("<Doc>", "<a" + Attributes(int(xmltags::kMaxTagAttributes)) + "/>", "</Doc>", size);
    case 6:  // one very long tag: an attribute value of the whole size
      return "<Doc><a v=\"" + QByteArray(size - 20, 'v') + "\"/></Doc>";
    case 7:  // one name as long as the document
      return "<Doc><" + QByteArray(size - 16, 'n') + "/></Doc>";
    case 8:  // long names within the bound, many of them
      return Filled("<Doc>", "<" + QByteArray(4000, 'n') + "/>", "</Doc>", size);
    case 9:  // entities: predefined and character references in text and values
      return Filled("<Doc>", "<a v=\"&amp;&#65;&lt;&#x105;\">&amp;&gt;&#261;&quot;</a>", "</Doc>", size);
    default:
      return shape >= 10 && shape < 15 ? hostilexml::Document(hostilexml::kShapes[shape - 10], size, feed)
                                       : QByteArray();
  }
}

const char* const kShapeNames[] = {"normal",
                                   "deep",
                                   "wide",
                                   "many_elements",
                                   "one_tag_many_attributes",
                                   "tags_at_the_bound",
                                   "one_long_tag",
                                   "one_long_name",
                                   "long_names",
                                   "entities",
                                   "attlist_defaults",
                                   "entity_markup",
                                   "namespace_pile",
                                   "utf7_attributes",
                                   "ibm037_attributes"};

void BM_FeedReader(benchmark::State& state) {
  const QByteArray document = Shape(int(state.range(0)), true, kFeedCap);
  qsizetype items = 0;
  bool limit = false;
  for (auto _ : state) {
    const news::FeedReading reading = news::ReadFeed(document);
    items = reading.items.size();
    limit = reading.limitMet;
    // The normal feed (shape 0) is read whole, with its items; a hostile
    // shape may hold none, but it is a document.
    const bool judged = state.range(0) == 0 ? items > 0 && !limit && !reading.fault : !document.isEmpty();
    if (!benchcheck::Done(state, judged, "the normal feed was not read, or no document was made")) break;
  }
  state.SetLabel(std::string(kShapeNames[state.range(0)]) + (limit ? " (refused)" : " (read)"));
  state.counters["MB"] = double(document.size()) / (1024 * 1024);
  state.counters["items"] = double(items);
}
BENCHMARK(BM_FeedReader)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplyReader(benchmark::State& state) {
  const QString document = QString::fromLatin1(Shape(int(state.range(0)), false, kReplyCap));
  bool read = false;
  for (auto _ : state) {
    XmlDocument doc;
    qint64 line = 0;
    qint64 column = 0;
    read = doc.LoadXml(document, &line, &column);
    if (!benchcheck::Done(state, state.range(0) != 0 || read, "the normal reply was not read")) break;
  }
  state.SetLabel(std::string(kShapeNames[state.range(0)]) + (read ? " (read)" : " (refused)"));
  state.counters["MB"] = double(document.size()) / (1024 * 1024);
}
BENCHMARK(BM_ReplyReader)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(2);

// The pass alone over the normal reply: its share of every reading.
void BM_TagBoundsPass(benchmark::State& state) {
  const QString document = QString::fromLatin1(Shape(0, false, kReplyCap));
  for (auto _ : state) {
    // The whole reply passed: none of its tags is out of bounds.
    const bool passed = !xmltags::FirstTagOutOfBounds(document).has_value();
    if (!benchcheck::Done(state, passed && !document.isEmpty(), "the normal reply did not pass")) break;
  }
}
BENCHMARK(BM_TagBoundsPass)->Unit(benchmark::kMillisecond);

}  // namespace
