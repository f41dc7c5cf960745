/*
 * Edits one contractor, with its contact persons and events, in a dialog of five tabs. After
 * construction it needs PrepareNew or GetInfo before it is shown: the first sets poleId to -1,
 * meaning not stored yet, the second to the id it read, and a successful save replaces it with the
 * stored id. The field boxes sit in poleTxt under the same numbers as the record's pole array, so
 * loading and saving are plain loops. Deleting a person takes effect at once and does not wait for
 * the Save button.
 */
#include "registers/kontrahenci.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/flexex.h"
#include "controls/shad.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelwidgets.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/dluznicy.h"
#include "registers/kontrahenci_events.h"
#include "registers/kontrahenci_kontakt.h"
#include "registers/registers_ui.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"

namespace {

const QString kBrakKontrahenta = QStringLiteral("Ten kontrahent nie istnieje już w bazie danych.");
// The grid's width as laid out in the editor, so that the text rows are
// measured at their real width before the window is first shown.
constexpr int kEventsGridWidth = 590;

// Picks the numbers built as multi-line boxes: the name, the notes, the correspondence name and
// the symbol. PoleText and SetPoleText look at the widget's class instead of asking here, but
// eventFilter and keyPressEvent list numbers of their own for the Enter key and must be kept in
// step with this set.
bool IsPlain(int n) { return n == 0 || n == 13 || n == 15 || n == 20; }

// Keeps a multi-line box within its column's length, line breaks counted as
// the two characters they are stored as.
void LimitPlainText(QPlainTextEdit* box, int max) {
  // Runs after every change, so typed, pasted and loaded text are cut alike. With max 5, "ab", a
  // line break and "cd" would be stored as 6 characters; the loop counts 1, 2, 4, 5 and stops
  // before the "d". A break that would pass the limit is dropped whole, so half of a CR LF pair is
  // never counted in.
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, max] {
    const QString text = box->toPlainText();
    if (text.size() + text.count(QLatin1Char('\n')) <= max) return;
    QString cut;
    int stored = 0;
    for (const QChar c : text) {
      const int size = c == QLatin1Char('\n') ? 2 : 1;
      if (stored + size > max) break;
      stored += size;
      cut += c;
    }
    // Setting the text would emit textChanged and run this handler again; the blocker holds back
    // the box's signals until the lambda ends. Replacing the text also sends the cursor to the
    // start, hence the move to the end, where typing can go on.
    const QSignalBlocker block(box);
    box->setPlainText(cut);
    box->moveCursor(QTextCursor::End);
  });
}

// The keys "add", "edit" and "del" are what tbKontakty_ButtonClick and tbEvents_ButtonClick
// compare with, so a key changed here has to change in both.
QToolBar* NewToolbar(QWidget* parent, const QString& name) {
  auto* bar = new QToolBar(parent);
  bar->setObjectName(name);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const QStyle* style = parent->style();
  dialogs::AddToolButton(bar, QStringLiteral("add"), QStringLiteral("Dodaj"),
                         style->standardIcon(QStyle::SP_FileDialogNewFolder));
  dialogs::AddToolButton(bar, QStringLiteral("edit"), QStringLiteral("Edytuj"),
                         style->standardIcon(QStyle::SP_FileDialogDetailedView));
  dialogs::AddToolButton(bar, QStringLiteral("del"), QStringLiteral("Usuń"),
                         style->standardIcon(QStyle::SP_TrashIcon));
  return bar;
}

}  // namespace

