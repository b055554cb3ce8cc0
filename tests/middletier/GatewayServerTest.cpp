// The gateways of settings, marks, users, user functions, student cards and
// group sets against the stand-in server on both databases.
#include <algorithm>
#include "tests/support/LoggedInFixture.h"

#include "middletier/DataModel.Abstract.Footer.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/DataModel.SELS.Legitimation.h"
#include "middletier/Gateway.D.GroupSet.Factory.h"
#include "middletier/Gateway.G.MarkConfig.Factory.h"
#include "middletier/Gateway.G.Settings.Factory.h"
#include "middletier/Gateway.G.User.Factory.h"
#include "middletier/Gateway.G.UserFunctions.Factory.h"
#include "middletier/Gateway.SELS.Legitimation.Factory.h"
#include "middletier/Students.Shared.h"
#include "tests/platform/sql/QStringPrint.h"

namespace {

// Each test runs once per database, and rows written with DirectOk outlive the test. Tests
// therefore delete their own rows before inserting them, so that a run cut short doesn't make the
// next one fail.
class GatewayTest : public LoggedInTest {
protected:
  // The session keeps the code as text, while user keys and footers take a number.
  int UserCode() const { return Session->FUserCode.toInt(); }
  // Returns the bodies of the "02" entries logged since the last ClearLog. Tests that count
  // statements call ClearLog directly before the action, or earlier traffic would be counted too.
  QStringList Statements() {
    QStringList out;
    for (const auto& e : Log("02")) out << e.Body;
    return out;
  }
  // A student of its own (album per dialect), its ID.
  int AddStudent(const QString& AAlbum, int ARecKind) {
    // Clears a student left by an earlier run under the same album, so that the ID read back below
    // belongs to the new row alone.
    DirectOk(QStringLiteral("DELETE FROM E_STUDENTS WHERE ALBUM = '%1'").arg(AAlbum));
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, EMAIL, REC_KIND) "
                            "VALUES (1, '%1', 1, 'Zielińska', 'Ewa', 'ewa@uczelnia.example', %2)")
                .arg(AAlbum)
                .arg(ARecKind));
    // The INSERT names no ID, so the database supplies it and it has to be looked up by album.
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ALBUM = '%1'").arg(AAlbum)).toInt();
  }
};

}  // namespace

