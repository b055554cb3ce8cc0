// Column descriptors and the name lists they follow, lookups between names,
// descriptor indexes and grid positions, showing, hiding, anchoring and
// moving columns, and the column data types.
#include <cmath>

#include "Components/grids/LigGrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"

namespace {

// Restores a re-entry flag on every way out.
struct TFlagGuard {
  bool& F;
  // The old value is restored, not false, so an inner guard on the same flag leaves the outer one
  // in force. F is a reference: the flag has to outlive the guard.
  bool Old;
  explicit TFlagGuard(bool& AFlag) : F(AFlag), Old(AFlag) { F = true; }
  ~TFlagGuard() { F = Old; }
};

// Compares exactly, letter case included, unlike IndexOf, which follows the settings of the list.
// The key lists are searched with it, so keys "a" and "A" are different. The first match counts.
int ExactIndex(const TStrings& AList, const QString& AText) {
  for (int i = 0; i < AList.Count(); ++i)
    if (AList[i] == AText) return i;
  return -1;
}

// Trims every name and drops the later of two equal names.
void TrimAndDedupe(TStringList& AList) {
  // Trimming comes first, so that "A" and "A " are recognised as equal. The second loop runs
  // backwards so a deletion does not shift entries still to be checked: in A, B, A the last entry
  // finds index 0, which is below 2, and is deleted.
  for (int i = 0; i < AList.Count(); ++i) AList.Put(i, AList[i].trimmed());
  for (int i = AList.Count() - 1; i > 0; --i)
    if (AList.IndexOf(AList[i]) < i) AList.Delete(i);
}

void FillList(TStrings& AList, const QString& AText) {
  AList.SetText(AText);
}

}  // namespace

// An index out of range gives null, so the -1 of a failed lookup can be passed straight in and one
// null check covers both cases. The pointer becomes invalid once its descriptor is removed.
TColumnDesc* TLigGrid::Desc(int AIndex) const {
  return AIndex >= 0 && AIndex < DescCount() ? FColumnsDesc[size_t(AIndex)].get() : nullptr;
}

// Looks in ColNames only. Hidden columns are in that list and count, extra columns from ColNamesEx
// do not.
bool TLigGrid::IsGridColumn(const QString& AColName) const {
  return FColNames && FColNames->IndexOf(AColName) >= 0;
}

// ---------------------------------------------------------------- the name lists

void TLigGrid::SetColNames(const TStrings& AValue) { FColNames->Assign(AValue); }
void TLigGrid::SetColNamesEx(const TStrings& AValue) { FColNamesEx->Assign(AValue); }
void TLigGrid::SetColTitles(const TStrings& AValue) { FColTitles->Assign(AValue); }
void TLigGrid::SetColWidths(const TStrings& AValue) {
  FColWidths->Assign(AValue);
  OnColWidthsChanged();
}

void TLigGrid::DropNamesOfOtherList(TStringList& AList, const TStringList& AOther, const char* AOperation,
                                    const QString& AListName) {
  // The list that has just changed gives way: a name found in both lists is deleted from AList,
  // and AOther stays untouched. Callers hold FBlockRecurse, because the deletions here change the
  // list again while its change is being handled.
  TrimAndDedupe(AList);
  for (int i = AList.Count() - 1; i >= 0; --i) {
    const QString name = AList[i];
    if (AOther.IndexOf(name) < 0) continue;
    MsgError(Place(AOperation) + QStringLiteral("Fatal error: Column name (%1)||").arg(name) +
             QStringLiteral("exists on ColNames list and ColNamesEx list !!!||Deleting column from %1 !").arg(AListName));
    AList.Delete(i);
  }
}

void TLigGrid::OnColNamesChanged() {
  // These two lines stand before the re-entry check on purpose: any change of the names can shift
  // positions, including changes the grid makes itself while FBlockRecurse is set.
  FColNameIndex.Positions.clear();
  DropFieldBindings();
  if (FBlockRecurse || !FColNames) return;
  TFlagGuard guard(FBlockRecurse);
  try {
    // Duplicates must go before the names are counted, since SetAColCount creates one descriptor
    // per remaining name. The titles follow once the descriptors exist, and the row maps and value
    // lists are sized last.
    DropNamesOfOtherList(*FColNames, *FColNamesEx, "SetColNames", QStringLiteral("ColNames"));
    SetAColCount(FColNames->Count());
    ApplyTitles();
    UpdateAfterRowCountChange();
    Invalidate();
  } catch (const std::exception&) {
    MsgError(Place("SetColNames") + QStringLiteral("General error!"));
  }
}

void TLigGrid::OnColNamesExChanged() {
  FColNameIndex.Positions.clear();
  DropFieldBindings();
  if (FBlockRecurse || !FColNamesEx) return;
  TFlagGuard guard(FBlockRecurse);
  try {
    DropNamesOfOtherList(*FColNamesEx, *FColNames, "SetColNamesEx", QStringLiteral("ColNamesEx"));
    // The number of shown columns stays the same; the call is made for the extra columns, whose
    // descriptors follow the shown ones and have to be added, removed or reset.
    SetAColCount(FAColCount);
    UpdateAfterRowCountChange();
  } catch (const std::exception&) {
    MsgError(Place("SetColNamesEx") + QStringLiteral("General error!"));
  }
}

void TLigGrid::OnColTitlesChanged() { ApplyTitles(); }

void TLigGrid::ApplyTitles() {
  try {
    // The shortest of the three counts limits the loop, so missing titles leave the later
    // descriptors with the title they have.
    const int n = std::min({FColTitles->Count(), FColNames->Count(), DescCount()});
    for (int i = 0; i < n; ++i) FColumnsDesc[size_t(i)]->Title = (*FColTitles)[i];
    Invalidate();
  } catch (const std::exception&) {
    MsgError(Place("DoUpdateTitles") + QStringLiteral("General error!"));
  }
}

void TLigGrid::OnColWidthsChanged() {
  try {
    while (FColWidths->Count() < FColNames->Count()) FColWidths->Add(IntAsStr(FDefaultColWidth));
    for (int i = 0; i < FColNames->Count() && i < DescCount(); ++i) {
      TColumnDesc* d = FColumnsDesc[size_t(i)].get();
      // A text that is no number becomes the default width. The descriptor gets its width even
      // when the column is hidden, so ShowColumn can use it later; only a visible column inside
      // the grid has its pixel width changed at once.
      d->Width = StrAsIntDef((*FColWidths)[i], FDefaultColWidth);
      if (d->OrderOnGrid >= 0 && d->OrderOnGrid < FColCount && d->Visible())
        SetColWidthAt(d->OrderOnGrid, d->Width);
    }
    RecalcColumnWidths();
    Invalidate();
  } catch (const std::exception&) {
    MsgError(Place("SetColWidths") + QStringLiteral("General error!"));
  }
}

void TLigGrid::FreeSpareDescriptors(int AFrom) {
  try {
    if (AFrom < 0) AFrom = 0;
    // Cuts from the end, where the extra columns are. Pointers obtained from Desc for the removed
    // indexes are invalid afterwards.
    if (DescCount() > AFrom) FColumnsDesc.resize(size_t(AFrom));
  } catch (const std::exception&) {
    MsgError(Place("FreeSpareDescriptors") + QStringLiteral("General error!"));
  }
}

