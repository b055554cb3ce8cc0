#pragma once
// TDbRecord: one row of one database table as an ordered list of named text
// fields (TTADBField). Each field keeps the value the row had when it was
// read, the value given since and the value last seen in the database; the
// record writes itself back as one INSERT or UPDATE of the fields that need
// writing, after an optimistic check that nobody else changed them.
//
// An edited record writes only the fields whose value differs from the one
// it read (a null and an empty text count as the same, as do numbers that
// differ only in trailing decimal zeros and a date with a zero time of day);
// with nothing to write it sends nothing. A new record writes what its
// window marked.
//
// Values are texts in the forms the server sends and takes; the text "NULL"
// (any letter case) stands for a database null. Every statement is built field
// by field: a null value is written as the bare word NULL, any other value as
// a string literal with its apostrophes doubled, so that no value can change
// the meaning of the statement it travels in.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/table/DbRecordFwd.h"
#include "platform/core/DateTime.h"

class TTADBField {
public:
  explicit TTADBField(const QString& AFieldName) : FieldName(AFieldName) {}
  virtual ~TTADBField() = default;

  bool FValid = false;
  bool FOblig = false;
  bool FModified = false;
  QString FieldName;
  QString StartValue;
  QString NewValue;
  QString ValueInDB;

  // True for an audit field and for a field that is not written; otherwise
  // the outcome of the last comparison with the database.
  virtual bool Valid() const;
  void SetValid(bool AValue) { FValid = AValue; }
  // The audit fields read as the server's time ("NOW") and the logged-in
  // user's code; any other field as NewValue when modified, else StartValue.
  virtual QString Value() const;
  // A text different from what Value reads becomes NewValue and marks the field.
  virtual void SetValue(const QString& AValue);
  // Value with every apostrophe doubled.
  virtual QString ValueSQL() const;
  void SetValueSQL(const QString& AValue) { SetValue(AValue); }
  bool Oblig() const { return FOblig; }
  void SetOblig(bool AValue) { FOblig = AValue; }
  bool Modified() const { return FModified; }
  void SetModified(bool AValue) { FModified = AValue; }
  // Obligatory or modified: the field is written.
  virtual bool NeedUpdate() const;
  // StartValue, NewValue and ValueInDB at once; the flags stay.
  virtual void SetEachValue(const QString& AValue);
  // CREATE_USER, CREATE_TIME, CHANGE_USER or CHANGE_TIME.
  virtual bool FooterField() const;
  void CopyFrom(const TTADBField& ASource);
};

class TDbRecord {
public:
  TDbRecord(const QString& ATable, const QString& AFields, TAEWinType ASQLWriteType, bool AFooterExists,
            const QString& AObligFields);
  // The structure of ASource (table, names, write mode, audit flag, obligatory
  // fields); with ACopyFields also its field contents. Key, snapshot and
  // status are not copied.
  TDbRecord(const TDbRecord& ASource, bool ACopyFields);
  virtual ~TDbRecord();
  TDbRecord(const TDbRecord&) = delete;
  TDbRecord& operator=(const TDbRecord&) = delete;

  // ------------------------------------------------------------ properties
  TRecOpStatus LastOpStatus() const { return FLastOpStatus; }
  void SetLastOpStatus(TRecOpStatus AValue) { FLastOpStatus = AValue; }
  TAEWinType SQLWriteType() const { return FSQLWriteType; }
  void SetSQLWriteType(TAEWinType AValue) { FSQLWriteType = AValue; }
  const QString& Key() const { return FKey; }
  void SetKey(const QString& AValue) { FKey = AValue; }
  const QString& SQLTable() const { return FTable; }
  void SetSQLTable(const QString& AValue) { FTable = AValue; }
  const QString& SQLKeyFields() const { return FKey; }
  bool FooterExists() const { return FFooterExists; }
  // The SET list, the value list and the name list of the fields written.
  QString SQLNeedUpdateFields() const { return NeedUpdateSet(QString()); }
  QString SQLNeedUpdateValues() const { return NeedUpdateValues(QString()); }
  QString SQLNeedUpdateNames() const { return NeedUpdateNames(QString()); }
  QString SQLObligFields() const;
  void SetSQLObligFields(const QString& AValue);
  QString SQLFieldsNames() const;
  // Names, and quoted values, of the fields that are not null.
  QString SQLFieldsNamesNN() const;
  QString SQLFieldsValuesNN() const;

