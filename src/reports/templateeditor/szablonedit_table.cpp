/*
 * Lays out the item-table dialog and keeps its switches, its two grids and the border preview in
 * step. LoadFrom has to run first: it fills Columns from the template text and raises GridReady,
 * without which Check1_Click does nothing. A column switch or a drag on the header grid changes
 * Columns, and ShowWidths then copies the widths to both grids and refits the scroll bar. Border
 * switches reach the painted preview through LineVisible. Settings collects the outcome from
 * Columns, the grids' fonts and the border boxes.
 */
#include "reports/templateeditor/szablonedit_table.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printwindow.h"
#include "reports/template.h"
#include "shared/files.h"
#include "shared/guard.h"
#include "shared/state.h"

using namespace templateeditor;

namespace {

// The three column tables share one index with Columns, Check1 and the cells of both grids, so a
// reordering has to be made in all of them together.
const char* const kCaptions[kTableColumns] = {
    "Lp.",        "Nazwa towaru/usługi", "Indeks",        "Jm.", "PKWiU",       "Ilość",
    "Cena netto", "Cena brutto",         "Wartość netto", "VAT", "Wartość VAT", "Wartość brutto"};
const char* const kSamples[kTableColumns] = {
    "32",      "Przykładowa nazwa", "indeks",  "szt.", "PKWiU", "1",
    "1000,00", "1000,00",           "1000,00", "0",    "0,00",  "1000,00"};
const char* const kSwitches[kTableColumns] = {
    "Lp.",        "Nazwa towaru/usługi", "Indeks",        "Jm",  "PKWiU",       "Ilość",
    "Cena netto", "Cena brutto",         "Wartość netto", "VAT", "Wartość VAT", "Wartość brutto"};
// Entries 0 to 3 concern the header and 4 to 7 the values; LoadFrom, Settings and kBorderLines
// depend on that split.
const char* const kBorders[8] = {"Górna krawędź nagłówka",        "Dolna krawędź nagłówka",
                                 "Zewnętrzne krawędzie nagłówka", "Wewnętrzne krawędzie nagłówka",
                                 "Górna krawędź wartości",        "Dolna krawędź wartości",
                                 "Zewnętrzne krawędzie wartości", "Wewnętrzne krawędzie wartości"};

// The preview's lines in twips: x1, y1, x2, y2.
struct PreviewLine {
  int x1, y1, x2, y2;
};
const PreviewLine kLines[19] = {
    {240, 120, 8520, 120},  {240, 360, 8520, 360},  {240, 600, 8520, 600},  {240, 120, 240, 360},
    {1920, 120, 1920, 360}, {4680, 120, 4680, 360}, {6600, 120, 6600, 360}, {8520, 120, 8520, 360},
    {240, 360, 240, 600},   {1920, 360, 1920, 600}, {4680, 360, 4680, 600}, {6600, 360, 6600, 600},
    {8520, 360, 8520, 600}, {240, 600, 240, 840},   {1920, 600, 1920, 840}, {4680, 600, 4680, 840},
    {6600, 600, 6600, 840}, {8520, 600, 8520, 840}, {240, 840, 8520, 840}};

// Which preview lines each border switch shows.
const QList<int> kBorderLines[8] = {{0}, {1},     {3, 7},          {4, 5, 6},
                                    {2}, {2, 18}, {8, 12, 13, 17}, {9, 10, 11, 14, 15, 16}};

class BorderPreview : public QFrame {
 public:
  // Keeps a pointer to the caller's array and no copy, so the array must stay in place as long as
  // this widget can paint.
  BorderPreview(const std::array<bool, 19>* visible, QWidget* parent) : QFrame(parent), visible_(visible) {
    setFrameShape(QFrame::Box);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // A plain child widget does not paint its Window colour by itself; without this flag the white
    // would not show.
    setAutoFillBackground(true);
  }

 protected:
  // Dividing by 15 turns twips into pixels: the right edge 8520 becomes 568 and the bottom 840
  // becomes 56, which fits the 584 by 66 frame given to the preview.
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (int i = 0; i < 19; ++i)
      if ((*visible_)[size_t(i)])
        painter.drawLine(kLines[i].x1 / 15, kLines[i].y1 / 15, kLines[i].x2 / 15, kLines[i].y2 / 15);
  }

 private:
  const std::array<bool, 19>* visible_;
};

