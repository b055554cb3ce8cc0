// The named dictionary library and its holders against the stand-in server
// on both databases: every table dictionary loaded and published once, the
// value dictionaries, refreshing after an edit, the account templates at
// login (a failed read included), the record action definitions and the
// major definitions.

#include <algorithm>

#include "dictionaries/DataModel.ActionsDef.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Publication.h"
#include "foundation/utils/taExceptions.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// Checks how dictionaries get from the database into the library, the holders and the variables
// published for printouts. SetUp starts the dictionaries on top of the server fixture and TearDown
// ends them in reverse, so no test inherits what another has loaded. TDictManager loads and
// refreshes in bulk, while TDicLibrary reads a dictionary when it is first asked for and then
// hands out the same object. Store receives what is published, and the statement log shows whether
// a call went to the database or was served from memory.
class DicLibraryServerTest : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    // Comes after the server fixture, since the dictionaries read through its connection.
    DictionariesStartUp();
  }
  void TearDown() override {
    // Scripted replies go first, so that a forced error left unused cannot strike the shutdown or
    // the next test.
    Server->Control("clear");
    Server->Control("script-clear");
    DictionariesShutDown();
    SqlServerTest::TearDown();
  }
  int Selects() { return int(Statements().size()); }
  // Gives "(none)" for a variable that was not published, so a contains check fails with a plain
  // result and not on a null pointer.
  QString Names(const char* AVariable) {
    TVariable* v = Store.FindVariable(AVariable);
    return v ? v->SL->Text() : QString("(none)");
  }

  TVariableCUBE Store;
  // Declared after Store because it takes its address. Members are destroyed in reverse order, so
  // the scope ends while Store still exists.
  TDictionaryStoreScope StoreScope{&Store};
};

TEST_P(DicLibraryServerTest, LoadDicsReadsEveryTableDictionaryOnce) {
  TDictManager::Refresh();  // the list is not read yet: nothing happens
  EXPECT_EQ(Selects(), 0);
  TDictManager::LoadDics();
  TDicLibrary& library = TDicLibrary::Instance();
  ASSERT_NE(library.DefinedDics(), nullptr);
  for (const char* name : {"DIC_CRSFRM", "DIC_DEGREE", "DIC_CRSCLOSE", "DIC_MARK", "DIC_DISSERTATION_TYPE",
                           "DIC_BRANCH", "DIC_STYP", "DIC_SSYS", "DIC_DOW", "DIC_UTSPERIOD", "DIC_POWIAT",
                           "DIC_CHRGSTATE", "DIC_COUNTRY", "DIC_DICTIONARY"}) {
    SCOPED_TRACE(name);
    // Each table dictionary must be in the list of defined ones, held by the library and published
    // twice, under its name and with _EN.
    EXPECT_GE(library.DefinedDics()->IndexOf(name), 0);
    EXPECT_TRUE(library.Holds(name));
    EXPECT_NE(Store.FindVariable(name), nullptr);
    EXPECT_NE(Store.FindVariable(QString(name) + "_EN"), nullptr);
  }
  EXPECT_EQ(library.DefinedDics()->IndexOf("DIC_PROFILE"), -1);  // configurable: not here
  EXPECT_NE(Store.FindVariable("PDIC_STYP_DEGREE"), nullptr);
  EXPECT_NE(Store.FindVariable("PDIC_TOWNSIZE"), nullptr);
  EXPECT_TRUE(Names("DIC_CHRGSTATE").contains("Umorzona"));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();

  ClearLog();
  TDictManager::LoadDics();
  // The second load finds everything held and sends no statement. The lookups below return the
  // same object, also without a read.
  EXPECT_EQ(Selects(), 0);
  const auto dow = library.GetDictionary("DIC_DOW");
  EXPECT_EQ(library.GetDictionary("DIC_DOW"), dow);
  EXPECT_EQ(Selects(), 0);
}

