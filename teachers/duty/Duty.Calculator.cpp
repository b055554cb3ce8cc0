/*
 * Works out teachers' teaching load and writes the duty report as a set of parallel text lists,
 * one line per row in each list. Teacher codes are split into groups, the gateways are asked group
 * by group, and the parts are merged into planned hours and modification hours per teacher. The
 * plan is then built from the units' assignments, one row per unit and teacher, and sorted so that
 * a teacher's rows stand together. The report walks the sorted plan and, when the teacher changes,
 * appends his modifications after his last plan row, so it depends on that order. While a report
 * is written, scoped objects hold caches of repeated texts, which the formatting helpers find
 * through a thread-local pointer. At the end the calculator is offered to the rest of the program
 * through two hooks.
 */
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
#include <optional>
#include <tuple>

// ------------------------------------------------------------------ report

const QStringList& TDutyReport::Keys() {
  // The order here is a contract: TReportList below numbers the same lists by position, so a key
  // added, removed or moved here needs the same change there.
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

namespace {

// The lists' places in Keys().
enum TReportList {
  // rlCount must stay last, as it is the number of lists. The runs rlTeacherEngagementDuty to
  // rlNextTeacher and rlUnitUniversity to rlUnitInstitute are filled by loops in AddDiffRows, so a
  // list placed inside either run gets "0" on every modification row.
  rlUnitCode, rlOfferCode, rlDiffReason, rlOfferName, rlOfferForm, rlPlanHours, rlDiffHours, rlTeacher,
  rlTeacherName, rlTeacherForename, rlTeacherCode, rlTeacherEngagement, rlTeacherDegree, rlDiffDate, rlDiffTimeFrom,
  rlDiffTimeTo, rlTeacherEngagementDuty, rlTeacherDuty, rlTeacherCX, rlTeacherOverduty, rlTeacherLowering,
  rlTeacherCorrection, rlNextTeacher, rlSemester, rlUnitUniversity, rlUnitFaculty, rlUnitInstitute, rlCount
};

}  // namespace

TDutyReport::TDutyReport() {
  // Checks the number of keys and one position near the end (index 21), and only in builds where
  // Q_ASSERT is active. Two keys swapped elsewhere would pass unnoticed.
  Q_ASSERT(Keys().size() == rlCount && Keys()[rlTeacherCorrection] == QLatin1String("DUTY_TEACHER_COR"));
  for (const QString& key : Keys()) FLists.emplace_back(key, QStringList());
}

QStringList& TDutyReport::Lines(const QString& AKey) { return Find(AKey); }

QStringList& TDutyReport::Lines(QLatin1StringView AKey) { return Find(AKey); }

// Searches in a ring that starts at FNext. When list 3 was found last, FNext is 4 and a request
// for the fifth key matches on the first comparison; after the last list, 26, the modulo brings
// FNext back to 0. Any other order of requests still finds its list, only with more comparisons.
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
  // Reached only after all the lists were compared, so an unknown key is an error and never
  // creates a new list.
  throw EListError(QStringLiteral("The duty report has no list %1").arg(AKey));
}

// Shares the search of the other overloads, which moves FNext. Even a read through a const report
// therefore writes to the object, so one report must not be read from two threads at once.
const QStringList& TDutyReport::Lines(const QString& AKey) const { return const_cast<TDutyReport*>(this)->Lines(AKey); }

void TDutyReport::Reserve(int ARows) {
  for (auto& [key, lines] : FLists) lines.reserve(ARows);
}

// The first list stands for all of them. This holds only between rows, since a row being written
// has already lengthened the first list while later ones are still one line short.
int TDutyReport::RowCount() const { return int(FLists.front().second.size()); }

// Joins one row as KEY=text parts separated by "|". A row number outside a list gives an empty
// text for that key instead of an error.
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
  // With 250 different codes on Firebird the groups hold 100, 100 and 50. Codes that differ only
  // in surrounding spaces count as one, and the first spelling met is the one sent; upper and
  // lower case stay distinct.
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
  // When the last code exactly fills a group, the remaining group is empty and is not added. The
  // second test adds it all the same when nothing was asked for, so the callers' loops still run
  // once.
  if (!group.isEmpty() || groups.isEmpty()) groups << group;
  return groups;
}

