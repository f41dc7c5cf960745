// The settings dialog's data work on a new firm's file: what it loads, what
// one save writes (all or nothing, the conditions file included), the
// access password's stored form, the number-pattern examples and the
// re-summing of every invoice.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <vector>

#include "../database/newcompany.h"
#include "database/companydb.h"
#include "database/login.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "settings/opcje_data.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

using opcje::OpcjeData;
using opcje::SaveRequest;

SaveRequest Request(bool passwordEdited, const QString& password, bool accountsChanged, int sumowanie,
                    bool recalc) {
  SaveRequest r;
  r.passwordEdited = passwordEdited;
  r.password = password;
  r.accountsChanged = accountsChanged;
  r.sumowanie = sumowanie;
  r.recalc = recalc;
  return r;
}
SaveRequest Password(const QString& password) { return Request(true, password, false, 0, false); }
SaveRequest AccountsChanged() { return Request(false, {}, true, 0, false); }
SaveRequest Mode(int sumowanie, bool recalc) { return Request(false, {}, false, sumowanie, recalc); }

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

class OpcjeDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(CurrentDatabase);
    QFile::remove(opcje::ZleceniaWarunkiUserPath());
  }
  void TearDown() override {
    opcje::SaveOpcjeStepProbe = nullptr;
    platform::SetProgramFolder(QString());
    QFile::setPermissions(platform::SettingsFolder() + QStringLiteral("system"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(opcje::ZleceniaWarunkiUserPath());
    AppOptions.reset();
    CurrentDatabase.reset();
  }
  db::Database& Db() { return *CurrentDatabase; }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().Scalar(sql, params); }
  QString Option(const QString& name) {
    return NzStr(Value(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {name}));
  }
  // A valid set of entries on the new firm.
  OpcjeData Valid() {
    OpcjeData d = opcje::LoadOpcje(Db());
    d.miejsceWystawiania = QStringLiteral("Gdańsk");
    return d;
  }
  void Save(const OpcjeData& d, const SaveRequest& r = {}) {
    SaveRequest request = r;
    if (!r.recalc && r.sumowanie == 0) request.sumowanie = opcje::StoredSumowanie(d.fakturyWedlug);
    opcje::SaveOpcje(Db(), d, request);
  }
  qint64 Faktura(double netto, double brutto, double wplaty, int linie) {
    Db().Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, netto, brutto, wplaty, is_zaplacono) "
                                "VALUES ('FV', 0, ?, ?, ?, -1)"),
                 {netto, brutto, wplaty});
    const qint64 id = Db().LastInsertId();
    for (int i = 0; i < linie; ++i)
      Db().Execute(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) "
                                  "VALUES (?, 'x', 1, '1,00', '23', 0)"),
                   {id});
    return id;
  }
};

