// The row cache and keyset paging: one request routine behind every move
// that leaves the cache, every refresh, search and count; the cache moves,
// the record count, the temporary columns and the current-row notification.
//
// A request may nest another (an end-of-list read turns into a refresh), and
// events and message pumps may free the grid: the request depth is a
// counter, and after every pump or event the grid's alive token is checked
// before the grid is touched again.

#include "Components/grids/LigGrid.h"

#include <optional>

#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigGridTempColumns.h"
#include "Components/grids/LigNav.h"
#include "platform/core/Classes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RepaintHold.h"

TGlobalReadCachedRows GlobalReadCachedRows = nullptr;
TGlobalFillCachedRows GlobalFillCachedRows = nullptr;
// Counts the running requests of all grids together, while FRequestingRows counts those of one
// grid.
int GridRequestInProgress = 0;

namespace {

// Runs AWork on leaving the scope, whatever the way out.
template <class F>
class TAtExit {
public:
  explicit TAtExit(F AWork) : FWork(std::move(AWork)) {}
  ~TAtExit() { FWork(); }
  // A copy would run the work a second time, so copying is ruled out.
  TAtExit(const TAtExit&) = delete;
  TAtExit& operator=(const TAtExit&) = delete;

private:
  F FWork;
};

// The token is held weakly and belongs to the grid, so the question can be asked without touching
// the grid itself.
bool Gone(const std::weak_ptr<bool>& AToken) { return AToken.expired(); }

// Gives null both for no navigator and for one of another class; the calls that need just the
// state notice cast to ILigGridNavigator instead.
TLigNav* BoundNav(TComponent* ANavigator) { return dynamic_cast<TLigNav*>(ANavigator); }

}  // namespace

// ---------------------------------------------------------------- setters

void TLigGrid::SetCachedRows(int AValue) {
  if (AValue == FCachedRows) return;
  FCachedRows = AValue;
  UpdateAfterRowCountChange();
}

// Sets how many data rows the cache holds and brings the row count in line with it. The second
// part runs even for an unchanged value, because the fixed or spacer rows may have changed.
void TLigGrid::SetCachedRowsCurrent(int AValue) {
  if (AValue != FCachedRowsCurrent) {
    FCachedRowsCurrent = std::max(0, AValue);
    // A simple grid holds its whole list: its rows are its count.
    TLigNav* nav = BoundNav(FLigNavigator);
    if (nav && FSimpleMode) nav->SetLastRowCount(FCachedRowsCurrent);
    if (nav) nav->UpdateButtonsEnabled();
    // A cache that shrank pulls the current row back to its last row; an empty one leaves the
    // position to the caller.
    if (FCurrentRowOnGrid > GridRowOfDataRow(FCachedRowsCurrent) && FCachedRowsCurrent > 0)
      FCurrentRowOnGrid = GridRowOfDataRow(FCachedRowsCurrent);
  }
  // The flag breaks the circle if SetRowCount leads back here. With one title row, 50 cached rows
  // and 4 spacers the count becomes 55.
  if (!FRowCountChanging) {
    const bool old = FRowCountChanging;
    FRowCountChanging = true;
    SetRowCount(FFixedRows + FCachedRowsCurrent + FSpacerRowCount);
    FRowCountChanging = old;
  }
}

void TLigGrid::SetCacheBOF(bool AValue) {
  // Without paging, that is with FCachedRows at 0 or below, the cache holds the whole list, so
  // both ends count as reached whatever the caller says.
  FCacheBOF = AValue || FCachedRows <= 0;
  if (FCreated) UpdateRanges();
}

void TLigGrid::SetCacheEOF(bool AValue) {
  FCacheEOF = AValue || FCachedRows <= 0;
  if (FCreated) UpdateRanges();
}

void TLigGrid::SetLastRecordCount(int AValue) {
  // A value of -1 stands for an unknown count and is passed on to the navigator as such.
  LastRecordCount = AValue;
  if (TLigNav* nav = BoundNav(FLigNavigator)) nav->SetLastRowCount(AValue);
  if (FCreated) UpdateRanges();
}

void TLigGrid::ForceFirstRefresh() {
  // RequestRows turns requests away while FBeforeFirstPaint is set, so the next read waits until
  // that is cleared and then counts as the first again.
  FFirstRequest = true;
  FBeforeFirstPaint = true;
}

