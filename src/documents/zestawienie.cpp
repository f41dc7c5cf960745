/*
 * Edits one statement in a modal window: its contractor, goods lines, hours with their rate, and
 * the work ordered and done. The constructor builds the window and loads defaults; Fill then
 * writes a stored statement over them, or ZestawienieZZlecenia copies in the fields of a service
 * order. ButtonOK_Click accepts the hours and the rate, gathers the controls through Document,
 * stores them with zestawienia::Zapisz and prints when asked to. The openers that need a stored
 * record read it before making the editor, so a missing row opens no window.
 */
#include "documents/zestawienie.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "database/tables_columns.h"
#include "documents/dokument_bloki.h"
#include "documents/kontrahent_ramka.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "documents/zlecenia_docs.h"
#include "documents/zlecenie_data.h"
#include "invoices/towarpole_edit.h"
#include "invoices/vat.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "registers/register_rows.h"
#include "registers/towar_ceny.h"
#include "reports/vbreport.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

constexpr int kZestawienieWidth = 584;   // 8760 twips
constexpr int kZestawienieHeight = 462;  // 6930 twips

// A heading band of the "Czynności" tab: bold white on RGB(128, 161, 184).
QLabel* Band(QWidget* parent, const QString& text, int y, int w) {
  auto* band = new QLabel(text, parent);
  band->setGeometry(0, y, w, 18);
  // A label does not paint its own background by default; without this the Window colour set below
  // would not show and the white text would stand on the tab's colour.
  band->setAutoFillBackground(true);
  QPalette colours = band->palette();
  colours.setColor(QPalette::Window, QColor(128, 161, 184));
  colours.setColor(QPalette::WindowText, Qt::white);
  band->setPalette(colours);
  QFont bold = band->font();
  bold.setBold(true);
  band->setFont(bold);
  return band;
}

// A new statement is in złoty at the rate 1.
void HomeCurrency(Zestawienie& editor) { editor.Waluta = WalutaDokumentu::Domowa(); }

}  // namespace

// idZlecenie is only kept here; ButtonOK_Click turns it into a number and hands it to the save.
Zestawienie::Zestawienie(const QString& id, const QString& idZlecenie, Panel* panel)
    : OknoEdytoraLinii(id, panel), poleIdZlecenie(idZlecenie) {
  BuildWindow();
  Form_Load();
}

void Zestawienie::BuildWindow() {
  PolaTekstu(QStringLiteral("poletxt"), poletxt, poletxtMemo);
  const QList<QWidget*> tabs = ZbudujPowloke(
      QStringLiteral("Zestawienie"), QStringLiteral("Zestawienie materiałowo-czynnościowe"),
      kZestawienieWidth, kZestawienieHeight, {QStringLiteral("Ogólne"), QStringLiteral("Czynności")});
  BuildOgolne(tabs[0]);
  BuildCzynnosci(tabs[1]);
  ZbudujPrzyciski();

  // ButtonSelect and Check1 are created by the tab builders, so the connections have to come after
  // them.
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded(this, &Zestawienie::ButtonSelect_Click));
  // clicked fires for the user's action but not for setChecked, so code that sets the box must
  // call Check1_Click itself, as Fill does.
  connect(Check1, &QCheckBox::clicked, this, Guarded([this](bool) { Check1_Click(); }));
}

