// The pick dialogs offscreen: the filter dialog's maximum (a warning with
// the number, the dialog kept open), ascending keys, no limit with 0, an
// empty list, the combo dialog's answer when nothing is chosen, and the
// comma-separated keys.

#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "platform/ui/UiTest.h"

namespace {

// The codes stand in descending order, so positions 0 to 3 hold 20242, 20241, 20232 and 20231.
// Keys that come back ascending therefore show that the filter dialog sorts them and does not just
// follow its list.
const TDictPairs Semesters{{20242, "2024/2025 letni"}, {20241, "2024/2025 zimowy"}, {20232, "2023/2024 letni"},
                           {20231, "2023/2024 zimowy"}};

// Checks the items at these positions of the open filter dialog.
void Choose(TfrmDialogDictFilter& AForm, std::initializer_list<int> APositions) {
  // Every item is unchecked first, so a choice left from an earlier press of OK cannot add to the
  // next one.
  for (int i = 0; i < int(AForm.lfDict->ShownItems().size()); ++i) AForm.lfDict->SetItemChecked(i, false);
  for (int p : APositions) AForm.lfDict->SetItemChecked(p, true);
}

TEST(PickDialogsTest, TheFilterDialogKeepsItsMaximum) {
  struct Case {
    const char* What;
    int Max;
    std::vector<std::vector<int>> Presses;  // the choice at each press of OK
    // Used for two counts: the message boxes shown and the presses that left the dialog open,
    // since a refused press gives one warning.
    int Warnings;
    // Positions {0, 2} are the codes 20242 and 20232, which must come back as {20232, 20242}.
    std::vector<qint32> Keys;
  } cases[] = {
      {"three of at most two warn, then two come back ascending", 2, {{0, 1, 2}, {0, 2}}, 1, {20232, 20242}},
      {"no limit takes all four", 0, {{3, 2, 1, 0}}, 0, {20231, 20232, 20241, 20242}},
      {"exactly the maximum", 1, {{1}}, 0, {20241}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    UiTest::MessageCapture boxes;
    int stillOpen = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* f = dynamic_cast<TfrmDialogDictFilter*>(&AForm);
      // A failed ASSERT here leaves only the lambda, not the test.
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Caption(), "Wybór wartości");
      EXPECT_TRUE(f->lfDict->Caption().startsWith("Semestry"));
      EXPECT_TRUE(f->bbOK->Enabled());
      for (const auto& choice : c.Presses) {
        // Reset before each press, so that the result read after the click belongs to that press:
        // still mrNone means that OK was refused.
        f->SetModalResult(mrNone);
        // The empty list only clears the dialog. The loop below then checks the items in the order
        // of the case, for example 3, 2, 1, 0.
        Choose(*f, {});
        for (int p : choice) f->lfDict->SetItemChecked(p, true);
        f->bbOK->Click();
        if (f->ModalResult() == mrNone) ++stillOpen;
      }
    });
    const auto params = TDialogDictFilter::GetParams(Semesters, "Semestry", c.Max, QString());
    EXPECT_TRUE(params->isOK());
    EXPECT_EQ(params->Keys, c.Keys);
    EXPECT_EQ(stillOpen, c.Warnings);
    ASSERT_EQ(int(boxes.Calls().size()), c.Warnings);
    // The number 2 can stand in the expected text because the only case that warns has a maximum
    // of 2.
    if (c.Warnings) EXPECT_EQ(boxes.Calls()[0].Text, "Proszę wybrać maksymalnie [b]2[/b] elementy");
  }
}

TEST(PickDialogsTest, AnEmptyListLeavesOnlyCancel) {
  // Starts as true, and is set back to true before the second dialog, so that false can only come
  // from a responder that really ran.
  bool okEnabled = true;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // The cast goes to the base class because the same responder answers both the filter dialog
    // and the combo dialog below.
    auto* f = static_cast<TfrmDialogDictBase*>(&AForm);
    okEnabled = f->bbOK->Enabled();
    f->obbCancel->Click();
  });
  const auto filter = TDialogDictFilter::GetParams(TDictPairs{}, "Semestry", 0, QString());
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(filter->isOK());
  EXPECT_TRUE(filter->Keys.empty());
  okEnabled = true;
  const auto combo = TDialogDictCombo::GetParams(TDictPairs{}, "Semestr", QString(), QString());
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(combo->Key, -1);
  // AllSelected() is true even though the dialog was cancelled: it goes with the key -1 and does
  // not tell whether OK was pressed.
  EXPECT_TRUE(combo->AllSelected());
}

TEST(PickDialogsTest, TheComboDialogAnswersTheChosenCode) {
  struct Case {
    const char* What;
    QString Preselect, Message;
    int Choose;  // item to pick, -1: none selected
    qint32 Key;
    bool All;
  } cases[] = {
      {"the preselected key", "20241", "", -2, 20241, false},
      {"the first item without a key", "", "", -2, 20242, false},
      {"nothing selected", "", "Uwaga", -1, -1, true},
      {"another item", "20241", "", 3, 20231, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    bool messageShown = false;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* f = dynamic_cast<TfrmDialogDictCombo*>(&AForm);
      ASSERT_NE(f, nullptr);
      messageShown = f->pCaption->Visible();
      // The value -2 leaves the selection the dialog opened with, which is the preselected key or
      // else the first item. With -1 the selection is removed, and OK then answers key -1, meaning
      // all.
      if (c.Choose != -2) f->cbDict->SetItemIndex(c.Choose);
      f->bbOK->Click();
    });
    const auto p = TDialogDictCombo::GetParams(Semesters, "Semestr", c.Preselect, c.Message);
    EXPECT_TRUE(p->isOK());
    EXPECT_EQ(p->Key, c.Key);
    EXPECT_EQ(p->AllSelected(), c.All);
    EXPECT_EQ(messageShown, !c.Message.isEmpty());
  }
}

TEST(PickDialogsTest, KeysAreJoinedByCommas) {
  TDictFilterParams p;
  EXPECT_EQ(p.KeysCommaSeparated(), "");
  p.Keys = {3, 12, 20};
  EXPECT_EQ(p.KeysCommaSeparated(), "3,12,20");
}

TEST(PickDialogsTest, TheTextFormTakesLinesAndBars) {
  std::vector<QString> names;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* f = static_cast<TfrmDialogDictFilter*>(&AForm);
    // A line may hold several entries parted by bars, in step in both texts: "2|7" with
    // "dwa|siedem" gives two items. Position 2, checked below, is therefore code 7, although the
    // text has only two lines.
    for (const auto& item : f->lfDict->ShownItems()) names.push_back(item.ID + "=" + item.Name);
    f->lfDict->SetItemChecked(2, true);
    f->bbOK->Click();
  });
  const auto p = TDialogDictFilter::GetParams("1\r\n2|7\r\n", "jeden\r\ndwa|siedem\r\n", "", "Wybór", 0, QString());
  EXPECT_EQ(names, (std::vector<QString>{"1=jeden", "2=dwa", "7=siedem"}));
  EXPECT_EQ(p->Keys, std::vector<qint32>{7});
}

}  // namespace
