// Two instances on one company file: A reads a record as its window does,
// B (another connection, or another program) changes or deletes it, A
// saves. A's save is refused with the message and stores nothing, and B's
// data stand; with nothing in between A's save goes through as before. One
// case per window that saves a record it read: the saves' owners are called
// as the windows call them, with what the windows read.
#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "database/companydb.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "documents/magazyn_data.h"
#include "documents/zamowienie_data.h"
#include "documents/zestawienie_data.h"
#include "documents/zlecenie_data.h"
#include "invoices/faktury_edit_data.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/korekty_data.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "registers/kontrahenci_data.h"
#include "registers/poczta_data.h"
#include "registers/towar_data.h"
#include "scheduler/terminarz_plan_data.h"
#include "settings/kreator_data.h"
#include "settings/opcje_data.h"
#include "shared/firmakonta.h"
#include "shared/recordmark.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

// A's save of what it read, with its own change: "A" in `aColumn`. True
// when it stored; a refusal throws or gives false.
using Save = std::function<bool()>;

// One window's record, driven in three steps: make stores the record and gives its rowid, open
// reads it as the window does and gives back A's save with everything it needs captured, and the
// test runs that save later, after B's turn. B's column differs from A's in each case, so a
// refusal shows that the record as a whole is guarded and not just the column A changes.
struct RecordCase {
  const char* name;
  // The id from make is used as this table's rowid, both to read A's column back and to delete the
  // row, so a new case must return the rowid of this table and not that of a line.
  QString table;    // the record's own row, by rowid
  QString aColumn;  // what A's save writes "A" into
  // The five cases with lines (invoice, correction, warehouse document, customer order, statement)
  // write only into the table of lines here. The record's own row stays as A read it, and the save
  // must still be refused.
  QString bWrite;   // B's change: 'B' written into the record or one of its parts (? = the id)
  QString bRead;    // reads B's 'B' back (? = the id)
  QString message;  // the refusal after B's change
  std::function<qint64(db::Database&)> make;
  std::function<Save(db::Database&, qint64)> open;  // A reads as its window does
};

// A fixed moment keeps the expected texts fixed: the event cases look for "10:00" in the stored
// plan, and B's move of that plan is to 11:00 on the same day.
QDateTime Now() { return QDateTime(QDate(2026, 11, 28), QTime(10, 0)); }

// One line for a document of the zestawienia kind. The customer order case passes it to
// zamowienie::Zapisz too, so the line types of the two must stay interchangeable. The gross price
// is a text with a decimal comma.
zestawienia::Linia Line(const QString& nazwa) {
  zestawienia::Linia l;
  l.nazwa = nazwa;
  l.jm = QStringLiteral("szt.");
  l.ilosc = 2;
  l.vat = QStringLiteral("23");
  l.brutto = QStringLiteral("12,30");
  return l;
}

// Stores an invoice by plain SQL with two lines, "Linia 1" and "Linia 2". The child row cases
// delete lines by these names and expect them in rowid order, so neither the names nor the order
// of the inserts can change alone.
qint64 Invoice(db::Database& db) {
  db.Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, data_wystawienia, data_sprzedazy, "
                            "termin_zaplaty, nazwisko, sposob) VALUES ('01/11/26', 0, ?, ?, ?, 'Nabywca', "
                            "'gotówka')"),
             {Now(), Now(), Now()});
  // Taken before the lines go in: each insert below changes the last id, and the lines need the
  // invoice's id in kat.
  const qint64 id = db.LastInsertId();
  for (int i = 0; i < 2; ++i)
    db.Execute(QStringLiteral("INSERT INTO faktury_pola (kat, id_towar, nazwa, jm, ilosc, brutto, vat) "
                              "VALUES (?, '', ?, 'szt.', 10, '12,30', '23')"),
               {id, QStringLiteral("Linia %1").arg(i + 1)});
  return id;
}

