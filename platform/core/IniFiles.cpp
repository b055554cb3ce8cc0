/*
 * Reads and edits an ini file as a list of text lines, each classified as a section header, a key
 * or something else. The reading and writing methods load the file anew into a TIniText, so
 * nothing but the file name is kept between calls. Typed reads and writes pass through ReadString
 * and WriteString as text. A change alters single lines and then saves the whole list, which
 * leaves comments, blank lines and unknown lines in place.
 */
#include "platform/core/IniFiles.h"

#include <QFileInfo>

#include <vector>

namespace {

// Other covers blank lines, lines starting with a semicolon and lines without an equals sign;
// lookups pass over them, but they stay in the text.
enum class TLineKind { Other, Section, Key };

struct TIniLine {
  TLineKind Kind = TLineKind::Other;
  QString Name;   // the section or key name, trimmed
  QString Value;  // the key's value as read (trimmed, quotes removed)
};

// Takes off one matching pair of quotes only: "a" gives a, while a lone quote character or a value
// with two different quotes stays as it is. StoredValue relies on this to decide when to add a
// pair.
QString Unquoted(const QString& AValue) {
  if (AValue.size() >= 2 && (AValue.front() == u'"' || AValue.front() == u'\'') && AValue.back() == AValue.front())
    return AValue.mid(1, AValue.size() - 2);
  return AValue;
}

TIniLine ParseLine(const QString& ALine) {
  TIniLine line;
  const QString t = Trim(ALine);
  if (t.isEmpty() || t.startsWith(u';')) return line;
  if (t.startsWith(u'[')) {
    qsizetype close = t.indexOf(u']');
    // A header without its closing bracket runs to the end of the line: for "[Main" close becomes
    // 5 and mid(1, 4) gives Main. Text after a closing bracket is ignored.
    if (close < 0) close = t.size();
    line.Kind = TLineKind::Section;
    line.Name = Trim(t.mid(1, close - 1));
    return line;
  }
  // The first equals sign divides the line, so "a=b=c" is the key a with the value b=c.
  const qsizetype eq = t.indexOf(u'=');
  if (eq < 0) return line;
  line.Kind = TLineKind::Key;
  line.Name = Trim(t.left(eq));
  line.Value = Unquoted(Trim(t.mid(eq + 1)));
  return line;
}

// The file's lines and what each of them is.
class TIniText {
public:
  explicit TIniText(const QString& AFileName) : FFileName(AFileName) {
    // A file that does not exist yet counts as empty: reads give their defaults, and the first
    // write can create it.
    if (QFileInfo(AFileName).isFile()) FLines.LoadFromFile(AFileName);
    // FParsed holds one entry per line of FLines at the same index; the editing methods below must
    // change both together.
    for (int i = 0; i < FLines.Count(); ++i) FParsed.push_back(ParseLine(FLines[i]));
  }

  int Count() const { return FLines.Count(); }
  const TIniLine& Line(int AIndex) const { return FParsed[size_t(AIndex)]; }
  QString Raw(int AIndex) const { return FLines[AIndex]; }

  // The header line of the first section with the name, -1 when none.
  int FindSection(const QString& ASection) const {
    const QString name = Trim(ASection);
    for (int i = 0; i < Count(); ++i)
      if (Line(i).Kind == TLineKind::Section && AnsiSameText(Line(i).Name, name)) return i;
    return -1;
  }

  // The line after the last line of the section that starts at AHeader.
  int SectionEnd(int AHeader) const {
    int i = AHeader + 1;
    while (i < Count() && Line(i).Kind != TLineKind::Section) ++i;
    return i;
  }

  // Searches only the first section of that name and gives its first matching key, or -1. Keys in
  // a later section of the same name are not found.
  int FindKey(const QString& ASection, const QString& AIdent) const {
    const int header = FindSection(ASection);
    if (header < 0) return -1;
    const QString ident = Trim(AIdent);
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
      if (Line(i).Kind == TLineKind::Key && AnsiSameText(Line(i).Name, ident)) return i;
    return -1;
  }

  // The keys of the section in file order, the first of repeated keys only.
  std::vector<int> Keys(const QString& ASection) const {
    std::vector<int> keys;
    const int header = FindSection(ASection);
    if (header < 0) return keys;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
      if (Line(i).Kind != TLineKind::Key) continue;
      bool seen = false;
      // A repeated key is skipped because FindKey would give the first one too, so listings and
      // single reads agree.
      for (int k : keys) seen = seen || AnsiSameText(Line(k).Name, Line(i).Name);
      if (!seen) keys.push_back(i);
    }
    return keys;
  }

