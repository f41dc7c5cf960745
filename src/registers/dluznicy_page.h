#pragma once
// The debtors page of the main window (section "dluznicy"): the kind of
// debt in DluznicyRodzaj (0 our customers' debts, 1 our own), one card per
// debtor in DluznicyList, largest debt first, the debtor's address, totals
// and overdue invoices in the side pane, and the count and total debt in
// the status bar. From here the debtor window opens, a blank payment demand
// or interest note starts, and the debtors report prints. The page computes
// everything from the invoices at each load and writes nothing.
#include <QDateTime>
#include <QObject>

class Panel;

class DluznicyPage : public QObject {
  Q_OBJECT
 public:
  explicit DluznicyPage(Panel& panel);
  // The page object of the main window, made on first use.
  static DluznicyPage& Of(Panel& panel);

  Panel& P;
  // The total debt of the listed debtors, in złoty.
  double DluznicySuma = 0;

  // The moment the overdue test is made at: now, or the fixed moment the
  // tests set.
  static inline QDateTime FixedNow;
  static QDateTime Now();

  // 0 while the combo shows its first entry, else 1.
  int Rodzaj() const;

  void Dluznicy_Get();
  void Dluznicy_SetStatus();
  void Dluznicy_ShowDetail();
  void Dluznicy_SetRodzaj();
  void Dluznicy_Edit();
  void Dluznicy_PrintOne();
  void Dluznicy_PrintAll();
  void Dluznicy_NewWezwanie();
  void Dluznicy_NewNota();

 private:
  // The kind the cards were last read for (-1: none yet).
  int loadedRodzaj_ = -1;
};

// Sets the debtors page's hooks and commands, and the refills of the
// debtor window that the invoice and contractor editors call.
void InstallDluznicy();
