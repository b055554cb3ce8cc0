// The grid's row selection (by key values) and the SQL fragments it hands
// to its window: field bindings, WHERE texts of the selected rows, VALUES
// and SET lists of the current row.

#include <QRegularExpression>

#include "Components/grids/LigGrid.h"
#include "platform/core/Classes.h"

namespace {

// RowKey joins the key column values with this character and SQL_ForSelectedRows splits at it, so
// a stored key falls apart into its values in KeyColumns order.
const QChar KeySeparator(24);

// Makes a text fit to stand between apostrophes in SQL: O'Hara becomes O''Hara. The parameter is a
// copy because replace changes the string in place.
QString Doubled(QString AText) { return AText.replace(QLatin1Char('\''), QStringLiteral("''")); }

// The exact (letter-case sensitive) place of a key in the list.
int KeyIndex(const TStringList& AList, const QString& AKey) {
  for (int i = 0; i < AList.Count(); ++i)
    if (AList[i] == AKey) return i;
  return -1;
}

// A missing descriptor counts as not numeric, so SqlNumberText leaves the text of an unknown
// column alone.
bool NumericColumn(const TColumnDesc* ADesc) {
  if (!ADesc) return false;
  switch (ADesc->ColumnDataType) {
    case cdtInteger:
    case cdtFloat:
    case cdtMoney:
    case cdtDigit: return true;
    default: return false;
  }
}

// A number of a numeric column written with the decimal comma goes out
// with a point; every other text goes out as it stands.
QString SqlNumberText(const QString& AText, const TColumnDesc* ADesc) {
  // Digits, commas, points and one leading minus are accepted: 12,50 goes out as 12.50, while a
  // text with a unit or a space fails the match and stays as it is. Static, so the pattern is
  // built once.
  static const QRegularExpression number(QStringLiteral("^-?[0-9,.]*$"));
  if (!NumericColumn(ADesc) || !number.match(AText).hasMatch()) return AText;
  QString t = AText;
  return t.replace(QLatin1Char(','), QLatin1Char('.'));
}

// Splits at the commas outside parentheses.
QStringList SplitOutsideParentheses(const QString& AText) {
  QStringList out;
  QString item;
  // Depth counts the open parentheses, so COALESCE(a,b),c gives the two items COALESCE(a,b) and c.
  int depth = 0;
  for (const QChar ch : AText) {
    if (ch == QLatin1Char('(')) ++depth;
    else if (ch == QLatin1Char(')')) --depth;
    if (ch == QLatin1Char(',') && depth <= 0) {
      out << item;
      item.clear();
    } else {
      item += ch;
    }
  }
  // The last item has no comma behind it. It is added even when empty, so the result has one item
  // more than there were splitting commas.
  out << item;
  return out;
}

}  // namespace

// ---------------------------------------------------------------- selection

QString TLigGrid::RowKey(int ADataRow) {
  // The cells go in untrimmed, in KeyColumns order. KeyIndex compares keys exactly, so any change
  // to this format makes the keys already in SelectedRows unfindable.
  QStringList parts;
  for (int i = 0; i < KeyColumns->Count(); ++i) parts << CellByDesc(DescIndexByColName((*KeyColumns)[i]), ADataRow);
  return parts.join(KeySeparator);
}

// A negative LastRecordCount means unknown. The handler is asked only then and only if ACount
// allows it; a handler that leaves n at -1 is asked again at the next call. SetSQL_Filter makes
// the count unknown again.
int TLigGrid::KnownRecordCount(bool ACount) {
  if (LastRecordCount < 0 && ACount && OnDataCountRecords) {
    int n = -1;
    OnDataCountRecords(this, n);
    LastRecordCount = n;
  }
  return LastRecordCount;
}

// With AllRowsSelected the list holds the exceptions, so a row is still selected only while there
// are fewer exceptions than records: 5 exceptions among 5 records give false. An unknown count
// gives false too.
bool TLigGrid::IsAnyRowSelected() {
  if (KeyColumns->Count() == 0) return false;
  if (!AllRowsSelected) return SelectedRows->Count() > 0;
  const int records = KnownRecordCount(true);
  return records >= 0 && SelectedRows->Count() < records;
}

