// The teacher gateway against the stand-in server on both databases: reads
// of teachers and history rows, the degree and engagement kept in step in
// the course entries and dissertation teachers, the hours in class units.
#include "tests/support/LoggedInFixture.h"

#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/Gateway.E.Teacher.Factory.h"

namespace {

// The demo semesters 20231..20252 and a date inside each.
const int kSems[] = {20231, 20232, 20241, 20242, 20251, 20252};

// Tests that write build their rows with direct SQL and read the results back the same way, so the
// gateway's work is compared with data that did not pass through its own reading code.
class TeacherGatewayTest : public LoggedInTest {
protected:
  // The base setup comes first, then both factories are told by name which gateway to use, and
  // last a teacher gateway is requested. Asked for earlier, it would come from a factory that had
  // not yet been given a name.
  void SetUp() override {
    LoggedInTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    Gateway = TTeacherGatewayFactory::GetGateway();
    // A fatal failure in SetUp keeps the test body from running, so the tests below use Gateway
    // without checking it.
    ASSERT_TRUE(Gateway);
  }

  // A teacher with a course entry and a dissertation in every demo semester,
  // degree and engagement 0, and no history.
  void FreshTeacher(const QString& ACode) {
    // Removes what an earlier run or scenario left under this code. The dissertation links have to
    // go before the teacher row, because they are found through the ID belonging to the code: with
    // the teacher deleted first, the subquery would match nothing and the links would stay.
    DirectOk(QStringLiteral("DELETE FROM D_TCHSEM WHERE CODE = '%1'").arg(ACode));
    DirectOk(QStringLiteral("DELETE FROM D_COURSES WHERE TCH_CD = '%1'").arg(ACode));
    DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION_TCH WHERE TEACHER_ID IN "
                            "(SELECT ID FROM E_TEACHERS WHERE CODE = '%1')")
                 .arg(ACode));
    DirectOk(QStringLiteral("DELETE FROM E_TEACHERS WHERE CODE = '%1'").arg(ACode));
    DirectOk(QStringLiteral("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME) VALUES ('%1', 'Brzoza', 'Ewa')").arg(ACode));
    // The dissertation links hold the teacher's ID and not the code, so the ID the database gave
    // the new row is read back.
    const QString id = DirectValue(QStringLiteral("SELECT ID FROM E_TEACHERS WHERE CODE = '%1'").arg(ACode));
    for (int sem : kSems) {
      DirectOk(QStringLiteral("INSERT INTO D_COURSES (SEM, TCH_CD, TDEG, TENG) VALUES (%1, '%2', 0, 0)").arg(sem).arg(ACode));
      DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION (SEM) VALUES (%1)").arg(sem));
      // The dissertation just inserted is taken to be the one with the highest ID of its semester.
      // Those of earlier calls stay in the table but have lost their link to this teacher, so a
      // semester still yields one row for the code.
      const QString diss = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_DISSERTATION WHERE SEM = %1").arg(sem));
      DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION_TCH (DISSERTATION_ID, TEACHER_ID, DEGREE_ID, ENGAGEMENT_ID) "
                              "VALUES (%1, %2, 0, 0)")
                   .arg(diss, id));
    }
  }

  // "degree/engagement" per demo semester, from the course entries and from
  // the dissertation teachers.
  QStringList Courses(const QString& ACode) {
    // The position in the list follows kSems: index 2 is 20241, and a degree of 3 with engagement
    // 13 reads there as 3/13.
    QStringList out;
    for (int sem : kSems)
      out << DirectValue(QStringLiteral("SELECT CAST(TDEG AS VARCHAR(5)) || '/' || CAST(TENG AS VARCHAR(5)) FROM D_COURSES "
                                        "WHERE TCH_CD = '%1' AND SEM = %2")
                             .arg(ACode)
                             .arg(sem));
    return out;
  }
  QStringList Dissertations(const QString& ACode) {
    // Same order and form as Courses, but reached through the link table by the teacher's code and
    // the dissertation's semester, so one expected list serves both.
    QStringList out;
    for (int sem : kSems)
      out << DirectValue(QStringLiteral("SELECT CAST(dt.DEGREE_ID AS VARCHAR(5)) || '/' || "
                                        "CAST(dt.ENGAGEMENT_ID AS VARCHAR(5)) FROM E_DISSERTATION_TCH dt "
                                        "JOIN E_DISSERTATION e ON e.ID = dt.DISSERTATION_ID "
                                        "JOIN E_TEACHERS t ON t.ID = dt.TEACHER_ID WHERE t.CODE = '%1' AND e.SEM = %2")
                             .arg(ACode)
                             .arg(sem));
    return out;
  }

  std::unique_ptr<TTeacherHistory> Row(const QString& ACode, const QString& ADate, int ADegree) {
    // The record is left without ID and semester: adding it supplies the ID, and the semester is
    // derived from the date. A caller that wants to update an existing row has to set the ID
    // itself.
    auto h = std::make_unique<TTeacherHistory>();
    h->Code = ACode;
    h->Name = "Brzoza";
    h->Degree = ADegree;
    // The fixed distance of 10 exposes a value written to the wrong column or taken from the wrong
    // row: degree 2 has to appear as 2/12.
    h->Engagement = ADegree + 10;
    h->Status = 1;
    h->DidUnitVector.Clear();
    h->OperationDate = TDateTime::FromQDate(QDate::fromString(ADate, Qt::ISODate));
    return h;
  }

  std::shared_ptr<ITeacherGateway> Gateway;
};

}  // namespace

