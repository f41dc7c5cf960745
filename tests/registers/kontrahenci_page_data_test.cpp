// The contractors page's data functions, the move between folders and the
// events list's query against a new company file.
#include <gtest/gtest.h>

#include <QDateTime>

#include "kontr_fixture.h"
#include "platform/clock.h"
#include "registers/katalog_data.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_page_data.h"
#include "shared/maillink.h"

namespace {

using namespace kontrahenci;

using KontrPageDataTest = KontrDbTest;

// Returns the id of the row just inserted, so no other insert may come between. The rodzaj
// argument is written only for kategorie_towar and ignored for any other table. The table name is
// joined into the SQL because a name cannot be a bound parameter.
qint64 AddFolder(const QString& table, const QString& nazwa, qint64 parent, int rodzaj = 0) {
  if (table == QStringLiteral("kategorie_towar"))
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES (?, ?, ?)"),
        {nazwa, parent, rodzaj});
  else
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (nazwa, id_kat) VALUES (?, ?)"),
        {nazwa, parent});
  return CurrentDatabase->LastInsertId();
}

TEST_F(KontrPageDataTest, DuplicateCopiesEveryColumnButIdAndNoPersons) {
  // The contractor gets id 40000 and folder 7. The copy must land in the same folder, under a
  // higher id.
  const qint64 id =
      AddKontrahent(QStringLiteral("Firma"), 40000, 7, QStringLiteral("123"), QStringLiteral("Polna"));
  Db().Execute(
      QStringLiteral("UPDATE kontrahenci SET notatki = ?, email = ?, data = ? WHERE id = ?"),
      {QStringLiteral("n\r\nn"), QStringLiteral("a@x.pl"), QStringLiteral("2024-03-05 10:59:00"), id});
  AddOsoba(id, QStringLiteral("Jan"));

  const std::optional<qint64> copy = DuplicateKontrahent(Db(), id);
  ASSERT_TRUE(copy);
  EXPECT_GT(*copy, id);
  const KontrahentRecord a = *ReadKontrahent(Db(), id);
  const KontrahentRecord b = *ReadKontrahent(Db(), *copy);
  EXPECT_EQ(a.pole, b.pole);
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(b.kat, 7);
  // The source has one person, so a count of 0 shows that persons are not carried over with the
  // copy.
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt WHERE id_kontrahent = ?"), {*copy}), 0);

  // An unknown id gives an empty optional and inserts nothing, so the table still holds just the
  // source and its one copy.
  EXPECT_FALSE(DuplicateKontrahent(Db(), 99999));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 2);
}

TEST_F(KontrPageDataTest, DeleteLeavesPersonsEventsAndDiscounts) {
  const qint64 a = AddKontrahent(QStringLiteral("A"));
  const qint64 b = AddKontrahent(QStringLiteral("B"));
  AddOsoba(a, QStringLiteral("Jan"));
  // The event's parent is bound as text, not as a number, as in the events list test below.
  Db().Execute(
      QStringLiteral("INSERT INTO kontrahenci_events (parent, rodzaj, tresc) VALUES (?, 'Telefon', 'x')"),
      {QString::number(a)});
  BulkDiscount(Db(), {a}, {5}, 5, QDate(2025, 3, 15));
  // Only the contractor's own row goes. The person, the event and the discount just added stay
  // behind without an owner, so each count below is still 1.
  DeleteKontrahenci(Db(), {a});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 1);
  EXPECT_TRUE(ReadKontrahent(Db(), b));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty")), 1);
}

TEST_F(KontrPageDataTest, ClipboardTextHasEightLinesWithCrLf) {
  const qint64 id = AddKontrahent(QStringLiteral("Firma"));
  Db().Execute(QStringLiteral(
                   "UPDATE kontrahenci SET ulica = ?, kod = '00-950', miejscowosc = 'Warszawa', nip = NULL, "
                   "tel = '22 111', kom = '600', fax = NULL WHERE id = ?"),
               {QStringLiteral("Kwiatowa 1 & 2"), id});
  // The missing NIP leaves its line empty instead of removing it, and the missing fax keeps its
  // label, so the text has eight lines whatever is filled in. The fifth line is a fixed blank
  // separator.
  EXPECT_EQ(ClipboardText(Db(), id),
            QStringLiteral("Firma\r\nKwiatowa 1 & 2\r\n00-950 Warszawa\r\n\r\n\r\ntelefon: 22 "
                           "111\r\nkomórka: 600\r\nfax: \r\n"));
  Db().Execute(QStringLiteral("UPDATE kontrahenci SET nip = '521' WHERE id = ?"), {id});
  // The number takes over the fourth line, and the blank fifth one still follows it.
  EXPECT_TRUE(ClipboardText(Db(), id)->contains(QStringLiteral("Warszawa\r\nNIP: 521\r\n\r\ntelefon")));
  EXPECT_FALSE(ClipboardText(Db(), id + 1));
}

