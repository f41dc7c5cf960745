// Built by the tests save_without_mark_*: each case is a save of a read
// record that leaves out the mark of its read, or a record's data made
// without one, which must not build (the test passes on the compiler's
// refusal of that very call). The case "marked"
// makes the same calls with their marks and must build, so that a refusal
// of the others is the missing mark's and nothing else's.
#include "documents/magazyn_data.h"
#include "invoices/faktury_edit_save.h"
#include "platform/db.h"
#include "registers/kontrahenci_data.h"
#include "shared/recordmark.h"

void SaveWithoutMark(db::Database& db, [[maybe_unused]] const recordmark::Mark& read) {
  kontrahenci::KontrahentRecord record;
  kontrahenci::OsobaRecord osoba;
#if defined(SAVE_CASE_kontrahent)
  kontrahenci::SaveKontrahent(db, 1, 0, record);
#elif defined(SAVE_CASE_osoba)
  kontrahenci::SaveOsoba(db, 1, osoba);
#elif defined(SAVE_CASE_korekta)
  fakturyedit::UsunKorekte(db, 1);
#elif defined(SAVE_CASE_pusty)
  kontrahenci::SaveKontrahent(db, 1, 0, record, {});
#elif defined(SAVE_CASE_dokument)
  magazyn::Dokument doc;
  magazyn::ZapiszDokument(db, doc);
#elif defined(SAVE_CASE_domyslny)
  // A save declared with New as its default mark: every caller that left
  // the mark out would save unchecked.
  void SaveDefaulted(db::Database&, const recordmark::Mark& m = recordmark::New{});
  SaveDefaulted(db);
#elif defined(SAVE_CASE_czlonek)
  // A record's member that starts as New.
  struct Odczyt {
    recordmark::Mark read = recordmark::New{};
  } odczyt;
  (void)odczyt;
#elif defined(SAVE_CASE_liczba)
  // A mark made from a number of one's own, not from the file's mark.
  const recordmark::Mark fromNumber(qint64(-1));
  kontrahenci::SaveKontrahent(db, 1, 0, record, fromNumber);
#elif defined(SAVE_CASE_bez_slowa)
  // New where a mark goes, without saying it is the mark of a new record.
  kontrahenci::SaveKontrahent(db, -1, 0, record, recordmark::New{});
#elif defined(SAVE_CASE_faktura)
  fakturyedit::InvoiceToSave f{};
  fakturyedit::SaveInvoice(db, f, 0, false);
#else
  kontrahenci::SaveKontrahent(db, 1, 0, record, read);
  kontrahenci::SaveKontrahent(db, -1, 0, record, recordmark::Mark(recordmark::New{}));
  kontrahenci::SaveOsoba(db, 1, osoba, read);
  kontrahenci::SaveOsoba(db, 1, osoba, recordmark::Mark(recordmark::New{}));
  fakturyedit::UsunKorekte(db, 1, read);
  magazyn::Dokument doc(read);
  magazyn::ZapiszDokument(db, doc);
  fakturyedit::InvoiceToSave f(recordmark::Mark(recordmark::New{}));
  fakturyedit::SaveInvoice(db, f, 0, false);
#endif
}
