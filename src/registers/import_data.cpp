/*
 * Turns a delimited text file into rows of one of three registers and handles the folders those
 * rows go into. LineReader cuts the file into decoded lines; RunImport splits each one, converts
 * the parts according to the column mapping and inserts a row. All rows share one transaction,
 * which is committed only when nothing was left out or the caller agrees to the report. Trouble
 * with the file is thrown as FileError, while database errors either count against a single row or
 * end the run. No state is kept between calls.
 */
#include "registers/import_data.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

#include "platform/codepage.h"
#include "platform/outsidenumber.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/stock.h"

namespace importdata {

namespace {

// Both strings are UTF-8 literals; ImportFields converts them to QString.
struct FieldRow {
  const char* caption;
  const char* column;
};

// The order is also the default mapping: the first entry is offered column 1 of the file, the
// second column 2, and so on. Moving an entry changes what users get without touching the lists.
const FieldRow kKontrahenci[] = {
    {"Nazwisko/nazwa", "nazwisko"},
    {"Ulica", "ulica"},
    {"Miejscowość", "miejscowosc"},
    {"Kod", "kod"},
    {"Telefon", "tel"},
    {"Fax", "fax"},
    {"Komórka", "kom"},
    {"NIP", "nip"},
    {"REGON", "regon"},
    {"PESEL", "pesel"},
    {"Numer konta", "nr_konta"},
    {"Nazwa banku", "bank"},
    {"E-mail", "email"},
    {"WWW", "www"},
    {"Data dodania", "data"},
    {"Korespondencja - Nazwa", "k_nazwa"},
    {"Korespondencja - Ulica", "k_ulica"},
    {"Korespondencja - Miejscowość", "k_miejscowosc"},
    {"Korespondencja - Kod", "k_kod"},
};

// Entries with kEtykieta are headings: they are shown but take no file column. The leading blanks
// only indent the captions under their heading, and the report trims them.
const FieldRow kKontakty[] = {
    {"OSOBISTE:", kEtykieta},
    {"  Nazwisko", "dom_nazwisko"},
    {"  Ulica", "dom_ul"},
    {"  Miejscowość", "dom_miejscowosc"},
    {"  Kod", "dom_kod"},
    {"  Województwo", "dom_wojewodstwo"},
    {"  Telefon", "dom_tel"},
    {"  Fax", "dom_fax"},
    {"  Komórka", "dom_kom"},
    {"  Numer dowodu", "dowod"},
    {"  Numer paszportu", "paszport"},
    {"SŁUŻBOWE:", kEtykieta},
    {"  Nazwa firmy", "praca_nazwa"},
    {"  Ulica", "praca_ul"},
    {"  Miejscowość", "praca_miejscowosc"},
    {"  Kod", "praca_kod"},
    {"  Województwo", "praca_wojewodstwo"},
    {"  Telefon", "praca_tel"},
    {"  Fax", "praca_fax"},
    {"  Komórka", "praca_kom"},
    {"  Stanowisko", "praca_stanowisko"},
    {"  Dział", "praca_dzial"},
    {"INNE:", kEtykieta},
    {"  NIP", "nip"},
    {"  REGON", "regon"},
    {"  PESEL", "pesel"},
    {"  E-mail", "email"},
    {"  WWW", "www"},
};

// The size of one read and not a limit on lines: a line may span several blocks.
constexpr qsizetype kBlock = 64 * 1024;
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// How many line numbers and values the report lists by name.
constexpr qsizetype kListed = 10;

// The database errors that say the row's own values were refused; anything
// else is a failure of the database and ends the run.
bool RowRefused(const db::Error& e) {
  // RunImport counts a true answer as a refused row and goes on; on false it rethrows and the
  // whole import is undone.
  switch (e.Number()) {
    case db::errFieldTooSmall:
    case db::errRequiredNull:
    case db::errZeroLength:
    case db::errValidationRule:
    case db::errDuplicateKey:
    case db::errDataConversion:
    case db::errOverflow:
      return true;
    default:
      return false;
  }
}

// A date of the file: "yyyy-MM-dd", optionally followed by a time.
bool ReadDate(const QString& text, QString* stored) {
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*\d{4}-\d{2}-\d{2}(\s+\d{1,2}:\d{2}(:\d{2})?)?\s*$)"));
  if (!form.match(text).hasMatch()) return false;
  // The pattern checks the shape only: "2024-13-45" fits it, so the converted value must be tested
  // as well. The output is written on success alone.
  const QDateTime date = vb::CDate(text.trimmed());
  if (!date.isValid()) return false;
  *stored = date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return true;
}

bool IsTextType(int type) { return type == db::dbText || type == db::dbMemo; }

// A control character no register holds: below a blank, the tab and the
// line feed (which stays inside a value, see LineReader) aside.
bool HoldsControl(const QString& value) {
  for (const QChar c : value)
    if (c.unicode() < 0x20 && c != u'\t' && c != u'\n') return true;
  return false;
}

// Whether the first bytes of a file are UTF-16: a byte-order mark, or a
// zero byte in every other place of at least half the pairs (the high
// bytes of plain letters). A windows-1250 text has no zero bytes.
bool LooksUtf16(const QByteArray& head) {
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return true;
  // Looks at no more than the first 1024 bytes, that is 512 pairs, and gives up below two pairs as
  // too little to judge by.
  const qsizetype pairs = qMin<qsizetype>(head.size(), 1024) / 2;
  if (pairs < 2) return false;
  qsizetype even = 0;
  qsizetype odd = 0;
  for (qsizetype i = 0; i < pairs; ++i) {
    if (head.at(2 * i) == '\0') ++even;
    if (head.at(2 * i + 1) == '\0') ++odd;
  }
  // The bytes 61 00 62 00 make two pairs with two zeros in the odd places: 2 * 2 >= 2, so they
  // count as UTF-16. Taking the larger count covers both byte orders.
  return qMax(even, odd) * 2 >= pairs;
}

bool IsWholeType(int type) { return type == db::dbLong || type == db::dbInteger || type == db::dbByte; }

}  // namespace

