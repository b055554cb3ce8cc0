#pragma once
// A small data-access layer: a data set shows the records of an in-memory
// record set through a cursor; data sources connect data sets to the links
// of controls; a link keeps a window of records around the cursor (its
// buffer) and is told when the data set opens or closes, when the cursor
// moves and when the records change.
//
// The buffer window of a link is BufferCount records wide and always holds
// the cursor. A move of the cursor past an edge of the window slides the
// window by the least distance that brings the cursor back in, and the link
// hears DataSetScrolled with that distance (0 for a move inside). A larger
// BufferCount widens the window upwards first, back to the first record,
// and then downwards, so that a control that grows its buffer after a slide
// keeps its rows from the top. ActiveRecord, counted from 0 in the window,
// is the cursor; setting it moves the cursor quietly (no link hears of it),
// which is how a control reads the fields of each buffered record.
//
// Between DisableControls and EnableControls the links hear nothing; the
// outermost EnableControls tells them once: ActiveChanged when the data set
// opened or closed meanwhile, else DataSetChanged after any move.

#include <QString>
#include <memory>
#include <vector>

#include "platform/data/RecordSet.h"
#include "platform/sql/DB.h"
#include "platform/ui/Classes.h"

class TDataSet;
class TDataSource;
class TDataLink;

// One column of an open data set; the data set owns it and frees it on Close.
class TField {
public:
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  const QString& FieldName() const { return FFieldName; }
  int Index() const { return FIndex; }
  // The value in the current record; null (and empty) when there is none.
  bool IsNull() const;
  QString AsString() const;
  // The text a control shows for the value: empty for a null.
  QString DisplayText() const;

private:
  friend class TDataSet;
  TField(TDataSet* ADataSet, const QString& AFieldName, int AIndex)
      : FDataSet(ADataSet), FFieldName(AFieldName), FIndex(AIndex) {}
  TDataSet* FDataSet;
  QString FFieldName;
  int FIndex;
};

class TDataSet : public TComponent {
public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;
  QString ClassName() const override { return QStringLiteral("TDataSet"); }

  // The records shown; replaced only while closed (EDatabaseError when open).
  const TRecordSet& Records() const { return FRecords; }
  void SetRecords(TRecordSet ARecords);

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  // Makes the fields of the record set's names and puts the cursor on the
  // first record. A record set with two fields of one name does not open.
  void Open() { SetActive(true); }
  // Frees the fields.
  void Close() { SetActive(false); }

  int FieldCount() const { return int(FFields.size()); }
  TField* Fields(int AIndex) const;
  // By name, case-insensitive; null when there is none (or the set is closed).
  TField* FindField(const QString& AFieldName) const;
  // As FindField, but a missing field is an EDatabaseError.
  TField* FieldByName(const QString& AFieldName) const;

  // Cursor moves; each tells the links (unless controls are disabled).
  // Next on the last record and Prior on the first stay and set Eof or Bof.
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves ADistance records (negative: back) as far as the records reach;
  // the distance moved.
  int MoveBy(int ADistance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return RecordCount() == 0; }
  // The number of records of an open set (0 when closed), and the cursor's
  // record counted from 1 (0 when there is none).
  int RecordCount() const { return FActive ? int(FRecords.Records.size()) : 0; }
  int RecNo() const { return FActive && FCursor >= 0 ? FCursor + 1 : 0; }

  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

private:
  friend class TField;
  friend class TDataSource;
  friend class TDataLink;
  enum TPendingEvent { peNone, peChange, peActive };
  // The cursor to ARecord: every link's window follows, and they hear of it.
  void MoveCursor(int ARecord);
  // The cursor set by a link, without telling anyone.
  void SetCursorQuiet(int ARecord);
  template <class F>
  void ForEachLink(F AWork);
  void NotifyActive();
  QString ValueAt(int AIndex) const;

  TRecordSet FRecords;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<TDataSource*> FDataSources;
  bool FActive = false;
  int FCursor = -1;
  bool FBof = true, FEof = true;
  int FDisableCount = 0;
  TPendingEvent FPending = peNone;
};

// Connects one data set to any number of links. Freed, it lets go of its
// data set and its links (whose sources become none).
class TDataSource : public TComponent {
public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;
  QString ClassName() const override { return QStringLiteral("TDataSource"); }

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* AValue);

private:
  friend class TDataSet;
  friend class TDataLink;
  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FDataLinks;
};

// A control's connection to a data source; controls derive from it and
// override the notifications they need.
class TDataLink {
public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* AValue);
  // The source's data set, or none.
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  // The link has an open data set.
  bool Active() const { return FActive; }

  // The width of the buffer window (at least 1).
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int AValue);
  // The records now in the window (0 when inactive).
  int RecordCount() const;
  // The cursor's place in the window, from 0 (0 when inactive).
  int ActiveRecord() const;
  // Moves the cursor to that place of the window, quietly; outside the
  // window it does nothing.
  void SetActiveRecord(int AValue);
  // The data set's ends: true when inactive.
  bool Bof() const;
  bool Eof() const;

  // Set by links of controls that show records (for the data set's own use).
  bool VisualControl = false;

protected:
  // The link became active or inactive.
  virtual void ActiveChanged() {}
  // The cursor moved; ADistance is how far the window slid (0: it did not).
  virtual void DataSetScrolled(int ADistance) { (void)ADistance; }
  // The record (or, with none, every record) changed.
  virtual void RecordChanged(TField* AField) { (void)AField; }
  // The data set changed as a whole (moves while controls were disabled).
  virtual void DataSetChanged() { RecordChanged(nullptr); }

private:
  friend class TDataSet;
  friend class TDataSource;
  // Brings the active flag in step with the data set; ActiveChanged when it changed.
  void UpdateActive(bool ANotify);
  // The window's top after the cursor moved; the distance it slid.
  int FollowCursor();
  void PlaceWindow();

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  int FBufferCount = 1;
  int FFirstRecord = 0;  // the record at window place 0
};
