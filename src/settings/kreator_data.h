#pragma once
// The data work of the first-settings wizard "Kreator ustawień głównych":
// its starting values, the checks of its steps and the one save of every
// step. No window.
#include <QString>
#include <QStringList>
#include <array>

#include "platform/db.h"
#include "shared/firmakonta.h"
#include "shared/recordmark.h"

namespace kreator {

struct KreatorData {
  // The boxes poleTxt(0) to poleTxt(14): company name, street, postal code,
  // town, place of issue, NIP, REGON, account number, bank, telephone,
  // mobile, e-mail, web address, the default invoice text, the person.
  std::array<QString, 15> pole;
  bool pieczatka = true;
  QString wzor;  // the numbering pattern
  bool autoChanges = true;
  int wyborTab = 0;                    // 0 "magazyn", 1 "usługi"
  std::array<QString, 3> fakAddTexts;  // stamp, company data, contractor data
  int magazynWgCen = 0;                // 0 "netto", 1 "brutto"
  bool walutaAuto = false;
  bool walutaCalc = false;
};

// The values the wizard opens with.
KreatorData KreatorStart();

// The thirteen ready-made patterns, in the program's Polish order.
QStringList KreatorPatterns();

// The box a step (0 to 4) stops at: the index of its first empty box,
// kPatternBox for an empty pattern, -1 when the step passes.
inline constexpr int kPatternBox = 100;
int FirstEmptyBox(const KreatorData& data, int step);

// Writes every step in one transaction: the company row (the bank account
// included), the options (both routes), the warehouse pattern, one more
// person and the wizard's bank account in place of the accounts `konta`
// read when the wizard opened: the first read row takes it, the others read
// are removed, by row against the read, so an account another instance
// added since stays, and one it changed or removed since refuses the save
// (db::Error errChangedMeanwhile, recordmark::kDataChanged).
// On any failure nothing is stored and db::Error goes to the caller. The
// options cache is not touched: see KreatorAfterCommit.
void SaveKreator(db::Database& db, const KreatorData& data, const firma::KontaOdczyt& konta);
// After the commit: the options cache reads every option again (should
// that fail, it takes at least the three block texts).
void KreatorAfterCommit(const KreatorData& data);

// The message shown when the wizard has stored everything.
QString KreatorClosingMessage();

}  // namespace kreator
