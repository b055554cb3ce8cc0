// Group operations of the recruitment window on both databases: the
// acceptance marking (the accepted-candidate event only for rows that
// become accepted, IS_ENR_ACCEPTED rewritten for every row of each
// candidate), contract numbers only where none is, CEM numbers in name
// order from a first number, the archive with its question, the study
// system, the photo status, and the warnings without a selection.

#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "foundation/tools/Tools.Security.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "Components/filters/LigComboBox.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/Mail.Manager.h"
#include "messaging/Messaging.Units.h"
#include "messaging/SMS.Send.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/operations/taEnrOperations.h"
#include "recruitment/window/taEnrollment.h"
#include "recruitment/statistics/taStatistics.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigEdit.h"
#include "Components/monit/Monit.h"
#include "security/Messaging.Recipients.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "Components/edits/LigBitBtn.h"
#include "foundation/table/DbTable.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

// Four rows of three candidates in a vector of their own (branch, study
// type and system 8): 8001 accepted, 8002 with two rows, 8003 with a
// contract number.
class GroupOpsServerTest : public RecruitmentServerTest {
protected:
  // Clicks the window's button or menu item AName, which must be enabled.
  void Press(const char* AName) {
    // Looks the component up by name and handles it by its dynamic type. OnClick is called
    // directly, which would also run on a disabled control, so Enabled is checked first. A name
    // that is not found gives null, both casts give null as well, and the last branch reports the
    // name as a failure.
    TComponent* c = Window->FindComponent(AName);
    if (auto* b = dynamic_cast<TLigBitBtn*>(c)) {
      EXPECT_TRUE(b->Enabled()) << AName;
      b->OnClick(b);
    } else if (auto* mi = dynamic_cast<TMenuItem*>(c)) {
      EXPECT_TRUE(mi->Enabled()) << AName;
      mi->OnClick(mi);
    } else {
      ADD_FAILURE() << AName;
    }
  }
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, not from this one, so
    // it has to be asked for here before any rows are written. TearDown still runs after such a
    // failure; Window is then null and is skipped.
    if (HasFatalFailure()) return;
    InstallEnrOperations();
    // Cleaning before the inserts removes rows and signals left by a run that was broken off.
    // Otherwise the tests, which expect exactly four rows, would start from a wrong count.
    Clean();
    // The number fills both ENR_CAND_NO and the tail of PESEL: 8001 gives 98010108001, which comes
    // back inside the contract numbers. The acceptance goes into ENR_ACCEPTED and IS_ENR_ACCEPTED
    // alike, so both columns start equal. A null contract is written as SQL NULL, while an empty
    // text is written as ''.
    const auto add = [&](const char* AForename, const char* ANumber, bool AAccepted, const char* AContract) {
      DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, BRANCH, STYP, SSYS, "
                              "REC_KIND, PESEL, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED, IS_ENR_ACCEPTED, TD_CONTRACT_NO) "
                              "VALUES (1, 0, 1, 'Grupowa', '%1', 'K', 1, 1, 8, 8, 1, 3, '9801010%2', '%2', 20251, 1, %3, "
                              "%3, %4)")
                   .arg(QLatin1String(AForename), QLatin1String(ANumber), Bool(AAccepted),
                        AContract ? QStringLiteral("'%1'").arg(QLatin1String(AContract)) : QStringLiteral("NULL")));
    };
    // The tests read the rows ORDER BY ID and address them by position: 0 is Alicja, 1 and 2 are
    // Bogna, 3 is Celina. Changing the order of these calls shifts every expected list below.
    add("Alicja", "8001", true, nullptr);
    add("Bogna", "8002", false, nullptr);
    // This second row has an empty contract text where the first has NULL, so the contract test
    // covers both forms of having no number.
    add("Bogna", "8002", false, "");
    add("Celina", "8003", false, "U-1");
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the window goes first, while the operations hook and its rows still
    // exist, then the hook, then the rows, and the base fixture last.
    if (Window) Window->Free();
    Window = nullptr;
    EnrOperationsHook = nullptr;
    Clean();
    RecruitmentServerTest::TearDown();
  }
  void Clean() {
    // The surname is the mark by which the fixture knows its rows, so a test may add rows of its
    // own under it and have them removed here. Signals are deleted by code alone, whoever raised
    // them, because the marking test counts all signals of code 2.
    DirectOk("DELETE FROM E_STUDENTS WHERE NAME = 'Grupowa'");
    DirectOk("DELETE FROM G_SIGNALS WHERE SIGNAL_CD = 2");
  }
  // Gives an SQL literal to be put into a statement as it stands, quotes included where the
  // database needs them. It is not the form in which a value is read back: there a false shows as
  // f or N, without quotes.
  QString Bool(bool AValue) const {
    return Postgres() ? (AValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) : (AValue ? QStringLiteral("'T'") : QStringLiteral("'N'"));
  }
  // Takes the rows as they are at the moment of the call, including the acceptance that
  // EnrMarkAccepted later compares with. The columns of the SELECT must keep the order of
  // TEnrAcceptRow's members, since the row is filled by position.
  QList<TEnrAcceptRow> Read() {
    QList<TEnrAcceptRow> out;
    for (const QString& r : DirectRows("SELECT ID, ENR_ACCEPTED, ENR_SEM, ENR_CAND_NO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID")) {
      const QStringList c = r.split(u'|');
      out << TEnrAcceptRow{c.value(0), c.value(1), c.value(2), c.value(3)};
    }
    return out;
  }
  // The recruitment window over the fixture's candidates.
  TLigGrid* OpenWindow() {
    // Overwrites Window without freeing the old one, so a test that opens a second window frees
    // the first and sets the pointer to null. What the window enables depends on the hooks, so
    // tests install their hooks before calling this.
    Window = Make<TfrmEnrollment>(nullptr);
    UiTest::ShowAndWait(Window);
    TLigGrid* g = Window->gCandidates;
    // Replaces the window's own filter with one for the fixture's surname. The REC_KIND part keeps
    // a plain student row of that surname out of the grid. The grid has to be read again and
    // settled before rows are selected or the current cell is asked for.
    g->SetSQL_Filter("(REC_KIND in (3,103)) and NAME = 'Grupowa'");
    g->Refresh();
    SettleGrid(g);
    return g;
  }
  // Null when no window is open. TearDown frees whatever is left here, so a test that frees the
  // window itself must also set this to null, or it would be freed twice.
  TfrmEnrollment* Window = nullptr;
};

