#pragma once
// The printed correction of an invoice: its layout (BuildKorektaReport)
// filled from the invoice row with its correction fields, the contractor,
// the lines before ("STAN POPRZEDNI:") and after ("JEST:") the correction,
// the differences per VAT rate and the amount to pay or to return, in the
// copies "ORYGINAŁ" and "KOPIA". Nothing is written to the database.
#include <QString>
#include <memory>

#include "reports/vbreport.h"

// The build step: the filled report of the correction of invoice id, with
// copies groups; withOriginal keeps "ORYGINAŁ" on the first, every other
// copy reads "KOPIA". Uses CurrentDatabase and AppOptions. Null after a
// failure the user has been told of: "Wystąpił błąd przy generowaniu
// raportu!" when the layout cannot be built, the identifier of an invoice
// that does not exist, else the cause.
std::unique_ptr<VBReport> BuildKorektaPrintout(const QString& id, int copies, bool withOriginal,
                                               const QString& templatePath);

// Checks the printer, builds the printout and hands it to the print window.
void KorektaPrint(const QString& id, int copies, bool withOriginal, const QString& templatePath);
