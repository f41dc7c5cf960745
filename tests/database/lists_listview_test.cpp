// The list control and its routines: cells by column key, text and
// numeric sorting, widths kept in table sizes.
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <set>

#include "lists_testing.h"
#include "platform/db.h"
#include "shared/listview.h"

namespace {

TEST(ListSortForm, CurrencyFormsAndComplement) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"1234,5", "00000000000000001234,500"},
      {"-1234,5", "&99999999999999998765,499"},
      {"-10", "&99999999999999999989,999"},
      {"0", "00000000000000000000,000"},
      {"100%", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CurrencySortForm(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(ComplementDigits("0123-4,5"), QString("9876 5,4"));
}

// A list with a hand-built binder registered under its Tag.
class ListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto binder = std::make_unique<lvColData>();
    binder->Add("nazwa", "Nazwa", "nazwa");
    binder->Add("kwota", "Kwota", "kwota", 1000, true, "Currency");
    binder->LV = &list;
    binder->Name = "Próba";
    binder->Apply();
    ListColumnSets.Add(std::move(binder), "Próba");
  }
  void TearDown() override { ListColumnSets.Clear(); }

  void Fill(const QStringList& names, const QStringList& amounts) {
    list.BeginFill();
    list.Clear();
    for (int i = 0; i < names.size(); ++i) {
      ListItem* it = list.Add(QString("ID=%1").arg(i + 1), names[i]);
      it->SubItems(1).Text = amounts[i];
      it->SubItems(2).Text = QString("t%1").arg(i + 1);
    }
    list.EndFill();
  }
  QStringList Column(int c) const {
    QStringList out;
    for (int i = 1; i <= list.Count(); ++i)
      out << (c == 0 ? list.Item(i)->Text : list.Item(i)->SubItemText(c));
    return out;
  }

  ListView list;
};

TEST_F(ListFixture, CurrencyColumnSortsByValueAndKeepsEachRowsCells) {
  Fill({"a", "b", "c", "d", "e"}, {"10,00", "-5,00", "2,50", "", "-100,25"});
  SortListView(&list, 2, true);  // ascending -> descending on first toggle
  SortListView(&list, 2, true);  // and back to ascending
  EXPECT_EQ(list.SortOrder(), 0);
  EXPECT_EQ(Column(1), QStringList({"", "-100,25", "-5,00", "2,50", "10,00"}));
  for (int i = 1; i <= list.Count(); ++i) {
    const QString key = list.Item(i)->Key;
    EXPECT_EQ(list.Item(i)->SubItems(2).Text, "t" + key.mid(3)) << key.toStdString();
  }
  SortListView(&list, 2, true);
  EXPECT_EQ(Column(1), QStringList({"10,00", "2,50", "-5,00", "-100,25", ""}));
}

// An amount column sorts as its sortable texts would, in both directions:
// forms that are equal (amounts equal to three decimals, a negative that
// rounds to nought) keep their rows' order, a negative nought goes before
// nought, and amounts too wide for the form's twenty digits order as their
// texts do.
TEST_F(ListFixture, AmountSortOrdersAsTheSortableTexts) {
  const QStringList amounts[] = {
      {"1,0004",  "1,0001", "-0,0004", "0",   "-0,001",   "-0",      "x",
       "1 234,5", "(5)",    "1e3",     "12,", "-1,00049", "-1,0005", "99999999999999,999",
       "0,0005",  "",       "12,5 zł", "+7",  " 8 ",      "2,675",   "2,6749999"},
      {"1e21", "5", "-1e22", "99999999999999999999", "", "-3"},
      // Already in ascending order, with equal amounts written otherwise
      // and amounts of fifteen digits that differ in the last decimal.
      {"", "-123456789012,345", "-0,1", "-0", "0", "0,000", "0,099", "0,1", "0,10", "2,675",
       "123456789012,344", "123456789012,345", "999999999999999"},
      // Equal amounts of every group keep their order either way: no
      // number, negatives that round to a zero, zeros of either sign.
      {"1", "x", "-0,0001", "1,000", "0", "", "-0,0004", "-0", "1", "-0,0001", "x", "0,000"},
  };
  for (const QStringList& column : amounts) {
    QStringList names;
    for (int i = 0; i < column.size(); ++i) names << QString::number(i);
    for (int order = 0; order < 2; ++order) {
      Fill(names, column);
      list.SetSortKey(1);
      list.SetSortOrder(order);
      ResortListView(&list);
      QStringList expected = names;
      std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
        const int c =
            db::CompareText(CurrencySortForm(column[a.toInt()]), CurrencySortForm(column[b.toInt()]));
        return order == 1 ? c > 0 : c < 0;
      });
      EXPECT_EQ(Column(0), expected) << column.join('|').toStdString() << " order " << order;
      for (int i = 1; i <= list.Count(); ++i)
        EXPECT_EQ(list.Item(i)->SubItemText(1), column[list.Item(i)->Text.toInt()]);
    }
  }
}