// The order of the cases matters: other code here takes the invoice editor as [0], the contractor
// as [2] and the warehouse document as [5]. Put new cases at the end, or change those places as
// well.
std::vector<RecordCase> RecordCases() {
  using recordmark::kDataChanged;
  using recordmark::kDocumentChanged;
  std::vector<RecordCase> cases;
  // B's statement changes both lines, as both have the invoice's id in kat, and B's text is read
  // back from the first by rowid.
  cases.push_back({"invoice editor", "faktury", "uwagi",
                   "UPDATE faktury_pola SET korekta_nazwa = 'B' WHERE kat = ?",
                   "SELECT korekta_nazwa FROM faktury_pola WHERE kat = ? ORDER BY rowid LIMIT 1",
                   kDocumentChanged, Invoice, [](db::Database& db, qint64 id) -> Save {
                     // The mark given to the constructor only stands in until the mark of the read
                     // replaces it on the next line. A save of this stored invoice that still
                     // carried recordmark::New would fail the test program.
                     fakturyedit::InvoiceToSave f(recordmark::Mark(recordmark::New{}));
                     // The mark comes before the read. A write by B between the two is then later
                     // than the mark and gets refused; in the other order A would hold old data
                     // under a newer mark and could save over B's. The cases below that take a
                     // mark themselves keep the same order.
                     f.read = recordmark::Take(db);
                     const fakturyedit::StoredInvoice s = fakturyedit::LoadInvoice(db, id);
                     f.id = id;
                     f.numer = s.numer;
                     f.dataWystawienia = f.dataSprzedazy = f.terminZaplaty = Now().date();
                     f.sposob = s.sposob;
                     f.uwagi = QStringLiteral("A");
                     f.kontrahent = s.kontrahent;
                     for (const fakturyedit::StoredLine& l : s.lines) {
                       f.lines.append({l.idTowar, l.nazwa, l.indeks, l.jm, l.sww, QStringLiteral("10"),
                                       QStringLiteral("12,30"), l.vat, QStringLiteral("0"), l.rowid});
                       // The rowids of the lines as read go along with the save, apart from the
                       // lines to be written. With them a line that B added or removed in the
                       // meantime can be told from one that A added or removed in the editor.
                       f.readLines << l.rowid;
                     }
                     // The data are captured by value, since the locals of open are gone when the
                     // save runs, but the database by reference: it must outlive the save.
                     // SaveInvoice's result is not used, so a refusal has to come as an exception;
                     // reaching the return counts as stored.
                     return [&db, f] {
                       fakturyedit::SaveInvoice(db, f, 0, false);
                       return true;
                     };
                   }});
  // The correction is written into the invoice's own row (korekta_tytul in faktury), so the record
  // made for this case is a plain invoice without a correction.
  cases.push_back({"correction", "faktury", "korekta_tytul",
                   "UPDATE faktury_pola SET nazwa = 'B' WHERE kat = ?",
                   "SELECT nazwa FROM faktury_pola WHERE kat = ? ORDER BY rowid LIMIT 1", kDocumentChanged,
                   Invoice, [](db::Database& db, qint64 id) -> Save {
                     const korekty::Przygotowanie p = korekty::Przygotuj(
                         db, id, Now().date(), [] { return false; }, QStringLiteral("0.00"));
                     korekty::Korekta k(recordmark::Mark(recordmark::New{}));
                     k.id = id;
                     // No mark is taken here: the preparation read the invoice and hands over the
                     // mark of that read, which must travel on with the lines it gave.
                     k.odczyt = p.odczyt;
                     k.numer = QStringLiteral("K/1");
                     k.tytul = QStringLiteral("A");
                     k.sposob = QStringLiteral("gotówka");
                     k.data = Now().date();
                     k.numerFaktury = p.numerFaktury.value_or(1);
                     k.zmianaStanu = false;
                     k.linie = p.linie;
                     // This save can also decline without an exception, through maJuzKorekte in
                     // its result. That counts as not stored, so the case with nothing in between
                     // would fail on it.
                     return [&db, k] { return !korekty::ZapiszKorekte(db, k).maJuzKorekte; };
                   }});
  // The simplest conflict: B changes nip and A the name, in one row. The two changes do not
  // overlap, yet A is refused, because its save was made from a row that is no longer the stored
  // one.
  cases.push_back({"contractor", "kontrahenci", "nazwisko", "UPDATE kontrahenci SET nip = 'B' WHERE id = ?",
                   "SELECT nip FROM kontrahenci WHERE id = ?", kDataChanged,
                   [](db::Database& db) {
                     // pole[0] is what ends up in the nazwisko column, the one named as A's column
                     // above.
                     kontrahenci::KontrahentRecord r;
                     r.pole[0] = QStringLiteral("Kontrahent");
                     // The id -1 asks for a new row, and recordmark::New fits only such a save.
                     // The result is an optional that is read without a check, so this setup
                     // relies on the save going through.
                     return *kontrahenci::SaveKontrahent(db, -1, 0, r, recordmark::Mark(recordmark::New{}));
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     const recordmark::Mark read = recordmark::Take(db);
                     kontrahenci::KontrahentRecord r = *kontrahenci::ReadKontrahent(db, id);
                     r.pole[0] = QStringLiteral("A");
                     return [&db, id, r, read] {
                       return kontrahenci::SaveKontrahent(db, id, r.kat, r, read).has_value();
                     };
                   }});
  // The goods record is the one case where the whole record as read is passed to the save in place
  // of a mark.
  cases.push_back({"goods", "towar", "nazwa", "UPDATE towar SET opis = 'B' WHERE id = ?",
                   "SELECT opis FROM towar WHERE id = ?", kDataChanged,
                   [](db::Database& db) {
                     towar::TowarZapis z;
                     z.nazwa = QStringLiteral("Towar");
                     z.jm = QStringLiteral("szt.");
                     z.vat = QStringLiteral("23");
                     z.stan = 5;
                     return towar::SaveTowar(db, z);
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     const towar::Towar t = *towar::LoadTowar(db, id);
                     towar::TowarZapis z;
                     z.id = id;
                     z.kat = t.kat;
                     z.rodzaj = t.rodzaj;
                     z.nazwa = QStringLiteral("A");
                     z.indeks = t.indeks;
                     z.jm = t.jm;
                     z.sww = t.sww;
                     z.vat = t.vat;
                     z.opis = t.opis;
                     z.stan = 5;
                     // The stock to save and the stock as read are both 5, the figure the record
                     // was made with, so A's save asks for no change of stock and the name is its
                     // only edit.
                     z.stanWczytany = 5;
                     // The record as loaded, untouched by A's edit, is what the save has to
                     // compare the stored row with. Filling it from z after the edit would make
                     // A's own change look like a difference.
                     z.wczytany = t;
                     return [&db, z] { return towar::SaveTowar(db, z) != 0; };
                   }});
  // A cash document needs a report, and a report needs a cash desk, so the setup stores all three
  // in that order, each using the id of the one before.
  cases.push_back(
      {"cash document", "kasa_item", "item_0", "UPDATE kasa_item SET kasjer_nazwisko = 'B' WHERE id = ?",
       "SELECT kasjer_nazwisko FROM kasa_item WHERE id = ?", kDocumentChanged,
       [](db::Database& db) {
         db.Execute(QStringLiteral("INSERT INTO kasa (nazwa, date_start, selected) VALUES ('A', ?, -1)"),
                    {QDateTime(QDate(2026, 1, 1), QTime(0, 0))});
         kasa::RaportInput in;
         in.nazwa = QStringLiteral("R");
         in.numer = QStringLiteral("1");
         in.date_start = QDate(2026, 11, 1);
         // LastInsertId still means the row just inserted into kasa, because nothing has been
         // written since. Another insert placed in between would hang the report on the wrong id.
         const qint64 raport = kasa::ZapiszRaport(db, -1, db.LastInsertId(), in, Now().date());
         kasa::DokumentKasowy d(recordmark::Mark(recordmark::New{}));
         d.id_raport = raport;
         d.kind = kasa::KP;
         d.numer = QStringLiteral("KP/1");
         // The position number is asked for after the report is stored, for this report and this
         // kind of document, as the document is numbered within them.
         d.pozycja_nr = kasa::PrzygotujNowy(db, raport, kasa::KP)->pozycja_nr;
         d.data = Now();
         d.kontrahent.Nazwa = QStringLiteral("Firma");
         d.item[0] = QStringLiteral("Wpłata");
         d.item_val[0] = 10;
         return kasa::ZapiszDokument(db, d, 1, QString()).id;
       },
       [](db::Database& db, qint64 id) -> Save {
         const recordmark::Mark read = recordmark::Take(db);
         kasa::DokumentKasowy d = *kasa::ReadDokument(db, id);
         d.odczyt = read;
         // item[0] is stored in item_0. It held "Wpłata", so finding "A" there afterwards can only
         // come from A's save, while the amount of 10 beside it stays as read.
         d.item[0] = QStringLiteral("A");
         return [&db, d] { return kasa::ZapiszDokument(db, d, 1, QString()).id != 0; };
       }});
  // B changes the document's only line, while A changes the remark in the document's own row. The
  // refusal therefore needs the lines to be checked along with the row.
  cases.push_back({"warehouse document", "magazyn_dokumenty", "uwagi",
                   "UPDATE magazyn_dokumenty_pola SET nazwa = 'B' WHERE id_doc = ?",
                   "SELECT nazwa FROM magazyn_dokumenty_pola WHERE id_doc = ?", kDocumentChanged,
                   [](db::Database& db) {
                     magazyn::Dokument doc(recordmark::Mark(recordmark::New{}));
                     doc.rodzaj = magazyn::kWZ;
                     doc.numer = QStringLiteral("WZ/1");
                     doc.data = Now();
                     doc.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                     doc.numerDok = 1;
                     doc.dzis = Now().date();
                     magazyn::Linia l;
                     l.idTowar = QStringLiteral("OLD");
                     l.nazwa = QStringLiteral("Towar");
                     l.jm = QStringLiteral("szt.");
                     l.ilosc = QStringLiteral("2");
                     l.vat = QStringLiteral("23");
                     l.brutto = QStringLiteral("12,30");
                     doc.linie = {l};
                     return magazyn::ZapiszDokument(db, doc).id;
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     magazyn::Dokument doc(recordmark::Mark(recordmark::New{}));
                     doc.odczyt = recordmark::Take(db);
                     const magazyn::Zapisany z = *magazyn::LoadDokument(db, id);
                     doc.rodzaj = z.rodzaj;
                     // The id is what makes this a save of the stored document: the setup above
                     // leaves poleId unset and gets a new one. It is passed as a text here, though
                     // the other functions take it as a number.
                     doc.poleId = QString::number(id);
                     doc.numer = z.numer;
                     doc.data = z.data;
                     doc.faktura = z.faktura;
                     doc.uwagi = QStringLiteral("A");
                     doc.kontrahent.Nazwa = z.kontrahent.Nazwa;
                     doc.waluta = z.waluta;
                     doc.linie = z.linie;
                     // As with the invoice, the rowids as read are kept apart from the lines to
                     // save, so that lines added or removed by B can be noticed.
                     for (const magazyn::Linia& l : z.linie) doc.odczytLinie << l.rowid;
                     doc.dzis = Now().date();
                     return [&db, doc] { return magazyn::ZapiszDokument(db, doc).id != 0; };
                   }});
  // A service order has no lines here: both changes fall into one row, B's into inne and A's into
  // przedmiot.
  cases.push_back({"service order", "zlecenia", "przedmiot", "UPDATE zlecenia SET inne = 'B' WHERE id = ?",
                   "SELECT inne FROM zlecenia WHERE id = ?", kDocumentChanged,
                   [](db::Database& db) {
                     zlecenia::Zlecenie z;
                     z.numer = QStringLiteral("Z/1");
                     z.data = Now();
                     z.kontrahent.Nazwa = QStringLiteral("Klient");
                     return zlecenia::Zapisz(db, z,
                                             zlecenia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     zlecenia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
                     opcje.odczyt = recordmark::Take(db);
                     zlecenia::Zlecenie z = *zlecenia::Wczytaj(db, id);
                     z.przedmiot = QStringLiteral("A");
                     // Zapisz gets no separate id, so the order as loaded has to carry it.
                     // Building a fresh order here and copying only some fields would lose it. The
                     // customer order and the statement rely on the same.
                     return [&db, z, opcje] { return zlecenia::Zapisz(db, z, opcje) != 0; };
                   }});
  cases.push_back({"customer order", "zamowienia", "uwagi",
                   "UPDATE zamowienia_pola SET nazwa = 'B' WHERE id_parent = ?",
                   "SELECT nazwa FROM zamowienia_pola WHERE id_parent = ?", kDocumentChanged,
                   [](db::Database& db) {
                     zamowienie::Zamowienie z;
                     z.numer = QStringLiteral("ZA/1");
                     z.data = Now();
                     z.kontrahent.Nazwa = QStringLiteral("Klient");
                     return zamowienie::Zapisz(db, z, {Line(QStringLiteral("Towar"))},
                                               zamowienie::ZapisOpcje(recordmark::Mark(recordmark::New{})));
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     zamowienie::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
                     opcje.odczyt = recordmark::Take(db);
                     zamowienie::Zamowienie z = *zamowienie::Wczytaj(db, id);
                     const QList<zamowienie::Linia> linie = zamowienie::WczytajLinie(db, id);
                     // The mark in the options was taken before both reads, the order and its
                     // lines, so one mark covers them together and the rowids list the lines as
                     // they stood after it.
                     for (const zamowienie::Linia& l : linie) opcje.odczytLinie << l.rowid;
                     z.uwagi = QStringLiteral("A");
                     return [&db, z, linie, opcje] { return zamowienie::Zapisz(db, z, linie, opcje) != 0; };
                   }});
  // It runs like the customer order, with its own tables and its own options type: B writes into
  // the line and A into the header.
  cases.push_back({"statement", "zestawienia", "przedmiot",
                   "UPDATE zestawienia_pola SET nazwa = 'B' WHERE id_zestawienie = ?",
                   "SELECT nazwa FROM zestawienia_pola WHERE id_zestawienie = ?", kDocumentChanged,
                   [](db::Database& db) {
                     zestawienia::Zestawienie z;
                     z.numer = QStringLiteral("ZS/1");
                     z.data = Now();
                     z.kontrahent.Nazwa = QStringLiteral("Klient");
                     return zestawienia::Zapisz(db, z, {Line(QStringLiteral("Czynność"))},
                                                zestawienia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     zestawienia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
                     opcje.odczyt = recordmark::Take(db);
                     zestawienia::Zestawienie z = *zestawienia::Wczytaj(db, id);
                     const QList<zestawienia::Linia> linie = zestawienia::WczytajLinie(db, id);
                     for (const zestawienia::Linia& l : linie) opcje.odczytLinie << l.rowid;
                     z.przedmiot = QStringLiteral("A");
                     return [&db, z, linie, opcje] { return zestawienia::Zapisz(db, z, linie, opcje) != 0; };
                   }});
  cases.push_back({"plan", "terminarz", "temat", "UPDATE terminarz SET tresc = 'B' WHERE id = ?",
                   "SELECT tresc FROM terminarz WHERE id = ?", kDataChanged,
                   [](db::Database& db) {
                     terminarz::PlanFields f(recordmark::Mark(recordmark::New{}));
                     f.data = Now();
                     f.temat = QStringLiteral("Plan");
                     // A new plan is asked for with id 0, where the contractor and the dispatch
                     // book use -1.
                     return terminarz::SavePlan(db, 0, f);
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     // The fields come with the mark of their read already in them, as the type
                     // cannot be made without one. Copying the fields into a new object would have
                     // to bring the mark along.
                     terminarz::PlanFields f = *terminarz::LoadPlanFields(db, id);
                     f.temat = QStringLiteral("A");
                     return [&db, id, f] { return terminarz::SavePlan(db, id, f) != 0; };
                   }});
  cases.push_back({"dispatch book", "listy", "uwagi", "UPDATE listy SET numer = 'B' WHERE id = ?",
                   "SELECT numer FROM listy WHERE id = ?", kDataChanged,
                   [](db::Database& db) {
                     poczta::Ksiazka k(recordmark::Mark(recordmark::New{}));
                     k.numer = QStringLiteral("L/1");
                     return poczta::ZapiszKsiazke(db, -1, k, 0, poczta::OtworzKopie(db, -1));
                   },
                   [](db::Database& db, qint64 id) -> Save {
                     poczta::Ksiazka k = poczta::WczytajKsiazke(db, id);
                     // The book is saved together with the key that OtworzKopie gave for it, so
                     // the copy has to be opened before the save; a book not yet stored uses -1
                     // for this. The mark of the read is carried by k itself.
                     const qint64 klucz = poczta::OtworzKopie(db, id);
                     k.uwagi = QStringLiteral("A");
                     return [&db, id, k, klucz] { return poczta::ZapiszKsiazke(db, id, k, 0, klucz) != 0; };
                   }});
  // Nothing is made for this case: a new company file already has its row of firm data, and make
  // only looks up its rowid.
  cases.push_back({"settings' firm data", "opcje_dane_firmy", "tel",
                   "UPDATE opcje_dane_firmy SET nip = 'B' WHERE rowid = ?",
                   "SELECT nip FROM opcje_dane_firmy WHERE rowid = ?", kDataChanged,
                   [](db::Database& db) {
                     return db
                         .Scalar(QStringLiteral("SELECT rowid FROM opcje_dane_firmy ORDER BY rowid LIMIT 1"))
                         .toLongLong();
                   },
                   [](db::Database& db, qint64) -> Save {
                     opcje::OpcjeData d = opcje::LoadOpcje(db);
                     d.tel = QStringLiteral("A");
                     opcje::SaveRequest request;
                     // Worked out from the value just read and left unedited, so that the request
                     // asks for no change there and the phone stays A's only edit.
                     request.sumowanie = opcje::StoredSumowanie(d.fakturyWedlug);
                     return [&db, d, request] {
                       opcje::SaveOpcje(db, d, request);
                       return true;
                     };
                   }});
  return cases;
}

// The trace of a failure prints the number: "contractor 1" is the contractor with B's change, 0 is
// nothing in between and 2 is the deletion. Reordering the values changes what these numbers mean.
enum class Between { Nothing, Change, Delete };

// Both parts are needed, as a save may refuse in two ways: by an exception, which leaves a
// message, or by returning false, which leaves the message empty.
struct Outcome {
  bool stored = false;
  QString message;
};

// A's save is called as its window calls it, with the mark of its read: the
// test programs fail any save of a stored row given recordmark::New instead.
Outcome SaveOutcome(const Save& save) {
  Outcome o;
  try {
    // When the save throws, the assignment does not take place and stored keeps its false. Only
    // db::Error counts as a refusal; another kind of exception goes on to the test framework and
    // fails the test.
    o.stored = save();
  } catch (const db::Error& e) {
    o.message = e.Description();
  }
  return o;
}

QVariant Read(db::Database& db, const QString& sql, qint64 id) { return db.Scalar(sql, {id}); }

// Names of tables and columns cannot be bound as parameters, so they are put into the text, while
// the id is bound. For the contractor this gives "SELECT nazwisko FROM kontrahenci WHERE rowid =
// ?".
QString AOf(db::Database& db, const RecordCase& c, qint64 id) {
  return Read(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(c.aColumn, c.table), id).toString();
}

TEST(RecordSaves, ARecordAnotherInstanceWroteSinceItWasReadIsNotSaved) {
  for (const RecordCase& c : RecordCases()) {
    // Each pairing gets a company file of its own, 12 records by 3 turns, or 36 files. A change or
    // deletion by B therefore cannot leak into the next turn.
    for (const Between between : {Between::Nothing, Between::Change, Between::Delete}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(between)));
      std::unique_ptr<db::Database> a = newcompany::Create(QStringLiteral("Firma"));
      ASSERT_TRUE(a);
      const qint64 id = c.make(*a);
      // A reads here and saves only after B's turn. Moving this below B's writes would let A read
      // B's data, and there would be no conflict left to refuse.
      const Save save = c.open(*a, id);
      auto b = db::Database::Open(a->Path(), DatabasePassword());
      if (between == Between::Change) b->Execute(c.bWrite, {id});
      if (between == Between::Delete)
        b->Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(c.table), {id});

      const Outcome o = SaveOutcome(save);
      switch (between) {
        case Between::Nothing:
          EXPECT_TRUE(o.stored) << o.message.toStdString();
          // Read on B's connection, which sees A's change only once A has committed it, so a save
          // left in an open transaction would not pass.
          EXPECT_EQ(AOf(*b, c, id), QStringLiteral("A"));
          break;
        case Between::Change:
          EXPECT_FALSE(o.stored);
          EXPECT_EQ(o.message, c.message);
          EXPECT_NE(AOf(*b, c, id), QStringLiteral("A"));
          // Besides A's text being absent, B's own text must still be there: a refused save may
          // not put back the old value that A had read.
          EXPECT_EQ(Read(*b, c.bRead, id).toString(), QStringLiteral("B"));
          break;
        case Between::Delete:
          EXPECT_FALSE(o.stored);
          EXPECT_FALSE(o.message.isEmpty() && o.stored);
          // The deleted record must stay deleted. A save that found no row and inserted one
          // instead would bring the count to 1.
          EXPECT_EQ(
              Read(*b, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE rowid = ?").arg(c.table), id).toInt(),
              0);
          break;
      }
    }
  }
}