constexpr int kUnitsPerRequest = 5000;

// The sign of QString::compare(A, B, Qt::CaseInsensitive), compared here
// while both texts are ASCII (the codes nearly always are: a plan sorts
// thousands of rows by three of them).
int CompareNoCase(const QString& A, const QString& B) {
  const qsizetype n = std::min(A.size(), B.size());
  const char16_t* a = QStringView(A).utf16();
  const char16_t* b = QStringView(B).utf16();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    // The characters before this one were equal apart from case, but the library compares both
    // texts again from the start, so its rules decide the whole result.
    if (x >= 0x80 || y >= 0x80) return QString::compare(A, B, Qt::CaseInsensitive);
    // Letters are folded to lower case, not upper, and this matters for characters between the two
    // ranges: "_" (95) must sort before "b" (98), although it would come after "B" (66).
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  // One text is the beginning of the other here, so the shorter goes first: "A1" before "A10".
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// While a report is written, the text of each hours value, number, date,
// time of day and teacher is made once (the same few values, class times,
// days and teachers come on many rows).
struct TReportTexts {
  QHash<quint64, QString> Hours;  // by the value's bits: -0 and 0 print apart
  QHash<int, QString> Numbers;
  QHash<quint64, QString> Dates, Times;  // by the value's bits
  using TTeacherKey = std::tuple<QString, QString, QString, int, int>;
  std::map<TTeacherKey, QString> Teachers;
  // The last teacher's text (a teacher's rows follow each other).
  std::optional<std::pair<TTeacherKey, QString>> LastTeacher;
};
// Null outside a report, and the helpers below then format directly without storing anything.
// Being per thread, the caches need no lock.
thread_local TReportTexts* GReportTexts = nullptr;

// Puts its own empty caches in place for its lifetime and afterwards restores whatever was there
// before, so nested use works. Copying is forbidden because the copy's destructor would set the
// pointer a second time.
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
  // The bits are copied out rather than compared as a number: 0 and -0 are equal as doubles and
  // would share one cached text.
  std::memcpy(&bits, &AValue, sizeof bits);
  const auto it = GReportTexts->Hours.constFind(bits);
  if (it != GReportTexts->Hours.constEnd()) return it.value();
  return GReportTexts->Hours.insert(bits, Format(QStringLiteral("%.*f"), {2, AValue})).value();
}

// The text of AValue by AFormat, made once a value for the report.
QString Once(QHash<quint64, QString> TReportTexts::*ATexts, TDateTime AValue, QString (*AFormat)(TDateTime)) {
  if (!GReportTexts) return AFormat(AValue);
  const double value = AValue.Value();
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  QHash<quint64, QString>& texts = GReportTexts->*ATexts;
  const auto it = texts.constFind(bits);
  if (it != texts.constEnd()) return it.value();
  return texts.insert(bits, AFormat(AValue)).value();
}

QString DiffDate(TDateTime AValue) {
  return Once(&TReportTexts::Dates, AValue, [](TDateTime ADate) { return DateToStr(ADate); });
}

QString DiffTime(TDateTime AValue) {
  // Five characters, the width of the "00:00" that plan rows carry in the same lists.
  return Once(&TReportTexts::Times, AValue, [](TDateTime ATime) { return TimeToStr(ATime).left(5); });
}

QString Number(int AValue) {
  if (!GReportTexts) return QString::number(AValue);
  const auto it = GReportTexts->Numbers.constFind(AValue);
  if (it != GReportTexts->Numbers.constEnd()) return it.value();
  return GReportTexts->Numbers.insert(AValue, QString::number(AValue)).value();
}

