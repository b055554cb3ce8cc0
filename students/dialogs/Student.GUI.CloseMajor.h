/*
 * Declares a small modal dialog, built on the common parameter frame, whose static GetParams runs
 * it from creation to release.
 */
#pragma once
// "Zamknięcie kierunku": the finishing date of a student's faculty record.

#include "middletier/MiddleTier.Functions.Params.h"
#include "students/dialogs/Student.GUI.Dialog.h"

class TLigDatePicker;
class TLigGroupBox;

class TfrmCloseMajor : public TfrmStudentParamsDialog {
public:
  TfrmCloseMajor(TComponent* AOwner, const TStudentKey& AKey);
  QString ClassName() const override { return QStringLiteral("TfrmCloseMajor"); }
  void AfterConstruction() override;

  static void GetParams(const TStudentKey& AKey, TCloseMajorParams& AParams);
  // Reads the live date picker, so it must be called before the form is freed.
  void FillParams(TCloseMajorParams& AParams) const;

  TLigGroupBox* gbClose = nullptr;
  TLigDatePicker* dpFinishDate = nullptr;

private:
  TStudentKey FKey;
};
