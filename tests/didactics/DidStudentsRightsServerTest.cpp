// The didactic student list under a rights template that reads faculty 1
// and may change none of it, on both databases: deleting the current
// student is refused with the list's own error before anything is asked or
// sent, and the student stays. The synchronisation window under a template
// that edits the students of faculty 1 and only reads their headers; the
// header editor of such a header saves nothing.

#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/students/taDidStudentsList.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/students/taStudSynchr.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "tests/security/DataRightsLoginFixture.h"

namespace {

// Case setup nests inside the login fixture: the base SetUp runs first and the base TearDown last,
// so the list case begins and ends while the login fixture is still up.
class DidStudentsRightsServerTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before the list case begins. GoogleTest still calls TearDown after such a failure, so
    // EndDidListCase can run without its BeginDidListCase.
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
  // Declared right after the window is made, so that an ASSERT leaving the test early still frees
  // it.
  auto done = qScopeGuard([list] { list->Free(); });
  UiTest::ShowAndWait(list);
  TLigGrid* g = list->FrameDidStudentsList->gStudents;
  SettleGrid(g);
  ASSERT_GT(g->CachedRowsCurrent(), 0) << Msgs->Boxes().join('\n').toStdString();
  g->Last();
  SettleGrid(g);
  const QString id = g->GetCurrentRowCell("ID").trimmed();
  // These two checks fix the precondition: the chosen row has an album other than 0 and lies in
  // faculty 1 in the database itself, not just in the grid.
  ASSERT_NE(g->GetCurrentRowCell("ALBUM").trimmed(), "0");
  ASSERT_EQ(DirectValue("SELECT FAC FROM E_STUDENTS WHERE ID = " + id).trimmed(), "1");
  // Login, showing the window and moving in the grid may leave boxes and log entries; clearing
  // both here makes the checks below count the delete alone.
  Msgs->Clear();
  ClearLog();
  list->FrameDidStudentsList->DeleteCurrentStudent();
  // One box in total, and that one the error, leaves no room for a confirmation question.
  EXPECT_EQ(Msgs->Boxes().size(), 1) << "no question: " << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Nie masz uprawnień do usunięcia tego studenta!"});
  EXPECT_TRUE(Log("08").isEmpty());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + id).trimmed(), "1");
}

TEST_P(DidStudentsRightsServerTest, AHeaderThatMayOnlyBeReadGoesIntoTheStudentButTakesNothing) {
  const QString templ = "(SELECT CD FROM DIC_ACCTEMPL WHERE SHT = 'R_FAC1_EDIT_NOT_MJR3' AND KIND = 0)";
  const QString table = "(SELECT CD FROM G_DB_TABLES WHERE TABNAME = 'D_STDSEM')";
  // The join yields one row per matching template and table pair. The KIND written is 1 and
  // belongs to the access row; a.KIND = 0 only picks the template.
  DirectOk(QString("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, "
                   "1, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_FAC1_EDIT_NOT_MJR3' AND a.KIND = 0 AND "
                   "t.TABNAME = 'D_STDSEM'"));
  // Guards run in reverse order of declaration, so the window is freed before this row is deleted.
  // The captured strings are declared earlier and outlive the lambda.
  auto drop = qScopeGuard([&] {
    Direct(QString("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = %1 AND TAB_CD = %2").arg(templ, table));
  });
  LoginAs("R_FAC1_EDIT");
  if (HasFatalFailure()) return;
  InstallDataRights();
  auto* w = Make<TfrmStudSynchr>(nullptr);
  auto done = qScopeGuard([w] { w->Free(); });
  w->StartSemCD = "20242";
  w->ReadFromTable("UNV='1' and ALBUM='100411' and DEGNO='1'");
  UiTest::ShowAndWait(w);
  EXPECT_TRUE(w->FEditAccessRight) << "the student may be edited";
  EXPECT_EQ(w->FSemCD, "20242");
  EXPECT_EQ(w->FSemHeaderMode, shmReadOnly);
  EXPECT_TRUE(w->sgSemesters->Visible() && w->sgSemesters->Enabled());
  EXPECT_TRUE(w->btnSyncToStdSem->Visible());
  EXPECT_FALSE(w->btnSyncToStdSem->Enabled());
  EXPECT_TRUE(w->btnSyncToStudent->Enabled());
  EXPECT_FALSE(w->btnSemHdrDelete->Enabled());
  // Naming TControl* as the element type brings the different controls into one list; the name in
  // the message tells which one failed.
  for (TControl* c : std::initializer_list<TControl*>{w->frameStdSemVector->ocbFac, w->frameStdSemVector->eSemester,
                                                      w->ocbSEM_SemStatus})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  EXPECT_TRUE(w->frameStudentVector->eSemester->Enabled()) << "the student side may be edited";
  ClearLog();
  // Called directly, past the disabled button, so the method itself has to refuse.
  EXPECT_FALSE(w->CopyStudentToHeader());
  EXPECT_TRUE(Log("27").isEmpty()) << "nothing written into a header that may only be read";
  // The other way it asks (answered No here: the demo student stays).
  Msgs->Clear();
  // The answer must be queued before the call. Here false comes from the No, not from missing
  // rights: the question appearing shows that this direction was allowed.
  Msgs->Answers = {false};
  EXPECT_FALSE(w->CopyHeaderToStudent());
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Chcesz wpisać studentowi dane z nagłówka semestru?"});
}

TEST_P(DidStudentsRightsServerTest, AHeaderWithoutTheEditRightCannotBeSaved) {
  DirectOk(QString("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, "
                   "1, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_FAC1_READ' AND a.KIND = 0 AND "
                   "t.TABNAME = 'D_STDSEM'"));
  // Declared before the editor, so the access row goes only after the editor is freed.
  auto drop = qScopeGuard([&] {
    Direct("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = 'R_FAC1_READ' AND "
           "KIND = 0) AND TAB_CD = (SELECT CD FROM G_DB_TABLES WHERE TABNAME = 'D_STDSEM')");
  });
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  InstallDataRights();
  const QString id =
      DirectValue("SELECT ID FROM D_STDSEM WHERE UNV = 1 AND ALBUM = 100411 AND DEGNO = 1 AND SEM = 20242").trimmed();
  auto* h = Make<TfrmDidStdSemAE>(nullptr);
  auto done = qScopeGuard([h] { h->Free(); });
  h->ReadFromTable("20242", id, QString());
  UiTest::ShowAndWait(h);
  // Without a loaded record the disabled controls below would prove nothing, so the test stops
  // here.
  ASSERT_TRUE(h->FRecPresent);
  EXPECT_FALSE(h->FEditAccessRight);
  EXPECT_FALSE(h->pHours->Enabled());
  EXPECT_FALSE(h->pMeans->Enabled());
  EXPECT_FALSE(h->frameVector->ocbFac->Enabled()) << "the student data of the semester";
  // Setting the text from code works around the disabled panel; even with a changed mean the save
  // button must stay disabled.
  h->eMean[0]->SetText("4");
  EXPECT_FALSE(h->btnSave->Enabled());
  ClearLog();
  EXPECT_FALSE(h->Save());
  EXPECT_TRUE(Log("27").isEmpty());
}

// Bool() supplies false and true, so the three tests run as six cases, one per database each.
INSTANTIATE_TEST_SUITE_P(Db, DidStudentsRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