  // -------------------------------------------------------------- structure
  virtual void ResetAll();
  virtual bool AddField(const QString& AName, const QString& AValue);
  virtual void RemoveField(const QString& AName);
  virtual int Count() const { return int(FFields.size()); }
  virtual TTADBField* FieldByName(const QString& AName) const;
  virtual TTADBField* FieldByNumber(int ANumber) const;

  // ----------------------------------------------------------------- values
  // One name: the field's value, a null as empty text. A comma list: every
  // value followed by "{#}", nulls kept.
  virtual QString GetValue(const QString& AName) const;
  QString GetValueOneLine(const QString& AName) const;
  // One name, or a comma list with the values joined by "{#}".
  virtual void SetValue(const QString& AName, const QString& AValue);
  QString GetAsString(const QString& AName) const;
  int GetAsInteger(const QString& AName) const;
  double GetAsFloat(const QString& AName) const;
  TDateTime GetAsDate(const QString& AName) const;
  TDateTime GetAsDateTime(const QString& AName) const;
  bool GetAsBoolean(const QString& AName) const;
  void SetAsInteger(const QString& AName, int AValue);
  void SetAsFloat(const QString& AName, double AValue);
  void SetAsDate(const QString& AName, TDateTime AValue);
  void SetAsBoolean(const QString& AName, bool AValue);

  bool GetModified(const QString& AName) const;
  void SetNeedUpdate(const QString& AName, bool AValue);
  bool GetNeedUpdate(const QString& AName) const;
  // "#@#@" stands for the field's present value.
  void UpdateValue(const QString& AFieldName, const QString& ANewValue);
  void ResetValue(const QString& AFieldName);
  void CopyFieldsFrom(const TDbRecord* ASource);

  // ----------------------------------------------------------------- marking
  void MarkAllFields();
  void MarkFilledFields();
  void SetAllValid();
  void FillRecordFooter(TAEWinType AWriteType);

  // --------------------------------------------------------- reading, writing
  virtual bool ReadFromTable(const QString& AKey, const QString& ASort);
  virtual bool CompareWithDB(const QString& AutoIDName);
  bool ValidateData(const QString& AutoIDName);
  bool InsertUpdateRecord(const QString& AutoIDName = QString(), bool ADoValidation = true);
  bool InsertUpdateRecord_Ign(const QString& AutoIDName = QString(), bool ADoValidation = true);
  int InsertUpdateRecord_GetID(bool ANoReturning, const QString& KeyColumn, bool ADoValidation = true);
  bool UpdateRecordFields(const QString& AFields, bool ADoValidation = true);
  bool Overwrite();
  QString GetInsertUpdateSQL(const QString& AutoIDName = QString());
  virtual void UpdateValuesAfterUPDATE();

  // ------------------------------------------------------ untouched controls
  // The values a window's fill writes while the user changed nothing: AFill
  // runs on this record, what it leaves in each field is noted, and every
  // field is set back as it was. DropUntouched then takes back each field
  // whose value is still the noted one, so that a null shown as an empty
  // control, an unticked box, a combo's zero entry or a value the combo
  // does not list is not written as if the user had chosen it.
  void NoteUntouched(const std::function<void()>& AFill);
  void DropUntouched();
  // Whether an edited record would write the field (its value differs from
  // the one read); an audit field is written with any other.
  bool WritesField(const TTADBField& AField) const;
  // The stored values A and B are the same for the database.
  static bool SameStoredValue(const QString& A, const QString& B);

