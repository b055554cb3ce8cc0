// Student groups against the stand-in on both databases: the one routine
// that enters a student into a group, the group editor (padded codes, the
// key change with its cascade through "07", members per semester, copying
// and moving them to another semester, the sets the group is in), the
// groups list's bulk operations, printout and pick list, and the group
// sets' list and pick list.

#include <QElapsedTimer>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/groups/taDidGroupSetsAE.h"
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/groups/taDidGroupsAE.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/majors/taDidMajorSetsAE.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/majors/taDidMajorsList.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/lists/taPickListEwdStudent.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// The wait ends when the grid has cached at least one row or after five seconds. It reports
// nothing itself: a grid that stays empty costs the full five seconds, and the caller's next check
// has to notice. Rows already cached end it at once.
void WaitRows(TLigGrid* AGrid) {
  QElapsedTimer t;
  t.start();
  while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
}

// Answers the semester dialog with ASem (0: cancels it). Its combo and OK
// button by their names: the dialog's header clashes with the
// dictionaries' in one unit.
bool IsSemesterDialog(TCustomForm& AForm) { return AForm.ClassName() == "TfrmDialogDictCombo"; }
// The assertions here return from this helper alone, so after a failed one the calling test goes
// on and the dialog has been given no answer.
void AnswerSemester(TCustomForm& AForm, int ASem) {
  ASSERT_TRUE(IsSemesterDialog(AForm)) << AForm.ClassName().toStdString();
  if (ASem == 0) {
    AForm.SetModalResult(mrCancel);
    return;
  }
  // A component that is missing or of another class gives null from the cast, which the assertion
  // below catches before either pointer is used.
  auto* combo = dynamic_cast<TLigComboBox*>(AForm.FindComponent("cbDict"));
  auto* ok = dynamic_cast<TLigBitBtn*>(AForm.FindComponent("bbOK"));
  ASSERT_TRUE(combo && ok);
  combo->SetSelectedKey(QString::number(ASem));
  ok->Click();
}

// The template chooser: notes the printout variables it sees (the kind,
// then GRP_CD and ALBUM) and cancels.
class TRecordingChooser : public IReportsChooser {
public:
  // The list is held by reference and belongs to the test, which reads it after the chooser has
  // been destroyed. It must outlive the chooser.
  explicit TRecordingChooser(QStringList& ASeen) : FSeen(ASeen) {}
  int PrintWOQ() override { return ShowModal(); }
  int ShowModal() override {
    // A variable that is not found adds nothing, so the length of the list tells how many were
    // there. With both present, GRP_CD is entry 0 and ALBUM entry 1.
    for (const char* name : {"GRP_CD", "ALBUM"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(name)) FSeen << v->SL->Text();
    // Cancelling ends the print at the choice of a template, so the test can look at the prepared
    // data without any report being made.
    return mrCancel;
  }
  int SelectedReportsCount() const override { return 0; }
  QString SelTemplID(int) const override { return {}; }
  QString SelTemplName(int) const override { return {}; }
  QString Template(int) const override { return {}; }
  bool MailFlag() const override { return false; }
  bool SaveToHTML() const override { return false; }

private:
  QStringList& FSeen;
};

// The tests enter rows directly in the database and drive the real windows over them. Codes made
// here start with GX or MX, since the clean-up finds its rows by those prefixes; a test using
// another prefix would leave rows behind for the next one.
class GroupsServerTest : public LoggedInTest {
protected:
  // The base class comes first, because the rows below need its connection. The settings object
  // has to be created before its current semester can be assigned.
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    TASettings()->CurSem = "20251";
    InstallGroupEditor();
    // GXA and GXB take the members in the tests. GXE is given none anywhere and serves as the
    // empty group.
    for (const char* g : {"GXA", "GXB", "GXE"})
      DirectOk(QString("INSERT INTO D_GROUPS (CODE, NAME, DUNV, DFAC, DINS) VALUES ('%1', 'Grupa %1', 1, 1, 0)").arg(g));
    DirectOk("INSERT INTO D_GRPSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('GXSET-DLUGI-KOD-ZBIORU', 'Zbiór testowy', 1, 1, 0)");
  }
  void TearDown() override {
    // The hooks are global and outlive a test. One test installs a lambda that refers to its own
    // local variables, so a hook left in place would point at variables that are gone.
    GroupEditorHook = nullptr;
    MajorSetEditorHook = nullptr;
    GetPluginParamValues = nullptr;
    // Without a server object there is nothing to delete from, but the settings and the base class
    // still have to be taken down.
    if (Server) {
      // Memberships and set entries are deleted before the groups and sets they name, so no entry
      // is left pointing at a deleted code.
      Direct("DELETE FROM D_STDGRP WHERE GRP_CD LIKE 'GX%'");
      // Both columns are tested, so an entry goes whether its group, its set or both were made
      // here. That includes the entry for GXNOWHERE, a code that has no group row.
      Direct("DELETE FROM D_GRPSETDEF WHERE GRP_CD LIKE 'GX%' OR GRPSET_CD LIKE 'GX%'");
      Direct("DELETE FROM D_GRPSET WHERE CODE LIKE 'GX%'");
      Direct("DELETE FROM D_GROUPS WHERE CODE LIKE 'GX%'");
      Direct("DELETE FROM D_MJRSETDEF WHERE MJRSET_CD LIKE 'MX%'");
      Direct("DELETE FROM D_MJRSET WHERE CODE LIKE 'MX%'");
    }
    FreeTASettings();
    LoggedInTest::TearDown();
  }
  // Enters a membership straight into the table, past the routines under test. The university and
  // the degree number are fixed at 1, so a student is told apart by the album alone; a semester of
  // -1 is a membership not tied to one.
  void Member(const char* AGroup, int AAlbum, int ASem) {
    DirectOk(QString("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, %1, 1, %2, '%3')")
                 .arg(AAlbum)
                 .arg(ASem)
                 .arg(AGroup));
  }
  // The count comes back as text, so callers compare it with strings such as "1". The condition is
  // appended as it stands and must not be empty.
  QString Members(const QString& AWhere) { return DirectValue("SELECT COUNT(*) FROM D_STDGRP WHERE " + AWhere); }
};

