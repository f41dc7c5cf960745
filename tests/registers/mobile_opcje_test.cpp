// The account window "Kolvane Mobile - opcje" against the shop service's
// stand-in: the login and its statuses, the account kept in the firm's
// options, and the settings page with its requests.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "internet/mobile_opcje.h"
#include "internet/mobile_pass.h"
#include "mobile_fixture.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

// The tests drive the account window with simulated clicks and typing, let it talk to the fake
// shop over HTTP, and check the message boxes, the widgets, the bodies sent and the firm's
// options. Most of them start with Open() and Login(), or with LoggedIn(), which ends on the
// settings page. The shop's fields set the replies and must be set before the click that causes
// the request. A MsgBoxCapture has to be alive before any step that shows a message, and SentRow
// reads back what the last save sent.
class OpcjeMobileTest : public MobileTest {
 protected:
  std::unique_ptr<OpcjeMobile> Open() {
    auto w = std::make_unique<OpcjeMobile>();
    w->show();
    // Focus and key events depend on the active window, so the window is activated and the pending
    // events are handled before a test clicks.
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    return w;
  }
  static void Login(OpcjeMobile& w, const QString& id, const QString& haslo) {
    // The fields are filled through the user's own route, so their handlers run as well. The last
    // click returns when the login has ended, and the callers check the result right after it.
    userinput::Click(w.zvPoleLoginID);
    userinput::Retype(id);
    userinput::Click(w.zvPoleLogin);
    userinput::Retype(haslo);
    userinput::Click(w.BlueCommand2);
  }
  static void ExpectIdle(OpcjeMobile& w) {
    // The button reads "Anuluj" while a login runs. Getting its caption and both fields back is
    // what allows another attempt, so this is checked after failures too.
    EXPECT_EQ(w.BlueCommand2->Caption(), QStringLiteral("Wejdź"));
    EXPECT_TRUE(w.zvPoleLoginID->isEnabled());
    EXPECT_TRUE(w.zvPoleLogin->isEnabled());
  }
  // A login with status 1 to the stand-in's account.
  std::unique_ptr<OpcjeMobile> LoggedIn(vb::MsgBoxCapture& boxes) {
    // The login must match these two values to be taken as one to an existing account. Such a
    // login shows no message, and the capture is checked to be empty; pass one that has recorded
    // nothing yet.
    shop.accountId = QStringLiteral("firma");
    shop.accountPass = QStringLiteral("tajne");
    auto w = Open();
    Login(*w, QStringLiteral("firma"), QStringLiteral("tajne"));
    EXPECT_TRUE(w->zvMobileDane1->isVisible());
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    return w;
  }
  static void ClickTool(OpcjeMobile& w, const QString& caption) {
    // Toolbar actions are found by their visible caption. One that matches no action clicks
    // nothing, so a renamed button shows up in the checks that follow.
    for (QAction* action : w.tbKontakty->actions())
      if (action->text() == caption) userinput::Click(w.tbKontakty->widgetForAction(action));
  }
  // The refusal of a shipping cell: its column's name and an amount's bound.
  static QString Refusal(const QString& column) {
    // The bound is taken from the same source as the program's typed amounts, so the expected text
    // follows a change of the limit.
    return QStringLiteral("Pole „%1” nie jest liczbą od 0 do %2.").arg(column, typed::AmountBoundText());
  }
  // The cells of the n-th shipping row the last save sent, as the shop
  // reads the field ("1000|6,5"); none when no save sent that row.
  std::optional<QStringList> SentRow(int n) const {
    const QList<QByteArray> bodies = shop.BodiesTo(QStringLiteral("/dev/update2.php"));
    if (bodies.isEmpty()) return std::nullopt;
    // The brackets of the field name are sent as they are, while the value is percent-encoded.
    // "wysylka[0]=1000%7C6%2C5" is thus found by its plain prefix, decoded to "1000|6,5" and split
    // into two cells.
    const QByteArray field = "wysylka[" + QByteArray::number(n) + "]=";
    for (const QByteArray& pair : bodies.last().split('&'))
      if (pair.startsWith(field))
        return QUrl::fromPercentEncoding(pair.mid(field.size())).split(QLatin1Char('|'));
    return std::nullopt;
  }
};

