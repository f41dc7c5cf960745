#pragma once
// The payments of an invoice as the payments windows edit them: rows of
// faktury_wplaty under one invoice id (while the editor is open, its
// negative working id). Free functions on a company database; the windows
// hold no SQL. Every write is one transaction: a failure leaves the table as
// it was and reaches the caller as db::Error.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "platform/db.h"

namespace fakturywplaty {

// One payment row.
struct Wplata {
  qint64 id = -1;  // -1: not stored yet
  QDate data;
  QString tytul, uwagi;
  double kwota = 0;
  bool gotowka = true;
  bool przelew = false;
};

// The condition and ordering under which the list's column set reads the
// payments of one invoice (one bound value: the invoice id).
QString ListCondition();
QString ListOrder();
QVariantList ListParams(qint64 idFaktura);

// The sum of kwota over the payment rows of the invoice; 0 without rows.
double SumaWplat(db::Database& db, qint64 idFaktura);

// The summary under "Podsumowanie:": gross value, payments so far and the
// rest to pay, each "0.00", joined by CR LF.
QString Info(double brutto, double suma);
// The amount a new payment proposes: what is left to pay (zero or negative
// when the invoice is paid or overpaid).
double ProponowanaKwota(double brutto, double suma);
// "Faktura <numer> z dnia <dd.mm.yyyy>".
QString TytulNowej(const QString& numer, const QDate& dataWystawienia);

// Reads payment id; a missing row throws db::Error errNoCurrentRecord. Null
// texts read as "", a Null amount as 0.
Wplata Wczytaj(db::Database& db, qint64 id);
// Stores the payment: a new one (id < 0) is appended under idFaktura, paid
// in cash or else by transfer (przelew is the negation of gotowka); an
// existing one is rewritten in place, its invoice kept. Returns the row's
// id. A row that no longer exists throws errNoCurrentRecord; an amount, or
// a sum of the invoice's payments, beyond the amounts' bound throws
// errDataConversion and stores nothing (the sum is not held against a
// payment that already is beyond it: that one is refused at the invoice's
// save, and mending one of several such payments must not wait for the rest).
qint64 Zapisz(db::Database& db, qint64 idFaktura, const Wplata& wplata);
// The first payment under idFaktura, in stored order, whose stored amount
// no payment can be (an infinity, or a number past the amounts' bound, that
// an older build stored); none when every amount is one.
std::optional<Wplata> PozaZakresem(db::Database& db, qint64 idFaktura);
// The refusal of a save of the invoice while that payment is as stored,
// naming it by its title and date.
QString PozaZakresemText(const Wplata& wplata);
// Deletes the payment rows of the ids, all or none.
void Usun(db::Database& db, const QList<qint64>& ids);

}  // namespace fakturywplaty
