// Errors of a firm's file never end the program: a refused or failing list
// formula, and an error thrown from any event handler, end in the Polish
// message box, and the window goes on working.
#include <QMouseEvent>
#include <QTimer>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "panel_fixture.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"

using panelfixture::PanelTest;

namespace {

const QString kUnexpected = QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ");

// Presses the section list's entry as the window system would: posted,
// then delivered by the event loop.
void PressSection(Panel& p, int index) {
  const QPointF at(20, 1 + (index - 1) * MenuList2::RowHeight + MenuList2::RowHeight / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(p.MenuList, new QMouseEvent(type, at, p.MenuList->mapToGlobal(at),
                                                            Qt::LeftButton, held, Qt::NoModifier));
  }
  QCoreApplication::processEvents();
}

class PanelGuardTest : public PanelTest {
 protected:
  // The first column of the contractor list computed by this formula.
  void ContractorFormula(const QString& formula) {
    CurrentDatabase->Execute(
        "UPDATE opcje_kolumny SET formula = ? WHERE rowid = (SELECT k.rowid FROM opcje_kolumny k "
        "JOIN opcje_kolumny_dzialy d ON d.id = k.idcat WHERE d.nazwa = 'Kontrahenci' AND k.visible <> 0 "
        "ORDER BY k.\"index\", k.rowid LIMIT 1)",
        {formula});
  }
};

TEST_F(PanelGuardTest, AFormulaOfTheFirmsFileThatFailsGivesAMessageAndTheListWorksAfterwards) {
  // Refused by the read-only guard, and failing on every row.
  for (const QString& formula :
       {QStringLiteral("randomblob(4)"), QStringLiteral("DATEDIFF('x', NOW(), NOW())")}) {
    SCOPED_TRACE(formula.toStdString());
    panelfixture::Login(path);
    for (const char* name : {"Alfa", "Beta"})
      CurrentDatabase->Execute("INSERT INTO kontrahenci (nazwisko) VALUES (?)", {QString::fromUtf8(name)});
    ContractorFormula(formula);
    CloseDatabase();
    Panel& p = Open();
    boxes.Clear();

    PressSection(p, 4);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(kUnexpected)) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    // The page is shown, its list visible and out of its fill.
    EXPECT_FALSE(p.dane[3]->isHidden());
    EXPECT_FALSE(p.Kontrahenci_Lista->isHidden());
    EXPECT_FALSE(p.Kontrahenci_Lista->Filling());
    EXPECT_EQ(CurrentRecordset, nullptr);

    // With the formula mended the same list loads on the next click.
    ListColumnSets(QStringLiteral("Kontrahenci")).Column(1).DBQuery = QStringLiteral("kontrahenci.nazwisko");
    boxes.Clear();
    QTreeWidgetItem* root = p.KatMain->Nodes().Item(1);
    ASSERT_NE(root, nullptr);
    p.KatMain->SetSelectedItem(root);
    QTimer::singleShot(0, p.KatMain, [&] { emit p.KatMain->NodeClick(root); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(p.Kontrahenci_Lista->Count(),
              CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")).toInt());
    EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: %1").arg(p.Kontrahenci_Lista->Count()));
    // Every contractor of the file, under its own key, named by the mended
    // formula.
    QStringList listed, stored;
    for (int i = 1; i <= p.Kontrahenci_Lista->Count(); ++i)
      listed << p.Kontrahenci_Lista->Item(i)->Key + QLatin1Char(' ') + p.Kontrahenci_Lista->Item(i)->Text;
    db::RecordsetPtr rows =
        CurrentDatabase->OpenRecordset(QStringLiteral("SELECT id, nazwisko FROM kontrahenci"));
    for (; !rows->Eof(); rows->MoveNext())
      stored << QStringLiteral("ID=%1 %2")
                    .arg(rows->Field(QStringLiteral("id")).toLongLong())
                    .arg(rows->Field(QStringLiteral("nazwisko")).toString());
    rows.reset();
    listed.sort();
    stored.sort();
    EXPECT_EQ(listed, stored);
    panel.reset();
    CloseDatabase();
  }
}

TEST_F(PanelGuardTest, AnErrorThrownByAnUnguardedHandlerEndsInTheMessageBox) {
  int after = 0;
  QTimer::singleShot(0, [] { throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu.")); });
  QTimer::singleShot(0, [] { throw std::runtime_error("zła wartość"); });
  QTimer::singleShot(0, [&] { ++after; });
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[0].prompt, kUnexpected + QStringLiteral("Brak bieżącego rekordu."));
  EXPECT_EQ(boxes.Calls()[1].prompt, kUnexpected + QStringLiteral("zła wartość"));
  EXPECT_EQ(after, 1);

  // The guard of a single handler says whether it ran to its end.
  EXPECT_TRUE(RunGuarded([] {}));
  EXPECT_FALSE(RunGuarded([] { throw db::Error(3265, QStringLiteral("Nie ma pola.")); }));
  EXPECT_EQ(boxes.LastPrompt(), kUnexpected + QStringLiteral("Nie ma pola."));
}

}  // namespace