// The display text of a report row's teacher, of what it is made of.
QString ReportTeacherText(const TTeacher& t) {
  // The cache key consists of the five fields code, name, forename, degree and engagement. If the
  // formatted text ever comes to depend on another field, that field must join the key and the
  // comparison below, or teachers differing only in it would share one text.
  if (!GReportTexts) return t.GetTeacherFormatted(QString(), nullptr, false);
  auto& last = GReportTexts->LastTeacher;
  if (last) {
    const auto& [code, name, forename, degree, engagement] = last->first;
    // The two integers are compared first, so a different teacher is often recognised without
    // comparing texts.
    if (degree == t.Degree && engagement == t.Engagement && code == t.Code && name == t.Name && forename == t.Forename)
      return last->second;
  }
  auto key = std::make_tuple(t.Code, t.Name, t.Forename, t.Degree, t.Engagement);
  auto it = GReportTexts->Teachers.find(key);
  if (it == GReportTexts->Teachers.end())
    it = GReportTexts->Teachers.emplace(key, t.GetTeacherFormatted(QString(), nullptr, false)).first;
  // The key is moved only now, after the map has taken its own copy; moving it earlier would store
  // an emptied key.
  last.emplace(std::move(key), it->second);
  return it->second;
}

// For its life the degree and engagement texts of the display texts are
// read once a code (the readers may ask the server every time).
class TCodeTextsOnce {
public:
  // The originals are saved first, then replaced by caching wrappers that refer to this object's
  // members. The wrappers are usable only while the object lives, which is why the destructor puts
  // the originals back and why copying is forbidden.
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
    // The captured references lead to the members passed in, not to this function's parameters, so
    // they stay valid after it returns.
    return [&AReader, &ACache](int ACode) {
      const auto it = ACache.find(ACode);
      if (it != ACache.end()) return it.value();
      // A reader that was never set gives empty texts, and these are cached like any others.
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
  // The message is shown here, but the null gateway is still returned. Each caller has to test it
  // and leave with an empty result.
  auto gateway = TFactory::GetGateway();
  if (!gateway)
    MsgError(QStringLiteral("(TDutyCalculator.%1) Brama %2 nie została utworzona !")
                 .arg(QLatin1String(AWho), QString::fromUtf8(AArea)));
  return gateway;
}

// The teacher's lines of a report row.
void WriteTeacher(TDutyReport& R, const TTeacher& t) {
  // Writes the six neighbouring lists from rlTeacher to rlTeacherDegree. Both kinds of row call
  // this between the difference hours and the date, which keeps the writing in list order.
  R.At(rlTeacher) << ReportTeacherText(t);
  R.At(rlTeacherName) << t.Name;
  R.At(rlTeacherForename) << t.Forename;
  R.At(rlTeacherCode) << t.Code;
  R.At(rlTeacherEngagement) << Number(t.Engagement);
  R.At(rlTeacherDegree) << Number(t.Degree);
}

// A group's modification hours into the sums of all groups.
void AddDiffHours(QMap<QString, float>& ASums, const QMap<QString, float>& APart) {
  // A code not yet in the sums starts from 0. The target is added to, never cleared, so the caller
  // decides what it starts with.
  for (auto it = APart.begin(); it != APart.end(); ++it) ASums[it.key()] = ASums.value(it.key(), 0) + it.value();
}

}  // namespace

TTeacherDutyMap TDutyCalculator::GetPlanHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  const auto gateway = GatewayOrError<TTeacherGatewayFactory>("GetPlanHours", "prowadzących");
  TTeacherDutyMap result;
  if (!gateway) return result;
  for (const QStringList& group : CodeGroups(ATeacherCodes)) {
    TTeacherDutyMap part = gateway->GetTeacherDuty(ASemesters, group);
    // Replaces instead of adding. CodeGroups puts a code into one group only, so a teacher's
    // planned hours are not split between parts.
    for (auto it = part.begin(); it != part.end(); ++it) result.insert(it.key(), it.value());
  }
  return result;
}

TDutyDiffList TDutyCalculator::GetDutyDiff(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  return GetDutyDiffAndHours(ASemesters, ATeacherCodes, nullptr);
}

// Reads the modifications and, when AHours is given, their sums per teacher in the same requests.
// AHours is added to, so it should be empty on entry unless a running total is wanted; null leaves
// the sums out.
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
  // Each group arrives with its own order, so several groups joined end to end are put into one
  // order by ID. A single group keeps the order in which the gateway returned it.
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

