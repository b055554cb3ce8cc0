// Duty differences and the semester closing flags against the stand-in
// server on both databases: the duty-difference window's flows read back,
// the hours of absences and substitutions, failures that must leave nothing
// half written.
#include "tests/support/LoggedInFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "dictionaries/DataModel.DicManager.h"
#include "middletier/DataModel.D.UnitDay.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"

namespace {

// Runs each test once per database. The base class brings the login, the scripted replies and the
// message log; the Direct helpers look at the tables without going through the gateways under
// test.
class DutyDiffTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The gateways are chosen by class name, and this has to happen before GetGateway is called.
    TDutyDiffGatewayFactory::SetUp("TDutyDiffGateway");
    TDutyCloseGatewayFactory::SetUp("TDutyCloseGateway");
    Diffs = TDutyDiffGatewayFactory::GetGateway();
    Closing = TDutyCloseGatewayFactory::GetGateway();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(Diffs && Closing);
  }

  // A meeting of unit AUnit on 6 October 2025 from 10:15:00.005 to 11:45.
  std::unique_ptr<TUnitDay> Meeting(const QString& AUnit, const QString& ATeacher) {
    // Rows left by an earlier run would be found as this meeting's difference, so each unit code
    // starts empty. Tests use separate unit codes for the same reason.
    DirectOk(QStringLiteral("DELETE FROM D_DUTY_DIFF WHERE UTS_CD = '%1'").arg(AUnit));
    auto day = std::make_unique<TUnitDay>();
    day->Semester = 20251;
    day->UnitCode = AUnit;
    auto t = std::make_shared<TTeacher>();
    t->Code = ATeacher;
    day->Teacher = t;
    day->Date = EncodeDate(2025, 10, 6);
    // The 5 milliseconds are there on purpose: the difference is looked up by the meeting's times,
    // and a time cut to whole seconds would not match.
    day->TimeFrom = EncodeTime(10, 15, 0, 5);
    day->TimeTo = EncodeTime(11, 45, 0, 0);
    return day;
  }

  // Leaves the reason and ID at their defaults; the stored row then shows reason -1, which marks
  // it as a substitution.
  std::unique_ptr<TDutyDiff> Substitute(const QString& ACode, float AHours) {
    auto s = std::make_unique<TDutyDiff>();
    auto t = std::make_shared<TTeacher>();
    t->Code = ACode;
    s->Teacher = t;
    s->Hours = AHours;
    return s;
  }

  // "CODE reason tenths-of-hours substitution deleted" of a row.
  QString RowText(int AID) {
    // Hours are multiplied by ten and cast to an integer so both databases print the same text:
    // 1.5 becomes 15. TRIM removes any padding around the code.
    return DirectValue(QStringLiteral("SELECT TRIM(CODE) || ' ' || CAST(DIFF_REASON AS VARCHAR(5)) || ' ' || "
                                      "CAST(CAST(HR * 10 AS INTEGER) AS VARCHAR(11)) || ' ' || CAST(SUBSTITUTION AS VARCHAR(11)) || ' ' || "
                                      "CAST(DELETED AS VARCHAR(5)) FROM D_DUTY_DIFF WHERE ID = %1")
                           .arg(AID));
  }
  // The deleted flag as RowText shows it. Outside Postgres it is a letter, and false is "N", not
  // "F".
  QString Deleted(bool AValue) const {
    if (Postgres()) return AValue ? "true" : "false";
    return AValue ? "T" : "N";
  }
  int Count(const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_DUTY_DIFF WHERE %1").arg(AWhere)).toInt();
  }

  std::shared_ptr<IDutyDiffGateway> Diffs;
  std::shared_ptr<IDutyCloseGateway> Closing;
};

}  // namespace

