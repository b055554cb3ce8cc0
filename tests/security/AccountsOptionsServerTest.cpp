// The accounts list as a real offscreen frame against the stand-in server on
// both databases: its options and message actions on the chosen accounts
// (group deactivation and activation through the real choice dialog, what
// the password, message and printing windows are handed, an internal message
// to at most 300 users), its search bar, navigator, filter page and
// permission filter.
#include <QElapsedTimer>
#include <QScopeGuard>
#include <set>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/UiTest.h"
#include "security/User.Accounts.GUI.h"
#include "shell/tools/taTools.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/GridSettle.h"
#include "tests/support/LoggedInFixture.h"

// PseudoDictionariesRefresh.cpp
void RefreshPseudoDictionaries();

namespace {

// Runs the accounts frame in an offscreen form over two accounts made for each test, WOP_A and
// WOP_B, and compares what the frame shows with what the database holds. A test sets filters or
// selects rows, lets the grid settle, triggers an action, then checks the rows, the message boxes
// in Msgs and whatever the global window hooks received. The hooks take the place of the real
// windows, so a test sets them before the action. Each test leaves shared tables behind it, so
// TearDown removes every WOP row and clears the hooks.
class AccountsOptionsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    // Both accounts start active and not archived, so a lock has two flags to change. The
    // lower-case names matter too: the recipient lists are expected to carry them as "Konto
    // Opcje".
    for (const char* l : {"A", "B"})
      DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE, ACCOUNT_ACTIVE, ARC) "
                              "VALUES ('WOP_%1', 'opcje', 'konto', 2, %2, %3)")
                   .arg(QString::fromLatin1(l), Postgres() ? "TRUE" : "'T'", Postgres() ? "FALSE" : "'N'"));
    // Two portal permissions for administrators, offered by "Uprawnienia:".
    for (const char* p : {"1", "2"})
      DirectOk(QStringLiteral("INSERT INTO AUTH_PERM (MOD_NAME, PERM_NAME, CODE, USER_TYPE, IDX) "
                              "VALUES ('Konta', 'Konto WOP %1', 'WOP_P%1', 'admin', 90%1)")
                   .arg(QString::fromLatin1(p)));
    // Comes after the permission inserts and before the frame is built, so that the permission
    // filter can offer the two new entries.
    RefreshPseudoDictionaries();
    Form = Make<TLigForm>(nullptr);
    Form->SetBounds(0, 0, 900, 520);
    Frame = Make<TframeAdminUser>(Form);
    Frame->SetParent(Form);
    Frame->SetAlign(alClient);
    Frame->DoCreate();
    // Keeps the seeded accounts of the database out of the grid, which is why tests can expect
    // exact row counts. It is set before the form is shown. In LIKE the underscore matches any one
    // character, so the pattern means WOP, one character, then anything.
    Frame->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WOP_%'";
    UiTest::ShowAndWait(Form);
  }
  // The form goes first, while the database and the hooks it may use are still in place; the null
  // check covers a SetUp that stopped before making it.
  void TearDown() override {
    if (Form) Form->Free();
    // The hooks are globals holding lambdas that refer to a test's local variables, so none may
    // outlive its test.
    SendToListHook = nullptr;
    GroupPasswordsHook = nullptr;
    AdminUserPrintHook = nullptr;
    ArrangeFilterPanelHook = nullptr;
    // Granted permissions go before the permissions themselves, because the subquery finds them
    // through the AUTH_PERM rows deleted next.
    Direct("DELETE FROM AUTH_USER_PERMS WHERE PERMISSION_ID IN (SELECT ID FROM AUTH_PERM WHERE CODE LIKE 'WOP_P%')");
    Direct("DELETE FROM AUTH_PERM WHERE CODE LIKE 'WOP_P%'");
    RefreshPseudoDictionaries();
    Direct("DELETE FROM G_USERS WHERE LOGIN LIKE 'WOP_%'");
    LoggedInTest::TearDown();
  }
  // Selects every row under the current filter. The grid must settle first, so that the selection
  // is made on the rows of the filter just applied.
  void ChooseAll() {
    Frame->ApplyFilter();
    SettleGrid(Frame->ogUsers);
    // Drops what an earlier case in the same test left selected, so that each case starts from a
    // fresh choice.
    Frame->ogUsers->DeselectAllRows();
    Frame->ogUsers->SelectAllRows();
  }
  QString Flags() {
    return Direct("SELECT ACCOUNT_ACTIVE, ARC FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY LOGIN");
  }
  QString Codes() { return Direct("SELECT CODE FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY CODE"); }
  void Settle() { SettleGrid(Frame->ogUsers); }
  int Code(const QString& ALogin) {
    return DirectValue(QStringLiteral("SELECT CODE FROM G_USERS WHERE LOGIN = '%1'").arg(ALogin)).toInt();
  }
  // The logins of the rows under the grid's filter, read straight from the
  // database.
  std::set<QString> LoginsUnderFilter() {
    // A set, so the order of the rows doesn't matter. The query uses the grid's whole SQL_Filter,
    // which includes the base filter, and so checks the condition itself apart from what the grid
    // has cached.
    std::set<QString> out;
    for (const auto& row :
         BodyRows(Server->Sql(("SELECT LOGIN FROM G_USERS WHERE " + Frame->ogUsers->SQL_Filter).toStdString())))
      out.insert(QString::fromStdString(row.at(0)));
    return out;
  }
  // The grid's reads from now on.
  int* CountRefreshes() {
    // Starts again from 0 on every call. The caller gets a pointer to the fixture's counter, not a
    // copy, so reading it after an action shows the refreshes made since this call.
    Refreshes = 0;
    Frame->ogUsers->OnBeforeRefresh = [this](TObject*) { ++Refreshes; };
    return &Refreshes;
  }
  // Raised by the grid's OnBeforeRefresh handler once CountRefreshes has installed it.
  int Refreshes = 0;
  TLigForm* Form = nullptr;
  TframeAdminUser* Frame = nullptr;
};

