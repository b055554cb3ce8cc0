#pragma once
// TDbTable: the client's in-memory result table. It is described by the
// clauses of a SELECT (table, fields, key, condition, sort, GROUP BY, HAVING),
// reads every matching row from the server page by page, and then offers a
// cursor, typed getters, lookups by column values, column texts for code
// lists and SQL lists, a few local edits and a ";"-separated file.
//
// Rows are TDbRecord objects (tmFullTable, each can be written back) or plain
// lists of texts (tmSimple). Beside the class the unit keeps the table
// loaders (SELECTToTable and friends) and five numbered table slots.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/table/DbRecordFwd.h"
#include "foundation/table/SimpleRows.h"
#include "foundation/text/LibStringList.h"
#include "platform/core/DateTime.h"

enum TTableMode { tmFullTable, tmSimple };
enum TDistinctReadMode { drmNormal, drmDistinct };
enum TShowArc { saAll, saNoArc, saArc };

// A code list as the column texts need it: the short text and the name of
// the entry with an ID (the list's null entry when there is none). The
// loaded dictionaries of the dictionaries library implement it.
class IDictionaryLookup {
public:
  virtual ~IDictionaryLookup() = default;
  virtual QString EntryShort(int AID) const = 0;
  virtual QString EntryName(int AID) const = 0;
};

// What a read shows the user: the progress window (with a known number of
// rows), the wait window, and the error that the user may silence. The
// controls library installs them at start; until then the wait window and the
// error go to the link's message functions and progress is not shown.
struct TDbTableUI {
  static inline std::function<void(const QString& ACaption, int ASteps)> ProgressStart;
  static inline std::function<void()> ProgressStep;
  static inline std::function<void()> ProgressFinish;
  static inline std::function<void(const QString& ACaption)> WaitStart;
  static inline std::function<void()> WaitEnd;
  static inline std::function<void(const QString& AKey, const QString& AText)> ErrorIgn;
};

// Walks a reply body (the status field removed): every row ends with "{|}",
// every field of a row with "{#}"; what follows the last row is the tail,
// which begins with "NONEXT" when no more rows follow. Works on positions in
// the text it was given, which must outlive the reader.
class TReplyBodyReader {
public:
  explicit TReplyBodyReader(QStringView ABody) : FBody(ABody) {}
  // Moves to the next row; false when no row separator is left.
  bool NextRow();
  // The next field of the current row; false when none is left (text after
  // the row's last "{#}" is no field).
  bool NextField(QStringView& AField);
  // The text after the last row taken.
  QStringView Tail() const { return FBody.mid(FPos); }
  bool TailIsNoNext() const { return Tail().startsWith(QLatin1String("NONEXT")); }

private:
  QStringView FBody;
  qsizetype FPos = 0;      // start of the text after the current row
  QStringView FRow;        // the current row, without "{|}"
  qsizetype FFieldPos = 0;  // next field within FRow
};

class TDbTable;

// Enumeration of the rows of a tmFullTable table over a snapshot of them.
template <typename T>
class TDBTableEnumerator {
public:
  explicit TDBTableEnumerator(const std::vector<T*>* AList) : list(AList) {}
  bool MoveNext() {
    ++currentIndex;
    return currentIndex < int(list->size());
  }
  T* GetCurrent() const { return (*list)[size_t(currentIndex)]; }

  const std::vector<T*>* list;
  int currentIndex = -1;
};

class TDbTable {
public:
  TDbTable(const QString& ATable, const QString& AFields, const QString& AKeyFields, const QString& ASQLCase,
           const QString& ASort, bool AFooterExists = false, const QString& AGroupBy = QString(),
           const QString& AHaving = QString());
  virtual ~TDbTable();
  TDbTable(const TDbTable&) = delete;
  TDbTable& operator=(const TDbTable&) = delete;

  // Frees the table unless it is protected (then the error is shown and the
  // table stays); true when it was freed.
  bool Free();
  // Interface references: a table held through them is freed by the last
  // release. A table made as an object belongs to its creator (count 0).
  int _AddRef();
  int _Release();
  int RefCount() const { return FRefCount.load(); }
  bool FreeProtection() const { return FFreeProtection; }
  void SetFreeProtection(bool AValue) { FFreeProtection = AValue; }