TEST_P(DutyDiffTest, WindowFlowsReadBackWithTheirLinks) {
  std::unique_ptr<TUnitDay> day = Meeting("DDFLOW", "T001");
  day->LoadDutyDiff();
  // Refers to the object held by the meeting. The saves below work on copies because AddDutyDiff
  // writes the new ID into its argument; this one keeps ID -1 and is copied again at the end.
  const TDutyDiff& fresh = *day->DutyDiff();
  EXPECT_EQ(fresh.ID, -1);
  EXPECT_EQ(fresh.Teacher->Code, "T001");
  EXPECT_FALSE(IsNullTeacher(fresh.Teacher));
  EXPECT_FALSE(fresh.Substitution) << "nothing stored: no substitution object";
  EXPECT_EQ(fresh.DiffFrom, day->FullTimeFrom());

  // Add an absence with its substitution.
  auto diff = std::make_unique<TDutyDiff>(fresh);
  diff->DiffReason = 2;
  diff->Hours = 2;
  diff->Substitution = Substitute("T002", 2);
  ASSERT_TRUE(Diffs->AddDutyDiff(diff.get()));
  ASSERT_GT(diff->ID, 0);
  const int subID = diff->Substitution->ID;
  ASSERT_GT(subID, 0);
  // The absence row carries the substitution's ID, while the substitution row has -1 in that
  // column. The link runs one way.
  EXPECT_EQ(RowText(diff->ID), QString("T001 2 20 %1 %2").arg(subID).arg(Deleted(false)));
  EXPECT_EQ(RowText(subID), QString("T002 -1 20 -1 %1").arg(Deleted(false)));

  // The stored times match the meeting's to the millisecond.
  std::unique_ptr<TDutyDiff> read = Diffs->GetDutyDiff(*day);
  EXPECT_EQ(read->ID, diff->ID);
  ASSERT_TRUE(read->HasSubstitution());
  EXPECT_EQ(read->Substitution->Teacher->Code, "T002");
  // The meeting supplied a teacher code alone, so the name must have been filled in by the read.
  EXPECT_EQ(read->Teacher->Name, "Kowalski");
  EXPECT_EQ(read->DiffFrom, day->FullTimeFrom());

  // Update the absence.
  read->Hours = 1.5f;
  read->DiffReason = 3;
  ASSERT_TRUE(Diffs->UpdateDutyDiff(read.get()));
  EXPECT_EQ(RowText(diff->ID), QString("T001 3 15 %1 %2").arg(subID).arg(Deleted(false)));

  // Delete the substitution, add another.
  ASSERT_TRUE(Diffs->DeleteSubstitution(read.get()));
  EXPECT_EQ(RowText(subID), QString("T002 -1 20 -1 %1").arg(Deleted(true)));
  EXPECT_EQ(RowText(diff->ID), QString("T001 3 15 -1 %1").arg(Deleted(false)));
  read = Diffs->GetDutyDiff(*day);
  // After a read, an absence without a substitution still has a substitution object, with ID -1.
  // Testing the pointer is therefore not enough; HasSubstitution gives the answer.
  ASSERT_TRUE(read->Substitution);
  EXPECT_EQ(read->Substitution->ID, -1);
  EXPECT_FALSE(read->HasSubstitution());
  EXPECT_FALSE(Diffs->DeleteSubstitution(read.get())) << "no substitution to delete";
  read->Substitution = Substitute("T003", 1);
  // Stores the new row and links the existing absence to it, leaving the absence's reason and
  // hours unchanged.
  ASSERT_TRUE(Diffs->AddSubstitution(read.get()));
  const int sub2 = read->Substitution->ID;
  EXPECT_EQ(RowText(diff->ID), QString("T001 3 15 %1 %2").arg(sub2).arg(Deleted(false)));
  EXPECT_EQ(RowText(sub2), QString("T003 -1 10 -1 %1").arg(Deleted(false)));

  // Delete the difference: both rows flagged, the link cut.
  read = Diffs->GetDutyDiff(*day);
  ASSERT_TRUE(Diffs->DeleteDutyDiff(read.get()));
  EXPECT_EQ(RowText(diff->ID), QString("T001 3 15 -1 %1").arg(Deleted(true)));
  EXPECT_EQ(RowText(sub2), QString("T003 -1 10 -1 %1").arg(Deleted(true)));
  read = Diffs->GetDutyDiff(*day);
  EXPECT_EQ(read->ID, -1);
  // With nothing stored, GetDutyDiff gives a null teacher, whereas LoadDutyDiff above gave the
  // meeting's own teacher.
  EXPECT_TRUE(IsNullTeacher(read->Teacher));

  // An absence alone is stored once and answers true.
  auto alone = std::make_unique<TDutyDiff>(fresh);
  alone->DiffReason = 1;
  alone->Hours = 2;
  EXPECT_TRUE(Diffs->AddDutyDiff(alone.get()));
  // Rows deleted earlier are still in the table, so the count is limited to live ones.
  EXPECT_EQ(Count("UTS_CD = 'DDFLOW' AND DELETED = " + QString(Postgres() ? "FALSE" : "'N'")), 1);
  EXPECT_FALSE(Diffs->AddDutyDiff(nullptr));
  EXPECT_FALSE(Diffs->AddSubstitution(alone.get())) << "no substitution object";
  // The refused calls above report through their return value and open no message box.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
}

