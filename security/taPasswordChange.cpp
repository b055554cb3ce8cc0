/*
 * Decides whether the logged-in user has to change the password, shows the modal window for it and
 * carries the change out. ShowPasswordChangeIfDue turns the user's flag, the settings and the
 * server time into one of four answers; three of them open the form, as forced or voluntary. The
 * form is built in AfterConstruction, then fitted to the case by Prepare, which needs Forced set
 * beforehand. OK runs the checks, writes the new key to the server and only then updates the user
 * object and the verifier that the workstation lock also uses.
 */
#include "security/taPasswordChange.h"

#include "security/taPasswordVerifier.h"
#include "security/taUser.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/tools/Tools.Security.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

namespace {

// Surrounding blanks are ignored, so " 30 " gives 30; empty text, other text and a number too
// large for an int give 0. A negative number comes back as it is, which is why the caller tests
// with <= 0.
int NumberOrZero(const QString& AText) {
  bool ok = false;
  const int n = AText.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// A negative value from the server is treated as no usable time, and the local clock stands in for
// it.
TDateTime ServerTimeOrNow() {
  const TDateTime t = TFunctions::GetServerTime();
  return t.Value() < 0 ? Now() : t;
}

}  // namespace

// Returns a reference to the one stored function, so assigning to the result replaces what
// cancelling does. Application is tested when the hook runs, not when it is made.
std::function<void()>& PasswordChangeExitHook() {
  static std::function<void()> hook = [] {
    if (Application) Application->Terminate();
  };
  return hook;
}

TDateTime PasswordDueLimit(TDateTime AServerTime, const QString& ADays, const QString& AMonths) {
  const int d = NumberOrZero(ADays);
  int m = NumberOrZero(AMonths);
  if (d <= 0 && m <= 0) m = 1;
  // Months go first, then days. With "10" days and "2" months a server time of 20 May goes back to
  // 20 March and then to 10 March; a password last changed before that moment is overdue.
  return IncDay(IncMonth(AServerTime, -m), -d);
}

// The order of the tests is the rule: a pending forced change wins over everything, a command from
// the user comes next, and only a start under strict passwords looks at the age.
TPasswordDue PasswordChangeDue(bool AAtStart, const TUser& AUser, const TPasswordSettings& ASettings,
                               const std::function<TDateTime()>& AServerTime) {
  if (AUser.ForcePassChange) return TPasswordDue::Forced;
  if (!AAtStart) return TPasswordDue::Voluntary;
  if (!ASettings.StrictPasswords) return TPasswordDue::None;
  const TDateTime limit = PasswordDueLimit(AServerTime(), ASettings.PassPrdDays, ASettings.PassPrdMon);
  // The comparison is strict and includes the time of day: a change made exactly at the limit
  // still counts as in time.
  return CompareDateTime(AUser.PassLastMdf, limit) < 0 ? TPasswordDue::Overdue : TPasswordDue::None;
}

void ShowPasswordChangeIfDue(bool AAtStart) {
  switch (PasswordChangeDue(AAtStart, CurrentUser(), PasswordSettings(), ServerTimeOrNow)) {
    case TPasswordDue::None: return;
    case TPasswordDue::Forced:
    // Overdue opens the same window as Forced: no current password is asked, and cancelling leads
    // out of the program.
    case TPasswordDue::Overdue: ShowPasswordChange(true); return;
    case TPasswordDue::Voluntary: ShowPasswordChange(false); return;
  }
}

int ShowPasswordChange(bool AForced) {
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  // The form has an owner but is freed here when the pointer leaves scope, so windows do not pile
  // up under the main form.
  std::unique_ptr<TfrmPasswordChange> form(Make<TfrmPasswordChange>(owner));
  form->Forced = AForced;
  form->Prepare(ServerTimeOrNow());
  return form->ShowModal();
}

TfrmPasswordChange::TfrmPasswordChange(TComponent* AOwner) : TLigForm(AOwner) {}

// Builds all controls once at full size, with every rule and the current password's row in place;
// Prepare later hides what does not apply. The panels are stacked from the top and their heights
// add up to 130 + 42 + 42 + 146 = 360, which leaves the buttons their place at 366.
void TfrmPasswordChange::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPasswordChange"));
  SetCaption(QStringLiteral("Wymagana zmiana hasła"));
  BorderStyle = bsToolWindow;
  Position = poScreenCenter;
  SetBounds(0, 0, 420, 421);
  const auto panel = [this](const char* AName, int ATop, int AHeight, const QString& AText) {
    TLigPanel* p = Make<TLigPanel>(this);
    p->SetName(QLatin1String(AName));
    p->SetParent(this);
    p->SetAlign(alTop);
    p->SetBounds(0, ATop, 420, AHeight);
    p->SetCaption(AText);
    return p;
  };
  const auto label = [](TWinControl* AParent, const char* AName, int ATop, const QString& AText) {
    TLigLabel* l = Make<TLigLabel>(AParent);
    l->SetName(QLatin1String(AName));
    l->SetParent(AParent);
    l->SetBounds(12, ATop, 390, 18);
    l->SetCaption(AText);
    return l;
  };
  pTop = panel("pTop", 0, 130, QString());
  labPassed = label(pTop, "labPassed", 10, QStringLiteral("Upłynęło "));
  labPeriodName = label(pTop, "labPeriodName", 32, QStringLiteral("XX miesięcy od ostatniej zmiany hasła."));
  labDescr = label(pTop, "labDescr", 58, QStringLiteral("Proszę podać nowe hasło."));
  labUser = label(pTop, "labUser", 84, QStringLiteral("Użytkownik:"));
  labUserName = label(pTop, "labUserName", 104, QString());
  pReqStrong = panel("pReqStrong", 130, 42,
                     QStringLiteral("Hasło musi zawierać 1 małą literę, 1 dużą literę, 1 znak niebędący literą oraz "
                                    "mieć długość 8 znaków lub więcej."));
  pReqNonSimilar = panel("pReqNonSimilar", 172, 42, QStringLiteral("Hasło nie może być identyczne z oprzednim."));
  pPasswords = panel("pPasswords", 214, 146, QString());
  // Each label sits 3 pixels below the top of its edit, and the rows are 36 apart (14, 50, 86).
  // Prepare repeats these numbers when it moves the rows, so both places must change together.
  // ALab is a reference to the member that receives the label.
  const auto edit = [this](const char* AName, int ATop, const QString& ALabel, TLigLabel*& ALab) {
    TLigLabel* l = Make<TLigLabel>(pPasswords);
    ALab = l;
    l->SetParent(pPasswords);
    l->SetBounds(12, ATop + 3, 150, 18);
    l->SetCaption(ALabel);
    TLigEdit* e = Make<TLigEdit>(pPasswords);
    e->SetName(QLatin1String(AName));
    e->SetParent(pPasswords);
    e->SetBounds(170, ATop, 220, 24);
    e->SetPasswordChar(u'*');
    return e;
  };
  // The current password, asked for a change the user makes himself (not
  // for one forced at start, which follows his login).
  ePassOld = edit("ePassOld", 14, QStringLiteral("Obecne hasło :"), labPassOld);
  ePass = edit("ePass", 50, QStringLiteral("Nowe hasło :"), labPass);
  ePass2 = edit("ePass2", 86, QStringLiteral("Potwierdzenie hasła :"), labPass2);
  btnOK = Make<TLigBitBtn>(this);
  btnOK->SetName(QStringLiteral("btnOK"));
  btnOK->SetParent(this);
  btnOK->SetBounds(210, 366, 93, 31);
  btnOK->SetAnchors(akRight | akBottom);  // the form loses the rows of the hidden rules
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel = Make<TLigBitBtn>(this);
  btnCancel->SetName(QStringLiteral("btnCancel"));
  btnCancel->SetParent(this);
  btnCancel->SetBounds(310, 366, 93, 31);
  btnCancel->SetAnchors(akRight | akBottom);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
}

