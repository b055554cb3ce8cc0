/*
 * Imports students and their course entries from a semicolon-separated file in Windows-1250. The
 * whole file is parsed first, and one bad cell refuses it before anything is written. Each data
 * row is then matched with E_STUDENTS and ends as an update, a new record, a question to the user
 * through the conflict hook, or a skipped row; rows that go on finish with the semester header and
 * the course enrollment. The run object carries the counters, the refused rows and the stop flag
 * between rows. The refused rows are written beside the source in the same format, so they can be
 * corrected and imported again.
 */
#include "didactics/students/taDidImportStud.h"
#include "didactics/students/taDidImportStudChoice.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

#include "Components/monit/LibProgressBar.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/CodePages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "shell/tools/taTools_Vector.h"

const char* const StudentCSVImportHeader =
    "UTS_CD;UNV_REGPOS;ALBUM;DEGNO;_NAME;_FNAME;FAC;MJR;SPC;SPZ;SEMNO;BRANCH;STYP;SSYS;BIRTH";

namespace {

// The parser, the column names and the CSV header all follow this count and this order; a new
// column has to be added to each of them and to ToCSVLine.
constexpr int kColumns = 15;

// The hook lives in a function-local static, so it is constructed on first use and can be set from
// another unit's initialisation without depending on the order of the units.
TImportConflictHook& ConflictHook() {
  static TImportConflictHook hook;
  return hook;
}

QString DateText(TDateTime ADate) {
  return ADate.IsNull() ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate);
}

// The fields of one line: ";" outside double quotes; a quoted field may
// hold ";" and doubled quotes. False for a quote left open.
bool SplitLine(const QString& ALine, QStringList& AFields) {
  AFields.clear();
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < ALine.size(); ++i) {
    const QChar c = ALine.at(i);
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < ALine.size() && ALine.at(i + 1) == u'"') {
          field += u'"';
          ++i;
        } else
          quoted = false;
      } else
        field += c;
    } else if (c == u'"' && field.trimmed().isEmpty()) {
      // A quote opens a quoted field only when nothing but blanks precedes it, and those blanks
      // are dropped. In AB"C the quote is an ordinary character.
      field.clear();
      quoted = true;
    } else if (c == u';') {
      AFields << field;
      field.clear();
    } else
      field += c;
  }
  // The last field has no separator after it, so it is added here; an empty line would therefore
  // give one empty field, not none.
  AFields << field;
  return !quoted;
}

const char* const ColumnNames[kColumns] = {"UTS_CD", "UNV_REGPOS", "ALBUM", "DEGNO", "_NAME", "_FNAME", "FAC", "MJR",
                                           "SPC",    "SPZ",        "SEMNO", "BRANCH", "STYP", "SSYS",  "BIRTH"};

// A refused file names the row and the column.
QString CellError(int ARow, int AColumn, const QString& AValue, const char* AWhat) {
  // The three texts go in through one arg call, which replaces their places in a single pass, so a
  // cell value that itself holds a mark such as %4 is not replaced again.
  return QStringLiteral("Błąd w linii nr %1: pole %2 (\"%3\") %4.||Plik nie został zaimportowany.")
      .arg(ARow)
      .arg(QLatin1String(ColumnNames[AColumn]), AValue, QString::fromUtf8(AWhat));
}

// An empty cell reads as 0 and succeeds; ImportRow later skips the row if the field was a required
// one. Text that is not a whole number fails here and refuses the whole file.
bool ReadInt(const QStringList& AFields, int AColumn, int ARow, int& AValue, QString& AError) {
  const QString text = AFields.value(AColumn).trimmed();
  AValue = 0;
  if (text.isEmpty()) return true;
  qint32 v = 0;
  if (!TryStrToInt(text, v)) {
    AError = CellError(ARow, AColumn, text, "nie jest liczbą całkowitą");
    return false;
  }
  AValue = v;
  return true;
}

// Both an empty cell and the word NULL in either case count as no value, for dates of the file and
// of the database alike.
bool IsNullText(const QString& AText) { return AText.isEmpty() || AText.compare(u"NULL", Qt::CaseInsensitive) == 0; }

QString SqlDate(TDateTime ADate) { return ADate.IsNull() ? QStringLiteral("NULL") : DateText(ADate); }

// UNV_REGPOS holds whole numbers: a fraction of the file is rounded (ties
// to even) rather than refused by the database.
QString RegPosText(double AValue) { return QString::number(Round(AValue)); }

}  // namespace

// ------------------------------------------------------------------ record

TStudentCSVImport::TStudentCSVImport() {
  // A record starts with university 1 and ID -1, which stands for a student not yet found in the
  // database. The file has no university column, so the rows read from it keep this 1.
  BasicData.StudentVector.Clear();
  BasicData.StudentVector.SetUniversity(1);
  BasicData.Album = BasicData.Degno = BasicData.Semno = 0;
  BasicData.ID = -1;
  BasicData.BirthDate = TDateTime();
}

// Major, speciality and specialization are not required here, since ImportRow can take them from
// the stored student; the names are tested later, in CheckRecord.
bool TStudentCSVImport::HasRequiredFields() const {
  const TStudyVector& v = BasicData.StudentVector;
  return v.FStudySystem > 0 && v.FStudyType > 0 && v.FBranch > 0 && v.FFaculty > 0 && BasicData.Album > 0 &&
         BasicData.Degno > 0 && BasicData.Semno > 0;
}