  // ------------------------------------------------------- snapshot and dump
  // Keeps the names and the present values of the listed fields; false (with
  // a message) when a name is no field.
  bool StoreFields(const QString& AFieldNames);
  void RestoreFields();
  bool HasStoredFields() const { return FStored != nullptr; }
  // "SQLKey=" + key, a dashed line, then "NAME = value" per field; ANSI, CR LF.
  // False (with a message) when the file cannot be written.
  bool SaveToFile(const QString& AFileName) const;

  static bool IsNullLiteral(const QString& AValue);

protected:
  // The lists of the written fields, leaving out AExcept (any letter case).
  QString NeedUpdateSet(const QString& AExcept) const;
  QString NeedUpdateNames(const QString& AExcept) const;
  QString NeedUpdateValues(const QString& AExcept) const;
  void MarkForWrite(TTADBField& AField) const;
  // An UPDATE goes out only with a key.
  bool CheckKeyForUpdate(const char* AWhere);
  // The reply to an UPDATE: OK with at least one row changed; OK with none is
  // the row deleted elsewhere (reported).
  bool UpdateReplyOK(QString& AReply);

private:
  // A record of the same structure with empty fields (the rows of a table).
  struct TShapeTag {};
  TDbRecord(TShapeTag, const TDbRecord& ASource);

  struct TStored {
    QStringList Names;
    QStringList Values;
  };
  void BuildFields(const QStringList& ANames);

  // A field made on its own is deleted; one of a record's block of fields
  // (the rows of a table, made in one allocation for all their fields) is
  // only destroyed, and the block goes with the record.
  struct TFieldDelete {
    bool InBlock = false;
    TFieldDelete() = default;
    explicit TFieldDelete(bool AInBlock) : InBlock(AInBlock) {}
    TFieldDelete(std::default_delete<TTADBField>) {}
    void operator()(TTADBField* AField) const {
      if (InBlock)
        AField->~TTADBField();
      else
        delete AField;
    }
  };
  struct TBlockFree {
    void operator()(void* ABlock) const { ::operator delete(ABlock); }
  };
  // The field a name asks for, as FieldByName finds it.
  TTADBField* FindField(const QString& AName) const;
  // The values of one row as the server sends them, in field order.
  bool AssignRowFromReply(QString& AReply, bool ADBOnly);

  std::unique_ptr<TStored> FStored;
  TRecOpStatus FLastOpStatus = rosOK;
  QString FTable;
  QString FKey;
  QString FFieldNames;
  QStringList FNameItems;  // FFieldNames split
  bool FFooterExists = false;
  TAEWinType FSQLWriteType = wtNone;
  // Before the fields: it outlives them.
  std::unique_ptr<void, TBlockFree> FFieldBlock;
  std::vector<std::unique_ptr<TTADBField, TFieldDelete>> FFields;
  // FieldByName's answers by the name asked (none found too) and the
  // fields' names it matches (DbRecord.cpp): a window reads a record of two
  // hundred fields by name many times over. Emptied whenever the fields are
  // made, added or removed.
  mutable QHash<QString, TTADBField*> FFieldsByName;
  // The rows of a table share their shape, so they share FieldByName's
  // answers as field numbers (-1: none) by the name asked: a table's walk
  // asks each row for the same names; so do the records made of one list of
  // field names (DbRecord.cpp keeps the answers of each list). Left (and
  // this record's own answers used) as soon as this record's fields are
  // added or removed.
  mutable std::shared_ptr<QHash<QString, int>> FShapeNames;
  // NoteUntouched's values by field; emptied with the fields.
  QHash<const TTADBField*, QString> FUntouched;

  friend class TDbTable;
};

// The write-mode message of every write of a record without a write mode.
QString WriteModeMessage();

// Shows the data-rights refusal of a write to ATable (AKind 0 editing, 2
// adding); the rights layer installs it at start. Until then the refusal is
// shown as a plain error.
inline std::function<void(int AKind, const QString& ATable)> DBAccessErrorHook;
