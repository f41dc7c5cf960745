// Every declared number column of every table, planted in turn with what an
// older file may hold there ("12,30", "1 234,56", "23.99", "abc", "Inf",
// "NaN", 1e20, 9e999), seen by every page of the main window (each node of
// its folder tree chosen) and every printout that reads its table. The
// columns are the layer's own (every column of the firm's file its
// declaration hook knows), and which views are opened for a column comes
// from the tables each view read on the plain fixture (db::ReadTables), so a
// new table or a new page is swept without a change here. What a view shows
// is what it draws (its texts, painted on a recording device). A view may
// show no "Inf", "NaN", exponent or run of more than 20 digits, nor an error
// box; a text that spells a number shows exactly as that number stored as
// the column's form does; a value no number of the column's kind can be
// shows the mark wherever that number would show (each text that changes
// between two numbers planted), so a row and a total holding it both do.
// The columns are swept in shards of the sorted list, each its own case.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/modules_fixture.h"
#include "controls/kat.h"
#include "documents/kasa_data.h"
#include "documents/kasa_druk.h"
#include "documents/magazyn_druk.h"
#include "documents/zlecenia_docs.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/rejestr_vat_data.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/sectionpage.h"
#include "platform/db.h"
#include "platform/db_columnkinds.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "registers/dluznicy_fixture.h"
#include "reports/lists/lista_towaru_data.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "shared/changes.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