TEST_P(DicLibraryServerTest, ValueAndUnknownDictionaries) {
  TDicLibrary& library = TDicLibrary::Instance();
  const auto levels = library.GetDictionary("DIC_LANGLEVEL");
  ASSERT_FALSE(levels->IsPlaceholder());
  EXPECT_EQ(levels->DicName, "DIC_LANGLEVEL");
  // The codes come in the list's order, not by number, each followed by a line break. AllEntries
  // brings in 5, which is archival.
  EXPECT_EQ(levels->IDs(WithoutZero, AllEntries), "3\r\n1\r\n5\r\n");
  EXPECT_EQ(levels->GetByID(1)->Short, "A1");
  EXPECT_TRUE(levels->GetByID(5)->Archival);
  EXPECT_TRUE(Names("DIC_LANGLEVEL").contains("biegły"));
  EXPECT_TRUE(library.Holds("DIC_LANGLEVEL"));

  // Asked for twice, since the first miss must not leave the placeholder in the library or publish
  // a variable for it.
  for (int i = 0; i < 2; ++i) {
    const auto none = library.GetDictionary("DIC_NOPE");
    EXPECT_TRUE(none->IsPlaceholder());
    EXPECT_FALSE(library.Holds("DIC_NOPE"));
    EXPECT_EQ(Store.FindVariable("DIC_NOPE"), nullptr);
  }
  // A name that is no table never becomes one.
  EXPECT_TRUE(library.GetDictionary("DIC_DOW; DROP TABLE DIC_DOW")->IsPlaceholder());
  // Another spelling of a table dictionary is a second dictionary.
  const auto dow = library.GetDictionary("DIC_DOW");
  const auto lower = library.GetDictionary("dic_dow");
  // The library tells spellings apart, so these are two objects, each keeping the name it was
  // asked for by.
  EXPECT_NE(dow, lower);
  EXPECT_EQ(lower->DicName, "dic_dow");
  // Add of a held name keeps the held one.
  library.Add(std::make_shared<TCustomDictionary>("DIC_DOW"));
  EXPECT_EQ(library.GetDictionary("DIC_DOW"), dow);
  // Unlike the lookup, Remove ignores letter case: one call drops both spellings.
  library.Remove("Dic_Dow");
  EXPECT_FALSE(library.Holds("DIC_DOW"));
  EXPECT_FALSE(library.Holds("dic_dow"));
  // Removing a name that is not held does nothing.
  library.Remove("DIC_NEVER");
}

TEST_P(DicLibraryServerTest, RefreshShowsAnEdit) {
  TDicLibrary& library = TDicLibrary::Instance();
  TDictManager::LoadAccDics();
  library.GetDictionary("DIC_POWIAT");
  // A second spelling is a second copy in the library. Refresh has to drop it too, or the lookup
  // further down would show the old name.
  library.GetDictionary("dic_powiat");
  library.GetDictionary("DIC_LANGLEVEL");
  // The edit goes past the library, which keeps the old name in memory until Refresh.
  ASSERT_EQ(Direct("UPDATE DIC_POWIAT SET NME = 'wrocławski ziemski' WHERE CD = 1").left(2), "OK");
  // Ordinary dictionaries are dropped and read again on the next request, while the account
  // templates are reloaded at once.
  TDictManager::Refresh();
  EXPECT_FALSE(library.Holds("DIC_POWIAT"));
  EXPECT_FALSE(library.Holds("DIC_LANGLEVEL"));
  EXPECT_TRUE(library.Holds("DIC_ACCTEMPL_V"));  // read again
  EXPECT_TRUE(library.Holds("DIC_ACCTEMPL_H"));
  EXPECT_EQ(library.GetDictionary("DIC_POWIAT")->GetByID(1)->Name, "wrocławski ziemski");
  EXPECT_TRUE(Names("DIC_POWIAT").contains("wrocławski ziemski"));
  // With the variable gone, the lower-case lookup has to publish again, and it does so under the
  // upper-case name.
  Store.RemoveVariable("DIC_POWIAT");
  EXPECT_EQ(library.GetDictionary("dic_powiat")->GetByID(1)->Name, "wrocławski ziemski");
  EXPECT_TRUE(Names("DIC_POWIAT").contains("wrocławski ziemski"));
  // Puts the old name back, as the row in the database outlives this test.
  ASSERT_EQ(Direct("UPDATE DIC_POWIAT SET NME = 'wrocławski' WHERE CD = 1").left(2), "OK");
}

