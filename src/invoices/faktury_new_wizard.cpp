/*
 * Runs the four-step wizard for a new sale, pro-forma or purchase invoice. The constructor builds
 * the controls and then loads the firm's defaults. The lines live in the grid and in two string
 * lists kept row for row beside it; MakeSum adds them up, and CalculateValues and the paid box
 * show the result. The Next button checks the steps from the first up to the shown one before it
 * moves on. In the last step Dane gathers the controls into one record, the record is stored, and
 * Po then does the printing and hand-overs before the dialog accepts.
 */
#include "invoices/faktury_new_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "documents/magazyn_open.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_edit_data.h"
#include "invoices/korekty_data.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/print/invoicetemplates.h"
#include "invoices/print/selectprintdocument.h"
#include "invoices/sumator.h"
#include "invoices/towarpole.h"
#include "invoices/wizard_controls.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/katalog.h"
#include "reports/printwindow.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/changes.h"
#include "shared/eventhook.h"
#include "shared/guard.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/words.h"

using namespace fakturyedit;

using namespace wizardctl;

namespace {

using korekty::kNiePodano;
const QString kDalej = QStringLiteral("Dalej");
// Column widths in twips, in the order of kWizardHeaders; BuildWindow divides them by 15, so 3100
// becomes 206 pixels.
const int kWizardWidths[ColumnCount] = {3100, 1200, 700, 900, 600, 1200, 800, 1200, 500};
const char* const kWizardHeaders[ColumnCount] = {
    "Nazwa towaru / usługi", "Indeks", "Jm.", "PKWiU", "Ilość", "Cena netto", "VAT", "Cena brutto", "Upust"};
const char* const kKroki[4] = {"Dane kontrahenta", "Towar i usługi", "Numer faktury", "Zakończenie"};

// Builds a date box limited to the picker's range. The range is set before the date, so a date
// outside it is pulled to the nearer end; an invalid date passed to setDate later is ignored and
// the box keeps the one it has.
QDateEdit* WizardDatePicker(QWidget* parent, const QRect& place) {
  auto* d = new QDateEdit(parent);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  d->setCalendarPopup(true);
  d->setDateRange(MinPickerDate(), MaxPickerDate());
  d->setDate(platform::Today());
  d->setGeometry(place);
  return d;
}

void ShowNumberedError(int number, const QString& description) {
  vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd nr ") + QString::number(number) +
                 QStringLiteral("\r\n") + description,
             vb::vbCritical);
}

void Warn(const QString& text) { vb::MsgBox(text, vb::vbExclamation); }

}  // namespace

// ---- Construction and the load step -------------------------------------------

Faktury_new_wizard::Faktury_new_wizard(int rodzaj, bool proforma, QWidget* parent)
    : QDialog(parent), IsItProforma(proforma), Rodzaj(rodzaj) {
  // The controls must exist before the load step, which writes into them without null checks and
  // sets off some of the handlers connected in BuildWindow.
  BuildWindow();
  Form_Load();
}

Faktury_new_wizard::~Faktury_new_wizard() = default;

// Box 0 holds the sale date (the date of receipt on a purchase) and box 1 the due date. With a
// null box the getters answer an invalid date and the setter does nothing.
QDate Faktury_new_wizard::TerminOd() const { return poleData[0] ? poleData[0]->date() : QDate(); }
QDate Faktury_new_wizard::TerminZaplaty() const { return poleData[1] ? poleData[1]->date() : QDate(); }
void Faktury_new_wizard::SetTerminZaplaty(const QDate& date) {
  if (poleData[1]) poleData[1]->setDate(date);
}