bool TStudentCSVImport::HasConsistentVector() const {
  const TStudyVector& v = BasicData.StudentVector;
  // Codes 0 and 1 of SPC and SPZ need nothing above them, while higher codes do. MJR=0 with SPC=1
  // passes, MJR=0 with SPC=5 fails, and MJR=3, SPC=0, SPZ=2 fails on the last condition.
  return (v.FSpeciality < 2 || v.FMajor > 0) && (v.FSpecialization < 2 || v.FMajor > 0) &&
         (v.FSpecialization < 2 || v.FSpeciality > 0);
}

bool TStudentCSVImport::VectorDiffers(int AMajor, int ASpeciality, int ASpecialization) const {
  const TStudyVector& v = BasicData.StudentVector;
  return !(v.FMajor == AMajor && v.FSpeciality == ASpeciality && v.FSpecialization == ASpecialization);
}

// Writes the fields in the column order of StudentCSVImportHeader, so a line of the error file can
// be read back by ReadStudentCSVImportFile. A missing birth date becomes an empty cell, which the
// reader takes as no date.
QString TStudentCSVImport::ToCSVLine() const {
  const TStudyVector& v = BasicData.StudentVector;
  const auto text = [](const QString& AText) {
    // A value holding the separator or a quote travels quoted.
    if (!AText.contains(u';') && !AText.contains(u'"')) return AText;
    // The quotes inside are doubled before the outer pair is put on, the form SplitLine undoes:
    // a"b travels as "a""b".
    return u'"' + QString(AText).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
  };
  QStringList f;
  f << text(UnitCode) << QString::number(RegisterData.RegisterPosition, 'g', 15) << QString::number(BasicData.Album)
    << QString::number(BasicData.Degno) << text(BasicData.Name) << text(BasicData.Forename)
    << QString::number(v.FFaculty) << QString::number(v.FMajor) << QString::number(v.FSpeciality)
    << QString::number(v.FSpecialization) << QString::number(BasicData.Semno) << QString::number(v.FBranch)
    << QString::number(v.FStudyType) << QString::number(v.FStudySystem) << DateText(BasicData.BirthDate);
  return f.join(u';');
}

void TStudentCSVImport::SetRegisterPosition(double AValue) {
  // Zero and negative values are ignored, so a call with a position missing from the database
  // leaves the one already held.
  if (AValue > 0) RegisterData.RegisterPosition = AValue;
}

// The comparison is not symmetric: the three vector codes must be 0 in AOther, and those of this
// record are not looked at. ImportRow calls it on the row of the file with the stored student as
// AOther. The birth dates are compared by day, and two missing dates count as equal.
bool TStudentCSVImport::SameStudent(const TStudentCSVImport& AOther) const {
  const TStudyVector& a = BasicData.StudentVector;
  const TStudyVector& b = AOther.BasicData.StudentVector;
  return BasicData.Album == AOther.BasicData.Album && BasicData.Name == AOther.BasicData.Name &&
         BasicData.Degno == AOther.BasicData.Degno && BasicData.Forename == AOther.BasicData.Forename &&
         BasicData.Email == AOther.BasicData.Email && a.FFaculty == b.FFaculty &&
         BasicData.Semno == AOther.BasicData.Semno && a.FBranch == b.FBranch && a.FStudyType == b.FStudyType &&
         a.FStudySystem == b.FStudySystem && DateOf(BasicData.BirthDate) == DateOf(AOther.BasicData.BirthDate) &&
         b.FMajor == 0 && b.FSpeciality == 0 && b.FSpecialization == 0;
}

// Turns the rows read from E_STUDENTS into the same record type as the file's rows, so both can be
// compared by SameStudent and shown together in the conflict question. The caller's field list
// must hold each column named here.
TStudentCSVImportList BuildStudentCSVImportList(const TDbTable& ARows) {
  TStudentCSVImportList list;
  for (int r = 0; r < ARows.Count(); ++r) {
    // An empty or non-numeric field gives 0, so a NULL code and a zero code look alike afterwards.
    const auto num = [&](const char* AName) { return ARows.GetField(r, QLatin1String(AName)).trimmed().toInt(); };
    TStudentCSVImport s;
    s.BasicData.ID = num("ID");
    s.SetRegisterPosition(StrToFloatDef(ARows.GetField(r, QStringLiteral("UNV_REGPOS")).trimmed(), 0));
    s.BasicData.Album = num("ALBUM");
    s.BasicData.Degno = num("DEGNO");
    s.BasicData.Name = ARows.GetField(r, QStringLiteral("NAME")).trimmed();
    s.BasicData.Forename = ARows.GetField(r, QStringLiteral("FORENAME")).trimmed();
    TStudyVector& v = s.BasicData.StudentVector;
    v.FBranch = num("BRANCH");
    v.SetFaculty(num("FAC"));
    s.BasicData.Semno = num("SEMNO");
    v.FStudySystem = num("SSYS");
    v.FStudyType = num("STYP");
    v.SetMajor(num("MJR"));
    v.SetSpeciality(num("SPC"));
    v.SetSpecialization(num("SPZ"));
    v.SetUniversity(num("UNV"));
    const QString birth = ARows.GetField(r, QStringLiteral("BIRTH_DATE")).trimmed();
    TDateTime d;
    // A date that cannot be parsed is left out without a message, unlike in the file reader, where
    // it refuses the file. The time part is cut off.
    if (!IsNullText(birth) && TryStrToDateTime(birth, d)) s.BasicData.BirthDate = DateOf(d);
    list.push_back(s);
  }
  return list;
}