  void SetLine(int AIndex, const QString& AText) {
    FLines.SetStrings(AIndex, AText);
    FParsed[size_t(AIndex)] = ParseLine(AText);
  }

  void InsertLine(int AIndex, const QString& AText) {
    FLines.Insert(AIndex, AText);
    FParsed.insert(FParsed.begin() + AIndex, ParseLine(AText));
  }

  void DeleteLine(int AIndex) {
    FLines.Delete(AIndex);
    FParsed.erase(FParsed.begin() + AIndex);
  }

  void Save() const {
    // Callers get a failed save as the ini exception with the file name in it, not as the stream's
    // own error.
    try {
      FLines.SaveToFile(FFileName);
    } catch (const EStreamError& e) {
      throw EIniFileException(QStringLiteral("Unable to write to %1: %2").arg(FFileName, e.Message()));
    }
  }

private:
  QString FFileName;
  TStringList FLines;
  std::vector<TIniLine> FParsed;
};

bool HasLineBreak(const QString& S) { return S.contains(u'\r') || S.contains(u'\n'); }

// Refuses names that ParseLine would not read back: a "]" would end a section name early, an "="
// would end a key early, and a key starting with ";" or "[" would turn into a comment or a header.
void CheckName(const QString& AWhat, const QString& AName, const QString& AForbidden) {
  const QString t = Trim(AName);
  bool bad = t.isEmpty() || HasLineBreak(AName) || t.startsWith(u';') || t.startsWith(u'[');
  for (QChar c : AForbidden) bad = bad || AName.contains(c);
  if (bad) throw EIniFileException(QStringLiteral("Invalid ini %1 name \"%2\"").arg(AWhat, AName));
}

// The value as written so that reading gives it back unchanged.
QString StoredValue(const QString& AValue) {
  // A line break would split the value into two lines at the next load.
  if (HasLineBreak(AValue))
    throw EIniFileException(QStringLiteral("An ini value cannot hold a line break"));
  // ParseLine trims the value, so blanks at either end survive only inside quotes.
  const bool blanks = !AValue.isEmpty() && (AValue.front().unicode() <= u' ' || AValue.back().unicode() <= u' ');
  // A value that already has quotes around it gets a second pair, since reading removes one: 'a'
  // is stored as "'a'" and comes back as 'a'.
  if (blanks || Unquoted(AValue) != AValue) return u'"' + AValue + u'"';
  return AValue;
}

}  // namespace

TIniFile::TIniFile(const QString& AFileName) : FFileName(AFileName) {}

QString TIniFile::ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault) const {
  const TIniText text(FFileName);
  const int i = text.FindKey(ASection, AIdent);
  // The default stands for a missing key only; a key with nothing after the equals sign gives an
  // empty string.
  return i < 0 ? ADefault : text.Line(i).Value;
}

void TIniFile::WriteString(const QString& ASection, const QString& AIdent, const QString& AValue) {
  // Names and value are checked before the file is loaded, so a refused argument leaves it
  // untouched.
  CheckName(QStringLiteral("section"), ASection, QStringLiteral("]"));
  CheckName(QStringLiteral("key"), AIdent, QStringLiteral("="));
  const QString value = StoredValue(AValue);
  TIniText text(FFileName);
  const int key = text.FindKey(ASection, AIdent);
  if (key >= 0) {
    // Keeps the key's spelling from the file, not the caller's.
    text.SetLine(key, text.Line(key).Name + u'=' + value);
  } else {
    const QString line = Trim(AIdent) + u'=' + value;
    const int header = text.FindSection(ASection);
    if (header < 0) {
      text.InsertLine(text.Count(), u'[' + Trim(ASection) + u']');
      text.InsertLine(text.Count(), line);
    } else {
      // After the section's last line that is not blank.
      int at = text.SectionEnd(header);
      while (at > header + 1 && Trim(text.Raw(at - 1)).isEmpty()) --at;
      // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the new key
      // goes in at 2, so the blank line still separates the sections.
      text.InsertLine(at, line);
    }
  }
  text.Save();
}

qint32 TIniFile::ReadInteger(const QString& ASection, const QString& AIdent, qint32 ADefault) const {
  // A missing key reads as empty text, which is no number, so it gives ADefault just as unreadable
  // text does.
  return StrToIntDef(ReadString(ASection, AIdent, QString()), ADefault);
}

