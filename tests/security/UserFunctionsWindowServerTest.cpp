// The user functions window as a real offscreen window against the stand-in
// server on both databases, through the real user-functions gateway and the
// real function choice dialog: the person grid shows whole persons and the
// function grid the current person's functions by code; a group removal
// takes one function from every chosen person; a group assignment of two
// functions to five persons leaves ten rows, a held one skipped without a
// message; removing functions with none selected removes nothing.
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <cmath>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LibProgressBar.h"
#include "platform/ui/UiTest.h"
#include "security/User.Dialogs.Choose.h"
#include "security/User.Functions.List.h"
#include "security/User.PickList.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "tests/support/GridSettle.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Drives the user functions window with clicks, keys and filters and checks both its grids and the
// rows in G_USERS_ASSIGNED_FUNCTION. Every test starts with students 291 to 295 each holding
// functions 1 and 2, ten rows in all. Modal dialogs block the call that opens them, so a responder
// is set up beforehand to answer them. After each step that reads data the grid is settled before
// its rows are counted. The later tests add persons through the nested dialogs, search by surname
// and abort a running addition.
class UserFunctionsWindowTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The grids read through these hooks, so they are installed before a window is made.
    InstallUniversalGridHooks();
    // Rows left by an interrupted run would break the count of ten, so the range is cleared before
    // it is filled as well as after.
    Clean();
    for (int f : {1, 2})
      DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS, "
                              "SELF_ONLY) SELECT 1, ID, %1, 1, 0, 0, %2 FROM E_STUDENTS WHERE %3")
                   .arg(f)
                   .arg(Postgres() ? "FALSE" : "'N'")
                   .arg(kStudents));
  }
  void TearDown() override {
    Clean();
    LoggedInTest::TearDown();
  }
  // The same range as kStudents, here over WHO_ID. The two have to change together, as do the
  // filters in the tests.
  void Clean() { Direct(QStringLiteral("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 1 AND WHO_ID BETWEEN 291 AND 295")); }
  int Held(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 1 AND WHO_ID BETWEEN 291 AND 295 AND " +
                       AWhere)
        .toInt();
  }
  // Answers the function choice dialog with the functions AIDs.
  static std::unique_ptr<UiTest::ModalResponder> ChooseFunctions(QList<int> AIDs) {
    // The list is captured by value because the responder is used after this function has
    // returned.
    return std::make_unique<UiTest::ModalResponder>([AIDs](TCustomForm& AForm) {
      auto* d = dynamic_cast<TfrmChooseFunctionDialog*>(&AForm);
      // Other dialogs are left alone.
      if (!d) return;
      for (int i = 0; i < d->lfFunction->Items().Count(); ++i)
        d->lfFunction->SetItemChecked(i, AIDs.contains(d->lfFunction->GetItemIntID(i)));
      d->bbOK->Click();
      // If OK did not close the dialog, it is cancelled, so that the test fails on its counts
      // instead of waiting in the modal loop.
      if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
    });
  }
  static constexpr const char* kStudents = "ID BETWEEN 291 AND 295";
};