TEST_F(ListFixture, TextSortTogglesOrderMovesKeyAndResortKeepsBoth) {
  Fill({"Żuraw", "ala", "Łoś", "Bąk"}, {"1", "2", "3", "4"});
  list.SetSortKey(1);
  list.SetSortOrder(0);
  SortListView(&list, 1, true);  // another header: order flips, key moves
  EXPECT_EQ(list.SortKey(), 0);
  EXPECT_EQ(list.SortOrder(), 1);
  EXPECT_EQ(Column(0), QStringList({"Żuraw", "Łoś", "Bąk", "ala"}));
  SortListView(&list, 1, true);
  EXPECT_EQ(Column(0), QStringList({"ala", "Bąk", "Łoś", "Żuraw"}));

  // A refill comes back in database order; a resort restores the order.
  Fill({"Łoś", "ala", "Żuraw", "Bąk"}, {"1", "2", "3", "4"});
  ResortListView(&list);
  EXPECT_EQ(list.SortKey(), 0);
  EXPECT_EQ(list.SortOrder(), 0);
  EXPECT_EQ(Column(0), QStringList({"ala", "Bąk", "Łoś", "Żuraw"}));
  EXPECT_EQ(list.FindKey("ID=3")->Text, "Żuraw");  // keys follow their rows
}

// Many rows, removed and added again between fills: every row keeps its own
// texts and key, and equal amounts keep their order in either direction.
TEST_F(ListFixture, LargeFillRemoveRefillAndStableValueSort) {
  QStringList names, amounts;
  for (int i = 0; i < 700; ++i) {
    names << QString("w%1").arg(i + 1);
    amounts << QString("%1,50").arg((i * 37) % 11 - 5);
  }
  Fill(names, amounts);
  for (int i = 0; i < 100; ++i) list.Remove(2 * i + 1);
  for (int i = 701; i <= 800; ++i)
    list.Add(QString("ID=%1").arg(i), QString("w%1").arg(i))->SubItems(1).Text = "0";
  ASSERT_EQ(list.Count(), 700);
  for (int i = 1; i <= list.Count(); ++i) {
    const ListItem* row = list.Item(i);
    EXPECT_EQ(row->Index(), i);
    EXPECT_EQ("ID=" + row->Text.mid(1), row->Key);
    EXPECT_EQ(list.FindKey(row->Key), row);
  }
  list.SetSortKey(0);
  list.SetSortOrder(0);
  SortListView(&list, 2, true);  // descending by value
  SortListView(&list, 2, true);  // ascending by value
  double last = -1e9;
  int lastNumber = 0;
  for (int i = 1; i <= list.Count(); ++i) {
    const double value = list.Item(i)->SubItemText(1).replace(',', '.').toDouble();
    const int number = list.Item(i)->Text.mid(1).toInt();
    ASSERT_GE(value, last);
    if (value == last) {
      EXPECT_GT(number, lastNumber);  // ties in the order they were read
    }
    last = value;
    lastNumber = number;
  }
  Fill({"b", "a"}, {"1", "2"});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindKey("ID=2")->Text, "a");
  EXPECT_EQ(list.FindKey("ID=3"), nullptr);
}

