/*
 * Builds the texts of a student register: one row for each course set added, one column for each
 * distinct course form of a semester, plus the exam and block columns. The course sets and the
 * course blocks have to be loaded first, since PreparePrintoutColumns collects its columns from
 * the sets and leaves out the courses of a block. SetStudentCoursesMarks comes next and fills each
 * student's gaps against those columns. The output methods then only read the result. A student is
 * known by the index of his set, and a mark finds its column through the shared key text.
 */
#include "printouts/windows/Printouts.StudentRegister.h"

#include <QSet>

#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/SysUtils.h"

QString TCourseForPrintout::Key() const {
  // The blank column is recognised by its single spaces; for example semester 3, offer "AB" and
  // form 2 give "3_AB_2".
  if (OfferCode == u" " && FormCode == u" ") return QString();
  return Semester + u'_' + OfferCode + u'_' + FormCode;
}

QString TCourseForPrintout::Caption() const {
  bool ok = false;
  const int form = FormCode.trimmed().toInt(&ok);
  // A form code that is not a number, such as the "--" of a name-only column, leaves the brackets
  // empty.
  const QString shortName =
      ok && TBaseStudentCourse::CodeTexts ? TBaseStudentCourse::CodeTexts(QStringLiteral("DIC_CRSFRM"), form).Short
                                          : QString();
  return Name + QStringLiteral(" (") + shortName + u')';
}

TPrintoutColumnsGroup::TPrintoutColumnsGroup() {
  const QString b = QStringLiteral(" ");
  FEmptyColumn = {b, b, b, b, b, b};
}

void TPrintoutColumnsGroup::Add(const TBaseStudentCourse& C) {
  const auto name = C.Name.find(TLanguage::Polish);
  FColumns.push_back({C.OfferCode, name == C.Name.end() ? QString() : name->second, C.TeacherNameWithDeegree(),
                      QString::number(C.FormCode), FloatToStr(C.CreditPoints), QString::number(C.Semester)});
}

// The dashes fill the fields a block column has no single value for; its marks are found by block,
// not by key.
void TPrintoutColumnsGroup::AddNameOnly(const QString& AColumnName) {
  const QString d = QStringLiteral("--");
  FColumns.push_back({d, AColumnName, d, d, d, d});
}

bool TPrintoutColumnsGroup::ContainsKey(const QString& AKey) const {
  for (const TCourseForPrintout& c : FColumns)
    if (c.Key() == AKey) return true;
  return false;
}

void TStudentRegister::GetStudentCourses(const TCoursesParams& AParams) {
  AddStudentCourses(TFunctions::GetStudyCourses(AParams));
}

void TStudentRegister::AddStudentCourses(std::unique_ptr<TStudentCourses> ACourses) {
  // A missing set becomes an empty one, so the student keeps his row and the loops below can
  // dereference every set.
  if (!ACourses) ACourses = std::make_unique<TStudentCourses>();
  FStudentsCoursesList.push_back(std::move(ACourses));
}

void TStudentRegister::GetCoursesBlocks(const QString& ALangBlock, const QString& AFacultyBlock,
                                        const QString& AWFBlock, const QString& ADiplomaBlock) {
  FCoursesBlocks.GetCoursesBlocks(ALangBlock, AFacultyBlock, AWFBlock, ADiplomaBlock);
}

// Captions and mark columns of the blocks both follow this order, which keeps each caption over
// its own marks.
std::vector<TCourseBlock> TStudentRegister::LoadedBlocks() const {
  std::vector<TCourseBlock> out;
  for (TCourseBlock b : {cbLanguage, cbDiploma, cbFaculty, cbPE}) {
    const auto it = FCoursesBlocks.Blocks.find(b);
    if (it != FCoursesBlocks.Blocks.end() && !it->second.isEmpty()) out.push_back(b);
  }
  return out;
}

void TStudentRegister::PreparePrintoutColumns(const TCourseBlockNames& ACourseBlockName) {
  // The keys the columns have, kept beside them: every course of every
  // student is looked up.
  const auto keys = [](const TPrintoutColumnsGroup& AGroup) {
    QSet<QString> set;
    for (const TCourseForPrintout& c : AGroup.FColumns) set.insert(c.Key());
    return set;
  };
  // Starting from the keys already present keeps a repeated call from doubling a course column,
  // but the empty and block columns are appended on each call.
  QSet<QString> normal = keys(FNormalColumns), exams = keys(FExamColumns);
  for (const auto& set : FStudentsCoursesList)
    for (TBaseStudentCourse* c : set->Courses()) {
      if (FCoursesBlocks.IsInCoursesBlock(c->OfferCode)) continue;
      const QString key = c->SemesterOfferFormKey();
      const bool exam = FSeparateExams && c->EndsWithExam();
      QSet<QString>& seen = exam ? exams : normal;
      // The first course met with a key gives the column its name, teacher and points; later
      // students with the same key share it.
      if (seen.contains(key)) continue;
      seen.insert(key);
      (exam ? FExamColumns : FNormalColumns).Add(*c);
    }
  // The two empty columns are added even when exams are not separated.
  FExamColumns.AddEmpty();
  FExamColumns.AddEmpty();
  for (TCourseBlock b : LoadedBlocks()) FBlockColumns.AddNameOnly(ACourseBlockName.at(b));
}

