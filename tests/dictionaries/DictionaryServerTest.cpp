// The dictionary gateway against the stand-in server, on Firebird and on
// PostgreSQL: every loader over the demo rows (the dumps are the same for
// both databases), duplicate codes, paged reads, empty and failed reads, the
// fixed conditions, and the data-rights bypass around a failing read.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/CodePages.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

class DictionaryServerTest : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    Gateway = TDictionaryGatewayFactory::GetGateway();
  }
  // The order runs backwards from SetUp. Controls and scripts are cleared while the base fixture
  // still holds Server, which also covers a test that left early through a failed ASSERT. The
  // test's own reference to the gateway goes before the factory lets go of it.
  void TearDown() override {
    Server->Control("clear");
    Server->Control("script-clear");
    Gateway.reset();
    TDictionaryGatewayFactory::TearDown();
    SqlServerTest::TearDown();
  }

  // The "02" requests since the last ClearLog.
  std::vector<TServerFixture::TLogEntry> Selects() {
    // The entries are copied, so the result stays usable after a later ClearLog.
    std::vector<TServerFixture::TLogEntry> out;
    for (const auto& e : Server->RequestLog())
      if (e.Code == "02") out.push_back(e);
    return out;
  }

  // A standard dictionary table of this test.
  void CreateDictionaryTable(const QString& AName) {
    // The column order is part of the contract: the 600-row fill inserts by position, without a
    // column list. ARC has a different type in each dialect, so literals for it must come from
    // False() or be written separately for each database.
    CreateTable(AName, QString("CD INTEGER NOT NULL, IDX INTEGER, NME VARCHAR(40), NME_EN VARCHAR(40), "
                               "SHT VARCHAR(20), ARC %1")
                           .arg(Postgres() ? "BOOLEAN" : "CHAR(1)"));
  }
  QString False() const { return Postgres() ? "false" : "'N'"; }

  std::shared_ptr<IDictionaryGateway> Gateway;
};

// Each loader's dump, written with SaveToFile.
template <typename D>
std::function<void(const QString&)> Dump(const char* AName) {
  // Nothing is loaded here; the read happens when the returned function is called, inside the loop
  // and under its trace. The lambda keeps the bare pointer, so AName must outlive it, as a string
  // literal does.
  return [AName](const QString& AFile) { D::GetCastedDictionary(AName)->SaveToFile(AFile); };
}

