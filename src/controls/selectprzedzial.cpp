/*
 * Builds the two date fields, presets them and, on OK, hands their values with Other to the print
 * hook. The constructor reads neither Rodzaj nor Other, so the caller may set them after
 * construction, up to the click on OK. Closing goes through reject(), so the dialog's result does
 * not tell whether anything was printed.
 */
#include "controls/selectprzedzial.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "controls/bluecommand.h"
#include "platform/clock.h"
#include "shared/dialogs_common.h"

std::function<void(const QString& ids, const QDate& from, const QDate& to)> TowarHistoriaPrintHook;

// For example, 31 March 2025 gives 28 February 2025, and 15 January 2025 gives 15 December 2024.
QDate PrzedzialStartDate(const QDate& today) { return today.addMonths(-1); }

SelectPrzedzial::SelectPrzedzial(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Przedział czasu"));

  Frame1 = new QGroupBox(QStringLiteral("Wybierz przedział czasu"), this);
  QFont bold = Frame1->font();
  bold.setBold(true);
  Frame1->setFont(bold);
  auto* frameLayout = new QGridLayout(Frame1);
  const std::array<QString, 2> captions = {QStringLiteral("Od daty:"), QStringLiteral("Do daty:")};
  for (int i = 0; i < 2; ++i) {
    opis[i] = new QLabel(captions[i], Frame1);
    poleData[i] = new QDateEdit(Frame1);
    poleData[i]->setCalendarPopup(true);
    poleData[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The frame's caption alone is bold.
    QFont normal = opis[i]->font();
    normal.setBold(false);
    opis[i]->setFont(normal);
    poleData[i]->setFont(normal);
    frameLayout->addWidget(opis[i], i, 0);
    frameLayout->addWidget(poleData[i], i, 1);
  }

  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  dialogs::LayOutDialog(this, Frame1, ButtonOK, ButtonClose);

  // Read once, so that both fields rest on the same day even if midnight passes in between.
  const QDate today = platform::Today();
  poleData[0]->setDate(PrzedzialStartDate(today));
  poleData[1]->setDate(today);

  connect(ButtonOK, &BlueCommand::Click, this, &SelectPrzedzial::ButtonOK_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &SelectPrzedzial::ButtonClose_Click);

  adjustSize();
}

void SelectPrzedzial::ButtonOK_Click() {
  // Any other kind ends here without a message, and the dialog stays as it is.
  if (Rodzaj != 0) return;
  // The range is passed on as chosen, also a start after the end: the
  // printout then simply finds no documents.
  if (TowarHistoriaPrintHook) TowarHistoriaPrintHook(Other, poleData[0]->date(), poleData[1]->date());
}

void SelectPrzedzial::ButtonClose_Click() { reject(); }
