// The data-rights editor's rows against the stand-in server: built from the
// demo organisation, saved, read back and saved again unchanged; a failure
// during a save keeps the rows that were there.
#include "tests/support/LoggedInFixture.h"

#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taDBAccessEditStore.h"
#include "security/taFrameDBAccessControl.h"

namespace {

// Drives the data-rights editor from model to database for one template number whose G_DB_ACCESS
// rows are deleted before and after each test. Table limits and trees fill a model, SetRight marks
// nodes, SaveRows turns the marks into rows and SaveStoredRights writes them; StoredText then
// reads the table by direct SQL, so the code under test does not vouch for itself. The last two
// tests go the same way through the real windows. They point the shared DBAccessCUBE() at the test
// template first and must put the held one back.
constexpr int kTemplate = 9901;

class DBAccessEditTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // An empty answer converts to 0, so the assertion below stops the test before 0 is used as a
    // table code.
    Tab = DirectValue("SELECT CD FROM G_DB_TABLES WHERE TABNAME = 'E_STUDENTS'").toInt();
    ASSERT_GT(Tab, 0);
    Direct(QStringLiteral("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = %1").arg(kTemplate));
  }
  void TearDown() override {
    Direct(QStringLiteral("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = %1").arg(kTemplate));
    LoggedInTest::TearDown();
  }
  // Gives a new model with the limits and trees of E_STUDENTS and no stored rights loaded.
  // Failures are only EXPECTed, so a model comes back even then, and a caller that needs the roots
  // has to check them itself.
  std::unique_ptr<TDBAccessEditModel> Model() {
    auto m = std::make_unique<TDBAccessEditModel>();
    EXPECT_TRUE(ReadTableLimits({Tab}, m->Limits)) << Msgs->Boxes().join("\n").toStdString();
    EXPECT_TRUE(LoadEditorTrees(*m)) << Msgs->Boxes().join("\n").toStdString();
    return m;
  }
  // The stored rows of the template as the database has them.
  QString StoredText() {
    // The fixed order makes two readings comparable as plain text. TAB_CD is not among the
    // columns, so rows of several tables are told apart only by a separate count.
    return Direct(QStringLiteral("SELECT KIND, DUNV, DFAC, DINS, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, "
                                 "SEMNO_LO, SEMNO_HI, SEMACC, CHRG_TYPES FROM G_DB_ACCESS WHERE VERACCTMPL_CD = %1 "
                                 "ORDER BY KIND, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, DUNV, DFAC, DINS")
                      .arg(kTemplate));
  }
  int Tab = 0;
};

TEST_P(DBAccessEditTest, LoadThenSaveGivesTheSameRowsBack) {
  auto m = Model();
  ASSERT_FALSE(m->EwdRoots.empty());
  TRightsNode* root = m->EwdRoots.front().get();
  ASSERT_FALSE(root->Children.empty());
  m->SetRight(root->Children.front().get(), 3);
  // With a single child, back() is the same node as front() and this call would overwrite the 3
  // just set.
  if (root->Children.size() > 1) m->SetRight(root->Children.back().get(), 1);
  const auto rows = m->SaveRows();
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(SaveStoredRights(kTemplate, {Tab}, rows)) << Msgs->Boxes().join("\n").toStdString();
  const QString first = StoredText();

  std::vector<TRightsRow> stored;
  ASSERT_TRUE(ReadStoredRights(Tab, kTemplate, stored));
  // A second model is used so that what it saves can come only from the rows read back, not from
  // marks left in the first.
  auto again = Model();
  again->LoadRows(stored);
  EXPECT_EQ(again->EwdRoots.front()->Kind, root->Kind);
  ASSERT_TRUE(SaveStoredRights(kTemplate, {Tab}, again->SaveRows()));
  EXPECT_EQ(StoredText().toStdString(), first.toStdString());
}

