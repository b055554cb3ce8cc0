// Cells by column name and what they display, the column shortcuts, the
// dimension properties, cell rectangles and hit tests, the ranges handed to
// the scrolling base, the grid state and the rules of sizing and moving
// columns with the mouse.
#include <numeric>

#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"

namespace {
// Matches the word in any case, such as NULL or Null, but not an empty text.
bool IsNullText(const QString& AText) { return AText.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0; }
}  // namespace

// ---------------------------------------------------------------- raw cells

QString TLigGrid::CellByDesc(int ADescIndex, int ARow) const {
  // The raw text from the column's list. A bad column or row gives an empty text instead of an
  // error, so callers cannot tell a missing cell from an empty one.
  if (ADescIndex < 0 || size_t(ADescIndex) >= FColumnsSLs.size()) return QString();
  const TStringList& l = *FColumnsSLs[size_t(ADescIndex)];
  return ARow >= 0 && ARow < l.Count() ? l[ARow] : QString();
}

// Overwrites an existing entry only; the list never grows here and a row beyond it is ignored. No
// cell event is raised, so code that edits for the user calls BeforeCellChange and AfterCellChange
// itself.
void TLigGrid::SetCellByDesc(int ADescIndex, int ARow, const QString& AText) {
  if (ADescIndex < 0 || size_t(ADescIndex) >= FColumnsSLs.size()) return;
  TStringList& l = *FColumnsSLs[size_t(ADescIndex)];
  if (ARow < 0 || ARow >= l.Count()) return;
  l.Put(ARow, AText);
  Invalidate();
}

// Takes the position on the grid, which changes when columns move, and turns it into the fixed
// descriptor index.
QString TLigGrid::CellByPos(int ACol, int ARow) const { return CellByDesc(DescIndexByOrderOnGridQuiet(ACol), ARow); }

namespace {
// A row below the fixed rows means the current row.
int DataRowOf(const TLigGrid* AGrid, int ARow) { return ARow < AGrid->FixedRows() ? AGrid->CurrentRow() : ARow; }
}  // namespace

QString TLigGrid::GetCell(const QString& AColName, int ARow) {
  return CellByDesc(DescIndexByColName(AColName), DataRowOf(this, ARow));
}

bool TLigGrid::GetCellAsBool(const QString& AColName, int ARow) {
  const QString t = GetCell(AColName, ARow);
  const QString yes = GetCharTrue();
  // Compares the start only, so longer texts beginning with the true character count too. Both
  // emptiness tests matter, because every text starts with an empty one.
  return !t.isEmpty() && !yes.isEmpty() && t.startsWith(yes);
}

int TLigGrid::GetCellAsInt(const QString& AColName, int ARow) {
  const int d = DescIndexByColName(AColName);
  const int r = DataRowOf(this, ARow);
  // A missing column or row gives -1, while a text that is no number gives 0.
  if (d < 0 || size_t(d) >= FColumnsSLs.size() || r < FFixedRows || r >= FColumnsSLs[size_t(d)]->Count()) return -1;
  return StrAsIntDef(CellByDesc(d, r), 0);
}

void TLigGrid::SetCell(const QString& AColName, int ARow, const QString& AText) {
  const int r = DataRowOf(this, ARow);
  // Tested after the mapping: with no current row the result is still below the fixed rows, and
  // the titles must not be overwritten.
  if (r < FFixedRows) return;
  SetCellByDesc(DescIndexByColName(AColName), r, AText);
}

void TLigGrid::SetCellAsBool(const QString& AColName, int ARow, bool AValue) {
  SetCell(AColName, ARow, AValue ? GetCharTrue() : GetCharFalse());
}

void TLigGrid::SetCellAsInt(const QString& AColName, int ARow, int AValue) { SetCell(AColName, ARow, IntAsStr(AValue)); }

QString TLigGrid::GetCurrentRowCell(const QString& AColName) {
  const int d = DescIndexByColName(AColName);
  // An unknown column is reported here, whereas GetCell returns an empty text in silence.
  if (d < 0) {
    MsgError(Place("GetCurrentRowCell") + QStringLiteral("Brak kolumny %1 !").arg(AColName));
    return QString();
  }
  return CellByDesc(d, CurrentRow());
}

void TLigGrid::SetCurrentRowCell(const QString& AColName, const QString& AText) {
  if (CurrentRow() >= FFixedRows) SetCellByDesc(DescIndexByColName(AColName), CurrentRow(), AText);
}

bool TLigGrid::GetCurrentRowCellAsBool(const QString& AColName) {
  const QString t = GetCurrentRowCell(AColName);
  // The same prefix rule as GetCellAsBool, but through the getter that reports a missing column.
  return !t.isEmpty() && !GetCharTrue().isEmpty() && t.startsWith(GetCharTrue());
}

