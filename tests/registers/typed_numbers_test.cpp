// Numbers typed into the goods editor "Nowy towar" (prices, opening stock,
// the markup of "Ustaw narzut") and into the discount dialog, as a user
// types them: each value no amount holds is refused with its message and
// nothing is stored; 12,50 still is, and 1e-320 is 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "invoices/towarpole_edit.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/towar_ceny.h"
#include "registers/towar_data.h"
#include "registers/towar_marza.h"
#include "registers/towar_rabaty.h"
#include "registers/towar_uslugi.h"
#include "shared/modal.h"
#include "support/numberboxes.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "towar_fixture.h"

namespace {

const char* const kBeyond[] = {"1e308", "-1e308", "1e20", "99999999999999999", "922337203685478"};

void TypeInto(QLineEdit* box, const QString& text) {
  userinput::Click(box);
  userinput::Retype(text);
}

class TypedGoodsNumbers : public TowarFixture {
 protected:
  void TearDown() override {
    KontrahenciMiniHook = nullptr;
    TowarFixture::TearDown();
  }
  qint64 Goods() { return Scalar("SELECT COUNT(*) FROM towar").toLongLong(); }
  // A new good typed in the shown editor up to its numbers: name, index,
  // unit, rate and a purchase net price of 10.
  static void TypeGood(TowarUslugi& e) {
    e.PytajOPrzyjecie = false;
    e.show();
    QApplication::processEvents();
    TypeInto(e.poleTxt[0], QStringLiteral("Młotek"));
    TypeInto(e.poleTxt[1], QStringLiteral("MLT-1"));
    e.poleMiara->setEditText(QStringLiteral("szt."));
    e.poleVat->setEditText(QStringLiteral("23"));
    TypeInto(e.poleWaluta[0], QStringLiteral("10"));
  }
};

TEST_F(TypedGoodsNumbers, TheOpeningStockIsAnAmount) {
  const qint64 before = Goods();
  for (const char* stock : kBeyond) {
    SCOPED_TRACE(stock);
    TowarUslugi e(1);
    e.PrepareNew(QString::number(magazyn_), 1);
    TypeGood(e);
    TypeInto(e.poleTxt[4], QString::fromUtf8(stock));
    vb::MsgBoxCapture boxes;
    userinput::Click(e.ButtonSave);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), Utf8("Błędnie podany stan magazynowy!"));
    EXPECT_TRUE(e.poleTxt[4]->hasFocus());
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(Goods(), before);
  }
  struct Stored {
    const char* typed;
    double stan;
  };
  for (const Stored& s : {Stored{"12,50", 12.5}, Stored{"1e-320", 0}, Stored{"-0", 0}}) {
    SCOPED_TRACE(s.typed);
    TowarUslugi e(1);
    e.PrepareNew(QString::number(magazyn_), 1);
    TypeGood(e);
    TypeInto(e.poleTxt[4], QString::fromUtf8(s.typed));
    vb::MsgBoxCapture boxes;
    userinput::Click(e.ButtonSave);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    const qint64 id = e.poleId.toLongLong();
    ASSERT_GT(id, 0);
    const QVariant stan = Scalar("SELECT stan FROM towar WHERE id = ?", {id});
    EXPECT_EQ(stan.toDouble(), s.stan);
    EXPECT_FALSE(std::signbit(stan.toDouble()));
  }
}

