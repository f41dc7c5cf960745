#include "documents/zestawienie.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "controls/bluecommand.h"
#include "documents/dokument_bloki.h"
#include "documents/kontrahent_ramka.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "documents/zlecenia_docs.h"
#include "documents/zlecenie_data.h"
#include "invoices/towarpole_edit.h"
#include "invoices/vat.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/register_rows.h"
#include "registers/towar_ceny.h"
#include "registers/towar_mini.h"
#include "reports/vbreport.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

constexpr int kZestawienieWidth = 584;   // 8760 twips
constexpr int kZestawienieHeight = 462;  // 6930 twips

// A heading band of the "Czynności" tab: bold white on RGB(128, 161, 184).
QLabel* Band(QWidget* parent, const QString& text, int y, int w) {
  auto* band = new QLabel(text, parent);
  band->setGeometry(0, y, w, 18);
  band->setAutoFillBackground(true);
  QPalette colours = band->palette();
  colours.setColor(QPalette::Window, QColor(128, 161, 184));
  colours.setColor(QPalette::WindowText, Qt::white);
  band->setPalette(colours);
  QFont bold = band->font();
  bold.setBold(true);
  band->setFont(bold);
  return band;
}

// A new statement is in złoty at the rate 1.
void HomeCurrency(Zestawienie& editor) { editor.Waluta = WalutaDokumentu::Domowa(); }

}  // namespace

Zestawienie::Zestawienie(const QString& id, const QString& idZlecenie, Panel* panel)
    : OknoEdytora(panel), poleId(id), poleIdZlecenie(idZlecenie), panel_(panel) {
  BuildWindow();
  Form_Load();
}

void Zestawienie::BuildWindow() {
  const QList<QWidget*> tabs =
      ZbudujPowloke(QStringLiteral("Zestawienie"), QStringLiteral("Zestawienie materiałowo-czynnościowe"),
                    kZestawienieWidth, kZestawienieHeight, {QStringLiteral("Ogólne"), QStringLiteral("Czynności")});
  BuildOgolne(tabs[0]);
  BuildCzynnosci(tabs[1]);
  ZbudujPrzyciski();

  connect(ButtonAdd, &BlueCommand::Click, this, Guarded(this, &Zestawienie::ButtonAdd_Click));
  connect(ButtonEdit, &BlueCommand::Click, this, Guarded(this, &Zestawienie::ButtonEdit_Click));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &Zestawienie::ButtonDel_Click));
  connect(ButtonEditAdres, &QPushButton::clicked, this, Guarded(this, &Zestawienie::ButtonEditAdres_Click));
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded(this, &Zestawienie::ButtonSelect_Click));
  connect(Check1, &QCheckBox::clicked, this, Guarded([this](bool) { Check1_Click(); }));
  OnDoubleClick(Lista->viewport(), [this] { RunGuarded([this] { ButtonEdit_Click(); }); });
  DblLine[0]->installEventFilter(this);
}

void Zestawienie::BuildOgolne(QWidget* tab) {
  auto line = [this, tab](int i, int x, int y, int w, int length) {
    poletxt[size_t(i)] = PoleTekstu(tab, QStringLiteral("poletxt%1").arg(i), x, y, w, length);
  };
  Etykieta(tab, QStringLiteral("Numer:"), 10, 10, 116);
  line(0, 130, 10, 150, 50);
  QFont bold = poletxt[0]->font();
  bold.setBold(true);
  poletxt[0]->setFont(bold);
  Etykieta(tab, QStringLiteral("Data wystawienia:"), 10, 36, 116);
  poleData = new QDateEdit(tab);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  poleData->setCalendarPopup(true);
  poleData->setGeometry(130, 36, 150, 22);
  auto check = [tab](const QString& caption, const QString& name, int y) {
    auto* box = new QCheckBox(caption, tab);
    box->setObjectName(name);
    // The caption stands at the left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    box->setGeometry(10, y, box->sizeHint().width(), 20);
    return box;
  };
  Check1 = check(QStringLiteral("Ilość roboczogodzin:"), QStringLiteral("Check1"), 63);
  line(1, 150, 62, 130, 255);
  poletxt[1]->setAlignment(Qt::AlignRight);
  poletxt[1]->setText(QStringLiteral("0"));
  opis[9] = Etykieta(tab, QStringLiteral("Cena roboczogodziny:"), 10, 88, 136);
  poleWaluta[0] = new PriceEdit(tab);
  poleWaluta[0]->setObjectName(QStringLiteral("poleWaluta0"));
  poleWaluta[0]->setGeometry(150, 88, 130, 22);
  poleWaluta[0]->setAlignment(Qt::AlignRight);
  poleWaluta[0]->setMaxLength(50);
  poleWaluta[0]->installEventFilter(this);
  polePrint = check(QStringLiteral("Drukuj zestawienie"), QStringLiteral("polePrint"), 115);
  polePrint->setChecked(true);

  ramka_ = NowaRamkaKontrahenta(tab, QRect(300, 10, 250, 124), QRect(6, 4, 238, 86), QPoint(170, 94));
  poleAdres_bg = ramka_.tlo;
  poleKontrahent = ramka_.etykieta;
  ButtonEditAdres = ramka_.edytuj;

  DblLine[0] = new QFrame(tab);
  DblLine[0]->setObjectName(QStringLiteral("DblLine0"));
  DblLine[0]->setGeometry(10, 142, 540, 2);

  // A statement has no currency: the button stays hidden.
  const LinieGridOkno grid = NowaSiatkaLinii(tab, QRect(10, 152, 540, 184), 342);
  Lista = grid.Lista;
  ButtonAdd = grid.ButtonAdd;
  ButtonEdit = grid.ButtonEdit;
  ButtonDel = grid.ButtonDel;
  ButtonWaluta = grid.ButtonWaluta;
  linie_ = LinieGrid(Lista);
}