// Differs from IsAnyRowSelected only when the record count stays unknown: the grid's own rows
// without the fixed ones then take its place.
bool TLigGrid::IsAnyRowSelectedCorrected() {
  if (KeyColumns->Count() == 0) return false;
  if (!AllRowsSelected) return SelectedRows->Count() > 0;
  int records = KnownRecordCount(true);
  if (records < 0) records = RowCount() - FixedRows();
  return SelectedRows->Count() < records;
}

bool TLigGrid::RowIsSelected(int ARowOnGrid) {
  if (KeyColumns->Count() == 0 || IsSpacerRow(ARowOnGrid)) return false;
  const int dataRow = DataRowNoAt(ARowOnGrid);
  if (dataRow < 0) return false;
  // No row's key to look up in an empty selection (every paint asks for each row).
  const bool found = SelectedRows->Count() > 0 && KeyIndex(*SelectedRows, RowKey(dataRow)) >= 0;
  // Under AllRowsSelected a listed key is an exception, so finding it means the row is not
  // selected.
  return AllRowsSelected ? !found : found;
}

// Common end of the selection changes: the navigator hears of it if it implements
// ILigGridNavigator, then the grid repaints and its own notification goes out.
void TLigGrid::SelectionChanged() {
  if (FLigNavigator)
    if (auto* nav = dynamic_cast<ILigGridNavigator*>(FLigNavigator)) nav->GridStateChanged(this);
  Invalidate();
  DoSelectedRowsChanged();
}

// No keys are collected here. The flag turns the meaning of SelectedRows from chosen rows into
// exceptions, so the old keys must go, or they would count as deselected.
void TLigGrid::SelectAllRows() {
  if (!SelectingAllowed) return;
  AllRowsSelected = true;
  SelectedRows->Clear();
  SelectionChanged();
}

// Does not ask SelectingAllowed, so SetSelectingAllowed and SetSQL_Filter can drop a selection
// through it at any time.
void TLigGrid::DeselectAllRows() {
  AllRowsSelected = false;
  SelectedRows->Clear();
  SelectionChanged();
}

// Inverts each data row from AFirst to ALast, both included: with row 4 already selected, the
// range 3 to 5 ends with 3 and 5 selected and 4 not. The same toggling serves AllRowsSelected,
// where adding a key takes the row out of the selection. Listeners are told once, after the loop.
void TLigGrid::AddSelectedRows(int AFirst, int ALast) {
  if (!SelectingAllowed) return;
  for (int r = AFirst; r <= ALast; ++r) {
    if (IsSpacerRow(r)) continue;
    const int dataRow = DataRowNoAt(r);
    if (dataRow < 0) continue;
    const QString key = RowKey(dataRow);
    const int at = KeyIndex(*SelectedRows, key);
    if (at >= 0) SelectedRows->Delete(at);
    else SelectedRows->Add(key);
  }
  SelectionChanged();
}

// Under AllRowsSelected the exceptions are subtracted: 200 records with 3 listed keys give 197.
// The result is -1 when the count is unknown, so callers must test for it.
int TLigGrid::GetSelectedRecordsCount(bool ACountIfUnknown) {
  if (!AllRowsSelected) return SelectedRows->Count();
  const int records = KnownRecordCount(ACountIfUnknown);
  return records < 0 ? -1 : records - SelectedRows->Count();
}

void TLigGrid::SetSelectingAllowed(bool AValue) {
  // Forbidding selection also drops the present one and notifies listeners; allowing it again does
  // not bring the old selection back.
  if (!AValue) DeselectAllRows();
  SelectingAllowed = AValue;
}

void TLigGrid::SetGlyphSelectRow(const TBitmap& AValue) {
  FGlyphSelectRow = AValue;
  FGlyphSelectRowMDF = true;
}

// ---------------------------------------------------------------- values of a row

QString TLigGrid::ValuesFromColumns(TColumnsType AColumnsType, const QString& ASepar, int ADataRow) {
  try {
    if (KeyColumns->Count() == 0 || FCachedRowsCurrent <= 0) return QString();
    // A row number inside the fixed rows stands for the current row.
    int row = ADataRow < FFixedRows ? CurrentRow() : ADataRow;
    // Held to the last cached row: with 1 fixed and 10 cached rows, anything above 10 becomes 10.
    row = std::min(row, FFixedRows + FCachedRowsCurrent - 1);
    QStringList parts;
    if (AColumnsType == ctKeyColumns) {
      // Key values stay untrimmed here, whereas the values of the full column list below are
      // trimmed.
      for (int i = 0; i < KeyColumns->Count(); ++i) parts << CellByDesc(DescIndexByColName((*KeyColumns)[i]), row);
      return parts.join(ASepar);
    }
    for (const TStringList* names : {FColNames.get(), FColNamesEx.get()})
      for (int i = 0; i < names->Count(); ++i) parts << CellByDesc(DescIndexByColName((*names)[i]), row).trimmed();
    return parts.join(ASepar);
  } catch (const std::exception&) {
    MsgError(Place("ValuesFromKeyColumns") + QStringLiteral("Error during getting values from key columns."));
    return QString();
  }
}

