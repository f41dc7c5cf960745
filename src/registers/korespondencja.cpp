/*
 * Builds a fixed-size dialog that lists the stored message templates, merges the chosen one for a
 * set of records and passes the resulting file to ShellOpen. The constructor makes the controls
 * and loads the template list, while the table name and ids arrive separately through GetInfo, so
 * GetInfo has to run before the create button can merge anything useful. ShowKorespondencja keeps
 * that order and is the simplest way in. The reading, merging and writing are done by functions of
 * the korespondencja namespace; the window holds just the folder, the table and the ids between
 * calls.
 */
#include "registers/korespondencja.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "registers/korespondencja_data.h"
#include "reports/printwindow.h"
#include "shared/dialogs_common.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

Korespondencja::Korespondencja(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Korespondencja"));
  setWindowTitle(QStringLiteral("Korespondencja"));
  SetUpFixedWindow(this, 5760, 2145);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  setFont(font);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(TwipsRect(120, 120, 5520, 1380));
  auto* tab = new QWidget(SSTab1);
  SSTab1->addTab(tab, QStringLiteral("Szablon"));
  auto* picture = new QLabel(tab);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
  picture->setGeometry(TwipsRect(120, 180, 540, 540));
  auto* szablon = new QLabel(QStringLiteral("Szablon:"), tab);
  szablon->setGeometry(TwipsRect(780, 210, 900, 255));
  Combo1 = new QComboBox(tab);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setGeometry(TwipsRect(1680, 180, 3660, 315));
  auto* katalog = new QLabel(QStringLiteral("Katalog:"), tab);
  katalog->setGeometry(TwipsRect(780, 630, 900, 255));
  Text1 = new QLineEdit(tab);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  // The read-only box takes the button colour as its background, so it looks like a display field
  // although its text can still be selected and copied.
  QPalette face = Text1->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  Text1->setPalette(face);
  Text1->setGeometry(TwipsRect(1680, 600, 3660, 315));
  Text1->installEventFilter(this);

  ButtonPobierz = MakeButton(this, QStringLiteral("Stwórz"), TwipsRect(120, 1620, 1260, 375));
  ButtonPobierz->setObjectName(QStringLiteral("ButtonPobierz"));
  BlueCommand1 = MakeButton(this, QStringLiteral("Przejdź do katalogu"), TwipsRect(1500, 1620, 2160, 375));
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(4380, 1620, 1260, 375));
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  SetFlatBorders(this, QStringLiteral("TextBox"));
  FlatCombos(this);

  // The slots go through Guarded because the merge behind ButtonPobierz_Click can throw db::Error.
  // Form_Load comes last, as it writes into Combo1 and Text1, which must exist by then.
  connect(ButtonPobierz, &BlueCommand::Click, this, Guarded(this, &Korespondencja::ButtonPobierz_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &Korespondencja::BlueCommand1_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Korespondencja::ButtonClose_Click));
  Form_Load();
}

// Keeps folder_ with its trailing "/" because ButtonPobierz_Click appends the file name to it
// directly; the native separators are for display only. An empty folder leaves the combo without a
// current entry.
void Korespondencja::Form_Load() {
  folder_ = korespondencja::FolderSzablonow();
  Combo1->addItems(korespondencja::ListaSzablonow(folder_));
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
  Text1->setText(QDir::toNativeSeparators(folder_));
}

// The table name is stored unchecked. Scal returns the template unmerged for a table that
// TabelaScalania does not accept.
void Korespondencja::GetInfo(const QString& tableName, const QList<qint64>& ids) {
  table_ = tableName;
  ids_ = ids;
}

// Does nothing when no template is selected or no database is open. The window stays open
// afterwards, so another template can be merged, but each merge rewrites the same message file.
void Korespondencja::ButtonPobierz_Click() {
  if (Combo1->currentIndex() < 0 || !CurrentDatabase) return;
  const QString message = korespondencja::PlikWiadomosci();
  const QString written = korespondencja::UtworzWiadomosc(*CurrentDatabase, table_, ids_,
                                                          folder_ + Combo1->currentText(), message);
  // An empty result is the failure signal, so the text shown names the intended path from
  // `message` instead.
  if (written.isEmpty()) {
    vb::MsgBox(QStringLiteral("Nie można zapisać pliku wiadomości: ") + message, vb::vbExclamation);
    return;
  }
  ShellOpen(nullptr, written);
}

void Korespondencja::BlueCommand1_Click() { ShellOpen(this, folder_); }

void Korespondencja::ButtonClose_Click() { reject(); }

bool Korespondencja::eventFilter(QObject* watched, QEvent* event) {
  // The selection waits for the next turn of the event loop, since a mouse press that gives the
  // focus would otherwise place the cursor and clear it. Text1 is the timer's context, so the call
  // is dropped if the box is gone. The event itself is still passed on.
  if (watched == Text1 && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, Text1, [box = Text1] { box->selectAll(); });
  return QDialog::eventFilter(watched, event);
}

// The records are set before the modal loop starts, and the window lives on the stack until that
// loop ends.
void ShowKorespondencja(const QString& tableName, const QList<qint64>& ids) {
  Korespondencja window(dialogs::DialogParent());
  window.GetInfo(tableName, ids);
  ShowModal(window);
}
