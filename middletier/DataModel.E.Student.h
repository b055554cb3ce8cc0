#pragma once
// The records of a student's study record (its key, identity, didactic
// state, addresses, per-semester and per-frame figures) and the student
// object that gathers, for one document, the student's related data loaded
// through the student and dissertation gateways and the course procedure.
//
// A record as initialised counts as empty (IsEmpty). A student loads
// nothing by itself: each Get... load runs when called, frees what the last
// load of the same data left and stores the new result; a property gives
// null before its first load.

#include "foundation/utils/DbConvert.h"
#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.D.GroupSet.h"
#include "middletier/DataModel.E.StudentItems.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class TDbRecord;
class TDissertation;
class TStudentCourses;
struct TCoursesParams;

struct TStudentKey {
  int Album = -1;
  int Degno = 0;
  int University = 0;

  void Init() { *this = TStudentKey(); }
  static TStudentKey Create(int AUniversity, int AAlbum, int ADegno) {
    TStudentKey k;
    k.University = AUniversity;
    k.Album = AAlbum;
    k.Degno = ADegno;
    return k;
  }
  bool Equals(const TStudentKey& AOther) const {
    return Album == AOther.Album && Degno == AOther.Degno && University == AOther.University;
  }
  bool IsEmpty() const { return Equals(TStudentKey()); }
  // University, album and degree number, each followed by "{#}".
  QString ToString() const;
  // The first three "{#}" fields into University, Album and Degno; an empty
  // text changes nothing.
  void Parse(const QString& AText);
};

struct TMean {
  double Mean6 = -1.0;
  double MeanDid = -1.0;
};

struct TStudentDidacticData {
  QString FrameCode;
  int Status = -1;
  TMean Mean;
  int SembegStatus = -1, SemStatus = -1, SemendStatus = -1, Semno = -1;
  void Init() { *this = TStudentDidacticData(); }
};

// The identity and study record of one student row (E_STUDENTS).
struct TStudentBasicData {
  int ID = -1;
  int Status = -1;
  int Album = -1;
  QString Name, NamePrefix, Forename, Forename2, Email, Pesel, IDCardNumber;
  DbConvert::TSex Sex = DbConvert::TSex::Unknown;
  TStudyVector StudentVector = AnyVector();
  int Degno = -1, Semno = -1, Yearno = -1;
  TDateTime BirthDate = TDateTime(-1.0);
  TDateTime StudyStartDate = TDateTime(-1.0);
  TDateTime RegistrationDate = TDateTime(-1.0);
  TDateTime FinishDate = TDateTime(-1.0);
  QString BirthPlace, Finno;
  bool BHPTraining = false;

  // Back to the empty record; BHPTraining stays as it is.
  void Init();
  // Album, degree number and the study vector's university.
  TStudentKey GetKey() const;
  // "Forename Surname (album)", each name with only its first letter upper case.
  QString ToString() const;
  // Everything but RegistrationDate, FinishDate and BHPTraining.
  bool Equals(const TStudentBasicData& AOther) const;
  bool IsEmpty() const;

private:
  static TStudyVector AnyVector() {
    TStudyVector v;
    v.SetAny();
    return v;
  }
};

// The study vector of a student row: the organisational parts through their
// setters, then branch, study type and study system (columns UNV .. SSYS
// after APrefix, e.g. "S.").
void ReadStudentVector(const TDbRecord& ARow, const QString& APrefix, TStudyVector& AVector);

// An address of the student object.
struct TContactData {
  QString Street, Place, PostalCode, Country, PhoneNumber, Comune;
  int Province = 0, District = 0;
};

struct TSecondarySchool {
  QString Name, Place;
};

struct TStudentInfoData {
  int ID = 0, Album = 0;
  QString NamePrefix, Name, Forename, Pesel;
  int Status = 0;
};

// One of a student's three addresses; empty without a place.
struct TStudentContact {
  QString Place, ZIP, Street, Phone, Country;
  int Powiat = 0;
  QString Commune, Email;
  int Province = 0;
  QString PostOffice;
  bool IsEmpty() const { return Place.isEmpty(); }
};

struct TStudentContactData {
  TStudentInfoData StudentInfo;
  TStudentContact Permanent, Temporary, Mailing;
  // No student was read.
  bool IsEmpty() const { return StudentInfo.ID == 0; }
};

// The figures of one semester of a study record (D_STDSEM).
struct TStudentExtDidData {
  int SemSemno = -1;
  double SemHrReg = -1.0, SemHr = -1.0, SemHrAll = -1.0, SemCPReg = -1.0, SemCP = -1.0, SemCPAll = -1.0;
  void Init() { *this = TStudentExtDidData(); }
};

