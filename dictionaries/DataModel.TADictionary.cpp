/*
 * Holds one code table as a list of records and serves it as line lists, single fields and
 * searches. Records come from a SELECT reply, which Load fetches and Build decodes row by row, or
 * from a section of a text file shared with other dictionaries. Build replaces the records and
 * publishes the lists; loading from text replaces the records without publishing. The list methods
 * walk the records in stored order, so that codes, names and shortcuts with the same archival
 * filter match line by line.
 */
#include "dictionaries/DataModel.TADictionary.h"

#include <QFile>
#include <QSaveFile>

#include "dictionaries/DataModel.Publication.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"

namespace {

// One switch for all dictionaries of the program; FieldByCode reads it when a code is missing.
bool GReportMissingCodes = true;

const QString kCRLF = QStringLiteral("\r\n");
const QString kFieldEnd = QStringLiteral("{#}");
const QString kRowEnd = QStringLiteral("{|}");

QString OneLine(QString AText) {
  // The CR LF pair goes first so that it becomes one blank; replacing the single characters first
  // would leave two.
  AText.replace(kCRLF, QStringLiteral(" "));
  AText.replace(u'\n', u' ');
  AText.replace(u'\r', u' ');
  return AText;
}

int IntOr0(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Changes only a to z. Polish letters keep their case, so a search that ignores case still tells
// "ł" from "Ł".
QString AsciiUpper(QString AText) {
  for (QChar& c : AText)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return AText;
}

// Every item gets a line end, the last one too; DictionaryLines relies on this to keep an empty
// last item.
QString Lines(const QStringList& AItems) {
  QString out;
  for (const QString& item : AItems) out += item + kCRLF;
  return out;
}

QString FirstLine(const QString& ALines) {
  const qsizetype at = ALines.indexOf(kCRLF);
  return at < 0 ? ALines : ALines.left(at);
}

// "%.3d": at least three digits, the sign before the zeros.
QString ThreeDigits(int AValue) {
  // Widened to 64 bits first, because the absolute value of the smallest int does not fit an int.
  // Examples: 5 gives "005", -5 gives "-005", 1234 stays "1234".
  const QString digits = QString::number(qAbs(qint64(AValue))).rightJustified(3, u'0');
  return AValue < 0 ? u'-' + digits : digits;
}

// A name or shortcut as one quoted item of a file line: a line break would
// end the line (and one before "[" would open a section), a quote would end
// the item; the comma-text reader undoes the doubled quotes.
QString FileItem(const QString& AText, int AWidth) {
  QString t = OneLine(AText);
  t.replace(u'"', QStringLiteral("\"\""));
  // Padding goes on the left and counts the doubled quotes; longer text is not cut. LoadFromSL
  // trims the blanks away again.
  return u'"' + t.rightJustified(AWidth, u' ') + u'"';
}

QString FileLine(const TTADicRecord& ARecord) {
  return ThreeDigits(ARecord.IDX) + u',' + ThreeDigits(ARecord.Code) + u',' + FileItem(ARecord.Short, 10) + u',' +
         FileItem(ARecord.Name, 32) + (ARecord.Archival ? QStringLiteral(",T") : QStringLiteral(",N"));
}

// The file's lines; none when it is missing or cannot be read.
bool ReadLines(const QString& AFileName, QStringList& ALines) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  TStringList l;
  l.SetText(FromAnsi(f.readAll()));
  ALines = l.ToQStringList();
  return true;
}

// The index of the section header line (case ignored), -1 when none.
int SectionStart(const QStringList& ALines, const QString& AHeader) {
  for (int i = 0; i < ALines.size(); ++i)
    if (ALines[i].compare(AHeader, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The line after the section that starts at AHeaderLine.
int SectionEnd(const QStringList& ALines, int AHeaderLine) {
  int i = AHeaderLine + 1;
  while (i < ALines.size() && !ALines[i].startsWith(u'[')) ++i;
  return i;
}

}  // namespace

// ------------------------------------------------------------------ record

void TTADicRecord::Assign(const TTADicRecord& ASource) {
  IDX = ASource.IDX;
  Code = ASource.Code;
  Short = ASource.Short;
  Name = ASource.Name;
  Archival = ASource.Archival;
}

bool ReportMissingCodes() { return GReportMissingCodes; }
void SetReportMissingCodes(bool AValue) { GReportMissingCodes = AValue; }

// Puts back the earlier value instead of true, so a silence nested in another does not end the
// outer one.
TMissingCodesSilence::TMissingCodesSilence() : FPrevious(GReportMissingCodes) { GReportMissingCodes = false; }
TMissingCodesSilence::~TMissingCodesSilence() { GReportMissingCodes = FPrevious; }

// -------------------------------------------------------------- dictionary

TTADictionary::TTADictionary(const QString& AName) : FName(AName) {}
TTADictionary::~TTADictionary() = default;

// Stands for "not found" in all dictionaries, so lookups never return null. Callers recognise it
// by its address, and since it is shared, nobody may write to it.
TTADicRecord* TTADictionary::NullRecord() {
  static TTADicRecord record;
  return &record;
}

TTADictionary& TTADictionary::NullDictionary() {
  static TTADictionary* dictionary = [] {
    static TTADictionary d(QStringLiteral("NULL"));
    return &d;
  }();
  return *dictionary;
}

// Refused table names and failed replies return before Build, so the records and FIsLoaded keep
// their earlier state.
void TTADictionary::Load(const QString& AWhere) {
  QString table = FName;
  QString where = AWhere;
  if (FName.contains(QLatin1String("DIC_ACCTEMPL_"))) {
    // Both kinds of account templates live in one table.
    table = QStringLiteral("DIC_ACCTEMPL");
    QString kind;
    if (FName.endsWith(QLatin1String("_V"))) kind = QStringLiteral("KIND=0");
    else if (FName.endsWith(QLatin1String("_H"))) kind = QStringLiteral("KIND=1");
    // For "DIC_ACCTEMPL_V" the condition "CD=1 OR CD=2" becomes "(CD=1 OR CD=2) AND KIND=0".
    // Without the brackets AND would bind only to the last part. FName stays unchanged, so each
    // kind is published under its own name.
    if (!kind.isEmpty()) where = where.trimmed().isEmpty() ? kind : u'(' + where + QStringLiteral(") AND ") + kind;
  }
  if (!IsDictionaryTableName(table)) {
    MsgError(QStringLiteral("(TTADictionary.Load) Niepoprawna nazwa tabeli słownika: <b>%1</b>")
                 .arg(table.toHtmlEscaped()));
    return;
  }
  QString reply = SendSELECT_Short(QStringLiteral("ID00340001"), 0, QStringLiteral("IDX,CD,SHT,NME,ARC"), table,
                                   where, SQLOrder);
  // Must come before Build, which frees the old records as its first step.
  if (!IsResultOK(reply)) return;
  Build(reply);
  FIsLoaded = true;
}

void TTADictionary::Build(const QString& AData) {
  FreeRecords();
  QString data = AData, row;
  // A row counts only with its end mark; text after the last one is ignored. The loop ends because
  // CutFirstRow shortens the data each time.
  while (data.contains(kRowEnd)) {
    CutFirstRow(data, row);
    // An undecodable row is reported and left out, while the other rows are still loaded.
    if (auto record = DecodeRecord(row)) FRecords.push_back(std::move(record));
  }
  // An empty table is published too: the zero line added by WithZero makes it one entry with code
  // 0 and no name.
  PublishOwn();
}

void TTADictionary::PublishOwn() const { PublishDictionaryLines(FName, Names(), CDs(), Shortcuts()); }

// Takes the next field off the row, and fails once the row is used up. A field equal to the end
// mark is the sign that no mark was found, and the rest of the row is then the field: "N" left
// from "AB{#}N" is returned as "N".
bool TTADictionary::CutRecordField(QString& ARow, QString& AField) {
  if (ARow.isEmpty()) return false;
  CutFirstFieldOnly(ARow, AField);
  if (AField == kFieldEnd) {
    // The last field of a row written without its end.
    if (ARow.isEmpty()) return false;
    AField = ARow;
    ARow.clear();
  }
  return true;
}

// Cuts the fields in the column order of the SELECT in Load, so the two must change together. The
// record is written only once all five are present; anything after them stays in ARow.
bool TTADictionary::DecodeStandard(QString& ARow, TTADicRecord& ARecord) {
  QString idx, cd, sht, nme, arc;
  if (!CutRecordField(ARow, idx) || !CutRecordField(ARow, cd) || !CutRecordField(ARow, sht) ||
      !CutRecordField(ARow, nme) || !CutRecordField(ARow, arc))
    return false;
  ARecord.IDX = IntOr0(idx);
  ARecord.Code = IntOr0(cd);
  ARecord.Short = sht.trimmed();
  ARecord.Name = nme;
  // An empty field means not archival, and Char2Bool is not asked about it.
  ARecord.Archival = !arc.trimmed().isEmpty() && Char2Bool(arc.trimmed());
  return true;
}

std::unique_ptr<TTADicRecord> TTADictionary::DecodeRecord(QString& ARow) {
  auto record = NewRecord();
  if (DecodeStandard(ARow, *record)) return record;
  ReportUndecodableRow();
  return nullptr;
}

void TTADictionary::ReportUndecodableRow() {
  MsgError(QStringLiteral("(TTADictionary.DecodeRecord) Błąd podczas dekodowania rekordu z tabeli-słownika !"));
}

std::unique_ptr<TTADicRecord> TTADictionary::NewRecord() const { return std::make_unique<TTADicRecord>(); }

// A missing code of 0 or below gives an empty text without a message. For a missing 17 the result
// is an empty text and a message, or "17" while reporting is switched off.
QString TTADictionary::FieldByCode(int ACode, TTADicField AField) const {
  TTADicRecord* r = RecordByCode(ACode);
  if (r == NullRecord()) {
    if (ACode <= 0) return QString();
    if (!GReportMissingCodes) return QString::number(ACode);
    MsgError(QStringLiteral("Nie znaleziono rekordu w słowniku <BB>%1</BB> o kodzie CD równym %2 !")
                 .arg(FName)
                 .arg(ACode));
    return QString();
  }
  switch (AField) {
    case TTADicField::IDX: return QString::number(r->IDX);
    case TTADicField::Code: return QString();
    case TTADicField::Short: return r->Short;
    case TTADicField::Name: return r->Name;
    case TTADicField::Archival: return Bool2Char(r->Archival);
  }
  return QString();
}

TTADicRecord* TTADictionary::RecordAt(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FRecords[size_t(AIndex)].get() : NullRecord();
}

// Searches from the start, so the first record wins when a code occurs twice.
TTADicRecord* TTADictionary::RecordByCode(int ACode) const {
  for (const auto& r : FRecords)
    if (r->Code == ACode) return r.get();
  return NullRecord();
}

// Pointers obtained from RecordAt, RecordByCode or Listed dangle after this, and loading calls it
// as well.
void TTADictionary::FreeRecords() { FRecords.clear(); }

// Takes ownership and ignores null. The published lists do not change until PublishOwn runs again.
void TTADictionary::Add(std::unique_ptr<TTADicRecord> ARecord) {
  if (ARecord) FRecords.push_back(std::move(ARecord));
}

// ------------------------------------------------------------- line lists

std::vector<const TTADicRecord*> TTADictionary::Listed(bool ANoArchival) const {
  std::vector<const TTADicRecord*> out;
  for (const auto& r : FRecords) {
    // A nameless code 0 row is left out because WithZero adds its own zero line; with a name it
    // stays listed.
    if (r->Code == 0 && r->Name.trimmed().isEmpty()) continue;
    if (ANoArchival && r->Archival) continue;
    out.push_back(r.get());
  }
  return out;
}

QString TTADictionary::Except0(bool ANoArchival, const std::function<QString(const TTADicRecord&)>& AValue) const {
  QString out;
  for (const TTADicRecord* r : Listed(ANoArchival)) out += AValue(*r) + kCRLF;
  return out;
}

// Looks only at the first code. Codes "0", "5" leave the list as it is, while "5" alone puts
// AZeroLine in front. AExcept0CDs must use the same archival filter as AList, or the names would
// shift against the codes.
QString TTADictionary::WithZero(const QString& AExcept0CDs, const QString& AList, const QString& AZeroLine) const {
  if (!AExcept0CDs.isEmpty() && FirstLine(AExcept0CDs) == QLatin1String("0")) return AList;
  return AZeroLine + kCRLF + AList;
}

// Lists every record, including the nameless code 0 row, and adds no zero line, so its lines need
// not match those of CDs.
QString TTADictionary::IDXs() const {
  QString out;
  for (const auto& r : FRecords) out += QString::number(r->IDX) + kCRLF;
  return out;
}

QString TTADictionary::Except0CDs() const {
  return Except0(false, [](const TTADicRecord& r) { return QString::number(r.Code); });
}
QString TTADictionary::Except0Names() const {
  return Except0(false, [](const TTADicRecord& r) { return OneLine(r.Name); });
}
QString TTADictionary::Except0Shortcuts() const {
  return Except0(false, [](const TTADicRecord& r) { return OneLine(r.Short); });
}
QString TTADictionary::Except0ARCs() const {
  return Except0(false, [](const TTADicRecord& r) { return Bool2Char(r.Archival); });
}
QString TTADictionary::Except0CDs_NoARC() const {
  return Except0(true, [](const TTADicRecord& r) { return QString::number(r.Code); });
}
QString TTADictionary::Except0Names_NoARC() const {
  return Except0(true, [](const TTADicRecord& r) { return OneLine(r.Name); });
}
QString TTADictionary::Except0Shortcuts_NoARC() const {
  return Except0(true, [](const TTADicRecord& r) { return OneLine(r.Short); });
}

QString TTADictionary::CDs() const {
  const QString cds = Except0CDs();
  return WithZero(cds, cds, QStringLiteral("0"));
}
// The codes decide on the zero line here as well, which gives names and codes the same number of
// lines.
QString TTADictionary::Names() const { return WithZero(Except0CDs(), Except0Names(), QString()); }
QString TTADictionary::Shortcuts() const { return WithZero(Except0CDs(), Except0Shortcuts(), QString()); }
QString TTADictionary::CDs_NoARC() const {
  const QString cds = Except0CDs_NoARC();
  return WithZero(cds, cds, QStringLiteral("0"));
}
QString TTADictionary::Names_NoARC() const { return WithZero(Except0CDs_NoARC(), Except0Names_NoARC(), QString()); }
QString TTADictionary::Shortcuts_NoARC() const {
  return WithZero(Except0CDs_NoARC(), Except0Shortcuts_NoARC(), QString());
}

// Returns the code of the first match in stored order, archival records included. An empty part
// matches the first record. "0" means no match, but also a match whose code is 0.
QString TTADictionary::ByPart(const QString& APart, bool AOnlyBeg, bool AIgnoreCase,
                              QString TTADicRecord::*AField) const {
  const QString part = AIgnoreCase ? AsciiUpper(APart) : APart;
  for (const auto& r : FRecords) {
    const QString text = AIgnoreCase ? AsciiUpper((*r).*AField) : (*r).*AField;
    if (AOnlyBeg ? text.startsWith(part) : text.contains(part)) return QString::number(r->Code);
  }
  return QStringLiteral("0");
}

QString TTADictionary::GetCDByNamePart(const QString& APart, bool AOnlyBeg, bool AIgnoreCase) const {
  return ByPart(APart, AOnlyBeg, AIgnoreCase, &TTADicRecord::Name);
}
QString TTADictionary::GetCDByShortPart(const QString& APart, bool AOnlyBeg, bool AIgnoreCase) const {
  return ByPart(APart, AOnlyBeg, AIgnoreCase, &TTADicRecord::Short);
}

// -------------------------------------------------------------- text file

void TTADictionary::SaveToFile(const QString& AFileName) const {
  // Rewrites only this dictionary's section: the old one is removed, the new one goes to the end
  // and other sections stay. A missing file leaves the list empty and is created by the save.
  // Without records the section just disappears.
  QStringList lines;
  ReadLines(AFileName, lines);
  const QString header = SectionHeader();
  const int start = SectionStart(lines, header);
  if (start >= 0) lines.erase(lines.begin() + start, lines.begin() + SectionEnd(lines, start));
  if (!FRecords.empty()) {
    lines << header;
    for (const auto& r : FRecords) lines << FileLine(*r);
    lines << QString();
  }
  // QSaveFile replaces the target only on commit, so a failed write leaves the old file in place.
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(ToAnsi(Lines(lines))) < 0 || !f.commit())
    MsgError(QStringLiteral("(TTADictionary.SaveToFile) Błąd zapisu słownika %1 do pliku %2||%3")
                 .arg(FName, AFileName, f.errorString()));
}

void TTADictionary::LoadFromFile(const QString& AFileName) {
  QStringList lines;
  if (!ReadLines(AFileName, lines)) {
    // A file that cannot be read empties the dictionary, unlike a failed Load, which keeps the
    // records.
    FreeRecords();
    MsgError(QStringLiteral("Brak pliku ") + AFileName);
    return;
  }
  LoadFromSL(&lines);
}

// Null leaves the records alone; a list without the section leaves the dictionary empty. FIsLoaded
// is not set here.
void TTADictionary::LoadFromSL(const QStringList* ALines) {
  if (!ALines) return;
  FreeRecords();
  try {
    const int start = SectionStart(*ALines, SectionHeader());
    if (start < 0) return;
    const int end = SectionEnd(*ALines, start);
    TStringList items;
    for (int i = start + 1; i < end; ++i) {
      const QString& line = (*ALines)[i];
      if (line.trimmed().isEmpty()) continue;
      items.SetCommaText(line);
      // Five items are needed, as FileLine writes them. Shorter lines are skipped without a
      // message and extra items are ignored.
      if (items.Count() <= 4) continue;
      auto r = NewRecord();
      r->IDX = IntOr0(items[0]);
      r->Code = IntOr0(items[1]);
      r->Short = items[2].trimmed();
      r->Name = items[3].trimmed();
      r->Archival = !items[4].trimmed().isEmpty() && Char2Bool(items[4].trimmed());
      FRecords.push_back(std::move(r));
    }
  } catch (const std::exception&) {
    // Drops the records already read, so an error never leaves half a section loaded.
    FreeRecords();
    MsgError(QStringLiteral("Błąd podczas odczytu słownika ze string-listy!"));
  }
}

// ----------------------------------------------------------------- pseudo

void TPseudoDictionary::Build(const QString& AData) {
  // The base class sets the flag only in Load; here data handed straight to Build counts as loaded
  // too.
  TTADictionary::Build(AData);
  FIsLoaded = true;
}
