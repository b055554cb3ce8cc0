// The planner's column schemes against the stand-in server on both
// databases: a new room scheme posted and read back, 60 rooms accepted and
// 61 refused, a pick without a choice keeping the items, a key holding ";"
// warned about and counted twice, and an edit written only when changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/RoundTrip.h"
#include "tests/support/TestEnv.h"
#include "timetable/schemes/taGPI_TGSchemes.h"

namespace schemes_tests {

// Cases put their own picker into the static PickItems() hook, which outlives a single test, so
// the fixture saves the old one and puts it back. Rows are kept apart by name: whatever a case
// stores must begin with "Test", or Clean() will leave it in the database.
class SchemesServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // before the hook and the server are used.
    if (HasFatalFailure()) return;
    FSavedPick = TfrmGPI_TGSchemes::PickItems();
    BeginDidListCase();
    Clean();
  }
  void TearDown() override {
    TfrmGPI_TGSchemes::PickItems() = FSavedPick;
    EndDidListCase();
    // gtest runs TearDown even after a failed SetUp, so Server can be null here. The rows are
    // deleted before the base class closes down, because Clean() needs the connection.
    if (Server) Clean();
    LoggedInTest::TearDown();
  }
  void Clean() { Direct("DELETE FROM G_TIMEGRID_SCHEMES WHERE NAME LIKE 'Test%'"); }
  // The keys are distinct and run upwards from 200: Rooms(3) gives C/200, C/201, C/202.
  static QStringList Rooms(int ACount) {
    QStringList r;
    for (int i = 0; i < ACount; ++i) r << QString("C/%1").arg(200 + i);
    return r;
  }
  // Pumps events until the grid has rows, for two seconds at most. On a timeout the window is
  // still returned, with an empty grid, so the caller has to check what it needs.
  TfrmGPI_TGSchemes* Open() {
    auto* w = Make<TfrmGPI_TGSchemes>(nullptr);
    UiTest::ShowAndWait(w);
    QElapsedTimer t;
    t.start();
    while (w->ogMain->CachedRowsCurrent() == 0 && t.elapsed() < 2000) UiTest::ProcessEvents();
    return w;
  }
  // Leaves the grid in its inserted row with the picked keys in the definition; the caller ends
  // this with Post() or Abort(). An empty APicked acts as a pick without a choice.
  void NewScheme(TfrmGPI_TGSchemes* W, const QString& AName, const QStringList& APicked) {
    W->ogMain->Insert();
    W->eNAME->SetText(AName);
    W->cbKIND->SetSelectedKey("P");
    W->cbTimeGrid->SetItemIndex(0);
    // The list is captured by value because the hook stays set after this function has returned.
    TfrmGPI_TGSchemes::PickItems() = [APicked](const QString& AKind, const QStringList&, QStringList& AKeys) {
      EXPECT_EQ(AKind, "P");
      AKeys = APicked;
      return !APicked.isEmpty();
    };
    W->opfDefinition->Pick();
  }
  QString Stored(const QString& AName) {
    return DirectValue(QString("SELECT DEF_STR FROM G_TIMEGRID_SCHEMES WHERE NAME='%1'").arg(AName));
  }
  std::function<bool(const QString&, const QStringList&, QStringList&)> FSavedPick;
};

TEST_P(SchemesServerTest, SixtyRoomsAreAcceptedAndSixtyOneRefused) {
  TfrmGPI_TGSchemes* w = Open();
  EXPECT_GT(w->ogMain->CachedRowsCurrent(), 0);
  NewScheme(w, "Test 61", Rooms(61));
  Msgs->Clear();
  w->ogMain->Post();
  EXPECT_NE(w->ogMain->GridState(), gsBrowsing) << "the row stays in editing";
  ASSERT_EQ(Msgs->Boxes().size(), 1u);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("więcej niż 60 pozycji"));
  EXPECT_EQ(Stored("Test 61"), "");
  // The refused row is still being edited, so it is dropped before NewScheme() inserts the next
  // one.
  w->ogMain->Abort();

  NewScheme(w, "Test 60", Rooms(60));
  // Each key is followed by a semicolon, the last one too: two rooms would read "C/200;C/201;".
  EXPECT_EQ(w->DefinitionText(), Rooms(60).join(';') + ';');
  w->ogMain->Post();
  EXPECT_EQ(w->ogMain->GridState(), gsBrowsing);
  EXPECT_EQ(Stored("Test 60"), Rooms(60).join(';') + ';');
  EXPECT_EQ(DirectValue("SELECT KIND FROM G_TIMEGRID_SCHEMES WHERE NAME='Test 60'").trimmed(), "P");
  // The picture's name carries the database, so the second run does not overwrite the first one's
  // file.
  const QString dir = TestEnv::BinaryDir() + QStringLiteral("/tests/timetable");
  QDir().mkpath(dir);
  UiTest::GrabToPng(w, dir + QString("/schemes-%1.png").arg(Postgres() ? "pg" : "fb"));
  w->Free();
}

