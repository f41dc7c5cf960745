#include "documents/zamowienie.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>

#include "controls/bluecommand.h"
#include "documents/faktura_z_zamowienia.h"
#include "documents/kontrahent_ramka.h"
#include "documents/magazyn_open.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "invoices/faktury_new_open.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci_page.h"
#include "registers/korespondencja.h"
#include "registers/register_rows.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

constexpr int kWidth = 584;   // 8760 twips
constexpr int kHeight = 462;  // 6930 twips

// The id of the list's current row; nothing without one or for a key that
// holds no id.
std::optional<qint64> CurrentKey(ZamowieniaPage& page) {
  const ListItem* row = CurrentRow(page.P.ZleceniaList);
  if (!row) return std::nullopt;
  bool ok = false;
  const qint64 id = row->Key.mid(3).trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

}  // namespace

Zamowienie::Zamowienie(const QString& id, Panel* panel) : OknoEdytora(panel), poleId(id), panel_(panel) {
  BuildWindow();
  Form_Load();
}

void Zamowienie::BuildWindow() {
  const QList<QWidget*> tabs =
      ZbudujPowloke(QStringLiteral("Zamowienie"), QStringLiteral("Zamówienie"), kWidth, kHeight,
                    {QStringLiteral("Ogólne"), QStringLiteral("Inne")});
  BuildOgolne(tabs[0]);
  BuildInne(tabs[1]);
  ZbudujPrzyciski();

  connect(ButtonAdd, &BlueCommand::Click, this, Guarded(this, &Zamowienie::ButtonAdd_Click));
  connect(ButtonEdit, &BlueCommand::Click, this, Guarded(this, &Zamowienie::ButtonEdit_Click));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &Zamowienie::ButtonDel_Click));
  connect(ButtonEditAdres, &QPushButton::clicked, this, Guarded(this, &Zamowienie::ButtonEditAdres_Click));
  OnDoubleClick(Lista->viewport(), [this] { RunGuarded([this] { ButtonEdit_Click(); }); });
  for (int i = 1; i < 3; ++i)
    connect(poleData[size_t(i)], &QDateEdit::dateChanged, this, [this, i] { nullDate_[size_t(i)] = false; });
}

void Zamowienie::BuildOgolne(QWidget* tab) {
  auto line = [this, tab](int i, int x, int y, int w, int length) {
    poleTxt[size_t(i)] = PoleTekstu(tab, QStringLiteral("poleTxt%1").arg(i), x, y, w, length);
  };
  auto date = [this, tab](int i, const QString& caption, int y) {
    Etykieta(tab, caption, 10, y, 116);
    auto* picker = new QDateEdit(tab);
    picker->setObjectName(QStringLiteral("poleData%1").arg(i));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    picker->setGeometry(130, y, 150, 22);
    poleData[size_t(i)] = picker;
  };
  Etykieta(tab, QStringLiteral("Numer:"), 10, 8, 116);
  line(0, 130, 8, 150, 50);
  QFont bold = poleTxt[0]->font();
  bold.setBold(true);
  poleTxt[0]->setFont(bold);
  date(0, QStringLiteral("Data wystawienia:"), 32);
  date(1, QStringLiteral("Data zapłaty:"), 56);
  date(2, QStringLiteral("Data realizacji:"), 80);
  Etykieta(tab, QStringLiteral("Telefon:"), 10, 104, 116);
  line(1, 130, 104, 150, 100);
  Etykieta(tab, QStringLiteral("E-mail:"), 10, 128, 116);
  line(2, 130, 128, 150, 100);
  Etykieta(tab, QStringLiteral("Inne #1:"), 300, 104, 60);
  line(3, 364, 104, 186, 255);
  Etykieta(tab, QStringLiteral("Inne #2:"), 300, 128, 60);
  line(4, 364, 128, 186, 255);

  ramka_ = NowaRamkaKontrahenta(tab, QRect(300, 8, 250, 90), QRect(6, 4, 238, 60), QPoint(170, 62));
  poleAdres_bg = ramka_.tlo;
  poleKontrahent = ramka_.etykieta;
  ButtonEditAdres = ramka_.edytuj;

  // An order has no currency: the button stays hidden and opens nothing.
  const LinieGridOkno grid = NowaSiatkaLinii(tab, QRect(10, 158, 540, 178), 342);
  Lista = grid.Lista;
  ButtonAdd = grid.ButtonAdd;
  ButtonEdit = grid.ButtonEdit;
  ButtonDel = grid.ButtonDel;
  ButtonWaluta = grid.ButtonWaluta;
  linie_ = LinieGrid(Lista);
}