// Load minus the required duty for the semesters counted, half of CalculateDuty() for each. With a
// required duty of 240 and a load of 130 in one semester the result is 130 - 240 * 0.5 * 1 = 10. A
// CX of zero or less gives 0 whatever the load. The sum is done in double precision and narrowed
// only at the end.
float TDutyCalculator::CalculateOverbase(const TTeacher& ATeacher, float ACalcDuty, int ASemesters) {
  if (ATeacher.Duty.CX <= 0) return 0;
  return float(double(ACalcDuty) - double(ATeacher.CalculateDuty()) * 0.5 * ASemesters);
}

// The planned hours decide who is listed: a teacher with modifications but no planned hours gets
// no entry. With 120 planned hours and modifications of -4 the load becomes 116, and the overbase
// is worked out from that.
TTeacherList TDutyCalculator::CalculateDuty(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  const TTeacherDutyMap planned = GetPlanHours(ASemesters, ATeacherCodes);
  const QMap<QString, float> diffs = GetDutyDiffHours(ASemesters, ATeacherCodes);
  TTeacherList result;
  for (auto it = planned.begin(); it != planned.end(); ++it) {
    float load = it.value().second;
    const auto diff = diffs.find(it.key());
    if (diff != diffs.end()) load = load + diff.value();
    // A copy, so the load and overbase are set without touching the teacher held in the planned
    // map.
    auto teacher = std::make_unique<TTeacher>(*it.value().first);
    teacher->Duty.Duty = load;
    teacher->Duty.Overbase = CalculateOverbase(*teacher, load, int(ASemesters.size()));
    result.push_back(std::move(teacher));
  }
  return result;
}

float TDutyCalculator::CalculateDutySingle(int ASemester, const QString& ATeacherCode) {
  const TTeacherList teachers = CalculateDuty({ASemester}, {ATeacherCode});
  // An empty list means no planned hours were found, and the result is then 0 even if
  // modifications exist.
  return teachers.empty() ? 0.0f : float(teachers.front()->Duty.Duty);
}

TUnitDayList TDutyCalculator::GetPlan(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                      bool ACalculateDuty) {
  // No teacher asked for: no plan, and nothing read.
  if (!ACalculateDuty || ATeacherCodes.isEmpty()) return PlanOf(ASemesters, ATeacherCodes, nullptr);
  const QMap<QString, float> diffs = GetDutyDiffHours(ASemesters, ATeacherCodes);
  return PlanOf(ASemesters, ATeacherCodes, &diffs);
}

