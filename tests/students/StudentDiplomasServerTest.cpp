// The student edit window's diploma processes and registry report errors on
// both databases: a process with two teachers and one mark shows the two
// teacher rows, an empty row, the mark, an empty row and its date, with its
// general rows and thesis; "Wykonaj" on a new (temporary) process deletes it
// again when the dissertation window is cancelled and keeps it on OK; with
// an error map the student opens on "Błędy" (a "-" action disabled, the
// match of 59 noted in the caption), the next student without errors where
// creation left the window; F2's list opens the window with its diplomas.

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "students/editwindow/taEwdStudentDiplomas.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/operations/taEwdStudentTabs.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

// Drives one edit window at a time through Open and reads its diploma and error parts through the
// helpers. The hooks replace the dissertation window, so no test has to operate it.
class StudentDiplomasServerTest : public RegisterServerTest {
protected:
  // Prepares what the edit window needs before it is created: the column lists and the gateways
  // for processes and teachers.
  void SetUp() override {
    RegisterServerTest::SetUp();
    if (HasFatalFailure()) return;
    TOOL_LoadStudentFieldLists();
    // The factories are told by name which gateway to create. This has to be done before a window
    // opens, as its diplomas are read through them.
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    // Gives the students without a record kind kind 1, so that none of those opened here has an
    // empty one.
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    // The last page and focused control are static and outlive a window. Without the reset, the
    // tab left by an earlier test could decide where the next window opens.
    TfrmStudentAE::LastPageIndex = 0;
    TfrmStudentAE::LastFocusedControl.clear();
  }
  // The window goes first, while the hooks are still set; the hooks are global, so leaving them
  // would carry a lambda over to the next test.
  void TearDown() override {
    if (W) W->Free();
    W = nullptr;
    ShowDissertationAddHook = nullptr;
    ShowDissertationEditHook = nullptr;
    RemoveStudentEditHook();
    RegisterServerTest::TearDown();
  }
  // Replaces the window of the previous call, so pointers taken from that one, its Diplomas()
  // included, are no longer valid. The error map is handed over before the record is read, because
  // opening on the errors tab depends on it.
  TfrmStudentAE* Open(const QString& AID, const TErrorMap* AMap = nullptr) {
    if (W) W->Free();
    W = Make<TfrmStudentAE>(nullptr);
    W->WinType = wtEdit;
    W->SetErrorMap(AMap);
    W->ReadFromTable(QStringLiteral("ID=%1").arg(AID));
    UiTest::ShowAndWait(W);
    return W;
  }
  // The diplomas sub-tab shown and its rows read.
  TEwdStudentDiplomas* ShowDiplomas() {
    // Goes from the outer tab to the inner one, waits for the grid, then calls the row-change
    // handler directly, so that the general rows, details and thesis are filled before the caller
    // looks at them.
    TEwdStudentDiplomas* d = W->Diplomas();
    W->pcZakladki->SetActivePage(W->tsStudyCourse);
    W->StudentTabs()->pcStudyCourse->SetActivePage(d->tsDissertations);
    SettleGrid(d->ogDissertations);
    d->ogDissertationsCurrentRowChange();
    return d;
  }
  // Turns the two columns into "label|value" lines; an empty separator row becomes "|".
  static QStringList Rows(TLigStringGrid* AGrid) {
    QStringList out;
    for (int r = 0; r < AGrid->RowCount(); ++r) out << AGrid->Cells(0, r) + u'|' + AGrid->Cells(1, r);
    return out;
  }
  // Counts straight in the table, temporary processes included, so a test can see a process while
  // its window is still open.
  int Dissertations(const QString& AStudent) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = %1").arg(AStudent)).toInt();
  }

  TfrmStudentAE* W = nullptr;
};

