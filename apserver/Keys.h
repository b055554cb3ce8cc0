#pragma once
// The tables whose key "07" changes and whose rows "08" deletes with their
// dependants: each table's key columns and the columns of other tables that
// hold that key. Each subsystem adds the lines of its own tables.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "apserver/Database.h"

namespace apserver {

// What "08" does with the rows that hold the key of a deleted row: delete
// them with it, or refuse the delete while any exists.
enum class TOnDelete { Cascade, Refuse };

struct TKeyHolder {
  const char* Table;
  std::vector<const char*> Columns;  // in the order of the key's columns (or of Of)
  TOnDelete OnDelete;
  // The columns of the deleted row whose values Columns hold; empty: the
  // key. A holder of other columns than the key takes no part in "07".
  std::vector<const char*> Of = {};
  // A further condition on the holder's rows (the payer kind of a charge).
  const char* Where = nullptr;
  // The refusal's text; null: the generic one naming the table.
  const char* Refusal = nullptr;
  // Rows that go with each row of this holder: their Columns hold its Of
  // columns (deleted before the holder's row).
  std::vector<TKeyHolder> Dependants = {};
  // The row is named by the deleted row rather than naming it (its photo):
  // it goes after the deleted row, and only while no other row names it.
  bool Named = false;
};

struct TKeyTable {
  const char* Table;
  std::vector<const char*> Key;
  std::vector<TKeyHolder> Holders;
  // Rows that "08" never deletes, as a condition on the table's row (album
  // 0 of a student: the candidates without an album share it), and the
  // refusal's text.
  const char* Keep = nullptr;
  const char* KeepRefusal = nullptr;
  // A column of the row that holds its key's parts joined by "-", cut to
  // JoinedKeyLength characters: "07" sets it with the key.
  const char* JoinedKey = nullptr;
  std::size_t JoinedKeyLength = 0;
};

// The line of a table (upper-case name); null for a table without one.
const TKeyTable* KeyTableOf(const std::string& AUpperName);

// ---- The rows of administrative tables that go with a deleted row ----
// A user deletes a row by his own rights, on his own connection; the rows
// of an administrative table that hold its key (a teacher's portal
// permissions) he may not write. They go after the row, in the same
// transaction, by a procedure of the server's (one a table with such
// holders, "TARVO_FORGET_<table>"), which deletes a holder's rows only
// while no row of the table carries the values they hold: called by
// anybody else it deletes nothing of a row that is still there.
// Whether "08" leaves a holder's rows to the procedure.
bool ForgottenByServer(const TKeyHolder& AHolder);
// Makes the procedures and lets the users' classes (AGrantees: the roles
// as the dialect's GRANT names them) run them.
void MakeForgetProcedures(TDbSession& AOwner, const std::vector<std::string>& AGrantees);
// The statement that runs a table's procedure for the deleted row's values
// (ARowColumns/ARow: the row's columns the holders hold); nullopt when the
// table has no such holder or a value is not a whole number.
std::optional<std::string> ForgetCall(TDialect ADialect, const TKeyTable& ATable,
                                      const std::vector<const char*>& ARowColumns, const TRow& ARow);
// ---- end of the administrative rows ----

}  // namespace apserver
