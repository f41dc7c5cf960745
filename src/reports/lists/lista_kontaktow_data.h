#pragma once
// The contact list gathered: the folders from the start folder (with their
// subfolders, in the order the database holds them, on request), each with
// its contacts sorted by the chosen key, shown with their home or work data.
// Reads only.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "platform/db.h"
#include "reports/lists/lista_kontaktow.h"

class VBReport;

struct KontaktyOpcje {
  qint64 kat = 0;  // the start folder; 0 the root
  bool podkatalogi = true;
  // The extra fields of "Inne": e-mail, WWW, REGON, fax.
  std::array<bool, 4> pola{};
  int sortuj = 0;  // an index of SortowanieKontaktow(); any other: no key
  bool malejaco = false;
};

// The sort choices of the contact list, in the dialog's order.
const QStringList& SortowanieKontaktow();

// A contact's sort entry: the key with "&" as "&1" and ";" as "&2", the id
// and the folder, joined by ";". Entries compare as texts, code by code, so
// equal keys follow the id as text.
QString KontaktWpis(const QString& klucz, qint64 id, qint64 kat);

// Throws listy::KatalogError for a failure in a folder.
KontaktyPrintData LoadKontaktyPrintData(db::Database& db, const KontaktyOpcje& opcje);

// The whole list on CurrentDatabase, as RaportKontrahenci (the template of
// szablony_drukow.kontakty). Null when it stopped.
std::unique_ptr<VBReport> RaportKontakty(const KontaktyOpcje& opcje);
