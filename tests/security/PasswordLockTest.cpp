// The workstation lock over a real offscreen main window: the idle count on
// the manual clock, the password check, the timer while the lock is shown
// and what a grab of the main window shows under the lock.
#include <gtest/gtest.h>

#include "Components/controls/LigForm.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "security/taPasswordLockApp.h"
#include "security/taPasswordSettings.h"
#include "security/taPasswordVerifier.h"
#include "security/taUser.h"

#include <QImage>
#include <limits>

namespace {

// Drives the workstation lock with a known user, a remembered password and two windows. A red
// panel fills the main window, so counting red pixels in a grab tells whether its content can be
// seen. Each test builds a TIdleLock from the main window, the panel and a function giving the
// mouse position, then calls Lock or advances the clock while a ModalResponder plays the user.
class PasswordLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetCurrentUser();
    CurrentUser().Login = "BLOKADA";
    CurrentUser().FirstName = "Anna";
    CurrentUser().SurName = "Zamknięta";
    RememberUserPassword("Tajne123");
    // The lambda reads AutoLock at each call, so a test can switch it after SetUp. It holds the
    // fixture's address, which is why TearDown has to clear the source.
    PasswordSettingsSource() = [this] {
      TPasswordSettings s;
      s.AutoLockApp = AutoLock;
      return s;
    };
    Main = Make<TLigForm>(nullptr);
    Main->SetBounds(0, 0, 640, 480);
    // The panel is made with Main as its owner, so TearDown deletes only the two forms.
    Client = Make<TPanel>(Main);
    Client->SetParent(Main);
    Client->SetAlign(alClient);
    Client->SetColor(clRed);
    Other = Make<TLigForm>(nullptr);
    Other->SetBounds(700, 0, 200, 200);
    UiTest::ShowAndWait(Main);
    Other->Show();
  }
  void TearDown() override {
    delete Other;
    delete Main;
    PasswordSettingsSource() = nullptr;
    WipeUserPassword();
    ResetCurrentUser();
  }
  // Pixels of the main window's own colour in a grab of it.
  int RedPixels() {
    const QImage image = UiTest::Grab(Main);
    int red = 0;
    // Every fourth pixel is sampled in both directions, 160 x 120 = 19,200 probes for a 640 x 480
    // image. The tests only ask whether the count is zero.
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (UiTest::PixelAt(image, x, y) == clRed) ++red;
    return red;
  }

  UiTest::ManualClock Clock;
  UiTest::MessageCapture Messages;
  bool AutoLock = true;
  TLigForm* Main = nullptr;
  TLigForm* Other = nullptr;
  TPanel* Client = nullptr;
};

TEST_F(PasswordLockTest, OnlyTheCurrentPasswordUnlocks) {
  TIdleLock idle(Main, Client, [] { return TPoint{10, 10}; });
  ASSERT_GT(RedPixels(), 0);
  int shown = 0;
  // Lock shows its window modally, so the checks made under the lock have to run in this callback,
  // set up before the call.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* lock = dynamic_cast<TfrmPasswordLock*>(&AForm);
    ASSERT_NE(lock, nullptr);
    ++shown;
    EXPECT_FALSE(idle.TimerRunning()) << "the idle timer stops while the lock is shown";
    EXPECT_EQ(lock->lUser->Caption(), "Anna Zamknięta");
    EXPECT_FALSE(Other->Visible()) << "other windows are hidden under the lock";
    // Pending events are handled first, so the grab shows the window as painted under the lock.
    UiTest::ProcessEvents();
    EXPECT_EQ(RedPixels(), 0) << "nothing of the main window shows under the lock";
    // The wrong tries differ in letter case, by a trailing space, or are empty. The right password
    // comes last because it ends the lock.
    const struct {
      const char* Typed;
      bool Opens;
    } tries[] = {{"tajne123", false}, {"Tajne123 ", false}, {"", false}, {"Tajne123", true}};
    for (const auto& t : tries) {
      // The number of messages before the try shows whether this try added one: a refusal must, a
      // success must not. The field is emptied either way.
      const std::size_t before = Messages.Calls().size();
      lock->ePassword->SetText(t.Typed);
      EXPECT_EQ(lock->TryUnlock(), t.Opens) << t.Typed;
      EXPECT_EQ(Messages.Calls().size() > before, !t.Opens) << t.Typed;
      EXPECT_TRUE(lock->ePassword->Text().isEmpty());
    }
  });
  idle.Lock();
  // This also proves that the callback ran; without it the checks inside would be skipped
  // unnoticed.
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(idle.TimerRunning());
  EXPECT_EQ(idle.IdleSeconds(), 0);
  EXPECT_TRUE(Other->Visible()) << "the hidden windows come back";
  EXPECT_GT(RedPixels(), 0);
}

