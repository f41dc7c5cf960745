/*
 * Builds the rate editor window and keeps two structures in step: the list rodzaje_, which is what
 * gets stored, and a tree whose node keys lead back to the list entries. Form_Load fills both, and
 * a click on a node copies its entry into one of three frames stacked in the same place. Field
 * values flow back into rodzaje_ only through the toolbar of the frame that shows them, and from
 * there to the database only through ButtonSave_Click. Adding and deleting change the list and the
 * tree together, so Parcel and Item can find the entry behind a node.
 */
#include "registers/poczta_kat.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/poczta_ui.h"
#include "registers/registers_ui.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

const QString kMain = QStringLiteral("MAIN");

// Kinds and bands are numbered separately, so the prefix is what tells kind 3 ("PA=3") from band 3
// ("IT=3"). ShowFrame, Kat_NodeClick, Kat_AddClick and Kat_DeleteClick test for these prefixes and
// must change together with them.
QString KindKey(qint64 id) { return QStringLiteral("PA=") + QString::number(id); }
QString BandKey(qint64 id) { return QStringLiteral("IT=") + QString::number(id); }
QString Liczba(double value) { return vb::CStr(value); }
// Takes the weight already formatted, so 50 becomes "do 50g".
QString BandText(const QString& waga) { return QStringLiteral("do ") + waga + QStringLiteral("g"); }

}  // namespace

