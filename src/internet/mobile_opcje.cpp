#include "internet/mobile_opcje.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/numberbox.h"
#include "controls/shad.h"
#include "internet/sendtonet.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/dialogs_common.h"
#include "shared/eventhook.h"
#include "shared/files.h"
#include "shared/firmadane.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/textmaxedit.h"
#include "shared/xmlexport.h"

namespace {

// The memo boxes show lines as the platform does; the service's texts keep
// CR LF between them.
QString FromBox(const QPlainTextEdit* box) { return box->toPlainText().replace(QLatin1Char('\n'), Crlf()); }
void IntoBox(QPlainTextEdit* box, const QString& text) {
  box->setPlainText(QString(text).replace(Crlf(), QStringLiteral("\n")));
}

QLabel* NewLabel(const QString& text, QWidget* parent, int x, int y, int w, int h, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, h);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// A blue underlined label that runs its action on a click.
QLabel* NewLink(const QString& text, const char* name, QWidget* parent, int x, int y,
                const std::function<void()>& action) {
  auto* link = new QLabel(text, parent);
  link->setObjectName(QString::fromLatin1(name));
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(6.75);
  font.setUnderline(true);
  link->setFont(font);
  link->setStyleSheet(QStringLiteral("color: #0000ff;"));
  link->setCursor(Qt::PointingHandCursor);
  link->adjustSize();
  link->move(x, y);
  OnEvent(link, [action](QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      RunGuarded(action);
    return false;
  });
  return link;
}

QLineEdit* NewLine(const char* name, QWidget* parent, int x, int y, int w) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, 21);
  return edit;
}

QPlainTextEdit* NewMemo(const char* name, QWidget* parent, int x, int y, int w, int h) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, h);
  edit->setFont(QFont(QStringLiteral("Courier New"), 9));
  return edit;
}

// The shipping grid's columns, each the field its cells fill: a weight in
// grams and a gross price, neither below 0; the price is a sum of money and
// so is read in the firm's amount format.
const char* const kWysylkaColumns[2] = {"Waga do (g)", "Cena brutto"};

void SetCellField(NumberBox& box, int column) {
  box.SetField(QString::fromUtf8(kWysylkaColumns[column == 0 ? 0 : 1]), NumberBox::Kind::Amount);
  if (column == 0)
    box.ClearAmountFormat();
  else
    box.SetAmountFormat(AmountFormat);
}

// A cell's number as the grid shows the shop's numbers (6,5), never -0.
QString CellText(double number) { return vb::CStr(number == 0 ? 0.0 : number); }

}  // namespace

void ShowShopXmlError(const QString& heading, const QString& reason) {
  vb::MsgBox(heading + Crlf() + reason, vb::vbCritical);
}

OpcjeMobile::OpcjeMobile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OpcjeMobile"));
  setWindowTitle(QStringLiteral("Kolvane Mobile - opcje"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(560, 530);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, 508, 560, 22);
  StatusText = new QLabel(StatusBar1);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  StatusBar1->addWidget(StatusText, 1);

  SendToNet1 = new SendToNet(this);
  connect(SendToNet1, &SendToNet::StatusChanged, this, &OpcjeMobile::Status);

  BuildLoginPage();
  BuildSettingsPage();
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorder(zvMobile_WysylkaList);

  const mobile::Account account = mobile::ReadAccount();
  zvPoleLogin->setText(account.haslo);
  zvPoleLoginID->setText(account.id);
  ShowLoginPage(true);
}

OpcjeMobile::~OpcjeMobile() { SendToNet1->StopConnection(); }

void OpcjeMobile::done(int result) {
  SendToNet1->StopConnection();
  QDialog::done(result);
}