TEST_P(UserFunctionsWindowTest, ShowsWholePersonsAndAssignsForTheChosen) {
  // The counts below assume five students with these IDs, so a gap in the test data stops the test
  // here.
  ASSERT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE %1").arg(kStudents)).toInt(), 5);
  auto* window = Make<TfrmUserFunctions>(nullptr);
  // Set before the window is shown, so that its reads stay within the five students.
  window->gUsers->SQL_BaseFilter = "WHO = 1 AND WHO_ID BETWEEN 291 AND 295";
  UiTest::ShowAndWait(window);
  window->ApplyFilter();
  SettleGrid(window->gUsers);
  EXPECT_EQ(window->gUsers->CachedRowsCurrent(), 5);
  // The function grid follows the current person, so it is settled after the person grid.
  SettleGrid(window->gFunctions);
  ASSERT_EQ(window->gFunctions->CachedRowsCurrent(), 2);
  // The fixed rows are the header; data starts at the row after them.
  const int first = window->gFunctions->FixedRows();
  EXPECT_EQ(window->gFunctions->GetCellAsInt("FUNCTION_ID", first), 1);
  EXPECT_EQ(window->gFunctions->GetCellAsInt("FUNCTION_ID", first + 1), 2);
  const QImage shot = UiTest::Grab(window);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmUserFunctions.png")));
  window->SetBounds(window->Left(), window->Top(), 1201, 600);
  UiTest::ProcessEvents();
  // The function panel takes half the client width, rounded and not cut: a width of 1201 would
  // give 601, where integer division gives 600.
  EXPECT_EQ(window->pFunctions->Width(), int(std::lround(window->ClientWidth() / 2.0)));

  // No function row selected: nothing goes.
  window->RemoveSelectedFunctions();
  EXPECT_EQ(Held("1=1"), 10);

  // The steps depend on their order. The first takes function 2 from all five, so the second can
  // give it back to all five. Function 3 is then held by one person and added for the other four.
  struct Step {
    const char* Name;
    bool Remove;
    QList<int> Functions;
    int Function2, Function3;  // rows held afterwards
  } steps[] = {
      {"group removal of function 2", true, {2}, 0, 0},
      {"group assignment of 2 and 3, one held", false, {2, 3}, 5, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    // MIN(ID) picks a single student, who holds function 3 before the group gets it.
    if (!s.Remove)  // the held one
      DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS, "
                              "SELF_ONLY) SELECT 1, MIN(ID), 3, 1, 0, 0, %1 FROM E_STUDENTS WHERE %2")
                   .arg(Postgres() ? "FALSE" : "'N'")
                   .arg(kStudents));
    window->gUsers->SelectAllRows();
    // Kept in a variable, because the responder has to live until GroupOperation has shown its
    // dialog.
    auto answer = ChooseFunctions(s.Functions);
    window->GroupOperation(s.Remove);
    SettleGrid(window->gUsers);
    EXPECT_EQ(Held("FUNCTION_ID = 2"), s.Function2);
    EXPECT_EQ(Held("FUNCTION_ID = 3"), s.Function3);
    // Function 1 is in neither step, so its five rows must survive both.
    EXPECT_EQ(Held("FUNCTION_ID = 1"), 5);
    // Rows made through the dialog carry university 1 like those from SetUp.
    EXPECT_EQ(Held("DUNV <> 1"), 0);
  }
  // The function already held must be skipped quietly, without an error box.
  EXPECT_EQ(Msgs->Boxes(), QStringList{});

  // Removing persons: "No" keeps everything, "Yes" takes every function of
  // the two chosen persons and nobody else's.
  window->ApplyFilter();
  SettleGrid(window->gUsers);
  window->gUsers->DeselectAllRows();
  // The first two data rows, which are two persons.
  window->gUsers->AddSelectedRows(window->gUsers->FixedRows(), window->gUsers->FixedRows() + 1);
  const int before = Held("1=1");
  // The answers are used in order: the first question gets "No", the second "Yes".
  Msgs->Answers = {false, true};
  window->RemovePersons();
  EXPECT_EQ(Held("1=1"), before);
  window->RemovePersons();  // the same two, still chosen
  SettleGrid(window->gUsers);
  // Persons are counted, not rows: five less the two chosen leave 3. The grid has to show the same
  // number after its own refresh.
  EXPECT_EQ(DirectValue("SELECT COUNT(DISTINCT WHO_ID) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 1 AND WHO_ID "
                        "BETWEEN 291 AND 295").toInt(),
            3);
  EXPECT_EQ(window->gUsers->CachedRowsCurrent(), 3);
  EXPECT_EQ(Msgs->Boxes(), (QStringList(2, QStringLiteral("question: Czy na pewno chcesz usunąć [b]wszystkie funkcje "
                                                          "wybranych użytkowników[/b] z bazy danych?"))));
  window->Free();
}