TEST_P(AccountsOptionsTest, GroupActivationSwitchesTheChosenAccounts) {
  // Booleans as the server's text: a false flag reads "f" on PostgreSQL and "N" on the other
  // database.
  const QString yes = True(), no = Postgres() ? "f" : "N";
  struct Case {
    const char* Radio;
    const char* Caption;
    QString Active, Arc;
  } cases[] = {{"LOCK", "Zablokuj konto", no, yes}, {"UNLOCK", "Odblokuj konto", yes, no}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    // The boxes are compared as a whole list below, so those of the previous case must be gone.
    Msgs->Clear();
    ChooseAll();
    QString header;
    // Has to exist before GroupActivation is called, since the dialog is modal and is answered
    // from inside that call.
    UiTest::ModalResponder answer([&](TCustomForm& AForm) {
      auto* d = dynamic_cast<TfrmDialogMultiType*>(&AForm);
      // Any other window is cancelled, so an unexpected dialog fails the checks below and doesn't
      // leave the test waiting.
      if (!d) return AForm.SetModalResult(mrCancel);
      // Kept for a check after the dialog has closed.
      header = d->headerCaption->Caption();
      UiTest::Find<TLigRadioButton>(d, QStringLiteral("pMain.") + c.Radio)->SetChecked(true);
      d->bbOK->Click();
    });
    Frame->GroupActivation();
    EXPECT_EQ(header, "Zaznaczeni: [b]2[/b]. Wybierz operację:");
    for (const auto& row : BodyRows(Server->Sql(
             "SELECT ACCOUNT_ACTIVE, ARC FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY LOGIN"))) {
      EXPECT_EQ(QString::fromStdString(row.at(0)), c.Active);
      EXPECT_EQ(QString::fromStdString(row.at(1)), c.Arc);
    }
    EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("info: Operacja [b]%1[/b] zakończona powodzeniem.")
                                             .arg(QString::fromLatin1(c.Caption))});
  }
}

