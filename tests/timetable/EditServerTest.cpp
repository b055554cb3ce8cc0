// The planner's editing operations against the stand-in server on both
// databases: the room and teacher conflicts of command "26" over a table of
// meeting cases (with the transit times between buildings), the question
// they ask, a drag committed in one transaction and read back, a move whose
// second statement fails leaving both rows as they were, adding a unit in
// free blocks (and the temporary unit deleted when no term was added, and
// all fifty temporary codes taken), deleting the last and one of two terms,
// copying onto a term starting at 11:15, and the free-room condition.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "Components/edits/LigEdit.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taTools.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/timetable/GridHost.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_GridEdit.h"

namespace {

constexpr const char* kSem = "20291";
constexpr const char* kConflictSem = "20971";

class EditServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    InstallPlannerEditHooks();
    Clean();
  }
  void TearDown() override {
    if (Server) Clean();
    RemovePlannerEditHooks();
    UnitEditorHook() = nullptr;
    LoggedInTest::TearDown();
  }
  void Clean() {
    for (const char* t : {"D_UTSDAY", "D_UTSTCH"}) {
      Direct(QString("DELETE FROM %1 WHERE SEM=%2 AND (UTS_CD LIKE 'ED%' OR UTS_CD LIKE 'XXX%')").arg(t, kSem));
      Direct(QString("DELETE FROM %1 WHERE SEM=%2").arg(t, kConflictSem));
    }
    Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1 AND (CODE LIKE 'ED%' OR CODE LIKE 'XXX%')").arg(kSem));
    Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1 OR CODE LIKE 'XXX%'").arg(kConflictSem));
    Direct(QString("DELETE FROM D_CALENDAR WHERE SEM=%1").arg(kConflictSem));
    Direct("DELETE FROM D_DISTANCE WHERE O_FROM LIKE 'EX%' OR O_TO LIKE 'EX%'");
  }
  void Unit(const QString& ASem, const QString& ACode) {
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, KIND, SEX, NSTUD, NMIN, NMAX, HR) "
                     "VALUES ('%1', %2, 'INF01', 1, 1, 1, 0, 1, 1, 10, 5, 30, 30)")
                 .arg(ACode, ASem));
  }
  void Meeting(const QString& ASem, const QString& AUnit, int AParity, int ADow, const QString& AFrom,
               const QString& ATo, const QString& AObj, const QString& ARoom, const QString& ATeacher,
               const QString& ADate = QString()) {
    DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, OBJ_CD, PLC_CD) "
                     "VALUES (%1, '%2', 1, %3, %4, '%5', '%6', %7, '%8', '%9')")
                 .arg(ASem, AUnit)
                 .arg(AParity)
                 .arg(ADow)
                 .arg(AFrom, ATo, ADate.isEmpty() ? QString("NULL") : "'" + ADate + "'", AObj, ARoom));
    if (!ATeacher.isEmpty())
      DirectOk(QString("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('%1', %2, '%3', 30, 1)")
                   .arg(AUnit, ASem, ATeacher));
  }
  QString Row(const QString& ASql) { return DirectValue(ASql).trimmed(); }

  void Open(TGridHost& H, TGPILayout ALayout, const QString& AScheme, const QString& ADay) {
    TGPIGrid& g = *H.Engine;
    const TDbTable& t = *g.TimeGrid->FDBTabTGSchemes;
    QString id;
    for (int i = 0; i < t.Count(); ++i)
      if (t.GetField(i, QStringLiteral("NAME")).trimmed() == AScheme) id = t.GetField(i, QStringLiteral("ID")).trimmed();
    ASSERT_FALSE(id.isEmpty());
    g.F15Sem = kSem;
    g.SetLayout(ALayout);
    g.SchemeComboChange(id, false);
    if (g.TimeGrid->ActiveDay() == ADay)
      g.ReadUnits();
    else
      g.TimeGrid->SetActiveDay(ADay);
    UiTest::ShowAndWait(H.Form);
  }
  static TUDI* Item(TGPIGrid& G, const QString& ACode, int AIndex = 0) {
    int n = 0;
    for (const auto& u : G.ListOfUDI.Items)
      if (u->UD->GPIUnit->CODE.trimmed() == ACode && n++ == AIndex) return u.get();
    return nullptr;
  }
  static QString Png(const QString& AName) {
    const QString dir = TestEnv::BinaryDir() + QStringLiteral("/tests/timetable");
    QDir().mkpath(dir);
    return dir + u'/' + AName;
  }
  // A term dragged as the pointer does it: the drag starts on the item, the
  // item takes the new column and times, the drag ends (and is committed).
  static void Drag(TGPIGrid& G, TUDI* U, int AColumn, const QString& AFrom, const QString& ATo) {
    G.SetOperationUDI(U);
    G.SetOperation(opDragUDI);
    U->Column = AColumn;
    U->TMFROM = AFrom;
    U->TMTO = ATo;
    U->SyncToUD();
    G.SetOperation(opMoveUDI);
  }
  // The questions asked since the last Clear.
  QStringList Questions() const { return Msgs->Of(QStringLiteral("question")); }
};

