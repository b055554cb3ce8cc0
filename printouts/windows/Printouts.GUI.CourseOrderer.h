#pragma once
// The order dialogs of the didactic printouts: the courses of the diploma
// supplement and the pass record (every distinct course once, every
// student's courses then sorted by that order), and the course and exam
// columns of the student register.

#include <map>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"

class TBaseStudentCourse;
class TLigBitBtn;
class TLigLabel;
class TLigListBox;
class TLigPanel;
class TLigSpeedButton;
class TLigStringGrid;
class TPrintoutColumnsGroup;
class TStudent;

class TfrmPrintoutsGUICourseOrderer : public TLigForm {
public:
  explicit TfrmPrintoutsGUICourseOrderer(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPrintoutsGUICourseOrderer"); }

  TLigStringGrid* courseList = nullptr;
  TLigSpeedButton *btnNormalUp = nullptr, *btnNormalDown = nullptr;
  TLigBitBtn* btnOk = nullptr;
  TLigPanel* pHeader = nullptr;
  TLigLabel* lPositions = nullptr;

  // The builder's students; not owned.
  const std::vector<std::unique_ptr<TStudent>>* FStudents = nullptr;
  std::map<QString, int> FUniqueCourses;
  std::vector<TBaseStudentCourse*> FSortedCoursesList;

  void ShowList();
  void btnNormalUpClick();
  void btnNormalDownClick();

protected:
  // Every way of closing applies the order.
  void DoClose(TCloseAction& AAction) override;

private:
  void Swap(int ARow, int AOther);
};

class TfrmReportsColOrderNew : public TLigForm {
public:
  explicit TfrmReportsColOrderNew(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmReportsColOrderNew"); }

  TLigPanel *pHeader = nullptr, *pSep = nullptr;
  TLigLabel *lPositions = nullptr, *lExams = nullptr;
  TLigListBox *lbNormal = nullptr, *lbExams = nullptr;
  TLigSpeedButton *btnNormalUp = nullptr, *btnNormalDown = nullptr, *btnExUp = nullptr, *btnExDown = nullptr;
  TLigBitBtn* btnOk = nullptr;
  // The register's groups; not owned.
  TPrintoutColumnsGroup *FNormalColumn = nullptr, *FExamColumn = nullptr;

  void ShowList();
  void btnNormalUpClick() { Move(lbNormal, FNormalColumn, -1, 0); }
  void btnNormalDownClick() { Move(lbNormal, FNormalColumn, 1, 0); }
  void btnExUpClick() { Move(lbExams, FExamColumn, -1, 2); }
  void btnExDownClick() { Move(lbExams, FExamColumn, 1, 2); }

private:
  // AFixedTail: columns at the group's end that the list does not show.
  void Move(TLigListBox* AList, TPrintoutColumnsGroup* AGroup, int AStep, int AFixedTail);
};