// ---- Lists of child rows and second writers of a row ----

// A reads as its window does and makes its change; B then does its work on
// another connection; A saves. Either both stand (`refused` false) or A is
// refused with `message` and nothing of A's save is stored; `result` reads
// the rows after A's save (on B's connection), `expected` is what they must
// hold: B's work and, unless refused, A's.
struct ChildCase {
  const char* name;
  // No id is handed over, unlike in RecordCase: open sets up the rows it needs in the new file and
  // reads them itself.
  std::function<Save(db::Database&)> open;
  // The text is cut at each ";" without regard to quotes, so a value holding a semicolon would
  // break the statement apart. An empty text stands for B doing nothing.
  QString bWrite;  // statements separated by ";"
  bool refused;
  QString message;
  // One query giving one text, with no parameters. Several rows and fields are joined into it, so
  // a single comparison covers B's work and A's, and also the parts that must have stayed
  // unchanged.
  QString result;
  QString expected;
};

// Gives the accounts as "bank/number" joined by ";", in the order of their rowids. A new file
// gives "Bank/000"; an account added later stands after it, so the expected text also shows which
// row was changed and which was added.
const QString kKonta = QStringLiteral(
    "SELECT group_concat(bank || '/' || numer, ';') FROM (SELECT * FROM firma_konta ORDER BY rowid)");