void Zamowienie::BuildInne(QWidget* tab) {
  auto line = [this, tab](int i, int x, int y, int w, int length) {
    poleTxt[size_t(i)] = PoleTekstu(tab, QStringLiteral("poleTxt%1").arg(i), x, y, w, length);
  };
  auto memo = [this, tab](int i, int x, int y, int w, int h) {
    poleTxtMemo[size_t(i)] = PoleWielowierszowe(tab, QStringLiteral("poleTxt%1").arg(i), QRect(x, y, w, h));
  };
  Etykieta(tab, QStringLiteral("Uwagi:"), 10, 8, 150);
  memo(5, 10, 28, 540, 130);
  auto* heading = Etykieta(tab, QStringLiteral("Adres do korespondencji:"), 10, 168, 300);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  Etykieta(tab, QStringLiteral("Nazwisko lub nazwa firmy:"), 10, 194, 150);
  memo(6, 164, 194, 386, 60);
  // The name's column holds 255 characters; the box takes no more.
  QPlainTextEdit* name = poleTxtMemo[6];
  connect(name, &QPlainTextEdit::textChanged, this, [name] {
    const QString text = name->toPlainText();
    if (text.size() <= 255) return;
    name->setPlainText(text.left(255));
    name->moveCursor(QTextCursor::End);
  });
  Etykieta(tab, QStringLiteral("Ulica:"), 10, 262, 150);
  line(7, 164, 262, 386, 255);
  Etykieta(tab, QStringLiteral("Kod, miejscowość:"), 10, 290, 150);
  line(8, 164, 290, 70, 6);
  line(9, 240, 290, 310, 255);
}

void Zamowienie::Form_Load() {
  kontrahent_ = clsKonData();
  SetFlatBorder(Lista);
  SetFlatBorder(poleAdres_bg);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  linie_.Reset();
  time_ = QTime(0, 0);
  for (QDateEdit* picker : poleData) picker->setDate(QDate::currentDate());
  nullDate_ = {};
  if (!CurrentDatabase) return;
  try {
    const zamowienia::NumberingState state =
        zamowienia::LoadNumbering(*CurrentDatabase, zamowienia::Zamowienia);
    Forma_Numeru = state.forma;
    if (IsNew()) {
      Numer_Dok = zamowienia::ProposeCounter(state, QDate::currentDate(), numbering::AskRestart);
      GenerujNumer();
    }
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
  }
}

bool Zamowienie::GetInfo() {
  bool ok = false;
  const qint64 key = poleId.trimmed().toLongLong(&ok);
  if (!ok) return false;
  const std::optional<zamowienie::Zamowienie> stored = zamowienie::Wczytaj(*CurrentDatabase, key);
  if (!stored) return false;
  poleId = QString::number(stored->id);
  Form_Load();
  ButtonWaluta->setText(QStringLiteral("Waluta: PLN"));
  static_cast<KontrahentBlok&>(kontrahent_) = stored->kontrahent;
  KontrahentRefresh();
  // A stored order without a date keeps the date of the load.
  if (stored->data.isValid()) {
    poleData[0]->setDate(stored->data.date());
    time_ = stored->data.time();
  }
  // A date column left empty shows today and stays empty unless changed.
  const std::optional<QDateTime> dates[2] = {stored->dataZaplaty, stored->dataRealizacji};
  for (int i = 1; i < 3; ++i) {
    if (dates[i - 1]) poleData[size_t(i)]->setDate(dates[i - 1]->date());
    nullDate_[size_t(i)] = !dates[i - 1];
  }
  SetTekst(0, stored->numer);
  SetTekst(1, stored->tel);
  SetTekst(2, stored->email);
  SetTekst(6, stored->wysNazwa);
  SetTekst(7, stored->wysUlica);
  SetTekst(8, stored->wysKod);
  SetTekst(9, stored->wysMiejscowosc);
  SetTekst(5, stored->uwagi);
  SetTekst(3, stored->add1);
  SetTekst(4, stored->add2);
  linie_.Wyczysc();
  linie_.Append(zamowienie::WczytajLinie(*CurrentDatabase, key));
  return true;
}