void TLigGrid::SetCurrentRowCellAsBool(const QString& AColName, bool AValue) {
  SetCurrentRowCell(AColName, AValue ? GetCharTrue() : GetCharFalse());
}

int TLigGrid::GetCurrentRowCellAsInt(const QString& AColName) { return StrAsIntDef(GetCurrentRowCell(AColName), 0); }

void TLigGrid::SetCurrentRowCellAsInt(const QString& AColName, int AValue) {
  SetCurrentRowCell(AColName, IntAsStr(AValue));
}

TDateTime TLigGrid::GetCurrentRowCellAsDate(const QString& AColName) {
  TDateTime dt;
  // Text that is no date gives the zero date, so callers have to treat that value as "no date".
  return TryStrToDateTime(GetCurrentRowCell(AColName), dt) ? dt : TDateTime(0);
}

QString TLigGrid::GetCurrentRowCellDisplayText(const QString& AColName) {
  return CellDisplayText(DescIndexByColName(AColName), CurrentRow());
}

bool TLigGrid::GetCurrentRowCellBool(const QString& AColName, const QString& ATrueText) {
  try {
    const int d = DescIndexByColName(AColName);
    // Checked first, since Desc(d) is used below without a null test.
    if (d < 0 || CurrentRow() < FFixedRows) return false;
    if (Desc(d)->ColumnDataType != cdtBoolean) {
      MsgWarning(QStringLiteral("(TLigGrid.GetCurrentRowCellBool) Funkcja przeznaczona tylko dla kolumn logicznych"));
      return false;
    }
    const QString t = CellByDesc(d, CurrentRow());
    // Compares whole texts, unlike GetCellAsBool, and accepts the column's yes text, the true
    // character or the caller's own text.
    return t == Desc(d)->BoolYesStr || t == GetCharTrue() || t == ATrueText;
  } catch (const std::exception&) {
    MsgError(Place("GetCurrentRowCellBool") + QStringLiteral("General error!"));
  }
  return false;
}

// ---------------------------------------------------------------- display texts

QString TLigGrid::GetCellDisplayText(const QString& AColName, int ARow) {
  return CellDisplayText(DescIndexByColName(AColName), ARow);
}

QString TLigGrid::CellDisplayText(int ADescIndex, int ARow) {
  // While the grid is being destroyed the descriptors and lists are not touched any more.
  if (IsGridDestroying()) return QString();
  return ShownCellText(ADescIndex, ARow);
}

QString TLigGrid::ShownCellText(int ADescIndex, int ARow) {
  // Turns a stored text into the shown one in fixed steps: optional translation, formatting by
  // data type, optional translation again, removal of the null word, and last the data switch. The
  // stored text is not changed.
  const TColumnDesc* d = Desc(ADescIndex);
  if (!d || ARow < 0) return QString();
  try {
    // The last fixed row carries the titles: row 0 when there is one fixed row. The designer shows
    // the column names instead.
    if (ARow == FFixedRows - 1) return Designing() ? d->ColName : GetColTitle(d->ColName);
    // A merged column has no text of its own; it is put together from other columns below.
    QString t = d->ColumnDataType == cdtMerged ? QString() : CellByDesc(ADescIndex, ARow);
    // Here the translation keys are compared with the stored text; with ctsAfterDict they must
    // match the formatted one.
    if (d->TranslateStrings == ctsBeforeDict) t = TranslateCellText(ADescIndex, t);
    switch (d->ColumnDataType) {
      case cdtString:
        if (FOptions & goCutZeroTimeString) t = RemoveZeroTime(t);
        break;
      case cdtStringAsSurname: t = StrAsSurname(t); break;
      case cdtMerged: t = MergeColumnsStrings(ADescIndex, ARow); break;
      case cdtInteger:
        // 007 shows as 7 and a text that is no number as 0. Empty and null texts are left alone,
        // so the null removal below can still recognise them.
        if (!t.isEmpty() && !IsNullText(t)) t = IntAsStr(StrAsIntDef(t, 0));
        break;
      case cdtBoolean:
        // An empty cell shows the no text, like any value not recognised as true.
        if (t.isEmpty() || (t != d->BoolYesStr && t != QLatin1String("1") && t != QLatin1String("Y")))
          t = d->BoolNoStr;
        break;
      case cdtFloat:
        if (!t.isEmpty() && !IsNullText(t)) t = FloatAsStrCut(StrAsFloatDef(t, 0), d->FloatPrecision, d->RoundPolicy);
        break;
      // No test for empty here: an empty or null amount is formatted as zero, unlike in a float
      // column.
      case cdtMoney: t = AmountAsCurrencyStr(StrAsFloatDefDot(t, 0)); break;
      case cdtDateTime:
        if (!t.isEmpty() && !IsNullText(t)) t = DateTimeText(ADescIndex, t);
        break;
      case cdtBitmaps: t = QStringLiteral("<Bitmap>"); break;
      case cdtDictionary: t = DictionaryCellText(ADescIndex, ARow, t); break;
      case cdtKeysAndValues: t = KeysAndValuesText(ADescIndex, t); break;
      default: break;
    }
    if (d->TranslateStrings == ctsAfterDict) t = TranslateCellText(ADescIndex, t);
    // Runs after formatting and translation, so it also clears a null word those steps passed on.
    if ((FOptions & goRemoveNullString) && IsNullText(t)) t.clear();
    // DataSwitch names another column whose stored value must equal the true character, or the
    // cell shows dashes. The row test keeps fixed rows out, since GetCell would take them for the
    // current row.
    if (!d->DataSwitch.isEmpty() && ARow >= FFixedRows && GetCell(d->DataSwitch, ARow) != GetCharTrue())
      t = QStringLiteral("----");
    return t;
  } catch (const std::exception&) {
    // A cell that cannot be formatted shows this text, so one bad value does not stop the caller.
    return QStringLiteral("Błąd!!!");
  }
}

