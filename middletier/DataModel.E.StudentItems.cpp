/*
 * Turns the recorded items of a student's diploma supplement into printable text. A formatter
 * first looks at the text that tells whether anything was recorded and leaves early for a null
 * item; otherwise it pairs placeholder names with values and hands them, with a format text from
 * the parameters, to one shared replacing routine. The null items' constructors and the formatters
 * are tied together by one marker text, so both sides must keep using it. Formatting only reads
 * the item, though an event also looks up a dictionary.
 */
#include "middletier/DataModel.E.StudentItems.h"

#include "dictionaries/DataModel.DicManager.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cmath>

// Formatters recognise null items mostly by comparing with this value, so a recorded name or
// description that reads exactly "- - -" is also treated as nothing recorded.
const QString kNullItemText = QStringLiteral("- - -");

namespace {

constexpr TLanguage kStored[] = {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French};

TLanguageMap NullLanguageMap() {
  TLanguageMap m;
  for (TLanguage l : kStored) m[l] = kNullItemText;
  return m;
}

QString Number(int AValue) { return QString::number(AValue); }

}  // namespace

// The result refers to the text inside AMap and is valid only while that entry lives.
const QString& LangText(const TLanguageMap& AMap, TLanguage ALanguage) {
  const auto it = AMap.find(ALanguage);
  if (it == AMap.end()) throw Exception(QStringLiteral("Item not found"));
  return it->second;
}

// AValues is taken by value because it is sorted here. With KIND = "A" and KIND_ENG = "B", the
// format "KIND_ENG/KIND" gives "B/A"; trying KIND first would give "A_ENG/A". The stable sort lets
// the earlier pair win when a name is given twice.
QString FillPlaceholders(const QString& AFormat, std::vector<std::pair<QString, QString>> AValues) {
  std::stable_sort(AValues.begin(), AValues.end(),
                   [](const auto& A, const auto& B) { return A.first.size() > B.first.size(); });
  QString result;
  result.reserve(AFormat.size());
  for (qsizetype i = 0; i < AFormat.size();) {
    bool replaced = false;
    for (const auto& [name, value] : AValues) {
      // An empty name would match everywhere without advancing i, and the loop would not end. The
      // match is case-sensitive and knows no word ends: NAME is also replaced inside NAMES.
      if (name.isEmpty() || !QStringView(AFormat).mid(i).startsWith(name)) continue;
      result += value;
      i += name.size();
      replaced = true;
      break;
    }
    if (!replaced) result += AFormat[i++];
  }
  return result;
}

// Only exactly 0 counts as no date; a -1 would be formatted like a real one.
QString SuplementDate(TDateTime ADate) {
  if (ADate.Value() == 0) return QString();
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate);
}

// The "---" for a dictionary that is not found differs from kNullItemText: it is printed as a
// value inside the event's text and does not turn the event into a null one.
QString ConfigurableDicName(const QString& ADicName, int ACode) {
  const TGenericDicPtr dic = TDicManager::GetInstance().GetByName(ADicName);
  if (!dic) return QStringLiteral("---");
  return dic->GetByCD(ACode)->Name();
}

// ------------------------------------------------------------ other school

TOtherSchool::TOtherSchool() {
  // With an entry for each stored language, a school whose data was not filled in formats with
  // empty texts instead of raising "Item not found".
  for (TLanguage l : kStored) SchoolDataInLangs[l] = TSchoolData();
}

// Sets both signs of a null school, the flag and the marker texts, because one formatter tests the
// name and the other the flag. The semesters of -1 are not printed, as both formatters return
// before using them.
TNullOtherSchool::TNullOtherSchool(bool APrevSchool) {
  FNull = true;
  for (TLanguage l : kStored) SchoolDataInLangs[l] = {kNullItemText, kNullItemText, kNullItemText};
  SemFrom = -1;
  SemTo = -1;
  Previous = APrevSchool;
}

