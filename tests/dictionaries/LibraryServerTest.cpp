// The typed-dictionary library against the stand-in server on both
// databases: what reading every property publishes (a golden snapshot per
// database: the flags differ), one request per dictionary between two
// refreshes, failed reads retried, and no store.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.Publication.h"
#include "platform/core/CodePages.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// Each test gets its own store and library, while the gateway factory is shared state set up and
// torn down around it. The test parameter selects the database.
class LibraryServerTest : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
  }
  void TearDown() override {
    Server->Control("clear");
    Server->Control("script-clear");
    // The library is released by hand because members are destroyed after TearDown, when the
    // gateway factory and the session would already be gone.
    Library.reset();
    TDictionaryGatewayFactory::TearDown();
    SqlServerTest::TearDown();
  }

  // Counts the "02" requests in the log, so a test calls ClearLog first to measure just its own
  // reads.
  int Selects() {
    int n = 0;
    for (const auto& e : Server->RequestLog())
      if (e.Code == "02") ++n;
    return n;
  }

  // One line per variable: its name, row count and first two rows.
  QString Snapshot(const QStringList& ANames) {
    // A missing variable becomes a "(none)" line, so it appears as a difference in the text. The
    // row count covers the whole variable, but a changed value after the second row does not show.
    QString out;
    for (const QString& name : ANames) {
      TVariable* v = Store.FindVariable(name);
      if (!v) {
        out += name + ": (none)\n";
        continue;
      }
      out += QString("%1: %2 rows").arg(name).arg(v->SL_CD->Count());
      for (int i = 0; i < 2 && i < v->SL_CD->Count(); ++i)
        out += QString(" | %1;%2;%3").arg(v->SL_CD->Get(i), v->SL->Get(i), v->SL_SHT->Get(i));
      out += "\n";
    }
    return out;
  }

  // Declaration order matters: the scope points at Store, so Store must be built before it and
  // destroyed after it.
  TVariableCUBE Store;
  TDictionaryStoreScope StoreScope{&Store};
  std::unique_ptr<TPseudoDicLibrary> Library = std::make_unique<TPseudoDicLibrary>();
};

// The order of the names is the order of lines in the golden files, so adding or moving a name
// here means changing the files of both databases.
QStringList PublishedNames() {
  QStringList names;
  for (const char* n : {"PDIC_CHRG_TYPES", "PDIC_CHRG_PLUGIN", "PDIC_VAT", "PDIC_SSYS", "PDIC_STYP",
                        "PDIC_FINNANCIALACCOUNTS", "PDIC_PRACT_KIND", "PDIC_APPLICATION_STATUS",
                        "PDIC_APPLICATION_TYPE", "DIC_SEM", "DIC_MRKNO", "PDIC_SELS", "DIC_MARK_REAL",
                        "PDIC_USER_FUNCTIONS", "PDIC_PHOTO_STATUS", "PDIC_COUNTRY", "PDIC_DISSERTATION_TYPE",
                        "PDIC_TOWNSIZE", "PDIC_TOWNSIZE_TOWN", "PDIC_PRINTOUT_SUBTYPE", "PDIC_PERMISSION",
                        "PDIC_REGCONFGROUP"})
    names << n << QString(n) + "_EN";
  names << "PDIC_STYP_DEGREE";
  for (const char* prefix : {"PDIC_", "PDIC_ENG_", "PDIC_GER_", "PDIC_FRA_"})
    for (const char* level : {"UNV", "FAC", "MJR", "SPC", "SPZ"}) names << QString(prefix) + level;
  for (const char* level : {"FAC", "MJR", "SPC"}) names << QString("PDIC_XMLCODE_") + level;
  for (const char* level : {"FAC", "MJR"}) names << QString("PDIC_WWW_") + level;
  // The empty language gives PDIC_MARK and PDIC_MARK_BY_SHT, and "_ENG" gives PDIC_MARK_ENG and
  // PDIC_MARK_ENG_BY_SHT.
  for (const char* language : {"", "_ENG", "_FRA", "_GER"})
    names << QString("PDIC_MARK") + language << QString("PDIC_MARK") + language + "_BY_SHT";
  names << "PDIC_DID_UNITS";
  return names;
}

