/*
 * Lets the user pick a folder for the records named in a request object and, when the request asks
 * for it, moves them there. Show builds a Move on the stack and blocks until it closes; the
 * constructor lays the window out, connects the signals and fills the tree. Selecting a node
 * decides whether OK is enabled, and OK and a double click both go through Command2_Click. The
 * answer returns through the shared KatalogShow, so that request must outlive the window.
 */
#include "registers/katalog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHash>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "registers/katalog_data.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

void KatalogShow::Show() {
  Move window(this, dialogs::DialogParent());
  ShowModal(window);
}

Move::Move(KatalogShow* request, QWidget* parent) : QDialog(parent), MyClass(request) {
  setObjectName(QStringLiteral("Move"));
  setWindowTitle(QStringLiteral("Wybór katalogu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Frame1 = new QGroupBox(MyClass->Caption, this);
  kat = new QTreeWidget(Frame1);
  kat->setObjectName(QStringLiteral("kat"));
  kat->setHeaderHidden(true);
  auto* frameLayout = new QVBoxLayout(Frame1);
  frameLayout->addWidget(kat);
  Command2 = new BlueCommand(QStringLiteral("OK"), this);
  Command2->SetDisplayAsDefault(true);
  Command1 = new BlueCommand(QStringLiteral("Anuluj"), this);
  dialogs::LayOutDialog(this, Frame1, Command2, Command1);
  setFixedSize(4710 / 15, 4905 / 15);
  SetFlatBorder(kat);

  connect(kat, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { kat_NodeClick(node); });
  connect(kat, &QTreeWidget::itemDoubleClicked, this, [this] { kat_DblClick(); });
  connect(Command2, &BlueCommand::Click, this, &Move::Command2_Click);
  connect(Command1, &BlueCommand::Click, this, &Move::Command1_Click);
  GetKat();
}

void Move::GetKat() {
  kat->clear();
  Command2->SetEnabled(false);
  const std::optional<katalog::Register> reg = katalog::RegisterOf(MyClass->Rodzaj);
  if (!reg) return;
  auto* root = new QTreeWidgetItem(kat, QStringList{reg->rootText});
  root->setData(0, Qt::UserRole, reg->rootKey);
  QHash<qint64, QTreeWidgetItem*> nodes;
  try {
    for (const katalog::FolderNode& folder : katalog::LoadFolders(*CurrentDatabase, MyClass->Rodzaj)) {
      // Parents are looked up among the nodes already built, which works because LoadFolders gives
      // a folder before its sub-folders. An unknown parent puts the folder under the root.
      QTreeWidgetItem* parent = folder.parent == 0 ? root : nodes.value(folder.parent, root);
      auto* node = new QTreeWidgetItem(parent, QStringList{folder.nazwa});
      node->setData(0, Qt::UserRole, QStringLiteral("ID=") + QString::number(folder.id));
      nodes.insert(folder.id, node);
    }
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  kat->expandAll();
  kat->setCurrentItem(root);
  kat_NodeClick(root);
}

void Move::kat_NodeClick(QTreeWidgetItem* node) {
  const QString key = node ? node->data(0, Qt::UserRole).toString() : QString();
  // Root keys have three characters ("ALL", "MAG") and folder keys at least four ("ID=7"), so the
  // length alone tells a folder from the root or from no node.
  bool enabled = key.size() > 3;
  if (enabled && MyClass->Restricted != 0) enabled = KeyToId(key) != MyClass->Restricted;
  Command2->SetEnabled(enabled);
}

void Move::kat_DblClick() {
  if (Command2->Enabled()) Command2_Click();
}

void Move::Command2_Click() {
  QTreeWidgetItem* node = kat->currentItem();
  if (!node || !Command2->Enabled()) return;
  const qint64 folder = KeyToId(node->data(0, Qt::UserRole).toString());
  if (MyClass->DoChanges) {
    try {
      katalog::MoveRecords(*CurrentDatabase, MyClass->Rodzaj, MyClass->ItemId, folder);
    } catch (const db::Error& e) {
      // Nothing was moved; the dialog stays open for another try or cancel.
      ShowDatabaseError(e);
      return;
    }
  }
  // Reached after a successful move, or at once when DoChanges is false; in that case the chosen
  // id is the only result.
  MyClass->Katalog = QString::number(folder);
  accept();
}

void Move::Command1_Click() { reject(); }