// Brings the name list, width list, descriptors, grid columns and value lists to one common count.
// Names and widths are cut or filled up with "COLUMN_n" and the default width, so a count can be
// set without giving names. FDontResetColDescr decides whether existing descriptors keep their
// settings or all are reset.
void TLigGrid::SetAColCount(int AValue) {
  if (AValue < 0) AValue = 0;
  try {
    const int exCount = FColNamesEx->Count();
    FreeSpareDescriptors(AValue + exCount);
    {
      // Deleting and adding names would otherwise run OnColNamesChanged, which calls this method
      // again.
      TFlagGuard guard(FBlockRecurse);
      while (FColNames->Count() > AValue) FColNames->Delete(FColNames->Count() - 1);
      while (FColWidths->Count() > AValue) FColWidths->Delete(FColWidths->Count() - 1);
      while (FColNames->Count() < AValue) FColNames->Add(QStringLiteral("COLUMN_") + IntAsStr(FColNames->Count()));
      while (FColWidths->Count() < AValue) FColWidths->Add(IntAsStr(FDefaultColWidth));
    }
    // Taken after the spare descriptors are gone and before new ones are added, so with
    // FDontResetColDescr only the new ones, from oldCount on, are reset.
    const int oldCount = DescCount();
    try {
      while (DescCount() < AValue + exCount) FColumnsDesc.push_back(std::make_unique<TColumnDesc>());
    } catch (const std::bad_alloc&) {
      MsgError(QStringLiteral("(LigGrid.SetAColCount [%1]) Out of memory !").arg(GridName()));
      return;
    }
    // Must be set before the reset loop, because ResetDescriptor uses FAColCount to tell shown
    // columns from extra ones.
    FAColCount = AValue;
    const bool all = !FDontResetColDescr;
    // Positions are handed out anew: anchors go with a full reset.
    if (all) FFixedCols = FmInd;
    const int newCols = AValue + 1;
    // The arrays are enlarged before the reset because ResetDescriptor writes pixel widths by
    // position. The larger of the old and the new count is used since FColCount is still the old
    // one until SetColCount below.
    ResizeArrays(std::max(newCols, FColCount), FRowCount);
    try {
      for (int i = all ? 0 : oldCount; i < DescCount(); ++i) ResetDescriptor(i);
    } catch (const std::exception&) {
      MsgError(Place("SetAColCount") + QStringLiteral("General error! (Creating columns' descriptors)"));
    }
    if (all) RecomputeMaxFixedPos();
    SetColCount(newCols);
    // When a column stands at the last position and is narrower than 30 pixels, it gets the
    // default width.
    const int last = FColCount - 1;
    if (last >= FmInd && last > 0 && ColWidthAt(last) < 30 && DescIndexByOrderOnGridQuiet(last) >= 0)
      SetColWidthAt(last, FDefaultColWidth);
    // A grid with an indicator and no columns gets a second column of width 0, so that it never
    // consists of the indicator alone.
    if (FIndicator && FColCount <= 1) {
      SetColCount(2);
      SetColWidthAt(1, 0);
    }
    ResizeValueLists();
    RecalcColumnWidths();
  } catch (const std::exception&) {
    MsgError(Place("SetAColCount") + QStringLiteral("General error!"));
  }
}

void TLigGrid::ResetDescriptor(int AIndex) {
  TColumnDesc* d = Desc(AIndex);
  if (!d) return;
  d->ColumnDataType = cdtString;
  d->DateTimeFormating.clear();
  d->UseDefaultValue = false;
  d->DefaultValue.clear();
  d->SortType = 0;
  d->NullFirst = false;
  d->FixedPos = 0;
  d->ReadOnly = false;
  d->Justification = cjLeft;
  d->ExceptColName.clear();
  d->ExceptValue.clear();
  d->ForceGray = cgmNone;
  d->UseBitmaps = false;
  // Indexes from FAColCount on belong to the extra columns. They carry data but are not displayed:
  // position -1 makes ShowColumn, HideColumn and the anchoring methods turn them away. With 3
  // shown columns, descriptor 4 takes the name at index 1 of ColNamesEx.
  if (AIndex >= FAColCount) {
    const int j = AIndex - FAColCount;
    d->ColName = j < FColNamesEx->Count() ? (*FColNamesEx)[j] : QString();
    d->Title = d->ColName;
    d->BlockedVis = true;
    d->FVisible = false;
    d->OrderOnGrid = -1;
    d->SetupOrder = -1;
    d->CanBeSorted = false;
    d->MinWidth = 0;
    d->Width = 0;
    return;
  }
  // Read without a range check: ColNames must already hold at least FAColCount names. SetAColCount
  // fills the list up before it gets here.
  d->ColName = (*FColNames)[AIndex];
  d->Title = AIndex < FColTitles->Count() ? (*FColTitles)[AIndex] : QStringLiteral("Kolumna ") + IntAsStr(AIndex);
  // Positions start after the FmInd leading columns, setup orders start at 0: with FmInd = 1,
  // descriptor 2 stands at position 3 and has setup order 2.
  d->OrderOnGrid = AIndex + FmInd;
  d->SetupOrder = AIndex;
  d->CanBeSorted = true;
  d->BlockedVis = false;
  d->FVisible = true;
  d->EditorType = etEdit;
  d->BoolDisplay = bdStrings;
  d->BoolYesStr = GetCharTrue();
  d->BoolNoStr = GetCharFalse();
  d->EditMaxLength = -1;
  d->CellMergeMode = cmmNormal;
  d->FloatPrecision = 2;
  d->AllowNulls = false;
  bool ok = false;
  const int w = AIndex < FColWidths->Count() ? (*FColWidths)[AIndex].trimmed().toInt(&ok) : 0;
  d->Width = ok ? w : FDefaultColWidth;
  d->MinWidth = DefaultMinColWidth;
  // Positions beyond the current column count are left out here.
  if (d->OrderOnGrid < FColCount) PutPosWidth(d->OrderOnGrid, d->Width);
}

// Brings the descriptors in line with the two name lists and, unlike a full SetAColCount, keeps
// the settings of every column whose descriptor still matches its name.
void TLigGrid::CheckColumnDescriptors() {
  try {
    const int want = FColNames->Count() + FColNamesEx->Count();
    // Set before the loops below, since ResetDescriptor and the comparison of names both use it as
    // the border between shown and extra columns.
    FAColCount = FColNames->Count();
    FreeSpareDescriptors(want);
    const int oldCount = DescCount();
    while (DescCount() < want) FColumnsDesc.push_back(std::make_unique<TColumnDesc>());
    for (int i = oldCount; i < want; ++i) ResetDescriptor(i);
    bool layout = false;
    for (int i = 0; i < FAColCount; ++i) {
      TColumnDesc* d = Desc(i);
      // A descriptor without a name is filled from the lists and keeps its other settings. A width
      // that is no number leaves the width it had.
      if (!d->ColName.isEmpty()) continue;
      try {
        d->ColName = (*FColNames)[i];
        if (i < FColTitles->Count()) d->Title = (*FColTitles)[i];
        if (i < FColWidths->Count()) d->Width = StrAsIntDef((*FColWidths)[i], d->Width);
        PutPosWidth(i + FmInd, d->Width);
        layout = true;
      } catch (const std::exception&) {
        MsgError(Place("CheckColumnDescriptors") + QStringLiteral("General error! [A]"));
      }
    }
    for (int i = 0; i < want; ++i) {
      const QString& listName = i < FAColCount ? (*FColNames)[i] : (*FColNamesEx)[i - FAColCount];
      // The comparison is exact, so a mere change of letter case also resets the descriptor and
      // with it the data type, anchor and position of that column.
      if (Desc(i)->ColName != listName) ResetDescriptor(i);
    }
    if (layout) RecalcColumnWidths();
    ResizeValueLists();
  } catch (const std::exception&) {
    MsgError(Place("CheckColumnDescriptors") + QStringLiteral("General error!"));
  }
}

