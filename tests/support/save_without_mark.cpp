// Built by the tests save_without_mark_*: each case is a save of a read
// record that leaves out the mark of its read, which must not build (the
// test passes on the compiler's refusal of that call). The case "marked"
// makes the same calls with their marks and must build, so that a refusal
// of the others is the missing mark's and nothing else's.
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
#else
  kontrahenci::SaveKontrahent(db, 1, 0, record, read);
  kontrahenci::SaveKontrahent(db, -1, 0, record, recordmark::New{});
  kontrahenci::SaveOsoba(db, 1, osoba, read);
  kontrahenci::SaveOsoba(db, 1, osoba, recordmark::New{});
  fakturyedit::UsunKorekte(db, 1, read);
#endif
}
