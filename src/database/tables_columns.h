#pragma once
// The firm's tables, each declared once: its columns of every kind in their
// order (name, type, size, default, and for a column that holds numbers the
// kind of value it holds, which gives its bound), its indexes, and the
// columns the file gets after every table step. The table steps
// (tables_*.cpp) and the creator build the file from these declarations, the
// upgrade creates its newer tables from them, the layer's write check and
// its declared reads are handed them (InstallColumnKinds), and every reading
// of a stored amount, price, quantity or rate goes through them
// (companydb::Read(field, companydb::faktury_pola::brutto)). Lists of
// columns (the numeric ones, say) are derived from here, never written a
// second time. The stored forms are those older files and builds wrote; an
// invoice line's gross price stays text.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "database/tables_common.h"
#include "platform/storedvalue.h"

namespace companydb {

namespace faktury {
inline constexpr Column zaplacono_ile = Amount(Double("zaplacono_ile", "0"));
inline constexpr Column waluta_kurs = Rate(Double("waluta_kurs"));
inline constexpr Column netto = Amount(Double("netto", "0"));
inline constexpr Column brutto = Amount(Double("brutto", "0"));
inline constexpr Column wplaty = Amount(Double("wplaty", "0"));
inline constexpr Column kColumns[] = {
    Counter("id"),
    Text("numer", 255),
    Date("data_wystawienia"),
    Date("data_sprzedazy"),
    Date("termin_zaplaty"),
    Text("sposob", 50),
    Text("nazwisko", 255),
    Text("kod", 255),
    Text("miejscowosc", 255),
    Text("ulica", 255),
    Text("nip", 255),
    Text("uwagi", 255),
    YesNo("korekta"),
    Text("korekta_tytul", 255),
    Text("korekta_numer", 50),
    Date("korekta_data"),
    Integer("rodzaj"),
    Long("id_kontrahent"),
    Long("data_sprzedazy_mini", "0"),
    Long("termin_zaplaty_mini", "0"),
    YesNo("is_termin"),
    YesNo("is_zaplacono"),
    Date("data_zaplaty"),
    YesNo("szablon"),
    Text("szablon_nazwa", 255, false),
    Text("osoba", 50),
    Text("osoba2", 50),
    Text("korekta_osoba", 50),
    Text("korekta_osoba2", 50),
    zaplacono_ile,
    Date("korekta_data_otrzymania"),
    Text("korekta_sposob", 50),
    Text("wedlug", 1, true, "0"),
    Text("waluta", 255),
    waluta_kurs,
    Text("waluta_tabela", 255),
    Text("waluta_symbol", 3),
    Text("konto_nazwa", 255),
    Text("konto_numer", 255),
    Text("konto_bic", 255),
    YesNo("proforma"),
    Text("upust", 50),
    Text("addfield", 255),
    netto,
    brutto,
    wplaty,
};
// A correction's number is checked free, and its series offered, by the
// numer and korekta_numer indexes; a contractor's invoices (the debtors'
// cards of the contractors written) are read by id_kontrahent; an
// invoice's series is offered for a date from its period's invoices, read
// by data_wystawienia.
inline constexpr Index kIndexes[] = {
    Plain("id", "id"),
    Plain("kod", "kod"),
    Plain("numer", "numer"),
    Primary("PrimaryKey", "id"),
    Plain("korekta_numer", "korekta_numer"),
    Plain("korekta_data", "korekta_data"),
    Plain("id_kontrahent", "id_kontrahent"),
    Plain("data_wystawienia", "data_wystawienia"),
};
// Added after every table step: the symbol, then the paid flag.
inline constexpr Column symbol = Text("symbol", 255);
inline constexpr Column IsPaid = YesNo("IsPaid");
inline constexpr Column kAdded[] = {symbol, IsPaid};
inline constexpr Table kTable{"faktury", kColumns, kIndexes, kAdded};
}  // namespace faktury

namespace faktury_opcje {
inline constexpr Column numer = Counted(Long("numer"));
inline constexpr Column korekta_numer = Counted(Long("korekta_numer", "0"));
inline constexpr Column kColumns[] = {
    numer,
    korekta_numer,
    Required(Date("ostatnia")),
    Date("korekta_ostatnia"),
    Required(YesNo("zerowanie")),
    Required(Text("zerowanie_okres", 1)),
};
inline constexpr Index kIndexes[] = {Plain("numer_korekty", "korekta_numer")};
inline constexpr Table kTable{"faktury_opcje", kColumns, kIndexes};
}  // namespace faktury_opcje

namespace faktury_pola {
inline constexpr Column ilosc = Quantity(Double("ilosc", "0"));
inline constexpr Column brutto = Price(Text("brutto", 0, false));
inline constexpr Column korekta_ilosc = Quantity(Double("korekta_ilosc", "0"));
inline constexpr Column korekta_brutto = Price(Double("korekta_brutto"));
inline constexpr Column upust = Rate(Double("upust"));
inline constexpr Column kColumns[] = {
    Long("kat", "0"),
    Text("nazwa", 255),
    Text("jm", 50),
    Text("sww", 50),
    ilosc,
    brutto,
    Text("vat", 10),
    korekta_ilosc,
    korekta_brutto,
    Text("id_towar", 0),
    Text("indeks", 255),
    Text("korekta_nazwa", 255),
    Text("korekta_indeks", 255),
    Text("korekta_jm", 50),
    Text("korekta_sww", 50),
    Text("korekta_vat", 10),
    upust,
};
// Every total, preview and save reads an invoice's lines by kat.
inline constexpr Index kIndexes[] = {Plain("kat", "kat")};
inline constexpr Table kTable{"faktury_pola", kColumns, kIndexes};
}  // namespace faktury_pola

namespace faktury_wplaty {
inline constexpr Column kwota = Amount(Double("kwota", "0"));
inline constexpr Column kColumns[] = {
    Counter("id"),      Long("id_faktura", "0"), Date("data"),     Text("tytul", 255),
    Text("uwagi", 255), YesNo("gotowka"),        YesNo("przelew"), kwota,
};
inline constexpr Index kIndexes[] = {Plain("id_faktura", "id_faktura"), Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"faktury_wplaty", kColumns, kIndexes};
}  // namespace faktury_wplaty

namespace kasa {
inline constexpr Column last_numer = Counted(Long("last_numer", "0"));
inline constexpr Column kColumns[] = {
    Counter("id"),   Text("nazwa", 255),     Date("date_start"),           Date("date_end"),
    YesNo("closed"), Long("kasjer_id", "0"), Text("kasjer_nazwisko", 255), YesNo("selected"),
    last_numer,
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kasa", kColumns, kIndexes};
}  // namespace kasa

namespace kasa_item {
inline constexpr Column pozycja_nr = Counted(Long("pozycja_nr", "0"));
inline constexpr Column razem = Amount(Double("razem", "0"));
inline constexpr Column saldo = Amount(Double("saldo", "0"));
inline constexpr Column item_0_val = Amount(Double("item_0_val", "0"));
inline constexpr Column item_1_val = Amount(Double("item_1_val", "0"));
inline constexpr Column item_2_val = Amount(Double("item_2_val", "0"));
inline constexpr Column item_3_val = Amount(Double("item_3_val", "0"));
inline constexpr Column item_4_val = Amount(Double("item_4_val", "0"));
inline constexpr Column waluta_kurs = Rate(Double("waluta_kurs", "0"));
// The five items' values, by the item's place.
inline constexpr Column item_vals[] = {item_0_val, item_1_val, item_2_val, item_3_val, item_4_val};
inline constexpr Column kColumns[] = {
    Counter("id"),
    Long("id_raport", "0"),
    Long("kind", "0"),
    Text("numer", 255),
    pozycja_nr,
    Long("pozycja_raport", "0"),
    Text("plankasowy", 50),
    Date("data"),
    Long("k_id", "0"),
    Text("k_nazwa", 255),
    Text("k_m", 255),
    Text("k_ul", 255),
    Text("k_kod", 20),
    Text("k_nip", 50),
    razem,
    saldo,
    Text("item_0", 255),
    item_0_val,
    Text("item_1", 255),
    item_1_val,
    Text("item_2", 255),
    item_2_val,
    Text("item_3", 255),
    item_3_val,
    Text("item_4", 255),
    item_4_val,
    Text("kasjer_nazwisko", 50),
    waluta_kurs,
    Text("waluta_symbol", 15),
    Text("waluta", 100),
    Text("waluta_tabela", 50),
    YesNo("cancel", "False"),
};
inline constexpr Index kIndexes[] = {Plain("numer", "numer"), Plain("pozycja_nr", "pozycja_nr"),
                                     Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kasa_item", kColumns, kIndexes};
}  // namespace kasa_item

namespace kasa_raport {
inline constexpr Column stan_start = Amount(Double("stan_start", "0"));
inline constexpr Column stan_end = Amount(Double("stan_end", "0"));
inline constexpr Column last_pozycja = Counted(Long("last_pozycja", "0"));
inline constexpr Column numer_kp = Counted(Long("numer_kp", "0"));
inline constexpr Column numer_kw = Counted(Long("numer_kw", "0"));
inline constexpr Column kColumns[] = {
    Counter("id"),
    Long("id_kasa", "0"),
    Text("nazwa", 255),
    Text("numer", 50),
    Long("date_start", "0"),
    Date("date_end"),
    YesNo("closed"),
    stan_start,
    stan_end,
    YesNo("selected"),
    last_pozycja,
    numer_kp,
    numer_kw,
};
inline constexpr Index kIndexes[] = {Plain("id", "id_kasa"), Plain("numer", "numer"),
                                     Plain("numer_", "numer_kw"), Plain("numer_kp", "numer_kp"),
                                     Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kasa_raport", kColumns, kIndexes};
}  // namespace kasa_raport

// The contractor and contact folder trees share one layout.
namespace folders {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 255), Long("id_kat", "0")};
inline constexpr Index kIndexes[] = {Plain("id_kat", "id_kat"), Unique("id", "id"),
                                     Plain("nazwa_idx", "nazwa")};
}  // namespace folders
namespace kategorie_kontrahenci {
inline constexpr Table kTable{"kategorie_kontrahenci", folders::kColumns, folders::kIndexes};
}
namespace kategorie_kontakty {
inline constexpr Table kTable{"kategorie_kontakty", folders::kColumns, folders::kIndexes};
}

namespace kategorie_towar {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 255), Long("id_kat", "0"),
                                      Long("rodzaj", "0")};
inline constexpr Index kIndexes[] = {Plain("id_kat", "id_kat"), Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kategorie_towar", kColumns, kIndexes};
}  // namespace kategorie_towar

namespace kontakty {
inline constexpr Column kColumns[] = {
    Counter("id"),
    Text("tmp", 255),
    Text("dom_nazwisko", 255),
    Text("dom_ul", 255),
    Text("dom_miejscowosc", 255),
    Text("dom_kod", 255),
    Text("dom_wojewodstwo", 255),
    Text("dom_tel", 255),
    Text("dom_fax", 255),
    Text("dom_kom", 255),
    Text("dowod", 255),
    Text("paszport", 255),
    Text("praca_nazwa", 255),
    Text("praca_ul", 255),
    Text("praca_miejscowosc", 255),
    Text("praca_kod", 255),
    Text("praca_wojewodstwo", 255),
    Text("praca_tel", 255),
    Text("praca_fax", 255),
    Text("praca_kom", 255),
    Text("praca_stanowisko", 255),
    Text("praca_dzial", 255),
    Text("email", 255),
    Text("www", 255),
    Text("nip", 255),
    Text("regon", 255),
    Text("pesel", 255),
    Memo("uwagi"),
    Required(Text("wyswietl", 255)),
    Long("kat", "0"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kontakty", kColumns, kIndexes};
}  // namespace kontakty

namespace kontrahenci {
inline constexpr Column kColumns[] = {
    Counter("id"),
    Long("kat", "0"),
    Text("nazwisko", 255),
    Text("kod", 255),
    Text("miejscowosc", 255),
    Text("ulica", 255),
    Text("nip", 255),
    Text("regon", 50),
    Text("pesel", 50),
    Text("nr_konta", 50),
    Text("bank", 50),
    Text("tel", 50),
    Text("fax", 50),
    Text("kom", 50),
    Text("email", 255),
    Text("www", 255),
    Memo("notatki"),
    Text("bic", 255),
    Text("k_nazwa", 255),
    Text("k_kod", 255),
    Text("k_miejscowosc", 255),
    Text("k_ulica", 255),
    Date("data"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
// Added after every table step.
inline constexpr Column symbol = Text("symbol", 255);
inline constexpr Column kAdded[] = {symbol};
inline constexpr Table kTable{"kontrahenci", kColumns, kIndexes, kAdded};
}  // namespace kontrahenci

namespace kontrahenci_kontakt {
inline constexpr Column kColumns[] = {
    Counter("id"),           Long("id_kontrahent"), Text("nazwisko", 255),
    Text("stanowisko", 255), Text("telefon", 50),   Text("email", 255),
};
inline constexpr Index kIndexes[] = {Unique("id", "id")};
inline constexpr Table kTable{"kontrahenci_kontakt", kColumns, kIndexes};
}  // namespace kontrahenci_kontakt

namespace links {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 255), Text("adres", 255),
                                      Integer("ilosc")};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"links", kColumns, kIndexes};
}  // namespace links

namespace opcje_dane_firmy {
inline constexpr Column kColumns[] = {
    Required(Text("nazwa_firmy", 255, false)),
    Text("ul", 255),
    Text("miejscowosc", 255),
    Text("kod", 255),
    Text("tel", 255),
    Text("fax", 255),
    Text("kom", 255),
    Text("nip", 255),
    Text("regon", 255),
    Text("nr_konta", 255),
    Text("bank", 255),
    Text("email", 255),
    Text("www", 255),
    YesNo("pass_exist"),
    Text("pass", 255),
    Text("faktury_numer_wzor", 255),
    YesNo("info_brak_kat"),
    Long("wersja"),
    Memo("inne_opcje"),
    Text("dod_sprzedawca", 50, false),
    Text("dod_nabywca", 50, false),
    YesNo("dokladnosc"),
    Text("logo", 255),
    Text("wyglad", 255),
    Long("waluta", "0"),
    Text("osoba_last", 50),
    Text("sposob_last", 50),
    YesNo("dokl_fak"),
    YesNo("pieczatka"),
    Text("miejscowosc_wystawianie", 255),
    YesNo("kursy_auto"),
};
// Added after every table step.
inline constexpr Column IsFirstRun = YesNo("IsFirstRun", "False");
inline constexpr Column kAdded[] = {IsFirstRun};
inline constexpr Table kTable{"opcje_dane_firmy", kColumns, {}, kAdded};
}  // namespace opcje_dane_firmy

// Units of measure and payment methods: one shown name per row.
namespace name_lists {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 255)};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
}  // namespace name_lists
namespace opcje_jm {
inline constexpr Table kTable{"opcje_jm", name_lists::kColumns, name_lists::kIndexes};
}
namespace opcje_sposob {
inline constexpr Table kTable{"opcje_sposob", name_lists::kColumns, name_lists::kIndexes};
}