// The cases share one student and build on each other, so their order matters. The row entered
// first makes the count 1; both member cases leave it there, semester 20242 makes it 2, semester
// -1 makes it 3, and the unknown group adds nothing.
TEST_P(GroupsServerTest, AddStudentToGroupEntersOncePerSemester) {
  Member("GXA", 100060, 20251);
  const struct {
    const char* What;
    const char* Group;
    const char* Sem;
    const char* Label;
    // These are passed on as the last two arguments. With a flag off, the same situation is passed
    // over silently and the routine returns true; with it on, there is a warning and the result is
    // false.
    bool WarnNoGroup, WarnMember;
    bool Result;
    const char* Rows;     // GXA rows of the student afterwards
    const char* Warning;  // empty: none
  } cases[] = {
      {"a member, quietly", "GXA", "20251", "Jan", false, false, true, "1", ""},
      {"a member, warned", "GXA", "20251", "Jan", false, true, false, "1",
       "Student <b>Jan</b> już należy do grupy <b>GXA</b> w semestrze <b>%1</b>"},
      {"another semester", "GXA", "20242", "", false, true, true, "2", ""},
      {"not tied to a semester", "GXA", "-1", "", false, true, true, "3", ""},
      {"an unknown group, quietly", "GXZZ", "20251", "", false, false, true, "3", ""},
      {"an unknown group, warned", "GXZZ", "20251", "", true, false, false, "3",
       "Nie istnieje grupa studencka o kodzie <b>GXZZ</b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    EXPECT_EQ(AddStudentToGroup("1", "100060", "1", c.Group, c.Sem, c.Label, c.WarnNoGroup, c.WarnMember), c.Result);
    EXPECT_EQ(Members("GRP_CD LIKE 'GX%' AND ALBUM = 100060"), c.Rows);
    // The semester's name is taken from the dictionary at run time, so the expected text holds no
    // copy of it. The placeholder is filled only where there is one, because QString::arg
    // complains when it finds none.
    const QString want = QString::fromUtf8(c.Warning).contains("%1")
                             ? QString::fromUtf8(c.Warning).arg(TPseudoDicLibrary::Instance().SemesterDictionary()->GetByID(20251)->Name.trimmed())
                             : QString::fromUtf8(c.Warning);
    // Asking for entry 0 of an empty list gives an empty string, so the same comparison also
    // proves that the quiet cases gave no warning.
    EXPECT_EQ(Msgs->Of("warning").value(0), want);
  }
  // The empty label names the university, the album and the degree number.
  Msgs->Clear();
  // The fourth case has already stored a membership with semester -1, so this call meets a
  // duplicate and has to name the student without a label.
  EXPECT_FALSE(AddStudentToGroup("1", "100060", "1", "GXA", "-1", "", false, true));
  EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith("Student <b>[Uniwersytet Demonstracyjny / 100060 / 1]</b>"))
      << Msgs->Of("warning").value(0).toStdString();
  // An insert the database refuses gives false, and the caller's
  // transaction takes back the run.
  DirectOk("ALTER TABLE D_STDGRP ADD CONSTRAINT TST_GX_NOSEM CHECK (SEM <> 20981)");
  // The first insert succeeds and the second breaks the constraint on semester 20981. The rollback
  // has to undo both, and it ends the transaction before the constraint is dropped.
  ASSERT_TRUE(SQL::BeginTransaction());
  EXPECT_TRUE(AddStudentToGroup("1", "100061", "1", "GXB", "20242", "", false, false));
  EXPECT_FALSE(AddStudentToGroup("1", "100061", "1", "GXB", "20981", "", false, false));
  SQL::RollBack();
  DirectOk("ALTER TABLE D_STDGRP DROP CONSTRAINT TST_GX_NOSEM");
  // Zero means that the row of the first call is gone too, although that call returned true: the
  // routine leaves the commit to its caller.
  EXPECT_EQ(Members("GRP_CD = 'GXB'"), "0");
}

// The last two arguments are the warnings for a missing set and for an entry that is already
// there. The set must exist, while the group's code is taken as given, so a code without a group
// row is stored.
TEST_P(GroupsServerTest, AddGroupToGroupSetDoesNotLookUpTheGroup) {
  EXPECT_TRUE(AddGroupToGroupSet("GXNOWHERE", "GXSET-DLUGI-KOD-ZBIORU", true, true));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRP_CD = 'GXNOWHERE' AND GRPSET_CD = 'GXSET-DLUGI-KOD-ZBIORU'"), "1");
  Msgs->Clear();
  EXPECT_FALSE(AddGroupToGroupSet("GXNOWHERE", "GXSET-DLUGI-KOD-ZBIORU", true, true));
  EXPECT_EQ(Msgs->Of("warning").value(0), "Grupa <b>GXNOWHERE</b> już należy do zbioru <b>GXSET-DLUGI-KOD-ZBIORU</b>");
  EXPECT_TRUE(AddGroupToGroupSet("GXNOWHERE", "GXSET-DLUGI-KOD-ZBIORU", true, false)) << "present, quietly";
  EXPECT_FALSE(AddGroupToGroupSet("GXA", "GXNOSET", true, false));
  // Entry 1, not 0: the messages were cleared before the duplicate was tried, and its warning is
  // still in the list. The quiet call between them must have added none, or this one would stand
  // further down.
  EXPECT_EQ(Msgs->Of("warning").value(1), "Nie istnieje zbiór grup studenckich o kodzie <b>GXNOSET</b>");
}

