// The data-rights editor's rules on a small organisation: rights pushed down
// and worked out again, combinations, charge texts, clicks, read-only mode,
// the rows saved and loaded back.
#include <gtest/gtest.h>

#include "security/taDBAccessEditModel.h"

#include <algorithm>
#include <functional>

namespace {

// Sets rights in a model without any window and checks three things: the kind of each node, the
// rows the model would save, and whether those rows load back to the same state. A right goes down
// to everything below a node, and the nodes above are then worked out again from their children.
// Kinds 0 to 4 are plain rights, 5 marks a major whose combinations differ, and 6 to 10 mark a
// greyed node whose base right is the kind minus 6. These two tables are the organisation that
// most tests share, with parents listed before children.
const std::vector<TUnitRow> kMajors = {
    {{1, 0, 0, 0, 0}, "Uczelnia"},    {{1, 1, 0, 0, 0}, "Wydział A"},   {{1, 1, 1, 0, 0}, "Kierunek A1"},
    {{1, 1, 2, 0, 0}, "Kierunek A2"}, {{1, 2, 0, 0, 0}, "Wydział B"},   {{1, 2, 1, 0, 0}, "Kierunek B1"},
    {{1, 3, 0, 0, 0}, "Wydział C"}};
// The didactic tree uses only the first three codes.
const std::vector<TUnitRow> kDidUnits = {
    {{1, 0, 0, 0, 0}, "Uczelnia"}, {{1, 1, 0, 0, 0}, "Wydział"}, {{1, 1, 5, 0, 0}, "Instytut"}, {{1, 2, 0, 0, 0}, "Wydział 2"}};

// Builds a model with both trees and all rights at 0. A smaller ATreeEwd cuts the record tree off
// at that level, and ACombinations false takes away the split of majors into combinations.
std::unique_ptr<TDBAccessEditModel> MakeModel(int ATreeEwd = 5, bool ACombinations = true) {
  auto m = std::make_unique<TDBAccessEditModel>();
  m->Limits.TreeEwd = ATreeEwd;
  m->Limits.TreeDid = 3;
  m->Limits.Branch = m->Limits.Styp = m->Limits.Ssys = ACombinations;
  m->Limits.SemNo = m->Limits.SemAcc = m->Limits.ChrgType = true;
  m->ChargeCodes = {"1", "2", "3"};
  // Only major A1 has combinations. They differ in STYP, 1 and 2, and both cover semesters 1 to
  // 10.
  m->MjrDef = {{{1, 1, 1, 0, 0}, 1, 1, 1, 0, 1, 10}, {{1, 1, 1, 0, 0}, 1, 2, 1, 0, 1, 10}};
  EXPECT_TRUE(m->BuildEwdTree(kMajors).isEmpty());
  EXPECT_TRUE(m->BuildDidTree(kDidUnits).isEmpty());
  return m;
}

// Finds a node by its codes and reports a missing one here, where the cause is easier to see than
// at a later use.
TRightsNode* Ewd(TDBAccessEditModel& M, std::array<int, 5> ACodes) {
  TRightsNode* n = M.FindEwd(ACodes);
  EXPECT_NE(n, nullptr);
  return n;
}

using TRowTexts = std::vector<std::string>;
// Turns rows into text, so that a failed comparison prints whole rows. The expected side is
// written with commas, which Row changes into the separator used by Text().
TRowTexts Rows(const std::vector<TRightsRow>& ARows) {
  TRowTexts out;
  for (const auto& r : ARows) out.push_back(r.Text().toStdString());
  return out;
}

// KIND, DUNV, DFAC, DINS, UNV..SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO_LO, SEMNO_HI, SEMACC, CHRG_TYPES
std::string Row(const QString& AFields) { return QString(AFields).replace(',', "{#}").toStdString(); }

// An empty SavedRows means that the rows are not compared with a fixed list; saving and loading
// back is still checked.
struct TModelCase {
  const char* Name;
  std::function<void(TDBAccessEditModel&)> Act;
  std::function<void(TDBAccessEditModel&)> Check;
  TRowTexts SavedRows;
};

TEST(DBAccessEditModel, RulesOfRightsCombinationsAndSavedRows) {
  // The codes left out are zero, so {1, 1} stands for {1, 1, 0, 0, 0}.
  const std::array<int, 5> unv{1}, facA{1, 1}, facB{1, 2}, facC{1, 3}, mjrA1{1, 1, 1};
  std::vector<TModelCase> cases;
  // These cases run after the loop has ended, so they copy r. The later ones may refer to the
  // codes, which live as long as the test.
  for (int r = 1; r <= 4; ++r)
    cases.push_back({"a university set to a right gives it to everything below",
                     [=](TDBAccessEditModel& m) { m.SetRight(Ewd(m, unv), r); },
                     [=](TDBAccessEditModel& m) {
                       for (auto codes : {unv, facA, facB, facC, mjrA1}) EXPECT_EQ(Ewd(m, codes)->Kind, r);
                       for (const auto& c : m.Combinations(Ewd(m, mjrA1))) EXPECT_EQ(c.Kind, r);
                     },
                     {Row(QString("%1,-1,-1,-1,1,0,0,0,0,0,0,0,-1,0,10,0,").arg(r))}});
  // Faculty A has 3 and the others 0. The base right is the lowest right given, 3, so the
  // university becomes 6 + 3 = 9. Faculty A matches the base and needs no row; B and C differ and
  // are saved with 0.
  cases.push_back({"one faculty with 3 greys the university as 9",
                   [&](TDBAccessEditModel& m) { m.SetRight(Ewd(m, facA), 3); },
                   [&](TDBAccessEditModel& m) {
                     EXPECT_EQ(Ewd(m, unv)->Kind, 9);
                     EXPECT_EQ(Ewd(m, facA)->Kind, 3);
                     EXPECT_EQ(m.NodeText(Ewd(m, unv)), "Uczelnia") << "greyed nodes show bare names";
                     EXPECT_EQ(m.NodeText(Ewd(m, facA)), "Wydział A [0 - 10] [Bież.]");
                   },
                   {Row("9,-1,-1,-1,1,0,0,0,0,0,0,0,-1,0,10,0,"), Row("0,-1,-1,-1,1,2,0,0,0,0,0,0,-1,0,10,0,"),
                    Row("0,-1,-1,-1,1,3,0,0,0,0,0,0,-1,0,10,0,")}});
  cases.push_back({"all faculties with 3 make the university plain 3 again",
                   [&](TDBAccessEditModel& m) {
                     // The university is greyed after the first two steps and plain again after
                     // the third, when no faculty differs any more. One row then covers
                     // everything.
                     for (auto codes : {facA, facB, facC}) m.SetRight(Ewd(m, codes), 3);
                   },
                   [&](TDBAccessEditModel& m) { EXPECT_EQ(Ewd(m, unv)->Kind, 3); },
                   {Row("3,-1,-1,-1,1,0,0,0,0,0,0,0,-1,0,10,0,")}});
  cases.push_back({"combinations with different rights make the major 5",
                   [&](TDBAccessEditModel& m) { m.ClickCombination(Ewd(m, mjrA1), 0); },
                   [&](TDBAccessEditModel& m) {
                     // The first combination went from 0 to 1 and the second stayed at 0.
                     EXPECT_EQ(Ewd(m, mjrA1)->Kind, 5);
                     EXPECT_EQ(Ewd(m, facA)->Kind, 6) << "greyed with its root's base right";
                   },
                   {}});
  cases.push_back({"the same right on all combinations gives the major that right",
                   [&](TDBAccessEditModel& m) {
                     m.ClickCombination(Ewd(m, mjrA1), 0);
                     m.ClickCombination(Ewd(m, mjrA1), 1);
                   },
                   [&](TDBAccessEditModel& m) { EXPECT_EQ(Ewd(m, mjrA1)->Kind, 1); },
                   {}});
  cases.push_back({"a click on a 5 or a greyed 0 gives right 1, on a greyed 2 right 3",
                   [&](TDBAccessEditModel& m) {
                     // The first entry makes the major 5, and a click on a 5 gives 1. Faculty A is
                     // then greyed at 6, because its other major still has 0, and a click on it
                     // gives 1 to both.
                     m.ClickCombination(Ewd(m, mjrA1), 0);
                     m.ClickNode(Ewd(m, mjrA1));
                     EXPECT_EQ(Ewd(m, mjrA1)->Kind, 1);
                     EXPECT_EQ(Ewd(m, facA)->Kind, 6);
                     m.ClickNode(Ewd(m, facA));
                     EXPECT_EQ(Ewd(m, facA)->Kind, 1);
                     m.SetRight(Ewd(m, facB), 2);
                     // The faculties now have 1, 2 and 0. The lowest right given is 1, hence 6 + 1
                     // = 7, and the click gives the next right, 2, to all.
                     EXPECT_EQ(Ewd(m, unv)->Kind, 7);
                     m.ClickNode(Ewd(m, unv));
                   },
                   [&](TDBAccessEditModel& m) {
                     for (auto codes : {unv, facA, facB, mjrA1}) EXPECT_EQ(Ewd(m, codes)->Kind, 2);
                   },
                   {Row("2,-1,-1,-1,1,0,0,0,0,0,0,0,-1,0,10,0,")}});
  cases.push_back({"read-only changes nothing",
                   [&](TDBAccessEditModel& m) {
                     // Set before the attempts, which cover a direct right, both kinds of click
                     // and the didactic tree.
                     m.ReadOnly = true;
                     m.SetRight(Ewd(m, unv), 4);
                     m.ClickNode(Ewd(m, facA));
                     m.ClickCombination(Ewd(m, mjrA1), 0);
                     m.SetDidRight(m.FindDid({1, 0, 0}), 2);
                   },
                   [&](TDBAccessEditModel& m) {
                     EXPECT_EQ(Ewd(m, unv)->Kind, 0);
                     EXPECT_EQ(m.Combinations(Ewd(m, mjrA1))[0].Kind, 0);
                     EXPECT_FALSE(m.Modified);
                   },
                   {}});
  cases.push_back({"a didactic faculty greys its university",
                   [&](TDBAccessEditModel& m) { m.SetDidRight(m.FindDid({1, 1, 0}), 2); },
                   [&](TDBAccessEditModel& m) {
                     // Same rule as in the record tree: a greyed 2 is 8. In the saved rows the
                     // didactic codes fill DUNV to DINS, and the columns of the record tree hold
                     // -1.
                     EXPECT_EQ(m.FindDid({1, 0, 0})->Kind, 8);
                     EXPECT_EQ(m.FindDid({1, 1, 5})->Kind, 2);
                   },
                   {Row("8,1,0,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,0,-"), Row("0,1,2,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,0,-")}});
  for (const TModelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeModel();
    c.Act(*m);
    c.Check(*m);
    const auto saved = m->SaveRows();
    // Rows are compared in order, so the order of saving is part of what is checked.
    if (!c.SavedRows.empty()) EXPECT_EQ(Rows(saved), c.SavedRows);
    // What was saved loads back into fresh trees as the same rows.
    auto again = MakeModel();
    again->LoadRows(saved);
    // The second model starts with all rights at 0, so equal rows show that nothing was lost in
    // saving or loading.
    EXPECT_EQ(Rows(again->SaveRows()), Rows(saved));
    // Loading must not count as a change made by the user.
    EXPECT_FALSE(again->Modified);
  }
}

TEST(DBAccessEditModel, MajorWithDifferentCombinationsSavesOneRowPerCombination) {
  auto m = MakeModel();
  // Entry 1 gets right 3 while entry 0 keeps 0, so one row cannot describe the major.
  m->SetCombinationRight(Ewd(*m, {1, 1, 1}), 1, 3);
  EXPECT_EQ(Ewd(*m, {1, 1, 1})->Kind, 5);
  const TRowTexts rows = Rows(m->SaveRows());
  const auto has = [&](const std::string& ARow) { return std::find(rows.begin(), rows.end(), ARow) != rows.end(); };
  // The entry with right 0 is saved too. Both rows name the major's codes, their STYP and the
  // semesters 1 to 10 of the combination.
  EXPECT_TRUE(has(Row("0,-1,-1,-1,1,1,1,0,0,1,1,1,-1,1,10,0,")));
  EXPECT_TRUE(has(Row("3,-1,-1,-1,1,1,1,0,0,1,2,1,-1,1,10,0,")));
  // Kind 5 is worked out from the entries and is not a right, so no row may begin with it.
  for (const std::string& r : rows) EXPECT_NE(r.substr(0, 4), "5{#}") << r;
}

TEST(DBAccessEditModel, ChargeTexts) {
  auto m = MakeModel();
  const struct {
    std::vector<bool> On;
    const char* Text;
  } cases[] = {{{true, true, true}, ""}, {{false, false, false}, "none"}, {{true, false, true}, "1.3"}};
  // The switches follow the order of ChargeCodes: on, off, on gives "1.3". All on gives an empty
  // text and all off gives "none".
  for (const auto& c : cases) EXPECT_EQ(m->ChargeText(c.On), c.Text);
}

TEST(DBAccessEditModel, ClickOrder) {
  // Plain rights go round from 0 to 4 and back to 0. A greyed node moves on from its base right: 8
  // is a greyed 2 and gives 3, while 10 is a greyed 4 and gives 0.
  const std::pair<int, int> node[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {10, 0}};
  for (auto [from, to] : node) EXPECT_EQ(TDBAccessEditModel::NextNodeRight(from), to) << from;
  // An entry is never greyed, so from 4 upwards each kind tested here goes back to 0.
  const std::pair<int, int> entry[] = {{0, 1}, {3, 4}, {4, 0}, {5, 0}, {9, 0}};
  for (auto [from, to] : entry) EXPECT_EQ(TDBAccessEditModel::NextCombinationRight(from), to) << from;
}

TEST(DBAccessEditModel, ShallowTableRowsComeBackDespiteTheirMinusOnes) {
  auto m = MakeModel(2, false);
  m->SetRight(Ewd(*m, {1, 1}), 2);
  const auto saved = m->SaveRows();
  // One row for the greyed university and one each for faculties B and C, which differ from its
  // base right of 2.
  ASSERT_EQ(Rows(saved).size(), 3);
  EXPECT_EQ(Rows(saved)[0], Row("8,-1,-1,-1,1,0,-1,-1,-1,-1,-1,-1,-1,0,10,0,"))
      << "the university greyed, saved with -1 below the faculty";
  // The same limits are needed again, because they decide which levels the rows describe.
  auto again = MakeModel(2, false);
  again->LoadRows(saved);
  EXPECT_EQ(Ewd(*again, {1, 1})->Kind, 2);
  EXPECT_EQ(Rows(again->SaveRows()), Rows(saved));
}

TEST(DBAccessEditModel, AMajorWithoutItsFacultyIsAnError) {
  TDBAccessEditModel m;
  m.Limits.TreeEwd = 5;
  const std::vector<TUnitRow> rows = {{{1, 0, 0, 0, 0}, "Uczelnia"}, {{1, 2, 3, 0, 0}, "Sierota"}};
  // Major {1, 2, 3} needs a faculty {1, 2}, which is not in the list. The build returns the name
  // of the row it could not place; the university before it is still in the tree.
  EXPECT_EQ(m.BuildEwdTree(rows), "Sierota");
  EXPECT_EQ(m.EwdRoots.size(), 1u);
}

TEST(DBAccessEditModel, ChargeTypeClicks) {
  // A click on a charge type depends only on the list of codes, so no tree is built.
  TDBAccessEditModel m;
  m.ChargeCodes = {"1", "2", "3"};
  // Text is the state before the click, Icon the kind of the node and Index the type clicked,
  // counted from 0. With "1.3" and index 1, type 2 comes on and the list is complete, so the text
  // becomes empty.
  struct {
    const char* Text;
    int Icon, Index;
    const char* Expected;
  } cases[] = {
      {"", 3, 1, "1.3"},                     // all on, one clicked off
      {"1.3", 3, 1, ""},                     // the last off type on again: all
      {"1", 2, 0, "none"},                   // the only on type off
      {"none", 2, 2, "3"},                   // an off type takes the node's icon
      {"2", 8, 0, "1.2"},                    // a greyed node's icon counts as on
      {"none", 0, 1, "none"},                // with no right a type cannot come on
      {"1", 4, TDBAccessEditModel::AllOn, ""},
      {"", 4, TDBAccessEditModel::AllOff, "none"},
      {"2", 4, 7, "2"},                      // out of the list: nothing changes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.ClickCharge(c.Text, c.Icon, c.Index), c.Expected) << c.Text << " icon " << c.Icon << " click " << c.Index;
  }
  // A type that is on shows the icon of the node and one that is off shows 0.
  EXPECT_EQ(m.ChargeIcons("1.3", 2), (std::vector<int>{2, 0, 2}));
  EXPECT_EQ(m.ChargeIcons("", 1), (std::vector<int>{1, 1, 1}));
}

TEST(DBAccessEditModel, OneCombinationsDetailsGreyOnlyItsMajor) {
  auto m = MakeModel();
  // All nodes start with the same right, so any greying afterwards comes from the details alone.
  m->SetRight(Ewd(*m, {1}), 2);
  TRightsDetails det{7, 3, 6, "none"};  // a range of 7 to 3 stays as typed
  m->SetCombinationDetails(Ewd(*m, {1, 1, 1}), 1, det);
  EXPECT_EQ(m->Combinations(Ewd(*m, {1, 1, 1}))[1].Det, det);
  EXPECT_EQ(Ewd(*m, {1, 1, 1})->Kind, 5) << "the entries differ in details";
  // The sibling major keeps its plain 2: a change to an entry goes up the tree but not sideways.
  EXPECT_EQ(Ewd(*m, {1, 1, 2})->Kind, 2);
  // From 5 upwards a kind says that something below differs.
  EXPECT_GE(Ewd(*m, {1})->Kind, 5);
  m->ReadOnly = true;
  // Entry 0 is used because it does not have these details yet; on entry 1 a change would go
  // unnoticed.
  m->SetCombinationDetails(Ewd(*m, {1, 1, 1}), 0, det);
  EXPECT_NE(m->Combinations(Ewd(*m, {1, 1, 1}))[0].Det, det) << "read-only changes nothing";
}

TEST(DBAccessEditModel, LegendTexts) {
  EXPECT_EQ(TDBAccessEditModel::LegendText(0), "Brak uprawnień");
  EXPECT_EQ(TDBAccessEditModel::LegendText(5), "Kombinacje Filia/Studia/Dyplom mają różne upraw.");
  // Kinds 6 to 10 differ only in their base right, so they share one text.
  for (int i = 6; i <= 10; ++i) EXPECT_EQ(TDBAccessEditModel::LegendText(i), "Podgałęzie mają różne uprawnienia");
}

}  // namespace
