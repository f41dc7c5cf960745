/*
 * Runs the tidy-up window, which lists plans and lets the user open or delete them. OpeningType
 * chooses the rows and must be set before Form_Load; Form_Unload clears it, so it has to be set
 * again for each opening. Row keys carry the plan ids, and the buttons and change notices find
 * their plans through them. Closing goes through done to Form_Unload, which may mark the listed
 * plans done, stores the column layout and, after deletions, has the host refresh the planner.
 */
#include "scheduler/terminarz_porzadkuj.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

#include "controls/bluecommand.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarz_plan_data.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// A stored setting as a number; the default when it cannot be read.
double SettingNumber(const QString& key, int n, double fallback) {
  // The leading :: is needed: the plain name would find this three-argument function and hide the
  // shared one.
  return ::SettingNumber(GetInneOpcja(key, n)).value_or(fallback);
}

// Reverses the "ID=" key that AddRow gives each row.
qint64 RowId(const ListItem* row) { return KeyToId(row->Key); }

}  // namespace

TerminarzPorzadkuj::TerminarzPorzadkuj(PorzadkujHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("TerminarzPorzadkuj"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  TerminarzList = new ListView(this);
  TerminarzList->setObjectName(QStringLiteral("TerminarzList"));
  ButtonOK = new BlueCommand(QStringLiteral("Edytuj"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonDel = new BlueCommand(QStringLiteral("Usuń"), this);
  ButtonDel->setObjectName(QStringLiteral("ButtonDel"));
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (BlueCommand* b : {ButtonOK, ButtonDel, ButtonClose}) {
    b->setFixedWidth(81);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TerminarzList);
  layout->addLayout(buttons);
  setFixedSize(488, 350);

  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &TerminarzPorzadkuj::ButtonOK_Click));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &TerminarzPorzadkuj::ButtonDel_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &TerminarzPorzadkuj::ButtonClose_Click));
  connect(TerminarzList, &ListView::ItemDblClick, this, Guarded([this] { ButtonOK_Click(); }));
  // A plan saved in the editor it opens: its row is written as stored.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    if (notice.Has(kFollows)) PlansChanged(notice);
  });
  connect(TerminarzList, &ListView::ColumnClick, this,
          Guarded(this, &TerminarzPorzadkuj::TerminarzList_ColumnClick));
}

TerminarzPorzadkuj::~TerminarzPorzadkuj() = default;

void TerminarzPorzadkuj::Form_Load() {
  // Lets Form_Unload run again for this opening; without the reset a window shown a second time
  // would close without its final steps.
  unloaded_ = false;
  EntriesDeleted = false;
  TerminarzList->Clear();
  TerminarzList->ClearColumns();
  // The date column holds a date beside the plan's icon, whatever width
  // was kept for it.
  const int dateRoom = TerminarzList->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 16 + 16;
  // Widths are kept in twips while dateRoom is in pixels, hence the factor. At 15 twips per pixel
  // a room of 110 pixels makes 1650 and wins over a stored 1500.
  TerminarzList->AddColumn(QStringLiteral("data"), QStringLiteral("Data"),
                           qMax(SettingNumber(QStringLiteral("porzadkuj_headers"), 1, 1500),
                                double(dateRoom) * ScreenTwipsPerPixelX));
  TerminarzList->AddColumn(QStringLiteral("godzina"), QStringLiteral("Godzina"),
                           SettingNumber(QStringLiteral("porzadkuj_headers"), 2, 780));
  TerminarzList->AddColumn(QStringLiteral("temat"), QStringLiteral("Temat"),
                           SettingNumber(QStringLiteral("porzadkuj_headers"), 3, 4545));
  TerminarzList->SetSortOrder(SettingNumber(QStringLiteral("porzadkuj_sort"), 2, 0) == 1 ? 1 : 0);
  // Forces a stored key into 0 to 2, the three columns added above, so a damaged setting cannot
  // name a column that does not exist.
  TerminarzList->SetSortKey(qBound(0, int(SettingNumber(QStringLiteral("porzadkuj_sort"), 1, 0)), 2));
  TerminarzList->SetSmallIcons(host_.Icons);
  const terminarz::ListMode mode = terminarz::ListModeOf(OpeningType);
  setWindowTitle(terminarz::ListCaption(mode));
  // Without a database the window still opens, with its caption and columns but no rows.
  if (!CurrentDatabase) return;
  const QList<terminarz::ListRow> rows = terminarz::ListPlans(*CurrentDatabase, mode, terminarz::Now());
  ListFill fill(TerminarzList);
  for (const terminarz::ListRow& row : rows) AddRow(row.id, terminarz::ListTexts(row), row.ikona);
}

void TerminarzPorzadkuj::AddRow(qint64 id, const QStringList& texts, int ikona) {
  ListItem* row = TerminarzList->Add(QStringLiteral("ID=") + QString::number(id), texts.value(0));
  if (!row) return;
  row->SubItems(1).Text = texts.value(1);
  row->SubItems(2).Text = texts.value(2);
  // Icon numbers 0 and 1 stand for no picture, so the list's first key belongs to number 2: icon 5
  // takes key 3, counted from 0.
  if (ikona > 1 && host_.Icons) row->SmallIcon = host_.Icons->Keys().value(ikona - 2);
}

