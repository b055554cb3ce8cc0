/*
 * Turns what a list grid currently shows into data: its selected rows as a table, the number of
 * rows under its filter, and a search edit's text as a position in it. Table, selection, filter
 * and sort order come from the grid at the moment of the call.
 */
#include "security/User.GUI.Selection.h"

#include <QSet>
#include <QStringList>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"

std::unique_ptr<TDbTable> ChosenRowsTable(TLigGrid* AGrid, const QString& AKeyFields, const QString& AFurtherFields,
                                          const QString& AWaitText, const QString& AOrder) {
  QStringList fields;
  QSet<QString> seen;
  for (const QString& item : (AKeyFields + u',' + AFurtherFields).split(u',', Qt::SkipEmptyParts)) {
    const QString f = item.trimmed();
    // Fields are compared without regard to case and the first spelling wins: keys "ID,NAME" with
    // further fields "name, EMAIL" read ID, NAME and EMAIL.
    if (f.isEmpty() || seen.contains(f.toUpper())) continue;
    seen.insert(f.toUpper());
    fields << f;
  }
  auto table = std::make_unique<TDbTable>(AGrid->SQL_Table, fields.join(u','), AKeyFields.trimmed(),
                                          AGrid->SQL_SelectionWhere(),
                                          AOrder.trimmed().isEmpty() ? AGrid->SQL_Order() : AOrder);
  table->SetTableMode(tmSimple);
  if (!table->ReadFromTable(AWaitText)) {
    MsgError(QStringLiteral("(ChosenRowsTable [Grid = %1]) Błąd odczytu danych!").arg(AGrid->Name()));
    return nullptr;
  }
  return table;
}

int CountGridRows(TLigGrid* AGrid, const QString& AField) {
  if (!QUICK_Select(QStringLiteral("COUNT(%1)").arg(AField), AGrid->SQL_Table, AGrid->SQL_Filter) || !QUICK_OK)
    return -1;
  return QUICK_AsInteger(1, -1);
}

// ------------------------------------------------------------ search bars

void SearchGridOnEnter(TLigGrid* AGrid, int AScheme, TLigEdit* AEdit) {
  const QString text = AEdit->Text();
  if (text.isEmpty()) return;
  // The scheme must change before the search, which looks in the grid's current scheme.
  AGrid->QuietChangeSortScheme(AScheme);
  AGrid->Search(AGrid->CurrentSortScheme(), {text});
  if (AGrid->CanFocus()) AGrid->SetFocus();
}
