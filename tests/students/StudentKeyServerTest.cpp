// A student's key change ("07" over E_STUDENTS) and critical study data
// ("27") through the client's wrappers, on both databases: the key moves
// with every row that holds it and the identification key; a taken, a
// missing or an ambiguous old key changes nothing; the data change writes
// what is not -1 or empty into the student, the header or both by its
// level, clears the frame code with "-", and refuses what it cannot do
// whole.

#include <functional>

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "middletier/MiddleTier.Functions.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Exercises two student operations from the client side and judges them by what the tables hold
// afterwards. Each test enters its own rows with direct SQL, calls SQLChangeCode or
// TFunctions::StudentGroupDataChange, then compares the reply and reads the rows back with direct
// SQL, so a wrong report and a wrong write show up separately. New test students need an album
// from 990000 to 990099, or album 0 with the name KLUCZ, because TearDown finds its rows by these.
class StudentKeyServerTest : public LoggedInTest {
protected:
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp failed fatally, so the clean-up is skipped if there
    // is no Server.
    if (Server) {
      // The students go last, after the tables that hold their key.
      for (const char* t : {"D_STDSEM", "D_STDGRP", "D_COURSES", "E_STUDY_COURSE", "E_STUDENTS"})
        Direct(QString("DELETE FROM %1 WHERE ALBUM BETWEEN 990000 AND 990099 OR (ALBUM = 0 AND NAME = 'KLUCZ')").arg(t));
    }
    LoggedInTest::TearDown();
  }
  // The identification key is stored just as the caller gives it, not built from the album and
  // degree, so the caller must keep the three consistent. The other values are the starting point
  // later assertions rely on: semester 2, status 1, frame code RAM1, 4 extra ECTS.
  void AddStudent(int AAlbum, int ADegno, const QString& AIdKey) {
    DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SEMNO, STATUS, FRM_CD, "
                     "ECTS_EXTRA, IDKEY, REC_KIND) VALUES (1, %1, %2, 'KLUCZ', 'JAN', 1, 1, 2, 1, 'RAM1', 4, '%3', 1)")
                 .arg(AAlbum)
                 .arg(ADegno)
                 .arg(AIdKey));
  }
  // The rows of the student's dependants: two headers, a group, a course
  // entry and a registry operation.
  void Dependants(int AAlbum) {
    // Two headers under one key make the expected count 2, so a key change that moved just one of
    // them would be noticed.
    for (const char* sem : {"20241", "20242"})
      DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, %1, 1, %2, 1, 1, 1)")
                   .arg(AAlbum)
                   .arg(sem));
    DirectOk(QString("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, %1, 1, 20242, 'INF1A')").arg(AAlbum));
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, UNV, ALBUM, DEGNO) VALUES ('KU1', 20242, 1, %1, 1)").arg(AAlbum));
    DirectOk(QString("INSERT INTO E_STUDY_COURSE (UNV, ALBUM, DEGNO, ACTION_CD) VALUES (1, %1, 1, 1)").arg(AAlbum));
  }
  // The rows each table holds under the key, in the order of kHolders.
  QStringList Held(int AAlbum, int ADegno) {
    QStringList n;
    // The order here gives each position its meaning: {"1", "2", "1", "1", "1"} is one student,
    // two headers, one group, one course entry and one registry operation. Changing it means
    // changing the expected lists too.
    for (const char* t : {"E_STUDENTS", "D_STDSEM", "D_STDGRP", "D_COURSES", "E_STUDY_COURSE"})
      n << DirectValue(QString("SELECT COUNT(*) FROM %1 WHERE UNV = 1 AND ALBUM = %2 AND DEGNO = %3").arg(t).arg(AAlbum).arg(ADegno));
    return n;
  }
  // Returns the raw reply, not a bare value: OK, the columns each closed by {#}, then the end
  // mark. Status 3, no frame code and 7 ECTS read "OK{#}3{#}null{#}7{#}{|}NONEXT{#}". The degree
  // is fixed at 1.
  QString StudentRow(const QString& AColumns, int AAlbum = 990010) {
    return Direct(QString("SELECT %1 FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = %2 AND DEGNO = 1").arg(AColumns).arg(AAlbum));
  }
  // Has the same reply form as StudentRow, so one expected text can serve both tables when the
  // columns are the same.
  QString HeaderRow(const QString& AColumns, int ASem, int AAlbum = 990010) {
    return Direct(QString("SELECT %1 FROM D_STDSEM WHERE UNV = 1 AND ALBUM = %2 AND DEGNO = 1 AND SEM = %3")
                      .arg(AColumns)
                      .arg(AAlbum)
                      .arg(ASem));
  }
  // Every value left as it is, for the student 1/990010/1.
  TStudentDataChgParams Unchanged() const {
    // The vector, the didactic data and KZS keep their defaults, which must count as nothing to
    // change; the 0/0/0/0 assertion in the level test holds this.
    TStudentDataChgParams p;
    p.VertTemplateCD = AP::Session().VerTemplCD();
    p.StudentKey = TStudentKey::Create(1, 990010, 1);
    p.ExtraECTS = -1;
    // Level 1 addresses the student alone and so goes with semester 0. A test that picks level 2
    // or 3 must also set the semester of the header.
    p.ModifiedLevel = 1;
    p.Semester = 0;
    return p;
  }
  // Puts the report into one comparable text: students modified, headers modified, headers added,
  // courses modified. A failed call gives its message instead, so a mismatch prints the reason.
  static QString Counts(const TFunctionReport& AReport) {
    if (!AReport.Correct) return "error: " + AReport.ErrorMsg;
    return QStringLiteral("%1/%2/%3/%4")
        .arg(AReport.EStudentsModified)
        .arg(AReport.DStdSemModified)
        .arg(AReport.DStdSemAdded)
        .arg(AReport.DCoursesModified);
  }
};

