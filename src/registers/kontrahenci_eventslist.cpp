/*
 * Lists the events of all contractors in a grid with one tab per filter, and lets the user add,
 * edit and delete them. FillEvents rebuilds the grid with the condition stored in the current tab,
 * while EventsChanged updates single blocks after a change notice; both draw through EventsEdit.
 * The event dialog opened here doesn't draw into this grid itself: a saved event arrives through
 * the notice. Column widths must be set before rows are drawn, since the height of a description
 * depends on them.
 */
#include "registers/kontrahenci_eventslist.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/vb.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_events.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page_data.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/imagelist.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// 11382189 as the program stores colours.
const QColor kKontrahentColor(173, 173, 173);

// Converts twips to whole pixels, never below 1: at 15 twips per pixel the close button's 1215 by
// 375 becomes 81 by 25.
int Pixels(double twips, double perPixel) { return qMax(1, vb::CInt(twips / perPixel)); }

}  // namespace

Kontrahenci_eventslist::Kontrahenci_eventslist(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Kontrahenci_eventslist"));
  setWindowTitle(QStringLiteral("Kontrahenci - zdarzenia"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  setFont(font);

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->setExpanding(false);
  for (const kontrahenci::EventsTab& tab : kontrahenci::kEventsTabs) {
    const int index = TabStrip1->addTab(QString::fromUtf8(tab.caption));
    // The tab carries its own query condition, so FillEvents needs no separate mapping from tab
    // index to filter.
    TabStrip1->setTabData(index, QString::fromUtf8(tab.condition));
  }

  Events = new QTableWidget(this);
  Events->setObjectName(QStringLiteral("Events"));
  Events->setColumnCount(3);
  Events->setRowCount(0);
  Events->horizontalHeader()->hide();
  Events->verticalHeader()->hide();
  // Separator rows are 30 twips high, less than a line of text.
  Events->verticalHeader()->setMinimumSectionSize(1);
  Events->setShowGrid(false);
  Events->setWordWrap(true);
  Events->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Events->setSelectionMode(QAbstractItemView::SingleSelection);
  // With scrolling by item the scroll bar's value is a row number, which SnapTopRow needs for its
  // multiple-of-3 test.
  Events->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  Events->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Events->setColumnWidth(0, kEventsPictureColumnWidth);
  // Double clicks reach the viewport rather than the table, and the filter also catches them on
  // empty ground, where no cell signal would fire.
  Events->viewport()->installEventFilter(this);

  tbEvents = new QToolBar(this);
  tbEvents->setObjectName(QStringLiteral("tbEvents"));
  tbEvents->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dialogs::AddToolButton(tbEvents, QStringLiteral("add"), QStringLiteral("Dodaj"),
                         style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  dialogs::AddToolButton(tbEvents, QStringLiteral("edit"), QStringLiteral("Edytuj"),
                         style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  dialogs::AddToolButton(tbEvents, QStringLiteral("del"), QStringLiteral("Usuń"),
                         style()->standardIcon(QStyle::SP_TrashIcon));

  ButtonClose = new BlueCommand(this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->SetCaption(QStringLiteral("Zamknij"));
  ButtonClose->setFixedSize(Pixels(1215, ScreenTwipsPerPixelX), Pixels(375, ScreenTwipsPerPixelY));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);
  layout->addWidget(TabStrip1);
  layout->addWidget(Events, 1);
  layout->addWidget(tbEvents);
  layout->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);

  resize(Pixels(9615, ScreenTwipsPerPixelX), Pixels(7785, ScreenTwipsPerPixelY));
  // The grid has its real width before the first rows are measured.
  layout->activate();

  // Connected only after the tabs exist: adding the first tab to a QTabBar already emits
  // currentChanged, which would call FillEvents before the grid was created.
  connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
  connect(tbEvents, &QToolBar::actionTriggered, this,
          [this](QAction* action) { tbEvents_ButtonClick(dialogs::ToolButtonKey(action)); });
  connect(Events->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Events_Scroll(); });
  connect(ButtonClose, &BlueCommand::Click, this, &Kontrahenci_eventslist::ButtonClose_Click);

  // An event saved by the event dialog is drawn here as stored.
  // A contractor renamed or deleted changes the names of its events' blocks:
  // the list is read again.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    if (notice.Has(Change::Contractors))
      FillEvents();
    else if (notice.Has(Change::Events))
      EventsChanged(notice.Ids(Change::Events));
  });

  // Form_Load
  SetFlatBorder(Events);
  // Sets the column widths first, because FillEvents wraps and measures the descriptions with
  // them.
  Form_Resize();
  FillEvents();
  dialogs::CenterOnScreen(this);
}

Kontrahenci_eventslist::~Kontrahenci_eventslist() = default;

// Reads each event again instead of trusting values from the notice. An id that yields no row is
// skipped, so no block is removed here; deleting through the toolbar takes out its own rows.
void Kontrahenci_eventslist::EventsChanged(const QList<qint64>& ids) {
  if (!CurrentDatabase) return;
  for (const qint64 id : ids) {
    // The stored event with its contractor's name; an event whose contractor
    // is gone is not listed.
    const QVector<kontrahenci::EventsListRow> rows =
        kontrahenci::LoadEventsList(*CurrentDatabase, QStringLiteral("kontrahenci_events.id = %1").arg(id));
    if (rows.isEmpty()) continue;
    const kontrahenci::EventsListRow& row = rows.front();
    // An edited event is redrawn in its own block; a new one is appended as
    // the last block, whichever period the tabs show.
    int i = -1;
    // Visits header rows only and stops before an incomplete block: with 6 rows it looks at 0 and
    // 3. If nothing matches, i stays -1 and EventsEdit appends.
    for (int r = 0; r + 2 < Events->rowCount(); r += 3)
      if (eventsgrid::BlockId(Events, r) == id) {
        i = r;
        break;
      }
    EventsEdit(i, row.data, row.nazwisko, row.tresc, int(row.img), row.id, row.rodzaj);
  }
}