TEST_P(GroupsServerTest, TheEditorStoresAPaddedCodeAndChangesItWithItsRows) {
  auto* editor = Make<TfrmDidGroupsAE>(nullptr);
  editor->WinType = wtAdd;
  // Starts as true so that the later check fails if the responder is never called or the page is
  // visible from the beginning.
  bool pagesAtOpen = true;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // The responder is called for modal windows in general, so it first makes sure that this is
    // the editor it was written for.
    if (&AForm != editor) return;
    pagesAtOpen = editor->tsMembers->TabVisible();
    editor->eCode->SetText("GXN");
    // The first save has a code but no university. It must be refused with a warning and leave the
    // window open, so that the same window can be completed and saved again.
    editor->btnSave->Click();
    EXPECT_EQ(Msgs->Of("warning").value(0), "Wybierz uczelnię!");
    editor->cbUnv->SetItemIndex(0);
    editor->eName->SetText("Nowa grupa");
    editor->btnSave->Click();
    // After the save the same window goes on as an editor of the stored record: the record counts
    // as present, the members page appears and the caption speaks of editing.
    EXPECT_TRUE(editor->RecPresent());
    EXPECT_TRUE(editor->tsMembers->TabVisible());
    EXPECT_EQ(editor->Caption(), "Dydaktyka: edycja danych grupy studenckiej");
    editor->btnClose->Click();
  });
  editor->ShowModal();
  editor->Free();
  EXPECT_FALSE(pagesAtOpen);
  // Padded to ten, found by the trimmed literal on either database.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GROUPS WHERE CODE = 'GXN'"), "1");
  EXPECT_EQ(DirectValue("SELECT OCTET_LENGTH(CAST(CODE AS CHAR(10))) FROM D_GROUPS WHERE CODE = 'GXN'"), "10");

  // The key change carries the memberships and the set entries.
  Member("GXN", 100060, 20251);
  // One membership is tied to a semester and one is not, so the count of 2 further down shows that
  // the key change carries both kinds.
  Member("GXN", 100061, -1);
  DirectOk("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('GXSET-DLUGI-KOD-ZBIORU', 'GXN')");
  const struct {
    const char* What;
    const char* Typed;
    const char* Stored;  // the code afterwards
  } cases[] = {{"taken by another group", "GXA", "GXN"}, {"free", "GXR", "GXR"}};
  // Both rounds open GXN. That works because the first is refused and leaves the code as it was;
  // with the order reversed, GXN would be gone before the second round could read it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto* edit = Make<TfrmDidGroupsAE>(nullptr);
    edit->WinType = wtEdit;
    edit->ReadFromTable("GXN");
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      if (&AForm != edit) return;
      // The code field is enabled by hand so that the code of a stored group can be typed over.
      edit->eCode->SetEnabled(true);
      edit->eCode->SetText(c.Typed);
      // The answer is queued before the click, because a question raised by the save is asked
      // while the click is still running.
      Msgs->Answers = {true};
      edit->btnSave->Click();
      // No modal result after the save means that the change was refused and the window is still
      // open. It must then show the old code again and be closed here; a save that succeeds closes
      // the window itself.
      if (edit->ModalResult() == mrNone) {
        EXPECT_EQ(edit->eCode->Text(), "GXN") << "the stored code comes back";
        edit->btnClose->Click();
      }
    });
    edit->ShowModal();
    edit->Free();
    // The group, its two memberships and its one set entry must be found together under the same
    // code, which is GXN after the refusal and GXR after the change.
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_GROUPS WHERE CODE = '%1'").arg(c.Stored)), "1");
    EXPECT_EQ(Members(QString("GRP_CD = '%1'").arg(c.Stored)), "2");
    EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRP_CD = '%1'").arg(c.Stored)), "1");
  }
  // GXA still exists exactly once, so the attempt to take its code neither replaced it nor made a
  // second one.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GROUPS WHERE CODE = 'GXA'"), "1");
}

TEST_P(GroupsServerTest, MembersComeFromTheStudentPickListIntoTheChosenSemester) {
  auto* editor = Make<TfrmDidGroupsAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable("GXA");
  int asked = 0;
  // The hook below captures this by reference, so assigning it later changes the next answer
  // without installing the hook again.
  QString pluginAnswer;  // empty: the semester question is cancelled
  GetPluginParamValues = [&](const QString& ACaption, const QString&, const QString&, const QString&, const QString& ATable,
                             const QString&, const QString&, const QString&, QString& AShown, QString& AResults) {
    // The counter shows which semester keys lead to the question: it has to stay at 0 for "-1" and
    // reach 1 after the first try with "0".
    ++asked;
    EXPECT_EQ(ACaption, "Podaj semestr");
    EXPECT_EQ(ATable, "DIC_SEM");
    AShown = AResults = pluginAnswer;
    return !pluginAnswer.isEmpty();
  };
  // Shows the editor once for each student. The pick list opens inside AddMembersFromPickList,
  // while the editor's own call of the responder is still running, so the one lambda answers both
  // windows and tells them apart by type.
  const auto addStudent = [&](const char* ASemKey, int AAlbum) {
    UiTest::ModalResponder pick([&](TCustomForm& AForm) {
      if (auto* p = dynamic_cast<TfrmPickListEwdStudent*>(&AForm)) {
        TLigGrid* g = p->FrameEwdStudentsList->gStudents;
        // The first wait lets the list finish its own loading before the filter is replaced. The
        // second is for the rows read with the new filter, without which the choice could fall on
        // no row.
        WaitRows(g);
        g->SetSQL_Filter(QString("S.UNV=1 and S.ALBUM=%1 and S.DEGNO=1").arg(AAlbum));
        g->Refresh();
        WaitRows(g);
        p->btnChoose->Click();
        return;
      }
      if (&AForm != editor) return;
      editor->cbSemester->SetSelectedKey(ASemKey);
      editor->AddMembersFromPickList();
      editor->btnClose->Click();
    });
    editor->ShowModal();
  };
  addStudent("-1", 100062);
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND ALBUM = 100062 AND SEM = -1"), "1") << "\"Nie dotyczy\" stores -1";
  addStudent("0", 100063);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND ALBUM = 100063"), "0") << "a cancelled semester adds nobody";
  // The same student and the same key as before, now with an answer to the question, so the
  // semester 20242 that is stored can only come from the hook.
  pluginAnswer = "20242";
  addStudent("0", 100063);
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND ALBUM = 100063 AND SEM = 20242"), "1");
  editor->Free();
}

TEST_P(GroupsServerTest, AFailedCopyKeepsTheStudentsSourceMembership) {
  for (int album : {100060, 100061, 100062}) Member("GXA", album, 20251);
  // The constraint refuses just one of the three copies, album 100061 into semester 20242, so that
  // the run has both successes and a failure.
  DirectOk("ALTER TABLE D_STDGRP ADD CONSTRAINT TST_GX_NOCOPY CHECK (NOT (ALBUM = 100061 AND SEM = 20242))");
  auto* editor = Make<TfrmDidGroupsAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable("GXA");
  // Starts as true so that a run in which the copy is never reached fails the check below.
  bool result = true;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm == editor) {
      WaitRows(editor->gMembers);
      Msgs->Answers = {true};
      // Moving is a copy followed by the removal of the source row. The call opens the semester
      // dialog, which comes back into this same responder and falls through to AnswerSemester.
      result = editor->CopyMembersToSemester(true);
      editor->btnClose->Click();
      return;
    }
    AnswerSemester(AForm, 20242);
  });
  editor->ShowModal();
  editor->Free();
  DirectOk("ALTER TABLE D_STDGRP DROP CONSTRAINT TST_GX_NOCOPY");
  EXPECT_FALSE(result) << DirectValue("SELECT COUNT(*) FROM D_STDGRP WHERE GRP_CD = 'GXA' AND SEM = 20242").toStdString();
  // The last error is compared, since errors of the database may stand before it. With no errors
  // the index is -1, which gives an empty string and a failed comparison, not a crash.
  EXPECT_EQ(Msgs->Of("error").value(Msgs->Of("error").size() - 1),
            "Wystąpił problem podczas wykonywania operacji [b]Przenieś do grupy w innym semestrze[/b]");
  // Of three members two are moved and one stays: 2 rows in the new semester and 1 in the old. The
  // refusal neither undoes the successful moves nor costs the refused student the source row.
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND SEM = 20242"), "2");
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND SEM = 20251"), "1") << "the one not copied stays";
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND SEM = 20251 AND ALBUM = 100061"), "1");
}