// Makes a one-row grid that only displays: no editing, selection or focus. The parent owns it, and
// the texts must hold kTableColumns entries in UTF-8.
QTableWidget* MakeGrid(QWidget* parent, const char* const* texts, const QColor& background) {
  auto* grid = new QTableWidget(1, kTableColumns, parent);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  // The grid never scrolls its own content; Scroll moves the whole widget inside TabBg, which
  // clips it.
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFrameShape(QFrame::NoFrame);
  grid->setFocusPolicy(Qt::NoFocus);
  QPalette p = grid->palette();
  p.setColor(QPalette::Base, background);
  grid->setPalette(p);
  // Has to match the 22 pixel height that ShowWidths gives each grid, or the single row would be
  // cut or leave a gap.
  grid->verticalHeader()->setDefaultSectionSize(22);
  for (int i = 0; i < kTableColumns; ++i)
    grid->setItem(0, i, new QTableWidgetItem(QString::fromUtf8(texts[i])));
  return grid;
}

}  // namespace

SzablonEditTable::SzablonEditTable(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SzablonEditTable"));
  setWindowTitle(QStringLiteral("Edycja szablonu - tabela"));
  SetUpFixedWindow(this, 9540, 8070);
  // Child widgets inherit the group boxes' bold font, so the check boxes are given the regular one
  // explicitly.
  QFont bold = font();
  bold.setBold(true);
  QFont regular = font();
  regular.setBold(false);

  auto* kolumny = new QGroupBox(QStringLiteral("Kolumny"), this);
  kolumny->setFont(bold);
  kolumny->setGeometry(8, 4, width() - 16, 236);
  for (int i = 0; i < kTableColumns; ++i) {
    Check1[size_t(i)] = new QCheckBox(
        QStringLiteral("Pole \"") + QString::fromUtf8(kSwitches[i]) + QLatin1Char('"'), kolumny);
    // Set before the resize below, because sizeHint measures the text in the current font.
    Check1[size_t(i)]->setFont(regular);
    // Fills downwards, four boxes to a column: box 5 lands at x 212, y 42. The 195 cap on the
    // width keeps a long text out of the next column, 200 pixels on.
    Check1[size_t(i)]->move(12 + (i / 4) * 200, 20 + (i % 4) * 22);
    Check1[size_t(i)]->resize(std::min(195, Check1[size_t(i)]->sizeHint().width()), 20);
    // clicked comes from the user alone, not from setChecked, so LoadFrom and the drag can set the
    // boxes without running Check1_Click.
    connect(Check1[size_t(i)], &QCheckBox::clicked, this, Guarded([this, i] { Check1_Click(i); }));
  }
  TabBg = new QFrame(kolumny);
  TabBg->setFrameShape(QFrame::Box);
  // The height is 75: a frame pixel above and below, two rows of 22, a gap of 12 and the scroll
  // bar of 17, which starts at y 57.
  TabBg->setGeometry(12, 112, kolumny->width() - 24, 2 + 22 + 22 + 17 + 12);
  Lista = MakeGrid(TabBg, kCaptions, palette().color(QPalette::Button));
  Lista->setObjectName(QStringLiteral("Lista"));
  ListaDown = MakeGrid(TabBg, kSamples, palette().color(QPalette::Base));
  ListaDown->setObjectName(QStringLiteral("ListaDown"));
  // Mouse events of an item view arrive at its viewport, so a filter on the grid itself would miss
  // them.
  Lista->viewport()->installEventFilter(this);
  ListaDown->viewport()->installEventFilter(this);
  TabScroll = new QScrollBar(Qt::Horizontal, TabBg);
  TabScroll->setGeometry(1, TabBg->height() - 18, TabBg->width() - 2, 17);
  // One step stands for about 25 pixels of overflow, as ScrollRangeFor counts the maximum in such
  // units.
  TabScroll->setSingleStep(1);
  TabScroll->setPageStep(1);
  connect(TabScroll, &QScrollBar::valueChanged, this, [this] { Scroll(); });
  BlueCommand2 = new BlueCommand(QStringLiteral("Czcionka nagłówka"), kolumny);
  BlueCommand3 = new BlueCommand(QStringLiteral("Czcionka wartości"), kolumny);
  BlueCommand2->setGeometry(12, TabBg->y() + TabBg->height() + 8, 150, 23);
  BlueCommand3->setGeometry(170, TabBg->y() + TabBg->height() + 8, 150, 23);
  connect(BlueCommand2, &BlueCommand::Click, this, Guarded([this] { ChooseGridFont(true); }));
  connect(BlueCommand3, &BlueCommand::Click, this, Guarded([this] { ChooseGridFont(false); }));

  auto* krawedzie = new QGroupBox(QStringLiteral("Krawędzie"), this);
  krawedzie->setFont(bold);
  krawedzie->setGeometry(8, kolumny->y() + kolumny->height() + 8, width() - 16, 196);
  for (int i = 0; i < 8; ++i) {
    Check2[size_t(i)] = new QCheckBox(QString::fromUtf8(kBorders[i]), krawedzie);
    Check2[size_t(i)]->setFont(regular);
    Check2[size_t(i)]->move(12 + (i / 4) * 300, 20 + (i % 4) * 22);
    Check2[size_t(i)]->resize(std::min(290, Check2[size_t(i)]->sizeHint().width()), 20);
    // toggled also follows setChecked, unlike clicked above; this is why LoadFrom blocks the
    // signal while it fills the boxes.
    connect(Check2[size_t(i)], &QCheckBox::toggled, this, [this, i] { Check2_Click(i); });
  }
  Picture1 = new BorderPreview(&LineVisible, krawedzie);
  Picture1->setGeometry(12, 112, 584, 66);

  BlueCommand1 = new BlueCommand(QStringLiteral("Zamknij"), this);
  BlueCommand1->setGeometry(width() - 8 - 100, height() - 8 - 23, 100, 23);
  connect(BlueCommand1, &BlueCommand::Click, this, [this] { reject(); });
}