// The settings dialog as it saves: what it read, with A's edit.
Save Settings(db::Database& db, const std::function<void(opcje::OpcjeData&)>& edit, bool accounts = false,
              bool columns = false) {
  // The edit is made at once on what was read, and the returned save holds the edited copy. B's
  // later writes therefore cannot reach it, just as with a dialog left open.
  opcje::OpcjeData d = opcje::LoadOpcje(db);
  edit(d);
  opcje::SaveRequest request;
  request.sumowanie = opcje::StoredSumowanie(d.fakturyWedlug);
  // The two flags belong to the edit: the cases that change d.konta pass accounts as true and
  // those that change d.kolumny pass columns. Edits of the other parts pass neither.
  request.accountsChanged = accounts;
  request.columnsChanged = columns;
  return [&db, d, request] {
    opcje::SaveOpcje(db, d, request);
    return true;
  };
}

// A contractor with one contact person and one event with its twin plan.
qint64 Contractor(db::Database& db) {
  kontrahenci::KontrahentRecord r;
  r.pole[0] = QStringLiteral("Kontrahent");
  const qint64 id = *kontrahenci::SaveKontrahent(db, -1, 0, r, recordmark::Mark(recordmark::New{}));
  kontrahenci::OsobaRecord o;
  o.nazwisko = QStringLiteral("Osoba");
  o.telefon = QStringLiteral("000");
  o.email = QStringLiteral("o@x.pl");
  kontrahenci::SaveOsoba(db, id, o, recordmark::Mark(recordmark::New{}));
  kontrahenci::EventSave e(recordmark::Mark(recordmark::New{}));
  e.event.parent = QString::number(id);
  e.event.rodzaj = QStringLiteral("Spotkanie");
  e.event.tresc = QStringLiteral("Opis");
  e.event.data = Now();
  // This makes the save write a plan beside the event. The plan has the event's rodzaj as its
  // temat, and "Spotkanie" is what the result query and B's statements look for in terminarz.
  e.twin = true;
  kontrahenci::SaveEvent(db, e);
  return id;
}

// The contact person's dialog: the mark, the person read, A's phone.
Save Person(db::Database& db) {
  const qint64 k = Contractor(db);
  const recordmark::Mark read = recordmark::Take(db);
  // Taking the first person is enough, as Contractor stores exactly one.
  kontrahenci::OsobaRecord o = kontrahenci::LoadOsobyFull(db, k).first();
  o.telefon = QStringLiteral("111");
  return [&db, k, o, read] { return kontrahenci::SaveOsoba(db, k, o, read).has_value(); };
}

// "Kontrahent - zdarzenie" on the stored event, "Zapisz również jako plan
// terminarza" ticked: A's text and 10:00.
Save Event(db::Database& db) {
  const qint64 k = Contractor(db);
  kontrahenci::EventSave save(recordmark::Mark(recordmark::New{}));
  save.odczyt = recordmark::Take(db);
  save.event = kontrahenci::LoadEvents(db, QString::number(k)).first();
  // The twin is looked up while the event still holds the text "Opis", which its plan has too; A's
  // text goes in only afterwards. Keep this order when changing the lines here.
  save.twinId = kontrahenci::FindTwin(db, save.event);
  save.twin = true;
  save.event.tresc = QStringLiteral("A");
  return [&db, save] { return kontrahenci::SaveEvent(db, save).stored; };
}

// A discount's dialog on a stored discount: the mark, the discount read,
// A's name.
Save Discount(db::Database& db) {
  const qint64 k = Contractor(db);
  towar::TowarZapis t;
  t.nazwa = QStringLiteral("Towar");
  t.jm = QStringLiteral("szt.");
  t.vat = QStringLiteral("23");
  towar::RabatZapis z(recordmark::Mark(recordmark::New{}));
  z.idTowar = towar::SaveTowar(db, t);
  z.idKontrahent = k;
  z.procent = 5;
  z.nazwa = QStringLiteral("Rabat");
  z.data = Now();
  const qint64 id = towar::SaveRabat(db, z).id;
  // The same z first stored the new discount and now becomes its change. From here it needs the
  // mark of the read in place of recordmark::New, and the id set below, without which it would
  // still describe a new discount.
  z.odczyt = recordmark::Take(db);
  const towar::Rabat r = *towar::LoadRabat(db, id);
  z.id = id;
  z.nazwa = QStringLiteral("A");
  z.procent = vb::CDbl(r.procent);
  return [&db, z] { return towar::SaveRabat(db, z).id != 0; };
}

// The first-settings wizard: the accounts read as it opens, its account
// "Bank W 33 4444" at "Zakończ".
Save Wizard(db::Database& db) {
  // The accounts are read when the wizard opens and go into the save with its data, so the save
  // can tell whether the account it is about to replace is still the one it saw.
  const firma::KontaOdczyt konta = firma::CzytajKonta(db);
  kreator::KreatorData d = kreator::KreatorStart();
  d.pole[0] = QStringLiteral("Firma W");
  // pole[7] becomes the account's number and pole[8] its bank, which the result shows as "Bank
  // W/33 4444"; pole[0] becomes nazwa_firmy.
  d.pole[7] = QStringLiteral("33 4444");
  d.pole[8] = QStringLiteral("Bank W");
  return [&db, d, konta] {
    kreator::SaveKreator(db, d, konta);
    return true;
  };
}