namespace opcje_vat {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 255), Text("czy_jest", 255)};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"opcje_vat", kColumns, kIndexes};
}  // namespace opcje_vat

namespace terminarz {
inline constexpr Column kColumns[] = {
    Counter("id"),
    Date("data"),
    Text("temat", 255),
    Text("tresc", 255),
    YesNo("stan"),
    YesNo("informuj"),
    Long("okres", "0"),
    Long("okres_rodzaj", "0"),
    Integer("ikona"),
    YesNo("cykl"),
    Integer("cykl_rodzaj", "0"),
    Long("cykl_okres", "0"),
    Text("cykl_dni", 50),
    Long("cykl_waznosc", "0"),
    Integer("okres2"),
    Integer("cykl_okres2"),
    Date("cykl_end"),
    Long("przedawnienie"),
    Text("kontrahent", 255),
    Text("kontrahent_id", 10),
    YesNo("zrobiono"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id"), Plain("data", "data"),
                                     Plain("cykl", "cykl")};
inline constexpr Table kTable{"terminarz", kColumns, kIndexes};
}  // namespace terminarz

namespace tools {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 255), Memo("path"), Memo("dir"),
                                      Memo("opis")};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"tools", kColumns, kIndexes};
}  // namespace tools

namespace towar {
inline constexpr Column brutto = Price(Double("brutto"));
inline constexpr Column stan = Quantity(Double("stan"));
inline constexpr Column marza = Rate(Double("marza"));
inline constexpr Column brutto_export = Price(Double("brutto_export"));
inline constexpr Column mobile_brutto_promocja = Price(Double("mobile_brutto_promocja"));
inline constexpr Column waga = Quantity(Single("waga", "0"));
inline constexpr Column mobile_brutto = Price(Double("mobile_brutto", "0"));
inline constexpr Column kColumns[] = {
    Counter("id"),
    Long("kat", "0"),
    Text("nazwa", 255),
    Text("indeks", 50),
    Text("jm", 50),
    Text("sww", 50),
    Memo("opis"),
    brutto,
    Text("vat", 10),
    Long("rodzaj", "0"),
    stan,
    marza,
    brutto_export,
    YesNo("internet"),
    Text("mobile_img", 100),
    Memo("mobile_opis"),
    Text("mobile_img_small", 100),
    mobile_brutto_promocja,
    waga,
    Long("mobile_kat", "0"),
    YesNo("mobile_promocja", "False"),
    YesNo("mobile_pokazuj", "False"),
    YesNo("mobile_polecam", "False"),
    mobile_brutto,
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"towar", kColumns, kIndexes};
}  // namespace towar

