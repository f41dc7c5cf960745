// The modal seam: what a capture answers, in which order, what it leaves for
// the test's guard, and the program's own modal path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

#include "shared/dialogs_common.h"
#include "shared/modal.h"
#include "support/testsupport.h"

namespace {

// A small form as the program's windows are: a text box, "OK" and "Anuluj".
class NameDialog : public QDialog {
 public:
  explicit NameDialog(QWidget* owner = nullptr) : QDialog(owner) {
    auto* layout = new QVBoxLayout(this);
    name = new QLineEdit(this);
    layout->addWidget(name);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  QLineEdit* name = nullptr;
};

// Collects what reaches the unanswered handler while alive, instead of
// failing the test, and puts the test's handler back after.
class UnansweredLog {
 public:
  UnansweredLog()
      : previous_(SetUnansweredModalHandler([this](const QString& what) { texts.append(what); })) {}
  ~UnansweredLog() { SetUnansweredModalHandler(previous_); }
  QStringList texts;

 private:
  std::function<void(const QString&)> previous_;
};

TEST(ModalCapture, AnswerFillsFieldsAndPressesButtons) {
  ModalCapture capture;
  capture.Answer("NameDialog", [](QDialog& dialog) {
    // The dialog is up as a user sees it, but holds no modal loop.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    static_cast<NameDialog&>(dialog).name->setText("Kowalski");
    testsupport::ClickButton(dialog, "OK");
  });
  NameDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.name->text(), "Kowalski");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(capture.Shown(), QStringList{"NameDialog"});
  EXPECT_TRUE(capture.Unanswered().isEmpty());
}

TEST(ModalCapture, ObjectNameOrderOnceAndEscapeForAnOpenDialog) {
  ModalCapture capture;
  QStringList order;
  capture.Answer("pierwszy", [&](QDialog& dialog) {
    order << "pierwszy";
    testsupport::ClickButton(dialog, "OK");
  });
  // Left open: closed as Escape closes it.
  capture.Answer("NameDialog", [&](QDialog&) { order << "klasa"; });
  capture.Answer("NameDialog", [&](QDialog& dialog) {
    order << "drugi";
    dialog.done(7);
  });
  NameDialog first;
  first.setObjectName("pierwszy");
  EXPECT_EQ(ShowModal(first), QDialog::Accepted);
  NameDialog second;
  EXPECT_EQ(ShowModal(second), QDialog::Rejected);
  EXPECT_FALSE(second.isVisible());
  EXPECT_EQ(ShowModal(second), 7);
  EXPECT_EQ(order, (QStringList{"pierwszy", "klasa", "drugi"}));

  // Every answer is used: the next dialog has none.
  UnansweredLog log;
  EXPECT_EQ(ShowModal(second), QDialog::Rejected);
  ASSERT_EQ(log.texts.size(), 1);
  EXPECT_TRUE(log.texts[0].contains("NameDialog")) << log.texts[0].toStdString();
  EXPECT_EQ(capture.Unanswered(), QStringList{"NameDialog"});
  EXPECT_EQ(capture.Shown().size(), 4);
}

TEST(ModalCapture, AlwaysAnswersEveryTimeAndNestedDialogsNeedTheirOwn) {
  ModalCapture capture;
  int outer = 0;
  capture.Answer(
      "zewnetrzny",
      [&](QDialog& dialog) {
        ++outer;
        // A dialog opened from the answer goes through the seam again.
        NameDialog inner(&dialog);
        inner.setObjectName("wewnetrzny");
        EXPECT_EQ(ShowModal(inner), QDialog::Accepted);
        static_cast<NameDialog&>(dialog).name->setText(inner.name->text());
        testsupport::ClickButton(dialog, "OK");
      },
      true);
  capture.Answer(
      "wewnetrzny",
      [](QDialog& dialog) {
        static_cast<NameDialog&>(dialog).name->setText("z wewnątrz");
        testsupport::ClickButton(dialog, "OK");
      },
      true);
  for (int i = 0; i < 3; ++i) {
    NameDialog dialog;
    dialog.setObjectName("zewnetrzny");
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.name->text(), "z wewnątrz");
  }
  EXPECT_EQ(outer, 3);
  EXPECT_TRUE(capture.Unanswered().isEmpty());
}

TEST(ModalCapture, DialogDeletedOnCloseGoesOnlyAfterItsResultIsRead) {
  ModalCapture capture;
  capture.Answer("NameDialog", [](QDialog& dialog) { testsupport::ClickButton(dialog, "OK"); });
  QPointer<NameDialog> dialog = new NameDialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  EXPECT_EQ(ShowModal(*dialog), QDialog::Accepted);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());

  UnansweredLog log;
  QPointer<NameDialog> unanswered = new NameDialog;
  unanswered->setAttribute(Qt::WA_DeleteOnClose);
  EXPECT_EQ(ShowModal(*unanswered), QDialog::Rejected);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(unanswered.isNull());
}

