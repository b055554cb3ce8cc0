/*
 * Covers the workstation with a password panel, on command or once the cursor has rested too long.
 * A one-second timer drives Tick, which counts still seconds and calls Lock at the limit; Lock
 * stops the timer, runs the form modally and starts a new count. The form hides the other windows,
 * checks each typed password against the shared verifier and brings the windows back when it
 * closes.
 */
#include "security/taPasswordLockApp.h"

#include "security/taPasswordSettings.h"
#include "security/taPasswordVerifier.h"
#include "security/taUser.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "platform/core/Messages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <limits>
#include <vector>

TfrmPasswordLock::TfrmPasswordLock(TComponent* AOwner, TWinControl* AClient) : TLigForm(AOwner), FClient(AClient) {}

void TfrmPasswordLock::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPasswordLock"));
  SetCaption(QStringLiteral("Blokada stanowiska"));
  BorderStyle = bsNone;
  // With a client control the form becomes its child and follows its size; with none it stays a
  // borderless window of its own.
  if (FClient) {
    SetParent(FClient);
    SetBounds(0, 0, FClient->ClientWidth(), FClient->ClientHeight());
    SetAlign(alClient);
  }
  pMain = Make<TLigPanel>(this);
  pMain->SetName(QStringLiteral("pMain"));
  pMain->SetParent(this);
  pMain->SetBounds(0, 0, 380, 150);
  const auto label = [this](const char* AName, int ALeft, int ATop, int AWidth, const QString& AText) {
    TLigLabel* l = Make<TLigLabel>(pMain);
    l->SetName(QLatin1String(AName));
    l->SetParent(pMain);
    l->SetBounds(ALeft, ATop, AWidth, 18);
    l->SetCaption(AText);
    return l;
  };
  labInfo = label("labInfo", 16, 12, 350, QStringLiteral("Aby odblokować stanowisko proszę podać hasło"));
  labUser = label("labUser", 16, 40, 150, QStringLiteral("Zalogowany użytkownik :"));
  lUser = label("lUser", 170, 40, 200, QString());
  label("labPassword", 16, 74, 150, QStringLiteral("Hasło :"));
  ePassword = Make<TLigEdit>(pMain);
  ePassword->SetName(QStringLiteral("ePassword"));
  ePassword->SetParent(pMain);
  ePassword->SetBounds(170, 70, 190, 24);
  ePassword->SetPasswordChar(u'*');
  ePassword->OnKeyDown = [this](TObject*, Word& AKey, TShiftState) {
    if (AKey == 13) {
      // Zeroing the key marks Enter as handled, so it is not processed again after the unlock
      // attempt.
      AKey = 0;
      TryUnlock();
    }
  };
  btnOK = Make<TLigBitBtn>(pMain);
  btnOK->SetName(QStringLiteral("btnOK"));
  btnOK->SetParent(pMain);
  btnOK->SetBounds(267, 108, 93, 31);
  btnOK->SetCaption(QStringLiteral("&OK"));
  btnOK->OnClick = [this](TObject*) { TryUnlock(); };
  OnResize = [this](TObject*) { CenterPanel(); };
  // The name is read at each showing, not at construction, and the edit can take the focus only
  // once the form is visible.
  OnShow = [this](TObject*) {
    lUser->SetCaption(CurrentUser().FirstName + u' ' + CurrentUser().SurName);
    CenterPanel();
    BringToFront();
    ePassword->SetFocus();
  };
}

// A client area of 1000 x 600 puts the 380 x 150 panel at (310, 225). Runs on show and after each
// resize.
void TfrmPasswordLock::CenterPanel() {
  pMain->SetBounds((ClientWidth() - pMain->Width()) / 2, (ClientHeight() - pMain->Height()) / 2, pMain->Width(),
                   pMain->Height());
}