TEST_P(AccountsOptionsTest, WindowsAreHandedTheChosenAccounts) {
  // The codes are assigned by the database, so the expected texts are built from what it holds.
  QStringList codes;
  for (const auto& row : BodyRows(Server->Sql("SELECT CODE FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY CODE")))
    codes << QString::fromStdString(row.at(0));
  QStringList handed;
  // Turns a recipient list into one line, for example "message 4:17:Konto Opcje,4:18:Konto Opcje"
  // for codes 17 and 18. The entries are sorted so that the order of selection plays no part.
  auto describe = [&](const char* AWhat, Messaging::TRecipientList& AList) {
    QStringList people;
    for (int i = 0; i < AList.Count(); ++i)
      people << QStringLiteral("%1:%2:%3 %4").arg(AList[i].FType).arg(AList[i].FUserID).arg(AList[i].FForename, AList[i].FName);
    people.sort();
    handed << QString::fromLatin1(AWhat) + u' ' + people.join(u',');
  };
  GroupPasswordsHook = [&](Messaging::TRecipientList& AList) { describe("passwords", AList); };
  SendToListHook = [&](Messaging::TRecipientList& AList) { describe("message", AList); };
  // Printouts and the message generator both arrive here; only the list of kinds tells them apart,
  // "6,1" against "6,20".
  AdminUserPrintHook = [&](TComponent*, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds) {
    handed << QStringLiteral("print %1 %2 rows, kinds %3").arg(AGroup).arg(ARows.Count()).arg(AKinds.join(u','));
  };
  const QString people = QStringLiteral("4:%1:Konto Opcje,4:%2:Konto Opcje").arg(codes.value(0), codes.value(1));
  struct Case {
    const char* Name;
    std::function<void()> Run;
    QString Handed;
  } cases[] = {
      {"group passwords", [&] { Frame->GroupPasswords(); }, "passwords " + people},
      {"internal message", [&] { Frame->InternalMessage(); }, "message " + people},
      {"printouts", [&] { Frame->DoPrint(0); }, "print VARGRP_G_USERS 2 rows, kinds 6,1"},
      {"message generator", [&] { Frame->MessagesGenerator(); }, "print VARGRP_G_USERS 2 rows, kinds 6,20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each action must add exactly one entry, so a window opened twice or a wrong hook shows up in
    // the comparison.
    handed.clear();
    ChooseAll();
    c.Run();
    EXPECT_EQ(handed, QStringList{c.Handed});
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});

  // 301 chosen users are refused, 300 taken.
  DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) SELECT 'WOP_S' || ID, 'masowy', 'konto', 2 "
                          "FROM E_STUDENTS WHERE ID BETWEEN 1 AND 299"));
  // The 299 new accounts and the two from SetUp make 301, one over the limit. The assertion stops
  // the test if E_STUDENTS lacks some of the IDs 1 to 299, as the limit would then not be reached.
  ASSERT_EQ(DirectValue("SELECT COUNT(*) FROM G_USERS WHERE LOGIN LIKE 'WOP_%'").toInt(), 301);
  handed.clear();
  ChooseAll();
  Frame->InternalMessage();
  // A refusal hands over nothing at all, not the first 300.
  EXPECT_EQ(handed, QStringList{});
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Przkroczono maksymalną liczbę użytkowników: [b]300[/b]."});
  // Leaving out WOP_A brings the choice to exactly 300, the largest number accepted.
  Frame->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WOP_%' AND LOGIN <> 'WOP_A'";
  ChooseAll();
  Frame->InternalMessage();
  ASSERT_EQ(handed.size(), 1);
  // 300 recipients joined by commas give 299 commas; the names used here contain none.
  EXPECT_EQ(handed[0].count(u','), 299);
}

