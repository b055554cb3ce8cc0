// The study-vector cascade over fake combos, fed by the demo majors tree
// (two universities with faculty and major codes in common) and the eight
// demo major definitions; the didactic-unit cascade; the major-definition
// check with its explanations on both databases.

#include "foundation/utils/StudyVector.h"
#include "shell/tools/taTools_Vector.h"
#include "tests/support/LoggedInFixture.h"

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPlace.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"

namespace {

// A combo as the cascade sees it; Choose is the user's pick.
class TFakeCombo : public IVectorCombo {
public:
  // Names and Keys are parallel: entry i of one belongs to entry i of the other. Index points into
  // both, and -1 means nothing is chosen.
  QStringList Names, Keys;
  int Index = -1;
  bool Enabled = true;

  QString SelectedKey() const override { return Index < 0 ? QString() : Keys[Index]; }
  // A refill forgets the choice. A key that is still selected after a refill, like major 1 in the
  // first test, must therefore have been selected again by the cascade through SelectKey.
  void SetList(const QStringList& ANames, const QStringList& AKeys) override {
    Names = ANames;
    Keys = AKeys;
    Index = -1;
  }
  // For a key not in the list indexOf gives -1, so a failed selection also clears the choice made
  // before it.
  bool SelectKey(const QString& AKey) override {
    Index = int(Keys.indexOf(AKey));
    return Index >= 0;
  }
  // Enabled is left as it was: emptying a combo and closing it are separate calls, and the tests
  // check them separately.
  void Empty() override {
    Names.clear();
    Keys.clear();
    Index = -1;
  }
  void SetEnabled(bool AEnabled) override { Enabled = AEnabled; }
  // Sets only the index; nothing reacts to it until the test calls the cascade. ASSERT_GE leaves
  // just this method, so after a pick that is not on offer the test runs on with Index at -1.
  void Choose(const QString& AKey) {
    Index = int(Keys.indexOf(AKey));
    ASSERT_GE(Index, 0) << AKey.toStdString() << " not in " << Keys.join(',').toStdString();
  }
};

// The one major definition of university 2 (semesters 1 and 2).
TStudyVector DefinedVectorOfUniversity2() {
  TStudyVector v;
  // Clear comes first so that the parts not set below, the speciality and the specialization, hold
  // its blank values. The semester is not set here; the check that needs one takes it as a
  // separate argument.
  v.Clear();
  v.SetUniversity(2);
  v.SetFaculty(1);
  v.SetMajor(1);
  v.FBranch = 1;
  v.FStudyType = 3;
  v.FStudySystem = 1;
  v.FProfile = 1;
  return v;
}

class VectorCombosServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns only from that method, so it has to be asked for
    // here before anything uses the login.
    if (HasFatalFailure()) return;
    // Dictionaries read afresh from this test's server.
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    TPDictionary::Release();
    // The cascade fills the levels from the faculty down and takes the university list as given,
    // so the tests supply it. SetList leaves nothing chosen; each test makes its own first pick.
    Unv.SetList({"", "Uniwersytet Demonstracyjny", "Politechnika Łódzka"}, {"0", "1", "2"});
    // The order is that of the levels, from the university down to the profile. The combos are
    // members of the same fixture, so the pointers stay valid for the whole test.
    Combos = {&Unv, &Fac, &Mjr, &Spc, &Spz, &Branch, &STyp, &SSys, &Profile};
  }
  // The dictionaries are reached through static calls and are not members of the fixture, so what
  // this test read would otherwise still be there for the next one.
  void TearDown() override {
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    TPDictionary::Release();
    LoggedInTest::TearDown();
  }
  // The flags decide whether lists open with a "0" entry. With AUpperWithoutZero the faculties of
  // university 1 are "1,2", without it "0,1,2". ALowerWithoutZero does the same for study type,
  // system and profile; the expected branch lists have no "0" either way.
  void Change(bool ALowerWithoutZero = false, bool AUpperWithoutZero = true) {
    TOOL_EwdVectorCombosChange(Combos, Keys, ALowerWithoutZero, AUpperWithoutZero);
  }
  // The five upper levels come first, then the four lower ones; the tests that look only at the
  // upper part take mid(0, 5) and rely on this order.
  QStringList AllKeys() const {
    return {Keys.Unv, Keys.Fac, Keys.Mjr, Keys.Spc, Keys.Spz, Keys.Branch, Keys.STyp, Keys.SSys, Keys.Profile};
  }

  TFakeCombo Unv, Fac, Mjr, Spc, Spz, Branch, STyp, SSys, Profile;
  TVectorCombos Combos;
  // Carried from one call to the next: the cascade finds here the keys its previous call left and
  // writes the new ones back.
  TVectorKeys Keys;
};