// ---------------------------------------------------------------- rows

int TLigGrid::DataRowOfGridRow(int AGridRow) const {
  // Title rows, and rows above them with negative numbers, map to themselves; MoveCursorUp uses
  // that to count back past the cache's start. Rows past the end map to the last data row, so
  // MoveCursorDown has to add the lost distance itself.
  if (AGridRow < FFixedRows) return AGridRow;
  if (AGridRow >= FRowCount) return FCachedRowsCurrent;
  if (!FSpacerRowsEnabled) return AGridRow;
  const int r = DataRowNoAt(AGridRow);
  return r < 0 ? FCachedRowsCurrent : r;
}

int TLigGrid::GridRowOfDataRow(int ADataRow) const {
  // The reverse of DataRowOfGridRow, by a search that skips spacers. If grid row 2 is a spacer
  // between two data rows, data row 2 gives grid row 3. A row that is not found gives its own
  // number.
  if (!FSpacerRowsEnabled || FDataRowNoArray.empty() || ADataRow < FFixedRows) return ADataRow;
  for (size_t g = size_t(FFixedRows); g < FDataRowNoArray.size() && g < FIsSpacerRow.size(); ++g)
    if (!FIsSpacerRow[g] && FDataRowNoArray[g] == ADataRow) return int(g);
  return ADataRow;
}

// Moves inside the cache, clamped to its rows, and does not call CurrentRowChange; callers that
// need the notification make it themselves.
void TLigGrid::GoToDataRow(int ADataRow) {
  if (FCachedRowsCurrent <= 0) return;
  ADataRow = std::clamp(ADataRow, 1, FCachedRowsCurrent);
  const int before = CurrentRow();
  // The place in the whole list shifts by the same distance: from record 120, going from row 20 to
  // row 23 gives 123. An unknown number, -1, stays unknown.
  if (FRecordNumber != -1 && before >= 1) FRecordNumber += ADataRow - before;
  FCurrentRowOnGrid = GridRowOfDataRow(ADataRow);
  PlaceView(FCurrentRowOnGrid, sdCorect);
  if (auto* nav = dynamic_cast<ILigGridNavigator*>(FLigNavigator)) nav->GridStateChanged(this);
  Invalidate();
}

QString TLigGrid::KeyValuesOfRow(int ADataRow) {
  QStringList parts;
  for (int i = 0; i < KeyColumns->Count(); ++i) {
    const TStringList* list = ColByName((*KeyColumns)[i]);
    // A missing value gives an empty part, so the number of parts is the same for each row and
    // keys stay comparable.
    parts << (ADataRow >= 0 && ADataRow < list->Count() ? (*list)[ADataRow] : QString());
  }
  return parts.join(QLatin1Char(','));
}

int TLigGrid::FindRowWithKeyValues(const QString& AKeyValues) {
  if (FCachedRowsCurrent <= 0) return -1;
  // A blank key is compared as it is, because trimming would make it match any other blank one;
  // other keys are compared without outer spaces.
  const bool exact = AKeyValues.trimmed().isEmpty();
  const QString wanted = exact ? AKeyValues : AKeyValues.trimmed();
  for (int r = 1; r <= FCachedRowsCurrent; ++r) {
    const QString k = KeyValuesOfRow(r);
    if ((exact ? k : k.trimmed()) == wanted) return r;
  }
  return -1;
}

// A key that is not in the cache gives -1 and leaves the current row where it was, which DoRefresh
// uses to try a second key.
int TLigGrid::SelectRowWithKeyValues(const QString& AKeyValues) {
  const int r = FindRowWithKeyValues(AKeyValues);
  if (r > 0) GoToDataRow(r);
  return r;
}

// True does not mean there is a scheme, only that none is required, so callers still test the
// pointer before using it.
bool TLigGrid::CheckSortScheme() {
  if (CurrentSortScheme()) return true;
  return !SortSchemeRequired;
}

// ---------------------------------------------------------------- temporary columns

void TLigGrid::BeginTempColumns() {
  FTempColumns.clear();
  // Takes the larger of the two counts, so a full page fits even when the grid shows fewer rows at
  // the moment.
  const int n = std::max(FRowCount, FCachedRows);
  for (int i = 0; i < DescCount(); ++i) {
    auto list = std::make_unique<TStringList>();
    // The rows are made beforehand so that a fill can write to them by index.
    for (int r = 0; r < n; ++r) list->Add(QStringLiteral(" "));
    FTempColumns.push_back(std::move(list));
  }
  // Switched on last, when there is a list for each descriptor.
  FTempColumnsMode = true;
}