TEST_P(TeacherGatewayTest, TeachersByIdCodeAndName) {
  // The apostrophe has to be escaped on its way into the SQL text, or the literal would end early
  // and the query would fail. An unknown teacher comes back as a usable object, not as an empty
  // pointer.
  const TTeacherPtr missing = Gateway->GetTeacherByCode("NO-SUCH'CODE");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(IsNullTeacher(missing));
  EXPECT_TRUE(missing->Equals(TNullTeacher::Instance()));
  EXPECT_TRUE(IsNullTeacher(Gateway->GetTeacherByID(-5)));

  const TTeacherPtr t = Gateway->GetTeacherByCode("T001");
  ASSERT_FALSE(IsNullTeacher(t));
  EXPECT_EQ(t->Name, "Kowalski");
  EXPECT_EQ(t->Phone, "600100200");
  EXPECT_EQ(t->Engagement, 2);
  EXPECT_EQ(t->DidUnitVector.FFaculty, 1);
  EXPECT_EQ(t->Duty.CX, -1.0) << "a teacher read keeps the duty defaults";
  EXPECT_EQ(Gateway->GetTeacherByID(t->ID)->Code, "T001");
  // Neither word has the case of the stored name, so the lookup must ignore case to find the same
  // teacher.
  const TTeacherPtr byName = Gateway->GetTeacherByNameForename("kowalski", "JAN");
  EXPECT_TRUE(byName->Equals(*t));
  // An empty format selects the default one: short degree, name, forename and the code in
  // brackets. The null list sets no limit on engagements, and false leaves the groups out.
  EXPECT_EQ(t->GetTeacherFormatted(QString(), nullptr, false), "dr Kowalski Jan (T001)");
  EXPECT_EQ(t->GetTeacherFormatted("$DEGREE $NAME, $ENG_SHORT", nullptr, false), "doktor Kowalski, adj.");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(TeacherGatewayTest, HistoryListsWithNullAndFractionalTimes) {
  // The code depends on the database, so the two runs of the test use different teachers.
  const QString code = Postgres() ? "TH-PG" : "TH-FB";
  FreshTeacher(code);
  // An empty history has three forms: -1 for the ID, a null pointer for the record and an empty
  // list for the semesters.
  EXPECT_EQ(Gateway->GetCurrentHistoryID(code), -1);
  EXPECT_EQ(Gateway->GetCurrentHistory(code), nullptr);
  EXPECT_TRUE(Gateway->GetSemHistory(code).isEmpty());

  // %7 stands without quotes so that it can take either the word NULL or a quoted time. The single
  // arg calls fill %1 to %3; the last one, with four texts, fills %4 to %7 at once.
  const QString insert = QStringLiteral(
      "INSERT INTO D_TCHSEM (CODE, SEM, DEGREE, NAME, ENG, DUTY_CX, OP_DATE, CREATE_TIME, CHANGE_TIME) "
      "VALUES ('%1', %2, %3, 'Brzoza', 1, %4, '%5', '%6', %7)");
  DirectOk(insert.arg(code).arg(20241).arg(1).arg("1.5", "2024-10-05", "2024-10-05 08:00:00", "NULL"));
  DirectOk(insert.arg(code).arg(20251).arg(2).arg("1", "2025-10-05", "2025-10-05 08:00:00.1234", "'2025-10-06 09:30:00.5'"));
  // Shares its date with the row before and is created about an hour later, so the creation time
  // alone has to decide between degrees 2 and 3.
  DirectOk(insert.arg(code).arg(20251).arg(3).arg("1", "2025-10-05", "2025-10-05 09:00:00", "NULL"));

  // -1 asks for all semesters. Rows come newest first: index 0 has degree 3, index 1 degree 2 and
  // index 2 degree 1.
  const TTeacherHistoryList all = Gateway->GetSemHistoryDates(-1, code);
  // A wrong size ends the test here, because the lines below index the list.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->Degree, 3) << "of two rows of one date the later created is current";
  EXPECT_TRUE(all[0]->Current);
  EXPECT_FALSE(all[1]->Current);
  EXPECT_EQ(all[0]->Footer.ChangeTime, 0.0) << "a row never changed";
  EXPECT_EQ(TDateTime(all[1]->Footer.ChangeTime).ToQDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz"),
            "2025-10-06 09:30:00.500");
  EXPECT_EQ(TDateTime(all[1]->Footer.CreateTime).ToQDateTime().toString("hh:mm:ss.zzz"), "08:00:00.123");
  EXPECT_EQ(all[2]->Duty.CX, 1.5);
  EXPECT_EQ(all[2]->OperationDate, EncodeDate(2024, 10, 5));
  EXPECT_EQ(Gateway->GetCurrentHistoryID(code), all[0]->ID);
  EXPECT_EQ(Gateway->GetCurrentHistory(code)->Degree, 3);
  EXPECT_EQ(Gateway->GetSemHistoryDates(20241, code).size(), 1u);
  // The two rows of 20251 count as one semester, and the newest semester leads.
  EXPECT_EQ(Gateway->GetSemHistory(code), (QList<int>{20251, 20241}));

  // The demo teacher's rows: one of them never changed.
  const TTeacherHistoryList demo = Gateway->GetSemHistoryDates(-1, "T001");
  ASSERT_EQ(demo.size(), 2u);
  EXPECT_EQ(demo[1]->Footer.ChangeTime, 0.0);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(TeacherGatewayTest, AddOnAnExistingDateUpdatesThatRow) {
  const QString code = Postgres() ? "TA-PG" : "TA-FB";
  FreshTeacher(code);
  auto first = Row(code, "2024-10-05", 2);
  // The add writes the new row's ID into the record, which the second add is then compared with.
  ASSERT_TRUE(Gateway->AddHistoryRecord(first.get()));
  auto again = Row(code, "2024-10-05", 4);
  // The date identifies the row to overwrite: degree 2 becomes 4, the row count stays 1 and the
  // second record receives the ID of the row it changed.
  ASSERT_TRUE(Gateway->AddHistoryRecord(again.get()));
  EXPECT_EQ(again->ID, first->ID);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = '%1'").arg(code)), "1");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DEGREE FROM D_TCHSEM WHERE CODE = '%1'").arg(code)), "4");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT SEM FROM D_TCHSEM WHERE CODE = '%1'").arg(code)), "20241")
      << "the semester comes from the date";
  // A null record raises an exception; it is not reported through the boolean result.
  EXPECT_THROW(Gateway->AddHistoryRecord(nullptr), EInvalidPointer);
  EXPECT_THROW(Gateway->UpdateHistoryRecord(nullptr), EInvalidPointer);
}

