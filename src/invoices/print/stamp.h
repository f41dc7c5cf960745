#pragma once
// The firm's stamp and the two address blocks of the invoice printouts:
// texts the firm edits in its settings, with placeholders such as "[Nazwa]"
// or "[Konto - numer]" that the printout fills from name and value pairs.
#include <QList>
#include <QString>
#include <QVariant>

#include "invoices/print/invoiceprint_data.h"

namespace invoiceprint {

// One placeholder name (without brackets) and its value: a text beginning
// with "@" names a field of the record; any other value is used as it is.
// A `caption` is a label of the block ("NIP" or "ID-Nr"), printed as the
// text around the values is.
struct StampPair {
  QString name;
  QVariant value;
  bool caption = false;
};

// Replaces, pair after pair in list order, every "[" + name + "]" of the
// text (case-sensitive, all occurrences; a later pair also replaces what an
// earlier value inserted). A field reads Null as "". Raises the item error
// for a field the record lacks and the Null error for a direct value that
// is Null. Changes the text in place and returns it.
// Each line is then printed by the rule of every address on the printouts
// (ZlozWiersz): a value that is empty prints without the text between it
// and the value before it, and the text after a line's last value goes
// with that value; a line's text before its first value is its label and
// stays. A line whose values are all empty and that has no label is left
// out, with its line end. A line without placeholders stays as written.
QString FillTemplate(QString& text, const QList<StampPair>& pairs, const PrintRecord& record);

// "ID-Nr" on a foreign-currency invoice (rate other than 1), else "NIP".
QString TaxIdCaption(bool foreign);

// The pairs of the firm's own blocks (record: the company row); the account
// entries carry the bank account chosen on the invoice.
QList<StampPair> CompanyPairs(bool foreign, const QVariant& kontoNumer, const QVariant& kontoNazwa,
                              const QVariant& kontoBic);
// The pairs of the contractor block (record: the invoice joined with its
// contractor); the invoice printout also has [Symbol], the correction not.
QList<StampPair> ContractorPairs(bool foreign, bool withSymbol);

}  // namespace invoiceprint