// Keeps one value list per descriptor, under the same index, and gives each the same number of
// rows. New rows hold empty strings; rows beyond the wanted count lose their values.
void TLigGrid::ResizeValueLists() {
  const size_t n = size_t(DescCount());
  if (FColumnsSLs.size() > n) FColumnsSLs.resize(n);
  while (FColumnsSLs.size() < n) FColumnsSLs.push_back(std::make_unique<TStringList>());
  // The larger of the two counts is needed: spacer rows can make the grid longer than the cached
  // data, and a short grid can cache more rows than it has.
  const int want = std::max(FFixedRows + std::max(0, FCachedRowsCurrent), FRowCount);
  for (auto& l : FColumnsSLs) {
    while (l->Count() > want) l->Delete(l->Count() - 1);
    while (l->Count() < want) l->Add(QString());
  }
}

void TLigGrid::UpdateAfterRowCountChange() {
  if (!FColNames) return;
  try {
    ResizeRowMaps();
    ResizeValueLists();
  } catch (const std::exception&) {
    MsgError(Place("UpdateAfterRowCountChange") + QStringLiteral("General error!"));
  }
}

// ---------------------------------------------------------------- lookups

TStringList* TLigGrid::ColByName(const QString& AColName) {
  // Never returns null. For an unknown name the caller gets the emptied scratch list, which is why
  // callers read Count() without a check. That list is shared and cleared at the next failed
  // lookup, so the pointer must not be kept, and values written to it are lost.
  try {
    const int d = DescIndexByColName(AColName);
    if (FTempColumnsMode) {
      if (d >= 0 && d < int(FTempColumns.size())) return FTempColumns[size_t(d)].get();
      MsgWarning(Place("ColByName") + QStringLiteral("Column not found (%1) !").arg(AColName));
    } else {
      // Descriptors can be added before the value lists follow; the lists are then brought up to
      // size at the first access.
      if (d >= 0 && size_t(d) >= FColumnsSLs.size()) ResizeValueLists();
      if (d >= 0 && d < int(FColumnsSLs.size())) return FColumnsSLs[size_t(d)].get();
    }
  } catch (const std::exception&) {
    MsgError(Place("ColByName") + QStringLiteral("General error!"));
  }
  FScratchList->Clear();
  return FScratchList.get();
}

bool TLigGrid::ColNameIndexHolds() const {
  const TColNameIndex& x = FColNameIndex;
  // Remembered positions count only for the same two list objects, with the same case and sort
  // settings and no update running. Each of these can change what IndexOf returns. The names
  // themselves are not compared: OnColNamesChanged and OnColNamesExChanged clear the positions
  // instead.
  return x.Names == FColNames.get() && x.NamesEx == FColNamesEx.get() && FColNames->UpdateCount() == 0 &&
         FColNamesEx->UpdateCount() == 0 && x.NamesCase == FColNames->CaseSensitive() &&
         x.NamesExCase == FColNamesEx->CaseSensitive() && x.NamesSorted == FColNames->Sorted() &&
         x.NamesExSorted == FColNamesEx->Sorted();
}

int TLigGrid::DescIndexByColName(const QString& AColName) const {
  if (!FColNames) return -1;
  // The lists' own search (collated, the first match), kept by the name asked.
  TColNameIndex& x = FColNameIndex;
  const bool holds = ColNameIndexHolds();
  int i = -1;
  if (const auto at = holds ? x.Positions.constFind(AColName) : x.Positions.cend(); at != x.Positions.cend()) {
    i = *at;
  } else {
    i = FColNames->IndexOf(AColName);
    if (i < 0) {
      const int j = FColNamesEx->IndexOf(AColName);
      // Extra columns are numbered after the shown ones, in the same order as their descriptors:
      // with 3 names in ColNames, index 1 in ColNamesEx gives 4. ColNames is searched first, so it
      // wins if a name is in both lists.
      i = j < 0 ? -1 : FColNames->Count() + j;
    }
    if (!holds) {
      x.Positions.clear();
      x.Names = FColNames.get();
      x.NamesEx = FColNamesEx.get();
      x.NamesCase = FColNames->CaseSensitive();
      x.NamesExCase = FColNamesEx->CaseSensitive();
      x.NamesSorted = FColNames->Sorted();
      x.NamesExSorted = FColNamesEx->Sorted();
    }
    // Asked again after the fields are renewed, because a list in the middle of an update still
    // fails the test; such a result is returned but not kept. Failed searches are kept as -1 too.
    if (ColNameIndexHolds()) x.Positions.insert(AColName, i);
  }
  // The check against DescCount comes after storing, so a name whose descriptor does not exist yet
  // gives -1 now and the right index as soon as the descriptor is there.
  return i >= 0 && i < DescCount() ? i : -1;
}

int TLigGrid::OrderOnGridByColName(const QString& AColName) {
  try {
    // While names and FAColCount disagree, a change of the columns is under way and a position
    // could belong to another column, so the method refuses to answer.
    if (FAColCount != FColNames->Count()) {
      MsgError(Place("OrderOnGridByColName") + QStringLiteral("AColCount <> ColNames.Count !!!"));
      return -1;
    }
    const int i = FColNames->IndexOf(AColName);
    if (i < 0 || !Desc(i)) {
      MsgWarning(Place("OrderOnGridByColName") + QStringLiteral("Column not found (ColName = %1").arg(AColName));
      return -1;
    }
    // A hidden column still has a position here; its pixel width is 0, but the position stays
    // reserved.
    return Desc(i)->OrderOnGrid;
  } catch (const std::exception&) {
    MsgError(Place("OrderOnGridByColName") + QStringLiteral("General error!"));
  }
  return -1;
}

int TLigGrid::DescIndexByOrderOnGridQuiet(int AGrOrd) const {
  // During painting the answer comes from the prepared table FPaintDescs, which avoids a search
  // for every cell. Elsewhere the descriptors are searched; extra columns are never found, as the
  // loop ends at FAColCount.
  if (FPaintGeometry && AGrOrd >= 0 && size_t(AGrOrd) < FPaintDescs.size()) return FPaintDescs[size_t(AGrOrd)];
  for (int i = 0; i < FAColCount && i < DescCount(); ++i)
    if (FColumnsDesc[size_t(i)]->OrderOnGrid == AGrOrd) return i;
  return -1;
}

QString TLigGrid::ColNameByOrderOnGrid(int AGrOrd) {
  try {
    const int i = DescIndexByOrderOnGridQuiet(AGrOrd);
    if (i >= 0) return Desc(i)->ColName.isEmpty() ? (*FColNames)[i] : Desc(i)->ColName;
    MsgWarning(Place("ColNameByOrderOnGrid") + QStringLiteral("Column not found (OrderOnGrid = %1").arg(AGrOrd));
  } catch (const std::exception&) {
    MsgError(Place("ColNameByOrderOnGrid") + QStringLiteral("General error!"));
  }
  return QString();
}

