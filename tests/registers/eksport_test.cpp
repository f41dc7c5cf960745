// The XML export: the invoice queries by kind, period and contractors with
// their lines, the registers' attributes, and the dialog around them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <limits>

#include "controls/selectperiod.h"
#include "platform/msgbox.h"
#include "registers/eksport.h"
#include "registers/eksport_data.h"
#include "shared/files.h"
#include "shared/modal.h"
#include "support/storedrows.h"
#include "towar_fixture.h"

namespace {

// One element of the file: its name, attributes in order and children.
struct Elem {
  QString name;
  QList<QPair<QString, QString>> attributes;
  QList<Elem> children;
  QString Attr(const QString& n) const {
    for (const auto& a : attributes)
      if (a.first == n) return a.second;
    return QStringLiteral("<none>");
  }
  QStringList Names() const {
    QStringList list;
    // Names keep the order of the document, and comparing two QStringLists is ordered, so a test
    // on Names() fixes the column order as well as the set.
    for (const auto& a : attributes) list << a.first;
    return list;
  }
};

// The file read by Qt's own XML reader, which decodes by the declared
// encoding: the rows (Wiersz) of the root Doc.
QList<Elem> ReadRows(const QString& path) {
  QFile file(path);
  // EXPECT is used because gtest's ASSERT macros return without a value and so need a void
  // function. After a failed open the reading goes on with empty bytes and the later checks fail
  // too.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"))
      << bytes.left(60).toStdString();
  QXmlStreamReader reader(bytes);
  // The stack holds the elements still open, the root first. An element is complete only at its
  // end tag, when it is popped and copied into its parent. For Doc > Wiersz > Element, the Element
  // goes into Wiersz, Wiersz goes into Doc, and Doc, popped last, leaves the stack empty and hands
  // over its children as the rows.
  QList<Elem> stack;
  QList<Elem> rows;
  // atEnd() also turns true on a parse error, so a malformed file ends the loop as well. Only the
  // hasError() check after the loop tells the two apart; without it a broken file could pass for
  // one without rows.
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      Elem e;
      e.name = reader.name().toString();
      for (const auto& a : reader.attributes())
        e.attributes.append({a.name().toString(), a.value().toString()});
      stack.append(e);
    } else if (reader.isEndElement()) {
      Elem e = stack.takeLast();
      if (stack.isEmpty()) {
        EXPECT_EQ(e.name, "Doc");
        rows = e.children;
      } else {
        stack.last().children.append(e);
      }
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return rows;
}

// Gives each test one target file and the helpers to store an invoice, export a selection and read
// back its numbers. The tests write straight to CurrentDatabase, so the base fixture has to be set
// up first.
class EksportTest : public TowarFixture {
 protected:
  void SetUp() override {
    TowarFixture::SetUp();
    path_ = testsupport::TempDir() + QStringLiteral("/eksport.xml");
  }

  // Stores one invoice and returns its id, which the lines need in their kat column. The date
  // serves twice, as the issue date and as the payment term, and the flags are stored as -1 or 0.
  // The fixed name is full of Polish letters, so a wrong encoding shows up when the file is read
  // back.
  qint64 Faktura(const char* numer, int rodzaj, const char* data, qint64 kontrahent = 1,
                 bool proforma = false, bool szablon = false) {
    CurrentDatabase->Execute(
        QStringLiteral(
            "INSERT INTO faktury (numer, rodzaj, data_wystawienia, id_kontrahent, proforma, szablon, "
            "nazwisko, is_termin, termin_zaplaty) VALUES (?, ?, ?, ?, ?, ?, 'Zażółć gęślą jaźń', -1, ?)"),
        {QString::fromUtf8(numer), rodzaj, QString::fromUtf8(data), kontrahent, proforma ? -1 : 0,
         szablon ? -1 : 0, QString::fromUtf8(data)});
    return CurrentDatabase->LastInsertId();
  }

  // Runs the whole way from the query through the file and back, and returns the invoice numbers
  // in file order. It expects the success message on each call, so a selection that matches
  // nothing must still count as a successful export.
  QStringList Numbers(int kategoria, int rodzaj, const eksport::Okres& okres) {
    // The capture has to exist before the export runs, because the export reports its result in a
    // message box.
    vb::MsgBoxCapture boxes;
    eksport::Eksportuj(path_, eksport::BuildZapytanie(kategoria, rodzaj, okres));
    EXPECT_EQ(boxes.LastPrompt(), "Eksport przebiegł pomyślnie.");
    QStringList numbers;
    for (const Elem& row : ReadRows(path_)) numbers << row.Attr("numer");
    return numbers;
  }

