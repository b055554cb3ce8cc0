// Every colour decision of the grid: the colour properties in the skin and
// own modes, the state adjustment, the colour of a data cell, column tints,
// the per-row maps (spacer rows, value bands, custom colours), data-aware
// colouring rules, disabled rows and the user's colour setup.
#include <cmath>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigMarkup.h"
#include "Components/grids/LigGrid.h"
#include "foundation/sql/Core.DB.h"

// ---------------------------------------------------------------- row colour classes

QStringList TCustomRowColor::GetCustomColorColumns() { return {}; }
// clNone means "no colour for this value": UpdateMarkedRows skips it, so a class that overrides
// nothing leaves each row without a mark. A subclass has to override GetCustomColorColumns as
// well, because an empty column list ends UpdateMarkedRows before any value is asked for.
TColor TCustomRowColor::GetCustomColor(const QString&, const QString&) { return clNone; }
bool TCustomRowColor::IsColoredValue(const QString&, const QString&) { return false; }

QStringList TMarkedRowColor::GetCustomColorColumns() { return {QStringLiteral("MARKED")}; }
// The column name matches in any letter case, but the value must equal DBCharTrue() exactly, so
// the same letter in another case does not mark the row.
bool TMarkedRowColor::IsColoredValue(const QString& AColName, const QString& AValue) {
  return AColName.compare(QLatin1String("MARKED"), Qt::CaseInsensitive) == 0 && AValue == DBCharTrue();
}
TColor TMarkedRowColor::GetCustomColor(const QString& AColName, const QString& AValue) {
  return IsColoredValue(AColName, AValue) ? TColor(0x808080) : clNone;
}

// ---------------------------------------------------------------- properties

namespace {
bool SkinMode(const TLigGrid* AGrid) { return AGrid->SkinPaintMode() == vadSkin; }

// Compares with the stored field, not with the getter, which may return a skin colour or an
// adjusted one. AAlways skips that comparison, so the setters that pass true repaint even when the
// value stays the same.
void StoreColor(TLigGrid* AGrid, TColor& AField, TColor AValue, bool AAlways) {
  if (!AAlways && AField == AValue) return;
  AField = AValue;
  AGrid->Invalidate();
}
}  // namespace

// In skin mode this and the four getters below read SkinSettings on each call and ignore the own
// field. The result has already gone through AdjustColorForState, so a caller must not adjust it
// again, or a darkened grid would be darkened twice.
TColor TLigGrid::FixedColor() const {
  return AdjustColorForState(SkinMode(this) ? SkinSettings().GridFixed : FFixedColor);
}
TColor TLigGrid::ColorRow1() const {
  return AdjustColorForState(SkinMode(this) ? SkinSettings().GridRowsLight : FColorRow1);
}
TColor TLigGrid::ColorRow2() const {
  return AdjustColorForState(SkinMode(this) ? SkinSettings().GridRows : FColorRow2);
}
TColor TLigGrid::ColorRowAnch1() const {
  return AdjustColorForState(SkinMode(this) ? SkinSettings().GridRowsPale : FColorRowAnch1);
}
TColor TLigGrid::ColorRowAnch2() const {
  return AdjustColorForState(SkinMode(this) ? SkinSettings().GridRowsPaleWarm : FColorRowAnch2);
}
void TLigGrid::SetFixedColor(TColor AValue) { StoreColor(this, FFixedColor, AValue, false); }
void TLigGrid::SetColorRow1(TColor AValue) { StoreColor(this, FColorRow1, AValue, true); }
void TLigGrid::SetColorRow2(TColor AValue) { StoreColor(this, FColorRow2, AValue, true); }
void TLigGrid::SetColorRowAnch1(TColor AValue) { StoreColor(this, FColorRowAnch1, AValue, false); }
void TLigGrid::SetColorRowAnch2(TColor AValue) { StoreColor(this, FColorRowAnch2, AValue, false); }
void TLigGrid::SetColorSelectRow1(TColor AValue) { StoreColor(this, FColorSelectRow1, AValue, false); }
void TLigGrid::SetColorSelectRow2(TColor AValue) { StoreColor(this, FColorSelectRow2, AValue, false); }
void TLigGrid::SetAnchorFrameColor(TColor AValue) { StoreColor(this, FAnchorFrameColor, AValue, false); }
void TLigGrid::SetSortArrowColor(TColor AValue) { StoreColor(this, FSortArrowColor, AValue, false); }
void TLigGrid::SetFixedLineColor(TColor AValue) { StoreColor(this, FFixedLineColor, AValue, false); }
void TLigGrid::SetSpacerRowColor(TColor AValue) { StoreColor(this, FSpacerRowColor, AValue, true); }
void TLigGrid::SetSpacerRowFrameColor(TColor AValue) { StoreColor(this, FSpacerRowFrameColor, AValue, true); }

