#pragma once
// The cash document (one kasa_item entry) as the cash document editor reads
// and saves it. The save stores the entry, moves the running balances by the
// rules of kasa_data.h, writes the report's counters and position and its
// closing balance, all in one transaction: a failure leaves the file as it
// was.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"
#include "shared/waluta.h"

namespace kasa {

// The number pattern of a kind: "KP/[nr]/" or "KW/[nr]/" and the year; ""
// for the blank deposits and withdrawals, which carry no number.
QString WzorNumeru(int kind, int year);
// The pattern with every "[nr]" replaced by the number (no leading zeros).
QString NumerDokumentu(const QString& wzor, qint64 nr);

struct DokumentKasowy {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no DokumentKasowy without one.
  explicit DokumentKasowy(const recordmark::Mark& mark) : odczyt(mark) {}
  qint64 id = -1;  // -1: a new document
  qint64 id_raport = -1;
  int kind = 0;
  QString numer;
  qint64 pozycja_nr = 0;
  qint64 pozycja_raport = 0;
  QString plankasowy;
  QDateTime data;
  // Over k_id, k_nazwa, k_ul, k_m, k_kod, k_nip; the id "" for none,
  // stored -1.
  KontrahentBlok kontrahent;
  QString kasjer_nazwisko;
  WalutaDokumentu waluta;  // a Null rate reads 0, as it always has
  std::array<QString, 5> item{};
  std::array<double, 5> item_val{};
  // Read only: stored values.
  double razem = 0;
  double saldo = 0;
  bool cancel = false;

  double Razem() const;
  recordmark::Mark odczyt;  // taken before the editor read the stored document
};

// What a new document of the report is offered: the next position, the
// report's number, the next KP or KW number (0 for the other kinds) and the
// desk's cashier. nullopt for a report that does not exist.
struct NowyDokument {
  qint64 pozycja_nr = 0;
  QString numer_raportu;
  qint64 nr = 0;
  QString kasjer;
  // The report's stored counter of the kind was unusable: what the window
  // tells once (nr then goes on from the highest number its documents hold).
  QString uwagaLicznika;
};

// The report's last KP or KW counter, read by the counter's reading: an
// unusable stored one ("-5", 1e308) marks `nieczytelny` and gives the
// highest counter the report's documents of the kind hold.
struct LicznikRaportu {
  qint64 numer = 0;
  bool nieczytelny = false;
};
LicznikRaportu CzytajLicznikRaportu(db::Database& db, qint64 idRaport, int kind);
std::optional<NowyDokument> PrzygotujNowy(db::Database& db, qint64 idRaport, int kind);

std::optional<DokumentKasowy> ReadDokument(db::Database& db, qint64 id);

// The title suggestions: the non-empty titles of the 50 newest entries of
// every report, newest first, repeats kept.
QStringList TytulyPodpowiedzi(db::Database& db);

struct ZapisWynik {
  qint64 id = -1;
  bool nowy = false;
  // The shift of the later entries' balances (0 for a new or cancelled
  // document).
  double przesuniecie = 0;
  // A new KP or KW whose number a document of the report already held
  // (stored meanwhile by another instance, or typed): that number, and the
  // one the document got instead ("" both when its own number was stored).
  QString numerZajety;
  QString numer;
};
// Saves the document. A new one (id -1) gets the balance before it plus its
// signed total, and the report's last_pozycja grows by one (to its position
// at least); a new KP or KW stores `nr` as the report's numer_kp or
// numer_kw. The number and the position of a new document are checked again
// inside the transaction: another instance on the same file may have stored
// them since the editor offered them. A number that a document of the
// report already holds is replaced by the pattern `wzor` (the kind's pattern
// of this year when "") with the first counter above both `nr` and the
// report's counter whose number is free (that counter is stored), a taken
// position by the next free one; neither is ever stored twice. An edited one
// keeps its number, position and counters; its balance and every later one
// move by the sign times (new total - the total stored now, read inside the
// transaction: another instance may have changed it since the editor read
// it), unless it is cancelled. Then the closing balance. An edited one
// another instance wrote since doc.odczyt is not written (db::Error,
// errChangedMeanwhile). One transaction; throws db::Error.
ZapisWynik ZapiszDokument(db::Database& db, const DokumentKasowy& doc, qint64 nr, const QString& wzor);
// What the editor tells the user when the save gave the document another
// number than the one it showed.
QString NumerZmienionyTekst(const QString& zajety, const QString& nadany);

}  // namespace kasa
