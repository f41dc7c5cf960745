#pragma once
// The start page "Kolvane", the first section of the main window: the
// firm's data, the plans of today and tomorrow, the sales chart and the
// invoice counts rendered into a browser (settings/startpage.h makes the
// blocks), with its quick menu. Its links arrive as anchors and are
// dispatched here; nothing on the page runs a script.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>

#include "mainwindow/sectionpage.h"

class QMenu;
class QTextBrowser;
class QTextDocument;
class QTextTable;

class StartPage final : public SectionPage {
 public:
  // The start page of the window, or null when none is installed.
  static StartPage* Of(const Panel& panel);

  SectionInfo Section() const override;
  // The firm's blocks, the plans and the invoice counts: no contractor and
  // no goods.
  unsigned Kinds() const override;
  void Build(Panel& panel, QWidget* page) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  void WriteSidePane(Panel& panel) override;
  void Resize(Panel& panel, float width, float height) override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;

  // Loads the page: its pictures, its links wired, every block filled and
  // the sales chart computed (at its first show, as the window loads).
  void MainInfo_Navigate(Panel& panel);
  // Refills its blocks ("dane", "terminy", "faktury", "all") and draws the
  // page again.
  void MainInfo_Text(const QString& element);
  // Recomputes the sales chart.
  void MainInfo_Percents();
  // A link of the start page: "quick", "sell_percents_refresh", "term:<id>"
  // or "firm:<element>".
  void MainInfo_Click(Panel& panel, const QString& command);

  QTextBrowser* MainInfo = nullptr;
  // The quick menu its "quick" link pops up.
  QMenu* QuickMnu = nullptr;
  // What the start page shows: element contents and picture heights.
  QHash<QString, QString> MainInfoElements;
  QHash<QString, int> MainInfoHeights;
  // Armed for the next midnight, as the status bar's date: the blocks of a
  // day (today's and tomorrow's plans, this month's and last month's
  // counts) and the year's chart turn with the clock while the page is
  // shown; hidden, they turn at its next show.
  QTimer DayCheck;

  // Refills the blocks of a day and the chart of a year when the program's
  // clock has moved past the day they were filled on; true when it did.
  bool FollowTheClock();

 private:
  // Draws the page from its elements: the whole page at first, later only
  // the blocks that changed (the browser would lay every block out anew).
  void MainInfo_Render();
  // Refills the blocks named, without drawing.
  void FillBlocks(bool dane, bool terminy, bool faktury);
  // Replaces in the shown plans block `shown` only the rows of plans that
  // differ from those shown, for the block's new `body`; false (nothing
  // changed) when the days' numbers of plans or the block's shape differ.
  bool ReplacePlanRows(QTextDocument& document, QTextTable* shown, const QString& body);
  bool navigated_ = false;
  QDate filledDay_;                          // the day the plans and the counts were filled for
  int chartYear_ = 0;                        // the year of the sales chart
  QStringList renderedBlocks_;               // the bodies of the blocks shown
  std::array<QStringList, 2> planRows_;      // today's and tomorrow's plans read last, as rows
  std::array<QStringList, 2> renderedRows_;  // the rows shown
};

// Installs the start page into every main window made from now on.
void InstallStartPage();
