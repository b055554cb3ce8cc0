// The register's small dialogs on both databases, the group ones reached
// from the operations menu of the main menu's student list over its
// selected students: a practice for each (equal dates refused, the picked
// firm written), a prize for each (no date: no DATE1), the contract run
// (a taken start number, a taken number skipped or ending the run, the
// numbers kept without overwriting while the sequence goes on, the first
// format ignoring the start number, dates only) and the album conflict's
// four answers.

#include <functional>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "shell/tools/taTools_Bank.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/editwindow/taEwdAlbumConflict.h"
#include "students/editwindow/taEwdMonitContracts.h"
#include "students/editwindow/taEwdPrizesAdd.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

// The album range that marks this suite's rows, used by the inserts' cleanup and by the checks. It
// begins with the bare column name, so "S." can be put in front of it when a query joins tables. A
// row whose album leaves 990200 to 990299 drops out of every query built on it; the contract run
// uses that.
const QString kOurs = QStringLiteral("ALBUM BETWEEN 990200 AND 990299");

// Holds the three students of a test and the windows opened over them. The student list is kept in
// a member so that TearDown frees it even when an assertion ends the test early.
class SmallDialogsServerTest : public RegisterServerTest {
protected:
  // Inserts albums 990201 to 990203 with majors 1 to 3. For i = 2 the row gets album 990202, major
  // 2, study system 2 and PESEL 04210312352; the other two have study system 1. The contract run
  // rebuilds its expected numbers from these same values, so change both together.
  void SetUp() override {
    RegisterServerTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the inserts would run on a fixture that isn't ready.
    if (HasFatalFailure()) return;
    for (int i = 1; i <= 3; ++i)
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SSYS, PESEL, REC_KIND, "
                       "STATUS) VALUES (1, %1, 1, 'DIALOGOWY', 'JAN', 1, %2, %3, '0421031235%4', 1, 2)")
                   .arg(990200 + i)
                   .arg(i)
                   .arg(i == 2 ? 2 : 1)
                   .arg(i));
    // The sequential contract numbers end in "/" and the year, so the expected texts are built
    // from the current date, not from a fixed year.
    Year = QString::number(QDate::currentDate().year());
  }
  // Frees the list before its students are deleted. Server is checked because TearDown also runs
  // after a SetUp that failed.
  void TearDown() override {
    PickFirmHook = nullptr;
    if (List) List->Free();
    List = nullptr;
    if (Server) {
      // Practices and prizes go before the students: their subselects find the owner through
      // E_STUDENTS and would match nothing once those rows were gone.
      Direct("DELETE FROM E_PRACTICES WHERE STUD_ID IN (SELECT ID FROM E_STUDENTS WHERE " + kOurs + ")");
      Direct("DELETE FROM E_STUDENT_INFO WHERE STUD_ID IN (SELECT ID FROM E_STUDENTS WHERE " + kOurs + ")");
      // Album 990400 is named apart because the contract run moves one student there, outside the
      // common range.
      Direct("DELETE FROM E_STUDENTS WHERE " + kOurs + " OR ALBUM = 990400");
    }
    RegisterServerTest::TearDown();
  }
  QString Id(int AAlbum) { return DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM = %1").arg(AAlbum)); }
  // The main menu's student list with the students of these albums selected.
  TFrameEwdStudentsList* ListWith(const QList<int>& AAlbums) {
    // Stored in the member before anything can fail, so TearDown has the pointer to free.
    List = Make<TfrmEwdStudentsList>(nullptr);
    UiTest::ShowAndWait(List);
    TFrameEwdStudentsList* f = List->FrameEwdStudentsList;
    SettleGrid(f->gStudents);
    // The selection holds student IDs, not album numbers, hence the lookup for each album.
    for (int a : AAlbums) f->gStudents->SelectedRows->Add(Id(a));
    return f;
  }
  // Runs the list's operation of that caption.
  void Operation(TFrameEwdStudentsList* AFrame, const QString& ACaption) {
    // Looks through the menu's top-level items by exact caption; with two equal captions the last
    // one would win. The click opens a modal dialog, so a test sets up its ModalResponder before
    // calling this.
    TMenuItem* found = nullptr;
    for (int i = 0; i < AFrame->pmEwdOperations->Items()->Count(); ++i)
      if (AFrame->pmEwdOperations->Items()->Items(i)->Caption() == ACaption) found = AFrame->pmEwdOperations->Items()->Items(i);
    // Ends this helper before the null item is clicked, but not the calling test, which goes on to
    // its own checks.
    ASSERT_NE(found, nullptr) << ACaption.toStdString();
    found->Click();
  }
  // The contract numbers and dates of the three students.
  QString Contracts() {
    // The reply is one text: "OK{#}", then the rows with {#} after each field and {|} after each
    // row, then "NONEXT{#}". Ordering by album makes it comparable as a whole.
    return Direct("SELECT ALBUM, TD_CONTRACT_NO, CONTRACT_DATE FROM E_STUDENTS WHERE " + kOurs + " ORDER BY ALBUM");
  }
  QString Row(int AAlbum, const QString& ANumber, const QString& ADate) {
    // Row(990201, "null", "null") gives "990201{#}null{#}null{#}{|}"; an SQL NULL arrives as the
    // word null. The two texts are filled in by one arg call, so a percent sign in the number
    // can't be taken for the date's place.
    return QString("%1{#}%2{#}%3{#}{|}").arg(AAlbum).arg(ANumber, ADate);
  }
  // The contract window over the three students, as its opener sets it.
  TfrmMonitContracts* ContractWindow() {
    // Table and condition are set before the window is shown, since its count of selected students
    // is checked right after. The table carries the alias S to fit the "S." in the condition.
    auto* w = Make<TfrmMonitContracts>(nullptr);
    Windows << w;
    w->SQL_Table = "E_STUDENTS S";
    w->SQL_Where = "S." + kOurs;
    UiTest::ShowAndWait(w);
    return w;
  }
  // The windows outlive their own closing, so a test can still read ModalResult after the run. The
  // list is emptied so that a later call doesn't free them twice.
  void FreeWindows() {
    for (TLigForm* w : Windows) w->Free();
    Windows.clear();
  }

  TfrmEwdStudentsList* List = nullptr;
  QList<TLigForm*> Windows;
  QString Year;
};

