// The XML export's text writer: whatever the names' values and texts hold,
// the windows-1250 file it writes is well-formed XML that reads back.
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "fuzzsupport.h"
#include "shared/xmlexport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [first, second] = fuzzsupport::Split(data, size);
  // UTF-16 code units as they come, lone surrogates included.
  const QString attribute(reinterpret_cast<const QChar*>(first.constData()), first.size() / 2);
  const QString text = QString::fromUtf8(second);
  std::unique_ptr<XmlDocument> doc = NewXmlDoc();
  if (!doc) return 0;
  XmlNode* row = AppendXmlElement(doc->documentElement.get(), QStringLiteral("Wiersz"));
  row->SetAttribute(QStringLiteral("nazwa"), attribute);
  row->SetAttribute(QStringLiteral("uwagi"), text);
  auto node = std::make_unique<XmlNode>();
  node->isText = true;
  node->name = attribute + text;
  row->children.push_back(std::move(node));
  const QByteArray file = doc->ToCp1250();
  QXmlStreamReader reader(file);
  while (!reader.atEnd()) reader.readNext();
  if (reader.hasError()) __builtin_trap();
  // The tree's own reader takes any text without harm.
  XmlDocument other;
  other.LoadXml(QString::fromUtf8(second));
  return 0;
}