void TLigGrid::AddTranslatedString(const QString& CN, const QString& AKeyString, const QString& ATranslation) {
  TColumnDesc* d = Desc(DescIndexByColName(CN));
  if (!d) return;
  if (d->TranslateStrings == ctsNone) {
    MsgError(Place("AddTranslatedString") +
             QStringLiteral("Column isn't set as TRANSLATED! You cannot add translated string."));
    return;
  }
  // Key and translation belong together by index, so both lists must always grow in step.
  d->TransKey->Add(AKeyString);
  d->TransDEST->Add(ATranslation);
}

void TLigGrid::DefineDefaultValue(const QString& CN, const QString& ADefaultValue) {
  TColumnDesc* d = Desc(DescIndexByColName(CN));
  if (!d) return;
  if (d->TranslateStrings == ctsNone) {
    MsgError(Place("DefineDefaultValue") +
             QStringLiteral("Column isn't set as TRANSLATED! You cannot define default value."));
    return;
  }
  d->DefaultValue = ADefaultValue;
  // A separate flag, so that an empty text can serve as the default too.
  d->UseDefaultValue = true;
}

TColumnDesc* TLigGrid::GetColDesc(const QString& AColName) {
  TColumnDesc* d = Desc(DescIndexByColName(AColName));
  // Reports the missing column but still returns null, which the caller has to check.
  if (!d) MsgError(Place("GetColDesc") + QStringLiteral("Nie znaleziono kolumny: %1").arg(AColName));
  return d;
}

QString TLigGrid::RecordNumberText() const {
  if (FSimpleMode) return IntAsStr(CurrentRow());
  if (FRecordNumber >= 0) return IntAsStr(FRecordNumber);
  // Rows are there but the number of the current one is not known.
  return FCachedRowsCurrent > 0 ? QStringLiteral("?") : QStringLiteral("0");
}

// ---------------------------------------------------------------- column shortcuts

namespace {
// Splits a comma list into trimmed, unquoted items. Commas split inside quotes and brackets too,
// so an item cannot contain one.
QStringList ShortcutList(const QString& AText, bool ANames) {
  QStringList out;
  if (AText.trimmed().isEmpty()) return out;
  for (QString item : AText.split(QLatin1Char(','))) {
    item = StripEnclosingChar(item.trimmed(), QLatin1Char('"'), true);
    if (ANames) {
      // Keeps the alias of a name: in k.ID as KID the match is at 4, and the text from 8 on is
      // KID. Searching from 1 requires something in front of the keyword.
      const qsizetype as = item.indexOf(QLatin1String(" AS "), 1, Qt::CaseInsensitive);
      if (as > 0) item = item.mid(as + 4).trimmed();
    }
    // Empty items are kept, so that titles stay at the position of their column.
    out << item;
  }
  return out;
}
}  // namespace

void TLigGrid::SetGridColumns(const QString& AColNames, const QString& AColNamesEx, const QString& AColTitles) {
  const QStringList names = ShortcutList(AColNames, true);
  const QStringList ex = ShortcutList(AColNamesEx, false);
  const QStringList titles = ShortcutList(AColTitles, false);
  FColNames->Clear();
  FColNamesEx->Clear();
  auto set = [](TStringList& AList, const QStringList& AItems) {
    // The items are collected aside and handed over in a single Assign rather than added one by
    // one.
    TStringList l;
    l.AddStrings(AItems);
    AList.Assign(l);
  };
  // Without new titles the old ones stay, while the name lists were cleared above in any case.
  if (!titles.isEmpty()) {
    TStringList l;
    l.AddStrings(titles);
    FColTitles->Assign(l);
  }
  if (!names.isEmpty()) set(*FColNames, names);
  if (!ex.isEmpty()) set(*FColNamesEx, ex);
  // Runs last, when both the names and their titles are in place.
  if (!titles.isEmpty()) ApplyTitles();
}

