#pragma once
// Amounts in Polish words, the number formatter every display of an amount
// goes through, and the currency names of the documents.
#include <QString>
#include <QVariant>

// The amount written in Polish words, followed by the currency word and the
// grosze as "NN/100": "dwadzieścia dwa złote 00/100". The amount comes as
// text, with "." or "," as its decimal separator ("12,5", "1234.56", "7").
// A negative amount is written as its magnitude. For the code "PLN" the
// currency word is the form of "złoty" the integer part asks for; any other
// code is written as it is ("piętnaście EUR 10/100").
// Amounts up to 999 999 999,99 are written; a text that is no number, or a
// larger amount, gives "" with ok set to false.
QString KwotaSlownie(const QString& amount, const QString& currency = QStringLiteral("PLN"),
                     bool* ok = nullptr);

// The value formatted with a number pattern ("0.00", "0.000", AmountFormat)
// when it is a number or a text that reads as one; else 0 formatted so.
QString FormatNum(const QVariant& value, const QString& format);
// The number a pattern ("0.00", "#,##0.000") prints for the value, read
// back: the value rounded (halves away from zero) to the pattern's decimals.
// A printout that prints a price and a value computed from it computes from
// this, so that the printed price times the quantity is the printed value.
double AsPrinted(double value, const QString& format);

// FormatNum for a value shown in a list or on a printout: the mark of
// platform/storedvalue.h for a number no amount holds, never "Inf", "NaN"
// or a 20-digit amount.
// A text naming an infinity or NaN shows the mark too.
QString FormatShown(const QVariant& value, const QString& format);
// vb::CStr for a number shown in a list or on a printout (a quantity, hours):
// the mark for a number no amount holds.
QString StrShown(double value);
// The same for a Single column's value (vb::CStrSingle, 7 digits).
QString StrSingleShown(float value);

// Code and symbol of the currencies the program offers by position:
// 0 "PLN"/"zł", 1 "EUR"/"€", 2 "USD"/"$"; any other index gives "".
QString CurrencyCode(int index);
QString CurrencySymbol(int index);
// "€" for "EUR", any other code unchanged.
QString CurrencyDisplay(const QString& code);
// The form of "złoty" for a whole amount: "złoty" (1), "złote" (2-4 and
// 22-24, ... but not 12-14) or "złotych".
QString CurrencyWord(qint64 amount);
