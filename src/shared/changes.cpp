#include "shared/changes.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <memory>

#include "platform/db.h"
#include "shared/guard.h"
#include "shared/state.h"

namespace {

Q_LOGGING_CATEGORY(lcChanges, "kolvane.changes")

using namespace Change;

// Every table of a firm's file. A table added to the schema is added here
// too (the schema test fails on a table that is missing).
const QList<ChangeTable> kTables = {
    // Invoices: the paid state and the sums are the invoice row's own
    // columns, so a write to them concerns the payments and the debtors too.
    {"faktury", Invoices | Payments | Debtors, Invoices, 0, nullptr},
    {"faktury_pola", Invoices | Debtors, 0, Invoices, nullptr},
    {"faktury_wplaty", Invoices | Payments | Debtors, 0, Invoices, nullptr},
    {"faktury_opcje", Firm, 0, 0, nullptr},
    // Contractors, their folders, persons and events.
    {"kontrahenci", Contractors, Contractors, 0, nullptr},
    {"kategorie_kontrahenci", Contractors, 0, 0, nullptr},
    {"kontrahenci_kontakt", Contractors, 0, Contractors, nullptr},
    {"kontakty", Contractors, 0, 0, nullptr},
    {"kategorie_kontakty", Contractors, 0, 0, nullptr},
    {"kontrahenci_events", Events, Events, 0, nullptr},
    // Goods, their folders and discounts.
    {"towar", Goods, Goods, 0, nullptr},
    {"kategorie_towar", Goods, 0, 0, nullptr},
    {"towar_rabaty", Goods, 0, Goods, nullptr},
    {"kategorie_towar_mobile", Goods, 0, 0, nullptr},
    // Warehouse documents (the stock they move is the goods rows').
    {"magazyn_dokumenty", Warehouse, Warehouse, 0, nullptr},
    {"magazyn_dokumenty_pola", Warehouse, 0, Warehouse, nullptr},
    {"magazyn_dokumenty_numery", Warehouse, 0, 0, nullptr},
    {"magazyn_opcje", Firm, 0, 0, nullptr},
    // The scheduler.
    {"terminarz", Plans, Plans, 0, nullptr},
    {"terminarz_zalegle", Plans, 0, 0, nullptr},
    // Orders: three registers numbered apart, so no ids of the kind (the
    // orders page reads the rows of its own table).
    {"zlecenia", Orders, 0, 0, nullptr},
    {"zestawienia", Orders, 0, 0, nullptr},
    {"zestawienia_pola", Orders, 0, 0, nullptr},
    {"zamowienia", Orders, 0, 0, nullptr},
    {"zamowienia_pola", Orders, 0, 0, nullptr},
    // The cash desk: desks, reports and entries numbered apart.
    {"kasa", Cash, 0, 0, nullptr},
    {"kasa_raport", Cash, 0, 0, nullptr},
    {"kasa_item", Cash, 0, 0, nullptr},
    // The post: dispatch books with their items, labels.
    {"listy", Post, Post, 0, nullptr},
    {"listy_item", Post, 0, Post, nullptr},
    {"post", Post, 0, 0, nullptr},
    {"post_kat", Post, 0, 0, nullptr},
    // The firm and its settings.
    {"options", Firm, 0, 0, nullptr},
    {"opcje_dane_firmy", Firm, 0, 0, nullptr},
    {"opcje_jm", Firm, 0, 0, nullptr},
    {"opcje_sposob", Firm, 0, 0, nullptr},
    {"opcje_vat", Firm, 0, 0, nullptr},
    {"osoby_wyst", Firm, 0, 0, nullptr},
    {"firma_konta", Firm, 0, 0, nullptr},
    // Shown by no page.
    {"opcje_kolumny", 0, 0, 0, "the list columns' definitions, read when a list is built"},
    {"opcje_kolumny_dzialy", 0, 0, 0, "the list columns' captions, read when a list is built"},
    {"sizes", 0, 0, 0, "the widths of list columns, written as the user drags them"},
    {"szablony_drukow", 0, 0, 0, "print templates, read when a printout is made"},
    {"links", 0, 0, 0, "the news of the side pane, written and shown by its own fetch"},
    {"tools", 0, 0, 0, "the tools menu's entries, read when the menu opens"},
    {"_kolvane_fields", 0, 0, 0, "the data layer's own column definitions"},
    {"_kolvane_indexes", 0, 0, 0, "the data layer's own index definitions"},
    {"_kolvane_rows", 0, 0, 0, "the data layer's change marks of the rows"},
};

// The notice of one commit, from the tables it wrote.
ChangeNotice NoticeOf(const QVector<db::WrittenTable>& written) {
  ChangeNotice notice;
  unsigned rowsKnown = 0;  // kinds whose own table was written, rows named
  unsigned otherwise = 0;  // kinds changed through a table that is neither their rows nor parts
  for (const db::WrittenTable& table : written) {
    notice.rows.insert(table.table, table.many ? QList<qint64>() : QList<qint64>(table.rows));
    const ChangeTable* entry = FindChangeTable(table.table);
    if (!entry) {
      qCWarning(lcChanges) << "a write to a table no kind is known of:" << table.table;
      continue;
    }
    notice.kinds |= entry->kinds;
    otherwise |= entry->kinds & ~(entry->rowsOf | entry->partsOf);
    if (!entry->rowsOf) continue;
    if (table.many) {
      otherwise |= entry->rowsOf;  // too many rows to name: the whole list
      continue;
    }
    rowsKnown |= entry->rowsOf;
    QList<qint64>& ids = notice.ids[entry->rowsOf];
    for (qint64 id : table.rows)
      if (!ids.contains(id)) ids.append(id);
  }
  for (auto it = notice.ids.begin(); it != notice.ids.end();)
    it = (otherwise & it.key()) || it->isEmpty() ? notice.ids.erase(it) : std::next(it);
  notice.rowsOnly = rowsKnown & ~otherwise;
  return notice;
}

// Notices held by ChangeHints, and the notices sent while one is being
// delivered (a listener that writes), sent after it.
int g_hintsDepth = 0;
bool g_held = false;
ChangeNotice g_heldNotice;
QList<const QObject*> g_hintedLists;
bool g_delivering = false;
QList<ChangeNotice> g_queue;
quint64 g_serial = 0;  // of the last notice delivered (or dropped)
const ChangeNotice* g_being = nullptr;

// The listeners, in the order they began to listen. One whose context is
// gone is skipped and forgotten.
struct Listener {
  int id = 0;
  bool bound = false;  // it has a context, and goes with it
  QPointer<QObject> context;
  ChangeListener call;
};
QList<std::shared_ptr<Listener>> g_listeners;
int g_lastListener = 0;

// One notice to every listener, each inside the guard, then to the
// signal's slots.
void Tell(ChangeNotice notice) {
  notice.serial = ++g_serial;
  g_being = &notice;
  const auto told = qScopeGuard([] { g_being = nullptr; });
  g_listeners.removeIf([](const std::shared_ptr<Listener>& l) { return l->bound && !l->context; });
  // A listener may begin or stop listening while it hears.
  const QList<std::shared_ptr<Listener>> listeners = g_listeners;
  for (const std::shared_ptr<Listener>& listener : listeners) {
    if (!g_listeners.contains(listener) || (listener->bound && !listener->context)) continue;
    RunGuarded([&] { listener->call(notice); });
  }
  RunGuarded([&] { emit ChangeNotifier::Instance().Changed(notice); });
}

void Deliver(const ChangeNotice& notice) {
  if (notice.kinds == 0) return;
  if (g_delivering) {
    g_queue.append(notice);
    return;
  }
  // Whatever a listener does, the next notice is delivered again.
  g_delivering = true;
  const auto done = qScopeGuard([] {
    g_queue.clear();
    g_delivering = false;
  });
  Tell(notice);
  // A listener's own writes are told after the notice it was handling; a
  // listener that writes whenever it hears would not end, so a round of
  // them is bounded.
  for (int round = 0; !g_queue.isEmpty() && round < 8; ++round) {
    ChangeNotice next = g_queue.takeFirst();
    while (!g_queue.isEmpty()) next.Merge(g_queue.takeFirst());
    Tell(std::move(next));
  }
  if (!g_queue.isEmpty()) {
    qCWarning(lcChanges) << "notices dropped: listeners kept writing";
    ++g_serial;  // the gap tells the listeners that keep count
  }
}

void OnCommitted(db::Database& database, const QVector<db::WrittenTable>& written) {
  // Only the firm the windows show; another file (a new firm being made, a
  // file read for an import) is no window's business.
  if (&database != CurrentDatabase.get()) return;
  SendChangeNotice(NoticeOf(written));
}

}  // namespace

