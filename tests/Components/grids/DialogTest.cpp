// The run-time dialog on real modal windows: answers by field kind after OK
// and after Cancel, a required field that keeps the window open, the hidden
// Cancel button, name clashes refused before any window exists, and the
// range check of list-filter fields.
#include <gtest/gtest.h>

#include "Components/grids/DialogMultiType.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "tests/Components/grids/GridsFixture.h"

namespace {

// One field of each of four kinds plus a hint. List hands out pointers to the members, so a
// TConfig has to outlive the GetParams call that uses it.
struct TConfig {
  TEditDialogComponent Edit{QStringLiteral("edName")};
  TCheckBoxDialogComponent Check{QStringLiteral("cbAll")};
  TRadioDialogComponent Radio{QStringLiteral("rbOne")};
  TLabelDialogComponent Label{QStringLiteral("lbInfo")};
  TLabelDialogComponent Hint{QStringLiteral("lbHint"), ctHint};
  TConfig() {
    Edit.Caption = QStringLiteral("Nazwa:");
    Edit.InitialText = QStringLiteral("start");
    Check.Caption = QStringLiteral("Wszystkie");
    // Starts checked while the radio button is left alone, so the callback can change both and the
    // answers show it.
    Check.State = true;
    Radio.Caption = QStringLiteral("Jeden");
    Label.Caption = QStringLiteral("Informacja");
    Hint.Caption = QStringLiteral("Podpowiedź");
  }
  // The order differs from the declarations: the label comes first and the hint last.
  TDialogComponents List() { return {&Label, &Edit, &Check, &Radio, &Hint}; }
};

TEST(DialogTest, AnswersByFieldKindAfterOKAndCancel) {
  struct TCase {
    const char* Name;
    bool PressOK;
    bool WantOK;
  } cases[] = {{"OK", true, true}, {"Cancel", false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Built anew for each case, so nothing from the OK run reaches the Cancel run.
    TConfig cfg;
    QString header;
    // The callback runs while GetParams waits in its modal window, so the responder must exist
    // before that call, and the callback has to end the dialog.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto* f = dynamic_cast<TfrmDialogMultiType*>(&F);
      ASSERT_NE(f, nullptr);
      header = f->headerCaption->Caption();
      // Controls are found by path: the panel pMain, then the name given to the dialog component.
      UiTest::Find<TLigEdit>(f, QStringLiteral("pMain.edName"))->SetText(QStringLiteral("nowa"));
      UiTest::Find<TLigCheckBox>(f, QStringLiteral("pMain.cbAll"))->SetChecked(false);
      UiTest::Find<TLigRadioButton>(f, QStringLiteral("pMain.rbOne"))->SetChecked(true);
      if (c.PressOK) f->bbOK->Click();
      else f->bbCancel->Click();
    });
    auto answers = TDialogMultiType::GetParams(QStringLiteral("Wybierz"), cfg.List(), QStringLiteral("OK"),
                                               QStringLiteral("Anuluj"));
    ASSERT_NE(answers, nullptr);
    EXPECT_EQ(header, QStringLiteral("Wybierz"));
    EXPECT_EQ(answers->isOK, c.WantOK);
    EXPECT_EQ(answers->Count(), 3);  // labels and hints give no answer
    // The changed values come back after Cancel as well, so a caller must look at isOK before
    // using them.
    EXPECT_EQ(answers->GetEditParams(QStringLiteral("edName")).Text, QStringLiteral("nowa"));
    EXPECT_FALSE(answers->GetCheckBoxParams(QStringLiteral("cbAll")).Checked);
    EXPECT_TRUE(answers->GetRadioParams(QStringLiteral("rbOne")).Checked);
    // Asking for a label, which has no answer, and asking for an edit as if it were a combo box
    // both throw rather than return an empty answer.
    EXPECT_THROW(answers->GetEditParams(QStringLiteral("lbInfo")), EDialogParamsError);
    EXPECT_THROW(answers->GetComboParams(QStringLiteral("edName")), EDialogParamsError);
  }
}

TEST(DialogTest, RequiredEditKeepsTheWindowOpenUntilFilled) {
  UiTest::MessageCapture boxes;
  TConfig cfg;
  cfg.Edit.Required = true;
  cfg.Edit.InitialText.clear();
  // The start value -1 would show that the callback did not run; 1 means that the first OK was
  // refused and 0 that it closed the window.
  int stillOpen = -1;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* f = static_cast<TfrmDialogMultiType*>(&F);
    f->bbOK->Click();
    // A refused OK leaves ModalResult at mrNone, which keeps a modal form open.
    stillOpen = f->ModalResult() == mrNone ? 1 : 0;
    UiTest::Find<TLigEdit>(f, QStringLiteral("pMain.edName"))->SetText(QStringLiteral("x"));
    // The second click is accepted now that the edit holds text, and this ends the modal loop.
    f->bbOK->Click();
  });
  auto answers = TDialogMultiType::GetParams(QString(), cfg.List(), QStringLiteral("Dalej"), QStringLiteral("Anuluj"));
  EXPECT_EQ(stillOpen, 1);
  ASSERT_FALSE(boxes.Calls().empty());
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("nie może być puste")));
  EXPECT_TRUE(answers->isOK);
  EXPECT_EQ(answers->GetEditParams(QStringLiteral("edName")).Text, QStringLiteral("x"));
}