void TLigGrid::AddColumn(const QString& AColName, const QString& AColTitle, bool IsEx) {
  if (AColName.trimmed().isEmpty()) return;
  // An extra column gets no title here, so the title given for it is ignored.
  if (IsEx) {
    FColNamesEx->Add(AColName);
    return;
  }
  {
    const bool old = FBlockRecurse;
    // Guards against the handling of title list changes while the list is only half adjusted; the
    // former value is restored for nested calls.
    FBlockRecurse = true;
    while (FColTitles->Count() < FColNames->Count()) FColTitles->Add(QString());
    // The title must land on the index the name is about to take. With three names and one title,
    // two blanks are added first and the new title gets index 3. A missing title falls back to the
    // name.
    FColTitles->Add(AColTitle.isEmpty() ? AColName : AColTitle);
    FBlockRecurse = old;
  }
  // Added after its title and with the guard restored, so the title is already there when the name
  // arrives.
  FColNames->Add(AColName);
}

void TLigGrid::SetColumnJustification(const QString& AColName, TColJustification AColJust, int AJustifMargin) {
  const int d = DescIndexByColName(AColName);
  if (d < 0) {
    MsgError(Place("SetColumnJustification") + QStringLiteral("Column %1 isn't defined!").arg(AColName));
    return;
  }
  // Descriptors from FAColCount on lie behind those of ColNames and have no justification to set.
  if (d >= FAColCount) {
    MsgError(Place("SetColumnJustification") + QStringLiteral("Column %1 isn't on ColNames list!").arg(AColName));
    return;
  }
  Desc(d)->Justification = AColJust;
  Desc(d)->JustifMargin = AJustifMargin;
}

// ---------------------------------------------------------------- widths and heights

int TLigGrid::ColWidthAt(int ACol) const {
  // The array holds ColCount + 1 entries; the last one is never read.
  return ACol >= 0 && ACol < int(FColWidthsArr.size()) - 1 ? FColWidthsArr[size_t(ACol)] : FDefaultColWidth;
}

// Stores the width of a position and nothing more; SetColWidthAt adds the column's own record and
// the totals.
void TLigGrid::PutPosWidth(int ACol, int AWidth) {
  // The array can be empty after SetDefaultColWidth, so it is grown to its full length before the
  // write.
  if (int(FColWidthsArr.size()) < FColCount + 1) FColWidthsArr.resize(size_t(FColCount + 1), FDefaultColWidth);
  if (ACol < 0 || ACol >= FColCount) return;
  FColWidthsArr[size_t(ACol)] = AWidth;
}

void TLigGrid::SetColWidthAt(int ACol, int AWidth) {
  if (ACol < 0 || ACol >= FColCount) return;
  // Has to be read before the write below replaces the old width.
  const bool changed = ColWidthAt(ACol) != AWidth;
  PutPosWidth(ACol, AWidth);
  if (!changed) return;
  // Positions in front of FmInd belong to no column, so their width is kept by position only.
  const int d = ACol >= FmInd ? DescIndexByOrderOnGridQuiet(ACol) : -1;
  // This list goes by descriptor, not by position.
  if (d >= 0 && d < FColWidths->Count()) FColWidths->Put(d, IntAsStr(AWidth));
  RecalcColumnWidths();
}

int TLigGrid::RowHeightAt(int ARow) const {
  // As with the widths, the extra last entry is not used, and an empty array means the default
  // height everywhere.
  return ARow >= 0 && ARow < int(FRowHeights.size()) - 1 ? FRowHeights[size_t(ARow)] : FDefaultRowHeight;
}

int TLigGrid::FixedRowsHeight() const {
  int h = 0;
  for (int r = 0; r < FFixedRows; ++r) h += RowHeightAt(r);
  return h;
}

void TLigGrid::SetRowHeightAt(int ARow, int AHeight) {
  if (int(FRowHeights.size()) < FRowCount + 1) FRowHeights.resize(size_t(FRowCount + 1), FDefaultRowHeight);
  if (ARow < 0 || ARow >= FRowCount) return;
  if (FRowHeights[size_t(ARow)] == AHeight) return;
  FRowHeights[size_t(ARow)] = AHeight;
  // The changed row may be a fixed one, and the scrolling area starts below those.
  SetMarginTop(FixedRowsHeight());
}