// True as soon as one stored record differs from ARecord under SameStudent; false means that all
// of them agree, or that the list is empty. ImportRow handles the empty list before it calls this.
bool HasUniqueRecords(const TStudentCSVImportList& AList, const TStudentCSVImport& ARecord) {
  for (const TStudentCSVImport& s : AList)
    if (!ARecord.SameStudent(s)) return true;
  return false;
}

// -------------------------------------------------------------------- file

bool ReadStudentCSVImportFile(const QString& AFileName, std::vector<std::optional<TStudentCSVImport>>& ARows,
                              QString& AError) {
  // ARows is emptied at once and filled only after the last row was read without error, so a
  // refused file leaves no partial result. The rows gather in a local vector until then.
  ARows.clear();
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    AError = QStringLiteral("Nie można otworzyć pliku %1.").arg(AFileName);
    return false;
  }
  QString text = DecodeText(file.readAll(), TTextEncoding::Windows1250);
  // Apostrophes are read as backquotes, as every CSV table of the program reads them.
  text.replace(u'\'', u'`');
  // The text is cut into lines before quotes are looked at, so a quoted field cannot run over a
  // line end; such a line fails as an open quote.
  QStringList lines = text.split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  std::vector<std::optional<TStudentCSVImport>> rows;
  QStringList f;
  for (int i = 1; i < lines.size(); ++i) {
    const int row = i;  // the data rows count from 1
    const QString& line = lines.at(i);
    if (line.trimmed().isEmpty()) {
      // A blank line between data rows keeps its place as an empty entry, so that the row numbers
      // in later messages still match the file.
      rows.emplace_back();
      continue;
    }
    if (!SplitLine(line, f)) {
      AError = QStringLiteral("Błąd w linii nr %1: niezamknięty cudzysłów.||Plik nie został zaimportowany.").arg(row);
      return false;
    }
    // One closing separator (an empty 16th field) is allowed.
    while (f.size() > kColumns && f.last().trimmed().isEmpty()) f.removeLast();
    // Rows that are too long are refused, while shorter ones are filled up with empty cells below,
    // so trailing columns may be missing.
    if (f.size() > kColumns) {
      AError = QStringLiteral("Błąd w linii nr %1: %2 pól zamiast %3.||Plik nie został zaimportowany.")
                   .arg(row)
                   .arg(f.size())
                   .arg(kColumns);
      return false;
    }
    while (f.size() < kColumns) f << QString();
    TStudentCSVImport r;
    r.UnitCode = f.at(0).trimmed();
    const QString pos = f.at(1).trimmed();
    if (!pos.isEmpty()) {
      double d = 0;
      QString dotted = pos;
      // A decimal comma is accepted: 12,5 reads as 12.5. A number with both marks, such as
      // 1.234,5, turns into 1.234.5 and is refused.
      dotted.replace(u',', u'.');
      bool ok = false;
      d = dotted.toDouble(&ok);
      if (!ok || !std::isfinite(d)) {
        AError = CellError(row, 1, pos, "nie jest liczbą");
        return false;
      }
      r.RegisterData.RegisterPosition = d;
    }
    int v[kColumns] = {};
    for (int c : {2, 3, 6, 7, 8, 9, 10, 11, 12, 13})
      if (!ReadInt(f, c, row, v[c], AError)) return false;
    r.BasicData.Album = v[2];
    r.BasicData.Degno = v[3];
    // Names are put in upper case here, before the search by NAME and FORENAME in ImportRow and
    // before SameStudent, which compares them exactly.
    r.BasicData.Name = f.at(4).trimmed().toUpper();
    r.BasicData.Forename = f.at(5).trimmed().toUpper();
    TStudyVector& sv = r.BasicData.StudentVector;
    sv.SetFaculty(v[6]);
    sv.SetMajor(v[7]);
    sv.SetSpeciality(v[8]);
    sv.SetSpecialization(v[9]);
    r.BasicData.Semno = v[10];
    // Two semesters make a year, counted from 1: semesters 1 and 2 give year 1, semester 3 gives
    // year 2.
    r.BasicData.Yearno = (v[10] + 1) / 2;
    sv.FBranch = v[11];
    sv.FStudyType = v[12];
    sv.FStudySystem = v[13];
    const QString birth = f.at(14).trimmed();
    if (!IsNullText(birth)) {
      TDateTime d;
      if (!TryStrToDateTime(birth, d)) {
        AError = CellError(row, 14, birth, "nie jest datą");
        return false;
      }
      r.BasicData.BirthDate = DateOf(d);
    }
    rows.emplace_back(std::move(r));
  }
  ARows = std::move(rows);
  return true;
}

QString ImportErrorFileName(const QString& AFileName) {
  const QFileInfo fi(AFileName);
  const QString suffix = fi.suffix();
  // QFileInfo reports "." as the path of a bare name; no folder is put before such a name, while a
  // name given as ./x.csv keeps its "./".
  const QString dir = fi.path() == QLatin1String(".") && !AFileName.startsWith(u'.') ? QString() : fi.path() + u'/';
  // With no suffix, or with a name that is only a dot and a suffix, the mark goes to the very end:
  // list gives list_err and .csv gives .csv_err. Otherwise it goes before the last suffix, so
  // a.b.csv becomes a.b_err.csv.
  if (suffix.isEmpty() || fi.fileName() == u'.' + suffix) return AFileName + QStringLiteral("_err");
  return dir + fi.completeBaseName() + QStringLiteral("_err.") + suffix;
}

void SetImportConflictHook(TImportConflictHook AHook) { ConflictHook() = std::move(AHook); }
TImportConflictHook ImportConflictHook() { return ConflictHook(); }