TEST_F(KontrPageDataTest, BulkDiscountLeavesOneRowPerPairAndRollsBack) {
  const qint64 a = AddKontrahent(QStringLiteral("A"));
  const qint64 b = AddKontrahent(QStringLiteral("B"));
  const qint64 other = AddKontrahent(QStringLiteral("C"));
  // Contractor A starts with two rows for the same item, so the bulk write has to clear duplicates
  // as well as single rows. C's row shows that contractors outside the list are not touched.
  Db().Execute(QStringLiteral("INSERT INTO towar_rabaty (id_towar, id_kontrahent, procent, nazwa) VALUES "
                              "(1, ?, 10, 'stary'), (1, ?, 10, 'stary'), (1, ?, 10, 'inny')"),
               {a, a, other});
  const QDate today(2025, 3, 15);
  BulkDiscount(Db(), {a, b}, {1, 2, 40000}, 5, today);
  // The second, identical run must replace the first one's rows: 2 contractors * 3 items = 6 rows,
  // not 12. C's untouched row makes 7 in total.
  BulkDiscount(Db(), {a, b}, {1, 2, 40000}, 5, today);
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty WHERE nazwa = 'Rabat dodany automatycznie' "
                           "AND procent = 5 AND id_osoba = 0 AND data = '2025-03-15 00:00:00'")),
      6);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty")), 7);  // the other contractor's stays

  // A refused write leaves every discount as it was.
  Db().Execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON towar_rabaty WHEN NEW.id_towar = 3 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // The trigger accepts item 1 and refuses item 3. Without a rollback, the pairs for item 1 could
  // already have lost their 5 percent rows, and the count below would fall under 6.
  EXPECT_THROW(BulkDiscount(Db(), {a, b}, {1, 3}, 7, today), db::Error);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty WHERE procent = 5")), 6);
}

TEST_F(KontrPageDataTest, SummaryCountsSaleAndPurchaseByIssueMonth) {
  const qint64 k = AddKontrahent(QStringLiteral("K"), 40000);
  // Element 0 holds sales (rodzaj 0) and element 1 purchases (rodzaj 1). With no invoices at all,
  // both come back as zeros.
  EXPECT_EQ(Zestawienie(Db(), k, std::nullopt)[0].count, 0);
  EXPECT_EQ(Zestawienie(Db(), k, std::nullopt)[1].netto, 0);
  auto add = [&](int rodzaj, const char* wyst, const char* sprz, double netto, QVariant brutto,
                 int proforma = 0, int szablon = 0, qint64 kontr = 40000) {
    Db().Execute(
        QStringLiteral("INSERT INTO faktury (rodzaj, id_kontrahent, data_wystawienia, data_sprzedazy, netto, "
                       "brutto, proforma, szablon) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {rodzaj, kontr, QString::fromLatin1(wyst), QString::fromLatin1(sprz), netto, brutto, proforma,
         szablon});
  };
  // Issued on the last day of January but sold in February. It is counted for January below, which
  // shows that the issue date decides.
  add(0, "2025-01-31 00:00:00", "2025-02-01 00:00:00", 100, 123);
  add(0, "2025-02-10 00:00:00", "2025-02-10 00:00:00", 10.5, QVariant());  // empty gross adds 0
  add(1, "2025-01-05 00:00:00", "2025-01-05 00:00:00", 50, 61.5);
  // The flags are stored as -1 for true. This row and the next two are large on purpose: any of
  // them slipping in would add 1000 to the net sum.
  add(0, "2025-01-20 00:00:00", "2025-01-20 00:00:00", 1000, 1230, -1);       // pro forma
  add(0, "2025-01-20 00:00:00", "2025-01-20 00:00:00", 1000, 1230, 0, -1);    // template
  add(0, "2025-01-20 00:00:00", "2025-01-20 00:00:00", 1000, 1230, 0, 0, 1);  // someone else
  const auto all = Zestawienie(Db(), k, std::nullopt);
  // The January and February sales: 100 + 10.5 = 110.5 net, and 123 + 0 gross.
  EXPECT_EQ(all[0].count, 2);
  EXPECT_DOUBLE_EQ(all[0].netto, 110.5);
  EXPECT_DOUBLE_EQ(all[0].brutto, 123);
  EXPECT_EQ(all[1].count, 1);
  EXPECT_DOUBLE_EQ(all[1].brutto, 61.5);
  // The date passed stands for its whole month, so the sale issued on the 31st is included and the
  // February one is left out.
  const auto january = Zestawienie(Db(), k, QDate(2025, 1, 1));
  EXPECT_EQ(january[0].count, 1);
  EXPECT_DOUBLE_EQ(january[0].netto, 100);
  EXPECT_EQ(january[1].count, 1);
  EXPECT_EQ(Zestawienie(Db(), k, QDate(2024, 1, 1))[0].count, 0);
  EXPECT_EQ(KontrahentNazwa(Db(), k), QStringLiteral("K"));
  EXPECT_EQ(KontrahentNazwa(Db(), 1), QString());
}