TEST_F(ListFixture, CellsByColumnKey) {
  Fill({"a"}, {"5,00"});
  ListItem* row = list.Item(1);
  EXPECT_EQ(GetItemText(&list, row, "kwota"), "5,00");
  EXPECT_EQ(GetItemText(&list, row, "brak"), "");
  SetItemText(&list, row, "nazwa", "nowa");
  SetItemText(&list, row, "brak", "x");
  SetItemText(&list, row, "kwota", "7,00");
  EXPECT_EQ(row->Text, "nowa");
  EXPECT_EQ(row->SubItemText(1), "7,00");
  EXPECT_EQ(GetSubItem(&list, row, "nazwa"), static_cast<ListSubItem*>(row));
  EXPECT_EQ(GetSubItem(&list, row, "brak"), nullptr);
  // A duplicate key is refused.
  EXPECT_EQ(list.Add("ID=1", "b"), nullptr);
}

// Colours, bold marks, icons, ticks and values stay with their cells
// through a sort and show through the list's model; rows added after a
// clear, or by a list that takes the memory of one that went away, start
// with none of them.
TEST_F(ListFixture, CellMarksFollowTheirRowsAndNewRowsStartPlain) {
  // Two shades apart only below eight bits a channel stay apart.
  const QColor colours[] = {QColor::fromRgba64(0x8080, 0x8080, 0x8080),
                            QColor::fromRgba64(0x8081, 0x8080, 0x8080), QColor(0x12, 0x34, 0x56, 0x78),
                            QColor()};
  Fill({"c", "a", "d", "b"}, {"1", "2", "3", "4"});
  for (int i = 1; i <= 4; ++i) {
    ListItem* row = list.Item(i);
    row->ForeColor = colours[i - 1];
    row->SubItems(2).ForeColor = colours[4 - i];
    row->SubItems(1).Bold = i % 2 == 0;
    row->Tag = i;
    row->SmallIcon = "paper";
    row->Checked = true;
  }
  list.Item(4)->SubItems(2).ForeColor = QVariant();  // "none" as the pages write it
  SortListView(&list, 1, true);                      // by name, descending
  ASSERT_EQ(Column(0), QStringList({"d", "c", "b", "a"}));
  for (int i = 1; i <= 4; ++i) {
    ListItem* row = list.Item(i);
    const int was = row->Tag.toInt();
    const QColor own = colours[was - 1];
    const QColor third = was == 4 ? QColor() : colours[4 - was];
    EXPECT_EQ(row->ForeColor.isValid(), own.isValid()) << was;
    EXPECT_EQ(row->ForeColor.value<QColor>(), own) << was;
    EXPECT_EQ(row->SubItems(2).ForeColor.value<QColor>(), third) << was;
    EXPECT_EQ(row->SubItems(1).Bold, was % 2 == 0);
    const QVariant shown = list.model()->data(list.model()->index(i - 1, 0), Qt::ForegroundRole);
    EXPECT_EQ(shown.isValid(), own.isValid()) << was;
    if (own.isValid()) {
      EXPECT_EQ(shown.value<QColor>(), own) << was;
    }
  }
  const auto expectPlain = [](const ListItem* row) {
    EXPECT_FALSE(row->ForeColor.isValid());
    EXPECT_FALSE(row->Bold);
    EXPECT_FALSE(row->Tag.isValid());
    EXPECT_TRUE(row->SmallIcon.isEmpty());
    EXPECT_FALSE(row->Checked);
    EXPECT_EQ(row->SubItemCount(), 0);
  };
  list.Clear();
  for (int i = 1; i <= 4; ++i) expectPlain(list.Add(QString("ID=%1").arg(i)));
  // A list of many rows goes away; the next list takes its memory.
  {
    ListView big;
    big.BeginFill();
    for (int i = 1; i <= 20000; ++i) {
      ListItem* row = big.Add(QString("ID=%1").arg(i), "x");
      row->SubItems(5).ForeColor = QColor(1, 2, 3);
      row->Bold = true;
      row->Tag = i;
    }
    big.EndFill();
  }
  ListView next;
  next.BeginFill();
  for (int i = 1; i <= 20000; ++i) {
    const ListItem* row = next.Add(QString("ID=%1").arg(i));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Index(), i);
    if (i % 997 == 1) expectPlain(row);
  }
  next.EndFill();
  EXPECT_EQ(next.FindKey("ID=20000"), next.Item(20000));
  EXPECT_EQ(next.Add("ID=5"), nullptr);
}