// The rows have to be in place before the first TSettings call, because that call loads the
// settings once and later reads come from memory.
TEST_P(GatewayTest, SettingsReadUserOverGlobalWithDefaults) {
  // In LIKE the underscore stands for any one character, so this removes names starting with MT
  // and at least one more character.
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'MT_%'");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MT_EMPTY', '')");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MT_TEXT', 'abc')");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MT_NUM', ' 2,5 ')");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MT_WHEN', '2025-03-04 13:45:00')");
  EXPECT_EQ(TSettings::GetStr("MULTIPLE_MARKS_SEPARATOR"), ";") << "the user's value over the global one";
  EXPECT_EQ(TSettings::GetStr("SCHOOL_NAME_SHORT"), "UD");
  // Two values have been read, yet one statement is expected. The DirectOk statements above don't
  // show up in this log.
  EXPECT_EQ(Log("02").size(), 1) << "loaded once, then served from memory";
  EXPECT_EQ(Log("02").value(0).Body.contains("USER_CD='" + Session->FUserCode + "' or USER_CD = '0'"), true)
      << Log("02").value(0).Body.toStdString();
  // A missing name and an unreadable value are different cases: GetInt gives -1 for MT_NONE but 0
  // for the text "abc", while GetFloat gives -1 for that text. Numbers are trimmed and may use a
  // comma, so " 2,5 " reads as 2.5. An empty stored value counts as absent for StrDef.
  struct TCase {
    const char* What;
    QString Got, Expected;
  } cases[] = {
      {"empty value gives the default", TSettings::StrDef("MT_EMPTY", "dom"), "dom"},
      {"missing text", TSettings::GetStr("MT_NONE"), ""},
      {"no integer", QString::number(TSettings::GetInt("MT_TEXT")), "0"},
      {"missing integer", QString::number(TSettings::GetInt("MT_NONE")), "-1"},
      {"integer default", QString::number(TSettings::IntDef("MT_NONE", 7)), "7"},
      {"float with a comma", QString::number(TSettings::GetFloat("MT_NUM")), "2.5"},
      {"no float", QString::number(TSettings::GetFloat("MT_TEXT")), "-1"},
      {"boolean of text", QString::number(TSettings::GetBool("MT_TEXT")), "0"},
      {"names are case-sensitive", TSettings::GetStr("school_name_short"), ""},
      {"date-time", FormatDateTime("yyyy-mm-dd hh:nn", TSettings::GetDateTime("MT_WHEN")), "2025-03-04 13:45"},
      {"missing date-time", QString::number(TSettings::GetDateTime("MT_NONE").Value()), "0"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.What;
  // TDateTime counts in days, so 1.0 / 24 allows one hour between the server's clock and the local
  // one.
  EXPECT_LT(std::abs(TSettings::DateTimeDef("MT_NONE", TDateTime(-1)).Value() - Now().Value()), 1.0 / 24)
      << "a negative default gives the server's time";
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'MT_%'");
}

TEST_P(GatewayTest, SettingsWriteThroughToTheRightOwner) {
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'MT_%'");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MT_GLOBAL', 'a')");
  // Reads the table itself, past the settings kept in memory, and shows who owns each row. The
  // name is pasted into the SQL as it is, so a caller has to double any apostrophe.
  const auto owners = [&](const QString& AName) {
    return Direct("SELECT USER_CD, SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = '" + AName + "' ORDER BY USER_CD");
  };
  TSettings::SetValue("MT_GLOBAL", "b");
  EXPECT_EQ(owners("MT_GLOBAL"), "OK{#}0{#}b{#}{|}NONEXT{#}") << "a global-only name stays global";
  // Stored without its outer spaces, as the expected row shows.
  TSettings::SetValue("MT_NEW", " nowa ");
  EXPECT_EQ(owners("MT_NEW"), "OK{#}" + Session->FUserCode + "{#}nowa{#}{|}NONEXT{#}") << "a new name is the user's";
  TSettings::SetValue("MT_FLAG", true);
  EXPECT_EQ(owners("MT_FLAG"), "OK{#}" + Session->FUserCode + "{#}" + True() + "{#}{|}NONEXT{#}");
  TSettings::SetValue("MT_COUNT", 42, 0);
  // The first call inserts and the second has to find that row again. The apostrophe must thus be
  // escaped in the lookup as well as in the write; a failed match would leave two rows.
  TSettings::SetValue("MT_O'BRIEN", "x");
  TSettings::SetValue("MT_O'BRIEN", "y");
  EXPECT_EQ(owners("MT_O''BRIEN"), "OK{#}" + Session->FUserCode + "{#}y{#}{|}NONEXT{#}") << "one row, updated";
  // Makes the reads below depend on what was stored, not on what the SetValue calls left in
  // memory.
  TSettings::Refresh();
  EXPECT_TRUE(TSettings::GetBool("MT_FLAG"));
  EXPECT_EQ(TSettings::GetInt("MT_COUNT"), 42);
  EXPECT_EQ(TSettings::GetStr("MT_O'BRIEN"), "y");
  EXPECT_EQ(TSettings::GetStr("MT_GLOBAL"), "b");
  // Has to stand before the scripted error below, which is expected to raise a message.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();

  // A failed count is reported and nothing is inserted blindly.
  Script("02", "SELECT COUNT(*) FROM G_SETTINGS*", "ERROR{#}B021:odmowa{#}");
  // Leaves only the statements of SaveSettings to be counted. One statement means the failed count
  // was sent and no INSERT or UPDATE followed it.
  ClearLog();
  EXPECT_FALSE(TSettingsGatewayFactory::GetGateway()->SaveSettings({0, "MT_LOST", "z"}));
  EXPECT_EQ(Statements().size(), 1) << Statements().join('\n').toStdString();
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'MT_%'");
}

