#pragma once
// Ready-made dialogs of the group operations: copying or changing the
// scholarship-awarded flag of applications, adding applications, updating
// the closing form of courses, adding similar classes, the destination of an
// exam, and one semester through the run-time dialog. Each GetParams makes
// its window without an owner, shows it modally, reads it into a new
// parameter object that the caller owns and frees the window; the caller
// acts only when isOK() holds.

#include <QList>
#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "Components/grids/DialogMultiType.h"
#include "dictionaries/dialogs/UI.DialogLists.h"
#include "foundation/tools/Tools.Generator.h"
#include "foundation/utils/StudyVector.h"
#include "platform/core/DateTime.h"

class TLigPanel;
class TLigGroupBox;
class TLigBitBtn;
class TLigLabel;
class TLigFilter;
class TLigComboBox;
class TLigDatePicker;
class TLigCheckBox;
class TLigRadioButton;
class TLigEdit;
class TLigSpinEdit;

// The frame of every ready-made dialog: header, main panel, bottom panel
// with OK and Cancel.
class TfrmReadyDialog : public TLigForm {
public:
  using TLigForm::TLigForm;
  TLigPanel* pHeader = nullptr;
  TLigLabel* headerCaption = nullptr;
  TLigPanel* pMain = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigBitBtn* bbOK = nullptr;
  TLigBitBtn* obbCancel = nullptr;

protected:
  // Builds the frame: a client of AWidth x AHeight, the title and the header.
  void BuildFrame(const QString& AName, const QString& ATitle, int AWidth, int AHeight,
                  const QString& AHeader = QStringLiteral("Proszę wybrać opcje"));
  TLigGroupBox* Group(const QString& AName, const QString& ACaption, int ATop, int AHeight);
};

// ------------------------------------------------------------ applications

class TChooseApplicationParams : public TBaseDialogParams {
public:
  QList<int> Scolarships;
  int Choice = 0;  // 1 set the scholarship-awarded flag, 0 clear it
  TDateTime DateFrom = TDateTime(-1), DateTo = TDateTime(-1);
  int SemesterDest = 0, SemeterSrc = 0;
  TDateTime ApplicationDate = TDateTime(-1);
  bool OvrDateFrom = false, OvrDateTo = false, OvrAppDate = false;
  // "P.CHRG_TYPE in (...) and P.SEM=S" for the source (or destination)
  // semester; the semester condition alone when no type is chosen.
  QString GetFilterQuerySource(const QString& APrefix) const;
  QString GetFilterQueryDestination(const QString& APrefix) const;
};

class TfrmChooseApplicationDialog : public TfrmReadyDialog {
public:
  explicit TfrmChooseApplicationDialog(TComponent* AOwner, bool ACopyMode);
  QString ClassName() const override { return QStringLiteral("TfrmChooseApplicationDialog"); }
  void AfterConstruction() override;
  TLigRadioButton* rbAwarded = nullptr;
  TLigRadioButton* rbNotAwarded = nullptr;
  TLigFilter* lfScholarship = nullptr;
  TLigDatePicker* dpFrom = nullptr;
  TLigDatePicker* dpTo = nullptr;
  TLigCheckBox* cbOverwriteFrom = nullptr;
  TLigCheckBox* cbOverwriteTo = nullptr;
  TLigComboBox* cbSemesterSrc = nullptr;
  TLigComboBox* cbSemesterDest = nullptr;
  TLigDatePicker* dpAppDate = nullptr;
  TLigCheckBox* cbOverwriteAppDate = nullptr;
  // The pickers follow the destination semester; the dates are enabled
  // exactly when rbAwarded is checked.
  void SemesterChange();
  void ChoiceClick();
  void AfterLoadFilters() override;
  void bbOKClick();

private:
  bool FCopyMode;
};

class TDialogApplication {
public:
  static std::unique_ptr<TChooseApplicationParams> GetParams(bool ACopyMode);
};

