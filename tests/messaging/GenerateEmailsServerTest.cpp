// The e-mail address generation window against the stand-in server on both
// databases: its statements in student and teacher mode, the pattern and
// overwrite rules, and a selection the data rights refuse, which is never
// sent.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include <QFile>
#include <QScopeGuard>

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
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

// The server generates from the pattern: plain letters in lower case, a
// number while the address is taken, filled rows kept unless overwritten, a
// report of the rows it could not do, and clearing.
TEST_P(GenerateEmailsServerTest, TheServerBuildsUniqueAddressesAndReportsFailures) {
  DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88801 AND 88804");
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88801, 'GE1', 'Żółw', 'Łukasz', 1)");
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88802, 'GE2', 'Żółw', 'Łucja', 1)");
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, EMAIL, REC_KIND) VALUES "
           "(88803, 'GE3', 'Nowak', 'Jan', 'stary@uczelnia.example', 1)");
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, FORENAME, REC_KIND) VALUES (88804, 'GE4', '???', '', 1)");
  const auto cleanup = qScopeGuard([this] { DirectOk("DELETE FROM E_TEACHERS WHERE ID BETWEEN 88801 AND 88804"); });
  auto email = [this](int AId) { return DirectValue(QStringLiteral("SELECT EMAIL FROM E_TEACHERS WHERE ID = %1").arg(AId)); };
  Form = Make<TfrmGenerateEmails>(nullptr);
  Form->SQL_SelTable = "E_TEACHERS T";
  Form->SQL_SelWhere = "T.ID BETWEEN 88801 AND 88804";
  Form->UpdateTable = "E_TEACHERS";
  Form->Prepare();
  Form->eDomain->SetText("Uczelnia.Example");
  Form->Generate();
  EXPECT_EQ(Form->Generated, 2);
  EXPECT_EQ(Form->Failed, 1);
  EXPECT_EQ(email(88801), "l.zolw@uczelnia.example");
  EXPECT_EQ(email(88802), "l.zolw1@uczelnia.example");
  EXPECT_EQ(email(88803), "stary@uczelnia.example") << "a filled address stays without overwriting";
  ASSERT_FALSE(Form->RaportPath.isEmpty());
  QFile report(QString::fromStdString(Server->StorageRoot()) + "/" + Form->RaportPath);
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const QByteArray text = report.readAll();
  EXPECT_TRUE(text.startsWith("tarvo_id;rodzaj_obiektu;poziom_bledu;")) << text.toStdString();
  EXPECT_TRUE(text.contains("\"88804\";\"E_TEACHERS\";\"BLAD\"")) << text.toStdString();
  // Overwriting with forename.surname: each row once more, the clash counted
  // against what is stored.
  Form->cbPattern->SelectItemByKey("{{forename}}.{{name}}");
  Form->PatternChanged();
  Form->chbOverwrite->SetChecked(true);
  Form->Generate();
  EXPECT_EQ(Form->Generated, 3);
  EXPECT_EQ(email(88801), "lukasz.zolw@uczelnia.example");
  EXPECT_EQ(email(88803), "jan.nowak@uczelnia.example");
  // Clearing.
  Form->cbPattern->SetItemIndex(0);
  Form->PatternChanged();
  Form->Generate();
  EXPECT_EQ(Form->Generated, 4);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_TEACHERS WHERE ID BETWEEN 88801 AND 88804 AND EMAIL IS NOT NULL"), "0");
}

// What the server takes of "12" from outside: one SELECT, the update and
// count shapes over the address columns; anything else is refused and
// changes nothing.
TEST_P(GenerateEmailsServerTest, TheServerRefusesOtherStatements) {
  const QString count = "SELECT COUNT(EMAIL) as EMAIL_COUNT FROM E_TEACHERS WHERE TRIM(EMAIL) <> '' and EMAIL is not "
                        "null and LOWER(EMAIL) = ?";
  const QString select = "SELECT T.ID as ID,T.NAME as NAME,T.FORENAME as FORENAME FROM E_TEACHERS T WHERE T.ID = 1";
  const QString update = "UPDATE E_TEACHERS SET EMAIL = ? WHERE ID = ?";
  struct Case {
    const char* Name;
    QString Select, Update, Count, Type;
  } cases[] = {
      {"another column", select, "UPDATE E_TEACHERS SET NAME = ? WHERE ID = ?", count, "E_TEACHERS"},
      {"another table", select, "UPDATE G_USERS SET EMAIL = ? WHERE ID = ?", count, "E_TEACHERS"},
      {"a literal", select, "UPDATE E_TEACHERS SET EMAIL = 'x' WHERE ID = ?", count, "E_TEACHERS"},
      {"a second update", select, update + "; DELETE FROM E_TEACHERS", count, "E_TEACHERS"},
      {"another count", select, update, "SELECT COUNT(*) FROM G_USERS WHERE LOGIN = ?", "E_TEACHERS"},
      {"a write as selection", "DELETE FROM E_TEACHERS WHERE ID = 1", update, count, "E_TEACHERS"},
      {"two statements", select + "; DELETE FROM E_TEACHERS", update, count, "E_TEACHERS"},
      {"a report of another table", select, update, count, "E_STUDENTS"},
  };
  const QString before = DirectValue("SELECT COUNT(*) FROM E_TEACHERS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QString reply;
    SQLGenerateEmails("{{name}}@x.example", "ID", c.Select, c.Update, c.Count, c.Type, reply);
    EXPECT_TRUE(reply.startsWith("ERROR")) << reply.toStdString();
  }
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_TEACHERS"), before);
}

INSTANTIATE_TEST_SUITE_P(Db, GenerateEmailsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
