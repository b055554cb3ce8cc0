#pragma once
// The fixture of the student register's small registers (draft offices,
// secondary schools) on both databases: each database's own code lists,
// the universal grid reader, the main window for the menu and a row of a
// list grid chosen by its ID.

#include <QDir>
#include <QImage>

#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

class RegisterServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // Each database's own code lists.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    for (TLigForm* f : Forms) f->Free();
    Forms.clear();
    UnregisterMainWindowEntries();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    LoggedInTest::TearDown();
  }
  // Runs the main window's action with that shortcut; the window of that
  // kind it opened, maximized.
  template <class TList>
  TList* OpenFromMenu(const char* AAction, const char* AShortCut, int AKind) {
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    TAction* action = Main->FindAction(AAction);
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    EXPECT_EQ(action->ShortCut, TextToShortCut(AShortCut));
    action->Execute();
    auto* form = dynamic_cast<TList*>(TOOL_FindOpenFormByKind(AKind));
    EXPECT_NE(form, nullptr);
    if (form) EXPECT_EQ(form->WindowState(), wsMaximized);
    return form;
  }
  // The window shown with its grid's rows read; freed by the fixture.
  template <class TList>
  TList* Shown() {
    auto* form = Make<TList>(nullptr);
    Forms << form;
    UiTest::ShowAndWait(form);
    return form;
  }
  void Grab(TControl* AControl, const QString& AName) {
    const QImage shot = UiTest::Grab(AControl);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName));
  }
  static void Select(TLigGrid* AGrid, int AID) {
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell("ID", r).trimmed() == QString::number(AID)) {
        AGrid->GoToDataRow(r);
        return;
      }
    ADD_FAILURE() << "no row " << AID;
  }

  TfrmMain* Main = nullptr;
  QList<TLigForm*> Forms;
};