Kontrahenci::Kontrahenci(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Kontrahenci"));
  setWindowTitle(QStringLiteral("Kontrahent"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  // The boxes are made before the tabs, with the dialog as their parent for now; adding one to a
  // tab's layout hands it over to that page. The dialog is installed as event filter on each,
  // which is how their focus changes, Enter keys and double clicks reach eventFilter.
  for (int n = 0; n < kontrahenci::kPoleCount; ++n) {
    QWidget* box = nullptr;
    const int max = kontrahenci::PoleMaxLength(n);
    if (IsPlain(n)) {
      auto* plain = new QPlainTextEdit(this);
      plain->setTabChangesFocus(true);
      // The notes box is left free to fill its tab; the other multi-line boxes are held at 40
      // pixels and show no scroll bar.
      if (n != 13) {
        plain->setFixedHeight(40);
        plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      }
      // A limit of 0 or less leaves a multi-line box without one.
      if (max > 0) LimitPlainText(plain, max);
      box = plain;
    } else {
      auto* line = new QLineEdit(this);
      line->setMaxLength(max);
      box = line;
    }
    box->setObjectName(QStringLiteral("poleTxt%1").arg(n));
    box->installEventFilter(this);
    poleTxt[size_t(n)] = box;
  }
  poleTxt[11]->setToolTip(QStringLiteral("Kliknij dwa razy, aby uruchomić"));
  poleTxt[12]->setToolTip(QStringLiteral("Kliknij dwa razy, aby uruchomić"));
  poleData = new QDateTimeEdit(this);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("d MMMM yyyy, HH:mm"));
  poleData->setCalendarPopup(true);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  auto label = [](const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); };
  auto separator = [](QWidget* parent) { return new Shad(parent); };

  // "Ogólne"
  auto* ogolne = new QWidget;
  auto* g = new QGridLayout(ogolne);
  g->addWidget(label("Nazwisko lub nazwa firmy:", ogolne), 0, 0, Qt::AlignTop);
  g->addWidget(poleTxt[0], 0, 1, 1, 2);
  g->addWidget(label("Symbol:", ogolne), 0, 3, Qt::AlignTop);
  g->addWidget(poleTxt[20], 0, 4);
  g->addWidget(label("Ulica:", ogolne), 1, 0);
  g->addWidget(poleTxt[1], 1, 1, 1, 4);
  g->addWidget(label("Kod, miejscowość:", ogolne), 2, 0);
  g->addWidget(poleTxt[19], 2, 1);
  g->addWidget(poleTxt[2], 2, 2, 1, 3);
  g->addWidget(label("NIP:", ogolne), 3, 0);
  g->addWidget(poleTxt[6], 3, 1, 1, 2);
  g->addWidget(separator(ogolne), 4, 0, 1, 5);
  g->addWidget(label("Telefon:", ogolne), 5, 0);
  g->addWidget(poleTxt[3], 5, 1, 1, 2);
  g->addWidget(label("Faks:", ogolne), 6, 0);
  g->addWidget(poleTxt[4], 6, 1, 1, 2);
  g->addWidget(label("Telefon komórkowy:", ogolne), 7, 0);
  g->addWidget(poleTxt[5], 7, 1, 1, 2);
  g->addWidget(separator(ogolne), 8, 0, 1, 5);
  g->addWidget(label("Adres e-mail:", ogolne), 9, 0);
  g->addWidget(poleTxt[11], 9, 1, 1, 4);
  g->addWidget(label("Adres strony WWW:", ogolne), 10, 0);
  g->addWidget(poleTxt[12], 10, 1, 1, 4);
  g->setRowStretch(11, 1);
  poleTxt[19]->setFixedWidth(70);
  poleTxt[20]->setFixedWidth(110);
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));

  // "Szczegóły"
  auto* szczegoly = new QWidget;
  auto* s = new QGridLayout(szczegoly);
  s->addWidget(label("Numer konta bankowego:", szczegoly), 0, 0);
  s->addWidget(poleTxt[9], 0, 1);
  s->addWidget(label("Nazwa banku:", szczegoly), 1, 0);
  s->addWidget(poleTxt[10], 1, 1);
  s->addWidget(label("BIC (SWIFT):", szczegoly), 2, 0);
  s->addWidget(poleTxt[14], 2, 1);
  s->addWidget(separator(szczegoly), 3, 0, 1, 2);
  s->addWidget(label("REGON:", szczegoly), 4, 0);
  s->addWidget(poleTxt[7], 4, 1);
  s->addWidget(label("PESEL:", szczegoly), 5, 0);
  s->addWidget(poleTxt[8], 5, 1);
  s->addWidget(separator(szczegoly), 6, 0, 1, 2);
  auto* osobyLabel =
      label("Osoby do kontaktu lub upoważnione do odbierania/wystawiania dokumentów:", szczegoly);
  osobyLabel->setWordWrap(true);
  s->addWidget(osobyLabel, 7, 0, 1, 2);
  Kontakt_Lista = new ListView(szczegoly);
  Kontakt_Lista->setObjectName(QStringLiteral("Kontakt_Lista"));
  Kontakt_Lista->AddColumn(QStringLiteral("nazwisko"), QStringLiteral("Nazwisko"), 4000);
  Kontakt_Lista->AddColumn(QStringLiteral("stanowisko"), QStringLiteral("Stanowisko"), 1700);
  Kontakt_Lista->setMinimumHeight(110);
  s->addWidget(Kontakt_Lista, 8, 0, 1, 2);
  tbKontakty = NewToolbar(szczegoly, QStringLiteral("tbKontakty"));
  s->addWidget(tbKontakty, 9, 0, 1, 2);
  SSTab1->addTab(szczegoly, QStringLiteral("Szczegóły"));

  // "Notatki"
  auto* notatki = new QWidget;
  auto* n = new QVBoxLayout(notatki);
  n->addWidget(label("Notatki:", notatki));
  static_cast<QPlainTextEdit*>(poleTxt[13])->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  n->addWidget(poleTxt[13]);
  SSTab1->addTab(notatki, QStringLiteral("Notatki"));

  // "Zdarzenia"
  auto* zdarzenia = new QWidget;
  auto* z = new QVBoxLayout(zdarzenia);
  Events = new FlexEx(zdarzenia);
  Events->setObjectName(QStringLiteral("Events"));
  Events->SetCaption(QStringLiteral("Zdarzenia"));
  EventsGrid = Events->FlexObject();
  EventsGrid->setColumnCount(2);
  EventsGrid->setRowCount(0);
  EventsGrid->horizontalHeader()->hide();
  EventsGrid->verticalHeader()->hide();
  // Separator rows are 30 twips high, less than a line of text.
  EventsGrid->verticalHeader()->setMinimumSectionSize(1);
  EventsGrid->setShowGrid(false);
  EventsGrid->setWordWrap(true);
  EventsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EventsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  EventsGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  EventsGrid->setColumnWidth(0, kEventsPictureColumnWidth);
  // The same width that EventsEdit assumes while the grid is still hidden; if the two differed,
  // text rows measured during loading would not fit the grid once it is shown.
  Events->setMinimumSize(kEventsGridWidth, 300);
  // A bar that is always present keeps the usable width the same however many events there are, so
  // text wrapped for column 1 does not have to be measured again when the rows outgrow the view.
  EventsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EventsGrid->viewport()->installEventFilter(this);
  z->addWidget(Events, 1);
  tbEvents = NewToolbar(zdarzenia, QStringLiteral("tbEvents"));
  z->addWidget(tbEvents);
  SSTab1->addTab(zdarzenia, QStringLiteral("Zdarzenia"));

  // "Inne"
  auto* inne = new QWidget;
  auto* i = new QGridLayout(inne);
  i->addWidget(label("Data dodania:", inne), 0, 0);
  i->addWidget(poleData, 0, 1);
  i->addWidget(separator(inne), 1, 0, 1, 3);
  auto* adres = label("Adres do korespondencji:", inne);
  QFont underlined = adres->font();
  underlined.setUnderline(true);
  adres->setFont(underlined);
  i->addWidget(adres, 2, 0, 1, 2);
  KorespondencjaCopy = label("Kopiuj z danych kontrahenta", inne);
  KorespondencjaCopy->setObjectName(QStringLiteral("KorespondencjaCopy"));
  KorespondencjaCopy->setFont(underlined);
  KorespondencjaCopy->setStyleSheet(QStringLiteral("color: blue;"));
  KorespondencjaCopy->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the release of the mouse is caught in eventFilter and
  // passed on to KorespondencjaCopy_Click.
  KorespondencjaCopy->installEventFilter(this);
  i->addWidget(KorespondencjaCopy, 2, 2, Qt::AlignRight);
  i->addWidget(label("Nazwisko lub nazwa firmy:", inne), 3, 0, Qt::AlignTop);
  i->addWidget(poleTxt[15], 3, 1, 1, 2);
  i->addWidget(label("Ulica:", inne), 4, 0);
  i->addWidget(poleTxt[16], 4, 1, 1, 2);
  i->addWidget(label("Miejscowość:", inne), 5, 0);
  i->addWidget(poleTxt[17], 5, 1, 1, 2);
  i->addWidget(label("Kod pocztowy:", inne), 6, 0);
  i->addWidget(poleTxt[18], 6, 1, 1, 2);
  i->setRowStretch(7, 1);
  SSTab1->addTab(inne, QStringLiteral("Inne"));
  SSTab1->setMinimumSize(560, 400);

  LayOutEditorDialog(this, SSTab1, ButtonSave, ButtonClose);

  // Tab order: the boxes as the tabs list them.
  const int order[] = {0, 20, 1, 19, 2, 6, 3, 4, 5, 11, 12, 9, 10, 14, 7, 8, 13};
  QWidget* previous = nullptr;
  // Chains each box to the one before it. When the loop ends, previous is the notes box, the last
  // in the list, and the chain goes on from there with the date and the four correspondence boxes,
  // in the order of the last tab.
  for (int box : order) {
    if (previous) setTabOrder(previous, poleTxt[size_t(box)]);
    previous = poleTxt[size_t(box)];
  }
  setTabOrder(previous, poleData);
  setTabOrder(poleData, poleTxt[15]);
  setTabOrder(poleTxt[15], poleTxt[16]);
  setTabOrder(poleTxt[16], poleTxt[17]);
  setTabOrder(poleTxt[17], poleTxt[18]);

  connect(ButtonSave, &BlueCommand::Click, this, &Kontrahenci::ButtonSave_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Kontrahenci::ButtonClose_Click);
  connect(tbKontakty, &QToolBar::actionTriggered, this,
          [this](QAction* action) { tbKontakty_ButtonClick(dialogs::ToolButtonKey(action)); });
  connect(tbEvents, &QToolBar::actionTriggered, this,
          [this](QAction* action) { tbEvents_ButtonClick(dialogs::ToolButtonKey(action)); });
  connect(Kontakt_Lista, &ListView::ItemDblClick, this, [this] { Kontakt_Lista_DblClick(); });
  Kontakt_Lista->viewport()->installEventFilter(this);
  connect(EventsGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Events_Scroll(); });

  // Comes last because it styles widgets that have to exist by now: the boxes, the persons list
  // and the events grid.
  Form_Load();
  // Opened over the window it belongs to (the modal seam centres it there
  // and keeps it on that window's screen).
}

