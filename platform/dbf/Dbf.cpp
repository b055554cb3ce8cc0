/*
 * Builds the bytes of empty dBase III tables and reads, searches and writes the records of
 * existing ones. Open checks the header and derives each field's offset; the record reads rely on
 * those offsets and go to the file each time. Writing runs through one pending record: Append or
 * Edit fills the buffer, SetField changes bytes in it, and Post writes it out. A non-empty buffer
 * is what marks a record as pending, so Append, Edit and Close post it first. Locate keeps one key
 * index in memory, which Post updates and the next Open discards.
 */
#include "platform/dbf/Dbf.h"

#include "platform/core/CodePages.h"

#include <QtEndian>
#include <cmath>

namespace {

constexpr unsigned char kVersion = 0x03, kTerminator = 0x0D, kEndOfFile = 0x1A;
constexpr int kHeader = 32, kDescriptor = 32, kNameLength = 10;

// Reading and SetField both choose the page here, so text goes back in the page it was read from.
TCodePage CodePageOf(unsigned char ALanguage) {
  return ALanguage == 0x64 ? TCodePage::Cp852 : TCodePage::Windows1250;
}

// A field's name as dBase tools read it: up to its NUL, without the blanks
// and control bytes that some writers pad it with.
QString StoredName(const QByteArray& ARaw) {
  // The uchar casts matter where char is signed: a letter above 0x7F would be negative and be
  // stripped as a blank. A name of blanks alone comes out empty, which Open rejects.
  int from = 0, to = int(ARaw.size());
  while (from < to && uchar(ARaw[from]) <= ' ') ++from;
  while (to > from && uchar(ARaw[to - 1]) <= ' ') --to;
  return QString::fromLatin1(ARaw.constData() + from, to - from);
}

bool KnownType(char AType) { return AType == 'C' || AType == 'N' || AType == 'F' || AType == 'D' || AType == 'L'; }

// The length a field of this type may have.
bool LengthFits(const TDbfField& AField) {
  // Checked only when a table is built; Open accepts other lengths. Decimals need room for the
  // point and one digit before it: length 3 takes 1 decimal ("9.9") but not 2, as 2 > 3 - 2.
  switch (AField.Type) {
    case 'D': return AField.Length == 8 && AField.Decimals == 0;
    case 'L': return AField.Length == 1 && AField.Decimals == 0;
    case 'C': return AField.Length >= 1 && AField.Length <= 254 && AField.Decimals == 0;
    default:  // N, F
      return AField.Length >= 1 && AField.Length <= 20 && AField.Decimals >= 0 &&
             (AField.Decimals == 0 || AField.Decimals <= AField.Length - 2);
  }
}

void WriteHeader(QByteArray& AOut, QDate ADate, quint32 ACount, int AHeaderLength, int ARecordLength,
                 unsigned char ALanguage) {
  AOut[0] = char(kVersion);
  // The year is one byte counted from 1900, so 2001 is stored as 101.
  AOut[1] = char(ADate.year() - 1900);
  AOut[2] = char(ADate.month());
  AOut[3] = char(ADate.day());
  qToLittleEndian<quint32>(ACount, AOut.data() + 4);
  qToLittleEndian<quint16>(quint16(AHeaderLength), AOut.data() + 8);
  qToLittleEndian<quint16>(quint16(ARecordLength), AOut.data() + 10);
  AOut[29] = char(ALanguage);
}

}  // namespace

int DbfRecordLength(const QList<TDbfField>& AFields) {
  int length = 1;
  for (const TDbfField& f : AFields) length += f.Length;
  return length;
}

