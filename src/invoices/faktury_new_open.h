#pragma once
// The one way into the new-invoice wizard: an opener (the kind dialog, a new
// invoice from an invoice, the templates window, the order and warehouse
// registers) describes what the wizard starts with, and the routine creates
// the wizard for the kind, fills it in the wizard's calling order, numbers a
// sale or pro-forma and shows it modally.
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "invoices/faktury_new_data.h"
#include "shared/waluta.h"

class QWidget;
class Faktury_new_wizard;

struct FakturaNewPrefill {
  int Rodzaj = 0;  // 0 sale (and pro-forma), 1 purchase
  bool IsItProforma = false;
  std::optional<QString> Forma_Numeru;  // another number pattern than the firm's
  // Sale date, due date and payment date (poleData 0..2); unset: today.
  std::optional<QDate> DataSprzedazy, TerminZaplaty, DataZaplaty;
  // The issue date in the calendar; unset: today. The calendar draws the
  // month of the date last.
  std::optional<QDate> DataWystawienia;
  bool SendToBack = true;
  std::optional<bool> OnlyMonthSprzedaz, OnlyMonthTermin, IsTermin;
  std::optional<bool> Check2, Check3;
  // Shown below the warehouse boxes: why Check3 starts unticked.
  std::optional<QString> StanInfo;
  // The customer order the invoice is made from.
  std::optional<qint64> IdZamowienia;
  std::optional<QString> Sposob, Osoby, Uwagi, AddField;
  // The contractor; unset leaves the wizard to ask for one.
  std::optional<fakturynew::Kontrahent> Kontrahent;
  // The buyer label shown in place of the contractor's own block until the
  // buyer is edited in the wizard; unset draws the contractor's block.
  std::optional<QString> KontrahentEtykieta;
  // The lines: cells, goods id and full-precision gross price each.
  QVector<fakturynew::Linia> Lista;
  // The currency; unset keeps złoty.
  std::optional<WalutaDokumentu> Waluta;
  // What the user is told before the wizard opens (a copy whose currency's
  // rate the rate table does not give); with KursOdmowa the wizard does not
  // open at all (no rate to keep either).
  QString UwagaKursu;
  bool KursOdmowa = false;
  std::optional<int> Wedlug;
};

// Creates the wizard for the prefill's kind and fills it in the calling
// order: dates, calendar, controls, contractor (then KontrahentRefresh),
// lines, currency, Wedlug, MakeSum and CalculateValues, and GenerujNumer for
// a sale or pro-forma. The caller owns the result.
std::unique_ptr<Faktury_new_wizard> PrepareFakturyNewWizard(const FakturaNewPrefill& prefill,
                                                            QWidget* parent);

// Prepares the wizard and shows it modally; returns when it has closed.
// True when the invoice was stored.
bool OpenFakturyNewWizard(const FakturaNewPrefill& prefill, QWidget* parent);
