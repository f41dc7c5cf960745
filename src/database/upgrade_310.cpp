// Versions 310 to 3060003: the contractor and remarks of warehouse
// documents and their lines' goods, the goods' margin and Memo name, the
// footer and the eighth column proportion of the user's invoice templates,
// wider tax numbers and the scheduler's contractor.
#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <functional>

#include "database/tables_common.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "reports/template.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace konwerter {

using companydb::Text;
using companydb::YesNo;

const char kInvoiceFooterBlock[] =
    "do_zaplaty_cap Times New Roman;238;16;1;0;0;0;10;200;1\r\n"
    "do_zaplaty Times New Roman;238;16;1;0;0;220;10;300;0\r\n"
    "slownie_cap Tahoma;238;8;0;0;0;90;40;110;1\r\n"
    "slownie Tahoma;238;8;0;0;0;220;40;450;0\r\n"
    "\r\n"
    "pozostalo_cap Times New Roman;238;16;1;0;0;0;70;200;1\r\n"
    "pozostalo Times New Roman;238;16;1;0;0;220;70;300;0\r\n"
    "slownie2_cap Tahoma;238;8;0;0;0;90;100;110;1\r\n"
    "slownie2 Tahoma;238;8;0;0;0;220;100;450;0\r\n"
    "\r\n"
    "uwagi_cap Tahoma;238;8;1;0;0;90;140;110;1\r\n"
    "uwagi Tahoma;238;8;0;0;0;220;140;450;0\r\n"
    "\r\n"
    "{stopka}\r\n"
    "numer_strony Tahoma;238;8;0;0;0;-2;0;200;1\r\n";

namespace {

// Every plain file directly in the user's templates folder (no subfolders,
// no hidden files), in name order, as bytes through `edit`. A changed file
// is replaced at once through a temporary file and a rename, so a failure
// on a later file leaves it whole in its new form and never cut short; a
// run after an interrupted one rewrites no file twice (PlanTemplateEdit).
// Throws on a file that cannot be read or replaced.
void EditUserTemplates(const std::function<QByteArray(const QByteArray&)>& edit) {
  const QString folder = UserInvoiceTemplates();
  if (!QFileInfo(folder).isDir()) return;
  for (const QString& path : UserTemplateFiles(folder)) {
    Probe(QStringLiteral("Template %1").arg(QFileInfo(path).fileName()));
    WriteTemplateEdit(PlanTemplateEdit(path, edit));
  }
}

// The template with a 0 put in as the eighth proportion of its stosunek_pol
// entry (field 1, numbers joined by ":"). A value that has eleven ":"
// already, or fewer than seven after its first character (a file without
// the entry among them), leaves the template as it was.
QByteArray PadColumnProportions(const QByteArray& bytes) {
  const QString key = QStringLiteral("stosunek_pol");
  const QString value = GetTemplateValue(key, 1, QString::fromLatin1(bytes));
  if (value.count(u':') >= 11) return bytes;
  qsizetype seventh = -1;
  int found = 0;
  for (qsizetype i = 1; i < value.size() && found < 7; ++i)
    if (value.at(i) == u':') {
      ++found;
      seventh = i;
    }
  if (found < 7) return bytes;
  const QByteArray padded = (value.left(seventh) + QStringLiteral(":0") + value.mid(seventh)).toLatin1();
  // The first line whose key (the text before its first blank) is the
  // entry's, as the reader finds it; only its first field changes.
  for (qsizetype start = 0; start < bytes.size();) {
    qsizetype end = bytes.indexOf("\r\n", start);
    if (end < 0) end = bytes.size();
    const qsizetype blank = bytes.indexOf(' ', start);
    if (blank >= 0 && blank < end && bytes.mid(start, blank - start) == key.toLatin1()) {
      qsizetype fieldEnd = bytes.indexOf(';', blank + 1);
      if (fieldEnd < 0 || fieldEnd > end) fieldEnd = end;
      QByteArray out = bytes;
      out.replace(blank + 1, fieldEnd - blank - 1, padded);
      return out;
    }
    start = end + 2;
  }
  return bytes;
}

// Warehouse-document lines without a goods reference get the id (as text)
// and the VAT rate of the first goods row, in stored order, that bears
// their name. A line without a name is left as it is.
void LinkWarehouseLines(db::Database& database) {
  Probe(QStringLiteral("Edit magazyn_dokumenty_pola"));
  CurrentRecordset = database.OpenRecordset(QStringLiteral("magazyn_dokumenty_pola"));
  for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
    if (!NzStr(CurrentRecordset->Field("id_towar")).isEmpty()) continue;
    const QVariant name = CurrentRecordset->Field("nazwa");
    if (!name.isValid() || name.isNull()) continue;
    db::RecordsetPtr goods = database.OpenRecordset(
        QStringLiteral("SELECT id, vat FROM towar WHERE nazwa = ? ORDER BY rowid"), {name.toString()});
    if (!goods->Eof()) {
      CurrentRecordset->Edit();
      CurrentRecordset->SetField("id_towar", vb::CStr(goods->Field("id")));
      CurrentRecordset->SetField("vat", goods->Field("vat"));
      CurrentRecordset->Update();
    }
    goods->Close();
  }
  CloseRecordset();
}

