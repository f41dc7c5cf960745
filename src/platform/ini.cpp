// INI files kept as lines of bytes: a write changes the one line it is about
// (or inserts one) and leaves every other byte as it was, whatever its
// encoding or line ending.
#include "platform/ini.h"

#include <QFile>
#include <QList>

#include "platform/atomicfile.h"

namespace platform {
namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

struct Line {
  QByteArray body;  // without its line ending
  QByteArray eol;   // "\r\n", "\n", or "" on a last line without one
};

struct IniFile {
  bool exists = false;
  bool unreadable = false;  // there, but it cannot be read: never overwrite it
  QByteArray bom;
  QList<Line> lines;

  // The line ending new lines get: the file's own, CR LF for a new file.
  QByteArray NewLine() const {
    for (const Line& line : lines)
      if (!line.eol.isEmpty()) return line.eol;
    return QByteArrayLiteral("\r\n");
  }
  QByteArray Bytes() const {
    QByteArray out = bom;
    for (const Line& line : lines) out += line.body + line.eol;
    return out;
  }
};

IniFile Load(const QString& path) {
  IniFile ini;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ini.unreadable = file.exists();
    return ini;
  }
  ini.exists = true;
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    ini.unreadable = true;
    return ini;
  }
  if (data.startsWith(kBom)) {
    ini.bom = kBom;
    data.remove(0, kBom.size());
  }
  qsizetype start = 0;
  while (start < data.size()) {
    const qsizetype nl = data.indexOf('\n', start);
    Line line;
    if (nl < 0) {
      line.body = data.mid(start);
      start = data.size();
    } else {
      line.body = data.mid(start, nl - start);
      line.eol = QByteArrayLiteral("\n");
      if (line.body.endsWith('\r')) {
        line.body.chop(1);
        line.eol = QByteArrayLiteral("\r\n");
      }
      start = nl + 1;
    }
    ini.lines.append(line);
  }
  return ini;
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// "[name]" gives true and the name.
bool SectionOf(const QByteArray& body, QString* name) {
  const QString text = QString::fromUtf8(body).trimmed();
  if (!text.startsWith(u'[')) return false;
  const qsizetype close = text.indexOf(u']');
  *name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
  return true;
}

// "key = value" gives true, the key and the raw value: blanks around it
// dropped, then one pair of enclosing quotes.
bool KeyOf(const QByteArray& body, QString* key, QString* value = nullptr) {
  const QString text = QString::fromUtf8(body).trimmed();
  if (text.startsWith(u'[') || text.startsWith(u';')) return false;
  const qsizetype eq = text.indexOf(u'=');
  if (eq < 0) return false;
  *key = text.left(eq).trimmed();
  if (value) {
    QString v = text.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
      v = v.mid(1, v.size() - 2);
    *value = v;
  }
  return !key->isEmpty();
}

// Where a section's lines are: its header, the end of its lines (the next
// header or the file's end), and the key's line in it (-1 when missing).
struct Place {
  qsizetype header = -1;
  qsizetype end = -1;
  qsizetype keyLine = -1;
};

Place Find(const IniFile& ini, const QString& section, const QString& key) {
  Place place;
  QString name;
  for (qsizetype i = 0; i < ini.lines.size(); ++i) {
    if (!SectionOf(ini.lines[i].body, &name)) continue;
    if (place.header >= 0) {
      place.end = i;
      break;
    }
    if (Same(name, section)) place.header = i;
  }
  if (place.header < 0) return place;
  if (place.end < 0) place.end = ini.lines.size();
  if (key.isEmpty()) return place;
  QString k;
  for (qsizetype i = place.header + 1; i < place.end; ++i) {
    if (KeyOf(ini.lines[i].body, &k) && Same(k, key)) {
      place.keyLine = i;
      break;
    }
  }
  return place;
}

// A section or key that could break the file's structure, or a value that
// would spill onto a line of its own.
bool Writable(const QString& section, const QString& key, const QString& value) {
  auto breaks = [](const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); };
  if (section.trimmed().isEmpty() || key.trimmed().isEmpty()) return false;
  if (breaks(section) || breaks(key) || breaks(value)) return false;
  if (section.contains(u']') || key.contains(u'=')) return false;
  const QString k = key.trimmed();
  return !k.startsWith(u'[') && !k.startsWith(u';');
}

bool Save(const QString& path, const IniFile& ini) { return WriteFileAtomic(path, ini.Bytes()); }

// Makes sure line `index` ends in a line break before another follows it.
void CloseLine(IniFile& ini, qsizetype index) {
  if (index >= 0 && ini.lines[index].eol.isEmpty()) ini.lines[index].eol = ini.NewLine();
}

}  // namespace

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue) {
  if (section.isEmpty() || key.isEmpty()) return defaultValue;
  const IniFile ini = Load(file);
  const Place place = Find(ini, section.trimmed(), key.trimmed());
  if (place.keyLine < 0) return defaultValue;
  QString k, value;
  KeyOf(ini.lines[place.keyLine].body, &k, &value);
  return value;
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
  if (!Writable(section, key, value)) return false;
  IniFile ini = Load(file);
  if (ini.unreadable) return false;
  const QByteArray newLine = ini.NewLine();
  const Place place = Find(ini, section.trimmed(), key.trimmed());
  if (place.keyLine >= 0) {
    // Keep the key as the file spells it; only the value changes.
    Line& line = ini.lines[place.keyLine];
    const QString text = QString::fromUtf8(line.body);
    const qsizetype eq = text.indexOf(u'=');
    line.body = (text.left(eq).trimmed() + u'=' + value).toUtf8();
  } else if (place.header >= 0) {
    // After the section's last line that is not blank.
    qsizetype after = place.end - 1;
    while (after > place.header && ini.lines[after].body.trimmed().isEmpty()) --after;
    CloseLine(ini, after);
    ini.lines.insert(after + 1, Line{(key.trimmed() + u'=' + value).toUtf8(), newLine});
  } else {
    CloseLine(ini, ini.lines.size() - 1);
    ini.lines.append(Line{(u'[' + section.trimmed() + u']').toUtf8(), newLine});
    ini.lines.append(Line{(key.trimmed() + u'=' + value).toUtf8(), newLine});
  }
  return Save(file, ini);
}

bool DeleteProfileKey(const QString& file, const QString& section, const QString& key) {
  IniFile ini = Load(file);
  if (ini.unreadable) return false;
  if (!ini.exists) return true;
  const Place place = Find(ini, section.trimmed(), key.trimmed());
  if (place.header < 0) return true;
  if (key.trimmed().isEmpty()) {
    ini.lines.remove(place.header, place.end - place.header);
  } else {
    if (place.keyLine < 0) return true;
    ini.lines.remove(place.keyLine);
  }
  return Save(file, ini);
}

QStringList ProfileSections(const QString& file) {
  QStringList names;
  const IniFile ini = Load(file);
  QString name;
  for (const Line& line : ini.lines)
    if (SectionOf(line.body, &name) && !names.contains(name, Qt::CaseInsensitive)) names << name;
  return names;
}

QStringList ProfileKeys(const QString& file, const QString& section) {
  QStringList keys;
  const IniFile ini = Load(file);
  const Place place = Find(ini, section.trimmed(), QString());
  QString key;
  for (qsizetype i = place.header + 1; place.header >= 0 && i < place.end; ++i)
    if (KeyOf(ini.lines[i].body, &key) && !keys.contains(key, Qt::CaseInsensitive)) keys << key;
  return keys;
}

}  // namespace platform