TEST_P(SchemesServerTest, NoChoiceKeepsTheItemsAndASemicolonWarnsAndCountsTwice) {
  TfrmGPI_TGSchemes* w = Open();
  NewScheme(w, "Test keep", {"C/101", "C/102"});
  const QString items = w->DefinitionText();
  // Returning false means that nothing was chosen; the definition must then stay as it was.
  TfrmGPI_TGSchemes::PickItems() = [](const QString&, const QStringList& ACurrent, QStringList&) {
    EXPECT_EQ(ACurrent, (QStringList{"C/101", "C/102"})) << "the current items go to the list";
    return false;
  };
  w->opfDefinition->Pick();
  EXPECT_EQ(w->DefinitionText(), items);

  Msgs->Clear();
  // The text splits into C/1, 2 and C/103, so two picked keys count as three items.
  const QString text = TfrmGPI_TGSchemes::JoinKeys("P", {"C/1;2", "C/103"});
  ASSERT_EQ(Msgs->Boxes().size(), 1u);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("Lista sal zawiera niedozwolony średnik!"));
  EXPECT_EQ(TfrmGPI_TGSchemes::SchemeItems(text).size(), 3);
  // A, B and C are counted; the empty pieces after the last semicolons are not.
  EXPECT_EQ(TfrmGPI_TGSchemes::SchemeItems("A|B;C;;").size(), 3) << "the planner's \"|\" counts too";
  Msgs->Clear();
  TfrmGPI_TGSchemes::JoinKeys("G", {"INF;1"});
  TfrmGPI_TGSchemes::JoinKeys("T", {"T;01"});
  ASSERT_EQ(Msgs->Boxes().size(), 2u);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("lista grup zawiera niedozwolony średnik!"));
  EXPECT_TRUE(Msgs->Boxes()[1].contains("Lista prowadzących zawiera niedozwolony średnik!"));

  w->ogMain->Post();
  EXPECT_EQ(Stored("Test keep"), "C/101;C/102;");
  // An edit without a change writes nothing; a changed name is written.
  const QString id = DirectValue("SELECT ID FROM G_TIMEGRID_SCHEMES WHERE NAME='Test keep'");
  w->FModified = false;
  // Emptied first, so that the check below sees only what this SQLUpdate call sends.
  ClearLog();
  w->SQLUpdate("ID=" + id);
  for (const auto& l : Log("02")) EXPECT_FALSE(l.Body.contains("UPDATE")) << l.Body.toStdString();
  w->cbKIND->SetSelectedKey("P");
  w->cbTimeGrid->SetItemIndex(0);
  w->SetDefinitionText("C/101;C/102;");
  // Cleared after the other controls are filled, so that the flag checked below can only come from
  // the new name.
  w->FModified = false;
  w->eNAME->SetText("Test keep 2");
  EXPECT_TRUE(w->FModified);
  w->SQLUpdate("ID=" + id);
  EXPECT_EQ(Stored("Test keep 2"), "C/101;C/102;");
  w->Free();
}

TEST_P(SchemesServerTest, AnUnchangedEditWritesNothingAndANameOnlyItsColumn) {
  // Inserted straight into the table before the window opens, so the grid loads it like any stored
  // row.
  DirectOk("INSERT INTO G_TIMEGRID_SCHEMES (NAME, KIND, TMGRID_ID, DEF_STR) VALUES ('Test trip', 'P', 1, 'C/101;C/102;')");
  const QString id = DirectValue("SELECT ID FROM G_TIMEGRID_SCHEMES WHERE NAME = 'Test trip'").trimmed();
  // Made before the first edit, so both checks below compare with the row as inserted. The second
  // may expect NAME alone because the first Post changed nothing.
  TRoundTrip trip(*Server, "G_TIMEGRID_SCHEMES", "ID = " + id);
  TfrmGPI_TGSchemes* w = Open();
  // A failed ASSERT returns from the test at once; the guard frees the window on that path too.
  auto done = qScopeGuard([w] { w->Free(); });
  TLigGrid* g = w->ogMain;
  const int row = g->FindRowWithKeyValues(id);
  ASSERT_GE(row, 0);
  g->SelectCell(1, row);
  g->Edit();
  ASSERT_EQ(g->GridState(), gsEditing);
  g->Post();
  EXPECT_EQ(trip.Changed(), QStringList()) << trip.Differences().toStdString();
  g->Edit();
  w->eNAME->SetText("Test trip 2");
  g->Post();
  EXPECT_EQ(g->GridState(), gsBrowsing);
  EXPECT_EQ(trip.Changed(), QStringList{"NAME"}) << trip.Differences().toStdString();
  EXPECT_EQ(trip.Now().Value("NAME").trimmed(), "Test trip 2");
}

// Bool() runs each case twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, SchemesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace schemes_tests
