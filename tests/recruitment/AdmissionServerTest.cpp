// The admission on both databases: the points threshold over the edge list
// (ties, more places than candidates, totals missing), the marking of the
// listed candidates in one transaction (every row of a listed candidate
// rewritten, a failed mark leaving everything as it was), album numbers
// (both generators, a person's album taken over, typed numbers), the move
// of admitted candidates into the student records (directly, through the
// conflict dialog's four ways), and the quick edits of the grid.

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "recruitment/admission/taEnrAlbums.h"
#include "recruitment/admission/taEnrCountMinTotal.h"
#include "recruitment/admission/taEnrMoveToStud.h"
#include "recruitment/admission/taEnrQuickEdit.h"
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "shell/tools/taSelectRows.h"
#include "foundation/sql/DbSQL.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "foundation/tools/Tools.Security.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"

namespace {

// The ten candidates of totals 10 to 100, and the list with ties and totals missing.
const QString TenList = QStringLiteral("(REC_KIND in (3,103)) and UNV=2 and ENR_RECR=2 and ENR_SEM=20252");
// Candidates 921 to 926 are named one by one under recruitment 1, so they never mix with TenList,
// which asks for recruitment 2. They still lie in the range whose acceptance flags SetUp resets.
const QString TieList =
    QStringLiteral("(REC_KIND in (3,103)) and UNV=2 and ENR_RECR=1 and ENR_CAND_NO in ('921','922','923','924','925','926')");

// The suite at the end of the file runs each test twice, once per database. Rows written here
// belong to a shared set of demo candidates, and SetUp resets only their two acceptance columns. A
// test that changes albums, degree numbers or points of those candidates has to put them back
// itself, as several do in their last lines.
class AdmissionServerTest : public RecruitmentServerTest {
protected:
  // A fatal assertion in the base SetUp returns from that function alone, so it has to be asked
  // for here before more statements are sent. The reset covers both recruitments, since the
  // numbers 901 to 926 take in TenList's candidates as well as TieList's.
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    InstallEnrAdmission();
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, IS_ENR_ACCEPTED = %1 WHERE UNV = 2 AND ENR_CAND_NO "
                            "BETWEEN '901' AND '926'")
                 .arg(False()));
  }
  // The window goes before the base fixture is torn down, so that it does not outlive what that
  // fixture set up. The admission hook is global and would otherwise stay installed after the
  // test.
  void TearDown() override {
    if (Window) Window->Free();
    Window = nullptr;
    EnrAdmissionHook = nullptr;
    RecruitmentServerTest::TearDown();
  }
  // SQL literals to be pasted into a statement, quotes included for Firebird. They are not what a
  // query gives back: values read from the database are compared with True() instead.
  QString False() const { return Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'"); }
  QString TrueLit() const { return Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'"); }
  // The database suffix keeps the second run of a test from overwriting the picture of the first.
  QString Png(const QString& AName) const {
    return QDir::currentPath() + QStringLiteral("/%1_%2.png").arg(AName, Postgres() ? "pg" : "fb");
  }
  // The recruitment window over a filter, every row read.
  TfrmEnrollment* Shown(const QString& AFilter) {
    // The pointer is kept in the fixture so that TearDown frees the window even after a failed
    // assertion. A test should call this once: a second call would replace the pointer without
    // freeing the first window.
    Window = Make<TfrmEnrollment>(nullptr);
    UiTest::ShowAndWait(Window);
    Window->gCandidates->SetSQL_Filter(AFilter);
    Window->gCandidates->Refresh();
    SettleGrid(Window->gCandidates);
    return Window;
  }
  // Gives the grid's own row index, fixed rows included, or -1 when no cached row matches. It
  // looks at rows already read, which is why Shown settles the grid first, and it needs the Window
  // that Shown creates.
  int Row(const QString& AColumn, const QString& AValue) {
    TLigGrid* g = Window->gCandidates;
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell(AColumn, r).trimmed() == AValue) return r;
    return -1;
  }
  // Both parts are filled in by one arg call, so a percent sign inside the condition is not taken
  // for a placeholder. The result is trimmed so that blank-padded columns compare equal to plain
  // literals.
  QString Value(const QString& AColumn, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE %2").arg(AColumn, AWhere)).trimmed();
  }
  // Looks at recruitment 2 alone, the one of TenList. Callers test for "not accepted" with
  // EXPECT_NE against True(), so that a false flag and a missing one both pass.
  QString Accepted(const char* ANumber) {
    return Value("ENR_ACCEPTED", QStringLiteral("UNV = 2 AND ENR_CAND_NO = '%1' AND ENR_RECR = 2").arg(ANumber));
  }
  // A candidate of university 2 for the move, with an album and an account
  // of its own; its ID.
  QString Candidate(int AAlbum, const QString& AName, int ADegNo = 1) {
    // The album doubles as the candidate number, as %1 stands in both places. Recruitment 3 keeps
    // these rows out of TenList and TieList, and the lower-case forenames, one with blanks around
    // it, give the move something to normalise.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FORENAME2, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                            "STYP, SSYS, PROFILE, SEMNO, REC_KIND, STATUS, PESEL, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED) "
                            "VALUES (2, %1, %2, '%3', ' ewa ', 'maria', 'K', 1, 1, 0, 0, 1, 1, 1, 1, 1, 3, 0, '', '%1', 20252, 3, %4)")
                 .arg(AAlbum)
                 .arg(ADegNo)
                 .arg(AName, TrueLit()));
    // REC_KIND = 3 matters here: a test may already have put a student with the same album into
    // the table, and that row must not be taken for the candidate.
    const QString id = Value("MAX(ID)", QStringLiteral("ALBUM = %1 AND REC_KIND = 3").arg(AAlbum));
    // The account is filed under owner kind 6 with the candidate's ID. A successful move has to
    // turn the 6 into 1, and a refused one has to leave it, which the move tests read back.
    DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (6, %1, 1, 'PL %1')").arg(id));
    return id;
  }
  // A row of the student records, REC_KIND 1, with its key built as university, album and degree
  // number: album 7002 with degree 2 gives 2-7002-2. A candidate with the same album and degree
  // number then meets a conflict when moved.
  void Student(int AAlbum, int ADegNo, const QString& AName) {
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, REC_KIND, STATUS, IDKEY, "
                            "YEARNO) VALUES (2, %1, %2, '%3', 'JAN', 'M', 1, 1, 1, 1, '2-%1-%2', 2)")
                 .arg(AAlbum)
                 .arg(ADegNo)
                 .arg(AName));
  }
  // Reads the stored row field by field, in the list that the move itself works with. The list is
  // split at commas without trimming, so the keys are exactly its names. Value trims each field,
  // so the stored ' ewa ' enters the record as 'ewa'.
  TEnrCandidateRow Record(const QString& AID) {
    TEnrCandidateRow c;
    const QStringList fields = QString::fromLatin1(EnrMoveCandidateFields).split(u',');
    for (const QString& f : fields) c[f] = Value(f, QStringLiteral("ID = %1").arg(AID));
    return c;
  }

  // Set by Shown and freed by TearDown; it stays null in the tests that open no window.
  TfrmEnrollment* Window = nullptr;
};

