// The SQL layer against the stand-in server, on Firebird and on PostgreSQL.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/link/DbAP.h"
#include "platform/core/DateTime.h"
#include "tests/foundation/sql/SqlServerFixture.h"

namespace {

// Ids(1, 3) gives "1,2,3", with no blanks and no brackets; a range that ends before it starts
// gives an empty text.
QString Ids(int AFrom, int ATo) {
  QStringList v;
  for (int i = AFrom; i <= ATo; ++i) v << QString::number(i);
  return v.join(u',');
}

// Rows 1..ACount of a table with the columns ID, GRP (ID mod 2) and F.
QString FillRows(bool APostgres, const QString& ATable, int ACount) {
  // QString::arg knows no escape for a percent sign, so the doubled one survives both calls and is
  // turned into the single modulo operator at the end.
  if (APostgres)
    return QStringLiteral("INSERT INTO %1 (ID, GRP, F) SELECT g, g %% 2, 'a' FROM generate_series(1, %2) g")
        .arg(ATable)
        .arg(ACount)
        .replace(QLatin1String("%%"), QLatin1String("%"));
  // Four copies of a ten-row digit table are joined without a condition, which numbers the rows 1
  // to 10000: the digits 2, 0, 4, 9 make 2049 + 1 = 2050. ACount must therefore not exceed 10000.
  // The last arg call fills all four places marked %3.
  return QStringLiteral(
             "INSERT INTO %1 (ID, GRP, F) SELECT N, MOD(N, 2), 'a' FROM (SELECT A.D * 1000 + B.D * 100 + C.D * 10 + "
             "E.D + 1 AS N FROM (%3) A, (%3) B, (%3) C, (%3) E) X WHERE N <= %2")
      .arg(ATable)
      .arg(ACount)
      .arg(QStringLiteral("SELECT 0 AS D FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 "
                          "FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE "
                          "UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 "
                          "FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE"));
}

// ------------------------------------------------------------ values

struct ValueCase {
  const char* Name;
  // Puts the columns under test; the ID is put by the test itself before the call.
  std::function<void(TUpdateInsertSQL&)> Fill;
  const char* Stored;    // a condition that holds for the stored row, checked in the database itself
  const char* TextBack;  // TXT as the client reads it back; null: not compared
};

// The order of the cases matters: each is stored under its position as ID, starting from 1, and
// the test below reads rows 1, 2, 9, 10 and 11 by number. A new case belongs at the end.
const ValueCase KValues[] = {
    {"Apostrophe", [](auto& b) { b.Put("TXT", "O'Neil"); }, "TXT = 'O''Neil'", "O'Neil"},
    {"NullAsText", [](auto& b) { b.Put("TXT", "NULL"); }, "TXT = 'NULL'", "NULL"},
    {"LowerNullAsText", [](auto& b) { b.Put("TXT", "null"); }, "TXT = 'null'", nullptr},
    {"TypedNull", [](auto& b) { b.PutNull("TXT"); }, "TXT IS NULL", nullptr},
    {"EmptyText", [](auto& b) { b.Put("TXT", ""); }, "TXT = ''", ""},
    {"PolishLetters", [](auto& b) { b.Put("TXT", "Zażółć gęślą jaźń – ŁÓDŹ"); }, "TXT = 'Zażółć gęślą jaźń – ŁÓDŹ'",
     "Zażółć gęślą jaźń – ŁÓDŹ"},
    {"Quotes", [](auto& b) { b.Put("TXT", "say \"hi\" and 'bye'"); }, "TXT = 'say \"hi\" and ''bye'''",
     "say \"hi\" and 'bye'"},
    {"AlreadyQuotedText", [](auto& b) { b.Put("TXT", "'quoted'"); }, "TXT = '''quoted'''", "'quoted'"},
    {"BigIntegers",
     [](auto& b) {
       // This is 2^53 + 1, which a double cannot hold: a detour through floating point would store
       // ...992. The second value checks that a 64-bit number also goes whole into a text column.
       b.Put("BIG", qint64(9007199254740993LL));
       b.Put("TXT", qint64(-9223372036854775807LL));
     },
     "BIG = 9007199254740993 AND TXT = '-9223372036854775807'", "-9223372036854775807"},
    {"DateAndDateTime",
     [](auto& b) {
       // The same moment is put twice: PutDate keeps the day and drops 13:05:07, while PutDT keeps
       // the time. PutDate_Str takes a text and also stores the day alone.
       b.PutDate("D", EncodeDateTime(2024, 2, 29, 13, 5, 7, 0));
       b.PutDT("DT", EncodeDateTime(2024, 2, 29, 13, 5, 7, 0));
       b.PutDate_Str("D2", "2023-12-31 23:59:00");
     },
     "D = '2024-02-29' AND DT = '2024-02-29 13:05:07' AND D2 = '2023-12-31'", nullptr},
    {"RePutColumn",
     [](auto& b) {
       b.Put("TXT", "first");
       // The third argument sends the text as an expression instead of a quoted value, so the
       // database computes 40+2 and NOTE holds '42'. Putting TXT again replaces its first value.
       b.Put("NOTE", "40+2", true);
       b.Put("TXT", "second");
     },
     "TXT = 'second' AND NOTE = '42'", "second"},
};

class SqlValues : public SqlServerTest {};

TEST_P(SqlValues, WrittenWithTheBuilderAndReadBackIdentical) {
  CreateTable("SQLT_VAL", "ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(200), BIG BIGINT, D DATE, D2 DATE, "
                          "DT TIMESTAMP, NOTE VARCHAR(60)");
  int id = 0;
  for (const ValueCase& c : KValues) {
    SCOPED_TRACE(c.Name);
    TUpdateInsertSQL b;
    b.Put("ID", ++id);
    c.Fill(b);
    ASSERT_TRUE(b.Insert("SQLT_VAL")) << Msgs->Boxes().join('\n').toStdString();
    // Checked in the database through the other session, so a mistake made alike in writing and in
    // reading back by the client cannot hide.
    EXPECT_EQ(DirectCount("SQLT_VAL", QStringLiteral("ID = %1 AND %2").arg(id).arg(QString::fromUtf8(c.Stored))), 1);
    if (c.TextBack) {
      int rows = 0;
      QString reply = SendSELECT("ID00000001", rows, 0, {}, "TXT", "SQLT_VAL", QStringLiteral("ID = %1").arg(id));
      ASSERT_TRUE(IsResultOK(reply));
      EXPECT_EQ(rows, 1);
      EXPECT_EQ(AsString(reply, 1), QString::fromUtf8(c.TextBack));
    }
  }
  // Row 10 is the DateAndDateTime case. The values are then read by position in the field list,
  // counted from 1.
  ASSERT_TRUE(QUICK_Select("D, DT, BIG", "SQLT_VAL", "ID = 10"));
  EXPECT_EQ(QUICK_AsDateStr(1), QStringLiteral("2024-02-29"));
  EXPECT_NEAR(QUICK_AsDateTime(2).Value(), EncodeDateTime(2024, 2, 29, 13, 5, 7, 0).Value(), 1e-6);
  ASSERT_TRUE(QUICK_Select("BIG", "SQLT_VAL", "ID = 9"));
  // The column was selected as BIG and is asked for as "big": the lookup by name ignores case.
  EXPECT_EQ(QUICK_AsStringByName("big"), QStringLiteral("9007199254740993"));

  // An update changes only what was put; a typed null clears a column.
  TUpdateInsertSQL u;
  u.Put("TXT", "O'Neil-Smith");
  u.PutNull("NOTE");
  EXPECT_EQ(u.UpdateCount("SQLT_VAL", "ID = 11"), 1);
  EXPECT_EQ(DirectCount("SQLT_VAL", "ID = 11 AND TXT = 'O''Neil-Smith' AND NOTE IS NULL"), 1);
  u.Put("TXT", "NULL");
  // Row 2 holds the text 'NULL' already and is counted as updated all the same. Row 3 holds 'null'
  // in lower case, so the check below finds two rows and not three.
  EXPECT_EQ(u.UpdateCount("SQLT_VAL", "ID IN (1, 2)"), 2);
  EXPECT_EQ(DirectCount("SQLT_VAL", "TXT = 'NULL'"), 2);
}

TEST_P(SqlValues, UpdateOfAllRowsOnlyWhenAskedFor) {
  CreateTable("SQLT_ALL", "ID INTEGER NOT NULL PRIMARY KEY, F VARCHAR(10)");
  for (int i = 1; i <= 3; ++i) {
    TUpdateInsertSQL b;
    b.Put("ID", i);
    b.Put("F", "a");
    ASSERT_TRUE(b.Insert("SQLT_ALL"));
  }
  ClearLog();
  TUpdateInsertSQL u;
  u.Put("F", "b");
  // An empty condition is refused with -1 before anything is sent, so the caller can tell it from
  // an update that matched no row.
  EXPECT_EQ(u.UpdateCount("SQLT_ALL", ""), -1);
  EXPECT_TRUE(Statements().isEmpty());
  EXPECT_FALSE(UPDATE("SQLT_ALL", "F = 'c'", ""));
  EXPECT_EQ(DirectCount("SQLT_ALL", "F = 'a'"), 3);
  u.Put("F", "b");
  // The last argument permits the update of all rows, as it does in UPDATE below. The table has no
  // audit columns, hence tfNoFooter.
  EXPECT_EQ(u.UpdateCount("SQLT_ALL", "", tfNoFooter, true, true), 3);
  EXPECT_TRUE(UPDATE("SQLT_ALL", "F = 'c'", "", false, false, true));
  EXPECT_EQ(DirectCount("SQLT_ALL", "F = 'c'"), 3);
}

TEST_P(SqlValues, AuditColumnsCarryTheUser) {
  TUpdateInsertSQL b;
  b.Put("NAME", "CHANGE_USER=1");  // a value that names an audit column is only a value
  b.Put("LOGIN", "audit_" + QString::number(Postgres()));
  b.Put("USRTYPE", 0);
  // With tfWithFooter the insert also fills CREATE_USER and CREATE_TIME, and the update further
  // down fills CHANGE_USER and CHANGE_TIME. The user is the session's code, and the call returns
  // the CODE of the new row.
  const int code = b.InsertReturningField("G_USERS", "CODE", tfWithFooter);
  ASSERT_GT(code, 0) << Msgs->Boxes().join('\n').toStdString();
  const QString who = Session->FUserCode;
  EXPECT_EQ(DirectCount("G_USERS", QStringLiteral("CODE = %1 AND CREATE_USER = %2 AND CREATE_TIME IS NOT NULL").arg(code).arg(who)), 1);
  b.Put("NAME", "x");
  EXPECT_EQ(b.UpdateCount("G_USERS", QStringLiteral("CODE = %1").arg(code), tfWithFooter), 1);
  EXPECT_EQ(DirectCount("G_USERS", QStringLiteral("CODE = %1 AND CHANGE_USER = %2 AND CHANGE_TIME IS NOT NULL").arg(code).arg(who)), 1);
  // G_USERS is not a table this test creates, so the row has to be taken out again.
  Direct(QStringLiteral("DELETE FROM G_USERS WHERE CODE = %1").arg(code));
}

// Bool() runs each test twice: false is Firebird, true is PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Both, SqlValues, ::testing::Bool(), DialectName);

// ------------------------------------------------------------ transactions

class SqlTransactions : public SqlServerTest {};

TEST_P(SqlTransactions, AFailedStatementLeavesNothingStored) {
  CreateTable("SQLT_TX", "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20)");
  ASSERT_TRUE(SQL::BeginTransaction());
  EXPECT_TRUE(SQL::TransactionActive());
  TUpdateInsertSQL b;
  b.Put("ID", 1);
  EXPECT_TRUE(b.Insert("SQLT_TX"));
  // This failure marks the whole transaction as failed. From here on the layer refuses statements
  // on its own side, and Commit too, until RollBack ends the transaction.
  b.Put("ID", 1);  // the same key again fails
  EXPECT_FALSE(b.Insert("SQLT_TX"));
  ClearLog();
  b.Put("ID", 2);  // a good statement after the failure is not sent
  EXPECT_FALSE(b.Insert("SQLT_TX"));
  EXPECT_TRUE(Statements().isEmpty());
  // A refused Commit leaves the transaction open, so the caller still has to roll back. Row 1 went
  // in without an error, yet the other session does not see it before or after the rollback.
  EXPECT_FALSE(SQL::Commit());
  EXPECT_TRUE(SQL::TransactionActive());
  EXPECT_EQ(DirectCount("SQLT_TX", ""), 0);
  EXPECT_TRUE(SQL::RollBack());
  EXPECT_FALSE(SQL::TransactionActive());
  EXPECT_EQ(DirectCount("SQLT_TX", ""), 0);

  // Ended, the layer sends again; a committed transaction stores its rows.
  ASSERT_TRUE(SQL::BeginTransaction());
  b.Put("ID", 3);
  EXPECT_TRUE(b.Insert("SQLT_TX"));
  // The row is inserted but not committed, so the other session still counts none; after Commit it
  // finds it.
  EXPECT_EQ(DirectCount("SQLT_TX", ""), 0);
  EXPECT_TRUE(SQL::Commit());
  EXPECT_EQ(DirectCount("SQLT_TX", "ID = 3"), 1);
}

TEST_P(SqlTransactions, BeginRefusedByTheServerOpensNothing) {
  QString reply;
  // The request goes straight through the link and past SQL::BeginTransaction, so the client's own
  // flag stays unset while the server is already busy with a transaction.
  AP::SQLSend("ID1", "03", nullptr, QString(), 0, 1, false, reply);  // the server now holds a transaction
  ASSERT_TRUE(reply.startsWith("OK"));
  EXPECT_FALSE(SQL::BeginTransaction());
  EXPECT_FALSE(AP::InTransaction);
  EXPECT_FALSE(SQL::TransactionActive());
  // TearDown rolls back only when AP::InTransaction is set, which it is not here, so the test ends
  // the server's transaction itself.
  AP::SQLSend("ID1", "05", nullptr, QString(), 0, 1, false, reply);
}

TEST_P(SqlTransactions, OpenTransactionAsksBeforeABegin) {
  ASSERT_TRUE(SQL::BeginTransaction());
  // Answers holds the reply to the question that a second begin asks. A no keeps the open
  // transaction and returns false; a yes goes on and returns true, and a single RollBack is then
  // enough to leave nothing open.
  Msgs->Answers = {false};
  EXPECT_FALSE(SQL::BeginTransaction());
  EXPECT_TRUE(AP::InTransaction);
  Msgs->Answers = {true};
  EXPECT_TRUE(SQL::BeginTransaction());
  EXPECT_TRUE(SQL::RollBack());
  EXPECT_TRUE(SQL::Commit());  // nothing open: nothing sent
}

INSTANTIATE_TEST_SUITE_P(Both, SqlTransactions, ::testing::Bool(), DialectName);

// ------------------------------------------------------------ updates by IN lists

class SqlUpdates : public SqlServerTest {};

TEST_P(SqlUpdates, LongInListWithATailUpdatesExactlyItsRows) {
  CreateTable("SQLT_ROWS", "ID INTEGER NOT NULL PRIMARY KEY, GRP INTEGER, F VARCHAR(10)");
  ASSERT_TRUE(Direct(FillRows(Postgres(), "SQLT_ROWS", 2050)).startsWith("OK"));
  ASSERT_EQ(DirectCount("SQLT_ROWS", ""), 2050);
  ClearLog();
  // The long list is cut into two statements, and each has to repeat the tail after the bracket.
  // Half of the IDs 1 to 2000 are odd, so 1000 rows change; a statement that lost "AND GRP = 1"
  // would change even rows as well.
  EXPECT_TRUE(UPDATE_1("SQLT_ROWS", "F", "x", "ID IN (" + Ids(1, 2000) + ") AND GRP = 1"));
  const QStringList sent = Statements();
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].count(u',') , 1300);
  EXPECT_TRUE(sent[0].endsWith(") AND GRP = 1")) << sent[0].right(40).toStdString();
  EXPECT_TRUE(sent[1].endsWith(") AND GRP = 1"));
  EXPECT_EQ(DirectCount("SQLT_ROWS", "F = 'x'"), 1000);
  EXPECT_EQ(DirectCount("SQLT_ROWS", "F = 'x' AND (GRP <> 1 OR ID > 2000)"), 0);

  // A NOT elsewhere in the condition does not stop the cut.
  ClearLog();
  // The list holds 50 + 1300 = 1350 IDs, again more than one statement takes. The column is
  // written with its table name here, and the part before the list must be repeated in both
  // statements.
  EXPECT_TRUE(UPDATE_1("SQLT_ROWS", "GRP", "3", "F IS NOT NULL AND SQLT_ROWS.ID IN (" + Ids(2001, 2050) + "," + Ids(1, 1300) + ")"));
  EXPECT_EQ(Statements().size(), 2);
  EXPECT_EQ(DirectCount("SQLT_ROWS", "GRP = 3"), 1350);
  // These two calls put GRP back to ID mod 2, as FillRows had set it.
  EXPECT_TRUE(UPDATE_1Int("SQLT_ROWS", "GRP", 1, "MOD(ID, 2) = 1"));
  EXPECT_TRUE(UPDATE_1Int("SQLT_ROWS", "GRP", 0, "MOD(ID, 2) = 0"));

  // A negated list is not cut: it goes out whole.
  ClearLog();
  // Cutting a negated list would be wrong: each part would change the rows named in the other
  // part, and together they would change the whole table. Sent whole, it changes 2050 - 1500 = 550
  // rows.
  EXPECT_TRUE(UPDATE_1("SQLT_ROWS", "F", "y", "ID NOT IN (" + Ids(1, 1500) + ")"));
  EXPECT_EQ(Statements().size(), 1);
  EXPECT_EQ(DirectCount("SQLT_ROWS", "F = 'y'"), 550);

  // Values that are no literals, and empty lists, send nothing.
  ClearLog();
  // An item such as 2 + 3 is no literal, so the list is refused instead of being cut or sent as it
  // stands. The subquery below is no list of values and passes unchanged, reaching rows 1 and 2.
  EXPECT_FALSE(UPDATE_1("SQLT_ROWS", "F", "z", "ID IN (1, 2 + 3)"));
  EXPECT_FALSE(UPDATE_1("SQLT_ROWS", "F", "z", "ID IN ()"));
  EXPECT_TRUE(Statements().isEmpty());
  EXPECT_TRUE(UPDATE_1("SQLT_ROWS", "F", "O'Neil", "ID IN (SELECT ID FROM SQLT_ROWS WHERE ID < 3)"));
  EXPECT_EQ(DirectCount("SQLT_ROWS", "F = 'O''Neil'"), 2);
  EXPECT_TRUE(UPDATE_1Int("SQLT_ROWS", "GRP", 7, "ID = 5"));
  EXPECT_EQ(DirectCount("SQLT_ROWS", "GRP = 7"), 1);

  // The first group fails (the value is too long): the second is not sent.
  const int before = DirectCount("SQLT_ROWS", "F = 'x'");
  ClearLog();
  // The value has 20 characters and F takes 10. The first statement fails, and the second, which
  // would fail too, must not follow it.
  EXPECT_FALSE(UPDATE_1("SQLT_ROWS", "F", "far too long a value", "ID IN (" + Ids(1, 2000) + ")"));
  EXPECT_EQ(Statements().size(), 1);
  EXPECT_EQ(DirectCount("SQLT_ROWS", "F = 'x'"), before);
}

