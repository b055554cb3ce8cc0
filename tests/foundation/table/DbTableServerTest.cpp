// Tables, loaders and records against the stand-in server, on Firebird and on
// PostgreSQL: paged reads, refused reads, the record's write-back with its
// conflict checks, and the values that must arrive as they were typed.

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// Runs tables, loaders and records against a server in both dialects. A test creates its own
// table, uses Direct to act as another session, and then checks the returned values, the
// statements logged since ClearLog and the messages collected in Msgs. AP::OnRequestFilter sees
// statements on their way out: an empty result refuses the statement, and a changed text is sent
// in its place. That filter and the TDbTableUI hooks are global, so they have to be cleared
// between tests. DbRecordServerTest below adds the audited table for the record's write-back.
class DbTableServerTest : public SqlServerTest {
protected:
  // The hooks often capture local variables of a test by reference, and those are gone once it
  // ends. Clearing them here also covers a test that a failed ASSERT left early. The slots are
  // freed before the base class takes its own part down.
  void TearDown() override {
    AP::OnRequestFilter = {};
    TDbTableUI::ErrorIgn = {};
    TDbTableUI::ProgressStart = {};
    TDbTableUI::ProgressStep = {};
    TDbTableUI::ProgressFinish = {};
    DBAccessErrorHook = nullptr;
    FreeDbTableSlots();
    SqlServerTest::TearDown();
  }

  // A table of ARows rows: ID 1..ARows, NME "n<ID>".
  void MakeNumbered(const QString& AName, int ARows) {
    CreateTable(AName, "ID INTEGER NOT NULL PRIMARY KEY, NME VARCHAR(20)");
    // The rows are made on the server by a single statement, from generate_series on PostgreSQL
    // and from a loop in EXECUTE BLOCK on Firebird, so 600 rows do not cost 600 requests.
    const QString fill =
        Postgres() ? QString("INSERT INTO %1 SELECT g, 'n' || g FROM generate_series(1, %2) g").arg(AName).arg(ARows)
                   : QString("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %2) DO BEGIN "
                             "INSERT INTO %1 VALUES (:i, 'n' || :i); i = i + 1; END END")
                         .arg(AName)
                         .arg(ARows);
    const QString reply = Direct(fill);
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(reply.startsWith("OK")) << reply.toStdString();
  }

  // A row of the audited table as another session sees it.
  QString DirectValue(const QString& ASelect) {
    const auto rows = BodyRows(Direct(ASelect).toStdString());
    // Gives the first column of the first row. The text "<no row>" keeps a missing row apart from
    // an empty value.
    return rows.empty() || rows[0].empty() ? QString("<no row>") : QString::fromStdString(rows[0][0]);
  }

  // How the server came by the rows of each paged "02" request on ATable since
  // the last ClearLog: "execute" or "cursor".
  QStringList PageRuns(const QString& ATable) {
    QStringList runs;
    // Entries without a run text are passed over, so the list holds one word per page the server
    // ran, in the order of the requests.
    for (const auto& e : Server->RequestLog())
      if (e.Code == "02" && !e.Run.empty() && QString::fromStdString(e.Body).contains(ATable, Qt::CaseInsensitive))
        runs << QString::fromStdString(e.Run);
    return runs;
  }

  QStringList UpdatesAndSelects() {
    // Keeps the sending order, so a test can expect a save's comparison SELECT at index 0 and its
    // UPDATE at index 1. The match respects letter case, hence both spellings of select.
    QStringList out;
    for (const QString& s : Statements())
      if (s.startsWith("UPDATE") || s.startsWith("SELECT") || s.startsWith("select") || s.startsWith("INSERT"))
        out << s;
    return out;
  }
};

// ------------------------------------------------------------------- reads

TEST_P(DbTableServerTest, ReadsInPagesUntilNoNext) {
  // At 250 rows a page, 600 rows take three requests that skip 0, 250 and 500, with 100 rows on
  // the last page.
  MakeNumbered("T_PAGES", 600);
  // Drops the statements that created and filled the table, so the log holds just those of the
  // read.
  ClearLog();
  TDbTable t("T_PAGES", "ID,NME", "ID", QString(), QString());
  ASSERT_TRUE(t.ReadFromTable());
  EXPECT_EQ(t.Count(), 600);
  const auto log = Server->RequestLog();
  QStringList skips;
  for (const auto& e : log) {
    if (e.Code != "02") continue;
    EXPECT_EQ(e.RowLimit, "250");
    EXPECT_EQ(e.StatementId, "ID00100005");
    const QString body = QString::fromStdString(e.Body);
    // The dialects word the skip differently. A statement with neither number counts as the first
    // page.
    skips << (body.contains(Postgres() ? "OFFSET 500" : "SKIP 500")   ? "500"
              : body.contains(Postgres() ? "OFFSET 250" : "SKIP 250") ? "250"
                                                                      : "0");
  }
  EXPECT_EQ(skips, QStringList({"0", "250", "500"}));
  t.Last();
  EXPECT_EQ(t.GetAsInteger("ID"), 600);
  EXPECT_EQ(t.GetAsString("NME"), "n600");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();

  // With a caption the rows are counted first and the progress window steps once a row.
  QStringList progress;
  TDbTableUI::ProgressStart = [&](const QString& ACaption, int ASteps) {
    progress << ACaption + " " + QString::number(ASteps);
  };
  int steps = 0;
  TDbTableUI::ProgressStep = [&] { ++steps; };
  TDbTableUI::ProgressFinish = [&] { progress << "finish"; };
  ClearLog();
  ASSERT_TRUE(t.ReadFromTable("Studenci"));
  EXPECT_EQ(t.Count(), 600);
  EXPECT_EQ(progress, QStringList({"Studenci 600", "finish"}));
  EXPECT_EQ(steps, 600);
  // One statement counts the rows and three fetch the pages.
  EXPECT_EQ(Statements().size(), 4);

  // FIRST 5 inside the field list limits the whole read in both dialects, and no further page is
  // asked for.
  TDbTable first("T_PAGES", "FIRST 5 ID,NME", "ID", QString(), QString());
  ClearLog();
  ASSERT_TRUE(first.ReadFromTable());
  EXPECT_EQ(first.Count(), 5);
  EXPECT_EQ(Statements().size(), 1);

  TDbTable limited("T_PAGES", "ID,NME", "ID", QString(), "ID DESC");
  // The condition leaves 500 rows, so it is the limit that cuts, ten rows into the second page.
  // The order given to the constructor still holds, which puts ID 600 first.
  ASSERT_TRUE(limited.ReadFromTable_Limit(260, QString(), "ID > 100", drmNormal, true));
  EXPECT_EQ(limited.Count(), 260);
  EXPECT_EQ(limited.GetAsInteger("ID"), 600);
}

