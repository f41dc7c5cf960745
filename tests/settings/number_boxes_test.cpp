// Every number box of the settings dialog (the document counters of
// "Faktury VAT", "Magazyn" and "Zlecenia / zestawienia") given the table of
// typed numbers (support/numberboxes.h) in the shown dialog: a counter is a
// whole number from 0 to 2 147 483 647, so 1e308, 1e20, 1e-320, 12,50 and
// "1,2,3" are refused naming the box, its page shown, and nothing is
// stored (never 0, a rounded number or the text typed); 12 is stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "mainwindow/panel_fixture.h"
#include "platform/db.h"
#include "settings/opcje.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

class SettingsNumberBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    panelfixture::Login(panelfixture::CreateFirm(QStringLiteral("Firma Testowa")));
    CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Gdańsk'");
    AppOptions = std::make_unique<clsOptions>();
    AmountFormat = QStringLiteral("0.00");
  }
  void TearDown() override {
    AppOptions.reset();
    CloseDatabase();
  }
  static QString Text(const QString& sql) { return NzStr(CurrentDatabase->Scalar(sql)); }
};

// Where each counter is stored.
QString StoredText(const QString& field) {
  const auto option = [](const char* name) {
    return QStringLiteral("SELECT wartosc FROM options WHERE nazwa = '%1'").arg(QLatin1String(name));
  };
  const auto warehouse = [](int kind) {
    return QStringLiteral(
               "SELECT numer FROM magazyn_dokumenty_numery WHERE rodzaj = %1 ORDER BY rowid LIMIT 1")
        .arg(kind);
  };
  const std::pair<const char*, QString> places[] = {
      {"Numer ostatniej faktury", QStringLiteral("SELECT numer FROM faktury_opcje ORDER BY rowid LIMIT 1")},
      {"Numer ostatniej korekty faktury",
       QStringLiteral("SELECT korekta_numer FROM faktury_opcje ORDER BY rowid LIMIT 1")},
      {"Numer ostatniej faktury proforma", option("proforma_numer")},
      {"Numer ostatniego zlecenia", option("zlecenia_numer")},
      {"Numer ostatniego zestawienia", option("zestawienia_numer")},
      {"Numer ostatniego zamówienia", option("zamowienia_numer")},
      {"Ostatni dok. WZ (wydanie na zewnątrz)", warehouse(0)},
      {"Ostatni dok. PZ (przychód z zewnątrz)", warehouse(1)},
      {"Ostatni dok. ZZ (zwrot zewnętrzny)", warehouse(2)},
      {"Ostatni dok. RW (rozchód wewnętrzny)", warehouse(3)},
      {"Ostatni dok. KR (korekta)", warehouse(4)},
  };
  for (const auto& [name, sql] : places)
    if (field == QString::fromUtf8(name)) return sql;
  return QString();
}

TEST_F(SettingsNumberBoxes, TheDocumentCounters) {
  numberboxes::Window window;
  window.open = [] {
    auto w = std::make_unique<Opcje>();
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  // The box's page, chosen in the tree as a user chooses it.
  window.prepare = [](QWidget& shown, NumberBox& box) {
    auto& w = static_cast<Opcje&>(shown);
    for (QTreeWidgetItemIterator it(w.treeKat); *it; ++it) {
      const int page = Opcje::PageIndex((*it)->data(0, Qt::UserRole).toString());
      if (!w.Dane[size_t(page)]->isAncestorOf(&box)) continue;
      const QPoint place = w.treeKat->viewport()->mapTo(&w, w.treeKat->visualItemRect(*it).center());
      userinput::ClickAt(&w, place);
      return;
    }
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Opcje&>(w).ButtonSave); };
  window.snapshot = [](QWidget&) {
    QStringList texts;
    for (const char* field :
         {"Numer ostatniej faktury", "Numer ostatniej korekty faktury", "Numer ostatniej faktury proforma",
          "Numer ostatniego zlecenia", "Numer ostatniego zestawienia", "Numer ostatniego zamówienia"})
      texts << Text(StoredText(QString::fromUtf8(field)));
    texts << Text(
        QStringLiteral("SELECT group_concat(rodzaj || '=' || numer) FROM magazyn_dokumenty_numery"));
    return texts.join(QLatin1Char('|'));
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [](QWidget&, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    const QString sql = StoredText(field);
    if (sql.isEmpty()) return std::nullopt;
    const QString text = Text(sql);
    // Stored as the whole number read ("0" for -0), not as typed around it.
    EXPECT_EQ(text, QString::number(text.toLongLong())) << field.toStdString();
    return text.toDouble();
  };
  EXPECT_EQ(numberboxes::RunTable(window), 11);

  // The message names the box; an empty box stores what it always has.
  auto shown = window.open();
  auto& w = static_cast<Opcje&>(*shown);
  window.prepare(w, *w.KorektyNumerNow);
  userinput::Click(w.KorektyNumerNow);
  userinput::Retype(QStringLiteral("1,5"));
  window.prepare(w, *w.ZleceniaNumer[0]);
  userinput::Click(w.ZleceniaNumer[0]);
  userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
  userinput::Key(Qt::Key_Delete);
  EXPECT_EQ(w.ZleceniaNumer[0]->text(), QString());
  vb::MsgBoxCapture boxes;
  userinput::Click(w.ButtonSave);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(
      QStringLiteral("Pole „Numer ostatniej korekty faktury” nie jest liczbą całkowitą od 0 do")));
  EXPECT_TRUE(w.KorektyNumerNow->isVisible());
  EXPECT_TRUE(w.KorektyNumerNow->hasFocus());
  userinput::Retype(QStringLiteral("7"));
  userinput::Click(w.ButtonSave);
  EXPECT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Text(StoredText(QStringLiteral("Numer ostatniej korekty faktury"))), QStringLiteral("7"));
  EXPECT_EQ(Text(StoredText(QStringLiteral("Numer ostatniego zlecenia"))), QString());
}

}  // namespace