TEST(ModalCapture, SizedFormKeepsItsSizeAndOpensCentredOnItsOwner) {
  QWidget owner;
  // Wholly on the screen (the test platform's screen is 800 by 600).
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  owner.setGeometry(screen.left() + 50, screen.top() + 40, 600, 500);
  owner.show();
  // A form laid out at fixed places has no size hint to shrink it to.
  QDialog form(&owner);
  form.resize(380, 420);
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setGeometry(150, 380, 80, 25);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  ModalCapture capture;
  QSize shownSize;
  QPoint shownCentre;
  capture.Answer("QDialog", [&](QDialog& dialog) {
    shownSize = dialog.size();
    shownCentre = dialog.frameGeometry().center();
    testsupport::ClickButton(dialog, "OK");
  });
  EXPECT_EQ(ShowModal(form), QDialog::Accepted);
  EXPECT_EQ(shownSize, QSize(380, 420));
  EXPECT_LE((shownCentre - owner.frameGeometry().center()).manhattanLength(), 6);  // odd sizes and the frame
}

// Every window opens wholly on the screen that shows its owner: centred on
// an owner near the screen's edge, placed past it, or larger than the
// screen.
TEST(ModalCapture, WindowsOpenWhollyOnTheOwnersScreen) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  owner.setGeometry(area.right() - 300, area.bottom() - 150, 400, 300);  // dragged half off the corner
  owner.show();
  QApplication::processEvents();
  // Where each opens: wholly inside, against the corner it ran past, where
  // it was placed when that is inside, at the top left when it is larger.
  enum Expect { BottomRight, Placed, TopLeft };
  struct Case {
    const char* what;
    QSize size;
    std::optional<QPoint> placed;
    Expect expect;
  };
  const Case cases[] = {
      {"centred on the owner", {380, 420}, std::nullopt, BottomRight},
      {"placed past the edge", {200, 100}, QPoint(area.right() - 20, area.bottom() - 20), BottomRight},
      {"placed inside", {200, 100}, QPoint(area.left() + 10, area.top() + 20), Placed},
      {"larger than the screen", area.size() + QSize(100, 100), std::nullopt, TopLeft},
  };
  for (const Case& c : cases) {
    QDialog form(&owner);
    form.resize(c.size);
    if (c.placed) form.move(*c.placed);
    ModalCapture capture;
    QRect shown;
    capture.Answer("QDialog", [&](QDialog& dialog) { shown = dialog.frameGeometry(); });
    ShowModal(form);
    switch (c.expect) {
      case BottomRight:
        EXPECT_TRUE(area.contains(shown)) << c.what;
        EXPECT_EQ(shown.bottomRight(), area.bottomRight()) << c.what;
        break;
      case Placed:
        EXPECT_EQ(shown.topLeft(), *c.placed) << c.what;
        break;
      case TopLeft:
        EXPECT_EQ(shown.topLeft(), area.topLeft()) << c.what;
        break;
    }
  }
}

// A window larger than the screen is sized down to it; one that cannot be,
// as its least size is larger, opens maximised, the main window as a
// dialog.
TEST(ModalCapture, WindowsLargerThanTheScreenShrinkOrOpenMaximised) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  owner.setGeometry(area.left() + 10, area.top() + 10, 300, 200);
  owner.show();
  const struct {
    const char* what;
    QSize least;
    bool maximised;
  } cases[] = {
      {"its least size fits", QSize(200, 100), false},
      {"too tall at its least size", QSize(200, area.height() + 40), true},
      {"too wide at its least size", QSize(area.width() + 40, 100), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog form(&owner);
    form.setMinimumSize(c.least);
    form.resize(area.size() + QSize(100, 100).expandedTo(c.least - area.size()));
    ModalCapture capture;
    QRect shown;
    bool maximised = false;
    capture.Answer("QDialog", [&](QDialog& dialog) {
      shown = dialog.frameGeometry();
      maximised = dialog.isMaximized();
    });
    ShowModal(form);
    EXPECT_EQ(maximised, c.maximised);
    if (!c.maximised) {
      EXPECT_EQ(shown, area);
    }

    QWidget main;
    main.setMinimumSize(c.least);
    main.resize(area.size() + QSize(100, 100).expandedTo(c.least - area.size()));
    dialogs::FitOnScreen(&main);
    testsupport::ShowOnScreen(main);
    EXPECT_EQ(main.isMaximized(), c.maximised);
    if (!c.maximised) {
      EXPECT_EQ(main.frameGeometry(), area);
    }
  }
}

