// The import wizard: its steps and checks, the field lists and the sample,
// the folder step, and a whole run with its question and its failures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringEncoder>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "registers/import.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/notices.h"
#include "towar_fixture.h"

namespace {

// Base of the wizard tests: each one writes its own file, picks it through the captured file
// question, then calls the click handlers directly instead of sending mouse events.
class ImportWindowTest : public TowarFixture {
 protected:
  // The bytes go to disk unchanged, so a test controls the encoding and line ends itself. The
  // local QFile closes on return, so the content is complete before a wizard opens it. A second
  // call with the same name replaces the first file.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("towar.txt")) {
    const QString path = testsupport::TempDir() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // The wizard with the file chosen through "...".
  static void Choose(Import& w, const QString& path) {
    // ASSERT_EQ needs a function that returns void, and it leaves only this helper: the calling
    // test runs on after a failure here.
    ModalCapture modal;
    modal.AnswerFile(path);
    w.ButtonSelect_Click();
    ASSERT_EQ(modal.FileQuestions().size(), 1);
    EXPECT_EQ(modal.FileQuestions()[0].kind, FileQuestion::Open);
    EXPECT_EQ(modal.FileQuestions()[0].title, "Otwórz");
    EXPECT_TRUE(modal.FileQuestions()[0].filter.startsWith(
        "Pliki CSV (*.csv);;Dokumenty tekstowe (*.txt);;Wszystkie pliki"));
  }
  static QStringList Items(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  // As a fixture member it is there before a test body starts and outlives each wizard in it, so
  // their message boxes are recorded instead of shown.
  vb::MsgBoxCapture boxes;
};

TEST_F(ImportWindowTest, StepOneChecksAndTheGoodsFieldList) {
  Import w(1);
  EXPECT_EQ(w.windowTitle(), "Import danych z pliku - towar / usługi");
  EXPECT_FALSE(w.ComboCeny->isHidden());
  w.ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Niepoprawna nazwa pliku!");
  EXPECT_EQ(w.Step(), 0);
  // Seven columns match the seven goods fields; the second line has no separator and no line end,
  // which the sample checks below rely on.
  Choose(w, Write("M\xB3otek;M1;szt.;25.93;23;100;7\r\nDruga linia"));
  EXPECT_EQ(w.poletxt[0]->text().right(9), "towar.txt");
  w.Combo2->setEditText("");
  w.ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Niepoprawny separator!");
  EXPECT_EQ(w.Step(), 0);

  w.Combo2->setCurrentIndex(0);
  w.ComboCeny->setCurrentIndex(1);
  w.ComboTowarRodzaj->setCurrentIndex(1);
  w.ButtonNext_Click();
  EXPECT_EQ(w.Step(), 1);
  EXPECT_EQ(w.Krok[0]->text(), "Krok 2:");
  EXPECT_EQ(w.Krok[1]->text(), "Przyporządkowanie pól");
  EXPECT_EQ(Items(w.List2).mid(4), QStringList({"VAT", "Cena brutto", "Stan"}));
  EXPECT_EQ(w.Text1->text(), "Młotek;M1;szt.;25.93;23;100;7");
  // The index is the field's row in List2 and the value a column number counted from 1, with 0 for
  // no column.
  EXPECT_EQ(w.ColumnMap, QVector<int>({1, 2, 3, 4, 5, 6, 7}));
  // Seven columns of the sample line plus the closing "(brak)" entry.
  EXPECT_EQ(w.List1->count(), 8);
  EXPECT_EQ(w.List1->item(7)->text(), "(brak)");

  // A field takes another column, or none with the right button.
  w.List2->setCurrentRow(3);
  // Row 7 is "(brak)", so the field gets 0 and not 8.
  w.List1->setCurrentRow(7);
  w.List1_Click();
  EXPECT_EQ(w.ColumnMap[3], 0);
  w.List2->setCurrentRow(1);
  w.List2_Click();
  // Field 1 holds column 2, which is row 1 of List1, as columns count from 1 and rows from 0.
  EXPECT_EQ(w.List1->currentRow(), 1);
  w.List1_MouseUp(Qt::RightButton);
  EXPECT_EQ(w.ColumnMap[1], 0);

  // "Następny" past the last line keeps the last line (and the defaults).
  for (int i = 0; i < 3; ++i) w.ButtonNextLine_Click();
  EXPECT_EQ(w.Text1->text(), "Druga linia");
  // The defaults are worked out again for the new sample line: it has one column, so just the
  // first field gets one, and the choices made by hand above are gone.
  EXPECT_EQ(w.ColumnMap, QVector<int>({1, 0, 0, 0, 0, 0, 0}));

  // Back to step 1: services with net prices have no "Stan".
  w.ButtonPrev_Click();
  EXPECT_EQ(w.Step(), 0);
  EXPECT_TRUE(w.ButtonPrev->isHidden());
  w.ComboCeny->setCurrentIndex(0);
  w.ComboTowarRodzaj->setCurrentIndex(0);
  w.ButtonNext_Click();
  EXPECT_EQ(Items(w.List2).mid(4), QStringList({"VAT", "Cena netto"}));
}

TEST_F(ImportWindowTest, ContactsHeadingsTakeNoColumn) {
  Import w(2);
  EXPECT_EQ(w.windowTitle(), "Import danych z pliku - kontakty");
  EXPECT_TRUE(w.ComboCeny->isHidden());
  Choose(w, Write("Kowalski;Polna 1"));
  w.ButtonNext_Click();
  EXPECT_EQ(w.List2->item(1)->text(), "  Nazwisko");
  // Row 0 is a heading, so the first column goes to row 1 and the second to row 2; the file has no
  // third column to give.
  EXPECT_EQ(w.ColumnMap.mid(0, 4), QVector<int>({0, 1, 2, 0}));
  // A heading keeps 0 whatever is clicked.
  w.List2->setCurrentRow(0);
  // For an ordinary field this row would mean column 1.
  w.List1->setCurrentRow(0);
  w.List1_Click();
  EXPECT_EQ(w.ColumnMap[0], 0);
}

TEST_F(ImportWindowTest, TheFolderStep) {
  Import w(1);
  Choose(w, Write("A"));
  w.ComboTowarRodzaj->setCurrentIndex(1);
  w.ButtonNext_Click();
  w.ButtonNext_Click();
  EXPECT_EQ(w.Step(), 2);
  EXPECT_EQ(w.Krok[0]->text(), "Krok 3:");
  EXPECT_EQ(w.Krok[1]->text(), "Katalog docelowy");
  EXPECT_EQ(w.ButtonNext->Caption(), "Zakończ");
  QTreeWidgetItem* root = w.kat->topLevelItem(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(0), "Magazyn");
  // The root is selected at first, and the run can't start until a folder is.
  EXPECT_FALSE(w.ButtonNext->Enabled());
  ASSERT_EQ(root->childCount(), 1);  // the goods folder "Ogólny" only
  EXPECT_EQ(root->child(0)->text(0), "Ogólny");

  w.BlueCommand1_Click();
  QTreeWidgetItem* added = w.kat->currentItem();
  ASSERT_TRUE(added);
  // A folder just added has the key "ne=" plus its database id; after a valid name is given the
  // prefix becomes "ID=". Both prefixes have three characters.
  const QString key = Import::NodeKey(added);
  ASSERT_TRUE(key.startsWith("ne="));
  const qint64 id = key.mid(3).toLongLong();
  EXPECT_EQ(Scalar("SELECT rodzaj FROM kategorie_towar WHERE id = ?", {id}).toLongLong(), 1);
  EXPECT_TRUE(w.ButtonNext->Enabled());

  // The row was already written under its default name when the folder was added, so refusing an
  // empty name must leave both the row and the caption as they were.
  w.kat_AfterLabelEdit(added, "");
  EXPECT_EQ(boxes.LastPrompt(), "Błędna nazwa katalogu!");
  EXPECT_EQ(Scalar("SELECT nazwa FROM kategorie_towar WHERE id = ?", {id}).toString(), "Nowy katalog");
  EXPECT_EQ(added->text(0), "Nowy katalog");
  added->setText(0, "Import");  // the tree's own edit
  EXPECT_EQ(Scalar("SELECT nazwa FROM kategorie_towar WHERE id = ?", {id}).toString(), "Import");
  EXPECT_EQ(Import::NodeKey(added), QString("ID=%1").arg(id));

  // The root is no folder: its caption comes back and nothing is written.
  const qint64 folders = Scalar("SELECT COUNT(*) FROM kategorie_towar").toLongLong();
  w.kat_AfterLabelEdit(root, "Inny");
  EXPECT_EQ(root->text(0), "Magazyn");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kategorie_towar WHERE nazwa = 'Inny'").toLongLong(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kategorie_towar").toLongLong(), folders);

