/*
 * Runs the modal wizard that corrects a stored invoice, from loading its data to the save, the
 * printout and the warehouse documents. The menu command checks for an existing correction, has
 * the data prepared, fills the window through WypelnijKorekte and shows it. Four panels take turns
 * in one place, and going forward rechecks the steps behind. The grid rows run parallel to three
 * lists (goods ids, exact gross prices, stored line ids) matched by position, so these must grow
 * together. Dane gathers the widgets into one record for ZapiszKorekte; printing and warehouse
 * documents follow only a successful save.
 */
#include "invoices/korekty_new_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "controls/bluecommand.h"
#include "documents/magazyn_open.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_section.h"
#include "invoices/print/invoicetemplates.h"
#include "invoices/print/korektaprint.h"
#include "invoices/towarpole.h"
#include "invoices/wizard_controls.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printwindow.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/changes.h"
#include "shared/eventhook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

using namespace wizardctl;

namespace {

// Also serves as state: ButtonNext_Click compares the button's caption with this text to tell a
// step forward from the final save.
const QString kKorektaDalej = QStringLiteral("Dalej");
constexpr int kKolumny = 8;
// Widths are in twips; BuildWindow divides them by 15 to get pixels, so 3600 becomes 240. The
// order must match the headers below and the cell numbers used in ButtonEdit_Click.
const int kKorektaWidths[kKolumny] = {3600, 1200, 800, 900, 600, 1200, 800, 1200};
const char* const kKorektaHeaders[kKolumny] = {
    "Nazwa towaru / usługi", "Indeks", "Jm.", "PKWiU", "Ilość", "Cena netto", "VAT", "Cena brutto"};
const char* const kKorektaKroki[4] = {"Dane kontrahenta", "Towar i usługi", "Numer faktury", "Zakończenie"};

// Item 0 stands for no person and carries id 0. The text is only written into the edit field, so a
// person missing from the list still shows; the current index stays 0, which is why Dane reads
// currentText and not the item's data.
void FillOsoby(QComboBox* box, const QList<fakturyedit::Osoba>& osoby, const QString& text) {
  box->clear();
  box->addItem(korekty::kNiePodano, QVariant(qint64(0)));
  for (const fakturyedit::Osoba& o : osoby) box->addItem(o.nazwisko, QVariant(o.id));
  box->setCurrentIndex(0);
  if (!text.isEmpty()) box->setEditText(text);
}

}  // namespace

// ---- Construction and the load step -----------------------------------------------

Korekty_new_wizard::Korekty_new_wizard(int rodzaj, QWidget* parent) : QDialog(parent), Rodzaj(rodzaj) {
  // The widgets must exist first, since Form_Load fills them.
  BuildWindow();
  Form_Load();
}

Korekty_new_wizard::~Korekty_new_wizard() = default;

