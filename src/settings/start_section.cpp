// The start page: rendered from its blocks into the browser; links arrive
// as anchors and are dispatched here. Nothing on the page runs a script.
#include "settings/start_section.h"

#include <QAction>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "controls/toolbarn.h"
#include "invoices/faktury_rodzaj.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "registers/terminarz_page.h"
#include "scheduler/terminarz_data.h"
#include "settings/opcje.h"
#include "settings/startpage.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/state.h"

namespace {

QImage Filled(int width, int height, const QColor& top, const QColor& bottom) {
  QImage image(width, height, QImage::Format_ARGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(image.rect(), gradient);
  return image;
}

QImage Logo() {
  QImage image(300, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(64, 111, 176));
  painter.drawRoundedRect(QRectF(4, 6, 36, 36), 6, 6);
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
  painter.setFont(font);
  painter.drawText(QRectF(4, 6, 36, 36), Qt::AlignCenter, QStringLiteral("K"));
  painter.setPen(QColor(64, 111, 176));
  font.setPointSize(22);
  painter.setFont(font);
  painter.drawText(QRectF(50, 0, 250, 48), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kolvane"));
  return image;
}

QImage Quick() {
  QImage image(110, 28, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(160, 178, 204));
  painter.setBrush(QColor(235, 241, 250));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 109, 27), 4, 4);
  painter.setPen(QColor(64, 111, 176));
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
  painter.drawText(QRectF(0, 0, 110, 28), Qt::AlignCenter, QStringLiteral("Szybki start ▾"));
  return image;
}

}  // namespace

StartPage* StartPage::Of(const Panel& panel) { return panel.PageOf<StartPage>(); }

SectionInfo StartPage::Section() const {
  return {"start", QStringLiteral("Kolvane"), Page::Start, 4, "options", SidePane::Links};
}

unsigned StartPage::Kinds() const { return Change::Invoices | Change::Plans | Change::Firm; }

void StartPage::Build(Panel& panel, QWidget* page) {
  MainInfo = new QTextBrowser(page);
  MainInfo->setObjectName(QStringLiteral("MainInfo"));
  MainInfo->setOpenLinks(false);
  MainInfo->setFrameShape(QFrame::NoFrame);
  MainInfo->setContextMenuPolicy(Qt::NoContextMenu);

  // The quick menu, popped up from the page's "quick" link.
  QuickMnu = new QMenu(&panel);
  QuickMnu->setObjectName(QStringLiteral("QuickMnu"));
  QAction* quickInvoice = QuickMnu->addAction(QStringLiteral("Nowa faktura"));
  QObject::connect(quickInvoice, &QAction::triggered, &panel, Guarded([] { ShowFakturyRodzaj(); }));
  QAction* quickPlan = QuickMnu->addAction(QStringLiteral("Nowy plan terminarza"));
  QObject::connect(quickPlan, &QAction::triggered, &panel, Guarded([&panel] {
                     if (TerminarzPage* scheduler = TerminarzPage::Of(panel)) scheduler->NewPlan();
                   }));
  DayCheck.setSingleShot(true);
  DayCheck.setTimerType(Qt::PreciseTimer);
  QObject::connect(&DayCheck, &QTimer::timeout, &panel, Guarded([this, &panel] {
    if (panel.PageShown(Page::Start)) FollowTheClock();
    DayCheck.start(MsecsToStatusDateCheck(platform::Now()));
  }));
  QuickMnu->addSeparator();
  QAction* quickMobile = QuickMnu->addAction(QStringLiteral("Opcje Kolvane Mobile"));
  quickMobile->setObjectName(QStringLiteral("QuickMnuMobile"));
  QObject::connect(quickMobile, &QAction::triggered, &panel,
                   Guarded([&panel] { CallHook(PageHooks.MobileCommand, panel, 0); }));
}

