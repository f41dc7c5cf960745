#include "settings/opcje_data.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "database/leftovers.h"
#include "database/password.h"
#include "database/tables_columns.h"
#include "invoices/faktury_sumy.h"
#include "invoices/sumator.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "settings/blocktext.h"
#include "shared/firmadane.h"
#include "shared/firmakonta.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/rowset.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace opcje {

std::function<void(const QString& step)> SaveOpcjeStepProbe;

namespace {

const QString kWarunki = QStringLiteral("system/zlecenia_warunki.txt");

void Step(const QString& name) {
  if (SaveOpcjeStepProbe) SaveOpcjeStepProbe(name);
}

// One field of the current row as text; "" for a missing column or Null.
QString Text(const db::Recordset& rs, const QString& name) {
  if (!rs.HasField(name)) return QString();
  return NzStr(rs.Field(name));
}

// A Yes/No column: true only for a stored true (-1 or any non-zero).
bool Flag(const db::Recordset& rs, const QString& name) {
  if (!rs.HasField(name)) return false;
  const QVariant value = rs.Field(name);
  return !value.isNull() && value.isValid() && value.toLongLong() != 0;
}

// Runs one read step; a step that fails leaves what it did not read empty.
template <typename Read>
void Try(Read read) {
  try {
    read();
  } catch (const std::exception&) {
  }
}

// The first row of a table, or none.
db::RecordsetPtr FirstRow(db::Database& db, const QString& table) {
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid LIMIT 1"));
  if (rs->Eof()) return nullptr;
  return rs;
}

// The options of the cache: from AppOptions while a login holds one, else
// from the table.
QString CachedOption(db::Recordset* options, const QString& name) {
  if (AppOptions) return AppOptions->GetOption(name);
  return options ? NzStr(GetOptionValue(name, options)) : QString();
}

// The columns of the firm's row the save writes whole.
const QStringList& FirmaKolumny() {
  static const QStringList kolumny = {QStringLiteral("nazwa_firmy"),
                                      QStringLiteral("ul"),
                                      QStringLiteral("kod"),
                                      QStringLiteral("miejscowosc"),
                                      QStringLiteral("miejscowosc_wystawianie"),
                                      QStringLiteral("tel"),
                                      QStringLiteral("fax"),
                                      QStringLiteral("kom"),
                                      QStringLiteral("nip"),
                                      QStringLiteral("regon"),
                                      QStringLiteral("bank"),
                                      QStringLiteral("nr_konta"),
                                      QStringLiteral("email"),
                                      QStringLiteral("www"),
                                      QStringLiteral("dokladnosc"),
                                      QStringLiteral("dokl_fak"),
                                      QStringLiteral("kursy_auto"),
                                      QStringLiteral("faktury_numer_wzor"),
                                      QStringLiteral("pass_exist"),
                                      QStringLiteral("pieczatka"),
                                      QStringLiteral("logo"),
                                      QStringLiteral("wyglad")};
  return kolumny;
}

QVariantList FirmaWartosci(const FirmaDane& firma) {
  QVariantList values;
  for (const QString& kolumna : FirmaKolumny()) values << firma.Pole(kolumna);
  return values;
}

// The rates by their value (vat::StawkaPrzed), each rate's text read once:
// a firm's list of a thousand rates would read every text at each of its
// many comparisons.
void SortujStawki(QList<Pozycja>& stawki) {
  struct Wpis {
    const Pozycja* pozycja;
    vat::KluczStawki klucz;
  };
  std::vector<Wpis> wpisy;
  wpisy.reserve(size_t(stawki.size()));
  for (const Pozycja& p : stawki) wpisy.push_back({&p, vat::Klucz(p.nazwa)});
  const auto przed = [](const Wpis& a, const Wpis& b) { return vat::StawkaPrzed(a.klucz, b.klucz); };
  // Read in the order of their texts, a list of no numbers is in order already.
  if (std::is_sorted(wpisy.begin(), wpisy.end(), przed)) return;
  std::stable_sort(wpisy.begin(), wpisy.end(), przed);
  QList<Pozycja> sorted;
  sorted.reserve(stawki.size());
  for (const Wpis& w : wpisy) sorted.append(*w.pozycja);
  stawki = std::move(sorted);
}

// Whether the dialog's values of the firm's row are all as it read them:
// the row is then not written (nor any page told to read it again).
bool FirmaJakOdczytana(const OpcjeData& d, const SaveRequest& r) {
  const OpcjeData* read = d.odczyt.get();
  if (!read || r.passwordEdited) return false;
  const auto numer = [](const OpcjeData& o) { return o.konta.isEmpty() ? QString() : o.konta.first().numer; };
  const auto logo = [](const OpcjeData& o) { return o.logoOn ? o.logo : QString(); };
  return std::tie(d.nazwa, d.ul, d.kod, d.miejscowosc, d.miejsceWystawiania, d.tel, d.fax, d.kom, d.nip,
                  d.regon, d.bank, d.email, d.www, d.dokladnosc, d.doklFak, d.kursyAuto, d.fakturyNumerWzor,
                  d.passExist, d.pieczatka, d.wyglad) ==
             std::tie(read->nazwa, read->ul, read->kod, read->miejscowosc, read->miejsceWystawiania,
                      read->tel, read->fax, read->kom, read->nip, read->regon, read->bank, read->email,
                      read->www, read->dokladnosc, read->doklFak, read->kursyAuto, read->fakturyNumerWzor,
                      read->passExist, read->pieczatka, read->wyglad) &&
         numer(d) == numer(*read) && logo(d) == logo(*read);
}

void WriteCompanyRow(db::Database& db, const OpcjeData& d, const SaveRequest& r) {
  // Unchanged, the row is left as it is; but a password an older file
  // still holds in clear is replaced by its hash all the same.
  if (FirmaJakOdczytana(d, r)) {
    const QString pass = NzStr(db.Scalar(QStringLiteral("SELECT pass FROM ") + TabelaDanychFirmy() +
                                         QStringLiteral(" ORDER BY rowid LIMIT 1")));
    if (!d.passExist || pass.isEmpty() || IsAccessPasswordHash(pass)) return;
  }
  // The firm's data another instance changed since the dialog read them
  // stay as they are: the save stores nothing.
  if (!d.firmaOdczyt.isEmpty()) {
    const FirmaDane teraz = CzytajFirme(db);
    if (!teraz.jest) throw db::Error(db::errChangedMeanwhile, recordmark::kDataGone);
    if (FirmaWartosci(teraz) != d.firmaOdczyt)
      throw db::Error(db::errChangedMeanwhile, recordmark::kDataChanged);
  }
  ZmienFirme(db, [&](db::Recordset& rs) {
    rs.SetField("nazwa_firmy", d.nazwa);
    rs.SetField("ul", d.ul);
    rs.SetField("kod", d.kod);
    rs.SetField("miejscowosc", d.miejscowosc);
    rs.SetField("miejscowosc_wystawianie", d.miejsceWystawiania);
    rs.SetField("tel", d.tel);
    rs.SetField("fax", d.fax);
    rs.SetField("kom", d.kom);
    rs.SetField("nip", d.nip);
    rs.SetField("regon", d.regon);
    rs.SetField("bank", d.bank);
    // With no account left the stored number stays.
    if (!d.konta.isEmpty()) rs.SetField("nr_konta", d.konta.first().numer);
    rs.SetField("email", d.email);
    rs.SetField("www", d.www);
    rs.SetField("dokladnosc", d.dokladnosc);
    rs.SetField("dokl_fak", d.doklFak);
    rs.SetField("kursy_auto", d.kursyAuto);
    rs.SetField("faktury_numer_wzor", d.fakturyNumerWzor);
    rs.SetField("pass_exist", d.passExist);
    if (d.passExist) {
      const QString stored = NzStr(rs.Field("pass"));
      // Never in clear: a new password gets a new salted hash, and one an
      // older file still holds in clear is replaced by its hash.
      if (r.passwordEdited)
        rs.SetField("pass", HashAccessPassword(r.password));
      else if (!stored.isEmpty() && !IsAccessPasswordHash(stored))
        rs.SetField("pass", HashAccessPassword(stored));
    }
    rs.SetField("pieczatka", d.pieczatka);
    rs.SetField("logo", d.logoOn ? d.logo : QString());
    rs.SetField("wyglad", d.wyglad);
  });
}

// "Nie udało się zapisać pliku <path>." with the cause the file layer gave
// (its "Nie można zapisać pliku <path>: <reason>", the reason kept):
// "Nie udało się zapisać pliku <path>: <reason>.".
QString NotSavedText(const QString& path, const QString& cause) {
  const QString named = path + QStringLiteral(": ");
  const qsizetype at = cause.indexOf(named);
  QString reason = at >= 0 ? cause.mid(at + named.size()) : cause;
  if (reason.isEmpty()) return QStringLiteral("Nie udało się zapisać pliku ") + path + QStringLiteral(".");
  if (!reason.endsWith(u'.')) reason += u'.';
  return QStringLiteral("Nie udało się zapisać pliku ") + path + QStringLiteral(": ") + reason;
}

// The new conditions text written beside the user's file; it takes the
// file's place only after the save's commit.
void StageWarunki(const QString& path, const QByteArray& bytes, platform::StagedFile& staged) {
  QString cause;
  if (path.isEmpty() || !staged.Write(path, bytes, &cause))
    throw FileError(NotSavedText(path.isEmpty() ? ZleceniaWarunkiUserPath() : path, cause));
}

// Whether the user's copy is a file of its own (not a link to another)
// holding `bytes` already: the save then leaves it as it is, and has no
// staged file to note, put in place and forget in a second commit.
bool HoldsAlready(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (path.isEmpty() || info.isSymLink() || !info.isFile() || info.size() != bytes.size()) return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// A value the dialog read is written only when the user changed it, and then
// only when the file still holds what the dialog read: another instance's
// change of the same value refuses the save. Values read are compared as
// the dialog read them, so a counter another instance moved on meanwhile
// stays as it is unless the user typed a new one.
void SameAsRead(bool same) {
  if (!same) throw db::Error(db::errChangedMeanwhile, recordmark::kDataChanged);
}

void WriteOptions(db::Database& db, const OpcjeData& d, const SaveRequest& r) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("options"));
  rs->SetIndex(QStringLiteral("nazwa"));
  const OpcjeData* read = d.odczyt.get();
  // `was` is the value as the dialog read it (unused without `read`).
  auto put = [&](const char* name, const QString& value, const QString& was, bool changed = true) {
    const QString key = QString::fromLatin1(name);
    if (read) {
      if (!changed || value == was) return;
      SameAsRead(NzStr(GetOptionValue(key, rs.get())) == was);
    }
    WriteOptionValue(*rs, key, value);
  };
  const OpcjeData& w = read ? *read : d;
  put("proforma_numer", d.proformaNumer, w.proformaNumer);
  put("zlecenia_numer", d.zleceniaNumer, w.zleceniaNumer);
  put("zestawienia_numer", d.zestawieniaNumer, w.zestawieniaNumer);
  put("zamowienia_numer", d.zamowieniaNumer, w.zamowieniaNumer);
  put("zlecenia_zerowanie", d.zleceniaZerowanie, w.zleceniaZerowanie);
  // The period is kept while the switch is off.
  if (d.zleceniaZerowanie == QLatin1String("1"))
    put("zlecenia_zerowanie_okres", d.zleceniaZerowanieOkres, w.zleceniaZerowanieOkres);
  put("zlecenia_format", d.zleceniaFormat, w.zleceniaFormat);
  put("faktury_add", d.fakturyAdd, w.fakturyAdd);
  put("magazyn_ceny", d.magazynCeny, w.magazynCeny);
  put("faktury_autochanges", d.fakturyAutochanges, w.fakturyAutochanges);
  put("faktury_opentab", d.fakturyOpentab, w.fakturyOpentab);
  put("waluta_calc", d.walutaCalc, w.walutaCalc);
  Step(QStringLiteral("options"));
  // The keys the cache holds; the cache takes them after the commit. The
  // mode is a change only when it is another number than the one read.
  put("faktury_wedlug", QString::number(r.sumowanie), w.fakturyWedlug,
      StoredSumowanie(w.fakturyWedlug) != r.sumowanie);
  put("faktury_rejestr_bezwplat", d.rejestrBezwplat, w.rejestrBezwplat);
  for (int i = 0; i < 3; ++i)
    put(blocktext::kFakAddKeys[i], d.fakAddTexts[size_t(i)], w.fakAddTexts[size_t(i)]);
  rs->Close();
  Step(QStringLiteral("cached options"));
}