void Zestawienie::BuildCzynnosci(QWidget* tab) {
  constexpr int kTabWidth = kZestawienieWidth - 16 - 6;
  auto line = [this, tab](int i, int x, int y, int w) {
    poletxt[size_t(i)] = PoleTekstu(tab, QStringLiteral("poletxt%1").arg(i), x, y, w, 255);
  };
  auto memo = [this, tab](int i, int x, int y, int w, int h) {
    poletxtMemo[size_t(i)] = PoleWielowierszowe(tab, QStringLiteral("poletxt%1").arg(i), QRect(x, y, w, h));
  };
  opis[7] = Band(tab, QStringLiteral(" Czynności zlecone:"), 4, kTabWidth);
  opis[7]->setObjectName(QStringLiteral("opis7"));
  Etykieta(tab, QStringLiteral("Rodzaj czynności:"), 10, 28, 150);
  line(6, 164, 28, 352);
  ButtonSelect = new QPushButton(QStringLiteral("..."), tab);
  ButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  ButtonSelect->setGeometry(520, 28, 30, 22);
  ButtonSelect->setAutoDefault(false);
  Etykieta(tab, QStringLiteral("Przedmiot / tytuł zlecenia:"), 10, 54, 150);
  line(2, 164, 54, 386);
  Etykieta(tab, QStringLiteral("Dodatkowe informacje:"), 10, 80, 150);
  memo(3, 164, 80, 386, 56);
  Etykieta(tab, QStringLiteral("Opis / zakres czynności:"), 10, 140, 150);
  memo(4, 164, 140, 386, 80);
  opis[8] = Band(tab, QStringLiteral(" Czynności wykonane:"), 228, kTabWidth);
  opis[8]->setObjectName(QStringLiteral("opis8"));
  Etykieta(tab, QStringLiteral("Czynności wykonane:"), 10, 252, 150);
  memo(5, 164, 252, 386, 108);
}

void Zestawienie::Form_Load() {
  kontrahent_ = clsKonData();
  SetFlatBorder(Lista);
  SetFlatBorder(poleAdres_bg);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  poleWaluta[0]->SetDisplayFormat(TowarFormatCeny(AmountFormat));
  poleWaluta[0]->SetText(QStringLiteral("0"));
  linie_.Reset();
  time_ = QTime(0, 0);
  poleData->setDate(QDate::currentDate());
  if (!IsNew()) {
    polePrint->setChecked(false);
    polePrint->setEnabled(false);
  }
  DrawDblLines({DblLine[0]}, 0);
  Check1_Click();
  if (!CurrentDatabase) return;
  try {
    const zamowienia::NumberingState state =
        zamowienia::LoadNumbering(*CurrentDatabase, zamowienia::Zestawienia);
    Forma_Numeru = state.forma;
    if (IsNew()) {
      Numer_Dok = zamowienia::ProposeCounter(state, QDate::currentDate(), numbering::AskRestart);
      GenerujNumer();
    }
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
  }
}

