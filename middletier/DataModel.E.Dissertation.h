#pragma once
// A dissertation (a diploma operation): one student's final work and final
// examination in one semester, with its thesis, teachers, marks and dates,
// and the configuration of a dissertation type.
//
// Codes: teacher types 1 supervisor, 2 reviewer, 3 guardian, 4 committee
// member, 7 committee chairman; date types 1 thesis delivered, 2 diploma
// issued, 3 examination, 4 defence, 5 operation, 6 diploma received; mark
// types 1 thesis, 2 diploma, 3 final, 4 examination, 5 supervisor's,
// 6 reviewer's, 7 examination mean, 8 study mean, 9 practical and
// 10 theoretical part of the examination. Sections: 1 the dissertation's own
// row, 2 teachers, 3 dates, 4 marks, 6 the thesis.
//
// Shared empty objects stand for "none": the empty dissertation teacher,
// date and mark, the empty thesis, configuration and dissertation. They live
// for the whole run, are never freed by a holder and are told by identity
// (the Is... functions), never by value.

#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.E.Teacher.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class TBaseDictionaryEntry;

using TDissFieldType = quint8;
using TDissFieldTypes = QSet<int>;
enum TLockStatus { lsUnlocked, lsInvalid, lsDeleted };

// Keys of TDissertationConfig::ModValues.
inline constexpr int mvCompletionStatus = 1;
inline constexpr int mvCompletionRecKind = 2;
inline constexpr int mvNewDegree = 3;

// One configuration row of a dissertation type.
struct TDissertationField {
  TDissFieldType FieldType = 0;
  int FieldCD = 0;
  int FieldCountMin = 0, FieldCountMax = 0, ModValue = 0;
  quint8 DataType = 0;
  QString AutoCalculate;
  bool Validate = false, Readonly = false, StudentValSync = false;
};

struct TDissertationCachedFields {
  TDateTime ExamDate;
};

class TDissertationTeacher {
public:
  TDissertationTeacher() = default;
  TDissertationTeacher(const TDissertationTeacher& ATeacher);
  TDissertationTeacher& operator=(const TDissertationTeacher&) = delete;

  TTeacherPtr Teacher = NullTeacherPtr();
  quint8 TeacherType = 255;

  // Type, "_", the absolute teacher ID.
  QString TeacherKey() const;
  bool Equals(const TDissertationTeacher& ATeacher) const;
};

class TDissertationDate {
public:
  TDissertationDate() = default;
  TDissertationDate(const TDissertationDate&) = default;
  TDissertationDate& operator=(const TDissertationDate&) = delete;

  int ID = -1;
  TDateTime DateValue = TDateTime(-1.0);
  quint8 DateType = 255;

  bool Equals(const TDissertationDate& ADate) const;
};

class TDissertationMark {
public:
  TDissertationMark() = default;
  TDissertationMark(const TDissertationMark&) = default;
  TDissertationMark& operator=(const TDissertationMark&) = delete;

  quint8 MarkType = 255;
  quint8 DataType = 1;  // 1 a number, 2 an entry of DIC_MARK
  float Mark = 0;

  // Type and value; the data type is not compared.
  bool Equals(const TDissertationMark& AMark) const;
  bool IsDictValue() const { return DataType == 2; }
  // The DIC_MARK entry of the rounded value, or that dictionary's null entry.
  const TBaseDictionaryEntry* DictValue() const;
  // The entry's shortcut for a dictionary value, else the value with two
  // decimals.
  QString ValueForPrint() const;
};

class TDissertationThesis {
public:
  TDissertationThesis() = default;
  TDissertationThesis(const TDissertationThesis& AThesis);
  TDissertationThesis& operator=(const TDissertationThesis&) = delete;

  int ID = -1;
  int Semester = -1;
  TStudentBasicData StudentData;  // only ID is read: the student it is assigned to
  QString Title, ForeignTitle;

  // The thesis's teacher, or the shared null teacher.
  const TTeacherPtr& Teacher() const { return FTeacher; }
  void SetTeacher(TTeacherPtr ATeacher) { FTeacher = ATeacher ? std::move(ATeacher) : NullTeacherPtr(); }
  bool Choosen() const { return StudentData.ID != -1; }
  bool Equals(const TDissertationThesis& AThesis) const;

private:
  TTeacherPtr FTeacher = NullTeacherPtr();
};

class TDissertationConfig {
public:
  int ID = -1;
  QList<TDissertationField> Teachers, Dates, Marks;
  QMap<int, TDissertationField> Other;
  QMap<int, int> ModValues;
  int Degree = 0;

  // A copy of the first mark row of that type, or an empty row.
  TDissertationField GetMarkFieldByType(int AMarkType) const;
  // The value under AKey; throws "Item not found" when the type has none.
  int ModValue(int AKey) const;
};

using TDissertationThesisPtr = std::shared_ptr<TDissertationThesis>;
using TDissertationConfigPtr = std::shared_ptr<const TDissertationConfig>;

class TDissertation {
public:
  TDissertation();
  // ID, type, student data, numbers, semester, degree, notes, duplicate,
  // revision, deleted, a copy of the thesis and of every teacher, mark and
  // date. The cached fields, Temporary, Fetched, the sections and the
  // original data are not copied.
  TDissertation(const TDissertation& ADissertation);
  TDissertation& operator=(const TDissertation&) = delete;
  virtual ~TDissertation() = default;

