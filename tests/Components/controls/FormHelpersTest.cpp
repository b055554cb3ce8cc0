// The helpers over groups of controls on a real window: each control kind
// reset by its Tag, nested containers cleared, the modified and filter
// tests that skip hidden controls and enter only panels (and group boxes),
// the tagged labels, the library controls enabled through frames and pages,
// and the page switch that leaves an active page alone.

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigForm.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

namespace {

// Checks the helpers that walk a window's control tree and clear, test, enable or focus what they
// find. Each test gets a fresh window from SetUp, fills it through Put and Combo, calls a helper
// on the whole window and compares the controls it should reach with those it should leave. Put
// creates controls with Form as owner, so freeing Form in TearDown is the only cleanup the tests
// need.
class FormHelpersTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmHelpers");
    Form->SetBounds(0, 0, 600, 400);
  }
  void TearDown() override { Form->Free(); }
  template <class T>
  T* Put(TWinControl* AParent, const QString& AName, std::intptr_t ATag = 0) {
    T* c = Make<T>(Form);
    c->SetName(AName);
    c->SetParent(AParent);
    // Placed is shared by all parents, so tops run 40, 70 up to 280 for the ninth control, then 10
    // for the tenth, and repeat. Tests that care about the place call SetBounds again.
    c->SetBounds(10, 10 + 30 * (++Placed % 10), 150, 24);
    c->Tag = ATag;
    return c;
  }
  // Starts on index 1, past the first item, so a fresh combo already counts as a set filter and a
  // reset to any other index shows. Item i pairs the text "item i" with the string 10 + i.
  TLigComboBox* Combo(TWinControl* AParent, const QString& AName, std::intptr_t ATag) {
    auto* c = Put<TLigComboBox>(AParent, AName, ATag);
    for (int i = 0; i < 4; ++i) c->AddItem(QStringLiteral("item %1").arg(i), QString::number(10 + i));
    c->SetItemIndex(1);
    return c;
  }
  TLigForm* Form = nullptr;
  int Placed = 0;
};

TEST_F(FormHelpersTest, ClearControlResetsEachKindByItsTag) {
  auto* panel = Put<TLigPanel>(Form, "pnl");
  panel->SetBounds(200, 0, 300, 300);
  auto* inner = Put<TLigGroupBox>(panel, "grp");
  inner->SetBounds(0, 0, 300, 300);
  // The Tag of a list combo is the index it returns to: it starts on 1 and must end on 2. Tag 1000
  // below means keep, for combos and edits alike.
  auto* comboList = Combo(Form, "cbList", 2);
  auto* comboKept = Combo(Form, "cbKept", 1000);
  auto* comboEditable = Combo(panel, "cbEditable", 3);
  // With the csDropDown style the reset empties the typed text, whatever index the Tag gives.
  comboEditable->SetStyle(csDropDown);
  comboEditable->SetText("typed");
  auto* edit = Put<TLigEdit>(inner, "ed");
  edit->SetText("x");
  auto* editKept = Put<TLigEdit>(Form, "edKept", 1000);
  editKept->SetText("kept");
  // For a check box the Tag gives the state after clearing: -1 ends checked and 0 unchecked. Both
  // start in the opposite state, so doing nothing would fail.
  auto* odd = Put<TLigCheckBox>(Form, "chOdd", -1);
  auto* even = Put<TLigCheckBox>(inner, "chEven", 0);
  even->SetChecked(true);
  auto* memo = Put<TLigMemo>(inner, "mm");
  memo->SetText("line 1\nline 2");
  auto* label = Put<TLigLabel>(Form, "lb");
  label->SetCaption("stays");

  ClearControls(Form);
  EXPECT_EQ(comboList->ItemIndex(), 2);
  EXPECT_EQ(comboKept->ItemIndex(), 1);
  EXPECT_EQ(comboEditable->Text(), "");
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(editKept->Text(), "kept");
  EXPECT_TRUE(odd->Checked());
  EXPECT_FALSE(even->Checked());
  // Trimmed so that a line break left at the end of the memo's text still counts as empty.
  EXPECT_EQ(memo->Lines().Text().trimmed(), "");
  EXPECT_EQ(label->Caption(), "stays");
}