  // -------------------------------------------------------------- properties
  TTableMode TableMode() const { return FTableMode; }
  void SetTableMode(TTableMode AValue);
  int RowBuffer() const { return FRowBuffer; }
  void SetRowBuffer(int AValue) { FRowBuffer = AValue; }
  const QString& Table() const { return FTable; }
  void SetTable(const QString& AValue) { FTable = AValue; }
  const QString& KeyFields() const { return FKeyFields; }
  const QString& KeyFieldsSQL() const { return FKeyFieldsSQL; }
  const QString& FieldsSQL() const { return FFieldsSQL; }
  const QString& Sort() const { return FSort; }
  const QString& SQLCase() const { return FSQLCase; }
  int FirstRows() const { return FFirstRows; }
  int Count() const;
  QString FieldNames() const;
  const TStringListEx& FieldNamesSL() const { return FslFields; }
  int FieldCount() const { return FslFields.Count(); }
  int RecNo() const { return FSQLRowCursor; }
  bool SQLCountWhenRead() const { return FSQLCountWhenRead; }
  void SetSQLCountWhenRead(bool AValue) { FSQLCountWhenRead = AValue; }
  TDbRecord* CurrentRecDB() const { return FCursorDB; }
  QStringList* CurrentRecSL() const { return FCursorSL; }

  // ------------------------------------------------------------------ reading
  bool ReadFromTable(const QString& AProgressCaption = QString(), TDistinctReadMode ADistinct = drmNormal);
  bool SilientReadFromTable(const QString& AProgressCaption = QString(), TDistinctReadMode ADistinct = drmNormal);
  bool ReadFromTable_Limit(int ARowLimit, const QString& AProgressCaption, const QString& AWhere,
                           TDistinctReadMode ADistinct, bool NotyfyIfNoRights);
  bool ReadWithCase(const QString& ACase, const QString& AProgressCaption = QString());
  // Appends the rows of one reply body (status field removed) as a read does,
  // at most ALimit rows in all when ALimit is positive; the number of rows
  // taken. ANoNext tells whether the body ended with "NONEXT". A tmSimple
  // table keeps the text (shared) and its rows point into it.
  int AddRowsFromReply(const QString& ABody, int ALimit, bool& ANoNext);
  int AddRowsFromReply(QStringView ABody, int ALimit, bool& ANoNext) {
    return AddRowsFromReply(ABody.toString(), ALimit, ANoNext);
  }
  // Ends a read (or a fill by AddRowsFromReply): the cursor goes to the first row.
  void FinishRead() { SetCursor(0); }

  // --------------------------------------------------------------------- rows
  TDbRecord* GetRecordByNumber(int AIndex) const;
  QStringList* GetRecord_SL(int AIndex) const;
  // --- cells of a tmSimple table read without their rows' lists
  // One cell as a view into the table's own text; GetRecord_SL makes (and
  // keeps) a list of texts for each row it is asked for, this makes nothing.
  // Empty out of the table, past the row's last cell or in another mode.
  // Valid while the row stays unchanged and the table keeps its rows.
  QStringView GetCellView_SL(int ARow, int ACol) const {
    if (FTableMode != tmSimple || ARow < 0 || ARow >= FRecordsSL.Size()) return QStringView();
    return FRecordsSL.CellView(ARow, ACol);
  }
  // ---
  TDbRecord* GetRecordByKey(const QString& AKey) const;
  QString GetValueByKey(const QString& AKey, const QString& AFieldName) const;
  void ClearRows();
  void Delete(int ARecNo);
  void DeleteRecord(TDbRecord* ARec);
  bool AddRec(const QString& AValues, const QString& AKey = QString(), bool ACommaSep = false);
  bool InsertRec(const QString& AValues, int AIdx);
  void AddDBRec(TDbRecord* ARec);
  void AddOrUpdate(const TDbRecord& ARecord);
  bool AddCol(const QString& AName, const QString& ADefValue);
  void TrimCols(const QString& AColNames);
  bool SORT_AddMissRec_SL(int& FindIndx, const QString& ASortedColNames, const QString& ASearchValues,
                          const QString& AColTypes, const QStringList& SLRec);