// Minutes is the user's own setting, Seconds how far the clock is advanced, and Locks how many
// lock windows that must open.
struct TIdleCase {
  const char* Name;
  bool AutoLock;
  int Minutes;
  bool MouseMoves;
  int Seconds;
  int Locks;
};

TEST_F(PasswordLockTest, IdleMinutesLockOnlyWhenSwitchedOn) {
  const TIdleCase cases[] = {
      {"one idle minute is not yet over it", true, 1, false, 61, 0},
      {"a second over one minute locks", true, 1, false, 62, 1},
      {"a moving mouse never locks", true, 1, true, 300, 0},
      {"zero minutes never lock", true, 0, false, 3600, 0},
      {"the administrator's switch off", false, 1, false, 3600, 0},
      // 71,582,789 x 60 wraps to 44 in an int.
      {"minutes whose seconds leave an int", true, 71582789, false, 3600, 0},
  };
  for (const TIdleCase& c : cases) {
    AutoLock = c.AutoLock;
    CurrentUser().LockScreenMins = c.Minutes;
    int x = 0;
    // A moving mouse is a new x at each query, so two readings are never equal; otherwise the
    // point stays at 0, 0.
    TIdleLock idle(Main, Client, [&] { return TPoint{c.MouseMoves ? ++x : 0, 0}; });
    // The password is given at once, so the lock closes and the clock can finish its advance.
    UiTest::ModalResponder responder([](TCustomForm& AForm) {
      auto* lock = dynamic_cast<TfrmPasswordLock*>(&AForm);
      ASSERT_NE(lock, nullptr);
      lock->ePassword->SetText("Tajne123");
      lock->TryUnlock();
    });
    Clock.Advance(c.Seconds * 1000);
    EXPECT_EQ(responder.Calls(), c.Locks) << c.Name;
  }
}

// The seconds of the user's minutes, at most the largest int.
TEST_F(PasswordLockTest, LockSecondsHaveACeiling) {
  constexpr int most = std::numeric_limits<int>::max();
  const struct {
    // 35791394 x 60 = 2147483640 still fits below the largest int, 2147483647. One minute more
    // would be 2147483700, so the ceiling is returned. Negative minutes give 0.
    int Minutes, Seconds;
  } cases[] = {{1, 60}, {35791394, 2147483640}, {35791395, most}, {71582789, most}, {most, most}, {-5, 0}};
  TIdleLock idle(Main, Client, [] { return TPoint{}; });
  for (const auto& c : cases) {
    CurrentUser().LockScreenMins = c.Minutes;
    EXPECT_EQ(idle.LockAfterSeconds(), c.Seconds) << c.Minutes;
  }
  AutoLock = false;
  EXPECT_EQ(idle.LockAfterSeconds(), 0);
}

TEST_F(PasswordLockTest, TheCommandLocksWithZeroMinutes) {
  // Zero minutes switch off only the idle locking; a direct call of Lock must still show the
  // window.
  CurrentUser().LockScreenMins = 0;
  TIdleLock idle(Main, Client, [] { return TPoint{}; });
  UiTest::ModalResponder responder([](TCustomForm& AForm) {
    auto* lock = dynamic_cast<TfrmPasswordLock*>(&AForm);
    ASSERT_NE(lock, nullptr);
    lock->ePassword->SetText("Tajne123");
    lock->TryUnlock();
  });
  idle.Lock();
  EXPECT_EQ(responder.Calls(), 1);
}

}  // namespace
