/*
 * Works out what one student gets under a threshold-based charge type. GetValue drives every run:
 * it reads the student, loads the rows of a parameter table, takes the first row whose destination
 * matches and turns it into text. The subclasses vary the columns, the SQL filter, the row order
 * and the final calculation. Filter and order belong together, because FirstMatch trusts the order
 * in which the rows arrive. RunThresholdFunction is the way in by function number; failures
 * further down travel as exceptions and end there as a message and a false result.
 */
#include "charges/plugins/DataModel.C.Plugin.BaseValueTreshold.h"

#include "foundation/link/DbAP.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// A column's number; a floating-point column's text (more than four
// decimals) is taken to the nearest 1/10000.
TChargeAmount Number(const QString& AText, const char* AWhat) {
  // The exact parse goes first; the detour through double serves only text it refuses. For
  // example, 12.34567 becomes 123456.7, which rounds to 123457 units, that is 12.3457.
  if (const auto v = TChargeAmount::Parse(AText)) return *v;
  bool ok = false;
  const double d = AText.trimmed().toDouble(&ok);
  // The bound keeps d * 10000 below 1e18, inside the range of a 64-bit integer. NaN and infinity
  // fail the comparison as well and end in the exception.
  if (ok && qAbs(d) < 1e14) return TChargeAmount::FromUnits(qRound64(d * 10000.0));
  throw EPluginError(QStringLiteral("%1: no number \"%2\"").arg(QLatin1String(AWhat), AText).toStdString());
}

// Empty or non-numeric text gives 0 without an error, unlike Number, which throws.
int Int(const QString& AText) { return AText.trimmed().toInt(); }

// Key first, then the others: "ID|PROG,KWOTA" gives "ID,PROG,KWOTA".
QStringList FieldNames(const QString& AFields) {
  // The result serves both as the select list and as the index into each row, so its order must
  // stay that of the query. Upper case matters because the later indexOf lookups are
  // case-sensitive.
  QString t = AFields;
  t.replace(u'|', u',');
  QStringList names;
  for (const QString& n : t.split(u',', Qt::SkipEmptyParts)) names << n.trimmed().toUpper();
  return names;
}

// Columns are found by name, so ATreshold and AAmount must be upper case and appear in the
// GetFields of the same class. Which column counts as threshold and which as amount is decided by
// the caller.
void TakeThreshold(const QStringList& AFields, const QStringList& ARow, TValueTresholdItem& AItem,
                   const char* ATreshold, const char* AAmount) {
  TChargePlugin::Deserialize(AFields, ARow, AItem);
  AItem.ID = Int(ARow.value(AFields.indexOf(QStringLiteral("ID"))));
  AItem.Treshold = Number(ARow.value(AFields.indexOf(QLatin1String(ATreshold))), ATreshold);
  AItem.Amount = Number(ARow.value(AFields.indexOf(QLatin1String(AAmount))), AAmount);
}

// The study data of a student row: FAC, MJR, SPZ, SEMNO, SSYS, STYP from
// AFirst on, SPC at ASpc.
void TakeStudy(const QStringList& ARow, int AFirst, int ASpc, TStudentPluginData& AStudent) {
  // SPZ goes to the specialization and SPC to the speciality, which are easy to swap. SPC has its
  // own index because both queries select it last, apart from the other study columns.
  AStudent.StudentVector.SetFaculty(Int(ARow.value(AFirst)));
  AStudent.StudentVector.SetMajor(Int(ARow.value(AFirst + 1)));
  AStudent.StudentVector.SetSpeciality(Int(ARow.value(ASpc)));
  AStudent.StudentVector.SetSpecialization(Int(ARow.value(AFirst + 2)));
  AStudent.Semno = Int(ARow.value(AFirst + 3));
  AStudent.StudentVector.FStudySystem = Int(ARow.value(AFirst + 4));
  AStudent.StudentVector.FStudyType = Int(ARow.value(AFirst + 5));
}

}  // namespace

QString TBaseValueTresholdPlugin::GetFields() const {
  return QStringLiteral("ID|PROG,KWOTA,") + PluginDestinationFields();
}

// Ascending, so that behind a filter PROG >= income the lowest sufficient threshold is tried
// first: income 800 with thresholds 600, 1000 and 1500 leaves 1000 and 1500, and 1000 comes first.
// ID settles equal thresholds.
QString TBaseValueTresholdPlugin::GetOrder() const { return QStringLiteral("PROG ASC, ID"); }

// The text starts with AND, so it can only follow another condition. Rows marked A apply to both
// kinds of student; a commuting student gets those and the T rows.
QString TBaseValueTresholdPlugin::CommutingCondition(bool ACommuting) {
  return QStringLiteral(" AND (COMMUTING = '%1' OR COMMUTING = 'A')").arg(ACommuting ? QStringLiteral("T") : QStringLiteral("N"));
}

