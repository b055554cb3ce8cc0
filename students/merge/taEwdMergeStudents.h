#pragma once
// The comparative edit of two student records (window kind 5): the rows of
// one category of a person's dependent data (semester headers, course
// entries with marks, groups, registry operations, practices, charges and
// the other finance rows) of record A beside those of record B, moved row
// by row or all at once from one record to the other, or deleted. The two
// student records themselves are never changed.

#include <QString>

#include "Components/controls/LigForm.h"

class TDbTable;
class TLigBitBtn;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TLigSpeedButton;
class TLigStringGrid;
class TUser;

// The categories of the window, in the order of its buttons.
enum TMergeCategory {
  mcStudents, mcPractices, mcStudyCourse, mcSemHeaders, mcGroups, mcCourses, mcCharges, mcBankTransfers,
  mcBankAccounts, mcIncomes, mcEnrPoints, mcStudentInfo, mcStipApplications, mcVirtualAccounts
};
constexpr int MergeCategoryCount = 14;

class TfrmMergeStudents : public TLigForm {
public:
  // The first two rows of AStdTable (S.ID, S.UNV, S.ALBUM, S.DEGNO,
  // S.GCSE_TYPE) are records A and B; the caller keeps the table.
  TfrmMergeStudents(TComponent* AOwner, const TDbTable& AStdTable, TUser* AUser, TFormStyle AStyle = fsMDIChild);
  ~TfrmMergeStudents() override;
  QString ClassName() const override { return QStringLiteral("TfrmMergeStudents"); }
  void AfterConstruction() override;

  // A category button: its grids, its caption and the rows of both records.
  void OpenCategory(int ACategory);
  int Category() const { return FCategory; }
  // "Odśwież wszystko".
  void btnRefreshClick();
  // Directions: 1 the row of A to B, 3 all rows of A to B, 2 the row of B
  // to A, 4 all rows of B to A.
  void btnTransferToRightClick(int ADirection);
  // 1 the current row of A, 2 that of B.
  void btnRemoveLeftClick(int ASide);
  void btnShowSidePanelClick();
  void btnCloseClick();
  void ogLeftCurrentRowChange(TLigGrid* AGrid);
  void ogLeftClick(TLigGrid* AGrid);

  QString sID_Left, sUNV_Left, sALB_Left, sDEG_Left, sGCSE_Left;
  QString sID_Right, sUNV_Right, sALB_Right, sDEG_Right, sGCSE_Right;
  // The server's answer to the last transfer statement.
  QString sQ;

  TLigPanel *pTop = nullptr, *pCategory = nullptr, *pLeft = nullptr, *pRight = nullptr, *pHeadLeft = nullptr,
            *pHeadRight = nullptr, *pMarksLeft = nullptr, *pMarksRight = nullptr, *pButtonsLeft = nullptr,
            *pButtonsRight = nullptr, *pCompare = nullptr, *pBottom = nullptr, *pSides = nullptr;
  TLigBitBtn* btnCategory[MergeCategoryCount] = {};
  TLigGrid *ogLeft = nullptr, *ogRight = nullptr, *ogSubLeft = nullptr, *ogSubRight = nullptr;
  TLigBitBtn *btnRecordLeft = nullptr, *btnAllLeft = nullptr, *btnRemoveLeft = nullptr, *btnRecordRight = nullptr,
             *btnAllRight = nullptr, *btnRemoveRight = nullptr, *btnRefresh = nullptr, *btnClose = nullptr;
  TLigSpeedButton* btnShowSidePanel = nullptr;
  TLigStringGrid* sgCompare = nullptr;

protected:
  void DoShow() override;

private:
  struct TSide;
  TSide Side(bool ALeft) const;
  void FormShow();
  TLigGrid* MakeGrid(TLigPanel* AParent, const char* AName);
  void ConfigureGrid(TLigGrid* AGrid, bool ALeft);
  void ConfigureMarksGrid(TLigGrid* AGrid);
  void SetUpDictionaries(TLigGrid* AGrid);
  void RefreshGrids();
  bool BuildCourseView();
  void LayoutSides();
  void EnableSideButtons(bool ALeft);
  // The real courses of a course view's grid, its placeholder lines left out.
  static int CourseCount(TLigGrid* AGrid);
  void FillComparison();
  // The moves of one category; false when stopped or failed.
  bool MoveOwnerRows(int ADirection, const QString& AOwner, bool AWho1);
  bool MoveStudyCourse(int ADirection);
  bool MoveSemHeaders(int ADirection);
  bool MoveGroups(int ADirection);
  bool MoveCourse(bool AFromLeft);
  void MoveAllCourses(bool AFromLeft);
  void RemoveRow(TLigGrid* AGrid, bool ALeft);
  // Sends one update; the reply goes to sQ; false on a refusal or an error
  // reply (reported).
  bool Update(const QString& AId, const QString& ATable, const QString& ASet, const QString& AWhere,
              bool ANoRights = false);

  TUser* FUser = nullptr;
  int FCategory = 0;
  int FTag = 0;
  bool FConfiguring = false;
  bool FShown = false;
};

// Installs the list's opening of this window (OpenMergeStudentsHook).
void InstallMergeStudentsHook();
void RemoveMergeStudentsHook();
