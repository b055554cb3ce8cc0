// Configurable dictionaries against the stand-in server on both databases:
// two requests per dictionary, extra columns of every type, references
// between dictionaries (a cycle included), broken column definitions, the
// cache's clock, publication and the server cache's namespace.

#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Publication.h"
#include "foundation/link/DbAP_Functions.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// A manager of this test alone, so no cache outlives it.
class TTestDicManager : public TDicManager {};

// Tests the configurable dictionaries at three levels: a bare TDicBuilder, which reads one
// dictionary and leaves its references unresolved, a manager, which caches, resolves and
// publishes, and the administrative manager, which reads anew. The fixture adds its own T_
// dictionaries once per database and gives each test a new manager and variable store. Time comes
// from the Clock member, so a test ages the cache by assigning to it. The request log is emptied
// at the end of SetUp, and the counts of requests in the tests build on that.
class DicManagerServerTest : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    AddTestDictionaries();
    // The lambda reads the member on each call, so assigning Clock moves the time for code already
    // running.
    SetDicClock([this] { return Clock; });
    ClearLog();
  }
  void TearDown() override {
    // The clock function holds this fixture's address and must be gone before the fixture is
    // destroyed.
    SetDicClock(nullptr);
    // Lets go of the manager and its dictionaries before the base class takes the connection down.
    Manager.reset();
    SqlServerTest::TearDown();
  }

  QString True() const { return Postgres() ? "TRUE" : "'T'"; }

  // ASSERT returns from this helper alone, so the caller carries on. The statement and the
  // server's reply are printed to show which step failed.
  void Sql(const QString& AStatement) {
    const QString reply = Direct(AStatement);
    ASSERT_TRUE(reply.startsWith("OK")) << AStatement.toStdString() << "\n" << reply.toStdString();
  }
  void AddDictionary(const QString& AName, const QString& ADisplay = "nme") {
    // The apostrophe is doubled for the SQL literal, so T_O'BRIEN is stored with a single one.
    Sql(QString("INSERT INTO G_DICTIONARIES (NAME, VIRTUAL, DISPLAY_FIELD) VALUES ('%1', %2, '%3')")
            .arg(QString(AName).replace("'", "''"), True(), ADisplay));
  }
  QString IdOf(const QString& AName) {
    return QString("(SELECT ID FROM G_DICTIONARIES WHERE NAME = '%1')").arg(QString(AName).replace("'", "''"));
  }
  // Derives the other texts from its arguments: the English name is the name with " en" added, and
  // code 2 gets the short name S2.
  void AddValue(const QString& ADic, int ACD, int AIdx, const QString& ANme) {
    Sql(QString("INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) VALUES (%1, %2, %3, '%4', "
                "'%4 en', 'S%2', %5)")
            .arg(IdOf(ADic)).arg(ACD).arg(AIdx).arg(ANme, Postgres() ? "FALSE" : "'N'"));
  }
  // ALabel "NULL" stores none.
  void AddColumn(const QString& ADic, const QString& AName, int AIdx, const QString& AType, const QString& ADicName,
                 const QString& ALabel = "'Etykieta'") {
    // The label goes in without quotes of its own, so that NULL can be passed, and the default
    // argument therefore brings its quotes along. Each column has the default value '0', which the
    // tests expect wherever no value is stored.
    Sql(QString("INSERT INTO G_DIC_EXTRA_COLS (GDICTIONARIES_ID, NAME, DEF_VALUE, LABEL, IDX, LABEL_SHT, REQUIRED, "
                "COL_TYPE, MAX_LENGTH, DIC_NAME) VALUES (%1, '%2', '0', %3, %4, 'E', %5, '%6', 0, '%7')")
            .arg(IdOf(ADic), AName, ALabel).arg(AIdx).arg(True(), AType, ADicName));
  }
  void AddExtra(const QString& ADic, int ACD, const QString& ACol, const QString& AValue) {
    // Looks up both IDs by name in the same statement, so the dictionary and the column must be
    // added before their values.
    Sql(QString("INSERT INTO G_DIC_EXTRA_VALUES (GDICTIONARIES_ID, GDICVALUES_CD, GDICEXTRACOLS_ID, COL_VALUE) "
                "SELECT d.ID, %1, c.ID, '%2' FROM G_DICTIONARIES d, G_DIC_EXTRA_COLS c WHERE d.NAME = '%3' AND "
                "c.GDICTIONARIES_ID = d.ID AND c.NAME = '%4'")
            .arg(ACD).arg(AValue, ADic, ACol));
  }

  // Once per database: two dictionaries referring to each other, one whose
  // extra column comes third, one with a label missing, one with an apostrophe.
  void AddTestDictionaries() {
    // Static, because the test framework makes a new fixture object for every test while the rows
    // stay in the database. One flag for each dialect.
    static bool done[2] = {false, false};
    if (done[Postgres()]) return;
    done[Postgres()] = true;
    AddDictionary("T_CYCLE_A");
    AddDictionary("T_CYCLE_B");
    AddColumn("T_CYCLE_A", "b", 1, "DICTIONARY", "T_CYCLE_B");
    AddColumn("T_CYCLE_B", "a", 1, "DICTIONARY", "T_CYCLE_A");
    AddValue("T_CYCLE_A", 1, 1, "A jeden");
    AddValue("T_CYCLE_B", 7, 1, "B siedem");
    AddExtra("T_CYCLE_A", 1, "b", "7");
    AddExtra("T_CYCLE_B", 7, "a", "1");
    AddDictionary("T_THIRD");
    // The position 3 is deliberate: there is no column 1 or 2, so a mix-up of position and count
    // would show.
    AddColumn("T_THIRD", "colour", 3, "STRING", "");
    AddValue("T_THIRD", 1, 1, "Pierwszy");
    AddExtra("T_THIRD", 1, "colour", "ciemny granat");
    AddValue("T_THIRD", 2, 2, "Drugi");
    AddDictionary("T_NOLABEL");
    AddColumn("T_NOLABEL", "first", 1, "STRING", "");
    AddColumn("T_NOLABEL", "second", 2, "STRING", "", "NULL");
    AddValue("T_NOLABEL", 1, 1, "Jedyny");
    AddExtra("T_NOLABEL", 1, "first", "x");
    AddDictionary("T_NULLVALUE");
    AddColumn("T_NULLVALUE", "first", 1, "STRING", "");
    AddColumn("T_NULLVALUE", "second", 2, "STRING", "");
    AddValue("T_NULLVALUE", 1, 1, "Z luką");
    AddExtra("T_NULLVALUE", 1, "first", "x");
    // AddExtra puts its value in quotes and cannot store NULL, so the value goes in as x and is
    // blanked here.
    Sql("UPDATE G_DIC_EXTRA_VALUES SET COL_VALUE = NULL WHERE COL_VALUE = 'x'");
    AddExtra("T_NULLVALUE", 1, "second", "y");
    AddDictionary("T_O'BRIEN");
    AddValue("T_O'BRIEN", 1, 1, "Irlandzki");
  }

  // Counts the logged requests with one code. 02 carries SQL statements and 39 commands to the
  // server cache.
  int Requests(const char* ACode) {
    int n = 0;
    for (const auto& e : Server->RequestLog())
      if (e.Code == ACode) ++n;
    return n;
  }

  TDateTime Clock = EncodeDateTime(2026, 3, 2, 8, 0, 0, 0);
  TVariableCUBE Store;
  TDictionaryStoreScope StoreScope{&Store};
  // Held by pointer so that TearDown can release it at a chosen moment, ahead of the members it
  // works with.
  std::unique_ptr<TTestDicManager> Manager = std::make_unique<TTestDicManager>();
};

