// The settings, the versions and the semester helpers against the stand-in
// server, on both databases.
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/DialogMultiType.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/CodePages.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "shell/settings/taVersions.h"
#include "shell/tools/taTools.h"
#include "tests/foundation/sql/SqlServerFixture.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks the settings object, the version list and the semester helpers against a real request and
// reply exchange, once for each value of the Bool parameter. SetUp keeps a snapshot of the
// G_CONFIG row and of all G_SETTINGS rows, and TearDown writes it back, so a test may change those
// two tables freely. Tests prepare data with Exec and SetSetting and read it back with Row and
// Value, past the code under test. The recorded message boxes and the server's request log show
// what the user was told and what was sent.
class ShellServerTest : public SqlServerTest {
protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // queries below would run on a half-prepared fixture.
    if (HasFatalFailure()) return;
    FConfig = Row("SELECT ID, RECR_TYPE, CURSEM, LASTSEM, MAILHOST, AUTO_DID_SEM FROM G_CONFIG ORDER BY ID");
    // The tests and TearDown index FConfig from 0 to 5, and Row gives an empty vector when the
    // table has no row.
    ASSERT_EQ(FConfig.size(), 6u) << "no G_CONFIG row";
    // Kept as the raw reply and split into rows only in TearDown. The row IDs are not part of it.
    FSettings = Direct("SELECT USER_CD, SETT_NAME, SETT_VALUE FROM G_SETTINGS ORDER BY USER_CD, SETT_NAME");
  }
  void TearDown() override {
    // Scripted answers must not outlive their test, also when a fatal assertion ended it before
    // its own script-clear.
    Server->Control("script-clear");
    // Back to the demo row and settings for the next test.
    Exec(QString("UPDATE G_CONFIG SET RECR_TYPE=%1, CURSEM=%2, LASTSEM=%3, MAILHOST=%4, AUTO_DID_SEM=%5 WHERE ID=%6")
             .arg(Lit(FConfig[1]), Num(FConfig[2]), Num(FConfig[3]), Lit(FConfig[4]), Num(FConfig[5]), FConfig[0]));
    // The table is emptied first so that rows a test added, such as those of user 7, disappear and
    // the inserts below create no duplicates.
    Exec("DELETE FROM G_SETTINGS");
    const auto rows = BodyRows(FSettings.toStdString());
    for (const auto& r : rows)
      Exec(QString("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (%1, %2, %3)")
               .arg(QString::fromStdString(r[0]), Lit(QString::fromStdString(r[1])),
                    Lit(QString::fromStdString(r[2]))));
    SqlServerTest::TearDown();
  }

  // An empty value becomes NULL, so an empty text and a missing one are written alike. Apostrophes
  // are doubled: O'R turns into 'O''R'.
  static QString Lit(const QString& AValue) {
    return AValue.isEmpty() ? "NULL" : "'" + QString(AValue).replace("'", "''") + "'";
  }
  // Counterpart of Row, which hands a null field over as an empty string: here it becomes NULL
  // again instead of leaving a gap in the statement.
  static QString Num(const QString& AValue) { return AValue.isEmpty() ? "NULL" : AValue; }
  // The ASSERT returns from this helper only. The calling test is marked as failed but goes on
  // with its next line.
  void Exec(const QString& ASql) {
    const QString r = Direct(ASql);
    ASSERT_TRUE(r.startsWith("OK")) << ASql.toStdString() << ": " << r.toStdString();
  }
  // Gives the fields of the first row only, in the order of the SELECT. A null arrives as the text
  // "null" and is turned into a null QString; no row gives an empty vector.
  std::vector<QString> Row(const QString& ASelect) {
    std::vector<QString> out;
    const auto rows = BodyRows(Direct(ASelect).toStdString());
    if (!rows.empty())
      for (const auto& f : rows[0]) out.push_back(f == "null" ? QString() : QString::fromStdString(f));
    return out;
  }
  // A missing row reads as "<no row>", so a comparison with an empty string passes for a null or
  // empty field but not for an absent row.
  QString Value(const QString& ASelect) {
    const auto r = Row(ASelect);
    return r.empty() ? QString("<no row>") : r[0];
  }
  // Deleting before inserting leaves one row for the user and name, whether or not there was one.
  // The value goes between quotes as it is, so callers pass texts without apostrophes.
  void SetSetting(int AUser, const QString& AName, const QString& AValue) {
    Exec(QString("DELETE FROM G_SETTINGS WHERE USER_CD=%1 AND SETT_NAME='%2'").arg(AUser).arg(AName));
    Exec(QString("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (%1, '%2', '%3')")
             .arg(AUser)
             .arg(AName, AValue));
  }
  // Counts the logged requests that contain the text, not its occurrences: a statement naming a
  // table twice adds one. Call ClearLog first to leave out earlier traffic.
  int Requests(const std::string& AText) {
    int n = 0;
    for (const auto& e : Server->RequestLog())
      if (QString::fromStdString(e.Body).contains(QString::fromStdString(AText), Qt::CaseInsensitive)) ++n;
    return n;
  }

  // In the order of the SELECT in SetUp: 0 is ID, 2 is CURSEM, 5 is AUTO_DID_SEM.
  std::vector<QString> FConfig;
  QString FSettings;
};

