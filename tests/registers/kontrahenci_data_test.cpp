// The contractor data functions against a new company file: contractors,
// persons, events with their scheduler twins, the picker's result and the
// addresses the editor opens.
#include <gtest/gtest.h>

#include <QUrl>

#include "kontr_fixture.h"
#include "registers/kontrahenci_data.h"
#include "shared/files.h"
#include "shared/recordmark.h"

namespace {

using namespace kontrahenci;

using KontrDataTest = KontrDbTest;

// Calls the data functions directly on a new company file, with no window. A save takes a mark:
// New for a row not stored yet, or one taken before the row was read, and it reports whether the
// row was still there to write. An event can have a twin in terminarz, which is found again by its
// contents, so the event tests look it up before they change the text. The tests of plain text
// functions need no database.
KontrahentRecord Record(const QString& nazwisko) {
  KontrahentRecord r;
  r.pole[0] = nazwisko;
  r.pole[1] = QStringLiteral("Polna 1");
  r.pole[14] = QStringLiteral("BICXXPPL");
  r.pole[13] = QStringLiteral("notatka\r\ndruga linia");
  r.data = QDateTime(QDate(2024, 3, 5), QTime(10, 59));
  return r;
}

TEST_F(KontrDataTest, ContractorIsAddedInItsFolderAndUpdatedInPlace) {
  // The id -1 asks for a new row, and the folder argument counts here because the row does not
  // exist yet.
  const std::optional<qint64> id =
      SaveKontrahent(Db(), -1, 40001, Record(QStringLiteral("Nowy")), recordmark::Mark(recordmark::New{}));
  ASSERT_TRUE(id);
  // Taken after the insert and before the read, so it belongs to the state of the row that is
  // edited below.
  const recordmark::Mark read = recordmark::Take(Db());
  const std::optional<KontrahentRecord> stored = ReadKontrahent(Db(), *id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->kat, 40001);
  EXPECT_EQ(stored->pole[0], QStringLiteral("Nowy"));
  EXPECT_EQ(stored->pole[13], QStringLiteral("notatka\r\ndruga linia"));
  EXPECT_EQ(stored->data, QDateTime(QDate(2024, 3, 5), QTime(10, 59)));

  // A second save of the same id updates the row; the folder stays.
  KontrahentRecord changed = *stored;
  changed.pole[0] = QStringLiteral("Zmieniony");
  // Folder 7 is passed on purpose: an update must ignore it and leave the row in 40001.
  EXPECT_EQ(SaveKontrahent(Db(), *id, 7, changed, read), id);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 1);
  EXPECT_EQ(ReadKontrahent(Db(), *id)->pole[0], QStringLiteral("Zmieniony"));
  // A field the edit did not touch has to survive, since the whole record is written back.
  EXPECT_EQ(ReadKontrahent(Db(), *id)->pole[14], QStringLiteral("BICXXPPL"));
  EXPECT_EQ(ReadKontrahent(Db(), *id)->kat, 40001);
}

TEST_F(KontrDataTest, IdsAbove32767AndMissingRows) {
  const qint64 big = AddKontrahent(QStringLiteral("Duży"), 70000, 40000);
  ASSERT_EQ(big, 70000);
  const recordmark::Mark read = recordmark::Take(Db());
  KontrahentRecord r = *ReadKontrahent(Db(), big);
  r.pole[3] = QStringLiteral("123");
  // A truncated 70000 would come back as 4464, so the returned id is compared as well as the row.
  EXPECT_EQ(SaveKontrahent(Db(), big, 0, r, read), 70000);
  EXPECT_EQ(KontrahentKat(Db(), big), 40000);
  // A row deleted meanwhile is not brought back.
  EXPECT_FALSE(SaveKontrahent(Db(), 70001, 0, r, read));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 1);
  // A missing row gives an empty optional, so a caller has to test the result before using it.
  EXPECT_FALSE(ReadKontrahent(Db(), 70001));
  EXPECT_FALSE(KontrahentKat(Db(), 70001));
}

