// The class editor at a real display: "Dydaktyka" > "Lista Zajęć" lists the
// classes of a semester; the navigator's edit opens the editor on a class,
// whose course is picked in the course pick list opened by the button
// beside "Kod kursu:" and saved with "Zapisz", read back from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Plants a class with one meeting directly in the database, changes its course through the editor
// and the pick list opened over it, and reads the stored course back. The windows nest as list,
// editor, pick list and are closed in the reverse order, each close being awaited before the next
// click. The class code 'SCR  2' links the planted rows, the check and the removal, while the grid
// finds the class by its ID.
class UnitEditorScreenTest : public ScreenTest {
protected:
  // Runs after a failed assertion too, so the planted rows do not stay behind for a later run. The
  // meeting goes before the class it refers to.
  void TearDown() override {
    Value("DELETE FROM D_UTSDAY WHERE UTS_CD = 'SCR  2'");
    Value("DELETE FROM D_UNITS WHERE CODE = 'SCR  2'");
  }
};

TEST_F(UnitEditorScreenTest, ACourseIsPickedAndSaved) {
  // The course starts as INF01, so MAT01 read back at the end can only come from the pick.
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, CLOSING, KIND, SEX, NMIN, NMAX, MAXASS, DUNV, DFAC, DINS, "
        "GRPSET_DEST) VALUES ('SCR  2', 20251, 'INF01', 1, 2, 1, 1, 1, 20, 20, 1, 1, 0, 'INF1')");
  Value("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, DOW, TMFROM, TMTO) VALUES ('SCR  2', 20251, 1, 2, '08:00', '09:30')");
  // The insert gives no ID, so the one the database assigned is read back; it is the key the grid
  // searches by.
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_UNITS WHERE CODE = 'SCR  2'"));
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
  auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
  ASSERT_NE(list, nullptr);
  TFrameUnitsList* frame = list->FrameUnitsList;
  TLigGrid* g = frame->gUnits;
  // Changing the semester and applying the filter bring the class into the grid; the wait below
  // then polls until its row is found, an index of 0 or more.
  Gui([&] {
    frame->ChangeActualSemeser(20251);
    frame->ApplyFilter();
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(id); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(id)); });
  Click(Gui([&] { return static_cast<TControl*>(frame->navUnits->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidUnitsAE*>(WaitForForm(QStringLiteral("TfrmDidUnitsAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dydaktyka: edycja zajęć");
  // The code is stored with two blanks, 'SCR  2', but the editor shows it with a dash.
  EXPECT_EQ(Gui([&] { return editor->eCode->Text(); }), "SCR-2");
  SaveScreen(QStringLiteral("unit-editor"));

  // The course pick list over the editor: MAT01 chosen.
  Click(Gui([&] { return static_cast<TControl*>(editor->btnCourse); }));
  auto* pick = dynamic_cast<TfrmPickListOffer*>(WaitForForm(QStringLiteral("TfrmPickListOffer")));
  ASSERT_NE(pick, nullptr);
  TLigGrid* offers = pick->FrameOfferList->ogDidOffer;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return offers->FindRowWithKeyValues(QStringLiteral("MAT01")); }) >= 0; }));
  Gui([&] { offers->SelectCell(1, offers->FindRowWithKeyValues(QStringLiteral("MAT01"))); });
  SaveScreen(QStringLiteral("unit-editor-course-pick"));
  Click(Gui([&] { return static_cast<TControl*>(pick->btnChoose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmPickListOffer")));
  EXPECT_EQ(Gui([&] { return editor->eCourse->Text(); }), "MAT01");

  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // The database is polled because the click may return before the save is done. TRIM drops any
  // blank padding of the stored code.
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT TRIM(OFR_CD) FROM D_UNITS WHERE CODE = 'SCR  2'") == "MAT01"; }));
  EXPECT_TRUE(WaitFor([&] { return !Gui([&] { return editor->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsAE")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

}  // namespace
