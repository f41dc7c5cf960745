#include "reports/reportpreview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <utility>
#include <vector>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/flatlook.h"
#include "shared/state.h"

namespace {
// One step of a scroll bar, in screen pixels.
constexpr double kScrollUnit = 25;

constexpr OleColor kBackground = RGBValue(60, 80, 86);
constexpr OleColor kBand = RGBValue(68, 92, 98);
constexpr OleColor kShadow = RGBValue(40, 55, 58);
// The places the counter, the arrows after it and the zoom list are made
// in (twips).
QRect PreviewCounterPlace() { return TwipsRect(4440, 180, 855, 255); }
QRect PreviewNextPlace() { return TwipsRect(5280, 120, 300, 345); }
QRect PreviewLastPlace() { return TwipsRect(5640, 120, 300, 345); }
QRect PreviewZoomPlace() { return TwipsRect(6480, 120, 2535, 330); }
QRect PreviewCancelPlace() { return TwipsRect(9120, 120, 975, 345); }
}  // namespace

PreviewView::PreviewView(ReportPreview* owner) : QWidget(owner), owner_(owner) {}

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  owner_->PaintPage(painter, contentsRect().size());
}

ReportPreview::ReportPreview(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Podgląd raportu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  resize(TwipsToPixelsX(13740), TwipsToPixelsY(8370));

  ButtonPrint = MakeButton(this, QStringLiteral("Drukuj"), TwipsRect(120, 120, 1335, 345));
  ButtonProperties = MakeButton(this, QStringLiteral("Opcje"), TwipsRect(1560, 120, 1335, 345));
  // Arrows drawn with the text font in place of the symbol font's.
  NavigateLeftMax = MakeButton(this, QStringLiteral("|◀"), TwipsRect(3840, 120, 300, 345));
  NavigateLeft = MakeButton(this, QStringLiteral("◀"), TwipsRect(4200, 120, 300, 345));
  lblStatus = new QLabel(QStringLiteral("1 / 1"), this);
  lblStatus->setGeometry(PreviewCounterPlace());
  lblStatus->setAlignment(Qt::AlignCenter);
  QFont bold = lblStatus->font();
  bold.setBold(true);
  lblStatus->setFont(bold);
  NavigateRight = MakeButton(this, QStringLiteral("▶"), PreviewNextPlace());
  NavigateRightMax = MakeButton(this, QStringLiteral("▶|"), PreviewLastPlace());
  // The counter overlaps the arrows beside it: it lies beneath them, which
  // stay whole and take their clicks.
  lblStatus->lower();
  poleZoom = new QComboBox(this);
  poleZoom->setGeometry(PreviewZoomPlace());
  poleZoom->setEditable(false);
  ButtonClose = MakeButton(this, QStringLiteral("Zamknij"), TwipsRect(10200, 120, 1575, 345));
  ButtonCancel = MakeButton(this, QStringLiteral("Anuluj"), PreviewCancelPlace());
  ButtonCancel->hide();
  finder_ = new QTimer(this);
  finder_->setInterval(0);
  connect(finder_, &QTimer::timeout, this, [this] { FindPages(FindSliceMs); });
  Prev = new PreviewView(this);
  Prev->setGeometry(TwipsRect(120, 600, 11850, 6690));
  Prev->setAutoFillBackground(false);
  SetFlatBorder(Prev);
  ScrollY = new QScrollBar(Qt::Vertical, this);
  ScrollY->setGeometry(TwipsRect(12000, 600, 255, 6720));
  ScrollX = new QScrollBar(Qt::Horizontal, this);
  ScrollX->setGeometry(TwipsRect(120, 7305, 11385, 255));
  for (QScrollBar* bar : {ScrollX, ScrollY}) {
    bar->setMinimum(0);
    bar->setMaximum(0);
    bar->setEnabled(false);
    connect(bar, &QScrollBar::valueChanged, this, [this] { DrawPage(); });
  }

  connect(ButtonPrint, &BlueCommand::Click, this, &ReportPreview::ButtonPrint_Click);
  connect(ButtonProperties, &BlueCommand::Click, this, &ReportPreview::ButtonProperties_Click);
  connect(NavigateLeftMax, &BlueCommand::Click, this, &ReportPreview::NavigateLeftMax_Click);
  connect(NavigateLeft, &BlueCommand::Click, this, &ReportPreview::NavigateLeft_Click);
  connect(NavigateRight, &BlueCommand::Click, this, &ReportPreview::NavigateRight_Click);
  connect(NavigateRightMax, &BlueCommand::Click, this, &ReportPreview::NavigateRightMax_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &ReportPreview::ButtonClose_Click);
  connect(ButtonCancel, &BlueCommand::Click, this, &ReportPreview::ButtonCancel_Click);
}

