// The e-mail address generation window against the stand-in server on both
// databases: its statements in student and teacher mode, the pattern and
// overwrite rules, and a selection the data rights refuse, which is never
// sent.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/link/DbAP.h"
#include "messaging/Emails.Generate.h"

namespace {

using namespace Messaging;

class GenerateEmailsServerTest : public LoggedInTest {
protected:
  void TearDown() override {
    delete Form;
    LoggedInTest::TearDown();
  }
  void Open(const QString& ATable, const QString& AUpdate) {
    Form = Make<TfrmGenerateEmails>(nullptr);
    Form->SQL_SelTable = ATable;
    Form->SQL_SelWhere = "S.ID IN (1,2)";
    Form->UpdateTable = AUpdate;
    Form->Prepare();
  }
  TfrmGenerateEmails* Form = nullptr;
};

TEST_P(GenerateEmailsServerTest, StatementsOfBothModes) {
  Open("E_STUDENTS S", "E_STUDENTS");
  EXPECT_TRUE(Form->rbEmail1->Checked());
  EXPECT_TRUE(Form->rbEmail2->Enabled());
  Form->eDomain->SetText(" uczelnia.example ");
  EXPECT_EQ(Form->GetPattern(), "{{forename[1]}}.{{name}}@uczelnia.example");
  EXPECT_EQ(Form->GetSelectSQL(), "SELECT S.ID as ID,S.NAME as NAME,S.FORENAME as FORENAME FROM E_STUDENTS S WHERE "
                                  "S.ID IN (1,2) and (EMAIL is null or Trim(EMAIL)='')");
  EXPECT_EQ(Form->GetUpdateSQL(), "UPDATE E_STUDENTS SET EMAIL = ? WHERE ID = ?");
  EXPECT_EQ(Form->GetCountSQL(), "SELECT COUNT(EMAIL) as EMAIL_COUNT FROM E_STUDENTS WHERE TRIM(EMAIL) <> '' and "
                                 "EMAIL is not null and LOWER(EMAIL) = ?");
  Form->rbEmail2->SetChecked(true);
  Form->cbPattern->SelectItemByKey("{{album}}");
  Form->PatternChanged();
  EXPECT_EQ(Form->GetFields(), "S.ID as ID,S.ALBUM as ALBUM");
  EXPECT_EQ(Form->GetUpdateSQL(), "UPDATE E_STUDENTS SET EMAIL1 = ? WHERE ID = ?");
  // Clearing: no pattern, no overwrite condition, the box ticked and locked;
  // a pattern again frees it.
  Form->cbPattern->SetItemIndex(0);
  Form->PatternChanged();
  EXPECT_EQ(Form->GetPattern(), "");
  EXPECT_TRUE(Form->chbOverwrite->Checked());
  EXPECT_FALSE(Form->chbOverwrite->Enabled());
  EXPECT_FALSE(Form->eDomain->Enabled());
  EXPECT_EQ(Form->GetOverwriteSQL(), "");
  Form->cbPattern->SetItemIndex(2);
  Form->PatternChanged();
  EXPECT_TRUE(Form->chbOverwrite->Enabled());
  EXPECT_FALSE(Form->chbOverwrite->Checked());
  delete Form;
  Form = nullptr;

  Open("E_TEACHERS T", "E_TEACHERS");
  EXPECT_FALSE(Form->rbEmail2->Enabled());
  EXPECT_EQ(Form->cbPattern->Items().IndexOf("nr_albumu@..."), -1);
  EXPECT_TRUE(Form->GetSelectSQL().startsWith("SELECT T.ID as ID,T.NAME as NAME,T.FORENAME as FORENAME FROM E_TEACHERS T"));
}

TEST_P(GenerateEmailsServerTest, ARefusedSelectionIsNotSentAndAFailedOneGivesMinusOne) {
  Open("E_STUDENTS S", "E_STUDENTS");
  const auto saved = AP::OnRequestFilter;
  AP::OnRequestFilter = [](const QString&) { return QString(); };
  ClearLog();
  Form->Generate();
  AP::OnRequestFilter = saved;
  EXPECT_EQ(Form->Generated, -1);
  EXPECT_TRUE(Log("12").isEmpty());
  // A selection the rights let through goes with the five statements; an
  // answer other than "OK" leaves -1.
  AP::OnRequestFilter = [](const QString& ASql) { return ASql + " and S.UNV = 1"; };
  Script("12", "*", "ERROR{#}Odmowa{#}");
  Form->Generate();
  AP::OnRequestFilter = saved;
  const auto sent = Log("12");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].Body.contains("FROM E_STUDENTS S WHERE S.ID IN (1,2) and (EMAIL is null or Trim(EMAIL)='') and S.UNV = 1"))
      << sent[0].Body.toStdString();
  EXPECT_TRUE(sent[0].Body.endsWith("E_STUDENTS")) << sent[0].Body.toStdString();
  EXPECT_EQ(Form->Generated, -1);
  Server->Control("script-clear");
  Script("12", "*", "OK{#}2{#}0{#}raporty/r.csv{#}");
  Form->Generate();
  EXPECT_EQ(Form->Generated, 2);
  EXPECT_EQ(Form->Failed, 0);
  EXPECT_EQ(Form->RaportPath, "raporty/r.csv");
  Server->Control("script-clear");
}

INSTANTIATE_TEST_SUITE_P(Db, GenerateEmailsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
