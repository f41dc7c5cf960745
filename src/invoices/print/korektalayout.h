#pragma once
// The layout of a printed correction invoice: an empty report built from the
// invoice print template, one group of fifteen body entries per copy, which
// the correction printout fills.
//
// Copy k: sections top[k] = 12k, korekta_dane[k] = 12k+1, waluta[k] =
// 12k+2, noname[4k] "STAN POPRZEDNI:" = 12k+3, razem_stare[k] = 12k+4,
// noname[4k+1] "JEST:" = 12k+5, razem_nowe[k] = 12k+6, roznice_pod[k] =
// 12k+7, noname[4k+2] "Różnice ze względu na podatek VAT:" = 12k+8,
// noname[4k+3] (a gap) = 12k+9, bottom[k] = 12k+10, podpisy[k] = 12k+11;
// tables tabela_big_stare[k] = 3k, tabela_big_nowe[k] = 3k+1,
// tabela_small[k] = 3k+2. The heading section top has the elements of the
// invoice layout (its TextBox 2 from "korekta_nazwa");
//   korekta_dane: TextBox 0 number, TextBox 1 date, TextBox 2 reason;
//   waluta: TextBox 0; razem_stare, razem_nowe and roznice_pod: Label 0 and
//   TextBox 0-2; bottom: Label 0/TextBox 0 amount, Label 1/TextBox 1 words;
//   podpisy: TextBox 0 issuer, TextBox 1 recipient.
#include <QString>
#include <memory>

#include "invoices/print/layout_common.h"
#include "reports/vbreport.h"

// The new report, or null: without a printer context (after the printer
// prompt), or when the build failed ("Nastąpił nieoczekiwany błąd: " with the
// cause and "."). A logo file that cannot be found is left out silently.
std::unique_ptr<VBReport> BuildKorektaReport(int copies, const QString& templatePath);
// The same from the template and the margins read before (the bottom one
// too; the build of a printout keeps them for its build again).
std::unique_ptr<VBReport> LayOutKorektaReport(int copies, const invoiceprint::LayoutInputs& inputs);
