#pragma once
// "Potwierdzenie nadania": the dispatch confirmation of one letters list of
// the postal book, a row per letter (recipient, weight, dispatch number,
// service, fee, cash on delivery) in the list's order and a last row with
// the sum of the fees. The template is the invoice list's,
// szablony/lista_faktur/<szablony_drukow.lista_faktur>.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db.h"
#include "reports/reportframe.h"

class VBReport;

struct PotwierdzenieNadaniaPrintData {
  FirmaDane firma;
  QList<QStringList> wiersze;  // nine cells a letter, the running number first
  QString suma;                // the fees, "0.00"; "0,00" for a list without letters
};

// The letters of the list by their place in it. Throws db::Error.
PotwierdzenieNadaniaPrintData LoadPotwierdzenieNadaniaPrintData(db::Database& db, qint64 listId);

// Laid out over the printable width with the fixed proportions of the nine
// columns and every border. Needs PrinterDC.
std::unique_ptr<VBReport> BuildPotwierdzenieNadaniaReport(const PotwierdzenieNadaniaPrintData& data,
                                                          const QString& templateText,
                                                          const PrintMargins& margins);

// The whole request on CurrentDatabase: the printer check, the template, the
// gather and the layout under the one error box. Null after a message; the
// caller prints it.
std::unique_ptr<VBReport> RaportPotwierdzenieNadania(qint64 listId);
