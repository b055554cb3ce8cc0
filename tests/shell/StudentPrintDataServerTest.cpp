// Student list printout data against the stand-in server on both databases:
// only the columns the templates name are read, the school, group and survey
// joins, the semester mode, the interview time split; adding semester
// headers with the question after a failed insert.

#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "tests/shell/StudentGrid.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Puts three known students on a grid, all selected, and checks what the printout helpers make of
// them on a live database. A test first writes marker rows with DirectOk, then lets
// TOOL_PrepareStudentListData fill VariableCUBE variables under kGroup, and reads them back
// through Rows, one string per student in grid order. Selects shows the SQL sent since set-up. The
// last test adds semester headers instead and reads the table itself. TearDown finds the written
// rows by their markers, so new test data needs a marker it knows.
constexpr const char* kGroup = "VARGRP_EWD_STUDENTS";
// Carries the alias S because the grid's query names E_STUDENTS that way; TearDown strips it for
// an UPDATE without an alias.
constexpr const char* kAlbums = "S.ALBUM IN ('100000','100001','100002')";

class StudentPrintDataServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // lines below would run without a working login.
    if (HasFatalFailure()) return;
    Grid = MakeStudentGrid(Form, {"ID", "ALBUM"});
    Grid->SetSQL_Filter(kAlbums);
    // Ids follows the album order, so Ids[0] is album 100000 and belongs to the first data row.
    // The tests rely on this when they index Rows by student.
    for (const char* a : {"100000", "100001", "100002"})
      Ids << DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE UNV=1 AND ALBUM='%1' AND DEGNO=1").arg(a));
    // The three rows on the grid, all selected.
    Grid->SetRowCount(Grid->FixedRows() + Ids.size());
    // The number of cached rows is set apart from the row count; a later test puts it to 0 to get
    // a grid that counts as empty.
    Grid->SetCachedRowsCurrent(int(Ids.size()));
    for (int i = 0; i < Ids.size(); ++i) Grid->SetCell("ID", Grid->FixedRows() + i, Ids[i]);
    // Both ends are inclusive, hence the -1: three students after one fixed row take rows 1 to 3.
    Grid->AddSelectedRows(Grid->FixedRows(), Grid->FixedRows() + int(Ids.size()) - 1);
    // Selects has to start with what the tested call sends, not with statements from the set-up.
    ClearLog();
  }
  void TearDown() override {
    // The variables outlive the call that made them, so leftovers would show up in the next test's
    // Rows.
    VariableCUBE().RemoveVariablesInGroup(kGroup);
    if (Server) {
      Direct("DELETE FROM D_STDSEM WHERE SEM=20991");
      // Rows that refer to a group go before the group itself, and answers likewise go before
      // their questions.
      Direct("DELETE FROM D_STDGRP WHERE SEM IN (20981, 20982)");
      Direct("DELETE FROM D_GROUPS WHERE CODE LIKE 'TPG%'");
      // Must run before the questions are deleted, because the subquery finds the TPQ answers
      // through them. The other conditions catch the answers given to Q_HOBBY ('test szachy') and
      // Q_SOURCE (ANSWER=1), and are not limited to the three students.
      Direct("DELETE FROM ENR_SURVEY WHERE ANSWER_STR LIKE 'test%' OR ANSWER=1 OR ANSWER_INT IS NOT NULL OR "
             "QUESTION_ID IN (SELECT ID FROM ENR_QUESTION WHERE CODE LIKE 'TPQ%')");
      Direct("DELETE FROM ENR_QUESTION WHERE CODE LIKE 'TPQ%'");
      // Sets the columns to NULL instead of restoring earlier values, so the tests count on these
      // students having none at the start.
      Direct(QString("UPDATE E_STUDENTS SET SS_REGON=NULL, SS_NAME=NULL, ENR_IVIEW_TIME=NULL WHERE %1")
                 .arg(QString(kAlbums).replace("S.", "")));
    }
    if (Form) Form->Free();
    LoggedInTest::TearDown();
  }
  QStringList Rows(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(AName);
    if (!v) return {"<none>"};
    QStringList rows;
    for (int i = 0; i < v->SL->Count(); ++i) rows << (*v->SL)[i];
    return rows;
  }
  // The SELECTs sent since the last ClearLog.
  QStringList Selects() {
    QStringList out;
    for (const auto& e : Log("02")) out << e.Body.toUpper();  // PostgreSQL's log has it in lower case
    return out;
  }

  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  QStringList Ids;
};