namespace {
const TSchoolData& SchoolData(const std::map<TLanguage, TSchoolData>& AMap, TLanguage ALanguage) {
  const auto it = AMap.find(ALanguage);
  if (it == AMap.end()) throw Exception(QStringLiteral("Item not found"));
  return it->second;
}
}  // namespace

QString TOtherSchool::GetFormattedOtherSchool(TLanguage ALanguage, const TSuplementFormats& AParams) const {
  const TSchoolData& d = SchoolData(SchoolDataInLangs, ALanguage);
  // Only the name decides. For a real school, the format "UNV_NAME (SEM_FROM-SEM_TO)" with the
  // name "X" and semesters 1 and 4 gives "X (1-4)".
  if (d.Name == kNullItemText) return kNullItemText;
  return FillPlaceholders(AParams.PrevUnvFormat, {{QStringLiteral("UNV_NAME"), d.Name},
                                                  {QStringLiteral("LANG"), d.Lang},
                                                  {QStringLiteral("STATUS"), d.Status},
                                                  {QStringLiteral("SEM_FROM"), Number(SemFrom)},
                                                  {QStringLiteral("SEM_TO"), Number(SemTo)}});
}

QString TOtherSchool::GetFormattedOtherSchoolLang(TLanguage ALanguage, const TSuplementFormats& AParams) const {
  // The flag is tested before the language lookup, so a null school gives the marker even for a
  // language that is not stored, where GetFormattedOtherSchool would raise.
  if (FNull) return kNullItemText;
  const TSchoolData& d = SchoolData(SchoolDataInLangs, ALanguage);
  return FillPlaceholders(AParams.PrevUnvLangFormat,
                          {{QStringLiteral("UNV_NAME"), d.Name}, {QStringLiteral("LANG"), d.Lang}});
}

// ------------------------------------------------- prize, circle, event

TNullPrize::TNullPrize() {
  PrizeInLangs = NullLanguageMap();
  Date = TDateTime(0);
}

QString TPrize::GetFormattedPrize(TLanguage ALanguage, const TSuplementFormats& AParams) const {
  const QString& text = LangText(PrizeInLangs, ALanguage);
  if (text == kNullItemText) return kNullItemText;
  return FillPlaceholders(AParams.PrizeFormat,
                          {{QStringLiteral("DATE"), SuplementDate(Date)}, {QStringLiteral("DESCRIPTION"), text}});
}

TNullAcademicCircle::TNullAcademicCircle() { AcademicCircleInLangs = NullLanguageMap(); }

QString TAcademicCircle::GetFormattedAcademicCircle(TLanguage ALanguage, const TSuplementFormats& AParams) const {
  const QString& text = LangText(AcademicCircleInLangs, ALanguage);
  if (text == kNullItemText) return kNullItemText;
  return FillPlaceholders(AParams.AcademicCircleFormat, {{QStringLiteral("NAME"), text}});
}

// EventDate is -1, which SuplementDate would not blank out; the test of BasicDescription in the
// formatter keeps it and Kind from being printed.
TNullStudentEvent::TNullStudentEvent() {
  BasicDescription = kNullItemText;
  ExtendedDescription = kNullItemText;
  Kind = -1;
  EventDate = TDateTime(-1.0);
}

QString TStudentEvent::GetFormattedStdentEvent(const TSuplementFormats& AParams) const {
  if (BasicDescription == kNullItemText) return kNullItemText;
  // The values are built before the format is scanned, so the dictionary is asked for the kind
  // even when the format has no KIND.
  return FillPlaceholders(AParams.StudentEventFormat,
                          {{QStringLiteral("DATE"), SuplementDate(EventDate)},
                           {QStringLiteral("EXT_DESCRIPTION"), ExtendedDescription},
                           {QStringLiteral("DESCRIPTION"), BasicDescription},
                           {QStringLiteral("KIND"), ConfigurableDicName(QStringLiteral("DIC_EWDEVENT"), Kind)}});
}

// ----------------------------------------------------------------- practice

TPractice::TPractice()
    : KindInLangs(NewLanguageMap()),
      MarkDescriptionInLangs(NewLanguageMap()),
      CommentsInLangs{{TLanguage::Polish, QString()}, {TLanguage::English, QString()}} {}