// A table of simple rows asks for the same pages in the same order as a
// table of records, whether the last page is short, full or cut by the
// limit; an error or a refusal of a later page ends the read with no rows
// (one message for the error, the rights notice for the refusal), and the
// link's next request gets its own reply.
TEST_P(DbTableServerTest, SimpleRowsAskForTheSamePagesAsRecordsInTheSameOrder) {
  MakeNumbered("T_AHEAD", 600);
  // A limit of -1 means none. The row counts sit on the edges where the read must decide whether
  // another page follows: 500 and 250 fill their last page exactly, and a limit of 500 ends at a
  // page's end while 260 ends inside one.
  struct TCase {
    const char* Name;
    const char* Where;
    int Limit;
    int Rows;
  } cases[] = {
      {"a short last page", "ID > 0", -1, 600},
      {"a full last page", "ID <= 500", -1, 500},
      {"one full page", "ID <= 250", -1, 250},
      {"no rows", "ID > 600", -1, 0},
      {"cut by the limit at a page's end", "ID > 0", 500, 500},
      {"cut by the limit inside a page", "ID > 0", 260, 260},
  };
  // Puts the row limit before the statement, so pages of another size fail the comparison even
  // when the statements agree.
  auto requests = [&] {
    QStringList out;
    for (const auto& e : Server->RequestLog())
      if (e.Code == "02") out << QString::fromStdString(e.RowLimit + " " + e.Body);
    return out;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QStringList logs[2];
    QList<int> ids[2];
    for (int mode = 0; mode < 2; ++mode) {
      TDbTable t("T_AHEAD", "ID,NME", "ID", c.Where, "ID");
      // The first round reads records and gives the requests and IDs that the second round, with
      // simple rows, must repeat.
      t.SetTableMode(mode == 0 ? tmFullTable : tmSimple);
      ClearLog();
      ASSERT_TRUE(t.ReadFromTable_Limit(c.Limit, QString(), QString(), drmNormal, true));
      logs[mode] = requests();
      for (int i = 0; i < t.Count(); ++i) ids[mode] << t.GetField(i, "ID").toInt();
    }
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(ids[1].size(), c.Rows);
    EXPECT_EQ(ids[1], ids[0]);
    // The IDs start at 1 and are sorted, so the last one equals the number of rows. With 260 rows
    // it is 260, and a lost or doubled page would break this.
    if (!ids[1].isEmpty()) EXPECT_EQ(ids[1].back(), ids[1].size());
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();

  // The second page's statement broken, or refused, on its way out.
  const QString second = Postgres() ? "OFFSET 250" : "SKIP 250";
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "an error");
    // Lets the first page through and touches the second. The refusal returns an empty text; the
    // error comes from the server itself, which is sent the name of a table that does not exist.
    AP::OnRequestFilter = [&](const QString& AStatement) {
      if (!AStatement.contains("T_AHEAD", Qt::CaseInsensitive) || !AStatement.contains(second)) return AStatement;
      return refuse ? QString() : QString(AStatement).replace("T_AHEAD", "T_NO_SUCH_TABLE", Qt::CaseInsensitive);
    };
    QStringList ignorable;
    TDbTableUI::ErrorIgn = [&](const QString& AKey, const QString&) { ignorable << AKey; };
    Msgs->Clear();
    ClearLog();
    TDbTable t("T_AHEAD", "ID,NME", "ID", QString(), "ID");
    t.SetTableMode(tmSimple);
    // A refusal counts as a completed read without rows, an error as a failed one. Either way the
    // rows of the first page are not kept.
    EXPECT_EQ(t.ReadFromTable(), refuse);
    EXPECT_EQ(t.Count(), 0);
    // Switched off before the link is used again below.
    AP::OnRequestFilter = {};
    // The refused statement never reaches the server, so one request is logged; the broken one is
    // sent, which makes two. This is counted before the SELECT below adds its own entry.
    EXPECT_EQ(requests().size(), refuse ? 1 : 2);
    EXPECT_EQ(ignorable, refuse ? QStringList{"!ERR-TBL-RIGHT"} : QStringList());
    EXPECT_EQ(Msgs->Boxes().size(), refuse ? 0 : 1) << Msgs->Boxes().join("\n").toStdString();
    int rows = 0;
    // Asks for the ten rows 591 to 600. A reply left over from the broken read would show other
    // rows.
    const QString own = SendSELECT("ID-AHEAD", rows, 10, qoForward, "ID", "T_AHEAD", "ID > 590", QString(), "ID");
    const auto got = BodyRows(own.toStdString());
    ASSERT_EQ(got.size(), 10u) << own.left(200).toStdString();
    EXPECT_EQ(got.front().at(0), "591");
  }
}

