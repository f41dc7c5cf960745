// Every number box of the service statement ("Zestawienie", its man-hours
// and hourly rate) given the table of typed numbers
// (support/numberboxes.h) in the shown window: a number no column holds is
// refused naming the field and nothing is stored; 12,50 is stored.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "documents/zestawienie.h"
#include "documents/zestawienie_data.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panel_fixture.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

class DocumentNumberBoxes : public panelfixture::PanelTest {};

TEST_F(DocumentNumberBoxes, TheServiceStatement) {
  Panel& panel = Open();
  int made = 0;
  numberboxes::Window window;
  window.open = [&] {
    auto z = std::make_unique<Zestawienie>(QString(), QString(), &panel);
    // A statement with one line and a number of its own, so that no save
    // meets a duplicate.
    zestawienia::Zestawienie stored;
    stored.numer = QStringLiteral("Z/%1").arg(++made);
    stored.data = QDateTime(numbering::Today(), QTime(10, 0));
    stored.godzinyIs = true;
    zestawienia::Linia linia;
    linia.nazwa = QStringLiteral("Śruba");
    linia.jm = QStringLiteral("szt.");
    linia.ilosc = 1;
    linia.vat = QStringLiteral("23");
    linia.brutto = QStringLiteral("1,23");
    z->Fill(stored, {linia});
    z->polePrint->setChecked(false);
    z->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(z));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Zestawienie&>(w).ButtonOK); };
  window.snapshot = [](QWidget&) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM zestawienia")).toString() +
           CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM zestawienia_pola")).toString();
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [](QWidget&, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    const QString last = QStringLiteral(" FROM zestawienia ORDER BY id DESC LIMIT 1");
    if (field == QStringLiteral("Ilość roboczogodzin"))
      return CurrentDatabase->Scalar(QStringLiteral("SELECT godziny") + last).toDouble();
    if (field == QStringLiteral("Cena roboczogodziny"))
      return vb::CDbl(CurrentDatabase->Scalar(QStringLiteral("SELECT godziny_cena") + last));
    return std::nullopt;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 2);

  // The message names the field; the rate is kept as typed.
  auto w = window.open();
  auto& z = static_cast<Zestawienie&>(*w);
  userinput::Click(z.poleWaluta[0]);
  userinput::Retype(QStringLiteral("1e20"));
  vb::MsgBoxCapture boxes;
  userinput::Click(z.ButtonOK);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Pole „Cena roboczogodziny” nie jest liczbą od")))
      << boxes.LastPrompt().toStdString();
  EXPECT_EQ(z.poleWaluta[0]->text(), QStringLiteral("1e20"));
}

}  // namespace
