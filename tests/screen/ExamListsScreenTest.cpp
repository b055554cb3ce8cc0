// The multiple-choice test lists at a real display, on both databases:
// "Ewidencja" > "Testy wyboru: lista wyników" lists the finished attempts;
// the "..." button of "Test:" opens the term pick list inside the window,
// the BHP training's term chosen there with a click on "Wybierz" lands in
// the filter with its mark scale, and "Zastosuj" leaves that test's cards,
// by the rows the database holds. "Testy wyboru: lista terminów" lists the
// terms, and "Wymagany :" set to "Nie" leaves the terms not required.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "teachers/exams/taExamCard.h"
#include "teachers/exams/taExamTerms.h"
#include "tests/screen/ExamTermPick.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class ExamListsScreenTest : public ScreenTest {
protected:
  int Count(const std::string& ASql) const { return std::stoi(Value(ASql)); }
  std::string B(bool AValue) const { return Postgres() ? (AValue ? "TRUE" : "FALSE") : (AValue ? "'T'" : "'N'"); }
  static void CloseForm(TCustomForm* AForm, const QString& AClass) {
    Gui([&] {
      if (ShownForms().contains(AForm)) AForm->Release();
    });
    WaitForNoForm(AClass);
  }
};

TEST_F(ExamListsScreenTest, TheResultsOfATestChosenInThePickList) {
  const std::string finished = "FROM EL_EXAM_CARD EC JOIN EL_EXAM_DEF ED ON ED.ID = EC.EXAM_DEF_ID WHERE "
                               "EC.START_TIME IS NOT NULL AND EC.END_TIME IS NOT NULL";
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Testy wyboru: lista wyników")});
  auto* form = dynamic_cast<TfrmExamCardList*>(WaitForForm(QStringLiteral("TfrmExamCardList")));
  ASSERT_NE(form, nullptr);
  auto close = qScopeGuard([form] { CloseForm(form, QStringLiteral("TfrmExamCardList")); });
  TframeExamCard* frame = Gui([&] { return form->frameExamCard; });
  TLigGrid* grid = Gui([&] { return frame->gExamCard; });
  const int all = Count("SELECT COUNT(*) " + finished);
  ASSERT_GT(all, 0);
  ASSERT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() == all; }));
  SaveScreen(QStringLiteral("exam-cards"));

  // "..." at the right end of "Test:", the BHP training's term.
  TLigPickFilter* test = Gui([&] { return frame->pfTest; });
  const QString bhpTerm = QString::fromStdString(Value(
      "SELECT T.ID FROM EL_EXAM_TERMS T JOIN EL_EXAM_DEF D ON D.ID = T.EXAM_DEF_ID WHERE D.NAME = 'Szkolenie BHP '"));
  ASSERT_TRUE(ChooseExamTerm(test, bhpTerm, QStringLiteral("exam-term-pick-list")));
  EXPECT_TRUE(WaitFor([&] { return test->Text() == QStringLiteral("Szkolenie BHP"); }, 3000))
      << Gui([&] { return test->Text(); }).toStdString();
  EXPECT_EQ(Gui([&] { return frame->cbMarkScale->Items().Count(); }), 2);

  EXPECT_TRUE(WaitFor([&] { return frame->acApplyFilter->Enabled(); }, 3000)) << "the choice marks the filter changed";
  Click(Gui([&] { return static_cast<TControl*>(frame->btnApplyFilter); }));
  const int bhp = Count("SELECT COUNT(*) " + finished + " AND ED.NAME = 'Szkolenie BHP '");
  ASSERT_GT(bhp, 0);
  ASSERT_LT(bhp, all);
  EXPECT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() == bhp; })) << Gui([&] { return grid->CachedRowsCurrent(); });
  SaveScreen(QStringLiteral("exam-cards-of-a-test"));
}

TEST_F(ExamListsScreenTest, TheTermsNotRequired) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Testy wyboru: lista terminów")});
  auto* form = dynamic_cast<TfrmExamTermsList*>(WaitForForm(QStringLiteral("TfrmExamTermsList")));
  ASSERT_NE(form, nullptr);
  auto close = qScopeGuard([form] { CloseForm(form, QStringLiteral("TfrmExamTermsList")); });
  TFrameExamTerms* frame = Gui([&] { return form->FrameExamTerms; });
  TLigGrid* grid = Gui([&] { return frame->gExamTerms; });
  const std::string live = "SELECT COUNT(*) FROM EL_EXAM_TERMS WHERE DEL = " + B(false);
  ASSERT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() == Count(live); }));
  TLigComboBox* required = Gui([&] { return frame->cbRequired; });
  Settle(200);
  const TPoint drop = Gui([&] { return TPoint{required->Width() - 8, required->Height() / 2}; });
  Click(required, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return required->DroppedDown(); }, 3000));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return required->Text() == QStringLiteral("Nie"); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnApplyFilter); }));
  const int notRequired = Count(live + " AND LIMIT_ACCESS = " + B(false));
  ASSERT_GT(notRequired, 0);
  EXPECT_TRUE(WaitFor([&] { return grid->CachedRowsCurrent() == notRequired; }))
      << Gui([&] { return grid->SQL_Filter + QStringLiteral(" | ") + QString::number(grid->CachedRowsCurrent()) +
                          (frame->acApplyFilter->Enabled() ? QStringLiteral(" apply enabled") : QString()); })
             .toStdString();
  SaveScreen(QStringLiteral("exam-terms-not-required"));
}

}  // namespace