  // Back and forth: the tree is built again with the root selected.
  w.ButtonPrev_Click();
  w.ButtonNext_Click();
  EXPECT_EQ(w.kat->currentItem(), w.kat->topLevelItem(0));
  EXPECT_FALSE(w.ButtonNext->Enabled());
  EXPECT_TRUE(w.FindNode(QString("ID=%1").arg(id)));
}

// Prices and stock that are no amounts, through the wizard's run on the
// file: the question names each line and field, and No keeps nothing; a
// UTF-16 file is refused at its sample line with a message.
TEST_F(ImportWindowTest, AmountsOutOfBoundAreNamedAndAUtf16FileRefused) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the "a"
  // would become part of \xBF.
  QByteArray file(
      "Du\xBF"
      "a;D1;szt.;;23;1e308;1e308\r\n");
  file += "Max;X1;szt.;;23;1,7976931348623157e308;0\r\n";
  file += "C;C1;szt.;;23;1e20;1e20\r\n";
  file += "F;F1;szt.;;23;100;922337203685478\r\n";
  const qint64 before = Scalar("SELECT COUNT(*) FROM towar").toLongLong();
  {
    Import w(1);
    Choose(w, Write(file));
    w.ComboTowarRodzaj->setCurrentIndex(1);
    w.ButtonNext_Click();
    w.ButtonNext_Click();
    w.BlueCommand1_Click();
    boxes.Answer(vb::vbNo);
    w.ButtonNext_Click();
    EXPECT_TRUE(
        boxes.LastPrompt().contains("Pominięte wartości: 6 (wiersz 1: Cena netto; wiersz 1: Stan; wiersz 2: "
                                    "Cena netto; wiersz 3: Cena netto; wiersz 3: Stan; wiersz 4: Stan)"))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
  }
  {
    Import w(1);
    // Drops the prompts of the block above, so the checks below can only be met by this wizard's
    // message.
    boxes.Clear();
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The byte order mark is put in by hand, since the encoder does not write one by default.
    Choose(w, Write("\xFF\xFE" + QByteArray(utf16.encode(QStringLiteral("Żółw;Z1;szt.;;23;100;3\r\n"))),
                    "utf16.txt"));
    w.ButtonNext_Click();
    ASSERT_FALSE(boxes.Calls().isEmpty());
    EXPECT_TRUE(boxes.LastPrompt().contains("kodowaniu UTF-16")) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
  }
}