// A named namespace: the folder's other files, built with it, have
// file-local names of their own (Records, Fill, One).
namespace numbersweep {

// A declared number column as the layer knows it.
struct DeclaredColumn {
  QString table, column;
  stored::Column kind;
  QString Name() const { return table + QLatin1Char('.') + column; }
};

// Every column of the firm's file that the layer reads through a declaration.
QList<DeclaredColumn> DeclaredNumberColumns(db::Database& db) {
  QList<DeclaredColumn> found;
  if (!db::DeclaredNumberHook) return found;
  for (const QString& table : db.TableNames())
    for (const db::FieldDef& field : db.Fields(table))
      if (const std::optional<stored::Column> kind = db::DeclaredNumberHook(table, field.name))
        found << DeclaredColumn{table, field.name, *kind};
  std::sort(found.begin(), found.end(),
            [](const DeclaredColumn& a, const DeclaredColumn& b) { return a.Name() < b.Name(); });
  return found;
}

// One planted value: the SQL literal written and the value it stores.
struct Plant {
  const char* literal;
  QVariant value;
};

const std::vector<Plant>& Plants() {
  static const std::vector<Plant> plants{
      {"'12,30'", QStringLiteral("12,30")},
      {"'1 234,56'", QStringLiteral("1 234,56")},
      {"'23.99'", QStringLiteral("23.99")},
      {"'abc'", QStringLiteral("abc")},
      {"'Inf'", QStringLiteral("Inf")},
      {"'NaN'", QStringLiteral("NaN")},
      {"1e20", 1e20},
      {"9e999", std::numeric_limits<double>::infinity()},
  };
  return plants;
}

// What a view shows: its texts in the order drawn.
using Texts = QStringList;

// The texts as drawn, a time of day made one ("Raport utworzono o <godzina>"):
// a printout stamped a minute later is the same printout.
Texts Untimed(Texts texts) {
  static const QRegularExpression time(QStringLiteral("\\b[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?\\b"));
  for (QString& text : texts) text.replace(time, QStringLiteral("<godzina>"));
  return texts;
}

Texts DrawnTexts(const QPicture& picture) {
  Texts texts;
  for (const reporttest::DrawnText& t : reporttest::TextsOf(picture)) texts << t.text;
  return Untimed(texts);
}

Texts DrawnTexts(QWidget& widget) {
  reporttest::RecordingDevice device;
  {
    QPainter painter(&device);
    widget.render(&painter);
  }
  Texts texts;
  for (const reporttest::DrawnText& t : device.engine.texts) texts << t.text;
  return Untimed(texts);
}

Texts PrintedTexts(const std::vector<VBReport*>& reports) {
  Texts texts;
  ReportsList list;
  for (VBReport* r : reports) {
    PrepareReport(*r);
    list << r;
  }
  ReportPages pages;
  RenderReports(list, pages);
  for (const QPicture& page : pages) texts += DrawnTexts(page);
  return texts;
}

// The records the views show one of.
struct Records {
  dluznicyfixture::Firma firma;
  qint64 invoice = 0, towar = 0, document = 0, desk = 0, raport = 0, entry = 0, zestawienie = 0,
         zamowienie = 0, list = 0;
};

qint64 InsertRow(const QString& sql, const QVariantList& params = {}) {
  testsupport::ExecuteAsStored(*CurrentDatabase, sql, params);
  return CurrentDatabase->LastInsertId();
}

Records Fill() {
  db::Database& db = *CurrentDatabase;
  const QDate today = platform::Today();
  const QDateTime midnight(today, QTime(0, 0));
  Records r;
  r.firma = dluznicyfixture::Fill(db);
  r.invoice = fakturyfixture::Invoice(db, QStringLiteral("FV 1/2026"), 0, false, false, r.firma.alfa);
  db.Execute(QStringLiteral("UPDATE faktury SET data_wystawienia = ?, data_sprzedazy = ?, termin_zaplaty = ? "
                            "WHERE id = ?"),
             {midnight, midnight, QDateTime(today.addDays(-1), QTime(0, 0)), r.invoice});
  InsertRow(
      QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust) "
                     "VALUES (?, 'Kabel', 'K1', 'szt.', '', 2, '12,30', '23', 0)"),
      {r.invoice});
  InsertRow(QStringLiteral("INSERT INTO faktury_wplaty (id_faktura, data, kwota) VALUES (?, ?, 1)"),
            {r.invoice, midnight});
  const qint64 ogolny =
      db.Scalar(QStringLiteral("SELECT MIN(id) FROM kategorie_towar WHERE rodzaj = 1")).toLongLong();
  r.towar = InsertRow(QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat, rodzaj, kat, brutto, stan, "
                                     "marza) VALUES ('Śruba', 'S1', 'szt.', '23', 1, ?, 2.46, 5, 10)"),
                      {ogolny});
  InsertRow(QStringLiteral("INSERT INTO towar_rabaty (id_towar, procent) VALUES (?, 5)"), {r.towar});
  r.document =
      InsertRow(QStringLiteral("INSERT INTO magazyn_dokumenty (rodzaj, numer, id_kontrahent, nazwa, "
                               "data, waluta_kurs) VALUES (1, 'PZ 1/2026', ?, 'Alfa Sp. z o.o.', ?, 1)"),
                {r.firma.alfa, midnight});
  InsertRow(QStringLiteral("INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, indeks, jm, ilosc, id_towar, "
                           "brutto, vat) VALUES (?, 'Śruba', 'S1', 'szt.', 3, ?, 2.46, '23')"),
            {r.document, QString::number(r.towar)});
  kasa::KasaInput desk;
  desk.nazwa = QStringLiteral("Kasa główna");
  desk.date_start = QDateTime(today.addDays(-30), QTime(0, 0));
  r.desk = kasa::ZapiszKase(db, -1, desk, today);
  kasa::UstawBiezacaKase(db, r.desk);
  kasa::RaportInput raport;
  raport.nazwa = QStringLiteral("Raport 1");
  raport.numer = QStringLiteral("1");
  raport.stan_start = 100;
  raport.date_start = today.addDays(-30);
  r.raport = kasa::ZapiszRaport(db, -1, r.desk, raport, today);
  kasa::UstawBiezacyRaport(db, r.raport);
  r.entry = InsertRow(QStringLiteral("INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, data, "
                                     "k_nazwa, razem, saldo, item_0, item_0_val, waluta_kurs) VALUES (?, 0, "
                                     "'KP 1', 1, ?, 'Alfa Sp. z o.o.', 10, 110, 'Wpłata', 10, 1)"),
                      {r.raport, midnight});
  r.zestawienie =
      InsertRow(QStringLiteral("INSERT INTO zestawienia (data, numer, nazwa, godziny, godziny_is, "
                               "godziny_cena) VALUES (?, 'Z/1', 'Alfa Sp. z o.o.', 2, -1, '50,00')"),
                {midnight});
  InsertRow(QStringLiteral("INSERT INTO zestawienia_pola (id_zestawienie, nazwa, ilosc, brutto) VALUES (?, "
                           "'Śruba', 3, '2,46')"),
            {r.zestawienie});
  r.zamowienie = InsertRow(QStringLiteral("INSERT INTO zamowienia (data, numer, nazwa) VALUES (?, 'ZAM/1', "
                                          "'Alfa Sp. z o.o.')"),
                           {midnight});
  InsertRow(QStringLiteral("INSERT INTO zamowienia_pola (id_parent, nazwa, ilosc, brutto) VALUES (?, "
                           "'Śruba', 3, '2,46')"),
            {r.zamowienie});
  r.list =
      InsertRow(QStringLiteral("INSERT INTO listy (numer, uwagi, wyslano, ilosc) VALUES ('P/1', '', ?, 1)"),
                {midnight});
  InsertRow(
      QStringLiteral("INSERT INTO listy_item (idcat, \"index\", kind, kind_text, waga, numer, oplata, "
                     "pobranie, k_nazwa) VALUES (?, 1, 0, 'polecony', 20, 'RR1PL', 3.9, 0, 'Jan Kowalski')"),
      {r.list});
  return r;
}