void TLigGrid::ResetRowHeights() {
  FRowHeights.assign(size_t(FRowCount + 1), FDefaultRowHeight);
  // Fixed rows are three pixels taller than the others: a default of 18 gives 21.
  for (int r = 0; r < FFixedRows && r < FRowCount; ++r) FRowHeights[size_t(r)] = FDefaultRowHeight + 3;
  SetMarginTop(FixedRowsHeight());
}

void TLigGrid::ResizeArrays(int ANewColCount, int ANewRowCount) {
  // A count shrinking below the fixed ones takes them along (the single
  // title row of a grid without data rows stays).
  if (FFixedCols > ANewColCount) FFixedCols = std::max(0, ANewColCount - 1);
  if (FFixedRows > ANewRowCount) FFixedRows = std::max(0, ANewRowCount - 1);
  // Resizing keeps the sizes already set and gives the default only to new positions.
  FColWidthsArr.resize(size_t(std::max(0, ANewColCount) + 1), FDefaultColWidth);
  FRowHeights.resize(size_t(std::max(0, ANewRowCount) + 1), FDefaultRowHeight);
}

// The width that moves with the horizontal position; fixed columns are left out.
int TLigGrid::ScrollableWidth() const {
  int w = 0;
  for (int c = FFixedCols; c < FColCount; ++c) w += ColWidthAt(c);
  return w;
}

// Rebuilds the cached width totals. Whatever changes a width, the column count or the number of
// fixed columns has to end here, or the scroll range would use old sums.
void TLigGrid::RecalcColumnWidths() {
  FFixedColsWidth = 0;
  for (int c = 0; c < FFixedCols; ++c) FFixedColsWidth += ColWidthAt(c);
  FAllColsWidth = FFixedColsWidth + ScrollableWidth();
  // The right edge of the last column as scrolled: 900 pixels of columns at position 200 end at
  // 700.
  FAllColsWidth_SC = FAllColsWidth - PosHor();
  if (FCreated) UpdateRanges();
}

int TLigGrid::VerticalItemCount() const {
  // True when the cache reaches both ends of the data and its limit is not exceeded; a limit of
  // zero or less counts as none.
  const bool allCached = FCacheBOF && FCacheEOF && (FCachedRows >= FCachedRowsCurrent || FCachedRows <= 0);
  return allCached ? FCachedRowsCurrent : 1;
}

int TLigGrid::VerticalRange() {
  const bool allCached = FCacheBOF && FCacheEOF && (FCachedRows >= FCachedRowsCurrent || FCachedRows <= 0);
  // With everything cached the range is in pixels: 100 rows of 18 give 1805.
  if (allCached) return FCachedRowsCurrent * FDefaultRowHeight + 5;
  // Otherwise it is the number of rows that fit: 300 pixels with rows of 18 and one title row give
  // 297 / 18 = 16, less 1, so 15. The test avoids a division by zero.
  const int n = FDefaultRowHeight > 0 ? (HeightReal() - 3) / FDefaultRowHeight - FFixedRows : 0;
  VerVisibleItems = n - FFixedRows;
  return n;
}

void TLigGrid::UpdateRanges() {
  if (IsGridDestroying()) return;
  // Fixed columns take no part in scrolling, so they are missing from the range and taken off the
  // visible width.
  SetAll(ScrollableWidth() + 5, VerticalRange(), WidthReal() - FFixedColsWidth, VerticalItemCount());
}

// ---------------------------------------------------------------- dimensions

void TLigGrid::SetColCount(int AValue) {
  // At least one column remains, and the fixed ones cannot be cut off this way.
  AValue = std::max({AValue, FFixedCols, 1});
  if (AValue == FColCount) return;
  // The arrays are resized before the count changes, so no loop up to FColCount meets an array
  // that is too short.
  ResizeArrays(AValue, FRowCount);
  FColCount = AValue;
  RecalcColumnWidths();
  Invalidate();
}

void TLigGrid::SetFixedCols(int AValue) {
  // At least one column has to stay scrollable; an invalid number is ignored, not corrected.
  if (AValue == FFixedCols || AValue < 0 || AValue >= FColCount) return;
  FFixedCols = AValue;
  // The view and the current column go back to the start, since the old places may now lie in the
  // fixed part.
  FTopGridRow = FFixedRows;
  FCurrentCol = AValue;
  SetMarginLeft(0);
  RecalcColumnWidths();
  Invalidate();
}

