/*
 * Turns the students held in FStudents into named lists of text for printing. BuildVariableCube
 * writes one row per undeleted course, student after student, and TRows keeps the lists parallel
 * by adding the same number of rows to each. BuildVariableCubeDictionaries instead makes separate
 * lists for each student, by semester, with the student's key in their names.
 * NormalizeStudentsFacultyCourses changes course titles in the students themselves, so it has to
 * run before the cube is built for the new titles to appear.
 */
#include "printouts/windows/Printouts.Suplement.h"

#include <QHash>
#include <functional>
#include <set>

#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"
#include "printouts/windows/Printouts.Params.h"

namespace {

// kLangs and kLangSuffix are read with one index from 0 to 3, so their order and length must
// agree: index 2 is German and "_GER". Polish has an empty suffix, which makes plain "TITLE" the
// Polish list.
const TLanguage kLangs[] = {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French};
const char* const kLangSuffix[] = {"", "_ENG", "_GER", "_FRA"};

bool Blank(const QString& AText) { return AText.trimmed().isEmpty(); }

QString Date(TDateTime ADate) {
  // Zero and negative dates count as unset and print as empty.
  return ADate.Value() > 0 ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate) : QString();
}

QString Float(double AValue) { return FloatToStr(AValue); }

// The lines of a course-set text: one per undeleted course.
QStringList CourseLines(const QString& AText, int ACount) {
  // A closing line break yields one extra empty piece, and just that one is removed: "a\r\nb\r\n"
  // gives "a" and "b". With ACount 3 an empty line is then added, with ACount 1 "b" is cut. Empty
  // text becomes ACount empty lines, so a short or long text cannot shift the rows of the next
  // student.
  QStringList lines = AText.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  while (lines.size() < ACount) lines << QString();
  while (lines.size() > ACount) lines.removeLast();
  return lines;
}

// One student's rows of every list.
class TRows {
public:
  // Holds a reference to the lists, so it must not outlive them. ACount has to be at least 1:
  // Legend writes its first row regardless, while Repeat would write none and the lists would
  // drift apart.
  TRows(TVariableLists& ALists, int ACount) : FLists(ALists), FCount(ACount) {}
  void Repeat(const QString& AName, const QString& AValue) {
    // Text of nothing but spaces is stored as empty, so a template can test for emptiness alone.
    const QString v = Blank(AValue) ? QString() : AValue;
    QStringList& l = FLists[AName];
    for (int i = 0; i < FCount; ++i) l << v;
  }
  // The value goes in the student's first row and the rest stay empty, which suits long texts that
  // should print once. ABlank replaces a blank value in that first row only.
  void First(const QString& AName, const QString& AValue, const QString& ABlank = QString()) {
    Legend(AName, Blank(AValue) ? ABlank : AValue);
  }
  // Unlike First, this stores AValue as it is, blank or not. The loop starts at 1 because the
  // first row is already written.
  void Legend(const QString& AName, const QString& AValue) {
    QStringList& l = FLists[AName];
    l << AValue;
    for (int i = 1; i < FCount; ++i) l << QString();
  }
  void Course(const QString& AName, const QString& AText) { FLists[AName] << CourseLines(AText, FCount); }

private:
  TVariableLists& FLists;
  int FCount;
};

QString SexText(DbConvert::TSex ASex) {
  switch (ASex) {
    case DbConvert::TSex::Male: return QStringLiteral("M");
    case DbConvert::TSex::Female: return QStringLiteral("K");
    default: return QStringLiteral("?");
  }
}

// QString::number writes a point whatever the locale, so 7.5 gives "7.50"; Float leaves the number
// of digits to FloatToStr.
QString TwoDecimals(double AValue) { return QString::number(AValue, 'f', 2); }

// The legend is fetched on the first call and shared by later ones. The flag is set even when
// there is no gateway or the legend is empty, so an empty result is not asked for again. Callers
// get a reference to the shared list and should not change it.
QStringList& CourseFormsLegend() {
  static QStringList legend;
  static bool read = false;
  if (!read) {
    if (auto g = TStudentGatewayFactory::GetGateway()) legend = g->GetCourseFormsLegend();
    read = true;
  }
  return legend;
}

