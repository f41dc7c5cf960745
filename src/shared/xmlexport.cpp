#include "shared/xmlexport.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>
#include <optional>
#include <stdexcept>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "shared/state.h"
#include "shared/xmltags.h"

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':'; }

bool IsXmlName(const QString& name) {
  if (name.isEmpty() || !IsNameStart(name[0])) return false;
  for (QChar c : name)
    if (!(IsNameStart(c) || c.isDigit() || c == u'-' || c == u'.')) return false;
  return true;
}

void SetRoot(XmlNode* top, XmlNode* root) {
  std::vector<XmlNode*> pending{top};
  while (!pending.empty()) {
    XmlNode* node = pending.back();
    pending.pop_back();
    node->root = root;
    for (auto& c : node->children) pending.push_back(c.get());
  }
}

QString Escape(const QString& text, bool attribute) {
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        out += QLatin1String("&amp;");
        break;
      case u'<':
        out += QLatin1String("&lt;");
        break;
      case u'>':
        out += QLatin1String("&gt;");
        break;
      case u'"':
        out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
        break;
      // Line ends and tabs inside an attribute would be normalised away
      // by a reader: keep them as references.
      case u'\r':
        out += attribute ? QLatin1String("&#13;") : QLatin1String("\r");
        break;
      case u'\n':
        out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
        break;
      case u'\t':
        out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
        break;
      default:
        // Control characters, U+FFFE and U+FFFF cannot appear in XML 1.0 at
        // all, not even as references: they are left out.
        if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) out += c;
    }
  }
  return out;
}

void WriteStart(const XmlNode& node, QString& out) {
  out += QLatin1Char('<') + node.name;
  if (!node.ns.isEmpty()) out += QStringLiteral(" xmlns=\"%1\"").arg(Escape(node.ns, true));
  for (const auto& a : node.attributes)
    out += QLatin1Char(' ') + a.first + QLatin1String("=\"") + Escape(a.second, true) + QLatin1Char('"');
  out += node.children.empty() ? QLatin1String("/>") : QLatin1String(">");
}

// The node and its descendants in document order; an element's end tag is
// written when the walk comes back to it.
void Write(const XmlNode& top, QString& out) {
  struct Step {
    const XmlNode* node;
    size_t next;  // the next child to write
  };
  std::vector<Step> path;
  auto enter = [&](const XmlNode& node) {
    if (node.isText) {
      out += Escape(node.name, false);
      return;
    }
    WriteStart(node, out);
    if (!node.children.empty()) path.push_back({&node, 0});
  };
  enter(top);
  while (!path.empty()) {
    Step& step = path.back();
    if (step.next == step.node->children.size()) {
      out += QLatin1String("</") + step.node->name + QLatin1Char('>');
      path.pop_back();
      continue;
    }
    enter(*step.node->children[step.next++]);  // may grow `path`: `step` is not used after
  }
}

// Character references for what windows-1250 cannot hold.
QByteArray EncodeWithReferences(const QString& text) {
  QString safe;
  safe.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    char32_t cp = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, text[i + 1]);
      ++i;
      safe += QStringLiteral("&#%1;").arg(uint(cp));
      continue;
    }
    // Half a surrogate pair is no character at all: a reference to it
    // would make the file unreadable.
    if (c.isSurrogate()) continue;
    // The C1 controls have no windows-1250 byte a reader accepts, but XML
    // allows them as references.
    if (cp >= 0x80 &&
        (cp <= 0x9F || platform::DecodeCp1250(platform::EncodeCp1250(QString(c))) != QString(c)))
      safe += QStringLiteral("&#%1;").arg(uint(cp));
    else
      safe += c;
  }
  return platform::EncodeCp1250(safe);
}

// Whether a value is a number no amount holds, as an older version could
// store one (1e308, Inf) or as a list formula shows one (the mark): a data
// file carries neither its digits nor the mark.
bool OutOfBound(const QVariant& value) {
  if (stored::IsUnusable(value)) return true;
  if (value.typeId() == QMetaType::Double) return !stored::FromDouble(value, stored::Kind::Amount).InBound();
  if (value.typeId() != QMetaType::QString) return false;
  const QString text = value.toString();
  return text == stored::OutOfBoundMark() || stored::NamesNotFinite(text);
}

