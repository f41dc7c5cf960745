/*
 * Gives each test its own company database, so stock and documents changed by one test do not
 * reach the next. The suite setup builds a file once and keeps its path, SetUp copies and opens it
 * as CurrentDatabase, and TearDown closes it. Db() and the helpers that read or write rows work on
 * that open copy. Line and NewDoc build a document in memory, which tests pass to
 * magazyn::ZapiszDokument; Stored turns such a document into an edit of a saved one.
 */
#pragma once
// A new company file (made once per test program, copied for each test) as
// CurrentDatabase, with goods to move and helpers to read stock and rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "database/newcompany.h"
#include "documents/magazyn_data.h"
#include "platform/clock.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/notices.h"
#include "support/readmark.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace magazyntest {

// A derived fixture that overrides SetUp calls this one first, and in TearDown calls this one
// last, since its own steps may need the open database.
class MagazynTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // GoogleTest calls this once per suite; a path already set means an earlier suite of the
    // program has made the file.
    if (!Template().isEmpty()) return;
    auto database = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(database);
    const QString path = database->Path();
    // Closes the new database before its file is copied; the path is taken beforehand because the
    // object is gone afterwards.
    database.reset();
    Template() = testsupport::TempDir(QStringLiteral("magazyn_template")) + QStringLiteral("/firma.zvd");
    ASSERT_TRUE(QFile::copy(path, Template()));
  }

  void SetUp() override {
    const QString path = testsupport::TempDir() + QStringLiteral("/firma.zvd");
    ASSERT_TRUE(QFile::copy(Template(), path));
    // QFile::copy carries the permissions over, so the copy is made writable whatever the source
    // file allows.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    CurrentDatabase = db::Database::Open(path);
    testsupport::Notices().Clear();
  }

  void TearDown() override {
    // The recordset is closed while its database is still open.
    CloseRecordset();
    CurrentDatabase.reset();
  }

  static QString& Template() {
    // A static inside an inline member function is one object for the whole program, even when
    // several test files include this header.
    static QString path;
    return path;
  }

  db::Database& Db() { return *CurrentDatabase; }

  qint64 AddTowar(const QString& nazwa, double stan) {
    // The index is the first three letters in capitals, so Alfa becomes ALF; rate 23 and gross
    // price 12.3 are the same for all goods made here.
    testsupport::ExecuteAsStored(
        Db(),
        QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat, brutto, stan, kat, rodzaj) "
                       "VALUES (?, ?, 'szt.', '23', 12.3, ?, 1, 1)"),
        {nazwa, nazwa.left(3).toUpper(), stan});
    return Db().LastInsertId();
  }

  double Stan(qint64 id) {
    return Db().Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {id}).toDouble();
  }

  // Table and condition are pasted into the SQL as they stand; values belong in params, bound to
  // the question marks.
  qint64 Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Db()
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                params)
        .toLongLong();
  }

  // Everything a save or a delete may touch, as text, to compare before and after.
  QString Snapshot() {
    QString text;
    // The fixed row order makes equal contents give equal text.
    for (const char* sql :
         {"SELECT id, stan FROM towar ORDER BY id", "SELECT * FROM magazyn_dokumenty ORDER BY id",
          "SELECT * FROM magazyn_dokumenty_pola ORDER BY rowid",
          "SELECT * FROM magazyn_dokumenty_numery ORDER BY rowid"}) {
      db::RecordsetPtr rs = Db().OpenRecordset(QString::fromLatin1(sql));
      for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) text += rs->Field(i).toString() + QLatin1Char('|');
        text += QLatin1Char('\n');
      }
    }
    return text;
  }

  // Quantity and price are texts with a decimal comma, as typed by a user. The other texts follow
  // from the id: goods 2 gives Towar 2 and IDX2.
  static magazyn::Linia Line(qint64 towar, const QString& ilosc,
                             const QString& brutto = QStringLiteral("12,3")) {
    magazyn::Linia line;
    line.idTowar = QString::number(towar);
    line.nazwa = QStringLiteral("Towar ") + QString::number(towar);
    line.indeks = QStringLiteral("IDX") + QString::number(towar);
    line.jm = QStringLiteral("szt.");
    line.ilosc = ilosc;
    line.vat = QStringLiteral("23");
    line.brutto = brutto;
    return line;
  }

  static magazyn::Dokument NewDoc(qint64 rodzaj, const QString& numer, const QList<magazyn::Linia>& linie,
                                  bool ruch = true) {
    // Marks the document as new, not read from the database; Stored replaces this mark.
    magazyn::Dokument doc(recordmark::Mark(recordmark::New{}));
    doc.rodzaj = rodzaj;
    doc.ruchStanu = ruch;
    doc.numer = numer;
    doc.data = QDateTime(QDate(2010, 3, 5), QTime(10, 30));
    doc.kontrahent.Id = QStringLiteral("4");
    doc.kontrahent.Nazwa = QStringLiteral("Odbiorca");
    doc.numerDok = 1;
    doc.dzis = platform::Today();
    doc.linie = linie;
    return doc;
  }
  // Makes `doc` the stored document `id` as its editor holds it once read:
  // the mark of the read and the rows of the lines read with it.
  static void Stored(magazyn::Dokument& doc, qint64 id) {
    // Reads the rows as they are at this moment, so call it once the document is saved. Being
    // static, it cannot use Db().
    const testsupport::DocumentRead read = testsupport::ReadDocument(
        *CurrentDatabase, QStringLiteral("magazyn_dokumenty_pola"), QStringLiteral("id_doc"), id);
    doc.poleId = QString::number(id);
    doc.odczyt = read.mark;
    doc.odczytLinie = read.lines;
  }
};

}  // namespace magazyntest