  // ------------------------------------------------------------------ columns
  QString GetFieldName(int AIndex) const;
  int FieldIndexOf(const QString& AFieldName) const;
  QString GetField(int ARow, const QString& AFieldName) const;

  // ------------------------------------------------------------------- cursor
  void First();
  void Last();
  bool NextRow();
  bool PrevRow();
  // (EOF in the original; the C library owns that name as a macro.)
  bool Eof();

  // Cursor row by column number (from 1).
  QString GetFieldCurRec(int AFieldNo) const;
  QString GetFieldCurRecNoNull(int AFieldNo) const;
  QString GetFieldCurRecAsDateStr(int AFieldNo) const;
  TDateTime GetFieldCurRecAsDate(int AFieldNo) const;
  int GetFieldCurRecAsInteger(int AFieldNo) const;
  double GetFieldCurRecAsFloat(int AFieldNo) const;
  bool GetFieldCurRecAsBoolean(int AFieldNo) const;
  // Cursor row by column name.
  QString GetFieldCurRecN(const QString& AName) const;
  QString GetAsString(const QString& AName) const;
  QString GetAsDateStr(const QString& AFieldName) const;
  int GetAsInteger(const QString& AName) const { return GetAsIntegerDef(AName, 0); }
  int GetAsIntegerDef(const QString& AFieldName, int ADefaultValue) const;
  double GetAsFloat(const QString& AName) const { return GetAsFloatDef(AName, 0); }
  double GetAsFloatDef(const QString& AFieldName, double ADefaultValue) const;
  TDateTime GetAsDateDef(const QString& AFieldName, TDateTime ADefVal) const;
  TDateTime GetAsDateTime(const QString& AName) const { return GetAsDateTimeDef(AName, TDateTime(0)); }
  TDateTime GetAsDateTimeDef(const QString& AFieldName, TDateTime ADefVal) const;
  bool GetAsBoolean(const QString& AName) const;

  // ------------------------------------------------------------------ lookups
  int Find(const QString& ATabColNames, const QString& ASearchVals) const;
  TDbRecord* Locate(const QString& ATabColNames, const QString& ASearchVals) const;
  QStringList* LocateSL(const QString& ATabColNames, const QString& ASearchVals) const;
  QString ColValueByColValue(const QString& ATabColNameSearch, const QString& ASearchValue,
                             const QString& ATabColNameResult) const;
  QString ColValueByColValue(const QString& ATabColNameSearch, int ASearchValue,
                             const QString& ATabColNameResult) const;

  // ------------------------------------------------------------- column texts
  QString ColLikeDic(const QString& AName, TShowArc AShowArc = saAll, const QString& ASeparator = "\r\n",
                     const QString& ABoundChar = QString(), bool ARemoveEmpty = false) const;
  QString Except0ColLikeDic(const QString& AName, TShowArc AShowArc = saAll) const;
  QString TranslColLikeDic(const QString& AName, const IDictionaryLookup& ADic, bool AShorts) const;

  // -------------------------------------------------------------------- other
  // The rows as a ";"-separated file: a header line, then one line per row.
  // Cells holding ";", double quotes or line breaks are written in double
  // quotes with inner quotes doubled, so every cell reads back as it was.
  // False (with a warning) when the file cannot be written.
  bool SaveToFile(const QString& AFileNameCSV, const QString& AHeaderCSV = QString(),
                  const QString& ASkipFields = QString()) const;

  // Enumeration of the rows of a tmFullTable table (a snapshot of them).
  TDBTableEnumerator<TDbRecord> GetEnumerator();
  std::vector<TDbRecord*>::const_iterator begin();
  std::vector<TDbRecord*>::const_iterator end() const { return FRecordsEnumerable.cend(); }

protected:
  void SetCursor(int AValue);
  void RequireRead(const QString& AText) const;
  // The row record of this table (write type as given).
  std::unique_ptr<TDbRecord> NewRowRecord(TAEWinType AWriteType) const;
  // A row added locally (wtAdd) whose fields take the values in order.
  std::unique_ptr<TDbRecord> AddedRowRecord(const QStringList& AValues);
  // The key condition of row values: (COL='v' and COL2 IS NULL).
  QString RowKey(const QStringList& AValues) const;
  QString SimpleValue(int ARow, int ACol) const;
  QString CursorValueByName(const QString& AName) const;
  bool RowMatches(int ARow, const QStringList& ACols, const QStringList& AVals) const;
  int DoFind(const QString& ATabColNames, const QString& ASearchVals, const char* AWho) const;

