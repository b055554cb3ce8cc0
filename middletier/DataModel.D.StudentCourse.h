#pragma once
// A student's courses as the study-courses procedure gives them: one
// TStudentCourse per course row, one TMergedStudentCourse per offer and
// semester when the class forms of an offer are joined for a printout, the
// typed owning lists of both, the course blocks of D_OFRBLK and the
// class-wide options that decide how points, hours, marks and dates become
// printable text.

#include "dictionaries/DataModel.Dictionary.Entries.h"
#include "dictionaries/DataModel.Dictionary.h"
#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.G.MarkConfig.h"

#include <QList>
#include <algorithm>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

enum TCourseBlock { cbLanguage, cbFaculty, cbPE, cbDiploma };

struct TPracticeCourse {
  QString Name;
  double Mark = 0;
};

// Options shared by every course of the process.
class TCourseDetailParams {
public:
  TCourseDetailParams() = delete;
  static inline int MarksFormat = 1;
  static inline int CPFormat = 1;
  static inline int HRFormat = 2;
  static inline bool AllMarks = false;
  static inline bool ProfPractSkip = false;
  static inline int ProfPractFrmCd = -1;
  static inline short CollisionTest = 0;
  static inline short CoursesStatus = 0;
  static inline bool EmptyMeansPositive = false;
  static inline bool AllowMultiplePass = true;
  static inline bool SelectedSemFirst = false;
  static void Clear();
  // The value of the "COLLISION_TEST" parameter: a number of 0 or more as
  // it is; empty or "N" 0; any other text 1.
  static short CollisionTestFromText(const QString& AText);
};

class TBaseStudentCourse {
public:
  TBaseStudentCourse();
  // The copy used for merging: the titles, keys, teacher, study data,
  // statuses, closing, points and the mark IDs (exam marks first); not the
  // hours, the date lists, the means or the mark and date texts.
  explicit TBaseStudentCourse(const TBaseStudentCourse& ACourse);
  TBaseStudentCourse& operator=(const TBaseStudentCourse&) = delete;
  virtual ~TBaseStudentCourse() = default;

protected:
  std::map<TLanguage, std::map<QString, QString>> CourseFormsInLangs;
  TMarksConfig* MarksConfig = nullptr;
  int FIsExam = -1;

public:
  std::map<TLanguage, QString> Name;
  bool Deleted = false;
  QString OfferCode;
  int Semester = 0;
  double CreditPoints = 0;
  QString UnitCode;
  int FormCode = 0;
  int ID = 0;
  QString TeacherName;
  int TeacherDegree = 0;
  int TeacherEngagement = 0;
  int Semno = 0;
  QString RepeatedOfferCode;
  double Hours = 0;
  TStudyVector StudyVector;
  QList<int> MarksID;
  QList<int> ExamMarksID;
  QStringList MarksDatesList;
  QStringList ExamMarksDatesList;
  QList<int> MeanNumbers;
  int RegKind = 0;
  QString Remarks;
  int Closing = 0;
  bool Failed = false;
  bool Unpaid = false;
  bool Overframe = false;
  int SemBegStatus = 0;
  int SemEndStatus = 0;
  int SemStatus = 0;
  int SemnoLo = 0;
  int SemnoHi = 0;
  bool InFrame = false;
  int Index = 0;
  QString Marks;
  QString ExamMarks;
  QString MarksDates;
  QString ExamMarksDates;

  virtual QString GetCreditPoints(TLanguage ALanguage) const = 0;
  virtual QString GetHours(TLanguage ALanguage) const = 0;
  virtual QString GetMarks(TLanguage ALanguage) const = 0;
  virtual QString GetMarksDates(TLanguage ALanguage) const = 0;
  virtual QString GetExamMarks(TLanguage ALanguage) const = 0;
  virtual QString GetExamMarksDates(TLanguage ALanguage) const = 0;

  QString OfferKey() const;
  QString SemesterOfferFormKey() const;
  QString SemnoOfferFormKey() const;
  QString OfferFormKey() const;
  bool Practice() const;
  QString LastMark() const;
  QString LastMarkDate() const;
  QString LastExamMark() const;
  QString LastExamMarkDate() const;
  bool Passed() const;
  bool EndsWithoutMark() const { return Closing == 0 || Closing == 9; }
  bool EndsWithPass() const { return Closing == 1; }
  bool EndsWithExam() { return IsExam(); }
  bool IsExam();
  QString MarksWithExamMarks() const;
  QString TeacherNameWithDeegree() const;
  QString TeacherNameWithFullDeegree() const;
  QString TeacherNameWithFullDeegreeAndEng() const;
  bool IsEmpty() const { return OfferCode.isEmpty(); }
  int YearNo() const;

