/*
 * Holds a student's identity and basic data and loads the related records on request. Each loading
 * method drops its old result, asks a gateway or TFunctions with values from BasicData, and keeps
 * the answer in the student object. BasicData must therefore be filled first, and loaded again
 * data is needed after it changes. GetGainedPoints asks no gateway: it sums the courses that
 * GetStudentCourses has loaded.
 */
#include "middletier/DataModel.E.Student.h"
#include "platform/core/SysUtils.h"

#include "foundation/link/DbAP.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "middletier/MiddleTier.Functions.h"

// ---------------------------------------------------------------- the key

QString TStudentKey::ToString() const {
  // Each number is followed by the mark, the last one too: university 2, album 12345 and degree
  // number 1 give "2{#}12345{#}1{#}".
  return QStringLiteral("%1{#}%2{#}%3{#}").arg(University).arg(Album).arg(Degno);
}

void TStudentKey::Parse(const QString& AText) {
  if (AText.isEmpty()) return;
  // Cutting consumes the text, so it works on a copy. The fields must be cut in the order in which
  // ToString writes them. Empty text leaves the key's present values alone.
  QString rest = AText;
  AP::CutFieldAsInteger(rest, University, 0);
  AP::CutFieldAsInteger(rest, Album, 0);
  AP::CutFieldAsInteger(rest, Degno, 0);
}

// ------------------------------------------------------------- basic data

void TStudentBasicData::Init() {
  // Saved before the whole object is overwritten with defaults, so this one setting survives a
  // reset.
  const bool bhp = BHPTraining;
  *this = TStudentBasicData();
  BHPTraining = bhp;
}

TStudentKey TStudentBasicData::GetKey() const {
  return TStudentKey::Create(StudentVector.FUniversity, Album, Degno);
}

QString TStudentBasicData::ToString() const {
  return FirstUpper(Forename) + QStringLiteral(" ") + FirstUpper(Name) + QStringLiteral(" (") + QString::number(Album) +
         QStringLiteral(")");
}

// BHPTraining is not compared. A record where only that differs from the defaults therefore still
// counts as empty in IsEmpty.
bool TStudentBasicData::Equals(const TStudentBasicData& AOther) const {
  return ID == AOther.ID && Status == AOther.Status && Album == AOther.Album && Name == AOther.Name &&
         NamePrefix == AOther.NamePrefix && Forename == AOther.Forename && Forename2 == AOther.Forename2 &&
         Email == AOther.Email && Pesel == AOther.Pesel && IDCardNumber == AOther.IDCardNumber && Sex == AOther.Sex &&
         StudentVector.Equals(AOther.StudentVector) && Degno == AOther.Degno && Semno == AOther.Semno &&
         Yearno == AOther.Yearno && BirthDate.Value() == AOther.BirthDate.Value() && BirthPlace == AOther.BirthPlace &&
         StudyStartDate.Value() == AOther.StudyStartDate.Value() && Finno == AOther.Finno;
}

// Empty means equal to a freshly reset record in all compared fields; a single filled field, such
// as the e-mail, is enough to make it non-empty.
bool TStudentBasicData::IsEmpty() const {
  TStudentBasicData empty;
  empty.Init();
  return Equals(empty);
}

void ReadStudentVector(const TDbRecord& ARow, const QString& APrefix, TStudyVector& AVector) {
  // The prefix lets one row carry several vectors: with the prefix "S_" the university is read
  // from "S_UNV".
  auto col = [&](const char* AName) { return ARow.GetAsInteger(APrefix + QLatin1String(AName)); };
  AVector.SetUniversity(col("UNV"));
  AVector.SetFaculty(col("FAC"));
  AVector.SetMajor(col("MJR"));
  AVector.SetSpeciality(col("SPC"));
  AVector.SetSpecialization(col("SPZ"));
  AVector.FBranch = col("BRANCH");
  AVector.FStudyType = col("STYP");
  AVector.FStudySystem = col("SSYS");
}

// ------------------------------------------------------------ the student

TStudent::TStudent() = default;
TStudent::~TStudent() = default;

