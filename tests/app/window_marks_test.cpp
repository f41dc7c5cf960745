// A window that shows a stored record holds the mark of its read in a
// recordmark::WindowMark, which starts as nothing. An opener that forgets
// to give it the mark makes a window whose "Zapisz" is refused with the
// save's message and a warning the tests fail on, never a save that writes
// over another instance's work as if the record were new. With the mark
// given, as the program's openers give it, the same click saves.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/bluecommand.h"
#include "database/newcompany.h"
#include "documents/zlecenie.h"
#include "documents/zlecenie_data.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_kontakt.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

struct WindowCase {
  const char* name;
  QString message;  // the refusal without the mark
  QString read;     // the column the save writes "A" into (? = the id)
  std::function<qint64(db::Database&)> make;
  // Opens the stored record as its opener does, with or without the mark
  // of its read, types "A" and clicks "Zapisz".
  std::function<void(db::Database&, qint64, bool)> save;
};

std::vector<WindowCase> WindowCases() {
  std::vector<WindowCase> cases;
  cases.push_back(
      {"contact person", recordmark::kDataChanged, "SELECT nazwisko FROM kontrahenci_kontakt WHERE id = ?",
       [](db::Database& db) {
         db.Execute("INSERT INTO kontrahenci (nazwisko) VALUES ('Klient')");
         db.Execute("INSERT INTO kontrahenci_kontakt (id_kontrahent, nazwisko) VALUES (?, 'Zenon')",
                    {db.LastInsertId()});
         return db.LastInsertId();
       },
       [](db::Database& db, qint64 id, bool marked) {
         Kontrahenci_kontakt dialog;
         if (marked) dialog.InOdczyt = recordmark::Take(db);
         dialog.InPoleId = QString::number(id);
         dialog.InPoleKat =
             db.Scalar("SELECT id_kontrahent FROM kontrahenci_kontakt WHERE id = ?", {id}).toString();
         testsupport::ShowOnScreen(dialog);
         dialog.poletxt[0]->setFocus();
         userinput::Retype(QStringLiteral("A"));
         userinput::Click(dialog.ButtonSave);
       }});
  cases.push_back(
      {"service order", recordmark::kDocumentChanged, "SELECT przedmiot FROM zlecenia WHERE id = ?",
       [](db::Database& db) {
         zlecenia::Zlecenie z;
         z.numer = QStringLiteral("Z/1");
         z.data = QDateTime(QDate(2026, 11, 28), QTime(10, 0));
         z.kontrahent.Nazwa = QStringLiteral("Klient");
         z.przedmiot = QStringLiteral("Przedmiot");
         return zlecenia::Zapisz(db, z, zlecenia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
       },
       [](db::Database& db, qint64 id, bool marked) {
         Zlecenie editor(QString::number(id), nullptr);
         if (marked) editor.Odczyt = recordmark::Take(db);
         editor.Fill(*zlecenia::Wczytaj(db, id));
         testsupport::ShowOnScreen(editor);
         editor.poletxt[1]->setFocus();
         userinput::Retype(QStringLiteral("A"));
         userinput::Click(editor.ButtonOK);
       }});
  return cases;
}

TEST(WindowMarks, AStoredRecordShownWithoutTheMarkOfItsReadIsNotSaved) {
  for (const WindowCase& c : WindowCases()) {
    for (const bool marked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (marked ? " with its mark" : " without a mark"));
      CurrentDatabase = newcompany::Create(QStringLiteral("Firma"));
      ASSERT_TRUE(CurrentDatabase);
      db::Database& db = *CurrentDatabase;
      const qint64 id = c.make(db);
      const QString before = db.Scalar(c.read, {id}).toString();
      const testsupport::UnmarkedSaves found;
      vb::MsgBoxCapture boxes;
      c.save(db, id, marked);
      if (marked) {
        EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
        EXPECT_EQ(db.Scalar(c.read, {id}).toString(), QStringLiteral("A"));
        EXPECT_TRUE(found.Found().isEmpty());
      } else {
        EXPECT_EQ(boxes.LastPrompt(), c.message);
        EXPECT_EQ(db.Scalar(c.read, {id}).toString(), before);
        EXPECT_EQ(found.Found().size(), 1);
      }
      CurrentDatabase.reset();
    }
  }
}

}  // namespace
