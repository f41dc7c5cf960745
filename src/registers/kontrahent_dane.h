#pragma once
// "Dane kontrahenta": edits the contractor data a document carries
// (clsKonData). The user may pick a contractor from the register, let the
// dialog complete one from the first letters of its name or tax number, or
// type the data by hand, and chooses the authorised person. The dialog only
// writes into the carrier; it never writes the database.
#include <QDialog>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "registers/kontrahenci_data.h"

class BlueCommand;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class clsKonData;

class Faktury_kontrahent : public QDialog {
  Q_OBJECT
 public:
  // The carrier and the id whose persons the persons box lists; both are
  // set before the dialog loads its lists.
  Faktury_kontrahent(clsKonData* carrier, const QString& id, QWidget* parent = nullptr);

  clsKonData* MyClass = nullptr;
  // The contractor whose data the boxes show: the carrier's Id at opening,
  // replaced when a contractor is picked or completed.
  QString poleId;

  // Box 0 of the name ("Nazwisko lub nazwa firmy:") is multi-line; the
  // others are poletxt[1] "Ulica:", [2] the town, [3] "NIP:", [4] "Symbol:"
  // (poletxt[0] is unused).
  QPlainTextEdit* poletxt0 = nullptr;
  std::array<QLineEdit*, 5> poletxt{};
  std::array<QLineEdit*, 1> poleMask{};  // the postal code, free text
  QComboBox* Osoby = nullptr;            // "Osoba upoważniona:"
  BlueCommand* ButtonSelect = nullptr;   // "Wybierz"
  BlueCommand* ButtonSave = nullptr;     // "Zapisz"
  BlueCommand* ButtonClose = nullptr;    // "Anuluj"
  QToolBar* tbMenu = nullptr;
  QAction* tbMenuAuto = nullptr;  // the two-state "Auto-uzupełnianie", key "auto"
  std::array<QLabel*, 6> opis{};

  // Fills the boxes from the carrier: the person combo shows Osoba when it
  // is not empty, else its first entry "(nie podano)".
  void Fill(const clsKonData& carrier);
  // Refills the person combo for poleId and selects "(nie podano)".
  void GetOsoby();

  void ButtonSelect_Click();
  void ButtonSave_Click();
  void ButtonClose_Click();
  void tbMenu_ButtonClick(const QString& key);
  // Completion while typing in the name box (index 0) or the NIP box
  // (index 3); true when the key was taken.
  bool poletxt_KeyPress(int index, const QString& typed);

  // The name box's text with its line breaks as CR LF.
  QString NazwaText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void WypelnijKontrahent(const kontrahenci::KontrahentEntry& entry);
  // An auto-completion only proposes a contractor in the box typed in (the
  // name box 0 or the NIP box 3). The user takes it by leaving the box, by
  // Enter or by saving with the proposal standing; only then are its
  // address, NIP and symbol filled in. Typing another name (or NIP) drops
  // the proposal and gives back what taking it filled in; `typedBox` keeps
  // the user's text.
  void PrzyjmijUzupelnienie();
  void SprawdzUzupelnienie(int typedBox);
  bool ProponowanyTekst() const;

  struct Uzupelnienie {
    kontrahenci::KontrahentEntry entry;
    int box = 0;
    bool taken = false;
    // The boxes before the proposal was taken.
    QString poleId, nazwa, ulica, kod, miejscowosc, nip, symbol;
  };
  std::optional<Uzupelnienie> uzupelnienie_;
  bool filling_ = false;  // the dialog itself is changing the name box
  QVector<kontrahenci::KontrahentEntry> kontrahenciList_;
};