void TLigGrid::SetFixedRows(int AValue) {
  // As for columns, at least one row must remain below the fixed ones.
  if (AValue == FFixedRows || AValue < 0 || AValue >= FRowCount) return;
  FFixedRows = AValue;
  FTopGridRow = AValue;
  FCurrentCol = FFixedCols;
  SetMarginTop(FixedRowsHeight());
  UpdateRanges();
  Invalidate();
}

void TLigGrid::SetRowCount(int AValue) {
  AValue = std::max(AValue, FFixedRows);
  if (AValue == FRowCount) return;
  ResizeArrays(FColCount, AValue);
  FRowCount = AValue;
  // DeleteRow sets FRowCountChanging and does this count itself; other grids count their cached
  // rows elsewhere.
  if (!Loading() && FSimpleMode && !FRowCountChanging) {
    FCachedRowsCurrent = AValue - FFixedRows;
    // The rows of a simple grid are its whole list.
    if (auto* nav = dynamic_cast<TLigNav*>(FLigNavigator)) nav->SetLastRowCount(FCachedRowsCurrent);
  }
  UpdateAfterRowCountChange();
  // Every change of the row count drops heights set for single rows.
  ResetRowHeights();
  if (FCreated) UpdateRanges();
  // The first shown row is gone, so the view and the current row return to the first data row.
  if (FTopGridRow >= FRowCount) {
    FTopGridRow = FFixedRows;
    FCurrentRowOnGrid = FFixedRows;
  }
  Invalidate();
}

void TLigGrid::SetDefaultColWidth(int AValue) {
  // An empty array makes ColWidthAt answer with the default for every position.
  FColWidthsArr.clear();
  FDefaultColWidth = AValue;
  RecalcColumnWidths();
  FColWidths->Clear();
  // The list by descriptor is rebuilt too, or it would keep the former widths.
  for (int i = 0; i < FAColCount; ++i) FColWidths->Add(IntAsStr(AValue));
  Invalidate();
}

void TLigGrid::SetDefaultRowHeight(int AValue) {
  FRowHeights.clear();
  FDefaultRowHeight = AValue;
  // Four pixels less than the row, so that the combo's items fit the cell.
  if (FCombo) FCombo->ItemHeight = AValue - 4;
  ResetRowHeights();
  if (FCreated) UpdateRanges();
  Invalidate();
}

void TLigGrid::SetTopGridRow(int AValue) {
  AValue = std::max(AValue, FFixedRows);
  if (AValue == FTopGridRow) return;
  FTopGridRow = AValue;
  // Needs the new FTopGridRow, from which VisibleRowCount counts. At least one row is assumed, so
  // the last row never lies above the top one.
  const int last = FTopGridRow + std::max(1, VisibleRowCount()) - 1;
  // Pulls the current row into view: with top 10 and five visible rows the last is 14, so 3
  // becomes 10 and 20 becomes 14.
  if (FCurrentRowOnGrid < FTopGridRow)
    FCurrentRowOnGrid = FTopGridRow;
  else if (FCurrentRowOnGrid > last)
    FCurrentRowOnGrid = last;
  Invalidate();
}

// ---------------------------------------------------------------- rectangles and hit tests

TRect TLigGrid::CellRect(int ACol, int ARow) const {
  // While the tables of KeepPaintGeometry are valid they answer directly; otherwise the widths and
  // heights are summed anew. Both ways must give the same rectangle.
  if (FPaintGeometry && ACol >= 0 && size_t(ACol) < FPaintColLefts.size() && ARow >= 0 &&
      size_t(ARow) < FPaintRowTops.size()) {
    const int left = FPaintColLefts[size_t(ACol)], top = FPaintRowTops[size_t(ARow)];
    return Rect(left, top, left + ColWidthAt(ACol), top + RowHeightAt(ARow));
  }
  const int border = iBorder();
  int left = border;
  // Positions before FmInd lie at the far left and do not scroll.
  if (ACol < FmInd) {
    for (int c = 0; c < ACol; ++c) left += ColWidthAt(c);
  } else {
    if (FIndicator) left += ColWidthAt(0);
    // Only columns behind the fixed ones are shifted. With border 1, an indicator of 20, a fixed
    // column of 50 and position 30, the next column starts at 1 + 20 - 30 + 50 = 41.
    if (ACol >= FFixedCols) left -= PosHor();
    for (int c = FmInd; c < ACol; ++c) left += ColWidthAt(c);
  }
  int top = border;
  if (ARow < FFixedRows) {
    for (int r = 0; r < ARow; ++r) top += RowHeightAt(r);
  } else {
    top += FixedRowsHeight();
    // For a row above the top one the loop adds nothing, so it gets the top row's place; callers
    // have to leave such rows out themselves.
    for (int r = FTopGridRow; r < ARow; ++r) top += RowHeightAt(r);
  }
  return Rect(left, top, left + ColWidthAt(ACol), top + RowHeightAt(ARow));
}

