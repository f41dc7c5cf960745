/*
 * Walks the user through five pages of basic settings and stores them all together at the end. The
 * constructor builds every page at once and fills in the starting values; ShowStep then shows one
 * page at a time, so entries stay in their controls while the user moves back and forth. Moving
 * forward first checks the current page for empty boxes. On the last page Entries gathers the
 * controls into one KreatorData, which is written to the database, and the window closes only
 * after that write succeeds. The texts printed on invoices are handled by fakAdd_, to which this
 * class passes its controls and events.
 */
#include "settings/kreator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "controls/bluecommand.h"
#include "controls/toolbarn.h"
#include "invoices/wizard_controls.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_data.h"
#include "settings/blocktext.h"
#include "settings/opcje_data.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/eventhook.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// The size of the dane panels, the step texts and the focus table in ButtonNext_Click must all
// match this number.
constexpr int kSteps = 5;
constexpr int kWidth = 560;
// Panels are 252 high, so they end at 420, just above the lower rule at 424.
constexpr int kPanelTop = 168;

using wizardctl::Caption;

QFrame* Rule(QWidget* parent, int y) {
  auto* rule = new QFrame(parent);
  rule->setGeometry(8, y, kWidth - 16, 1);
  // &H00836847&: red 71, green 104, blue 131.
  rule->setStyleSheet(QStringLiteral("background: #476883;"));
  return rule;
}

}  // namespace

