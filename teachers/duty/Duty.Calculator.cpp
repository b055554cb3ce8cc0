#include "teachers/duty/Duty.Calculator.h"

#include "foundation/sql/Core.DB.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_DutyReport.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

// ------------------------------------------------------------------ report

const QStringList& TDutyReport::Keys() {
  static const QStringList keys = {
      "DUTY_UTS_CD",           "DUTY_OFR_CD",         "DUTY_DIFF_REASON",      "DUTY_OFR_NAME",
      "DUTY_OFR_FRM",          "DUTY_PLAN_HR",        "DUTY_DIFF_HR",          "DUTY_TEACHER",
      "DUTY_TEACHER_NAME",     "DUTY_TEACHER_FORENAME", "DUTY_TEACHER_CODE",   "DUTY_TEACHER_ENG",
      "DUTY_TEACHER_DEGREE",   "DUTY_DIFF_DATE",      "DUTY_DIFF_TIME_FROM",   "DUTY_DIFF_TIME_TO",
      "DUTY_TEACHER_ENG_DUTY", "DUTY_TEACHER_DUTY",   "DUTY_TEACHER_CX",       "DUTY_TEACHER_OVERDUTY",
      "DUTY_TEACHER_LOW",      "DUTY_TEACHER_COR",    "DUTY_NEXT_TEACHER",     "DUTY_SEM",
      "DUTY_UTS_DUNV",         "DUTY_UTS_DFAC",       "DUTY_UTS_DINS"};
  return keys;
}

TDutyReport::TDutyReport() {
  for (const QString& key : Keys()) FLists.emplace_back(key, QStringList());
}

QStringList& TDutyReport::Lines(const QString& AKey) { return Find(AKey); }

QStringList& TDutyReport::Lines(QLatin1StringView AKey) { return Find(AKey); }

template <typename TKey>
QStringList& TDutyReport::Find(const TKey& AKey) {
  // A row is written key after key in the lists' order: the list after the
  // last one asked for is tried first.
  const std::size_t n = FLists.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto& [key, lines] = FLists[(FNext + i) % n];
    if (key != AKey) continue;
    FNext = (FNext + i + 1) % n;
    return lines;
  }
  throw EListError(QStringLiteral("The duty report has no list %1").arg(AKey));
}

const QStringList& TDutyReport::Lines(const QString& AKey) const { return const_cast<TDutyReport*>(this)->Lines(AKey); }

void TDutyReport::Reserve(int ARows) {
  for (auto& [key, lines] : FLists) lines.reserve(ARows);
}

int TDutyReport::RowCount() const { return int(FLists.front().second.size()); }

QString TDutyReport::RowText(int ARow) const {
  QStringList parts;
  for (const auto& [key, lines] : FLists) parts << key + u'=' + lines.value(ARow);
  return parts.join(u'|');
}

// ------------------------------------------------------------- calculator