void TfrmPasswordChange::Prepare(TDateTime AServerTime) {
  // A copy of the settings is kept, so that OK applies the same-as-before rule as the window
  // showed it, even if the settings change while it is open.
  FSettings = PasswordSettings();
  const TUser& user = CurrentUser();
  const qint64 n = DaysBetween(AServerTime, user.PassLastMdf);
  if (Forced) {
    SetCaption(QStringLiteral("Wymagana zmiana hasła"));
  } else {
    if (n == 0) labPassed->SetCaption(QStringLiteral("Ostatnia zmiana hasła: DZISIAJ"));
    else if (n == 1) labPassed->SetCaption(QStringLiteral("Ostatnia zmiana hasła: WCZORAJ"));
    else
      labPassed->SetCaption(QStringLiteral("Ostatnia zmiana hasła: ") + DateToStr(user.PassLastMdf) +
                            QStringLiteral(" (") + QString::number(n) + QStringLiteral(" dni temu)"));
    labPeriodName->SetVisible(false);
    SetCaption(QStringLiteral("Zmiana hasła"));
  }
  labUserName->SetCaption(user.FirstName + u' ' + user.SurName + QStringLiteral(" (") + user.Login + u')');
  pReqStrong->SetVisible(FSettings.PassUseStrong);
  pReqNonSimilar->SetVisible(FSettings.PassNonSimilar);
  // Without the current password's row the new ones move up into it.
  const bool askOld = !Forced;
  ePassOld->SetVisible(askOld);
  labPassOld->SetVisible(askOld);
  const int shift = askOld ? 0 : 36;
  ePass->SetTop(50 - shift);
  labPass->SetTop(53 - shift);
  ePass2->SetTop(86 - shift);
  labPass2->SetTop(89 - shift);
  pPasswords->SetHeight(askOld ? 146 : 110);
  // Takes off the same heights that were hidden above. A forced change with both rules shown gives
  // 421 - 36 = 385; a voluntary one with both hidden gives 421 - 84 = 337.
  SetHeight(421 - (askOld ? 0 : 36) - (FSettings.PassUseStrong ? 0 : 42) - (FSettings.PassNonSimilar ? 0 : 42));
  // A change forced by the flag has nothing to do with age, so both lines are emptied. For an
  // overdue password labPassed keeps its first text, "Upłynęło ", and the number of days set below
  // completes the sentence.
  if (user.ForcePassChange) {
    labPassed->SetCaption(QString());
    labPeriodName->SetCaption(QString());
  } else {
    labPeriodName->SetCaption(QString::number(n) + QStringLiteral(" dni od ostatniej zmiany hasła."));
  }
}

