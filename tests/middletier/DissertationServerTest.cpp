// Dissertations against the stand-in server on both databases: a round trip
// of every part, REVISION locking between two workstations, failed saves that
// leave nothing and can be retried, completion writing the student's row,
// deleting and removing with the recent flag, and the printout rows.
#include "foundation/table/DbRecord.h"
#include "tests/support/LoggedInFixture.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/core/SysUtils.h"

namespace {

// The student after this one is cleaned too, so neither row should be relied on by tests that
// share the database.
constexpr int kStudent = 2;  // a demo student with no dissertation
constexpr int kSem = 20251;

class DissertationServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    // The factory has to know the gateway's class name before it is asked for one.
    Gateway = TDissertationGatewayFactory::GetGateway();
    ASSERT_TRUE(Gateway);
    // Cleaning at the start rather than at the end also covers what a test that stopped halfway
    // has left behind.
    Clean();
  }

  // No dissertation of the two test students, their rows as the demo has them.
  void Clean() {
    for (int s : {kStudent, kStudent + 1}) {
      // The three detail tables go before E_DISSERTATION, because their rows are found through it.
      // With the parent deleted first, the subselect would find nothing and the details would
      // stay.
      DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION_MARK WHERE DISSERTATION_ID IN (SELECT ID FROM E_DISSERTATION WHERE STUD_ID = %1)").arg(s));
      DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID IN (SELECT ID FROM E_DISSERTATION WHERE STUD_ID = %1)").arg(s));
      DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION_TCH WHERE DISSERTATION_ID IN (SELECT ID FROM E_DISSERTATION WHERE STUD_ID = %1)").arg(s));
      DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION WHERE STUD_ID = %1").arg(s));
      // Completion changes these three columns, so they are put back along with the dissertations.
      DirectOk(QStringLiteral("UPDATE E_STUDENTS SET FINISH_DATE = NULL, STATUS = 2, REC_KIND = 0 WHERE ID = %1").arg(s));
    }
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME IN ('FINISH_DATE_DIS_TYPE', 'SET_FINISH_DATE_BY_DISS')");
  }

  // Uses EXPECT because ASSERT works only in functions that return void. A missing code is
  // reported and the pointer still goes back to the caller.
  TTeacherPtr TeacherOf(const QString& ACode) {
    TTeacherPtr t = TTeacherGatewayFactory::GetGateway()->GetTeacherByCode(ACode);
    EXPECT_FALSE(IsNullTeacher(t)) << ACode.toStdString();
    return t;
  }
  void AddTeacher(TDissertation& D, int AType, const QString& ACode) {
    auto t = std::make_unique<TDissertationTeacher>();
    t->TeacherType = quint8(AType);
    t->Teacher = TeacherOf(ACode);
    // A refused teacher ends this helper but not the test that called it, so a test may go on with
    // fewer teachers after the failure is reported.
    ASSERT_TRUE(D.AddTeacher(std::move(t)));
  }
  // The dissertation takes ownership of the date. The caller keeps no pointer and finds it again
  // by its type, as with marks and teachers.
  static void AddDate(TDissertation& D, int AType, TDateTime AValue) {
    auto d = std::make_unique<TDissertationDate>();
    d->DateType = quint8(AType);
    d->DateValue = AValue;
    D.AddDate(std::move(d));
  }
  static void AddMark(TDissertation& D, int AType, float AValue) {
    auto m = std::make_unique<TDissertationMark>();
    m->MarkType = quint8(AType);
    m->Mark = AValue;
    D.AddMark(std::move(m));
  }

  // A master's dissertation of kStudent with three reviewers and four
  // committee members, an examination date and two marks.
  std::unique_ptr<TDissertation> NewDissertation(int AStudent = kStudent, int AType = 2) {
    // Teacher T001 appears as supervisor, reviewer and committee member at once, so what tells the
    // rows apart is type together with teacher. The teachers add up to 1 + 3 + 3 = 7, the count
    // the tests expect.
    auto d = std::make_unique<TDissertation>();
    d->DissertationType = AType;
    d->Semester = kSem;
    d->StudentData.ID = AStudent;
    d->StudentData.Name = "Zapisana";
    d->OrdinalNumber = "21";
    d->DiplomaNumber = "D/7";
    d->Degree = 2;
    // The printout test expects the notes to stop before the capitals, leaving "uwagi ". Saving
    // and reading keep the whole text.
    d->Notes = "uwagi DANE SPRZED MIGRACJI: stare";
    AddTeacher(*d, 1, "T001");
    AddTeacher(*d, 2, "T002");
    AddTeacher(*d, 2, "T003");
    AddTeacher(*d, 2, "T001");
    AddTeacher(*d, 4, "T001");
    AddTeacher(*d, 4, "T002");
    AddTeacher(*d, 4, "T003");
    AddDate(*d, 3, EncodeDate(2026, 2, 10));
    AddDate(*d, 1, EncodeDate(2026, 1, 15));
    AddMark(*d, 1, 4.5f);
    AddMark(*d, 3, 5.0f);
    return d;
  }

  // A stored dissertation read back, with its loaded copy, as the edit
  // window holds it.
  TDissertationPtr Load(int AID) {
    TDissertationPtr d = Gateway->GetDissertationByID(AID);
    EXPECT_FALSE(IsEmptyDissertation(d.get()));
    // The copy must be taken before the test changes anything, since Equals compares with it to
    // find what has changed.
    d->SetOriginalData(std::make_unique<TDissertation>(*d));
    return d;
  }
  // Trims because a fixed-width column can come back filled up with blanks.
  QString Value(const QString& ASql) { return DirectValue(ASql).trimmed(); }
  // Works for the detail tables, which have a DISSERTATION_ID, and not for E_DISSERTATION itself.
  int Rows(const QString& ATable, int AID) {
    return Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DISSERTATION_ID = %2").arg(ATable).arg(AID)).toInt();
  }
  void SetSetting(const QString& AName, const QString& AValue) {
    // Deletes the setting for all users first, so no personal row can stand beside the one
    // inserted for user 0.
    DirectOk(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')").arg(AName, AValue));
    // Settings are held in memory once read. Without this the gateway could go on with the value
    // of an earlier case.
    TSettings::Clear();
  }
  // Booleans come back as text that differs by database: "t" and "f" from PostgreSQL, "T" and "N"
  // from the other.
  QString Bool(bool AValue) const {
    if (Postgres()) return AValue ? "t" : "f";
    return AValue ? "T" : "N";
  }

  std::shared_ptr<IDissertationGateway> Gateway;
};

}  // namespace

