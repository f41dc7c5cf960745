/*
 * Builds and runs the dialog that edits how one goods item appears in the shop. The constructor
 * creates all the fields in code. GetInfo then loads an item by id, Oblicz derives the gross
 * prices shown from the net prices and the VAT label, and ButtonSave_Click collects the fields and
 * closes the dialog only when the write succeeds. The fields sit in arrays whose indexes carry
 * meaning across these methods, so a change of order in one place has to be followed in the
 * others.
 */
#include "registers/mobile_towar.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/numberbox.h"
#include "controls/shad.h"
#include "internet/mobile_data.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panelwidgets.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/state.h"

namespace {

// Places inside the tab frame are given from the frame's top; its pages
// begin below the tab captions.
constexpr int kTabCaptions = 450;
// Turns a vertical place in the frame into pixels on the page, at 15 twips to a pixel: 720 gives
// (720 - 450) / 15 = 18.
constexpr int PageY(int twips) { return (twips - kTabCaptions) / 15; }

const QString kBadChars = QStringLiteral("Użyto niewłaściwych znaków w polu liczbowym!");

// The width is chosen so that the caption ends 60 twips before the column at 2760, where the
// fields of the first page begin: x = 720 gives 1980 twips.
QLabel* Caption(QWidget* page, const QString& text, int x, int y) {
  auto* label = new QLabel(text, page);
  label->setGeometry(dialogs::TwipsToPx(x), PageY(y), dialogs::TwipsToPx(2760 - x - 60),
                     dialogs::TwipsToPx(315));
  return label;
}

// A plain label made to look like a link. It has no click signal, so it does nothing until the
// dialog's event filter is installed on it. The size is fitted last, once the smaller underlined
// font is set.
QLabel* Link(QWidget* page, const QString& name, const QString& text, int x, int y) {
  auto* link = new QLabel(text, page);
  link->setObjectName(name);
  QFont font = MakeQFont(StdFont::Make(QStringLiteral("Tahoma"), 6.75), link->logicalDpiY());
  font.setUnderline(true);
  link->setFont(font);
  link->setStyleSheet(QStringLiteral("color: blue;"));
  link->setCursor(Qt::PointingHandCursor);
  link->move(dialogs::TwipsToPx(x), PageY(y));
  link->adjustSize();
  return link;
}

// A check box with its caption left of the box.
QCheckBox* CheckLeft(QWidget* page, const QString& name, const QString& text, int x, int y, int width) {
  auto* box = new QCheckBox(text, page);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::RightToLeft);
  // As wide as the caption and the box: a click beside them changes nothing.
  box->setGeometry(dialogs::TwipsToPx(x), PageY(y), qMin(dialogs::TwipsToPx(width), box->sizeHint().width()),
                   dialogs::TwipsToPx(315));
  return box;
}

}  // namespace

