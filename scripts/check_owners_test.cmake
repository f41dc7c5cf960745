# The table-owner check on small made-up checkouts: each case writes a tree,
# runs the check on it and compares the outcome and the fault it names.
#
#   cmake -DCHECK=<check_owners.cmake> -DWORK=<scratch folder> -P check_owners_test.cmake

if(NOT DEFINED CHECK OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DCHECK=<check_owners.cmake> -DWORK=<folder> -P check_owners_test.cmake")
endif()

set(failures 0)

# run_case(<name> <expect: pass|fail> <expected output regex or ""> [<path> <text>]...)
# Writes the files on top of a sound checkout, in which the owners write and
# the others read, and runs the check. An @ in a text stands for a
# semicolon, which the case's list cannot carry; a text "<removed>" removes
# the file.
include("${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake")

function(run_case name expect pattern)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/src/shared/stock.cpp"
       "int Move(db::Database& db, const QVariant& id, double change) {\n"
       "  return db.Execute(QStringLiteral(\"UPDATE towar SET stan = IFNULL(stan, 0) + ? WHERE id = ?\"), {change, id});\n}\n")
  file(WRITE "${tree}/src/shared/firmakonta.cpp"
       "void ZapiszKonta(db::Database& db, const QList<Konto>& konta) {\n"
       "  db.Execute(QStringLiteral(\"DELETE FROM firma_konta\"));\n"
       "  for (const Konto& k : konta)\n"
       "    db.Execute(QStringLiteral(\"INSERT INTO firma_konta (bank, numer, bic) VALUES (?, ?, ?)\"), {k.bank, k.numer, k.bic});\n}\n")
  # Readers, writers of the goods' other columns and of other tables, and
  # the upgrade, which brings old rows to this version's form.
  file(WRITE "${tree}/src/invoices/faktury_edit_data.cpp"
       "QList<Konto> LoadKonta(db::Database& db) {\n"
       "  auto rs = db.OpenRecordset(QStringLiteral(\"SELECT bank, numer, bic FROM firma_konta ORDER BY rowid\"))@\n"
       "  for (@ !rs->Eof()@ rs->MoveNext()) out.append({})@\n"
       "  rs = db.OpenRecordset(QStringLiteral(\"magazyn_opcje\"))@\n  rs->Edit()@\n"
       "  // UPDATE towar SET stan = 0 was the old way\n"
       "  return db.Scalar(QStringLiteral(\"SELECT stan FROM towar WHERE id = ?\"), {1})@\n}\n")
  file(WRITE "${tree}/src/internet/mobile_data.cpp"
       "void Hide(db::Database& db) {\n"
       "  db.Execute(QStringLiteral(\"UPDATE towar SET internet = 0 WHERE stan <= 0\"))@\n"
       "  db.Execute(QStringLiteral(\"UPDATE towar SET mobile_stan = 1, \"\n"
       "                            \"waga = 0 WHERE id = ?\"), {1})@\n"
       "  db.Execute(QStringLiteral(\"INSERT INTO towar_rabaty (id_towar, stan) VALUES (?, 0)\"), {1})@\n"
       "  db.Execute(QStringLiteral(\"DELETE FROM towar WHERE id = ?\"), {1})@\n"
       "  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(\"SELECT * FROM towar WHERE id = ?\"), {1})@\n"
       "  rs->Edit()@\n  rs->SetField(\"nazwa\", QString())@\n  rs->Update()@\n}\n")
  file(WRITE "${tree}/src/database/upgrade_3090000.cpp"
       "void Step(db::Database& database) {\n"
       "  WriteSeedRows(database, QStringLiteral(\"firma_konta\"), {{{\"bank\", bank}}})@\n"
       "  Execute(database, QStringLiteral(\"UPDATE towar SET stan = 0 WHERE stan IS NULL\"))@\n}\n")
  # The files whose statements named at run time were read by hand, and
  # statements named at run time that write no owned column.
  file(WRITE "${tree}/src/registers/import_data.cpp"
       "void Add(db::Database& db, const QString& table) {\n"
       "  if (table == QStringLiteral(\"towar\")) columns.append(QStringLiteral(\"stan\"))@\n"
       "  db.Execute(QStringLiteral(\"INSERT INTO \") + table + QStringLiteral(\" (\") + list + QStringLiteral(\")\"), values)@\n}\n")
  file(WRITE "${tree}/src/registers/towar_page_data.cpp"
       "void Copy(db::Database& db) { CopyRecord(db, QStringLiteral(\"towar\"), 1, {QStringLiteral(\"stan\")})@ }\n")
  file(WRITE "${tree}/src/settings/opcje_data.cpp"
       "void Write(db::Database& db, const QString& table) {\n"
       "  db.Execute(QStringLiteral(\"DELETE FROM \") + table + QStringLiteral(\" WHERE id = ?\"), {1})@\n"
       "  Step(QStringLiteral(\"firma_konta\"))@\n}\n")
  file(WRITE "${tree}/src/registers/register_rows.cpp"
       "std::optional<qint64> CopyRecord(db::Database& db, const QString& table, qint64 id) {\n"
       "  db.Execute(QStringLiteral(\"INSERT INTO \") + table + QStringLiteral(\" (\") + list +\n"
       "             QStringLiteral(\") SELECT \") + list + QStringLiteral(\" FROM \") + table, {id})@\n}\n"
       "void Rename(db::Database& db, const QString& table) {\n"
       "  db.Execute(QStringLiteral(\"UPDATE %1 SET nazwa = ? WHERE id = ?\").arg(table), {})@\n}\n")
  file(WRITE "${tree}/src/mainwindow/foldertree.cpp"
       "void Move(db::Database& db, const Tables& t) {\n"
       "  const QString table = t.goods ? QStringLiteral(\"towar\") : QStringLiteral(\"kontrahenci\")@\n"
       "  db.Execute(QStringLiteral(\"UPDATE \") + table + QStringLiteral(\" SET kat = ? WHERE id = ?\"), {})@\n"
       "  db.Execute(QStringLiteral(\"DELETE FROM %1 WHERE kat = ?\").arg(table), {})@\n"
       "  Rename(db, QStringLiteral(\"towar\"))@\n}\n")
  kolvane_case_files("${tree}" ${ARGN})

  kolvane_judge_case("${name}" "${expect}" "${pattern}" any "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CHECK}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(sound pass "each owned table is written by its owner only")

# The stock count written outside its owner: a plain move, a save that sets
# it among other columns (in a literal split over lines), a new row that
# names it, a new row that names no columns, and a recordset on the goods.
run_case(stock_moved_by_a_page fail
         "src/invoices/korekty_data.cpp:3: writes towar.stan \\(update towar set stan = ifnull\\): only src/shared/stock.cpp writes it"
         src/invoices/korekty_data.cpp
         "void Save(db::Database& db) {\n  // the stock\n  db.Execute(QStringLiteral(\"UPDATE towar SET stan = IFNULL(stan, 0) + ? WHERE id = ?\"), {1.0, 2})@\n}\n")
run_case(stock_set_among_other_columns fail "src/registers/towar_data.cpp:2: writes towar.stan"
         src/registers/towar_data.cpp
         "void Save(db::Database& db) {\n  db.Execute(QStringLiteral(\"UPDATE towar SET nazwa = ?, \"\n                            \"towar.stan = ? WHERE id = ?\"), {})@\n}\n")
run_case(stock_in_a_new_row fail "src/registers/import_data.cpp:1: writes towar.stan \\(insert into towar"
         src/registers/import_data.cpp
         "void Add(db::Database& db) { db.Execute(QStringLiteral(\"INSERT INTO towar (nazwa, stan) VALUES (?, ?)\"), {})@ }\n")
run_case(stock_in_a_row_without_columns fail "src/documents/magazyn_data.cpp:1: writes towar.stan"
         src/documents/magazyn_data.cpp
         "void Copy(db::Database& db) { db.Execute(QStringLiteral(\"INSERT INTO towar SELECT * FROM stary\"))@ }\n")
run_case(stock_through_a_recordset fail "src/invoices/faktury_save.cpp:2: writes towar.stan \\(rs = db.openrecordset"
         src/invoices/faktury_save.cpp
         "void Save(db::Database& db) {\n  db::RecordsetPtr rs =\n      db.OpenRecordset(QStringLiteral(\"SELECT * FROM towar WHERE id = ?\"), {1})@\n  rs->Edit()@\n  rs->SetField(QStringLiteral(\"stan\"), 3)@\n  rs->Update()@\n}\n")

# The same write in other spellings: a row value, the table in the main
# schema, names in brackets or in quotes, a recordset made by its
# constructor, a column named at run time (in the SET clause and through a
# recordset), the accounts' table in quotes, a copy of the goods' rows
# with every column, and rows replaced on a conflict whatever columns the
# statement names (after a WITH, in an UPDATE, in a trigger's body, in a
# table named at run time).
set(shape_file src/invoices/korekty_data.cpp)
foreach(shape
    "row_value|1|update towar set|db.Execute(QStringLiteral(\"UPDATE towar SET (stan, cena) = (?, ?) WHERE id = ?\"), {})@"
    "main_schema|1|update main.towar set stan|db.Execute(QStringLiteral(\"UPDATE main.towar SET stan = 0\"))@"
    "brackets|1|update \\[towar\\] set \\[stan\\]|db.Execute(QStringLiteral(\"UPDATE [towar] SET [stan] = 0\"))@"
    "quoted_column|1|update towar set `stan`|db.Execute(QStringLiteral(\"UPDATE towar SET \\\"stan\\\" = 0\"))@"
    "quoted_new_row|1|insert into `towar`|db.Execute(QStringLiteral(\"INSERT INTO \\\"towar\\\" (nazwa, \\\"stan\\\") VALUES (?, ?)\"), {})@"
    "recordset_by_constructor|1|rs|db::RecordsetPtr rs(db.OpenRecordset(QStringLiteral(\"towar\")))@ rs->Edit()@ rs->SetField(\"stan\", 1)@ rs->Update()@"
    "column_named_at_run_time|1|update towar set|db.Execute(QStringLiteral(\"UPDATE towar SET \") + column + QStringLiteral(\" = ? WHERE id = ?\"), {})@"
    "recordset_column_named_at_run_time|1|rs = db.openrecordset|auto rs = db.OpenRecordset(QStringLiteral(\"SELECT * FROM towar\"))@ rs->Edit()@ rs->SetField(column, 1)@"
    "quoted_accounts|1|delete from `firma_konta`|db.Execute(QStringLiteral(\"DELETE FROM \\\"firma_konta\\\"\"))@"
    "copy_of_the_rows|1|copyrecords|CopyRecords(QStringLiteral(\"towar\"), QStringLiteral(\"kat\"), 5)@"
    "replace_after_a_with|1|replace into towar|db.Execute(QStringLiteral(\"WITH c AS (SELECT 1) REPLACE INTO towar (id, nazwa, cena) VALUES (1, ?, ?)\"), {})@"
    "insert_or_replace_after_a_with|1|insert or replace into towar|db.Execute(QStringLiteral(\"WITH c (x) AS (SELECT 1) INSERT OR REPLACE INTO towar (id, nazwa) SELECT x, ? FROM c\"), {})@"
    "update_or_replace|1|update or replace towar set|db.Execute(QStringLiteral(\"UPDATE OR REPLACE towar SET id = ? WHERE id = ?\"), {1, 2})@"
    "replace_in_a_trigger|1|replace into towar|db.Execute(QStringLiteral(\"CREATE TRIGGER t AFTER INSERT ON x BEGIN REPLACE INTO towar (id, nazwa) VALUES (new.id, new.nazwa)@ END\"))@"
    "replace_named_at_run_time|1|replace into|db.Execute(QStringLiteral(\"REPLACE INTO \") + table + QStringLiteral(\" (id, nazwa) VALUES (?, ?)\"), {})@ const char* t = \"towar\"@")
  string(REPLACE "|" ";" parts "${shape}")
  list(GET parts 0 shape_name)
  list(GET parts 1 shape_line)
  list(GET parts 2 shape_what)
  list(GET parts 3 shape_code)
  run_case(stock_spelt_${shape_name} fail "${shape_file}:${shape_line}: writes [a-z_.]+ \\(${shape_what}"
           ${shape_file} "void Save(db::Database& db, const QString& column) { ${shape_code} }\n")
endforeach()

# Statements whose table is named at run time: a new row whose columns are
# built too (as an import of rows does), a SET clause built at run time, a
# column list put in with arg(), a helper given the goods' table by another
# file, and the firm's accounts emptied by a table named at run time.
string(CONCAT import_text
       "QString Target(int kind) { return kind ? QStringLiteral(\"towar\") : QStringLiteral(\"kontakty\")@ }\n"
       "void Add(db::Database& db, int kind) {\n  const QString table = Target(kind)@\n"
       "  const QString sql = QStringLiteral(\"INSERT INTO \") + table + QStringLiteral(\" (\") +\n"
       "                      quoted.join(QStringLiteral(\", \")) + QStringLiteral(\") VALUES (\") + marks + QLatin1Char(')')@\n"
       "  db.Execute(sql, values)@\n}\n")
run_case(stock_in_a_row_of_a_table_named_at_run_time fail
         "src/registers/eksport_data.cpp:4: writes towar.stan \\(insert into\\): only src/shared/stock.cpp writes it"
         src/registers/eksport_data.cpp "${import_text}")
string(CONCAT set_text
       "void Set(db::Database& db, const QStringList& pola) {\n"
       "  db.Execute(QStringLiteral(\"UPDATE \") + Tabela(QStringLiteral(\"towar\")) + QStringLiteral(\" SET \") +\n"
       "             pola.join(QStringLiteral(\", \")) + QStringLiteral(\" WHERE id = ?\"), {})@\n}\n")
run_case(stock_in_a_set_clause_built_at_run_time fail "src/shared/firmadane.cpp:2: writes towar.stan \\(update\\)"
         src/shared/firmadane.cpp "${set_text}")
string(CONCAT arg_text
       "void Insert(db::Database& db, const QString& table, const QStringList& columns) {\n"
       "  if (table == QStringLiteral(\"towar\")) return@\n"
       "  db.Execute(QStringLiteral(\"INSERT INTO %1 (%2) VALUES (%3)\").arg(table, columns.join(u','), marks), {})@\n}\n")
run_case(stock_in_columns_put_in_by_arg fail "src/invoices/faktury_new_data.cpp:3: writes towar.stan \\(insert into %1"
         src/invoices/faktury_new_data.cpp "${arg_text}")
run_case(stock_copied_by_a_helper_given_the_table fail
         "src/registers/towar_mini.cpp:2: writes towar.stan \\(copyrecord\\): only src/shared/stock.cpp"
         src/registers/towar_mini.cpp
         "void Duplicate(db::Database& db, qint64 id) {\n  CopyRecord(db, QStringLiteral(\"towar\"), id)@\n}\n")
run_case(accounts_emptied_through_a_table_named_at_run_time fail
         "src/database/leftovers.cpp:1: writes firma_konta \\(delete from %1"
         src/database/leftovers.cpp
         "void Clear(db::Database& db, const QString& t) { db.Execute(QStringLiteral(\"DELETE FROM %1\").arg(t))@ }\nconst char* kTables[] = {\"firma_konta\"}@\n")
run_case(read_by_hand_file_missing fail
         "src/settings/opcje_data.cpp: listed in READ_BY_HAND in scripts/check_owners.cmake, but there is no such file"
         src/settings/opcje_data.cpp "<removed>")

# The firm's accounts written outside their owner: emptied, added to, through
# a recordset on the table, and seeded by a new firm's file.
run_case(accounts_emptied_by_the_wizard fail
         "src/settings/kreator_data.cpp:1: writes firma_konta \\(delete from firma_konta\\): only src/shared/firmakonta.cpp writes it"
         src/settings/kreator_data.cpp "void Save(db::Database& db) { db.Execute(QStringLiteral(\"DELETE FROM firma_konta\"))@ }\n")
run_case(accounts_added_by_the_settings fail "src/settings/opcje_data.cpp:2: writes firma_konta \\(insert into firma_konta"
         src/settings/opcje_data.cpp
         "void Save(db::Database& db) {\n  db.Execute(QStringLiteral(\"INSERT INTO firma_konta (bank) VALUES (?)\"), {1})@\n}\n")
run_case(accounts_through_a_recordset fail "src/database/companydb.cpp:2: writes firma_konta \\(rs = database.openrecordset"
         src/database/companydb.cpp
         "void AddBankAccount(db::Database& database) {\n  db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral(\"firma_konta\"))@\n  rs->AddNew()@\n  rs->SetField(\"bank\", QStringLiteral(\"Bank\"))@\n  rs->Update()@\n}\n")
run_case(accounts_seeded_outside_the_upgrade fail "src/database/companydb.cpp:1: writes firma_konta \\(writeseedrows"
         src/database/companydb.cpp
         "void Seed(db::Database& database) { WriteSeedRows(database, QStringLiteral(\"firma_konta\"), {})@ }\n")

# An owner that is gone keeps no table.
run_case(owner_missing fail "src/shared/stock.cpp: listed as an owner in scripts/check_owners.cmake, but there is no such file"
         src/shared/stock.cpp "<removed>")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the table-owner check went wrong")
endif()
