/*
 * Runs the modal editor of one stored invoice or template, together with its correction when it
 * has one. OpenFakturyEdit sets the id, GetInfo reads the record, builds the window and fills it,
 * and Show blocks until the window closes and then unloads it. The goods lines live in a grid plus
 * parallel lists of prices, goods ids and row ids matched by row number, so a handler that adds or
 * removes a row must keep them in step. Apart from deleting a correction and the working copy of
 * the payments, changes stay in memory until ButtonSave_Click has passed its checks and hands
 * ToSave to SaveInvoice.
 */
#include "invoices/faktury_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/faktury_konto.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_section.h"
#include "invoices/faktury_wplaty.h"
#include "invoices/faktury_wplaty_data.h"
#include "invoices/korekty_data.h"
#include "invoices/sumator.h"
#include "invoices/towarpole.h"
#include "invoices/wizard_controls.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/dluznicy.h"
#include "registers/kondata.h"
#include "reports/printwindow.h"
#include "shared/changes.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

using namespace fakturyedit;

namespace {

using korekty::kNiePodano;

// Qt calls reject() for Escape and for the title bar's close button; the override sends both
// through ButtonClose_Click, so each way of cancelling takes the same path.
class FakturyEditForm : public QDialog {
 public:
  explicit FakturyEditForm(Faktury_edit& owner) : owner_(owner) {}
  void reject() override { owner_.ButtonClose_Click(); }

 private:
  Faktury_edit& owner_;
};

// A picker always holds a date: setDate ignores an invalid one and keeps what was there, and a
// date outside the range is brought to its nearest end. Whether a due date counts at all is
// therefore kept in IsTermin, not in the picker.
QDateEdit* DatePicker(QWidget* parent, const QRect& place) {
  auto* d = new QDateEdit(parent);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  d->setCalendarPopup(true);
  d->setDateRange(MinPickerDate(), MaxPickerDate());
  d->setGeometry(place);
  return d;
}

using wizardctl::MakeLabel;

QLineEdit* TextBox(QWidget* parent, int maxLength, const QRect& place) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  e->setGeometry(place);
  return e;
}

// The multi-line boxes take at most their column's length.
void LimitPlainText(QPlainTextEdit* box, int maxLength) {
  // Setting the cut text fires textChanged again; that second run finds the length within the
  // limit and returns, so the recursion ends there. With a limit of 255 a paste that makes 300
  // characters keeps the first 255. setPlainText puts the caret at the start, hence the move to
  // the end, or further typing would land before the text.
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
    const QString text = box->toPlainText();
    if (text.size() <= maxLength) return;
    box->setPlainText(text.left(maxLength));
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::End);
    box->setTextCursor(c);
  });
}

// Widths are in twips, 15 to the pixel, so 1200 gives 80 pixels. Both tables are indexed by column
// number: a column added to the enumeration needs an entry in each, or it gets width 0 and an
// empty heading.
const int kWidths[ColumnCount] = {3100, 1200, 700, 900, 600, 1200, 800, 1200, 500};
const char* const kHeaders[ColumnCount] = {
    "Nazwa towaru / usługi", "Indeks", "Jm.", "PKWiU", "Ilość", "Cena netto", "VAT", "Cena brutto", "Upust"};

int TwipsToPx(int twips) { return vb::CInt(twips / 15.0); }

// Cells cannot be edited in place. The totals and the parallel lists are refreshed only by the
// line handlers, so a text typed straight into a cell would leave them behind.
QTableWidget* Grid(QWidget* parent, int columns, const QRect& place) {
  auto* g = new QTableWidget(0, columns, parent);
  g->setGeometry(place);
  g->verticalHeader()->hide();
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

// A cell that was never set has no item. That is normal for a line just added by ButtonAdd_Click,
// where the discount alone has one, so an empty text stands in for the missing item.
QString Cell(const QTableWidget* g, int row, int col) {
  const QTableWidgetItem* item = g->item(row, col);
  return item ? item->text() : QString();
}

// The first entry, with id 0, means that no person is given. Person() recognises it by its text
// when saving, so both must go on using kNiePodano. Refilling a box drops its selection; a stored
// name has to be set afterwards with SetPersonText.
void FillPersons(QComboBox* box, const QList<Osoba>& persons) {
  box->clear();
  box->addItem(kNiePodano, QVariant(qint64(0)));
  for (const Osoba& o : persons) box->addItem(o.nazwisko, QVariant(o.id));
  box->setCurrentIndex(0);
}

// An empty name leaves the "not given" entry selected. A name that is no longer among the persons
// is put in as free text, so an old invoice still shows and saves the person it was stored with.
void SetPersonText(QComboBox* box, const QString& text) {
  if (text.isEmpty()) return;
  const int at = box->findText(text, Qt::MatchExactly);
  if (at >= 0)
    box->setCurrentIndex(at);
  else
    box->setEditText(text);
}

}  // namespace

Faktury_edit::Faktury_edit() {
  // The editor always shows a stored invoice, whose rate the dialog keeps.
  SetShowsStoredRateNote(true);
  SetAfterCurrencyChoice([this] { AfterCurrencyChoice(); });
}

// The day returned is poleData[1], the sale date or, on a purchase, the date of receipt, and not
// the issue date in poleData[0]. While no window is built the pointer is null and the answer is an
// invalid QDate.
QDate Faktury_edit::TerminOd() const { return poleData[1] ? poleData[1]->date() : QDate(); }
QDate Faktury_edit::TerminZaplaty() const { return poleData[2] ? poleData[2]->date() : QDate(); }
void Faktury_edit::SetTerminZaplaty(const QDate& date) {
  if (poleData[2]) poleData[2]->setDate(date);
}

// One editor object serves each opening through here, so members that Form_Unload does not reset
// carry over. hidePolaJm and hidePolaVat are such: a new line on the next invoice starts with the
// unit and VAT rate last accepted on the previous one.
Faktury_edit& Faktury_edit::Instance() {
  static Faktury_edit instance;
  return instance;
}

// The correction's totals come after the invoice's because both write bruttoRazem_ and the later
// one must win while a correction is shown.
void Faktury_edit::AfterCurrencyChoice() {
  CalculateValues();
  if (korektaVisible_) {
    Korekta_CalculateValues();
    CalculateDifference();
  }
}

// Without a loaded invoice the rate is 1, at which amounts stay as they are.
double Faktury_edit::SumatorWaluta() const { return sumator_ ? sumator_->Waluta() : 1.0; }

// The box shows the name with a leading space, while kontoNazwa_ keeps it exact. The save and the
// account dialog read the member; reading the box back would add a space to the stored name.
void Faktury_edit::SetKonto_Nazwa(const QString& value) {
  kontoNazwa_ = value;
  if (poleKonto) poleKonto->setText(QStringLiteral(" ") + value);
}

// ---- The window ---------------------------------------------------------------