// ---------------------------------------------------------------- threshold

TEST_P(AdmissionServerTest, TheThresholdOverTheEdgeList) {
  // The position counts from zero in the list sorted ascending. Ten listed and three places give
  // 10 - 3 = 7, the eighth total, which is 80. More places than candidates stop at 0, no places
  // give the last position, and an empty list gives -1.
  EXPECT_EQ(EnrThresholdPosition(10, 3), 7);
  EXPECT_EQ(EnrThresholdPosition(10, 15), 0);
  EXPECT_EQ(EnrThresholdPosition(10, 0), 9);
  EXPECT_EQ(EnrThresholdPosition(0, 3), -1);
  // Admitted can differ from Places in both directions. Two places over the six of TieList give
  // position 4, a total of 60, and the second 60 comes in too, making 3. Five places give position
  // 1, a missing total, written as "-1", and only the 4 with totals count.
  struct TCase {
    const char* Name;
    QString Filter;
    int Places;
    const char* Threshold;
    int Admitted;
  };
  // The ties list ascending: two without a total, 40, 60, 60, 80; a
  // missing total stands lowest on both databases and is never admitted.
  const std::vector<TCase> cases{
      {"three places of ten", TenList, 3, "80", 3},
      {"fifteen places of ten: the lowest", TenList, 15, "10", 10},
      {"ten places", TenList, 10, "10", 10},
      {"a tie at the threshold", TieList, 2, "60", 3},
      {"four places reach the lowest total", TieList, 4, "40", 4},
      {"five places reach a missing total", TieList, 5, "-1", 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEnrThreshold t;
    // The text computed here is handed straight to the count, so both functions have to agree on
    // how a threshold is written, including the "-1" of a missing total.
    ASSERT_TRUE(EnrComputeThreshold(c.Filter, "ENR_SCORE_TOTAL", c.Places, t));
    EXPECT_EQ(t.Text, c.Threshold);
    EXPECT_EQ(EnrCountAdmitted(c.Filter, "ENR_SCORE_TOTAL", t.Text), c.Admitted);
  }
  // No candidate listed: nothing computed.
  TEnrThreshold none;
  EXPECT_FALSE(EnrComputeThreshold(TenList + " and 1=0", "ENR_SCORE_TOTAL", 3, none));
  EXPECT_EQ(none.Listed, 0);
  // A field outside the points fields is refused without a statement.
  EXPECT_FALSE(EnrComputeThreshold(TenList, "NAME", 3, none));
  // Text that is no number gives -1, which keeps it apart from a true count of 0. A decimal comma
  // is understood: 85,5 leaves the totals 90 and 100, so 2.
  EXPECT_EQ(EnrCountAdmitted(TenList, "ENR_SCORE_TOTAL", "8x"), -1);
  EXPECT_EQ(EnrCountAdmitted(TenList, "ENR_SCORE_TOTAL", "85,5"), 2);
  // The refusals above report through their return values and open no message box.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// Runs over TieList, where two places cannot be filled exactly, so that the dialog has a tie to
// warn about. The dialog is closed without executing, and the marking itself is left to the tests
// that follow.
TEST_P(AdmissionServerTest, TheDialogFromTheMenuCountsWarnsAndResets) {
  TfrmEnrollment* w = Shown(TieList);
  auto* item = dynamic_cast<TMenuItem*>(w->FindComponent("mniEnrCountMinTotal"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Enabled());
  // Counts the dialogs answered. Without it a dialog that never opened would leave the
  // expectations inside the responder unrun and the test would still pass.
  int shown = 0;
  // Has to exist before the menu item is clicked, because the click does not return until the
  // modal dialog is closed. The cast to a reference throws if another form turns up.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& d = dynamic_cast<TfrmEnrMinSum&>(AForm);
    ++shown;
    EXPECT_EQ(d.Caption(), "Rekrutacja: Min. suma punktów");
    EXPECT_EQ(d.eVacants->Text(), "0");
    EXPECT_EQ(d.eAccepted->Text(), "?");
    EXPECT_FALSE(d.btnCountMinSum->Enabled()) << "no places";
    EXPECT_TRUE(d.chbIgnorePrevAcc->Checked());
    // Typing the places is enough to enable the button. The count then takes position 6 - 2 = 4,
    // which is 60, and finds 60, 60 and 80, so 3 accepted for 2 places.
    d.eVacants->SetText("2");
    EXPECT_TRUE(d.btnCountMinSum->Enabled());
    d.btnCountMinSumClick();
    EXPECT_EQ(d.eThreshold->Text(), "60");
    EXPECT_EQ(d.eAccepted->Text(), "3");
    EXPECT_TRUE(d.btnExecute->Enabled());
    UiTest::GrabToPng(&d, Png("enr_min_sum"));
    // A new minimum: "?" until counted again, and the count by the field chosen.
    d.eThreshold->SetText("80");
    EXPECT_EQ(d.eAccepted->Text(), "?");
    d.btnCountAcceptedClick();
    EXPECT_EQ(d.eAccepted->Text(), "1");
    // An empty minimum has to block both the counting and the marking, since there would be no
    // threshold to compare with.
    d.eThreshold->SetText("");
    EXPECT_FALSE(d.btnCountAccepted->Enabled());
    EXPECT_FALSE(d.btnExecute->Enabled());
    d.eVacants->SetText("0");
    EXPECT_FALSE(d.btnCountMinSum->Enabled());
    d.btnClose->Click();
  });
  item->OnClick(item);
  EXPECT_EQ(shown, 1);
  EXPECT_GT(QFileInfo(Png("enr_min_sum")).size(), 0);
  // One warning although several counts were made: it comes from the two candidates sharing the
  // threshold of 60. Counting again with 80, which one candidate holds, adds none.
  const QStringList warnings = Msgs->Of("warning");
  ASSERT_EQ(warnings.size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(warnings[0].contains("więcej niż 1 kandydat"));
}

// ENR_ACCEPTED belongs to one row, while IS_ENR_ACCEPTED follows the candidate number over all its
// rows. The extra row of 908 in recruitment 3 lies outside the list and shows the difference: its
// IS_ENR_ACCEPTED is set, its ENR_ACCEPTED is not.
TEST_P(AdmissionServerTest, MarkingRewritesEveryRowOfTheListedCandidatesAndSendsNoSignal) {
  // A second row of candidate 908 outside the list's filter, not accepted.
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, REC_KIND, ENR_CAND_NO, ENR_SEM, "
                          "ENR_RECR, ENR_ACCEPTED, IS_ENR_ACCEPTED) VALUES (2, 0, 1, 'Hajduk', 'Halina', 1, 1, 3, '908', 20252, 3, "
                          "%1, %1)")
               .arg(False()));
  // An earlier acceptance below the threshold.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, IS_ENR_ACCEPTED = %1 WHERE UNV = 2 AND ENR_CAND_NO = '901' "
                          "AND ENR_RECR = 2")
               .arg(TrueLit()));
  // Empties the log after the preparing statements, so that what Log("41") returns later can only
  // come from the marking.
  ClearLog();
  // Unticked "Anuluj wcześniej przyjętych" keeps the earlier one.
  ASSERT_TRUE(EnrMarkAdmitted(TenList, "ENR_SCORE_TOTAL", "80", false));
  EXPECT_EQ(Accepted("901"), True());
  for (const char* n : {"908", "909", "910"}) EXPECT_EQ(Accepted(n), True()) << n;
  EXPECT_NE(Accepted("907"), True());
  EXPECT_EQ(Value("IS_ENR_ACCEPTED", "UNV = 2 AND ENR_CAND_NO = '908' AND ENR_RECR = 3"), True())
      << "the row outside the filter";
  EXPECT_NE(Value("ENR_ACCEPTED", "UNV = 2 AND ENR_CAND_NO = '908' AND ENR_RECR = 3"), True());
  EXPECT_TRUE(Log("41").isEmpty());

  // Ticked: the earlier one cleared, and its IS_ENR_ACCEPTED with it.
  ASSERT_TRUE(EnrMarkAdmitted(TenList, "ENR_SCORE_TOTAL", "80", true));
  EXPECT_NE(Accepted("901"), True());
  EXPECT_NE(Value("IS_ENR_ACCEPTED", "UNV = 2 AND ENR_CAND_NO = '901' AND ENR_RECR = 2"), True());
  // Counted over the whole list, so that a wrongly marked candidate between those checked by name
  // would show up. The three are the totals 80, 90 and 100.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + TenList + " AND ENR_ACCEPTED = " + TrueLit()), "3");
  EXPECT_TRUE(Log("41").isEmpty());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // Removes the extra row, which would otherwise give candidate 908 two rows in whatever runs next
  // on the same data.
  DirectOk("DELETE FROM E_STUDENTS WHERE UNV = 2 AND ENR_CAND_NO = '908' AND ENR_RECR = 3");
}