// The values an export left out, named as the import names them.
struct LeftOut {
  static constexpr int kNamed = 10;
  int count = 0;
  QStringList named;
  void Add(const QString& where, const QString& field) {
    if (++count <= kNamed) named.append(where + QStringLiteral(": ") + field);
  }
  QString Text() const {
    if (count == 0) return QString();
    return QStringLiteral("\r\n\r\nPominięte wartości poza zakresem: %1 (%2%3).")
        .arg(count)
        .arg(named.join(QStringLiteral("; ")))
        .arg(count > kNamed ? QStringLiteral("; ...") : QString());
  }
};

void AddRecordAttributes(XmlNode* element, db::Recordset& rs, LeftOut& leftOut, const QString& where) {
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const QString name = rs.FieldName(i);
    if (name.startsWith(QLatin1String("hide_"))) continue;
    const QVariant value = rs.Field(i);
    if (OutOfBound(value)) {
      element->SetAttribute(name, QString());
      leftOut.Add(where, name);
      continue;
    }
    element->SetAttribute(name, NzStr(value));
  }
}

}  // namespace

void XmlNode::SetAttribute(const QString& attr, const QString& value) {
  if (!IsXmlName(attr))
    throw std::invalid_argument(QStringLiteral("Niepoprawna nazwa atrybutu XML: %1").arg(attr).toStdString());
  for (auto& a : attributes) {
    if (a.first == attr) {
      a.second = value;
      return;
    }
  }
  attributes.emplace_back(attr, value);
}

QString XmlNode::Attribute(const QString& attr) const {
  for (const auto& a : attributes)
    if (a.first == attr) return a.second;
  return QString();
}

XmlNode::~XmlNode() {
  std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<XmlNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& c : node->children) pending.push_back(std::move(c));
    node->children.clear();
  }
}

QString XmlNode::Text() const {
  if (isText) return name;
  QString out;
  // Depth first, children in order: the stack holds the children still to
  // visit in reverse.
  std::vector<const XmlNode*> pending;
  for (auto c = children.rbegin(); c != children.rend(); ++c) pending.push_back(c->get());
  while (!pending.empty()) {
    const XmlNode* node = pending.back();
    pending.pop_back();
    if (node->isText) {
      out += node->name;
      continue;
    }
    for (auto c = node->children.rbegin(); c != node->children.rend(); ++c) pending.push_back(c->get());
  }
  return out;
}