namespace osoby_wyst {
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwisko", 255)};
inline constexpr Index kIndexes[] = {Unique("PrimaryKey", "id")};
inline constexpr Table kTable{"osoby_wyst", kColumns, kIndexes};
}  // namespace osoby_wyst

namespace terminarz_zalegle {
inline constexpr Column kColumns[] = {Long("id_terminarz", "0"), Date("data")};
inline constexpr Table kTable{"terminarz_zalegle", kColumns, {}};
}  // namespace terminarz_zalegle

namespace szablony_drukow {
inline constexpr Column kColumns[] = {
    Text("faktury", 50),     Text("kontrahenci", 50),  Text("towar", 50),   Text("kontakty", 50),
    Text("rejestr_vat", 50), Text("lista_faktur", 50), Text("magazyn", 50), Text("kontrahenci_one", 50),
};
inline constexpr Table kTable{"szablony_drukow", kColumns, {}};
}  // namespace szablony_drukow

namespace magazyn_dokumenty {
inline constexpr Column waluta_kurs = Rate(Double("waluta_kurs"));
inline constexpr Column kColumns[] = {
    Counter("id"),         Long("rodzaj", "0"),        Date("data"),
    Text("numer", 50),     Text("faktura", 50),        Text("nazwa", 255),
    Text("kod", 255),      Text("miejscowosc", 255),   Text("ulica", 255),
    Text("nip", 255),      Text("uwagi", 255),         Text("waluta", 255),
    waluta_kurs,           Text("waluta_tabela", 255), Text("waluta_symbol", 3),
    Long("id_kontrahent"),
};
// A kind's series is offered for a date from its period's documents, read
// by the date.
inline constexpr Index kIndexes[] = {Plain("numer", "numer"), Primary("PrimaryKey", "id"),
                                     Plain("data", "data")};
// Added after every table step.
inline constexpr Column symbol = Text("symbol", 255);
inline constexpr Column kAdded[] = {symbol};
inline constexpr Table kTable{"magazyn_dokumenty", kColumns, kIndexes, kAdded};
}  // namespace magazyn_dokumenty

