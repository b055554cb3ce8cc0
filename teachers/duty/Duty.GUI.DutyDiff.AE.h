#pragma once
// "Karta modyfikacji terminu": the absence of a class term's teacher (reason
// and hours) and the substitution by another teacher (teacher and hours),
// stored through the duty-difference gateway. Set the term, show modally,
// then read Modified: true when the card saved or was changed.

#include <QString>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigPickFilter;
class TDutyDiff;
class TUnitDay;

class TfrmDutyDiffAE : public TLigForm {
public:
  explicit TfrmDutyDiffAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmDutyDiffAE"); }
  void AfterConstruction() override;

  TUnitDay* UnitDay() const { return FUnitDay; }
  void SetUnitDay(TUnitDay* AValue) { FUnitDay = AValue; }
  bool Modified() const { return FModified; }

  // Both groups from the stored modification; Modified false.
  void Reset();
  void AbsenceClick();
  void SubstitutionClick();
  void PickSubstitute();
  void ClearSubstitute();
  // Checks the groups and writes through the gateway; false (the card stays
  // open) when a required field is missing or wrong.
  bool Save();

  TLigLabel *lTeacher = nullptr, *lCourse = nullptr, *lUnit = nullptr, *lTerm = nullptr, *lPlace = nullptr;
  TLigGroupBox *gbAbsence = nullptr, *gbSubstitution = nullptr;
  TLigCheckBox *chbAbsence = nullptr, *chbSubstitution = nullptr;
  TLigEdit *eAbsenceHours = nullptr, *eSubstituteHours = nullptr;
  TLigComboBox* cbReason = nullptr;
  TLigPickFilter* pfSubstitute = nullptr;
  TLigBitBtn *btnReset = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSave = nullptr, *acCancel = nullptr;

protected:
  void DoShow() override;

private:
  void SetModified(bool AValue);
  // The substitute and hours of ASubstitution, or no teacher and AHours.
  void ShowSubstitute(const TDutyDiff* ASubstitution, const QString& AHours);
  void EnableGroups();
  // The term's length in teaching hours, two decimals.
  QString TermHours() const;

  TUnitDay* FUnitDay = nullptr;
  bool FModified = false;
  bool FLoading = false;
};