void TLigGrid::EndTempColumns() {
  FTempColumns.clear();
  FTempColumnsMode = false;
}


// ---------------------------------------------------------------- the request

void TLigGrid::RequestRows(TRequestRowsType AType, const QString& AStartCondition, int ANewCurrentRow) {
  // Requests are dropped quietly in these states, not queued; a caller that needs the rows has to
  // ask again.
  if (FBeforeFirstPaint || !Visible() || !FCreated || Designing() || FSimpleMode || IsGridDestroying()) return;
  if (NothingToReadWith()) return;
  if (!FUNCT_ReadCachedRows || !FUNCT_FillCachedRows) {
    MsgError(Place("RequestRows") + QStringLiteral("BŁĄD KRYTYCZNY: nie określono funkcji FUNCT_ReadCachedRows !!!"));
    return;
  }
  const std::weak_ptr<bool> alive = AliveToken();
  // Taken for the row change at the end: the read's end marks the grid for
  // repainting once more, and that goes into the row change's one paint.
  std::optional<TRepaintHold> hold;
  ++FRequestingRows;
  ++GridRequestInProgress;
  // Declared after the repaint hold and so destroyed before it: the Invalidate here falls inside
  // the hold. The shared counter goes down even when the grid is gone, the grid's own members are
  // touched only when it is not.
  TAtExit end([this, alive] {
    --GridRequestInProgress;
    if (Gone(alive)) return;
    --FRequestingRows;
    // Once a read has ended the list shows its rows or "no data".
    if (FRequestingRows == 0) ShowWaitLabel(false);
    Invalidate();
  });
  // True for a request that was not started from within another one of this grid.
  const bool outermost = FRequestingRows == 1;
  FRequestFailed = false;
  try {
    // A nested request does not count as the first. The flag is cleared after the read, so a read
    // that throws leaves the next request the first one again.
    const bool first = FFirstRequest && outermost;
    if (first && OnBeforeFirstRequest) OnBeforeFirstRequest(this);
    if (Gone(alive)) return;
    if (OnBeforeRequestRows) OnBeforeRequestRows(this);
    if (Gone(alive)) return;
    HandleRequestRows(AType, AStartCondition, ANewCurrentRow);
    if (Gone(alive)) return;
    if (first) {
      FFirstRequest = false;
      if (OnAfterFirstRequest) OnAfterFirstRequest(this);
      if (Gone(alive)) return;
    }
    if (OnAfterRequestRows) OnAfterRequestRows(this);
    if (Gone(alive)) return;
  } catch (const EAbort&) {
    // An abort is quiet: no message, and FRequestFailed is not set, so the row change below still
    // follows.
    if (Gone(alive)) return;
  } catch (...) {
    if (Gone(alive)) return;
    // The cursor moves test this after the request to put back the record number they advanced
    // beforehand.
    FRequestFailed = true;
    MsgError(Place("RequestRows") + QStringLiteral("Błąd podczas pobierania danych (%1)").arg(AStartCondition));
  }
  // A strict search just counts its rows and does not move the current one, so there is nothing to
  // notify.
  if (AType != rrStrictSearch) {
    hold.emplace(this);
    CurrentRowChange();
  }
}

