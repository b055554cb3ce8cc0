// The user settings' save and the register of disclosures' writes against
// the stand-in server on both databases: a setting that exists only
// globally stays global when one user saves, the lock time under the
// administrator's lock switch, the default login in the ini file; register
// entries saved, refused for a date after today, and flagged deleted.
#include "tests/support/LoggedInFixture.h"

#include "middletier/DataModel.G.Settings.h"
#include "platform/core/IniFiles.h"
#include "security/DataShare.Record.h"
#include "security/taUser.h"
#include "security/taUserSetup.h"
#include "security/taUserSetup.Form.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "platform/ui/UiTest.h"

#include <QImage>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Saves user settings and disclosure entries through the production functions and reads the stored
// rows back with direct SQL. SetupTest covers SaveUserSetup, first with values built in code and
// then through the real window; its tests also check what the session keeps in memory and what
// reaches the ini file. RegisterTest covers saving, refusing and flagging entries. Hooks stand in
// for the administrator's lock switch and the workstation's ini path. They are global, so they are
// reset before the next test can meet them.
class SetupTest : public LoggedInTest {
protected:
  void TearDown() override {
    // The lock test's hook refers to a local of that test, so it must not outlive it.
    AutoLockAppHook = nullptr;
    Direct("DELETE FROM G_SETTINGS WHERE USER_CD = " + Session->FUserCode);
    LoggedInTest::TearDown();
  }
  // User 0 holds the global row of a setting; another user code gives that user's own row.
  QString Setting(int AUser, const QString& AName) {
    return DirectValue(QStringLiteral("SELECT SETT_VALUE FROM G_SETTINGS WHERE USER_CD = %1 AND SETT_NAME = '%2'").arg(AUser).arg(AName));
  }
  QString LockMins() {
    return DirectValue("SELECT LOCK_SCREEN_MINS FROM G_USERS WHERE CODE = " + Session->FUserCode);
  }
  // Login equals ShownLogin, which means the login was not changed, and LockScreenMins is left
  // unset. A test changes only the field it is about.
  TUserSetupValues Values() {
    TUserSetupValues v;
    v.LayoutColor = "$00CDDCB4";
    v.LayoutGrid = "$00D7C8DF";
    v.MailSeparator = ";";
    v.Login = v.ShownLogin = "JKOWALSKI";
    return v;
  }
  QTemporaryDir Dir;
};

TEST_P(SetupTest, AGlobalOnlySettingStaysGlobalAndTheUserGetsHisOwnRow) {
  const int me = Session->FUserCode.toInt();
  const QString global = Setting(0, "LAYOUT_COLOR");
  ASSERT_FALSE(global.isEmpty());
  DirectOk("DELETE FROM G_SETTINGS WHERE USER_CD = " + Session->FUserCode);
  // The delete above went around TSettings, so what it has read is dropped before the next read.
  // That read must then fall back to the global value.
  TSettings::Clear();
  ASSERT_EQ(TSettings::GetStr("LAYOUT_COLOR"), global);
  EXPECT_TRUE(SaveUserSetup(Values(), Dir.filePath("tarvo.ini")));
  // The save must add a row for the user and leave the global row as it was. Checking only the
  // user's row would miss an overwritten global one.
  EXPECT_EQ(Setting(0, "LAYOUT_COLOR"), global);
  EXPECT_EQ(Setting(me, "LAYOUT_COLOR"), "$00CDDCB4");
  EXPECT_EQ(Setting(me, "LAYOUT_GRID"), "$00D7C8DF");
  EXPECT_EQ(Setting(me, "MAIL_CLIENT_SEPARATOR"), ";");
  // The session's copy changes with the save: the text "$00CDDCB4" becomes the number 0x00CDDCB4.
  EXPECT_EQ(CurrentUser().SkinMainColor, 0x00CDDCB4);
  // A blank separator is stored as the comma.
  auto blank = Values();
  blank.MailSeparator = "  ";
  EXPECT_TRUE(SaveUserSetup(blank, Dir.filePath("tarvo.ini")));
  EXPECT_EQ(Setting(me, "MAIL_CLIENT_SEPARATOR"), ",");
}

