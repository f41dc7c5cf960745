// The category tree: keyed nodes, the links of its caption band, and the
// renamings it accepts and refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "controls/kat.h"
#include "mouse.h"

namespace {

class KatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(400, 400);
    kat_ = new Kat(&host_);
    kat_->setGeometry(10, 10, 220, 300);
    kat_->SetCaptionName("Kategorie");
    KatNodes& nodes = kat_->Nodes();
    nodes.Add("KA=", "Wszystkie");
    nodes.Add("KA=", tvwChild, "KA=12", "Zamówienia");
    nodes.Add("KA=", tvwChild, "KA=7", "Kasa");
    nodes.Add("KA=7", tvwChild, "KA=40", "Dłużnicy");
    nodes.Add("SP=3", "Poczta");
    kat_->Kats->expandAll();
    host_.show();
    QObject::connect(kat_, &Kat::NodeClick,
                     [this](QTreeWidgetItem* n) { events_ << "NodeClick " + KatNodes::Key(n); });
    QObject::connect(kat_, &Kat::AddClick, [this](const QString& k) { events_ << "AddClick " + k; });
    QObject::connect(kat_, &Kat::DeleteClick, [this](const QString& k) { events_ << "DeleteClick " + k; });
    QObject::connect(kat_, &Kat::BeforeEdit, [this](const QString& k) { events_ << "BeforeEdit " + k; });
    QObject::connect(kat_, &Kat::AfterEdit, [this](const QString& id, const QString& text) {
      events_ << "AfterEdit " + id + " " + text;
    });
  }
  void Select(const QString& key) {
    kat_->SetSelectedItem(key.isEmpty() ? nullptr : kat_->Nodes().Item(key));
  }
  void ClickLink(int index, Qt::MouseButton button = Qt::LeftButton) {
    mouse::Click(kat_->Button[index], {3, 3}, button);
  }
  // Types the text into the open label editor and presses Enter.
  void Rename(const QString& text) {
    auto* editor = kat_->Kats->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The delegate commits and closes the editor through the event queue.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Editing() const { return kat_->Kats->Editing(); }
  QStringList Take() {
    const QStringList taken = events_;
    events_.clear();
    return taken;
  }

  QWidget host_;
  Kat* kat_ = nullptr;
  QStringList events_;
};

}  // namespace

TEST_F(KatTest, NodesKeepTheirKeysAndOrder) {
  KatNodes& nodes = kat_->Nodes();
  EXPECT_EQ(nodes.Count(), 5);
  EXPECT_EQ(KatNodes::Key(nodes.Item(4)), "KA=40");
  EXPECT_EQ(nodes.Index(nodes.Item("KA=40")), 4);
  EXPECT_EQ(KatNodes::FullPath(nodes.Item("KA=40")), "Wszystkie\\Kasa\\Dłużnicy");
  EXPECT_EQ(nodes.Item("KA=7")->parent(), nodes.Item("KA="));
  EXPECT_EQ(nodes.Add("KA=7", tvwChild, "KA=40", "Drugi"), nullptr);     // key already in the tree
  EXPECT_EQ(nodes.Add("KA=99", tvwChild, "KA=41", "Sierota"), nullptr);  // no such relative
  QTreeWidgetItem* before = nodes.Add("KA=7", tvwPrevious, "KA=8", "Faktury");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->parent()->indexOfChild(before), 1);
  nodes.Remove("KA=7");  // with the node under it
  EXPECT_EQ(nodes.Count(), 4);
  EXPECT_EQ(nodes.Item("KA=40"), nullptr);
  EXPECT_EQ(KatNodes::Key(nodes.Item(4)), "KA=8");
  nodes.Clear();
  EXPECT_EQ(nodes.Count(), 0);
}

TEST_F(KatTest, LinksTellTheHostWhatWasAsked) {
  const struct {
    const char* selected;
    int link;
    QStringList events;
  } cases[] = {
      {"KA=7", 0, {"AddClick KA="}},        // a child: its parent's key
      {"KA=40", 0, {"AddClick KA=7"}},      //
      {"SP=3", 0, {"AddClick SP=3"}},       // a root: its own key
      {"", 0, {"AddClick "}},               // nothing selected
      {"KA=12", 2, {"DeleteClick KA=12"}},  //
      {"", 2, {}},                          // nothing to delete
      {"", 1, {}},                          // nothing to edit
  };
  for (const auto& c : cases) {
    Select(c.selected);
    ClickLink(c.link);
    EXPECT_EQ(Take(), c.events) << c.selected << " link " << c.link;
  }
  // Any button pressed on "edytuj" tells the host first; the click that
  // follows starts the renaming.
  Select("KA=12");
  mouse::Press(kat_->Button[1], {3, 3}, Qt::RightButton);
  EXPECT_EQ(Take(), QStringList{"BeforeEdit KA=12"});
  EXPECT_FALSE(Editing());
  ClickLink(1);
  EXPECT_EQ(Take(), QStringList{"BeforeEdit KA=12"});
  EXPECT_TRUE(Editing());
}