void OpcjeMobile::BuildLoginPage() {
  zvMobileDane0 = new QWidget(this);
  zvMobileDane0->setObjectName(QStringLiteral("zvMobileDane0"));
  zvMobileDane0->setGeometry(0, 0, 560, 506);
  QWidget* page = zvMobileDane0;

  auto* heading = new QLabel(QStringLiteral("Kolvane Mobile"), page);
  heading->setObjectName(QStringLiteral("Naglowek"));
  QFont headingFont(QStringLiteral("Trebuchet MS"));
  headingFont.setPointSizeF(15.75);
  headingFont.setBold(true);
  heading->setFont(headingFont);
  heading->setGeometry(16, 10, 400, 32);
  auto* line = new QFrame(page);
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(16, 44, 528, 2);

  NewLabel(
      QStringLiteral("• Kolvane Mobile to usługa polegająca na możliwości zdalnego prezentowania swojego "
                     "towaru i przyjmowania na niego zamówień on-line. Może być to szczególnie przydatne "
                     "rozwiązanie przy mobilnym trybie pracy.\n\n• Kolvane Mobile, najprościej mówiąc, może "
                     "być używany jako sklep internetowy. Wszelkie zamówienia możemy pobierać w programie "
                     "Kolvane i je później obrabiać, drukować lub kasować."),
      page, 16, 54, 528, 120)
      ->setObjectName(QStringLiteral("Opis1"));

  BlueCommand3 = new BlueCommand(QStringLiteral("Cennik usługi"), page);
  BlueCommand3->setObjectName(QStringLiteral("BlueCommand3"));
  BlueCommand3->setGeometry(16, 182, 130, 23);
  BlueCommand1 = new BlueCommand(QStringLiteral("Pomoc"), page);
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  BlueCommand1->setGeometry(156, 182, 100, 23);

  auto* shad = new Shad(page);
  shad->setGeometry(0, 216, 560, Shad::kHeight);

  NewLabel(QStringLiteral(
               "• Jeżeli chcesz aktywować usługę Kolvane Mobile, to wpisz w poniższym polu nowy "
               "identyfikator i hasło, które w przyszłości będą służyły do logowania się na zdalny serwer "
               "usługi.\n\n• Jeżeli już wcześniej była przeprowadzona aktywacja, to wpisz poniżej "
               "identyfikator i hasło, które podane były przy aktywacji."),
           page, 16, 232, 528, 110)
      ->setObjectName(QStringLiteral("Opis2"));

  QFont arialBold(QStringLiteral("Arial"));
  arialBold.setBold(true);
  QLabel* idLabel = NewLabel(QStringLiteral("Identyfikator:"), page, 16, 362, 110, 21);
  idLabel->setFont(arialBold);
  zvPoleLoginID = NewLine("zvPoleLoginID", page, 130, 362, 250);
  QLabel* passLabel = NewLabel(QStringLiteral("Hasło:"), page, 16, 392, 110, 21);
  passLabel->setFont(arialBold);
  zvPoleLogin = NewLine("zvPoleLogin", page, 130, 392, 250);
  zvPoleLogin->setEchoMode(QLineEdit::Password);
  BlueCommand2 = new BlueCommand(QStringLiteral("Wejdź"), page);
  BlueCommand2->setObjectName(QStringLiteral("BlueCommand2"));
  BlueCommand2->setGeometry(390, 392, 100, 23);

  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::BlueCommand1_Click));
  connect(BlueCommand2, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::BlueCommand2_Click));
  connect(BlueCommand3, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::BlueCommand3_Click));
}