// Reads one page and places the target row in it, ANewCurrentRow counting from 1 within the rows
// read. If the read meets the end of the list, the scrolling and search requests take no rows here
// but turn into a refresh of the first or last page.
void TLigGrid::HandleRequestRows(TRequestRowsType AType, const QString& AStartCondition, int ANewCurrentRow) {
  FReadData_RESULT.clear();
  if (!FCreated || !Visible() || FBeforeFirstPaint) return;
  if (!FDataAware && (SQL_FieldCount() == 0 || SQL_Table.trimmed().isEmpty())) {
    MsgError(Place("HandleRequestRows") + QStringLiteral("SQL_Fields=\"\" albo SQL_Table=\"\" !"));
    return;
  }
  const std::weak_ptr<bool> alive = AliveToken();
  SetCursor(crHourGlass);
  if (Screen) Screen->SetCursor(crHourGlass);
  // Runs on each way out. The screen's cursor is restored even if the grid was freed during the
  // read.
  TAtExit restore([this, alive] {
    if (Screen) Screen->SetCursor(crDefault);
    if (!Gone(alive)) SetCursor(crDefault);
  });

  TQueryOptions options = TQueryOptions(qoForward);
  TScrollDirection placement = sdCorect;
  // The two flags are a first assumption, corrected when the read reports the end of the list.
  // They matter beyond display: a nested DoRefresh picks the page to read by them.
  switch (AType) {
    case rrFirst: SetCacheBOF(true); SetCacheEOF(false); break;
    case rrLast: SetCacheBOF(false); SetCacheEOF(true); options = TQueryOptions(qoBackward); break;
    case rrScrollUp: SetCacheBOF(false); SetCacheEOF(false); options = TQueryOptions(qoBackward); placement = sdScrollUp; break;
    case rrScrollDown: SetCacheBOF(false); SetCacheEOF(false); placement = sdScrollDown; break;
    case rrSearch: SetCacheBOF(false); SetCacheEOF(false); placement = sdScrollDown; break;
    case rrStrictSearch: SetCacheBOF(true); SetCacheEOF(true); placement = sdStrickSearch; break;
  }
  if (ANewCurrentRow <= 0) ANewCurrentRow = 1;

  int returned = 0;
  bool endOfList = false;
  FUNCT_ReadCachedRows(this, returned, endOfList, FCachedRows, options, AStartCondition);
  if (Gone(alive)) return;

  if (endOfList) {
    switch (AType) {
      // Meeting the end while reading from either end means that the whole list fits in one page.
      case rrFirst:
      case rrLast:
        SetCacheBOF(true);
        SetCacheEOF(true);
        break;
      case rrScrollUp: {
        // The rows just read reach back to the start of the list, so the
        // target's place in the list is known: the first page is read again
        // with the target current (the move stops at the first row).
        SetCacheBOF(true);
        // The page is short at its front. With pages of 100, 30 rows returned and target row 80,
        // 70 rows are missing, so the target is row 10 of the list; a target of 60 would give -10
        // and becomes 1.
        const int target = std::max(1, ANewCurrentRow - (std::max(FCachedRows, 0) - returned));
        // FCachedRowsCurrent is still the old page's size here, because the new rows have not been
        // taken. DoRefresh then sees FCacheBOF and reads the first page with this row current.
        FCurrentRowOnGrid = GridRowOfDataRow(std::min(target, std::max(1, FCachedRowsCurrent)));
        DoRefresh(false, QString());
        return;
      }
      case rrScrollDown:
        try {
          const int n = CountRecords(false);
          SetCacheEOF(true);
          // The rows just read end the list, so they tell how many rows
          // follow the target even when the list is not counted; the last
          // page keeps the target that far from its end.
          int target = FCachedRowsCurrent - std::max(0, returned - ANewCurrentRow);
          // MoveCursorDown has already advanced FRecordNumber to the target, so with a known count
          // the distance from the end is exact: 1000 records and target 985 leave 15 rows after
          // it, row 85 of 100. By the rows alone, 30 returned and target 10 leave 20, row 80.
          if (FRecordNumber != -1 && n >= 0) target = FCachedRowsCurrent - (n - FRecordNumber);
          FCurrentRowOnGrid = GridRowOfDataRow(std::clamp(target, 1, std::max(1, FCachedRowsCurrent)));
          // With FCacheEOF set and FCacheBOF clear this reads the last page.
          DoRefresh(false, QString());
        } catch (...) {
        }
        return;
      case rrSearch:
        try {
          SetCacheEOF(true);
          QString found;
          {
            // The rows are filled in here just to learn the key of the first one found. The string
            // outlives the block, and the last page read next is searched for it.
            TTempColumnsScope temp(this);
            FUNCT_FillCachedRows(this, options);
            if (Gone(alive)) return;
            found = KeyValuesOfRow(1);
          }
          // The found row is the first of those returned, which end the list: 12 rows returned
          // with 100 cached put it at row 89. The search by key below then corrects the place if
          // the rows differ.
          FCurrentRowOnGrid = GridRowOfDataRow(std::max(1, FCachedRowsCurrent - returned + 1));
          DoRefresh(false, QString());
          if (Gone(alive)) return;
          SelectRowWithKeyValues(found);
        } catch (...) {
        }
        return;
      case rrStrictSearch: break;
    }
  }

  // Taking the rows.
  if (AType == rrStrictSearch)
    FStrictSearchCount = returned;
  else
    SetCachedRowsCurrent(FCachedRows > 0 ? std::min(returned, FCachedRows) : returned);
  // Comes after the cached row count is set, since CountRecords judges by it whether the page is
  // full.
  const int n = CountRecords(false);
  FUNCT_FillCachedRows(this, options);
  if (Gone(alive)) return;
  if (AType != rrStrictSearch) {
    UpdateAfterRequest(FCachedRows != 0 ? std::min(returned, std::max(FCachedRows, 0)) : returned, ANewCurrentRow,
                       placement);
  }
  if (AType == rrFirst) {
    if (CurrentRow() < 1 && FCachedRowsCurrent > 0) FCurrentRowOnGrid = GridRowOfDataRow(1);
    // On the first page the row's number in the cache is also its number in the list.
    FRecordNumber = CurrentRow() >= 1 ? CurrentRow() : -1;
  } else if (AType == rrLast) {
    // The page ends the list, so the rows before it are n less the cached ones: row 95 of 100
    // cached with 1000 records is record 995. An unknown count leaves the number unknown.
    FRecordNumber = n < 0 ? -1 : CurrentRow() + n - FCachedRowsCurrent;
  }
  // Rows have arrived but none is current, so the first data row and the first column after the
  // indicator are taken.
  if (AType != rrStrictSearch && CurrentRow() < 1 && FRowCount > 1 && FCachedRowsCurrent > 0) {
    FCurrentRowOnGrid = GridRowOfDataRow(1);
    FCurrentCol = FmInd;
  }
  if (FSpacerRowsEnabled && AType == rrLast && FCachedRowsCurrent > 0) {
    FCurrentRowOnGrid = GridRowOfDataRow(FCachedRowsCurrent);
    FRecordNumber = n;
    PlaceView(FCurrentRowOnGrid, sdCorect);
  }
}