TEST_P(StudentKeyServerTest, TheKeyChangeMovesEveryDependantAndTheIdentificationKey) {
  AddStudent(990001, 1, "1-990001-1");
  Dependants(990001);
  const QStringList before = Held(990001, 1);
  // Pins the starting counts, since the later comparisons with them would also pass if every table
  // were empty.
  EXPECT_EQ(before, QStringList({"1", "2", "1", "1", "1"}));
  QString reply;
  // A key is written as university, album and degree joined by {$}. Only the degree moves here,
  // from 1 to 2.
  EXPECT_EQ(SQLChangeCode("E_STUDENTS", "1{$}990001{$}1", "1{$}990001{$}2", reply), 1) << reply.toStdString();
  EXPECT_EQ(Held(990001, 2), before);
  EXPECT_EQ(Held(990001, 1), QStringList({"0", "0", "0", "0", "0"}));
  EXPECT_EQ(DirectValue("SELECT IDKEY FROM E_STUDENTS WHERE ALBUM = 990001"), "1-990001-2");

  // A new album as well: the key text follows it.
  EXPECT_EQ(SQLChangeCode("E_STUDENTS", "1{$}990001{$}2", "1{$}990002{$}1", reply), 1) << reply.toStdString();
  EXPECT_EQ(Held(990002, 1), before);
  EXPECT_EQ(DirectValue("SELECT IDKEY FROM E_STUDENTS WHERE ALBUM = 990002"), "1-990002-1");
}