void OpcjeMobile::BuildSettingsPage() {
  zvMobileDane1 = new QWidget(this);
  zvMobileDane1->setObjectName(QStringLiteral("zvMobileDane1"));
  zvMobileDane1->setGeometry(0, 0, 560, 506);
  SSTab3 = new QTabWidget(zvMobileDane1);
  SSTab3->setObjectName(QStringLiteral("SSTab3"));
  SSTab3->setGeometry(8, 8, 544, 450);
  const int w = 520;

  // "Ogólne"
  auto* ogolne = new QWidget;
  NewLabel(QStringLiteral("Nazwa firmy:"), ogolne, 8, 8, 300, 18);
  zvPoleTxt[5] = NewLine("zvPoleTxt5", ogolne, 8, 26, w);
  Label4 =
      NewLink(QStringLiteral("Importuj Twoje dane"), "Label4", ogolne, 420, 10, [this] { ImportujNazwe(); });
  NewLabel(QStringLiteral("Dane firmy umieszczone na stronie (kod HTML):"), ogolne, 8, 54, 380, 18);
  zvPoleTxt[4] = NewMemo("zvPoleTxt4", ogolne, 8, 72, w, 130);
  Label3 =
      NewLink(QStringLiteral("Importuj Twoje dane"), "Label3", ogolne, 420, 56, [this] { ImportujDane(); });
  NewLabel(QStringLiteral("Identyfikator:"), ogolne, 8, 212, 200, 18);
  zvPoleTxt[0] = NewLine("zvPoleTxt0", ogolne, 8, 230, 250);
  NewLabel(QStringLiteral("Hasło:"), ogolne, 270, 212, 200, 18);
  zvPoleTxt[1] = NewLine("zvPoleTxt1", ogolne, 270, 230, 250);
  static_cast<QLineEdit*>(zvPoleTxt[1])->setEchoMode(QLineEdit::Password);
  zvMobile_IsHaslo = new QCheckBox(
      QStringLiteral("Hasło wymagane przy przeglądaniu strony z produktami i usługami"), ogolne);
  zvMobile_IsHaslo->setObjectName(QStringLiteral("zvMobile_IsHaslo"));
  zvMobile_IsHaslo->setGeometry(8, 260, w, 20);
  NewLabel(QStringLiteral("Adres Twojej strony:"), ogolne, 8, 290, 200, 18);
  zvPoleTxt[3] = NewLine("zvPoleTxt3", ogolne, 8, 308, w);
  static_cast<QLineEdit*>(zvPoleTxt[3])->setReadOnly(true);
  SSTab3->addTab(ogolne, QStringLiteral("Ogólne"));

  // "Układ strony"
  auto* uklad = new QWidget;
  NewLabel(QStringLiteral("Wybór gotowych szablonów:"), uklad, 8, 8, 300, 18);
  Label2 = NewLink(QStringLiteral("Kliknij, aby zobaczyć przykłady"), "Label2", uklad, 340, 10,
                   [this] { ShellOpen(this, mobile::ShopAddress(QStringLiteral("/przyklady.html"))); });
  zvMobile_SzablonyList = new QComboBox(uklad);
  zvMobile_SzablonyList->setObjectName(QStringLiteral("zvMobile_SzablonyList"));
  zvMobile_SzablonyList->setGeometry(8, 26, 400, 22);
  zvMobile_StylesEx = new BlueCommand(QStringLiteral("Wczytaj"), uklad);
  zvMobile_StylesEx->setObjectName(QStringLiteral("zvMobile_StylesEx"));
  zvMobile_StylesEx->setGeometry(418, 26, 100, 23);
  NewLabel(QStringLiteral("Element do edytowania:"), uklad, 8, 58, 300, 18);
  zvMobile_Options = new QComboBox(uklad);
  zvMobile_Options->setObjectName(QStringLiteral("zvMobile_Options"));
  zvMobile_Options->setGeometry(8, 76, 400, 22);
  for (const char* name : mobile::kSitePlanNames) zvMobile_Options->addItem(QString::fromUtf8(name));
  zvMobile_Options->setCurrentIndex(-1);
  NewLabel(QStringLiteral("Zawartość (kod HTML):"), uklad, 8, 108, 300, 18);
  EditMax = NewLink(QStringLiteral("Edytuj w dużym oknie"), "EditMax", uklad, 420, 110, [this] {
    TextMaxEdit editor(this);
    auto* box = static_cast<QPlainTextEdit*>(zvPoleTxt[2]);
    editor.SetMyTextBox(box);
    editor.Text1->setPlainText(box->toPlainText());
    editor.SetMyStart(true);
    ShowModal(editor);
  });
  zvPoleTxt[2] = NewMemo("zvPoleTxt2", uklad, 8, 126, w, 280);
  SSTab3->addTab(uklad, QStringLiteral("Układ strony"));

  // "Inne"
  auto* inne = new QWidget;
  NewLabel(QStringLiteral("Adres WWW do dużej ilustracji z informacją o braku zdjęcia:"), inne, 8, 8, w, 18);
  zvPoleTxt[6] = NewLine("zvPoleTxt6", inne, 8, 26, w);
  NewLabel(QStringLiteral("Adres WWW do małej ilustracji z informacją o braku zdjęcia:"), inne, 8, 56, w, 18);
  zvPoleTxt[7] = NewLine("zvPoleTxt7", inne, 8, 74, w);
  NewLabel(QStringLiteral("Informacja po złożeniu zamówienia (kod HTML):"), inne, 8, 104, w, 18);
  zvPoleTxt[8] = NewMemo("zvPoleTxt8", inne, 8, 122, w, 280);
  SSTab3->addTab(inne, QStringLiteral("Inne"));

  // "Wysyłka"
  auto* wysylka = new QWidget;
  zvMobile_IsWysylka =
      new QCheckBox(QStringLiteral("Dodaj do podliczenia kosztów koszty przesyłki"), wysylka);
  zvMobile_IsWysylka->setObjectName(QStringLiteral("zvMobile_IsWysylka"));
  zvMobile_IsWysylka->setGeometry(8, 8, w, 20);
  tbKontakty = new QToolBar(wysylka);
  tbKontakty->setObjectName(QStringLiteral("tbKontakty"));
  tbKontakty->setGeometry(8, 34, 200, 26);
  dialogs::AddToolButton(tbKontakty, QStringLiteral("add"), QStringLiteral("Dodaj"), QIcon());
  dialogs::AddToolButton(tbKontakty, QStringLiteral("del"), QStringLiteral("Usuń"), QIcon());
  tbKontakty->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(tbKontakty, &QToolBar::actionTriggered, this,
          Guarded([this](QAction* action) { tbKontakty_ButtonClick(dialogs::ToolButtonKey(action)); }));
  zvMobile_WysylkaList = new QTableWidget(wysylka);
  zvMobile_WysylkaList->setObjectName(QStringLiteral("zvMobile_WysylkaList"));
  zvMobile_WysylkaList->setGeometry(8, 64, 360, 300);
  zvMobile_WysylkaList->setColumnCount(2);
  zvMobile_WysylkaList->setHorizontalHeaderLabels(
      {QString::fromUtf8(kWysylkaColumns[0]), QString::fromUtf8(kWysylkaColumns[1])});
  zvMobile_WysylkaList->verticalHeader()->hide();
  zvMobile_WysylkaList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  zvMobile_WysylkaList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each column is (grid width - 210 twips) / 2.
  const int column = vb::CInt((360 * 15.0 - 210) / 2 / 15.0);
  zvMobile_WysylkaList->setColumnWidth(0, column);
  zvMobile_WysylkaList->setColumnWidth(1, column);
  zvMobile_WysylkaListText = new NumberBox(zvMobile_WysylkaList->viewport());
  zvMobile_WysylkaListText->setObjectName(QStringLiteral("zvMobile_WysylkaListText"));
  zvMobile_WysylkaListText->setFrame(false);
  zvMobile_WysylkaListText->setAlignment(Qt::AlignCenter);
  zvMobile_WysylkaListText->hide();
  // The editor takes the field of each cell it is placed on.
  SetCellField(*zvMobile_WysylkaListText, 0);
  connect(zvMobile_WysylkaList, &QTableWidget::currentCellChanged, this, Guarded([this] { PlaceEditor(); }));
  connect(zvMobile_WysylkaListText, &QLineEdit::textEdited, this, &OpcjeMobile::EditorChanged);
  AddWysylka(QString(), QString());
  SSTab3->addTab(wysylka, QStringLiteral("Wysyłka"));

  zvMobile_Del = new BlueCommand(QStringLiteral("Deaktywuj usługę"), zvMobileDane1);
  zvMobile_Del->setObjectName(QStringLiteral("zvMobile_Del"));
  zvMobile_Del->setGeometry(8, 470, 140, 25);
  zvMobile_Cancel = new BlueCommand(QStringLiteral("Anuluj"), zvMobileDane1);
  zvMobile_Cancel->setObjectName(QStringLiteral("zvMobile_Cancel"));
  zvMobile_Cancel->setGeometry(342, 470, 100, 25);
  zvMobile_Save = new BlueCommand(QStringLiteral("Zapisz"), zvMobileDane1);
  zvMobile_Save->setObjectName(QStringLiteral("zvMobile_Save"));
  zvMobile_Save->setGeometry(452, 470, 100, 25);
  StdFont bold = zvMobile_Save->Font();
  bold.Bold = true;
  zvMobile_Save->SetFont(bold);

  connect(zvMobile_StylesEx, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::zvMobile_StylesEx_Click));
  connect(zvMobile_Save, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::zvMobile_Save_Click));
  connect(zvMobile_Del, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::zvMobile_Del_Click));
  connect(zvMobile_Cancel, &BlueCommand::Click, this, Guarded(this, &OpcjeMobile::zvMobile_Cancel_Click));
  connect(zvMobile_Options, &QComboBox::currentIndexChanged, this, [this](int index) {
    currentPlan_ = index;
    fillingContent_ = true;
    IntoBox(static_cast<QPlainTextEdit*>(zvPoleTxt[2]),
            index >= 0 && index < mobile::kSitePlanCount ? SitePlanTexts[size_t(index)] : QString());
    fillingContent_ = false;
  });
  // The content box keeps the chosen element's text as it is typed.
  connect(static_cast<QPlainTextEdit*>(zvPoleTxt[2]), &QPlainTextEdit::textChanged, this, [this] {
    if (fillingContent_ || currentPlan_ < 0 || currentPlan_ >= mobile::kSitePlanCount) return;
    SitePlanTexts[size_t(currentPlan_)] = FromBox(static_cast<QPlainTextEdit*>(zvPoleTxt[2]));
  });
  connect(static_cast<QLineEdit*>(zvPoleTxt[0]), &QLineEdit::editingFinished, this,
          Guarded(this, &OpcjeMobile::IdentyfikatorLeft));
}