// The same rule as in the MarksConfig test, here with the configuration read from the database:
// repeats are dropped, and a kind without entries gives null.
TEST_P(GatewayTest, MarkNumbersOfAClosingKind) {
  auto config = TMarkConfigGatewayFactory::GetGateway()->GetMarksConfig();
  ASSERT_EQ(config->MarksConfig().size(), 4);
  ASSERT_NE(config->GetMarknos(1), nullptr);
  EXPECT_EQ(*config->GetMarknos(1), (QList<int>{5, 3}));
  EXPECT_EQ(config->GetMarknos(9), nullptr);
}

TEST_P(GatewayTest, GenericUsersOfEveryKind) {
  // The album differs by dialect, so the runs on the two databases don't share a student. The
  // second student gets the same album with a 1 appended.
  const QString album = Postgres() ? "931100" : "932100";
  const int archived = AddStudent(album, 100);
  const int current = AddStudent(album + "1", 0);
  const int teacher = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T003'").toInt();
  // The numbers in these keys are not those of the function rows: here a teacher has 4 and a
  // system user 2, while UserFunctionsGatherByUserAndPage stores a teacher under 2 and a user
  // under 4. Don't carry one numbering over to the other.
  struct TCase {
    int Who, WhoID;
    TUserKey Key;
    const char* Name;
    QString IDFiled;
    bool Archival;
  } cases[] = {
      {WhoStudent, archived, {1, archived}, "Zielińska", album, true},
      {WhoStudent, current, {1, current}, "Zielińska", album + "1", false},
      {WhoTeacher, teacher, {4, teacher}, "Wiśniewski", "T003", true},
      {WhoUser, UserCode(), {2, UserCode()}, "Systemu", QString::fromStdString(Server->Login()), false},
      {WhoStudent, 999999, {-1, -1}, "", "", false},
      {WhoUser, 999999, {-1, -1}, "", "", false},
  };
  auto gateway = TUserGatewayFactory::GetGateway();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Who << "/" << c.WhoID);
    // An unknown ID still gives an object, recognised by its key -1, -1 and empty descriptor, so
    // the result can be dereferenced before it is examined.
    const auto u = gateway->GetUser(c.Who, c.WhoID);
    EXPECT_EQ(u->UserKey, c.Key);
    EXPECT_EQ(u->Descriptor.Name, c.Name);
    // Compared in upper case on both sides, since the login may differ in case from the stored
    // one.
    EXPECT_EQ(u->Descriptor.IDFiled.toUpper(), c.IDFiled.toUpper());
    EXPECT_EQ(u->Descriptor.Archival, c.Archival);
    EXPECT_FALSE(u->Valid()) << "no mobile number is read";
  }
  // Cleared so that an empty log proves the candidate was answered without asking the server.
  ClearLog();
  EXPECT_EQ(gateway->GetUser(WhoCandidate, 1)->UserKey, (TUserKey{-1, -1}));
  EXPECT_TRUE(Log().isEmpty()) << "a candidate is not read";
  DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM IN (" + album + ", " + album + "1)");
}