// Creates the controls, placed in twips, and then connects them. The connections come after the
// last control is made, so ticks and texts set while building run no handler, and no handler meets
// a control that does not exist yet.
void Faktury_new_wizard::BuildWindow() {
  setObjectName(QStringLiteral("Faktury_new_wizard"));
  setWindowTitle(QStringLiteral("Kreator faktur VAT"));
  SetUpFixedWindow(this, 10200, 7200);

  auto* band = Band(this, TwipsRect(0, 0, 10200, 900), QColor(0, 0, 128),
                    QStringLiteral("kreator faktur VAT"), TwipsRect(240, 90, 4000, 300));
  Label2 = MakeLabel(band, QString(), TwipsRect(7000, 90, 3000, 300));
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  KrokLabel[0] = MakeLabel(band, QStringLiteral("Krok 1:"), TwipsRect(240, 480, 900, 300));
  KrokLabel[1] = MakeLabel(band, QStringLiteral("Dane kontrahenta"), TwipsRect(1140, 480, 5000, 300));

  // The four step panels lie on the same spot with one shown at a time. Krok works out the current
  // step from which panel is shown, and GoTo changes it.
  for (int i = 0; i < 4; ++i) {
    DanePanel[size_t(i)] = new QWidget(this);
    DanePanel[size_t(i)]->setGeometry(TwipsRect(120, 1000, 9960, 5400));
    DanePanel[size_t(i)]->setVisible(i == 0);
  }

  // "Krok 1": the seller with the firm's account, and the buyer.
  QWidget* p = DanePanel[0];
  Opis[0] = MakeLabel(p, QStringLiteral("Sprzedawca:"), TwipsRect(120, 120, 4000, 255));
  QFrame* area0 = WhiteArea(p, TwipsRect(120, 400, 9700, 1900));
  poleSprzedawca = MakeLabel(area0, QString(), TwipsRect(120, 60, 9400, 1000));
  poleSprzedawca->setTextFormat(Qt::PlainText);
  poleSprzedawca->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  KontaList = Combo(area0, false, TwipsRect(120, 1200, 6000, 315));
  Opis[1] = MakeLabel(p, QStringLiteral("Nabywca:"), TwipsRect(120, 2500, 4000, 255));
  QFrame* area1 = WhiteArea(p, TwipsRect(120, 2780, 9700, 2000));
  poleKontrahent = MakeLabel(area1, QString(), TwipsRect(120, 60, 8000, 1800));
  poleKontrahent->setTextFormat(Qt::PlainText);
  poleKontrahent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ButtonNabywcaEdit = MakeButton(area1, QStringLiteral("Edytuj"), TwipsRect(8700, 1500, 900, 345));

  // "Krok 2": the lines.
  p = DanePanel[1];
  Lista = new QTableWidget(0, ColumnCount, p);
  Lista->setGeometry(TwipsRect(0, 0, 9960, 4500));
  Lista->verticalHeader()->hide();
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are not edited in place: a line's full price also lives in fakturaValues_ and its goods
  // id in listaValues_, and ButtonEdit_Click writes all three together.
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers;
  for (int c = 0; c < ColumnCount; ++c) {
    headers << QString::fromUtf8(kWizardHeaders[c]);
    Lista->setColumnWidth(c, kWizardWidths[c] / 15);
  }
  Lista->setHorizontalHeaderLabels(headers);
  ButtonAdd = MakeButton(p, QStringLiteral("Dodaj"), TwipsRect(0, 4620, 900, 345));
  ButtonEdit = MakeButton(p, QStringLiteral("Edytuj"), TwipsRect(960, 4620, 900, 345));
  ButtonDel = MakeButton(p, QStringLiteral("Usuń"), TwipsRect(1920, 4620, 900, 345));
  ButtonWaluta = MakeButton(p, QStringLiteral("Waluta: PLN"), TwipsRect(2880, 4620, 1500, 345));
  SetCurrencyWindow(this);
  SetCurrencyButton(ButtonWaluta);
  // The callback redraws the totals without adding the lines up again; ButtonWaluta_Click does
  // that when the rate has changed.
  SetAfterCurrencyChoice([this] { CalculateValues(); });
  Label3 = MakeLabel(p, QString(), TwipsRect(4440, 4560, 5520, 480));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // "Krok 3": the dates, the number, the payment and the remarks.
  p = DanePanel[2];
  auto* frame = new QGroupBox(QStringLiteral("Data wystawienia"), p);
  frame->setGeometry(TwipsRect(0, 0, 5000, 3000));
  Kalendarz = new GraphicalCalendar(frame);
  Kalendarz->SetCols(2);
  Kalendarz->SetRows(1);
  Kalendarz->setGeometry(TwipsRect(120, 300, 4760, 2300));
  Label6 = MakeLabel(frame, QString(), TwipsRect(120, 2650, 4760, 255));
  Label6->setCursor(Qt::PointingHandCursor);
  SSTab1 = new QTabWidget(p);
  SSTab1->setGeometry(TwipsRect(5100, 0, 4860, 5300));
  auto* tabNumer = new QWidget;
  auto* tabUwagi = new QWidget;
  SSTab1->addTab(tabNumer, QStringLiteral("Numer faktury"));
  SSTab1->addTab(tabUwagi, QStringLiteral("Uwagi"));
  Opis[3] = MakeLabel(tabNumer, QStringLiteral("Numer faktury:"), TwipsRect(120, 180, 1600, 255));
  poleNumer = new QLineEdit(tabNumer);
  poleNumer->setMaxLength(255);
  poleNumer->setGeometry(TwipsRect(1800, 150, 2800, 315));
  Opis[2] = MakeLabel(tabNumer, QStringLiteral("Data sprzedaży:"), TwipsRect(120, 620, 1600, 255));
  poleData[0] = WizardDatePicker(tabNumer, TwipsRect(1800, 590, 1500, 315));
  OnlyMonth[0] = Check(tabNumer, QStringLiteral("Tylko miesiąc"), false, TwipsRect(3360, 620, 1400, 255));
  IsTermin = Check(tabNumer, QStringLiteral("Termin zapłaty:"), false, TwipsRect(120, 1060, 1650, 255));
  poleData[1] = WizardDatePicker(tabNumer, TwipsRect(1800, 1030, 1500, 315));
  poleData[1]->setToolTip(QStringLiteral("Kliknij 2 razy aby obliczyć"));
  OnlyMonth[1] = Check(tabNumer, QStringLiteral("Tylko miesiąc"), false, TwipsRect(3360, 1060, 1400, 255));
  // Wide enough for "Zapłacono: (100%)"; the amount box gives up the room.
  IsZaplacono = Check(tabNumer, QStringLiteral("Zapłacono:"), true, TwipsRect(120, 1500, 1710, 255));
  poleWaluta = new NumberBox(tabNumer);
  poleWaluta->SetField(QStringLiteral("Zapłacono"), NumberBox::Kind::Signed);
  poleWaluta->SetAmountFormat(AmountFormat);
  poleWaluta->setGeometry(TwipsRect(1860, 1470, 1440, 315));
  poleWaluta->setAlignment(Qt::AlignRight);
  poleData[2] = WizardDatePicker(tabNumer, TwipsRect(3360, 1470, 1400, 315));
  Opis[5] = MakeLabel(tabNumer, QStringLiteral("Sposób zapłaty:"), TwipsRect(120, 1940, 1600, 255));
  Sposob = Combo(tabNumer, true, TwipsRect(1800, 1910, 2800, 315));
  Opis[4] = MakeLabel(tabNumer, QStringLiteral("Wystawia:"), TwipsRect(120, 2380, 1600, 255));
  Osoby = Combo(tabNumer, true, TwipsRect(1800, 2350, 2800, 315));
  Opis[7] = MakeLabel(tabUwagi, QStringLiteral("Uwagi:"), TwipsRect(120, 120, 3000, 255));
  poleUwagi[0] = new QPlainTextEdit(tabUwagi);
  poleUwagi[0]->setGeometry(TwipsRect(120, 400, 4500, 1600));
  Opis[8] =
      MakeLabel(tabUwagi, QStringLiteral("Dodatkowy tekst na dole strony:"), TwipsRect(120, 2100, 4000, 255));
  poleUwagi[1] = new QPlainTextEdit(tabUwagi);
  poleUwagi[1]->setGeometry(TwipsRect(120, 2380, 4500, 1600));

  // "Krok 4": the printout and what else becomes of the new invoice.
  p = DanePanel[3];
  Opis[6] =
      MakeLabel(p, QStringLiteral("Tworzenie faktury przebiegło pomyślnie!"), TwipsRect(120, 120, 9000, 300));
  QFont bold = Opis[6]->font();
  bold.setBold(true);
  Opis[6]->setFont(bold);
  Check1 = Check(p, QStringLiteral("Drukuj fakturę"), true, TwipsRect(120, 600, 6000, 255));
  Label5 = MakeLabel(p, QStringLiteral("Rodzaj:"), TwipsRect(480, 960, 1000, 255));
  Check4 = Check(p, QStringLiteral("Oryginał"), true, TwipsRect(1500, 960, 1300, 255));
  Check5 = Check(p, QStringLiteral("Kopie:"), true, TwipsRect(2900, 960, 1000, 255));
  Combo2 = Combo(p, true, TwipsRect(3900, 930, 700, 315));
  kopie_ = CopiesBox(Combo2);
  Label4 = MakeLabel(p, QStringLiteral("Szablon:"), TwipsRect(480, 1380, 1000, 255));
  Combo1 = Combo(p, false, TwipsRect(1500, 1350, 3100, 315));
  Check8 = Check(p, QStringLiteral("Dodaj tego kontrahenta jako nowego do bazy"), false,
                 TwipsRect(120, 1900, 8000, 255));
  Check7 =
      Check(p, QStringLiteral("Dodaj do terminarza termin zapłaty"), true, TwipsRect(120, 2300, 8000, 255));
  auto* line = new QFrame(p);
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(TwipsRect(120, 2700, 9700, 30));
  Check3 =
      Check(p, QStringLiteral("Dokonaj zmiany stanu w magazynie"), true, TwipsRect(120, 2900, 8000, 255));
  // Lies on the same spot as Check3. CheckStep shows Check3 when a line has a goods id and Check6
  // when none has, so the two never appear together there.
  Check6 = Check(p, QStringLiteral("Do usługi wykorzystano towar. Otwórz kreator dokumentu magazynowego"),
                 false, TwipsRect(120, 2900, 9000, 255));
  Check6->hide();
  Check2 = Check(p, QStringLiteral("Drukuj dokument magazynowy"), true, TwipsRect(120, 3300, 8000, 255));
  StanInfo = MakeLabel(p, QString(), TwipsRect(120, 3660, 9700, 510));
  StanInfo->setObjectName(QStringLiteral("StanInfo"));
  StanInfo->setWordWrap(true);
  StanInfo->hide();

  ButtonPrev = MakeButton(this, QStringLiteral("Wstecz"), TwipsRect(6240, 6600, 1200, 390));
  ButtonPrev->hide();
  ButtonNext = MakeButton(this, kDalej, TwipsRect(7560, 6600, 1200, 390));
  ButtonClose = MakeButton(this, QStringLiteral("Zamknij"), TwipsRect(8880, 6600, 1200, 390));
  // Started by the first showEvent, so the buyer dialog opens over a wizard that is already on the
  // screen.
  Timer1 = new QTimer(this);
  Timer1->setInterval(50);
  Timer1->setSingleShot(true);

  connect(ButtonNext, &BlueCommand::Click, this, [this] { ButtonNext_Click(); });
  connect(ButtonPrev, &BlueCommand::Click, this, [this] { ButtonPrev_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
  connect(ButtonNabywcaEdit, &BlueCommand::Click, this, [this] { ButtonNabywcaEdit_Click(); });
  connect(ButtonAdd, &BlueCommand::Click, this, [this] { ButtonAdd_Click(); });
  connect(ButtonEdit, &BlueCommand::Click, this, [this] { ButtonEdit_Click(); });
  connect(ButtonDel, &BlueCommand::Click, this, [this] { ButtonDel_Click(); });
  connect(ButtonWaluta, &BlueCommand::Click, this, [this] { ButtonWaluta_Click(); });
  connect(Lista, &QTableWidget::cellDoubleClicked, this, [this] { ButtonEdit_Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
  connect(IsTermin, &QCheckBox::toggled, this, [this] { IsTermin_Click(); });
  connect(IsZaplacono, &QCheckBox::toggled, this, [this] { IsZaplacono_Click(); });
  connect(poleWaluta, &QLineEdit::textChanged, this, [this] { poleWaluta_Change(); });
  // One choice from the list can raise both signals. Sposob_Change sets the tick only when it
  // differs, so a second run does no harm.
  connect(Sposob, &QComboBox::editTextChanged, this, [this] { Sposob_Change(); });
  connect(Sposob, &QComboBox::activated, this, [this] { Sposob_Change(); });
  connect(Kalendarz, &GraphicalCalendar::DateChange, this,
          Guarded(this, &Faktury_new_wizard::Kalendarz_DateChange));
  OnEvent(poleNumer, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn) poleNumer_GotFocus();
    if (e->type() == QEvent::FocusOut) poleNumer_LostFocus();
    return false;
  });
  OnEvent(poleWaluta, [this](QEvent* e) {
    // Queued instead of done at once: the mouse press that gave the focus is handled after this
    // event and would drop the selection again.
    if (e->type() == QEvent::FocusIn) QTimer::singleShot(0, poleWaluta, &QLineEdit::selectAll);
    if (e->type() == QEvent::FocusOut) poleWaluta_LostFocus();
    return false;
  });
  // The date box's own line edit gets the double click: the watcher covers it.
  for (int i = 0; i < 3; ++i) OnDoubleClick(poleData[size_t(i)], [this, i] { poleData_DblClick(i); });
  OnEvent(Label6, [this](QEvent* e) {
    // The label still gets events while the wizard is being destroyed: only
    // a press and a release may reach the wizard's members.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
    QFont f = Label6->font();
    f.setUnderline(e->type() == QEvent::MouseButtonPress);
    Label6->setFont(f);
    if (e->type() == QEvent::MouseButtonRelease) Label6_Click();
    return false;
  });
}

// Fills the controls for the invoice's kind from the database. A purchase returns before the
// numbering part; a sale or pro-forma goes on to read the series' counter and choose the first
// number to offer.
void Faktury_new_wizard::Form_Load() {
  // Made first, because CalculateValues, ZaplaconoKwota and poleWaluta_Change, which run further
  // down, read it without a null check.
  sumator_ = std::make_unique<cSumator>();
  currency_ = WalutaDokumentu::Domowa();
  for (int i = 1; i <= 5; ++i) Combo2->addItem(QString::number(i));
  Combo2->setEditText(QStringLiteral("1"));
  wedlug_ = 1;
  const bool sprzedaz = Rodzaj == 0;
  db::Database& db = *CurrentDatabase;

  const fakturynew::Firma firma = fakturynew::LoadFirma(db);
  poleSprzedawca->setText(firma.sprzedawca);
  // A new invoice has a due date; the click handler shows its fields, which
  // setting the box does not.
  IsTermin->setChecked(true);
  IsTermin_Click();
  const QString rodzaj = !sprzedaz      ? QStringLiteral("ZAKUP")
                         : IsItProforma ? QStringLiteral("PROFORMA")
                                        : QStringLiteral("SPRZEDAŻ");
  setWindowTitle(QStringLiteral("Kreator faktur VAT - ") + rodzaj);
  Label2->setText(!sprzedaz      ? QStringLiteral("Zakup")
                  : IsItProforma ? QStringLiteral("Proforma")
                                 : QStringLiteral("Sprzedaż"));
  Opis[2]->setText(sprzedaz ? QStringLiteral("Data sprzedaży:") : QStringLiteral("Data otrzymania:"));
  // A purchase's date of receipt has no "Tylko miesiąc".
  if (!sprzedaz) {
    OnlyMonth[0]->hide();
    QRect g = poleData[0]->geometry();
    g.setWidth(Sposob->width());
    poleData[0]->setGeometry(g);
  }
  Forma_Numeru = firma.wzor;
  // The firm's first account is offered when it has one.
  KontaList->addItem(QStringLiteral("(Proszę wybrać konto)"));
  // The prompt holds index 0 of the list, so entry i of konta_ sits at list index i + 1. Dane
  // takes the one off again, and CheckStep refuses index 0.
  for (const fakturyedit::Konto& k : fakturyedit::LoadKonta(db)) {
    KontaList->addItem(fakturynew::KontoTekst(k.bank, k.numer));
    konta_ << fakturynew::KontoWpis(k.bank, k.numer, k.bic);
  }
  KontaList->setCurrentIndex(konta_.isEmpty() ? 0 : 1);
  // On a purchase the firm is the buyer, so the two blocks swap captions.
  if (sprzedaz) {
    Opis[0]->setText(QStringLiteral("Sprzedawca"));
    Opis[1]->setText(QStringLiteral("Nabywca"));
    Opis[4]->setText(QStringLiteral("Wystawia:"));
    Check1->setText(QStringLiteral("Drukuj fakturę"));
    Check1->setChecked(true);
  } else {
    Opis[0]->setText(QStringLiteral("Nabywca"));
    Opis[1]->setText(QStringLiteral("Sprzedawca"));
    Opis[4]->setText(QStringLiteral("Odbiera:"));
    Check1->setText(QStringLiteral("Przykładowy wydruk faktury zakupu (w celach informacyjnych)"));
    Check1->setChecked(false);
  }
  // Called by hand because Check1 is built ticked: on a sale setChecked(true) changes nothing, so
  // no toggled signal comes.
  Check1_Click();
  // The person and the payment method of the firm's last invoice are offered
  // again.
  Osoby->addItem(kNiePodano, QVariant(qint64(0)));
  for (const fakturyedit::Osoba& o : fakturyedit::LoadOsoby(db)) Osoby->addItem(o.nazwisko, QVariant(o.id));
  Osoby->setEditText(firma.osobaLast);
  // Index 0 is the entry for no person, so a firm without a last person shows that text and not an
  // empty box.
  if (Osoby->currentText().isEmpty()) Osoby->setCurrentIndex(0);
  Sposob->addItems(fakturyedit::LoadSposoby(db));
  Sposob->setEditText(firma.sposobLast);
  Sposob_Change();
  Combo1->clear();
  Combo1->addItems(invoiceprint::TemplateNames());
  const QString szablon = fakturynew::LoadSzablon(db);
  // The stored name is matched whole but without regard to case. A template that is no longer in
  // the list gives -1, the same as none stored, and nothing is chosen.
  Combo1->setCurrentIndex(szablon.isEmpty() ? -1 : Combo1->findText(szablon, Qt::MatchFixedString));
  CalculateValues();
  IsZaplacono_Click();
  // The box raises textChanged only when its text really changes, so the caption and the payment
  // date are brought in line once by hand.
  poleWaluta_Change();
  today_ = numbering::Today();
  Label6->setText(QStringLiteral("Dziś: ") + vb::FormatDate(today_, QStringLiteral("dddd, dd mmmm yyyy")));
  // A purchase carries the seller's own number, so only a sale takes the
  // next number of the firm's counter.
  if (!sprzedaz) return;
  poleUwagi[1]->setPlainText(fakturynew::LoadFakturyAdd(db));
  // Read for the restart settings that the follower needs and for the warning about an unusable
  // counter; the number to offer comes from StartCounter.
  const fakturynew::Licznik stored = fakturynew::LoadLicznik(db, IsItProforma);
  const numbering::Series seria = fakturynew::Seria(stored);
  if (const QString unusable = fakturynew::NieczytelnyLicznik(
          stored, IsItProforma ? QStringLiteral("faktur pro forma") : QStringLiteral("faktur VAT"));
      !unusable.isEmpty())
    vb::MsgBox(unusable, vb::vbExclamation);
  // May ask the user through AskRestart, so the warning about an unusable counter is shown before
  // that question.
  const qint64 licznik =
      fakturynew::StartCounter(db, IsItProforma, today_, numbering::AskRestart, Forma_Numeru);
  // Numer_Faktury is a 32-bit number, so the 64-bit counter is brought into range before
  // narrowing: 0 becomes 1 and 3000000000 becomes 2147483647.
  Numer_Faktury = qint32(std::clamp<qint64>(licznik, 1, std::numeric_limits<qint32>::max()));
  // Kept apart from Numer_Faktury, which changes with what the user types. The save compares the
  // number with this offer to tell a number the wizard proposed from one the user chose.
  offeredCounter_ = Numer_Faktury;
  follower_.Start(seria, today_, Numer_Faktury);
}

// Starts the timer on the first show only, so a wizard that is hidden and shown again does not ask
// for the buyer a second time.
void Faktury_new_wizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!timerStarted_) {
    timerStarted_ = true;
    Timer1->start();
  }
}

