// The stand-in's didactic commands through the client's wrappers, on both
// databases: the conflict search "26" over a table of meeting cases, the key
// change "07" and the delete with dependants "08" of courses and blocks (a
// taken key refused, one transaction), and the courses' activity "09".

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// The semester under which these tests put their meetings, calendar days, classes and entries. It
// is text so that it can go straight into SQL and into the wrappers. Clean deletes by it, so a row
// written under another semester could outlive its test.
constexpr const char* kCommandSem = "20991";

// Puts rows in with plain SQL, calls one client wrapper, then reads its reply or the tables with
// plain SQL again, so the wrapper is the one step under test. Clean finds the rows by the semester
// or by the prefixes KRX and BLX; a new course or block code has to keep its prefix.
class OfferCommandsServerTest : public LoggedInTest {
protected:
  // Clean runs SQL, so it is skipped when Server is null, and it comes before the base's TearDown,
  // while the fixture is still up.
  void TearDown() override {
    if (Server) Clean();
    LoggedInTest::TearDown();
  }
  void Clean() {
    // These tables are cleared by semester and not by code, because class codes such as KRA or
    // KRU1 do not match the KRX prefix.
    for (const char* t : {"D_UNITS", "D_UTSDAY", "D_UTSTCH", "D_CALENDAR", "D_COURSES"})
      Direct(QString("DELETE FROM %1 WHERE SEM=%2").arg(t, kCommandSem));
    // The prefix also catches a course after its key change: one added as KRX01 may end as KRX03.
    // Forms and memberships go before the courses and blocks they point to.
    Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'KRX%'");
    // A membership has two ends, and a test may write one whose block row was not added, so either
    // code is enough to delete it.
    Direct("DELETE FROM D_OFRBLK WHERE OFR_CD LIKE 'KRX%' OR BLK_CD LIKE 'BLX%'");
    Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRX%'");
    Direct("DELETE FROM D_BLOCKS WHERE CODE LIKE 'BLX%'");
  }
  // One meeting of a unit: weekday and parity, or a date; times; room; teacher.
  void Meeting(const QString& AUnit, int AParity, int ADow, const QString& AFrom, const QString& ATo,
               const QString& ARoom, const QString& ATeacher, const QString& ADate = QString()) {
    // Adds one meeting and its teacher; IDX is fixed at 1, so this helper is called once for a
    // unit. The arg calls fill the lowest free markers in turn: %1 and %2, then parity %3, weekday
    // %4, and last the times, date and room as %5 to %8. The date brings its own quotes, since
    // NULL has to stand without them.
    DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, OBJ_CD, PLC_CD) "
                     "VALUES (%1, '%2', 1, %3, %4, '%5', '%6', %7, 'A1', '%8')")
                 .arg(kCommandSem, AUnit)
                 .arg(AParity)
                 .arg(ADow)
                 .arg(AFrom, ATo, ADate.isEmpty() ? QString("NULL") : "'" + ADate + "'", ARoom));
    // The teacher is tied to the unit and semester, not to the meeting, so a teacher conflict has
    // to be found through both tables.
    DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD) VALUES ('%1', %2, '%3')").arg(AUnit, kCommandSem, ATeacher));
  }
  // Gives the raw reply, errors included. With a unit code the stored meetings are checked; the
  // tests of a proposed term pass an empty unit, the term's fields and a teacher instead.
  QString Conflicts(const QString& AUnit, bool ARooms, bool ATeachers, const QString& ATerm = QString(),
                    const QString& ATeacher = QString()) {
    QString reply;
    SQLCheckConflicts(kCommandSem, AUnit, ARooms, ATeachers, ATerm, ATeacher, reply);
    return reply;
  }
  // A course with just a code and two titles. One arg fills every %1, so KRX01 gets the title
  // "Kurs KRX01".
  void Offer(const QString& ACode) {
    DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('%1', 'Kurs %1', 'Kurs %1')").arg(ACode));
  }
  // The count comes back as text, which is why the tests compare it with "1" and not with 1.
  QString Count(const QString& ATable, const QString& AWhere) {
    return DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere));
  }
};

