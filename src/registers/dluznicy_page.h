#pragma once
// The debtors page of the main window (section "dluznicy"): the kind of
// debt in DluznicyRodzaj (0 our customers' debts, 1 our own), one card per
// debtor in DluznicyList, largest debt first, the debtor's address, totals
// and overdue invoices in the side pane, and the count and total debt in
// the status bar. From here the debtor window opens, a blank payment demand
// or interest note starts, and the debtors report prints. The page computes
// everything from the invoices at each load and writes nothing.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

#include "mainwindow/sectionpage.h"
#include "registers/dluznicy_data.h"

class DluznicyList;
class Panel;
class QComboBox;
class QMenu;

class DluznicyPage final : public SectionPage {
 public:
  // The page of the main window, or null when it is not installed.
  static DluznicyPage* Of(const Panel& panel);

  // ---- The section ----
  SectionInfo Section() const override;
  unsigned Kinds() const override;
  void Build(Panel& panel, QWidget* page) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  void WriteSidePane(Panel& panel) override;
  void Resize(Panel& panel, float width, float height) override;
  QMenu* Menu(const Panel& panel) const override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // ---- Its controls and menus ----
  QComboBox* DluznicyRodzaj = nullptr;
  class DluznicyList* DluznicyList = nullptr;
  // The section menu, and its submenu "Nowy dokument" that the toolbar's
  // "new" key pops up.
  QMenu* DluznicyMnu = nullptr;
  QMenu* DluznicyMnuNew = nullptr;

  // The total debt of the listed debtors, in złoty.
  double DluznicySuma = 0;

  // The moment the overdue test is made at: now, or the fixed moment the
  // tests set.
  static inline QDateTime FixedNow;
  static QDateTime Now();

  // 0 while the combo shows its first entry, else 1.
  int Rodzaj() const;

  // ---- Its routines ----
  void Dluznicy_Get(Panel& panel);
  void Dluznicy_SetStatus(Panel& panel);
  void Dluznicy_ShowDetail(Panel& panel);
  void Dluznicy_SetRodzaj(Panel& panel);
  void Dluznicy_Edit(Panel& panel);
  void Dluznicy_PrintOne(Panel& panel);
  void Dluznicy_PrintAll(Panel& panel);
  void Dluznicy_NewWezwanie(Panel& panel);
  void Dluznicy_NewNota(Panel& panel);

 private:
  // The cards written from `rows` (in their order), keeping the user's
  // place when `keep`.
  void ShowCards(Panel& panel, const QList<dluznicy::Dluznik>& rows, bool keep);
  // The contractors whose cards a notice may change, into `ids`; false when
  // they cannot be named (too many rows, a table the sums depend on beside
  // the invoices, lines or payments deleted with no invoice named).
  bool NamedContractors(const ChangeNotice& notice, QSet<qint64>& ids) const;
  // Reads again the cards of the contractors `ids` alone; false when the
  // cards must all be read (none yet, another kind or day).
  bool ReadCardsOf(Panel& panel, const QSet<qint64>& ids);
  // The kind the cards were last read for (-1: none yet), and the day.
  int loadedRodzaj_ = -1;
  QDate loadedDay_;
  // The debtors the cards show, in their order, and the contractor each
  // overdue invoice counted is of.
  QList<dluznicy::Dluznik> shown_;
  QHash<qint64, qint64> ownerOf_;
  // What the notices heard while the page was hidden name: the
  // contractors, or all of them.
  QSet<qint64> pending_;
  bool pendingAll_ = false;
  // The listener's context: it ends with the page, not with its widgets.
  std::unique_ptr<QObject> listening_;
};

// Installs the debtors page into the main window and sets its commands.
void InstallDluznicy();
