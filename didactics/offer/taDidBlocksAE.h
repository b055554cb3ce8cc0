#pragma once
// The block editor: one course block (D_BLOCKS) with its owner, names and
// validity, and the courses in it (D_OFRBLK), which are written row by row
// as they are added, independent of "&Zapisz".

#include <QString>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TPageControl;
class TTabSheet;

class TfrmDidBlocksAE : public TLigForm {
public:
  explicit TfrmDidBlocksAE(TComponent* AOwner);
  ~TfrmDidBlocksAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidBlocksAE"); }
  void AfterConstruction() override;

  // Reads the block of that code; with it, the courses page is shown.
  void ReadFromTable(const QString& AKey);
  void FormShow();
  // The code typed while adding names an existing block: it is loaded.
  void CodeExit();
  void Save();
  // The courses typed (a comma list) into the block with the two semesters.
  void AddCourses();
  void DeleteCourse();
  void UpdateCourseSemesters();
  void UnitChange();
  void SetModified(bool AValue);
  bool RecPresent() const { return FRecPresent; }

  TAEWinType WinType = wtAdd;
  TLigGrid* LigGrid = nullptr;

  TLigLabel* lHeader = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet *tsData = nullptr, *tsCourses = nullptr;
  TLigEdit *eCode = nullptr, *eName = nullptr, *eSName = nullptr, *eCourses = nullptr;
  TLigComboBox *cbUnv = nullptr, *cbFac = nullptr, *cbIns = nullptr, *cbSemBeg = nullptr, *cbSemEnd = nullptr;
  TLigComboBox *cbCourseSemBeg = nullptr, *cbCourseSemEnd = nullptr;
  TLigBitBtn *btnUnlock = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnAddCourses = nullptr,
             *btnDeleteCourse = nullptr, *btnCourseSemesters = nullptr;
  TLigGrid* gCourses = nullptr;
  TLigNav* navCourses = nullptr;

private:
  // Shows the block read: header, rights, its courses. Not named Paint:
  // that would override the control's painting and run at every repaint.
  void ShowRecord();
  void ClearControls();
  void UpdateCaption();
  // "07" when the typed code differs from the stored one; false stops the save.
  bool ChangeKey();
  QString FKey;          // the stored code of the block shown (trimmed)
  bool FModified = false;
  bool FEditAccessRight = true;
  bool FRecPresent = false;
  bool FPainting = false;
  TDidUnitKeys FUnitKeys;
  TLigVectorCombo *FUnv = nullptr, *FFac = nullptr, *FIns = nullptr;
};

// Installs the editor as the block list's insert and edit.
void InstallBlockEditor();