TEST_P(ShellServerTest, LoadReadsTheDemoSettings) {
  TTASettings s;
  EXPECT_TRUE(s.Load()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(s.CurSem, "20251");
  EXPECT_EQ(s.StudentIdentStr, "$IMIE $NAZWISKO ($ALBUM)");
  EXPECT_EQ(s.RecrType, "1");
  EXPECT_EQ(s.MailHost, "smtp.uczelnia.example");
  EXPECT_EQ(s.AutoDidSem, 20251);
  // The flag is held as a stored character, so it is compared with the session's own character for
  // true.
  EXPECT_EQ(s.Zipped, Session->FCharTrue);
  EXPECT_FLOAT_EQ(s.MaxMark, 5);
  EXPECT_FLOAT_EQ(s.MinMark, 2);
  // The expected code is looked up by the status name, so the check does not depend on the number
  // the dictionary row has.
  EXPECT_EQ(s.RecrStatusCD, Value("SELECT CD FROM DIC_STDSTATUS WHERE NME='Student'"));
  EXPECT_EQ(s.CityName, "Gdańsk");
  EXPECT_EQ(s.MailAttSize, 2);
  EXPECT_EQ(s.EnrNumUniq, "MJR");
  EXPECT_TRUE(s.ShowFullRegName);
  EXPECT_EQ(s.PhotoDPI, 300);
  // The demo's due-date range of the charges window.
  EXPECT_EQ(s.ChrgDefDateFrom, EncodeDate(2026, 7, 1));
  EXPECT_EQ(s.ChrgDefDateTo, EncodeDate(2027, 3, 31));
  EXPECT_EQ(s.ConfigID, FConfig[0].toInt());
  // Published for the printouts under their variable names.
  QStringList published;
  // The handler is set after the first Load, so the list holds what one Load publishes, the
  // second.
  s.OnPublishVariable = [&](const QString& N, const QString& V) { published << N + "=" + V; };
  s.Load();
  EXPECT_TRUE(published.contains("CITY_NAME=Gdańsk")) << published.join(", ").toStdString();
  EXPECT_TRUE(published.contains("SCHOOL_NAME_SHORT=UD"));
  // The total also catches a variable that is published twice or was added without a check here.
  EXPECT_EQ(published.size(), 10);
}

// Out-of-range numbers are pulled to the nearest limit and unreadable ones get a default: quality
// 95 gives 90, 10 gives 60 and "x" gives 85; width 100 and 124 give 125, while 500 stays.
TEST_P(ShellServerTest, LoadRules) {
  struct {
    const char* RecrType;
    const char* Quality;
    const char* Width;
    int iRecrType, PhotoQuality, PhotoWidth;
  } cases[] = {{"11", "95", "100", 11, 90, 125}, {nullptr, "10", "500", -1, 60, 500}, {"7", "x", "124", 7, 85, 125}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Quality);
    Exec(QString("UPDATE G_CONFIG SET RECR_TYPE=%1").arg(c.RecrType ? Lit(c.RecrType) : "NULL"));
    SetSetting(0, "PHOTO_QUALITY", c.Quality);
    SetSetting(0, "PHOTO_WIDTH", c.Width);
    Msgs->Clear();
    TTASettings s;
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.iRecrType(), c.iRecrType);
    EXPECT_EQ(s.PhotoQuality, c.PhotoQuality);
    EXPECT_EQ(s.PhotoWidth, c.PhotoWidth);
    // Types 1 to 10 are known. Type 11 and the -1 read from NULL each raise the error box, yet
    // Load still returns true.
    const bool known = c.iRecrType >= 1 && c.iRecrType <= 10;
    EXPECT_EQ(Msgs->Boxes(), known ? QStringList() : QStringList{"error: Nieznany typ rekrutacji w G_CONFIG !!!"});
  }
}