// The order counts: the pages must be built before the starting values are put into their
// controls, and ShowStep(0) comes after that to leave only the first page visible.
Opcje_kreator::Opcje_kreator(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Opcje_kreator"));
  setWindowTitle(QStringLiteral("Kreator ustawień głównych"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPointSizeF(8.25);
  setFont(tahoma);
  setFixedSize(kWidth, 470);

  Toolbar = new ToolBarN(this);
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setGeometry(0, 0, kWidth, 75);
  Toolbar->SetTitle(QStringLiteral("Kreator ustawień"));
  // The button images belong to the main window, so the toolbar goes without them when there is no
  // Panel instance.
  if (Panel* panel = Panel::Instance()) Toolbar->SetImageList(&panel->imgListButtons);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big(QStringLiteral("Trebuchet MS"));
  big.setPointSizeF(11.25);
  big.setBold(true);
  Label1->setFont(big);
  Label1->setGeometry(8, 80, kWidth - 16, 22);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setGeometry(8, 104, kWidth - 16, 56);
  Rule(this, 162);
  // All panels lie on the same spot; ShowStep hides all but one.
  for (int i = 0; i < kSteps; ++i) {
    dane[size_t(i)] = new QWidget(this);
    dane[size_t(i)]->setObjectName(QStringLiteral("dane%1").arg(i));
    dane[size_t(i)]->setGeometry(8, kPanelTop, kWidth - 16, 252);
  }
  Rule(this, 424);
  ButtonPrev = new BlueCommand(QStringLiteral("Wstecz"), this);
  ButtonPrev->setObjectName(QStringLiteral("ButtonPrev"));
  ButtonPrev->setGeometry(kWidth - 3 * 88, 436, 81, 23);
  ButtonNext = new BlueCommand(QStringLiteral("Dalej"), this);
  ButtonNext->setObjectName(QStringLiteral("ButtonNext"));
  ButtonNext->setGeometry(kWidth - 2 * 88, 436, 81, 23);
  ButtonNext->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(kWidth - 88, 436, 81, 23);

  // Indexed by step from 0, in the order of the panels.
  StepTexts = {
      QStringLiteral(
          "Proszę wpisać wymagane dane. Jeżeli nie chcą Państwo wypełniać w tym momencie dokładnie "
          "poniższych pól, to proszę wstawić myślnik: \"-\" lub wpisać \"brak\"."),
      QStringLiteral("W tym kroku wymagane dane to tylko numer konta bankowego i jego nazwa. Jeżeli nie chcą "
                     "Państwo ich teraz wypełniać, to proszę wstawić np. myślnik \"-\"."),
      QStringLiteral(
          "Proszę poniżej wybrać standardową formę numeru dla dokumentów w Kolvane (faktury, dokumenty "
          "magazynowe, zamówienia itp.). Później będzie można dostosować oddzielne style numeracji dla "
          "każdego działu. Ilość znaków \"#\", to ilość miejsc zarezerwowanych na sam numer "
          "porządkowy."),
      QStringLiteral(
          "Poniżej prezentowane są listy, na których należy wybrać, które dodatkowe pola chcemy, aby "
          "były wyświetlone na drukowanych fakturach."),
      QStringLiteral(
          "W zależności od stylu prowadzonej działalności, proszę wybrać jakie ceny mają być "
          "pokazywane na drukach związanych z dokumentami magazynowymi. Dalsze opcje tyczą się osób, "
          "które zamierzają wystawiać faktury walutowe.")};

  // BuildStep1 must run first: it also creates the text boxes of the later pages, and BuildStep2
  // uses two of them.
  BuildStep1();
  BuildStep2();
  BuildStep3();
  BuildStep4();
  BuildStep5();
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("ListBox"));

  // The accounts the wizard's one replaces, read before any entry is made.
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      // Kept until the save, where it is passed to kreator::SaveKreator, so the save works from
      // the accounts as they were when the window opened.
      kontaOdczyt_ = firma::CzytajKonta(*CurrentDatabase);
    } catch (const db::Error&) {
      // Unread: the save then adds its account beside those stored.
    }
  }

  // The starting values.
  const kreator::KreatorData start = kreator::KreatorStart();
  // The firm name can span lines, so it is converted for the box here and converted back by
  // FromBox in Entries. The other entries are single lines and are set as they are.
  poleTxt0->setPlainText(blocktext::ToBox(start.pole[0]));
  for (int i = 1; i < 15; ++i) poleTxt[size_t(i)]->setText(start.pole[size_t(i)]);
  Check1->setChecked(start.pieczatka);
  FakAddTexts = start.fakAddTexts;
  fakAdd_.Load();
  // If the starting pattern is not in the list, findText gives -1 and the editable box is left
  // empty.
  FakturyNumerList->setCurrentIndex(FakturyNumerList->findText(start.wzor));
  // Called directly because the box may send no change signal: its first pattern became current
  // while the list was filled, before the signal was connected, and choosing that same entry again
  // changes nothing.
  FakturyExample();
  MagazynWgCen->setCurrentIndex(0);
  fWyborTab->setCurrentIndex(0);
  fAutoChanges->setChecked(start.autoChanges);
  ButtonPrev->hide();
  ShowStep(0);

  connect(ButtonNext, &BlueCommand::Click, this, Guarded(this, &Opcje_kreator::ButtonNext_Click));
  connect(ButtonPrev, &BlueCommand::Click, this, Guarded(this, &Opcje_kreator::ButtonPrev_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Opcje_kreator::ButtonClose_Click));
}

