#pragma once
// "Dane kontrahenta": one contractor's data sheet. The page header holds the
// firm and the creation stamp under a rule, the body the template's heading,
// the contractor's name and address, and below the template's line the box
// "Inne" with the contact and bank details the user ticked. The template is
// szablony/kontrahent/<szablony_drukow.kontrahenci_one>.
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>

#include "platform/db.h"
#include "reports/reportframe.h"

class VBReport;

// The extra fields of the sheet in the order of the dialog's list.
const std::array<QString, 7>& KontrahentOnePola();

struct KontrahentOnePrintData {
  FirmaDane firma;
  QString nazwa;  // the name on one line, its lines joined by ", "
  QString adres;  // postcode town, street, CR LF, and "NIP: " when there is one
  QString inne;   // the ticked fields that are filled, a line each
};

// The ticked fields (flags "1" or "0" joined by ";", one per entry of
// KontrahentOnePola) as the box "Inne" prints them: "Tel.: ", "Fax: ",
// "Komórka: ", "E-mail: ", "WWW: ", "REGON: " with the value, and "Konto: "
// bank, a blank and the number; a field left empty prints no line, nor an
// account without a number. Each line ends in CR LF but the last.
struct KontrahentOneKolumny {
  QString tel, fax, kom, email, www, regon, bank, nrKonta;
};
QString KontrahentOneInne(const std::array<bool, 7>& pola, const KontrahentOneKolumny& k);

// The flags of a field choice text; the type error for fewer than seven.
std::array<bool, 7> KontrahentOneFlagi(const QString& pola);

// The contractor of the id and the firm. Throws std::runtime_error when no
// contractor has the id, db::Error for a database fault.
KontrahentOnePrintData LoadKontrahentOnePrintData(db::Database& db, qint64 id,
                                                  const std::array<bool, 7>& pola);

// The sheet laid out from the template; `now` is the time of the stamp.
// Needs PrinterDC.
std::unique_ptr<VBReport> BuildKontrahentOneReport(const KontrahentOnePrintData& data,
                                                   const QString& templateText, const PrintMargins& margins,
                                                   const QDateTime& now);

// The whole request on CurrentDatabase: the printer check, the template
// ("Ustawienia szablonów są błędnie skonfigurowane!"), the gather and the
// layout ("Nastąpił nieoczekiwany błąd: ...!"). Null after a message; the
// caller prints it.
std::unique_ptr<VBReport> RaportKontrahentOne(qint64 id, const QString& pola);