QByteArray BuildEmptyDbf(const TDbfLayout& ALayout) {
  if (ALayout.Fields.isEmpty()) throw EDbfError(QStringLiteral("Tabela DBF bez pól"));
  for (const TDbfField& f : ALayout.Fields) {
    if (f.Name.isEmpty() || f.Name.size() > kNameLength || !KnownType(f.Type) || !LengthFits(f))
      throw EDbfError(QStringLiteral("Nieprawidłowe pole DBF: %1 %2%3.%4")
                          .arg(f.Name, QString(QChar(f.Type))).arg(f.Length).arg(f.Decimals));
  }
  // Two fields with the pad byte give 32 + 2 * 32 + 1 + 1 = 98.
  const int headerLength = kHeader + kDescriptor * int(ALayout.Fields.size()) + 1 + (ALayout.PadAfterTerminator ? 1 : 0);
  const int recordLength = DbfRecordLength(ALayout.Fields);
  // The header stores both lengths in 16 bits, so a larger value would be cut silently.
  if (recordLength > 0xFFFF || headerLength > 0xFFFF) throw EDbfError(QStringLiteral("Tabela DBF zbyt duża"));
  // The zero fill supplies whatever is not written below: the NULs after each name, the reserved
  // bytes and the optional pad after the terminator.
  QByteArray out(headerLength, '\0');
  WriteHeader(out, ALayout.Updated, 0, headerLength, recordLength, ALayout.Language);
  int at = kHeader;
  for (const TDbfField& f : ALayout.Fields) {
    const QByteArray name = f.Name.toLatin1();
    memcpy(out.data() + at, name.constData(), size_t(name.size()));
    out[at + 11] = f.Type;
    out[at + 16] = char(f.Length);
    out[at + 17] = char(f.Decimals);
    at += kDescriptor;
  }
  out[at] = char(kTerminator);
  if (ALayout.EndOfFile) out.append(char(kEndOfFile));
  return out;
}

// ------------------------------------------------------------ TDbf

TDbf::~TDbf() {
  // Close may throw when the pending record cannot be written, and an exception must not leave a
  // destructor. That record is then lost without a message, and the QFile member closes itself.
  try {
    Close();
  } catch (const EDbfError&) {
  }
}

void TDbf::SetTableName(const QString& AFileName) {
  if (Active()) throw EDbfError(QStringLiteral("Nie można zmienić nazwy otwartej tabeli DBF"));
  FTableName = AFileName;
}