// Candidate 902 is accepted beforehand although below the threshold. The marking with clearing
// first takes that away, and only a rollback can bring it back, so its flag shows whether both
// steps share one transaction.
TEST_P(AdmissionServerTest, AFailedMarkLeavesTheAcceptanceAsItWas) {
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, IS_ENR_ACCEPTED = %1 WHERE UNV = 2 AND ENR_CAND_NO = '902' "
                          "AND ENR_RECR = 2")
               .arg(TrueLit()));
  // The pattern fits statements that set the flag to true. The clearing writes false and goes
  // through, so the refusal comes after something has already been changed.
  Script("02", QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED='%1'*").arg(Bool2Char(true)), "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(EnrMarkAdmitted(TenList, "ENR_SCORE_TOTAL", "80", true));
  EXPECT_EQ(Accepted("902"), True()) << "the clear was rolled back";
  EXPECT_EQ(Value("IS_ENR_ACCEPTED", "UNV = 2 AND ENR_CAND_NO = '902' AND ENR_RECR = 2"), True());
  // The one row left is 902; neither a cleared flag nor a partly marked list may remain.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + TenList + " AND ENR_ACCEPTED = " + TrueLit()), "1");
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
}

// CHANGE_TIME serves as the trace of a write: rows are stamped with a date in 2020, and a row
// written again loses it.
TEST_P(AdmissionServerTest, MarkingWritesOnlyTheRowsItChanges) {
  const QString points = Value("ENR_SCORE_TOTAL", "UNV = 2 AND ENR_CAND_NO = '905' AND ENR_RECR = 2");
  // The points were read before the change and are put back on leaving the test, also when an
  // ASSERT returns early. An empty text stands for a missing total and has to be written as NULL,
  // or the statement would end in nothing.
  auto restore = qScopeGuard([&] {
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_SCORE_TOTAL = %1 WHERE UNV = 2 AND ENR_CAND_NO = '905' AND ENR_RECR = 2")
                 .arg(points.isEmpty() ? QStringLiteral("NULL") : points));
  });
  // 910 accepted before and still reaching the threshold, stamped long ago;
  // 905 accepted before without points.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, IS_ENR_ACCEPTED = %1, CHANGE_TIME = '2020-01-02 03:04:05' "
                          "WHERE UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO IN ('905', '910')")
               .arg(TrueLit()));
  DirectOk("UPDATE E_STUDENTS SET ENR_SCORE_TOTAL = NULL WHERE UNV = 2 AND ENR_CAND_NO = '905' AND ENR_RECR = 2");
  ASSERT_TRUE(EnrMarkAdmitted(TenList, "ENR_SCORE_TOTAL", "80", true));
  for (const char* n : {"908", "909", "910"}) EXPECT_EQ(Accepted(n), True()) << n;
  EXPECT_NE(Accepted("905"), True()) << "no points do not reach the threshold";
  EXPECT_NE(Value("IS_ENR_ACCEPTED", "UNV = 2 AND ENR_CAND_NO = '905' AND ENR_RECR = 2"), True());
  EXPECT_EQ(Value("IS_ENR_ACCEPTED", "UNV = 2 AND ENR_CAND_NO = '908' AND ENR_RECR = 2"), True());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + TenList + " AND ENR_ACCEPTED = " + TrueLit()), "3");
  // The row that keeps its acceptance and its flag is not written again.
  EXPECT_TRUE(Value("CHANGE_TIME", "UNV = 2 AND ENR_CAND_NO = '910' AND ENR_RECR = 2").startsWith("2020-01-02"))
      << Value("CHANGE_TIME", "UNV = 2 AND ENR_CAND_NO = '910' AND ENR_RECR = 2").toStdString();
  // The counterpart to 910: the acceptance of 905 is taken away, so its row is written and its
  // stamp moves. This shows that an unchanged stamp really means an untouched row.
  EXPECT_FALSE(Value("CHANGE_TIME", "UNV = 2 AND ENR_CAND_NO = '905' AND ENR_RECR = 2").startsWith("2020-01-02"));
}