TEST_P(DicManagerServerTest, APlainListBuildsInTwoRequests) {
  TDicBuilder builder;
  const TGenericDicPtr profile = builder.Build("dic_profile");
  // One dictionary costs two requests, however many rows it has. The name was given in lower case
  // and comes back in upper case.
  EXPECT_EQ(Requests("02"), 2);
  EXPECT_EQ(profile->Descriptor().Name, "DIC_PROFILE");
  EXPECT_EQ(profile->Descriptor().Caption(), "Profile studiów");
  EXPECT_TRUE(profile->Descriptor().IsVirtual);
  EXPECT_EQ(profile->Descriptor().Columns().size(), 6u);
  EXPECT_FALSE(profile->IsComplex());
  EXPECT_EQ(profile->GetByCD(2)->Name(), "praktyczny");
  EXPECT_EQ(profile->GetByCD(2)->NameEn(), "practical");
  EXPECT_EQ(profile->GetFieldsZero("cd", true), "0\r\n1\r\n2\r\n");
  // The time of reading comes from the test's clock, and the cache's expiry is measured from it.
  EXPECT_EQ(profile->Descriptor().CacheTime, Clock);

  // Every type of column; the one naming a dictionary costs one check of that name.
  ClearLog();
  const TGenericDicPtr dorm = builder.Build("DIC_DORMITORY");
  EXPECT_EQ(Requests("02"), 3);
  const auto& columns = dorm->Descriptor().Columns();
  // The six columns every dictionary has, then seven of its own, which therefore start at index 6.
  ASSERT_EQ(columns.size(), 13u);
  EXPECT_EQ(columns[6]->Name(), "address");
  EXPECT_EQ(columns[6]->IDX, 6);
  EXPECT_EQ(columns[6]->MaxLength, 120);
  EXPECT_TRUE(columns[6]->Required);
  EXPECT_FALSE(columns[7]->Required);
  const TDicFieldType types[] = {dftString, dftBoolean, dftInteger, dftFloat, dftDateTime, dftDate, dftDictionary};
  // Index 6 + i pairs each extra column with its expected type, up to 12 for the one that refers
  // to another dictionary.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(columns[6 + i]->ColType, types[i]) << i;
  EXPECT_EQ(columns[12]->DicName, "DIC_CITIZENSHIP");
  EXPECT_EQ(columns[11]->DicName, "");
  const TDicEntry* olimp = dorm->GetByCD(1);
  EXPECT_EQ(olimp->GetString("address"), "ul. Wittiga 8");
  EXPECT_TRUE(olimp->GetBool("HAS_CANTEEN"));
  EXPECT_EQ(olimp->GetInt("places"), 450);
  EXPECT_FLOAT_EQ(olimp->GetSingle("fee"), 512.5f);
  EXPECT_EQ(olimp->GetDate("opened"), EncodeDateTime(1975, 9, 1, 8, 0, 0, 0));
  EXPECT_EQ(olimp->GetDate("renovated"), EncodeDate(2019, 7, 15));
  EXPECT_THROW(olimp->GetEntry("citizenship"), EInvalidOperation);  // the builder resolves nothing
  // Entries follow their position and not their code: code 2 comes first, in the choices as well.
  EXPECT_EQ(dorm->Entries()[0]->Short(), "DS2");
  EXPECT_EQ(dorm->GetChoices().front(), std::make_pair(2, QString("DS2")));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DicManagerServerTest, ColumnsAndValuesFromData) {
  TDicBuilder builder;
  const TGenericDicPtr third = builder.Build("T_THIRD");
  const auto& columns = third->Descriptor().Columns();
  ASSERT_EQ(columns.size(), 7u);
  EXPECT_EQ(columns.back()->Name(), "colour");
  // The stored position 3 is moved up by five to 8, though the column sits at index 6. The
  // position is not the index in the list.
  EXPECT_EQ(columns.back()->IDX, 8);
  EXPECT_EQ(third->GetByCD(1)->GetString("colour"), "ciemny granat");
  EXPECT_EQ(third->GetByCD(2)->GetString("colour"), "0");  // no value: the default

  // A NULL label cannot pair with the names: reported, the extra columns dropped.
  const TGenericDicPtr broken = builder.Build("T_NOLABEL");
  // One box for the whole dictionary. Its entries are still loaded, with the six basic columns.
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("T_NOLABEL"));
  EXPECT_EQ(broken->Descriptor().Columns().size(), 6u);
  EXPECT_EQ(broken->GetByCD(1)->Name(), "Jedyny");
  EXPECT_FALSE(broken->GetByCD(1)->Has("first"));

  // A NULL value cannot pair with its column: the entry gets the defaults.
  const TGenericDicPtr gap = builder.Build("T_NULLVALUE");
  EXPECT_EQ(gap->GetByCD(1)->GetString("first"), "0");
  // A value was stored for this column, but the gap in the first one makes the entry lose both.
  EXPECT_EQ(gap->GetByCD(1)->GetString("second"), "0");

  // An apostrophe in a name is part of the name.
  EXPECT_EQ(builder.Build("t_o'brien")->GetByCD(1)->Name(), "Irlandzki");
  // The quotes stay part of the name, so nothing matches. The result is an empty dictionary with
  // ID -1, not null.
  const TGenericDicPtr unknown = builder.Build("X' OR '1'='1");
  EXPECT_EQ(unknown->Descriptor().ID, -1);
  EXPECT_EQ(unknown->Count(), 0);
  // Still the one box from T_NOLABEL: neither the gap nor the unknown name is reported.
  EXPECT_EQ(Msgs->Boxes().size(), 1);
}

