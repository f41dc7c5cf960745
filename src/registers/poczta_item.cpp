/*
 * Edits one postal item in a dialog and stores it through the poczta functions. The caller first
 * runs PrepareNew for a new item or GetInfo for a stored one; these set id_ and grupa_, which
 * decide at the save whether a row is inserted or updated and in which group. The recipient is
 * kept in Recipient, apart from the fields, and only its caption is displayed. ButtonSave_Click
 * checks the input, writes the item, brings the row in wLista up to date if a list is set, and
 * closes the dialog.
 */
#include "registers/poczta_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/faktury_edit_save.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/poczta_data.h"
#include "registers/poczta_kat.h"
#include "registers/poczta_ui.h"
#include "registers/registers_ui.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/words.h"

ListyItem::ListyItem(QWidget* parent) : QDialog(parent) {
  auto* tabs = PocztaOkno(this, QStringLiteral("ListyItem"), QStringLiteral("Poczta - szczegóły elementu"));
  QWidget* tab = tabs->widget(0);
  auto* grid = new QGridLayout(tab);
  int row = 0;
  // Puts the caption into the current row without moving on; the field added after it advances
  // `row`. The caption therefore has to come first, or it would land one row too low.
  auto label = [&](const QString& text) { grid->addWidget(new QLabel(text, tab), row, 0); };

  Combo1 = new QComboBox(tab);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  BlueCommand2 = new BlueCommand(QStringLiteral("..."), tab);
  BlueCommand2->setObjectName(QStringLiteral("BlueCommand2"));
  BlueCommand2->setFixedSize(28, 22);
  label(QStringLiteral("Rodzaj przesyłki:"));
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(Combo1, 1);
  kinds->addWidget(BlueCommand2);
  grid->addLayout(kinds, row++, 1);

  Combo2 = new QComboBox(tab);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  // The box positions are the treatment numbers stored as `jaki` and passed to Oplata, so this
  // list must stay unsorted.
  Combo2->addItems(poczta::Traktowania());
  label(QStringLiteral("Traktowanie:"));
  grid->addWidget(Combo2, row++, 1);

  Check1 = new QCheckBox(tab);
  Check1->setObjectName(QStringLiteral("Check1"));
  label(QStringLiteral("Z potwierdzeniem:"));
  grid->addWidget(Check1, row++, 1);

  poleWaga = new PocztaLiczba(QStringLiteral("#,##0 g"), tab);
  poleWaga->setObjectName(QStringLiteral("poleWaga"));
  // The window's one message for every number it refuses.
  const QString bad = QStringLiteral("Błędne liczby!");
  poleWaga->SetField(QStringLiteral("Waga (g)"), NumberBox::Kind::Amount, bad);
  label(QStringLiteral("Waga (g):"));
  grid->addWidget(poleWaga, row++, 1);

  poleCena = new PocztaLiczba(QStringLiteral("#,##0.00"), tab);
  poleCena->setObjectName(QStringLiteral("poleCena"));
  BlueCommand1 = new BlueCommand(QStringLiteral("Wylicz"), tab);
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  BlueCommand1->setFixedSize(70, 22);
  poleCena->SetField(QStringLiteral("Opłata końcowa"), NumberBox::Kind::Amount, bad);
  label(QStringLiteral("Opłata końcowa:"));
  auto* fee = new QHBoxLayout;
  fee->addWidget(poleCena, 1);
  fee->addWidget(BlueCommand1);
  grid->addLayout(fee, row++, 1);

  polePob = new PocztaLiczba(QStringLiteral("#,##0.00"), tab);
  polePob->setObjectName(QStringLiteral("polePob"));
  polePob->SetField(QStringLiteral("Kwota pobrania"), NumberBox::Kind::Amount, bad);
  label(QStringLiteral("Kwota pobrania:"));
  grid->addWidget(polePob, row++, 1);

  // The order fixes what poletxt holds: 0 the sending number, 1 the linked document, 2 the
  // remarks. GetInfo and ButtonSave_Click address the fields by these positions.
  const char* captions[3] = {"Numer nadawczy:", "Powiązany dokument:", "Uwagi:"};
  const int lengths[3] = {50, 50, 255};
  for (int i = 0; i < 3; ++i) {
    poletxt[size_t(i)] = new QLineEdit(tab);
    poletxt[size_t(i)]->setObjectName(QStringLiteral("poletxt%1").arg(i));
    poletxt[size_t(i)]->setMaxLength(lengths[i]);
    label(QString::fromUtf8(captions[i]));
    grid->addWidget(poletxt[size_t(i)], row++, 1);
  }

  poleAdres_bg = new QFrame(tab);
  poleAdres_bg->setObjectName(QStringLiteral("poleAdres_bg"));
  poleAdres_bg->setStyleSheet(
      QStringLiteral("#poleAdres_bg { background: white; border: 1px solid #7F9DB9; }"));
  auto* adres = new QHBoxLayout(poleAdres_bg);
  poleKontrahent = new QLabel(poleAdres_bg);
  poleKontrahent->setObjectName(QStringLiteral("poleKontrahent"));
  poleKontrahent->setMinimumSize(260, 64);
  poleKontrahent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ButtonEditAdres = new BlueCommand(QStringLiteral("Edytuj"), poleAdres_bg);
  ButtonEditAdres->setObjectName(QStringLiteral("ButtonEditAdres"));
  ButtonEditAdres->setFixedSize(70, 22);
  adres->addWidget(poleKontrahent, 1);
  adres->addWidget(ButtonEditAdres, 0, Qt::AlignTop);
  grid->addWidget(poleAdres_bg, row++, 0, 1, 2);

  LayOutEditorDialog(this, tabs, ButtonSave, ButtonClose, QStringLiteral("Zamknij"));

  connect(BlueCommand1, &BlueCommand::Click, this, Guarded([this] { BlueCommand1_Click(); }));
  connect(BlueCommand2, &BlueCommand::Click, this, Guarded([this] { BlueCommand2_Click(); }));
  connect(ButtonEditAdres, &BlueCommand::Click, this, Guarded([this] { ButtonEditAdres_Click(); }));
  connect(ButtonSave, &BlueCommand::Click, this, Guarded([this] { ButtonSave_Click(); }));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });

  SetFlatBorder(poleAdres_bg);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
}