TEST_P(OfferCommandsServerTest, ConflictsOfMeetingsByParityDateTimeRoomAndTeacher) {
  // The calendar: Tuesday 2099-10-06 in a week of parity 2, Tuesday
  // 2099-10-13 of parity 3.
  DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (%1, 2, 2, '2099-10-06')").arg(kCommandSem));
  // The two days differ in parity alone, so the dated cases show that a date is turned into its
  // week's parity: 2099-10-13 clashes with a weekly class of parity 3 and not with one of parity
  // 2.
  DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (%1, 3, 2, '2099-10-13')").arg(kCommandSem));
  // An empty Date makes a weekly meeting, as Meeting then writes NULL. The dated cases carry
  // parity 5.
  struct Meet {
    int Parity, Dow;
    const char *From, *To, *Room, *Teacher, *Date;
  };
  // The expected reply is "OK", the units sharing a room, then the units sharing a teacher, with
  // "{#}" after each part. In the first case 09:00-10:30 and 10:00-11:00 overlap in room 101 but
  // the teachers are T001 and T002, so KRB stands in the room part and the teacher part is empty.
  const struct {
    const char* What;
    Meet Own, Other;
    bool Rooms, Teachers;
    const char* Reply;
  } cases[] = {
      {"parity 1 meets 2", {1, 2, "09:00", "10:30", "101", "T001", ""}, {2, 2, "10:00", "11:00", "101", "T002", ""},
       true, true, "OK{#}KRB{#}{#}"},
      {"parity 2 meets 2", {2, 2, "09:00", "10:30", "101", "T001", ""}, {2, 2, "10:00", "11:00", "101", "T001", ""},
       true, true, "OK{#}KRB{#}KRB{#}"},
      {"parity 2 misses 3", {2, 2, "09:00", "10:30", "101", "T001", ""}, {3, 2, "10:00", "11:00", "101", "T001", ""},
       true, true, "OK{#}{#}{#}"},
      {"another weekday", {1, 2, "09:00", "10:30", "101", "T001", ""}, {1, 3, "09:00", "10:30", "101", "T001", ""},
       true, true, "OK{#}{#}{#}"},
      {"times touching at 9:00", {1, 2, "09:00", "10:30", "101", "T001", ""},
       {1, 2, "07:30", "09:00", "101", "T001", ""}, true, true, "OK{#}{#}{#}"},
      {"a date in a week of the weekly parity", {2, 2, "09:00", "10:30", "101", "T001", ""},
       {5, 2, "10:00", "11:00", "101", "T002", "2099-10-06"}, true, true, "OK{#}KRB{#}{#}"},
      {"a date in a week of the other parity", {2, 2, "09:00", "10:30", "101", "T001", ""},
       {5, 2, "10:00", "11:00", "101", "T001", "2099-10-13"}, true, true, "OK{#}{#}{#}"},
      {"a dated class checked against a weekly one", {5, 2, "09:00", "10:30", "101", "T001", "2099-10-13"},
       {3, 2, "10:00", "11:00", "101", "T001", ""}, true, true, "OK{#}KRB{#}KRB{#}"},
      {"two dates of one day", {5, 2, "09:00", "10:30", "101", "T001", "2099-10-06"},
       {5, 2, "10:00", "11:00", "102", "T001", "2099-10-06"}, true, true, "OK{#}{#}KRB{#}"},
      {"another room with the same teacher", {1, 2, "09:00", "10:30", "101", "T001", ""},
       {1, 2, "09:30", "10:00", "102", "T001", ""}, true, true, "OK{#}{#}KRB{#}"},
      {"rooms alone", {1, 2, "09:00", "10:30", "101", "T001", ""}, {1, 2, "09:30", "10:00", "101", "T001", ""}, true,
       false, "OK{#}KRB{#}{#}"},
      {"teachers alone", {1, 2, "09:00", "10:30", "101", "T001", ""}, {1, 2, "09:30", "10:00", "101", "T001", ""},
       false, true, "OK{#}{#}KRB{#}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Without this the meetings of the case before would still be found. The calendar stays, since
    // the dated cases share its two days.
    for (const char* t : {"D_UTSDAY", "D_UTSTCH"}) DirectOk(QString("DELETE FROM %1 WHERE SEM=%2").arg(t, kCommandSem));
    // KRA is the class asked about and KRB the one it may clash with, so a conflict shows as KRB
    // and the class does not report itself.
    Meeting("KRA", c.Own.Parity, c.Own.Dow, c.Own.From, c.Own.To, c.Own.Room, c.Own.Teacher, c.Own.Date);
    Meeting("KRB", c.Other.Parity, c.Other.Dow, c.Other.From, c.Other.To, c.Other.Room, c.Other.Teacher,
            c.Other.Date);
    EXPECT_EQ(Conflicts("KRA", c.Rooms, c.Teachers), c.Reply);
  }
}

TEST_P(OfferCommandsServerTest, ConflictsOfAProposedTermAndSortedLists) {
  // KRB is added before KRA on purpose: a reply that lists KRA first has been sorted and does not
  // just follow the order of insertion.
  Meeting("KRB", 1, 2, "09:00", "10:30", "101", "T001");
  Meeting("KRA", 1, 2, "09:30", "11:00", "101", "T002");
  // Against the proposed 09:00-10:00 this overlaps for 15 minutes, in another room but with
  // teacher T001, so it belongs in the teacher list alone. KRA is the reverse: room 101, but
  // teacher T002.
  Meeting("KRC", 2, 2, "08:00", "09:15", "102", "T001");
  // A proposed term's conflicts: one line a meeting (code, semester, day,
  // times, place and course when the class has one), lines joined by the
  // wire's line break "{@}".
  EXPECT_EQ(Conflicts("", true, true, "A1{$}101{$}1{$}2{$}09:00{$}10:00{$}", "T001"),
            "OK{#}KRA 20991 2 09:30-11:00 A1/101{@}KRB 20991 2 09:00-10:30 A1/101{#}"
            "KRB 20991 2 09:00-10:30 A1/101{@}KRC 20991 2 08:00-09:15 A1/102{#}");
  // A one-digit hour is the same time; a text that is no time of day is refused.
  EXPECT_EQ(Conflicts("", true, true, "A1{$}101{$}1{$}2{$}9:00{$}10:00{$}", "T001"),
            Conflicts("", true, true, "A1{$}101{$}1{$}2{$}09:00{$}10:00{$}", "T001"));
  // One-digit minutes, minute 60, hour 24, a dot for the colon and no colon at all. Just the first
  // five letters are compared, so the wording of the error may change.
  for (const char* bad : {"9:0", "10:60", "24:00", "9.00", "0900"})
    EXPECT_EQ(Conflicts("", true, true, QString("A1{$}101{$}1{$}2{$}%1{$}10:00{$}").arg(bad), "T001").left(5), "ERROR")
        << bad;
}

TEST_P(OfferCommandsServerTest, TheKeyChangeRenamesTheCourseEverywhere) {
  Offer("KRX01");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('KRX01', 1, 2)");
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX01', 'BLX1')");
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD) VALUES ('KRU1', %1, 'KRX01', 1)").arg(kCommandSem));
  // The entry holds the course code in two columns, OFR_CD and REPOFR_CD, and the key change has
  // to reach both.
  DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, REPOFR_CD, FRM_CD, UNV, ALBUM, DEGNO) VALUES "
                   "('KRU1', %1, 'KRX01', 'KRX01', 1, 1, 900001, 1)")
               .arg(kCommandSem));
  QString reply;
  // A successful change returns 1. The counts that follow look for the new code in each table
  // filled above; for the course itself the old code must be gone too.
  EXPECT_EQ(SQLChangeCode("D_OFFER", "KRX01", "KRX02", reply), 1) << reply.toStdString();
  EXPECT_EQ(Count("D_OFFER", "CODE = 'KRX02'"), "1");
  EXPECT_EQ(Count("D_OFFER", "CODE = 'KRX01'"), "0");
  EXPECT_EQ(Count("D_OFRFRM", "OFR_CD = 'KRX02'"), "1");
  EXPECT_EQ(Count("D_OFRBLK", "OFR_CD = 'KRX02'"), "1");
  EXPECT_EQ(Count("D_UNITS", "OFR_CD = 'KRX02'"), "1");
  EXPECT_EQ(Count("D_COURSES", "OFR_CD = 'KRX02' AND REPOFR_CD = 'KRX02'"), "1");
  // A padded code is the same code.
  EXPECT_EQ(SQLChangeCode("D_OFFER", "KRX02      ", "KRX03", reply), 1) << reply.toStdString();

  // A taken key is refused and nothing moves.
  Offer("KRX09");
  // Here a refusal is -1 with the reason in the reply. The form still found under KRX03 shows that
  // the dependants were not moved before the taken key was noticed.
  EXPECT_EQ(SQLChangeCode("D_OFFER", "KRX03", "KRX09", reply), -1);
  EXPECT_TRUE(reply.contains("jest już zajęty")) << reply.toStdString();
  EXPECT_EQ(Count("D_OFRFRM", "OFR_CD = 'KRX03'"), "1");
  // A key no row has is refused; so is a table without a key line.
  EXPECT_EQ(SQLChangeCode("D_OFFER", "KRX77", "KRX78", reply), -1);
  EXPECT_TRUE(reply.contains("nie ma rekordu o kluczu KRX77")) << reply.toStdString();
  EXPECT_EQ(SQLChangeCode("D_PLACES_X", "A", "B", reply), -1);
}