// The filters of the page select the persons they name.
TEST_P(UserFunctionsWindowTest, FiltersSelectThePersonsTheyName) {
  // Gives function 3 to one student only, so that one of the cases below has a result other than
  // all or none.
  DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS, SELF_ONLY) "
                          "SELECT 1, MIN(ID), 3, 1, 0, 0, %1 FROM E_STUDENTS WHERE %2")
               .arg(Postgres() ? "FALSE" : "'N'")
               .arg(kStudents));
  auto* window = Make<TfrmUserFunctions>(nullptr);
  window->gUsers->SQL_BaseFilter = "WHO = 1 AND WHO_ID BETWEEN 291 AND 295";
  UiTest::ShowAndWait(window);
  ASSERT_GT(window->lfDUnv->Items().Count(), 0);
  // The key comes from the filter's first item, and the expected number for it from the database,
  // so the case does not depend on which university is listed first.
  const QString university = QString::number(window->lfDUnv->GetItemIntID(0));
  struct Case {
    const char* Name;
    TLigFilter* Filter;
    QString Key;
    int Persons;
  } cases[] = {
      {"students", window->lfUserType, "1", 5},
      {"system users", window->lfUserType, "4", 0},
      {"a function all hold", window->lfFunction, "2", 5},
      {"a function one holds", window->lfFunction, "3", 1},
      {"the first university", window->lfDUnv, university,
       DirectValue("SELECT COUNT(DISTINCT WHO_ID) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 1 AND WHO_ID BETWEEN 291 AND "
                   "295 AND DUNV = " + university).toInt()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the previous case's choice; otherwise the filters would add up and the user type
    // without persons would empty the later results.
    window->ClearFilter();
    c.Filter->ChooseOne(c.Key);
    window->ApplyFilter();
    SettleGrid(window->gUsers);
    EXPECT_EQ(window->gUsers->CachedRowsCurrent(), c.Persons) << window->gUsers->SQL_Filter.toStdString();
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
  window->Free();
}

// Adding persons: the person dialog's staff kind runs the user pick list
// inside it; the chosen accounts get the chosen function.
TEST_P(UserFunctionsWindowTest, AddsChosenStaffThroughThePickList) {
  DirectOk("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) VALUES ('WUF_A', 'Funkcyjny', 'Adam', 2)");
  DirectOk("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) VALUES ('WUF_B', 'Funkcyjna', 'Beata', 2)");
  // Covers accounts of kind 4, which the fixture's Clean does not touch. The functions go first,
  // since they are found through the logins deleted after them.
  auto cleanUp = qScopeGuard([&] {
    Direct("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 4 AND WHO_ID IN (SELECT CODE FROM G_USERS WHERE LOGIN LIKE 'WUF_%')");
    Direct("DELETE FROM G_USERS WHERE LOGIN LIKE 'WUF_%'");
  });
  auto* window = Make<TfrmUserFunctions>(nullptr);
  QString chosenText;
  QStringList seen;
  // One responder answers all three dialogs. Pick() opens the pick list from inside the first
  // dialog's answer, so this lambda is entered again before its first call has ended.
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    seen << AForm.ClassName();
    // Runs however the lambda is left, also after a failed ASSERT, so that no dialog stays open
    // and blocks the test.
    auto close = qScopeGuard([&] {
      if (AForm.ModalResult() == mrNone) AForm.SetModalResult(mrCancel);
    });
    if (auto* d = dynamic_cast<TfrmUserChooseDialog*>(&AForm)) {
      // OK stays disabled until a person has been picked.
      EXPECT_FALSE(d->bbOK->Enabled());
      d->cbType->SetSelectedKey("4");
      // Returns only when the pick list has closed, so the text can be read right after it.
      d->lfUser->Pick();
      chosenText = d->lfUser->Text();
      d->bbOK->Click();
    } else if (auto* pick = dynamic_cast<TfrmUserPickList*>(&AForm)) {
      TLigGrid* grid = pick->frameAdminUser->ogUsers;
      grid->SQL_BaseFilter = "LOGIN LIKE 'WUF_%'";
      pick->frameAdminUser->ApplyFilter();
      SettleGrid(grid);
      ASSERT_EQ(grid->CachedRowsCurrent(), 2);
      // Only the second of the two rows is selected, so a choice that took both or the first would
      // show in the final check.
      grid->AddSelectedRows(grid->FixedRows() + 1, grid->FixedRows() + 1);  // WUF_B, by login
      pick->ChooseClick();
    } else if (auto* f = dynamic_cast<TfrmChooseFunctionDialog*>(&AForm)) {
      for (int i = 0; i < f->lfFunction->Items().Count(); ++i)
        f->lfFunction->SetItemChecked(i, f->lfFunction->GetItemIntID(i) == 1);
      f->bbOK->Click();
    }
  });
  window->AddPersons();
  // The order matters: the person is chosen first, then the functions.
  EXPECT_EQ(seen, (QStringList{"TfrmUserChooseDialog", "TfrmUserPickList", "TfrmChooseFunctionDialog"}));
  // Joins the lowest account code and the number of rows. The expected value is WUF_B's code
  // followed by "/1", so a row for WUF_A would change it.
  const QString held = DirectValue(
      "SELECT MIN(WHO_ID) || '/' || COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 4 AND FUNCTION_ID = 1 AND WHO_ID IN "
      "(SELECT CODE FROM G_USERS WHERE LOGIN LIKE 'WUF_%')");
  EXPECT_EQ(held, QStringLiteral("%1/1").arg(DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'WUF_B'")));
  EXPECT_EQ(chosenText, QStringLiteral("B.Funkcyjna"));
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
  window->Free();
}

// Ctrl+1 shows the search bar with the focus in "Nazwisko :" and hides it
// again; Enter there moves the person grid to the person of that surname.
TEST_P(UserFunctionsWindowTest, SearchBarFindsAPersonBySurname) {
  // Both sides are compared in capitals, so the letter case of the stored surname does not matter.
  const QString name = DirectValue("SELECT NAME FROM E_STUDENTS WHERE ID = 294").toUpper();
  ASSERT_FALSE(name.isEmpty());
  auto* window = Make<TfrmUserFunctions>(nullptr);
  // Frees the window also when an ASSERT ends the test early.
  auto free = qScopeGuard([window] { window->Free(); });
  window->gUsers->SQL_BaseFilter = "WHO = 1 AND WHO_ID BETWEEN 291 AND 295";
  UiTest::ShowAndWait(window);
  window->ApplyFilter();
  SettleGrid(window->gUsers);
  ASSERT_EQ(window->gUsers->CachedRowsCurrent(), 5);
  EXPECT_FALSE(window->pSearching->Visible());
  // The same shortcut opens the bar here and closes it at the end.
  UiTest::KeyClick(window, Qt::Key_1, Qt::ControlModifier);
  UiTest::ProcessEvents();
  ASSERT_TRUE(window->pSearching->Visible());
  EXPECT_EQ(window->FocusedControl, window->eName);
  window->eName->SetText(name);
  UiTest::KeyClick(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  SettleGrid(window->gUsers);
  EXPECT_EQ(window->gUsers->GetCurrentRowCell("NAME").toUpper(), name);
  SettleGrid(window->gFunctions);
  EXPECT_EQ(window->gFunctions->CachedRowsCurrent(), 2);
  UiTest::KeyClick(window, Qt::Key_1, Qt::ControlModifier);
  UiTest::ProcessEvents();
  EXPECT_FALSE(window->pSearching->Visible());
}

// "Dodawanie osób…" runs under an abortable progress window, one step per
// person: run through, every chosen student gets both functions; aborted
// after the first student, only that one keeps them. The window is gone
// afterwards either way.
TEST_P(UserFunctionsWindowTest, AddingPersonsRunsUnderAnAbortableProgress) {
  // Stands in for the student choice and hands over five students, whose ownership passes to the
  // list. Returning true means that a choice was made.
  ChooseStudentsHook = [](TComponent*, std::vector<std::unique_ptr<TGenericUser>>& AUsers) {
    for (int id = 291; id <= 295; ++id) AUsers.push_back(std::make_unique<TGenericUser>(1, id));
    return true;
  };
  // The hook is global, so it is removed even if the test stops early.
  auto unhook = qScopeGuard([] { ChooseStudentsHook = nullptr; });
  struct Case {
    const char* Name;
    bool Abort;
    int Rows;
  } cases[] = {{"run through", false, 10}, {"aborted after the first person", true, 2}};
  // Five persons times two functions give 10 rows. Aborted after the first person, the run leaves
  // that person's 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // SetUp has already given these rows, and the first case leaves ten more, so each case has to
    // start from none.
    Clean();
    auto* window = Make<TfrmUserFunctions>(nullptr);
    auto free = qScopeGuard([window] { window->Free(); });
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      auto close = qScopeGuard([&] {
        if (AForm.ModalResult() == mrNone) AForm.SetModalResult(mrCancel);
      });
      if (auto* d = dynamic_cast<TfrmUserChooseDialog*>(&AForm)) {
        // Kind 1 is the student, so Pick() ends in the hook above and opens no further window.
        d->cbType->SetSelectedKey("1");
        d->lfUser->Pick();
        d->bbOK->Click();
      } else if (auto* f = dynamic_cast<TfrmChooseFunctionDialog*>(&AForm)) {
        for (int i = 0; i < f->lfFunction->Items().Count(); ++i)
          f->lfFunction->SetItemChecked(i, f->lfFunction->GetItemIntID(i) <= 2);
        f->bbOK->Click();
      }
    });
    // Watches the progress window between the steps; aborts once the first
    // person holds both functions.
    QString caption;
    QTimer watch;
    // With an interval of 0 the timer fires whenever events are processed, which is how it gets a
    // turn while AddPersons is still running.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      TfrmProgresBar* progress = ProgressWindow();
      if (!progress) return;
      caption = progress->ProgressCaption();
      // Two rows mean that the first person holds both functions. The abort is asked for once, and
      // the addition has to stop before the second person.
      if (c.Abort && !ProgressAborted() && Held("1=1") >= 2) ProgressAbort();
    });
    watch.start();
    window->AddPersons();
    watch.stop();
    // Filled only if the timer saw the progress window, so an empty text would mean that none was
    // shown.
    EXPECT_EQ(caption, QStringLiteral("Dodawanie osób bez przypisanych funkcji..."));
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(Held("1=1"), c.Rows);
    // Only functions 1 and 2 were ticked, so no other may have been written.
    EXPECT_EQ(Held("FUNCTION_ID > 2"), 0);
    EXPECT_EQ(Msgs->Boxes(), QStringList{});
  }
}

// Every test of the fixture runs once for each database, with the name taken from
// LoggedInTest::Name.
INSTANTIATE_TEST_SUITE_P(Db, UserFunctionsWindowTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