TEST_P(VectorCombosServerTest, TheCascadeFollowsTheChoicesFromTheTop) {
  Unv.Choose("1");
  Change();
  EXPECT_EQ(Fac.Keys, QStringList({"1", "2"}));
  EXPECT_EQ(Fac.Index, -1);
  EXPECT_FALSE(Mjr.Enabled);
  // Branches of every definition of university 1, codes sorted as texts.
  EXPECT_EQ(Branch.Keys, QStringList({"1", "10", "2", "3", "77"}));
  // The two groups mark "nothing chosen" differently: an upper level without a choice gives "-1",
  // a lower one "0".
  EXPECT_EQ(AllKeys(), QStringList({"1", "-1", "-1", "-1", "-1", "0", "0", "0", "0"}));

  Fac.Choose("1");
  Change();
  // The majors of faculty 1 of university 1 only: university 2 has a faculty 1 with a major 1 too.
  EXPECT_EQ(Mjr.Names, QStringList({"Informatyka", "Matematyka stosowana"}));
  EXPECT_EQ(Mjr.Keys, QStringList({"1", "2"}));
  EXPECT_TRUE(Mjr.Enabled);

  Mjr.Choose("1");
  Change();
  EXPECT_EQ(Spc.Keys, QStringList({"1"}));
  // The major narrows the lower lists: of the five branches of the whole university, 3 and 77 drop
  // out.
  EXPECT_EQ(Branch.Keys, QStringList({"1", "10", "2"}));

  Branch.Choose("10");
  Change();
  EXPECT_EQ(STyp.Keys, QStringList({"0", "2"}));
  EXPECT_EQ(SSys.Keys, QStringList({"0", "2"}));
  // Only the picked branch is recorded. Type, system and profile were refilled with nothing
  // chosen, so they stay at "0".
  EXPECT_EQ(AllKeys(), QStringList({"1", "1", "1", "-1", "-1", "10", "0", "0", "0"}));
  STyp.Choose("2");
  Change();
  EXPECT_EQ(Keys.STyp, "2");
  EXPECT_EQ(Profile.Keys, QStringList({"0", "2"}));

  // Another faculty: the keys below go, the major combo is refilled, and
  // major 1, offered there too, stays chosen; the speciality is gone; the
  // study type 2, which the definitions of Fizyka techniczna offer too, stays.
  Fac.Choose("2");
  Change();
  EXPECT_EQ(Mjr.Names, QStringList({"Fizyka techniczna"}));
  EXPECT_EQ(Mjr.SelectedKey(), "1");
  EXPECT_EQ(Spc.Keys, QStringList());
  EXPECT_FALSE(Spz.Enabled);
  EXPECT_EQ(AllKeys(), QStringList({"1", "2", "1", "-1", "-1", "0", "2", "0", "0"}));
}

TEST_P(VectorCombosServerTest, TheZeroUniversityClosesTheUpperLevels) {
  Unv.Choose("1");
  Change();
  Fac.Choose("1");
  Change();
  Unv.Choose("0");
  Change();
  // Faculty 1 was chosen before the switch, so this also shows that the old choice is dropped and
  // not merely hidden by a closed combo.
  for (const TFakeCombo* c : {&Fac, &Mjr, &Spc, &Spz}) {
    EXPECT_FALSE(c->Enabled);
    EXPECT_EQ(c->Index, -1);
  }
  // "0" is a real choice for the university and is kept as its key, while the levels it closes get
  // "-1".
  EXPECT_EQ(AllKeys().mid(0, 5), QStringList({"0", "-1", "-1", "-1", "-1"}));
  // The lower levels stay open and fall back to "0".
  EXPECT_TRUE(Branch.Enabled);
  EXPECT_EQ(Keys.Branch, "0");

  // Without a university combo a remembered university resets everything.
  TVectorCombos noUnv = Combos;
  // The copy holds the same pointers, so the call below still works on the fixture's own combos;
  // only the university is missing from it.
  noUnv.Unv = nullptr;
  Keys.Unv = "5";
  TOOL_EwdVectorCombosChange(noUnv, Keys, false, true);
  // Unlike a chosen "0", a missing university combo turns the university's own key into "-1" as
  // well.
  EXPECT_EQ(AllKeys().mid(0, 5), QStringList({"-1", "-1", "-1", "-1", "-1"}));
  EXPECT_EQ(Fac.Keys, QStringList());
}