void TBaseValueTresholdPlugin::Deserialize(const QStringList& AFields, const QStringList& ARow,
                                           TValueTresholdItem& AItem) const {
  TChargePlugin::Deserialize(AFields, ARow, AItem);
}

// The charge type and semester stand in the join condition, not in the filter, so a student
// without an application still yields a row, with an empty A.ID.
std::optional<TStudentPluginData> TBaseValueTresholdPlugin::GetStudent(int AWhoID, int ASemester) const {
  QString join = QStringLiteral("E_STUDENTS S LEFT JOIN C_APPLICATION A ON (S.ID = A.WHO_ID AND A.CHRG_TYPE = %1")
                     .arg(FChargeID);
  // A negative semester leaves this out and accepts an application for any semester.
  if (ASemester >= 0) join += QStringLiteral(" AND A.SEM = %1").arg(ASemester);
  join += u')';
  const auto rows = TOOL_SelectRows(
      QStringLiteral("ID00270031"),
      QStringLiteral("A.ID,S.FAC,S.MJR,S.SPZ,S.SEMNO,S.SSYS,S.STYP,S.PA_COMMUTING,S.INCOME,S.STIP_POINTS,"
                     "S.MEAN_STIP,S.SPC"),
      join, QStringLiteral("S.ID = %1").arg(AWhoID), QStringLiteral("A.SEM DESC, A.ID"));
  // Only a failed read gives nullopt; a result without rows returns the default student data.
  if (!rows) return std::nullopt;
  TStudentPluginData s;
  // Several applications repeat the same student columns and differ only in A.ID, so overwriting s
  // on each pass does no harm.
  for (const QStringList& r : *rows) {
    TakeStudy(r, 1, 11, s);
    s.Commuting = AP::DBToBool(r.value(7));
    s.Income = Number(r.value(8), "INCOME");
    s.StipPoints = Number(r.value(9), "STIP_POINTS");
    s.MeanStip = Number(r.value(10), "MEAN_STIP");
    s.Application = !r.value(0).trimmed().isEmpty();
  }
  return s;
}

std::vector<TValueTresholdItem> TBaseValueTresholdPlugin::LoadItems(const TStudentPluginData& AStudent) const {
  const QString table = GetTableName();
  // A missing table or a failed read throws, which keeps it apart from an empty list, for which
  // GetValue returns zero.
  if (table.isEmpty()) throw EPluginError("the charge type has no parameter table");
  const QStringList fields = FieldNames(GetFields());
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00270032"), fields.join(u','), table, GetWhere(AStudent),
                                    GetOrder());
  if (!rows) throw EPluginError("the parameter table could not be read");
  std::vector<TValueTresholdItem> items;
  items.reserve(rows->size());
  for (const QStringList& r : *rows) {
    TValueTresholdItem item;
    Deserialize(fields, r, item);
    items.push_back(item);
  }
  return items;
}

// The pointer leads into AItems, so the vector must outlive it; GetValue therefore keeps the list
// in a local variable until Calculate is done.
const TValueTresholdItem* TBaseValueTresholdPlugin::FirstMatch(const std::vector<TValueTresholdItem>& AItems,
                                                               const TStudentPluginData& AStudent) {
  for (const TValueTresholdItem& item : AItems)
    if (item.StudentDestMatch(AStudent)) return &item;
  return nullptr;
}

QString TBaseValueTresholdPlugin::GetValue(int AWhoID, int ASemester) const {
  const QString zero = PluginAmountText(TChargeAmount());
  const auto student = GetStudent(AWhoID, ASemester);
  if (!student) throw EPluginError("the student could not be read");
  // With USE_INC_APP on, a student without an application gets zero before the parameter table is
  // read.
  if (TSettings::BoolDef(QStringLiteral("USE_INC_APP"), false) && !student->Application) return zero;
  const std::vector<TValueTresholdItem> items = LoadItems(*student);
  const TValueTresholdItem* row = FirstMatch(items, *student);
  return row ? Calculate(*student, *row) : zero;
}

// ---------------------------------------------------------- the subclasses

QString TValueTresholdPlugin::GetWhere(const TStudentPluginData& AStudent) const {
  return QStringLiteral("PROG >= %1").arg(AStudent.Income.SQL4()) + CommutingCondition(AStudent.Commuting);
}

QString TValueTresholdPlugin::Calculate(const TStudentPluginData&, const TValueTresholdItem& AItem) const {
  return PluginAmountText(AItem.Amount);
}

void TValueTresholdPlugin::Deserialize(const QStringList& AFields, const QStringList& ARow,
                                       TValueTresholdItem& AItem) const {
  TakeThreshold(AFields, ARow, AItem, "PROG", "KWOTA");
}

