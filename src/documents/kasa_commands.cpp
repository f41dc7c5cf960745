#include "documents/kasa_commands.h"

#include <QDialog>
#include <QTreeWidgetItem>
#include <algorithm>

#include "controls/dcstyles.h"
#include "controls/kat.h"
#include "database/tables_columns.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_druk.h"
#include "documents/kasa_page.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/inparts.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// The report of the selected tree node; -1 when no report node is selected.
qint64 WybranyRaport(KasaPage& page) {
  QTreeWidgetItem* node = page.P->KatMain ? page.P->KatMain->SelectedItem() : nullptr;
  if (!node) return -1;
  const QString key = KatNodes::Key(node);
  return key.startsWith(QLatin1String("RA")) ? KeyToId(key) : -1;
}

}  // namespace

void KasaPrzesunSaldaListy(ListView& list, qint64 idItem, double d) {
  KasaPrzesunSaldaListy(list, {{idItem, d}});
}

void KasaPrzesunSaldaListy(ListView& list, QList<std::pair<qint64, double>> shifts) {
  if (shifts.isEmpty()) return;
  std::sort(shifts.begin(), shifts.end());
  // The running sums: a row after the k-th entry moves by sums[k].
  QList<double> sums;
  double sum = 0;
  for (const auto& [id, d] : std::as_const(shifts)) sums.append(sum += d);
  const int column = list.ColumnPosition(QStringLiteral("saldo"));
  if (column == 0) return;
  const QString format = QStringLiteral("0.00");
  const qint64 firstId = shifts.constFirst().first;
  // The rows apart from each other, in parts side by side: a report of
  // 100,000 entries moves every balance after its first one.
  constexpr qsizetype kWierszyNaCzesc = 20000;
  constexpr int kCzesci = 4;
  InParts(list.Count(), kWierszyNaCzesc, kCzesci, [&](int, qsizetype od, qsizetype doWiersza) {
    for (qsizetype i = od + 1; i <= doWiersza; ++i) {
      ListItem* row = list.Item(int(i));
      const qint64 id = KeyToId(row->Key);
      if (id <= firstId) continue;
      // The last entry before the row.
      const auto after =
          std::lower_bound(shifts.cbegin(), shifts.cend(), id,
                           [](const std::pair<qint64, double>& s, qint64 v) { return s.first < v; });
      const double d = sums.at(after - shifts.cbegin() - 1);
      // The column's place looked up once (GetSubItem's rule: a missing
      // cell is left missing).
      ListSubItem* cell = column == 1                         ? row
                          : column - 1 <= row->SubItemCount() ? &row->SubItems(column - 1)
                                                              : nullptr;
      // The cell shows a stored balance; the exact shift of its text is
      // taken where it applies, else the balance is read and formatted.
      if (cell && !vb::ShiftAmountText(cell->Text, d))
        cell->Text = vb::Format(stored::FromText(cell->Text, stored::Kind::Amount).Summed() + d, format);
    }
  });
}

void KasaItem_New(KasaPage& page, int Index) {
  const qint64 idRaport = WybranyRaport(page);
  if (idRaport < 0) return;
  Kasa_Doc doc(&page, page.P);
  doc.PrepareNew(idRaport, Index, QString(), 0);
  ShowModal(doc);
}

void KasaItem_Edit(KasaPage& page) {
  ListItem* row = page.KasaList->SelectedItem();
  if (!row) return;
  Kasa_Doc doc(&page, page.P);
  if (!doc.GetInfo(KeyToId(row->Key))) return;
  ShowModal(doc);
}