void WriteFakturyOpcje(db::Database& db, const OpcjeData& d) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("faktury_opcje"));
  if (rs->Eof()) return;
  const OpcjeData* read = d.odczyt.get();
  // Each column is checked before its row is edited, against the text it was read as.
  auto changed = [&](const char* column, bool differs, const QString& was) {
    if (!read) return true;
    if (!differs) return false;
    SameAsRead(Text(*rs, QString::fromLatin1(column)) == was);
    return true;
  };
  const bool numer =
      changed("numer", read && d.fakturyNumer != read->fakturyNumer, read ? read->fakturyNumer : QString());
  const bool korekta = changed("korekta_numer", read && d.korektaNumer != read->korektaNumer,
                               read ? read->korektaNumer : QString());
  bool zerowanie = !read || d.fakturyZerowanie != read->fakturyZerowanie;
  if (read && zerowanie) SameAsRead(Flag(*rs, "zerowanie") == read->fakturyZerowanie);
  // The period was read only while the switch was on.
  bool okres = d.fakturyZerowanie &&
               (!read || !read->fakturyZerowanie || d.fakturyZerowanieOkres != read->fakturyZerowanieOkres);
  if (read && okres && read->fakturyZerowanie)
    SameAsRead(Text(*rs, "zerowanie_okres") == read->fakturyZerowanieOkres);
  if (!numer && !korekta && !zerowanie && !okres) return;
  rs->Edit();
  if (numer) rs->SetField("numer", numbering::CounterFromText(d.fakturyNumer, 0));
  if (korekta) rs->SetField("korekta_numer", numbering::CounterFromText(d.korektaNumer, 0));
  if (zerowanie) rs->SetField("zerowanie", d.fakturyZerowanie);
  if (okres) rs->SetField("zerowanie_okres", d.fakturyZerowanieOkres);
  rs->Update();
}

