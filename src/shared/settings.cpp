#include "shared/settings.h"

#include <QStringList>
#include <exception>
#include <limits>

#include "platform/crlf.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/state.h"

namespace {

// A bare file name lies in the settings folder; a path is taken as given.
QString IniPath(const QString& file) {
  if (file.contains(QLatin1Char('/'))) return file;
  return platform::SettingsFolder() + file;
}

// Key of a settings or scheme line: the text before its first blank; a line
// without a blank has the empty key.
QString LineKey(const QString& line) {
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  return blank < 0 ? QString() : line.left(blank);
}

QString LineValues(const QString& line) { return line.mid(line.indexOf(QLatin1Char(' ')) + 1); }

// Index of the first line with exactly this key, or -1.
qsizetype FindLine(const QStringList& lines, const QString& key) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (LineKey(lines[i]) == key) return i;
  }
  return -1;
}

// The text a value is stored as in the text columns and settings text.
QString ValueText(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString();
  return NzStr(value);
}

// One row of the options table written through a table recordset standing
// on the index "nazwa": the seek alone tells whether the row is added or
// edited.
void WriteOptionRow(db::Recordset& rs, const QString& name, const QVariant& value) {
  rs.Seek(QStringLiteral("="), {name});
  if (rs.NoMatch()) {
    rs.AddNew();
    rs.SetField(QStringLiteral("nazwa"), name);
  } else {
    rs.Edit();
  }
  rs.SetField(QStringLiteral("wartosc"), value.isNull() ? QVariant() : QVariant(ValueText(value)));
  rs.Update();
}

}  // namespace

QString ReadIni(const QString& section, const QString& key, const QString& file) {
  // Callers were written against a 255-character buffer.
  return platform::ReadProfileString(IniPath(file), section, key, QString()).left(254);
}

bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file) {
  return platform::WriteProfileString(IniPath(file), section, key, value);
}

std::optional<double> SettingNumber(const QString& text) {
  const stored::Number number = stored::FromText(text, stored::Kind::None);
  // An infinity is no setting's number: its caller's default holds.
  if (!number.InBound()) return std::nullopt;
  return number.Summed();
}

clsOptions::clsOptions() { values_ = ReadAll(); }

QHash<QString, QString> clsOptions::ReadAll() {
  if (!CurrentDatabase) throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
  QHash<QString, QString> values;
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
  for (; !rs->Eof(); rs->MoveNext()) {
    const QString name = NzStr(rs->Field(QStringLiteral("nazwa")));
    const QString key = db::FoldText(name);
    // The index keeps one row per name; should a file hold more, the first
    // one wins, as a seek would find it.
    if (!values.contains(key)) values.insert(key, NzStr(rs->Field(QStringLiteral("wartosc"))));
  }
  CloseRecordset(rs);
  return values;
}

bool clsOptions::Reload() {
  try {
    values_ = ReadAll();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

QString clsOptions::GetOption(const QString& name) const { return values_.value(db::FoldText(name)); }

bool clsOptions::SetOption(const QString& name, const QString& value) {
  if (!CurrentDatabase) return false;
  try {
    db::Transaction transaction(*CurrentDatabase);
    {
      db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
      rs->SetIndex(QStringLiteral("nazwa"));
      WriteOptionRow(*rs, name, value);
      CloseRecordset(rs);
    }
    transaction.Commit();
  } catch (const std::exception&) {
    // The cache keeps what the table holds, so the rest of the login does
    // not work with a value that was never stored.
    return false;
  }
  values_.insert(db::FoldText(name), value);
  return true;
}

void clsOptions::CacheOption(const QString& name, const QString& value) {
  values_.insert(db::FoldText(name), value);
}

void WriteOptionValue(db::Recordset& rs, const QString& name, const QVariant& value) {
  WriteOptionRow(rs, name, value);
}

QVariant GetOptionValue(const QString& name, db::Recordset* rs) {
  if (!rs) rs = CurrentRecordset.get();
  if (!rs) return QVariant();
  try {
    rs->Seek(QStringLiteral("="), {name});
    if (rs->NoMatch()) return QString(QLatin1String(""));
    return rs->Field(QStringLiteral("wartosc"));
  } catch (const std::exception&) {
    return QVariant();
  }
}

void SaveOption(const QString& name, const QVariant& value, db::Recordset* rs) {
  const QString prompt = QStringLiteral("Błąd w zapisywaniu ustawienia: ") + name + Crlf();
  if (!rs) rs = CurrentRecordset.get();
  if (!rs) {
    vb::MsgBox(prompt, vb::vbCritical);
    return;
  }
  try {
    WriteOptionRow(*rs, name, value);
  } catch (const db::Error& e) {
    try {
      rs->CancelUpdate();
    } catch (...) {
    }
    vb::MsgBox(prompt + e.Description(), vb::vbCritical);
  } catch (const std::exception& e) {
    try {
      rs->CancelUpdate();
    } catch (...) {
    }
    vb::MsgBox(prompt + QString::fromUtf8(e.what()), vb::vbCritical);
  }
}

QString GetInneOpcja(const QString& key, int n) {
  if (InneOpcjeText.isEmpty()) return QString();
  const QStringList lines = InneOpcjeText.split(Crlf());
  const qsizetype at = FindLine(lines, key);
  if (at < 0) return QString();
  const QStringList values = LineValues(lines[at]).split(QLatin1Char(';'));
  if (n < 1 || n > values.size()) return QStringLiteral("False");
  return values[n - 1];
}

void SetInneOpcja(const QString& key, int n, const QVariant& value) {
  QStringList lines = InneOpcjeText.split(Crlf());
  const qsizetype at = FindLine(lines, key);
  if (at < 0) return;
  QStringList values = LineValues(lines[at]).split(QLatin1Char(';'));
  if (n < 1 || n > values.size()) return;
  values[n - 1] = ValueText(value);
  lines[at] = key + QLatin1Char(' ') + values.join(QLatin1Char(';'));
  // Joining the split lines gives back every other byte as it was, a final
  // CR LF included.
  const QString text = lines.join(Crlf());
  if (!text.isEmpty()) InneOpcjeText = text;
}

void KeepListWidths(const QString& key, const ListView& list, int limit) {
  for (int i = 1; i <= list.ColumnCount() && i <= limit; ++i)
    SetInneOpcja(key, i, vb::RoundHalfEven(list.ColumnWidth(i)));
}

void KeepListSort(const QString& key, int column, int order) {
  SetInneOpcja(key, 1, column);
  SetInneOpcja(key, 2, order);
}

qint32 GetSchemeColor(const QString& key) {
  const QStringList lines = ColorSchemeText.split(Crlf());
  for (const QString& line : lines) {
    if (LineKey(line) != key) continue;
    const QStringList parts = LineValues(line).split(QLatin1Char(';'));
    if (parts.size() != 3) continue;
    qint64 color = 0;
    qint64 weight = 1;
    for (const QString& part : parts) {
      const std::optional<double> read = SettingNumber(part);
      const double number = read.value_or(0);
      if (!read || number < -32768.5 || number > 32767.5) return 0;
      const qint64 component = vb::RoundHalfEven(number);
      if (component < -32768 || component > 32767) return 0;
      color += component * weight;
      weight *= 256;
    }
    if (color < std::numeric_limits<qint32>::min() || color > std::numeric_limits<qint32>::max()) return 0;
    return qint32(color);
  }
  return 0;
}
