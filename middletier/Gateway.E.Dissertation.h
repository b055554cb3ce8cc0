#pragma once
// The dissertation gateway: the configuration of a dissertation type,
// dissertations with their teachers, marks and dates, theses, the register's
// pages and count, the rows of the dissertation printouts, saving under
// REVISION locking, completing a diploma operation (which also writes the
// student's row), deleting and removing.
//
// Every list and object returned belongs to the caller, except the shared
// empty objects. Reads report nothing: a failed read gives an empty list, a
// shared empty object or a null table. Writes run in one transaction each
// and raise an Exception with the text the caller shows.

#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/Gateway.RequestParams.h"

#include <memory>
#include <vector>

class TDbTable;

using TDissertationList = std::vector<std::unique_ptr<TDissertation>>;
using TDissertationTeacherList = std::vector<std::unique_ptr<TDissertationTeacher>>;
using TDissertationMarkList = std::vector<std::unique_ptr<TDissertationMark>>;
using TDissertationDateList = std::vector<std::unique_ptr<TDissertationDate>>;

class IDissertationGateway {
public:
  virtual ~IDissertationGateway() = default;
  // The printout rows, one per student, type and semester, with the
  // teachers, dates and marks filled in as columns; null when the read fails.
  virtual std::unique_ptr<TDbTable> GetDataForPrinting(const QString& AWhere, const QString& ASort) = 0;
  virtual TDissertationThesisPtr GetDissertationThesis(int AThesisID) = 0;
  virtual TDissertationConfigPtr GetDissertationConfig(int ADissertationType) = 0;
  // Without teachers, marks and dates.
  virtual TDissertationList GetDissertations(const TRequestParams& AParams) = 0;
  virtual TDissertationList GetDissertationListByStudent(int AStudentID) = 0;
  virtual TDissertationTeacherList GetDissertationTeachers(int ADissertationID, int ADissertationType) = 0;
  virtual TDissertationMarkList GetDissertationMarks(int ADissertationID, int ADissertationType, int AStudID) = 0;
  virtual TDissertationDateList GetDissertationDates(int ADissertationID, int ADissertationType) = 0;
  virtual bool SaveDissertation(TDissertation& ADissertation) = 0;
  virtual bool SaveDissertationThesis(TDissertationThesis* AThesis) = 0;
  virtual bool CompleteDissertation(TDissertation& ADissertation, const TDissertationConfig& AConfig) = 0;
  virtual void DeleteDissertation(int ADissertationID) = 0;
  virtual void RemoveDissertation(int ADissertationID) = 0;
  virtual int Count(const TRequestParams& AParams) = 0;
  virtual TDissertationPtr GetDissertation(int AStudentID, int ASemester, int ADissertationType, bool ADeleted) = 0;
  virtual TDissertationPtr GetDissertationByID(int ADissertationID) = 0;
  virtual TDissertationPtr GetDissertationByStudent(int AStudentID) = 0;
  virtual void UpdateNumbers(const TDissertation& ADissertation) = 0;
};

class TDissertationGateway : public IDissertationGateway {
public:
  static constexpr const char* ClassName = "TDissertationGateway";

  std::unique_ptr<TDbTable> GetDataForPrinting(const QString& AWhere, const QString& ASort) override;
  TDissertationThesisPtr GetDissertationThesis(int AThesisID) override;
  TDissertationConfigPtr GetDissertationConfig(int ADissertationType) override;
  TDissertationList GetDissertations(const TRequestParams& AParams) override;
  TDissertationList GetDissertationListByStudent(int AStudentID) override;
  TDissertationTeacherList GetDissertationTeachers(int ADissertationID, int ADissertationType) override;
  TDissertationMarkList GetDissertationMarks(int ADissertationID, int ADissertationType, int AStudID) override;
  TDissertationDateList GetDissertationDates(int ADissertationID, int ADissertationType) override;
  bool SaveDissertation(TDissertation& ADissertation) override;
  bool SaveDissertationThesis(TDissertationThesis* AThesis) override;
  bool CompleteDissertation(TDissertation& ADissertation, const TDissertationConfig& AConfig) override;
  void DeleteDissertation(int ADissertationID) override;
  void RemoveDissertation(int ADissertationID) override;
  int Count(const TRequestParams& AParams) override;
  TDissertationPtr GetDissertation(int AStudentID, int ASemester, int ADissertationType, bool ADeleted) override;
  TDissertationPtr GetDissertationByID(int ADissertationID) override;
  TDissertationPtr GetDissertationByStudent(int AStudentID) override;
  // Which of many students have a dissertation, in one read (pieces of 500):
  // until ForgetPrefetchedStudents, GetDissertationByStudent of one of them
  // without gives the empty dissertation and reads nothing. A failed read
  // leaves every student to be read.
  static void PrefetchStudents(const std::vector<int>& AStudentIDs);
  static void ForgetPrefetchedStudents();
  void UpdateNumbers(const TDissertation& ADissertation) override;

private:
  TDissertationList GetDissertationList(const QString& AFilter);
  TDissertationPtr GetDissertationFirst(const QString& AFilter);
  void LoadDetails(TDissertation& ADissertation);
  void InsertDissertation(TDissertation& ADissertation);
  void UpdateDissertation(TDissertation& ADissertation);
  void InsertTeachers(const TDissertation& ADissertation);
  void SaveMarks(const TDissertation& ADissertation, TDissertation& AOriginal);
  void SaveDates(const TDissertation& ADissertation, TDissertation& AOriginal);
  void UpdateRecent(int AStudentID);
};