void TLigGrid::SetSpacerRowHeight(int AValue) {
  FSpacerRowHeight = AValue;
  Invalidate();
}
void TLigGrid::SetSpacerRowAligment(TAlignment AValue) {
  FSpacerRowAligment = AValue;
  Invalidate();
}
void TLigGrid::SetSpacerRowFont(const TFont& AValue) {
  FSpacerRowFont = AValue;
  Invalidate();
}
void TLigGrid::SetDisabledRowsFont(const TFont& AValue) {
  FDisabledRowsFont = AValue;
  Invalidate();
}
void TLigGrid::SetDarkenGrid(bool AValue) {
  if (AValue == FDarkenGrid) return;
  FDarkenGrid = AValue;
  Invalidate();
}
void TLigGrid::SetRowColoringCol(const QString& AValue) {
  FRowColoringCol = AValue;
  Invalidate();
}
// Takes ownership and frees the previous object. The marks themselves are computed by
// UpdateMarkedRows, so a new object shows its colours only after that has run.
void TLigGrid::SetCustomRowColor(std::unique_ptr<TCustomRowColor> AValue) { FCustomRowColor = std::move(AValue); }
void TLigGrid::SetDisabledRowsColValue(const QString& AValue) {
  FDisabledRowsColValue = AValue;
  Invalidate();
}
void TLigGrid::SetDisabledRowsEnabled(bool AValue) {
  FDisabledRowsEnabled = AValue;
  Invalidate();
}
void TLigGrid::SetDisabledRowsColName(const QString& AValue) {
  if (AValue == FDisabledRowsColName) return;
  // The name is stored before the check, so a wrong one stays in the field and only the repaint is
  // left out. While the grid is being created or loaded there is no check, so the name may be set
  // before its column exists. IsGridColumn knows the ColNames list only; an extra column is
  // reported as wrong.
  FDisabledRowsColName = AValue;
  if (!FbCreating && !Loading() && !AValue.isEmpty() && !IsGridColumn(AValue)) {
    MsgError(Place("SetDisabledRowsColName") + QStringLiteral("Wrong column name (%1)!").arg(AValue));
    return;
  }
  Invalidate();
}
void TLigGrid::SetSpacerRowsEnabled(bool AValue) {
  FSpacerRowsEnabled = AValue;
  if (!AValue) {
    // Switching off also forgets the generating column, so switching on again needs a new
    // SetSpacerRowsGenCol. The flags are cleared here because UpdateSpacerRows returns early when
    // spacer rows are off and would leave the old ones in IsSpacerRow.
    FSpacerRowsGenCol.clear();
    std::fill(FIsSpacerRow.begin(), FIsSpacerRow.end(), false);
  }
  UpdateAll4Rows();
  Invalidate();
}
void TLigGrid::SetSpacerRowsGenCol(const QString& AValue) {
  if (AValue == FSpacerRowsGenCol) return;
  FSpacerRowsGenCol = AValue;
  // A shown grid reads its rows again; that comes with paging.
}