TEST_P(StudentDiplomasServerTest, AProcessShowsItsTeachersMarkAndDates) {
  // The demo's process of student 1 with one mark left.
  DirectOk("DELETE FROM E_DISSERTATION_MARK WHERE MARK_TYPE = 8 AND DISSERTATION_ID IN "
           "(SELECT ID FROM E_DISSERTATION WHERE STUD_ID = 1)");
  Open("1");
  TEwdStudentDiplomas* d = ShowDiplomas();
  ASSERT_EQ(d->ogDissertations->CachedRowsCurrent(), 1);
  const QStringList general = Rows(d->sgGeneral);
  // Asserted before the entries are read by index; the message lists the rows that did come.
  ASSERT_EQ(general.size(), 6) << general.join('\n').toStdString();
  EXPECT_EQ(general[0], "Operacja|Praca licencjacka");
  EXPECT_TRUE(general[1].startsWith("Semestr|2025")) << general[1].toStdString();
  EXPECT_EQ(general[2], "Numer kolejny|17");
  EXPECT_TRUE(general[3].startsWith("Uzyskany tytuł|")) << general[3].toStdString();
  EXPECT_EQ(general[4], "Nr dyplomu|");
  EXPECT_EQ(general[5], "Duplikaty|Brak duplikatów");
  const QStringList details = Rows(d->sgDetails);
  // Two teachers, an empty row, the mark, an empty row and the date: six. A second mark would move
  // the rows below it, which is why the mark of type 8 is deleted at the start.
  ASSERT_EQ(details.size(), 6) << details.join('\n').toStdString();
  EXPECT_TRUE(details[0].startsWith("Promotor|") && details[0].contains("Kowalski")) << details[0].toStdString();
  EXPECT_TRUE(details[1].startsWith("Recenzent|") && details[1].contains("Nowak")) << details[1].toStdString();
  EXPECT_EQ(details[2], "|");
  // Shown with a decimal comma and two places.
  EXPECT_EQ(details[3], "Ocena końcowa|4,50");
  EXPECT_EQ(details[4], "|");
  EXPECT_EQ(details[5], "Egzamin dyplomowy|2026-02-10");
  EXPECT_EQ(d->lThesis->Caption(), "Systemy rozproszone w administracji");
  // Puts back a type 8 mark for the process, as the row was deleted from the shared demo data.
  DirectOk("INSERT INTO E_DISSERTATION_MARK (DISSERTATION_ID, MARK_TYPE, MARK_ID, DATA_TYPE) SELECT ID, 8, 0, 1 "
           "FROM E_DISSERTATION WHERE STUD_ID = 1");
  // A student without processes shows nothing.
  const QString other = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ID NOT IN (SELECT STUD_ID FROM E_DISSERTATION "
                                    "WHERE STUD_ID IS NOT NULL)").trimmed();
  Open(other);
  // Fetched again because Open has freed the window that the old pointer belonged to.
  d = ShowDiplomas();
  EXPECT_EQ(d->ogDissertations->CachedRowsCurrent(), 0);
  EXPECT_EQ(d->sgGeneral->RowCount(), 0);
  EXPECT_EQ(d->sgDetails->RowCount(), 0);
  EXPECT_EQ(d->lThesis->Caption(), "");
}