TEST_P(GroupsServerTest, RemovalGoesOnPastARowTheDatabaseRefuses) {
  // Three stored students, so that the message can name one.
  QStringList albums;
  // Each round takes the lowest album above the one before, which gives three different albums in
  // rising order without fixed numbers in the test.
  for (int i = 0; i < 3; ++i) {
    albums << DirectValue(QString("SELECT MIN(ALBUM) FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM > %1")
                              .arg(albums.isEmpty() ? "0" : albums.last()));
    Member("GXA", albums.last().toInt(), 20251);
  }
  // The middle one is refused, so that the removal has to get past a failure to reach the third.
  const QString refused = albums[1];
  // The message names students by this pattern. The expected text below is built the same way from
  // the stored name and the album.
  TASettings()->StudentIdentStr = "$NAZWISKO ($ALBUM)";
  // The database refuses to delete the middle student's membership.
  if (Postgres()) {
    // A trigger that runs before a delete has to return the old row. Returning null in PostgreSQL
    // would silently skip the delete, and the other two rows would stay as well.
    DirectOk(QString("CREATE FUNCTION TST_GX_NODEL() RETURNS trigger AS $$ BEGIN IF OLD.ALBUM = %1 THEN "
                     "RAISE EXCEPTION 'TST_GX_NODEL'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql")
                 .arg(refused));
    DirectOk("CREATE TRIGGER TST_GX_NODEL BEFORE DELETE ON D_STDGRP FOR EACH ROW EXECUTE FUNCTION TST_GX_NODEL()");
  } else {
    // In Firebird the exception is an object of its own and must exist before the trigger names
    // it. The grant lets users other than its creator raise it.
    DirectOk("CREATE EXCEPTION TST_GX_NODEL 'TST_GX_NODEL'");
    DirectOk("GRANT USAGE ON EXCEPTION TST_GX_NODEL TO PUBLIC");
    DirectOk(QString("CREATE TRIGGER TST_GX_NODEL FOR D_STDGRP BEFORE DELETE AS BEGIN "
                     "IF (OLD.ALBUM = %1) THEN EXCEPTION TST_GX_NODEL; END")
                 .arg(refused));
  }
  // The trigger goes first because it depends on the function or the exception. The guard runs on
  // every way out of the test and before TearDown, whose delete of the GX memberships would
  // otherwise be refused on the same row.
  auto drop = qScopeGuard([this] {
    Direct(Postgres() ? "DROP TRIGGER TST_GX_NODEL ON D_STDGRP" : "DROP TRIGGER TST_GX_NODEL");
    Direct(Postgres() ? "DROP FUNCTION TST_GX_NODEL()" : "DROP EXCEPTION TST_GX_NODEL");
  });
  auto* editor = Make<TfrmDidGroupsAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable("GXA");
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != editor) return;
    WaitRows(editor->gMembers);
    // All three rows are marked, so a single call has to deal with both the rows that can be
    // removed and the one that cannot.
    editor->gMembers->SelectAllRows();
    Msgs->Clear();
    Msgs->Answers = {true};
    editor->RemoveMarkedMembers();
    editor->btnClose->Click();
  });
  editor->ShowModal();
  editor->Free();
  EXPECT_EQ(Members("GRP_CD = 'GXA'"), "1");
  EXPECT_EQ(Members("GRP_CD = 'GXA' AND ALBUM = " + refused), "1") << "the refused row stays";
  const QString ident =
      DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = " + refused).trimmed() + " (" + refused + ")";
  // Only messages holding this phrase are compared, so an error text from the database itself does
  // not disturb the check. There must be exactly one, for the refused student.
  EXPECT_EQ(Msgs->Of("error").filter("Usunięcie studenta"),
            QStringList{QString("Usunięcie studenta <b>%1</b> nie powiodło się!").arg(ident)})
      << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(GroupsServerTest, TheSetsBoxAddsTypedCodesAllOrNothing) {
  DirectOk("INSERT INTO D_GRPSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('GXS2', 'Drugi', 1, 0, 0)");
  auto* editor = Make<TfrmDidGroupsAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable("GXA");
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (&AForm != editor) return;
    // While the box shows its hint, that text is not a list of codes, so the button is off.
    // Entering the box, done here by calling its handler, takes the hint away and turns the button
    // on.
    EXPECT_TRUE(editor->SetsHintShown());
    EXPECT_FALSE(editor->btnAddSets->Enabled());
    editor->pfSets->OnEnter(editor->pfSets);
    EXPECT_TRUE(editor->btnAddSets->Enabled());
    // An empty item names a set that is not there: nothing of the click stays.
    editor->pfSets->SetText("GXS2, , GXSET-DLUGI-KOD-ZBIORU");
    // The text holds three items and the middle one is empty. GXS2 comes before it and is a stored
    // set, so the count of 0 shows that its entry was taken back and not merely left untried.
    editor->btnAddSets->Click();
    EXPECT_EQ(Msgs->Of("warning").value(0), "Nie istnieje zbiór grup studenckich o kodzie <b></b>");
    EXPECT_TRUE(editor->SetsHintShown());
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRP_CD = 'GXA'"), "0");
    // The refused click has put the hint back, so the box has to be entered again before new codes
    // are typed.
    editor->pfSets->OnEnter(editor->pfSets);
    editor->pfSets->SetText("GXS2,GXSET-DLUGI-KOD-ZBIORU");
    editor->btnAddSets->Click();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRP_CD = 'GXA'"), "2");
    UiTest::GrabToPng(editor, TestEnv::BinaryDir() + QString("/tests/didactics/group-editor-%1.png").arg(Postgres() ? "pg" : "fb"));
    editor->btnClose->Click();
  });
  editor->ShowModal();
  editor->Free();
}