// Builds the first page and then the single-line boxes 7 to 14 that sit on the second, third and
// fourth pages, so poleTxt is complete from index 1 to 14 when this returns. Index 0 is the
// multi-line poleTxt0, kept outside the array.
void Opcje_kreator::BuildStep1() {
  QWidget* page = dane[0];
  Caption(page, QStringLiteral("Nazwa firmy:"), 0, 0, 150);
  poleTxt0 = new QPlainTextEdit(page);
  poleTxt0->setObjectName(QStringLiteral("poleTxt0"));
  poleTxt0->setTabChangesFocus(true);
  poleTxt0->setGeometry(150, 0, 394, 40);
  OnFocus(
      poleTxt0,
      [this] {
        // Enter starts a new line in this multi-line box, so "Dalej" is not shown as the default
        // button while the box has the focus.
        ButtonNext->SetDisplayAsDefault(false);
        poleTxt0->selectAll();
      },
      [this] { ButtonNext->SetDisplayAsDefault(true); });
  // Makes a box on the first page and files it under its index, which also forms its object name.
  auto entry = [this, page](int index, int x, int y, int w) {
    auto* box = new QLineEdit(page);
    box->setObjectName(QStringLiteral("poleTxt%1").arg(index));
    box->setGeometry(x, y, w, 21);
    box->setMaxLength(255);
    poleTxt[size_t(index)] = box;
    OnFocus(box, [box] {
      // The selection is queued because the mouse click that brings the focus would otherwise
      // place the caret and clear it. With the box as context, the call is dropped if the box is
      // gone by then.
      QMetaObject::invokeMethod(
          box, [box] { box->selectAll(); }, Qt::QueuedConnection);
    });
    return box;
  };
  Caption(page, QStringLiteral("Ulica:"), 0, 48, 150);
  entry(1, 150, 48, 394);
  Caption(page, QStringLiteral("Kod, miejscowość:"), 0, 74, 150);
  entry(2, 150, 74, 70);
  entry(3, 226, 74, 318);
  Caption(page, QStringLiteral("Miejsce wystawiania:"), 0, 100, 150);
  entry(4, 150, 100, 394);
  Caption(page, QStringLiteral("NIP, REGON:"), 0, 126, 150);
  entry(5, 150, 126, 194);
  entry(6, 350, 126, 194);
  auto* rule = new QFrame(page);
  rule->setGeometry(0, 160, 544, 1);
  rule->setStyleSheet(QStringLiteral("background: #476883;"));
  Check1 = new QCheckBox(QStringLiteral("Umieść dane firmy jako \"pieczątka\" w nagłówku faktur"), page);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(0, 170, 544, 21);

  // Steps 2 to 5 put their boxes on their own panels; the entry maker is
  // shared through the array.
  const struct {
    int index;
    int step;
    const char* caption;
    int y;
  } later[] = {{7, 1, "Numer konta bankowego:", 0},
               {8, 1, "Nazwa banku:", 26},
               {9, 1, "Telefon służbowy:", 64},
               {10, 1, "Telefon komórkowy:", 90},
               {11, 1, "Adres e-mail:", 128},
               {12, 1, "Adres strony internetowej:", 154},
               {14, 2, "Osoba upoważniona do wystawiania/odbierania dokumentów:", 150},
               {13, 3, "Dodatkowy tekst na fakturze (domyślny):", 200}};
  // The step here counts from 0, so 1 is the second page. On that page the caption stands left of
  // the box; on later pages the captions are long, so the box goes 22 pixels below at full width:
  // box 14 with y 150 is placed at 172.
  for (const auto& row : later) {
    QWidget* panel = dane[size_t(row.step)];
    const bool below = row.step >= 2;
    // The captions are plain char strings with Polish letters, so they have to be read as UTF-8.
    Caption(panel, QString::fromUtf8(row.caption), 0, row.y, below ? 544 : 170);
    auto* box = new QLineEdit(panel);
    box->setObjectName(QStringLiteral("poleTxt%1").arg(row.index));
    box->setMaxLength(255);
    box->setGeometry(below ? 0 : 170, below ? row.y + 22 : row.y, below ? 544 : 374, 21);
    poleTxt[size_t(row.index)] = box;
    OnFocus(box, [box] {
      QMetaObject::invokeMethod(
          box, [box] { box->selectAll(); }, Qt::QueuedConnection);
    });
  }
}

// Adds only behaviour: the boxes of this page already exist. Double-clicking the e-mail or web
// address opens it.
void Opcje_kreator::BuildStep2() {
  for (int i : {11, 12}) {
    QLineEdit* box = poleTxt[size_t(i)];
    box->setToolTip(QStringLiteral("Kliknij dwa razy, aby uruchomić"));
    OnDoubleClick(box, [this, box, i] {
      RunGuarded([this, box, i] {
        if (box->text().isEmpty()) return;
        // Box 11 holds an e-mail address and is turned into a mailto text first; box 12 is opened
        // as typed.
        ShellOpen(this, i == 11 ? kontrahenci::MailtoText(box->text()) : box->text());
      });
    });
  }
}

