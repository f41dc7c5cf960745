#pragma once
// A large firm for the benchmarks: five years (2020 to 2024) of 100,000 sale
// invoices of five lines for 5,000 contractors and 3,000 goods, with their
// payments: one in twenty unpaid, one in twenty paid in half, the rest paid
// in full; one in eight in euro.
//
// The invoices are the program's own: a hundred different ones are stored
// through the new-invoice save (header, counter, lines, payment), and the
// rest are copies of them made in SQL, each with its own number, dates,
// contractor (and the contractor's block on it) and payments: the same rows
// the save writes for such an invoice, in a fraction of its time. The firm
// is made once and kept in the temp folder (kolvane-bench-large-firm-N.zvd,
// N the version of this generator); each run works on its own copy.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>

#include "database/companydb.h"
#include "database/login.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_sumy.h"
#include "invoices/sumator.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"

namespace largefirm {

constexpr int kInvoices = 100000;
constexpr int kContractors = 5000;
constexpr int kGoods = 3000;
constexpr int kTemplates = 100;
constexpr int kLinesPerInvoice = 5;
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2024, 12, 31);

// The issue date of invoice n (0-based): spread evenly over the five years.
inline QDate IssueDate(int n) {
  return kFirstDay.addDays(qint64(n) * kFirstDay.daysTo(kLastDay) / kInvoices);
}