// The marking under the program's data rights, as the start-up installs them:
// the administrator and an office account of the demo both get the threshold
// admitted with no message, and every statement passes the rights check.
TEST_P(AdmissionServerTest, MarkingPassesTheDataRightsCheckOfTheAdministratorAndAnOffice) {
  // The rights check is installed for the whole program, not for this test alone, hence the guard
  // below that removes it and empties its settings however the test ends. True() is captured by
  // value, so the stored function does not refer back to the fixture.
  InstallDataRights();
  DataRightsSettings() = {[] { return QStringLiteral("20251"); }, [] { return QStringLiteral("20242"); },
                          [t = True()] { return t; }};
  auto removeRights = qScopeGuard([] {
    DataRightsSettings() = {};
    RemoveDataRights();
  });
  // The empty login keeps the user the fixture logged in. It has to come first, because the login
  // of the second round replaces the current user and nothing logs the administrator in again.
  for (const char* login : {"", "DZIEKANAT"}) {
    SCOPED_TRACE(*login ? login : "the fixture's administrator");
    if (*login) {
      // A fresh password is made for the run and its key stored in the account just before the
      // login, so the test does not depend on a password known in the demo data.
      const QString password = RandomPassword(16);
      DirectOk(QStringLiteral("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'").arg(MakePasswordKey(password), login));
      ASSERT_TRUE(CurrentUser().DoLogin(login, password)) << Msgs->Boxes().join('\n').toStdString();
    }
    // The marking is worth checking only when the rights of the current user have been read.
    ASSERT_TRUE(DBAccessCUBE().Loaded());
    // Cleared in each round. Otherwise the marks left by the administrator would let the office
    // account pass without having written anything.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1, IS_ENR_ACCEPTED = %1 WHERE UNV = 2 AND ENR_CAND_NO "
                            "BETWEEN '901' AND '926'")
                 .arg(False()));
    Msgs->Clear();
    ASSERT_TRUE(EnrMarkAdmitted(TenList, "ENR_SCORE_TOTAL", "80", true)) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    for (const char* n : {"908", "909", "910"}) {
      EXPECT_EQ(Accepted(n), True()) << n;
      EXPECT_EQ(Value("IS_ENR_ACCEPTED", QStringLiteral("UNV = 2 AND ENR_CAND_NO = '%1' AND ENR_RECR = 2").arg(n)), True()) << n;
    }
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + TenList + " AND ENR_ACCEPTED = " + TrueLit()), "3");
    // The second flag is counted as well, so that a mark set on the row but not on the candidate,
    // or the reverse, is noticed.
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + TenList + " AND IS_ENR_ACCEPTED = " + TrueLit()), "3");
  }
}

// ---------------------------------------------------------------- albums