// Texts set from UTF-8 read as QString::fromUtf8 reads them; a copy taken
// out of the list keeps its text through a clear, a refill over the same
// memory and the list's end, and a change to a copy or to a cell leaves
// the other alone.
TEST_F(ListFixture, TextsFromUtf8ReadAsQStringAndOutliveTheirRows) {
  const QByteArray texts[] = {
      "",
      "FV 12/2024",
      "Przedsiębiorstwo Żółć i Łąka",
      "\xEF\xBB\xBF"
      "z BOM",
      "BOM \xEF\xBB\xBF"
      "w środku",
      "zły \xC5 bajt \xFF i koniec \xE2\x82",
      "\xF0\x9F\x98\x80 poza BMP",
      QByteArray(5000, 'x') + "ą",
  };
  QString kept[std::size(texts)];
  {
    ListView own;
    own.BeginFill();
    for (int round = 0; round < 2; ++round) {
      own.Clear();
      for (int i = 0; i < 3000; ++i) {
        ListItem* row = own.Add(QString("ID=%1").arg(i));
        for (size_t k = 0; k < std::size(texts); ++k) {
          const QByteArray t = round == 0 ? texts[k] : "inny " + QByteArray::number(i);
          row->SetTextUtf8(int(k), t.constData(), t.size());
        }
      }
      if (round == 0) {
        const ListItem* row = own.Item(2999);
        for (size_t k = 0; k < std::size(texts); ++k) {
          const QString read = k == 0 ? row->Text : row->SubItemText(int(k));
          EXPECT_EQ(read, QString::fromUtf8(texts[k])) << k;
          kept[k] = read;
        }
        // Changing a copy or a cell changes that one only.
        kept[1] += "-kopia";
        own.Item(2999)->SubItems(2).Text.append(u'!');
        EXPECT_EQ(own.Item(2999)->SubItemText(1), "FV 12/2024");
        EXPECT_EQ(own.Item(2998)->SubItemText(2), QString::fromUtf8(texts[2]));
      }
    }
    own.EndFill();
    EXPECT_EQ(own.Item(1)->SubItemText(3), "inny 0");
  }
  // The list and its chunks went; what was copied out stays.
  ListView next;
  for (int i = 0; i < 3000; ++i) next.Add(QString("ID=%1").arg(i))->SetTextUtf8(1, "zzzzzzzz", 8);
  EXPECT_EQ(kept[1], "FV 12/2024-kopia");
  for (size_t k = 2; k < std::size(texts); ++k) EXPECT_EQ(kept[k], QString::fromUtf8(texts[k])) << k;
  kept[2].append(u'.');
  EXPECT_EQ(kept[2], QString::fromUtf8(texts[2]) + ".");
}

// The rows by key through removals from anywhere in a long list, adds
// after them, and a clear.
TEST_F(ListFixture, KeysFindTheirRowsThroughRemovalsAndAdds) {
  ListView own;
  for (int i = 0; i < 5000; ++i) own.Add(QString("ID=%1").arg(i));
  for (int i = 0; i < 5000; i += 3) own.Remove(own.FindKey(QString("ID=%1").arg(i))->Index());
  for (int i = 0; i < 5000; ++i) {
    const ListItem* row = own.FindKey(QString("ID=%1").arg(i));
    if (i % 3 == 0) {
      EXPECT_EQ(row, nullptr) << i;
    } else {
      ASSERT_NE(row, nullptr) << i;
      EXPECT_EQ(row->Key, QString("ID=%1").arg(i));
    }
  }
  EXPECT_NE(own.Add("ID=0"), nullptr);
  EXPECT_EQ(own.Add("ID=1"), nullptr);
  EXPECT_EQ(own.FindKey(""), nullptr);
  own.Clear();
  EXPECT_EQ(own.FindKey("ID=1"), nullptr);
  EXPECT_NE(own.Add("ID=1"), nullptr);
}

