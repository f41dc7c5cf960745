/*
 * Builds the contact person dialog and saves its four fields to the database. The caller sets the
 * ids, the read mark and the list pointer before showing it; the save turns the ids into numbers,
 * with 0 standing for a new person. Only after the database has accepted the row is the caller's
 * list changed and the dialog closed. Each failure shows a message and leaves the dialog open with
 * the typed text intact.
 */
#include "registers/kontrahenci_kontakt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_data.h"
#include "registers/registers_ui.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/listview.h"
#include "shared/state.h"

Kontrahenci_kontakt::Kontrahenci_kontakt(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Kontrahenci_kontakt"));
  setWindowTitle(QStringLiteral("Dane osoby do kontaktu"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* frame = new QGroupBox(QStringLiteral("Dane osoby"), this);
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  auto* form = new QFormLayout(frame);
  const char* labels[] = {"Nazwisko:", "Stanowisko:", "Telefon:", "E-mail:"};
  // Limits pair with the labels by position: index 2, the telephone, takes 50 characters and the
  // others 255.
  const int lengths[] = {255, 255, 50, 255};
  for (int i = 0; i < 4; ++i) {
    poletxt[size_t(i)] = new QLineEdit(frame);
    poletxt[size_t(i)]->setObjectName(QStringLiteral("poletxt%1").arg(i));
    poletxt[size_t(i)]->setMaxLength(lengths[i]);
    // The frame's bold font would pass down to its children, so fields and labels are given the
    // dialog's own font explicitly.
    poletxt[size_t(i)]->setFont(font());
    poletxt[size_t(i)]->setMinimumWidth(260);
    auto* label = new QLabel(QString::fromUtf8(labels[i]), frame);
    label->setFont(font());
    form->addRow(label, poletxt[size_t(i)]);
  }
  // Must run before the connections below, because both button pointers are null until it has
  // filled them.
  LayOutEditorDialog(this, frame, ButtonSave, ButtonClose);

  SetFlatBorders(this, QStringLiteral("TextBox"));
  connect(ButtonSave, &BlueCommand::Click, this, &Kontrahenci_kontakt::ButtonSave_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Kontrahenci_kontakt::ButtonClose_Click);
  dialogs::CenterOnScreen(this);
}

void Kontrahenci_kontakt::ButtonSave_Click() {
  if (poletxt[0]->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Brak nazwiska!"), vb::vbExclamation);
    poletxt[0]->setFocus();
    return;
  }
  kontrahenci::OsobaRecord osoba;
  // An empty or unreadable id becomes 0, and the later steps take 0 as "add" rather than "update".
  osoba.id = kontrahenci::IdFromText(InPoleId).value_or(0);
  osoba.nazwisko = poletxt[0]->text();
  osoba.stanowisko = poletxt[1]->text();
  osoba.telefon = poletxt[2]->text();
  osoba.email = poletxt[3]->text();
  std::optional<qint64> saved;
  try {
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    saved = kontrahenci::SaveOsoba(*CurrentDatabase, kontrahenci::IdFromText(InPoleKat).value_or(0), osoba,
                                   InOdczyt.ForSaveOf(osoba.id == 0, recordmark::DataTexts()));
  } catch (const db::Error& e) {
    // A conflict with another writer gets a plain warning, other database errors the general error
    // display; neither touches the list.
    if (e.Number() == db::errChangedMeanwhile)
      vb::MsgBox(e.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(e);
    return;
  }
  // No id comes back when the edited row has gone from the database, which is reported separately
  // from a database error.
  if (!saved) {
    vb::MsgBox(QStringLiteral("Ta osoba do kontaktu nie istnieje już w bazie danych."), vb::vbExclamation);
    return;
  }
  // The QPointer turns null if the list is destroyed; the saved row then stands without a list
  // update.
  if (Kontakt_Lista) {
    // The list shows surname and position only, so a changed telephone or e-mail alters nothing
    // visible here.
    if (osoba.id == 0) {
      if (ListItem* row = Kontakt_Lista->Add(QStringLiteral("ID=%1").arg(*saved), osoba.nazwisko))
        row->SubItems(1).Text = osoba.stanowisko;
    } else if (ListItem* row = Kontakt_Lista->SelectedItem()) {
      row->Text = osoba.nazwisko;
      row->SubItems(1).Text = osoba.stanowisko;
    }
    Kontakt_Lista->RefreshRows();
  }
  accept();
}

void Kontrahenci_kontakt::ButtonClose_Click() { reject(); }

void Kontrahenci_kontakt::keyPressEvent(QKeyEvent* event) {
  if (!EditorDialogKey(event, ButtonSave, ButtonClose, false)) QDialog::keyPressEvent(event);
}
