// The shop orders window against the service's stand-in: the fetch and its
// lists and details, the delete and the import through the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "controls/bluecommand.h"
#include "internet/mobile_service.h"
#include "internet/sendtonet.h"
#include "mobile_fixture.h"
#include "platform/msgbox.h"
#include "registers/katalog.h"
#include "registers/mobile_zamowienia.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/hostilexml.h"
#include "support/userinput.h"

namespace {

// Opens the shop orders window against a local test shop and checks the lists it fills, the delete
// requests it sends and the rows its import stores. SetUp prepares the account, one good, a
// contractor category and three items on the shop's side; a test may change the shop's replies
// before Open starts the fetch. Fetch and delete post to the same address, and Deletes() tells
// them apart. The tests keep to one rule: items are deleted from the shop only once their import
// is stored.
class ZamowieniaInternetTest : public MobileTest {
 protected:
  void SetUp() override {
    MobileTest::SetUp();
    // The account comes first: its two values are the id and haslo that the fetch and delete
    // bodies are expected to carry.
    ASSERT_TRUE(mobile::StoreAccount({QStringLiteral("firma"), QStringLiteral("tajne")}));
    Db().Execute(
        QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat) VALUES ('Śruba', 'S1', 'szt.', '23')"));
    // The id is kept because the shop's order lines name goods by their id in towar.
    sruba = Db().LastInsertId();
    // The contractors' folder that the import test picks in the "Move" window.
    Db().Execute(QStringLiteral("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Ogólny', 0)"));
    // The remark has two lines on purpose: the list is expected to show the first one followed by
    // dots.
    const QMap<QString, QString> buyer = {{"nazwa", QStringLiteral("Łódź SA")},
                                          {"kod", "90-001"},
                                          {"miejscowosc", QStringLiteral("Łódź")},
                                          {"ulica", QStringLiteral("Długa 5")},
                                          {"nip", "1234567890"},
                                          {"tel", "600"},
                                          {"email", "a@b.pl"},
                                          {"uwagi", "Pierwsza\r\nDruga"}};
    // Order 3 has one line for the stored good and one for id 999999, which towar does not hold,
    // so one of its two lines is expected to be left out.
    shop.items << FakeShop::Order(3, "2026-12-14", buyer,
                                  {{QString::number(sruba), "2", "12.50"}, {"999999", "1", "1"}});
    // Order 7 has the same buyer and no goods; later tests give it lines of their own through
    // items[1].
    shop.items << FakeShop::Order(7, "2026-12-15", buyer);
    shop.items << FakeShop::Request(12, "2026-12-16",
                                    {{"nazwa", "Jan"},
                                     {"przedmiot", "Rower"},
                                     {"czynnosci", QStringLiteral("Dętka\r\nŁańcuch")},
                                     {"inne", "Pilne"}});
  }
  // Returns the window after its first fetch. The fetch is started by the onStart timer and not by
  // the constructor, so the wait is for the timer to have run and a request to have arrived. In a
  // test that opens several windows the request count is above zero from the first one on, and
  // then the timer decides.
  std::unique_ptr<Zamowienia_Internet> Open() {
    auto w = std::make_unique<Zamowienia_Internet>();
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(WaitFor([&] { return !w->onStart.isActive() && shop.Server().Requests().size() > 0; }));
    QApplication::processEvents();
    return w;
  }
  // Picks the delete requests out of all posts to the shared address: they carry "items=", which a
  // fetch does not.
  QList<QByteArray> Deletes() const {
    QList<QByteArray> bodies;
    for (const QByteArray& body : shop.BodiesTo(QStringLiteral("/dev/zamowienia2.php")))
      if (body.contains("items=")) bodies << body;
    return bodies;
  }
  qint64 sruba = 0;
};

TEST_F(ZamowieniaInternetTest, FetchListsTheItemsTickedWithTheirDetails) {
  vb::MsgBoxCapture boxes;
  auto w = Open();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(shop.BodiesTo(QStringLiteral("/dev/zamowienia2.php")).value(0),
            QByteArray("id=firma&haslo=tajne"));
  // The credentials belong in the posted body; the request line must not show them.
  for (const QString& line : RequestLines()) EXPECT_FALSE(line.contains(QStringLiteral("haslo")));
  EXPECT_TRUE(RequestLines().value(0).startsWith(QStringLiteral("POST /dev/zamowienia2.php ")));
  ASSERT_EQ(w->ListaZam->Count(), 2);
  ASSERT_EQ(w->ListaZle->Count(), 1);
  // Everything fetched starts ticked, so an import or delete without further clicks covers all
  // three items.
  EXPECT_TRUE(w->ListaZam->Item(1)->Checked && w->ListaZam->Item(2)->Checked &&
              w->ListaZle->Item(1)->Checked);
  EXPECT_EQ(w->ListaZam->Item(1)->Text, QStringLiteral("2026-12-14"));
  EXPECT_EQ(w->ListaZam->Item(1)->SubItemText(1), QStringLiteral("Łódź SA"));
  EXPECT_EQ(w->ListaZam->Item(1)->SubItemText(4), QStringLiteral("Pierwsza..."));
  EXPECT_EQ(w->ListaZle->Item(1)->SubItemText(3), QStringLiteral("Dętka..."));
  // The details of the first order appear without a click, so the window selects it by itself.
  EXPECT_EQ(w->Label2->text(), QStringLiteral("Łódź SA, 90-001 Łódź, Długa 5, NIP: 1234567890\r\n"));
  // One row although the order has two lines: id 999999 has no good to show.
  ASSERT_EQ(w->ListaZamSub->Count(), 1);
  const ListItem* line = w->ListaZamSub->Item(1);
  EXPECT_EQ(line->Text, QStringLiteral("Śruba"));
  EXPECT_EQ(line->SubItemText(3), QStringLiteral("12,50"));
  EXPECT_EQ(line->SubItemText(4), QStringLiteral("2"));
  // Quantity times price, 2 * 12.50 = 25,00. The shop sends a decimal point, the window shows a
  // comma.
  EXPECT_EQ(line->SubItemText(5), QStringLiteral("25,00"));
  EXPECT_EQ(w->Text1->toPlainText(),
            QStringLiteral("Przedmiot: \nRower\n\nOpis/zakres czynności: \nDętka\nŁańcuch\n\nInne: \nPilne"));
  // Both options are on from the start. The import tests leave them alone, and there contractors
  // are stored and the delete follows the import.
  EXPECT_TRUE(w->OptDel->isChecked());
  EXPECT_TRUE(w->OptKontrahenci->isChecked());
  EXPECT_FALSE(w->ButtonInfo->isVisible());
  EXPECT_EQ(w->zvMobileStatus->text(), QString());

  // A click on the second order shows its (empty) goods.
  userinput::ClickAt(w.get(),
                     w->ListaZam->viewport()->mapTo(
                         w.get(), w->ListaZam->visualRect(w->ListaZam->model()->index(1, 1)).center()));
  // Order 7 has no goods, so an empty list shows that the rows of order 3 were removed.
  EXPECT_EQ(w->ListaZamSub->Count(), 0);
}

TEST_F(ZamowieniaInternetTest, DeleteSendsTheTickedIdsOrdersFirst) {
  vb::MsgBoxCapture boxes;
  // With the reply "0" the service reports that nothing was deleted.
  shop.deleteReply = QStringLiteral("0");
  auto w = Open();
  userinput::Click(w->ButtonDel);
  ASSERT_EQ(Deletes().size(), 1);
  // Orders 3 and 7 come before request 12, in the order of the two lists, joined by commas without
  // spaces.
  EXPECT_EQ(Deletes()[0], QByteArray("haslo=tajne&id=firma&items=3,7,12"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Wystąpił błąd w usuwaniu."));
  // A delete that was not confirmed leaves the list as it was.
  EXPECT_EQ(w->ListaZam->Count(), 2);

  shop.deleteReply.clear();
  // The tick is changed through the model's check state, without a click. Model row 0 is order 3,
  // which then has to be missing from the ids sent.
  w->ListaZam->model()->setData(w->ListaZam->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  userinput::Click(w->ButtonDel);
  ASSERT_EQ(Deletes().size(), 2);
  EXPECT_EQ(Deletes()[1], QByteArray("haslo=tajne&id=firma&items=7,12"));
  // Order 3, the one left unticked, is what the shop still has.
  EXPECT_EQ(w->ListaZam->Count(), 1);  // fetched again
  EXPECT_EQ(w->ListaZle->Count(), 0);

  for (int i = 0; i < w->ListaZam->Count(); ++i)
    w->ListaZam->model()->setData(w->ListaZam->model()->index(i, 0), Qt::Unchecked, Qt::CheckStateRole);
  // All requests are counted here, so the check also rules out a new fetch: with nothing ticked,
  // "delete" sends nothing at all.
  const qsizetype sent = shop.Server().Requests().size();
  userinput::Click(w->ButtonDel);
  EXPECT_EQ(shop.Server().Requests().size(), sent);
}

// Each block opens its own window with its own message capture, so a prompt belongs to that
// block's fetch alone.
TEST_F(ZamowieniaInternetTest, EmptyAndBrokenReplies) {
  {
    vb::MsgBoxCapture boxes;
    shop.items.clear();
    auto w = Open();
    // An empty list is a valid answer: there is no message, but import and delete are off and the
    // info button shows.
    EXPECT_EQ(w->ListaZam->Count() + w->ListaZle->Count(), 0);
    EXPECT_FALSE(w->ButtonOK->Enabled());
    EXPECT_FALSE(w->ButtonDel->Enabled());
    EXPECT_TRUE(w->ButtonInfo->isVisible());
    EXPECT_EQ(w->zvMobileStatus->text(), QString());
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
  {
    vb::MsgBoxCapture boxes;
    // The flag is separate from the bytes because an empty override is itself a case: it makes the
    // shop answer with no content.
    shop.useOrdersOverride = true;
    shop.ordersOverride = QByteArray();
    auto w = Open();
    EXPECT_EQ(boxes.LastPrompt(),
              QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!\r\nBrak odpowiedzi serwera usługi."));
    EXPECT_EQ(boxes.Calls().value(0).buttons, vb::vbCritical);
  }
  {
    // A reply above the client's bound is dropped and says so.
    vb::MsgBoxCapture boxes;
    shop.useOrdersOverride = true;
    // 17 << 20 is 17,825,792 bytes of filler, above the bound of 16 MB, which is 16 << 20 =
    // 16,777,216.
    shop.ordersOverride = "<Doc>" + QByteArray(17 << 20, 'x') + "</Doc>";
    auto w = Open();
    EXPECT_EQ(boxes.LastPrompt(),
              QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!\r\nOdpowiedź serwera jest "
                             "zbyt duża (ponad 16 MB)."));
    EXPECT_EQ(w->ListaZam->Count() + w->ListaZle->Count(), 0);
    // Lets go of the 17 MB before the last case, which uses the shop's items again.
    shop.ordersOverride.clear();
  }
  {
    vb::MsgBoxCapture boxes;
    shop.useOrdersOverride = false;
    // The item list was cleared in the first block, so these two orders with the number 3 are the
    // whole reply. Import and delete go by that number, so a repeated one is reported.
    shop.items << FakeShop::Order(3, "2026-12-14", {}) << FakeShop::Order(3, "2026-12-15", {});
    auto w = Open();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Zamówienie nr 3: ten numer powtarza się w odpowiedzi."));
    EXPECT_EQ(boxes.Calls().value(0).buttons, vb::vbCritical);
  }
}

// After a reply that lists nothing (none at all, one that is no document,
// one too large) the window offers no import: its OK does nothing, never
// says the import went well, and stores nothing. With items listed and all
// of them unticked, OK says that nothing was ticked, asks for no folder and
// deletes nothing.
TEST_F(ZamowieniaInternetTest, AnImportOfNothingNeverSaysItWentWell) {
  // No content, a document whose elements are never closed, and one above the size bound: three
  // ways to end with empty lists.
  const QByteArray replies[] = {QByteArray(), QByteArray("<Doc><a>"),
                                "<Doc>" + QByteArray(17 << 20, 'x') + "</Doc>"};
  for (const QByteArray& reply : replies) {
    // Cut to 40 bytes because the last reply is 17 MB long.
    SCOPED_TRACE(reply.left(40).toStdString());
    shop.useOrdersOverride = true;
    shop.ordersOverride = reply;
    vb::MsgBoxCapture boxes;
    auto w = Open();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!")))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(w->ListaZam->Count() + w->ListaZle->Count(), 0);
    EXPECT_FALSE(w->ButtonOK->Enabled());
    EXPECT_FALSE(w->ButtonDel->Enabled());
    ModalCapture modal;
    userinput::Click(w->ButtonOK);
    EXPECT_TRUE(modal.Shown().isEmpty());
    // Still the one message from the fetch: the click on the disabled button added neither a box
    // nor a dialog.
    EXPECT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  }
  shop.useOrdersOverride = false;
  shop.ordersOverride.clear();

  vb::MsgBoxCapture boxes;
  auto w = Open();
  ASSERT_EQ(w->ListaZam->Count(), 2);
  ASSERT_EQ(w->ListaZle->Count(), 1);
  EXPECT_TRUE(w->ButtonOK->Enabled());
  // The user unticks every row with the space key.
  for (ListView* list : {w->ListaZam, w->ListaZle}) {
    // The orders are on page 0 and the requests on page 1. A list on a hidden page cannot take the
    // focus, and the space key would miss it.
    w->SSTab1->setCurrentIndex(list == w->ListaZam ? 0 : 1);
    QApplication::processEvents();
    list->setFocus();
    for (int row = 0; row < list->Count(); ++row) {
      // Space toggles the current row, so the row is made current first.
      list->setCurrentIndex(list->model()->index(row, 0));
      userinput::Key(Qt::Key_Space, QStringLiteral(" "));
    }
  }
  // Stops here if a row is still ticked, since the rest of the test would then run a real import.
  ASSERT_FALSE(w->ListaZam->Item(1)->Checked || w->ListaZam->Item(2)->Checked ||
               w->ListaZle->Item(1)->Checked);
  ModalCapture modal;
  userinput::Click(w->ButtonOK);
  // The folder window must not open: the check for ticks comes before that question.
  EXPECT_TRUE(modal.Shown().isEmpty());
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Nie zaznaczono żadnego zamówienia ani zlecenia. Nic nie zostało zaimportowane."));
  EXPECT_EQ(boxes.Calls().value(0).buttons, vb::vbExclamation);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zlecenia")), 0);
  EXPECT_TRUE(Deletes().isEmpty());
}

TEST_F(ZamowieniaInternetTest, ImportStoresTheItemsAndDeletesThemAfterTheCommit) {
  // The placeholders give each stored document a number of its own; the next test shows what
  // happens without them.
  SetOptionRow(QStringLiteral("zlecenia_format"), QStringLiteral("[nr]###/[mm]/[rr]"));
  vb::MsgBoxCapture boxes;
  auto w = Open();
  ModalCapture modal;
  QString caption;
  // Runs when the import asks for the contractors' folder: finds "Ogólny" in the tree, selects it
  // and confirms with Command2.
  modal.Answer(QStringLiteral("Move"), [&](QDialog& dialog) {
    auto& move = static_cast<Move&>(dialog);
    caption = move.Frame1->title();
    for (QTreeWidgetItemIterator it(move.kat); *it; ++it)
      if ((*it)->text(0) == QStringLiteral("Ogólny")) move.kat->setCurrentItem(*it);
    userinput::Click(move.Command2);
  });
  // The delete comes once the rows are stored: the service here answers it
  // after counting them (and every later fetch with an empty document).
  qint64 storedAtDelete = -1;
  // Replaces the shop's own replies for the rest of the test. The starting value -1 does two jobs:
  // the row count is taken at the first delete only, and a value left at -1 would mean that no
  // delete came.
  shop.Server().SetHandler([&](const QString&, const QByteArray& request) {
    if (FakeShop::Body(request).contains("items=") && storedAtDelete < 0)
      storedAtDelete = Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia"));
    return QByteArray("HTTP/1.0 200 OK\r\n\r\n<Doc>1</Doc>");
  });
  userinput::Click(w->ButtonOK);
  EXPECT_EQ(caption, QStringLiteral("Wybór katalogu dla kontrahenta"));
  // Order 3's line of goods id 999999 was left out, and the message says so.
  EXPECT_TRUE(boxes.LastPrompt().startsWith(
      QStringLiteral("Import przebiegł pomyślnie!\r\n\r\nPominięto pozycje z towarem, którego nie ma w "
                     "kartotece:\r\nzamówienie nr 3 (zapisane jako ")))
      << boxes.LastPrompt().toStdString();
  // One of the two lines was left out, and the (2) names it: the second.
  EXPECT_TRUE(boxes.LastPrompt().endsWith(QStringLiteral("): 1 z 2 poz. (2)")))
      << boxes.LastPrompt().toStdString();
  // Of the two lines of order 3 the known good is stored; order 7 has none.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia_pola")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zlecenia")), 1);
  // Three documents leave two contractors: orders 3 and 7 carry identical buyer data.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 2);
  // Both orders were already in the table when the delete reached the shop. In the reverse order a
  // failed import would lose them on both sides.
  EXPECT_EQ(storedAtDelete, 2);
  EXPECT_EQ(Deletes().value(0), QByteArray("haslo=tajne&id=firma&items=3,7,12"));
}

TEST_F(ZamowieniaInternetTest, AFailedImportStoresNothingAndDeletesNothing) {
  // The format has no placeholder, so each number generated is "STAŁY", and the row inserted below
  // already holds it. The import can find no free number and has to fail.
  SetOptionRow(QStringLiteral("zlecenia_format"), QStringLiteral("STAŁY"));
  Db().Execute(QStringLiteral("INSERT INTO zamowienia (numer) VALUES ('STAŁY')"));
  vb::MsgBoxCapture boxes;
  auto w = Open();
  ModalCapture modal;
  modal.Answer(QStringLiteral("Move"), [](QDialog& dialog) { static_cast<Move&>(dialog).Command1_Click(); });
  userinput::Click(w->ButtonOK);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: Wystąpił niemożliwy błąd."));
  // The one row is the order inserted above, so nothing of the failed import was kept.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia")), 1);
  EXPECT_TRUE(Deletes().isEmpty());
  // The orders stay listed and remain in the shop, so the user can try again.
  EXPECT_EQ(w->ListaZam->Count(), 2);
}

// A hostile service: replies nested a million deep or of four million empty
// elements are refused with the reply's message, and nothing is listed,
// imported or deleted.
TEST_F(ZamowieniaInternetTest, DeepOrHugeRepliesAreRefusedAndNothingIsImported) {
  // 3 MB of opening tags that are never closed.
  const QByteArray deep = "<Doc>" + QByteArray("<a>").repeated(1000000);
  // 4,000,000 * 4 bytes plus the outer element come to 16,000,011 bytes, still under the bound of
  // 16,777,216, so the refusal comes from reading the document and not from its size.
  const QByteArray huge = "<Doc>" + QByteArray("<a/>").repeated(4000000) + "</Doc>";
  // One element of a million attributes (11.9 MB): refused before it is
  // read, where the element begins.
  const QByteArray wide = [] {
    QByteArray reply = "<Doc><a";
    // The names are numbered because XML forbids repeating an attribute in an element, which would
    // be a different reason for refusing the reply.
    for (int i = 0; i < 1000000; ++i) reply += " x" + QByteArray::number(i) + "=\"v\"";
    return reply + "/></Doc>";
  }();
  for (const QByteArray* reply : {&deep, &huge, &wide}) {
    vb::MsgBoxCapture boxes;
    shop.useOrdersOverride = true;
    shop.ordersOverride = *reply;
    auto w = Open();
    // None of the three replies has a line break, so the row is 1; the column differs between them
    // and is left out of the comparison.
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral(
        "Wystąpił błąd przy tworzeniu bazy XML!\r\nNiepoprawny dokument XML (wiersz 1, kolumna ")))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(w->ListaZam->Count() + w->ListaZle->Count(), 0);
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia")), 0);
  EXPECT_TRUE(Deletes().isEmpty());
}

// The replies that would cost the reader seconds to minutes (an internal
// subset's attribute defaults, an entity of markup, namespace declarations
// piled up the levels), each at the reply's size cap, to the fetch and to
// the delete: the window answers throughout, its event loop never held for
// seconds, and each reply is refused with its message; nothing is listed
// and no delete follows a refused one. (The gaps' figures are in
// bench/zamowienia_reply.cpp.)
TEST_F(ZamowieniaInternetTest, HostileRepliesAreRefusedWhileTheWindowAnswers) {
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  QTimer heartbeat;
  heartbeat.setInterval(10);
  // Each tick adds nothing but the time since the last one, so the maximum is the longest time the
  // event loop was held. Ticks at 10, 20 and 2520 ms would give 2500.
  QObject::connect(&heartbeat, &QTimer::timeout,
                   [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
  // Staying 4096 bytes below the cap makes the reader refuse these documents; above it they would
  // be dropped for their size alone.
  const qsizetype cap = SendToNet::kMaxReplyBytes - 4096;
  const hostilexml::Shape shapes[] = {hostilexml::Shape::AttlistDefaults, hostilexml::Shape::EntityMarkup,
                                      hostilexml::Shape::NamespacePile};
  for (const hostilexml::Shape shape : shapes) {
    const char* what = hostilexml::Name(shape);
    const QByteArray reply = hostilexml::Document(shape, cap, false);
    {
      vb::MsgBoxCapture boxes;
      shop.useOrdersOverride = true;
      shop.ordersOverride = reply;
      // The gap and the clock are reset right before the window opens, so the time spent building
      // the document is not counted.
      longestGap = 0;
      sinceTick.start();
      heartbeat.start();
      auto w = Open();
      heartbeat.stop();
      // The figure goes into the test report under the shape's name; the assertion after it only
      // draws a wide bound of 10 seconds.
      RecordProperty(std::string("fetch_longest_gap_ms_") + what, int(longestGap));
      EXPECT_LT(longestGap, 10000) << what;
      ASSERT_EQ(boxes.Calls().size(), 1) << what;
      EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral(
          "Wystąpił błąd przy tworzeniu bazy XML!\r\nNiepoprawny dokument XML (wiersz 1, kolumna ")))
          << what << ": " << boxes.LastPrompt().toStdString();
      EXPECT_EQ(w->ListaZam->Count() + w->ListaZle->Count(), 0) << what;
    }
    {
      // The second reading: the delete's reply.
      shop.useOrdersOverride = false;
      shop.useDeleteOverride = true;
      shop.deleteOverride = reply;
      vb::MsgBoxCapture boxes;
      auto w = Open();
      ASSERT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
      ASSERT_EQ(w->ListaZam->Count(), 2);
      // Counted after the opening fetch. The delete posts to the same address, so one more is the
      // delete itself and two more would mean a second fetch.
      const qsizetype fetches = shop.BodiesTo(QStringLiteral("/dev/zamowienia2.php")).size();
      longestGap = 0;
      sinceTick.start();
      heartbeat.start();
      userinput::Click(w->ButtonDel);
      heartbeat.stop();
      RecordProperty(std::string("delete_longest_gap_ms_") + what, int(longestGap));
      EXPECT_LT(longestGap, 10000) << what;
      ASSERT_EQ(boxes.Calls().size(), 1) << what;
      EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral(
          "Wystąpił błąd przy pobieraniu wyniku XML!\r\nNiepoprawny dokument XML (wiersz 1, kolumna ")))
          << what << ": " << boxes.LastPrompt().toStdString();
      // No fetch again after a delete that was not confirmed.
      EXPECT_EQ(shop.BodiesTo(QStringLiteral("/dev/zamowienia2.php")).size(), fetches + 1) << what;
      EXPECT_EQ(w->ListaZam->Count(), 2) << what;
      // Reset for the next shape, whose turn starts with a fetch.
      shop.useDeleteOverride = false;
    }
  }
  // The shop still holds all three items after the refused deletes.
  EXPECT_EQ(shop.items.size(), 3);
}

// A line whose quantity the service sent as 10^15: the import is refused
// naming the order and the line; nothing stored, no delete sent.
TEST_F(ZamowieniaInternetTest, AnOutOfRangeQuantityRefusesTheImportAndDeletesNothing) {
  SetOptionRow(QStringLiteral("zlecenia_format"), QStringLiteral("[nr]###/[mm]/[rr]"));
  // items[1] is order 7. Its quantity of 10^15 is above the largest amount allowed, 922 337 203
  // 685 477, and the message writes it as 1E+15.
  shop.items[1].towary = {{QString::number(sruba), "1000000000000000", "1"}};
  vb::MsgBoxCapture boxes;
  auto w = Open();
  ModalCapture modal;
  modal.Answer(QStringLiteral("Move"), [](QDialog& dialog) { static_cast<Move&>(dialog).Command1_Click(); });
  userinput::Click(w->ButtonOK);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(
      QStringLiteral("Import nie został wykonany; nic nie zapisano.\r\nZamówienie nr 7 (Łódź SA): pozycja "
                     "towaru 1: niepoprawna ilość (1E+15)")))
      << boxes.LastPrompt().toStdString();
  // Order 3 is importable, yet it is not stored either: one bad line refuses the whole import.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia_pola")), 0);
  EXPECT_TRUE(Deletes().isEmpty());
}

// Quantities and prices the service sends in any form but a plain number
// ("2.5"), and a line whose value leaves the currency's range, refuse the
// import naming the order and the line: nothing stored, no delete sent. The
// window still lists the order.
TEST_F(ZamowieniaInternetTest, AQuantityOrPriceThatIsNoPlainNumberRefusesTheImport) {
  SetOptionRow(QStringLiteral("zlecenia_format"), QStringLiteral("[nr]###/[mm]/[rr]"));
  // The largest amount, its thousands grouped by non-breaking spaces.
  const QString largest = QStringLiteral("922\u00A0337\u00A0203\u00A0685\u00A0477");
  // The closing part of most messages below: the permitted range, from 0 to the largest amount.
  const QString limit = QStringLiteral("dozwolona jest liczba od 0 do ") + largest + QLatin1Char('.');
  // The quantity and price as the shop sends them, and the exact cause the message must give.
  struct Case {
    QString ilosc, brutto, cause;
  };
  // The refused forms cover words for no number or infinity, hexadecimal, exponents, a decimal
  // comma, a unit after the number and empty text. The price of 401 digits is refused without
  // being quoted. 922337203685478 is one above the largest amount, and 922337203685477.5 is half a
  // unit above it and appears rounded to the same figure.
  const QList<Case> cases = {
      {"nan", "1", QStringLiteral("niepoprawna ilość (\"nan\" nie jest liczbą); ") + limit},
      {"NaN", "1", QStringLiteral("niepoprawna ilość (\"NaN\" nie jest liczbą); ") + limit},
      {"inf", "1", QStringLiteral("niepoprawna ilość (\"inf\" nie jest liczbą); ") + limit},
      {"1", "-Infinity", QStringLiteral("niepoprawna cena (\"-Infinity\" nie jest liczbą); ") + limit},
      {"0x10", "1", QStringLiteral("niepoprawna ilość (\"0x10\" nie jest liczbą); ") + limit},
      {"", "1", QStringLiteral("niepoprawna ilość (\"\" nie jest liczbą); ") + limit},
      {"1", "", QStringLiteral("niepoprawna cena (\"\" nie jest liczbą); ") + limit},
      {"2,5", "1", QStringLiteral("niepoprawna ilość (\"2,5\" nie jest liczbą); ") + limit},
      {"1", "12.50 zł", QStringLiteral("niepoprawna cena (\"12.50 zł\" nie jest liczbą); ") + limit},
      {"1e3", "1", QStringLiteral("niepoprawna ilość (\"1e3\" nie jest liczbą); ") + limit},
      {"1", "1" + QString(400, QLatin1Char('0')),
       QStringLiteral("niepoprawna cena (nie jest liczbą); ") + limit},
      {"-1", "1", QStringLiteral("niepoprawna ilość (-1); ") + limit},
      {"1e308", "1", QStringLiteral("niepoprawna ilość (\"1e308\" nie jest liczbą); ") + limit},
      {"922337203685478", "1", QStringLiteral("niepoprawna ilość (922337203685478); ") + limit},
      {"1", "922337203685477.5", QStringLiteral("niepoprawna cena (922337203685478); ") + limit},
      // (9.2 * 10^14)^2 = 8.464 * 10^29, each within the range.
      {"920000000000000", "920000000000000",
       QStringLiteral("wartość pozycji (ilość × cena = 8,464E+29) przekracza ") + largest + QLatin1Char('.')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.ilosc + QLatin1Char(' ') + c.brutto).toStdString());
    // The first line is correct and the case sits in the second, so "towaru 2" in the message
    // proves that the faulty line is the one named.
    shop.items[1].towary = {{QString::number(sruba), "1", "1"}, {QString::number(sruba), c.ilosc, c.brutto}};
    vb::MsgBoxCapture boxes;
    auto w = Open();
    // The check of the numbers belongs to the import: the order is still listed when its line
    // cannot be stored.
    ASSERT_EQ(w->ListaZam->Count(), 2);
    ModalCapture modal;
    modal.Answer(QStringLiteral("Move"),
                 [](QDialog& dialog) { static_cast<Move&>(dialog).Command1_Click(); });
    userinput::Click(w->ButtonOK);
    // Compared in full and not by its beginning, so both the line number and the cause have to
    // match.
    EXPECT_EQ(
        boxes.LastPrompt(),
        QStringLiteral("Import nie został wykonany; nic nie zapisano.\r\nZamówienie nr 7 (Łódź SA): pozycja "
                       "towaru 2: ") +
            c.cause)
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia_pola")), 0);
    // The buyer must not stay behind either, even though the folder for contractors has been
    // chosen by then.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 0);
    EXPECT_TRUE(Deletes().isEmpty());
  }
  // Plain numbers, a sign, blanks around and a point at either end, are
  // stored.
  shop.items[1].towary = {{QString::number(sruba), " +2.5 ", ".5"}, {QString::number(sruba), "3.", "0"}};
  vb::MsgBoxCapture boxes;
  auto w = Open();
  ModalCapture modal;
  modal.Answer(QStringLiteral("Move"), [](QDialog& dialog) { static_cast<Move&>(dialog).Command1_Click(); });
  userinput::Click(w->ButtonOK);
  ASSERT_FALSE(boxes.Calls().isEmpty());
  // Looks through all the messages, so the test does not depend on the success message being the
  // last one shown.
  EXPECT_TRUE(std::any_of(boxes.Calls().begin(), boxes.Calls().end(), [](const vb::MsgBoxCall& call) {
    return call.prompt.startsWith(QStringLiteral("Import przebiegł pomyślnie!"));
  })) << boxes.LastPrompt().toStdString();
  // Two lines of order 7 and the one known good of order 3; its line with id 999999 is left out as
  // before.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia_pola")), 3);
  // " +2.5 " is stored as the number 2.5, without the blanks and the sign, while the price ".5" is
  // kept as the text "0,5".
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM zamowienia_pola WHERE ilosc = 2.5 AND brutto = '0,5'")), 1);
}

}  // namespace