TEST_P(GroupsServerTest, TheListEntersAndMovesAllMembersIntoOneSemester) {
  // The source student is in two semesters: one row goes in, one is skipped.
  Member("GXA", 100060, 20251);
  // The source now holds album 100060 twice, in semesters 20251 and 20242. Both rows lead to the
  // same target membership.
  Member("GXA", 100060, 20242);
  Member("GXA", 100061, 20251);
  Member("GXB", 100061, 20242);
  auto* form = Make<TfrmDidGroupsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameGroupsList* f = form->FrameGroupsList;
  WaitRows(f->ogDidGroups);
  EXPECT_EQ(form->Caption(), "Dydaktyka - lista grup studenckich");
  // The first university, then its chosen faculties.
  EXPECT_EQ(f->PrepareFilter(), "DUNV=1");
  f->ofFac->SelectKey("1");
  EXPECT_EQ(f->PrepareFilter(), "DUNV=1 and DFAC IN (1)");
  // The faculty choice was there only for the filter text. It is cleared again before the bulk
  // operations.
  f->ofFac->ResetAll(true);
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/groups-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  // The cases run on the same rows in this order. Entering adds 100060 once, then skips its second
  // row and 100061, which GXB already has: 1 entered, 2 skipped. Moving finds all three rows
  // present already, so it moves 0 and skips 3, yet the source ends empty: a skipped row leaves it
  // too.
  const struct {
    const char* What;
    const char* Source;
    bool Move;
    const char* Summary;  // its counters line
    const char* SourceLeft;
    const char* Target;
  } cases[] = {
      {"enter", "GXA", false, "Studenci wpisani: 1||Studenci pominięci (są już w grupie docelowej): 2", "3", "2"},
      {"move", "GXA", true, "Studenci przeniesieni: 0||Studenci pominięci (są już w grupie docelowej): 3", "0", "2"},
      {"an empty source", "GXE", true, "Studenci przeniesieni: 0||Studenci pominięci (są już w grupie docelowej): 0", "0", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    f->ogDidGroups->SelectCell(1, f->ogDidGroups->FindRowWithKeyValues(c.Source));
    // Starts as true so that the check fails if the pick list never opens. The list must leave out
    // the source group, which would otherwise be offered as its own target.
    bool sourceOffered = true;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* p = dynamic_cast<TfrmPickListGroup*>(&AForm)) {
        TLigGrid* g = p->FrameGroupsList->ogDidGroups;
        WaitRows(g);
        sourceOffered = g->FindRowWithKeyValues(c.Source) >= 0;
        g->SelectCell(1, g->FindRowWithKeyValues("GXB"));
        p->btnChoose->Click();
        return;
      }
      // The group is picked first and the semester is asked for afterwards, so any window that is
      // not the pick list has to be the semester dialog.
      AnswerSemester(AForm, 20242);
    });
    Msgs->Answers = {true};
    if (c.Move) f->MoveMembersToGroup();
    else f->EnterMembersIntoGroup();
    EXPECT_FALSE(sourceOffered);
    EXPECT_TRUE(Msgs->Of("info").value(0).endsWith(c.Summary)) << Msgs->Of("info").value(0).toStdString();
    EXPECT_EQ(Members(QString("GRP_CD = '%1'").arg(c.Source)), c.SourceLeft);
    EXPECT_EQ(Members("GRP_CD = 'GXB' AND SEM = 20242"), c.Target);
  }
  // The operations must have ended their own transactions, including the one that had nothing to
  // move.
  EXPECT_FALSE(SQL::TransactionActive());
  form->Free();
}

TEST_P(GroupsServerTest, ThePrintoutGivesEmptyGroupsARowAndNotTiedMemberships) {
  // GXA has one membership without a semester and one in 20251. The printout is asked for -1, so
  // just the first may appear.
  Member("GXA", 100060, -1);
  Member("GXA", 100061, 20251);
  auto* form = Make<TfrmDidGroupsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameGroupsList* f = form->FrameGroupsList;
  WaitRows(f->ogDidGroups);
  // Narrows the list to a group with members and one without, so that marking all rows selects
  // exactly these two.
  f->ogDidGroups->SetSQL_Filter("CODE in ('GXA','GXE')");
  f->ogDidGroups->Refresh();
  WaitRows(f->ogDidGroups);
  f->ogDidGroups->SelectAllRows();
  QStringList seen, kinds;
  // The factory takes the place of the real template chooser and refers to the two local lists. It
  // is therefore reset right after the print, before those lists go away.
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    kinds << AType + "/" + ASubtype;
    return std::make_unique<TRecordingChooser>(seen);
  });
  UiTest::ModalResponder responder([&](TCustomForm& AForm) { AnswerSemester(AForm, -1); });
  f->Print();
  SetReportsChooserFactory(nullptr);
  EXPECT_EQ(kinds, QStringList({"4/11"}));
  // Stops the test unless both variables were found, because the next lines read entries 0 and 1
  // without a further check.
  ASSERT_EQ(seen.size(), 2) << Msgs->Boxes().join('\n').toStdString();
  // A variable holds one line per printed row, and the same position in both belongs to one row:
  // GXA goes with 100060, and GXE goes with 0 in place of an album.
  EXPECT_EQ(seen[0].split("\r\n", Qt::SkipEmptyParts), QStringList({"GXA", "GXE"}));
  EXPECT_EQ(seen[1].split("\r\n", Qt::SkipEmptyParts), QStringList({"100060", "0"}))
      << "only the membership not tied to a semester, then the empty group's row";
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("GRP_CD"), nullptr) << "removed afterwards";
  form->Free();
}