QString ProcedureLabel(const char* routine) {
  return QStringLiteral("Error in procedure: ") + QString::fromLatin1(routine);
}

}  // namespace

bool ConvertToVersion_310(db::Database& database) {
  return WithErrorBox(QStringLiteral("Error Creating Database Table: magazyn_dokumenty_kontrahent"), [&] {
    AddColumns(
        database, QStringLiteral("magazyn_dokumenty"),
        {Text("nazwa", 255), Text("kod", 6), Text("miejscowosc", 255), Text("ulica", 255), Text("nip", 13)});
  });
}

bool WarehouseListWidth(db::Database& database) {
  // The settings text's own reader and writer work on InneOpcjeText; the
  // main window reads the stored text again after the login.
  EditCompanyText(database, "inne_opcje", [](const QString& text) {
    const QString kept = InneOpcjeText;
    InneOpcjeText = text;
    SetInneOpcja(QStringLiteral("magazyn_headers"), 4, 2400);
    const QString changed = InneOpcjeText;
    InneOpcjeText = kept;
    return changed;
  });
  return true;
}

bool ConvertToVersion_316(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_316"), [&] {
    ChangeColumnType(database, QStringLiteral("ALTER TABLE towar ALTER COLUMN nazwa NOTE NULL"));
    ChangeColumnType(database, QStringLiteral("ALTER TABLE towar ALTER COLUMN stan TEXT NULL"));
  });
}

bool ConvertToVersion_317(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_317"), [&] {
    AddColumns(database, QStringLiteral("towar"), {Text("marza", 50)});
    AddColumns(database, QStringLiteral("faktury_pola"), {Text("upust", 50)});
  });
}

bool ConvertToVersion_318(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_318"),
                      [&] { AddColumns(database, QStringLiteral("faktury"), {Text("korekta_sposob", 50)}); });
}

bool RewriteInvoiceTemplateFooters(db::Database&) {
  // A second run cuts at the block's own first line and gives the same file.
  EditUserTemplates([](const QByteArray& bytes) {
    const qsizetype at = bytes.indexOf("do_zaplaty_cap");
    return (at < 0 ? bytes : bytes.left(at)) + QByteArray(kInvoiceFooterBlock);
  });
  return true;
}

bool ConvertToVersion_320(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_320"), [&] {
    AddColumns(database, QStringLiteral("magazyn_dokumenty"), {Text("uwagi", 255)});
  });
}

bool ConvertToVersion_321(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_321"), [&] {
    AddColumns(database, QStringLiteral("magazyn_dokumenty_pola"), {Text("id_towar", 0)});
  });
}

bool ConvertToVersion_322(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_322"), [&] {
    EditUserTemplates(PadColumnProportions);
    AddColumns(database, QStringLiteral("magazyn_dokumenty_pola"), {Text("brutto", 50), Text("vat", 50)});
    LinkWarehouseLines(database);
  });
}

bool ConvertToVersion_331_3(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_331_3"),
                      [&] { AddColumns(database, QStringLiteral("opcje_dane_firmy"), {YesNo("dokl_fak")}); });
}

bool ConvertToVersion_3_040_007(db::Database& database) {
  return SkippingErrors(
      database,
      {[&] { ChangeColumnType(database, QStringLiteral("ALTER TABLE towar ALTER COLUMN stan TEXT NULL")); }});
}

bool ConvertToVersion_3_051_000(db::Database& database) {
  return SkippingErrors(database, {[&] {
                          ChangeColumnType(database,
                                           QStringLiteral("ALTER TABLE magazyn_dokumenty_pola ALTER "
                                                          "COLUMN nazwa TEXT(255) NULL"));
                        }});
}

namespace {

// The statement that widens a table's tax number.
std::function<void()> WidenTaxNumber(db::Database& database, const char* table) {
  return [&database, table] {
    ChangeColumnType(
        database,
        QStringLiteral("ALTER TABLE %1 ALTER COLUMN nip TEXT(255) NULL").arg(QString::fromLatin1(table)));
  };
}

}  // namespace

bool ConvertToVersion_3_052_009(db::Database& database) {
  return SkippingErrors(
      database, {WidenTaxNumber(database, "opcje_dane_firmy"), WidenTaxNumber(database, "kontrahenci"),
                 WidenTaxNumber(database, "kontakty")});
}

bool ConvertToVersion_3_060_000(db::Database& database) {
  return SkippingErrors(database,
                        {WidenTaxNumber(database, "faktury"), WidenTaxNumber(database, "magazyn_dokumenty")});
}

bool ConvertToVersion_3_060_003(db::Database& database) {
  return WithErrorBox(ProcedureLabel("ConvertToVersion_3_060_003"), [&] {
    AddColumns(database, QStringLiteral("terminarz"),
               {Text("kontrahent", 255), Text("kontrahent_id", 10), YesNo("zrobiono")});
  });
}

}  // namespace konwerter
