#pragma once
// A new invoice from a stored one: the wizard starts with the source's kind
// (a pro-forma becomes a sale), contractor, payment method, persons,
// remarks, foot text and lines, with today's dates, the rate of the rate
// table loaded now and a new number.
#include <QStringList>
#include <optional>

#include "invoices/faktury_new_open.h"
#include "platform/db.h"

class Panel;
namespace magazyn {
struct FakturaWizardData;
}

// The prefill of the copy of invoice `id`; nothing when there is no such
// invoice. `kursy` is the loaded rate list ("code ...;rate" entries) and
// `tytul` its title.
std::optional<FakturaNewPrefill> PrefillZFaktury(db::Database& db, qint64 id, const QStringList& kursy,
                                                 const QString& tytul, const QString& amountFormat);

// PageHooks.Faktury_NewFromId: opens the wizard on the copy of the invoice;
// an unknown id opens nothing.
void Faktury_NewFromId(Panel& panel, qint64 id);

// The prefill of an invoice from warehouse documents (a WZ gives a sale, a PZ
// a purchase): today's dates, the lead document's contractor and notes, the
// merged lines, and neither a stock move nor a warehouse printout, since the
// documents moved the stock already.
FakturaNewPrefill PrefillZDokumentow(const magazyn::FakturaWizardData& data, const QString& amountFormat);