TEST_F(KontrDataTest, RefusedTextWritesNothing) {
  KontrahentRecord r = Record(QStringLiteral("Za długi telefon"));
  // One character over the limit, the smallest text that must be refused.
  r.pole[3] = QString(51, QLatin1Char('1'));  // tel holds 50
  EXPECT_THROW(SaveKontrahent(Db(), -1, 1, r, recordmark::Mark(recordmark::New{})), db::Error);
  // The refusal comes as an exception, and no part of the record may be left behind, not even the
  // name that would have fitted.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 0);
  EXPECT_EQ(PoleMaxLength(3), 50);
  EXPECT_EQ(PoleMaxLength(0), 255);
  // Here 0 does not mean that the field holds nothing: the first test stores a two-line note in
  // pole[13].
  EXPECT_EQ(PoleMaxLength(13), 0);
}

TEST_F(KontrDataTest, DeleteTakesOnlyTheContractorRows) {
  const qint64 a = AddKontrahent(QStringLiteral("A"));
  const qint64 b = AddKontrahent(QStringLiteral("B"));
  const qint64 c = AddKontrahent(QStringLiteral("C"));
  AddOsoba(a, QStringLiteral("Osoba A"));
  // The rows deleted are the first and the last, with one between them that must stay, so a range
  // of ids would fail.
  DeleteKontrahenci(Db(), {a, c});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 1);
  EXPECT_TRUE(ReadKontrahent(Db(), b));
  // The person of A stays stored although A is gone; the delete does not reach
  // kontrahenci_kontakt.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt")), 1);
}

TEST_F(KontrDataTest, Persons) {
  const qint64 k = AddKontrahent(QStringLiteral("K"), 50000);
  OsobaRecord o;
  o.nazwisko = QStringLiteral("Zenon");
  const std::optional<qint64> first = SaveOsoba(Db(), k, o, recordmark::Mark(recordmark::New{}));
  ASSERT_TRUE(first);
  // The same record is used again for the second person; its id was not set, so the save inserts
  // another row.
  o.nazwisko = QStringLiteral("Adam");
  o.stanowisko = QStringLiteral("Szef");
  const std::optional<qint64> second = SaveOsoba(Db(), k, o, recordmark::Mark(recordmark::New{}));
  ASSERT_TRUE(second);
  // The editor's list keeps the table's order, the dialog's box the names'.
  const QVector<OsobaRecord> full = LoadOsobyFull(Db(), k);
  ASSERT_EQ(full.size(), 2);
  EXPECT_EQ(full[0].nazwisko, QStringLiteral("Zenon"));
  // No position was given for Zenon, and it reads back as an empty string.
  EXPECT_EQ(full[0].stanowisko, QString());
  EXPECT_EQ(LoadOsoby(Db(), k)[0].nazwisko, QStringLiteral("Adam"));

  const recordmark::Mark read = recordmark::Take(Db());
  // SaveOsoba gets no separate person id, so it travels in the record: one that was read updates
  // its row, a new one is inserted.
  OsobaRecord edit = *ReadOsoba(Db(), *first);
  edit.telefon = QStringLiteral("600");
  EXPECT_EQ(SaveOsoba(Db(), k, edit, read), first);
  EXPECT_EQ(ReadOsoba(Db(), *first)->telefon, QStringLiteral("600"));
  DeleteOsoba(Db(), *first);
  EXPECT_FALSE(ReadOsoba(Db(), *first));
  // The edited record still carries the id of the deleted row; inserting it would bring the person
  // back.
  EXPECT_FALSE(SaveOsoba(Db(), k, edit, read));  // gone meanwhile: nothing written
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt")), 1);
}

TEST(KontrTextTest, HalfHourAndHeader) {
  // The time goes down to the half hour and loses its seconds: 10:59:59 gives 10:30, 10:29 gives
  // 10:00, and a time already on the half hour stays.
  struct Case {
    QTime in;
    QTime out;
  } cases[] = {{QTime(10, 59, 59), QTime(10, 30)},
               {QTime(10, 29), QTime(10, 0)},
               {QTime(10, 30), QTime(10, 30)},
               {QTime(0, 0, 30), QTime(0, 0)}};
  for (const Case& c : cases)
    EXPECT_EQ(HalfHour(QDateTime(QDate(2024, 3, 5), c.in)), QDateTime(QDate(2024, 3, 5), c.out))
        << c.in.toString().toStdString();
  // The header shows the exact time, 10:59, and not the half hour.
  EXPECT_EQ(EventHeader(QDateTime(QDate(2024, 3, 5), QTime(10, 59)), QStringLiteral("Spotkanie")),
            QStringLiteral("05.03.2024, 10:59: Spotkanie"));
}

