#include "documents/okno_edytora.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QTabWidget>
#include <QWidget>

#include "controls/bluecommand.h"
#include "shared/eventhook.h"
#include "shared/guard.h"

namespace {

constexpr int kSzerokoscPrzycisku = 96;

}  // namespace

OknoEdytora::OknoEdytora(QWidget* parent) : QDialog(parent) {}

int OknoEdytora::GoraPrzyciskow() const { return height() - kMargines - kWysokoscPrzycisku - 5; }

QList<QWidget*> OknoEdytora::ZbudujPowloke(const QString& nazwa, const QString& tytul, int szerokosc,
                                           int wysokosc, const QStringList& zakladki) {
  setObjectName(nazwa);
  setWindowTitle(tytul);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  setFixedSize(szerokosc, wysokosc);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(kMargines, kMargines, szerokosc - 2 * kMargines, GoraPrzyciskow() - 2 * kMargines);
  QList<QWidget*> strony;
  for (const QString& zakladka : zakladki) {
    auto* strona = new QWidget();
    SSTab1->addTab(strona, zakladka);
    strony << strona;
  }
  return strony;
}

void OknoEdytora::ZbudujPrzyciski() {
  const int top = GoraPrzyciskow();
  ButtonOK = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->SetDisplayAsDefault(true);
  ButtonOK->setGeometry(width() - kMargines - 2 * kSzerokoscPrzycisku - 4, top, kSzerokoscPrzycisku,
                        kWysokoscPrzycisku);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(width() - kMargines - kSzerokoscPrzycisku, top, kSzerokoscPrzycisku,
                           kWysokoscPrzycisku);
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &OknoEdytora::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &OknoEdytora::ButtonClose_Click));
}

void OknoEdytora::ButtonClose_Click() { reject(); }

QLabel* OknoEdytora::Etykieta(QWidget* strona, const QString& tekst, int x, int y, int w) {
  auto* label = new QLabel(tekst, strona);
  label->setGeometry(x, y + 3, w, 17);
  return label;
}

QLineEdit* OknoEdytora::PoleTekstu(QWidget* strona, const QString& nazwa, int x, int y, int w, int dlugosc) {
  auto* box = new QLineEdit(strona);
  box->setObjectName(nazwa);
  box->setGeometry(x, y, w, 22);
  box->setMaxLength(dlugosc);
  box->installEventFilter(this);
  return box;
}

QPlainTextEdit* OknoEdytora::PoleWielowierszowe(QWidget* strona, const QString& nazwa, const QRect& obszar) {
  auto* box = new QPlainTextEdit(strona);
  box->setObjectName(nazwa);
  box->setGeometry(obszar);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setTabChangesFocus(true);
  OnFocus(
      box, [this] { ButtonOK->SetDisplayAsDefault(false); }, [this] { ButtonOK->SetDisplayAsDefault(true); });
  return box;
}