// Computes all column and row starts in one pass, so CellRect need not sum them for each cell. The
// tables hold only as long as sizes, scroll position and top row stay the same.
void TLigGrid::KeepPaintGeometry() {
  // Switched off while the tables are being rebuilt, so none is read half filled.
  FPaintGeometry = false;
  const int border = iBorder();
  FPaintColLefts.assign(size_t(std::max(0, FColCount)), 0);
  int left = border;
  for (int c = 0; c < FColCount && c < FmInd; ++c) {
    FPaintColLefts[size_t(c)] = left;
    left += ColWidthAt(c);
  }
  left = border + (FIndicator ? ColWidthAt(0) : 0);
  for (int c = FmInd; c < FColCount; ++c) {
    // The running sum stays unscrolled; the position is taken off only in the stored value, and
    // only behind the fixed columns.
    FPaintColLefts[size_t(c)] = c >= FFixedCols ? left - PosHor() : left;
    left += ColWidthAt(c);
  }
  FPaintRowTops.assign(size_t(std::max(0, FRowCount)), 0);
  int top = border;
  for (int r = 0; r < FRowCount && r < FFixedRows; ++r) {
    FPaintRowTops[size_t(r)] = top;
    top += RowHeightAt(r);
  }
  top = border + FixedRowsHeight();
  for (int r = FFixedRows; r < FRowCount; ++r) {
    FPaintRowTops[size_t(r)] = top;
    // Rows above the top one take no height and share its start, just as in CellRect.
    if (r >= FTopGridRow) top += RowHeightAt(r);
  }
  // The first descriptor at a position, as the search takes it.
  FPaintDescs.assign(size_t(std::max(0, FColCount)), -1);
  for (int i = std::min(FAColCount, DescCount()) - 1; i >= 0; --i) {
    const int pos = FColumnsDesc[size_t(i)]->OrderOnGrid;
    if (pos >= 0 && pos < FColCount) FPaintDescs[size_t(pos)] = i;
  }
  FPaintGeometry = true;
}

TGridCoord TLigGrid::MouseCoord(int X, int Y) const {
  TGridCoord g;
  for (int c = 0; c < FColCount; ++c) {
    const TRect r = CellRect(c, 0);
    // Both edges count, so a pixel shared by two columns goes to the left one. The first hit wins,
    // which puts fixed columns before those scrolled beneath them.
    if (X >= r.Left && X <= r.Right) {
      g.X = c;
      break;
    }
  }
  auto spans = [&](int ARow) {
    const TRect r = CellRect(0, ARow);
    return Y >= r.Top && Y <= r.Bottom;
  };
  for (int row = 0; row < FFixedRows && g.Y < 0; ++row)
    if (spans(row)) g.Y = row;
  // Rows above the top one are skipped, because CellRect would place them over it.
  for (int row = FTopGridRow; row < FRowCount && g.Y < 0; ++row)
    if (spans(row)) g.Y = row;
  return g;
}

void TLigGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord g = MouseCoord(X, Y);
  ACol = g.X;
  ARow = g.Y;
}

int TLigGrid::VisibleRowCount() const {
  const int limit = HeightReal() - iBorder() - 1;
  int n = 0;
  // Counts only rows that fit completely; one cut off at the bottom is not included.
  for (int r = FTopGridRow; r < FRowCount && CellRect(0, r).Bottom < limit; ++r) ++n;
  return n;
}

int TLigGrid::CurrentRow() const {
  // Without spacer rows grid and data rows are the same. With them the array translates, and a
  // position before or behind it gives a number just outside the data rows, which range checks
  // then refuse.
  if (!FSpacerRowsEnabled) return FCurrentRowOnGrid;
  if (FCurrentRowOnGrid < 0) return FFixedRows - 1;
  if (size_t(FCurrentRowOnGrid) >= FDataRowNoArray.size()) return FCachedRowsCurrent + 1;
  return FDataRowNoArray[size_t(FCurrentRowOnGrid)];
}

// ---------------------------------------------------------------- state

void TLigGrid::SetGridState(TGridState AValue) {
  // A repeated state raises no event and leaves the options alone.
  if (AValue == FGridState) return;
  // Set before the navigator and the window are told, so both already read the new state.
  FGridState = AValue;
  if (auto* nav = dynamic_cast<ILigGridNavigator*>(FLigNavigator)) nav->GridStateChanged(this);
  if (OnGridStateChange) OnGridStateChange(this, AValue);
  FEditing = AValue != gsBrowsing;
  if (FEditing)
    FOptions |= goEditing;
  else
    FOptions &= ~unsigned(goEditing);
  // The grid is a tab stop only while browsing; with a record open Tab does not stop on it.
  SetTabStop(Enabled() && Visible() && AValue == gsBrowsing);
  Invalidate();
}

