// Every column set of a new firm filled with 1,000 varied rows: the cells,
// their order after the stored sort and after a sort by each column (both
// directions) must be those of the plain reading of the binder's query (each
// alias of each record through the recordset, as text) sorted by the Polish
// comparison of the texts or of their amount forms. A digest of the whole
// dump, taken when the fill was first written this way, pins the result
// itself, so a change of the number or date texts shows too.
#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <map>

#include "lists_testing.h"
#include "platform/msgbox.h"
#include "shared/listview.h"
#include "support/storedrows.h"

namespace {

using ListCellsTest = NewFirmTest;

// A small generator of our own, so that the rows are the same everywhere.
class Rng {
 public:
  explicit Rng(const QString& seed) {
    for (QChar c : seed) state_ = state_ * 131 + c.unicode();
  }
  quint32 Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return quint32(state_ >> 33);
  }
  int Below(int n) { return int(Next() % quint32(n)); }

 private:
  quint64 state_ = 88172645463325252ull;
};

const QStringList kWords = {"Łąka",   "żółw",   "Źródło", "Ćma",     "Sp. z o.o.", "a",
                            "Zakład", "ZAKŁAD", "ósemka", "Ślusarz", "100%",       "&",
                            "-5",     "12,50",  "x;y",    "Ąbc",     "zeto"};

QVariant TextValue(Rng& r, const db::FieldDef& f, int row) {
  const int size = f.type == db::dbMemo ? 400 : (f.size > 0 ? f.size : 255);
  if (f.name == QLatin1String("vat")) {
    static const QStringList rates = {"23", "8", "5", "0", "zw.", "np.", "7,5", ""};
    return rates[r.Below(int(rates.size()))].left(size);
  }
  switch (r.Below(10)) {
    case 0:
      if (!f.required) return QVariant();
      break;
    case 1:
      if (f.allowZeroLength && !f.required) return QString();
      break;
    case 2:
      return QString::number(r.Below(20000) - 10000).left(size);
    default:
      break;
  }
  QString text = kWords[r.Below(int(kWords.size()))] + QLatin1Char(' ') + QString::number(row);
  if (r.Below(3) == 0) text += QLatin1Char(' ') + kWords[r.Below(int(kWords.size()))];
  return text.left(size);
}

QVariant NumberValue(Rng& r, const db::FieldDef& f) {
  if (!f.required && r.Below(12) == 0) return QVariant();
  switch (f.type) {
    case db::dbBoolean:
      return r.Below(2) == 0;
    case db::dbByte:
      return r.Below(256);
    case db::dbInteger:
      return r.Below(200) - 20;
    case db::dbLong:
      return r.Below(3) == 0 ? r.Below(4) : r.Below(2000000) - 1000;
    default: {
      // Amounts: halves at the third decimal, negatives, zero, large ones.
      static const double fixed[] = {0, 1.005, 2.675, -0.125, 0.0004, -0.0004, 1e6 + 0.5, -1234.5, 99.995};
      if (r.Below(4) == 0) return fixed[r.Below(int(std::size(fixed)))];
      const double v = (r.Below(2000000) - 500000) / 1000.0;
      return f.type == db::dbSingle ? double(float(v)) : v;
    }
  }
}

QVariant DateValue(Rng& r, const db::FieldDef& f) {
  if (!f.required && r.Below(10) == 0) return QVariant();
  const QDate d = QDate(2020, 1, 1).addDays(r.Below(3000));
  return QDateTime(d, QTime(r.Below(24), r.Below(60), r.Below(60)));
}

// Inserts rows of every column's kind into the table, the counter left to
// the database.
void FillTable(const QString& table, int rows) {
  const QVector<db::FieldDef> fields = CurrentDatabase->Fields(table);
  QStringList names;
  QStringList marks;
  QVector<db::FieldDef> used;
  for (const db::FieldDef& f : fields) {
    if (f.attributes & db::dbAutoIncrField) continue;
    names << QLatin1Char('"') + f.name + QLatin1Char('"');
    marks << QStringLiteral("?");
    used << f;
  }
  const QString sql =
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
  Rng r(table);
  db::Transaction tx(*CurrentDatabase);
  for (int i = 1; i <= rows; ++i) {
    QVariantList values;
    for (const db::FieldDef& f : used) {
      if (f.type == db::dbText || f.type == db::dbMemo)
        values << TextValue(r, f, i);
      else if (f.type == db::dbDate)
        values << DateValue(r, f);
      else
        values << NumberValue(r, f);
    }
    testsupport::ExecuteAsStored(*CurrentDatabase, sql, values);
  }
  tx.Commit();
}

struct Dump {
  QStringList keys;               // rows in display order
  QList<QStringList> cells;       // by row: text, then every sub-item
  QList<QStringList> sortOrders;  // keys after each sort
};

QStringList KeysOf(ListView& list) {
  QStringList keys;
  for (int i = 1; i <= list.Count(); ++i) keys << list.Item(i)->Key;
  return keys;
}

