/*
 * Builds the settings dialog, fills it from the database and stores what the user changed. A tree
 * on the left picks one of ten panels lying on the same spot, and BuildFrame must create them all
 * before Form_Load writes into them. loaded_ holds what was read at the start; Entries copies it
 * and overwrites the copy with the contents of the boxes, so values without a box survive.
 * "Zapisz" checks the counters, validates the entries, asks about recalculation when the summation
 * mode changed, saves and then refreshes the cached options. The openers at the end connect the
 * dialog to the rest of the program.
 */
#include "settings/opcje.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <optional>
#include <vector>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/numberbox.h"
#include "database/login.h"
#include "invoices/wizard_controls.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_data.h"
#include "settings/blocktext.h"
#include "settings/kreator.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/eventhook.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// What the password entries show while a password is stored: never the
// stored value, only a mark that one exists.
const QString kPasswordPlaceholder = QStringLiteral("********");
// The item data of an account: the stored row it was read from, 0 for a new one.
constexpr int kKontoRow = Qt::UserRole + 1;
// The widest text the company row's columns take.
constexpr int kColumnWidth = 255;

// The header strip: a vertical gradient in a one-pixel frame.
class HeaderStrip : public QWidget {
 public:
  explicit HeaderStrip(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DeviceContext dc(&painter);
    const float w = float(width());
    const float h = float(height());
    TextEdit::DrawGradient(&dc, TextEdit::MakeRGB(129, 160, 183), TextEdit::MakeRGB(71, 104, 131), 0, 0, w, h,
                           1);
    DCStyles styles;
    styles.SethDC(&dc);
    styles.ChangePen(1, RGBValue(61, 93, 131));
    // The frame is drawn as an outline, so that the gradient painted before it stays visible.
    painter.setBrush(Qt::NoBrush);
    // One pixel less in both directions keeps the right and bottom edges inside the widget.
    TextEdit::DrawRect(&dc, 0, 0, w - 1, h - 1);
    styles.KillPen();
  }
};

using wizardctl::Caption;

QLineEdit* Entry(QWidget* page, const QString& name, int x, int y, int width, int maxLength = kColumnWidth) {
  auto* entry = new QLineEdit(page);
  entry->setObjectName(name);
  entry->setGeometry(x, y, width, 21);
  // The limit holds for text set by code too: QLineEdit cuts a longer loaded value to this length.
  entry->setMaxLength(maxLength);
  return entry;
}

// A box of a document counter, captioned `caption` ("Numer ostatniej
// faktury:").
NumberBox* CounterEntry(QWidget* page, const QString& name, const QString& caption, int x, int y, int width,
                        int maxLength = kColumnWidth) {
  auto* entry = new NumberBox(page);
  QString field = caption;
  // The box's field name is the caption without its colon: "Ostatni dok. KR (korekta):" becomes
  // "Ostatni dok. KR (korekta)".
  if (field.endsWith(QLatin1Char(':'))) field.chop(1);
  entry->SetField(field, NumberBox::Kind::Counter);
  entry->setObjectName(name);
  entry->setGeometry(x, y, width, 21);
  entry->setMaxLength(maxLength);
  return entry;
}

// A counter as it is stored: the whole number read, or the empty text of an
// empty box.
QString CounterText(const NumberBox* box) {
  // The cast to qint64 drops any fraction. Text that gives no number is passed on as it stands, so
  // ButtonSave_Click runs TakeCounters first to stop unreadable entries; what remains for this
  // path is the empty box.
  const std::optional<double> number = box->Number();
  return number ? QString::number(qint64(*number)) : box->text();
}

QCheckBox* Check(QWidget* page, const QString& name, const QString& caption, int x, int y, int width) {
  auto* box = new QCheckBox(caption, page);
  box->setObjectName(name);
  box->setGeometry(x, y, width, 21);
  return box;
}

QComboBox* List(QWidget* page, const QString& name, const QStringList& entries, int x, int y, int width) {
  auto* list = new QComboBox(page);
  list->setObjectName(name);
  list->addItems(entries);
  // addItems selects the first entry of a list that was empty; this takes the choice back, so a
  // missing stored value shows as no choice. Entries saves that as "-1", which StoredIndex reads
  // as no choice again.
  list->setCurrentIndex(-1);
  list->setGeometry(x, y, width, 21);
  return list;
}

// An editable pattern list with the ready-made patterns.
QComboBox* PatternList(QWidget* page, const QString& name, int x, int y, int width, int maxLength) {
  auto* list = new QComboBox(page);
  list->setObjectName(name);
  list->setEditable(true);
  // A pattern typed by hand stays in the edit part and is not added to the ready-made ones on
  // Enter.
  list->setInsertPolicy(QComboBox::NoInsert);
  list->addItems(opcje::ReadyPatterns());
  list->setCurrentIndex(-1);
  list->lineEdit()->setMaxLength(maxLength);
  list->setGeometry(x, y, width, 21);
  return list;
}

// A locked example box on the button-face colour.
QLineEdit* Example(QWidget* page, const QString& name, int x, int y, int width) {
  auto* box = Entry(page, name, x, y, width);
  box->setReadOnly(true);
  // Keeps the box out of the tab order; its text changes through setText in the example methods.
  box->setFocusPolicy(Qt::NoFocus);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  box->setPalette(palette);
  return box;
}

const QStringList kPeriods = {QStringLiteral("Co miesiąc"), QStringLiteral("Co rok")};

// The zeroing-switch rule: the period list and its caption follow the
// switch, and an empty list gets "Co miesiąc".
void ZeroingRule(QCheckBox* zeroing, QComboBox* period, QLabel* caption) {
  // Switching off disables the list but keeps its choice, so switching on again brings the same
  // period back.
  period->setEnabled(zeroing->isChecked());
  caption->setEnabled(period->isEnabled());
  // This runs with the switch off as well, so a list under this rule saves "0" or "1" and not
  // "-1".
  if (period->currentIndex() < 0) period->setCurrentIndex(0);
}

// A stored period: "1" is "Co rok", anything else "Co miesiąc".
int PeriodIndex(const QString& stored) { return stored.trimmed() == QLatin1String("1") ? 1 : 0; }

// A stored list position within the list, else no choice.
int StoredIndex(const QString& stored, int count) {
  // For a list of two, "0" and "1" are accepted; "2", "-1", an empty text and "abc" give -1. toInt
  // reports the unreadable ones through ok, since its result 0 alone would look like a valid
  // position.
  bool ok = false;
  const int index = stored.trimmed().toInt(&ok);
  return ok && index >= 0 && index < count ? index : -1;
}

// A stored pattern in the edit part with nothing chosen.
void ShowPattern(QComboBox* list, const QString& pattern) {
  // The order matters: choosing index -1 clears the edit part, so doing it second would wipe the
  // pattern. Setting the text also sends editTextChanged, which refreshes the example beside the
  // list.
  list->setCurrentIndex(-1);
  list->setEditText(pattern);
}

}  // namespace

// ============================================================== the frame

