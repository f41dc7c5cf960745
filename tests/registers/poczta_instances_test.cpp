// Two instances of the program on one firm's file, each a process of its
// own, with the dispatch book editor open: each editor works on a working
// copy that only it owns, so a save in one never empties or moves the
// other's; a copy that was removed meanwhile is never saved; the copy of an
// instance that was killed is removed at the next login, the copies of a
// running one stay.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QToolBar>

#include "../mainwindow/panel_fixture.h"
#include "controls/bluecommand.h"
#include "database/leftovers.h"
#include "platform/msgbox.h"
#include "registers/poczta_data.h"
#include "registers/poczta_listy.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

const QString kChild = QStringLiteral("PocztaInstancje.DrugaInstancja");

class PocztaInstancje : public ::testing::Test {
 protected:
  void TearDown() override { CloseDatabase(); }

  // A stored book with one item per recipient, in order.
  static qint64 AddBook(const QString& numer, const QStringList& recipients) {
    CurrentDatabase->Execute(QStringLiteral("INSERT INTO listy (numer, ilosc) VALUES (?, ?)"),
                             {numer, recipients.size()});
    const qint64 book = CurrentDatabase->LastInsertId();
    for (const QString& name : recipients) {
      poczta::Przesylka p;
      p.idcat = book;
      p.adresat.Nazwa = name;
      poczta::ZapiszPrzesylke(*CurrentDatabase, p);
    }
    return book;
  }
  // The book's items as "index:recipient", and its stored count.
  static QString Book(qint64 id) {
    return CurrentDatabase
               ->Scalar(QStringLiteral("SELECT group_concat(\"index\" || ':' || k_nazwa, ',') FROM "
                                       "(SELECT \"index\", k_nazwa FROM listy_item WHERE idcat = ? "
                                       "ORDER BY \"index\")"),
                        {id})
               .toString() +
           QStringLiteral(" / ") +
           CurrentDatabase->Scalar(QStringLiteral("SELECT ilosc FROM listy WHERE id = ?"), {id}).toString();
  }
  // The rows under negative keys and the owner notes of dispatch book copies.
  static QString Copies() {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM listy_item WHERE idcat < 0"))
               .toString() +
           QStringLiteral(" rows, ") +
           CurrentDatabase
               ->Scalar(QStringLiteral("SELECT COUNT(*) FROM options WHERE nazwa LIKE 'listy_item_kopia:%'"))
               .toString() +
           QStringLiteral(" notes");
  }
  static void ClickTool(QToolBar* bar, const char* key) {
    for (QAction* a : bar->actions())
      if (a->data().toString() == QLatin1String(key)) return userinput::Click(bar->widgetForAction(a));
    ADD_FAILURE() << key;
  }
  static void SelectRow(ListView* list, int row) {
    ListViewClearSelection(list);
    list->setCurrentIndex(list->model()->index(row - 1, 0));
    list->Item(row)->SetSelected(true);
  }
};