void Zamowienie::KontrahentRefresh() { PokazKontrahenta(kontrahent_, ramka_); }

void Zamowienie::GenerujNumer() {
  Numer_Dok = numbering::CounterFromText(poleTxt[0]->text(), Numer_Dok);
  poleTxt[0]->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, poleData[0]->date()));
}

// ---- Lists and grid ----------------------------------------------------------

QString Zamowienie::Tekst(int index) const {
  if (index < 0 || index >= 10) return QString();
  if (poleTxt[size_t(index)]) return poleTxt[size_t(index)]->text();
  return poleTxtMemo[size_t(index)]->toPlainText();
}

void Zamowienie::SetTekst(int index, const QString& text) {
  if (index < 0 || index >= 10) return;
  if (poleTxt[size_t(index)])
    poleTxt[size_t(index)]->setText(text);
  else
    poleTxtMemo[size_t(index)]->setPlainText(text);
}

LinieGrid::Edycja Zamowienie::LineDialog() {
  LinieGrid::Edycja e;
  e.owner = this;
  e.kontrahentId = kontrahent_.Id;
  // Only goods picked from the register can be stored, and the pick brings
  // their own rate; the proposal of an empty line is never kept.
  e.stawka = QStringLiteral("22");
  // Right after the dialog the net stands as the dialog computed it.
  e.nettoBezFormatu = true;
  return e;
}

void Zamowienie::ButtonAdd_Click() { linie_.Dodaj(LineDialog(), hidePolaJm); }

void Zamowienie::ButtonEdit_Click() {
  if (Lista->rowCount() == 0 || Lista->currentRow() < 0) return;
  linie_.Edytuj(Lista->currentRow() + 1, false, LineDialog(), hidePolaJm);
}

void Zamowienie::ButtonDel_Click() {
  // The only line (or none): the grid is cut back to its header.
  if (Lista->rowCount() <= 1) {
    linie_.Wyczysc();
    return;
  }
  if (Lista->currentRow() < 0) return;
  linie_.Usun(Lista->currentRow() + 1);
}

// ---- Controls ------------------------------------------------------------------