// ---- Contractor -------------------------------------------------------------------

void Faktury_new_wizard::Timer1_Timer() {
  Timer1->stop();
  // An opener's contractor is in place by now, so the buyer dialog opens by itself only when the
  // name is still empty.
  if (kontrahent_.Nazwa.isEmpty()) ButtonNabywcaEdit_Click();
}

// Changed is cleared first, or a mark left by an earlier edit would make a cancelled dialog look
// like a change. Without a change the label stays as it is, which also keeps a label the opener
// supplied.
void Faktury_new_wizard::ButtonNabywcaEdit_Click() {
  kontrahent_.Changed = false;
  kontrahent_.Show();
  if (kontrahent_.Changed) poleKontrahent->setText(kontrahent_.Caption);
}

// For a contractor put in from outside the buyer dialog: the caption is made anew from the fields
// before the label takes it.
void Faktury_new_wizard::KontrahentRefresh() {
  kontrahent_.MakeCaption();
  poleKontrahent->setText(kontrahent_.Caption);
}

// ---- Numbering ----------------------------------------------------------------------

void Faktury_new_wizard::GenerujNumer() {
  // Takes the counter from the text in the box and the present Numer_Faktury, then writes the
  // finished number back into the box. A counter that does not fit 32 bits throws before it is
  // narrowed; the handler below then reports an error and starts from counter 1.
  auto build = [this] {
    const qint64 n = numbering::CounterFromText(poleNumer->text(), Numer_Faktury);
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
      throw std::overflow_error("Przepełnienie");
    Numer_Faktury = qint32(n);
    poleNumer->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Faktury, Kalendarz->value()));
    numerOdrzucony_ = false;
    // Tells the follower which date the number was built for; Kalendarz_DateChange relies on it to
    // see whether a later date leaves the number's period.
    follower_.Built(Kalendarz->value());
  };
  try {
    build();
  } catch (const std::exception&) {
    vb::MsgBox(QStringLiteral("Wystąpił błąd"), vb::vbCritical);
    Numer_Faktury = 1;
    poleNumer->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Faktury, Kalendarz->value()));
  }
}