// A warehouse document of two lines, "Towar" and "Drugi", open in its
// editor, A's remark typed. The lines name goods that are not in the
// register (the editor leaves out a line without a goods id).
Save Warehouse(db::Database& db) {
  // The case is copied, not held by reference: the list is a temporary that is gone at the end of
  // this statement.
  const RecordCase c = RecordCases()[5];
  const qint64 id = c.make(db);
  db.Execute(QStringLiteral("INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, jm, ilosc, vat, brutto) "
                            "VALUES (?, 'Drugi', 'szt.', 1, '23', 1)"),
             {id});
  // Both lines get the same goods id, replacing the one the first line was made with, before A
  // reads the document.
  db.Execute(QStringLiteral("UPDATE magazyn_dokumenty_pola SET id_towar = '999999' WHERE id_doc = ?"), {id});
  return c.open(db, id);
}

// Each case names B's work, whether A is refused, and the rows as they must be afterwards. Where A
// is refused, many cases also give A a second, harmless edit such as the phone, to show that this
// was not stored either.
std::vector<ChildCase> ChildCases() {
  using recordmark::kDataChanged;
  using recordmark::kDataGone;
  const QString accountB = QStringLiteral(
      "INSERT INTO firma_konta (bank, numer, bic) VALUES ('Bank B', '11 2222 3333 4444 5555 6666 7777', '')");
  const QString person =
      QStringLiteral("SELECT nazwisko || '|' || telefon || '|' || email FROM kontrahenci_kontakt");
  // Gives the events' texts, then the number of plans with their text and hour. In "2026-11-28
  // 10:00:00" the five characters from the 12th are "10:00", so A's stored save reads "A|1:A
  // 10:00". With no plan left group_concat gives NULL, which would turn the whole text into NULL;
  // IFNULL makes it "Opis|0:".
  const QString event = QStringLiteral(
      "SELECT (SELECT group_concat(tresc, ';') FROM kontrahenci_events) || '|' || "
      "(SELECT COUNT(*) || ':' || IFNULL(group_concat(tresc || ' ' || substr(data, 12, 5), ';'), '') FROM "
      "terminarz WHERE temat = 'Spotkanie')");
  // Joins the invoice and correction counters, the orders' counter and format, and the phone:
  // after B's statements and A's save this is "6/2|5|[nr]/[rrrr]|A". Without IFNULL an unset phone
  // would make the whole text NULL.
  const QString counters = QStringLiteral(
      "SELECT (SELECT numer || '/' || korekta_numer FROM faktury_opcje) || '|' || (SELECT wartosc FROM "
      "options "
      "WHERE nazwa = 'zlecenia_numer') || '|' || (SELECT wartosc FROM options WHERE nazwa = "
      "'zlecenia_format') "
      "|| '|' || (SELECT IFNULL(tel, '') FROM opcje_dane_firmy)");
  auto tel = [](opcje::OpcjeData& d) { d.tel = QStringLiteral("A"); };
  const QString issued = QStringLiteral(
      "UPDATE faktury_opcje SET numer = 6, korekta_numer = 2;"
      "UPDATE options SET wartosc = '5' WHERE nazwa = 'zlecenia_numer';"
      "UPDATE options SET wartosc = '[nr]/[rrrr]' WHERE nazwa = 'zlecenia_format'");
  std::vector<ChildCase> cases;
  // A's list of accounts does not hold B's new one. A save that rewrote the table from A's list
  // would drop it, so each account has to be written by its own row.
  cases.push_back({"accounts: A edits one, B adds one",
                   [](db::Database& db) {
                     return Settings(
                         db, [](opcje::OpcjeData& d) { d.konta[0].bank = QStringLiteral("A"); }, true);
                   },
                   accountB,
                   false,
                   {},
                   kKonta,
                   QStringLiteral("A/000;Bank B/11 2222 3333 4444 5555 6666 7777")});
  // B's account comes before A's in the result because B's row was inserted first, although A had
  // added its own in the dialog earlier.
  cases.push_back({"accounts: A adds one, B adds one",
                   [](db::Database& db) {
                     return Settings(
                         db,
                         [](opcje::OpcjeData& d) {
                           d.konta.append({"Bank A", "22", ""});
                         },
                         true);
                   },
                   accountB,
                   false,
                   {},
                   kKonta,
                   QStringLiteral("Bank/000;Bank B/11 2222 3333 4444 5555 6666 7777;Bank A/22")});
  cases.push_back({"accounts: A removes one B did not touch, B adds one",
                   [](db::Database& db) {
                     return Settings(
                         db, [](opcje::OpcjeData& d) { d.konta.removeFirst(); }, true);
                   },
                   accountB,
                   false,
                   {},
                   kKonta,
                   QStringLiteral("Bank B/11 2222 3333 4444 5555 6666 7777")});
  cases.push_back({"accounts: both edit one",
                   [](db::Database& db) {
                     return Settings(
                         db,
                         [](opcje::OpcjeData& d) {
                           d.konta[0].numer = QStringLiteral("A");
                           // A second edit that conflicts with nothing. The expected text ends in
                           // "|" with no "A" after it, so a refusal over the account must undo the
                           // firm's data as well.
                           d.tel = QStringLiteral("A");
                         },
                         true);
                   },
                   QStringLiteral("UPDATE firma_konta SET numer = 'B'"), true, kDataChanged,
                   "SELECT (" + kKonta + ") || '|' || (SELECT IFNULL(tel, '') FROM opcje_dane_firmy)",
                   QStringLiteral("Bank/B|")});
  // The new file's only account is deleted before B inserts its own. In SQLite, a table without
  // AUTOINCREMENT then gives the new row the freed rowid, so finding a row under the old number
  // does not prove that it is the account A read.
  cases.push_back({"accounts: A edits one B removed",
                   [](db::Database& db) {
                     return Settings(
                         db, [](opcje::OpcjeData& d) { d.konta[0].numer = QStringLiteral("A"); }, true);
                   },
                   QStringLiteral("DELETE FROM firma_konta;") + accountB, true, kDataChanged, kKonta,
                   QStringLiteral("Bank B/11 2222 3333 4444 5555 6666 7777")});
  // Both sides must hit the same unit: A takes the first item of its list and B the first by
  // nazwa. The count is 1 with either name stored, so it only rules out a second row; the refusal
  // and its message show whose name stood.
  cases.push_back(
      {"units: both rename one",
       [](db::Database& db) {
         return Settings(db, [](opcje::OpcjeData& d) {
           opcje::Pozycja& p = d.stale[opcje::kJednostki].items[0];
           // The first three characters of the key are replaced and the rest is kept, so the item
           // still points to its own row. An item that A adds gets its key from NewItemKey
           // instead.
           p.key.replace(0, 3, QStringLiteral("AL="));
           p.nazwa = QStringLiteral("A");
         });
       },
       QStringLiteral("UPDATE opcje_jm SET nazwa = 'B' WHERE id = (SELECT id FROM opcje_jm ORDER BY "
                      "nazwa LIMIT 1)"),
       true, kDataChanged, QStringLiteral("SELECT COUNT(*) FROM opcje_jm WHERE nazwa IN ('A', 'B')"),
       QStringLiteral("1")});
  cases.push_back({"VAT rates: A adds one, B adds one",
                   [](db::Database& db) {
                     return Settings(db, [](opcje::OpcjeData& d) {
                       d.stale[opcje::kStawkiVat].items.append({opcje::NewItemKey(), QStringLiteral("7")});
                     });
                   },
                   QStringLiteral("INSERT INTO opcje_vat (nazwa) VALUES ('9')"),
                   false,
                   {},
                   QStringLiteral("SELECT group_concat(nazwa, ';') FROM opcje_vat WHERE nazwa IN ('7', '9')"),
                   QStringLiteral("9;7")});
  cases.push_back({"discounts: both edit one", Discount,
                   QStringLiteral("UPDATE towar_rabaty SET procent = 7"), true, kDataChanged,
                   QStringLiteral("SELECT procent || '|' || nazwa FROM towar_rabaty"),
                   QStringLiteral("7.0|Rabat")});
  // B's person is inserted and renamed only after A's read, so A's list does not know the row at
  // all. The save must leave it alone; A's own person, with id 0, is the new one.
  cases.push_back(
      {"issuing persons: A adds one, B renames another",
       [](db::Database& db) {
         return Settings(db, [](opcje::OpcjeData& d) { d.osoby.append({0, QStringLiteral("A")}); });
       },
       QStringLiteral("INSERT INTO osoby_wyst (nazwisko) VALUES ('X');"
                      "UPDATE osoby_wyst SET nazwisko = 'B' WHERE nazwisko = 'X'"),
       false,
       {},
       QStringLiteral("SELECT group_concat(nazwisko, ';') FROM osoby_wyst WHERE nazwisko IN ('A', 'B')"),
       QStringLiteral("B;A")});
  cases.push_back({"issuing persons: A removes one B renamed",
                   [](db::Database& db) {
                     db.Execute(QStringLiteral("INSERT INTO osoby_wyst (nazwisko) VALUES ('X')"));
                     return Settings(db, [](opcje::OpcjeData& d) {
                       // The id is noted before the entry is removed, and the save learns of the
                       // removal from deletedOsoby. The person inserted above is expected to be
                       // the last in the list A reads, and it is the one B renames.
                       d.deletedOsoby.append(d.osoby.last().id);
                       d.osoby.removeLast();
                       d.tel = QStringLiteral("A");
                     });
                   },
                   QStringLiteral("UPDATE osoby_wyst SET nazwisko = 'B' WHERE nazwisko = 'X'"), true,
                   kDataChanged,
                   QStringLiteral("SELECT (SELECT COUNT(*) FROM osoby_wyst WHERE nazwisko = 'B') || '|' || "
                                  "(SELECT IFNULL(tel, '') FROM opcje_dane_firmy)"),
                   QStringLiteral("1|")});
  // All templates are columns of one row. Both changes can stand only if the save leaves alone the
  // columns that A did not change, instead of writing the row back as it was read.
  cases.push_back({"print templates: B changes one, A another",
                   [](db::Database& db) {
                     return Settings(db,
                                     [](opcje::OpcjeData& d) { d.szablony[0] = QStringLiteral("a.zvs"); });
                   },
                   QStringLiteral("UPDATE szablony_drukow SET towar = 'b.zvs'"),
                   false,
                   {},
                   QStringLiteral("SELECT faktury || '|' || towar FROM szablony_drukow"),
                   QStringLiteral("a.zvs|b.zvs")});
  // The list columns: the lists of every instance keep their widths there.
  // The file's first two rows are shown, width 1000; A hides the second.
  const QString firstColumns = QStringLiteral(
      "SELECT group_concat(visible || ':' || width, ';') || '|' || (SELECT IFNULL(tel, '') FROM "
      "opcje_dane_firmy) "
      "FROM (SELECT * FROM opcje_kolumny ORDER BY rowid LIMIT 2)");
  auto hideSecond = [](db::Database& db) {
    // Gives the two rows known values before A reads them, so that "-1:1000" in a result means
    // shown and untouched.
    db.Execute(
        QStringLiteral("UPDATE opcje_kolumny SET visible = -1, width = 1000 WHERE rowid IN (SELECT rowid "
                       "FROM opcje_kolumny ORDER BY rowid LIMIT 2)"));
    return Settings(
        db,
        [](opcje::OpcjeData& d) {
          const int visible = d.kolumny.Pos(QStringLiteral("visible"));
          // The second row is found as the smallest rowid plus one, the same way as in B's
          // statement, so the two rowids have to be consecutive. The rows in memory may stand in
          // another order, hence the search by rowid on the next line.
          const qint64 second = *std::min_element(d.kolumny.rowids.begin(), d.kolumny.rowids.end()) + 1;
          d.kolumny.rows[d.kolumny.rowids.indexOf(second)][visible] = false;
          d.tel = QStringLiteral("A");
        },
        false, true);
  };
  const QString second = QStringLiteral("WHERE rowid = (SELECT MIN(rowid) + 1 FROM opcje_kolumny)");
  // The hidden row gets both changes: A's 0 for visible and B's width of 555, giving "0:555". The
  // width of 1000 that A had read must not be written back.
  cases.push_back(
      {"list columns: A hides one, B's lists keep their widths",
       hideSecond,
       QStringLiteral("UPDATE opcje_kolumny SET width = 4321 WHERE rowid = (SELECT MIN(rowid) FROM "
                      "opcje_kolumny);UPDATE opcje_kolumny SET width = 555 ") +
           second,
       false,
       {},
       firstColumns,
       QStringLiteral("-1:4321;0:555|A")});
  // Both ask for the same value and A is refused all the same: what counts is that the cell is no
  // longer as A read it. The widths stay at 1000, and the empty end shows that the phone was not
  // stored.
  cases.push_back({"list columns: both hide one", hideSecond,
                   QStringLiteral("UPDATE opcje_kolumny SET visible = 0 ") + second, true, kDataChanged,
                   firstColumns, QStringLiteral("-1:1000;0:1000|")});
  // The wizard's account takes the place of the file's first one, in the same position, so B's
  // added account is not what it replaces and stays after it.
  cases.push_back({"wizard: B adds an account",
                   Wizard,
                   accountB,
                   false,
                   {},
                   kKonta,
                   QStringLiteral("Bank W/33 4444;Bank B/11 2222 3333 4444 5555 6666 7777")});
  // The company name is read back as well: had the wizard stored its other answers before refusing
  // the account, "Firma W" would stand there.
  cases.push_back({"wizard: B edits the account it replaces", Wizard,
                   QStringLiteral("UPDATE firma_konta SET numer = 'B'"), true, kDataChanged,
                   "SELECT (" + kKonta + ") || '|' || (SELECT nazwa_firmy FROM opcje_dane_firmy)",
                   QStringLiteral("Bank/B|Firma")});
  // Lines are written by their rows: a line another program added, removed
  // or changed since the editor read the document refuses the save, and
  // nothing of A's is stored.
  const auto invoice = [](db::Database& db) {
    const qint64 id = Invoice(db);
    // The temporary list lives until the end of this statement, which is long enough: the save
    // that open returns holds its own copies and refers only to the database.
    return RecordCases()[0].open(db, id);
  };
  // The lines' names in rowid order, then the invoice's remark. The remark is A's only edit, so a
  // text ending in "|" means that nothing of A's was stored.
  const QString lines = QStringLiteral(
      "SELECT group_concat(nazwa, ';') || '|' || (SELECT IFNULL(uwagi, '') FROM "
      "faktury) FROM (SELECT nazwa FROM faktury_pola ORDER BY rowid)");
  cases.push_back(
      {"invoice lines: B adds one", invoice,
       QStringLiteral("INSERT INTO faktury_pola (kat, id_towar, nazwa, jm, ilosc, brutto, vat) SELECT "
                      "id, '', 'B', 'szt.', 1, '1,00', '23' FROM faktury"),
       true, recordmark::kDocumentChanged, lines, QStringLiteral("Linia 1;Linia 2;B|")});
  cases.push_back(
      {"invoice lines: B removes one, its save writing the invoice too", invoice,
       QStringLiteral("DELETE FROM faktury_pola WHERE nazwa = 'Linia 2';UPDATE faktury SET netto = 0"), true,
       recordmark::kDocumentChanged, lines, QStringLiteral("Linia 1|")});
  // Unlike the case above, B does not touch the invoice's row, and the deleted line leaves no row
  // behind that could show a change. Only the rowids that A read can reveal that one is missing.
  cases.push_back({"invoice lines: B removes one", invoice,
                   QStringLiteral("DELETE FROM faktury_pola WHERE nazwa = 'Linia 2'"), true,
                   recordmark::kDocumentChanged, lines, QStringLiteral("Linia 1|")});
  // The number of lines is two before and after, so comparing counts would not find this; the
  // rowids differ.
  cases.push_back(
      {"invoice lines: B removes one and adds another", invoice,
       QStringLiteral("DELETE FROM faktury_pola WHERE nazwa = 'Linia 1';INSERT INTO faktury_pola "
                      "(kat, id_towar, nazwa, jm, ilosc, brutto, vat) SELECT id, '', 'B', 'szt.', 1, "
                      "'1,00', '23' FROM faktury"),
       true, recordmark::kDocumentChanged, lines, QStringLiteral("Linia 2;B|")});
  // The counterpart of the refusals: with the same two lines and no work by B, the save must go
  // through and keep both lines, or the cases above would prove nothing.
  cases.push_back({"invoice lines: nothing between",
                   invoice,
                   QString(),
                   false,
                   {},
                   lines,
                   QStringLiteral("Linia 1;Linia 2|A")});
  const QString docLines = QStringLiteral(
      "SELECT group_concat(nazwa, ';') || '|' || (SELECT IFNULL(uwagi, '') FROM magazyn_dokumenty) FROM "
      "(SELECT nazwa FROM magazyn_dokumenty_pola ORDER BY rowid)");
  cases.push_back(
      {"warehouse lines: B adds one", Warehouse,
       QStringLiteral("INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, ilosc) SELECT id, 'B', 1 "
                      "FROM magazyn_dokumenty"),
       true, recordmark::kDocumentChanged, docLines, QStringLiteral("Towar;Drugi;B|")});
  cases.push_back({"warehouse lines: B removes one", Warehouse,
                   QStringLiteral("DELETE FROM magazyn_dokumenty_pola WHERE nazwa = 'Drugi'"), true,
                   recordmark::kDocumentChanged, docLines, QStringLiteral("Towar|")});
  cases.push_back({"warehouse lines: nothing between",
                   Warehouse,
                   QString(),
                   false,
                   {},
                   docLines,
                   QStringLiteral("Towar;Drugi|A")});
  cases.push_back(
      {"persons: nothing between", Person, QString(), false, {}, person, QStringLiteral("Osoba|111|o@x.pl")});
  // The phone and the e-mail are different fields of one person, but the person is saved as a
  // whole, so A is refused. Otherwise its old e-mail could go back over B's.
  cases.push_back({"persons: A the phone, B the e-mail", Person,
                   QStringLiteral("UPDATE kontrahenci_kontakt SET email = 'b@x.pl'"), true, kDataChanged,
                   person, QStringLiteral("Osoba|000|b@x.pl")});
  cases.push_back(
      {"events: nothing between", Event, QString(), false, {}, event, QStringLiteral("A|1:A 10:00")});
  cases.push_back({"events: both edit the event", Event,
                   QStringLiteral("UPDATE kontrahenci_events SET tresc = 'B'"), true, kDataChanged, event,
                   QStringLiteral("B|1:Opis 10:00")});
  // The event itself is as A read it; only its plan has changed. The save writes both, so a
  // conflict in the plan must also keep A's text out of the event: "Opis" stays.
  cases.push_back(
      {"events: B moves the twin plan", Event,
       QStringLiteral(
           "UPDATE terminarz SET tresc = 'B', data = '2026-11-28 11:00:00' WHERE temat = 'Spotkanie'"),
       true, kDataChanged, event, QStringLiteral("Opis|1:B 11:00")});
  // A plan that is gone has a message of its own, kDataGone, and the save may not create it anew:
  // the count stays 0.
  cases.push_back({"events: B deletes the twin plan", Event,
                   QStringLiteral("DELETE FROM terminarz WHERE temat = 'Spotkanie'"), true, kDataGone, event,
                   QStringLiteral("Opis|0:")});
  // Issuing documents moves the counters while the settings are open. A did not touch them, so its
  // save must not write back the older numbers it read.
  cases.push_back({"settings: B issues documents, A changes the phone",
                   [tel](db::Database& db) { return Settings(db, tel); },
                   issued,
                   false,
                   {},
                   counters,
                   QStringLiteral("6/2|5|[nr]/[rrrr]|A")});
  // Here A did edit the counter, to 10, while B moved it to 6. Neither value may silently win, so
  // A's whole save is refused, the phone included.
  cases.push_back({"settings: both change the invoice counter",
                   [](db::Database& db) {
                     return Settings(db, [](opcje::OpcjeData& d) {
                       d.fakturyNumer = QStringLiteral("10");
                       d.tel = QStringLiteral("A");
                     });
                   },
                   issued, true, kDataChanged, counters, QStringLiteral("6/2|5|[nr]/[rrrr]|")});
  cases.push_back({"settings: both change the orders' number format",
                   [](db::Database& db) {
                     return Settings(db, [](opcje::OpcjeData& d) {
                       d.zleceniaFormat = QStringLiteral("[nr]/[rr]");
                       d.tel = QStringLiteral("A");
                     });
                   },
                   issued, true, kDataChanged, counters, QStringLiteral("6/2|5|[nr]/[rrrr]|")});
  return cases;
}