TEST(KontrTextTest, PickerChoice) {
  // A row is an id, a name and whether it is selected; the second one is not, although it is
  // passed as the current row below.
  const QVector<PickerRow> rows = {{3, QStringLiteral("Trzeci; sp. j."), true},
                                   {2, QStringLiteral("Drugi"), false},
                                   {1, QStringLiteral("Pierwszy"), true},
                                   {7, QStringLiteral("Siódmy"), true}};
  PickerResult multi = PickerChoice(rows, 1, true);
  // With several allowed, the selected rows count, in list order and not by id, and the current
  // row 1 is left out.
  EXPECT_EQ(multi.Id, QStringLiteral("3;1;7"));
  // A semicolon separates the names, so the one inside "Trzeci; sp. j." is dropped; otherwise
  // three ids would face four names.
  EXPECT_EQ(multi.Nazwa, QStringLiteral("Trzeci sp. j.;Pierwszy;Siódmy"));
  PickerResult single = PickerChoice(rows, 1, false);
  // With one allowed, the current row is the answer even when it is not selected.
  EXPECT_EQ(single.Id, QStringLiteral("2"));
  EXPECT_EQ(single.Nazwa, QStringLiteral("Drugi"));
  // An index of -1 means no current row, and the result is then empty.
  EXPECT_EQ(PickerChoice(rows, -1, false).Id, QString());
  EXPECT_EQ(PickerChoice({{40000, QStringLiteral("Duży"), true}}, 0, true).Id, QStringLiteral("40000"));
}

TEST(KontrTextTest, AddressesTheEditorOpens) {
  // One address, whatever it holds: no header, no body.
  const std::optional<QUrl> mail = ShellOpenUrl(MailtoText(QStringLiteral("a@b.pl?bcc=x@y.pl")));
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->scheme(), QStringLiteral("mailto"));
  // A bare "?" would start the query part of the URL and turn the rest into a copy address, so it
  // has to be encoded.
  EXPECT_FALSE(mail->hasQuery());
  // Decoding gives back the whole text as typed, so nothing was cut off at the "?".
  EXPECT_EQ(mail->path(QUrl::FullyDecoded), QStringLiteral("a@b.pl?bcc=x@y.pl"));
  const std::optional<QUrl> amp = ShellOpenUrl(MailtoText(QStringLiteral("biuro@firma.pl&body=x")));
  ASSERT_TRUE(amp);
  EXPECT_FALSE(amp->hasQuery());
  EXPECT_TRUE(ShellOpenUrl(QStringLiteral("http://www.firma.pl")));
  // A web address is accepted above, while a file address and a bare path give no URL at all.
  EXPECT_FALSE(ShellOpenUrl(QStringLiteral("file:///bin/sh")));
  EXPECT_FALSE(ShellOpenUrl(QStringLiteral("/usr/bin/xterm")));
}

// ---- Events and twins ----

class KontrEventTest : public KontrDbTest {
 protected:
  void SetUp() override {
    // Comes first because AddKontrahent writes through Db(), which dereferences the database made
    // there.
    KontrDbTest::SetUp();
    // The apostrophe would end a quoted SQL string early, so the event tests also cover names that
    // hold one.
    kontrahent = AddKontrahent(QStringLiteral("Firma O'Brien"), 40000);
  }
  // Returns an event not stored yet, on a fixed day, with the contractor's id as text. Tests
  // change the copy before saving it.
  EventSave New(const QString& rodzaj, const QString& tresc, QTime time, bool twin, int entry = 0) {
    EventSave s(recordmark::Mark(recordmark::New{}));
    s.event.parent = QString::number(kontrahent);
    s.event.rodzaj = rodzaj;
    s.event.tresc = tresc;
    s.event.data = QDateTime(QDate(2024, 3, 5), time);
    s.pictureEntry = entry;
    s.twin = twin;
    return s;
  }
  qint64 Plans() { return Count(QStringLiteral("SELECT COUNT(*) FROM terminarz")); }
  qint64 kontrahent = 0;
};

