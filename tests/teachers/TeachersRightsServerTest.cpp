// The teacher list of a user whose data rights let him read the teachers of
// one faculty only, on both databases: the list and the pick list show his
// teachers and no other.

#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/ui/UiTest.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class TeachersRightsServerTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    DirectOk("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, DUNV, DFAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, 1, '-1' "
             "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights);
    LoginAs("R_FAC1_READ");
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Server)
      Direct("DELETE FROM G_DB_ACCESS WHERE EXISTS (SELECT 1 FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights +
             " AND a.CD = G_DB_ACCESS.VERACCTMPL_CD AND t.CD = G_DB_ACCESS.TAB_CD)");
    DataRightsLoginTest::TearDown();
  }
  static QStringList Codes(TLigGrid* AGrid) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell("CODE", r).trimmed();
    out.sort();
    return out;
  }
  QStringList Expected(const QString& AWhere) {
    QStringList out;
    for (const auto& row : BodyRows(Server->Sql("SELECT CODE FROM E_TEACHERS WHERE " + AWhere.toStdString())))
      if (!row.empty()) out << QString::fromStdString(row[0]).trimmed();
    out.sort();
    return out;
  }
  static inline const QString Rights = "a.SHT = 'R_FAC1_READ' AND a.KIND = 0 AND t.TABNAME = 'E_TEACHERS'";
};

TEST_P(TeachersRightsServerTest, TheUserSeesOnlyHisFacultysTeachers) {
  auto* list = Make<TfrmEwdTeachersList>(nullptr);
  auto free = qScopeGuard([list] { list->Free(); });
  UiTest::ShowAndWait(list);
  TLigGrid* g = list->FrameTeachersList->gTeachers;
  SettleGrid(g);
  const QStringList own = Expected("DUNV = 1 AND DFAC = 1 AND REC_KIND IN (1, 101)");
  ASSERT_FALSE(own.isEmpty());
  EXPECT_EQ(Codes(g), own) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(Codes(g).contains("T002"));

  auto* pick = Make<TfrmPickListTeacher>(nullptr);
  auto freePick = qScopeGuard([pick] { pick->Free(); });
  QStringList picked;
  UiTest::ModalResponder r([&](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
      SettleGrid(p->Grid());
      picked = Codes(p->Grid());
      p->btnCancelClick();
    }
  });
  pick->ShowModal(false, false);
  EXPECT_EQ(picked, Expected("DUNV = 1 AND DFAC = 1"));
}

INSTANTIATE_TEST_SUITE_P(Db, TeachersRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