  // One path for all exports of a test: each export replaces the one before, so its rows must be
  // read before the next call.
  QString path_;
};

TEST_F(EksportTest, TheDialogsDefaultsWriteThisMonthsSaleInvoicesWithTheirLines) {
  const qint64 fv = Faktura("FV 1/03", 0, "2025-03-10 00:00:00");
  // Each of the next four invoices differs from the first in what should keep it out: the month,
  // the proforma flag, the template flag and the purchase kind.
  Faktura("FV 1/02", 0, "2025-02-10 00:00:00");
  Faktura("PRO 1", 0, "2025-03-11 00:00:00", 1, true);
  Faktura("Szablon", 0, "2025-03-12 00:00:00", 1, false, true);
  Faktura("FZ 1", 1, "2025-03-13 00:00:00");
  // The prices are stored gross. The first line carries 23% VAT, the second "zw" instead of a
  // rate, which covers both ways to reach a net price.
  CurrentDatabase->Execute(
      "INSERT INTO faktury_pola (kat, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust) VALUES "
      "(?, 'Śruba', 'S1', 'szt.', '25.93', 2, '123', '23', 0), (?, 'Usługa', '', 'h', '', 1, '50', 'zw', 0)",
      {fv, fv});

  Eksport dialog(nullptr, QDate(2025, 3, 20));
  EXPECT_EQ(dialog.windowTitle(), "Eksport danych");
  EXPECT_EQ(dialog.DateCaption->text(), "marzec 2025, wszyscy kontrahenci");
  // The dialog is never shown here, so isVisible() would be false for its children in any case.
  // isHidden() tells whether the panel itself was hidden.
  EXPECT_FALSE(dialog.dane[0]->isHidden());
  ModalCapture modal;
  // The answer has to be queued before the click, since the click itself opens the file question
  // and waits for its result.
  modal.AnswerFile(path_);
  vb::MsgBoxCapture boxes;
  dialog.ButtonSave_Click();
  ASSERT_EQ(modal.FileQuestions().size(), 1);
  EXPECT_EQ(modal.FileQuestions()[0].kind, FileQuestion::Save);
  EXPECT_EQ(modal.FileQuestions()[0].title, "Zapisz");
  EXPECT_EQ(modal.FileQuestions()[0].filter, "XML (*.xml)");
  EXPECT_EQ(boxes.LastPrompt(), "Eksport przebiegł pomyślnie.");
  const QList<Elem> rows = ReadRows(path_);
  ASSERT_EQ(rows.size(), 1);
  const Elem& row = rows[0];
  EXPECT_EQ(row.Names(), QStringList({"numer",
                                      "data_wystawienia",
                                      "data_sprzedazy",
                                      "termin_zap",
                                      "zaplata_data",
                                      "wplaty",
                                      "sposob",
                                      "nazwisko",
                                      "kod",
                                      "miejscowosc",
                                      "ulica",
                                      "nip",
                                      "symbol",
                                      "uwagi",
                                      "osoba",
                                      "osoba2",
                                      "waluta",
                                      "waluta_kurs",
                                      "waluta_tabela",
                                      "waluta_symbol",
                                      "konto_nazwa",
                                      "konto_numer",
                                      "konto_bic"}));
  EXPECT_EQ(row.Attr("numer"), "FV 1/03");
  EXPECT_EQ(row.Attr("nazwisko"), "Zażółć gęślą jaźń");
  EXPECT_EQ(row.Attr("zaplata_data"), "");
  EXPECT_NE(row.Attr("termin_zap"), "");
  ASSERT_EQ(row.children.size(), 2);
  const Elem& line = row.children[0];
  EXPECT_EQ(line.name, "Element");
  EXPECT_EQ(line.Names(), QStringList({"nazwa", "indeks", "jm", "PKWiU", "ilosc", "cena_netto", "vat",
                                       "cena_brutto", "upust"}));
  // Net is derived from gross: 123 / 1.23 = 100, written with a decimal comma and two places. For
  // the "zw" line below no tax is taken off, so 50 stays 50,00.
  EXPECT_EQ(line.Attr("cena_netto"), "100,00");
  EXPECT_EQ(line.Attr("cena_brutto"), "123,00");
  EXPECT_EQ(line.Attr("nazwa"), "Śruba");
  EXPECT_EQ(row.children[1].Attr("cena_netto"), "50,00");

  // The period dialog gets the state and gives back its change.
  ModalCapture periodModal;
  // The handler runs while the period dialog is open and works on the object the dialog holds.
  // Clearing the month but keeping the year stands for the whole of 2025.
  periodModal.Answer("SelectMonth", [](QDialog& dialog) {
    clsSelectPeriod& period = *static_cast<SelectMonth&>(dialog).MyClass;
    EXPECT_EQ(period.FirstYear, "2025");
    EXPECT_EQ(period.FirstMonth, "3");
    period.FirstMonth.clear();
    period.Caption = "2025, wszyscy kontrahenci";
    period.Changed = true;
  });
  dialog.ZamowieniaDateChange_Click();
  EXPECT_EQ(dialog.DateCaption->text(), "2025, wszyscy kontrahenci");
  EXPECT_EQ(dialog.Okres.FirstMonth, "");
  EXPECT_EQ(dialog.Okres.FirstYear, "2025");

  // The dialog stays for another export; a category without options hides
  // the invoice panel.
  dialog.Combo1->setCurrentIndex(eksport::kKontrahenci);
  EXPECT_TRUE(dialog.dane[0]->isHidden());
  EXPECT_FALSE(dialog.Opis[2]->isHidden());
}

TEST_F(EksportTest, PeriodsKindsAndContractors) {
  Faktura("A", 0, "2025-03-10 00:00:00", 1);
  Faktura("B", 0, "2025-01-31 00:00:00", 2);
  Faktura("C", 0, "2024-12-31 00:00:00", 3);
  Faktura("D", 1, "2025-03-01 00:00:00", 1);
  Faktura("E", 0, "2025-03-31 00:00:00", 2, true);
  // Any day of the month will do: 5 March selects all of March, so A on the 10th and E on the 31st
  // both fall inside.
  eksport::Okres okres = eksport::OkresNaStart(QDate(2025, 3, 5));
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList({"A"}));
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kZakupu, okres), QStringList({"D"}));
  // E has the same kind number as a sale, yet the sales export above leaves it out; the proforma
  // flag decides between the two.
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kProforma, okres), QStringList({"E"}));
  // An empty month widens the period to the year, which adds B from January. An empty year then
  // drops the date limit, which adds C from 2024.
  okres.FirstMonth.clear();
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList({"A", "B"}));
  okres.FirstYear.clear();
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList({"A", "B", "C"}));
  // Contractor ids are joined by semicolons; 2 and 3 leave out A, which belongs to contractor 1.
  okres.Kontrahenci = "2;3";
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList({"B", "C"}));
  okres.Kontrahenci.clear();
  // OptionVal 1 takes the period from DateFrom and DateTo instead of the month and year. With
  // DateTo still empty the range has no end, so A in March is found along with B.
  okres.OptionVal = 1;
  okres.DateFrom = "2025-01-31";
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList({"A", "B"}));
  // Both ends are inclusive: a range of the single day 2025-01-31 still finds B, dated that day.
  okres.DateTo = "2025-01-31";
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList({"B"}));
  // A text that tries to change the query is only a value.
  okres.OptionVal = 0;
  // Joined into the SQL text, this would close the bracket and add a condition true for every row.
  // Compared as a value it equals no year, so the list must come back empty.
  okres.FirstYear = "2025) OR (1=1";
  EXPECT_EQ(Numbers(eksport::kFaktury, eksport::kSprzedazy, okres), QStringList());
}

