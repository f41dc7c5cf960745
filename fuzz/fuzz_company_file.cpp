// Opening a company file that came from elsewhere: whatever the bytes, the
// open either refuses the file with an error or gives a database whose
// tables, fields, indexes and rows can be read.
#include <QFile>

#include "database/login.h"
#include "fuzzsupport.h"
#include "platform/db.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzzsupport::Folder() + "/firma.zvd";
  QFile::remove(path);
  QFile::remove(path + "-journal");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(data), qsizetype(size));
  }
  try {
    std::unique_ptr<db::Database> database = db::Database::Open(path, QString());
    for (const QString& table : database->TableNames()) {
      database->Fields(table);
      database->Indexes(table);
      db::RecordsetPtr rs = database->OpenRecordset(table);
      for (int n = 0; !rs->Eof() && n < 50; ++n) {
        for (int i = 0; i < rs->FieldCount(); ++i) rs->Field(i);
        rs->MoveNext();
      }
    }
    // The login's first reads: the firm's row and its access password.
    db::RecordsetPtr company = database->OpenRecordset("SELECT * FROM opcje_dane_firmy");
    if (!company->Eof() && company->HasField("pass"))
      CheckAccessPassword(company->Field("pass").toString(), "haslo");
  } catch (const db::Error&) {
  }
  return 0;
}
