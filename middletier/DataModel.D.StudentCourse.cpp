/*
 * Turns student courses, single or merged from several forms, into the texts of marks, dates,
 * credit points and hours. The static options of TCourseDetailParams pick the layout at the moment
 * a getter is called, so changing one changes what existing courses return. Form labels and marks
 * are looked up through the replaceable functions CodeTexts, MarkTexts and MarknoType, whose
 * defaults read dictionaries. The code lists and the marks configuration are loaded on first need
 * and shared by the courses until their reset methods are called.
 */
#include "middletier/DataModel.D.StudentCourse.h"

#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Gateway.G.MarkConfig.Factory.h"
#include "platform/core/SysUtils.h"

#include <QHash>
#include <cmath>

namespace {

// Returned by reference so that the loader can fill the pointer and the reset can empty it.
std::unique_ptr<TMarksConfig>& SharedMarksConfig() {
  static std::unique_ptr<TMarksConfig> config;
  return config;
}

// A failed load leaves the shared pointer empty, so the next course built tries again. The caller
// gets a plain pointer and must not free it.
TMarksConfig* MarksConfigForCourse() {
  auto& config = SharedMarksConfig();
  if (!config)
    if (auto gateway = TMarkConfigGatewayFactory::GetGateway()) config = gateway->GetMarksConfig();
  // Courses built before the configuration is available keep pointing to this empty one, even
  // after a later load succeeds.
  static TMarksConfig empty;  // until a gateway can give the real one
  return config ? config.get() : &empty;
}

// Code lists read once by name: code to (short, name).
QHash<QString, QHash<int, TBaseStudentCourse::TCodeTexts>>& CodeListCache() {
  static QHash<QString, QHash<int, TBaseStudentCourse::TCodeTexts>> cache;
  return cache;
}

// Use the returned reference at once, as the default CodeTexts does by copying the value out: a
// later insert or ResetCodeTexts can invalidate it. If a code occurs twice, the later row wins.
const QHash<int, TBaseStudentCourse::TCodeTexts>& CodeList(const QString& ADictionary) {
  auto& cache = CodeListCache();
  auto it = cache.find(ADictionary);
  if (it != cache.end()) return *it;
  QHash<int, TBaseStudentCourse::TCodeTexts> list;
  // Read as a plain code list: not every one of them has the English name.
  if (auto table = SELECTToTableWithCaption(ADictionary, QStringLiteral("CD, SHT, NME"), QStringLiteral("CD > -1"),
                                            QStringLiteral("CD")))
    for (int i = 0; i < table->Count(); ++i)
      if (const QStringList* r = table->GetRecord_SL(i); r && r->size() >= 3)
        list.insert(StrAsIntDef(r->at(0).trimmed(), -1), {r->at(1).trimmed(), r->at(2).trimmed()});
  // A list that gave nothing is asked again next time.
  if (list.isEmpty()) {
    // Static, because the caller receives a reference that must outlive this call.
    static const QHash<int, TBaseStudentCourse::TCodeTexts> none;
    return none;
  }
  return *cache.insert(ADictionary, list);
}

// Writes two decimals with a point even where the formatter gives a comma. The merged credit
// points use it; single courses go through FigureText and keep the formatter's separator.
QString Dot2(double AValue) { return FloatAsStr(AValue, 2).replace(u',', u'.'); }

// The whole text is compared, with case: "ZAL" alone is no grade, but "ZAL 4,0" is one. With
// AllMarks set, anything not empty counts.
bool Graded(const QString& AText) {
  return !AText.isEmpty() && (TCourseDetailParams::AllMarks || (AText != u"ZAL" && AText != u"ZWL"));
}

// The opposite of Graded, except for an empty text while AllMarks is set: then both are false.
// ExamText depends on that difference.
bool PassOnly(const QString& AText) {
  return !TCourseDetailParams::AllMarks && (AText.isEmpty() || AText == u"ZAL" || AText == u"ZWL");
}

// A pass joins an accumulated text: "ZAL" only where nothing stands yet; a
// graded text replaces an earlier "ZAL".
QString JoinAsPass(QString A, const QString& X) {
  // For example "ZAL", then "4,5", then "ZAL" ends as "4,5": the first pass is replaced and the
  // last one is ignored.
  if (X == u"ZAL") return A.isEmpty() ? X : A;
  if (A.contains(u"ZAL", Qt::CaseInsensitive)) A.clear();
  return AppendDelimited(A, X, QStringLiteral(" "));
}

const QString kMergeDelim = QStringLiteral("   ");

QString Labelled(const QString& ALabel, const QString& AText) { return ALabel + u':' + AText; }

// A short text of "4.5" is shown as "4,5"; an unknown mark gives an empty text.
QString ShortOfMark(int AMark) {
  QString s = TBaseStudentCourse::MarkTexts(AMark).first;
  return s.replace(u'.', u',');
}

}  // namespace

