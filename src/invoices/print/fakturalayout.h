#pragma once
// The layout of a printed VAT invoice: an empty report built from an invoice
// print template (.zvs), one group of sections and tables per copy, which the
// invoice printout fills. The print-template editor builds it with one copy
// to learn the margins and the page width.
//
// Copy n is the group top[n], waluta[n], tabela_big[n], razem[n],
// tabela_small[n], bottom[n], podpisy[n]: sections top = 5n, waluta = 5n+1,
// razem = 5n+2, bottom = 5n+3, podpisy = 5n+4; tables tabela_big = 2n,
// tabela_small = 2n+1. Elements are addressed by kind and creation index:
//   top:     TextBox 0 place and date ("data"), Label 0 its caption,
//            Label 1 copy caption ("oryginal"), TextBox 1 stamp ("dane"),
//            TextBox 2 heading ("numer"), Line 0, Label 2 "Sprzedawca:",
//            TextBox 3 seller, Label 3 "Nabywca:", TextBox 4 buyer,
//            Label 4/TextBox 5 sale date, Label 5/TextBox 6 payment method,
//            Label 6/TextBox 7 due date, Label 7, Image 0 logo;
//   waluta:  TextBox 0 currency note;
//   razem:   Label 0 caption, TextBox 0-2 net, VAT and gross totals;
//   bottom:  Label 0/TextBox 0 "Do zapłaty:", Label 1/TextBox 1 words,
//            Label 2/TextBox 2 "Pozostało:", Label 3/TextBox 3 words,
//            Label 4/TextBox 4 remarks, TextBox 5 additional text;
//   podpisy: TextBox 0 issuer, TextBox 1 recipient.
#include <QString>
#include <memory>

#include "invoices/print/layout_common.h"
#include "reports/vbreport.h"

// The new report, or null: without a printer context (after the printer
// prompt), or when the build failed ("Nastąpił nieoczekiwany błąd: " with
// the cause and "!"). A template path that does not exist fails the build
// and creates no file.
std::unique_ptr<VBReport> BuildFakturaReport(int copies, const QString& templatePath);
// The same from the template and the margins read before (the build of a
// printout keeps them for its build again).
std::unique_ptr<VBReport> LayOutFakturaReport(int copies, const invoiceprint::LayoutInputs& inputs);
