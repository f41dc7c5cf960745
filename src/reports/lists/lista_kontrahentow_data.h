#pragma once
// The contractor list gathered: the folders from the start folder (with
// their subfolders on request), each with its contractors in the chosen
// order and the extra contact fields asked for. Reads only.
#include <QList>
#include <array>
#include <memory>

#include "platform/db.h"
#include "reports/lists/lista_kontrahentow.h"

class VBReport;

struct KontrahenciOpcje {
  qint64 kat = 0;  // the start folder; 0 the root
  bool podkatalogi = true;
  // The extra fields of "Inne": fax, e-mail, WWW, REGON, bank account.
  std::array<bool, 5> pola{};
  int sortuj = 0;  // an index of SortowanieKontrahentow(); -1 none
  bool malejaco = false;
};

// The sort choices of the contractor list, in the dialog's order.
const QList<listy::Sortowanie>& SortowanieKontrahentow();

// The "Inne" cell of a contractor: each chosen field that is not empty as
// "Fax: ", "E-mail: ", "WWW: ", "REGON: " with its value, or "Konto:", CR LF
// and the account, each line ended by CR LF but the last.
QString KontrahentInne(const std::array<bool, 5>& pola, const QString& fax, const QString& email,
                       const QString& www, const QString& regon, const QString& konto);

// Throws listy::KatalogError for a failure in a folder.
KontrahenciPrintData LoadKontrahenciPrintData(db::Database& db, const KontrahenciOpcje& opcje);

// The whole list on CurrentDatabase: the printer check, the template
// ("Ustawienia szablonów są błędnie skonfigurowane!"), the gather and the
// layout ("Nastąpił nieoczekiwany błąd: ...!", once per level of a walk's
// failure). Null when it stopped; the caller prints it.
std::unique_ptr<VBReport> RaportKontrahenci(const KontrahenciOpcje& opcje);