namespace {
std::shared_ptr<IStudentGateway> StudentGateway() {
  auto gateway = TStudentGatewayFactory::GetGateway();
  if (!gateway) throw Exception(QStringLiteral("(TStudent) Brak bramy danych studenta"));
  return gateway;
}

// Takes only a temporary or moved value: T must also match the field's type, so passing a named
// variable does not compile. The value is moved to the heap, not copied.
template <typename T>
void Store(std::unique_ptr<T>& AField, T&& AValue) {
  AField.reset();
  AField = std::make_unique<T>(std::move(AValue));
}
}  // namespace

void TStudent::GetOtherSchools() {
  // Cleared before the gateway is asked, so that an exception leaves the field null and not
  // holding the previous data. The other loading methods keep the same order.
  FOtherSchools.reset();
  Store(FOtherSchools, StudentGateway()->GetStudentOtherSchools(BasicData.ID));
}

void TStudent::GetPrizes() {
  FPrizes.reset();
  Store(FPrizes, StudentGateway()->GetPrizes(BasicData.ID));
}

void TStudent::GetAcademicCircles() {
  FAcademicCircles.reset();
  Store(FAcademicCircles, StudentGateway()->GetAcademicCircles(BasicData.ID));
}

void TStudent::GetStudentEvents() {
  FStudentEvents.reset();
  Store(FStudentEvents, StudentGateway()->GetStudentEvent(BasicData.ID));
}

// Dissertations come from their own gateway, with its own check and message. The result is
// assigned directly, without the Store helper.
void TStudent::GetDissertations() {
  FDissertation.reset();
  auto gateway = TDissertationGatewayFactory::GetGateway();
  if (!gateway) throw Exception(QStringLiteral("(TStudent.GetDissertations) Brak bramy danych prac dyplomowych"));
  FDissertation = gateway->GetDissertationByStudent(BasicData.ID);
}

void TStudent::GetTeachingStandards() {
  FTeachingStandards.reset();
  // Chosen by the study vector and not by the student's ID, so a changed vector needs a new load.
  FTeachingStandards = StudentGateway()->GetTeachingStandards(BasicData.StudentVector);
}

void TStudent::GetPractices() {
  FPractices.reset();
  Store(FPractices, StudentGateway()->GetPractices(BasicData.ID));
}

void TStudent::GetStudentCourses(const TCoursesParams& AParams) {
  // The caller's parameters are copied and their university, album and degree number replaced, so
  // the courses are requested for this student whatever was passed in.
  TCoursesParams params = AParams;
  params.Unv = BasicData.StudentVector.FUniversity;
  params.Album = BasicData.Album;
  params.Degno = BasicData.Degno;
  FStudentCourses.reset();
  FStudentCourses = TFunctions::GetStudyCourses(params);
}

void TStudent::GetGainedPoints() {
  // Both maps are created before the check, so without loaded courses they are empty but not null.
  FPointsGainedInSem = std::make_unique<TPointsMap>();
  FPointsGainedPromotionInSem = std::make_unique<TPointsMap>();
  if (!FStudentCourses) return;
  for (TBaseStudentCourse* c : FStudentCourses->Courses()) {
    // Indexing creates a zero entry, so semesters whose courses are all failed still appear with 0
    // points.
    float& plain = (*FPointsGainedInSem)[c->SemnoLo];
    float& promotion = (*FPointsGainedPromotionInSem)[c->Semno];
    if (!c->Passed()) continue;
    // Points are booked in one map only. A passed 5-point course with Semno 3 and SemnoLo 4 adds 5
    // to the promotion map under 3; with both at 4 it adds 5 to the plain map under 4.
    if (c->Semno < c->SemnoLo)
      promotion += float(c->CreditPoints);
    else
      plain += float(c->CreditPoints);
  }
}

void TStudent::GetExtDidData() {
  FStudentExtDidData.reset();
  Store(FStudentExtDidData, StudentGateway()->GetStudentExtDidData(BasicData.GetKey()));
}

// Depends on Didacticdata.FrameCode as well as on the key and vector, so the frame code must be
// set before this call.
void TStudent::GetFrameData() {
  FFrameData.reset();
  Store(FFrameData,
        StudentGateway()->GetStudentFrameData(BasicData.GetKey(), BasicData.StudentVector, Didacticdata.FrameCode));
}

// Keeps the groups of one semester only; a call for another semester replaces them.
void TStudent::GetGroupsets(int ASemester) {
  FGroupsets.reset();
  Store(FGroupsets, StudentGateway()->GetGroups(BasicData.StudentVector.FUniversity, BasicData.Album,
                                                BasicData.Degno, ASemester));
}
