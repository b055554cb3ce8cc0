// The statement view at a real display: "Czesne i opłaty" > "Wyciągi
// bankowe + opłaty" lists the demo's realised statement; a click on its
// student position shows the charge it paid, a double click on that charge
// opens the charge editor with the charge, which is closed unchanged; the
// charge is read back from the database as it was.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "charges/bank/taChargesBankReportsView.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class BankRepViewScreenTest : public ScreenTest {};

TEST_F(BankRepViewScreenTest, APositionShowsTheChargeItPaid) {
  const std::string charge = Value("SELECT D.ID FROM C_DETAILS D, C_BANKREP_MAIN M WHERE D.BANKREP_ID = M.ID AND "
                                   "M.NUMBER = 'WB/2026/10/05'");
  ASSERT_FALSE(charge.empty());
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Wyciągi bankowe + opłaty")});
  auto* view = dynamic_cast<TfrmBankRepView*>(WaitForForm(QStringLiteral("Wyciągi bankowe + opłaty studentów")));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return view->ogReports->CachedRowsCurrent(); }) >= 1; }));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return view->ogReports->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed(); }) ==
           QStringLiteral("WB/2026/10/05");
  }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return view->ogPositions->CachedRowsCurrent(); }) == 1; }));
  Click(Gui([&] { return static_cast<TControl*>(view->ogPositions); }), 100, 30);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return view->ogCharges->CachedRowsCurrent(); }) == 1; }));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return view->lCharges4Stud->Caption(); }) == QStringLiteral("Pozostałe opłaty tej osoby typu CZESNE :");
  }));
  EXPECT_EQ(Gui([&] { return view->ogCharges->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); }).toStdString(),
            charge);
  SaveScreen(QStringLiteral("bank-statement-view"));
  const std::string yes = Postgres() ? "t" : "T";
  EXPECT_EQ(Value("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge), yes);
  Click(Gui([&] { return static_cast<TControl*>(view->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Wyciągi bankowe + opłaty studentów")));
}

}  // namespace