// Builds the numbering page. The example box and the pattern list must both exist before the
// signal is connected, since FakturyExample uses the two of them.
void Opcje_kreator::BuildStep3() {
  QWidget* page = dane[2];
  Caption(page, QStringLiteral("Ogólna forma numeracji:"), 0, 0, 170);
  FakturyNumerList = new QComboBox(page);
  FakturyNumerList->setObjectName(QStringLiteral("FakturyNumerList"));
  // The user may type a pattern of their own; NoInsert keeps Enter from adding it to the list.
  FakturyNumerList->setEditable(true);
  FakturyNumerList->setInsertPolicy(QComboBox::NoInsert);
  FakturyNumerList->addItems(kreator::KreatorPatterns());
  FakturyNumerList->lineEdit()->setMaxLength(255);
  FakturyNumerList->setGeometry(170, 0, 374, 21);
  Caption(page, QStringLiteral("Przykład:"), 0, 26, 170);
  FakturyNumerPrzyklad = new QLineEdit(page);
  FakturyNumerPrzyklad->setObjectName(QStringLiteral("FakturyNumerPrzyklad"));
  FakturyNumerPrzyklad->setReadOnly(true);
  FakturyNumerPrzyklad->setFocusPolicy(Qt::NoFocus);
  QPalette palette = FakturyNumerPrzyklad->palette();
  // Gives the read-only example the button colour, so that it does not look like a box to type in.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  FakturyNumerPrzyklad->setPalette(palette);
  FakturyNumerPrzyklad->setGeometry(170, 26, 374, 21);
  fAutoChanges = new QCheckBox(
      QStringLiteral(
          "Automatyczne zmiany w dokumentach magazynowych i stanach po edycji istniejących faktur"),
      page);
  fAutoChanges->setObjectName(QStringLiteral("fAutoChanges"));
  fAutoChanges->setGeometry(0, 60, 544, 21);
  Caption(page, QStringLiteral("Przy wyborze pozycji do faktury otwieraj automatycznie:"), 0, 90, 544);
  fWyborTab = new QComboBox(page);
  fWyborTab->setObjectName(QStringLiteral("fWyborTab"));
  fWyborTab->addItems({QStringLiteral("magazyn"), QStringLiteral("usługi")});
  fWyborTab->setGeometry(0, 112, 200, 21);
  // This signal covers both typing and choosing from the list, so the example follows either.
  connect(FakturyNumerList, &QComboBox::editTextChanged, this, [this] { FakturyExample(); });
}

// Shows the current pattern filled in with the number 1.
void Opcje_kreator::FakturyExample() {
  FakturyNumerPrzyklad->setText(
      opcje::NumberPatternExample(FakturyNumerList->currentText(), QStringLiteral("1")));
}