// Rows added by id, rising or not, mixed with rows added by key, removals,
// look-ups, sorts and clears: a key is refused exactly when a row has it,
// and every row is found by its key, as a set of the keys says. Rows added
// by rising ids after a look-up reach the index at the next one, wherever
// removals and sorts since have put them.
TEST_F(ListFixture, RowsByIdAndByKeyRefuseTakenKeysAndAreFound) {
  ListView own;
  std::set<qint64> ids;
  quint32 seed = 12345;
  const auto next = [&seed](quint32 range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  qint64 rising = 0;
  for (int step = 0; step < 6000; ++step) {
    const quint32 what = next(100);
    if (what < 55) {
      // Mostly rising ids, as a fill ordered by id gives them.
      const qint64 id = next(10) < 8 ? (rising += 1 + next(3)) : qint64(next(400)) - 20;
      ListItem* row = own.AddId(id);
      EXPECT_EQ(row != nullptr, ids.insert(id).second) << step << " " << id;
      if (row) {
        EXPECT_EQ(row->Key, QString("ID=%1").arg(id));
        // A text that a sort orders otherwise than the ids.
        row->Text = QString::number(id % 7);
      }
    } else if (what < 65) {
      const qint64 id = next(600);
      EXPECT_EQ(own.Add(QString("ID=%1").arg(id)) != nullptr, ids.insert(id).second) << step;
    } else if (what < 85 && own.Count() > 0) {
      ListItem* row = own.Item(int(next(quint32(own.Count()))) + 1);
      ids.erase(row->Key.mid(3).toLongLong());
      own.Remove(row->Index());
    } else if (what < 99) {
      const qint64 id = next(700);
      ListItem* row = own.FindKey(QString("ID=%1").arg(id));
      EXPECT_EQ(row != nullptr, ids.count(id) == 1) << step;
      if (row) {
        EXPECT_EQ(row->Key, QString("ID=%1").arg(id));
      }
    } else if (next(3) > 0) {
      own.SetSortOrder(int(next(2)));
      own.SetSorted(true);
    } else {
      own.Clear();
      ids.clear();
      rising = 0;
    }
    ASSERT_EQ(own.Count(), int(ids.size()));
  }
  for (qint64 id : ids) {
    const ListItem* row = own.FindKey(QString("ID=%1").arg(id));
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(own.Item(row->Index()), row);
  }
  // A negative id and the largest one make their keys as text does.
  ListView signs;
  EXPECT_EQ(signs.AddId(-5)->Key, "ID=-5");
  EXPECT_EQ(signs.AddId(std::numeric_limits<qint64>::max())->Key, "ID=9223372036854775807");
  EXPECT_EQ(signs.Add("ID=-5"), nullptr);
  EXPECT_EQ(signs.AddId(std::numeric_limits<qint64>::max()), nullptr);
}

// Rows added by rising ids after a look-up, then a removal before them or
// among them, or a sort, are found by the next look-up at their places, as
// are the rows added after that.
TEST_F(ListFixture, RowsAddedAfterALookUpAreFoundAfterRemovalsAndSorts) {
  const struct {
    const char* name;
    int removed;  // position, which is the id; 0 none
    bool sort;
  } cases[] = {
      {"none", 0, false},
      {"a removal before them", 10, false},
      {"a removal of the first of them", 101, false},
      {"a removal among them", 105, false},
      {"a sort", 0, true},
      {"a removal and a sort", 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListView own;
    for (int i = 1; i <= 100; ++i) own.AddId(i, QString::number(i % 7));
    ASSERT_NE(own.FindKey("ID=50"), nullptr);
    for (int i = 101; i <= 110; ++i) own.AddId(i, QString::number(i % 7));
    if (c.removed) own.Remove(c.removed);
    if (c.sort) own.SetSorted(true);
    const auto check = [&own, &c](int last) {
      for (int i = 1; i <= last; ++i) {
        const ListItem* row = own.FindKey(QString("ID=%1").arg(i));
        if (i == c.removed) {
          EXPECT_EQ(row, nullptr) << i;
          continue;
        }
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(own.Item(row->Index()), row) << i;
      }
    };
    check(110);
    for (int i = 111; i <= 120; ++i) own.AddId(i);
    check(120);
    EXPECT_EQ(own.AddId(105) != nullptr, c.removed == 105);
  }
}

// A sort after rows were removed from the middle and others took their
// places: every row is sorted once, each knows its new place, and the
// list can be cleared and filled again.
TEST_F(ListFixture, SortAfterRemovalsAndReusedPlaces) {
  list.BeginFill();
  for (int i = 0; i < 3000; ++i) {
    ListItem* row = list.AddId(i, QString("n%1").arg((i * 7919) % 3000, 4, 10, QChar('0')));
    row->SubItems(1).Text = QString::number((i * 31) % 97) + ",5";
  }
  list.EndFill();
  for (int i = 2999; i >= 0; i -= 4) list.Remove(i + 1);
  for (int i = 3000; i < 3300; ++i) list.AddId(i, QString("n%1").arg(i))->SubItems(1).Text = "-1";
  const auto check = [this](int column0, bool currency, bool descending) {
    QStringList cells;
    for (int i = 1; i <= list.Count(); ++i) {
      ASSERT_EQ(list.Item(i)->Index(), i);
      cells << (column0 == 0 ? list.Item(i)->Text : list.Item(i)->SubItemText(column0));
    }
    QStringList sorted = cells;
    std::stable_sort(
        sorted.begin(), sorted.end(), [currency, descending](const QString& a, const QString& b) {
          const int c =
              currency ? db::CompareText(CurrencySortForm(a), CurrencySortForm(b)) : db::CompareText(a, b);
          return descending ? c > 0 : c < 0;
        });
    EXPECT_EQ(cells, sorted) << column0;
  };
  SortListView(&list, 1, false);
  check(0, false, false);
  SortListView(&list, 2, true);
  check(1, true, true);
  EXPECT_EQ(list.Count(), 3000 - 750 + 300);
  ASSERT_NE(list.FindKey("ID=3150"), nullptr);
  EXPECT_EQ(list.FindKey("ID=3"), nullptr);
  list.Clear();
  EXPECT_EQ(list.FindKey("ID=3150"), nullptr);
  EXPECT_NE(list.AddId(3), nullptr);
}

// A list that counts how often the view lays out all its rows.
class CountedLayouts : public ListView {
 public:
  void doItemsLayout() override {
    ++layouts;
    ListView::doItemsLayout();
  }
  int layouts = 0;
};

// On a shown list of many rows, rows added, each made the only selected,
// current row and scrolled to (as a page writes the row a save names), and
// a row removed, wait for one layout of the list: the first measure of a
// row, or the event loop, makes it and the last scroll asked for. A scroll
// to a row removed before that layout is dropped; the current row removed
// brings no layout forward either.
TEST(ListLayout, RowsWrittenToAShownListWaitForOneLayout) {
  CountedLayouts list;
  list.AddColumn("nazwa", "Nazwa", 3000);
  {
    ListFill fill(&list);
    for (int i = 1; i <= 3000; ++i) list.AddId(i, QString("n%1").arg(i));
  }
  list.resize(300, 200);
  list.show();
  QCoreApplication::processEvents();
  list.Item(5)->SetSelected(true);
  const QModelIndex first = list.model()->index(0, 0);
  ASSERT_TRUE(list.viewport()->rect().contains(list.visualRect(first)));

  qint64 id = 10000;
  for (const bool measure : {true, false}) {
    SCOPED_TRACE(measure ? "measured" : "event loop");
    const int before = list.layouts;
    ListItem* last = nullptr;
    for (int n = 0; n < 50; ++n) {
      last = list.AddId(++id, "nowy");
      ASSERT_NE(last, nullptr);
      list.ClearSelection();
      last->SetSelected(true);
      list.scrollTo(list.model()->index(last->Index() - 1, 0));
    }
    list.Remove(1);
    EXPECT_EQ(list.layouts, before);
    EXPECT_EQ(list.SelectedItem(), last);
    EXPECT_EQ(list.SelectedCount(), 1);
    EXPECT_EQ(list.currentIndex().row(), last->Index() - 1);
    const QModelIndex at = list.model()->index(last->Index() - 1, 0);
    if (!measure) QCoreApplication::processEvents();
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(at)));
    EXPECT_EQ(list.layouts, before + 1);
    EXPECT_FALSE(list.viewport()->rect().intersects(list.visualRect(first)));
  }

  const int before = list.layouts;
  list.scrollTo(first);
  EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(first)));
  ListItem* gone = list.AddId(++id, "usunięty");
  ASSERT_NE(gone, nullptr);
  list.scrollTo(list.model()->index(gone->Index() - 1, 0));
  list.Remove(gone->Index());
  QCoreApplication::processEvents();
  EXPECT_EQ(list.layouts, before + 1);
  EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(0, 0))));

  // The current row removed: the current row moves to the next one without
  // a layout of the rows still there.
  ListItem* next = list.Item(2);
  list.ClearSelection();
  list.Item(1)->SetSelected(true);
  (void)list.visualRect(first);
  const int laidOut = list.layouts;
  list.Remove(1);
  EXPECT_EQ(list.layouts, laidOut);
  EXPECT_EQ(list.currentIndex().row(), next->Index() - 1);
  EXPECT_EQ(list.SelectedCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(list.layouts, laidOut + 1);
}