Kontrahenci::~Kontrahenci() = default;

void Kontrahenci::Form_Load() {
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  FlatListHeader(this, Kontakt_Lista);
  SetFlatBorder(Kontakt_Lista);
  SetFlatBorder(Events);
  ChangeTerminarz = false;
}

// Gives a field in the form it is stored in: the text box uses a single LF for a line break, the
// database CR LF. This is the length LimitPlainText counts, so what is returned here fits the
// column when the box has a limit.
QString Kontrahenci::PoleText(int n) const {
  QWidget* box = poleTxt[size_t(n)];
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  QString text = static_cast<QPlainTextEdit*>(box)->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

// The reverse of PoleText: CR LF pairs become the single LF the text box works with. Single-line
// boxes take the text unchanged.
void Kontrahenci::SetPoleText(int n, const QString& text) {
  QWidget* box = poleTxt[size_t(n)];
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    line->setText(text);
    return;
  }
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  static_cast<QPlainTextEdit*>(box)->setPlainText(plain);
}

// Sets up the dialog for a contractor still to be stored, to be filed in folder CatID. The text
// boxes are not cleared, so it expects a freshly built dialog.
void Kontrahenci::PrepareNew(qint64 CatID) {
  poleKat = CatID;
  poleId = -1;
  brakRekordu_ = false;
  EventsGrid->setRowCount(0);
  const QDateTime now = platform::Now();
  // Drops the seconds, which the date box does not display: 14:37:52 becomes 14:37:00.
  poleData->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())));
  // Hides "Zdarzenia", counted from 0 as the fourth tab: events are tied to a contractor's id, and
  // there is none yet.
  SSTab1->setTabVisible(3, false);
}

