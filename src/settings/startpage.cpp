#include "settings/startpage.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "database/tables_columns.h"
#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/firmadane.h"
#include "shared/state.h"

namespace {

QString Text(const QVariant& value) { return NzStr(value).toHtmlEscaped(); }

const char* const kMonths[12] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                 "lip", "sie", "wrz", "paź", "lis", "gru"};

// A block of the page's centred column: its title and its framed cell,
// each in a top-level table of the column's width. A table laid out again
// lays out each of its cells twice (once to measure it), and each table
// nested in a cell as often again: a block's framed cell standing in the
// column's own table would double the work of every change to it.
QString Block(const QString& title, const QString& body) {
  return QStringLiteral(
             "<table width=\"95%\" align=\"center\"><tr><td><p class=\"title\">%1</p></td></tr></table>"
             "<table width=\"95%\" align=\"center\" cellpadding=\"4\" cellspacing=\"1\" bgcolor=\"#ced9ec\">"
             "<tr><td bgcolor=\"#ffffff\">%2</td></tr></table><br>")
      .arg(title, body);
}

// The gross sales of the period in złoty. An invoice in a currency counts
// at its stored rate, rounded to the grosz, as the reports count it; a rate
// that is missing or no number counts as złoty, as the reports read it. An
// invoice whose gross, rate or złoty value no amount holds (stored so by an
// older version) is left out and counted in `leftOut`.
double SumSales(const QDate& from, const QDate& to, int* leftOut) {
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      QStringLiteral("SELECT brutto, waluta_kurs FROM faktury WHERE rodzaj = 0 AND IFNULL(proforma, 0) = 0 "
                     "AND IFNULL(szablon, 0) = 0 "
                     "AND data_wystawienia >= ? AND data_wystawienia < ?"),
      {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))});
  double sum = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    const double brutto = companydb::Read(rs->Field(0), companydb::faktury::brutto).Summed();
    const stored::Number rate = companydb::Read(rs->Field(1), companydb::faktury::waluta_kurs);
    const double kurs = rate.Summed();
    const bool inZloty = !rate.IsNumber() || kurs == 1.0;
    if (!stored::InAmountBound(brutto) ||
        (!inZloty && !(stored::InAmountBound(kurs) && stored::InAmountBound(brutto * kurs)))) {
      ++*leftOut;
      continue;
    }
    sum += inZloty ? brutto : vb::R2(brutto * kurs);
  }
  return sum;
}

}  // namespace

QString CompanyAddressLine(const QString& kod, const QString& miejscowosc, const QString& ul) {
  QString line;
  if (!miejscowosc.isEmpty()) line += kod + QLatin1Char(' ');
  line += miejscowosc;
  if (!ul.isEmpty() && !miejscowosc.isEmpty()) line += QStringLiteral(", ");
  return line + ul;
}

PageElements CompanyElements() {
  PageElements elements;
  const FirmaDane firma = CzytajFirme(*CurrentDatabase);
  if (!firma.jest) return elements;
  elements[QStringLiteral("firma_nazwa_firmy")] = firma.nazwa.toHtmlEscaped();
  elements[QStringLiteral("firma_adres")] =
      CompanyAddressLine(firma.kod, firma.miejscowosc, firma.ulica).toHtmlEscaped();
  elements[QStringLiteral("firma_nip")] = firma.nip.toHtmlEscaped();
  elements[QStringLiteral("firma_telefon")] = firma.tel.toHtmlEscaped();
  elements[QStringLiteral("firma_fax")] = firma.fax.toHtmlEscaped();
  return elements;
}

QStringList PlanRows(const QList<qint64>& ids) {
  struct Row {
    QVariant data, temat;
    bool grey = false;
  };
  // The day's plans in one read (by their ids, given as numbers, a few
  // hundred at a time), then set out in the order of `ids`.
  QHash<qint64, Row> read;
  for (qsizetype at = 0; at < ids.size(); at += 500) {
    QStringList numbers;
    for (qsizetype i = at; i < qMin(ids.size(), at + 500); ++i) numbers << QString::number(ids.at(i));
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        QStringLiteral("SELECT id, data, temat, cykl, zrobiono FROM terminarz WHERE id IN (") +
        numbers.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (; !rs->Eof(); rs->MoveNext())
      read.insert(rs->Field(0).toLongLong(),
                  {rs->Field(1), rs->Field(2), rs->Field(4).toBool() && !rs->Field(3).toBool()});
  }
  QStringList rows;
  for (qint64 id : ids) {
    const auto it = read.constFind(id);
    if (it == read.constEnd()) continue;
    rows << QStringLiteral("<img width=\"10\" height=\"1\">") +
                vb::FormatDate(vb::CDate(it->data), QStringLiteral("hh:mm")) +
                QStringLiteral(" <a href=\"term:%1\"").arg(id) +
                (it->grey ? QStringLiteral(" style=\"Color:#a0a0a0;\"") : QString()) + QLatin1Char('>') +
                Text(it->temat) + QStringLiteral("</a>");
  }
  return rows;
}

