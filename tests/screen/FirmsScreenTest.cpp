// The firms at a real display: "Czesne i opłaty" > "Firmy", the list's
// insert opens "Dodanie nowej firmy"; a name and an account number whose
// branch no bank holds are typed, "Dodaj" beside the bank opens the bank
// editor over the firm's with
// the branch filled in, the bank is named and saved, then the firm; the
// firm, its account and the new bank are read back from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/bank/taBanks.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/ledger/taFirms.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class FirmsScreenTest : public ScreenTest {};

TEST_F(FirmsScreenTest, AFirmWithANewBankIsStored) {
  const std::string branch = "99990017";
  Server().Sql("DELETE FROM C_USERSACC WHERE WHO = 3 AND WHO_ID IN (SELECT ID FROM C_FIRMS WHERE NAME1 = 'Firma z ekranu')");
  Server().Sql("DELETE FROM C_FIRMS WHERE NAME1 = 'Firma z ekranu'");
  Server().Sql("DELETE FROM DIC_BANKS WHERE NUMBER = '" + branch + "'");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Firmy")});
  auto* firms = dynamic_cast<TfrmFirms*>(WaitForForm(QStringLiteral("Firmy")));
  ASSERT_NE(firms, nullptr);
  TFrameFirmsList* frame = firms->FrameFirmsList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->ogFirms->CachedRowsCurrent(); }) > 0; }));

  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbInsert)); }));
  auto* editor = dynamic_cast<TfrmFirmsAE*>(WaitForForm(QStringLiteral("Dodanie nowej firmy")));
  ASSERT_NE(editor, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(editor->eName1); }));
  Type(QStringLiteral("Firma z ekranu"));
  Click(Gui([&] { return static_cast<TControl*>(editor->eAddress); }));
  Type(QStringLiteral("ul. Ekranowa 1, Gdańsk"));

  // The account: the check digits move on to the branch number; a branch
  // no bank holds offers "Dodaj".
  TframeBankAccount* account = editor->frameBankAccount;
  Click(Gui([&] { return static_cast<TControl*>(account->eCRC); }));
  Type(QStringLiteral("12"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return account->cbBankNumber->Focused(); }); }));
  Type(QString::fromStdString(branch));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return account->btnAddBank->Enabled(); }); }));
  for (TLigEdit* TframeBankAccount::*group :
       {&TframeBankAccount::eNr1, &TframeBankAccount::eNr2, &TframeBankAccount::eNr3, &TframeBankAccount::eNr4}) {
    Click(Gui([&] { return static_cast<TControl*>(account->*group); }));
    Type(QStringLiteral("1111"));
  }

  // The bank editor over the firm's, the branch filled in.
  Click(Gui([&] { return static_cast<TControl*>(account->btnAddBank); }));
  auto* bank = dynamic_cast<TfrmBanksAE*>(WaitForForm(QStringLiteral("Dodanie nowego banku")));
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(Gui([&] { return bank->eBankNr->Text(); }).toStdString(), branch);
  Click(Gui([&] { return static_cast<TControl*>(bank->eName); }));
  Type(QStringLiteral("Bank z ekranu"));
  SaveScreen(QStringLiteral("firm-editor-new-bank"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return bank->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(bank->btnSave); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("Dodanie nowego banku")));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return account->eBankName->Text(); }) == "Bank z ekranu"; }));
  SaveScreen(QStringLiteral("firm-editor-add"));

  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Dodanie nowej firmy")));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DIC_BANKS WHERE NUMBER = '" + branch + "' AND NME = 'Bank z ekranu'"), "1");
  const std::string id = Value("SELECT ID FROM C_FIRMS WHERE NAME1 = 'Firma z ekranu' AND ADDRES = 'ul. Ekranowa 1, Gdańsk'");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(Value("SELECT A.NUMBER FROM C_USERSACC A JOIN DIC_BANKS B ON A.BANK_ID = B.CD WHERE A.WHO = 3 AND "
                  "A.WHO_ID = " + id + " AND B.NUMBER = '" + branch + "'"),
            "12/" + branch + "/1111111111111111");

  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Firmy")));
}

}  // namespace
