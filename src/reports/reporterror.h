#pragma once
// Errors the report model raises to the builder that made the call. The
// builders catch them with their own handlers and show the description, so
// the description is the Polish text the user reads.
#include <QString>
#include <stdexcept>

class ReportError : public std::runtime_error {
 public:
  // VB's error numbers, kept because builders compare them.
  enum : int {
    kInvalidCall = 5,      // an argument the call cannot take
    kOverflow = 6,         // a number beyond its type
    kSubscript = 9,        // index outside a list
    kDivisionByZero = 11,  // a width or resolution of 0
    kTypeMismatch = 13,    // a value that does not convert
    kDuplicateKey = 457,   // a font style registered twice
  };

  ReportError(int number, const QString& description);
  int Number() const { return number_; }
  QString Description() const { return description_; }

  // The standard errors with their texts.
  [[noreturn]] static void Subscript();
  [[noreturn]] static void DivisionByZero();
  [[noreturn]] static void DuplicateKey();
  [[noreturn]] static void InvalidCall();
  [[noreturn]] static void TypeMismatch();
  [[noreturn]] static void Overflow();

 private:
  int number_;
  QString description_;
};