QString AppendCourseText(const QString& AResult, const QString& AText, const QString& ADelim) {
  return AppendDelimited(AResult, AText, ADelim);
}

// ------------------------------------------------------------- options

void TCourseDetailParams::Clear() {
  // These defaults give marks and credit points without form labels and hours with them. With
  // ProfPractFrmCd at -1, Practice is true only for a course whose FormCode is also -1.
  MarksFormat = 1;
  CPFormat = 1;
  HRFormat = 2;
  AllMarks = false;
  ProfPractSkip = false;
  ProfPractFrmCd = -1;
  CollisionTest = 0;
  CoursesStatus = 0;
  EmptyMeansPositive = false;
  AllowMultiplePass = true;
  SelectedSemFirst = false;
}

// A number from 0 up is taken as it is, so "2" gives 2. Empty text and a capital "N" give 0. Any
// other text gives 1, and so does a negative number such as "-3", which falls through to the text
// test.
short TCourseDetailParams::CollisionTestFromText(const QString& AText) {
  bool ok = false;
  const int n = AText.trimmed().toInt(&ok);
  if (ok && n >= 0) return short(n);
  const QString t = AText.trimmed();
  return t.isEmpty() || t == u"N" ? 0 : 1;
}

// ------------------------------------------------------------- lookups

std::function<TBaseStudentCourse::TCodeTexts(const QString&, int)> TBaseStudentCourse::CodeTexts =
    [](const QString& ADictionary, int ACode) { return CodeList(ADictionary).value(ACode); };

// Call this after a dictionary has changed, since a list once read with rows is not read again by
// itself.
void TBaseStudentCourse::ResetCodeTexts() { CodeListCache().clear(); }

// A missing dictionary, an unknown mark or a negative ID gives an empty text and "not passed", so
// Passed is false when the last mark cannot be found.
std::function<std::pair<QString, bool>(int)> TBaseStudentCourse::MarkTexts = [](int AMark) {
  const auto marks = TPseudoDicLibrary::Instance().MarkDictionary();
  const TMarkEntry* e = marks ? marks->GetByID(AMark) : nullptr;
  if (!e || e->ID < 0) return std::pair<QString, bool>(QString(), false);
  return std::pair<QString, bool>(e->Short, e->Passed);
};

// Gives -1 when the type is unknown, which IsExam never takes for an exam.
std::function<int(int)> TBaseStudentCourse::MarknoType = [](int AMarkno) {
  const auto marknos = TPseudoDicLibrary::Instance().MarknoDictionary();
  const TMarknoEntry* e = marknos ? marknos->GetByID(AMarkno) : nullptr;
  return e && e->ID >= 0 ? e->MarkType : -1;
};

// Courses hold a plain pointer to the configuration freed here, so call this only when no course
// built earlier will use it again. The next course built loads it afresh.
void TBaseStudentCourse::ResetSharedMarksConfig() { SharedMarksConfig().reset(); }

// ------------------------------------------------------------- base course

TBaseStudentCourse::TBaseStudentCourse() {
  MarksConfig = MarksConfigForCourse();
  // The keys are the short names from DIC_CRSFRM. Polish has no table, so FormLabel returns the
  // dictionary's own short name there, as it does for a form missing from a table.
  CourseFormsInLangs[TLanguage::English] = {{"SK", "SS"}, {"PZ", "VT"}, {"W", "L"}, {"R", "P"}, {"Z", "PT"}};
  CourseFormsInLangs[TLanguage::German] = {{"SK", "SS"}, {"PZ", "VT"}, {"W", "V"},
                                           {"C", QStringLiteral("Ü")}, {"K", "R"}, {"Z", "Std"}};
  CourseFormsInLangs[TLanguage::French] = {{"SK", "SS"}, {"PZ", "VT"}, {"W", "L"}, {"R", "P"}, {"Z", "PT"}};
}