namespace towar_rabaty {
inline constexpr Column procent = Rate(Double("procent"));
inline constexpr Column kColumns[] = {
    Counter("id"),      Long("id_towar"), Long("id_kontrahent"), procent,
    Text("nazwa", 255), Date("data"),     Long("id_osoba"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"towar_rabaty", kColumns, kIndexes};
}  // namespace towar_rabaty

namespace kontrahenci_events {
inline constexpr Column kColumns[] = {
    Counter("id"), Text("parent", 50), Text("rodzaj", 50), Date("data"), Memo("tresc"), Long("img"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kontrahenci_events", kColumns, kIndexes};
}  // namespace kontrahenci_events

// A warehouse series' last number, kept as text.
namespace magazyn_dokumenty_numery {
inline constexpr Column numer = Counted(Text("numer", 50));
inline constexpr Column kColumns[] = {Long("rodzaj", "0"), numer, Date("data")};
inline constexpr Index kIndexes[] = {Plain("rodzaj", "rodzaj")};
inline constexpr Table kTable{"magazyn_dokumenty_numery", kColumns, kIndexes};
}  // namespace magazyn_dokumenty_numery

namespace magazyn_dokumenty_pola {
inline constexpr Column ilosc = Quantity(Double("ilosc", "0"));
inline constexpr Column brutto = Price(Double("brutto"));
inline constexpr Column kColumns[] = {
    Long("id_doc", "0"),
    Text("nazwa", 255),
    Text("indeks", 50),
    Text("jm", 50),
    ilosc,
    Text("id_towar", 0),
    brutto,
    Text("vat", 10),
};
inline constexpr Table kTable{"magazyn_dokumenty_pola", kColumns, {}};
}  // namespace magazyn_dokumenty_pola

namespace magazyn_opcje {
inline constexpr Column kColumns[] = {
    Required(YesNo("zerowanie")),
    Required(Text("zerowanie_okres", 1)),
    Text("forma_numeru", 50),
};
inline constexpr Table kTable{"magazyn_opcje", kColumns, {}};
}  // namespace magazyn_opcje

namespace zlecenia {
inline constexpr Column kColumns[] = {
    Counter("id"),
    Text("id_kontrahent", 50),
    Text("numer", 255),
    Date("data"),
    Text("nazwa", 255),
    Text("kod", 6),
    Text("miejscowosc", 255),
    Text("ulica", 255),
    Text("nip", 13),
    Text("przedmiot", 255),
    Memo("inne"),
    Memo("czynnosci"),
    YesNo("wykonano"),
    Text("rodzaj", 255),
};
inline constexpr Index kIndexes[] = {Plain("id", "id"), Plain("id_kontrahent", "id_kontrahent"),
                                     Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"zlecenia", kColumns, kIndexes};
}  // namespace zlecenia

namespace zestawienia {
inline constexpr Column godziny = Quantity(Double("godziny", "0"));
inline constexpr Column godziny_cena = Price(Text("godziny_cena", 50));
inline constexpr Column kColumns[] = {
    Counter("id"),
    Long("id_zlecenie", "0"),
    Text("id_kontrahent", 50),
    Date("data"),
    Text("numer", 50),
    Text("nazwa", 255),
    Text("kod", 6),
    Text("miejscowosc", 255),
    Text("ulica", 255),
    Text("nip", 13),
    YesNo("zamowienie"),
    YesNo("zamowienie_ok"),
    godziny,
    YesNo("godziny_is"),
    godziny_cena,
    Text("przedmiot", 255),
    Memo("inne"),
    Memo("czynnosci_zlecone"),
    Memo("czynnosci_wykonane"),
    Text("rodzaj", 255),
};
inline constexpr Index kIndexes[] = {Plain("id", "id"), Plain("id_zlecenie", "id_zlecenie"),
                                     Plain("numer", "numer"), Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"zestawienia", kColumns, kIndexes};
}  // namespace zestawienia

// The lines of a statement (zestawienia_pola) and of a customer order
// (zamowienia_pola): one layout under another parent column.
namespace lines {
inline constexpr Column ilosc = Quantity(Double("ilosc", "0"));
inline constexpr Column brutto = Price(Text("brutto", 50));
constexpr std::array<Column, 8> Columns(const char* parent) {
  return {Long(parent, "0"),  Text("id_towar", 255),
          Text("nazwa", 255), Text("indeks", 255),
          Text("jm", 50),     ilosc,
          Text("vat", 50),    brutto};
}
}  // namespace lines

namespace zestawienia_pola {
inline constexpr std::array<Column, 8> kColumns = lines::Columns("id_zestawienie");
inline constexpr Table kTable{"zestawienia_pola", kColumns, {}};
}  // namespace zestawienia_pola

namespace zamowienia {
inline constexpr Column kColumns[] = {
    Counter("id"),
    Date("data"),
    Date("data_zaplaty"),
    Date("data_realizacji"),
    Text("numer", 50),
    Text("id_kontrahent", 11),
    Text("nazwa", 255),
    Text("kod", 6),
    Text("miejscowosc", 255),
    Text("ulica", 255),
    Text("nip", 50),
    Text("tel", 100),
    Text("email", 100),
    Text("wys_nazwa", 255),
    Text("wys_kod", 6),
    Text("wys_miejscowosc", 255),
    Text("wys_ulica", 255),
    Text("add1", 255),
    Text("add2", 255),
    Memo("uwagi"),
};
// A number is checked free by the numer index, and the series offered for a
// date from its period's orders by the data index.
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id"), Plain("numer", "numer"),
                                     Plain("data", "data")};
inline constexpr Table kTable{"zamowienia", kColumns, kIndexes};
}  // namespace zamowienia

// An order's save and its window read its lines by their order.
namespace zamowienia_pola {
inline constexpr std::array<Column, 8> kColumns = lines::Columns("id_parent");
inline constexpr Index kIndexes[] = {Plain("id_parent", "id_parent")};
inline constexpr Table kTable{"zamowienia_pola", kColumns, kIndexes};
}  // namespace zamowienia_pola

namespace sizes {
inline constexpr Column kColumns[] = {Counter("id"), Text("name", 50), Text("value", 255)};
inline constexpr Index kIndexes[] = {Primary("name", "name")};
inline constexpr Table kTable{"sizes", kColumns, kIndexes};
}  // namespace sizes

namespace firma_konta {
inline constexpr Column kColumns[] = {Text("bank", 255), Text("numer", 255), Text("bic", 255)};
inline constexpr Table kTable{"firma_konta", kColumns, {}};
}  // namespace firma_konta

namespace options {
inline constexpr Column kColumns[] = {Text("nazwa", 255), Text("wartosc", 255)};
inline constexpr Index kIndexes[] = {Primary("nazwa", "nazwa")};
inline constexpr Table kTable{"options", kColumns, kIndexes};
}  // namespace options

// The tables the creator builds itself after the table steps, through the
// shared schema routines (CreateInlineTable).
namespace kategorie_towar_mobile {
inline constexpr Column kColumns[] = {Counter("id"), Long("idcat", "0"), Text("nazwa", 255)};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"kategorie_towar_mobile", kColumns, kIndexes};
}  // namespace kategorie_towar_mobile

namespace opcje_kolumny_dzialy {
inline constexpr Column kColumns[] = {
    Counter("id"),        Text("nazwa", 50),        Text("tabela", 50), Long("sortorder", "0"),
    Long("sortkey", "1"), YesNo("bigrow", "False"), YesNo("grids"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"opcje_kolumny_dzialy", kColumns, kIndexes};
}  // namespace opcje_kolumny_dzialy

namespace opcje_kolumny {
inline constexpr Column kColumns[] = {
    Long("idcat", "0"),       Text("nazwa", 50),    Text("opis", 50), Long("index", "0"),
    YesNo("visible", "True"), Text("formula", 255), Text("typ", 10),  Long("width", "1000"),
    Long("align", "0"),       YesNo("must"),
};
inline constexpr Table kTable{"opcje_kolumny", kColumns, {}};
}  // namespace opcje_kolumny

// The post book's rates and fees, created with the firm's file.
namespace post {
inline constexpr Column waga = Quantity(Single("waga", "0"));
inline constexpr Column ekono = Price(Double("ekono", "0"));
inline constexpr Column prior = Price(Double("prior", "0"));
inline constexpr Column inne = Price(Double("inne", "0"));
inline constexpr Column kColumns[] = {Counter("id"), Long("idcat", "0"), waga, ekono, prior, inne};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"post", kColumns, kIndexes};
}  // namespace post

namespace post_kat {
inline constexpr Column plus = Price(Double("plus", "0"));
inline constexpr Column potwierdzenie = Price(Double("potwierdzenie", "0"));
inline constexpr Column kColumns[] = {Counter("id"), Text("nazwa", 100), Text("symbol", 50), plus,
                                      potwierdzenie};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"post_kat", kColumns, kIndexes};
}  // namespace post_kat