// Loads a stored contractor. Without an open database or without the record it shows no message
// but sets brakRekordu_, and SaveKontrahent then refuses to write; poleId is left as it was. The
// persons and events are read only once the record is there, since both queries use its id.
void Kontrahenci::GetInfo(qint64 id) {
  EventsGrid->setRowCount(0);
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) {
    brakRekordu_ = true;
    return;
  }
  std::optional<kontrahenci::KontrahentRecord> record;
  try {
    // The mark is taken before the record is read, so a write that falls between the two steps
    // comes after the mark. In the other order such a write would already be covered by the mark
    // although the boxes show the older values.
    read_ = recordmark::Take(*CurrentDatabase);
    record = kontrahenci::ReadKontrahent(*CurrentDatabase, id);
  } catch (const db::Error&) {
    // Each step of the load is on its own; without the record nothing follows.
  }
  if (!record) {
    brakRekordu_ = true;
    return;
  }
  brakRekordu_ = false;
  poleId = record->id;
  poleKat = record->kat;
  for (int n = 0; n < kontrahenci::kPoleCount; ++n) SetPoleText(n, record->pole[size_t(n)]);
  // A record without a valid date leaves the date box at the value it had.
  if (record->data.isValid()) poleData->setDateTime(record->data);
  // Persons and events each have their own try block, so a failure in one leaves the contractor's
  // fields usable and does not stop the other from loading.
  try {
    GetOsoby();
  } catch (const db::Error&) {
  }
  try {
    GetEvents();
  } catch (const db::Error&) {
  }
  CloseRecordset();
}