TEST_F(KontrPageDataTest, MailLinkJoinsEncodedAddressesOfTheListedRecords) {
  auto add = [&](const QString& email) {
    const qint64 id = AddKontrahent(QStringLiteral("x"));
    // A null string is stored as SQL NULL, which gives the test a contractor with no address at
    // all.
    Db().Execute(QStringLiteral("UPDATE kontrahenci SET email = ? WHERE id = ?"),
                 {email.isNull() ? QVariant() : QVariant(email), id});
    return id;
  };
  const qint64 a = add(QStringLiteral("a@x.pl"));
  const qint64 none = add(QString());
  const qint64 b = add(QStringLiteral("b@x.pl"));
  const qint64 c = add(QStringLiteral("c@x.pl"));
  const qint64 d = add(QStringLiteral("d@x.pl?body=y"));
  // The record without an address and the id that does not exist are both skipped, with no stray
  // semicolon left in their place.
  EXPECT_EQ(SelectedMailLink(Db(), QStringLiteral("kontrahenci"), {a, none, b, c, 99999}, true),
            QStringLiteral("mailto:a@x.pl;b@x.pl;c@x.pl"));
  // With false, the real recipients move to the blind copy field and a placeholder stands as the
  // visible recipient.
  EXPECT_EQ(SelectedMailLink(Db(), QStringLiteral("kontrahenci"), {a, b, c}, false),
            QStringLiteral("mailto:odbiorcy-ukryci@localhost?bcc=a@x.pl;b@x.pl;c@x.pl"));
  // The question mark and the equals sign inside the address are percent-encoded. Left as they
  // are, they would end the address and add a body to the message.
  EXPECT_EQ(SelectedMailLink(Db(), QStringLiteral("kontrahenci"), {d}, true),
            QStringLiteral("mailto:d@x.pl%3Fbody%3Dy"));
  EXPECT_EQ(SelectedMailLink(Db(), QStringLiteral("kontrahenci"), {none}, true), QStringLiteral("mailto:"));
}

TEST_F(KontrPageDataTest, MoveSetsTheFolderOfListedRecordsAndSkipsMissing) {
  const qint64 f = AddFolder(QStringLiteral("kategorie_kontrahenci"), QStringLiteral("Nowy"), 0);
  const qint64 a = AddKontrahent(QStringLiteral("A"), 3);
  const qint64 b = AddKontrahent(QStringLiteral("B"), 5);
  const qint64 c = AddKontrahent(QStringLiteral("C"), 6);
  // Register 0 is the contractors, and the ids come as text separated by semicolons. The missing
  // 999 stands in the middle to show that it does not stop 5 from being moved.
  katalog::MoveRecords(Db(), 0, QStringLiteral("3;999;5"), f);
  EXPECT_EQ(KontrahentKat(Db(), a), f);
  EXPECT_EQ(KontrahentKat(Db(), b), f);
  EXPECT_EQ(KontrahentKat(Db(), c), 0);
  katalog::MoveRecords(Db(), 0, QString(), f);  // nothing listed, nothing moved
  EXPECT_EQ(KontrahentKat(Db(), c), 0);
}