TEST_P(SmallDialogsServerTest, APracticeForEachSelectedStudent) {
  // The middle student, 990202, stays unselected; the final query would show a practice of his if
  // the operation went beyond the selection.
  TFrameEwdStudentsList* f = ListWith({990201, 990203});
  // Stands in for the firm picker: it fills in the firm and returns true for "picked". The "17"
  // comes back as FIRM_ID in the stored rows.
  PickFirmHook = [](TComponent*, TPickedFirm& AFirm) {
    AFirm = {"17", "Zakład Energetyczny", "ul. Prądowa 1", "Jan Dyrektor"};
    return true;
  };
  int shown = 0;
  QString kind;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // Modal forms of another class are left alone; the cast gives null for them.
    auto* w = dynamic_cast<TfrmAddPractice*>(&AForm);
    if (!w) return;
    ++shown;
    EXPECT_EQ(w->lFirmName->Caption(), "---");
    // The time of day is cut off, so the picker has to start at midnight of today.
    EXPECT_EQ(w->dtpFrom->DateTime().Value(), DateOf(Now()).Value()) << "the dates start today";
    w->btnPickFirmClick();
    EXPECT_EQ(w->lFirmName->Caption(), "Zakład Energetyczny");
    EXPECT_EQ(w->lFirmBoss->Caption(), "Jan Dyrektor");
    // The test chooses item 1 below, so there must be at least two items. Inside the lambda a
    // failed ASSERT leaves just the lambda.
    ASSERT_GT(w->ocbKind->Items().Count(), 1);
    // No kind: the kind's own check refuses.
    w->dtpTo->SetIBDate("2099-01-01");
    w->btnSaveClick();
    EXPECT_EQ(w->ModalResult(), mrNone) << "no kind chosen";
    w->ocbKind->SetItemIndex(1);
    // Taken from the dialog for the expected rows after it closes, so the test depends on no
    // particular kind in the dictionary.
    kind = w->ocbKind->SelectedKey().trimmed();
    // Equal dates are the edge of the rule: the end must be later than the start, so a practice of
    // 2014-10-01 to 2014-10-01 is refused.
    w->dtpFrom->SetIBDate("2014-10-01");
    w->dtpTo->SetIBDate("2014-10-01");
    // The refusal for the missing kind may have left its own message; clearing makes the next
    // comparison see just the date warning.
    Msgs->Clear();
    w->btnSaveClick();
    EXPECT_EQ(Msgs->Of("warning"), QStringList{"Niepoprawne dane praktyki!||Musisz podać datę zakończenia praktyki "
                                               "późniejszą niż datę rozpoczęcia."});
    EXPECT_EQ(w->ModalResult(), mrNone);
    w->dtpTo->SetIBDate("2014-10-31");
    w->mComments->SetText("Praktyka grupowa");
    w->btnSaveClick();
    EXPECT_EQ(w->ModalResult(), mrOk);
  });
  Operation(f, "Grupowe dodawanie praktyk");
  // One dialog serves both selected students; its data are written once for each of them.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Direct("SELECT S.ALBUM, P.KIND, P.DATE_FROM, P.DATE_TO, P.FIRM_ID, P.COMMENTS FROM E_PRACTICES P, "
                   "E_STUDENTS S WHERE S.ID = P.STUD_ID AND S." + kOurs + " ORDER BY S.ALBUM"),
            "OK{#}990201{#}" + kind + "{#}2014-10-01{#}2014-10-31{#}17{#}Praktyka grupowa{#}{|}990203{#}" + kind +
                "{#}2014-10-01{#}2014-10-31{#}17{#}Praktyka grupowa{#}{|}NONEXT{#}");
}

