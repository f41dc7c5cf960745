// The status bar speaks of the page the main window shows: the invoice list
// refreshed behind another page (a serial run from the contractors) leaves
// that page's status alone; new contractors are counted at once. What a save
// changed reaches the shown start page without a restart.
#include <QLineEdit>
#include <QTreeWidgetItem>

#include "app/modules.h"
#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_serial.h"
#include "invoices/faktury_szablony.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci.h"
#include "settings/start_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/userinput.h"

using panelfixture::PanelTest;

namespace {

// Shows the section whose page is `page`; false when none shows it.
bool ShowPage(Panel& p, Page page) {
  for (int i = 1; i <= p.MenuList->Count(); ++i) {
    p.MenuList->Item(i)->SetSelected(true);
    p.ShowSection(i);
    QCoreApplication::processEvents();
    if (p.PageShown(page)) return true;
  }
  return false;
}

TEST_F(PanelTest, TheInvoiceListRefreshedBehindAnotherPageLeavesItsStatus) {
  PageHooks = PanelPageHooks{};
  InstallModules();
  Panel& p = Open();

  const struct {
    Page page;
    QString prefix;
  } cases[] = {{Page::Kontrahenci, QStringLiteral("Kontrahenci: ")},
               {Page::Towar, QStringLiteral("Usługi: ")}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ShowPage(p, c.page));
    const QString before = p.StatusText(1);
    ASSERT_TRUE(before.startsWith(c.prefix)) << before.toStdString();
    Faktury_Get(p);
    EXPECT_EQ(p.StatusText(1), before);
  }
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

// The serial run is started from the templates window over the start page,
// which stays shown: its counts follow at once.
TEST_F(PanelTest, ASerialRunIsCountedOnTheShownStartPage) {
  PageHooks = PanelPageHooks{};
  InstallModules();
  Panel& p = Open();
  ASSERT_TRUE(p.PageShown(Page::Start));
  ASSERT_EQ(StartPage::Of(p)->MainInfoElements.value(QStringLiteral("bilans_faktury_month_sprzedaz_2")),
            QStringLiteral("0"));
  db::Database& d = *CurrentDatabase;
  const qint64 szablon = fakturyfixture::Invoice(d, QString(), 0, false, true, -1);
  d.Execute(QStringLiteral("UPDATE faktury SET szablon_nazwa = 'Abonament' WHERE id = ?"), {szablon});
  fakturyfixture::Line(d, szablon, QStringLiteral("Abonament"), QVariant(), 2, QStringLiteral("12,30"),
                       QStringLiteral("23"));
  QStringList kontrahenci;
  for (const char* name : {"Alfa", "Beta"}) {
    d.Execute(QStringLiteral("INSERT INTO kontrahenci (nazwisko, ulica) VALUES (?, 'Polna 1')"),
              {QString::fromLatin1(name)});
    kontrahenci << QString::number(d.LastInsertId());
  }
  ModalCapture modal;
  modal.Answer("Faktury_szablony", [](QDialog& dialog) {
    auto& w = static_cast<Faktury_szablony&>(dialog);
    ASSERT_GE(w.List->Count(), 1);
    userinput::Click(w.ButtonOK);
  });
  modal.Answer("Faktury_serial", [](QDialog& dialog) {
    auto& serial = static_cast<Faktury_serial&>(dialog);
    vb::MsgBoxCapture boxes;
    userinput::Click(serial.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Tworzenie dokumentów (2) przebiegło pomyślnie!"));
  });
  ShowFakturySzablony(&p, kontrahenci);
  ASSERT_EQ(modal.Shown(), QStringList({"Faktury_szablony", "Faktury_serial"}));
  EXPECT_EQ(StartPage::Of(p)->MainInfoElements.value(QStringLiteral("bilans_faktury_month_sprzedaz_2")),
            QStringLiteral("2"));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Witaj w Kolvane"));
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

// New contractors saved from their page: each row is added to the list and
// the status bar counts the list as it is, without a folder click.
TEST_F(PanelTest, TheContractorsStatusCountsNewContractors) {
  PageHooks = PanelPageHooks{};
  InstallModules();
  Panel& p = Open();
  CurrentDatabase->Execute(
      QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)"));
  ASSERT_TRUE(ShowPage(p, Page::Kontrahenci));
  QTreeWidgetItem* folder = p.KatMain->Nodes().Item(QStringLiteral("ID=40000"));
  ASSERT_TRUE(folder);
  p.KatMain->SetSelectedItem(folder);
  p.KatMain_NodeClick(folder);
  ASSERT_EQ(p.Kontrahenci_Lista->Count(), 0);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 0"));
  for (const char* name : {"Alfa", "Beta", "Gamma"}) {
    ModalCapture modal;
    modal.Answer("Kontrahenci", [name](QDialog& dialog) {
      auto& editor = static_cast<Kontrahenci&>(dialog);
      userinput::Click(editor.poleTxt[0]);
      userinput::Type(QString::fromLatin1(name));
      userinput::Click(editor.ButtonSave);
    });
    p.MenuEntry(QStringLiteral("KontrahenciMnuNew"))->trigger();
    ASSERT_EQ(modal.Shown(), QStringList{"Kontrahenci"});
  }
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 3);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 3"));

  // The next page writes its own status.
  ASSERT_TRUE(ShowPage(p, Page::Start));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Witaj w Kolvane"));
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

}  // namespace
