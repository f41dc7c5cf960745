#pragma once
// The cash desk's printouts: the two-copy cash voucher of one entry
// (szablony/kasa/Domyslny.zvs) and the cash report "RAPORT KASOWY" of one
// report for a period (szablony/kasa/Raport.zvs). Both first test the
// printer and the template settings, build the whole report, then hand it to
// the print window; a failure while building shows "Nastąpił nieoczekiwany
// błąd: ...!" and prints nothing.
#include <QString>
#include <QVariantList>
#include <memory>

class VBReport;

// With show false the print window is skipped (tests); the report built is
// returned either way, null when the printout stopped.
std::unique_ptr<VBReport> DrukujDokumentKasowy(qint64 id, bool show = true);
// The entries of the report that meet the period condition (kasa::WarunekOkresu
// with its parameters; "" for all).
std::unique_ptr<VBReport> DrukujRaportKasowy(qint64 idRaport, const QString& condition,
                                             const QVariantList& params, bool show = true);
