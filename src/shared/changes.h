#pragma once
// The one way a change of stored data reaches the windows that show it. The
// caller of a save, delete, import or upgrade says what it changed, once;
// the main window and its pages listen, and each page decides for itself
// whether it reloads now (it is shown) or at its next showing. No window
// asks for another by name, and no editor calls into a page.
//
//   NotifyChanged(Change::Invoices | Change::Debtors, {id});
//
// A notice is sent after the transaction committed; a save that failed or
// was rolled back sends none.
#include <QList>
#include <QObject>

namespace Change {
// What kind of record changed. A notice may name several.
enum Kind : unsigned {
  Invoices = 1u << 0,     // invoices saved, issued or deleted (lists, counts, chart)
  Payments = 1u << 1,     // payments of invoices (the invoice list's paid state)
  Debtors = 1u << 2,      // what the debtors list shows
  Goods = 1u << 3,        // goods rows, their folders or their stock
  Contractors = 1u << 4,  // contractor rows or their folders
  Orders = 1u << 5,       // service orders, statements and customer orders
  Plans = 1u << 6,        // scheduler plans
  Cash = 1u << 7,         // cash documents and reports
  Firm = 1u << 8,         // the firm's own data and settings
  Post = 1u << 9,         // label lists and dispatch books
  Events = 1u << 10,      // contractors' dated events
};
}  // namespace Change

struct ChangeNotice {
  unsigned kinds = 0;
  // The ids of the changed records where the sender knows them (of the
  // first kind named); empty means "some".
  QList<qint64> ids;
  // The kinds whose shown list the sender brought up to date itself (the
  // editor that rewrote its row, the page that removed the deleted rows):
  // a page of only such kinds writes its status and side pane, without a
  // reload. A hidden page is made stale all the same.
  unsigned applied = 0;
  bool Has(unsigned kind) const { return (kinds & kind) != 0; }
};
Q_DECLARE_METATYPE(ChangeNotice)

class ChangeNotifier : public QObject {
  Q_OBJECT
 public:
  // The program's one notifier; listeners connect to Changed.
  static ChangeNotifier& Instance();

 signals:
  void Changed(const ChangeNotice& notice);
};

// Tells every listener what was changed. Delivered at once, on the caller's
// thread (the GUI thread), before the call returns.
void NotifyChanged(unsigned kinds, const QList<qint64>& ids = {}, unsigned applied = 0);