// Others delete and insert rows between the pages of a long read: the read
// still returns exactly the rows of the moment it began, each once, and the
// server runs the statement once for all its pages.
TEST_P(DbTableServerTest, PagedReadSeesOneSnapshot) {
  MakeNumbered("T_SNAP", 600);
  const QString skip = Postgres() ? "OFFSET " : "SKIP ";
  // The filter serves as a clock here: it sees a page's statement just before it is sent, and
  // Direct changes the table at that moment. The statement itself is passed on unchanged.
  AP::OnRequestFilter = [&](const QString& AStatement) {
    if (AStatement.contains("T_SNAP", Qt::CaseInsensitive)) {
      // Before the second page: ten rows of the first page go; before the
      // third: twenty rows come in that sort before all the others.
      if (AStatement.contains(skip + "250")) EXPECT_TRUE(Direct("DELETE FROM T_SNAP WHERE ID <= 10").startsWith("OK"));
      // The rows 11 to 30 are copied as -11 to -30. They sort to the front and would push rows
      // already read into the third page.
      if (AStatement.contains(skip + "500"))
        EXPECT_TRUE(Direct("INSERT INTO T_SNAP SELECT -ID, 'x' FROM T_SNAP WHERE ID BETWEEN 11 AND 30").startsWith("OK"));
    }
    return AStatement;
  };
  ClearLog();
  TDbTable t("T_SNAP", "ID,NME", "ID", QString(), QString());
  t.SetTableMode(tmSimple);
  ASSERT_TRUE(t.ReadFromTable());
  // The requests further down skip 250 and 500 as well, and would set off the delete and the
  // insert again.
  AP::OnRequestFilter = {};
  QList<int> ids;
  for (int i = 0; i < t.Count(); ++i) ids << t.GetField(i, "ID").toInt();
  QList<int> snapshot;
  for (int i = 1; i <= 600; ++i) snapshot << i;
  EXPECT_EQ(ids, snapshot);
  // The server runs the statement for the first page and takes the other two from the open cursor,
  // which is why the changes between them do not show.
  EXPECT_EQ(PageRuns("T_SNAP"), QStringList({"execute", "cursor", "cursor"}));
  // 600 less 10 rows and the 20 negative ones prove that the changes did take place during the
  // read.
  EXPECT_EQ(DirectCount("T_SNAP", "ID > 0"), 590);
  EXPECT_EQ(DirectCount("T_SNAP", "ID < 0"), 20);

  // Pages that do not follow one another, or follow a write of the session
  // itself, run on their own and still give the rows of their place.
  struct TCase {
    const char* Name;
    int FirstSkip, NextSkip;
    bool WriteBetween;
    int FirstId, Rows;
  } cases[] = {
      {"a skip out of sequence", 0, 500, false, 511, 90},
      {"a skip back", 250, 0, false, 11, 250},
      {"a write of the session between", 0, 250, true, 261, 250},
  };
  // The condition ID > 0 hides the negative rows and leaves 590, with IDs 11 to 600. A skip of 500
  // therefore starts at 511 and has 90 rows left, a skip of 250 gives 261 to 510, and a skip of 0
  // gives 11 to 260.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLog();
    int rows = 0;
    QString first =
        SendSELECT("ID-SNAP", rows, 250, qoForward, "ID", "T_SNAP", "ID > 0", QString(), "ID", QString(), c.FirstSkip);
    ASSERT_TRUE(IsResultOK(first)) << first.toStdString();
    if (c.WriteBetween) {
      // Changes a name and no ID, so the expected rows stay the same and only the way the server
      // gets them differs. The skips 0 and 250 do follow one another here; it is the write that
      // prevents the use of the cursor.
      QString written = SQLUpdate("ID-SNAP", "T_SNAP", "NME = 'w'", "ID = 600");
      ASSERT_TRUE(IsResultOK(written)) << written.toStdString();
    }
    const QString next =
        SendSELECT("ID-SNAP", rows, 250, qoForward, "ID", "T_SNAP", "ID > 0", QString(), "ID", QString(), c.NextSkip);
    const auto got = BodyRows(next.toStdString());
    ASSERT_EQ(int(got.size()), c.Rows) << next.left(200).toStdString();
    EXPECT_EQ(got.front().at(0), std::to_string(c.FirstId));
    EXPECT_EQ(got.back().at(0), std::to_string(c.FirstId + c.Rows - 1));
    // Both requests were run as statements of their own, with no page taken from a cursor.
    EXPECT_EQ(PageRuns("T_SNAP"), QStringList({"execute", "execute"}));
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DbTableServerTest, RefusedReadGivesAnEmptyTableAndOneMessage) {
  MakeNumbered("T_RIGHTS", 3);
  AP::OnRequestFilter = [](const QString& AStatement) {
    return AStatement.contains("T_RIGHTS", Qt::CaseInsensitive) ? QString() : AStatement;
  };
  QStringList ignorable;
  TDbTableUI::ErrorIgn = [&](const QString& AKey, const QString& AText) { ignorable << AKey + ": " + AText; };
  TDbTable t("T_RIGHTS", "ID,NME", "ID", QString(), QString());
  // A refusal is not a failure for the caller: the read returns true with an empty table, and the
  // notice goes through ErrorIgn instead of a message box.
  ASSERT_TRUE(t.ReadFromTable());
  EXPECT_EQ(t.Count(), 0);
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(ignorable, QStringList{"!ERR-TBL-RIGHT: Brak uprawnień do odczytu tabeli: [bb]T_RIGHTS[/bb]"});
  EXPECT_TRUE(Msgs->Boxes().isEmpty());

  // The silent form gives the same result without a notice, so the count stays at one.
  ASSERT_TRUE(t.SilientReadFromTable());
  EXPECT_EQ(ignorable.size(), 1);

  // The loaders hand such a table over, empty.
  std::unique_ptr<TDbTable> loaded = SELECTToTable("ID1", "T_RIGHTS", "ID | NME", "", "");
  // The loader returns a table, not nullptr, and passes on a second notice. Callers can tell a
  // refusal from an error by this.
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Count(), 0);
  EXPECT_EQ(ignorable.size(), 2);
}