TEST_P(GroupsServerTest, TheGroupSetListFiltersArchivesAndItsPickListRemembers) {
  auto* form = Make<TfrmDidGroupSetsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameGroupSetsList* f = form->FrameGroupSetsList;
  WaitRows(f->ogDidGroupsSet);
  EXPECT_GE(f->ogDidGroupsSet->FindRowWithKeyValues("LAB-INF-2019"), 0);
  f->cbArchives->SetSelectedKey("2");
  f->ApplyFilter();
  WaitRows(f->ogDidGroupsSet);
  // A negative row number means that the key is not in the grid. The set was found there before
  // the filter was applied, so its absence now is the filter's doing.
  EXPECT_LT(f->ogDidGroupsSet->FindRowWithKeyValues("LAB-INF-2019"), 0) << "\"NIE\" hides the archival set";
  EXPECT_GE(f->ogDidGroupsSet->FindRowWithKeyValues("LAB-INF-2025"), 0);
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/group-sets-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  form->Free();

  // One window is shown three times, so the checks follow what each way of closing does to the
  // result of the showing before.
  auto* pick = Make<TfrmPickListGrpSet>(nullptr);
  {
    UiTest::ModalResponder choose([&](TCustomForm&) {
      TLigGrid* g = pick->FrameGroupSetsList->ogDidGroupsSet;
      WaitRows(g);
      g->SelectCell(1, g->FindRowWithKeyValues("LAB-INF-2025"));
      pick->btnChoose->Click();
    });
    pick->ShowModal(false);
  }
  EXPECT_EQ(pick->SimpleCode.trimmed(), "LAB-INF-2025");
  {
    // A second showing closed without a choice keeps the code shown.
    UiTest::ModalResponder close([&](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
    pick->ShowModal(true);
  }
  EXPECT_EQ(pick->SimpleCode.trimmed(), "LAB-INF-2025");
  // The code of the earlier choice is still there, but the condition is one that no row meets, so
  // a caller that uses it selects nothing.
  EXPECT_EQ(pick->SelectionWhere, "1=-1");
  {
    UiTest::ModalResponder cancel([&](TCustomForm&) { pick->btnCancel->Click(); });
    pick->ShowModal(false);
  }
  // Unlike the closing above, the cancel button also replaces the kept code with the word NULL.
  EXPECT_EQ(pick->SimpleCode, "NULL");
  EXPECT_FALSE(pick->Choosen);
  pick->Free();
  // The key is static and can be read after the window is freed. It still holds the row chosen in
  // the first showing, although the last one was cancelled.
  EXPECT_EQ(TfrmPickListGrpSet::LastKey, "LAB-INF-2025");
}

TEST_P(GroupsServerTest, TheMajorsListFiltersByTheTreeAndShowsDefinitions) {
  auto* form = Make<TfrmDidMajorsList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameMajorsList* f = form->FrameMajorsList;
  TLigGrid* g = f->ogDidMajors;
  WaitRows(g);
  EXPECT_EQ(form->Caption(), "Dydaktyka - lista kierunków");
  // A university's entry: only its own nodes, with faculty 0.
  const int unv = DirectValue("SELECT ID FROM D_MAJORS WHERE UNV = 1 AND FAC = 0 AND MJR = 0").toInt();
  f->ofOwner->SelectKey(QString::number(unv));
  EXPECT_EQ(f->PrepareFilter(), "((FAC=0 and UNV=1))")
      << f->ofOwner->IDsForSelectedItems().toStdString();
  f->ApplyFilter();
  WaitRows(g);
  // The grid is compared with a direct count under the same condition, so the check depends on no
  // fixed number of majors.
  EXPECT_EQ(g->CachedRowsCurrent(), DirectValue("SELECT COUNT(*) FROM D_MAJORS WHERE UNV = 1 AND FAC = 0").toInt());
  // A node without definitions: the title row only.
  g->SelectCell(1, 0);
  f->ShowDetails();
  EXPECT_EQ(f->sgDefs->RowCount(), 1);
  // A major with its definitions.
  f->ofOwner->ResetAll(true);
  f->ApplyFilter();
  WaitRows(g);
  const QString inf = DirectValue("SELECT ID FROM D_MAJORS WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0");
  const int row = g->FindRowWithKeyValues(inf);
  ASSERT_GE(row, 0);
  g->SelectCell(1, row);
  f->ShowDetails();
  // The title row is taken off before the comparison with the stored definitions.
  EXPECT_EQ(f->sgDefs->RowCount() - 1,
            DirectValue("SELECT COUNT(*) FROM D_MJRDEF WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0 AND SPZ = 0").toInt());
  EXPECT_EQ(f->sgDefs->Cells(4, 0), "Do sem.");
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/majors-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  form->Free();

  // The pick list: a cancel gives nothing; a second opening is on the row
  // current when the first was freed.
  auto* pick = Make<TfrmPickListMajors>(nullptr);
  {
    UiTest::ModalResponder cancel([&](TCustomForm&) {
      TLigGrid* pg = pick->FrameMajorsList->ogDidMajors;
      WaitRows(pg);
      // The row is made current and then the window is cancelled. The choice stays empty, but the
      // position is still remembered, as the last check of this test shows.
      pg->SelectCell(1, pg->FindRowWithKeyValues(inf));
      pick->btnCancel->Click();
    });
    pick->ShowModal(true);
  }
  EXPECT_FALSE(pick->Choosen);
  EXPECT_EQ(pick->SelectionWhere, "1=-1");
  // Majors are keyed by a number, and an empty choice is -1 here, where the pick lists of sets
  // give NULL.
  EXPECT_EQ(pick->SimpleCode, "-1");
  pick->Free();
  EXPECT_EQ(TfrmPickListMajors::LastKey, inf);
}

TEST_P(GroupsServerTest, TheGroupSetEditorKeepsItsGroupsApartFromOtherSets) {
  DirectOk("INSERT INTO D_GRPSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('GXS2', 'Drugi', 1, 0, 0)");
  // Both sets hold the same two groups. A removal that looked at the group alone would also take
  // the other set's entry.
  for (const char* set : {"GXSET-DLUGI-KOD-ZBIORU", "GXS2"})
    for (const char* group : {"GXA", "GXB"})
      DirectOk(QString("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('%1', '%2')").arg(set, group));
  const QString set = "GXSET-DLUGI-KOD-ZBIORU";
  const auto entries = [&](const QString& ASet) {
    return DirectValue(QString("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRPSET_CD = '%1'").arg(ASet));
  };
  auto* editor = Make<TfrmDidGroupSetsAE>(nullptr);
  editor->WinType = wtAdd;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListGroup*>(&AForm)) {
      TLigGrid* g = p->FrameGroupsList->ogDidGroups;
      WaitRows(g);
      g->SetSQL_Filter("CODE in ('GXA','GXE')");
      g->Refresh();
      WaitRows(g);
      g->SelectAllRows();
      p->btnChoose->Click();
      return;
    }
    if (&AForm != editor) return;
    // A typed code of a stored set, longer than ten: that set is loaded.
    editor->eCode->SetText(set);
    editor->CodeExit();
    EXPECT_TRUE(editor->RecPresent());
    EXPECT_EQ(editor->Caption(), "Dydaktyka: edycja danych zbioru grup studenckich");
    editor->pcMain->SetActivePage(editor->tsGroups);
    WaitRows(editor->gGroups);
    // The current row only: this set's entry goes, the other set keeps it.
    editor->gGroups->SelectCell(1, editor->gGroups->FindRowWithKeyValues("GXB"));
    Msgs->Answers = {true};
    editor->RemoveGroups();
    EXPECT_EQ(entries(set), "1");
    EXPECT_EQ(entries("GXS2"), "2");
    // GXA is there already: only GXE comes in, quietly.
    Msgs->Clear();
    // The pick list gives GXA and GXE. GXA is still in the set and is passed over without a
    // message, so the count goes from 1 to 2 and not to 3.
    editor->AddGroups();
    EXPECT_EQ(entries(set), "2");
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    UiTest::GrabToPng(editor, TestEnv::BinaryDir() + QString("/tests/didactics/group-set-editor-%1.png").arg(Postgres() ? "pg" : "fb"));
    editor->btnClose->Click();
  });
  editor->ShowModal();
  editor->Free();
  // The stored code is compared in C++, where trailing spaces count, so a padded value would not
  // be equal.
  EXPECT_EQ(DirectValue(QString("SELECT CODE FROM D_GRPSET WHERE CODE = '%1'").arg(set)), set) << "stored unpadded";
}