TEST_P(EditServerTest, RoomAndTeacherConflictsOfAProposedTerm) {
  // The calendar: Tuesday 2097-10-06 in an even week (parity 2).
  DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (%1, 2, 2, '2097-10-06')").arg(kConflictSem));
  DirectOk("INSERT INTO D_DISTANCE (O_FROM, O_TO, MOVE_TIME) VALUES ('EXA', 'EXB', 15)");
  struct Meet {
    int Parity, Dow;
    const char *From, *To, *Obj, *Room, *Teacher, *Date;
  };
  const struct {
    const char* What;
    Meet Other;
    // The proposed term: parity, weekday, times, date; room EXA/101, teacher T001.
    const char *Parity, *Dow, *From, *To, *Date;
    bool RoomQuestion, TeacherQuestion;
  } cases[] = {
      {"one room overlapping", {1, 2, "09:00", "10:30", "EXA", "101", "T002", ""}, "1", "2", "10:00", "11:30", "", true,
       false},
      {"ending at 10:00 against 10:00", {1, 2, "08:30", "10:00", "EXA", "101", "T001", ""}, "1", "2", "10:00", "11:30",
       "", false, false},
      {"parity 2 against 3", {3, 2, "10:00", "11:30", "EXA", "101", "T001", ""}, "2", "2", "10:00", "11:30", "", false,
       false},
      {"parity 1 against 2", {2, 2, "10:00", "11:30", "EXA", "101", "T001", ""}, "1", "2", "10:00", "11:30", "", true,
       true},
      {"dated against weekly of its week", {2, 2, "10:00", "11:30", "EXA", "101", "T001", ""}, "5", "0", "10:30",
       "12:00", "2097-10-06", true, true},
      {"another room, the same teacher", {1, 2, "10:30", "11:00", "EXA", "102", "T001", ""}, "1", "2", "10:00",
       "11:30", "", false, true},
      {"another day", {1, 3, "10:00", "11:30", "EXA", "101", "T001", ""}, "1", "2", "10:00", "11:30", "", false,
       false},
  };
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  g.F15Sem = kConflictSem;
  g.CheckConflicts = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Clean();
    DirectOk(QString("INSERT INTO D_CALENDAR (SEM, PARITY, DOW, UDATE) VALUES (%1, 2, 2, '2097-10-06')").arg(kConflictSem));
    Unit(kConflictSem, "EDB001");
    Meeting(kConflictSem, "EDB001", c.Other.Parity, c.Other.Dow, c.Other.From, c.Other.To, c.Other.Obj, c.Other.Room,
            c.Other.Teacher, c.Other.Date);
    Msgs->Clear();
    Msgs->Answers = {false};
    EXPECT_EQ(g.CheckRoomConflicts("EXA", "101", c.Parity, c.Dow, c.Date, c.From, c.To), !c.RoomQuestion);
    const QStringList rq = Questions();
    EXPECT_EQ(rq.size(), c.RoomQuestion ? 1 : 0);
    if (c.RoomQuestion && !rq.isEmpty()) {
      EXPECT_TRUE(rq[0].contains(QStringLiteral("Konflikt sali z zajęciami:"))) << rq[0].toStdString();
      EXPECT_TRUE(rq[0].contains(QStringLiteral("EDB001 %1 ").arg(kConflictSem))) << rq[0].toStdString();
      EXPECT_TRUE(rq[0].contains(QStringLiteral("Kontynuować pomimo tego?")));
    }
    Msgs->Clear();
    Msgs->Answers = {true};
    // Yes goes on.
    EXPECT_TRUE(g.CheckTeacherConflicts("T001", c.Parity, c.Dow, c.Date, c.From, c.To));
    const QStringList tq = Questions();
    EXPECT_EQ(tq.size(), c.TeacherQuestion ? 1 : 0);
    if (c.TeacherQuestion && !tq.isEmpty()) {
      EXPECT_TRUE(tq[0].contains(QStringLiteral("Konflikt prowadzącego z zajęciami:")));
      EXPECT_TRUE(tq[0].contains(QStringLiteral("Wpisać prowadzącego pomimo tego?")));
    }
  }

  // Transit times: a teacher's meeting in building EXB 10 minutes after one
  // in EXA ends is too close (15 minutes to go), 20 minutes after is not;
  // in the same building touching times never collide.
  const struct {
    const char *What, *From, *To, *Obj;
    bool Conflict;
  } transit[] = {
      {"another building within its transit time", "11:40", "12:30", "EXB", true},
      {"another building beyond its transit time", "11:50", "12:30", "EXB", false},
      {"the same building touching", "11:30", "12:30", "EXA", false},
  };
  for (const auto& c : transit) {
    SCOPED_TRACE(c.What);
    Clean();
    DirectOk("INSERT INTO D_DISTANCE (O_FROM, O_TO, MOVE_TIME) VALUES ('EXA', 'EXB', 15)");
    Unit(kConflictSem, "EDB002");
    Meeting(kConflictSem, "EDB002", 1, 2, c.From, c.To, c.Obj, "201", "T001");
    QString reply;
    SQLCheckConflicts(kConflictSem, QString(), false, true, "EXA{$}101{$}1{$}2{$}10:00{$}11:30{$}", "T001", reply);
    EXPECT_EQ(reply.contains(QStringLiteral("EDB002")), c.Conflict) << reply.toStdString();
  }
}