// Creates the controls for the extra invoice texts and wires them to fakAdd_, which works with the
// list of kinds, the text, the field names and the insert button. The wiring must come before the
// constructor calls fakAdd_.Load.
void Opcje_kreator::BuildStep4() {
  QWidget* page = dane[3];
  Caption(page, QStringLiteral("Rodzaj pola:"), 0, 0, 100);
  cboFakAdd = new QComboBox(page);
  cboFakAdd->setObjectName(QStringLiteral("cboFakAdd"));
  cboFakAdd->setGeometry(100, 0, 200, 21);
  cboFakAddText = new QPlainTextEdit(page);
  cboFakAddText->setObjectName(QStringLiteral("cboFakAddText"));
  // Without wrapping and in a fixed-width font, each line of the text appears as one line with its
  // columns aligned.
  cboFakAddText->setLineWrapMode(QPlainTextEdit::NoWrap);
  cboFakAddText->setTabChangesFocus(true);
  QFont courier(QStringLiteral("Courier New"));
  courier.setPointSizeF(8.25);
  cboFakAddText->setFont(courier);
  cboFakAddText->setGeometry(0, 28, 380, 160);
  ButtonWstaw = new BlueCommand(QStringLiteral("◄"), page);
  ButtonWstaw->setObjectName(QStringLiteral("ButtonWstaw"));
  ButtonWstaw->setGeometry(386, 90, 24, 23);
  cboFakAddList = new QListWidget(page);
  cboFakAddList->setObjectName(QStringLiteral("cboFakAddList"));
  cboFakAddList->setGeometry(416, 28, 128, 160);
  // The wizard's own list: without the settings' "Symbol".
  fakAdd_.Wire(
      this, cboFakAdd, cboFakAddText, cboFakAddList, ButtonWstaw,
      {QStringLiteral("Nazwa"), QStringLiteral("Ulica"), QStringLiteral("Kod"), QStringLiteral("Miejscowość"),
       QStringLiteral("NIP/Id-Nr"), QStringLiteral("NIP"), QStringLiteral("Konto - numer"),
       QStringLiteral("Konto - nazwa"), QStringLiteral("REGON"), QStringLiteral("Telefon"),
       QStringLiteral("Fax"), QStringLiteral("Komórka"), QStringLiteral("E-mail"), QStringLiteral("WWW")});

  OnFocus(
      cboFakAddText, [this] { ButtonNext->SetDisplayAsDefault(false); },
      [this] {
        // Entries reads FakAddTexts and not this box, so the text is handed to fakAdd_ as soon as
        // the focus leaves.
        fakAdd_.Store();
        ButtonNext->SetDisplayAsDefault(true);
      });
}

// The constructor gives the two currency check boxes no starting value, so they begin unticked.
void Opcje_kreator::BuildStep5() {
  QWidget* page = dane[4];
  Caption(page, QStringLiteral("Dokumenty magazynowe wystawiane wg. cen:"), 0, 0, 260);
  MagazynWgCen = new QComboBox(page);
  MagazynWgCen->setObjectName(QStringLiteral("MagazynWgCen"));
  // The index is what gets saved, 0 for netto and 1 for brutto, so the order must not change.
  MagazynWgCen->addItems({QStringLiteral("netto"), QStringLiteral("brutto")});
  MagazynWgCen->setGeometry(264, 0, 280, 21);
  chWalutaAuto =
      new QCheckBox(QStringLiteral("Pobieraj z Internetu kursy walut przy starcie programu"), page);
  chWalutaAuto->setObjectName(QStringLiteral("chWalutaAuto"));
  chWalutaAuto->setGeometry(0, 40, 544, 21);
  chWalutaCalc =
      new QCheckBox(QStringLiteral("Pokazuj przeliczenie na złotówki na fakturach walutowych"), page);
  chWalutaCalc->setObjectName(QStringLiteral("chWalutaCalc"));
  chWalutaCalc->setGeometry(0, 66, 544, 21);
}

// Does no checks of its own: the callers must pass 0 to 4. Step 4 shows the fifth panel, the title
// "Krok 5 / 5" and "Zakończ" on the button in place of "Dalej".
void Opcje_kreator::ShowStep(int step) {
  for (int i = 0; i < kSteps; ++i) dane[size_t(i)]->setVisible(i == step);
  CurrentStep = step;
  Label1->setText(QStringLiteral("Krok %1 / %2").arg(step + 1).arg(kSteps));
  Label2->setText(StepTexts[size_t(step)]);
  ButtonPrev->setVisible(step > 0);
  ButtonNext->SetCaption(step == kSteps - 1 ? QStringLiteral("Zakończ") : QStringLiteral("Dalej"));
}

// Translates a box number from kreator::FirstEmptyBox into the control to focus. Two numbers lie
// outside poleTxt: the pattern list and the multi-line firm name at 0.
QWidget* Opcje_kreator::BoxOf(int index) const {
  if (index == kreator::kPatternBox) return FakturyNumerList;
  return index == 0 ? static_cast<QWidget*>(poleTxt0) : poleTxt[size_t(index)];
}

