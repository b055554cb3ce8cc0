// The pick dialogs over the library's DIC_SEM on both databases: every
// entry but code 0 offered, archival ones too, the preselected semester
// answered, and two chosen semesters back in ascending order.

#include <QStringList>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "tests/dictionaries/DictionaryWindowsFixture.h"

namespace {

class PickDialogsServerTest : public DictionaryWindowsTest {
protected:
  // The codes of DIC_SEM but 0, as the database holds them.
  QStringList Codes() {
    QStringList codes;
    for (const auto& row : BodyRows(Direct("SELECT CD FROM DIC_SEM WHERE CD <> 0 ORDER BY CD").toStdString()))
      codes << QString::fromStdString(row.at(0));
    return codes;
  }
};

TEST_P(PickDialogsServerTest, TheDialogsOfferTheSemesterDictionary) {
  const QStringList codes = Codes();
  ASSERT_GE(codes.size(), 3);
  QStringList offered;
  UiTest::ModalResponder combo(OnForm<TfrmDialogDictCombo>([&](TfrmDialogDictCombo& f) {
    for (int i = 0; i < f.cbDict->KeyItems().Count(); ++i) offered << f.cbDict->KeyItems()[i];
    EXPECT_EQ(f.cbDict->SelectedKey(), codes[1]);
    Grab(&f, "TfrmDialogDictCombo");
    f.bbOK->Click();
  }));
  const auto one = TDialogDictCombo::GetDictionaryParams("DIC_SEM", "Semestr", codes[1]);
  EXPECT_TRUE(one->isOK());
  EXPECT_EQ(one->Key, codes[1].toInt());
  offered.sort();
  QStringList sorted = codes;
  sorted.sort();
  EXPECT_EQ(offered, sorted);

  UiTest::ModalResponder filter(OnForm<TfrmDialogDictFilter>([&](TfrmDialogDictFilter& f) {
    EXPECT_EQ(int(f.lfDict->ShownItems().size()), codes.size());
    EXPECT_EQ(f.FMaxChoices, 2);
    // The last and the first item of the list, in that order.
    f.lfDict->SetItemChecked(int(f.lfDict->ShownItems().size()) - 1, true);
    f.lfDict->SetItemChecked(0, true);
    Grab(&f, "TfrmDialogDictFilter");
    f.bbOK->Click();
  }));
  const auto two = TDialogDictFilter::GetDictionaryParams("DIC_SEM", "Semestry", 2);
  EXPECT_TRUE(two->isOK());
  ASSERT_EQ(two->Keys.size(), 2u);
  EXPECT_LT(two->Keys[0], two->Keys[1]);
  EXPECT_TRUE(codes.contains(QString::number(two->Keys[0])));
  EXPECT_TRUE(codes.contains(QString::number(two->Keys[1])));
  EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, PickDialogsServerTest, ::testing::Bool(), DialectName);

}  // namespace
