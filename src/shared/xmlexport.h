#pragma once
// The XML export of a query (and of each record's detail records) to a
// windows-1250 file, and the small XML routines around it. The documents
// are a small element tree of our own: elements with ordered attributes and
// child nodes (elements or text), written with proper escaping.
//
// Replies of outside services are read into the same tree, so nothing here
// recurses once per level: building, freeing, reading the text and writing
// walk the tree with a stack of their own.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

struct XmlNode {
  XmlNode() = default;
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;
  // Frees the descendants one by one, not by a chain of destructors.
  ~XmlNode();

  bool isText = false;
  QString name;  // element name, or the text of a text node
  QString ns;
  std::vector<std::pair<QString, QString>> attributes;
  std::vector<std::unique_ptr<XmlNode>> children;

  // Sets an attribute, keeping the order of first setting; throws
  // std::invalid_argument when the name is not a valid XML name.
  void SetAttribute(const QString& attr, const QString& value);
  QString Attribute(const QString& attr) const;
  // The concatenated text of the node's descendants.
  QString Text() const;
  // The first element the path selects: "/a/b" from the document root
  // element, "a/b" below this node, "." this node.
  XmlNode* SelectSingleNode(const QString& path);
  XmlNode* root = nullptr;  // the document's root element, set for every node
};

struct XmlDocument {
  std::unique_ptr<XmlNode> documentElement;
  // The document's text: declaration (windows-1250) and the tree.
  QString ToText() const;
  // The text encoded in windows-1250; characters outside it as references.
  QByteArray ToCp1250() const;
  // Replaces the tree by the parsed text; false on a parse error, with the
  // line and column (from 1) where the parser stopped when asked for. A
  // document nested deeper than kMaxXmlDepth, with more than
  // kMaxXmlElements elements or more than kMaxXmlNodes elements, attributes
  // and texts together, or whose tree would take more than
  // kXmlTreeBytesPerChar bytes per character of the text (besides a first
  // kXmlTreeBaseBytes), is refused the same way, at the place reached; so
  // is one out of the bounds of xmltags.h (a start tag, the namespace
  // declarations in scope, an internal DTD subset), at that place, before
  // the text is read.
  static constexpr int kMaxXmlDepth = 256;
  static constexpr qint64 kMaxXmlElements = 400000;
  static constexpr qint64 kMaxXmlNodes = 1000000;
  static constexpr qint64 kXmlTreeBytesPerChar = 16;
  static constexpr qint64 kXmlTreeBaseBytes = 4 * 1024 * 1024;
  bool LoadXml(const QString& text, qint64* errorLine = nullptr, qint64* errorColumn = nullptr);
};

// A new document: the declaration and an empty root Doc; nullptr after
// "Wystąpił błąd przy tworzeniu bazy XML!".
std::unique_ptr<XmlDocument> NewXmlDoc();
// Appends an element as the parent's last child, followed by a CR LF text
// node, and returns it.
XmlNode* AppendXmlElement(XmlNode* parent, const QString& name, const QString& ns = QString());
// Writes the export file: one Wiersz per record of the query, the columns
// as attributes ("hide_" columns left out); with a detail query (its
// condition written as "[Condition]"), one Element per detail record whose
// detail key column equals the record's key column. Failures throw to the
// caller (db::Error or std::runtime_error) and leave any existing file as it
// was; on success shows "Eksport przebiegł pomyślnie.". A number no amount
// holds (an older version's 1e308 or Inf, or the mark a list formula gives
// for one) is written as an empty attribute and named after that line
// ("Pominięte wartości poza zakresem: 1 (wiersz 2, pozycja 1: cena_brutto).").
void ExportXml(const QString& path, const QString& query, const QVariantList& params,
               const QString& detailQuery, const QString& keyColumn, const QString& detailKey);
// Hexadecimal digit pairs, each a byte in windows-1250, high digit first;
// pairs that are not hexadecimal are skipped.
QString HexToString(const QString& text);
// HexToString of the text of the first node the path selects under node;
// throws std::runtime_error when nothing is selected.
QString GetNodeHexText(XmlNode* node, const QString& path);