QString TStudentCSVImportCounters::Summary() const {
  return QStringLiteral(
             "Podsumowanie:|| - pasujących studentów: %1|| - skorygowano kier., specj., specjaliz.: %2|| - dodanych "
             "nowych studentów: %3|| - dodanych fakultetów: %4|| - zmienionych studentów: %5|| - pominiętych "
             "rekordów: %6|| - błędnych rekordów: %7|| - wpisów na zajęcia: %8|| - pominiętych wpisów na zajęcia: %9")
      .arg(Matching)
      .arg(CorrectedVectors)
      .arg(NewStudents)
      .arg(AddedDegrees)
      .arg(Changed)
      .arg(Skipped)
      .arg(Errors)
      .arg(Registered)
      .arg(SkippedEntries);
}

// --------------------------------------------------------------------- run

void TStudentCSVImportRun::AddError(const TStudentCSVImport& ARecord) { FErrors << ARecord.ToCSVLine(); }

// Decides how a row ends after Update returned false. A stop leaves the row out of both the error
// list and the counter; any other failure records it and lets the run go on.
TStudentCSVImportRun::TRowEnd TStudentCSVImportRun::FailedUpdate(const TStudentCSVImport& ARecord) {
  // The user ended the run at the header's question: no error file.
  if (FStop) return TRowEnd::StopNoErrFile;
  AddError(ARecord);
  ++FCounters.Errors;
  return TRowEnd::Next;
}

// The two lists are parallel and keep the order of the read, DEFLT descending and then CODE, so
// the first match wins when a faculty has several frames. Without a match the code is empty.
QString TStudentCSVImportRun::FrameCode(int AFaculty) const {
  for (int i = 0; i < FFrameCodes.size(); ++i)
    if (FFrameFaculties.at(i).toInt() == AFaculty) return FFrameCodes.at(i);
  return QString();
}

// Asks whether D_MJRDEF knows this combination of keys at all, without regard to profile or
// semester; CheckRecord makes the narrower test with the semester range. ImportRow uses this one
// before it adds a record.
bool TStudentCSVImportRun::HasMajorDefinition(const TStudentCSVImport& ARecord) const {
  const TStudyVector& v = ARecord.BasicData.StudentVector;
  const QString where =
      QStringLiteral("UNV=1 and FAC=%1 and BRANCH=%2 and STYP=%3 and SSYS=%4 and MJR=%5 and SPC=%6 and SPZ=%7")
          .arg(v.FFaculty)
          .arg(v.FBranch)
          .arg(v.FStudyType)
          .arg(v.FStudySystem)
          .arg(v.FMajor)
          .arg(v.FSpeciality)
          .arg(v.FSpecialization);
  return QUICK_Select(QStringLiteral("UNV"), QStringLiteral("D_MJRDEF"), where) && QUICK_RowCount > 0;
}

// Run by both Insert and Update before they write. Each refusal shows its own message, and the
// caller then puts the row among the errors. The numbers are tested here as well as in ImportRow
// because the record may have been edited in the conflict window in between.
bool TStudentCSVImportRun::CheckRecord(const TStudentCSVImport& ARecord) const {
  const TStudentBasicData& b = ARecord.BasicData;
  if (b.Album <= 0) {
    MsgWarning(QStringLiteral("<b>UWAGA!</b> Album mniejszy lub równy 0 - rekord zostaje pominięty!"));
    return false;
  }
  if (b.Degno <= 0) {
    MsgWarning(QStringLiteral("<b>UWAGA!</b> Numer fakultetu mniejszy lub równy 0 - rekord zostaje pominięty!"));
    return false;
  }
  if (b.Name.size() < 2) {
    MsgWarning(QStringLiteral("<b>UWAGA!</b> Nazwisko zbyt krótkie - rekord zostaje pominięty!||Album: %1").arg(b.Album));
    return false;
  }
  if (b.Forename.size() < 2) {
    MsgWarning(QStringLiteral("<b>UWAGA!</b> Imię zbyt krótkie - rekord zostaje pominięty!||Album: %1").arg(b.Album));
    return false;
  }
  const TStudyVector& v = b.StudentVector;
  // The file holds no profile: the check takes the profile of a definition
  // of the other keys, and without one explains what is missing.
  int profile = 0;
  // Takes the first profile, in PROFILE order, whose semester range holds the row's semester. Both
  // bounds belong to the range, so SEMNO_LO=1 and SEMNO_HI=6 cover semester 6 but not 7.
  if (QUICK_Select(QStringLiteral("PROFILE"), QStringLiteral("D_MJRDEF"),
                   QStringLiteral("UNV=1 and FAC=%1 and MJR=%2 and SPC=%3 and SPZ=%4 and BRANCH=%5 and STYP=%6 and "
                                  "SSYS=%7 and SEMNO_LO<=%8 and SEMNO_HI>=%8")
                       .arg(v.FFaculty)
                       .arg(v.FMajor)
                       .arg(v.FSpeciality)
                       .arg(v.FSpecialization)
                       .arg(v.FBranch)
                       .arg(v.FStudyType)
                       .arg(v.FStudySystem)
                       .arg(b.Semno),
                   QStringLiteral("PROFILE")) &&
      QUICK_RowCount > 0)
    profile = QUICK_AsInteger(1, 0);
  return TOOL_IsCorrectMjrDefInt(1, v.FFaculty, v.FMajor, v.FSpeciality, v.FSpecialization, v.FBranch, v.FStudyType,
                                 v.FStudySystem, profile, b.Semno, true);
}

