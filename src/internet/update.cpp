/*
 * Runs a two-page wizard that asks the service for the newest version and shows the answer.
 * ButtonNext_Click sends the question through SendToNet1 and passes the reply to ShowVersionReply,
 * which picks the widgets of the result page and keeps the download address for mnuPobierz_Click.
 * SendData waits in a nested event loop, so the window can be closed while the question is open;
 * closing_ tells the waiting click about that. Opening the window stores the date, and the first
 * call of done stores the chosen interval.
 */
#include "internet/update.h"

#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include "controls/about.h"
#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "internet/sendtonet.h"
#include "internet/update_data.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/modal.h"

namespace {

// The sizes convert at 15 twips to a pixel: 7065 / 15 = 471 and 3390 / 15 = 226.
constexpr int kWidth = 471;   // 7065 twips
constexpr int kHeight = 226;  // 3390 twips
constexpr int kBand = 35;     // 525 twips

// The banner and the strip behind the buttons, drawn for this program.
class Band : public QWidget {
 public:
  Band(bool top, QWidget* parent) : QWidget(parent), top_(top) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    if (top_) {
      gradient.setColorAt(0, QColor(53, 111, 149));
      gradient.setColorAt(1, QColor(101, 145, 176));
    } else {
      gradient.setColorAt(0, QColor(235, 240, 245));
      gradient.setColorAt(1, QColor(202, 217, 227));
    }
    painter.fillRect(rect(), gradient);
    // The lower strip is only a gradient; the title and the version belong to the banner.
    if (!top_) return;
    QFont title = font();
    title.setPointSizeF(12);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("KolvaneUpdate"));
    QFont small = font();
    small.setPointSizeF(8);
    painter.setFont(small);
    painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignRight,
                     AboutTitle(kProgramVersionMajor, kProgramVersionMinor, kProgramVersionRevision));
  }

 private:
  bool top_;
};

// The arrowhead before the result message.
QPixmap ArrowPicture() {
  QPixmap picture(12, 12);
  // A new pixmap holds undefined pixels, so it is cleared before the arrowhead is painted over it.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(3, 1);
  path.lineTo(10, 6);
  path.lineTo(3, 11);
  path.closeSubpath();
  painter.fillPath(path, QColor(53, 111, 149));
  return picture;
}

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

// The buttons are children of the window, not of a page, so ShowPage does not affect them and each
// handler shows or hides them itself. The fixed y of 200 puts them on the lower strip, which
// starts at 226 - 35 = 191.
BlueCommand* NewButton(const QString& name, const QString& caption, QWidget* parent, int x) {
  auto* button = new BlueCommand(caption, parent);
  button->setObjectName(name);
  button->setGeometry(x, 200, 81, 23);
  return button;
}

}  // namespace

