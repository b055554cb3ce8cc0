#pragma once
// Working on a list grid's selection: reading the selected rows, listing
// their keys, IN conditions over key lists, searching from a search edit,
// counting, turning "all rows selected" into a list, and finding a newly
// inserted row again.

#include "foundation/table/DbTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDbRecord;
class TLigEdit;
class TLigGrid;

// The condition of the grid's selected rows joined with its filter, or,
// with nothing selected, the filter alone (every row under it; the grid's
// own SQL_SelectionWhere then names the current row).
QString TOOL_GridSelectionWhere(TLigGrid* AGrid);

// The selected rows of the grid (all rows under its filter when none is
// selected) with the key fields and the further fields, each field once;
// none, after the message, when the read failed.
std::unique_ptr<TDbTable> SelectionTable(TLigGrid* AGrid, const QString& AKeyFields, const QString& AFurtherFields,
                                         const QString& AProgressCaption, const QString& AOrder,
                                         TDistinctReadMode AReadMode, const QString& AGroupBy);

// The first key of the selected rows, or the current row's key parts.
QString SQL_KeysList(TLigGrid* AGrid, const QString& ARowSeparator, const QString& AKeySeparator, QString& AResult,
                     const QString& AProgressCaption, bool AQuote);

// One line per selected row: the key fields (when asked) and the further
// fields, trimmed, joined by the separator.
QStringList& TOOL_GetGridSelectedValues(QStringList& AList, TLigGrid* AGrid, const QString& AFurtherFields,
                                        QChar ASeparator, TDistinctReadMode AReadMode, bool AWithKeys);

// (FIELD IN (v1,...) OR FIELD IN (...)): groups of 1401, then 1400 values;
// negated: NOT IN and AND. With a quote, the quote inside a value is
// doubled. An empty list gives an empty text.
QString TOOL_MakeInCondition(const QString& AField, const QStringList& AValues, const QString& AQuote,
                             QString& AResult, bool ANegated = false);
QString TOOL_MakeInConditionFromCommaText(const QString& AField, const QString& ACommaText, const QString& AQuote,
                                          QString& AResult);
QString TOOL_MakeInConditionFromIntList(const QString& AField, const QList<int>& AValues, const QString& AQuote,
                                        QString& AResult);
// FIELD in (the field's values of the selected rows), unquoted; empty when
// the selection cannot be read.
QString TOOL_MakeInConditionFromGridSelection(TLigGrid* AGrid, const QString& AField, QString& AResult);

// On Enter with a search text: positions the grid at the text in the sort
// scheme of the index, clears the search panel and focuses the grid.
void TOOL_GridSearchOnEnter(int AKey, int ASchemeIndex, TLigEdit* AEdit, TLigGrid* AGrid, bool ALowerCase,
                            bool AHidePanel);
void TOOL_GridSearchOnEnterMulti(int AKey, int ASchemeIndex, TLigEdit* AEdit, TLigGrid* AGrid,
                                 const QStringList& AValues);

// The rows under the grid's filter; a field "A=B" counts B with every A of
// the filter read as B. -1 on an error.
int TOOL_GridCountRecords(TLigGrid* AGrid, const QString& ACountField);
// The grid of the students a group operation takes (ID, album, names and
// university over "S."), sorted by album or by name, counted on S.ID.
void TOOL_SetUpStudentsGroupGrid(TLigGrid* AGrid);

// In SimpleMode: all rows selected become the explicit list of their keys.
void TOOL_MakeGridSelectedRows(TLigGrid* AGrid);

// Positions the grid on the row just inserted: the current sort scheme's
// columns from the first of ARecords that has them, else from ARecord.
void TOOL_RefreshAfterInsert(TLigGrid* AGrid, TDbRecord* ARecord, const std::vector<TDbRecord*>& ARecords);
// The same for a row known by its ID; installed as the add/edit windows'
// refresh after an insert (TOOL_RefreshAfterInsertByID).
void ShellRefreshAfterInsertByID(const QString& AID, TLigGrid* AGrid, const std::vector<TDbRecord*>& ARecords);
void InstallRefreshAfterInsert();
