// The study-plan frames and the course-registration rules at a real
// display, each opened from its item of "Dydaktyka": the frame head editor
// on a demo frame, its key lock asks and "Nie" keeps it, a typed name is
// saved and read back from the database; the rule editor's closing with
// changes asks and "Nie" keeps it open, then a typed maximum is saved and
// read back.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/frames/taDidFrmHeadsAE.h"
#include "didactics/frames/taFrameFrmHeadsList.h"
#include "didactics/permits/taDidPermitsAE.h"
#include "didactics/permits/taDidPermitsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Both tests follow one path: a list opened from the menu, EditRow to its editor, Retype for a
// field, Answer for a question box, then the stored value read with SQL. A failed ASSERT in a
// helper leaves only that helper, so each test checks the editor's pointer itself after EditRow.
class FramesScreenTest : public ScreenTest {
protected:
  // Waits until the grid holds the key, since a row index below 0 means not found. The row is
  // looked up again when it is selected, so the index is the one valid at that moment and not the
  // one the wait saw.
  void EditRow(TLigGrid* AGrid, TLigNav* ANav, const QString& AKey) {
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return AGrid->FindRowWithKeyValues(AKey); }) >= 0; })) << AKey.toStdString();
    Gui([&] { AGrid->SelectCell(1, AGrid->FindRowWithKeyValues(AKey)); });
    Click(Gui([&] { return static_cast<TControl*>(ANav->Button(onbEdit)); }));
  }
  // Looks for the button by its caption and sends Return when the box has none. It ends only once
  // the box is gone, so that the caller's next click reaches the editor.
  static void Answer(const QString& ACaption) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    TControl* button = Gui([&] { return FindByCaption(box, ACaption); });
    if (button) Click(button);
    else Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
  static void Retype(TLigEdit* AEdit, const QString& AText) {
    Click(AEdit);
    // The click may leave the caret anywhere in the text, so End comes first; shift+Home then
    // selects back to the start and BackSpace empties the field. With an empty AText the field
    // stays cleared.
    Key(QStringLiteral("End shift+Home BackSpace"));
    if (!AText.isEmpty()) Type(AText);
  }
};

TEST_F(FramesScreenTest, AFrameHeadsKeyStaysLockedAndItsNameIsSaved) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Ramówek programowych")});
  auto* list = dynamic_cast<TfrmDidFrmHeadsList*>(WaitForForm(QStringLiteral("TfrmDidFrmHeadsList")));
  ASSERT_NE(list, nullptr);
  TFrameFrmHeadsList* frame = list->FrameFrmHeadsList;
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  // The grid's key is the code as stored: padded on PostgreSQL.
  const auto shownKey = [&] {
    TLigGrid* g = frame->ogDidFrmHeads;
    // Tries the six letters alone, then the same code with six spaces added to make 12 characters;
    // an empty result means that neither is listed yet.
    for (const QString& k : {QStringLiteral("RAMFIZ"), QStringLiteral("RAMFIZ").leftJustified(12)})
      if (g->FindRowWithKeyValues(k) >= 0) return k;
    return QString();
  };
  ASSERT_TRUE(WaitFor([&] { return !shownKey().isEmpty(); })) << "RAMFIZ listed";
  const QString key = Gui(shownKey);
  SaveScreen(QStringLiteral("frmheads-list"));
  EditRow(frame->ogDidFrmHeads, frame->LigNav, key);
  auto* editor = dynamic_cast<TfrmDidFrmHeadsAE*>(WaitForForm(QStringLiteral("TfrmDidFrmHeadsAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dydaktyka: edycja nagłówka ramówki programowej");
  Click(Gui([&] { return static_cast<TControl*>(editor->sbKeyEdit); }));
  SaveScreen(QStringLiteral("frmheads-editor-unlock"));
  Answer(QStringLiteral("Nie"));
  // The code field still disabled shows that "Nie" left the key locked.
  EXPECT_FALSE(Gui([&] { return editor->oeCode->Enabled(); }));
  Retype(editor->oeName, QStringLiteral("Ramówka fizyki 2026"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidFrmHeadsAE")));
  EXPECT_EQ(Value("SELECT NAME FROM D_FRMHEAD WHERE CODE = 'RAMFIZ'"), "Ramówka fizyki 2026");
  // The frames are tied to their head by its code, so both must still be found under it after the
  // save.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_FRAMES WHERE FRM_CD = 'RAMFIZ'"), "2");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidFrmHeadsList")));
}

TEST_F(FramesScreenTest, ARulesClosingWithChangesAsksAndItsMaximumIsSaved) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Pozwolenia na zapisy")});
  auto* list = dynamic_cast<TfrmDidPermitsList*>(WaitForForm(QStringLiteral("TfrmDidPermitsList")));
  ASSERT_NE(list, nullptr);
  TFramePermitsList* frame = list->FramePermitsList;
  // The rule's row is found by its ID, so the ID is read from the database first.
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_PERMITS WHERE BLK_CD = 'DYP'"));
  SaveScreen(QStringLiteral("permits-list"));
  EditRow(frame->ogDidPermits, frame->Nav, id);
  auto* editor = dynamic_cast<TfrmDidPermitsAE*>(WaitForForm(QStringLiteral("TfrmDidPermitsAE")));
  ASSERT_NE(editor, nullptr);
  // The typed value makes the unsaved change that the close button has to ask about.
  Retype(editor->oeHRCost, QStringLiteral("45"));
  Click(Gui([&] { return static_cast<TControl*>(editor->bbZamknij); }));
  SaveScreen(QStringLiteral("permit-editor-close"));
  Answer(QStringLiteral("Nie"));
  EXPECT_NE(WaitForForm(QStringLiteral("TfrmDidPermitsAE"), 2000), nullptr) << "No keeps the form open";
  // Nothing is typed again after "Nie", so the 45 read back below also shows that the refused
  // closing kept the entered value.
  Click(Gui([&] { return static_cast<TControl*>(editor->bbZapisz); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPermitsAE")));
  EXPECT_EQ(Value("SELECT HRCOST FROM D_PERMITS WHERE BLK_CD = 'DYP'"), "45");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPermitsList")));
}

}  // namespace