QString OpcjeMobile::Text(int index) const {
  if (auto* line = qobject_cast<QLineEdit*>(zvPoleTxt[size_t(index)])) return line->text();
  return FromBox(static_cast<QPlainTextEdit*>(zvPoleTxt[size_t(index)]));
}

void OpcjeMobile::SetText(int index, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(zvPoleTxt[size_t(index)]))
    line->setText(text);
  else
    IntoBox(static_cast<QPlainTextEdit*>(zvPoleTxt[size_t(index)]), text);
}

void OpcjeMobile::ShowLoginPage(bool login) {
  zvMobileDane0->setVisible(login);
  zvMobileDane1->setVisible(!login);
}

void OpcjeMobile::Status(const QString& text) { StatusText->setText(text); }

void OpcjeMobile::LoginFieldsLocked(bool locked) {
  zvPoleLoginID->setEnabled(!locked);
  zvPoleLogin->setEnabled(!locked);
}

void OpcjeMobile::BlueCommand1_Click() {
  if (vb::MsgBox(QStringLiteral("Czy chcesz przejść na stronę internetową z pomocą do Kolvane Mobile?"),
                 vb::vbYesNo | vb::vbQuestion) == vb::vbYes)
    ShellOpen(this, mobile::ShopAddress(QStringLiteral("/pomoc.html")));
}