QString TScholarshipRatingPlugin::GetFields() const {
  return QStringLiteral("ID|PROG,PUNKTY,") + PluginDestinationFields();
}

// The result is a number of points, not money: the points of the row plus the student's own, so 5
// and 2.5 give 7.5.
QString TScholarshipRatingPlugin::Calculate(const TStudentPluginData& AStudent,
                                            const TValueTresholdItem& AItem) const {
  return PluginNumberText(AItem.Amount + AStudent.RankPoints);
}

// The semester is ignored. The rank points come from the distance dictionary through the student's
// DISTANCE code.
std::optional<TStudentPluginData> TScholarshipRatingPlugin::GetStudent(int AWhoID, int) const {
  const auto rows = TOOL_SelectRows(
      QStringLiteral("ID00270033"), QStringLiteral("S.ID,S.FAC,S.MJR,S.SPZ,S.SEMNO,S.SSYS,S.STYP,D.RANK_POINTS,S.INCOME,S.SPC"),
      QStringLiteral("E_STUDENTS S LEFT JOIN DIC_DISTANCE D ON (S.DISTANCE = D.CD)"),
      QStringLiteral("S.ID = %1").arg(AWhoID), QStringLiteral("S.ID"));
  if (!rows) return std::nullopt;
  TStudentPluginData s;
  // This query reads no applications, so the flag is set by hand; otherwise the USE_INC_APP check
  // in GetValue could turn the ranking into zero.
  s.Application = true;
  for (const QStringList& r : *rows) {
    TakeStudy(r, 1, 9, s);
    s.RankPoints = Number(r.value(7), "RANK_POINTS");
    s.Income = Number(r.value(8), "INCOME");
  }
  return s;
}

void TScholarshipRatingPlugin::Deserialize(const QStringList& AFields, const QStringList& ARow,
                                           TValueTresholdItem& AItem) const {
  TakeThreshold(AFields, ARow, AItem, "PROG", "PUNKTY");
}

QString TRectorScholarshipPlugin::GetWhere(const TStudentPluginData& AStudent) const {
  return QStringLiteral("PUNKTY <= %1").arg(AStudent.StipPoints.SQL4());
}

QString TRectorScholarshipPlugin::GetFields() const {
  return QStringLiteral("ID|PUNKTY,KWOTA,") + PluginDestinationFields();
}

// Descending, to go with PUNKTY <= points: the highest level reached comes first. With 85 points
// and levels 50, 80 and 90, the row for 80 is tried before the one for 50.
QString TRectorScholarshipPlugin::GetOrder() const { return QStringLiteral("PUNKTY DESC, ID"); }

QString TRectorScholarshipPlugin::Calculate(const TStudentPluginData&, const TValueTresholdItem& AItem) const {
  return PluginAmountText(AItem.Amount);
}

void TRectorScholarshipPlugin::Deserialize(const QStringList& AFields, const QStringList& ARow,
                                           TValueTresholdItem& AItem) const {
  TakeThreshold(AFields, ARow, AItem, "PUNKTY", "KWOTA");
}

QString TAcademicScholarshipPlugin::GetWhere(const TStudentPluginData& AStudent) const {
  return QStringLiteral("SREDNIA <= %1").arg(AStudent.MeanStip.SQL4());
}

QString TAcademicScholarshipPlugin::GetFields() const {
  return QStringLiteral("ID|SREDNIA,KWOTA,") + PluginDestinationFields();
}

// Descending for the same reason as with points: a mean of 4.5 meets the row for 4.3 before the
// one for 4.0.
QString TAcademicScholarshipPlugin::GetOrder() const { return QStringLiteral("SREDNIA DESC, ID"); }

void TAcademicScholarshipPlugin::Deserialize(const QStringList& AFields, const QStringList& ARow,
                                             TValueTresholdItem& AItem) const {
  TakeThreshold(AFields, ARow, AItem, "SREDNIA", "KWOTA");
}

QString TSocialScholarshipYVPlugin::GetWhere(const TStudentPluginData& AStudent) const {
  // ID > 0 gives the commuting condition something to follow. Income is not filtered here, since
  // Formula takes it into account.
  return QStringLiteral("ID > 0") + CommutingCondition(AStudent.Commuting);
}

QString TSocialScholarshipYVPlugin::GetFields() const {
  return QStringLiteral("ID|DOCHOD_MINIMALNY,PODSTAWA,") + PluginDestinationFields();
}

// The rows have no PROG: the key orders them.
QString TSocialScholarshipYVPlugin::GetOrder() const { return QStringLiteral("ID"); }

