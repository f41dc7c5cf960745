/*
 * Shows one service order in an editor window and saves it. The constructor builds the widgets,
 * then loads numbering and the new-or-stored state; for a stored order the field values arrive
 * later through Fill. Document gathers them back into a record when OK is pressed, and
 * ButtonOK_Click checks, saves, optionally prints and closes, in that order. Two further buttons
 * open or delete the statement linked to a stored order, through the openers the orders page
 * holds.
 */
#include "documents/zlecenie.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/bluecommand.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "documents/zlecenia_docs.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "reports/vbreport.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"

namespace {

// Both sizes are the twips divided by 15, so 8790 / 15 = 586.
constexpr int kZlecenieWidth = 586;   // 8790 twips
constexpr int kZlecenieHeight = 422;  // 6330 twips

}  // namespace

// The widgets must exist before Form_Load, which hides, unticks or disables some of them.
Zlecenie::Zlecenie(const QString& id, Panel* panel) : OknoEdytora(id, panel) {
  BuildWindow();
  Form_Load();
}

void Zlecenie::BuildWindow() {
  PolaTekstu(QStringLiteral("poletxt"), poletxt, poletxtMemo);
  QWidget* tab = ZbudujPowloke(QStringLiteral("Zlecenie"), QStringLiteral("Zlecenie"), kZlecenieWidth,
                               kZlecenieHeight, {QStringLiteral("Ogólne")})
                     .first();

  PoleNumeru(tab, 12, 170, 255);
  poleData = PoleDatyWystawienia(tab, QStringLiteral("poleData"), 40, 170);
  polePrint = PoleWyboru(tab, QStringLiteral("Drukuj:"), QStringLiteral("polePrint"), 70);
  polePrint->setChecked(true);
  poleDone = PoleWyboru(tab, QStringLiteral("Czy wykonano:"), QStringLiteral("poleDone"), 94);

  ZbudujRamke(tab, QRect(314, 12, 238, 106), QRect(6, 4, 226, 70), QPoint(158, 76));
  DblLine[0] = LiniaPodwojna(tab, QRect(10, 126, 542, 2));

  // The numbers in indeks are the slots that Fill and Document use: 4 and 1 in poletxt, 2 and 3 in
  // poletxtMemo. The two heights belong to the multi-line pair, so slot 2 at 192 with height 48
  // ends at 240, 6 above slot 3.
  ButtonSelect = PolaCzynnosci(tab, {.szerokoscEtykiety = 156,
                                     .x = 170,
                                     .szerokosc = 382,
                                     .y = {136, 164, 192, 246},
                                     .indeks = {4, 1, 2, 3},
                                     .wysokosc = {48, 80}});

  Command1 = new BlueCommand(QStringLiteral("Pokaż zestawienie"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(kMargines, GoraPrzyciskow(), 130, kWysokoscPrzycisku);
  Command2 = new BlueCommand(QStringLiteral("Kasuj zestawienie"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  // The offset 136 is the first button's width of 130 plus a gap of 6.
  Command2->setGeometry(kMargines + 136, GoraPrzyciskow(), 130, kWysokoscPrzycisku);
  ZbudujPrzyciski();

  connect(Command1, &BlueCommand::Click, this, Guarded(this, &Zlecenie::Command1_Click));
  connect(Command2, &BlueCommand::Click, this, Guarded(this, &Zlecenie::Command2_Click));
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded(this, &Zlecenie::ButtonSelect_Click));
  // The number box shows the bare counter while it has the focus; the window
  // opens on the subject, with the number formed.
  poletxt[1]->setFocus();
}

void Zlecenie::Form_Load() {
  ZaladujPowloke();
  if (!IsNew()) {
    // With the box unticked and locked, saving a stored order never reaches the printout in
    // ButtonOK_Click.
    polePrint->setChecked(false);
    polePrint->setEnabled(false);
  } else {
    Command1->hide();
    Command2->hide();
  }
  WczytajNumeracje(zamowienia::Zlecenia);
}

void Zlecenie::Fill(const zlecenia::Zlecenie& stored) {
  poletxt[0]->setText(stored.numer);
  PokazZapisane(stored.kontrahent, stored.data);
  poleDone->setChecked(stored.wykonano);
  poletxt[1]->setText(stored.przedmiot);
  poletxtMemo[2]->setPlainText(stored.inne);
  poletxt[4]->setText(stored.rodzaj);
  poletxtMemo[3]->setPlainText(stored.czynnosci);
  // The null test comes first, so without an open database nothing is dereferenced and both
  // statement buttons end up disabled.
  const bool statement =
      CurrentDatabase && zlecenia::ZestawienieZlecenia(*CurrentDatabase, stored.id).has_value();
  Command1->SetEnabled(statement);
  Command2->SetEnabled(statement);
}

// Reverses Fill: each field is read from the slot Fill wrote it to, while the contractor comes
// from kontrahent_ and not from a widget.
zlecenia::Zlecenie Zlecenie::Document() const {
  zlecenia::Zlecenie z;
  z.id = Id();
  z.numer = poletxt[0]->text();
  // The date box supplies only the day, so the time of day is joined on from time_.
  z.data = QDateTime(poleData->date(), time_);
  z.wykonano = poleDone->isChecked();
  z.kontrahent = kontrahent_;
  z.przedmiot = poletxt[1]->text();
  z.inne = poletxtMemo[2]->toPlainText();
  z.rodzaj = poletxt[4]->text();
  z.czynnosci = poletxtMemo[3]->toPlainText();
  return z;
}

void Zlecenie::ButtonOK_Click() {
  // Must run before the number is read: the box may still hold the bare counter, and the empty
  // check, the duplicate search and the save all use its text.
  if (!DokonczNumer()) return;
  if (poletxt[0]->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać numer dokumentu!"), vb::vbExclamation);
    return;
  }
  if (kontrahent_.Nazwa.isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać kontrahenta!"), vb::vbExclamation);
    return;
  }
  db::Database& db = *CurrentDatabase;
  zlecenia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  try {
    opcje.zastap = zlecenia::Duplikat(db, poletxt[0]->text(), Id());
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  if (!DoZastapienia(opcje.zastap)) return;
  // Only a new order carries a counter into the save; for a stored one it stays empty, which also
  // skips PowiedzONumerze below.
  if (IsNew()) opcje.licznik = Numer_Dok;
  qint64 id = -1;
  try {
    // Read inside the try so that a database error here is reported like a failed save and the
    // window stays open.
    opcje.odczyt = OdczytDoZapisu();
    id = zlecenia::Zapisz(db, Document(), opcje);
  } catch (const db::Error& error) {
    PokazBladZapisu(error);
    return;
  }
  // Set only once Zapisz has returned, so a failed save leaves it untouched.
  savedId_ = id;
  if (opcje.licznik) RunGuarded([&] { PowiedzONumerze(zamowienia::Zlecenia, id, poletxt[0]->text()); });
  // The orders page writes the row from the save's notice.
  if (polePrint->isChecked()) DrukujZlecenie(QString::number(id));
  accept();
}

void Zlecenie::ButtonSelect_Click() { WybierzCzynnosc(poletxt[4]); }

void Zlecenie::Command1_Click() {
  ZamowieniaPage* page = panel_ ? ZamowieniaPage::Of(*panel_) : nullptr;
  if (!page || IsNew()) return;
  // Looked up again at the click, because the button's state dates from Fill and the statement may
  // have gone since.
  const std::optional<qint64> statement = zlecenia::ZestawienieZlecenia(*CurrentDatabase, Id());
  if (!statement) return;
  if (const auto& edytuj = page->Openers[zamowienia::Zestawienia].edytuj)
    edytuj(*page, QString::number(*statement));
}

// Every condition that could make the deletion impossible is tested before the question, so the
// user is not asked to confirm something that cannot start.
void Zlecenie::Command2_Click() {
  ZamowieniaPage* page = panel_ ? ZamowieniaPage::Of(*panel_) : nullptr;
  if (!page || IsNew()) return;
  const auto& usun = page->Openers[zamowienia::Zestawienia].usun;
  // Deleting a statement is the statement editor's; without it nothing is asked.
  if (!usun) return;
  const std::optional<qint64> statement = zlecenia::ZestawienieZlecenia(*CurrentDatabase, Id());
  if (!statement) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz kontynuować?"))) return;
  usun(*page, QString::number(*statement));
  // Reached only when usun returns normally; if it throws, both buttons stay enabled.
  Command1->SetEnabled(false);
  Command2->SetEnabled(false);
}