int TLigGrid::DescIndexByOrderOnGrid(int AGrOrd) {
  if (FbCreating || IsGridDestroying()) return -1;
  try {
    const int i = DescIndexByOrderOnGridQuiet(AGrOrd);
    if (i >= 0) return i;
    // Only the first failure is reported: the flag is cleared before the message, so a loop over
    // positions does not open one warning after another.
    if (FFirstError[0]) {
      FFirstError[0] = false;
      MsgWarning(Place("DescIndexByOrderOnGrid") + QStringLiteral("Column not found (OrderOnGrid = %1)").arg(AGrOrd));
    }
  } catch (const std::exception&) {
    MsgError(Place("DescIndexByOrderOnGrid") + QStringLiteral("General error!"));
  }
  return -1;
}

int TLigGrid::DescIndexBySetupOrder(int ASetupOrder) {
  for (int i = 0; i < FAColCount && i < DescCount(); ++i)
    if (FColumnsDesc[size_t(i)]->SetupOrder == ASetupOrder) return i;
  MsgWarning(Place("DescIndexBySetupOrder") + QStringLiteral("Column not found (SetupOrder = %1)").arg(ASetupOrder));
  return -1;
}

QString TLigGrid::ColByNameSel(const QString& AColName) {
  // Values are read from the grid's own lists, so with paging the result would silently lack rows.
  // The method refuses instead and returns an empty string.
  if (!FSimpleMode && FCachedRows > 0) {
    MsgWarning(QStringLiteral("Funkcja ColByNameSel działa tylko wtedy kiedy wszystkie dane są w gridzie czyli dla "
                              "SimpleMode = true albo dla CachedRows <= 0"));
    return QString();
  }
  TStringList* list = ColByName(AColName);
  QString out;
  if (SelectedRows && SelectedRows->Count() > 0 && KeyColumns && KeyColumns->Count() > 0) {
    // The selection holds the key values of the rows, joined by ",".
    for (int r = FFixedRows; r < list->Count(); ++r) {
      QStringList key;
      // The key must be built just as the entries of SelectedRows were: the KeyColumns values in
      // their order, joined by a comma. The values 12 and A give "12,A".
      for (int k = 0; k < KeyColumns->Count(); ++k) key << GetCell((*KeyColumns)[k], r);
      const bool selected = SelectedRows->IndexOf(key.join(QLatin1Char(','))) >= 0;
      // With AllRowsSelected the meaning turns round and SelectedRows lists the exceptions, so a
      // row is taken when it is not in the list.
      if (selected != AllRowsSelected) out += (*list)[r] + QStringLiteral("\r\n");
    }
    // Removes the final line break of two characters; the lower limit of 0 covers a result without
    // any rows.
    return out.left(std::max(0, int(out.size()) - 2));
  }
  // Without a selection or key columns every row from 1 on is returned, and here the final line
  // break stays.
  for (int r = 1; r < list->Count(); ++r) out += (*list)[r] + QStringLiteral("\r\n");
  return out;
}

QString TLigGrid::ColByNameSelCorrected(const QString& AColName) { return ColByNameSel(AColName); }

// ---------------------------------------------------------------- per-column settings

int TLigGrid::DescIndexOrWarn(const QString& AColName, const QString& AMessage, TMsgKind AKind) {
  const int d = DescIndexByColName(AColName);
  // An empty message makes the lookup silent. The -1 is returned either way, and the setters below
  // pass it to Desc, which turns it into null.
  if (d < 0 && !AMessage.isEmpty()) ReportMessage(AKind, AMessage);
  return d;
}

int TLigGrid::GetColWidth(const QString& AColName) const {
  const TColumnDesc* d = Desc(DescIndexByColName(AColName));
  return d ? d->Width : FDefaultColWidth;
}

void TLigGrid::SetColWidth(const QString& AColName, int AWidth) {
  const int i = DescIndexByColName(AColName);
  TColumnDesc* d = Desc(i);
  if (!d) return;
  // A width below MinWidth is raised to it. The result goes to three places that have to agree:
  // the descriptor, the ColWidths list and, for a visible column, the pixel width of its position.
  // A hidden column only remembers it.
  d->Width = std::max(AWidth, d->MinWidth);
  if (i < FColWidths->Count()) FColWidths->Put(i, IntAsStr(d->Width));
  if (d->OrderOnGrid >= 0 && d->Visible()) PutPosWidth(d->OrderOnGrid, d->Width);
  RecalcColumnWidths();
  Invalidate();
}

int TLigGrid::GetColWidthBySetupOrder(int ASetupOrder) {
  for (int i = 0; i < FAColCount && i < DescCount(); ++i)
    if (FColumnsDesc[size_t(i)]->SetupOrder == ASetupOrder) return FColumnsDesc[size_t(i)]->Width;
  MsgWarning(Place("GetColWidthBySetupOrder") + QStringLiteral("Column not found (Setup order = %1)").arg(ASetupOrder));
  return -1;
}

void TLigGrid::SetColWidthBySetupOrder(int ASetupOrder, int AWidth) {
  for (int i = 0; i < FAColCount && i < DescCount(); ++i) {
    TColumnDesc* d = FColumnsDesc[size_t(i)].get();
    if (d->SetupOrder != ASetupOrder) continue;
    // Goes through SetColWidth by name, so the minimum width, the ColWidths list and the repaint
    // are handled in one place.
    SetColWidth(d->ColName.isEmpty() ? (*FColNames)[i] : d->ColName, AWidth);
    return;
  }
  MsgWarning(Place("SetColWidthBySetupOrder") + QStringLiteral("Column not found (Setup order = %1)").arg(ASetupOrder));
}

QString TLigGrid::GetColTitle(const QString& AColName) const {
  const int i = DescIndexByColName(AColName);
  if (i < 0) return QString();
  // The ColTitles list comes before the descriptor, but an empty title in the list does not count
  // and the descriptor's title is used.
  if (i < FColTitles->Count() && i < FAColCount && !(*FColTitles)[i].isEmpty()) return (*FColTitles)[i];
  return Desc(i)->Title;
}

void TLigGrid::SetColTitle(const QString& AColName, const QString& ATitle) {
  const int i = FColNames->IndexOf(AColName);
  if (i < 0 || !Desc(i)) return;
  {
    TFlagGuard guard(FBlockRecurse);
    while (FColTitles->Count() < FColNames->Count()) FColTitles->Add(QString());
    FColTitles->Put(i, ATitle);
  }
  Desc(i)->Title = ATitle;
  Invalidate();
}

void TLigGrid::SetColVisible(const QString& AColName, bool AVisible) {
  const int i = DescIndexByColName(AColName);
  if (AVisible)
    ShowColumn(i);
  else
    HideColumn(i);
}

void TLigGrid::SetColBlockedVis(const QString& AColName, bool ABlocked) {
  const int i = DescIndexByColName(AColName);
  if (!Desc(i)) return;
  // HideColumn may run the animation, which pumps messages, and the descriptors can change
  // meanwhile. That is why Desc(i) is fetched again on the next line instead of being kept in a
  // pointer.
  if (ABlocked) HideColumn(i);
  if (!Desc(i)) return;
  Desc(i)->BlockedVis = ABlocked;
  // The column ends up hidden in both cases. Lifting the block only allows ShowColumn to show it
  // again.
  if (!ABlocked) HideColumn(i);
}

void TLigGrid::SetColQuickEdit(const QString& AColName, bool AOn) {
  TColumnDesc* d = Desc(DescIndexByColName(AColName));
  if (!d) return;
  if (!AOn) HideCellEditor();
  d->QuickEdit = AOn;
}