// The second instance, started by the tests below with "what|file|book":
//   "edytuj": logs in, opens the book's editor and says "otwarte"; on
//             "zapisz" deletes the book's first item and saves, says
//             "zapisane" and closes.
//   "otworz": logs in, opens the book's editor, says "otwarte" and waits
//             (to be killed).
//   "starsza": removes every working copy, as an older version of the
//             program did when its editor opened.
TEST_F(PocztaInstancje, DrugaInstancja) {
  const QStringList args = testsupport::ChildArgument().split(QLatin1Char('|'));
  if (args.size() != 3) GTEST_SKIP() << "runs as the second instance of the tests below";
  const QString what = args[0];
  panelfixture::Login(args[1]);
  const qint64 book = args[2].toLongLong();
  if (what == QLatin1String("starsza")) {
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM listy_item WHERE idcat < 0"));
    return;
  }
  vb::MsgBoxCapture boxes;
  ModalCapture modal;
  modal.Answer(QStringLiteral("Listy"), [&](QDialog& d) {
    auto& w = dynamic_cast<Listy&>(d);
    testsupport::SayToParent("otwarte");
    EXPECT_EQ(testsupport::ReadFromParent(), QByteArray("zapisz"));
    SelectRow(w.List, 1);
    ClickTool(w.tbButtons, "del");
    userinput::Click(w.ButtonSave);
    EXPECT_EQ(d.result(), QDialog::Accepted) << boxes.LastPrompt().toStdString();
    testsupport::SayToParent("zapisane");
  });
  Listy w(nullptr);
  w.GetInfo(book);
  ShowModal(w);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(PocztaInstancje, EachEditorSavesItsOwnCopyAndAKilledOnesCopyGoesAtLogin) {
  const QString path = panelfixture::CreateFirm();
  panelfixture::Login(path);
  const qint64 a = AddBook(QStringLiteral("A"), {"Alfa", "Beta", "Gamma", "Delta", "Epsilon"});
  const qint64 b = AddBook(QStringLiteral("B"), {"Jeden", "Dwa"});

  // The other instance opens book B first; this one logs in again (its
  // clean-up leaves the live copy) and then opens and saves book A.
  testsupport::ChildProcess other(kChild, QStringLiteral("edytuj|%1|%2").arg(path).arg(b));
  ASSERT_TRUE(other.WaitFor("otwarte"));
  panelfixture::Login(path);
  EXPECT_EQ(Copies(), "2 rows, 1 notes");
  vb::MsgBoxCapture boxes;
  ModalCapture modal;
  modal.Answer(QStringLiteral("Listy"), [&](QDialog& d) {
    auto& w = dynamic_cast<Listy&>(d);
    EXPECT_EQ(w.List->Count(), 5);
    EXPECT_EQ(Copies(), "7 rows, 2 notes");
    userinput::Click(w.ButtonSave);
  });
  {
    Listy w(nullptr);
    w.GetInfo(a);
    EXPECT_EQ(ShowModal(w), QDialog::Accepted);
  }
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Book(a), "1:Alfa,2:Beta,3:Gamma,4:Delta,5:Epsilon / 5");
  EXPECT_EQ(Copies(), "2 rows, 1 notes");
  // Then the other saves its book, from its own copy.
  other.Send("zapisz");
  ASSERT_TRUE(other.WaitFor("zapisane"));
  ASSERT_TRUE(other.Finish());
  EXPECT_EQ(Book(b), "1:Dwa / 1");
  EXPECT_EQ(Book(a), "1:Alfa,2:Beta,3:Gamma,4:Delta,5:Epsilon / 5");
  EXPECT_EQ(Copies(), "0 rows, 0 notes");

  // An instance killed with its editor open leaves its copy; opening an
  // editor here leaves it too, and the next login removes it.
  testsupport::ChildProcess killed(kChild, QStringLiteral("otworz|%1|%2").arg(path).arg(a));
  ASSERT_TRUE(killed.WaitFor("otwarte"));
  killed.Kill();
  EXPECT_EQ(Copies(), "5 rows, 1 notes");
  {
    ModalCapture cancel;
    cancel.Answer(QStringLiteral("Listy"), [&](QDialog& d) {
      EXPECT_EQ(Copies(), "6 rows, 2 notes");
      userinput::Click(dynamic_cast<Listy&>(d).ButtonClose);
    });
    Listy w(nullptr);
    w.GetInfo(b);
    ShowModal(w);
  }
  EXPECT_EQ(Copies(), "5 rows, 1 notes");
  panelfixture::Login(path);
  EXPECT_EQ(Copies(), "0 rows, 0 notes");
  EXPECT_EQ(Book(a), "1:Alfa,2:Beta,3:Gamma,4:Delta,5:Epsilon / 5");
  EXPECT_EQ(Book(b), "1:Dwa / 1");
}

TEST_F(PocztaInstancje, ASaveWhoseCopyWasRemovedRefusesAndChangesNothing) {
  const QString path = panelfixture::CreateFirm();
  panelfixture::Login(path);
  const qint64 a = AddBook(QStringLiteral("A"), {"Alfa", "Beta", "Gamma"});
  const QString stored = Book(a);
  const QString ids =
      CurrentDatabase->Scalar(QStringLiteral("SELECT group_concat(id) FROM listy_item WHERE idcat = ?"), {a})
          .toString();
  vb::MsgBoxCapture boxes;
  ModalCapture modal;
  modal.Answer(QStringLiteral("Listy"), [&](QDialog& d) {
    auto& w = dynamic_cast<Listy&>(d);
    w.poletxt0->setText(QStringLiteral("A-zmieniona"));
    testsupport::ChildProcess older(kChild, QStringLiteral("starsza|%1|%2").arg(path).arg(a));
    ASSERT_TRUE(older.Finish());
    userinput::Click(w.ButtonSave);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    EXPECT_EQ(boxes.LastPrompt(), "Wystąpił nieoczekiwany błąd!\r\nOpis: " + poczta::kKopiaUsunieta);
    // The window stays with what was typed and listed.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.poletxt0->text(), QStringLiteral("A-zmieniona"));
    EXPECT_EQ(w.List->Count(), 3);
    EXPECT_EQ(Book(a), stored);
    userinput::Click(w.ButtonClose);
  });
  Listy w(nullptr);
  w.GetInfo(a);
  EXPECT_EQ(ShowModal(w), QDialog::Rejected);
  EXPECT_EQ(Book(a), stored);
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT group_concat(id) FROM listy_item WHERE idcat = ?"), {a})
          .toString(),
      ids);
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT numer FROM listy WHERE id = ?"), {a}).toString(),
            "A");
  EXPECT_EQ(Copies(), "0 rows, 0 notes");
}

}  // namespace
