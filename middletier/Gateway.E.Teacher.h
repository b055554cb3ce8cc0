#pragma once
// The teacher gateway: teachers by ID, code or name, their history rows
// (D_TCHSEM) and the keeping in step of the degree and engagement written
// into the course entries and dissertation teachers of the semesters a
// history row governs, and the hours teachers realise in class units.
//
// A history row governs the semesters from its own one until the semester of
// the teacher's next row (excluded). Writes raise the data layer's exception;
// the caller holds the transaction.

#include "middletier/DataModel.E.Teacher.h"
#include "platform/core/SysUtils.h"

#include <QList>
#include <QMap>
#include <memory>
#include <utility>
#include <vector>

// A null record handed to a write.
TARVO_DECLARE_EXCEPTION(EInvalidPointer, Exception);

enum TSyncOperation { soInsert, soEdit, soDelete };

using TTeacherHistoryList = std::vector<std::unique_ptr<TTeacherHistory>>;
// Teacher code -> the teacher with its duty figures and its hours in units.
using TTeacherDutyMap = QMap<QString, std::pair<std::shared_ptr<TTeacher>, float>>;

class ITeacherGateway {
public:
  virtual ~ITeacherGateway() = default;
  // -1 when the teacher has no history row.
  virtual int GetCurrentHistoryID(const QString& ACode) = 0;
  // The null teacher when none is found or the read fails.
  virtual TTeacherPtr GetTeacherByID(int AID) = 0;
  virtual TTeacherPtr GetTeacherByCode(const QString& ACode) = 0;
  virtual TTeacherPtr GetTeacherByNameForename(const QString& AName, const QString& AForename) = 0;
  // Inserts the row, or updates the teacher's row of the same date; sets the
  // record's ID. Raises EInvalidPointer for a null record.
  virtual bool AddHistoryRecord(TTeacherHistory* AHistory) = 0;
  // Always false.
  virtual bool SyncHistory(const TTeacherHistory& AHistory, TSyncOperation AOperation) = 0;
  virtual bool UpdateHistoryRecord(TTeacherHistory* AHistory) = 0;
  // Newest first, Current set; ASemester -1 for all semesters.
  virtual TTeacherHistoryList GetSemHistoryDates(int ASemester, const QString& ACode) = 0;
  // The semesters of the teacher's rows, newest first, each once.
  virtual QList<int> GetSemHistory(const QString& ACode) = 0;
  virtual void DeleteSemHistoryDate(int AID) = 0;
  // A copy of the current row, or null.
  virtual std::unique_ptr<TTeacherHistory> GetCurrentHistory(const QString& ACode) = 0;
  virtual TTeacherDutyMap GetTeacherDuty(const QList<int>& ASemesters, const QStringList& ATeacherCodes) = 0;
};

class TTeacherGateway : public ITeacherGateway {
public:
  static constexpr const char* ClassName = "TTeacherGateway";

  int GetCurrentHistoryID(const QString& ACode) override;
  TTeacherPtr GetTeacherByID(int AID) override;
  TTeacherPtr GetTeacherByCode(const QString& ACode) override;
  TTeacherPtr GetTeacherByNameForename(const QString& AName, const QString& AForename) override;
  bool AddHistoryRecord(TTeacherHistory* AHistory) override;
  bool SyncHistory(const TTeacherHistory& AHistory, TSyncOperation AOperation) override;
  bool UpdateHistoryRecord(TTeacherHistory* AHistory) override;
  TTeacherHistoryList GetSemHistoryDates(int ASemester, const QString& ACode) override;
  QList<int> GetSemHistory(const QString& ACode) override;
  void DeleteSemHistoryDate(int AID) override;
  std::unique_ptr<TTeacherHistory> GetCurrentHistory(const QString& ACode) override;
  TTeacherDutyMap GetTeacherDuty(const QList<int>& ASemesters, const QStringList& ATeacherCodes) override;

  // The semester condition of the rows AHistory governs for AOperation, from
  // the semesters of the row (S), of the teacher's previous row (P) and of
  // the next one (N), -1 for none; empty when nothing is to be written.
  static QString SyncCondition(int S, int P, int N, TSyncOperation AOperation);

private:
  TTeacherPtr ReadTeacher(const QString& AWhere);
  TTeacherHistoryList ReadHistory(const QString& ACode, const QString& AWhere, int ALimit, const QString& AOrder);
  std::unique_ptr<TTeacherHistory> ReadOneHistory(const QString& ACode, const QString& AWhere,
                                                  const QString& AOrder);
  std::unique_ptr<TTeacherHistory> GoverningRow(const QString& ACode, int ASem);
  // The semester of the teacher's row just before / after ADate, -1 for none.
  int NeighbourSem(const QString& ACode, TDateTime ADate, bool AAfter);
  void PutHistory(const TTeacherHistory& AHistory);
  // Writes the row's degree and engagement where ASemCondition holds.
  void WriteGoverned(const TTeacherHistory& AHistory, const QString& ASemCondition);
};
