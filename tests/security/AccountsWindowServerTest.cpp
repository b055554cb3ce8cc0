// The accounts list and the user pick list as real offscreen windows against
// the stand-in server on both databases: each filter of the page selects the
// rows it names (the "Aktualny:" item "Tak" means ARC 'N'). The window is
// grabbed to a PNG after load.
#include <QDir>
#include <QElapsedTimer>
#include <set>

#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/UiTest.h"
#include "security/User.Accounts.GUI.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Builds the accounts frame in a real form, lets its grid load, and then steps through the filter
// boxes one item at a time. Two accounts with opposite values in every filtered field are enough,
// since each item must then select exactly one of them. The filter text that the frame produces is
// run as a query of its own, so the check does not depend on what the grid has loaded. Accounts
// made on the way are kept in Made and deleted in TearDown.
class AccountsWindowTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
  }
  void TearDown() override {
    for (int code : Made) {
      Direct(QStringLiteral("DELETE FROM D_UNITS WHERE CREATE_USER = %1").arg(code));
      Direct(QStringLiteral("DELETE FROM G_USERS WHERE CODE = %1").arg(code));
    }
    LoggedInTest::TearDown();
  }
  QString Flag(bool AValue) const {
    return Postgres() ? (AValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                      : (AValue ? QStringLiteral("'T'") : QStringLiteral("'N'"));
  }
  // An account WIN_<ALogin> of the kind, with its flags.
  int MakeUser(const QString& ALogin, int AType, bool AWeb, bool ADesktop, bool AArc, bool AActive) {
    // The common prefix lets the frame's base filter pick out the accounts of this test.
    const QString login = "WIN_" + ALogin;
    DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, NAME, FORENAME, USRTYPE, WEB_ACCESS, DESKTOP_ACCESS, ARC, "
                            "ACCOUNT_ACTIVE) VALUES ('%1', 'Okno', 'Konto', %2, %3, %4, %5, %6)")
                 .arg(login)
                 .arg(AType)
                 .arg(Flag(AWeb), Flag(ADesktop), Flag(AArc), Flag(AActive)));
    const int code = DirectValue(QStringLiteral("SELECT CODE FROM G_USERS WHERE LOGIN = '%1'").arg(login)).toInt();
    Made << code;
    return code;
  }
  // Handles events until the grid has a row or five seconds have passed. A timeout is not reported
  // here; the row count checked after the call shows it.
  static void WaitForRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // Writes the picture only when TARVO_GRAB_DIR is set, so an ordinary run leaves no file behind.
  static void SaveShot(const QImage& AShot, const char* AName) {
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      AShot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  }
  QList<int> Made;
};

TEST_P(AccountsWindowTest, EachFilterSelectsTheRowsItNames) {
  // admin: web, desktop, current, active; user: none of them.
  const int admin = MakeUser("FADM", 1, true, true, false, true);
  const int user = MakeUser("FUSR", 2, false, false, true, false);
  // The form has no owner, so the test frees it at the end.
  TLigForm* form = Make<TLigForm>(nullptr);
  form->SetBounds(0, 0, 900, 520);
  auto* frame = Make<TframeAdminUser>(form);
  frame->SetParent(form);
  frame->SetAlign(alClient);
  frame->DoCreate();
  // Set before the first ApplyFilter, so that the load already brings only the two accounts.
  frame->ogUsers->SQL_BaseFilter = "LOGIN LIKE 'WIN_%'";
  UiTest::ShowAndWait(form);
  frame->ApplyFilter();
  WaitForRows(frame->ogUsers);
  EXPECT_EQ(frame->ogUsers->CachedRowsCurrent(), 2);
  const QImage shot = UiTest::Grab(form);
  EXPECT_FALSE(shot.isNull());
  SaveShot(shot, "frameAdminUser.png");

  // Runs a filter text as the WHERE condition of a direct query and returns the codes found, as a
  // set because their order does not matter.
  auto codesUnder = [&](const QString& AWhere) {
    std::set<int> out;
    for (const auto& row : BodyRows(Server->Sql(("SELECT CODE FROM G_USERS WHERE " + AWhere).toStdString())))
      out.insert(std::stoi(row[0]));
    return out;
  };
  // The order must match AdminUserFilterDefs(), because a case uses the same index for the box and
  // for its caption.
  TLigComboBox* combos[] = {frame->ocbType, frame->ocbWebAccess, frame->ocbDesktopAccess, frame->ocbActual,
                            frame->ocbAccountActive};
  // Item 1 of a box must find the first account and item 2 the second.
  struct Case {
    int Combo, Item;
    std::set<int> Rows;
  } cases[] = {
      {0, 1, {admin}}, {0, 2, {user}}, {1, 1, {admin}}, {1, 2, {user}}, {2, 1, {admin}},
      {2, 2, {user}},  {3, 1, {admin}}, {3, 2, {user}}, {4, 1, {admin}}, {4, 2, {user}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << AdminUserFilterDefs()[c.Combo].Caption << " item " << c.Item);
    // All boxes go back to item 0 first, so only the box under test narrows the rows.
    for (TLigComboBox* cb : combos) cb->SetItemIndex(0);
    combos[c.Combo]->SetItemIndexCh(c.Item);
    // A choice counts as modified until ApplyFilter has taken it over.
    EXPECT_TRUE(frame->FilterModified());
    frame->ApplyFilter();
    EXPECT_FALSE(frame->FilterModified());
    // SQL_Filter has to contain the base filter as well; without it the logged-in administrator
    // and others would join the set.
    EXPECT_EQ(codesUnder(frame->ogUsers->SQL_Filter), c.Rows) << frame->ogUsers->SQL_Filter.toStdString();
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
  form->Free();
}

INSTANTIATE_TEST_SUITE_P(Db, AccountsWindowTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