// Each entry carries its kind's id as item data, which the fee calculation reads back. Refilling
// drops the earlier choice and selects the first kind; with no kinds stored the index stays -1.
void ListyItem::LoadKinds() {
  Combo1->clear();
  for (const poczta::Rodzaj& r : poczta::Rodzaje(*CurrentDatabase)) Combo1->addItem(r.nazwa, r.id);
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
}

// Expects a newly made window, since the three text fields and the confirmation box are not reset
// here. `grupa` becomes the item's idcat; the index is given only when the item is stored.
void ListyItem::PrepareNew(qint64 grupa) {
  id_ = -1;
  grupa_ = grupa;
  Recipient = clsKonData();
  LoadKinds();
  Combo2->setCurrentIndex(0);
  poleWaga->SetText(QStringLiteral("0"));
  poleCena->SetText(QStringLiteral("0"));
  polePob->SetText(QStringLiteral("0"));
  poleKontrahent->clear();
}

// The kinds are loaded before the item because its kind is then looked up in the filled box. If
// the item is gone, the read throws before id_ and grupa_ are changed.
void ListyItem::GetInfo(qint64 id) {
  Recipient = clsKonData();
  LoadKinds();
  const poczta::Przesylka p = poczta::WczytajPrzesylke(*CurrentDatabase, id);
  id_ = id;
  grupa_ = p.idcat;
  // The kind the item was saved with, by its name: the rate table's save
  // may have changed the kinds' order since.
  int kind = Combo1->findText(p.kind_text, Qt::MatchExactly);
  // The stored position is only a fallback, for a name that is empty or no longer listed. Saved at
  // position 1 and found by name at 2, the kind selects 2; if renamed, it selects 1. A position of
  // 5 among three kinds selects nothing.
  if (kind < 0 || p.kind_text.isEmpty()) kind = p.kind < Combo1->count() ? int(p.kind) : -1;
  Combo1->setCurrentIndex(kind);
  poleWaga->SetValue(double(p.waga));
  poleCena->SetText(StrSingleShown(p.oplata));
  polePob->SetText(StrSingleShown(p.pobranie));
  poletxt[0]->setText(p.numer);
  poletxt[1]->setText(p.doc);
  poletxt[2]->setText(p.uwagi);
  // A stored treatment outside 0 to 2 leaves the box without a choice instead of showing a wrong
  // one.
  Combo2->setCurrentIndex(p.jaki >= 0 && p.jaki < 3 ? int(p.jaki) : -1);
  Check1->setChecked(p.confirm);
  // Fills only the base part of Recipient, so the caption has to be made anew before it is shown.
  static_cast<KontrahentBlok&>(Recipient) = p.adresat;
  Recipient.MakeCaption();
  poleKontrahent->setText(Recipient.Caption);
}

// Does nothing without a readable weight and a chosen kind. If the kind has no bands, Oplata
// returns none and the fee already in the box stays. With no treatment chosen, -1 is raised to 0.
void ListyItem::BlueCommand1_Click() {
  if (!poleWaga->IsNumber() || Combo1->currentIndex() < 0) return;
  const std::optional<double> fee =
      poczta::Oplata(*CurrentDatabase, Combo1->currentData().toLongLong(), poleWaga->Value(),
                     qMax(0, Combo2->currentIndex()), Check1->isChecked());
  if (fee) poleCena->SetValue(*fee);
}