void TLigGrid::UpdateAfterRequest(int ANewCachedRows, int ANewCurrentRow, TScrollDirection AScrollDir) {
  if (FDataAware) return;
  // A target past the rows read becomes the last of them. With no rows it becomes -1, and the
  // current row goes to the last title row, so no data row is current.
  if (ANewCurrentRow > ANewCachedRows) ANewCurrentRow = ANewCachedRows > 0 ? ANewCachedRows : -1;
  SetCachedRowsCurrent(ANewCachedRows);
  // The row count must be right before PlaceView, which limits the top row by it.
  SetRowCount(FFixedRows + ANewCachedRows + FSpacerRowCount);
  FCurrentRowOnGrid = ANewCurrentRow > 0 ? GridRowOfDataRow(ANewCurrentRow) : FFixedRows - 1;
  PlaceView(FCurrentRowOnGrid, AScrollDir);
}

// Picks the top row so that ARow is in view: scrolling up puts it at the top, scrolling down at
// the bottom, and sdCorect moves the view no further than needed. With 10 visible rows, row 25 at
// the bottom gives top row 16. A strict search leaves the view alone.
void TLigGrid::PlaceView(int ARow, TScrollDirection AScrollDir) {
  if (ARow < FFixedRows) return;
  const int v = std::max(1, VisibleRowCount());
  // Kept at or above FFixedRows, so the clamp below has valid bounds even when the rows do not
  // fill the view.
  const int lastTop = std::max(FFixedRows, FRowCount - v);
  auto top = [&](int AValue) { FTopGridRow = std::clamp(AValue, FFixedRows, lastTop); };
  switch (AScrollDir) {
    case sdScrollUp: top(std::min(ARow, FRowCount - v)); break;
    case sdScrollDown:
    case sdSearch: top(ARow - v + 1); break;
    case sdCorect:
      if (ARow < FTopGridRow)
        top(std::min(ARow, FRowCount - v));
      else if (ARow >= FTopGridRow + v)
        top(ARow - v + 1);
      break;
    case sdStrickSearch: break;
  }
  Invalidate();
}

// ---------------------------------------------------------------- the record count