TEST_P(EditServerTest, TimesAreComparedAsTimesWhateverTheirHoursDigits) {
  // A class's own check ("26" with its code) and a proposed term's, in one
  // room and for one teacher; the other class's times stored with one- or
  // two-digit hours as older rows may hold them.
  const struct {
    const char *What, *OwnFrom, *OwnTo, *OtherFrom, *OtherTo;
    bool Clash;
  } cases[] = {
      {"separate, one-digit end before", "10:00", "11:30", "08:15", "9:45", false},
      {"separate, two-digit end before", "10:00", "11:30", "08:15", "09:45", false},
      {"touching, one-digit", "09:45", "11:15", "8:15", "9:45", false},
      {"touching, two-digit", "09:45", "11:15", "08:15", "09:45", false},
      {"overlapping, one-digit", "09:30", "11:00", "8:15", "9:45", true},
      {"overlapping, two-digit", "09:30", "11:00", "08:15", "09:45", true},
      {"contained, one-digit", "08:00", "11:00", "9:00", "9:30", true},
      {"containing", "09:00", "09:30", "8:00", "11:00", true},
      {"separate after, ten o'clock against nine", "09:00", "09:45", "10:00", "11:30", false},
      {"the same times", "10:00", "11:30", "10:00", "11:30", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Clean();
    Unit(kConflictSem, "EDOWN1");
    Meeting(kConflictSem, "EDOWN1", 1, 2, c.OwnFrom, c.OwnTo, "EXA", "101", "T001");
    Unit(kConflictSem, "EDOTH1");
    Meeting(kConflictSem, "EDOTH1", 1, 2, c.OtherFrom, c.OtherTo, "EXA", "101", "T001");
    QString reply;
    SQLCheckConflicts(kConflictSem, "EDOWN1", true, true, QString(), QString(), reply);
    const QString expected = c.Clash ? "EDOTH1" : "";
    EXPECT_EQ(reply, QString("OK{#}%1{#}%1{#}").arg(expected)) << reply.toStdString();
    // The same meeting proposed, with a one-digit hour where it has one.
    const QString from = QString(c.OwnFrom).startsWith('0') ? QString(c.OwnFrom).mid(1) : QString(c.OwnFrom);
    for (const QString& f : {QString(c.OwnFrom), from}) {
      SCOPED_TRACE(f.toStdString());
      SQLCheckConflicts(kConflictSem, QString(), true, false, QString("EXA{$}101{$}1{$}2{$}%1{$}%2{$}").arg(f, c.OwnTo),
                        QString(), reply);
      EXPECT_EQ(reply.contains("EDOTH1"), c.Clash) << reply.toStdString();
      EXPECT_TRUE(reply.startsWith("OK")) << reply.toStdString();
      SQLCheckConflicts(kConflictSem, QString(), false, true, QString("null{$}null{$}1{$}2{$}%1{$}%2{$}").arg(f, c.OwnTo),
                        "T001", reply);
      EXPECT_EQ(reply.contains("EDOTH1"), c.Clash) << reply.toStdString();
      EXPECT_TRUE(reply.startsWith("OK")) << reply.toStdString();
    }
  }
  // A time that is no time of day is refused, not compared.
  QString reply;
  SQLCheckConflicts(kConflictSem, QString(), true, false, "EXA{$}101{$}1{$}2{$}10:99{$}11:30{$}", QString(), reply);
  EXPECT_TRUE(reply.startsWith("ERROR")) << reply.toStdString();
}

TEST_P(EditServerTest, TheQuestionComparesWholeCodes) {
  // The own class is left out by its whole code, whatever its length; a
  // neighbour sharing its first characters is a clash.
  const struct {
    const char *Own, *Reply;
    bool Asked;
  } cases[] = {
      {"ABCD", "ABCD 20971 2 09:00-10:30 EXA/101 INF01", false},
      {"ABCD", "ABCDE 20971 2 09:00-10:30 EXA/101 INF01", true},
      {"ABC001", "ABC001 20971 2 09:00-10:30 EXA/101 INF01", false},
      {"ABC001", "ABC0012 20971 2 09:00-10:30 EXA/101 INF01", true},
      {"ABC0012", "ABC0012 20971 2 09:00-10:30 EXA/101 INF01", false},
      {"ABC0012", "ABC0013 20971 2 09:00-10:30 EXA/101 INF01", true},
      {"ABC0012", "ABC001 20971 2 09:00-10:30 EXA/101 INF01", true},
      {"TST 01", "TST 01 20971 2 09:00-10:30 EXA/101", false},
      {"TST 01", "TST 011 20971 2 09:00-10:30 EXA/101", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Own) + " / " + c.Reply);
    Msgs->Clear();
    Msgs->Answers = {true};
    EXPECT_TRUE(TGPIGrid::AskConflicts(QString("OK{#}%1{#}{#}").arg(c.Reply), QStringLiteral("Konflikt sali z zajęciami:"),
                                       c.Own, 1));
    EXPECT_EQ(Questions().size(), c.Asked ? 1 : 0);
  }
}