  QString FSQLCase;
  QString FKeyFields;
  QString FFieldsSQL;
  QString FKeyFieldsSQL;
  QString FTable;
  QString FSort;
  QString FGroupBy;
  QString FHaving;
  std::vector<std::unique_ptr<TDbRecord>> FRecordsDB;
  TSimpleRows FRecordsSL;
  std::vector<TDbRecord*> FRecordsEnumerable;
  int FRowBuffer = 250;
  TStringListEx FslFields;
  TStringListEx FslFieldsNoAl;
  TStringListEx FslKeyFields;
  TStringListEx FslSortFields;
  bool FMultiColKey = false;
  bool FFooterExists = false;
  bool FSQLCountWhenRead = true;
  TTableMode FTableMode = tmFullTable;
  int FFirstRows = -1;
  int FSQLRowCursor = -1;
  bool FFreeProtection = false;
  QStringList* FCursorSL = nullptr;
  TDbRecord* FCursorDB = nullptr;
  bool FReading = false;
  int FSameRow = 0;
  int FPrevCursor = 0;
  std::atomic<int> FRefCount{0};

private:
  bool FProgressOn = false;                  // the progress window counts the rows read
  std::unique_ptr<TDbRecord> FRowPrototype;  // the structure every read row copies
  std::vector<int> FKeyColumns;              // column of every key item, -1 when absent
  void PrepareRowShape();
  int AddSimpleRows(const QString& ABody, int ALimit, bool& ANoNext);
};

// ------------------------------------------------------------------ loaders

// The caption the loaders show while they read ("Odczyt danych...").
QString& DbTableLoaderCaption();

std::unique_ptr<TDbTable> SELECTToTable(const QString& AStatementID, const QString& ATable, const QString& AFields,
                        const QString& AWhere, const QString& ASort, TTableMode ATableMode = tmSimple,
                        int AReadMode = 0, const QString& AGroupBy = QString(), const QString& AHaving = QString(),
                        bool AReserved = false, TDistinctReadMode ADistinct = drmNormal, int ARowBuffer = 250);
bool SELECTToSlot(const QString& AStatementID, quint8 ASlot, const QString& ATable, const QString& AFields,
                  const QString& AWhere, const QString& ASort, const QString& AGroupBy = QString(),
                  const QString& AHaving = QString(), bool AReserved = false, int AReadMode = 0,
                  TDistinctReadMode ADistinct = drmNormal);
// The table in a slot (1..5, the low 7 bits of ASlot); nil for an empty or
// unknown slot.
TDbTable* DbTableSlot(quint8 ASlot);
std::unique_ptr<TDbTable> SELECTToTableWithCaption(const QString& ATable, const QString& AFields, const QString& AWhere,
                                   const QString& ASort, const QString& AGroupBy = QString(),
                                   const QString& AHaving = QString(), const QString& ACaption = QString(),
                                   bool AReserved = false, TDistinctReadMode ADistinct = drmNormal);
bool SELECTToSlotWithCaption(quint8 ASlot, const QString& ATable, const QString& AFields, const QString& AWhere,
                             const QString& ASort, const QString& AGroupBy = QString(),
                             const QString& AHaving = QString(), const QString& ACaption = QString(),
                             bool AReserved = false, TDistinctReadMode ADistinct = drmNormal);
// One page read straight into a tmSimple table. OK is set when the server
// answered "OK" (an empty table then means no rows); an error reply or a
// refused statement gives an empty table with OK false.
std::unique_ptr<TDbTable> QuickSELECTToTable(const QString& ATable, const QString& AFields, const QString& AWhere, int ARowLimit,
                             int ASkip = 0, const QString& AOrder = QString(), const QString& AGroupBy = QString(),
                             const QString& AHaving = QString(), bool ANoRights = false, bool AReserved = false,
                             bool ADistinct = false, bool* AOK = nullptr);
// Frees every slot table (at exit; tests).
void FreeDbTableSlots();
