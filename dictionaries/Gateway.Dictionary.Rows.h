#pragma once
// Turning the rows of a read table into dictionary entries: the column
// readers and the fill that the gateway runs for every dictionary.

#include <unordered_set>

#include "dictionaries/DataModel.Dictionary.h"
#include "foundation/table/DbTable.h"

namespace DictionaryRows {
// The cursor row's value: text as read (a database NULL empty); an integer,
// 0 when the value is none; the dialect's true character; a number with "."
// or ","; a date-time, 0 when empty.
QString Text(const TDbTable& ATable, const QString& AColumn);
int Int(const TDbTable& ATable, const QString& AColumn);
bool Flag(const TDbTable& ATable, const QString& AColumn);
double Float(const TDbTable& ATable, const QString& AColumn);
TDateTime Date(const TDbTable& ATable, const QString& AColumn);
// ID from CD, IDX, Short from SHT, Name from NME, NameEN from NME_EN,
// Archival from ARC.
void Standard(const TDbTable& ATable, TBaseDictionaryEntry& AEntry);
}  // namespace DictionaryRows

// A new dictionary D named AName with one entry per row of ATable, filled by
// AFill(table, entry, row number); a row whose code came before is dropped.
template <typename D, typename F>
std::shared_ptr<D> FillDictionary(TDbTable& ATable, const QString& AName, F&& AFill) {
  auto d = std::make_shared<D>(AName);
  std::unordered_set<int> seen;
  seen.reserve(size_t(ATable.Count()));
  ATable.First();
  for (int row = 0; row < ATable.Count(); ++row, ATable.NextRow()) {
    auto e = std::make_unique<typename D::TEntry>();
    AFill(ATable, *e, row);
    if (seen.insert(e->ID).second) d->Add(std::move(e));
  }
  return d;
}
