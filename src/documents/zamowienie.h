#pragma once
// "Zamówienie": the editor of one customer order (table zamowienia) with
// its ordered goods (zamowienia_pola). Made with poleId empty it prepares a
// new order with the proposed number; for a stored one the opener sets
// poleId and calls GetInfo. The save stores everything in one transaction
// (zamowienie_data.h); only after the commit come the list row and the
// close. A failed save shows the error and keeps the window with its input.
#include <QString>
#include <array>

#include "documents/dokument_bloki.h"
#include "documents/okno_edytora.h"
#include "documents/zamowienie_data.h"
#include "shared/waluta.h"

class Panel;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class ZamowieniaPage;

class Zamowienie : public OknoEdytoraLinii {
  Q_OBJECT
 public:
  // `poleId` is the stored order's id as text, "" for a new one. The
  // window loads at once: a new order gets its number.
  Zamowienie(const QString& poleId, Panel* panel);

  // Loads the stored order poleId into the window; false, with nothing
  // set, when there is no such order.
  bool GetInfo();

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

  void ButtonOK_Click() override;
  // The only line (or none) is cut back to the grid's header.
  void ButtonDel_Click() override;

 private:
  zamowienie::Zamowienie Document() const;
  LinieGrid::Edycja EdycjaLinii() const override;
  QString& JednostkaLinii() override { return hidePolaJm; }
  void BuildWindow();
  void BuildOgolne(QWidget* tab);
  void BuildInne(QWidget* tab);
  void Form_Load();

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