TEST_P(StudentDiplomasServerTest, ACancelledNewProcessIsDeletedAgain) {
  // A student without processes, so the button leads to adding one and not to the question about
  // editing. The study type is fixed at 1.
  const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ID NOT IN (SELECT STUD_ID FROM E_DISSERTATION "
                                 "WHERE STUD_ID IS NOT NULL) AND STYP = 1").trimmed();
  ASSERT_FALSE(id.isEmpty());
  Open(id);
  TEwdStudentDiplomas* d = ShowDiplomas();
  ASSERT_GT(d->ocbDissertations->Items().Count(), 1);
  // Item 0 has the key 0 and stands for no operation, so the real ones start at index 1.
  EXPECT_EQ(d->ocbDissertations->GetKey(0), "0");
  QStringList offered;
  for (int i = 1; i < d->ocbDissertations->Items().Count(); ++i) offered << d->ocbDissertations->Items()[i];
  EXPECT_FALSE(offered.contains("Praca inżynierska")) << "archival";
  EXPECT_TRUE(d->btnDissertationExecute->Enabled());
  // Chosen by the key of the first real operation, whichever the dictionary offers.
  d->ocbDissertations->SelectItemByKey(d->ocbDissertations->GetKey(1).toInt());
  const int before = Dissertations(id);
  // Kept is how many processes remain after the window's result. Cancel has to come first: OK
  // leaves a process behind, and the next click would then ask about editing it.
  struct {
    TModalResult Result;
    int Kept;
  } const cases[] = {{mrCancel, 0}, {mrOk, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Result);
    bool temporary = false;
    int calls = 0;
    // Takes the place of the dissertation window. Its return value is the result the button's
    // handler acts on: mrCancel makes it delete the process again, mrOk keep it.
    ShowDissertationAddHook = [&](TComponent*, const TDissertationPtr& ADissertation) {
      ++calls;
      temporary = ADissertation->Temporary;
      EXPECT_EQ(ADissertation->StudentData.ID, id.toInt());
      // Looked at from inside the hook, the new process is already in the table. It is therefore a
      // real row that cancelling must remove, not just an object to drop.
      EXPECT_GT(Dissertations(id), before) << "stored before the window opens";
      return c.Result;
    };
    d->btnDissertationExecuteClick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(temporary);
    EXPECT_EQ(Dissertations(id), before + c.Kept);
  }
  // The kept one opens for editing the next time.
  int edits = 0;
  ShowDissertationEditHook = [&](TComponent*, const TDissertationPtr&) { ++edits; };
  // Yes to the question whether to edit the existing process; the edit hook must then be called
  // once.
  Msgs->Answers = {true};  // "Czy checsz edytować istniejący rekord?"
  d->btnDissertationExecuteClick();
  EXPECT_EQ(edits, 1);
  // Removes the process kept by the OK case, so the student has none again for later tests.
  DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION WHERE STUD_ID = %1").arg(id));
}