// The global and the user's rows are given opposite values, so each expectation shows which row
// was used. The same settings object is loaded three times, with only its store exchanged in
// between.
TEST_P(ShellServerTest, UserRowsWinOverGlobalOnes) {
  SetSetting(0, "LAYOUT_NO_GRADIENT", Session->FCharTrue);
  SetSetting(7, "LAYOUT_NO_GRADIENT", Session->FCharFalse);
  SetSetting(7, "PHOTO_AUTO_SHOW", Session->FCharFalse);
  TTASettings s;
  TUserLook seen;
  // Load hands the look over through this callback, so seen holds the result of the latest Load.
  s.OnUserLook = [&](const TUserLook& L) { seen = L; };
  ASSERT_TRUE(s.Load());
  EXPECT_EQ(seen.SkinMainColor, 13296600) << "the global row";
  EXPECT_TRUE(seen.NoGradients);
  EXPECT_TRUE(seen.PhotoAutoShow);
  // The store asks the function for the user number. Until here the default store was in use, and
  // user 7's rows had no effect.
  s.SetStore(std::make_shared<TSettingsTableStore>([] { return 7; }));
  ASSERT_TRUE(s.Load());
  EXPECT_FALSE(seen.NoGradients) << "user 7's own row";
  EXPECT_FALSE(seen.PhotoAutoShow);
  EXPECT_EQ(seen.SkinMainColor, 13296600) << "no row of user 7: the global one";
  // User 1's colour comes from the demo rows, as this test writes nothing for that user.
  s.SetStore(std::make_shared<TSettingsTableStore>([] { return 1; }));
  ASSERT_TRUE(s.Load());
  EXPECT_EQ(seen.SkinMainColor, 14862795);
  EXPECT_EQ(seen.SkinGridColor, 0xE2CDCB) << "the default";
}

// The result is checked twice: by plain queries, which show the stored form, and by a second
// settings object, which shows that Load understands what Save wrote.
TEST_P(ShellServerTest, SaveThenLoadRoundTrip) {
  TTASettings s;
  ASSERT_TRUE(s.Load());
  s.CurSem = "20252";
  s.LastSem = "20251";
  s.MailHost = "poczta.example";
  s.AutoDidSem = 20252;
  s.RecrType = "4";
  // The apostrophe would end the SQL literal early if Save did not quote the value.
  s.SchoolNameGen = "Akademii O'Hara";
  s.PhotoQuality = 70;
  s.PhotoColor = true;
  // The enum is stored as a word, checked below as WEEK_LENGTH, and not as its number.
  s.StudPractMode = TStudPractMode::vadWeekLength;
  s.AutoMarks = true;
  ASSERT_TRUE(s.Save()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(AP::InTransaction);
  const auto row = Row("SELECT CURSEM, LASTSEM, MAILHOST, AUTO_DID_SEM, RECR_TYPE FROM G_CONFIG WHERE ID=" +
                       FConfig[0]);
  EXPECT_EQ(row, (std::vector<QString>{"20252", "20251", "poczta.example", "20252", "4"}));
  EXPECT_EQ(Value("SELECT SETT_VALUE FROM G_SETTINGS WHERE USER_CD=0 AND SETT_NAME='SCHOOL_NAME_GEN'"),
            "Akademii O'Hara");
  EXPECT_EQ(Value("SELECT SETT_VALUE FROM G_SETTINGS WHERE USER_CD=0 AND SETT_NAME='STUD_PRACT_MODE'"),
            "WEEK_LENGTH");
  // A fresh object has nothing in memory from the Save, so its values can only come from the
  // database.
  TTASettings back;
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.CurSem, "20252");
  EXPECT_EQ(back.MailHost, "poczta.example");
  EXPECT_EQ(back.SchoolNameGen, "Akademii O'Hara");
  EXPECT_EQ(back.PhotoQuality, 70);
  EXPECT_TRUE(back.PhotoColor);
  EXPECT_TRUE(back.AutoMarks);
  EXPECT_EQ(back.StudPractMode, TStudPractMode::vadWeekLength);
  // A field the test left alone has to survive the round trip too.
  EXPECT_EQ(back.CityName, s.CityName);
}