TEST(NumberPatternExample, ExpandsAsTheDocumentsNumber) {
  const QDate day(2026, 3, 5);
  struct Case {
    const char* pattern;
    const char* number;
    const char* example;
  } cases[] = {
      {"[nr]/[mm]/[rr]##", "7", "07/03/26"},
      {"[nr]/[rrrr]", "7", "7/2026"},
      {"FV [nr]/[dd]/[mm]/[rrrr]###", "45", "FV 045/5/03/2026"},
      {"[nr]/[rr]###", "1", "001/26"},
      {"A#/[nr]/#[rr]", "7", "A/07/26"},  // every "#" widens and goes
      {"[nr]-[nr]", "3", "3-3"},
      {"[DD]/[Nr]", "7", "[DD]/[Nr]"},  // another case is plain text
      {"[nr]/[rr]##", "1234", "1234/26"},
      {"[nr]/[rr]##", "abc", "abc/26"},    // a text that is no number stays
      {"[nr]/[rr]##", "12,6", "12,6/26"},  // no counter either: the boxes refuse it
      {"[nr]/[mmmm]", "2", "2/marzec"},
      {"", "5", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(opcje::NumberPatternExample(QString::fromUtf8(c.pattern), QString::fromUtf8(c.number), day),
              QString::fromUtf8(c.example))
        << c.pattern << " " << c.number;
}

TEST(OpcjeRules, ValidationOrderAndSummationModes) {
  OpcjeData d(recordmark::Mark(recordmark::New{}));
  EXPECT_EQ(opcje::ValidateOpcje(d, false, {}, {}), QStringLiteral("Nie została podana nazwa firmy!"));
  d.nazwa = QStringLiteral("   ");  // blanks are a name
  EXPECT_EQ(opcje::ValidateOpcje(d, false, {}, {}), QStringLiteral("Proszę podać miejscowość wystawiania!"));
  d.miejsceWystawiania = QStringLiteral("X");
  EXPECT_EQ(opcje::ValidateOpcje(d, false, {}, {}), QString());
  EXPECT_EQ(opcje::ValidateOpcje(d, true, {}, {}),
            QStringLiteral("Hasło musi składać się z co najmniej jednego znaku!"));
  EXPECT_EQ(opcje::ValidateOpcje(d, true, QStringLiteral("Abc"), QStringLiteral("abc")),
            QStringLiteral("Podane hasła nie są takie same!"));
  EXPECT_EQ(opcje::ValidateOpcje(d, true, QStringLiteral("Abc"), QStringLiteral("Abc")), QString());

  const std::pair<const char*, int> stored[] = {{"", 0},    {"2", 2},   {"abc", 0},
                                                {"1,5", 2}, {"2,5", 2}, {"7", 7}};
  for (const auto& [text, mode] : stored)
    EXPECT_EQ(opcje::StoredSumowanie(QString::fromUtf8(text)), mode) << text;
  const std::pair<const char*, int> shown[] = {{"", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"x", 0}};
  for (const auto& [text, index] : shown)
    EXPECT_EQ(opcje::SumowanieIndex(QString::fromUtf8(text)), index) << text;
}

TEST_F(OpcjeDataTest, ANewFirmLoadsItsSeededValues) {
  const OpcjeData d = opcje::LoadOpcje(Db());
  EXPECT_TRUE(d.firmaRow);
  EXPECT_EQ(d.nazwa, QStringLiteral("Firma Testowa"));
  EXPECT_EQ(d.fakturyNumerWzor, QStringLiteral("[nr]/[mm]/[rr]##"));
  EXPECT_EQ(d.zleceniaFormat, QStringLiteral("[nr]/[mm]/[rr]##"));
  EXPECT_EQ(d.magazynForma, QStringLiteral("[nr]/[mm]/[rrrr]###"));
  EXPECT_EQ(d.fakturyWedlug, QStringLiteral("2"));
  EXPECT_EQ(d.fakAddTexts[0], QStringLiteral("[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\nREGON: [REGON]\r\n"
                                             "Konto: [Konto - numer]\r\nTel: [Telefon]"));
  EXPECT_EQ(d.fakAddTexts[2],
            QStringLiteral("[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]"));
  EXPECT_EQ(d.fakturyNumer, QStringLiteral("0"));
  EXPECT_TRUE(d.fakturyZerowanie);
  EXPECT_EQ(d.fakturyZerowanieOkres, QStringLiteral("0"));
  for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(d.magazynNr[size_t(kind)], QStringLiteral("0"));
  ASSERT_EQ(d.konta.size(), 1);
  EXPECT_EQ(d.konta[0], (opcje::Konto{"Bank", "000", ""}));
  EXPECT_EQ(d.bank, QStringLiteral("Bank"));
  EXPECT_TRUE(d.pieczatka);
  EXPECT_TRUE(d.kursyAuto);
  EXPECT_FALSE(d.passExist);
  EXPECT_EQ(d.magazynCeny, QStringLiteral("1"));
  EXPECT_EQ(d.fakturyOpentab, QStringLiteral("0"));
}

TEST_F(OpcjeDataTest, ASaveStoresEveryValueAsTheBoxesHoldIt) {
  OpcjeData d = Valid();
  d.nazwa = QStringLiteral("Alfa\r\nBeta");
  d.kod = QStringLiteral("00-950");
  d.nip = QStringLiteral(" 123 ");
  d.fakturyNumerWzor = QStringLiteral("[nr]/[rrrr]");
  d.proformaNumer = QStringLiteral("abc");
  d.zleceniaNumer = QStringLiteral("x7");
  d.fakAddTexts = {QStringLiteral("P"), QStringLiteral("F"), QStringLiteral("K")};
  d.fakturyOpentab = QStringLiteral("-1");
  d.walutaCalc = QStringLiteral("1");
  d.magazynForma = QStringLiteral("MG/[nr]");
  d.magazynZerowanie = true;
  d.magazynZerowanieOkres = QStringLiteral("1");
  d.dokladnosc = true;
  Save(d);
  EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), QStringLiteral("Alfa\r\nBeta"));
  EXPECT_EQ(Value("SELECT nip FROM opcje_dane_firmy").toString(), QStringLiteral(" 123 "));
  EXPECT_EQ(Value("SELECT kod FROM opcje_dane_firmy").toString(), QStringLiteral("00-950"));
  EXPECT_EQ(Value("SELECT faktury_numer_wzor FROM opcje_dane_firmy").toString(),
            QStringLiteral("[nr]/[rrrr]"));
  EXPECT_TRUE(Value("SELECT dokladnosc FROM opcje_dane_firmy").toBool());
  EXPECT_EQ(Option("proforma_numer"), QStringLiteral("abc"));
  EXPECT_EQ(Option("zlecenia_numer"), QStringLiteral("x7"));
  EXPECT_EQ(Option("faktury_add_firma"), QStringLiteral("F"));
  EXPECT_EQ(Option("faktury_opentab"), QStringLiteral("-1"));
  EXPECT_EQ(Option("waluta_calc"), QStringLiteral("1"));
  EXPECT_EQ(Option("faktury_wedlug"), QStringLiteral("2"));
  EXPECT_EQ(Value("SELECT forma_numeru FROM magazyn_opcje").toString(), QStringLiteral("MG/[nr]"));
  EXPECT_EQ(Value("SELECT zerowanie_okres FROM magazyn_opcje").toString(), QStringLiteral("1"));

  const OpcjeData again = opcje::LoadOpcje(Db());
  EXPECT_EQ(again.nazwa, d.nazwa);
  EXPECT_EQ(again.fakAddTexts, d.fakAddTexts);
  EXPECT_EQ(again.magazynZerowanieOkres, QStringLiteral("1"));
}