// ---------------------------------------------------------------- field bindings

void TLigGrid::DefineSQL_Fields(const QString& ASQL_Fields, const QString& ASQL_GridColumns) {
  QString fields = ASQL_Fields;
  // Without a separate column list the fields text serves as both, which suits fields written
  // exactly like the grid's column names.
  QString columns = ASQL_GridColumns.isEmpty() ? ASQL_Fields : ASQL_GridColumns;
  if (fields.isEmpty() || columns.isEmpty()) {
    MsgError(QStringLiteral("(DefineSQL_Fields [%1]) ASQL_Fields lub ASQL_GridColumns jest pustym ciągiem!")
                 .arg(GridName()));
    return;
  }
  while (fields.startsWith(QLatin1Char(','))) fields.remove(0, 1);
  while (columns.startsWith(QLatin1Char(','))) columns.remove(0, 1);
  // Column names lose all their spaces, but the fields keep theirs, because an expression with AS
  // needs them.
  columns.remove(QLatin1Char(' '));
  // The two lists are parallel: the column at an index is bound to the field at the same index.
  // Columns split at every comma, fields only outside parentheses, so a function call with several
  // arguments counts as one field.
  FSQL_GridColumnsSL = columns.split(QLatin1Char(','));
  FSQL_FieldsSL = SplitOutsideParentheses(fields);
  if (FSQL_GridColumnsSL.size() != FSQL_FieldsSL.size()) {
    MsgError(QStringLiteral("(DefineSQL_Fields [%1]) Ilość pól musi być równa ilości kolumn. KOLEJNOŚĆ jest "
                            "również B.WAZNA !!!")
                 .arg(GridName()));
    return;
  }
  // Runs from the end so that removing an item does not shift those still to be checked. Both
  // lists lose the same index, which keeps the pairs together.
  for (int i = FSQL_GridColumnsSL.size() - 1; i >= 0; --i) {
    const QString name = FSQL_GridColumnsSL[i].trimmed();
    if (FColNames->IndexOf(name) >= 0 || FColNamesEx->IndexOf(name) >= 0) continue;
    MsgWarning(QStringLiteral("<big>Podano nieistniejącą kolumnę (<rb>%1</rb>).</big>||||(DefineSQL_Fields [%2])")
                   .arg(name, GridName()));
    FSQL_GridColumnsSL.removeAt(i);
    FSQL_FieldsSL.removeAt(i);
  }
}

// Looks the column up without regard to letter case. An unknown name brings a message and an empty
// text, which SQL_KeyFields leaves out of its list.
QString TLigGrid::GetSQL_FieldByColName(const QString& AColName) {
  int at = -1;
  for (int i = 0; i < FSQL_GridColumnsSL.size() && at < 0; ++i)
    if (FSQL_GridColumnsSL[i].compare(AColName, Qt::CaseInsensitive) == 0) at = i;
  if (at < 0 || at >= FSQL_FieldsSL.size()) {
    MsgError(QStringLiteral("(GetSQL_FieldByColName) Błędna nazwa kolumny."));
    return QString();
  }
  const QString field = FSQL_FieldsSL[at];
  // The alias is cut off because the result goes into conditions, where SQL wants the expression
  // itself: t.ID as CODE gives t.ID.
  const int as = field.toUpper().indexOf(QLatin1String(" AS "), 1);
  return as > 0 ? field.left(as).trimmed() : field;
}

// In this and the next getter, value() returns an empty text for an index outside the list.
QString TLigGrid::GetSQL_GridColumn(int AIndex) const { return FSQL_GridColumnsSL.value(AIndex); }
QString TLigGrid::GetSQL_Field(int AIndex) const { return FSQL_FieldsSL.value(AIndex); }

QString TLigGrid::SQL_Fields() const {
  QStringList parts;
  for (const QString& f : FSQL_FieldsSL) parts << f.trimmed();
  return parts.join(QStringLiteral(", "));
}