MobileTowar::MobileTowar(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MobileTowar"));
  setWindowTitle(QStringLiteral("Informacje o towarze w Internecie"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(MakeQFont(StdFont::Make(QStringLiteral("Arial"), 8.25), logicalDpiY()));
  setFixedSize(dialogs::TwipsToPx(7095), dialogs::TwipsToPx(7320));

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(dialogs::TwipsToPx(120), dialogs::TwipsToPx(120), dialogs::TwipsToPx(6855),
                      dialogs::TwipsToPx(6615));
  auto* ogolne = new QWidget(SSTab1);
  auto* szczegoly = new QWidget(SSTab1);
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));
  SSTab1->addTab(szczegoly, QStringLiteral("Szczegóły"));

  ImageList pictures;
  FillTreeImages(pictures);
  auto picture = [&](const QString& key, int x, int y, int w, int h) {
    auto* image = new QLabel(ogolne);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(pictures.Picture(key).scaled(dialogs::TwipsToPx(w), dialogs::TwipsToPx(h),
                                                  Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image->setGeometry(dialogs::TwipsToPx(x), PageY(y), dialogs::TwipsToPx(w), dialogs::TwipsToPx(h));
  };
  picture(QStringLiteral("mobile"), 120, 660, 480, 480);
  picture(QStringLiteral("desc"), 240, 3225, 315, 270);
  picture(QStringLiteral("desc"), 240, 4320, 315, 270);

  const char* const captions[6] = {
      "Nazwa towaru:", "Indeks / kod kreskowy:", "PKWiU:", "Jednostka miary:", "VAT:", "Stan w magazynie:"};
  // Index i ties together the caption, the row and opis[i]. GetInfo fills the labels in this same
  // order, and opis[4], the VAT rate, is read back by Oblicz and by the save.
  const int rows[6] = {720, 1080, 1440, 1800, 2160, 6120};
  for (int i = 0; i < 6; ++i) {
    Caption(ogolne, QString::fromUtf8(captions[i]), 720, rows[i]);
    opis[size_t(i)] = new QLabel(ogolne);
    opis[size_t(i)]->setObjectName(QStringLiteral("opis%1").arg(i));
    // Goods data is shown as it stands; with automatic detection, a name containing tags could be
    // drawn as rich text.
    opis[size_t(i)]->setTextFormat(Qt::PlainText);
    opis[size_t(i)]->setGeometry(dialogs::TwipsToPx(2760), PageY(rows[i]), dialogs::TwipsToPx(3855),
                                 dialogs::TwipsToPx(210));
  }
  QFont bold = opis[0]->font();
  bold.setBold(true);
  opis[0]->setFont(bold);

  Check2 = CheckLeft(ogolne, QStringLiteral("Check2"), QStringLiteral("Pokazuj:"), 690, 2520, 2250);
  Check3 = CheckLeft(ogolne, QStringLiteral("Check3"), QStringLiteral("Polecaj:"), 4800, 2520, 1815);
  Check1 = CheckLeft(ogolne, QStringLiteral("Check1"), QStringLiteral("Promocja:"), 705, 4320, 2250);

  const int bands[3] = {2940, 4020, 5460};
  for (int i = 0; i < 3; ++i) {
    Shad1[size_t(i)] = new Shad(ogolne);
    Shad1[size_t(i)]->setGeometry(dialogs::TwipsToPx(120), PageY(bands[i]), dialogs::TwipsToPx(6615),
                                  Shad::kHeight);
  }

  // Falls back to two decimals when no amount format has been set.
  const QString format =
      towarpole::PriceDisplayFormat(AmountFormat.isEmpty() ? QStringLiteral("0.00") : AmountFormat);
  Caption(ogolne, QStringLiteral("Cena netto:"), 720, 3180);
  LabelPromocjaNetto = Caption(ogolne, QStringLiteral("Cena promocyjna netto:"), 720, 4680);
  const int priceRows[2] = {3180, 4680};
  // Index 0 is the basic net price and 1 the promotional one. The gross box belonging to each is
  // poleTxt[i + 2].
  for (int i = 0; i < 2; ++i) {
    poleWaluta[size_t(i)] = new PriceEdit(ogolne);
    poleWaluta[size_t(i)]->SetField(
        i == 0 ? QStringLiteral("Cena netto") : QStringLiteral("Cena promocyjna netto"),
        NumberBox::Kind::Signed, kBadChars);
    poleWaluta[size_t(i)]->setObjectName(QStringLiteral("poleWaluta%1").arg(i));
    poleWaluta[size_t(i)]->setGeometry(dialogs::TwipsToPx(2760), PageY(priceRows[i]),
                                       dialogs::TwipsToPx(3855), dialogs::TwipsToPx(315));
    poleWaluta[size_t(i)]->SetDisplayFormat(format);
    poleWaluta[size_t(i)]->installEventFilter(this);
    // textEdited comes from typing only, not from text set by the program, so GetInfo has to call
    // Oblicz itself. While the typed text does not give a valid reading, the gross box keeps its
    // last value.
    connect(poleWaluta[size_t(i)], &QLineEdit::textEdited, this, Guarded([this, i](const QString&) {
              if (poleWaluta[size_t(i)]->Reading().Ok()) Oblicz(i);
            }));
  }
  poleWaluta[1]->SetText(QStringLiteral("0"));

  Caption(ogolne, QStringLiteral("Cena brutto:"), 720, 3540);
  LabelPromocjaBrutto = Caption(ogolne, QStringLiteral("Cena promocyjna brutto:"), 720, 5040);
  Caption(ogolne, QStringLiteral("Waga w przesyłce (g):"), 720, 5760);
  const int textRows[5] = {3600, 5040, 5760, 660, 1020};
  // Boxes 2 and 3 show the gross prices and 4 the weight, all on the first page; 5 and 6 hold the
  // picture addresses on the second. textRows starts at box 2, hence the k - 2 below.
  for (int k = 2; k <= 6; ++k) {
    QWidget* page = k <= 4 ? ogolne : szczegoly;
    if (k == 4) {
      // The weight is a stored quantity (towar.waga): a number box of its
      // kind, not below 0 and within the amounts' bound.
      auto* waga = new NumberBox(page);
      waga->SetField(QStringLiteral("Waga w przesyłce (g)"), NumberBox::Kind::Amount,
                     QStringLiteral("Błędna waga!"));
      // The array holds QLineEdit pointers, but ButtonSave_Click casts this entry back to
      // NumberBox, so box 4 must stay one.
      poleTxt[size_t(k)] = waga;
    } else {
      poleTxt[size_t(k)] = new QLineEdit(page);
    }
    poleTxt[size_t(k)]->setObjectName(QStringLiteral("poleTxt%1").arg(k));
    poleTxt[size_t(k)]->setGeometry(dialogs::TwipsToPx(2760), PageY(textRows[k - 2]),
                                    dialogs::TwipsToPx(3855), dialogs::TwipsToPx(315));
    poleTxt[size_t(k)]->installEventFilter(this);
  }
  // The gross prices are results written by Oblicz, so they can be neither typed in nor reached
  // with the Tab key.
  for (int k : {2, 3}) {
    poleTxt[size_t(k)]->setReadOnly(true);
    poleTxt[size_t(k)]->setFocusPolicy(Qt::NoFocus);
    poleTxt[size_t(k)]->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
  }
  // The limit applies to loaded text as well as to typing: QLineEdit cuts whatever is set beyond
  // 100 characters.
  poleTxt[5]->setMaxLength(100);
  poleTxt[6]->setMaxLength(100);

  auto* captionBig = new QLabel(QStringLiteral("Adres WWW ilustracji dużej:"), szczegoly);
  captionBig->setGeometry(dialogs::TwipsToPx(240), PageY(660), dialogs::TwipsToPx(2500),
                          dialogs::TwipsToPx(315));
  auto* captionSmall = new QLabel(QStringLiteral("Adres WWW ilustracji małej:"), szczegoly);
  captionSmall->setGeometry(dialogs::TwipsToPx(240), PageY(1020), dialogs::TwipsToPx(2500),
                            dialogs::TwipsToPx(315));
  Shad1[3] = new Shad(szczegoly);
  Shad1[3]->setGeometry(dialogs::TwipsToPx(120), PageY(1560), dialogs::TwipsToPx(6615), Shad::kHeight);
  auto* captionOpis = new QLabel(QStringLiteral("Opis (kod HTML):"), szczegoly);
  captionOpis->setGeometry(dialogs::TwipsToPx(240), PageY(1740), dialogs::TwipsToPx(2500),
                           dialogs::TwipsToPx(240));
  // Kept outside the poleTxt array because it is not a QLineEdit, though its object name continues
  // that numbering.
  poleOpis = new QPlainTextEdit(szczegoly);
  poleOpis->setObjectName(QStringLiteral("poleTxt7"));
  poleOpis->setGeometry(dialogs::TwipsToPx(240), PageY(1980), dialogs::TwipsToPx(6375),
                        dialogs::TwipsToPx(4095));
  poleOpis->setFont(MakeQFont(StdFont::Make(QStringLiteral("Courier New"), 9.75), logicalDpiY()));
  poleOpis->setLineWrapMode(QPlainTextEdit::NoWrap);
  poleOpis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  poleOpis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  poleOpis->installEventFilter(this);
  DetailsSpec = Link(szczegoly, QStringLiteral("DetailsSpec"), QStringLiteral("Dodaj tabelę do specyfikacji"),
                     240, 6120);
  DetailsBr = Link(szczegoly, QStringLiteral("DetailsBr"), QStringLiteral("Nowy wiersz"), 2400, 6120);
  DetailsLine = Link(szczegoly, QStringLiteral("DetailsLine"), QStringLiteral("Linia"), 3600, 6120);
  // Clicks on the three links reach the dialog only through this filter; see eventFilter.
  for (QLabel* link : {DetailsSpec, DetailsBr, DetailsLine}) link->installEventFilter(this);

  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
  ButtonSave->setGeometry(dialogs::TwipsToPx(4440), dialogs::TwipsToPx(6840), dialogs::TwipsToPx(1215),
                          dialogs::TwipsToPx(345));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(dialogs::TwipsToPx(5760), dialogs::TwipsToPx(6840), dialogs::TwipsToPx(1215),
                           dialogs::TwipsToPx(345));

  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &MobileTowar::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });
  connect(Check1, &QCheckBox::toggled, this, Guarded([this] { Check1_Click(); }));
  SetFlatBorders(this, QStringLiteral("TextBox"));
  // toggled is emitted only when the state changes, so the initial unticked state has to be
  // applied by hand to disable the promotional fields.
  Check1_Click();
}