void ChangeNotice::Merge(const ChangeNotice& other) {
  // Ids are known for a kind only where every part that changed it knew them.
  const unsigned before = kinds;
  for (unsigned bit = 1; bit != 0 && bit <= (before | other.kinds); bit <<= 1) {
    const bool here = (before & bit) != 0, there = (other.kinds & bit) != 0;
    if (!there) continue;
    if (!here) {
      if (other.ids.contains(bit)) ids.insert(bit, other.ids.value(bit));
      continue;
    }
    if (!ids.contains(bit) || !other.ids.contains(bit)) {
      ids.remove(bit);
      continue;
    }
    QList<qint64>& mine = ids[bit];
    for (qint64 id : other.ids.value(bit))
      if (!mine.contains(id)) mine.append(id);
  }
  // Rows only, where each part was rows only (or did not change the kind).
  rowsOnly = (rowsOnly | other.rowsOnly) & ~((before & ~rowsOnly) | (other.kinds & ~other.rowsOnly));
  kinds |= other.kinds;
  for (auto it = other.rows.constBegin(); it != other.rows.constEnd(); ++it) {
    auto mine = rows.find(it.key());
    if (mine == rows.end()) {
      rows.insert(it.key(), it.value());
    } else if (mine->isEmpty() || it.value().isEmpty()) {
      mine->clear();  // many
    } else {
      for (qint64 id : it.value())
        if (!mine->contains(id)) mine->append(id);
    }
  }
  for (const QObject* list : other.applied)
    if (!applied.contains(list)) applied.append(list);
}