TEST_P(GroupOpsServerTest, AcceptedMarkingRaisesTheEventOnlyForNewlyAcceptedRows) {
  const QList<TEnrAcceptRow> rows = Read();
  ASSERT_EQ(rows.size(), 4);
  struct TCase {
    const char* Name;
    QList<TEnrAcceptRow> Rows;
    bool Value;
    QStringList Signalled;  // the IDs the events name
    QStringList After;      // ENR_CAND_NO|ENR_ACCEPTED|IS_ENR_ACCEPTED by ID
  };
  // These are the values as a query returns them, for comparing with the rows read, unlike Bool,
  // which makes literals for writing.
  const QString t = True(), f = Postgres() ? "f" : "N";
  // The cases run one after another on the same rows. In the first, rows[0] is already accepted
  // and rows[1] is not, so only rows[1] is signalled; the other 8002 row keeps ENR_ACCEPTED false
  // while its IS_ENR_ACCEPTED turns true. The Read() of the second case is evaluated while this
  // list is built, before the first case has run, which does no harm because clearing raises no
  // event.
  const std::vector<TCase> cases{
      {"one row of 8002 accepted: both its rows count as accepted, no event for 8001",
       {rows[0], rows[1]},
       true,
       {rows[1].ID},
       {"8001|" + t + "|" + t, "8002|" + t + "|" + t, "8002|" + f + "|" + t, "8003|" + f + "|" + f}},
      {"all not accepted: no event", Read(), false, {}, {"8001|" + f + "|" + f, "8002|" + f + "|" + f, "8002|" + f + "|" + f, "8003|" + f + "|" + f}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLog();
    ASSERT_TRUE(EnrMarkAccepted(c.Rows, c.Value, "Oznaczanie"));
    QStringList signalled;
    // The parts of a logged body are separated by {#} and counted from 0, so part 2 is the third
    // one, holding the ID of the row the event is about.
    for (const TLogged& l : Log("41")) signalled << l.Body.section("{#}", 2, 2).trimmed();
    EXPECT_EQ(signalled, c.Signalled);
    EXPECT_EQ(DirectRows("SELECT ENR_CAND_NO, ENR_ACCEPTED, IS_ENR_ACCEPTED FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"), c.After);
  }
  // All rows again after the clearing: every row of 8001 to 8003 that was
  // not accepted raises one event.
  ClearLog();
  // Needs a fresh Read(): the rows now carry the cleared acceptance, so all four count as newly
  // accepted, Alicja's included. With the rows read at the start, hers would still be marked as
  // accepted.
  ASSERT_TRUE(EnrMarkAccepted(Read(), true, "Oznaczanie"));
  EXPECT_EQ(Log("41").size(), 4);
  // Adds up over the whole test, since emptying the log does not touch this table: one signal from
  // the first case, none from the clearing, four from the last marking.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_SIGNALS WHERE SIGNAL_CD = 2"), "5");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(GroupOpsServerTest, ContractNumbersOnlyWhereNoneIsAndCemNumbersInNameOrder) {
  ASSERT_TRUE(EnrMakeContractNumbers("NAME = 'Grupowa'"));
  // A generated number ends in the current year, so the expected texts are built from the clock.
  // For Alicja it is 111, then her PESEL 98010108001, then the year. Bogna's two rows share a
  // PESEL and therefore get the same number, while Celina keeps U-1.
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_EQ(DirectRows("SELECT FORENAME, TD_CONTRACT_NO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"Alicja|11198010108001" + year, "Bogna|11198010108002" + year, "Bogna|11198010108002" + year,
                         "Celina|U-1"}));
  // CEM numbers from 100: by name, then the overwriting and the keeping.
  DirectOk("UPDATE E_STUDENTS SET ENR_CEMNO = '7' WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  // With false, a number already present is kept and uses up none of the sequence: Alicja gets
  // 100, Bogna's rows 101 and 102, Celina stays at 7. The result counts the rows numbered, hence 3
  // and not 4.
  EXPECT_EQ(EnrGiveCemNumbers("NAME = 'Grupowa'", 100, false), 3);
  EXPECT_EQ(DirectRows("SELECT FORENAME, ENR_CEMNO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"Alicja|100", "Bogna|101", "Bogna|102", "Celina|7"}));
  // With true, Celina's 7 is overwritten: the three rows matched get 200, 201 and 202. Alicja is
  // outside the condition and keeps 100 from the first call.
  EXPECT_EQ(EnrGiveCemNumbers("NAME = 'Grupowa' AND FORENAME <> 'Alicja'", 200, true), 3);
  EXPECT_EQ(DirectRows("SELECT ENR_CEMNO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"100", "200", "201", "202"}));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(GroupOpsServerTest, TheMenuItemsWarnWithoutASelection) {
  TLigGrid* g = OpenWindow();
  const std::pair<const char*, const char*> items[] = {
      {"mniEnrAccepted", "Operacja wymaga zaznaczenia przynajmniej [b]jednego[/b] rekordu."},
      {"mniGroupContractNo", "Proszę zaznaczyć kandydatów do uzupełnienia numerów omów."},
      {"mniGroupCEMAdd", "Proszę zaznaczyć kandydatów do uzupełnienia numerów CEM."},
  };
  // The items stay enabled with nothing selected, and the click itself answers with exactly one
  // warning. Clearing the messages in each round keeps the warning of the item before out of the
  // comparison.
  for (const auto& [name, warning] : items) {
    SCOPED_TRACE(name);
    Msgs->Clear();
    auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent(name));
    ASSERT_NE(mi, nullptr);
    EXPECT_TRUE(mi->Enabled());
    mi->OnClick(mi);
    EXPECT_EQ(Msgs->Of("warning"), QStringList({QString::fromUtf8(warning)}));
  }
  // Contract numbers for a selected row, asked first.
  g->SelectedRows->Add(DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE NAME = 'Grupowa'"));
  // The row was put into SelectedRows directly, so the grid's change handling is called by hand.
  // The other tests that select rows do the same after their last Add.
  g->DoSelectedRowsChanged();
  Msgs->Answers = {true};
  auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent("mniGroupContractNo"));
  mi->OnClick(mi);
  // The smallest ID is Alicja's, whose contract is NULL. Bogna's rows have no number either and
  // would also get one beginning with 111 if the operation went beyond the selection, so a count
  // of 1 shows that it did not.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'Grupowa' AND TD_CONTRACT_NO LIKE '111%'"), "1");
}

TEST_P(GroupOpsServerTest, TheArchiveAsksOnceForAlbumsAndAcceptanceAndTheWayBackAsksNothing) {
  // Alicja accepted with an album; a student row of the same name is no
  // candidate and never moves.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 5001 WHERE NAME = 'Grupowa' AND FORENAME = 'Alicja'");
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, BRANCH, STYP, SSYS, REC_KIND) VALUES (1, "
           "5002, 1, 'Grupowa', 'Studentka', 'K', 1, 1, 8, 8, 1, 1)");
  const QString f = Postgres() ? "f" : "N";
  // One query serves for the state before, after the refusal and after the move, so the lists can
  // be compared as a whole. It has no REC_KIND condition on purpose: the student row must show up
  // too, to prove that it is left alone.
  const QString rows = "SELECT FORENAME, ALBUM, ENR_ACCEPTED, REC_KIND FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID";
  const QStringList before = DirectRows(rows);
  // No to the question: nothing changes.
  Msgs->Clear();
  Msgs->Answers = {false};
  // Minus one stands for a move that was not carried out, which keeps it apart from a count of
  // moved rows.
  EXPECT_EQ(EnrSetArchival("NAME = 'Grupowa'", true), -1);
  EXPECT_EQ(DirectRows(rows), before);
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  // Alicja is counted in both sentences, once for album 5001 and once for her acceptance. The
  // student row also matches the condition and holds album 5002, but the count stays at 1, so the
  // albums are counted among candidates only.
  EXPECT_EQ(Msgs->Of("question")[0],
            "<b>UWAGA:</b> 1 kandydat ma wpisany numer <bb>ALBUMU</bb>.||<b>UWAGA:</b> 1 kandydat jest oznaczony jako "
            "<bb>PRZYJĘTY</bb>.||||Aby kontynuować przeniesienie zaznaczonych kandydatów do archiwum trzeba im wyzerować "
            "numery albumów i oznaczyć ich jako nieprzyjętych.||Czy wykonać teraz te dwie operacje dla zaznaczonych "
            "kandydatów?||||  <b><TAK></b> Zeruj albumy i status przyjęcia i kontynuuj przenoszenie||  <b><NIE></b> Przerwij "
            "przenoszenie do archiwum");
  // Yes: one question, both cleared, then every candidate row archived.
  Msgs->Clear();
  Msgs->Answers = {true};
  // The result counts rows, not persons: Bogna's two rows are both included. The student row
  // matches the name but is not moved.
  EXPECT_EQ(EnrSetArchival("NAME = 'Grupowa'", true), 4);
  EXPECT_EQ(Msgs->Of("question").size(), 1);
  // Two messages in this order: first what was cleared, then how many were moved. The space at the
  // end of the first text belongs to the expected wording.
  EXPECT_EQ(Msgs->Of("info"), QStringList({"Kandydaci, którym wyzerowano numer albumu: <bb>1</bb>||Kandydaci, których "
                                           "oznaczono jako nieprzyjętych: <bb>1</bb> ",
                                           "Kandydatów przeniesionych: <bb>4</bb>"}));
  EXPECT_EQ(DirectRows(rows), QStringList({"Alicja|0|" + f + "|103", "Bogna|0|" + f + "|103", "Bogna|0|" + f + "|103",
                                           "Celina|0|" + f + "|103", "Studentka|5002|" + f + "|1"}));
  // Back to current: no question.
  Msgs->Clear();
  // The condition takes in Alicja, both Bogna rows and the student row, yet 3 is returned, because
  // the student row is no candidate. Celina is excluded and stays at 103, as the list below shows.
  EXPECT_EQ(EnrSetArchival("NAME = 'Grupowa' AND FORENAME <> 'Celina'", false), 3);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Kandydatów przeniesionych: <bb>3</bb>"});
  EXPECT_EQ(DirectRows("SELECT REC_KIND FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"3", "3", "3", "103", "1"}));
  // Only acceptance, two rows: the plural and the shorter question.
  DirectOk("UPDATE E_STUDENTS SET ENR_ACCEPTED = " + Bool(true) + " WHERE NAME = 'Grupowa' AND FORENAME = 'Bogna'");
  Msgs->Clear();
  Msgs->Answers = {true};
  // Both of Bogna's rows are accepted and hold album 0, so the album sentence is missing and the
  // question speaks of acceptance alone. The two rows of one person count as 2, which brings in
  // the plural form.
  EXPECT_EQ(EnrSetArchival("NAME = 'Grupowa' AND FORENAME = 'Bogna'", true), 2);
  EXPECT_TRUE(Msgs->Of("question").value(0).startsWith(
      "<b>UWAGA:</b> 2 kandydatów jest oznaczonych jako <bb>PRZYJĘCI</bb>.||||Aby kontynuować przeniesienie zaznaczonych "
      "kandydatów do archiwum trzeba ich oznaczyć jako nieprzyjętych.||Czy zrobić to teraz?"))
      << Msgs->Of("question").value(0).toStdString();
  EXPECT_EQ(Msgs->Of("info").value(0), "Kandydaci, których oznaczono jako nieprzyjętych: <bb>2</bb>");
}

// The clears and the move are one transaction: a move refused after both
// clears were written leaves the album and the acceptance as they were.
TEST_P(GroupOpsServerTest, AnArchiveMoveRefusedAfterTheClearsRollsThemBack) {
  // Alicja is accepted from SetUp and gets an album here, so the move needs both clears as well as
  // its own update. That gives each of the three patterns below a statement to match.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 5001 WHERE NAME = 'Grupowa' AND FORENAME = 'Alicja'");
  const QString rows = "SELECT FORENAME, ALBUM, ENR_ACCEPTED, REC_KIND FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID";
  const QStringList before = DirectRows(rows);
  struct TCase {
    const char* Name;
    const char* Pattern;
  };
  // Refused at each of the three writes in turn.
  for (const TCase& c : {TCase{"the album clear", "UPDATE E_STUDENTS SET ALBUM*"},
                         TCase{"the acceptance clear", "UPDATE E_STUDENTS SET ENR_ACCEPTED*"},
                         TCase{"the move", "UPDATE E_STUDENTS SET REC_KIND*"}}) {
    SCOPED_TRACE(c.Name);
    // Makes the server answer the statement that fits the pattern with an error. The last run of
    // this test succeeds without anything being withdrawn first, so a planted refusal does not
    // outlive its case.
    Script("02", QLatin1String(c.Pattern), "ERROR{#}B021:odmowa{#}", true);
    Msgs->Clear();
    Msgs->Answers = {true};
    // A refused statement gives the same -1 as a question answered with No; the error message is
    // what tells them apart. The rows must equal the starting state each time, which also means
    // the next case again finds an album and an acceptance to clear.
    EXPECT_EQ(EnrSetArchival("NAME = 'Grupowa'", true), -1);
    EXPECT_EQ(DirectRows(rows), before);
    // The clears may already have been written when the refusal comes, so no message may claim
    // that albums or acceptances were cleared.
    EXPECT_TRUE(Msgs->Of("info").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_FALSE(Msgs->Of("error").isEmpty());
  }
  // Unrefused, the same run goes through.
  Msgs->Clear();
  Msgs->Answers = {true};
  EXPECT_EQ(EnrSetArchival("NAME = 'Grupowa'", true), 4);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'Grupowa' AND REC_KIND = 103 AND ALBUM = 0"), "4");
}

TEST_P(GroupOpsServerTest, StudySystemAndPhotoStatusOverTheSelection) {
  const QString ids = "SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID";
  EXPECT_TRUE(EnrSetStudySystem("NAME = 'Grupowa' AND FORENAME = 'Bogna'", 2, "Zmiana systemu studiów"));
  EXPECT_EQ(DirectRows("SELECT SSYS FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"), QStringList({"1", "2", "2", "1"}));
  // A failing statement changes nothing and says so.
  Msgs->Clear();
  // The unknown column makes the server reject the statement. System 3 is held by none of the
  // rows, so a write that got through in spite of the error would show in the list read
  // afterwards.
  EXPECT_FALSE(EnrSetStudySystem("NAME = 'Grupowa' AND NO_SUCH_COLUMN = 1", 3, "Zmiana systemu studiów"));
  // The update routine tells the server's error, then the operation its own.
  ASSERT_EQ(Msgs->Of("error").size(), 2);
  EXPECT_EQ(Msgs->Of("error").value(1), "Wystąpił problem podczas wykonywania operacji [b]Zmiana systemu studiów[/b]");
  EXPECT_EQ(DirectRows("SELECT SSYS FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"), QStringList({"1", "2", "2", "1"}));
  // The photo status: only the rows with a photo, with the user and time.
  DirectOk("UPDATE E_STUDENTS SET PHOTO_STATUS = 0, PHOTO_ID = 0 WHERE NAME = 'Grupowa'");
  // No row has a photo yet, so nothing is updated, and the result is still true: it tells that the
  // operation ran, not that a row was changed.
  EXPECT_TRUE(EnrSetPhotoStatus(DirectRows(ids), 2));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'Grupowa' AND PHOTO_STATUS <> 0"), "0");
  DirectOk("UPDATE E_STUDENTS SET PHOTO_ID = 77 WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  EXPECT_TRUE(EnrSetPhotoStatus(DirectRows(ids), 2));
  // All four IDs were passed, but only Celina has a PHOTO_ID other than 0, so she alone gets
  // status 2.
  EXPECT_EQ(DirectRows("SELECT FORENAME, PHOTO_STATUS FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"Alicja|0", "Bogna|0", "Bogna|0", "Celina|2"}));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE FORENAME = 'Celina' AND NAME = 'Grupowa' AND "
                        "PHOTO_STATUS_TIME IS NOT NULL AND PHOTO_STATUS_USER_ID IS NOT NULL AND CHANGE_TIME IS NOT NULL"),
            "1");
  // IDs that are not numbers never reach the statement.
  EXPECT_TRUE(EnrSetPhotoStatus({"1) OR (1=1"}, 3));
  // The count runs over the whole table, not just the fixture's rows, because a condition widened
  // by that text would reach beyond them. Celina has a photo by now, so she would be among the
  // rows changed. Dropping the ID still leaves the call returning true.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE PHOTO_STATUS = 3"), "0");
}

TEST_P(GroupOpsServerTest, TheArchiveStudySystemAndPhotoItemsThroughTheirDialogs) {
  TLigGrid* g = OpenWindow();
  // An ASSERT inside a lambda leaves only the lambda, so a missing item is reported and the test
  // goes on after the call.
  const auto click = [&](const char* AName) {
    auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent(AName));
    ASSERT_NE(mi, nullptr);
    EXPECT_TRUE(mi->Enabled());
    mi->OnClick(mi);
  };
  Msgs->Clear();
  click("mniGroupSetArchival");
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Proszę zaznaczyć kandydatów do przeniesienia do/z archiwum."});
  const QString celina = DirectValue("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  g->SelectedRows->Add(celina);
  g->DoSelectedRowsChanged();
  // Each dialog answered with the key given.
  const auto answer = [&](const QString& AKey) {
    // The responder answers dialogs for as long as it lives, so each caller keeps it in a block of
    // its own and the next dialog gets a different key. AKey is captured by value because the
    // callback runs after this function has returned. Forms of another class are left alone.
    return std::make_unique<UiTest::ModalResponder>([AKey](TCustomForm& AForm) {
      if (AForm.ClassName() != QLatin1String("TfrmDialogDictCombo")) return;
      auto* combo = dynamic_cast<TLigComboBox*>(AForm.FindComponent(QStringLiteral("cbDict")));
      ASSERT_NE(combo, nullptr);
      combo->SelectItemByKey(AKey);
      AForm.SetModalResult(mrOk);
    });
  };
  Msgs->Clear();
  {
    auto r = answer("0");
    click("mniGroupSetArchival");
    // The dialog has to come up exactly once. Celina has no album and is not accepted, so no
    // question follows it, and the only message is the one about the move.
    EXPECT_EQ(r->Calls(), 1);
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Kandydatów przeniesionych: <bb>1</bb>"});
  EXPECT_EQ(DirectValue("SELECT REC_KIND FROM E_STUDENTS WHERE ID = " + celina), "103");
  EXPECT_FALSE(g->IsAnyRowSelected()) << "the selection is cleared";
  g->SelectedRows->Add(celina);
  g->DoSelectedRowsChanged();
  Msgs->Clear();
  {
    auto r = answer("2");
    click("mniSSTSChange");
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Operacja [b]Zmiana systemu studiów[/b] zakończona powodzeniem."});
  // Key 2 reaches only Celina, the one row selected; the other three keep system 1 from SetUp.
  EXPECT_EQ(DirectRows("SELECT SSYS FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"), QStringList({"1", "1", "1", "2"}));
  // No photo: nothing changes, the success is still told.
  Msgs->Clear();
  {
    auto r = answer("1");
    click("mniPhotoStatus");
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Operacja [b]Okreslanie statusu zdjęcia[/b] zakończona powodzeniem."});
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'Grupowa' AND PHOTO_STATUS <> 0"), "0");
  // Every row with a photo, none marked: the current row only.
  DirectOk("UPDATE E_STUDENTS SET PHOTO_ID = 5 WHERE NAME = 'Grupowa'");
  // With nothing marked and the cursor on the first row, the item has one definite row to work on.
  // All four rows have a photo now, so an operation that fell back to the whole grid would change
  // four and fail the comparison below.
  g->DeselectAllRows();
  g->First();
  const QString current = g->GetCurrentRowCell("ID").trimmed();
  ASSERT_FALSE(current.isEmpty());
  {
    auto r = answer("2");
    click("mniPhotoStatus");
  }
  EXPECT_EQ(DirectRows("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' AND PHOTO_STATUS = 2"), QStringList{current});
}

// "Przenieś konto z podania": the preference's account becomes the current
// candidate's, cut from ACCNO; an unknown or hostile number does nothing.
TEST_P(GroupOpsServerTest, TheAccountOfAPreferenceIsCopiedToTheCandidate) {
  DirectOk("DELETE FROM REG_PREFERENCE WHERE CAND_REGNO = 'GRUPOWA'");
  DirectOk("INSERT INTO REG_PREFERENCE (CAND_REGNO, ENR_FOLDER_NO, CK, BANKNO, SCHOOLNO, ACCNO) VALUES ('GRUPOWA', '77', "
           "'12', '10201234', '0042', '0199A1234567')");
  const QString pref = DirectValue("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = 'GRUPOWA'");
  // The accounts are found through their owners' rows, so they have to go while those rows exist.
  // The guard runs when the test body ends, before TearDown deletes the candidates, and also after
  // a failed assertion.
  const auto cleanUp = qScopeGuard([&] {
    Direct("DELETE FROM C_VIRTUAL_ACC WHERE OWNER IN (SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa')");
    Direct("DELETE FROM REG_PREFERENCE WHERE CAND_REGNO = 'GRUPOWA'");
  });
  const QString celina = DirectValue("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  const QString accounts = "SELECT CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE, ACC_STATUS FROM C_VIRTUAL_ACC WHERE OWNER = " + celina;
  Msgs->Clear();
  // A number far above the existing one, a text that is no number, and an empty text. Each must
  // return false, write no account and show no message.
  for (const QString& bad : {QString::number(pref.toInt() + 100000), QString("0' OR '1'='1"), QString("")}) {
    EXPECT_FALSE(EnrCopyAccountFromPreference(bad, celina)) << bad.toStdString();
  }
  EXPECT_TRUE(DirectRows(accounts).isEmpty());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(EnrCopyAccountFromPreference(pref, celina));
  // ACCNO 0199A1234567 is cut by position: 01 becomes FAC, 99 becomes ACCTYPE and the rest,
  // A1234567, becomes STUDCODE. CK, BANKNO and SCHOOLNO are taken over unchanged from the
  // preference.
  EXPECT_EQ(DirectRows(accounts), QStringList{"12|10201234|0042|01|99|A1234567|-1"});
  // From the window: the number typed into the prompt, the current row's
  // account.
  TLigGrid* g = OpenWindow();
  g->First();
  const QString current = g->GetCurrentRowCell("ID").trimmed();
  auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent("mniCopyAccountFromDecl"));
  ASSERT_NE(mi, nullptr);
  ASSERT_TRUE(mi->Enabled());
  Msgs->Clear();
  {
    // Puts the preference's number into the prompt when it is the monit form; whatever form comes
    // up is closed with Yes.
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (auto* box = dynamic_cast<TfrmMonit*>(&AForm)) box->eValue->SetText(pref);
      AForm.SetModalResult(mrYes);
    });
    mi->OnClick(mi);
  }
  // Celina already has one account from the direct call above, so if the current row happens to be
  // hers the window adds a second. Another candidate had none and ends with one.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = " + current), current == celina ? "2" : "1")
      << Msgs->Boxes().join('\n').toStdString();
}

// The virtual accounts: deletion of the selection's accounts only, after the
// question; creation through the charges' group window, when installed.
TEST_P(GroupOpsServerTest, TheSelectionsVirtualAccountsAreDeletedAndCreatedThroughTheGroupWindow) {
  // The hook is global and its lambda refers to locals of this test, so it must not stay installed
  // for the tests that follow. The accounts are deleted here too, while their owners can still be
  // looked up.
  const auto cleanUp = qScopeGuard([&] {
    Direct("DELETE FROM C_VIRTUAL_ACC WHERE OWNER IN (SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa')");
    GroupVAccCreateHook = nullptr;
  });
  const QStringList ids = DirectRows("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID");
  for (const QString& id : ids)
    DirectOk("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE) VALUES (" + id + ", '01', '02', '" + id + "')");
  TLigGrid* g = OpenWindow();
  auto* remove = dynamic_cast<TMenuItem*>(Window->FindComponent("mniGroupVAccRemove"));
  auto* add = dynamic_cast<TMenuItem*>(Window->FindComponent("mniGroupVAccAdd"));
  ASSERT_TRUE(remove && add);
  EXPECT_FALSE(add->Enabled()) << "no group window installed";
  Msgs->Clear();
  remove->OnClick(remove);
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Proszę zaznaczyć studentów do usunięcia kont wirtualnych."});
  g->SelectedRows->Add(ids[0]);
  g->SelectedRows->Add(ids[3]);
  g->DoSelectedRowsChanged();
  Msgs->Clear();
  // After a No all four accounts remain, and so does the selection: the second click works on the
  // same two rows without selecting them again.
  Msgs->Answers = {false};
  remove->OnClick(remove);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER IN (SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa')"), "4");
  Msgs->Clear();
  Msgs->Answers = {true};
  remove->OnClick(remove);
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Usuwanie kont zakończone!"});
  // Only the accounts of the selected first and last rows are gone; Bogna's two are left.
  EXPECT_EQ(DirectRows("SELECT OWNER FROM C_VIRTUAL_ACC WHERE OWNER IN (SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa') ORDER BY OWNER"),
            QStringList({ids[1], ids[2]}));
  // With the group window installed: the mode and the grid handed over.
  QString mode;
  TLigGrid* handed = nullptr;
  // Stands in for the group window and records what it is given. Handed stays null until the hook
  // is really called, which lets the test show that the click without a selection never gets this
  // far.
  GroupVAccCreateHook = [&](TComponent*, const QString& AMode, TLigGrid* AGrid, bool) {
    mode = AMode;
    handed = AGrid;
  };
  // The item was disabled in the window opened without the hook, so a new window is made now that
  // the hook is set. OpenWindow overwrites the pointer, hence the Free before it.
  Window->Free();
  Window = nullptr;
  g = OpenWindow();
  add = dynamic_cast<TMenuItem*>(Window->FindComponent("mniGroupVAccAdd"));
  ASSERT_TRUE(add && add->Enabled());
  Msgs->Clear();
  add->OnClick(add);
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Proszę zaznaczyć kandydatów do nadania numeru konta."});
  EXPECT_EQ(handed, nullptr);
  g->SelectedRows->Add(ids[1]);
  g->DoSelectedRowsChanged();
  add->OnClick(add);
  EXPECT_EQ(handed, g);
  EXPECT_EQ(mode, "xr");
}

// The built-in statistics: all, old exam and new exam, over the selection
// or, with none selected, over the grid's filter.
TEST_P(GroupOpsServerTest, TheBuiltInStatisticsCountTheSelectionOrTheFilter) {
  DirectOk("UPDATE E_STUDENTS SET VQZ_EXTENDED_GCSE = " + Bool(true) + " WHERE NAME = 'Grupowa' AND FORENAME = 'Bogna'");
  DirectOk("UPDATE E_STUDENTS SET VQZ_EXTENDED_GCSE = " + Bool(false) + " WHERE NAME = 'Grupowa' AND FORENAME <> 'Bogna'");
  // The first number counts all rows, the second those with the flag false, the third those with
  // it true: here 4 rows, Alicja and Celina, and Bogna's two. Celina alone gives 1, 1, 0 further
  // down.
  EXPECT_EQ(EnrBuiltInStatisticCounts("(S.NAME = 'Grupowa')"), QStringList({"4", "2", "2"}));
  TLigGrid* g = OpenWindow();
  QStringList shown;
  // Records the caption, names and values of each statistics window and closes it, so that the
  // click can return. The values are copied before the line breaks become commas, because replace
  // changes the string it is called on. A form of another class makes the reference cast throw.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmStatistics&>(AForm);
    shown << f.labStatName->Caption() + " / " + f.Names + " / " + QString(f.Values).replace('\n', ',');
    f.Close();
  });
  for (int i = 0; i < 4; ++i) {
    auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent(QLatin1String(EnrBuiltInStatistics[i].Item)));
    ASSERT_NE(mi, nullptr);
    ASSERT_TRUE(mi->Enabled());
    EXPECT_EQ(mi->Caption(), QString::fromUtf8(EnrBuiltInStatistics[i].Caption));
  }
  auto* maths = dynamic_cast<TMenuItem*>(Window->FindComponent("mniStatMaths"));
  // Nothing is selected yet, so the counts 4, 2, 2 come from the grid's filter. The second
  // statistic is opened after Celina has been selected and counts her alone.
  maths->OnClick(maths);
  const QString celina = DirectValue("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  g->SelectedRows->Add(celina);
  g->DoSelectedRowsChanged();
  auto* polish = dynamic_cast<TMenuItem*>(Window->FindComponent("mniStatPolish"));
  polish->OnClick(polish);
  EXPECT_EQ(shown, QStringList({"Aktualni kandydaci - statystyka matematyki / Zaznaczeni kandydaci|Kandydaci zdający matematykę na "
                                "poziomie podstawowym (NM)|Kandydaci zdający matematykę na obu poziomach (NM)| / 4,2,2",
                                "Aktualni kandydaci - statystyka języka polskiego / Wszyscy aktualni kandydaci|Kandydaci ze starą "
                                "maturą (SM)|Kandydaci z nową maturą (NM) / 1,1,0"}));
}

// The messages: the e-mail and SMS tables and the internal-message list
// handed to messaging's hooks; without the hooks the buttons stay off.
TEST_P(GroupOpsServerTest, TheMessagesHandTheirRecipientsToMessaging) {
  // The contact data are built from the candidate number with a different first digit or digits
  // for each column: 8001 gives mobile 6008001, second phone 7008001 and folder 58001. The
  // expected values thus show which column was read.
  DirectOk("UPDATE E_STUDENTS SET EMAIL = LOWER(FORENAME) || '@example.org', MOBILE_PHONE_NO = '600' || ENR_CAND_NO, "
           "CA_PHONE_NO = '700' || ENR_CAND_NO, ENR_FOLDER_NO = '5' || ENR_CAND_NO WHERE NAME = 'Grupowa'");
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 5001 WHERE NAME = 'Grupowa' AND FORENAME = 'Alicja'");
  {
    TLigGrid* g = OpenWindow();
    (void)g;
    for (const char* b : {"btnEmails", "btnInternalMessages", "btnSMS"}) {
      auto* button = dynamic_cast<TLigBitBtn*>(Window->FindComponent(b));
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->Enabled()) << b;
    }
    Window->Free();
    Window = nullptr;
  }
  QStringList mail, sms;
  QString mailArgs;
  std::unique_ptr<Messaging::TRecipientList> internal;
  // The hooks write into locals of this test. The recipients are collected during the call by
  // walking the table from its first row; AHandler is only checked for presence.
  EnrMailManagerHook = [&](IMessageHandling* AHandler, TDbTable& T, const QString& ANames, const QString& AAddress, const QString& AKey) {
    EXPECT_NE(AHandler, nullptr);
    mailArgs = ANames + "/" + AAddress + "/" + AKey;
    for (T.First(); !T.Eof(); T.NextRow()) mail << T.GetAsString("WHO").trimmed() + "|" + T.GetAsString("EMAIL").trimmed();
  };
  EnrSmsHook = [&](TDbTable& T) {
    for (T.First(); !T.Eof(); T.NextRow())
      sms << T.GetAsString("MOBILE").trimmed() + "|" + T.GetAsString("IDFIELD").trimmed() + "|" + T.GetAsString("WHO").trimmed();
  };
  // The list arrives by reference and is looked at after the click has returned, so a copy is
  // kept.
  EnrInternalMessageHook = [&](const Messaging::TRecipientList& AList) { internal = std::make_unique<Messaging::TRecipientList>(AList); };
  // Declared after the locals the hooks write to, so it runs before they are destroyed and no hook
  // is left pointing at them.
  const auto restore = qScopeGuard([] {
    EnrMailManagerHook = nullptr;
    EnrSmsHook = nullptr;
    EnrInternalMessageHook = nullptr;
  });
  TLigGrid* g = OpenWindow();
  const QStringList ids = DirectRows("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID");
  for (const QString& id : ids) g->SelectedRows->Add(id);
  g->DoSelectedRowsChanged();
  const auto press = [this](const char* AName) { Press(AName); };
  press("btnEmails");
  EXPECT_EQ(mailArgs, "NAME, FORENAME/EMAIL/ID");
  // The mail table holds one line for each selected row, so Bogna appears twice and Alicja is
  // included in spite of her album. The internal messages below treat both differently.
  EXPECT_EQ(mail, QStringList({"6|alicja@example.org", "6|bogna@example.org", "6|bogna@example.org", "6|celina@example.org"}));
  press("mniCaPhone");
  EXPECT_EQ(sms, QStringList({"7008001|8001|6", "7008002|8002|6", "7008002|8002|6", "7008003|8003|6"}));
  // The hook appends, so the lines of the first phone column must go before the second item is
  // pressed. Both items go through the same hook and differ in the phone column they read.
  sms.clear();
  press("mniMobile");
  EXPECT_EQ(sms.value(0), "6008001|8001|6");
  // Alicja holds an album: left out; Bogna's two rows are one recipient.
  press("btnInternalMessages");
  // Stays null if the hook was not called; the loop below dereferences it, so the test has to stop
  // here in that case.
  ASSERT_TRUE(internal);
  QStringList names;
  for (int i = 0; i < internal->Count(); ++i) names << (*internal)[i].FullName() + "|" + (*internal)[i].FNumber;
  EXPECT_EQ(names, QStringList({"Bogna Grupowa|58002", "Celina Grupowa|58003"}));
  // Candidate numbers in place of folder numbers, and the limit.
  TDbTable t("E_STUDENTS S", "S.ID, S.ALBUM, S.ENR_CAND_NO, S.ENR_FOLDER_NO, S.NAME, S.FORENAME", "S.ID", "S.NAME = 'Grupowa'", "S.ID");
  ASSERT_TRUE(t.ReadFromTable("", drmNormal));
  // The last argument chooses the number: with true, FNumber is the candidate number 8002 and
  // FUserID the same as an integer, where the button above gave the folder number 58002. The four
  // rows read again shrink to two recipients.
  std::unique_ptr<Messaging::TRecipientList> byNumber = EnrInternalRecipients(t, EnrInternalMessageLimit, true);
  ASSERT_TRUE(byNumber);
  ASSERT_EQ(byNumber->Count(), 2);
  EXPECT_EQ((*byNumber)[0].FNumber, "8002");
  EXPECT_EQ((*byNumber)[0].FUserID, 8002);
  EXPECT_EQ((*byNumber)[0].FType, 3);
  Msgs->Clear();
  // The finished list would hold only two recipients, below the limit of 3, and it is refused all
  // the same. The limit is therefore not measured against the recipients left after dropping
  // Alicja and joining Bogna's rows. A refusal gives a null pointer.
  EXPECT_FALSE(EnrInternalRecipients(t, 3, false));
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Przkroczono maksymalną liczbę użytkowników: [b]3[/b].||Aby wysłać wiadomość do większej "
                                             "grupy utwórz ogłoszenie."});
  EXPECT_EQ(EnrInternalMessageLimit, 300);
}

// With the messaging unit installed the same buttons open its windows: the
// mail manager (the candidate list's printout as its template), the SMS
// window over the mobile phones and the compose window over the list.
TEST_P(GroupOpsServerTest, TheMessagesOpenMessagingsWindows) {
  DirectOk("UPDATE E_STUDENTS SET EMAIL = LOWER(FORENAME) || '@example.org', MOBILE_PHONE_NO = '600' || ENR_CAND_NO, "
           "ENR_FOLDER_NO = '5' || ENR_CAND_NO WHERE NAME = 'Grupowa'");
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 5001 WHERE NAME = 'Grupowa' AND FORENAME = 'Alicja'");
  // Has to come before OpenWindow, since the message buttons are enabled only when the messaging
  // hooks are there as the window is made.
  InitializeMessagingUnit();
  const auto finalize = qScopeGuard([] { FinalizeMessagingUnit(); });
  TLigGrid* g = OpenWindow();
  for (const QString& id : DirectRows("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID")) g->SelectedRows->Add(id);
  g->DoSelectedRowsChanged();
  QStringList seen;
  // Tells the three messaging windows apart by class and notes what each shows. A form of another
  // kind leaves its class name in the list, so an unexpected window fails the comparison. Each one
  // is closed with Cancel.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* sms = dynamic_cast<Messaging::TfrmSMSSend*>(&AForm)) {
      // Only the part of the key before the underscore is compared.
      for (const auto& [key, user] : sms->Recipients()) seen << key.section('_', 0, 0) + " " + user->Descriptor.Forename + " " + user->Descriptor.Mobile;
    } else if (auto* mail = dynamic_cast<Messaging::TfrmMailManager*>(&AForm)) {
      for (int i = 0; i < mail->gRecivers->CachedRowsCurrent(); ++i) {
        // Grid rows are counted with the fixed rows on top, so the data start at FixedRows().
        const int r = mail->gRecivers->FixedRows() + i;
        seen << mail->gRecivers->GetCell("NAME", r) + " " + mail->gRecivers->GetCell("VALIDITY", r);
      }
      seen << QString("template %1").arg(mail->btnTemplate->Enabled());
    } else if (auto* f = dynamic_cast<Messaging::TfrmInternalMessagesMessage*>(&AForm)) {
      for (int i = 0; i < f->RecipientList().Count(); ++i) seen << "to " + f->RecipientList()[i].FullName();
    } else {
      seen << AForm.ClassName();
    }
    AForm.SetModalResult(mrCancel);
  });
  const auto press = [this](const char* AName) { Press(AName); };
  press("btnEmails");
  // Sorted so that the comparison does not depend on the order in which the window holds its
  // recipients.
  seen.sort();
  EXPECT_EQ(seen, QStringList({"Grupowa Alicja 1", "Grupowa Bogna 1", "Grupowa Bogna 1", "Grupowa Celina 1", "template 1"}));
  seen.clear();
  press("mniMobile");
  seen.sort();
  EXPECT_EQ(seen, QStringList({"6 Alicja 6008001", "6 Bogna 6008002", "6 Bogna 6008002", "6 Celina 6008003"}));
  seen.clear();
  press("btnInternalMessages");
  EXPECT_EQ(seen, QStringList({"to Bogna Grupowa", "to Celina Grupowa"}));
}

// A user whose data rights reach the candidates of faculty 1 only: the
// recount takes the rows he may see, asking first with the counts.
TEST_P(GroupOpsServerTest, TheRecountAsksWhenTheRightsReachFewerThanTheSelection) {
  // The login carries a letter for the database, so the two runs never use the same user name. The
  // template's short name is derived from it, which lets the clean-up find everything by these two
  // texts.
  const QString login = QStringLiteral("R_ENR_FAC1_%1").arg(Postgres() ? 'P' : 'F');
  const QString sht = login + "_T";
  // The access rows are found through the template's code, so they must be deleted before the
  // template itself; the user, who refers to the template, goes first. It runs once at the start
  // for leftovers and once at the end.
  const auto cleanUp = [&] {
    Direct(QString("DELETE FROM G_USERS WHERE LOGIN = '%1'").arg(login));
    Direct(QString("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD IN (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = '%1' AND "
                   "KIND = 0)")
               .arg(sht));
    Direct(QString("DELETE FROM DIC_ACCTEMPL WHERE SHT = '%1' AND KIND = 0").arg(sht));
  };
  cleanUp();
  // Celina becomes the one row outside the user's rights: three of the four candidates stay in
  // faculty 1.
  DirectOk("UPDATE E_STUDENTS SET FAC = 2 WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  DirectOk(QString("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) SELECT MAX(IDX) + 1, 'Kandydaci wydziału 1', '%1', 0 "
                   "FROM DIC_ACCTEMPL")
               .arg(sht));
  // Tables other than E_STUDENTS are granted without a university or faculty. The next statement
  // grants E_STUDENTS for university 1 and faculty 1 only, and that is what limits the candidates.
  DirectOk(QString("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, SEMACC, CHRG_TYPES) SELECT a.CD, t.CD, 4, 6, '-1' "
                   "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '%1' AND a.KIND = 0 AND t.TABNAME <> 'E_STUDENTS'")
               .arg(sht));
  DirectOk(QString("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, SEMACC, CHRG_TYPES) SELECT a.CD, t.CD, "
                   "4, 1, 1, 6, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '%1' AND a.KIND = 0 AND t.TABNAME = "
                   "'E_STUDENTS'")
               .arg(sht));
  DirectOk(QString("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD) SELECT '%1', "
                   "'Kandydaci', 'Wydział 1', 0, a.CD, f.CD FROM DIC_ACCTEMPL a, DIC_ACCTEMPL f WHERE a.SHT = '%2' AND "
                   "a.KIND = 0 AND f.SHT = 'DZIEKANAT' AND f.KIND = 1")
               .arg(login, sht));
  const QString t = True();
  // The settings are filled in before the filter is installed. The true value is captured by copy,
  // so the stored function does not refer to a local of this test.
  DataRightsSettings() = {[] { return QStringLiteral("20251"); }, [] { return QStringLiteral("20242"); },
                          [t] { return t; }};
  InstallDataRightsFilter();
  // Takes the rights filter out before its settings are emptied, then deletes the user and the
  // template, also when an assertion below ends the test early.
  const auto restore = qScopeGuard([&] {
    RemoveDataRights();
    DataRightsSettings() = {};
    cleanUp();
  });
  const QString password = RandomPassword(16);
  // A new password is made for each run. The user's row receives the key made from it, while the
  // login is given the password itself.
  DirectOk(QString("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'").arg(MakePasswordKey(password), login));
  ASSERT_TRUE(CurrentUser().DoLogin(login, password)) << Msgs->Boxes().join('\n').toStdString();
  ASSERT_TRUE(DBAccessCUBE().Loaded());
  TLigGrid* g = OpenWindow();
  // The direct query is not limited by the user's rights and finds all four rows, so Celina's ID
  // can be put into the selection although the user may not see her.
  const QStringList all = DirectRows("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID");
  const QStringList seen = DirectRows("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' AND FAC = 1 ORDER BY ID");
  ASSERT_EQ(all.size(), 4);
  for (const QString& id : all) g->SelectedRows->Add(id);
  g->DoSelectedRowsChanged();
  Msgs->Clear();
  Msgs->Answers = {false};
  // Of 4 selected, 3 are within the rights and 1 is not, which are the numbers in the question. A
  // No gives an empty list, the same as having no rights to any of them, so a caller has to treat
  // empty as nothing to do.
  EXPECT_TRUE(EnrRecountIDs(g).isEmpty());
  EXPECT_EQ(Msgs->Of("question"), QStringList{"UWAGA: Nie masz prawa do edycji dla 1 kandydatów spośród 4 zaznaczonych.||"
                                              "Czy wykonać operację dla pozostałych 3 osób?"});
  Msgs->Clear();
  Msgs->Answers = {true};
  QStringList ids = EnrRecountIDs(g);
  // Both lists are sorted as text before the comparison. The query orders numerically and would
  // put 9 before 10, while text order puts 10 first.
  ids.sort();
  QStringList expected = seen;
  expected.sort();
  EXPECT_EQ(ids, expected);
  // Only the hidden row chosen: nothing, with the warning.
  g->DeselectAllRows();
  g->SelectedRows->Add(DirectValue("SELECT ID FROM E_STUDENTS WHERE NAME = 'Grupowa' AND FAC = 2"));
  g->DoSelectedRowsChanged();
  Msgs->Clear();
  // With no row left to go on with there is nothing to ask, so the only message is the warning.
  EXPECT_TRUE(EnrRecountIDs(g).isEmpty());
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: UWAGA: Nie masz prawa do edycji dla żadnego z zaznaczonych kandydatów.||"
                                       "Operacja zostaje przerwana."});
}

// Bool() runs each test of this fixture twice, with false and with true. Expected values and
// literals that differ between the two databases are chosen inside the tests through Postgres()
// and True().
INSTANTIATE_TEST_SUITE_P(Db, GroupOpsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