Update::Update(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Update"));
  setWindowTitle(QStringLiteral("KolvaneUpdate"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);

  imgUpdTop = new Band(true, this);
  imgUpdTop->setObjectName(QStringLiteral("imgUpdTop"));
  imgUpdTop->setGeometry(0, 0, kWidth, kBand);
  // Made before the buttons, because later siblings are stacked on top; created after them, the
  // strip would cover them.
  imgUpdBottom = new Band(false, this);
  imgUpdBottom->setObjectName(QStringLiteral("imgUpdBottom"));
  imgUpdBottom->setGeometry(0, kHeight - kBand, kWidth, kBand);

  // Both pages take the same place, from y 40 to 185, between the banner and the lower strip.
  // ShowPage makes one of them visible.
  for (int i = 0; i < 2; ++i) {
    dane[i] = new QWidget(this);
    dane[i]->setObjectName(QStringLiteral("dane%1").arg(i));
    dane[i]->setGeometry(0, 40, kWidth, 145);
  }

  // Welcome page.
  Label1 = NewLabel(QStringLiteral("Label1"),
                    QStringLiteral("Witaj w centrum aktualizacji programu Kolvane KolvaneUpdate.\n"
                                   "Pobieranie nowych aktualizacji pomoże Ci być na bieżąco z nowościami "
                                   "oraz wzmocnić program Kolvane.\n\n"
                                   "Kliknij „Dalej”, aby sprawdzić, czy jest nowsza wersja programu."),
                    dane[0], QRect(16, 6, kWidth - 32, 90));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  DblLine[0] = new QFrame(dane[0]);
  DblLine[0]->setObjectName(QStringLiteral("DblLine0"));
  DblLine[0]->setGeometry(16, 102, kWidth - 32, 2);
  Opis5 = NewLabel(QStringLiteral("Opis5"), QStringLiteral("Sprawdzaj nowe wersje co (dni):"), dane[0],
                   QRect(16, 116, 200, 21));
  Combo1 = new QComboBox(dane[0]);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  dni_ = new NumberBox(Combo1);
  dni_->SetField(QStringLiteral("Co ile dni"), NumberBox::Kind::Signed);
  // The combo box takes ownership of the number box. Picked and typed values both end up in it,
  // which is why done reads the interval from dni_ and not from the list.
  Combo1->setLineEdit(dni_);
  Combo1->setGeometry(216, 114, 100, 22);

  // Result page.
  Label5 = new QLabel(dane[1]);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setPixmap(ArrowPicture());
  Label5->setGeometry(16, 10, 12, 16);
  // The order is fixed by ShowVersionReply: 0 is the current version, 1 a different one, 2 the
  // check in progress. The three labels lie on the same spot, so the others must be hidden when
  // one is shown.
  const QStringList infos = {QStringLiteral("Posiadasz najnowszą wersję programu Kolvane."),
                             QStringLiteral("Dostępna jest nowsza wersja programu Kolvane!"),
                             QStringLiteral("Proces sprawdzania aktualizacji. Proszę czekać...")};
  for (int i = 0; i < 3; ++i) {
    nInfo[i] = NewLabel(QStringLiteral("nInfo%1").arg(i), infos[i], dane[1], QRect(32, 8, kWidth - 48, 20));
    QFont bold = nInfo[i]->font();
    bold.setBold(true);
    nInfo[i]->setFont(bold);
  }
  DblLine[1] = new QFrame(dane[1]);
  DblLine[1]->setObjectName(QStringLiteral("DblLine1"));
  DblLine[1]->setGeometry(16, 32, kWidth - 32, 2);
  Label3 = NewLabel(QStringLiteral("Label3"), QStringLiteral("Co nowego:"), dane[1], QRect(16, 38, 200, 18));
  Text1 = new QPlainTextEdit(dane[1]);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setGeometry(16, 58, kWidth - 32, 84);

  ButtonPrev = NewButton(QStringLiteral("ButtonPrev"), QStringLiteral("Wstecz"), this, 208);
  ButtonNext = NewButton(QStringLiteral("ButtonNext"), QStringLiteral("Dalej"), this, 296);
  // Shares its place with ButtonNext at x 296. Whatever shows one of the two has to hide the
  // other.
  mnuPobierz = NewButton(QStringLiteral("mnuPobierz"), QStringLiteral("Pobierz"), this, 296);
  StdFont bold = mnuPobierz->Font();
  bold.Bold = true;
  mnuPobierz->SetFont(bold);
  ButtonClose = NewButton(QStringLiteral("ButtonClose"), QStringLiteral("Zamknij"), this, 384);

  SendToNet1 = new SendToNet(this);
  connect(ButtonNext, &BlueCommand::Click, this, &Update::ButtonNext_Click);
  connect(ButtonPrev, &BlueCommand::Click, this, &Update::ButtonPrev_Click);
  connect(mnuPobierz, &BlueCommand::Click, this, &Update::mnuPobierz_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Update::ButtonClose_Click);

  Form_Load();
}

// Runs at the end of the constructor, since it uses the widgets created there.
void Update::Form_Load() {
  Combo1->addItems({QStringLiteral("(wyłącz)"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("7"),
                    QStringLiteral("30")});
  SetFlatBorder(Text1);
  // The date records the opening of the wizard, whether or not a question is ever sent.
  update::WriteLastOpened(platform::Today());
  DrawDblLines({DblLine[0], DblLine[1]});
  // Set as edit text rather than as a list choice, so a stored interval missing from the list,
  // such as 14, still appears.
  Combo1->setEditText(update::IntervalShown(update::StoredInterval()));
  ButtonPrev->hide();
  mnuPobierz->hide();
  ShowPage(0);
}

void Update::ShowPage(int page) {
  dane[0]->setVisible(page == 0);
  dane[1]->setVisible(page == 1);
}

void Update::ButtonNext_Click() {
  if (!ButtonNext->Enabled()) return;
  // SendData keeps handling window events while it waits. A second click would reach it with the
  // request still open and bring up its busy question.
  ButtonNext->SetEnabled(false);
  // Tested before closing_ after the wait, because closing_ is a member and cannot be read once
  // the window is gone.
  QPointer<Update> self(this);
  const QString reply = SendToNet1->SendData(update::VersionQuestionUrl(), update::VersionQuestionBody(),
                                             QStringLiteral("POST"));
  // A wizard closed during the question shows nothing more.
  if (!self || closing_) return;
  ShowVersionReply(reply);
}

void Update::ShowVersionReply(const QString& reply) {
  const update::VersionReply read =
      update::ReadVersionReply(reply, ProgramVersionText(), update::UpdateBaseAddress());
  // This case leaves the welcome page in view; the others go on to the result page.
  if (read.kind == update::VersionReply::Kind::Failed) {
    vb::MsgBox(QStringLiteral("Nie udało się sprawdzić, czy jest nowsza wersja programu. Spróbuj później."),
               vb::vbExclamation);
    return;
  }
  ShowPage(1);
  // The page may still hold the outcome of an earlier question, reached again through "Wstecz" and
  // "Dalej". Everything is hidden first, so that each branch below only has to show what it needs.
  for (QWidget* w :
       {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label5),
        static_cast<QWidget*>(nInfo[0]), static_cast<QWidget*>(nInfo[1]), static_cast<QWidget*>(mnuPobierz)})
    w->hide();
  nInfo[2]->show();
  ButtonNext->hide();
  ButtonPrev->show();
  if (read.kind == update::VersionReply::Kind::TooShort) {
    vb::MsgBox(QStringLiteral("Występuje problem z połączeniem. Spróbuj później."), vb::vbExclamation);
    return;
  }
  Label5->show();
  if (read.kind == update::VersionReply::Kind::Latest) {
    nInfo[0]->show();
  } else {
    // Set only when the versions differ, the one case that also shows "Pobierz".
    downloadUrl_ = read.downloadUrl;
    nInfo[1]->show();
    mnuPobierz->show();
    Label3->show();
    // Plain text, so markup in the service's news appears as typed and is not interpreted.
    Text1->setPlainText(update::NewsText(read.news, read.downloadUrl));
    Text1->show();
  }
  nInfo[2]->hide();
  // ButtonNext_Click disabled the button. It is enabled here while hidden, ready for another
  // question after "Wstecz".
  ButtonNext->SetEnabled(true);
}

void Update::ButtonPrev_Click() {
  mnuPobierz->hide();
  ButtonPrev->hide();
  ButtonNext->show();
  ShowPage(0);
}

void Update::mnuPobierz_Click() {
  // The address is empty until a reply has named a different version; until then a call does
  // nothing.
  if (!downloadUrl_.isEmpty()) ShellOpen(this, downloadUrl_);
}

void Update::ButtonClose_Click() { reject(); }

// QDialog brings the close box, Escape and reject() here, so the interval is saved however the
// user leaves. closing_ keeps a repeated call from stopping and saving again.
void Update::done(int result) {
  if (!closing_) {
    // Set before StopConnection, which ends the wait in SendData. ButtonNext_Click then resumes,
    // sees the flag and drops the empty reply without a message.
    closing_ = true;
    // The question must not outlive the window.
    if (SendToNet1->IsOpen()) SendToNet1->StopConnection();
    update::WriteInterval(update::IntervalToSave(dni_->Spelled()));
  }
  QDialog::done(result);
}

// The wizard is a local object, so each opening starts afresh on the welcome page and nothing may
// keep a pointer to it after the return.
void ShowUpdateWizard(QWidget* owner) {
  Update wizard(owner);
  ShowModal(wizard);
}