TEST(RecordSaves, AChildRowOrASecondWriterNeverWritesOverAnotherInstance) {
  for (const ChildCase& c : ChildCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<db::Database> a = newcompany::Create(QStringLiteral("Firma"));
    ASSERT_TRUE(a);
    // Sets up the rows and reads them for A, before B's connection is opened.
    const Save save = c.open(*a);
    auto b = db::Database::Open(a->Path(), DatabasePassword());
    // B writes as any program on the file may, outside this program's owners.
    for (const QString& statement : c.bWrite.split(u';', Qt::SkipEmptyParts))
      testsupport::ExecuteAsStored(*b, statement);
    // Taken after B's work and before A's save. For a refusal the result must match both this and
    // the expected text, which shows that A's attempt changed nothing and that B's statements did
    // what the case assumes.
    const QString before = b->Scalar(c.result).toString();

    const Outcome o = SaveOutcome(save);
    EXPECT_EQ(o.stored, !c.refused) << o.message.toStdString();
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(b->Scalar(c.result).toString(), c.expected);
    if (c.refused) {
      EXPECT_EQ(b->Scalar(c.result).toString(), before);
    }
  }
}

// ---- The list columns, saved by their list and name ----

// The settings dialog's "Kolumny" page on the invoice list (idcat 1), whose
// "Wystawiono" (data) stands right above "Kontrahent" (kontrahent).
using ColumnEdit = std::function<void(opcje::OpcjeData&)>;