void TLigGrid::SetSkinPaintMode(TSkinPaintMode AValue) {
  TCustomLigScrollBox::SetSkinPaintMode(AValue);
  if (AValue != vadSkin) return;
  const TSkinSettings& s = SkinSettings();
  // The skin colours overwrite the own ones, so a grid that leaves skin mode keeps the look of the
  // skin and does not get its earlier colours back. The fields are written directly, without the
  // comparison and repaint of StoreColor.
  FColorRowAnch1 = s.GridRowsPale;
  FColorRowAnch2 = s.GridRowsPaleWarm;
  FColorRow1 = s.GridRowsLight;
  FColorRow2 = s.GridRows;
  FColorSelectRow1 = FColorSelectRow2 = s.GridCursor;
  FFixedColor = s.GridFixed;
}

void TLigGrid::SetEnabled(bool AValue) {
  TCustomLigScrollBox::SetEnabled(AValue);
  Invalidate();
}

// The disabled look comes first and excludes the other one, so a disabled grid is never darkened
// on top. Otherwise the grid darkens when FDarkenGrid is set, or when it is outside browsing
// without in-place editing and FbDontPaintGlass does not forbid it.
TColor TLigGrid::AdjustColorForState(TColor AColor) const {
  if (!Enabled()) return AdjustColorHLS(AColor, 0, 35, -75);
  if (FDarkenGrid || (!FInplaceEditing && FGridState != gsBrowsing && !FbDontPaintGlass))
    return AdjustColor(AColor, -60);
  return AColor;
}

// ---------------------------------------------------------------- the colour of a cell