TEST_P(EditServerTest, TheQuestionLeavesOutTheOwnUnitAndAFailedReplyGoesOn) {
  // Only the own unit in the reply: nothing is asked.
  Msgs->Clear();
  EXPECT_TRUE(TGPIGrid::AskConflicts(QStringLiteral("OK{#}EDA001 20291 2 09:00-10:30 C/101 INF01{#}{#}"),
                                     QStringLiteral("Konflikt sali z zajęciami:"), QStringLiteral("EDA001"), 1));
  EXPECT_TRUE(Questions().isEmpty());
  // Short pieces carry no unit; the lines are sorted; No stops.
  Msgs->Answers = {false};
  EXPECT_FALSE(TGPIGrid::AskConflicts(
      QStringLiteral("OK{#}EDC001 20291 2 09:00-10:30 C/101,EDB001 20291 2 08:00-09:30 C/101{#}EDA001{#}"),
      QStringLiteral("Konflikt sali z zajęciami:"), QStringLiteral("EDA001"), 1));
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_EQ(Questions()[0], QStringLiteral("<big><b>UWAGA:</b> Konflikt sali z zajęciami:||EDB001 20291 2 08:00-09:30 "
                                           "C/101||EDC001 20291 2 09:00-10:30 C/101||||<b>Kontynuować pomimo "
                                           "tego?</b></big>"));
  // A failed reply warns and goes on.
  Msgs->Clear();
  EXPECT_TRUE(TGPIGrid::AskConflicts(QStringLiteral("ERROR{#}B009:x{#}"), QStringLiteral("t"), QString(), 1));
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{QStringLiteral("Błąd podczas sprawdzania konfliktów!")});
  EXPECT_TRUE(Questions().isEmpty());
}

TEST_P(EditServerTest, ADraggedTermIsWrittenInOneTransactionAndReadBack) {
  // Friday of building C holds two units: ED0001 in C/101 at 08:00, ED0002 in C/102 at 09:30.
  Unit(kSem, "ED0001");
  Meeting(kSem, "ED0001", 1, 5, "08:00", "09:30", "C", "101", "T001");
  Unit(kSem, "ED0002");
  Meeting(kSem, "ED0002", 1, 5, "09:30", "11:00", "C", "102", "T002");
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("5"));
  g.CheckConflicts = true;
  TUDI* u = Item(g, QStringLiteral("ED0001"));
  ASSERT_NE(u, nullptr);
  // Dragged onto C/102 at 09:00-10:30: a conflict with ED0002; No leaves the row.
  Msgs->Clear();
  Msgs->Answers = {false};
  Drag(g, u, 2, QStringLiteral("09:00"), QStringLiteral("10:30"));
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(Questions()[0].contains(QStringLiteral("ED0002 20291 5 09:30-11:00 C/102 INF01"))) << Questions()[0].toStdString();
  EXPECT_EQ(Row(QString("SELECT PLC_CD || ' ' || TMFROM || '-' || TMTO FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0001'")
                    .arg(kSem)),
            QStringLiteral("101 08:00-09:30"));
  u = Item(g, QStringLiteral("ED0001"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->TMFROM, QStringLiteral("08:00"));
  // Yes writes it; the screen shows what the server holds.
  Msgs->Clear();
  Msgs->Answers = {true};
  Drag(g, u, 2, QStringLiteral("09:00"), QStringLiteral("10:30"));
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Row(QString("SELECT OBJ_CD || '/' || PLC_CD || ' ' || TMFROM || '-' || TMTO FROM D_UTSDAY WHERE SEM=%1 "
                        "AND UTS_CD='ED0001'")
                    .arg(kSem)),
            QStringLiteral("C/102 09:00-10:30"));
  u = Item(g, QStringLiteral("ED0001"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Column, 2);
  EXPECT_EQ(u->UD->TMFROM, QStringLiteral("09:00"));
  EXPECT_EQ(u->UD->PLC_CD.trimmed(), QStringLiteral("102"));
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).isEmpty());
  UiTest::GrabToPng(h.Grid, Png(QStringLiteral("EditServerTest_Drag_%1.png").arg(Postgres() ? "pg" : "fb")));
}

