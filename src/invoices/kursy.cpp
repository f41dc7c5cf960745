/*
 * Lays out the modal window over the loaded rate table and carries out its download. The grid is
 * filled from the loaded table alone: a reply passes through SaveKursy into the file, from there
 * into the table, and only then into the rows. The transfer may outlive the window, so closing_
 * tells the waiting download handler that its result is no longer wanted. The firm's option is
 * read once on loading and written once on closing.
 */
#include "invoices/kursy.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <exception>

#include "controls/bluecommand.h"
#include "internet/sendtonet.h"
#include "invoices/kursy_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/flatlook.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// 3000 and 1000 twips.
int TwipsToPixels(double twips) { return vb::CInt(twips / 15.0); }

}  // namespace

Kursy::Kursy(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Kursy"));
  setWindowTitle(QStringLiteral("Kursy walut"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(362, 330);

  QFont bold = font();
  bold.setBold(true);
  lbl = new QLabel(this);
  lbl->setObjectName(QStringLiteral("lbl"));
  lbl->setFont(bold);
  lbl->setGeometry(8, 8, 346, 17);

  Lista = new QTableWidget(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setGeometry(8, 30, 346, 200);
  Lista->setColumnCount(2);
  Lista->horizontalHeader()->hide();
  Lista->verticalHeader()->hide();
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);

  Check1 = new QCheckBox(QStringLiteral("Sprawdzaj przy każdym włączeniu programu"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(8, 238, 346, 20);

  cStatus = new QLabel(this);
  cStatus->setObjectName(QStringLiteral("cStatus"));
  cStatus->setFont(bold);
  cStatus->setGeometry(8, 264, 346, 17);

  ButtonPobierz = new BlueCommand(QStringLiteral("Pobierz na nowo"), this);
  ButtonPobierz->setObjectName(QStringLiteral("ButtonPobierz"));
  ButtonPobierz->setGeometry(8, 296, 150, 23);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(254, 296, 100, 23);

  SendToNet1 = new SendToNet(this);
  connect(SendToNet1, &SendToNet::StatusChanged, cStatus, &QLabel::setText);
  connect(ButtonPobierz, &BlueCommand::Click, this, &Kursy::ButtonPobierz_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Kursy::ButtonClose_Click);

  // Loading comes last because it may start a download from inside the constructor, which needs
  // SendToNet1, the button and the status connection in place.
  Form_Load();
}

// Row 0 serves as the heading, since the table's own header is hidden; the rates start at row 1.
void Kursy::Form_Load() {
  SetFlatBorder(Lista);
  // 3000 / 15 gives 200 pixels and 1000 / 15 = 66.67 rounds to 67, so both columns fit the 346
  // pixels of the grid.
  Lista->setColumnWidth(0, TwipsToPixels(3000));
  Lista->setColumnWidth(1, TwipsToPixels(1000));
  Lista->setRowCount(1);
  QFont bold = Lista->font();
  bold.setBold(true);
  const QStringList headers = {QStringLiteral("Waluta"), QStringLiteral("Wartość")};
  for (int column = 0; column < 2; ++column) {
    auto* item = new QTableWidgetItem(headers[column]);
    item->setFont(bold);
    item->setBackground(QColor(193, 209, 249));
    // Enabled alone leaves out the selectable flag, so the heading cannot be picked like a rate.
    item->setFlags(Qt::ItemIsEnabled);
    Lista->setItem(0, column, item);
  }
  // Stays false when no database is open.
  bool autoCheck = false;
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      autoCheck = kursy::ReadKursyAuto(*CurrentDatabase);
    } catch (const db::Error&) {
      // A firm whose company row cannot be read shows the box cleared.
    }
  }
  Check1->setChecked(autoCheck);
  FillList();
}

// With an empty list an accepted download fills the grid through SaveKursy, which calls this
// method again; the outer call therefore returns without adding rows.
void Kursy::FillList() {
  try {
    const QStringList lista = GetKursyList();
    if (lista.isEmpty()) {
      if (vb::MsgBox(QStringLiteral("Brak informacji o walutach na komputerze. Zaleca się pobranie ich z "
                                    "Internetu. Czy chcesz to zrobić teraz?"),
                     vb::vbYesNo | vb::vbQuestion) == vb::vbYes)
        ButtonPobierz_Click();
      return;
    }
    // Cuts the grid back to its heading, so that a second fill replaces the old rates instead of
    // adding to them.
    Lista->setRowCount(1);
    lbl->setText(GetKursyTytul());
    for (const QString& entry : lista) {
      // "EUR (euro);4,0123" splits at 10 into "EUR (euro)" and "4,0123". Without a semicolon split
      // is -1: left(-1) gives the whole entry and the rate cell stays empty.
      const qsizetype split = entry.indexOf(QLatin1Char(';'));
      const int row = Lista->rowCount();
      Lista->insertRow(row);
      Lista->setItem(row, 0, new QTableWidgetItem(entry.left(split)));
      Lista->setItem(row, 1, new QTableWidgetItem(split < 0 ? QString() : entry.mid(split + 1)));
    }
  } catch (const std::exception& e) {
    ShowKursyError(QString::fromUtf8(e.what()));
  }
}

void Kursy::ButtonPobierz_Click() {
  // FillList calls this directly too, so the disabled button alone would not keep out a second
  // transfer.
  if (!ButtonPobierz->Enabled()) return;
  ButtonPobierz->SetEnabled(false);
  // The window can be closed or destroyed before SendData returns. The guarded pointer is tested
  // first, because closing_ may be read only while the window still exists.
  QPointer<Kursy> self(this);
  const QString reply = SendToNet1->SendData(kursy::KursyUrl(), QString(), QStringLiteral("GET"));
  // A window closed during the transfer stores nothing and says nothing.
  if (!self || closing_) return;
  // The button stays disabled until this returns: should the list still be empty after the reload,
  // the nested FillList cannot start another transfer from within this one.
  SaveKursy(reply);
  ButtonPobierz->SetEnabled(true);
}

void Kursy::SaveKursy(const QString& reply) {
  QString fault;
  if (!kursy::StoreKursy(reply, platform::Today(), &fault)) {
    // A reply of the service that is no rate table says why; a failed
    // connection (no reply) keeps its words.
    QString text =
        QStringLiteral("Nie udało się pobrać kursów walut. Dotychczasowe kursy pozostają bez zmian.");
    // The transfer's own size limit is asked about before fault. When both are silent, as for a
    // reply that is no table or a file that could not be written, the warning gives no cause.
    if (SendToNet1->ReplyTooLarge())
      text += QStringLiteral("\r\n\r\n") + SendToNet::TooLargeReason();
    else if (!fault.isEmpty())
      text += QStringLiteral("\r\n\r\nPrzyczyna: ") + fault + QLatin1Char('.');
    vb::MsgBox(text, vb::vbExclamation);
    return;
  }
  // StoreKursy changes only the file, so the table has to be reloaded before the grid is filled
  // from it.
  LoadKursy();
  FillList();
  vb::MsgBox(QStringLiteral("Pobieranie zakończone pomyślnie."), vb::vbInformation);
}

// QDialog's reject ends in done(), as do Esc and the title bar's close button, so each way out
// saves the option.
void Kursy::ButtonClose_Click() { reject(); }

void Kursy::done(int result) {
  if (!closing_) {
    // Set before the connection is stopped, so that a download handler returning because of the
    // stop already sees it; it also keeps a repeated done() from writing the option twice.
    closing_ = true;
    SendToNet1->StopConnection();
    if (CurrentDatabase && CurrentDatabase->IsOpen()) {
      try {
        kursy::WriteKursyAuto(*CurrentDatabase, Check1->isChecked());
      } catch (const db::Error& e) {
        // A failed write is reported but does not keep the window open.
        ShowDatabaseError(e);
      }
    }
  }
  QDialog::done(result);
}

void InstallKursy() {
  PageHooks.LoadKursy = [] { LoadKursy(); };
  PageHooks.KursyCount = [] { return int(GetKursyList().size()); };
  PageHooks.ShowKursy = [](Panel& panel) {
    // The window lives on the stack for the length of the modal call, so its controls are gone
    // once the hook returns.
    Kursy window(&panel);
    ShowModal(window);
  };
}