namespace listy {
inline constexpr Column kColumns[] = {
    Counter("id"), Text("numer", 20), Text("uwagi", 255), Date("wyslano"), Long("ilosc", "0"),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"listy", kColumns, kIndexes};
}  // namespace listy

namespace listy_item {
inline constexpr Column waga = Quantity(Long("waga", "0"));  // in grams
inline constexpr Column oplata = Price(Single("oplata", "0"));
inline constexpr Column pobranie = Amount(Single("pobranie", "0"));
inline constexpr Column kColumns[] = {
    Counter("id"),
    Long("idcat", "0"),
    Long("index", "0"),
    Long("kind", "0"),
    Text("kind_text", 50),
    waga,
    Text("numer", 50),
    oplata,
    pobranie,
    Long("jaki", "0"),
    Text("jaki_text", 50),
    YesNo("confirm"),
    Text("doc", 50),
    Text("uwagi", 255),
    Long("k_id", "0"),
    Text("k_nazwa", 255),
    Text("k_ul", 255),
    Text("k_kod", 12),
    Text("k_m", 255),
    Text("k_nip", 20),
};
inline constexpr Index kIndexes[] = {Primary("PrimaryKey", "id")};
inline constexpr Table kTable{"listy_item", kColumns, kIndexes};
}  // namespace listy_item