TEST_P(LibraryServerTest, EveryPropertyPublishes) {
// The list macro applies this to each dictionary it names, so one added there is read here without
// an edit. Its variables enter the snapshot only once PublishedNames lists them too.
#define TARVO_READ(D, Property) EXPECT_TRUE(Library->Property()) << #Property;
  TARVO_LIBRARY_DICTIONARIES(TARVO_READ)
#undef TARVO_READ
  // The table list follows the schema, which grows: its presence only.
  ASSERT_NE(Store.FindVariable("PDIC_DB_TABLES"), nullptr);
  ASSERT_NE(Store.FindVariable("PDIC_DB_TABLES_EN"), nullptr);

  const QString got = Snapshot(PublishedNames());
  const QString golden =
      QString(TARVO_GOLDEN_DIR "/library-%1.txt").arg(Postgres() ? "postgresql" : "firebird");
  QFile g(golden);
  // A golden file that cannot be opened counts as empty text. The comparison then fails and the
  // real snapshot is written to the temporary directory under the same file name, ready to be
  // compared.
  const QString want = g.open(QIODevice::ReadOnly) ? QString::fromUtf8(g.readAll()) : QString();
  EXPECT_EQ(got.toStdString(), want.toStdString()) << golden.toStdString();
  if (got != want) {
    QFile actual(QDir::temp().filePath(QFileInfo(golden).fileName()));
    if (actual.open(QIODevice::WriteOnly)) actual.write(got.toUtf8());
    ADD_FAILURE() << "the snapshot is in " << actual.fileName().toStdString();
  }

  // A code-0 mark first by code and by short mark; archival entries unmarked.
  TVariable* marks = Store.FindVariable("PDIC_MARK_BY_SHT");
  ASSERT_NE(marks, nullptr);
  const auto mark = Library->MarkDictionary();
  // (the store keeps its own empty row of code "0" before the items keyed by short marks)
  EXPECT_EQ(marks->SL_CD->Get(1), mark->GetByID(0)->Short);
  // No offset is needed in this variable: the code-0 mark is row 0 here, but row 1 in the list
  // keyed by short marks.
  EXPECT_EQ(Store.FindVariable("PDIC_MARK")->SL->Get(0), mark->GetByID(0)->Name);
  EXPECT_FALSE(Store.FindVariable("PDIC_MARK")->SL->Text().contains(DictionaryText::ArchivalMark()));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(LibraryServerTest, OneRequestBetweenRefreshes) {
  ClearLog();
  const auto first = Library->SemesterDictionary();
  // The second call must give the same object without a request, so the count stays at 1.
  EXPECT_EQ(Library->SemesterDictionary(), first);
  EXPECT_EQ(Selects(), 1);
  // Removing the variables first makes their later presence proof that the new read published them
  // again.
  Store.RemoveVariable("DIC_SEM");
  Store.RemoveVariable("DIC_SEM_EN");
  Library->Refresh();
  // The old dictionary must remain readable after Refresh for anyone still holding it, and the
  // next call must give a different object.
  EXPECT_EQ(first->Count() > 0, true);
  const auto again = Library->SemesterDictionary();
  EXPECT_NE(again, first);
  EXPECT_EQ(Selects(), 2);
  EXPECT_NE(Store.FindVariable("DIC_SEM"), nullptr);
  EXPECT_NE(Store.FindVariable("DIC_SEM_EN"), nullptr);

  // Refresh drops the study types too, so an edit of them shows.
  const auto types = Library->StudyTypeDictionary();
  Library->Refresh();
  EXPECT_NE(Library->StudyTypeDictionary(), types);
}

TEST_P(LibraryServerTest, FailedReadIsRetried) {
  // The scripted error answers one "02" request and is then used up. The first read gives a
  // placeholder that is not kept, the second goes to the server and succeeds, and the third comes
  // from memory, so the count stops at 2.
  Server->Control("script 02\t*\tERROR{#}-901{#}Odmowa testowa{#}\t0\tonce");
  ClearLog();
  EXPECT_TRUE(Library->SemesterDictionary()->IsPlaceholder());
  const auto loaded = Library->SemesterDictionary();
  EXPECT_FALSE(loaded->IsPlaceholder());
  EXPECT_EQ(Selects(), 2);
  EXPECT_EQ(Library->SemesterDictionary(), loaded);
  EXPECT_EQ(Selects(), 2);
}

TEST_P(LibraryServerTest, NothingPublishedWithoutAStore) {
  // This inner scope replaces the fixture's store with none for the length of the test. The
  // dictionaries must still load, while Store, asked directly, stays empty.
  TDictionaryStoreScope none(nullptr);
  EXPECT_GT(Library->MarkDictionary()->Count(), 1);
  EXPECT_GT(Library->MajorsDictionary()->Count(), 1);
  EXPECT_GT(Library->CountryDictionary()->Count(), 1);
  EXPECT_EQ(Store.FindVariable("PDIC_MARK"), nullptr);
  EXPECT_EQ(Store.FindVariable("PDIC_UNV"), nullptr);
  EXPECT_EQ(Store.FindVariable("PDIC_COUNTRY"), nullptr);
}

TEST(LibraryChoices, LogicalChoices) {
  const std::vector<TChoice> without{{1, "Tak"}, {2, "Nie"}};
  // The flag leaves out the code-0 choice: true gives two choices, false puts "Wszystkie" in
  // front.
  const std::vector<TChoice> with{{0, "Wszystkie"}, {1, "Tak"}, {2, "Nie"}};
  EXPECT_EQ(TPseudoDicLibrary::GetLogicalChoices(true), without);
  EXPECT_EQ(TPseudoDicLibrary::GetLogicalChoices(false), with);
}

// Charge types pointing at a plugin, at none (0), at a code that names no
// plugin, and a type that does not exist.
TEST_P(LibraryServerTest, ChargeWithPlugin) {
  // The plugin's ID is taken from the database under test, so the case does not depend on a fixed
  // number. The assertion stands before the inserts, so stopping here leaves no rows behind.
  const auto rows = BodyRows(Server->Sql("SELECT ID FROM C_PLUGIN WHERE FUNCTNO = 20"));
  ASSERT_EQ(rows.size(), 1u);
  const std::string plugin = rows[0][0];
  const char* insert =
      "INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, SHT, ARC, INCOME, PLUGIN_ID, WHO) VALUES (%1, %1, 'Test', 'T', "
      "%2, %2, %3, 1)";
  const std::string f = Postgres() ? "FALSE" : "'N'";
  struct TCase {
    int ChargeType;
    std::string PluginID;
    bool Want;
  };
  const std::vector<TCase> cases = {{901, plugin, true}, {902, "0", false}, {903, "99999", false}, {904, "", false}};
  // An empty PluginID means no row is inserted, which makes 904 the charge type that does not
  // exist.
  for (const TCase& c : cases)
    if (!c.PluginID.empty())
      Server->Sql(QString::fromLatin1(insert)
                      .arg(c.ChargeType)
                      .arg(QString::fromStdString(f), QString::fromStdString(c.PluginID))
                      .toStdString());
  // The shared instance outlives a single test and may hold charge types read before the inserts,
  // so it is refreshed first.
  TPseudoDicLibrary::Instance().Refresh();
  const auto plugins = TPseudoDicLibrary::Instance().ChargePluginDictionary();
  for (const TCase& c : cases) EXPECT_EQ(plugins->ChargeWithPlugin(c.ChargeType), c.Want) << c.ChargeType;
  // The expectations above do not stop the test, so the rows are deleted even after a mismatch.
  // The refresh that follows keeps later tests from seeing the deleted types.
  Server->Sql("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD BETWEEN 901 AND 904");
  TPseudoDicLibrary::Instance().Refresh();
}

// Runs each TEST_P of the fixture once per database. LogicalChoices is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Dialects, LibraryServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
