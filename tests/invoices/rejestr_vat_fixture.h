#pragma once
// A new firm (summation by net prices) as CurrentDatabase with its options,
// a 1200-dpi PDF printer, and the worked month of the VAT register: March
// 2024 with five entries of the sales register, stored through the save
// routines of new invoices and corrections.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include "../database/newcompany.h"
#include "invoices/faktury_new_data.h"
#include "invoices/korekty_data.h"
#include "platform/db.h"
#include "reports/report_fixture.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace rejestrtest {

struct Month {
  qint64 a = 0, b = 0, g = 0, e = 0, proforma = 0, szablon = 0, april = 0;
};

class RejestrVatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
    CurrentDatabase = newcompany::Create(QStringLiteral("Biuro Rachunkowe Wrzos"));
    ASSERT_TRUE(CurrentDatabase);
    Db().Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Biuro Rachunkowe Wrzos', kod = '30-001', miejscowosc = "
        "'Kraków', ul = 'Floriańska 1', nip = '676-000-00-00'");
    SetOption("faktury_wedlug", "2");
    SetOption("faktury_rejestr_bezwplat", "0");
  }
  void TearDown() override {
    AppOptions.reset();
    CloseRecordset();
    CurrentDatabase.reset();
    reporttest::ResetPrinterState();
  }

  static db::Database& Db() { return *CurrentDatabase; }
  static void SetOption(const QString& name, const QString& value) {
    Db().Execute("DELETE FROM options WHERE nazwa = ?", {name});
    Db().Execute("INSERT INTO options (nazwa, wartosc) VALUES (?, ?)", {name, value});
    AppOptions = std::make_unique<clsOptions>();
  }

  // A line as the wizard's grid holds it: name, quantity, net, rate, gross
  // unit price and discount.
  static fakturynew::Linia L(const char* nazwa, const char* ilosc, const char* netto, const char* vat,
                             const char* brutto, const char* upust = "0") {
    fakturynew::Linia l;
    l.cells = QStringList{QString::fromUtf8(nazwa), "", "szt.", "", ilosc, netto, vat, brutto, upust};
    l.cena = QString::fromUtf8(brutto);
    return l;
  }

  // A stored invoice: sale (rodzaj 0) or purchase, its dates, its net and
  // gross totals, the amount paid, the currency rate and the lines.
  static qint64 Faktura(int rodzaj, const QString& numer, const QDate& wystawienia, const QDate& sprzedazy,
                        double netto, double brutto, const QString& zaplacono,
                        const QVector<fakturynew::Linia>& linie,
                        const QString& nabywca = QStringLiteral("Jan Kowalski"), double kurs = 1,
                        bool proforma = false) {
    fakturynew::NowaFaktura f;
    f.rodzaj = rodzaj;
    f.proforma = proforma;
    f.numer = numer;
    f.licznik = 1;
    f.dataWystawienia = wystawienia;
    f.dataSprzedazy = sprzedazy;
    f.dataZaplaty = f.terminZaplaty = wystawienia.addDays(14);
    f.zaplacono = zaplacono;
    f.sposob = QStringLiteral("przelew");
    f.osoba = QStringLiteral("(nie podano)");
    f.kontrahent.Nazwa = nabywca;
    f.kontrahent.Ulica = QStringLiteral("Polna 1");
    f.kontrahent.Kod = QStringLiteral("31-100");
    f.kontrahent.Miejscowosc = QStringLiteral("Kraków");
    f.kontrahent.NIP = QStringLiteral("111-11-11-111");
    f.linie = linie;
    f.razemNetto = netto;
    f.razemBrutto = brutto;
    f.waluta.kurs = kurs;
    if (kurs != 1)
      f.waluta = {QStringLiteral("EUR (euro)"), QStringLiteral("EUR"), QStringLiteral("Tabela 50/A/NBP/2024"),
                  kurs};
    return fakturynew::ZapiszFakture(Db(), f, 0).id;
  }

  // The correction of a stored invoice on the date, with line i's quantity
  // and gross unit price changed as given.
  static void Korekta(qint64 id, const QString& numer, const QDate& data, const QMap<int, QString>& ilosci,
                      const QMap<int, QString>& ceny = {}) {
    const korekty::Przygotowanie p = korekty::Przygotuj(
        Db(), id, data, [] { return false; }, QStringLiteral("0.00"));
    korekty::Korekta k(p.odczyt);
    k.id = id;
    k.rodzaj = p.rodzaj;
    k.numer = numer;
    k.tytul = QStringLiteral("Zwrot towaru");
    k.sposob = QStringLiteral("przelew");
    k.data = data;
    k.dataOtrzymania = data;
    k.osoba = korekty::kNiePodano;
    k.osoba2 = korekty::kNiePodano;
    k.numerFaktury = p.numerFaktury.value_or(0);
    k.zmianaStanu = false;
    k.linie = p.linie;
    for (auto it = ilosci.begin(); it != ilosci.end(); ++it) k.linie[it.key()].cells[4] = it.value();
    for (auto it = ceny.begin(); it != ceny.end(); ++it) k.linie[it.key()].cena = it.value();
    korekty::ZapiszKorekte(Db(), k);
  }

  // The worked month: A, B and G issued in March, A corrected in March, E
  // of February corrected in March, and what must stay out: a pro-forma and
  // a template of March and an invoice of April.
  static Month StoreWorkedMonth() {
    Month m;
    // 2 x 123,00 less 10 % and 3 x 12,30 at 23 %: 210,00 net; 54,00 at 8 %:
    // 50,00 net. 312,30 gross, 100,00 paid.
    m.a = Faktura(
        0, "07/03/24", QDate(2024, 3, 5), QDate(2024, 3, 5), 260, 312.3, "100,00",
        {L("Usługa serwisowa", "2", "100,00", "23", "123,00", "10"), L("Książka", "1", "50,00", "8", "54,00"),
         L("Kabel zasilający", "3", "10,00", "23", "12,30")});
    // In EUR at 4,3210: 100,00 exempt is 432,10 zł; 40,00 net at 23 % is
    // 172,84 zł, its 9,20 VAT 39,75 zł, its 49,20 gross 212,59 zł.
    m.b =
        Faktura(0, "08/03/24", QDate(2024, 3, 5), QDate(2024, 3, 4), 140, 149.2, "149,20",
                {L("Porada prawna", "1", "100,00", "zw.", "100,00"), L("Kabel", "2", "20,00", "23", "24,60")},
                QStringLiteral("Kunde GmbH"), 4.321);
    m.g = Faktura(0, "09/03/24", QDate(2024, 3, 12), QDate(2024, 3, 12), 200, 200, "200,00",
                  {L("Szkolenie", "1", "200,00", "zw.", "200,00")});
    m.e = Faktura(0, "03/02/24", QDate(2024, 2, 27), QDate(2024, 2, 27), 200, 246, "246,00",
                  {L("Monitor", "1", "200,00", "23", "246,00")});
    Korekta(m.a, "01/03/24", QDate(2024, 3, 20), {{0, "1"}});
    Korekta(m.e, "02/03/24", QDate(2024, 3, 25), {{0, "0"}});
    m.proforma = Faktura(0, "1/PRO/03/24", QDate(2024, 3, 6), QDate(2024, 3, 6), 10, 12.3, "0",
                         {L("Kabel", "1", "10,00", "23", "12,30")}, QStringLiteral("Jan Kowalski"), 1, true);
    m.szablon = Faktura(0, "SZABLON", QDate(2024, 3, 7), QDate(2024, 3, 7), 10, 12.3, "0",
                        {L("Kabel", "1", "10,00", "23", "12,30")});
    Db().Execute("UPDATE faktury SET szablon = -1 WHERE id = ?", {m.szablon});
    m.april = Faktura(0, "01/04/24", QDate(2024, 4, 1), QDate(2024, 4, 1), 10, 12.3, "12,30",
                      {L("Kabel", "1", "10,00", "23", "12,30")});
    return m;
  }
};

}  // namespace rejestrtest