TEST_P(DissertationServerTest, SavedDissertationReadsBackWhole) {
  std::unique_ptr<TDissertation> d = NewDissertation();
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  // Stops the test on failure, as every query below is built with this ID.
  ASSERT_GE(d->ID, 0);
  EXPECT_EQ(d->Revision, 0);
  // The integer column holds the number when the text is a plain one: "21" gives 21, while "D/7"
  // gives 0 in the next check.
  EXPECT_EQ(Value(QStringLiteral("SELECT ORDINAL_NO_INT FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), "21");
  EXPECT_EQ(Value(QStringLiteral("SELECT DIPLOMA_NO_INT FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), "0");

  TDissertationPtr r = Gateway->GetDissertationByID(d->ID);
  ASSERT_FALSE(IsEmptyDissertation(r.get()));
  EXPECT_EQ(r->DissertationType, 2);
  EXPECT_EQ(r->Semester, kSem);
  EXPECT_EQ(r->StudentData.ID, kStudent);
  EXPECT_EQ(r->StudentData.Name, "Zapisana") << "the name recorded with the dissertation";
  EXPECT_EQ(r->OrdinalNumber, "21");
  EXPECT_EQ(r->DiplomaNumber, "D/7");
  EXPECT_EQ(r->Notes, d->Notes);
  EXPECT_EQ(r->Revision, 0);
  EXPECT_FALSE(r->Deleted());
  // The examination date, type 3, is also written to the dissertation's own row, where the
  // register's pages get it without reading the details.
  EXPECT_EQ(Value(QStringLiteral("SELECT CAST(EXAM_DATE_CACHE AS VARCHAR(10)) FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), "2026-02-10");
  EXPECT_EQ(r->CachedField.ExamDate.Value(), 0.0) << "a copy of the list's row: the cache is not copied";
  EXPECT_EQ(r->ExamDate().Value(), EncodeDate(2026, 2, 10).Value());
  EXPECT_EQ(r->ThesisDeliveryDate().Value(), EncodeDate(2026, 1, 15).Value());
  // No date of that type exists, and -1 says so. It differs from the 0 of the cached field above,
  // which was simply not filled.
  EXPECT_EQ(r->DefenceDate().Value(), -1.0);
  EXPECT_EQ(r->Teachers.size(), 7u);
  EXPECT_EQ(r->Promoter()->Code, "T001") << r->Serialize().toStdString();
  EXPECT_EQ(r->Promoter()->Forename, "Jan");
  // The first of the three reviewers in the order they were added.
  EXPECT_EQ(r->Reviewer()->Code, "T002");
  ASSERT_EQ(r->Marks.size(), 2u);
  EXPECT_FLOAT_EQ(r->ThesisMark()->Mark, 4.5f);
  EXPECT_FLOAT_EQ(r->EndMark()->Mark, 5.0f);
  // The configuration's order: supervisor (IDX 10) before reviewers (11).
  EXPECT_EQ(r->Teachers.front()->TeacherType, 1);

  TDissertationPtr byStudent = Gateway->GetDissertationByStudent(kStudent);
  EXPECT_EQ(byStudent->ID, d->ID);
  // An unknown student gives an empty dissertation and not a null pointer, so callers test with
  // IsEmptyDissertation.
  EXPECT_TRUE(IsEmptyDissertation(Gateway->GetDissertationByStudent(-5).get()));
  TRequestParams params;
  // The filter is SQL text and has to use the alias D for the dissertation's table.
  params.Filter = QStringLiteral("D.STUD_ID=%1").arg(kStudent);
  EXPECT_EQ(Gateway->Count(params), 1);
  TDissertationList page = Gateway->GetDissertations(params);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_TRUE(page.front()->Teachers.empty()) << "the register's pages carry no details";
  // On a page the cached field is filled, the reverse of a single read: there the dates themselves
  // are loaded and the field stays 0.
  EXPECT_EQ(page.front()->CachedField.ExamDate.Value(), EncodeDate(2026, 2, 10).Value());
}

TEST_P(DissertationServerTest, ConfigurationOfATypeAndOfNone) {
  TDissertationConfigPtr c = Gateway->GetDissertationConfig(1);
  EXPECT_EQ(c->ID, 1);
  EXPECT_EQ(c->ModValue(mvCompletionStatus), 5);
  EXPECT_EQ(c->ModValue(mvCompletionRecKind), 3);
  EXPECT_EQ(c->Teachers.size(), 2);
  EXPECT_EQ(c->Dates.size(), 2);
  EXPECT_EQ(c->Marks.size(), 4);
  EXPECT_EQ(c->Degree, 1);
  // Mark type 8 takes its value from the student's row, which the test of marks from that row
  // builds on.
  EXPECT_TRUE(c->GetMarkFieldByType(8).StudentValSync);
  // An unknown type gives an empty configuration, again not a null pointer.
  EXPECT_TRUE(IsEmptyConfig(Gateway->GetDissertationConfig(77).get()));
}

TEST_P(DissertationServerTest, SecondWorkstationsSaveWinsAndOursIsRefusedAsStale) {
  std::unique_ptr<TDissertation> d = NewDissertation();
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  // Loaded at revision 0, before the other workstation raises the stored row to 1.
  TDissertationPtr ours = Load(d->ID);
  // Another workstation saves the row after we read it.
  DirectOk(QStringLiteral("UPDATE E_DISSERTATION SET NOTES = 'z innego stanowiska', REVISION = REVISION + 1 WHERE ID = %1").arg(d->ID));

  ours->Notes = "nasze";
  // EndMark hands out a pointer to const. The cast lets the test change the mark in place, without
  // removing and adding it.
  const_cast<TDissertationMark*>(ours->EndMark())->Mark = 3.0f;
  EXPECT_FALSE(ours->Equals(*ours->OriginalData()));
  try {
    Gateway->SaveDissertation(*ours);
    // Reached when the save raises nothing, whatever it returns. The save is expected to throw,
    // not to return false.
    FAIL() << "a stale save went through";
  } catch (const Exception& e) {
    // The message has two parts around "||": what was being done, then the cause, which names the
    // record.
    EXPECT_TRUE(e.Message().startsWith("Błąd podczas zapisu [b]dyplomowania[/b] do bazy danych.||"));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Bieżący rekord [b]%1[/b] został zmieniony na innym stanowisku!").arg(d->ID)))
        << e.Message().toStdString();
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT NOTES FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), "z innego stanowiska");
  // The 1 comes from the other workstation. Had our save gone through as well, the revision would
  // be 2.
  EXPECT_EQ(Value(QStringLiteral("SELECT REVISION FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), "1");
  // The mark was changed to 3 in the object, but the row still says 5: a refused save must not
  // write the details either.
  EXPECT_EQ(Value(QStringLiteral("SELECT CAST(MARK_ID AS INTEGER) FROM E_DISSERTATION_MARK WHERE DISSERTATION_ID = %1 AND MARK_TYPE = 3").arg(d->ID)), "5");
  // The object keeps the revision it was loaded with, so saving it again would be refused again
  // until it is reloaded.
  EXPECT_EQ(ours->Revision, 0);
  EXPECT_FALSE(SQL::TransactionActive());
}

TEST_P(DissertationServerTest, FailedInsertLeavesNothingAndARetryStoresIt) {
  std::unique_ptr<TDissertation> d = NewDissertation();
  // Refuses the insert of a mark, so the save breaks partway through its parts. The last argument
  // limits this to one answer, which is why the retry below passes without the script being taken
  // back. Table names are in lower case on PostgreSQL, and the pattern follows that.
  Script("02", Postgres() ? "INSERT INTO e_dissertation_mark*" : "INSERT INTO E_DISSERTATION_MARK*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_THROW(Gateway->SaveDissertation(*d), Exception);
  // An ID left over from the failed insert would turn the retry into an update of a row that was
  // rolled back.
  EXPECT_EQ(d->ID, -1) << "the object is still a new one";
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = %1").arg(kStudent)), "0");
  EXPECT_FALSE(SQL::TransactionActive());

  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  EXPECT_GE(d->ID, 0);
  // The full counts, two marks and seven teachers, show that the first attempt used up nothing in
  // the object and left no doubles.
  EXPECT_EQ(Rows("E_DISSERTATION_MARK", d->ID), 2);
  EXPECT_EQ(Rows("E_DISSERTATION_TCH", d->ID), 7);
}

TEST_P(DissertationServerTest, FailedUpdateKeepsTheRevisionSoTheRetryIsNotStale) {
  std::unique_ptr<TDissertation> d = NewDissertation();
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  TDissertationPtr ours = Load(d->ID);
  const_cast<TDissertationMark*>(ours->ThesisMark())->Mark = 3.5f;
  AddDate(*ours, 4, EncodeDate(2026, 2, 20));
  // Called for its side effect: comparing with the loaded copy also notes which sections have
  // changed, as ModifiedSections shows in the mark-only test.
  ours->Equals(*ours->OriginalData());
  Script("02", Postgres() ? "INSERT INTO e_dissertation_date*" : "INSERT INTO E_DISSERTATION_DATE*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_THROW(Gateway->SaveDissertation(*ours), Exception);
  // Object and row must agree after the rollback. If the object had moved on to 1 while the row
  // went back to 0, the retry would be taken for a stale save.
  EXPECT_EQ(ours->Revision, 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT REVISION FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), "0");

  ASSERT_TRUE(Gateway->SaveDissertation(*ours));
  // Two attempts, one of them stored, raise the revision by one.
  EXPECT_EQ(ours->Revision, 1);
  TDissertationPtr r = Gateway->GetDissertationByID(d->ID);
  EXPECT_EQ(r->Revision, 1);
  EXPECT_FLOAT_EQ(r->ThesisMark()->Mark, 3.5f);
  EXPECT_EQ(r->DefenceDate().Value(), EncodeDate(2026, 2, 20).Value());
  // Three dates are stored, and the count is 1 because the two written with the new dissertation
  // have no creation time.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID = %1 AND CREATE_TIME IS NOT NULL").arg(d->ID)), "1")
      << "a date added on an update carries the audit columns";
}

TEST_P(DissertationServerTest, MarkOnlyUpdateSendsTheRevisionAndThatMark) {
  std::unique_ptr<TDissertation> d = NewDissertation();
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  TDissertationPtr ours = Load(d->ID);
  const_cast<TDissertationMark*>(ours->EndMark())->Mark = 4.0f;
  // One mark changed and one removed, so the save has to send both an update and a delete.
  ours->Remove(ours->ThesisMark());
  ASSERT_FALSE(ours->Equals(*ours->OriginalData()));
  // Section 4 is the marks. Neither the dissertation's own fields nor its teachers and dates count
  // as changed.
  EXPECT_EQ(ours->ModifiedSections(), (TDissFieldTypes{4}));
  // Loading has sent statements too. From here on the log holds those of the save.
  ClearLog();
  ASSERT_TRUE(Gateway->SaveDissertation(*ours));
  QStringList writes;
  for (const TLogged& l : Log("02"))
    if (!l.Body.trimmed().startsWith("SELECT", Qt::CaseInsensitive)) writes << l.Body;
  // The dissertation's row, the changed mark and the removed mark. Reads are left out of the
  // count, as the save may need some.
  ASSERT_EQ(writes.size(), 3) << writes.join("\n").toStdString();
  EXPECT_TRUE(writes[0].contains("UPDATE E_DISSERTATION SET")) << writes[0].toStdString();
  // The row is updated though none of its own fields changed. Raising the revision is how other
  // workstations learn of a change in the details, and doing it first lets a stale save stop
  // before any mark is written.
  EXPECT_TRUE(writes[0].contains("REVISION + 1"));
  for (const char* column : {"NOTES", "ORDINAL_NO", "SEM=", "STUD_ID", "THESIS_ID", "EXAM_DATE_CACHE"})
    EXPECT_FALSE(writes[0].contains(column)) << column;
  EXPECT_TRUE(writes[1].contains("UPDATE E_DISSERTATION_MARK")) << writes[1].toStdString();
  // The text is matched with its exact spacing, so a change in how statements are put together
  // shows up here as well.
  EXPECT_TRUE(writes[1].contains("MARK_TYPE= 3"));
  EXPECT_TRUE(writes[2].contains("DELETE FROM E_DISSERTATION_MARK")) << writes[2].toStdString();
  EXPECT_EQ(Rows("E_DISSERTATION_MARK", d->ID), 1);
}

TEST_P(DissertationServerTest, CompletionWritesTheStudentsRow) {
  struct Case {
    const char* Setting;
    bool WithExamDate;
    const char* Finish;  // expected FINISH_DATE, "today" for the server's date
  };
  // The setting names the date type that becomes the finish date. Type 3 is the examination:
  // 2026-02-10 when present, otherwise the old date stays. Type 5 is the operation date, which
  // completion sets to today. Type 4, the defence, is not among the dates of NewDissertation, so
  // 2020-01-01 stays too.
  const Case cases[] = {
      {"3", true, "2026-02-10"}, {"3", false, "2020-01-01"}, {"5", true, "today"}, {"4", true, "2020-01-01"}};
  TDissertationConfigPtr config = Gateway->GetDissertationConfig(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Setting) + (c.WithExamDate ? " with" : " without") + " exam date");
    // Has to come before SetSetting, because it deletes that very setting.
    Clean();
    SetSetting("FINISH_DATE_DIS_TYPE", c.Setting);
    // A known old date instead of NULL lets the test tell a column left alone from one that was
    // emptied.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET FINISH_DATE = '2020-01-01' WHERE ID = %1").arg(kStudent));
    std::unique_ptr<TDissertation> d = NewDissertation();
    if (!c.WithExamDate) d->Remove(d->GetDateByType(3));
    AddDate(*d, 5, EncodeDate(2001, 1, 1));  // an old operation date held in the object
    ASSERT_TRUE(Gateway->SaveDissertation(*d));
    ASSERT_TRUE(Gateway->CompleteDissertation(*d, *config));
    // Asked of the database, whose clock decides, and not of the machine running the test.
    // Firebird needs a FROM in each select, hence the one-row system table.
    const QString today = Value(Postgres() ? "SELECT CAST(CURRENT_DATE AS VARCHAR(10))"
                                           : "SELECT CAST(CURRENT_DATE AS VARCHAR(10)) FROM RDB$DATABASE");
    const QString expected = QString(c.Finish) == "today" ? today : QString(c.Finish);
    EXPECT_EQ(Value(QStringLiteral("SELECT CAST(FINISH_DATE AS VARCHAR(10)) FROM E_STUDENTS WHERE ID = %1").arg(kStudent)), expected);
    // Status 6 and kind 101 belong to the configuration of type 2 passed in. Type 1 has 5 and 3
    // instead.
    EXPECT_EQ(Value(QStringLiteral("SELECT STATUS FROM E_STUDENTS WHERE ID = %1").arg(kStudent)), "6");
    EXPECT_EQ(Value(QStringLiteral("SELECT REC_KIND FROM E_STUDENTS WHERE ID = %1").arg(kStudent)), "101") << "the archive";
    EXPECT_EQ(Value(QStringLiteral("SELECT RECENT FROM E_DISSERTATION WHERE ID = %1").arg(d->ID)), Bool(true));
    // The object already held a date of type 5. Completion replaces it, so there is one row and
    // not two.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID = %1 AND DATE_TYPE = 5").arg(d->ID)), "1");
    EXPECT_NE(d->OperationDate().Value(), EncodeDate(2001, 1, 1).Value()) << "the stored date replaces the old one";
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", d->OperationDate()), today);
    // DissertationComplete looks at the status held in the object, so the test sets it to what the
    // student's row now says.
    d->StudentData.Status = 6;
    EXPECT_TRUE(d->DissertationComplete());
  }
}

TEST_P(DissertationServerTest, CompletionWithoutTheServerTimeWritesNothing) {
  TDissertationConfigPtr config = Gateway->GetDissertationConfig(2);
  std::unique_ptr<TDissertation> d = NewDissertation();
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  // The operation date comes from the server, and this makes the request for it fail. Completion
  // has to stop there and not fall back on the local clock.
  Script("42", "*", "ERROR{#}B042:brak czasu{#}");
  EXPECT_THROW(Gateway->CompleteDissertation(*d, *config), Exception);
  // Takes the refusal back, so that the second completion below gets its time and fails later, at
  // the configuration.
  Script("42", "*", "");
  // Status 2 is what Clean has set, so the student's row was not touched.
  EXPECT_EQ(Value(QStringLiteral("SELECT STATUS FROM E_STUDENTS WHERE ID = %1").arg(kStudent)), "2");
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID = %1 AND DATE_TYPE = 5").arg(d->ID)), "0");
  // The object must not keep an operation date that was not stored, or it would look completed.
  EXPECT_EQ(d->OperationDate().Value(), -1.0);

  // A configuration without the completion values fails inside the
  // transaction and leaves nothing either.
  TDissertationConfig bare;
  EXPECT_THROW(Gateway->CompleteDissertation(*d, bare), Exception);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID = %1 AND DATE_TYPE = 5").arg(d->ID)), "0");
  EXPECT_FALSE(SQL::TransactionActive());
}

TEST_P(DissertationServerTest, DeleteAndRemoveKeepTheRecentFlagOnTheNewest) {
  std::unique_ptr<TDissertation> older = NewDissertation(kStudent, 1);
  ASSERT_TRUE(Gateway->SaveDissertation(*older));
  std::unique_ptr<TDissertation> newer = NewDissertation(kStudent, 2);
  ASSERT_TRUE(Gateway->SaveDissertation(*newer));
  // The two saves come too close together to tell which is newer, so the creation times are set by
  // hand, months apart. The flag starts on the newer row, to be moved by the delete.
  DirectOk(QStringLiteral("UPDATE E_DISSERTATION SET CREATE_TIME = '2025-01-01 10:00:00' WHERE ID = %1").arg(older->ID));
  DirectOk(QStringLiteral("UPDATE E_DISSERTATION SET CREATE_TIME = '2025-06-01 10:00:00', RECENT = %2 WHERE ID = %1")
               .arg(newer->ID)
               .arg(Postgres() ? "true" : "'T'"));
  auto recent = [&](int AID) { return Value(QStringLiteral("SELECT RECENT FROM E_DISSERTATION WHERE ID = %1").arg(AID)); };

  Gateway->DeleteDissertation(newer->ID);
  // Deleting marks the row and keeps it. The recent flag passes to the newest row that is not
  // deleted, here the older one.
  EXPECT_EQ(Value(QStringLiteral("SELECT DEL FROM E_DISSERTATION WHERE ID = %1").arg(newer->ID)), Bool(true));
  EXPECT_EQ(recent(older->ID), Bool(true));
  EXPECT_EQ(recent(newer->ID), Bool(false));
  EXPECT_EQ(Gateway->GetDissertationByStudent(kStudent)->ID, older->ID) << "deleted rows are left out";
  // The last argument lets deleted rows in. Without it the lookups behave as in the check above.
  EXPECT_TRUE(Gateway->GetDissertation(kStudent, kSem, 2, true)->Deleted());

  // Removing takes the row and its details out of the tables, unlike deleting.
  Gateway->RemoveDissertation(older->ID);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION WHERE ID = %1").arg(older->ID)), "0");
  for (const char* t : {"E_DISSERTATION_MARK", "E_DISSERTATION_DATE", "E_DISSERTATION_TCH"}) EXPECT_EQ(Rows(t, older->ID), 0) << t;
  EXPECT_EQ(recent(newer->ID), Bool(false)) << "only a deleted row is left";

  Gateway->DeleteDissertation(987654);  // no such row: nothing happens
  EXPECT_FALSE(SQL::TransactionActive());
}

TEST_P(DissertationServerTest, PrintoutRowsTakeTwoReviewersAndOneRowPerOperation) {
  std::unique_ptr<TDissertation> d = NewDissertation();
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  std::unique_ptr<TDissertation> twin = NewDissertation();  // same student, type and semester
  ASSERT_TRUE(Gateway->SaveDissertation(*twin));
  // Clears what the saves may have shown, so the check for boxes below speaks of the printout
  // alone.
  Msgs->Calls.clear();

  // The second argument is the order, by ID. It puts the first saved row ahead of its twin, and
  // the first row of an operation is the one that is kept.
  std::unique_ptr<TDbTable> t = Gateway->GetDataForPrinting(QStringLiteral("D.STUD_ID=%1").arg(kStudent), "D.ID");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Count(), 1) << "the second row of the same operation is dropped";
  TDbRecord* r = t->GetRecordByNumber(0);
  EXPECT_EQ(r->GetValue("D.ID"), QString::number(d->ID));
  EXPECT_TRUE(r->GetValue("PROMOTER").contains("Jan Kowalski")) << r->GetValue("PROMOTER").toStdString();
  EXPECT_TRUE(r->GetValue("REVIEWER").contains("Anna Nowak")) << r->GetValue("REVIEWER").toStdString();
  // The second of three reviewers. The third has no column of its own in the printout and is left
  // out.
  EXPECT_TRUE(r->GetValue("REVIEWER2").contains("Wiśniewski")) << r->GetValue("REVIEWER2").toStdString();
  EXPECT_TRUE(r->GetValue("COMMITTEE_MEMBER3").contains("Wiśniewski"));
  EXPECT_EQ(r->GetValue("EXAM_DATE"), "2026-02-10");
  // A missing date gives an empty text, but a missing mark, as in the diploma mark two lines down,
  // gives "0,00".
  EXPECT_EQ(r->GetValue("DEFENCE_DATE"), "");
  EXPECT_EQ(r->GetValue("THESIS_MARK"), "4,50");
  EXPECT_EQ(r->GetValue("DIPLOMA_MARK"), "0,00");
  // The student has no finish date, so the year comes from the examination date.
  EXPECT_EQ(r->GetValue("FINISH_YEAR"), "2026");
  EXPECT_EQ(r->GetValue("S.NAME"), "Zapisana");
  EXPECT_EQ(r->GetValue("D.NOTES"), "uwagi ");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();

  // Neither a finish date nor an examination date: the year stays empty.
  DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID = %1 AND DATE_TYPE = 3").arg(d->ID));
  // The assignment frees the first table, and the record read from it above must not be used after
  // this. The filter picks one row now, so the twin, which still has its examination date, cannot
  // supply the year.
  t = Gateway->GetDataForPrinting(QStringLiteral("D.ID=%1").arg(d->ID), "D.ID");
  ASSERT_TRUE(t && t->Count() == 1);
  EXPECT_EQ(t->GetRecordByNumber(0)->GetValue("FINISH_YEAR"), "");
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

TEST_P(DissertationServerTest, MarksFromTheStudentsRowOnlyThroughPlainNames) {
  std::unique_ptr<TDissertation> d = NewDissertation(kStudent, 1);
  // Stored as 0, so that the 4.75 expected below can come from nowhere but the student's row.
  AddMark(*d, 8, 0);
  ASSERT_TRUE(Gateway->SaveDissertation(*d));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET MEAN6 = 4.75 WHERE ID = %1").arg(kStudent));
  TDissertationMarkList marks = Gateway->GetDissertationMarks(d->ID, 1, kStudent);
  const auto mean = std::find_if(marks.begin(), marks.end(), [](const auto& m) { return m->MarkType == 8; });
  ASSERT_NE(mean, marks.end());
  EXPECT_FLOAT_EQ((*mean)->Mark, 4.75f);

  // An earlier run that stopped halfway may have left the row, and a second one would make the
  // configuration ambiguous.
  DirectOk("DELETE FROM E_DISSERTATION_CONF WHERE DISSERTATION_TYPE = 9");
  DirectOk("INSERT INTO E_DISSERTATION_CONF (DISSERTATION_TYPE, IDX, FIELD_TYPE, FIELD_CD, DATA_TYPE, STUDENT_VAL_SYNC) "
           "VALUES (9, 1, 4, 8, 1, 'E_STUDENTS.MEAN6 FROM G_USERS --')");
  ClearLog();
  // The type passed here chooses the configuration, while the ID chooses the stored marks, so a
  // dissertation of type 1 can be read by the rules of type 9.
  marks = Gateway->GetDissertationMarks(d->ID, 9, kStudent);
  // The column name is pasted into a statement. One that is more than a plain table and column
  // must not get there, and the mark then keeps its stored 0.
  for (const TLogged& l : Log("02")) EXPECT_FALSE(l.Body.contains("G_USERS")) << l.Body.toStdString();
  const auto stored = std::find_if(marks.begin(), marks.end(), [](const auto& m) { return m->MarkType == 8; });
  ASSERT_NE(stored, marks.end());
  EXPECT_FLOAT_EQ((*stored)->Mark, 0.0f) << "the stored value";
  DirectOk("DELETE FROM E_DISSERTATION_CONF WHERE DISSERTATION_TYPE = 9");
}

TEST_P(DissertationServerTest, NewDiplomaOperationForAStudent) {
  TStudentBasicData student;
  student.ID = kStudent;
  student.Name = "Zapisana";
  student.Forename = "Ewa";
  student.StudentVector.FStudyType = 1;  // first-cycle studies, degree 1
  // An empty student gives null, with no question asked.
  EXPECT_EQ(CreateStudentDissertation(TStudentBasicData(), kSem, 1), nullptr);

  // A master's operation for a first-cycle student: asked, declined.
  Msgs->Calls.clear();
  // The next question is answered with no. Each answer has to be set before the call that asks.
  Msgs->Answers = {false};
  EXPECT_EQ(CreateStudentDissertation(student, kSem, 2), nullptr);
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("nie jest przeznaczona dla typu studiów")) << Msgs->Boxes()[0].toStdString();
  // The refusal comes before anything is written.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = %1").arg(kStudent)), "0");

  Msgs->Calls.clear();
  TDissertationPtr created = CreateStudentDissertation(student, kSem, 1);
  ASSERT_TRUE(created);
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  // The new operation is already stored and has an ID. Temporary tells it apart from one that was
  // there before, which comes back below without the flag.
  EXPECT_TRUE(created->Temporary);
  EXPECT_GE(created->ID, 0);
  EXPECT_EQ(created->Degree, 1);
  // The empty mark is one shared object, so comparing pointers is enough to see whether a mark was
  // found.
  EXPECT_NE(created->StudyMean(), EmptyDissertationMark()) << "the mark taken from the student's row";

  // The student now has an operation of this type, and yes to the question opens that one instead
  // of creating a second.
  Msgs->Answers = {true};
  TDissertationPtr again = CreateStudentDissertation(student, kSem, 1);
  ASSERT_TRUE(again);
  EXPECT_TRUE(Msgs->Boxes().back().contains("posiada już operację")) << Msgs->Boxes().back().toStdString();
  EXPECT_EQ(again->ID, created->ID);
  EXPECT_FALSE(again->Temporary);

  // Takes the row and its marks out of the tables, where DeleteDissertation would have left a
  // flagged row.
  DeleteStudentDissertation(created);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = %1").arg(kStudent)), "0");
  EXPECT_EQ(Rows("E_DISSERTATION_MARK", created->ID), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, DissertationServerTest, ::testing::Bool(), LoggedInTest::Name);