TEST(ModalCapture, FileQuestionsTakeQueuedAnswersInOrder) {
  ModalCapture capture;
  capture.AnswerFile("/tmp/a.xml");
  capture.AnswerFile("");
  capture.AnswerFile("/tmp/katalog");
  QString chosenFilter;
  EXPECT_EQ(AskSaveFileName(nullptr, "Zapisz", "/tmp/x.xml", "XML (*.xml);;Wszystkie pliki (*)", true,
                            &chosenFilter),
            "/tmp/a.xml");
  EXPECT_EQ(chosenFilter, "XML (*.xml)");
  EXPECT_EQ(AskOpenFileName(nullptr, "Otwórz", "/tmp", "XML (*.xml)"), "");
  EXPECT_EQ(AskFolder(nullptr, "Katalog", "/tmp"), "/tmp/katalog");
  ASSERT_EQ(capture.FileQuestions().size(), 3);
  const FileQuestion& save = capture.FileQuestions()[0];
  EXPECT_EQ(save.kind, FileQuestion::Save);
  EXPECT_EQ(save.title, "Zapisz");
  EXPECT_EQ(save.start, "/tmp/x.xml");
  EXPECT_EQ(capture.FileQuestions()[1].kind, FileQuestion::Open);
  EXPECT_EQ(capture.FileQuestions()[2].kind, FileQuestion::Folder);

  UnansweredLog log;
  EXPECT_EQ(AskOpenFileName(nullptr, "Importuj", "", ""), "");
  EXPECT_EQ(capture.Unanswered(), QStringList{"Importuj"});
  EXPECT_EQ(log.texts.size(), 1);
}

TEST(ModalCapture, InnerCaptureAnswersFirstAndLeavesTheRestToTheOuter) {
  ModalCapture outer;
  QStringList answeredBy;
  outer.Answer("drugi", [&](QDialog&) { answeredBy << "zewnętrzny drugi"; });
  {
    ModalCapture inner;
    inner.Answer("NameDialog", [&](QDialog&) { answeredBy << "wewnętrzny"; });
    NameDialog first;
    ShowModal(first);
    NameDialog second;
    second.setObjectName("drugi");
    ShowModal(second);
    // Both captures' answers are used up.
    UnansweredLog log;
    NameDialog third;
    ShowModal(third);
    EXPECT_EQ(log.texts.size(), 1);
    EXPECT_EQ(inner.Shown().size(), 3);
    EXPECT_EQ(inner.Unanswered(), QStringList{"NameDialog"});
  }
  outer.Answer("NameDialog", [&](QDialog&) { answeredBy << "zewnętrzny"; });
  NameDialog after;
  ShowModal(after);
  EXPECT_EQ(answeredBy, (QStringList{"wewnętrzny", "zewnętrzny drugi", "zewnętrzny"}));
  EXPECT_TRUE(outer.Unanswered().isEmpty());
}

// A form class without Q_OBJECT is answered by its own name, not its Qt base's.
class PlainForm : public QDialog {};

TEST(ModalCapture, FormWithoutMetaObjectIsKnownByItsClass) {
  ModalCapture capture;
  bool answered = false;
  capture.Answer("PlainForm", [&](QDialog& dialog) {
    answered = true;
    dialog.accept();
  });
  PlainForm form;
  EXPECT_EQ(ShowModal(form), QDialog::Accepted);
  EXPECT_TRUE(answered);
  EXPECT_EQ(capture.Shown(), QStringList{"PlainForm"});
}

TEST(ModalSeam, OutsideACaptureTheTestHandlerIsToldAndNothingWaits) {
  UnansweredLog log;
  NameDialog dialog;
  EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
  EXPECT_EQ(AskFolder(nullptr, "Wybierz katalog", ""), "");
  ASSERT_EQ(log.texts.size(), 2);
  EXPECT_TRUE(log.texts[0].contains("outside a ModalCapture"));
  EXPECT_TRUE(log.texts[1].contains("Wybierz katalog"));
}

// The program's path: with no handler the dialog runs its own modal loop,
// and a user's click on "OK" ends it.
TEST(ModalSeam, ProgramRunsTheDialogModally) {
  const auto previous = SetUnansweredModalHandler(nullptr);
  NameDialog dialog;
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    wasModal = QApplication::activeModalWidget() == &dialog;
    dialog.name->setText("z pętli");
    testsupport::ClickButton(dialog, "OK");
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &dialog, &QDialog::reject);
  guard.start(5000);
  EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
  SetUnansweredModalHandler(previous);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(dialog.name->text(), "z pętli");
}

}  // namespace