void TDbf::Open() {
  if (Active()) return;
  FFile.setFileName(FTableName);
  if (!FFile.open(FReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
    throw EDbfError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(FTableName, FFile.errorString()));
  // Undoes the partial open, so that Active() is false again and no half-read field list stays
  // behind. It returns the exception instead of throwing it, which keeps the throw visible at each
  // check.
  auto broken = [this](const QString& AWhy) {
    FFile.close();
    FFields.clear();
    FOffsets.clear();
    return EDbfError(QStringLiteral("Plik %1 nie jest tabelą dBase III (%2)").arg(FTableName, AWhy));
  };
  const QByteArray head = FFile.read(kHeader);
  if (head.size() < kHeader) throw broken(QStringLiteral("za krótki nagłówek"));
  // Only the low three bits count: 0x83 & 0x07 is 3, so such a file passes here, but a field type
  // outside C, N, F, D and L still stops it below.
  if ((uchar(head[0]) & 0x07) != kVersion) throw broken(QStringLiteral("wersja %1").arg(uchar(head[0])));
  const quint32 count = qFromLittleEndian<quint32>(head.constData() + 4);
  FHeaderLength = qFromLittleEndian<quint16>(head.constData() + 8);
  FRecordLength = qFromLittleEndian<quint16>(head.constData() + 10);
  FLanguage = uchar(head[29]);
  if (FHeaderLength < kHeader + kDescriptor + 1) throw broken(QStringLiteral("długość nagłówka"));
  const QByteArray rest = FFile.read(FHeaderLength - kHeader);
  if (rest.size() != FHeaderLength - kHeader) throw broken(QStringLiteral("za krótki nagłówek"));
  FFields.clear();
  FOffsets.clear();
  // Offsets start at 1 because byte 0 of a record is the deletion flag.
  int offset = 1, at = 0;
  for (; at + kDescriptor <= rest.size() && uchar(rest[at]) != kTerminator; at += kDescriptor) {
    TDbfField f;
    const char* d = rest.constData() + at;
    // The name slot has 11 bytes; the bound keeps a name without a NUL from running on into the
    // type byte.
    f.Name = StoredName(QByteArray(d, int(qstrnlen(d, 11))));
    f.Type = d[11];
    f.Length = uchar(d[16]);
    f.Decimals = uchar(d[17]);
    if (f.Name.isEmpty() || !KnownType(f.Type) || f.Length == 0)
      throw broken(QStringLiteral("pole %1").arg(FFields.size() + 1));
    FFields.append(f);
    FOffsets.append(offset);
    offset += f.Length;
  }
  if (at >= rest.size() || uchar(rest[at]) != kTerminator) throw broken(QStringLiteral("brak końca opisu pól"));
  if (FFields.isEmpty()) throw broken(QStringLiteral("brak pól"));
  // With the sum equal to the record length, every field lies inside the record, which the later
  // reads by offset and SetField's memcpy depend on.
  if (offset != FRecordLength) throw broken(QStringLiteral("długość rekordu"));
  // The division drops a trailing end-of-file byte: header 65, records of 11 and a file of 88
  // bytes give 23 / 11 = 2. A header claiming more records than that is refused.
  const qint64 room = (FFile.size() - FHeaderLength) / FRecordLength;
  if (count > quint64(room)) throw broken(QStringLiteral("liczba rekordów %1").arg(count));
  FRecordCount = int(count);
  // Close leaves the index in place. Without this reset, Locate with the same field list would
  // answer with record numbers of the previously opened file.
  FBuffer.clear();
  FEditing = -1;
  FIndexSpec.clear();
  FIndexFields.clear();
  FIndex.clear();
}

void TDbf::Close() {
  if (!Active()) return;
  // Must come before the file is closed. If Post throws, the file stays open but the buffer is
  // already empty, so a second Close just closes.
  if (!FBuffer.isEmpty()) Post();
  FFile.close();
}

int TDbf::FieldIndex(const QString& AName) const {
  for (int i = 0; i < FFields.size(); ++i)
    if (FFields[i].Name.compare(AName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const TDbfField& TDbf::FieldOrRaise(const QString& AName, int& AOffset) const {
  const int i = FieldIndex(AName);
  if (i < 0) throw EDbfError(QStringLiteral("Tabela %1 nie ma pola %2").arg(FTableName, AName));
  // The offset counts from the start of the record, flag included. The returned reference points
  // into FFields and lasts only until the next Open refills the list.
  AOffset = FOffsets[i];
  return FFields[i];
}

QByteArray TDbf::ReadRecord(int ARecord) const {
  if (!Active() || ARecord < 0 || ARecord >= FRecordCount)
    throw EDbfError(QStringLiteral("Brak rekordu %1 w tabeli %2").arg(ARecord + 1).arg(FTableName));
  FFile.seek(qint64(FHeaderLength) + qint64(ARecord) * FRecordLength);
  const QByteArray rec = FFile.read(FRecordLength);
  if (rec.size() != FRecordLength) throw EDbfError(QStringLiteral("Błąd odczytu tabeli %1").arg(FTableName));
  return rec;
}

QString TDbf::FieldText(int ARecord, const QString& AField) const {
  int offset = 0;
  const TDbfField& f = FieldOrRaise(AField, offset);
  // Read from the file, so changes made by SetField are not seen here before Post.
  const QByteArray rec = ReadRecord(ARecord);
  return DecodeCodePage(rec.mid(offset, f.Length), CodePageOf(FLanguage)).trimmed();
}

bool TDbf::Deleted(int ARecord) const { return ReadRecord(ARecord).at(0) == '*'; }

qint64 TDbf::FieldAsInteger(int ARecord, const QString& AField, bool* AOk) const {
  bool ok = false;
  const double v = FieldAsFloat(ARecord, AField, &ok);
  // The bounds sit just inside the qint64 range, since converting a double beyond it is undefined.
  // The fraction is cut towards zero: "-2.7" gives -2.
  if (AOk) *AOk = ok && v >= -9.2e18 && v <= 9.2e18;
  return ok && v >= -9.2e18 && v <= 9.2e18 ? qint64(std::trunc(v)) : 0;
}

double TDbf::FieldAsFloat(int ARecord, const QString& AField, bool* AOk) const {
  bool ok = false;
  double v = FieldText(ARecord, AField).replace(u',', u'.').toDouble(&ok);
  if (!ok || !std::isfinite(v)) v = 0, ok = false;
  if (AOk) *AOk = ok;
  return v;
}

bool TDbf::FieldAsBoolean(int ARecord, const QString& AField) const {
  const QString t = FieldText(ARecord, AField);
  return t.size() == 1 && QStringLiteral("TtYy").contains(t[0]);
}

QDate TDbf::FieldAsDate(int ARecord, const QString& AField) const {
  return QDate::fromString(FieldText(ARecord, AField), QStringLiteral("yyyyMMdd"));
}

QList<int> TDbf::LiveRecords() const {
  QList<int> out;
  for (int i = 0; i < FRecordCount; ++i)
    if (!Deleted(i)) out.append(i);
  return out;
}

QString TDbf::FieldTextOf(const QByteArray& ARecord, int AIndex) const {
  return DecodeCodePage(ARecord.mid(FOffsets[AIndex], FFields[AIndex].Length), CodePageOf(FLanguage)).trimmed();
}

QString TDbf::KeyOf(const QByteArray& ARecord) const {
  QStringList parts;
  for (int i : FIndexFields) parts << FieldTextOf(ARecord, i);
  // The separator keeps the values apart: "AB" with "C" and "A" with "BC" would otherwise make the
  // same key.
  return parts.join(QChar(0x1F));
}

int TDbf::Locate(const QString& AFields, const QStringList& AValues) {
  if (!Active()) throw EDbfError(QStringLiteral("Tabela %1 nie jest otwarta").arg(FTableName));
  // The list is compared as raw text, so "A;B" and "a;b" count as different. Only one index is
  // held, and alternating between two lists scans the whole file on each call.
  if (FIndexSpec != AFields || FIndexFields.isEmpty()) {
    QList<int> fields;
    // The names are a ';' list, unless the whole text names one field (a
    // stored name may hold a ';' itself).
    const QStringList names = FieldIndex(AFields.trimmed()) >= 0 ? QStringList{AFields} : AFields.split(u';');
    // The names are resolved into a local list first, so an unknown one throws while the previous
    // index is still intact.
    for (const QString& name : names) {
      const int i = FieldIndex(name.trimmed());
      if (i < 0) throw EDbfError(QStringLiteral("Tabela %1 nie ma pola %2").arg(FTableName, name.trimmed()));
      fields.append(i);
    }
    FIndexFields = fields;
    FIndexSpec = AFields;
    FIndex.clear();
    // One pass over the file; the first live record of a key wins.
    FFile.seek(FHeaderLength);
    // Each read moves the file on by one record, so deleted records are read as well to keep r in
    // step with the position.
    for (int r = 0; r < FRecordCount; ++r) {
      const QByteArray rec = FFile.read(FRecordLength);
      if (rec.size() != FRecordLength) throw EDbfError(QStringLiteral("Błąd odczytu tabeli %1").arg(FTableName));
      if (rec.at(0) != '*') {
        const QString key = KeyOf(rec);
        if (!FIndex.contains(key)) FIndex.insert(key, r);
      }
    }
  }
  if (AValues.size() != FIndexFields.size()) return -1;
  QStringList values;
  for (const QString& v : AValues) values << v.trimmed();
  // Keys are text, not numbers: a field with 2 decimals holding 5 is found by "5.00", not by "5".
  return FIndex.value(values.join(QChar(0x1F)), -1);
}

void TDbf::Append() {
  if (!Active() || FReadOnly) throw EDbfError(QStringLiteral("Tabela %1 nie jest otwarta do zapisu").arg(FTableName));
  if (!FBuffer.isEmpty()) Post();
  // The blanks also set the deletion flag to "not deleted".
  FBuffer = QByteArray(FRecordLength, ' ');
  FEditing = -1;
}

void TDbf::Edit(int ARecord) {
  if (!Active() || FReadOnly) throw EDbfError(QStringLiteral("Tabela %1 nie jest otwarta do zapisu").arg(FTableName));
  // Posting comes before the read, so editing the same record again starts from the changes just
  // written.
  if (!FBuffer.isEmpty()) Post();
  FBuffer = ReadRecord(ARecord);
  FEditing = ARecord;
}

void TDbf::SetField(const QString& AName, const QVariant& AValue) {
  if (FBuffer.isEmpty()) throw EDbfError(QStringLiteral("Tabela %1 nie edytuje rekordu").arg(FTableName));
  int offset = 0;
  const TDbfField& f = FieldOrRaise(AName, offset);
  // The value is built here and copied into the record only at the end, so a value that raises an
  // error leaves the field as it was.
  QByteArray bytes;
  if (!AValue.isNull()) {
    switch (f.Type) {
      case 'C': bytes = EncodeCodePage(AValue.toString(), CodePageOf(FLanguage)).left(f.Length); break;
      case 'L': bytes = AValue.toBool() ? "T" : "F"; break;
      case 'D': {
        const QDate date = AValue.typeId() == QMetaType::QDate
                               ? AValue.toDate()
                               : QDate::fromString(AValue.toString().trimmed(), Qt::ISODate);
        // Four year digits at most keep the stored text at eight characters.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
          throw EDbfError(QStringLiteral("Pole %1: nieprawidłowa data \"%2\"").arg(f.Name, AValue.toString()));
        bytes = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        break;
      }
      default: {  // N, F
        bool ok = false;
        const double v = AValue.typeId() == QMetaType::QString ? AValue.toString().trimmed().toDouble(&ok)
                                                                : AValue.toDouble(&ok);
        if (!ok || !std::isfinite(v))
          throw EDbfError(QStringLiteral("Pole %1: nieprawidłowa liczba \"%2\"").arg(f.Name, AValue.toString()));
        bytes = QByteArray::number(v, 'f', f.Decimals);
        // A number is refused rather than cut, as lost digits would change it: 12345.6 with length
        // 6 and 2 decimals becomes "12345.60", 8 characters.
        if (bytes.size() > f.Length)
          throw EDbfError(QStringLiteral("Pole %1: liczba %2 nie mieści się w %3 znakach")
                              .arg(f.Name, QString::fromLatin1(bytes)).arg(f.Length));
        bytes = QByteArray(f.Length - bytes.size(), ' ') + bytes;
      }
    }
  }
  // Pads short text and turns a null into blanks, so no part of the old value remains.
  bytes = bytes.leftJustified(f.Length, ' ');
  memcpy(FBuffer.data() + offset, bytes.constData(), size_t(f.Length));
}

void TDbf::Post() {
  if (FBuffer.isEmpty()) return;
  const QByteArray rec = FBuffer;
  const int editing = FEditing;
  // Emptied before anything is written, so a failed write is not tried again by the next Append,
  // Edit or Close.
  FBuffer.clear();
  FEditing = -1;
  if (editing >= 0) {
    // The old key must be read before the write below replaces the record in the file.
    const QString oldKey = FIndexFields.isEmpty() ? QString() : KeyOf(ReadRecord(editing));
    if (!FFile.seek(qint64(FHeaderLength) + qint64(editing) * FRecordLength) || FFile.write(rec) != rec.size() ||
        !FFile.flush())
      throw EDbfError(QStringLiteral("Błąd zapisu tabeli %1: %2").arg(FTableName, FFile.errorString()));
    if (!FIndexFields.isEmpty()) {
      // Another record with the same key may own the entry, which then has to stay.
      if (FIndex.value(oldKey, -1) == editing) FIndex.remove(oldKey);
      if (rec.at(0) != '*' && !FIndex.contains(KeyOf(rec))) FIndex.insert(KeyOf(rec), editing);
    }
    return;
  }
  // The place comes from the record count, not the file size, so the new record overwrites the old
  // end-of-file byte.
  const qint64 at = qint64(FHeaderLength) + qint64(FRecordCount) * FRecordLength;
  // The date of the last update and the record count (bytes 1 to 7).
  QByteArray head(7, '\0');
  const QDate today = QDate::currentDate();
  head[0] = char(today.year() - 1900);
  head[1] = char(today.month());
  head[2] = char(today.day());
  qToLittleEndian<quint32>(quint32(FRecordCount + 1), head.data() + 3);
  // The record and a new end-of-file byte go first and the header last, so a failure before the
  // header is written leaves the old count in place. Seeking to 1 spares the version byte.
  if (!FFile.seek(at) || FFile.write(rec) != rec.size() || FFile.write("\x1A", 1) != 1 || !FFile.seek(1) ||
      FFile.write(head) != head.size() || !FFile.flush())
    throw EDbfError(QStringLiteral("Błąd zapisu tabeli %1: %2").arg(FTableName, FFile.errorString()));
  // The old count is the new record's 0-based number, so the increment has to follow.
  if (!FIndexFields.isEmpty() && !FIndex.contains(KeyOf(rec))) FIndex.insert(KeyOf(rec), FRecordCount);
  ++FRecordCount;
}
