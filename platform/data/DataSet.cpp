/*
 * Keeps an in-memory record set with one cursor and tells attached links when it opens, closes or
 * scrolls. Data sets list their sources and sources list their links, so a change runs down that
 * chain, while a link reads back up through its source. Both ends of each connection are raw
 * pointers, updated together on attaching, detaching and destruction. Each link also has its own
 * window of rows, which is shifted to keep the shared cursor inside it. Records are set while the
 * data set is closed.
 */
#include "platform/data/DataSet.h"

#include <algorithm>

// ---------------------------------------------------------------- TField

bool TField::IsNull() const { return FDataSet->ValueAt(FIndex).isNull(); }
QString TField::AsString() const { return FDataSet->ValueAt(FIndex); }
QString TField::DisplayText() const {
  const QString v = FDataSet->ValueAt(FIndex);
  return v.isNull() ? QString() : v;
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // The links hear the close; the sources then show no data set.
  try {
    // With the count at zero the close reaches the links at once instead of waiting for an
    // EnableControls that can no longer come.
    FDisableCount = 0;
    SetActive(false);
  } catch (...) {
  }
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) {
    s->FDataSet = nullptr;
    // Repeated here because a handler that throws during the close leaves later links still marked
    // active.
    for (TDataLink* l : s->FDataLinks) l->FActive = false;
  }
}

void TDataSet::SetRecords(TRecordSet ARecords) {
  if (FActive) throw EDatabaseError(QStringLiteral("(TDataSet.SetRecords) Zbiór danych jest otwarty"));
  FRecords = std::move(ARecords);
}

// Gives a null text when closed, without a current record, or when the record holds fewer values
// than there are fields.
QString TDataSet::ValueAt(int AIndex) const {
  if (!FActive || FCursor < 0 || size_t(FCursor) >= FRecords.Records.size()) return QString();
  const QStringList& r = FRecords.Records[size_t(FCursor)];
  return AIndex >= 0 && AIndex < r.size() ? r[AIndex] : QString();
}

void TDataSet::SetActive(bool AValue) {
  if (AValue == FActive) return;
  if (AValue) {
    const QStringList& names = FRecords.FieldNames;
    // Checked before any field is created, so a duplicate leaves the data set closed and without
    // fields. Case is ignored because FindField ignores it too.
    for (int i = 0; i < names.size(); ++i)
      for (int j = 0; j < i; ++j)
        if (names[i].compare(names[j], Qt::CaseInsensitive) == 0)
          throw EDatabaseError(
              QStringLiteral("(TDataSet.Open) Pole \"%1\" występuje w zbiorze danych dwa razy").arg(names[i]));
    for (int i = 0; i < names.size(); ++i) FFields.push_back(std::unique_ptr<TField>(new TField(this, names[i], i)));
    FActive = true;
    FCursor = FRecords.Records.empty() ? -1 : 0;
    FBof = true;
    FEof = FRecords.Records.empty();
  } else {
    FActive = false;
    // Field pointers handed out earlier end here; callers must look them up again after reopening.
    FFields.clear();
    FCursor = -1;
    FBof = FEof = true;
  }
  NotifyActive();
}

TField* TDataSet::Fields(int AIndex) const {
  return AIndex >= 0 && AIndex < FieldCount() ? FFields[size_t(AIndex)].get() : nullptr;
}

TField* TDataSet::FindField(const QString& AFieldName) const {
  for (const auto& f : FFields)
    if (f->FieldName().compare(AFieldName.trimmed(), Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& AFieldName) const {
  if (TField* f = FindField(AFieldName)) return f;
  throw EDatabaseError(QStringLiteral("(TDataSet.FieldByName) Nie znaleziono pola \"%1\"").arg(AFieldName));
}

void TDataSet::First() {
  if (!FActive) return;
  // The flags are set before the move because links called from MoveCursor may read them.
  FBof = true;
  FEof = IsEmpty();
  MoveCursor(0);
}

void TDataSet::Last() {
  if (!FActive) return;
  FEof = true;
  FBof = IsEmpty();
  MoveCursor(RecordCount() - 1);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int ADistance) {
  if (!FActive || IsEmpty() || ADistance == 0) return 0;
  const int target = std::clamp(FCursor + ADistance, 0, RecordCount() - 1);
  const int moved = target - FCursor;
  // A flag is set only when the move was cut short. With 5 records and the cursor at 3, MoveBy(4)
  // stops at 4, moves 1 and sets FEof as 4 > 1. Landing exactly on the last record leaves FEof
  // false, so a loop until Eof still handles that record.
  FBof = ADistance < moved;
  FEof = ADistance > moved;
  MoveCursor(target);
  return moved;
}

template <class F>
void TDataSet::ForEachLink(F AWork) {
  // A notification may detach links or sources: each link is checked to be
  // still ours just before it is called.
  std::vector<TDataLink*> links;
  for (TDataSource* s : FDataSources) links.insert(links.end(), s->FDataLinks.begin(), s->FDataLinks.end());
  for (TDataLink* l : links) {
    bool ours = false;
    for (TDataSource* s : FDataSources)
      if (std::find(s->FDataLinks.begin(), s->FDataLinks.end(), l) != s->FDataLinks.end()) ours = true;
    if (ours) AWork(l);
  }
}

void TDataSet::NotifyActive() {
  ForEachLink([](TDataLink* l) { l->UpdateActive(true); });
}

void TDataSet::MoveCursor(int ARecord) {
  if (!FActive || IsEmpty()) return;
  ARecord = std::clamp(ARecord, 0, RecordCount() - 1);
  if (ARecord == FCursor) return;
  FCursor = ARecord;
  ForEachLink([this](TDataLink* l) {
    // The window follows even while controls are disabled; only the call to the link is held back.
    const int distance = l->FollowCursor();
    if (FDisableCount > 0) {
      // A waiting peActive is kept, since it outranks a mere change.
      if (FPending == peNone) FPending = peChange;
    } else if (l->FActive) {
      l->DataSetScrolled(distance);
    }
  });
}

// Moves the cursor without calling the links' handlers, though their windows still follow.
void TDataSet::SetCursorQuiet(int ARecord) {
  if (!FActive || ARecord < 0 || ARecord >= RecordCount()) return;
  FCursor = ARecord;
  FBof = FEof = false;
  ForEachLink([](TDataLink* l) { l->FollowCursor(); });
}

void TDataSet::EnableControls() {
  // Calls nest: only the one that brings the count to zero delivers, and a surplus call does
  // nothing.
  if (FDisableCount <= 0 || --FDisableCount > 0) return;
  const TPendingEvent pending = FPending;
  // Cleared before delivery, so events a handler causes are recorded afresh.
  FPending = peNone;
  if (pending == peActive)
    ForEachLink([](TDataLink* l) { l->ActiveChanged(); });
  else if (pending == peChange && FActive)
    ForEachLink([](TDataLink* l) {
      if (l->FActive) l->DataSetChanged();
    });
}

// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  try {
    SetDataSet(nullptr);
  } catch (...) {
  }
  for (TDataLink* l : FDataLinks) {
    l->FDataSource = nullptr;
    l->FActive = false;
  }
}

