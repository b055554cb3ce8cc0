// The teacher register on both databases: the list's filter text of every
// control alone and of two together, each read back by the teachers it
// lists (the owner unit, the consultations and permissions nobody has, the
// free teachers of a class term with nobody, one or 1,500 busy, a dated term
// with and without its date, an undetermined day, the bank accounts with
// and without their join); the searches of both kinds, the count and the
// details texts; the pick list (cancel, single, several, everything
// selected, the remembered teacher, the free-term label, Pick with a
// format), and F4 opening the list
// from the main window (each kind and the pick list grabbed to a PNG).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>

#include "Components/controls/Picklists.h"
#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesMainList.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "middletier/DataModel.E.Teacher.h"
#include "students/exchange/Polon.ReportImporter.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/login/taSplash.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Runs the teacher register's windows against a live database and compares what their grids show
// with what plain SQL returns. A test typically builds a window with ShownList, sets filter
// controls or term fields on its frame, lets Listed apply the filter and read the codes, and
// checks them against Codes, which asks E_TEACHERS directly. Main and List hold the windows a test
// opens, so that TearDown can free them after an early return too. SetUp clears dictionaries and
// remembered values that outlive a single test, and TearDown removes hooks, window entries and
// inserted rows.
class TeachersListServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // dictionaries below would be refreshed without a login.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // The libraries are singletons that live across tests, so they are emptied or reloaded here;
    // otherwise a test would work on entries cached by the one before it.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    // Both calls return references to remembered state. A box left checked by an earlier test
    // would narrow the next list, and a remembered code would move the pick list's opening row.
    RememberedFreeTeachers() = false;
    LastPickedTeacherCode().clear();
  }
  void TearDown() override {
    // The grid hooks are globals installed in SetUp, and they are cleared before any window is
    // freed.
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (Main) {
      // The application lets go of the main form before it is freed, so it never holds a pointer
      // to a deleted window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    if (List) List->Free();
    List = nullptr;
    UnregisterMainWindowEntries();
    // Removes the generated busy codes, B0001 to B1500, and below them the teacher numbered 99999.
    // The dictionaries are refreshed after the deletes so that they don't keep removed rows.
    Direct("DELETE FROM D_UTSTCH WHERE TCH_CD LIKE 'B%'");
    Direct("DELETE FROM E_TEACHERS WHERE ID = 99999");
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    LoggedInTest::TearDown();
  }
  // Creates the window without an owner, shows it and waits until the grid has its rows. The
  // window is kept in List for TearDown, so call this once per test: a second call would overwrite
  // the pointer and the first window would not be freed.
  TFrameTeachersList* ShownList() {
    List = Make<TfrmEwdTeachersList>(nullptr);
    UiTest::ShowAndWait(List);
    SettleGrid(List->FrameTeachersList->gTeachers);
    return List->FrameTeachersList;
  }
  // The codes the frame's filter lists, read by the grid.
  QStringList Listed(TFrameTeachersList* AFrame) {
    // The controls have no effect on the rows read here until the filter is applied, so every call
    // goes through the frame's own action and then waits for the grid.
    AFrame->acApplyFilterExecute();
    TLigGrid* g = AFrame->gTeachers;
    SettleGrid(g);
    QStringList out;
    // Data rows begin after the fixed ones: with 1 fixed row and 8 cached rows the loop reads rows
    // 1 to 8.
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      out << g->GetCell(QStringLiteral("CODE"), r).trimmed();
    // Sorting makes the result independent of the grid's sort scheme. Duplicates are kept, so a
    // teacher listed twice by a join fails the comparison with Codes.
    out.sort();
    return out;
  }
  // The codes of E_TEACHERS under a condition, in code order.
  QStringList Codes(const QString& AWhere) {
    QStringList out;
    // The condition uses bare column names, because this query has no T alias like the grid's.
    // Codes are trimmed here as in Listed, so padding can't make the two sides differ.
    for (const auto& row : BodyRows(Server->Sql("SELECT CODE FROM E_TEACHERS WHERE " + AWhere.toStdString())))
      if (!row.empty()) out << QString::fromStdString(row[0]).trimmed();
    // Sorted by Qt and not by ORDER BY, so both sides of a comparison use the same order whatever
    // the database's collation.
    out.sort();
    return out;
  }
  // Finds the dictionary ID of a faculty, or of the university itself when AFac is 0; institutes
  // are passed over because FInstitute must be 0. Returns -1 when there is no dictionary or no
  // match, which is why callers assert a positive ID before using it as a filter key.
  int UnitID(int AUnv, int AFac) {
    const auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary();
    if (units)
      for (const TDidUnitsEntry* e : *units)
        if (e->DidUnitVector.FUniversity == AUnv && e->DidUnitVector.FFaculty == AFac && e->DidUnitVector.FInstitute == 0)
          return e->ID;
    return -1;
  }
  // Puts the filter controls back to their unrestricted state, which for the combo boxes is index
  // 0. The semester in cbSem stays as it was: the cases expect it to have no effect while
  // cbConsultationCheck is at 0.
  void Reset(TFrameTeachersList* AFrame) {
    for (TLigFilter* f : {AFrame->ofStatus, AFrame->ofPosition, AFrame->ofUnit, AFrame->ofDegree, AFrame->lfPermissions})
      f->ResetAll(true);
    for (TLigComboBox* c : {AFrame->cbArchival, AFrame->ocbDutyCX, AFrame->cbServiceAccount, AFrame->cbConsultationCheck})
      c->SetItemIndex(0);
    AFrame->chbFreeTeachers->SetChecked(false);
  }
  // Fills the frame's term fields, always in semester 20251, without applying anything; the next
  // Listed call does that. All the fields are written each time, and the date defaults to empty,
  // so a date from an earlier case can't leak into the next.
  void Term(TFrameTeachersList* AFrame, const char* ADow, const char* AParity, const char* AFrom, const char* ATo,
            const char* ADate = "") {
    AFrame->SEM = "20251";
    AFrame->DOW = ADow;
    AFrame->PARITY = AParity;
    AFrame->TMFROM = AFrom;
    AFrame->TMTO = ATo;
    AFrame->UDATE = ADate;
  }

  TfrmMain* Main = nullptr;
  TfrmEwdTeachersList* List = nullptr;
};