void WriteMagazyn(db::Database& db, const OpcjeData& d) {
  const OpcjeData* read = d.odczyt.get();
  for (int kind = 0; kind <= 4; ++kind) {
    const std::optional<QString>& numer = d.magazynNr[size_t(kind)];
    if (!numer) continue;
    if (read) {
      const std::optional<QString>& was = read->magazynNr[size_t(kind)];
      if (was && *was == *numer) continue;
      SameAsRead(was && NzStr(db.Scalar(QStringLiteral("SELECT numer FROM magazyn_dokumenty_numery WHERE "
                                                       "rodzaj = ? ORDER BY rowid LIMIT 1"),
                                        {kind})) == *was);
    }
    // Existing rows only: a kind without one gets none, and the date of
    // the last document stays.
    db.Execute(QStringLiteral("UPDATE magazyn_dokumenty_numery SET numer = ? WHERE rowid = "
                              "(SELECT MIN(rowid) FROM magazyn_dokumenty_numery WHERE rodzaj = ?)"),
               {*numer, kind});
  }
  Step(QStringLiteral("magazyn_dokumenty_numery"));
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("magazyn_opcje"));
  if (rs->Eof()) return;
  const bool zerowanie = !read || d.magazynZerowanie != read->magazynZerowanie;
  if (read && zerowanie) SameAsRead(Flag(*rs, "zerowanie") == read->magazynZerowanie);
  const bool okres = d.magazynZerowanie && (!read || !read->magazynZerowanie ||
                                            d.magazynZerowanieOkres != read->magazynZerowanieOkres);
  if (read && okres && read->magazynZerowanie)
    SameAsRead(Text(*rs, "zerowanie_okres") == read->magazynZerowanieOkres);
  const bool forma = !read || d.magazynForma != read->magazynForma;
  if (read && forma) SameAsRead(Text(*rs, "forma_numeru") == read->magazynForma);
  if (!zerowanie && !okres && !forma) return;
  rs->Edit();
  if (zerowanie) rs->SetField("zerowanie", d.magazynZerowanie);
  if (okres) rs->SetField("zerowanie_okres", d.magazynZerowanieOkres);
  if (forma) rs->SetField("forma_numeru", d.magazynForma);
  rs->Update();
}

// The accounts: by row against what was read, or, for data built by hand,
// the whole list in place of the stored one.
// Returns the rows of the accounts added.
QVector<qint64> WriteKonta(db::Database& db, const OpcjeData& d) {
  if (!d.odczyt) {
    firma::ZapiszKonta(db, d.konta);
    return {};
  }
  return firma::ZapiszZmianyKont(db, d.znacznik, d.odczyt->konta, d.konta);
}

const char* const kStaleTables[3] = {"opcje_jm", "opcje_vat", "opcje_sposob"};
const char* const kStalePrefixes[3] = {"JM=", "VT=", "SP="};

// The id a key carries after its three-character prefix ("AL=12" gives 12).
qint64 KeyId(const QString& key) { return key.mid(3).toLongLong(); }

