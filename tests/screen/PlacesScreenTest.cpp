// The teaching places and the planner at a real display: "Dydaktyka" >
// "Lista Miejsc zajęć" lists the demo's rooms; the navigator's edit button
// opens the place editor on A1/102, whose kind is chosen in the open list of
// "Rodzaj :" (opened with the mouse, taken with the keys) and saved with
// "Zapisz", read back from the database. "Plan zajęć" opens the planner
// window over the demo's room scheme, closed by its own button.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"
#include "timetable/places/taDidPlacesAE.h"
#include "timetable/places/taDidPlacesList.h"
#include "timetable/planner/taGPI.h"

using namespace Desktop;

namespace {

class PlacesScreenTest : public ScreenTest {};

TEST_F(PlacesScreenTest, APlaceKindIsPickedInTheEditorAndSaved) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Miejsc zajęć")});
  auto* list = dynamic_cast<TfrmDidPlacesList*>(WaitForForm(QStringLiteral("TfrmDidPlacesList")));
  ASSERT_NE(list, nullptr);
  TFramePlacesList* frame = list->FramePlacesList;
  TLigGrid* grid = frame->ogDidPlaces;
  ASSERT_TRUE(WaitFor([&] { return grid->FindRowWithKeyValues(QStringLiteral("A1,102")) >= 0; }));
  SaveScreen(QStringLiteral("places-list"));
  Gui([&] { grid->SelectCell(1, grid->FindRowWithKeyValues(QStringLiteral("A1,102"))); });
  Click(Gui([&] { return static_cast<TControl*>(frame->Nav->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidPlacesAE*>(WaitForForm(QStringLiteral("TfrmDidPlacesAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dydaktyka: edycja miejsca zajęć");
  EXPECT_EQ(Gui([&] { return editor->eCode->Text(); }), "102");

  // "Rodzaj :" opened with the mouse, "Sala wykładowa" (above "Sala
  // ćwiczeniowa") taken with the arrow and Enter.
  TLigComboBox* kind = editor->ocbKind;
  ASSERT_EQ(Gui([&] { return kind->SelectedKey(); }), "2");
  Settle(300);
  const TPoint drop = Gui([&] { return TPoint{kind->Width() - 8, kind->Height() / 2}; });
  Click(kind, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return kind->DroppedDown() && FocusedForm() == kind->ComboForm(); }));
  Settle(200);
  SaveScreen(QStringLiteral("place-editor-kind"));
  Key(QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return !kind->DroppedDown(); }));
  EXPECT_EQ(Gui([&] { return kind->SelectedKey(); }), "1");
  ASSERT_TRUE(WaitFor([&] { return editor->btnSave->Enabled(); })) << "the keyboard choice left the editor unmodified";
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // A saved place closes its editor.
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPlacesAE")));
  EXPECT_EQ(Value("SELECT KIND FROM D_PLACES WHERE OBJ_CD = 'A1' AND CODE = '102'"), "1");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPlacesList")));
}

TEST_F(PlacesScreenTest, ThePlannerOpensFromTheMenuAndClosesByItsButton) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Plan zajęć")});
  auto* planner = dynamic_cast<TfrmGPI*>(WaitForForm(QStringLiteral("TfrmGPI")));
  ASSERT_NE(planner, nullptr);
  EXPECT_EQ(Gui([&] { return planner->Caption(); }), "Tarvo: Układanie planów zajęć");
  EXPECT_TRUE(WaitFor([&] { return planner->GPIGrid && planner->cbPlaces->Visible() && !planner->cbTimeGrid->Visible(); }));
  Settle(500);
  SaveScreen(QStringLiteral("planner"));
  Click(Gui([&] { return dynamic_cast<TControl*>(planner->FindComponent(QStringLiteral("btnExit"))); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmGPI")));
}

}  // namespace