namespace {

// Firebird tests an IN list item by item for every row it reads: a
// request's cost grows with its rows times its codes, so there the codes go
// in smaller groups (more requests, each of fewer rows and codes).
constexpr int kFirebirdCodesPerRequest = 100;

int CodesPerGroup() {
  return TDatabase::Dialect() == TSqlDialect::sdFirebird ? kFirebirdCodesPerRequest : TDutyCalculator::CodesPerRequest;
}

// The codes, each once, in groups small enough for one IN list; one empty
// group for no codes (the reads then take every teacher).
QList<QStringList> CodeGroups(const QStringList& ACodes) {
  const int perGroup = CodesPerGroup();
  QList<QStringList> groups;
  QSet<QString> seen;
  QStringList group;
  for (const QString& code : ACodes) {
    if (seen.contains(code.trimmed())) continue;
    seen.insert(code.trimmed());
    group << code;
    if (group.size() == perGroup) {
      groups << group;
      group.clear();
    }
  }
  if (!group.isEmpty() || groups.isEmpty()) groups << group;
  return groups;
}

constexpr int kUnitsPerRequest = 5000;

// While a report is written, each hours value and each teacher's display
// text is made once (the same few values and teachers come on many rows).
struct TReportTexts {
  QHash<quint64, QString> Hours;  // by the value's bits: -0 and 0 print apart
  std::map<std::tuple<QString, QString, QString, int, int>, QString> Teachers;
};
thread_local TReportTexts* GReportTexts = nullptr;

class TReportTextsOnce {
public:
  TReportTextsOnce() : FOuter(GReportTexts) { GReportTexts = &FTexts; }
  ~TReportTextsOnce() { GReportTexts = FOuter; }
  TReportTextsOnce(const TReportTextsOnce&) = delete;
  TReportTextsOnce& operator=(const TReportTextsOnce&) = delete;

private:
  TReportTexts* FOuter;
  TReportTexts FTexts;
};

QString Hours(double AValue) {
  if (!GReportTexts) return Format(QStringLiteral("%.*f"), {2, AValue});
  quint64 bits = 0;
  std::memcpy(&bits, &AValue, sizeof bits);
  const auto it = GReportTexts->Hours.constFind(bits);
  if (it != GReportTexts->Hours.constEnd()) return it.value();
  return GReportTexts->Hours.insert(bits, Format(QStringLiteral("%.*f"), {2, AValue})).value();
}

// The display text of a report row's teacher, of what it is made of.
QString ReportTeacherText(const TTeacher& t) {
  if (!GReportTexts) return t.GetTeacherFormatted(QString(), nullptr, false);
  auto key = std::make_tuple(t.Code, t.Name, t.Forename, t.Degree, t.Engagement);
  const auto it = GReportTexts->Teachers.find(key);
  if (it != GReportTexts->Teachers.end()) return it->second;
  return GReportTexts->Teachers.emplace(std::move(key), t.GetTeacherFormatted(QString(), nullptr, false)).first->second;
}

// For its life the degree and engagement texts of the display texts are
// read once a code (the readers may ask the server every time).
class TCodeTextsOnce {
public:
  TCodeTextsOnce() : FDegree(TTeacher::DegreeTexts), FEngagement(TTeacher::EngagementTexts) {
    TTeacher::DegreeTexts = Once(FDegree, FDegrees);
    TTeacher::EngagementTexts = Once(FEngagement, FEngagements);
  }
  ~TCodeTextsOnce() {
    TTeacher::DegreeTexts = FDegree;
    TTeacher::EngagementTexts = FEngagement;
  }
  TCodeTextsOnce(const TCodeTextsOnce&) = delete;
  TCodeTextsOnce& operator=(const TCodeTextsOnce&) = delete;

private:
  using TReader = std::function<TTeacher::TCodeTexts(int)>;
  static TReader Once(const TReader& AReader, QHash<int, TTeacher::TCodeTexts>& ACache) {
    return [&AReader, &ACache](int ACode) {
      const auto it = ACache.find(ACode);
      if (it != ACache.end()) return it.value();
      const TTeacher::TCodeTexts texts = AReader ? AReader(ACode) : TTeacher::TCodeTexts();
      ACache.insert(ACode, texts);
      return texts;
    };
  }
  TReader FDegree, FEngagement;
  QHash<int, TTeacher::TCodeTexts> FDegrees, FEngagements;
};

// A gateway the login sets up; without it the calculation says so and
// reads nothing.
template <typename TFactory>
auto GatewayOrError(const char* AWho, const char* AArea) {
  auto gateway = TFactory::GetGateway();
  if (!gateway)
    MsgError(QStringLiteral("(TDutyCalculator.%1) Brama %2 nie została utworzona !")
                 .arg(QLatin1String(AWho), QString::fromUtf8(AArea)));
  return gateway;
}

// The teacher's lines of a report row.
void WriteTeacher(TDutyReport& R, const TTeacher& t) {
  R.Lines("DUTY_TEACHER") << ReportTeacherText(t);
  R.Lines("DUTY_TEACHER_NAME") << t.Name;
  R.Lines("DUTY_TEACHER_FORENAME") << t.Forename;
  R.Lines("DUTY_TEACHER_CODE") << t.Code;
  R.Lines("DUTY_TEACHER_ENG") << QString::number(t.Engagement);
  R.Lines("DUTY_TEACHER_DEGREE") << QString::number(t.Degree);
}

// A group's modification hours into the sums of all groups.
void AddDiffHours(QMap<QString, float>& ASums, const QMap<QString, float>& APart) {
  for (auto it = APart.begin(); it != APart.end(); ++it) ASums[it.key()] = ASums.value(it.key(), 0) + it.value();
}

}  // namespace