namespace {

const QString kNoPlans = QStringLiteral("<img width=\"10\" height=\"1\">brak");
const QString kDayOpen =
    QStringLiteral("<table cellpadding=\"5\" cellspacing=\"0\" border=\"0\" width=\"100%\">");
const QString kRowOpen = QStringLiteral("<tr><td>");
const QString kRowClose = QStringLiteral("</td></tr>");

// The rows of a day's entries as PlansHtml made them (none for "brak"): a
// row's text is escaped, so no row holds the marks that part them.
QStringList DayRows(const QString& day) {
  QStringList rows;
  if (!day.startsWith(kDayOpen)) return rows;
  for (qsizetype at = day.indexOf(kRowOpen, kDayOpen.size()); at >= 0; at = day.indexOf(kRowOpen, at)) {
    const qsizetype from = at + kRowOpen.size();
    const qsizetype to = day.indexOf(kRowClose, from);
    if (to < 0) break;
    rows << day.mid(from, to - from);
    at = to + kRowClose.size();
  }
  return rows;
}

}  // namespace

QString PlansHtml(const QStringList& rows) {
  if (rows.isEmpty()) return kNoPlans;
  QString html = kDayOpen;
  for (const QString& row : rows) html += kRowOpen + row + kRowClose;
  return html + QStringLiteral("</table>");
}

QString PlansHtml(const QList<qint64>& ids) { return PlansHtml(PlanRows(ids)); }

