/*
 * Edits a contractor's data for a carrier object and completes the name or NIP from the known
 * contractors while the user types. A key press goes from eventFilter to poletxt_KeyPress, which
 * puts a proposal in the box and remembers it in uzupelnienie_. Leaving the box, Enter in the name
 * or saving takes the proposal and fills the other boxes; a later edit that breaks the match puts
 * them back. The constructor loads the lists but leaves the boxes empty, which is the job of Fill.
 * Only ButtonSave_Click writes to the carrier.
 */
#include "registers/kontrahent_dane.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kondata.h"
#include "registers/kontrahenci_mini.h"
#include "registers/registers_ui.h"
#include "shared/autocomplete.h"
#include "shared/flatlook.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// The first entry of Osoby, selected whenever no person is known.
const QString kNiePodano = QStringLiteral("(nie podano)");

// The text box separates lines with "\n" while names are stored with CR LF. NazwaText makes the
// opposite change, and ProponowanyTekst needs this one to compare a stored name with the box.
QString ToBox(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

}  // namespace

Faktury_kontrahent::Faktury_kontrahent(clsKonData* carrier, const QString& id, QWidget* parent)
    : QDialog(parent), MyClass(carrier), poleId(id) {
  setObjectName(QStringLiteral("Faktury_kontrahent"));
  setWindowTitle(QStringLiteral("Dane kontrahenta"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  tbMenu = AutoCompleteToolbar(this, tbMenuAuto);
  layout->addWidget(tbMenu);

  auto* grid = new QGridLayout;
  opis[0] = new QLabel(QStringLiteral("Nazwisko lub nazwa firmy:"), this);
  opis[1] = new QLabel(QStringLiteral("Symbol:"), this);
  opis[2] = new QLabel(QStringLiteral("Ulica:"), this);
  opis[3] = new QLabel(QStringLiteral("Kod i miejscowość:"), this);
  opis[4] = new QLabel(QStringLiteral("NIP:"), this);
  opis[5] = new QLabel(QStringLiteral("Osoba upoważniona:"), this);
  poletxt0 = new QPlainTextEdit(this);
  poletxt0->setObjectName(QStringLiteral("poletxt0"));
  // Tab moves on to the next box instead of being typed into the name.
  poletxt0->setTabChangesFocus(true);
  poletxt0->setFixedHeight(52);
  // Index 1 is the street, 2 the town, 3 the NIP and 4 the symbol. The name has its own multi-line
  // box, poletxt0, and is called index 0 in the completion methods.
  for (int i = 1; i <= 4; ++i) {
    poletxt[i] = new QLineEdit(this);
    poletxt[i]->setObjectName(QStringLiteral("poletxt%1").arg(i));
  }
  poleMask[0] = new QLineEdit(this);
  poleMask[0]->setObjectName(QStringLiteral("poleMask0"));
  poleMask[0]->setFixedWidth(70);
  Osoby = new QComboBox(this);
  Osoby->setObjectName(QStringLiteral("Osoby"));
  Osoby->setEditable(true);
  // A person typed by hand stays as text in the box and is not added to the list.
  Osoby->setInsertPolicy(QComboBox::NoInsert);
  ButtonSelect = new BlueCommand(QStringLiteral("Wybierz"), this);
  ButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));

  grid->addWidget(opis[0], 0, 0, Qt::AlignTop);
  grid->addWidget(poletxt0, 0, 1, 1, 2);
  grid->addWidget(opis[1], 1, 0);
  grid->addWidget(poletxt[4], 1, 1, 1, 2);
  grid->addWidget(opis[2], 2, 0);
  grid->addWidget(poletxt[1], 2, 1, 1, 2);
  grid->addWidget(opis[3], 3, 0);
  grid->addWidget(poleMask[0], 3, 1);
  grid->addWidget(poletxt[2], 3, 2);
  grid->addWidget(opis[4], 4, 0);
  grid->addWidget(poletxt[3], 4, 1, 1, 2);
  grid->addWidget(opis[5], 5, 0);
  grid->addWidget(Osoby, 5, 1, 1, 2);
  grid->setColumnMinimumWidth(2, 220);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonSelect);
  buttons->addStretch();
  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);
  // Keeps the dialog at the size its layout asks for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  poletxt0->installEventFilter(this);
  for (int i = 1; i <= 4; ++i) poletxt[i]->installEventFilter(this);
  poleMask[0]->installEventFilter(this);
  // textChanged also fires when the program sets the text, so filling_ tells such changes apart
  // from the user's. The NIP box needs no flag, because its textEdited signal stays silent on
  // setText.
  connect(poletxt0, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) SprawdzUzupelnienie(0);
  });
  connect(poletxt[3], &QLineEdit::textEdited, this, [this] { SprawdzUzupelnienie(3); });
  connect(tbMenuAuto, &QAction::triggered, this, [this] { tbMenu_ButtonClick(QStringLiteral("auto")); });
  connect(ButtonSelect, &BlueCommand::Click, this, &Faktury_kontrahent::ButtonSelect_Click);
  connect(ButtonSave, &BlueCommand::Click, this, &Faktury_kontrahent::ButtonSave_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Faktury_kontrahent::ButtonClose_Click);

  Form_Load();
}