// Every table of a new file, in its order of creation: the 38 table steps,
// then the tables the creator builds itself.
inline constexpr Table kTables[] = {
    faktury::kTable,
    faktury_opcje::kTable,
    faktury_pola::kTable,
    faktury_wplaty::kTable,
    kasa::kTable,
    kasa_item::kTable,
    kasa_raport::kTable,
    kategorie_kontrahenci::kTable,
    kategorie_towar::kTable,
    kontakty::kTable,
    kontrahenci::kTable,
    kontrahenci_kontakt::kTable,
    links::kTable,
    opcje_dane_firmy::kTable,
    opcje_jm::kTable,
    opcje_sposob::kTable,
    opcje_vat::kTable,
    terminarz::kTable,
    tools::kTable,
    towar::kTable,
    osoby_wyst::kTable,
    kategorie_kontakty::kTable,
    terminarz_zalegle::kTable,
    szablony_drukow::kTable,
    magazyn_dokumenty::kTable,
    towar_rabaty::kTable,
    kontrahenci_events::kTable,
    magazyn_dokumenty_numery::kTable,
    magazyn_dokumenty_pola::kTable,
    magazyn_opcje::kTable,
    zlecenia::kTable,
    zestawienia::kTable,
    zestawienia_pola::kTable,
    zamowienia::kTable,
    zamowienia_pola::kTable,
    sizes::kTable,
    firma_konta::kTable,
    options::kTable,
    kategorie_towar_mobile::kTable,
    opcje_kolumny_dzialy::kTable,
    opcje_kolumny::kTable,
    post::kTable,
    post_kat::kTable,
    listy::kTable,
    listy_item::kTable,
};

