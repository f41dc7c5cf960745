#pragma once
// "Nowy dokument - magazyn": the editor of one warehouse document (kind,
// number, date, invoice number, contractor or the purpose of an RW, notes,
// currency and lines), its save with the stock movement and its printout.
//
// The editor is one object for the whole run: its public fields (Rodzaj,
// poleId, nDontChangeQuantity, hidePolaJm, ...) and the currency values keep
// their values between openings, while the window, its controls, the two
// line lists and KontrahentInfo are made anew by each Load and released when
// it closes. Every opener calls Load with the three opening fields together,
// fills what it has and calls Show.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "documents/magazyn_data.h"
#include "invoices/currency_target.h"
#include "registers/kondata.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"

class BlueCommand;
class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class clsTowarPole;

class MagazynNewDoc : public CurrencyTarget {
 public:
  static MagazynNewDoc& Instance();

  // ---- Public fields (kept from one opening to the next) ----
  qint64 Rodzaj = 0;              // 0 WZ ... 5 PW
  QString poleId;                 // "" for a new document
  recordmark::WindowMark Odczyt;  // taken before a stored document was read (Load clears it)
  // The stored row of each grid line of a stored document, and the rows of
  // every line read with Odczyt (Load clears both).
  QVector<qint64> Wiersze, OdczytLinie;
  bool nDontChangeQuantity = false;
  QString hidePolaJm;
  QString hidePolaVat;
  qint64 Numer_Dok = 0;
  // The customer order a new document is made from (0 for none), set by the
  // opener after Load.
  qint64 IdZamowienia = 0;
  QString Forma_Numeru;

  // The contractor, made by Load.
  std::unique_ptr<clsKonData> KontrahentInfo;

  // ---- Opening ----
  // Sets the three opening fields and loads the window: lists, contractor,
  // today's date, the kind's name, the pattern, the counter of a new
  // document (asking `ask` when a restart is due) and the number.
  void Load(qint64 rodzaj, const QString& id, bool dontChangeQuantity, const std::function<bool()>& ask = {});
  bool IsLoaded() const { return Form != nullptr; }
  // Shows the loaded window modally; true when the document was saved.
  bool Show();
  // Releases the window, its controls, the lists and the contractor.
  void Unload();

  // ---- Public operations ----
  void SetListaNew(const QString& value);
  void SetListaValue(qint64 index, const QString& value);  // index of a grid row, from 1
  void SetTowarNew(const QString& value);
  void SetTowarValue(qint64 index, const QString& value);
  const QStringList& ListaId() const { return listaId_; }
  const QStringList& ListaCena() const { return listaCena_; }
  void GenerujNumer();
  void KontrahentRefresh();
  // Appends a grid row with the name in column 0; returns its grid row (from 1).
  qint64 AddRow(const QString& nazwa);
  void SetCell(qint64 row, int col, const QString& text);  // row from 1
  QString Cell(qint64 row, int col) const;
  qint64 LineCount() const;
  // The RW layout: "Cel:" and the purpose box in the contractor block's place.
  void SetRwLayout(bool rw);
  // The texts of poletxt(0) .. poletxt(4).
  QString Tekst(int index) const;
  void SetTekst(int index, const QString& text);

  // ---- Events ----
  void ButtonAdd_Click();
  void ButtonEdit_Click();
  void ButtonDel_Click();
  void ButtonEditAdres_Click();
  void ButtonWaluta_Click();
  void ButtonSelect_Click();
  // The save; true when it stored the document (the window then closes).
  bool ButtonOK_Click();
  // The closing; false when the user kept the window open.
  bool ButtonClose_Click();
  // The question of a new document's closing; true when it may close.
  bool QueryUnload();
  void poletxt1_GotFocus();
  void poletxt1_LostFocus();
  void poleData_Change();

  // The state of the window as the save stores it.
  magazyn::Dokument Collect() const;
  bool Saved() const { return saved_; }

  // ---- CurrencyTarget ----
  // The home currency: "PLN (polski złoty)", "PLN", "" and 1.
  void SetHomeCurrency();
  // Copies a stored document's contractor into KontrahentInfo (loaded).
  // The contractor's block into the carrier (its person stays).
  void SetKontrahent(const KontrahentBlok& source);
  // The document's currency as it is, the button left as it was.
  void UstawWalute(const WalutaDokumentu& waluta);

  // ---- Controls (null while not loaded) ----
  QDialog* Form = nullptr;
  QTabWidget* SSTab1 = nullptr;
  std::array<QLabel*, 6> opis{};
  std::array<QLineEdit*, 3> poletxt{};     // poletxt(0) kind, (1) number, (2) invoice number
  QPlainTextEdit* poletxtUwagi = nullptr;  // poletxt(3), the notes
  QPlainTextEdit* poletxtCel = nullptr;    // poletxt(4), the purpose of an RW
  QDateTimeEdit* poleData = nullptr;
  BlueCommand* ButtonSelect = nullptr;
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  BlueCommand* ButtonEditAdres = nullptr;
  QCheckBox* polePrint = nullptr;
  QCheckBox* poleChange = nullptr;
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonWaluta = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

 private:
  // The counter offered for the date's period of a new document (0: none).
  qint64 offeredCounter_ = 0;
  // The counter that follows the date into other periods.
  numbering::DateFollower follower_;
  MagazynNewDoc();
  void BuildWindow();
  void EditLine(int gridRow);
  void Close();

  QStringList listaId_;
  QStringList listaCena_;
  bool newLine_ = false;
  bool saved_ = false;
  bool inExec_ = false;
};

// The command channel's "wz <id>": a new WZ filled from the stored document
// (contractor, notes and lines), today's date and its own number, shown
// modally; nothing for an id without a document.
void Magazyn_NewFromId(qint64 id);
// Its first part: loads and fills the editor without showing it; false (and
// nothing loaded) for an id without a document.
bool Magazyn_PrepareNewFromId(qint64 id, const std::function<bool()>& ask = {});

// The stock reversal and the delete of a stored document on CurrentDatabase,
// each one transaction; a committed reversal sends a goods change notice.
// CofnijStanyDokumentu shows a failure (critical icon, its description) and
// gives false; UsunDokumentMagazynowy leaves it to its caller (db::Error).
bool CofnijStanyDokumentu(qint64 id);
void UsunDokumentMagazynowy(qint64 id, bool reverse);