TEST_P(AdmissionServerTest, GroupAlbumsByBothGeneratorsAndAPersonsAlbumTakenOver) {
  // 903 not accepted, 904 without a university: both passed over.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ENR_ACCEPTED = %1 WHERE UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO IN ('901', "
                          "'902', '904', '905')")
               .arg(TrueLit()));
  // Without its university 904 falls out of the filter UNV=2, so the grid below shows four rows
  // for the five numbers asked for.
  DirectOk("UPDATE E_STUDENTS SET UNV = 0 WHERE UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '904'");
  TfrmEnrollment* w = Shown(TenList + " and ENR_CAND_NO in ('901','902','903','904','905')");
  TLigGrid* g = w->gCandidates;
  ASSERT_EQ(g->CachedRowsCurrent(), 4);
  g->SelectAllRows();
  // Any question asked on the way is answered with Yes, so the generators run through.
  Msgs->DefaultAnswer = true;
  // Has to be read before the generator runs, which raises it.
  const int max = DirectValue("SELECT MAX(ALBUM) FROM E_STUDENTS WHERE UNV = 2").toInt();
  EnrNextAlbumGenerate(g, AssignNextAlbumNumber);
  // In the grid's order, one after another past the university's highest.
  TRows order;
  // The rows are read again in the grid's own order, because the numbers are given out in that
  // order and not by candidate number. With a highest album of 5000 the three would hold 5001,
  // 5002 and 5003.
  ASSERT_TRUE(TOOL_SelectRows("T", "ENR_CAND_NO, ALBUM, DEGNO", g->SQL_Table,
                              TenList + " and ENR_CAND_NO in ('901','902','905')", g->SQL_Order(), order));
  ASSERT_EQ(order.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(order[i].value(1).trimmed().toInt(), max + 1 + i) << order[i].value(0).toStdString();
    EXPECT_EQ(order[i].value(2).trimmed(), "1");
  }
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '903'"), "0");
  // Gives 904 its university back before the later steps use TenList; the album still at 0 shows
  // that it was passed over.
  DirectOk("UPDATE E_STUDENTS SET UNV = 2, ENR_ACCEPTED = " + False() + " WHERE UNV = 0 AND ENR_RECR = 2 AND ENR_CAND_NO = '904'");
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '904'"), "0");

  // Clearing keeps the degree numbers.
  DirectOk("UPDATE E_STUDENTS SET DEGNO = 2 WHERE UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '901'");
  // The rows were changed directly in the database, so the grid has to read them again before they
  // are selected and handed on.
  g->Refresh();
  SettleGrid(g);
  g->SelectAllRows();
  EnrRemoveAlbums(g);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + TenList + " AND ALBUM <> 0"), "0");
  EXPECT_EQ(Value("DEGNO", "UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '901'"), "2");
  DirectOk("UPDATE E_STUDENTS SET DEGNO = 1 WHERE UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '901'");

  // The free generator of university 2 fills the first gap at or above its
  // own threshold (200000; 200001 and 200002 are held, so is 200005).
  Student(200005, 1, "LUKA");
  // The loop finds the first free album past 200005 by asking the database, since the demo data
  // may hold some there. It has to run before the generator, which takes that number.
  int after = 200006;
  while (DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 2 AND ALBUM = %1").arg(after)) != "0") ++after;
  g->Refresh();
  SettleGrid(g);
  g->SelectAllRows();
  EnrNextAlbumGenerate(g, AssignFreeAlbumNumber);
  ASSERT_TRUE(TOOL_SelectRows("T", "ENR_CAND_NO, ALBUM", g->SQL_Table, TenList + " and ENR_CAND_NO in ('901','902','905')",
                              g->SQL_Order(), order));
  QList<int> albums;
  for (const QStringList& r : order) albums << r.value(1).trimmed().toInt();
  // 200003 and 200004 fill the gap, 200005 is skipped, and the third candidate gets the number
  // found above.
  EXPECT_EQ(albums, (QList<int>{200003, 200004, after}));
  DirectOk("DELETE FROM E_STUDENTS WHERE UNV = 2 AND ALBUM = 200005");
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 0 WHERE " + TenList);

  // The candidate whose PESEL holds album 1234 (degree 1) gets 1234 with 2.
  w->gCandidates->SetSQL_Filter("(REC_KIND in (3,103)) and UNV=2 and ENR_CAND_NO='931'");
  g->Refresh();
  SettleGrid(g);
  g->SelectAllRows();
  EnrNextAlbumGenerate(g, AssignNextAlbumNumber);
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_CAND_NO = '931'"), "1234");
  EXPECT_EQ(Value("DEGNO", "UNV = 2 AND ENR_CAND_NO = '931'"), "2");
  // Candidate 931 lies outside the range SetUp resets, so the album and the degree number have to
  // be put back here.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 0, DEGNO = 1 WHERE UNV = 2 AND ENR_CAND_NO = '931'");

  // Nothing selected: the warning, nothing asked.
  g->DeselectAllRows();
  Msgs->Clear();
  EnrNextAlbumGenerate(g, AssignNextAlbumNumber);
  // The whole list of boxes is compared, so a question asked besides the warning would fail the
  // test too.
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Proszę zaznaczyć kandydatów do uzupełnienia numerów albumu."});
}

// The grid's two events are called directly. OnBeforeCellChange checks the number, writes it to
// the database and reports through allow; OnAfterCellChange then brings the shown row in line with
// what was stored.
TEST_P(AdmissionServerTest, ATypedAlbumIsCheckedWrittenAndReadBack) {
  TfrmEnrollment* w = Shown("(REC_KIND in (3,103)) and UNV=2 and ENR_CAND_NO in ('931','905')");
  TLigGrid* g = w->gCandidates;
  // The row indexes are looked up once and stay valid because the grid is not refreshed during the
  // test.
  const int taker = Row("ENR_CAND_NO", "931"), plain = Row("ENR_CAND_NO", "905");
  ASSERT_GE(taker, 0);
  ASSERT_GE(plain, 0);
  // Any free number typed for 931 takes over the person's album 1234.
  const QString free = QString::number(DirectValue("SELECT MAX(ALBUM) FROM E_STUDENTS WHERE UNV = 2").toInt() + 10);
  bool allow = false;
  g->OnBeforeCellChange(g, free, "ALBUM", taker, allow);
  EXPECT_TRUE(allow);
  // Needed because the stored number is not the typed one: without it the cell would show the free
  // number while the database holds 1234.
  g->OnAfterCellChange(g, free, "ALBUM", taker);
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_CAND_NO = '931'"), "1234");
  EXPECT_EQ(Value("DEGNO", "UNV = 2 AND ENR_CAND_NO = '931'"), "2");
  EXPECT_EQ(g->GetCell("ALBUM", taker).trimmed(), "1234") << "read back into the row";
  EXPECT_EQ(g->GetCell("DEGNO", taker).trimmed(), "2");
  // 0 clears the album and keeps the degree number, without a question.
  Msgs->Clear();
  g->OnBeforeCellChange(g, "0", "ALBUM", taker, allow);
  EXPECT_TRUE(allow);
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_CAND_NO = '931'"), "0");
  EXPECT_EQ(Value("DEGNO", "UNV = 2 AND ENR_CAND_NO = '931'"), "2");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  DirectOk("UPDATE E_STUDENTS SET DEGNO = 1 WHERE UNV = 2 AND ENR_CAND_NO = '931'");

  // A candidate not accepted: asked; No refuses.
  Msgs->Answers = {false};
  g->OnBeforeCellChange(g, free, "ALBUM", plain, allow);
  EXPECT_FALSE(allow);
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].contains("który nie został przyjęty"));
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '905'"), "0");
  // Yes, and a number a student holds: refused.
  Msgs->Clear();
  Msgs->Answers = {true};
  g->OnBeforeCellChange(g, "1300", "ALBUM", plain, allow);
  EXPECT_FALSE(allow);
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Wybrany numer albumu jest już zajęty"});
  // Yes, and a free number: written with degree number 1.
  Msgs->Answers = {true};
  // The number is still free: it was typed for 931 at the start, but 931 received 1234 instead.
  g->OnBeforeCellChange(g, free, "ALBUM", plain, allow);
  EXPECT_TRUE(allow);
  EXPECT_EQ(Value("ALBUM", "UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '905'"), free);
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 0 WHERE UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '905'");
}

