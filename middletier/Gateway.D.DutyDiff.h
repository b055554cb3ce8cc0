#pragma once
// The duty differences of unit days (D_DUTY_DIFF) and the closing flags of a
// semester's teaching plan and duty settlement (D_DUTY_CLOSE).
//
// Every write runs in a transaction of its own: when the server refuses to
// open one, nothing is sent and the write answers false.

#include "middletier/DataModel.D.DutyDiff.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <memory>
#include <vector>

class TUnitDay;

using TDutyDiffList = std::vector<std::unique_ptr<TDutyDiff>>;

class IDutyDiffGateway {
public:
  virtual ~IDutyDiffGateway() = default;
  // The absence stored for the meeting with its substitution (an empty
  // substitution object when it has none), or a new empty difference.
  virtual std::unique_ptr<TDutyDiff> GetDutyDiff(const TUnitDay& AUnitDay) = 0;
  // Every row not flagged deleted, absences and substitutions as items.
  virtual TDutyDiffList GetDutyDiffList(const QList<int>& ASemesters, const QStringList& ATeacherCodes) = 0;
  // Stores the absence and, when it carries one, its substitution, together.
  virtual bool AddDutyDiff(TDutyDiff* ADutyDiff) = 0;
  virtual bool DeleteSubstitution(TDutyDiff* ADutyDiff) = 0;
  virtual bool DeleteDutyDiff(TDutyDiff* ADutyDiff) = 0;
  virtual bool AddSubstitution(TDutyDiff* ADutyDiff) = 0;
  virtual bool UpdateDutyDiff(TDutyDiff* ADutyDiff) = 0;
  // Teacher code -> substituted hours less absent hours.
  virtual QMap<QString, float> GetDutyDiffHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes) = 0;
  // GetDutyDiffList, and when AHours is given, GetDutyDiffHours added into
  // it, of one read.
  virtual TDutyDiffList GetDutyDiffListAndHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                                QMap<QString, float>* AHours) = 0;
};

class TDutyDiffGateway : public IDutyDiffGateway {
public:
  static constexpr const char* ClassName = "TDutyDiffGateway";
  std::unique_ptr<TDutyDiff> GetDutyDiff(const TUnitDay& AUnitDay) override;
  TDutyDiffList GetDutyDiffList(const QList<int>& ASemesters, const QStringList& ATeacherCodes) override;
  bool AddDutyDiff(TDutyDiff* ADutyDiff) override;
  bool DeleteSubstitution(TDutyDiff* ADutyDiff) override;
  bool DeleteDutyDiff(TDutyDiff* ADutyDiff) override;
  bool AddSubstitution(TDutyDiff* ADutyDiff) override;
  bool UpdateDutyDiff(TDutyDiff* ADutyDiff) override;
  QMap<QString, float> GetDutyDiffHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes) override;
  TDutyDiffList GetDutyDiffListAndHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                        QMap<QString, float>* AHours) override;
};

class IDutyCloseGateway {
public:
  virtual ~IDutyCloseGateway() = default;
  // False when the semester has no row.
  virtual bool IsDutyClosed(int ASem) = 0;
  virtual bool IsPlanClosed(int ASem) = 0;
  // Each creates the semester's row on first use (both flags false), sets
  // its flag and records the change in the data monitor. A failure is rolled
  // back and not reported: the caller reads the flag again.
  virtual void ClosePlan(int ASem) = 0;
  virtual void OpenPlan(int ASem) = 0;
  virtual void CloseDuty(int ASem) = 0;
  virtual void OpenDuty(int ASem) = 0;
};

class TDutyCloseGateway : public IDutyCloseGateway {
public:
  static constexpr const char* ClassName = "TDutyCloseGateway";
  bool IsDutyClosed(int ASem) override;
  bool IsPlanClosed(int ASem) override;
  void ClosePlan(int ASem) override { SetFlag(ASem, QStringLiteral("PLAN_CLOSED"), true); }
  void OpenPlan(int ASem) override { SetFlag(ASem, QStringLiteral("PLAN_CLOSED"), false); }
  void CloseDuty(int ASem) override { SetFlag(ASem, QStringLiteral("DUTY_CLOSED"), true); }
  void OpenDuty(int ASem) override { SetFlag(ASem, QStringLiteral("DUTY_CLOSED"), false); }

private:
  static void SetFlag(int ASem, const QString& AColumn, bool AValue);
};