TEST_P(VectorCombosServerTest, AVectorOfUniversityTwo) {
  Unv.Choose("2");
  Change(true, false);
  EXPECT_EQ(Fac.Keys, QStringList({"0", "1"}));
  Fac.Choose("1");
  Change(true, false);
  // The zero entry that opens the list has an empty name.
  EXPECT_EQ(Mjr.Names, QStringList({"", "Elektrotechnika"}));
  Mjr.Choose("1");
  Change(true, true);
  EXPECT_EQ(Branch.Keys, QStringList({"1"}));
  EXPECT_EQ(STyp.Keys, QStringList({"1", "3"}));
  // Nothing chosen before: the lower keys fall back to "0".
  EXPECT_EQ(AllKeys(), QStringList({"2", "1", "1", "-1", "-1", "0", "0", "0", "0"}));

  TStudyVector v = DefinedVectorOfUniversity2();
  EXPECT_TRUE(TOOL_MjrDefExistsForVector(v));
  // University 1 has a faculty 1 with a major 1 too, so the false answer shows that the parts
  // below the major count as well.
  v.SetUniversity(1);
  EXPECT_FALSE(TOOL_MjrDefExistsForVector(v));
}

TEST_P(VectorCombosServerTest, TheUpperCascadeLeavesTheLowerKeys) {
  // A marker that no list here offers: it can survive only if the upper cascade never touches the
  // lower levels.
  Keys.Branch = "7";
  Unv.Choose("1");
  TOOL_FacMjrSpcCombosChange(Combos, Keys, false);
  EXPECT_EQ(Fac.Keys, QStringList({"0", "1", "2"}));
  EXPECT_EQ(Keys.Branch, "7");
  EXPECT_EQ(Branch.Keys, QStringList());
  Fac.Choose("1");
  TOOL_FacMjrSpcCombosChange(Combos, Keys, false);
  Mjr.Choose("1");
  TOOL_FacMjrSpcCombosChange(Combos, Keys, true);
  // After a speciality the specialization list keeps its zero entry.
  Spc.Choose("1");
  TOOL_FacMjrSpcCombosChange(Combos, Keys, true);
  EXPECT_EQ(Spz.Keys, QStringList({"0", "1"}));
  // The full cascade would have turned the last three into "0". Here they are still "-1", and the
  // marker "7" is in place.
  EXPECT_EQ(AllKeys(), QStringList({"1", "1", "1", "1", "-1", "7", "-1", "-1", "-1"}));
}

TEST_P(VectorCombosServerTest, TheDidacticUnitCascade) {
  // An institute of faculty 1 of the other university.
  DirectOk("DELETE FROM D_DIDUNITS WHERE SHT='IEE'");
  // Institute 7 shares faculty code 1 with the institutes of university 1. It must not turn up in
  // the list checked below, which proves that the university is part of the condition.
  DirectOk("INSERT INTO D_DIDUNITS (SHT, NME, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('IEE', "
           "'Instytut Elektroenergetyki', 2, 1, 7, 'IEE', 1, 9)");
  TFakeCombo dUnv, dFac, dIns;
  TDidUnitKeys keys;
  dUnv.SetList({"", "UD", "PŁ"}, {"0", "1", "2"});
  dUnv.Choose("1");
  TOOL_DidUnitCombosChange(&dUnv, &dFac, &dIns, keys);
  EXPECT_EQ(dFac.Names, QStringList({"", "Wydział Matematyki i Informatyki"}));
  // In this cascade a level without a choice gives "0", also when it is closed, where the
  // study-vector cascade gives "-1" for its upper levels.
  EXPECT_EQ(keys.Fac, "0");
  EXPECT_FALSE(dIns.Enabled);
  dFac.Choose("1");
  TOOL_DidUnitCombosChange(&dUnv, &dFac, &dIns, keys);
  EXPECT_TRUE(dIns.Enabled);
  EXPECT_EQ(dIns.Names, QStringList({"", "Instytut Informatyki", "Instytut Matematyki Stosowanej"}));
  EXPECT_EQ(dIns.Keys, QStringList({"0", "1", "2"}));
  dIns.Choose("1");
  TOOL_DidUnitCombosChange(&dUnv, &dFac, &dIns, keys);
  EXPECT_EQ(QStringList({keys.Unv, keys.Fac, keys.Ins}), QStringList({"1", "1", "1"}));
  // Another university with a faculty of the same code: it stays chosen.
  dUnv.Choose("2");
  TOOL_DidUnitCombosChange(&dUnv, &dFac, &dIns, keys);
  EXPECT_EQ(dFac.Names, QStringList({"", "Wydział Elektryczny"}));
  EXPECT_EQ(dFac.SelectedKey(), "1");
  dUnv.Choose("0");
  TOOL_DidUnitCombosChange(&dUnv, &dFac, &dIns, keys);
  EXPECT_FALSE(dFac.Enabled);
  EXPECT_FALSE(dIns.Enabled);
  EXPECT_EQ(QStringList({keys.Unv, keys.Fac, keys.Ins}), QStringList({"0", "0", "0"}));
  // TearDown does not remove the row, so the test does. The same delete at the top covers a run
  // that stopped before reaching this line.
  DirectOk("DELETE FROM D_DIDUNITS WHERE SHT='IEE'");
}