TEST_F(KontrEventTest, SaveWritesTheEventAndItsTwin) {
  // The twin starts at the half hour below the event, 10:59 giving 10:30, and its icon is one
  // above the picture entry, so 0 is stored as 1 and 4 as 5.
  struct Case {
    QTime time;
    int entry;
    QTime twinTime;
  } cases[] = {{QTime(10, 59), 0, QTime(10, 30)}, {QTime(10, 29), 4, QTime(10, 0)}};
  for (const Case& c : cases) {
    const EventSaved saved =
        SaveEvent(Db(), New(QStringLiteral("Spotkanie"), QStringLiteral("Opis"), c.time, true, c.entry));
    ASSERT_TRUE(saved.stored);
    EXPECT_TRUE(saved.twinChanged);
    const EventRecord e = *ReadEvent(Db(), saved.id);
    EXPECT_EQ(e.img, c.entry);
    EXPECT_EQ(e.parent, QStringLiteral("40000"));
    // The event keeps its exact time, so the search has to apply the same rounding as the save
    // did; 0 means that no twin was found.
    const qint64 twin = FindTwin(Db(), e);
    ASSERT_NE(twin, 0);
    db::RecordsetPtr rs = Db().OpenRecordset(QStringLiteral("SELECT * FROM terminarz WHERE id = ?"), {twin});
    EXPECT_EQ(rs->Field(QStringLiteral("data")).toDateTime(), QDateTime(QDate(2024, 3, 5), c.twinTime));
    EXPECT_EQ(rs->Field(QStringLiteral("ikona")).toLongLong(), c.entry + 1);
    EXPECT_EQ(rs->Field(QStringLiteral("kontrahent")).toString(), QStringLiteral("Firma O'Brien"));
    EXPECT_EQ(rs->Field(QStringLiteral("kontrahent_id")).toString(), QStringLiteral("40000"));
    EXPECT_EQ(rs->Field(QStringLiteral("temat")).toString(), QStringLiteral("Spotkanie"));
    EXPECT_EQ(rs->Field(QStringLiteral("zrobiono")).toBool(), false);
    CloseRecordset(rs);
  }
  // No twin asked for: none written.
  const EventSaved plain =
      SaveEvent(Db(), New(QStringLiteral("Telefon"), QStringLiteral("x"), QTime(9, 0), false));
  EXPECT_FALSE(plain.twinChanged);
  // Two come from the loop, and the event saved without a twin added none.
  EXPECT_EQ(Plans(), 2);
}

TEST_F(KontrEventTest, EditRewritesTheTwinAndUntickingDeletesIt) {
  EventSave s =
      New(QStringLiteral("Uwaga 'pilna'"), QStringLiteral("Nie zapłacił 'na czas'"), QTime(14, 45), true);
  const EventSaved first = SaveEvent(Db(), s);
  // With the id set, the next save edits the stored event instead of adding one.
  s.event.id = first.id;
  // Each save as the dialog opened on the stored event makes it: with the
  // mark taken before its read.
  s.odczyt = recordmark::Take(Db());
  // Looked up before the text changes: the twin is matched by its text, so the new text would no
  // longer find the old row.
  s.twinId = FindTwin(Db(), *ReadEvent(Db(), first.id));
  ASSERT_NE(s.twinId, 0);  // the apostrophes are found again
  s.event.tresc = QStringLiteral("Nowy opis");
  EXPECT_TRUE(SaveEvent(Db(), s).stored);
  EXPECT_EQ(Plans(), 1);
  // The new text finds the same row, so the twin was rewritten and not deleted and added again.
  EXPECT_EQ(FindTwin(Db(), *ReadEvent(Db(), first.id)), s.twinId);

  s.odczyt = recordmark::Take(Db());
  s.twin = false;
  // twinChanged also covers a deletion, so the plans need showing again after one.
  EXPECT_TRUE(SaveEvent(Db(), s).twinChanged);
  EXPECT_EQ(Plans(), 0);
  s.odczyt = recordmark::Take(Db());
  s.twinId = FindTwin(Db(), *ReadEvent(Db(), first.id));
  EXPECT_EQ(s.twinId, 0);
  // There was no twin and none is wanted, so nothing in the plans changed.
  EXPECT_FALSE(SaveEvent(Db(), s).twinChanged);

  // An event deleted meanwhile is not written again.
  Db().Execute(QStringLiteral("DELETE FROM kontrahenci_events"));
  EXPECT_FALSE(SaveEvent(Db(), s).stored);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events")), 0);
}