void OpcjeMobile::BlueCommand3_Click() {
  const QString reply = SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/mobile_cennik.txt")),
                                             QString(), QStringLiteral("GET"));
  vb::MsgBox(QStringLiteral("Kolvane Mobile - cennik") + Crlf() + Crlf() + reply, vb::vbOKOnly);
}

void OpcjeMobile::BlueCommand2_Click() {
  const QString id = zvPoleLoginID->text();
  const QString haslo = zvPoleLogin->text();
  if (id.isEmpty() || haslo.isEmpty()) {
    vb::MsgBox(QStringLiteral("Hasło i identyfikator do usługi nie mogą być puste!"), vb::vbExclamation);
    return;
  }
  // A login stopped while its reply is read starts again only once the
  // reading has ended.
  if (readingReply_ && BlueCommand2->Caption().startsWith(QLatin1Char('W'))) return;
  if (!BlueCommand2->Caption().startsWith(QLatin1Char('W'))) {
    BlueCommand2->SetCaption(QStringLiteral("Wejdź"));
    Status(QString());
    SendToNet1->StopConnection();
    return;
  }
  BlueCommand2->SetCaption(QStringLiteral("Anuluj"));
  LoginFieldsLocked(true);
  // Whatever happens below, the button and the fields come back idle.
  struct Idle {
    OpcjeMobile* w;
    ~Idle() {
      w->BlueCommand2->SetCaption(QStringLiteral("Wejdź"));
      w->LoginFieldsLocked(false);
      w->Status(QString());
    }
  } idle{this};

  const QString reply = SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/login2.php")),
                                             mobile::LoginBody(id, haslo));
  XmlDocument doc;
  QString reason;
  // The reply is read beside the window; a stop meanwhile drops it.
  const bool stoppedBefore = BlueCommand2->Caption().startsWith(QLatin1Char('W'));
  readingReply_ = true;
  const bool read = mobile::LoadReplyBeside(reply, doc, &reason);
  readingReply_ = false;
  if (!stoppedBefore && BlueCommand2->Caption().startsWith(QLatin1Char('W'))) return;
  if (!read) {
    // A reply dropped at the size bound says so, not "no reply".
    if (SendToNet1->ReplyTooLarge()) reason = SendToNet::TooLargeReason();
    ShowShopXmlError(QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!"), reason);
    return;
  }
  XmlNode* statusNode = doc.documentElement->SelectSingleNode(QStringLiteral("/Doc/Status"));
  const QString status = statusNode ? statusNode->Text() : QString();
  if (status == QLatin1String("2")) {
    vb::MsgBox(QStringLiteral("Podane hasło jest niepoprawne!"), vb::vbExclamation);
  } else if (status == QLatin1String("4")) {
    vb::MsgBox(QStringLiteral("Wystąpił problem z dodaniem do bazy. Skontaktuj się z autorem programu."),
               vb::vbExclamation);
  } else if (status == QLatin1String("5")) {
    ShowUnexpectedError(QStringLiteral("Niemożliwy błąd."));
  } else if (status == QLatin1String("6")) {
    vb::MsgBox(QStringLiteral("Podany identyfikator już istnieje!"), vb::vbExclamation);
  } else if (status == QLatin1String("7")) {
    vb::MsgBox(QStringLiteral("Możesz uaktywnić tylko jedną usługę!"), vb::vbExclamation);
  } else if (status == QLatin1String("15")) {
    vb::MsgBox(QStringLiteral(
                   "Nastąpiła zmiana w systemie. Należy zaktualizować program Kolvane do nowszej wersji."),
               vb::vbInformation);
  }
  if (status != QLatin1String("1") && status != QLatin1String("3")) return;
  if (status == QLatin1String("3")) {
    vb::MsgBox(QStringLiteral("Usługa została aktywowana pomyślnie!"), vb::vbInformation);
    try {
      if (!mobile::StoreAccount({id, haslo}))
        vb::MsgBox(QStringLiteral("Nie udało się zapisać danych usługi w bazie firmy."), vb::vbExclamation);
    } catch (const std::exception& e) {
      vb::MsgBox(QString::fromUtf8(e.what()), vb::vbExclamation);
    }
  }
  SSTab3->setCurrentIndex(0);
  ShowLoginPage(false);
  WczytajUstawieniaSklepu(doc.documentElement.get());
  const QString list = SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/getSzablony.php")),
                                            mobile::LayoutListBody(id, haslo));
  WczytajListeSzablonow(list);
}