void Kontrahenci::GetOsoby() {
  Kontakt_Lista->Clear();
  Kontakt_Lista->BeginFill();
  for (const kontrahenci::OsobaRecord& osoba : kontrahenci::LoadOsobyFull(*CurrentDatabase, poleId)) {
    // The key "ID=" plus the id is the only link from a list row back to its person; the toolbar
    // code cuts off these three characters to get the id again. Add may give no row, and the
    // second column is then skipped.
    if (ListItem* row = Kontakt_Lista->Add(QStringLiteral("ID=%1").arg(osoba.id), osoba.nazwisko))
      row->SubItems(1).Text = osoba.stanowisko;
  }
  Kontakt_Lista->EndFill();
  // Rows are numbered from 1 here, so this selects the first person and the edit and delete
  // buttons have something to act on right away.
  if (Kontakt_Lista->Count() > 0) Kontakt_Lista->Item(1)->SetSelected(true);
}

void Kontrahenci::GetEvents() {
  for (const kontrahenci::EventRecord& e :
       kontrahenci::LoadEvents(*CurrentDatabase, QString::number(poleId))) {
    // A row of -1 tells EventsEdit to append a new block. It is reset for every event because
    // EventsEdit writes the row it used back into it.
    int i = -1;
    EventsEdit(i, e.data, e.tresc, int(e.img), e.id, e.rodzaj);
  }
}