QStringList CellsOf(const ListItem& row) {
  QStringList cells{row.Text};
  for (int k = 1; k <= row.SubItemCount(); ++k) cells << row.SubItemText(k);
  return cells;
}

// What the binder's query gives, read plainly: key and the texts of the
// aliases in column order.
std::map<QString, QStringList> ReferenceCells(const lvColData& binder, const QString& table) {
  std::map<QString, QStringList> out;
  db::RecordsetPtr rs =
      CurrentDatabase->OpenStoredQuery(binder.QueryText(QString(), "ORDER BY " + table + ".id"));
  for (; !rs->Eof(); rs->MoveNext()) {
    QStringList cells;
    for (int k = 0; k < binder.Count(); ++k) cells << NzStr(rs->Field(QStringLiteral("pole%1").arg(k)));
    out[QStringLiteral("ID=") + NzStr(rs->Field("id"))] = cells;
  }
  return out;
}

// The order a stable sort by the Polish comparison gives, from the order
// the rows had before.
QStringList ReferenceSort(const QStringList& before, const std::map<QString, QStringList>& cells, int column0,
                          bool currency, bool descending) {
  QStringList keys = before;
  const auto form = [&](const QString& key) {
    const QString text = cells.at(key).value(column0);
    return currency ? CurrencySortForm(text) : text;
  };
  std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
    const int c = db::CompareText(form(a), form(b));
    return descending ? c > 0 : c < 0;
  });
  return keys;
}

// The digests of the dumps of the seeded sets, every column shown, as the
// binder gave them before its fill and sort were made quicker.
const std::map<QString, QByteArray> kDigests = {
    {"Faktury", "eef848d8d149cd04d43a483b7e9e5b006427c089"},
    {"Kasa", "981b07a636c4e1706f0f267a95dc412444937936"},
    {"Faktury - szybki wybór", "23b288a26afe7f4f37b639cddef7afd89db280d3"},
    {"Faktury - wpłaty", "9c4aad3496ada29c26a2a211a6d0b4e9286a6a40"},
    {"Towar w Internecie", "48af42ffa666d9a07c9d468d94974979112630c9"},
    {"Kontrahenci", "d7051cd6e2a02cc5c646e5a4c5b5223559f91662"},
    {"Zamówienia", "c6f6cd3c567628c6fc8bbb99533e70e8b9aac912"},
    {"Zlecenia", "2f69804b5d43782f803cbc0cec937d1beef11fcc"},
    {"Zestawienia do zleceń", "eed2d51f35a270de9608897564d2cb2155dca66b"},
    {"Magazyn", "e1b4c50ef1eac9e7419082c14e4c6cdb102091ad"},
    {"Usługi", "26ed1f1cbe7be19e8745e0abad595e254c083033"},
    {"Magazyn - szybki wybór", "13427ca3419d5bba095260383f54973d776b2c20"},
    {"Usługi - szybki wybór", "1eceaf3675328eba7f03da3261f7954a2f9be035"},
    {"Kontrahenci - szybki wybór", "d7051cd6e2a02cc5c646e5a4c5b5223559f91662"},
    {"Potwierdzenia nadania - szczegóły", "4144983fd899d93df2c795863627efba2d529ff7"},
    {"Potwierdzenia nadania", "ff20f188719dc58b948f692aec1605ab27ca6419"},
};

