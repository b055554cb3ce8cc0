#pragma once
// Ini files as the runtime reads and writes them: "[Section]" headers and
// "Key=Value" lines, section and key names compared ignoring letter case.
// Every call reads the file afresh and every write goes to disk at once, so
// several objects (or programs) over one file see each other's changes.
//
// Reading: names and values are trimmed, and a value enclosed in a pair of
// double or single quotes loses them; lines starting with ";" are comments;
// of repeated sections or keys the first counts. A missing file reads as
// empty. The file is in the ANSI code page (Windows-1250); a file with a
// UTF-8 byte order mark is read, and written back, as UTF-8.
//
// Writing: a new key goes after the last line of its section, a new section
// at the end of the file; an existing key keeps its place and spelling. A
// value that would not read back as written (blanks at either end, or
// enclosing quotes) is written enclosed in double quotes. Names and values
// with line breaks, and names that would break the line structure, are
// refused with EIniFileException, as is a file that cannot be written.

#include "platform/core/Classes.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"

#include <QString>

TARVO_DECLARE_EXCEPTION(EIniFileException, Exception);

class TIniFile : public TObject {
public:
  explicit TIniFile(const QString& AFileName);

  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault) const;
  void WriteString(const QString& ASection, const QString& AIdent, const QString& AValue);

  // Decimal, or hexadecimal after "$" or "0x"; ADefault when it does not read.
  qint32 ReadInteger(const QString& ASection, const QString& AIdent, qint32 ADefault) const;
  void WriteInteger(const QString& ASection, const QString& AIdent, qint32 AValue);

  // An integer: 0 is false, any other true; ADefault when it is no integer.
  bool ReadBool(const QString& ASection, const QString& AIdent, bool ADefault) const;
  // Writes "1" or "0".
  void WriteBool(const QString& ASection, const QString& AIdent, bool AValue);

  // The process-wide format settings (decimal comma); ADefault when the
  // value is empty or does not read.
  double ReadFloat(const QString& ASection, const QString& AIdent, double ADefault) const;
  void WriteFloat(const QString& ASection, const QString& AIdent, double AValue);

  // The short date format and the long time format of the process-wide
  // settings; ADefault when the value is empty or does not read.
  TDateTime ReadDate(const QString& ASection, const QString& AIdent, TDateTime ADefault) const;
  void WriteDate(const QString& ASection, const QString& AIdent, TDateTime AValue);
  TDateTime ReadDateTime(const QString& ASection, const QString& AIdent, TDateTime ADefault) const;
  void WriteDateTime(const QString& ASection, const QString& AIdent, TDateTime AValue);
  TDateTime ReadTime(const QString& ASection, const QString& AIdent, TDateTime ADefault) const;
  void WriteTime(const QString& ASection, const QString& AIdent, TDateTime AValue);

  // The key names of the section, in file order (AStrings is cleared first).
  void ReadSection(const QString& ASection, TStrings& AStrings) const;
  // The section names, in file order.
  void ReadSections(TStrings& AStrings) const;
  // "Key=Value" of every key of the section, values as ReadString gives them.
  void ReadSectionValues(const QString& ASection, TStrings& AStrings) const;

  // Removes the section with all its lines (every copy of it).
  void EraseSection(const QString& ASection);
  void DeleteKey(const QString& ASection, const QString& AIdent);

  // Whether the section holds the key.
  bool ValueExists(const QString& ASection, const QString& AIdent) const;
  // Whether the section holds at least one key.
  bool SectionExists(const QString& ASection) const;

  // Writes go to disk at once; nothing to flush.
  void UpdateFile() {}

private:
  QString FFileName;
};
