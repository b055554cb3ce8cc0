#pragma once
// A small dBase III table codec: an empty table built from a field layout
// (the exports carry their layouts as such tables), and TDbf, which opens a
// table file, reads its fields and records and appends records to it.
//
// Character fields are held in the code page that the header's language byte
// names (0x64 code page 852, 0xC8 Windows-1250, otherwise Windows-1250, the
// workstations' code page). Errors raise EDbfError with a readable message.

#include "platform/core/SysUtils.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

TARVO_DECLARE_EXCEPTION(EDbfError, Exception);

// One field: a name of up to 10 characters, the type (C character, N numeric,
// F float, D date, L logical), the length and the decimals.
struct TDbfField {
  QString Name;
  char Type = 'C';
  int Length = 0;
  int Decimals = 0;
  bool operator==(const TDbfField&) const = default;
};

// The layout of an empty table as a file holds it.
struct TDbfLayout {
  QList<TDbfField> Fields;
  unsigned char Language = 0;  // header byte 29
  bool PadAfterTerminator = false;  // one 0x00 after the 0x0D, counted in the header length
  bool EndOfFile = true;            // the 0x1A end-of-file byte after the header
  QDate Updated = QDate(2001, 1, 1);
};

// 1 for the deletion flag plus the field lengths.
int DbfRecordLength(const QList<TDbfField>& AFields);
// The bytes of an empty table; EDbfError for a layout dBase cannot hold
// (no field, a name longer than 10 characters, a length out of range, an
// unknown type).
QByteArray BuildEmptyDbf(const TDbfLayout& ALayout);

class TDbf {
public:
  TDbf() = default;
  ~TDbf();
  TDbf(const TDbf&) = delete;
  TDbf& operator=(const TDbf&) = delete;

  QString TableName() const { return FTableName; }
  // EDbfError while the table is open.
  void SetTableName(const QString& AFileName);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AReadOnly) { FReadOnly = AReadOnly; }

  // Reads the header and the fields; EDbfError for a missing or broken file.
  void Open();
  // Writes a pending record, then closes the file.
  void Close();
  bool Active() const { return FFile.isOpen(); }

  int FieldCount() const { return int(FFields.size()); }
  const QList<TDbfField>& Fields() const { return FFields; }
  int FieldIndex(const QString& AName) const;  // -1 when there is none
  unsigned char Language() const { return FLanguage; }
  int RecordLength() const { return FRecordLength; }
  int HeaderLength() const { return FHeaderLength; }
  int RecordCount() const { return FRecordCount; }

  // The trimmed text of a field of record ARecord (0-based); a deleted
  // record reads as it stands.
  QString FieldText(int ARecord, const QString& AField) const;
  bool Deleted(int ARecord) const;
  // Typed reads of a field: a blank or malformed number is 0 (AOk false),
  // a logical field is true for "T", "t", "Y" or "y", a date outside the
  // calendar is a null date.
  qint64 FieldAsInteger(int ARecord, const QString& AField, bool* AOk = nullptr) const;
  double FieldAsFloat(int ARecord, const QString& AField, bool* AOk = nullptr) const;
  bool FieldAsBoolean(int ARecord, const QString& AField) const;
  QDate FieldAsDate(int ARecord, const QString& AField) const;
  // The records not marked deleted, in file order.
  QList<int> LiveRecords() const;
  // The first live record whose fields (names joined by ";") hold the
  // values (compared trimmed, letter case kept), or -1. The key index of
  // one field list is built on the first call and kept up to date by Post.
  int Locate(const QString& AFields, const QStringList& AValues);

  // A new blank record; SetField fills it, Post appends it to the file.
  void Append();
  // Record ARecord (0-based) as it stands; SetField changes it, Post writes
  // it back in its place.
  void Edit(int ARecord);
  // Text for C (cut to the length), a number or numeric text for N and F
  // (EDbfError when it does not fit), a QDate or "yyyy-mm-dd" text for D, a
  // bool for L; a null value leaves the field blank.
  void SetField(const QString& AName, const QVariant& AValue);
  void Post();
  // Drops the record being appended (one that could not be filled).
  void Cancel() {
    FBuffer.clear();
    FEditing = -1;
  }

private:
  const TDbfField& FieldOrRaise(const QString& AName, int& AOffset) const;
  QByteArray ReadRecord(int ARecord) const;
  QString KeyOf(const QByteArray& ARecord) const;
  QString FieldTextOf(const QByteArray& ARecord, int AIndex) const;

  QString FTableName;
  bool FReadOnly = true;
  mutable QFile FFile;
  QList<TDbfField> FFields;
  QList<int> FOffsets;
  unsigned char FLanguage = 0;
  int FHeaderLength = 0;
  int FRecordLength = 0;
  int FRecordCount = 0;
  QByteArray FBuffer;  // the record being appended or edited, empty when none
  int FEditing = -1;   // the record being edited, -1 when appending
  QList<int> FIndexFields;     // the fields of the key index
  QString FIndexSpec;          // their names as Locate got them
  QHash<QString, int> FIndex;  // joined values -> first live record
};