TEST(DialogTest, EmptyCancelCaptionHidesCancelAndMovesOK) {
  TConfig cfg;
  int okLeft = 0, cancelLeft = 0;
  bool cancelShown = true;
  QString header;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* f = static_cast<TfrmDialogMultiType*>(&F);
    // Positions and visibility are copied out here, while the form is known to exist; the checks
    // after GetParams use the copies.
    okLeft = f->bbOK->Left();
    cancelLeft = f->bbCancel->Left();
    cancelShown = f->bbCancel->Visible();
    header = f->headerCaption->Caption();
    // Sets the result directly, as the Cancel button is hidden in this case.
    f->SetModalResult(mrCancel);
  });
  auto answers = TDialogMultiType::GetParams(QString(), cfg.List(), QStringLiteral("Zamknij"), QString());
  EXPECT_FALSE(cancelShown);
  // OK stands exactly where the hidden Cancel button is.
  EXPECT_EQ(okLeft, cancelLeft);
  // An empty header is replaced by a default prompt.
  EXPECT_EQ(header, QStringLiteral("Proszę wybrać opcję"));
  EXPECT_FALSE(answers->isOK);
}

TEST(DialogTest, BadNamesAreRefusedBeforeAnyWindow) {
  // The first name is valid in each case, so the refusal comes from the second name or from the
  // pair.
  struct TCase {
    const char* Name;
    QString First, Second;
  } cases[] = {
      {"same name", "edA", "edA"},
      {"same name in another letter case", "edA", "EDA"},
      {"an answering field without a name", "edA", ""},
      {"not an identifier", "edA", "ed A"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditDialogComponent a(c.First), b(c.Second);
    // Would answer OK if a window did open, so a missed refusal fails the checks instead of
    // leaving the test waiting.
    UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrOk); });
    EXPECT_THROW(TDialogMultiType::GetParams(QString(), {&a, &b}, QStringLiteral("OK"), QString()),
                 EDialogParamsError);
    EXPECT_EQ(responder.Calls(), 0);
  }
  // Unnamed labels may repeat.
  TLabelDialogComponent l1{QString()}, l2{QString()};
  UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrOk); });
  auto answers = TDialogMultiType::GetParams(QString(), {&l1, &l2}, QStringLiteral("OK"), QString());
  // Labels give no answers, so the set is empty, but the dialog still reports OK.
  EXPECT_EQ(answers->Count(), 0);
  EXPECT_TRUE(answers->isOK);
}