TEST_P(DbTableServerTest, ZeroRowsAndErrorReplies) {
  MakeNumbered("T_ZERO", 3);
  TDbTable t("T_ZERO", "ID,NME", "ID", "ID > 100", QString());
  ASSERT_TRUE(t.ReadFromTable("Czytam..."));
  EXPECT_EQ(t.Count(), 0);
  EXPECT_TRUE(t.Eof());
  // The caption appears as one wait message and is hidden once, even though no row arrives.
  EXPECT_EQ(Msgs->Of("wait"), QStringList{"Czytam..."});
  EXPECT_EQ(Msgs->Of("hide").size(), 1);

  TDbTable bad("T_ZERO", "ID,NO_SUCH_COLUMN", "ID", QString(), QString());
  // An unknown column is an error reply: the read returns false and the table has no current
  // record.
  EXPECT_FALSE(bad.ReadFromTable());
  EXPECT_EQ(bad.RecNo(), -1);
  // On an error the loader gives nullptr, where a refusal gives an empty table.
  EXPECT_EQ(SELECTToTable("ID1", "T_ZERO", "ID | NO_SUCH_COLUMN", "", ""), nullptr);
}

// ----------------------------------------------------------------- loaders

TEST_P(DbTableServerTest, LoadersAndSlots) {
  MakeNumbered("T_LOAD", 50);
  // The bar divides the key fields from the rest, and both parts end up in the list of names.
  // Without a bar the key is still ID. Read mode 3 and a second bar are turned down.
  const struct {
    const char* Name;
    QString Fields;
    int ReadMode;
    bool Loaded;
  } cases[] = {
      {"key part and fields", "ID | NME", 0, true},
      {"plain list, no counting", "ID,NME", 1, true},
      {"no caption", "ID, NME", 2, true},
      {"unknown read mode", "ID,NME", 3, false},
      {"two bars", "ID | NME | X", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDbTable> t = SELECTToTable("ID1", "T_LOAD", c.Fields, "ID <= 10", "", tmSimple, c.ReadMode);
    ASSERT_EQ(t != nullptr, c.Loaded);
    if (!t) continue;
    EXPECT_EQ(t->KeyFields(), "ID");
    EXPECT_EQ(t->FieldNames(), "ID,NME");
    EXPECT_EQ(t->Count(), 10);
  }
  // Of the cases above just the one with two bars leaves an error message; the unknown read mode
  // gives nullptr without one.
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Funkcja SELECT zawiera więcej niż jeden znak \"|\" w AFields!"});
  Msgs->Clear();

  ASSERT_TRUE(SELECTToSlot("ID1", 1, "T_LOAD", "ID | NME", "ID <= 3", ""));
  TDbTable* first = DbTableSlot(1);
  ASSERT_NE(first, nullptr);
  // A table held by a slot belongs to the slot, so Free refuses and returns false.
  EXPECT_FALSE(first->Free());
  ASSERT_TRUE(SELECTToSlot("ID1", 0x81, "T_LOAD", "ID | NME", "ID <= 4", ""));  // high bit ignored
  // Asks the slot again instead of using the pointer taken before, because loading into a slot in
  // use puts new contents there: four rows where there were three.
  ASSERT_NE(DbTableSlot(1), nullptr);
  EXPECT_EQ(DbTableSlot(1)->Count(), 4);
  EXPECT_EQ(DbTableSlot(1)->TableMode(), tmSimple);
  // A failed load returns false but leaves an empty table in the slot, so code that goes on to
  // read the slot does not meet a null pointer.
  EXPECT_FALSE(SELECTToSlot("ID1", 2, "T_LOAD", "ID | BAD_COLUMN", "", ""));
  ASSERT_NE(DbTableSlot(2), nullptr);
  EXPECT_EQ(DbTableSlot(2)->Count(), 0);
  // There is no slot 0 or 6, and 0x80 becomes slot 0 once its high bit is ignored.
  for (quint8 slot : {quint8(0), quint8(6), quint8(0x80)}) {
    SCOPED_TRACE(int(slot));
    EXPECT_EQ(DbTableSlot(slot), nullptr);
    EXPECT_FALSE(SELECTToSlot("ID1", slot, "T_LOAD", "ID | NME", "", ""));
  }
  ASSERT_TRUE(SELECTToSlotWithCaption(3, "T_LOAD", "ID | NME", "ID = 7", "", "", "", "Moje"));
  EXPECT_EQ(DbTableSlot(3)->GetAsString("NME"), "n7");
  // The caption "Moje" held for that one load; the usual text is back afterwards.
  EXPECT_EQ(DbTableLoaderCaption(), "Odczyt danych...");
}