void TLigGrid::SetSimpleMode(bool AValue) {
  FSimpleMode = AValue;
  // The rows are all held in memory, so both ends of the cache count as reached and the scroll
  // range covers every row.
  FCacheBOF = FCacheEOF = true;
}

void TLigGrid::DoPosHorChanged() {
  RecalcColumnWidths();
  // The panel is no part of the scrolled area and has to be moved after the columns.
  if (FEditorVisible) PlaceEditorPanel();
  Invalidate();
  TCustomLigScrollBox::DoPosHorChanged();
}

void TLigGrid::DoPosVerChanged() {
  // Position 0 is the first data row: with one fixed row, position 4 is row 5. A position behind
  // the last row leaves the current row as it is.
  const int row = PosVer() + FFixedRows;
  if (row != FCurrentRowOnGrid && row < FFixedRows + FCachedRowsCurrent) FCurrentRowOnGrid = row;
  TCustomLigScrollBox::DoPosVerChanged();
}

// ---------------------------------------------------------------- column sizing and moving

void TLigGrid::UpdateMouseOperation(int X, int Y, bool ALeftHeld) {
  if (FRowCount <= 0) return;
  // Sizing and moving start in the first row only. A held button keeps the running operation even
  // when the mouse leaves that row.
  if (Y <= 0 || Y > CellRect(0, 0).Bottom || X >= CtWidth() - 2) {
    if (!ALeftHeld) FGridMouseOperation = gmoSelecting;
  } else if (!((FIndicator && X < ColWidthAt(0)) || ALeftHeld)) {
    for (int p = FmInd; p < FmInd + FColCount - 1 && p < FColCount; ++p) {
      const TRect r = CellRect(p, 0);
      const int w = ColWidthAt(p);
      // Two pixels either side of the right edge take hold of it. Columns of width 0 or 1 count as
      // hidden and are passed over.
      if (w > 1 && X >= r.Right - 2 && X <= r.Right + 2) {
        const TColumnDesc* d = Desc(DescIndexByOrderOnGridQuiet(p));
        FGridMouseOperation = gmoColSizing;
        FColumnOperation = p;
        // No column can be set narrower than 10 pixels, whatever its own minimum.
        FColumnOpMinWid = std::max(10, d ? d->MinWidth : 0);
        // Each boundary is stored twice, and both values start out equal.
        FColumnBoundaryX1 = FColumnBoundaryX1_org = r.Left;
        FColumnBoundaryX2 = FColumnBoundaryX2_org = r.Right;
        break;
      }
      // The inner part of the title moves the column, three pixels off each edge, so it does not
      // overlap the sizing zone at its right end.
      if (!(FOptions & goBlockColMoving) && w > 6 && X >= r.Left + 3 && X <= r.Right - 3) {
        FGridMouseOperation = gmoColMoving;
        FColumnOperation = p;
        // The drop span: as wide as the wider neighbour on either side.
        FColumnBoundaryX1 = r.Left;
        FColumnBoundaryX2 = r.Right;
        // Looks past hidden columns for the next visible one. For a column from 100 to 150 with a
        // neighbour of 80 the limit becomes 180, which is where the column would start after
        // changing places with it.
        for (int n = p + 1; n < FColCount; ++n)
          if (ColWidthAt(n) > 0) {
            if (ColWidthAt(n) > w) FColumnBoundaryX2 = r.Left + ColWidthAt(n);
            break;
          }
        // The same towards the left, stopping at FmInd, since positions before it are not movable.
        for (int n = p - 1; n >= FmInd; --n)
          if (ColWidthAt(n) > 0) {
            if (ColWidthAt(n) > w) FColumnBoundaryX1 = r.Right - ColWidthAt(n);
            break;
          }
        FColumnBoundaryX1_org = FColumnBoundaryX1;
        FColumnBoundaryX2_org = FColumnBoundaryX2;
        break;
      }
    }
  }
  // Set on every call, so the pointer returns to normal as soon as neither operation applies.
  SetCursor(FGridMouseOperation == gmoColSizing   ? crHSplit
            : FGridMouseOperation == gmoColMoving ? crDrag
                                                  : crDefault);
}

void TLigGrid::MoveGridColumn(int AFrom, int ATo) {
  if (AFrom == ATo) return;
  // The pixel widths travel with the columns inside the move.
  MoveColumn(AFrom, ATo);
  // The move may carry a column across the fixed border, which changes the fixed and the
  // scrollable width even though the total stays the same.
  RecalcColumnWidths();
  Invalidate();
}