TEST_F(KontrPageDataTest, FolderTreesFilterGoodsAndServicesAtTheTopOnly) {
  const qint64 goods = AddFolder(QStringLiteral("kategorie_towar"), QStringLiteral("Towary"), 0, 1);
  const qint64 old = AddFolder(QStringLiteral("kategorie_towar"), QStringLiteral("Stare"), 0, -1);
  const qint64 sub = AddFolder(QStringLiteral("kategorie_towar"), QStringLiteral("Pod"), goods, 0);
  const qint64 serv = AddFolder(QStringLiteral("kategorie_towar"), QStringLiteral("Usł"), 0, 0);
  auto ids = [](const QVector<katalog::FolderNode>& nodes) {
    QList<qint64> out;
    for (const auto& n : nodes) out.append(n.id);
    return out;
  };
  // At the top level a non-zero rodzaj, 1 or -1, puts a folder among the goods, and 0 among the
  // services. "Pod" has 0 as well but follows its parent into the goods tree, and it comes last
  // because names are ordered within a level.
  EXPECT_EQ(ids(katalog::LoadFolders(Db(), 1)), (QList<qint64>{old, goods, sub}));  // "Stare" < "Towary"
  EXPECT_EQ(ids(katalog::LoadFolders(Db(), 2)), (QList<qint64>{serv}));
  EXPECT_EQ(katalog::LoadFolders(Db(), 1)[2].parent, goods);
  EXPECT_FALSE(katalog::RegisterOf(4));
}

// The tab conditions run as written, against the real clock: the day and
// month boundaries crossed count, later events are always listed and events
// of deleted contractors never.
TEST_F(KontrPageDataTest, EventsListTabsCountDayAndMonthBoundaries) {
  const qint64 k = AddKontrahent(QStringLiteral("Firma"));
  const qint64 gone = AddKontrahent(QStringLiteral("Usunięty"));
  const QDateTime now = platform::Now();
  const QDate today = now.date();
  auto add = [&](qint64 parent, const QDateTime& when, const QString& tresc) {
    Db().Execute(QStringLiteral("INSERT INTO kontrahenci_events (parent, rodzaj, data, tresc, img) VALUES "
                                "(?, 'Telefon', ?, ?, 2)"),
                 {QString::number(parent), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), tresc});
  };
  add(k, QDateTime(today.addDays(-7), QTime(0, 0)), QStringLiteral("7 dni"));
  // Days are counted by midnights crossed, not by elapsed hours. At 10:00 today this event is only
  // 7 days and about 10 hours old, yet it counts as 8 days and drops out of the first tab.
  add(k, QDateTime(today.addDays(-8), QTime(23, 59)), QStringLiteral("8 dni"));
  add(k, QDateTime(today.addDays(1), QTime(12, 0)), QStringLiteral("jutro"));
  const QDate monthStart(today.year(), today.month(), 1);
  add(k, QDateTime(monthStart.addMonths(-12), QTime(0, 0)), QStringLiteral("12 mies."));
  // One hour before the event above, but in the month before it, so it counts as 13 months back
  // instead of 12.
  add(k, QDateTime(monthStart.addMonths(-12).addDays(-1), QTime(23, 0)), QStringLiteral("13 mies."));
  add(gone, QDateTime(today, QTime(0, 0)), QStringLiteral("usunięty"));
  DeleteKontrahenci(Db(), {gone});

  auto texts = [&](int tab) {
    QStringList out;
    for (const EventsListRow& row : LoadEventsList(Db(), QString::fromUtf8(kEventsTabs[tab].condition)))
      out.append(row.tresc);
    return out;
  };
  // The newest event comes first, so tomorrow's leads. The last accepted day is included from its
  // very first minute.
  EXPECT_EQ(texts(0), (QStringList{QStringLiteral("jutro"), QStringLiteral("7 dni")}));
  EXPECT_TRUE(texts(1).contains(QStringLiteral("8 dni")));
  EXPECT_FALSE(texts(1).contains(QStringLiteral("12 mies.")));
  EXPECT_TRUE(texts(2).contains(QStringLiteral("12 mies.")));
  EXPECT_FALSE(texts(2).contains(QStringLiteral("13 mies.")));
  // Six events were inserted. The last tab lists all but the deleted contractor's, whose row is
  // still in the table.
  EXPECT_EQ(texts(3).size(), 5);
  // A condition that is true for every row makes the first result the newest event, tomorrow's,
  // with the contractor's name filled in from its parent.
  const EventsListRow first = LoadEventsList(Db(), QStringLiteral("1=1")).first();
  EXPECT_EQ(first.nazwisko, QStringLiteral("Firma"));
  EXPECT_EQ(first.img, 2);
  EXPECT_EQ(first.rodzaj, QStringLiteral("Telefon"));
}

}  // namespace