// Checks, gathers and stores the fields; true means they are in the database. Each false has
// already been explained to the user, so callers just stop: ButtonSave_Click leaves the dialog
// open and tbKontakty_ButtonClick does not go on to the person dialog.
bool Kontrahenci::SaveKontrahent() {
  if (PoleText(0).isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać nazwisko/nazwę!"), vb::vbExclamation);
    SSTab1->setCurrentIndex(0);
    poleTxt[0]->setFocus();
    return false;
  }
  if (brakRekordu_) {
    vb::MsgBox(kBrakKontrahenta, vb::vbExclamation);
    return false;
  }
  kontrahenci::KontrahentRecord record;
  for (int n = 0; n < kontrahenci::kPoleCount; ++n) record.pole[size_t(n)] = PoleText(n);
  record.data = poleData->dateTime();
  // Two kinds of failure are kept apart: an exception is a database error or a conflicting change,
  // while an empty result after a call that went through means the contractor no longer exists.
  std::optional<qint64> saved;
  try {
    // Raised as a db::Error so that a closed database takes the same way out as any other failure,
    // through the catch below.
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    saved = kontrahenci::SaveKontrahent(*CurrentDatabase, poleId, poleKat, record,
                                        read_.ForSaveOf(poleId == -1, recordmark::DataTexts()));
  } catch (const db::Error& e) {
    // A change made meanwhile by someone else is no fault of the database, so its own text is
    // shown as a plain warning. The user's input stays in the boxes either way.
    if (e.Number() == db::errChangedMeanwhile)
      vb::MsgBox(e.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(e);
    return false;
  }
  if (!saved) {
    vb::MsgBox(kBrakKontrahenta, vb::vbExclamation);
    return false;
  }
  // The list the editor was opened from writes the row from the save's
  // notice (a new one as its selected row), as does every other list of
  // contractors, the start page and a debtor's window.
  poleId = *saved;
  // The editor's own write: what it holds now is what is stored.
  read_ = recordmark::Take(*CurrentDatabase);
  return true;
}

void Kontrahenci::ButtonSave_Click() {
  if (SaveKontrahent()) accept();
}

void Kontrahenci::ButtonClose_Click() { reject(); }

// Copies the name, street, town and postal code into the correspondence boxes, replacing what was
// there. The postal code goes from box 19 to 18, out of line with the other three pairs. Nothing
// is stored until the contractor is saved.
void Kontrahenci::KorespondencjaCopy_Click() {
  SetPoleText(15, PoleText(0));
  SetPoleText(16, PoleText(1));
  SetPoleText(17, PoleText(2));
  SetPoleText(18, PoleText(19));
  poleTxt[15]->setFocus();
}

// Only the e-mail box (11) and the web address box (12) open something; the e-mail text is first
// turned into a mailto address. The current text of the box is used, saved or not.
void Kontrahenci::poleTxt_DblClick(int index) {
  if (index != 11 && index != 12) return;
  const QString text = PoleText(index);
  if (text.isEmpty()) return;
  // The web address is outside data: ShellOpen opens only web and mail
  // addresses and the program's own files.
  ShellOpen(this, index == 11 ? kontrahenci::MailtoText(text) : text);
}

// ---------------------------------------------------------------- persons

void Kontrahenci::tbKontakty_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    // A person is stored with the contractor's id, so one can be added directly only when the
    // contractor already has it. An empty InPoleId marks the person as new.
    if (poleId != -1) {
      Kontrahenci_kontakt dialog(this);
      dialog.InPoleId.clear();
      dialog.InPoleKat = QString::number(poleId);
      dialog.Kontakt_Lista = Kontakt_Lista;
      ShowModal(dialog);
      return;
    }
    if (vb::MsgBox(
            QStringLiteral("Aby dodać osoby do kontaktu należy najpierw zapisać istniejącego kontrahenta. "
                           "Czy chcesz to zrobić?"),
            vb::vbYesNo) != vb::vbYes)
      return;
    // A successful save has replaced the -1 in poleId, so the second call takes the branch above
    // and opens the dialog; the recursion goes one level deep. After a failed save nothing more
    // happens.
    if (SaveKontrahent()) tbKontakty_ButtonClick(key);
  } else if (key == QLatin1String("edit")) {
    ListItem* row = Kontakt_Lista->SelectedItem();
    if (!row || !CurrentDatabase) return;
    std::optional<kontrahenci::OsobaRecord> osoba;
    // Only a starting value, since the variable has to exist outside the try block; a failed Take
    // leaves the method before it is used.
    recordmark::Mark read = recordmark::Mark(recordmark::New{});
    try {
      // As in GetInfo, the mark comes before the read. The person is read afresh because the list
      // holds only the name and position, not the telephone and e-mail.
      read = recordmark::Take(*CurrentDatabase);
      if (const std::optional<qint64> id = kontrahenci::IdFromText(row->Key.mid(3)))
        osoba = kontrahenci::ReadOsoba(*CurrentDatabase, *id);
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
      return;
    }
    // Covers both a key without a usable id and a person who is gone from the database; the edit
    // then ends without a message.
    if (!osoba) return;
    Kontrahenci_kontakt dialog(this);
    dialog.InPoleId = row->Key.mid(3);
    dialog.InPoleKat = QString::number(poleId);
    dialog.InOdczyt = read;
    dialog.Kontakt_Lista = Kontakt_Lista;
    dialog.poletxt[0]->setText(osoba->nazwisko);
    dialog.poletxt[1]->setText(osoba->stanowisko);
    dialog.poletxt[2]->setText(osoba->telefon);
    dialog.poletxt[3]->setText(osoba->email);
    ShowModal(dialog);
  } else if (key == QLatin1String("del")) {
    ListItem* row = Kontakt_Lista->SelectedItem();
    if (!row || !CurrentDatabase) return;
    if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć tą osobę do kontaktu z listy?"),
                            QString(), vb::vbYesNo))
      return;
    try {
      if (const std::optional<qint64> id = kontrahenci::IdFromText(row->Key.mid(3)))
        kontrahenci::DeleteOsoba(*CurrentDatabase, *id);
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
      return;
    }
    // The row goes only after the delete went through; on an error the method has already returned
    // and the person stays listed.
    Kontakt_Lista->Remove(row->Index());
  }
}