TEST_P(ShellServerTest, TheQueryLogMasksTheMailPassword) {
  TempDir dir;
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(dir.File("tarvo.log"), AllLogLevels));
  // This switch is shared by the whole process, so it is turned off again right after the Save.
  AP::LogQueries = true;
  TTASettings s;
  ASSERT_TRUE(s.Load());
  // The apostrophe is doubled inside the statement, which makes the end of the password harder to
  // find for the masking.
  s.MailPass = "Tajne'Haslo";
  ASSERT_TRUE(s.Save());
  AP::LogQueries = false;
  // The table holds the real password, so the masking affects the log text and not the statement
  // that is sent.
  EXPECT_EQ(Value("SELECT MAILPASS FROM G_CONFIG"), "Tajne'Haslo");
  QFile f(dir.File("tarvo.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = FromAnsi(f.readAll());
  EXPECT_TRUE(text.contains("MAILPASS='***'")) << text.toStdString();
  EXPECT_FALSE(text.contains("Tajne")) << text.toStdString();
}

// In SQL a comparison with NULL is not true, so an update that looked for the old CURSEM value
// would match no row here. Finding the row by its ID works whatever the semester was.
TEST_P(ShellServerTest, SaveOverANullSemesterWritesTheRowByItsKey) {
  Exec("UPDATE G_CONFIG SET CURSEM=NULL");
  TTASettings s;
  ASSERT_TRUE(s.Load());
  EXPECT_EQ(s.CurSem, "");
  s.CurSem = "20261";
  EXPECT_TRUE(s.Save()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Value("SELECT CURSEM FROM G_CONFIG"), "20261");
}

TEST_P(ShellServerTest, SaveWithoutItsRowIsReportedAndChangesNothing) {
  TTASettings s;
  ASSERT_TRUE(s.Load());
  // No row has this ID, so the update of G_CONFIG has nothing to change. The new city name shows
  // whether G_SETTINGS was written all the same.
  s.ConfigID = 999999;
  s.CityName = "Sopot";
  Msgs->Clear();
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(Msgs->Boxes(), QStringList{"error: (TTASettings.Save) Nie zapisano ustawień: w tabeli G_CONFIG nie ma "
                                       "wiersza o ID=999999."});
  EXPECT_EQ(Value("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME='CITYNAME'"), "Gdańsk");
  EXPECT_FALSE(AP::InTransaction);
}

TEST_P(ShellServerTest, FailedSettingWriteLeavesBothTablesAsBefore) {
  TTASettings s;
  ASSERT_TRUE(s.Load());
  const QString configBefore = Direct("SELECT * FROM G_CONFIG");
  // Ordering by ID also reveals rows that were deleted and inserted again in another order.
  const QString settingsBefore = Direct("SELECT USER_CD, SETT_NAME, SETT_VALUE FROM G_SETTINGS ORDER BY ID");
  s.CurSem = "20262";
  s.CityName = "Sopot";
  // Refuses only a request that names G_SETTINGS and later PHOTO_DPI, so other writes of the same
  // Save can get through before it and have to be rolled back.
  Server->Control("script 02\t*G_SETTINGS*PHOTO_DPI*\tERROR{#}B009: zapis odrzucony{#}");
  Msgs->Clear();
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_FALSE(AP::InTransaction);
  // The script goes before the comparison, so the two reads are answered from the tables.
  Server->Control("script-clear");
  EXPECT_EQ(Direct("SELECT * FROM G_CONFIG"), configBefore);
  EXPECT_EQ(Direct("SELECT USER_CD, SETT_NAME, SETT_VALUE FROM G_SETTINGS ORDER BY ID"), settingsBefore);
}

// Three calls on one object cost two requests in all, so a result of -1 is cached like a found
// record. The period table is emptied first to make the lookup fail.
TEST_P(ShellServerTest, RecruitmentRecordIsCachedForAMinute) {
  Exec("DELETE FROM REG_RECRUITMENT_DATES");
  TTASettings s;
  ClearLog();
  EXPECT_EQ(s.gCurRecSem(), -1);
  EXPECT_EQ(s.gCurRecType(), -1);
  EXPECT_EQ(s.gCurRecSem(), -1);
  EXPECT_EQ(Requests("REG_RECRUITMENT_DATES"), 2) << "the open period, then the last closed one; once";

  const QString T = Session->FCharTrue;
  Exec("INSERT INTO REG_RECRUITMENT_DATES (SEM_ID, TYPE_ID, START_TIME, END_TIME, ACTIVATED) VALUES "
       "(20241, 3, '2024-01-01 00:00:00', '2024-03-01 00:00:00', '" + T + "')");
  Exec("INSERT INTO REG_RECRUITMENT_DATES (SEM_ID, TYPE_ID, START_TIME, END_TIME, ACTIVATED) VALUES "
       "(20251, 4, '2025-01-01 00:00:00', '2025-03-01 00:00:00', '" + T + "')");
  // A new object is needed, as s still holds its cached -1. Of the two closed periods, the one
  // ending on 2025-03-01 wins over 2024-03-01.
  TTASettings closed;
  EXPECT_EQ(closed.gCurRecSem(), 20251) << "the period closed last";
  EXPECT_EQ(closed.gCurRecType(), 4);
  // Running from 2000 to 2999, this period is open on whatever day the test runs, and an open
  // period wins over the closed ones.
  Exec("INSERT INTO REG_RECRUITMENT_DATES (SEM_ID, TYPE_ID, START_TIME, END_TIME, ACTIVATED) VALUES "
       "(20261, 5, '2000-01-01 00:00:00', '2999-01-01 00:00:00', '" + T + "')");
  TTASettings open;
  EXPECT_EQ(open.gCurRecSem(), 20261);
  EXPECT_EQ(open.gCurRecType(), 5);
  // TearDown restores only G_CONFIG and G_SETTINGS, so the test clears this table itself.
  Exec("DELETE FROM REG_RECRUITMENT_DATES");
}

TEST_P(ShellServerTest, ConfigurationTextAndVersionsFromTheServer) {
  Server->Control("config SCHOOL:Akademia Testowa");
  Server->Control("config DBURL:");
  // The middle item has two parts instead of three and is skipped, which is why the count below is
  // 2.
  Server->Control("versions alter:4.28.9:1 bad:1 client:4.29.0:0");
  QString reply;
  SQLGetServerConfig(reply);
  TTASettings s;
  s.LoadConfig(reply);
  EXPECT_EQ(s.SchoolName, "Akademia Testowa");
  EXPECT_EQ(s.DbURL, "") << "removed";
  EXPECT_EQ(s.WorkingAP, "1.0.0") << "the file's item stays";
  SQLGetVersions(reply);
  TTAVersions v;
  v.Load(reply);
  // Fatal, because the results of Find are dereferenced right after it.
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v.Find("alter")->Version, "4.28.9");
  EXPECT_EQ(v.Find("client")->Module, 0);
  Server->Control("config SCHOOL:");
  Server->Control("versions");
  SQLGetVersions(reply);
  v.Load(reply);
  EXPECT_EQ(v.Find("alter")->Version, "1.0.0") << "the file's list again";
  SQLGetServerConfig(reply);
  // Loaded into the same object on purpose: the school name of the first reply must not remain
  // when the new reply has none.
  s.LoadConfig(reply);
  EXPECT_EQ(s.SchoolName, "");
}