// ADiffHours has three meanings: null copies the stored duty figures, an empty map calculates with
// no modifications, and a filled map adds its hours to the load. The rows come back sorted with
// each teacher's rows together, which GetDutyReport relies on.
TUnitDayList TDutyCalculator::PlanOf(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                     const QMap<QString, float>* ADiffHours) {
  TUnitDayList plan;
  // Has to come before the grouping: CodeGroups would turn no codes into one empty group, and the
  // teachers' condition below would become "()".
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
  const TDateTime now = Now();  // the rows' times, as a new row has them
  // What each teacher code of the units' assignments comes to, looked up
  // once a code (a code stands on every unit of its teacher): whether it
  // was asked for, the teacher's stored figures, and with the calculation
  // his load (the planned hours and the modifications' hours, in single
  // precision as added here).
  struct TCodeFigures {
    QString Trimmed;
    bool Asked = false;
    const TTeacher* Stored = nullptr;
    float Load = 0;
  };
  QHash<QString, TCodeFigures> figuresByCode;
  // Cached by the code exactly as it stands on the unit, while the lookups use the trimmed code.
  // The returned reference points into the hash and may become invalid when another code is
  // inserted, so it must not be kept past the next call.
  const auto figuresOf = [&](const QString& ACode) -> const TCodeFigures& {
    auto it = figuresByCode.constFind(ACode);
    if (it != figuresByCode.constEnd()) return it.value();
    TCodeFigures f;
    f.Trimmed = ACode.trimmed();
    f.Asked = asked.contains(f.Trimmed);
    const auto known = planned.find(f.Trimmed);
    if (known != planned.end()) {
      f.Stored = known.value().first.get();
      f.Load = known.value().second;
      const auto diff = diffs.find(f.Trimmed);
      if (diff != diffs.end()) f.Load = f.Load + diff.value();
    }
    return figuresByCode.insert(ACode, std::move(f)).value();
  };
  std::vector<std::pair<int, QString>> reads;  // semester (-1: any), condition
  // Semesters 1 and 2 give one read with "SEM IN (1,2)". A single semester, or a list with a
  // repeat such as 1 and 1, takes the other branch with one read per entry. An empty list gives no
  // reads and so an empty plan.
  if (ASemesters.size() > 1 && QSet<int>(ASemesters.begin(), ASemesters.end()).size() == ASemesters.size()) {
    QStringList sems;
    for (int sem : ASemesters) sems << QString::number(sem);
    reads.emplace_back(-1, QStringLiteral("SEM IN (%1)").arg(sems.join(u',')));
  } else {
    for (int sem : ASemesters) reads.emplace_back(sem, QString());
  }
  for (const auto& [sem, semesters] : reads) {
    // Starts anew for each read. Kept across reads, it would suppress the second listing of a
    // semester that was named twice.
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
      // Codes A1 and B2 become ('A1','B2'), with each code quoted separately above.
      params.UnitTeacher = u'(' + quoted.join(u',') + u')';
      const std::unique_ptr<TUnitList> units = TFunctions::GetUnits(params, QString(), false);
      for (int i = 0; i < units->Count(); ++i) {
        const TUnit& unit = units->Item(i);
        if (unit.Teachers.empty()) continue;
        const QString unitKey = unit.SemCodeKey();
        // Skipping a unit that an earlier group brought loses nobody: on its first arrival, rows
        // were made for all its teachers that are in the full list of asked codes, not just for
        // those of that group.
        if (unitsSeen.contains(unitKey)) continue;
        unitsSeen.insert(unitKey);
        for (const auto& [code, unitTeacher] : unit.Teachers) {
          const TCodeFigures& figures = figuresOf(code);
          // A unit found through one teacher may also carry colleagues who were not asked for.
          if (!figures.Asked) continue;
          auto row = std::make_unique<TUnitDay>(now);
          row->Semester = unit.Semester;
          row->UnitCode = unit.Code;
          row->OfferName = unit.Name;
          row->OfferCode = unit.OfferCode;
          row->CourseForm = unit.FormCode;
          row->DidVector = unit.DidUnitVector;
          // The row needs its own teacher: his duty figures are changed below, and the units list
          // is destroyed at the end of this pass.
          auto teacher = std::make_shared<TTeacher>(*unitTeacher);
          row->PlanHours = float(unit.Assignation.value(code).Hours);
          // Without planned figures for the code, the duty values remain as copied from the unit's
          // teacher.
          if (const TTeacher* known = figures.Stored) {
            const TTeacher& stored = *known;
            // These three are set before CalculateDuty() is called below, because the required
            // duty is worked out from the stored figures and is then kept for the teacher's other
            // rows.
            teacher->Duty.CX = stored.Duty.CX;
            teacher->Duty.Correction = stored.Duty.Correction;
            teacher->Duty.Lowering = stored.Duty.Lowering;
            if (calculate) {
              const float load = figures.Load;
              teacher->Duty.Duty = load;
              // Engagement is part of the key, so a teacher who stands on units with different
              // engagements gets a required duty for each.
              const auto key = std::make_pair(figures.Trimmed, teacher->Engagement);
              auto base = requiredDuty.constFind(key);
              if (base == requiredDuty.constEnd()) base = requiredDuty.insert(key, teacher->CalculateDuty());
              // A load of 250 over two semesters with a required duty of 240 gives 250 - 240 * 0.5
              // * 2 = 10.
              teacher->Duty.Overbase = double(load) - double(base.value()) * 0.5 * semesterCount;
            } else {
              teacher->Duty.Duty = stored.Duty.Duty;
              teacher->Duty.Overbase = stored.Duty.Overbase;
            }
          }
          row->Teacher = std::move(teacher);
          plan.push_back(std::move(row));
        }
      }
    }
  }

  auto ci = [](const QString& A, const QString& B) { return CompareNoCase(A, B); };
  // The teacher's code is the first key because the report closes a section whenever it changes.
  // After it come semester, offer, unit and course form, each deciding only when all the keys
  // before it are equal.
  std::stable_sort(plan.begin(), plan.end(), [&](const auto& A, const auto& B) {
    if (int c = ci(A->Teacher->Code, B->Teacher->Code)) return c < 0;
    if (A->Semester != B->Semester) return A->Semester < B->Semester;
    if (int c = ci(A->OfferCode, B->OfferCode)) return c < 0;
    if (int c = ci(A->UnitCode, B->UnitCode)) return c < 0;
    return A->CourseForm < B->CourseForm;
  });
  return plan;
}