// Creates the widgets of the four pages once; later steps only show and hide the panels. The
// signals are connected at the end, so setting initial values here does not run the handlers.
void Korekty_new_wizard::BuildWindow() {
  setObjectName(QStringLiteral("Korekty_new_wizard"));
  setWindowTitle(QStringLiteral("Kreator korekt faktur VAT"));
  SetUpFixedWindow(this, 10860, 4995);

  auto* band = Band(this, TwipsRect(0, 0, 10860, 1065), QColor(154, 40, 40),
                    QStringLiteral("kreator korekt faktur VAT"), TwipsRect(240, 90, 5000, 300));
  KrokLabel[0] = MakeLabel(band, QStringLiteral("Krok 1:"), TwipsRect(240, 540, 900, 300));
  QFont bold = KrokLabel[0]->font();
  bold.setBold(true);
  QFont under = KrokLabel[0]->font();
  under.setUnderline(true);
  KrokLabel[0]->setFont(under);
  KrokLabel[1] = MakeLabel(band, QString::fromUtf8(kKorektaKroki[0]), TwipsRect(1140, 540, 5000, 300));
  KrokLabel[1]->setFont(bold);

  // The panels lie on the same rectangle, so exactly one may be shown at a time; Krok() derives
  // the current step from that.
  for (int i = 0; i < 4; ++i) {
    DanePanel[size_t(i)] = new QWidget(this);
    DanePanel[size_t(i)]->setGeometry(TwipsRect(0, 1065, 10860, 3255));
    DanePanel[size_t(i)]->setVisible(i == 0);
  }

  // Page 0: the two parties.
  QWidget* p = DanePanel[0];
  Opis[0] = MakeLabel(p, QStringLiteral("Sprzedawca:"), TwipsRect(240, 120, 5000, 255));
  QFrame* a0 = WhiteArea(p, TwipsRect(240, 400, 5000, 1500));
  Opis[1] = MakeLabel(p, QStringLiteral("Nabywca:"), TwipsRect(5500, 120, 5000, 255));
  QFrame* a1 = WhiteArea(p, TwipsRect(5500, 400, 5100, 1500));
  for (int i = 0; i < 4; ++i) {
    poleSprzedawca[size_t(i)] = MakeLabel(a0, QString(), TwipsRect(120, 60 + i * 330, 4760, 300));
    poleKontrahent[size_t(i)] = MakeLabel(a1, QString(), TwipsRect(120, 60 + i * 330, 4860, 300));
    // Party names come from stored data; plain text keeps characters such as "<" or "&" from being
    // read as markup.
    poleSprzedawca[size_t(i)]->setTextFormat(Qt::PlainText);
    poleKontrahent[size_t(i)]->setTextFormat(Qt::PlainText);
  }
  poleSprzedawca[0]->setFont(bold);
  poleKontrahent[0]->setFont(bold);

  // Page 1: the lines.
  p = DanePanel[1];
  Lista = new QTableWidget(0, kKolumny, p);
  Lista->setGeometry(TwipsRect(240, 60, 10380, 2650));
  Lista->verticalHeader()->hide();
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells change only through ButtonEdit_Click, which updates the goods id and the exact price
  // along with the text.
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers;
  for (int c = 0; c < kKolumny; ++c) {
    headers << QString::fromUtf8(kKorektaHeaders[c]);
    Lista->setColumnWidth(c, kKorektaWidths[c] / 15);
  }
  Lista->setHorizontalHeaderLabels(headers);
  ButtonEdit = MakeButton(p, QStringLiteral("Edytuj"), TwipsRect(240, 2790, 1000, 345));
  Label3 = MakeLabel(p, QString(), TwipsRect(5000, 2790, 5620, 345));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Page 2: number, date, title, persons.
  p = DanePanel[2];
  auto* frame = new QGroupBox(QStringLiteral("Data wystawienia korekty"), p);
  frame->setGeometry(TwipsRect(240, 60, 4800, 3100));
  Kalendarz = new GraphicalCalendar(frame);
  Kalendarz->SetCols(2);
  Kalendarz->SetRows(1);
  Kalendarz->setGeometry(TwipsRect(120, 300, 4560, 2300));
  Label6 = MakeLabel(frame, QString(), TwipsRect(120, 2700, 4560, 255));
  Label6->setCursor(Qt::PointingHandCursor);
  QPalette link = Label6->palette();
  link.setColor(QPalette::WindowText, QColor(49, 106, 197));
  Label6->setPalette(link);
  Label6->setFont(bold);
  const int lx = 5200, bx = 6900, bw = 3600;
  Opis[3] = MakeLabel(p, QStringLiteral("Numer korekty:"), TwipsRect(lx, 120, 1600, 255));
  Opis[3]->setFont(bold);
  poleNumer = new QLineEdit(p);
  poleNumer->setGeometry(TwipsRect(bx, 90, bw, 315));
  poleNumer->setFont(bold);
  // The limit also cuts texts set from code, so a generated number in this box never exceeds 50
  // characters.
  poleNumer->setMaxLength(50);
  Opis[5] = MakeLabel(p, QStringLiteral("Tytuł korekty:"), TwipsRect(lx, 540, 1600, 255));
  poleTytul = Combo(p, true, TwipsRect(bx, 510, bw, 315));
  Opis[4] = MakeLabel(p, QStringLiteral("Wystawia:"), TwipsRect(lx, 960, 1600, 255));
  Osoby = Combo(p, true, TwipsRect(bx, 930, bw, 315));
  Opis[2] = MakeLabel(p, QStringLiteral("Odbiera:"), TwipsRect(lx, 1380, 1600, 255));
  Osoby2 = Combo(p, true, TwipsRect(bx, 1350, bw, 315));
  Opis[7] = MakeLabel(p, QStringLiteral("Data otrzymania:"), TwipsRect(lx, 1800, 1600, 255));
  poleData = new QDateEdit(p);
  poleData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  poleData->setCalendarPopup(true);
  poleData->setDate(platform::Today());
  poleData->setGeometry(TwipsRect(bx, 1770, bw, 315));
  Opis[8] = MakeLabel(p, QStringLiteral("Sposób zapłaty:"), TwipsRect(lx, 2220, 1600, 255));
  Sposob = Combo(p, true, TwipsRect(bx, 2190, bw, 315));

  // Page 3: printout and stock.
  p = DanePanel[3];
  Opis[6] = MakeLabel(p,
                      QStringLiteral("Tworzenie korekty przebiegło pomyślnie!\r\n\r\nTeraz naciśnij tylko "
                                     "przycisk 'Zakończ' aby wydrukować korektę."),
                      TwipsRect(240, 60, 10380, 700));
  Check1 = Check(p, QStringLiteral("Drukuj korektę"), true, TwipsRect(240, 840, 8000, 255));
  Label5 = MakeLabel(p, QStringLiteral("Rodzaj:"), TwipsRect(600, 1170, 1000, 255));
  Check4 = Check(p, QStringLiteral("Oryginał"), true, TwipsRect(1600, 1170, 1300, 255));
  Check5 = Check(p, QStringLiteral("Kopia"), true, TwipsRect(3000, 1170, 1000, 255));
  Combo2 = Combo(p, true, TwipsRect(4000, 1140, 700, 315));
  Label4 = MakeLabel(p, QStringLiteral("Szablon:"), TwipsRect(600, 1560, 1000, 255));
  Combo1 = Combo(p, false, TwipsRect(1600, 1530, 3100, 315));
  auto* line = new QFrame(p);
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(TwipsRect(240, 2000, 10380, 30));
  Check3 =
      Check(p, QStringLiteral("Dokonaj zmiany stanu w magazynie"), true, TwipsRect(240, 2150, 8000, 255));
  Check2 = Check(p, QStringLiteral("Drukuj dokument magazynowy"), true, TwipsRect(240, 2500, 8000, 255));

  auto* dbl = new QFrame(this);
  dbl->setFrameShape(QFrame::HLine);
  dbl->setGeometry(TwipsRect(0, 4340, 10860, 30));
  ButtonPrev = MakeButton(this, QStringLiteral("Wstecz"), TwipsRect(6840, 4450, 1200, 390));
  ButtonPrev->hide();
  ButtonNext = MakeButton(this, kKorektaDalej, TwipsRect(8160, 4450, 1200, 390));
  ButtonClose = MakeButton(this, QStringLiteral("Zamknij"), TwipsRect(9480, 4450, 1200, 390));

  connect(ButtonNext, &BlueCommand::Click, this, [this] { ButtonNext_Click(); });
  connect(ButtonPrev, &BlueCommand::Click, this, [this] { ButtonPrev_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
  connect(ButtonEdit, &BlueCommand::Click, this, [this] { ButtonEdit_Click(); });
  // A double click makes its cell current first, so the handler finds the right row through
  // currentRow().
  connect(Lista, &QTableWidget::cellDoubleClicked, this, [this] { ButtonEdit_Click(); });
  connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
  connect(Kalendarz, &GraphicalCalendar::DateChange, this,
          Guarded(this, &Korekty_new_wizard::Kalendarz_DateChange));
  // The box has two faces for a sale: while it has the focus it shows the bare counter, and on
  // leaving it shows the counter set into the number pattern.
  OnEvent(poleNumer, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn) poleNumer_GotFocus();
    if (LeftInTheWindow(e)) poleNumer_LostFocus();
    return false;
  });
  // Makes the label behave as a link: underlined while pressed, and acting on release rather than
  // on press.
  OnEvent(Label6, [this](QEvent* e) {
    QFont f = Label6->font();
    if (e->type() == QEvent::MouseButtonPress) {
      f.setUnderline(true);
      Label6->setFont(f);
    } else if (e->type() == QEvent::MouseButtonRelease) {
      f.setUnderline(false);
      Label6->setFont(f);
      Label6_Click();
    }
    return false;
  });
}

