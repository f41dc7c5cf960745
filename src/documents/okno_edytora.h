#pragma once
// The window shell the orders page's editors share (the customer order, the
// statement and the service order): a fixed window in Arial 8.25 with the
// tab control SSTab1 over all but the button row, and "Zapisz" (the default
// button) and "Anuluj" at the right of that row. "Zapisz" runs the editor's
// own save, "Anuluj" closes the window unsaved; both run under the guard.
// An editor builds its tabs' contents between ZbudujPowloke and
// ZbudujPrzyciski, so that the tab order runs through the tabs first and
// ends on the buttons.
//
// Beside the frame the shell holds what the three documents have alike: the
// numbered text boxes poletxt(i) with Tekst/SetTekst, the number box and
// the issue date from which a new document's number is formed, the
// contractor frame and its carrier, the stored time of day a save keeps,
// and the numbering of the document's kind. OknoEdytoraLinii adds the
// goods grid of the customer order and the statement.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>
#include <span>

#include "controls/numberbox.h"
#include "documents/kontrahent_ramka.h"
#include "documents/linie_grid.h"
#include "documents/zamowienia_data.h"
#include "platform/db.h"
#include "registers/kondata.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"

class BlueCommand;
class Panel;
class QCheckBox;
class QDateEdit;
class QDateTime;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QRect;
class QTabWidget;
class QTableWidget;

class OknoEdytora : public QDialog {
  Q_OBJECT
 public:
  QTabWidget* SSTab1 = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;
  // The contractor frame.
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  QPushButton* ButtonEditAdres = nullptr;

  // The stored document's id as text, "" for a new one.
  QString poleId;
  // A new document's counter and the firm's number pattern of its kind.
  qint64 Numer_Dok = 0;
  QString Forma_Numeru;
  // Taken by the opener before it read the stored document; the save
  // refuses a document another instance wrote since, and a stored one
  // opened without it.
  recordmark::WindowMark Odczyt;
  // The mark a save of the document shown passes (throws as
  // WindowMark::ForSave).
  recordmark::Mark OdczytDoZapisu() const { return Odczyt.ForSaveOf(IsNew(), recordmark::DocumentTexts()); }

  // The editor's save; a committed save closes the window as accepted.
  virtual void ButtonOK_Click() = 0;
  // Closes the window without saving.
  void ButtonClose_Click();
  // "Edytuj" of the contractor frame.
  void ButtonEditAdres_Click();

  clsKonData& KontrahentInfo() { return kontrahent_; }
  void KontrahentRefresh();
  // Forms the number of a new document from Numer_Dok, the pattern and the
  // issue date into the number box; a numeric text in the box becomes
  // Numer_Dok.
  void GenerujNumer();
  // The number box left: a counter typed there becomes the number (built
  // again), any other text stays as typed for the save to refuse.
  void NumerOpuszczony();

  // The text of poletxt(i), whichever box stands for it; "" (or nothing
  // set) for an index beyond the editor's boxes.
  QString Tekst(int index) const;
  void SetTekst(int index, const QString& text);

  // A failed save's message: a document another instance wrote since it
  // was read is said as such, any other error as unexpected.
  static void PokazBladZapisu(const db::Error& error);

  // The id the last successful save stored (-1 before).
  qint64 SavedId() const { return savedId_; }

 protected:
  OknoEdytora(const QString& poleId, Panel* panel);

  // Names and titles the window, fixes its size and makes SSTab1 with one
  // page per caption; the pages in the captions' order.
  QList<QWidget*> ZbudujPowloke(const QString& nazwa, const QString& tytul, int szerokosc, int wysokosc,
                                const QStringList& zakladki);
  // "Zapisz" and "Anuluj", wired to ButtonOK_Click and ButtonClose_Click.
  void ZbudujPrzyciski();

  // The editor's arrays of text boxes: one series of indexes over both, an
  // index standing for a one-line box or a multi-line one. A box is named
  // `przedrostek` and its index. Set before any box is made.
  void PolaTekstu(const QString& przedrostek, std::span<QLineEdit*> jednowierszowe,
                  std::span<QPlainTextEdit*> wielowierszowe);