// The grid is hidden while it is rebuilt, which avoids repainting for each added row. Old spans
// are cleared and the remembered top row returns to 0, so nothing of the previous list affects the
// new blocks.
void Kontrahenci_eventslist::FillEvents() {
  Events->hide();
  Events->clearSpans();
  Events->setRowCount(0);
  lastTopRow_ = 0;
  if (CurrentDatabase) {
    const QString condition = TabStrip1->tabData(qMax(0, TabStrip1->currentIndex())).toString();
    for (const kontrahenci::EventsListRow& row : kontrahenci::LoadEventsList(*CurrentDatabase, condition)) {
      int i = -1;
      EventsEdit(i, row.data, row.nazwisko, row.tresc, int(row.img), row.id, row.rodzaj);
    }
  }
  Events->show();
}

// With i at -1 a block is appended and its header row is returned through i; otherwise the block
// at i is redrawn. The header height is set only on appending: 255 twips is 17 pixels at 15 twips
// per pixel.
void Kontrahenci_eventslist::EventsEdit(int& i, const QDateTime& DateTime, const QString& Kontrahent,
                                        const QString& Text, int ImageNumber, qint64 Id,
                                        const QString& kind) {
  QTableWidget* grid = Events;
  if (i == -1) {
    i = eventsgrid::AppendBlock(grid, Id);
    grid->setRowHeight(i, Pixels(255, ScreenTwipsPerPixelY));
  }
  // The description spans columns 1 and 2.
  eventsgrid::DrawBlock(grid, i, DateTime, Text, ImageNumber, kind,
                        grid->columnWidth(1) + grid->columnWidth(2));
  QTableWidgetItem* name = eventsgrid::Cell(grid, i, 2);
  name->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  name->setForeground(kKontrahentColor);
  name->setText(Kontrahent);
  eventsgrid::Cell(grid, i + 1, 2)->setText(Text);
  // A redrawn block already has this span, so it is set only when missing.
  if (grid->columnSpan(i + 1, 1) != 2) grid->setSpan(i + 1, 1, 1, 2);
}

// Accepts any row of a block: row 8 leads to header row 6. The result is 0 when that row has no
// header item.
qint64 Kontrahenci_eventslist::BlockEventId(int row) const {
  return eventsgrid::BlockId(Events, (row / 3) * 3);
}

// Turns the -1 of an empty grid into 0, so a caller that must tell an empty grid apart has to
// check the row count itself, as Events_DblClick does.
int Kontrahenci_eventslist::CurrentBlockRow() const { return qMax(0, eventsgrid::CurrentBlockRow(Events)); }

void Kontrahenci_eventslist::TabStrip1_Click() { FillEvents(); }

void Kontrahenci_eventslist::tbEvents_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    clsKontrahenciMini picker;
    // A new event has exactly one parent, while a multiple choice would return several ids joined
    // by ";". An empty id means nothing was chosen, and no dialog opens.
    picker.MultiSelect = false;
    picker.Show();
    if (picker.Id.isEmpty()) return;
    Kontrahenci_events dialog(this);
    dialog.PrepareNew(picker.Id);
    ShowModal(dialog);
  } else if (key == QLatin1String("edit")) {
    Events_DblClick();
  } else if (key == QLatin1String("del")) {
    eventsgrid::DeleteCurrentBlock(Events);
  }
}

// In an empty grid there is nothing to edit, so both a double click and the edit button add an
// event instead. The add branch doesn't call back here, so the two methods can't loop.
void Kontrahenci_eventslist::Events_DblClick() {
  if (Events->rowCount() == 0) {
    tbEvents_ButtonClick(QStringLiteral("add"));
    return;
  }
  Kontrahenci_events dialog(this);
  dialog.GetInfo(QString::number(BlockEventId(CurrentBlockRow())));
  ShowModal(dialog);
}

// Runs again for each step SnapTopRow makes, because that moves the same scroll bar; lastTopRow_
// carries the direction between the calls.
void Kontrahenci_eventslist::Events_Scroll() { eventsgrid::SnapTopRow(Events, lastTopRow_); }

void Kontrahenci_eventslist::ButtonClose_Click() { reject(); }

void Kontrahenci_eventslist::Form_Resize() {
  // Column 1 takes half of what the picture column leaves, column 2 the rest
  // less 320 twips; rows already drawn keep their heights.
  const int rest = Events->width() - Events->columnWidth(0);
  // For example, 624 pixels less a picture column of 24 leaves 600: column 1 gets 300 and, at 15
  // twips per pixel, column 2 gets 300 - 21 = 279. An odd rest such as 601 gives 300.5, which
  // rounds to the even 300.
  const int first = vb::CInt(rest / 2.0);
  Events->setColumnWidth(1, qMax(1, first));
  Events->setColumnWidth(2, qMax(1, rest - first - vb::CInt(320 / ScreenTwipsPerPixelX)));
}

void Kontrahenci_eventslist::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // While minimised the window has no useful width, so the columns keep the widths they had.
  if (!isMinimized()) Form_Resize();
}

bool Kontrahenci_eventslist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Events->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Events_DblClick();
    // Returning true ends the handling here, so the table doesn't process the same double click as
    // well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
