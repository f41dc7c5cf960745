/*
 * Turns a prefill into a ready wizard and runs it modally. The wizard's constructor has already
 * loaded the firm's defaults, so an optional field of the prefill replaces a default only where
 * the opener set it. What depends on other inputs comes last: the sums need the lines and the
 * currency, the paid box needs the sums, and the number needs the pattern and the calendar's date.
 */
#include "invoices/faktury_new_open.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

#include "invoices/faktury_new_wizard.h"
#include "platform/msgbox.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/kontrahentblok.h"
#include "shared/modal.h"
#include "shared/numbering.h"

std::unique_ptr<Faktury_new_wizard> PrepareFakturyNewWizard(const FakturaNewPrefill& p, QWidget* parent) {
  auto w = std::make_unique<Faktury_new_wizard>(p.Rodzaj, p.Rodzaj == 0 && p.IsItProforma, parent);
  const QDate today = numbering::Today();
  // Set before the calendar, because a date change there already builds the number from this
  // pattern.
  if (p.Forma_Numeru) w->Forma_Numeru = *p.Forma_Numeru;
  w->poleData[0]->setDate(p.DataSprzedazy.value_or(today));
  w->poleData[1]->setDate(p.TerminZaplaty.value_or(today));
  w->poleData[2]->setDate(p.DataZaplaty.value_or(today));
  w->Kalendarz->SetSendToBack(p.SendToBack);
  // The calendar raises its date change only for another date; the number
  // is built below either way.
  w->Kalendarz->setValue(p.DataWystawienia.value_or(today));
  if (p.OnlyMonthSprzedaz) w->OnlyMonth[0]->setChecked(*p.OnlyMonthSprzedaz);
  if (p.OnlyMonthTermin) w->OnlyMonth[1]->setChecked(*p.OnlyMonthTermin);
  if (p.IsTermin) w->IsTermin->setChecked(*p.IsTermin);
  if (p.Check2) w->Check2->setChecked(*p.Check2);
  if (p.Check3) w->Check3->setChecked(*p.Check3);
  if (p.StanInfo) w->StanInfo->setText(*p.StanInfo);
  if (p.IdZamowienia) w->IdZamowienia = *p.IdZamowienia;
  // Comes after IsTermin: a changed text runs Sposob_Change, which ticks or unticks the due date
  // by the payment method.
  if (p.Sposob) w->Sposob->setEditText(*p.Sposob);
  if (p.Osoby) w->Osoby->setEditText(*p.Osoby);
  if (p.Uwagi) w->poleUwagi[0]->setPlainText(*p.Uwagi);
  if (p.AddField) w->poleUwagi[1]->setPlainText(*p.AddField);
  if (p.Kontrahent) {
    static_cast<KontrahentBlok&>(w->KontrahentInfo()) = *p.Kontrahent;
    w->KontrahentRefresh();
  }
  if (p.KontrahentEtykieta) w->poleKontrahent->setText(*p.KontrahentEtykieta);
  // One call of each per line keeps the grid and the wizard's two lists the same length; row r is
  // entry r in both.
  for (const fakturynew::Linia& l : p.Lista) {
    w->AddListaRow(l.cells);
    w->SetListaNew(l.towarId);
    w->SetFakturaNew(l.cena);
  }
  if (p.Waluta) {
    w->SetWalutaDok(*p.Waluta);
    w->SetButtonWalutaCaption(QStringLiteral("Waluta: ") + p.Waluta->Kod());
  }
  if (p.Wedlug) w->SetWedlug(*p.Wedlug);
  w->MakeSum();
  w->CalculateValues();
  // The paid amount follows the lines the opener brought.
  w->IsZaplacono_Click();
  if (p.Rodzaj == 0) w->GenerujNumer();
  return w;
}

bool OpenFakturyNewWizard(const FakturaNewPrefill& prefill, QWidget* parent) {
  if (!prefill.UwagaKursu.isEmpty()) vb::MsgBox(prefill.UwagaKursu, vb::vbExclamation);
  if (prefill.KursOdmowa) return false;
  std::unique_ptr<Faktury_new_wizard> w = PrepareFakturyNewWizard(prefill, parent);
  return ShowModal(*w) == QDialog::Accepted;
}