QString TLigGrid::SQL_KeyFields() {
  QStringList parts;
  for (int i = 0; i < KeyColumns->Count(); ++i) {
    const QString f = GetSQL_FieldByColName((*KeyColumns)[i]).trimmed();
    if (!f.isEmpty()) parts << f;
  }
  return parts.join(QLatin1Char(','));
}

bool TLigGrid::SQL_IsDistinct() const {
  switch (SQL_Distinct) {
    case sdAlways: return true;
    case sdNever: return false;
    case sdOnlyForJoins: {
      // For sdOnlyForJoins the table text is searched for JOIN as a word between spaces, in any
      // letter case. Tables listed with commas do not count as a join.
      QString t = SQL_Table.toUpper();
      while (t.contains(QLatin1String("  "))) t.replace(QLatin1String("  "), QLatin1String(" "));
      return t.contains(QLatin1String(" JOIN "));
    }
  }
  return false;
}

// Setting the same filter again returns at once, so the selection, the top row and the known
// record count survive it.
void TLigGrid::SetSQL_Filter(const QString& AValue) {
  if (AValue == SQL_Filter) return;
  SQL_Filter = AValue;
  if (AutoClearSelection) DeselectAllRows();
  FTopGridRow = 1;
  // The count belonged to the old filter; KnownRecordCount has to ask for it anew.
  LastRecordCount = -1;
}

// ---------------------------------------------------------------- WHERE texts

QString TLigGrid::SQL_ForSelectedRows() {
  // An empty list gives an empty text even under AllRowsSelected, so the caller must supply a
  // condition of its own, as SQL_SelectionWhere does.
  if (SelectedRows->Count() == 0) return QString();
  if (KeyColumns->Count() == 1) {
    QStringList keys;
    for (int i = 0; i < SelectedRows->Count(); ++i) keys << QLatin1Char('\'') + Doubled((*SelectedRows)[i]) + "'";
    const QString f = GetSQL_FieldByColName((*KeyColumns)[0]);
    // Both texts go into one arg call, which replaces the markers in a single pass. With chained
    // calls, a key containing %2 would be taken for a marker. Keys 5 and 7 on t.ID give t.ID in
    // ('5','7').
    return (AllRowsSelected ? QStringLiteral("(%1 not in (%2))") : QStringLiteral("    (%1 in (%2))"))
        .arg(f, keys.join(QLatin1Char(',')));
  }
  // Excluding a compound key means that at least one of its columns differs, so the operators swap
  // along with the comparison. Exceptions (1,A) and (2,B) give ((a<>'1' or b<>'A') AND (a<>'2' or
  // b<>'B')); chosen rows use = with and inside a group, OR between groups.
  const QString op = AllRowsSelected ? QStringLiteral("<>") : QStringLiteral("=");
  const QString partJoin = AllRowsSelected ? QStringLiteral(" or ") : QStringLiteral(" and ");
  const QString groupJoin = AllRowsSelected ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
  QStringList fields;
  for (int k = 0; k < KeyColumns->Count(); ++k) fields << GetSQL_FieldByColName((*KeyColumns)[k]);
  QStringList groups;
  for (int i = 0; i < SelectedRows->Count(); ++i) {
    const QStringList values = (*SelectedRows)[i].split(KeySeparator);
    QStringList parts;
    for (int k = 0; k < fields.size(); ++k)
      parts << QStringLiteral("(%1%2'%3')").arg(fields[k], op, Doubled(values.value(k)));
    groups << QStringLiteral("(") + parts.join(partJoin) + QStringLiteral(")");
  }
  return QStringLiteral("(") + groups.join(groupJoin) + QStringLiteral(")");
}

// Gives the selection narrowed by the filter; for all rows without exceptions, the filter alone or
// (1=1); and with no selection, the key of the current row, to which the filter is not applied.
QString TLigGrid::SQL_SelectionWhere() {
  const QString filter = SQL_Filter.trimmed();
  if (IsAnyRowSelected()) {
    const QString selection = SQL_ForSelectedRows();
    // The filter in parentheses: a top-level OR in it must not reach past
    // the selection.
    if (selection.isEmpty()) return filter.isEmpty() ? QStringLiteral("(1=1)") : "(" + filter + ")";
    return filter.isEmpty() ? selection : selection + QStringLiteral(" and (") + filter + QStringLiteral(")");
  }
  QStringList parts;
  for (int k = 0; k < KeyColumns->Count(); ++k) {
    const QString name = (*KeyColumns)[k];
    const QString value = FCachedRowsCurrent > 0 ? Doubled(GetCurrentRowCell(name)) : QStringLiteral("-999999");
    parts << QStringLiteral("%1='%2'").arg(GetSQL_FieldByColName(name), value);
  }
  return parts.join(QStringLiteral(" and "));
}