TEST_F(ListFixture, SelectionCountAndClear) {
  Fill({"a", "b", "c"}, {"1", "2", "3"});
  list.Item(1)->SetSelected(true);
  list.Item(3)->SetSelected(true);
  EXPECT_EQ(ListViewSelectedCount(&list), 2);
  SortListView(&list, 1, true);  // descending: the selection follows the rows
  EXPECT_TRUE(list.FindKey("ID=1")->Selected());
  EXPECT_FALSE(list.FindKey("ID=2")->Selected());
  ListViewClearSelection(&list);
  EXPECT_EQ(ListViewSelectedCount(&list), 0);
  EXPECT_EQ(list.SelectedItem(), nullptr);
}

using SizesTest = NewFirmTest;

TEST_F(SizesTest, WidthsOfEveryListOfAWindowSurviveAndAreRewritten) {
  auto makeWindow = [](QWidget& w) {
    w.setObjectName("Okno");
    auto* a = new ListView(&w);
    a->setObjectName("ListaA");
    a->AddColumn("x", "X", 1200);
    a->AddColumn("y", "Y", 3525);
    auto* b = new ListView(&w);
    b->setObjectName("ListaB");
    for (int i = 0; i < 4; ++i) b->AddColumn(QString::number(i), "c", 900);
    return std::make_pair(a, b);
  };
  const qint64 before = CurrentDatabase->Scalar("SELECT COUNT(*) FROM sizes").toLongLong();
  {
    QWidget w;
    auto [a, b] = makeWindow(w);
    a->SetColumnWidth(2, 3000);
    SaveListViewWidths(&w);
    SaveListViewWidths(&w);
  }
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT COUNT(*) FROM sizes").toLongLong(), before + 2);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT value FROM sizes WHERE name='Okno.ListaA'").toString(),
            "1200;3000");
  // A stored row with another number of widths is left alone.
  CurrentDatabase->Execute("UPDATE sizes SET value='1;2;3' WHERE name='Okno.ListaB'");
  QWidget w;
  auto [a, b] = makeWindow(w);
  LoadListViewWidths(&w);
  EXPECT_EQ(a->ColumnWidth(2), 3000);
  EXPECT_EQ(b->ColumnWidth(1), 900);

  // A list too wide for the stored text (over 255 characters) fails the
  // whole save: the other list's row keeps its old widths.
  a->SetColumnWidth(1, 1500);
  for (int i = 0; i < 60; ++i) b->AddColumn(QString("w%1").arg(i), "c", 1000);
  EXPECT_THROW(SaveListViewWidths(&w), db::Error);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT value FROM sizes WHERE name='Okno.ListaA'").toString(),
            "1200;3000");
  EXPECT_EQ(CurrentDatabase->TransactionDepth(), 0);
}

}  // namespace