// While the box of a sale has the focus it shows the bare counter, and leaving it builds the full
// number again. With counter 12 the user edits "12", not the text the pattern makes of it. A
// purchase and a pro-forma keep their text.
void Faktury_new_wizard::poleNumer_GotFocus() {
  // A number the box refused stays as typed, for the user to mend.
  if (Rodzaj == 0 && !IsItProforma && !numerOdrzucony_) poleNumer->setText(QString::number(Numer_Faktury));
  QTimer::singleShot(0, poleNumer, &QLineEdit::selectAll);
}

// Turns the typed counter back into a full number on a sale. A purchase's number is the seller's
// own text and a pro-forma's is left as typed, so both return at once. Blank text is no refusal
// and goes on to GenerujNumer.
void Faktury_new_wizard::poleNumer_LostFocus() {
  if (Rodzaj != 0 || IsItProforma) return;
  // Only a counter becomes the invoice's number: any other text ("-5",
  // 3000000000, "1,5", "abc") stays in the box, and leaving the step names
  // the field, the counter unchanged.
  numerOdrzucony_ = !poleNumer->text().trimmed().isEmpty() && !numbering::TypedCounter(poleNumer->text());
  if (!numerOdrzucony_) GenerujNumer();
}

void Faktury_new_wizard::Kalendarz_DateChange() {
  if (Rodzaj != 0) return;
  // A number keeps its period: a date in another period than the number's
  // is offered the next free number of its own period, and a date back in
  // the counter's period gets that period's counter again.
  const QDate date = Kalendarz->value();
  // Follow works on 64-bit copies. They are taken over, clamped to 1..2147483647, only when it
  // reports that the date calls for another counter; otherwise the members keep their values.
  qint64 counter = Numer_Faktury, offered = offeredCounter_;
  if (follower_.Follow(date, poleNumer->text(), counter, offered, [&](qint64 current, const QDate& today) {
        return fakturynew::LicznikNaDzien(*CurrentDatabase, IsItProforma, Forma_Numeru, date, today, current);
      })) {
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    Numer_Faktury = qint32(std::clamp<qint64>(counter, 1, kMax));
    offeredCounter_ = qint32(std::clamp<qint64>(offered, 1, kMax));
    poleNumer->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Faktury, date));
  }
  // Runs even when the counter stayed, because the number is built from the date too and must
  // match the new day.
  GenerujNumer();
}