// Sets what does not depend on the chosen invoice; WypelnijKorekte adds the invoice's own data
// afterwards. The lists parallel to the grid start empty, as the grid does.
void Korekty_new_wizard::Form_Load() {
  korektaValues_.clear();
  listaValues_.clear();
  Wiersze.clear();
  for (int i = 1; i <= 5; ++i) Combo2->addItem(QString::number(i));
  Combo2->setEditText(QStringLiteral("1"));
  wedlug_ = 1;
  const bool sprzedaz = Rodzaj == 0;
  db::Database& db = *CurrentDatabase;
  Sposob->addItems(fakturyedit::LoadSposoby(db));
  Sposob->setEditText(fakturynew::LoadFirma(db).sposobLast);
  if (sprzedaz) {
    Check1->setText(QStringLiteral("Drukuj korektę"));
    Check1->setChecked(true);
  } else {
    Check1->setText(QStringLiteral("Przykładowy wydruk korekty faktury zakupu (w celach informacyjnych)"));
    Check1->setChecked(false);
  }
  // toggled is emitted only when the state changes, so the dependent fields are brought in line by
  // an explicit call, whichever branch ran.
  Check1_Click();
  setWindowTitle(QStringLiteral("Kreator korekt faktur VAT ") +
                 (sprzedaz ? QStringLiteral("sprzedaży") : QStringLiteral("zakupu")));
  Combo1->clear();
  Combo1->addItems(invoiceprint::TemplateNames());
  const QString szablon = fakturynew::LoadSzablon(db);
  // With no stored template, or one no longer among the names, the index is -1 and nothing is
  // selected. The match ignores case.
  Combo1->setCurrentIndex(szablon.isEmpty() ? -1 : Combo1->findText(szablon, Qt::MatchFixedString));
  Label6->setText(QStringLiteral("Dziś: ") +
                  vb::FormatDate(platform::Today(), QStringLiteral("dddd, dd mmmm yyyy")));
}