ChangeNotifier& ChangeNotifier::Instance() {
  static ChangeNotifier* notifier = [] {
    auto* made = new ChangeNotifier;
    db::SetWriteListener(OnCommitted);
    return made;
  }();
  return *notifier;
}

int ChangeNotifier::Listen(QObject* context, ChangeListener listener) {
  auto entry = std::make_shared<Listener>();
  entry->id = ++g_lastListener;
  entry->bound = context != nullptr;
  entry->context = context;
  entry->call = std::move(listener);
  g_listeners.append(entry);
  return entry->id;
}

void ChangeNotifier::StopListening(int id) {
  g_listeners.removeIf([id](const std::shared_ptr<Listener>& l) { return l->id == id; });
}

void SendChangeNotice(const ChangeNotice& notice) {
  if (notice.kinds == 0) return;
  if (g_hintsDepth > 0) {
    g_heldNotice.Merge(notice);
    g_held = true;
    return;
  }
  ChangeNotice sent = notice;
  for (const QObject* list : std::as_const(g_hintedLists))
    if (!sent.applied.contains(list)) sent.applied.append(list);
  Deliver(sent);
}

ChangeHints::ChangeHints() {
  if (g_hintsDepth++ == 0) {
    g_held = false;
    g_heldNotice = ChangeNotice();
    g_hintedLists.clear();
  }
  heldBefore_ = g_held;
  before_ = g_heldNotice;
}

ChangeHints::~ChangeHints() {
  if (workingCopies_) {
    // What this scope wrote is shown by no window; what an outer scope
    // held before it stays held.
    g_heldNotice = before_;
    g_held = heldBefore_;
  }
  if (--g_hintsDepth > 0) return;
  ChangeNotice notice = std::move(g_heldNotice);
  const bool held = g_held;
  for (const QObject* list : std::as_const(g_hintedLists))
    if (!notice.applied.contains(list)) notice.applied.append(list);
  g_heldNotice = ChangeNotice();
  g_hintedLists.clear();
  g_held = false;
  if (held) Deliver(notice);
}

void ChangeHints::Applied(const QObject* list) {
  if (list && !g_hintedLists.contains(list)) g_hintedLists.append(list);
}

const ChangeNotice* NoticeBeingDelivered() { return g_being; }

const QList<ChangeTable>& ChangeTables() { return kTables; }

const ChangeTable* FindChangeTable(const QString& table) {
  static const QHash<QString, const ChangeTable*> byName = [] {
    QHash<QString, const ChangeTable*> map;
    for (const ChangeTable& entry : kTables) map.insert(QString::fromLatin1(entry.table).toLower(), &entry);
    return map;
  }();
  return byName.value(table.toLower(), nullptr);
}