// Uses the day read when the wizard was loaded, the same one the label shows, so a wizard left
// open past midnight still goes to the date written there.
void Faktury_new_wizard::Label6_Click() { Kalendarz->setValue(today_); }

// ---- Lines and totals -----------------------------------------------------------------

QString Faktury_new_wizard::Cell(int row, int col) const {
  // A row made by ButtonAdd_Click has an item in the discount column only, so a missing item must
  // read as empty text.
  const QTableWidgetItem* item = Lista->item(row, col);
  return item ? item->text() : QString();
}

void Faktury_new_wizard::SetCell(int row, int col, const QString& text) {
  if (QTableWidgetItem* item = Lista->item(row, col))
    item->setText(text);
  else
    Lista->setItem(row, col, new QTableWidgetItem(text));
}

// Gives ColumnCount strings for each grid row, missing items included, so the readers can index a
// row by column without checking its length.
QVector<QStringList> Faktury_new_wizard::Rows() const {
  QVector<QStringList> rows;
  for (int r = 0; r < Lista->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c) cells << Cell(r, c);
    rows << cells;
  }
  return rows;
}

// Adds the grid row only. The caller must follow it with one SetListaNew and one SetFakturaNew, or
// the goods ids and prices no longer match their rows. A short cell list is padded with empty text
// and surplus cells are dropped.
void Faktury_new_wizard::AddListaRow(const QStringList& cells) {
  const int r = Lista->rowCount();
  Lista->setRowCount(r + 1);
  for (int c = 0; c < ColumnCount; ++c) SetCell(r, c, cells.value(c));
}

void Faktury_new_wizard::SetFakturaNew(const QString& value) { fakturaValues_ << value; }
void Faktury_new_wizard::SetListaNew(const QString& value) { listaValues_ << value; }

// The index counts from 1, so 1 changes the price of grid row 0. An index outside the list is
// ignored and nothing is added; SetListaValue works the same way.
void Faktury_new_wizard::SetFakturaValue(int index, const QString& value) {
  if (index >= 1 && index <= fakturaValues_.size()) fakturaValues_[index - 1] = value;
}

void Faktury_new_wizard::SetListaValue(int index, const QString& value) {
  if (index >= 1 && index <= listaValues_.size()) listaValues_[index - 1] = value;
}

// Adds up the lines from the grid texts and the full prices, after giving the sums the current
// rate. It changes no label, so its callers run CalculateValues next.
void Faktury_new_wizard::MakeSum() {
  sumator_->SetWaluta(currency_.kurs);
  PrzeliczListe(*sumator_, Rows(), fakturaValues_);
}

// Shows what the last MakeSum left, once in the document's currency and once in złoty. It sums
// nothing itself: called after a change of lines alone it would show the old totals.
void Faktury_new_wizard::CalculateValues() {
  const Kwoty waluta{sumator_->RazemNetto(), sumator_->RazemVat(), sumator_->RazemBrutto()};
  const Kwoty zl{sumator_->RazemWalutaNetto(), sumator_->RazemWalutaVat(), sumator_->RazemWalutaBrutto()};
  const TotalsText t = FormatTotals(waluta, zl, currency_.kurs, currency_.symbol);
  QFont f = Label3->font();
  f.setPointSize(t.pointSize);
  Label3->setFont(f);
  Label3->setText(t.text);
}

// Puts an unfinished row into the grid, with price "0" and an empty goods id in the lists, and
// opens it in the line dialog. nowaPozycja_ tells ButtonEdit_Click that the row is new, so that a
// cancelled dialog takes it out again.
void Faktury_new_wizard::ButtonAdd_Click() {
  nowaPozycja_ = true;
  const int r = Lista->rowCount();
  Lista->setRowCount(r + 1);
  SetCell(r, ColUpust, QStringLiteral("0"));
  Lista->setCurrentCell(r, 0);
  fakturaValues_ << QStringLiteral("0");
  listaValues_ << QString();
  ButtonEdit_Click();
}