TEST_P(DicManagerServerTest, ReferencesAndCycles) {
  const TGenericDicPtr dorm = Manager->GetByName("DIC_DORMITORY");
  EXPECT_EQ(dorm->GetByCD(1)->GetEntry("citizenship")->Name(), "polskie");
  EXPECT_EQ(dorm->GetByCD(2)->GetEntry("citizenship")->Name(), "");  // code 9 is not there
  EXPECT_EQ(dorm->GetByCD(2)->GetEntry("citizenship")->CD(), 0);
  // Resolving a reference publishes the dictionary referred to, although nobody asked for it by
  // name.
  EXPECT_NE(Store.FindVariable("DIC_CITIZENSHIP"), nullptr);

  // A column naming its own dictionary keeps the code.
  const TGenericDicPtr events = Manager->GetByName("DIC_EWDEVENT");
  EXPECT_EQ(events->GetByCD(2)->GetInt("parent"), 1);
  EXPECT_THROW(events->GetByCD(2)->GetEntry("parent"), EInvalidOperation);

  // A refers to B and B back to A: B, built while A is, keeps its codes.
  const TGenericDicPtr a = Manager->GetByName("T_CYCLE_A");
  // Building A asks for B, and B names A, which is not finished yet. B therefore keeps the plain
  // code 1, where GetInt works and GetEntry throws.
  EXPECT_EQ(a->GetByCD(1)->GetEntry("b")->Name(), "B siedem");
  const TDicEntry* b = a->GetByCD(1)->GetEntry("b");
  EXPECT_EQ(b->GetInt("a"), 1);
  EXPECT_THROW(b->GetEntry("a"), EInvalidOperation);
  // Asked for on its own later, B refers to the cached A.
  Manager->Invalidate("t_cycle_b");
  // The pointers are equal: the reference leads to the entry inside the cached A and not to a
  // copy.
  EXPECT_EQ(Manager->GetByName("T_CYCLE_B")->GetByCD(7)->GetEntry("a"), a->GetByCD(1));

  // The administrative manager reads everything anew.
  TAdminDicManager admin;
  const TGenericDicPtr fresh = admin.GetByName("T_CYCLE_A");
  EXPECT_NE(fresh, a);
  EXPECT_EQ(fresh->GetByCD(1)->GetEntry("b")->Name(), "B siedem");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DicManagerServerTest, CachedForEightHours) {
  const TGenericDicPtr first = Manager->GetByName("DIC_SEMNO");
  EXPECT_EQ(Requests("02"), 2);
  // The clock counts in days, hence the division. At 480 minutes and 59 seconds the copy is still
  // valid.
  Clock = Clock + (480 * 60 + 59) / double(SecsPerDay);
  EXPECT_TRUE(Manager->IsValid("DIC_SEMNO"));
  EXPECT_EQ(Manager->GetByName("DIC_SEMNO"), first);
  EXPECT_EQ(Requests("02"), 2);
  // One second more makes 481 full minutes and the copy expires, so the age is compared in whole
  // minutes.
  Clock = Clock + 1 / double(SecsPerDay);
  EXPECT_FALSE(Manager->IsValid("DIC_SEMNO"));
  const TGenericDicPtr second = Manager->GetByName("DIC_SEMNO");
  EXPECT_NE(second, first);
  EXPECT_EQ(Requests("02"), 4);
  EXPECT_EQ(first->GetByCD(2)->Name(), "semestr 2");  // a holder keeps its copy

  // Each spelling is cached on its own; Invalidate drops both.
  Manager->GetByName("dic_semno");
  // The second spelling is not found in the cache and costs two requests of its own: 4 + 2.
  EXPECT_EQ(Requests("02"), 6);
  Manager->Invalidate("Dic_Semno");
  EXPECT_FALSE(Manager->IsValid("DIC_SEMNO"));
  EXPECT_FALSE(Manager->IsValid("dic_semno"));
}