bool Zamowienie::eventFilter(QObject* watched, QEvent* event) {
  for (int i : {0, 1, 2, 3, 4, 7, 8, 9}) {
    QLineEdit* box = poleTxt[size_t(i)];
    if (watched != box) continue;
    if (event->type() == QEvent::FocusIn) {
      if (i == 0 && IsNew()) box->setText(QString::number(Numer_Dok));
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && i == 0 && IsNew()) {
      RunGuarded([this] { GenerujNumer(); });
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Save ----------------------------------------------------------------------

qint64 Zamowienie::Id() const { return IsNew() ? -1 : poleId.toLongLong(); }

zamowienie::Zamowienie Zamowienie::Document() const {
  zamowienie::Zamowienie z;
  z.id = Id();
  z.numer = Tekst(0);
  z.data = QDateTime(poleData[0]->date(), time_);
  if (!nullDate_[1]) z.dataZaplaty = QDateTime(poleData[1]->date(), QTime(0, 0));
  if (!nullDate_[2]) z.dataRealizacji = QDateTime(poleData[2]->date(), QTime(0, 0));
  z.kontrahent = kontrahent_;
  z.waluta = Waluta;
  z.tel = Tekst(1);
  z.email = Tekst(2);
  z.add1 = Tekst(3);
  z.add2 = Tekst(4);
  z.uwagi = Tekst(5);
  z.wysNazwa = Tekst(6);
  z.wysUlica = Tekst(7);
  z.wysKod = Tekst(8);
  z.wysMiejscowosc = Tekst(9);
  return z;
}

void Zamowienie::ButtonOK_Click() {
  // Enter saves while the number box shows the bare counter: form the number
  // first, as leaving the box would.
  if (IsNew() && poleTxt[0]->hasFocus()) GenerujNumer();
  if (linie_.Count() == 0) {
    vb::MsgBox(QStringLiteral("Brak towaru!"), vb::vbExclamation);
    return;
  }
  db::Database& db = *CurrentDatabase;
  zamowienie::ZapisOpcje opcje;
  qint64 id = -1;
  try {
    opcje.zastap = zamowienie::Duplikat(db, Tekst(0), IsNew() ? 0 : Id());
    if (opcje.zastap &&
        !vb::AskDestructive(
            QStringLiteral("Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?"),
            QString(), vb::vbYesNo))
      return;
    if (IsNew()) opcje.licznik = Numer_Dok;
    id = zamowienie::Zapisz(db, Document(), linie_.Lines(), opcje);
  } catch (const db::Error& error) {
    vb::MsgBox(QStringLiteral("Zamowienie.ButtonOk_Click:\r\n") + error.Description(), vb::vbCritical);
    return;
  }
  savedId_ = id;
  if (panel_)
    RunGuarded([this, id] { ZamowieniaPage::Of(*panel_).UpdateListRow(zamowienia::Zamowienia, id); });
  accept();
}

void Zamowienie::ButtonEditAdres_Click() { EdytujKontrahenta(kontrahent_, ramka_); }

// ---- Commands of the orders page ---------------------------------------------

void NoweZamowienie(ZamowieniaPage& page) {
  Zamowienie editor(QString(), &page.P);
  editor.Waluta = WalutaDokumentu::Domowa();
  ShowModal(editor);
}

void OpenZamowienie(ZamowieniaPage& page, const QString& id) {
  Zamowienie editor(id.trimmed(), &page.P);
  if (!editor.GetInfo()) return;
  ShowModal(editor);
}

void ZamowienieWZ(ZamowieniaPage& page) {
  const std::optional<qint64> id = CurrentKey(page);
  if (!id) return;
  const std::optional<MagazynNewDocRequest> request =
      zamowienie::WzZZamowienia(*CurrentDatabase, *id, QDateTime::currentDateTime(), AmountFormat);
  if (!request) return;
  OpenMagazynNewDoc(*request);
}

namespace {

void Faktura(ZamowieniaPage& page, fakturazam::Zrodlo zrodlo) {
  const std::optional<qint64> id = CurrentKey(page);
  if (!id) return;
  FakturaNewPrefill prefill;
  try {
    prefill = fakturazam::Prefill(*CurrentDatabase, zrodlo, *id, QDate::currentDate(), AmountFormat);
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  OpenFakturyNewWizard(prefill, &page.P);
}

}  // namespace

void FakturaZZamowienia(ZamowieniaPage& page) { Faktura(page, fakturazam::Zrodlo::Zamowienie); }

void FakturaZZestawienia(ZamowieniaPage& page, bool zTowarem) {
  Faktura(page, zTowarem ? fakturazam::Zrodlo::ZestawienieTowar : fakturazam::Zrodlo::ZestawienieBezTowaru);
}

void ZamowieniaMailSzablon(ZamowieniaPage& page) {
  ShowKorespondencja(QStringLiteral("zamowienia"), SelectedIds(page.P.ZleceniaList));
}