class TAddApplicationDialogParams : public TBaseDialogParams {
public:
  QList<int> Scolarships, Semesters;
  TDateTime DateFrom = TDateTime(-1), DateTo = TDateTime(-1);  // -1: not given
};

class TfrmAddApplicationDialog : public TfrmReadyDialog {
public:
  explicit TfrmAddApplicationDialog(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmAddApplicationDialog"); }
  void AfterConstruction() override;
  TLigFilter* lfScholarship = nullptr;
  TLigFilter* lfSemesters = nullptr;
  TLigDatePicker* dpFrom = nullptr;
  TLigDatePicker* dpTo = nullptr;
  // The key of the one chosen semester, 0 unless exactly one is chosen.
  int Semester() const;
  void RefreshDates();
  void AfterLoadFilters() override;
  void bbOKClick();
};

class TAddApplicationDialog {
public:
  static std::unique_ptr<TAddApplicationDialogParams> GetParams();
};

// ------------------------------------------------------------ courses

namespace InputDialog {

class TDialogParams : public TBaseDialogParams {
public:
  QList<int> Semesters, CourseForms;
  int Closing = -1;
  bool ModifyCourses = false, ModifyOffer = false;
};

}  // namespace InputDialog

class TfrmInputDialog : public TfrmReadyDialog {
public:
  explicit TfrmInputDialog(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmInputDialog"); }
  void AfterConstruction() override;
  TLigFilter* lfSem = nullptr;
  TLigCheckBox* ocbCourses = nullptr;
  TLigFilter* lfOfferForm = nullptr;
  TLigComboBox* ocbClosing = nullptr;
  TLigCheckBox* ocbModifyOffers = nullptr;
};

class TInputDialog {
public:
  static std::unique_ptr<InputDialog::TDialogParams> GetParams();
};

class TAddSimilarUnitsDialogParams : public TBaseDialogParams {
public:
  int Semester = 0, UnitsCount = 0;
  std::unique_ptr<TFormatData> FormatData = std::make_unique<TFormatData>();
};

class TfrmAddSimilarUnits : public TfrmReadyDialog {
public:
  explicit TfrmAddSimilarUnits(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmAddSimilarUnits"); }
  void AfterConstruction() override;
  TLigComboBox* cbSemester = nullptr;
  TLigSpinEdit* seUnitsNumber = nullptr;
  TLigEdit* codeFormat = nullptr;
  TLigComboBox* code[6] = {};
  TLigEdit* codevalue[6] = {};
  TLigBitBtn* btnSave = nullptr;
  TLigBitBtn* btnClose = nullptr;
  // codeFormat := parts 1-3 + " - " + parts 4-6: a start value, or "[d+]"
  // for a counting part; an empty or NULL value shows as one blank.
  void RefreshPattern();
};

class TAddSimilarUnitsDialog {
public:
  static std::unique_ptr<TAddSimilarUnitsDialogParams> GetParams();
};

// ------------------------------------------------------------ exams

class TExamCardParams : public TBaseDialogParams {
public:
  TStudyVector vector;
  int semno = 0, semester = 0;
  bool limitAccess = false;
};

class TfrmChooseExamVectorDialog : public TfrmReadyDialog {
public:
  explicit TfrmChooseExamVectorDialog(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChooseExamVectorDialog"); }
  void AfterConstruction() override;
  TLigComboBox* cbUnv = nullptr;
  TLigComboBox* cbFac = nullptr;
  TLigComboBox* cbMjr = nullptr;
  TLigComboBox* cbSem = nullptr;
  TLigComboBox* cbSemno = nullptr;
  TLigComboBox* cbSsys = nullptr;
  TLigComboBox* cbStyp = nullptr;
  TLigCheckBox* cbLimitAccess = nullptr;
  TLigLabel* lbLimitAccess = nullptr;
};

class TDialogChooseExamVector {
public:
  static std::unique_ptr<TExamCardParams> GetParams();
};

// One semester of DIC_SEM through the run-time dialog; -1 when cancelled.
int ChooseSemesterKey(bool AWithZero);