Opcje::Opcje(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Opcje"));
  setWindowTitle(QStringLiteral("Ustawienia"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  BuildFrame();
  Form_Load();
}

// A key's position in this list is the index of its panel in Dane, and the Build methods write to
// fixed panel numbers: "Magazyn" is position 6 and BuildMagazyn fills Dane[6]. Moving a key here
// without moving its panel would show the wrong page. The order differs from that of the tree, and
// an unknown key gives the first page.
int Opcje::PageIndex(const QString& key) {
  static const QStringList keys = {QStringLiteral("Ogolne"),         QStringLiteral("FakturyVAT"),
                                   QStringLiteral("StaleWartosci"),  QStringLiteral("Inne"),
                                   QStringLiteral("Zabezpieczenia"), QStringLiteral("UstawieniaWizualne"),
                                   QStringLiteral("Magazyn"),        QStringLiteral("Waluta"),
                                   QStringLiteral("Zlecenia"),       QStringLiteral("Kolumny")};
  const qsizetype index = keys.indexOf(key);
  return index < 0 ? 0 : int(index);
}

// Creates the widgets in an order the later steps depend on: the tree, the header strip, the
// panels, their contents and last the connections. Sizes are in pixels of 15 twips: 9975 / 15 =
// 665 and 8130 / 15 = 542.
void Opcje::BuildFrame() {
  // 9975 x 8130 twips.
  setFixedSize(665, 542);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  auto* tab = new QWidget;
  SSTab1->addTab(tab, QStringLiteral("Ustawienia"));
  SSTab1->setGeometry(8, 8, 651, 497);

  treeKat = new QTreeWidget(tab);
  treeKat->setObjectName(QStringLiteral("treeKat"));
  treeKat->setHeaderHidden(true);
  treeKat->setGeometry(8, 8, 177, 441);
  const QIcon top = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
  // A null parent makes a top-level node with the folder icon. The key goes into the item data
  // under Qt::UserRole, where Node, treeKat_NodeClick and TakeCounters look for it; the caption is
  // free to change.
  auto add = [&](QTreeWidgetItem* parentNode, const QString& key, const QString& caption) {
    auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(treeKat);
    node->setText(0, caption);
    node->setData(0, Qt::UserRole, key);
    node->setIcon(0, parentNode ? leaf : top);
    return node;
  };
  QTreeWidgetItem* ogolne = add(nullptr, QStringLiteral("Ogolne"), QStringLiteral("Twoja firma"));
  add(ogolne, QStringLiteral("Waluta"), QStringLiteral("Konta / waluta"));
  add(ogolne, QStringLiteral("FakturyVAT"), QStringLiteral("Faktury VAT"));
  add(ogolne, QStringLiteral("Zlecenia"), QStringLiteral("Zlecenia / zestawienia"));
  add(ogolne, QStringLiteral("Magazyn"), QStringLiteral("Magazyn"));
  add(ogolne, QStringLiteral("Inne"), QStringLiteral("Pracownicy / logo"));
  add(nullptr, QStringLiteral("UstawieniaWizualne"), QStringLiteral("Ustawienia wizualne"));
  add(nullptr, QStringLiteral("StaleWartosci"), QStringLiteral("Stałe wartości"));
  add(nullptr, QStringLiteral("Zabezpieczenia"), QStringLiteral("Zabezpieczenia"));
  QTreeWidgetItem* kolumny = add(nullptr, QStringLiteral("Kolumny"), QStringLiteral("Kolumny"));
  QFont bold = kolumny->font(0);
  bold.setBold(true);
  kolumny->setFont(0, bold);
  ogolne->setExpanded(true);

  lblName = new HeaderStrip(tab);
  lblName->setObjectName(QStringLiteral("lblName"));
  lblName->setGeometry(200, 8, 433, 18);
  QFont captionFont = font();
  captionFont.setBold(true);
  // The shadow label is created before the white one and sits one pixel further right and down.
  // Siblings created later are drawn on top, so swapping the two would put the dark text over the
  // white.
  lblNameValShadow = new QLabel(QStringLiteral("Dział"), lblName);
  lblNameValShadow->setObjectName(QStringLiteral("lblNameValShadow"));
  lblNameValShadow->setFont(captionFont);
  lblNameValShadow->setStyleSheet(QStringLiteral("color: #404040; background: transparent;"));
  lblNameValShadow->setGeometry(7, 1, 420, 16);
  lblNameVal = new QLabel(QStringLiteral("Dział"), lblName);
  lblNameVal->setObjectName(QStringLiteral("lblNameVal"));
  lblNameVal->setFont(captionFont);
  lblNameVal->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
  lblNameVal->setGeometry(6, 0, 420, 16);

  // The panels share one position and just one may be visible at a time. The first starts visible,
  // matching CurrentPage = 0 in Form_Load.
  for (int i = 0; i < 10; ++i) {
    Dane[size_t(i)] = new QWidget(tab);
    Dane[size_t(i)]->setObjectName(QStringLiteral("Dane%1").arg(i));
    Dane[size_t(i)]->setGeometry(200, 32, i == 9 ? 441 : 437, 425);
    Dane[size_t(i)]->setVisible(i == 0);
  }
  // The builders place their widgets on the panels in Dane, so the loop above has to come first.
  BuildFirma();
  BuildFaktury();
  BuildZabezpieczenia();
  BuildMagazyn();
  BuildKonta();
  BuildZlecenia();
  BuildStale();
  BuildOsoby();
  BuildWizualne();
  BuildKolumny();

  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
  ButtonSave->setGeometry(488, 512, 81, 23);
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(576, 512, 81, 23);

  // Connected after the nodes exist, so building the tree switches no page. The signal reports a
  // new current item however it was chosen, by mouse, keyboard or code.
  connect(treeKat, &QTreeWidget::currentItemChanged, this,
          Guarded([this](QTreeWidgetItem* node, QTreeWidgetItem*) { treeKat_NodeClick(node); }));
  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &Opcje::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Opcje::ButtonClose_Click));
}

// Walks the tree with its child nodes and returns the first item with this key, or null when there
// is none.
QTreeWidgetItem* Opcje::Node(const QString& key) const {
  for (QTreeWidgetItemIterator it(treeKat); *it; ++it) {
    if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
  }
  return nullptr;
}

// Hides the page that was open, shows the one of this node and copies the node's caption to the
// header and its shadow. Running it twice for the same node changes nothing, so callers may call
// it right after setCurrentItem, which can already have triggered it.
void Opcje::treeKat_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  const int index = PageIndex(node->data(0, Qt::UserRole).toString());
  if (index != CurrentPage) Dane[size_t(CurrentPage)]->hide();
  Dane[size_t(index)]->show();
  lblNameVal->setText(node->text(0));
  lblNameValShadow->setText(lblNameVal->text());
  CurrentPage = index;
}

void Opcje::SetSaveDefault(bool value) { ButtonSave->SetDisplayAsDefault(value); }

// While a multi-line box has the focus, Enter starts a new line in it.
void Opcje::HandOverDefault(QWidget* multiLine) {
  // Leaving the box gives the default mark back to "Zapisz", so the two calls have to stay a pair.
  OnFocus(
      multiLine, [this] { SetSaveDefault(false); }, [this] { SetSaveDefault(true); });
}

// ======================================================= "Twoja firma"

