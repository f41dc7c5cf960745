/*
 * Shows one contractor's invoice counts and totals in two framed groups, for all time or for a
 * chosen month. The constructor builds the widgets, connects the check box and the month box, and
 * fills the figures once; each later change of either runs FillZestawienie again. The layout of
 * `value` ties the two halves together: three labels for each kind of invoice, in the order in
 * which kontrahenci::Zestawienie returns the kinds.
 */
#include "registers/kontrahenci_zestawienie.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/clock.h"
#include "registers/kontrahenci_page_data.h"
#include "shared/state.h"
#include "shared/words.h"

Kontrahenci_zestawienie::Kontrahenci_zestawienie(qint64 id, QWidget* parent) : QDialog(parent), poleId(id) {
  setObjectName(QStringLiteral("Kontrahenci_zestawienie"));
  setWindowTitle(QStringLiteral("Zestawienie na kontrahenta"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  poleNazwa = new QLabel(this);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  font.setUnderline(true);
  poleNazwa->setFont(font);
  layout->addWidget(poleNazwa);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  auto* month = new QHBoxLayout;
  poleDataCheck = new QCheckBox(QStringLiteral("Dokumenty z miesiąca:"), this);
  poleData = new QDateEdit(this);
  // The box holds a full date but shows only month and year; the query also compares only these,
  // so the hidden day has no effect.
  poleData->setDisplayFormat(QStringLiteral("MMMM yyyy"));
  // Set to today, then emptied: the current month shows, unticked.
  poleData->setDate(platform::Today());
  poleData->setEnabled(false);
  month->addWidget(poleDataCheck);
  month->addWidget(poleData);
  layout->addLayout(month);

  // The order must match the result of Zestawienie. The captions speak from the contractor's side:
  // the firm's sales to it, index 0, are its purchases.
  const std::array<QString, 2> captions{QStringLiteral("Zestawienie zakupu przez kontrahenta"),
                                        QStringLiteral("Zestawienie sprzedaży przez kontrahenta")};
  const std::array<QString, 3> labels{QStringLiteral("Ilość wystawionych faktur:"),
                                      QStringLiteral("Wartość netto:"), QStringLiteral("Wartość brutto:")};
  for (int frame = 0; frame < 2; ++frame) {
    auto* box = new QGroupBox(captions[size_t(frame)], this);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 3; ++i) {
      auto* label = new QLabel(labels[size_t(i)], box);
      label->setFont(QFont());
      // A reference to the array's slot, so the assignment below stores the label in the member.
      // Frame 1 with i = 2 gives slot 5, the gross value of the second group.
      QLabel*& v = value[size_t(frame * 3 + i)];
      v = new QLabel(box);
      v->setFont(QFont());
      v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(label, i, 0);
      grid->addWidget(v, i, 1);
    }
    layout->addWidget(box);
  }
  ButtonOK = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonOK->SetDisplayAsDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  layout->addLayout(buttons);
  connect(ButtonOK, &BlueCommand::Click, this, &QDialog::accept);
  // Ticking or unticking changes the filter itself, so the figures are read again as well as the
  // month box being switched.
  connect(poleDataCheck, &QCheckBox::toggled, this, [this](bool on) {
    poleData->setEnabled(on);
    FillZestawienie();
  });
  connect(poleData, &QDateEdit::dateChanged, this, [this] { FillZestawienie(); });
  // The date was set before the signals were connected, so nothing has filled the labels until
  // this call.
  FillZestawienie();
}

void Kontrahenci_zestawienie::FillZestawienie() {
  try {
    poleNazwa->setText(kontrahenci::KontrahentNazwa(*CurrentDatabase, poleId));
    std::optional<QDate> month;
    // Left empty while the box is unticked, which makes the query cover all months whatever date
    // is shown.
    if (poleDataCheck->isChecked()) month = poleData->date();
    // Both sums are read before a figure is written, so a database error leaves the old figures
    // standing under the message.
    const auto sums = kontrahenci::Zestawienie(*CurrentDatabase, poleId, month);
    for (size_t kind = 0; kind < 2; ++kind) {
      // Kind 0 fills slots 0 to 2 and kind 1 slots 3 to 5: count, net, gross.
      value[kind * 3]->setText(QString::number(sums[kind].count));
      value[kind * 3 + 1]->setText(FormatNum(sums[kind].netto, AmountFormat));
      value[kind * 3 + 2]->setText(FormatNum(sums[kind].brutto, AmountFormat));
    }
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
}