TColor TLigGrid::ApplyGrayMode(TColor AColor, TColumnGrayMode AMode) const {
  if (AMode == cgmNone) return AColor;
  int r = 0, g = 0, b = 0;
  SplitColor(AColor, r, g, b);
  // The three gray modes drop the hue: every component is derived from the brightest one. RGB(200,
  // 180, 100) gives m = 200, so cgmGray1 returns (192, 192, 176) and cgmGray2 returns (168, 192,
  // 184).
  const int m = std::max({r, g, b});
  switch (AMode) {
    case cgmGray1: r = m - 8; g = m - 8; b = m - 24; break;
    case cgmGray2: r = m - 32; g = m - 8; b = m - 16; break;
    case cgmGray3: r = m - 8; g = m - 24; b = m - 8; break;
    // The "more" modes keep the hue and raise one component by 30. A red of 200 becomes 230, while
    // 240 would become 270 and is held at 255 by the clamp below.
    case cgmMoreRed: r += 30; break;
    case cgmMoreGreen: g += 30; break;
    case cgmMoreBlue: b += 30; break;
    case cgmNone: break;
  }
  // Very dark colours would go below 0: such components stay at 0.
  return RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// The colour is built in layers, each replacing or changing the one before: row band, anchored
// column, current row, column tint, row mark, and last the data-aware rules. Changing the order
// changes which one wins; a row mark, for instance, also covers the colour of the current row.
TColor TLigGrid::DataCellColor(int ACol, int ARow) {
  if (ARow < FFixedRows || ACol < FmInd) return FixedColor();
  // With spacer rows the grid row and the data row differ. The band and mark maps, and the rules,
  // are indexed by data row, while the current row and the plain even/odd bands go by grid row.
  const int dataRow = FSpacerRowsEnabled ? DataRowNoAt(ARow) : ARow;
  // Without a colouring column the bands follow the parity of the grid row, spacer rows included.
  // With one, only band 0 counts as the first colour; a row outside the map yields -1 and takes
  // the second.
  const bool band0 = FRowColoringCol.isEmpty() ? ARow % 2 == 0 : RowColorAt(dataRow) == 0;
  TColor c = band0 ? ColorRow1() : ColorRow2();
  const int d = DescIndexByOrderOnGridQuiet(ACol);
  const TColumnDesc* desc = Desc(d);
  const bool anchored = desc && desc->FixedPos > 0;
  if (anchored) c = band0 ? ColorRowAnch1() : ColorRowAnch2();
  if (ARow == FCurrentRowOnGrid) c = band0 ? ColorSelectRow1() : ColorSelectRow2();
  const TColumnGrayMode tint = desc ? desc->ForceGray : cgmNone;
  c = ApplyGrayMode(c, tint);
  const TColor marked = MarkedRowAt(dataRow);
  // Both values mean "no mark": clNoMark is the empty entry of the map, clNone the answer of a
  // colour class that has nothing to say.
  if (marked != clNoMark && marked != clNone) c = marked;
  const bool currentCell = ARow == FCurrentRowOnGrid && ACol == FCurrentCol;
  // Rules do not touch the current cell, so the cursor stays visible, and they do not touch a
  // tinted column. The d >= 0 test is also what lets CellRuleColor use its descriptor without a
  // null check.
  if (FDACEnabled && !FDACDescriptorList.empty() && !currentCell && tint == cgmNone && d >= 0)
    for (const auto& rule : FDACDescriptorList) {
      // Rules are tried in the order they were added and the first hit wins, so a general rule
      // added before a special one hides it.
      TColor ruleColor = c;
      if (CellRuleColor(*rule, d, dataRow, anchored, ruleColor)) return ruleColor;
    }
  return c;
}

namespace {
// The text as a number, "." and "," both read as the decimal separator.
bool ReadNumber(const QString& AText, double& AValue) {
  QString t = AText.trimmed();
  // Thousands separators are not handled: "1,5" reads as 1.5, but "1.234,5" turns into "1.234.5",
  // which is not a number, and the function returns false.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  AValue = t.toDouble(&ok);
  return ok;
}
// Empty cells and texts that are no number count as 0, so a numeric rule "lower than 5" also
// colours empty cells.
double NumberOrZero(const QString& AText) {
  double v = 0;
  return ReadNumber(AText, v) ? v : 0;
}
// String rules pass the three-way result of QString::compare as A and 0 as B. "abc" against "abd"
// gives a negative A, so coLower hits and coGreater does not.
template <class T>
bool Compare(TComparisonOperator AOp, const T& A, const T& B) {
  switch (AOp) {
    case coEqual: return A == B;
    case coNotEqual: return A != B;
    case coLower: return A < B;
    case coGreater: return A > B;
    case coLowerEqu: return A <= B;
    case coGreaterEqu: return A >= B;
  }
  return false;
}
}  // namespace

bool TLigGrid::CellRuleColor(const TDACDescriptor& ARule, int ADescIndex, int ADataRow, bool AAnchored,
                             TColor& AColor) {
  const TColumnDesc* desc = Desc(ADescIndex);
  QString value;
  // In this mode ColName supplies the tested value and ColName2 names the column that gets
  // painted; other columns are turned away at once. The test uses the displayed text. The other
  // modes test the stored cell text and colour the cell whatever its column, which paints the row.
  if (ARule.ColoringMode == cmSingleCells) {
    if (desc->ColName.compare(ARule.ColName2, Qt::CaseInsensitive) != 0) return false;
    value = ARule.ColName.compare(ARule.ColName2, Qt::CaseInsensitive) == 0
                ? CellDisplayText(ADescIndex, ADataRow)
                : GetCellDisplayText(ARule.ColName, ADataRow);
  } else {
    value = CellByDesc(DescIndexByColName(ARule.ColName), ADataRow);
  }
  bool hit = false;
  switch (ARule.ComparedValueType) {
    case cvtString:
      hit = Compare(ARule.ComparisonOperator, QString::compare(value, ARule.ComparedValue), 0);
      break;
    case cvtNumeric:
      // Both sides are narrowed to float, so differences beyond its precision do not count:
      // 16777217 and 16777216 compare as equal.
      hit = Compare(ARule.ComparisonOperator, float(NumberOrZero(value)), float(ARule.dComparedValue));
      break;
    case cvtDate: {
      TDateTime dt;
      // The floor drops the time of day, so two moments of one day are equal. A text that is no
      // date counts as day 0, and a "lower than" rule with a later date therefore hits empty cells
      // too.
      const double v = TryStrToDateTime(value, dt) ? std::floor(dt.Value()) : 0;
      hit = Compare(ARule.ComparisonOperator, v, std::floor(ARule.dComparedValue));
      break;
    }
    case cvt2ColsString:
      // In both two-column types ComparedValue holds the name of a second column, and the value is
      // taken from the same data row.
      hit = Compare(ARule.ComparisonOperator,
                    QString::compare(value, CellByDesc(DescIndexByColName(ARule.ComparedValue), ADataRow)), 0);
      break;
    case cvt2ColsNumeric:
      hit = Compare(ARule.ComparisonOperator, float(NumberOrZero(value)),
                    float(NumberOrZero(CellByDesc(DescIndexByColName(ARule.ComparedValue), ADataRow))));
      break;
  }
  if (!hit) return false;
  const TColor c = AAnchored ? ARule.AnchoredRowColor : ARule.RowColor;
  // A rule stores plain colours and DataCellColor returns them without further change, so the
  // state adjustment has to happen here. The cvt2ColsNumeric type is the exception and gives its
  // colour as stored.
  AColor = ARule.ComparedValueType == cvt2ColsNumeric ? c : AdjustColorForState(c);
  return true;
}

void TLigGrid::SetDataAwareColoring(const QString& AColName, TDACColoringMode AColoringMode,
                                    TComparisonOperator AComparisonOperator, const QString& AComparedValue,
                                    TComparedValueType AComparedValueType, TColor ARowColor,
                                    TColor AAnchoredRowColor, const QString& AColName2) {
  // The compared number or date is parsed once, here, and not per painted cell. If that fails, the
  // error is reported and the unfinished rule is dropped, so the list holds only complete rules.
  // Nothing is repainted by this call.
  auto rule = std::make_unique<TDACDescriptor>();
  if (AComparedValueType == cvtNumeric) {
    if (!ReadNumber(AComparedValue, rule->dComparedValue)) {
      MsgError(QStringLiteral("(TLigGrid.SetDataAwareColoring) Podano nieprawidłową liczbę jako AComparedValue!"));
      return;
    }
  } else if (AComparedValueType == cvtDate) {
    TDateTime dt;
    if (!TryStrToDateTime(AComparedValue, dt)) {
      MsgError(QStringLiteral("(TLigGrid.SetDataAwareColoring) Podano nieprawidłową datę jako AComparedValue!"));
      return;
    }
    rule->dComparedValue = dt.Value();
  }
  rule->ColoringMode = AColoringMode;
  rule->ColName = AColName;
  rule->ColName2 = AColName2.trimmed().isEmpty() ? AColName : AColName2;
  rule->ComparisonOperator = AComparisonOperator;
  rule->ComparedValue = AComparedValue;
  rule->ComparedValueType = AComparedValueType;
  rule->RowColor = ARowColor;
  // -2 asks for a derived colour, 15 darker in each component: $FFFFFF becomes $F0F0F0. The
  // subtraction works on the whole number, so it needs components of at least 15; a smaller one
  // would borrow from its neighbour.
  rule->AnchoredRowColor = AAnchoredRowColor == -2 ? TColor(ARowColor - RGB(15, 15, 15)) : AAnchoredRowColor;
  FDACDescriptorList.push_back(std::move(rule));
  FDACEnabled = true;
}

// FDACEnabled stays on; DataCellColor tests the list for being empty as well, so no rule is
// applied until a new one is added.
void TLigGrid::ClearDataAwareColoring() { FDACDescriptorList.clear(); }

void TLigGrid::SetForceGray(const QString& AColName, TColumnGrayMode AGrayMode) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetForceGray") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  // A mode other than cgmNone also takes the column out of the data-aware rules, since
  // DataCellColor skips them for tinted columns.
  d->ForceGray = AGrayMode;
  Invalidate();
}

