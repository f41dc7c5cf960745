#pragma once
// "Zestawienie materiałowo-czynnościowe": the editor of one statement of a
// service order (table zestawienia) with its goods lines (zestawienia_pola)
// and man-hours. Made with poleId empty it prepares a new statement (the
// proposed number, "Drukuj zestawienie" ticked); Panel::OpenZestawienie
// fills a stored one through Fill. The save stores everything in one
// transaction (zestawienie_data.h); only after the commit come the
// printout, the list row and the close. A failed save shows the error and
// keeps the window with its input.
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>

#include "documents/kontrahent_ramka.h"
#include "documents/linie_grid.h"
#include "documents/okno_edytora.h"
#include "documents/zestawienie_data.h"
#include "registers/kondata.h"
#include "shared/waluta.h"

class BlueCommand;
class Panel;
class PriceEdit;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class ZamowieniaPage;

class Zestawienie : public OknoEdytora {
  Q_OBJECT
 public:
  // `poleId` is the stored statement's id as text, "" for a new one;
  // `poleIdZlecenie` the service order a new statement is made from. The
  // window loads for them at once.
  Zestawienie(const QString& poleId, const QString& poleIdZlecenie, Panel* panel);

  // Shows a stored statement: every field and its lines.
  void Fill(const zestawienia::Zestawienie& stored, const QList<zestawienia::Linia>& linie);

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

  // The text of poletxt(i), whichever box stands for it.
  QString Tekst(int index) const;
  void SetTekst(int index, const QString& text);
  // The grid's cell of line `row` (from 1).
  QString Cell(int row, int col) const { return linie_.Cell(row, col); }
  int LineCount() const { return linie_.Count(); }

  const QString poleId;
  const QString poleIdZlecenie;
  qint64 Numer_Dok = 0;
  QString Forma_Numeru;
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
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  QPushButton* ButtonEditAdres = nullptr;
  QPushButton* ButtonSelect = nullptr;
  QPushButton* ButtonWaluta = nullptr;
  std::array<QLabel*, 10> opis{};
  std::array<QFrame*, 1> DblLine{};
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;

  void ButtonOK_Click() override;
  void ButtonEditAdres_Click();
  void ButtonSelect_Click();
  void Check1_Click();
  void ButtonAdd_Click();
  void ButtonEdit_Click();
  void ButtonDel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildOgolne(QWidget* tab);
  void BuildCzynnosci(QWidget* tab);
  void Form_Load();
  bool IsNew() const { return poleId.isEmpty(); }
  qint64 Id() const;
  zestawienia::Zestawienie Document() const;
  LinieGrid::Edycja LineDialog();

  Panel* panel_;
  clsKonData kontrahent_;
  KontrahentRamka ramka_;
  LinieGrid linie_{nullptr};
  QTime time_;  // the stored time of day, kept by a save
};

// The statement made from the service order selected on the orders page
// (command ZleceniaMnuZestawienie): nothing without a selected row or when
// the order no longer exists.
void ZestawienieZZlecenia(ZamowieniaPage& page);
// The new statement of the orders page's New command.
void NoweZestawienie(ZamowieniaPage& page);
// Panel::OpenZestawienie: the stored statement in its editor, modal;
// nothing when there is no such statement.
void OpenZestawienie(Panel& panel, const QString& id);
// Panel::DelZestawienie: the statement and its lines, without a question;
// a failure shows the general error box and deletes nothing.
void DelZestawienie(Panel& panel, const QString& id);