TEST_P(GatewayTest, UserFunctionsGatherByUserAndPage) {
  const int teacher = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T002'").toInt();
  const int user = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'ARCHIWUM'").toInt();
  // Function IDs from 10 up belong to this test; the same bound is used in the filter and in the
  // counts below, which keeps other rows out of them.
  DirectOk("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE FUNCTION_ID >= 10");
  auto gateway = TUserFunctionsGatewayFactory::GetGateway();
  TGenericUser t(2, teacher), u(4, user);
  const auto fn = [](int AID, int AUnv, int AFac, bool AOwn) {
    TUserFunction f;
    f.ID = AID;
    f.DidUnitVector.SetUniversity(AUnv);
    f.DidUnitVector.SetFaculty(AFac);
    f.OwnStatsOnly = AOwn;
    return f;
  };
  // The teacher gets functions 10, 11 and 12 in faculties 0, 1 and 2, with only 11 limited to own
  // statistics. The user gets 20 and 21. Distinct values show that each row's fields stay
  // together.
  for (int i = 0; i < 3; ++i) gateway->InsertUserFunction(t, fn(10 + i, 1, i, i == 1));
  for (int i = 0; i < 2; ++i) gateway->InsertUserFunction(u, fn(20 + i, 1, 0, false));

  TRequestParams p;
  p.Filter = QStringLiteral("FUNCTION_ID >= 10");
  p.SetOrder("WHO, WHO_ID, FUNCTION_ID");
  p.TraversDown = true;
  p.RowsLimit = 10;
  // Five rows fold into two map entries, one per user key. Within an entry the functions keep the
  // order of the rows, so index 1 is function 11.
  TFunctionalUsers all = gateway->GetUserFunctions(p);
  ASSERT_EQ(all.size(), 2u);
  const auto& tf = all.at(TUserKey{2, teacher});
  EXPECT_EQ(tf->Descriptor.Name, "Nowak");
  EXPECT_EQ(tf->Descriptor.IDFiled, "T002");
  ASSERT_EQ(tf->AssignedFunction.size(), 3);
  EXPECT_EQ(tf->AssignedFunction[1].ID, 11);
  EXPECT_EQ(tf->AssignedFunction[1].DidUnitVector.FFaculty, 1);
  EXPECT_TRUE(tf->AssignedFunction[1].OwnStatsOnly);
  EXPECT_FALSE(tf->AssignedFunction[2].OwnStatsOnly);
  const auto& uf = all.at(TUserKey{4, user});
  EXPECT_EQ(uf->Descriptor.IDFiled, "ARCHIWUM");
  EXPECT_TRUE(uf->Descriptor.Archival);
  EXPECT_EQ(uf->AssignedFunction.size(), 2);
  // Count gives the number of users, 2, and not the five function rows, whereas RowsLimit applies
  // to rows.
  EXPECT_EQ(gateway->Count(p), 2);

  // The row limit counts functions: the teacher straddles the two pages.
  p.RowsLimit = 2;
  // The first two rows are functions 10 and 11, both the teacher's, so the page holds one user
  // with an incomplete list.
  TFunctionalUsers first = gateway->GetUserFunctions(p);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first.begin()->second->AssignedFunction.size(), 2);
  // Continues behind function 11 in the sort order WHO, WHO_ID, FUNCTION_ID. Rows 12, 20 and 21
  // remain and just fit the limit of 3. The teacher appears again with function 12 alone, so a
  // caller that needs the full list has to join the pages.
  p.StartCondition = QStringLiteral("((WHO = 2 and FUNCTION_ID > 11) or WHO = 4)");
  p.RowsLimit = 3;
  TFunctionalUsers second = gateway->GetUserFunctions(p);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second.at(TUserKey{2, teacher})->AssignedFunction.size(), 1);
  EXPECT_EQ(second.at(TUserKey{2, teacher})->AssignedFunction[0].ID, 12);

  // Function 10 was stored with OwnStatsOnly false and is deleted here with true. Two of the
  // teacher's three rows remain, 11 and 12.
  gateway->DeleteUserFunction(t, fn(10, 1, 0, true));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 2 AND WHO_ID = %1 "
                                       "AND FUNCTION_ID >= 10").arg(teacher)),
            "2") << "found without regard to SELF_ONLY";

  ClearLog();
  gateway->DeleteUsersFunctions({});
  EXPECT_TRUE(Log().isEmpty()) << "no keys, no statement";
  // Two real keys and 1299 fillers make 1301, one more than a single statement takes, so a second
  // statement is needed.
  QList<TUserKey> keys{{2, teacher}, {4, user}};
  for (int i = 0; i < 1299; ++i) keys.append({1, 900000 + i});
  gateway->DeleteUsersFunctions(keys);
  const QStringList deletes = Statements();
  ASSERT_EQ(deletes.size(), 2) << "at most 1300 keys a statement";
  // Keys are matched as text, number, underscore, number, and are sent in the order of the list:
  // the teacher's comes first.
  EXPECT_TRUE(deletes[0].contains("WHO||'_'||WHO_ID in ('2_" + QString::number(teacher) + "','4_")) << deletes[0].toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE FUNCTION_ID >= 10"), "0");
}

