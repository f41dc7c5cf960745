/*
 * Turns stored settings, dates and window sizes into plain values, and writes the settings text
 * back at the close. ReadCompanyStartValues and SavePanelClose work on the shared CurrentDatabase;
 * the other functions take what they need as arguments. StoredDate turns unusable text into an
 * invalid date, which UpdateCheckDue and CurrencyReminderDue take as "not known, so go ahead".
 */
#include "mainwindow/panelrules.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <limits>

#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/firmadane.h"
#include "shared/settings.h"
#include "shared/state.h"

QString AmountFormatFor(const QVariant& dokladnosc) {
  const bool three = dokladnosc.isValid() && !dokladnosc.isNull() && dokladnosc.toBool();
  return three ? QStringLiteral("0.000") : QStringLiteral("0.00");
}

CompanyStartValues ReadCompanyStartValues() {
  CompanyStartValues values;
  const FirmaDane firma = CzytajFirme(*CurrentDatabase);
  if (firma.jest) {
    values.found = true;
    values.amountFormat = AmountFormatFor(firma.Pole(QStringLiteral("dokladnosc")));
    values.inneOpcje = NzStr(firma.Pole(QStringLiteral("inne_opcje")));
  }
  return values;
}

int KindFromStoredText(const QString& text) {
  const stored::Number read = stored::FromText(text.trimmed(), stored::Kind::None);
  const double kind = read.Summed();
  // The range test is negated so that a NaN, which fails both comparisons, also gives 0. The cast
  // cuts the fraction: 2.9 gives 2.
  if (!read.IsNumber() || !(kind >= 0 && kind < 3)) return 0;
  return int(kind);
}

QDate StoredDate(const QString& text) {
  if (text.trimmed().isEmpty() || !vb::IsDate(text)) return QDate();
  return vb::CDate(text).date();
}

bool UpdateCheckDue(const QString& how, const QString& last, const QDate& today) {
  qint64 interval = 0;
  if (const std::optional<double> days = SettingNumber(how)) interval = qint64(vb::Round(*days, 0));
  // Also keeps the remainder below from dividing by zero.
  if (interval == 0) return false;
  // For today the difference is 0 and 0 % interval is 0, so without this exit a check made today
  // would be due again.
  if (last == today.toString(Qt::ISODate)) return false;
  const QDate lastDate = StoredDate(last);
  // Without a readable date of the last check the check is simply made.
  if (!lastDate.isValid()) return true;
  const qint64 days = lastDate.daysTo(today);
  // With interval 7, a check 3 days old is not due, one 7 days old is by the remainder, and from 8
  // days on the first test holds.
  return days > interval || days % interval == 0;
}

bool CurrencyReminderDue(const QDate& lastDownload, const QDate& today) {
  if (!lastDownload.isValid()) return true;
  if (lastDownload == today) return false;
  const int todayDay = vb::Weekday(today);
  if (vb::Weekday(lastDownload) == 6 && (todayDay == 7 || todayDay == 1)) return false;
  return true;
}

QString StatusDateText(const QDate& today) {
  const QLocale polish(QLocale::Polish, QLocale::Poland);
  return polish.dayName(today.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ") +
         vb::FormatDate(today, QStringLiteral("d mmmm yyyy"));
}

int MsecsToStatusDateCheck(const QDateTime& now) {
  constexpr qint64 kPastMidnight = 500;
  constexpr qint64 kHour = 60 * 60 * 1000;
  // The next day's start on the clock's own time line, also over a change
  // of summer time.
  const QDateTime midnight = now.date().addDays(1).startOfDay(now.timeZone());
  const qint64 left = now.msecsTo(midnight) + kPastMidnight;
  // At 23:59:59.800 the 200 + 500 ms are raised to 1000; at 15:00 the nine hours are cut to one.
  return int(std::clamp<qint64>(left, 1000, kHour));
}

WindowLayoutResult ComputeWindowLayout(const WindowLayoutInput& in) {
  WindowLayoutResult out;
  out.menuVisible = in.menuTop + 600 + in.statusHeight + 120 < in.innerHeight;
  out.paneTop = in.menuTop + in.menuHeight + 120;
  out.paneHeight = in.innerHeight - out.paneTop - in.statusHeight - 120;
  // With the default places this needs more than 3400 + 600 + 120 = 4120 twips of width and 1200 +
  // 975 + 120 + 600 + 300 = 3195 of height; otherwise the page size stays 0.
  out.room = in.pageLeft + 600 + 120 < in.innerWidth &&
             in.pageTop + in.titleHeight + 120 + 600 + in.statusHeight < in.innerHeight;
  if (out.room) {
    out.pageWidth = in.innerWidth - in.pageLeft - 120;
    out.pageHeight = in.innerHeight - in.pageTop - 120 - in.statusHeight;
  }
  return out;
}

int CalendarRows(float pageInnerHeight, float rowHeightPixels, double twipsPerPixelY) {
  // Whole rows only: height 7380 leaves 7260, and 150 pixels at 15 twips make 2250, so the result
  // is 3.
  const qint64 r1 = vb::RoundHalfEven(double(pageInnerHeight) - 120);
  const qint64 r2 = vb::RoundHalfEven(double(rowHeightPixels) * twipsPerPixelY);
  if (r2 == 0) return 0;
  return int(r1 / r2);
}

void SavePanelClose(const std::function<void()>& pagesKeep) {
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  db::Transaction transaction(*CurrentDatabase);
  SetInneOpcja(QStringLiteral("kontakty_sort"), 1, 0);
  SetInneOpcja(QStringLiteral("kontakty_sort"), 2, 0);
  if (pagesKeep) {
    try {
      pagesKeep();
    } catch (const db::Error&) {
    }
  }
  try {
    // Must follow pagesKeep, which may still change InneOpcjeText: the lambda reads it only when
    // it runs here.
    ZmienFirme(*CurrentDatabase,
               [](db::Recordset& rs) { rs.SetField(QStringLiteral("inne_opcje"), InneOpcjeText); });
  } catch (const db::Error&) {
  }
  try {
    transaction.Commit();
  } catch (const db::Error&) {
  }
}