void StartPage::Show(Panel& p, bool stale) {
  // Its first show (as the window loads) loads the whole page; a show
  // after a notice refills its blocks, and one on another day than they
  // were filled for its day's blocks.
  if (!navigated_)
    MainInfo_Navigate(p);
  else if (stale)
    MainInfo_Text(QStringLiteral("all"));
  FollowTheClock();
  p.Toolbar_main->SetVisible(QStringLiteral("options"));
}

// Only the blocks whose kinds were written are read again: the firm's data,
// the plans, the invoice counts.
void StartPage::Changed(Panel&, const ChangeNotice& notice) {
  if (!CurrentDatabase) return;
  FillBlocks(notice.Has(Change::Firm), notice.Has(Change::Plans), notice.Has(Change::Invoices));
  MainInfo_Render();
}

void StartPage::WriteStatus(Panel& p) {
  p.SetStatusText(Page::Start, 1, QStringLiteral("Witaj w Kolvane"));
  p.SetStatusText(Page::Start, 2, QString());
}

void StartPage::WriteSidePane(Panel&) {}

void StartPage::Resize(Panel& p, float width, float height) {
  pageframe::KeepPlace(p, MainInfo, width, height);
}

bool StartPage::RunToolbarKey(Panel& p, const QString& key) {
  if (key != QLatin1String("options")) return false;
  ShowOpcjeDialog(&p);
  return true;
}

void StartPage::MainInfo_Navigate(Panel& panel) {
  navigated_ = true;
  QTextDocument* document = MainInfo->document();
  document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")), Logo());
  document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("quick.gif")), Quick());
  document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("cell.gif")),
                        Filled(8, 8, QColor(110, 150, 210), QColor(64, 111, 176)));
  document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("cell_top.gif")),
                        Filled(8, 2, QColor(240, 150, 40), QColor(240, 150, 40)));
  if (!MainInfo->property("wired").toBool()) {
    MainInfo->setProperty("wired", true);
    QObject::connect(MainInfo, &QTextBrowser::anchorClicked, &panel, Guarded([this, &panel](const QUrl& url) {
                       MainInfo_Click(panel, url.toString());
                       MainInfo->setSource(QUrl());
                     }));
    MainInfo->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  }
  // A refresh that fails leaves the blocks it could not fill empty.
  try {
    MainInfo_Text(QStringLiteral("all"));
  } catch (const db::Error&) {
  }
  MainInfo_Percents();
  DayCheck.start(MsecsToStatusDateCheck(platform::Now()));
}

namespace {

// The framed cell's table of each block: after the page's head (a page of
// one block has none) each block is two top-level tables of one cell, its
// title and its framed cell.
QList<QTextTable*> BlockTables(QTextDocument& document) {
  QList<QTextTable*> tables;
  const QList<QTextFrame*> top = document.rootFrame()->childFrames();
  auto oneCell = [](QTextFrame* frame) {
    auto* table = qobject_cast<QTextTable*>(frame);
    return table && table->rows() == 1 && table->columns() == 1 ? table : nullptr;
  };
  for (qsizetype at = top.size() % 2; at + 1 < top.size(); at += 2) {
    QTextTable* framed = oneCell(top.at(at + 1));
    if (!oneCell(top.at(at)) || !framed) return {};
    tables << framed;
  }
  return tables;
}

QTextCursor CellContents(QTextDocument& document, const QTextTableCell& cell) {
  QTextCursor cursor(&document);
  cursor.setPosition(cell.firstPosition());
  cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  return cursor;
}

// The plans table inside the plans block's framed cell: its first row the
// two days' headings, then a row for each place of the longer day's list
// (at least one), today's entries in its first column and tomorrow's in
// its second. Null when the block is not of that shape.
QTextTable* PlansTable(QTextTable* block, const std::array<QStringList, 2>& rows) {
  const QList<QTextFrame*> inner = block->childFrames();
  auto* plans = inner.size() == 1 ? qobject_cast<QTextTable*>(inner.first()) : nullptr;
  const qsizetype places = std::max<qsizetype>({rows[0].size(), rows[1].size(), 1});
  return plans && plans->columns() == 2 && plans->rows() == places + 1 ? plans : nullptr;
}

}  // namespace