XmlNode* XmlNode::SelectSingleNode(const QString& path) {
  XmlNode* at = this;
  QString rest = path;
  if (rest.startsWith(QLatin1Char('/'))) {
    const QStringList parts = rest.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!root || parts.isEmpty() || parts.first() != root->name) return nullptr;
    at = root;
    rest = QStringList(parts.mid(1)).join(QLatin1Char('/'));
  }
  for (const QString& step : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (step == QLatin1String(".")) continue;
    XmlNode* next = nullptr;
    for (auto& c : at->children) {
      if (!c->isText && c->name == step) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

QString XmlDocument::ToText() const {
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n");
  if (documentElement) Write(*documentElement, out);
  out += Crlf();
  return out;
}

QByteArray XmlDocument::ToCp1250() const { return EncodeWithReferences(ToText()); }

namespace {

// What one part of a read tree takes, roughly, with the allocator's share:
// the node, its place in the parent's list, a text's characters. Names are
// shared among the nodes of one reading.
constexpr qint64 kElementBytes = qint64(sizeof(XmlNode)) + 32;
constexpr qint64 kTextBytes = qint64(sizeof(XmlNode)) + 64;
constexpr qint64 kAttributeBytes = qint64(sizeof(std::pair<QString, QString>)) * 2 + 32;
constexpr qint64 kNameBytes = 96;

// One copy of each name in a reading: thousands of elements share a few.
// A name met for the first time is counted in `bytes`. Each key views the
// characters of its own value, which stay where they are while the table
// lives, so a name met again is found without a copy.
using XmlNames = QHash<QStringView, QString>;
QString SharedXmlName(XmlNames& names, QStringView name, qint64& bytes) {
  const auto found = names.constFind(name);
  if (found != names.cend()) return *found;
  QString text = name.toString();
  names.insert(QStringView(text), text);
  bytes += kNameBytes + 2 * text.size();
  return text;
}

}  // namespace

namespace {

// Where a reading stopped, as LoadXml reports it.
bool XmlStoppedAt(const QXmlStreamReader& reader, qint64* errorLine, qint64* errorColumn) {
  if (errorLine) *errorLine = reader.lineNumber();
  if (errorColumn) *errorColumn = reader.columnNumber() + 1;
  return false;
}

}  // namespace

bool XmlDocument::LoadXml(const QString& text, qint64* errorLine, qint64* errorColumn) {
  // A start tag out of bounds is refused before the reader spends its
  // time on it.
  if (const std::optional<xmltags::TagOutOfBounds> tag = xmltags::FirstTagOutOfBounds(text)) {
    if (errorLine) *errorLine = tag->line;
    if (errorColumn) *errorColumn = tag->column;
    return false;
  }
  // One reading builds the tree and keeps the limits as it goes: the tree
  // is never larger than the limits allow (and one step more), and on a
  // limit met it is dropped, so a hostile reply costs no more than a
  // document of its size that is read whole.
  QXmlStreamReader reader(text);
  std::unique_ptr<XmlNode> top;
  std::vector<XmlNode*> stack;
  XmlNames names;
  qint64 elements = 0;
  qint64 nodes = 0;
  qint64 bytes = 0;
  const qint64 budget = kXmlTreeBaseBytes + kXmlTreeBytesPerChar * text.size();
  auto tooLarge = [&] { return elements > kMaxXmlElements || nodes > kMaxXmlNodes || bytes > budget; };
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      // A second root is refused here, whatever the reader says of it.
      if (stack.size() >= size_t(kMaxXmlDepth) || (stack.empty() && top))
        return XmlStoppedAt(reader, errorLine, errorColumn);
      const QXmlStreamAttributes attributes = reader.attributes();
      ++elements;
      nodes += 1 + attributes.size();
      bytes += kElementBytes + kAttributeBytes * attributes.size();
      auto node = std::make_unique<XmlNode>();
      node->name = SharedXmlName(names, reader.name(), bytes);
      if (!reader.namespaceUri().isEmpty()) node->ns = SharedXmlName(names, reader.namespaceUri(), bytes);
      node->attributes.reserve(size_t(attributes.size()));
      for (const auto& a : attributes) {
        bytes += 2 * a.value().size();
        node->attributes.emplace_back(SharedXmlName(names, a.qualifiedName(), bytes), a.value().toString());
      }
      XmlNode* raw = node.get();
      if (stack.empty())
        top = std::move(node);
      else
        stack.back()->children.push_back(std::move(node));
      stack.push_back(raw);
    } else if (reader.isEndElement()) {
      stack.pop_back();
    } else if (reader.isCharacters() && !stack.empty()) {
      bytes += 2 * reader.text().size();
      // Text split by a comment or an instruction joins the text before.
      std::vector<std::unique_ptr<XmlNode>>& siblings = stack.back()->children;
      if (!siblings.empty() && siblings.back()->isText) {
        siblings.back()->name += reader.text();
      } else {
        ++nodes;
        bytes += kTextBytes;
        auto node = std::make_unique<XmlNode>();
        node->isText = true;
        node->name = reader.text().toString();
        siblings.push_back(std::move(node));
      }
    }
    if (tooLarge()) return XmlStoppedAt(reader, errorLine, errorColumn);
  }
  if (reader.hasError() || !top) return XmlStoppedAt(reader, errorLine, errorColumn);
  SetRoot(top.get(), top.get());
  documentElement = std::move(top);
  return true;
}