TEST_P(DbTableServerTest, QuickReadTellsErrorsFromNoRows) {
  MakeNumbered("T_QUICK", 50);
  // The table handed back is empty after an error, after a refusal and when nothing matches, so
  // the flag behind the last argument is what tells these apart.
  const struct {
    const char* Name;
    QString Table, Where;
    bool NoRights;
    int Rows;
    bool OK;
  } cases[] = {
      {"one page of ten", "T_QUICK", "", false, 10, true},
      {"no rows", "T_QUICK", "ID > 1000", false, 0, true},
      {"bypassing the rights", "T_QUICK", "", true, 10, true},
      {"error reply", "T_NO_SUCH_TABLE", "", false, 0, false},
      {"refused", "T_QUICK", "ID = -7", false, 0, false},
  };
  // Refuses just the statement that contains -7, so one case is refused while the others run under
  // the same filter.
  AP::OnRequestFilter = [](const QString& AStatement) {
    return AStatement.contains("-7") ? QString() : AStatement;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as the opposite of what is expected, so a call that never sets the flag fails the
    // test.
    bool ok = !c.OK;
    std::unique_ptr<TDbTable> t =
        QuickSELECTToTable(c.Table, "ID | NME", c.Where, 10, 5, "ID", "", "", c.NoRights, false, false, &ok);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Count(), c.Rows);
    EXPECT_EQ(ok, c.OK);
    EXPECT_TRUE(t->Eof() == (c.Rows == 0));
    // Five rows are skipped, so the page of ten starts at ID 6.
    if (c.Rows) EXPECT_EQ(t->GetAsInteger("ID"), 6);
    // The case that bypasses the rights must switch the bypass off again when it is done.
    EXPECT_FALSE(BypassDataRights());
  }
  AP::OnRequestFilter = {};
  // A limit of -1 or 0 reads every row; the server is asked with 0.
  for (int limit : {-1, 0}) {
    SCOPED_TRACE(limit);
    Msgs->Clear();
    bool ok = false;
    auto t = QuickSELECTToTable("T_QUICK", "ID | NME", "", limit, 0, "ID", "", "", false, false, false, &ok);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(ok);
    // All 50 rows arrive with either limit, so zero is not taken for a request of no rows.
    EXPECT_EQ(t->Count(), 50);
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  }
}

// ---------------------------------------------------------------- records

class DbRecordServerTest : public DbTableServerTest {
protected:
  // Two rows that carry the awkward values: row 2 has an apostrophe in its name and a null note.
  // The audit columns stay null until a record writes them.
  void MakeAudited() {
    CreateTable("T_AUDIT",
                "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), NOTE VARCHAR(40), CREATE_USER INTEGER, "
                "CREATE_TIME TIMESTAMP, CHANGE_USER INTEGER, CHANGE_TIME TIMESTAMP");
    ASSERT_TRUE(Direct("INSERT INTO T_AUDIT (ID, NAME, NOTE) VALUES (1, 'Ala', 'x')").startsWith("OK"));
    ASSERT_TRUE(Direct("INSERT INTO T_AUDIT (ID, NAME, NOTE) VALUES (2, 'O''Hara', NULL)").startsWith("OK"));
  }
  // Row AID of T_AUDIT read into a table of records, footer columns as given.
  std::unique_ptr<TDbTable> ReadAudited(bool AFooter) {
    auto t = std::make_unique<TDbTable>("T_AUDIT", "ID,NAME,NOTE", "ID", QString(), QString(), AFooter);
    // An EXPECT, because an ASSERT can stand only in a function that returns void.
    EXPECT_TRUE(t->ReadFromTable());
    return t;
  }
};

TEST_P(DbRecordServerTest, AuditedRecordSendsExactlyItsUpdate) {
  MakeAudited();
  auto t = ReadAudited(true);
  TDbRecord* rec = t->GetRecordByNumber(1);
  ASSERT_NE(rec, nullptr);
  // The read builds the key from the key field and its value, with the value quoted although the
  // column is a number.
  EXPECT_EQ(rec->Key(), "(ID='2')");
  rec->SetValue("NAME", "O'Neil");
  ClearLog();
  ASSERT_TRUE(rec->InsertUpdateRecord());
  EXPECT_EQ(rec->LastOpStatus(), rosOK);
  const QStringList sent = UpdatesAndSelects();
  // A SELECT that compares the row with the values read comes first, then the UPDATE.
  ASSERT_EQ(sent.size(), 2);
  // The apostrophe is doubled, and NOTE is absent because it was not changed. The audit pair
  // follows the edited field.
  EXPECT_EQ(sent[1], "UPDATE T_AUDIT SET NAME='O''Neil',CHANGE_USER='" + Session->FUserCode +
                         "',CHANGE_TIME='NOW' WHERE (ID='2')");
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=2"), "O'Neil");
  EXPECT_EQ(DirectValue("SELECT CHANGE_USER FROM T_AUDIT WHERE ID=2"), Session->FUserCode);
  EXPECT_FALSE(rec->GetModified("NAME"));

  // Nothing changed: the audit columns still go out.
  ClearLog();
  // The audit pair gives this record something to write even without an edit, so the comparison
  // and the UPDATE are both sent again.
  ASSERT_TRUE(rec->InsertUpdateRecord());
  ASSERT_EQ(UpdatesAndSelects().size(), 2);
  EXPECT_TRUE(UpdatesAndSelects()[1].startsWith("UPDATE T_AUDIT SET CHANGE_USER="));
}