  void Delete() { Deleted = true; }
  QString GetSerializedMeanNo() const;
  void NormalizeCourseTitle(const QStringList& ATextsToRemove, const QString& APrefix, const QString& ASuffix,
                            TLanguage ALanguage);

  // The form label of a class form in a language: the form's short name in
  // DIC_CRSFRM, or its abbreviation in that language where there is one.
  QString FormLabel(int AFormCode, TLanguage ALanguage) const;

  // The texts of one entry of a code list by name (DIC_CRSFRM,
  // DIC_CRSCLOSE, DIC_DEGREE, DIC_TCHENG): empty texts for a code the list
  // does not hold. Read once a list and kept; ResetCodeTexts drops them.
  struct TCodeTexts {
    QString Short, Name;
  };
  static std::function<TCodeTexts(const QString& ADictionary, int ACode)> CodeTexts;
  static void ResetCodeTexts();
  // The short name and the pass flag of a mark of DIC_MARK (empty, not
  // passed for an unknown mark), and the type of a mark number of DIC_MRKNO
  // (-1 when unknown).
  static std::function<std::pair<QString, bool>(int AMark)> MarkTexts;
  static std::function<int(int AMarkno)> MarknoType;
  // The mark configuration every course refers to, read at the first course
  // made; dropped by the program's end or by a test.
  static void ResetSharedMarksConfig();
};

class TStudentCourse : public TBaseStudentCourse {
public:
  using TBaseStudentCourse::TBaseStudentCourse;
  QString GetCreditPoints(TLanguage ALanguage) const override;
  QString GetHours(TLanguage ALanguage) const override;
  QString GetMarks(TLanguage ALanguage) const override;
  QString GetMarksDates(TLanguage ALanguage) const override;
  QString GetExamMarks(TLanguage ALanguage) const override;
  QString GetExamMarksDates(TLanguage ALanguage) const override;
};

// The class forms of one offer in one semester. The maps are keyed by the
// class-form code and walked in ascending code.
class TMergedStudentCourse : public TBaseStudentCourse {
public:
  TMergedStudentCourse() = default;
  explicit TMergedStudentCourse(const TBaseStudentCourse& ACourse) : TBaseStudentCourse(ACourse) {}

  std::map<int, QString> FormMarks, FormExamMarks, FormMarksDates, FormExamMarksDates;
  std::map<int, double> FormCreditPoints, FormHours;
  std::map<int, int> FormClosing;

  QString GetCreditPoints(TLanguage ALanguage) const override;
  QString GetHours(TLanguage ALanguage) const override;
  QString GetMarks(TLanguage ALanguage) const override;
  QString GetMarksDates(TLanguage ALanguage) const override;
  QString GetExamMarks(TLanguage ALanguage) const override;
  QString GetExamMarksDates(TLanguage ALanguage) const override;

private:
  QString MarkText(TLanguage ALanguage, bool ADates) const;
  QString ExamText(TLanguage ALanguage, bool ADates) const;
};

template <typename T>
class TStudentCourseEnumerator {
public:
  explicit TStudentCourseEnumerator(const std::vector<std::unique_ptr<T>>* AList) : list(AList) {}
  bool MoveNext() { return ++currentIndex != int(list->size()); }
  T* Current() const { return (*list)[size_t(currentIndex)].get(); }

  const std::vector<std::unique_ptr<T>>* list;
  int currentIndex = -1;
};

using TCourseComparer = std::function<int(const TBaseStudentCourse& A, const TBaseStudentCourse& B)>;

// An owning list of courses of one kind. Sorting is stable: courses that
// compare equal keep their order.
class TBaseStudentCourseList {
public:
  virtual ~TBaseStudentCourseList() = default;
  virtual int Count() const = 0;
  virtual TBaseStudentCourse* Item(int AIndex) const = 0;
  virtual void Sort(const TCourseComparer& AComparer) = 0;
  // Takes the course; one of another kind raises EInvalidCast and is freed.
  virtual void Add(std::unique_ptr<TBaseStudentCourse> ACourse) = 0;
  // Takes the course out without freeing it; null when it is not here.
  virtual std::unique_ptr<TBaseStudentCourse> Remove(TBaseStudentCourse* ACourse) = 0;
  virtual void Insert(int AIndex, std::unique_ptr<TBaseStudentCourse> ACourse) = 0;
  virtual bool Contains(const TBaseStudentCourse* ACourse) const = 0;