void TLigGrid::SetColTranslateStrings(const QString& AColName, TColTranslateStrings AMode) {
  TColumnDesc* d = Desc(DescIndexByColName(AColName));
  if (!d) return;
  d->TranslateStrings = AMode;
  // The translation pairs belong to the previous mode, so they have to be filled again after this
  // call. With empty lists TranslateCellText returns the default value or the text itself.
  d->TransKey->Clear();
  d->TransDEST->Clear();
}

void TLigGrid::SetColReadOnly(const QString& AColName, bool AReadOnly) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColReadOnly") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Error));
  if (d) d->ReadOnly = AReadOnly;
}

// ---------------------------------------------------------------- show, hide, anchor

void TLigGrid::AnimateColumnWidth(int APos, int AFrom, int ATo, bool AGrow) {
  // Each step is painted at once; the pause pumps messages, so the grid may
  // be gone when it returns.
  TWeakRef<TLigGrid> alive(this);
  // The division drops the remainder, so the last step need not reach the target: a width of 100
  // grows by 12 to 96. Callers set the exact final width themselves, and they animate only widths
  // above 7, since below 8 the step would be 0.
  const int step = (AGrow ? ATo : AFrom) / 8;
  for (int k = 1; k <= 8; ++k) {
    PutPosWidth(APos, AGrow ? step * k : AFrom - step * k);
    RecalcColumnWidths();
    Repaint();
    if (Application) Application->ProcessMessages();
    // Checked after the messages and again after the pause. Once the grid is gone no member may be
    // touched, so the method returns without any clean-up, and the callers repeat the check with
    // their own weak reference.
    if (!alive || IsGridDestroying()) return;
    Sleep(30);
    if (!alive || IsGridDestroying()) return;
  }
}

void TLigGrid::ShowColumn(int ADescIndex) {
  TColumnDesc* d = Desc(ADescIndex);
  if (!d || ADescIndex >= FAColCount || d->OrderOnGrid < 0 || IsGridDestroying()) return;
  if (!d->Visible() && !d->BlockedVis) {
    d->FVisible = true;
    // Width and position are copied because the animation can let the descriptors change.
    // Afterwards d is fetched again and the copies are used for the final width.
    const int w = d->Width;
    const int pos = d->OrderOnGrid;
    if (AnimatedColumns && w > 7) {
      TWeakRef<TLigGrid> alive(this);
      // These two fields tell other code which position is growing and to what width while the
      // animation runs; FShowingColumn returns to -1 afterwards.
      FShowingColumn = pos;
      FShowingColumnDestWidth = w;
      AnimateColumnWidth(pos, 0, w, true);
      if (!alive || IsGridDestroying()) return;
      FShowingColumn = -1;
      d = Desc(ADescIndex);
      if (!d) return;
    }
    PutPosWidth(pos, w);
    d->Width = w;
    RecalcColumnWidths();
    Invalidate();
  } else if (d->Visible() && d->BlockedVis) {
    // A column that is visible although its visibility is blocked is hidden instead, so a request
    // to show it restores the blocked state.
    HideColumn(ADescIndex);
  }
}

void TLigGrid::HideColumn(int ADescIndex) {
  TColumnDesc* d = Desc(ADescIndex);
  if (!d || ADescIndex >= FAColCount || d->OrderOnGrid < 0 || IsGridDestroying()) return;
  // Only the flag and the pixel width change. The descriptor keeps its Width, and ShowColumn takes
  // the old width from there.
  d->FVisible = false;
  const int pos = d->OrderOnGrid;
  const int w = ColWidthAt(pos);
  if (AnimatedColumns && w > 7) {
    TWeakRef<TLigGrid> alive(this);
    AnimateColumnWidth(pos, w, 0, false);
    if (!alive || IsGridDestroying()) return;
    d = Desc(ADescIndex);
    if (!d) return;
  }
  // The position is read again from the descriptor, since the column may have moved during the
  // animation.
  PutPosWidth(d->OrderOnGrid, 0);
  // A hidden column may not stay anchored: it would keep its place among the fixed columns. The
  // flag is already false here, so the move inside UnAnchorColumn keeps the pixel width at 0.
  if (d->FixedPos > 0) UnAnchorColumn(d->ColName.isEmpty() ? (*FColNames)[ADescIndex] : d->ColName);
  RecalcColumnWidths();
  Invalidate();
}

void TLigGrid::ShowAllColumns() {
  TWeakRef<TLigGrid> alive(this);
  for (int i = 0; i < FAColCount; ++i) {
    // Each ShowColumn may pump messages, so the grid can disappear between two columns. The
    // descriptor is fetched anew in every round for the same reason.
    if (!alive) return;
    const TColumnDesc* d = Desc(i);
    if (d && !d->Visible() && !d->BlockedVis) ShowColumn(i);
  }
}

void TLigGrid::RecomputeMaxFixedPos() {
  FMaxFixedPos = 0;
  for (int i = 0; i < FAColCount && i < DescCount(); ++i)
    FMaxFixedPos = std::max(FMaxFixedPos, FColumnsDesc[size_t(i)]->FixedPos);
}

// FixedPos is the rank of a column among the anchored ones, starting at 1; 0 means not anchored. A
// new column gets the next rank and moves to the position right after the columns anchored before
// it.
void TLigGrid::AnchorColumn(const QString& AColName) {
  if (IsGridDestroying()) return;
  const int i = FColNames->IndexOf(AColName);
  TColumnDesc* d = Desc(i);
  if (!d || d->OrderOnGrid < 0) {
    MsgError(QStringLiteral("(TLigGrid._AnchorColumn [%1]) Zły wirtualny numer kolumny !").arg(GridName()));
    return;
  }
  if (!d->Visible() || d->FixedPos > 0) return;
  // Keeps columns free for scrolling. FFixedCols includes the FmInd leading columns: with FmInd =
  // 1 and four columns, two can be anchored and the third request is ignored without a message.
  if (!(FFixedCols + 1 < FAColCount)) return;
  if (FMaxFixedPos < 0) {
    MsgError(QStringLiteral("(TLigGrid._AnchorColumn [%1]) Błąd podczas zakotwiczania kolumny !").arg(GridName()));
    return;
  }
  const int oldMax = FMaxFixedPos;
  d->FixedPos = oldMax + 1;
  FFixedCols += 1;
  RecomputeMaxFixedPos();
  {
    // With this flag set SwapColumns leaves the setup orders alone. They keep the order from
    // before the anchoring, and UnAnchorColumn needs them to find the way back.
    TFlagGuard keep(FbDontSwapSetupOrder);
    // The target is computed from the old maximum: with FmInd = 1 the first anchored column goes
    // to position 1, the second to position 2.
    SwapColumns(d->OrderOnGrid, oldMax + FmInd);
  }
  SetPosHor(0);
  RecalcColumnWidths();
  Invalidate();
}