TEST_P(SetupTest, LockTimeIsWrittenOnlyWhenGivenAndAllowed) {
  // The database and the session start from the same 7, because each case below compares both with
  // the stored value.
  DirectOk("UPDATE G_USERS SET LOCK_SCREEN_MINS = 7 WHERE CODE = " + Session->FUserCode);
  CurrentUser().LockScreenMins = 7;
  struct TCase {
    const char* Typed;
    bool AutoLock, Saved;
    QString Stored;
  };
  // The cases build on each other, so their order matters. The 12 saved by the second survives the
  // refused 0 of the third, and the 0 saved by the fourth survives "abc".
  const std::vector<TCase> cases = {
      {"", false, true, "7"},    // blank: unchanged
      {"12", false, true, "12"},
      {"0", true, false, "12"},  // the administrator's lock is on: 0 is refused
      {"0", false, true, "0"},
      {"abc", false, false, "0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    AutoLockAppHook = [&] { return c.AutoLock; };
    auto v = Values();
    v.LockScreenMins = c.Typed;
    Msgs->Clear();
    EXPECT_EQ(SaveUserSetup(v, Dir.filePath("tarvo.ini")), c.Saved);
    EXPECT_EQ(LockMins(), c.Stored);
    EXPECT_EQ(QString::number(CurrentUser().LockScreenMins), c.Stored);
    // A refused value gives exactly one warning, and an accepted one gives none.
    EXPECT_EQ(Msgs->Of("warning").size(), c.Saved ? 0 : 1);
  }
}

TEST_P(SetupTest, TheLoginGoesToTheIniFileOnlyWhenChanged) {
  const QString ini = Dir.filePath("tarvo.ini");
  EXPECT_TRUE(SaveUserSetup(Values(), ini));
  EXPECT_FALSE(QFile::exists(ini));  // unchanged: the file is not touched
  auto v = Values();
  // ShownLogin stays JKOWALSKI, so the two now differ and the login has to be written.
  v.Login = "ANOWAK";
  EXPECT_TRUE(SaveUserSetup(v, ini));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("LOGIN=ANOWAK"));
  // A file that cannot be written: the warning, and the window may close.
  Msgs->Clear();
  // The folders in this path do not exist, so the file cannot be created. The save still returns
  // true, and the warning has to name the path.
  const QString unwritable = Dir.filePath("brak/katalogu/tarvo.ini");
  EXPECT_TRUE(SaveUserSetup(v, unwritable));
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].contains(unwritable));
}

TEST_P(SetupTest, TheWindowShowsTheUsersValuesAndSavesThem) {
  const QString ini = Dir.filePath("tarvo.ini");
  {
    TIniFile f(ini);
    f.WriteString("USER", "LOGIN", "JKOWALSKI");
  }
  // Refers to the local path, so it is cleared as soon as the window is gone.
  WorkstationIniHook = [&] { return ini; };
  DirectOk("UPDATE G_USERS SET LOCK_SCREEN_MINS = 3 WHERE CODE = " + Session->FUserCode);
  CurrentUser().LockScreenMins = 3;
  CurrentUser().SkinMainColor = 0x00123456;  // no such scheme: the first one
  CurrentUser().SkinGridColor = 0x00654321;  // no such list colour: "Morski"
  QString scheme, grid, login, lock, mins;
  QImage shot;
  // The shown values are copied out before the lock time is changed and OK is clicked. The checks
  // follow after ShowModal returns, when the window is already freed.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* f = dynamic_cast<TfrmUserSetup*>(&F);
    ASSERT_NE(f, nullptr);
    shot = UiTest::Grab(f);
    scheme = f->cmbColorScheme->Text();
    grid = f->cmbGrid->Text();
    login = f->eLogin->Text();
    lock = f->eLockScreenMins->Text();
    mins = f->labMins->Caption();
    f->eLockScreenMins->SetText("15");
    f->btnOK->Click();
  });
  TfrmUserSetup* f = Make<TfrmUserSetup>(nullptr);
  const int result = f->ShowModal();
  f->Free();
  WorkstationIniHook = nullptr;
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(scheme, "Oliwkowy (Domyślny)");
  EXPECT_EQ(grid, "Morski");
  EXPECT_EQ(login, "JKOWALSKI");
  EXPECT_EQ(lock, "3");
  // The word follows the number in the field: 3 takes "minuty".
  EXPECT_EQ(mins, "minuty");
  EXPECT_EQ(LockMins(), "15");
  // The unlisted grid colour is not kept. Saving stores the colour the window fell back to, here
  // $00CDDCB4 for "Morski".
  EXPECT_EQ(Setting(Session->FUserCode.toInt(), "LAYOUT_GRID"), "$00CDDCB4");
  EXPECT_FALSE(shot.isNull());
  // The picture is kept only when the variable names a folder; otherwise the test just checks that
  // one was taken.
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmUserSetup.png"));
}

TEST(SetupWords, MinutesAndColours) {
  const std::vector<std::pair<int, QString>> cases = {{0, "minut"}, {1, "minuta"}, {2, "minuty"}, {4, "minuty"},
                                                      {5, "minut"}, {12, "minut"}, {22, "minut"}};
  for (const auto& [n, word] : cases) EXPECT_EQ(MinutesWord(n), word) << n;
  ASSERT_EQ(SkinColours().size(), 17);
  // "Morski" is the entry the window test above expects for a colour that is not in the list, so
  // moving it shows up here too.
  EXPECT_EQ(SkinColours()[8].Name, "Morski");
  EXPECT_EQ(SkinColours()[0].Key, "$00CAE3D8");
}