TEST_P(StudentPrintDataServerTest, ReadsOnlyTheNamedColumnsAndTheKey) {
  TOOL_PrepareStudentListData("1", Grid, {"NAME", "S.ALBUM", "NIEZNANA"}, kGroup, false);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  const QStringList sent = Selects();
  // Fatal on purpose: the checks below index sent[0]. A single SELECT also shows that nothing else
  // was looked up.
  ASSERT_EQ(sent.size(), 1) << sent.join("\n").toStdString();
  // ID is read although nobody asked for it, and the unknown NIEZNANA is left out. The alias and
  // space at the end pin down the end of the table name.
  EXPECT_TRUE(sent[0].contains("S.ID,S.NAME,S.ALBUM FROM E_STUDENTS S ")) << sent[0].toStdString();
  EXPECT_FALSE(sent[0].contains("JOIN")) << sent[0].toStdString();
  // Asked for as S.ALBUM, yet the variable is named without the prefix.
  EXPECT_EQ(Rows("ALBUM"), QStringList({"100000", "100001", "100002"}));
  EXPECT_EQ(Rows("NAME")[1], DirectValue("SELECT NAME FROM E_STUDENTS WHERE ID=" + Ids[1]));
  EXPECT_EQ(Rows("NIEZNANA"), QStringList({"<none>"}));
}

TEST_P(StudentPrintDataServerTest, SchoolVariablesAddTheJoinAndDashesWithoutASchool) {
  // An existing school is needed for the join to find a match; the name expected below is that of
  // the school with the lowest ID.
  const QString school = DirectValue("SELECT MIN(ID) FROM E_SSCHOOLS");
  DirectOk(QString("UPDATE E_STUDENTS SET SS_REGON=%1, SS_NAME='LO 1' WHERE ID=%2").arg(school, Ids[0]));
  TOOL_PrepareStudentListData("1", Grid, {"ALBUM", "SS_NAME", "SSS_NAME"}, kGroup, false);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_TRUE(Selects().join("\n").contains("LEFT JOIN E_SSCHOOLS SS ON (SS.ID=S.SS_REGON)"));
  // SS_NAME is the text just written on the student, while SSS_NAME is a value the update never
  // wrote. Students without a school get dashes in both.
  EXPECT_EQ(Rows("SS_NAME"), QStringList({"LO 1", "---", "---"}));
  EXPECT_EQ(Rows("SSS_NAME"), QStringList({"I Liceum Ogólnokształcące", "---", "---"}));
}

TEST_P(StudentPrintDataServerTest, SemesterModeTakesTheHeaderAndTheYearFromItsSemester) {
  // Only album 100000 gets a header. Its SEMNO of 3 should give year 2, as semesters 3 and 4 make
  // up the second year.
  DirectOk(QString("INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, SEM, SEMNO, FAC) VALUES ('100000', 1, 1, 20991, 3, 7)"));
  // The grid's own table expression brings in the alias SEM, which both the filter and the
  // requested SEM.FAC depend on.
  Grid->SQL_Table = "E_STUDENTS S JOIN D_STDSEM SEM ON (SEM.UNV=S.UNV AND SEM.ALBUM=S.ALBUM AND SEM.DEGNO=S.DEGNO)";
  Grid->SetSQL_Filter(QString(kAlbums) + " AND SEM.SEM=20991");
  TOOL_PrepareStudentListData("1", Grid, {"ALBUM", "YEARNO", "SEM.FAC"}, kGroup, true);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  // Three rows are selected on the grid, but the filter on SEM leaves one, and the variables hold
  // just that one.
  EXPECT_EQ(Rows("ALBUM"), QStringList({"100000"}));
  EXPECT_EQ(Rows("YEARNO"), QStringList({"2"}));
  EXPECT_EQ(Rows("FAC"), QStringList({"7"}));
  EXPECT_EQ(Rows("SEMNO"), QStringList({"<none>"})) << "read for the year only";
}