TEST(DialogTest, ChoiceFieldWithinOneToTwoClosesTheDialog) {
  UiTest::MessageCapture boxes;
  TFilterDialogComponent sem(QStringLiteral("lfSem"));
  sem.Caption = QStringLiteral("Semestry:");
  sem.MinChoices = 1;
  sem.MaxChoices = 2;
  auto choices = std::make_unique<TFilterChoices>();
  // Keys run from 1 to 4 while the filter's items count from 0, so item 0 has key 1.
  for (int i = 1; i <= 4; ++i) choices->push_back({QString::number(i), QStringLiteral("Semestr %1").arg(i), QString()});
  // The component takes over the list, and choices must not be used after this move.
  sem.SetChoices(std::move(choices));
  TComboDialogComponent kind(QStringLiteral("cbKind"));
  kind.Caption = QStringLiteral("Rodzaj:");
  auto kinds = std::make_unique<TDialogChoices>();
  kinds->push_back({7, QStringLiteral("siedem")});
  kinds->push_back({9, QStringLiteral("dziewięć")});
  kind.SetChoices(std::move(kinds));
  kind.SelectedKey = QStringLiteral("5");  // not a choice: the first item
  TDateDialogComponent date(QStringLiteral("dpFrom"));
  date.Caption = QStringLiteral("Od:");
  std::vector<int> openAfter;
  QString dateText;
  int comboKey = -1;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* f = static_cast<TfrmDialogMultiType*>(&F);
    auto* filter = UiTest::Find<TLigFilter>(f, QStringLiteral("pMain.lfSem"));
    ASSERT_NE(filter, nullptr);
    // Read before any OK, so this is the selection the dialog itself made: 7, the first key,
    // because 5 is not on the list.
    comboKey = UiTest::Find<TLigComboBox>(f, QStringLiteral("pMain.cbKind"))->iKey();
    dateText = UiTest::Find<TLigDatePicker>(f, QStringLiteral("pMain.dpFrom"))->IBDate();
    // With limits 1 and 2, the rounds with 0 and 3 choices are refused and the one with 1 is
    // accepted. The loop breaks there, so the 2 is reached only if 1 was wrongly refused.
    for (int chosen : {0, 3, 1, 2}) {
      // Sets all four items in each round: the first ones are checked and the rest cleared, so no
      // check is left over from the round before.
      for (int i = 0; i < 4; ++i) filter->SetItemChecked(i, i < chosen);
      f->bbOK->Click();
      openAfter.push_back(f->ModalResult() == mrNone ? 1 : 0);
      if (f->ModalResult() != mrNone) break;
    }
  });
  auto answers = TDialogMultiType::GetParams(QString(), {&sem, &kind, &date}, QStringLiteral("OK"),
                                             QStringLiteral("Anuluj"));
  EXPECT_EQ(openAfter, (std::vector<int>{1, 1, 0}));  // none and three keep it open, one closes
  ASSERT_EQ(boxes.Calls().size(), 2u);
  // Box 0 belongs to the round without a choice, box 1 to the round with three, hence the 3 before
  // the allowed range.
  EXPECT_TRUE(boxes.Calls()[1].Text.contains(QStringLiteral("[b]3[/b]. Dopuszczalny zakres (1 - 2)")));
  EXPECT_EQ(comboKey, 7);
  // A date left untouched may read as empty or as NULL in either letter case.
  EXPECT_TRUE(dateText.isEmpty() || dateText.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
      << dateText.toStdString();
  EXPECT_TRUE(answers->isOK);
  // The accepted round had just item 0 checked, which gives key 1.
  EXPECT_EQ(answers->GetFilterParams(QStringLiteral("lfSem")).SelectedKeys, QStringList{QStringLiteral("1")});
  EXPECT_EQ(answers->GetComboParams(QStringLiteral("cbKind")).Key, 7);
  EXPECT_NO_THROW(answers->GetDateParams(QStringLiteral("dpFrom")));
}

TEST(DialogTest, AnswersRefuseASecondEntryUnderOneName) {
  // The answer set owns its entries and is used here without any dialog. A repeated name throws,
  // and so does a name that was not added.
  TDialogMultiParams p;
  p.Add(QStringLiteral("A"), std::make_unique<TEditDialogParams>());
  EXPECT_THROW(p.Add(QStringLiteral("A"), std::make_unique<TEditDialogParams>()), EDialogParamsError);
  EXPECT_THROW(p.GetEditParams(QStringLiteral("B")), EDialogParamsError);
}

TEST(DialogTest, ChoicesRangeCheck) {
  UiTest::MessageCapture boxes;
  TFilterDialogComponent f(QStringLiteral("lfSem"));
  f.MinChoices = 1;
  f.MaxChoices = 2;
  // A maximum of 0 sets no upper limit: 50 passes with 0..0 and 99 with 2..0. With 0..2 a count of
  // 3 is still too many.
  struct TCase {
    int Min, Max, Count;
    bool Want;
  } cases[] = {
      {1, 2, 0, false}, {1, 2, 1, true}, {1, 2, 2, true}, {1, 2, 3, false},
      {0, 0, 0, true},  {0, 0, 50, true}, {0, 2, 3, false}, {2, 0, 99, true},
  };
  int warnings = 0;
  for (const TCase& c : cases) {
    f.MinChoices = c.Min;
    f.MaxChoices = c.Max;
    // Starts as the opposite of the expected result, so a call that leaves the flag alone fails
    // the check.
    bool correct = !c.Want;
    QString msg;
    f.ChoicesRangeValidate(QStringLiteral("Semestry"), c.Count, correct, msg);
    EXPECT_EQ(correct, c.Want) << c.Min << ".." << c.Max << " with " << c.Count;
    if (!c.Want) ++warnings;
  }
  // One box for each refusal and none for an accepted count, which makes three here: 0 and 3
  // against 1..2, and 3 against 0..2.
  ASSERT_EQ(int(boxes.Calls().size()), warnings);
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("<BB>Semestry</BB>")));
  // The first box comes from the first case, a count of 0 against 1..2.
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("[b]0[/b]. Dopuszczalny zakres (1 - 2)")));
}

TEST(BaseDialogParamsTest, IsOKOnlyForModalResultOK) {
  TBaseDialogParams p;
  // mrYes is in the list because a positive answer other than mrOk must not count as OK either.
  for (int r : {mrNone, mrCancel, mrAbort, mrYes}) {
    p.ModalResult = r;
    EXPECT_FALSE(p.isOK());
  }
  p.ModalResult = mrOk;
  EXPECT_TRUE(p.isOK());
}

}  // namespace