// The declaration of a table of the file by its stored name (any case),
// null for a table the file has not.
const Table* FindTable(const QString& table);

// A numeric column of a table (one declared with the kind of value it holds),
// for a reading that names its table and column by their stored names.
struct NumberColumn {
  const char* table;
  Column column;
};
// Every numeric column of every table, in the tables' order, taken from the
// tables' declarations above.
const std::vector<NumberColumn>& NumberColumns();

// The declaration of table.column, null for a column with no number.
const Column* FindNumberColumn(const QString& table, const QString& column);

// How the readers see a declared column: its form from its type, its kind.
stored::Column Stored(const Column& column);

// A stored value of a declared column, read by the reader of its form.
inline stored::Number Read(const QVariant& value, const Column& column) {
  return stored::Read(value, Stored(column));
}
// A stored value a caller holds as the file has it (a working copy's text
// of a line price), read as the layer reads the column: an older file's
// "23.99" as the price it spells, a text that is no number as none (the mark).
inline stored::Number ReadAsDeclared(const QVariant& value, const Column& column) {
  return stored::Read(stored::Declared(value, Stored(column)), Stored(column));
}
// A stored counter of a declared column (a series' last number).
inline std::optional<qint64> ReadCounter(const QVariant& value, const Column& column) {
  return stored::ReadCounter(value, Stored(column));
}

}  // namespace companydb