void StartPage::MainInfo_Render() {
  QStringList blocks = StartPageBlocks(MainInfoElements, MainInfoHeights);
  QTextDocument& document = *MainInfo->document();
  QList<QTextTable*> tables = BlockTables(document);
  const int scroll = MainInfo->verticalScrollBar()->value();
  if (renderedBlocks_.size() != kStartBlocks || tables.size() != kStartBlocks || document.isEmpty()) {
    MainInfo->setHtml(StartPageHtml(blocks));
    // Nothing on the page is undone; the blocks replaced later keep no history.
    document.setUndoRedoEnabled(false);
    renderedBlocks_ = std::move(blocks);
    renderedRows_ = planRows_;
    MainInfo->verticalScrollBar()->setValue(scroll);
    return;
  }
  // Laying the whole page out again costs far more than reading one block:
  // only a block that changed has its framed cell replaced, by the same
  // cell read from a page of that block alone; of the plans only the rows
  // that changed, where the days keep their number of plans.
  for (int block = 0; block < kStartBlocks; ++block) {
    if (blocks.at(block) == renderedBlocks_.at(block)) continue;
    if (block == kPlansBlock && ReplacePlanRows(document, tables.at(block), blocks.at(block))) {
      renderedBlocks_[block] = blocks.at(block);
      continue;
    }
    QTextDocument part;
    part.setHtml(StartBlockHtml(block, blocks.at(block)));
    const QList<QTextTable*> source = BlockTables(part);
    if (source.size() != 1) {  // not the page's shape: drawn whole
      renderedBlocks_.clear();
      MainInfo_Render();
      return;
    }
    const QTextDocumentFragment fragment = CellContents(part, source.first()->cellAt(0, 0)).selection();
    CellContents(document, tables.at(block)->cellAt(0, 0)).insertFragment(fragment);
    tables = BlockTables(document);
    renderedBlocks_[block] = blocks.at(block);
    if (block == kPlansBlock) renderedRows_ = planRows_;
  }
  MainInfo->verticalScrollBar()->setValue(scroll);
}

bool StartPage::ReplacePlanRows(QTextDocument& document, QTextTable* shown, const QString& body) {
  // The rows stand for the bodies only when the bodies are made of them.
  if (PlansBlock(planRows_) != body || PlansBlock(renderedRows_) != renderedBlocks_.at(kPlansBlock))
    return false;
  QTextTable* plans = PlansTable(shown, renderedRows_);
  if (!plans) return false;
  // The entries that differ, day by day, and a block of those entries alone.
  std::array<QList<int>, 2> changed;
  std::array<QStringList, 2> partRows;
  for (size_t day = 0; day < 2; ++day) {
    const QStringList& now = planRows_.at(day);
    const QStringList& was = renderedRows_.at(day);
    if (now.size() != was.size()) return false;
    for (int row = 0; row < now.size(); ++row)
      if (now.at(row) != was.at(row)) {
        changed.at(day) << row;
        partRows.at(day) << now.at(row);
      }
  }
  QTextDocument part;
  part.setHtml(StartBlockHtml(kPlansBlock, PlansBlock(partRows)));
  const QList<QTextTable*> source = BlockTables(part);
  QTextTable* partPlans = source.size() == 1 ? PlansTable(source.first(), partRows) : nullptr;
  if (!partPlans) return false;
  // One edit, laid out once: each changed entry's cell gets the same cell of
  // the small block (below the headings, in its day's column).
  QTextCursor edit(&document);
  edit.beginEditBlock();
  for (size_t day = 0; day < 2; ++day)
    for (int at = 0; at < changed.at(day).size(); ++at) {
      const QTextDocumentFragment fragment =
          CellContents(part, partPlans->cellAt(at + 1, int(day))).selection();
      CellContents(document, plans->cellAt(changed.at(day).at(at) + 1, int(day))).insertFragment(fragment);
    }
  edit.endEditBlock();
  renderedRows_ = planRows_;
  return true;
}