// Ctrl+1 and Ctrl+2 open the search bar at "Login :" and "Nazwisko :";
// Enter there finds the account under the first or second sort scheme; Esc
// and the navigator's search button close the bar.
TEST_P(AccountsOptionsTest, SearchBarFindsAnAccountByLoginAndSurname) {
  for (const char* n : {"ALFA", "BETA", "GAMMA"})
    DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE) VALUES ('WOP_%1', '%1', 'konto', 2)")
                 .arg(QString::fromLatin1(n)));
  Frame->ApplyFilter();
  Settle();
  // Three new accounts beside the two from SetUp.
  ASSERT_EQ(Frame->ogUsers->CachedRowsCurrent(), 5);
  EXPECT_FALSE(Frame->pSearch->Visible());
  // The last number is the sort scheme the search is expected to use, counted from 0: login first,
  // surname second.
  const TSearchBarCase cases[] = {
      {"login", Qt::Key_1, Frame->edLogin, "LOGIN", "WOP_BETA", 0},
      {"surname", Qt::Key_2, Frame->edName, "NAME", "GAMMA", 1},
  };
  for (const TSearchBarCase& c : cases) {
    CheckSearchBar(Form, Frame->ogUsers, Frame->pSearch, [this] { Frame->HideSearch(); }, c);
    UiTest::KeyClick(Form, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(Frame->pSearch->Visible()) << c.Name;
  }
  // While a cell is edited Esc undoes the edit and the bar stays; the next
  // Esc closes the bar.
  Frame->ShowSearch(Frame->edName);
  // Starts a cell edit while the bar is open, so that both could react to the same Esc.
  Frame->onUsers->ButtonClick(Frame->onUsers, onbEdit);
  ASSERT_TRUE(Frame->ogUsers->EditorVisible());
  UiTest::KeyClick(Form, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(Frame->ogUsers->EditorVisible());
  EXPECT_TRUE(Frame->pSearch->Visible());
  UiTest::KeyClick(Form, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(Frame->pSearch->Visible());
  // The navigator's button opens the bar at "Login :" and closes it again.
  Frame->onUsers->ButtonClick(Frame->onUsers, onbSearch);
  EXPECT_TRUE(Frame->pSearch->Visible());
  EXPECT_EQ(Form->FocusedControl, Frame->edLogin);
  Frame->onUsers->ButtonClick(Frame->onUsers, onbSearch);
  EXPECT_FALSE(Frame->pSearch->Visible());
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// The navigator: printing hands the rows over, the filter button hides and
// shows the page, and the refresh applies a pending filter in one read; the
// apply button is enabled and the grid darkened exactly while a change waits.
TEST_P(AccountsOptionsTest, NavigatorPrintsTogglesTheFiltersAndApplies) {
  Frame->ApplyFilter();
  Settle();
  QStringList handed;
  AdminUserPrintHook = [&](TComponent*, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds) {
    handed << QStringLiteral("%1 %2 rows, kinds %3").arg(AGroup).arg(ARows.Count()).arg(AKinds.join(u','));
  };
  // No rows were selected with ChooseAll here, so the print falls back to a single row.
  Frame->onUsers->ButtonClick(Frame->onUsers, onbPrint);
  EXPECT_EQ(handed, QStringList{"VARGRP_G_USERS 1 rows, kinds 6,1"});  // the current row

  Frame->onUsers->ButtonClick(Frame->onUsers, onbFilters);
  EXPECT_FALSE(Frame->pFilters->Visible());
  Frame->onUsers->ButtonClick(Frame->onUsers, onbFilters);
  EXPECT_TRUE(Frame->pFilters->Visible());

  EXPECT_FALSE(Frame->btnApplyFilter->Enabled());
  EXPECT_FALSE(Frame->ogUsers->DarkenGrid());
  // Both accounts were made with type 2. Changing WOP_B in the database gives the type filter one
  // account to find.
  DirectOk("UPDATE G_USERS SET USRTYPE = 1 WHERE LOGIN = 'WOP_B'");
  Frame->ocbType->SetItemIndexCh(1);
  EXPECT_TRUE(Frame->FilterModified());
  EXPECT_TRUE(Frame->btnApplyFilter->Enabled());
  EXPECT_TRUE(Frame->ogUsers->DarkenGrid());
  // Counting begins after the filter was changed, so only reads caused by the refresh button are
  // seen.
  const int* reads = CountRefreshes();
  Frame->onUsers->ButtonClick(Frame->onUsers, onbRefresh);
  Settle();
  // One press both applies the pending filter and refreshes, and the two must share a single read.
  EXPECT_EQ(*reads, 1);
  EXPECT_FALSE(Frame->FilterModified());
  EXPECT_FALSE(Frame->btnApplyFilter->Enabled());
  EXPECT_FALSE(Frame->ogUsers->DarkenGrid());
  EXPECT_EQ(LoginsUnderFilter(), std::set<QString>{"WOP_B"});
  EXPECT_EQ(Frame->ogUsers->CachedRowsCurrent(), 1);
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// The navigator's delete asks, then keeps the account rules: an account with
// history stays with the warning naming the table, one without goes; "No"
// deletes nothing.
TEST_P(AccountsOptionsTest, NavigatorDeleteKeepsTheAccountRules) {
  const int a = Code("WOP_A");
  // This class, created by WOP_A, is the one record of history that the warning counts.
  DirectOk(QStringLiteral("INSERT INTO D_UNITS (CODE, SEM, CREATE_USER) VALUES ('WOPH1', 20251, %1)").arg(a));
  // Removes the class even when an assertion leaves the test early, and does so before TearDown
  // deletes the accounts.
  auto units = qScopeGuard([&] { Direct("DELETE FROM D_UNITS WHERE CODE = 'WOPH1'"); });
  // The cases run on the same rows, each starting from what the last one left, so the case that
  // really deletes WOP_B comes last. Boxes lists what may follow the question, and Left the logins
  // that remain.
  struct Case {
    const char* Name;
    const char* Login;
    bool Yes;
    QStringList Boxes;
    QString Left;
  } cases[] = {
      {"answered No", "WOP_B", false, {}, "WOP_A,WOP_B"},
      {"with history", "WOP_A", true,
       {"warning: Nie można skasować tego użytkownika ponieważ zmieniał i/lub dodał on w przeszłości 1 rekord(ów) w "
        "tabeli D_UNITS"},
       "WOP_A,WOP_B"},
      {"without history", "WOP_B", true, {}, "WOP_A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Frame->ApplyFilter();
    Settle();
    // The search takes its values in the order of the current scheme's columns, so the login
    // scheme has to be set before a login is searched for.
    Frame->ogUsers->QuietChangeSortScheme(0);
    Frame->ogUsers->Search(Frame->ogUsers->CurrentSortScheme(), {QString::fromLatin1(c.Login)});
    Settle();
    // Stops here if the search landed elsewhere, since the delete works on the current row.
    ASSERT_EQ(Frame->ogUsers->GetCurrentRowCell("LOGIN"), c.Login);
    Msgs->Clear();
    // The answer waiting for the question that the delete will ask.
    Msgs->Answers = {c.Yes};
    Frame->onUsers->ButtonClick(Frame->onUsers, onbDelete);
    Settle();
    QStringList boxes = Msgs->Boxes();
    // Must hold before takeFirst, which may not be called on an empty list.
    ASSERT_FALSE(boxes.isEmpty());
    // Takes the question off the list, leaving only the boxes that came after it.
    EXPECT_TRUE(boxes.takeFirst().startsWith("question: "));
    EXPECT_EQ(boxes, c.Boxes);
    QStringList left;
    for (const auto& row : BodyRows(Server->Sql("SELECT LOGIN FROM G_USERS WHERE LOGIN LIKE 'WOP_%' ORDER BY LOGIN")))
      left << QString::fromStdString(row.at(0));
    EXPECT_EQ(left.join(u','), c.Left);
    EXPECT_EQ(Frame->ogUsers->CachedRowsCurrent(), int(left.size()));
  }
}

// The navigator's edit opens the cell's editor in place; Enter writes the
// cell, unless the account rules refuse the change (the logged-in
// administrator demoting himself, the only usable one).
TEST_P(AccountsOptionsTest, NavigatorEditWritesTheCellInPlace) {
  // The administrator with the lowest code outside the test's own accounts; after the demotions
  // below he is the only one left.
  const QString me = DirectValue("SELECT MIN(CODE) FROM G_USERS WHERE USRTYPE = 1 AND LOGIN NOT LIKE 'WOP_%'");
  QStringList others;
  for (const auto& row : BodyRows(Server->Sql(("SELECT CODE FROM G_USERS WHERE USRTYPE = 1 AND CODE <> " + me).toStdString())))
    others << QString::fromStdString(row.at(0));
  // Set up before the demotion, so that the other administrators get their type back however the
  // test ends. An empty list is skipped because "IN ()" is not valid SQL.
  auto restore = qScopeGuard([&] {
    if (!others.isEmpty()) Direct("UPDATE G_USERS SET USRTYPE = 1 WHERE CODE IN (" + others.join(u',') + ")");
  });
  if (!others.isEmpty()) DirectOk("UPDATE G_USERS SET USRTYPE = 2 WHERE CODE IN (" + others.join(u',') + ")");
  // The parentheses keep the OR together if further conditions are joined to it with AND.
  Frame->ogUsers->SQL_BaseFilter = QStringLiteral("(LOGIN LIKE 'WOP_%' OR CODE = %1)").arg(me);
  // Value is what gets entered and Stored what the database must hold afterwards; for a refused
  // change Stored is the old value.
  struct Case {
    const char* Name;
    QString Code, Column, Value;
    QString Stored;
    bool Refused;
  } cases[] = {
      {"a phone", QString::number(Code("WOP_A")), "PHONE", "600100200", "600100200", false},
      {"the last administrator demoted", me, "USRTYPE", "2", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    Frame->ApplyFilter();
    Settle();
    TLigGrid* g = Frame->ogUsers;
    // Walks down from the first row to the wanted code. The walk also ends at the last cached row,
    // and the assertion after it catches a code that was not found.
    g->First();
    Settle();
    while (g->GetCurrentRowCell("CODE") != c.Code && g->CurrentRow() < g->CachedRowsCurrent()) g->Next();
    ASSERT_EQ(g->GetCurrentRowCell("CODE"), c.Code);
    int col = -1;
    // Looks for the column by name among grid positions 1 to 19, since its place isn't fixed here;
    // col stays -1 when there is no such column, which the next assertion reports.
    for (int i = 1; i < 20 && col < 0; ++i)
      if (g->ColNameByOrderOnGrid(i) == c.Column) col = i;
    ASSERT_GE(col, 0);
    g->SelectCell(col, g->CurrentRow());
    Frame->onUsers->ButtonClick(Frame->onUsers, onbEdit);
    ASSERT_TRUE(g->EditorVisible());
    // The column decides which editor opens: a combo box for values from a list, such as the
    // account type, or a plain edit for text such as the phone.
    if (TLigComboBox* combo = g->CellCombo(); combo && combo->Visible()) {
      // Choosing an item ends the edit.
      const int before = combo->ItemIndex();
      // Used only to learn which index belongs to the key. The old index is then put back, so that
      // the final SetItemIndexCh is a real change from the old item to the new one, as a user's
      // choice would be.
      combo->SetSelectedKey(c.Value);
      const int chosen = combo->ItemIndex();
      combo->SetItemIndex(before);
      combo->SetItemIndexCh(chosen);
    } else {
      g->CellEdit()->SetText(c.Value);
      UiTest::KeyClick(Form, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    UiTest::ProcessEvents();
    EXPECT_FALSE(g->EditorVisible());
    // Read from the database and not from the grid, so a refused value that merely stayed on the
    // screen can't be mistaken for a stored one.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT %1 FROM G_USERS WHERE CODE = %2").arg(c.Column, c.Code)), c.Stored);
    EXPECT_EQ(Msgs->Of("warning").size(), c.Refused ? 1 : 0) << Msgs->Boxes().join(u'|').toStdString();
  }
}

// "Uprawnienia:" offers the administrators' permissions; the rows are the
// accounts holding any chosen one, nobody for one nobody holds, everybody
// with none chosen. "Czyszczenie filtrów" then clears every filter and reads
// once.
TEST_P(AccountsOptionsTest, PermissionFilterAndClearingTheFilters) {
  // The filter is driven by permission IDs, which the database assigns, so they are looked up by
  // code.
  const QString perm1 = DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = 'WOP_P1'"),
                perm2 = DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = 'WOP_P2'");
  DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (%1, 4, %2)")
               .arg(perm1)
               .arg(Code("WOP_A")));
  // A student's permission with WOP_B's number: another kind of person.
  DirectOk(QStringLiteral("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (%1, 1, %2)")
               .arg(perm2)
               .arg(Code("WOP_B")));
  QStringList offered;
  for (int i = 0; i < Frame->lfPermissions->Items().Count(); ++i) offered << Frame->lfPermissions->Items().Get(i);
  EXPECT_TRUE(offered.contains("Konto WOP 1") && offered.contains("Konto WOP 2")) << offered.join(u'|').toStdString();
  // A permission meant for another kind of user must not be offered.
  EXPECT_FALSE(offered.contains(QStringLiteral("Przeglądanie ocen")));

  // Several keys mean any of them: WOP_A holds only the first permission and still appears under
  // both together.
  struct Case {
    const char* Name;
    QString Keys;
    std::set<QString> Logins;
  } cases[] = {
      {"held by one", perm1, {"WOP_A"}},
      {"held by nobody of the kind", perm2, {}},
      {"either", perm1 + u',' + perm2, {"WOP_A"}},
      {"none chosen", QString(), {"WOP_A", "WOP_B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Frame->lfPermissions->ChooseKeys(c.Keys);
    Frame->ApplyFilter();
    EXPECT_EQ(LoginsUnderFilter(), c.Logins) << Frame->ogUsers->SQL_Filter.toStdString();
  }

  // Sets three filters that together match nobody, so the rows seen after clearing can only come
  // from the cleared filter.
  Frame->lfPermissions->ChooseKeys(perm2);
  Frame->ocbActual->SetItemIndexCh(2);
  Frame->ocbAccountActive->SetItemIndexCh(2);
  Frame->ApplyFilter();
  Settle();
  ASSERT_EQ(LoginsUnderFilter(), std::set<QString>{});
  const int* reads = CountRefreshes();
  Frame->btnClearAll->Click();
  Settle();
  // Several filters are reset by one click, but the grid must not read once for each.
  EXPECT_EQ(*reads, 1);
  for (TLigComboBox* cb : {Frame->ocbType, Frame->ocbWebAccess, Frame->ocbDesktopAccess, Frame->ocbActual,
                           Frame->ocbAccountActive})
    EXPECT_EQ(cb->ItemIndex(), 0) << cb->Name().toStdString();
  EXPECT_EQ(Frame->lfPermissions->ChoosenCount(), 0);
  // With nothing chosen the filter shrinks back to the base filter alone.
  EXPECT_EQ(Frame->ogUsers->SQL_Filter, "LOGIN LIKE 'WOP_%'");
  EXPECT_FALSE(Frame->FilterModified());
  EXPECT_EQ(Frame->ogUsers->CachedRowsCurrent(), 2);
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// A wider frame re-flows the page: the filters widen into the free width and
// stay left of the page's buttons; a change not applied yet stays pending
// and nothing is read.
TEST_P(AccountsOptionsTest, ResizeReflowsTheFilterPage) {
  // The re-flow happens through this hook, so it has to be set before the form is resized; the
  // other tests leave it empty.
  ArrangeFilterPanelHook = TOOL_ArrangeFilterPanel;
  Frame->ApplyFilter();
  Settle();
  struct Case {
    const char* Name;
    bool Pending;
  } cases[] = {{"nothing pending", false}, {"a change pending", true}};
  // Carried from case to case so that the form grows each time, from 900 to 1200 and then to 1500.
  int width = Form->Width();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Pending) Frame->ocbWebAccess->SetItemIndexCh(1);
    // Measured afresh in each case, because the previous case has already widened the filters.
    const int before = Frame->ocbType->Width();
    const int* reads = CountRefreshes();
    width += 300;
    Form->SetBounds(0, 0, width, Form->Height());
    UiTest::ProcessEvents();
    EXPECT_GT(Frame->ocbType->Width(), before);
    // The right edge of the permission filter may touch the panel with the buttons but not run
    // under it.
    EXPECT_LE(Frame->lfPermissions->Left() + Frame->lfPermissions->Width(), Frame->pFiltersClose->Left());
    // Resizing must neither apply a waiting change nor make one up, so the state is the same as
    // before.
    EXPECT_EQ(Frame->FilterModified(), c.Pending);
    EXPECT_EQ(Frame->btnApplyFilter->Enabled(), c.Pending);
    EXPECT_EQ(*reads, 0);
  }
}

// Runs each test twice, once for each value of the flag, which stands for the two databases.
INSTANTIATE_TEST_SUITE_P(Db, AccountsOptionsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