void Faktury_new_wizard::ButtonEdit_Click() {
  const int r = Lista->currentRow();
  // Nothing selected: the flag is reset here as well, or the next edit of an existing line would
  // be treated as a new one and removed on cancel.
  if (r < 0 || r >= Lista->rowCount()) {
    nowaPozycja_ = false;
    return;
  }
  clsTowarPole line;
  line.Owner = this;
  line.Choice = true;
  line.KontrahentId = kontrahent_.Id;
  line.Rodzaj = Rodzaj;
  line.Id = listaValues_.value(r);
  line.Export = currency_.kurs != 1.0;
  line.CheckSum = true;
  line.Nazwa = Cell(r, ColNazwa);
  line.PKWiU = Cell(r, ColPKWiU);
  // An empty quantity, as in a new row, opens as 1.
  line.Ilosc = fakturyedit::LiczbaJesliJest(Cell(r, ColIlosc)).value_or(1);
  line.Indeks = Cell(r, ColIndeks);
  line.Upust = fakturyedit::Liczba(Cell(r, ColUpust));
  // A new line starts with the unit and VAT rate of the last accepted line; an existing line
  // brings its own from the grid.
  if (nowaPozycja_) {
    if (!hidePolaJm.isEmpty()) line.Jm = hidePolaJm;
    if (!hidePolaVat.isEmpty()) line.Vat = hidePolaVat;
  } else {
    line.Jm = Cell(r, ColJm);
    line.Vat = Cell(r, ColVat);
  }
  // The price comes from the list and not from the grid cell, which is rounded for display. With
  // two decimals 12.3456 shows as 12.35, and reopening the line from the cell would lose the rest.
  line.Brutto = Liczba(fakturaValues_.value(r));
  line.Show();
  if (line.Changed) {
    fakturaValues_[r] = Ogolny(line.Brutto);
    hidePolaJm = line.Jm;
    hidePolaVat = line.Vat;
    listaValues_[r] = line.Id;
    const QStringList cells{line.Nazwa,
                            line.Indeks,
                            line.Jm,
                            line.PKWiU,
                            vb::CStr(line.Ilosc),
                            vb::Format(line.Netto, AmountFormat),
                            line.Vat,
                            vb::Format(line.Brutto, AmountFormat),
                            vb::CStr(line.Upust)};
    for (int c = 0; c < ColumnCount; ++c) SetCell(r, c, cells[c]);
    // The paid amount is not touched here; leaving the lines step writes the new gross into its
    // box.
    MakeSum();
    CalculateValues();
  } else if (nowaPozycja_) {
    // A new line the user cancelled leaves no empty row behind.
    fakturaValues_.removeAt(r);
    listaValues_.removeAt(r);
    Lista->removeRow(r);
    // With no rows left this asks for row -1, which leaves the grid without a current cell.
    Lista->setCurrentCell(Lista->rowCount() - 1, 0);
  }
  nowaPozycja_ = false;
}

void Faktury_new_wizard::ButtonDel_Click() {
  const int r = Lista->currentRow();
  // Among several rows the selected one goes, and without a selection nothing happens. A single
  // row is removed even when it is not selected, and both lists are emptied with it.
  if (Lista->rowCount() > 1) {
    if (r < 0) return;
    fakturaValues_.removeAt(r);
    listaValues_.removeAt(r);
    Lista->removeRow(r);
  } else {
    Lista->setRowCount(0);
    fakturaValues_.clear();
    listaValues_.clear();
  }
  MakeSum();
  CalculateValues();
}

void Faktury_new_wizard::ButtonWaluta_Click() {
  // The rate of the last MakeSum, which may be compared with the new one after the dialog. Going
  // from 1 to 4.25 adds the lines up again; picking the same rate leaves the sums alone.
  const double before = sumator_->Waluta();
  ShowWalutaDialog(*this);
  if (currency_.kurs != before) {
    MakeSum();
    CalculateValues();
  }
}

// ---- Step-3 and step-4 rules ------------------------------------------------------------

void Faktury_new_wizard::IsTermin_Click() {
  poleData[1]->setEnabled(IsTermin->isChecked());
  OnlyMonth[1]->setEnabled(IsTermin->isChecked());
}

// Ties the due date to the payment method, whatever the letter case: "gotówka" unticks it, and
// other text, an empty one included, ticks it. The user can still change the tick by hand until
// the method's text changes again.
void Faktury_new_wizard::Sposob_Change() {
  const bool termin = Sposob->currentText().toUpper() != QStringLiteral("GOTÓWKA");
  if (IsTermin->isChecked() != termin) IsTermin->setChecked(termin);
}

// A tick means paid in full and no tick means 0. Writing the box runs poleWaluta_Change, which
// sets the caption and the payment date.
void Faktury_new_wizard::IsZaplacono_Click() {
  poleWaluta->setText(IsZaplacono->isChecked() ? ZaplaconoKwota() : QStringLiteral("0"));
}

// The whole gross amount as paid, written as every other amount of the
// wizard is.
QString Faktury_new_wizard::ZaplaconoKwota() const {
  return FormatNum(sumator_->RazemBrutto(), AmountFormat);
}

void Faktury_new_wizard::poleWaluta_Change() {
  // An amount out of the bound counts as no number here; "Dalej" names it.
  const QString zaplacono = poleWaluta->Reading().Ok() ? poleWaluta->text() : QStringLiteral("0");
  IsZaplacono->setText(fakturynew::ZaplaconoCaption(zaplacono, sumator_->RazemBrutto()));
  poleData[2]->setEnabled(fakturynew::ZaplaconoData(zaplacono));
}

// Only text that is no number becomes 0. An amount out of bounds stays in the box, so that
// CheckStep can refuse it and the user can see what was typed.
void Faktury_new_wizard::poleWaluta_LostFocus() {
  if (poleWaluta->Reading().fault == outside::Fault::NotANumber) poleWaluta->setText(QStringLiteral("0"));
}

void Faktury_new_wizard::poleData_DblClick(int index) {
  // The double click is hooked on all three date boxes, but only the due date has a calculation
  // behind it.
  if (index == 1) ShowFakturyTermin(*this, this);
}

void Faktury_new_wizard::Check1_Click() {
  const bool on = Check1->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Check4), static_cast<QWidget*>(Check5),
                     static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2)})
    w->setEnabled(on);
}

// The printed warehouse document belongs to the stock change; Po also wants both ticks before it
// opens one.
void Faktury_new_wizard::Check3_Click() { Check2->setEnabled(Check3->isChecked()); }

// ---- Moving between the steps -----------------------------------------------------------

int Faktury_new_wizard::Krok() const {
  // Asks isHidden, a panel's own flag. isVisible would be false for all four while the wizard
  // itself is not on the screen.
  for (int i = 0; i < 4; ++i)
    if (!DanePanel[size_t(i)]->isHidden()) return i + 1;
  return 1;
}

// Shows step krok, which must be 1 to 4 because it indexes the captions. The caption set on
// ButtonNext is more than text: ButtonNext_Click reads it to decide between moving on and saving.
void Faktury_new_wizard::GoTo(int krok) {
  for (int i = 0; i < 4; ++i) DanePanel[size_t(i)]->setVisible(i == krok - 1);
  KrokLabel[0]->setText(QStringLiteral("Krok ") + QString::number(krok) + QStringLiteral(":"));
  KrokLabel[1]->setText(QString::fromUtf8(kKroki[krok - 1]));
  ButtonPrev->setVisible(krok > 1);
  ButtonNext->SetCaption(krok == 4 ? QStringLiteral("Zakończ") : kDalej);
  if (krok == 2) ButtonAdd->setFocus();
}