  int ID = -1;
  int DissertationType = -1;
  TStudentBasicData StudentData;
  QString OrdinalNumber, DiplomaNumber;
  int Semester = -1;
  TDissertationCachedFields CachedField;
  TDissertationThesisPtr Thesis;  // the shared empty thesis when none
  int Degree = -1;
  QString Notes, DuplicateIssued;
  int Revision = -1;
  std::vector<std::unique_ptr<TDissertationTeacher>> Teachers;
  std::vector<std::unique_ptr<TDissertationMark>> Marks;
  std::vector<std::unique_ptr<TDissertationDate>> Dates;
  bool Temporary = false;
  bool Fetched = false;

  bool Deleted() const { return FDeleted; }
  void SetDeleted(bool AValue) { FDeleted = AValue; }
  const TDissFieldTypes& ModifiedSections() const { return FModifiedSections; }
  TDissertation* OriginalData() const { return FOriginalData.get(); }
  void SetOriginalData(std::unique_ptr<TDissertation> AData) { FOriginalData = std::move(AData); }

  // Each takes the object over and answers true, or refuses (and frees it)
  // when a teacher with the same teacher ID and type, a date or a mark of
  // the same type is listed already.
  bool AddTeacher(std::unique_ptr<TDissertationTeacher> ATeacher);
  bool AddDate(std::unique_ptr<TDissertationDate> ADate);
  bool AddMark(std::unique_ptr<TDissertationMark> AMark);
  // Takes the object out of its list and frees it; anything else is ignored.
  void Remove(const void* AObject);
  void RemoveTeacherByKey(const QString& ATeacherKey);

  // The first of that type, or the shared empty object.
  const TDissertationTeacher* GetTeacherByType(int AType) const;
  const TDissertationDate* GetDateByType(int AType) const;
  const TDissertationMark* GetMarkByType(int AType) const;
  const TDissertationTeacher* GetTeacherByKey(const QString& AKey) const;

  TTeacherPtr Promoter() const { return GetTeacherByType(1)->Teacher; }
  void SetPromoter(TTeacherPtr ATeacher);
  TTeacherPtr Reviewer() const { return GetTeacherByType(2)->Teacher; }
  TTeacherPtr Guardian() const { return GetTeacherByType(3)->Teacher; }
  TTeacherPtr CommitteeChairman() const { return GetTeacherByType(7)->Teacher; }

  TDateTime ThesisDeliveryDate() const { return GetDateByType(1)->DateValue; }
  TDateTime DiplomaIssueDate() const { return GetDateByType(2)->DateValue; }
  TDateTime ExamDate() const { return GetDateByType(3)->DateValue; }
  TDateTime DefenceDate() const { return GetDateByType(4)->DateValue; }
  TDateTime OperationDate() const { return GetDateByType(5)->DateValue; }
  TDateTime DiplomaReceiveDate() const { return GetDateByType(6)->DateValue; }

  const TDissertationMark* ThesisMark() const { return GetMarkByType(1); }
  const TDissertationMark* DiplomaMark() const { return GetMarkByType(2); }
  const TDissertationMark* EndMark() const { return GetMarkByType(3); }
  const TDissertationMark* ExamMark() const { return GetMarkByType(4); }
  const TDissertationMark* PromoterMark() const { return GetMarkByType(5); }
  const TDissertationMark* ReviewerMark() const { return GetMarkByType(6); }
  const TDissertationMark* ExamMean() const { return GetMarkByType(7); }
  const TDissertationMark* StudyMean() const { return GetMarkByType(8); }
  const TDissertationMark* ExamPractMark() const { return GetMarkByType(9); }
  const TDissertationMark* ExamTheoMark() const { return GetMarkByType(10); }

  // Fills ModifiedSections with the sections that differ from ADissertation;
  // true when none does.
  bool Equals(const TDissertation& ADissertation);
  QString Serialize() const;
  TLockStatus GetStatus() const;
  TLockStatus Status() const { return GetStatus(); }

  // The completion status of the type's configuration is the student's and
  // an operation date exists (reads the configuration through the gateway).
  bool DissertationComplete() const;
  // Stores the integer forms of the numbers through the gateway.
  void UpdateNumbers();

private:
  TDissFieldTypes FModifiedSections{1, 2, 3, 4};
  std::unique_ptr<TDissertation> FOriginalData;
  bool FDeleted = false;
};

using TDissertationPtr = std::shared_ptr<TDissertation>;

// The shared empty objects.
const TDissertationTeacher* EmptyDissertationTeacher();
const TDissertationDate* EmptyDissertationDate();
const TDissertationMark* EmptyDissertationMark();
const TDissertationThesisPtr& EmptyDissertationThesis();
const TDissertationConfigPtr& EmptyDissertationConfig();
const TDissertationPtr& EmptyDissertation();
bool IsEmptyThesis(const TDissertationThesis* AThesis);
bool IsEmptyConfig(const TDissertationConfig* AConfig);
bool IsEmptyDissertation(const TDissertation* ADissertation);

// The school switch that turns on the completeness check of GetStatus; off
// unless the student records install it.
inline std::function<bool()> SchoolIsVariant2Hook;

// A new diploma operation of the student in that semester and type, stored at
// once and marked Temporary; the student's existing one when the user chooses
// to edit it; null when the student data is empty, the user declines or the
// row could not be stored.
TDissertationPtr CreateStudentDissertation(const TStudentBasicData& AStudentData, int ASemester,
                                           int ADissertationType);
// Removes an abandoned diploma operation's rows for good.
void DeleteStudentDissertation(TDissertationPtr ADissertation);