TEST_P(StudentKeyServerTest, ARefusedKeyChangeChangesNothing) {
  AddStudent(990001, 1, "1-990001-1");
  Dependants(990001);
  AddStudent(990003, 1, "1-990003-1");
  // Entered twice on purpose: two rows with the key 1/0/1 make the old key ambiguous.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME) VALUES (1, 0, 1, 'KLUCZ')");
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME) VALUES (1, 0, 1, 'KLUCZ')");
  const QStringList before = Held(990001, 1);
  // The last two cases have a malformed new key: one has an empty album between its separators,
  // the other has two parts instead of three.
  const struct {
    const char *Old, *New, *Message;
  } cases[] = {
      {"1{$}990001{$}1", "1{$}990003{$}1", "Klucz 1/990003/1 tabeli E_STUDENTS jest już zajęty"},
      {"1{$}990009{$}1", "1{$}990008{$}1", "W tabeli E_STUDENTS nie ma rekordu o kluczu 1/990009/1"},
      // The candidates without an album share album 0.
      {"1{$}0{$}1", "1{$}990007{$}1", "Klucz 1/0/1 tabeli E_STUDENTS nie wskazuje jednego rekordu"},
      {"1{$}990001{$}1", "1{$}{$}1", "Pusty nowy klucz tabeli E_STUDENTS"},
      {"1{$}990001{$}1", "1{$}990001", "Błędny klucz tabeli E_STUDENTS"},
  };
  for (const auto& c : cases) {
    QString reply;
    EXPECT_EQ(SQLChangeCode("E_STUDENTS", c.Old, c.New, reply), -1) << c.New;
    EXPECT_TRUE(reply.contains(QString::fromUtf8(c.Message))) << reply.toStdString();
  }
  EXPECT_EQ(Held(990001, 1), before);
  EXPECT_EQ(DirectValue("SELECT IDKEY FROM E_STUDENTS WHERE ALBUM = 990001"), "1-990001-1");
  // These are the target albums of the missing and the ambiguous case; a row here would mean a
  // refused change was still written.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM IN (990007, 990008)"), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM = 0 AND NAME = 'KLUCZ'"), "2");
}

TEST_P(StudentKeyServerTest, TheDataChangeWritesByItsLevel) {
  AddStudent(990010, 1, "1-990010-1");
  for (const char* sem : {"20241", "20242"})
    DirectOk(QString("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO, SEM_STATUS) VALUES "
                     "(1, 990010, 1, %1, 1, 1, 1, 1)")
                 .arg(sem));
  const QString columns = "FAC, MJR, SEMNO, SEM_STATUS, KZS";
  // Follows the order of the columns above: faculty 2, major 5, semester 3, semester status 4 and
  // the KZS flag. The flag's text comes from True() rather than a literal.
  const QString changed = "OK{#}2{#}5{#}3{#}4{#}" + True() + "{#}{|}NONEXT{#}";

  // Nothing to change: nothing written.
  EXPECT_EQ(Counts(TFunctions::StudentGroupDataChange(Unchanged())), "0/0/0/0");

  const struct {
    const char* Name;
    int Level, Semester;
  } cases[] = {{"the student", 1, 0}, {"the header", 2, 20242}, {"both", 3, 20242}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both rows are reset before each case, to values that differ from the new ones, so an earlier
    // case's write cannot pass for this one's.
    DirectOk("UPDATE E_STUDENTS SET FAC = 1, MJR = 1, SEMNO = 2, SEM_STATUS = NULL, KZS = NULL WHERE ALBUM = 990010");
    DirectOk("UPDATE D_STDSEM SET FAC = 1, MJR = 1, SEMNO = 1, SEM_STATUS = 1, KZS = NULL WHERE ALBUM = 990010");
    const QString student = StudentRow(columns), header = HeaderRow(columns, 20242);
    TStudentDataChgParams p = Unchanged();
    p.ModifiedLevel = c.Level;
    p.Semester = c.Semester;
    // This is the university the student already has; a different one would be refused.
    p.StudentVector.SetUniversity(1);
    p.StudentVector.SetFaculty(2);
    p.StudentVector.SetMajor(5);
    p.StudentDidacticData.Semno = 3;
    p.StudentDidacticData.SemStatus = 4;
    p.KZS.SetBool(true);
    // Expected are 1/0/0/0 for level 1, 0/1/0/0 for level 2 and 1/1/0/0 for level 3.
    EXPECT_EQ(Counts(TFunctions::StudentGroupDataChange(p)),
              QString("%1/%2/0/0").arg(c.Level == 2 ? 0 : 1).arg(c.Level == 1 ? 0 : 1));
    EXPECT_EQ(StudentRow(columns), c.Level == 2 ? student : changed);
    EXPECT_EQ(HeaderRow(columns, 20242), c.Level == 1 ? header : changed);
    // The other header is no business of the change.
    EXPECT_EQ(HeaderRow("FAC, SEMNO", 20241), "OK{#}1{#}1{#}{|}NONEXT{#}");
  }

  // The student's own columns go to the student at every level; "-"
  // clears the frame code, an empty one leaves it.
  TStudentDataChgParams own = Unchanged();
  own.ModifiedLevel = 2;
  own.Semester = 20242;
  own.StudentDidacticData.Status = 3;
  own.StudentDidacticData.FrameCode = "-";
  own.ExtraECTS = 7;
  // The level names the header, yet the student is the one counted, as status, frame code and ECTS
  // are all its own columns.
  EXPECT_EQ(Counts(TFunctions::StudentGroupDataChange(own)), "1/0/0/0");
  EXPECT_EQ(StudentRow("STATUS, FRM_CD, ECTS_EXTRA"), "OK{#}3{#}null{#}7{#}{|}NONEXT{#}");
  own.StudentDidacticData.FrameCode = "RAM2";
  own.ModifiedLevel = 1;
  own.Semester = 0;
  EXPECT_EQ(Counts(TFunctions::StudentGroupDataChange(own)), "1/0/0/0");
  EXPECT_EQ(StudentRow("FRM_CD"), "OK{#}RAM2{#}{|}NONEXT{#}");
  own.StudentDidacticData.FrameCode.clear();
  // Still counts one student, because status 3 and 7 ECTS are sent again even though the row
  // already holds them.
  EXPECT_EQ(Counts(TFunctions::StudentGroupDataChange(own)), "1/0/0/0");
  EXPECT_EQ(StudentRow("FRM_CD"), "OK{#}RAM2{#}{|}NONEXT{#}");
}