TTeacherDutyMap TDutyCalculator::GetPlanHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  const auto gateway = GatewayOrError<TTeacherGatewayFactory>("GetPlanHours", "prowadzących");
  TTeacherDutyMap result;
  if (!gateway) return result;
  for (const QStringList& group : CodeGroups(ATeacherCodes)) {
    TTeacherDutyMap part = gateway->GetTeacherDuty(ASemesters, group);
    for (auto it = part.begin(); it != part.end(); ++it) result.insert(it.key(), it.value());
  }
  return result;
}

TDutyDiffList TDutyCalculator::GetDutyDiff(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  return GetDutyDiffAndHours(ASemesters, ATeacherCodes, nullptr);
}

TDutyDiffList TDutyCalculator::GetDutyDiffAndHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                                   QMap<QString, float>* AHours) {
  const auto gateway = GatewayOrError<TDutyDiffGatewayFactory>("GetDutyDiff", "modyfikacji terminów");
  TDutyDiffList result;
  if (!gateway) return result;
  const QList<QStringList> groups = CodeGroups(ATeacherCodes);
  for (const QStringList& group : groups) {
    QMap<QString, float> hours;
    TDutyDiffList part = gateway->GetDutyDiffListAndHours(ASemesters, group, AHours ? &hours : nullptr);
    for (auto& d : part) result.push_back(std::move(d));
    if (AHours) AddDiffHours(*AHours, hours);
  }
  if (groups.size() > 1)
    std::stable_sort(result.begin(), result.end(), [](const auto& A, const auto& B) { return A->ID < B->ID; });
  return result;
}

QMap<QString, float> TDutyCalculator::GetDutyDiffHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  const auto gateway = GatewayOrError<TDutyDiffGatewayFactory>("GetDutyDiffHours", "modyfikacji terminów");
  QMap<QString, float> result;
  if (!gateway) return result;
  for (const QStringList& group : CodeGroups(ATeacherCodes))
    AddDiffHours(result, gateway->GetDutyDiffHours(ASemesters, group));
  return result;
}

float TDutyCalculator::CalculateOverbase(const TTeacher& ATeacher, float ACalcDuty, int ASemesters) {
  if (ATeacher.Duty.CX <= 0) return 0;
  return float(double(ACalcDuty) - double(ATeacher.CalculateDuty()) * 0.5 * ASemesters);
}

TTeacherList TDutyCalculator::CalculateDuty(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  const TTeacherDutyMap planned = GetPlanHours(ASemesters, ATeacherCodes);
  const QMap<QString, float> diffs = GetDutyDiffHours(ASemesters, ATeacherCodes);
  TTeacherList result;
  for (auto it = planned.begin(); it != planned.end(); ++it) {
    float load = it.value().second;
    const auto diff = diffs.find(it.key());
    if (diff != diffs.end()) load = load + diff.value();
    auto teacher = std::make_unique<TTeacher>(*it.value().first);
    teacher->Duty.Duty = load;
    teacher->Duty.Overbase = CalculateOverbase(*teacher, load, int(ASemesters.size()));
    result.push_back(std::move(teacher));
  }
  return result;
}

float TDutyCalculator::CalculateDutySingle(int ASemester, const QString& ATeacherCode) {
  const TTeacherList teachers = CalculateDuty({ASemester}, {ATeacherCode});
  return teachers.empty() ? 0.0f : float(teachers.front()->Duty.Duty);
}

TUnitDayList TDutyCalculator::GetPlan(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                      bool ACalculateDuty) {
  // No teacher asked for: no plan, and nothing read.
  if (!ACalculateDuty || ATeacherCodes.isEmpty()) return PlanOf(ASemesters, ATeacherCodes, nullptr);
  const QMap<QString, float> diffs = GetDutyDiffHours(ASemesters, ATeacherCodes);
  return PlanOf(ASemesters, ATeacherCodes, &diffs);
}

