/*
 * Turns meeting patterns stored in the database into dated meetings. The filter builds the SQL
 * condition, the gateway reads the joined rows in packages that never split a pattern, and the
 * manager expands each pattern over the static TCalendar and merges meetings of equal key. A duty
 * difference is joined per semester, unit and teacher, so it is matched to a single date only
 * after the expansion, in Offer. The manager owns the days; its lists and lookups hold plain
 * pointers to them, which end with the next Clear or populate.
 */
#include "middletier/Gateway.D.UnitDay.h"

#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Calendar.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/Gateway.D.UnitDay.Factory.h"
#include "middletier/MiddleTier.Dates.h"
#include "platform/core/SysUtils.h"

#include <algorithm>

namespace {

// DD is joined by semester, unit and teacher but not by date. One stored absence thus comes with
// the whole pattern, and Offer later removes it from the dates it does not concern.
const QString kJoin = QStringLiteral(
    "D_UTSDAY UD LEFT JOIN D_UNITS U on (UD.UTS_CD = U.CODE and UD.SEM = U.SEM) LEFT JOIN D_OFFER O on (U.OFR_CD = "
    "O.CODE) LEFT JOIN D_UTSTCH UT on (UT.UTS_CD = U.CODE and UT.SEM = U.SEM) LEFT JOIN E_TEACHERS T on (UT.TCH_CD = "
    "T.CODE) LEFT JOIN D_DUTY_DIFF DD on (DD.SEM=UD.SEM and DD.UTS_CD=UD.UTS_CD and UT.TCH_CD=DD.CODE)");
const QString kFields = QStringLiteral(
    "UD.ID, O.NAME, O.CODE, U.FRM_CD, UD.UTS_CD, UD.PARITY, UD.DOW, UD.TMTO, UD.TMFROM, UD.REM,UD.SEM, UD.UDATE, "
    "UT.TCH_CD, UT.HR, UD.OBJ_CD, UD.PLC_CD, T.DEGREE, T.NAME, T.FORENAME,T.DUNV, T.DFAC, T.DINS, T.STATUS, T.ENG, "
    "T.DUTY_CX, T.DUTY, T.DUTY_COR, T.DUTY_LOW, T.OVERDUTY, DD.DIFF_REASON, DD.DIFF_FROM, DD.DIFF_TO, DD.DELETED");
// A pattern comes once per teacher of its unit and per difference of that
// teacher, so the rows are not unique in any order of the pattern's columns.
// Packages are therefore cut at whole patterns, ordered by their own key.
const QString kOrder = QStringLiteral("UD.SEM, UD.UTS_CD, UD.TMFROM, UD.ID");

// The parity value of a pattern that takes place once, on its own UDATE, instead of recurring over
// the calendar.
constexpr int kDatedMeeting = 5;

// An empty list gives an empty text, which would make an invalid "in ()", so GetFilterQuery tests
// each list before it calls this or Texts.
QString Ints(const QList<int>& AValues) {
  QStringList out;
  for (int v : AValues) out << QString::number(v);
  return out.join(',');
}

QString Texts(const QStringList& AValues) {
  QStringList out;
  for (const QString& v : AValues) out << QuotedStr(v);
  return out.join(',');
}

// "hh:mm" or "hh:mm:ss" (a date in front allowed) as a time of day; 0 for
// an empty text.
TDateTime TimeText(const QString& AText) {
  // Only the part after the last space counts, and of it at most eight characters: a text ending
  // in " 08:15:00.000" is read as 08:15:00, while "08:15" takes the short format. Other text
  // raises EConvertError, which ends the whole read.
  const QString t = AText.trimmed().section(' ', -1);
  if (t.isEmpty() || IsNULLStr(t)) return TDateTime(0);
  const QTime time = QTime::fromString(t.left(8), t.size() >= 8 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
  if (!time.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(AText));
  return TDateTime::FromQTime(time);
}

std::unique_ptr<TUnitDay> DayFromRow(const TDbRecord& R) {
  auto d = std::make_unique<TUnitDay>();
  const auto v = [&](const char* AName) { return R.GetValue(QLatin1String(AName)); };
  const auto i = [&](const char* AName) { return R.GetAsInteger(QLatin1String(AName)); };
  const auto f = [&](const char* AName) { return StrAsFloatDef(v(AName).trimmed(), 0); };
  d->ID = i("UD.ID");
  d->OfferName = v("O.NAME");
  d->OfferCode = v("O.CODE");
  d->Semester = i("UD.SEM");
  d->UnitCode = v("UD.UTS_CD");
  d->TimeFrom = TimeText(v("UD.TMFROM"));
  d->TimeTo = TimeText(v("UD.TMTO"));
  d->Parity = i("UD.PARITY");
  d->DayOfWeek = i("UD.DOW");
  d->CourseForm = i("U.FRM_CD");
  d->Remarks = v("UD.REM");
  d->ObjectCode = v("UD.OBJ_CD");
  d->PlaceCode = v("UD.PLC_CD");
  // A dated meeting is placed by this date. For a periodical pattern AddPeriodicalUnitDays
  // overwrites it with each calendar day.
  d->Date = DateOf(StrictDateTime(v("UD.UDATE")));
  // A blank reason means that the left join found no difference; the day then keeps the one it was
  // constructed with.
  if (!v("DD.DIFF_REASON").trimmed().isEmpty()) {
    auto diff = std::make_shared<TDutyDiff>();
    diff->DiffReason = i("DD.DIFF_REASON");
    diff->DiffFrom = StrictDateTime(v("DD.DIFF_FROM"));
    diff->DiffTo = StrictDateTime(v("DD.DIFF_TO"));
    diff->Deleted = Char2Bool(v("DD.DELETED"));
    d->SetDutyDiff(diff);
  }
  // A unit without teachers still gives a row. Its day keeps the Teacher it was constructed with,
  // and PlanHours is not set from the row.
  if (!v("UT.TCH_CD").trimmed().isEmpty()) {
    auto t = std::make_shared<TTeacher>();
    t->Code = v("UT.TCH_CD").trimmed();
    t->Degree = i("T.DEGREE");
    t->Forename = v("T.FORENAME");
    t->Name = v("T.NAME");
    t->Status = i("T.STATUS");
    t->Engagement = i("T.ENG");
    t->Duty.CX = f("T.DUTY_CX");
    t->Duty.Lowering = i("T.DUTY_LOW");
    t->Duty.Correction = i("T.DUTY_COR");
    t->Duty.Overbase = f("T.OVERDUTY");
    t->Duty.Duty = f("T.DUTY");
    d->Teacher = t;
    d->PlanHours = float(f("UT.HR"));
  }
  return d;
}

// The patterns after the one of ARow in the read's order.
QString AfterPattern(const TDbRecord& ARow) {
  const QString sem = QString::number(ARow.GetAsInteger(QStringLiteral("UD.SEM")));
  const QString unit = QuotedStr(ARow.GetValue(QStringLiteral("UD.UTS_CD")));
  const QString from = QuotedStr(ARow.GetValue(QStringLiteral("UD.TMFROM")));
  const QString id = QString::number(ARow.GetAsInteger(QStringLiteral("UD.ID")));
  return QStringLiteral("(((UD.SEM>%1)) OR ((UD.SEM=%1) and (UD.UTS_CD>%2)) OR ((UD.SEM=%1) and (UD.UTS_CD=%2) and "
                        "(UD.TMFROM>%3)) OR ((UD.SEM=%1) and (UD.UTS_CD=%2) and (UD.TMFROM=%3) and (UD.ID>%4)))")
      .arg(sem, unit, from, id);
}

// Times are stored as fractions of a day, and the same moment reached by different arithmetic can
// differ in the last bits. Rounding to milliseconds makes such values equal.
bool SameTime(TDateTime A, TDateTime B) { return RoundToMilliseconds(A).Value() == RoundToMilliseconds(B).Value(); }

}  // namespace

// ------------------------------------------------------------------- filter

void TUnitDayFilter::Clear() {
  semesters.clear();
  unitCodes.clear();
  teacherCodes.clear();
  offerCodes.clear();
  diffReasons.clear();
  didUniversity.clear();
  didFaculty.clear();
  didInstitute.clear();
  // A date of 0 or less counts as not set; PopulateUnitDays replaces it with the bound of the
  // loaded calendar.
  dateFrom = TDateTime(-1.0);
  dateTo = TDateTime(-1.0);
  unitDayLimit = 0;
}

void TUnitDayFilter::ChooseSemFromdates() {
  const std::vector<int> ids =
      TSemesterDictionary::GetCastedDictionary(QStringLiteral("DIC_SEM"))->IDListByRange(dateFrom, dateTo);
  semesters = QList<int>(ids.begin(), ids.end());
}

// The date range is not part of the condition, because a periodical pattern has no single date;
// the manager applies it during the expansion. The difference conditions only narrow the patterns,
// and Offer tests them again for each date.
QString TUnitDayFilter::GetFilterQuery() {
  std::sort(semesters.begin(), semesters.end());
  QStringList parts;
  if (!semesters.isEmpty()) parts << QStringLiteral("UD.SEM in (%1)").arg(Ints(semesters));
  if (!unitCodes.isEmpty()) parts << QStringLiteral("UD.UTS_CD in (%1)").arg(Texts(unitCodes));
  if (!teacherCodes.isEmpty()) parts << QStringLiteral("UT.TCH_CD in (%1)").arg(Texts(teacherCodes));
  if (!offerCodes.isEmpty()) parts << QStringLiteral("O.CODE in (%1)").arg(Texts(offerCodes));
  // Without a difference DIFF_REASON is NULL and the comparison is not true, so this also drops
  // the rows for which the left join found none.
  if (diffMode == 1) parts << QStringLiteral("DD.DIFF_REASON <> -1");
  if (diffMode == 2) parts << QStringLiteral("DD.DIFF_REASON <> -1 and DD.SUBSTITUTION = -1");
  if (diffMode == 3) parts << QStringLiteral("DD.DIFF_REASON <> -1 and DD.SUBSTITUTION <> -1");
  if (!diffReasons.isEmpty()) parts << QStringLiteral("DD.DIFF_REASON in (%1)").arg(Ints(diffReasons));
  if (!didUniversity.isEmpty()) parts << QStringLiteral("U.DUNV in (%1)").arg(Ints(didUniversity));
  if (!didFaculty.isEmpty()) parts << QStringLiteral("U.DFAC in (%1)").arg(Ints(didFaculty));
  if (!didInstitute.isEmpty()) parts << QStringLiteral("U.DINS in (%1)").arg(Ints(didInstitute));
  QString where;
  for (const QString& p : parts) where = AddWhereCondition(where, "and " + p);
  return where;
}

// ------------------------------------------------------------------ gateway

std::unique_ptr<TDbTable> TUnitDayGateway::LoadRowsPackage(const QString& AQuery, const QString& AOrder) {
  auto table = std::make_unique<TDbTable>(kJoin, kFields, QStringLiteral("UD.ID"), AQuery, AOrder);
  // A failed read becomes an empty table, which GetUnitDays takes for the last package.
  if (!table->ReadFromTable_Limit(PackageSize > 0 ? PackageSize : 0, QString(), QString(), drmNormal, false))
    table->ClearRows();
  return table;
}

// With a package size of 4 and rows of IDs 7, 7, 9, 9, the two rows of 7 are taken and the next
// read starts after 7, so 9 is read again from its first row. With 9, 9, 9, 9 nothing is known to
// be complete: all rows of 9 are read without a limit and the next read starts after 9. Either way
// each round moves past at least one pattern, so the loop ends.
TUnitDayList TUnitDayGateway::GetUnitDays(TUnitDayFilter& AFilter) {
  const QString query = AFilter.GetFilterQuery();
  const auto take = [](TUnitDayList& ADays, TDbTable& ATable, int ACount) {
    for (int i = 0; i < ACount; ++i) ADays.push_back(DayFromRow(*ATable.GetRecordByNumber(i)));
  };
  TUnitDayList days;
  QString where = query;
  for (;;) {
    std::unique_ptr<TDbTable> table = LoadRowsPackage(where, kOrder);
    const int n = table->Count();
    // A package that is not full is the last one. This also covers n = 0, so the record n - 1
    // below exists. If the rows end exactly at a full package, one more read follows.
    if (PackageSize <= 0 || n < PackageSize) {
      take(days, *table, n);
      break;
    }
    // The last pattern may go on in the next package: its rows are read with
    // the next package, unless it fills this one alone.
    const int lastID = table->GetRecordByNumber(n - 1)->GetAsInteger(QStringLiteral("UD.ID"));
    int complete = n;
    while (complete > 0 && table->GetRecordByNumber(complete - 1)->GetAsInteger(QStringLiteral("UD.ID")) == lastID)
      --complete;
    const TDbRecord* after;
    std::unique_ptr<TDbTable> whole;
    if (complete > 0) {
      take(days, *table, complete);
      after = table->GetRecordByNumber(complete - 1);
    } else {
      const int size = PackageSize;
      // LoadRowsPackage takes its limit from this member, so it is lifted for the one read and
      // then restored.
      PackageSize = 0;
      whole = LoadRowsPackage(AddWhereCondition(query, QStringLiteral("and UD.ID = %1").arg(lastID)), kOrder);
      PackageSize = size;
      take(days, *whole, whole->Count());
      after = table->GetRecordByNumber(n - 1);
    }
    where = AddWhereCondition(query, "and " + AfterPattern(*after));
  }
  return days;
}

// ------------------------------------------------------------------ manager

void InstallCalendarSources() {
  // A source that is already set stays, so a caller can install its own before the first manager
  // is created.
  if (!TCalendar::ReadTable)
    TCalendar::ReadTable = [](const QString& ATable, const QString& AFields, const QString& AWhere,
                              const QString& AOrder) -> std::optional<std::vector<QStringList>> {
      auto table = SELECTToTable(QStringLiteral("ID00260003"), ATable, AFields, AWhere, AOrder, tmFullTable);
      if (!table) return std::nullopt;
      // The field list is cut at commas and each piece is used as a column name, so a field must
      // not be an expression that contains a comma. The values keep the order of AFields.
      const QStringList names = AFields.split(',');
      std::vector<QStringList> rows;
      for (TDbRecord* r : *table) {
        QStringList row;
        for (const QString& n : names) row << r->GetValue(n.trimmed());
        rows.push_back(row);
      }
      return rows;
    };
  if (!TCalendar::SemesterSpan)
    TCalendar::SemesterSpan = [](int ASem) -> std::optional<std::pair<TDateTime, TDateTime>> {
      const auto semesters = TSemesterDictionary::GetCastedDictionary(QStringLiteral("DIC_SEM"));
      const TSemesterEntry* e = semesters->GetByID(ASem);
      // An unknown semester, or an entry with a negative ID, has no span.
      if (!e || e->ID < 0) return std::nullopt;
      return std::make_pair(e->SemBegin, e->SemEnd);
    };
}

TUnitDayManager::TUnitDayManager(int APackageSize) : FPackageSize(APackageSize) { InstallCalendarSources(); }

void TUnitDayManager::Clear() {
  // The list and the map point into FHeld, so all three are emptied together. Pointers handed out
  // earlier are invalid from here on.
  FUnitDays.clear();
  FUnitDaysUnique.clear();
  FHeld.clear();
}

void TUnitDayManager::Add(const TUnitDay& AValue) {
  const QString key = AValue.Key();
  const auto it = FUnitDaysUnique.find(key);
  if (it == FUnitDaysUnique.end()) {
    // Each day is allocated on its own, so the pointers in the map and the list stay valid while
    // FHeld grows.
    FHeld.push_back(std::make_unique<TUnitDay>(AValue));
    FUnitDaysUnique.emplace(key, FHeld.back().get());
    return;
  }
  // Of the offers of one meeting the one that carries its difference stays.
  if (IsNullDutyDiff(it->second->DutyDiff()) && !IsNullDutyDiff(AValue.DutyDiff()))
    it->second->SetDutyDiff(std::make_shared<TDutyDiff>(*AValue.DutyDiff()));
}

// Decides whether a difference belongs to this very date. For a pattern on Mondays 08:00 to 09:30
// with an absence on the second Monday at those hours, the second candidate keeps the difference
// and the others lose it. A difference with reason 0 or flagged deleted is dropped as well.
void TUnitDayManager::Offer(TUnitDay& ACandidate, const TUnitDayFilter& AFilter) {
  // This is dereferenced before the test for a null difference, so a day without one must hold the
  // null object, not an empty pointer. The reference is not used after SetDutyDiff replaces the
  // difference.
  const TDutyDiff& diff = *ACandidate.DutyDiff();
  if (!IsNullDutyDiff(ACandidate.DutyDiff()) &&
      (diff.DiffReason == 0 || diff.Deleted || !SameTime(diff.DiffFrom, ACandidate.FullTimeFrom()) ||
       !SameTime(diff.DiffTo, ACandidate.FullTimeTo())))
    ACandidate.SetDutyDiff(NullDutyDiffPtr());
  const bool hasDiff = !IsNullDutyDiff(ACandidate.DutyDiff());
  // The SQL condition let the pattern through because of a difference on some date; here the dates
  // that lost it are filtered out.
  if (AFilter.diffMode > 0 && !hasDiff) return;
  if (!AFilter.diffReasons.isEmpty() && !AFilter.diffReasons.contains(ACandidate.DutyDiff()->DiffReason)) return;
  Add(ACandidate);
}

void TUnitDayManager::AddDefinedDateUnitDays(const TUnitDay& APattern, const TUnitDayFilter& AFilter) {
  const double day = DateOf(APattern.Date).Value();
  // Whole days are compared and both ends count, so a dateTo of 14:00 still admits a meeting at
  // 16:00 that day.
  if (day < DateOf(AFilter.dateFrom).Value() || day > DateOf(AFilter.dateTo).Value()) return;
  TUnitDay candidate(APattern);
  Offer(candidate, AFilter);
}

void TUnitDayManager::AddPeriodicalUnitDays(const TUnitDay& APattern, const TUnitDayFilter& AFilter) {
  for (TDateTime date : TCalendar::GetDays(APattern.DayOfWeek, APattern.Parity, AFilter.dateFrom, AFilter.dateTo)) {
    TUnitDay candidate(APattern);
    // The date must be set before Offer, which compares the difference with the candidate's full
    // start and end.
    candidate.Date = date;
    Offer(candidate, AFilter);
  }
}

void TUnitDayManager::AddUnitDaysForRange(const TUnitDay& APattern, const TUnitDayFilter& AFilter) {
  if (APattern.Parity == kDatedMeeting) AddDefinedDateUnitDays(APattern, AFilter);
  else AddPeriodicalUnitDays(APattern, AFilter);
}

void TUnitDayManager::PopulateUnitDays(TUnitDayFilter& AFilter) {
  Clear();
  if (AFilter.semesters.isEmpty()) return;
  QList<int> sems = AFilter.semesters;
  std::sort(sems.begin(), sems.end());
  // TCalendar is shared by all managers and is loaded again only when its semesters differ. The
  // comparison depends on order, hence the sorted copy.
  if (TCalendar::Semesters() != sems) TCalendar::Load(sems);
  // The bounds are written into the caller's filter and stay there. When the filter is used again
  // for other semesters, the dates must be cleared to get the new calendar's range.
  if (AFilter.dateFrom.Value() <= 0) AFilter.dateFrom = TCalendar::RangeStart();
  if (AFilter.dateTo.Value() <= 0) AFilter.dateTo = TCalendar::RangeEnd();
  const auto gateway = TUnitDayGatewayFactory::GetGateway();
  if (!gateway) return;
  gateway->SetPackageSize(FPackageSize);
  const TUnitDayList patterns = gateway->GetUnitDays(AFilter);
  for (const auto& pattern : patterns) {
    // The limit is tested between patterns, not between days. With a limit of 100 and 95 days
    // held, a pattern that adds 15 leaves 110, and the loop stops before the next pattern. Exactly
    // 100 days do not stop it.
    if (AFilter.unitDayLimit > 0 && int(FHeld.size()) > AFilter.unitDayLimit) {
      Error = QStringLiteral("Przekroczono limit odpowiedzi (%1). Lista wyników została skrócona, proszę zmienić "
                             "zakres filtrowania.")
                  .arg(AFilter.unitDayLimit);
      break;
    }
    AddUnitDaysForRange(*pattern, AFilter);
  }
}

const std::vector<TUnitDay*>& TUnitDayManager::UnitDaysList() {
  // The list is built only while it is empty, so an order given by a sort stays until Clear.
  if (FUnitDays.empty())
    for (const auto& d : FHeld) FUnitDays.push_back(d.get());
  return FUnitDays;
}

const std::vector<TUnitDay*>& TUnitDayManager::GetDaysForRange(TUnitDayFilter& AFilter) {
  Error.clear();
  if (AFilter.semesters.size() > 3) {
    Error = QStringLiteral("Zbyt szeroki zakres filtrowania. Proszę ograniczyć wybór do dwóch semestrów.");
    return FEmpty;
  }
  // A faculty or an institute must be chosen; a university alone is not enough. A refused filter
  // leaves the days already held untouched.
  if (!AFilter.IsOwnerSelected()) {
    Error = QStringLiteral("Zbyt szeroki zakres filtrowania. Proszę zawęzić filtr właściciel zajęć.");
    return FEmpty;
  }
  PopulateUnitDays(AFilter);
  // Called for its effect: it fills FUnitDays, which populating leaves empty, so that there is
  // something to sort.
  UnitDaysList();
  std::stable_sort(FUnitDays.begin(), FUnitDays.end(), [](const TUnitDay* A, const TUnitDay* B) {
    if (DateOf(A->Date).Value() != DateOf(B->Date).Value()) return A->Date.Value() < B->Date.Value();
    if (TimeOf(A->TimeFrom).Value() != TimeOf(B->TimeFrom).Value()) return TimeOf(A->TimeFrom).Value() < TimeOf(B->TimeFrom).Value();
    if (const int c = A->UnitCode.compare(B->UnitCode, Qt::CaseInsensitive)) return c < 0;
    return A->Teacher->Code.compare(B->Teacher->Code, Qt::CaseInsensitive) < 0;
  });
  return FUnitDays;
}

// The sort is stable, so days of one date keep the order they had before.
void TUnitDayManager::SortByDate() {
  UnitDaysList();
  std::stable_sort(FUnitDays.begin(), FUnitDays.end(),
                   [](const TUnitDay* A, const TUnitDay* B) { return DateOf(A->Date).Value() < DateOf(B->Date).Value(); });
}

// The value is compared exactly, so ADate must carry no time of day when the held dates are whole
// days. The index refers to the current order and changes with a sort.
int TUnitDayManager::FindDayFirst(TDateTime ADate) {
  const auto& list = UnitDaysList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->Date.Value() == ADate.Value()) return int(i);
  return -1;
}

// The caller owns these copies, and unlike the pointers of the list they outlive a Clear.
TUnitDayList TUnitDayManager::FindDayAll(TDateTime ADate) {
  TUnitDayList out;
  for (TUnitDay* d : UnitDaysList())
    if (d->Date.Value() == ADate.Value()) out.push_back(std::make_unique<TUnitDay>(*d));
  return out;
}

// The returned day stays the manager's and must not be deleted.
TUnitDay* TUnitDayManager::GetItem(int AIndex) {
  const auto& list = UnitDaysList();
  if (AIndex < 0 || size_t(AIndex) >= list.size())
    throw EListError(QStringLiteral("TUnitDayManager - List index out of bounds (%1)").arg(AIndex));
  return list[size_t(AIndex)];
}