// ---------------------------------------------------------------- move

TEST_P(AdmissionServerTest, ACandidateWithoutAConflictBecomesAStudentInPlace) {
  const QString id = Candidate(7001, " kowalska ");
  // The record is read before the move and passed as the move's input.
  TEnrCandidateRow c = Record(id);
  ASSERT_TRUE(MoveCandidate(c));
  const QString where = "ID = " + id;
  EXPECT_EQ(Value("REC_KIND", where), "1");
  EXPECT_EQ(Value("STATUS", where), "1");
  EXPECT_EQ(Value("IDKEY", where), "2-7001-1");
  EXPECT_EQ(Value("NAME", where), "KOWALSKA");
  EXPECT_EQ(Value("FORENAME", where), "EWA");
  EXPECT_EQ(Value("FORENAME2", where), "MARIA");
  // The owner kind went from 6 to 1 under an unchanged WHO_ID, because the candidate's row is
  // turned into a student's and keeps its ID.
  EXPECT_EQ(DirectValue("SELECT WHO FROM C_USERSACC WHERE WHO_ID = " + id), "1");

  // Another student holding the key the move would give: refused, nothing changed.
  const QString other = Candidate(7003, "NOWAK");
  // The student has another album, 7999, but the key 2-7003-1. No conflict over album and degree
  // is found, so the move goes ahead and meets the occupied key.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, REC_KIND, STATUS, IDKEY) VALUES (2, 7999, 1, 'INNY', 1, 1, "
           "'2-7003-1')");
  TEnrCandidateRow o = Record(other);
  EXPECT_FALSE(MoveCandidate(o));
  EXPECT_EQ(Value("REC_KIND", "ID = " + other), "3");
  EXPECT_EQ(DirectValue("SELECT WHO FROM C_USERSACC WHERE WHO_ID = " + other), "6");
  ASSERT_EQ(Msgs->Of("error").size(), 1);
  EXPECT_TRUE(Msgs->Of("error")[0].contains("2-7003-1"));
  // A refused move has to end its transaction too, or the next statements would run inside it.
  EXPECT_FALSE(SQL::TransactionActive());
}

// The candidate comes with degree number 1, which is taken, and 2 is taken as well, so the new
// course gets 3. The dialog lists one conflict, although the album has two student rows.
TEST_P(AdmissionServerTest, ANewCourseOfStudyTakesTheNumberPastEveryDegreeOfTheAlbum) {
  Student(7002, 1, "WRONA");
  Student(7002, 2, "WRONA");
  const QString id = Candidate(7002, "Wrona");
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& d = dynamic_cast<TfrmEnrMoveConflicts&>(AForm);
    ++shown;
    EXPECT_EQ(d.Caption(), "Wykaz konfliktów przy przenoszeniu");
    EXPECT_EQ(d.FrameList.size(), 1);
    EXPECT_EQ(d.newDEGNO, 3);
    EXPECT_TRUE(d.labLegend->Caption().contains("kolejnym fakultetem (3)"));
    UiTest::GrabToPng(&d, Png("enr_move_conflicts"));
    d.btnNewDegNO->Click();
  });
  TEnrCandidateRow c = Record(id);
  ASSERT_TRUE(MoveCandidate(c));
  EXPECT_EQ(shown, 1);
  EXPECT_GT(QFileInfo(Png("enr_move_conflicts")).size(), 0);
  EXPECT_EQ(Value("DEGNO", "ID = " + id), "3");
  EXPECT_EQ(Value("ENR_CAND_NO", "ID = " + id), "0");
  EXPECT_EQ(Value("REC_KIND", "ID = " + id), "1");
  EXPECT_EQ(Value("IDKEY", "ID = " + id), "2-7002-3");
  EXPECT_EQ(DirectValue("SELECT WHO FROM C_USERSACC WHERE WHO_ID = " + id), "1") << "accounts moved as well";
  // The caller's record is updated along with the database, so code that goes on with it after the
  // move sees the new degree number.
  EXPECT_EQ(c.value("DEGNO"), "3");
}

