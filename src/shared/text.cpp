#include "shared/text.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <utility>

#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"

QStringList Split(const QString& text, const QString& delimiter) {
  if (text.isEmpty()) return {};
  return text.split(delimiter);
}

namespace {

// Each pass moves the greatest (ascending) or the smallest (descending)
// remaining value to the end of the unsorted part; the candidate changes
// only on a strictly better value, which fixes the order of equal values.
template <typename T, typename Less>
void SelectionSortFromBack(QList<T>& p, int order, Less less) {
  for (qsizetype i = p.size() - 1; i >= 0; --i) {
    qsizetype candidate = i;
    for (qsizetype d = 0; d <= i; ++d) {
      const bool better = order == 1 ? less(p[d], p[candidate]) : less(p[candidate], p[d]);
      if (better) candidate = d;
    }
    if (candidate < i) std::swap(p[i], p[candidate]);
  }
}

bool VariantLess(const QVariant& a, const QVariant& b) {
  const bool aNumber = vb::IsNumberType(a);
  const bool bNumber = vb::IsNumberType(b);
  if (aNumber && bNumber)
    return stored::FromDouble(a, stored::Kind::None).Summed() <
           stored::FromDouble(b, stored::Kind::None).Summed();
  if (aNumber != bNumber) return aNumber;
  return a.toString() < b.toString();
}

QString QuoteName(QString name) {
  return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

}  // namespace

void SortArray(QStringList& array, int order) {
  // Exact comparison by UTF-16 code units, as the stored lists were sorted.
  SelectionSortFromBack(array, order, [](const QString& a, const QString& b) { return a < b; });
}

void SortArray(QList<double>& array, int order) {
  SelectionSortFromBack(array, order, [](double a, double b) { return a < b; });
}

void SortArray(QList<qint64>& array, int order) {
  SelectionSortFromBack(array, order, [](qint64 a, qint64 b) { return a < b; });
}

void SortArray(QVariantList& array, int order) { SelectionSortFromBack(array, order, VariantLess); }

bool InArray(const QStringList& array, const QString& text) {
  return array.contains(text, Qt::CaseSensitive);
}

qint64 KeyToId(const QString& key) {
  if (key.size() < 4) return 0;
  // Most keys are a list's own ("ID=" and the digits): read at once, as
  // the exact reading below reads them. A list of 100,000 rows reads every
  // row's key when a command moves the rows after one.
  if (key.size() <= 3 + 18) {
    qint64 id = 0;
    qsizetype i = 3;
    for (; i < key.size(); ++i) {
      const char16_t c = key[i].unicode();
      if (c < u'0' || c > u'9') break;
      id = id * 10 + (c - u'0');
    }
    if (i == key.size()) return id;
  }
  const QString tail = key.mid(3).trimmed();
  // Whole numbers are read exactly, so ids beyond 2^53 keep every digit.
  static const QRegularExpression wholeNumber(QStringLiteral("^[-+]?\\d+$"));
  if (wholeNumber.match(tail).hasMatch()) {
    bool ok = false;
    const qint64 id = tail.toLongLong(&ok);
    return ok ? id : 0;
  }
  const stored::Number number = stored::FromText(tail, stored::Kind::None);
  if (!number.InBound()) return 0;
  const double rounded = vb::Round(number.Summed(), 0);
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18) return 0;
  return qint64(rounded);
}

QString FirstLine(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1String("\r\n"));
  if (at < 0) return text;
  return text.left(at) + QStringLiteral("...");
}

QString DropLastChar(const QString& text) { return text.left(qMax<qsizetype>(0, text.size() - 1)); }

QString ConvertPolishChars(const QString& text, bool toProper) {
  static const std::pair<char16_t, char16_t> kPairs[] = {
      {u'\u0105', u'\u00B1'}, {u'\u015B', u'\u00B6'}, {u'\u017A', u'\u013D'},
      {u'\u0104', u'\u02C7'}, {u'\u015A', u'\u00A6'}, {u'\u0179', u'\u00AC'},
  };
  QString result = text;
  for (QChar& c : result) {
    for (const auto& [proper, lookAlike] : kPairs) {
      if (toProper && c.unicode() == lookAlike) {
        c = QChar(proper);
        break;
      }
      if (!toProper && c.unicode() == proper) {
        c = QChar(lookAlike);
        break;
      }
    }
  }
  return result;
}

int WeekOfMonth(const QDate& date) {
  if (!date.isValid()) return 0;
  const int firstDay = int(QLocale().firstDayOfWeek());
  const int offset = (QDate(date.year(), date.month(), 1).dayOfWeek() - firstDay + 7) % 7;
  return 1 + (date.day() - 1 + offset) / 7;
}

QString HtmlText(const QVariant& value, const QString& find) {
  QString text = NzStr(value);
  if (!find.isEmpty()) text.replace(find, QStringLiteral(" "));
  text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  return text;
}

QString NipCompareForm(const QString& stored) {
  QString form = stored;
  form.remove(QLatin1Char('-'));
  form.remove(QLatin1Char(' '));
  return form;
}

QSet<QString> StoredNips(db::Database& db) {
  QSet<QString> nips;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT NIP FROM kontrahenci"));
  for (; !rs->Eof(); rs->MoveNext()) nips.insert(NipCompareForm(NzStr(rs->Field(0))));
  CloseRecordset(rs);
  return nips;
}

bool NipExists(const QString& nip) {
  if (!CurrentDatabase) return false;
  try {
    return StoredNips(*CurrentDatabase).contains(nip);
  } catch (const std::exception&) {
    return false;
  }
}

qint64 CopyRecords(const QString& table, const QString& keyColumn, const QVariant& keyValue,
                   std::optional<qint64> newKey) {
  const qint64 key = newKey ? *newKey : -qint64(QRandomGenerator::global()->bounded(10000)) - 1;
  try {
    if (!CurrentDatabase) throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    db::Transaction transaction(*CurrentDatabase);
    // Declared after the transaction, so an error closes them before the
    // roll-back.
    db::RecordsetPtr source;
    db::RecordsetPtr target;
    // Every source row is read before the first copy is written, so copies
    // can never be read back as sources (also when the new key equals the
    // old one).
    QList<QList<std::pair<QString, QVariant>>> rows;
    source = CurrentDatabase->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid")
                                                .arg(QuoteName(table), QuoteName(keyColumn)),
                                            {keyValue});
    for (; !source->Eof(); source->MoveNext()) {
      QList<std::pair<QString, QVariant>> row;
      for (int i = 0; i < source->FieldCount(); ++i) {
        const QString name = source->FieldName(i);
        if (name != QLatin1String("id")) row.append({name, source->Field(i)});
      }
      rows.append(row);
    }
    CloseRecordset(source);

    target = CurrentDatabase->OpenRecordset(table);
    for (const auto& row : rows) {
      target->AddNew();
      for (const auto& [name, value] : row) target->SetField(name, value);
      target->SetField(keyColumn, key);
      target->Update();
    }
    CloseRecordset(target);
    transaction.Commit();
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return 0;
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
    return 0;
  }
  return key;
}