void OpcjeMobile::WczytajUstawieniaSklepu(XmlNode* doc) {
  SetText(1, zvPoleLogin->text());
  mobile::ShopSettings s;
  try {
    mobile::ReadSettings(doc, &s);
  } catch (const std::exception& e) {
    ShowUnexpectedError(QStringLiteral("Problem z serwerem nr 1.") + Crlf() + QString::fromUtf8(e.what()));
    return;
  }
  zvMobile_IsHaslo->setChecked(s.hasloIs);
  zvMobile_IsWysylka->setChecked(s.wysylkaIs);
  SetText(0, s.id);
  SetText(4, s.dane);
  SetText(5, s.nazwa);
  SetText(6, s.brakImgBig);
  SetText(7, s.brakImgSmall);
  SetText(8, s.endinfo);
  SitePlanTexts = s.sitePlan;
  zvMobile_WysylkaList->setRowCount(0);
  for (const mobile::Wysylka& w : s.wysylka) AddWysylka(w.waga, w.cena);
  zvMobile_WysylkaList->setCurrentCell(-1, -1);
  zvMobile_WysylkaListText->hide();
  zvMobile_Options->setCurrentIndex(-1);
  zvMobile_Options->setCurrentIndex(0);
  PokazAdresStrony();
}

void OpcjeMobile::WczytajListeSzablonow(const QString& reply) {
  zvMobile_SzablonyList->clear();
  QList<mobile::Szablon> list;
  bool failed = false;
  try {
    mobile::ReadLayoutList(reply, &list);
  } catch (const std::exception&) {
    failed = true;
  }
  for (const mobile::Szablon& s : list) zvMobile_SzablonyList->addItem(s.nazwa, QVariant::fromValue(s.id));
  if (!list.isEmpty()) zvMobile_SzablonyList->setCurrentIndex(0);
  if (failed) ShowUnexpectedError(QStringLiteral("Problem z serwerem nr 2"));
}

void OpcjeMobile::zvMobile_StylesEx_Click() {
  try {
    if (zvMobile_SzablonyList->currentIndex() < 0) throw std::runtime_error("Nie wybrano szablonu.");
    const qint64 idSzablon = zvMobile_SzablonyList->currentData().toLongLong();
    const QString reply =
        SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/getSzablony.php")),
                             mobile::LayoutBody(zvPoleLoginID->text(), zvPoleLogin->text(), idSzablon));
    if (reply.isEmpty()) {
      vb::MsgBox(QStringLiteral("Problem z pobraniem szablonu!"), vb::vbExclamation);
      return;
    }
    SitePlanTexts = mobile::ReadLayout(reply);
    vb::MsgBox(QStringLiteral("Wczytywanie przebiegło pomyślnie!"), vb::vbInformation);
    const int index = zvMobile_Options->currentIndex();
    zvMobile_Options->setCurrentIndex(-1);
    zvMobile_Options->setCurrentIndex(index);
  } catch (const std::exception& e) {
    ShowUnexpectedError(QStringLiteral("Problem z serwerem nr 2") + Crlf() + QString::fromUtf8(e.what()));
  }
}