// The dialog's handlers are called without showing it, three times over a shrinking selection.
// Rows are read from the database after each run, because a message with the right count would not
// show which candidate was moved.
TEST_P(AdmissionServerTest, TheMoveDialogSkipsStopsAndOverwritesNothingUnticked) {
  // Three candidates: the first conflicts (skipped), the second conflicts
  // ("Nadpisz" with its box unticked: not moved), the third moves; then a
  // second run stops at the first conflict.
  Student(7011, 1, "PIERWSZY");
  Student(7012, 1, "DRUGI");
  const QString a = Candidate(7011, "Pierwsza"), b = Candidate(7012, "Druga"), c = Candidate(7013, "Trzecia");
  // The header of the third exists already: not written twice.
  const QString sem = TASettings()->CurSem.trimmed().isEmpty() ? QStringLiteral("20251") : TASettings()->CurSem.trimmed();
  TASettings()->CurSem = sem;
  DirectOk(QStringLiteral("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM) VALUES (2, 7013, 1, %1)").arg(sem));
  TfrmEnrollment* w = Shown("(REC_KIND in (3,103)) and UNV=2 and ENR_RECR=3 and ALBUM between 7011 and 7013");
  ASSERT_EQ(w->gCandidates->CachedRowsCurrent(), 3);
  w->gCandidates->SelectAllRows();
  std::unique_ptr<TfrmMoveCandToStud> d(Make<TfrmMoveCandToStud>(nullptr));
  // The dialog works on this grid's selection, so the grid has to be assigned before
  // CountSelection.
  d->LigGrid = w->gCandidates;
  d->CountSelection();
  EXPECT_EQ(d->eSelected->Text(), "3");
  EXPECT_EQ(d->eWithAlbum->Text(), "3");
  EXPECT_TRUE(d->chbGenStdSem->Checked());
  EXPECT_EQ(d->ocbSem->SelectedKey().trimmed(), sem);
  // One answer per conflict, used up in the order the dialogs come; once the list is empty the
  // answer is "stop". The first run does not depend on which conflict comes first, as neither
  // answer moves a candidate.
  QStringList answers{"skip", "untick"};
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmEnrMoveConflicts&>(AForm);
    const QString how = answers.isEmpty() ? QStringLiteral("stop") : answers.takeFirst();
    if (how == "skip") f.btnSkip->Click();
    else if (how == "stop") f.btnAbortAll->Click();
    else {
      for (TframeEnrMoveConflict* fr : f.FrameList) fr->chbOverwrite->SetChecked(false);
      f.btnOverwrite->Click();
    }
  });
  Msgs->DefaultAnswer = true;
  d->btnExecuteClick();
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Przeniesiono 1 kandydatów"}) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Value("REC_KIND", "ID = " + a), "3");
  EXPECT_EQ(Value("REC_KIND", "ID = " + b), "3");
  EXPECT_EQ(Value("NAME", "UNV = 2 AND ALBUM = 7012 AND REC_KIND = 1"), "DRUGI") << "nothing overwritten";
  EXPECT_EQ(Value("REC_KIND", "ID = " + c), "1");
  EXPECT_EQ(Value("MJR_NUMBER", "ID = " + c), "1");
  EXPECT_FALSE(Value("START_DATE", "ID = " + c).isEmpty());
  // Still one row: the header inserted beforehand is kept and no second one is added.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_STDSEM WHERE UNV = 2 AND ALBUM = 7013 AND SEM = %1").arg(sem)), "1");

  // Again with the two left: "Przerwij" at the first stops the move.
  w->gCandidates->Refresh();
  SettleGrid(w->gCandidates);
  w->gCandidates->SelectAllRows();
  Msgs->Clear();
  d->CountSelection();
  d->btnExecuteClick();
  // The answers are used up by now, so the first conflict is stopped at once and the message
  // counts 0 of the 2 selected.
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Przerwano po przeniesieniu 0 z 2 kandydatów"}) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Value("REC_KIND", "ID = " + b), "3");
  // Without the header box no D_STDSEM row is written.
  DirectOk("DELETE FROM E_STUDENTS WHERE UNV = 2 AND ALBUM = 7011 AND REC_KIND = 1");
  d->chbGenStdSem->SetChecked(false);
  w->gCandidates->Refresh();
  SettleGrid(w->gCandidates);
  w->gCandidates->SelectAllRows();
  Msgs->Clear();
  // Candidate 7011 no longer meets a conflict, as its student was just deleted. The one answer is
  // for 7012, whose student is still there.
  answers = {"skip"};
  d->CountSelection();
  d->btnExecuteClick();
  EXPECT_EQ(Value("REC_KIND", "ID = " + a), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_STDSEM WHERE UNV = 2 AND ALBUM = 7011"), "0");
}

// Candidate 905 is in the list without an album, which makes the two counts of the dialog differ:
// 2 selected, 1 with an album.
TEST_P(AdmissionServerTest, TheMoveDialogFromTheMenuCountsTheSelection) {
  const QString a = Candidate(7021, "Zielna");
  TfrmEnrollment* w = Shown("(REC_KIND in (3,103)) and UNV=2 and (ALBUM=7021 or ENR_CAND_NO='905')");
  ASSERT_EQ(w->gCandidates->CachedRowsCurrent(), 2);
  auto* item = dynamic_cast<TMenuItem*>(w->FindComponent("mniMoveAccptCand"));
  ASSERT_NE(item, nullptr);
  // Nothing selected: the warning, no dialog.
  item->OnClick(item);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Proszę zaznaczyć kandydatów do przeniesienia."});
  w->gCandidates->SelectAllRows();
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& d = dynamic_cast<TfrmMoveCandToStud&>(AForm);
    ++shown;
    EXPECT_EQ(d.Caption(), "Przepisanie kandydatów do bazy studentów");
    EXPECT_EQ(d.eSelected->Text(), "2");
    EXPECT_EQ(d.eWithAlbum->Text(), "1") << "the candidate without an album is not counted";
    EXPECT_EQ(d.odpStartDate->Date().ToQDate(), QDate(QDate::currentDate().year(), 10, 1));
    d.chbGenStdSem->SetChecked(false);
    // The handler is called by hand after the box is unticked, so that the semester list follows
    // the new state.
    d.chbGenStdSemClick();
    EXPECT_FALSE(d.ocbSem->Enabled());
    UiTest::GrabToPng(&d, Png("enr_move_to_students"));
    d.btnClose->Click();
  });
  item->OnClick(item);
  EXPECT_EQ(shown, 1);
  EXPECT_GT(QFileInfo(Png("enr_move_to_students")).size(), 0);
  // Closing the dialog moves nobody.
  EXPECT_EQ(Value("REC_KIND", "ID = " + a), "3");
}

