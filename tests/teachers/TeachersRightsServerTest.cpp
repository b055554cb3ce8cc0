// The teacher list of a user whose data rights let him read the teachers of
// one faculty only, on both databases: the list and the pick list show his
// teachers and no other.

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/ActnList.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/ui/UiTest.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "teachers/register/taTeachersAE.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Each test logs in as R_FAC1_READ after SetUp has stored a G_DB_ACCESS row for that login. What
// the windows show under the login is compared with queries that spell out DUNV and DFAC in their
// WHERE clause.
class TeachersRightsServerTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
    // asked for before the server is used.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    // The two tables have no join condition; Rights narrows each by itself, so both codes are
    // looked up by name. The row carries DUNV 1 and DFAC 1, the pair the expected lists filter on.
    DirectOk("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, DUNV, DFAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, 1, '-1' "
             "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights);
    // The login follows the grant, so the session starts with the row in place.
    LoginAs("R_FAC1_READ");
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    // TearDown also runs after a failed SetUp, when Server may be null. The delete takes every row
    // of the pairs Rights matches and must come before the base class tears down.
    if (Server)
      Direct("DELETE FROM G_DB_ACCESS WHERE EXISTS (SELECT 1 FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights +
             " AND a.CD = G_DB_ACCESS.VERACCTMPL_CD AND t.CD = G_DB_ACCESS.TAB_CD)");
    DataRightsLoginTest::TearDown();
  }
  // Reads only the rows cached so far, so the grid has to be settled first. Sorting makes the
  // comparison independent of the grid's order, while duplicates still count.
  static QStringList Codes(TLigGrid* AGrid) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell("CODE", r).trimmed();
    out.sort();
    return out;
  }
  // Trims and sorts as Codes does; sorting here instead of by ORDER BY keeps the database's
  // collation out of the comparison.
  QStringList Expected(const QString& AWhere) {
    QStringList out;
    for (const auto& row : BodyRows(Server->Sql("SELECT CODE FROM E_TEACHERS WHERE " + AWhere.toStdString())))
      if (!row.empty()) out << QString::fromStdString(row[0]).trimmed();
    out.sort();
    return out;
  }
  // Used by both the insert and the delete, which therefore must keep the aliases a and t.
  static inline const QString Rights = "a.SHT = 'R_FAC1_READ' AND a.KIND = 0 AND t.TABNAME = 'E_TEACHERS'";
};

TEST_P(TeachersRightsServerTest, TheUserSeesOnlyHisFacultysTeachers) {
  auto* list = Make<TfrmEwdTeachersList>(nullptr);
  auto free = qScopeGuard([list] { list->Free(); });
  UiTest::ShowAndWait(list);
  TLigGrid* g = list->FrameTeachersList->gTeachers;
  SettleGrid(g);
  const QStringList own = Expected("DUNV = 1 AND DFAC = 1 AND REC_KIND IN (1, 101)");
  // With an empty expectation an empty grid would pass.
  ASSERT_FALSE(own.isEmpty());
  EXPECT_EQ(Codes(g), own) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(Codes(g).contains("T002"));

  auto* pick = Make<TfrmPickListTeacher>(nullptr);
  auto freePick = qScopeGuard([pick] { pick->Free(); });
  QStringList picked;
  // ShowModal blocks, so the responder is set up beforehand and reads the grid while the form is
  // open, then cancels it. If it never met the form, picked would stay empty and the comparison
  // below would fail.
  UiTest::ModalResponder r([&](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
      SettleGrid(p->Grid());
      picked = Codes(p->Grid());
      p->btnCancelClick();
    }
  });
  pick->ShowModal(false, false);
  // Unlike the list above, the pick list is expected to hold every REC_KIND.
  EXPECT_EQ(picked, Expected("DUNV = 1 AND DFAC = 1"));
}

// A teacher the user may read but not edit: no page of the edit window
// changes anything, the supervised teachers' page included (neither adding
// nor deleting reaches the table).
TEST_P(TeachersRightsServerTest, WithoutTheEditRightNoPageOfTheTeacherWindowChanges) {
  ASSERT_EQ(DirectValue("SELECT DFAC FROM E_TEACHERS WHERE CODE = 'T001'").trimmed(), "1");
  const QString supervised = "SELECT COUNT(*) FROM D_SUPTCH WHERE SUP_CODE = 'T001'";
  const QString before = DirectValue(supervised);
  // At least one supervised teacher must exist, or the delete below would have nothing to remove.
  ASSERT_NE(before.trimmed(), "0");
  auto* w = Make<TfrmTeachersAE>(nullptr, wtEdit);
  auto free = qScopeGuard([w] { w->Free(); });
  w->ReadFromTable(QStringLiteral("T001"));
  UiTest::ShowAndWait(w);
  SettleGrid(w->gSupervised);
  ASSERT_FALSE(w->EditAccessRight());
  EXPECT_FALSE(w->tsBasic->Enabled());
  EXPECT_FALSE(w->tsSupervised->Enabled());
  const struct {
    const char* Page;
    TLigNav* Nav;
  } lists[] = {{"Podopieczni", w->navSupervised}, {"Konsultacje", w->navConsult}, {"Zdarzenia", w->navEvents}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.Page);
    EXPECT_TRUE(l.Nav->ReadOnlyButtons());
    for (TLigNavBtn b : {onbInsert, onbEdit, onbDelete}) EXPECT_FALSE(l.Nav->Button(b)->Enabled()) << int(b);
  }
  for (TLigNav* nav : OwnedNavigators(w)) EXPECT_TRUE(nav->ReadOnlyButtons()) << nav->Name().toStdString();
  // Both calls go straight to the window's methods, past the disabled buttons, so the refusal must
  // come from the code behind them.
  w->AddSupervisedTeachers({QStringLiteral("T003")});
  w->navSupervised->ButtonClick(w->navSupervised, onbDelete);
  EXPECT_EQ(DirectValue(supervised), before);
  EXPECT_FALSE(w->aSave->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Db, TeachersRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