int TLigGrid::CountRecords(bool AForcedCount) {
  // A call made while a count is running just raises the counter and returns -1; the running count
  // notices it and counts once more.
  ++FiCountingRows;
  if (FiCountingRows > 1) return -1;
  const std::weak_ptr<bool> alive = AliveToken();
  if (Screen) Screen->SetCursor(crHourGlass);
  int result = -1;
  // Declared outside the block because the exit work sets it when the block ends.
  bool again = false;
  {
    TAtExit finish([&] {
      if (Screen) Screen->SetCursor(crDefault);
      if (Gone(alive)) return;
      again = FiCountingRows > 1;
      FiCountingRows = 0;
    });
    // A full page says nothing about how many rows follow it, so it needs a real count or leaves
    // the number unknown.
    const bool full = FCachedRows > 0 && FCachedRowsCurrent >= FCachedRows;
    if (full || (LastRecordCount < 0 && FCachedRowsCurrent <= 0)) {
      if ((AForcedCount || ForceCountRecords) && OnDataCountRecords) {
        int count = -1;
        OnDataCountRecords(this, count);
        if (Gone(alive)) return -1;
        LastRecordCount = count;
      } else if (FCachedRowsCurrent != LastRecordCount) {
        // No count was asked for: a page that is not full is the whole list, a full one makes the
        // count -1.
        LastRecordCount = FCachedRows > 0 && FCachedRowsCurrent < FCachedRows ? FCachedRowsCurrent : -1;
      }
    } else {
      // The cache is not full, or there is no paging: it holds the whole list.
      LastRecordCount = FCachedRowsCurrent;
    }
    result = LastRecordCount;
  }
  if (Gone(alive)) return result;
  // However many calls came in meanwhile, they lead to one repeat, and an unforced one.
  if (again) result = CountRecords(false);
  SetLastRecordCount(LastRecordCount);
  return result;
}

// ---------------------------------------------------------------- the current-row notification

void TLigGrid::CurrentRowChange() {
  const std::weak_ptr<bool> alive = AliveToken();
  // The navigator is told first and on each call, also on one made from inside the row handler.
  if (auto* nav = dynamic_cast<ILigGridNavigator*>(FLigNavigator)) nav->GridStateChanged(this);
  for (;;) {
    // The counter shows whether a handler is already running. A call from inside it finds 2, skips
    // that round, zeroes the counter and notifies in its next round; the outer call then finds 0
    // and ends.
    ++FiChangingRow;
    if (!IsGridDestroying() && !Name().isEmpty() && FiChangingRow <= 1) {
      try {
        {
          // Keys typed ahead move the row on before the handler reads for
          // it; the new row and what the handler shows for it are painted
          // together, once.
          TRepaintHold hold(this);
          if (Application) Application->ProcessMessages();
          if (Gone(alive)) return;
          if (OnCurrentRowChange) OnCurrentRowChange(this);
          if (Gone(alive)) return;
        }
        if (Application) Application->ProcessMessages();
        if (Gone(alive)) return;
      } catch (...) {
        // An exception from the handler stops here, so the counter below is still reset; left
        // raised, it would upset the next notification.
        if (Gone(alive)) return;
      }
    }
    if (IsGridDestroying()) return;
    // Has to be read before the reset in the next line.
    const bool again = FiChangingRow > 1;
    FiChangingRow = 0;
    if (!again) return;
  }
}

// ---------------------------------------------------------------- refresh

void TLigGrid::Refresh() {
  if (!IsGridDestroying()) DoRefresh(true, QString());
}