// Every price box: a number no amount holds is refused naming the box; the
// prices worked out from it show no "Inf".
TEST_F(TypedGoodsNumbers, ThePricesAreAmounts) {
  const char* const names[6] = {"Cena zakupu netto",     "Cena zakupu brutto",    "Cena sprzedaży netto",
                                "Cena sprzedaży brutto", "Cena eksportowa netto", "Cena eksportowa brutto"};
  const qint64 before = Goods();
  for (int box : {0, 1, 2, 3, 4, 5}) {
    for (const char* price : {"1e308", "1e20", "922337203685478"}) {
      SCOPED_TRACE(std::string(price) + " in box " + std::to_string(box));
      TowarUslugi e(1);
      e.PrepareNew(QString::number(magazyn_), 1);
      TypeGood(e);
      TypeInto(e.poleWaluta[size_t(box)], QString::fromUtf8(price));
      for (PriceEdit* shown : e.poleWaluta)
        EXPECT_FALSE(shown->text().contains("Inf")) << shown->text().toStdString();
      vb::MsgBoxCapture boxes;
      userinput::Click(e.ButtonSave);
      ASSERT_EQ(boxes.Calls().size(), 1);
      EXPECT_TRUE(
          boxes.LastPrompt().startsWith(Utf8("Pole „") + Utf8(names[box]) + Utf8("” nie jest liczbą od")))
          << boxes.LastPrompt().toStdString();
      EXPECT_TRUE(e.poleWaluta[size_t(box)]->hasFocus());
      EXPECT_EQ(Goods(), before);
    }
  }
  // 12,50 net at 23 % is stored as its gross 15,375.
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  TypeGood(e);
  TypeInto(e.poleWaluta[0], QStringLiteral("12,50"));
  vb::MsgBoxCapture boxes;
  userinput::Click(e.ButtonSave);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE id = ?", {e.poleId.toLongLong()}).toDouble(),
                   15.375);
}

// "Ustaw narzut": a markup that is no amount is the dialog's "Nieprawidłowa
// wartość!", the dialog stays open and the prices stay as they were.
TEST_F(TypedGoodsNumbers, TheMarkupIsAnAmount) {
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  TypeGood(e);
  const QString sale = e.poleWaluta[2]->text();
  const QString label = e.poleMarza->text();
  for (const char* markup : kBeyond) {
    SCOPED_TRACE(markup);
    vb::MsgBoxCapture boxes;
    bool stayedOpen = false;
    ModalCapture modal;
    modal.Answer("TowarUslugi_marza", [&](QDialog& shown) {
      auto& dialog = static_cast<TowarUslugi_marza&>(shown);
      TypeInto(dialog.poleTXT[0], QString::fromUtf8(markup));
      userinput::Click(dialog.ButtonOK);
      stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
      EXPECT_TRUE(dialog.poleTXT[0]->hasFocus());
      userinput::Click(dialog.ButtonClose);
    });
    userinput::Click(e.poleMarzaAdd);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), Utf8("Nieprawidłowa wartość!"));
    EXPECT_EQ(e.poleMarza->text(), label);
    EXPECT_EQ(e.poleWaluta[2]->text(), sale);
  }
  struct Good {
    const char* markup;
    const char* label;
    double sale;  // the sale net price it gives over 10
  };
  for (const Good& g : {Good{"12,50", "12,50", 11.25}, Good{"1e-320", "0,00", 10}}) {
    SCOPED_TRACE(g.markup);
    ModalCapture modal;
    modal.Answer("TowarUslugi_marza", [&](QDialog& shown) {
      auto& dialog = static_cast<TowarUslugi_marza&>(shown);
      TypeInto(dialog.poleTXT[0], QString::fromUtf8(g.markup));
      userinput::Click(dialog.ButtonOK);
    });
    vb::MsgBoxCapture boxes;
    userinput::Click(e.poleMarzaAdd);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(e.poleMarza->text(), QString::fromUtf8(g.label));
    EXPECT_DOUBLE_EQ(TowarWartosc(e.poleWaluta[2]->Text()), g.sale);
  }
  vb::MsgBoxCapture boxes;
  userinput::Click(e.ButtonSave);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Scalar("SELECT marza FROM towar WHERE id = ?", {e.poleId.toLongLong()}).toDouble(), 0);
}