// ---------------------------------------------------------------- row maps

void TLigGrid::ResizeRowMaps() {
  // One entry per grid row and per cached data row, whatever the page size.
  const size_t n = size_t(std::max(FRowCount, FFixedRows + std::max(0, FCachedRowsCurrent)) + 1);
  // Existing entries keep their values and only added ones get the defaults, so a resize alone
  // does not renew the maps; the Update methods have to fill them afterwards.
  FIsSpacerRow.resize(n, false);
  FRowColors.resize(n, 0);
  FMarkedRows.resize(n, clNoMark);
  const size_t old = FDataRowNoArray.size();
  FDataRowNoArray.resize(n, 0);
  for (size_t i = old; i < n; ++i) FDataRowNoArray[i] = 0;
}

int TLigGrid::RowColorAt(int ADataRow) const {
  return ADataRow >= 0 && size_t(ADataRow) < FRowColors.size() ? FRowColors[size_t(ADataRow)] : -1;
}
TColor TLigGrid::MarkedRowAt(int ADataRow) const {
  return ADataRow >= 0 && size_t(ADataRow) < FMarkedRows.size() ? FMarkedRows[size_t(ADataRow)] : clNoMark;
}
// Without spacer rows the grid row is the data row and the map is not consulted. With them, a row
// outside the map gives -1, which RowColorAt and MarkedRowAt accept and answer with their
// "nothing" values.
int TLigGrid::DataRowNoAt(int AGridRow) const {
  if (!FSpacerRowsEnabled) return AGridRow;
  return AGridRow >= 0 && size_t(AGridRow) < FDataRowNoArray.size() ? FDataRowNoArray[size_t(AGridRow)] : -1;
}
bool TLigGrid::IsSpacerRow(int ARowOnGrid) const {
  return ARowOnGrid >= 0 && size_t(ARowOnGrid) < FIsSpacerRow.size() && FIsSpacerRow[size_t(ARowOnGrid)];
}