TEST_P(DBAccessEditTest, AFailedInsertKeepsTheOldRows) {
  auto m = Model();
  m->SetRight(m->EwdRoots.front().get(), 2);
  ASSERT_TRUE(SaveStoredRights(kTemplate, {Tab}, m->SaveRows()));
  const QString before = StoredText();
  // Another right on a child makes this save differ from the first one, so a write that went
  // through would show in StoredText.
  m->SetRight(m->EwdRoots.front()->Children.front().get(), 4);
  // Only the INSERT is answered with an error. Whatever the save did to the old rows before that
  // point has to be undone for the texts to match.
  Script("02", Postgres() ? "INSERT INTO g_db_access*" : "INSERT INTO G_DB_ACCESS*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(SaveStoredRights(kTemplate, {Tab}, m->SaveRows()));
  EXPECT_EQ(StoredText().toStdString(), before.toStdString());
}

TEST_P(DBAccessEditTest, TablesWithDifferentLimitsAreNotEditedTogether) {
  const int other = DirectValue("SELECT CD FROM G_DB_TABLES WHERE TABNAME <> 'E_STUDENTS' AND (TREE_EWD > 0 OR TREE_DID > 0) "
                                "ORDER BY CD").toInt();
  if (other <= 0) GTEST_SKIP() << "the demo has one table with data rights";
  TTableLimits a, b, both;
  ASSERT_TRUE(ReadTableLimits({Tab}, a));
  ASSERT_TRUE(ReadTableLimits({other}, b));
  // The tree values are left out on purpose: tables may differ in them and still be edited
  // together.
  const bool same = a.Branch == b.Branch && a.Styp == b.Styp && a.Ssys == b.Ssys && a.Profile == b.Profile &&
                    a.SemNo == b.SemNo && a.SemAcc == b.SemAcc && a.ChrgType == b.ChrgType;
  EXPECT_EQ(ReadTableLimits({Tab, other}, both), same);
  // The joint value is the smaller of the two and at most 5: 3 and 4 give 3, while 7 and 6 give 5.
  if (same) EXPECT_EQ(both.TreeEwd, std::min({a.TreeEwd, b.TreeEwd, 5}));
}

TEST_P(DBAccessEditTest, PreviewFromARefusalShowsTheRefusedTableLoaded) {
  auto m = Model();
  m->SetRight(m->EwdRoots.front().get(), 2);
  ASSERT_TRUE(SaveStoredRights(kTemplate, {Tab}, m->SaveRows()));
  const QString before = StoredText();
  // The cube is shared by the whole program, so its template is remembered here and put back, with
  // a reload, at the end.
  const QString held = DBAccessCUBE().VerAccTmpl_CD();
  DBAccessCUBE().SetVerAccTmpl_CD(QString::number(kTemplate));
  InstallDBAccessPreview();
  std::vector<int> shownTables;
  // Called for each modal form. The refusal window itself is never shown modally, so only the two
  // previews arrive here: first with Tab, then with -1.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* view = dynamic_cast<TfrmDBAccessView*>(&AForm);
    ASSERT_NE(view, nullptr);
    TframeDBAccessControl* f = view->frameDBAccessControl;
    shownTables.push_back(f->SelectedTabCD());
    if (f->SelectedTabCD() == Tab) {
      EXPECT_TRUE(f->labTable->Caption().endsWith("(E_STUDENTS)")) << f->labTable->Caption().toStdString();
      ASSERT_GT(f->tvEwd->Items()->Count(), 0);
      TTreeNode* root = f->tvEwd->Items()->GetFirstNode();
      EXPECT_EQ(root->ImageIndex, 2) << "the stored right is loaded";
      EXPECT_FALSE(f->btnSaveChanges->Visible());
      const TRect icon = f->tvEwd->IconRect(root);
      UiTest::MouseClick(f->tvEwd, {icon.Left + 2, icon.Top + 2});
      EXPECT_EQ(root->ImageIndex, 2) << "read-only: a click changes nothing";
      EXPECT_FALSE(f->Modified());
      EXPECT_FALSE(UiTest::Grab(view).isNull());
    } else {
      EXPECT_EQ(f->tvEwd->Items()->Count(), 0) << "no table until one is picked";
    }
    // Ends the modal loop; without a result the call that opened the preview would not return.
    view->SetModalResult(mrCancel);
  });
  std::unique_ptr<TfrmDBNoAccess> refusal(Make<TfrmDBNoAccess>(nullptr));
  TDBAccessRefusal r;
  r.TabCD = Tab;
  r.TableName = "E_STUDENTS";
  refusal->SetRefusal(r);
  refusal->btnShowSQL->OnClick(nullptr);
  ShowDBAccessPreview(nullptr);
  SetDBAccessPreviewHook(nullptr);
  DBAccessCUBE().SetVerAccTmpl_CD(held);
  DBAccessCUBE().Load();
  EXPECT_EQ(shownTables, (std::vector<int>{Tab, -1}));
  EXPECT_EQ(StoredText().toStdString(), before.toStdString()) << "closing the preview writes nothing";
}