TEST_P(DbRecordServerTest, UnchangedRecordWithoutAuditSendsNothing) {
  MakeAudited();
  auto t = ReadAudited(false);
  ClearLog();
  ASSERT_TRUE(t->GetRecordByNumber(0)->InsertUpdateRecord());
  EXPECT_EQ(t->GetRecordByNumber(0)->LastOpStatus(), rosOK);
  // Without audit columns not even the comparison SELECT is sent, and the save still counts as
  // done.
  EXPECT_TRUE(Statements().isEmpty());
}

TEST_P(DbRecordServerTest, ChangeElsewhereBlocksTheSave) {
  MakeAudited();
  auto t = ReadAudited(false);
  TDbRecord* rec = t->GetRecordByNumber(0);
  // Another session changes the name after the read. The record started from Ala and the database
  // now holds Ewa, so the save must stop.
  ASSERT_TRUE(Direct("UPDATE T_AUDIT SET NAME='Ewa' WHERE ID=1").startsWith("OK"));
  rec->SetValue("NAME", "Ola");
  EXPECT_FALSE(rec->InsertUpdateRecord());
  EXPECT_EQ(rec->LastOpStatus(), rosErrorMsg);
  const QStringList errors = Msgs->Of("error");
  ASSERT_EQ(errors.size(), 1);
  // The message names the field by its caption, Nazwisko, and shows both the database value and
  // the start value.
  EXPECT_EQ(errors[0],
            "<b>UWAGA:</b> Na innym stanowisku zmieniono zawartość pola <bb>Nazwisko</bb>,||w tym samym rekordzie "
            "który teraz był edytowany.||||Wartość w bazie danych: \"<b>Ewa</b>\"||Wartość na początku edycji: "
            "\"<b>Ala</b>\"||||<rb>Twoje zmiany w danych edytowanego rekordu zostały zignorowane!</rb>");
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=1"), "Ewa");
  // The record now holds the database's row; the mark stays.
  EXPECT_EQ(rec->GetValue("NAME"), "Ewa");
  EXPECT_TRUE(rec->GetModified("NAME"));

  // A change of another field, and a number written differently, do not block.
  ASSERT_TRUE(Direct("UPDATE T_AUDIT SET NOTE='y' WHERE ID=1").startsWith("OK"));
  TDbRecord fresh("T_AUDIT", "ID,NAME,NOTE", wtEdit, false, "");
  ASSERT_TRUE(fresh.ReadFromTable("ID=1", ""));
  // NOTE changes after the record was read with y. The record edits NAME alone, so the difference
  // in NOTE does not stop the save.
  ASSERT_TRUE(Direct("UPDATE T_AUDIT SET NOTE='z' WHERE ID=1").startsWith("OK"));
  fresh.SetValue("NAME", "Iza");
  EXPECT_TRUE(fresh.InsertUpdateRecord());
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=1"), "Iza");
}

TEST_P(DbRecordServerTest, RowDeletedElsewhereIsAConflict) {
  MakeAudited();
  // Run with and without the comparison before the write. With it switched off, the missing row
  // still has to be reported and not pass for a save.
  for (bool validate : {true, false}) {
    SCOPED_TRACE(validate);
    Msgs->Clear();
    // In the second round the row is already gone; deleting nothing is still answered with OK.
    ASSERT_TRUE(Direct("DELETE FROM T_AUDIT WHERE ID=1").startsWith("OK"));
    TDbRecord rec("T_AUDIT", "ID,NAME", wtEdit, false, "");
    // The key and the start value are set by hand, so the record looks like one read before its
    // row disappeared.
    rec.SetKey("(ID='1')");
    rec.FieldByName("NAME")->SetEachValue("Ala");
    rec.SetValue("NAME", "Ola");
    EXPECT_FALSE(rec.InsertUpdateRecord(QString(), validate));
    EXPECT_EQ(rec.LastOpStatus(), rosErrorMsg);
    EXPECT_TRUE(rec.GetModified("NAME"));
    ASSERT_EQ(Msgs->Of("error").size(), 1);
    EXPECT_TRUE(Msgs->Of("error")[0].contains("usunięto rekord"));
    // Overwrite fails too: it does not bring the deleted row back.
    EXPECT_FALSE(rec.Overwrite());
  }
}

TEST_P(DbRecordServerTest, ValuesArriveAsTyped) {
  MakeAudited();
  // If its apostrophes were not doubled, this text would end the literal early and put a null of
  // its own into the statement.
  const QString hostile = "','NULL','";
  TDbRecord rec("T_AUDIT", "ID,NAME,NOTE", wtEdit, false, "");
  ASSERT_TRUE(rec.ReadFromTable("(ID='1')", ""));
  rec.SetValue("NAME", hostile);
  // The whole value is the word NULL, so the column must become SQL null and not hold four
  // letters. The IS NULL count below checks that.
  rec.SetValue("NOTE", "NULL");
  ASSERT_TRUE(rec.InsertUpdateRecord());
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=1"), hostile);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM T_AUDIT WHERE ID=1 AND NOTE IS NULL"), "1");

  TDbRecord added("T_AUDIT", "ID,NAME,NOTE", wtAdd, false, "");
  // One call fills three fields, with the values joined by {#} in the order of the names.
  added.SetValue("ID,NAME,NOTE", "3{#}" + hostile + "{#}null");
  ASSERT_TRUE(added.InsertUpdateRecord());
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=3"), hostile);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM T_AUDIT WHERE ID=3 AND NOTE IS NULL"), "1");

  // Read back through a table, the value is the same text again.
  TDbTable t("T_AUDIT", "ID,NAME", "ID", "ID=3", QString());
  ASSERT_TRUE(t.ReadFromTable());
  EXPECT_EQ(t.GetAsString("NAME"), hostile);
}