// A printout as the user asks for it, from the records.
struct Printout {
  const char* name;
  std::function<std::vector<std::unique_ptr<VBReport>>(const Records&)> build;
};

std::vector<std::unique_ptr<VBReport>> One(std::unique_ptr<VBReport> report) {
  std::vector<std::unique_ptr<VBReport>> reports;
  if (report) reports.push_back(std::move(report));
  return reports;
}

// The printouts that print stored numbers. The page commands reach them
// through the print window; each is built here as that command builds it.
const Printout kPrintouts[] = {
    {"RejestrVat",
     [](const Records&) {
       const QDate d = platform::Today();
       return One(RaportRejestrVat(0, d.month(), d.year()));
     }},
    {"ListaFaktur",
     [](const Records&) {
       const QDate d = platform::Today();
       return One(RaportListaFaktur(0, QDate(d.year(), d.month(), 1), d, QString()));
     }},
    {"FakturyHistoria",
     [](const Records&) {
       const QDate d = platform::Today();
       return One(RaportFakturyHistoria(0, QDate(d.year(), 1, 1), d, QString(), QString(), false));
     }},
    {"Dluznicy", [](const Records&) { return One(RaportDluznicy(0, 0)); }},
    {"Faktura",
     [](const Records& r) {
       std::optional<OwnedReports> reports =
           BuildFakturaReports(QString::number(r.invoice), 1, 0, 0, invoicetest::DefaultTemplate());
       return reports ? std::move(*reports) : std::vector<std::unique_ptr<VBReport>>{};
     }},
    {"Towar", [](const Records&) { return One(RaportTowar(TowarOpcje{})); }},
    {"Magazyn", [](const Records&) { return One(RaportMagazyn(TowarOpcje{})); }},
    {"DokumentMagazynowy", [](const Records& r) { return One(DrukujDokumentMagazynowy(r.document, false)); }},
    {"DokumentKasowy", [](const Records& r) { return One(DrukujDokumentKasowy(r.entry, false)); }},
    {"RaportKasowy",
     [](const Records& r) { return One(DrukujRaportKasowy(r.raport, QString(), {}, false)); }},
    {"Zestawienie", [](const Records& r) { return One(DrukujZestawienie(QString::number(r.zestawienie))); }},
    {"Zamowienie", [](const Records& r) { return One(DrukujZamowienie(QString::number(r.zamowienie))); }},
    {"PotwierdzenieNadania", [](const Records& r) { return One(RaportPotwierdzenieNadania(r.list)); }},
};

// One view: what it shows when opened.
struct View {
  QString name;
  std::function<Texts()> open;
  QStringList reads;  // the tables it read on the plain fixture
};

const QString kMark = stored::OutOfBoundMark();

// A drawn text holding the mark: whole, cut to its column ("poza zak…"),
// or either of its words where a narrow column wraps it.
bool HoldsMark(const QString& text) {
  const QString t = text.trimmed();
  return t.contains(kMark) || t.contains(QStringLiteral("poza z")) || t == QStringLiteral("poza") ||
         t == QStringLiteral("zakresem") || t.startsWith(QStringLiteral("zakresem")) ||
         t.endsWith(QStringLiteral(" poza")) || t.endsWith(QStringLiteral("(poza"));
}