ReportPreview::~ReportPreview() { FreePages(); }

bool ReportPreview::Load() {
  if (reportsList_.isEmpty()) {
    vb::MsgBox(QStringLiteral("Nieprawidłowe źródło danych!"));
    return false;
  }
  currentPage_ = 1;
  FreePages();
  LoadPages();
  // The first page could not be laid out: its error was shown.
  if (places_.empty()) return false;
  poleZoom->blockSignals(true);
  poleZoom->clear();
  for (int zoom : {25, 50, 75, 100, 150}) poleZoom->addItem(QStringLiteral("%1%").arg(zoom), zoom);
  poleZoom->blockSignals(false);
  connect(poleZoom, &QComboBox::currentIndexChanged, this, &ReportPreview::poleZoom_Click,
          Qt::UniqueConnection);
  poleZoom->setCurrentIndex(2);
  poleZoom_Click();
  setWindowState(windowState() | Qt::WindowMaximized);
  return true;
}

void ReportPreview::LoadPages() {
  StopFinding();
  for (VBReport* report : reportsList_) report->SetPageWidth();
  if (AnyOffA4(reportsList_)) ShowA4Notice();
  // Only where each page begins is kept: a page is drawn when it is shown.
  maker_ = std::make_unique<PageMaker>(reportsList_);
  layoutKey_ = LayoutKey();
  pageWidth_ = reportsList_.first()->PageWidth();
  pageHeight_ = reportsList_.first()->PageHeight();
  FindPages(FirstFindMs);
  // After another printer choice the pages can be fewer than before.
  currentPage_ = qBound(1, currentPage_, qMax(1, PagesCount()));
  ShowStatus();
}

void ReportPreview::FindPages(qint64 budget) {
  if (!maker_) return;
  QElapsedTimer slice;
  slice.start();
  try {
    do {
      if (!maker_->Next(nullptr)) break;
      places_.push_back(maker_->Last());
    } while (!maker_->Done() && slice.elapsed() < budget);
  } catch (const std::exception& e) {
    // The pages found before the one that failed stay to be seen.
    StopFinding();
    ShowStatus();
    ShowUnexpectedError(QString::fromUtf8(e.what()));
    return;
  }
  if (maker_->Done()) {
    StopFinding();
    // The pages drawn while the count was to come read it now.
    drawn_.clear();
    DrawPage();
  } else if (!finder_->isActive()) {
    finder_->start();
    ButtonCancel->show();
  }
  ShowStatus();
}

void ReportPreview::StopFinding() {
  finder_->stop();
  // Stopped before the last page: the pages found are a part.
  if (maker_ && !maker_->Done()) partial_ = true;
  maker_.reset();
  ButtonCancel->hide();
}

void ReportPreview::FreePages() {
  StopFinding();
  places_ = {};
  drawn_.clear();
  partial_ = false;
}

QList<float> ReportPreview::LayoutKey() const {
  QList<float> key;
  for (const VBReport* report : reportsList_) {
    const VBReport::Reach area = report->PrintableArea();
    key << report->PageWidth() << report->PageHeight() << report->MarginLeft() << report->MarginTop()
        << report->MarginRight() << report->MarginBottom() << area.left << area.top << area.right
        << area.bottom << float(report->BodyOrder().size());
  }
  return key;
}

