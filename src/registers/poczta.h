#pragma once
// The post section of the main window: the labels list ("Etykiety": its
// additions from the pickers, the other pages and the dispatch books, and its
// printing on label sheets) and the dispatch books page ("Potwierdzenia
// nadania": new, edit, delete, duplicate, print, recipients to labels).
// The section's page, its lists and menu, is PostPage (poczta_section.h);
// InstallPoczta() installs it and registers the commands of its menu and of
// the other pages' labels entries.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "controls/dcstyles.h"

class ListView;
class Panel;

// ---- Labels ----
// The post page's toolbar keys of a labels node run these. The labels list
// they fill and read is the post page's: with no post page installed there
// is none, and nothing is added or printed.

// Adds records picked in the picker of the selected labels node.
void Etykiety_Add(Panel& panel);
// "Elementy: " and the row count in the status bar; its second panel emptied.
void Etykiety_SetStatus(Panel& panel);
// Prints the labels list on label sheets with the sheet settings; asks for
// the settings while one of them is missing.
void EtykietyPrint(Panel& panel);

// What the label printout is handed, in its order.
struct EtykietyZadanie {
  int rows = 0, cols = 0;
  float left = 0, right = 0, top = 0, bottom = 0;
  QString kind;     // "etykiety_kontrahenci" or "etykiety_towar"
  QStringList ids;  // the rows' ids, top to bottom
  QString where;    // the marked cells
  QString uklad;    // the layout text
  StdFont font;
};
// The request for the list and the label properties of the main window.
EtykietyZadanie EtykietyRequest(Panel& panel);

// The labels entries of the other pages: the selected rows, from the last to
// the first, added to the labels node of their kind, with the post section
// shown.
void FakturyMnuEtykiety_Click(Panel& panel);
void TowarMnuEtykiety_Click(Panel& panel);
void KontrahenciEtykiety(Panel& panel, const QList<qint64>& ids);

// ---- Dispatch books ----

class PocztaPage : public QObject {
  Q_OBJECT
 public:
  explicit PocztaPage(Panel& panel);
  // The page object of the main window, made on first use.
  static PocztaPage& Of(Panel& panel);

  Panel& P;

  // The post page's dispatch books list; null with no post page installed.
  ListView* Books() const;
  // The selected book's id; 0 without a selected row.
  qint64 SelectedBook() const;

  void PocztaPotwMnuNew_Click();
  void PocztaPotwMnuEdit_Click();
  void PocztaPotwMnuDel_Click();
  void PocztaPotwMnuDuplicate_Click();
  void PocztaPotwMnuPrint_Click();
  void PocztaPotwMnuEtykiety_Click();
};

// Installs the post page and registers the post section's commands.
void InstallPoczta();