TEST_P(SmallDialogsServerTest, APrizeForEachSelectedStudentAndItsDateOnlyWhenGiven) {
  TFrameEwdStudentsList* f = ListWith({990201, 990202});
  // Captured by reference, so the one responder enters the value that the variable has when the
  // dialog opens: empty in the first run, 2025-06-01 in the second.
  QString date;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmAddPrize*>(&AForm);
    if (!w) return;
    EXPECT_FALSE(w->dtpDate->Text().isEmpty()) << "the server's date";
    w->dtpDate->SetIBDate(date);
    // The blanks around the text are there to be cut: the stored DESCR1 is "Nagroda dziekana"
    // without them.
    w->mDescr->SetText("  Nagroda dziekana  ");
    w->mDescrEng->SetText("Dean's award");
    w->btnSave->OnClick(nullptr);
  });
  date = "";
  Operation(f, "Grupowe dodawanie nagród");
  date = "2025-06-01";
  Operation(f, "Grupowe dodawanie nagród");
  // Within an album the rows are ordered by ID, which puts the first run's prize, with a null
  // date, before the second's.
  EXPECT_EQ(Direct("SELECT S.ALBUM, I.KIND, I.DESCR1, I.DESCR2, I.DATE1 FROM E_STUDENT_INFO I, E_STUDENTS S WHERE "
                   "S.ID = I.STUD_ID AND S." + kOurs + " ORDER BY S.ALBUM, I.ID"),
            "OK{#}990201{#}1{#}Nagroda dziekana{#}Dean's award{#}null{#}{|}"
            "990201{#}1{#}Nagroda dziekana{#}Dean's award{#}2025-06-01{#}{|}"
            "990202{#}1{#}Nagroda dziekana{#}Dean's award{#}null{#}{|}"
            "990202{#}1{#}Nagroda dziekana{#}Dean's award{#}2025-06-01{#}{|}NONEXT{#}");
  // Two students times two runs make 4 prizes, and all of them must carry the user and time of
  // creation.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENT_INFO I, E_STUDENTS S WHERE S.ID = I.STUD_ID AND S." + kOurs +
                        " AND I.CREATE_USER IS NOT NULL AND I.CREATE_TIME IS NOT NULL"),
            "4");
}