void Zestawienie::Fill(const zestawienia::Zestawienie& stored, const QList<zestawienia::Linia>& linie) {
  static_cast<KontrahentBlok&>(kontrahent_) = stored.kontrahent;
  KontrahentRefresh();
  Check1->setChecked(stored.godzinyIs);
  Check1_Click();
  // A statement stored without a date keeps the date of the load.
  if (stored.data.isValid()) {
    poleData->setDate(stored.data.date());
    time_ = stored.data.time();
  }
  SetTekst(0, stored.numer);
  SetTekst(1, vb::CStr(stored.godziny));
  poleWaluta[0]->SetText(vb::IsNumeric(stored.godzinyCena) ? stored.godzinyCena : QStringLiteral("0"));
  SetTekst(6, stored.rodzaj);
  SetTekst(2, stored.przedmiot);
  SetTekst(3, stored.inne);
  SetTekst(4, stored.czynnosciZlecone);
  SetTekst(5, stored.czynnosciWykonane);
  linie_.Append(linie);
}

void Zestawienie::KontrahentRefresh() { PokazKontrahenta(kontrahent_, ramka_); }

void Zestawienie::GenerujNumer() {
  Numer_Dok = numbering::CounterFromText(poletxt[0]->text(), Numer_Dok);
  poletxt[0]->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, poleData->date()));
}

// ---- Lists and grid ----------------------------------------------------------

QString Zestawienie::Tekst(int index) const {
  if (index < 0 || index >= 7) return QString();
  if (poletxt[size_t(index)]) return poletxt[size_t(index)]->text();
  return poletxtMemo[size_t(index)]->toPlainText();
}

void Zestawienie::SetTekst(int index, const QString& text) {
  if (index < 0 || index >= 7) return;
  if (poletxt[size_t(index)])
    poletxt[size_t(index)]->setText(text);
  else
    poletxtMemo[size_t(index)]->setPlainText(text);
}

LinieGrid::Edycja Zestawienie::LineDialog() {
  LinieGrid::Edycja e;
  e.owner = this;
  e.kontrahentId = kontrahent_.Id;
  // An empty rate starts at the firm's standard rate; picking goods puts
  // their own rate in its place.
  e.stawka = vat::StawkaPodstawowa(*CurrentDatabase);
  return e;
}

void Zestawienie::ButtonAdd_Click() { linie_.Dodaj(LineDialog(), hidePolaJm); }

void Zestawienie::ButtonEdit_Click() {
  if (Lista->rowCount() == 0 || Lista->currentRow() < 0) return;
  linie_.Edytuj(Lista->currentRow() + 1, false, LineDialog(), hidePolaJm);
}

void Zestawienie::ButtonDel_Click() {
  if (Lista->rowCount() == 0 || Lista->currentRow() < 0) return;
  linie_.Usun(Lista->currentRow() + 1);
}

// ---- Controls ------------------------------------------------------------------

void Zestawienie::Check1_Click() {
  const bool on = Check1->isChecked();
  poletxt[1]->setEnabled(on);
  poleWaluta[0]->setEnabled(on);
  opis[9]->setEnabled(on);
}