TEST_F(OpcjeMobileTest, ActivationStoresTheAccountProtectedAndTheNextOpeningShowsIt) {
  vb::MsgBoxCapture boxes;
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Kolvane Mobile - opcje"));
  EXPECT_TRUE(w->zvMobileDane0->isVisible());
  EXPECT_FALSE(w->zvMobileDane1->isVisible());
  Login(*w, QStringLiteral("firma"), QStringLiteral("tajne"));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, QStringLiteral("Usługa została aktywowana pomyślnie!"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbInformation);
  EXPECT_EQ(Option("mobile_id"), QStringLiteral("firma"));
  // The table is read directly, so this is the stored form: it has the "enc1:" mark and must not
  // contain the password.
  const QString stored = Option("mobile_pass");
  EXPECT_TRUE(stored.startsWith(QStringLiteral("enc1:")));
  EXPECT_FALSE(stored.contains(QStringLiteral("tajne")));
  EXPECT_TRUE(w->zvMobileDane1->isVisible());
  EXPECT_EQ(w->SSTab3->currentIndex(), 0);
  EXPECT_EQ(w->Text(5), QStringLiteral("Sklep Łódź"));
  EXPECT_EQ(w->Text(1), QStringLiteral("tajne"));
  EXPECT_EQ(w->zvMobile_SzablonyList->count(), 2);
  ExpectIdle(*w);

  const QList<QByteArray> logins = shop.BodiesTo(QStringLiteral("/dev/login2.php"));
  ASSERT_EQ(logins.size(), 1);
  // The whole body is compared, so the names, their order and the version field are all part of
  // what the service expects.
  EXPECT_EQ(logins[0], QByteArray("id=firma&haslo=tajne&ver=005004000"));
  EXPECT_TRUE(RequestLines().first().startsWith(QStringLiteral("POST /dev/login2.php ")));
  EXPECT_EQ(shop.BodiesTo(QStringLiteral("/dev/getSzablony.php")).value(0),
            QByteArray("id=firma&haslo=tajne&ver=005004000"));
  // The password may travel in a body but not in the request line, where addresses are commonly
  // logged.
  for (const QString& line : RequestLines())
    EXPECT_FALSE(line.contains(QStringLiteral("haslo"))) << line.toStdString();
  // The first window is destroyed so that the next one can take its fields only from the stored
  // options.
  w.reset();

  auto again = Open();
  EXPECT_EQ(again->zvPoleLoginID->text(), QStringLiteral("firma"));
  EXPECT_EQ(again->zvPoleLogin->text(), QStringLiteral("tajne"));
  EXPECT_EQ(again->zvPoleLogin->echoMode(), QLineEdit::Password);
  // Masking out the owner's read and write bits must leave nothing: no other user may read the key
  // file, and nobody may execute it.
  EXPECT_EQ(QFileInfo(mobile::MobileKeyPath()).permissions() &
                ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFileDevice::Permissions());
  again.reset();
  // Opened with another settings folder (another key), the password reads
  // as nothing.
  QFile::remove(mobile::MobileKeyPath());
  auto elsewhere = Open();
  EXPECT_EQ(elsewhere->zvPoleLoginID->text(), QStringLiteral("firma"));
  EXPECT_EQ(elsewhere->zvPoleLogin->text(), QString());
}