void Zestawienie::BuildOgolne(QWidget* tab) {
  PoleNumeru(tab, 10, 150, 50);
  poleData = PoleDatyWystawienia(tab, QStringLiteral("poleData"), 36, 150);
  Check1 = PoleWyboru(tab, QStringLiteral("Ilość roboczogodzin:"), QStringLiteral("Check1"), 63);
  godziny_ = PoleLiczby(tab, 1, 150, 62, 130, QStringLiteral("Ilość roboczogodzin"), NumberBox::Kind::Signed);
  poletxt[1]->setAlignment(Qt::AlignRight);
  poletxt[1]->setText(QStringLiteral("0"));
  opis[9] = Etykieta(tab, QStringLiteral("Cena roboczogodziny:"), 10, 88, 136);
  poleWaluta[0] = new PriceEdit(tab);
  poleWaluta[0]->SetField(QStringLiteral("Cena roboczogodziny"), NumberBox::Kind::Signed);
  poleWaluta[0]->setObjectName(QStringLiteral("poleWaluta0"));
  poleWaluta[0]->setGeometry(150, 88, 130, 22);
  poleWaluta[0]->setAlignment(Qt::AlignRight);
  poleWaluta[0]->setMaxLength(50);
  // Brings the box's focus events to eventFilter, which selects the text on entry and checks it on
  // leaving.
  poleWaluta[0]->installEventFilter(this);
  polePrint = PoleWyboru(tab, QStringLiteral("Drukuj zestawienie"), QStringLiteral("polePrint"), 115);
  polePrint->setChecked(true);

  ZbudujRamke(tab, QRect(300, 10, 250, 124), QRect(6, 4, 238, 86), QPoint(170, 94));
  DblLine[0] = LiniaPodwojna(tab, QRect(10, 142, 540, 2));

  // A statement has no currency: the button stays hidden.
  ZbudujSiatke(tab, QRect(10, 152, 540, 184), 342);
}

void Zestawienie::BuildCzynnosci(QWidget* tab) {
  // The bands span 584 - 16 - 6 = 562 pixels.
  constexpr int kTabWidth = kZestawienieWidth - 16 - 6;
  opis[7] = Band(tab, QStringLiteral(" Czynności zlecone:"), 4, kTabWidth);
  opis[7]->setObjectName(QStringLiteral("opis7"));
  // The field numbers do not run in screen order: Document reads 6, 2, 3 and 4 back as rodzaj,
  // przedmiot, inne and czynnosciZlecone. Changing a number here means changing it in Fill,
  // Document and ZestawienieZZlecenia as well.
  ButtonSelect = PolaCzynnosci(tab, {.szerokoscEtykiety = 150,
                                     .x = 164,
                                     .szerokosc = 386,
                                     .y = {28, 54, 80, 140},
                                     .indeks = {6, 2, 3, 4},
                                     .wysokosc = {56, 80}});
  opis[8] = Band(tab, QStringLiteral(" Czynności wykonane:"), 228, kTabWidth);
  opis[8]->setObjectName(QStringLiteral("opis8"));
  Etykieta(tab, QStringLiteral("Czynności wykonane:"), 10, 252, 150);
  PoleWielowierszowe(tab, 5, QRect(164, 252, 386, 108));
}

void Zestawienie::Form_Load() {
  ZaladujPowloke();
  ZaladujSiatke();
  // Set before the first text, so that the starting 0 already follows the price format.
  poleWaluta[0]->SetDisplayFormat(TowarFormatCeny(AmountFormat));
  poleWaluta[0]->SetText(QStringLiteral("0"));
  // Printing on OK is offered for a new statement only. For a stored one the box is off and
  // disabled, so ButtonOK_Click skips the printout.
  if (!IsNew()) {
    polePrint->setChecked(false);
    polePrint->setEnabled(false);
  }
  // Brings the hours and rate fields in line with the box, since no click has happened yet.
  Check1_Click();
  WczytajNumeracje(zamowienia::Zestawienia);
}

// Meant for an editor just made for a stored id, as in OpenZestawienie: the lines are appended,
// not replaced, so a second call on the same editor would add them again.
void Zestawienie::Fill(const zestawienia::Zestawienie& stored, const QList<zestawienia::Linia>& linie) {
  PokazZapisane(stored.kontrahent, stored.data);
  Check1->setChecked(stored.godzinyIs);
  Check1_Click();
  SetTekst(0, stored.numer);
  SetTekst(1, StrShown(stored.godziny));
  // A stored rate that is no number shows as 0; one no statement holds
  // (also an "Inf" or "NaN" an older version wrote) shows the mark, and
  // "OK" names it.
  const stored::Number cena = companydb::Read(stored.godzinyCena, companydb::zestawienia::godziny_cena);
  const bool poza = stored::NamesNotFinite(stored.godzinyCena) || (cena.IsNumber() && !cena.InBound());
  poleWaluta[0]->SetText(poza ? stored::OutOfBoundMark() : stored.godzinyCena);
  // Asks the box itself whether it can read the text just set, so a stored "abc" ends as "0". The
  // mark is left out of the test, so that an out-of-bound rate is not silently turned into 0 here.
  if (!poza && poleWaluta[0]->Reading().fault == outside::Fault::NotANumber)
    poleWaluta[0]->SetText(QStringLiteral("0"));
  SetTekst(6, stored.rodzaj);
  SetTekst(2, stored.przedmiot);
  SetTekst(3, stored.inne);
  SetTekst(4, stored.czynnosciZlecone);
  SetTekst(5, stored.czynnosciWykonane);
  linie_.Append(linie);
}

