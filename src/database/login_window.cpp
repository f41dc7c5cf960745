#include "database/login_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <functional>
#include <utility>

#include "controls/bluecommand.h"
#include "controls/toolbarn.h"
#include "database/baselist.h"
#include "database/importbase.h"
#include "database/newbase.h"
#include "internet/update.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "reports/printer.h"
#include "reports/templateeditor/szablonedit.h"
#include "shared/dialogs_common.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/startup.h"
#include "shared/state.h"

namespace {

const QString kUnexpectedError = QStringLiteral("Wystąpił nieoczekiwany błąd!");
const QString kWrongPassword = QStringLiteral("Podane hasło jest nieprawidłowe!");

QPointer<Login> g_login;

// While the login waits for another program: the user's input goes only to
// the notice's "Anuluj", and Escape does what "Anuluj" does; the rest of
// the window takes none.
class OnlyCancelTakesInput : public QObject {
 public:
  OnlyCancelTakesInput(QWidget* cancel, std::function<void()> escape)
      : cancel_(cancel), escape_(std::move(escape)) {
    qApp->installEventFilter(this);
  }
  ~OnlyCancelTakesInput() override { qApp->removeEventFilter(this); }
  OnlyCancelTakesInput(const OnlyCancelTakesInput&) = delete;
  OnlyCancelTakesInput& operator=(const OnlyCancelTakesInput&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window system's input reaches the window first and is handed to
    // the widget under the mouse or with the focus: judged there.
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      if (escape_) escape_();
      return true;
    }
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
        return !(cancel_ && watched == cancel_);
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> cancel_;
  std::function<void()> escape_;
};

// The text of an error the user sees: a database error's own description.
QString Describe(const std::exception& error) {
  if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) return dbError->Description();
  return QString::fromUtf8(error.what());
}

// A chosen file that could not be read: held by another program, said
// plainly as everywhere (ShowDatabaseError); else under `heading`.
void ShowReadFailure(const std::exception& error, const QString& heading) {
  const auto* dbError = dynamic_cast<const db::Error*>(&error);
  if (dbError && dbError->Number() == db::errLocked)
    ShowDatabaseError(error);
  else
    vb::MsgBox(heading + Describe(error), vb::vbCritical);
}

// Twips of the window's layout as screen pixels at 96 dpi.

QPixmap NetIcon() {
  QPixmap picture(20, 20);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF globe(1.5, 1.5, 17, 17);
  p.setPen(QPen(QColor(40, 72, 110), 1.2));
  p.setBrush(QColor(120, 170, 220));
  p.drawEllipse(globe);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(6, 1.5, 8, 17));
  p.drawLine(QPointF(10, 1.5), QPointF(10, 18.5));
  p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
  p.drawArc(QRectF(3, -4, 14, 10), 200 * 16, 140 * 16);
  p.drawArc(QRectF(3, 14, 14, 10), 20 * 16, 140 * 16);
  return picture;
}

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

Login::Login(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Login"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  setFixedSize(dialogs::TwipsToPx(6750), dialogs::TwipsToPx(3705));
  BuildControls();
}

Login::~Login() = default;