TEST_P(StudentPrintDataServerTest, InterviewTimeSplitPerValue) {
  DirectOk(QString("UPDATE E_STUDENTS SET ENR_IVIEW_TIME='2026-06-01 09:30:00' WHERE ID=%1").arg(Ids[0]));
  DirectOk(QString("UPDATE E_STUDENTS SET ENR_IVIEW_TIME='2026-06-02 14:05:00' WHERE ID=%1").arg(Ids[2]));
  TOOL_PrepareStudentListData("3", Grid, {"ENR_IVIEW_TIME"}, kGroup, false);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  // One requested name yields two variables, for date and time. The student without an interview
  // keeps an empty row, so later values stay beside their students; 09:30:00 is cut to 09:30.
  EXPECT_EQ(Rows("ENR_IVIEW_LDATE"), QStringList({"2026-06-01", "", "2026-06-02"}));
  EXPECT_EQ(Rows("ENR_IVIEW_LTIME"), QStringList({"09:30", "", "14:05"}));
}

TEST_P(StudentPrintDataServerTest, GroupsNewestSemesterFirst) {
  DirectOk("INSERT INTO D_GROUPS (CODE, NAME) VALUES ('TPG1', 'Grupa stara')");
  DirectOk("INSERT INTO D_GROUPS (CODE, NAME) VALUES ('TPG2', 'Grupa nowa')");
  // The older semester goes in first, so a result in insertion order would be TPG1, TPG2 and fail
  // the check below.
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, '100001', 1, 20981, 'TPG1')");
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, '100001', 1, 20982, 'TPG2')");
  DirectOk(QString("UPDATE E_STUDENTS SET FINISH_DATE=NULL WHERE ID=%1").arg(Ids[0]));
  DirectOk(QString("UPDATE E_STUDENTS SET FINISH_DATE='2030-06-30' WHERE ID=%1").arg(Ids[1]));
  TOOL_PrepareStudentListData("1", Grid, {"ALBUM", "GROUP_CODE", "GROUP_NAME", "FINISH_YEAR"}, kGroup, false);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(Rows("GROUP_CODE")[1], "TPG2, TPG1");
  EXPECT_EQ(Rows("GROUP_NAME")[1], "Grupa nowa, Grupa stara");
  // A missing finish date gives "0" rather than an empty text; 2030-06-30 gives "2030".
  EXPECT_EQ(Rows("FINISH_YEAR")[0], "0");
  EXPECT_EQ(Rows("FINISH_YEAR")[1], "2030");
}

TEST_P(StudentPrintDataServerTest, SurveyAnswersByTheQuestionsKind) {
  const QString hobby = DirectValue("SELECT ID FROM ENR_QUESTION WHERE CODE='Q_HOBBY'");
  const QString source = DirectValue("SELECT ID FROM ENR_QUESTION WHERE CODE='Q_SOURCE'");
  DirectOk(QString("INSERT INTO ENR_SURVEY (STUD_ID, QUESTION_ID, ANSWER_STR) VALUES (%1, %2, 'test szachy')")
               .arg(Ids[0], hobby));
  // This answer is a code, not a text: 1 comes out as "tak" below, whereas the hobby is printed as
  // typed.
  DirectOk(QString("INSERT INTO ENR_SURVEY (STUD_ID, QUESTION_ID, ANSWER) VALUES (%1, %2, 1)").arg(Ids[2], source));
  TOOL_PrepareStudentListData("3", Grid, {"ALBUM", "Q_HOBBY", "Q_SOURCE"}, kGroup, false);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(Rows("Q_HOBBY"), QStringList({"test szachy", "", ""}));
  EXPECT_EQ(Rows("Q_SOURCE"), QStringList({"", "", "tak"}));
}