// Reads the current page again: the first or last page if the cache touches that end, otherwise
// the page starting at the first cached row. With AKeepPosition the current row is then found
// again by its key.
void TLigGrid::DoRefresh(bool AKeepPosition, const QString& AStartCondition) {
  if (IsGridDestroying() || !Visible() || BlockPaint || FSimpleMode) return;
  if (DataAwareRefresh()) return;
  const std::weak_ptr<bool> alive = AliveToken();
  if (OnBeforeRefresh) OnBeforeRefresh(this);
  if (Gone(alive)) return;
  try {
    // Row and keys are taken before the request, which replaces the cached rows.
    const int current = CurrentRow();
    const bool hasCurrent = current >= 1 && current <= FCachedRowsCurrent;
    QString k1, k2;
    if (AKeepPosition && hasCurrent) {
      k1 = KeyValuesOfRow(current);
      // The second key is for the case that the row is gone: row 7 of 50 takes row 8, and the last
      // row, 50, takes 49.
      const int neighbour = current == FCachedRowsCurrent ? current - 1 : current + 1;
      k2 = KeyValuesOfRow(neighbour);
    }
    if (FCacheBOF) {
      RequestRows(rrFirst, QString(), current);
    } else if (FCacheEOF) {
      RequestRows(rrLast, QString(), current);
    } else {
      TSortScheme* scheme = CheckSortScheme() ? CurrentSortScheme() : nullptr;
      if (!scheme && SortSchemeRequired) return;
      QString condition = AStartCondition;
      // The condition is built from the cached row 1, so the same stretch of the list is read
      // again; an AStartCondition from the caller goes first.
      if (condition.isEmpty() && scheme) condition = scheme->AtOrAfterRow(1);
      RequestRows(rrSearch, condition, current);
    }
    if (Gone(alive)) return;
    if (AKeepPosition && hasCurrent) {
      if (SelectRowWithKeyValues(k1) < 0 && !(FOptions & goDontFollowEditedRow)) {
        // The warning needs both ends in the cache. Otherwise the missing row could simply have
        // moved to another page.
        if (FCacheBOF && FCacheEOF && FGridState == gsEditing)
          MsgWarning(QStringLiteral("<B>UWAGA:</B> Edytowany rekord został przed chwilą skasowany na innym stanowisku."));
        SelectRowWithKeyValues(k2);
      }
    }
  } catch (...) {
    if (Gone(alive)) return;
    MsgError(Place("DoRefresh") + QStringLiteral("General error!"));
  }
  if (Gone(alive)) return;
  if (OnAfterRefresh) OnAfterRefresh(this);
}

// ---------------------------------------------------------------- moves

void TLigGrid::First() {
  // Works in steps: outside the first page it reads that page, inside it goes to row 1, and on row
  // 1 already it goes to the first column, without a row notification.
  if (IsGridDestroying()) return;
  if (DataAwareFirst()) return;
  if (!FCacheBOF) {
    RequestRows(rrFirst, QString(), 1);
    return;
  }
  if (CurrentRow() == 1) {
    GoFirstColumn();
    return;
  }
  GoToDataRow(1);
  CurrentRowChange();
}

void TLigGrid::Last() {
  if (IsGridDestroying()) return;
  if (DataAwareLast()) return;
  if (!FCacheEOF) {
    // The target may lie beyond the rows that come back; UpdateAfterRequest cuts it to the last of
    // them.
    RequestRows(rrLast, QString(), FRowCount - 1);
    return;
  }
  if (CurrentRow() == FCachedRowsCurrent) {
    GoLastColumn();
    return;
  }
  GoToDataRow(FCachedRowsCurrent);
  CurrentRowChange();
}

void TLigGrid::Next() {
  if (!DataAwareStep(true)) MoveCursorDown(1);
}
void TLigGrid::Prior() {
  if (!DataAwareStep(false)) MoveCursorUp(1);
}

void TLigGrid::MoveCursorDown(int ADiff) {
  // Moves that arrive during a request are dropped, because the rows they would count from are
  // about to change.
  if (IsGridDestroying() || !Parent() || ADiff <= 0 || FRequestingRows > 0) return;
  if (DataAwareMoveDown(ADiff)) return;
  if (!CheckSortScheme()) return;
  try {
    const int targetGrid = FCurrentRowOnGrid + ADiff;
    const int t = DataRowOfGridRow(targetGrid);
    // The comparison is strict because DataRowOfGridRow cuts targets past the end to the last row,
    // so t at the last row may stand for one further on.
    if (t < FCachedRowsCurrent || FCacheEOF || FSimpleMode || FCachedRows <= 0) {
      const int before = CurrentRow();
      GoToDataRow(std::min(t, FCachedRowsCurrent));
      if (CurrentRow() != before) CurrentRowChange();
      return;
    }
    TSortScheme* scheme = CurrentSortScheme();
    if (!scheme) return;
    // The target counted on past the cache's end.
    const int current = std::max(1, CurrentRow());
    // With 100 cached rows and one title row, going 20 down from row 95 aims at grid row 115: t is
    // cut to 100, beyond is 15 and wanted is 115.
    const int beyond = targetGrid >= FRowCount ? targetGrid - (FRowCount - 1) : 0;
    const int wanted = t + beyond;
    // The new page begins right after data row "start", half a page before
    // the target; a jump too long for that begins after the last cached
    // row, and one longer than a page stops at the page's last row.
    const int h = std::max(1, FCachedRows / 2);
    // Going on with that example, h is 50 and start is 50, so the page holds rows 51 to 150 and
    // the target is its 65th row. For wanted 245 start becomes 100 and r stops at 100, leaving 45
    // rows for the call at the end.
    int start = std::max(1, t - h);
    if (wanted - start > FCachedRows) start = FCachedRowsCurrent;
    const int r = std::min(wanted - start, FCachedRows);
    const QString condition = scheme->GetStartSQLString(sdScrollDown, start, QStringList());
    const int recordNumber = FRecordNumber;
    // Advanced before the request, since an end-of-list read places the target by this number; the
    // old one is kept for a failed read.
    if (FRecordNumber != -1) FRecordNumber += start + r - current;
    const std::weak_ptr<bool> alive = AliveToken();
    RequestRows(rrScrollDown, condition, r);
    if (Gone(alive)) return;
    if (FRequestFailed) {
      FRecordNumber = recordNumber;
      return;
    }
    // A jump longer than one read reaches goes on from where the read left it.
    if (wanted > start + r) MoveCursorDown(wanted - (start + r));
  } catch (...) {
  }
}

