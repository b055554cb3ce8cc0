// The units list at a real display: "Dydaktyka" > "Lista Zajęć" lists the
// classes of a semester; Ctrl+1 opens the search, a typed class code and
// Enter go to its row; the navigator's count shows the statistics in a
// message box; the navigator's delete asks and removes a class, read back
// from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class UnitsListScreenTest : public ScreenTest {
protected:
  void TearDown() override { Value("DELETE FROM D_UNITS WHERE CODE = 'SCR  1'"); }
};

TEST_F(UnitsListScreenTest, AClassIsFoundCountedAndDeleted) {
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS) VALUES ('SCR  1', 20251, 'INF01', 1, 1, 1, 0)");
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
  auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
  ASSERT_NE(list, nullptr);
  TFrameUnitsList* frame = list->FrameUnitsList;
  TLigGrid* g = frame->gUnits;
  Gui([&] {
    frame->ChangeActualSemeser(20251);
    frame->ApplyFilter();
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) >= 4; }));
  SaveScreen(QStringLiteral("units-list"));

  // The search by the typed code.
  Click(g);
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearch->Visible(); }); }));
  Click(frame->eCode);
  Type(QStringLiteral("SCR-1"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell(QStringLiteral("CODE")); }) == "SCR  1"; }));
  EXPECT_TRUE(WaitFor([&] { return !Gui([&] { return frame->pSearch->Visible(); }); }));

  // The count in a message box.
  Click(Gui([&] { return static_cast<TControl*>(frame->navUnits->Button(onbCount)); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));

  // The delete asks, then removes the class.
  Click(Gui([&] { return static_cast<TControl*>(frame->navUnits->Button(onbDelete)); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM D_UNITS WHERE CODE = 'SCR  1'") == "0"; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

}  // namespace
