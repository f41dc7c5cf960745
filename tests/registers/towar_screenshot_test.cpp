// The goods editor's tabs, the picker and the discount dialog on a sample
// record, saved as pictures for a person to look at (the build's artifacts
// folder, outside the repository).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "registers/towar_mini.h"
#include "registers/towar_rabaty.h"
#include "registers/towar_uslugi.h"
#include "towar_fixture.h"

namespace {

using TowarScreenshotTest = TowarFixture;

// The window is shown and its events run before the grab, so that the layout is settled in the
// picture. A picture that cannot be saved, for instance because the folder is missing, fails the
// test.
void SaveShot(QWidget& window, const QString& name) {
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(testsupport::ArtifactsDir() + QStringLiteral("/towar_%1.png").arg(name)));
}

// No picture is compared with another: the test fails if the record does not load or a picture is
// not saved.
TEST_F(TowarScreenshotTest, EditorTabsPickerAndDiscount) {
  const qint64 good = AddTowar("Wiertarka udarowa", 1, magazyn_, 123, "23", 10, 60, 4);
  AddTowar("Montaż", 0, uslugi_, 100);
  const qint64 kontrahent = AddKontrahent("Przedsiębiorstwo Łąka");
  CurrentDatabase->Execute(
      "INSERT INTO towar_rabaty (id_towar, id_kontrahent, procent, nazwa, data, id_osoba) VALUES (?, ?, 5, "
      "'Stały "
      "klient', '2026-01-02 00:00:00', 0)",
      {good, kontrahent});
  TowarUslugi editor(1);
  ASSERT_TRUE(editor.GetInfo(QString::number(good)));
  for (int tab = 0; tab < 3; ++tab) {
    editor.SSTab1->setCurrentIndex(tab);
    SaveShot(editor, QStringLiteral("edytor_%1").arg(tab));
  }
  editor.hide();

  clsTowarMini request;
  // The picker keeps a pointer to this request, so the request is declared first and outlives it.
  // MyClass is set before Form_Load is called by hand.
  request.Sprzedaz = true;
  TowarUslugi_mini picker;
  picker.MyClass = &request;
  picker.Form_Load();
  SaveShot(picker, QStringLiteral("wybor"));
  picker.done(QDialog::Rejected);

  // Built on the editor, so it is declared after it and destroyed before it.
  TowarUslugi_rabaty rabat(&editor);
  rabat.PrepareNew(QString::number(good));
  SaveShot(rabat, QStringLiteral("rabat"));
}

}  // namespace