void TLigGrid::MoveCursorUp(int ADiff) {
  if (IsGridDestroying() || !Parent() || ADiff <= 0 || FRequestingRows > 0) return;
  if (DataAwareMoveUp(ADiff)) return;
  if (!CheckSortScheme()) return;
  // On the first page a move past the start is cut to end at the first row: from row 4 a move of
  // 10 becomes 3. On the first row nothing is left, and no notification follows.
  if (FCacheBOF && ADiff >= FCurrentRowOnGrid) ADiff = FCurrentRowOnGrid - FFixedRows;
  if (ADiff <= 0) {
    GoToDataRow(1);
    return;
  }
  const int targetGrid = FCurrentRowOnGrid - ADiff;
  const int t = DataRowOfGridRow(targetGrid);
  const bool firstIsSpacer = IsSpacerRow(FFixedRows);
  // If the grid begins with a spacer, a target on that line has no data row of its own above data
  // row 1, so it does not count as inside.
  const bool inside = firstIsSpacer ? (t >= 1 && !(targetGrid == FFixedRows && t < 2)) : t >= 1;
  if (inside || FCacheBOF || FSimpleMode || FCachedRows <= 0) {
    // A target on a spacer goes on up to the nearest row with data.
    int g = targetGrid;
    while (g > FFixedRows && IsSpacerRow(g)) --g;
    const int before = CurrentRow();
    GoToDataRow(std::max(1, DataRowOfGridRow(g)));
    if (CurrentRow() != before) CurrentRowChange();
    return;
  }
  TSortScheme* scheme = CurrentSortScheme();
  if (!scheme) return;
  const int current = std::max(1, CurrentRow());
  // The page ends right before data row "end", half a page after the
  // target; a jump too long for that ends right before the first cached
  // row, and one longer than a page stops at the page's first row.
  const int h = FCachedRows / 2;
  // Targets before the cache count back from its first row: 0 is the row just before it. With
  // pages of 100, target -10 gives end 41, so the page holds rows -59 to 40 and r is 50. Target
  // -150 gives end 1 and wanted -99, the page's first row, and the rest is left for the call at
  // the end.
  int wanted = t, end = t > 0 ? t + h : t + h + 1;
  if (end < 1) {
    end = 1;
    wanted = std::max(t, 1 - FCachedRows);
  }
  const QString condition = scheme->GetStartSQLString(sdScrollUp, std::max(1, end), QStringList());
  // A full page holds the rows end - FCachedRows .. end - 1.
  const int r = std::max(1, wanted - (end - 1) + FCachedRows);
  const int recordNumber = FRecordNumber;
  // Lowered by the distance this read covers, from row 5 to -10 by 15, and put back if the read
  // fails.
  if (FRecordNumber != -1) FRecordNumber -= current - wanted;
  const std::weak_ptr<bool> alive = AliveToken();
  RequestRows(rrScrollUp, condition, r);
  if (Gone(alive)) return;
  if (FRequestFailed) {
    FRecordNumber = recordNumber;
    return;
  }
  // The remaining distance is counted from the row where the read left the cursor, so a long jump
  // takes one page at a time.
  if (wanted > t) MoveCursorUp(wanted - t);
}
