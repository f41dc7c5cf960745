#include "documents/zlecenie.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "controls/bluecommand.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "documents/zlecenia_docs.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "registers/towar_mini.h"
#include "reports/vbreport.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/numbering.h"
#include "shared/state.h"

namespace {

constexpr int kZlecenieWidth = 586;   // 8790 twips
constexpr int kZlecenieHeight = 422;  // 6330 twips

}  // namespace

Zlecenie::Zlecenie(const QString& id, Panel* panel) : OknoEdytora(panel), poleId(id), panel_(panel) {
  BuildWindow();
  Form_Load();
}

void Zlecenie::BuildWindow() {
  QWidget* tab = ZbudujPowloke(QStringLiteral("Zlecenie"), QStringLiteral("Zlecenie"), kZlecenieWidth, kZlecenieHeight,
                               {QStringLiteral("Ogólne")})
                     .first();

  auto line = [this, tab](int i, int x, int y, int w) {
    poletxt[size_t(i)] = PoleTekstu(tab, QStringLiteral("poletxt%1").arg(i), x, y, w, 255);
  };
  auto memo = [this, tab](int i, int x, int y, int w, int h) {
    poletxtMemo[size_t(i)] = PoleWielowierszowe(tab, QStringLiteral("poletxt%1").arg(i), QRect(x, y, w, h));
  };

  Etykieta(tab, QStringLiteral("Numer:"), 10, 12, 116);
  line(0, 130, 12, 170);
  QFont bold = poletxt[0]->font();
  bold.setBold(true);
  poletxt[0]->setFont(bold);
  Etykieta(tab, QStringLiteral("Data wystawienia:"), 10, 40, 116);
  poleData = new QDateEdit(tab);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  poleData->setCalendarPopup(true);
  poleData->setGeometry(130, 40, 170, 22);
  auto check = [tab](const QString& caption, const QString& name, int y) {
    auto* box = new QCheckBox(caption, tab);
    box->setObjectName(name);
    // The caption stands at the left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    // As wide as the caption and the box, so that a click beside them
    // changes nothing.
    box->setGeometry(10, y, box->sizeHint().width(), 20);
    return box;
  };
  polePrint = check(QStringLiteral("Drukuj:"), QStringLiteral("polePrint"), 70);
  polePrint->setChecked(true);
  poleDone = check(QStringLiteral("Czy wykonano:"), QStringLiteral("poleDone"), 94);

  ramka_ = NowaRamkaKontrahenta(tab, QRect(314, 12, 238, 106), QRect(6, 4, 226, 70), QPoint(158, 76));
  poleAdres_bg = ramka_.tlo;
  poleKontrahent = ramka_.etykieta;
  ButtonEditAdres = ramka_.edytuj;

  DblLine[0] = new QFrame(tab);
  DblLine[0]->setObjectName(QStringLiteral("DblLine0"));
  DblLine[0]->setGeometry(10, 126, 542, 2);

  Etykieta(tab, QStringLiteral("Rodzaj czynności:"), 10, 136, 156);
  line(4, 170, 136, 348);
  ButtonSelect = new QPushButton(QStringLiteral("..."), tab);
  ButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  ButtonSelect->setGeometry(522, 136, 30, 22);
  ButtonSelect->setAutoDefault(false);
  Etykieta(tab, QStringLiteral("Przedmiot / tytuł zlecenia:"), 10, 164, 156);
  line(1, 170, 164, 382);
  Etykieta(tab, QStringLiteral("Dodatkowe informacje:"), 10, 192, 156);
  memo(2, 170, 192, 382, 48);
  Etykieta(tab, QStringLiteral("Opis / zakres czynności:"), 10, 246, 156);
  memo(3, 170, 246, 382, 80);

  Command1 = new BlueCommand(QStringLiteral("Pokaż zestawienie"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(kMargines, GoraPrzyciskow(), 130, kWysokoscPrzycisku);
  Command2 = new BlueCommand(QStringLiteral("Kasuj zestawienie"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(kMargines + 136, GoraPrzyciskow(), 130, kWysokoscPrzycisku);
  ZbudujPrzyciski();

  connect(Command1, &BlueCommand::Click, this, Guarded(this, &Zlecenie::Command1_Click));
  connect(Command2, &BlueCommand::Click, this, Guarded(this, &Zlecenie::Command2_Click));
  connect(ButtonEditAdres, &QPushButton::clicked, this, Guarded(this, &Zlecenie::ButtonEditAdres_Click));
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded(this, &Zlecenie::ButtonSelect_Click));
  DblLine[0]->installEventFilter(this);
  // The number box shows the bare counter while it has the focus; the window
  // opens on the subject, with the number formed.
  poletxt[1]->setFocus();
}

void Zlecenie::Form_Load() {
  kontrahent_ = clsKonData();
  SetFlatBorder(poleAdres_bg);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  time_ = QTime(0, 0);
  poleData->setDate(QDate::currentDate());
  if (!IsNew()) {
    polePrint->setChecked(false);
    polePrint->setEnabled(false);
  } else {
    Command1->hide();
    Command2->hide();
  }
  DrawDblLines({DblLine[0]}, 0);
  if (!CurrentDatabase) return;
  try {
    const zamowienia::NumberingState state =
        zamowienia::LoadNumbering(*CurrentDatabase, zamowienia::Zlecenia);
    Forma_Numeru = state.forma;
    if (IsNew()) {
      Numer_Dok = zamowienia::ProposeCounter(state, QDate::currentDate(), numbering::AskRestart);
      GenerujNumer();
    }
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
  }
}

void Zlecenie::Fill(const zlecenia::Zlecenie& stored) {
  poletxt[0]->setText(stored.numer);
  static_cast<KontrahentBlok&>(kontrahent_) = stored.kontrahent;
  KontrahentRefresh();
  if (stored.data.isValid()) {
    poleData->setDate(stored.data.date());
    time_ = stored.data.time();
  }
  poleDone->setChecked(stored.wykonano);
  poletxt[1]->setText(stored.przedmiot);
  poletxtMemo[2]->setPlainText(stored.inne);
  poletxt[4]->setText(stored.rodzaj);
  poletxtMemo[3]->setPlainText(stored.czynnosci);
  const bool statement =
      CurrentDatabase && zlecenia::ZestawienieZlecenia(*CurrentDatabase, stored.id).has_value();
  Command1->SetEnabled(statement);
  Command2->SetEnabled(statement);
}

void Zlecenie::KontrahentRefresh() { PokazKontrahenta(kontrahent_, ramka_); }

void Zlecenie::GenerujNumer() {
  Numer_Dok = numbering::CounterFromText(poletxt[0]->text(), Numer_Dok);
  poletxt[0]->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, poleData->date()));
}

qint64 Zlecenie::Id() const { return IsNew() ? -1 : poleId.toLongLong(); }

zlecenia::Zlecenie Zlecenie::Document() const {
  zlecenia::Zlecenie z;
  z.id = Id();
  z.numer = poletxt[0]->text();
  z.data = QDateTime(poleData->date(), time_);
  z.wykonano = poleDone->isChecked();
  z.kontrahent = kontrahent_;
  z.przedmiot = poletxt[1]->text();
  z.inne = poletxtMemo[2]->toPlainText();
  z.rodzaj = poletxt[4]->text();
  z.czynnosci = poletxtMemo[3]->toPlainText();
  return z;
}

bool Zlecenie::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DblLine[0] && event->type() == QEvent::Resize) {
    DrawDblLines({DblLine[0]}, 0);
    return false;
  }
  for (int i : {0, 1, 4}) {
    if (watched != poletxt[size_t(i)]) continue;
    if (event->type() == QEvent::FocusIn) {
      if (i == 0 && IsNew()) poletxt[0]->setText(QString::number(Numer_Dok));
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, poletxt[size_t(i)], [box = poletxt[size_t(i)]] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && i == 0 && IsNew()) {
      RunGuarded([this] { GenerujNumer(); });
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Zlecenie::ButtonOK_Click() {
  // Enter saves while the number box shows the bare counter: form the number
  // first, as leaving the box would.
  if (IsNew() && poletxt[0]->hasFocus()) GenerujNumer();
  if (poletxt[0]->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać numer dokumentu!"), vb::vbExclamation);
    return;
  }
  if (kontrahent_.Nazwa.isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać kontrahenta!"), vb::vbExclamation);
    return;
  }
  db::Database& db = *CurrentDatabase;
  zlecenia::ZapisOpcje opcje;
  try {
    opcje.zastap = zlecenia::Duplikat(db, poletxt[0]->text(), Id());
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  if (opcje.zastap &&
      !vb::AskDestructive(
          QStringLiteral("Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?"),
          QString(), vb::vbYesNo))
    return;
  if (IsNew()) opcje.licznik = Numer_Dok;
  qint64 id = -1;
  try {
    id = zlecenia::Zapisz(db, Document(), opcje);
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  savedId_ = id;
  if (opcje.zastap && panel_)
    if (ListItem* row = panel_->ZleceniaList->FindKey(QStringLiteral("ID=%1").arg(*opcje.zastap)))
      panel_->ZleceniaList->Remove(row->Index());
  if (panel_) RunGuarded([this, id] { ZamowieniaPage::Of(*panel_).UpdateListRow(zamowienia::Zlecenia, id); });
  if (polePrint->isChecked()) DrukujZlecenie(QString::number(id));
  accept();
}

void Zlecenie::ButtonEditAdres_Click() { EdytujKontrahenta(kontrahent_, ramka_); }

void Zlecenie::ButtonSelect_Click() {
  clsTowarMini picker;
  picker.Sprzedaz = true;
  picker.Rodzaj = 2;
  picker.MultiSelect = false;
  picker.Show(this);
  if (!picker.Id.isEmpty()) poletxt[4]->setText(picker.Nazwa);
}

void Zlecenie::Command1_Click() {
  if (!panel_ || IsNew()) return;
  const std::optional<qint64> statement = zlecenia::ZestawienieZlecenia(*CurrentDatabase, Id());
  if (!statement) return;
  ZamowieniaPage& page = ZamowieniaPage::Of(*panel_);
  if (const auto& edytuj = page.Openers[zamowienia::Zestawienia].edytuj)
    edytuj(page, QString::number(*statement));
}

void Zlecenie::Command2_Click() {
  if (!panel_ || IsNew()) return;
  ZamowieniaPage& page = ZamowieniaPage::Of(*panel_);
  const auto& usun = page.Openers[zamowienia::Zestawienia].usun;
  // Deleting a statement is the statement editor's; without it nothing is asked.
  if (!usun) return;
  const std::optional<qint64> statement = zlecenia::ZestawienieZlecenia(*CurrentDatabase, Id());
  if (!statement) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz kontynuować?"))) return;
  usun(page, QString::number(*statement));
  Command1->SetEnabled(false);
  Command2->SetEnabled(false);
}