TEST_P(DicLibraryServerTest, AccountTemplates) {
  TDictManager::LoadAccDics();
  EXPECT_TRUE(Names("DIC_ACCTEMPL_V").contains("Dostęp pełny"));
  EXPECT_NE(Store.FindVariable("DIC_ACCTEMPL_V_EN"), nullptr);
  EXPECT_NE(Store.FindVariable("DIC_ACCTEMPL_H"), nullptr);
  EXPECT_NE(Store.FindVariable("DIC_ACCTEMPL_H_EN"), nullptr);
  EXPECT_EQ(TDicLibrary::Instance().GetDictionary("DIC_ACCTEMPL_V")->DicName, "DIC_ACCTEMPL_V");

  // A failed read of either kind stops the login.
  for (const char* kind : {"KIND=0", "KIND=1"}) {
    SCOPED_TRACE(kind);
    const std::string table = Postgres() ? "dic_acctempl" : "DIC_ACCTEMPL";
    // Both sets of templates come from one table and differ by KIND, so the pattern includes it to
    // fail one read at a time. The table's name is in lower case on PostgreSQL.
    Server->Control("script 02\t*" + table + "*" + kind + "*\tERROR{#}-901{#}Odmowa testowa{#}\t0\tonce");
    try {
      TDictManager::LoadAccDics();
      // Reached when nothing was thrown. Without it a load that swallowed the error would pass.
      ADD_FAILURE() << "no failure";
    } catch (const EReadDicFailure& e) {
      // The exception carries the table's name, the same for both kinds, and not the name of the
      // _V or _H dictionary.
      EXPECT_EQ(e.Message(), "DIC_ACCTEMPL");
    }
    Server->Control("script-clear");
  }
}

