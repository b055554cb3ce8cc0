// The legacy code lists, the table dictionaries, the banks and the didactic
// units against the stand-in server, on Firebird and on PostgreSQL: what
// they read, what they send, what they publish, and failed reads.

#include "dictionaries/DataModel.DidUnits.h"
#include "dictionaries/DataModel.Publication.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/table/DbRecord.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// Gives each test a store of its own for published lists, and readers for what was published and
// which errors were shown. Tests run once per dialect and ask Postgres() where the expected text
// differs.
class CodeListServerTest : public SqlServerTest {
protected:
  // A scripted reply that a failed test never used up would answer a statement of the next test.
  // The server is cleaned before the base class takes its own things down.
  void TearDown() override {
    Server->Control("clear");
    Server->Control("script-clear");
    SqlServerTest::TearDown();
  }

  // The pointer to member selects which of a variable's lists is returned. The text "(no
  // variable)" keeps a variable that was never published apart from one published with an empty
  // list.
  QStringList Items(const char* AName, const std::unique_ptr<TStringList> TVariable::*AList) {
    TVariable* v = Store.FindVariable(AName);
    return v ? (v->*AList)->ToQStringList() : QStringList{"(no variable)"};
  }
  QStringList Names(const char* AName) { return Items(AName, &TVariable::SL); }
  QStringList Codes(const char* AName) { return Items(AName, &TVariable::SL_CD); }
  QStringList Shorts(const char* AName) { return Items(AName, &TVariable::SL_SHT); }

  QStringList Errors() const {
    QStringList out;
    for (const auto& c : Msgs->Calls)
      if (c.Kind == "error") out << c.Text;
    return out;
  }

  // Must stay declared before StoreScope, which holds its address: members are destroyed in
  // reverse order, so the scope ends while the store still exists.
  TVariableCUBE Store;
  TDictionaryStoreScope StoreScope{&Store};
};