void Login::BuildControls() {
  Toolbar_main = new ToolBarN(this);
  Toolbar_main->setGeometry(0, 0, width(), 75);
  connect(Toolbar_main, &ToolBarN::ButtonClick, this, Guarded(this, &Login::Toolbar_main_ButtonClick));

  SSTab1 = new QTabWidget(this);
  SSTab1->setGeometry(6, 81, width() - 12, 128);
  auto* tab0 = new QWidget;
  auto* tab1 = new QWidget;
  auto* tab2 = new QWidget;
  SSTab1->addTab(tab0, QStringLiteral("Logowanie"));
  SSTab1->addTab(tab1, QStringLiteral("Nowa baza danych"));
  SSTab1->addTab(tab2, QStringLiteral("Import bazy danych / praca w sieci"));
  const int inner = width() - 12 - 24;

  // Tab 0: the registered databases and the password.
  AddLabel(tab0, QStringLiteral("Baza danych:"), 10, 13);
  poleList = new QComboBox(tab0);
  poleList->setGeometry(100, 9, inner - 90, 22);
  Label1 = new QLabel(tab0);
  Label1->setGeometry(100, 33, inner - 90, 14);
  QFont small(QStringLiteral("Tahoma"));
  small.setPointSizeF(6.75);
  Label1->setFont(small);
  QPalette grey = Label1->palette();
  grey.setColor(QPalette::WindowText, palette().color(QPalette::Dark));
  Label1->setPalette(grey);
  AddLabel(tab0, QStringLiteral("Hasło:"), 10, 57);
  poleTxt = new QLineEdit(tab0);
  poleTxt->setEchoMode(QLineEdit::Password);
  poleTxt->setGeometry(100, 53, 180, 21);
  connect(poleList, &QComboBox::currentIndexChanged, this, Guarded([this] { poleList_Click(); }));
  connect(poleTxt, &QLineEdit::returnPressed, this, Guarded([this] { ButtonOk_Click(); }));

  // Tab 1: a new firm.
  AddLabel(tab1, QStringLiteral("Nazwa firmy:"), 10, 13);
  poleTxtNew = new QLineEdit(tab1);
  poleTxtNew->setGeometry(100, 9, inner - 90, 21);
  poleTxtNew->setMaxLength(255);  // what nazwa_firmy holds

  // Tab 2: a file to import or attach.
  AddLabel(tab2, QStringLiteral("Lokalizacja pliku:"), 10, 13);
  poleFile = new QLineEdit(tab2);
  poleFile->setReadOnly(true);
  poleFile->setGeometry(100, 9, inner - 90 - 28, 21);
  ButtonSelect = new BlueCommand(QStringLiteral("..."), tab2);
  ButtonSelect->setGeometry(100 + inner - 90 - 24, 8, 24, 23);
  connect(ButtonSelect, &BlueCommand::Click, this, Guarded(this, &Login::ButtonSelect_Click));
  AddLabel(tab2, QStringLiteral("Nazwa bazy:"), 10, 39);
  poleImportName = new QLineEdit(tab2);
  poleImportName->setReadOnly(true);
  poleImportName->setGeometry(100, 35, inner - 90, 21);
  AddLabel(tab2, QStringLiteral("Rodzaj pracy:"), 10, 65);
  Combo1 = new QComboBox(tab2);
  Combo1->addItem(QStringLiteral("Przegraj bazę do katalogu z bazami danych"));
  Combo1->addItem(QStringLiteral("Podepnij się pod podaną bazę i pracuj na niej zdalnie"));
  Combo1->setGeometry(100, 61, inner - 90, 22);
  connect(SSTab1, &QTabWidget::currentChanged, this, Guarded([this] { SSTab1_Click(); }));

  // The bottom row.
  const int top = dialogs::TwipsToPx(3705) - 8 - 23;
  ButtonOk = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOk->SetDisplayAsDefault(true);
  ButtonOk->setGeometry(dialogs::TwipsToPx(2760), top, 81, 23);
  ButtonDel = new BlueCommand(QStringLiteral("Usuń"), this);
  ButtonDel->setGeometry(dialogs::TwipsToPx(4080), top, 81, 23);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setGeometry(dialogs::TwipsToPx(5400), top, 81, 23);
  connect(ButtonOk, &BlueCommand::Click, this, Guarded(this, &Login::ButtonOk_Click));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &Login::ButtonDel_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Login::ButtonClose_Click));
}