TEST_F(OpcjeDataTest, LastInvoiceNumbersAreWholeNumbers) {
  const std::pair<const char*, qint64> cases[] = {{"12", 12}, {"007", 7},        {"12,6", 0}, {"13,5", 0},
                                                  {"-5", 0},  {"3000000000", 0}, {"abc", 0},  {"", 0}};
  for (const auto& [text, stored] : cases) {
    OpcjeData d = Valid();
    d.fakturyNumer = QString::fromUtf8(text);
    d.korektaNumer = QString::fromUtf8(text);
    Save(d);
    EXPECT_EQ(Value("SELECT numer FROM faktury_opcje").toLongLong(), stored) << text;
    EXPECT_EQ(Value("SELECT korekta_numer FROM faktury_opcje").toLongLong(), stored) << text;
  }
}

TEST_F(OpcjeDataTest, PeriodsAreWrittenOnlyWhileTheirSwitchIsOn) {
  Db().Execute("UPDATE options SET wartosc = '1' WHERE nazwa = 'zlecenia_zerowanie_okres'");
  OpcjeData d = Valid();
  d.zleceniaZerowanie = QStringLiteral("0");
  d.zleceniaZerowanieOkres = QStringLiteral("0");
  d.fakturyZerowanie = false;
  d.fakturyZerowanieOkres = QStringLiteral("1");
  d.magazynZerowanie = false;
  d.magazynZerowanieOkres = QStringLiteral("1");
  Save(d);
  EXPECT_EQ(Option("zlecenia_zerowanie"), QStringLiteral("0"));
  EXPECT_EQ(Option("zlecenia_zerowanie_okres"), QStringLiteral("1"));
  EXPECT_FALSE(Value("SELECT zerowanie FROM faktury_opcje").toBool());
  EXPECT_EQ(Value("SELECT zerowanie_okres FROM faktury_opcje").toString(), QStringLiteral("0"));
  EXPECT_EQ(Value("SELECT zerowanie_okres FROM magazyn_opcje").toString(), QStringLiteral("0"));

  d.zleceniaZerowanie = QStringLiteral("1");
  Save(d);
  EXPECT_EQ(Option("zlecenia_zerowanie_okres"), QStringLiteral("0"));
}

TEST_F(OpcjeDataTest, WarehouseNumbersGoIntoExistingRowsOnly) {
  Db().Execute("DELETE FROM magazyn_dokumenty_numery WHERE rodzaj = 2");
  Db().Execute(
      "INSERT INTO magazyn_dokumenty_numery (rodzaj, numer, data) VALUES (5, '17', '2020-01-02 00:00:00')");
  const QString dates = Value("SELECT group_concat(data, '|') FROM magazyn_dokumenty_numery").toString();
  OpcjeData d = Valid();
  EXPECT_FALSE(d.magazynNr[2].has_value());
  d.magazynNr = {QStringLiteral("W1"), QStringLiteral("P1"), QStringLiteral("Z1"), QStringLiteral(""),
                 QStringLiteral("K/1")};
  d.magazynNr[2].reset();
  Save(d);
  EXPECT_EQ(
      Value("SELECT group_concat(rodzaj || '=' || numer, ' ') FROM magazyn_dokumenty_numery").toString(),
      QStringLiteral("0=W1 1=P1 3= 4=K/1 5=17"));
  EXPECT_EQ(Value("SELECT group_concat(data, '|') FROM magazyn_dokumenty_numery").toString(), dates);
}