TEST_P(EditServerTest, AMoveToAnotherTeacherChecksTheNewOneAndAFailureLeavesBothRows) {
  // The teachers view: ED0003 taught by T001 on Friday 08:00; T002 teaches ED0004 at 09:00.
  Unit(kSem, "ED0003");
  Meeting(kSem, "ED0003", 1, 5, "08:00", "09:30", "C", "101", "T001");
  Unit(kSem, "ED0004");
  Meeting(kSem, "ED0004", 1, 5, "09:00", "10:30", "C", "105", "T002");
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplTeachers, QStringLiteral("Prowadzący"), QStringLiteral("5"));
  g.CheckConflicts = true;
  TUDI* u = Item(g, QStringLiteral("ED0003"));
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->TCH_CD.trimmed(), QStringLiteral("T001"));
  // To T002's column at 09:30: the check names T002's unit ED0004 (T001 has none there).
  ASSERT_GT(g.SLTeachers.indexOf(QStringLiteral("T002")), -1);
  Msgs->Clear();
  Msgs->Answers = {false};
  Drag(g, u, int(g.SLTeachers.indexOf(QStringLiteral("T002"))) + 1, QStringLiteral("09:30"), QStringLiteral("11:00"));
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(Questions()[0].contains(QStringLiteral("Konflikt prowadzącego z zajęciami:")));
  EXPECT_TRUE(Questions()[0].contains(QStringLiteral("ED0004"))) << Questions()[0].toStdString();
  // Declined: both rows as they were.
  EXPECT_EQ(Row(QString("SELECT TCH_CD FROM D_UTSTCH WHERE SEM=%1 AND UTS_CD='ED0003'").arg(kSem)), QStringLiteral("T001"));
  EXPECT_EQ(Row(QString("SELECT TMFROM FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0003'").arg(kSem)), QStringLiteral("08:00"));

  // The term's statement refused by the server: the teacher row written
  // before it in the transaction goes back too.
  u = Item(g, QStringLiteral("ED0003"));
  ASSERT_NE(u, nullptr);
  Script("02", "*UPDATE D_UTSDAY*", "ERROR{#}B009:Odmowa zapisu terminu{#}", true);
  Msgs->Clear();
  Drag(g, u, int(g.SLTeachers.indexOf(QStringLiteral("T002"))) + 1, QStringLiteral("12:00"), QStringLiteral("13:30"));
  // The data layer shows the refusal.
  ASSERT_EQ(Msgs->Of(QStringLiteral("warning")).size(), 1) << Msgs->Boxes().join(" | ").toStdString();
  EXPECT_TRUE(Msgs->Of(QStringLiteral("warning"))[0].contains(QStringLiteral("Odmowa zapisu terminu")));
  EXPECT_EQ(Row(QString("SELECT TCH_CD FROM D_UTSTCH WHERE SEM=%1 AND UTS_CD='ED0003'").arg(kSem)), QStringLiteral("T001"));
  EXPECT_EQ(Row(QString("SELECT TMFROM FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0003'").arg(kSem)), QStringLiteral("08:00"));
  u = Item(g, QStringLiteral("ED0003"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->TCH_CD.trimmed(), QStringLiteral("T001"));

  // Without the failure the move writes both rows.
  Msgs->Clear();
  Drag(g, u, int(g.SLTeachers.indexOf(QStringLiteral("T002"))) + 1, QStringLiteral("12:00"), QStringLiteral("13:30"));
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_EQ(Row(QString("SELECT TCH_CD FROM D_UTSTCH WHERE SEM=%1 AND UTS_CD='ED0003'").arg(kSem)), QStringLiteral("T002"));
  EXPECT_EQ(Row(QString("SELECT TMFROM || '-' || TMTO FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0003'").arg(kSem)),
            QStringLiteral("12:00-13:30"));
}

