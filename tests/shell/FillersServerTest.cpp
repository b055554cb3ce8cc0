// Code lists into combos and filters from the stand-in server's
// dictionaries, and the dictionary value question with OK and Cancel.

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taTools_Fillers.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Runs the TOOL_ fillers on one combo and one filter and compares the result with lists read
// straight from the dictionary object, so no demo entry is written into the expectations. SetUp
// reads ids, names and shortcuts in the same order, which lets a test pair them by index. The
// fillers are called several times on the same control, so each call has to replace what the last
// one left. The last test answers a modal question from a responder while the call under test is
// still waiting.
constexpr const char* kDic = "DIC_STDSTATUS";

class FillersServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the dictionary is used.
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    Form = Make<TLigForm>(nullptr);
    Combo = Make<TLigComboBox>(Form);
    Combo->SetParent(Form);
    Filter = Make<TLigFilter>(Form);
    Filter->SetParent(Form);
    const auto dic = TDicLibrary::Instance().GetDictionary(kDic);
    IDs = Lines(dic->IDs(WithoutZero, Actual));
    Names = Lines(dic->Names(WithoutZero, Actual, false));
    Shorts = Lines(dic->Shortcuts(WithoutZero, Actual, false));
    // The tests read IDs[1] and Names[0], so a shorter list must stop here.
    ASSERT_GE(IDs.size(), 2) << "the demo dictionary has entries";
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that returned early, when Form is still null. The combo and
    // the filter belong to Form and go with it.
    if (Form) Form->Free();
    TDicLibrary::Instance().Clear();
    LoggedInTest::TearDown();
  }
  // Drops one empty piece after a closing line break: "5\r\n7\r\n" gives 5 and 7, and an empty
  // text gives an empty list.
  static QStringList Lines(const QString& AText) {
    QStringList l = AText.split("\r\n");
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  static QStringList Of(const TStringList& AList) {
    QStringList l;
    for (int i = 0; i < AList.Count(); ++i) l << AList[i];
    return l;
  }
  TLigForm* Form = nullptr;
  TLigComboBox* Combo = nullptr;
  TLigFilter* Filter = nullptr;
  QStringList IDs, Names, Shorts;
};

TEST_P(FillersServerTest, CombosWithAndWithoutAFirstEntry) {
  // The key at position 1 is selected at index 2 when a first entry is put before the list, and at
  // index 1 without one.
  const QString second = IDs[1];
  const struct {
    const char* Title;
    std::function<void()> Fill;
    QStringList Keys, Items;
    int Index;
  } cases[] = {
      {"first entry, no key: the first entry shown",
       [&] { TOOL_FillComboFromDictionaryByKey(Combo, kDic, false, "Wszystkie", ""); }, QStringList{"0"} + IDs,
       QStringList{"Wszystkie"} + Names, 0},
      {"first entry and a key", [&] { TOOL_FillComboFromDictionaryByKey(Combo, kDic, true, "Wszystkie", second); },
       QStringList{"0"} + IDs, QStringList{"Wszystkie"} + Shorts, 2},
      {"no first entry, unknown key: nothing", [&] { TOOL_FillComboFromDictionaryByKey(Combo, kDic, false, "", "999"); },
       IDs, Names, -1},
      {"index -1 selects nothing",
       [&] { TOOL_FillComboFromDictionary(Combo, kDic, false, true, false, QString(), QString(), -1); }, IDs, Names,
       -1},
      {"short names as keys, texts before",
       [&] { TOOL_FillComboFromDictionary(Combo, kDic, false, true, true, "-1\r\n", "(brak)\r\n", 0); },
       QStringList{"-1"} + Shorts, QStringList{"(brak)"} + Names, 0},
      {"select by key", [&] { TOOL_FillComboFromDictionaryAndSelect(Combo, kDic, false, true, false, "", "", second); },
       IDs, Names, 1},
      {"given lists", [&] { TOOL_FillComboAndSelectKey(Combo, "5\r\n7\r\n", "pięć\r\nsiedem\r\n", "7"); },
       {"5", "7"}, {"pięć", "siedem"}, 1},
      {"given lists, an index", [&] { TOOL_FillCombo(Combo, "5\r\n7", "pięć\r\nsiedem", 0); }, {"5", "7"},
       {"pięć", "siedem"}, 0},
  };
  for (const auto& c : cases) {
    c.Fill();
    EXPECT_EQ(Of(Combo->KeyItems()), c.Keys) << c.Title;
    EXPECT_EQ(Of(Combo->Items()), c.Items) << c.Title;
    EXPECT_EQ(Combo->ItemIndex(), c.Index) << c.Title;
    EXPECT_EQ(Combo->DropDownCount(), 12) << c.Title;
  }
  // Checked once after the loop: even the unknown key "999" must select nothing without a message.
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(FillersServerTest, FilterGetsTheFirstEntryAndTheSwappedLists) {
  Filter->ResetAll(true);
  TOOL_FillFilterFromDictionary(Filter, kDic, "Wszystkie", true, true);
  ASSERT_EQ(Filter->Items().Count(), IDs.size() + 1);
  EXPECT_EQ(Filter->Items()[0], "Wszystkie");
  EXPECT_EQ(Filter->Items()[1], Names[0]);
  EXPECT_EQ(Filter->ItemsShort()[1], Names[0]) << "names as short names";
  TOOL_InitFilterItems(Filter, "1\r\n2\r\n", "jeden\r\ndwa\r\n", "j\r\nd\r\n", "", false, false);
  // The dictionary entries of the first fill are gone, otherwise the count would be higher than
  // two.
  ASSERT_EQ(Filter->Items().Count(), 2);
  EXPECT_EQ(Filter->ItemsShort()[1], "d");
}

TEST_P(FillersServerTest, DictionaryValueQuestionWithOkAndCancel) {
  for (const bool ok : {true, false}) {
    // The responder is set up before the call because GetValueDictionary returns only once the
    // form has its modal result.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto* combo = dynamic_cast<TLigComboBox*>(F.FindComponent("cbDictionary"));
      ASSERT_NE(combo, nullptr);
      EXPECT_EQ(Of(combo->KeyItems()), IDs) << "no zero entry";
      combo->SetItemIndex(1);
      F.SetModalResult(ok ? mrYes : mrNo);
    });
    QString key = "x";
    EXPECT_EQ(GetValueDictionary(key, "Wybierz status", kDic), ok);
    // After mrNo only the returned false is checked; what key then holds is left open.
    if (ok) EXPECT_EQ(key, IDs[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Db, FillersServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
