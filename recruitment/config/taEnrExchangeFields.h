#pragma once
// The exchange fields of the candidate data exchange: one row per field a
// candidate DBF or CSV file can carry, numbered from 1 (position 0 of every
// stored list is its title). The users' field lists in G_USERS are
// positional on this table, so rows are only ever added at its end.

#include <QString>
#include <vector>

struct TEnrExchangeField {
  const char* Description;  // as the grids show it
  const char* Field;        // the column of E_STUDENTS (alias S) or E_SSCHOOLS (SS)
  const char* DbfField;     // the default DBF field; empty for none
  const char* Dictionary;   // "UNV".."SPZ", a dictionary name, or empty
};

// Rows 1 to 156, in order (element 0 is row 1).
const std::vector<TEnrExchangeField>& EnrExchangeFields();