// A list the dialog edits by item (the item's key tells it), saved by row:
// the relabelled and removed items checked against the mark.
void WriteStala(db::Database& db, const recordmark::Mark& mark, int group, const StalaLista& lista) {
  const QString table = QString::fromLatin1(kStaleTables[group]);
  QList<rowset::Row> read;
  QList<rowset::Row> now;
  for (const Pozycja& p : lista.items) {
    if (p.key.startsWith(QLatin1String("NW"))) {
      now.append({0, {p.nazwa}});
    } else {
      const qint64 id = KeyId(p.key);
      const bool relabelled = p.key.startsWith(QLatin1String("AL="));
      read.append({id, {relabelled ? QVariant() : QVariant(p.nazwa)}});
      now.append({id, {p.nazwa}});
    }
  }
  for (qint64 id : lista.deleted) read.append(rowset::Row{id, {}});
  rowset::Save(db, mark, {table, {QStringLiteral("nazwa")}}, read, now);
  if (group != kStawkiVat) return;
  // The rate "zw." is always offered; its name is compared exactly, so
  // "ZW." does not stand for it.
  bool found = false;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_vat ORDER BY rowid"));
  for (; !rs->Eof() && !found; rs->MoveNext()) found = NzStr(rs->Field(0)) == QLatin1String("zw.");
  rs->Close();
  if (!found) db.Execute(QStringLiteral("INSERT INTO opcje_vat (nazwa) VALUES (?)"), {QStringLiteral("zw.")});
}

// The persons by row against what was read; without it every stored one is
// written as a change.
void WriteOsoby(db::Database& db, const OpcjeData& d) {
  QList<rowset::Row> read;
  QList<rowset::Row> now;
  if (d.odczyt)
    for (const Osoba& o : d.odczyt->osoby) read.append({o.id, {o.nazwisko}});
  for (const Osoba& o : d.osoby) {
    now.append({o.id, {o.nazwisko}});
    if (!d.odczyt && o.id != 0) read.append(rowset::Row{o.id, {}});
  }
  for (qint64 id : d.deletedOsoby)
    if (!d.odczyt) read.append(rowset::Row{id, {}});
  rowset::Save(db, d.znacznik, {QStringLiteral("osoby_wyst"), {QStringLiteral("nazwisko")}}, read, now);
}

void WriteSzablony(db::Database& db, const OpcjeData& d) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("szablony_drukow"));
  // The dialog never adds the row.
  if (rs->Eof()) return;
  const OpcjeData* read = d.odczyt.get();
  std::array<bool, 8> changed{};
  bool any = false;
  for (size_t i = 0; i < d.szablony.size(); ++i) {
    changed[i] = !read || d.szablony[i] != read->szablony[i];
    if (read && changed[i])
      SameAsRead(Text(*rs, QString::fromLatin1(SzablonyKolumny()[i])) == read->szablony[i]);
    any = any || changed[i];
  }
  if (!any) return;
  rs->Edit();
  for (size_t i = 0; i < d.szablony.size(); ++i)
    if (changed[i]) rs->SetField(QString::fromLatin1(SzablonyKolumny()[i]), d.szablony[i]);
  rs->Update();
}

// Two values of one cell alike: a Yes/No the page set as a bool and the
// number the file holds for it count as the same.
bool SameCell(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
    return (a.isNull() || !a.isValid()) == (b.isNull() || !b.isValid());
  if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
    return (a.toLongLong() != 0) == (b.toLongLong() != 0);
  return a == b || a.toString() == b.toString();
}

// A list column is known by its list and its name (the lists write their
// widths by them too); its rowid only tells which stored row it was read
// from, should a firm's file hold one name twice in a list.
struct ColumnKey {
  qint64 idcat = 0;
  QString nazwa;
};

ColumnKey KeyOf(const TableCopy& copy, const QVariantList& row) {
  return {row.value(copy.Pos(QStringLiteral("idcat"))).toLongLong(),
          row.value(copy.Pos(QStringLiteral("nazwa"))).toString()};
}

// The stored row of a column now: the one read from when it still holds the
// column, else the only row of that list and name; 0 when there is none.
qint64 StoredColumnRow(db::Database& db, const ColumnKey& key, qint64 readRowid) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT rowid AS kv_row FROM opcje_kolumny WHERE idcat = ? AND nazwa = ? ORDER BY rowid"),
      {key.idcat, key.nazwa});
  QVector<qint64> rows;
  for (; !rs->Eof(); rs->MoveNext()) rows.append(rs->Field(0).toLongLong());
  if (rows.contains(readRowid)) return readRowid;
  return rows.size() == 1 ? rows.first() : 0;
}

// Columns of one list that share an index are shown in the order of their
// rows: where the page shows them in another order, they are written again
// in its order, each with the values stored now (another instance's widths
// stay).
void KeepShownOrder(db::Database& db, qint64 idcat, const QList<ColumnKey>& shown) {
  struct Stored {
    qint64 rowid;
    qint64 index;
    qsizetype shownAt;
  };
  std::vector<Stored> rows;
  {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT rowid AS kv_row, [index], nazwa FROM "
                                        "opcje_kolumny WHERE idcat = ? ORDER BY [index], rowid"),
                         {idcat});
    for (; !rs->Eof(); rs->MoveNext()) {
      qsizetype at = shown.size() + qsizetype(rows.size());
      const QString nazwa = rs->Field(2).toString();
      for (qsizetype i = 0; i < shown.size(); ++i)
        if (db::CompareText(shown[i].nazwa, nazwa) == 0) {
          at = i;
          break;
        }
      rows.push_back({rs->Field(0).toLongLong(), rs->Field(1).toLongLong(), at});
    }
  }
  for (size_t from = 0; from < rows.size();) {
    size_t to = from;
    while (to < rows.size() && rows[to].index == rows[from].index) ++to;
    std::vector<Stored> group(rows.begin() + qsizetype(from), rows.begin() + qsizetype(to));
    std::stable_sort(group.begin(), group.end(),
                     [](const Stored& a, const Stored& b) { return a.shownAt < b.shownAt; });
    bool inOrder = true;
    for (size_t i = 0; i < group.size(); ++i) inOrder = inOrder && group[i].rowid == rows[from + i].rowid;
    if (!inOrder) {
      // New rows come after every stored one, so the group's rows written
      // again in the page's order are read back in it.
      for (const Stored& row : group) {
        db.Execute(QStringLiteral("INSERT INTO opcje_kolumny SELECT * FROM opcje_kolumny WHERE rowid = ?"),
                   {row.rowid});
        db.Execute(QStringLiteral("DELETE FROM opcje_kolumny WHERE rowid = ?"), {row.rowid});
      }
    }
    from = to;
  }
}

