// Groups, group sets, majors and major sets at a real display, each opened
// from its item of "Dydaktyka": the group editor on a demo group, a name
// typed empty then saved ("Zapisz" first warns, answered "OK"), read back
// from the database; the group set editor's key lock asks and "Nie" keeps
// it, then a typed name is saved; the majors list shows a node's
// definitions; the major set editor's "Archiwalny" ticked with the mouse is
// saved.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/groups/taDidGroupSetsAE.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsAE.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsAE.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/majors/taDidMajorsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Drives the list windows and their editors with mouse and keyboard, then checks the outcome in
// the widgets and in the database. Each test opens a list from the menu and closes it at the end;
// three go on through EditRow to an editor, where Retype and Answer are the shared steps. Widget
// state is read inside Gui, while Click, Key and the waits run outside it, since Gui does not
// nest. Saved values are read with Value once the editor has gone.
class GroupsScreenTest : public ScreenTest {
protected:
  // Selects the grid's row of the key and presses the navigator's edit.
  void EditRow(TLigGrid* AGrid, TLigNav* ANav, const QString& AKey) {
    // The row index stays negative until the key's row is in the grid. A failed ASSERT leaves only
    // this helper, not the test calling it; the test then stops at its own check for the editor.
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return AGrid->FindRowWithKeyValues(AKey); }) >= 0; })) << AKey.toStdString();
    // The row is looked up again in the same Gui call that selects it, so no index from the
    // earlier wait is reused.
    Gui([&] { AGrid->SelectCell(1, AGrid->FindRowWithKeyValues(AKey)); });
    Click(Gui([&] { return static_cast<TControl*>(ANav->Button(onbEdit)); }));
  }
  // Answers the message box with the button of the caption.
  static void Answer(const QString& ACaption) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    // Null when no control has that caption; the box then gets Return, so it does not stay open
    // over the following steps.
    TControl* button = Gui([&] { return FindByCaption(box, ACaption); });
    if (button) Click(button);
    else Key(QStringLiteral("Return"));
    // The box must be gone before the caller clicks in the window beneath it.
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
  // Replaces the edit's text by typing.
  static void Retype(TLigEdit* AEdit, const QString& AText) {
    Click(AEdit);
    // The click may leave the caret anywhere in the text. End comes first so that shift+Home
    // selects all of it, not just the part left of the caret. With an empty AText the field simply
    // stays cleared.
    Key(QStringLiteral("End shift+Home BackSpace"));
    if (!AText.isEmpty()) Type(AText);
  }
};