// ---- Grid ----------------------------------------------------------------------

LinieGrid::Edycja Zestawienie::EdycjaLinii() const {
  LinieGrid::Edycja e;
  // An empty rate starts at the firm's standard rate; picking goods puts
  // their own rate in its place.
  e.stawka = vat::StawkaPodstawowa(*CurrentDatabase);
  return e;
}

// ---- Controls ------------------------------------------------------------------

void Zestawienie::Check1_Click() {
  // Only enables or disables the fields. Their values stay when the option is off, and Document
  // still stores them, together with godzinyIs as false.
  const bool on = Check1->isChecked();
  poletxt[1]->setEnabled(on);
  poleWaluta[0]->setEnabled(on);
  opis[9]->setEnabled(on);
}

// Does not swallow events itself: it schedules work for later and passes the event on to a base
// class, whose answer it returns.
bool Zestawienie::eventFilter(QObject* watched, QEvent* event) {
  // A text that is no number in the hours or the hourly rate is told as it
  // is left, never turned into 0 unsaid: the box then holds 0 and the focus.
  const auto notANumber = [](NumberBox* box) {
    // After the focus has settled, so that taking it back sticks.
    QTimer::singleShot(0, box, [box] {
      // The box is the timer's context object, so this does not run if the window has been
      // destroyed in the meantime.
      vb::MsgBox(QStringLiteral("Wprowadzona wartość nie jest liczbą!"), vb::vbExclamation);
      if (auto* price = dynamic_cast<PriceEdit*>(box))
        price->SetText(QStringLiteral("0"));
      else
        box->setText(QStringLiteral("0"));
      box->setFocus();
    });
  };
  if (watched == poleWaluta[0]) {
    if (event->type() == QEvent::FocusIn) {
      // Put off by one pass of the event loop: the mouse press that gives the focus places the
      // cursor after FocusIn and would drop a selection made at once.
      QTimer::singleShot(0, poleWaluta[0], [box = poleWaluta[0]] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut &&
               poleWaluta[0]->Reading().fault == outside::Fault::NotANumber) {
      notANumber(poleWaluta[0]);
    }
    // Goes straight to QDialog and so past OknoEdytora::eventFilter, which the hours box below
    // does pass through.
    return QDialog::eventFilter(watched, event);
  }
  if (watched == godziny_ && event->type() == QEvent::FocusOut &&
      godziny_->Reading().fault == outside::Fault::NotANumber)
    notANumber(godziny_);
  return OknoEdytora::eventFilter(watched, event);
}

// ---- Save ----------------------------------------------------------------------

zestawienia::Zestawienie Zestawienie::Document(double godziny) const {
  zestawienia::Zestawienie z;
  z.id = Id();
  z.numer = Tekst(0);
  z.data = QDateTime(poleData->date(), time_);
  z.kontrahent = kontrahent_;
  z.rodzaj = Tekst(6);
  z.przedmiot = Tekst(2);
  z.inne = Tekst(3);
  z.czynnosciZlecone = Tekst(4);
  z.czynnosciWykonane = Tekst(5);
  z.godzinyIs = Check1->isChecked();
  // Comes in as a number the caller has already accepted, while the rate below goes in as text, so
  // no conversion can change its digits.
  z.godziny = godziny;
  z.godzinyCena = poleWaluta[0]->Text();
  return z;
}

void Zestawienie::ButtonOK_Click() {
  if (!GotowyDoZapisu()) return;
  // The rate is kept as typed, once it reads as a rate.
  const std::optional<double> godziny = godziny_->Take();
  // Both boxes must be readable even with Check1 off, because their values are stored either way.
  // When the hours fail, the rate is not tried.
  if (!godziny || !poleWaluta[0]->Take()) return;
  db::Database& db = *CurrentDatabase;
  // A starting mark only; OdczytDoZapisu puts the right one in its place inside the try block,
  // where its db::Error would be reported.
  zestawienia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  qint64 id = -1;
  try {
    opcje.odczyt = OdczytDoZapisu();
    opcje.zastap = zestawienia::Duplikat(db, Tekst(0), Id());
    // Stops before anything is written and leaves the window open with its input.
    if (!DoZastapienia(opcje.zastap)) return;
    // Filled only when the statement was started from a service order; otherwise the options name
    // none.
    if (!poleIdZlecenie.isEmpty()) {
      bool ok = false;
      const qint64 zlecenie = poleIdZlecenie.toLongLong(&ok);
      if (ok) opcje.idZlecenie = zlecenie;
    }
    if (IsNew()) opcje.licznik = Numer_Dok;
    opcje.odczytLinie = linie_.Odczytane();
    id = zestawienia::Zapisz(db, Document(*godziny), linie_.Lines(), opcje);
  } catch (const db::Error& error) {
    PokazBladZapisu(error);
    return;
  }
  savedId_ = id;
  if (opcje.licznik) RunGuarded([&] { PowiedzONumerze(zamowienia::Zestawienia, id, Tekst(0)); });
  // Comes after the save because the printout is asked for by id, which a new statement gets only
  // there.
  if (polePrint->isChecked()) DrukujZestawienie(QString::number(id));
  // The orders page writes the row from the save's notice.
  accept();
}

void Zestawienie::ButtonSelect_Click() { WybierzCzynnosc(poletxt[6]); }

// ---- Openers -------------------------------------------------------------------

void ZestawienieZZlecenia(ZamowieniaPage& page) {
  const ListItem* row = CurrentRow(page.ZleceniaList);
  if (!row) return;
  // The text after the three-character prefix serves twice: as a number to read the service order,
  // and as text for the editor, which keeps it for the save.
  const QString id = row->Key.mid(3);
  bool ok = false;
  const qint64 key = id.toLongLong(&ok);
  if (!ok) return;
  const std::optional<zlecenia::Zlecenie> order = zlecenia::Wczytaj(*CurrentDatabase, key);
  if (!order) return;
  Zestawienie editor(QString(), id, page.P);
  editor.SetTekst(6, order->rodzaj);
  // The cast makes this assign only the KontrahentBlok part; whatever else the object behind
  // KontrahentInfo() holds stays as it was. KontrahentRefresh follows, once the new values are in
  // place.
  static_cast<KontrahentBlok&>(editor.KontrahentInfo()) = order->kontrahent;
  editor.KontrahentRefresh();
  editor.SetTekst(2, order->przedmiot);
  editor.SetTekst(3, order->inne);
  editor.SetTekst(4, order->czynnosci);
  HomeCurrency(editor);
  ShowModal(editor);
}

void NoweZestawienie(ZamowieniaPage& page) {
  // Both ids are empty: neither a stored statement nor a service order stands behind it.
  Zestawienie editor(QString(), QString(), page.P);
  HomeCurrency(editor);
  ShowModal(editor);
}

void OpenZestawienie(Panel& panel, const QString& id) {
  bool ok = false;
  const qint64 key = id.trimmed().toLongLong(&ok);
  if (!ok) return;
  // Taken before both reads, so that a change made between them and the save is noticed. The
  // editor does not exist yet, so the mark waits in a local and is handed over below.
  const recordmark::Mark odczyt = recordmark::Take(*CurrentDatabase);
  const std::optional<zestawienia::Zestawienie> stored = zestawienia::Wczytaj(*CurrentDatabase, key);
  if (!stored) return;
  const QList<zestawienia::Linia> linie = zestawienia::WczytajLinie(*CurrentDatabase, key);
  // The id is written out again from the number, so " 42" arrives as "42". Being non-empty, it
  // makes Form_Load treat the statement as stored.
  Zestawienie editor(QString::number(key), QString(), &panel);
  editor.Odczyt = odczyt;
  editor.Fill(*stored, linie);
  ShowModal(editor);
}

void DelZestawienie(Panel&, const QString& id) {
  bool ok = false;
  const qint64 key = id.trimmed().toLongLong(&ok);
  if (!ok) return;
  // A database error is shown here and goes no further, so the caller cannot tell a failed
  // deletion from a completed one.
  try {
    zestawienia::Usun(*CurrentDatabase, key);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
  }
}