// Loads the item into fields that already exist. For an unknown id or a failed read it shows a
// message and leaves the fields as they were.
void MobileTowar::GetInfo(qint64 id) {
  TowarId = id;
  mobile::TowarSklepu t;
  try {
    if (!mobile::WczytajTowar(*CurrentDatabase, id, &t)) {
      vb::MsgBox(QStringLiteral("Błąd identyfikatora!"), vb::vbCritical);
      return;
    }
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromStdString(e.what()), vb::vbCritical);
    return;
  }
  // Must follow the order of the captions in the constructor.
  const QString texts[6] = {t.nazwa, t.indeks, t.sww, t.jm, t.vat, t.stan};
  for (int i = 0; i < 6; ++i) opis[size_t(i)]->setText(texts[i]);
  Check1->setChecked(t.promocja);
  Check2->setChecked(t.pokazuj);
  Check3->setChecked(t.polecam);
  poleWaluta[0]->SetText(vb::CStr(t.netto));
  poleWaluta[1]->SetText(vb::CStr(t.nettoPromocja));
  poleTxt[4]->setText(t.waga);
  poleTxt[5]->setText(t.img);
  poleTxt[6]->setText(t.imgSmall);
  // The editor works with single newlines, so the stored line breaks are reduced here and put back
  // by ButtonSave_Click.
  QString opisHtml = t.opis;
  poleOpis->setPlainText(opisHtml.replace(Crlf(), QStringLiteral("\n")));
  // Both calls need the VAT label and the net prices, so they come after those have been filled.
  Oblicz(0);
  Oblicz(1);
  Check1_Click();
}