void TStudentRegister::SetStudentCoursesMarks() {
  FMarks.assign(FStudentsCoursesList.size(), {});
  FExamMarks.assign(FStudentsCoursesList.size(), {});
  for (size_t i = 0; i < FStudentsCoursesList.size(); ++i) {
    TStudentCourses& set = *FStudentsCoursesList[i];
    for (TBaseStudentCourse* c : set.Courses()) {
      // The block is tested before the exam, as in PreparePrintoutColumns, so a mark goes to the
      // group that holds its column.
      const int block = FCoursesBlocks.GetCoursesBlockIndex(c->OfferCode);
      if (block >= 0) set.AddBlockMarks(block, *c);
      else if (FSeparateExams && c->EndsWithExam()) set.AddExamMarks(*c);
      else set.AddMarks(*c, FSeparateExams);
    }
    // Runs once all courses of the student are added, because it copies the set's marks.
    FillMissingMarks(int(i));
  }
}

void TStudentRegister::FillMissingMarks(int AStudent) {
  const TStudentCourses& set = *FStudentsCoursesList.at(size_t(AStudent));
  QMap<QString, QString>& marks = FMarks.at(size_t(AStudent));
  QMap<QString, QString>& exams = FExamMarks.at(size_t(AStudent));
  marks = set.Marks();
  exams = set.ExamMarks();
  // Equal counts are taken to mean no gaps; with 5 columns and 3 marks the two missing keys get
  // "-".
  if (FNormalColumns.Count() != marks.size())
    for (const TCourseForPrintout& c : FNormalColumns.FColumns)
      if (!marks.contains(c.Key())) marks.insert(c.Key(), QStringLiteral("-"));
  if (FExamColumns.Count() != exams.size())
    for (const TCourseForPrintout& c : FExamColumns.FColumns)
      if (!exams.contains(c.Key())) exams.insert(c.Key(), QStringLiteral("-"));
}

std::vector<QStringList> TStudentRegister::BuildStudentsMarksOutputForPrinting() const {
  std::vector<QStringList> out;
  const auto column = [&](const TCourseForPrintout& AColumn, const std::vector<QMap<QString, QString>>& AMarks) {
    QStringList lines;
    const QString key = AColumn.Key();
    for (size_t i = 0; i < FStudentsCoursesList.size(); ++i) {
      const QMap<QString, QString>* m = i < AMarks.size() ? &AMarks[i] : nullptr;
      // The empty key is tested first: FillMissingMarks stores a "-" under it, yet the blank
      // columns have to print a space.
      lines << (key.isEmpty() || !m || !m->contains(key) ? QStringLiteral(" ") : m->value(key));
    }
    out.push_back(lines);
  };
  for (const TCourseForPrintout& c : FNormalColumns.FColumns) column(c, FMarks);
  for (const TCourseForPrintout& c : FExamColumns.FColumns) column(c, FExamMarks);
  for (TCourseBlock b : LoadedBlocks()) {
    QStringList lines;
    for (const auto& set : FStudentsCoursesList) {
      const auto it = set->BlockMarks().find(b);
      lines << (it == set->BlockMarks().end() ? QStringLiteral(" ") : it->second);
    }
    out.push_back(lines);
  }
  return out;
}

// Joins one field of all columns in the order normal, exam, block, the same as the mark columns.
// An empty text adds no line, as its separator is cut off again: "A", "" and "B" give two lines.
// The single space of a blank column does keep its line.
QString TStudentRegister::ColumnText(QString (*AField)(const TCourseForPrintout&)) const {
  const QString sep = QStringLiteral("\r\n");
  QString text;
  for (const TPrintoutColumnsGroup* g : {&FNormalColumns, &FExamColumns, &FBlockColumns})
    for (const TCourseForPrintout& c : g->FColumns) {
      text = text + sep + AField(c);
      if (text.startsWith(sep)) text.remove(0, sep.size());
      if (text.endsWith(sep)) text.chop(sep.size());
    }
  return text;
}

QString TStudentRegister::ColumnsNames() const {
  return ColumnText([](const TCourseForPrintout& C) { return QString(C.Name).replace(u',', u' '); });
}
QString TStudentRegister::ColumnsOffersCodes() const {
  return ColumnText([](const TCourseForPrintout& C) { return C.OfferCode; });
}
QString TStudentRegister::ColumnsTeachers() const {
  return ColumnText([](const TCourseForPrintout& C) { return C.Teacher; });
}
QString TStudentRegister::ColumnsFormsCodes() const {
  return ColumnText([](const TCourseForPrintout& C) { return C.FormCode; });
}
QString TStudentRegister::ColumnsCreditPoints() const {
  return ColumnText([](const TCourseForPrintout& C) { return C.CreditPoints; });
}

QStringList TStudentRegister::StudentsGainedCoursesPoints() const {
  QStringList out;
  for (const auto& set : FStudentsCoursesList) out << FloatToStr(set->GainedCoursesPoints(-1));
  return out;
}