// Writes the modifications that pass ATest and leaves the others in ADiffs in their old order. As
// written ones are removed, a later call with the same list cannot write them again. The pointers
// are not owned; the caller's list of modifications must outlive them.
template <typename F>
void TDutyCalculator::AddDiffRows(TDutyReport& R, TTeacherDiffs& ADiffs, F ATest) {
  const QString zero = QStringLiteral("0");
  TTeacherDiffs rest;
  for (const TDutyDiff* d : ADiffs) {
    if (!ATest(d->DiffReason)) {
      rest.push_back(d);
      continue;
    }
    const TTeacher& t = *d->Teacher;
    R.At(rlUnitCode) << d->UnitCode;
    R.At(rlOfferCode) << d->OfferCode.trimmed();
    R.At(rlDiffReason) << Number(d->DiffReason);
    R.At(rlOfferName) << d->OfferName;
    R.At(rlOfferForm) << Number(d->OfferForm);
    R.At(rlPlanHours) << zero;
    // The hours go out as stored. Whether they were lost or gained shows only in the sign of the
    // reason written above.
    R.At(rlDiffHours) << Hours(d->Hours);
    WriteTeacher(R, t);
    R.At(rlDiffDate) << DiffDate(d->DiffDate());
    R.At(rlDiffTimeFrom) << DiffTime(d->DiffFrom);
    R.At(rlDiffTimeTo) << DiffTime(d->DiffTo);
    // Duty figures belong to plan rows, so these seven lists get "0" here. They must not be
    // skipped: all lists need one line per row, or later rows would shift against each other.
    for (int list = rlTeacherEngagementDuty; list <= rlNextTeacher; ++list) R.At(list) << zero;
    R.At(rlSemester) << Number(d->Semester);
    for (int list = rlUnitUniversity; list <= rlUnitInstitute; ++list) R.At(list) << zero;
  }
  ADiffs = std::move(rest);
}

void TDutyCalculator::AddAbsenceForTeacher(TDutyReport& AReport, TTeacherDiffs& ADiffs) {
  // A reason of 0 passes neither this test nor the one for substitutions, so such a modification
  // stays in the list and gets no row.
  AddDiffRows(AReport, ADiffs, [](int AReason) { return AReason > 0; });
}

void TDutyCalculator::AddSubstitutionForTeacher(TDutyReport& AReport, TTeacherDiffs& ADiffs) {
  AddDiffRows(AReport, ADiffs, [](int AReason) { return AReason < 0; });
}