TEST_P(ShellServerTest, UnregisterAfterLeaveStopsAtTheFirstRefusal) {
  const auto student = Row("SELECT ID, UNV, ALBUM, DEGNO FROM E_STUDENTS ORDER BY ID");
  ASSERT_EQ(student.size(), 4u);
  Exec("DELETE FROM D_COURSES");
  // Three live entries of one semester: the first is accepted, the second refused, and the third
  // shows whether the work goes on after a refusal.
  for (int i = 0; i < 3; ++i)
    Exec(QString("INSERT INTO D_COURSES (SEM, DEL, UNV, ALBUM, DEGNO) VALUES (20241, '%1', %2, '%3', %4)")
             .arg(Session->FCharFalse, student[1], student[2], student[3]));
  // Another semester's entry and a deleted one are not touched.
  Exec(QString("INSERT INTO D_COURSES (SEM, DEL, UNV, ALBUM, DEGNO) VALUES (20242, '%1', %2, '%3', %4)")
           .arg(Session->FCharFalse, student[1], student[2], student[3]));
  Exec(QString("INSERT INTO D_COURSES (SEM, DEL, UNV, ALBUM, DEGNO) VALUES (20241, '%1', %2, '%3', %4)")
           .arg(Session->FCharTrue, student[1], student[2], student[3]));
  const auto ids = BodyRows(Direct("SELECT ID FROM D_COURSES WHERE SEM=20241 ORDER BY ID").toStdString());
  // The fourth row is the deleted one, as this query does not filter on DEL.
  ASSERT_EQ(ids.size(), 4u);
  const std::string second = ids[1][0];
  // The refusal is tied to the second entry's ID and registered before the catch-all OK, so the
  // first entry succeeds.
  Server->Control("script 28\t*{#}" + second + "{#}*\tERROR{#}B009: student ma oceny{#}");
  Server->Control("script 28\t*\tOK{#}");
  ClearLog();

  // The hook supplies the semester name used in the question. It is process-wide and has to be
  // removed after the call.
  SetSemesterNameHook([](int ACode, QString& AName) {
    AName = QString("Semestr %1").arg(ACode);
    return true;
  });
  QString question;
  bool checked = false;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& d = dynamic_cast<TfrmDialogMultiType&>(F);
    question = d.headerCaption->Caption();
    auto* box = dynamic_cast<TLigCheckBox*>(d.pMain->FindComponent("CHECK_MARKS"));
    // Inside the lambda this ASSERT leaves only the lambda; the checks on question and checked
    // below then fail as well.
    ASSERT_NE(box, nullptr);
    checked = box->Checked();
    box->SetChecked(false);
    F.SetModalResult(mrOk);
  });
  // A removal on 2024-11-05: the winter semester 20241.
  TOOL_UnregisterAfterLeave(student[0], "3", "2024-11-05", "");
  SetSemesterNameHook(nullptr);
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(question, "Czy wypisać studenta z zajęć w semestrze: Semestr 20241?");
  EXPECT_TRUE(checked) << "checked at first";
  QStringList unregisters;
  for (const auto& e : Server->RequestLog())
    if (e.Code == "28") unregisters << QString::fromStdString(e.Body);
  // Two requests, not three: after the refusal the third entry is not sent, and the deleted one is
  // not either.
  ASSERT_EQ(unregisters.size(), 2) << unregisters.join('\n').toStdString();
  EXPECT_TRUE(unregisters[0].contains(QString::fromStdString("{#}" + ids[0][0] + "{#}")));
  EXPECT_TRUE(unregisters[1].contains(QString::fromStdString("{#}" + second + "{#}")));
  EXPECT_TRUE(unregisters[0].endsWith("{#}" + Session->FCharFalse)) << "the marks check was unticked: " << unregisters[0].toStdString();
  EXPECT_EQ(Msgs->Of("error").size(), 1) << Msgs->Boxes().join('\n').toStdString();
}