// The default constructor runs first to set the marks configuration and the label tables. The
// fields are then copied one by one, and one not listed keeps its default, so a new field that
// must survive a copy has to be added here.
TBaseStudentCourse::TBaseStudentCourse(const TBaseStudentCourse& C) : TBaseStudentCourse() {
  // at() does not create a missing entry, so the source must hold a name for all four languages.
  for (TLanguage l : {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French})
    Name[l] = C.Name.at(l);
  Deleted = C.Deleted;
  OfferCode = C.OfferCode;
  Semester = C.Semester;
  UnitCode = C.UnitCode;
  FormCode = C.FormCode;
  ID = C.ID;
  TeacherName = C.TeacherName;
  TeacherDegree = C.TeacherDegree;
  TeacherEngagement = C.TeacherEngagement;
  Semno = C.Semno;
  RepeatedOfferCode = C.RepeatedOfferCode;
  StudyVector = C.StudyVector;
  RegKind = C.RegKind;
  Remarks = C.Remarks;
  Failed = C.Failed;
  Unpaid = C.Unpaid;
  SemBegStatus = C.SemBegStatus;
  SemEndStatus = C.SemEndStatus;
  SemStatus = C.SemStatus;
  Index = C.Index;
  Closing = C.Closing;
  Overframe = C.Overframe;
  SemnoLo = C.SemnoLo;
  SemnoHi = C.SemnoHi;
  CreditPoints = C.CreditPoints;
  ExamMarksID += C.ExamMarksID;
  MarksID += C.MarksID;
}

// Semester 5 and offer "ABC" give "5_ABC". FindByOfferKey compares against this form, so keys
// passed to it must be built the same way.
QString TBaseStudentCourse::OfferKey() const { return QString::number(Semester) + u'_' + OfferCode; }
QString TBaseStudentCourse::SemesterOfferFormKey() const {
  return QString::number(Semester) + u'_' + OfferCode + u'_' + QString::number(FormCode);
}
// Built on Semno, not Semester as in SemesterOfferFormKey, so the two keys are not
// interchangeable.
QString TBaseStudentCourse::SemnoOfferFormKey() const {
  return QString::number(Semno) + u'_' + OfferCode + u'_' + QString::number(FormCode);
}
QString TBaseStudentCourse::OfferFormKey() const { return OfferCode + u'_' + QString::number(FormCode); }
bool TBaseStudentCourse::Practice() const { return FormCode == TCourseDetailParams::ProfPractFrmCd; }

QString TBaseStudentCourse::LastMark() const { return MarksID.isEmpty() ? QString() : ShortOfMark(MarksID.last()); }
QString TBaseStudentCourse::LastMarkDate() const { return MarksDatesList.isEmpty() ? QString() : MarksDatesList.last(); }
QString TBaseStudentCourse::LastExamMark() const {
  return ExamMarksID.isEmpty() ? QString() : ShortOfMark(ExamMarksID.last());
}
QString TBaseStudentCourse::LastExamMarkDate() const {
  return ExamMarksDatesList.isEmpty() ? QString() : ExamMarksDatesList.last();
}

// Only a positive answer is remembered in FIsExam; a negative one is worked out again on each
// call. A configuration without entries for this Closing therefore does no lasting harm, but once
// the answer is yes, a later change of Closing no longer affects it.
bool TBaseStudentCourse::IsExam() {
  if (FIsExam == -1) {
    const QList<int>* marknos = MarksConfig ? MarksConfig->GetMarknos(Closing) : nullptr;
    if (!marknos || marknos->isEmpty()) return false;
    for (int n : *marknos) {
      const int type = MarknoType(n);
      // One entry of either type is enough to make the course an exam course.
      if (type == 2 || type == 4) {
        FIsExam = 1;
        break;
      }
    }
  }
  return FIsExam == 1;
}

// Failed overrides any mark. Otherwise only the last mark of the deciding list counts, so a fail
// followed by a pass is passed.
bool TBaseStudentCourse::Passed() const {
  if (Failed) return false;
  // A course ending with an exam looks at exam marks alone: with a good class mark but no exam
  // mark yet, it is treated as having no mark. The cast is needed because this method is const and
  // EndsWithExam is not.
  const QList<int>& marks = const_cast<TBaseStudentCourse*>(this)->EndsWithExam() ? ExamMarksID : MarksID;
  if (!marks.isEmpty()) return MarkTexts(marks.last()).second;
  return TCourseDetailParams::EmptyMeansPositive || EndsWithoutMark();
}

// The semicolon is written only between two texts that are both present.
QString TBaseStudentCourse::MarksWithExamMarks() const {
  if (!Marks.isEmpty() && !ExamMarks.isEmpty()) return Marks + u';' + ExamMarks;
  return Marks.isEmpty() ? ExamMarks : Marks;
}