TEST_P(StudentDiplomasServerTest, AStudentWithReportErrorsOpensOnTheErrorsTab) {
  // The first student gets the errors; the second, with another ID, gets none from the same map.
  const QStringList ids = {DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 1").trimmed(),
                           DirectValue("SELECT MAX(ID) FROM E_STUDENTS").trimmed()};
  ASSERT_FALSE(ids[0].isEmpty());
  ASSERT_NE(ids[0], ids[1]);
  // Match 59 adds the note to the panel's caption that the errors may concern another faculty; its
  // neighbour 60 shows that the note isn't given for other values.
  struct {
    int Match;
    bool Noted;
  } const cases[] = {{59, true}, {60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Match);
    TErrorMap map;
    // The action isn't set, so the entry keeps the default, which shows as a disabled "-" button.
    TReportEntry first;
    first.tarvoID = ids[0].toInt();
    first.match = c.Match;
    first.errorCode = "B12";
    first.errorMsg = "Brak numeru PESEL";
    first.errorLevel = relError;
    // A copy for the same student, with another code, level and action, so the two grid rows can
    // be told apart.
    TReportEntry second = first;
    second.errorCode = "W3";
    second.errorLevel = relWarning;
    second.action.kind = rakAssign;
    map.Add(first);
    map.Add(second);
    // Makes page 0 the remembered one, so opening on the errors tab can come from the map alone.
    TfrmStudentAE::LastPageIndex = 0;
    Open(ids[0], &map);
    TEwdStudentDiplomas* d = W->Diplomas();
    EXPECT_TRUE(W->tsErrors->TabVisible());
    EXPECT_EQ(W->pcZakladki->ActivePage(), W->tsErrors);
    EXPECT_EQ(d->pErrors->Caption(), c.Noted ? "Zdarzenia napotkane podczas operacji grupowej (mogą dotyczyć innego fakultetu)"
                                             : "Zdarzenia napotkane podczas operacji grupowej");
    TLigStringGrid* g = d->errorGrid;
    // The header and two entries. The action column is left out of the text checks below, as its
    // content is in ErrorButtons.
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->FixedCols(), 2);
    const QStringList header = {g->Cells(0, 0), g->Cells(1, 0), g->Cells(2, 0), g->Cells(3, 0), g->Cells(4, 0)};
    EXPECT_EQ(header, QStringList({"L.p.", "Akcja", "Kod zdarzenia", "Poziom", "Komunikat"}));
    EXPECT_EQ(QStringList({g->Cells(0, 1), g->Cells(2, 1), g->Cells(3, 1), g->Cells(4, 1)}),
              QStringList({"1", "B12", "Błąd", "Brak numeru PESEL"}));
    EXPECT_EQ(QStringList({g->Cells(0, 2), g->Cells(2, 2), g->Cells(3, 2)}), QStringList({"2", "W3", "Ostrzeżenie"}));
    // One button for each entry, in the order of the map: index 0 belongs to grid row 1.
    ASSERT_EQ(d->ErrorButtons.size(), 2u);
    EXPECT_EQ(d->ErrorButtons[0]->Caption(), "-");
    EXPECT_FALSE(d->ErrorButtons[0]->Enabled());
    EXPECT_EQ(d->ErrorButtons[1]->Caption(), "Przypisz");
    EXPECT_TRUE(d->ErrorButtons[1]->Enabled());
    d->ErrorButtons[1]->Click();  // assigning does nothing yet
    // The next student, without errors: the tab hidden, the first tab shown.
    W->Free();
    // Open frees W if it is set, so without this line the window would be freed twice.
    W = nullptr;
    // The same map is passed on, as when going through a group of students; entries are looked up
    // by the student's ID, and this one has none.
    Open(ids[1], &map);
    EXPECT_FALSE(W->tsErrors->TabVisible());
    EXPECT_EQ(W->pcZakladki->ActivePageIndex(), 0);
    EXPECT_TRUE(W->Diplomas()->ErrorButtons.empty());
  }
  // Without a map the tab stays hidden.
  Open(ids[0]);
  EXPECT_FALSE(W->tsErrors->TabVisible());
}

TEST_P(StudentDiplomasServerTest, FTwoOpensTheWindowWithTheStudentsDiplomas) {
  // Lets the list open the real edit window; TearDown removes the hook again.
  InstallStudentEditHook();
  RegisterEwdStudentsListWindow();
  auto* form = OpenFromMenu<TfrmEwdStudentsList>("acEwdStudentsList", "F2", EwdStudentsListFormKind);
  ASSERT_NE(form, nullptr);
  TLigGrid* g = form->FrameEwdStudentsList->gStudents;
  SettleGrid(g);
  // The edit button works on the current row, so the list must not be empty.
  ASSERT_GT(g->CachedRowsCurrent(), 0);
  int shown = 0;
  // Set up before the click below, which returns once the modal window is closed.
  UiTest::ModalResponder look([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmStudentAE*>(&AForm);
    if (!w) return;
    ++shown;
    TEwdStudentDiplomas* d = w->Diplomas();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tsDissertations->Caption(), "Dyplomowania");
    // The diplomas are limited to the student being edited and to rows not marked as deleted, with
    // the session's own character for false.
    EXPECT_EQ(d->ogDissertations->SQL_Filter,
              QStringLiteral("D.STUD_ID='%1' and D.DEL='%2'").arg(w->EwdID(), Session->CharFalse()));
    EXPECT_FALSE(w->tsErrors->TabVisible());
    // Closes the window from within the responder; otherwise the click would never return.
    w->aCloseExecute();
  });
  form->FrameEwdStudentsList->LigNavButtonClick(nullptr, onbEdit);
  EXPECT_EQ(shown, 1);
}

// Runs the four tests on both databases, named by the parameter.
INSTANTIATE_TEST_SUITE_P(Db, StudentDiplomasServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