// Action 10 without an end date gives a warning, and a leave of 244 days only an information. An
// unreadable or empty start date ends silently.
TEST_P(ShellServerTest, UnregisterAfterLeaveChecksTheLeaveDates) {
  struct {
    const char *Action, *Date1, *Date2, *Box;
  } cases[] = {{"10", "2024-11-05", "", "warning"},
               {"10", "2024-11-05", "2025-07-07", "info"},  // 244 days
               {"3", "5.11.24", "", nullptr},
               {"3", "", "", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Date2);
    Msgs->Clear();
    // Answers a dialog that should not appear, so a wrong question fails the call count instead of
    // blocking the test.
    UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrCancel); });
    TOOL_UnregisterAfterLeave("1", c.Action, c.Date1, c.Date2);
    EXPECT_EQ(responder.Calls(), 0);
    EXPECT_EQ(Msgs->Boxes().size(), c.Box ? 1 : 0) << Msgs->Boxes().join('\n').toStdString();
    if (c.Box) {
      EXPECT_TRUE(Msgs->Boxes().value(0).startsWith(c.Box));
    }
  }
  // 243 days are still asked about.
  UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrCancel); });
  TOOL_UnregisterAfterLeave("1", "10", "2024-11-05", "2025-07-06");
  EXPECT_EQ(responder.Calls(), 1);
}

// Bool() runs each test with false and with true. The tests further down belong to the suite as
// well, since gtest expands it at start-up and not at this line.
INSTANTIATE_TEST_SUITE_P(Dialects, ShellServerTest, ::testing::Bool(), DialectName);

}  // namespace