// Applies each control by itself, then two pairs, and compares the list with a hand-written SQL
// condition. The cases that must list nobody come last, because they insert a teacher and delete
// permissions, which would change the expected results above.
TEST_P(TeachersListServerTest, EveryFilterListsItsTeachers) {
  TFrameTeachersList* f = ShownList();
  // The list's own kind condition holds under every filter, so each expected condition is joined
  // to this one with AND. Kind 1 falls under "current" (below 100) and kind 101 under "archival"
  // (100 and above).
  const QString kinds = "REC_KIND IN (1, 101)";
  EXPECT_EQ(f->KindCondition(), "(REC_KIND in (1,101))");
  EXPECT_EQ(Listed(f), Codes(kinds));
  EXPECT_FALSE(Listed(f).contains("T007")) << "a teacher of record kind 2 is listed";

  // Unit (1, 1) is a faculty and unit (1, 0) the whole university. Selecting the latter must drop
  // the faculty part of the condition: DUNV = 1 alone, not DUNV = 1 AND DFAC = 0.
  const int fac2 = UnitID(1, 1), unv1 = UnitID(1, 0);
  ASSERT_GT(fac2, 0);
  ASSERT_GT(unv1, 0);
  const QString perm = DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = 'MARKS_EDIT'");
  // Set runs inside the loop, after Reset, and works on the frame through captured references.
  // Where names only the extra restriction, in terms of E_TEACHERS columns.
  const struct {
    const char* What;
    std::function<void()> Set;
    QString Where;
  } cases[] = {
      {"current", [&] { f->cbArchival->SetItemIndex(1); }, "REC_KIND < 100"},
      {"archival", [&] { f->cbArchival->SetItemIndex(2); }, "REC_KIND >= 100"},
      {"on commission", [&] { f->ocbDutyCX->SetItemIndex(1); }, "DUTY_CX = 0"},
      {"employed", [&] { f->ocbDutyCX->SetItemIndex(2); }, "DUTY_CX > 0"},
      {"status", [&] { f->ofStatus->SelectKey("3"); }, "STATUS = 3"},
      {"position", [&] { f->ofPosition->SelectKey("1"); }, "ENG = 1"},
      {"degree", [&] { f->ofDegree->SelectKey("5"); }, "DEGREE = 5"},
      {"owner faculty", [&] { f->ofUnit->SelectKey(QString::number(fac2)); }, "DUNV = 1 AND DFAC = 1"},
      {"owner university, faculty 0", [&] { f->ofUnit->SelectKey(QString::number(unv1)); }, "DUNV = 1"},
      {"service accounts", [&] { f->cbServiceAccount->SetItemIndex(1); }, "SERVICE_ACCOUNT = 'T'"},
      {"no service accounts", [&] { f->cbServiceAccount->SetItemIndex(2); }, "SERVICE_ACCOUNT = 'N'"},
      {"consultations filled", [&] {
         // The check box list decides between having and lacking consultations, and the semester
         // says where to look. In 20251 the teachers with consultations are T001 and T002, so
         // index 1 lists those two and index 2 the remaining ones.
         f->cbConsultationCheck->SetItemIndex(1);
         f->cbSem->SelectItemByKey("20251");
       }, "CODE IN ('T001', 'T002')"},
      {"consultations missing", [&] {
         f->cbConsultationCheck->SetItemIndex(2);
         f->cbSem->SelectItemByKey("20251");
       }, "CODE NOT IN ('T001', 'T002')"},
      {"permission", [&] { f->lfPermissions->SelectKey(perm); },
       "ID IN (SELECT WHO_ID FROM AUTH_USER_PERMS WHERE WHO = 2 AND PERMISSION_ID = " + perm + ")"},
      {"current of faculty 1", [&] {
         f->cbArchival->SetItemIndex(1);
         f->ofUnit->SelectKey(QString::number(fac2));
       }, "REC_KIND < 100 AND DUNV = 1 AND DFAC = 1"},
      {"employed professors", [&] {
         f->ocbDutyCX->SetItemIndex(2);
         f->ofPosition->SelectKey("1");
       }, "DUTY_CX > 0 AND ENG = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Without the reset the filters of successive cases would add up, and "archival" would still
    // apply when "employed" is tested.
    Reset(f);
    c.Set();
    const QStringList expected = Codes(kinds + " AND " + c.Where);
    // An empty expectation would match a filter that wrongly lists nobody, so each case must have
    // at least one teacher.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(Listed(f), expected) << f->PrepareFilter().toStdString();
  }

  // Nobody with consultations in a semester: nobody listed, a teacher
  // numbered 99999 neither.
  DirectOk("INSERT INTO E_TEACHERS (ID, CODE, NAME, REC_KIND) VALUES (99999, 'T99999', 'Dziewięć', 1)");
  Reset(f);
  f->cbConsultationCheck->SetItemIndex(1);
  f->cbSem->SelectItemByKey("20252");
  // With nobody found in semester 20252 the filter is a condition false for every row, not a
  // comparison with some unlikely ID, which the teacher just inserted could match.
  EXPECT_EQ(f->GetConsultationFilter(true, 20252), "1=0");
  EXPECT_EQ(Listed(f), QStringList{});
  // A permission nobody holds.
  Reset(f);
  QString where;
  f->BuildPermissionFilter(where, DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = 'APP_ADD'"));
  EXPECT_EQ(where.trimmed(), "T.ID = -999");
  // The permission is selected while teachers still hold it and the grants are deleted afterwards.
  // Listed must therefore look up the holders when the filter is applied, not when the key was
  // chosen.
  f->lfPermissions->SelectKey(DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = 'MARKS_EDIT'"));
  DirectOk("DELETE FROM AUTH_USER_PERMS WHERE WHO = 2");
  EXPECT_EQ(Listed(f), QStringList{});
}

// With the free-teachers box checked, the expected list is always the full one minus the teachers
// busy in the given term. The cases vary weekday, parity, hours and date; the later steps add many
// busy codes, a quote in a field, and the remembering of the box.
TEST_P(TeachersListServerTest, TheFreeTeachersOfATermLeaveOutEveryBusyOne) {
  TFrameTeachersList* f = ShownList();
  const QStringList all = Codes("REC_KIND IN (1, 101)");
  const auto without = [&all](QStringList AOut) {
    QStringList out = all;
    for (const QString& c : AOut) out.removeAll(c);
    return out;
  };
  f->chbFreeTeachers->SetChecked(true);
  // Parity 1 stands for every week, 2 for even weeks, 3 for odd weeks and 5 for a single date. On
  // Wednesdays of even weeks 10:30 to 11:00 leaves out T001, while 11:30 to 12:00 leaves out
  // nobody, since terms that only touch don't overlap. Warned marks a term whose day can't be
  // determined; then nobody is left out and a warning is shown.
  const struct {
    const char* What;
    const char *Dow, *Parity, *From, *To, *Date;
    QStringList Busy;
    bool Warned;
  } cases[] = {
      {"nobody busy on Tuesdays", "2", "1", "10:00", "11:30", "", {}, false},
      {"the busy Wednesday of even weeks", "3", "2", "10:30", "11:00", "", {"T001"}, false},
      // A weekly term meets every term of its weekday, of either parity
      // or on one date of it.
      {"every week meets the even weeks", "3", "1", "10:30", "11:00", "", {"T001"}, false},
      {"every week meets the dated terms of its weekday", "5", "1", "12:30", "13:00", "", {"T001", "T003"}, false},
      {"odd weeks miss the even weeks", "3", "3", "10:30", "11:00", "", {}, false},
      {"ending as it begins is no overlap", "3", "2", "11:30", "12:00", "", {}, false},
      {"the dated term of its day", "5", "5", "12:30", "13:00", "2025-12-12", {"T001"}, false},
      {"a dated term without its date", "5", "5", "12:30", "13:00", "", {}, true},
      {"day 9", "9", "1", "10:00", "11:00", "", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Term(f, c.Dow, c.Parity, c.From, c.To, c.Date);
    // Clears the messages of setting up and of earlier cases, so the warning checked below can
    // only come from this case's Listed call.
    Msgs->Clear();
    EXPECT_EQ(Listed(f), without(c.Busy)) << f->gTeachers->SQL_BaseFilter.toStdString();
    EXPECT_EQ(Msgs->Of("warning"), c.Warned ? QStringList{"Data zajęć nie jest określona."} : QStringList{});
    // The free-teacher restriction is added to the kind condition and must not replace it;
    // otherwise teachers of other kinds would appear.
    EXPECT_TRUE(f->gTeachers->SQL_BaseFilter.contains("(REC_KIND in (1,101))"));
  }
  // 1,500 busy codes that sort before a busy teacher: he is left out too.
  Term(f, "3", "2", "10:30", "11:00");
  QStringList values;
  // The number is padded to four digits, giving B0001 to B1500. The common letter lets TearDown
  // delete them with one LIKE.
  for (int i = 1; i <= 1500; ++i) values << QStringLiteral("('INF102', 20251, 'B%1', 1, 1)").arg(i, 4, 10, QChar('0'));
  // The 1,500 rows are handled in 6 groups of 250, and each row is still sent as its own INSERT.
  for (int i = 0; i < values.size(); i += 250) {
    QStringList statements;
    for (const QString& v : values.mid(i, 250))
      statements << "INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES " + v;
    for (const QString& s : statements) DirectOk(s);
  }
  // T008 joins the same unit and so becomes busy in the Wednesday term. His code sorts after all
  // the B codes, so a busy list cut short at some length would lose him and wrongly show him as
  // free.
  DirectOk("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX) VALUES ('INF102', 20251, 'T008', 1, 1)");
  EXPECT_EQ(Listed(f), without({"T001", "T008"}));
  // A quote in the caller's term stays inside its literal.
  Term(f, "3", "2", "10:30", "11:00'); DELETE FROM E_TEACHERS; --");
  // The returned codes are ignored here; what counts is that the teachers are still in the table
  // after the query has run.
  Listed(f);
  EXPECT_EQ(Codes("REC_KIND IN (1, 101)"), all);
  // The box is remembered for the next list.
  f->DoDestroy();
  EXPECT_TRUE(RememberedFreeTeachers());
}

// Runs the bank account kind of the frame twice, first over all teachers and then only over those
// with an account. Each pass makes its own window and frees it through the guard, also when an
// ASSERT leaves the test early.
TEST_P(TeachersListServerTest, TheBankAccountsListOnlyTeachersAccounts) {
  for (bool join : {false, true}) {
    SCOPED_TRACE(join ? "with the account join" : "without it");
    auto* host = Make<TfrmEwdTeachersList>(nullptr);
    auto free = qScopeGuard([host] { host->Free(); });
    TFrameTeachersList* f = host->FrameTeachersList;
    // The kind and the mode bit are set before the window is shown. The bit
    // amRecordWithAccountOnly switches the grid's table from E_TEACHERS to the join that starts
    // from the accounts.
    f->DoCreate(dtBankAccounts, join ? AccountsModeBit(amRecordWithAccountOnly) : 0, false);
    f->ReloadConfig();
    UiTest::ShowAndWait(host);
    const QStringList listed = Listed(f);
    if (join) {
      EXPECT_EQ(f->gTeachers->SQL_Table, "C_USERSACC UA left join E_TEACHERS T on T.ID=UA.WHO_ID");
      // WHO_ID is only unique together with WHO. Without UA.WHO=2 an account of another payer kind
      // whose number equals a teacher's ID would be joined to that teacher.
      EXPECT_EQ(f->KindCondition(), "(UA.WHO=2) and (REC_KIND in (1,101))");
      EXPECT_EQ(listed, Codes("REC_KIND IN (1, 101) AND ID IN (SELECT WHO_ID FROM C_USERSACC WHERE WHO = 2)"));
      // Every filter keeps the payer kind.
      f->cbArchival->SetItemIndex(1);
      EXPECT_EQ(Listed(f), Codes("REC_KIND < 100 AND ID IN (SELECT WHO_ID FROM C_USERSACC WHERE WHO = 2)"));
    } else {
      EXPECT_EQ(f->gTeachers->SQL_Table, "E_TEACHERS T");
      EXPECT_EQ(listed, Codes("REC_KIND IN (1, 101)"));
    }
    // The PESEL search is this kind's fourth scheme.
    f->SetPanelDetails(true);
    f->edtPesel->SetText("62040411111");
    QChar enter(13);
    f->edtPesel->OnKeyPress(f->edtPesel, enter);
    SettleGrid(f->gTeachers);
    // Scheme indexes count from 0, so 3 is the fourth. In the ordinary register the same PESEL
    // search uses index 4, so the number depends on the frame's kind.
    EXPECT_EQ(f->gTeachers->CurrentSortSchemeIndex(), 3);
    EXPECT_EQ(f->gTeachers->GetCurrentRowCell("CODE").trimmed(), "T004");
    // The row-change handler is called directly, so the account labels are filled before they are
    // read.
    f->gTeachersCurrentRowChange(f);
    EXPECT_EQ(f->lAccTeacher->Caption(), "Lewandowska Maria");
    EXPECT_EQ(f->lAccNumber->Caption(), "22-1020-3040-0000-0000-0000-0504");
    // The bank's name by its code in DIC_BANKS.
    const QString bank = DirectValue("SELECT B.NME FROM C_USERSACC U JOIN DIC_BANKS B ON B.CD = U.BANK_ID JOIN "
                                     "E_TEACHERS T ON T.ID = U.WHO_ID WHERE U.WHO = 2 AND T.CODE = 'T004'")
                             .trimmed();
    // Guards the next comparison: an empty name from the query would match an empty label.
    ASSERT_FALSE(bank.isEmpty());
    EXPECT_EQ(f->lAccBank->Caption(), bank);
    const QImage shot = UiTest::Grab(host);
    EXPECT_FALSE(shot.isNull());
    // The window is painted and checked on every run, but the picture is saved only when
    // TARVO_GRAB_DIR names a directory.
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(join ? "TeachersBankAccountsJoin.png" : "TeachersBankAccounts.png"));
    f->DoDestroy();
  }
}

TEST_P(TeachersListServerTest, SearchesCountAndDetails) {
  TFrameTeachersList* f = ShownList();
  TLigGrid* g = f->gTeachers;
  QChar enter(13);
  // Each entry types a text into a search box, presses Enter, and expects the grid to switch to
  // that box's sort scheme and stop on the teacher. The order matters: the last search leaves T005
  // current, and the details checked further down are his.
  const struct {
    TLigEdit* Edit;
    const char* Text;
    int Scheme;
    const char* Code;
  } searches[] = {{f->edtCode, "T008", 0, "T008"},
                  {f->edtName, "Lewandowska", 1, "T004"},
                  {f->edtPesel, "80050522222", 4, "T005"}};
  for (const auto& s : searches) {
    SCOPED_TRACE(s.Text);
    s.Edit->SetText(s.Text);
    s.Edit->OnKeyPress(s.Edit, enter);
    SettleGrid(g);
    EXPECT_EQ(g->CurrentSortSchemeIndex(), s.Scheme);
    EXPECT_EQ(g->GetCurrentRowCell("CODE").trimmed(), s.Code);
  }
  int count = -1;
  // The handler returns the count through its second argument; starting from -1 shows whether it
  // was written at all.
  f->gTeachersDataCountRecords(g, count);
  EXPECT_EQ(count, Codes("REC_KIND IN (1, 101)").size());

  // The details of the current teacher (T005), then of no row.
  f->gTeachersCurrentRowChange(g);
  EXPECT_EQ(f->lTeacher->Caption(), "doktor Wójcik Tomasz");
  EXPECT_EQ(f->lPosition->Caption(), "adiunkt (pensum: 240)");
  EXPECT_EQ(f->lDutyLow->Caption(), "20");
  EXPECT_EQ(f->lConsult->Caption(), "- - -");
  // Degree 5 and status 3 each have teachers of their own, but no teacher has both, so the list
  // becomes empty and the handler runs with no current row.
  f->ofDegree->SelectKey("5");
  f->ofStatus->SelectKey("3");
  EXPECT_EQ(Listed(f), QStringList{});
  f->gTeachersCurrentRowChange(g);
  for (TLigLabel* l : {f->lTeacher, f->lPosition, f->lConsult, f->lDuty, f->lDutyCX, f->lDutyCor, f->lDutyLow, f->lOverduty})
    EXPECT_EQ(l->Caption(), "- - -") << l->Name().toStdString();
}

// Imports an error report into the grid, which then shows just the teachers named in it, and
// afterwards goes back to the ordinary list. Files with the wrong object type or with no rows are
// tried first, while the grid is still unrestricted, to show that a failed import changes nothing.
TEST_P(TeachersListServerTest, AReportRestrictsTheListToItsTeachers) {
  TFrameTeachersList* f = ShownList();
  TLigGrid* g = f->gTeachers;
  QTemporaryDir dir;
  const QString t004 = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T004'"),
                t007 = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T007'"),
                t008 = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T008'");
  // A report in the client's layout (code page 1250, the messages in UTF-8 bytes).
  const auto write = [&](const QString& AName, const QString& AKind, const QList<QStringList>& ARows) {
    QByteArray text = "tarvo_id;rodzaj_obiektu;poziom_bledu;dopasowanie;kod_bledu;komunikat;typ_akcji;akcja\r\n";
    // A row gives the teacher's ID, error code and message; the other columns are constant. The
    // message is quoted because it may contain the separator, as "Adres zajęty; drugi" does.
    for (const QStringList& r : ARows)
      text += r[0].toLatin1() + ';' + AKind.toLatin1() + ";2;80;" + r[1].toLatin1() + ";\"" + r[2].toUtf8() + "\";0;\"\"\r\n";
    const QString path = dir.filePath(AName);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The data reaches the disk when the local QFile is destroyed on return, so the file is
    // complete before Import opens it.
    out.write(text);
    return path;
  };
  const QString good = write("raport.csv", "E_TEACHERS",
                             {{t004, "E1", "Brak imienia"}, {t008, "E2", "Adres zajęty; drugi"},
                              {t004, "E3", "Brak nazwiska"}, {t007, "", "bez komunikatu"}});
  // A bad file raises and leaves the grid as it was.
  const QString filter = g->SQL_Filter;
  // Returns the text of the exception raised by Import, or an empty string when the import goes
  // through, so an unexpected success fails the comparison too.
  const auto failure = [&](const QString& APath) {
    try {
      TReportImporter::Import(g, "T.ID", "E_TEACHERS", APath);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  EXPECT_EQ(failure(write("studenci.csv", "E_STUDENTS", {{t004, "E1", "x"}})), "Błędny typ raportu");
  EXPECT_EQ(failure(write("pusty.csv", "E_TEACHERS", {})), "Brak danych w raporcie");
  EXPECT_EQ(g->SQL_Filter, filter);

  // The import both restricts the grid and hands back the messages grouped by teacher ID. The
  // file's four rows name three teachers, but T007 has no message, which leaves two entries in the
  // map.
  auto map = TReportImporter::Import(g, "T.ID", "E_TEACHERS", good);
  ASSERT_NE(map, nullptr);
  // The teacher without a message is listed but has no entries.
  EXPECT_EQ(map->Count(), 2);
  const auto messages = [&](const QString& AID) {
    QStringList out;
    // Find gives null for a teacher without entries, which becomes an empty list here.
    if (const auto* entries = map->Find(AID.toInt()))
      for (const TReportEntry& e : *entries) out << e.errorMsg;
    return out;
  };
  EXPECT_EQ(messages(t004), (QStringList{"Brak imienia", "Brak nazwiska"}));
  EXPECT_EQ(messages(t008), QStringList{"Adres zajęty; drugi"});
  EXPECT_EQ(messages(t007), QStringList{});
  SettleGrid(g);
  // Reads the rows as they stand. Listed is not used because it first executes the frame's filter
  // action, and the report's own restriction is what has to be seen.
  const auto listed = [&] {
    QStringList out;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) out << g->GetCell("CODE", r).trimmed();
    out.sort();
    return out;
  };
  // The report names the teachers shown, whatever their record kind (T007 is kind 2).
  EXPECT_EQ(listed(), (QStringList{"T004", "T007", "T008"}));
  // Leaving the report mode lists the teachers as before and the map goes
  // with the refresh.
  f->SetErrorMap(std::move(map));
  // The frame owns the map from the line above on. Reverting must both restore the filter saved
  // before the import and make the frame drop the map.
  TReportImporter::Revert(g);
  SettleGrid(g);
  EXPECT_EQ(f->ErrorMap(), nullptr);
  EXPECT_EQ(g->SQL_Filter, filter);
  EXPECT_FALSE(listed().contains("T007"));
}

// Opens the pick list in each of its modes and then through the hooks other windows use. The
// blocks depend on their order: the single choice remembers T004, and the next block expects to
// open on that row.
TEST_P(TeachersListServerTest, ThePickListChoosesAndRemembers) {
  // ShowModal blocks until the dialog closes, so the answer is prepared beforehand and given by a
  // responder that stays in scope during the call. It ignores other forms and waits for the grid
  // before answering. The answer is captured by value, as the parameter is gone once pickWith
  // returns.
  const auto pickWith = [](std::function<void(TfrmPickListTeacher&)> AAnswer) {
    return UiTest::ModalResponder([AAnswer](TCustomForm& AForm) {
      if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
        SettleGrid(p->FrameTeachersList->gTeachers);
        AAnswer(*p);
      }
    });
  };
  // A code that isn't listed is reported as a failure; otherwise the dialog would quietly choose
  // whichever row happened to be current.
  const auto goTo = [](TLigGrid* AGrid, const QString& ACode) {
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell("CODE", r).trimmed() == ACode) {
        AGrid->GoToDataRow(r);
        return;
      }
    ADD_FAILURE() << "no row " << ACode.toStdString();
  };
  // Cancel.
  {
    auto* pick = Make<TfrmPickListTeacher>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    auto r = pickWith([](TfrmPickListTeacher& P) { P.btnCancelClick(); });
    pick->ShowModal(false, false);
    EXPECT_FALSE(pick->Choosen);
    EXPECT_EQ(pick->SelectedTeachers(), nullptr);
    // After a cancel the results are still usable in a query: -1 is the ID of nobody and 1=-1 is
    // false for every row.
    EXPECT_EQ(pick->SimpleCode, "-1");
    EXPECT_EQ(pick->SelectionWhere, "1=-1");
    EXPECT_EQ(pick->Caption(), "Lista wyboru prowadzącego");
  }
  // Single: the current row; the pick list lists every record kind.
  const QString t004 = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T004'");
  {
    auto* pick = Make<TfrmPickListTeacher>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    QStringList codes;
    auto r = pickWith([&](TfrmPickListTeacher& P) {
      TLigGrid* g = P.FrameTeachersList->gTeachers;
      for (int row = g->FixedRows(); row < g->FixedRows() + g->CachedRowsCurrent(); ++row)
        codes << g->GetCell("CODE", row).trimmed();
      goTo(g, "T004");
      P.btnChooseClick();
    });
    pick->ShowModal(false, false);
    EXPECT_TRUE(codes.contains("T007"));
    ASSERT_TRUE(pick->Choosen);
    // SimpleCode carries the teacher's ID, not the code; the code itself comes from Codes.
    EXPECT_EQ(pick->SimpleCode, t004);
    ASSERT_NE(pick->SelectedTeachers(), nullptr);
    ASSERT_EQ(pick->SelectedTeachers()->size(), 1u);
    const TTeacher& t = *pick->SelectedTeachers()->front();
    EXPECT_EQ(t.Code, "T004");
    EXPECT_EQ(t.Degree, 5);
    EXPECT_EQ(t.Engagement, 1);
    EXPECT_EQ(t.DidUnitVector.FFaculty, 1);
    EXPECT_EQ(pick->Names(), "M. Lewandowska");
    EXPECT_EQ(pick->Keys(), t004);
    EXPECT_EQ(pick->Codes(), "T004");
    EXPECT_EQ(LastPickedTeacherCode(), "T004");
  }
  // Several: the remembered teacher is current on opening; with no row
  // selected the current row is the choice.
  {
    auto* pick = Make<TfrmPickListTeacher>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    QString current;
    auto r = pickWith([&](TfrmPickListTeacher& P) {
      current = P.FrameTeachersList->gTeachers->GetCurrentRowCell("CODE").trimmed();
      P.btnChooseClick();
    });
    pick->ShowModal(true, false);
    EXPECT_EQ(current, "T004");
    EXPECT_EQ(pick->Caption(), "Lista wyboru prowadzących");
    // SimpleCode is filled in single choice only. In multiple choice it stays -1 even when one
    // teacher was chosen, so callers must read Codes or Keys.
    EXPECT_EQ(pick->SimpleCode, "-1");
    EXPECT_EQ(pick->Codes(), "T004");
    // Selected rows; Reset discards the list.
    pick->Reset();
    EXPECT_EQ(pick->SelectedTeachers(), nullptr);
    auto r2 = pickWith([&](TfrmPickListTeacher& P) {
      TLigGrid* g = P.FrameTeachersList->gTeachers;
      // Rows are selected by teacher code, and the codes and names come out in that order.
      g->SelectedRows->Add("T001");
      g->SelectedRows->Add("T002");
      P.btnChooseClick();
    });
    pick->ShowModal(true, false);
    EXPECT_EQ(pick->Codes(), "T001,T002");
    EXPECT_EQ(pick->Names(), "J. Kowalski, A. Nowak");
    // Everything selected: no list is built for the names.
    pick->Reset();
    auto r3 = pickWith([&](TfrmPickListTeacher& P) {
      P.FrameTeachersList->gTeachers->SelectAllRows();
      P.btnChooseClick();
    });
    pick->ShowModal(true, false);
    EXPECT_EQ(pick->Names(), "Wiele wartości");
  }
  // Pick with a format, through the registry.
  InstallTeacherPickHooks();
  // The pick hooks are global, so the guard removes them even when an ASSERT ends the test early.
  auto unhook = qScopeGuard([] { RemoveTeacherPickHooks(); });
  // The units list's teacher filter: the codes of the chosen teachers.
  {
    auto r = pickWith([&](TfrmPickListTeacher& P) {
      P.Grid()->SelectedRows->Add("T004");
      P.Grid()->SelectedRows->Add("T008");
      P.btnChooseClick();
    });
    QStringList codes;
    // The hook is asserted before it is called, because calling one that isn't installed would
    // break the run instead of failing the test.
    ASSERT_TRUE(UnitsListPicks().Teacher);
    EXPECT_TRUE(UnitsListPicks().Teacher(codes));
    EXPECT_EQ(codes, (QStringList{"T004", "T008"}));
  }
  // The student list's promoter filter: names and IDs in multiple choice.
  {
    bool multi = false;
    auto r = pickWith([&](TfrmPickListTeacher& P) {
      // The mode is recorded while the dialog is open, which shows that the hook itself asked for
      // multiple choice.
      multi = P.FMultiChoice;
      P.Grid()->SelectedRows->Add("T001");
      P.Grid()->SelectedRows->Add("T002");
      P.btnChooseClick();
    });
    QString names, keys;
    ASSERT_TRUE(PickTeachersByIdHook);
    EXPECT_TRUE(PickTeachersByIdHook(nullptr, names, keys));
    EXPECT_TRUE(multi);
    EXPECT_EQ(names, "J. Kowalski, A. Nowak");
    EXPECT_EQ(keys, DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T001'").trimmed() + "," +
                        DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T002'").trimmed());
  }
  {
    auto r = pickWith([](TfrmPickListTeacher& P) { P.btnCancelClick(); });
    QString names = "PRZED", keys = "PRZED";
    EXPECT_FALSE(PickTeachersByIdHook(nullptr, names, keys));
  }
  TeacherPickListHook();
  auto picklist = MakePicklist(ptTeacher);
  ASSERT_NE(picklist, nullptr);
  QString text;
  {
    auto r = pickWith([&](TfrmPickListTeacher& P) {
      goTo(P.FrameTeachersList->gTeachers, "T002");
      P.btnChooseClick();
    });
    // The placeholders are replaced with the chosen teacher's data: for T002 "$NAME ($CODE)"
    // becomes "Nowak (T002)".
    picklist->Pick({"$NAME ($CODE)"}, text, false);
  }
  EXPECT_EQ(text, "Nowak (T002)");
  {
    auto r = pickWith([](TfrmPickListTeacher& P) { P.btnCancelClick(); });
    // The text still holds the previous result here, so the empty string expected below shows that
    // a cancel clears it.
    picklist->Pick({"$NAME"}, text, false);
  }
  EXPECT_EQ(text, "");
}

TEST_P(TeachersListServerTest, TheFreeTermLabel) {
  auto* pick = Make<TfrmPickListTeacher>(nullptr);
  auto free = qScopeGuard([pick] { pick->Free(); });
  TFrameTeachersList* f = pick->FrameTeachersList;
  // An empty date and the word NULL both mean no date, and the label then names the weekday, from
  // 1 for Monday to 7 for Sunday. A real date takes the weekday's place. Parity 2 or 3 adds the
  // note on even or odd weeks; 1 and 5 add nothing.
  const struct {
    const char *Date, *Dow, *Parity, *Label;
  } cases[] = {
      {"", "3", "1", "środa 10:00 - 11:30"},
      {"NULL", "1", "2", "poniedziałek 10:00 - 11:30 (Tygodnie parzyste)"},
      {"2025-12-12", "5", "5", "2025-12-12 10:00 - 11:30"},
      {"2025-12-12", "5", "3", "2025-12-12 10:00 - 11:30 (Tygodnie nieparzyste)"},
      {"", "7", "1", "niedziela 10:00 - 11:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    f->UDATE = c.Date;
    f->DOW = c.Dow;
    f->PARITY = c.Parity;
    f->TMFROM = "10:00";
    f->TMTO = "11:30";
    EXPECT_EQ(pick->FreeTermText(), QString::fromUtf8(c.Label));
  }
  f->SetPanelGPI(true);
  UiTest::ModalResponder r([](TCustomForm& AForm) {
    if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
      SettleGrid(p->FrameTeachersList->gTeachers);
      const QImage shot = UiTest::Grab(p);
      EXPECT_FALSE(shot.isNull());
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmPickListTeacher.png"));
      p->btnCancelClick();
    }
  });
  // The term fields still hold the last case of the table, so the label expected after closing is
  // Sunday's. Adding or reordering cases changes that expectation.
  pick->ShowModal(false, false);
  EXPECT_EQ(f->lFreeTerm->Caption(), "niedziela 10:00 - 11:30");
}

// Opens the charges list from the main window, switches it to teachers and checks that moving to a
// row updates both the charges form and the embedded teachers frame.
TEST_P(TeachersListServerTest, TheChargesListShowsTheTeachersWithTheirAccounts) {
  InitializeChargesUnit();
  InstallTeacherPickHooks();
  // Undoes the setup in reverse order: the pick hooks go first, then the charges unit. The main
  // window is freed later, by TearDown.
  auto done = qScopeGuard([] {
    RemoveTeacherPickHooks();
    FinalizeChargesUnit();
  });
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction("acChrgMainList");
  ASSERT_NE(action, nullptr);
  action->Execute();
  auto* form = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesMainListFormKind));
  ASSERT_NE(form, nullptr);
  // Index 1 in the box selects payer kind 2, the teachers, as the check on FWho shows; the grid
  // read below is the one used for that kind.
  form->cbChargesWHO->SetItemIndexCh(1);
  UiTest::ProcessEvents();
  ASSERT_EQ(form->FWho, 2);
  TLigGrid* g = form->gTeachers;
  SettleGrid(g);
  auto* frame = dynamic_cast<TFrameTeachersList*>(g->Owner());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->DetailsType(), dtBankAccounts);
  // The count equals that of the whole register, so this list also includes teachers without an
  // account.
  EXPECT_EQ(g->CachedRowsCurrent(), Codes("REC_KIND IN (1, 101)").size());
  // The charges and the account box follow the current teacher.
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
    if (g->GetCell("CODE", r).trimmed() == "T004") {
      g->GoToDataRow(r);
      // The row change is raised explicitly after the move, so the form's FWhoID and the account
      // labels follow T004 before they are checked.
      g->CurrentRowChange();
    }
  UiTest::ProcessEvents();
  EXPECT_EQ(QString::number(form->FWhoID), DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T004'"));
  EXPECT_EQ(frame->lAccNumber->Caption(), "22-1020-3040-0000-0000-0000-0504");
}

TEST_P(TeachersListServerTest, F4OpensTheList) {
  // The window is registered before the main window is made, and its action is looked up there
  // afterwards. TearDown removes the entry again.
  RegisterEwdTeachersListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction("acEwdTeachersList");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->Enabled());
  action->Execute();
  auto* form = dynamic_cast<TfrmEwdTeachersList*>(TOOL_FindOpenFormByKind(EwdTeachersListFormKind));
  ASSERT_NE(form, nullptr);
  TFrameTeachersList* f = form->FrameTeachersList;
  SettleGrid(f->gTeachers);
  EXPECT_EQ(form->Caption(), "Lista prowadzących");
  // On a mismatch the message boxes shown so far are printed, since an error raised while loading
  // would explain a short list.
  EXPECT_EQ(f->gTeachers->CachedRowsCurrent(), Codes("REC_KIND IN (1, 101)").size()) << Msgs->Boxes().join('\n').toStdString();
  // Ctrl+1 opens the search panel and Escape closes it. Ctrl+3 toggles the filter panel, which is
  // visible at first, so it is pressed twice to have the panel back in the picture.
  UiTest::KeyClick(form, Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(f->pSearching->Visible());
  UiTest::KeyClick(form, Qt::Key_Escape);
  EXPECT_FALSE(f->pSearching->Visible());
  UiTest::KeyClick(form, Qt::Key_3, Qt::ControlModifier);
  EXPECT_FALSE(f->pFilters->Visible());
  UiTest::KeyClick(form, Qt::Key_3, Qt::ControlModifier);
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmEwdTeachersList.png")));
}

// Bool yields false and true, so every test above runs once per database, with LoggedInTest::Name
// supplying the suffix that tells the two runs apart.
INSTANTIATE_TEST_SUITE_P(Db, TeachersListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