INSTANTIATE_TEST_SUITE_P(Both, SqlUpdates, ::testing::Bool(), DialectName);

// ------------------------------------------------------------ reading

class SqlReading : public SqlServerTest {
protected:
  // The base SetUp comes first because the inserts need the connection. IDs 1, 3 and 5 get GRP 1,
  // and 2 and 4 get GRP 0, which the counts in the tests rely on. The log is cleared last, so a
  // test sees its own statements only.
  void SetUp() override {
    SqlServerTest::SetUp();
    CreateTable("SQLT_PAGE", "ID INTEGER NOT NULL PRIMARY KEY, GRP INTEGER, NAME VARCHAR(40)");
    const char* names[] = {"Ala", "O'Neil", "\"Quoted\"", "Łódź", "Ewa"};
    for (int i = 1; i <= 5; ++i) {
      TUpdateInsertSQL b;
      b.Put("ID", i);
      b.Put("GRP", i % 2);
      b.Put("NAME", names[i - 1]);
      ASSERT_TRUE(b.Insert("SQLT_PAGE"));
    }
    ClearLog();
  }
};

TEST_P(SqlReading, PagesOfTwoOverFiveRows) {
  const int expected[] = {2, 2, 1};
  for (int page = 0; page < 3; ++page) {
    int rows = -1;
    // The statement asks for one row more than the page holds, which shows whether another page
    // follows. The last page skips 4 rows and finds row 5 alone, so its reply ends with NONEXT,
    // while the first two report 2 rows without it.
    const QString reply = SendSELECT("ID1", rows, 2, {}, "ID, NAME", "SQLT_PAGE", "", "", "ID", "", page * 2);
    EXPECT_TRUE(reply.startsWith("OK")) << reply.toStdString();
    EXPECT_EQ(rows, expected[page]) << page;
    EXPECT_EQ(reply.endsWith("NONEXT{#}"), page == 2) << reply.toStdString();
  }
  const QStringList sent = Statements();
  ASSERT_EQ(sent.size(), 3);
  EXPECT_TRUE(sent[2].contains(Postgres() ? "LIMIT 3 OFFSET 4" : "SELECT FIRST 3 SKIP 4")) << sent[2].toStdString();

  int rows = 0;
  // Reading backward turns the order by ID around: of the rows above 3, number 5 comes first.
  QString reply = SendSELECT("ID1", rows, 0, qoBackward, "ID", "SQLT_PAGE", "", "ID > 3", "ID");
  ASSERT_TRUE(IsResultOK(reply));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(AsInteger(reply, 1), 5);
}