// ---- Small rules --------------------------------------------------------------------

void Korekty_new_wizard::SetKorektaNew(const QString& value) { korektaValues_ << value; }
void Korekty_new_wizard::SetListaNew(const QString& value) { listaValues_ << value; }
// The index is 1-based, as in SetListaValue: grid row 0 is index 1 and list element 0. An index
// outside the list is ignored.
void Korekty_new_wizard::SetKorektaValue(int index, const QString& value) {
  if (index >= 1 && index <= korektaValues_.size()) korektaValues_[index - 1] = value;
}
void Korekty_new_wizard::SetListaValue(int index, const QString& value) {
  if (index >= 1 && index <= listaValues_.size()) listaValues_[index - 1] = value;
}

void Korekty_new_wizard::AddListaRow(const QStringList& cells) {
  const int r = Lista->rowCount();
  // The row has to exist before its items are set, because the table ignores an item outside its
  // range. Cells missing from the list come out empty.
  Lista->setRowCount(r + 1);
  for (int c = 0; c < kKolumny; ++c) Lista->setItem(r, c, new QTableWidgetItem(cells.value(c)));
}

// The counter is passed by reference, so this may change Numer_Faktury: with "12" in the box the
// counter becomes 12 and the box shows the pattern filled with 12. A text that is not numeric
// leaves the counter alone. Rebuilding also lifts an earlier refusal, and the follower learns the
// date the text was built for.
void Korekty_new_wizard::GenerujNumer() {
  poleNumer->setText(
      korekty::GenerujNumer(Forma_Numeru, poleNumer->text(), Numer_Faktury, Kalendarz->value()));
  numerOdrzucony_ = false;
  follower_.Built(Kalendarz->value());
}

// Hands over the current Numer_Faktury, so that must be set before this is called.
void Korekty_new_wizard::ZacznijNumeracje(const numbering::Series& seria, const QDate& today) {
  follower_.Start(seria, today, Numer_Faktury);
}

// Only switches the fields on or off; their ticks and the chosen template stay, and come back
// unchanged when printing is ticked again.
void Korekty_new_wizard::Check1_Click() {
  const bool on = Check1->isChecked();
  Check4->setEnabled(on);
  Check5->setEnabled(on);
  Combo1->setEnabled(on);
}

// The warehouse document box keeps its tick while disabled, so Zapisz has to test Check3 as well
// as Check2.
void Korekty_new_wizard::Check3_Click() { Check2->setEnabled(Check3->isChecked()); }

void Korekty_new_wizard::Label6_Click() { Kalendarz->setValue(platform::Today()); }