// Base minus the larger of income and minimum, rounded up to a full 10. With base 1000 and minimum
// 300, income 456.50 gives 543.50 and so 550, income 200 counts as 300 and gives 700, and income
// 1000 gives zero.
TChargeAmount TSocialScholarshipYVPlugin::Formula(TChargeAmount ABase, TChargeAmount AMinimum,
                                                  TChargeAmount AIncome) {
  if (ABase <= AIncome) return TChargeAmount();
  const TChargeAmount d = ABase - (AIncome >= AMinimum ? AIncome : AMinimum);
  // Up to the next multiple of 10 (100000 units).
  constexpr qint64 ten = 100000;
  const qint64 u = d.Units();
  // Integer division cuts towards zero, so positive values need the added ten - 1, while for
  // negative ones cutting already rounds up: -105 becomes -100. A negative difference arises when
  // the minimum exceeds the base and the income lies below the base.
  const qint64 up = u > 0 ? (u + ten - 1) / ten * ten : -((-u) / ten * ten);
  return TChargeAmount::FromUnits(up);
}

QString TSocialScholarshipYVPlugin::Calculate(const TStudentPluginData& AStudent,
                                              const TValueTresholdItem& AItem) const {
  // Here Amount holds the base and Treshold the minimum income; all three arguments share one
  // type, so the compiler would not notice a swap.
  return PluginAmountText(Formula(AItem.Amount, AItem.Treshold, AStudent.Income));
}

void TSocialScholarshipYVPlugin::Deserialize(const QStringList& AFields, const QStringList& ARow,
                                             TValueTresholdItem& AItem) const {
  TakeThreshold(AFields, ARow, AItem, "DOCHOD_MINIMALNY", "PODSTAWA");
}

// ----------------------------------------------------------------- runner

TPluginRunner& TPluginRunner::GetInstance() {
  static TPluginRunner runner;
  return runner;
}

QString TPluginRunner::RunPlugin(const QString& AParams, const TBaseValueTresholdPlugin& APlugin,
                                 int ASemester) const {
  QString rest = AParams;
  int whoID = -1;
  AP::CutFieldAsInteger(rest, whoID, -1);
  // Without a positive ID the plugin is not run and the text stays empty. That is no exception, so
  // RunThresholdFunction still returns true.
  return whoID > 0 ? APlugin.GetValue(whoID, ASemester) : QString();
}

// The same numbers appear in MakeThresholdPlugin and ThresholdPluginName; a new function has to be
// added to all three.
bool IsThresholdFunction(int AFunction) {
  switch (AFunction) {
    case 3: case 4: case 12: case 13: case 17: case 18: case 19: case 21: return true;
    default: return false;
  }
}

// The four numbers sharing TValueTresholdPlugin differ here only in the charge type passed in. An
// unknown number gives nullptr, which the caller must check.
std::unique_ptr<TBaseValueTresholdPlugin> MakeThresholdPlugin(int AFunction, int AChargeType) {
  switch (AFunction) {
    case 3: case 12: case 13: case 21: return std::make_unique<TValueTresholdPlugin>(AChargeType);
    case 4: return std::make_unique<TAcademicScholarshipPlugin>(AChargeType);
    case 17: return std::make_unique<TScholarshipRatingPlugin>(AChargeType);
    case 18: return std::make_unique<TRectorScholarshipPlugin>(AChargeType);
    case 19: return std::make_unique<TSocialScholarshipYVPlugin>(AChargeType);
    default: return nullptr;
  }
}

QString ThresholdPluginName(int AFunction) {
  switch (AFunction) {
    case 3: case 19: return QStringLiteral("Stypendium socjalne");
    case 4: return QStringLiteral("Stypendium naukowe");
    case 12: return QStringLiteral("Stypendium mieszkaniowe");
    case 13: return QStringLiteral("Stypendium za wyżywienie");
    case 17: return QStringLiteral("Ranking stypendialny");
    case 18: return QStringLiteral("Stypendium rektora");
    case 21: return QStringLiteral("Zwiększone stypendium socjalno-mieszkaniowe");
    default: return QString();
  }
}

bool RunThresholdFunction(int AFunction, const QString& AParams, int AChargeType, int ASemester, QString& AAmount) {
  AAmount = QStringLiteral("?");
  const auto plugin = MakeThresholdPlugin(AFunction, AChargeType);
  try {
    // Thrown inside the try so that an unknown function ends in the same message and "?" as a
    // failed calculation.
    if (!plugin) throw EPluginError("no threshold function");
    // Function 17 passes -1, as its ranking does not depend on a semester.
    AAmount = TPluginRunner::GetInstance().RunPlugin(AParams, *plugin, AFunction == 17 ? -1 : ASemester);
    return true;
  } catch (const std::exception&) {
    AAmount = QStringLiteral("?");
    MsgError(QStringLiteral("Błąd podczas wykonywania wtyczki [b]%1[/b]!").arg(ThresholdPluginName(AFunction)));
    return false;
  }
}