// The editor frame itself, writable, on the demo tables: two tables chosen
// with Ctrl+click are saved together; "Anuluj" brings the stored rights back.
TEST_P(DBAccessEditTest, TwoSelectedTablesAreSavedTogetherAndAnulujDropsChanges) {
  // A second table description limiting what E_STUDENTS limits.
  constexpr int kCopy = 9902;
  const QString dropCopy = QStringLiteral("DELETE FROM G_DB_TABLES WHERE CD = %1").arg(kCopy);
  // TearDown clears only G_DB_ACCESS, so a copy left by an interrupted run is removed before the
  // insert.
  Direct(dropCopy);
  Direct(QStringLiteral("INSERT INTO G_DB_TABLES (CD, TABNAME, DESCR, TREE_EWD, TREE_DID, BRANCH, STYP, SSYS, SEMNO, "
                        "SEMACC, CHRG_TYPE, PROFILE) SELECT %1, 'E_STUDENTS_KOPIA', 'Kopia', TREE_EWD, TREE_DID, BRANCH, "
                        "STYP, SSYS, SEMNO, SEMACC, CHRG_TYPE, PROFILE FROM G_DB_TABLES WHERE CD = %2")
             .arg(kCopy)
             .arg(Tab));
  const QString held = DBAccessCUBE().VerAccTmpl_CD();
  DBAccessCUBE().SetVerAccTmpl_CD(QString::number(kTemplate));
  std::unique_ptr<TForm> host(Make<TForm>(nullptr));
  host->SetBounds(0, 0, 780, 540);
  // The host owns the frame and frees it. The copied table and the cube's template must be in
  // place before DoCreate, since the frame works from both.
  TframeDBAccessControl* f = Make<TframeDBAccessControl>(host.get());
  f->SetParent(host.get());
  f->DoCreate();
  UiTest::ShowAndWait(host.get());
  const int first = int(f->slTabCD.indexOf(Tab));
  ASSERT_GE(first, 0);
  const int second = int(f->slTabCD.indexOf(kCopy));
  ASSERT_GE(second, 0);
  // The list holds more tables than it shows: the two are scrolled into view.
  f->lbTables->SetTopItem(f->lbTables->Items()->Root(std::min(first, second)));
  ASSERT_NE(f->lbTables->TopItem(), nullptr);
  // The list may not be able to scroll as far as asked, so the row really on top is read back.
  const int top = f->lbTables->TopItem()->Index();
  // Middle of a row in list coordinates: index 7 with top 5 and a height of 16 gives 2 * 16 + 8 =
  // 40.
  const auto rowY = [&](int AIndex) { return (AIndex - top) * f->lbTables->ItemHeight() + f->lbTables->ItemHeight() / 2; };
  ASSERT_LT(rowY(std::max(first, second)), f->lbTables->Height()) << "both rows shown";
  // The copy is clicked first and E_STUDENTS added with Ctrl, so the item clicked last is Tab
  // whichever of the two stands higher in the list.
  UiTest::MouseClick(f->lbTables, {40, rowY(second)});
  UiTest::MouseClick(f->lbTables, {40, rowY(first)}, Qt::LeftButton, Qt::ControlModifier);
  const QList<int> expected = first < second ? QList<int>{Tab, f->slTabCD[second]} : QList<int>{f->slTabCD[second], Tab};
  EXPECT_EQ(f->SelectedTabCDs(), expected) << "in list order";
  EXPECT_EQ(f->SelectedTabCD(), Tab) << "the item clicked last";
  ASSERT_GT(f->tvEwd->Items()->Count(), 0);

  f->tvEwd->SetSelected(f->tvEwd->Items()->GetFirstNode());
  UiTest::MouseClick(f->btnPrm[3], {4, 4});
  EXPECT_TRUE(f->Modified());
  // The list is locked while changes are pending, so the selection cannot move away from unsaved
  // rights.
  EXPECT_FALSE(f->lbTables->Enabled());
  UiTest::MouseClick(f->btnSaveChanges, {4, 4});
  EXPECT_FALSE(f->Modified());
  EXPECT_TRUE(f->lbTables->Enabled());
  const QString perTable = QStringLiteral("SELECT COUNT(*) FROM G_DB_ACCESS WHERE VERACCTMPL_CD = %1 AND TAB_CD = %2");
  const QString rowsFirst = DirectValue(perTable.arg(kTemplate).arg(Tab));
  EXPECT_NE(rowsFirst, "0");
  EXPECT_EQ(DirectValue(perTable.arg(kTemplate).arg(f->slTabCD[second])), rowsFirst) << "the same rows for each table";
  const QString saved = StoredText();

  f->tvEwd->SetSelected(f->tvEwd->Items()->GetFirstNode());
  // Right 1 differs from the saved 3, so the return of 3 after the abort proves a reload.
  UiTest::MouseClick(f->btnPrm[1], {4, 4});
  ASSERT_TRUE(f->Modified());
  EXPECT_EQ(f->tvEwd->Items()->GetFirstNode()->ImageIndex, 1);
  UiTest::MouseClick(f->btnAbortChanges, {4, 4});
  EXPECT_FALSE(f->Modified());
  EXPECT_EQ(f->tvEwd->Items()->GetFirstNode()->ImageIndex, 3) << "the stored right is back";
  EXPECT_EQ(f->SelectedTabCDs(), expected) << "the same tables stay selected";
  EXPECT_EQ(StoredText().toStdString(), saved.toStdString()) << "dropping writes nothing";
  // The demo's orphan didactic unit is reported on each build; nothing else.
  for (const QString& box : Msgs->Boxes())
    EXPECT_TRUE(box.contains("Błąd w definicji tabeli D_DIDUNITS")) << box.toStdString();
  // DoCreate was called by hand, so its counterpart is too, while the host still holds the frame.
  f->DoDestroy();
  DBAccessCUBE().SetVerAccTmpl_CD(held);
  Direct(dropCopy);
}

// Bool() runs each test twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Db, DBAccessEditTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
