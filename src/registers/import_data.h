#pragma once
// The import of a delimited text file into contractors (kontrahenci), goods
// and services (towar) or contacts (kontakty): the field lists the wizard
// offers, the line reader, the split, the default column mapping, the
// folders of the last step and the run itself. The run is one transaction:
// either every kept row is stored or nothing is.
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

#include "platform/db.h"

namespace importdata {

// The marker of a heading row of the contacts' field list: not a field.
inline constexpr const char* kEtykieta = " etykieta";

// The registers: 0 contractors, 1 goods and services, 2 contacts.
QString TargetTable(int rodzaj);
QString FolderTable(int rodzaj);

// The fields of a register in the wizard's order: what the user sees and the
// column each one is written to. For goods, cenyBrutto names row 6 "Cena
// brutto" (else "Cena netto") and magazyn adds row 7 "Stan".
struct ImportField {
  QString caption;
  QString column;
};
QVector<ImportField> ImportFields(int rodzaj, bool cenyBrutto, bool magazyn);

// The separator the split uses for the text of the separator box:
// "(odstęp)" one blank, "(tabulator)" one tab, anything else as it is.
QString SeparatorOf(const QString& comboText);

// The parts of a line: split at every occurrence of the separator (exact,
// case-sensitive), no quoting, nothing trimmed; an empty line has none, a
// separator at the end gives an empty last part.
QStringList SplitLine(const QString& line, const QString& separator);

// The default mapping for a sample of `parts` parts: the n-th field that is
// not a heading gets column n when the sample has that many parts, else 0.
QVector<int> DefaultColumnMap(const QStringList& fieldColumns, int parts);

// A file that cannot be read; the message is the Polish text for the user
// and names the file.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  QString Message() const { return message_; }

 private:
  QString message_;
};

// Reads the lines of a windows-1250 text file one at a time: CR LF or a lone
// CR ends a line, a lone LF stays in the line, a line end just before the
// end of the file makes no further line. Holds one line and one block of
// the file in memory. A read error throws FileError, and so does a file in
// UTF-16 (with its byte-order mark or without), which is no windows-1250
// text. A file that begins with the UTF-8 byte-order mark is read as UTF-8
// (the mark left out); a line of it that is no UTF-8 throws FileError.
class LineReader {
 public:
  LineReader(QIODevice& device, const QString& path);
  // The next line; false at the end of the file. A line longer than
  // kMaxLineBytes throws FileError naming its number: no real line is that
  // long, and reading it whole would take any amount of memory.
  bool Next(QString* line);
  static constexpr qsizetype kMaxLineBytes = 64 * 1024;

 private:
  bool Fill();
  QString Decode(const QByteArray& bytes) const;
  QIODevice& device_;
  QString path_;
  QByteArray block_;
  qsizetype at_ = 0;
  bool eof_ = false;
  qint64 lineNo_ = 0;
  bool started_ = false;
  bool utf8_ = false;
};

// The sample line of step 2: line number `index` (0-based) of the file, or
// its last line when it is shorter; "" for an empty file. Throws FileError.
QString PreviewLine(const QString& path, int index);

// Everything a run takes from the wizard.
struct ImportState {
  int Rodzaj = 0;            // 0 contractors, 1 goods and services, 2 contacts
  QString path;              // the file
  QString separator;         // the separator box's text ("(odstęp)", "(tabulator)" or any text)
  int ceny = 0;              // goods: 0 "ceny netto", 1 "ceny brutto"
  int towarRodzaj = 0;       // goods: 0 "usług", 1 "magazynu"
  QStringList FieldColumns;  // as ImportFields gives them
  QStringList FieldCaptions;
  QVector<int> ColumnMap;  // 1-based file column per field, 0 for none
  qint64 folderId = 0;     // the chosen folder
};

// What a run found before anything is kept.
struct ImportReport {
  qint64 rows = 0;        // rows to add
  QList<qint64> refused;  // line numbers (1-based) the register refused
  struct Dropped {
    qint64 line = 0;
    QString caption;  // the field whose value was left out
  };
  QList<Dropped> dropped;   // values left out of their rows
  qint64 droppedCount = 0;  // all of them (the list keeps the first ones)
  qint64 refusedCount = 0;
  bool Clean() const { return refusedCount == 0 && droppedCount == 0; }
};

// The question asked when not everything can be stored: the rows to add,
// the lines refused and the values left out, with the first line numbers and
// field captions.
QString ReportQuestion(const ImportReport& report);

enum class ImportOutcome { Imported, Declined };
struct ImportResult {
  ImportOutcome outcome = ImportOutcome::Imported;
  ImportReport report;
};

// Reads the whole file into the register in one transaction. `perLine` runs
// once before each line (the window lets events through there). When the
// report is not clean, `confirm` is asked before anything is kept: false
// rolls everything back (Declined). A missing or unreadable file throws
// FileError, a database failure db::Error; both leave the database as it
// was. A value that does not fit its column (not a number, not a date
// "yyyy-MM-dd", too long, holding a control character other than the tab
// and the line feed) leaves the column unset and is reported; so does a
// price or stock count that is not an amount (outside::kAmount), or a net
// price whose gross price is none.
ImportResult RunImport(db::Database& db, const ImportState& state,
                       const std::function<bool(const ImportReport&)>& confirm,
                       const std::function<void()>& perLine = {});

// ---- The folders of the last step ----
struct ImportFolder {
  qint64 id = 0;
  QString nazwa;
};
// The folders under a parent, by name; for goods only those of the kind
// (services: rodzaj 0, goods: any other rodzaj).
QList<ImportFolder> LoadImportFolders(db::Database& db, int rodzaj, qint64 parentId, bool magazyn);
// Adds the folder "Nowy katalog" under the parent (0 the top level); goods
// folders get rodzaj 1 on the goods side and 0 on the services side. The id.
qint64 AddImportFolder(db::Database& db, int rodzaj, qint64 parentId, bool goodsSide);
// Writes a folder's new name.
void RenameImportFolder(db::Database& db, int rodzaj, qint64 id, const QString& nazwa);

}  // namespace importdata