// Several questions of every kind answered in an order of their own: each
// answer lands in its student's row and its question's variable, from the
// column its kind names; a NULL answer keeps what an earlier one gave.
TEST_P(StudentPrintDataServerTest, SurveyAnswersOfManyQuestionsInAnyOrder) {
  // Student is an index into Ids. Value is pasted into the SQL as it stands, so texts bring their
  // own quotes and NULL has none.
  struct TAnswer {
    int Student;
    const char* Code;
    const char* Column;
    const char* Value;
  };
  // The number goes into DIC and selects the answer column: -1 ANSWER_STR, -2 ANSWER_INT, -3
  // ANSWER_TS, -4 ANSWER_FLOAT. The positive 8 makes the answer a code to be translated.
  const QList<QPair<const char*, int>> questions{
      {"TPQ_FLOAT", -4}, {"TPQ_TS", -3}, {"TPQ_INT", -2}, {"TPQ_STR", -1}, {"TPQ_DIC", 8}};
  for (const auto& [code, kind] : questions)
    DirectOk(QString("INSERT INTO ENR_QUESTION (CODE, NAME, DIC) VALUES ('%1', '%1', %2)").arg(code).arg(kind));
  // The string question also carries an integer, which its kind ignores.
  const TAnswer answers[] = {
      {2, "TPQ_STR", "ANSWER_STR", "'trzeci'"},    {0, "TPQ_DIC", "ANSWER", "1"},
      {0, "TPQ_STR", "ANSWER_STR", "'pierwszy'"},  {0, "TPQ_INT", "ANSWER_INT", "7"},
      {0, "TPQ_STR", "ANSWER_STR", "NULL"},        {1, "TPQ_FLOAT", "ANSWER_FLOAT", "2.5"},
      {1, "TPQ_TS", "ANSWER_TS", "'2026-06-01 09:30:00'"}, {2, "TPQ_STR", "ANSWER_INT", "5"},
      {2, "TPQ_INT", "ANSWER_INT", "-3"},          {1, "TPQ_DIC", "ANSWER", "999"},
  };
  for (const TAnswer& a : answers)
    DirectOk(QString("INSERT INTO ENR_SURVEY (STUD_ID, QUESTION_ID, %1) SELECT %2, ID, %3 FROM ENR_QUESTION WHERE "
                     "CODE='%4'")
                 .arg(a.Column, Ids[a.Student], a.Value, a.Code));
  // Fetches the expected text from the database itself, so the test does not fix how a float or a
  // timestamp is written. It needs a single non-null answer per question, which holds for the two
  // asked about.
  const auto stored = [&](const char* AColumn, const char* ACode) {
    return DirectValue(QString("SELECT SV.%1 FROM ENR_SURVEY SV JOIN ENR_QUESTION Q ON (Q.ID=SV.QUESTION_ID) WHERE "
                               "Q.CODE='%2' AND SV.%1 IS NOT NULL")
                           .arg(AColumn, ACode));
  };
  // tpq_int is asked for in lower case and still expected under TPQ_INT.
  TOOL_PrepareStudentListData("3", Grid, {"ALBUM", "tpq_int", "TPQ_DIC", "TPQ_STR", "TPQ_TS", "TPQ_FLOAT"}, kGroup,
                              false);
  ASSERT_EQ(Msgs->Boxes(), QStringList());
  // For TPQ_STR the first student has 'pierwszy' and then NULL, which must not wipe it; the third
  // keeps 'trzeci' despite the integer 5. For TPQ_DIC code 1 gives "tak" and 999 gives an empty
  // row.
  const QList<QPair<const char*, QStringList>> expected{
      {"TPQ_FLOAT", {"", stored("ANSWER_FLOAT", "TPQ_FLOAT"), ""}},
      {"TPQ_TS", {"", stored("ANSWER_TS", "TPQ_TS"), ""}},
      {"TPQ_INT", {"7", "", "-3"}},
      {"TPQ_STR", {"pierwszy", "", "trzeci"}},
      {"TPQ_DIC", {"tak", "", ""}},
  };
  for (const auto& [code, rows] : expected) EXPECT_EQ(Rows(code), rows) << code;
}