// Reads the columns and tests all eight border flags before it touches a widget. On a PageError
// the message is shown, the controls keep their earlier state and GridReady stays false, so the
// column switches do not respond.
bool SzablonEditTable::LoadFrom(const QString& text) {
  GridReady = false;
  try {
    // Falls back to 15 twips per pixel when the screen value is zero or negative.
    Columns = ColumnsFromTemplate(text, ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15);
    for (int n = 1; n <= 4; ++n)
      for (const QString& key :
           {QStringLiteral("obramowanie_naglowek"), QStringLiteral("obramowanie_wartosci")}) {
        bool flag = false;
        if (!ParseTemplateFlag(GetTemplateValue(key, n, text), &flag))
          throw PageError(QStringLiteral("Niezgodność typów: wpis ") + key + QStringLiteral(" jest błędny."));
      }
  } catch (const PageError& e) {
    vb::MsgBox(QStringLiteral("Wystąpił błąd przy generowaniu raportu!\r\n") + e.Description(),
               vb::vbCritical);
    return false;
  }
  for (int i = 0; i < kTableColumns; ++i) Check1[size_t(i)]->setChecked(Columns.Shown(i));
  ShowWidths();
  for (const bool header : {true, false}) {
    TemplateStyle style;
    // When no style is found, the grid keeps its present font and character set.
    if (!GetTemplateStyle(header ? QStringLiteral("tabela_naglowek") : QStringLiteral("tabela_wartosci"),
                          text, style))
      continue;
    QFont f(style.FontName);
    // QFont accepts only sizes above zero; otherwise the default size of the new font remains.
    if (style.Size > 0) f.setPointSizeF(style.Size);
    f.setBold(style.Bold);
    f.setItalic(style.Italic);
    f.setUnderline(style.Underline);
    (header ? Lista : ListaDown)->setFont(f);
    (header ? HeaderCharset : ValueCharset) = style.Charset;
  }
  GridReady = true;
  for (int i = 0; i < 8; ++i) {
    bool flag = false;
    // The result can be ignored here, since the loop at the top has already parsed the same eight
    // entries. Box 5, for example, reads field 2 of obramowanie_wartosci.
    ParseTemplateFlag(GetTemplateValue(i < 4 ? QStringLiteral("obramowanie_naglowek")
                                             : QStringLiteral("obramowanie_wartosci"),
                                       i % 4 + 1, text),
                      &flag);
    // toggled is silent when a box already has the value, so the preview is refreshed by the
    // direct call below and the signal is blocked to avoid doing it twice.
    const QSignalBlocker block(Check2[size_t(i)]);
    Check2[size_t(i)]->setChecked(flag);
    Check2_Click(i);
  }
  return true;
}

// Must follow every change of Columns. Both grids get the same widths so that captions stay above
// their values.
void SzablonEditTable::ShowWidths() {
  int total = 0;
  for (int i = 0; i < kTableColumns; ++i) {
    const int px = Columns.Pixels(i);
    Lista->setColumnWidth(i, px);
    ListaDown->setColumnWidth(i, px);
    // A width of 0 pixels is how a switched-off column is recognised.
    Lista->setColumnHidden(i, px == 0);
    ListaDown->setColumnHidden(i, px == 0);
    // One extra pixel is counted per column, hidden ones included, so the total is the sum of the
    // widths plus 12.
    total += px + 1;
  }
  Lista->setGeometry(Lista->x(), 1, total, 22);
  ListaDown->setGeometry(Lista->x(), 23, total, 22);
  const int inner = TabBg->width() - 2;
  const ScrollRange range = ScrollRangeFor(total, inner);
  TabScroll->setEnabled(range.enabled);
  TabScroll->setMaximum(range.maximum);
  // Called directly because a new total moves the grids even when the bar's value stays the same
  // and sends no signal.
  Scroll();
}