TEST_F(ImportWindowTest, ARunAsksBeforeKeepingAnIncompleteFile) {
  QByteArray file("Nazwa;Indeks;Jm;PKWiU;VAT;Cena;Stan\r\n");
  file += "\xAF\xF3\xB3w;Z1;szt.;;23;100;3\r\n";
  file += "Kamie\xF1;K1;szt.;;23;abc;1,5\r\n";
  const QString path = Write(file);
  int refreshed = 0;
  // Stops just before the last click, so each block can queue its own answer to the question.
  auto wizard = [&](Import& w) {
    Choose(w, path);
    w.ComboTowarRodzaj->setCurrentIndex(1);
    w.ButtonNext_Click();
    w.ButtonNext_Click();
    w.BlueCommand1_Click();
    w.AfterImport = [&](int rodzaj, bool magazyn) {
      EXPECT_EQ(rodzaj, 1);
      EXPECT_TRUE(magazyn);
      ++refreshed;
    };
  };
  const qint64 before = Scalar("SELECT COUNT(*) FROM towar").toLongLong();
  {
    Import w(1);
    wizard(w);
    boxes.Answer(vb::vbNo);
    w.ButtonNext_Click();
    EXPECT_TRUE(boxes.LastPrompt().contains("wiersz 1: Cena netto")) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.LastPrompt().contains("wiersz 3: Cena netto")) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
    // After No the wizard stays on the folder step with its button enabled, so the user can go
    // back or try again.
    EXPECT_EQ(w.Step(), 2);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(w.ButtonNext->Enabled());
  }
  {
    Import w(1);
    wizard(w);
    // Cleared after the set-up, so the notice found below comes from the run itself.
    testsupport::Notices().Clear();
    boxes.Answer(vb::vbYes);
    w.ButtonNext_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(refreshed, 1);
    // The import's commit tells the pages of the new rows.
    EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
    // A line with a skipped value still gives a row, so all three lines are kept, the header among
    // them.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before + 3);
    // The file has "1,5": the comma is read as the decimal sign.
    EXPECT_DOUBLE_EQ(Scalar("SELECT stan FROM towar WHERE nazwa = 'Kamień'").toDouble(), 1.5);
    // Net 100 with 23% VAT gives 123 gross.
    EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE nazwa = 'Żółw'").toDouble(), 123);
  }
  // A clean file: the success message and no question.
  {
    Import w(1);
    Choose(w, Write("\xAF\xF3\xB3w;Z1;szt.;;23;100;3", "czysty.txt"));
    w.ComboTowarRodzaj->setCurrentIndex(1);
    w.ButtonNext_Click();
    w.ButtonNext_Click();
    w.BlueCommand1_Click();
    // Leaves exactly the boxes of the final click to be counted.
    boxes.Clear();
    w.ButtonNext_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Import danych przebiegł pomyślnie!");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  }
}

TEST_F(ImportWindowTest, AFileGoneSinceStepOneKeepsTheWizardOnItsLastStep) {
  const QString path = Write("A;B", "zniknie.txt");
  Import w(0);
  Choose(w, path);
  w.ButtonNext_Click();
  w.ButtonNext_Click();
  w.BlueCommand1_Click();
  // Removed only after the last step is reached, so the sample was read normally and it is the run
  // that fails to open the file.
  QFile::remove(path);
  const qint64 before = Scalar("SELECT COUNT(*) FROM kontrahenci").toLongLong();
  w.ButtonNext_Click();
  EXPECT_TRUE(boxes.LastPrompt().contains(path)) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci").toLongLong(), before);
  EXPECT_EQ(w.Step(), 2);
  EXPECT_NE(w.result(), QDialog::Accepted);
}

}  // namespace