// The statuses run through one window in turn, so each case also shows that the previous refusal
// left the login usable.
TEST_F(OpcjeMobileTest, EveryOtherStatusKeepsTheLoginPageAndTheOptions) {
  struct Case {
    const char* status;
    QString message;
    int icon;
  };
  const Case cases[] = {
      {"2", QStringLiteral("Podane hasło jest niepoprawne!"), vb::vbExclamation},
      {"4", QStringLiteral("Wystąpił problem z dodaniem do bazy. Skontaktuj się z autorem programu."),
       vb::vbExclamation},
      {"5", QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: Niemożliwy błąd."), vb::vbCritical},
      {"6", QStringLiteral("Podany identyfikator już istnieje!"), vb::vbExclamation},
      {"7", QStringLiteral("Możesz uaktywnić tylko jedną usługę!"), vb::vbExclamation},
      {"15",
       QStringLiteral("Nastąpiła zmiana w systemie. Należy zaktualizować program Kolvane do nowszej wersji."),
       vb::vbInformation},
      {"8", QString(), 0},
  };
  auto w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // A new capture for each status keeps the count of one message separate from the other cases.
    vb::MsgBoxCapture boxes;
    shop.loginStatus = QString::fromLatin1(c.status);
    Login(*w, QStringLiteral("firma"), QStringLiteral("tajne"));
    // Status 8 has no message of its own: the window stays on the login page and says nothing.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(boxes.Calls().isEmpty());
    } else {
      ASSERT_EQ(boxes.Calls().size(), 1);
      EXPECT_EQ(boxes.Calls()[0].prompt, c.message);
      // The mask 0x70 keeps the icon part of the message box value (16, 32, 48 or 64) and drops
      // the bits that choose the buttons.
      EXPECT_EQ(boxes.Calls()[0].buttons & 0x70, c.icon);
    }
    EXPECT_TRUE(w->zvMobileDane0->isVisible());
    ExpectIdle(*w);
  }
  // Read after all the cases, so none of these statuses may have stored the account.
  EXPECT_EQ(Option("mobile_id"), QString());
  EXPECT_EQ(Option("mobile_pass"), QString());

  // No reply at all, and empty fields.
  vb::MsgBoxCapture boxes;
  // The connection is closed without a byte. That must be reported as a missing reply and not be
  // taken for an unknown status, which would be silent.
  shop.Server().SetBehaviourFor(QStringLiteral("/dev/login2.php"), {LoopbackServer::Mode::CloseEmpty, {}, 0});
  userinput::Click(w->BlueCommand2);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!\r\nBrak odpowiedzi serwera usługi."));
  ExpectIdle(*w);
  // A reply above the client's bound says so.
  shop.Server().SetBehaviourFor(
      QStringLiteral("/dev/login2.php"),
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(17 << 20, 'x'), 0});
  // The body is 17 << 20 = 17825792 bytes, over the bound of 16 MB, so the reply is refused for
  // its size whatever it contains.
  userinput::Click(w->BlueCommand2);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral(
                "Wystąpił błąd przy tworzeniu bazy XML!\r\nOdpowiedź serwera jest zbyt duża (ponad 16 MB)."));
  ExpectIdle(*w);
  EXPECT_EQ(Option("mobile_id"), QString());
  userinput::Click(w->zvPoleLogin);
  userinput::Retype(QString());
  // Typing an empty text removes nothing by itself; Backspace is what clears the field.
  userinput::Key(Qt::Key_Backspace);
  const qsizetype sent = shop.Server().Requests().size();
  userinput::Click(w->BlueCommand2);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Hasło i identyfikator do usługi nie mogą być puste!"));
  // The count has not changed, so empty fields are caught before any request is made.
  EXPECT_EQ(shop.Server().Requests().size(), sent);
}

// The counterpart of the activation test: signing in to an account that already exists opens the
// settings but leaves the firm's options alone, and the next window starts with empty fields.
TEST_F(OpcjeMobileTest, ALoginToAnExistingAccountStoresNothing) {
  vb::MsgBoxCapture boxes;
  auto w = LoggedIn(boxes);
  EXPECT_EQ(Option("mobile_id"), QString());
  EXPECT_EQ(Option("mobile_pass"), QString());
  w.reset();
  auto again = Open();
  EXPECT_EQ(again->zvPoleLoginID->text(), QString());
  EXPECT_EQ(again->zvPoleLogin->text(), QString());
}

TEST_F(OpcjeMobileTest, APasswordKeptInClearIsShownAndProtectedAtTheNextActivation) {
  // A stored value without the "enc1:" mark is taken as the password itself, so such an entry
  // keeps working.
  SetOptionRow(QStringLiteral("mobile_pass"), QStringLiteral("tajne"));
  SetOptionRow(QStringLiteral("mobile_id"), QStringLiteral("firma"));
  vb::MsgBoxCapture boxes;
  auto w = Open();
  EXPECT_EQ(w->zvPoleLogin->text(), QStringLiteral("tajne"));
  // Status 3 is the one that stores the account. The fields are not retyped, so the password shown
  // from the old entry is what gets protected.
  shop.loginStatus = QStringLiteral("3");
  userinput::Click(w->BlueCommand2);
  EXPECT_TRUE(Option("mobile_pass").startsWith(QStringLiteral("enc1:")));
}

// The login makes two requests, one for the account and one for the list of layouts. Here the
// first succeeds and the second is interrupted.
TEST_F(OpcjeMobileTest, StoppingTheLoginDuringTheLayoutListLeavesTheSettingsPageWithAnEmptyList) {
  vb::MsgBoxCapture boxes;
  // The service accepts this request and never answers, which holds the login in its wait until it
  // is stopped.
  shop.Server().SetBehaviourFor(QStringLiteral("/dev/getSzablony.php"), {LoopbackServer::Mode::Stall, {}, 0});
  auto w = Open();
  // Once the layout list has been asked for (and the service keeps it), the
  // button is pressed again. It sits on the login page, which the settings
  // page has covered by then; the second press reaches the handler as the
  // running login's wait lets it.
  QTimer watcher;
  // Login() below does not return while the service stalls, so the second press has to come from a
  // timer that fires inside the wait.
  watcher.setInterval(10);
  QObject::connect(&watcher, &QTimer::timeout, w.get(), [&] {
    if (shop.BodiesTo(QStringLiteral("/dev/getSzablony.php")).isEmpty()) return;
    // The timer is stopped before the handler is called, so that it cannot fire again and press
    // the button twice.
    watcher.stop();
    EXPECT_EQ(w->BlueCommand2->Caption(), QStringLiteral("Anuluj"));
    w->BlueCommand2_Click();
  });
  watcher.start();
  Login(*w, QStringLiteral("firma"), QStringLiteral("tajne"));
  // A timer still running means its condition was never met, and the checks below would then say
  // nothing about stopping.
  EXPECT_FALSE(watcher.isActive()) << "the layout list was never asked for";
  watcher.stop();
  // The account itself was accepted, so the user stays on the settings page; just the list is
  // missing.
  EXPECT_TRUE(w->zvMobileDane1->isVisible());
  EXPECT_EQ(w->zvMobile_SzablonyList->count(), 0);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: Problem z serwerem nr 2"));
  ExpectIdle(*w);
}