// Adds the student and stores the new ID in ARecord. False means that nothing was added, either
// because the check refused the row or because the insert failed; the caller records the error.
bool TStudentCSVImportRun::Insert(TStudentCSVImport& ARecord) {
  if (!CheckRecord(ARecord)) return false;
  const TStudentBasicData& b = ARecord.BasicData;
  const TStudyVector& v = b.StudentVector;
  TDbRecord rec(QStringLiteral("E_STUDENTS"),
                QStringLiteral("NAME,FORENAME,ALBUM,DEGNO,IDKEY,UNV,FAC,MJR,SPC,SPZ,SEMNO,YEARNO,BRANCH,STYP,SSYS,"
                               "UNV_REGPOS,REC_KIND,STATUS,SEMBEG_STATUS,BIRTH_DATE,SEX,FRM_CD"),
                wtAdd, true, QString());
  QString idKey;
  // The key is built from university 1, the album and the degree number, so Degno must be final
  // before this call. The same key finds the new row again after the insert.
  TOOL_MakeIdKey(QStringLiteral("1"), QString::number(b.Album), QString::number(b.Degno), idKey);
  const auto put = [&rec](const char* AName, const QString& AValue) { rec.SetValue(QLatin1String(AName), AValue); };
  const auto num = [&put](const char* AName, int AValue) { put(AName, QString::number(AValue)); };
  put("NAME", b.Name);
  put("FORENAME", b.Forename);
  num("ALBUM", b.Album);
  num("DEGNO", b.Degno);
  put("IDKEY", idKey);
  put("UNV", QStringLiteral("1"));
  num("FAC", v.FFaculty);
  num("MJR", v.FMajor);
  num("SPC", v.FSpeciality);
  num("SPZ", v.FSpecialization);
  num("SEMNO", b.Semno);
  // Worked out again from the semester number instead of read from Yearno, so it follows a
  // semester changed in the conflict window.
  num("YEARNO", (b.Semno + 1) / 2);
  num("BRANCH", v.FBranch);
  num("STYP", v.FStudyType);
  num("SSYS", v.FStudySystem);
  put("UNV_REGPOS", RegPosText(ARecord.RegisterData.RegisterPosition));
  put("REC_KIND", QStringLiteral("1"));
  put("STATUS", QStringLiteral("1"));
  put("SEMBEG_STATUS", QStringLiteral("4"));
  put("BIRTH_DATE", SqlDate(b.BirthDate));
  // The file has no sex column, so it is derived from the last letter of NAME: a name ending in A
  // gives K, any other gives M.
  put("SEX", b.Name.right(1).toUpper() == QLatin1String("A") ? QStringLiteral("K") : QStringLiteral("M"));
  put("FRM_CD", FrameCode(v.FFaculty));
  TOOL_FillEwdRecordDefaults(&rec);
  rec.MarkAllFields();
  if (!rec.InsertUpdateRecord(QString(), false)) return false;
  ARecord.BasicData.ID = -1;
  if (QUICK_Select(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), QStringLiteral("IDKEY=%1").arg(QuotedStr(idKey))))
    ARecord.BasicData.ID = QUICK_AsInteger(1, -1);
  // The row was inserted but its ID could not be read back: it goes to the error list, while the
  // result stays true and the caller counts it as added.
  if (ARecord.BasicData.ID < 1) AddError(ARecord);
  return true;
}

// Works in three steps that must keep their order: the personal fields by a plain UPDATE, the
// semester header if the options ask for it, then the study data through StudentGroupDataChange. A
// false result goes to FailedUpdate, which tells a stop from an error by FStop.
bool TStudentCSVImportRun::Update(const TStudentCSVImport& ARecord, int AID) {
  const TStudentBasicData& b = ARecord.BasicData;
  const QString frame = FrameCode(b.StudentVector.FFaculty);
  if (!CheckRecord(ARecord)) return false;
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("NAME"), b.Name);
  u.Put(QStringLiteral("FORENAME"), b.Forename);
  u.Put(QStringLiteral("UNV_REGPOS"), int(Round(ARecord.RegisterData.RegisterPosition)));
  // A row without a birth date writes NULL, so a date stored before is cleared.
  if (b.BirthDate.IsNull())
    u.PutNull(QStringLiteral("BIRTH_DATE"));
  else
    u.PutDate(QStringLiteral("BIRTH_DATE"), b.BirthDate);
  if (!u.Update(QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(AID), tfWithFooter)) return false;

  // The header is generated before the study data change rather than by
  // it: the change at level 3 writes into the chosen semester's header,
  // which must then exist. Without generation a missing header leaves the
  // change at the student record.
  const TStudyVector& sv = b.StudentVector;
  if (FOptions.MakeMissingSemHead &&
      !TOOL_AddSemesterHeaderInt(1, b.Album, b.Degno, FOptions.Semester, FPrintoutAllowed, false, 0, 1, 4, b.Semno,
                                 0, sv.FStudySystem, sv.FStudyType, sv.FBranch, 0, 0, 0, sv.FFaculty)) {
    // Set before the return so that FailedUpdate ends the whole run instead of counting this row
    // as an error.
    FStop = true;
    return false;
  }
  int level = FOptions.Level.toInt();
  // Level 3 needs the chosen semester's header. If the count finds none, the level drops to 1, for
  // example when header generation is switched off and the student has no header for that
  // semester.
  if (level == 3 && SQL::Count(QStringLiteral("*"), QStringLiteral("D_STDSEM"),
                               QStringLiteral("UNV=1 and ALBUM=%1 and DEGNO=%2 and SEM=%3")
                                   .arg(b.Album)
                                   .arg(b.Degno)
                                   .arg(FOptions.Semester)) <= 0)
    level = 1;
  TStudentDataChgParams p;
  p.VertTemplateCD = int(AP::Session().VerTemplCD());
  p.StudentKey = TStudentKey::Create(1, b.Album, b.Degno);
  p.StudentDidacticData.SembegStatus = 4;
  p.StudentDidacticData.SemStatus = -1;
  p.StudentDidacticData.SemendStatus = -1;
  p.StudentDidacticData.Status = -1;
  p.StudentDidacticData.FrameCode = frame;
  p.StudentDidacticData.Semno = b.Semno;
  // The whole vector is copied first and the university and profile are set afterwards; in the
  // other order the copy would overwrite them.
  p.StudentVector = b.StudentVector;
  p.StudentVector.SetUniversity(1);
  p.StudentVector.FProfile = -1;
  p.IncSemester = false;
  // Any header wanted was already made above, so the change itself is told not to generate one.
  p.GenerateSemesterHead = false;
  p.ModifiedLevel = level;
  p.Semester = FOptions.Semester;
  p.RecKind = 1;
  p.ExtraECTS = -1;  // the student's own extra points stay
  const TFunctionReport report = TFunctions::StudentGroupDataChange(p);
  if (!report.Correct) {
    MsgError(QStringLiteral("Zapis krytycznych danych zakończył się błędem:||(Miejsce: "
                            "mniImportStudWpisowClick-UpdateRecord)||||") +
             QString(report.ErrorMsg).remove(QStringLiteral("{#}")));
    return false;
  }
  return true;
}