// The condition text doubles as the cache key, so students of one programme, equal in all eight
// codes, share a single select.
QString ReadStudyDuration(const TStudent& AStudent) {
  static QHash<QString, QString> cache;
  const TStudyVector& v = AStudent.BasicData.StudentVector;
  const QString where = QStringLiteral("UNV=%1 AND FAC=%2 AND MJR=%3 AND SPC=%4 AND SPZ=%5 AND BRANCH=%6 AND "
                                       "STYP=%7 AND SSYS=%8")
                            .arg(v.FUniversity).arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality)
                            .arg(v.FSpecialization).arg(v.FBranch).arg(v.FStudyType).arg(v.FStudySystem);
  const auto it = cache.constFind(where);
  if (it != cache.constEnd()) return *it;
  // -1 marks a bound that was not read. With semesters 1 to 7 the length is (7 - 1 + 1) / 2 = 3.5
  // years; with 1 to 6 it is 3.0. Both ends count, hence the added 1.
  int lo = -1, hi = -1;
  if (QUICK_Select(QStringLiteral("SEMNO_LO,SEMNO_HI"), QStringLiteral("D_MJRDEF"), where) && QUICK_RowCount > 0) {
    lo = QUICK_AsInteger(1, -1);
    hi = QUICK_AsInteger(2, -1);
  }
  // Without a programme the duration is unknown: empty.
  const QString text = lo < 0 || hi < 0 ? QString() : FloatToStrF(double(hi - lo + 1) / 2.0, TFloatFormat::ffFixed, 15, 1);
  // An unknown duration is cached too, so a programme without a row costs one select and not one
  // per student.
  cache.insert(where, text);
  return text;
}

}  // namespace

// The duration comes through a replaceable function, so a caller can supply another source than
// the database. BuildVariableCube accepts an empty function and prints no duration then.
std::function<QString(const TStudent& AStudent)> TSuplement::StudyDurationYears = ReadStudyDuration;

// Joins first and then strips one separator from each end, which covers an empty side without a
// separate case. With "{@}", "" and "A" give "A", "A" and "" give "A", and two empty texts give
// "". A separator that an item itself carries at an outer end can be stripped as well.
QString JoinPrintItem(const QString& AText, const QString& AItem, const QString& ASeparator) {
  QString r = AText + ASeparator + AItem;
  if (r.startsWith(ASeparator)) r.remove(0, ASeparator.size());
  if (r.endsWith(ASeparator) && !ASeparator.isEmpty()) r.chop(ASeparator.size());
  return r;
}

TSuplement::TSuplement(const TSuplementParams& AParams) : FSuplementParams(AParams) {}
TSuplement::~TSuplement() = default;

const QStringList& TSuplement::FacultyTokens() {
  // The forms with brackets or hyphens stand before the plain word they contain. A search in list
  // order would otherwise match the plain word first and leave the bracket or hyphen in the title.
  static const QStringList tokens{QStringLiteral("(fakultet)"), QStringLiteral("fakultet-"),
                                  QStringLiteral("fakultet -"), QStringLiteral("-fakultet"),
                                  QStringLiteral("fakultet"),   QStringLiteral("fakult."),
                                  QStringLiteral("fak.-"),      QStringLiteral("-fak.")};
  return tokens;
}

// The three numbers are joined without a separator, so different students can share a key: 1, 234,
// 5 and 12, 34, 5 both give "12345". BuildVariableCubeDictionaries checks for this before it uses
// keys as list names. A change of format also changes those names.
QString TSuplement::StudentKey(const TStudent& AStudent) {
  return QStringLiteral("%1%2%3")
      .arg(AStudent.BasicData.StudentVector.FUniversity)
      .arg(AStudent.BasicData.Album)
      .arg(AStudent.BasicData.Degno);
}