TEST_F(OpcjeMobileTest, PriceListAndHelp) {
  vb::MsgBoxCapture boxes;
  auto w = Open();
  userinput::Click(w->BlueCommand3);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Kolvane Mobile - cennik\r\n\r\nAbonament: 10 zł miesięcznie."));
  EXPECT_TRUE(RequestLines().last().startsWith(QStringLiteral("GET /mobile_cennik.txt ")));
  // The answer is set before the click that asks the question. With "No" the test ends at the
  // question.
  boxes.Answer(vb::vbNo);
  userinput::Click(w->BlueCommand1);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Czy chcesz przejść na stronę internetową z pomocą do Kolvane Mobile?"));
}

TEST_F(OpcjeMobileTest, SettingsPageShowsTheServicesValuesAndSavesThemInOrder) {
  vb::MsgBoxCapture boxes;
  // The service sends its price with a dot and two decimals. The grid shows it as "6,5", with a
  // comma and no trailing zero.
  shop.transport = {{QStringLiteral("1000"), QStringLiteral("6.50")}};
  auto w = LoggedIn(boxes);
  EXPECT_EQ(w->zvMobile_WysylkaList->rowCount(), 1);
  EXPECT_EQ(w->zvMobile_WysylkaList->item(0, 0)->text(), QStringLiteral("1000"));
  EXPECT_EQ(w->zvMobile_WysylkaList->item(0, 1)->text(), QStringLiteral("6,5"));
  EXPECT_TRUE(w->zvMobile_IsWysylka->isChecked());
  EXPECT_EQ(w->zvMobile_IsHaslo->text(),
            QStringLiteral("Hasło wymagane przy przeglądaniu strony z produktami i usługami"));
  EXPECT_EQ(w->zvMobile_Options->currentIndex(), 0);
  EXPECT_EQ(static_cast<QPlainTextEdit*>(w->zvPoleTxt[2])->toPlainText(), QStringLiteral("<p>main</p>"));

  // The identifier loses the characters an address cannot carry.
  userinput::Click(w->zvPoleTxt[0]);
  // Of this text "&", ",", "'" and "?" are dropped, which leaves "sklep1". The field is cleaned
  // when it is left, hence the Tab before the check.
  userinput::Retype(QStringLiteral("sklep&,'?1"));
  userinput::Tab();
  EXPECT_EQ(w->Text(0), QStringLiteral("sklep1"));
  EXPECT_EQ(w->Text(3), shop.BaseUrl() + QStringLiteral("/sklep1/"));
  userinput::Click(w->zvPoleTxt[0]);
  userinput::Retype(QString());
  userinput::Key(Qt::Key_Backspace);
  userinput::Tab();
  // An empty identifier gives a placeholder in the address, and the save below is refused for it
  // before anything is sent.
  EXPECT_EQ(w->Text(3), shop.BaseUrl() + QStringLiteral("/Brak_Identyfikatora"));
  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Brak identyfikatora!"));
  userinput::Click(w->zvPoleTxt[0]);
  userinput::Retype(QStringLiteral("sklep1"));
  userinput::Click(w->zvPoleTxt[5]);
  userinput::Retype(QStringLiteral("Nowa nazwa"));

  // A second shipping row.
  w->SSTab3->setCurrentIndex(3);
  ClickTool(*w, QStringLiteral("Dodaj"));
  ASSERT_EQ(w->zvMobile_WysylkaList->rowCount(), 2);
  EXPECT_EQ(w->zvMobile_WysylkaList->item(1, 1)->text(), QStringLiteral("6,50"));
  EXPECT_TRUE(w->zvMobile_WysylkaListText->isVisible());
  // The editor opens over the new row's first cell and has the focus, so the typing that follows
  // goes into the weight without a click.
  EXPECT_TRUE(w->zvMobile_WysylkaListText->hasFocus());
  userinput::Type(QStringLiteral("2000"));
  EXPECT_EQ(w->zvMobile_WysylkaList->item(1, 0)->text(), QStringLiteral("2000"));
  // Moving the current cell takes the editor along, and the next text lands in the price column.
  w->zvMobile_WysylkaList->setCurrentCell(1, 1);
  // A text that is no number stays as typed (it is no 0 of its own); a
  // number shows as the grid shows the shop's numbers.
  userinput::Type(QStringLiteral("9,x"));
  EXPECT_EQ(w->zvMobile_WysylkaList->item(1, 1)->text(), QStringLiteral("9,x"));
  userinput::Retype(QStringLiteral("9,00"));
  EXPECT_EQ(w->zvMobile_WysylkaList->item(1, 1)->text(), QStringLiteral("9"));

  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Zapisano poprawnie."));
  // This is the first body sent to that address, which also shows that the refused save above sent
  // none.
  const QByteArray body = shop.BodiesTo(QStringLiteral("/dev/update2.php")).value(0);
  // The old and the new identifier go side by side, id and id_new, so the service can find the
  // account it is to rename. The password is unchanged and is sent in both of its fields.
  EXPECT_TRUE(
      body.startsWith("haslo=tajne&haslo_is=0&haslo_new=tajne&nazwa=Nowa%20nazwa&id=firma&id_new=sklep1&"))
      << body.toStdString();
  // "%7C" is the bar between the cells and "%2C" the decimal comma. The new row's "9,00" goes as
  // "9", as the grid shows it.
  EXPECT_TRUE(body.endsWith("&wysylka[0]=1000%7C6%2C5&wysylka[1]=2000%7C9")) << body.toStdString();
  // The login page follows the rename, while the firm's options stay empty, as this account was
  // never activated from here.
  EXPECT_EQ(w->zvPoleLoginID->text(), QStringLiteral("sklep1"));
  EXPECT_EQ(w->zvMobile_Save->Caption(), QStringLiteral("Zapisz"));
  EXPECT_EQ(Option("mobile_id"), QString());

  // Replies other than "1".
  shop.saveReply = QStringLiteral("3");
  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podany identyfikator już istnieje. Proszę wybrać inny."));
  shop.Server().SetBehaviourFor(QStringLiteral("/dev/update2.php"),
                                {LoopbackServer::Mode::CloseEmpty, {}, 0});
  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Wystąpił problem z przesyłaniem danych."));
}

