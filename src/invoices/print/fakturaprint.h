#pragma once
// The printed VAT invoice: for every invoice of a batch the layout of its
// template (BuildFakturaReport), the first copy filled from the invoice, its
// lines, the contractor and the company data, copied into the other copies
// and captioned "Oryginał", "Kopia" or "Duplikat"; then all reports of the
// batch go to one print window. Nothing is written to the database.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "reports/vbreport.h"

using OwnedReports = std::vector<std::unique_ptr<VBReport>>;

// The copy captions: oryginaly times "Oryginał", then kopie times "Kopia",
// then duplikaty times "Duplikat" (a count of 0 or less adds none).
QStringList FakturaCopyCaptions(int oryginaly, int kopie, int duplikaty);

// The build step: one filled report per identifier of ids (joined by ";"),
// in their order, each with oryginaly + kopie + duplikaty copies. Uses
// CurrentDatabase and the options of AppOptions. On a failure the user has
// been told and nothing comes back: "Wystąpił błąd przy generowaniu
// raportu!" when a layout cannot be built, the invoice's identifier when it
// does not exist, else "FakturaPrint: " with the step and the cause.
std::optional<OwnedReports> BuildFakturaReports(const QString& ids, int oryginaly, int kopie, int duplikaty,
                                                const QString& templatePath);

// Checks the printer, builds the batch and hands it to the print window.
// The flag is passed by the callers and not read.
void FakturaPrint(const QString& ids, int oryginaly, int kopie, int duplikaty, bool flag,
                  const QString& templatePath);