TEST_P(DutyDiffTest, HoursOfAbsencesAndSubstitutions) {
  DirectOk("DELETE FROM D_DUTY_DIFF WHERE SEM = 20262");
  // Reason -1 marks a substitution, the other reasons here an absence. HC and HE have one of each,
  // and HD's single row is deleted.
  struct TRow {
    const char* Code;
    int Reason;
    const char* Hours;
    bool Deleted;
  } rows[] = {
      {"HA", 1, "2", false}, {"HB", -1, "2", false}, {"HC", 2, "3", false},
      {"HC", -1, "1.5", false}, {"HD", 1, "4", true}, {"HE", 1, "1", false}, {"HE", -1, "1", false},
  };
  // Rows go in by direct SQL, so the totals are checked independently of the gateway's own saving.
  for (const TRow& r : rows)
    DirectOk(QStringLiteral("INSERT INTO D_DUTY_DIFF (SUBSTITUTION, CODE, DIFF_REASON, DIFF_FROM, DIFF_TO, HR, SEM, "
                            "UTS_CD, DELETED) VALUES (-1, '%1', %2, '2026-03-02 08:00:00', '2026-03-02 09:30:00', %3, "
                            "20262, 'DDHRS', %4)")
                 .arg(r.Code)
                 .arg(r.Reason)
                 .arg(r.Hours, r.Deleted ? (Postgres() ? "TRUE" : "'T'") : (Postgres() ? "FALSE" : "'N'")));
  const QMap<QString, float> hours = Diffs->GetDutyDiffHours({20262}, {});
  // Substitutions add hours and absences subtract them: HC is 1.5 - 3 = -1.5. HE comes to 1 - 1 =
  // 0 and keeps its entry, while HD has none because its row is deleted.
  const QMap<QString, float> expected = {{"HA", -2}, {"HB", 2}, {"HC", -1.5f}, {"HE", 0}};
  EXPECT_EQ(hours, expected);
  // An empty code list means every teacher. A code without rows, like HX, gets no entry instead of
  // a zero.
  EXPECT_EQ(Diffs->GetDutyDiffHours({20262}, {"HC", "HX"}), (QMap<QString, float>{{"HC", -1.5f}}));
  EXPECT_EQ(Diffs->GetDutyDiffList({20262}, {}).size(), 6u) << "the deleted row is left out";
  const TDutyDiffList hc = Diffs->GetDutyDiffList({20262}, {"HC"});
  ASSERT_EQ(hc.size(), 2u);
  // The absence is expected first and the substitution second, in the order they were inserted.
  EXPECT_EQ(hc[1]->DiffReason, -1);
  EXPECT_FLOAT_EQ(hc[1]->Hours, 1.5f);
  EXPECT_FALSE(hc[0]->HasSubstitution());
}

// The substitution's INSERT fails: the absence written before it in the same
// save is rolled back with it.
TEST_P(DutyDiffTest, FailedSubstitutionLeavesNoHalfPair) {
  std::unique_ptr<TUnitDay> day = Meeting("DDFAIL", "T001");
  day->LoadDutyDiff();
  auto diff = std::make_unique<TDutyDiff>(*day->DutyDiff());
  diff->DiffReason = 2;
  diff->Hours = 2;
  // The teacher code doubles as a marker: the scripted error matches an INSERT containing it, so
  // the absence's INSERT for T001 goes through first.
  diff->Substitution = Substitute("FAILSUB", 2);
  Script("02", "INSERT INTO *'FAILSUB'*", "ERROR{#}B021:odmowa{#}");
  ClearLog();
  // Lists the statements sent. The framework evaluates this when the check fails, so a passing run
  // does not build the text.
  EXPECT_FALSE(Diffs->AddDutyDiff(diff.get())) << [&] {
    QString sent;
    for (const auto& e : Log()) sent += e.Code + ": " + e.Body + "\n";
    return sent.toStdString();
  }();
  EXPECT_EQ(Count("UTS_CD = 'DDFAIL'"), 0);
  // The object must agree with the rollback: an ID left over from the undone INSERT would point to
  // a row that does not exist.
  EXPECT_EQ(diff->ID, -1);
  EXPECT_FALSE(AP::InTransaction);
}