TEST_F(EksportTest, GoodsAndServicesEachTheirOwn) {
  AddTowar(QStringLiteral("Młotek"), 1, magazyn_, 123, "23", 10, 0, 4);
  // The goods export must hold this row too, although its second argument is -1 and not 1. Its
  // "zw" rate leaves net equal to gross, 10,00.
  AddTowar(QStringLiteral("Stary"), -1, magazyn_, 10, "zw");
  AddTowar(QStringLiteral("Montaż"), 0, uslugi_, 100, "8");
  vb::MsgBoxCapture boxes;
  eksport::Eksportuj(path_, eksport::BuildZapytanie(eksport::kMagazyn, 0, {}));
  QList<Elem> rows = ReadRows(path_);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].Names(), QStringList({"nazwa", "indeks", "jm", "PKWiU", "cena_netto", "vat",
                                          "cena_brutto", "narzut", "stan"}));
  EXPECT_EQ(rows[0].Attr("nazwa"), "Młotek");
  EXPECT_EQ(rows[0].Attr("cena_netto"), "100,00");
  EXPECT_EQ(rows[0].Attr("cena_brutto"), "123,00");
  EXPECT_EQ(rows[1].Attr("cena_netto"), "10,00");

  // Writes over the goods file, so the single row found afterwards also shows that nothing of the
  // earlier export remains.
  eksport::Eksportuj(path_, eksport::BuildZapytanie(eksport::kUslugi, 0, {}));
  rows = ReadRows(path_);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Names(), QStringList({"nazwa", "indeks", "jm", "cena_netto", "vat", "cena_brutto"}));
  EXPECT_EQ(rows[0].Attr("nazwa"), "Montaż");
  EXPECT_EQ(rows[0].Attr("cena_brutto"), "100,00");
}