// Checks one step and prepares the controls that depend on it. `leaving` is true for the step on
// the screen and false for an earlier one that is only checked again, so work that would overwrite
// later input hangs on it.
bool Faktury_new_wizard::CheckStep(int krok, bool leaving) {
  switch (krok) {
    case 1:
      // A pro-forma may go on without a contractor; a sale or purchase may not.
      if (kontrahent_.Nazwa.isEmpty() && !IsItProforma) {
        Warn(QStringLiteral("Proszę wybrać kontrahenta!"));
        return false;
      }
      if (KontaList->currentIndex() <= 0) {
        KontaList->setFocus();
        Warn(QStringLiteral("Proszę wybrać konto bankowe!"));
        return false;
      }
      // A contractor without an id was not taken from the base, so filing him there is offered
      // ticked. One with an id is there already.
      Check8->setChecked(kontrahent_.Id.isEmpty());
      return true;
    case 2:
      if (Lista->rowCount() == 0) {
        ButtonAdd->setFocus();
        Warn(QStringLiteral("Proszę dodać przynajmniej jedną pozycję!"));
        return false;
      }
      if (fakturynew::PustaLinia(Rows()) >= 0) {
        Warn(QStringLiteral("Proszę wypełnić podstawowe pola!"));
        return false;
      }
      // The lines may have changed, so the present gross goes into the paid box. This must not
      // happen on a repeated check: "Dalej" in step 3 checks step 2 again and would wipe the
      // amount just typed.
      if (leaving) poleWaluta->setText(ZaplaconoKwota());
      return true;
    case 3: {
      // One line with a goods id is enough to offer the stock change and its document. Without
      // any, the invoice holds only services or lines typed by hand, and Check6 offers a document
      // for goods used in them.
      bool towary = false;
      for (const QString& id : listaValues_) towary = towary || !id.isEmpty();
      Check3->setVisible(towary);
      Check2->setVisible(towary);
      Check6->setVisible(!towary);
      StanInfo->setVisible(towary && !StanInfo->text().isEmpty());
      if (IsItProforma) {
        // A pro-forma moves no stock. Disabling the boxes would not be enough, because Dane reads
        // the tick of Check3 and not whether it is enabled.
        for (QCheckBox* c : {Check2, Check3, Check6}) {
          c->setChecked(false);
          c->setEnabled(false);
        }
      }
      if (poleNumer->text().isEmpty()) {
        Warn(QStringLiteral("Proszę podać numer faktury!"));
        return false;
      }
      if (numerOdrzucony_) {
        Warn(numbering::CounterRefusal(QStringLiteral("Numer faktury")));
        poleNumer->setFocus();
        return false;
      }
      // The amount paid is refused here, in its box, before the next step
      // says the invoice was made; so is a sum the invoice cannot hold.
      if (leaving) {
        if (!poleWaluta->Take()) return false;
        if (const QString why = fakturynew::LiczbyBlad(Dane()); !why.isEmpty()) {
          Warn(why);
          poleWaluta->setFocus();
          return false;
        }
      }
      // The scheduler entry needs a due date that is still ahead: on 10 May a term of 10 May gives
      // none and 11 May does. The tick is set anew each time this step is passed.
      const bool termin =
          !IsItProforma && IsTermin->isChecked() && poleData[1]->date() >= platform::Today().addDays(1);
      Check7->setChecked(termin);
      Check7->setEnabled(termin);
      return true;
    }
    default:
      return true;
  }
}

// Handles both "Dalej" and "Zakończ". Exceptions from the checks and the save end here in a
// message, since they must not pass into Qt's event loop; the wizard then stays open on its step.
void Faktury_new_wizard::ButtonNext_Click() {
  try {
    if (ButtonNext->Caption() != kDalej) {
      ZapiszFakture();
      return;
    }
    const int shown = Krok();
    // With step 3 shown this checks 1 and 2 again, then 3 as the one being left, and goes to 4.
    // The first check that fails stops the walk and the shown step stays.
    for (int k = 1; k <= 4; ++k) {
      if (!CheckStep(k, shown == k)) return;
      if (shown == k && k <= 3) {
        GoTo(k + 1);
        return;
      }
    }
  } catch (const db::Error& e) {
    // A database error shows its own number; the handler after it gives other exceptions the
    // number 5.
    ShowNumberedError(e.Number(), e.Description());
  } catch (const std::exception& e) {
    ShowNumberedError(5, QString::fromUtf8(e.what()));
  }
}

// Going back checks nothing and undoes nothing, as the invoice is not stored before "Zakończ".
void Faktury_new_wizard::ButtonPrev_Click() {
  const int k = Krok();
  if (k >= 2) GoTo(k - 1);
  ButtonNext->SetCaption(kDalej);
}

void Faktury_new_wizard::ButtonClose_Click() {
  if (vb::AskDestructive(QStringLiteral("Czy na pewno chcesz zamknąć kreatora?"))) QDialog::reject();
}

void Faktury_new_wizard::reject() {
  // The title bar and Escape close at once, without the question.
  QDialog::reject();
}

// ---- The save ---------------------------------------------------------------------------

fakturynew::NowaFaktura Faktury_new_wizard::Dane() const {
  // Only reads the controls, so CheckStep can build the record for a trial check long before the
  // save builds it again.
  fakturynew::NowaFaktura f;
  f.rodzaj = Rodzaj;
  f.proforma = IsItProforma;
  f.numer = poleNumer->text();
  f.licznik = Numer_Faktury;
  f.wzor = Forma_Numeru;
  f.dataWystawienia = Kalendarz->value();
  f.dataSprzedazy = poleData[0]->date();
  f.terminZaplaty = poleData[1]->date();
  f.dataZaplaty = poleData[2]->date();
  f.onlyMonthSprzedaz = OnlyMonth[0]->isChecked();
  f.onlyMonthTermin = OnlyMonth[1]->isChecked();
  f.isTermin = IsTermin->isChecked();
  // The amount paid as the firm keeps amounts (0,005 is 0,01 in a firm of
  // two decimals, 1e-320 nothing); a text the box refuses stays for the
  // save's check to name.
  const outside::Reading zaplacono = poleWaluta->Reading();
  f.zaplacono = zaplacono.Ok() ? vb::CStr(*zaplacono.Value()) : poleWaluta->text();
  f.sposob = Sposob->currentText();
  f.osoba = Osoby->currentText();
  const int konto = KontaList->currentIndex();
  if (konto >= 1) f.konto = konta_.value(konto - 1);
  f.uwagi = poleUwagi[0]->toPlainText();
  f.addfield = poleUwagi[1]->toPlainText();
  const QVector<QStringList> rows = Rows();
  // Joins the three parts of a line by row number: the cells, the goods id and the full price.
  // This is where lists out of step with the grid would give a line another line's price.
  for (int r = 0; r < rows.size(); ++r)
    f.linie.append({rows[r], listaValues_.value(r), fakturaValues_.value(r)});
  f.razemNetto = sumator_->RazemNetto();
  f.razemBrutto = sumator_->RazemBrutto();
  f.wedlug = wedlug_;
  f.waluta = currency_;
  f.kontrahent = kontrahent_;
  f.zmianaStanu = Check3->isChecked();
  f.terminarz = Check7->isChecked();
  f.zamowienieId = IdZamowienia;
  return f;
}