// The list columns by their identity against what was read: only the cells
// the page changed are written, each refused when another instance (or a
// list of this one, which keeps its widths there) wrote that cell of that
// column since, or removed the column; a width changed meanwhile in a column
// the page did not change stays, and so does every column the page left as
// it was read. False when the copy cannot be matched with what was read
// (then the caller rewrites it).
bool WriteKolumnyZmiany(db::Database& db, const OpcjeData& d) {
  const TableCopy& now = d.kolumny;
  const TableCopy* read = d.odczyt ? &d.odczyt->kolumny : nullptr;
  if (!read || read->fields != now.fields || read->rows.size() != now.rows.size() ||
      now.rowids.size() != now.rows.size() || read->rowids.size() != read->rows.size() ||
      now.Pos(QStringLiteral("idcat")) < 0 || now.Pos(QStringLiteral("nazwa")) < 0)
    return false;
  QHash<qint64, qsizetype> readAt;
  for (qsizetype i = 0; i < read->rowids.size(); ++i) readAt.insert(read->rowids[i], i);
  const int index = now.Pos(QStringLiteral("index"));
  QHash<qint64, QList<ColumnKey>> moved;  // the lists whose order the page changed, as it shows them
  for (qsizetype i = 0; i < now.rows.size(); ++i) {
    if (!readAt.contains(now.rowids[i])) return false;
    const QVariantList& row = now.rows[i];
    const QVariantList& was = read->rows[readAt.value(now.rowids[i])];
    const ColumnKey key = KeyOf(now, row);
    const ColumnKey wasKey = KeyOf(*read, was);
    if (key.idcat != wasKey.idcat || db::CompareText(key.nazwa, wasKey.nazwa) != 0) return false;
    QList<qsizetype> changed;
    for (qsizetype f = 0; f < now.fields.size(); ++f)
      if (!SameCell(row.value(f), was.value(f))) changed << f;
    if (changed.isEmpty()) continue;
    const qint64 rowid = StoredColumnRow(db, key, now.rowids[i]);
    SameAsRead(rowid != 0);
    QStringList cells;
    for (qsizetype f : changed) cells << QStringLiteral("\"%1\"").arg(now.fields[f]);
    db::RecordsetPtr stored = db.OpenRecordset(
        QStringLiteral("SELECT %1 FROM opcje_kolumny WHERE rowid = ?").arg(cells.join(u", ")), {rowid});
    QStringList sets;
    QVariantList values;
    for (qsizetype c = 0; c < changed.size(); ++c) {
      SameAsRead(SameCell(stored->Field(int(c)), was.value(changed[c])));
      sets << cells[c] + QStringLiteral(" = ?");
      values << row.value(changed[c]);
    }
    stored->Close();
    db.Execute(QStringLiteral("UPDATE opcje_kolumny SET %1 WHERE rowid = ?").arg(sets.join(u", ")),
               values << rowid);
    if (index >= 0 && changed.contains(index)) moved.insert(key.idcat, {});
  }
  for (qsizetype i = 0; i < now.rows.size(); ++i) {
    const ColumnKey key = KeyOf(now, now.rows[i]);
    auto list = moved.find(key.idcat);
    if (list != moved.end()) list->append(key);
  }
  for (auto list = moved.cbegin(); list != moved.cend(); ++list) KeepShownOrder(db, list.key(), list.value());
  return true;
}

void WriteKolumny(db::Database& db, const OpcjeData& d) {
  if (!WriteKolumnyZmiany(db, d)) {
    db.Execute(QStringLiteral("DELETE FROM opcje_kolumny"));
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("opcje_kolumny"));
    for (const QVariantList& row : d.kolumny.rows) {
      rs->AddNew();
      for (int i = 0; i < d.kolumny.fields.size() && i < row.size(); ++i)
        rs->SetField(d.kolumny.fields[i], row[i]);
      rs->Update();
    }
  }
  const int id = d.dzialy.Pos(QStringLiteral("id"));
  const int bigrow = d.dzialy.Pos(QStringLiteral("bigrow"));
  const int grids = d.dzialy.Pos(QStringLiteral("grids"));
  if (id < 0 || bigrow < 0 || grids < 0) return;
  // The departments' switches as read, by id: only those the page changed
  // are written, and not over another instance's change of them.
  QHash<qint64, const QVariantList*> read;
  if (d.odczyt && d.odczyt->dzialy.fields == d.dzialy.fields)
    for (const QVariantList& row : d.odczyt->dzialy.rows) read.insert(row.value(id).toLongLong(), &row);
  for (const QVariantList& row : d.dzialy.rows) {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT * FROM opcje_kolumny_dzialy WHERE id = ?"), {row.value(id)});
    if (rs->Eof()) continue;
    if (const QVariantList* was = read.value(row.value(id).toLongLong())) {
      const bool same =
          SameCell(row.value(bigrow), was->value(bigrow)) && SameCell(row.value(grids), was->value(grids));
      if (same) continue;
      SameAsRead(SameCell(rs->Field(QStringLiteral("bigrow")), was->value(bigrow)) &&
                 SameCell(rs->Field(QStringLiteral("grids")), was->value(grids)));
    }
    rs->Edit();
    rs->SetField(QStringLiteral("bigrow"), row.value(bigrow).toBool());
    rs->SetField(QStringLiteral("grids"), row.value(grids).toBool());
    rs->Update();
  }
}

// Every row of a query with the field names of its result. With `rowids`
// the query's first column is the row's rowid, kept apart.
TableCopy ReadCopy(db::Database& db, const QString& sql, bool rowids = false) {
  TableCopy copy;
  db::RecordsetPtr rs = db.OpenRecordset(sql);
  const int first = rowids ? 1 : 0;
  for (int i = first; i < rs->FieldCount(); ++i) copy.fields.append(rs->FieldName(i));
  for (; !rs->Eof(); rs->MoveNext()) {
    QVariantList row;
    for (int i = first; i < rs->FieldCount(); ++i) row.append(rs->Field(i));
    copy.rows.append(row);
    if (rowids) copy.rowids.append(rs->Field(0).toLongLong());
  }
  return copy;
}

}  // namespace