// Writes the gross price for net box nr: 0 goes to poleTxt[2] and 1 to poleTxt[3]. Other values
// are ignored, which keeps the index within those two boxes.
void MobileTowar::Oblicz(int nr) {
  if (nr != 0 && nr != 1) return;
  // A price no box holds shows a gross of 0, as a text that is no number.
  poleTxt[size_t(nr + 2)]->setText(mobile::BruttoPokazane(poleWaluta[size_t(nr)]->Number(), opis[4]->text()));
}

// Only enables or disables the promotional price and its captions. The price is not cleared, so
// unticking and ticking again brings back the same value.
void MobileTowar::Check1_Click() {
  const bool on = Check1->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{poleWaluta[1], poleTxt[3], LabelPromocjaNetto, LabelPromocjaBrutto})
    w->setEnabled(on);
}

// Works at the cursor of the description. Selected text is replaced, and the insertion can be
// undone like typing.
void MobileTowar::Insert(const QString& text) { poleOpis->textCursor().insertText(text); }

void MobileTowar::DetailsBr_Click() { Insert(QStringLiteral("<br>")); }

void MobileTowar::DetailsLine_Click() { Insert(QStringLiteral("<hr class=\"line\">")); }

// Inserts a heading and a definition list with two sample rows, which the user overwrites with
// real names and values.
void MobileTowar::DetailsSpec_Click() {
  const QString row = QStringLiteral("  <dt>Nazwa</dt><dd>Wartość</dd>");
  Insert(QStringList{QStringLiteral("<h2>Specyfikacja</h2>"), QStringLiteral("<dl>"), row, row,
                     QStringLiteral("</dl>")}
             .join(QLatin1Char('\n')));
}