namespace detail {

inline void AddGoodsAndContractors(db::Database& db) {
  for (int g = 1; g <= kGoods; ++g)
    db.Execute("INSERT INTO towar (nazwa, indeks, jm, stan, rodzaj) VALUES (?, ?, 'szt.', 1000000, 1)",
               {QString("Towar numer %1 – ąęłńóśźż").arg(g), QString("IDX-%1").arg(g)});
  for (int k = 1; k <= kContractors; ++k)
    db.Execute(
        "INSERT INTO kontrahenci (kat, nazwisko, ulica, kod, miejscowosc, nip, tel, kom, symbol) VALUES (0, "
        "?, "
        "?, '00-950', ?, '525-000-00-00', '22 100 00 00', '600 000 000', ?)",
        {QString("Przedsiębiorstwo Żółć nr %1 Sp. z o.o.").arg(k), QString("Marszałkowska %1").arg(k % 200),
         k % 3 == 0 ? QString("Łódź") : QString("Warszawa"), QString("K%1").arg(k)});
}

// Invoice t of the hundred stored through the program's save.
inline fakturynew::NowaFaktura Template(int t) {
  fakturynew::NowaFaktura f;
  f.numer = QString("W/%1").arg(t + 1);
  f.licznik = t + 1;
  f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = kFirstDay;
  f.terminZaplaty = kFirstDay.addDays(14);
  f.isTermin = true;
  f.sposob = "przelew";
  f.kontrahent.Id = QString::number(1 + t);
  f.kontrahent.Nazwa = QString("Przedsiębiorstwo Żółć nr %1 Sp. z o.o.").arg(1 + t);
  if (t % 8 == 0) {
    f.waluta.nazwa = "EUR (euro)";
    f.waluta.symbol = "EUR";
    f.waluta.tabela = "001/A/NBP/2020";
    f.waluta.kurs = 4.3215;
  }
  const char* rates[] = {"23", "8", "5", "zw", "23"};
  // The totals as the wizard hands them to the save.
  cSumator sumy;
  sumy.SetWaluta(f.waluta.kurs);
  for (int i = 0; i < kLinesPerInvoice; ++i) {
    const int g = 1 + (t * 29 + i * 601) % kGoods;
    const int cents = 1000 + (t * 37 + i * 113) % 50000;
    const QString gross = QString("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0'));
    const int qty = 1 + (t + i) % 4;
    f.linie.append({{QString("Towar numer %1 – ąęłńóśźż").arg(g), QString("IDX-%1").arg(g), "szt.", "",
                     QString::number(qty), gross, rates[i], gross, i == 2 ? "5" : "0"},
                    QString::number(g),
                    gross});
    sumy.AddToSums(qty, rates[i], cents / 100.0, i == 2 ? 5 : 0);
  }
  sumy.SumujWartosci();
  f.razemNetto = vb::R2(sumy.RazemNetto());
  f.razemBrutto = vb::R2(sumy.RazemBrutto());
  return f;
}

// Copies the stored invoice `from` as invoice n with its lines and payment.
inline void CopyInvoice(db::Database& db, const QStringList& columns, const QStringList& lineColumns,
                        qint64 from, int n) {
  const QDate issued = IssueDate(n);
  const qint64 kontrahent = 1 + (qint64(n) * 7919) % kContractors;
  // The columns that differ from the template's, by name.
  const QHash<QString, QString> own = {
      {"numer", "?1"},
      {"data_wystawienia", "?2"},
      {"data_sprzedazy", "?2"},
      {"data_zaplaty", "?2"},
      {"termin_zaplaty", "?3"},
      {"id_kontrahent", "k.id"},
      {"nazwisko", "k.nazwisko"},
      {"ulica", "k.ulica"},
      {"kod", "k.kod"},
      {"miejscowosc", "k.miejscowosc"},
      {"nip", "k.nip"},
      {"wplaty", n % 20 == 0   ? "0"
                 : n % 20 == 1 ? "ROUND(f.brutto / 2, 2)"
                               : "f.brutto"},
      {"is_zaplacono", n % 20 <= 1 ? "0" : "-1"},
  };
  QStringList values;
  for (const QString& c : columns) values << own.value(c, "f." + c);
  db.Execute("INSERT INTO faktury (" + columns.join(", ") + ") SELECT " + values.join(", ") +
                 " FROM faktury AS f, kontrahenci AS k WHERE f.id = ?4 AND k.id = ?5",
             {QString("%1/%2").arg(n + 1).arg(issued.year()), QDateTime(issued, QTime(0, 0)),
              QDateTime(issued.addDays(14), QTime(0, 0)), from, kontrahent});
  const qint64 id = db.LastInsertId();
  db.Execute("INSERT INTO faktury_pola (kat, " + lineColumns.join(", ") + ") SELECT ?, " +
                 lineColumns.join(", ") + " FROM faktury_pola WHERE kat = ? ORDER BY rowid",
             {id, from});
  if (n % 20 != 0)
    db.Execute(
        "INSERT INTO faktury_wplaty (id_faktura, data, tytul, uwagi, gotowka, przelew, kwota) SELECT id, ?, "
        "'Wpłata', '', 0, -1, wplaty FROM faktury WHERE id = ?",
        {QDateTime(issued.addDays(10), QTime(0, 0)), id});
}

inline bool Make(const QString& path) {
  {
    vb::MsgBoxCapture quiet;
    if (!CreateCompanyDatabase(path)) return false;
  }
  // The save and the options read the firm as the program's open firm.
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  db::Database& db = *CurrentDatabase;
  WriteCompanySeedRows(db, "Duża Firma Sp. z o.o.");
  {
    db::Transaction tx(db);
    AddGoodsAndContractors(db);
    tx.Commit();
  }
  AppOptions = std::make_unique<clsOptions>();
  QList<qint64> templates;
  for (int t = 0; t < kTemplates; ++t) templates << fakturynew::ZapiszFakture(db, Template(t), 0).id;

  QStringList columns, lineColumns;
  for (const db::FieldDef& f : db.Fields("faktury"))
    if (f.name != "id") columns << f.name;
  for (const db::FieldDef& f : db.Fields("faktury_pola"))
    if (f.name != "kat") lineColumns << f.name;
  {
    db::Transaction tx(db);
    for (int n = 0; n < kInvoices; ++n) CopyInvoice(db, columns, lineColumns, templates[n % kTemplates], n);
    // The hundred stored through the save were only the patterns.
    for (qint64 id : templates) {
      db.Execute("DELETE FROM faktury_pola WHERE kat = ?", {id});
      db.Execute("DELETE FROM faktury_wplaty WHERE id_faktura = ?", {id});
      db.Execute("DELETE FROM faktury WHERE id = ?", {id});
    }
    tx.Commit();
  }
  db.Execute("ANALYZE");
  AppOptions.reset();
  CurrentDatabase.reset();
  return true;
}

// Gives the lines of the made firm in `path` thousands of distinct inputs,
// as a firm whose users type their prices has them: 750 gross prices and
// three quantities spread over the lines by a hash of the line, with the
// rates and discounts of their places as before (about 9,000 distinct
// quantity, price, rate and discount inputs). Every invoice's totals and
// payments then follow its new lines: unpaid stays unpaid, paid in half
// and paid in full as before.
// With `distinct`, every line's gross price is its own instead (10,00 zł
// plus a grosz for each line before it): no two of the 500,000 lines have
// the same inputs. With `fractions`, the varied prices are each moved by
// 0,0001 zł times the invoice's id modulo 13, written to four decimals (a
// firm whose prices carry the fractions of a grosz a net price leaves):
// about 117,000 distinct inputs.
inline bool Vary(const QString& path, bool distinct = false, bool fractions = false) {
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  AppOptions = std::make_unique<clsOptions>();
  db::Database& db = *CurrentDatabase;
  {
    db::Transaction tx(db);
    if (distinct)
      db.Execute(
          "UPDATE faktury_pola SET ilosc = 1 + rowid % 3, brutto = printf('%d,%02d', (1000 + rowid) / 100, "
          "(1000 + rowid) % 100)");
    else if (fractions)
      db.Execute(
          "UPDATE faktury_pola SET ilosc = 1 + ((rowid * 2654435761) % 4294967296 / 750) % 3, "
          "brutto = printf('%d,%04d', ((1000 + ((rowid * 2654435761) % 4294967296 % 750) * 533) * 100 + kat "
          "% "
          "13) / 10000, ((1000 + ((rowid * 2654435761) % 4294967296 % 750) * 533) * 100 + kat % 13) % "
          "10000)");
    else
      db.Execute(
          "UPDATE faktury_pola SET ilosc = 1 + ((rowid * 2654435761) % 4294967296 / 750) % 3, "
          "brutto = printf('%d,%02d', (1000 + ((rowid * 2654435761) % 4294967296 % 750) * 533) / 100, "
          "(1000 + ((rowid * 2654435761) % 4294967296 % 750) * 533) % 100)");
    const QHash<qint64, SumyFaktury> sumy = DBGetSumy(db, "rodzaj = 0", {});
    db::RecordsetPtr rs = db.OpenRecordset("SELECT id, brutto, wplaty FROM faktury WHERE rodzaj = 0");
    QList<std::array<double, 4>> nowe;  // id, netto, brutto, wplaty
    for (; !rs->Eof(); rs->MoveNext()) {
      const qint64 id = rs->Field("id").toLongLong();
      const double brutto = rs->Field("brutto").toDouble(), wplaty = rs->Field("wplaty").toDouble();
      const SumyFaktury s = sumy.value(id);
      const double nowyBrutto = vb::R2(s.brutto);
      const double noweWplaty = wplaty == 0 ? 0 : wplaty < brutto ? vb::R2(nowyBrutto / 2) : nowyBrutto;
      nowe.append({double(id), vb::R2(s.netto), nowyBrutto, noweWplaty});
    }
    rs.reset();
    for (const auto& n : nowe) {
      db.Execute("UPDATE faktury SET netto = ?, brutto = ?, wplaty = ? WHERE id = ?",
                 {n[1], n[2], n[3], qint64(n[0])});
      db.Execute("UPDATE faktury_wplaty SET kwota = ? WHERE id_faktura = ?", {n[3], qint64(n[0])});
    }
    tx.Commit();
  }
  db.Execute("ANALYZE");
  AppOptions.reset();
  CurrentDatabase.reset();
  return true;
}

}  // namespace detail

// The lines of the firm's invoices: the hundred patterns' lines repeated
// (about 500 distinct inputs), varied as typed prices make them, every one
// distinct, or varied with fractions of a grosz by invoice.
enum class Lines { Repeated, Varied, Distinct, Fractions };

// Opens a copy of the large firm in `folder` as CurrentDatabase, with its
// options; makes the firm first when the temp folder does not hold it yet
// (about a minute). False when it cannot be made or copied.
inline bool Open(const QString& folder, Lines lines = Lines::Repeated) {
  const QString kept = QDir::tempPath() + "/kolvane-bench-large-firm-1.zvd";
  if (!QFile::exists(kept)) {
    std::fprintf(stderr, "Making the large firm in %s...\n", qPrintable(kept));
    const QString making = kept + ".making";
    QFile::remove(making);
    if (!detail::Make(making) || !QFile::rename(making, kept)) return false;
  }
  const char* name = lines == Lines::Distinct    ? "distinct"
                     : lines == Lines::Fractions ? "fractions"
                                                 : "varied";
  const QString varied = QDir::tempPath() + "/kolvane-bench-large-firm-" + name + "-1.zvd";
  if (lines != Lines::Repeated && !QFile::exists(varied)) {
    std::fprintf(stderr, "Making the large firm of %s lines in %s...\n", name, qPrintable(varied));
    const QString making = varied + ".making";
    QFile::remove(making);
    if (!QFile::copy(kept, making)) return false;
    QFile(making).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!detail::Vary(making, lines == Lines::Distinct, lines == Lines::Fractions) ||
        !QFile::rename(making, varied))
      return false;
  }
  const QString path = folder + "/BazaDanych.zvd";
  QFile::remove(path);
  if (!QFile::copy(lines == Lines::Repeated ? kept : varied, path)) return false;
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  AppOptions = std::make_unique<clsOptions>();
  return true;
}

// Opens a copy of the large firm in `folder` and logs into it as the
// program's login does, so that the main window finds what it expects.
inline bool LogIn(const QString& folder, Lines lines = Lines::Repeated) {
  if (!Open(folder, lines)) return false;
  const QString path = CurrentDatabase->Path();
  CurrentDatabase.reset();
  QString error;
  return LoginOpenDatabase(path, &error);
}

// Whether the firm open holds what the large firm holds (its invoices,
// their lines and its contractors); otherwise the benchmark stops with what
// is missing. A figure taken on a copy that holds nothing looks like a fast
// program. Checked after a benchmark's own checks, which name what it
// found missing first.
inline bool Grown(benchmark::State& state) {
  const auto count = [](const char* table) {
    return CurrentDatabase
               ? CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong()
               : 0;
  };
  return benchcheck::AtLeast(state, count("faktury"), kInvoices, "the firm's invoices") &&
         benchcheck::AtLeast(state, count("faktury_pola"), qint64(kInvoices) * kLinesPerInvoice,
                             "the firm's invoice lines") &&
         benchcheck::AtLeast(state, count("kontrahenci"), kContractors, "the firm's contractors");
}

}  // namespace largefirm
