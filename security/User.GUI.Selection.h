#pragma once
// The chosen rows of a list grid as a table: the grid's selected rows under
// its filter, or the current row when none is selected. The user windows
// (account options, messages, printing, the pickers) act on these rows.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "foundation/table/DbTable.h"

class TComponent;
class TLigGrid;

// The template choice and printing of a window: the rows to publish as the
// list variables of AGroup ("---" for empty values, the group removed again
// afterwards) and the template kinds offered. Unset, nothing is printed.
using TPrintRowsHook = std::function<void(TComponent* AWindow, const QString& AGroup, TDbTable& ARows,
                                          const QStringList& AKinds)>;

// The chosen rows of AGrid read from its table with the key fields and the
// further fields (each field once), in the grid's order, with the wait text.
// Null, after the message, when the read failed.
std::unique_ptr<TDbTable> ChosenRowsTable(TLigGrid* AGrid, const QString& AKeyFields, const QString& AFurtherFields,
                                          const QString& AWaitText, const QString& AOrder = QString());

// The rows of AGrid under its filter, counted over AField (the grid's row
// count, which "select all" needs past the cached rows); -1 when the count
// failed.
int CountGridRows(TLigGrid* AGrid, const QString& AField);

// ------------------------------------------------------------ search bars
class TLigEdit;

// Enter in a search edit: the grid switches to sort scheme AScheme,
// searches for the edit's text and takes the focus. An empty edit does
// nothing.
void SearchGridOnEnter(TLigGrid* AGrid, int AScheme, TLigEdit* AEdit);