void Korekty_new_wizard::Kalendarz_DateChange() {
  if (Rodzaj != 0) return;
  // A number keeps its period: a date in another period is offered that
  // period's next free number, a date back in the counter's period its
  // counter again.
  const QDate date = Kalendarz->value();
  // Follow works on copies; Numer_Faktury is replaced only when it reports a change. The callback
  // supplies the counter for the new date from the stored corrections.
  qint64 counter = Numer_Faktury, offered = 0;
  if (follower_.Follow(date, poleNumer->text(), counter, offered, [&](qint64 current, const QDate& today) {
        return korekty::NumerNaDzien(*CurrentDatabase, Forma_Numeru, date, today, current);
      })) {
    Numer_Faktury = counter;
    // The box must be rewritten before GenerujNumer reads it. Were a bare "12" left there while
    // the new counter is 3, GenerujNumer would take 12 back as the counter.
    poleNumer->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Faktury, date));
  }
  GenerujNumer();
}

void Korekty_new_wizard::poleNumer_GotFocus() {
  // A number the box refused stays as typed, for the user to mend.
  if (Rodzaj == 0 && !numerOdrzucony_) poleNumer->setText(QString::number(Numer_Faktury));
  // Selecting is put off until the event queue runs, because the mouse press that gave the focus
  // would otherwise place the cursor and clear the selection.
  QTimer::singleShot(0, poleNumer, &QLineEdit::selectAll);
}

void Korekty_new_wizard::poleNumer_LostFocus() {
  if (Rodzaj != 0) return;
  // Only a counter becomes the correction's number: any other text ("-5",
  // 3000000000, "1,5", "abc") stays in the box, and leaving the step names
  // the field, the counter unchanged.
  numerOdrzucony_ = !poleNumer->text().trimmed().isEmpty() && !numbering::TypedCounter(poleNumer->text());
  // An emptied box is not a refusal: the rebuild finds no number in it, keeps the old counter and
  // fills the number in again.
  if (!numerOdrzucony_) GenerujNumer();
}

// ---- Lines --------------------------------------------------------------------------

void Korekty_new_wizard::ButtonEdit_Click() {
  const int r = Lista->currentRow();
  if (r < 0 || r >= Lista->rowCount()) return;
  auto cell = [&](int c) { return Lista->item(r, c) ? Lista->item(r, c)->text() : QString(); };
  clsTowarPole line;
  line.Owner = this;
  line.Choice = false;
  line.KontrahentId = Kontrahent_ID;
  line.Rodzaj = Rodzaj;
  line.Id = listaValues_.value(r);
  line.Export = false;
  line.Nazwa = cell(0);
  line.PKWiU = cell(3);
  // A quantity cell that yields no number opens the editor with 1.
  line.Ilosc = fakturyedit::LiczbaJesliJest(cell(4)).value_or(1);
  line.Indeks = cell(1);
  line.Jm = cell(2);
  line.Vat = cell(6);
  // The price comes from the parallel list, not from the grid's last column, which holds it
  // already formatted. Reopening a line therefore does not lose the digits the display drops.
  line.Brutto = fakturyedit::Liczba(korektaValues_.value(r));
  line.Show();
  if (!line.Changed) return;
  // The exact price goes to the list and the formatted one to the grid. Wiersze is left alone:
  // even with other goods chosen, the row still corrects the same stored line.
  SetKorektaValue(r + 1, fakturyedit::Ogolny(line.Brutto));
  SetListaValue(r + 1, line.Id);
  const QStringList cells{line.Nazwa,
                          line.Indeks,
                          line.Jm,
                          line.PKWiU,
                          fakturyedit::Ogolny(line.Ilosc),
                          FormatNum(line.Netto, AmountFormat),
                          line.Vat,
                          FormatNum(line.Brutto, AmountFormat)};
  // The table owns its items and deletes the one each new item replaces.
  for (int c = 0; c < kKolumny; ++c) Lista->setItem(r, c, new QTableWidgetItem(cells[c]));
}

// ---- Steps ----------------------------------------------------------------------------

int Korekty_new_wizard::Krok() const {
  // isHidden() reads the panel's own flag. isVisible() would be false for each panel as long as
  // the dialog itself is not on screen.
  for (int i = 0; i < 4; ++i)
    if (!DanePanel[size_t(i)]->isHidden()) return i;
  return 0;
}

