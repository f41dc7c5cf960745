#pragma once
// "Zamówienie": the editor of one customer order (table zamowienia) with
// its ordered goods (zamowienia_pola). Made with poleId empty it prepares a
// new order with the proposed number; for a stored one the opener sets
// poleId and calls GetInfo. The save stores everything in one transaction
// (zamowienie_data.h); only after the commit come the list row and the
// close. A failed save shows the error and keeps the window with its input.
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>

#include "documents/dokument_bloki.h"
#include "documents/kontrahent_ramka.h"
#include "documents/linie_grid.h"
#include "documents/okno_edytora.h"
#include "documents/zamowienie_data.h"
#include "registers/kondata.h"
#include "shared/waluta.h"

class BlueCommand;
class Panel;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class ZamowieniaPage;

class Zamowienie : public OknoEdytora {
  Q_OBJECT
 public:
  // `poleId` is the stored order's id as text, "" for a new one. The
  // window loads at once: a new order gets its number.
  Zamowienie(const QString& poleId, Panel* panel);

  // Loads the stored order poleId into the window; false, with nothing
  // set, when there is no such order.
  bool GetInfo();

  clsKonData& KontrahentInfo() { return kontrahent_; }
  void KontrahentRefresh();
  void GenerujNumer();

  // The per-row lists of the grid (indexes from 1).
  void SetListaNew(const QString& value) { linie_.SetListaNew(value); }
  void SetListaValue(qint64 index, const QString& value) { linie_.SetListaValue(index, value); }
  void SetTowarNew(const QString& value) { linie_.SetTowarNew(value); }
  void SetTowarValue(qint64 index, const QString& value) { linie_.SetTowarValue(index, value); }
  const QStringList& ListaTowar() const { return linie_.ListaTowar(); }
  const QStringList& ListaCena() const { return linie_.ListaCena(); }

  // The text of poleTxt(i), whichever box stands for it.
  QString Tekst(int index) const;
  void SetTekst(int index, const QString& text);
  // The grid's cell of line `row` (from 1).
  QString Cell(int row, int col) const { return linie_.Cell(row, col); }
  int LineCount() const { return linie_.Count(); }

  QString poleId;
  qint64 Numer_Dok = 0;
  QString Forma_Numeru;
  // The unit of the line last confirmed in the line dialog, proposed for the
  // next new line, in this order and in every later one of the run.
  static inline QString hidePolaJm;
  // The currency of the shared contract: set by the openers, never stored
  // or shown.
  WalutaDokumentu Waluta = WalutaDokumentu::Domowa();

  // 0 number, 1 phone, 2 e-mail, 3 and 4 free fields, 7 street, 8 postcode,
  // 9 town (single-line).
  std::array<QLineEdit*, 10> poleTxt{};
  // 5 remarks, 6 correspondence name (multi-line).
  std::array<QPlainTextEdit*, 10> poleTxtMemo{};
  // 0 issue, 1 payment, 2 completion.
  std::array<QDateEdit*, 3> poleData{};
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  QPushButton* ButtonEditAdres = nullptr;
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  QPushButton* ButtonWaluta = nullptr;

  void ButtonOK_Click() override;
  void ButtonEditAdres_Click();
  void ButtonAdd_Click();
  void ButtonEdit_Click();
  void ButtonDel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildOgolne(QWidget* tab);
  void BuildInne(QWidget* tab);
  void Form_Load();
  bool IsNew() const { return poleId.isEmpty(); }
  qint64 Id() const;
  zamowienie::Zamowienie Document() const;
  LinieGrid::Edycja LineDialog();

  Panel* panel_;
  clsKonData kontrahent_;
  KontrahentRamka ramka_;
  LinieGrid linie_{nullptr};
  QTime time_;  // the stored time of day of the issue date, kept by a save
  // A payment or completion date stored as Null stays Null until its
  // picker is changed.
  std::array<bool, 3> nullDate_{};
};

// The orders page's commands of customer orders.
// New: a new order in złoty.
void NoweZamowienie(ZamowieniaPage& page);
// Edit and the double click: the stored order; nothing when it is gone.
void OpenZamowienie(ZamowieniaPage& page, const QString& id);
// "Wystaw dokument WZ...": the WZ of the selected order in the warehouse
// editor; nothing without a selected row or when the order is gone.
void ZamowienieWZ(ZamowieniaPage& page);
// The invoice wizard filled from the current row's record: a customer order
// (kind 2), or a statement (kind 1) with or without itemised goods. Nothing
// without a current row; the general error box when the record or the
// company row is missing.
void FakturaZZamowienia(ZamowieniaPage& page);
void FakturaZZestawienia(ZamowieniaPage& page, bool zTowarem);
// "Z szablonu": the e-mail merge for the selected orders.
void ZamowieniaMailSzablon(ZamowieniaPage& page);