// Reads the number boxes first and stops at the first one that gives no value, before anything is
// written. Later refusals come back as the result of ZapiszTowar.
void MobileTowar::ButtonSave_Click() {
  std::optional<double> ceny[2];
  // Both prices are taken even when the promotion is unticked, so the promotional box always has
  // to hold a usable number; 0 is what it starts with.
  for (size_t i = 0; i < 2; ++i)
    if (!(ceny[i] = poleWaluta[i]->Take())) return;
  // The cast is valid because the constructor creates box 4 as a NumberBox.
  const std::optional<double> waga = static_cast<NumberBox*>(poleTxt[4])->Take();
  if (!waga) return;
  mobile::ZapisTowaru zapis;
  // The rate is taken from the label filled by GetInfo, the same text from which the gross prices
  // on screen were worked out.
  zapis.vat = opis[4]->text();
  zapis.netto = *ceny[0];
  zapis.nettoPromocja = *ceny[1];
  zapis.promocja = Check1->isChecked();
  zapis.pokazuj = Check2->isChecked();
  zapis.polecam = Check3->isChecked();
  zapis.waga = vb::CStr(*waga);
  zapis.img = poleTxt[5]->text();
  zapis.imgSmall = poleTxt[6]->text();
  // The description is kept with the line breaks of the firm's other texts.
  zapis.opis = poleOpis->toPlainText().replace(QLatin1Char('\n'), Crlf());
  mobile::WynikZapisu wynik = mobile::WynikZapisu::Zapisano;
  try {
    wynik = mobile::ZapiszTowar(*CurrentDatabase, TowarId, zapis);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  // Every result but Zapisano returns early, which keeps the dialog open with what the user typed.
  // For a bad weight or a promotional price above the basic one, the focus also moves to a field
  // to correct.
  switch (wynik) {
    case mobile::WynikZapisu::BlednaWaga:
      vb::MsgBox(QStringLiteral("Błędna waga!"), vb::vbExclamation);
      poleTxt[4]->setFocus();
      return;
    case mobile::WynikZapisu::PromocjaWieksza:
      vb::MsgBox(QStringLiteral("Cena promocyjna jest większa niż podstawowa!"), vb::vbExclamation);
      poleWaluta[0]->setFocus();
      return;
    case mobile::WynikZapisu::BrakTowaru:
      vb::MsgBox(QStringLiteral("Błąd identyfikatora!"), vb::vbCritical);
      return;
    case mobile::WynikZapisu::Zapisano:
      break;
  }
  accept();
}

// Handles the link clicks, the default button, the selection on entry and the check of the prices
// on leaving. It observes without consuming: every event goes on to the base class and so still
// reaches its widget.
bool MobileTowar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Acts on the release of the left button, as a button would. The event type is tested first,
  // since the cast to QMouseEvent is valid only for mouse events.
  if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == DetailsSpec) RunGuarded([this] { DetailsSpec_Click(); });
    if (watched == DetailsBr) RunGuarded([this] { DetailsBr_Click(); });
    if (watched == DetailsLine) RunGuarded([this] { DetailsLine_Click(); });
  }
  if (watched == poleOpis && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
    // Enter makes a new line in the description and saves everywhere else.
    ButtonSave->SetDisplayAsDefault(type == QEvent::FocusOut);
  }
  for (int i = 0; i < 2; ++i) {
    PriceEdit* box = poleWaluta[size_t(i)];
    if (watched != box) continue;
    // Put off until the current event is done. When a click brings the focus, the mouse press that
    // follows would place the cursor and drop a selection made at once.
    if (type == QEvent::FocusIn) QTimer::singleShot(0, box, [box] { box->selectAll(); });
    // Only text that is no number is replaced by 0 here. A number refused for another reason stays
    // in the box and is met again when saving.
    if (type == QEvent::FocusOut && box->Reading().fault == outside::Fault::NotANumber) {
      box->SetText(QStringLiteral("0"));
      // Shown from the event loop rather than inside the focus change, because a modal box would
      // move the focus again while it is still changing. If the dialog is destroyed first, the
      // message is dropped with it.
      QTimer::singleShot(0, this, [] { vb::MsgBox(kBadChars, vb::vbExclamation); });
    }
  }
  // Starts at 4 because the gross boxes 2 and 3 take no focus.
  for (int k = 4; k <= 6; ++k)
    if (watched == poleTxt[size_t(k)] && type == QEvent::FocusIn) {
      QLineEdit* box = poleTxt[size_t(k)];
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
  return QDialog::eventFilter(watched, event);
}