  // The editors' fields: a caption at (x, y + 3), 17 high; one-line box
  // `index`, 22 high: entering it selects its text; a multi-line box, in
  // which Enter is a new line: while it has the focus "Zapisz" is not the
  // default button.
  static QLabel* Etykieta(QWidget* strona, const QString& tekst, int x, int y, int w);
  QLineEdit* PoleTekstu(QWidget* strona, int index, int x, int y, int w, int dlugosc = 255);
  // The same place for a number: a number box of the field `nazwa`.
  NumberBox* PoleLiczby(QWidget* strona, int index, int x, int y, int w, const QString& nazwa,
                        NumberBox::Kind rodzaj, const QString& komunikat = QString());
  QPlainTextEdit* PoleWielowierszowe(QWidget* strona, int index, const QRect& obszar);
  // "Numer:" and box 0 in bold at (130, y): the number box. While it has
  // the focus a new document's box shows the bare counter; leaving it forms
  // the number again.
  QLineEdit* PoleNumeru(QWidget* strona, int y, int w, int dlugosc);
  // A caption at the left and a date picker at (130, y), `w` wide.
  static QDateEdit* PoleDaty(QWidget* strona, const QString& nazwa, const QString& etykieta, int y, int w);
  // "Data wystawienia:": the date a new document's number is formed with.
  QDateEdit* PoleDatyWystawienia(QWidget* strona, const QString& nazwa, int y, int w);
  // The work block of a service order and of its statement: "Rodzaj
  // czynności:" with its box and "..." (ButtonSelect), "Przedmiot / tytuł
  // zlecenia:", "Dodatkowe informacje:" and "Opis / zakres czynności:";
  // the captions at the left, the boxes from `x` to `x + szerokosc`.
  struct UkladCzynnosci {
    int szerokoscEtykiety = 0;
    int x = 0;
    int szerokosc = 0;
    std::array<int, 4> y{};         // the rows, in the order above
    std::array<int, 4> indeks{};    // the boxes' indexes, in the order above
    std::array<int, 2> wysokosc{};  // of the two multi-line boxes
  };
  QPushButton* PolaCzynnosci(QWidget* strona, const UkladCzynnosci& u);
  // A check box at (10, y) with its caption at the left, as wide as the
  // caption and the box, so that a click beside them changes nothing.
  static QCheckBox* PoleWyboru(QWidget* strona, const QString& etykieta, const QString& nazwa, int y);
  // The contractor frame (see NowaRamkaKontrahenta) with "Edytuj" wired.
  void ZbudujRamke(QWidget* strona, const QRect& ramka, const QRect& blok, const QPoint& przycisk);
  // The double line DblLine0 across `obszar`, drawn again when resized.
  QFrame* LiniaPodwojna(QWidget* strona, const QRect& obszar);
  // "..." at (x, y) beside the kind-of-work box: no default button.
  static QPushButton* PrzyciskWyboru(QWidget* strona, int x, int y);
  // The register of services: the name picked goes into `box`.
  void WybierzCzynnosc(QLineEdit* box);

  // The start of every load: no contractor, the flat borders, the stored
  // time of day 0:00, the issue date today and the double line drawn.
  void ZaladujPowloke();
  // The number pattern of `rodzaj` and, for a new document, the proposed
  // counter and the number formed; a database error shows the general
  // error box. Nothing without a database.
  void WczytajNumeracje(zamowienia::Kind rodzaj);
  // A stored document's contractor and issue date; a document without a
  // date keeps the date of the load.
  void PokazZapisane(const KontrahentBlok& kontrahent, const QDateTime& data);
  // Enter saves while the number box shows the bare counter: the number is
  // formed first, as leaving the box would. False, after the refusal naming
  // the box (the focus back in it), while it holds a text that is no counter.
  bool DokonczNumer();
  // "Dokument o podanym numerze już istnieje w bazie. …": true to replace.
  static bool ZastapicDokument();
  // The document to replace before a save: the one `found` holding the
  // number, unless the box holds the editor's own offer (another
  // instance's document then stays; the save takes the next free number)
  // or the user keeps it (nullopt and false: no save).
  bool DoZastapienia(std::optional<qint64>& found) const;
  // After a new document's save: when it was stored under another number
  // than the box offered (another instance took that one meanwhile), the
  // box shows the stored number and the user is told.
  void PowiedzONumerze(zamowienia::Kind rodzaj, qint64 id, const QString& offered);