QString TBaseStudentCourse::TeacherNameWithDeegree() const {
  return CodeTexts(QStringLiteral("DIC_DEGREE"), TeacherDegree).Short + u' ' + TeacherName;
}
QString TBaseStudentCourse::TeacherNameWithFullDeegree() const {
  return CodeTexts(QStringLiteral("DIC_DEGREE"), TeacherDegree).Name + u' ' + TeacherName;
}
QString TBaseStudentCourse::TeacherNameWithFullDeegreeAndEng() const {
  return TeacherNameWithFullDeegree() + QStringLiteral(", ") +
         CodeTexts(QStringLiteral("DIC_TCHENG"), TeacherEngagement).Name;
}

// Semesters 1 and 2 give year 1, semester 3 gives year 2. The divisor must stay 2.0, as
// whole-number division would turn semester 1 into year 0.
int TBaseStudentCourse::YearNo() const { return int(std::ceil(Semno / 2.0)); }

QString TBaseStudentCourse::GetSerializedMeanNo() const {
  QString out;
  for (int n : MeanNumbers) out = AppendDelimited(out, QString::number(n), QStringLiteral(","));
  return out;
}

// The texts are removed in list order, so a longer phrase must stand before a shorter one it
// contains. The stored title is overwritten, and a second call would add the prefix and suffix
// again.
void TBaseStudentCourse::NormalizeCourseTitle(const QStringList& ATextsToRemove, const QString& APrefix,
                                              const QString& ASuffix, TLanguage ALanguage) {
  QString title = Name.at(ALanguage);
  for (const QString& t : ATextsToRemove)
    if (!t.isEmpty()) title = ReplaceAll(t, QString(), title, true);
  Name[ALanguage] = APrefix + title.trimmed() + ASuffix;
}

// A form with the short name "W" becomes "L" in English and "V" in German.
QString TBaseStudentCourse::FormLabel(int AFormCode, TLanguage ALanguage) const {
  const QString shortName = CodeTexts(QStringLiteral("DIC_CRSFRM"), AFormCode).Short;
  const auto table = CourseFormsInLangs.find(ALanguage);
  if (table == CourseFormsInLangs.end()) return shortName;
  const auto it = table->second.find(shortName);
  return it == table->second.end() ? shortName : it->second;
}

// ------------------------------------------------------------- one course

namespace {
// FloatAsStr of the figure, the last text of each number of decimals kept:
// a printout writes the same few points and hours for thousands of courses.
QString FigureText(double AValue, int ADecimals) {
  struct TLast {
    bool Set = false;
    double Value = 0;
    QChar Separator;
    QString Text;
  };
  // Each thread has its own slots, so no lock is needed: the first for a negative number of
  // decimals, the second for two decimals.
  thread_local TLast last[2];
  TLast& l = last[ADecimals < 0 ? 0 : 1];
  // The separator is part of what is compared, because a text kept from before a change of format
  // settings would show the old one.
  const QChar separator = FormatSettings().DecimalSeparator;
  // Other positive counts bypass the slots; sharing the second one would return a text with the
  // wrong number of decimals.
  if (ADecimals > 0 && ADecimals != 2) return FloatAsStr(AValue, ADecimals);
  if (!l.Set || l.Value != AValue || l.Separator != separator) l = {true, AValue, separator, FloatAsStr(AValue, ADecimals)};
  return l.Text;
}
}  // namespace

QString TStudentCourse::GetCreditPoints(TLanguage L) const {
  switch (TCourseDetailParams::CPFormat) {
    case 1: return FigureText(CreditPoints, 2);
    case 2: return Labelled(FormLabel(FormCode, L), FigureText(CreditPoints, 2));
    default: return QString();
  }
}

QString TStudentCourse::GetHours(TLanguage L) const {
  switch (TCourseDetailParams::HRFormat) {
    case 1: return FigureText(Hours, -1);
    case 2: return Labelled(FormLabel(FormCode, L), FigureText(Hours, -1));
    default: return QString();
  }
}

// Format 2 puts the exam marks behind the labelled marks, such as "W:4,0 5,0". GetExamMarks
// returns nothing in that format, so a caller printing both does not show them twice.
QString TStudentCourse::GetMarks(TLanguage L) const {
  switch (TCourseDetailParams::MarksFormat) {
    case 1: return Marks;
    case 2: return Labelled(FormLabel(FormCode, L), Marks) + (ExamMarks.isEmpty() ? QString() : u' ' + ExamMarks);
    case 3: return Labelled(FormLabel(FormCode, L), Marks);
    default: return QString();
  }
}