void Faktury_kontrahent::Form_Load() {
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  LoadAutoCompleteState(tbMenuAuto);
  // Without an open database, or when reading fails, the list stays empty: no proposals appear,
  // but the data can still be typed and saved.
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      kontrahenciList_ = kontrahenci::LoadKontrahentList(*CurrentDatabase);
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
    }
  }
  GetOsoby();
}

// Rebuilds the list of persons for the contractor in poleId, so it has to run after poleId
// changes. It drops the person chosen or typed before. When poleId holds no valid id only the
// first entry remains.
void Faktury_kontrahent::GetOsoby() {
  Osoby->clear();
  Osoby->addItem(kNiePodano);
  const std::optional<qint64> id = kontrahenci::IdFromText(poleId);
  if (id && CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      for (const kontrahenci::OsobaEntry& osoba : kontrahenci::LoadOsoby(*CurrentDatabase, *id))
        Osoby->addItem(osoba.nazwisko, osoba.id);
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
    }
  }
  Osoby->setCurrentIndex(0);
}

void Faktury_kontrahent::Fill(const clsKonData& carrier) {
  poletxt0->setPlainText(ToBox(carrier.Nazwa));
  poletxt[1]->setText(carrier.Ulica);
  poletxt[2]->setText(carrier.Miejscowosc);
  poletxt[3]->setText(carrier.NIP);
  poletxt[4]->setText(carrier.Symbol);
  poleMask[0]->setText(carrier.Kod);
  // Set as text, so a person who is not in the contractor's list is shown too.
  if (!carrier.Osoba.isEmpty())
    Osoby->setEditText(carrier.Osoba);
  else
    Osoby->setCurrentIndex(0);
}