TEST_P(EditServerTest, AMoveToABlockOfAnotherTeacherIsOneTransaction) {
  Unit(kSem, "ED0005");
  Meeting(kSem, "ED0005", 1, 5, "08:00", "09:30", "C", "101", "T001");
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplTeachers, QStringLiteral("Prowadzący"), QStringLiteral("5"));
  TUDI* u = Item(g, QStringLiteral("ED0005"));
  ASSERT_NE(u, nullptr);
  g.FAltRuleRunning = true;
  u->SetSelected(true);
  g.FAltRuleRunning = false;
  // A free block of T002 in the afternoon.
  const int column = int(g.SLTeachers.indexOf(QStringLiteral("T002"))) + 1;
  ASSERT_GT(column, 0);
  UiTest::MouseClick(h.Grid, {GPIColumnWidth * (column - 1) + 60, 300}, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(g.ListOfSelectBlock.size(), 1u);
  ASSERT_EQ(g.ListOfSelectBlock[0]->TeacherCD, QStringLiteral("T002"));
  const QString from = g.ListOfSelectBlock[0]->TMFROM;
  const QString to = MinutesToHourStr(HourStr2Min(from) + 90);
  // The term's statement refused: the teacher row goes back with it.
  Script("02", "*UPDATE D_UTSDAY*", "ERROR{#}B009:Odmowa zapisu terminu{#}", true);
  Msgs->Clear();
  g.MoveTerm(0);
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")).size(), 1) << Msgs->Boxes().join(" | ").toStdString();
  EXPECT_EQ(Row(QString("SELECT TCH_CD FROM D_UTSTCH WHERE SEM=%1 AND UTS_CD='ED0005'").arg(kSem)), QStringLiteral("T001"));
  EXPECT_EQ(Row(QString("SELECT TMFROM FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0005'").arg(kSem)), QStringLiteral("08:00"));
  // Without the refusal both rows change and the unit is read back.
  ASSERT_EQ(g.SelectedCount(), 1);
  ASSERT_EQ(g.ListOfSelectBlock.size(), 1u);
  Msgs->Clear();
  g.MoveTerm(0);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(" | ").toStdString();
  EXPECT_EQ(Row(QString("SELECT TCH_CD FROM D_UTSTCH WHERE SEM=%1 AND UTS_CD='ED0005'").arg(kSem)), QStringLiteral("T002"));
  EXPECT_EQ(Row(QString("SELECT TMFROM || '-' || TMTO FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0005'").arg(kSem)),
            from + u'-' + to);
  u = Item(g, QStringLiteral("ED0005"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->TCH_CD.trimmed(), QStringLiteral("T002"));
  EXPECT_EQ(u->UD->TMFROM, from);
  EXPECT_TRUE(g.ListOfSelectBlock.empty());
}

TEST_P(EditServerTest, AddingDeletingAndCopyingTerms) {
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("5"));
  // Two free blocks selected, the unit's code typed in the code prompt.
  UiTest::MouseClick(h.Grid, {60, 30});
  UiTest::MouseClick(h.Grid, {180, 100}, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(g.ListOfSelectBlock.size(), 2u);
  QString proposed;
  UnitEditorHook() = [&](TGPIGrid& G, const TUnitEditorRequest& R) {
    proposed = R.HiddenCode;
    TUnitEditorResult r;
    QString reply;
    EXPECT_GT(SQLChangeCode("D_UNITS", R.Semester + "{$}" + R.HiddenCode, R.Semester + "{$}ED0010", reply), 0)
        << reply.toStdString();
    r.Ok = true;
    r.HiddenCode = QStringLiteral("ED0010");
    (void)G;
    return r;
  };
  g.AddUnit(autBlue);
  EXPECT_EQ(proposed, QStringLiteral("XXX999"));
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0010'").arg(kSem)), QStringLiteral("2"));
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UNITS WHERE CODE LIKE 'XXX%'")), QStringLiteral("0"));
  EXPECT_TRUE(g.ListOfSelectBlock.empty());
  ASSERT_NE(Item(g, QStringLiteral("ED0010"), 1), nullptr);
  UiTest::GrabToPng(h.Grid, Png(QStringLiteral("EditServerTest_Added_%1.png").arg(Postgres() ? "pg" : "fb")));

  // A selection whose every term is refused adds no term: the temporary unit goes.
  g.CheckConflicts = true;
  g.DeselectAllUnits();
  g.ListOfSelectBlock.clear();
  UiTest::MouseClick(h.Grid, {60, 300});
  ASSERT_EQ(g.ListOfSelectBlock.size(), 1u);
  const QString held = g.ListOfSelectBlock[0]->TMFROM;
  Unit(kSem, "ED0011");
  Meeting(kSem, "ED0011", 1, 5, held, g.ListOfSelectBlock[0]->TMTO, "C", "101", "");
  Msgs->Clear();
  Msgs->Answers = {false};
  proposed.clear();
  g.AddUnit(autBlue);
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_TRUE(proposed.isEmpty());
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UNITS WHERE CODE LIKE 'XXX%'")), QStringLiteral("0"));
  g.ListOfSelectBlock.clear();
  g.CheckConflicts = false;

  // Deleting one of the two terms deletes only its row.
  g.DeselectAllUnits();
  TUDI* first = Item(g, QStringLiteral("ED0010"));
  ASSERT_NE(first, nullptr);
  // One term alone (as with Alt).
  g.FAltRuleRunning = true;
  first->SetSelected(true);
  g.FAltRuleRunning = false;
  ASSERT_EQ(g.SelectedCount(), 1);
  Msgs->Clear();
  Msgs->DefaultAnswer = true;
  g.RemoveSelUnits();
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0010'").arg(kSem)), QStringLiteral("1"));
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UNITS WHERE SEM=%1 AND CODE='ED0010'").arg(kSem)), QStringLiteral("1"));
  ASSERT_NE(Item(g, QStringLiteral("ED0010")), nullptr);
  EXPECT_EQ(Item(g, QStringLiteral("ED0010"), 1), nullptr);

  // A 90-minute term copied onto a term starting at 11:15 writes 11:15-12:45.
  Unit(kSem, "ED0012");
  Meeting(kSem, "ED0012", 1, 5, "11:15", "12:00", "C", "104", "T003");
  g.ClearUnits();
  g.ResetLoadedDays();
  g.ReadUnits();
  g.DeselectAllUnits();
  TUDI* src = Item(g, QStringLiteral("ED0010"));
  TUDI* dst = Item(g, QStringLiteral("ED0012"));
  ASSERT_TRUE(src && dst);
  ASSERT_EQ(HourStr2Min(src->UD->TMTO) - HourStr2Min(src->UD->TMFROM), 90);
  src->SetSelected(true);
  dst->SetSelected(true);
  ASSERT_EQ(g.SelectedCount(), 2);
  ASSERT_EQ(g.SelectedUDIs[0], src);
  UnitEditorHook() = nullptr;
  Msgs->Clear();
  // The copy's code typed in the code prompt.
  SetSemesterNameHook([](int, QString& AName) {
    AName = QStringLiteral("2029/2030 zimowy");
    return true;
  });
  {
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& box = dynamic_cast<TfrmMonit&>(F);
      box.eValue->SetText(QStringLiteral("ED0-013"));
      F.SetModalResult(mrYes);
    });
    g.CopyTerm(1, 0);
    EXPECT_EQ(responder.Calls(), 1);
  }
  SetSemesterNameHook(nullptr);
  EXPECT_EQ(Row(QString("SELECT OBJ_CD || '/' || PLC_CD || ' ' || TMFROM || '-' || TMTO FROM D_UTSDAY WHERE SEM=%1 "
                        "AND UTS_CD='ED0013'")
                    .arg(kSem)),
            QStringLiteral("C/104 11:15-12:45"));

  // Deleting the last term deletes the unit with its rows ("08").
  g.DeselectAllUnits();
  TUDI* last = Item(g, QStringLiteral("ED0010"));
  ASSERT_NE(last, nullptr);
  last->SetSelected(true);
  g.RemoveSelUnits();
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UNITS WHERE SEM=%1 AND CODE='ED0010'").arg(kSem)), QStringLiteral("0"));
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='ED0010'").arg(kSem)), QStringLiteral("0"));
  EXPECT_EQ(Item(g, QStringLiteral("ED0010")), nullptr);
  Msgs->DefaultAnswer = false;
}