// Each value other than 0 and 1 means contacts. The result is joined into SQL text, which is
// possible because it can only be one of these three names.
QString TargetTable(int rodzaj) {
  switch (rodzaj) {
    case 0:
      return QStringLiteral("kontrahenci");
    case 1:
      return QStringLiteral("towar");
    default:
      return QStringLiteral("kontakty");
  }
}

QString FolderTable(int rodzaj) { return QStringLiteral("kategorie_") + TargetTable(rodzaj); }

// For goods the order is more than display: "vat" must stand before "brutto", since RunImport
// takes the rate already set for the row when it works out a gross price. The price goes to the
// "brutto" column in both cases and only its caption changes.
QVector<ImportField> ImportFields(int rodzaj, bool cenyBrutto, bool magazyn) {
  QVector<ImportField> fields;
  auto add = [&fields](const char* caption, const char* column) {
    fields.append({QString::fromUtf8(caption), QString::fromUtf8(column)});
  };
  if (rodzaj == 0) {
    for (const FieldRow& row : kKontrahenci) add(row.caption, row.column);
  } else if (rodzaj == 1) {
    add("Nazwa", "nazwa");
    add("Indeks", "indeks");
    add("Jednostka miary", "jm");
    add("PKWiU", "sww");
    add("VAT", "vat");
    add(cenyBrutto ? "Cena brutto" : "Cena netto", "brutto");
    if (magazyn) add("Stan", "stan");
  } else {
    for (const FieldRow& row : kKontakty) add(row.caption, row.column);
  }
  return fields;
}

// Translates the two captions that stand for invisible characters. Other text is used as typed, so
// a separator may have several characters, and empty text stays empty for the caller to reject.
QString SeparatorOf(const QString& comboText) {
  if (comboText == QStringLiteral("(odstęp)")) return QStringLiteral(" ");
  if (comboText == QStringLiteral("(tabulator)")) return QStringLiteral("\t");
  return comboText;
}