TEST_P(SmallDialogsServerTest, TheContractRun) {
  // Another student holds number 2 of the year; the second one has a
  // number and a date already.
  DirectOk("UPDATE E_STUDENTS SET TD_CONTRACT_NO = 'X-OLD', CONTRACT_DATE = '2020-01-01' WHERE ALBUM = 990202");
  DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, TD_CONTRACT_NO) VALUES (1, 990299, 1, 'OBCY', '2/%1')")
               .arg(Year));
  // The state before any run, in album order. The refused start number must leave exactly this
  // text.
  const QString untouched = "OK{#}" + Row(990201, "null", "null") + Row(990202, "X-OLD", "2020-01-01") +
                            Row(990203, "null", "null") + Row(990299, "2/" + Year, "null") + "NONEXT{#}";
  const auto reset = [&] {
    DirectOk("UPDATE E_STUDENTS SET TD_CONTRACT_NO = NULL, CONTRACT_DATE = NULL WHERE ALBUM IN (990201, 990203)");
    DirectOk("UPDATE E_STUDENTS SET TD_CONTRACT_NO = 'X-OLD', CONTRACT_DATE = '2020-01-01' WHERE ALBUM = 990202");
    ASSERT_EQ(Contracts(), untouched);
    Msgs->Clear();
  };
  // Chooses the running-number format. The start field is disabled in a fresh window, so the
  // controls are updated before the number is typed.
  const auto sequential = [](TfrmMonitContracts* w, const QString& AStart) {
    w->chbNumbers->SetChecked(true);
    w->rbtnFormatHQ->SetChecked(true);
    w->UpdateControls();
    w->eStartNo->SetText(AStart);
  };
  {
    TfrmMonitContracts* w = ContractWindow();
    // The three students and the other holder, 990299, whose album also lies in the range.
    EXPECT_EQ(w->lSelectedCount->Caption(), "4");
    EXPECT_FALSE(w->btnGenerate->Enabled()) << "neither box checked";
    EXPECT_FALSE(w->eStartNo->Enabled());
    // Start number 2 stands for "2/" and the year, which 990299 already holds. A taken start
    // number is refused with a warning before anything is written, unlike a taken number met later
    // in the run, which asks a question.
    sequential(w, "2");
    EXPECT_TRUE(w->btnGenerate->Enabled());
    EXPECT_TRUE(w->eStartNo->Enabled());
    w->btnGenerateClick();
    EXPECT_EQ(Msgs->Of("warning"),
              QStringList{"<b>UWAGA:</b> Podany numer początkowy (<b>2/" + Year + "</b>) jest już zajęty!"});
    EXPECT_EQ(Contracts(), untouched);
  }
  FreeWindows();
  // The selection is ours without the other holder from here on.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 990400 WHERE ALBUM = 990299");
  // Skip is the answer given to the question about the taken number, After the rows expected then,
  // and Closed whether the window ends with mrOk. The holder is now at 990400, outside the
  // selection, yet his number still counts as taken.
  const struct {
    const char* Name;
    bool Skip;
    QString After;
    bool Closed;
  } runs[] = {
      // Yes: 2 is skipped; the second student keeps his number, 3 goes past him.
      {"skip", true, "OK{#}" + Row(990201, "1/" + Year, "null") + Row(990202, "X-OLD", "2020-01-01") +
                         Row(990203, "4/" + Year, "null") + "NONEXT{#}", true},
      // No: the run ends after the first student; the window stays.
      {"end", false, "OK{#}" + Row(990201, "1/" + Year, "null") + Row(990202, "X-OLD", "2020-01-01") +
                         Row(990203, "null", "null") + "NONEXT{#}", false},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.Name);
    // The first run leaves 1 and 4 behind; both passes have to start from empty numbers, or the
    // second would find its own results taken.
    DirectOk("UPDATE E_STUDENTS SET TD_CONTRACT_NO = NULL, CONTRACT_DATE = NULL WHERE ALBUM IN (990201, 990203)");
    DirectOk(QString("UPDATE E_STUDENTS SET TD_CONTRACT_NO = '2/%1' WHERE ALBUM = 990400").arg(Year));
    Msgs->Clear();
    // One answer for the single question expected.
    Msgs->Answers = {r.Skip};
    TfrmMonitContracts* w = ContractWindow();
    // Number 1 is free, so the run starts and meets the taken 2 on its way.
    sequential(w, "1");
    w->btnGenerateClick();
    EXPECT_EQ(Msgs->Of("question").size(), 1);
    EXPECT_EQ(Contracts(), r.After);
    EXPECT_EQ(w->ModalResult() == mrOk, r.Closed);
    FreeWindows();
  }

  // The first format: the start number (2, taken) is neither checked nor
  // used; numbers from the student's study system, major and PESEL.
  DirectOk("UPDATE E_STUDENTS SET TD_CONTRACT_NO = NULL WHERE ALBUM IN (990201, 990203)");
  {
    Msgs->Clear();
    TfrmMonitContracts* w = ContractWindow();
    // The format button isn't touched, so the window's initial choice, the first format, applies.
    w->chbNumbers->SetChecked(true);
    w->UpdateControls();
    w->eStartNo->SetText("2");
    // With overwriting on, the second student's X-OLD is replaced too; that is why the expected
    // list has a generated number for all three.
    w->chbOverwriteNumbers->SetChecked(true);
    w->btnGenerateClick();
    EXPECT_TRUE(Msgs->Of("warning").isEmpty());
    QStringList expected;
    for (int i = 1; i <= 3; ++i) {
      QString n;
      // Called with the values SetUp inserted; for i = 2 that is study system 2, major 2 and PESEL
      // 04210312352. The comparison shows that the window passes the right fields of the right
      // student, not how the number is composed.
      TOOL_MakeContractNo(i == 2 ? 2 : 1, i, QString("0421031235%1").arg(i), n);
      expected << n;
    }
    EXPECT_EQ(Direct("SELECT TD_CONTRACT_NO FROM E_STUDENTS WHERE " + kOurs + " ORDER BY ALBUM"),
              "OK{#}" + expected.join("{#}{|}") + "{#}{|}NONEXT{#}");
    FreeWindows();
  }

  // Dates only: no number changes; a filled date stays without overwriting.
  DirectOk("UPDATE E_STUDENTS SET CONTRACT_DATE = NULL WHERE ALBUM IN (990201, 990203)");
  // Taken just before the run, so the check after it proves that filling in dates leaves the
  // numbers as they were.
  const QString numbers = Direct("SELECT TD_CONTRACT_NO FROM E_STUDENTS WHERE " + kOurs + " ORDER BY ALBUM");
  {
    TfrmMonitContracts* w = ContractWindow();
    w->chbDates->SetChecked(true);
    w->UpdateControls();
    EXPECT_TRUE(w->btnGenerate->Enabled());
    w->dtpDate->SetIBDate("2026-03-15");
    w->btnGenerateClick();
    EXPECT_EQ(w->ModalResult(), mrOk);
    FreeWindows();
  }
  EXPECT_EQ(Direct("SELECT TD_CONTRACT_NO FROM E_STUDENTS WHERE " + kOurs + " ORDER BY ALBUM"), numbers);
  EXPECT_EQ(Direct("SELECT CONTRACT_DATE FROM E_STUDENTS WHERE " + kOurs + " ORDER BY ALBUM"),
            "OK{#}2026-03-15{#}{|}2020-01-01{#}{|}2026-03-15{#}{|}NONEXT{#}");
}