TEST_P(DicLibraryServerTest, TableAndPseudoDictionaryHolders) {
  TTDic_Mark* marks = TTDictionary::GetTDicMark();
  // The holder is made once, and later calls return the same pointer.
  EXPECT_EQ(TTDictionary::GetTDicMark(), marks);
  ASSERT_NE(marks->GetRecordByKey("0"), nullptr);
  EXPECT_EQ(marks->GetRecordByKey("0")->GetAsString("SHT"), "bo");
  // An unknown key gives null here, unlike the library, which answers an unknown name with a
  // placeholder.
  EXPECT_EQ(marks->GetRecordByKey("9999"), nullptr);
  // The number comes as text with a decimal comma.
  EXPECT_EQ(TTDictionary::GetTDicTchEng()->GetValueByKey("4", "PNS"), "180,5");
  EXPECT_TRUE(TTDictionary::GetTDicBanks()->IsLoaded());

  TTAEwdActionsDef* actions = TPDictionary::GetPDicActionsDef();
  ASSERT_EQ(actions->Count(), 18);
  const TTAEwdActionRecord* removal = actions->ActionByCode(2);
  ASSERT_NE(removal, nullptr);
  EXPECT_EQ(removal->FieldMonitName("ALBUM"), "Numer albumu");
  EXPECT_EQ(removal->FieldMonitList("ALBUM"), "A;B");
  EXPECT_EQ(removal->FieldMonitType("ALBUM"), mtComboBox);
  EXPECT_TRUE(removal->FieldAutoFill("REASON_DIC"));
  EXPECT_FALSE(removal->FieldVisible("NOTES_TXT"));
  // The answer depends on the pair: the second argument 2 rules out action 2 but not action 1.
  EXPECT_TRUE(actions->ActionEnabled(2, 3));
  EXPECT_FALSE(actions->ActionEnabled(2, 2));
  EXPECT_TRUE(actions->ActionEnabled(1, 2));
  QStringList apps = actions->ApplicationsCDs().split(',');
  // The order of these codes is not part of the check, so they are sorted, and as text: "200"
  // comes before "3".
  std::sort(apps.begin(), apps.end());
  EXPECT_EQ(apps.join(QLatin1Char(',')), "1,200,3,35");
  // Fourteen codes here and four above make up the 18 actions, so each action falls in one of the
  // two groups.
  EXPECT_EQ(actions->NonApplicationsCDs(), "2,4,10,12,14,23,24,25,26,30,31,32,33,34");
  EXPECT_EQ(actions->ActionByCode(1)->FieldMonitName("START_DATE"), "Data wpisu");
  EXPECT_TRUE(actions->ActionByCode(1)->FieldMonitRequired("START_DATE"));
  EXPECT_EQ(TPDictionary::GetPDicActionsDef(), actions);
  TTAEwdActionRecord one("E_ACTIONS_DEF", TTAEwdActionRecord::FieldList());
  // A record read alone from the table must describe its fields just as the one from the full list
  // does.
  ASSERT_TRUE(one.ReadFromTable("CD=2", ""));
  EXPECT_EQ(one.FieldMonitName("ALBUM"), "Numer albumu");
  EXPECT_TRUE(one.FieldMonitRequired("ALBUM"));
  EXPECT_EQ(one.GetValue("SHT"), "SKR");
  EXPECT_TRUE(TPDictionary::GetPDicDidUnits()->IsLoaded());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

// Fills the fields in the order of the array below and leaves the rest at their defaults. At most
// nine values may be given. In {1, 1, 2, 0, 0, 0, 0, 2} the last one is the study system.
TStudyVector Vector(std::initializer_list<int> AElements) {
  TStudyVector v;
  int* const fields[] = {&v.FUniversity, &v.FFaculty,   &v.FMajor,      &v.FSpeciality, &v.FSpecialization,
                         &v.FBranch,     &v.FStudyType, &v.FStudySystem, &v.FProfile};
  int i = 0;
  for (int e : AElements) *fields[i++] = e;
  return v;
}

TEST_P(DicLibraryServerTest, MajorDefinitions) {
  TTDic_MjrDef* defs = TTDictionary::GetTDicMajorsDef();
  ASSERT_EQ(defs->Count(), 28);
  const TStudyVector faculty = Vector({1, 1});
  // The codes are ordered as text, so 10 stands before 2.
  EXPECT_EQ(defs->Except0BranchCDs(faculty), "1\r\n10\r\n2\r\n77\r\n");
  EXPECT_EQ(defs->BranchCDs(faculty), "0\r\n1\r\n10\r\n2\r\n77\r\n");
  // The names run parallel to the codes above: an empty name for 0, Wałbrzych for 10, "---" for
  // 77.
  EXPECT_EQ(defs->BranchNames(faculty), "\r\nWrocław\r\nWałbrzych\r\nLegnica\r\n---\r\n");
  // Naming major 1 as well narrows the faculty's list, and 77 drops out.
  EXPECT_EQ(defs->Except0BranchCDs(Vector({1, 1, 1})), "1\r\n10\r\n2\r\n");
  EXPECT_EQ(defs->STypCDs(Vector({1, 1, 1})), "0\r\n1\r\n2\r\n");
  EXPECT_EQ(defs->Except0STypNames(Vector({1, 1, 1})), "Studia pierwszego stopnia\r\nStudia drugiego stopnia\r\n");
  EXPECT_EQ(defs->Except0SSysCDs(Vector({1, 1, 2})), "1\r\n2\r\n");
  EXPECT_EQ(defs->Except0ProfileCDs(Vector({1, 1, 2})), "1\r\n2\r\n");
  EXPECT_EQ(defs->ProfileNames(Vector({1, 1, 2})), "\r\nogólnoakademicki\r\npraktyczny\r\n");
  EXPECT_EQ(defs->Except0ProfileCDs(Vector({1, 1, 2, 0, 0, 0, 0, 2})), "1\r\n");  // the system counts here

  // Speciality 5 gives 200 and speciality 7 gives 100. With profile 2 in place of 1 nothing fits,
  // and the result is 0.
  EXPECT_EQ(defs->GetPolonID(Vector({1, 1, 1, 5, 0, 0, 1, 1, 1})), 200);
  EXPECT_EQ(defs->GetPolonID(Vector({1, 1, 1, 7, 0, 0, 1, 1, 1})), 100);
  EXPECT_EQ(defs->GetPolonID(Vector({1, 1, 1, 7, 0, 0, 1, 1, 2})), 0);

  const TStudyVector second = defs->GetVectorByAccount("PL27114020040000300201355387");
  EXPECT_EQ(second.FSpeciality, 5);
  EXPECT_EQ(second.FBranch, 2);
  EXPECT_EQ(second.FProfile, 1);
  // The prefix is in lower case here, and the account is found all the same.
  EXPECT_EQ(defs->GetVectorByAccount("pl61109010140000071219812874").FMajor, 1);
  // An unknown account gives a vector whose university is -1.
  EXPECT_EQ(defs->GetVectorByAccount("PL00").FUniversity, -1);

  EXPECT_EQ(defs->GetSemNoLo(Vector({1, 1, 2, 0, 0, 2, 1, 2, 1})), 2);
  EXPECT_EQ(defs->GetSemNoHi(Vector({1, 1, 2, 0, 0, 2, 1, 2, 1}), false), 6);
  EXPECT_EQ(defs->GetSemNoLo(Vector({1, 2, 4, 0, 0, 3, 1, 1, 2})), -1);  // its SPZ is NULL
  // No definition fits 9, 9, 9. With true the upper semester then follows the study type, the
  // seventh value: 8 for 2, 10 for 1, 4 for 4. With false it is -1.
  EXPECT_EQ(defs->GetSemNoHi(Vector({9, 9, 9, 0, 0, 0, 2}), true), 8);
  EXPECT_EQ(defs->GetSemNoHi(Vector({9, 9, 9, 0, 0, 0, 1}), true), 10);
  EXPECT_EQ(defs->GetSemNoHi(Vector({9, 9, 9, 0, 0, 0, 4}), true), 4);
  EXPECT_EQ(defs->GetSemNoHi(Vector({9, 9, 9, 0, 0, 0, 2}), false), -1);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialects, DicLibraryServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