TEST_P(CodeListServerTest, LegacyListLoadsAndPublishes) {
  TTADictionary d("DIC_TCHENG");
  // Empties the log so that the single statement expected below is the one sent by Load.
  ClearLog();
  d.Load(QString());
  EXPECT_TRUE(d.IsLoaded());
  ASSERT_EQ(d.Count(), 6);
  const QStringList sent = Statements();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains("IDX,CD,SHT,NME,ARC", Qt::CaseInsensitive)) << sent[0].toStdString();
  EXPECT_TRUE(sent[0].contains("ORDER BY IDX", Qt::CaseInsensitive)) << sent[0].toStdString();
  EXPECT_EQ(d.FieldByCode(3, TTADicField::Short), "st. wykł.");
  // The flag is kept as the server sent it, so its text depends on the dialect.
  EXPECT_EQ(d.FieldByCode(5, TTADicField::Archival), Postgres() ? "t" : "T");
  EXPECT_EQ(d.CDs(), "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
  // Code 5 is the archival one and is left out here, though CDs and the published lists still
  // contain it. Both texts close each code with a line break, the last one too.
  EXPECT_EQ(d.CDs_NoARC(), "0\r\n1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(Codes("DIC_TCHENG"), (QStringList{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(Names("DIC_TCHENG").value(4), "asystent");

  // A condition and another order.
  d.SQLOrder = "CD DESC";
  d.Load("CD > 3");
  // Code 0 does not meet "CD > 3" and still stands first, ahead of the descending 5 and 4: the
  // empty choice is kept whatever the condition or order.
  EXPECT_EQ(d.CDs(), "0\r\n5\r\n4\r\n");
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

// Three loads that differ from the plain one: a name read from another table, a name that is
// refused, and a read the server rejects.
TEST_P(CodeListServerTest, LegacyListFailedAndRefusedReads) {
  TTADictionary templates("DIC_ACCTEMPL_H");
  ClearLog();
  templates.Load("CD > 0");
  const QStringList sent = Statements();
  ASSERT_EQ(sent.size(), 1);
  // The space after the table name matters: it proves that the "_H" was taken off before the
  // statement was sent.
  EXPECT_TRUE(sent[0].contains("FROM DIC_ACCTEMPL ", Qt::CaseInsensitive)) << sent[0].toStdString();
  // The caller's condition is bracketed before KIND=1 is added, so an OR inside it cannot widen
  // the selection to other kinds.
  EXPECT_TRUE(sent[0].contains("(CD > 0) AND KIND=1", Qt::CaseInsensitive)) << sent[0].toStdString();
  EXPECT_TRUE(templates.IsLoaded());

  TTADictionary odd("DIC_X WHERE 1=1 --");
  ClearLog();
  odd.Load(QString());
  // A name that is not a plain table name must be stopped before anything reaches the server, with
  // one error shown and the list left unloaded.
  EXPECT_TRUE(Statements().isEmpty());
  EXPECT_FALSE(odd.IsLoaded());
  EXPECT_EQ(Errors().size(), 1);

  TTADictionary kept("DIC_TCHENG");
  kept.Load(QString());
  // Makes the server answer the next read with an error, once only, so the first load above must
  // already be done.
  Server->Control("script 02\t*\tERROR{#}-901{#}Odmowa testowa{#}\t0\tonce");
  kept.Load("CD = 1");
  // A failed reload keeps the six rows read before, so windows using the list do not lose it.
  EXPECT_EQ(kept.Count(), 6);
}

TEST_P(CodeListServerTest, TableDictionariesLoad) {
  const struct {
    const char* Case;
    // A factory, so that each dictionary is created inside its own pass and can be seen unloaded
    // before Load.
    std::function<std::unique_ptr<TTableDictionary>()> Make;
    // A count of -1 marks a dictionary for which only some rows are required; its First is null
    // and must not be compared.
    int Rows;
    const char* Column;
    const char* First;
  } cases[] = {
      {"registration majors", [] { return std::make_unique<TTDic_RegMajors>(); }, 3, "VAR_NAME", "INF1"},
      {"values", [] { return std::make_unique<TTDic_DicValue>(); }, 10, "NME", "Zarządzenie"},
      {"acceptance conditions", [] { return std::make_unique<TTDic_AcceptCond>(); }, 3, "NME_GER", ""},
      {"qualifications", [] { return std::make_unique<TTDic_Qualif>(); }, 2, "NME_FRA", "licence"},
      {"laboratories", [] { return std::make_unique<TTDic_Labs>(); }, 3, "NAME", "Laboratorium komputerowe"},
      {"engagements", [] { return std::make_unique<TTDic_TchEng>(); }, 6, "PNS", "0"},
      {"action definitions", [] { return std::make_unique<TTDic_TchActDef>(); }, 3, "SHT", "ZAT"},
      {"over-base kinds", [] { return std::make_unique<TTDic_Overbase>(); }, 4, "SHT", ""},
      {"marks", [] { return std::make_unique<TTDic_Mark>(); }, -1, "CD", nullptr},
      {"school marks", [] { return std::make_unique<TTDic_SchoolMark>(); }, 2, "NME", "celujący"},
      {"forenames", [] { return std::make_unique<TTDic_Forenames>(); }, 5, "NME", "Anna"},
      {"banks", [] { return std::make_unique<TTDic_Banks>(); }, 3, "NME", "Bank Spółdzielczy | Łódź"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    auto t = c.Make();
    EXPECT_FALSE(t->IsLoaded());
    t->Load();
    EXPECT_TRUE(t->IsLoaded());
    if (c.Rows < 0) {
      EXPECT_GT(t->Count(), 0);
      continue;
    }
    ASSERT_EQ(t->Count(), c.Rows);
    EXPECT_EQ(t->GetRecordByNumber(0)->GetAsString(c.Column), c.First);
    // A second load replaces the rows.
    t->Load();
    // The count must stay the same: 3 rows after the second load, not 6.
    EXPECT_EQ(t->Count(), c.Rows);
  }
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

TEST_P(CodeListServerTest, RegistrationMajorsAndValues) {
  TTDic_RegMajors majors;
  // Load was never called on this object, so the getter has to read the table itself. The rows are
  // numbered from 0.
  EXPECT_EQ(majors.IDX(), "0\r\n1\r\n2\r\n");
  EXPECT_EQ(majors.CDs().count("\r\n"), 3);
  // A number past the last row gives the vector that matches anything, not an error; an unknown ID
  // does the same below.
  const TStudyVector none = majors.GetVectorByNumber(majors.Count());
  TStudyVector any;
  any.SetAny();
  EXPECT_EQ(none, any);
  for (int part : {none.FProperID, none.FUniversity, none.FFaculty, none.FMajor, none.FSpeciality,
                   none.FSpecialization, none.FBranch, none.FStudyType, none.FStudySystem, none.FProfile,
                   none.FInstitute})
    EXPECT_EQ(part, -1);
  EXPECT_EQ(majors.GetVectorByID(-5), any);

  const TStudyVector v = majors.GetVectorByNumber(1);
  EXPECT_EQ(v.FUniversity, 1);
  EXPECT_EQ(v.FBranch, 2);
  EXPECT_EQ(v.FSpecialization, 3);
  EXPECT_EQ(v.FStudySystem, 2);
  EXPECT_EQ(v.FLevel, 4);
  EXPECT_EQ(v.FProperID, 3);
  EXPECT_EQ(v.FInstitute, -1);
  // The ID is taken from the row instead of being written here, so the test does not depend on the
  // numbers the database gave out.
  const int id = majors.GetRecordByNumber(1)->GetAsInteger("ID");
  EXPECT_EQ(majors.GetVectorByID(id), v);

  TTDic_DicValue values;
  values.Load();
  EXPECT_EQ(values.GetValueByDic(7, 2), "7.5");
  EXPECT_EQ(values.GetValueByDic(7, 3), "");
  EXPECT_EQ(values.GetnameByDic(8, 1), "tak");
  // "NONEXT{#}" closes the answer, so a dictionary without values gives this mark alone. Otherwise
  // each value's fields end with "{#}" and its record with "{|}", as in the two-value answer for
  // dictionary 7.
  EXPECT_EQ(values.GetDicByCD(99), "NONEXT{#}");
  const QString f = Postgres() ? "f" : "N";
  EXPECT_EQ(values.GetDicByCD(7), "1{#}1{#}bdb{#}bardzo dobra{#}" + f + "{#}{|}2{#}2{#}db{#}dobra{#}" + f +
                                      "{#}{|}NONEXT{#}");
  // One entry for each of the 10 rows, empty where a value has no points, so that an entry's place
  // still matches its row.
  EXPECT_EQ(values.Points(), "\r\n\r\n10\r\n7.5\r\n1\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_P(CodeListServerTest, ForenamesBySex) {
  TTDic_Forenames names;
  names.Load();
  // Here the line break stands only between names, unlike the code texts, which also end with one.
  // Names of undefined sex are not added to either list.
  EXPECT_EQ(names.GetNames(TSex::sFemale), "Anna\r\nŁucja");
  EXPECT_EQ(names.GetNames(TSex::sMale), "Jan");
  EXPECT_EQ(names.GetNames(TSex::sUndefined), "Kim");
}

TEST_P(CodeListServerTest, BanksPublishNamesAndNumbers) {
  TTDic_Banks banks;
  banks.Load();
  ASSERT_TRUE(banks.IsLoaded());
  // An empty choice with code 0 comes first, and the codes 3, 2, 1 follow the order of the names,
  // so the lists must be read by the same index. The "|" in the first bank's name is published as
  // a space, which leaves three in a row.
  EXPECT_EQ(Names("PDIC_BANKS"), (QStringList{"", "Bank Spółdzielczy   Łódź", "ING Bank Śląski", "PKO Bank Polski"}));
  EXPECT_EQ(Codes("PDIC_BANKS"), (QStringList{"0", "3", "2", "1"}));
  EXPECT_EQ(Shorts("PDIC_BANKS"), (QStringList{"", "BS Ł", "ING", "PKO"}));
  EXPECT_EQ(Names("PDIC_BANKS_NUMBER"), (QStringList{"", "87210001", "10501445", "10201026"}));
  EXPECT_EQ(Shorts("PDIC_BANKS_NUMBER"), Names("PDIC_BANKS_NUMBER"));
  EXPECT_EQ(Codes("PDIC_BANKS_NUMBER"), Codes("PDIC_BANKS"));

  // Replaces the fixture's store by none: loading must still succeed when there is nowhere to
  // publish.
  TDictionaryStoreScope none(nullptr);
  TVariableCUBE other;
  TTDic_Banks quiet;
  quiet.Load();
  EXPECT_TRUE(quiet.IsLoaded());
}

TEST_P(CodeListServerTest, DidacticUnits) {
  TPDic_DidUnits units;
  ClearLog();
  units.Load(QString());
  ASSERT_TRUE(units.IsLoaded());
  ASSERT_EQ(Statements().size(), 1);
  EXPECT_TRUE(Statements()[0].contains("ORDER BY DUNV,DFAC,DINS,ID", Qt::CaseInsensitive));
  // Code 2 appears twice because the codes are listed per row, without removing duplicates.
  EXPECT_EQ(units.Except0DUnvCDs(), "1\r\n2\r\n2");
  // University 0 means no filter, so faculty 1 is listed for both universities; asking for
  // university 2 leaves one of them.
  EXPECT_EQ(units.DFacCDs(0), "0\r\n1\r\n1\r\n");
  EXPECT_EQ(units.DFacCDs(2), "0\r\n1\r\n");
  EXPECT_EQ(units.DInsCDs(0), "0\r\n1\r\n2\r\n");
  EXPECT_EQ(units.GetShortcutPath(2, 1, 0), "PŁ:WE");
  // A level that is not found is written as NULL after the part that was found, while a level of 0
  // ends the path. With no university there is nothing to start from, and the whole path is NULL.
  EXPECT_EQ(units.GetShortcutPath(2, 7, 0), "PŁ:NULL");
  EXPECT_EQ(units.GetShortcutPath(1, 1, 2), "UD:WMI:IMAT");
  EXPECT_EQ(units.GetShortcutPath(0, 1, 2), "NULL");
  EXPECT_EQ(units.GetNameByLevels(1, 0, 0), "Uniwersytet Demonstracyjny");
  EXPECT_EQ(units.GetNameByLevels(9, 0, 0), "NULL");
  // Faculty 1 exists under universities 1 and 2; the answer is the one that comes first in the
  // load order.
  EXPECT_EQ(units.GetDUnvOfDFac(1), 1);

  EXPECT_EQ(Codes("PDIC_DUNV"), (QStringList{"0", "1", "2", "2"}));
  EXPECT_EQ(Shorts("PDIC_DFAC"), (QStringList{"", "WMI", "W E"}));
  EXPECT_EQ(Names("PDIC_DINS"), (QStringList{"", "Instytut Informatyki", "Instytut Matematyki Stosowanej"}));
  ASSERT_NE(Store.FindVariable("PDIC_DIDUNITS"), nullptr);

  // Windows that edit the units load them again.
  ASSERT_TRUE(Direct(QString("INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS) VALUES "
                             "('WF', 'Wydział Fizyki', %1, 2, 2, 0)")
                         .arg(Postgres() ? "false" : "'N'"))
                  .startsWith("OK"));
  units.Load(QString());
  // The list must be published anew, with the added faculty once and the old ones not repeated. A
  // mismatch does not stop the test, so the row is still deleted below.
  EXPECT_EQ(Shorts("PDIC_DFAC"), (QStringList{"", "WMI", "W E", "WF"}));
  ASSERT_TRUE(Direct("DELETE FROM D_DIDUNITS WHERE SHT = 'WF'").startsWith("OK"));
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

// Runs each test of the suite twice, with false and with true, and DialectName supplies the name
// shown for each run.
INSTANTIATE_TEST_SUITE_P(Dialects, CodeListServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