TEST_P(DbRecordServerTest, FailedWritesKeepTheEdits) {
  MakeAudited();
  TDbRecord rec("T_AUDIT", "ID,NAME", wtEdit, false, "");
  ASSERT_TRUE(rec.ReadFromTable("(ID='1')", ""));
  // The column holds 40 characters, so the server refuses the 60. The mark stays, and the user's
  // edit is not lost for another try.
  rec.SetValue("NAME", QString(60, 'x'));  // longer than the column
  EXPECT_FALSE(rec.InsertUpdateRecord());
  EXPECT_EQ(rec.LastOpStatus(), rosErrorMsg);
  EXPECT_TRUE(rec.GetModified("NAME"));
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=1"), "Ala");

  // The key column is left to the database, which has no default for it here.
  TDbRecord added("T_AUDIT", "ID,NAME", wtAdd, false, "");
  added.SetValue("ID,NAME", "1{#}no key");
  // The named ID is left out of the INSERT even though 1 was set. The column allows no null and
  // has no default, so the insert fails, and -1 reports that.
  EXPECT_EQ(added.InsertUpdateRecord_GetID(false, "ID"), -1);
  EXPECT_TRUE(added.GetModified("NAME"));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM T_AUDIT"), "2");
}

TEST_P(DbRecordServerTest, ChosenFieldsOnly) {
  MakeAudited();
  TDbRecord rec("T_AUDIT", "ID,NAME,NOTE", wtEdit, false, "");
  ASSERT_TRUE(rec.ReadFromTable("(ID='1')", ""));
  rec.SetValue("NAME", "Ola");
  rec.SetValue("NOTE", "later");
  ClearLog();
  // Writes and clears NAME alone. NOTE keeps its mark and its edit for a later save, while the
  // database still holds x.
  ASSERT_TRUE(rec.UpdateRecordFields("NAME"));
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=1"), "Ola");
  EXPECT_EQ(DirectValue("SELECT NOTE FROM T_AUDIT WHERE ID=1"), "x");
  EXPECT_FALSE(rec.GetModified("NAME"));
  EXPECT_TRUE(rec.GetModified("NOTE"));
  // One unknown name refuses the whole call: NAME is not written either, and the log still holds a
  // single UPDATE.
  EXPECT_FALSE(rec.UpdateRecordFields("NAME,NO_SUCH_FIELD"));
  EXPECT_EQ(UpdatesAndSelects().filter("UPDATE").size(), 1);
}

TEST_P(DbRecordServerTest, ComparisonToleratesTheFormsOfOneValue) {
  CreateTable("T_CMP", "ID INTEGER NOT NULL PRIMARY KEY, NUM NUMERIC(10,2), D TIMESTAMP, T VARCHAR(10), "
                       "N VARCHAR(10)");
  ASSERT_TRUE(Direct("INSERT INTO T_CMP VALUES (1, 1.5, '2024-01-01 00:00:00', NULL, NULL)").startsWith("OK"));
  // The login window makes the dialect's midnight the zero time.
  const QString keptZero = ZeroTimeText;
  // Lets the comparison treat 2024-01-01 as equal to the same date with the dialect's midnight
  // behind it.
  ZeroTimeText = TDatabase::Driver().GetZeroTimeString();
  const struct {
    QString Field, Start;
    bool Valid;
  } cases[] = {
      {"NUM", "1,5", true},     {"NUM", "1.50", true}, {"NUM", "12", false},  {"D", "2024-01-01", true},
      {"D", "2024-01-02", false}, {"T", "", true},      {"N", "NULL", true},   {"T", "x", false},
  };
  // The row holds 1.50, a date at midnight and two nulls. 1,5 and 1.50 are the same number, and
  // both empty text and the word NULL match a null, but 12, the next day and x are real
  // differences.
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Field + "=" + c.Start).toStdString());
    Msgs->Clear();
    TDbRecord rec("T_CMP", "ID,NUM,D,T,N", wtEdit, false, "");
    rec.SetKey("(ID='1')");
    rec.FieldByName(c.Field)->SetEachValue(c.Start);
    // Marks the field as edited so that it is compared at all. The new text does not matter, since
    // the start value is what the database row is held against.
    rec.SetValue(c.Field, "edited");
    EXPECT_EQ(rec.ValidateData(QString()), c.Valid);
    EXPECT_EQ(Msgs->Of("error").size(), c.Valid ? 0 : 1);
  }
  ZeroTimeText = keptZero;
}