// Checks the numbers, settles a duplicate, stores the invoice, runs the follow-ups and closes.
// Each early return comes before the store, so the wizard stays open with its input and nothing
// has been written.
void Faktury_new_wizard::ZapiszFakture() {
  db::Database& db = *CurrentDatabase;
  fakturynew::NowaFaktura f = Dane();
  if (const QString why = fakturynew::LiczbyBlad(f); !why.isEmpty()) {
    vb::MsgBox(why, vb::vbExclamation);
    return;
  }
  // The id of a stored invoice with this number, or 0. If the wizard offered 12 and another
  // instance has stored 12 since, the id is dropped and the save looks for a free number. If the
  // user typed 7 and 7 exists, the question below decides.
  qint64 zastap = fakturynew::FindDuplikat(db, f.numer, f.rodzaj, f.proforma, f.kontrahent.Nazwa);
  // Another instance's invoice under the wizard's own offer is never
  // replaced: the save gives this one the next free number.
  if (zastap != 0 && numbering::OwnOffer(f.numer, Forma_Numeru, offeredCounter_, Kalendarz->value()))
    zastap = 0;
  if (zastap != 0 &&
      !vb::AskDestructive(
          QStringLiteral("Faktura o podanym numerze już istnieje w bazie. Czy chcesz ją zastąpić?"),
          QString(), vb::vbYesNo))
    return;
  // An exception from here goes up to ButtonNext_Click, past the follow-ups and accept, so the
  // user can correct the input and try again.
  const fakturynew::Zapisana z = fakturynew::ZapiszFakture(db, f, zastap);
  // Another instance took the offered number meanwhile: the invoice went
  // under the next free one, and what follows (printout, warehouse
  // document) names that.
  if (!z.numerZajety.isEmpty()) {
    // Po takes the number from this record, so it must carry the stored number before the
    // hand-over.
    f.numer = z.numer;
    poleNumer->setText(z.numer);
    vb::MsgBox(fakturynew::NumerZmienionyTekst(z.numerZajety, z.numer), vb::vbInformation);
  }
  // The invoice is stored: a failing printout or hand-over is reported, and
  // the wizard still closes, so that "Zakończ" cannot store it twice.
  try {
    Po(f, z.id);
  } catch (const db::Error& e) {
    ShowNumberedError(e.Number(), e.Description());
  } catch (const std::exception& e) {
    ShowNumberedError(5, QString::fromUtf8(e.what()));
  }
  // Closes with Accepted, which OpenFakturyNewWizard returns to the opener as true.
  accept();
}

// Does what the ticks of the last step ask for once the invoice is stored under `id`: the
// printout, a warehouse document and the filing of the contractor, in that order. An exception
// that leaves one of them skips those after it, and the caller reports it.
void Faktury_new_wizard::Po(const fakturynew::NowaFaktura& f, qint64 id) {
  // The printout.
  if (Check1->isChecked() && (Check4->isChecked() || Check5->isChecked())) {
    const int kopie = ReadPrintCopies(false, Check5->isChecked(), kopie_->Spelled()).kopie;
    const QString path = invoiceprint::TemplatePath(Combo1->currentText());
    FakturaPrint(QString::number(id), Check4->isChecked() ? 1 : 0, kopie, 0, false, path);
  }

  // The part both warehouse documents share. The contractor is cut down to his KontrahentBlok
  // part, and the number is the one the invoice was stored under.
  auto request = [&](int rodzaj) {
    MagazynNewDocRequest r;
    r.Rodzaj = rodzaj;
    r.poleId.clear();
    r.NumerFaktury = f.numer;
    r.Waluta = currency_;
    r.Kontrahent = static_cast<const KontrahentBlok&>(kontrahent_);
    return r;
  };
  // A warehouse document for the goods a service used: it moves their stock.
  if (!Check6->isHidden() && Check6->isChecked() && !f.proforma) {
    // Opened without lines, since the invoice does not say which goods the service used, and dated
    // today, not with the invoice's date.
    MagazynNewDocRequest r = request(Rodzaj == 0 ? 0 : 1);
    r.poleChange = true;
    r.poleChangeEnabled = true;
    r.poleData = QDateTime(platform::Today(), QTime(0, 0));
    OpenMagazynNewDoc(r);
  }
  // The warehouse document of the invoice's goods: their stock moved already.
  if (!Check2->isHidden() && !Check3->isHidden() && !f.proforma && Check2->isChecked() &&
      Check3->isChecked()) {
    MagazynNewDocRequest r = request(Rodzaj);
    r.nDontChangeQuantity = true;
    r.poleChange = true;
    r.poleChangeEnabled = false;
    r.poleData = QDateTime(f.dataWystawienia, QTime(0, 0));
    for (const fakturynew::Linia& l : f.linie) {
      // Lines without a goods id have no stock behind them and stay off the warehouse document.
      if (l.towarId.isEmpty()) continue;
      MagazynNewDocLine line;
      line.Nazwa = l.cells.value(ColNazwa);
      line.Indeks = l.cells.value(ColIndeks);
      line.Jm = l.cells.value(ColJm);
      // Goes through the same rounding as the invoice's stored quantity, so both documents agree:
      // 1.2346 becomes 1.235 on each.
      line.Ilosc = vb::Format(fakturynew::IloscZKomorki(l.cells.value(ColIlosc)), QStringLiteral("0.000"));
      line.Vat = l.cells.value(ColVat);
      line.CenaBrutto = l.cells.value(ColBrutto);
      line.TowarId = l.towarId;
      line.Cena = l.cena;
      r.Lista << line;
    }
    OpenMagazynNewDoc(r);
  }
  // The buyer typed by hand, filed among the contractors.
  if (Check8->isChecked()) {
    KatalogShow k;
    k.Rodzaj = 0;
    k.Caption = QStringLiteral("Wybór katalogu dla kontrahenta");
    k.DoChanges = false;
    k.Show();
    const QString katalog = k.Katalog;
    // The folder "-1" means none was chosen; the contractor is then not filed and the invoice
    // stays as stored.
    if (katalog != QStringLiteral("-1")) {
      try {
        const qint64 nowy = fakturynew::DodajKontrahenta(*CurrentDatabase, f.kontrahent, katalog.toLongLong(),
                                                         id, platform::Today());
        // Keeps the new id, so the wizard's contractor now counts as one from the base.
        kontrahent_.Id = QString::number(nowy);
      } catch (const db::Error& e) {
        ShowNumberedError(e.Number(), e.Description());
      }
    }
  }
}