// On the last page the click saves at once, without the check for empty boxes, as that page has
// only a list and check boxes. On the others it moves on only when the page is filled in.
void Opcje_kreator::ButtonNext_Click() {
  if (CurrentStep + 1 == kSteps) {
    SaveKreator();
    return;
  }
  // A negative result means that nothing required on this step is empty.
  const int empty = kreator::FirstEmptyBox(Entries(), CurrentStep);
  if (empty >= 0) {
    vb::MsgBox(QStringLiteral("Proszę wypełnić pola!"), vb::vbExclamation);
    BoxOf(empty)->setFocus();
    return;
  }
  ShowStep(CurrentStep + 1);
  // Read after ShowStep, so the index is the page just opened. The first slot is null because
  // moving forward never leads to page 0.
  QWidget* focus[] = {nullptr, poleTxt[7], FakturyNumerList, cboFakAdd, MagazynWgCen};
  if (QWidget* w = focus[CurrentStep]) w->setFocus();
}

// Going back needs no check, and nothing typed is lost, since the page is only hidden.
void Opcje_kreator::ButtonPrev_Click() {
  if (CurrentStep == 0) return;
  ShowStep(CurrentStep - 1);
}

// Leaving discards all entries, hence the question; any answer but yes keeps the window open.
void Opcje_kreator::ButtonClose_Click() {
  if (vb::MsgBox(QStringLiteral("Czy na pewno chcesz zamknąć to okno?"), vb::vbQuestion | vb::vbYesNo) ==
      vb::vbYes)
    reject();
}

void Opcje_kreator::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape goes to the close button and not to the base class, because QDialog would reject at
    // once without asking.
    ButtonClose->AccessKeyPress();
    return;
  }
  QDialog::keyPressEvent(event);
}

// This and the next two methods only pass events on; the work on the invoice texts is done by
// fakAdd_.
void Opcje_kreator::cboFakAdd_Click() { fakAdd_.ShowChosenKind(); }

void Opcje_kreator::ButtonWstaw_Click() { fakAdd_.InsertChosenField(); }

void Opcje_kreator::cboFakAddText_MouseUp() { fakAdd_.SelectFieldAtCaret(); }

// Takes a fresh snapshot of the controls on all pages, hidden ones included. It serves both the
// empty-box check on each forward move and the final save, so both see the same values.
kreator::KreatorData Opcje_kreator::Entries() const {
  kreator::KreatorData d;
  d.pole[0] = blocktext::FromBox(poleTxt0->toPlainText());
  // Starts at 1 because poleTxt has no box at index 0; the firm name was read above.
  for (int i = 1; i < 15; ++i) d.pole[size_t(i)] = poleTxt[size_t(i)]->text();
  d.pieczatka = Check1->isChecked();
  d.wzor = FakturyNumerList->currentText();
  d.autoChanges = fAutoChanges->isChecked();
  d.wyborTab = fWyborTab->currentIndex();
  d.fakAddTexts = FakAddTexts;
  d.magazynWgCen = MagazynWgCen->currentIndex();
  d.walutaAuto = chWalutaAuto->isChecked();
  d.walutaCalc = chWalutaCalc->isChecked();
  return d;
}

// Gathers the entries, writes them, then runs the follow-up and closes. Without an open database
// it returns with the window still open.
void Opcje_kreator::SaveKreator() {
  const kreator::KreatorData d = Entries();
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  try {
    kreator::SaveKreator(*CurrentDatabase, d, kontaOdczyt_);
  } catch (const db::Error& e) {
    // Nothing was stored; the wizard stays on its last step with every entry.
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  // Reached only when the save raised no db::Error, so the follow-up never acts on settings that
  // were not stored.
  kreator::KreatorAfterCommit(d);
  vb::MsgBox(kreator::KreatorClosingMessage(), vb::vbInformation);
  accept();
}

// The wizard lives on the stack, so it exists only until ShowModal returns. Without an owner it
// uses the common dialog parent.
void ShowKreator(const QString& firmName, QWidget* owner) {
  Opcje_kreator wizard(owner ? owner : dialogs::DialogParent());
  // Replaces the starting firm name set by the constructor, even when the given name is empty.
  wizard.poleTxt0->setPlainText(firmName);
  ShowModal(wizard);
}
