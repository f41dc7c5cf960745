#pragma once
// The sale invoice made from a statement of a service order or from a
// customer order: what the new-invoice wizard starts with. A plain routine
// over the database, so that the lines and their figures can be tested
// without the wizard; the orders page hands the result to
// OpenFakturyNewWizard, which sums, numbers and shows it. The record is only
// read.
#include <QDate>
#include <QString>

#include "invoices/faktury_new_open.h"
#include "platform/db.h"

namespace fakturazam {

enum class Zrodlo {
  ZestawienieTowar,      // a statement, one line per goods line and the labour
  ZestawienieBezTowaru,  // a statement, one line per VAT rate
  Zamowienie,            // a customer order, one line per order line
};

// The prefill of the sale invoice made from the record `id`: a sale at
// today's dates with the payment term, the stock change and the warehouse
// document ticked, the record's buyer with its three-line label, the lines
// in the amount format and, for a statement, the service order's number in
// the notes and the labour at the firm's standard rate. For a customer
// order the invoice carries the order's id, and "Dokonaj zmiany stanu w
// magazynie" starts unticked, with the reason, when a document made from
// the order issued its goods already (zamowienia::Wydano). Throws db::Error
// (3021) when the record or the company row is missing, and errDataConversion
// with a message ("Zestawienie: Wartość robocizny przekracza ...") when a
// stored quantity, price or the labour is a number no invoice line holds.
FakturaNewPrefill Prefill(db::Database& db, Zrodlo zrodlo, qint64 id, const QDate& dzis,
                          const QString& amountFormat);

// The buyer label: the name's first line (with "..." when it has more),
// street, postcode and town, and the NIP, joined by CR LF.
QString EtykietaNabywcy(const QString& nazwa, const QString& ulica, const QString& kod,
                        const QString& miejscowosc, const QString& nip);

}  // namespace fakturazam
