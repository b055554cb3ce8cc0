#pragma once
// The frame of the small parameter dialogs of the student register: a main
// box over "OK" and "Anuluj". "OK" closes with OK once CheckOK allows it;
// "Anuluj" closes with Cancel.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigPanel;

class TfrmStudentParamsDialog : public TLigForm {
public:
  explicit TfrmStudentParamsDialog(TComponent* AOwner);
  void AfterConstruction() override;
  void btnOKClick();
  void btnCancelClick();

  TLigPanel *pMain = nullptr, *pButtons = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;

protected:
  // The dialog's own checks before "OK" closes it; true by default.
  virtual bool CheckOK() { return true; }
};

// The date-time text of a date ("yyyy-mm-dd hh:nn:ss.z").
QString StudentDialogDateTime(TDateTime ADate);