ListyKat::ListyKat(QWidget* parent) : QDialog(parent) {
  auto* tabs = PocztaOkno(this, QStringLiteral("ListyKat"), QStringLiteral("Poczta - rodzaje przesyłek"));
  QWidget* tab = tabs->widget(0);
  auto* layout = new QVBoxLayout(tab);
  KatTree = new Kat(tab);
  KatTree->setObjectName(QStringLiteral("Kat"));
  KatTree->setMinimumSize(360, 240);
  layout->addWidget(KatTree, 1);

  FrameKategorie = new QGroupBox(QStringLiteral("Kategorie"), tab);
  FrameKategorie->setObjectName(QStringLiteral("FrameKategorie"));
  auto* kategorie = new QVBoxLayout(FrameKategorie);
  BlueCommand1 = new BlueCommand(QStringLiteral("Dodaj rodzaj przesyłki"), FrameKategorie);
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  BlueCommand1->setFixedSize(160, 24);
  kategorie->addWidget(BlueCommand1);
  kategorie->addStretch();

  FrameRodzaj = new QGroupBox(QStringLiteral("Rodzaj przesyłki"), tab);
  FrameRodzaj->setObjectName(QStringLiteral("FrameRodzaj"));
  auto* rodzaj = new QFormLayout(FrameRodzaj);
  for (int i = 0; i < 2; ++i) {
    poletxt[size_t(i)] = new QLineEdit(FrameRodzaj);
    poletxt[size_t(i)]->setObjectName(QStringLiteral("poletxt%1").arg(i));
    poletxt[size_t(i)]->setMaxLength(i == 0 ? 100 : 50);
    // Routes the box's events to eventFilter, which selects the text on focus.
    poletxt[size_t(i)]->installEventFilter(this);
  }
  poleOplata = new PocztaLiczba(QStringLiteral("#,##0.00"), FrameRodzaj);
  poleOplata->setObjectName(QStringLiteral("poleOplata"));
  polePotw = new PocztaLiczba(QStringLiteral("#,##0.00"), FrameRodzaj);
  polePotw->setObjectName(QStringLiteral("polePotw"));
  PASave = new QToolBar(FrameRodzaj);
  PASave->setObjectName(QStringLiteral("PASave"));
  PASave->setToolButtonStyle(Qt::ToolButtonTextOnly);
  dialogs::AddToolButton(PASave, QStringLiteral("edit"), QStringLiteral("Zapisz tą pozycję"), QIcon());
  rodzaj->addRow(QStringLiteral("Nazwa:"), poletxt[0]);
  rodzaj->addRow(QStringLiteral("Symbol:"), poletxt[1]);
  rodzaj->addRow(QStringLiteral("Dolicz opłatę:"), poleOplata);
  rodzaj->addRow(QStringLiteral("Potwierdzenie:"), polePotw);
  rodzaj->addRow(PASave);

  FrameWaga = new QGroupBox(QStringLiteral("Waga przesyłki"), tab);
  FrameWaga->setObjectName(QStringLiteral("FrameWaga"));
  auto* waga = new QFormLayout(FrameWaga);
  poleWaga = new PocztaLiczba(QStringLiteral("#,##0 g"), FrameWaga);
  poleWaga->setObjectName(QStringLiteral("poleWaga"));
  poleEkono = new PocztaLiczba(QStringLiteral("#,##0.00"), FrameWaga);
  poleEkono->setObjectName(QStringLiteral("poleEkono"));
  polePrior = new PocztaLiczba(QStringLiteral("#,##0.00"), FrameWaga);
  polePrior->setObjectName(QStringLiteral("polePrior"));
  poleSzczeg = new PocztaLiczba(QStringLiteral("#,##0.00"), FrameWaga);
  poleSzczeg->setObjectName(QStringLiteral("poleSzczeg"));
  ITSave = new QToolBar(FrameWaga);
  ITSave->setObjectName(QStringLiteral("ITSave"));
  ITSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
  dialogs::AddToolButton(ITSave, QStringLiteral("edit"), QStringLiteral("Zapisz tą pozycję"), QIcon());
  waga->addRow(QStringLiteral("Waga do (g):"), poleWaga);
  waga->addRow(QStringLiteral("Ekonomiczny:"), poleEkono);
  waga->addRow(QStringLiteral("Priorytetowy:"), polePrior);
  waga->addRow(QStringLiteral("Szczególny:"), poleSzczeg);
  waga->addRow(ITSave);

  // The three frames share one place; the selected node shows one.
  auto* frames = new QWidget(tab);
  auto* stack = new QGridLayout(frames);
  stack->setContentsMargins(0, 0, 0, 0);
  for (QGroupBox* frame : {FrameKategorie, FrameRodzaj, FrameWaga}) {
    frame->setParent(frames);
    stack->addWidget(frame, 0, 0);
  }
  // A hidden frame takes no part in the layout's size. Without this minimum the tree above would
  // grow and shrink as the selection moves between the short category frame and the taller ones.
  frames->setMinimumHeight(FrameRodzaj->sizeHint().height());
  layout->addWidget(frames);

  // ButtonSave and ButtonClose are still null here and are connected below, so this call has to
  // come before those connects.
  LayOutEditorDialog(this, tabs, ButtonSave, ButtonClose, QStringLiteral("Zamknij"));

  connect(KatTree, &Kat::NodeClick, this, Guarded([this](QTreeWidgetItem* node) { Kat_NodeClick(node); }));
  connect(KatTree, &Kat::AddClick, this, Guarded([this](const QString& key) { Kat_AddClick(key); }));
  connect(KatTree, &Kat::DeleteClick, this, Guarded([this](const QString& key) { Kat_DeleteClick(key); }));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded([this] { Kat_AddClick(kMain); }));
  connect(PASave, &QToolBar::actionTriggered, this, Guarded([this] { PASave_Click(); }));
  connect(ITSave, &QToolBar::actionTriggered, this, Guarded([this] { ITSave_Click(); }));
  connect(ButtonSave, &BlueCommand::Click, this, Guarded([this] { ButtonSave_Click(); }));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });
  Form_Load();
}

void ListyKat::Form_Load() {
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  KatTree->SetCaptionName(QStringLiteral("Poczta"));
  KatNodes& nodes = KatTree->Nodes();
  nodes.Add(kMain, QStringLiteral("Poczta"));
  KatTree->SetLabelEdit(1);
  rodzaje_ = poczta::WczytajStawki(*CurrentDatabase);
  qint64 maxKind = 0, maxBand = 0;
  for (const poczta::RodzajPrzesylki& r : rodzaje_) {
    nodes.Add(kMain, tvwChild, KindKey(r.id), r.nazwa);
    maxKind = qMax(maxKind, r.id);
    for (const poczta::Pasmo& p : r.pasma) {
      if (QTreeWidgetItem* band =
              nodes.Add(KindKey(r.id), tvwChild, BandKey(p.id), BandText(vb::CStrSingle(float(p.waga)))))
        KatTree->Kats->scrollToItem(band);
      maxBand = qMax(maxBand, p.id);
    }
  }
  KatTree->Kats->expandAll();
  // New entries are numbered above the highest id loaded: bands 4 and 9 give nextBand_ = 10, and
  // an empty table gives 1. The counters only go up, so an id freed by a delete is not handed out
  // again while the window is open, and the tree keys stay unique.
  nextKind_ = maxKind + 1;
  nextBand_ = maxBand + 1;
  QTreeWidgetItem* root = nodes.Item(kMain);
  KatTree->SetSelectedItem(root);
  // Called directly, so the first frame is chosen without relying on the tree to report a
  // selection made from code.
  Kat_NodeClick(root);
}

