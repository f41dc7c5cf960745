#pragma once
// Invoice templates without their windows: the list, a new empty template,
// a rename, a delete, the copy of an invoice into a template, the wizard's
// prefill from a template and the serial run that issues one sale invoice
// per contractor. Each user action is one transaction.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "invoices/faktury_new_open.h"
#include "platform/db.h"
#include "shared/numbering.h"

namespace szablony {

struct Szablon {
  qint64 id = 0;
  QString nazwa;
  int rodzaj = 0;  // 0 sale, any other purchase
};

// Every template, by name (the list sorts them itself).
QVector<Szablon> LoadSzablony(db::Database& db);
// "sprzedaż" for kind 0, else "zakup".
QString RodzajText(int rodzaj);

// Two whole numbers of a settings line ("7305;1065"); a missing or
// unreadable value takes its default.
struct Para {
  int a = 0, b = 0;
};
Para ParsePara(const QString& first, const QString& second, Para defaults);
inline constexpr Para kHeadersDefault{7305, 1065};
inline constexpr Para kSortDefault{0, 1};

// A new empty sale template "Nowy szablon" in cash and złoty with a due date
// and the firm's first bank account; returns its id.
qint64 NowySzablon(db::Database& db);
inline const QString kNowySzablon = QStringLiteral("Nowy szablon");

// Renames a template. False (nothing written) for an empty name or a
// template that no longer exists.
bool ZmienNazwe(db::Database& db, qint64 id, const QString& nazwa);

// Deletes the templates with their lines; returns the ids that existed and
// are gone.
QVector<qint64> UsunSzablony(db::Database& db, const QVector<qint64>& ids);

// Copies invoice `fakturaId` with its lines into a new template named
// `nazwa` (the number, dates, totals and correction values stay behind; a
// pro-forma gives a sale template). Returns the template's id, 0 when the
// invoice no longer exists (nothing written).
qint64 SzablonZFaktury(db::Database& db, qint64 fakturaId, const QString& nazwa);

// What the new-invoice wizard starts with for template `id`: its kind,
// contractor, method, persons, remarks and lines, today's dates and the rate
// of the loaded table `kursy` (title `tytul`); nothing for a missing template.
std::optional<FakturaNewPrefill> PrefillZSzablonu(db::Database& db, qint64 id, const QStringList& kursy,
                                                  const QString& tytul, const QString& amountFormat);

// ---- Serial run ----------------------------------------------------------------

struct SerialStart {
  QString wzor;  // the firm's number pattern
  qint64 counter = 1;
  numbering::Series seria;  // the sale counter as read
};
// The first counter of a run dated `date` (LicznikNaDzien of the sale
// counter): `current` in the counter's period, else the first free one of
// the date's own period.
qint64 SerialCounterFor(db::Database& db, const QString& wzor, const QDate& date, const QDate& today,
                        qint64 current);
// The pattern and the first counter of a run (the sale counter's rules,
// `ask` deciding a restart).
SerialStart LoadSerialStart(db::Database& db, const QDate& today, const std::function<bool()>& ask);

struct SerialDane {
  qint64 szablon = 0;
  QStringList kontrahenci;  // contractor ids, one invoice each, in this order
  QString wzor;
  qint64 counter = 1;  // the first invoice's counter
  QDate dataWystawienia, dataSprzedazy, terminZaplaty;
  QDate today;  // the date stored with the counter
};

// Issues one sale invoice per contractor from the template, numbered from
// the counter up, with the template's lines, totals summed from them and,
// for a paid template, one cash payment; then stores the last counter. A run
// dated in another period than the counter's takes the free numbers of its
// own period from the counter up and leaves the counter and its last date
// as they were. One
// transaction: on any error (a template or contractor gone, a database
// error) nothing is stored and the error reaches the caller. A template
// whose rate, lines, totals or payment hold a number no invoice holds (an
// older version's Inf or 1e308) is refused before anything is stored, with
// db::Error errDataConversion and a message naming it ("Szablon: Ilość w
// pozycji 1 przekracza ..."). Returns the new invoices' ids.
QVector<qint64> SerialRun(db::Database& db, const SerialDane& d);

}  // namespace szablony