void TLigGrid::UpdateAll4Rows() {
  if (IsGridDestroying()) return;
  // Spacer rows come before the other two because they can change the grid's row count and with it
  // the size of the maps. Bands and marks are stored by data row, so spacer rows do not shift
  // them.
  ResizeRowMaps();
  UpdateSpacerRows();
  UpdateRowColoring();
  UpdateMarkedRows();
}

void TLigGrid::UpdateRowColoring() {
  if (FRowColoringCol.isEmpty()) return;
  if (!IsGridColumn(FRowColoringCol)) {
    MsgWarning(Place("UpdateRowColoring") + QStringLiteral("Kolumna nie znaleziona \"%1\"").arg(FRowColoringCol));
    return;
  }
  ResizeRowMaps();
  const TStringList* list = ColByName(FRowColoringCol);
  for (int r = 0; r < FFixedRows && size_t(r) < FRowColors.size(); ++r) FRowColors[size_t(r)] = -1;
  std::int16_t band = 0;
  QString previous;
  for (int r = FFixedRows; r < FFixedRows + FCachedRowsCurrent && size_t(r) < FRowColors.size(); ++r) {
    const QString v = r < list->Count() ? (*list)[r] : QString();
    // The band flips whenever the value differs from the row above; equal values further away do
    // not matter. Values A, A, B, A give the bands 1, 1, 0, 1. Leading rows with an empty value
    // equal the initial empty text and stay in band 0.
    if (v != previous) {
      band = std::int16_t(1 - band);
      previous = v;
    }
    FRowColors[size_t(r)] = band;
  }
}

void TLigGrid::UpdateMarkedRows() {
  if (!FCustomRowColor) return;
  const QStringList cols = FCustomRowColor->GetCustomColorColumns();
  if (cols.isEmpty()) return;
  // All columns are checked before the map is touched, so one wrong name leaves the previous marks
  // as they were.
  for (const QString& c : cols)
    if (!IsGridColumn(c)) {
      MsgWarning(Place("UpdateRowColoring") + QStringLiteral("Kolumna nie znaleziona \"%1\"").arg(c));
      return;
    }
  ResizeRowMaps();
  std::fill(FMarkedRows.begin(), FMarkedRows.end(), clNoMark);
  for (const QString& name : cols) {
    const TStringList* list = ColByName(name);
    for (int r = FFixedRows; r < FFixedRows + FCachedRowsCurrent && size_t(r) < FMarkedRows.size(); ++r) {
      const TColor c = FCustomRowColor->GetCustomColor(name, r < list->Count() ? (*list)[r] : QString());
      if (c == clNone) continue;
      TColor& m = FMarkedRows[size_t(r)];
      // The first colour of a row is taken as it is; further columns are combined with a bitwise
      // AND, which can only darken. $00FFFF and $FFFF00 give $00FF00, whatever the order of the
      // columns.
      m = m == clNoMark ? c : TColor(m & c);
    }
  }
}