namespace {

TEST_P(ShellServerTest, EntryAuthorOfAUserWithHisOffice) {
  const QString admin = Value("SELECT CODE FROM G_USERS WHERE LOGIN='ADMIN'");
  const QString office = Value("SELECT ID FROM G_OFFICE WHERE CODE='DZ1'");
  // G_USERS is not part of the snapshot, so the old office is remembered and put back by hand.
  const QString oldOffice = Value("SELECT OFFICE FROM G_USERS WHERE CODE=" + admin);
  Exec("UPDATE G_USERS SET OFFICE=" + office + " WHERE CODE=" + admin);
  // Code "0" is accepted only with AcceptZero. An empty code and " NULL " fail even with it, so
  // they are not treated as zero.
  struct {
    QString Code;
    bool AcceptZero, Result;
    QString Label, Name, Office;
  } cases[] = {{admin, false, true, "ADMIN", "Administrator Systemu", "DZ1 - Dziekanat Wydziału 1"},
               {" NULL ", true, false, "", "", ""},
               {"", true, false, "", "", ""},
               {"0", false, false, "", "", ""},
               {"0", true, true, "Samodz. wpis studenta", "", ""},
               {"999999", false, false, "", "", ""}};
  for (const auto& c : cases) {
    // The three outputs start as "x" to show that they are overwritten also when the call returns
    // false.
    QString label = "x", name = "x", off = "x";
    EXPECT_EQ(TOOL_DescribeEntryAuthor(c.Code, label, name, c.AcceptZero, off), c.Result) << c.Code.toStdString();
    EXPECT_EQ(label, c.Label);
    EXPECT_EQ(name, c.Name);
    EXPECT_EQ(off, c.Office);
  }
  // Restores the user and also sets up the last check, which relies on the demo administrator
  // having no office.
  Exec("UPDATE G_USERS SET OFFICE=" + Num(oldOffice) + " WHERE CODE=" + admin);
  QString label, name, off;
  EXPECT_TRUE(TOOL_DescribeEntryAuthor(admin, label, name, false, off));
  EXPECT_EQ(off, "") << "no office";
}

}  // namespace

namespace {

TEST_P(ShellServerTest, CandidatePreferencesInTheRegistrationSemester) {
  const QString T = Session->FCharTrue, F = Session->FCharFalse;
  // REGSEM selects the semester that is counted, so R4 of 20241 gives 0 although it is verified.
  SetSetting(0, "REGSEM", "20251");
  Exec("DELETE FROM REG_PREFERENCE");
  const auto add = [&](const char* ARegNo, int ASem, const QString& ADeleted, const QString& AVerified) {
    Exec(QString("INSERT INTO REG_PREFERENCE (CAND_REGNO, ENR_SEM, DELETED, VERIFIED) VALUES (%1, %2, '%3', '%4')")
             .arg(Lit(ARegNo))
             .arg(ASem)
             .arg(ADeleted, AVerified));
  };
  add("R1", 20251, F, T);
  add("R2", 20251, F, F);
  add("R3", 20251, T, T);
  add("R4", 20241, F, T);
  add("O'R", 20251, F, T);
  // Each zero has its own cause: R2 is not verified, R3 is deleted, R4 belongs to another semester
  // and "none" has no row.
  const std::pair<QString, int> cases[] = {{"R1", 1}, {"R2", 0}, {"R3", 0}, {"R4", 0}, {"O'R", 1}, {"none", 0}};
  for (const auto& [regNo, count] : cases)
    EXPECT_EQ(TOOL_CountCandidatePreferences("VERIFIED", regNo), count) << regNo.toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // A count that fails gives 1; a column that is no plain name is not sent.
  ClearLog();
  // R2 has a true count of 0, so the 1 can only come from the failure path. The log check then
  // shows that nothing was sent.
  EXPECT_EQ(TOOL_CountCandidatePreferences("VERIFIED='t' OR 1", "R2"), 1);
  EXPECT_EQ(Requests("REG_PREFERENCE"), 0);
  // This one is a plain name, so it passes the name check and the query itself fails.
  EXPECT_EQ(TOOL_CountCandidatePreferences("NO_SUCH_COLUMN", "R2"), 1);
  Exec("DELETE FROM REG_PREFERENCE");
}

}  // namespace