TEST_P(StudentKeyServerTest, ADataChangeItCannotDoWholeIsRefused) {
  AddStudent(990010, 1, "1-990010-1");
  DirectOk("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, SEMNO) VALUES (1, 990010, 1, 20242, 1, 1)");
  // Student and header are joined into one text, so a change to either breaks the final
  // comparison.
  const QString before = StudentRow("FAC, STATUS, SEMNO") + HeaderRow("FAC, SEMNO", 20242);
  const struct {
    const char* Message;
    std::function<void(TStudentDataChgParams&)> Set;
  } cases[] = {
      {"nie ma nagłówka semestru 20251", [](TStudentDataChgParams& p) { p.ModifiedLevel = 3, p.Semester = 20251; }},
      {"Nie podano semestru nagłówka", [](TStudentDataChgParams& p) { p.ModifiedLevel = 2, p.Semester = 0; }},
      {"Nie znaleziono studenta 1/990011/1", [](TStudentDataChgParams& p) { p.StudentKey.Album = 990011; }},
      {"Zmiana uczelni studenta wymaga zmiany klucza", [](TStudentDataChgParams& p) { p.StudentVector.SetUniversity(2); }},
      {"Błędny poziom zmiany", [](TStudentDataChgParams& p) { p.ModifiedLevel = 0; }},
      {"Szablon uprawnień nie jest szablonem", [](TStudentDataChgParams& p) { p.VertTemplateCD += 1000; }},
      {"wyklucza podanie numeru semestru", [](TStudentDataChgParams& p) { p.IncSemester = true; }},
  };
  for (const auto& c : cases) {
    TStudentDataChgParams p = Unchanged();
    // Every case also carries a real change, to status 5 and semester 4, so a refusal that came
    // after a partial write would show in the rows.
    p.StudentDidacticData.Status = 5;
    p.StudentDidacticData.Semno = 4;
    // Applied last, so that a case can override the common values. The IncSemester case depends on
    // the semester number set just before.
    c.Set(p);
    const TFunctionReport r = TFunctions::StudentGroupDataChange(p);
    EXPECT_FALSE(r.Correct) << c.Message;
    EXPECT_TRUE(r.ErrorMsg.contains(QString::fromUtf8(c.Message))) << r.ErrorMsg.toStdString();
  }
  EXPECT_EQ(StudentRow("FAC, STATUS, SEMNO") + HeaderRow("FAC, SEMNO", 20242), before);
}

// Bool() runs each test twice, with the parameter false and true.
INSTANTIATE_TEST_SUITE_P(Db, StudentKeyServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