// Shifts both grids by the bar's share of the overflow. With a grid of 700 and an inner width of
// 600 the maximum is 4: value 2 gives left -49, value 4 gives -99, where the right edge meets the
// end of the frame. A maximum of 0 leaves them at 1 and avoids a division by zero.
void SzablonEditTable::Scroll() {
  const int inner = TabBg->width() - 2;
  int left = 1;
  if (TabScroll->maximum() > 0)
    left =
        1 -
        int(vb::RoundHalfEven(double(TabScroll->value()) / TabScroll->maximum() * (Lista->width() - inner)));
  Lista->move(left, 1);
  ListaDown->move(left, 23);
}

// The box has already changed when this runs. If the column code refuses the switch, the box is
// set back so that it agrees with Columns.
void SzablonEditTable::Check1_Click(int column) {
  if (!GridReady) return;
  QCheckBox* box = Check1[size_t(column)];
  if (box->isChecked()) {
    if (!SwitchColumnOn(Columns, column)) box->setChecked(false);
  } else {
    if (!SwitchColumnOff(Columns, column)) box->setChecked(true);
  }
  ShowWidths();
}

void SzablonEditTable::UpdatePreview(int border) {
  for (int line : kBorderLines[border]) LineVisible[size_t(line)] = Check2[size_t(border)]->isChecked();
  Picture1->update();
}

void SzablonEditTable::Check2_Click(int border) { UpdatePreview(border); }

// A cancelled dialog changes nothing. The grid's own font is the only store of the choice, and
// Settings reads it from there.
void SzablonEditTable::ChooseGridFont(bool header) {
  QTableWidget* grid = header ? Lista : ListaDown;
  QFont start = grid->font();
  const std::optional<QFont> chosen = ChooseFontDialog(start, this);
  if (!chosen) return;
  grid->setFont(*chosen);
}

// Reads live state, so changes count without any confirmation. A hidden column is reported with
// width 0.
TableSettings SzablonEditTable::Settings() const {
  TableSettings settings;
  for (int i = 0; i < kTableColumns; ++i) settings.widths[size_t(i)] = Columns.Pixels(i);
  settings.headerFont = Lista->font();
  settings.headerCharset = HeaderCharset;
  settings.valueFont = ListaDown->font();
  settings.valueCharset = ValueCharset;
  for (int i = 0; i < 8; ++i) settings.borders[size_t(i)] = Check2[size_t(i)]->isChecked();
  return settings;
}

// Answers the mouse in place of the grids: returning true keeps presses, moves, releases and
// double clicks from them. A double click on either grid picks its font, while dragging works on
// the header grid only.
bool SzablonEditTable::eventFilter(QObject* watched, QEvent* event) {
  const bool header = watched == Lista->viewport();
  if (!header && watched != ListaDown->viewport()) return QDialog::eventFilter(watched, event);
  // Only the mouse events below are read as such.
  auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      RunGuarded([&] { ChooseGridFont(header); });
      return true;
    case QEvent::MouseButtonPress: {
      if (!header) return true;
      // Event position and columnAt both use viewport coordinates; the result is -1 beyond the
      // last column.
      const int column = Lista->columnAt(int(mouse()->position().x()));
      if (column < 0) return true;
      drag_ = StartColumnDrag(Columns, column);
      DragStartX = mouse()->position().x();
      ColumnDragging = true;
      return true;
    }
    case QEvent::MouseMove:
      if (header && ColumnDragging) {
        // The distance runs from the press, not from the previous move, and is converted to twips:
        // 10 pixels at 15 twips make 150.
        const bool shown =
            MoveColumnDrag(Columns, drag_, (mouse()->position().x() - DragStartX) * Columns.twipsPerPixel);
        // The box only follows what the drag did to the column; with GridReady down Check1_Click
        // would return at once and not switch it again.
        GridReady = false;
        Check1[size_t(drag_.column)]->setChecked(shown);
        GridReady = true;
        ShowWidths();
      }
      return true;
    case QEvent::MouseButtonRelease:
      ColumnDragging = false;
      return true;
    default:
      return QDialog::eventFilter(watched, event);
  }
}