void TLigGrid::UnAnchorColumn(const QString& AColName) {
  if (IsGridDestroying()) return;
  const int i = FColNames->IndexOf(AColName);
  TColumnDesc* d = Desc(i);
  if (!d || d->OrderOnGrid < 0) {
    MsgError(QStringLiteral("(TLigGrid._UnAnchorColumn [%1]) Zly wirtualny numer kolumny !").arg(GridName()));
    return;
  }
  if (d->FixedPos <= 0) return;
  int smaller = 0;
  for (int k = 0; k < FAColCount; ++k) {
    TColumnDesc* o = Desc(k);
    if (o == d) continue;
    // Closes the gap in the ranks: of 1, 2, 3 without the second, the third becomes 2. The other
    // count, smaller, collects the columns that stay anchored and come earlier in setup order.
    if (o->FixedPos > d->FixedPos) o->FixedPos -= 1;
    if (o->FixedPos > 0 && o->SetupOrder < d->SetupOrder) ++smaller;
  }
  FFixedCols = std::max(FmInd, FFixedCols - 1);
  // The place among the free columns is the setup order less the earlier columns that are still
  // anchored.
  const int target = std::max(0, d->SetupOrder - smaller);
  d->FixedPos = 0;
  const int oldMax = FMaxFixedPos;
  RecomputeMaxFixedPos();
  // The oldMax - 1 remaining anchored columns stand first. With FmInd = 1, five columns and setup
  // orders 3 and 1 anchored, releasing 3 gives smaller = 1, target = 2 and position 2 + 1 + 2 - 1
  // = 4, so the setup orders then read 1, 0, 2, 3, 4.
  const int to = std::clamp(target + FmInd + oldMax - 1, FmInd, std::max(FmInd, FColCount - 1));
  {
    TFlagGuard keep(FbDontSwapSetupOrder);
    SwapColumns(d->OrderOnGrid, to);
  }
  RecalcColumnWidths();
  Invalidate();
}

// ---------------------------------------------------------------- moving

void TLigGrid::SwapColumns(int AFrom, int ATo) {
  try {
    // This is a move, not an exchange: the column goes to ATo and those in between shift by one
    // place towards AFrom. If either position has no column, nothing happens.
    const int from = DescIndexByOrderOnGridQuiet(AFrom);
    const int to = DescIndexByOrderOnGridQuiet(ATo);
    if (from < 0 || to < 0 || Desc(from)->SetupOrder < 0 || Desc(to)->SetupOrder < 0 || AFrom == ATo) return;
    const int lo = std::min(AFrom, ATo), hi = std::max(AFrom, ATo);
    // The state before the move is recorded first. While positions are being rewritten two columns
    // can briefly share one, and a search by position would find the wrong column.
    std::vector<int> setupAt(size_t(hi - lo + 1), -1);
    std::vector<int> descAt(size_t(hi - lo + 1), -1);
    for (int p = lo; p <= hi; ++p) {
      const int k = DescIndexByOrderOnGridQuiet(p);
      descAt[size_t(p - lo)] = k;
      if (k >= 0) setupAt[size_t(p - lo)] = Desc(k)->SetupOrder;
    }
    // From 2 to 4 the columns at 3 and 4 go to 2 and 3, step -1; from 4 to 2 the columns at 2 and
    // 3 go to 3 and 4, step +1.
    const int step = AFrom < ATo ? -1 : 1;
    for (int p = lo; p <= hi; ++p) {
      const int k = descAt[size_t(p - lo)];
      if (k < 0 || k == from) continue;
      Desc(k)->OrderOnGrid = p + step;
    }
    Desc(from)->OrderOnGrid = ATo;
    // Setup orders stay with the places: the column now at p takes the setup order that belonged
    // to p. The anchoring methods switch this off for their own moves.
    if (!FbDontSwapSetupOrder)
      for (int p = lo; p <= hi; ++p) {
        const int k = DescIndexByOrderOnGridQuiet(p);
        if (k >= 0 && setupAt[size_t(p - lo)] >= 0) Desc(k)->SetupOrder = setupAt[size_t(p - lo)];
      }
    // Pixel widths belong to the columns: they move along.
    for (int p = lo; p <= hi; ++p) {
      const int k = DescIndexByOrderOnGridQuiet(p);
      if (k >= 0) PutPosWidth(p, Desc(k)->Visible() ? Desc(k)->Width : 0);
    }
    // The current cell follows its column, whether that is the moved column or one of those that
    // shifted.
    if (FCurrentCol == AFrom)
      FCurrentCol = ATo;
    else if (FCurrentCol >= lo && FCurrentCol <= hi)
      FCurrentCol += step;
    RecalcColumnWidths();
  } catch (const std::exception&) {
    MsgError(Place("SwapColumns") + QStringLiteral("Error during swapping columns"));
  }
}

void TLigGrid::MoveColumn(int AFrom, int ATo) {
  FMouseLeftClickBegin = false;
  SwapColumns(AFrom, ATo);
}

void TLigGrid::SwapColumnsBySetupOrder(int A, int B) {
  int ia = -1, ib = -1;
  for (int i = 0; i < FAColCount; ++i) {
    if (Desc(i)->SetupOrder == A) ia = i;
    if (Desc(i)->SetupOrder == B) ib = i;
  }
  if (ia < 0 || ib < 0 || Desc(ia)->OrderOnGrid < 0 || Desc(ib)->OrderOnGrid < 0) return;
  // Free columns are really moved, and those between them shift. If one of the two is anchored,
  // only the setup orders are exchanged; the display stays as it is and the new order takes effect
  // when the column is released.
  if (Desc(ia)->FixedPos == 0 && Desc(ib)->FixedPos == 0)
    MoveColumn(Desc(ia)->OrderOnGrid, Desc(ib)->OrderOnGrid);
  else
    std::swap(Desc(ia)->SetupOrder, Desc(ib)->SetupOrder);
}

// ---------------------------------------------------------------- data types

void TLigGrid::SetColumnDataType(const QString& AColName, TColumnDataType ACdt, int AMaxLength, int AFloatPrec,
                                 TRoundPolicy ARoundPolicy) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataType") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  // Handles the types that need nothing beyond a length and a precision. The types with lists,
  // bitmaps or display modes have setters of their own and end in the warning below, with the
  // descriptor unchanged.
  switch (ACdt) {
    case cdtString: case cdtStringAsSurname: case cdtInteger: case cdtFloat: case cdtMoney: case cdtDigit:
      d->EditorType = etEdit;
      d->ColumnDataType = ACdt;
      d->ReadOnly = false;
      d->EditMaxLength = AMaxLength;
      d->FloatPrecision = AFloatPrec;
      d->RoundPolicy = ARoundPolicy;
      if (ACdt == cdtMoney) {
        d->Justification = cjCurrency;
        d->JustifMargin = 24;
      }
      break;
    case cdtDateTime:
      // AMaxLength, AFloatPrec and ARoundPolicy have no effect for dates. Another format needs a
      // direct call of SetColumnDataTypeDateTime.
      SetColumnDataTypeDateTime(AColName, QStringLiteral("yyyy-mm-dd"));
      break;
    default:
      MsgWarning(Place("SetColumnDataType") +
                 QStringLiteral("Method should be used only for String, Int, Float & Digit type !"));
  }
}

void TLigGrid::SetColumnDataTypeDateTime(const QString& AColName, const QString& ADateTimeFormating) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataTypeDateTime") + QStringLiteral("Column not found (ColName: %1).").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  d->EditorType = etDatePicker;
  d->ColumnDataType = cdtDateTime;
  d->DateTimeFormating = ADateTimeFormating;
  Invalidate();
}

void TLigGrid::SetColumnDataSwitch(const QString& AColName, const QString& SwitchingColumn) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataSwitch") + QStringLiteral("Column not found (ColName: %1).").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  // The name is stored as given, without a check that such a column exists.
  d->DataSwitch = SwitchingColumn;
  Invalidate();
}