void TSuplement::NormalizeStudentsFacultyCourses() {
  // With no optional blocks configured there is nothing to match, so titles stay as they are and
  // the blocks are not loaded.
  if (FSuplementParams.OptionalBlocks.isEmpty()) return;
  // The blocks must be loaded before the loop, because IsInCoursesBlock is asked for each course.
  // Matching courses are changed in place, and just for the Polish title.
  FCoursesBlocks.GetCoursesBlocks(QString(), FSuplementParams.OptionalBlocks, QString(), QString());
  for (const auto& s : FStudents) {
    if (!s->Courses()) continue;
    for (TBaseStudentCourse* c : s->Courses()->Courses())
      if (FCoursesBlocks.IsInCoursesBlock(c->OfferCode))
        c->NormalizeCourseTitle(FacultyTokens(), FSuplementParams.FacultyPrefix, FSuplementParams.FacultySuffix,
                                TLanguage::Polish);
  }
}

// ASuplement chooses between the diploma, school, prize and practice lists and the single
// SEM_SEMNO list; the common lists follow in both cases. The flag holds for the whole call, so
// each student adds to the same set of names and row k belongs to one course throughout. A new
// list must likewise be filled for each student that passes the course check, with an empty value
// if need be.
std::unique_ptr<TVariableLists> TSuplement::BuildVariableCube(bool ASuplement) {
  auto lists = std::make_unique<TVariableLists>();
  const TSuplementFormats formats = FSuplementParams.Formats();
  for (const auto& sp : FStudents) {
    TStudent& s = *sp;
    TStudentCourses* courses = s.Courses();
    const int n = courses ? courses->UndeletedCount() : 0;
    // A student without undeleted courses gets no rows at all, which also satisfies the minimum
    // count TRows needs.
    if (n <= 0) continue;
    TRows rows(*lists, n);
    const TStudentBasicData& b = s.BasicData;
    if (ASuplement) {
      const TDissertation* d = s.Dissertation();
      // Guards against a procedure that lacks a given mark. The separate test of d at each use is
      // still needed, since d->ThesisMark() is evaluated before the lambda is entered.
      const auto mark = [&](const TDissertationMark* AMark) { return AMark ? AMark->ValueForPrint() : QString(); };
      TTeacherPtr promoter = d ? d->Promoter() : nullptr;
      rows.Repeat(QStringLiteral("DEGREE_NUMBER"), d ? d->DiplomaNumber : QString());
      rows.Repeat(QStringLiteral("PROMOTER"), promoter ? promoter->GetTeacherFormatted(QString(), nullptr, false) : QString());
      rows.Repeat(QStringLiteral("DEFENCE_DATE"), d ? Date(d->ExamDate()) : QString());
      rows.Repeat(QStringLiteral("END_DATE"), d ? Date(d->ThesisDeliveryDate()) : QString());
      // The degree is printed as its code. Without a dissertation the field is empty and not "0",
      // which would read as a code.
      rows.Repeat(QStringLiteral("DEGREE_TITLE"), d ? QString::number(d->Degree) : QString());
      rows.Repeat(QStringLiteral("DEGREE_MARK"), d ? mark(d->ThesisMark()) : QString());
      rows.Repeat(QStringLiteral("END_STUDY_MARK"), d ? mark(d->EndMark()) : QString());
      rows.Repeat(QStringLiteral("DIPLOMA_MARK"), d ? mark(d->DiplomaMark()) : QString());
      rows.Repeat(QStringLiteral("THESIS_EXAM_MARK"), d ? mark(d->ExamMark()) : QString());
      rows.Repeat(QStringLiteral("EXAM_PRACT_MARK"), d ? mark(d->ExamPractMark()) : QString());
      rows.Repeat(QStringLiteral("EXAM_THEO_MARK"), d ? mark(d->ExamTheoMark()) : QString());
      rows.First(QStringLiteral("THESIS_SUBJECT"), d && d->Thesis ? d->Thesis->Title : QString());
      rows.First(QStringLiteral("THESIS_SUBJECT_ENG"), d && d->Thesis ? d->Thesis->ForeignTitle : QString());
      for (int l = 0; l < 4; ++l) {
        const TLanguage lang = kLangs[l];
        const QString sfx = QString::fromLatin1(kLangSuffix[l]);
        // These start empty for each language. The conditional expressions below yield the
        // variable itself, so one assignment appends to the previous or the next schools according
        // to o->Previous.
        QString prev, next, prevLang, nextLang, prizes, circles;
        if (s.OtherSchools())
          for (const auto& o : *s.OtherSchools()) {
            (o->Previous ? prev : next) = JoinPrintItem(o->Previous ? prev : next,
                                                        o->GetFormattedOtherSchool(lang, formats), QStringLiteral("{@}"));
            (o->Previous ? prevLang : nextLang) =
                JoinPrintItem(o->Previous ? prevLang : nextLang, o->GetFormattedOtherSchoolLang(lang, formats),
                              QStringLiteral("{@}"));
          }
        if (s.Prizes())
          for (const auto& p : *s.Prizes())
            prizes = JoinPrintItem(prizes, p->GetFormattedPrize(lang, formats), QStringLiteral("{@}"));
        if (s.AcademicCircles())
          for (const auto& c : *s.AcademicCircles())
            circles = JoinPrintItem(circles, c->GetFormattedAcademicCircle(lang, formats), QStringLiteral("{@}"));
        // Only the school lists show this mark when there is nothing to print; prizes and circles
        // stay empty.
        const QString none = QStringLiteral("- - -");
        rows.First(QStringLiteral("PREV_SCHOOL") + sfx, prev, none);
        rows.First(QStringLiteral("NEXT_SCHOOL") + sfx, next, none);
        rows.First(QStringLiteral("PREV_SCHOOL_LANG") + sfx, prevLang, none);
        rows.First(QStringLiteral("NEXT_SCHOOL_LANG") + sfx, nextLang, none);
        rows.First(QStringLiteral("PRIZE") + sfx, prizes);
        rows.First(QStringLiteral("SCI_CIRCLE") + sfx, circles);
      }
      QString practices, events;
      if (s.Practices())
        for (const auto& p : *s.Practices())
          practices = JoinPrintItem(practices, p->GetFormattedPractice(formats), QStringLiteral("{@}"));
      // Courses that count as practices are added after the recorded practices, so the order in
      // PRACT_ALL_INFO is fixed. JoinPrintItem adds no stray separator when either part is empty.
      if (FSuplementParams.ExtendedPractice)
        practices = JoinPrintItem(practices, courses->PracticeCourses(), QStringLiteral("{@}"));
      if (s.StudentEvents())
        for (const auto& e : *s.StudentEvents())
          events = JoinPrintItem(events, e->GetFormattedStdentEvent(formats), QStringLiteral("{@}"));
      rows.Repeat(QStringLiteral("PRACT_ALL_INFO"), practices);
      rows.Repeat(QStringLiteral("STUDENT_EVENTS"), events);
      // The same legend is stored twice, once on a single line with commas and once with break
      // marks between the forms.
      rows.Legend(QStringLiteral("FORMY_KURSOW"), CourseFormsLegend().join(QStringLiteral(", ")));
      rows.Legend(QStringLiteral("FORMY_KURSOW_2"), CourseFormsLegend().join(QStringLiteral("{@}")));
      const TTeachingStandards* std = s.TeachingStandards();
      // A student without standards, or without a text in the given language, gets an empty
      // string. The lookup uses find because the map is reached through a pointer to const, where
      // operator[] is not available.
      const auto standard = [&](TLanguage ALang) {
        if (!std) return QString();
        const auto it = std->TeachingStandardsInLangs.find(ALang);
        return it == std->TeachingStandardsInLangs.end() ? QString() : it->second;
      };
      rows.First(QStringLiteral("TEACH_STD"), standard(TLanguage::Polish));
      rows.First(QStringLiteral("ENG_TEACH_STD"), standard(TLanguage::English));
      rows.First(QStringLiteral("GER_TEACH_STD"), standard(TLanguage::German));
      rows.First(QStringLiteral("FRA_TEACH_STD"), standard(TLanguage::French));
      rows.Repeat(QStringLiteral("LAST_SEM"), std ? QString::number(std->LastSem) : QString());
      // Without extended data the field is left empty, so that an unloaded number is not printed
      // as if it were real. QUALIFIC follows the same rule.
      rows.Repeat(QStringLiteral("ENR_ACCEPT_COND"),
                  FSuplementParams.UseExtendedData ? QString::number(s.AcceptConditions) : QString());
      rows.Repeat(QStringLiteral("QUALIFIC"), FSuplementParams.UseExtendedData ? QString::number(s.Qualific) : QString());
    } else {
      // "0" remains when the student has no data for the active semester, so the list never has an
      // empty row from this source.
      QString semno = QStringLiteral("0");
      if (s.ExtDidData()) {
        const auto it = s.ExtDidData()->find(s.ActiveSemester);
        if (it != s.ExtDidData()->end()) semno = QString::number(it->second.SemSemno);
      }
      rows.Repeat(QStringLiteral("SEM_SEMNO"), semno);
    }
    // Common to both.
    rows.Repeat(QStringLiteral("STUD_ID"), QString::number(b.ID));
    rows.Repeat(QStringLiteral("ALBUM"), QString::number(b.Album));
    rows.Repeat(QStringLiteral("DEGNO"), QString::number(b.Degno));
    rows.Repeat(QStringLiteral("YEARNO"), QString::number(b.Yearno));
    rows.Repeat(QStringLiteral("SEMNO"), QString::number(b.Semno));
    rows.Repeat(QStringLiteral("NAME"), b.Name);
    rows.Repeat(QStringLiteral("FORENAME"), b.Forename);
    rows.Repeat(QStringLiteral("FORENAME2"), b.Forename2);
    rows.Repeat(QStringLiteral("EMAIL"), b.Email);
    rows.Repeat(QStringLiteral("PESEL"), b.Pesel);
    rows.Repeat(QStringLiteral("FINISH_DATE"), Date(b.FinishDate));
    rows.Repeat(QStringLiteral("START_DATE"), Date(b.StudyStartDate));
    rows.Repeat(QStringLiteral("START_DATE_STUDY"), Date(b.RegistrationDate));
    rows.Repeat(QStringLiteral("BIRTH_DATE"), Date(b.BirthDate));
    rows.Repeat(QStringLiteral("SS_PLACE"), s.SecondarySchool.Place);
    rows.Repeat(QStringLiteral("SS_NAME"), s.SecondarySchool.Name);
    rows.Repeat(QStringLiteral("STD_REM"), s.Remarks);
    rows.Repeat(QStringLiteral("STD_SEMBEG_STATUS"), QString::number(s.Didacticdata.SembegStatus));
    rows.Repeat(QStringLiteral("STD_SEM_STATUS"), QString::number(s.Didacticdata.SemStatus));
    rows.Repeat(QStringLiteral("STD_SEMEND_STATUS"), QString::number(s.Didacticdata.SemendStatus));
    rows.Repeat(QStringLiteral("STATUS"), QString::number(s.Didacticdata.Status));
    // Calling an empty std::function throws, hence the test before the call.
    rows.Repeat(QStringLiteral("STUDY_DURATION_YEARS"), StudyDurationYears ? StudyDurationYears(s) : QString());
    const TStudyVector& v = b.StudentVector;
    rows.Repeat(QStringLiteral("STYP"), QString::number(v.FStudyType));
    rows.Repeat(QStringLiteral("SSYS"), QString::number(v.FStudySystem));
    rows.Repeat(QStringLiteral("PROFILE"), QString::number(v.FProfile));
    rows.Repeat(QStringLiteral("MJR"), QString::number(v.FMajor));
    rows.Repeat(QStringLiteral("UNV"), QString::number(v.FUniversity));
    rows.Repeat(QStringLiteral("FAC"), QString::number(v.FFaculty));
    rows.Repeat(QStringLiteral("SPC"), QString::number(v.FSpeciality));
    rows.Repeat(QStringLiteral("SPZ"), QString::number(v.FSpecialization));
    rows.Repeat(QStringLiteral("BRANCH"), QString::number(v.FBranch));
    rows.Repeat(QStringLiteral("SEX"), SexText(b.Sex));
    rows.Repeat(QStringLiteral("PA_ZIP"), s.PermanentData.PostalCode);
    rows.Repeat(QStringLiteral("PA_PLACE"), s.PermanentData.Place);
    rows.Repeat(QStringLiteral("PA_STREET"), s.PermanentData.Street);
    rows.Repeat(QStringLiteral("PA_COUNTRY"), s.PermanentData.Country);
    rows.Repeat(QStringLiteral("TA_COUNTRY"), s.TemporaryData.Country);
    rows.Repeat(QStringLiteral("BIRTH_PLACE"), s.BirthPlace);
    rows.Repeat(QStringLiteral("FATHER_FNAME"), s.FatherForeame);
    rows.Repeat(QStringLiteral("MOTHER_FNAME"), s.MotherForeame);
    rows.Repeat(QStringLiteral("FINNO"), b.Finno);
    rows.Repeat(QStringLiteral("MEAN_DID"), Float(s.Didacticdata.Mean.MeanDid));
    rows.Repeat(QStringLiteral("MEAN6"), Float(s.Didacticdata.Mean.Mean6));
    // The flag is printed as a Polish word in both modes, with no language variants.
    rows.Repeat(QStringLiteral("BHP_TRAINING"), b.BHPTraining ? QStringLiteral("Tak") : QStringLiteral("Nie"));
    // Titles, points and hours are taken per language; the lists after this loop exist in one
    // version. Each text is expected to hold its lines in the same course order, since CourseLines
    // corrects the number of lines but not their position.
    for (int l = 0; l < 4; ++l) {
      const QString sfx = QString::fromLatin1(kLangSuffix[l]);
      rows.Course(QStringLiteral("TITLE") + sfx, courses->GetCourseNamesForAllCourses(kLangs[l]));
      rows.Course(QStringLiteral("CP") + sfx, courses->GetCourseCreditPointsForAllCourses(kLangs[l]));
      rows.Course(QStringLiteral("HR") + sfx, courses->GetCourseHoursForAllCourses(kLangs[l]));
    }
    rows.Repeat(QStringLiteral("SELECTED_SEM"), QString::number(s.ActiveSemester));
    rows.Course(QStringLiteral("ZAL"), courses->GetCourseMarksForAllCourses(TLanguage::Polish));
    rows.Course(QStringLiteral("ZAL_PDATE"), courses->GetCourseMarksDatesForAllCourses(TLanguage::Polish));
    rows.Course(QStringLiteral("EGZ"), courses->GetCourseExamMarksForAllCourses(TLanguage::Polish));
    rows.Course(QStringLiteral("EGZ_PDATE"), courses->GetCourseExamMarksDatesForAllCourses(TLanguage::Polish));
    rows.Course(QStringLiteral("PASSED"), courses->IsCoursePassed());
    rows.Course(QStringLiteral("SEM"), courses->CoursesSemesters());
    // The list named ID comes from the semester changes of the courses. The student's own number
    // is in STUD_ID.
    rows.Course(QStringLiteral("ID"), courses->CoursesSemesterChange());
    rows.Course(QStringLiteral("LAST_COURSE"), courses->LastCourseMarker());
    rows.Course(QStringLiteral("OFR"), courses->CoursesOfferCode());
    rows.Course(QStringLiteral("UTS"), courses->CoursesUnitsCode());
    rows.Course(QStringLiteral("FRM_CD"), courses->CoursesFormCode());
    rows.Course(QStringLiteral("TEACHER"), courses->CoursesTeacherWithDegree());
    rows.Course(QStringLiteral("TEACHER_LONG"), courses->CoursesTeacherWithFullDegree());
    rows.Course(QStringLiteral("TEACHER_LONG_ENG"), courses->CoursesTeacherWithFullDegreeAndEng());
    rows.Course(QStringLiteral("CRS_SEMNO"), courses->CoursesSemno());
    rows.Course(QStringLiteral("CRS_SEMNO_LO"), courses->CoursesSemnoLo());
    rows.Course(QStringLiteral("CRS_SEMNO_HI"), courses->CoursesSemnoHi());
    rows.Course(QStringLiteral("CRS_YEARNO"), courses->CoursesYearno());
    rows.Course(QStringLiteral("REM"), courses->CoursesRemarks());
    rows.Course(QStringLiteral("CLOSING"), courses->CoursesClosing());
    rows.Course(QStringLiteral("SEMBEG_STATUS"), courses->CoursesSemBegStatus());
    rows.Course(QStringLiteral("SEM_STATUS"), courses->CoursesSemStatus());
    rows.Course(QStringLiteral("SEMEND_STATUS"), courses->CoursesSemEndStatus());
    rows.Course(QStringLiteral("OVERFRAME"), courses->CoursesOverframe());
    rows.Course(QStringLiteral("MEAN_NO"), courses->CourseMeanNo());
    // Computed once and stored under two names: PRACT_MJR_MARKS carries the points debt here, just
    // as PRACT_SPC_MARKS carries the points gained.
    const QString debt = Float(courses->CoursesPointsDebt(s.ActiveSemester));
    rows.Repeat(QStringLiteral("PRACT_MJR_MARKS"), debt);
    rows.Repeat(QStringLiteral("POINTS_DEBT"), debt);
    rows.Repeat(QStringLiteral("PRACT_SPC_MARKS"), Float(courses->GainedCoursesPoints(s.ActiveSemester)));
    // Nothing fills these two lists, yet they still get their empty rows, so they exist and match
    // the others in length.
    rows.Repeat(QStringLiteral("PRACT_MJR_LENGTH"), QString());
    rows.Repeat(QStringLiteral("PRACT_SPC_LENGTH"), QString());
    rows.Repeat(QStringLiteral("VQZ_POINTS_EXAM1"), Float(s.CustomFields.VqzPoinsExam1));
    rows.Repeat(QStringLiteral("VQZ_POINTS_EXAM2"), Float(s.CustomFields.VqzPoinsExam2));
    // A set "A" with groups "1" and "2" gives "A:1|2|#", and a set without groups gives "A:#". The
    // closing marks are kept, so a reader of the text can split on them but must expect an empty
    // last piece.
    QString groupsets;
    if (s.Groupsets())
      for (const auto& [code, set] : *s.Groupsets()) {
        groupsets += set->Code() + u':';
        for (const auto& g : set->Groups()) groupsets += g->Code() + u'|';
        groupsets += u'#';
      }
    rows.Repeat(QStringLiteral("GROUPSETS"), groupsets);
  }
  return lists;
}