TEST_F(OpcjeMobileTest, DeletingTheOnlyShippingRowLeavesTheHeaderAndSavingSendsNoShipping) {
  vb::MsgBoxCapture boxes;
  shop.transport = {};
  auto w = LoggedIn(boxes);
  w->SSTab3->setCurrentIndex(3);
  EXPECT_EQ(w->zvMobile_WysylkaList->rowCount(), 0);
  // Deleting with no row present must do nothing, before the same button is tried on a real row.
  ClickTool(*w, QStringLiteral("Usuń"));
  EXPECT_EQ(w->zvMobile_WysylkaList->rowCount(), 0);
  ClickTool(*w, QStringLiteral("Dodaj"));
  EXPECT_EQ(w->zvMobile_WysylkaList->rowCount(), 1);
  ClickTool(*w, QStringLiteral("Usuń"));
  EXPECT_EQ(w->zvMobile_WysylkaList->rowCount(), 0);
  // The in-cell editor must disappear with the last row, since it would otherwise stand over a
  // cell that no longer exists.
  EXPECT_FALSE(w->zvMobile_WysylkaListText->isVisible());
  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Zapisano poprawnie."));
  // An empty body would pass this check as well; the success message just before it is what shows
  // that a save was sent.
  EXPECT_FALSE(shop.BodiesTo(QStringLiteral("/dev/update2.php")).value(0).contains("wysylka["));
}