bool Zestawienie::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DblLine[0] && event->type() == QEvent::Resize) {
    DrawDblLines({DblLine[0]}, 0);
    return false;
  }
  if (watched == poleWaluta[0]) {
    if (event->type() == QEvent::FocusIn) {
      QTimer::singleShot(0, poleWaluta[0], [box = poleWaluta[0]] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && !vb::IsNumeric(poleWaluta[0]->Text())) {
      poleWaluta[0]->SetText(QStringLiteral("0"));
    }
    return QDialog::eventFilter(watched, event);
  }
  for (int i : {0, 1, 2, 6}) {
    QLineEdit* box = poletxt[size_t(i)];
    if (watched != box) continue;
    if (event->type() == QEvent::FocusIn) {
      if (i == 0 && IsNew()) box->setText(QString::number(Numer_Dok));
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
      if (i == 0 && IsNew()) RunGuarded([this] { GenerujNumer(); });
      if (i == 1 && !vb::IsNumeric(box->text())) {
        // After the focus has settled, so that taking it back sticks.
        QTimer::singleShot(0, box, [box] {
          vb::MsgBox(QStringLiteral("Wprowadzona wartość nie jest liczbą!"), vb::vbExclamation);
          box->setText(QStringLiteral("0"));
          box->setFocus();
        });
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Save ----------------------------------------------------------------------

qint64 Zestawienie::Id() const { return IsNew() ? -1 : poleId.toLongLong(); }

zestawienia::Zestawienie Zestawienie::Document() const {
  zestawienia::Zestawienie z;
  z.id = Id();
  z.numer = Tekst(0);
  z.data = QDateTime(poleData->date(), time_);
  z.kontrahent = kontrahent_;
  z.rodzaj = Tekst(6);
  z.przedmiot = Tekst(2);
  z.inne = Tekst(3);
  z.czynnosciZlecone = Tekst(4);
  z.czynnosciWykonane = Tekst(5);
  z.godzinyIs = Check1->isChecked();
  bool ok = false;
  z.godziny = vb::CDbl(Tekst(1), &ok);
  if (!ok) throw db::Error(13, QStringLiteral("Niezgodność typów"));
  z.godzinyCena = poleWaluta[0]->Text();
  return z;
}

void Zestawienie::ButtonOK_Click() {
  // Enter saves while the number box shows the bare counter: form the number
  // first, as leaving the box would.
  if (IsNew() && poletxt[0]->hasFocus()) GenerujNumer();
  if (linie_.Count() == 0) {
    vb::MsgBox(QStringLiteral("Brak towaru!"), vb::vbExclamation);
    return;
  }
  db::Database& db = *CurrentDatabase;
  zestawienia::ZapisOpcje opcje;
  qint64 id = -1;
  try {
    opcje.zastap = zestawienia::Duplikat(db, Tekst(0), Id());
    if (opcje.zastap &&
        !vb::AskDestructive(
            QStringLiteral("Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?"),
            QString(), vb::vbYesNo))
      return;
    if (!poleIdZlecenie.isEmpty()) {
      bool ok = false;
      const qint64 zlecenie = poleIdZlecenie.toLongLong(&ok);
      if (ok) opcje.idZlecenie = zlecenie;
    }
    if (IsNew()) opcje.licznik = Numer_Dok;
    id = zestawienia::Zapisz(db, Document(), linie_.Lines(), opcje);
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  savedId_ = id;
  if (polePrint->isChecked()) DrukujZestawienie(QString::number(id));
  if (panel_)
    RunGuarded([this, id] { ZamowieniaPage::Of(*panel_).UpdateListRow(zamowienia::Zestawienia, id); });
  accept();
}

void Zestawienie::ButtonEditAdres_Click() { EdytujKontrahenta(kontrahent_, ramka_); }

void Zestawienie::ButtonSelect_Click() {
  clsTowarMini picker;
  picker.Sprzedaz = true;
  picker.Rodzaj = 2;
  picker.MultiSelect = false;
  picker.Show(this);
  if (!picker.Id.isEmpty()) poletxt[6]->setText(picker.Nazwa);
}

// ---- Openers -------------------------------------------------------------------

void ZestawienieZZlecenia(ZamowieniaPage& page) {
  const ListItem* row = CurrentRow(page.P.ZleceniaList);
  if (!row) return;
  const QString id = row->Key.mid(3);
  bool ok = false;
  const qint64 key = id.toLongLong(&ok);
  if (!ok) return;
  const std::optional<zlecenia::Zlecenie> order = zlecenia::Wczytaj(*CurrentDatabase, key);
  if (!order) return;
  Zestawienie editor(QString(), id, &page.P);
  editor.SetTekst(6, order->rodzaj);
  static_cast<KontrahentBlok&>(editor.KontrahentInfo()) = order->kontrahent;
  editor.KontrahentRefresh();
  editor.SetTekst(2, order->przedmiot);
  editor.SetTekst(3, order->inne);
  editor.SetTekst(4, order->czynnosci);
  HomeCurrency(editor);
  ShowModal(editor);
}

void NoweZestawienie(ZamowieniaPage& page) {
  Zestawienie editor(QString(), QString(), &page.P);
  HomeCurrency(editor);
  ShowModal(editor);
}

void OpenZestawienie(Panel& panel, const QString& id) {
  bool ok = false;
  const qint64 key = id.trimmed().toLongLong(&ok);
  if (!ok) return;
  const std::optional<zestawienia::Zestawienie> stored = zestawienia::Wczytaj(*CurrentDatabase, key);
  if (!stored) return;
  const QList<zestawienia::Linia> linie = zestawienia::WczytajLinie(*CurrentDatabase, key);
  Zestawienie editor(QString::number(key), QString(), &panel);
  editor.Fill(*stored, linie);
  ShowModal(editor);
}

void DelZestawienie(Panel&, const QString& id) {
  bool ok = false;
  const qint64 key = id.trimmed().toLongLong(&ok);
  if (!ok) return;
  try {
    zestawienia::Usun(*CurrentDatabase, key);
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
  }
}