// Returns a pointer into rodzaje_, or null for an unknown id. Appending to or removing from the
// list can move its elements, so the pointer must not be kept across either.
poczta::RodzajPrzesylki* ListyKat::Parcel(qint64 id) {
  for (poczta::RodzajPrzesylki& r : rodzaje_)
    if (r.id == id) return &r;
  return nullptr;
}

// Searches the bands of each kind, since a band's key does not name its kind. `owner` is written
// only when the band is found; the pointer is as short-lived as the one from Parcel.
poczta::Pasmo* ListyKat::Item(qint64 id, poczta::RodzajPrzesylki** owner) {
  for (poczta::RodzajPrzesylki& r : rodzaje_)
    for (poczta::Pasmo& p : r.pasma)
      if (p.id == id) {
        if (owner) *owner = &r;
        return &p;
      }
  return nullptr;
}

// Shows at most one frame: "IT=7" the weight frame, "PA=7" the kind frame, "MAIN" the category
// frame. Another key hides all three.
void ListyKat::ShowFrame(const QString& key) {
  FrameWaga->setVisible(key.startsWith(QLatin1String("IT")));
  FrameRodzaj->setVisible(key.startsWith(QLatin1String("PA")));
  FrameKategorie->setVisible(key == kMain);
}

// Overwrites the fields from the list entry, so values typed but not yet taken over by
// PASave_Click or ITSave_Click are dropped. The add and delete handlers also call it to bring the
// frame in line with the selection.
void ListyKat::Kat_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  const QString key = KatNodes::Key(node);
  ShowFrame(key);
  if (key.startsWith(QLatin1String("IT"))) {
    if (const poczta::Pasmo* p = Item(KeyToId(key))) {
      poleWaga->SetText(vb::CStrSingle(float(p->waga)));
      poleEkono->SetText(Liczba(p->ekono));
      polePrior->SetText(Liczba(p->prior));
      poleSzczeg->SetText(Liczba(p->inne));
    }
  } else if (key.startsWith(QLatin1String("PA"))) {
    if (const poczta::RodzajPrzesylki* r = Parcel(KeyToId(key))) {
      poletxt[0]->setText(r->nazwa);
      poletxt[1]->setText(r->symbol);
      poleOplata->SetText(Liczba(r->plus));
      polePotw->SetText(Liczba(r->potwierdzenie));
    }
  }
}

// With the root selected this adds a kind, otherwise a band; the selection decides first, and
// `key` only helps to find the band's kind. The new entry exists just in memory and in the tree
// until ButtonSave_Click.
void ListyKat::Kat_AddClick(const QString& key) {
  QTreeWidgetItem* selected = KatTree->SelectedItem();
  if (!selected) return;
  KatNodes& nodes = KatTree->Nodes();
  if (KatNodes::Key(selected) == kMain) {
    poczta::RodzajPrzesylki r;
    r.id = nextKind_++;
    r.nazwa = QStringLiteral("Nowa kategoria");
    rodzaje_ << r;
    QTreeWidgetItem* node = nodes.Add(kMain, tvwChild, KindKey(r.id), r.nazwa);
    KatTree->SetSelectedItem(node);
    KatTree->Kats->scrollToItem(node);
    Kat_NodeClick(node);
    poletxt[0]->setFocus();
    poletxt[0]->selectAll();
    return;
  }
  // A band goes to the selected kind, or to the kind of the selected band.
  QTreeWidgetItem* kindNode = key.startsWith(QLatin1String("PA")) ? selected->parent() : selected;
  // With band "IT=4" under "PA=2" selected and key "PA=2", the parent "PA=2" is taken; with "PA=2"
  // itself selected and key "MAIN", the node itself is.
  if (!kindNode) return;
  poczta::RodzajPrzesylki* r = Parcel(KeyToId(KatNodes::Key(kindNode)));
  if (!r) return;
  poczta::Pasmo p;
  p.id = nextBand_++;
  // The starting weight is repeated as text in the node label below, so the two must be changed
  // together.
  p.waga = 50;
  r->pasma << p;
  QTreeWidgetItem* node =
      nodes.Add(KatNodes::Key(kindNode), tvwChild, BandKey(p.id), BandText(QStringLiteral("50")));
  KatTree->SetSelectedItem(node);
  KatTree->Kats->scrollToItem(node);
  Kat_NodeClick(node);
  poleWaga->setFocus();
}

