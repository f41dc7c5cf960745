#pragma once
// The printouts of the orders page: the frame the service order, the
// statement and the customer order share (template check, margins, title,
// default font, the company section, the number and contractor section and
// the signature section), the service order "ZLECENIE NR …" with its
// work and the firm's standing terms (system/zlecenia_warunki.txt), and
// the statement "ZESTAWIENIE NR …" with its service order, used goods and
// man-hours (no price), and the customer order "Zamówienie NR …" with its
// delivery and its lines valued net, VAT and gross. Each printout reads through its own queries and its fixed
// template of szablony/zlecenia/ (a user's copy takes the program's place).
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "documents/magazyn_druk.h"
#include "platform/db.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"

class VBReport;
class VBReportSection;

// ---- The frame ---------------------------------------------------------------

// The firm as the order printouts show it.
struct ZleceniaFirma {
  FirmaDane dane;
  std::optional<QString> konto;  // the first account of firma_konta
};
ZleceniaFirma LoadZleceniaFirma(db::Database& db);

// The document columns the frame prints: number, date and contractor.
struct ZleceniaNaglowek {
  QString numer;
  QDateTime data;
  KontrahentBlok kontrahent;  // Nazwa, Kod, Miejscowosc, Ulica and NIP
};
// The header from the current row of a query that selects numer, data and
// the contractor's columns under their own names.
ZleceniaNaglowek CzytajNaglowek(const db::Recordset& rs);

// A template of szablony/zlecenia/ (the file name alone), read whole; nothing
// after "Ustawienia szablonów są błędnie skonfigurowane!" when it is missing.
std::optional<QString> ZleceniaTemplate(const QString& file);

// Places and styles a label or text box from a style entry, starting from
// an empty style every time. An entry that is missing or malformed leaves
// the element's font as it was (the report's default), so it never takes
// a style of another entry.
template <class Element>
void UstawElementSzablonu(Element& element, const QString& key, const QString& text) {
  TemplateStyle style;
  const bool whole = GetTemplateStyle(key, text, style);
  element.Width = style.Width;
  element.Left = style.Left;
  element.Top = style.Top;
  element.Alignment = style.Alignment;
  if (whole) ApplyFontFields(element.Font, style);
}

// A section height from a value entry (TemplateHeight): its first field as
// a number, 0 when the entry is missing; the type error for a value that is
// no number.
float ZleceniaSectionHeight(const QString& key, const QString& text);

// A new report: the margins, the title, Tahoma 10 with charset 238 and,
// with a footer label, "Strona #/%" styled by numer_strony.
std::unique_ptr<VBReport> NewZleceniaReport(const QString& title, const PrintMargins& margins,
                                            const QString& text, bool pageFooter);
// The company section: place and date "dd.mm.yyyyr.", its caption, and the
// firm (with its NIP when asked) and its first account.
VBReportSection* AddZleceniaFirmaSection(VBReport& report, const QString& text, const ZleceniaFirma& firma,
                                         const QDateTime& data, bool withNip);
// The number and contractor section: the number box, the rule, the
// contractor caption and block (with the extra lines appended). With
// `shiftCaption` the caption moves to the left margin and the block with
// it. `between` adds elements after the rule, before the contractor.
VBReportSection* AddZleceniaNumerSection(VBReport& report, const QString& text, const QString& numerText,
                                         const ZleceniaNaglowek& dok, const QString& extraLines,
                                         bool shiftCaption,
                                         const std::function<void(VBReportSection&)>& between = {});
// The signature section: two rows of 113 full stops with "Wystawił" and
// "Zatwierdził" under them.
VBReportSection* AddZleceniaPodpisySection(VBReport& report);

// ---- The service order ---------------------------------------------------------

struct ZleceniePrintData {
  ZleceniaFirma firma;
  ZleceniaNaglowek dok;
  QString rodzaj, przedmiot, inne, czynnosci;
  QString warunki;  // the terms text, filled by ReadZleceniaWarunki
};

// The order and the firm. Throws db::Error (3021) for an id without a row.
ZleceniePrintData LoadZleceniePrintData(db::Database& db, qint64 id);
// The terms text, read whole as windows-1250 (an empty file gives "").
// Throws std::runtime_error naming the file when it cannot be read.
QString ReadZleceniaWarunki();
std::unique_ptr<VBReport> BuildZlecenieReport(const ZleceniePrintData& data, const QString& text,
                                              const PrintMargins& margins);

// The printout of the order with that id (text): the printer check, the
// template check, the build ("Nastąpił nieoczekiwany błąd: …!" on a
// failure) and the print window. The report after the window closed, or
// null when it stopped.
std::unique_ptr<VBReport> DrukujZlecenie(const QString& id);

// ---- The statement ---------------------------------------------------------------

struct ZestawieniePrintLine {
  QString nazwa, indeks, jm;  // "" for a stored Null
  double ilosc = 0;
};

struct ZestawieniePrintData {
  ZleceniaFirma firma;
  ZleceniaNaglowek dok;
  // Linked when id_zlecenie is neither empty nor 0; the order's number and
  // date stay empty (invalid) when the order is gone.
  bool linked = false;
  QString zlecenieNumer;
  QDateTime zlecenieData;
  QString czynnosciZlecone, rodzaj, przedmiot, inne, czynnosciWykonane;
  bool godzinyIs = false;
  double godziny = 0;
  QList<ZestawieniePrintLine> linie;
};

// The statement, its order, its lines in their stored order and the firm.
// Throws db::Error (3021) for an id without a row.
ZestawieniePrintData LoadZestawieniePrintData(db::Database& db, qint64 id);
// Throws std::runtime_error for a faulty table entry or section height.
std::unique_ptr<VBReport> BuildZestawienieReport(const ZestawieniePrintData& data, const QString& text,
                                                 const PrintMargins& margins);
// The printout of the statement with that id (text), as DrukujZlecenie.
std::unique_ptr<VBReport> DrukujZestawienie(const QString& id);

// ---- The customer order ----------------------------------------------------------

struct ZamowieniePrintLine {
  QString nazwa, indeks, jm;  // "" for a stored Null
  double ilosc = 0;
  QString vat;     // as stored
  QString brutto;  // as stored; a text that is no number counts 0
};

struct ZamowieniePrintData {
  ZleceniaFirma firma;
  ZleceniaNaglowek dok;
  QString tel, email;
  QDateTime dataRealizacji;  // invalid: none
  QString wysNazwa, wysKod, wysMiejscowosc, wysUlica;
  QString uwagi;
  QList<ZamowieniePrintLine> linie;
};

// The order, its lines in their stored order and the firm. Throws db::Error
// (3021) for an id without a row.
ZamowieniePrintData LoadZamowieniePrintData(db::Database& db, qint64 id);
// "Zamówienie NR …" with the delivery section, the eleven-column table of
// the lines valued by a totals engine in the firm's summation mode, and the
// remarks. Throws std::runtime_error for a faulty table entry or section
// height.
std::unique_ptr<VBReport> BuildZamowienieReport(const ZamowieniePrintData& data, const QString& text,
                                                const PrintMargins& margins);
// The printout of the order with that id (text), as DrukujZlecenie.
std::unique_ptr<VBReport> DrukujZamowienie(const QString& id);