// The shipping grid's cells are typed through the in-cell editor, a number
// box of the current cell's column: a weight in grams and a gross price in
// the firm's amounts, neither below 0. "Zapisz" sends what the reading
// takes, as the cell shows it, or refuses the cell naming its column, the
// focus in the editor on it, and sends nothing.
TEST_F(OpcjeMobileTest, EveryShippingCellTakesWhatItsColumnHoldsOrIsRefusedAndNothingSent) {
  for (int column : {0, 1}) {
    SCOPED_TRACE(column == 0 ? "Waga do (g)" : "Cena brutto");
    // The table is run under both amount formats because the price column rounds to the firm's
    // decimals and the weight does not.
    numberboxes::InBothAmountFormats([&] {
      numberboxes::Window grid;
      grid.open = [this, column] {
        // The login has a capture of its own, so its messages cannot be counted as refusals of a
        // cell.
        vb::MsgBoxCapture login;
        std::unique_ptr<OpcjeMobile> w = LoggedIn(login);
        w->SSTab3->setCurrentIndex(3);
        w->zvMobile_WysylkaList->setCurrentCell(0, column);
        QApplication::processEvents();
        return std::unique_ptr<QWidget>(std::move(w));
      };
      grid.save = [](QWidget& w) {
        // The information that the save went through is no refusal; every
        // other message goes on to the table.
        QList<vb::MsgBoxCall> calls;
        {
          vb::MsgBoxCapture saving;
          userinput::Click(static_cast<OpcjeMobile&>(w).zvMobile_Save);
          calls = saving.Calls();
        }
        for (const vb::MsgBoxCall& call : calls)
          if (call.prompt != QStringLiteral("Zapisano poprawnie.")) vb::MsgBox(call.prompt, call.buttons);
      };
      // The number of saves and the first body together serve as a fingerprint: if it is the same
      // before and after a refusal, nothing was sent.
      grid.snapshot = [this](QWidget&) {
        const QList<QByteArray> bodies = shop.BodiesTo(QStringLiteral("/dev/update2.php"));
        return QString::number(bodies.size()) + QLatin1Char(' ') + QString::fromLatin1(bodies.value(0));
      };
      grid.stored = [this, column](QWidget& w, NumberBox&) -> std::optional<double> {
        const std::optional<QStringList> sent = SentRow(0);
        // No row, or a row without exactly two cells, counts as nothing stored.
        if (!sent || sent->size() != 2) return std::nullopt;
        // What is sent is what the cell shows.
        EXPECT_EQ(static_cast<OpcjeMobile&>(w).zvMobile_WysylkaList->item(0, column)->text(),
                  sent->at(column));
        bool ok = false;
        const double value =
            QString(sent->at(column)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
      };
      grid.rows = [](NumberBox& box) {
        std::vector<numberboxes::Row> rows =
            numberboxes::RowsFor(box.FieldKind(), box.FieldBound().low, box.AmountDecimals());
        // A weight keeps what is typed; a price the firm's decimals.
        if (!box.AmountDecimals())
          rows.push_back({QStringLiteral("0,005"), numberboxes::Outcome::Stored, 0.005});
        rows.push_back({QStringLiteral("1,5"), numberboxes::Outcome::Stored, 1.5});
        // Three thousand million is above 2147483647, so a value passing through a signed 32-bit
        // integer would be damaged here.
        rows.push_back({QStringLiteral("3000000000"), numberboxes::Outcome::Stored, 3e9});
        return rows;
      };
      EXPECT_EQ(numberboxes::RunTable(grid), 1);
    });
  }

  // The refusal names the column and keeps the text in the editor, on its
  // cell; the other column's cell keeps its number.
  vb::MsgBoxCapture boxes;
  auto w = LoggedIn(boxes);
  const auto sent = [this] { return shop.BodiesTo(QStringLiteral("/dev/update2.php")).size(); };
  const qsizetype before = sent();
  w->SSTab3->setCurrentIndex(3);
  w->zvMobile_WysylkaList->setCurrentCell(0, 1);
  userinput::Retype(QStringLiteral("-5"));
  // Leaving a cell with a wrong number is allowed, and the text stays as typed. Cells are judged
  // when they are saved, not when they are left.
  w->zvMobile_WysylkaList->setCurrentCell(0, 0);
  EXPECT_EQ(w->zvMobile_WysylkaList->item(0, 1)->text(), QStringLiteral("-5"));
  // This is a number, but far above the largest amount, so the refusal names the range.
  userinput::Retype(QStringLiteral("1e308"));
  userinput::Click(w->zvMobile_Save);
  // Both cells of the row are wrong now. The weight is named first, because it comes first in the
  // row, although the price was typed earlier.
  EXPECT_EQ(boxes.LastPrompt(), Refusal(QStringLiteral("Waga do (g)")));
  EXPECT_TRUE(w->zvMobile_WysylkaListText->hasFocus());
  EXPECT_EQ(w->zvMobile_WysylkaListText->text(), QStringLiteral("1e308"));
  EXPECT_EQ(sent(), before);
  userinput::Retype(QStringLiteral("500"));
  userinput::Click(w->zvMobile_Save);
  // With the weight corrected the same save reaches the price. The editor moves to that column and
  // shows the "-5" left there.
  EXPECT_EQ(boxes.LastPrompt(), Refusal(QStringLiteral("Cena brutto")));
  EXPECT_EQ(w->zvMobile_WysylkaList->currentColumn(), 1);
  EXPECT_TRUE(w->zvMobile_WysylkaListText->hasFocus());
  EXPECT_EQ(w->zvMobile_WysylkaListText->text(), QStringLiteral("-5"));
  EXPECT_EQ(sent(), before);
  userinput::Retype(QStringLiteral("12,50"));
  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Zapisano poprawnie."));
  // The weight and the price corrected in turn go out together, and "12,50" is sent as "12,5".
  EXPECT_EQ(SentRow(0), QStringList({QStringLiteral("500"), QStringLiteral("12,5")}));
}

// Every cell is read when "Zapisz" is pressed, not only the one the editor
// stands on: a cell the shop's reply filled with a price finer than the
// firm's amounts goes as the firm keeps it, and the cell shows it; a text
// left in a cell the user went on from is refused in the editor placed
// back on that cell.
TEST_F(OpcjeMobileTest, EveryShippingCellIsReadWhenSavedAndTheRefusedOneIsShownWithTheEditor) {
  // AmountFormat is shared by the whole program, so its value is kept and put back at the end for
  // the tests that follow.
  const QString kept = AmountFormat;
  AmountFormat = QStringLiteral("0.00");
  vb::MsgBoxCapture boxes;
  shop.transport = {{QStringLiteral("1000"), QStringLiteral("0.005")},
                    {QStringLiteral("2000"), QStringLiteral("5")}};
  auto w = LoggedIn(boxes);
  QTableWidget* grid = w->zvMobile_WysylkaList;
  ASSERT_EQ(grid->rowCount(), 2);
  // The grid shows the service's 0.005 in full, although the firm keeps two decimals. The rounding
  // waits for the save.
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0,005"));
  w->SSTab3->setCurrentIndex(3);
  grid->setCurrentCell(1, 0);
  userinput::Retype(QStringLiteral("abc"));
  // The editor is moved to another row on purpose, so the wrong text sits in a cell that is not
  // the current one when the save begins.
  grid->setCurrentCell(0, 0);
  EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("abc"));
  userinput::Click(w->zvMobile_Save);
  // A text that is no number at all gets the short message, without the range that a number out of
  // bounds gets.
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Pole „Waga do (g)” nie jest liczbą."));
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 0);
  EXPECT_TRUE(w->zvMobile_WysylkaListText->isVisible());
  EXPECT_TRUE(w->zvMobile_WysylkaListText->hasFocus());
  // The refused text is selected, so the user's next typing replaces it.
  EXPECT_EQ(w->zvMobile_WysylkaListText->selectedText(), QStringLiteral("abc"));
  EXPECT_TRUE(shop.BodiesTo(QStringLiteral("/dev/update2.php")).isEmpty());
  userinput::Retype(QStringLiteral("2500"));
  userinput::Click(w->zvMobile_Save);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Zapisano poprawnie."));
  // 0,005 in two decimals is 0,01. The rounded value is both sent and written back to the cell, so
  // the user sees what the service got.
  EXPECT_EQ(SentRow(0), QStringList({QStringLiteral("1000"), QStringLiteral("0,01")}));
  EXPECT_EQ(SentRow(1), QStringList({QStringLiteral("2500"), QStringLiteral("5")}));
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0,01"));
  AmountFormat = kept;
}

