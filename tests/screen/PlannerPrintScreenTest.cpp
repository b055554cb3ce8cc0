// The plan's printing at a real display: "Plan zajęć" from the main menu,
// its day's tab clicked, Ctrl+P ("Drukuj") asks the print options with the
// header proposal and the unit popup hidden until the preview closes, the
// compact layout is chosen with the mouse and OK shows the report window's
// preview of the plan; it closes with its "Zamknij".
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpeedButton.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReports.h"
#include "tests/screen/ScreenProgram.h"
#include "tests/timetable/PrintPages.h"
#include "timetable/planner/taGPI.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_PrintOptions.h"
#include "timetable/planner/taGPI_UnitInfo.h"

using namespace Desktop;

namespace {

class PlannerPrintScreenTest : public ScreenTest {};

TEST_F(PlannerPrintScreenTest, CtrlPAsksTheOptionsAndShowsThePreview) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Plan zajęć")});
  auto* planner = dynamic_cast<TfrmGPI*>(WaitForForm(QStringLiteral("TfrmGPI")));
  ASSERT_NE(planner, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return planner->GPIGrid->Columns(); }) > 0; }));
  // The shown day's tab clicked: the planner has the keys (the main menu's
  // Ctrl+P opens another list).
  const TRect tab = Gui([&] { return planner->GPIGrid->TabRects.at(0); });
  Click(planner->PaintBoxTabs, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  const bool popup = Gui([&] { return planner->UnitInfo->Visible(); });
  Key(QStringLiteral("ctrl+p"));
  auto* options = dynamic_cast<TfrmGPI_PrintOptions*>(WaitForForm(QStringLiteral("TfrmGPI_PrintOptions")));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Gui([&] { return options->eHeader->Text(); }), "Specjalność: ?");
  EXPECT_FALSE(Gui([&] { return planner->UnitInfo->Visible(); }));
  Click(Gui([&] { return static_cast<TControl*>(options->rbtnLayout2); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return options->rbtnData1->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(options->rbtnData2); }));
  Click(Gui([&] { return static_cast<TControl*>(options->btnOK); }));
  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports")));
  ASSERT_NE(preview, nullptr);
  EXPECT_GE(Gui([&] { return PrintedPageCount(*preview->ppReport); }), 1);
  EXPECT_EQ(Gui([&] { return ShownPageNumber(*preview->ppReport); }), 1);
  const QStringList ops = Gui([&] { return PrintedPages(*preview->ppReport); });
  EXPECT_TRUE(ops.join('\n').contains("Specjalność: ?")) << ops.mid(0, 5).join('\n').toStdString();
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  EXPECT_EQ(Gui([&] { return planner->UnitInfo->Visible(); }), popup);
  Gui([&] { planner->Close(); });
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmGPI")));
}

}  // namespace
