#pragma once
// The rows of a tmSimple table. A row that was read stays what it came as:
// cells of the reply text the page arrived in (the text is kept, shared, and
// each cell is a start and a length in it). Only when a row itself is asked
// for, or changed, does it become a list of texts, which it then stays.
// Reading a page thus costs one pass over its text and no text per cell,
// and a table goes at the price of a few blocks.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

class TSimpleRows {
public:
  int Size() const { return int(FRows.size()); }
  void Clear();

  // The row as a list of texts (made on the first call; the table's own).
  QStringList* List(int ARow) const;
  // How many cells the row has, and one of them (empty past the last),
  // without making the row's list.
  int Cells(int ARow) const;
  QString Cell(int ARow, int ACol) const;
  // One cell as a view, without making the row's list or a text: into the
  // page text, or into the row's list once there is one. Empty past the
  // row's last cell. Valid while the row stays unchanged and the rows kept.
  QStringView CellView(int ARow, int ACol) const {
    const TRow& row = FRows[size_t(ARow)];
    if (row.List) return ACol >= 0 && ACol < row.List->size() ? QStringView(row.List->at(ACol)) : QStringView();
    if (ACol < 0 || ACol >= int(row.Count)) return QStringView();
    return View(row, ACol);
  }

  void Append(QStringList AValues) { Insert(Size(), std::move(AValues)); }
  void Insert(int AAt, QStringList AValues);
  void Erase(int AAt);

  // Rows read from a reply text: Keep it first, then add each row's cells
  // (starts and lengths in that text) and close the row.
  void Keep(const QString& AText);
  void AddCell(qsizetype AStart, qsizetype ALength) {
    FCells.push_back({std::uint32_t(AStart), std::uint32_t(ALength)});
  }
  void EndRow();
  // Forgets the cells added since the last EndRow (a row the text did not close).
  void DropOpenRow() { FCells.resize(FRowStart); }

private:
  struct TCell {
    std::uint32_t Start, Length;
  };
  struct TRow {
    std::uint32_t Page = 0, First = 0, Count = 0;
    mutable std::unique_ptr<QStringList> List;  // once made, the row's truth
  };
  QStringView View(const TRow& ARow, int ACol) const {
    const TCell& c = FCells[ARow.First + std::uint32_t(ACol)];
    const QString& page = FPages[ARow.Page];
    return QStringView(page.constData() + c.Start, qsizetype(c.Length));
  }

  std::vector<QString> FPages;
  std::vector<TCell> FCells;
  std::vector<TRow> FRows;
  std::uint32_t FRowStart = 0;  // first cell of the row being added
};