QWidget* Opcje::BuildFirma() {
  QWidget* page = Dane[0];
  struct Row {
    int index;  // poleTxt index; -1 the postal code
    const char* caption;
    int top;
  };
  // The index is the place in poleTxt, and Form_Load and Entries use the same numbers, so a row
  // may move on the page but must keep its index. Number 8 is absent because that text has its own
  // multi-line box, poleTxt8, on the invoice page.
  const Row rows[] = {{0, "Nazwa firmy:", 0},
                      {1, "Ulica:", 40},
                      {2, "Miejscowość:", 64},
                      {12, "Miejsce wystawiania:", 88},
                      {-1, "Kod pocztowy:", 112},
                      {6, "NIP:", 136},
                      {7, "REGON:", 160},
                      {9, "Główne konto bankowe:", 208},
                      {3, "Telefon służbowy:", 256},
                      {4, "Faks służbowy:", 280},
                      {5, "Telefon komórkowy:", 304},
                      {10, "Adres e-mail:", 352},
                      {11, "Adres strony internetowej:", 376}};
  for (const Row& row : rows) {
    Caption(page, QString::fromUtf8(row.caption), 40, row.top, 137);
    if (row.index == 0) {
      poleTxt0 = new QPlainTextEdit(page);
      poleTxt0->setObjectName(QStringLiteral("poleTxt0"));
      poleTxt0->setTabChangesFocus(true);
      poleTxt0->setGeometry(176, 0, 249, 37);
      HandOverDefault(poleTxt0);
    } else if (row.index < 0) {
      poleKod0 = Entry(page, QStringLiteral("poleKod0"), 176, row.top, 60);
      // Two digits, a fixed hyphen and three digits, as in 00-950. text() leaves out the blanks,
      // so a half-typed code comes back short, for example "12-3".
      poleKod0->setInputMask(QStringLiteral("99-999;_"));
    } else {
      // Box 9 is narrower to leave room for the "..." button: it ends at 176 + 221 = 397 and the
      // button starts at 400.
      poleTxt[size_t(row.index)] =
          Entry(page, QStringLiteral("poleTxt%1").arg(row.index), 176, row.top, row.index == 9 ? 221 : 249);
    }
  }
  // Not typed here: MainAccountFromList fills this box from the first row of the account list, and
  // the "..." button leads to that list.
  poleTxt[9]->setReadOnly(true);
  ButtonKontoZmien = new BlueCommand(QStringLiteral("..."), page);
  ButtonKontoZmien->setObjectName(QStringLiteral("ButtonKontoZmien"));
  ButtonKontoZmien->setGeometry(400, 207, 25, 23);
  // The lambda takes i by value, since it runs long after the loop has ended. On a double click
  // the e-mail address goes through MailtoText first, the web address is opened as it stands, and
  // an empty box does nothing.
  for (int i : {10, 11}) {
    poleTxt[size_t(i)]->setToolTip(QStringLiteral("Kliknij dwa razy, aby uruchomić"));
    OnDoubleClick(poleTxt[size_t(i)], [this, i] {
      RunGuarded([this, i] {
        const QString text = poleTxt[size_t(i)]->text();
        if (text.isEmpty()) return;
        ShellOpen(this, i == 10 ? kontrahenci::MailtoText(text) : text);
      });
    });
  }
  connect(ButtonKontoZmien, &BlueCommand::Click, this, Guarded(this, &Opcje::ButtonKontoZmien_Click));
  return page;
}

// Opens the page "Konta / waluta", where the account itself is edited. The direct call covers the
// case that the node was already the current one and no signal came.
void Opcje::ButtonKontoZmien_Click() {
  if (QTreeWidgetItem* node = Node(QStringLiteral("Waluta"))) {
    treeKat->setCurrentItem(node);
    treeKat_NodeClick(node);
  }
}

QWidget* Opcje::BuildZabezpieczenia() {
  QWidget* page = Dane[4];
  auto* frame = new QGroupBox(QStringLiteral("Hasło dostępowe"), page);
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  frame->setGeometry(0, 0, 425, 121);
  auto* inner = new QWidget(frame);
  // The group box is bold for its title and its children would inherit that; this inner widget
  // takes the dialog's own font, so its entries stay normal.
  inner->setFont(font());
  inner->setGeometry(0, 0, 425, 121);
  PasswordOnOff = Check(inner, QStringLiteral("PasswordOnOff"),
                        QStringLiteral("Wymagane hasło przy uruchamianiu programu"), 56, 24, 281);
  opis21 = Caption(inner, QStringLiteral("Hasło dostępowe:"), 24, 56, 214);
  opis22 = Caption(inner, QStringLiteral("Hasło dostępowe (potwierdzenie):"), 24, 88, 214);
  Password01 = Entry(inner, QStringLiteral("Password01"), 240, 56, 169);
  Password02 = Entry(inner, QStringLiteral("Password02"), 240, 88, 169);
  for (QLineEdit* entry : {Password01, Password02}) {
    entry->setEchoMode(QLineEdit::Password);
    // textEdited reports typing and not setText, so the placeholder written by Form_Load does not
    // count as a new password.
    connect(entry, &QLineEdit::textEdited, this, [this] { PasswordEdited = true; });
  }
  // clicked does not fire on setChecked, which is why Form_Load calls PasswordOnOff_Click itself
  // after loading.
  connect(PasswordOnOff, &QCheckBox::clicked, this, Guarded(this, &Opcje::PasswordOnOff_Click));
  return page;
}

// Enables or greys the two entries with their captions. Their text is kept, so switching off and
// on again loses nothing typed.
void Opcje::PasswordOnOff_Click() {
  const bool on = PasswordOnOff->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Password01, Password02, opis21, opis22})
    w->setEnabled(on);
}

// ======================================================= "Faktury VAT"