TEST_P(EditServerTest, AllFiftyTemporaryCodesTakenWriteNothing) {
  for (int n = 950; n <= 999; ++n) Unit(kConflictSem, QStringLiteral("XXX%1").arg(n));
  TGridHost h(true);
  TGPIGrid& g = *h.Engine;
  Open(h, gplPlaces, QStringLiteral("Budynek C"), QStringLiteral("5"));
  UiTest::MouseClick(h.Grid, {60, 30});
  const QString before = Row(QString("SELECT COUNT(*) FROM D_UNITS WHERE SEM=%1").arg(kSem));
  Msgs->Clear();
  g.AddUnit(autBlue);
  ASSERT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error"))[0].contains(QStringLiteral("XXX-950")));
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UNITS WHERE SEM=%1").arg(kSem)), before);
}

TEST_P(EditServerTest, FreeRoomsLeaveOutEveryOccupiedRoom) {
  // 501 rooms of building EXF, every one used on Wednesday 10:00-11:30 but the last.
  const int rooms = 502;
  for (int i = 1; i <= rooms; ++i)
    DirectOk(QString("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('EXF', 'R%1', "
                     "'Sala', 1, 0, 0, 2, 30)")
                 .arg(i));
  DirectOk(QString("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) SELECT %1, "
                   "'EDF001', 1, 1, 3, '10:00', '11:30', OBJ_CD, CODE FROM D_PLACES WHERE OBJ_CD = 'EXF' AND CODE <> "
                   "'R%2'")
               .arg(kConflictSem)
               .arg(rooms));
  struct Case {
    const char* What;
    TFreePlacesRequest Term;
    int Free;
  };
  const Case cases[] = {
      {"every occupied room left out", {kConflictSem, "1", "3", "", "10:00", "11:30"}, 1},
      {"a meeting ending at the start leaves the room free", {kConflictSem, "1", "3", "", "11:30", "13:00"}, rooms},
      {"another weekday", {kConflictSem, "1", "4", "", "10:00", "11:30"}, rooms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    bool warned = false;
    const QString cond = FreePlacesCondition(c.Term, warned);
    EXPECT_FALSE(warned);
    ASSERT_FALSE(cond.isEmpty());
    EXPECT_EQ(Row("SELECT COUNT(*) FROM D_PLACES P WHERE P.OBJ_CD = 'EXF' AND " + cond), QString::number(c.Free));
  }
  // Parities: an even-week term ignores odd-week meetings but not weekly ones.
  DirectOk(QString("UPDATE D_UTSDAY SET PARITY = 3 WHERE SEM=%1 AND PLC_CD = 'R1'").arg(kConflictSem));
  bool warned = false;
  EXPECT_EQ(Row("SELECT COUNT(*) FROM D_PLACES P WHERE P.OBJ_CD = 'EXF' AND " +
                FreePlacesCondition({kConflictSem, "2", "3", "", "10:00", "11:30"}, warned)),
            QStringLiteral("2"));
  // A dated term with parity 1 and no weekday: the date decides.
  EXPECT_EQ(Row("SELECT COUNT(*) FROM D_PLACES P WHERE P.OBJ_CD = 'EXF' AND " +
                FreePlacesCondition({kConflictSem, "1", "", "2097-10-07", "10:00", "11:30"}, warned)),
            QString::number(rooms));
  EXPECT_FALSE(warned);
  // No weekday and no date: the warning and no condition.
  Msgs->Clear();
  EXPECT_TRUE(FreePlacesCondition({kConflictSem, "2", "9", "", "10:00", "11:30"}, warned).isEmpty());
  EXPECT_TRUE(warned);
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{QStringLiteral("Data zajęć nie jest określona.")});
  Direct("DELETE FROM D_PLACES WHERE OBJ_CD = 'EXF'");
}