TEST_P(StudentPrintDataServerTest, CandidateWithoutAPreferenceHasNoAccount) {
  TOOL_PrepareStudentListData("3", Grid, {"ALBUM", "ENR_ACCNO"}, kGroup, false);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(Rows("ENR_ACCNO"), QStringList(3, "brak powiązania z kontem kandydata"));
  // Without this the ENR_ACCNO left by the first call would still be found after the second.
  VariableCUBE().RemoveVariablesInGroup(kGroup);
  TOOL_PrepareStudentListData("1", Grid, {"ALBUM", "ENR_ACCNO"}, kGroup, false);
  EXPECT_EQ(Rows("ENR_ACCNO"), QStringList({"<none>"})) << "students have none";
}

TEST_P(StudentPrintDataServerTest, NothingForAGridWithoutRowsAndAnErrorWhenNoneIsRead) {
  // With no cached rows the call must return before it sends any SELECT.
  Grid->SetCachedRowsCurrent(0);
  TOOL_PrepareStudentListData("1", Grid, {"ALBUM"}, kGroup, false);
  EXPECT_TRUE(Selects().isEmpty());
  Grid->SetCachedRowsCurrent(3);
  // The grid again claims three rows but the filter matches no student, so the call reports an
  // error and creates no variable.
  Grid->SetSQL_Filter("S.ALBUM=-1");
  TOOL_PrepareStudentListData("1", Grid, {"ALBUM"}, kGroup, false);
  EXPECT_EQ(Msgs->Of("error"), QStringList({"Nie wczytano żadnych danych.||Prawdopodobnie z powodu błędu."}));
  EXPECT_EQ(Rows("ALBUM"), QStringList({"<none>"}));
}

TEST_P(StudentPrintDataServerTest, SemesterHeaderAddedOnceAndAFailureAsksWhetherToStop) {
  QString allowed;
  // The value is both returned and stored in allowed, and each database has its own form of it.
  EXPECT_EQ(TOOL_GetPrintoutAllowed(allowed), Postgres() ? "f" : "N");
  EXPECT_TRUE(TOOL_AddSemesterHeaderInt(1, 100000, 1, 20991, allowed, false, 0, 1, 0, 3, 0, 1, 1, 0, 0, 0, 1, 1));
  // Repeating the same call succeeds as well, but the count below must stay at 1.
  EXPECT_TRUE(TOOL_AddSemesterHeaderInt(1, 100000, 1, 20991, allowed, false, 0, 1, 0, 3, 0, 1, 1, 0, 0, 0, 1, 1));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_STDSEM WHERE SEM=20991"), "1");
  EXPECT_EQ(Msgs->Of("question"), QStringList());
  // A status that is no number fails the insert: No goes on, Yes stops.
  Msgs->Answers = {false, true};
  // This variant takes its values as text, which lets "x" reach the insert where the integer one
  // could only pass a number.
  const auto failing = [&] {
    return TOOL_AddSemesterHeader("1", "100001", "1", "20991", allowed, allowed, "x", "1", "0", "3", "0", "1", "1",
                                  "0", "0", "0", "1", "1");
  };
  // The return value means "carry on": the first answer, No to stopping, gives true and the
  // second, Yes, gives false.
  EXPECT_TRUE(failing());
  EXPECT_FALSE(failing());
  ASSERT_EQ(Msgs->Of("question").size(), 2);
  // Only the two ends are compared, since what stands between them depends on the student.
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("Błąd podczas generowania nagłówka dla studenta "));
  EXPECT_TRUE(Msgs->Of("question")[0].endsWith("(Album: 100001) .||Czy chcesz przerwać operację?"));
}

// Bool() runs each test twice, once per database.
INSTANTIATE_TEST_SUITE_P(Db, StudentPrintDataServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
