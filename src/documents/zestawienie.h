#pragma once
// "Zestawienie materiałowo-czynnościowe": the editor of one statement of a
// service order (table zestawienia) with its goods lines (zestawienia_pola)
// and man-hours. Made with poleId empty it prepares a new statement (the
// proposed number, "Drukuj zestawienie" ticked); OpenZestawienie
// fills a stored one through Fill. The save stores everything in one
// transaction (zestawienie_data.h); only after the commit come the
// printout, the list row and the close. A failed save shows the error and
// keeps the window with its input.
#include <QList>
#include <QString>
#include <array>

#include "documents/okno_edytora.h"
#include "documents/zestawienie_data.h"
#include "shared/waluta.h"

class Panel;
class PriceEdit;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ZamowieniaPage;

class Zestawienie : public OknoEdytoraLinii {
  Q_OBJECT
 public:
  // `poleId` is the stored statement's id as text, "" for a new one;
  // `poleIdZlecenie` the service order a new statement is made from. The
  // window loads for them at once.
  Zestawienie(const QString& poleId, const QString& poleIdZlecenie, Panel* panel);

  // Shows a stored statement: every field and its lines.
  void Fill(const zestawienia::Zestawienie& stored, const QList<zestawienia::Linia>& linie);

  const QString poleIdZlecenie;
  QString hidePolaJm;
  // The currency of the shared contract: set by the openers, never stored
  // or shown.
  WalutaDokumentu Waluta;

  // 0 number, 1 hours, 2 subject, 6 kind of work (single-line).
  std::array<QLineEdit*, 7> poletxt{};
  // 3 additional information, 4 ordered work, 5 work done (multi-line).
  std::array<QPlainTextEdit*, 7> poletxtMemo{};
  QDateEdit* poleData = nullptr;
  QCheckBox* Check1 = nullptr;
  std::array<PriceEdit*, 1> poleWaluta{};
  QCheckBox* polePrint = nullptr;
  QPushButton* ButtonSelect = nullptr;
  std::array<QLabel*, 10> opis{};
  std::array<QFrame*, 1> DblLine{};

  void ButtonOK_Click() override;
  void ButtonSelect_Click();
  void Check1_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildOgolne(QWidget* tab);
  void BuildCzynnosci(QWidget* tab);
  void Form_Load();
  zestawienia::Zestawienie Document(double godziny) const;
  LinieGrid::Edycja EdycjaLinii() const override;
  QString& JednostkaLinii() override { return hidePolaJm; }
  NumberBox* godziny_ = nullptr;  // poletxt(1)
};

// The statement made from the service order selected on the orders page
// (command ZleceniaMnuZestawienie): nothing without a selected row or when
// the order no longer exists.
void ZestawienieZZlecenia(ZamowieniaPage& page);
// The new statement of the orders page's New command.
void NoweZestawienie(ZamowieniaPage& page);
// The orders page's Edit of a statement: the stored statement in its editor, modal;
// nothing when there is no such statement.
void OpenZestawienie(Panel& panel, const QString& id);
// The orders page's Delete of a statement: the statement and its lines, without a question;
// a failure shows the general error box and deletes nothing.
void DelZestawienie(Panel& panel, const QString& id);