QWidget* Opcje::BuildFaktury() {
  QWidget* page = Dane[1];
  SSTab2 = new QTabWidget(page);
  SSTab2->setObjectName(QStringLiteral("SSTab2"));
  SSTab2->setGeometry(0, 0, 437, 425);
  auto* numery = new QWidget;
  auto* pola = new QWidget;
  SSTab2->addTab(numery, QStringLiteral("Numery"));
  SSTab2->addTab(pola, QStringLiteral("Dodatkowe pola"));

  Caption(numery, QStringLiteral("Numer ostatniej faktury:"), 8, 8, 250);
  // The three counters on this page go through the number check in TakeCounters; a counter added
  // here has to be listed there too.
  FakturyNumerNow = CounterEntry(numery, QStringLiteral("FakturyNumerNow"),
                                 QStringLiteral("Numer ostatniej faktury"), 270, 8, 150);
  Caption(numery, QStringLiteral("Numer ostatniej korekty faktury:"), 8, 32, 250);
  KorektyNumerNow = CounterEntry(numery, QStringLiteral("KorektyNumerNow"),
                                 QStringLiteral("Numer ostatniej korekty faktury"), 270, 32, 150);
  Caption(numery, QStringLiteral("Numer ostatniej faktury proforma:"), 8, 56, 250);
  ProformaNumerNow = CounterEntry(numery, QStringLiteral("ProformaNumerNow"),
                                  QStringLiteral("Numer ostatniej faktury proforma"), 270, 56, 150);
  FakturyNumerZerowanie =
      Check(numery, QStringLiteral("FakturyNumerZerowanie"),
            QStringLiteral("Zerowanie numeru faktury/korekty po wyznaczonym okresie czasu"), 8, 86, 412);
  opis19 = Caption(numery, QStringLiteral("Okres czasu, po którym numer faktury/korekty ma być zerowany:"), 8,
                   110, 412);
  FakturyNumerZerowanieTermin =
      List(numery, QStringLiteral("FakturyNumerZerowanieTermin"), kPeriods, 270, 132, 150);
  Caption(numery, QStringLiteral("Forma numeru:"), 8, 164, 250);
  FakturyNumerList = PatternList(numery, QStringLiteral("FakturyNumerList"), 270, 164, 150, kColumnWidth);
  Caption(numery, QStringLiteral("Przykład:"), 8, 188, 250);
  FakturyNumerPrzyklad = Example(numery, QStringLiteral("FakturyNumerPrzyklad"), 270, 188, 150);
  fAutoChanges =
      Check(numery, QStringLiteral("fAutoChanges"),
            QStringLiteral("Automatyczne zmiany w dokumentach magazynowych i stanach:"), 8, 218, 412);
  fAutoChanges->setLayoutDirection(Qt::RightToLeft);
  // The caption is wider than the others on the page: its list starts
  // further right, ending where the others end.
  Caption(numery, QStringLiteral("Przy wyborze pozycji do faktury otwieraj automatycznie:"), 8, 242, 280);
  fWyborTab = List(numery, QStringLiteral("fWyborTab"), {QStringLiteral("magazyn"), QStringLiteral("usługi")},
                   290, 242, 130);
  fRaport_BezWplat = Check(numery, QStringLiteral("fRaport_BezWplat"),
                           QStringLiteral("Ignoruj faktury nieopłacone w rejestrze VAT"), 8, 272, 412);
  fRaport_BezWplat->setLayoutDirection(Qt::RightToLeft);
  Caption(numery, QStringLiteral("Sposób wyliczania i sumowania pozycji na fakturze:"), 8, 300, 412);
  fSposobSumowania = List(
      numery, QStringLiteral("fSposobSumowania"),
      {QStringLiteral("sumowanie kolumn"), QStringLiteral("wg. cen brutto"), QStringLiteral("wg. cen netto")},
      270, 322, 150);

  Caption(pola, QStringLiteral("Rodzaj pola:"), 8, 8, 80);
  cboFakAdd = List(pola, QStringLiteral("cboFakAdd"), {}, 90, 8, 200);
  cboFakAddText = new QPlainTextEdit(pola);
  cboFakAddText->setObjectName(QStringLiteral("cboFakAddText"));
  cboFakAddText->setGeometry(8, 36, 250, 150);
  cboFakAddText->setTabChangesFocus(true);
  cboFakAddText->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Courier New"));
  // Where Courier New is not installed, the hint makes Qt look for another typewriter font.
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPointSizeF(font().pointSizeF());
  cboFakAddText->setFont(fixed);
  ButtonWstaw = new BlueCommand(QStringLiteral("<"), pola);
  ButtonWstaw->setObjectName(QStringLiteral("ButtonWstaw"));
  ButtonWstaw->setGeometry(263, 100, 22, 23);
  cboFakAddList = new QListWidget(pola);
  cboFakAddList->setObjectName(QStringLiteral("cboFakAddList"));
  cboFakAddList->setGeometry(290, 36, 130, 150);
  // The editor connects these four widgets, so they must exist by now. The names in the list are
  // the fields that can be inserted into the text. Form_Load hands the texts over in FakAddTexts
  // and Entries takes them from there, not from the visible box.
  fakAdd_.Wire(this, cboFakAdd, cboFakAddText, cboFakAddList, ButtonWstaw,
               {QStringLiteral("Nazwa"), QStringLiteral("Ulica"), QStringLiteral("Kod"),
                QStringLiteral("Miejscowość"), QStringLiteral("NIP/Id-Nr"), QStringLiteral("NIP"),
                QStringLiteral("Symbol"), QStringLiteral("Konto - numer"), QStringLiteral("Konto - nazwa"),
                QStringLiteral("REGON"), QStringLiteral("Telefon"), QStringLiteral("Fax"),
                QStringLiteral("Komórka"), QStringLiteral("E-mail"), QStringLiteral("WWW")});
  Caption(pola, QStringLiteral("Dodatkowy tekst na fakturze (domyślny):"), 8, 194, 412);
  poleTxt8 = new QPlainTextEdit(pola);
  poleTxt8->setObjectName(QStringLiteral("poleTxt8"));
  poleTxt8->setTabChangesFocus(true);
  poleTxt8->setGeometry(8, 216, 412, 80);
  Check1 =
      Check(pola, QStringLiteral("Check1"),
            QStringLiteral("Niezależne dane Twojej firmy jako \"pieczątka\" określone przez powyższe pola"),
            8, 304, 412);

  HandOverDefault(cboFakAddText);
  HandOverDefault(poleTxt8);
  // This example depends on the pattern and on the last number, so both boxes refresh it, the
  // number with the next line.
  connect(FakturyNumerList, &QComboBox::editTextChanged, this, [this] { FakturyExample(); });
  connect(FakturyNumerNow, &QLineEdit::textChanged, this, [this] { FakturyExample(); });
  // toggled fires on setChecked too when the state changes, so this rule already runs during
  // Form_Load, before the stored period is put into the list.
  connect(FakturyNumerZerowanie, &QCheckBox::toggled, this,
          [this] { ZeroingRule(FakturyNumerZerowanie, FakturyNumerZerowanieTermin, opis19); });
  return page;
}

void Opcje::FakturyExample() {
  FakturyNumerPrzyklad->setText(
      opcje::NumberPatternExample(FakturyNumerList->currentText(), FakturyNumerNow->text()));
}

void Opcje::cboFakAdd_Click() { fakAdd_.ShowChosenKind(); }

void Opcje::ButtonWstaw_Click() { fakAdd_.InsertChosenField(); }

void Opcje::cboFakAddText_MouseUp() { fakAdd_.SelectFieldAtCaret(); }

// ======================================================= "Magazyn"

QWidget* Opcje::BuildMagazyn() {
  QWidget* page = Dane[6];
  auto* numer = new QGroupBox(QStringLiteral("Numer"), page);
  numer->setGeometry(0, 0, 437, 150);
  // The position in this list is the document kind used for MagazynNr, and Form_Load and Entries
  // pair it with the same position of the stored counters. Changing the order of the captions
  // alone would put numbers under the wrong names.
  const char* const captions[] = {
      "Ostatni dok. WZ (wydanie na zewnątrz):", "Ostatni dok. PZ (przychód z zewnątrz):",
      "Ostatni dok. ZZ (zwrot zewnętrzny):", "Ostatni dok. RW (rozchód wewnętrzny):",
      "Ostatni dok. KR (korekta):"};
  for (int kind = 0; kind < 5; ++kind) {
    Caption(numer, QString::fromUtf8(captions[kind]), 8, 20 + 24 * kind, 258);
    // Rows are 24 pixels apart: kind 2 sits at 20 + 48 = 68. The limit here is 50 characters
    // instead of the usual 255.
    MagazynNr[size_t(kind)] = CounterEntry(numer, QStringLiteral("MagazynNr%1").arg(kind),
                                           QString::fromUtf8(captions[kind]), 270, 20 + 24 * kind, 150, 50);
  }
  auto* options = new QGroupBox(QStringLiteral("Opcje"), page);
  options->setGeometry(0, 160, 437, 200);
  MagazynZerowanie =
      Check(options, QStringLiteral("MagazynZerowanie"),
            QStringLiteral("Zerowanie numeru dokumentów magazynu po wyznaczonym okresie czasu"), 8, 20, 420);
  opis35 = Caption(options, QStringLiteral("Okres czasu, po którym numer dokumentów ma być zerowany:"), 8, 44,
                   420);
  MagazynZerowanieOkres = List(options, QStringLiteral("MagazynZerowanieOkres"), kPeriods, 270, 66, 150);
  Caption(options, QStringLiteral("Forma numeru:"), 8, 98, 250);
  Magazyn_FormaNumeru = PatternList(options, QStringLiteral("Magazyn_FormaNumeru"), 270, 98, 150, 50);
  Caption(options, QStringLiteral("Przykład:"), 8, 122, 250);
  Magazyn_FormaNumeru_Prev = Example(options, QStringLiteral("Magazyn_FormaNumeru_Prev"), 270, 122, 150);
  Caption(options, QStringLiteral("Dokumenty magazynowe wystawiane wg. cen:"), 8, 154, 258);
  MagazynWgCen = List(options, QStringLiteral("MagazynWgCen"),
                      {QStringLiteral("netto"), QStringLiteral("brutto")}, 270, 154, 150);
  connect(Magazyn_FormaNumeru, &QComboBox::editTextChanged, this, [this] { MagazynExample(); });
  connect(MagazynZerowanie, &QCheckBox::toggled, this,
          [this] { ZeroingRule(MagazynZerowanie, MagazynZerowanieOkres, opis35); });
  return page;
}