TEST_F(KatTest, RenamingRefusesEmptyAndFixedNamesAndReportsRealChanges) {
  const struct {
    const char* key;
    const char* text;
    bool starts;
    QStringList events;
    const char* shown;
  } cases[] = {
      {"KA=12",
       "Zamówienia klientów",
       true,
       {"AfterEdit 12 Zamówienia klientów", "NodeClick KA=12"},
       "Zamówienia klientów"},
      {"KA=7", "Kasa", true, {"NodeClick KA=7"}, "Kasa"},  // unchanged: cancelled, but sorted and reported
      {"KA=40", "", true, {}, "Dłużnicy"},                 // empty: cancelled silently
      {"KA=", "Inne", false, {}, "Wszystkie"},             // fixed node: editing never starts
  };
  for (const auto& c : cases) {
    Select(c.key);
    Take();
    kat_->StartLabelEdit();
    EXPECT_EQ(Editing(), c.starts) << c.key;
    if (c.starts) Rename(c.text);
    EXPECT_EQ(Take(), c.events) << c.key;
    EXPECT_EQ(kat_->Nodes().Item(c.key)->text(0), c.shown) << c.key;
  }
  EXPECT_TRUE(kat_->Sorted());
  // Sorted in Polish order: "Dłużnicy" before "Faktury", "Łódź" after "Lublin".
  KatNodes& nodes = kat_->Nodes();
  nodes.Add("KA=", tvwChild, "KA=50", "Łódź");
  nodes.Add("KA=", tvwChild, "KA=51", "Lublin");
  QTreeWidgetItem* all = nodes.Item("KA=");
  QStringList order;
  for (int i = 0; i < all->childCount(); ++i) order << all->child(i)->text(0);
  EXPECT_EQ(order, (QStringList{"Kasa", "Lublin", "Łódź", "Zamówienia klientów"}));
}

TEST_F(KatTest, LaysTheTreeOutUnderTheCaptionBand) {
  EXPECT_EQ(kat_->Kats->geometry(), QRect(1, 41, 218, 258));
  const QImage& band = kat_->Surface();
  EXPECT_EQ(band.pixel(0, 10) & 0xFFFFFF, 0xFFFFFFu);  // the white line at the left
  const QRgb shadow = ResolveColor(vbButtonShadow).rgb();
  EXPECT_EQ(band.pixel(50, 39), shadow);
  EXPECT_EQ(band.pixel(217, 20), shadow);
  EXPECT_EQ(band.pixel(50, 20) & 0xFFFFFF, 0xF2F2F2u);
  EXPECT_EQ(kat_->CaptionName(), "Kategorie");
  // The links lie on the band, one after the other.
  EXPECT_LT(kat_->Button[0]->geometry().right(), kat_->Lbl[3]->geometry().left());
  EXPECT_LT(kat_->Lbl[3]->geometry().right(), kat_->Button[1]->geometry().left());
  EXPECT_LT(kat_->Button[1]->geometry().right(), kat_->Lbl[0]->geometry().left());
  EXPECT_LT(kat_->Lbl[0]->geometry().right(), kat_->Button[2]->geometry().left());
  EXPECT_LT(kat_->Button[2]->geometry().bottom(), 41);

  kat_->SetButtonsVisible(false);
  for (QLabel* link : {kat_->Button[0], kat_->Button[1], kat_->Button[2], kat_->Lbl[0], kat_->Lbl[3]})
    EXPECT_FALSE(link->isVisible()) << link->text().toStdString();
  EXPECT_TRUE(kat_->cName->isVisible());

  // Narrower than the border: the gradients paint nothing, the lines stay.
  kat_->resize(3, 100);
  EXPECT_EQ(kat_->Surface().width(), 1);
  EXPECT_EQ(kat_->Surface().pixel(0, 39), shadow);
}

TEST_F(KatTest, TreeMouseUpAndHitTestShareTheirCoordinates) {
  float upX = -1, upY = -1;
  int upButton = 0;
  QObject::connect(kat_, &Kat::MouseUp, [&](int b, int, float x, float y) {
    upButton = b;
    upX = x;
    upY = y;
  });
  kat_->Kats->expandAll();
  const QRect row = kat_->Kats->visualItemRect(kat_->Nodes().Item("KA=7"));
  mouse::Click(kat_->Kats->viewport(), row.center(), Qt::RightButton);
  EXPECT_EQ(upButton, 2);
  EXPECT_EQ(kat_->HitTest(upX, upY), kat_->Nodes().Item("KA=7"));
  EXPECT_EQ(kat_->HitTest(upX, 5000 * 15), nullptr);
}
