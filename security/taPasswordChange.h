#pragma once
// The change of the logged-in user's own password: when a change is due (a
// forced change, or an overdue password under strict rules), the window
// "Zmiana hasła" / "Wymagana zmiana hasła", and the change itself (policy,
// same-as-before check, the new salted key written with the audit columns).

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"
#include "security/taPasswordSettings.h"

#include <functional>

class TLigLabel;
class TLigPanel;
class TLigEdit;
class TLigBitBtn;
class TUser;

// The oldest change date that is not yet overdue: the server time moved back
// by the months, then by the days (each 0 when not a number); with neither
// above 0 the period is one month.
TDateTime PasswordDueLimit(TDateTime AServerTime, const QString& ADays, const QString& AMonths);

enum class TPasswordDue { None, Forced, Overdue, Voluntary };
// Whether and how the change window opens. AServerTime is asked only when
// the answer depends on it (not for a forced change).
TPasswordDue PasswordChangeDue(bool AAtStart, const TUser& AUser, const TPasswordSettings& ASettings,
                               const std::function<TDateTime()>& AServerTime);

// Opens the change window when due; the main window calls it with true when
// first shown and with false from its command "Hasło użytkownika".
void ShowPasswordChangeIfDue(bool AAtStart);
// Creates the window owned by the main window, shows it modally and frees it.
int ShowPasswordChange(bool AForced);

// What cancelling a required change does: ends the program (the shell's
// Application.Terminate by default).
std::function<void()>& PasswordChangeExitHook();

class TfrmPasswordChange : public TLigForm {
public:
  explicit TfrmPasswordChange(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPasswordChange"); }
  void AfterConstruction() override;

  bool Forced = false;
  // Fills the texts for the current user; ShowPasswordChange calls it.
  void Prepare(TDateTime AServerTime);
  // "OK": true when the server took the new key (the window then closes).
  // A change the user makes himself asks his current password first.
  bool btnOKClick();
  // "Z&amknij".
  void btnCancelClick();

  TLigPanel *pTop = nullptr, *pReqStrong = nullptr, *pReqNonSimilar = nullptr, *pPasswords = nullptr;
  TLigLabel *labPassed = nullptr, *labPeriodName = nullptr, *labDescr = nullptr, *labUser = nullptr,
            *labUserName = nullptr;
  TLigEdit *ePassOld = nullptr, *ePass = nullptr, *ePass2 = nullptr;
  TLigLabel *labPassOld = nullptr, *labPass = nullptr, *labPass2 = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;

private:
  TPasswordSettings FSettings;
};