// Uses a fixed "1" and not one of the five counters that share this pattern, so editing a counter
// needs no refresh here.
void Opcje::MagazynExample() {
  Magazyn_FormaNumeru_Prev->setText(
      opcje::NumberPatternExample(Magazyn_FormaNumeru->currentText(), QStringLiteral("1")));
}

// ======================================================= "Zlecenia / zestawienia"

QWidget* Opcje::BuildZlecenia() {
  QWidget* page = Dane[8];
  const char* const captions[] = {
      "Numer ostatniego zlecenia:", "Numer ostatniego zestawienia:", "Numer ostatniego zamówienia:"};
  // Position 0 is the order, 1 the statement and 2 the "zamówienie", in the same order as the
  // three values in Form_Load and Entries. ZleceniaExample reads number 0.
  for (int i = 0; i < 3; ++i) {
    Caption(page, QString::fromUtf8(captions[i]), 0, 24 * i, 258);
    ZleceniaNumer[size_t(i)] = CounterEntry(page, QStringLiteral("ZleceniaNumer%1").arg(i),
                                            QString::fromUtf8(captions[i]), 270, 24 * i, 150);
  }
  ZleceniaZerowanie = Check(page, QStringLiteral("ZleceniaZerowanie"),
                            QStringLiteral("Zerowanie numeru po wyznaczonym okresie czasu"), 0, 80, 420);
  opis50 = Caption(page, QStringLiteral("Okres czasu, po którym numer ma być zerowany:"), 0, 104, 420);
  ZleceniaZerowanieList = List(page, QStringLiteral("ZleceniaZerowanieList"), kPeriods, 270, 126, 150);
  Caption(page, QStringLiteral("Forma numeru:"), 0, 158, 250);
  ZleceniaForma = PatternList(page, QStringLiteral("ZleceniaForma"), 270, 158, 150, kColumnWidth);
  Caption(page, QStringLiteral("Przykład:"), 0, 182, 250);
  ZleceniaFormaEx = Example(page, QStringLiteral("ZleceniaFormaEx"), 270, 182, 150);
  Caption(page, QStringLiteral("Warunki zlecenia:"), 0, 212, 250);
  ZleceniaWarunki = new QPlainTextEdit(page);
  ZleceniaWarunki->setObjectName(QStringLiteral("ZleceniaWarunki"));
  ZleceniaWarunki->setTabChangesFocus(true);
  ZleceniaWarunki->setLineWrapMode(QPlainTextEdit::NoWrap);
  ZleceniaWarunki->setGeometry(0, 234, 437, 188);
  HandOverDefault(ZleceniaWarunki);
  // The example follows the pattern only: a new last number shows when the
  // pattern is next changed.
  connect(ZleceniaForma, &QComboBox::editTextChanged, this, [this] { ZleceniaExample(); });
  connect(ZleceniaZerowanie, &QCheckBox::toggled, this,
          [this] { ZeroingRule(ZleceniaZerowanie, ZleceniaZerowanieList, opis50); });
  return page;
}

void Opcje::ZleceniaExample() {
  ZleceniaFormaEx->setText(
      opcje::NumberPatternExample(ZleceniaForma->currentText(), ZleceniaNumer[0]->text()));
}

// ======================================================= "Konta / waluta"

QWidget* Opcje::BuildKonta() {
  QWidget* page = Dane[7];
  auto* konta = new QGroupBox(QStringLiteral("Konta bankowe"), page);
  konta->setGeometry(0, 0, 437, 290);
  KontaList = new QTreeWidget(konta);
  KontaList->setObjectName(QStringLiteral("KontaList"));
  KontaList->setRootIsDecorated(false);
  KontaList->setHeaderLabels({QStringLiteral("nazwa"), QStringLiteral("numer"), QStringLiteral("bic")});
  KontaList->setGeometry(8, 20, 421, 224);
  KontaList->setColumnWidth(0, 421 * 9 / 10);
  // Number and BIC live in hidden columns, so a list row carries the whole account:
  // KontaEdit_Click reads the three texts from it and Entries builds the saved accounts from it.
  KontaList->setColumnHidden(1, true);
  KontaList->setColumnHidden(2, true);
  const char* const captions[] = {"Nazwa banku:", "Numer konta bankowego:", "BIC (SWIFT):"};
  // The entries lie over the lower part of the list, from 162 down, while the full list reaches
  // 244. KontaBrowsing shortens the list before they show: 20 + 136 = 156.
  for (int i = 0; i < 3; ++i) {
    kontaOpis[size_t(i)] = Caption(konta, QString::fromUtf8(captions[i]), 8, 162 + 24 * i, 150);
    kontaTxt[size_t(i)] = Entry(konta, QStringLiteral("kontaTxt%1").arg(i), 160, 162 + 24 * i, 269);
  }
  auto button = [konta](const QString& name, const QString& caption, int x) {
    auto* b = new BlueCommand(caption, konta);
    b->setObjectName(name);
    b->setGeometry(x, 256, 81, 23);
    return b;
  };
  KontaAdd = button(QStringLiteral("KontaAdd"), QStringLiteral("Dodaj"), 8);
  KontaEdit = button(QStringLiteral("KontaEdit"), QStringLiteral("Edytuj"), 96);
  KontaDel = button(QStringLiteral("KontaDel"), QStringLiteral("Usuń"), 184);
  // "Zapisz" and "Anuluj" share the places of "Dodaj" and "Edytuj"; KontaBrowsing shows one set
  // and hides the other.
  KontaSave = button(QStringLiteral("KontaSave"), QStringLiteral("Zapisz"), 8);
  KontaCancel = button(QStringLiteral("KontaCancel"), QStringLiteral("Anuluj"), 96);

  auto* waluta = new QGroupBox(QStringLiteral("Waluta"), page);
  waluta->setGeometry(0, 296, 437, 125);
  Dokladnosc = Check(waluta, QStringLiteral("Dokladnosc"),
                     QStringLiteral("Dokładność do 3 miejsc po przecinku (w programie):"), 8, 18, 420);
  Dokladnosc_Faktura =
      Check(waluta, QStringLiteral("Dokladnosc_Faktura"),
            QStringLiteral("Dokładność do 3 miejsc po przecinku (na fakturze):"), 8, 42, 420);
  chWalutaAuto = Check(waluta, QStringLiteral("chWalutaAuto"),
                       QStringLiteral("Pobieraj z Internetu kursy walut przy starcie programu"), 8, 66, 420);
  chWalutaCalc =
      Check(waluta, QStringLiteral("chWalutaCalc"),
            QStringLiteral("Pokazuj przeliczenie na złotówki na fakturach walutowych"), 8, 90, 420);

  connect(KontaAdd, &BlueCommand::Click, this, Guarded(this, &Opcje::KontaAdd_Click));
  connect(KontaEdit, &BlueCommand::Click, this, Guarded(this, &Opcje::KontaEdit_Click));
  connect(KontaDel, &BlueCommand::Click, this, Guarded(this, &Opcje::KontaDel_Click));
  connect(KontaSave, &BlueCommand::Click, this, Guarded(this, &Opcje::KontaSave_Click));
  connect(KontaCancel, &BlueCommand::Click, this, Guarded(this, &Opcje::KontaCancel_Click));
  connect(KontaList, &QTreeWidget::itemDoubleClicked, this, Guarded(this, &Opcje::KontaEdit_Click));
  return page;
}

