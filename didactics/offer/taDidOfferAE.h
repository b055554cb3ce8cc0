#pragma once
// The course editor: one course of the offer (D_OFFER) with its forms
// (D_OFRFRM) and its block memberships (D_OFRBLK). "&Zapisz" writes the
// course row (a typed-over code first, through "07"); forms and blocks are
// written row by row as they are posted, independent of it.

#include <QString>
#include <functional>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TPageControl;
class TTabSheet;
class TFrameOfferList;

struct TCourseModification {
  bool Modified = false;        // anything changed
  bool ClosingChanged = false;  // the closing-form combo was changed by the user
  bool NewCourse = false;       // added or copied in this window
  bool SumECTSchanged = false;
  bool KeyModified = false;  // the code was typed over
  bool RecPresent = false;   // the course is in D_OFFER
  bool EditAccessRight = false;
  bool FullTitleMod = false, FullEngTitleMod = false, FullGerTitleMod = false, FullFraTitleMod = false;
  bool Saved = false;       // stored or loaded
  int FirstFormCode = -1;   // the form code of the first form by code
  // After a load: stored, titles as typed, nothing changed.
  void Reset() {
    Saved = FullTitleMod = FullEngTitleMod = FullGerTitleMod = FullFraTitleMod = true;
    Modified = SumECTSchanged = KeyModified = ClosingChanged = false;
  }
};

// The teacher pick list (a single choice); true with the chosen code.
// Installed by the teachers' subsystem; while none is, the pick buttons
// are disabled and codes are typed.
inline std::function<bool(QString& ACode)> PickTeacherHook;
// The same list in multiple choice; true with the chosen teachers' names as
// the list gives them and their IDs joined by ",".
inline std::function<bool(TComponent* AOwner, QString& ANames, QString& AKeys)> PickTeachersByIdHook;

class TfrmDidOfferAE : public TLigForm {
public:
  explicit TfrmDidOfferAE(TComponent* AOwner);
  ~TfrmDidOfferAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidOfferAE"); }
  void AfterConstruction() override;
  bool CloseQuery() override;

  void ReadFromTable(const QString& AKey);
  void FormShow();
  // Leaving the code while adding: an existing course is loaded for edit.
  void CodeExit();
  void UnlockClick();
  void Save();
  // The sum of the weights of the forms without an automatic mark, rounded
  // to 4 decimals, is 1 (or no such form): else the warning.
  void CheckWeights();
  void ShowFormsSummary();
  // "&Kopiuj": asks the new code, then Copy.
  void CopyClick();
  bool Copy(const QString& ANewCode);
  // Moves to the opener's previous (ABackward) or next course.
  void Step(bool ABackward);
  void TeacherExit();
  void PickTeacher();
  void PickBlocks();
  void SetModified();

  // The forms page: the grid's record events.
  bool FormValidation();
  QString FormInsert();
  void FormUpdate();
  void FormDelete();
  // The blocks page.
  bool BlockValidation();
  void BlockInsert();
  void BlockUpdate();
  void BlockDelete();

  TAEWinType WinType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  TCourseModification CourseModification;
  QString FKey;  // the code of the course shown, trimmed

  TLigLabel *lHeader = nullptr, *lTeacher = nullptr, *lForms = nullptr, *lECTSInfo = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet *tsBasic = nullptr, *tsDescr = nullptr, *tsForms = nullptr, *tsBlocks = nullptr, *tsSuppl = nullptr;
  TLigEdit *eCode = nullptr, *eTeacher = nullptr, *eSName = nullptr, *eSumECTS = nullptr;
  TLigEdit *eEngSName = nullptr, *eGerSName = nullptr, *eFraSName = nullptr;
  TLigMemo *mName = nullptr, *mEngName = nullptr, *mGerName = nullptr, *mFraName = nullptr;
  TLigMemo *mRem = nullptr, *mDescr = nullptr, *mApx = nullptr;
  TLigGroupBox *gbRem = nullptr, *gbDescr = nullptr, *gbApx = nullptr;
  TLigComboBox *cbUnv = nullptr, *cbFac = nullptr, *cbIns = nullptr, *cbKind = nullptr;
  TLigCheckBox* chbCost = nullptr;
  TLigPanel* pECTS = nullptr;
  TLigBitBtn *btnUnlock = nullptr, *btnTeacher = nullptr, *btnCopy = nullptr, *btnPrior = nullptr,
             *btnNext = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnBlocks = nullptr;
  // Forms.
  TLigGrid* gForms = nullptr;
  TLigNav* navForms = nullptr;
  TLigPanel* gbForm = nullptr;
  TLigComboBox *cbForm = nullptr, *cbClosing = nullptr;
  TLigEdit *eCP = nullptr, *eHR = nullptr, *eMinGroup = nullptr, *eWeight = nullptr, *eSelfCP = nullptr,
           *eSelfHR = nullptr;
  TLigCheckBox *chbMain = nullptr, *chbAuto = nullptr;
  // Blocks.
  TLigGrid* gBlocks = nullptr;
  TLigNav* navBlocks = nullptr;
  TLigPanel* gbBlock = nullptr;
  TLigEdit* eBlocks = nullptr;
  TLigComboBox *cbSemBeg = nullptr, *cbSemEnd = nullptr;

private:
  // Shows the course read: rights, lists, nothing changed yet. Not named Paint:
  // that would override the control's painting and run at every repaint.
  void ShowRecord();
  void ClearAll();
  void UpdateCaption();
  void UnitChange();
  void ApplyRights();
  void SetPagesVisible(bool AVisible);
  // The key change of the save: false stops it.
  bool ChangeKey();
  void SaveNewECTS();
  void TitleTyped(TLigEdit* AShort, TLigMemo* AFull, bool TCourseModification::*AFlag);
  void MemoEnter(TLigGroupBox* ABox);
  void FormRowToBox();
  void FormStateChange();
  void BlockStateChange();
  // The form code of the course's main form, -1 when none.
  int MainFormCode() const;
  bool FormUsedByEntries(int AFormCode) const;
  bool PutForm(bool AInsert, int AID, QString& ANewID);
  bool FPainting = false;
  bool FTitleCopying = false;
  TDidUnitKeys FUnitKeys;
  TLigVectorCombo *FUnv = nullptr, *FFac = nullptr, *FIns = nullptr;
  int FEditedClosing = -1;  // the closing form of the row being edited
};

// Installs the editor as the course list's insert and edit.
void InstallOfferEditor();