// What the study-plan frame requires for one semester number (D_SEMCTRL).
struct TStudentFrameData {
  double FrameCPReq = -1.0, FrameCPCond = -1.0, FrameSemCPReq = -1.0, FrameSemCPCond = -1.0;
  double FrameHRReq = -1.0, FrameHRCond = -1.0, FrameSemHRReq = -1.0, FrameSemHRCond = -1.0;
  void Init() { *this = TStudentFrameData(); }
};

// Two exam point figures kept for one customer school.
struct TCustomFields {
  double VqzPoinsExam1 = 0, VqzPoinsExam2 = 0;
};

using TStudentExtDidDataMap = std::map<int, TStudentExtDidData>;
using TStudentFrameDataMap = std::map<int, TStudentFrameData>;
using TGroupSetMap = std::map<QString, std::unique_ptr<TGroupSet>>;
using TPointsMap = std::map<int, float>;

// Everything a document about one study record needs. The caller fills the
// identity fields; the loads fill the rest, and the student owns all of it.
class TStudent {
public:
  TStudent();
  ~TStudent();
  TStudent(const TStudent&) = delete;
  TStudent& operator=(const TStudent&) = delete;

  TStudentBasicData BasicData;
  TStudentDidacticData Didacticdata;
  int ActiveSemester = 0;
  QString FatherForeame, MotherForeame, Remarks, BirthPlace;
  TContactData PermanentData, TemporaryData;
  int AcceptConditions = 0, Qualific = 0;
  QString Email;
  TSecondarySchool SecondarySchool;
  TCustomFields CustomFields;

  void GetOtherSchools();
  void GetPrizes();
  void GetAcademicCircles();
  void GetStudentEvents();
  void GetDissertations();
  void GetTeachingStandards();
  void GetPractices();
  // The courses of this study record: the copy of AParams gets the
  // university, album and degree number of BasicData.
  void GetStudentCourses(const TCoursesParams& AParams);
  // The credit points of the passed courses by semester number: under the
  // course's first planned semester, or in the promotion map under the
  // semester it was taken in when that came earlier. Empty maps before the
  // courses are loaded.
  void GetGainedPoints();
  void GetExtDidData();
  void GetFrameData();
  void GetGroupsets(int ASemester);

  TStudentCourses* Courses() const { return FStudentCourses.get(); }
  TStudentCourses* StudentCourses() const { return FStudentCourses.get(); }
  const TOtherSchoolList* OtherSchools() const { return FOtherSchools.get(); }
  const TPrizeList* Prizes() const { return FPrizes.get(); }
  const TAcademicCircleList* AcademicCircles() const { return FAcademicCircles.get(); }
  const TStudentEventList* StudentEvents() const { return FStudentEvents.get(); }
  TDissertation* Dissertation() const { return FDissertation.get(); }
  const TTeachingStandards* TeachingStandards() const { return FTeachingStandards.get(); }
  const TPracticeList* Practices() const { return FPractices.get(); }
  const TStudentExtDidDataMap* ExtDidData() const { return FStudentExtDidData.get(); }
  const TStudentFrameDataMap* FrameData() const { return FFrameData.get(); }
  const TGroupSetMap* Groupsets() const { return FGroupsets.get(); }
  const TPointsMap* PointsGainedInSem() const { return FPointsGainedInSem.get(); }
  const TPointsMap* PointsGainedPromotionInSem() const { return FPointsGainedPromotionInSem.get(); }

private:
  std::unique_ptr<TOtherSchoolList> FOtherSchools;
  std::unique_ptr<TPrizeList> FPrizes;
  std::unique_ptr<TAcademicCircleList> FAcademicCircles;
  std::unique_ptr<TStudentEventList> FStudentEvents;
  // The dissertation gateway's shared empty dissertation stays alive with it.
  std::shared_ptr<TDissertation> FDissertation;
  std::unique_ptr<TTeachingStandards> FTeachingStandards;
  std::unique_ptr<TPracticeList> FPractices;
  std::unique_ptr<TStudentCourses> FStudentCourses;
  std::unique_ptr<TStudentExtDidDataMap> FStudentExtDidData;
  std::unique_ptr<TGroupSetMap> FGroupsets;
  std::unique_ptr<TPointsMap> FPointsGainedInSem;
  std::unique_ptr<TPointsMap> FPointsGainedPromotionInSem;
  std::unique_ptr<TStudentFrameDataMap> FFrameData;
};