// ---------------------------------------------------------------- quick edits

TEST_P(AdmissionServerTest, QuickEditsWriteWhatWasTyped) {
  TfrmEnrollment* w = Shown(TenList);
  TLigGrid* g = w->gCandidates;
  const int row = Row("ENR_CAND_NO", "903");
  ASSERT_GE(row, 0);
  const QString where = "UNV = 2 AND ENR_RECR = 2 AND ENR_CAND_NO = '903'";
  struct TCase {
    const char* Column;
    QString Typed;
    const char* Read;
    QString Expected;
  };
  // The ENR_RESIGN cases go true, false, true, so each one has to change what the previous one
  // stored. The remark must arrive letter for letter, its quote and semicolon being text and not
  // part of the statement; the two scores turn the decimal comma into a point.
  const std::vector<TCase> cases{
      {"ENR_RESIGN", "Y", "ENR_RESIGN", True()},
      {"ENR_RESIGN", "x", "ENR_RESIGN", Postgres() ? "f" : "N"},
      {"ENR_RESIGN", "1", "ENR_RESIGN", True()},
      {"REM", "O'Brien; DROP TABLE E_STUDENTS", "REM", "O'Brien; DROP TABLE E_STUDENTS"},
      {"ENR_SCORE_TOTAL", "12,5", "ENR_SCORE_TOTAL", "12.5"},
      {"ENR_SCORE_IVIEW", "7,25", "ENR_SCORE_IVIEW", "7.25"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Column + (" " + c.Typed).toStdString());
    // allow starts false here and true in the loop of refusals below, so in both the handler has
    // to set it.
    bool allow = false;
    g->OnBeforeCellChange(g, c.Typed, c.Column, row, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(Value(c.Read, where), c.Expected);
  }
  // Acceptance and other columns are never taken; a total that is no number neither.
  for (const auto& [column, typed] : std::vector<std::pair<const char*, const char*>>{
           {"ENR_ACCEPTED", "T"}, {"NAME", "X"}, {"ENR_SCORE_TOTAL", "12x"}}) {
    bool allow = true;
    g->OnBeforeCellChange(g, typed, column, row, allow);
    EXPECT_FALSE(allow) << column;
  }
  // The refused change has to leave the database alone as well as the cell.
  EXPECT_EQ(Value("NAME", where), "Cieślak");
  DirectOk("UPDATE E_STUDENTS SET ENR_RESIGN = " + False() + ", REM = NULL, ENR_SCORE_TOTAL = 30, ENR_SCORE_IVIEW = NULL WHERE " +
           where);

  // The buttons: acceptance stays disabled; the album button opens the album cell.
  EXPECT_FALSE(w->btnQuickEditAccepted->Enabled());
  EXPECT_TRUE(w->btnQuickEditAlbum->Enabled());
  w->btnQuickEditAlbum->Click();
  EXPECT_TRUE(w->btnQuickEditAlbum->Down());
  EXPECT_TRUE(g->EditorVisible());
  EXPECT_EQ(g->ColNameByOrderOnGrid(g->CurrentCol()), "ALBUM");
  // The button works as a switch: the second click releases it.
  w->btnQuickEditAlbum->Click();
  EXPECT_FALSE(w->btnQuickEditAlbum->Down());

  // The column table by recruitment type; type 4 opens no points column.
  EXPECT_TRUE(EnrQuickEditColumns(4, TEnrQuickEditButton::Points).isEmpty());
  EXPECT_EQ(EnrQuickEditColumns(2, TEnrQuickEditButton::Points), (QStringList{"VQZ_POINTS_EMPLOY", "ENR_SCORE_TOTAL"}));
  EXPECT_EQ(EnrQuickEditColumns(3, TEnrQuickEditButton::Points).size(), 4);
  EXPECT_EQ(EnrQuickEditColumns(10, TEnrQuickEditButton::Points).size(), 3);
}

// The total is recounted by a script from the stored record. Were the typed part stored after the
// recount, the total shown would still be the one before the edit.
TEST_P(AdmissionServerTest, ATypedPartialPointIsStoredBeforeTheRecount) {
  // A candidate of the major whose script counts the points.
  const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE REC_KIND = 3 AND UNV = 1 AND FAC = 1 AND MJR = 1 AND "
                                 "SPC = 0 AND SSYS = 1 AND STYP = 1");
  ASSERT_FALSE(id.isEmpty());
  TfrmEnrollment* w = Shown("(REC_KIND in (3,103)) and ID=" + id);
  TLigGrid* g = w->gCandidates;
  ASSERT_EQ(g->CachedRowsCurrent(), 1);
  const int row = g->FixedRows();
  // Kept so that the demo candidate gets its own points back at the end, NULL if there were none.
  const QString before = Value("ENR_SCORE_ADD", "ID = " + id);
  bool allow = false;
  g->OnBeforeCellChange(g, "4,5", "ENR_SCORE_ADD", row, allow);
  EXPECT_TRUE(allow);
  EXPECT_EQ(Value("ENR_SCORE_ADD", "ID = " + id), "4.5");
  // The total shown is the script's, counted over the stored record.
  EXPECT_EQ(g->GetCell("ENR_SCORE_TOTAL", row).trimmed(), CountCandidatePoints(id).trimmed());
  DirectOk("UPDATE E_STUDENTS SET ENR_SCORE_ADD = " + (before.isEmpty() ? QStringLiteral("NULL") : before) + " WHERE ID = " + id);
}

// Bool() gives the two values of the parameter, one per database, and Name makes the readable part
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Db, AdmissionServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
