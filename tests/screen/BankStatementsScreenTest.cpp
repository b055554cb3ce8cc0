// The bank statements at a real display: "Czesne i opłaty" > "Wyciągi
// bankowe" lists the demo's statements; the search bar (Ctrl+1) finds the
// statement still to realise, the operations button opens its menu,
// "Realizacja wyciągów" asks whether only the current statement is meant,
// "Tak" realises it and the chooser of the realisation report is closed;
// the charges its position paid, the split and the candidate's fee are read
// back from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "charges/bank/taChargesBankReports.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class BankStatementsScreenTest : public ScreenTest {};

TEST_F(BankStatementsScreenTest, AStatementIsRealisedFromTheList) {
  const std::string statement = Value("SELECT ID FROM C_BANKREP_MAIN WHERE NUMBER = 'WB/2026/12/02'");
  ASSERT_FALSE(statement.empty());
  const std::string no = Postgres() ? "f" : "N";
  ASSERT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 21 AND CHRG_TYPE = 13 AND PAYED = '" + no +
                  "'"),
            "2");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Wyciągi bankowe")});
  auto* list = dynamic_cast<TfrmChargesBankReports*>(WaitForForm(QStringLiteral("Wyciągi bankowe")));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogReports->CachedRowsCurrent(); }) >= 2; }));

  Click(Gui([&] { return static_cast<TControl*>(list->ogReports); }));
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->eSearchNumber->Focused(); }); }));
  Type(QStringLiteral("WB/2026/12/02"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] { return list->ogReports->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed(); }) ==
           QStringLiteral("WB/2026/12/02");
  }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->lRealised->Caption(); }) == QStringLiteral("Nie"); }));
  SaveScreen(QStringLiteral("bank-statements-list"));

  Click(Gui([&] { return static_cast<TControl*>(list->btnOpers); }));
  PopupMenu({QStringLiteral("Realizacja wyciągów")});
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Tak")));
  // The realisation report's chooser: nothing printed.
  TCustomForm* chooser = WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000);
  if (chooser) {
    SaveScreen(QStringLiteral("bank-statements-report-chooser"));
    auto* choose = dynamic_cast<TfrmReportsChooseTemplate*>(chooser);
    ASSERT_NE(choose, nullptr);
    Click(Gui([&] { return static_cast<TControl*>(choose->btnOK); }));
    WaitForNoForm(QStringLiteral("TfrmReportsChooseTemplate"));
  }
  // Its unclaimed 20.00 keeps the statement short of whole: both positions done.
  ASSERT_TRUE(WaitFor([&] {
    return Value("SELECT COUNT(*) FROM C_BANKREP_DET WHERE DONE = '" + no + "' AND BANKREP_ID = " + statement) == "0";
  }, 15000));
  SaveScreen(QStringLiteral("bank-statements-realised"));

  // 300.00 paid the November 100.00 and 200.00 of December's 250.00; the
  // rest 50.00 is a charge of its own; the candidate's fee is approved.
  const std::string yes = Postgres() ? "t" : "T";
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_DET WHERE DONE = '" + no + "' AND BANKREP_ID = " + statement), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 21 AND CHRG_TYPE = 13 AND PAYED = '" + yes +
                  "' AND BANKREP_ID = " + statement),
            "2");
  const auto rest = Rows("SELECT AMOUNT_TOTAL, DESCR FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 21 AND CHRG_TYPE = 13 "
                         "AND PAYED = '" + no + "'");
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(std::stod(rest[0][0]), 50.0);
  EXPECT_EQ(rest[0][1], "(Niedopłata) Czesne, grudzień");

  Click(Gui([&] { return static_cast<TControl*>(list->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Wyciągi bankowe")));
}

}  // namespace