TEST_P(VectorCombosServerTest, TheMajorDefinitionCheckExplainsTheFirstMissingLevel) {
  const QString admin = "||||<I>W razie dalszych problemów prosimy o kontakt z administratorem.</I>";
  const QString five = "<b>Uczelnia, Wydział, Kierunek, Specjalność, Specjalizacja = (1, 1, 1, 0, 0)</b>!";
  // Moves the upper semester limit to 8, so that semester 8 is the last good value and 9 the first
  // bad one. The last statement of the test sets it to 7.
  DirectOk("UPDATE D_MJRDEF SET SEMNO_HI=8 WHERE UNV=1 AND FAC=1 AND MJR=1 AND SPC=0 AND BRANCH=1");
  struct {
    // Each failing case has one wrong value among good ones, so its text shows which level was
    // blamed. The text NULL for speciality and specialization passes just as "0" does.
    QStringList Args;  // UNV FAC MJR SPC SPZ BRANCH STYP SSYS PROFILE SEMNO
    bool Ok;
    QString Warning;
  } cases[] = {
      {{"1", "1", "1", "0", "0", "1", "1", "1", "1", "8"}, true, ""},
      {{"1", "1", "1", "NULL", "NULL", "1", "1", "1", "1", "3"}, true, ""},
      {{"1", "1", "1", "0", "0", "1", "1", "1", "1", "9"},
       false,
       "Semestr (9) jest spoza dozwolonego zakresu dla poprawnej kombinacji <B>Uczelnia=1, Wydział=1, Kierunek=1, "
       "Specjalność=0, Specjalizacja=0, Filia=1, Dyplom=1, System studiów=1, Profil=1</B>!" + admin},
      {{"3", "1", "1", "0", "0", "1", "1", "1", "1", "1"}, false, "Uczelnia (3) jest nieprawidłowa!" + admin},
      {{"1", "3", "1", "0", "0", "1", "1", "1", "1", "1"},
       false,
       "Kombinacja <b>Uczelnia, Wydział (1, 3)</b> jest nieprawidłowa!" + admin},
      {{"1", "1", "9", "0", "0", "1", "1", "1", "1", "1"},
       false,
       "Kombinacja <b>Uczelnia, Wydział, Kierunek</b> (1, 1, 9) jest nieprawidłowa!" + admin},
      {{"1", "1", "1", "7", "0", "1", "1", "1", "1", "1"},
       false,
       "Kombinacja <b>Uczelnia, Wydział, Kierunek, Specjalność</b> (1, 1, 1, 7) jest nieprawidłowa!" + admin},
      {{"1", "1", "1", "0", "4", "1", "1", "1", "1", "1"},
       false,
       "Kombinacja <b>Uczelnia, Wydział, Kierunek, Specjalność, Specjalizacja (1, 1, 1, 0, 4)</b> jest nieprawidłowa!" +
           admin},
      {{"1", "1", "1", "0", "0", "99", "1", "1", "1", "1"}, false, "Filia (99) nie istnieje dla poprawnej kombinacji " + five + admin},
      {{"1", "1", "1", "0", "0", "1", "9", "1", "1", "1"}, false, "Typ dyplomu (9) nie istnieje dla poprawnej kombinacji " + five + admin},
      {{"1", "1", "1", "0", "0", "1", "1", "9", "1", "1"}, false, "System studiów (9) nie istnieje dla poprawnej kombinacji " + five + admin},
      {{"1", "1", "1", "0", "0", "1", "1", "1", "9", "1"}, false, "Profil (9) nie istnieje dla poprawnej kombinacji " + five + admin},
  };
  for (const auto& c : cases) {
    // Boxes gather until cleared; without this a case would also see the warnings of the cases
    // before it.
    Msgs->Clear();
    const QStringList& a = c.Args;
    EXPECT_EQ(TOOL_IsCorrectMjrDef(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], true), c.Ok)
        << a.join(',').toStdString();
    EXPECT_EQ(Msgs->Boxes(), c.Ok ? QStringList() : QStringList({"warning: " + c.Warning})) << a.join(',').toStdString();
  }

  // Without the explanation one warning names the whole combination.
  Msgs->Clear();
  EXPECT_FALSE(TOOL_IsCorrectMjrDefInt(1, 1, 1, 0, 0, 1, 1, 1, 1, 9, false));
  // The message puts the branch second, not sixth as in the arguments, so the two zeros move from
  // places 4 and 5 to places 5 and 6.
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Kombinacja <B>Uczelnia, Filia, Wydział, Kierunek, Specjalność, "
                                        "Specjalizacja, Dyplom, System studiów, Profil, Semestr</B>||<1,1,1,1,0,0,1,1,"
                                        "1,9> jest nieprawidłowa!"}));
  // Semester 2 is the last one this definition covers, so the upper limit itself is accepted.
  EXPECT_TRUE(TOOL_IsCorrectMjrDefVector(DefinedVectorOfUniversity2(), 2, true));

  // An empty study type fails before any query.
  Msgs->Clear();
  // Drops the requests of the checks above, which would otherwise make the log look as if this
  // call had sent a query.
  ClearLog();
  EXPECT_FALSE(TOOL_IsCorrectMjrDef("1", "1", "1", "0", "0", "1", "", "1", "1", "1", true));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"error: (TOOL_IsCorrectMjrDef) <b>STyp</b> jest pustym stringiem!"}));
  EXPECT_TRUE(Log("02").isEmpty());
  DirectOk("UPDATE D_MJRDEF SET SEMNO_HI=7 WHERE UNV=1 AND FAC=1 AND MJR=1 AND SPC=0 AND BRANCH=1");
}