TEST_P(DictionaryServerTest, EveryLoaderReadsTheDemoRows) {
  // Golden is the base name of both the expected file and the fresh dump. A new loader needs a row
  // here and a file of that name in the golden directory.
  const struct {
    const char* Golden;
    std::function<void(const QString&)> Write;
  } loaders[] = {
      {"custom-DIC_SSL", Dump<TCustomDictionary>("DIC_SSL")},
      {"charge-types", Dump<TChargeTypeDictionary>("PDIC_CHRG_TYPE")},
      {"charge-plugins", Dump<TChargePluginDictionary>("PDIC_PLUGIN")},
      {"vat", Dump<TVATDictionary>("PDIC_VAT")},
      {"study-systems", Dump<TStudySystemDictionary>("DIC_SSYS")},
      {"study-types", Dump<TStudyTypeDictionary>("DIC_STYP")},
      {"dissertation-types", Dump<TDissTypeDictionary>("DIC_DISSERTATION_TYPE")},
      {"financial-accounts", Dump<TFinancialAccountDictionary>("PDIC_FINACC")},
      // The tables of the whole schema change as subsystems land: a fixed few of them.
      {"db-tables",
       [this](const QString& AFile) {
         Gateway
             ->GetDBAccessTableDictionary("PDIC_DB_TABLES", "TABNAME IN ('G_USERS', 'DIC_MARK', 'DIC_SEM')",
                                          "CD ASC", "")
             ->SaveToFile(AFile);
       }},
      {"majors", Dump<TMajorsDictionary>("PDIC_MAJORS")},
      {"did-units", Dump<TDidUnitsDictionary>("PDIC_DIDUNITS")},
      {"practice-kinds", Dump<TPracticeKindDictionary>("PDIC_PRACT_KIND")},
      {"application-types", Dump<TApplicationTypeDictionary>("PDIC_APP_TYPE")},
      {"application-statuses", Dump<TApplicationStatusDictionary>("PDIC_APP_STATUS")},
      {"semesters", Dump<TSemesterDictionary>("DIC_SEM")},
      {"mark-kinds", Dump<TMarknoDictionary>("DIC_MRKNO")},
      {"marks", Dump<TMarkDictionary>("DIC_MARK")},
      {"real-marks", [](const QString& AFile) { TRealMarkDictionary::GetCastedDictionary("DIC_MARK")->SaveToFile(AFile); }},
      {"sels", Dump<TSELSDictionary>("PDIC_SELS")},
      {"action-definitions", Dump<TActionsDefDictionary>("PDIC_ACTIONS_DEF")},
      {"user-functions", Dump<TUserFunctionsDictionary>("PDIC_USER_FUNCTIONS")},
      {"photo-statuses", Dump<TPhotoStatusDictionary>("PDIC_PHOTO_STATUS")},
      {"countries", Dump<TCountryDictionary>("DIC_COUNTRY")},
      {"town-sizes", Dump<TTownsizeDictionary>("DIC_TOWNSIZE")},
      {"printout-subtypes", Dump<TPrintoutSubtypeDictionary>("PDIC_PRINT_SUBTYPE")},
      {"permissions", Dump<TPermissionDictionary>("PDIC_PERMISSION")},
      {"registration-groups", Dump<TRegConfGroupDictionary>("PDIC_REG_CONF_GROUP")},
  };
  QTemporaryDir dir;
  // Automatic removal is switched off so that the dumps survive a mismatch and can be compared
  // with the golden files by hand. The directory is removed explicitly at the end when all of them
  // matched.
  dir.setAutoRemove(false);
  bool all = true;
  for (const auto& l : loaders) {
    SCOPED_TRACE(l.Golden);
    const QString actual = dir.filePath(QString(l.Golden) + ".txt");
    l.Write(actual);
    QFile a(actual), g(QStringLiteral(TARVO_GOLDEN_DIR) + "/" + l.Golden + ".txt");
    // An unreadable dump stops the test, but a missing golden file is just recorded and compared
    // as empty. The loop then goes on, so one run still writes the dumps of the remaining loaders.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.open(QIODevice::ReadOnly)) << g.fileName().toStdString();
    const QByteArray got = a.readAll(), want = g.isOpen() ? g.readAll() : QByteArray();
    // The text is decoded from the ANSI code page to give a readable failure message; the raw
    // bytes decide whether the directory is kept.
    EXPECT_EQ(FromAnsi(got).toStdString(), FromAnsi(want).toStdString());
    all = all && got == want;
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
  if (all) dir.remove();
  else ADD_FAILURE() << "the dumps are in " << dir.path().toStdString();
}

// Checks typed lookups on rows that came through the server, where DictionaryTest uses hand-made
// entries. Names such as "P" and "F" match no table and still give rows, so for those loaders the
// argument does not choose what is read.
TEST_P(DictionaryServerTest, DemoRowsThroughTheLookups) {
  auto tables = TDBAccessTableDictionary::GetCastedDictionary("PDIC_DB_TABLES");
  EXPECT_GT(tables->Count(), 30);
  EXPECT_EQ(tables->GetByTableName("D_MAJORS")->EwdTreeLevel, 5);
  EXPECT_FALSE(BypassDataRights());
  auto towns = TTownsizeDictionary::GetCastedDictionary("DIC_TOWNSIZE");
  EXPECT_EQ(towns->GetTownList(true), "1,3");
  EXPECT_EQ(TPermissionDictionary::GetCastedDictionary("P")->GetModuleChoices().size(), 2u);
  auto semesters = TSemesterDictionary::GetCastedDictionary("DIC_SEM");
  EXPECT_EQ(semesters->GetEntryByDate(EncodeDate(2025, 2, 14))->ID, 20241);
  // The next semester is found among the loaded codes, not by adding one: 20262 is followed by
  // 20271. After the last code, 20292, the null entry with ID -1 comes back.
  EXPECT_EQ(semesters->GetNextEntryByID(20262)->ID, 20271);
  EXPECT_EQ(semesters->GetNextEntryByID(20292)->ID, -1);
  auto marks = TMarkDictionary::GetCastedDictionary("DIC_MARK");
  // The demo shortcuts mix decimal signs, as the list of real marks below shows with "3.5" and
  // "3,75". The lookup by number has to find a mark written either way.
  EXPECT_EQ(marks->GetByFloatShort(3.75f)->ID, 101);
  EXPECT_EQ(marks->GetByFloatShort(4.5f)->ID, 5);
  auto real = TRealMarkDictionary::GetCastedDictionary("DIC_MARK");
  EXPECT_EQ(real->DicName, "DIC_MARK_REAL");
  EXPECT_EQ(real->Shortcuts(WithoutZero, AllEntries, false), "2\r\n3\r\n3.5\r\n4\r\n4.5\r\n5\r\n3,75\r\n");
  auto functions = TUserFunctionsDictionary::GetCastedDictionary("F");
  EXPECT_EQ(functions->Shortcuts(WithoutZero, AllEntries, false), "DZ\r\nŁĄ\r\nŻ\r\n");
  auto allowed = Gateway->LoadAllowedDicsList();
  EXPECT_EQ(allowed->IndexOf("dic_country"), 0);
  EXPECT_TRUE(CastDictionary<TCustomDictionary>(TCustomDictionary::GetDictionary("DIC_SSL"))->ContainsKey(1));
  // GetEntry takes a position, not a code, and throws outside the list, whereas GetByID answers a
  // missing code with the null entry.
  EXPECT_THROW(TCustomDictionary::GetCastedDictionary("DIC_SSL")->GetEntry(9), EArgumentOutOfRangeException);
}

// Loading differs from adding by hand: here the first row of a code wins and later ones are
// dropped, while Add in DictionaryTest accepts both and lets the later one win the lookup.
TEST_P(DictionaryServerTest, DuplicateCodesKeepTheFirstRow) {
  CreateDictionaryTable("T_DIC_DUP");
  // The row with IDX 2 is inserted before the one with IDX 1. "Pierwszy" can therefore win code 5
  // just because the read is ordered by IDX, not because of insertion order.
  for (const char* row : {"5, 2, 'Drugi'", "5, 1, 'Pierwszy'", "6, 3, 'Trzeci'"})
    ASSERT_TRUE(Direct(QString("INSERT INTO T_DIC_DUP (CD, IDX, NME, ARC) VALUES (%1, %2)").arg(row, False()))
                    .startsWith("OK"));
  // The last argument replaces the table name as DicName; the load without it, at the end of the
  // test, is named after the table.
  auto d = Gateway->GetDictionary("T_DIC_DUP", "CD > -1", "IDX ASC", "ALIAS");
  EXPECT_EQ(d->DicName, "ALIAS");
  EXPECT_EQ(d->Count(), 2);
  EXPECT_EQ(d->GetByID(5)->Name, "Pierwszy");
  EXPECT_EQ(d->GetByID(6)->Name, "Trzeci");
  EXPECT_EQ(TCustomDictionary::GetCastedDictionary("T_DIC_DUP")->DicName, "T_DIC_DUP");
}

// With 250 rows to a request, 600 rows arrive as 250, 250 and 100, hence three requests. Finding
// "s600" shows that the last, partly filled page was added too.
TEST_P(DictionaryServerTest, SixHundredRowsInThreeRequests) {
  CreateDictionaryTable("T_DIC_600");
  const QString fill =
      Postgres() ? QString("INSERT INTO T_DIC_600 SELECT g, g, 'n' || g, '', 's' || g, false FROM generate_series(1, 600) g")
                 : QString("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 600) DO BEGIN "
                           "INSERT INTO T_DIC_600 VALUES (:i, :i, 'n' || :i, '', 's' || :i, 'N'); i = i + 1; END END");
  ASSERT_TRUE(Direct(fill).startsWith("OK"));
  // Cleared after the fill, so that the log holds just the requests of the dictionary load.
  ClearLog();
  auto d = TCustomDictionary::GetCastedDictionary("T_DIC_600");
  EXPECT_EQ(d->Count(), 600);
  EXPECT_EQ(d->GetByShort("s600")->ID, 600);
  const auto selects = Selects();
  ASSERT_EQ(selects.size(), 3u);
  for (const auto& e : selects) EXPECT_EQ(e.RowLimit, "250");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

// An empty table and a failed read both give the shared placeholder, so the result alone cannot
// tell them apart. The difference lies in LastReadFailed and in the message box, which an empty
// read does not raise.
TEST_P(DictionaryServerTest, EmptyAndFailedReads) {
  CreateDictionaryTable("T_DIC_EMPTY");
  auto first = Gateway->GetDictionary("T_DIC_EMPTY", "", "", "");
  EXPECT_FALSE(Gateway->LastReadFailed());
  auto second = TCustomDictionary::GetCastedDictionary("T_DIC_EMPTY");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, TCustomDictionary::Placeholder());
  EXPECT_TRUE(first->IsEmpty());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();

  EXPECT_EQ(Gateway->GetVATDictionary("V", "NO_SUCH_COLUMN = 1", "", ""), TVATDictionary::Placeholder());
  EXPECT_TRUE(Gateway->LastReadFailed());
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_EQ(Gateway->GetVATDictionary("V", "CD > 100", "", "")->Count(), 1);
  // The flag describes the latest read: a good one resets what the failed one before it set.
  EXPECT_FALSE(Gateway->LastReadFailed());
}

// These two loaders ignore the condition and order handed to them and use their own. The arguments
// are chosen to show up if they were applied: "CD > 100" would leave just 200 of the action codes,
// and "NAME DESC" would replace the order by VAL.
TEST_P(DictionaryServerTest, FixedConditionsAndOrders) {
  ClearLog();
  auto sels = Gateway->GetSELSDictionary("S", "VAL > 100", "NAME DESC", "");
  EXPECT_EQ(sels->Names(WithoutZero, AllEntries, false), "Wydana\r\nZastrzeżona\r\nUnieważniona\r\n");
  auto actions = Gateway->GetActionsDefDictionary("A", "CD > 100", "IDX DESC", "");
  EXPECT_EQ(actions->IDs(WithoutZero, AllEntries), "1\r\n2\r\n3\r\n4\r\n10\r\n12\r\n14\r\n23\r\n24\r\n25\r\n26\r\n30\r\n31\r\n32\r\n33\r\n34\r\n35\r\n200\r\n");
  const auto selects = Selects();
  ASSERT_EQ(selects.size(), 2u);
  const QString selsBody = QString::fromStdString(selects[0].Body), actionsBody = QString::fromStdString(selects[1].Body);
  EXPECT_TRUE(selsBody.contains("UPPER(ATTRIBUTE) = 'STATUS'", Qt::CaseInsensitive)) << selsBody.toStdString();
  EXPECT_TRUE(selsBody.contains("ORDER BY VAL ASC", Qt::CaseInsensitive)) << selsBody.toStdString();
  EXPECT_FALSE(selsBody.contains("VAL > 100", Qt::CaseInsensitive));
  EXPECT_FALSE(actionsBody.contains("CD > 100", Qt::CaseInsensitive)) << actionsBody.toStdString();
  EXPECT_TRUE(actionsBody.contains("ORDER BY CD ASC", Qt::CaseInsensitive)) << actionsBody.toStdString();

  ClearLog();
  EXPECT_EQ(TPhotoStatusDictionary::GetCastedDictionary("PDIC_PHOTO_STATUS")->Count(), 3);
  // The empty log shows that the three photo statuses are built without asking the server.
  EXPECT_TRUE(Server->RequestLog().empty());
}

TEST_P(DictionaryServerTest, DataRightsComeBackAfterAFailedTablesRead) {
  // The tables read passes by the data-rights filter; the reads around it do not.
  QStringList filtered;
  // The filter is global and captures a local list by reference, so it must be reset before the
  // test returns. It passes the body on unchanged and just records it.
  AP::OnRequestFilter = [&](const QString& ABody) {
    filtered << ABody;
    return ABody;
  };
  TDBAccessTableDictionary::GetCastedDictionary("PDIC_DB_TABLES");
  TVATDictionary::GetCastedDictionary("PDIC_VAT");
  AP::OnRequestFilter = {};
  // Two dictionaries were read but one body was recorded, and it is the VAT one: the tables read
  // never reached the filter.
  ASSERT_EQ(filtered.size(), 1);
  EXPECT_TRUE(filtered[0].contains("C_VAT", Qt::CaseInsensitive)) << filtered[0].toStdString();

  const struct {
    const char* Case;
    std::string Control;
  } cases[] = {
      {"a dropped connection", "reset"},
      {"an error reply", "script 02\t*G_DB_TABLES*\tERROR{#}-901{#}Odmowa testowa{#}\t0\tonce"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    ASSERT_FALSE(BypassDataRights());
    Server->Control(c.Control);
    // Whether the read throws or returns is left open on purpose. What counts is the check after
    // the block: the bypass must be off again on both ways out, or later reads would skip the
    // data-rights filter.
    try {
      TDBAccessTableDictionary::GetCastedDictionary("PDIC_DB_TABLES");
    } catch (const Exception&) {
      // a lost link may end the read with an error of its own
    }
    EXPECT_FALSE(BypassDataRights());
    // The fault is cleared within the round, so that the dropped connection of the first case
    // cannot reach the second.
    Server->Control("clear");
    Server->Control("script-clear");
  }
}

// The parameter picks the dialect, so each test above runs twice, and expectations that depend on
// the database must branch on Postgres().
INSTANTIATE_TEST_SUITE_P(Dialects, DictionaryServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