TEST_P(OfferCommandsServerTest, TheKeyChangeBelongsToTheClientsTransaction) {
  Offer("KRX01");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('KRX01', 1, 2)");
  // ASSERT and not EXPECT: with no open transaction the rollback below would prove nothing.
  ASSERT_TRUE(SQL::BeginTransaction());
  QString reply;
  EXPECT_EQ(SQLChangeCode("D_OFFER", "KRX01", "KRX02", reply), 1) << reply.toStdString();
  SQL::RollBack();
  // Both the course and its form are back under the old code, so the command joined the open
  // transaction and did not commit by itself.
  EXPECT_EQ(Count("D_OFFER", "CODE = 'KRX01'"), "1");
  EXPECT_EQ(Count("D_OFRFRM", "OFR_CD = 'KRX01'"), "1");
}

TEST_P(OfferCommandsServerTest, TheDeleteTakesFormsAndBlocksAndKeepsTaughtCourses) {
  Offer("KRX01");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('KRX01', 1, 2)");
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX01', 'BLX1')");
  QString reply;
  EXPECT_EQ(SQLDeleteCascade("D_OFFER", "KRX01", reply), 1) << reply.toStdString();
  EXPECT_EQ(Count("D_OFFER", "CODE = 'KRX01'"), "0");
  EXPECT_EQ(Count("D_OFRFRM", "OFR_CD = 'KRX01'"), "0");
  EXPECT_EQ(Count("D_OFRBLK", "OFR_CD = 'KRX01'"), "0");

  // A course of a class is not deleted, and keeps its forms.
  Offer("KRX02");
  DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('KRX02', 1, 2)");
  // This class row is what makes the difference from KRX01 above, which had a form and a
  // membership and was still deleted.
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD) VALUES ('KRU1', %1, 'KRX02', 1)").arg(kCommandSem));
  EXPECT_EQ(SQLDeleteCascade("D_OFFER", "KRX02", reply), -1);
  EXPECT_EQ(Count("D_OFFER", "CODE = 'KRX02'"), "1");
  EXPECT_EQ(Count("D_OFRFRM", "OFR_CD = 'KRX02'"), "1");

  // A block goes with its memberships; the courses stay.
  DirectOk("INSERT INTO D_BLOCKS (CODE, NAME, SNAME) VALUES ('BLX1', 'Blok', 'Blok')");
  // KRX02 survived the refused delete above, so it can serve here as the course that must outlive
  // its block.
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX02', 'BLX1')");
  EXPECT_EQ(SQLDeleteCascade("D_BLOCKS", "BLX1", reply), 1) << reply.toStdString();
  EXPECT_EQ(Count("D_OFRBLK", "BLK_CD = 'BLX1'"), "0");
  EXPECT_EQ(Count("D_OFFER", "CODE = 'KRX02'"), "1");
  // A key without a row gives 0, unlike the -1 of a refused delete, so a caller can tell the two
  // apart.
  EXPECT_EQ(SQLDeleteCascade("D_BLOCKS", "BLX1", reply), 0) << "nothing left to delete";
}