// ---------------------------------------------------------------- VALUES and SET lists

QString TLigGrid::QuotedGridValue(int AIndex) {
  // Uses the current row. The decimal comma is changed first, then apostrophes are doubled and the
  // quotes added, so 12,5 in a money column comes out as '12.5'.
  const int d = DescIndexByColName(FSQL_GridColumnsSL.value(AIndex).trimmed());
  return QLatin1Char('\'') + Doubled(SqlNumberText(CellByDesc(d, CurrentRow()), Desc(d))) + QLatin1Char('\'');
}

QString TLigGrid::GetSQL_GridValues() { return GetSQL_GridValuesExcept(QString()); }

// The values follow the order of FSQL_FieldsSL, so they line up with SQL_Fields. The name to skip
// is a grid column name, matched with its letter case; an empty one skips nothing.
QString TLigGrid::GetSQL_GridValuesExcept(const QString& AFieldNameToSkip) {
  QStringList items;
  for (int i = 0; i < FSQL_FieldsSL.size(); ++i) {
    if (!AFieldNameToSkip.isEmpty() && FSQL_GridColumnsSL.value(i) == AFieldNameToSkip) continue;
    items << QuotedGridValue(i);
  }
  return items.join(QLatin1Char(','));
}

// Here too the skipped name is the grid column's, while the left side of each assignment is the
// bound SQL field.
QString TLigGrid::GetSQL_UpdateFromGridExcept(const QString& AFieldNameToSkip) {
  QStringList items;
  for (int i = 0; i < FSQL_FieldsSL.size(); ++i) {
    if (!AFieldNameToSkip.isEmpty() && FSQL_GridColumnsSL.value(i) == AFieldNameToSkip) continue;
    items << FSQL_FieldsSL[i].trimmed() + QLatin1Char('=') + QuotedGridValue(i);
  }
  return items.join(QLatin1Char(','));
}

// Unlike the two methods above, this one takes a field name. It is compared without letter case
// with the whole item and with the part before AS, so t.id removes t.ID AS CODE. Only the first
// match goes.
QString TLigGrid::GetSQL_FieldsExcept(const QString& AFieldName) {
  QStringList items;
  bool removed = false;
  for (const QString& f : FSQL_FieldsSL) {
    const QString t = f.trimmed();
    const int as = t.toUpper().indexOf(QLatin1String(" AS "), 1);
    const QString expr = as > 0 ? t.left(as).trimmed() : t;
    if (!removed && (t.compare(AFieldName, Qt::CaseInsensitive) == 0 ||
                     expr.compare(AFieldName, Qt::CaseInsensitive) == 0)) {
      removed = true;
      continue;
    }
    items << t;
  }
  return items.join(QStringLiteral(", "));
}

void TLigGrid::ChangeEditedKeyCols(const QStringList& AColNames, const QStringList& AValues) {
  if (AColNames.size() != AValues.size()) {
    MsgError(QStringLiteral("(ChangeEditedKeyCols) Różne ilości elementów w tablicach"));
    return;
  }
  // Cells are written one by one, so an empty name stops the work with the earlier cells already
  // changed and FEditedRecordID still the old one.
  for (int i = 0; i < AColNames.size(); ++i) {
    if (AColNames[i].trimmed().isEmpty()) {
      MsgError(QStringLiteral("(ChangeEditedKeyCols) Nazwa kolumny (ColNames dla i = %1) pusta").arg(i));
      return;
    }
    SetCurrentRowCell(AColNames[i].trimmed(), AValues[i]);
  }
  // The key is read back from the cells after all the writes, so it holds the new values together
  // with the key columns that were not changed. It is joined with commas, not with KeySeparator.
  QStringList key;
  for (int k = 0; k < KeyColumns->Count(); ++k) key << GetCurrentRowCell((*KeyColumns)[k]);
  FEditedRecordID = key.join(QLatin1Char(','));
}
