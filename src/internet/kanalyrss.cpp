/*
 * Edits the channels as a two-level tree and stores each change as soon as it is made. A node
 * carries its key and its last stored text in two data roles, and the handlers take the id from
 * the key, not from the node's place. Adding, deleting and moving write to the database first and
 * touch the tree after, so an error thrown by the write leaves the tree as it was. In-place edits
 * arrive by itemChanged in AfterEdit, which is why code that changes nodes itself blocks the
 * tree's signals first.
 */
#include "internet/kanalyrss.h"

#include <QFont>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "controls/bluecommand.h"
#include "internet/links_data.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;  // the text last stored

// The in-place editor takes no more than the column holds.
class ChannelTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The base class picks the editor by the value's type; one that is no line edit passes through
    // unchanged. The limit matches the cut in SetChannelName and SetChannelAddress, so the tree
    // does not show more than the table got.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(news::kMaxChannelText);
    return editor;
  }
};

BlueCommand* NewButton(const QString& name, const QString& caption, QWidget* parent, const QRect& place) {
  auto* button = new BlueCommand(caption, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  return button;
}

QString KeyOf(const QTreeWidgetItem* node) { return node->data(0, kKeyRole).toString(); }

qint64 IdOf(const QTreeWidgetItem* node) {
  // A channel's key "ID=12" and its address's key "ID=12." must both lead to the channel's id;
  // without the cut the dot would stay in the text handed to KeyToId.
  QString key = KeyOf(node);
  if (key.endsWith(QLatin1Char('.'))) key.chop(1);
  return KeyToId(key);
}

}  // namespace

KanalyRSS::KanalyRSS(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KanalyRSS"));
  setWindowTitle(QStringLiteral("Kanały informacyjne"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(440, 285);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(8, 8, 425, 241);
  auto* page = new QWidget;
  SSTab1->addTab(page, QStringLiteral("Kanały"));

  treeKat = new QTreeWidget(page);
  treeKat->setObjectName(QStringLiteral("treeKat"));
  treeKat->setHeaderHidden(true);
  treeKat->setGeometry(7, 7, 405, 161);
  treeKat->setItemDelegate(new ChannelTextDelegate(treeKat));
  // Only editItem, called by ButtonAdd_Click and ButtonEdit_Click, opens an editor; a double click
  // or a key does not.
  treeKat->setEditTriggers(QAbstractItemView::NoEditTriggers);

  ButtonAdd = NewButton(QStringLiteral("ButtonAdd"), QStringLiteral("Dodaj"), page, QRect(7, 176, 49, 23));
  ButtonEdit =
      NewButton(QStringLiteral("ButtonEdit"), QStringLiteral("Edytuj"), page, QRect(63, 176, 49, 23));
  ButtonDel = NewButton(QStringLiteral("ButtonDel"), QStringLiteral("Usuń"), page, QRect(119, 176, 49, 23));
  ButtonKoniec =
      NewButton(QStringLiteral("ButtonKoniec"), QStringLiteral("Na koniec"), page, QRect(175, 176, 57, 23));
  ButtonClose =
      NewButton(QStringLiteral("ButtonClose"), QStringLiteral("Zamknij"), this, QRect(328, 256, 105, 23));

  connect(ButtonAdd, &BlueCommand::Click, this, Guarded(this, &KanalyRSS::ButtonAdd_Click));
  connect(ButtonEdit, &BlueCommand::Click, this, Guarded(this, &KanalyRSS::ButtonEdit_Click));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &KanalyRSS::ButtonDel_Click));
  connect(ButtonKoniec, &BlueCommand::Click, this, Guarded(this, &KanalyRSS::ButtonKoniec_Click));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { accept(); });
  connect(treeKat, &QTreeWidget::itemChanged, this,
          Guarded([this](QTreeWidgetItem* node, int) { AfterEdit(node); }));

  LoadChannelTree();
}