TEST_P(DicManagerServerTest, PublishesWhatItHandsOut) {
  // Asked for in lower case, published under the dictionary's own upper-case name.
  Manager->GetByName("dic_profile");
  TVariable* names = Store.FindVariable("DIC_PROFILE");
  TVariable* english = Store.FindVariable("DIC_PROFILE_EN");
  ASSERT_NE(names, nullptr);
  ASSERT_NE(english, nullptr);
  EXPECT_TRUE(names->SL->Text().contains("ogólnoakademicki"));
  EXPECT_TRUE(english->SL->Text().contains("general academic"));
  // From the cache too.
  Store.RemoveVariable("DIC_PROFILE");
  Manager->GetByName("dic_profile");
  EXPECT_NE(Store.FindVariable("DIC_PROFILE"), nullptr);
  // An unknown name is no variable.
  Manager->GetByName("DIC_NONE");
  // A dictionary that was not found has no name to publish under. Publishing it regardless would
  // create these two variables.
  EXPECT_EQ(Store.FindVariable(""), nullptr);
  EXPECT_EQ(Store.FindVariable("_EN"), nullptr);

  Manager->LoadAll();
  // The names to expect are read straight from the table, so the check does not depend on the
  // manager's own list.
  const auto fields = BodyFields(Server->Sql(QString("SELECT NAME FROM G_DICTIONARIES WHERE VIRTUAL = %1")
                                                 .arg(True()).toStdString()));
  int virtuals = 0;
  // Starts at 1 because the reply's first field is not a name. Empty fields and the NONEXT mark
  // are skipped.
  for (size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].empty() || fields[i] == "NONEXT") continue;
    ++virtuals;
    const QString name = QString::fromStdString(fields[i]);
    EXPECT_NE(Store.FindVariable(name), nullptr) << fields[i];
    EXPECT_NE(Store.FindVariable(name + "_EN"), nullptr) << fields[i];
  }
  // Guards the loop above, which would pass without checking anything if the reply held no names.
  EXPECT_GE(virtuals, 10);
  EXPECT_EQ(Store.FindVariable("DIC_SEMNO")->SL->Text().count("semestr dodatkowy"), 1);  // archival included
}