TEST_F(GroupsScreenTest, AGroupsNameIsRequiredAndSaved) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Grup studenckich")});
  // The cast of a null form is null too, so the one check below covers both a window that never
  // came and one of another type.
  auto* list = dynamic_cast<TfrmDidGroupsList*>(WaitForForm(QStringLiteral("TfrmDidGroupsList")));
  ASSERT_NE(list, nullptr);
  TFrameGroupsList* frame = list->FrameGroupsList;
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  SaveScreen(QStringLiteral("groups-list"));
  EditRow(frame->ogDidGroups, frame->Nav, QStringLiteral("LAB2"));
  auto* editor = dynamic_cast<TfrmDidGroupsAE*>(WaitForForm(QStringLiteral("TfrmDidGroupsAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dydaktyka: edycja danych grupy studenckiej");
  Retype(editor->eName, QString());
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  SaveScreen(QStringLiteral("groups-editor-warning"));
  Answer(QStringLiteral("OK"));
  // The old name is still stored, so the refused save wrote nothing. The editor stays open, and
  // the next lines go on using it.
  EXPECT_EQ(Value("SELECT NAME FROM D_GROUPS WHERE CODE = 'LAB2'"), "Laboratorium informatyki, grupa 2");
  Retype(editor->eName, QStringLiteral("Laboratorium, grupa druga"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // The editor closes on a successful save, so waiting for that keeps the query from reading too
  // early.
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidGroupsAE")));
  EXPECT_EQ(Value("SELECT NAME FROM D_GROUPS WHERE CODE = 'LAB2'"), "Laboratorium, grupa druga");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidGroupsList")));
}

TEST_F(GroupsScreenTest, AGroupSetsKeyStaysLockedOnNo) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Zbiory grup studenckich")});
  auto* list = dynamic_cast<TfrmDidGroupSetsList*>(WaitForForm(QStringLiteral("TfrmDidGroupSetsList")));
  ASSERT_NE(list, nullptr);
  TFrameGroupSetsList* frame = list->FrameGroupSetsList;
  EditRow(frame->ogDidGroupsSet, frame->Nav, QStringLiteral("LAB-INF-2025"));
  auto* editor = dynamic_cast<TfrmDidGroupSetsAE*>(WaitForForm(QStringLiteral("TfrmDidGroupSetsAE")));
  ASSERT_NE(editor, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(editor->btnUnlock); }));
  SaveScreen(QStringLiteral("group-set-editor-unlock"));
  Answer(QStringLiteral("Nie"));
  // After "Nie" the code field must still be disabled, while the name below can be edited.
  EXPECT_FALSE(Gui([&] { return editor->eCode->Enabled(); }));
  Retype(editor->eName, QStringLiteral("Laboratoria 2025"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidGroupSetsAE")));
  // The row is found by its old code, which also shows that the key did not change.
  EXPECT_EQ(Value("SELECT NAME FROM D_GRPSET WHERE CODE = 'LAB-INF-2025'"), "Laboratoria 2025");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidGroupSetsList")));
}

TEST_F(GroupsScreenTest, TheMajorsListShowsANodesDefinitions) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Kierunków")});
  auto* list = dynamic_cast<TfrmDidMajorsList*>(WaitForForm(QStringLiteral("TfrmDidMajorsList")));
  ASSERT_NE(list, nullptr);
  TFrameMajorsList* frame = list->FrameMajorsList;
  // The grid is keyed by ID, so the major's four code columns are first turned into one.
  const QString inf = QString::fromStdString(Value("SELECT ID FROM D_MAJORS WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->ogDidMajors->FindRowWithKeyValues(inf); }) >= 0; }));
  // The row clicked: its definitions below.
  Gui([&] { frame->ogDidMajors->SelectCell(1, frame->ogDidMajors->FindRowWithKeyValues(inf)); });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->sgDefs->RowCount(); }) > 1; }));
  // The grid's row count includes a heading row: 4 rows would mean 3 definitions.
  EXPECT_EQ(Gui([&] { return frame->sgDefs->RowCount(); }) - 1,
            std::stoi(Value("SELECT COUNT(*) FROM D_MJRDEF WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0 AND SPZ = 0")));
  SaveScreen(QStringLiteral("majors-list"));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidMajorsList")));
}

TEST_F(GroupsScreenTest, AMajorSetIsArchivedWithTheMouse) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Zbiory kierunków")});
  auto* list = dynamic_cast<TfrmDidMajorsSetList*>(WaitForForm(QStringLiteral("TfrmDidMajorsSetList")));
  ASSERT_NE(list, nullptr);
  TFrameMajorsSetList* frame = list->FrameMajorsSetList;
  EditRow(frame->ogDidMajorsSet, frame->Nav, QStringLiteral("FIZ-STAC"));
  auto* editor = dynamic_cast<TfrmDidMajorSetsAE*>(WaitForForm(QStringLiteral("TfrmDidMajorSetsAE")));
  ASSERT_NE(editor, nullptr);
  // The click toggles the box, so it has to start unticked for the click to archive the set.
  EXPECT_FALSE(Gui([&] { return editor->chbArc->Checked(); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->chbArc); }));
  // Saving waits for the tick to register; otherwise the old state could be stored.
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->chbArc->Checked(); }); }));
  SaveScreen(QStringLiteral("major-set-editor"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidMajorSetsAE")));
  // The flag is compared as a boolean on Postgres and as the letter T on the other database. A
  // count of 1 means that the set exists and is archived.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_MJRSET WHERE CODE = 'FIZ-STAC' AND ARC = " +
                  std::string(Postgres() ? "TRUE" : "'T'")),
            "1");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidMajorsSetList")));
}

}  // namespace