void TLigGrid::SetColumnDataTypeBool(const QString& AColName, TBoolDisplay ABoolDisplay, TEditorType AEditorType,
                                     const QString& AYesStr, const QString& ANoStr) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataTypeBool") + QStringLiteral("Column not found (ColName: %1).").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  d->EditorType = AEditorType;
  d->ColumnDataType = cdtBoolean;
  d->BoolDisplay = ABoolDisplay;
  // An empty string selects the general true or false character, so only columns that store other
  // texts have to pass them.
  d->BoolYesStr = AYesStr.isEmpty() ? GetCharTrue() : AYesStr;
  d->BoolNoStr = ANoStr.isEmpty() ? GetCharFalse() : ANoStr;
  d->ReadOnly = false;
  if (ABoolDisplay == bdGlyphs) {
    // Glyphs replace the editor given by the caller and also exclude the pick list branch.
    d->EditorType = etClickChangeBool;
  } else if (AEditorType == etPickList) {
    try {
      // The list is rebuilt on every call, with the "no" text at index 0 and the "yes" text at
      // index 1.
      d->PickList->Clear();
      d->PickList->Add(d->BoolNoStr);
      d->PickList->Add(d->BoolYesStr);
    } catch (const std::exception&) {
      MsgError(Place("SetColumnDataTypeBool") +
               QStringLiteral("Error during assigning PickList for boolean column (ColName: %1)").arg(AColName));
    }
  }
  Invalidate();
}

void TLigGrid::SetColumnDataTypeAllowedChars(const QString& AColName, const QString& AChars, int AMaxLength) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataTypeAllowedChars") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  d->EditorType = etEdit;
  d->ColumnDataType = cdtAllowedChars;
  d->ReadOnly = false;
  d->EditMaxLength = AMaxLength;
  d->AllowedChars = AChars;
}

void TLigGrid::SetColumnDataTypePickList(const QString& AColName, const TStrings& APickList) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataTypePickList") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  d->EditorType = etPickList;
  d->ColumnDataType = cdtPickList;
  d->ReadOnly = false;
  d->EditMaxLength = -1;
  d->PickList->Assign(APickList);
}

void TLigGrid::SetColumnDataTypeKeysAndValues(const QString& AColName, const TStrings& AKeysList,
                                              const TStrings& AValuesList) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName,
      Place("SetColumnDataTypeKeysAndValues") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  d->EditorType = etPickList;
  d->ColumnDataType = cdtKeysAndValues;
  d->ReadOnly = false;
  d->EditMaxLength = -1;
  // The two lists belong together by index: entry i of PickList is shown for key i.
  // KeysAndValuesText shows a notice for a key that has no partner, so the value list must not be
  // shorter than the key list.
  d->KeysList->Assign(AKeysList);
  d->PickList->Assign(AValuesList);
}

void TLigGrid::SetColumnDataTypeKeysAndValues(const QString& AColName, const QString& AKeys, const QString& AValues) {
  TStringList keys, values;
  // The texts carry one entry per line; the order of the lines ties keys to values.
  FillList(keys, AKeys);
  FillList(values, AValues);
  SetColumnDataTypeKeysAndValues(AColName, keys, values);
}

void TLigGrid::SetColumnDataTypeDictionary(const QString& AColName, const TStrings& AKeysList,
                                           const TStrings& APickList, const TStrings& AAuxList,
                                           TDictionaryColumnDisplay ADCDisplay) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName, Place("SetColumnDataTypeDictionary") + QStringLiteral("Column not found (ColName: %1)").arg(AColName),
      TMsgKind::Warning));
  if (!d) return;
  d->EditorType = etPickList;
  d->ColumnDataType = cdtDictionary;
  d->ReadOnly = false;
  d->EditMaxLength = -1;
  // Three parallel lists: the stored key gives the index, and ADCDisplay decides whether the cell
  // shows the key, the PickList entry or the AuxList entry at that index.
  d->KeysList->Assign(AKeysList);
  d->PickList->Assign(APickList);
  d->AuxList->Assign(AAuxList);
  d->DictColDisplay = ADCDisplay;
}

void TLigGrid::SetColumnDataTypeDictionary(const QString& AColName, const QString& AKeys, const QString& APicks,
                                           const QString& AAux, TDictionaryColumnDisplay ADCDisplay) {
  TStringList keys, picks, aux;
  FillList(keys, AKeys);
  FillList(picks, APicks);
  FillList(aux, AAux);
  SetColumnDataTypeDictionary(AColName, keys, picks, aux, ADCDisplay);
}

void TLigGrid::SetColumnDataTypeMerged(const QString& ADestColName, const QString& AColNames,
                                       const QString& ASeparators, TCellMergeMode AMergeMode) {
  const QString wrong = Place("SetColumnDataTypeMerged") + QStringLiteral("Podano niepoprawną nazwę kolumny (%1) !");
  TColumnDesc* d = Desc(DescIndexOrWarn(ADestColName, wrong.arg(ADestColName), TMsgKind::Warning));
  if (!d) return;
  // Spaces are removed from the whole text, so "A, B" names the columns A and B; a column with a
  // space in its name cannot be given here.
  const QStringList names = RemoveChar(AColNames, QLatin1Char(' ')).split(QLatin1Char(','), Qt::SkipEmptyParts);
  // Every part is checked before the descriptor is changed, so one wrong name leaves the column as
  // it was.
  for (const QString& n : names)
    if (DescIndexOrWarn(n, wrong.arg(n), TMsgKind::Warning) < 0) return;
  // A merged column uses the lists in its own way: PickList holds the names of the parts, KeysList
  // the separators. MergeColumnsStrings reads them in this form, so calling another type setter
  // afterwards replaces the definition.
  d->PickList->Clear();
  d->PickList->AddStrings(names);
  d->KeysList->Clear();
  d->KeysList->AddStrings(ASeparators.split(QLatin1Char('|')));
  d->EditorType = etEdit;
  d->ColumnDataType = cdtMerged;
  d->ReadOnly = true;
  d->EditMaxLength = -1;
  d->CellMergeMode = AMergeMode;
}

void TLigGrid::SetColumnDataTypeBitmaps(const QString& AColName, bool AbTransparent, const QString& HintCol) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName,
      Place("SetColumnDataTypeBitmaps") + QStringLiteral("Podano niepoprawną nazwę kolumny (%1) !").arg(AColName),
      TMsgKind::Info));
  if (!d) return;
  // Earlier bitmaps and their keys are dropped together, as they are paired by index. AddBitmap
  // therefore has to be called after this method.
  d->Bitmaps.clear();
  d->BmpKeysList->Clear();
  d->BitmapsTransparent = AbTransparent;
  d->EditorType = etEdit;
  d->ColumnDataType = cdtBitmaps;
  d->ReadOnly = true;
  d->EditMaxLength = -1;
  d->ExColAsHint = HintCol;
  d->AlwaysShowHint = !HintCol.isEmpty();
}

void TLigGrid::SetColumnDataTypeUseBitmaps(const QString& AColName, bool AbTransparent) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      AColName,
      Place("SetColumnDataTypeUseBitmaps") + QStringLiteral("Podano niepoprawną nazwę kolumny (%1) !").arg(AColName),
      TMsgKind::Info));
  if (!d) return;
  d->Bitmaps.clear();
  d->BmpKeysList->Clear();
  d->BitmapsTransparent = AbTransparent;
  // Unlike SetColumnDataTypeBitmaps this keeps the data type and editor of the column; the bitmaps
  // are an addition to its text, and the margin becomes one default row height plus 2.
  d->UseBitmaps = true;
  d->JustifMargin = FDefaultRowHeight + 2;
}

