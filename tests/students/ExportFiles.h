#pragma once
// What the student export tests read back: a written file's bytes, and the
// golden file they must equal (written anew with TARVO_REWRITE_GOLDEN=1).

#include <QByteArray>
#include <QFile>
#include <QString>

#include "tests/support/TestEnv.h"

inline QByteArray ExportFileBytes(const QString& AFile) {
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The golden file of tests/students/golden by its name.
inline QByteArray ExportGolden(const QString& AName, const QByteArray& AWritten) {
  const QString golden = TestEnv::SourceDir() + "/tests/students/golden/" + AName;
  if (qgetenv("TARVO_REWRITE_GOLDEN") == "1") {
    QFile g(golden);
    if (g.open(QIODevice::WriteOnly | QIODevice::Truncate)) g.write(AWritten);
  }
  return ExportFileBytes(golden);
}

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"

// Shows a main window in AMain (freeing one shown before) and runs its menu
// action AAction, which opens a modal window of class TForm; AInside runs
// while that window is shown. The window is cancelled when AInside leaves it open.
template <class TForm>
void RunFromMainMenu(TfrmMain*& AMain, const char* AAction, const std::function<void(TForm&)>& AInside,
                     const std::function<void()>& AAfterShown = {}) {
  if (AMain) {
    Application->SetMainForm(nullptr);
    AMain->Free();
  }
  AMain = Make<TfrmMain>(nullptr);
  Application->SetMainForm(AMain);
  UiTest::ShowAndWait(AMain);
  AMain->ActionUpdate();
  if (AAfterShown) AAfterShown();
  TAction* action = AMain->FindAction(AAction);
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->Enabled());
  bool seen = false;
  const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* form = dynamic_cast<TForm*>(&AForm);
    if (!form) return;
    seen = true;
    AInside(*form);
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
  });
  action->Execute();
  EXPECT_TRUE(seen);
}
