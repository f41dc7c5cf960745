#pragma once
// One section of the main window as the window drives it. Every section
// page and the start page implement it; the main window holds one per
// page and calls nothing else of a page on its own.
//
// The status bar's panels 1 and 2 and the side pane are shared by every
// page; only the page that is shown writes them, from its own state: when it
// is shown, and whenever its state changes while it is shown. A page that is
// hidden never writes them (Panel::SetStatusText refuses it).
//
// Changes reach a page through the change notices (shared/changes.h): a
// notice of the page's Kinds arriving while the page is shown is handed to
// Changed at once; one arriving while it is hidden makes the page stale, and
// its next Show reloads it.
#include "shared/changes.h"

class Panel;
enum class Page : int;

class SectionPage {
 public:
  virtual ~SectionPage() = default;
  // Which stacked page (dane(n)) the section shows.
  virtual Page Place() const = 0;
  // The kinds of change (Change::Kind) after which the page's list is stale:
  // those of every table its load, status and side pane read (a test over
  // every page holds it to that, tests/app/page_reads_test.cpp).
  virtual unsigned Kinds() const = 0;
  // The section's own work when it becomes the shown page: toolbar keys,
  // menu, and the reload of its list when `stale` (each page keeps its own
  // rule). A page not loaded since the login is stale; one shown again with
  // no notice of its kinds meanwhile reads nothing.
  virtual void Show(Panel& panel, bool stale) = 0;
  // A notice of the page's kinds while it is shown: reload what it shows.
  virtual void Changed(Panel& panel, const ChangeNotice& notice) = 0;
  // Status-bar panels 1 and 2 from the page's own state.
  virtual void WriteStatus(Panel& panel) = 0;
  // The side pane's contents from the page's own state (nothing for a
  // page whose side pane fills itself).
  virtual void WriteSidePane(Panel& panel) = 0;
};