void Faktury_edit::BuildWindow() {
  auto* form = new FakturyEditForm(*this);
  Form = form;
  SetCurrencyWindow(form);
  form->setObjectName(QStringLiteral("Faktury_edit"));
  form->setWindowTitle(QStringLiteral("Dane faktury"));
  SetUpFixedWindow(form, 11430, 6915);

  SSTab1 = new QTabWidget(form);
  SSTab1->setGeometry(TwipsRect(120, 120, 11175, 6075));
  auto* ogolne = new QWidget;
  auto* korekta = new QWidget;
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));
  SSTab1->addTab(korekta, QStringLiteral("Korekta"));

  Label1[2] = MakeLabel(ogolne, QStringLiteral("Numer faktury:"), TwipsRect(120, 120, 2300, 255));
  poleNumer = TextBox(ogolne, 255, TwipsRect(2460, 90, 2400, 315));
  QFont bold = poleNumer->font();
  bold.setBold(true);
  poleNumer->setFont(bold);
  poleNumer->setAlignment(Qt::AlignRight);
  Label1[0] = MakeLabel(ogolne, QStringLiteral("Data wystawienia faktury:"), TwipsRect(120, 480, 2300, 255));
  poleData[0] = DatePicker(ogolne, TwipsRect(2460, 450, 1500, 315));
  // Lies on the same spot as the issue date. Only one of the two is shown: Fill swaps them when
  // the record is a template.
  poleRodzaj = new QComboBox(ogolne);
  poleRodzaj->addItems({QStringLiteral("sprzedaż"), QStringLiteral("zakup")});
  poleRodzaj->setGeometry(TwipsRect(2460, 450, 1500, 315));
  poleRodzaj->hide();
  Label1[6] = MakeLabel(ogolne, QStringLiteral("Data sprzedaży:"), TwipsRect(120, 840, 2300, 255));
  poleData[1] = DatePicker(ogolne, TwipsRect(2460, 810, 1500, 315));
  OnlyMonth[0] = new QCheckBox(QStringLiteral("Tylko miesiąc"), ogolne);
  OnlyMonth[0]->setGeometry(TwipsRect(4020, 840, 1400, 255));
  IsTermin = new QCheckBox(QStringLiteral("Termin zapłaty:"), ogolne);
  IsTermin->setLayoutDirection(Qt::RightToLeft);
  IsTermin->setGeometry(TwipsRect(120, 1200, 2300, 255));
  poleData[2] = DatePicker(ogolne, TwipsRect(2460, 1170, 1500, 315));
  OnlyMonth[1] = new QCheckBox(QStringLiteral("Tylko miesiąc"), ogolne);
  OnlyMonth[1]->setGeometry(TwipsRect(4020, 1200, 1400, 255));
  Label4 = MakeLabel(ogolne, QStringLiteral("Dotychczasowe wpłaty:"), TwipsRect(120, 1560, 2300, 255));
  poleWplaty = new NumberBox(ogolne);
  poleWplaty->SetField(QStringLiteral("Wpłaty"), NumberBox::Kind::Signed,
                       QStringLiteral("Niewłaściwa kwota!"));
  // A template's payments are a sum of money the firm keeps in its format.
  poleWplaty->SetAmountFormat(AmountFormat);
  poleWplaty->setMaxLength(50);
  poleWplaty->setGeometry(TwipsRect(2460, 1530, 1500, 315));
  BlueCommand1 = MakeButton(ogolne, QStringLiteral("Wpłaty"), TwipsRect(4020, 1515, 900, 345));
  IsZaplacono = new QCheckBox(QStringLiteral("Zapłacono:"), ogolne);
  IsZaplacono->hide();
  Label1[1] = MakeLabel(ogolne, QStringLiteral("Sposób zapłaty:"), TwipsRect(120, 1920, 2300, 255));
  poleSposob = new QComboBox(ogolne);
  poleSposob->setEditable(true);
  poleSposob->lineEdit()->setMaxLength(50);
  poleSposob->setGeometry(TwipsRect(2460, 1890, 2400, 315));
  Label1[13] = MakeLabel(ogolne, QStringLiteral("Nasze konto:"), TwipsRect(120, 2280, 2300, 255));
  poleKonto = TextBox(ogolne, 255, TwipsRect(2460, 2250, 2100, 315));
  // The box is read-only because name, number and BIC belong together; ButtonKonto_Click changes
  // the three at once.
  poleKonto->setReadOnly(true);
  // The drop-down arrow, drawn in place of the symbol font.
  ButtonKonto = MakeButton(ogolne, QStringLiteral("▼"), TwipsRect(4560, 2250, 300, 315));

  SSTab2 = new QTabWidget(ogolne);
  // Beside the date boxes and their "Tylko miesiąc", which it must not cover.
  SSTab2->setGeometry(TwipsRect(5460, 60, 5520, 2520));
  auto* tabKontrahent = new QWidget;
  auto* tabUwagi = new QWidget;
  SSTab2->addTab(tabKontrahent, QStringLiteral("Ogólne"));
  SSTab2->addTab(tabUwagi, QStringLiteral("Uwagi"));
  poleAdres_bg = new QFrame(tabKontrahent);
  poleAdres_bg->setGeometry(TwipsRect(60, 60, 5340, 1260));
  poleAdres_bg->setAutoFillBackground(true);
  poleAdres_bg->setBackgroundRole(QPalette::Base);
  poleAdres_bg->setFrameShape(QFrame::StyledPanel);
  poleKontrahent = new QLabel(poleAdres_bg);
  // Plain text, since QLabel otherwise guesses the format: a contractor's name holding something
  // like <b> would be read as markup instead of shown.
  poleKontrahent->setTextFormat(Qt::PlainText);
  poleKontrahent->setGeometry(TwipsRect(120, 60, 4380, 1140));
  poleKontrahent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ButtonEditAdres = MakeButton(poleAdres_bg, QStringLiteral("Edytuj"), TwipsRect(4560, 840, 700, 345));
  Label1[10] = MakeLabel(tabKontrahent, QStringLiteral("Wystawia:"), TwipsRect(60, 1480, 1200, 255));
  Osoby = new QComboBox(tabKontrahent);
  Osoby->setEditable(true);
  Osoby->lineEdit()->setMaxLength(50);
  Osoby->setGeometry(TwipsRect(1320, 1450, 3000, 315));
  Label1[5] = MakeLabel(tabUwagi, QStringLiteral("Uwagi:"), TwipsRect(60, 60, 3000, 255));
  poleUwagi[0] = new QPlainTextEdit(tabUwagi);
  poleUwagi[0]->setGeometry(TwipsRect(60, 300, 5340, 700));
  Label1[3] =
      MakeLabel(tabUwagi, QStringLiteral("Dodatkowy tekst na dole strony:"), TwipsRect(60, 1040, 3000, 255));
  poleUwagi[1] = new QPlainTextEdit(tabUwagi);
  poleUwagi[1]->setGeometry(TwipsRect(60, 1280, 5340, 700));

  Lista = Grid(ogolne, ColumnCount, TwipsRect(120, 2700, 10860, 2400));
  ButtonAdd = MakeButton(ogolne, QStringLiteral("Dodaj"), TwipsRect(120, 5160, 900, 345));
  ButtonEdit = MakeButton(ogolne, QStringLiteral("Edytuj"), TwipsRect(1080, 5160, 900, 345));
  ButtonDel = MakeButton(ogolne, QStringLiteral("Usuń"), TwipsRect(2040, 5160, 900, 345));
  ButtonWaluta = MakeButton(ogolne, QStringLiteral("Waluta: PLN"), TwipsRect(3000, 5160, 1500, 345));
  SetCurrencyButton(ButtonWaluta);
  Label2 = MakeLabel(ogolne, QString(), TwipsRect(4560, 5130, 6420, 420));
  Label2->setFont(QFont(QStringLiteral("Tahoma"), 8));
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // The correction tab.
  Label1[4] = MakeLabel(korekta, QStringLiteral("Numer korekty:"), TwipsRect(120, 120, 2000, 255));
  Korekta_PoleNumer = TextBox(korekta, 50, TwipsRect(2160, 90, 2000, 315));
  Korekta_PoleNumer->setAlignment(Qt::AlignRight);
  Label1[8] = MakeLabel(korekta, QStringLiteral("Data wystawienia korekty:"), TwipsRect(120, 480, 2000, 255));
  Korekta_poleData[0] = DatePicker(korekta, TwipsRect(2160, 450, 1500, 315));
  Label1[7] = MakeLabel(korekta, QStringLiteral("Tytuł korekty:"), TwipsRect(120, 840, 2000, 255));
  Korekta_poleTytul = TextBox(korekta, 255, TwipsRect(2160, 810, 2800, 315));
  Opis[4] = MakeLabel(korekta, QStringLiteral("Wystawia:"), TwipsRect(5160, 120, 1200, 255));
  Korekta_Osoby = new QComboBox(korekta);
  Korekta_Osoby->setEditable(true);
  Korekta_Osoby->lineEdit()->setMaxLength(50);
  Korekta_Osoby->setGeometry(TwipsRect(6400, 90, 2400, 315));
  Opis[2] = MakeLabel(korekta, QStringLiteral("Odbiera:"), TwipsRect(5160, 480, 1200, 255));
  Korekta_Osoby2 = new QComboBox(korekta);
  Korekta_Osoby2->setEditable(true);
  Korekta_Osoby2->lineEdit()->setMaxLength(50);
  Korekta_Osoby2->setGeometry(TwipsRect(6400, 450, 2400, 315));
  Label1[12] =
      MakeLabel(korekta, QStringLiteral("Data otrzymania korekty:"), TwipsRect(5160, 840, 1800, 255));
  Korekta_poleData[1] = DatePicker(korekta, TwipsRect(7000, 810, 1500, 315));
  Label1[11] = MakeLabel(korekta, QStringLiteral("Sposób zapłaty:"), TwipsRect(120, 1200, 2000, 255));
  Sposob2 = new QComboBox(korekta);
  Sposob2->setEditable(true);
  Sposob2->lineEdit()->setMaxLength(50);
  Sposob2->setGeometry(TwipsRect(2160, 1170, 2000, 315));
  // Under the payment method: beside it the box ran under the caption of
  // the differences, which covered the end of "Zapłacono".
  CheckPaid = new QCheckBox(QStringLiteral("Zapłacono"), korekta);
  CheckPaid->setGeometry(TwipsRect(2160, 1560, 1800, 255));
  Label1[9] = MakeLabel(korekta, QStringLiteral("Różnica w kwotach:"), TwipsRect(5160, 1200, 3000, 255));
  Korekta_Roznica = Grid(korekta, 3, QRect());
  Korekta_Roznica->setRowCount(1);
  for (int c = 0; c < 3; ++c) Korekta_Roznica->setColumnWidth(c, TwipsToPx(1200));
  // Three columns of 1200 twips, and a heading and one row of 300 each, with 45 twips (3 pixels)
  // over for the frame: 243 by 43 pixels.
  Korekta_Roznica->setGeometry(TwipsRect(5160, 1460, 3 * 1200 + 45, 2 * 300 + 45));
  Korekta_Roznica->setHorizontalHeaderLabels(
      {QStringLiteral("Wartość netto"), QStringLiteral("Wartość VAT"), QStringLiteral("Wartość brutto")});
  Korekta_Lista = Grid(korekta, KorektaColumnCount, TwipsRect(120, 2200, 10860, 2900));
  Korekta_ButtonEdit = MakeButton(korekta, QStringLiteral("Edytuj"), TwipsRect(120, 5160, 900, 345));
  Korekta_ButtonDelAll =
      MakeButton(korekta, QStringLiteral("Usuń korektę"), TwipsRect(1080, 5160, 1400, 345));
  Label3 = MakeLabel(korekta, QString(), TwipsRect(4560, 5130, 6420, 420));
  Label3->setFont(QFont(QStringLiteral("Tahoma"), 8));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  ButtonSave = MakeButton(form, QStringLiteral("Zapisz"), TwipsRect(8760, 6300, 1200, 390));
  ButtonClose = MakeButton(form, QStringLiteral("Anuluj"), TwipsRect(10080, 6300, 1200, 390));
  // The warning belongs to the form and not to a tab page, so it stays in sight on both tabs.
  KorektaNoEditInfo_Pic = MakeLabel(form, QStringLiteral("⚠"), TwipsRect(120, 6330, 300, 300));
  KorektaNoEditInfo = MakeLabel(
      form,
      QStringLiteral("Istnieje korekta tego dokumentu! Aby edytować pola faktury należy usunąć korektę."),
      TwipsRect(480, 6330, 8000, 300));
  KorektaNoEditInfo->hide();
  KorektaNoEditInfo_Pic->hide();

  // The form is the context object of these connections, so they end with it, while the editor
  // they call lives on and gets a new form next time. Handlers that go to the database directly
  // run inside RunGuarded, as an exception must not leave a Qt slot.
  QObject::connect(ButtonAdd, &BlueCommand::Click, form, [this] { ButtonAdd_Click(); });
  QObject::connect(ButtonEdit, &BlueCommand::Click, form, [this] { ButtonEdit_Click(); });
  QObject::connect(ButtonDel, &BlueCommand::Click, form, [this] { ButtonDel_Click(); });
  QObject::connect(ButtonWaluta, &BlueCommand::Click, form, [this] { ButtonWaluta_Click(); });
  QObject::connect(ButtonEditAdres, &BlueCommand::Click, form, [this] { ButtonEditAdres_Click(); });
  QObject::connect(BlueCommand1, &BlueCommand::Click, form, [this] { BlueCommand1_Click(); });
  QObject::connect(ButtonClose, &BlueCommand::Click, form, [this] { ButtonClose_Click(); });
  QObject::connect(Korekta_ButtonEdit, &BlueCommand::Click, form, [this] { Korekta_ButtonEdit_Click(); });
  QObject::connect(Korekta_ButtonDelAll, &BlueCommand::Click, form,
                   [this] { RunGuarded([this] { Korekta_ButtonDelAll_Click(); }); });
  QObject::connect(ButtonSave, &BlueCommand::Click, form,
                   [this] { RunGuarded([this] { ButtonSave_Click(); }); });
  QObject::connect(ButtonKonto, &BlueCommand::Click, form,
                   [this] { RunGuarded([this] { ButtonKonto_Click(); }); });
  for (int i = 0; i < 3; ++i) OnDoubleClick(poleData[i], [this, i] { poleData_DblClick(i); });
  // With a correction present Fill hides the edit button; testing it here keeps a double click
  // from opening a line that the button no longer offers.
  QObject::connect(Lista, &QTableWidget::cellDoubleClicked, form, [this] {
    if (ButtonEdit->isVisible()) ButtonEdit_Click();
  });
  QObject::connect(Korekta_Lista, &QTableWidget::cellDoubleClicked, form,
                   [this] { Korekta_ButtonEdit_Click(); });
  QObject::connect(IsTermin, &QCheckBox::clicked, form, [this] { IsTermin_Click(); });
  QObject::connect(poleRodzaj, &QComboBox::activated, form, [this] { poleRodzaj_Click(); });
  OnFocus(poleNumer, [this] { poleNumer_GotFocus(); });
  OnFocus(Korekta_PoleNumer, [this] { Korekta_PoleNumer_GotFocus(); });
  OnFocus(poleWplaty, {}, [this] { poleWplaty_LostFocus(); });
  for (QPlainTextEdit* box : poleUwagi) {
    LimitPlainText(box, 255);
    // Enter in a remarks box is a new line, not the save.
    OnFocus(
        box,
        [this] {
          if (ButtonSave) ButtonSave->SetDisplayAsDefault(false);
        },
        // The window being unloaded with the focus in the box has no button any more.
        [this] {
          if (ButtonSave) ButtonSave->SetDisplayAsDefault(true);
        });
  }
}