std::unique_ptr<XmlDocument> NewXmlDoc() {
  auto doc = std::make_unique<XmlDocument>();
  if (!doc->LoadXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><Doc/>"))) {
    vb::MsgBox(QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!"), vb::vbCritical);
    return nullptr;
  }
  return doc;
}

XmlNode* AppendXmlElement(XmlNode* parent, const QString& name, const QString& ns) {
  if (!parent) throw std::runtime_error("Brak elementu nadrzędnego XML.");
  if (!IsXmlName(name))
    throw std::invalid_argument(QStringLiteral("Niepoprawna nazwa elementu XML: %1").arg(name).toStdString());
  auto element = std::make_unique<XmlNode>();
  element->name = name;
  element->ns = ns;
  element->root = parent->root ? parent->root : parent;
  XmlNode* raw = element.get();
  parent->children.push_back(std::move(element));
  auto br = std::make_unique<XmlNode>();
  br->isText = true;
  br->name = Crlf();
  br->root = raw->root;
  parent->children.push_back(std::move(br));
  return raw;
}

void ExportXml(const QString& path, const QString& query, const QVariantList& params,
               const QString& detailQuery, const QString& keyColumn, const QString& detailKey) {
  std::unique_ptr<XmlDocument> doc = NewXmlDoc();
  if (!doc) throw std::runtime_error("Wystąpił błąd przy tworzeniu bazy XML!");
  XmlNode* root = doc->documentElement->SelectSingleNode(QStringLiteral("/Doc"));
  // The detail key column is a name from the caller's own code; the value
  // it is compared with travels as a parameter.
  const QString detailSql =
      detailQuery.isEmpty()
          ? QString()
          : QString(detailQuery).replace(QLatin1String("[Condition]"), detailKey + QLatin1String(" = ?"));
  CurrentRecordset = CurrentDatabase->OpenRecordset(query, params);
  LeftOut leftOut;
  try {
    for (int n = 1; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext(), ++n) {
      XmlNode* row = AppendXmlElement(root, QStringLiteral("Wiersz"));
      const QString wiersz = QStringLiteral("wiersz %1").arg(n);
      AddRecordAttributes(row, *CurrentRecordset, leftOut, wiersz);
      if (detailSql.isEmpty()) continue;
      db::RecordsetPtr details =
          CurrentDatabase->OpenRecordset(detailSql, {CurrentRecordset->Field(keyColumn)});
      for (int e = 1; !details->Eof(); details->MoveNext(), ++e)
        AddRecordAttributes(AppendXmlElement(row, QStringLiteral("Element")), *details, leftOut,
                            wiersz + QStringLiteral(", pozycja %1").arg(e));
      CloseRecordset(details);
    }
  } catch (...) {
    CloseRecordset();  // the failure goes to the caller with nothing left open
    throw;
  }
  CloseRecordset();
  QString error;
  if (!platform::WriteFileAtomic(path, doc->ToCp1250(), &error))
    throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, error).toStdString());
  vb::MsgBox(QStringLiteral("Eksport przebiegł pomyślnie.") + leftOut.Text(),
             vb::vbInformation | vb::vbOKOnly);
}

QString HexToString(const QString& text) {
  QByteArray bytes;
  // Only hexadecimal digits count: a sign, a blank or "0x" makes a pair
  // that is skipped, not one read some other way.
  auto digit = [](QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return int(u - u'0');
    if (u >= u'a' && u <= u'f') return int(u - u'a' + 10);
    if (u >= u'A' && u <= u'F') return int(u - u'A' + 10);
    return -1;
  };
  for (qsizetype p = 0; p < text.size(); p += 2) {
    const int high = digit(text[p]);
    const int low = p + 1 < text.size() ? digit(text[p + 1]) : 0;
    if (high < 0 || low < 0) continue;
    // A last single digit is a whole number on its own.
    bytes.append(char(p + 1 < text.size() ? high * 16 + low : high));
  }
  return platform::DecodeCp1250(bytes);
}

QString GetNodeHexText(XmlNode* node, const QString& path) {
  XmlNode* found = node ? node->SelectSingleNode(path) : nullptr;
  if (!found)
    throw std::runtime_error(QStringLiteral("Nie znaleziono węzła XML: %1").arg(path).toStdString());
  return HexToString(found->Text());
}