// Gives the places in d.kolumny.rows that belong to the invoice list, in the order they have
// there. The columns of all lists share that one table, so a place in this result is not a place
// in the table.
QList<int> InvoiceListRows(const opcje::OpcjeData& d) {
  QList<int> rows;
  const int idcat = d.kolumny.Pos(QStringLiteral("idcat"));
  for (int i = 0; i < d.kolumny.rows.size(); ++i)
    if (d.kolumny.rows[i][idcat].toLongLong() == 1) rows << i;
  return rows;
}

// Gives the place within rows, not within the table: with rows {4, 5} and the name found in table
// row 5 the answer is 1. A name that is not there gives -1, which callers must not use as an
// index.
int PlaceOf(const opcje::OpcjeData& d, const QList<int>& rows, const char* nazwa) {
  const int column = d.kolumny.Pos(QStringLiteral("nazwa"));
  for (int i = 0; i < rows.size(); ++i)
    if (d.kolumny.rows[rows[i]][column].toString() == QLatin1String(nazwa)) return i;
  return -1;
}

ColumnEdit MoveUp(const char* nazwa) {
  return [nazwa](opcje::OpcjeData& d) {
    const QList<int> rows = InvoiceListRows(d);
    // MoveColumn takes the place within the list, and true moves the column up. A failed ASSERT
    // leaves only this function, not the test that called it, so the test goes on with the column
    // unmoved and reports the failure.
    ASSERT_TRUE(opcje::MoveColumn(d.kolumny, rows, PlaceOf(d, rows, nazwa), true));
  };
}

ColumnEdit Hide(const char* nazwa) {
  return [nazwa](opcje::OpcjeData& d) {
    const QList<int> rows = InvoiceListRows(d);
    // The place found within the list is turned back into a row of the table through rows before
    // the cell is written.
    d.kolumny.rows[rows[PlaceOf(d, rows, nazwa)]][d.kolumny.Pos(QStringLiteral("visible"))] = false;
  };
}

