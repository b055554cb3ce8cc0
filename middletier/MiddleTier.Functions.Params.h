#pragma once
// The parameter objects and result records of the server procedures.

#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.Generic.User.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A flag of a server procedure: empty (the server leaves the value as it is)
// or the dialect's true or false character.
class APBoolean {
public:
  APBoolean() = default;
  void SetBool(bool AValue);
  // Empty text gives empty; otherwise the first character must be one of
  // N, T, f, n, t (EValidationError "Błędna wartość %s").
  void SetText(const QString& AValue);
  void Clear() { FValue.clear(); }
  const QString& Text() const { return FValue; }

private:
  QString FValue;
};

struct TCheckClosingParams {
  bool CVSFormat = false, DetailedInfo = false, ShowOnlyErrors = false;
  int Closing = 0, Semester = -1, WhereKind = -1;
  QString Where;
};

struct TStudentDataChgParams {
  int VertTemplateCD = -1;
  TStudentKey StudentKey;
  APBoolean StudyFree, MajorFee;
  TStudentDidacticData StudentDidacticData;
  TStudyVector StudentVector;
  APBoolean ITS, IPS;
  bool IncSemester = false, GenerateSemesterHead = false;
  int ModifiedLevel = 0, Semester = -1, RecKind = -1;
  int ExtraECTS = 0;
  QString SessionEnd, SemRegDate, SemEndDate;
  APBoolean ExtendedSession, KZS;
  TStudentDataChgParams() { StudentVector.SetAny(); }
};

enum TMoveCourseMode { mcmAll, mcmNewFrameOnly, mcmSelected, mcmNone };

struct TMoveCoursesAPParams {
  QList<int> CoursesID;
  int VertTemplateCD = -1;
  TStudentKey StudentKey;
  int PrevDegno = -1;
  TMoveCourseMode MoveCourseMode = mcmAll;
  int Semester = 0;
  // The course IDs joined by ",".
  QString GetCourseIDSerialized() const;
};

// One file to upload or attach. Data are the file's bytes; FileSize must
// equal their number.
struct TSendFileParams {
  QString FileName, DisplayName, Directory;
  qint64 FileSize = 0;
  QByteArray Data;
  // FileName with the part before the extension slugified.
  QString ServerFileName() const;
  // Directory "/" ServerFileName.
  QString ServerPath() const;
};

struct TMailParams {
  std::unique_ptr<TGenericUser> Sender;
  QString Subject, BodyTxt, BodyHtml, Separator;
  QList<TSendFileParams> Attachments;
  std::vector<std::unique_ptr<TGenericUser>> Recipients;
  void ClearRecipients() { Recipients.clear(); }
  // The e-mails of the first AMaxLength recipients (all when negative),
  // empty ones skipped.
  QString GetRecipientsEmails(const QString& ASeparator, int AMaxLength) const;
};

// What the SMS parameters need of an SMS configuration (the messaging
// subsystem's TSMSConfig).
class ISMSConfig {
public:
  virtual ~ISMSConfig() = default;
  virtual int ID() const = 0;
  // The number of SMS characters the character costs.
  virtual int CalculateChars(QChar AChar) const = 0;
  // The character forces the extended alphabet of 70 characters.
  virtual bool IsExtendedChar(QChar AChar) const = 0;
  // The character as it is sent (a national letter may become two).
  virtual QString ReplaceChar(QChar AChar) const = 0;
  virtual std::unique_ptr<ISMSConfig> Clone() const = 0;
};

class TSMSParams {
public:
  std::unique_ptr<TGenericUser> Sender;
  std::vector<std::unique_ptr<TGenericUser>> Recipients;

  const ISMSConfig* Config() const { return FConfig.get(); }
  // Keeps a copy of the configuration (none for null).
  void SetConfig(const ISMSConfig* AConfig) { FConfig = AConfig ? AConfig->Clone() : nullptr; }
  const QString& Msg() const { return FMsg; }
  // Takes the text character by character, skipping every character that
  // would carry the message past its limit: 70 once the message (with that
  // character) holds an extended character, else 160. Nothing changes while
  // no configuration is held.
  void SetMsg(const QString& AValue);
  QString SlugifyMsg() const;
  bool SMSExtended() const { return FSMSExtended; }
  int SMSCharsLeft() const { return (FSMSExtended ? 70 : 160) - FSMSLength; }

private:
  std::unique_ptr<ISMSConfig> FConfig;
  QString FMsg;
  int FSMSLength = 0;
  bool FSMSExtended = false;
};

struct TPolonExportParams {
  QString SQLQuery;
  QStringList SemList;
  QString Version;
  bool Validate = false, PrepareZIP = false;
  TDateTime DateFrom;
  bool Correction = false, Phd = false;
  // DateFrom in the short date format; empty when negative.
  QString PositiveDate() const;
};

struct TChargeHistoryParams {
  int chargeID = 0;
  TDateTime date;
};

struct TMoveCoursesParams {
  TStudentKey OldKey, NewKey;
  int Semester = 0;
  TMoveCourseMode MoveCourseMode = mcmAll;
  bool isOK = false;
};

struct TCloseMajorParams {
  TStudentKey OldKey;
  QString FinishDate;
  bool isOK = false;
};

struct TChangeMajorParams {
  bool isOK = false;
  TStudyVector Vector;
  int Semester = 0, SemBegStstus = 0;
  QString StartDate;
  int Status = 0;
  QString StudyFree, FrameCD;
  int MajorNumber = 0;
  QString ITS, IPS, MajorFee;
  TStudentKey OldKey, NewKey;
  int Semno = 0;
  QString FinishDate;
  TMoveCourseMode MoveCourseMode = mcmAll;
  TMoveCoursesParams ToMoveCoursesParams() const { return {OldKey, NewKey, Semester, MoveCourseMode, isOK}; }
  TCloseMajorParams ToCloseMajorParams() const { return {OldKey, FinishDate, isOK}; }
};

struct TFunctionReport {
  bool Correct = false;
  QString ErrorMsg;
  int EStudentsModified = 0, DStdSemModified = 0, DStdSemAdded = 0, DCoursesModified = 0;
};

struct TGenVirtualUnitStats {
  int new_units = 0;
  int updated_courses = 0;
};

struct TSMSLImit {
  float Points = 0;
  int ECO = 0;
  int PRO = 0;
};

enum TFrameCourse { fcIndependent, mcInFrame, mtOutsideFrame };

// The request of a student's courses ("14").
struct TCoursesParams {
  int Unv = -1, Album = -1, Degno = -1;
  QString SemWhere, BlockWhere, OwnerWhere;
  bool DeletedCourses = false;
  bool SkipFailedSemesters = true;
  int TitleFormat = 1;
  bool LongTeacherName = false, DefTeacher = false, SemStatus = true;
  TFrameCourse CourseFrom = fcIndependent;
  TCourseSortType CourseSortType = csNone;
  bool GetOnlyPositiveMark = false, AlwaysGetFramesData = false;
  void SetDefaults() { *this = TCoursesParams(); }
};

// The request of the units of a semester ("15").
class TUnitsParams {
public:
  int RowsLimit = -1;  // 0 or less: paged reading of all units
  int PageRows = 250;  // the units of a request in the paged reading
  int Semester = -1;
  QString Where, Order, Destination, UnitTeacher, UnitDay, OfferBlock, Groups, MajorSet, FetchStrategy;
  int MainUnits = 0;
  QString MainUnitCode;
  int VirtualUnits = 1;
};