// Whether the exam dates are added depends on ExamMarks, not on the dates, so this text is laid
// out like that of GetMarks.
QString TStudentCourse::GetMarksDates(TLanguage L) const {
  switch (TCourseDetailParams::MarksFormat) {
    case 1: return MarksDates;
    case 2:
      return Labelled(FormLabel(FormCode, L), MarksDates) + (ExamMarks.isEmpty() ? QString() : u' ' + ExamMarksDates);
    case 3: return Labelled(FormLabel(FormCode, L), MarksDates);
    default: return QString();
  }
}

QString TStudentCourse::GetExamMarks(TLanguage L) const {
  switch (TCourseDetailParams::MarksFormat) {
    case 1: return ExamMarks;
    case 3: return Labelled(FormLabel(FormCode, L), ExamMarks);
    default: return QString();
  }
}

QString TStudentCourse::GetExamMarksDates(TLanguage L) const {
  switch (TCourseDetailParams::MarksFormat) {
    case 1: return ExamMarksDates;
    case 3: return Labelled(FormLabel(FormCode, L), ExamMarksDates);
    default: return QString();
  }
}

// ------------------------------------------------------------- merged course

QString TMergedStudentCourse::GetCreditPoints(TLanguage L) const {
  QString out;
  // Format 1 adds the forms up: 2 points for one and 1.5 for another give a single figure of 3.5.
  if (TCourseDetailParams::CPFormat == 1) {
    double sum = 0;
    for (const auto& [form, cp] : FormCreditPoints) sum += cp;
    return Dot2(sum);
  }
  if (TCourseDetailParams::CPFormat == 2)
    for (const auto& [form, cp] : FormCreditPoints) out = AppendDelimited(out, Labelled(FormLabel(form, L), Dot2(cp)), kMergeDelim);
  return out;
}

QString TMergedStudentCourse::GetHours(TLanguage L) const {
  QString out;
  // Hours are not added up as credit points are: in format 1 the figure of each form stands on its
  // own, separated by a space.
  if (TCourseDetailParams::HRFormat == 1)
    for (const auto& [form, hr] : FormHours) out = AppendDelimited(out, FloatAsStr(hr, -1), QStringLiteral(" "));
  else if (TCourseDetailParams::HRFormat == 2)
    for (const auto& [form, hr] : FormHours)
      out = AppendDelimited(out, Labelled(FormLabel(form, L), FloatAsStr(hr, -1)), kMergeDelim);
  return out;
}

// The plain marks (ADates false) or their dates; the graded tests stay on
// the marks themselves.
QString TMergedStudentCourse::MarkText(TLanguage L, bool ADates) const {
  // The loop runs over FormMarks, so a form that has only an exam mark and no entry there does not
  // appear.
  QString out;
  const int format = TCourseDetailParams::MarksFormat;
  for (const auto& [form, mark] : FormMarks) {
    const QString m = mark;
    const QString e = FormExamMarks.count(form) ? FormExamMarks.at(form) : QString();
    const QString x = ADates ? (FormMarksDates.count(form) ? FormMarksDates.at(form) : QString()) : m;
    const QString xe = ADates ? (FormExamMarksDates.count(form) ? FormExamMarksDates.at(form) : QString()) : e;
    // With AllMarks set, AllowMultiplePass decides whether repeated passes are all listed or
    // joined into one.
    if (format == 1 && TCourseDetailParams::AllMarks) {
      out = TCourseDetailParams::AllowMultiplePass ? AppendDelimited(out, x, kMergeDelim) : JoinAsPass(out, x);
    } else if (format == 1) {
      // One graded exam on any form empties the whole result, including marks already joined. With
      // an exam of "5,0" on one form and a mark of "4,0" on another, GetMarks is empty and
      // GetExamMarks gives "5,0".
      if (Graded(e)) return QString();
      out = JoinAsPass(out, x);
    } else if (format == 2) {
      // Each form gets at most one entry, and a graded exam takes the place of the mark: mark
      // "4,0" with exam "5,0" shows only "5,0". Forms with no graded text are left out.
      if (Graded(m) && !Graded(e))
        out = AppendDelimited(out, Labelled(FormLabel(form, L), x), kMergeDelim);
      else if (Graded(e))
        out = AppendDelimited(out, Labelled(FormLabel(form, L), xe), kMergeDelim);
    } else if (format == 3) {
      // The exam is ignored here because format 3 shows it separately through ExamText.
      if (Graded(m)) out = AppendDelimited(out, Labelled(FormLabel(form, L), x), kMergeDelim);
    }
  }
  return out;
}

