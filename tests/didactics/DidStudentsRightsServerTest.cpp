// The didactic student list under a rights template that reads faculty 1
// and may change none of it, on both databases: deleting the current
// student is refused with the list's own error before anything is asked or
// sent, and the student stays.

#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/DataRightsLoginFixture.h"

namespace {

class DidStudentsRightsServerTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    BeginDidListCase();
  }
  void TearDown() override {
    EndDidListCase();
    DataRightsLoginTest::TearDown();
  }
};

TEST_P(DidStudentsRightsServerTest, ADeleteTheDataRightsRefuseAsksNothingAndKeepsTheStudent) {
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  InstallDataRights();
  auto* list = Make<TfrmDidStudentsList>(nullptr, false);
  auto done = qScopeGuard([list] { list->Free(); });
  UiTest::ShowAndWait(list);
  TLigGrid* g = list->FrameDidStudentsList->gStudents;
  SettleGrid(g);
  ASSERT_GT(g->CachedRowsCurrent(), 0) << Msgs->Boxes().join('\n').toStdString();
  g->Last();
  SettleGrid(g);
  const QString id = g->GetCurrentRowCell("ID").trimmed();
  ASSERT_NE(g->GetCurrentRowCell("ALBUM").trimmed(), "0");
  ASSERT_EQ(DirectValue("SELECT FAC FROM E_STUDENTS WHERE ID = " + id).trimmed(), "1");
  Msgs->Clear();
  ClearLog();
  list->FrameDidStudentsList->DeleteCurrentStudent();
  EXPECT_EQ(Msgs->Boxes().size(), 1) << "no question: " << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Nie masz uprawnień do usunięcia tego studenta!"});
  EXPECT_TRUE(Log("08").isEmpty());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + id).trimmed(), "1");
}

INSTANTIATE_TEST_SUITE_P(Db, DidStudentsRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