void OpcjeMobile::IdentyfikatorLeft() {
  QString id = Text(0);
  for (QChar c : {QLatin1Char('&'), QLatin1Char(','), QLatin1Char('\''), QLatin1Char('?')}) id.remove(c);
  if (id != Text(0)) SetText(0, id);
  PokazAdresStrony();
}

void OpcjeMobile::PokazAdresStrony() { SetText(3, mobile::SiteAddress(Text(0))); }

void OpcjeMobile::ImportujNazwe() {
  if (!CurrentDatabase) return;
  SetText(5, CzytajFirme(*CurrentDatabase).nazwa);
}

void OpcjeMobile::ImportujDane() {
  if (!CurrentDatabase) return;
  const FirmaDane f = CzytajFirme(*CurrentDatabase);
  const QString q = QStringLiteral("\"");
  const QString html = QStringLiteral("<b>") + f.nazwa + QStringLiteral("</b><br><br>") + Crlf() + f.ulica +
                       QStringLiteral("<br>") + Crlf() + f.kod + QLatin1Char(' ') + f.miejscowosc +
                       QStringLiteral("<br><br>") + Crlf() + QStringLiteral("NIP: ") + f.nip +
                       QStringLiteral("<br><br>") + Crlf() + QStringLiteral("Adres e-mail: <a href=") + q +
                       QStringLiteral("mailto:") + f.email + q + QStringLiteral(">") + f.email +
                       QStringLiteral("</a><br>") + Crlf() + QStringLiteral("Telefon: ") + f.tel;
  SetText(4, html);
}

void OpcjeMobile::zvMobile_Save_Click() {
  if (Text(0).isEmpty()) {
    vb::MsgBox(QStringLiteral("Brak identyfikatora!"), vb::vbExclamation);
    zvPoleTxt[0]->setFocus();
    return;
  }
  if (Text(1).isEmpty()) {
    vb::MsgBox(QStringLiteral("Hasło do usługi nie może być puste!"), vb::vbExclamation);
    zvPoleTxt[1]->setFocus();
    return;
  }
  if (!zvMobile_Save->Caption().startsWith(QLatin1Char('Z'))) {
    zvMobile_Save->SetCaption(QStringLiteral("Zapisz"));
    SendToNet1->StopConnection();
    return;
  }
  if (!WysylkaPrzyjeta()) return;
  zvMobile_Save->SetCaption(QStringLiteral("Anuluj"));
  mobile::SaveRequest r;
  r.haslo = zvPoleLogin->text();
  r.id = zvPoleLoginID->text();
  r.hasloNew = Text(1);
  r.settings.hasloIs = zvMobile_IsHaslo->isChecked();
  r.settings.wysylkaIs = zvMobile_IsWysylka->isChecked();
  r.settings.id = Text(0);
  r.settings.dane = Text(4);
  r.settings.nazwa = Text(5);
  r.settings.brakImgBig = Text(6);
  r.settings.brakImgSmall = Text(7);
  r.settings.endinfo = Text(8);
  r.settings.sitePlan = SitePlanTexts;
  for (int row = 0; row < zvMobile_WysylkaList->rowCount(); ++row) {
    auto cell = [&](int column) {
      QTableWidgetItem* item = zvMobile_WysylkaList->item(row, column);
      return item ? item->text() : QString();
    };
    r.settings.wysylka.append({cell(0), cell(1)});
  }
  const QString reply =
      SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/update2.php")), mobile::SaveBody(r));
  if (reply == QLatin1String("1")) {
    vb::MsgBox(QStringLiteral("Zapisano poprawnie."), vb::vbInformation);
    zvPoleLoginID->setText(r.settings.id);
  } else if (reply == QLatin1String("3")) {
    vb::MsgBox(QStringLiteral("Podany identyfikator już istnieje. Proszę wybrać inny."), vb::vbInformation);
  } else {
    vb::MsgBox(QStringLiteral("Wystąpił problem z przesyłaniem danych."), vb::vbExclamation);
  }
  zvMobile_Save->SetCaption(QStringLiteral("Zapisz"));
}