void Kontrahenci::Kontakt_Lista_DblClick() {
  if (Kontakt_Lista->SelectedItem()) tbKontakty_ButtonClick(QStringLiteral("edit"));
}

// ---------------------------------------------------------------- events

int Kontrahenci::CurrentBlockRow() const { return eventsgrid::CurrentBlockRow(EventsGrid); }

// Draws one event into the grid. With i at -1 a block is appended and its row handed back through
// i; any other value redraws the block at that row. The column width is settled first, because the
// height of the text row depends on it.
void Kontrahenci::EventsEdit(int& i, const QDateTime& DateTime, const QString& Text, int ImageNumber,
                             qint64 Id, const QString& kind) {
  QTableWidget* grid = EventsGrid;
  // A hidden grid has no final viewport width, so it is worked out from the layout: with a scroll
  // bar of 17 pixels, 590 - 17 - 4 = 569. Column 1 then gets what column 0 leaves, but at least
  // 50.
  const int inner = grid->isVisible() ? grid->viewport()->width()
                                      : kEventsGridWidth - grid->verticalScrollBar()->sizeHint().width() - 4;
  grid->setColumnWidth(1, qMax(50, inner - grid->columnWidth(0)));
  if (i == -1) i = eventsgrid::AppendBlock(grid, Id);
  // The text row fits its text, word-wrapped at the width of column 1.
  eventsgrid::DrawBlock(grid, i, DateTime, Text, ImageNumber, kind, grid->columnWidth(1));
}

// Opens the event dialog for a new event of this contractor, or for the one whose block holds the
// current row; a block spans several rows, so its id is looked up through the block's first row.
void Kontrahenci::OpenEvent(bool nowe) {
  Kontrahenci_events dialog(this);
  if (nowe)
    dialog.PrepareNew(QString::number(poleId));
  else
    dialog.GetInfo(QString::number(eventsgrid::BlockId(EventsGrid, CurrentBlockRow())));
  ShowModal(dialog);
}

// With no rows there is nothing to edit, so a double click or the edit button on an empty grid
// starts a new event instead.
void Kontrahenci::Events_DblClick() { OpenEvent(EventsGrid->rowCount() == 0); }