// Returns null when no codes are given or the plan is empty, even if modifications exist.
// Modifications are appended only behind a teacher's plan rows, so those of a teacher without any
// plan row do not appear. AAbsence and ASubstitution choose which of these rows are added, but the
// difference hours on plan rows count both kinds regardless.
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
  // An upper bound: a modification is written at most once, and some may not be written at all.
  R.Reserve(int(plan.size() + diffs.size()));
  // Both caches must exist before the first row is written and stay until the last one; they are
  // undone when the function returns.
  const TCodeTextsOnce texts;
  const TReportTextsOnce reportTexts;

  // The differences per unit, teacher and semester, and each teacher's
  // modifications in list order.
  QHash<QString, float> shortKeyHours;
  QHash<QString, TTeacherDiffs> byTeacher;
  for (const auto& d : diffs) {
    const QString key = TUnitDay::BuildShortKey(d->UnitCode, d->Teacher->Code, d->Semester);
    float& hours = shortKeyHours[key];
    // Negative reasons add hours and the others take them away. An absence of 2 and a substitution
    // of 4 for the same unit, teacher and semester leave -2 + 4 = 2, so a plan row of 30 hours
    // shows 32.
    hours = d->DiffReason < 0 ? hours + d->Hours : hours - d->Hours;
    // Plain pointers into diffs, which must therefore stay unchanged until the last section is
    // closed.
    byTeacher[d->Teacher->Code.trimmed()].push_back(d.get());
  }

  QHash<int, QString> baseDuty;  // engagement -> base duty text
  // Appends the teacher's absences first and his substitutions after them. Both calls work on the
  // same list, so what the first has written is gone for the second.
  auto closeSection = [&](const TTeacher& ATeacher) {
    if (diffs.empty()) return;
    const auto it = byTeacher.find(ATeacher.Code.trimmed());
    if (it == byTeacher.end()) return;
    if (AAbsence) AddAbsenceForTeacher(R, it.value());
    if (ASubstitution) AddSubstitutionForTeacher(R, it.value());
  };

  const QString zero = QStringLiteral("0"), one = QStringLiteral("1");
  const QString noDate = QStringLiteral("0000-00-00"), noTime = QStringLiteral("00:00");
  // Points into the plan's own rows, so the plan must not change during the loop. Starting with
  // the first row's teacher means the report's first row is not marked as a change.
  const TTeacher* current = plan.front()->Teacher.get();
  for (const auto& row : plan) {
    const TTeacher& t = *row->Teacher;
    QString next = zero;
    // The finished teacher's modifications must be written before any line of the new row, or they
    // would land among the next teacher's rows. The "1" marks the new teacher's first plan row.
    if (t.Code != current->Code) {
      closeSection(*current);
      current = &t;
      next = one;
    }
    // Within the loop this number hides the map of the same name above. It stays at the planned
    // hours when the unit has no modifications.
    float diffHours = row->PlanHours;
    const auto known = shortKeyHours.find(row->ShortKey());
    if (known != shortKeyHours.end()) diffHours = diffHours + known.value();
    if (!baseDuty.contains(t.Engagement)) baseDuty.insert(t.Engagement, TTeacher::BaseDutyText(t.Engagement));

    R.At(rlUnitCode) << row->UnitCode;
    R.At(rlOfferCode) << row->OfferCode;
    R.At(rlDiffReason) << zero;
    R.At(rlOfferName) << row->OfferName;
    R.At(rlOfferForm) << Number(row->CourseForm);
    R.At(rlPlanHours) << Hours(row->PlanHours);
    R.At(rlDiffHours) << Hours(diffHours);
    WriteTeacher(R, t);
    // Plan rows have no date or time of their own, so fixed texts keep these lists in step with
    // the modification rows.
    R.At(rlDiffDate) << noDate;
    R.At(rlDiffTimeFrom) << noTime;
    R.At(rlDiffTimeTo) << noTime;
    R.At(rlTeacherEngagementDuty) << baseDuty.value(t.Engagement);
    R.At(rlTeacherDuty) << Hours(t.Duty.Duty);
    R.At(rlTeacherCX) << Hours(t.Duty.CX);
    R.At(rlTeacherOverduty) << Hours(t.Duty.Overbase);
    R.At(rlTeacherLowering) << Number(t.Duty.Lowering);
    R.At(rlTeacherCorrection) << Number(t.Duty.Correction);
    R.At(rlNextTeacher) << next;
    R.At(rlSemester) << Number(row->Semester);
    R.At(rlUnitUniversity) << Number(row->DidVector.FUniversity);
    R.At(rlUnitFaculty) << Number(row->DidVector.FFaculty);
    R.At(rlUnitInstitute) << Number(row->DidVector.FInstitute);
  }
  // The loop closes a section only when another teacher follows, so the last one is closed here.
  closeSection(*current);
  return report;
}

// Connects the report and the single-teacher calculation to the program's hooks, with a new
// calculator for each call. A missing report becomes an empty optional, and otherwise the lists
// are copied out in the order of Keys(), because the report itself is destroyed when the call
// ends.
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

// Clears both hooks together, the counterpart of InstallDutyReportHook.
void RemoveDutyReportHook() {
  DutyReportHook = nullptr;
  DutySingleHook = nullptr;
}
