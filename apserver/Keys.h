#pragma once
// The tables whose key "07" changes and whose rows "08" deletes with their
// dependants: each table's key columns and the columns of other tables that
// hold that key. Each subsystem adds the lines of its own tables.

#include <string>
#include <vector>

namespace apserver {

// What "08" does with the rows that hold the key of a deleted row: delete
// them with it, or refuse the delete while any exists.
enum class TOnDelete { Cascade, Refuse };

struct TKeyHolder {
  const char* Table;
  std::vector<const char*> Columns;  // in the order of the key's columns
  TOnDelete OnDelete;
};

struct TKeyTable {
  const char* Table;
  std::vector<const char*> Key;
  std::vector<TKeyHolder> Holders;
};

// The line of a table (upper-case name); null for a table without one.
const TKeyTable* KeyTableOf(const std::string& AUpperName);

}  // namespace apserver