TEST_F(OpcjeMobileTest, ReadyMadeLayoutsReplaceTheSevenTexts) {
  vb::MsgBoxCapture boxes;
  auto w = LoggedIn(boxes);
  w->SSTab3->setCurrentIndex(1);
  w->zvMobile_SzablonyList->setCurrentIndex(1);
  userinput::Click(w->zvMobile_StylesEx);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Wczytywanie przebiegło pomyślnie!"));
  // The second entry of the list, index 1, asks for the layout with id 2. The same address without
  // id_szablon returned the list at login.
  EXPECT_EQ(shop.BodiesTo(QStringLiteral("/dev/getSzablony.php")).last(),
            QByteArray("id=firma&haslo=tajne&id_szablon=2"));
  // The first and the last of the seven texts are checked, and the content box must show the new
  // text of the element chosen at the time.
  EXPECT_EQ(w->SitePlanTexts[0], QStringLiteral("<div>szablon 1</div>"));
  EXPECT_EQ(w->SitePlanTexts[6], QStringLiteral("<div>szablon 7</div>"));
  EXPECT_EQ(static_cast<QPlainTextEdit*>(w->zvPoleTxt[2])->toPlainText(),
            QStringLiteral("<div>szablon 1</div>"));
  // Typing in the content box changes the chosen element.
  userinput::Click(w->zvPoleTxt[2]);
  userinput::Type(QStringLiteral("!"));
  EXPECT_TRUE(w->SitePlanTexts[0].contains(QLatin1Char('!')));

  // An empty reply is reported as a layout that could not be fetched. A reply with too few parts,
  // two instead of seven, is reported as an error of the service.
  shop.layout = QString();
  userinput::Click(w->zvMobile_StylesEx);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Problem z pobraniem szablonu!"));
  shop.layout = QStringLiteral("a[kolvane_br]b");
  userinput::Click(w->zvMobile_StylesEx);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(
      QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: Problem z serwerem nr 2\r\n")));
}

TEST_F(OpcjeMobileTest, DeactivationReturnsToTheLoginPageWithoutThePassword) {
  vb::MsgBoxCapture boxes;
  // A login to an existing account stores nothing, so the identifier is put in by hand to see what
  // the deactivation does to it.
  SetOptionRow(QStringLiteral("mobile_id"), QStringLiteral("firma"));
  auto w = LoggedIn(boxes);
  // The answer has to be ready before the click, since the question is asked during it.
  boxes.Answer(vb::vbYes);
  userinput::Click(w->zvMobile_Del);
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[0].prompt,
            QStringLiteral("Czy na pewno chcesz zrezygnować z usługi Kolvane Mobile i usunąć "
                           "wcześniej zamieszczone produkty w Internecie?"));
  EXPECT_EQ(boxes.Calls()[1].prompt, QStringLiteral("Wyłączenie usługi przebiegło pomyślnie."));
  // Closing the account goes to update.php with del=1, not to update2.php, which takes the
  // settings.
  EXPECT_EQ(shop.BodiesTo(QStringLiteral("/dev/update.php")).value(0),
            QByteArray("id=firma&haslo=tajne&del=1"));
  EXPECT_TRUE(w->zvMobileDane0->isVisible());
  EXPECT_EQ(w->zvPoleLogin->text(), QString());
  // The window forgets the password, but the identifier in the firm's options is left as it was.
  EXPECT_EQ(Option("mobile_id"), QStringLiteral("firma"));

  // "Anuluj" on the settings page returns without a request.
  userinput::Click(w->zvPoleLogin);
  userinput::Type(QStringLiteral("tajne"));
  userinput::Click(w->BlueCommand2);
  // Counted after the login, so the requests it made are not taken for ones made by "Anuluj".
  const qsizetype sent = shop.Server().Requests().size();
  userinput::Click(w->zvMobile_Cancel);
  EXPECT_TRUE(w->zvMobileDane0->isVisible());
  EXPECT_EQ(shop.Server().Requests().size(), sent);
}