// The last step of a row, reached after a match, an update or an insert. The header is ensured
// before the unit code is looked at, so a row without a unit still gets its header but no
// enrollment.
TStudentCSVImportRun::TRowEnd TStudentCSVImportRun::Entry(const TStudentCSVImport& ARecord) {
  const TStudentBasicData& b = ARecord.BasicData;
  const TStudyVector& v = b.StudentVector;
  if (FOptions.MakeMissingSemHead &&
      !TOOL_AddSemesterHeaderInt(1, b.Album, b.Degno, FOptions.Semester, FPrintoutAllowed, false, 0, 1, 4, b.Semno,
                                 0, v.FStudySystem, v.FStudyType, v.FBranch, 0, 0, 0, v.FFaculty))
    return TRowEnd::StopNoErrFile;
  QString code = ARecord.UnitCode.trimmed();
  if (code.isEmpty()) return TRowEnd::Next;
  // Only a code with a dash goes through the conversion to the database form; a code without one
  // is passed on as it stands.
  if (code.contains(u'-')) code = UnitCodeToDB(code, false);
  // FIgnoreList is the same list for all rows of a run and is emptied only when Run starts, so the
  // enrollment calls share it.
  const int answer = TOOL_RunCourseEnrollment(
      FOwner, false, QString::number(AP::Session().VerTemplCD()), FIgnoreList, true, false,
      {QStringLiteral("1"), QString::number(b.Album), QString::number(b.Degno), QString::number(FOptions.Semester),
       code, QString()});
  // Answer 5 counts as registered, 2 and 3 as skipped entries, and 4 ends the run without an error
  // file. Any other answer changes no counter and the next row follows.
  if (answer == 5) ++FCounters.Registered;
  else if (answer == 2 || answer == 3) ++FCounters.SkippedEntries;
  else if (answer == 4) return TRowEnd::StopNoErrFile;
  return TRowEnd::Next;
}