std::unique_ptr<TVariableLists> TSuplement::BuildVariableCubeDictionaries(bool ASuplement) {
  auto lists = std::make_unique<TVariableLists>();
  // Cleared before the early return, so the clashes reported are those of the latest call, even
  // when that call builds nothing.
  FKeyClashes.clear();
  if (ASuplement) return lists;
  static const char* const kSuffixes[] = {
      "_SEM",          "_SEMNO",          "_HRREG",         "_HR",           "_HRALL",
      "_CPREG",        "_CP",             "_CPALL",         "_FRAMECPREQ",   "_FRAMECPCOND",
      "_FRAMESEMCPREQ", "_FRAMESEMCPCOND", "_FRAMEHRREQ",    "_FRAMEHRCOND",  "_FRAMESEMHRREQ",
      "_FRAMESEMHRCOND", "_FRAMESEMNO",     "_FRAMECPGAINED", "_FRAMECPGAINEDSUM", "_FRAMECPPROMOTIONGAINEDSUM"};
  // Keys that two students share are left out altogether.
  std::map<QString, const TStudent*> owners;
  // Clashes are gathered in a full pass before any list is made. In a single pass the first owner
  // of a shared key would already have its lists when the second one turned up.
  std::set<QString> clashing;
  for (const auto& s : FStudents) {
    const QString key = StudentKey(*s);
    // emplace leaves an existing entry alone, so a third student with the same key is reported
    // against the first owner as well.
    const auto [it, added] = owners.emplace(key, s.get());
    if (!added) {
      clashing.insert(key);
      FKeyClashes << QStringLiteral("%1 (%2/%3/%4) i %5 (%6/%7/%8): %9")
                         .arg(it->second->BasicData.ToString())
                         .arg(it->second->BasicData.StudentVector.FUniversity)
                         .arg(it->second->BasicData.Album)
                         .arg(it->second->BasicData.Degno)
                         .arg(s->BasicData.ToString())
                         .arg(s->BasicData.StudentVector.FUniversity)
                         .arg(s->BasicData.Album)
                         .arg(s->BasicData.Degno)
                         .arg(key);
    }
  }
  for (const auto& sp : FStudents) {
    const TStudent& s = *sp;
    const QString key = StudentKey(s);
    if (clashing.count(key)) continue;
    // Positions in l follow kSuffixes: 0 to 7 are filled from ExtDidData and 8 to 19 from
    // FrameData, so inserting a suffix in the middle means renumbering the pushes below. The
    // pointers are used after further names are added, which requires a container whose references
    // survive insertion.
    QStringList* l[20];
    // Access by name creates the list, so a student without semester data still has all twenty,
    // empty.
    for (int i = 0; i < 20; ++i) l[i] = &(*lists)[key + QString::fromLatin1(kSuffixes[i])];
    if (s.ExtDidData())
      for (const auto& [sem, d] : *s.ExtDidData()) {
        *l[0] << QString::number(sem);
        *l[1] << QString::number(d.SemSemno);
        *l[2] << TwoDecimals(d.SemHrReg);
        *l[3] << TwoDecimals(d.SemHr);
        *l[4] << TwoDecimals(d.SemHrAll);
        *l[5] << TwoDecimals(d.SemCPReg);
        *l[6] << TwoDecimals(d.SemCP);
        *l[7] << TwoDecimals(d.SemCPAll);
      }
    // These lists get one line per frame semester, so their length can differ from that of the
    // first eight. A line there has to be matched through _FRAMESEMNO, not through _SEM.
    if (s.FrameData()) {
      double sum = 0;
      for (const auto& [semno, f] : *s.FrameData()) {
        // The capture copies semno under its own name because a structured binding cannot be
        // captured directly before C++20. An absent map or semester counts as 0 points, which
        // keeps the lists equal in length.
        const auto pick = [semno = semno](const TPointsMap* AMap) -> double {
          if (!AMap) return 0;
          const auto it = AMap->find(semno);
          return it == AMap->end() ? 0 : double(it->second);
        };
        const double g = pick(s.PointsGainedInSem()), p = pick(s.PointsGainedPromotionInSem());
        // The total is raised before it is written, so it includes the current semester. With 30
        // gained, then 24.5 gained and 5 by promotion, the lines are "30.00" and "59.50". The
        // other lists hold values of the single semester.
        sum += g + p;
        *l[17] << TwoDecimals(g);
        *l[18] << TwoDecimals(sum);
        *l[19] << TwoDecimals(p);
        *l[8] << TwoDecimals(f.FrameCPReq);
        *l[9] << TwoDecimals(f.FrameCPCond);
        *l[10] << TwoDecimals(f.FrameSemCPReq);
        *l[11] << TwoDecimals(f.FrameSemCPCond);
        *l[12] << TwoDecimals(f.FrameHRReq);
        *l[13] << TwoDecimals(f.FrameHRCond);
        *l[14] << TwoDecimals(f.FrameSemHRReq);
        *l[15] << TwoDecimals(f.FrameSemHRCond);
        *l[16] << QString::number(semno);
      }
    }
  }
  return lists;
}