TUnitDayList TDutyCalculator::PlanOf(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                     const QMap<QString, float>* ADiffHours) {
  TUnitDayList plan;
  if (ATeacherCodes.isEmpty()) return plan;
  QSet<QString> asked;
  for (const QString& code : ATeacherCodes) asked.insert(code.trimmed());
  const TTeacherDutyMap planned = GetPlanHours(ASemesters, ATeacherCodes);
  const bool calculate = ADiffHours != nullptr;
  const QMap<QString, float> noDiffs;
  const QMap<QString, float>& diffs = ADiffHours ? *ADiffHours : noDiffs;
  const QList<QStringList> groups = CodeGroups(ATeacherCodes);
  const int semesterCount = int(ASemesters.size());

  // The semesters' units in one request a group of codes: each request
  // tests the teachers' list against the assignments again. A semester named
  // twice is read (and listed) twice, as asked. The sort below leaves in
  // read order only rows of one teacher and semester, whose order among
  // themselves is the same however the semesters are read.
  // A teacher's required duty (of his stored figures and engagement, the
  // same on each of his rows), worked out once.
  QHash<std::pair<QString, int>, float> requiredDuty;
  std::vector<std::pair<int, QString>> reads;  // semester (-1: any), condition
  if (ASemesters.size() > 1 && QSet<int>(ASemesters.begin(), ASemesters.end()).size() == ASemesters.size()) {
    QStringList sems;
    for (int sem : ASemesters) sems << QString::number(sem);
    reads.emplace_back(-1, QStringLiteral("SEM IN (%1)").arg(sems.join(u',')));
  } else {
    for (int sem : ASemesters) reads.emplace_back(sem, QString());
  }
  for (const auto& [sem, semesters] : reads) {
    QSet<QString> unitsSeen;  // a unit of teachers of several groups comes once
    for (const QStringList& group : groups) {
      QStringList quoted;
      for (const QString& code : group) quoted << QuotedStr(code);
      TUnitsParams params;
      params.RowsLimit = 0;
      params.PageRows = kUnitsPerRequest;
      params.Semester = sem;
      params.Where = semesters;
      params.FetchStrategy = QStringLiteral("1");
      params.Destination = QStringLiteral("1");
      params.UnitTeacher = u'(' + quoted.join(u',') + u')';
      const std::unique_ptr<TUnitList> units = TFunctions::GetUnits(params, QString(), false);
      for (int i = 0; i < units->Count(); ++i) {
        const TUnit& unit = units->Item(i);
        if (unit.Teachers.empty() || unitsSeen.contains(unit.SemCodeKey())) continue;
        unitsSeen.insert(unit.SemCodeKey());
        for (const auto& [code, unitTeacher] : unit.Teachers) {
          if (!asked.contains(code.trimmed())) continue;
          auto row = std::make_unique<TUnitDay>();
          row->Semester = unit.Semester;
          row->UnitCode = unit.Code;
          row->OfferName = unit.Name;
          row->OfferCode = unit.OfferCode;
          row->CourseForm = unit.FormCode;
          row->DidVector = unit.DidUnitVector;
          auto teacher = std::make_shared<TTeacher>(*unitTeacher);
          row->PlanHours = float(unit.Assignation.value(code).Hours);
          const auto known = planned.find(code.trimmed());
          if (known != planned.end()) {
            const TTeacher& stored = *known.value().first;
            teacher->Duty.CX = stored.Duty.CX;
            teacher->Duty.Correction = stored.Duty.Correction;
            teacher->Duty.Lowering = stored.Duty.Lowering;
            if (calculate) {
              float load = known.value().second;
              const auto diff = diffs.find(code.trimmed());
              if (diff != diffs.end()) load = load + diff.value();
              teacher->Duty.Duty = load;
              const auto key = std::make_pair(code.trimmed(), teacher->Engagement);
              auto base = requiredDuty.constFind(key);
              if (base == requiredDuty.constEnd()) base = requiredDuty.insert(key, teacher->CalculateDuty());
              teacher->Duty.Overbase = double(load) - double(base.value()) * 0.5 * semesterCount;
            } else {
              teacher->Duty.Duty = stored.Duty.Duty;
              teacher->Duty.Overbase = stored.Duty.Overbase;
            }
          }
          row->Teacher = teacher;
          plan.push_back(std::move(row));
        }
      }
    }
  }

  auto ci = [](const QString& A, const QString& B) { return QString::compare(A, B, Qt::CaseInsensitive); };
  std::stable_sort(plan.begin(), plan.end(), [&](const auto& A, const auto& B) {
    if (int c = ci(A->Teacher->Code, B->Teacher->Code)) return c < 0;
    if (A->Semester != B->Semester) return A->Semester < B->Semester;
    if (int c = ci(A->OfferCode, B->OfferCode)) return c < 0;
    if (int c = ci(A->UnitCode, B->UnitCode)) return c < 0;
    return A->CourseForm < B->CourseForm;
  });
  return plan;
}