int TableCopy::Pos(const QString& field) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const std::array<const char*, 8>& SzablonyKolumny() {
  static const std::array<const char*, 8> names = {"faktury",     "rejestr_vat",     "lista_faktur",
                                                   "kontrahenci", "kontrahenci_one", "towar",
                                                   "kontakty",    "magazyn"};
  return names;
}

const std::array<const char*, 8>& SzablonyFoldery() {
  static const std::array<const char*, 8> names = {"faktury",    "rejestr_vat", "lista_faktur", "kontrahenci",
                                                   "kontrahent", "towar",       "kontakty",     "magazyn"};
  return names;
}

QString NewItemKey() {
  static qint64 next = 0;
  return QStringLiteral("NW") + QString::number(++next);
}

bool MoveColumn(TableCopy& kolumny, const QList<int>& departmentRows, int at, bool up) {
  const int other = up ? at - 1 : at + 1;
  if (at < 0 || at >= departmentRows.size() || other < 0 || other >= departmentRows.size()) return false;
  const int index = kolumny.Pos(QStringLiteral("index"));
  QVariantList& moved = kolumny.rows[departmentRows[at]];
  QVariantList& neighbour = kolumny.rows[departmentRows[other]];
  if (index >= 0) {
    moved[index] = moved[index].toLongLong() + (up ? -1 : 1);
    neighbour[index] = neighbour[index].toLongLong() + (up ? 1 : -1);
  }
  std::swap(moved, neighbour);
  // Each column keeps the row it was read from: the save finds it by it.
  if (kolumny.rowids.size() == kolumny.rows.size())
    kolumny.rowids.swapItemsAt(departmentRows[at], departmentRows[other]);
  return true;
}

FileError::FileError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

OpcjeData LoadOpcje(db::Database& db) {
  // Should the mark not be taken, the save compares values only.
  OpcjeData d(recordmark::Mark(recordmark::New{}));
  Try([&] { d.znacznik = recordmark::Take(db); });
  db::RecordsetPtr options;
  Try([&] {
    options = db.OpenRecordset(QStringLiteral("options"));
    options->SetIndex(QStringLiteral("nazwa"));
  });
  db::Recordset* opt = options.get();

  Try([&] {
    const FirmaDane firma = CzytajFirme(db);
    if (!firma.jest) return;
    auto tekst = [&](const char* kolumna) { return NzStr(firma.Pole(QString::fromLatin1(kolumna))); };
    auto flaga = [&](const char* kolumna) {
      const QVariant value = firma.Pole(QString::fromLatin1(kolumna));
      return !value.isNull() && value.isValid() && value.toLongLong() != 0;
    };
    d.firmaRow = true;
    d.firmaOdczyt = FirmaWartosci(firma);
    d.nazwa = tekst("nazwa_firmy");
    d.ul = tekst("ul");
    d.miejscowosc = tekst("miejscowosc");
    d.miejsceWystawiania = tekst("miejscowosc_wystawianie");
    d.kod = tekst("kod");
    d.tel = tekst("tel");
    d.fax = tekst("fax");
    d.kom = tekst("kom");
    d.nip = tekst("nip");
    d.regon = tekst("regon");
    d.email = tekst("email");
    d.www = tekst("www");
    d.fakturyNumerWzor = tekst("faktury_numer_wzor");
    d.passExist = flaga("pass_exist");
    d.passStored = d.passExist && !tekst("pass").isEmpty();
    d.kursyAuto = flaga("kursy_auto");
    d.dokladnosc = flaga("dokladnosc");
    d.doklFak = flaga("dokl_fak");
    d.pieczatka = flaga("pieczatka");
    d.logo = tekst("logo");
    d.logoOn = !d.logo.isEmpty();
    d.wyglad = tekst("wyglad");
  });
  d.fakturyWedlug = CachedOption(opt, QStringLiteral("faktury_wedlug"));
  d.rejestrBezwplat = CachedOption(opt, QStringLiteral("faktury_rejestr_bezwplat"));
  for (int i = 0; i < 3; ++i)
    d.fakAddTexts[size_t(i)] = CachedOption(opt, QString::fromLatin1(blocktext::kFakAddKeys[i]));

  d.warunki = ReadZleceniaWarunki();

  if (opt) {
    auto get = [opt](const char* name) { return NzStr(GetOptionValue(QString::fromLatin1(name), opt)); };
    d.proformaNumer = get("proforma_numer");
    d.zleceniaNumer = get("zlecenia_numer");
    d.zestawieniaNumer = get("zestawienia_numer");
    d.zamowieniaNumer = get("zamowienia_numer");
    d.zleceniaZerowanie = get("zlecenia_zerowanie");
    d.fakturyAdd = get("faktury_add");
    d.magazynCeny = get("magazyn_ceny");
    d.zleceniaZerowanieOkres = get("zlecenia_zerowanie_okres");
    d.zleceniaFormat = get("zlecenia_format");
    d.fakturyOpentab = get("faktury_opentab");
    d.fakturyAutochanges = get("faktury_autochanges");
    d.walutaCalc = get("waluta_calc");
  }

  Try([&] {
    for (int kind = 0; kind <= 4; ++kind) {
      db::RecordsetPtr rs = db.OpenRecordset(
          QStringLiteral(
              "SELECT numer FROM magazyn_dokumenty_numery WHERE rodzaj = ? ORDER BY rowid LIMIT 1"),
          {kind});
      if (!rs->Eof()) d.magazynNr[size_t(kind)] = NzStr(rs->Field(0));
    }
  });
  Try([&] {
    db::RecordsetPtr rs = FirstRow(db, QStringLiteral("magazyn_opcje"));
    if (!rs) return;
    d.magazynOpcjeRow = true;
    d.magazynZerowanie = Flag(*rs, "zerowanie");
    if (d.magazynZerowanie) d.magazynZerowanieOkres = Text(*rs, "zerowanie_okres");
    d.magazynForma = Text(*rs, "forma_numeru");
  });
  Try([&] {
    db::RecordsetPtr rs = FirstRow(db, QStringLiteral("faktury_opcje"));
    if (!rs) return;
    d.fakturyOpcjeRow = true;
    d.fakturyNumer = Text(*rs, "numer");
    d.korektaNumer = Text(*rs, "korekta_numer");
    d.fakturyZerowanie = Flag(*rs, "zerowanie");
    if (d.fakturyZerowanie) d.fakturyZerowanieOkres = Text(*rs, "zerowanie_okres");
  });
  // Compared against the dialog's own mark, taken before any value was read.
  Try([&] { d.konta = firma::CzytajKonta(db).konta; });
  for (int g = 0; g < 3; ++g) {
    Try([&] {
      db::RecordsetPtr rs =
          db.OpenRecordset(QStringLiteral("SELECT id, nazwa FROM ") + QString::fromLatin1(kStaleTables[g]) +
                           QStringLiteral(" ORDER BY nazwa, rowid"));
      for (; !rs->Eof(); rs->MoveNext())
        d.stale[size_t(g)].items.append(
            {QString::fromLatin1(kStalePrefixes[g]) + NzStr(rs->Field(0)), NzStr(rs->Field(1))});
      // The rates by their value, not as texts ("5" before "23").
      if (g == kStawkiVat) SortujStawki(d.stale[size_t(g)].items);
    });
  }
  Try([&] {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT id, nazwisko FROM osoby_wyst ORDER BY rowid"));
    for (; !rs->Eof(); rs->MoveNext()) d.osoby.append({rs->Field(0).toLongLong(), NzStr(rs->Field(1))});
  });
  Try([&] {
    db::RecordsetPtr rs = FirstRow(db, QStringLiteral("szablony_drukow"));
    if (!rs) return;
    d.szablonyRow = true;
    for (size_t i = 0; i < d.szablony.size(); ++i) d.szablony[i] = Text(*rs, SzablonyKolumny()[i]);
  });
  Try([&] {
    d.dzialy = ReadCopy(db, QStringLiteral("SELECT * FROM opcje_kolumny_dzialy ORDER BY nazwa, rowid"));
  });
  Try([&] {
    d.kolumny = ReadCopy(
        db, QStringLiteral("SELECT rowid AS kv_row, * FROM opcje_kolumny ORDER BY idcat, [index], rowid"),
        true);
  });
  if (!d.konta.isEmpty()) d.bank = d.konta.first().bank;
  d.odczyt = std::make_shared<const OpcjeData>(d);
  return d;
}