QString PlansBlock(const std::array<QStringList, 2>& days) {
  // The two days' entries side by side in the rows of one table, each
  // entry in a cell as the day's own table pads it: a day's table nested in
  // the block's would have every entry laid out twice as often on every
  // change.
  QString html = QStringLiteral(
      "<table width=\"100%\" cellspacing=\"0\">"
      "<tr><td width=\"50%\" style=\"padding: 2px\"><b>na dziś:</b></td>"
      "<td width=\"50%\" style=\"padding: 2px\"><b>na jutro:</b></td></tr>");
  const qsizetype rows = std::max<qsizetype>({days[0].size(), days[1].size(), 1});
  for (qsizetype row = 0; row < rows; ++row) {
    html += QStringLiteral("<tr>");
    for (const QStringList& day : days) {
      if (row < day.size())
        html += QStringLiteral("<td valign=\"top\" style=\"padding: 5px; padding-left: 8px\">") +
                day.at(row) + QStringLiteral("</td>");
      else if (row == 0)
        html +=
            QStringLiteral("<td valign=\"top\" style=\"padding: 2px\">") + kNoPlans + QStringLiteral("</td>");
      else
        html += QStringLiteral("<td></td>");
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

QString PlansBlock(const QString& today, const QString& tomorrow) {
  return PlansBlock({DayRows(today), DayRows(tomorrow)});
}

namespace {

constexpr int kCounts = 9;  // three kinds of invoice in three periods

// The nine counts of the start page, kept with the cells each invoice
// counts in: a notice that names the invoices written has only those read
// again, where counting again would read every invoice of the year. The
// counts follow every notice delivered (a gap in their serials, a notice
// that does not name its invoices, another firm or another day counts all
// again); a cell of an invoice is the very condition the count had in SQL.
class InvoiceCounts {
 public:
  InvoiceCounts() {
    ChangeNotifier::Instance().Listen(&context_, [this](const ChangeNotice& notice) { Take(notice); });
  }

  std::array<qint64, kCounts> Counts(const QDate& today) {
    if (const ChangeNotice* notice = NoticeBeingDelivered()) Take(*notice);
    db::Database* database = CurrentDatabase.get();
    if (all_ || !database || database->Serial() != database_ || today != today_) {
      Recount(today);
      return counts_;
    }
    if (!pending_.isEmpty()) {
      // A read that fails half-way leaves the counts to be made again.
      all_ = true;
      const QList<qint64> ids(pending_.begin(), pending_.end());
      pending_.clear();
      for (qint64 id : ids) Forget(id);
      for (const QVariantList& chunk : Chunks(ids)) {
        QString marks;
        for (qsizetype i = 0; i < chunk.size(); ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        ReadCells(QStringLiteral(" AND id IN (") + marks + u')', chunk);
      }
      all_ = false;
    }
    return counts_;
  }

 private:
  void Take(const ChangeNotice& notice) {
    if (notice.serial <= seen_) return;  // told already (by the handler that reads the counts)
    if (notice.serial != seen_ + 1) all_ = true;
    seen_ = notice.serial;
    // A notice that names no table (one a test or a caller made) may have
    // changed any invoice.
    if (notice.rows.isEmpty() && notice.Has(Change::Invoices)) all_ = true;
    for (auto it = notice.rows.constBegin(); it != notice.rows.constEnd(); ++it) {
      if (it.key().compare(QLatin1String("faktury"), Qt::CaseInsensitive) != 0) continue;
      if (it->isEmpty()) all_ = true;  // too many rows to name
      for (qint64 id : *it) pending_.insert(id);
    }
  }

  static QList<QVariantList> Chunks(const QList<qint64>& ids) {
    QList<QVariantList> chunks;
    for (qsizetype at = 0; at < ids.size(); at += 500) {
      QVariantList chunk;
      for (qsizetype i = at; i < qMin(ids.size(), at + 500); ++i) chunk << ids.at(i);
      chunks << chunk;
    }
    return chunks;
  }

  void Forget(qint64 id) {
    const auto it = cells_.constFind(id);
    if (it == cells_.constEnd()) return;
    for (int c = 0; c < kCounts; ++c)
      if (*it & (1u << c)) --counts_[size_t(c)];
    cells_.erase(it);
  }

  void Recount(const QDate& today) {
    db::Database* database = CurrentDatabase.get();
    cells_.clear();
    pending_.clear();
    counts_.fill(0);
    all_ = true;
    database_ = database ? database->Serial() : 0;
    today_ = today;
    BuildQuery(today);
    ReadCells(QString(), {});
    all_ = false;
  }

  // The cells of the invoices of the counted periods, with `where` added
  // to the query (and its parameters after the query's own).
  void ReadCells(const QString& where, const QVariantList& extra) {
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(query_ + where, params_ + extra);
    for (; !rs->Eof(); rs->MoveNext()) {
      const unsigned cells = unsigned(rs->Field(1).toLongLong());
      if (!cells) continue;
      cells_.insert(rs->Field(0).toLongLong(), cells);
      for (int c = 0; c < kCounts; ++c)
        if (cells & (1u << c)) ++counts_[size_t(c)];
    }
  }

  void BuildQuery(const QDate& today) {
    const QDate thisMonth(today.year(), today.month(), 1);
    const QDate lastMonth = thisMonth.addMonths(-1);
    const QDate thisYear(today.year(), 1, 1);
    struct Kind {
      int rodzaj;
      bool proforma;
    };
    const Kind kinds[] = {{0, false}, {1, false}, {0, true}};
    // This month, the last one and this year.
    const QDate periods[3][2] = {
        {thisMonth, thisMonth.addMonths(1)}, {lastMonth, thisMonth}, {thisYear, thisYear.addYears(1)}};
    auto at = [](const QDate& day) { return QDateTime(day, QTime(0, 0)); };
    QStringList cells;
    params_.clear();
    int bit = 0;
    for (const Kind& kind : kinds)
      for (const auto& period : periods) {
        cells << QStringLiteral(
                     "(CASE WHEN rodzaj = ? AND IFNULL(proforma, 0) = ? AND data_wystawienia >= ? "
                     "AND data_wystawienia < ? THEN %1 ELSE 0 END)")
                     .arg(1u << bit++);
        params_ << kind.rodzaj << (kind.proforma ? -1 : 0) << at(period[0]) << at(period[1]);
      }
    // Every period lies between the earlier of last month and this year's
    // start (last December in January) and the year's end.
    params_ << at(qMin(lastMonth, thisYear)) << at(thisYear.addYears(1));
    query_ = QStringLiteral(
                 "SELECT id, %1 FROM faktury WHERE IFNULL(szablon, 0) = 0 "
                 "AND data_wystawienia >= ? AND data_wystawienia < ?")
                 .arg(cells.join(QStringLiteral(" | ")));
  }

  QObject context_;
  quint64 seen_ = 0;
  bool all_ = true;
  QSet<qint64> pending_;
  quint64 database_ = 0;  // Serial() of the file counted
  QDate today_;
  QString query_;
  QVariantList params_;
  QHash<qint64, unsigned> cells_;  // invoice id -> the counts it is in
  std::array<qint64, kCounts> counts_{};
};

}  // namespace

PageElements InvoiceCountElements(const QDate& today) {
  PageElements elements;
  const QDate thisMonth(today.year(), today.month(), 1);
  const QDate lastMonth = thisMonth.addMonths(-1);
  elements[QStringLiteral("bilans_faktury_monthcap_0")] = vb::MonthName(thisMonth.month());
  elements[QStringLiteral("bilans_faktury_monthcap_1")] = vb::MonthName(lastMonth.month());
  // Made once and left to the end of the process: it follows the notices.
  static InvoiceCounts* const counter = new InvoiceCounts;
  const std::array<qint64, kCounts> counts = counter->Counts(today);
  const char* const names[] = {"sprzedaz", "zakup", "proforma"};
  int column = 0;
  for (const char* name : names) {
    const QString base = QStringLiteral("bilans_faktury_month_%1_").arg(QString::fromLatin1(name));
    for (int period = 0; period < 3; ++period)
      elements[base + QLatin1Char(char('0' + period))] = QString::number(counts[size_t(column++)]);
  }
  return elements;
}

SalesChart SalesShares(int year) {
  SalesChart chart;
  QList<MonthShare>& shares = chart.months;
  shares.resize(12);
  double total = 0;
  int leftOutOfYear = 0;
  try {
    total = SumSales(QDate(year, 1, 1), QDate(year + 1, 1, 1), &leftOutOfYear);
  } catch (const db::Error&) {
    total = 0;
  }
  for (int m = 1; m <= 12; ++m) {
    double sum = 0;
    try {
      sum = SumSales(QDate(year, m, 1), QDate(year, m, 1).addMonths(1), &chart.leftOut);
    } catch (const db::Error&) {
      sum = 0;
    }
    // Shares of a year whose sum is no amount (sales beyond the bound
    // together) would not be per cents.
    if (total != 0 && stored::InAmountBound(total)) {
      shares[m - 1].share = float(sum / total * 100);
      shares[m - 1].amount = sum;
    }
  }
  return chart;
}

QString LeftOutOfChart(int leftOut) {
  if (leftOut == 0) return QString();
  return QStringLiteral("Pominięte faktury o wartości poza zakresem kwot: %1").arg(leftOut);
}

QString ShareLabel(const MonthShare& share) {
  if (share.share == 0) return QStringLiteral("-");
  return QString::number(vb::RoundHalfEven(double(share.share) + 0.5)) +
         QStringLiteral("%<br><span style=\"Color: #adadad;\">") +
         vb::Format(std::floor(share.amount), "#,##") + QStringLiteral("</span>");
}

namespace {

const char* const kBlockTitles[kStartBlocks] = {
    "Twoja firma", "najbliższe plany",
    "sprzedaż na bieżący rok - <a href=\"sell_percents_refresh\">odśwież</a>", "bilans"};

QString PageHead() {
  return QStringLiteral(
      "<html><head><style>"
      "body { background-color: #FFFFFF; color: #000000; font-family: Tahoma, 'DejaVu Sans'; font-size: "
      "11px; }"
      "td { font-family: Tahoma, 'DejaVu Sans'; font-size: 11px; }"
      ".title { color: #406fb0; font-weight: 800; font-size: 12px; margin-bottom: 2px; }"
      ".wykres_procenty { font-size: 10px; }"
      ".wykres_miesiace { color: #406fb0; font-size: 10px; }"
      "a { color: #204f90; text-decoration: none; }"
      "</style></head><body>");
}

const char kPageClose[] = "</body></html>";

}  // namespace

QStringList StartPageBlocks(const PageElements& e, const QHash<QString, int>& heights) {
  auto el = [&e](const char* id) { return e.value(QString::fromLatin1(id)); };
  QStringList bodies;

  QString firm = QStringLiteral("<table cellpadding=\"2\">");
  const char* rows[5][2] = {{"Nazwa firmy:", "firma_nazwa_firmy"},
                            {"Adres:", "firma_adres"},
                            {"NIP:", "firma_nip"},
                            {"Telefon:", "firma_telefon"},
                            {"Fax:", "firma_fax"}};
  for (const auto& row : rows)
    firm += QStringLiteral("<tr><td width=\"180\">%1</td><td><a href=\"firm:%2\">%3</a></td></tr>")
                .arg(QString::fromUtf8(row[0]), QString::fromLatin1(row[1]), el(row[1]));
  firm += QStringLiteral("</table>");
  bodies << firm;

  bodies << PlansBlock(el("plany_dzis"), el("plany_jutro"));

  QString chart = QStringLiteral("<table width=\"100%\" cellpadding=\"4\"><tr>");
  for (int m = 1; m <= 12; ++m) {
    const QString nn = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    chart += QStringLiteral(
                 "<td align=\"center\" valign=\"bottom\" class=\"wykres_procenty\">"
                 "<img src=\"cell_top.gif\" width=\"24\" height=\"%1\"><br>"
                 "<img src=\"cell.gif\" width=\"24\" height=\"%2\"><br>%3</td>")
                 .arg(heights.value(QStringLiteral("cell") + nn + QStringLiteral("_top")))
                 .arg(heights.value(QStringLiteral("cell") + nn))
                 .arg(e.value(QStringLiteral("cell") + nn + QStringLiteral("_txt")));
  }
  chart += QStringLiteral("</tr><tr><td colspan=\"12\"><hr></td></tr><tr>");
  for (const char* month : kMonths)
    chart += QStringLiteral("<td align=\"center\" class=\"wykres_miesiace\">%1</td>")
                 .arg(QString::fromUtf8(month));
  chart += QStringLiteral("</tr></table>");
  const QString leftOut = e.value(QStringLiteral("wykres_pominiete"));
  if (!leftOut.isEmpty()) chart += QStringLiteral("<p class=\"wykres_procenty\">%1</p>").arg(leftOut);
  bodies << chart;

  QString balance = QStringLiteral(
                        "<table width=\"60%\" cellpadding=\"4\"><tr><td width=\"180\"></td>"
                        "<td align=\"center\"><b>%1</b></td><td align=\"center\"><b>%2</b></td>"
                        "<td align=\"center\"><b>cały rok</b></td></tr>")
                        .arg(el("bilans_faktury_monthcap_0"), el("bilans_faktury_monthcap_1"));
  const char* kinds[3][2] = {
      {"Faktury sprzedaży:", "sprzedaz"}, {"Faktury zakupu:", "zakup"}, {"Faktury proforma:", "proforma"}};
  for (const auto& kind : kinds) {
    balance += QStringLiteral("<tr><td>%1</td>").arg(QString::fromUtf8(kind[0]));
    for (int i = 0; i < 3; ++i)
      balance +=
          QStringLiteral("<td align=\"center\">%1</td>")
              .arg(e.value(
                  QStringLiteral("bilans_faktury_month_%1_%2").arg(QString::fromLatin1(kind[1])).arg(i)));
    balance += QStringLiteral("</tr>");
  }
  balance += QStringLiteral("<tr><td colspan=\"4\"></td></tr></table>");
  bodies << balance;
  return bodies;
}

QString StartPageHtml(const QStringList& bodies) {
  QString html =
      PageHead() + QStringLiteral(
                       "<table width=\"100%\" cellpadding=\"6\"><tr><td><img src=\"logo.png\"></td>"
                       "<td align=\"right\"><a href=\"quick\"><img src=\"quick.gif\"></a></td></tr></table>");
  for (int block = 0; block < kStartBlocks && block < bodies.size(); ++block)
    html += Block(QString::fromUtf8(kBlockTitles[block]), bodies.at(block));
  return html + QLatin1String(kPageClose);
}

QString StartBlockHtml(int block, const QString& body) {
  return PageHead() + Block(QString::fromUtf8(kBlockTitles[block]), body) + QLatin1String(kPageClose);
}

QString StartPageHtml(const PageElements& e, const QHash<QString, int>& heights) {
  return StartPageHtml(StartPageBlocks(e, heights));
}
