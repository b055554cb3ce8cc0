// The course offer at a real display: "Dydaktyka" > "Lista Kursów" lists the
// demo's courses; the navigator's edit button opens the course editor on
// MAT01, whose kind is chosen in the open list of "Rodzaj :" (opened with the
// mouse, taken with the keys) and saved with "Zapisz", read back from the
// database. "Bloki kursów" lists the demo's blocks; its editor saves a typed
// name, read back too.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigNav.h"
#include "didactics/offer/taDidBlocksAE.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class OfferScreenTest : public ScreenTest {
protected:
  // Selects the grid's row of the key and presses the navigator's edit.
  void EditRow(TLigGrid* AGrid, TLigNav* ANav, const QString& AKey) {
    ASSERT_TRUE(WaitFor([&] { return AGrid->FindRowWithKeyValues(AKey) >= 0; })) << AKey.toStdString();
    Gui([&] { AGrid->SelectCell(1, AGrid->FindRowWithKeyValues(AKey)); });
    Click(Gui([&] { return static_cast<TControl*>(ANav->Button(onbEdit)); }));
  }
};

TEST_F(OfferScreenTest, ACourseKindIsPickedInTheEditor) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Kursów")});
  auto* list = dynamic_cast<TfrmDidOfferList*>(WaitForForm(QStringLiteral("TfrmDidOfferList")));
  ASSERT_NE(list, nullptr);
  TFrameOfferList* frame = list->FrameOfferList;
  ASSERT_TRUE(WaitFor([&] { return frame->ogDidOffer->CachedRowsCurrent() > 3; }));
  SaveScreen(QStringLiteral("offer-list"));
  EditRow(frame->ogDidOffer, frame->navOffer, QStringLiteral("MAT01"));
  auto* editor = dynamic_cast<TfrmDidOfferAE*>(WaitForForm(QStringLiteral("TfrmDidOfferAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dydaktyka: edycja danych kursu");
  EXPECT_EQ(Gui([&] { return editor->eCode->Text(); }), "MAT01");

  // "Rodzaj :" opened with the mouse, "Semestr letni" (above "Oba semestry")
  // taken with the arrow and Enter.
  TLigComboBox* kind = editor->cbKind;
  ASSERT_EQ(Gui([&] { return kind->SelectedKey(); }), "3");
  Settle(300);
  const TPoint drop = Gui([&] { return TPoint{kind->Width() - 8, kind->Height() / 2}; });
  Click(kind, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return kind->DroppedDown() && FocusedForm() == kind->ComboForm(); }));
  Settle(200);
  SaveScreen(QStringLiteral("offer-editor-kind"));
  Key(QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return !kind->DroppedDown(); }));
  EXPECT_EQ(Gui([&] { return kind->SelectedKey(); }), "2");
  // The choice is a change of the course: "Zapisz" writes it.
  ASSERT_TRUE(WaitFor([&] { return editor->btnSave->Enabled(); })) << "the keyboard choice left the editor unmodified";
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitFor([&] { return !editor->btnSave->Enabled(); }));
  EXPECT_EQ(Value("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'MAT01'"), "2");
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidOfferAE")));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidOfferList")));
}

TEST_F(OfferScreenTest, ABlockNameIsTypedAndSaved) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Bloki kursów")});
  auto* list = dynamic_cast<TfrmDidBlocksList*>(WaitForForm(QStringLiteral("TfrmDidBlocksList")));
  ASSERT_NE(list, nullptr);
  TFrameBlocksList* frame = list->FrameBlocksList;
  ASSERT_TRUE(WaitFor([&] { return frame->gDidBlocks->CachedRowsCurrent() >= 2; }));
  SaveScreen(QStringLiteral("blocks-list"));
  EditRow(frame->gDidBlocks, frame->navBlocks, QStringLiteral("JEZ"));
  auto* editor = dynamic_cast<TfrmDidBlocksAE*>(WaitForForm(QStringLiteral("TfrmDidBlocksAE")));
  ASSERT_NE(editor, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(editor->eSName); }));
  Key(QStringLiteral("End"));
  Type(QStringLiteral(" X"));
  SaveScreen(QStringLiteral("blocks-editor"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidBlocksAE")));
  EXPECT_EQ(Value("SELECT SNAME FROM D_BLOCKS WHERE CODE = 'JEZ'"), "Języki obce X");
}

}  // namespace