  struct iterator {
    const TBaseStudentCourseList* List;
    int At;
    TBaseStudentCourse* operator*() const { return List->Item(At); }
    iterator& operator++() {
      ++At;
      return *this;
    }
    bool operator!=(const iterator& AOther) const { return At != AOther.At; }
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, Count()}; }
};

template <typename T>
class TTypedStudentCourseList : public TBaseStudentCourseList {
public:
  int Count() const override { return int(FCourses.size()); }
  T* Item(int AIndex) const override { return FCourses.at(size_t(AIndex)).get(); }
  void Sort(const TCourseComparer& AComparer) override;
  void Add(std::unique_ptr<TBaseStudentCourse> ACourse) override { FCourses.push_back(Cast(std::move(ACourse))); }
  std::unique_ptr<TBaseStudentCourse> Remove(TBaseStudentCourse* ACourse) override;
  void Insert(int AIndex, std::unique_ptr<TBaseStudentCourse> ACourse) override;
  bool Contains(const TBaseStudentCourse* ACourse) const override;
  TStudentCourseEnumerator<T> DoGetEnumerator() const { return TStudentCourseEnumerator<T>(&FCourses); }

protected:
  static std::unique_ptr<T> Cast(std::unique_ptr<TBaseStudentCourse> ACourse);
  std::vector<std::unique_ptr<T>> FCourses;
};

using TStudentCourseList = TTypedStudentCourseList<TStudentCourse>;

class TMergedStudentCourseList : public TTypedStudentCourseList<TMergedStudentCourse> {
public:
  // Letter case ignored.
  bool ContainsKey(const QString& AOfferKey) const { return FindByOfferKey(AOfferKey) != nullptr; }
  TMergedStudentCourse* FindByOfferKey(const QString& AOfferKey) const;
};

// Offer codes by course block kind.
class TCoursesBlocks {
public:
  std::map<TCourseBlock, QStringList> Blocks;
  // Each argument a comma list of BLK_CD codes of one kind; reads the
  // offers of those blocks from D_OFRBLK.
  void GetCoursesBlocks(const QString& ALangBlock, const QString& AFacultyBlock, const QString& AWFBlock,
                        const QString& ADiplomaBlock);
  bool ContainsKey(TCourseBlock ABlock) const { return Blocks.count(ABlock) > 0; }
  bool IsInCoursesBlock(const QString& AOfferCode) const { return GetCoursesBlockIndex(AOfferCode) >= 0; }
  int GetCoursesBlockIndex(const QString& AOfferCode) const;
};

// Appends AText to AResult after ADelim the way the merged texts do.
QString AppendCourseText(const QString& AResult, const QString& AText, const QString& ADelim);

template <typename T>
std::unique_ptr<T> TTypedStudentCourseList<T>::Cast(std::unique_ptr<TBaseStudentCourse> ACourse) {
  T* typed = dynamic_cast<T*>(ACourse.get());
  if (!typed) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  ACourse.release();
  return std::unique_ptr<T>(typed);
}

template <typename T>
void TTypedStudentCourseList<T>::Sort(const TCourseComparer& AComparer) {
  std::stable_sort(FCourses.begin(), FCourses.end(),
                   [&](const std::unique_ptr<T>& A, const std::unique_ptr<T>& B) { return AComparer(*A, *B) < 0; });
}

template <typename T>
std::unique_ptr<TBaseStudentCourse> TTypedStudentCourseList<T>::Remove(TBaseStudentCourse* ACourse) {
  for (auto it = FCourses.begin(); it != FCourses.end(); ++it)
    if (it->get() == ACourse) {
      std::unique_ptr<TBaseStudentCourse> out(it->release());
      FCourses.erase(it);
      return out;
    }
  return nullptr;
}

template <typename T>
void TTypedStudentCourseList<T>::Insert(int AIndex, std::unique_ptr<TBaseStudentCourse> ACourse) {
  auto typed = Cast(std::move(ACourse));
  const size_t at = std::min(size_t(std::max(AIndex, 0)), FCourses.size());
  FCourses.insert(FCourses.begin() + std::ptrdiff_t(at), std::move(typed));
}

template <typename T>
bool TTypedStudentCourseList<T>::Contains(const TBaseStudentCourse* ACourse) const {
  for (const auto& c : FCourses)
    if (c.get() == ACourse) return true;
  return false;
}