TEST_P(EditServerTest, PlacesKeepTheirTermsThroughKeyChangeAndDelete) {
  DirectOk("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('EXK', 'K1', 'Sala', 1, 0, 0, 2, 30)");
  DirectOk("INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('EXK', 'K9', 'Sala', 1, 0, 0, 2, 30)");
  Unit(kConflictSem, "EDK001");
  Meeting(kConflictSem, "EDK001", 1, 2, "08:00", "09:30", "EXK", "K1", "");
  QString reply;
  // "07" moves the terms with the room.
  EXPECT_EQ(SQLChangeCode("D_PLACES", "EXK{$}K1", "EXK{$}K2", reply), 1) << reply.toStdString();
  EXPECT_EQ(Row(QString("SELECT PLC_CD FROM D_UTSDAY WHERE SEM=%1 AND UTS_CD='EDK001'").arg(kConflictSem)),
            QStringLiteral("K2"));
  // "08" refuses a room terms still use and deletes a free one.
  EXPECT_LE(SQLDeleteCascade("D_PLACES", "EXK{$}K2", reply), 0);
  EXPECT_TRUE(reply.contains(QStringLiteral("W sali odbywają się zajęcia"))) << reply.toStdString();
  EXPECT_EQ(Row("SELECT COUNT(*) FROM D_PLACES WHERE OBJ_CD='EXK' AND CODE='K2'"), QStringLiteral("1"));
  EXPECT_EQ(SQLDeleteCascade("D_PLACES", "EXK{$}K9", reply), 1) << reply.toStdString();
  // "08" of a unit takes its terms and teachers.
  Meeting(kConflictSem, "EDK001", 1, 3, "08:00", "09:30", "EXK", "K2", "T001");
  EXPECT_EQ(SQLDeleteCascade("D_UNITS", QString(kConflictSem) + "{$}EDK001", reply), 1) << reply.toStdString();
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=%1").arg(kConflictSem)), QStringLiteral("0"));
  EXPECT_EQ(Row(QString("SELECT COUNT(*) FROM D_UTSTCH WHERE SEM=%1").arg(kConflictSem)), QStringLiteral("0"));
  Direct("DELETE FROM D_PLACES WHERE OBJ_CD = 'EXK'");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, EditServerTest, ::testing::Bool(), LoggedInTest::Name);