// Pages count from 0 and the label from 1: GoTo(3) shows "Krok 4:" and sets the caption to
// "Zakończ", which turns the next click into the save.
void Korekty_new_wizard::GoTo(int page) {
  for (int i = 0; i < 4; ++i) DanePanel[size_t(i)]->setVisible(i == page);
  KrokLabel[0]->setText(QStringLiteral("Krok ") + QString::number(page + 1) + QStringLiteral(":"));
  KrokLabel[1]->setText(QString::fromUtf8(kKorektaKroki[page]));
  ButtonPrev->setVisible(page > 0);
  ButtonNext->setVisible(true);
  ButtonNext->SetCaption(page == 3 ? QStringLiteral("Zakończ") : kKorektaDalej);
}

void Korekty_new_wizard::ButtonNext_Click() {
  // Waluta is filled in after the window is built, so its label is written on each click, in time
  // for the lines page.
  Label3->setText(QStringLiteral("Waluta: ") + Waluta);
  if (ButtonNext->Caption() != kKorektaDalej) {
    Zapisz();
    return;
  }
  const int v = Krok();
  // Repeats the checks of every step from 1 up to the current one: leaving step 2 tests the lines
  // again and then the number. Step 0 has nothing to check, so the loop does not run for it.
  for (int i = 1; i <= v; ++i) {
    if (i == 1 && Lista->rowCount() == 0) {
      vb::MsgBox(QStringLiteral("Proszę wpisać przynajmniej jedną pozycję!"), vb::vbExclamation);
      return;
    }
    if (i == 2) {
      // Tested before NumerPrzyjety, which would read an empty focused box as a wish to keep the
      // counter and refill it for a sale.
      if (poleNumer->text().isEmpty()) {
        vb::MsgBox(QStringLiteral("Proszę podać numer korekty!"), vb::vbExclamation);
        poleNumer->setFocus();
        return;
      }
      if (!NumerPrzyjety()) return;
      // One line with a goods id is enough to offer the stock options. Without any, both boxes are
      // hidden, and Dane and Zapisz take a hidden box as a no, even though it is still ticked.
      bool towar = false;
      for (const QString& id : listaValues_) towar = towar || !id.isEmpty();
      Check3->setVisible(towar);
      Check2->setVisible(towar);
    }
  }
  if (v < 3) GoTo(v + 1);
}

void Korekty_new_wizard::ButtonPrev_Click() {
  const int i = Krok();
  if (i > 0) GoTo(i - 1);
}

void Korekty_new_wizard::ButtonClose_Click() {
  // Calls the base class directly once the user agrees; only this button asks.
  if (vb::AskDestructive(QStringLiteral("Czy na pewno chcesz zamknąć kreatora?"))) QDialog::reject();
}

void Korekty_new_wizard::reject() {
  // The title bar and Escape close at once, without the question.
  QDialog::reject();
}

// ---- The save ---------------------------------------------------------------------------

korekty::Korekta Korekty_new_wizard::Dane() const {
  // The mark lets ZapiszKorekte notice that another instance has changed the invoice or its lines
  // since they were read for this wizard.
  korekty::Korekta k(Odczyt.ForSave(recordmark::DocumentTexts()));
  k.id = poleId;
  k.rodzaj = Rodzaj;
  k.numer = poleNumer->text();
  k.tytul = poleTytul->currentText();
  k.sposob = Sposob->currentText();
  k.data = Kalendarz->value();
  k.dataOtrzymania = poleData->date();
  // The text is taken as typed, so a person outside the list is accepted. "(nie podano)" is passed
  // on unchanged and stored as an empty text by the save.
  k.osoba = Osoby->currentText();
  k.osoba2 = Osoby2->currentText();
  k.numerFaktury = Numer_Faktury;
  k.wzor = Forma_Numeru;
  // isHidden() is the box's own flag, set when the number step was left, and does not depend on
  // which panel is showing.
  k.zmianaStanu = !Check3->isHidden() && Check3->isChecked();
  for (int r = 0; r < Lista->rowCount(); ++r) {
    korekty::Linia l;
    for (int c = 0; c < kKolumny; ++c) l.cells << (Lista->item(r, c) ? Lista->item(r, c)->text() : QString());
    l.towarId = listaValues_.value(r);
    l.cena = korektaValues_.value(r);
    // The save pairs lines by this id and not by position, so each row must carry the id it was
    // loaded with.
    l.rowid = Wiersze.value(r);
    k.linie << l;
  }
  return k;
}