TEST_P(SmallDialogsServerTest, TheContractWindowFromTheListOverItsSelection) {
  TFrameEwdStudentsList* f = ListWith({990201, 990203});
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitContracts*>(&AForm);
    if (!w) return;
    EXPECT_EQ(w->lSelectedCount->Caption(), "2");
    w->chbNumbers->SetChecked(true);
    w->rbtnFormatHQ->SetChecked(true);
    w->UpdateControls();
    // Numbers 41 and 42 go to 990201 and 990203. The unselected 990202 lies between them but uses
    // up no number, whereas a selected student who keeps his old number does, as in the contract
    // run.
    w->eStartNo->SetText("41");
    w->btnGenerateClick();
  });
  Operation(f, "Grupowe numerowanie umów");
  EXPECT_EQ(Direct("SELECT TD_CONTRACT_NO FROM E_STUDENTS WHERE " + kOurs + " ORDER BY ALBUM"),
            "OK{#}41/" + Year + "{#}{|}null{#}{|}42/" + Year + "{#}{|}NONEXT{#}");
}

TEST_P(SmallDialogsServerTest, TheAlbumConflictsFourAnswers) {
  // The answers and the codes returned to the caller: 0 for editing, 1 for adding a faculty, 2 for
  // closing. Closing the form without a button has to give 2 as well, so it counts as a refusal
  // and never as an edit.
  const struct {
    const char* Name;
    std::function<void(TfrmAlbumConflict&)> Answer;
    int Result;
  } cases[] = {
      {"Edycja", [](TfrmAlbumConflict& w) { w.btnEdit->OnClick(nullptr); }, 0},
      {"Dodaj fakultet", [](TfrmAlbumConflict& w) { w.btnAddFaculty->OnClick(nullptr); }, 1},
      {"Zamknij", [](TfrmAlbumConflict& w) { w.btnClose->OnClick(nullptr); }, 2},
      {"the close box", [](TfrmAlbumConflict& w) { w.Close(); }, 2},
  };
  for (const auto& c : cases) {
    // Copied out while the dialog is open, to be checked after ShowAlbumConflict has returned.
    QString album;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmAlbumConflict*>(&AForm);
      if (!w) return;
      album = w->lAlbum->Caption();
      c.Answer(*w);
    });
    EXPECT_EQ(ShowAlbumConflict("100501"), c.Result) << c.Name;
    EXPECT_EQ(album, "100501");
  }
}

// Bool() runs each test above twice, with false and with true, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, SmallDialogsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
