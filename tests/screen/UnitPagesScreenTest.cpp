// The class editor's teachers page at a real display: "Dydaktyka" > "Lista
// Zajęć", the navigator's edit opens the editor on a class; on its page
// "Nauczyciele" a new row takes its teacher from the teacher pick list opened
// by the button beside "Prowadzący:" and its rate from the "Przelicznik" box
// opened with the mouse; the navigator's post writes the row at once, read
// back from the database, the class's first teacher keeping the index.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class UnitPagesScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    Value("DELETE FROM D_UTSTCH WHERE UTS_CD = 'SCR  3'");
    Value("DELETE FROM D_UTSDAY WHERE UTS_CD = 'SCR  3'");
    Value("DELETE FROM D_UNITS WHERE CODE = 'SCR  3'");
  }
  // Clicks the tab of APage in the editor's page control.
  void ClickTab(TfrmDidUnitsAE* AEditor, TTabSheet* APage) {
    const TRect tab = Gui([&] { return AEditor->pcMain->TabRect(APage->PageIndex()); });
    Click(Gui([&] { return static_cast<TControl*>(AEditor->pcMain); }), (tab.Left + tab.Right) / 2,
          (tab.Top + tab.Bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return AEditor->pcMain->ActivePage() == APage; }));
  }
};

TEST_F(UnitPagesScreenTest, ATeacherIsPickedRatedAndPosted) {
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, CLOSING, KIND, SEX, NMIN, NMAX, MAXASS, DUNV, DFAC, DINS) "
        "VALUES ('SCR  3', 20251, 'INF01', 1, 2, 1, 1, 1, 20, 20, 1, 1, 0)");
  Value(std::string("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN, TEACHES) VALUES ('SCR  3', 20251, 'T001', "
                    "30, 1, ") +
        (Postgres() ? "true, true)" : "'T', 'T')"));
  Value("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, DOW, TMFROM, TMTO) VALUES ('SCR  3', 20251, 1, 2, '08:00', '09:30')");
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_UNITS WHERE CODE = 'SCR  3'"));
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
  auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
  ASSERT_NE(list, nullptr);
  TFrameUnitsList* frame = list->FrameUnitsList;
  TLigGrid* g = frame->gUnits;
  Gui([&] {
    frame->ChangeActualSemeser(20251);
    frame->ApplyFilter();
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(id); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(id)); });
  Click(Gui([&] { return static_cast<TControl*>(frame->navUnits->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidUnitsAE*>(WaitForForm(QStringLiteral("TfrmDidUnitsAE")));
  ASSERT_NE(editor, nullptr);
  TUnitEditorPages* pages = Gui([&] { return TUnitEditorPages::Of(*editor); });
  ASSERT_NE(pages, nullptr);

  // The page lists the class's teacher.
  ClickTab(editor, editor->tsTeachers);
  TLigGrid* teachers = pages->gTeachers;
  ASSERT_TRUE(WaitFor([&] { return teachers->CachedRowsCurrent() == 1; }))
      << Gui([&] { return teachers->CachedRowsCurrent(); });
  EXPECT_EQ(Gui([&] { return pages->eTeacher->Text(); }), "T001");
  EXPECT_EQ(Gui([&] { return pages->ocbCx->Text(); }), "Zwykłe");

  // A new row: not the main teacher while the class has one.
  Click(Gui([&] { return static_cast<TControl*>(pages->navTeachers->Button(onbInsert)); }));
  ASSERT_TRUE(WaitFor([&] { return teachers->GridState() == gsInserting; }));
  EXPECT_FALSE(Gui([&] { return pages->chbMain->Checked(); }));
  ASSERT_TRUE(WaitFor([&] { return pages->btnTeacher->Enabled(); }, 3000)) << "no teacher pick list in the program";

  // The teacher pick list over the modal editor: T004 found by code, taken.
  Click(Gui([&] { return static_cast<TControl*>(pages->btnTeacher); }));
  auto* pick = dynamic_cast<TfrmPickListTeacher*>(WaitForForm(QStringLiteral("TfrmPickListTeacher")));
  ASSERT_NE(pick, nullptr);
  TFrameTeachersList* tframe = Gui([&] { return pick->FrameTeachersList; });
  TLigGrid* tgrid = Gui([&] { return tframe->gTeachers; });
  ASSERT_TRUE(WaitFor([&] { return tgrid->CachedRowsCurrent() > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(tgrid); }), 40, 40);
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return tframe->pSearching->Visible(); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(tframe->edtCode); }));
  Type(QStringLiteral("T004"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return tgrid->KeyValuesOfRow(tgrid->CurrentRow()).trimmed() == QStringLiteral("T004"); }, 5000))
      << Gui([&] { return tgrid->KeyValuesOfRow(tgrid->CurrentRow()); }).toStdString();
  SaveScreen(QStringLiteral("unit-teachers-pick"));
  Click(Gui([&] { return static_cast<TControl*>(pick->btnChoose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmPickListTeacher")));
  EXPECT_TRUE(WaitFor([&] { return pages->eTeacher->Text() == QStringLiteral("T004"); }, 3000))
      << Gui([&] { return pages->eTeacher->Text(); }).toStdString();
  EXPECT_TRUE(Gui([&] { return pages->lTeacherName->Caption(); }).contains(QStringLiteral("Lewandowska")))
      << Gui([&] { return pages->lTeacherName->Caption(); }).toStdString();

  // "Przelicznik :" opened with the mouse: the row under "Zwykłe" taken.
  TLigComboBox* cx = pages->ocbCx;
  ASSERT_EQ(Gui([&] { return cx->SelectedKey(); }), "1");
  Settle(300);
  const TPoint drop = Gui([&] { return TPoint{cx->Width() - 8, cx->Height() / 2}; });
  Click(cx, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return cx->DroppedDown() && FocusedForm() == cx->ComboForm(); }));
  Settle(200);
  SaveScreen(QStringLiteral("unit-teachers-rate"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return !cx->DroppedDown(); }));
  EXPECT_EQ(Gui([&] { return cx->SelectedKey(); }), "2");

  // The navigator's post writes the row; the first teacher keeps the index.
  Click(Gui([&] { return static_cast<TControl*>(pages->navTeachers->Button(onbPost)); }));
  const std::string row = "SELECT CAST(CX AS VARCHAR(5)) || '/' || CASE WHEN MAIN = " +
                          std::string(Postgres() ? "true" : "'T'") +
                          " THEN 'M' ELSE '-' END FROM D_UTSTCH WHERE UTS_CD = 'SCR  3' AND TCH_CD = ";
  EXPECT_TRUE(WaitFor([&] { return Value(row + "'T004'") == "2/-"; })) << Value(row + "'T004'");
  EXPECT_EQ(Value(row + "'T001'"), "1/M");
  EXPECT_TRUE(WaitFor([&] { return teachers->GridState() == gsBrowsing && teachers->CachedRowsCurrent() == 2; }));
  SaveScreen(QStringLiteral("unit-teachers-posted"));

  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsAE")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

}  // namespace