TEST_F(OpcjeMobileTest, CompanyDataLinksFillTheNameAndTheHtmlBlock) {
  // The UPDATE below changes nothing in an empty table, so a row is added first when the firm has
  // none.
  if (Count(QStringLiteral("SELECT COUNT(*) FROM opcje_dane_firmy")) == 0)
    Db().Execute(QStringLiteral("INSERT INTO opcje_dane_firmy (nazwa_firmy) VALUES ('x')"));
  Db().Execute(
      QStringLiteral(
          "UPDATE opcje_dane_firmy SET nazwa_firmy = ?, ul = ?, kod = ?, miejscowosc = ?, nip = ?, "
          "email = ?, tel = ?"),
      {QStringLiteral("Firma"), QStringLiteral("Ulica 1"), QStringLiteral("00-001"), QStringLiteral("Miasto"),
       QStringLiteral("111"), QStringLiteral("a@b.pl"), QStringLiteral("22")});
  vb::MsgBoxCapture boxes;
  auto w = LoggedIn(boxes);
  // One link fills just the name field; the other builds the whole block from the same company
  // data.
  userinput::Click(w->Label4);
  EXPECT_EQ(w->Text(5), QStringLiteral("Firma"));
  userinput::Click(w->Label3);
  // The block is compared to the letter: HTML breaks for the page, CR LF for the text box, and the
  // address both as the mailto link and as its text.
  EXPECT_EQ(
      w->Text(4),
      QStringLiteral("<b>Firma</b><br><br>\r\nUlica 1<br>\r\n00-001 Miasto<br><br>\r\nNIP: 111<br><br>\r\n"
                     "Adres e-mail: <a href=\"mailto:a@b.pl\">a@b.pl</a><br>\r\nTelefon: 22"));
}

}  // namespace