// The server refuses to open a transaction: nothing is written at all.
TEST_P(DutyDiffTest, RefusedBeginSendsNothing) {
  std::unique_ptr<TUnitDay> day = Meeting("DDBEGIN", "T001");
  day->LoadDutyDiff();
  auto diff = std::make_unique<TDutyDiff>(*day->DutyDiff());
  diff->DiffReason = 2;
  diff->Substitution = Substitute("T002", 2);
  // Without a row for this semester, any write by ClosePlan would show up in the count at the end.
  DirectOk("DELETE FROM D_DUTY_CLOSE WHERE SEM = 20261");
  const struct {
    const char* What;
    std::function<bool()> Write;
  } writes[] = {
      {"AddDutyDiff", [&] { return Diffs->AddDutyDiff(diff.get()); }},
      {"AddSubstitution", [&] { return Diffs->AddSubstitution(diff.get()); }},
      {"UpdateDutyDiff", [&] { return Diffs->UpdateDutyDiff(diff.get()); }},
      {"ClosePlan", [&] { Closing->ClosePlan(20261); return false; }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.What);
    // Set again for each write, so every one of them meets the refusal.
    Script("03", "*", "ERROR{#}B030:transakcja odrzucona{#}", true);
    ClearLog();
    EXPECT_FALSE(w.Write());
    EXPECT_EQ(Log("03").size(), 1);
    // Reads may use the same message code, so statements are judged by their text and not by their
    // number.
    for (const auto& e : Log("02"))
      EXPECT_FALSE(e.Body.contains("INSERT") || e.Body.contains("UPDATE")) << e.Body.toStdString();
  }
  EXPECT_EQ(Count("UTS_CD = 'DDBEGIN'"), 0);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_DUTY_CLOSE WHERE SEM = 20261"), "0");
}

TEST_P(DutyDiffTest, ClosingWritesOneRowAndOneMonitorRow) {
  DirectOk("DELETE FROM D_DUTY_CLOSE WHERE SEM = 20262");
  DirectOk("DELETE FROM G_DATA_MONITOR WHERE DATA_TABLE = 'D_DUTY_CLOSE'");
  // Used as the failure message, to show which monitor rows were really written.
  const auto monitor = [&] {
    return Direct("SELECT DATA_FIELD, DATA_VALUE, DATA_ID FROM G_DATA_MONITOR WHERE DATA_TABLE = 'D_DUTY_CLOSE' "
                  "ORDER BY ID");
  };
  EXPECT_FALSE(Closing->IsPlanClosed(20262));
  EXPECT_FALSE(Closing->IsDutyClosed(20262));
  Closing->ClosePlan(20262);
  EXPECT_TRUE(Closing->IsPlanClosed(20262));
  EXPECT_FALSE(Closing->IsDutyClosed(20262));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_DUTY_CLOSE WHERE SEM = 20262"), "1");
  // The monitor row names the changed column, holds the semester as its ID and stores the new
  // value in this database's own spelling of true.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_DATA_MONITOR WHERE DATA_TABLE = 'D_DUTY_CLOSE' AND "
                        "DATA_FIELD = 'PLAN_CLOSED' AND DATA_ID = 20262 AND DATA_VALUE = '" + True() + "'"),
            "1")
      << monitor().toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_DATA_MONITOR WHERE DATA_TABLE = 'D_DUTY_CLOSE'"), "1");

  // A failed update is rolled back and not logged.
  Script("02", "UPDATE D_DUTY_CLOSE*", "ERROR{#}B021:odmowa{#}", true);
  Closing->CloseDuty(20262);
  EXPECT_FALSE(Closing->IsDutyClosed(20262));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_DATA_MONITOR WHERE DATA_TABLE = 'D_DUTY_CLOSE'"), "1");

  Closing->CloseDuty(20262);
  // Reopening the plan clears that flag and leaves the duty flag set.
  Closing->OpenPlan(20262);
  EXPECT_TRUE(Closing->IsDutyClosed(20262));
  EXPECT_FALSE(Closing->IsPlanClosed(20262));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_DUTY_CLOSE WHERE SEM = 20262"), "1");
  // One row each for ClosePlan, the second CloseDuty and OpenPlan; the failed CloseDuty added
  // none.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_DATA_MONITOR WHERE DATA_TABLE = 'D_DUTY_CLOSE'"), "3");
}

TEST_P(DutyDiffTest, ReasonNameFromTheConfigurableDictionary) {
  TDicManager::GetInstance().Invalidate("DIC_DUTYDIFFABSENCE_TYPE");  // read from this database
  TDutyDiff absence;
  // Reasons 0, -1 and 99 must give an empty name, not an error or a neighbouring entry.
  const struct {
    int Reason;
    const char* Name;
  } cases[] = {{1, "Choroba"}, {3, "Urlop"}, {0, ""}, {-1, ""}, {99, ""}};
  for (const auto& c : cases) {
    absence.DiffReason = c.Reason;
    EXPECT_EQ(absence.ReasonName(), c.Name) << c.Reason;
  }
}

// Bool runs the suite with false and true, one value for each database.
INSTANTIATE_TEST_SUITE_P(Db, DutyDiffTest, ::testing::Bool(), LoggedInTest::Name);
