// The draft office register at a real display: "Ewidencja" > "Lista WKU"
// opens the list maximized with the demo's three offices; the navigator's
// insert button opens the editor, "Nowy" proposes the next ID, the typed
// town is saved with "&Zapisz" and read back from the database; the list's
// "Zamknij" closes it.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "students/lists/taEwdWku.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class WkuScreenTest : public ScreenTest {};

TEST_F(WkuScreenTest, AnOfficeIsAddedFromTheListAndSaved) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista WKU")});
  auto* list = dynamic_cast<TfrmWkuList*>(WaitForForm(QStringLiteral("TfrmWkuList")));
  ASSERT_NE(list, nullptr);
  TFrameWkuList* frame = list->FrameWkuList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->ogWku->CachedRowsCurrent(); }) == 3; }));
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  SaveScreen(QStringLiteral("wku-list"));

  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbInsert)); }));
  auto* editor = dynamic_cast<TfrmEwdWkuAE*>(WaitForForm(QStringLiteral("TfrmEwdWkuAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dodanie nowego WKU");
  Click(Gui([&] { return static_cast<TControl*>(editor->btnGetUniqeID); }));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return editor->eId->Text(); }) == "4"; }));
  Click(Gui([&] { return static_cast<TControl*>(editor->ePlace); }));
  Type(QStringLiteral("GDYNIA"));
  SaveScreen(QStringLiteral("wku-editor"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwdWkuAE")));
  EXPECT_EQ(Value("SELECT PLACE FROM E_WKU WHERE ID = 4"), "GDYNIA");
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return frame->ogWku->CachedRowsCurrent(); }) == 4; }));

  Click(Gui([&] { return FindByCaption(list, QStringLiteral("Zamknij")); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmWkuList")));
}

}  // namespace
