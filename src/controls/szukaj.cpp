/*
 * Searches a database table for a phrase and returns the id of the record the user picks.
 * SzukajShow() fills a clsSzukaj, whose Show() copies the table and column names into a Szukaj
 * dialog, loads it and runs it modally. A search goes from ButtonOK_Click() through SzukajFind()
 * into the list; ButtonSelect_Click() then writes the id back through MyClass, from where
 * SzukajShow() returns it. Form_Load() must run after TableName is set and before the first
 * search, because it opens the table and creates the list's columns.
 */
#include "controls/szukaj.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/flatlook.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

constexpr int kMaxPhrase = 255;

// Booleans are searched as English words: with anyPart the phrase "ru" finds a record with a true
// column, as "TRUE" contains "RU".
QString ValueText(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return vb::CStr(v);
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

QVector<SzukajHit> SzukajFind(const QString& table, const QString& resultShow, const QString& phrase,
                              bool anyPart) {
  QVector<SzukajHit> hits;
  const QString needle = phrase.toUpper();
  // The table name is the caller's; checked against the database's tables
  // before it is opened.
  if (!CurrentDatabase->TableExists(table))
    throw db::Error(db::errNoSuchTable, QStringLiteral("Nie można odnaleźć tabeli '%1'.").arg(table));
  const QVector<db::FieldDef> fields = CurrentDatabase->Fields(table);
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(table);
  for (; !rs->Eof(); rs->MoveNext()) {
    // The columns are tried in turn, not just resultShow, so the text shown for a hit need not
    // contain the phrase. With anyPart "kow" finds "Kowalski"; without it only a whole value such
    // as "KOW" matches.
    for (const db::FieldDef& f : fields) {
      const QVariant v = rs->Field(f.name);
      if (v.isNull() || !v.isValid()) continue;
      const QString text = ValueText(v).toUpper();
      if (anyPart ? text.contains(needle) : text == needle) {
        hits.append({rs->Field("id").toLongLong(), NzStr(rs->Field(resultShow))});
        break;
      }
    }
  }
  CloseRecordset(rs);
  return hits;
}

void clsSzukaj::Show() {
  Szukaj dlg;
  dlg.TableName = TableName;
  dlg.ResultShow = ResultShow;
  dlg.Form_Load();
  dlg.lbl_kategoria->setText(Kategoria);
  dlg.MyClass = this;
  ShowModal(dlg);
}

QString SzukajShow(const QString& tableName, const QString& resultShow, const QString& kategoria) {
  // A new object for each call, so Id is still empty when the dialog is closed without a choice.
  auto obj = std::make_unique<clsSzukaj>();
  obj->TableName = tableName;
  obj->ResultShow = resultShow;
  obj->Kategoria = kategoria;
  obj->Show();
  return obj->Id;
}

Szukaj::Szukaj(QWidget* parent) : QDialog(parent) {
  setObjectName("Szukaj");
  setWindowTitle(QStringLiteral("Szukaj"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Proszę wpisać frazę, która ma zostać wyszukana we wszystkich polach danej kategorii."),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* katRow = new QHBoxLayout;
  katRow->addWidget(new QLabel(QStringLiteral("Kategoria:"), this));
  lbl_kategoria = BoldLabel(QString(), this);
  katRow->addWidget(lbl_kategoria, 1);
  layout->addLayout(katRow);
  auto* ilRow = new QHBoxLayout;
  ilRow->addWidget(new QLabel(QStringLiteral("Ilość elementów:"), this));
  lbl_ilosc = BoldLabel(QString(), this);
  ilRow->addWidget(lbl_ilosc, 1);
  layout->addLayout(ilRow);
  auto* line0 = new QFrame(this);
  line0->setFrameShape(QFrame::HLine);
  layout->addWidget(line0);
  layout->addWidget(new QLabel(QStringLiteral("Wyszukiwana fraza:"), this));
  poleFraza = new QLineEdit(this);
  layout->addWidget(poleFraza);
  Check1 = new QCheckBox(QStringLiteral("szukaj w dowolnej części pola"), this);
  Check1->setChecked(true);
  layout->addWidget(Check1);
  auto* buttons = new QHBoxLayout;
  ButtonOK = new BlueCommand(QStringLiteral("Szukaj"), this);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonOK->setFixedSize(90, 24);
  ButtonClose->setFixedSize(90, 24);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);

  resultPart_ = new QWidget(this);
  auto* rl = new QVBoxLayout(resultPart_);
  rl->setContentsMargins(0, 0, 0, 0);
  auto* line1 = new QFrame(resultPart_);
  line1->setFrameShape(QFrame::HLine);
  rl->addWidget(line1);
  auto* wynRow = new QHBoxLayout;
  wynRow->addWidget(new QLabel(QStringLiteral("Wynik szukania:"), resultPart_));
  llb_wynik = BoldLabel(QStringLiteral("brak danych"), resultPart_);
  wynRow->addWidget(llb_wynik, 1);
  rl->addLayout(wynRow);
  Lista = new ListView(resultPart_);
  Lista->setObjectName("Lista");
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->setMinimumHeight(180);
  rl->addWidget(Lista);
  ButtonSelect = new BlueCommand(QStringLiteral("Wybierz"), resultPart_);
  ButtonSelect->setFixedSize(90, 24);
  auto* selRow = new QHBoxLayout;
  selRow->addStretch();
  selRow->addWidget(ButtonSelect);
  rl->addLayout(selRow);
  layout->addWidget(resultPart_);
  resultPart_->hide();
  setFixedWidth(420);

  connect(ButtonOK, &BlueCommand::Click, this, &Szukaj::ButtonOK_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Szukaj::ButtonClose_Click);
  connect(ButtonSelect, &BlueCommand::Click, this, &Szukaj::ButtonSelect_Click);
  connect(Lista, &ListView::ItemDblClick, this, [this](ListItem*) { ButtonSelect_Click(); });
  poleFraza->installEventFilter(this);
  Lista->installEventFilter(this);
}

Szukaj::~Szukaj() = default;

void Szukaj::Form_Load() {
  FlatListHeader(this, Lista);
  SetFlatBorder(Lista);
  const double tw = ScreenTwipsPerPixelX;
  Lista->AddColumn(QStringLiteral("ID"), QStringLiteral("ID"), 1000);
  // The name column gets what 400 pixels, turned into twips, leave after the 1000 of the ID column
  // and a further 300, but at least 10. At 15 twips per pixel that is 6000 - 1000 - 300 = 4700.
  Lista->AddColumn(QStringLiteral("Nazwa"), QStringLiteral("Nazwa"), std::max(10.0, 400 * tw - 1000 - 300));
  try {
    CurrentRecordset = CurrentDatabase->OpenRecordset(TableName);
    lbl_ilosc->setText(QString::number(CurrentRecordset->RecordCount()));
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  // Reached after a database error too, in which case the count label stays empty.
  CloseRecordset();
  FitTo(ButtonClose);
}

void Szukaj::FitTo(QWidget* bottom) {
  // Activating the layout first makes the size hint count resultPart_ as it now is, hidden or
  // shown. The fixed height then replaces the one set for the previous form.
  layout()->activate();
  adjustSize();
  Q_UNUSED(bottom);
  setFixedHeight(sizeHint().height());
}

void Szukaj::ButtonOK_Click() {
  const QString phrase = poleFraza->text();
  // Lengths 2 to 255 are searched. An empty or longer phrase only moves the focus back, while a
  // single character also gets a message.
  if (phrase.isEmpty() || phrase.size() > kMaxPhrase) {
    poleFraza->setFocus();
    return;
  }
  if (phrase.size() == 1) {
    vb::MsgBox(QStringLiteral("Proszę wpisać przynajmniej 2 znaki."), vb::vbExclamation);
    poleFraza->setFocus();
    return;
  }
  // The hits are gathered before the list is touched, so that a database error leaves the previous
  // results on screen.
  QVector<SzukajHit> hits;
  try {
    hits = SzukajFind(TableName, ResultShow, phrase, Check1->isChecked());
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  {
    ListFill fill(Lista);
    Lista->Clear();
    for (const SzukajHit& h : hits) {
      // The id travels in the row's key: 17 is stored as "ID=17", and ButtonSelect_Click() cuts
      // the three characters of the prefix off again.
      ListItem* item = Lista->Add(QStringLiteral("ID=%1").arg(h.id), QString::number(h.id));
      if (item) item->SubItems(1).Text = h.shown;
    }
  }
  llb_wynik->setText(QStringLiteral("elementów ") + QString::number(Lista->Count()));
  if (Lista->Count() > 0) {
    Lista->Item(1)->SetSelected(true);
    Lista->setFocus();
  }
  // Shown before FitTo(), since a hidden widget takes no room in the layout and the window would
  // keep its short height.
  resultPart_->show();
  FitTo(ButtonSelect);
  // The window has grown, so it is centred vertically again: on a screen 1080 high, a dialog 500
  // high goes to 540 - 250 = 290.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(x(), s->geometry().height() / 2 - height() / 2);
}

void Szukaj::ButtonClose_Click() { reject(); }

void Szukaj::ButtonSelect_Click() {
  ListItem* item = Lista->SelectedItem();
  if (!item) return;
  if (MyClass) MyClass->Id = item->Key.mid(3);
  accept();
}

bool Szukaj::eventFilter(QObject* watched, QEvent* event) {
  // Enter searches from the phrase box and chooses from the list.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == poleFraza) {
        // Returning true ends the key's way here, so QDialog does not also treat Enter as a press
        // of its default button.
        ButtonOK_Click();
        return true;
      }
      if (watched == Lista) {
        ButtonSelect_Click();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