void TIniFile::WriteInteger(const QString& ASection, const QString& AIdent, qint32 AValue) {
  WriteString(ASection, AIdent, IntToStr(AValue));
}

bool TIniFile::ReadBool(const QString& ASection, const QString& AIdent, bool ADefault) const {
  // Any number but 0 is true; a word such as "yes" is no integer and gives the default.
  return ReadInteger(ASection, AIdent, ADefault ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& ASection, const QString& AIdent, bool AValue) {
  WriteString(ASection, AIdent, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString& ASection, const QString& AIdent, double ADefault) const {
  return StrToFloatDef(ReadString(ASection, AIdent, QString()), ADefault);
}

void TIniFile::WriteFloat(const QString& ASection, const QString& AIdent, double AValue) {
  WriteString(ASection, AIdent, FloatToStr(AValue));
}

TDateTime TIniFile::ReadDate(const QString& ASection, const QString& AIdent, TDateTime ADefault) const {
  return StrToDateDef(ReadString(ASection, AIdent, QString()), ADefault);
}

// Dates and times are written and read with the process-wide format settings, so a stored text
// reads back properly only while the date order and separators stay the same.
void TIniFile::WriteDate(const QString& ASection, const QString& AIdent, TDateTime AValue) {
  WriteString(ASection, AIdent, DateToStr(AValue));
}

TDateTime TIniFile::ReadDateTime(const QString& ASection, const QString& AIdent, TDateTime ADefault) const {
  return StrToDateTimeDef(ReadString(ASection, AIdent, QString()), ADefault);
}

void TIniFile::WriteDateTime(const QString& ASection, const QString& AIdent, TDateTime AValue) {
  WriteString(ASection, AIdent, DateTimeToStr(AValue));
}

TDateTime TIniFile::ReadTime(const QString& ASection, const QString& AIdent, TDateTime ADefault) const {
  TDateTime v;
  return TryStrToTime(ReadString(ASection, AIdent, QString()), v) ? v : ADefault;
}

void TIniFile::WriteTime(const QString& ASection, const QString& AIdent, TDateTime AValue) {
  WriteString(ASection, AIdent, TimeToStr(AValue));
}

void TIniFile::ReadSection(const QString& ASection, TStrings& AStrings) const {
  const TIniText text(FFileName);
  AStrings.BeginUpdate();
  AStrings.Clear();
  for (int i : text.Keys(ASection)) AStrings.Add(text.Line(i).Name);
  AStrings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& AStrings) const {
  const TIniText text(FFileName);
  AStrings.BeginUpdate();
  AStrings.Clear();
  for (int i = 0; i < text.Count(); ++i) {
    if (text.Line(i).Kind != TLineKind::Section) continue;
    // FindSection gives the first header of a name, so a later one with the same name has a
    // different index and is left out.
    if (text.FindSection(text.Line(i).Name) != i) continue;  // a repeated section
    AStrings.Add(text.Line(i).Name);
  }
  AStrings.EndUpdate();
}

void TIniFile::ReadSectionValues(const QString& ASection, TStrings& AStrings) const {
  const TIniText text(FFileName);
  AStrings.BeginUpdate();
  AStrings.Clear();
  for (int i : text.Keys(ASection)) AStrings.Add(text.Line(i).Name + u'=' + text.Line(i).Value);
  AStrings.EndUpdate();
}

void TIniFile::EraseSection(const QString& ASection) {
  TIniText text(FFileName);
  bool changed = false;
  // Erases every section of that name; the search starts again each time because the deletions
  // move the line numbers.
  for (int header = text.FindSection(ASection); header >= 0; header = text.FindSection(ASection)) {
    const int end = text.SectionEnd(header);
    // Goes from the bottom up so that the indices still to be deleted stay valid. Comments and
    // blank lines up to the next header go too.
    for (int i = end - 1; i >= header; --i) text.DeleteLine(i);
    changed = true;
  }
  if (changed) text.Save();
}

void TIniFile::DeleteKey(const QString& ASection, const QString& AIdent) {
  TIniText text(FFileName);
  const int key = text.FindKey(ASection, AIdent);
  // Without such a key the file is not rewritten.
  if (key < 0) return;
  text.DeleteLine(key);
  text.Save();
}

bool TIniFile::ValueExists(const QString& ASection, const QString& AIdent) const {
  return TIniText(FFileName).FindKey(ASection, AIdent) >= 0;
}

// A header with no keys under it counts as not existing, although ReadSections lists it.
bool TIniFile::SectionExists(const QString& ASection) const { return !TIniText(FFileName).Keys(ASection).empty(); }