// Read backwards, a NULLS clause must be inverted too: otherwise PostgreSQL,
// which sorts NULLs last in ascending order, gives the wrong last page.
TEST_P(GatewayTest, LastPageReadBackwardsOverNulls) {
  const int user = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'NIEAKTYWNY'").toInt();
  DirectOk("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE FUNCTION_ID >= 30");
  // Listed in the forward order of the query below. The second value goes into the SQL without
  // quotes, so "NULL" becomes a real NULL and not a text.
  const std::pair<int, const char*> rows[] = {{33, "3"}, {32, "2"}, {31, "1"}, {30, "NULL"}};
  for (const auto& [id, dunv] : rows)
    DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS) "
                            "VALUES (4, %1, %2, %3, 0, 0)")
                 .arg(user)
                 .arg(id)
                 .arg(dunv));
  TRequestParams p;
  p.Filter = QStringLiteral("FUNCTION_ID >= 30");
  // Reading backwards turns this into DUNV ASC NULLS FIRST. With a limit of 2 that yields function
  // 30, whose DUNV is NULL, then 31 with DUNV 1.
  p.SetOrder("DUNV DESC NULLS LAST");
  p.TraversDown = false;
  p.RowsLimit = 2;
  // Holds only because StartCondition is blank; with an anchor set the query would no longer ask
  // for the last page.
  ASSERT_TRUE(p.ReadBackward());
  TFunctionalUsers last = TUserFunctionsGatewayFactory::GetGateway()->GetUserFunctions(p);
  // All four rows belong to one user, so one entry is expected and its function list shows the
  // order in which the rows arrived. The gateway doesn't turn them back to forward order.
  ASSERT_EQ(last.size(), 1u);
  QList<int> ids;
  for (const TUserFunction& f : last.begin()->second->AssignedFunction) ids << f.ID;
  // Forwards the list is 33, 32, 31, 30 (NULL last): its last page read
  // backwards is 30, 31.
  EXPECT_EQ(ids, (QList<int>{30, 31})) << p.Order().toStdString();
  DirectOk("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE FUNCTION_ID >= 30");
}