TEST(RecordSaves, ListColumnsAreSavedByTheirListAndName) {
  struct Case {
    const char* name;
    // B's edit comes first, in the order in which the edits are saved and in which the case names
    // tell them.
    ColumnEdit b, a;
    bool refused;
    const char* expected;  // the two columns in the list's order, name:visible
  };
  // Hiding and moving are separate changes, so one of each on the same column can both stand. Two
  // moves cannot: moving Wystawiono down is the same swap as moving Kontrahent up, so the second
  // of them finds an order that A did not read.
  const Case cases[] = {
      {"B moves Kontrahent up, A hides it", MoveUp("kontrahent"), Hide("kontrahent"), false,
       "kontrahent:0;data:-1"},
      {"B hides Kontrahent, A moves it up", Hide("kontrahent"), MoveUp("kontrahent"), false,
       "kontrahent:0;data:-1"},
      {"B hides Wystawiono, A hides Kontrahent", Hide("data"), Hide("kontrahent"), false,
       "data:0;kontrahent:0"},
      {"both move Kontrahent up", MoveUp("kontrahent"), MoveUp("kontrahent"), true, "kontrahent:-1;data:-1"},
      {"B moves Kontrahent up, A moves Wystawiono down", MoveUp("kontrahent"),
       [](opcje::OpcjeData& d) {
         const QList<int> rows = InvoiceListRows(d);
         ASSERT_TRUE(opcje::MoveColumn(d.kolumny, rows, PlaceOf(d, rows, "data"), false));
       },
       true, "kontrahent:-1;data:-1"},
      {"both hide Kontrahent", Hide("kontrahent"), Hide("kontrahent"), true, "data:-1;kontrahent:0"},
  };
  // The order is that of the index column, so a move shows as the two names changing places. The
  // name stands in brackets because INDEX is an SQL keyword.
  const QString columns = QStringLiteral(
      "SELECT group_concat(nazwa || ':' || visible, ';') || '|' || (SELECT IFNULL(tel, '') FROM "
      "opcje_dane_firmy) FROM (SELECT * FROM opcje_kolumny WHERE idcat = 1 AND nazwa IN ('data', "
      "'kontrahent') ORDER BY [index], rowid)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<db::Database> a = newcompany::Create(QStringLiteral("Firma"));
    ASSERT_TRUE(a);
    // The cases depend on this start: both columns shown, Wystawiono right above Kontrahent, and
    // no phone. If the columns of a new file change, this fails first and not some case further
    // down.
    ASSERT_EQ(a->Scalar(columns).toString(), QStringLiteral("data:-1;kontrahent:-1|"));
    // The firm's data saved once, as after the first settings: a new
    // file's empty values are stored as empty texts then.
    ASSERT_TRUE(Settings(*a, [](opcje::OpcjeData&) {})());
    const Save save = Settings(
        *a,
        [&c](opcje::OpcjeData& d) {
          c.a(d);
          d.tel = QStringLiteral("A");
        },
        false, true);
    auto b = db::Database::Open(a->Path(), DatabasePassword());
    {
      // B works through the settings' own load and save here, not by plain SQL, since moving a
      // column has to be stored as the dialog stores it. B loads after A has read and before A
      // saves, so both start from the same columns.
      opcje::OpcjeData d = opcje::LoadOpcje(*b);
      c.b(d);
      opcje::SaveRequest request;
      request.sumowanie = opcje::StoredSumowanie(d.fakturyWedlug);
      request.columnsChanged = true;
      opcje::SaveOpcje(*b, d, request);
    }
    const Outcome o = SaveOutcome(save);
    EXPECT_EQ(o.stored, !c.refused) << o.message.toStdString();
    EXPECT_EQ(o.message, c.refused ? recordmark::kDataChanged : QString());
    // The phone goes with A's save in each case, so the end of the text tells whether that save
    // was stored as a whole or not at all.
    EXPECT_EQ(b->Scalar(columns).toString(),
              QString::fromLatin1(c.expected) + (c.refused ? QStringLiteral("|") : QStringLiteral("|A")));
  }
}

// The check every test runs with finds a save of a stored record that passes
// recordmark::New in place of the mark of its read.
TEST(RecordSaves, ASaveOfAStoredRecordWithoutTheMarkOfItsReadIsFound) {
  std::unique_ptr<db::Database> db = newcompany::Create(QStringLiteral("Firma"));
  ASSERT_TRUE(db);
  const std::vector<RecordCase> cases = RecordCases();
  const qint64 kontrahent = cases[2].make(*db);
  const qint64 dokument = cases[5].make(*db);
  // Made after the two records are stored and before the saves it has to find.
  const testsupport::UnmarkedSaves found;
  kontrahenci::KontrahentRecord r = *kontrahenci::ReadKontrahent(*db, kontrahent);
  // An existing id together with recordmark::New: this is the combination to be found. The save of
  // the warehouse document below does the same through poleId.
  kontrahenci::SaveKontrahent(*db, kontrahent, r.kat, r, recordmark::Mark(recordmark::New{}));
  magazyn::Dokument doc(recordmark::Mark(recordmark::New{}));
  const magazyn::Zapisany z = *magazyn::LoadDokument(*db, dokument);
  doc.rodzaj = z.rodzaj;
  doc.poleId = QString::number(dokument);
  doc.numer = z.numer;
  doc.data = z.data;
  doc.linie = z.linie;
  doc.dzis = Now().date();
  magazyn::ZapiszDokument(*db, doc);
  // A new record's save checks nothing and is no such save.
  kontrahenci::SaveKontrahent(*db, -1, 0, r, recordmark::Mark(recordmark::New{}));
  // Exactly two entries, each a table with the id of the record. The save of the new contractor
  // just above must not add a third.
  EXPECT_EQ(found.Found(), QStringList({QStringLiteral("kontrahenci %1").arg(kontrahent),
                                        QStringLiteral("magazyn_dokumenty %1").arg(dokument)}));
}

// The other program of the test below: writes the contractor's NIP in the
// parent's file and ends.
TEST(RecordSavesChild, WritesTheNip) {
  // The parent passes the path of its file. In an ordinary run of all tests there is none, and the
  // test is skipped instead of failing.
  const QString path = testsupport::ChildArgument();
  if (path.isEmpty()) GTEST_SKIP() << "started by AnotherProgramsChangeIsSeenToo";
  auto b = db::Database::Open(path, DatabasePassword());
  // The child is given only the file and not the id, so it takes the smallest one; the parent's
  // file holds a single contractor.
  b->Execute(QStringLiteral("UPDATE kontrahenci SET nip = 'B' WHERE id = (SELECT MIN(id) FROM kontrahenci)"));
}

TEST(RecordSaves, AnotherProgramsChangeIsSeenToo) {
  std::unique_ptr<db::Database> a = newcompany::Create(QStringLiteral("Firma"));
  ASSERT_TRUE(a);
  // The list is kept in a variable because c refers into it; a reference into a temporary list
  // would be left dangling.
  const std::vector<RecordCase> cases = RecordCases();
  const RecordCase& c = cases[2];
  // Guards the fixed place in the list: the child writes into kontrahenci, so another case in this
  // place would meet no conflict.
  ASSERT_EQ(QString::fromLatin1(c.name), QStringLiteral("contractor"));
  const qint64 id = c.make(*a);
  const Save save = c.open(*a, id);
  testsupport::ChildProcess child(QStringLiteral("RecordSavesChild.WritesTheNip"), a->Path());
  // The child must have ended, with its change written, before A saves. Only then does the test
  // show that the mark notices a write from another process and not just one from another
  // connection in this one.
  ASSERT_TRUE(child.Finish()) << child.Output().toStdString();
  const Outcome o = SaveOutcome(save);
  EXPECT_FALSE(o.stored);
  EXPECT_EQ(o.message, recordmark::kDataChanged);
  EXPECT_EQ(AOf(*a, c, id), QStringLiteral("Kontrahent"));
  EXPECT_EQ(Read(*a, c.bRead, id).toString(), QStringLiteral("B"));
}

}  // namespace
