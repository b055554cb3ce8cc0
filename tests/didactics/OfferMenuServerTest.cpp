// The course, block, group, group set, major and major set lists opened
// from their items of "Dydaktyka"
// in the main window, offscreen, logged in to the stand-in on both
// databases: each a child of the main window listing the demo's rows (a
// picture of each) with "INFO o rekordzie" in the row menu, closed by its
// own button.

#include <QElapsedTimer>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/Didactics.Units.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/majors/taDidMajorsList.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Opens six didactics lists from the main window's menu and puts each through the same steps. A
// table gives the menu item, its caption, the form kind, a row to expect and a picture name; the
// loop clicks the item, finds the form by its kind, waits for the row, opens the record window
// from the row menu and closes the list by its own button. The unit must be initialized before the
// main window is made, and TearDown undoes this after the window is freed.
class OfferMenuServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    InitializeDidacticsUnit();
  }
  void TearDown() override {
    // Main is null if the test stopped before making the window. The application lets go of it
    // first, so that it does not keep a pointer to a freed form.
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    UnregisterMainWindowEntries();
    FinalizeDidacticsUnit();
    LoggedInTest::TearDown();
  }
  TfrmMain* Main = nullptr;
};

TEST_P(OfferMenuServerTest, TheListsOpenFromTheirMenuItems) {
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  // A new list needs a row here and a matching cast in the loop. The captions include the & that
  // marks the shortcut letter.
  const struct {
    const char* Item;
    const char* Caption;
    int Kind;
    const char* Key;  // a demo row the list shows
    const char* Picture;
  } cases[] = {{"acDidOfferList", "Lista K&ursów", DidOfferListFormKind, "MAT01", "offer-list-menu"},
               {"acDidBlocksList", "Bloki kursó&w", DidBlocksListFormKind, "JEZ", "blocks-list-menu"},
               {"acDidGroupsList", "Lista &Grup studenckich", DidGroupsListFormKind, "LAB1", "groups-list-menu"},
               {"acDidGroupsSetList", "Zbiory grup s&tudenckich", DidGroupSetsListFormKind, "LAB-INF-2025",
                "group-sets-list-menu"},
               {"acDidMajorsList", "Lista &Kierunków", DidMajorsListFormKind, "1", "majors-list-menu"},
               {"acDidMajorsSetList", "Zbiory k&ierunków", DidMajorsSetListFormKind, "WYDZ1", "major-sets-list-menu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    TMenuItem* item = Main->FindItem(c.Item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), QString::fromUtf8(c.Caption));
    item->Click();
    UiTest::ProcessEvents();
    TCustomForm* f = TOOL_FindOpenFormByKind(c.Kind);
    // Fatal, because the form is dereferenced right after.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FormStyle(), fsMDIChild);
    TDidListFrame* frame = nullptr;
    // The list forms hold their frames under different names, so each type is tried in turn. A
    // cast to the wrong type gives null, and a form of none of these types leaves frame null,
    // which the assertion reports with its class name.
    if (auto* offer = dynamic_cast<TfrmDidOfferList*>(f)) frame = offer->FrameOfferList;
    if (auto* blocks = dynamic_cast<TfrmDidBlocksList*>(f)) frame = blocks->FrameBlocksList;
    if (auto* groups = dynamic_cast<TfrmDidGroupsList*>(f)) frame = groups->FrameGroupsList;
    if (auto* sets = dynamic_cast<TfrmDidGroupSetsList*>(f)) frame = sets->FrameGroupSetsList;
    if (auto* majors = dynamic_cast<TfrmDidMajorsList*>(f)) frame = majors->FrameMajorsList;
    if (auto* majorSets = dynamic_cast<TfrmDidMajorsSetList*>(f)) frame = majorSets->FrameMajorsSetList;
    ASSERT_NE(frame, nullptr) << f->ClassName().toStdString();
    // Waits for the expected row, not just for some row; a negative result means that the key is
    // not in the grid yet.
    QElapsedTimer t;
    t.start();
    while (frame->Grid->FindRowWithKeyValues(c.Key) < 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
    EXPECT_GE(frame->Grid->FindRowWithKeyValues(c.Key), 0);
    // The row menu's "INFO o rekordzie" shows the record's audit window.
    frame->Grid->SelectCell(1, frame->Grid->FindRowWithKeyValues(c.Key));
    // The item is found by its caption, so its position in the row menu does not matter.
    TMenuItem* info = nullptr;
    for (int i = 0; i < frame->Grid->PopupIndicator()->Items()->Count(); ++i)
      if (frame->Grid->PopupIndicator()->Items()->Items(i)->Caption() == "INFO o rekordzie")
        info = frame->Grid->PopupIndicator()->Items()->Items(i);
    ASSERT_NE(info, nullptr);
    QString shown;
    Msgs->Clear();
    {
      // The record window is modal, so the responder must be in place before the click. It notes
      // the caption and cancels; if no window opens, shown stays empty and the check below fails.
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        shown = AForm.Caption();
        AForm.SetModalResult(mrCancel);
      });
      info->Click();
    }
    EXPECT_EQ(shown, "Informacje o rekordzie");
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    UiTest::GrabToPng(Main, TestEnv::BinaryDir() +
                                QString("/tests/didactics/%1-%2.png").arg(c.Picture, Postgres() ? "pg" : "fb"));
    frame->btnClose->Click();
    UiTest::ProcessEvents();
    // The button must really close the form, not just hide it from view: after the pending events,
    // the lookup by kind finds nothing.
    EXPECT_EQ(TOOL_FindOpenFormByKind(c.Kind), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Db, OfferMenuServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
