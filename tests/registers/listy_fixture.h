#pragma once
// A new firm (copied per test) as CurrentDatabase with a 1200-dpi PDF
// printer for the catalogue lists, folder and record makers, and readers of
// a built list: its headings and its tables in body order.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "../database/newcompany.h"
#include "platform/msgbox.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/testsupport.h"

class ListyFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto database = newcompany::Create(QStringLiteral("Biuro Wrzos"));
    file_ = database->Path();
    database.reset();
  }

  void SetUp() override {
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
    const QString path = testsupport::TempDir() + QStringLiteral("/listy.zvd");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(file_, path));
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    AppOptions = std::make_unique<clsOptions>();
    AmountFormat = QStringLiteral("0.00");
  }

  void TearDown() override {
    AppOptions.reset();
    CloseRecordset();
    CurrentDatabase.reset();
    reporttest::ResetPrinterState();
    AmountFormat = QStringLiteral("0.00");
  }

  static db::Database& Db() { return *CurrentDatabase; }

  // A folder of the table under the parent; returns its id.
  static qint64 Folder(const char* table, const QString& nazwa, qint64 parent = 0, int rodzaj = 1) {
    const QString t = QString::fromLatin1(table);
    if (t == "kategorie_towar")
      Db().Execute("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES (?, ?, ?)",
                   {nazwa, parent, rodzaj});
    else
      Db().Execute("INSERT INTO " + t + " (nazwa, id_kat) VALUES (?, ?)", {nazwa, parent});
    return Db().LastInsertId();
  }

  // The captions of the labels of the body's sections and, for each table,
  // "[n rows]".
  static QStringList Body(const VBReport& r) {
    QStringList out;
    for (const QString& part : r.BodyOrder()) {
      const int i = part.section(',', 1).toInt();
      if (part.startsWith("Section")) {
        VBReportSection* s = r.Sections(i);
        for (int l = 0; l < s->GetLabelsCount(); ++l) out << s->Labels(l)->Caption;
      } else {
        out << QStringLiteral("[%1]").arg(r.Tables(i)->GetRowsCount());
      }
    }
    return out;
  }
  // The headings alone, without the bullet's CR LF.
  static QStringList Headings(const VBReport& r) {
    QStringList out;
    for (const QString& caption : Body(r))
      if (caption.startsWith(QString::fromUtf8("• "))) out << caption.chopped(2);
    return out;
  }
  // Column `col` of every row of the body's tables, in order.
  static QStringList Column(const VBReport& r, int col, int table = -1) {
    QStringList out;
    for (int t = 0; t < r.TablesCount(); ++t) {
      if (table >= 0 && t != table) continue;
      for (int row = 0; row < r.Tables(t)->GetRowsCount(); ++row) out << r.Tables(t)->CellText(row, col);
    }
    return out;
  }

  vb::MsgBoxCapture boxes;

 private:
  static inline QString file_;
};