template <typename F>
void TDutyCalculator::AddDiffRows(TDutyReport& R, TTeacherDiffs& ADiffs, F ATest) {
  TTeacherDiffs rest;
  for (const TDutyDiff* d : ADiffs) {
    if (!ATest(d->DiffReason)) {
      rest.push_back(d);
      continue;
    }
    const TTeacher& t = *d->Teacher;
    R.Lines("DUTY_UTS_CD") << d->UnitCode;
    R.Lines("DUTY_OFR_CD") << d->OfferCode.trimmed();
    R.Lines("DUTY_DIFF_REASON") << QString::number(d->DiffReason);
    R.Lines("DUTY_OFR_NAME") << d->OfferName;
    R.Lines("DUTY_OFR_FRM") << QString::number(d->OfferForm);
    R.Lines("DUTY_PLAN_HR") << QStringLiteral("0");
    R.Lines("DUTY_DIFF_HR") << Hours(d->Hours);
    WriteTeacher(R, t);
    R.Lines("DUTY_DIFF_DATE") << DateToStr(d->DiffDate());
    R.Lines("DUTY_DIFF_TIME_FROM") << TimeToStr(d->DiffFrom).left(5);
    R.Lines("DUTY_DIFF_TIME_TO") << TimeToStr(d->DiffTo).left(5);
    for (const char* key : {"DUTY_TEACHER_ENG_DUTY", "DUTY_TEACHER_DUTY", "DUTY_TEACHER_CX", "DUTY_TEACHER_OVERDUTY",
                            "DUTY_TEACHER_LOW", "DUTY_TEACHER_COR", "DUTY_NEXT_TEACHER"})
      R.Lines(QLatin1String(key)) << QStringLiteral("0");
    R.Lines("DUTY_SEM") << QString::number(d->Semester);
    for (const char* key : {"DUTY_UTS_DUNV", "DUTY_UTS_DFAC", "DUTY_UTS_DINS"})
      R.Lines(QLatin1String(key)) << QStringLiteral("0");
  }
  ADiffs = std::move(rest);
}

void TDutyCalculator::AddAbsenceForTeacher(TDutyReport& AReport, TTeacherDiffs& ADiffs) {
  AddDiffRows(AReport, ADiffs, [](int AReason) { return AReason > 0; });
}

void TDutyCalculator::AddSubstitutionForTeacher(TDutyReport& AReport, TTeacherDiffs& ADiffs) {
  AddDiffRows(AReport, ADiffs, [](int AReason) { return AReason < 0; });
}