  bool eventFilter(QObject* watched, QEvent* event) override;

  bool IsNew() const { return poleId.isEmpty(); }
  qint64 Id() const;

  // The button row, for an editor's own buttons at its left.
  static constexpr int kMargines = 8;
  static constexpr int kWysokoscPrzycisku = 23;
  int GoraPrzyciskow() const;

  Panel* panel_;
  clsKonData kontrahent_;
  KontrahentRamka ramka_;
  QTime time_;  // the stored time of day of the issue date, kept by a save
  qint64 savedId_ = -1;

 private:
  // The counter offered at the load of a new document (0: none).
  qint64 offeredCounter_ = 0;
  // The number box holds a text the counter reading refused.
  bool numerOdrzucony_ = false;
  // A new document's number keeps to the period of its issue date.
  void DataWystawieniaZmieniona();
  numbering::DateFollower follower_;
  zamowienia::Kind rodzaj_ = zamowienia::Zlecenia;
  QString przedrostek_;
  std::span<QLineEdit*> jednowierszowe_;
  std::span<QPlainTextEdit*> wielowierszowe_;
  QLineEdit* numer_ = nullptr;
  QDateEdit* dataWystawienia_ = nullptr;
  QFrame* liniaPodwojna_ = nullptr;
};

// The shell of the editors with goods lines (the customer order and the
// statement): the grid with "Dodaj", "Edytuj", "Usuń" and the hidden
// currency button, and the lists parallel to its rows.
class OknoEdytoraLinii : public OknoEdytora {
  Q_OBJECT
 public:
  // The per-row lists of the grid (indexes from 1).
  void SetListaNew(const QString& value) { linie_.SetListaNew(value); }
  void SetListaValue(qint64 index, const QString& value) { linie_.SetListaValue(index, value); }
  void SetTowarNew(const QString& value) { linie_.SetTowarNew(value); }
  void SetTowarValue(qint64 index, const QString& value) { linie_.SetTowarValue(index, value); }
  const QStringList& ListaTowar() const { return linie_.ListaTowar(); }
  const QStringList& ListaCena() const { return linie_.ListaCena(); }
  // The grid's cell of line `row` (from 1).
  QString Cell(int row, int col) const { return linie_.Cell(row, col); }
  int LineCount() const { return linie_.Count(); }

  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  QPushButton* ButtonWaluta = nullptr;

  void ButtonAdd_Click();
  void ButtonEdit_Click();
  // Removes the current line; nothing without one.
  virtual void ButtonDel_Click();

 protected:
  OknoEdytoraLinii(const QString& poleId, Panel* panel);

  // The grid and its buttons (see NowaSiatkaLinii), wired to the handlers;
  // a double click on the grid edits the line.
  void ZbudujSiatke(QWidget* strona, const QRect& obszar, int yPrzyciskow);
  // The grid's part of a load: its flat borders and an empty grid.
  void ZaladujSiatke();

  // Before a save: the number formed (DokonczNumer); without a line
  // "Brak towaru!" and false.
  bool GotowyDoZapisu();
  // The line dialog for this editor's document.
  LinieGrid::Edycja LineDialog();
  // What the document's line dialog proposes (the rate, the net's form).
  virtual LinieGrid::Edycja EdycjaLinii() const = 0;
  // The unit proposed for the next new line, kept by the dialog.
  virtual QString& JednostkaLinii() = 0;

  LinieGrid linie_{nullptr};
};