void OpcjeMobile::zvMobile_Del_Click() {
  if (vb::MsgBox(QStringLiteral("Czy na pewno chcesz zrezygnować z usługi Kolvane Mobile i usunąć wcześniej "
                                "zamieszczone produkty w Internecie?"),
                 vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
    return;
  zvMobile_Del->SetEnabled(false);
  const QString reply =
      SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/update.php")),
                           mobile::DeactivateBody(zvPoleLoginID->text(), zvPoleLogin->text()));
  if (reply == QLatin1String("1"))
    vb::MsgBox(QStringLiteral("Wyłączenie usługi przebiegło pomyślnie."), vb::vbInformation);
  else
    vb::MsgBox(QStringLiteral("Wystąpił problem z przesyłaniem danych."), vb::vbExclamation);
  ShowLoginPage(true);
  zvMobile_Del->SetEnabled(true);
  zvPoleLogin->clear();
}

void OpcjeMobile::zvMobile_Cancel_Click() { ShowLoginPage(true); }

void OpcjeMobile::AddWysylka(const QString& waga, const QString& cena) {
  const int row = zvMobile_WysylkaList->rowCount();
  zvMobile_WysylkaList->insertRow(row);
  for (int column = 0; column < 2; ++column) {
    auto* item = new QTableWidgetItem(column == 0 ? waga : cena);
    item->setTextAlignment(Qt::AlignCenter);
    zvMobile_WysylkaList->setItem(row, column, item);
  }
}

void OpcjeMobile::tbKontakty_ButtonClick(const QString& key) {
  QTableWidget* grid = zvMobile_WysylkaList;
  if (key == QLatin1String("add")) {
    AddWysylka(QStringLiteral("1000"), QStringLiteral("6,50"));
    grid->setCurrentCell(grid->rowCount() - 1, 0);
  } else if (key == QLatin1String("del")) {
    const int row = grid->currentRow();
    if (row < 0 || row >= grid->rowCount()) return;
    grid->removeRow(row);
  }
  PlaceEditor();
}

void OpcjeMobile::PlaceEditor() {
  QTableWidget* grid = zvMobile_WysylkaList;
  const int row = grid->currentRow();
  const int column = grid->currentColumn();
  if (row < 0 || column < 0 || row >= grid->rowCount()) {
    zvMobile_WysylkaListText->hide();
    return;
  }
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  zvMobile_WysylkaListText->setGeometry(cell.adjusted(1, 1, -1, -1));
  QTableWidgetItem* item = grid->item(row, column);
  SetCellField(*zvMobile_WysylkaListText, column);
  zvMobile_WysylkaListText->setText(item ? item->text() : QString());
  zvMobile_WysylkaListText->selectAll();
  zvMobile_WysylkaListText->show();
  zvMobile_WysylkaListText->setFocus();
}

// The cell under the editor follows what is typed: the number the column's
// reading takes, as the grid shows it, or the text as typed while the
// reading refuses it (the save then refuses it in the box, and a text that
// is no number never becomes a number of its own).
void OpcjeMobile::EditorChanged() {
  QTableWidget* grid = zvMobile_WysylkaList;
  QTableWidgetItem* item = grid->item(grid->currentRow(), grid->currentColumn());
  if (!item) return;
  const std::optional<double> number = zvMobile_WysylkaListText->Number();
  item->setText(number ? CellText(*number) : zvMobile_WysylkaListText->text());
}

// Every cell is read as its column's field before anything is sent, a cell
// the shop's reply filled too: the first that the reading refuses is
// refused in the editor placed on it (the column's message, the focus in
// it, nothing sent); each cell taken shows the number that is sent, a price
// rounded to the firm's decimals.
bool OpcjeMobile::WysylkaPrzyjeta() {
  QTableWidget* grid = zvMobile_WysylkaList;
  NumberBox reader;
  for (int row = 0; row < grid->rowCount(); ++row) {
    for (int column = 0; column < 2; ++column) {
      QTableWidgetItem* item = grid->item(row, column);
      if (!item) continue;
      SetCellField(reader, column);
      reader.setText(item->text());
      const std::optional<double> number = reader.Number();
      if (!number) {
        grid->setCurrentCell(row, column);
        zvMobile_WysylkaListText->Take();
        return false;
      }
      item->setText(CellText(*number));
      if (row == grid->currentRow() && column == grid->currentColumn() &&
          zvMobile_WysylkaListText->isVisible())
        zvMobile_WysylkaListText->setText(item->text());
    }
  }
  return true;
}
