#pragma once
// The students-and-entries import of the didactic student list: a CSV file
// (code page 1250, ";", a title row, then one student with one course entry
// a row) is read and checked whole, then row by row the student is found,
// added, or chosen among the students of the same album, brought into line
// with the file and registered into the row's unit. Refused rows go into
// the "_err" file beside the import file, in the same format.
//
//   TStudentCSVImportOptions o;
//   if (!AskImportStudOptions(this, o)) return;
//   TStudentCSVImportRun run(this, o);
//   run.Run(fileName);  // shows the summary at the end

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "middletier/DataModel.E.Student.h"

class TComponent;
class TDbTable;

// The fixed header of the import and error files.
extern const char* const StudentCSVImportHeader;

struct TRegisterData {
  double RegisterPosition = 0;
  int RegisterLaboratory = 0;
  TDateTime RegisterDateTime;
};

// One row of the file, or one similar student of the database.
class TStudentCSVImport {
public:
  TStudentCSVImport();

  QString UnitCode;
  TRegisterData RegisterData;
  TStudentBasicData BasicData;

  // Study system, study type, branch, faculty, album, degree number and
  // semester number all above 0.
  bool HasRequiredFields() const;
  // A speciality or specialisation only under a major, a specialisation
  // only under a speciality.
  bool HasConsistentVector() const;
  bool VectorDiffers(int AMajor, int ASpeciality, int ASpecialization) const;
  // The row of the error file.
  QString ToCSVLine() const;
  void SetRegisterPosition(double AValue);
  // The same person and study data, with the other record's major,
  // speciality and specialisation all 0.
  bool SameStudent(const TStudentCSVImport& AOther) const;
};

using TStudentCSVImportList = std::vector<TStudentCSVImport>;

// The rows of a similar-students reply (ID, UNV_REGPOS, ALBUM, DEGNO, NAME,
// FORENAME, BRANCH, FAC, SEMNO, SSYS, STYP, MJR, SPC, SPZ, UNV, BIRTH_DATE).
TStudentCSVImportList BuildStudentCSVImportList(const TDbTable& ARows);
// True when some record of the list is not SameStudent of ARecord.
bool HasUniqueRecords(const TStudentCSVImportList& AList, const TStudentCSVImport& ARecord);

// The file read whole: one entry per data row (row numbers from 1), a blank
// row as nullopt. False with AError naming the row when a number or a date
// cannot be read or a row holds more fields than the header: then nothing
// of the file is used.
bool ReadStudentCSVImportFile(const QString& AFileName, std::vector<std::optional<TStudentCSVImport>>& ARows,
                              QString& AError);

// The path with "_err" before the extension.
QString ImportErrorFileName(const QString& AFileName);

struct TStudentCSVImportOptions {
  QString Level = QStringLiteral("3");  // "3" student and header, "1" student only
  bool MakeMissingSemHead = true;
  bool OverwriteMJR = true;
  bool AddNewOnly = true;
  int Semester = 0;
};

// Shows the options dialog; false when cancelled.
bool AskImportStudOptions(TComponent* AOwner, TStudentCSVImportOptions& AOptions);

// The conflict of a row with the students of its album. The answer: 1 save
// into the student ASelectedID with the edited values in ARecord, 6 add
// ARecord as a new degree number, the modal results of ignore and abort, or
// anything else (the entry without a change).
struct TImportConflict {
  int Position = 0, Max = 0;
  TStudentCSVImport Row;
  TStudentCSVImportList Similar;
};
enum : int { icrSave = 1, icrAddDegree = 6 };
using TImportConflictHook =
    std::function<int(TComponent* AOwner, const TImportConflict& AConflict, TStudentCSVImport& ARecord,
                      int& ASelectedID)>;
// The conflict window installs it; without it a conflict ignores the row.
void SetImportConflictHook(TImportConflictHook AHook);
TImportConflictHook ImportConflictHook();

struct TStudentCSVImportCounters {
  int Matching = 0, CorrectedVectors = 0, NewStudents = 0, AddedDegrees = 0, Changed = 0, Skipped = 0,
      Errors = 0, Registered = 0, SkippedEntries = 0;
  QString Summary() const;
};

class TStudentCSVImportRun {
public:
  TStudentCSVImportRun(TComponent* AOwner, const TStudentCSVImportOptions& AOptions)
      : FOwner(AOwner), FOptions(AOptions) {}
  // The whole import of the file, with the progress window and the summary.
  void Run(const QString& AFileName);

  const TStudentCSVImportCounters& Counters() const { return FCounters; }

private:
  enum class TRowEnd { Next, Stop, StopNoErrFile };
  TRowEnd ImportRow(int ARow, int AMax, TStudentCSVImport& ARecord);
  TRowEnd Entry(const TStudentCSVImport& ARecord);
  bool Insert(TStudentCSVImport& ARecord);
  bool Update(const TStudentCSVImport& ARecord, int AID);
  bool CheckRecord(const TStudentCSVImport& ARecord) const;
  bool HasMajorDefinition(const TStudentCSVImport& ARecord) const;
  QString FrameCode(int AFaculty) const;
  void AddError(const TStudentCSVImport& ARecord);
  TRowEnd FailedUpdate(const TStudentCSVImport& ARecord);

  TComponent* FOwner;
  TStudentCSVImportOptions FOptions;
  TStudentCSVImportCounters FCounters;
  QStringList FErrors;
  QStringList FFrameCodes, FFrameFaculties;
  QString FPrintoutAllowed;
  QString FIgnoreList;
  bool FStop = false;  // the user ended the run inside an update
};

// The menu item's handler: the file, the options, the import.
void RunStudentCSVImport(TComponent* AOwner);