TEST_F(ListCellsTest, EveryColumnSetFillsAndSortsAsItsQueryReads) {
  vb::MsgBoxCapture boxes;
  CurrentDatabase->Execute("UPDATE opcje_kolumny SET visible = -1");
  std::map<qint64, std::pair<QString, QString>> sets;  // id -> name, table
  {
    db::RecordsetPtr rs =
        CurrentDatabase->OpenRecordset("SELECT id, nazwa, tabela FROM opcje_kolumny_dzialy");
    for (; !rs->Eof(); rs->MoveNext())
      sets[rs->Field("id").toLongLong()] = {NzStr(rs->Field("nazwa")), NzStr(rs->Field("tabela"))};
  }
  ASSERT_EQ(sets.size(), 16u);
  QStringList filled;
  for (const auto& [id, set] : sets) {
    if (!filled.contains(set.second)) {
      FillTable(set.second, 1000);
      filled << set.second;
    }
  }
  QStringList digests;
  for (const auto& [id, set] : sets) {
    const QString& name = set.first;
    const QString& table = set.second;
    SCOPED_TRACE(name.toStdString());
    ListView list;
    ApplyListColumns(name, &list, false);
    lvColData& binder = ListColumnSets(name);
    binder.Apply();
    {
      ListFill fill(&list);
      db::RecordsetPtr rs = binder.DBMakeQuery(QString(), "ORDER BY " + table + ".id");
      for (; !rs->Eof(); rs->MoveNext())
        binder.DBUpdate(rs, list.Add(QStringLiteral("ID=") + NzStr(rs->Field("id"))));
    }
    ASSERT_EQ(list.Count(), 1000);
    const QStringList fillOrder = KeysOf(list);
    const std::map<QString, QStringList> reference = ReferenceCells(binder, table);
    ResortListView(&list);

    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 1; i <= list.Count(); ++i) {
      const ListItem& row = *list.Item(i);
      const QStringList cells = CellsOf(row);
      ASSERT_EQ(cells, reference.at(row.Key)) << row.Key.toStdString();
      EXPECT_FALSE(row.ForeColor.isValid());
      EXPECT_FALSE(row.Bold);
      hash.addData((row.Key + QChar(1) + cells.join(QChar(2)) + QChar(3)).toUtf8());
    }
    const int key = binder.SortKey < list.ColumnCount() ? binder.SortKey : 0;
    const auto currencyAt = [&](int column0) {
      return binder.Column(column0 + 1).SortType == QLatin1String("Currency");
    };
    EXPECT_EQ(KeysOf(list), ReferenceSort(fillOrder, reference, key, currencyAt(key), binder.SortOrder == 1));
    for (int c = 1; c <= list.ColumnCount(); ++c) {
      for (int pass = 0; pass < 2; ++pass) {
        const QStringList before = KeysOf(list);
        SortListView(&list, c, true);
        const QStringList after = KeysOf(list);
        EXPECT_EQ(after, ReferenceSort(before, reference, c - 1, currencyAt(c - 1), list.SortOrder() == 1))
            << "column " << c;
        hash.addData(after.join(QChar(4)).toUtf8());
      }
    }
    // Texts are whole again after every sort by amount.
    for (int i = 1; i <= list.Count(); ++i)
      ASSERT_EQ(CellsOf(*list.Item(i)), reference.at(list.Item(i)->Key));
    const QByteArray digest = hash.result().toHex();
    digests << QStringLiteral("{\"%1\", \"%2\"},").arg(name, QString::fromLatin1(digest));
    const auto expected = kDigests.find(name);
    if (expected != kDigests.end()) {
      EXPECT_EQ(digest, expected->second);
    }
    ListColumnSets.Clear();
  }
  if (kDigests.size() != sets.size()) ADD_FAILURE() << digests.join("\n").toStdString();
}

// The pages add a record as a row through AddRow: the same keys and cells,
// in the same order, as the row added by its key and filled by DBUpdate,
// for every column set of a new firm (the stored order by id and the
// reversed one, where the ids come falling).
TEST_F(ListCellsTest, RowsAddedFromTheRecordAreTheRowsFilledByKey) {
  vb::MsgBoxCapture boxes;
  CurrentDatabase->Execute("UPDATE opcje_kolumny SET visible = -1");
  std::map<qint64, std::pair<QString, QString>> sets;
  {
    db::RecordsetPtr rs =
        CurrentDatabase->OpenRecordset("SELECT id, nazwa, tabela FROM opcje_kolumny_dzialy");
    for (; !rs->Eof(); rs->MoveNext())
      sets[rs->Field("id").toLongLong()] = {NzStr(rs->Field("nazwa")), NzStr(rs->Field("tabela"))};
  }
  QStringList filled;
  for (const auto& [id, set] : sets) {
    if (filled.contains(set.second)) continue;
    FillTable(set.second, 300);
    filled << set.second;
  }
  for (const auto& [id, set] : sets) {
    const QString& name = set.first;
    SCOPED_TRACE(name.toStdString());
    for (const char* order : {"", " DESC"}) {
      ListView byKey;
      ListView byRecord;
      ApplyListColumns(name, &byKey, false);
      lvColData& binder = ListColumnSets(name);
      binder.Apply();
      {
        ListFill fill(&byKey);
        ListFill fill2(&byRecord);
        db::RecordsetPtr rs = binder.DBMakeQuery(QString(), "ORDER BY " + set.second + ".id" + order);
        for (; !rs->Eof(); rs->MoveNext()) {
          binder.DBUpdate(rs, byKey.Add(QStringLiteral("ID=") + NzStr(rs->Field("id"))));
          ASSERT_NE(binder.AddRow(&byRecord, rs), nullptr);
          // A record already listed is refused.
          ASSERT_EQ(binder.AddRow(&byRecord, rs), nullptr);
        }
      }
      ASSERT_EQ(byRecord.Count(), 300);
      ASSERT_EQ(KeysOf(byRecord), KeysOf(byKey));
      for (int i = 1; i <= byKey.Count(); ++i)
        ASSERT_EQ(CellsOf(*byRecord.Item(i)), CellsOf(*byKey.Item(i))) << byKey.Item(i)->Key.toStdString();
      EXPECT_EQ(byRecord.FindKey(byKey.Item(150)->Key), byRecord.Item(150));
      ListColumnSets.Clear();
    }
  }
}

}  // namespace
