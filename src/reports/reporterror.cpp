/*
 * Pairs an error number with the Polish text for the user and throws the two as one exception. The
 * static functions each throw a fixed pair and never return, so a caller needs no code after them.
 */
#include "reports/reporterror.h"

// what() gives the text as UTF-8, while Description() keeps the QString.
ReportError::ReportError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

void ReportError::Subscript() { throw ReportError(kSubscript, QStringLiteral("Indeks poza zakresem")); }

void ReportError::DivisionByZero() {
  throw ReportError(kDivisionByZero, QStringLiteral("Dzielenie przez zero"));
}

void ReportError::DuplicateKey() {
  throw ReportError(kDuplicateKey, QStringLiteral("Ten klucz jest już skojarzony z elementem tej kolekcji"));
}

void ReportError::InvalidCall() {
  throw ReportError(kInvalidCall, QStringLiteral("Nieprawidłowe wywołanie procedury lub argument"));
}

void ReportError::TypeMismatch() { throw ReportError(kTypeMismatch, QStringLiteral("Niezgodność typów")); }

void ReportError::Overflow() { throw ReportError(kOverflow, QStringLiteral("Przepełnienie")); }
