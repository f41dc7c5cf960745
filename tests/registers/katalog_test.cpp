// The move-to-folder dialog driven in place: its tree, the root and the
// restricted folder refused, and OK moving the listed records.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "kontr_fixture.h"
#include "registers/katalog.h"
#include "registers/kontrahenci_data.h"

namespace {

// Each test inserts folder rows into a new company file, fills a KatalogShow request and builds
// Move on its address, so the dialog takes its input from the request and leaves its answer in
// request.Katalog. The rows go in before Move is constructed, because no test asks the tree to
// load again. Nodes are found by the "ID=" key kept under Qt::UserRole in column 0. The handlers
// are called directly, and the checks read the request, the button state and the stored folder.
class KatalogTest : public KontrDbTest {
 protected:
  // rodzaj reaches the table for kategorie_towar alone; with another table the argument is
  // ignored.
  static qint64 Folder(const QString& table, const QString& nazwa, qint64 parent, int rodzaj = 0) {
    if (table == QStringLiteral("kategorie_towar"))
      Db().Execute(QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES (?, ?, ?)"),
                   {nazwa, parent, rodzaj});
    else
      Db().Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (nazwa, id_kat) VALUES (?, ?)"),
                   {nazwa, parent});
    return Db().LastInsertId();
  }
  static QTreeWidgetItem* Find(Move& w, const QString& key) {
    for (QTreeWidgetItemIterator it(w.kat); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
  }
  static void Select(Move& w, const QString& key) {
    QTreeWidgetItem* node = Find(w, key);
    // ASSERT_TRUE leaves just this helper: after a missing key the calling test goes on with the
    // old current item.
    ASSERT_TRUE(node) << key.toStdString();
    w.kat->setCurrentItem(node);
  }
};

TEST_F(KatalogTest, RootAndRestrictedFolderCannotBeChosenItsSubFoldersCan) {
  const qint64 top = Folder(QStringLiteral("kategorie_kontrahenci"), QStringLiteral("Górny"), 0);
  const qint64 sub = Folder(QStringLiteral("kategorie_kontrahenci"), QStringLiteral("Dolny"), top);
  const qint64 a = AddKontrahent(QStringLiteral("A"), 3, top);
  const qint64 b = AddKontrahent(QStringLiteral("B"), 5, top);

  KatalogShow request;
  request.Rodzaj = 0;
  // 999 has no row, so the move must still carry 3 and 5 when one id in the list matches nothing.
  request.ItemId = QStringLiteral("3;999;5");
  request.Restricted = top;
  Move w(&request);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Wybór katalogu"));
  EXPECT_EQ(w.kat->currentItem()->text(0), QStringLiteral("Wszystkie"));
  EXPECT_FALSE(w.Command2->Enabled());
  EXPECT_TRUE(Find(w, QStringLiteral("ID=") + QString::number(sub))->parent()->isExpanded());

  Select(w, QStringLiteral("ID=") + QString::number(top));
  EXPECT_FALSE(w.Command2->Enabled());
  w.kat_DblClick();  // ignored
  EXPECT_EQ(request.Katalog, QStringLiteral("-1"));
  EXPECT_EQ(kontrahenci::KontrahentKat(Db(), a), top);

  Select(w, QStringLiteral("ID=") + QString::number(sub));
  EXPECT_TRUE(w.Command2->Enabled());
  w.kat_DblClick();
  EXPECT_EQ(request.Katalog, QString::number(sub));
  EXPECT_EQ(kontrahenci::KontrahentKat(Db(), a), sub);
  EXPECT_EQ(kontrahenci::KontrahentKat(Db(), b), sub);
}

TEST_F(KatalogTest, CancelLeavesKatalogAndGoodsTreeShowsGoodsFoldersOnly) {
  const qint64 goods = Folder(QStringLiteral("kategorie_towar"), QStringLiteral("Towary"), 0, 1);
  // Stored with rodzaj 0 like the service folder below, yet expected in the goods tree: the folder
  // above it decides, not its own value.
  const qint64 sub = Folder(QStringLiteral("kategorie_towar"), QStringLiteral("Pod"), goods, 0);
  const qint64 serv = Folder(QStringLiteral("kategorie_towar"), QStringLiteral("Usługi A"), 0, 0);
  KatalogShow request;
  request.Rodzaj = 1;
  Move w(&request);
  EXPECT_EQ(w.kat->topLevelItem(0)->text(0), QStringLiteral("Magazyn"));
  EXPECT_TRUE(Find(w, QStringLiteral("ID=") + QString::number(goods)));
  EXPECT_TRUE(Find(w, QStringLiteral("ID=") + QString::number(sub)));
  EXPECT_FALSE(Find(w, QStringLiteral("ID=") + QString::number(serv)));
  Select(w, QStringLiteral("ID=") + QString::number(goods));
  EXPECT_TRUE(w.Command2->Enabled());  // Restricted 0 refuses only the root
  w.Command1_Click();
  EXPECT_EQ(request.Katalog, QStringLiteral("-1"));
}

}  // namespace