// Whoever stores a good, its prices, stock and markup are amounts.
TEST_F(TypedGoodsNumbers, TheSaveOfAGoodRefusesWhatNoAmountHolds) {
  const qint64 before = Goods();
  struct Case {
    double brutto, stan, marza;
  };
  for (const Case& c : {Case{1e20, 0, 0}, Case{10, 1e308, 0}, Case{10, 0, 1e20}, Case{1e14, 0, 1000}}) {
    towar::TowarZapis z;
    z.kat = magazyn_;
    z.rodzaj = 1;
    z.nazwa = QStringLiteral("Młotek");
    z.jm = QStringLiteral("szt.");
    z.vat = QStringLiteral("23");
    z.brutto = c.brutto;
    z.stan = c.stan;
    z.marza = c.marza;
    EXPECT_THROW(towar::SaveTowar(*CurrentDatabase, z), db::Error)
        << c.brutto << " " << c.stan << " " << c.marza;
  }
  EXPECT_EQ(Goods(), before);
}

// The discount dialog: a percentage no amount holds is its own "Źle podana
// stawka procentowa!", and no discount is stored; 12,50 is.
TEST_F(TypedGoodsNumbers, TheDiscountIsAnAmount) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
  const qint64 alfa = AddKontrahent("Alfa");
  TowarUslugi e(1);
  ASSERT_TRUE(e.GetInfo(QString::number(good)));
  KontrahenciMiniHook = [&](bool) { return KontrahenciMiniResult{QString::number(alfa), "Alfa"}; };
  TowarUslugi_rabaty r(&e);
  r.Editor = &e;
  r.PrepareNew(QString::number(good));
  r.show();
  QApplication::processEvents();
  userinput::Click(r.ButtonSelect);
  for (const char* procent : kBeyond) {
    SCOPED_TRACE(procent);
    TypeInto(r.poletxt[2], QString::fromUtf8(procent));
    vb::MsgBoxCapture boxes;
    userinput::Click(r.ButtonOK);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), Utf8("Źle podana stawka procentowa!"));
    EXPECT_TRUE(r.poletxt[2]->hasFocus());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty").toLongLong(), 0);
  }
  TypeInto(r.poletxt[2], QStringLiteral("12,50"));
  vb::MsgBoxCapture boxes;
  userinput::Click(r.ButtonOK);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Scalar("SELECT procent FROM towar_rabaty WHERE id_towar = ?", {good}).toDouble(), 12.5);
}

// Every number box of "Nowy towar" given the table of typed numbers
// (support/numberboxes.h) over a purchase net price of 10 at 23 %: the
// prices as the good stores them (the purchase and export gross, the markup
// the sale prices make), and the opening stock.
TEST_F(TypedGoodsNumbers, EveryNumberBoxOfANewGood) {
  numberboxes::Window window;
  window.open = [this] {
    auto e = std::make_unique<TowarUslugi>(1);
    e->PrepareNew(QString::number(magazyn_), 1);
    TypeGood(*e);
    return std::unique_ptr<QWidget>(std::move(e));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<TowarUslugi&>(w).ButtonSave); };
  window.snapshot = [](QWidget&) { return Scalar("SELECT COUNT(*) FROM towar").toString(); };
  window.stored = [](QWidget& w, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    const qint64 id = static_cast<TowarUslugi&>(w).poleId.toLongLong();
    const auto col = [id](const char* column) {
      return Scalar((std::string("SELECT ") + column + " FROM towar WHERE id = ?").c_str(), {id}).toDouble();
    };
    const double przyMarzy = 1 + col("marza") / 100;
    const std::pair<const char*, double> stored[] = {
        {"Cena zakupu netto", col("brutto") / 1.23},
        {"Cena zakupu brutto", col("brutto")},
        {"Cena sprzedaży netto", col("brutto") / 1.23 * przyMarzy},
        {"Cena sprzedaży brutto", col("brutto") * przyMarzy},
        {"Cena eksportowa netto", col("brutto_export") / 1.23},
        {"Cena eksportowa brutto", col("brutto_export")},
        {"Stan", col("stan")},
    };
    if (id <= 0) return std::nullopt;
    for (const auto& [name, value] : stored)
      if (field == Utf8(name)) return value;
    return std::nullopt;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 7);
}