// A key two rows hold (a data error): the comparison reads the edited row
// by its ID as well, whichever of the two the database gives first.
TEST_P(DbRecordServerTest, TheComparisonReadsTheEditedRowOfAKeyTwoRowsHold) {
  CreateTable("T_TWIN", "ID INTEGER NOT NULL PRIMARY KEY, CODE INTEGER, NAME VARCHAR(10)");
  for (const char* row : {"(1, 7, 'other')", "(2, 7, 'edited')", "(3, 7, 'another')"})
    ASSERT_TRUE(Direct(QString("INSERT INTO T_TWIN VALUES %1").arg(row)).startsWith("OK"));
  // Each of the rows takes its turn as the edited one. A comparison that trusted the key alone
  // would meet the wrong row in some of the rounds.
  for (const char* id : {"1", "2", "3"}) {
    SCOPED_TRACE(id);
    Msgs->Clear();
    TDbRecord rec("T_TWIN", "ID,CODE,NAME", wtEdit, false, "");
    ASSERT_TRUE(rec.ReadFromTable(QString("ID=%1").arg(id), ""));
    // Replaces the unique key of the read with one that several rows share.
    rec.SetKey("CODE='7'");
    rec.SetValue("NAME", "new");
    // Given the name ID, the comparison also looks for the record's own ID. For record 2 it finds
    // the start value 'edited', where row 1 would give 'other' and report a false conflict.
    EXPECT_TRUE(rec.ValidateData("ID")) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Msgs->Boxes(), QStringList());
  }
  // Without the ID's name the key alone decides, as before.
  TDbRecord rec("T_TWIN", "ID,CODE,NAME", wtEdit, false, "");
  ASSERT_TRUE(rec.ReadFromTable("ID=2", ""));
  // This key fits a single row by itself, so no ID is needed.
  rec.SetKey("CODE='7' and NAME='edited'");
  rec.SetValue("NAME", "new");
  EXPECT_TRUE(rec.ValidateData(QString()));
}

TEST_P(DbRecordServerTest, RightsBypassOnlyForTheIgnoringForm) {
  MakeAudited();
  // Refuses the UPDATE alone. The read and the comparison SELECT still pass, so the write is what
  // fails.
  AP::OnRequestFilter = [](const QString& AStatement) {
    return AStatement.startsWith("UPDATE T_AUDIT") ? QString() : AStatement;
  };
  QList<int> refusals;
  DBAccessErrorHook = [&](int AKind, const QString& ATable) {
    refusals << AKind;
    EXPECT_EQ(ATable, "T_AUDIT");
  };
  TDbRecord rec("T_AUDIT", "ID,NAME", wtEdit, false, "");
  ASSERT_TRUE(rec.ReadFromTable("(ID='1')", ""));
  rec.SetValue("NAME", "Ola");
  EXPECT_FALSE(rec.InsertUpdateRecord());
  EXPECT_EQ(rec.LastOpStatus(), rosErrorMsg);
  EXPECT_FALSE(rec.Overwrite());
  // The same refusal has its own status here, while InsertUpdateRecord above reports it as
  // rosErrorMsg.
  EXPECT_EQ(rec.LastOpStatus(), rosDBAccessViolation);
  // The two refused saves together call the hook once.
  EXPECT_EQ(refusals, QList<int>{0});
  EXPECT_TRUE(rec.GetModified("NAME"));
  // The filter is still in place. The ignoring form gets past it by bypassing the data rights, and
  // must switch the bypass off again when it is done.
  ASSERT_TRUE(rec.InsertUpdateRecord_Ign());
  EXPECT_FALSE(BypassDataRights());
  EXPECT_EQ(DirectValue("SELECT NAME FROM T_AUDIT WHERE ID=1"), "Ola");
}

// A bypassing call inside an outer bypass leaves the outer one standing: the
// record's ignoring save, a bypassing quick read, a plain quick read and an
// ignoring count each put the switch back as they found it.
TEST_P(DbRecordServerTest, NestedBypassKeepsTheOuterOne) {
  MakeAudited();
  AP::OnRequestFilter = [](const QString&) { return QString(); };  // the data rights refuse everything
  TDbRecord rec("T_AUDIT", "ID,NAME", wtEdit, false, "");
  {
    // The bypass holds until the closing brace. The filter refuses everything, so the calls inside
    // succeed only while it is on.
    TBypassDataRightsScope outer;
    ASSERT_TRUE(rec.ReadFromTable("(ID='1')", ""));
    rec.SetValue("NAME", "Ewa");
    ASSERT_TRUE(rec.InsertUpdateRecord_Ign());
    EXPECT_TRUE(BypassDataRights());
    // The plain read matters as much as the bypassing one: not asking for a bypass must not switch
    // off the one already standing.
    for (bool noRights : {true, false}) {
      SCOPED_TRACE(noRights ? "bypassing quick read" : "plain quick read");
      bool ok = false;
      auto t = QuickSELECTToTable("T_AUDIT", "ID | NAME", "", 10, 0, "ID", "", "", noRights, false, false, &ok);
      EXPECT_TRUE(ok);
      EXPECT_EQ(t->Count(), 2);
      EXPECT_TRUE(BypassDataRights());
    }
    // The count has to get past the filter as well, and the switch is checked again after it.
    EXPECT_EQ(SQL::Count_Ign("ID", "T_AUDIT"), 2);
    EXPECT_TRUE(BypassDataRights());
    // Still outside the filter: the outer scope's next read is not refused.
    ASSERT_TRUE(rec.ReadFromTable("(ID='1')", ""));
    EXPECT_EQ(rec.GetAsString("NAME"), "Ewa");
  }
  EXPECT_FALSE(BypassDataRights());
  // The scope ended: the same read is refused again.
  bool ok = true;
  auto t = QuickSELECTToTable("T_AUDIT", "ID | NAME", "", 10, 0, "ID", "", "", false, false, false, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(t->Count(), 0);
}

// The two values run each test once per dialect, and DialectName gives the runs their names.
INSTANTIATE_TEST_SUITE_P(Dialects, DbTableServerTest, ::testing::Values(false, true), DialectName);
// The derived fixture is a suite of its own and needs its own line; the tests of the base fixture
// are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Dialects, DbRecordServerTest, ::testing::Values(false, true), DialectName);

}  // namespace