void TLigGrid::AddBitmap(const QString& CN, const QString& AKeyString, const TBitmap& ADestBitmap) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      CN, Place("AddBitmap") + QStringLiteral("Podano niepoprawną nazwę kolumny (%1) !").arg(CN), TMsgKind::Info));
  if (!d) return;
  // One of the two bitmap setters must have been called for the column first. It also fixes the
  // transparency that each bitmap takes over when it is added.
  if (d->ColumnDataType != cdtBitmaps && !d->UseBitmaps) {
    MsgError(Place("AddBitmap") + QStringLiteral("Wrong column display (data) type ! You cannot add bitmap."));
    return;
  }
  auto b = std::make_unique<TBitmap>(ADestBitmap);
  b->Transparent = d->BitmapsTransparent;
  // Bitmap and key are added as a pair, so index i means the same in both lists.
  d->Bitmaps.push_back(std::move(b));
  d->BmpKeysList->Add(AKeyString);
}

void TLigGrid::SetDicColException(const QString& CN, const QString& AExceptColName, const QString& AExceptValue) {
  TColumnDesc* d = Desc(DescIndexOrWarn(
      CN, Place("SetDicColException") + QStringLiteral("Column not found (ColName: %1)").arg(CN), TMsgKind::Warning));
  if (!d) return;
  const QString except = AExceptColName.trimmed();
  if (except.isEmpty()) {
    MsgWarning(Place("SetDicColException") + QStringLiteral("ExceptColName = \"\" (empty string)!"));
    return;
  }
  // The column must already have been defined as a dictionary, and the exception column must exist
  // and be of another type. Each failed check leaves the previous exception in place. In rows
  // where the exception column holds AExceptValue, DictionaryCellText shows the stored text
  // untouched.
  if (d->ColumnDataType != cdtDictionary) {
    MsgWarning(Place("SetDicColException") +
               QStringLiteral("Column type is not \"cdtDictionary\" (ColName: %1)").arg(CN));
    return;
  }
  const TColumnDesc* e = Desc(DescIndexByColName(except));
  if (!e) {
    MsgWarning(Place("SetDicColException") + QStringLiteral("Column %1 doesn't exist!").arg(except));
    return;
  }
  if (e->ColumnDataType == cdtDictionary) {
    MsgWarning(Place("SetDicColException") +
               QStringLiteral("Column %1 defined as \"ExceptColName\" can't be \"cdtDictionary\"").arg(except));
    return;
  }
  d->ExceptColName = except;
  d->ExceptValue = AExceptValue;
}

// ---------------------------------------------------------------- texts by type

QString TLigGrid::KeysAndValuesText(int ADescIndex, const QString& AText) const {
  const TColumnDesc* d = Desc(ADescIndex);
  if (!d || AText.isEmpty()) return AText;
  // With the keys "1", "2" and the picks "Open", "Closed", the text "2" shows "Closed". An unknown
  // key shows as empty, while an empty text is returned before the search.
  const int i = ExactIndex(*d->KeysList, AText);
  if (i < 0) return QString();
  if (i >= d->PickList->Count()) return QStringLiteral("PickList too short");
  return (*d->PickList)[i];
}

QString TLigGrid::DateTimeText(int ADescIndex, const QString& AText) const {
  const TColumnDesc* d = Desc(ADescIndex);
  if (!d || AText.isEmpty()) return AText;
  if (AText.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QString();
  // Only texts that begin with a digit from 0 to 9 are tried as dates. The second test is needed
  // because isDigit also accepts the digits of other scripts. Texts that do not parse are shown as
  // they are, not blanked.
  if (!AText[0].isDigit() || AText[0].unicode() > '9') return AText;
  TDateTime dt;
  if (!TryStrToDateTime(AText, dt)) return AText;
  return FormatDateTime(d->DateTimeFormating, dt);
}

QString TLigGrid::DictionaryCellText(int ADescIndex, int ARow, const QString& AText) {
  const TColumnDesc* d = Desc(ADescIndex);
  if (!d) return AText;
  // The exception is tested before the display mode, so it applies to each of the three. An empty
  // text is not treated specially here: it is looked up like any other key.
  if (!d->ExceptColName.isEmpty() && GetCell(d->ExceptColName, ARow) == d->ExceptValue) return AText;
  if (d->DictColDisplay == dcdShowKeysListItems) return AText;
  const TStringList& shown = d->DictColDisplay == dcdShowAuxListItems ? *d->AuxList : *d->PickList;
  const int i = ExactIndex(*d->KeysList, AText);
  if (i < 0) return QString();
  if (i >= shown.Count()) return QStringLiteral("PickList shorter then KeysList!!!");
  return shown[i];
}

QString TLigGrid::TranslateCellText(int ADescIndex, const QString& AText) {
  const TColumnDesc* d = Desc(ADescIndex);
  if (!d || AText.isEmpty()) return AText;
  const int i = ExactIndex(*d->TransKey, AText);
  // A text without a translation, or whose partner is missing from the shorter list, becomes
  // DefaultValue if the column uses one and otherwise stays unchanged.
  if (i >= 0 && i < d->TransDEST->Count()) return (*d->TransDEST)[i];
  return d->UseDefaultValue ? d->DefaultValue : AText;
}

QString TLigGrid::MergeColumnsStrings(int ADescIndex, int ARow) {
  try {
    const TColumnDesc* d = Desc(ADescIndex);
    if (!d || ARow < FFixedRows) return QString();
    const TStringList& seps = *d->KeysList;
    // The first separator opens the text and separator k + 1 follows part k. With the separators
    // "(", ", ", ")" and the parts A and B the result is "(A, B)".
    QString text = seps.Count() > 0 ? seps[0] : QString();
    const int parts = d->PickList->Count();
    for (int k = 0; k < parts; ++k) {
      const int part = DescIndexByColName((*d->PickList)[k]);
      // A column that lists itself as a part is skipped, because its text would need itself. An
      // unknown name is skipped too, together with its separator.
      if (part < 0 || part == ADescIndex) continue;
      const QString s = CellDisplayText(part, ARow).trimmed();
      // In money mode the first part is the amount. If it is practically zero, or no number at
      // all, the whole cell stays empty, whatever the other parts hold.
      if (k == 0 && d->CellMergeMode == cmmMoney && std::fabs(StrAsFloatDef(s, 0)) < 0.0001) return QString();
      // An empty part drops out together with the separator after it, so an empty A gives "(B)".
      // The last part is the exception: it goes on even when empty, so that the closing separator
      // is still added.
      if (s.isEmpty() && k != parts - 1) continue;
      text += s;
      if (k + 1 < seps.Count() && !text.trimmed().isEmpty()) text += seps[k + 1];
    }
    // The translation applies to the finished text, so the translation keys must hold whole merged
    // texts and not single parts.
    if (d->TranslateStrings != ctsNone) text = TranslateCellText(ADescIndex, text);
    return text;
  } catch (const std::exception&) {
    MsgInfo(QStringLiteral("(TLigGrid.MergeColumnsStrings [GRID: %1]) Błąd podczas łączenia kolumn !").arg(GridName()));
  }
  return QString();
}