// Empty parts are kept, because the mapping counts positions: "a;;b" gives three parts, the second
// empty. An empty line gives no parts at all. Quotation marks have no special meaning.
QStringList SplitLine(const QString& line, const QString& separator) {
  if (line.isEmpty() || separator.isEmpty()) return line.isEmpty() ? QStringList() : QStringList{line};
  return line.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// Headings get 0 and do not use up a number. For contacts and a line of 3 parts the map begins 0,
// 1, 2, 3, 0: the heading, three fields, then a field with no column left.
QVector<int> DefaultColumnMap(const QStringList& fieldColumns, int parts) {
  QVector<int> map;
  map.reserve(fieldColumns.size());
  int c = 0;
  for (const QString& column : fieldColumns) {
    if (column == QLatin1String(kEtykieta)) {
      map.append(0);
      continue;
    }
    ++c;
    map.append(parts >= c ? c : 0);
  }
  return map;
}

// ---- Reading ----

LineReader::LineReader(QIODevice& device, const QString& path) : device_(device), path_(path) {}

// Replaces the current block, so the caller must have used up the old one. False means the end of
// the file, with the block empty and at_ at 0.
bool LineReader::Fill() {
  if (eof_) {
    block_.clear();
    at_ = 0;
    return false;
  }
  block_.resize(kBlock);
  const qint64 n = device_.read(block_.data(), kBlock);
  if (n < 0) throw FileError(QStringLiteral("Błąd odczytu pliku %1: %2").arg(path_, device_.errorString()));
  block_.resize(qsizetype(n));
  at_ = 0;
  // Only a read of zero bytes marks the end; a short block does not.
  if (n == 0) eof_ = true;
  // The encoding is judged once, on the first block, as a byte-order mark has meaning only at the
  // start of the file.
  if (!started_) {
    started_ = true;
    // Read as windows-1250, such a file would be its text with a zero byte
    // after every letter.
    if (LooksUtf16(block_))
      throw FileError(
          QStringLiteral("Plik %1 jest zapisany w kodowaniu UTF-16, a import czyta pliki tekstowe "
                         "w kodowaniu Windows-1250. Zapisz plik w tym kodowaniu i zaimportuj go "
                         "ponownie.")
              .arg(path_));
    // A spreadsheet's "UTF-8" text begins with the byte-order mark: its
    // lines are read as UTF-8, never as windows-1250 letters.
    if (block_.startsWith(kUtf8Bom)) {
      utf8_ = true;
      // The array's size includes the closing zero, hence - 1: reading starts at byte 3, after the
      // mark.
      at_ = qsizetype(sizeof kUtf8Bom - 1);
    }
  }
  return n > 0;
}

// Takes the bytes of a whole line, never a single block, so a letter of several bytes that falls
// across two blocks is still read correctly.
QString LineReader::Decode(const QByteArray& bytes) const {
  if (!utf8_) return platform::DecodeCp1250(bytes);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The conversion happens when the result becomes a QString, so it has to be stored before
  // hasError is asked.
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    throw FileError(QStringLiteral("Wiersz %1 pliku %2 nie jest poprawnym tekstem UTF-8, choć plik zaczyna "
                                   "się znacznikiem tego kodowania. Plik nie został zaimportowany.")
                        .arg(lineNo_)
                        .arg(path_));
  return text;
}

// Gathers bytes up to a CR, across as many blocks as needed, and decodes them together. A line
// feed ends nothing by itself: it is skipped right after a CR and otherwise stays in the value.
bool LineReader::Next(QString* line) {
  QByteArray bytes;
  ++lineNo_;
  const auto append = [&](qsizetype count) {
    // Tested before the bytes are added, so the buffer never grows past the limit, even for a file
    // without a single CR.
    if (bytes.size() + count > kMaxLineBytes)
      throw FileError(QStringLiteral("Wiersz %1 pliku %2 jest za długi (ponad %3 znaków). Plik nie został "
                                     "zaimportowany.")
                          .arg(lineNo_)
                          .arg(path_)
                          .arg(kMaxLineBytes));
    bytes.append(block_.constData() + at_, count);
  };
  for (;;) {
    if (at_ >= block_.size() && !Fill()) break;
    const qsizetype cr = block_.indexOf('\r', at_);
    if (cr < 0) {
      // No line end in the rest of the block: keep what is there and go on with the next one.
      append(block_.size() - at_);
      at_ = block_.size();
      continue;
    }
    append(cr - at_);
    at_ = cr + 1;
    // A CR LF pair may stand across two blocks.
    if (at_ >= block_.size()) Fill();
    if (at_ < block_.size() && block_.at(at_) == '\n') ++at_;
    *line = Decode(bytes);
    return true;
  }
  // The end of the file ends the last line; nothing after a line end is no line.
  if (bytes.isEmpty()) return false;
  *line = Decode(bytes);
  return true;
}

namespace {

// The isFile test turns away a folder, which also exists under its path.
void OpenForReading(QFile& file) {
  const QFileInfo info(file.fileName());
  if (!info.exists() || !info.isFile())
    throw FileError(QStringLiteral("Plik %1 nie istnieje.").arg(file.fileName()));
  if (!file.open(QIODevice::ReadOnly))
    throw FileError(
        QStringLiteral("Nie można otworzyć pliku %1: %2").arg(file.fileName(), file.errorString()));
}

}  // namespace

// The index counts from 0, and the file is read from its start on each call. An index past the end
// gives the last line, an empty file an empty string.
QString PreviewLine(const QString& path, int index) {
  QFile file(path);
  OpenForReading(file);
  LineReader reader(file, path);
  QString sample;
  QString line;
  for (int i = 0; i <= index && reader.Next(&line); ++i) sample = line;
  return sample;
}

QString ReportQuestion(const ImportReport& report) {
  QString text = QStringLiteral("Nie wszystkie dane z pliku mogą zostać zapisane.\r\n\r\n");
  text += QStringLiteral("Wiersze do dodania: %1.\r\n").arg(report.rows);
  // The counts cover everything, while the lists hold at most the first ten. With 12 refused rows
  // ten numbers are named and ", ..." follows.
  if (report.refusedCount > 0) {
    QStringList lines;
    for (qint64 line : report.refused) lines.append(QString::number(line));
    text += QStringLiteral("Wiersze odrzucone: %1 (wiersz %2%3).\r\n")
                .arg(report.refusedCount)
                .arg(lines.join(QStringLiteral(", ")))
                .arg(report.refusedCount > report.refused.size() ? QStringLiteral(", ...") : QString());
  }
  if (report.droppedCount > 0) {
    QStringList values;
    for (const ImportReport::Dropped& d : report.dropped)
      values.append(QStringLiteral("wiersz %1: %2").arg(d.line).arg(d.caption.trimmed()));
    text += QStringLiteral("Pominięte wartości: %1 (%2%3).\r\n")
                .arg(report.droppedCount)
                .arg(values.join(QStringLiteral("; ")))
                .arg(report.droppedCount > report.dropped.size() ? QStringLiteral("; ...") : QString());
  }
  text += QStringLiteral("\r\nCzy zapisać pozostałe dane?");
  return text;
}

// ---- The run ----

ImportResult RunImport(db::Database& db, const ImportState& state,
                       const std::function<bool(const ImportReport&)>& confirm,
                       const std::function<void()>& perLine) {
  // The separator and the file are checked before the transaction opens, so these errors never
  // touch the database.
  const QString separator = SeparatorOf(state.separator);
  if (separator.isEmpty()) throw FileError(QStringLiteral("Niepoprawny separator!"));
  QFile file(state.path);
  OpenForReading(file);
  LineReader reader(file, state.path);

  const QString table = TargetTable(state.Rodzaj);
  const bool goods = state.Rodzaj == 1;
  const bool contacts = state.Rodzaj == 2;
  const bool netto = goods && state.ceny == 0;
  const bool magazyn = goods && state.towarRodzaj == 1;
  // Keyed by lower-case name, so a mapped column is found whatever its case in the table.
  QHash<QString, db::FieldDef> defs;
  for (const db::FieldDef& def : db.Fields(table)) defs.insert(def.name.toLower(), def);

  // The two lists are read by the same index, and the shorter one bounds the loop.
  const qsizetype fieldCount = qMin(state.FieldColumns.size(), state.ColumnMap.size());
  ImportResult result;
  ImportReport& report = result.report;
  // Spans the whole file. Each way out without the Commit at the end, whether a thrown error or a
  // refusal, takes back all rows inserted so far.
  db::Transaction transaction(db);

  QString line;
  qint64 lineNo = 0;
  QStringList columns;
  QVariantList values;
  // Replaces the value if the column is already there. Each column therefore stands once in the
  // statement, and both lists keep the same order and length.
  auto set = [&columns, &values](const QString& column, const QVariant& value) {
    const qsizetype at = columns.indexOf(column);
    if (at >= 0) {
      values[at] = value;
    } else {
      columns.append(column);
      values.append(value);
    }
  };
  auto valueOf = [&columns, &values](const QString& column) {
    const qsizetype at = columns.indexOf(column);
    return at >= 0 ? values.at(at) : QVariant();
  };
  for (;;) {
    // Called before each read, including the one that finds the end, so the caller can keep its
    // window responsive.
    if (perLine) perLine();
    if (!reader.Next(&line)) break;
    ++lineNo;
    const QStringList parts = SplitLine(line, separator);
    const qsizetype n = parts.size();
    columns.clear();
    values.clear();
    double stockCount = 0.0;  // the stock read for the row, set below when the line gives one
    set(QStringLiteral("kat"), state.folderId);
    if (goods) set(QStringLiteral("rodzaj"), magazyn ? 1 : 0);
    if (contacts) set(QStringLiteral("wyswietl"), QStringLiteral("0"));

    auto drop = [&report, &state, lineNo](qsizetype k) {
      ++report.droppedCount;
      if (report.dropped.size() < kListed) report.dropped.append({lineNo, state.FieldCaptions.value(k)});
    };
    qsizetype attempted = 0;
    // With 2 parts, two assigned fields are tried for goods or contractors and five for contacts.
    // Headings, fields without a column and names unknown to the table do not count as tried.
    const qsizetype slack = contacts ? 3 : 0;
    for (qsizetype k = 0; k < fieldCount; ++k) {
      // A line of n parts tries at most n assigned fields (contacts n + 3).
      if (n < attempted + 1 - slack) break;
      const int column = state.ColumnMap.at(k);
      const QString& name = state.FieldColumns.at(k);
      if (column <= 0 || name == QLatin1String(kEtykieta)) continue;
      if (!defs.contains(name.toLower())) continue;  // only the register's own columns are written
      ++attempted;
      // The line is too short for this field: it is left out but still counts as tried.
      if (column > n) continue;
      // The mapping counts columns from 1, the list from 0.
      const QString value = parts.at(column - 1);
      if (HoldsControl(value)) {
        drop(k);
        continue;
      }
      if (goods && name == QLatin1String("brutto")) {
        // A price is an amount: finite, from 0 to the largest amount, and
        // so is the gross price worked out from a net one.
        outside::Reading price = outside::Read(value, outside::Spelling::Polish, outside::kAmount);
        // A net price is turned into gross here because the gross amount is what gets stored.
        // Check runs again since the result can pass the limit even when the net price did not.
        if (price.Ok() && netto) {
          // The rate column is text (set above, or absent); the percent
          // passes through a Single, as the importer has always taken it.
          const double rate = double(float(vat::Procent(valueOf(QStringLiteral("vat")).toString())));
          price = outside::Check(vat::BruttoZNetto(*price.Value(), rate), outside::kAmount);
        }
        if (!price.Ok()) {
          // An empty value is treated as not given and does not enter the report. Only text that
          // could not be read counts as dropped.
          if (!value.isEmpty()) drop(k);
          continue;
        }
        set(name, *price.Value());
        continue;
      }
      if (goods && name == QLatin1String("stan")) {
        const outside::Reading stock = outside::Read(value, outside::Spelling::Polish, outside::kAmount);
        if (!stock.Ok() && !value.isEmpty()) drop(k);
        // An empty stock is 0, and so is one left out (the report names it).
        stockCount = stock.Value().value_or(0);
        set(name, stockCount);
        continue;
      }
      const db::FieldDef def = defs.value(name.toLower());
      if (IsTextType(def.type)) {
        // 0 means no limit, for memo columns; a text column that states no size is taken as 255.
        // Longer text is dropped as a whole and not cut: 60 characters for a column of 50 store
        // nothing.
        const int size = def.type == db::dbMemo ? 0 : (def.size > 0 ? def.size : 255);
        if (size > 0 && value.size() > size) {
          drop(k);
          continue;
        }
        set(name, value);
      } else if (def.type == db::dbDate) {
        QString stored;
        if (!ReadDate(value, &stored)) {
          if (!value.isEmpty()) drop(k);
          continue;
        }
        set(name, stored);
      } else {
        // Any other number column of the register, in the file's Polish
        // form; its own rules follow.
        const std::optional<double> read = outside::Parse(value, outside::Spelling::Polish);
        const double number = read.value_or(0);
        const bool whole = IsWholeType(def.type);
        // The range is tested before the cast, as converting a double outside qint64 is undefined.
        // The cast back then finds fractions: 2.5 becomes 2, differs, and is dropped. The tighter
        // limits of the smaller types are not tested here.
        if (!read || (whole && (std::fabs(number) >= 9.2e18 || number != double(qint64(number))))) {
          if (!value.isEmpty()) drop(k);
          continue;
        }
        if (whole)
          set(name, qint64(number));
        else
          set(name, number);
      }
    }
    // The stock count is not a column of the row's statement: the stock
    // module writes it (a count not given or not read is 0).
    double count = 0.0;
    if (goods) {
      // The column and its value are removed at the same index, or each later value would shift to
      // the wrong column.
      const qsizetype at = columns.indexOf(QStringLiteral("stan"));
      if (at >= 0) {
        count = stockCount;
        columns.remove(at);
        values.remove(at);
      }
      // A price that is missing or was dropped becomes 0. This must precede the copy into
      // "brutto_export", which takes whatever "brutto" holds by then.
      if (!valueOf(QStringLiteral("brutto")).isValid()) set(QStringLiteral("brutto"), 0.0);
      set(QStringLiteral("marza"), 0.0);
      set(QStringLiteral("brutto_export"), valueOf(QStringLiteral("brutto")));
    }

    // Values are bound through placeholders and only column names enter the text. Columns kat and
    // nazwisko give: INSERT INTO kontrahenci ("kat", "nazwisko") VALUES (?, ?).
    QStringList quoted;
    for (const QString& column : columns) quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                        quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    try {
      if (goods) {
        // The row and its count are one: a refused row leaves no count
        // behind, and a refused count no row.
        db::Transaction row(db);
        db.Execute(sql, values);
        // The id must be read straight after the insert, before another insert can replace it.
        stock::Set(db, db.LastInsertId(), count);
        row.Commit();
      } else {
        db.Execute(sql, values);
      }
      // Reached only after the row is stored, so a refused row is counted in refusedCount and not
      // here.
      ++report.rows;
    } catch (const db::Error& e) {
      // Rethrowing leaves the function without the outer Commit, which undoes the earlier rows
      // too.
      if (!RowRefused(e)) throw;
      ++report.refusedCount;
      if (report.refused.size() < kListed) report.refused.append(lineNo);
    }
  }
  // Closed before the question, so the file is not held open while the user decides.
  file.close();

  // A clean report needs no question. Otherwise a missing confirm callback counts as a "no".
  if (!report.Clean() && !(confirm && confirm(report))) {
    result.outcome = ImportOutcome::Declined;
    return result;  // the transaction rolls back
  }
  transaction.Commit();
  return result;
}

// ---- Folders ----

QList<ImportFolder> LoadImportFolders(db::Database& db, int rodzaj, qint64 parentId, bool magazyn) {
  // Returns the direct children only, with 0 as the parent of the top folders; the dialog descends
  // by calling it for each folder found.
  QString sql =
      QStringLiteral("SELECT id, nazwa FROM ") + FolderTable(rodzaj) + QStringLiteral(" WHERE id_kat = ?");
  // Services and stock goods share one folder table and are told apart by rodzaj; the other
  // registers have no such division.
  if (rodzaj == 1) sql += magazyn ? QStringLiteral(" AND rodzaj <> 0") : QStringLiteral(" AND rodzaj = 0");
  sql += QStringLiteral(" ORDER BY nazwa");
  QList<ImportFolder> folders;
  db::RecordsetPtr rs = db.OpenRecordset(sql, {parentId});
  for (; !rs->Eof(); rs->MoveNext())
    folders.append({rs->Field("id").toLongLong(), rs->Field("nazwa").toString()});
  return folders;
}

// goodsSide is used for goods alone. The 1 or 0 stored here matches the filter in
// LoadImportFolders, so a new folder shows up on the side where it was added.
qint64 AddImportFolder(db::Database& db, int rodzaj, qint64 parentId, bool goodsSide) {
  db::Transaction transaction(db);
  if (rodzaj == 1)
    db.Execute(QStringLiteral("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES (?, ?, ?)"),
               {QStringLiteral("Nowy katalog"), parentId, goodsSide ? 1 : 0});
  else
    db.Execute(QStringLiteral("INSERT INTO ") + FolderTable(rodzaj) +
                   QStringLiteral(" (nazwa, id_kat) VALUES (?, ?)"),
               {QStringLiteral("Nowy katalog"), parentId});
  // Read inside the transaction, while this insert is still the latest one.
  const qint64 id = db.LastInsertId();
  transaction.Commit();
  return id;
}

// A database error passes to the caller, which puts the old caption back. An id without a row
// changes nothing and is not reported.
void RenameImportFolder(db::Database& db, int rodzaj, qint64 id, const QString& nazwa) {
  db::Transaction transaction(db);
  db.Execute(QStringLiteral("UPDATE ") + FolderTable(rodzaj) + QStringLiteral(" SET nazwa = ? WHERE id = ?"),
             {nazwa, id});
  transaction.Commit();
}

}  // namespace importdata