// Every entry made here has SHARE_INFO starting with TEST. Rows counts by that prefix and TearDown
// deletes by it, so an entry without it would stay in the table and escape the counts.
class RegisterTest : public LoggedInTest {
protected:
  void TearDown() override {
    Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO LIKE 'TEST%'");
    LoggedInTest::TearDown();
  }
  int Rows(const QString& AWhere = "SHARE_INFO LIKE 'TEST%'") {
    return DirectValue("SELECT COUNT(*) FROM G_DATA_SHARE_REQUEST WHERE " + AWhere).toInt();
  }
  // The ID is left unset, which makes SaveDataShare insert a new entry. A caller that wants an
  // existing one changed sets the ID first.
  TDataShareRecord Record(const QString& AInfo, TDateTime ADate = Date()) {
    TDataShareRecord r;
    r.Student.ID = 3;
    r.DataRecipientCD = 2;
    r.ShareDecisionCD = 1;
    r.ShareDate = ADate;
    r.ShareInfo = AInfo;
    return r;
  }
};

TEST_P(RegisterTest, EntriesAreSavedWithAuditAndNeverDatedAfterToday) {
  QString error;
  ASSERT_TRUE(SaveDataShare(Record("TEST nowy"), error)) << error.toStdString();
  EXPECT_EQ(Rows("SHARE_INFO = 'TEST nowy' AND CREATE_USER = " + Session->FUserCode), 1);
  const int id = DirectValue("SELECT ID FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'TEST nowy'").toInt();
  auto edited = Record("TEST zmieniony");
  // With the ID given, the same row is updated and CHANGE_USER is filled.
  edited.ID = id;
  ASSERT_TRUE(SaveDataShare(edited, error)) << error.toStdString();
  EXPECT_EQ(Rows(QStringLiteral("ID = %1 AND SHARE_INFO = 'TEST zmieniony' AND CHANGE_USER = %2").arg(id).arg(Session->FUserCode)), 1);

  // The date's value counts days, so adding 1 gives tomorrow. Today itself is still allowed.
  EXPECT_FALSE(DataShareDateAllowed(TDateTime(Date().Value() + 1)));
  EXPECT_TRUE(DataShareDateAllowed(Date()));
  // Emptied so that the text compared below can only come from this refusal.
  error.clear();
  EXPECT_FALSE(SaveDataShare(Record("TEST jutro", TDateTime(Date().Value() + 1)), error));
  EXPECT_EQ(error, "Nie można wpisać przyszłej daty");
  EXPECT_EQ(Rows("SHARE_INFO = 'TEST jutro'"), 0);
}

TEST_P(RegisterTest, AFailedSaveGivesItsErrorAndWritesNothing) {
  // The server answers the insert with an error, and the save has to pass it on through its error
  // text instead of reporting success.
  Script("02", "INSERT INTO *", "ERROR{#}B021:odmowa{#}", true);
  QString error;
  EXPECT_FALSE(SaveDataShare(Record("TEST odrzucony"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Rows(), 0);
}

TEST_P(RegisterTest, DeletingFlagsTheChosenEntriesAndAnEmptyConditionNone) {
  QString error;
  for (const char* info : {"TEST a", "TEST b"}) ASSERT_TRUE(SaveDataShare(Record(info), error));
  // The flag is a boolean on PostgreSQL and the letter T on the other database.
  const QString flagged = QStringLiteral("SHARE_INFO LIKE 'TEST%' AND DELETED = %1").arg(Postgres() ? "TRUE" : "'T'");
  // Emptied so that the log shows only what the next call sends. A blank condition must not reach
  // the server at all, since without a condition the update would take in every entry.
  ClearLog();
  EXPECT_EQ(FlagDataShareDeleted("  "), 0);
  EXPECT_TRUE(Log("02").isEmpty());
  EXPECT_EQ(Rows(flagged), 0);
  const int id = DirectValue("SELECT ID FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'TEST a'").toInt();
  // The condition names the table by the alias G, which the caller has to use.
  EXPECT_EQ(FlagDataShareDeleted(QStringLiteral("G.ID IN (%1)").arg(id)), 1);
  EXPECT_EQ(Rows(flagged), 1);
  EXPECT_EQ(Rows(), 2);  // flagged, not removed
}

// Each fixture needs its own instantiation, or its TEST_P cases would not run. Bool() runs them
// once for each database.
INSTANTIATE_TEST_SUITE_P(Db, SetupTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, RegisterTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
