#pragma once
// The one way a change of stored data reaches the windows that show it.
//
// The data layer sends it: every committed write to the firm's file
// (CurrentDatabase) tells, once, after the outermost commit, which kinds of
// record it changed, derived from the tables it wrote (db::SetWriteListener,
// mapped by ChangeTables() below). A rollback tells nothing. No caller has
// to remember a notice; a new save, delete, import or recalculation is told
// because it writes.
//
// The main window and its pages listen, and each page decides for itself
// whether it reloads now (it is shown) or at its next showing. No window
// asks for another by name, and no editor calls into a page.
//
// What a caller may add are hints (ChangeHints): the lists it already
// brought up to date itself, and notices held together until a command of
// several writes is done.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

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
  Warehouse = 1u << 11,   // warehouse documents
};
}  // namespace Change

struct ChangeNotice {
  unsigned kinds = 0;
  // The ids of the changed records of one kind (Ids), for the kinds whose
  // records are the rows of one table (rowsOf in ChangeTables): the records
  // whose own row was written (an invoice whose row was stored, not one of
  // whose lines alone were). A kind with no entry means "some" of it. Ids
  // of deleted records are named too.
  QHash<unsigned, QList<qint64>> ids;
  // The kinds changed only in the rows named by Ids and their parts (lines,
  // persons): a list of those records needs only these rows written again.
  // A kind whose other tables were written (folders) is not among them.
  unsigned rowsOnly = 0;
  // The stored tables written, each with its changed rowids (empty: many);
  // for a page that shows records of several tables of one kind.
  QHash<QString, QList<qint64>> rows;
  // The lists (their widgets) whose rows the sender brought up to date
  // itself: a page showing one of them writes its status and side pane
  // without a reload. A hidden page is made stale all the same.
  QList<const QObject*> applied;
  // The notice's place in the order they were delivered (1, 2, 3 ...); a
  // listener that keeps what it learnt from each sees a notice it missed
  // by a gap. 0 for a notice not delivered yet.
  quint64 serial = 0;

  bool Has(unsigned kind) const { return (kinds & kind) != 0; }
  bool RowsOnly(Change::Kind kind) const { return (rowsOnly & kind) != 0; }
  // The changed records of `kind`; empty when they are not known.
  QList<qint64> Ids(Change::Kind kind) const { return ids.value(unsigned(kind)); }
  bool Applied(const QObject* list) const { return list && applied.contains(list); }
  // Whether `table` was written; its rows are in `rows`.
  bool Wrote(const QString& table) const { return rows.contains(table); }
  // Adds another notice's kinds, ids and lists (a kind whose ids one of the
  // two does not know becomes "some").
  void Merge(const ChangeNotice& other);
};
Q_DECLARE_METATYPE(ChangeNotice)

using ChangeListener = std::function<void(const ChangeNotice& notice)>;

class ChangeNotifier : public QObject {
  Q_OBJECT
 public:
  // The program's one notifier. Creating it sets the data layer's write
  // listener.
  static ChangeNotifier& Instance();

  // Adds a listener of every notice, while `context` lives (until
  // StopListening with the number returned, for no context). Each listener
  // is called inside the error guard: what one throws ends its own answer
  // with the unexpected-error box, and the others hear the notice all the
  // same. The windows listen so.
  int Listen(QObject* context, ChangeListener listener);
  void StopListening(int id);

 signals:
  // Sent after the listeners have heard the notice, inside the guard too; a
  // slot that throws keeps the slots after it from this one notice, never
  // from the next.
  void Changed(const ChangeNotice& notice);
};

// Held by a window around a command of its own: the notices of the commits
// made while it lives are merged and sent when it ends (the outermost
// hints of several), with the lists the window says it has written itself.
// A window that removes the rows it deleted marks its list Applied, so
// that its page writes its status from the list as the command left it.
class ChangeHints {
 public:
  ChangeHints();
  ~ChangeHints();
  ChangeHints(const ChangeHints&) = delete;
  ChangeHints& operator=(const ChangeHints&) = delete;
  void Applied(const QObject* list);
  // The commits made while this one lives write working copies no window
  // shows (an editor's copies of an invoice's payments, of a dispatch
  // book's items, kept in the records' own tables): their notices are
  // dropped. Only for a scope that writes nothing else.
  void WorkingCopiesOnly() { workingCopies_ = true; }

 private:
  bool workingCopies_ = false;
  bool heldBefore_ = false;
  ChangeNotice before_;
};

// One table of the firm's file and the kinds of record a write to it
// changes. Kinds 0: no window shows what it holds (working copies, list
// column sizes, logs, the layer's own tables).
struct ChangeTable {
  const char* table;
  unsigned kinds;
  // The kind whose records are this table's rows (their ids are the
  // notice's Ids of that kind); 0 when none.
  unsigned rowsOf;
  // The kinds whose records this table holds parts of (an invoice's lines
  // and payments, a contractor's persons), which their lists do not show.
  unsigned partsOf;
  // Why a table of no kind is shown by no window.
  const char* why;
};
// Every table of a firm's file, by its stored name.
const QList<ChangeTable>& ChangeTables();
// The entry of a table (null when the table is unknown).
const ChangeTable* FindChangeTable(const QString& table);

// Sends a notice to every listener, at once, on the caller's thread. The
// data layer calls it after a commit; a test may call it to stand in for a
// write. Not for windows: they write, and the layer tells.
void SendChangeNotice(const ChangeNotice& notice);

// The notice the listeners are being told now, null between notices: for
// data that one listener's handler reads and that follows the notices
// itself, when that listener may be told first.
const ChangeNotice* NoticeBeingDelivered();