std::unique_ptr<TDutyReport> TDutyCalculator::GetDutyReport(const QList<int>& ASemesters,
                                                            const QStringList& ATeacherCodes, bool AAbsence,
                                                            bool ASubstitution, bool ACalculate) {
  if (ATeacherCodes.isEmpty()) return nullptr;  // no plan
  // The modifications and, for the calculation, their hours, of one read.
  QMap<QString, float> diffHours;
  const TDutyDiffList diffs = GetDutyDiffAndHours(ASemesters, ATeacherCodes, ACalculate ? &diffHours : nullptr);
  const TUnitDayList plan = PlanOf(ASemesters, ATeacherCodes, ACalculate ? &diffHours : nullptr);
  if (plan.empty()) return nullptr;
  auto report = std::make_unique<TDutyReport>();
  TDutyReport& R = *report;
  R.Reserve(int(plan.size() + diffs.size()));
  const TCodeTextsOnce texts;
  const TReportTextsOnce reportTexts;

  // The differences per unit, teacher and semester, and each teacher's
  // modifications in list order.
  QHash<QString, float> shortKeyHours;
  QHash<QString, TTeacherDiffs> byTeacher;
  for (const auto& d : diffs) {
    const QString key = TUnitDay::BuildShortKey(d->UnitCode, d->Teacher->Code, d->Semester);
    float& hours = shortKeyHours[key];
    hours = d->DiffReason < 0 ? hours + d->Hours : hours - d->Hours;
    byTeacher[d->Teacher->Code.trimmed()].push_back(d.get());
  }

  QHash<int, QString> baseDuty;  // engagement -> base duty text
  auto closeSection = [&](const TTeacher& ATeacher) {
    if (diffs.empty()) return;
    const auto it = byTeacher.find(ATeacher.Code.trimmed());
    if (it == byTeacher.end()) return;
    if (AAbsence) AddAbsenceForTeacher(R, it.value());
    if (ASubstitution) AddSubstitutionForTeacher(R, it.value());
  };

  const TTeacher* current = plan.front()->Teacher.get();
  for (const auto& row : plan) {
    const TTeacher& t = *row->Teacher;
    QString next = QStringLiteral("0");
    if (t.Code != current->Code) {
      closeSection(*current);
      current = &t;
      next = QStringLiteral("1");
    }
    float diffHours = row->PlanHours;
    const auto known = shortKeyHours.find(row->ShortKey());
    if (known != shortKeyHours.end()) diffHours = diffHours + known.value();
    if (!baseDuty.contains(t.Engagement)) baseDuty.insert(t.Engagement, TTeacher::BaseDutyText(t.Engagement));

    R.Lines("DUTY_UTS_CD") << row->UnitCode;
    R.Lines("DUTY_OFR_CD") << row->OfferCode;
    R.Lines("DUTY_DIFF_REASON") << QStringLiteral("0");
    R.Lines("DUTY_OFR_NAME") << row->OfferName;
    R.Lines("DUTY_OFR_FRM") << QString::number(row->CourseForm);
    R.Lines("DUTY_PLAN_HR") << Hours(row->PlanHours);
    R.Lines("DUTY_DIFF_HR") << Hours(diffHours);
    WriteTeacher(R, t);
    R.Lines("DUTY_DIFF_DATE") << QStringLiteral("0000-00-00");
    R.Lines("DUTY_DIFF_TIME_FROM") << QStringLiteral("00:00");
    R.Lines("DUTY_DIFF_TIME_TO") << QStringLiteral("00:00");
    R.Lines("DUTY_TEACHER_ENG_DUTY") << baseDuty.value(t.Engagement);
    R.Lines("DUTY_TEACHER_DUTY") << Hours(t.Duty.Duty);
    R.Lines("DUTY_TEACHER_CX") << Hours(t.Duty.CX);
    R.Lines("DUTY_TEACHER_OVERDUTY") << Hours(t.Duty.Overbase);
    R.Lines("DUTY_TEACHER_LOW") << QString::number(t.Duty.Lowering);
    R.Lines("DUTY_TEACHER_COR") << QString::number(t.Duty.Correction);
    R.Lines("DUTY_NEXT_TEACHER") << next;
    R.Lines("DUTY_SEM") << QString::number(row->Semester);
    R.Lines("DUTY_UTS_DUNV") << QString::number(row->DidVector.FUniversity);
    R.Lines("DUTY_UTS_DFAC") << QString::number(row->DidVector.FFaculty);
    R.Lines("DUTY_UTS_DINS") << QString::number(row->DidVector.FInstitute);
  }
  closeSection(*current);
  return report;
}

void InstallDutyReportHook() {
  DutyReportHook = [](const QList<int>& ASemesters, const QStringList& ACodes, bool AAbsences, bool ASubstitutions,
                      bool ARecount) -> std::optional<TDutyReportLists> {
    TDutyCalculator calculator;
    const auto report = calculator.GetDutyReport(ASemesters, ACodes, AAbsences, ASubstitutions, ARecount);
    if (!report) return std::nullopt;
    TDutyReportLists lists;
    for (const QString& key : TDutyReport::Keys()) lists.emplace_back(key, report->Lines(key));
    return lists;
  };
  DutySingleHook = [](int ASemester, const QString& ACode) {
    TDutyCalculator calculator;
    return calculator.CalculateDutySingle(ASemester, ACode);
  };
}

void RemoveDutyReportHook() {
  DutyReportHook = nullptr;
  DutySingleHook = nullptr;
}