// The marker in the Polish kind is what makes GetFormattedPractice return an empty text. Unlike an
// ordinary practice, the comments here get all four languages.
TNullPractice::TNullPractice() {
  DateFrom = TDateTime(0);
  DateTo = TDateTime(0);
  Semno = HoursRated = HoursRealized = -1;
  Mark = Target = kNullItemText;
  Company = {kNullItemText, kNullItemText};
  KindInLangs = MarkDescriptionInLangs = CommentsInLangs = NullLanguageMap();
}

// The difference of the dates, so the last day is not counted: from the 1st to the 14th is 13
// days. The absolute value gives the same length when the dates are swapped.
int TPractice::LengthInDays() const { return int(Trunc(std::fabs(DateTo.Value() - DateFrom.Value()))); }

// 10 days are 1.43 weeks and give 1, 11 days are 1.57 and give 2, and 3 days or fewer give 0.
int TPractice::LengthInWeeks() const { return int(Round(LengthInDays() / 7.0)); }

QString TPractice::GetFormattedMark(TLanguage ALanguage, const TSuplementFormats& AParams) const {
  if (Mark.isEmpty() || Mark == QLatin1String("0")) return QString();
  // The passed text is the same for each language. With an empty PassedFormat, "ZAL" falls through
  // to the general form, where a mark "4.5" described as "good" gives "(good: 4.5)".
  if (!AParams.PassedFormat.isEmpty() && Mark.compare(QLatin1String("ZAL"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("(") + AParams.PassedFormat + QStringLiteral(")");
  return QStringLiteral("(") + LangText(MarkDescriptionInLangs, ALanguage) + QStringLiteral(": ") + Mark +
         QStringLiteral(")");
}

QString TPractice::GetFormattedPractice(const TSuplementFormats& AParams) const {
  if (LangText(KindInLangs, TLanguage::Polish) == kNullItemText) return QString();
  // All values are built first, so the kind must be stored in four languages and the comments in
  // two, or LangText raises even if the format does not use them. The order of the pairs is free,
  // since FillPlaceholders sorts them; a COMMENTS_GER in a format would come out as the Polish
  // comments followed by "_GER".
  return FillPlaceholders(
      AParams.PracticeFormat,
      {{QStringLiteral("KIND_ENG"), LangText(KindInLangs, TLanguage::English)},
       {QStringLiteral("KIND_GER"), LangText(KindInLangs, TLanguage::German)},
       {QStringLiteral("KIND_FRA"), LangText(KindInLangs, TLanguage::French)},
       {QStringLiteral("KIND"), LangText(KindInLangs, TLanguage::Polish)},
       {QStringLiteral("DATE_FROM"), SuplementDate(DateFrom)},
       {QStringLiteral("DATE_TO"), SuplementDate(DateTo)},
       {QStringLiteral("LENGTH_DAYS"), Number(LengthInDays())},
       {QStringLiteral("LENGTH_WEEKS"), Number(LengthInWeeks())},
       {QStringLiteral("COMPANY"), Company.Name},
       {QStringLiteral("ADDRESS"), Company.Address},
       {QStringLiteral("COMMENTS_ENG"), LangText(CommentsInLangs, TLanguage::English)},
       {QStringLiteral("COMMENTS"), LangText(CommentsInLangs, TLanguage::Polish)},
       {QStringLiteral("SEMNO"), Number(Semno)},
       {QStringLiteral("ZALICZONO"), Number(HoursRated)},
       {QStringLiteral("ZREALIZOWANO"), Number(HoursRealized)},
       {QStringLiteral("MARK_ENG"), GetFormattedMark(TLanguage::English, AParams)},
       {QStringLiteral("MARK_GER"), GetFormattedMark(TLanguage::German, AParams)},
       {QStringLiteral("MARK_FRA"), GetFormattedMark(TLanguage::French, AParams)},
       {QStringLiteral("MARK"), GetFormattedMark(TLanguage::Polish, AParams)},
       {QStringLiteral("TARGET"), Target}});
}
