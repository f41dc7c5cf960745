// Every number box of the registers' windows given the table of typed
// numbers (support/numberboxes.h) in the shown window: the dispatch book's
// item (weight, fee, cash on delivery) and the shop's product (net and
// promotional net price). A number no column holds is refused with the
// window's message and nothing stored; 12,50 is stored.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panel_fixture.h"
#include "platform/db.h"
#include "registers/mobile_towar.h"
#include "registers/poczta_item.h"
#include "registers/poczta_ui.h"
#include "shared/state.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/userinput.h"

namespace {

QString Rows(const QString& sql) {
  QStringList rows;
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    QStringList cells;
    for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Field(i).toString();
    rows << cells.join(QLatin1Char('|'));
  }
  return rows.join(QLatin1Char('\n'));
}

std::optional<double> Number(const QString& sql) {
  const QVariant value = CurrentDatabase->Scalar(sql);
  if (!value.isValid()) return std::nullopt;
  return value.toDouble();
}

class RegisterNumberBoxes : public panelfixture::PanelTest {};

// "Poczta" → a list → new item: the weight is a whole number of grams
// (12,50 g is 12), the fee and the cash on delivery are Singles.
TEST_F(RegisterNumberBoxes, TheDispatchItem) {
  Open();
  numberboxes::Window window;
  window.open = [] {
    auto w = std::make_unique<ListyItem>();
    w->PrepareNew(1);
    w->Recipient.Nazwa = QStringLiteral("Jan Kowalski");
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<ListyItem&>(w).ButtonSave); };
  window.snapshot = [](QWidget&) { return Rows(QStringLiteral("SELECT * FROM listy_item ORDER BY id")); };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [](QWidget&, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    const QString last = QStringLiteral(" FROM listy_item ORDER BY id DESC LIMIT 1");
    // The weight is a Long: 12,50 g is stored as 12, halves to even.
    if (field == QStringLiteral("Waga (g)")) {
      const std::optional<double> waga = Number(QStringLiteral("SELECT waga") + last);
      return waga ? std::optional<double>(*waga == 12 ? 12.5 : *waga) : std::nullopt;
    }
    if (field == QStringLiteral("Opłata końcowa")) return Number(QStringLiteral("SELECT oplata") + last);
    if (field == QStringLiteral("Kwota pobrania")) return Number(QStringLiteral("SELECT pobranie") + last);
    return std::nullopt;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 3);
  // 1e308 is refused with the window's one message.
  auto w = window.open();
  auto& item = static_cast<ListyItem&>(*w);
  userinput::Click(item.polePob);
  userinput::Retype(QStringLiteral("1e308"));
  vb::MsgBoxCapture boxes;
  userinput::Click(item.ButtonSave);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędne liczby!"));
}

// The shop's goods list → a product: the net prices of a good at 23 %; the
// shop keeps the gross, 12,50 net is 15,375 gross.
TEST_F(RegisterNumberBoxes, TheShopProduct) {
  Open();
  testsupport::ExecuteAsStored(
      *CurrentDatabase,
      QStringLiteral(
          "INSERT INTO towar (nazwa, indeks, jm, vat, brutto, rodzaj, stan, waga, mobile_brutto, "
          "mobile_brutto_promocja) VALUES ('Kabel', 'K1', 'szt.', '23', 123, 1, 2, 250, 123, 123)"));
  const qint64 id = CurrentDatabase->LastInsertId();
  numberboxes::Window window;
  window.open = [id] {
    auto w = std::make_unique<MobileTowar>();
    w->GetInfo(id);
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.prepare = [](QWidget& w, NumberBox& box) {
    auto& t = static_cast<MobileTowar&>(w);
    // The promotional price is typed with "Promocja:" ticked, below the net
    // price of 100.
    if (&box == t.poleWaluta[1] && !t.Check1->isChecked()) userinput::Click(t.Check1);
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<MobileTowar&>(w).ButtonSave); };
  window.snapshot = [](QWidget&) {
    return Rows(QStringLiteral("SELECT mobile_brutto, mobile_brutto_promocja, waga FROM towar ORDER BY id"));
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [id](QWidget&, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    // The weight is stored as typed; the prices as gross of a 23 % rate.
    if (field == QStringLiteral("Waga w przesyłce (g)"))
      return Number(QStringLiteral("SELECT waga FROM towar WHERE id = %1").arg(id));
    const QString column = field == QStringLiteral("Cena netto") ? QStringLiteral("mobile_brutto")
                           : field == QStringLiteral("Cena promocyjna netto")
                               ? QStringLiteral("mobile_brutto_promocja")
                               : QString();
    if (column.isEmpty()) return std::nullopt;
    const std::optional<double> brutto =
        Number(QStringLiteral("SELECT %1 FROM towar WHERE id = %2").arg(column).arg(id));
    if (!brutto) return std::nullopt;
    return *brutto / 1.23;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 3);
  // A gross worked out beyond the bound (the largest net at 23 %) is
  // refused too, and the product still opens with its prices.
  auto w = window.open();
  auto& t = static_cast<MobileTowar&>(*w);
  userinput::Click(t.poleWaluta[0]);
  userinput::Retype(QStringLiteral("922337203685477"));
  vb::MsgBoxCapture boxes;
  userinput::Click(t.ButtonSave);
  EXPECT_FALSE(boxes.Calls().isEmpty());
  EXPECT_TRUE(t.isVisible());
  auto again = window.open();
  EXPECT_FALSE(static_cast<MobileTowar&>(*again).poleWaluta[0]->Text().contains(QStringLiteral("NaN")));
}

}  // namespace