QString ValidateOpcje(const OpcjeData& data, bool passwordRequired, const QString& password1,
                      const QString& password2) {
  if (data.nazwa.isEmpty()) return QStringLiteral("Nie została podana nazwa firmy!");
  if (data.miejsceWystawiania.isEmpty()) return QStringLiteral("Proszę podać miejscowość wystawiania!");
  if (passwordRequired && password1.isEmpty())
    return QStringLiteral("Hasło musi składać się z co najmniej jednego znaku!");
  if (passwordRequired && password1 != password2) return QStringLiteral("Podane hasła nie są takie same!");
  if (data.logoOn && data.logo.isEmpty()) return QStringLiteral("Ścieżka do logo firmy niepoprawna!");
  if (data.logoOn && data.logo.size() > 255)
    return QStringLiteral("Tekst w polu „Ścieżka pliku graficznego:” jest za długi (najwyżej 255 znaków).");
  return QString();
}

int StoredSumowanie(const QString& fakturyWedlug) {
  const stored::Number read = stored::FromText(fakturyWedlug, stored::Kind::None);
  const double value = read.Summed();
  if (!read.InBound() || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return 0;
  return int(vb::RoundHalfEven(value));
}

int SumowanieIndex(const QString& fakturyWedlug) {
  bool ok = false;
  const int mode = fakturyWedlug.trimmed().toInt(&ok);
  return ok && mode >= 0 && mode <= 2 ? mode : 0;
}

QString RecalcQuestion() {
  return QStringLiteral(
      "Zmiana systemu sumowania powoduje, że sumy faktur są nieco inne. Czy chcesz przekonwertować "
      "wszystkie faktury na ten system?\r\nZalecane jest zrobienie kopii zapasowej przed tą operacją.");
}

void SaveOpcje(db::Database& db, const OpcjeData& data, const SaveRequest& request) {
  const QString warunkiPath = platform::UserFile(kWarunki);
  const QByteArray warunkiBytes = platform::EncodeCp1250(data.warunki);
  // The conditions file is saved as a record is: written only when the
  // dialog's text is not the one it read, and then only when the file still
  // holds the text read (another instance's newer text refuses the save).
  const bool warunkiZmienione = !data.odczyt || data.warunki != data.odczyt->warunki;
  const bool warunkiKept = !warunkiZmienione || HoldsAlready(warunkiPath, warunkiBytes);
  platform::StagedFile warunki;
  {
    db::Transaction transaction(db);
    if (request.recalc) RecalcAllInvoices(db, request.sumowanie);
    Step(QStringLiteral("recalc"));
    if (data.firmaRow) WriteCompanyRow(db, data, request);
    Step(TabelaDanychFirmy());
    if (warunkiZmienione && data.odczyt) SameAsRead(ReadZleceniaWarunki() == data.odczyt->warunki);
    if (!warunkiKept) {
      StageWarunki(warunkiPath, warunkiBytes, warunki);
      // The commit names its staged file: a kill before the rename below
      // leaves it for the next login to put in place.
      NoteStagedFile(db, kWarunki, warunki.StagedName());
    }
    Step(QStringLiteral("warunki"));
    WriteOptions(db, data, request);
    WriteFakturyOpcje(db, data);
    Step(QStringLiteral("faktury_opcje"));
    WriteMagazyn(db, data);
    Step(QStringLiteral("magazyn_opcje"));
    for (int g : {int(kStawkiVat), int(kSposoby), int(kJednostki)})
      WriteStala(db, data.znacznik, g, data.stale[size_t(g)]);
    Step(QStringLiteral("stale"));
    WriteOsoby(db, data);
    Step(QStringLiteral("osoby_wyst"));
    QVector<qint64> dodane;
    if (request.accountsChanged) dodane = WriteKonta(db, data);
    Step(QStringLiteral("firma_konta"));
    WriteSzablony(db, data);
    Step(QStringLiteral("szablony_drukow"));
    if (request.columnsChanged) WriteKolumny(db, data);
    Step(QStringLiteral("opcje_kolumny"));
    transaction.Commit();
    if (data.odczyt) {
      // What is stored now is what a next save compares with.
      auto stored = std::make_shared<OpcjeData>(data);
      stored->odczyt.reset();
      stored->fakturyWedlug = QString::number(request.sumowanie);
      // A period is not written while its switch is off.
      if (data.zleceniaZerowanie != QLatin1String("1"))
        stored->zleceniaZerowanieOkres = data.odczyt->zleceniaZerowanieOkres;
      if (request.accountsChanged) {
        qsizetype next = 0;
        for (Konto& konto : stored->konta)
          if (konto.rowid == 0 && next < dodane.size()) konto.rowid = dodane[next++];
      } else {
        stored->konta = data.odczyt->konta;
      }
      data.odczyt = stored;
    }
  }
  if (data.firmaRow) {
    try {
      const FirmaDane stored = CzytajFirme(db);
      if (stored.jest) data.firmaOdczyt = FirmaWartosci(stored);
    } catch (const db::Error&) {
      // Stored already; a next save of the same data is then refused.
    }
  }
  Step(QStringLiteral("commit"));
  // Only the rename is left between the commit and the file.
  if (QString cause; !warunkiKept && !warunki.Replace(&cause))
    throw FileError(NotSavedText(warunkiPath, cause));
  Step(QStringLiteral("rename"));
  if (warunkiKept) return;
  try {
    db::Transaction forget(db);
    ForgetStagedFile(db, kWarunki);
    forget.Commit();
  } catch (const db::Error&) {
    // The note of a file already in place: the next login removes it.
  }
}

void AfterCommit(const OpcjeData& data, const SaveRequest& request) {
  // Every option saved acts at once, also those written straight into the
  // table; should the table not read, the cache takes the five values it
  // keeps.
  if (AppOptions && !AppOptions->Reload()) {
    AppOptions->CacheOption(QStringLiteral("faktury_wedlug"), QString::number(request.sumowanie));
    AppOptions->CacheOption(QStringLiteral("faktury_rejestr_bezwplat"), data.rejestrBezwplat);
    for (int i = 0; i < 3; ++i)
      AppOptions->CacheOption(QString::fromLatin1(blocktext::kFakAddKeys[i]), data.fakAddTexts[size_t(i)]);
  }
  if (data.firmaRow) AmountFormat = data.dokladnosc ? QStringLiteral("0.000") : QStringLiteral("0.00");
}

void RecalcAllInvoices(db::Database& db, int mode) {
  struct Faktura {
    qint64 id;
    QVariant brutto;
    QVariant wplaty;
  };
  std::vector<Faktura> faktury;
  {
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT id, brutto, wplaty FROM faktury ORDER BY id"));
    for (; !rs->Eof(); rs->MoveNext())
      faktury.push_back({rs->Field(0).toLongLong(), rs->Field(1), rs->Field(2)});
  }
  for (const Faktura& f : faktury) {
    cSumator sumator;
    sumator.SetRodzaj(mode);
    AddStoredLines(db, f.id, sumator);
    sumator.Sumuj();
    const double netto = sumator.RazemNetto();
    const double brutto = sumator.RazemBrutto();
    // Fully paid at two decimals, as the invoice save tells it: the paid
    // amount follows the new gross so that the invoice stays fully paid.
    const bool paid = !f.wplaty.isNull() && !f.brutto.isNull() &&
                      vb::R2(companydb::Read(f.wplaty, companydb::faktury::wplaty).Summed()) ==
                          vb::R2(companydb::Read(f.brutto, companydb::faktury::brutto).Summed());
    if (paid)
      db.Execute(QStringLiteral("UPDATE faktury SET netto = ?, brutto = ?, wplaty = ? WHERE id = ?"),
                 {netto, brutto, brutto, f.id});
    else
      db.Execute(QStringLiteral("UPDATE faktury SET netto = ?, brutto = ? WHERE id = ?"),
                 {netto, brutto, f.id});
  }
}

QString NumberPatternExample(const QString& pattern, const QString& numberText, const QDate& date) {
  if (vb::IsNumeric(numberText)) {
    constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    const qint64 number = numbering::CounterFromText(numberText, kNone);
    if (number != kNone) return numbering::GenerujNumer(pattern, number, date);
  }
  // A text that is no number takes the number's place as it is: the
  // placeholder stands aside while the pattern is expanded.
  const QString mark(QChar(0xE000));
  QString marked = pattern;
  marked.replace(QStringLiteral("[nr]"), mark);
  return numbering::GenerujNumer(marked, 0, date).replace(mark, numberText);
}

QStringList ReadyPatterns() {
  return {QStringLiteral("[nr]/[mm]/[rr]"),
          QStringLiteral("[nr]/[mm]/[rrrr]"),
          QStringLiteral("[nr]/[mmmm]/[rr]"),
          QStringLiteral("[nr]/[mmmm]/[rrrr]"),
          QStringLiteral("[nr]/[rr]"),
          QStringLiteral("[nr]/[rrrr]"),
          QStringLiteral("[nr]/Twój tekst/[rrrr]")};
}

QString ReadZleceniaWarunki() {
  const QString path = platform::ProgramFile(kWarunki);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return QString();
  bool ok = false;
  const QString text = platform::ReadCp1250File(path, &ok);
  return ok ? text : QString();
}

QString ZleceniaWarunkiUserPath() { return platform::SettingsFolder() + kWarunki; }

}  // namespace opcje