// Switches the page between two states: true shows the full list with its add, edit and delete
// buttons, false the three entries with save and cancel. The list is disabled during editing, so
// the user cannot move the current row that KontaSave_Click will write to.
void Opcje::KontaBrowsing(bool browsing) {
  KontaList->setEnabled(browsing);
  // The browsing height follows from the button's place: 256 - 32 = 224, the height the list was
  // built with.
  KontaList->setFixedHeight(browsing ? KontaAdd->y() - 32 : 136);
  for (BlueCommand* b : {KontaAdd, KontaEdit, KontaDel}) b->setVisible(browsing);
  for (BlueCommand* b : {KontaSave, KontaCancel}) b->setVisible(!browsing);
  for (int i = 0; i < 3; ++i) {
    kontaTxt[size_t(i)]->setVisible(!browsing);
    kontaOpis[size_t(i)]->setVisible(!browsing);
  }
  // The default mark moves with the state: while an account is edited it sits on the account's
  // "Zapisz", and the dialog's own button loses it.
  KontaSave->SetDisplayAsDefault(!browsing);
  SetSaveDefault(browsing);
}

// The first row counts as the main account. Its bank name, column 0, goes to the box on the first
// page, from where Entries takes it as the bank.
void Opcje::MainAccountFromList() {
  if (KontaList->topLevelItemCount() > 0) poleTxt[9]->setText(KontaList->topLevelItem(0)->text(0));
}

// Opens the current row for editing and does nothing without one. KontaBrowsing comes first, so
// that the entries are visible when they receive the text and the focus.
void Opcje::KontaEdit_Click() {
  QTreeWidgetItem* item = KontaList->currentItem();
  if (!item) return;
  KontaBrowsing(false);
  for (int i = 0; i < 3; ++i) kontaTxt[size_t(i)]->setText(item->text(i));
  kontaTxt[0]->setFocus();
  kontaTxt[0]->selectAll();
}

// Puts the new row into the list at once and then edits it like an existing one. It carries no row
// id, so Entries reads 0 from it, the mark of a new account.
void Opcje::KontaAdd_Click() {
  auto* item = new QTreeWidgetItem(KontaList, {QStringLiteral("Nowe konto"), QString(), QString()});
  if (Panel* panel = Panel::Instance()) item->setIcon(0, panel->ImageList1.Picture(10));
  KontaList->setCurrentItem(item);
  KontaEdit_Click();
}

void Opcje::KontaSave_Click() {
  // Bank name and number are required, the BIC may stay empty. On refusal the entries stay open
  // with what was typed.
  if (kontaTxt[1]->text().isEmpty() || kontaTxt[0]->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Nie podano prawidłowych danych konta"), vb::vbExclamation);
    return;
  }
  // The texts change but the row id in the item data stays, so the save still knows which stored
  // account this is.
  if (QTreeWidgetItem* item = KontaList->currentItem()) {
    for (int i = 0; i < 3; ++i) item->setText(i, kontaTxt[size_t(i)]->text());
  }
  KontaBrowsing(true);
  // Nothing is stored yet: the flag goes into the request when the whole dialog is saved, and
  // closing with "Anuluj" drops the change.
  AccountsChanged = true;
  MainAccountFromList();
}

void Opcje::KontaCancel_Click() { KontaBrowsing(true); }

void Opcje::KontaDel_Click() {
  QTreeWidgetItem* item = KontaList->currentItem();
  if (!item) return;
  // Deleting the item takes it out of the tree together with its row id, so Entries no longer
  // lists the account. The next row may now be first, hence the refresh of the main account below.
  delete item;
  AccountsChanged = true;
  MainAccountFromList();
}

// ======================================================= load and save

