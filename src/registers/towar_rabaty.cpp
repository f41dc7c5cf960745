/*
 * Edits one contractor's discount of one good and stores it. The caller runs PrepareNew for a new
 * discount or GetInfo for a stored one before showing the dialog; rabatId_ stays empty for a new
 * one and so decides which kind of save follows. OK checks the contractor and the percentage, asks
 * before another discount of the same pair is replaced, saves, and then changes the editor's list
 * row by row, without loading it again. A failed check, a refusal or a database error leaves the
 * dialog open with what was typed.
 */
#include "registers/towar_rabaty.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/towar_data.h"
#include "registers/towar_uslugi.h"
#include "shared/dialogs_common.h"
#include "shared/listview.h"
#include "shared/state.h"

TowarUslugi_rabaty::TowarUslugi_rabaty(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TowarUslugi_rabaty"));
  setWindowTitle(QStringLiteral("Rabaty dla kontrahentów"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* body = new QWidget(this);
  auto* main = new QVBoxLayout(body);
  main->setContentsMargins(0, 0, 0, 0);
  SSTab1 = new QTabWidget(this);
  auto* page = new QWidget(SSTab1);
  auto* form = new QVBoxLayout(page);
  // The same widget is also poletxt[2]; this pointer keeps its number type, which ButtonOK_Click
  // needs for Take().
  procent_ = new NumberBox(page);
  procent_->SetField(QStringLiteral("Rabat"), NumberBox::Kind::Signed,
                     QStringLiteral("Źle podana stawka procentowa!"));
  for (int i = 0; i < 3; ++i) {
    poletxt[size_t(i)] = i == 2 ? procent_ : new QLineEdit(page);
    poletxt[size_t(i)]->installEventFilter(this);
  }
  poletxt[0]->setReadOnly(true);
  poletxt[1]->setText(QStringLiteral("Rabat"));
  poletxt[1]->setMaxLength(255);
  poletxt[2]->setText(QStringLiteral("5"));
  ButtonSelect = new BlueCommand(QStringLiteral("..."), page);
  poleData = new QDateEdit(page);
  poleData->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
  poleData->setCalendarPopup(true);
  Osoby = new QComboBox(page);
  auto add = [&](const QString& caption, QWidget* w) {
    form->addWidget(new QLabel(caption, page));
    form->addWidget(w);
  };
  form->addWidget(new QLabel(QStringLiteral("Powiązany kontrahent:"), page));
  auto* kontrahent = new QHBoxLayout;
  kontrahent->addWidget(poletxt[0], 1);
  kontrahent->addWidget(ButtonSelect);
  form->addLayout(kontrahent);
  add(QStringLiteral("Procent rabatu (%):"), poletxt[2]);
  add(QStringLiteral("Data:"), poleData);
  add(QStringLiteral("Nazwa rabatu:"), poletxt[1]);
  add(QStringLiteral("Udzielony przez:"), Osoby);
  SSTab1->addTab(page, QStringLiteral("Rabat"));
  main->addWidget(SSTab1);
  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  for (BlueCommand* b : {ButtonOK, ButtonClose}) b->setFixedSize(81, 23);
  dialogs::LayOutDialog(this, body, ButtonOK, ButtonClose);
  connect(ButtonSelect, &BlueCommand::Click, this, &TowarUslugi_rabaty::ButtonSelect_Click);
  connect(ButtonOK, &BlueCommand::Click, this, &TowarUslugi_rabaty::ButtonOK_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &QDialog::reject);
}

// Each entry carries the person's id as its data, and that id is what gets saved. The entry with
// id 0 is added before the query, so it is there even when reading the people fails. Errors go to
// the caller.
void TowarUslugi_rabaty::WypelnijOsoby() {
  Osoby->clear();
  Osoby->addItem(QStringLiteral("(nie podano)"), qint64(0));
  for (const towar::Osoba& o : towar::LoadOsoby(*CurrentDatabase)) Osoby->addItem(o.nazwisko, o.id);
  Osoby->setCurrentIndex(0);
}

// The good must be stored already, as its id goes into the discount; the editor saves a new good
// before it opens this dialog.
void TowarUslugi_rabaty::PrepareNew(const QString& towarId) {
  towarId_ = towarId;
  try {
    WypelnijOsoby();
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
  poleData->setDate(platform::Today());
}

void TowarUslugi_rabaty::GetInfo(const QString& rabatId) {
  rabatId_ = rabatId;
  try {
    WypelnijOsoby();
    // Taken before the read, so a change stored between the two still counts as later than the
    // mark.
    odczyt_ = recordmark::Take(*CurrentDatabase);
    const std::optional<towar::Rabat> r = towar::LoadRabat(*CurrentDatabase, rabatId.toLongLong());
    if (!r) return;
    Kontrahent_ID = r->kontrahentId;
    poletxt[0]->setText(r->kontrahentNazwa);
    towarId_ = QString::number(r->idTowar);
    poletxt[1]->setText(r->nazwa);
    poletxt[2]->setText(r->procent);
    if (r->data.isValid()) poleData->setDate(r->data.date());
    // A person who is not in the list gives -1, and "(nie podano)" stays chosen.
    const int osoba = Osoby->findData(r->idOsoba);
    if (osoba >= 0) Osoby->setCurrentIndex(osoba);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
}

void TowarUslugi_rabaty::ButtonSelect_Click() {
  if (!KontrahenciMiniHook) return;
  const KontrahenciMiniResult wynik = KontrahenciMiniHook(false);
  // An empty id means nobody was chosen; the contractor set before is kept.
  if (wynik.Id.isEmpty()) return;
  Kontrahent_ID = wynik.Id;
  poletxt[0]->setText(wynik.Nazwa);
}

void TowarUslugi_rabaty::ButtonOK_Click() {
  if (Kontrahent_ID.isEmpty()) {
    vb::MsgBox(QStringLiteral("Nie wybrano kontrahenta!"), vb::vbExclamation);
    ButtonSelect->setFocus();
    return;
  }
  // No value comes back when the typed text is not accepted, and nothing is saved.
  const std::optional<double> typedProcent = procent_->Take();
  if (!typedProcent) return;
  const double procent = *typedProcent;
  towar::RabatWynik wynik;
  try {
    const qint64 id = rabatId_.toLongLong();
    towar::RabatZapis z(odczyt_.ForSaveOf(id == 0, recordmark::DataTexts()));
    // An empty rabatId_ turns into 0, which marks a new discount here and in the mark above.
    z.id = id;
    z.idTowar = towarId_.toLongLong();
    z.idKontrahent = Kontrahent_ID.toLongLong();
    z.procent = procent;
    z.nazwa = poletxt[1]->text();
    z.data = QDateTime(poleData->date(), QTime(0, 0));
    z.idOsoba = Osoby->currentData().toLongLong();
    // 0 means the pair has no other discount. Any other id reaches SaveRabat only after the user
    // has agreed to the replacement.
    const qint64 found = towar::FindRabatDuplikat(*CurrentDatabase, z.idKontrahent, z.idTowar, z.id);
    if (found != 0 && !vb::AskDestructive(QStringLiteral(
                          "Znaleziono rabat na tego samego kontrahenta w bazie! Czy chcesz go nadpisać?")))
      return;
    wynik = towar::SaveRabat(*CurrentDatabase, z, found);
  } catch (const db::Error& e) {
    // These two errors are shown as a warning, the rest as critical; the dialog stays open either
    // way.
    const bool plain = e.Number() == db::errChangedMeanwhile || e.Number() == db::errLocked;
    vb::MsgBox(e.Description(), plain ? vb::vbExclamation : vb::vbCritical);
    return;
  }
  rabatId_ = QString::number(wynik.id);

  if (Editor && Editor->RabatyList) {
    ListView* list = Editor->RabatyList;
    // The row of the replaced discount goes first. With usuniety 7 and a saved id of 12, the row
    // "ID=7" is removed and "ID=12" is rewritten, or added when the list has none.
    if (wynik.usuniety != 0)
      if (ListItem* gone = list->FindKey(QStringLiteral("ID=") + QString::number(wynik.usuniety)))
        list->Remove(gone->Index());
    const QString key = QStringLiteral("ID=") + rabatId_;
    ListItem* row = list->FindKey(key);
    if (!row) row = list->Add(key);
    if (row) {
      // The order follows the columns of the editor's RabatyList: contractor, percentage, name.
      row->Text = poletxt[0]->text();
      row->SubItems(1).Text = poletxt[2]->text();
      row->SubItems(2).Text = poletxt[1]->text();
      list->RefreshRow(row);
    }
  }
  accept();
}

// The selection waits for the next turn of the event loop, when the box has finished taking the
// focus; done at once, a mouse click could undo it. The box is the timer's context, so a box
// deleted meanwhile is not touched.
bool TowarUslugi_rabaty::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}
