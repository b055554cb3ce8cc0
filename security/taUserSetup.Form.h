#pragma once
// The window "Ustawienia użytkownika": the user's default login, lock time,
// photo display, e-mail separator and the look of the application; saving
// goes through SaveUserSetup.

#include <functional>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;

// The workstation's ini file; the shell installs it at start.
inline std::function<QString()> WorkstationIniHook;

class TfrmUserSetup : public TLigForm {
public:
  explicit TfrmUserSetup(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmUserSetup"); }
  void AfterConstruction() override;

  TLigGroupBox *gbBasic = nullptr, *gbLook = nullptr;
  TLigEdit *eLogin = nullptr, *eLockScreenMins = nullptr, *eMailSeparator = nullptr;
  TLigLabel* labMins = nullptr;
  TLigCheckBox *chbPhotoAutoShow = nullptr, *chbDisableGradients = nullptr, *chbDisableNewSkin = nullptr;
  TLigGrid* ogExample = nullptr;
  TLigComboBox *cmbColorScheme = nullptr, *cmbGrid = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;

private:
  void FormShow();
  void btnOKClick();
  QString IniPath() const;
  QString FShownLogin;
};
