/*
 * Keeps rows in two forms: a span of FCells over a kept page text, or a QStringList that overrides
 * the span once made. Loading runs Keep, then AddCell for each cell and EndRow for each row.
 */
#include "foundation/table/SimpleRows.h"

void TSimpleRows::Clear() {
  FRows.clear();
  FCells.clear();
  FPages.clear();
  FRowStart = 0;
}

QStringList* TSimpleRows::List(int ARow) const {
  const TRow& row = FRows[size_t(ARow)];
  if (!row.List) {
    auto list = std::make_unique<QStringList>();
    list->reserve(qsizetype(row.Count));
    for (int i = 0; i < int(row.Count); ++i) list->append(View(row, i).toString());
    row.List = std::move(list);
  }
  return row.List.get();
}

int TSimpleRows::Cells(int ARow) const {
  const TRow& row = FRows[size_t(ARow)];
  return row.List ? int(row.List->size()) : int(row.Count);
}

QString TSimpleRows::Cell(int ARow, int ACol) const {
  const TRow& row = FRows[size_t(ARow)];
  if (row.List) return row.List->value(ACol);
  if (ACol < 0 || ACol >= int(row.Count)) return QString();
  return View(row, ACol).toString();
}

void TSimpleRows::Insert(int AAt, QStringList AValues) {
  TRow row;
  row.List = std::make_unique<QStringList>(std::move(AValues));
  FRows.insert(FRows.begin() + AAt, std::move(row));
}

// The row's cells stay in FCells, because removing them would shift the First of later rows.
void TSimpleRows::Erase(int AAt) { FRows.erase(FRows.begin() + AAt); }

void TSimpleRows::Keep(const QString& AText) {
  FPages.push_back(AText);
  FRowStart = std::uint32_t(FCells.size());
}

// Needs a page from Keep. With FRowStart 3 and five cells stored, the row gets First 3 and Count
// 2, and the next starts at 5.
void TSimpleRows::EndRow() {
  TRow row;
  row.Page = std::uint32_t(FPages.size() - 1);
  row.First = FRowStart;
  row.Count = std::uint32_t(FCells.size()) - FRowStart;
  FRows.push_back(std::move(row));
  FRowStart = std::uint32_t(FCells.size());
}