// Format 2 has no branch and gives an empty text, since MarkText has already put the exam results
// among the marks.
QString TMergedStudentCourse::ExamText(TLanguage L, bool ADates) const {
  QString out;
  const int format = TCourseDetailParams::MarksFormat;
  for (const auto& [form, mark] : FormMarks) {
    const QString e = FormExamMarks.count(form) ? FormExamMarks.at(form) : QString();
    const QString x = ADates ? (FormExamMarksDates.count(form) ? FormExamMarksDates.at(form) : QString()) : e;
    if (format == 1 && TCourseDetailParams::AllMarks) {
      out = AppendDelimited(out, x, kMergeDelim);
    } else if (format == 1) {
      if (Graded(e)) out = ADates ? x : JoinAsPass(out, x);
    } else if (format == 3) {
      // PassOnly is tested on the mark even when dates are wanted. Under AllMarks it is false for
      // an empty text, so a form without an exam mark still gets its label.
      if (!PassOnly(e)) out = AppendDelimited(out, Labelled(FormLabel(form, L), x), kMergeDelim);
    }
  }
  return out;
}

QString TMergedStudentCourse::GetMarks(TLanguage L) const { return MarkText(L, false); }
QString TMergedStudentCourse::GetMarksDates(TLanguage L) const { return MarkText(L, true); }
QString TMergedStudentCourse::GetExamMarks(TLanguage L) const { return ExamText(L, false); }
QString TMergedStudentCourse::GetExamMarksDates(TLanguage L) const { return ExamText(L, true); }

// ------------------------------------------------------------- lists

TMergedStudentCourse* TMergedStudentCourseList::FindByOfferKey(const QString& AOfferKey) const {
  // Case is ignored and the first match is returned. The list keeps ownership of the course, and
  // null means that no key matched.
  for (const auto& c : FCourses)
    if (QString::localeAwareCompare(c->OfferKey().toLower(), AOfferKey.toLower()) == 0) return c.get();
  return nullptr;
}

// ------------------------------------------------------------- blocks

void TCoursesBlocks::GetCoursesBlocks(const QString& ALang, const QString& AFaculty, const QString& AWF,
                                      const QString& ADiploma) {
  // The order must follow the values of TCourseBlock, because the position is later cast to that
  // type.
  const QString args[4] = {ALang, AFaculty, AWF, ADiploma};
  QStringList codesByKind[4];
  QStringList quoted;
  for (int k = 0; k < 4; ++k) {
    if (args[k].isEmpty()) continue;
    for (const QString& code : args[k].split(u',')) {
      codesByKind[k] << code.trimmed().toUpper();
      // Doubling a quote keeps it inside the SQL literal: A'B becomes 'A''B'. The query gets the
      // code in its given case, while the upper-case copy serves the comparison with the rows.
      quoted << u'\'' + QString(code.trimmed()).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
  }
  // Without any code the IN list would be empty and the SQL invalid, so nothing is read. Blocks is
  // not cleared here or below, and a further call adds to it.
  if (quoted.isEmpty()) return;
  auto table = SELECTToTableWithCaption(QStringLiteral("D_OFRBLK"), QStringLiteral("ID, OFR_CD, BLK_CD"),
                                        QStringLiteral("BLK_CD in (") + quoted.join(u',') + u')', QString());
  if (!table) return;
  for (int i = 0; i < table->Count(); ++i) {
    const QStringList* r = table->GetRecord_SL(i);
    if (!r || r->size() < 3) continue;
    const QString block = r->at(2).trimmed().toUpper();
    // A block code given under two kinds files its offer under both.
    for (int k = 0; k < 4; ++k)
      if (codesByKind[k].contains(block)) Blocks[TCourseBlock(k)] << r->at(1).trimmed();
  }
}

// Kinds are tried in ascending order, so an offer filed under several gives the lowest index; -1
// means it is in none.
int TCoursesBlocks::GetCoursesBlockIndex(const QString& AOfferCode) const {
  for (int k = 0; k < 4; ++k) {
    const auto it = Blocks.find(TCourseBlock(k));
    if (it != Blocks.end() && it->second.contains(AOfferCode, Qt::CaseInsensitive)) return k;
  }
  return -1;
}