// A text cut to its column ("Raport 1 od 26.11.2026 (p…"), or a label whose
// value is left empty ("Słownie: " for an amount no words can spell): what
// it stood for shows whole elsewhere, or not at all.
bool CutOrEmptied(const QString& text) {
  return text.endsWith(QChar(0x2026)) || text.trimmed().endsWith(QLatin1Char(':'));
}

// The drawn texts that show a number as no formatter shows one.
QStringList RawNumbers(const Texts& texts) {
  static const QRegularExpression raw(
      QStringLiteral("\\b-?(Inf|inf|NaN|nan)\\b|[0-9][Ee][+-]?[0-9]|[0-9]{21}|E\\+"));
  QStringList found;
  for (const QString& text : texts)
    if (raw.match(text).hasMatch()) found << text;
  return found;
}

// Whether two views show the same texts, in whatever order.
bool Same(Texts a, Texts b) {
  a.sort();
  b.sort();
  return a == b;
}

// The texts of `a` less one of each text of `b`.
Texts Without(Texts a, const Texts& b) {
  for (const QString& text : b) a.removeOne(text);
  return a;
}

class StoredNumbersSweep : public modulesfixture::PanelWithModules<int> {
 public:
  static constexpr int kShards = 6;

  // The views: every page each node of its folder tree chosen (at most two
  // levels), then every printout; their reads recorded on the plain fixture.
  std::vector<View> Views(Panel& p, const Records& r) {
    std::vector<View> views;
    for (const SectionInfo& section : Sections()) {
      const QString key = section.key;
      const Page page = section.page;
      auto show = [&p, key, page]() -> SectionPage* {
        for (int i = 1; i <= p.MenuList->Count(); ++i) {
          if (p.MenuList->Item(i)->Key() != key) continue;
          p.MenuList->Item(i)->SetSelected(true);
          p.ShowSection(i);
          QCoreApplication::processEvents();
          break;
        }
        return p.PageShown(page) ? p.SectionPageOf(page) : nullptr;
      };
      auto openNode = [&p, show](const QString& node) -> Texts {
        SectionPage* shown = show();
        if (!shown) return {QStringLiteral("(not shown)")};
        ChangeNotice all;
        all.kinds = shown->Kinds();
        shown->Changed(p, all);
        if (!node.isEmpty())
          if (QTreeWidgetItem* item = p.KatMain->Nodes().Item(node)) {
            p.KatMain->SetSelectedItem(item);
            p.KatMain_NodeClick(item);
          }
        shown->WriteStatus(p);
        shown->WriteSidePane(p);
        QCoreApplication::processEvents();
        return DrawnTexts(p);
      };
      if (!show()) {
        views.push_back({key, [] { return Texts{QStringLiteral("(not shown)")}; }, {}});
        continue;
      }
      views.push_back({key, [openNode] { return openNode(QString()); }, {}});
      QStringList nodes;
      if (QTreeWidget* tree = p.KatMain->Kats)
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
          QTreeWidgetItem* top = tree->topLevelItem(i);
          nodes << KatNodes::Key(top);
          for (int j = 0; j < top->childCount(); ++j) nodes << KatNodes::Key(top->child(j));
        }
      for (const QString& node : nodes)
        if (!node.isEmpty())
          views.push_back({key + QLatin1Char('/') + node, [openNode, node] { return openNode(node); }, {}});
    }
    for (const Printout& printout : kPrintouts) {
      const Printout* at = &printout;
      views.push_back({QString::fromLatin1(printout.name),
                       [at, &r] {
                         std::vector<std::unique_ptr<VBReport>> reports = at->build(r);
                         if (reports.empty()) return Texts{QStringLiteral("(no printout)")};
                         std::vector<VBReport*> list;
                         for (auto& report : reports) list.push_back(report.get());
                         return PrintedTexts(list);
                       },
                       {}});
    }
    for (View& view : views) {
      db::ReadTables reads;
      view.open();
      view.reads = reads.Tables();
    }
    return views;
  }

  // What the view shows, and the faults of its opening (an error box, a
  // window nobody answered), named in `faults`.
  Texts Open(const View& view, const QString& what, QStringList* faults) {
    boxes_.Clear();
    printed_.clear();
    Texts texts = view.open();
    if (texts.isEmpty() || texts == Texts{QStringLiteral("(no printout)")})
      if (!printed_.isEmpty()) texts = printed_;
    // SWEEP_DUMP set prints every view's texts, for a person to read a fault by.
    if (qEnvironmentVariableIsSet("SWEEP_DUMP")) qInfo().noquote() << view.name << what << texts.join(u'|');
    for (const vb::MsgBoxCall& call : boxes_.Calls())
      *faults << QStringLiteral("%1, %2: error box \"%3\"").arg(view.name, what, call.prompt);
    if (!modal_.Unanswered().isEmpty())
      *faults << QStringLiteral("%1, %2: window %3").arg(view.name, what, modal_.Unanswered().join(u' '));
    for (const QString& text : texts)
      if (text.startsWith(QStringLiteral("(no")))
        *faults << QStringLiteral("%1, %2: %3").arg(view.name, what, text);
    const QStringList raw = RawNumbers(texts);
    if (!raw.isEmpty())
      *faults << QStringLiteral("%1, %2: shows %3").arg(view.name, what, raw.join(QStringLiteral(" | ")));
    return texts;
  }

  // The column's values on every row, set to `value` (bound, as the layer
  // writes a number) or to the literal.
  static void SetAll(const DeclaredColumn& c, const QVariant& value) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase, QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?").arg(c.table, c.column), {value});
  }
  static void SetAllLiteral(const DeclaredColumn& c, const char* literal) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral("UPDATE \"%1\" SET \"%2\" = %3").arg(c.table, c.column, QString::fromLatin1(literal)));
  }

  // The faults of the shard's columns.
  QStringList Sweep(int shard) {
    // A printout that hands itself to the print window is read there.
    modal_.Answer(
        QStringLiteral("Drukuj"),
        [this](QDialog& dialog) {
          const ReportsList& reports = static_cast<Drukuj&>(dialog).ReportsListRef();
          printed_ = PrintedTexts(std::vector<VBReport*>(reports.begin(), reports.end()));
        },
        true);
    Panel& p = PanelTest::Open();
    for (QTimer* timer : p.findChildren<QTimer*>()) timer->stop();
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(300, 0);
    const Records r = Fill();
    QStringList faults;
    const QList<DeclaredColumn> columns = DeclaredNumberColumns(*CurrentDatabase);
    // The firm's file declares number columns at the least in its invoices,
    // goods, cash desk, warehouse, orders and post book.
    EXPECT_GE(columns.size(), 40);
    std::vector<View> views = Views(p, r);
    for (int i = shard; i < columns.size(); i += kShards) {
      const DeclaredColumn& c = columns[i];
      const QString table = c.table;
      // A table the fixture leaves empty gets one row of its defaults.
      if (CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong() ==
          0) {
        try {
          testsupport::ExecuteAsStored(*CurrentDatabase,
                                       QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table));
        } catch (const db::Error& e) {
          faults << c.Name() + QStringLiteral(": no row to plant (") + e.Description() + QLatin1Char(')');
          continue;
        }
      }
      // What the rows held, put back after.
      QList<QPair<qint64, QVariant>> kept;
      {
        db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
            QStringLiteral("SELECT rowid, \"%1\" FROM \"%2\"").arg(c.column, table));
        for (; !rs->Eof(); rs->MoveNext()) kept.append({rs->StoredField(0).toLongLong(), rs->StoredField(1)});
      }
      // Two numbers no fixture value spells, whose texts tell where the
      // view shows the column.
      const bool whole = c.kind.kind == stored::Kind::Counter;
      const QVariant one = whole ? QVariant(17) : QVariant(17.41);
      const QVariant two = whole ? QVariant(29) : QVariant(29.83);
      for (const View& view : views) {
        if (!view.reads.contains(table)) continue;
        SetAll(c, stored::Declared(one, c.kind));
        const Texts byOne = Open(view, c.Name() + QStringLiteral(" = 17,41"), &faults);
        SetAll(c, stored::Declared(two, c.kind));
        const Texts byTwo = Open(view, c.Name() + QStringLiteral(" = 29,83"), &faults);
        // The texts that show the column's number (a view may draw its
        // texts in another order from one painting to the next).
        const Texts showing = Without(byOne, byTwo);
        Texts byNone, byUnit;
        if (c.kind.kind == stored::Kind::Rate) {
          SetAll(c, stored::Declared(0, c.kind));
          byNone = Open(view, c.Name() + QStringLiteral(" = 0"), &faults);
          SetAll(c, stored::Declared(1, c.kind));
          byUnit = Open(view, c.Name() + QStringLiteral(" = 1"), &faults);
        }
        for (const Plant& plant : Plants()) {
          const QString what = c.Name() + QStringLiteral(" = ") + QString::fromLatin1(plant.literal);
          try {
            SetAllLiteral(c, plant.literal);
          } catch (const db::Error&) {
            SetAll(c, plant.value.toString());  // refused as a number: as its text
          }
          const Texts planted = Open(view, what, &faults);
          const QVariant read = stored::Declared(plant.value, c.kind);
          if (!stored::IsUnusable(read)) {
            // The number it spells, shown as that number stored.
            SetAll(c, read);
            const Texts asNumber = Open(view, what + QStringLiteral(" (as the number)"), &faults);
            const Texts gained = Without(planted, asNumber);
            if (!gained.isEmpty())
              faults << QStringLiteral("%1, %2: shows \"%3\" where the number shows \"%4\"")
                            .arg(view.name, what, gained.join(u'|'), Without(asNumber, planted).join(u'|'));
            continue;
          }
          if (showing.isEmpty()) continue;
          // A rate or a discount no number is has its own reading: none
          // (no discount, no markup) or złoty's rate of 1.
          if (c.kind.kind == stored::Kind::Rate && (Same(planted, byNone) || Same(planted, byUnit))) continue;
          // Where the number showed, the mark; nothing else changed.
          const Texts gained = Without(planted, byOne);
          if (std::none_of(gained.begin(), gained.end(), HoldsMark) &&
              !std::all_of(gained.begin(), gained.end(), CutOrEmptied))
            faults << QStringLiteral("%1, %2: no mark where the number shows \"%3\"")
                          .arg(view.name, what, showing.join(u'|'));
          // A view whose rows stay as they were shows nothing else changed
          // (a total that leaves the value out shows); one that gains rows
          // (a debt that an unusable value keeps open) shows theirs.
          if (planted.size() == byOne.size())
            for (const QString& text : gained)
              if (!HoldsMark(text) && !CutOrEmptied(text))
                faults << QStringLiteral("%1, %2: shows \"%3\" where the number shows \"%4\"")
                              .arg(view.name, what, text, Without(byOne, planted).join(u'|'));
        }
      }
      for (const auto& [rowid, value] : kept)
        testsupport::ExecuteAsStored(
            *CurrentDatabase,
            QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE rowid = ?").arg(table, c.column),
            {value, rowid});
    }
    reporttest::ResetPrinterState();
    return faults;
  }

 private:
  vb::MsgBoxCapture boxes_;
  ModalCapture modal_;
  Texts printed_;
};

// Faults the sweep finds that are known and not mended yet, each with why:
// they are printed, not failed on, so that the rest stays swept. A fault
// is open when its view's name starts with `view` and it names `column`.
// None is open now; an entry reads {"towar", "towar.brutto", "why"}.
struct OpenFault {
  const char* view;
  const char* column;
  const char* why;
};
constexpr std::array<OpenFault, 0> kOpenFaults{};

bool IsOpen(const QString& fault) {
  for (const auto& open : kOpenFaults)
    if (fault.startsWith(QString::fromLatin1(open.view)) &&
        fault.contains(QStringLiteral(", ") + QString::fromLatin1(open.column)))
      return true;
  return false;
}

TEST_P(StoredNumbersSweep, EveryViewOfADeclaredNumberShowsItsNumberOrTheMark) {
  const QStringList faults = Sweep(GetParam());
  for (const QString& fault : faults) {
    if (IsOpen(fault))
      std::cout << "open: " << fault.toStdString() << '\n';
    else
      ADD_FAILURE() << fault.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(ShardsOfTheDeclaredColumns, StoredNumbersSweep,
                         ::testing::Range(0, StoredNumbersSweep::kShards));

}  // namespace numbersweep