// Removes the entry from the list and its node from the tree. A kind takes its bands with it,
// because they are stored inside it; the root falls through to the last branch and cannot be
// deleted.
void ListyKat::Kat_DeleteClick(const QString& key) {
  KatNodes& nodes = KatTree->Nodes();
  if (key.startsWith(QLatin1String("PA"))) {
    const qint64 id = KeyToId(key);
    rodzaje_.removeIf([id](const poczta::RodzajPrzesylki& r) { return r.id == id; });
    nodes.Remove(key);
  } else if (key.startsWith(QLatin1String("IT"))) {
    const qint64 id = KeyToId(key);
    for (poczta::RodzajPrzesylki& r : rodzaje_)
      r.pasma.removeIf([id](const poczta::Pasmo& p) { return p.id == id; });
    nodes.Remove(key);
  } else {
    return;
  }
  // The removal may have moved the selection, so the frame is refilled from whichever node is
  // selected now.
  if (QTreeWidgetItem* node = KatTree->SelectedItem()) Kat_NodeClick(node);
}

// The check comes before the first assignment, so a rejected fee leaves the entry untouched. A
// confirmation charge that is not a number does not stop the save but counts as 0.
void ListyKat::PASave_Click() {
  QTreeWidgetItem* node = KatTree->SelectedItem();
  poczta::RodzajPrzesylki* r = node ? Parcel(KeyToId(KatNodes::Key(node))) : nullptr;
  if (!r) return;
  if (!poleOplata->IsNumber()) {
    vb::MsgBox(QStringLiteral("Błąd danych!"), vb::vbExclamation);
    poleOplata->setFocus();
    return;
  }
  r->nazwa = poletxt[0]->text();
  r->symbol = poletxt[1]->text();
  r->plus = poleOplata->Value();
  r->potwierdzenie = polePotw->IsNumber() ? polePotw->Value() : 0;
  node->setText(0, r->nazwa);
}

// Unlike PASave_Click, this refuses the whole band if one of the four fields is not a number.
void ListyKat::ITSave_Click() {
  QTreeWidgetItem* node = KatTree->SelectedItem();
  poczta::Pasmo* p = node ? Item(KeyToId(KatNodes::Key(node))) : nullptr;
  if (!p) return;
  if (!poleWaga->IsNumber() || !poleEkono->IsNumber() || !polePrior->IsNumber() || !poleSzczeg->IsNumber()) {
    vb::MsgBox(QStringLiteral("Błąd danych!"), vb::vbExclamation);
    return;
  }
  p->waga = poleWaga->Value();
  p->ekono = poleEkono->Value();
  p->prior = polePrior->Value();
  p->inne = poleSzczeg->Value();
  node->setText(0, BandText(poleWaga->Text()));
  // Only the tree nodes are reordered; the band keeps its place in the kind's pasma list.
  if (QTreeWidgetItem* kind = node->parent()) kind->sortChildren(0, Qt::AscendingOrder);
}

void ListyKat::ButtonSave_Click() {
  // Stores rodzaje_ as it stands, without reading the fields. After a database error the window
  // stays open with the edits intact, so the save can be tried again.
  try {
    poczta::ZapiszStawki(*CurrentDatabase, rodzaje_);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  accept();
}

bool ListyKat::eventFilter(QObject* watched, QEvent* event) {
  // The selection is put off to the next pass of the event loop, because a mouse press that brings
  // the focus is handled after FocusIn and would clear it. With `box` as the timer's context, the
  // call is dropped if the box is destroyed first.
  if (event->type() == QEvent::FocusIn)
    for (QLineEdit* box : poletxt)
      if (watched == box) QTimer::singleShot(0, box, [box] { box->selectAll(); });
  return QDialog::eventFilter(watched, event);
}
