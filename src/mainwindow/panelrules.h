#pragma once
// The data rules of the main window, callable without the window: what the
// start-up reads from the firm's settings and update.ini, the sections and
// their pages, the window layout's arithmetic and what the close writes back.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// ---- Sections ----------------------------------------------------------------

enum class SidePane { Links, Flex, Tree, Preview };

// The pages of the main window, by their place in its page array dane.
// Unused belongs to no section and is never shown.
enum class Page : int {
  Start = 0,
  Faktury = 1,
  Terminarz = 2,
  Kontrahenci = 3,
  Towar = 4,
  Kasa = 5,
  Unused = 6,
  Dluznicy = 7,
  Zamowienia = 8,
  Poczta = 9,
};

// The key of SetButtonsEnabled for a page: its place plus one.
constexpr int ButtonsKey(Page page) { return int(page) + 1; }

struct SectionInfo {
  QString key;
  QString caption;
  Page page;
  int picture;          // 1-based picture of the section list's images
  QString toolbarKeys;  // ";"-joined; empty where the page sets its own
  SidePane pane;
};

// The sections of the pages installed, in the order of the section list.
const QList<SectionInfo>& Sections();
// Page of a section key; the start page's place for any key that is no
// section.
inline Page PageOfSection(const QString& key) {
  for (const SectionInfo& section : Sections())
    if (section.key == key) return section.page;
  return Page::Start;
}

// ---- Start-up -----------------------------------------------------------------

// "0.00", or "0.000" when the firm chose three decimals (dokladnosc true).
QString AmountFormatFor(const QVariant& dokladnosc);

struct CompanyStartValues {
  bool found = false;
  QString amountFormat;
  QString inneOpcje;
};
// The amount format and settings text of the firm's row of CurrentDatabase;
// found false when there is none. A Null settings text reads as an empty
// text.
CompanyStartValues ReadCompanyStartValues();

// A page kind (0, 1 or 2) from stored text; anything else (missing,
// not numeric, out of range) gives 0.
int KindFromStoredText(const QString& text);

// Whether the automatic update check is due today, from the texts of the
// keys "how" (interval in days) and "last" (date of the last check) of
// update.ini. A missing or non-numeric interval is 0 (off); a "last" that is
// no date counts as never checked, so the check is due.
bool UpdateCheckDue(const QString& how, const QString& last, const QDate& today);

// The date part of a stored date text; an invalid date when it holds none.
QDate StoredDate(const QString& text);

// Whether the currency-rate offer may be made: not when the last download
// was today, nor when it was on a Friday and today is Saturday or Sunday.
// An unknown last date lets the offer through.
bool CurrencyReminderDue(const QDate& lastDownload, const QDate& today);

// The third status-bar panel: weekday name, ", " and "d mmmm yyyy".
QString StatusDateText(const QDate& today);

// How long, from `now`, until the status bar's date is read again: until
// the next midnight (a moment past it, so that the reading falls in the new
// day), at most an hour, so that a clock set by hand or a machine woken from
// sleep shows the right day within the hour; never less than a second.
int MsecsToStatusDateCheck(const QDateTime& now);

// ---- Window layout --------------------------------------------------------------

struct WindowLayoutInput {
  float innerWidth = 0;  // twips
  float innerHeight = 0;
  float statusHeight = 300;
  float menuTop = 1200;
  float menuHeight = 0;
  float pageLeft = 3400;
  float pageTop = 1200;
  float titleHeight = 975;  // the invoice page's title bar
};

struct WindowLayoutResult {
  bool menuVisible = false;
  float paneTop = 0;
  float paneHeight = 0;
  bool room = false;
  float pageWidth = 0;  // meaningful only with room
  float pageHeight = 0;
};

WindowLayoutResult ComputeWindowLayout(const WindowLayoutInput& in);

// Rows of month blocks the scheduler's calendar gets for a page height.
int CalendarRows(float pageInnerHeight, float rowHeightPixels, double twipsPerPixelY);

// ---- Close ----------------------------------------------------------------------

// The database side of the close, in one transaction: the pages' own
// choices (`pagesKeep`, which may write into the settings text or rows of
// their own), the contacts list's sort, and the settings text into the
// company row. Each step that fails is skipped and the others still run.
void SavePanelClose(const std::function<void()>& pagesKeep = {});