// Used both when leaving the number step and just before the save. On a refusal the focus returns
// to the box with the typed text intact, because poleNumer_GotFocus leaves refused texts alone.
bool Korekty_new_wizard::NumerPrzyjety() {
  // "Dalej" and "Zapisz" take no focus: a number still being typed is read
  // as leaving its box reads it.
  if (poleNumer->hasFocus()) poleNumer_LostFocus();
  if (!numerOdrzucony_) return true;
  vb::MsgBox(numbering::CounterRefusal(QStringLiteral("Numer korekty")), vb::vbExclamation);
  poleNumer->setFocus();
  return false;
}

void Korekty_new_wizard::Zapisz() {
  if (!NumerPrzyjety()) return;
  db::Database& db = *CurrentDatabase;
  // Korekta cannot be made without a mark, so this one is only a placeholder that Dane() replaces.
  // It is declared outside the try block because the warehouse documents below need its id and
  // date.
  korekty::Korekta k(recordmark::Mark(recordmark::New{}));
  korekty::Zapisana z;
  try {
    k = Dane();
    z = korekty::ZapiszKorekte(db, k);
  } catch (const db::Error& e) {
    // These two errors come from other instances at work, so their own text is shown as a warning;
    // others are reported as unexpected. In both cases the window stays open with its entries.
    if (e.Number() == db::errChangedMeanwhile || e.Number() == db::errLocked) {
      vb::MsgBox(e.Description(), vb::vbExclamation);
      return;
    }
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ") + e.Description(), vb::vbCritical);
    return;
  }
  if (z.maJuzKorekte) {
    // The wizard stays as it is, its lines too; only closing it is left.
    vb::MsgBox(korekty::kMaJuzKorekte, vb::vbExclamation);
    return;
  }
  // The stored number can differ from the one offered, so the box is corrected before the user is
  // told.
  if (!z.numerZajety.isEmpty()) {
    poleNumer->setText(z.numer);
    vb::MsgBox(korekty::NumerZmienionyTekst(z.numerZajety, z.numer), vb::vbInformation);
  }

  const korekty::Druk d = korekty::DrukKorekty(Check1->isChecked(), Check4->isChecked(), Check5->isChecked(),
                                               Combo2->currentText());
  if (d.drukuj) {
    const QString path = invoiceprint::TemplatePath(Combo1->currentText());
    // The printout gets the invoice's id and not the entered data, so it has to come after the
    // save.
    KorektaPrint(QString::number(poleId), d.count, d.oryginal, path);
  }
  if (!Check3->isHidden() && Check3->isChecked() && !Check2->isHidden() && Check2->isChecked()) {
    // The correction is already committed here. A failure is therefore only reported, and the
    // wizard still closes as accepted.
    try {
      for (const MagazynNewDocRequest& r :
           korekty::DokumentyMagazynowe(db, k.id, Rodzaj, z.numerDokumentu, k.data, AmountFormat))
        OpenMagazynNewDoc(r);
    } catch (const db::Error& e) {
      vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ") + e.Description(), vb::vbCritical);
    }
  }
  accept();
}

// ---- The command ------------------------------------------------------------------------