void KasaItem_Cancel(KasaPage& page) {
  ListView* list = page.KasaList;
  ListItem* row = list->SelectedItem();
  if (!row) return;
  if (KasaPage::RowCancelled(row)) {
    vb::MsgBox(QStringLiteral("Wpis został już wcześniej anulowany!"), vb::vbExclamation);
    return;
  }
  if (!vb::AskDestructive(
          QStringLiteral("Anulowany wpis przestanie być uwzględniany w podsumowaniu, lecz będzie "
                         "widoczny na raporcie.\r\nCzy chcesz anulować ten pojedynczy wpis?")))
    return;
  const qint64 id = KeyToId(row->Key);
  db::Database& db = *CurrentDatabase;
  // The list writes the row and the balances after it itself.
  ChangeHints hints;
  hints.Applied(list);
  std::optional<double> a;
  try {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT kind, razem FROM kasa_item WHERE id = ?"), {id});
    if (!rs->Eof())
      a = kasa::KwotaZeZnakiem(int(rs->Field("kind").toLongLong()),
                               companydb::Read(rs->Field("razem"), companydb::kasa_item::razem).Summed());
    rs.reset();
    if (!a || !kasa::AnulujWpisKasowy(db, id)) return;
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  // Stored: now the list follows.
  RunGuarded([&] {
    if (const lvColData* binder = ListColumnSets.Find(list->Tag)) {
      db::RecordsetPtr rs;
      binder->DBUpdate(rs, row);
    }
    KasaPrzesunSaldaListy(*list, id, -*a);
    const QColor grey = ResolveColor(vbButtonShadow);
    row->SmallIcon = QStringLiteral("red");
    row->Tag = true;
    row->ForeColor = grey;
    for (int i = 1; i <= row->SubItemCount(); ++i) row->SubItems(i).ForeColor = grey;
    list->RefreshRows();
    page.KasaRaport_Refresh();
  });
}

void KasaItem_Delete(KasaPage& page) {
  ListView* list = page.KasaList;
  if (list->SelectedCount() == 0) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  QList<qint64> ids;
  QList<int> positions;
  // From the last: each removal leaves the places before it as they were.
  const QList<int> selected = list->SelectedPositions();
  for (auto i = selected.crbegin(); i != selected.crend(); ++i) {
    ids.append(KeyToId(list->Item(*i)->Key));
    positions.append(*i);
  }
  // The list removes the rows and writes the balances after them itself.
  ChangeHints hints;
  hints.Applied(list);
  QList<kasa::Przesuniecie> moved;
  try {
    moved = kasa::UsunWpisyKasowe(*CurrentDatabase, ids);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  for (int position : positions) list->Remove(position);
  // The entries after a deleted one hold new balances now: the rows of the
  // report shown move by the amounts deleted before them, as after a
  // cancel, without reading the file again. Entries of another report (a
  // list not of one report) are written again from what is stored.
  const qint64 first = *std::min_element(ids.cbegin(), ids.cend());
  const qint64 idRaport = WybranyRaport(page);
  const bool shown =
      idRaport >= 0 && std::all_of(moved.cbegin(), moved.cend(),
                                   [&](const kasa::Przesuniecie& m) { return m.raport == idRaport; });
  RunGuarded([&page, list, first, idRaport, shown, &moved] {
    if (shown) {
      QList<std::pair<qint64, double>> shifts;
      for (const kasa::Przesuniecie& m : std::as_const(moved)) shifts.append({m.id, m.d});
      KasaPrzesunSaldaListy(*list, shifts);
    } else if (const lvColData* binder = ListColumnSets.Find(list->Tag)) {
      QVariantList params;
      QString condition = idRaport >= 0 ? kasa::WarunekListy(*page.KasaPeriod, idRaport, params) : QString();
      condition +=
          (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("kasa_item.id > ?");
      params << first;
      binder->RewriteRows(list, {QStringLiteral("saldo")}, condition, params);
    }
    list->RefreshRows();
    page.KasaRaport_Refresh();
    page.P->SetButtonsEnabled(6);
  });
}

void KasaItem_Print(KasaPage& page) {
  ListItem* row = page.KasaList->SelectedItem();
  if (!row) return;
  if (KasaPage::RowCancelled(row)) {
    vb::MsgBox(QStringLiteral("Wpis został anulowany i nie można go wydrukować."), vb::vbExclamation);
    return;
  }
  DrukujDokumentKasowy(KeyToId(row->Key));
}

void Kasa_Raporty(KasaPage& page) {
  const qint64 idRaport = WybranyRaport(page);
  if (idRaport < 0) return;
  QVariantList params;
  const QString condition = kasa::WarunekOkresu(*page.KasaPeriod, params);
  DrukujRaportKasowy(idRaport, condition, params);
}