void StartPage::FillBlocks(bool dane, bool terminy, bool faktury) {
  if (dane) {
    const PageElements company = CompanyElements();
    for (auto it = company.begin(); it != company.end(); ++it) MainInfoElements[it.key()] = it.value();
  }
  const QDate today = platform::Today();
  // The plans and the counts are of one day: a refill of either on another
  // day refills both.
  if ((terminy || faktury) && today != filledDay_) terminy = faktury = true;
  if (terminy) {
    planRows_[0] = PlanRows(terminarz::DayIds(*CurrentDatabase, today));
    planRows_[1] = PlanRows(terminarz::DayIds(*CurrentDatabase, today.addDays(1)));
    MainInfoElements[QStringLiteral("plany_dzis")] = PlansHtml(planRows_[0]);
    MainInfoElements[QStringLiteral("plany_jutro")] = PlansHtml(planRows_[1]);
  }
  if (faktury) {
    const PageElements counts = InvoiceCountElements(today);
    for (auto it = counts.begin(); it != counts.end(); ++it) MainInfoElements[it.key()] = it.value();
  }
  if (terminy || faktury) filledDay_ = today;
}

bool StartPage::FollowTheClock() {
  if (!navigated_ || !CurrentDatabase) return false;
  const QDate today = platform::Today();
  if (today == filledDay_ && today.year() == chartYear_) return false;
  if (today != filledDay_) FillBlocks(false, true, true);
  // The chart draws the page again, with the blocks refilled.
  if (today.year() != chartYear_)
    MainInfo_Percents();
  else
    MainInfo_Render();
  return true;
}

void StartPage::MainInfo_Text(const QString& element) {
  const bool all = element == QLatin1String("all");
  if (!all && element != QLatin1String("dane") && element != QLatin1String("terminy") &&
      element != QLatin1String("faktury"))
    return;
  if (!CurrentDatabase) return;
  FillBlocks(all || element == QLatin1String("dane"), all || element == QLatin1String("terminy"),
             all || element == QLatin1String("faktury"));
  MainInfo_Render();
}

void StartPage::MainInfo_Percents() {
  if (CurrentDatabase) {
    chartYear_ = platform::Today().year();
    const SalesChart chart = SalesShares(chartYear_);
    const QList<MonthShare>& shares = chart.months;
    for (int m = 1; m <= 12; ++m) {
      const QString nn = QStringLiteral("cell%1").arg(m, 2, 10, QLatin1Char('0'));
      const MonthShare& share = shares[m - 1];
      MainInfoHeights[nn] = int(share.share);
      MainInfoHeights[nn + QStringLiteral("_top")] = share.share == 0 ? 0 : 2;
      MainInfoElements[nn + QStringLiteral("_txt")] = ShareLabel(share);
    }
    MainInfoElements[QStringLiteral("wykres_pominiete")] = LeftOutOfChart(chart.leftOut);
    MainInfo_Render();
  }
}

void StartPage::MainInfo_Click(Panel& panel, const QString& command) {
  if (command == QLatin1String("sell_percents_refresh")) {
    // A refresh on another day refills the day's blocks beside the chart.
    if (CurrentDatabase && platform::Today() != filledDay_) FillBlocks(false, true, true);
    MainInfo_Percents();
  } else if (command.startsWith(QLatin1String("term"))) {
    bool ok = false;
    const qint64 id = command.mid(5).toLongLong(&ok);
    TerminarzPage* scheduler = TerminarzPage::Of(panel);
    if (ok && scheduler) scheduler->OpenPlan(id, false);
  } else if (command.startsWith(QLatin1String("firm"))) {
    if (QAction* firma = panel.MenuEntry(QStringLiteral("FirmaEdit"))) firma->trigger();
  } else if (command == QLatin1String("quick")) {
    panel.PopupMenu(QuickMnu);
  }
}

void InstallStartPage() {
  InstallSectionPage([] { return std::make_unique<StartPage>(); });
}