void Opcje::Form_Load() {
  for (const char* type : {"TextBox", "MaskEdBox", "ListBox"})
    SetFlatBorders(this, QString::fromLatin1(type));
  SetFlatBorder(treeKat);
  SetFlatBorder(KontaList);
  FlatCombos(this);
  CurrentPage = 0;
  AccountsChanged = false;
  KontaBrowsing(true);

  // Without an open database loaded_ keeps its initial values and the dialog still opens;
  // ButtonSave_Click then ends before storing.
  if (CurrentDatabase && CurrentDatabase->IsOpen()) loaded_ = opcje::LoadOpcje(*CurrentDatabase);
  const opcje::OpcjeData& d = loaded_;
  filling_ = true;
  // The texts have to be in place before Load, because the editor works on them.
  FakAddTexts = d.fakAddTexts;
  fakAdd_.Load();
  fRaport_BezWplat->setChecked(d.rejestrBezwplat == QLatin1String("1"));

  // ToBox prepares a stored text for a multi-line box and FromBox turns it back in Entries; such
  // texts have to pass through both.
  poleTxt0->setPlainText(blocktext::ToBox(d.nazwa));
  // Box 9 is left out here because MainAccountFromList fills it once the account list is loaded.
  const std::pair<int, const QString*> fields[] = {
      {1, &d.ul},  {2, &d.miejscowosc}, {12, &d.miejsceWystawiania},
      {3, &d.tel}, {4, &d.fax},         {5, &d.kom},
      {6, &d.nip}, {7, &d.regon},       {10, &d.email},
      {11, &d.www}};
  for (const auto& [index, value] : fields) poleTxt[size_t(index)]->setText(*value);
  // A complete code such as 00-950 goes into the masked box; any other stored text, such as "950",
  // leaves it empty instead of being squeezed into the mask.
  static const QRegularExpression code(QStringLiteral("^\\d\\d-\\d\\d\\d$"));
  poleKod0->setText(code.match(d.kod).hasMatch() ? d.kod : QString());
  fSposobSumowania->setCurrentIndex(opcje::SumowanieIndex(d.fakturyWedlug));
  ShowPattern(FakturyNumerList, d.fakturyNumerWzor);
  PasswordOnOff->setChecked(d.passExist);
  // Both boxes get the same mark, so they agree with each other. PasswordEdited, false until
  // someone types, goes along with the save and tells this mark from a real entry.
  Password01->setText(d.passStored ? kPasswordPlaceholder : QString());
  Password02->setText(Password01->text());
  PasswordEdited = false;
  chWalutaAuto->setChecked(d.kursyAuto);
  Dokladnosc->setChecked(d.dokladnosc);
  Dokladnosc_Faktura->setChecked(d.doklFak);
  Check1->setChecked(d.pieczatka);

  ZleceniaWarunki->setPlainText(blocktext::ToBox(d.warunki));

  ProformaNumerNow->setText(d.proformaNumer);
  ZleceniaNumer[0]->setText(d.zleceniaNumer);
  ZleceniaNumer[1]->setText(d.zestawieniaNumer);
  ZleceniaNumer[2]->setText(d.zamowieniaNumer);
  ZleceniaZerowanie->setChecked(d.zleceniaZerowanie.trimmed() == QLatin1String("1"));
  poleTxt8->setPlainText(blocktext::ToBox(d.fakturyAdd));
  MagazynWgCen->setCurrentIndex(StoredIndex(d.magazynCeny, 2));
  // With the switch and the period both stored as "1", setChecked above has run ZeroingRule and
  // chosen "Co miesiąc"; this line then sets "Co rok". With the switch off the stored period is
  // not read, and ZeroingRule below falls back to "Co miesiąc".
  if (ZleceniaZerowanie->isChecked())
    ZleceniaZerowanieList->setCurrentIndex(PeriodIndex(d.zleceniaZerowanieOkres));
  ShowPattern(ZleceniaForma, d.zleceniaFormat);
  fWyborTab->setCurrentIndex(StoredIndex(d.fakturyOpentab, 2));
  fAutoChanges->setChecked(d.fakturyAutochanges.trimmed() == QLatin1String("1"));
  chWalutaCalc->setChecked(d.walutaCalc.trimmed() == QLatin1String("1"));
  ZeroingRule(ZleceniaZerowanie, ZleceniaZerowanieList, opis50);

  // A kind without a stored counter shows an empty box; Entries looks at the loaded value again to
  // tell it from a stored empty one.
  for (int kind = 0; kind < 5; ++kind)
    MagazynNr[size_t(kind)]->setText(d.magazynNr[size_t(kind)].value_or(QString()));
  MagazynZerowanie->setChecked(d.magazynZerowanie);
  if (d.magazynZerowanie) MagazynZerowanieOkres->setCurrentIndex(PeriodIndex(d.magazynZerowanieOkres));
  ShowPattern(Magazyn_FormaNumeru, d.magazynForma);
  // Without the invoice options row the two counters stay empty and the zeroing switch stays off.
  if (d.fakturyOpcjeRow) {
    FakturyNumerNow->setText(d.fakturyNumer);
    KorektyNumerNow->setText(d.korektaNumer);
    FakturyNumerZerowanie->setChecked(d.fakturyZerowanie);
    if (d.fakturyZerowanie)
      FakturyNumerZerowanieTermin->setCurrentIndex(PeriodIndex(d.fakturyZerowanieOkres));
  }
  const QPixmap icon = Panel::Instance() ? Panel::Instance()->ImageList1.Picture(10) : QPixmap();
  for (const opcje::Konto& konto : d.konta) {
    auto* item = new QTreeWidgetItem(KontaList, {konto.bank, konto.numer, konto.bic});
    // The row id ties the list row to its stored account; without it the account would count as
    // new when saved.
    item->setData(0, kKontoRow, konto.rowid);
    item->setIcon(0, icon);
  }
  // Comes after the loop, because it reads the first row of the filled list.
  MainAccountFromList();
  filling_ = false;
  LoadPages2(d);

  // Loading the switch sent no clicked signal, so the password entries are enabled or greyed here.
  PasswordOnOff_Click();
  // A switch loaded as off sends no toggled signal, as it was off before. These calls apply the
  // rule in that case too: the list is greyed and gets a period.
  ZeroingRule(MagazynZerowanie, MagazynZerowanieOkres, opis35);
  ZeroingRule(FakturyNumerZerowanie, FakturyNumerZerowanieTermin, opis19);
  // An empty stored pattern changes no text and sends no signal, so the examples are worked out
  // here whatever was loaded.
  FakturyExample();
  MagazynExample();
  ZleceniaExample();

  QTreeWidgetItem* first = treeKat->topLevelItem(0);
  // Selecting a node that is already current sends no signal; the direct call after it makes sure
  // that the page and the header are set.
  treeKat->setCurrentItem(first);
  treeKat_NodeClick(first);
}

opcje::OpcjeData Opcje::Entries() const {
  // Starting from a copy of loaded_ carries along what has no box, such as the state read from the
  // database that the save compares with.
  opcje::OpcjeData d = loaded_;
  d.nazwa = blocktext::FromBox(poleTxt0->toPlainText());
  d.ul = poleTxt[1]->text();
  d.miejscowosc = poleTxt[2]->text();
  d.miejsceWystawiania = poleTxt[12]->text();
  d.tel = poleTxt[3]->text();
  d.fax = poleTxt[4]->text();
  d.kom = poleTxt[5]->text();
  d.nip = poleTxt[6]->text();
  d.regon = poleTxt[7]->text();
  d.email = poleTxt[10]->text();
  d.www = poleTxt[11]->text();
  // An untouched mask gives its hyphen alone: nothing was typed.
  const QString kod = poleKod0->text();
  // One digit is enough for the text to count as typed: "-" becomes empty, while "12-3" goes on as
  // it is.
  d.kod = kod.contains(QRegularExpression(QStringLiteral("\\d"))) ? kod : QString();
  d.bank = poleTxt[9]->text();
  d.passExist = PasswordOnOff->isChecked();
  d.dokladnosc = Dokladnosc->isChecked();
  d.doklFak = Dokladnosc_Faktura->isChecked();
  d.kursyAuto = chWalutaAuto->isChecked();
  d.pieczatka = Check1->isChecked();
  d.fakturyNumerWzor = FakturyNumerList->currentText();

  // Choices in lists are saved as their position in text form, so the order of the entries in the
  // Build methods is part of the stored format.
  d.fakturyWedlug = QString::number(fSposobSumowania->currentIndex());
  d.rejestrBezwplat = fRaport_BezWplat->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  d.fakAddTexts = FakAddTexts;

  d.proformaNumer = CounterText(ProformaNumerNow);
  d.fakturyAdd = blocktext::FromBox(poleTxt8->toPlainText());
  d.fakturyOpentab = QString::number(fWyborTab->currentIndex());
  d.fakturyAutochanges = fAutoChanges->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  d.walutaCalc = chWalutaCalc->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  d.magazynCeny = QString::number(MagazynWgCen->currentIndex());
  d.zleceniaNumer = CounterText(ZleceniaNumer[0]);
  d.zestawieniaNumer = CounterText(ZleceniaNumer[1]);
  d.zamowieniaNumer = CounterText(ZleceniaNumer[2]);
  d.zleceniaZerowanie = ZleceniaZerowanie->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  d.zleceniaZerowanieOkres = QString::number(ZleceniaZerowanieList->currentIndex());
  d.zleceniaFormat = ZleceniaForma->currentText();

  d.fakturyNumer = CounterText(FakturyNumerNow);
  d.korektaNumer = CounterText(KorektyNumerNow);
  d.fakturyZerowanie = FakturyNumerZerowanie->isChecked();
  d.fakturyZerowanieOkres = QString::number(FakturyNumerZerowanieTermin->currentIndex());

  for (int kind = 0; kind < 5; ++kind) {
    // A kind that had no stored counter stays without one; the others take the number from their
    // box.
    if (d.magazynNr[size_t(kind)]) d.magazynNr[size_t(kind)] = CounterText(MagazynNr[size_t(kind)]);
  }
  d.magazynZerowanie = MagazynZerowanie->isChecked();
  d.magazynZerowanieOkres = QString::number(MagazynZerowanieOkres->currentIndex());
  d.magazynForma = Magazyn_FormaNumeru->currentText();

  // Rebuilt from scratch in the order of the list, so deleted accounts drop out and the first row
  // stays the main account. For a new row the item data is empty and toLongLong gives 0.
  d.konta.clear();
  for (int i = 0; i < KontaList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = KontaList->topLevelItem(i);
    d.konta.append({item->text(0), item->text(1), item->text(2), item->data(0, kKontoRow).toLongLong()});
  }
  d.warunki = blocktext::FromBox(ZleceniaWarunki->toPlainText());
  EntriesPages2(d);
  return d;
}

