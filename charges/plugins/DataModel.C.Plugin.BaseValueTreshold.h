#pragma once
// The threshold plugins: one row of the plugin's parameter table is picked
// by a value of the student (income per family member, mean grade, points),
// among the rows whose destination lists cover the student, and turned into
// an amount.

#include "charges/plugins/DataModel.C.Plugin.h"

#include <memory>
#include <optional>

class TBaseValueTresholdPlugin : public TChargePlugin {
public:
  using TChargePlugin::TChargePlugin;

  virtual QString GetWhere(const TStudentPluginData& AStudent) const = 0;
  // The columns read, "key|others".
  virtual QString GetFields() const;
  virtual QString GetOrder() const;
  virtual QString Calculate(const TStudentPluginData& AStudent, const TValueTresholdItem& AItem) const = 0;
  // The student with the application of the charge type (in the semester,
  // when it is 0 or more). Nothing when the read failed.
  virtual std::optional<TStudentPluginData> GetStudent(int AWhoID, int ASemester) const;
  // The row's threshold and value (AFields: the column names of ARow).
  virtual void Deserialize(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem) const;

  // The amount text for the student; "0" amounts when no row applies.
  // Throws EPluginError when a read fails.
  QString GetValue(int AWhoID, int ASemester) const;
  // The first row of AItems (in their order) that covers the student.
  static const TValueTresholdItem* FirstMatch(const std::vector<TValueTresholdItem>& AItems,
                                              const TStudentPluginData& AStudent);
  // " AND (COMMUTING = 'T' OR COMMUTING = 'A')" for a commuting student,
  // 'N' otherwise: the keys the configuration window writes.
  static QString CommutingCondition(bool ACommuting);

protected:
  std::vector<TValueTresholdItem> LoadItems(const TStudentPluginData& AStudent) const;
};

// Income per family member: the lowest PROG at or above the income gives KWOTA.
class TValueTresholdPlugin : public TBaseValueTresholdPlugin {
public:
  using TBaseValueTresholdPlugin::TBaseValueTresholdPlugin;
  QString GetWhere(const TStudentPluginData& AStudent) const override;
  QString Calculate(const TStudentPluginData& AStudent, const TValueTresholdItem& AItem) const override;
  void Deserialize(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem) const override;
};

// The rating: PUNKTY of the income row plus the points of the distance class.
class TScholarshipRatingPlugin : public TValueTresholdPlugin {
public:
  using TValueTresholdPlugin::TValueTresholdPlugin;
  QString GetFields() const override;
  QString Calculate(const TStudentPluginData& AStudent, const TValueTresholdItem& AItem) const override;
  std::optional<TStudentPluginData> GetStudent(int AWhoID, int ASemester) const override;
  void Deserialize(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem) const override;
};

// Scholarship points: the highest PUNKTY at or below the points gives KWOTA.
class TRectorScholarshipPlugin : public TBaseValueTresholdPlugin {
public:
  using TBaseValueTresholdPlugin::TBaseValueTresholdPlugin;
  QString GetWhere(const TStudentPluginData& AStudent) const override;
  QString GetFields() const override;
  QString GetOrder() const override;
  QString Calculate(const TStudentPluginData& AStudent, const TValueTresholdItem& AItem) const override;
  void Deserialize(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem) const override;
};

// Mean grade: the highest SREDNIA at or below the mean gives KWOTA.
class TAcademicScholarshipPlugin : public TRectorScholarshipPlugin {
public:
  using TRectorScholarshipPlugin::TRectorScholarshipPlugin;
  QString GetWhere(const TStudentPluginData& AStudent) const override;
  QString GetFields() const override;
  QString GetOrder() const override;
  void Deserialize(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem) const override;
};

// Base less income (not less than the minimum income), up to a multiple of 10.
class TSocialScholarshipYVPlugin : public TBaseValueTresholdPlugin {
public:
  using TBaseValueTresholdPlugin::TBaseValueTresholdPlugin;
  QString GetWhere(const TStudentPluginData& AStudent) const override;
  QString GetFields() const override;
  QString GetOrder() const override;
  QString Calculate(const TStudentPluginData& AStudent, const TValueTresholdItem& AItem) const override;
  void Deserialize(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem) const override;
  // The amount of the formula.
  static TChargeAmount Formula(TChargeAmount ABase, TChargeAmount AMinimum, TChargeAmount AIncome);
};

// A failed read inside a plugin.
class EPluginError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The one runner of the threshold plugins.
class TPluginRunner {
public:
  static TPluginRunner& GetInstance();
  // The plugin's amount for the student of the first "{#}" field of
  // AParams; empty text when there is none (an ID below 1).
  QString RunPlugin(const QString& AParams, const TBaseValueTresholdPlugin& APlugin, int ASemester) const;

private:
  TPluginRunner() = default;
};

// Functions 3, 4, 12, 13, 17, 18, 19 and 21: the plugin class of the
// function (nothing for another number), the semester it gets and the name
// its error box gives.
std::unique_ptr<TBaseValueTresholdPlugin> MakeThresholdPlugin(int AFunction, int AChargeType);
bool IsThresholdFunction(int AFunction);
QString ThresholdPluginName(int AFunction);
// Runs the function for the parameter text: the amount text and true, or
// after the error box false with AAmount "?".
bool RunThresholdFunction(int AFunction, const QString& AParams, int AChargeType, int ASemester, QString& AAmount);
