// The data-aware mode: the grid shows the records of a data set through its
// data link. The rows are the link's buffer window from its first record:
// a reload shows six, moving down widens the buffer and appends the records
// it brings in, and a move of the data set itself past the rows widens the
// buffer as far as the window slid, so the rows keep starting at the first
// record. The grid never reads in this mode.

#include "Components/grids/LigGrid.h"

#include <algorithm>

#include "platform/core/Classes.h"

namespace {

// The data set of the link, open for the time of a step that needs its
// field names; closed again on every way out when it was closed before.
class TOpenForFields {
public:
  TOpenForFields(TDataSet* ADataSet, bool& AGuard) : FDataSet(ADataSet), FGuard(AGuard), FOldGuard(AGuard) {
    FGuard = true;
    FWasOpen = FDataSet->Active();
    if (!FWasOpen) FDataSet->Open();
  }
  ~TOpenForFields() {
    try {
      if (!FWasOpen) FDataSet->Close();
    } catch (...) {
    }
    FGuard = FOldGuard;
  }
  TOpenForFields(const TOpenForFields&) = delete;
  TOpenForFields& operator=(const TOpenForFields&) = delete;

private:
  TDataSet* FDataSet;
  bool& FGuard;
  bool FOldGuard;
  bool FWasOpen = true;
};

int IndexOfName(const TStringList& AList, const QString& AName) {
  for (int i = 0; i < AList.Count(); ++i)
    if (AList[i].compare(AName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- the link

void TLigGridDataLink::ActiveChanged() {
  if (FLigGrid) FLigGrid->DataAwareActiveChanged();
}

void TLigGridDataLink::DataSetScrolled(int ADistance) {
  if (FLigGrid) FLigGrid->DataAwareScrolled(ADistance);
}

void TLigGridDataLink::RecordChanged(TField* AField) {
  TDataLink::RecordChanged(AField);
  if (FLigGrid && !FLigGrid->IsGridDestroying()) FLigGrid->Invalidate();
}

// ---------------------------------------------------------------- properties

void TLigGrid::SetDataAware(bool AValue) {
  FDataAware = AValue;
  if (AValue) SortSchemeRequired = false;
}

TDataSource* TLigGrid::DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

void TLigGrid::SetDataSource(TDataSource* AValue) {
  if (!FDataAware || !FDataLink || AValue == DataSource()) return;
  ReleaseDataSetColumns();
  if (TDataSource* old = DataSource()) RemoveFreeNotification(old);
  FDataLink->SetDataSource(AValue);
  if (AValue) FreeNotification(AValue);
  AddDataSetColumns();
  // The new set's records, when it is open: the link's reload came before
  // its columns were there.
  if (FDataLink->Active()) ReloadFromDataSet();
}

// ---------------------------------------------------------------- columns and bindings

QStringList TLigGrid::DataSetFieldNames() {
  QStringList names;
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  if (!ds) return names;
  TOpenForFields open(ds, FDA_ReadingFields);
  for (int i = 0; i < ds->FieldCount(); ++i) names << ds->Fields(i)->FieldName();
  return names;
}

void TLigGrid::ReleaseDataSetColumns() {
  if (!FDataAware || !FDataLink || !FDataLink->DataSet()) return;
  const QStringList names = DataSetFieldNames();
  TStringList cols, colsEx;
  cols.Assign(*FColNames);
  colsEx.Assign(*FColNamesEx);
  for (const QString& name : names) {
    const int i = IndexOfName(cols, name);
    if (i >= 0) cols.Delete(i);
    const int j = IndexOfName(colsEx, name);
    if (j >= 0) colsEx.Delete(j);
  }
  SetColNames(cols);
  SetColNamesEx(colsEx);
}

void TLigGrid::AddDataSetColumns() {
  if (!FDataAware || !FDataLink || !FDataLink->DataSet()) return;
  const QStringList names = DataSetFieldNames();
  TStringList cols;
  cols.Assign(*FColNames);
  for (const QString& name : names)
    if (IndexOfName(*FColNames, name) < 0 && IndexOfName(*FColNamesEx, name) < 0 && IndexOfName(cols, name) < 0)
      cols.Add(name);
  SetColNames(cols);
  SetCachedRowsCurrent(0);
  SetRowCount(FFixedRows);
}

void TLigGrid::DropFieldBindings() {
  FDA_ColFieldBinding.clear();
  FDA_ColFieldBindingsPrepared = false;
}

void TLigGrid::PrepareFieldBindings(bool AForce) {
  if (!FDataAware || !FDataLink) return;
  TDataSet* ds = FDataLink->DataSet();
  const int fields = ds ? ds->FieldCount() : 0;
  if (FDA_ColFieldBindingsPrepared && !AForce && int(FDA_ColFieldBinding.size()) == fields) return;
  FDA_ColFieldBinding.clear();
  // A field without a column gets the list of unknown names, which stays empty.
  for (int i = 0; i < fields; ++i) FDA_ColFieldBinding.push_back(ColByName(ds->Fields(i)->FieldName()));
  FDA_ColFieldBindingsPrepared = true;
}

void TLigGrid::CopyActiveRecordToRow() {
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  if (!ds || !ds->Active()) return;
  PrepareFieldBindings(false);
  const int row = FDataLink->ActiveRecord() + FFixedRows;
  const int n = std::min(int(FDA_ColFieldBinding.size()), ds->FieldCount());
  for (int i = 0; i < n; ++i) {
    TStringList* list = FDA_ColFieldBinding[size_t(i)];
    if (list && row >= 0 && row < list->Count()) list->Put(row, ds->Fields(i)->DisplayText());
  }
}

// ---------------------------------------------------------------- reloading

void TLigGrid::ReloadFromDataSet() {
  if (!FDataAware || !FDataLink) return;
  TDataSet* ds = FDataLink->DataSet();
  if (FColNames->Count() == 0 || !ds || !ds->Active()) return;
  FDataLink->SetBufferCount(6);
  PrepareFieldBindings(false);
  SetCachedRowsCurrent(FDataLink->RecordCount());
  ds->DisableControls();
  try {
    ds->First();
    const int n = FDataLink->RecordCount();
    for (int i = 0; i < n; ++i) {
      CopyActiveRecordToRow();
      // Not past the last buffered record: the window stays where the rows are.
      if (i + 1 < n) ds->Next();
    }
    ds->First();
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  if (FCachedRowsCurrent > 0) {
    FTopGridRow = FFixedRows;
    DataAwareSelectActive();
  }
  DataAwareUpdateEnds();
  Invalidate();
}

void TLigGrid::DataAwareActiveChanged() {
  if (!FDataAware || FDA_ReadingFields || IsGridDestroying() || !FDataLink) return;
  TDataSet* ds = FDataLink->DataSet();
  if (ds && ds->Active()) {
    ReloadFromDataSet();
  } else {
    SetCachedRowsCurrent(0);
    SetRowCount(FFixedRows);
    Invalidate();
  }
}

void TLigGrid::DataAwareGrow(int ABufferCount) {
  if (ABufferCount > FDataLink->BufferCount()) FDataLink->SetBufferCount(ABufferCount);
  const int old = FCachedRowsCurrent;
  const int now = FDataLink->RecordCount();
  if (now <= old) return;
  const int keep = FDataLink->ActiveRecord();
  SetCachedRowsCurrent(now);
  for (int i = old; i < now; ++i) {
    FDataLink->SetActiveRecord(i);
    CopyActiveRecordToRow();
  }
  FDataLink->SetActiveRecord(keep);
}

void TLigGrid::DataAwareCopyWindow() {
  const int keep = FDataLink->ActiveRecord();
  SetCachedRowsCurrent(FDataLink->RecordCount());
  for (int i = 0; i < FDataLink->RecordCount(); ++i) {
    FDataLink->SetActiveRecord(i);
    CopyActiveRecordToRow();
  }
  FDataLink->SetActiveRecord(keep);
}

void TLigGrid::DataAwareScrolled(int ADistance) {
  if (!FDataAware || FDA_ReadingFields || IsGridDestroying() || !FDataLink || !FDataLink->Active()) return;
  if (ADistance > 0)
    DataAwareGrow(FDataLink->BufferCount() + ADistance);
  else if (ADistance < 0)
    DataAwareCopyWindow();
  DataAwareSelectActive();
  DataAwareUpdateEnds();
  Invalidate();
}

// ---------------------------------------------------------------- moves

void TLigGrid::DataAwareSelectActive() {
  SelectCell(FCurrentCol, FDataLink->ActiveRecord() + FFixedRows);
}

void TLigGrid::DataAwareMoved(int ARowBefore) {
  DataAwareSelectActive();
  DataAwareUpdateEnds();
  if (CurrentRow() != ARowBefore) CurrentRowChange();
}

void TLigGrid::DataAwareUpdateEnds() {
  // The ends of the list are the data set's: the buffer's last record is
  // the end only when no record follows it.
  const TDataSet* ds = FDataLink->DataSet();
  const int active = FDataLink->ActiveRecord();
  SetCacheBOF(active <= 0);
  SetCacheEOF(active + 1 >= FDataLink->RecordCount() && (!ds || ds->RecNo() >= ds->RecordCount()));
  if (auto* nav = dynamic_cast<ILigGridNavigator*>(FLigNavigator)) nav->GridStateChanged(this);
}

bool TLigGrid::DataAwareFirst() {
  if (!FDataAware) return false;
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  if (!ds || !FDataLink->Active()) return true;
  const bool already = ds->RecNo() <= 1;
  ds->First();
  DataAwareUpdateEnds();
  if (already && CurrentRow() == 1)
    GoFirstColumn();
  else
    DataAwareSelectActive();
  CurrentRowChange();
  return true;
}

bool TLigGrid::DataAwareLast() {
  if (!FDataAware) return false;
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  if (!ds || !FDataLink->Active()) return true;
  const bool already = ds->RecNo() >= ds->RecordCount() && CurrentRow() == FCachedRowsCurrent;
  ds->Last();
  DataAwareUpdateEnds();
  if (already)
    GoLastColumn();
  else
    DataAwareSelectActive();
  CurrentRowChange();
  return true;
}

bool TLigGrid::DataAwareStep(bool ANext) {
  if (!FDataAware) return false;
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  if (!ds || !FDataLink->Active() || IsGridDestroying()) return true;
  const int before = CurrentRow();
  if (ANext)
    ds->Next();
  else
    ds->Prior();
  DataAwareMoved(before);
  return true;
}

bool TLigGrid::DataAwareMoveDown(int ADiff) {
  if (!FDataAware) return false;
  if (!FDataLink || !FDataLink->Active()) return true;
  const int before = CurrentRow();
  // The target counted on from the current row, past the rows there are.
  int target = std::max(1, before) + ADiff;
  DataAwareGrow(target);
  target = std::min(target, FCachedRowsCurrent);
  if (target < 1) return true;
  FDataLink->SetActiveRecord(target - 1);
  DataAwareMoved(before);
  return true;
}

bool TLigGrid::DataAwareMoveUp(int ADiff) {
  if (!FDataAware) return false;
  if (!FDataLink || !FDataLink->Active() || FCachedRowsCurrent <= 0) return true;
  const int before = CurrentRow();
  const int target = std::clamp(before - ADiff, 1, FCachedRowsCurrent);
  FDataLink->SetActiveRecord(target - 1);
  DataAwareMoved(before);
  return true;
}

bool TLigGrid::DataAwareRefresh() {
  if (!FDataAware) return false;
  if (FDataLink) FDataLink->ActiveChanged();
  return true;
}