void ListyItem::BlueCommand2_Click() {
  ListyKat window(this);
  ShowModal(window);
  // Saving the rates through ZapiszStawki gives the kinds new ids. The ids held in the box would
  // then match no kind, and the fee could no longer be worked out.
  LoadKinds();
}

// Changes only Recipient in memory; the item's row gets the address at the save. The label is
// rewritten just when Changed is set after Show returns.
void ListyItem::ButtonEditAdres_Click() {
  Recipient.Show();
  if (Recipient.Changed) poleKontrahent->setText(Recipient.Caption);
}

// Each check that fails returns with the dialog still open and nothing written. The checks run
// from the numbers over the recipient's name and the weight's range to the text lengths, and the
// database is written last.
void ListyItem::ButtonSave_Click() {
  std::optional<double> liczby[3];
  PocztaLiczba* const boxes[3] = {poleWaga, poleCena, polePob};
  // Stops at the first box that gives no number, so the user deals with one refused field at a
  // time. Past this loop all three values are set.
  for (int i = 0; i < 3; ++i)
    if (!(liczby[i] = boxes[i]->Take())) return;
  if (Recipient.Nazwa.isEmpty()) {
    vb::MsgBox(QStringLiteral("Błędna nazwa kontrahenta!"), vb::vbExclamation);
    return;
  }
  poczta::Przesylka p;
  p.id = id_;
  p.idcat = grupa_;
  // No choice is -1 in the box and is stored as 0, together with an empty kind_text.
  p.kind = qMax(0, Combo1->currentIndex());
  p.kind_text = Combo1->currentText();
  try {
    // The weight is stored as a whole number. An amount too large for the conversion gets the same
    // message as a refused number.
    p.waga = vb::CLng(*liczby[0]);
  } catch (const std::overflow_error&) {
    vb::MsgBox(QStringLiteral("Błędne liczby!"), vb::vbExclamation);
    return;
  }
  p.numer = poletxt[0]->text();
  // Both columns are Singles: the layer keeps them as floats, and every
  // amount the boxes let through is one a float holds.
  p.oplata = float(*liczby[1]);
  p.pobranie = float(*liczby[2]);
  p.jaki = qMax(0, Combo2->currentIndex());
  p.jaki_text = Combo2->currentText();
  p.confirm = Check1->isChecked();
  p.doc = poletxt[1]->text();
  p.uwagi = poletxt[2]->text();
  // Copies just the KontrahentBlok part of Recipient; its caption and Changed flag are not stored.
  p.adresat = Recipient;
  const QString t = QStringLiteral("listy_item");
  // The length limits of the boxes cover only the typed texts, while the address parts come from
  // Recipient and have no limit in this window. All are checked against their columns before the
  // write; an empty result means that they fit.
  const QString tooLong = fakturyedit::TooLongText(
      *CurrentDatabase,
      {{QStringLiteral("Numer nadawczy"), t, QStringLiteral("numer"), p.numer},
       {QStringLiteral("Powiązany dokument"), t, QStringLiteral("doc"), p.doc},
       {QStringLiteral("Uwagi"), t, QStringLiteral("uwagi"), p.uwagi},
       {QStringLiteral("Nazwa"), t, QStringLiteral("k_nazwa"), p.adresat.Nazwa},
       {QStringLiteral("Ulica"), t, QStringLiteral("k_ul"), p.adresat.Ulica},
       {QStringLiteral("Kod i miejscowość"), t, QStringLiteral("k_kod"), p.adresat.Kod},
       {QStringLiteral("Kod i miejscowość"), t, QStringLiteral("k_m"), p.adresat.Miejscowosc},
       {QStringLiteral("NIP"), t, QStringLiteral("k_nip"), p.adresat.NIP}});
  if (!tooLong.isEmpty()) {
    vb::MsgBox(tooLong, vb::vbExclamation);
    return;
  }
  // Taken before the save, because id_ then becomes the new row's id and would no longer tell a
  // new item from an edited one.
  const bool nowy = id_ == -1;
  try {
    // If this throws, id_ keeps its value, so another attempt with a new item is again an insert.
    id_ = poczta::ZapiszPrzesylke(*CurrentDatabase, p);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  if (wLista) {
    const QString key = QStringLiteral("ID=") + QString::number(id_);
    // The list is keyed by "ID=" and the row's id. An edited item that is not in the list gives no
    // row, and the display is left alone; the item itself is already stored.
    ListItem* row = nowy ? wLista->Add(key) : wLista->FindKey(key);
    if (row) {
      row->SmallIcon = QStringLiteral("paper");
      // The binder registered under the list's Tag fills the columns. Without one the row gets
      // only its key and icon.
      if (lvColData* binder = ListColumnSets.Find(wLista->Tag)) {
        db::RecordsetPtr rs;
        binder->DBUpdate(rs, row);
      }
      wLista->RefreshRow(row);
    }
  }
  accept();
}