void Kontrahenci::tbEvents_ButtonClick(const QString& key) {
  if (key == QLatin1String("add"))
    OpenEvent(true);
  else if (key == QLatin1String("edit"))
    Events_DblClick();
  else if (key == QLatin1String("del"))
    eventsgrid::DeleteCurrentBlock(EventsGrid);
}

void Kontrahenci::Events_Scroll() { eventsgrid::SnapTopRow(EventsGrid, lastTopRow_); }

// ---------------------------------------------------------------- window

bool Kontrahenci::eventFilter(QObject* watched, QEvent* event) {
  // The number of the box the event belongs to, or -1 for the other watched widgets: the grid and
  // list viewports and the copy label.
  const int index = [&] {
    for (int n = 0; n < kontrahenci::kPoleCount; ++n)
      if (poleTxt[size_t(n)] == watched) return n;
    return -1;
  }();
  switch (event->type()) {
    case QEvent::FocusIn:
      if (index >= 0) {
        // Entering a box selects its text, ready to be typed over. The notes are left out, since
        // one key would then replace all of them.
        if (index != 13) {
          QPointer<QObject> box = watched;
          // Put off until the event loop runs again, because the mouse click that gave the focus
          // is handled after this event and would clear the selection. By then the box may be gone
          // or have lost the focus; the QPointer and the hasFocus tests cover both.
          QTimer::singleShot(0, this, [box] {
            if (auto* line = qobject_cast<QLineEdit*>(box.data()); line && line->hasFocus())
              line->selectAll();
            if (auto* plain = qobject_cast<QPlainTextEdit*>(box.data()); plain && plain->hasFocus())
              plain->selectAll();
          });
        }
        // Enter breaks the line in the name and the notes.
        if (index == 0 || index == 13) ButtonSave->SetDisplayAsDefault(false);
      }
      break;
    case QEvent::FocusOut:
      // Undoes the change made on entry, so Save looks like the default button again once the name
      // or notes are left.
      if (index == 0 || index == 13) ButtonSave->SetDisplayAsDefault(true);
      break;
    case QEvent::KeyPress:
      // These two are multi-line boxes in which Enter should save, not break the line. Returning
      // true keeps the key from the box; without it the box would also insert a break.
      if (index == 15 || index == 20) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          ButtonSave->AccessKeyPress();
          return true;
        }
      }
      break;
    case QEvent::MouseButtonDblClick:
      // The event is consumed, so the double click does not also select a word in the box.
      if (index == 11 || index == 12) {
        poleTxt_DblClick(index);
        return true;
      }
      if (watched == EventsGrid->viewport()) {
        Events_DblClick();
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
      if (watched == Kontakt_Lista->viewport()) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A press below or beside the rows clears the selection. The event still goes on to the
        // list, which handles it as usual.
        if (!Kontakt_Lista->indexAt(pos).isValid()) ListViewClearSelection(Kontakt_Lista);
      }
      break;
    case QEvent::MouseButtonRelease:
      if (watched == KorespondencjaCopy) KorespondencjaCopy_Click();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void Kontrahenci::keyPressEvent(QKeyEvent* event) {
  // In the name and the notes Enter belongs to the text, so EditorDialogKey is told when one of
  // them has the focus. Keys it does not handle go to QDialog.
  const bool breaksLine = poleTxt[0]->hasFocus() || poleTxt[13]->hasFocus();
  if (!EditorDialogKey(event, ButtonSave, ButtonClose, breaksLine)) QDialog::keyPressEvent(event);
}

void Kontrahenci::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once, for instance after being hidden; only the first time
  // goes to the first tab and the name box, so later ones leave the user's place alone.
  if (!activated_) {
    activated_ = true;
    SSTab1->setCurrentIndex(0);
    poleTxt[0]->setFocus();
  }
}

void Kontrahenci::done(int result) {
  // accept and reject both end in done; the flag lets the cleanup run only once should it be
  // called again.
  if (!unloaded_) {
    unloaded_ = true;
    // The plans written with the events were told as each was stored.
    wLista = nullptr;
  }
  QDialog::done(result);
}