// Each scenario adds rows (by date and degree, the engagement being degree +
// 10), edits or deletes them, and reads the course entries and dissertation
// teachers of the six semesters back.
TEST_P(TeacherGatewayTest, HistoryKeepsCoursesAndDissertationsInStep) {
  enum TKind { Add, Edit, Delete };
  struct TStep {
    TKind Kind;
    const char* Date;  // Add: the row's date; Edit, Delete: the date of the row
    int Degree;        // Add, Edit
  };
  struct TCase {
    const char* What;
    // Steps run in order, each on what the one before left. In the case "insert before a row",
    // 2025-10-05 first sets just 20251 to 3/13; then 2024-10-05 sets 20241 and 20242 to 2/12 and
    // stops short of 20251.
    std::vector<TStep> Steps;
    // One text per semester in the order of kSems. 0/0 marks a semester still as FreshTeacher left
    // it: a first row added for 20241 does not reach 20242.
    QStringList Expected;
    // Needed where rewriting equal values would also give the expected list: when the row of
    // degree 2 is deleted, 20241 already holds 3/13, so the log has to show that no UPDATE ran.
    bool LastStepWritesNothing = false;
  } cases[] = {
      {"insert the first row: its semester only",
       {{Add, "2024-10-05", 3}},
       {"0/0", "0/0", "3/13", "0/0", "0/0", "0/0"}},
      {"insert before a row: up to the next row's semester",
       {{Add, "2025-10-05", 3}, {Add, "2024-10-05", 2}},
       {"0/0", "0/0", "2/12", "2/12", "3/13", "0/0"}},
      {"insert between two rows",
       {{Add, "2023-10-05", 1}, {Add, "2025-10-05", 3}, {Add, "2024-10-05", 2}},
       {"1/11", "0/0", "2/12", "2/12", "3/13", "0/0"}},
      {"a second row of the previous row's semester before a later one",
       {{Add, "2023-10-05", 1}, {Add, "2025-10-05", 3}, {Add, "2023-11-05", 4}},
       {"4/14", "4/14", "4/14", "4/14", "3/13", "0/0"}},
      {"edit a row",
       {{Add, "2023-10-05", 1}, {Add, "2024-10-05", 2}, {Edit, "2023-10-05", 4}},
       {"4/14", "4/14", "2/12", "0/0", "0/0", "0/0"}},
      {"delete a middle row: its semesters take the previous row's values",
       {{Add, "2023-10-05", 1}, {Add, "2024-10-05", 2}, {Add, "2025-10-05", 3}, {Delete, "2024-10-05", 0}},
       {"1/11", "0/0", "1/11", "1/11", "3/13", "0/0"}},
      {"delete the first row: its semesters take the next governing row's values",
       {{Add, "2023-10-05", 1}, {Add, "2024-10-05", 2}, {Add, "2024-11-05", 5}, {Delete, "2023-10-05", 0}},
       {"5/15", "5/15", "5/15", "0/0", "0/0", "0/0"}},
      {"delete a row followed by one of its semester: nothing written",
       {{Add, "2024-10-05", 2}, {Add, "2024-11-05", 3}, {Delete, "2024-10-05", 0}},
       {"0/0", "0/0", "3/13", "0/0", "0/0", "0/0"},
       true},
      {"delete the last row: its semesters onward take the previous row's values",
       {{Add, "2023-10-05", 1}, {Add, "2024-10-05", 2}, {Delete, "2024-10-05", 0}},
       {"1/11", "0/0", "1/11", "1/11", "1/11", "1/11"}},
  };
  const QString code = Postgres() ? "TS-PG" : "TS-FB";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    FreshTeacher(code);
    for (const TStep& s : c.Steps) {
      // Cleared before each step, so that after the loop the log holds nothing from the steps
      // before the last.
      ClearLog();
      if (s.Kind == Add) {
        auto h = Row(code, s.Date, s.Degree);
        EXPECT_TRUE(Gateway->AddHistoryRecord(h.get()));
        EXPECT_GT(h->ID, 0);
        continue;
      }
      // The scenarios know their rows by date, not by ID. This finds a single row because adding
      // on a date already taken updates the row there.
      const QString id =
          DirectValue(QStringLiteral("SELECT ID FROM D_TCHSEM WHERE CODE = '%1' AND OP_DATE = '%2'").arg(code, s.Date));
      if (s.Kind == Edit) {
        auto h = Row(code, s.Date, s.Degree);
        // Row leaves the ID unset, and without it the update could not tell which row is meant.
        h->ID = id.toInt();
        EXPECT_TRUE(Gateway->UpdateHistoryRecord(h.get()));
      } else {
        // Deleting also rewrites the semesters the row governed. With rows in 20231, 20241 and
        // 20251, removing the middle one turns 20241 from 2/12 and 20242 from 0/0 into 1/11.
        Gateway->DeleteSemHistoryDate(id.toInt());
        EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_TCHSEM WHERE ID = %1").arg(id)), "0");
      }
    }
    if (c.LastStepWritesNothing)
      for (const auto& e : Log("02")) EXPECT_FALSE(e.Body.contains("UPDATE ")) << e.Body.toStdString();
    EXPECT_EQ(Courses(code), c.Expected);
    EXPECT_EQ(Dissertations(code), c.Expected);
  }
  Gateway->DeleteSemHistoryDate(-1);  // no such row: nothing happens
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(TeacherGatewayTest, DutyOfTeachers) {
  // An empty list of codes sets no limit on the teachers. The result maps a code to the teacher
  // and the hours planned.
  TTeacherDutyMap all = Gateway->GetTeacherDuty({20251}, {});
  ASSERT_TRUE(all.contains("T001"));
  ASSERT_TRUE(all.contains("T002"));
  EXPECT_FLOAT_EQ(all["T001"].second, 60) << "30 ordinary hours and 20 weighted 1.5";
  EXPECT_FLOAT_EQ(all["T002"].second, 15);
  // The reference reaches into an entry of the map, so it is good as long as all keeps that entry.
  const TTeacher& t1 = *all["T001"].first;
  EXPECT_EQ(t1.Engagement, 2);
  // A teacher read by code keeps CX at -1; here the factor is filled, and CalculateDuty gives 240
  // * 1.0 - 10 = 230.
  EXPECT_EQ(t1.Duty.CX, 1.0);
  EXPECT_EQ(t1.Duty.Correction, 10);
  EXPECT_FLOAT_EQ(t1.CalculateDuty(), 230) << "240 hours of the engagement, less the correction";
  EXPECT_FLOAT_EQ(all["T002"].first->CalculateDuty(), 90.25f) << "half of 180,5";

  const TTeacherDutyMap one = Gateway->GetTeacherDuty({20251, 20252}, {"T002"});
  EXPECT_EQ(one.keys(), QStringList{"T002"});
  // A teacher without hours in the semester has no entry at all, rather than one with 0 hours.
  EXPECT_TRUE(Gateway->GetTeacherDuty({20231}, {"T001"}).isEmpty());
}

// Bool supplies false and true, so the tests above run once for each database.
INSTANTIATE_TEST_SUITE_P(Db, TeacherGatewayTest, ::testing::Bool(), LoggedInTest::Name);