void TLigGrid::UpdateSpacerRows() {
  // Reset before the early exits, so the count is 0 when spacer rows are off or have no valid
  // column.
  FSpacerRowCount = 0;
  if (!FSpacerRowsEnabled || FSpacerRowsGenCol.isEmpty()) return;
  // The column may be a shown one or an extra one, as at the first paint.
  if (!IsGridColumn(FSpacerRowsGenCol) && FColNamesEx->IndexOf(FSpacerRowsGenCol) < 0) {
    MsgWarning(Place("UpdateSpacerRows") + QStringLiteral("Kolumna nie znaleziona \"%1\"").arg(FSpacerRowsGenCol));
    return;
  }
  const TStringList* list = ColByName(FSpacerRowsGenCol);
  std::vector<bool> spacer;
  std::vector<int> dataRow;
  for (int r = 0; r < FFixedRows; ++r) {
    spacer.push_back(false);
    dataRow.push_back(r);
  }
  QString previous;
  for (int r = FFixedRows; r < FFixedRows + FCachedRowsCurrent; ++r) {
    const QString v = r < list->Count() ? (*list)[r] : QString();
    // A change of value puts a spacer row before the group, mapped to the group's first data row.
    // With one fixed row and the values A, A, B in data rows 1 to 3, grid rows 0 to 5 map to 0, 1,
    // 1, 2, 3, 3, where rows 1 and 4 are the spacers. A leading group with an empty value gets
    // none.
    if (v != previous) {
      spacer.push_back(true);
      dataRow.push_back(r);
      ++FSpacerRowCount;
      previous = v;
    }
    spacer.push_back(false);
    dataRow.push_back(r);
  }
  const int rows = int(spacer.size());
  {
    // The grid rows change, the cached rows stay.
    const bool old = FRowCountChanging;
    // The old flag is put back instead of false, so a call made while the row count is already
    // changing does not end that state too early.
    FRowCountChanging = true;
    SetRowCount(rows);
    FRowCountChanging = old;
  }
  // Has to follow SetRowCount: the maps are sized from FRowCount, and the loop below writes one
  // entry for each of the new rows without a range check.
  ResizeRowMaps();
  for (int r = 0; r < rows; ++r) {
    FIsSpacerRow[size_t(r)] = spacer[size_t(r)];
    FDataRowNoArray[size_t(r)] = dataRow[size_t(r)];
  }
  for (int r = FFixedRows; r < rows; ++r) SetRowHeightAt(r, spacer[size_t(r)] ? FSpacerRowHeight : FDefaultRowHeight);
}

// ---------------------------------------------------------------- disabled rows

bool TLigGrid::IsDisabledRow(int ADataRow) {
  if (!FDisabledRowsEnabled || FDisabledRowsColName.isEmpty()) return false;
  // -1 stands for the current row. The comparison runs both texts through UpperCasePL, so letter
  // case does not matter.
  const int row = ADataRow == -1 ? CurrentRow() : ADataRow;
  return UpperCasePL(CellByDesc(DescIndexByColName(FDisabledRowsColName), row)) == UpperCasePL(FDisabledRowsColValue);
}

bool TLigGrid::IsEditableRow(int ADataRow) { return !IsDisabledRow(ADataRow) || DisabledRowEditable; }

bool TLigGrid::IsErasableRow(int ADataRow) {
  if (FCachedRowsCurrent <= 0) return false;
  return !IsDisabledRow(ADataRow) || DisabledRowErasable;
}

// ---------------------------------------------------------------- colour setup

