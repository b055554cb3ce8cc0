#pragma once
// "Zmiana kierunku": the parameters of moving a student to a new faculty
// record (its study vector, semester, statuses, the faculty and major
// numbers, the study-plan frame, how the courses are carried over) and of
// closing the old one. It asks and checks; it writes nothing.

#include <functional>

#include "middletier/MiddleTier.Functions.Params.h"
#include "students/dialogs/Student.GUI.Dialog.h"

class TframeStudentGeneral;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGroupBox;
class TLigPickFilter;

// The study-plan frame pick list of the didactics, single choice: the
// chosen frame head's code; false when none was chosen. Null until the
// didactics install it: "Ramówka:" then offers nothing.
inline std::function<bool(TComponent* AOwner, QString& ACode)> PickStudyPlanFrameHook;

class TfrmChangeMajor : public TfrmStudentParamsDialog {
public:
  TfrmChangeMajor(TComponent* AOwner, const TStudentKey& AKey);
  QString ClassName() const override { return QStringLiteral("TfrmChangeMajor"); }
  void AfterConstruction() override;

  static void GetParams(const TStudentKey& AKey, TChangeMajorParams& AParams);
  // The answers as the controls hold them.
  void FillParams(TChangeMajorParams& AParams) const;
  // "Nr fakultetu :": the student's highest faculty number plus 1.
  void ProposeDegno();
  void ProposeMajorNumber();

  TLigGroupBox *gbNewVector = nullptr, *gbNewFaculty = nullptr, *gbClose = nullptr;
  TframeStudentGeneral* frameGeneral = nullptr;
  TLigEdit* eDegno = nullptr;
  TLigBitBtn *btnDegno = nullptr, *btnMajorNumber = nullptr;
  TLigComboBox *ocbMajorNumber = nullptr, *ocbMoveCourses = nullptr, *ocbSemester = nullptr, *ocbSemno = nullptr,
               *ocbStatus = nullptr, *ocbSemBegStatus = nullptr, *ocbStudyFree = nullptr, *ocbMajorFee = nullptr,
               *ocbITS = nullptr, *ocbIPS = nullptr;
  TLigPickFilter* opfFrame = nullptr;
  TLigDatePicker *dpStartDate = nullptr, *dpFinishDate = nullptr;
  TLigCheckBox* chbClose = nullptr;

protected:
  bool CheckOK() override;

private:
  TStudentKey FKey;
};

// The combo "Przepisz kursy :" of the course modes, the first chosen.
void FillMoveCourseModes(TLigComboBox* ACombo);