// Called by GetInfo when there is no window yet, and always before Fill, which needs the grids,
// their columns and the list of persons. An exception from LoadOsoby goes up to GetInfo, which
// reports it and unloads the half-made window.
void Faktury_edit::Form_Load() {
  BuildWindow();
  // The flat look of the boxes, pickers and combos.
  for (const char* type : {"TextBox", "DTPicker"}) SetFlatBorders(Form, QString::fromLatin1(type));
  FlatCombos(Form);
  // The per-line prices and goods ids, paired with the grid rows by position.
  fakturaCeny_.clear();
  listaTowary_.clear();
  listaWiersze_.clear();
  readLines_.clear();
  korektaCeny_.clear();
  Wedlug = 1;
  NowaPozycja = false;
  // The grids with their header rows alone; the correction grid takes the
  // invoice grid's columns, since its lines stand beside the invoice's.
  Lista->setRowCount(0);
  Korekta_Lista->setRowCount(0);
  QStringList headers;
  for (int c = 0; c < ColumnCount; ++c) {
    headers << QString::fromUtf8(kHeaders[c]);
    Lista->setColumnWidth(c, TwipsToPx(kWidths[c]));
  }
  Lista->setHorizontalHeaderLabels(headers);
  // The headings come from the invoice grid's list by the same index, so KorektaColumnCount must
  // not exceed ColumnCount, or headers[c] would run past its end.
  for (int c = 0; c < Korekta_Lista->columnCount(); ++c) {
    Korekta_Lista->setHorizontalHeaderItem(c, new QTableWidgetItem(headers[c]));
    Korekta_Lista->setColumnWidth(c, Lista->columnWidth(c));
  }
  FillPersons(Osoby, LoadOsoby(*CurrentDatabase));
  // The click handlers are what show the fields that hang on the due date
  // and on the kind; setting a box does not run them.
  IsTermin_Click();
  poleRodzaj_Click();
}

// Copies the shown texts out of a grid, so that the calculations can work on plain rows and know
// nothing of widgets. A null grid gives no rows. Prices for a calculation are passed beside these
// rows, from the price lists.
QVector<Row> Faktury_edit::Rows(const QTableWidget* grid) const {
  QVector<Row> rows;
  if (!grid) return rows;
  for (int r = 0; r < grid->rowCount(); ++r) {
    Row row;
    for (int c = 0; c < grid->columnCount(); ++c) row << Cell(grid, r, c);
    rows << row;
  }
  return rows;
}