// "Cena netto sprzedaży" given 1e308 and left with Tab: refused in its box,
// as typed, with the focus back in it; never a sale price of 0,00 and a
// markup of -100 that "Zapisz" would store.
TEST_F(TypedGoodsNumbers, ASalePriceNoAmountHoldsIsRefusedOnTab) {
  const qint64 before = Goods();
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  TypeGood(e);
  TypeInto(e.poleWaluta[2], QStringLiteral("1e308"));
  EXPECT_EQ(e.poleWaluta[2]->Text(), QStringLiteral("1e308"));
  vb::MsgBoxCapture boxes;
  userinput::Tab();
  QApplication::processEvents();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Pole „Cena sprzedaży netto” nie jest liczbą od")))
      << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(e.poleWaluta[2]->hasFocus());
  EXPECT_EQ(e.poleWaluta[2]->Text(), QStringLiteral("1e308"));
  // What follows from the refused price shows nothing: never the figures
  // of "1e3", the last part typed that a price holds ("Narzut (%):
  // 6566,67", a gross of 1 230,00), nor those of a 0.
  EXPECT_EQ(e.poleWaluta[3]->text(), QString());
  EXPECT_EQ(e.poleMarza->text(), QString());
  userinput::Click(e.ButtonSave);
  EXPECT_EQ(boxes.Calls().size(), 2);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Pole „Cena sprzedaży netto” nie jest liczbą od")))
      << boxes.LastPrompt().toStdString();
  // The message box of that refusal takes the window's activation: the box
  // it leaves is no box left by the user, and says nothing a second time.
  QWidget messageBox;
  messageBox.show();
  messageBox.activateWindow();
  QApplication::processEvents();
  e.activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(boxes.Calls().size(), 2);
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(Goods(), before);
}

// "Ustaw narzut" over a new good's purchase price of 10, and the discount
// dialog of a good, given the table of typed numbers
// (support/numberboxes.h): the markup is the editor's, the discount the
// stored one.
TEST_F(TypedGoodsNumbers, TheMarkupAndTheDiscountDialogs) {
  std::list<std::unique_ptr<TowarUslugi>> editors;
  numberboxes::Window markup;
  markup.open = [&] {
    TowarUslugi& e = *editors.emplace_back(std::make_unique<TowarUslugi>(1));
    e.PrepareNew(QString::number(magazyn_), 1);
    TypeGood(e);
    auto dialog = std::make_unique<TowarUslugi_marza>(&e);
    dialog->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(dialog));
  };
  markup.save = [](QWidget& w) { userinput::Click(static_cast<TowarUslugi_marza&>(w).ButtonOK); };
  markup.snapshot = [&](QWidget&) { return editors.back()->poleMarza->text(); };
  markup.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  markup.stored = [&](QWidget&, NumberBox&) -> std::optional<double> {
    return vb::CDbl(editors.back()->poleMarza->text());
  };
  EXPECT_EQ(numberboxes::RunTable(markup), 1);

  const qint64 alfa = AddKontrahent("Alfa");
  KontrahenciMiniHook = [&](bool) { return KontrahenciMiniResult{QString::number(alfa), "Alfa"}; };
  std::unique_ptr<TowarUslugi> owner;
  numberboxes::Window window;
  window.open = [&] {
    // A good of its own for each discount, so that none meets another.
    const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
    owner = std::make_unique<TowarUslugi>(1);
    owner->GetInfo(QString::number(good));
    auto r = std::make_unique<TowarUslugi_rabaty>(owner.get());
    r->Editor = owner.get();
    r->PrepareNew(QString::number(good));
    r->show();
    QApplication::processEvents();
    userinput::Click(r->ButtonSelect);
    return std::unique_ptr<QWidget>(std::move(r));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<TowarUslugi_rabaty&>(w).ButtonOK); };
  window.snapshot = [](QWidget&) { return Scalar("SELECT COUNT(*) FROM towar_rabaty").toString(); };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [](QWidget&, NumberBox& box) -> std::optional<double> {
    if (box.FieldName() != QStringLiteral("Rabat")) return std::nullopt;
    return Scalar("SELECT procent FROM towar_rabaty ORDER BY id DESC LIMIT 1").toDouble();
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
}

}  // namespace