TEST_P(SqlReading, DistinctOrderedByAColumnOutsideTheList) {
  int rows = 0;
  // PostgreSQL wants the order columns of a DISTINCT query in its select list, so ID has to be
  // selected along with NAME and then left out of the reply. The rows come as 5, 3, 1, which puts
  // Ewa first.
  QString reply = SendSELECT("ID1", rows, 0, qoDistinct, "NAME", "SQLT_PAGE", "GRP = 1", "", "ID DESC");
  ASSERT_TRUE(IsResultOK(reply)) << reply.toStdString() << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(AsString(reply, 1), QStringLiteral("Ewa"));
  EXPECT_EQ(AsString(reply, 2), QString()) << "only the listed column comes back";
}

// A rights filter that rewrites SELECTs the way the data-rights check does:
// taken apart, one more condition, written again. What cannot be taken apart
// is refused, so it never reaches the server unfiltered.
TEST_P(SqlReading, RewrittenSelectsAndRefusedOnes) {
  IDatabase& d = TDatabase::Driver();
  // The filter gets each statement before it is sent and returns the text to send instead. An
  // empty text refuses the statement; anything that is neither SELECT nor WITH passes unchanged.
  AP::OnRequestFilter = [&d](const QString& AStatement) {
    if (!AStatement.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
        !AStatement.trimmed().startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
      return AStatement;
    try {
      TQueryParams p = d.RawSQLToQueryParams(AStatement);
      // AddFilter brackets the condition already there, so the caller's OR cannot weaken the added
      // one: "(ID > 1 OR ID = 1) and GRP = 1" leaves rows 1, 3 and 5.
      p.AddFilter(QStringLiteral("GRP = 1"));
      return d.GetRawSQLSelectQuery(p);
    } catch (const ESqlSplitError&) {
      return QString();
    }
  };
  int rows = 0;
  QString reply = SendSELECT("ID1", rows, 2, {}, "ID, NAME", "SQLT_PAGE", "ID > 1 OR ID = 1", "", "ID");
  ASSERT_TRUE(IsResultOK(reply)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(AsInteger(reply, 1), 1);
  EXPECT_EQ(SQL::Count("ID", "SQLT_PAGE"), 3);
  const QString union_ = QStringLiteral("SELECT ID FROM SQLT_PAGE UNION SELECT ID FROM SQLT_PAGE{#}1");
  // A UNION cannot be split into query parts, nor can the WITH below, so the filter refuses them
  // and the caller gets an empty reply.
  EXPECT_EQ(SendStatement("ID1", "02", AP::MakeRequestStream(union_)), QString());
  const QString with = QStringLiteral("WITH X AS (SELECT ID FROM SQLT_PAGE) SELECT ID FROM X{#}1");
  EXPECT_EQ(SendStatement("ID1", "02", AP::MakeRequestStream(with)), QString());
  // The filter is global and would go on rewriting the statements of later tests.
  AP::OnRequestFilter = {};
  EXPECT_TRUE(Statements().filter("UNION").isEmpty());
}

TEST_P(SqlReading, SplitsAndQuickReader) {
  TStringList ids, names;
  // The lists are filled in the order of the fields, and the result is the number of rows. The
  // lists count from 0, so names[1] belongs to row 2.
  EXPECT_EQ(SelectColumns({&ids, &names}, "SQLT_PAGE", "ID, NAME", "", "ID", ""), 5);
  EXPECT_EQ(names[1], QStringLiteral("O'Neil"));
  EXPECT_EQ(names[2], QStringLiteral("\"Quoted\""));
  EXPECT_EQ(names[3], QStringLiteral("Łódź"));
  ASSERT_TRUE(QUICK_Select("ID, NAME", "SQLT_PAGE", "ID = 4"));
  EXPECT_EQ(QUICK_RowCount, 1);
  EXPECT_EQ(QUICK_AsIntegerByName("id"), 4);
  EXPECT_EQ(QUICK_AsStringByName("NAME"), QStringLiteral("Łódź"));
  EXPECT_EQ(QUICK_AsStringByName("MISSING"), QString());
  EXPECT_FALSE(QUICK_Select("ID", "SQLT_PAGE", "ID = 99"));
}

TEST_P(SqlReading, CountMaxSumAndDelete) {
  EXPECT_EQ(SQL::Count("ID", "SQLT_PAGE"), 5);
  EXPECT_EQ(SQL::Count("ID", "SQLT_PAGE", "GRP = 1"), 3);
  EXPECT_EQ(SQL::Max("ID", "SQLT_PAGE"), 5);
  // No matching row gives -1, as does a failed count below. A count refused by the filter gives 0
  // instead.
  EXPECT_EQ(SQL::Max("ID", "SQLT_PAGE", "ID > 100"), -1);
  EXPECT_FLOAT_EQ(SQL::Sum("ID", "SQLT_PAGE", "GRP = 0"), 6.0f);
  EXPECT_EQ(SQL::Count("NO_SUCH_COLUMN", "SQLT_PAGE"), -1);
  AP::OnRequestFilter = [](const QString&) { return QString(); };  // the data rights refuse everything
  EXPECT_EQ(SQL::Count("ID", "SQLT_PAGE"), 0);
  // Count_Ign gets past the filter, and BypassDataRights must be off again when it returns, or
  // later statements would go unfiltered.
  EXPECT_EQ(SQL::Count_Ign("ID", "SQLT_PAGE"), 5);
  EXPECT_FALSE(AP::BypassDataRights);
  AP::OnRequestFilter = {};

  ClearLog();
  // Without a condition Delete asks first, and this answer stops it before anything is sent.
  // Passing true as the third argument, as at the end, lets the empty condition through.
  Msgs->Answers = {false};
  EXPECT_FALSE(SQL::Delete("SQLT_PAGE", ""));
  EXPECT_TRUE(Statements().isEmpty());
  EXPECT_TRUE(SQL::Delete("SQLT_PAGE", "ID = 1"));
  EXPECT_EQ(DeletedRowCount, 1);
  // DeleteE reports by exception: EDatabaseError when the database rejects the statement,
  // EArgumentException when the table name is blank.
  EXPECT_THROW(SQL::DeleteE("SQLT_PAGE", "NO_SUCH_COLUMN = 1"), EDatabaseError);
  EXPECT_THROW(SQL::DeleteE(" ", "ID = 1"), EArgumentException);
  EXPECT_TRUE(SQL::Delete("SQLT_PAGE", "", true));
  EXPECT_EQ(DirectCount("SQLT_PAGE", ""), 0);
}

TEST_P(SqlReading, CopyRecordKeepsTheText) {
  EXPECT_TRUE(SQL::CopyRecord("SQLT_PAGE", "ID, GRP, NAME", "ID = 3", "ID=30"));
  EXPECT_EQ(DirectCount("SQLT_PAGE", "ID = 30 AND NAME = '\"Quoted\"' AND GRP = 1"), 1);
  // The commas and doubled apostrophes inside the quotes belong to the value, so the list of new
  // values must not be split there.
  EXPECT_TRUE(SQL::CopyRecord("SQLT_PAGE", "ID, NAME", "ID = 2", "ID=20, NAME='Mc''Neil, \"Jr\"'"));
  EXPECT_EQ(DirectCount("SQLT_PAGE", "ID = 20 AND NAME = 'Mc''Neil, \"Jr\"'"), 1);
  // NOPE is not among the copied columns: it is skipped with a warning, and the row is copied all
  // the same.
  EXPECT_TRUE(SQL::CopyRecord("SQLT_PAGE", "ID, NAME", "ID = 4", "ID=40, NOPE=1"));
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_EQ(DirectCount("SQLT_PAGE", "ID = 40 AND NAME = 'Łódź'"), 1);
  // The condition matches rows 1, 3, 5 and the copy 30. CopyRecord wants a single source row, so
  // it copies nothing and warns a second time.
  EXPECT_FALSE(SQL::CopyRecord("SQLT_PAGE", "ID, NAME", "GRP = 1", "ID=50"));
  EXPECT_EQ(Msgs->Of("warning").size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Both, SqlReading, ::testing::Bool(), DialectName);

// ------------------------------------------------------------ generators, change log, BLOBs

class SqlKeys : public SqlServerTest {
protected:
  // Inserts a student without an ID and returns the one the database layer obtained for it.
  int NewStudent(const QString& AAlbum) {
    TUpdateInsertSQL b;
    b.Put("UNV", 1);
    b.Put("ALBUM", AAlbum);
    return b.InsertGetID("E_STUDENTS");
  }
};

TEST_P(SqlKeys, GeneratorOfTheStudentsGivesFreshIds) {
  const QString generator = SQL::GetGeneratorName("E_STUDENTS");
  ASSERT_FALSE(generator.isEmpty());
  // This call draws n from the generator. Storing n + 1 and n + 2 by hand then makes GetNewID draw
  // both, find them taken and settle on n + 3, so the students inserted later must lie above that.
  const QString next = SQL::GetGeneratorNextValue(generator);
  bool ok = false;
  const int n = next.toInt(&ok);
  ASSERT_TRUE(ok) << next.toStdString();
  // The next two values are taken already: GetNewID skips them.
  for (int k = 1; k <= 2; ++k) {
    TUpdateInsertSQL b;
    b.Put("ID", n + k);
    b.Put("UNV", 1);
    b.Put("ALBUM", QString::number(9700000 + n * 10 + k));
    ASSERT_TRUE(b.Insert("E_STUDENTS"));
  }
  EXPECT_EQ(SQL::GetNewID("E_STUDENTS", "ID"), QString::number(n + 3));
  const int a = NewStudent(QString::number(9700000 + n * 10 + 5));
  const int b = NewStudent(QString::number(9700000 + n * 10 + 6));
  EXPECT_GT(a, n + 3);
  EXPECT_GT(b, a);
  EXPECT_EQ(SQL::GetGeneratorName("NO_SUCH_TABLE"), QString());
  EXPECT_EQ(SQL::GetNewID("NO_SUCH_TABLE", "ID"), QString());
}

TEST_P(SqlKeys, ChangeLogRow) {
  SQL::LogChange("E_STUDENTS", "NAME", "O'Neil", 77);
  EXPECT_EQ(DirectCount("G_DATA_MONITOR", QStringLiteral("DATA_TABLE = 'E_STUDENTS' AND DATA_VALUE = 'O''Neil' AND "
                                                         "DATA_ID = 77 AND CHANGE_USER = %1 AND CHANGE_TIME IS NOT NULL")
                                              .arg(Session->FUserCode)),
            1);
}

TEST_P(SqlKeys, BlobsOf25000BytesRoundTrip) {
  QByteArray binary(25000, '\0');
  // Without i / 256 the pattern would repeat every 256 bytes, and pieces put together in the wrong
  // order could still match. The term shifts each block by one.
  for (int i = 0; i < binary.size(); ++i) binary[i] = char((i * 7 + i / 256) & 0xFF);
  const int student = NewStudent(QString::number(9690000 + int(Postgres())));
  ASSERT_GT(student, 0);
  ClearLog();
  ASSERT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", binary));
  QStringList pieces;
  for (const auto& e : Server->RequestLog())
    if (e.Code == "33") pieces << QString::fromStdString(e.Body.substr(0, 1));
  // The first character of each body marks the place of a piece: 0 for the first, 1 for those
  // between, 2 for the last. The 25000 bytes go out in five.
  EXPECT_EQ(pieces, (QStringList{"0", "1", "1", "1", "2"}));
  EXPECT_EQ(DirectCount("E_STUDENTS", QStringLiteral("ID = %1 AND JPG_SIZE = 25000").arg(student)), 1);
  const QByteArray* back = SQL::SelectBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, binary);

  const QString chunk = QStringLiteral("Zażółć gęślą jaźń O'Neil \"x\" ");
  QString text;
  while (text.toUtf8().size() + chunk.toUtf8().size() <= 25000) text += chunk;
  // The rest is filled with dots of one byte each, to reach exactly 25000 bytes of UTF-8. The
  // Polish letters take two bytes, so a size counted in characters would come out too small.
  text += QString(25000 - text.toUtf8().size(), u'.');
  const QByteArray utf8 = text.toUtf8();
  ASSERT_EQ(utf8.size(), 25000);
  const int key = SQL::InsertBLOB("G_TEMPLATES", "CONTENT_SIZE", "CONTENT", "ID", "text", TTextEncoding::Utf8, utf8);
  ASSERT_GT(key, 0) << Msgs->Boxes().join('\n').toStdString();
  const QByteArray* textBack = SQL::SelectBLOB("G_TEMPLATES", "CONTENT_SIZE", "CONTENT", QString::number(key), "ID",
                                               "text", TTextEncoding::Utf8);
  ASSERT_NE(textBack, nullptr);
  EXPECT_EQ(*textBack, utf8);

  // An empty array is a valid value: it is stored with size 0 and is not taken for a failure.
  EXPECT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", QByteArray()));
  EXPECT_EQ(DirectCount("E_STUDENTS", QStringLiteral("ID = %1 AND JPG_SIZE = 0").arg(student)), 1);
}

// A next value that does not come ("?") gives no key, and is never looked up
// in the table as if it were one.
TEST_P(SqlKeys, NewIdFromAGeneratorThatGivesNoValueIsEmpty) {
  ClearLog();
  EXPECT_EQ(SQL::GetNewID("E_STUDENTS", "ID", "NO_SUCH_GENERATOR"), QString());
  // The check for a key already taken would show up in the log as a COUNT( statement.
  for (const QString& s : Statements()) EXPECT_FALSE(s.contains(QStringLiteral("COUNT("), Qt::CaseInsensitive)) << s.toStdString();
}

// A generator name goes into the statement as a name: "?" and any other text
// that is no plain name is refused before anything is sent.
TEST_P(SqlKeys, UnsafeGeneratorNamesAreRefusedBeforeSending) {
  // Each of these breaks the form of a plain name: by a question mark, a blank, a quote, a
  // semicolon or a leading digit, or by text that would end the expression and go on as SQL.
  const char* names[] = {"?", " ? ", "GEN ID", "G, 1) FROM RDB$DATABASE --", "s'); DELETE FROM E_STUDENTS; --",
                         "\"GEN\"", "GEN;", "1GEN", " "};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ClearLog();
    EXPECT_THROW(SQL::GetNewID("E_STUDENTS", "ID", QString::fromUtf8(name)), EArgumentException);
    EXPECT_THROW(SQL::GetGeneratorNextValue(QString::fromUtf8(name)), EArgumentException);
    EXPECT_EQ(Statements(), QStringList());
  }
}

// Replies are inflated only for a request that allowed compression. A stored
// file that itself is a zlib stream comes back byte for byte either way.
TEST_P(SqlKeys, FileRepliesInflatedOnlyWhenCompressionWasAsked) {
  const int student = NewStudent(QString::number(9690010 + int(Postgres())));
  ASSERT_GT(student, 0);
  // qCompress puts four bytes with the length in front of the zlib stream; mid(4) drops them, so
  // the stored file starts with the zlib header checked below.
  const QByteArray zlibFile = qCompress(QByteArray("a file that is a zlib stream itself, ") .repeated(20)).mid(4);
  ASSERT_EQ(zlibFile.left(2), QByteArray("\x78\x9c", 2));
  QByteArray large(9000, '\0');
  for (int i = 0; i < large.size(); ++i) large[i] = char((i * 13) & 0xFF);
  for (const QByteArray& file : {zlibFile, large}) {
    ASSERT_TRUE(SQL::UpdateBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", file));
    // Without compression asked, a reader that judged by the first bytes would inflate the zlib
    // file and return its text. With it asked, one layer at most may be removed, and the stored
    // bytes must come out.
    for (bool compress : {false, true}) {
      SCOPED_TRACE(testing::Message() << file.size() << " bytes, compression " << (compress ? "asked" : "not asked"));
      const QByteArray* back =
          SQL::SelectBinaryBLOB("E_STUDENTS", "JPG_SIZE", "JPG_BLOB", QString::number(student), "ID", compress);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(*back, file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Both, SqlKeys, ::testing::Bool(), DialectName);

}  // namespace