const QPicture& ReportPreview::PageAt(int index) const {
  for (qsizetype i = 0; i < drawn_.size(); ++i) {
    if (drawn_[i].first != index) continue;
    if (i > 0) drawn_.move(i, 0);
    return drawn_.first().second;
  }
  // A page and those beside it, to step back and forth without waiting.
  constexpr qsizetype kKept = 3;
  if (drawn_.size() >= kKept) drawn_.removeLast();
  QPicture page;
  try {
    page = DrawPageAt(places_[size_t(index)]);
  } catch (const std::exception& e) {
    // Drawn while the view paints: the message waits for the paint's end,
    // and the page stays blank.
    QTimer::singleShot(0, [message = QString::fromUtf8(e.what())] { ShowUnexpectedError(message); });
  }
  drawn_.prepend({index, page});
  return drawn_.first().second;
}

void ReportPreview::ShowStatus() {
  QString counter = QStringLiteral("%1 / %2").arg(PagesCount() == 0 ? 0 : currentPage_).arg(PagesCount());
  // A part of the pages ("Anuluj"): of how many, as the footers say it,
  // the count the reports were counted to, else "…" until it is known.
  if (partial_) counter += QStringLiteral(" z ") + PageCountShown();
  ShowCounter(counter);
}

QString ReportPreview::PageCountShown() const {
  int total = 0;
  for (const VBReport* report : reportsList_) {
    if (report->PageCount() <= 0) return QStringLiteral("…");
    total += report->PageCount();
  }
  return QString::number(total);
}

void ReportPreview::ShowCounter(const QString& text) {
  lblStatus->setText(text);
  const QRect label = PreviewCounterPlace();
  const QRect right = PreviewNextPlace();
  const QRect rightMax = PreviewLastPlace();
  const QRect zoom = PreviewZoomPlace();
  const int from = NavigateLeft->geometry().right() + 1;
  const int room = right.left() - from;
  // A little air either side, so that the text never touches an arrow.
  const int needed = lblStatus->fontMetrics().horizontalAdvance(text) + 2 * TwipsToPixelsX(45);
  const int more = qMax(0, needed - room);
  if (more == 0) {
    lblStatus->setGeometry(label);
  } else {
    // The counter fills the room between the arrows, which is its width.
    lblStatus->setGeometry(from, label.top(), needed, label.height());
  }
  NavigateRight->move(right.left() + more, right.top());
  NavigateRightMax->move(rightMax.left() + more, rightMax.top());
  poleZoom->move(qMax(zoom.left(), NavigateRightMax->geometry().right() + 1 + TwipsToPixelsX(120)),
                 zoom.top());
  const QRect cancel = PreviewCancelPlace();
  ButtonCancel->move(poleZoom->geometry().right() + 1 + (cancel.left() - zoom.right() - 1), cancel.top());
}

int ReportPreview::Zoom() const {
  const QVariant data = poleZoom->currentData();
  return data.isValid() ? data.toInt() : 75;
}

QSizeF ReportPreview::ZoomedPageSize() const {
  return QSizeF(pageWidth_ * Zoom() / 100.0, pageHeight_ * Zoom() / 100.0);
}

QPointF ReportPreview::PageOffset() const {
  const QSize view = Prev->contentsRect().size();
  const QSizeF page = ZoomedPageSize();
  auto offset = [](const QScrollBar* bar, double pageSize, double viewSize) {
    if (bar->maximum() != 0) return double(bar->value()) / bar->maximum() * (pageSize - viewSize);
    return -std::trunc(viewSize / 2 - pageSize / 2);  // centred
  };
  return QPointF(offset(ScrollX, page.width(), view.width()), offset(ScrollY, page.height(), view.height()));
}