void WypelnijKorekte(Korekty_new_wizard& w, const korekty::Przygotowanie& p) {
  const bool sprzedaz = p.rodzaj == 0;
  FillOsoby(w.Osoby, p.osoby, p.osoba);
  FillOsoby(w.Osoby2, p.osoby2, p.osoba2);
  // Must come before ZacznijNumeracje below, which starts the follower with this counter.
  if (p.numerFaktury) w.Numer_Faktury = *p.numerFaktury;
  w.Odczyt = p.odczyt;
  {
    // Signals are held back because the date handler would otherwise number the correction before
    // its pattern is set and the follower started.
    const QSignalBlocker block(w.Kalendarz);
    w.Kalendarz->setValue(p.dzis.isValid() ? p.dzis : platform::Today());
  }
  // The date of receipt is shown for purchases only.
  w.Opis[7]->setVisible(!sprzedaz);
  w.poleData->setVisible(!sprzedaz);
  w.poleData->setDate(platform::Today());
  w.poleId = p.id;
  w.Waluta = p.walutaKod;
  // Each line adds one entry to the grid and to each of the three parallel lists, which keeps one
  // row number valid for all four.
  for (const korekty::Linia& l : p.linie) {
    w.AddListaRow(l.cells);
    w.SetListaNew(l.towarId);
    w.SetKorektaNew(l.cena);
    w.Wiersze << l.rowid;
  }
  w.Forma_Numeru = p.forma;
  for (int i = 0; i < 4; ++i) {
    w.poleSprzedawca[size_t(i)]->setText(p.sprzedawca.value(i));
    w.poleKontrahent[size_t(i)]->setText(p.nabywca.value(i));
  }
  // Only a sale is numbered from the counter. The number box is still empty here, so GenerujNumer
  // keeps the prepared counter. For a purchase the box stays empty, and the user has to type a
  // number to get past that step.
  if (sprzedaz) {
    w.ZacznijNumeracje(p.seria, p.dzis);
    w.GenerujNumer();
  }
}

// Returns false only when the invoice row no longer exists. True does not mean that a correction
// was stored: it also covers an invoice already corrected and a wizard closed without saving.
bool Faktury_Korekta(qint64 id, const std::function<void()>& edit) {
  db::Database& db = *CurrentDatabase;
  const std::optional<bool> korekta = korekty::MaKorekte(db, id);
  if (!korekta) return false;
  if (*korekta) {
    // The callback may be empty, so it is tested before the call; without one, a yes does nothing.
    if (vb::MsgBox(QStringLiteral("Ta faktura posiada już korektę! Czy chcesz ją edytować?"),
                   vb::vbYesNo | vb::vbQuestion) == vb::vbYes &&
        edit)
      edit();
    return true;
  }
  const korekty::Przygotowanie p =
      korekty::Przygotuj(db, id, numbering::Today(), numbering::AskRestart, AmountFormat);
  // Shown before the wizard opens, since the number it offers was chosen with the stored counter
  // unusable.
  if (!p.uwagaLicznika.isEmpty()) vb::MsgBox(p.uwagaLicznika, vb::vbExclamation);
  Korekty_new_wizard w(p.rodzaj, Panel::Instance());
  w.Kontrahent_ID.clear();
  WypelnijKorekte(w, p);
  ShowModal(w);
  return true;
}

namespace {

// A stored correction reloads the invoice list, which then selects its
// first row: the corrected invoice, when still listed, becomes the
// selected one again, with its preview.
void ZaznaczKorygowana(Panel& panel, const QString& key) {
  const InvoicesPage* page = InvoicesPage::Of(panel);
  ListView* list = page ? page->Faktury_Lista : nullptr;
  ListItem* row = list ? list->FindKey(key) : nullptr;
  // Nothing to do when the row is gone from the list or is already the only one selected; the
  // preview is then not loaded again.
  if (!row || (row->Selected() && ListViewSelectedCount(list) == 1)) return;
  ListViewClearSelection(list);
  row->SetSelected(true);
  // List items count from 1 and model rows from 0, hence the minus one.
  list->scrollTo(list->model()->index(row->Index() - 1, 0));
  Faktury_ShowPreview(panel);
}

void FakturyMnuKorekta_Click(Panel& panel) {
  const InvoicesPage* page = InvoicesPage::Of(panel);
  ListItem* item = page ? page->Faktury_Lista->SelectedItem() : nullptr;
  // With no invoice selected, the command starts the page's "new" command instead.
  if (!item) {
    panel.RunToolbarCommand(QStringLiteral("new"));
    return;
  }
  // The key is copied because the list may be reloaded while the wizard is open, and the item
  // might not outlive that.
  const QString key = item->Key;
  try {
    const bool found =
        Faktury_Korekta(KeyToId(key), [&panel] { RunPageCommand(panel, QStringLiteral("FakturyMnuEdit")); });
    // A row deleted meanwhile: the list is brought up to date instead.
    if (!found)
      Faktury_Get(panel);
    else
      ZaznaczKorygowana(panel, key);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
}

}  // namespace

// Makes the correction available under its command name; it has to be called before the command is
// used.
void InstallKorekty() { RegisterCommand(QStringLiteral("FakturyMnuKorekta"), FakturyMnuKorekta_Click); }
