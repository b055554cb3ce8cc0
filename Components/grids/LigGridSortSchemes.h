#pragma once
// The grid's named sort schemes: a scheme is a named list of sorted columns
// with its ORDER BY text and the start-condition templates of keyset
// paging; the list belongs to one grid and owns its schemes.
//
// A start condition filled from a row is built comparison by comparison
// from the row's values, never by patching a filled template: each
// comparison knows where the engine puts NULLs in its column's direction,
// so that the condition picks exactly the rows after (or before) the row in
// ORDER BY, NULL rows included.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "platform/sql/SqlTokenizer.h"

class TLigGrid;

class TSortColumnInfo {
public:
  QString ColName;
  QString ColNameSQL;
  TColumnSortDir SortDir = sdAsc;
  bool NullFirst = false;
  QString DefNullValue;
  TTAColDataType ColDataType = dtString;
  // Set when the column can never hold NULL (a NOT NULL table column): its
  // comparisons need no NULL branch and an empty cell is an empty text.
  bool NotNull = false;
};

// One value of a start condition: a text, or NULL.
struct TStartValue {
  QString Text;
  bool IsNull = false;
};

class TSortScheme {
public:
  TSortScheme(TLigGrid* AGrid, const QString& AName, bool AFreeSorting, bool AVisible);
  ~TSortScheme();
  TSortScheme(const TSortScheme&) = delete;
  TSortScheme& operator=(const TSortScheme&) = delete;

  int Count() const { return int(FColumns.size()); }
  // The column info; an index out of range shows an error and gives none.
  TSortColumnInfo* GetColumnInfo(int AIndex) const;
  TSortColumnInfo* AddColumn(std::unique_ptr<TSortColumnInfo> AInfo);
  int FindColName(const QString& AColName) const;

  bool FreeSorting() const { return FFreeSorting; }
  TLigGrid* LigGrid() const { return FLigGrid; }
  const QString& Name() const { return FName; }
  QString Description() const;
  QString NameWithDesc() const;
  const QString& SortSQL() const { return FSortSQL; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  const QString& StartSQL_Asc() const { return FStartSQL_Asc; }
  const QString& StartSQL_Desc() const { return FStartSQL_Desc; }
  const QString& StartSQL_Equal() const { return FStartSQL_Equal; }
  const QString& StartSQL_Search() const { return FStartSQL_Search; }
  bool SortByPK() const { return FName == QLatin1String("#PK"); }
  QString SQL_SortedFields() const;

  // The start condition of a direction: from the given values when there
  // is one per column and ARow > 0 (taken as they stand, quotes already
  // doubled by the caller), else from grid row ARow (ARow >= 0; below the
  // fixed rows the current row). Empty for sdCorect and for ARow < 0.
  QString GetStartSQLString(TScrollDirection ADirection, int ARow, const QStringList& AValues);
  // The same condition from values that may be NULL, for the given engine.
  QString StartCondition(TScrollDirection ADirection, const std::vector<TStartValue>& AValues,
                         TSqlDialect ADialect) const;
  // The rows at or after the values in the scheme's order exactly: every
  // comparison strict but the last, which takes the equal row too.
  QString AtOrAfterCondition(const std::vector<TStartValue>& AValues, TSqlDialect ADialect) const;
  // The same from the values of data row ARow as the grid's column lists
  // hold them now (an empty cell is NULL).
  QString AtOrAfterRow(int ARow);
  void GetColValuesFromGrid(QStringList& AValues, int ARow) const;
  void GetColDefNullValues(QStringList& AValues) const;

  // Whether NULLs come after the values of column AIndex in its ORDER BY
  // direction on the engine.
  bool NullsLast(int AIndex, TSqlDialect ADialect) const;
  // Asks the catalogue once which plain columns of the grid's table text
  // are NOT NULL: of its one table, or of the table a column names by its
  // alias among joined ones, but never of a table an outer join may give
  // NULLs (and nothing from a text of another shape).
  void LearnNotNullColumns();

private:
  friend class TSortSchemeList;
  // False, with an error box, when the array has not one entry per column.
  bool CheckValuesLength(const QStringList& AValues, const char* AOperation) const;
  QString FName;
  QString FSortSQL;
  QString FStartSQL_Desc, FStartSQL_Asc, FStartSQL_Equal, FStartSQL_Search;
  TLigGrid* FLigGrid;
  bool FFreeSorting;
  bool FVisible;
  bool FNotNullLearned = false;
  std::vector<std::unique_ptr<TSortColumnInfo>> FColumns;
};

class TSortSchemeList {
public:
  explicit TSortSchemeList(TLigGrid* AGrid) : FLigGrid(AGrid) {}
  TLigGrid* LigGrid() const { return FLigGrid; }
  int Count() const { return int(FItems.size()); }
  // Indexed access without a message (none outside the range).
  TSortScheme* Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
  }
  // Indexed access; out of range shows an error and gives none.
  TSortScheme* GetSortScheme(int AIndex) const;

  // Parallel arrays, one entry per sort column; the new index or -1.
  int AddScheme(const QString& AName, const QStringList& AColNames, const QStringList& ASQLFields,
                const QStringList& ADefNullValues, const std::vector<TTAColDataType>& AColDataTypes,
                const std::vector<TColumnSortDir>& ASortDirs, bool AVisible);
  // Ascending text columns with the default " "; lists of different
  // counts add nothing.
  int AddScheme(const QString& AName, const TStrings& AColNames, const TStrings& ASQLFields, bool AVisible);
  int AddPKScheme(const QString& AColName, const QString& ASQLField);
  // Builds the scheme's texts and appends it; the new index, -1 for none.
  int Add(std::unique_ptr<TSortScheme> AItem);
  void Clear() { FItems.clear(); }

private:
  TLigGrid* FLigGrid;
  std::vector<std::unique_ptr<TSortScheme>> FItems;
};

// ---- The two sides of a start condition --------------------------------
// A scroll condition whose rows lie on both sides of the first column's
// NULL rows ("after the row, or NULL") runs on no index walk as one range.
// StartCondition keeps such a condition's two sides: Near, the rows on the
// start row's side of the NULL border, and Far, the rows across it (NULL,
// or not NULL). They are disjoint, Near OR Far is the condition, and in
// the reading order every Near row comes before every Far row, so a reader
// may send each side as its own ordered, limited range.
// On PostgreSQL the near side may be a row comparison, which leaves out the
// runs where a later column holds NULL under the row's leading values:
// those are Gaps, each a range of its own that lies among the Near rows in
// the order, and Far may then be empty (no rows across a border). All
// sides are disjoint, and Near, the Gaps and Far are the condition: a
// reader sends each as its own ordered, limited range under one order.
struct TStartSides {
  QString Near, Far;
  // Far is the NULL rows (else the rows holding a value).
  bool FarNull = false;
  QStringList Gaps;
};
// The sides StartCondition kept for ACondition (its exact text); false
// when it kept none.
bool FindStartSides(const QString& ACondition, TStartSides& ASides);