void ReportPreview::PaintPage(QPainter& painter, const QSize& view) const {
  DeviceContext dc(&painter);
  const double W = view.width();
  const double H = view.height();
  TextEdit::FillRectColor(&dc, 0, 0, float(W), float(H), kBackground);
  const QSizeF page = ZoomedPageSize();
  if (ScrollY->maximum() == 0 || ScrollX->maximum() == 0) {
    TextEdit::FillRectColor(&dc, float(W / 2), 0, float(W / 2), float(0.2 * H), kBand);
    TextEdit::FillRectColor(&dc, 0, float(0.8 * H), float(W / 2), float(0.2 * H), kBand);
    TextEdit::FillRectColor(&dc, float(std::trunc(W / 2) - std::trunc(page.width() / 2) + 2),
                            float(std::trunc(H / 2) - std::trunc(page.height() / 2) + 2), float(page.width()),
                            float(page.height()), kShadow);
  }
  if (currentPage_ < 1 || currentPage_ > PagesCount()) return;
  const QPicture& picture = PageAt(currentPage_ - 1);
  const QRect frame = picture.boundingRect();
  if (frame.width() <= 0 || frame.height() <= 0) return;
  const QPointF offset = PageOffset();
  painter.save();
  painter.translate(-offset.x(), -offset.y());
  painter.scale(page.width() / frame.width(), page.height() / frame.height());
  // Below 100 % a rule of one pixel covers less than a pixel's height; drawn
  // without smoothing, the pixel rows it falls between show nothing and
  // every few rules of a table vanish. Smoothed, each stays as a lighter
  // line, as every rule stays on paper.
  if (page.width() < frame.width()) painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(frame);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

void ReportPreview::DrawPage() {
  if (!isVisible()) return;
  Prev->update();
}

void ReportPreview::Layout() {
  if (!isVisible() || isMinimized()) return;
  const double tppX = ScreenTwipsPerPixelX;
  const double tppY = ScreenTwipsPerPixelY;
  const int margin = TwipsToPixelsX(105);
  const int innerWidth = width();
  const int innerHeight = height();
  const int closeLeft = innerWidth * tppX > 9540 ? innerWidth - margin - ButtonClose->width()
                                                 : TwipsToPixelsX(9240) - ButtonClose->width();
  ButtonClose->move(closeLeft, ButtonClose->y());
  Prev->resize(qMax(1, innerWidth - margin - Prev->x() - ScrollY->width()),
               qMax(1, innerHeight - TwipsToPixelsY(105) - Prev->y() - ScrollX->height()));
  ScrollY->setGeometry(Prev->x() + Prev->width() - TwipsToPixelsX(15), Prev->y(), ScrollY->width(),
                       Prev->height());
  ScrollX->setGeometry(Prev->x(), Prev->y() + Prev->height() - TwipsToPixelsY(15), Prev->width(),
                       ScrollX->height());

  const QSizeF page = ZoomedPageSize();
  const QSize view = Prev->contentsRect().size();
  auto fit = [](QScrollBar* bar, double pageSize, double viewSize, double outerSize, double tpp) {
    if (pageSize > viewSize) {
      bar->setEnabled(true);
      bar->setMaximum(int(vb::RoundHalfEven((pageSize * tpp - outerSize * tpp) / (tpp * kScrollUnit))));
    } else {
      bar->setMaximum(0);
      bar->setEnabled(false);
    }
    if (bar->value() > bar->maximum()) bar->setValue(0);
  };
  fit(ScrollY, page.height(), view.height(), Prev->height(), tppY);
  fit(ScrollX, page.width(), view.width(), Prev->width(), tppX);
  DrawPage();
}

void ReportPreview::ZoomChange() {
  ScrollX->setValue(0);
  ScrollY->setValue(0);
  Layout();
}

void ReportPreview::poleZoom_Click() { ZoomChange(); }

void ReportPreview::GoToPage(int page) {
  currentPage_ = page;
  ZoomChange();
  ShowStatus();
}

void ReportPreview::NavigateLeftMax_Click() {
  if (currentPage_ != 1) GoToPage(1);
}

void ReportPreview::NavigateLeft_Click() {
  if (currentPage_ >= 2) GoToPage(currentPage_ - 1);
}

void ReportPreview::NavigateRight_Click() {
  if (currentPage_ < PagesCount()) GoToPage(currentPage_ + 1);
}

void ReportPreview::NavigateRightMax_Click() {
  if (currentPage_ != PagesCount() && PagesCount() > 0) GoToPage(PagesCount());
}

void ReportPreview::ButtonProperties_Click() {
  // No page of the layout of before is found while the printer is chosen:
  // the dialog's waits let the timer run, and the walk would go on against
  // the printer just taken.
  const bool finding = finder_->isActive();
  finder_->stop();
  // The printer as it was, for a build again that the user stops.
  PrinterChoiceKept printerBefore;
  if (!PrinterSetup(this, true, &printerBefore)) {
    if (finding && maker_) finder_->start();
    return;
  }
  // The reports are laid out anew (built again, maybe): the walk over the
  // old layout ends here, and so do its pages and its count. A long
  // printout takes its seconds to be built again (a dispatch book of a
  // quarter of a million items some ten), and the window stands still
  // meanwhile: what it shows then is no page nor count of the printer
  // before, as if they were this one's, and the pointer says it is at work.
  // What it showed is kept aside, to be shown again when the user stops
  // the build ("Anuluj", Escape).
  std::unique_ptr<PageMaker> keptMaker = std::move(maker_);
  std::vector<PagePlace> keptPlaces = std::move(places_);
  QList<QPair<int, QPicture>> keptDrawn = std::move(drawn_);
  const bool keptPartial = partial_;
  const int keptPage = currentPage_;
  const QList<float> keptKey = layoutKey_;
  const float keptWidth = pageWidth_, keptHeight = pageHeight_;
  FreePages();
  ShowCounter(QString());
  ButtonCancel->show();
  Prev->repaint();
  lblStatus->repaint();
  // The pages as the print run would lay them out for this printer.
  bool stopped = false;
  try {
    const BusyPointer busy;
    rebuilding_ = true;
    stopAsked_ = false;
    qApp->installEventFilter(this);
    const std::unique_ptr<QObject, void (*)(QObject*)> filtering(this, [](QObject* self) {
      qApp->removeEventFilter(self);
      static_cast<ReportPreview*>(self)->rebuilding_ = false;
    });
    // Its turns take the window's events: the stop asked ends the build.
    const ReportWork work([this] {
      QCoreApplication::processEvents();
      if (stopAsked_) throw ReportStopped();
    });
    LayOutReports(reportsList_);
  } catch (const ReportStopped&) {
    stopped = true;
  } catch (const std::exception& e) {
    // Shown with the pages of the reports as they are.
    ShowUnexpectedError(QString::fromUtf8(e.what()));
  }
  ButtonCancel->hide();
  if (stopped) {
    // The reports are as they were: so are the printer, the pages, the
    // page shown and the walk that was finding the rest.
    printerBefore.Restore();
    RememberPrinter();
    maker_ = std::move(keptMaker);
    places_ = std::move(keptPlaces);
    drawn_ = std::move(keptDrawn);
    partial_ = keptPartial;
    currentPage_ = keptPage;
    layoutKey_ = keptKey;
    pageWidth_ = keptWidth;
    pageHeight_ = keptHeight;
    if (finding && maker_) {
      finder_->start();
      ButtonCancel->show();
    }
    ShowStatus();
    Layout();
    return;
  }
  keptMaker.reset();
  LoadPages();
  // A first page that cannot be laid out leaves nothing to show.
  if (places_.empty()) {
    close();
    return;
  }
  ZoomChange();
}

void ReportPreview::ButtonPrint_Click() {
  // The print run lays the reports out anew: no page is found meanwhile.
  finder_->stop();
  RunPrintJob(reportsList_, this);
  // The print run lays the reports out for the printer chosen; the pages
  // shown then follow that layout.
  if (LayoutKey() == layoutKey_) {
    if (maker_) finder_->start();
    // Laid out for the print, the reports know their page counts.
    drawn_.clear();
    DrawPage();
    ShowStatus();
    return;
  }
  FreePages();
  LoadPages();
  if (places_.empty()) {
    close();
    return;
  }
  ZoomChange();
}

void ReportPreview::ButtonClose_Click() { close(); }

void ReportPreview::ButtonCancel_Click() {
  StopFinding();
  ShowStatus();
}

void ReportPreview::done(int result) {
  StopFinding();
  QDialog::done(result);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
  if (!rebuilding_ || !watched->isWidgetType()) return QDialog::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && widget->window() == this)
        stopAsked_ = true;
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (widget == ButtonCancel || ButtonCancel->isAncestorOf(widget)) stopAsked_ = true;
      return true;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
      return true;
    case QEvent::Close:
      // The close box stops the build; the window stays, as it was.
      if (widget == this) {
        stopAsked_ = true;
        event->ignore();
        return true;
      }
      return QDialog::eventFilter(watched, event);
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

// The first resize comes before the window is visible.
void ReportPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Layout();
}

void ReportPreview::closeEvent(QCloseEvent* event) {
  FreePages();
  QDialog::closeEvent(event);
}