TEST_P(VectorCombosServerTest, LibraryComboBoxesTakeTheCascade) {
  TLigForm* form = Make<TLigForm>(nullptr);
  form->SetBounds(0, 0, 400, 200);
  auto* unvBox = PlaceControl<TLigComboBox>(form, form, "cbUnv", 10, 10, 200, 22);
  auto* facBox = PlaceControl<TLigComboBox>(form, form, "cbFac", 10, 40, 200, 22);
  auto* mjrBox = PlaceControl<TLigComboBox>(form, form, "cbMjr", 10, 70, 200, 22);
  TLigVectorCombo unv(unvBox), fac(facBox), mjr(mjrBox);
  // Only three levels are given; the cascade has to work with the others absent.
  const TVectorCombos combos{&unv, &fac, &mjr};
  unv.SetList({"", "Uniwersytet Demonstracyjny", "Politechnika Łódzka"}, {"0", "1", "2"});
  // The library combo shows its blank zero entry where nothing is chosen.
  EXPECT_EQ(unv.SelectedKey(), "0");
  unvBox->SetItemIndex(1);
  TOOL_EwdVectorCombosChange(combos, Keys, false, false);
  EXPECT_EQ(facBox->KeyItems().CommaText(), "0,1,2");
  EXPECT_EQ(facBox->ItemIndex(), 0);
  // The real combo selects its zero entry after a refill, so the key is "0" where the fake, with
  // nothing selected, gives "-1".
  EXPECT_EQ(Keys.Fac, "0");
  EXPECT_FALSE(mjrBox->Enabled());
  facBox->SelectItemByKey("1");
  TOOL_EwdVectorCombosChange(combos, Keys, false, false);
  EXPECT_TRUE(mjrBox->Enabled());
  mjrBox->SelectItemByKey("2");
  TOOL_EwdVectorCombosChange(combos, Keys, false, false);
  EXPECT_EQ(Keys.Mjr, "2");
  // Faculty 2 has no major 2: the major falls back to the zero entry.
  facBox->SelectItemByKey("2");
  TOOL_EwdVectorCombosChange(combos, Keys, false, false);
  EXPECT_EQ(mjrBox->KeyItems().CommaText(), "0,1");
  EXPECT_EQ(mjrBox->ItemIndex(), 0);
  EXPECT_EQ(QStringList({Keys.Unv, Keys.Fac, Keys.Mjr}), QStringList({"1", "2", "0"}));
  form->Free();
}

// Bool runs every test twice, once for each database, and Name makes the suffix that tells the
// runs apart.
INSTANTIATE_TEST_SUITE_P(Db, VectorCombosServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