void TerminarzPorzadkuj::PlansChanged(const ChangeNotice& notice) {
  // A change this list has already carried out itself, announced through ChangeHints in
  // ButtonDel_Click, is not handled a second time.
  if (!CurrentDatabase || notice.Applied(TerminarzList)) return;
  for (const qint64 id : notice.Ids(Change::Plans)) {
    ListItem* row = TerminarzList->FindKey(QStringLiteral("ID=") + QString::number(id));
    // Only rows already listed are rewritten; a plan that is not in the list is not added.
    if (!row) continue;
    const std::optional<terminarz::PlanFields> fields = terminarz::LoadPlanFields(*CurrentDatabase, id);
    if (!fields) continue;  // a plan deleted elsewhere keeps its row until the list is read again
    row->Text = vb::FormatDate(fields->data, QStringLiteral("dd-mm-yyyy"));
    row->SubItems(1).Text = vb::FormatDate(fields->data, QStringLiteral("hh:mm"));
    row->SubItems(2).Text = fields->temat;
    TerminarzList->RefreshRow(row);
  }
}

void TerminarzPorzadkuj::TerminarzList_ColumnClick(int position) {
  // The signal counts columns from 1, the sort key from 0. A click on the current sort column
  // flips the order, and another column starts with order 0.
  const int column = position - 1;
  if (TerminarzList->SortKey() == column) {
    TerminarzList->SetSortOrder(TerminarzList->SortOrder() == 0 ? 1 : 0);
  } else {
    TerminarzList->SetSortKey(column);
    TerminarzList->SetSortOrder(0);
  }
  TerminarzList->SetSorted(true);
}

void TerminarzPorzadkuj::ButtonOK_Click() {
  ListItem* row = TerminarzList->SelectedItem();
  // The list's current row need not be a selected one, so both are checked before the plan is
  // opened.
  if (!row || !row->Selected()) return;
  if (host_.OpenPlan) host_.OpenPlan(RowId(row));
}

void TerminarzPorzadkuj::ButtonDel_Click() {
  if (TerminarzList->SelectedCount() == 0) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane terminy z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  QList<qint64> ids;
  for (int i = TerminarzList->Count(); i >= 1; --i)
    if (TerminarzList->Item(i)->Selected()) ids << RowId(TerminarzList->Item(i));
  if (!CurrentDatabase) return;
  QList<qint64> deleted;
  // The list removes the deleted rows itself.
  ChangeHints hints;
  // Must stand before the delete, so that PlansChanged can recognise the resulting notice as
  // already applied.
  hints.Applied(TerminarzList);
  try {
    deleted = terminarz::DeletePlans(*CurrentDatabase, ids);
  } catch (const std::exception& error) {
    // Nothing was deleted: the rows stay.
    ShowDatabaseError(error);
    return;
  }
  // Runs from the end because removing a row moves the later ones up: after row 2 goes, the former
  // row 3 is row 2 and a forward loop would skip it.
  for (int i = TerminarzList->Count(); i >= 1; --i)
    if (deleted.contains(RowId(TerminarzList->Item(i)))) TerminarzList->Remove(i);
  if (!deleted.isEmpty()) EntriesDeleted = true;
}

void TerminarzPorzadkuj::ButtonClose_Click() { accept(); }

// Accepting and rejecting the dialog both end here, so the closing work runs whichever way the
// window is left, and before it is hidden.
void TerminarzPorzadkuj::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void TerminarzPorzadkuj::Form_Unload() {
  if (unloaded_) return;
  // Set before the question below, so that a second close arriving while the message box is open
  // does not repeat the steps.
  unloaded_ = true;
  // Every step goes on after a failing one.
  if (OpeningType == QLatin1String("LST")) {
    RunGuarded([this] {
      if (vb::MsgBox(QStringLiteral("Czy chcesz oznaczyć terminy z listy jako 'Wykonane' ?"),
                     vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
        return;
      // Takes every row still in the list, selected or not; rows deleted earlier are already gone
      // from it.
      QList<qint64> ids;
      for (int i = 1; i <= TerminarzList->Count(); ++i) ids << RowId(TerminarzList->Item(i));
      if (CurrentDatabase) terminarz::MarkPlansDone(*CurrentDatabase, ids);
    });
  }
  // Only now, because the test for "LST" above still needs the value.
  OpeningType.clear();
  // Stored under the same names and numbers Form_Load reads, with columns counted from 1.
  RunGuarded([this] {
    for (int i = 1; i <= 3; ++i)
      SetInneOpcja(QStringLiteral("porzadkuj_headers"), i, vb::CLng(TerminarzList->ColumnWidth(i)));
    SetInneOpcja(QStringLiteral("porzadkuj_sort"), 1, TerminarzList->SortKey());
    SetInneOpcja(QStringLiteral("porzadkuj_sort"), 2, TerminarzList->SortOrder());
  });
  if (EntriesDeleted) {
    RunGuarded([this] {
      if (host_.RaisePositionChange) host_.RaisePositionChange();
      if (host_.RefreshPlanner) host_.RefreshPlanner();
    });
  }
}