void Login::Form_Load() {
  Combo1->setCurrentIndex(0);
  imgListButtons.Add(QStringLiteral("net"), NetIcon());
  Toolbar_main->SetImageList(&imgListButtons);
  Toolbar_main->SetTitle(QStringLiteral("Kolvane"));
  Toolbar_main->ListItems()->Add(QStringLiteral("update"), QStringLiteral("Aktualizuj"),
                                 QStringLiteral("net"));
  SetMainColor(DefaultMainColor);
  setWindowTitle(QStringLiteral("Logowanie - ") + AppTitle());
  SetFlatBorders(this, QStringLiteral("TextBox"));
  // The flat border's style sheet paints the background itself, so the
  // locked password box gets its button-face colour through a rule too.
  poleTxt->setStyleSheet(
      poleTxt->styleSheet() +
      QStringLiteral("\nQLineEdit[zablokowane=\"true\"] { background: palette(button); }"));
  FlatCombos(this);
  QString error;
  if (!EnsureBasesIni(&error)) throw std::runtime_error(error.toStdString());
  // What an interrupted creation of a new firm left: in the data folder and
  // beside every registered firm.
  QStringList folders{DataFolder()};
  for (const QString& path : ReadBasesIni()) folders.append(QFileInfo(path).absolutePath());
  RemoveCreationLeftovers(folders);
  DataFolderFiles = ListDataFolderFiles();
  LoadBaseList();
  UpdateLoginButtons();
}

void Login::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Toolbar_main) Toolbar_main->setGeometry(0, 0, width(), Toolbar_main->height());
}

bool Login::ShowWaitNotice(qint64 waitedMs, LoginWaitFor what) {
  // An upgrade of another program's may be over in a moment; a file held
  // by another program is said as soon as the first try finds it so.
  constexpr qint64 kNoticeAfterMs = 3000;
  if (what == LoginWaitFor::Upgrade && waitedMs < kNoticeAfterMs) return !waitCancelled_;
  if (!waitNotice_) {
    waitNotice_ = new QLabel(this);
    waitNotice_->setObjectName(QStringLiteral("waitNotice"));
    waitNotice_->setWordWrap(true);
    waitNotice_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Left of the OK button, in the bottom row.
    waitNotice_->setGeometry(8, ButtonOk->y() - 6, ButtonOk->x() - 16, ButtonOk->height() + 12);
    // Over "Zamknij", which takes no input while the login waits.
    waitCancel_ = new BlueCommand(QStringLiteral("Anuluj"), this);
    waitCancel_->setObjectName(QStringLiteral("waitCancel"));
    waitCancel_->setGeometry(ButtonClose->geometry());
    connect(waitCancel_, &BlueCommand::Click, this, [this] { waitCancelled_ = true; });
  }
  waitNotice_->setText(LoginWaitNotice(what));
  if (!waitNotice_->isVisible()) {
    waitNotice_->show();
    waitCancel_->show();
    waitCancel_->raise();
    waitInput_ = std::make_unique<OnlyCancelTakesInput>(waitCancel_, [this] { waitCancelled_ = true; });
  }
  // The window is painted while the login waits; of the user's input only
  // a click on "Anuluj" is taken.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !waitCancelled_;
}

