// The application's main loop: its own binary, since Terminate ends the
// program's loops for good.
#include <gtest/gtest.h>

#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"

namespace {

class TMainWindow : public TForm {
public:
  explicit TMainWindow(TComponent* AOwner) : TForm(AOwner) { SetName(QStringLiteral("frmMain")); }
  static inline int Updates = 0;
  static inline bool Freed = false;
  static inline bool ShownWhileRunning = false;
  ~TMainWindow() override { Freed = true; }
};

TEST(Run, ShowsTheMainFormRunsPostedAndIdleWorkAndEndsOnTerminate) {
  auto* main = Application->CreateForm<TMainWindow>();
  EXPECT_EQ(Application->MainForm(), main);
  auto* list = Make<TActionList>(main);
  auto* act = Make<TAction>(main);
  act->SetActionList(list);
  act->OnUpdate = [](TObject*) {
    // The first idle pass ends the program.
    if (TMainWindow::Updates++ == 0) {
      TMainWindow::ShownWhileRunning = Application->MainForm()->Showing();
      Application->Terminate();
    }
  };
  bool posted = false;
  Application->Post([&] { posted = true; });
  Application->Run();
  EXPECT_TRUE(posted);
  EXPECT_GE(TMainWindow::Updates, 1);
  EXPECT_TRUE(TMainWindow::ShownWhileRunning);
  EXPECT_TRUE(Application->Terminated());
  // Run frees what the application owns.
  EXPECT_TRUE(TMainWindow::Freed);
  EXPECT_EQ(Application->MainForm(), nullptr);
  // Once terminated, a modal loop ends at once.
  TForm* dlg = Make<TForm>(nullptr);
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  dlg->Free();
}

}  // namespace