bool TfrmPasswordChange::btnOKClick() {
  QString old = ePassOld->Text();
  QString pass = ePass->Text();
  QString confirmation = ePass2->Text();
  // Overwrites the local copies of all three texts. Each way out of this method has to call it,
  // early returns included.
  const auto wipe = [&] {
    WipeText(old);
    WipeText(pass);
    WipeText(confirmation);
  };
  // Anybody at an unlocked desk could otherwise take the account over: the
  // current password first, checked as the workstation lock checks it.
  if (!Forced && !MatchesUserPassword(old)) {
    wipe();
    ePassOld->SetText(QString());
    MsgWarning(QStringLiteral("Obecne hasło jest nieprawidłowe!"));
    if (ePassOld->CanFocus()) ePassOld->SetFocus();
    return false;
  }
  // On a refusal the new password edits keep their text and the window stays open for another try.
  if (!CheckPasswordPolicy(pass, confirmation)) {
    wipe();
    return false;
  }
  // Compares with the remembered verifier, so only an identical password is refused; one that
  // differs in a single character passes this test. It must run before RememberUserPassword
  // replaces the verifier.
  if (FSettings.PassNonSimilar && MatchesUserPassword(pass)) {
    MsgWarning(QStringLiteral("Nowe hasło musi różnić się od poprzedniego!"));
    wipe();
    return false;
  }
  TUser& user = CurrentUser();
  const QString key = MakePasswordKey(pass);
  // The key, the change date and the cleared flag go in one update, so the server cannot hold a
  // new key with the old flag. The date is the server's own 'now'.
  QString reply = SQLUpdateAudit(
      QStringLiteral("G_USERS"),
      QStringLiteral("PASSKEY='%1', PASS_LAST_MODIF='now', FORCE_PASS_CHANGE='%2'").arg(key, DBCharFalse()),
      QStringLiteral("CODE='") + QString::number(user.UserCode()) + u'\'');
  // Nothing in memory has changed yet at this point, so after a failed update the old password
  // still unlocks the workstation.
  if (!IsResultOK(reply)) {
    wipe();
    return false;
  }
  user.PassLastMdf = ServerTimeOrNow();
  // Must come before wipe, which empties pass. The string stored in TUser::Password survives that,
  // because WipeText detaches its text before overwriting it.
  RememberUserPassword(pass);
  user.ForcePassChange = false;
  wipe();
  ePassOld->SetText(QString());
  ePass->SetText(QString());
  ePass2->SetText(QString());
  MsgInfo(QStringLiteral("[b][blue]Hasło zostało zmienione[/blue][/b].||Proszę zapamiętać hasło lub zapisać je w "
                         "bezpiecznym miejscu."));
  SetModalResult(mrOk);
  return true;
}

void TfrmPasswordChange::btnCancelClick() {
  if (!Forced) {
    SetModalResult(mrCancel);
    return;
  }
  // Answering no leaves the window open, so a required change can be left only by changing the
  // password or by running the exit hook.
  if (MsgQuestion(QStringLiteral("Anulować zmianę hasła i wyjść z programu?"))) {
    // The modal result is set before the hook runs, so the window closes even if a replaced hook
    // merely returns. An empty hook is skipped.
    SetModalResult(mrCancel);
    if (PasswordChangeExitHook()) PasswordChangeExitHook()();
  }
}