QTreeWidgetItem* KanalyRSS::AddChannelNode(qint64 id, const QString& nazwa, const QString& adres) {
  // Holds until the return. Otherwise the first setData would run AfterEdit while kTextRole is
  // still empty, and the name just read would be written back to the database as an edit.
  const QSignalBlocker quiet(treeKat);
  auto* channel = new QTreeWidgetItem(treeKat, {nazwa});
  const QString key = QStringLiteral("ID=") + QString::number(id);
  channel->setData(0, kKeyRole, key);
  channel->setData(0, kTextRole, nazwa);
  QFont bold = treeKat->font();
  bold.setBold(true);
  channel->setFont(0, bold);
  channel->setFlags(channel->flags() | Qt::ItemIsEditable);
  auto* address = new QTreeWidgetItem(channel, {adres});
  address->setData(0, kKeyRole, key + QLatin1Char('.'));
  address->setData(0, kTextRole, adres);
  address->setFlags(address->flags() | Qt::ItemIsEditable);
  channel->setExpanded(true);
  return channel;
}

void KanalyRSS::LoadChannelTree() {
  SetFlatBorder(treeKat);
  treeKat->clear();
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  for (const news::Channel& channel : news::ListChannels(*CurrentDatabase, 0).channels)
    AddChannelNode(channel.id, channel.nazwa, channel.adres);
}

QTreeWidgetItem* KanalyRSS::SelectedChannel() const {
  QTreeWidgetItem* node = treeKat->currentItem();
  // A node can stay current after it is deselected, so both are asked.
  if (!node || !node->isSelected()) return nullptr;
  return node->parent() ? node->parent() : node;
}

void KanalyRSS::ButtonAdd_Click() {
  // The row exists before the user names it; leaving the editor without a change keeps "Nowy". The
  // two texts below repeat what AddChannel inserts, so kTextRole starts out equal to the table.
  const qint64 id = news::AddChannel(*CurrentDatabase);
  QTreeWidgetItem* channel = AddChannelNode(id, QStringLiteral("Nowy"), QStringLiteral("brak"));
  treeKat->setCurrentItem(channel);
  treeKat->setFocus();
  treeKat->editItem(channel);
}

void KanalyRSS::ButtonEdit_Click() {
  QTreeWidgetItem* node = treeKat->currentItem();
  if (!node || !node->isSelected()) return;
  treeKat->setFocus();
  treeKat->editItem(node);
}

void KanalyRSS::AfterEdit(QTreeWidgetItem* node) {
  const QString stored = node->data(0, kTextRole).toString();
  const QString text = node->text(0);
  // With "Nowy" stored, an emptied text is put back to "Nowy" and nothing is written; "Sport" goes
  // on to the write.
  if (text.isEmpty() || text == stored) {
    if (text != stored) {
      const QSignalBlocker quiet(treeKat);
      node->setText(0, stored);
    }
    return;
  }
  const qint64 id = IdOf(node);
  if (node->parent())
    news::SetChannelAddress(*CurrentDatabase, id, text);
  else
    news::SetChannelName(*CurrentDatabase, id, text);
  // Reached only when the write did not throw, so kTextRole keeps the text the table holds. The
  // blocker stops setData from raising itemChanged again.
  const QSignalBlocker quiet(treeKat);
  node->setData(0, kTextRole, text);
}

void KanalyRSS::ButtonDel_Click() {
  QTreeWidgetItem* channel = SelectedChannel();
  if (!channel) return;
  news::DeleteChannel(*CurrentDatabase, IdOf(channel));
  delete channel;
}

void KanalyRSS::ButtonKoniec_Click() {
  QTreeWidgetItem* channel = SelectedChannel();
  if (!channel) return;
  // The texts are copied out before the node is deleted. The channel gets a new id, so its old key
  // is void and the node is built anew, last in the tree as in the table's order.
  const QString nazwa = channel->text(0);
  const QString adres = channel->childCount() > 0 ? channel->child(0)->text(0) : QString();
  const qint64 newId = news::MoveChannelToEnd(*CurrentDatabase, IdOf(channel), nazwa, adres);
  delete channel;
  AddChannelNode(newId, nazwa, adres);
}