bool TfrmPasswordLock::TryUnlock() {
  QString typed = ePassword->Text();
  const bool ok = MatchesUserPassword(typed);
  WipeText(typed);
  ePassword->SetText(QString());
  if (ok) SetModalResult(mrOk);
  else MsgWarning(QStringLiteral("Niepoprawne hasło odblokowujące!"));
  ePassword->SetFocus();
  return ok;
}

int TfrmPasswordLock::ShowModal() {
  // Nothing of the program stays visible beside the lock.
  TCustomForm* host = FClient ? GetParentForm(FClient) : nullptr;
  // Weak references, because a form may be destroyed while the lock is up; such an entry then
  // yields null and is passed over.
  std::vector<TWeakRef<TCustomForm>> hidden;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    // The host form must stay, as the lock lies inside it. Forms already invisible are left out,
    // or they would appear after the unlock.
    if (f == this || f == host || f->Parent() || !f->Visible()) continue;
    hidden.emplace_back(f);
  }
  for (auto& ref : hidden)
    if (TCustomForm* f = ref.Get()) f->Hide();
  int result = mrNone;
  try {
    result = TLigForm::ShowModal();
  } catch (...) {
    // The windows must come back on an exception too, before it travels on.
    for (auto& ref : hidden)
      if (TCustomForm* f = ref.Get()) f->Show();
    throw;
  }
  for (auto& ref : hidden)
    if (TCustomForm* f = ref.Get()) f->Show();
  return result;
}

// ---------------------------------------------------------------- idle lock

TIdleLock::TIdleLock(TComponent* AOwner, TWinControl* AClient, TCursorSource ACursor)
    : FOwner(AOwner), FClient(AClient), FCursor(std::move(ACursor)), FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetInterval(1000);
  FTimer->OnTimer = [this](TObject*) { Tick(); };
  FTimer->SetEnabled(true);
}

// Defined here because the header only forward-declares TTimer, and deleting it through unique_ptr
// needs the full type.
TIdleLock::~TIdleLock() = default;

bool TIdleLock::TimerRunning() const { return FTimer->Enabled(); }

// Reads the user and the settings on each call, so a changed limit counts from the next tick. 5
// minutes give 300.
int TIdleLock::LockAfterSeconds() const {
  const int mins = CurrentUser().LockScreenMins;
  if (!PasswordSettings().AutoLockApp || mins <= 0) return 0;
  // In 64 bits: minutes x 60 leave an int above 35,791,394 minutes, and a
  // wrapped product would lock at once or never. The idle count is an int.
  return int(std::min<qint64>(qint64(mins) * 60, std::numeric_limits<int>::max()));
}

void TIdleLock::Tick() {
  const TPoint p = FCursor ? FCursor() : TPoint{};
  // The first tick has nothing to compare with and only records the position. With a limit of 300
  // the lock comes at a count of 301, since the test below is "greater than".
  if (FHaveLast && p.X == FLast.X && p.Y == FLast.Y) ++FIdle;
  else FIdle = 0;
  FLast = p;
  FHaveLast = true;
  const int limit = LockAfterSeconds();
  if (limit > 0 && FIdle > limit) Lock();
}

void TIdleLock::Lock() {
  // The modal loop keeps handling events, so the lock command can arrive again while the lock is
  // shown; the flag stops a second one.
  if (FLocking) return;
  FLocking = true;
  FTimer->SetEnabled(false);
  FIdle = 0;
  try {
    std::unique_ptr<TfrmPasswordLock> lock(Make<TfrmPasswordLock>(FOwner, FClient));
    lock->ShowModal();
  } catch (...) {
    // Without this the timer would stay off and FLocking set, and no later lock could start.
    FLocking = false;
    FIdle = 0;
    FTimer->SetEnabled(true);
    throw;
  }
  FLocking = false;
  FIdle = 0;
  // The next tick takes the cursor's place as a new starting point.
  FHaveLast = false;
  FTimer->SetEnabled(true);
}
