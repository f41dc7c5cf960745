#pragma once
// The worked month of the VAT register made ready for the invoice list and
// history: A due 19.03.2024 and G due 26.03.2024 (B has no due date), B's
// second line named "Wsparcie", goods ids on the lines (A's three lines
// goods 501 to 503, B's "Wsparcie" 504; B's first line and G's line name no
// good) and the contractors 12 (A, G) and 40 (B).
#include "rejestr_vat_fixture.h"

namespace raporty2test {

constexpr qint64 kUsluga = 501, kKsiazka = 502, kKabel = 503, kWsparcie = 504;

class Raporty2Test : public rejestrtest::RejestrVatTest {
 protected:
  rejestrtest::Month StoreMonth() {
    rejestrtest::Month m = StoreWorkedMonth();
    Db().Execute("UPDATE faktury SET is_termin = -1 WHERE id IN (?, ?)", {m.a, m.g});
    Db().Execute("UPDATE faktury SET is_termin = 0 WHERE id = ?", {m.b});
    Db().Execute("UPDATE faktury_pola SET nazwa = 'Wsparcie' WHERE kat = ? AND nazwa = 'Kabel'", {m.b});
    const struct {
      qint64 kat;
      const char* nazwa;
      qint64 towar;
    } goods[] = {{m.a, "Usługa serwisowa", kUsluga},
                 {m.a, "Książka", kKsiazka},
                 {m.a, "Kabel zasilający", kKabel},
                 {m.b, "Wsparcie", kWsparcie}};
    for (const auto& g : goods)
      Db().Execute("UPDATE faktury_pola SET id_towar = ? WHERE kat = ? AND nazwa = ?",
                   {g.towar, g.kat, QString::fromUtf8(g.nazwa)});
    Db().Execute("UPDATE faktury_pola SET id_towar = NULL WHERE kat IN (?, ?) AND id_towar IS NOT NULL AND "
                 "id_towar NOT IN (501, 502, 503, 504)",
                 {m.b, m.g});
    Db().Execute("UPDATE faktury SET id_kontrahent = 12 WHERE id IN (?, ?)", {m.a, m.g});
    Db().Execute("UPDATE faktury SET id_kontrahent = 40 WHERE id = ?", {m.b});
    return m;
  }
};

}  // namespace raporty2test