TEST_P(OfferCommandsServerTest, ActivityFollowsTheClassesOfTheSemester) {
  Offer("KRX01");
  Offer("KRX02");
  // KRX01 gets a class in the semester and KRX02 none, and the filter covers both.
  DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD) VALUES ('KRU1', %1, 'KRX01', 1)").arg(kCommandSem));
  QString reply;
  // The command is tied to the session's template: the same call with templ + 1 is refused further
  // down.
  const int templ = Session->FVerTemplCD;
  EXPECT_EQ(SQLRefreshActivity(templ, kCommandSem, "WHERE O.CODE LIKE 'KRX%'", reply), 1) << reply.toStdString();
  // The flag is a boolean on PostgreSQL and the letter T on the other database, so the condition
  // is built for the one in use.
  EXPECT_EQ(Count("D_OFFER", QString("CODE = 'KRX01' AND ACTIVE = %1").arg(Postgres() ? "true" : "'T'")), "1");
  EXPECT_EQ(SQLRefreshActivity(templ, kCommandSem, "WHERE O.CODE LIKE 'KRX%'", reply), 0) << "nothing changes twice";
  EXPECT_EQ(SQLRefreshActivity(templ + 1, kCommandSem, "WHERE O.CODE LIKE 'KRX%'", reply), -1) << "another template";
  EXPECT_EQ(SQLRefreshActivity(templ, kCommandSem, "O.CODE = 'KRX01'", reply), -1) << "a condition without WHERE";
}

// Bool() yields false and true, so each test above runs twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, OfferCommandsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
