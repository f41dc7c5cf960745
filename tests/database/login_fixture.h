#pragma once
// Company files, bases.ini and the folders the login works in, fresh for
// every test: a settings folder and a documents folder of the test run, a
// program folder with the default colour scheme, and the PDF output as the
// printer so that the login never asks for one.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "database/baselist.h"
#include "database/companydb.h"
#include "database/importbase.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/printer.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace loginfixture {

// The moment an upgrade stamps on rows it makes (the time it ran), for a
// comparison of files upgraded at different times: the samples' own dates
// are years older.
inline QString WithoutUpgradeTime(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime && value.toDateTime().date() >= platform::Today().addDays(-1))
    return QStringLiteral("<czas aktualizacji>");
  return value.toString();
}

// Every table of a file with its columns and rows, as text; `text` gives a
// value's text (by default its own), a Null reads "<Null>".
inline QStringList TableTexts(const QString& path, const std::function<QString(const QVariant&)>& text = {}) {
  auto database = db::Database::Open(path, DatabasePassword(), true);
  QStringList out;
  for (const QString& table : database->TableNames()) {
    QStringList names;
    for (const db::FieldDef& field : database->Fields(table)) names << field.name;
    out << table + ": " + names.join(',');
    for (auto rs = database->OpenRecordset(table); !rs->Eof(); rs->MoveNext()) {
      QStringList values;
      for (int i = 0; i < rs->FieldCount(); ++i) {
        const QVariant value = rs->Field(i);
        values << (!value.isValid() ? QStringLiteral("<Null>") : text ? text(value) : value.toString());
      }
      out << "  " + values.join('|');
    }
  }
  return out;
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

// A company file of a new firm, made once per test program and copied.
inline QString TemplateFile() {
  static const QString path = [] {
    const QString file =
        testsupport::TempDir(QStringLiteral("login-template")) + QStringLiteral("/firma.zvd");
    vb::MsgBoxCapture boxes;
    if (!CreateCompanyDatabase(file)) return QString();
    auto database = db::Database::Open(file, DatabasePassword());
    WriteCompanySeedRows(*database, QStringLiteral("Wzór"));
    database->Close();
    return file;
  }();
  return path;
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(TemplateFile().isEmpty());
    program_ = testsupport::TempDir(QStringLiteral("login-program"));
    QDir().mkpath(program_ + QStringLiteral("/szablony/program"));
    WriteBytes(program_ + QStringLiteral("/szablony/program/Domyslny.zvs"),
               "KolorGlowny 10;20;30\r\nMenuPodswietlenie 239;244;247\r\n");
    platform::SetProgramFolder(program_);
    files_ = testsupport::TempDir(QStringLiteral("login-files"));
    QFile::remove(BasesIniPath());
    for (const QString& file : QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(DataFolder() + file);
    WriteIni(QStringLiteral("general"), QStringLiteral("Drukarka"), PdfPrinterName(),
             QStringLiteral("Kolvane.ini"));
    WriteIni(QStringLiteral("general"), QStringLiteral("Drukarka_Driver"), PdfPrinterDriver(),
             QStringLiteral("Kolvane.ini"));
    WriteIni(QStringLiteral("general"), QStringLiteral("Drukarka_Port"),
             files_ + QStringLiteral("/wydruk.pdf"), QStringLiteral("Kolvane.ini"));
  }
  void TearDown() override {
    CloseDatabase();
    CurrentDatabasePath.clear();
    ColorSchemeText.clear();
    platform::SetProgramFolder(QString());
  }

  // A copy of the new-firm file at `path` with the firm's name and access
  // password (pass_exist set when `pass` is not empty).
  QString Firm(const QString& path, const QString& name, const QString& pass = QString()) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(QFile::copy(TemplateFile(), path)) << path.toStdString();
    auto database = db::Database::Open(path, DatabasePassword());
    database->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET nazwa_firmy = ?, pass_exist = ?, pass = ?"),
                      {name, pass.isEmpty() ? 0 : -1, pass});
    database->Close();
    return path;
  }
  QString FirmInFiles(const QString& fileName, const QString& name, const QString& pass = QString()) {
    return Firm(files_ + QLatin1Char('/') + fileName, name, pass);
  }
  // A new firm in the test's files whose first news channel (the one the
  // login reads) is at `address`.
  QString FirmWithFirstChannel(const QString& fileName, const QString& name, const QString& address) {
    const QString path = FirmInFiles(fileName, name);
    auto database = db::Database::Open(path, DatabasePassword());
    database->Execute(QStringLiteral("UPDATE links SET adres = ? WHERE id = (SELECT MIN(id) FROM links)"),
                      {address});
    database->Close();
    return path;
  }
  // A value of the company row of a file.
  static QVariant Company(const QString& path, const QString& column) {
    auto database = db::Database::Open(path, DatabasePassword());
    return database->Scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM opcje_dane_firmy"));
  }
  static void WriteBasesIni(const QStringList& paths) {
    QByteArray text;
    for (const QString& path : paths) text += path.toUtf8() + "\r\n";
    WriteBytes(BasesIniPath(), text);
  }

  QString program_;
  QString files_;
};

}  // namespace loginfixture
