#pragma once
// The course entries of one student (D_COURSES with their marks), as the
// server's course procedure ("14") gives them, sorted here and grouped by
// semester. From it the dean's office adds and edits entries (the entry
// editor), unregisters the student from them ("28"), and prints them. Two
// windows host it: "Dydaktyka - lista zaliczeń" opened from the didactic
// student list (window kind 22, stepping through the list's students) and
// the same viewer as a plain pick list.

#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.D.StudentCourses.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TLigStringGrid;
class TMenuItem;
class TPopupMenu;
class TStudentGridIterator;

constexpr int DidCoursesListFormKind = 22;

// Shows the grid column's codes by the names (or short names) of the code
// table ATable (CD, SHT, NME); AWithZero keeps the code 0.
void DidDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ATable, bool AShort, bool AWithZero);

// The course sort type of a scheme name ("Chronologicznie" and unknown
// names: csChronoSemReverse).
TCourseSortType CourseSortTypeOfScheme(const QString& AScheme);

class TFrameCoursesList : public TLigFrame {
public:
  explicit TFrameCoursesList(TComponent* AOwner) : TLigFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameCoursesList"); }
  void AfterConstruction() override;

  // ASem: the semester ("0" all); the student record passes to the frame.
  void DoCreate(const QString& ASem, std::unique_ptr<TDbRecord> ADBStudent);
  void DoDestroy();
  void SetDBStudent(std::unique_ptr<TDbRecord> ADBStudent);
  TDbRecord* DBStudent() const { return FDBStudent.get(); }
  // The grid's rows: the student's courses through "14", one row each.
  void ReadRows(TLigGrid* AGrid, int& AReturned, bool& AEndOfList);
  void ApplyFilters();
  // The semester of a new entry: the current row's, else the frame's, else
  // the current one.
  QString AddSemester();
  void AddEntry();
  void EditEntry();
  // The removal of the selected entries; the number of entries removed.
  int RemoveEntries();
  // The removal's steps after the question, for the selected rows.
  int RemoveRows(bool ACheckMarks);
  void ShowDetails();
  void Print();
  // "Grupowy wpis na zajęcia" and "Grupowy wpis na kursy": the student
  // written into the classes or the courses chosen in their pick list; the
  // number of entries written.
  int GroupEnrolUnits();
  int GroupEnrolCourses();
  QString StudentKey() const;
  QString GridFilter() const;

  TLigPanel *pNavigator = nullptr, *pFilters = nullptr, *pDetails = nullptr, *pButtons = nullptr;
  TLigNav* LigNav = nullptr;
  TLigGrid* gCourses = nullptr;
  TLigLabel *lStudent = nullptr, *lSemester = nullptr, *lTitle = nullptr;
  TLigComboBox *ocbSem = nullptr, *ocbDeleted = nullptr;
  TLigPickFilter* opfBlock = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnGroup = nullptr, *obbQuickMarks = nullptr, *btnPrev = nullptr,
             *btnNext = nullptr, *btnClose = nullptr;
  TLigStringGrid* sgMarks = nullptr;
  TPopupMenu* pmGroup = nullptr;
  TMenuItem *mniGroupUnits = nullptr, *mniGroupCourses = nullptr;
  TActionList* ActionListFrame = nullptr;
  TAction *acApplyFilter = nullptr, *acToggleFilters = nullptr, *acToggleDetails = nullptr;

  QString FStudentIdent;
  QString FSem = QStringLiteral("0");
  QString FDeleted;
  QString FBlock;
  TCourseSortType FSortScheme = csChronoSemReverse;
  int FCount = 0;
  bool FFilterModified = false, FbCreating = false;

private:
  void SetFilterModified(bool AValue);
  // One "17" per entry (code, semester) in the progress window.
  int RunGroupEnrolment(bool ACourseMode, QString AIgnore, const QList<QPair<QString, int>>& AEntries);
  std::unique_ptr<TDbRecord> FDBStudent;
};

class TfrmDidCoursesList : public TLigForm {
public:
  // The window keeps the iterator; AAsReportFilter keeps it open when it is
  // closed other than by its own button.
  TfrmDidCoursesList(TComponent* AOwner, const QString& ASem, std::unique_ptr<TStudentGridIterator> AIterator,
                     bool AAsReportFilter);
  ~TfrmDidCoursesList() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidCoursesList"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void PreviousStudent();
  void NextStudent();

  TFrameCoursesList* FrameCoursesList = nullptr;

private:
  QString FSem;
  std::unique_ptr<TStudentGridIterator> FIterator;
  bool FAsReportFilter = false, FOwnClose = false;
};

class TfrmPickListCourses : public TLigForm {
public:
  TfrmPickListCourses(TComponent* AOwner, int ASem, std::unique_ptr<TDbRecord> ADBStudent);
  QString ClassName() const override { return QStringLiteral("TfrmPickListCourses"); }
  void AfterConstruction() override;

  TFrameCoursesList* FrameCoursesList = nullptr;

private:
  int FSem;
  std::unique_ptr<TDbRecord> FStudent;
};

// "Szybka edycja ocen" for the frame's student; installed by the marks'
// unit. While none is, the button is disabled.
inline std::function<void(TFrameCoursesList* AFrame)> CoursesQuickMarksHook;

// Window kind 22: the course entries window, found and closed by kind.
void RegisterCoursesListWindow();