TEST_P(GroupsServerTest, MajorSetMembersAreOnePerNodeAndQualifiers) {
  DirectOk("INSERT INTO D_MJRSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('MXA', 'Zbiór testowy', 1, 1, 0)");
  const QString node = DirectValue("SELECT ID FROM D_MAJORS WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0");
  auto* editor = Make<TfrmDidMajorSetsAE>(nullptr);
  editor->WinType = wtEdit;
  editor->ReadFromTable("MXA");
  ASSERT_TRUE(editor->RecPresent());
  QStringList proposed;
  const struct {
    const char* Lo;
    const char* Hi;
  } runs[] = {{"2", "6"}, {"3", "7"}};
  // Shared between the loop in the editor's branch and the dialog's branch, which reads its range
  // by it. The loop must go on assigning this variable; one declared inside the loop would leave
  // the dialog on the first range.
  int run = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListMajors*>(&AForm)) {
      TLigGrid* g = p->FrameMajorsList->ogDidMajors;
      WaitRows(g);
      g->SelectCell(1, g->FindRowWithKeyValues(node));
      p->btnChoose->Click();
      return;
    }
    if (auto* d = dynamic_cast<TfrmDidAddMjr2Set*>(&AForm)) {
      // The range is noted before anything is typed, so it is what the dialog proposes of its own
      // accord.
      proposed << d->eSemLo->Text() + "-" + d->eSemHi->Text();
      EXPECT_FALSE(d->btnOk->Enabled()) << "nothing changed yet";
      // Both rounds take the first entry of every qualifier, so the two attempts differ in nothing
      // but the range of semesters.
      for (TLigComboBox* c : {d->cbBranch, d->cbStyp, d->cbSsys, d->cbProfile}) c->SetItemIndex(0);
      d->eSemLo->SetText(runs[run].Lo);
      d->eSemHi->SetText(runs[run].Hi);
      d->btnOk->Click();
      EXPECT_EQ(d->ModalResult(), mrOk) << Msgs->Boxes().join('\n').toStdString();
      // A dialog that refused its values would stay open and hold up the test, so it is cancelled
      // here once the failure has been recorded.
      if (d->ModalResult() != mrOk) d->SetModalResult(mrCancel);
      return;
    }
    if (&AForm != editor) return;
    // Each call opens the pick list and then the dialog for the range, and both come back into
    // this responder before the call returns.
    for (run = 0; run < 2; ++run) editor->AddMembers();
    // "Skrót": the node's levels by their simple short names (UD, WMI, I).
    editor->pcMain->SetActivePage(editor->tsMajors);
    editor->ogMajors->Refresh();
    WaitRows(editor->ogMajors);
    const int row = editor->ogMajors->FindRowWithKeyValues(
        DirectValue("SELECT ID FROM D_MJRSETDEF WHERE MJRSET_CD = 'MXA'").trimmed());
    EXPECT_EQ(editor->ogMajors->GetCellDisplayText("MERGED_MAJOR", row), "UD:WMI:I:");
    editor->btnClose->Click();
  });
  editor->ShowModal();
  editor->Free();
  ASSERT_EQ(proposed.size(), 2);
  EXPECT_EQ(proposed[1], "2-6") << "the last confirmed range";
  // The same node with the same qualifiers once, whatever its range.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_MJRSETDEF WHERE MJRSET_CD = 'MXA'"), "1");
  // The first range is the one stored. The second attempt, with 3-7, neither added a row nor
  // changed the one that was there.
  EXPECT_EQ(DirectValue("SELECT SEMNO_LO || '-' || SEMNO_HI FROM D_MJRSETDEF WHERE MJRSET_CD = 'MXA'"), "2-6");

  // The list's details show the last semester under its own title; "NIE"
  // hides the archival sets.
  auto* form = Make<TfrmDidMajorsSetList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TFrameMajorsSetList* f = form->FrameMajorsSetList;
  TLigGrid* g = f->ogDidMajorsSet;
  WaitRows(g);
  EXPECT_EQ(form->Caption(), "Dydaktyka - lista zbiorów kierunków");
  EXPECT_GE(g->FindRowWithKeyValues("MAT-2015"), 0);
  g->SelectCell(1, g->FindRowWithKeyValues("MXA"));
  f->ShowDetails();
  EXPECT_EQ(f->sgMembers->Cells(10, 0), "Do sem.");
  // Cells takes the column first and then the row, so this is the first member below the title.
  // Its 6 is the upper end of the stored range 2-6.
  EXPECT_EQ(f->sgMembers->Cells(10, 1), "6");
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/major-sets-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  f->ofArchives->SetSelectedKey("2");
  f->ApplyFilter();
  WaitRows(g);
  EXPECT_LT(g->FindRowWithKeyValues("MAT-2015"), 0);
  form->Free();

  // The key change through "07" carries the members.
  auto* rename = Make<TfrmDidMajorSetsAE>(nullptr);
  rename->WinType = wtEdit;
  rename->ReadFromTable("MXA");
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    if (&AForm != rename) return;
    rename->eCode->SetEnabled(true);
    rename->eCode->SetText("MXB");
    Msgs->Answers = {true};
    // Nothing else here closes the window, so a successful save has to do it.
    rename->btnSave->Click();
  });
  rename->ShowModal();
  rename->Free();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_MJRSETDEF WHERE MJRSET_CD = 'MXB'"), "1");

  // The pick list: several chosen without marks are the current row; a
  // second opening is on the set taken last; a cancel gives nothing.
  auto* pick = Make<TfrmPickListMjrSet>(nullptr);
  {
    UiTest::ModalResponder choose([&](TCustomForm&) {
      TLigGrid* pg = pick->FrameMajorsSetList->ogDidMajorsSet;
      WaitRows(pg);
      pg->SelectCell(1, pg->FindRowWithKeyValues("MXB"));
      pick->btnChoose->Click();
    });
    pick->ShowModal(true);
  }
  EXPECT_TRUE(pick->Choosen);
  // The condition is used as it would be by a caller. A count of 1 shows that the current row was
  // taken although nothing was marked.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_MJRSET WHERE " + pick->SelectionWhere), "1");
  pick->Free();
  auto* again = Make<TfrmPickListMjrSet>(nullptr);
  QString current;
  {
    UiTest::ModalResponder cancel([&](TCustomForm&) {
      TLigGrid* pg = again->FrameMajorsSetList->ogDidMajorsSet;
      WaitRows(pg);
      // A further round of events after the rows have come gives the list time to move to the
      // remembered row before it is read.
      UiTest::ProcessEvents();
      if (pg->CurrentRow() >= 0) current = pg->GetCell("CODE", pg->CurrentRow()).trimmed();
      again->btnCancel->Click();
    });
    again->ShowModal(false);
  }
  EXPECT_EQ(current, "MXB");
  EXPECT_EQ(again->SelectionWhere, "1=-1");
  EXPECT_EQ(again->SimpleCode, "NULL");
  again->Free();

  // Two sets marked: the next opening stands on the first of them and has
  // both marked again.
  DirectOk("INSERT INTO D_MJRSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('MXC', 'Zbiór trzeci', 1, 1, 0)");
  auto* two = Make<TfrmPickListMjrSet>(nullptr);
  {
    UiTest::ModalResponder choose([&](TCustomForm&) {
      TLigGrid* pg = two->FrameMajorsSetList->ogDidMajorsSet;
      WaitRows(pg);
      // Clears whatever is marked when the window opens, so that the two marks added below are the
      // whole selection.
      pg->SelectedRows->Clear();
      for (const char* code : {"MXB", "MXC"}) {
        const int r = pg->FindRowWithKeyValues(code);
        ASSERT_GT(r, 0) << code;
        // The mark is the cell's own text and not the literal used in the search. The code that
        // reads the marks further down trims them.
        pg->SelectedRows->Add(pg->GetCell("CODE", r));
      }
      two->btnChoose->Click();
    });
    two->ShowModal(true);
  }
  // Several codes are kept in one string, joined by commas in the order in which they were marked.
  EXPECT_EQ(TfrmPickListMjrSet::LastKey, "MXB,MXC");
  two->Free();
  auto* third = Make<TfrmPickListMjrSet>(nullptr);
  QStringList marked;
  {
    UiTest::ModalResponder look([&](TCustomForm&) {
      TLigGrid* pg = third->FrameMajorsSetList->ogDidMajorsSet;
      WaitRows(pg);
      UiTest::ProcessEvents();
      if (pg->CurrentRow() >= 0) current = pg->GetCell("CODE", pg->CurrentRow()).trimmed();
      for (int i = 0; i < pg->SelectedRows->Count(); ++i) marked << (*pg->SelectedRows)[i].trimmed();
      // Chosen without touching the marks, so the condition checked below rests entirely on what
      // was restored.
      third->btnChoose->Click();
    });
    third->ShowModal(true);
  }
  EXPECT_EQ(current, "MXB");
  EXPECT_EQ(marked, (QStringList{"MXB", "MXC"}));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_MJRSET WHERE " + third->SelectionWhere), "2");
  third->Free();
}