TEST_F(FormHelpersTest, ModifiedFlagsAndFiltersSkipHiddenControlsAndOtherContainers) {
  auto* panel = Put<TLigPanel>(Form, "pnl");
  panel->SetBounds(200, 0, 300, 150);
  auto* group = Put<TLigGroupBox>(Form, "grp");
  group->SetBounds(200, 160, 300, 150);
  auto* pages = Put<TLigAdvPages>(Form, "pages");
  pages->SetBounds(0, 200, 190, 150);
  TLigAdvPage* page = pages->AddNewPage();

  auto* hidden = Combo(Form, "cbHidden", 0);
  hidden->SetVisible(false);
  hidden->SetModified(true);
  // At this point the only modified controls are a hidden combo and an edit on a page, and neither
  // may count.
  auto* onPage = Put<TLigEdit>(page, "edOnPage");
  onPage->SetModified(true);
  EXPECT_FALSE(AnyControlModified(Form));
  EXPECT_FALSE(AnyControlModified(nullptr));

  // A group box is entered by the modified test, though not by the filter test further down.
  auto* inGroup = Combo(group, "cbInGroup", 0);
  inGroup->SetModified(true);
  EXPECT_TRUE(AnyControlModified(Form));
  ClearModifiedFlags(Form);
  EXPECT_FALSE(inGroup->Modified());
  // These two flags survive because ClearModifiedFlags skips the same controls as
  // AnyControlModified. That is why the window reads as unmodified afterwards with two flags still
  // set.
  EXPECT_TRUE(hidden->Modified());
  EXPECT_TRUE(onPage->Modified());
  EXPECT_FALSE(AnyControlModified(Form));

  // A combo box counts as a set filter past its first item; group boxes are not entered.
  inGroup->SetItemIndex(2);
  hidden->SetItemIndex(2);
  EXPECT_FALSE(AnyFilterSet(Form));
  auto* inPanel = Combo(panel, "cbInPanel", 0);
  // Combo leaves index 1 selected, which would already count as a filter, so the combo goes back
  // to 0 first.
  inPanel->SetItemIndex(0);
  EXPECT_FALSE(AnyFilterSet(Form));
  inPanel->SetItemIndex(1);
  EXPECT_TRUE(AnyFilterSet(Form));
  EXPECT_FALSE(AnyFilterSet(nullptr));

  // Reset: the visible ones, in panels and group boxes; other edits emptied.
  auto* edit = Put<TLigEdit>(group, "edFree");
  edit->SetText("abc");
  ResetFilterControls(Form);
  EXPECT_EQ(edit->Text(), "");
  // This covers inPanel, which stood at index 1. AnyFilterSet does not look into the group box, so
  // it says nothing about inGroup.
  EXPECT_FALSE(AnyFilterSet(Form));
  EXPECT_EQ(hidden->ItemIndex(), 2);
}

TEST_F(FormHelpersTest, TaggedLabelsShowDashesAndMemosEmpty) {
  auto* panel = Put<TLigPanel>(Form, "pnl");
  panel->SetBounds(200, 0, 300, 300);
  auto* tagged = Put<TLigLabel>(panel, "lbTagged", 7);
  tagged->SetCaption("Kowalski");
  auto* other = Put<TLigLabel>(Form, "lbOther", 1);
  other->SetCaption("Nowak");
  // The memo has the same Tag as the label but is emptied, while the label gets three dashes. The
  // label with Tag 1 must keep its caption.
  auto* memo = Put<TLigMemo>(Form, "mm", 7);
  memo->SetText("uwagi");
  ClearTaggedLabels(Form, 7);
  EXPECT_EQ(tagged->Caption(), "---");
  EXPECT_EQ(other->Caption(), "Nowak");
  EXPECT_EQ(memo->Lines().Text().trimmed(), "");
}

TEST_F(FormHelpersTest, EnableLigControlsReachesFramesPanelsAndPages) {
  // Built by hand because Put would make Form the owner of everything. The edit belongs to the
  // frame, so the helper must go into the frame to find it.
  auto* frame = Make<TLigFrame>(Form);
  frame->SetName("frame");
  frame->SetParent(Form);
  frame->SetBounds(0, 0, 200, 200);
  auto* inFrame = Make<TLigEdit>(frame);
  inFrame->SetName("edFrame");
  inFrame->SetParent(frame);
  auto* pages = Put<TLigAdvPages>(Form, "pages");
  pages->SetBounds(200, 0, 300, 300);
  TLigAdvPage* page = pages->AddNewPage();
  auto* onPage = Put<TLigCheckBox>(page, "chPage");
  auto* plain = Put<TLigEdit>(Form, "ed");
  EnableLigControls(Form, false);
  EXPECT_FALSE(inFrame->Enabled());
  EXPECT_FALSE(onPage->Enabled());
  EXPECT_FALSE(plain->Enabled());
  EnableLigControls(Form, true);
  EXPECT_TRUE(inFrame->Enabled());
  EXPECT_TRUE(onPage->Enabled());
}

TEST_F(FormHelpersTest, ShowPageAndFocusLeavesTheActivePageAlone) {
  auto* pages = Put<TLigAdvPages>(Form, "pages");
  pages->SetBounds(0, 0, 400, 300);
  TLigAdvPage* first = pages->AddNewPage();
  TLigAdvPage* second = pages->AddNewPage();
  TLigAdvPage* third = pages->AddNewPage();
  (void)first;
  auto* target = Put<TLigEdit>(third, "edTarget");
  auto* onSecond = Put<TLigEdit>(second, "edSecond");
  // The window is shown first because the checks below depend on real focus.
  UiTest::ShowAndWait(Form);
  std::vector<int> seen;
  // Notes the page index at the moment of each change event, so pages passed on the way are
  // recorded too, not just the final one.
  pages->OnChangePage = [&](TObject*) { seen.push_back(pages->ActivePageIndex()); };
  pages->SetActivePageIndex(2);
  // Drops whatever the test's own switch to page 2 recorded, so that an empty list means the
  // helper changed nothing.
  seen.clear();
  // Already active: nothing happens, not even the focus.
  ShowPageAndFocus(pages, 2, "edTarget");
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(target->Focused());
  // Out of range, or a hidden tab: nothing.
  ShowPageAndFocus(pages, 5, "edTarget");
  second->SetTabVisible(false);
  ShowPageAndFocus(pages, 1, "edSecond");
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(onSecond->Focused());
  second->SetTabVisible(true);
  pages->SetActivePageIndex(1);
  seen.clear();
  // The spaces round the name are deliberate: the control must still be found.
  ShowPageAndFocus(pages, 2, " edTarget ");
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  // Going from page 1 to page 2 passes through page 0, so the first recorded index is 0 although
  // the switch ends on 2.
  EXPECT_EQ(seen.front(), 0);
  EXPECT_TRUE(target->Focused());
}

}  // namespace
