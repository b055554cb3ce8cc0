#pragma once
// The student gateway: read-only access to what printouts and a few windows
// need of one student beyond the student row itself. Every list and map it
// returns is new and belongs to the caller. A failed read gives an empty
// list or map (no null item) and leaves a record as the caller gave it; a
// read that finds no row gives the null items or initialised entries each
// operation names.

#include "middletier/DataModel.E.Student.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TBaseDictionaryEntry;

class IStudentGateway {
public:
  virtual ~IStudentGateway() = default;
  // Two null schools (the first Previous) when there is none.
  virtual TOtherSchoolList GetStudentOtherSchools(int AStudentID) = 0;
  virtual TPrizeList GetPrizes(int AStudentID) = 0;
  virtual TAcademicCircleList GetAcademicCircles(int AStudentID) = 0;
  virtual TStudentEventList GetStudentEvent(int AStudentID) = 0;
  // From the majors dictionaries; reads no table.
  virtual std::unique_ptr<TTeachingStandards> GetTeachingStandards(const TStudyVector& AStudentVector) = 0;
  virtual TPracticeList GetPractices(int AStudentID) = 0;
  // "SHORTCUT - name" of each current course form.
  virtual QStringList GetCourseFormsLegend() = 0;
  // AData with the student row's columns filled in; unchanged without a row.
  virtual TStudentBasicData GetStudentBasicData(int AStudentID, TStudentBasicData AData = TStudentBasicData()) = 0;
  virtual TStudentContactData GetStudentContactData(int AStudentID,
                                                    TStudentContactData AData = TStudentContactData()) = 0;
  // By semester code; {0: initialised} without rows. A second row of one
  // semester raises Exception.
  virtual TStudentExtDidDataMap GetStudentExtDidData(const TStudentKey& AKey) = 0;
  virtual std::vector<int> GetStudentDegnos(const TStudentKey& AKey) = 0;
  // Newest first.
  virtual std::vector<int> GetDegnoSem(const TStudentKey& AKey) = 0;
  // By group-set code: the groups of that semester and of every semester.
  virtual TGroupSetMap GetGroups(int AStudentUNV, int AStudentALBUM, int AStudentDEGNO, int ASem) = 0;
  // By semester number, the most specific frame row of each; {0:
  // initialised} without rows.
  virtual TStudentFrameDataMap GetStudentFrameData(const TStudentKey& AKey, const TStudyVector& AVector,
                                                   const QString& AFrameCD) = 0;
};

class TStudentGateway : public IStudentGateway {
public:
  static constexpr const char* ClassName = "TStudentGateway";

  TOtherSchoolList GetStudentOtherSchools(int AStudentID) override;
  TPrizeList GetPrizes(int AStudentID) override;
  TAcademicCircleList GetAcademicCircles(int AStudentID) override;
  TStudentEventList GetStudentEvent(int AStudentID) override;
  std::unique_ptr<TTeachingStandards> GetTeachingStandards(const TStudyVector& AStudentVector) override;
  TPracticeList GetPractices(int AStudentID) override;
  QStringList GetCourseFormsLegend() override;
  TStudentBasicData GetStudentBasicData(int AStudentID, TStudentBasicData AData = TStudentBasicData()) override;
  TStudentContactData GetStudentContactData(int AStudentID, TStudentContactData AData = TStudentContactData()) override;
  TStudentExtDidDataMap GetStudentExtDidData(const TStudentKey& AKey) override;
  std::vector<int> GetStudentDegnos(const TStudentKey& AKey) override;
  std::vector<int> GetDegnoSem(const TStudentKey& AKey) override;
  TGroupSetMap GetGroups(int AStudentUNV, int AStudentALBUM, int AStudentDEGNO, int ASem) override;
  TStudentFrameDataMap GetStudentFrameData(const TStudentKey& AKey, const TStudyVector& AVector,
                                           const QString& AFrameCD) override;

  // Name and address of a firm of C_FIRMS; "---" for both without a firm
  // (an ID below 0 asks nothing).
  static TCompany GetCompany(int ACompanyID);
  // Trims the entry's shortcut and name in place; a current entry with both.
  static bool isValidCourseForm(TBaseDictionaryEntry& AEntry);
  // The rows a printout of many students reads of each: with AItems their
  // other schools, prizes, circles, events and practices, then their
  // semester headers and, for AGroupSemester, their groups, a read per kind
  // (pieces of 500 students). Until ForgetPrefetched those reads of those
  // students answer from what was read, and frame rows are read once per
  // frame and study vector. A kind whose read failed is read as before.
  static void Prefetch(const std::vector<std::pair<int, TStudentKey>>& AStudents, bool AItems,
                       std::optional<int> AGroupSemester);
  static void ForgetPrefetched();
};
