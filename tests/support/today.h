#pragma once
// A chosen "today" for the numbering rules, given back to the system's
// date when the scope ends (also when a test fails half-way).
#include <QDate>

#include "shared/numbering.h"

namespace testsupport {

class ChosenToday {
 public:
  explicit ChosenToday(const QDate& today) { numbering::SetToday(today); }
  ~ChosenToday() { numbering::SetToday(QDate()); }
  ChosenToday(const ChosenToday&) = delete;
  ChosenToday& operator=(const ChosenToday&) = delete;
};

}  // namespace testsupport