namespace {
// Each scheme holds twelve entries in the order in which ApplyColorEntries reads them. A leading
// "$" marks hexadecimal, anything else is decimal; ColorEntry reads both forms. Moving an entry
// gives its colour to another part of the grid.
const char* const ColorSchemes[6][12] = {
    {"$00DFF2ED", "$00ABE9D8", "$00FFFFFF", "$0063BEA8", "$00F2CD9F", "$00346B5F", "$00000000", "$00EDF8F5",
     "$00CEF2E8", "$0063BEA8", "$00B6EFDE", "$0063BEA8"},
    {"$00E6E6E6", "$00D2D2D2", "$00FFFFFF", "$00C8D0D4", "$0080FFFF", "$00808080", "$00000000", "$00FFF5F0",
     "$00FAE2E2", "$00D2AAAA", "$00FFFFFF", "$00D7C3C3"},
    {"13678256", "12949912", "16777215", "12632256", "16757606", "0", "0", "16050145", "15455945", "6184495",
     "14145495", "12556143"},
    {"$8ED299", "$72C57A", "$FFFFFF", "$87C78A", "$80FFFF", "$008000", "$000000", "$DDFDDB", "$C5F9BD", "$738E31",
     "$FFFFFF", "$ACD385"},
    {"12171705", "10921638", "16777215", "12632256", "8454143", "8421504", "0", "15461355", "14342874", "8421504",
     "16777215", "15000804"},
    {"12243949", "9618151", "16777215", "11525101", "9629087", "16512", "3487082", "15397885", "14018551", "6854103",
     "12644848", "11580358"},
};

TColor ColorEntry(const QString& AText) {
  const QString t = AText.trimmed();
  bool ok = false;
  // Parsed as 64 bits and then cut to 32, so a text such as "$FFFFFFFF", too large for a signed
  // 32-bit number, is still accepted. An unreadable entry becomes 0, which is black.
  const qint64 v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
  return ok ? TColor(std::uint32_t(v)) : 0;
}

// Twelve entries: the given ones, the rest from scheme 0.
QStringList CompleteEntries(QStringList AEntries) {
  while (AEntries.size() > 12) AEntries.removeLast();
  for (qsizetype i = AEntries.size(); i < 12; ++i) AEntries << QLatin1String(ColorSchemes[0][i]);
  return AEntries;
}
}  // namespace

namespace {
void ApplyColorEntries(TLigGrid* AGrid, const QStringList& AEntries) {
  TColor c[12];
  // Reads all twelve without a size check, so the list must have gone through CompleteEntries
  // first.
  for (int i = 0; i < 12; ++i) c[i] = ColorEntry(AEntries[i]);
  AGrid->SetColorRowAnch1(c[0]);
  AGrid->SetColorRowAnch2(c[1]);
  AGrid->SetColorBase(c[2]);
  AGrid->SetColorButtons(c[3]);
  AGrid->SetColorSelectRow1(c[4]);
  AGrid->SetColorSelectRow2(c[4]);
  AGrid->SetColorBtnFrame(c[5]);
  AGrid->SetFixedLineColor(c[6]);
  AGrid->SetColorRow1(c[7]);
  AGrid->SetColorRow2(c[8]);
  AGrid->SetColorThumb(c[9]);
  AGrid->SetColorSlider(c[10]);
  AGrid->SetFixedColor(c[11]);
  // The frame of the thumb has no entry of its own: it is the thumb colour with every component
  // halved, so 200 becomes 100.
  int r = 0, g = 0, b = 0;
  SplitColor(c[9], r, g, b);
  AGrid->SetColorThumbFrame(RGB(r / 2, g / 2, b / 2));
}
}  // namespace

void TLigGrid::SetColorSetup(const QString& sColors) {
  TStringList items;
  items.SetCommaText(sColors);
  ApplyColorEntries(this, CompleteEntries(items.ToQStringList()));
}

void TLigGrid::LoadColorSetup(const QString& sConfigString, int iColorScheme) {
  // Here the entries are separated by ";", while SetColorSetup takes comma text. An empty entry
  // ends the method before iColorScheme is looked at, so the scheme number has no effect without a
  // stored setup.
  const QString entry = ReadLayoutEntry(nullptr, QString(), sConfigString);
  if (entry.isEmpty()) return;
  QStringList entries = CompleteEntries(entry.split(QLatin1Char(';')));
  // A scheme number from 0 to 5 replaces all twelve entries just read; any other number keeps the
  // stored ones.
  if (iColorScheme >= 0 && iColorScheme <= 5)
    for (int i = 0; i < 12; ++i) entries[i] = QLatin1String(ColorSchemes[iColorScheme][i]);
  ApplyColorEntries(this, entries);
}