// An invoice an older version stored with a line of quantity 1e308, a
// gross price of 1e308 and payments of Inf: the data file carries neither
// their digits nor the display mark; each is left out (an empty value) and
// named after the export, as the import names what it leaves out.
TEST_F(EksportTest, NumbersOutOfEveryBoundAreLeftOutAndNamed) {
  const qint64 fv = Faktura("FV 1/03", 0, "2025-03-10 00:00:00");
  {
    // The inner block ends this scope before the export, so only the storing of the rows runs
    // under it.
    const db::OwnerScope stored(db::kEveryOwner);
    CurrentDatabase->Execute("UPDATE faktury SET wplaty = ? WHERE id = ?",
                             {std::numeric_limits<double>::infinity(), fv});
    // The first line has a huge quantity but a normal price, the second a normal quantity but a
    // huge price. As net is derived from gross, the second loses both prices; with the quantity
    // and the invoice's payments that makes the four values named in the message.
    CurrentDatabase->Execute(
        "INSERT INTO faktury_pola (kat, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust) VALUES "
        "(?, 'Śruba', 'S1', 'szt.', '', 1e308, '12,3', '23', 0), (?, 'Drogi', '', 'h', '', 1, '1e308', '23', "
        "0)",
        {fv, fv});
  }
  eksport::Okres okres;
  okres.OptionVal = 1;
  okres.DateFrom = QStringLiteral("2025-03-01");
  okres.DateTo = QStringLiteral("2025-03-31");
  vb::MsgBoxCapture boxes;
  eksport::Eksportuj(path_, eksport::BuildZapytanie(eksport::kFaktury, eksport::kSprzedazy, okres));
  EXPECT_EQ(
      boxes.LastPrompt(),
      "Eksport przebiegł pomyślnie.\r\n\r\nPominięte wartości poza zakresem: 4 (wiersz 1: wplaty; wiersz "
      "1, pozycja 1: ilosc; wiersz 1, pozycja 2: cena_netto; wiersz 1, pozycja 2: cena_brutto).");
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Latin-1 turns each byte into one character, so the raw file can be searched whatever its
  // encoding; the patterns looked for are plain ASCII.
  const QString text = QString::fromLatin1(file.readAll());
  EXPECT_FALSE(text.contains("poza zakresem")) << text.toStdString();
  // Catches the three ways such a number could leak: a run of 21 or more digits, the word Inf, or
  // an exponent such as E+308.
  EXPECT_FALSE(text.contains(QRegularExpression("[0-9]{21}|\\bInf\\b|E\\+"))) << text.toStdString();
  const QList<Elem> rows = ReadRows(path_);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Attr("wplaty"), "");
  ASSERT_EQ(rows[0].children.size(), 2);
  EXPECT_EQ(rows[0].children[0].Attr("ilosc"), "");
  // Only the value out of range is dropped. The same line keeps its price, read from "12,3" and
  // written as 12,30.
  EXPECT_EQ(rows[0].children[0].Attr("cena_brutto"), "12,30");
  EXPECT_EQ(rows[0].children[1].Attr("cena_brutto"), "");
  EXPECT_EQ(rows[0].children[1].Attr("ilosc"), "1");
}

TEST_F(EksportTest, AFailedExportKeepsTheOldFile) {
  {
    // The block closes the file before the export starts, so the old bytes are on disk and no open
    // handle stands in the way of replacing it.
    QFile old(path_);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary plik");
  }
  // Without its table the contacts query must fail, which brings about the error after the target
  // file has been chosen.
  CurrentDatabase->Execute("DROP TABLE kontakty");
  Eksport dialog(nullptr, QDate(2025, 3, 20));
  dialog.Combo1->setCurrentIndex(eksport::kKontakty);
  ModalCapture modal;
  modal.AnswerFile(path_);
  vb::MsgBoxCapture boxes;
  dialog.ButtonSave_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_NE(boxes.LastPrompt(), "Eksport przebiegł pomyślnie.");
  QFile old(path_);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "stary plik");

  // A cancelled save dialog writes nothing and says nothing.
  modal.AnswerFile(QString());
  // The failure's message is cleared first; otherwise the check for no messages would count it.
  boxes.Clear();
  dialog.ButtonSave_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

}  // namespace
