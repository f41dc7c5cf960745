#pragma once
// The invoice section of the main window ("Faktury VAT"): its title bar with
// the kind options and the period, its list, its section menu and the
// reports' popup, its toolbar keys and their rules, and what it restores at
// the load and keeps at the close. The list's routines (load, marks,
// preview, go-to, commands) are in faktury_page.*; InstallFakturyPage()
// installs the page.
#include <QDate>
#include <array>
#include <memory>

#include "controls/selectperiod.h"
#include "mainwindow/sectionpage.h"

class BlueCommand;
class ListView;
class PageTitleBar;
class Panel;
class QLabel;
class QMenu;
class QRadioButton;

class InvoicesPage final : public SectionPage {
 public:
  InvoicesPage();
  ~InvoicesPage() override;

  // The invoice page of the window, or null when it is not installed.
  static InvoicesPage* Of(const Panel& panel);

  SectionInfo Section() const override;
  unsigned Kinds() const override;
  void Build(Panel& panel, QWidget* page) override;
  void Load(Panel& panel, const QDate& today) override;
  void KeepChoices(Panel& panel) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  void WriteSidePane(Panel& panel) override;
  void Resize(Panel& panel, float width, float height) override;
  QMenu* Menu(const Panel& panel) const override;
  // The window's room test was drawn for this page's title bar.
  float RoomTitleHeight(const Panel& panel) const override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // The kind option chosen: 0 sale, 1 purchase, 2 pro-forma.
  int Kind() const;

  // ---- Controls ----
  PageTitleBar* FakturyTitle = nullptr;
  std::array<QRadioButton*, 3> FakturyRodzajCheck{};
  QLabel* Faktury_Data_All = nullptr;
  BlueCommand* Faktury_Data_Show = nullptr;
  ListView* Faktury_Lista = nullptr;
  // The section menu (also the list's popup) and the reports' popup of the
  // toolbar key "raporty".
  QMenu* FakturyMnu = nullptr;
  QMenu* mnuFakturyRaporty = nullptr;

  // The period filter of the list, kept while the main window is open.
  Okres Faktury_Okres;

 private:
  // Restores the kind chosen at the last close (faktury_visible).
  void RestoreInvoiceKind(Panel& panel);
};