void TDataSource::SetDataSet(TDataSet* AValue) {
  if (AValue == FDataSet) return;
  if (FDataSet) std::erase(FDataSet->FDataSources, this);
  FDataSet = AValue;
  if (FDataSet) FDataSet->FDataSources.push_back(this);
  for (TDataLink* l : std::vector<TDataLink*>(FDataLinks))
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->UpdateActive(true);
}

// ---------------------------------------------------------------- TDataLink

TDataLink::~TDataLink() {
  if (FDataSource) std::erase(FDataSource->FDataLinks, this);
}

void TDataLink::SetDataSource(TDataSource* AValue) {
  if (AValue == FDataSource) return;
  if (FDataSource) std::erase(FDataSource->FDataLinks, this);
  FDataSource = AValue;
  if (FDataSource) FDataSource->FDataLinks.push_back(this);
  UpdateActive(true);
}

// Acts only when the active state really changes. FActive and the window are updated immediately;
// with controls disabled just ActiveChanged is postponed, replacing any pending peChange.
void TDataLink::UpdateActive(bool ANotify) {
  TDataSet* ds = DataSet();
  const bool now = ds && ds->Active();
  if (now == FActive) return;
  FActive = now;
  if (now)
    PlaceWindow();
  else
    FFirstRecord = 0;
  if (!ANotify) return;
  if (ds && ds->ControlsDisabled())
    ds->FPending = TDataSet::peActive;
  else
    ActiveChanged();
}

void TDataLink::PlaceWindow() {
  const TDataSet* ds = DataSet();
  const int total = ds ? ds->RecordCount() : 0;
  const int cursor = ds ? std::max(0, ds->FCursor) : 0;
  // The cursor's record comes first unless that would leave empty rows at the end: with 10
  // records, 4 rows and cursor 8 the window starts at 6. The outer max covers fewer records than
  // rows.
  FFirstRecord = std::max(0, std::min(cursor, total - FBufferCount));
}

// Shifts the window by the least that shows the cursor and returns the shift. With 4 rows from
// record 2, cursor 7 moves the start to 4 and gives 2.
int TDataLink::FollowCursor() {
  const TDataSet* ds = DataSet();
  if (!FActive || !ds || ds->FCursor < 0) return 0;
  const int before = FFirstRecord;
  const int cursor = ds->FCursor;
  if (cursor < FFirstRecord)
    FFirstRecord = cursor;
  else if (cursor >= FFirstRecord + FBufferCount)
    FFirstRecord = cursor - FBufferCount + 1;
  return FFirstRecord - before;
}

void TDataLink::SetBufferCount(int AValue) {
  AValue = std::max(1, AValue);
  if (AValue == FBufferCount) return;
  const int grown = AValue - FBufferCount;
  FBufferCount = AValue;
  const TDataSet* ds = DataSet();
  if (!FActive || !ds) return;
  // Wider: upwards first; narrower: the cursor stays inside.
  if (grown > 0) FFirstRecord = std::max(0, FFirstRecord - grown);
  FollowCursor();
}

int TDataLink::RecordCount() const {
  const TDataSet* ds = DataSet();
  if (!FActive || !ds) return 0;
  // Counts the filled rows of the window, not the whole data set: 10 records, start 8 and 4 rows
  // give 2.
  return std::clamp(ds->RecordCount() - FFirstRecord, 0, FBufferCount);
}

// The cursor's row within the window. Zero also stands for inactive or empty, so check RecordCount
// first.
int TDataLink::ActiveRecord() const {
  const TDataSet* ds = DataSet();
  if (!FActive || !ds || ds->FCursor < 0) return 0;
  return ds->FCursor - FFirstRecord;
}

void TDataLink::SetActiveRecord(int AValue) {
  TDataSet* ds = DataSet();
  if (!FActive || !ds || AValue < 0 || AValue >= RecordCount()) return;
  // The target row is already in this link's window, so its start stays put; windows of other
  // links may shift.
  ds->SetCursorQuiet(FFirstRecord + AValue);
}

bool TDataLink::Bof() const {
  const TDataSet* ds = DataSet();
  return !FActive || !ds || ds->Bof();
}

bool TDataLink::Eof() const {
  const TDataSet* ds = DataSet();
  return !FActive || !ds || ds->Eof();
}