QString Faktury_kontrahent::NazwaText() const {
  QString t = poletxt0->toPlainText();
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

// Replaces the id and all the contractor's boxes but not the persons; both callers run GetOsoby
// afterwards.
void Faktury_kontrahent::WypelnijKontrahent(const kontrahenci::KontrahentEntry& entry) {
  poleId = QString::number(entry.id);
  // Keeps the textChanged handler from taking the new name for the user's edit; the old value
  // returns when the method ends.
  const QScopedValueRollback<bool> filling(filling_, true);
  poletxt0->setPlainText(ToBox(entry.nazwisko));
  poletxt[1]->setText(entry.ulica);
  poleMask[0]->setText(entry.kod);
  poletxt[2]->setText(entry.miejscowosc);
  poletxt[3]->setText(entry.nip);
  poletxt[4]->setText(entry.symbol);
}

void Faktury_kontrahent::ButtonSelect_Click() {
  clsKontrahenciMini picked;
  picked.MultiSelect = false;
  picked.Show();
  // An empty Id means the picker was closed without OK, and the dialog keeps what it shows.
  if (picked.Id.isEmpty()) return;
  const std::optional<qint64> id = kontrahenci::IdFromText(picked.Id);
  if (!id || !CurrentDatabase) return;
  try {
    const std::optional<kontrahenci::KontrahentEntry> entry =
        kontrahenci::ReadKontrahentEntry(*CurrentDatabase, *id);
    if (!entry) return;
    // The user chose this contractor: no proposal is left to take back.
    uzupelnienie_.reset();
    WypelnijKontrahent(*entry);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  GetOsoby();
}

void Faktury_kontrahent::ButtonSave_Click() {
  // Takes a proposal still standing in a box, so that the carrier gets the matching id and address
  // and not only the completed name.
  PrzyjmijUzupelnienie();
  // A name made up of line breaks alone counts as empty. The check uses a copy, so the breaks in a
  // real name are kept.
  QString bare = poletxt0->toPlainText();
  bare.remove(QLatin1Char('\n'));
  bare.remove(QLatin1Char('\r'));
  if (bare.isEmpty()) {
    vb::MsgBox(QStringLiteral("Błędna nazwa kontrahenta!"), vb::vbExclamation);
    poletxt0->setFocus();
    return;
  }
  if (MyClass) {
    // Set only on this path, which lets the caller tell a save from a cancel. The id may differ
    // from the one the dialog opened with, after a pick or a taken proposal.
    MyClass->Changed = true;
    MyClass->Id = poleId;
    MyClass->Nazwa = NazwaText();
    MyClass->Ulica = poletxt[1]->text();
    MyClass->Kod = poleMask[0]->text();
    MyClass->Miejscowosc = poletxt[2]->text();
    MyClass->NIP = poletxt[3]->text();
    MyClass->Symbol = poletxt[4]->text();
    MyClass->Osoba = Osoby->currentText();
  }
  accept();
}

void Faktury_kontrahent::ButtonClose_Click() { reject(); }

void Faktury_kontrahent::tbMenu_ButtonClick(const QString& key) {
  if (key == QLatin1String("auto")) SaveAutoCompleteState(tbMenuAuto);
}

// Returns true when the character has been dealt with here, so that the box does not get it again.
// With completion switched off, or in a box other than name and NIP, it returns false and the box
// handles the key as usual.
bool Faktury_kontrahent::poletxt_KeyPress(int index, const QString& typed) {
  if (index != 0 && index != 3) return false;
  if (!tbMenuAuto->isChecked() || typed.isEmpty()) return false;
  const char16_t code = typed.at(0).unicode();
  // Control characters (Backspace, Enter, Delete) are handled by the box.
  if (code < 30 || code == 127) return false;

  QString text;
  if (index == 0) {
    poletxt0->insertPlainText(typed);
    text = poletxt0->toPlainText();
  } else {
    poletxt[3]->insert(typed);
    text = poletxt[3]->text();
  }
  // Clears an older proposal that no longer matches, and restores the boxes it had filled, before
  // a new one is sought.
  SprawdzUzupelnienie(index);
  const int found = kontrahenci::FindKontrahentEntry(kontrahenciList_, text, index == 3);
  // Still true without a match, because the character was inserted above; false would make the box
  // insert it a second time.
  if (found < 0) return true;

  const kontrahenci::KontrahentEntry& entry = kontrahenciList_[found];
  // Holds a copy of the entry, not yet taken. The empty members are the backup of the boxes, which
  // PrzyjmijUzupelnienie fills.
  uzupelnienie_ = Uzupelnienie{entry, index, false, {}, {}, {}, {}, {}, {}, {}};
  // Typing on replaces the proposed rest.
  if (index == 0) {
    const QScopedValueRollback<bool> filling(filling_, true);
    poletxt0->setPlainText(ToBox(entry.nazwisko));
    QTextCursor cursor = poletxt0->textCursor();
    // With "Hurt" typed and "Hurtownia" found, the cursor goes to 4 and the selection runs to the
    // end, so "ownia" is what the next key replaces.
    cursor.setPosition(static_cast<int>(text.size()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    poletxt0->setTextCursor(cursor);
  } else {
    poletxt[3]->setText(entry.nip);
    // The arguments are start and length: "123" typed against "1234567890" selects 7 characters
    // from position 3.
    poletxt[3]->setSelection(static_cast<int>(text.size()), static_cast<int>(entry.nip.size() - text.size()));
  }
  return true;
}

// Tells whether the boxes still hold what was proposed; taking and undoing a proposal both depend
// on it.
bool Faktury_kontrahent::ProponowanyTekst() const {
  if (!uzupelnienie_) return false;
  const bool sameName = poletxt0->toPlainText() == ToBox(uzupelnienie_->entry.nazwisko);
  const bool sameNip = poletxt[3]->text() == uzupelnienie_->entry.nip;
  // Before it is taken only the box typed in shows the proposal.
  if (!uzupelnienie_->taken) return uzupelnienie_->box == 0 ? sameName : sameNip;
  // Once taken, a changed name always breaks the match. A changed NIP does so only if the proposal
  // came from the NIP box; after completing by name the NIP may be corrected freely.
  return sameName && (uzupelnienie_->box == 0 || sameNip);
}

void Faktury_kontrahent::PrzyjmijUzupelnienie() {
  // The `taken` test makes repeated calls harmless: saving after the focus has left the box does
  // not overwrite the backup with the filled-in values.
  if (!uzupelnienie_ || uzupelnienie_->taken || !ProponowanyTekst()) return;
  Uzupelnienie& u = *uzupelnienie_;
  u.taken = true;
  // The backup must be complete before WypelnijKontrahent runs, since that call replaces poleId
  // and the boxes.
  u.poleId = poleId;
  u.nazwa = poletxt0->toPlainText();
  u.ulica = poletxt[1]->text();
  u.kod = poleMask[0]->text();
  u.miejscowosc = poletxt[2]->text();
  u.nip = poletxt[3]->text();
  u.symbol = poletxt[4]->text();
  WypelnijKontrahent(u.entry);
  GetOsoby();
}

// Undoes a taken proposal once an edit breaks the match. If the street was "A 1" and the proposal
// made it "B 2", changing a letter of the name brings back "A 1" and the former id.
void Faktury_kontrahent::SprawdzUzupelnienie(int typedBox) {
  if (!uzupelnienie_ || ProponowanyTekst()) return;
  // Copied first, because the reset below destroys the backup that the following lines read.
  const Uzupelnienie before = *uzupelnienie_;
  uzupelnienie_.reset();
  if (!before.taken) return;  // nothing was filled in yet
  poleId = before.poleId;
  // The box being typed in keeps the user's text; only the other boxes go back.
  if (typedBox != 0) {
    const QScopedValueRollback<bool> filling(filling_, true);
    poletxt0->setPlainText(before.nazwa);
  }
  poletxt[1]->setText(before.ulica);
  poleMask[0]->setText(before.kod);
  poletxt[2]->setText(before.miejscowosc);
  if (typedBox != 3) poletxt[3]->setText(before.nip);
  poletxt[4]->setText(before.symbol);
  // Lists the persons of the restored id; the person selected earlier is not in the backup and
  // does not return.
  GetOsoby();
}

bool Faktury_kontrahent::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Completion concerns the name and NIP boxes only; -1 lets the keys of the others through.
    const int index = watched == poletxt0 ? 0 : (watched == poletxt[3] ? 3 : -1);
    // Enter takes a proposed name instead of breaking the line in it.
    if (index == 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && uzupelnienie_ &&
        !uzupelnienie_->taken && ProponowanyTekst()) {
      PrzyjmijUzupelnienie();
      poletxt0->moveCursor(QTextCursor::End);
      return true;
    }
    // Shortcuts such as Ctrl+V go to the box itself. A paste into it is still noticed, through the
    // boxes' change signals.
    if (index >= 0 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        poletxt_KeyPress(index, key->text()))
      return true;
  } else if (event->type() == QEvent::FocusIn) {
    // Entering a box selects its whole text; done after the focus event,
    // since a mouse click would place the cursor afterwards.
    QPointer<QObject> box = watched;
    // By the time this runs the box may be gone or the focus may have moved on, hence the QPointer
    // and the hasFocus tests.
    QTimer::singleShot(0, this, [this, box] {
      if (auto* line = qobject_cast<QLineEdit*>(box.data()); line && line->hasFocus()) line->selectAll();
      if (box == poletxt0 && poletxt0->hasFocus()) poletxt0->selectAll();
    });
    // Enter breaks the line in the name box, so Zapisz is not the default
    // button while it has the focus.
    if (watched == poletxt0) ButtonSave->SetDisplayAsDefault(false);
  } else if (event->type() == QEvent::FocusOut && (watched == poletxt0 || watched == poletxt[3])) {
    if (watched == poletxt0) ButtonSave->SetDisplayAsDefault(true);
    // Leaving the box with the proposal standing takes it.
    if (uzupelnienie_ && uzupelnienie_->box == (watched == poletxt0 ? 0 : 3)) PrzyjmijUzupelnienie();
  }
  return QDialog::eventFilter(watched, event);
}

void Faktury_kontrahent::keyPressEvent(QKeyEvent* event) {
  // QDialog sees only the keys EditorDialogKey did not handle. The last argument tells it that the
  // name box has the focus, where Enter belongs to the text.
  if (!EditorDialogKey(event, ButtonSave, ButtonClose, poletxt0->hasFocus())) QDialog::keyPressEvent(event);
}