// Cells beyond the grid's last column are dropped, which lets the same cell list serve both grids
// even if the correction's has fewer columns. The row must already exist. setItem takes ownership
// and deletes the item it replaces, so refilling a row leaks nothing.
void Faktury_edit::FillRow(QTableWidget* grid, int row, const Row& cells) {
  for (int c = 0; c < cells.size() && c < grid->columnCount(); ++c)
    grid->setItem(row, c, new QTableWidgetItem(cells[c]));
  for (int c : {int(ColIlosc), int(ColNetto), int(ColBrutto), int(ColUpust)})
    if (QTableWidgetItem* item = grid->item(row, c))
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// ---- Loading ----------------------------------------------------------------

bool Faktury_edit::GetInfo() {
  try {
    // Nothing of an invoice loaded before may leak into this one.
    KontrahentInfo = std::make_unique<clsKonData>();
    sumator_ = std::make_unique<cSumator>();
    // The mark is taken before the invoice is read. A write by another instance that falls between
    // the two is then newer than the mark and shows up at the save; in the reverse order it would
    // be taken for known.
    read_ = recordmark::Take(*CurrentDatabase);
    const StoredInvoice f = LoadInvoice(*CurrentDatabase, poleId.toLongLong());
    if (!Form) Form_Load();
    Fill(f);
    return true;
  } catch (const std::exception& e) {
    vb::MsgBox(QStringLiteral("GetInfo: ") + QString::fromUtf8(e.what()), vb::vbOKOnly);
    Form_Unload();
    return false;
  }
}

void Faktury_edit::Fill(const StoredInvoice& f) {
  // Rodzaj and IsSzablon are set ahead of everything else because poleRodzaj_Click and
  // IsTermin_Click, called further down, decide by IsSzablon what they may enable.
  Rodzaj = f.rodzaj;
  const bool zakup = Rodzaj == 1;
  IsSzablon = f.szablon;
  const bool korekta = f.korekta;
  Osoby->setCurrentIndex(0);
  // A template has no number or dates of its own: its name stands in the
  // number box and its kind is chosen in the kind box.
  if (!IsSzablon) {
    IsProforma = f.proforma;
    poleData[0]->setDate(f.dataWystawienia);
    poleData[1]->setDate(f.dataSprzedazy);
    poleData[2]->setDate(f.terminZaplaty);
    poleNumer->setText(f.numer);
    DataWystawienia = f.dataWystawienia;
  } else {
    poleNumer->setText(f.szablonNazwa);
    poleRodzaj->setCurrentIndex(zakup ? 1 : 0);
    poleRodzaj_Click();
  }
  if (!zakup) OnlyMonth[0]->setChecked(f.dataSprzedazyMini);
  OnlyMonth[1]->setChecked(f.terminZaplatyMini);
  poleSposob->setEditText(f.sposob);
  poleId = QString::number(f.id);
  Wedlug = 1;
  // The rate before any line: each line is turned into złoty as it is added.
  sumator_->SetWaluta(f.waluta.kurs);
  currency_ = f.waluta;
  SetButtonWalutaCaption(QStringLiteral("Waluta: ") + currency_.Kod());
  // A purchase's date of receipt has no "Tylko miesiąc".
  if (zakup) {
    OnlyMonth[0]->hide();
    poleData[1]->resize(poleData[0]->size());
  }
  IsTermin->setChecked(f.isTermin);
  IsTermin_Click();
  IsZaplacono->setChecked(f.isZaplacono);
  poleUwagi[0]->setPlainText(f.uwagi);
  poleUwagi[1]->setPlainText(f.addfield);
  poleWplaty->setText(FormatShown(f.wplaty, QStringLiteral("0.00")));
  // The box shows the sum with two decimals; the member keeps the figure itself, which
  // poleWplaty_LostFocus writes back over anything typed into an invoice's box.
  wplatyKwota_ = f.wplaty;
  // The contractor as the invoice stored it, not as the register holds it
  // now: an invoice keeps the data it was issued with.
  static_cast<KontrahentBlok&>(*KontrahentInfo) = f.kontrahent;
  kontoNumer_ = f.kontoNumer;
  kontoBic_ = f.kontoBic;
  SetKonto_Nazwa(f.kontoNazwa);
  SetPersonText(Osoby, f.osobaFirmy);
  // From here on this flag decides which lines are checked for length, whether a correction is
  // gathered for the save, and whether a change of currency recalculates it.
  korektaVisible_ = korekta;
  SSTab1->setTabVisible(1, korekta);
  if (korekta) {
    Sposob2->setEditText(f.korektaSposob);
    Korekta_poleData[0]->setDate(f.korektaData);
    // A Null leaves the box as it was built, unticked; any number other than 0 ticks it.
    if (f.isPaid.isValid() && !f.isPaid.isNull()) CheckPaid->setChecked(f.isPaid.toLongLong() != 0);
    Korekta_poleData[1]->setVisible(zakup);
    Label1[12]->setVisible(zakup);
    if (zakup) Korekta_poleData[1]->setDate(f.korektaDataOtrzymania);
    Korekta_PoleNumer->setText(f.korektaNumer);
    Korekta_poleTytul->setText(f.korektaTytul);
  }
  // Must follow the copy of the contractor's data above, since the caption is made from it; made
  // earlier it would describe an empty contractor.
  KontrahentInfo->MakeCaption();
  poleKontrahent->setText(KontrahentInfo->Caption);
  Form->setWindowTitle(
      QStringLiteral("Faktura VAT ") +
      (zakup ? QStringLiteral("zakupu")
             : (IsProforma || f.proforma ? QStringLiteral("proforma") : QStringLiteral("sprzedaży"))));
  Label1[10]->setText(zakup ? QStringLiteral("Odbiera:") : QStringLiteral("Wystawia:"));
  Label1[6]->setText(zakup ? QStringLiteral("Data otrzymania faktury:") : QStringLiteral("Data sprzedaży:"));
  // On a purchase the contractor's persons issue and the firm's receive, so
  // the two lists of the correction swap.
  if (korekta) {
    // The lists swap but each name must still meet its own list: the firm's stored person goes to
    // the box with the firm's persons, the contractor's to the one with his contacts.
    // SetPersonText comes after FillPersons, which would reset the choice.
    QComboBox* firmy = zakup ? Korekta_Osoby2 : Korekta_Osoby;
    QComboBox* kontrahenta = zakup ? Korekta_Osoby : Korekta_Osoby2;
    FillPersons(firmy, LoadOsoby(*CurrentDatabase));
    SetPersonText(firmy, f.korektaOsobaFirmy);
    // The id is a text and may be empty. Converted as it is it would give 0, so -1 is passed for
    // an invoice without a contractor.
    FillPersons(kontrahenta, LoadKontakty(*CurrentDatabase,
                                          f.kontrahent.Id.isEmpty() ? -1 : f.kontrahent.Id.toLongLong()));
    SetPersonText(kontrahenta, f.korektaOsobaKontrahenta);
  }
  // The lines, each correction line beside the line it corrects; the lists
  // paired with the grids' rows start again with them.
  Lista->setRowCount(0);
  Korekta_Lista->setRowCount(0);
  fakturaCeny_.clear();
  listaTowary_.clear();
  korektaCeny_.clear();
  listaWiersze_.clear();
  readLines_.clear();
  // Each turn adds one grid row and one entry to each list, so row r, fakturaCeny_[r],
  // listaTowary_[r] and listaWiersze_[r] describe the same line. With a correction, row r of its
  // grid and korektaCeny_[r] belong to it too; adding a row to one of them alone would shift all
  // that follow.
  for (const StoredLine& l : f.lines) {
    const int r = Lista->rowCount();
    Lista->insertRow(r);
    FillRow(Lista, r,
            StoredLineCells(l.nazwa, l.indeks, l.jm, l.sww, l.ilosc, l.brutto, l.vat, l.upust, AmountFormat));
    SetListaNew(l.idTowar);
    // The price is kept beside the grid because the cells are formatted with AmountFormat for
    // display; calculations and the save use this text and not the cell.
    SetFakturaNew(Ogolny(l.brutto));
    listaWiersze_ << l.rowid;
    readLines_ << l.rowid;
    if (korekta) {
      Korekta_Lista->insertRow(r);
      FillRow(Korekta_Lista, r,
              StoredLineCells(l.korektaNazwa, l.korektaIndeks, l.korektaJm, l.korektaSww, l.korektaIlosc,
                              l.korektaBrutto, l.korektaVat, QVariant(), AmountFormat));
      SetKorektaNew(Ogolny(l.korektaBrutto));
    }
  }
  // PrzeliczListe adds the rows up in sumator_; CalculateValues only shows what it holds. Swapped,
  // the label would show the sums from before the lines.
  PrzeliczListe();
  CalculateValues();
  if (korekta) {
    CalculateDifference();
    Korekta_CalculateValues();
  }
  // A stored payment method stays shown even when it has left the list.
  const QStringList sposoby = LoadSposoby(*CurrentDatabase);
  // Adding the first items to an empty combo box selects item 0 and overwrites the edit text, so
  // the stored method is saved before and put back after. Sposob2 below needs the same.
  const QString sposob = poleSposob->currentText();
  poleSposob->addItems(sposoby);
  poleSposob->setEditText(sposob);
  // A correction changes its lines in its own grid only.
  if (korekta) {
    const QString text = Sposob2->currentText();
    Sposob2->addItems(sposoby);
    Sposob2->setEditText(text);
    Korekta_ButtonEdit->show();
    // Adding or deleting an invoice line would break its pairing with the correction's row, and a
    // new rate would change both sets of amounts, so these buttons go while the correction exists.
    for (BlueCommand* b : {ButtonAdd, ButtonWaluta, ButtonEdit, ButtonDel}) b->hide();
    CalculateDifference();
    KorektaNoEditInfo->show();
    KorektaNoEditInfo_Pic->show();
  }
  if (!IsSzablon) {
    // The payments are edited on a working copy, so that closing without
    // saving leaves the stored ones as they were.
    WplatyID = CopyPayments(*CurrentDatabase, f.id);
  } else {
    // A template keeps no number, dates or payments.
    QFont normal = poleNumer->font();
    normal.setBold(false);
    poleNumer->setFont(normal);
    poleNumer->setAlignment(Qt::AlignLeft);
    Label1[0]->setText(QStringLiteral("Rodzaj:"));
    poleData[0]->hide();
    poleRodzaj->show();
    // ToSave reads the three pickers for a template as well, so they hold today's date and accept
    // no input. IsTermin_Click leaves the due date alone on a template, or ticking the box would
    // enable it again.
    for (QDateEdit* d : poleData) {
      d->setDate(platform::Today());
      d->setEnabled(false);
    }
    Label1[2]->setText(QStringLiteral("Nazwa szablonu:"));
    // With no payments to list, the amount of a template is typed straight into poleWplaty, which
    // an invoice does not allow.
    BlueCommand1->setEnabled(false);
  }
}

// Returns only after the window is closed, and unloads it whether the user saved or cancelled.
// Does nothing if GetInfo has not built a window.
void Faktury_edit::Show() {
  if (!Form) return;
  ShowModal(*Form);
  Form_Unload();
}

// Also called by GetInfo after a failure, when there may be no window at all; what lies before the
// return on a null Form therefore touches no other widget. Calling it twice does no harm to the
// members, as they are simply cleared again.
void Faktury_edit::Form_Unload() {
  // The window closes while it is whole: a box that loses the focus as it
  // hides runs its handler over the members it reads.
  if (Form) Form->hide();
  // Drops the working copy of the payments. An error here is shown and the unloading goes on,
  // since the window must close in any case.
  if (WplatyID < 0 && CurrentDatabase) {
    try {
      DeletePaymentCopies(*CurrentDatabase, WplatyID);
    } catch (const std::exception& e) {
      ShowDatabaseError(e);
    }
  }
  KontrahentInfo.reset();
  sumator_.reset();
  fakturaCeny_.clear();
  listaTowary_.clear();
  listaWiersze_.clear();
  readLines_.clear();
  korektaCeny_.clear();
  korektaVisible_ = false;
  if (!Form) return;
  QDialog* form = Form;
  // The editor outlives its window, so each pointer into it is cleared. Tests such as if (Form),
  // if (Label3) or if (poleWplaty) elsewhere depend on that; a widget added to BuildWindow and
  // kept in a member needs its line here.
  Form = nullptr;
  SSTab1 = SSTab2 = nullptr;
  Label1.clear();
  Opis.clear();
  Label2 = Label3 = Label4 = nullptr;
  poleNumer = poleKonto = Korekta_PoleNumer = Korekta_poleTytul = nullptr;
  poleWplaty = nullptr;
  poleData.fill(nullptr);
  Korekta_poleData.fill(nullptr);
  OnlyMonth.fill(nullptr);
  poleUwagi.fill(nullptr);
  poleRodzaj = poleSposob = Osoby = Korekta_Osoby = Korekta_Osoby2 = Sposob2 = nullptr;
  IsTermin = IsZaplacono = CheckPaid = nullptr;
  BlueCommand1 = ButtonKonto = ButtonEditAdres = ButtonAdd = ButtonEdit = ButtonDel = ButtonWaluta = nullptr;
  ButtonSave = ButtonClose = Korekta_ButtonEdit = Korekta_ButtonDelAll = nullptr;
  poleAdres_bg = nullptr;
  poleKontrahent = KorektaNoEditInfo = KorektaNoEditInfo_Pic = nullptr;
  Lista = Korekta_Lista = Korekta_Roznica = nullptr;
  form->hide();
  // The form is deleted later by the event loop and exists until then with its connections, while
  // the members are already null. Handlers that may still run in that time must test the pointers
  // they use.
  form->deleteLater();
  form->setObjectName(QString());  // not a loaded window from here on
}

// ---- Collections and totals ---------------------------------------------------

void Faktury_edit::SetFakturaNew(const QString& value) { fakturaCeny_ << value; }
// The Value setters count from 1 and the lists from 0: grid row 2 is passed as 3 and changes
// fakturaCeny_[2]. An index outside the list is ignored and does not extend it; new entries come
// from the New setters.
void Faktury_edit::SetFakturaValue(qint64 index, const QString& value) {
  if (index >= 1 && index <= fakturaCeny_.size()) fakturaCeny_[index - 1] = value;
}
void Faktury_edit::SetListaNew(const QString& value) { listaTowary_ << value; }
void Faktury_edit::SetListaValue(qint64 index, const QString& value) {
  if (index >= 1 && index <= listaTowary_.size()) listaTowary_[index - 1] = value;
}
void Faktury_edit::SetKorektaNew(const QString& value) { korektaCeny_ << value; }
void Faktury_edit::SetKorektaValue(qint64 index, const QString& value) {
  if (index >= 1 && index <= korektaCeny_.size()) korektaCeny_[index - 1] = value;
}

// The qualified name is needed, since inside the class the plain one would find this method and
// not the free function. The result stays in sumator_, so a caller that wants it on screen calls
// CalculateValues next.
void Faktury_edit::PrzeliczListe() {
  if (sumator_) fakturyedit::PrzeliczListe(*sumator_, Rows(Lista), fakturaCeny_);
}

void Faktury_edit::CalculateValues() {
  if (!sumator_ || !Label2) return;
  // bruttoRazem_ holds the gross of whichever ran last, this method or Korekta_CalculateValues.
  // With a correction shown, the correction's must run after this one.
  bruttoRazem_ = sumator_->RazemBrutto();
  const TotalsText t =
      FormatTotals({sumator_->RazemNetto(), sumator_->RazemVat(), sumator_->RazemBrutto()},
                   {sumator_->RazemWalutaNetto(), sumator_->RazemWalutaVat(), sumator_->RazemWalutaBrutto()},
                   currency_.kurs, currency_.symbol);
  QFont font = Label2->font();
  font.setPointSize(t.pointSize);
  Label2->setFont(font);
  Label2->setText(t.text);
}

// Works from the texts and prices of both grids and from the current rate, and keeps nothing
// between calls, so it has to be called again after a change in either of them. The caption
// changes along with the three cells.
void Faktury_edit::CalculateDifference() {
  if (!Korekta_Roznica) return;
  const Roznica d = fakturyedit::CalculateDifference(Rows(Lista), fakturaCeny_, Rows(Korekta_Lista),
                                                     korektaCeny_, currency_.kurs, currency_.symbol);
  Label1[9]->setText(d.caption);
  for (int c = 0; c < 3; ++c) {
    auto* item = new QTableWidgetItem(d.cells[c]);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Korekta_Roznica->setItem(0, c, item);
  }
}

// Sums the correction's rows directly, without sumator_, which holds the invoice's own lines. It
// also puts the correction's gross into bruttoRazem_, so it changes more than the label.
void Faktury_edit::Korekta_CalculateValues() {
  if (!Label3) return;
  const KorektaSumy k = fakturyedit::Korekta_CalculateValues(Rows(Korekta_Lista), korektaCeny_,
                                                             currency_.kurs, currency_.symbol);
  bruttoRazem_ = k.waluta.brutto;
  QFont font = Label3->font();
  font.setPointSize(k.label.pointSize);
  Label3->setFont(font);
  Label3->setText(k.label.text);
}

// ---- Line editing ---------------------------------------------------------------

// The line object preset from grid row r with what both line edits share.
clsTowarPole Faktury_edit::PresetLine(const QTableWidget* grid, int r, bool choice) const {
  clsTowarPole line;
  line.Owner = Form;
  line.Choice = choice;
  line.KontrahentId = KontrahentInfo ? KontrahentInfo->Id : QString();
  line.Rodzaj = Rodzaj;
  // The goods id comes from the invoice's list for both grids, since row r of the correction
  // corrects row r of the invoice. Past the end of the list value() gives an empty id.
  line.Id = listaTowary_.value(r);
  // A rate other than exactly 1 marks the line as one of a foreign currency; złoty has the rate 1.
  line.Export = currency_.kurs != 1.0;
  line.Nazwa = Cell(grid, r, ColNazwa);
  line.PKWiU = Cell(grid, r, ColPKWiU);
  // A new line has no quantity cell yet, and its empty text is not a number, so it starts with 1.
  const QString ilosc = Cell(grid, r, ColIlosc);
  line.Ilosc = vb::IsNumeric(ilosc) ? Liczba(ilosc) : 1;
  line.Indeks = Cell(grid, r, ColIndeks);
  return line;
}

// The row and its entries are made first and then edited like any other; NowaPozycja tells
// ButtonEdit_Click that there are no cells to take the unit and VAT rate from.
void Faktury_edit::ButtonAdd_Click() {
  NowaPozycja = true;
  const int r = Lista->rowCount();
  Lista->insertRow(r);
  Lista->setItem(r, ColUpust, new QTableWidgetItem(QStringLiteral("0")));
  Lista->setCurrentCell(r, 0);
  // The price and goods id get an entry each to stay level with the grid. listaWiersze_ gets none:
  // rows are added at the end only, so with three stored lines the new row 3 lies past its end,
  // and ToSave reads a default value there, which a line not yet stored has instead of a row id.
  SetFakturaNew(QStringLiteral("0"));
  SetListaNew(QString());
  ButtonEdit_Click();
}

// Edits the selected line in a modal dialog and writes back only if it reports a change. With no
// row selected the new-line flag is dropped too, so that it cannot spill over to a later edit of
// an existing line.
void Faktury_edit::ButtonEdit_Click() {
  const int r = Lista->currentRow();
  if (r < 0) {
    NowaPozycja = false;
    return;
  }
  clsTowarPole line = PresetLine(Lista, r, true);
  line.Upust = Liczba(Cell(Lista, r, ColUpust));
  // A new line proposes the unit and VAT rate of the line accepted last, which saves typing on a
  // run of similar goods; an existing line keeps its own. Before any line has been accepted the
  // dialog's own defaults stand.
  if (NowaPozycja) {
    if (!hidePolaJm.isEmpty()) line.Jm = hidePolaJm;
    if (!hidePolaVat.isEmpty()) line.Vat = hidePolaVat;
  } else {
    line.Jm = Cell(Lista, r, ColJm);
    line.Vat = Cell(Lista, r, ColVat);
  }
  line.Brutto = Liczba(fakturaCeny_.value(r));
  line.Show();
  if (line.Changed) {
    // The price list is updated together with the cells and before PrzeliczListe, which reads
    // both; otherwise the totals would still be those of the old price.
    SetFakturaValue(r + 1, Ogolny(line.Brutto));
    hidePolaJm = line.Jm;
    hidePolaVat = line.Vat;
    SetListaValue(r + 1, line.Id);
    FillRow(Lista, r,
            EditedLineCells(line.Nazwa, line.Indeks, line.Jm, line.PKWiU, line.Ilosc, line.Netto, line.Vat,
                            line.Brutto, line.Upust, AmountFormat));
    PrzeliczListe();
    CalculateValues();
  }
  NowaPozycja = false;
}

// Needs no step for korektaCeny_, as Fill hides this button while a correction exists.
void Faktury_edit::ButtonDel_Click() {
  const int r = Lista->currentRow();
  if (r < 0 || r >= Lista->rowCount()) return;
  fakturaCeny_.removeAt(r);
  listaTowary_.removeAt(r);
  // Lines added in this session have no entry here. With three stored lines and one added,
  // deleting row 3 finds a list of size 3 and leaves it alone, while deleting row 1 removes the
  // matching id.
  if (r < listaWiersze_.size()) listaWiersze_.removeAt(r);
  if (Lista->rowCount() < 2)
    Lista->setRowCount(0);
  else
    Lista->removeRow(r);
  PrzeliczListe();
  CalculateValues();
}

// Changes the values of a correction line but never the number of rows, so the pairing with the
// invoice's lines holds. There is no discount on a correction line, and the goods id in
// listaTowary_ is left alone because the invoice line owns it. The invoice's own totals do not
// change and are not recalculated.
void Faktury_edit::Korekta_ButtonEdit_Click() {
  const int r = Korekta_Lista->currentRow();
  if (r < 0) return;
  clsTowarPole line = PresetLine(Korekta_Lista, r, false);
  line.Jm = Cell(Korekta_Lista, r, ColJm);
  line.Vat = Cell(Korekta_Lista, r, ColVat);
  line.Brutto = Liczba(korektaCeny_.value(r));
  line.Show();
  if (!line.Changed) return;
  SetKorektaValue(r + 1, Ogolny(line.Brutto));
  FillRow(Korekta_Lista, r,
          EditedLineCells(line.Nazwa, line.Indeks, line.Jm, line.PKWiU, line.Ilosc, line.Netto, line.Vat,
                          line.Brutto, QVariant(), AmountFormat));
  CalculateDifference();
  Korekta_CalculateValues();
}

// ---- Header fields ------------------------------------------------------------

void Faktury_edit::ButtonWaluta_Click() {
  ShowWalutaDialog(*this);
  // sumator_ still has the rate the lines were added up at. Only when the chosen one differs must
  // it be set and every line added again; setting the rate comes first, since PrzeliczListe
  // converts with it.
  if (sumator_ && sumator_->Waluta() != currency_.kurs) {
    sumator_->SetWaluta(currency_.kurs);
    PrzeliczListe();
    CalculateValues();
  }
}

// The dialog works on KontrahentInfo, this invoice's own copy of the contractor; ToSave takes the
// data from there, and the label is refreshed only after a change.
void Faktury_edit::ButtonEditAdres_Click() {
  if (!KontrahentInfo) return;
  KontrahentInfo->Show();
  if (KontrahentInfo->Changed) poleKontrahent->setText(KontrahentInfo->Caption);
}

// Sets the state from the box instead of toggling it, as it is called not only on a click but also
// by Form_Load, by Fill and after a correction is deleted.
void Faktury_edit::IsTermin_Click() {
  const bool on = IsTermin->isChecked();
  OnlyMonth[1]->setEnabled(on);
  if (!IsSzablon) poleData[2]->setEnabled(on);
}

// For templates alone, as an invoice's kind is fixed and its kind box hidden. Choosing a purchase
// turns off the sale date's caption and its month box, and names the person as the one who
// receives.
void Faktury_edit::poleRodzaj_Click() {
  if (!IsSzablon) return;
  const bool sprzedaz = poleRodzaj->currentIndex() == 0;
  Label1[10]->setText(sprzedaz ? QStringLiteral("Wystawia:") : QStringLiteral("Odbiera:"));
  Label1[6]->setEnabled(sprzedaz);
  OnlyMonth[0]->setEnabled(sprzedaz);
}

// On an invoice the amount is the sum of its payments, so whatever was typed is replaced by the
// kept sum. On a template the typed amount stands, and only a text that is no number becomes 0;
// other faults are left for Take() to name at the save.
void Faktury_edit::poleWplaty_LostFocus() {
  if (IsSzablon) {
    if (poleWplaty->Reading().fault == outside::Fault::NotANumber) poleWplaty->setText(QStringLiteral("0"));
  } else {
    poleWplaty->setText(StrShown(wplatyKwota_));
  }
}

void Faktury_edit::poleNumer_GotFocus() { poleNumer->selectAll(); }
void Faktury_edit::Korekta_PoleNumer_GotFocus() { Korekta_PoleNumer->selectAll(); }

// Bundles what the payments window needs and the way back. The contractor is a bare pointer to an
// object that Form_Unload frees, and setSuma captures the editor, so the bundle must not be used
// after this invoice is unloaded.
FakturaWplatyHost Faktury_edit::WplatyHost() {
  FakturaWplatyHost invoice;
  invoice.wplatyId = WplatyID;
  invoice.brutto = Brutto();
  // Box and kept sum change together; with the box alone updated, poleWplaty_LostFocus would bring
  // the old amount back.
  invoice.setSuma = [this](double suma) {
    if (poleWplaty) poleWplaty->setText(FormatShown(suma, QStringLiteral("0.00")));
    SetWplatyKwota(suma);
  };
  invoice.waluta = WalutaDok();
  invoice.kontrahent = KontrahentInfo.get();
  invoice.numer = poleNumer ? poleNumer->text() : QString();
  invoice.data = poleData[0] ? poleData[0]->date() : DataWystawienia;
  invoice.owner = Form;
  return invoice;
}

void Faktury_edit::BlueCommand1_Click() { ShowFakturyWplaty(WplatyHost()); }

// Calls done() and not reject(), which the form overrides to come back here and would recurse
// without end. Show then unloads the window and with it the working copy of the payments.
void Faktury_edit::ButtonClose_Click() {
  if (Form) Form->done(QDialog::Rejected);
}

// ---- Account and payment term ----------------------------------------------------

void Faktury_edit::ButtonKonto_Click() {
  Faktury_konto dialog(LoadKonta(*CurrentDatabase), Form);
  dialog.poleCombo->setEditText(kontoNazwa_);
  dialog.poleTxt[0]->setText(kontoNumer_);
  dialog.poleTxt[1]->setText(kontoBic_);
  if (ShowModal(dialog) != QDialog::Accepted) return;
  SetKonto_Nazwa(dialog.poleCombo->currentText());
  SetKonto_Numer(dialog.poleTxt[0]->text());
  SetKonto_BIC(dialog.poleTxt[1]->text());
}

// Wired to all three pickers, but only the due date, index 2, has a dialog for setting it by a
// payment term.
void Faktury_edit::poleData_DblClick(int index) {
  if (index != 2 || !Form) return;
  Faktury_termin dialog(*this, Form);
  ShowModal(dialog);
}

// ---- Saving -------------------------------------------------------------------------

QVector<TextField> Faktury_edit::TextFields() const {
  const QString faktury = QStringLiteral("faktury");
  QVector<TextField> fields = {
      {Label1.at(2)->text(), faktury, IsSzablon ? QStringLiteral("szablon_nazwa") : QStringLiteral("numer"),
       poleNumer->text()},
      {Label1.at(1)->text(), faktury, QStringLiteral("sposob"), poleSposob->currentText()},
      {Label1.at(5)->text(), faktury, QStringLiteral("uwagi"), poleUwagi[0]->toPlainText()},
      {Label1.at(3)->text(), faktury, QStringLiteral("addfield"), poleUwagi[1]->toPlainText()},
      {Label1.at(10)->text(), faktury, QStringLiteral("osoba"), Osoby->currentText()},
  };
  // The contractor's data has no boxes in this window, so the captions are given as literals.
  // Postcode and town share one, though each is checked against its own column.
  if (KontrahentInfo) {
    const clsKonData& k = *KontrahentInfo;
    fields << TextField{QStringLiteral("Nazwisko lub nazwa firmy:"), faktury, QStringLiteral("nazwisko"),
                        k.Nazwa}
           << TextField{QStringLiteral("Symbol:"), faktury, QStringLiteral("symbol"), k.Symbol}
           << TextField{QStringLiteral("Ulica:"), faktury, QStringLiteral("ulica"), k.Ulica}
           << TextField{QStringLiteral("Kod i miejscowość:"), faktury, QStringLiteral("kod"), k.Kod}
           << TextField{QStringLiteral("Kod i miejscowość:"), faktury, QStringLiteral("miejscowosc"),
                        k.Miejscowosc}
           << TextField{QStringLiteral("NIP:"), faktury, QStringLiteral("nip"), k.NIP}
           << TextField{QStringLiteral("Osoba upoważniona:"), faktury, QStringLiteral("osoba2"), k.Osoba};
  }
  const QString pola = QStringLiteral("faktury_pola");
  // A correction line is stored in the same table under prefixed columns: "korekta_" and "sww"
  // give korekta_sww. The caption is the column's heading in the grid.
  auto lines = [&](const QTableWidget* grid, const QString& prefix) {
    if (!grid) return;
    for (int r = 0; r < grid->rowCount(); ++r)
      for (auto [col, name] :
           {std::pair{int(ColNazwa), "nazwa"}, std::pair{int(ColIndeks), "indeks"},
            std::pair{int(ColJm), "jm"}, std::pair{int(ColPKWiU), "sww"}, std::pair{int(ColVat), "vat"}})
        fields << TextField{grid->horizontalHeaderItem(col)->text(), pola, prefix + QString::fromLatin1(name),
                            Cell(grid, r, col)};
  };
  // With a correction only its own lines are checked, since the invoice's lines cannot be edited
  // then.
  if (korektaVisible_) {
    fields +=
        {{Label1.at(4)->text(), faktury, QStringLiteral("korekta_numer"), Korekta_PoleNumer->text()},
         {Label1.at(7)->text(), faktury, QStringLiteral("korekta_tytul"), Korekta_poleTytul->text()},
         {Label1.at(11)->text(), faktury, QStringLiteral("korekta_sposob"), Sposob2->currentText()},
         {Opis.at(4)->text(), faktury, QStringLiteral("korekta_osoba"), Korekta_Osoby->currentText()},
         {Opis.at(2)->text(), faktury, QStringLiteral("korekta_osoba2"), Korekta_Osoby2->currentText()}};
    lines(Korekta_Lista, QStringLiteral("korekta_"));
  } else {
    lines(Lista, QString());
  }
  return fields;
}

namespace {

// Undoes FillPersons: the placeholder chosen in the box is stored as an empty name and not as its
// wording.
QString Person(const QComboBox* box) {
  const QString text = box->currentText();
  return text == kNiePodano ? QString() : text;
}

}  // namespace

// Only gathers the window's state, without checking or writing. It reads the widgets unguarded, so
// it needs an open window, and it expects ButtonSave_Click to have done the checks.
InvoiceToSave Faktury_edit::ToSave() const {
  // The mark from loading travels with the data, so that the save can refuse with
  // errChangedMeanwhile if another instance has written since.
  InvoiceToSave f(read_.ForSave(recordmark::DocumentTexts()));
  f.id = poleId.toLongLong();
  f.szablon = IsSzablon;
  f.proforma = IsProforma;
  f.rodzaj = Rodzaj;
  f.wplatyId = WplatyID;
  f.numer = poleNumer->text();
  f.dataWystawienia = poleData[0]->date();
  f.dataSprzedazy = poleData[1]->date();
  f.terminZaplaty = poleData[2]->date();
  f.onlyMonthSprzedaz = OnlyMonth[0]->isChecked();
  f.onlyMonthTermin = OnlyMonth[1]->isChecked();
  f.isTermin = IsTermin->isChecked();
  f.sposob = poleSposob->currentText();
  f.uwagi = poleUwagi[0]->toPlainText();
  f.addfield = poleUwagi[1]->toPlainText();
  f.wedlug = Wedlug;
  // Rodzaj above is the kind as loaded, while this is the choice in the kind box, which only a
  // template shows; for an invoice the box rests on its first entry and this is 0.
  f.szablonRodzaj = poleRodzaj->currentIndex() == 1 ? 1 : 0;
  f.waluta = currency_;
  f.kontoNazwa = kontoNazwa_;
  f.kontoNumer = kontoNumer_;
  f.kontoBic = kontoBic_;
  if (KontrahentInfo) f.kontrahent = *KontrahentInfo;
  f.osobaFirmy = Person(Osoby);
  if (sumator_) {
    f.netto = sumator_->RazemNetto();
    f.brutto = sumator_->RazemBrutto();
  }
  // The save has taken the box (a text it refuses is named there).
  f.wplaty = poleWplaty->Number().value_or(0);
  // Prices come from fakturaCeny_ and not from the formatted cell. value() gives a default for
  // rows past the end of listaWiersze_, which is how an added line goes out without a stored row
  // id.
  for (int r = 0; r < Lista->rowCount(); ++r)
    f.lines.append(LineToSave{listaTowary_.value(r), Cell(Lista, r, ColNazwa), Cell(Lista, r, ColIndeks),
                              Cell(Lista, r, ColJm), Cell(Lista, r, ColPKWiU), Cell(Lista, r, ColIlosc),
                              fakturaCeny_.value(r), Cell(Lista, r, ColVat), Cell(Lista, r, ColUpust),
                              listaWiersze_.value(r)});
  f.readLines = readLines_;
  if (korektaVisible_) {
    KorektaToSave k;
    k.numer = Korekta_PoleNumer->text();
    k.data = Korekta_poleData[0]->date();
    k.sposob = Sposob2->currentText();
    k.paid = CheckPaid->isChecked();
    k.dataOtrzymania = Korekta_poleData[1]->date();
    k.tytul = Korekta_poleTytul->text();
    k.osoba = Person(Korekta_Osoby);
    k.osoba2 = Person(Korekta_Osoby2);
    // The row id is that of the invoice line in the same row, since a correction is kept in
    // further columns of the line it corrects and has no row of its own.
    for (int r = 0; r < Korekta_Lista->rowCount(); ++r)
      k.lines.append(KorektaLineToSave{Cell(Korekta_Lista, r, ColNazwa), Cell(Korekta_Lista, r, ColIndeks),
                                       Cell(Korekta_Lista, r, ColJm), Cell(Korekta_Lista, r, ColPKWiU),
                                       Cell(Korekta_Lista, r, ColIlosc), korektaCeny_.value(r),
                                       Cell(Korekta_Lista, r, ColVat), listaWiersze_.value(r)});
    f.korekta = k;
  }
  return f;
}

// Writes nothing, whatever its name suggests: it checks the correction's number and tells the user
// why it is refused. The correction itself is written by SaveInvoice together with the invoice.
bool Faktury_edit::SaveKorekta() {
  switch (CheckKorekta(*CurrentDatabase, poleId.toLongLong(), Korekta_PoleNumer->text())) {
    case KorektaRefusal::NoNumber:
      vb::MsgBox(QStringLiteral("Proszę podać numer korekty!"), vb::vbExclamation);
      return false;
    case KorektaRefusal::Duplicate:
      vb::MsgBox(QStringLiteral("Korekta o podanym numerze już istnieje w bazie. Akcja została anulowana?"),
                 vb::vbOKOnly);
      return false;
    case KorektaRefusal::None:
      break;
  }
  return true;
}

// Every refusal returns with the window open and nothing written, so the user can mend the input
// and save again. Only a finished write reaches done() at the end.
void Faktury_edit::ButtonSave_Click() {
  if (!Form) return;
  db::Database& db = *CurrentDatabase;
  try {
    const bool autoChanges = AutoChanges(db);
    // The checks, before anything is written.
    if (korektaVisible_ && !SaveKorekta()) return;
    if (Lista->rowCount() == 0) {
      vb::MsgBox(QStringLiteral("Proszę wprowadzić przynajmniej jeden element w liście!"), vb::vbExclamation);
      return;
    }
    if (poleNumer->text().isEmpty()) {
      vb::MsgBox(QStringLiteral("Proszę wpisać numer faktury!"), vb::vbExclamation);
      return;
    }
    const QString tooLong = TooLongText(db, TextFields());
    if (!tooLong.isEmpty()) {
      vb::MsgBox(tooLong, vb::vbExclamation);
      return;
    }
    // An invoice's paid amount is its payments' sum: a payment stored
    // beyond what a payment can be is named before the sum's box refuses.
    if (!IsSzablon)
      if (const std::optional<fakturywplaty::Wplata> w = fakturywplaty::PozaZakresem(db, WplatyID)) {
        vb::MsgBox(fakturywplaty::PozaZakresemText(*w), vb::vbExclamation);
        return;
      }
    // A template's paid amount is typed and stored as it is: held to the
    // same bound as an invoice's.
    if (!poleWplaty->Take()) return;
    qint64 replaceId = 0;
    if (!IsSzablon) {
      const qint64 other = FirstInvoiceWithNumber(db, poleNumer->text(), Rodzaj, IsProforma,
                                                  KontrahentInfo ? KontrahentInfo->Nazwa : QString());
      // FirstInvoiceWithNumber gives 0 when the number is free, and finding this invoice itself is
      // no clash. Saving invoice 57, a result of 57 passes without a question; a result of 41
      // asks, and on yes 41 is passed on as the one to replace.
      if (other != 0 && other != poleId.toLongLong()) {
        if (!vb::AskDestructive(
                QStringLiteral("Faktura o podanym numerze już istnieje w bazie. Czy chcesz ją zastąpić?"),
                QString(), vb::vbYesNo))
          return;
        replaceId = other;
      }
    }
    // The writes, whole or not at all.
    // The invoice page writes the invoice's row from the save's notice.
    SaveInvoice(db, ToSave(), replaceId, autoChanges);
  } catch (const db::Error& e) {
    // Another instance's write, or numbers no total can be stored of: the
    // user can mend either in the open editor; the file held by another
    // program, a save the user can try again.
    const bool mendable = e.Number() == db::errChangedMeanwhile || e.Number() == db::errDataConversion ||
                          e.Number() == db::errLocked;
    vb::MsgBox(e.Description(), mendable ? vb::vbExclamation : vb::vbCritical);
    return;
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
    return;
  }
  Form->done(QDialog::Accepted);
}

// Takes effect in the database at once and does not wait for the save, so cancelling the editor
// afterwards does not bring the correction back.
void Faktury_edit::Korekta_ButtonDelAll_Click() {
  if (!vb::AskDestructive(
          QStringLiteral("Czy na pewno chcesz usunąć korektę tej faktury? Po tej operacji nie da się już "
                         "przywrócić danych!")))
    return;
  bool existed = false;
  try {
    existed = UsunKorekte(*CurrentDatabase, poleId.toLongLong(), read_.ForSave(recordmark::DocumentTexts()));
    // The editor's own write: the invoice as it stands now is the one read.
    read_ = recordmark::Take(*CurrentDatabase);
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
    return;
  }
  // There was no correction to delete, so the window stays as it is.
  if (!existed) return;
  // From now on the save checks the invoice's own lines and gathers no correction; the buttons
  // hidden by Fill come back so that these lines can be edited.
  korektaVisible_ = false;
  SSTab1->setTabVisible(1, false);
  for (BlueCommand* b : {ButtonAdd, ButtonEdit, ButtonDel, ButtonWaluta, ButtonEditAdres}) b->show();
  for (QWidget* w :
       std::initializer_list<QWidget*>{poleData[0], poleData[1], poleData[2], poleSposob, poleNumer, IsTermin,
                                       IsZaplacono, OnlyMonth[0], OnlyMonth[1], poleUwagi[0], Osoby})
    w->setEnabled(true);
  // The loop above has enabled the due date and its month box regardless of IsTermin; this turns
  // them off again if it is not ticked.
  IsTermin_Click();
  KorektaNoEditInfo->hide();
  KorektaNoEditInfo_Pic->hide();
  // Also puts the invoice's gross back into bruttoRazem_, which until now held the correction's.
  CalculateValues();
  // The invoice is stored without its correction: its row on the invoice
  // page (no longer marked corrected) and every other view of it follow
  // the notice.
}

// ---- Opening ----------------------------------------------------------------------

bool OpenFakturyEdit(qint64 id) {
  Faktury_edit& editor = Faktury_edit::Instance();
  editor.poleId = QString::number(id);
  if (!editor.GetInfo()) return false;
  editor.Show();
  return true;
}

namespace {

// With no invoice selected, or no invoice page in the panel, the command starts a new invoice
// instead. The result of opening is not looked at, because GetInfo has already told the user of a
// failure.
void FakturyMnuEdit_Click(Panel& panel) {
  const InvoicesPage* page = InvoicesPage::Of(panel);
  ListItem* item = page ? page->Faktury_Lista->SelectedItem() : nullptr;
  if (!item) {
    panel.RunToolbarCommand(QStringLiteral("new"));
    return;
  }
  // A save redraws the preview through its change notice.
  OpenFakturyEdit(KeyToId(item->Key));
}

}  // namespace

// Ties the command's name to its handler; it has to run before the command is first used.
void InstallFakturyEdit() { RegisterCommand(QStringLiteral("FakturyMnuEdit"), FakturyMnuEdit_Click); }
