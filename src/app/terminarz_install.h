#pragma once
// The scheduler page in the main window: its page object over the day
// planner, the month calendar and the preview, the page's hooks and its
// view commands, the plan commands, the reminder and overdue checks and
// day printing.

class Panel;
class TerminarzPage;

void InstallTerminarz();
// The page object of the main window, made on first use.
TerminarzPage& TerminarzPageOf(Panel& panel);
