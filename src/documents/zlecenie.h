#pragma once
// "Zlecenie": the editor of one service order (table zlecenia). Made with
// poleId empty it prepares a new order (the proposed number, "Drukuj:"
// ticked, the statement buttons hidden); made with an id it is filled by the
// orders page's double click through Fill. The save stores everything in
// one transaction (zlecenie_data.h); only after the commit are the list row,
// the printout and the close done. A failed save shows the error and keeps
// the window with its input.
#include <QDate>
#include <QString>
#include <QTime>
#include <array>

#include "documents/kontrahent_ramka.h"
#include "documents/okno_edytora.h"
#include "documents/zlecenie_data.h"
#include "registers/kondata.h"

class BlueCommand;
class Panel;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Zlecenie : public OknoEdytora {
  Q_OBJECT
 public:
  // `poleId` is the stored order's id as text, "" for a new order; the
  // window loads for it at once.
  Zlecenie(const QString& poleId, Panel* panel);

  // Shows a stored order: every field, and the statement buttons enabled
  // when a statement of the order exists.
  void Fill(const zlecenia::Zlecenie& stored);

  clsKonData& KontrahentInfo() { return kontrahent_; }
  void KontrahentRefresh();
  // Forms the number of a new order from Numer_Dok, the pattern and the
  // date into the number box; a numeric text in the box becomes Numer_Dok.
  void GenerujNumer();

  const QString poleId;
  qint64 Numer_Dok = 0;
  QString Forma_Numeru;

  // 0 number, 1 subject, 4 kind of work (single-line).
  std::array<QLineEdit*, 5> poletxt{};
  // 2 additional information, 3 scope of work (multi-line).
  std::array<QPlainTextEdit*, 5> poletxtMemo{};
  QDateEdit* poleData = nullptr;
  QCheckBox* polePrint = nullptr;
  QCheckBox* poleDone = nullptr;
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  QPushButton* ButtonEditAdres = nullptr;
  QPushButton* ButtonSelect = nullptr;
  std::array<QFrame*, 1> DblLine{};
  BlueCommand* Command1 = nullptr;
  BlueCommand* Command2 = nullptr;

  void ButtonOK_Click() override;
  void ButtonEditAdres_Click();
  void ButtonSelect_Click();
  void Command1_Click();
  void Command2_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  bool IsNew() const { return poleId.isEmpty(); }
  qint64 Id() const;
  zlecenia::Zlecenie Document() const;

  Panel* panel_;
  clsKonData kontrahent_;
  KontrahentRamka ramka_;
  QTime time_;  // the stored time of day, kept by a save
};
