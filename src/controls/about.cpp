/*
 * Builds a fixed-size box with the program's name and version, its information text and the date
 * of the last change. The free functions make the texts, so they can be had without opening the
 * box; the constructor puts them into widgets and joins the close button to the dialog's reject.
 */
#include "controls/about.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/vb.h"
#include "shared/flatlook.h"

QString AboutTitle(int major, int minor, int revision) {
  return QStringLiteral("Kolvane %1.%2.%3").arg(major).arg(minor).arg(revision);
}

// Each number is padded with zeros to three digits, so 5, 4 and 0 give 005004000. Three is a
// minimum width: 1000 would keep its four digits and lengthen the text.
QString ProgramVersionText() {
  return QStringLiteral("%1%2%3")
      .arg(kProgramVersionMajor, 3, 10, QLatin1Char('0'))
      .arg(kProgramVersionMinor, 3, 10, QLatin1Char('0'))
      .arg(kProgramVersionRevision, 3, 10, QLatin1Char('0'));
}

// The date is written into the code and changes only when this line is edited.
QString AboutLastChangeText() {
  return QStringLiteral("Ostatnia modyfikacja: ") +
         vb::FormatDate(QDate(2010, 8, 28), QStringLiteral("dd.mm.yyyy"));
}

QString AboutInfoText() {
  return QStringLiteral(
      "Kolvane - program dla małych firm.\n"
      "\n"
      "Wystawia faktury VAT sprzedaży i zakupu, faktury pro forma i korekty oraz prowadzi ich płatności. "
      "Prowadzi kartotekę kontrahentów z osobami kontaktowymi i zdarzeniami, kartotekę towarów i usług "
      "z cenami, rabatami i stanami magazynowymi, dokumenty magazynowe, kasę z raportami kasowymi, "
      "zlecenia i zamówienia, windykację należności, terminarz z przypomnieniami oraz książkę nadawczą.\n"
      "\n"
      "Dane każdej firmy są przechowywane w osobnym pliku bazy danych. Przed aktualizacją bazy danych "
      "program zapisuje jej kopię zapasową obok pliku bazy.\n"
      "\n"
      "Wydruki są tworzone według szablonów, które można zmieniać w edytorze szablonów wydruków.");
}

About::About(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Kolvane - informacje"));

  tb = new QLabel(AboutTitle(kProgramVersionMajor, kProgramVersionMinor, kProgramVersionRevision), this);
  tb->setFixedHeight(75);
  tb->setAutoFillBackground(true);
  tb->setStyleSheet(
      QStringLiteral("background-color: rgb(71, 104, 131); color: white; font-size: 25pt; "
                     "padding-left: 8px;"));

  Label2 = new QLabel(QStringLiteral("Informacje:"), this);
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  Text1 = new QPlainTextEdit(this);
  Text1->setReadOnly(true);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetFlatBorder(Text1);
  Text1->setPlainText(AboutInfoText());
  // This has to follow setReadOnly, which resets the flags to mouse selection; the keyboard flag
  // lets the text be selected and copied without a mouse.
  Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Label4 = new QLabel(AboutLastChangeText(), this);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 8, 12, 12);
  body->addWidget(Label2);
  body->addWidget(Text1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label4);
  bottom->addStretch();
  bottom->addWidget(ButtonClose);
  body->addLayout(bottom);
  // The header spans the window's whole width.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tb);
  // The body layout was made without a parent; adding it here hands it to the dialog's layout,
  // which then owns it.
  layout->addLayout(body);
  setFixedSize(480, 360);

  connect(ButtonClose, &BlueCommand::Click, this, &About::ButtonClose_Click);
}

// Closes with the Rejected result, as Esc does.
void About::ButtonClose_Click() { reject(); }