TEST_P(GatewayTest, StudentCardRoundTrip) {
  const int album = Postgres() ? 910001 : 920001;
  DirectOk(QStringLiteral("DELETE FROM SELS_LEG WHERE STUDENT_NUMBER = %1").arg(album));
  // Reads the row past the gateway. Barcode is not among the columns, and once the card is deleted
  // the text shrinks to OK and NONEXT.
  const auto stored = [&] {
    return Direct(QStringLiteral("SELECT EDITION_NUMBER, STATUS, STATUS_DATE, STATUS_ADDITIONAL_DATA, ISSUE_DATE FROM SELS_LEG "
                                 "WHERE STUDENT_NUMBER = %1").arg(album));
  };
  TLegitimation card;
  card.Album = album;
  // The apostrophe runs through insert, key check, update and delete, so each of them has to
  // escape it.
  card.Card.EditionNumber = "A'1";
  card.Card.IssueDate = EncodeDate(2025, 10, 1);
  card.Card.DueDate = EncodeDate(2026, 10, 31);
  card.Card.Status = 1;
  card.Card.StatusDate = EncodeDate(2025, 10, 1);
  card.Card.StatusAdditionalData = "Wydana";
  // Asked before and after Insert: the same album and edition must be free first and taken
  // afterwards.
  ASSERT_TRUE(card.KeyUnique());
  ASSERT_TRUE(card.Insert()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(card.KeyUnique()) << "the album and edition are taken now";
  EXPECT_EQ(stored(), "OK{#}A'1{#}1{#}2025-10-01{#}Wydana{#}2025-10-01{#}{|}NONEXT{#}");

  // Builds a card as it looks after loading and editing. Copying a card drops its original data,
  // so a snapshot is attached by hand before the change is applied; without one, Update returns
  // false.
  const auto edited = [&](const std::function<void(TLegitimation&)>& AChange) {
    auto e = std::make_unique<TLegitimation>(card);
    e->SetOriginalData(std::make_unique<TLegitimation>(card));
    AChange(*e);
    return e;
  };
  // Update sends only the columns that changed. A new barcode makes the cards unequal but leads to
  // no statement, and the call still returns true with the row untouched.
  struct TCase {
    const char* What;
    std::function<void(TLegitimation&)> Change;
    bool Result;
    int Statements;
    const char* Set;  // the SET list sent, when a statement goes out
    const char* Stored;
  } cases[] = {
      {"status only", [](TLegitimation& l) { l.Card.Status = 2; }, true, 1, "SET STATUS='2' WHERE",
       "OK{#}A'1{#}2{#}2025-10-01{#}Wydana{#}2025-10-01{#}{|}NONEXT{#}"},
      {"barcode only", [](TLegitimation& l) { l.Card.Barcode = "590123"; }, true, 0, "",
       "OK{#}A'1{#}1{#}2025-10-01{#}Wydana{#}2025-10-01{#}{|}NONEXT{#}"},
      {"edition change", [](TLegitimation& l) { l.Card.EditionNumber = "B2"; }, true, 1, "EDITION_NUMBER='B2'",
       "OK{#}B2{#}1{#}2025-10-01{#}Wydana{#}2025-10-01{#}{|}NONEXT{#}"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Puts the row back before every case. It is found by album alone, because an earlier case may
    // have changed its edition.
    DirectOk(QStringLiteral("UPDATE SELS_LEG SET EDITION_NUMBER = 'A''1', STATUS = 1 WHERE STUDENT_NUMBER = %1").arg(album));
    auto e = edited(c.Change);
    ClearLog();
    EXPECT_EQ(e->Update(), c.Result);
    const QStringList sent = Statements();
    ASSERT_EQ(sent.size(), c.Statements) << sent.join('\n').toStdString();
    if (c.Statements) {
      EXPECT_TRUE(sent[0].contains(c.Set)) << sent[0].toStdString();
      // The WHERE clause has to use the edition from the original data. In the edition case the
      // new value B2 is not in the table yet and would find nothing.
      EXPECT_TRUE(sent[0].contains("EDITION_NUMBER = 'A''1'")) << "found by the loaded edition";
    }
    EXPECT_EQ(stored(), c.Stored);
  }
  // The last case left the edition at B2, while the checks and the deletion below expect A'1
  // again.
  DirectOk(QStringLiteral("UPDATE SELS_LEG SET EDITION_NUMBER = 'A''1', STATUS = 1 WHERE STUDENT_NUMBER = %1").arg(album));

  auto gone = std::make_unique<TLegitimation>(card);
  auto elsewhere = std::make_unique<TLegitimation>(card);
  // The original data names an edition that isn't stored, so the UPDATE matches no row, and that
  // must be reported as false.
  elsewhere->Card.EditionNumber = "NONE";
  gone->SetOriginalData(std::move(elsewhere));
  gone->Card.Status = 4;
  EXPECT_FALSE(gone->Update()) << "no row updated";
  // The copy constructor leaves the original data out, so Update has nothing to compare with or to
  // find the row by.
  TLegitimation orphan(card);
  orphan.Card.Status = 5;
  EXPECT_FALSE(orphan.Update()) << "no original data";

  auto gateway = TLegitimationGatewayFactory::GetGateway();
  // The gateway takes the edition as plain text with a single apostrophe; doubling it for SQL is
  // not the caller's task.
  EXPECT_TRUE(gateway->DeleteLegitimation(album, "A'1"));
  EXPECT_TRUE(gateway->IsKeyUnique(album, "A'1"));
  EXPECT_EQ(stored(), "OK{#}NONEXT{#}");
}

TEST_P(GatewayTest, GroupAndMajorSetsByCode) {
  // The set and its members are separate tables, so both are cleared before the inserts here and
  // again at the end.
  DirectOk("DELETE FROM D_GRPSET WHERE CODE = 'O''K'");
  DirectOk("DELETE FROM D_GRPSETDEF WHERE GRPSET_CD = 'O''K'");
  DirectOk("INSERT INTO D_GRPSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('O''K', ' Zbiór z apostrofem ', 1, 2, 3)");
  DirectOk("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('O''K', 'MAT1')");
  auto gateway = TGroupSetGatewayFactory::GetGateway();
  // An existing set without groups, PUSTY, gives an object with an empty list, while an unknown or
  // empty code gives null. The name is stored with outer spaces and comes back trimmed.
  struct TCase {
    const char* Code;
    bool Found;
    QString Name;
    QStringList Groups;
  } cases[] = {
      {"INF1", true, "Informatyka I rok", {"INF1A", "INF1B"}},
      {"PUSTY", true, "Zbiór bez grup", {}},
      {"BRAK", false, "", {}},
      {"", false, "", {}},
      {"O'K", true, "Zbiór z apostrofem", {"MAT1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    const auto set = gateway->GetGroupSet(c.Code);
    ASSERT_EQ(set != nullptr, c.Found);
    // The assertion above has already confirmed that absence was expected, and there is nothing to
    // dereference.
    if (!set) continue;
    EXPECT_EQ(set->Code(), c.Code);
    EXPECT_EQ(set->Name(), c.Name);
    QStringList groups;
    for (const auto& g : set->Groups()) groups << g->Code();
    EXPECT_EQ(groups, c.Groups);
  }
  const auto ok = gateway->GetGroupSet("O'K");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Institute(), 3);
  EXPECT_EQ(ok->Groups().at(0)->Name(), "Matematyka I rok");
  EXPECT_EQ(ok->Groups().at(0)->Faculty(), 2);
  // Also covers the lookups of unknown codes: a set that isn't found is a normal result and raises
  // no message.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();

  // Majors: only the members whose major is in D_MAJORS (the demo tree has
  // majors 1 and 2 of faculty 1; major 9 is in no tree).
  DirectOk("DELETE FROM D_MJRSETDEF WHERE MJRSET_CD = 'WYDZ1' AND MJR = 9");
  // Adds a member whose major is in no tree. It has to be missing from the result, which is why
  // only 1 and 2 are expected.
  DirectOk("INSERT INTO D_MJRSETDEF (MJRSET_CD, UNV, FAC, MJR, SPC, SPZ) VALUES ('WYDZ1', 1, 1, 9, 0, 0)");
  const auto majors = gateway->GetMajorSet("WYDZ1");
  ASSERT_NE(majors, nullptr);
  EXPECT_EQ(majors->Name(), "Kierunki wydziału 1");
  std::vector<int> found;
  for (const auto& m : majors->Majors()) {
    EXPECT_EQ(m->Faculty(), 1);
    found.push_back(m->Major());
  }
  // Sorted so that the comparison doesn't depend on the order in which the majors are returned.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{1, 2}));
  EXPECT_EQ(gateway->GetMajorSet("BRAK"), nullptr);
  DirectOk("DELETE FROM D_MJRSETDEF WHERE MJRSET_CD = 'WYDZ1' AND MJR = 9");
  DirectOk("DELETE FROM D_GRPSETDEF WHERE GRPSET_CD = 'O''K'");
  DirectOk("DELETE FROM D_GRPSET WHERE CODE = 'O''K'");
}

TEST_P(GatewayTest, FooterNamesItsUsersAndTimes) {
  TFooter footer;
  footer.CreateUser = UserCode();
  // No user has this code. The name then reads "---", just as a time that hasn't been set does.
  footer.ChangeUser = 999999;
  EXPECT_EQ(footer.GetCreateUserRep(), "Administrator Systemu");
  EXPECT_EQ(footer.GetChangeUserRep(), "---");
  EXPECT_EQ(footer.GetCreateTimeRep(), "---");
  EXPECT_EQ(footer.GetChangeTimeRep(), "---");
  // ChangeUser is already set at this point, so a change user alone doesn't count as a change; the
  // same check turns true once the times are filled in.
  EXPECT_FALSE(footer.WasChanged());
  footer.CreateTime = EncodeDateTime(2025, 3, 4, 13, 45, 0, 0);
  footer.ChangeTime = EncodeDate(2025, 3, 5);
  EXPECT_EQ(footer.GetCreateTimeRep(), "2025-03-04 13:45:00");
  EXPECT_EQ(footer.GetChangeTimeRep(), "2025-03-05") << "no time at midnight";
  EXPECT_TRUE(footer.WasChanged());
}

// Bool() runs every test of the class twice, with false and with true, and LoggedInTest::Name
// supplies the suffix that tells the two runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Db, GatewayTest, ::testing::Bool(), LoggedInTest::Name);