TEST_F(KontrEventTest, RefusedTwinStoresNeitherRow) {
  EXPECT_EQ(TwinTresciMax(Db()), 255);
  // 300 characters fit the event but not the twin, whose text holds 255, so the failure of the
  // second row must also undo the first.
  EventSave s = New(QStringLiteral("Spotkanie"), QString(300, QLatin1Char('x')), QTime(8, 0), true);
  EXPECT_THROW(SaveEvent(Db(), s), db::Error);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events")), 0);
  EXPECT_EQ(Plans(), 0);
  // Without a twin the memo takes it.
  s.twin = false;
  EXPECT_TRUE(SaveEvent(Db(), s).stored);
}

TEST_F(KontrEventTest, DeleteTakesTheTwinOfTheSameHourOnly) {
  // The event at 10:59 has its twin at 10:30, between the two plans added by hand at 10:00 and
  // 11:00.
  const EventSaved e =
      SaveEvent(Db(), New(QStringLiteral("Spotkanie"), QStringLiteral("Opis"), QTime(10, 59), true));
  // Plans that are not its twin: another text, another hour.
  Db().Execute(
      QStringLiteral("INSERT INTO terminarz (data, temat, tresc, kontrahent_id) VALUES (?, ?, ?, ?)"),
      {QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QStringLiteral("Spotkanie"), QStringLiteral("Inny"),
       QStringLiteral("40000")});
  Db().Execute(
      QStringLiteral("INSERT INTO terminarz (data, temat, tresc, kontrahent_id) VALUES (?, ?, ?, ?)"),
      {QDateTime(QDate(2024, 3, 5), QTime(11, 0)), QStringLiteral("Spotkanie"), QStringLiteral("Opis"),
       QStringLiteral("40000")});
  const EventDeleted d = DeleteEvent(Db(), e.id);
  EXPECT_TRUE(d.twinDeleted);
  // The day is handed back because the twin's row can no longer be read for it.
  EXPECT_EQ(d.twinDay, QDate(2024, 3, 5));
  EXPECT_EQ(Plans(), 2);
  EXPECT_FALSE(ReadEvent(Db(), e.id));
  // The date is stored as text, and five characters from the 12th are its hour and minute. The
  // plan with the same text at 11:00 must remain, so the hour is part of the match.
  EXPECT_EQ(Count(QStringLiteral(
                "SELECT COUNT(*) FROM terminarz WHERE tresc = 'Opis' AND substr(data, 12, 5) = '11:00'")),
            1);

  const EventSaved lone =
      SaveEvent(Db(), New(QStringLiteral("Telefon"), QStringLiteral("Sam"), QTime(9, 0), false));
  // An event saved without a twin is deleted without touching the plans.
  EXPECT_FALSE(DeleteEvent(Db(), lone.id).twinDeleted);
  EXPECT_EQ(Plans(), 2);
}

TEST_F(KontrEventTest, EventsNewestFirst) {
  // The earlier event is saved first, so the order expected below is the reverse of the order of
  // saving.
  SaveEvent(Db(), New(QStringLiteral("A"), QStringLiteral("a"), QTime(8, 0), false));
  SaveEvent(Db(), New(QStringLiteral("B"), QStringLiteral("b"), QTime(12, 0), false));
  const QVector<EventRecord> events = LoadEvents(Db(), QStringLiteral("40000"));
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].rodzaj, QStringLiteral("B"));
  // "4" is the beginning of "40000", so the contractor id has to match as a whole.
  EXPECT_TRUE(LoadEvents(Db(), QStringLiteral("4")).isEmpty());
}

}  // namespace