TEST_P(DicManagerServerTest, InvalidateClearsOneNamespace) {
  QString reply;
  // Two keys belong to DIC_X. The third belongs to DIC_XY, whose name merely starts the same way.
  for (const char* key : {"zezure:dic_dic_x:a", "zezure:dic_dic_x:b", "zezure:dic_dic_xy:a"})
    SQLCache("SET", key, "1", 600, reply);
  ClearLog();
  TAdminDicManager().Invalidate("DIC_X");
  int dels = 0;
  for (const auto& e : Server->RequestLog())
    if (e.Code == "39") {
      ++dels;
      // The colon before the star ends the dictionary's name, and that keeps the keys of DIC_XY
      // out of the pattern.
      EXPECT_NE(e.Body.find("DEL{#}zezure:dic_dic_x:*{#}"), std::string::npos) << e.Body;
    }
  // One command clears the whole namespace, not one for each key.
  EXPECT_EQ(dels, 1);
  EXPECT_EQ(SQLCache("KEYS", "zezure:dic_dic_x:*", "", 0, reply), "");
  EXPECT_EQ(SQLCache("KEYS", "zezure:dic_dic_xy:*", "", 0, reply), "zezure:dic_dic_xy:a");

  // Names that would widen the pattern are refused before any request.
  ClearLog();
  // Two wildcards, a colon, an empty name, a leading digit and a space. Each of the six gives one
  // message box and no request.
  for (const char* name : {"DIC_*", "DIC_?", "A:B", "", "1DIC", "DIC X"}) TAdminDicManager().Invalidate(name);
  EXPECT_EQ(Requests("39"), 0);
  EXPECT_EQ(Msgs->Boxes().size(), 6);
  EXPECT_EQ(SQLCache("KEYS", "zezure:dic_dic_xy:*", "", 0, reply), "zezure:dic_dic_xy:a");
}

// Every test runs twice, once for each dialect, with the dialect in its name.
INSTANTIATE_TEST_SUITE_P(Dialects, DicManagerServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