TEST_F(OpcjeDataTest, TheAccessPasswordIsStoredOnlyAsAHash) {
  OpcjeData d = Valid();
  d.passExist = true;
  Save(d, Password(QStringLiteral("Tajne1")));
  const QString hash = Value("SELECT pass FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
  EXPECT_TRUE(CheckAccessPassword(hash, QStringLiteral("Tajne1")));
  EXPECT_FALSE(CheckAccessPassword(hash, QStringLiteral("tajne1")));

  // Reopened and saved without touching the entries: the same text.
  d = opcje::LoadOpcje(Db());
  EXPECT_TRUE(d.passStored);
  Save(d);
  EXPECT_EQ(Value("SELECT pass FROM opcje_dane_firmy").toString(), hash);

  // A password an older file holds in clear becomes its hash.
  Db().Execute("UPDATE opcje_dane_firmy SET pass = 'abc'");
  Save(opcje::LoadOpcje(Db()));
  const QString rehashed = Value("SELECT pass FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(rehashed.startsWith(QStringLiteral("$argon2id$")));
  EXPECT_TRUE(CheckAccessPassword(rehashed, QStringLiteral("abc")));

  // Switched off: the flag goes, the stored form stays; on again later it
  // asks for a new one.
  d = opcje::LoadOpcje(Db());
  d.passExist = false;
  Save(d);
  EXPECT_FALSE(Value("SELECT pass_exist FROM opcje_dane_firmy").toBool());
  EXPECT_EQ(Value("SELECT pass FROM opcje_dane_firmy").toString(), rehashed);
  EXPECT_FALSE(opcje::LoadOpcje(Db()).passStored);
}

TEST_F(OpcjeDataTest, AccountsAreRewrittenOnlyWhenChanged) {
  testsupport::ExecuteAsStored(Db(),
                               "INSERT INTO firma_konta (bank, numer, bic) VALUES ('PKO', '11 2222', 'BIC')");
  const QString before =
      Value("SELECT group_concat(rowid || bank || numer, ';') FROM firma_konta").toString();
  OpcjeData d = Valid();
  Save(d);
  EXPECT_EQ(Value("SELECT group_concat(rowid || bank || numer, ';') FROM firma_konta").toString(), before);
  EXPECT_EQ(Value("SELECT bank FROM opcje_dane_firmy").toString(), QStringLiteral("Bank"));
  EXPECT_EQ(Value("SELECT nr_konta FROM opcje_dane_firmy").toString(), QStringLiteral("000"));

  d.konta.removeFirst();
  d.bank = d.konta.first().bank;
  Save(d, AccountsChanged());
  EXPECT_EQ(Value("SELECT group_concat(bank || '/' || numer || '/' || bic, ';') FROM firma_konta").toString(),
            QStringLiteral("PKO/11 2222/BIC"));
  EXPECT_EQ(Value("SELECT bank || '|' || nr_konta FROM opcje_dane_firmy").toString(),
            QStringLiteral("PKO|11 2222"));

  // Every account gone: the table empties, the number stays.
  d.konta.clear();
  Save(d, AccountsChanged());
  EXPECT_EQ(newcompany::Count(Db(), "firma_konta"), 0);
  EXPECT_EQ(Value("SELECT bank || '|' || nr_konta FROM opcje_dane_firmy").toString(),
            QStringLiteral("PKO|11 2222"));
}

// Mode 2 to mode 1 on two lines of 1 × 1,00 at 23 %: by net prices each line
// is 0,81 net + 0,19 VAT, summed 1,62 / 1,99 (stored); by gross prices the
// gross 2,00 gives 2,00 / 1,23 = 1,626 → 1,63 net.
TEST_F(OpcjeDataTest, ResummingFollowsTheModeAndKeepsPaidInvoicesPaid) {
  const qint64 a = Faktura(1.62, 1.99, 1.99, 2);
  const qint64 b = Faktura(1.62, 1.99, 1.00, 2);
  const qint64 c = Faktura(5, 5, 0, 0);
  const qint64 sums = Faktura(0.3, 0.3, 0.1 + 0.2, 1);  // paid 0,1 + 0,2 of 0,30
  opcje::RecalcAllInvoices(Db(), 1);
  auto row = [&](qint64 id) {
    db::RecordsetPtr rs =
        Db().OpenRecordset("SELECT netto, brutto, wplaty, is_zaplacono FROM faktury WHERE id = ?", {id});
    return std::array<double, 4>{rs->Field(0).toDouble(), rs->Field(1).toDouble(), rs->Field(2).toDouble(),
                                 rs->Field(3).toDouble()};
  };
  EXPECT_NEAR(row(a)[0], 1.63, 1e-9);
  EXPECT_NEAR(row(a)[1], 2.00, 1e-9);
  EXPECT_NEAR(row(a)[2], 2.00, 1e-9);
  EXPECT_EQ(row(a)[3], 1);  // still paid
  EXPECT_NEAR(row(b)[1], 2.00, 1e-9);
  EXPECT_NEAR(row(b)[2], 1.00, 1e-9);
  EXPECT_EQ(row(c)[0], 0);
  EXPECT_EQ(row(c)[1], 0);
  EXPECT_NEAR(row(sums)[1], 1.00, 1e-9);
  EXPECT_NEAR(row(sums)[2], 1.00, 1e-9);
}

TEST_F(OpcjeDataTest, TheResummingRunsOnlyOnTheAnswerTak) {
  const qint64 a = Faktura(1.62, 1.99, 1.99, 2);
  OpcjeData d = Valid();
  Save(d, Mode(1, false));
  EXPECT_EQ(Option("faktury_wedlug"), QStringLiteral("1"));
  EXPECT_NEAR(Value("SELECT brutto FROM faktury WHERE id = ?", {a}).toDouble(), 1.99, 1e-9);
  Save(d, Mode(1, true));
  EXPECT_NEAR(Value("SELECT brutto FROM faktury WHERE id = ?", {a}).toDouble(), 2.00, 1e-9);

  // After the commit the cache holds the new mode for the next totals.
  AppOptions = std::make_unique<clsOptions>();
  AppOptions->CacheOption(QStringLiteral("faktury_wedlug"), QStringLiteral("2"));
  AmountFormat = QStringLiteral("0.00");
  d.dokladnosc = true;
  opcje::AfterCommit(d, Mode(1, false));
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("faktury_wedlug")), QStringLiteral("1"));
  EXPECT_EQ(AmountFormat, QStringLiteral("0.000"));
  AmountFormat = QStringLiteral("0.00");
}