// Looks for the first counter box with unreadable content, brings it into view and returns false,
// which stops the save. It returns true when every box is empty or holds a number that can be
// read. The number of the box's page is found by testing which panel contains it.
bool Opcje::TakeCounters() {
  // Eleven boxes: three for invoices, three for orders and five for the warehouse. A box missing
  // from this list would reach CounterText unchecked.
  std::vector<NumberBox*> boxes{FakturyNumerNow, KorektyNumerNow, ProformaNumerNow};
  boxes.insert(boxes.end(), ZleceniaNumer.begin(), ZleceniaNumer.end());
  boxes.insert(boxes.end(), MagazynNr.begin(), MagazynNr.end());
  for (NumberBox* box : boxes) {
    // An empty box keeps what an empty one has always stored.
    if (box->IsEmpty() || box->Reading().Ok()) continue;
    // The box's page and tab first, so that the focus can go back to it.
    for (int page = 0; page < int(Dane.size()); ++page) {
      if (!Dane[size_t(page)]->isAncestorOf(box)) continue;
      // Finds the tree node of that page by comparing panel numbers and selects it, so the tree,
      // the header and the visible panel stay in step.
      for (QTreeWidgetItemIterator it(treeKat); *it; ++it)
        if (PageIndex((*it)->data(0, Qt::UserRole).toString()) == page) {
          treeKat->setCurrentItem(*it);
          treeKat_NodeClick(*it);
          break;
        }
    }
    // QTabWidget keeps its pages in an inner stack, so a tab page's grandparent is the tab widget.
    // Climbing from the box, the loop finds each such level and turns to the right tab: for
    // FakturyNumerNow it meets the page "Numery" and selects tab 0 of SSTab2. Levels that are no
    // tab page are passed over.
    for (QWidget* w = box; w && w != this; w = w->parentWidget())
      if (auto* tabs =
              qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
        if (const int tab = tabs->indexOf(w); tab >= 0) tabs->setCurrentIndex(tab);
    box->Take();
    return false;
  }
  return true;
}

void Opcje::ButtonSave_Click() {
  // Has to come before Entries, which takes unreadable counter text over as it stands.
  if (!TakeCounters()) return;
  const opcje::OpcjeData d = Entries();
  // An empty answer means that the entries are valid; otherwise it is the message to show, and the
  // dialog stays open with nothing stored. The two password texts are passed separately, so that
  // they can be compared.
  const QString invalid =
      opcje::ValidateOpcje(d, PasswordOnOff->isChecked(), Password01->text(), Password02->text());
  if (!invalid.isEmpty()) {
    vb::MsgBox(invalid, vb::vbExclamation);
    return;
  }
  opcje::SaveRequest request;
  request.sumowanie = fSposobSumowania->currentIndex();
  // The current option in the cache goes before the value read when the dialog opened, which
  // serves when there is no cache.
  const QString stored =
      AppOptions ? AppOptions->GetOption(QStringLiteral("faktury_wedlug")) : loaded_.fakturyWedlug;
  // Asked just when the summation mode differs from the stored one. "Tak" saves and recalculates,
  // "Nie" saves the new mode without recalculating, and "Anuluj" returns to the dialog before
  // anything is written.
  if (opcje::StoredSumowanie(stored) != request.sumowanie) {
    const int answer = vb::MsgBox(opcje::RecalcQuestion(), vb::vbQuestion | vb::vbYesNoCancel);
    if (answer == vb::vbCancel) return;
    request.recalc = answer == vb::vbYes;
  }
  // The password text may still be the placeholder, so it means something solely together with
  // this flag.
  request.passwordEdited = PasswordEdited;
  request.password = Password01->text();
  request.accountsChanged = AccountsChanged;
  request.columnsChanged = ColumnsChanged;
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  {
    // The pages hear of the save once the options saved are in force: the
    // debtors page sums the invoices' lines by the summation mode and every
    // page writes amounts in the firm's format, both read from the cache
    // that AfterCommit fills, not from the file.
    ChangeHints hints;
    try {
      opcje::SaveOpcje(*CurrentDatabase, d, request);
    } catch (const opcje::FileError& e) {
      // The file may fail after the commit: a next "Zapisz" then compares
      // with what this one stored, the accounts it added known by their rows.
      const bool committed = d.odczyt != loaded_.odczyt;
      // Entries copied odczyt from loaded_, so a difference shows that the save had put a newer
      // read state there. The comparison above must therefore stay before this assignment, which
      // would make the two equal.
      loaded_.odczyt = d.odczyt;
      loaded_.firmaOdczyt = d.firmaOdczyt;
      // Entries listed the accounts in list order, so position i means the same account on both
      // sides. A new account that had 0 gets its stored row here, and a second "Zapisz" does not
      // take it for new again.
      if (committed && request.accountsChanged)
        for (int i = 0; i < KontaList->topLevelItemCount() && i < d.odczyt->konta.size(); ++i)
          KontaList->topLevelItem(i)->setData(0, kKontoRow, d.odczyt->konta[i].rowid);
      vb::MsgBox(e.Message(), vb::vbCritical);
      return;
    } catch (const db::Error& e) {
      // A change made by someone else in the meantime is an expected case and gets a plain warning
      // with its own text; other database errors go to the general message. Either way the dialog
      // stays open with the entries kept.
      if (e.Number() == db::errChangedMeanwhile)
        vb::MsgBox(e.Description(), vb::vbExclamation);
      else
        ShowDatabaseError(e);
      return;
    }
    // Reached after a successful save, as both handlers above return.
    opcje::AfterCommit(d, request);
  }
  AfterSavePages2();
  if (ColumnsChanged)
    vb::MsgBox(QStringLiteral("Zmiany wyglądu kolumn będą widoczne po ponownym uruchomieniu programu."),
               vb::vbInformation);
  // The one place that closes the dialog as accepted; the earlier returns leave it open for
  // correction.
  accept();
}

void Opcje::ButtonClose_Click() { reject(); }

// ======================================================= openers

void ShowOpcjeDialog(QWidget* owner) {
  // Without an owner the program's usual dialog parent is taken. The dialog is a local object, so
  // it is gone once the modal call returns, and the next opening reads the settings afresh.
  Opcje dialog(owner ? owner : dialogs::DialogParent());
  ShowModal(dialog);
}

// Fills the hooks through which other parts open the settings and the wizard without knowing these
// classes, so it has to run before the hooks are used. The panel and the new firm's name are
// looked up when a hook is called, not here.
void InstallSettings() {
  PageHooks.ShowOpcje = [](Panel& panel) { ShowOpcjeDialog(&panel); };
  OpenSettingsDialog = [] { ShowOpcjeDialog(Panel::Instance()); };
  OpenFirstSettings = [] { ShowKreator(LoginNewFirmName(), Panel::Instance()); };
}