void Login::closeEvent(QCloseEvent* event) {
  if (waiting_) {
    // The login call still runs on this window: the close box ends its
    // wait as "Anuluj" does, and the window closes once the call is back.
    waitCancelled_ = true;
    closeAfterWait_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void Login::HideWaitNotice() {
  waitInput_.reset();
  if (waitNotice_) waitNotice_->hide();
  if (waitCancel_) waitCancel_->hide();
}

void Login::SetListEnabled(bool enabled) {
  poleList->setEnabled(enabled);
  ButtonOk->SetEnabled(enabled);
  ButtonDel->SetEnabled(enabled);
  ButtonSelect->SetEnabled(enabled);
}

void Login::LoadBaseList() {
  if (loading_) return;
  // Every registered file is opened in turn and the window's events go on
  // meanwhile; the list and its buttons wait until the list is whole.
  loading_ = true;
  SetListEnabled(false);
  BaseNames.clear();
  BaseAccessValues.clear();
  BasePaths.clear();
  BaseErrors.clear();
  {
    const QSignalBlocker block(poleList);
    poleList->clear();
  }
  // A file another program holds is listed as unavailable after a moment's
  // wait (the login waits for it when it is chosen), not after the whole
  // wait of a save.
  QList<BaseEntry> entries;
  {
    const db::ShortLockWait shortTries(kLoginLockTryMs);
    entries = ::LoadBaseList([] { QCoreApplication::processEvents(); });
  }
  int selected = 0;
  {
    const QSignalBlocker block(poleList);
    for (const BaseEntry& entry : entries) {
      BaseNames.append(entry.name);
      BaseAccessValues.append(entry.access);
      BasePaths.append(entry.path);
      BaseErrors.append(entry.available ? QString() : entry.error);
      poleList->addItem(entry.available
                            ? entry.name
                            : QStringLiteral("Baza niedostępna: ") + QFileInfo(entry.path).fileName());
      if (entry.path == PathToSelect) selected = int(BasePaths.size()) - 1;
    }
  }
  SSTab1->setTabVisible(0, !BasePaths.isEmpty());
  if (BasePaths.isEmpty() && SSTab1->currentIndex() == 0) SSTab1->setCurrentIndex(1);
  loading_ = false;
  SetListEnabled(true);
  if (!BasePaths.isEmpty()) {
    const QSignalBlocker block(poleList);
    poleList->setCurrentIndex(selected);
  }
  poleList_Click();
}

bool Login::SaveBaseList() {
  QString error;
  if (::SaveBaseList(BasePaths, &error)) return true;
  vb::MsgBox(kUnexpectedError + QStringLiteral("\r\n") + error, vb::vbCritical);
  return false;
}

void Login::UpdateLoginButtons() {
  const int top = ButtonOk->y();
  switch (SSTab1->currentIndex()) {
    case 0:
      ButtonDel->setVisible(true);
      ButtonOk->SetCaption(QStringLiteral("Otwórz"));
      ButtonOk->move(dialogs::TwipsToPx(2760), top);
      break;
    case 1:
      ButtonDel->setVisible(false);
      ButtonOk->SetCaption(QStringLiteral("Dodaj..."));
      ButtonOk->move(dialogs::TwipsToPx(4080), top);
      break;
    default:
      ButtonDel->setVisible(false);
      ButtonOk->SetCaption(QStringLiteral("Importuj"));
      ButtonOk->move(dialogs::TwipsToPx(4080), top);
      break;
  }
}

void Login::SSTab1_Click() { UpdateLoginButtons(); }

void Login::FocusFirstBox() {
  switch (SSTab1->currentIndex()) {
    case 0:
      // The password where one is asked; a firm without one opens from the
      // list.
      if (poleTxt->isReadOnly())
        poleList->setFocus();
      else
        poleTxt->setFocus();
      break;
    case 1:
      poleTxtNew->setFocus();
      break;
    default:
      break;
  }
}

void Login::poleList_Click() {
  const int k = poleList->currentIndex();
  if (loading_ || k < 0 || k >= BasePaths.size()) {
    Label1->clear();
    poleList->setToolTip(QString());
    return;
  }
  const bool locked = BaseAccessValues[k].isEmpty();
  poleTxt->setReadOnly(locked);
  QPalette colours = poleTxt->palette();
  colours.setColor(QPalette::Base,
                   locked ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
  poleTxt->setPalette(colours);
  poleTxt->setProperty("zablokowane", locked);
  poleTxt->style()->unpolish(poleTxt);
  poleTxt->style()->polish(poleTxt);
  QString shown = BasePaths[k];
  const QString documents = GetDocumentsFolder();
  if (!documents.isEmpty()) shown.replace(documents, QStringLiteral("/Moje dokumenty"));
  Label1->setText(QStringLiteral("źródło: ") + shown);
  poleList->setToolTip(BaseErrors[k].isEmpty() ? BasePaths[k]
                                               : BasePaths[k] + QStringLiteral("\n") + BaseErrors[k]);
}

void Login::ButtonOk_Click() {
  if (loading_ || !ButtonOk->Enabled()) return;
  switch (SSTab1->currentIndex()) {
    case 0:
      RunLogin();
      break;
    case 1:
      RunNewDatabase();
      break;
    default:
      if (Combo1->currentIndex() == 0)
        RunImport();
      else
        RunAttach();
      break;
  }
}

void Login::RunLogin() {
  const int k = poleList->currentIndex();
  if (k < 0 || k >= BasePaths.size()) return;
  QString error;
  // Opening the file may upgrade it, which can take a while. The busy
  // cursor is the application's: the window's own did not show over the
  // pressed button while a file was being upgraded.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LoginResult result = LoginResult::Failed;
  const QPointer<QWidget> focused = QApplication::focusWidget();
  waitCancelled_ = false;
  closeAfterWait_ = false;
  waiting_ = true;
  // Another program may be upgrading the same file or holding its lock: the
  // login waits for it, until the user ends the wait with "Anuluj", Escape
  // or the close box.
  const LoginWaitCall wait = [this](qint64 waited, LoginWaitFor what) {
    return ShowWaitNotice(waited, what);
  };
  try {
    bool readable = true;
    if (!BaseErrors[k].isEmpty()) {
      // The file could not be read when the list was loaded; it may be
      // back, or free once the other program lets go of it.
      bool cancelled = false;
      const BaseEntry entry = ReadBaseEntryForLogin(BasePaths[k], wait, &cancelled);
      readable = !cancelled && entry.available;
      if (cancelled) {
        result = LoginResult::Cancelled;
      } else if (!entry.available) {
        error = kUnexpectedError + QStringLiteral("\r\n") + entry.error;
      } else {
        BaseNames[k] = entry.name;
        BaseAccessValues[k] = entry.access;
        BaseErrors[k].clear();
        {
          const QSignalBlocker block(poleList);
          poleList->setItemText(k, entry.name);
        }
        poleList_Click();
      }
    }
    if (readable) result = LoginToDatabase(BasePaths[k], BaseAccessValues[k], poleTxt->text(), &error, wait);
  } catch (...) {
    waiting_ = false;
    HideWaitNotice();
    QApplication::restoreOverrideCursor();
    throw;
  }
  waiting_ = false;
  HideWaitNotice();
  QApplication::restoreOverrideCursor();
  if (closeAfterWait_ && result != LoginResult::Opened) {
    // The close box ended the wait: the window goes, now that nothing runs
    // on it any more.
    closeAfterWait_ = false;
    Unload();
    return;
  }
  if (result == LoginResult::Cancelled) {
    // The window as it was before the OK: nothing said, nothing opened.
    if (focused) focused->setFocus();
    return;
  }
  if (result == LoginResult::WrongPassword) {
    vb::MsgBox(kWrongPassword, vb::vbExclamation);
    return;
  }
  if (result == LoginResult::Failed) {
    vb::MsgBox(error, vb::vbCritical);
    return;
  }
  SetLoginHandOver(false);
  InitPrinter();
  if (Command() == QLatin1String("szablony")) {
    // The editor opens whatever the printer question's answer: it lays the
    // templates out on a page of its own and prints nothing itself.
    ShowStandaloneTemplateEditor();
    Unload();
    return;
  }
  if (OpenMainWindow) OpenMainWindow();
  Unload();
}

void Login::RunNewDatabase() {
  const QString name = poleTxtNew->text();
  if (name.isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę wpisać nazwę firmy!"), vb::vbExclamation);
    poleTxtNew->setFocus();
    return;
  }
  vb::MsgBox(QStringLiteral("Proszę teraz wybrać lokalizację i nazwę pliku dla nowej bazy danych."),
             vb::vbInformation);
  const QString path = SaveFileDialog(
      this, DatabaseFileFilter(), QStringLiteral("Nazwa pliku dla bazy danych"),
      GetDocumentsFolder() + QStringLiteral("/Kolvane/data"), QStringLiteral("BazaDanych.zvd"), false);
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path)) {
    vb::MsgBox(QStringLiteral("Nie można utworzyć bazy danych na już istniejącej! Wybierz inną nazwę pliku."),
               vb::vbExclamation);
    return;
  }
  QString error;
  if (!CreateNewBase(path, name, BasePaths, &error)) {
    if (!error.isEmpty()) vb::MsgBox(error, vb::vbCritical);
    return;
  }
  // The creation has put the path into BasePaths already.
  BaseNames.append(QString());
  BaseAccessValues.append(QString());
  BaseErrors.append(QString());
  DataFolderFiles = ListDataFolderFiles();

  // The login window goes; the main window and the settings follow.
  hide();
  InitPrinter();
  // The question only makes sense while there is a settings window to open.
  int answer = vb::vbNo;
  if (OpenFirstSettings || OpenSettingsDialog)
    answer = vb::MsgBox(QStringLiteral("Czy chcesz uruchomić kreator ustawień do programu Kolvane? "
                                       "Jeżeli nie, to otworzone zostanie okno z ustawieniami "
                                       "szczegółowymi."),
                        vb::vbQuestion | vb::vbYesNo);
  SetLoginHandOver(true, name);
  if (OpenMainWindow) OpenMainWindow();
  if (answer == vb::vbYes) {
    if (OpenFirstSettings) OpenFirstSettings();
  } else if (OpenSettingsDialog) {
    OpenSettingsDialog();
  }
  Unload();
}

void Login::AppendEntry(const QString& path) {
  BaseNames.append(QString());
  BaseAccessValues.append(QString());
  BasePaths.append(path);
  BaseErrors.append(QString());
}

void Login::RemoveEntry(int k) {
  BaseNames.removeAt(k);
  BaseAccessValues.removeAt(k);
  BasePaths.removeAt(k);
  BaseErrors.removeAt(k);
}

bool Login::AskToLogIn(const QString& text, const QString& path) {
  if (vb::MsgBox(text, vb::vbYesNo) == vb::vbYes) {
    PathToSelect = path;
    LoadBaseList();
    SSTab1->setCurrentIndex(0);
    // "Tak" means the login: a firm without an access password opens at
    // once; one with a password waits, chosen, with its box ready for it.
    const int k = poleList->currentIndex();
    if (k >= 0 && k < BasePaths.size() && BasePaths[k] == path) {
      poleTxt->clear();
      if (BaseAccessValues[k].isEmpty() && BaseErrors[k].isEmpty()) {
        RunLogin();
        return true;
      }
    }
    FocusFirstBox();
    return true;
  }
  PathToSelect.clear();
  poleFile->clear();
  poleImportName->clear();
  LoadBaseList();
  return false;
}

void Login::RunImport() {
  const QString source = poleFile->text();
  if (source.isEmpty() || FileExists(source) != 1) return;
  QString company;
  try {
    company = ReadCompanyName(source);
  } catch (const std::exception& e) {
    ShowReadFailure(e, kUnexpectedError + QStringLiteral("\r\n"));
    return;
  }
  QString target;
  QString error;
  const bool copied = CopyBaseToDataFolder(source, DataFolderFiles, &target, &error);
  DataFolderFiles = ListDataFolderFiles();
  if (!copied) {
    vb::MsgBox(QStringLiteral("Nie udało się zaimportować bazy danych!\r\n") + error, vb::vbCritical);
    return;
  }
  AppendEntry(target);
  if (!SaveBaseList()) {
    // Not registered: the copy goes again.
    RemoveEntry(int(BasePaths.size()) - 1);
    QFile::remove(target);
    DataFolderFiles = ListDataFolderFiles();
    return;
  }
  AskToLogIn(QStringLiteral("Importowanie bazy danych \"") + company +
                 QStringLiteral("\" przebiegło pomyślnie! Czy chcesz się na nią zalogować?"),
             target);
}

void Login::RunAttach() {
  const QString path = poleFile->text();
  if (path.isEmpty() || FileExists(path) != 1) return;
  QString company;
  try {
    company = ReadCompanyName(path);
  } catch (const std::exception& e) {
    ShowReadFailure(e, kUnexpectedError + QStringLiteral("\r\n"));
    return;
  }
  AppendEntry(path);
  if (!SaveBaseList()) {
    RemoveEntry(int(BasePaths.size()) - 1);
    return;
  }
  AskToLogIn(QStringLiteral("Podpięcie do bazy danych \"") + company +
                 QStringLiteral("\" przebiegło pomyślnie! Czy chcesz się na nią zalogować?"),
             path);
}

void Login::ButtonDel_Click() {
  if (loading_ || !ButtonDel->Enabled()) return;
  const int k = poleList->currentIndex();
  if (k < 0 || k >= BasePaths.size()) return;
  if (!BaseErrors[k].isEmpty()) {
    // The firm's password cannot be read from a file that does not open, so
    // such a file is never deleted: only its line leaves the list.
    if (!vb::AskDestructive(
            QStringLiteral("Nie można otworzyć tej bazy danych:\r\n") + BaseErrors[k] +
            QStringLiteral("\r\nCzy usunąć ją z listy baz danych? Plik bazy danych nie zostanie "
                           "usunięty.")))
      return;
  } else {
    if (!CheckAccessPassword(BaseAccessValues[k], poleTxt->text())) {
      vb::MsgBox(kWrongPassword, vb::vbExclamation);
      return;
    }
    if (!vb::AskDestructive(
            QStringLiteral("Czy na pewno chcesz usunąć tę bazę danych? Tej operacji nie da się cofnąć i "
                           "spowoduje ona utratę wszystkich danych dla tej bazy!")))
      return;
    QString error;
    if (!DeleteBaseFile(BasePaths[k], &error)) {
      vb::MsgBox(kUnexpectedError, vb::vbCritical);
      return;
    }
  }
  RemoveEntry(k);
  {
    const QSignalBlocker block(poleList);
    poleList->removeItem(k);
  }
  if (!BasePaths.isEmpty()) {
    {
      const QSignalBlocker block(poleList);
      poleList->setCurrentIndex(0);
    }
    poleList_Click();
  } else {
    SSTab1->setTabVisible(0, false);
    if (SSTab1->currentIndex() == 0) SSTab1->setCurrentIndex(1);
    UpdateLoginButtons();
    poleList_Click();
  }
  poleTxt->clear();
  SaveBaseList();
  DataFolderFiles = ListDataFolderFiles();
}

void Login::ButtonSelect_Click() {
  if (loading_ || !ButtonSelect->Enabled()) return;
  const QString chosen = OpenDatabaseDialog(this);
  const QString path = chosen.section(QLatin1Char('>'), 0, 0);
  if (path.isEmpty() || FileExists(path) != 1) return;
  try {
    const QString company = ReadCompanyName(path);
    poleFile->setText(path);
    poleImportName->setText(company);
  } catch (const std::exception& e) {
    ShowReadFailure(e, QString());
  }
}

void Login::ButtonClose_Click() { Unload(); }

void Login::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("update")) ShowUpdateWizard(QApplication::activeWindow());
}

void Login::Unload() { close(); }

Login* LoginWindow() { return g_login.data(); }

void ShowLoginWindow() {
  if (!g_login) {
    auto* window = new Login;
    window->setAttribute(Qt::WA_DeleteOnClose);
    try {
      window->Form_Load();
    } catch (const std::exception& e) {
      delete window;
      vb::MsgBox(kUnexpectedError + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), vb::vbCritical);
      return;
    }
    g_login = window;
  }
  g_login->show();
  dialogs::CenterOnScreen(g_login);
  g_login->raise();
  g_login->activateWindow();
  g_login->FocusFirstBox();
}