// The options the save writes straight into the table act at once too:
// the cache reads the table again after the commit.
TEST_F(OpcjeDataTest, EverySavedOptionActsAtOnce) {
  AppOptions = std::make_unique<clsOptions>();
  ASSERT_EQ(AppOptions->GetOption(QStringLiteral("waluta_calc")), QStringLiteral("0"));
  OpcjeData d = Valid();
  d.walutaCalc = QStringLiteral("1");
  d.fakturyAdd = QStringLiteral("Dziękujemy");
  const SaveRequest request = Mode(opcje::StoredSumowanie(d.fakturyWedlug), false);
  Save(d, request);
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("waluta_calc")), QStringLiteral("0"));  // not yet
  opcje::AfterCommit(d, request);
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("waluta_calc")), QStringLiteral("1"));
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("faktury_add")), QStringLiteral("Dziękujemy"));
}

TEST_F(OpcjeDataTest, ConditionsTextGoesToTheUsersCopyInCp1250) {
  const QString program = testsupport::TempDir(QStringLiteral("program"));
  ASSERT_TRUE(QDir(program).mkpath(QStringLiteral("system")));
  const QString programFile = program + QStringLiteral("/system/zlecenia_warunki.txt");
  {
    QFile f(programFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Domy\x9clne");
  }
  platform::SetProgramFolder(program);
  EXPECT_EQ(opcje::LoadOpcje(Db()).warunki, QStringLiteral("Domyślne"));

  // The program folder stays untouched, also when nobody may write it.
  QFile::setPermissions(program + QStringLiteral("/system"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  OpcjeData d = Valid();
  d.warunki = QStringLiteral("Gwarancja: 12 miesięcy\r\nZażółć gęślą jaźń");
  Save(d);
  QFile::setPermissions(program + QStringLiteral("/system"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(FileBytes(programFile), QByteArray("Domy\x9clne"));
  EXPECT_EQ(FileBytes(opcje::ZleceniaWarunkiUserPath()),
            QByteArray("Gwarancja: 12 miesi\xea"
                       "cy\r\nZa\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1"));
  EXPECT_EQ(opcje::LoadOpcje(Db()).warunki, d.warunki);

  // An emptied box leaves an empty file, which then hides the default.
  d.warunki.clear();
  Save(d);
  EXPECT_EQ(FileBytes(opcje::ZleceniaWarunkiUserPath()), QByteArray());
  EXPECT_EQ(opcje::LoadOpcje(Db()).warunki, QString());
}

// Everything of one save is stored together or not at all.
class OpcjeFailure : public OpcjeDataTest {
 protected:
  void SetUp() override {
    OpcjeDataTest::SetUp();
    path = Db().Path();
    ASSERT_TRUE(QDir().mkpath(platform::SettingsFolder() + QStringLiteral("system")));
    {
      QFile f(opcje::ZleceniaWarunkiUserPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("stare");
    }
    d = Valid();
    d.nazwa = QStringLiteral("Nowa");
    d.fakturyNumer = QStringLiteral("44");
    d.zleceniaNumer = QStringLiteral("9");
    d.warunki = QStringLiteral("nowe");
    d.magazynNr[0] = QStringLiteral("W9");
    d.konta = {{"X", "1", ""}};
    d.passExist = true;
  }
  void ExpectNothingChanged(const QByteArray& fileBefore) {
    EXPECT_EQ(FileBytes(path), fileBefore);
    EXPECT_EQ(FileBytes(opcje::ZleceniaWarunkiUserPath()), QByteArray("stare"));
    EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), QStringLiteral("Firma Testowa"));
  }
  QString path;
  OpcjeData d{recordmark::Mark(recordmark::New{})};
  const SaveRequest request = Request(true, QStringLiteral("x"), true, 1, true);
};

TEST_F(OpcjeFailure, AFailureAtAnyStepStoresNothing) {
  for (int i = 0; i < 20; ++i) Faktura(1.62, 1.99, 1.99, 2);
  const QByteArray before = FileBytes(path);
  for (const char* failing : {"recalc", "opcje_dane_firmy", "warunki", "options", "cached options",
                              "faktury_opcje", "magazyn_opcje", "firma_konta"}) {
    opcje::SaveOpcjeStepProbe = [failing](const QString& step) {
      if (step == QLatin1String(failing)) throw db::Error(db::errCannotOpen, QStringLiteral("Awaria"));
    };
    EXPECT_THROW(opcje::SaveOpcje(Db(), d, request), db::Error) << failing;
    ExpectNothingChanged(before);
  }
  // A second try without the fault stores everything once.
  opcje::SaveOpcjeStepProbe = nullptr;
  opcje::SaveOpcje(Db(), d, request);
  EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), QStringLiteral("Nowa"));
  EXPECT_EQ(newcompany::Count(Db(), "firma_konta"), 1);
  EXPECT_EQ(newcompany::Count(Db(), "faktury", "brutto = 2"), 20);
  EXPECT_EQ(FileBytes(opcje::ZleceniaWarunkiUserPath()), QByteArray("nowe"));
}

TEST_F(OpcjeFailure, AFailureHalfWayThroughTheResummingStoresNothing) {
  {
    db::Transaction fill(Db());
    for (int i = 0; i < 1000; ++i) Faktura(1.62, 1.99, 1.99, 1);
    fill.Commit();
  }
  Db().Execute(
      QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE OF brutto ON faktury WHEN OLD.id = 500 "
                     "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
  const QByteArray before = FileBytes(path);
  EXPECT_THROW(opcje::SaveOpcje(Db(), d, request), db::Error);
  ExpectNothingChanged(before);
  EXPECT_EQ(newcompany::Count(Db(), "faktury", "brutto = 1.99"), 1000);
  EXPECT_EQ(Option("faktury_wedlug"), QStringLiteral("2"));
}

// The points of a save at which the killed test's child is stopped, in the
// order the save passes them.
const char* const kSaveSteps[] = {
    "recalc", "opcje_dane_firmy", "warunki",     "faktury_opcje",   "magazyn_opcje",
    "stale",  "osoby_wyst",       "firma_konta", "szablony_drukow", "opcje_kolumny"};

// In a killed save's child: the parent's file opened, the new settings to
// save into it, and the probe that kills the process at the step the
// parent names in KOLVANE_KILL_AT (none when it names none).
OpcjeData SaveToBeKilled(const QString& file) {
  testsupport::ChildUsesParentFolders();
  const QString at = qEnvironmentVariable("KOLVANE_KILL_AT");
  CurrentDatabase = db::Database::Open(file, DatabasePassword());
  OpcjeData d = opcje::LoadOpcje(*CurrentDatabase);
  d.miejsceWystawiania = QStringLiteral("Gdańsk");
  d.nazwa = QStringLiteral("Nowa");
  d.zleceniaNumer = QStringLiteral("9");
  d.warunki = QStringLiteral("nowe");
  opcje::SaveOpcjeStepProbe = [at](const QString& step) {
    if (step == at) testsupport::KillThisProcess();
  };
  return d;
}

// The child of the test below: saves new settings into the parent's file
// and is killed (kill -9) at the step the parent names, or saves to the end
// when it names none.
TEST(OpcjeKilledSaveChild, SavesUntilKilled) {
  const QString file = qEnvironmentVariable("KOLVANE_OPCJE_FILE");
  if (file.isEmpty()) GTEST_SKIP() << "started by AKilledSaveLeavesFileAndDatabaseBothOldOrBothNew";
  const OpcjeData d = SaveToBeKilled(file);
  opcje::SaveOpcje(*CurrentDatabase, d, Mode(opcje::StoredSumowanie(d.fakturyWedlug), false));
  opcje::SaveOpcjeStepProbe = nullptr;
  CurrentDatabase.reset();
}

// A save killed at any of its steps leaves the conditions file and the
// settings both as they were; one that ran to its end leaves both new.
TEST_F(OpcjeFailure, AKilledSaveLeavesFileAndDatabaseBothOldOrBothNew) {
  const QByteArray original = FileBytes(path);
  CurrentDatabase.reset();
  const QString system = platform::SettingsFolder() + QStringLiteral("system");
  std::vector<QString> points(std::begin(kSaveSteps), std::end(kSaveSteps));
  points.emplace_back();  // no kill
  int n = 0;
  for (const QString& at : points) {
    SCOPED_TRACE(at.toStdString());
    const QString file = testsupport::TempDir() + QStringLiteral("/Zabita%1.zvd").arg(++n);
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(original);
      QFile old(opcje::ZleceniaWarunkiUserPath());
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("stare");
    }
    testsupport::ChildProcess child(
        QStringLiteral("OpcjeKilledSaveChild.*"), QString(),
        {QStringLiteral("KOLVANE_OPCJE_FILE=") + file, QStringLiteral("KOLVANE_KILL_AT=") + at});
    if (at.isEmpty()) {
      EXPECT_TRUE(child.Finish());
    } else {
      ASSERT_TRUE(child.WaitForEnd());
      EXPECT_TRUE(child.Killed()) << child.Output().toStdString();
    }
    // The next start: the engine rolls a killed save back as it opens.
    auto database = db::Database::Open(file, DatabasePassword());
    const QString name =
        database->Scalar(QStringLiteral("SELECT nazwa_firmy FROM opcje_dane_firmy")).toString();
    const QString number =
        database->Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = 'zlecenia_numer'"))
            .toString();
    database.reset();
    const bool stored = name == QStringLiteral("Nowa");
    EXPECT_EQ(stored, at.isEmpty()) << name.toStdString();
    EXPECT_EQ(number == QStringLiteral("9"), stored);
    EXPECT_EQ(FileBytes(opcje::ZleceniaWarunkiUserPath()), QByteArray(stored ? "nowe" : "stare"));
    // Only the file itself is to be seen in its folder.
    EXPECT_EQ(QDir(system).entryList(QDir::Files), QStringList{QStringLiteral("zlecenia_warunki.txt")});
  }
}

// The child of the test below: saves new settings into the parent's file
// when the parent says "go", killed at the step it names (when it names
// one), and then waits for the parent to kill it.
TEST(OpcjeSweptSaveChild, SavesOnTheParentsWord) {
  const QString file = qEnvironmentVariable("KOLVANE_OPCJE_SWEEP_FILE");
  if (file.isEmpty()) GTEST_SKIP() << "started by AKillAtAnyPointIsMendedByTheNextLogin";
  const OpcjeData d = SaveToBeKilled(file);
  testsupport::SayToParent("ready");
  ASSERT_EQ(testsupport::ReadFromParent(), QByteArray("go"));
  opcje::SaveOpcje(*CurrentDatabase, d, Mode(opcje::StoredSumowanie(d.fakturyWedlug), false));
  testsupport::SayToParent("saved");
  testsupport::ReadFromParent();
  opcje::SaveOpcjeStepProbe = nullptr;
  CurrentDatabase.reset();
}

// A save killed anywhere, between its commit and the conditions file's
// rename too, then a login to the file: the settings and the file are both
// old or both new, and no staged copy of the file is left in its folder.
// The kills fall at each named step of the save and, in a sweep of delays
// across the save's own length, at any instant of it.
TEST_F(OpcjeFailure, AKillAtAnyPointIsMendedByTheNextLogin) {
  const QByteArray original = FileBytes(path);
  CurrentDatabase.reset();
  const QString system = platform::SettingsFolder() + QStringLiteral("system");
  int n = 0;
  int leftOld = 0, leftNew = 0;
  // One kill (or none, for an empty step and a negative delay): the child
  // saves on a fresh copy of the file, then the login runs on it.
  const auto killed = [&](const QString& at, qint64 delayUs) {
    const QString file = testsupport::TempDir() + QStringLiteral("/Przerwana%1.zvd").arg(++n);
    {
      QFile out(file);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(original);
      QFile old(opcje::ZleceniaWarunkiUserPath());
      EXPECT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("stare");
    }
    qint64 saveUs = 0;
    {
      testsupport::ChildProcess child(
          QStringLiteral("OpcjeSweptSaveChild.*"), QString(),
          {QStringLiteral("KOLVANE_OPCJE_SWEEP_FILE=") + file, QStringLiteral("KOLVANE_KILL_AT=") + at});
      if (!child.WaitFor("ready")) return saveUs;
      QElapsedTimer clock;
      clock.start();
      child.Send("go");
      if (!at.isEmpty()) {
        EXPECT_TRUE(child.WaitForEnd());
      } else if (delayUs < 0) {
        EXPECT_TRUE(child.WaitFor("saved"));
        saveUs = clock.nsecsElapsed() / 1000;
        child.Kill();
      } else {
        while (clock.nsecsElapsed() / 1000 < delayUs) {
        }
        child.Kill();
      }
      EXPECT_TRUE(child.Killed()) << child.Output().toStdString();
    }
    {
      vb::MsgBoxCapture boxes;
      QString error;
      EXPECT_TRUE(LoginOpenDatabase(file, &error)) << error.toStdString();
    }
    if (!CurrentDatabase) return saveUs;
    const QString name = Value(QStringLiteral("SELECT nazwa_firmy FROM opcje_dane_firmy")).toString();
    const bool stored = name == QStringLiteral("Nowa");
    ++(stored ? leftNew : leftOld);
    EXPECT_EQ(Option(QStringLiteral("zlecenia_numer")) == QStringLiteral("9"), stored);
    EXPECT_EQ(FileBytes(opcje::ZleceniaWarunkiUserPath()), QByteArray(stored ? "nowe" : "stare"))
        << name.toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM options WHERE nazwa LIKE 'plik%'")).toInt(), 0);
    // A kill after the commit leaves the new settings, one before it the
    // old; a swept kill may fall on either side.
    const bool afterCommit = at == QLatin1String("commit") || at == QLatin1String("rename");
    if (!at.isEmpty()) {
      EXPECT_EQ(stored, afterCommit);
    }
    CloseDatabase();
    EXPECT_EQ(QDir(system).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("zlecenia_warunki.txt")});
    return saveUs;
  };
  std::vector<QString> steps(std::begin(kSaveSteps), std::end(kSaveSteps));
  steps.emplace_back(QStringLiteral("commit"));
  steps.emplace_back(QStringLiteral("rename"));
  for (int round = 0; round < 3; ++round)
    for (const QString& at : steps) {
      SCOPED_TRACE(at.toStdString());
      killed(at, 0);
    }
  // The save's length, measured on one that runs to its end.
  const qint64 saveUs = std::max<qint64>(killed(QString(), -1), 2000);
  constexpr int kSweep = 70;
  leftOld = leftNew = 0;
  for (int i = 0; i < kSweep; ++i) {
    const qint64 delay = saveUs * 5 / 4 * i / (kSweep - 1);
    SCOPED_TRACE(delay);
    killed(QString(), delay);
  }
  // A machine busier now than when the length was measured makes every
  // swept kill fall before the commit: later kills, until one falls after.
  for (qint64 delay = saveUs * 5 / 2; leftNew == 0 && delay <= saveUs * 80; delay *= 2) {
    SCOPED_TRACE(delay);
    killed(QString(), delay);
  }
  // The sweep spans the save: kills before it and after it.
  EXPECT_GT(leftOld, 0);
  EXPECT_GT(leftNew, 0);
  EXPECT_GE(n, 100);
}

TEST_F(OpcjeFailure, AConditionsFileThatCannotBeWrittenStoresNothing) {
  // A place the file cannot be written to, also for a user whom no
  // permission stops: a folder where the file should go.
  const QString user = opcje::ZleceniaWarunkiUserPath();
  ASSERT_TRUE(QFile::remove(user));
  ASSERT_TRUE(QDir().mkpath(user));
  // Read as the dialog reads it once the folder took the file's place.
  auto read = std::make_shared<OpcjeData>(*d.odczyt);
  read->warunki = opcje::LoadOpcje(Db()).warunki;
  d.odczyt = read;
  const QByteArray before = FileBytes(path);
  try {
    opcje::SaveOpcje(Db(), d, request);
    ADD_FAILURE() << "the save went through";
  } catch (const opcje::FileError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nie udało się zapisać pliku ") + user +
                               QStringLiteral(": w tym miejscu jest folder."));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("/system/zlecenia_warunki.txt: ")));
  }
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_TRUE(QFileInfo(user).isDir());
  EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), QStringLiteral("Firma Testowa"));
  QDir(user).removeRecursively();
}

}  // namespace