// Tries the outcomes from the surest to the least sure: a stored student matching the row, no
// student with this album, students all equal to the row, and last the question to the user. Next
// goes on with the following row, Stop ends the run but keeps the error file, and StopNoErrFile
// ends it without one.
TStudentCSVImportRun::TRowEnd TStudentCSVImportRun::ImportRow(int ARow, int AMax, TStudentCSVImport& ARecord) {
  TStudentBasicData& b = ARecord.BasicData;
  TStudyVector& v = b.StudentVector;
  if (!ARecord.HasRequiredFields()) {
    MsgWarning(QStringLiteral("Błąd w linii nr %1, linia zostaje pominięta.").arg(ARow));
    return TRowEnd::Next;
  }
  if (!ARecord.HasConsistentVector()) {
    MsgWarning(QStringLiteral("Błąd w wektorze [MJR, SPC, SPZ] w linii nr %1, linia zostaje pominięta.||MJR = %2, "
                              "SPC = %3, SPZ = %4")
                   .arg(ARow)
                   .arg(v.FMajor)
                   .arg(v.FSpeciality)
                   .arg(v.FSpecialization));
    return TRowEnd::Next;
  }
  // The degree number is not part of the search; it is taken from the student found. Both names go
  // in through one arg call, so a percent sign in a name is not taken for a place to fill.
  QString where = QStringLiteral(
                      "UNV='1' and ALBUM='%1' and REC_KIND not in (3, 103) and FAC='%2'  and SEMNO='%3' and "
                      "BRANCH='%4' and STYP='%5' and SSYS='%6' and NAME=%7 and FORENAME=%8")
                      .arg(b.Album)
                      .arg(v.FFaculty)
                      .arg(b.Semno)
                      .arg(v.FBranch)
                      .arg(v.FStudyType)
                      .arg(v.FStudySystem)
                      .arg(QuotedStr(b.Name), QuotedStr(b.Forename));
  if (!FOptions.OverwriteMJR) {
    // Only codes given in the file narrow the search. A row with MJR=5, SPC=0 and SPZ=0 matches a
    // student of major 5 with any speciality and specialization.
    if (v.FMajor > 0) where += QStringLiteral(" and MJR='%1' ").arg(v.FMajor);
    if (v.FSpeciality > 0) where += QStringLiteral(" and SPC='%1' ").arg(v.FSpeciality);
    if (v.FSpecialization > 0) where += QStringLiteral(" and SPZ='%1' ").arg(v.FSpecialization);
  }
  // When the vector is to be overwritten it is left out of the search, so exactly one hit is
  // demanded; two degrees of one student would be ambiguous and fall through to the steps below.
  // Otherwise one or more hits will do, and the first is used.
  const bool found = QUICK_Select(QStringLiteral("ID, DEGNO, UNV_REGPOS, MJR, SPC, SPZ"), QStringLiteral("E_STUDENTS"),
                                  where) &&
                     (FOptions.OverwriteMJR ? QUICK_RowCount == 1 : QUICK_RowCount > 0);
  if (found) {
    // The QUICK_ values belong to the latest select, and Update runs further ones, so all of them
    // are copied out before it is called.
    const int id = QUICK_AsInteger(1, -1);
    b.Degno = QUICK_AsInteger(2, b.Degno);
    // The stored register position replaces the file's one when it is above zero; the file's value
    // stays only where the database has none.
    ARecord.SetRegisterPosition(QUICK_AsFloat(3, 0));
    const int mjr = QUICK_AsInteger(4), spc = QUICK_AsInteger(5), spz = QUICK_AsInteger(6);
    if (FOptions.OverwriteMJR) {
      // With overwriting on, the file's vector wins: a difference is written and counted as
      // corrected, while an equal vector skips Update altogether and goes straight to the entry.
      if (ARecord.VectorDiffers(mjr, spc, spz)) {
        if (!Update(ARecord, id)) return FailedUpdate(ARecord);
        ++FCounters.CorrectedVectors;
      } else
        ++FCounters.Matching;
    } else {
      // With overwriting off, the stored vector wins: it is copied into the record first, so that
      // Update does not replace it with zeros from the file.
      v.SetMajor(mjr);
      v.SetSpeciality(spc);
      v.SetSpecialization(spz);
      if (!Update(ARecord, id)) return FailedUpdate(ARecord);
      ++FCounters.Matching;
    }
    return Entry(ARecord);
  }

  std::unique_ptr<TDbTable> similar =
      SELECTToTable(QStringLiteral("ID01530009"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("ID, UNV_REGPOS, ALBUM, DEGNO, NAME, FORENAME, BRANCH, FAC, SEMNO, SSYS, STYP, MJR, "
                                   "SPC, SPZ, UNV, BIRTH_DATE"),
                    QStringLiteral("UNV='1' and ALBUM='%1'").arg(b.Album), QStringLiteral("DEGNO"));
  // A failed read must not be taken for an empty list, which would add the student as new, so the
  // run stops.
  if (!similar) return TRowEnd::StopNoErrFile;
  TStudentCSVImportList list = BuildStudentCSVImportList(*similar);
  // With this option, any stored record of the album is enough to pass the row over, without a
  // counter or an error line.
  if (FOptions.AddNewOnly && !list.empty()) return TRowEnd::Next;

  const auto badCombination = [&] {
    MsgWarning(QStringLiteral("Odczytana z wiersza nr %1 kombinacja:||<B>Filia, Wydział, Dyplom, System studiów</B> "
                              "jest nieprawidłowa!||||Filia=%2, Wydział=%3, Dyplom=%4, System=%5 ")
                   .arg(ARow)
                   .arg(v.FBranch)
                   .arg(v.FFaculty)
                   .arg(v.FStudyType)
                   .arg(v.FStudySystem));
    AddError(ARecord);
    ++FCounters.Errors;
  };
  const auto changed = [&](int AID) {
    if (!Update(ARecord, AID)) return FailedUpdate(ARecord);
    ++FCounters.Changed;
    return Entry(ARecord);
  };

  // A new record of the row (a new student or a new degree number).
  const auto added = [&](int& ACounter) {
    if (!HasMajorDefinition(ARecord)) {
      badCombination();
      return TRowEnd::Next;
    }
    if (!Insert(ARecord)) {
      AddError(ARecord);
      ++FCounters.Errors;
      return TRowEnd::Next;
    }
    ++ACounter;
    return Entry(ARecord);
  };

  if (list.empty()) return added(FCounters.NewStudents);
  if (!HasUniqueRecords(list, ARecord)) {
    // All stored records agree with the row, so the first, the one with the lowest DEGNO, is
    // updated. Its vector and register position are taken over before Update writes the record.
    const TStudentCSVImport& first = list.front();
    v.SetMajor(first.BasicData.StudentVector.FMajor);
    v.SetSpeciality(first.BasicData.StudentVector.FSpeciality);
    v.SetSpecialization(first.BasicData.StudentVector.FSpecialization);
    ARecord.SetRegisterPosition(first.RegisterData.RegisterPosition);
    return changed(first.BasicData.ID);
  }

  TImportConflict conflict;
  conflict.Position = ARow;
  conflict.Max = AMax;
  conflict.Row = ARecord;
  conflict.Similar = list;
  int selected = -1;
  // The window gets a copy to edit, so an ignored or aborted row keeps the values of the file for
  // the error list.
  TStudentCSVImport edited = ARecord;
  const TImportConflictHook hook = ConflictHook();
  // Without a hook the row is treated as ignored: it goes to the error file and counts as skipped.
  const int result = hook ? hook(FOwner, conflict, edited, selected) : mrIgnore;
  if (result == icrSave) {
    // The unit code always comes from the file's row; it is saved because the assignment of the
    // edited record would replace it.
    const QString unit = ARecord.UnitCode;
    ARecord = edited;
    ARecord.UnitCode = unit;
    // The register position follows the student chosen in the window, not the row, unless that
    // student has none.
    for (const TStudentCSVImport& s : list)
      if (s.BasicData.ID == selected) ARecord.SetRegisterPosition(s.RegisterData.RegisterPosition);
    return changed(selected);
  }
  if (result == mrAbort) {
    // The row at which the user aborts is not added to the errors, but those gathered before it
    // are still written.
    MsgInfo(QStringLiteral("Przerwano na wierszu nr: %1").arg(ARow));
    return TRowEnd::Stop;
  }
  if (result == mrIgnore) {
    AddError(ARecord);
    ++FCounters.Skipped;
    return TRowEnd::Next;
  }
  if (result == icrAddDegree) {
    const QString unit = ARecord.UnitCode;
    ARecord = edited;
    ARecord.UnitCode = unit;
    const bool read = QUICK_Select(QStringLiteral("MAX(DEGNO)"), QStringLiteral("E_STUDENTS"),
                                   QStringLiteral("UNV=1 and ALBUM=%1").arg(ARecord.BasicData.Album));
    // The next degree number is one above the highest stored for the album: with degrees 1 and 2
    // the new one is 3. A failed read or no degree gives 0, which ends the run rather than
    // guessing a number.
    const int max = read ? QUICK_AsInteger(1, 0) : 0;
    if (max < 1) {
      AddError(ARecord);
      ++FCounters.Errors;
      return TRowEnd::Stop;
    }
    // b refers to the data inside ARecord, so it already shows the edited values after the
    // assignment above.
    b.Degno = max + 1;
    return added(FCounters.AddedDegrees);
  }
  // Any other answer leaves the student's record as it is and only makes the entry.
  return Entry(ARecord);
}

// Drives one import from reading the file to the summary. The state of the object is reset only
// after the file proved readable and not empty, so the object can be used for several runs.
void TStudentCSVImportRun::Run(const QString& AFileName) {
  std::vector<std::optional<TStudentCSVImport>> rows;
  QString error;
  if (!ReadStudentCSVImportFile(AFileName, rows, error)) {
    MsgWarning(error);
    return;
  }
  int dataRows = 0;
  for (const auto& r : rows)
    if (r) ++dataRows;
  if (dataRows == 0) {
    MsgWarning(QStringLiteral("Wskazany plik nie zawiera danych."));
    return;
  }
  FCounters = {};
  // The list begins with the header line, so a size above 1 means that there is at least one
  // refused row.
  FErrors = QStringList{QString::fromLatin1(StudentCSVImportHeader)};
  FIgnoreList.clear();
  FStop = false;
  FFrameCodes.clear();
  FFrameFaculties.clear();
  ProgressStart(QStringLiteral("Importowanie wpisów"), true, double(rows.size()));
  bool writeErrors = true;
  try {
    TDbTable frames(QStringLiteral("D_FRMHEAD"), QStringLiteral("CODE,DFAC"), QStringLiteral("CODE"), QString(),
                    QStringLiteral("DEFLT DESC,CODE"));
    // If the frames cannot be read, both lists stay empty and the import goes on with empty frame
    // codes.
    if (frames.ReadFromTable(QStringLiteral("Wczytywanie kodów ramówek...")))
      for (int r = 0; r < frames.Count(); ++r) {
        FFrameCodes << frames.GetField(r, QStringLiteral("CODE")).trimmed();
        FFrameFaculties << frames.GetField(r, QStringLiteral("DFAC")).trimmed();
      }
    TOOL_GetPrintoutAllowed(FPrintoutAllowed);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Abort is asked for only between rows, so a row once begun is finished; no error file is
      // written after it.
      if (ProgressAborted()) {
        writeErrors = false;
        break;
      }
      ProgressStep();
      if (!rows[i]) continue;
      TStudentCSVImport record = *rows[i];
      // Row numbers count from 1 and include blank lines, the same numbering as in the reader's
      // messages.
      const TRowEnd end = ImportRow(int(i) + 1, int(rows.size()), record);
      if (end == TRowEnd::Stop) break;
      if (end == TRowEnd::StopNoErrFile) {
        writeErrors = false;
        break;
      }
    }
  } catch (const std::exception& e) {
    writeErrors = false;
    MsgError(QStringLiteral("Import przerwany: ") + QString::fromUtf8(e.what()));
  }
  ProgressFinish();
  if (writeErrors && FErrors.size() > 1) {
    const QString errName = ImportErrorFileName(AFileName);
    QFile f(errName);
    // A file of the same name left by an earlier run is replaced.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(EncodeText(FErrors.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TTextEncoding::Windows1250)) <
            0)
      MsgError(QStringLiteral("Nie udało się zapisać pliku błędów %1.").arg(errName));
  }
  MsgInfo(FCounters.Summary());
}

void RunStudentCSVImport(TComponent* AOwner) {
  QString fileName;
  if (!SelectOpenFile(QStringLiteral("Pliki CSV|*.csv"), QString(), fileName)) return;
  if (!QFileInfo(fileName).isFile()) {
    MsgWarning(QStringLiteral("Wskazany plik nie istnieje."));
    return;
  }
  TStudentCSVImportOptions options;
  if (!AskImportStudOptions(AOwner, options)) return;
  // The window is installed only when no hook is set, so a hook set beforehand stays in force.
  if (!ImportConflictHook()) InstallImportConflictWindow();
  TStudentCSVImportRun run(AOwner, options);
  run.Run(fileName);
}