// Runs each test of the fixture twice, once for either value of the parameter.
INSTANTIATE_TEST_SUITE_P(Db, GroupsServerTest, ::testing::Bool(), LoggedInTest::Name);

// A user whose data rights let him read the groups and the major sets but
// change none of them.
class GroupsReadOnlyServerTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    // A fatal failure in the base class leaves only the base class's own function. Without this
    // check the set-up would go on with no working login.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    TASettings()->CurSem = "20251";
    DirectOk("INSERT INTO D_GROUPS (CODE, NAME, DUNV, DFAC, DINS) VALUES ('GXA', 'Grupa GXA', 1, 1, 0)");
    DirectOk("INSERT INTO D_MJRSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('MXA', 'Zbiór testowy', 1, 1, 0)");
    // The join of templates and tables is narrowed by Rights to one template and two tables, so
    // the statement grants one right for each of them.
    DirectOk("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES) SELECT a.CD, t.CD, 1, '-1' "
             "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights);
    // The login comes last, when the rows and the rights for this user are already in place.
    LoginAs("R_FAC1_READ");
  }
  void TearDown() override {
    if (Server) {
      // Uses the same condition as the insert and ties it to the keys of the row, so rights of
      // other templates or for other tables stay.
      Direct("DELETE FROM G_DB_ACCESS WHERE EXISTS (SELECT 1 FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE " + Rights +
             " AND a.CD = G_DB_ACCESS.VERACCTMPL_CD AND t.CD = G_DB_ACCESS.TAB_CD)");
      Direct("DELETE FROM D_GROUPS WHERE CODE LIKE 'GX%'");
      Direct("DELETE FROM D_MJRSET WHERE CODE LIKE 'MX%'");
    }
    FreeTASettings();
    DataRightsLoginTest::TearDown();
  }
  // Used by both the insert and the delete, so that what is granted is also what is taken away.
  // Both statements have to call the two tables a and t for it to fit.
  static inline const QString Rights =
      "a.SHT = 'R_FAC1_READ' AND a.KIND = 0 AND t.TABNAME IN ('D_GROUPS', 'D_MJRSET')";
};

TEST_P(GroupsReadOnlyServerTest, WithoutTheEditRightTheEditorsChangeNothing) {
  // The navigator buttons that would change data, as one mask. The check below asks that all of
  // them are blocked and says nothing about the remaining buttons.
  constexpr TLigButtonSet changing = NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbPost) | NavBit(onbAbort);
  auto* group = Make<TfrmDidGroupsAE>(nullptr);
  auto* majors = Make<TfrmDidMajorSetsAE>(nullptr);
  // Both editors are driven through their common base class, so one loop checks them. Each row
  // lists the controls and navigators of its own window.
  const struct {
    const char* What;
    TDidCodeEditor* Editor;
    const char* Key;
    std::vector<TControl*> Disabled;
    std::vector<TLigNav*> Navs;
  } cases[] = {
      {"a group", group, "GXA", {group->eName, group->cbUnv, group->gbAddSets, group->btnMemberOps},
       {group->navMembers, group->navSets}},
      {"a major set", majors, "MXA", {majors->eName, majors->cbUnv, majors->chbArc}, {majors->navMajors}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Editor->WinType = wtEdit;
    c.Editor->ReadFromTable(c.Key);
    // The record must load, because the user may read it. Otherwise the disabled controls below
    // could come from an empty editor and not from the missing right.
    ASSERT_TRUE(c.Editor->RecPresent()) << Msgs->Boxes().join('\n').toStdString();
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != c.Editor) return;
      for (TControl* control : c.Disabled) EXPECT_FALSE(control->Enabled()) << control->Name().toStdString();
      for (TLigNav* nav : c.Navs) EXPECT_EQ(nav->BlockedButtons() & changing, changing) << nav->Name().toStdString();
      // Setting the text from code works on a disabled field too. The name now differs from the
      // stored one, and the save button must still stay off.
      c.Editor->eName->SetText("Zmieniona");
      EXPECT_FALSE(c.Editor->btnSave->Enabled());
      c.Editor->btnClose->Click();
    });
    c.Editor->ShowModal();
    c.Editor->Free();
  }
  // The database is asked as well, so a change written by any other way than the save button would
  // also be noticed.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_GROUPS WHERE NAME = 'Zmieniona'"), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_MJRSET WHERE NAME = 'Zmieniona'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Db, GroupsReadOnlyServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
