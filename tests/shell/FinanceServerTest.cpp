// The payer helpers against the stand-in server on both databases: finance
// numbers and their holders (also outside the user's data rights), payer and
// teacher names, bank and accounting accounts, the data-access vector.

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.Generic.User.h"
#include "platform/core/Classes.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Finance.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LoggedInFixture.h"

#include <optional>

namespace {

// Calls the payer helpers and compares their return values, output parameters and message boxes
// with values read or written directly in the database. DirectValue and DirectOk prepare and read
// the rows, then the helper runs, then Msgs shows what the user would have been told; Msgs
// collects boxes, so it is cleared between cases. Payers are addressed by a kind and an id: 1 is a
// student, 2 a teacher, 3 a firm, and 4 a candidate's preference row. The name tests also depend
// on the shared TASettings object, whose student pattern SetUp sets.
class FinanceServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    // Remembers whether the settings object was made here, so that TearDown frees it only in that
    // case and leaves one that already existed alone.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    // PayerAndTeacherNames builds its expected student text after this pattern: forename, name,
    // then the album and the DEGNO value in brackets. A change here has to be made there too.
    TASettings()->StudentIdentStr = QStringLiteral("$IMIE $NAZWISKO ($ALBUM/$FAKULTET)");
    // Boxes shown during login must not count in the tests that expect none.
    Msgs->Clear();
  }
  void TearDown() override {
    if (OwnSettings) FreeTASettings();
    LoggedInTest::TearDown();
  }
  // The album is looked up within university 1 only.
  QString StudentID(const QString& AAlbum) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '%1'").arg(AAlbum));
  }
  bool OwnSettings = false;
};

// A number counts as free when nobody holds it or when its holder is the person asked about. That
// person is recognised by id, or by university and album: 77 with no id is refused for album
// 999999 but accepted for the album of student 7. Blanks around the number are ignored, so " 77 "
// is still his own number, while a number of blanks only is refused.
TEST_P(FinanceServerTest, FinanceNumberHolders) {
  // Student 7 holds 77 (demo), teacher T002 501, the demo firm 601; a
  // candidate of university 2 gets 78 here.
  const QString album7 = DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID = 7");
  // Any student above id 20 will do; the update turns the row into a candidate, whose warning
  // shows ENR_CAND_NO instead of an album.
  const QString cand = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 20");
  DirectOk("UPDATE E_STUDENTS SET FINNO = 78, REC_KIND = 3, ENR_CAND_NO = 'K-0042' WHERE ID = " + cand);
  struct Case {
    const char* Name;
    QString Who, WhoID, FinNo, Album, Unv;
    bool Free;
    QString Warning;  // a part of the one warning expected; none when empty
  } cases[] = {
      {"empty number", "1", "7", "  ", album7, "1", false, "Pusty numer finansowy!"},
      {"own number unchanged", "1", "7", " 77 ", album7, "1", true, ""},
      {"a new student takes a student's", "1", "", "77", "999999", "1", false,
       "Numer finansowy już jest zajęty przez:||<BB>"},
      {"same university and album is the holder itself", "1", "", "77", album7, "1", true, ""},
      {"candidate listed with his number", "1", "8", "78", "100007", "1", false, "(Nr kand: K-0042)||</BB>"},
      {"teacher's", "2", "", "501", "", "", false, "przez pracownika:||<BB>Nowak Anna (Kod: T002)||</BB>"},
      {"firm's", "3", "", "601", "", "", false, "przez firmę:||<BB>Zakład Energetyczny S.A. ||</BB>"},
      {"free", "1", "8", "90001", "100007", "1", true, ""},
  };
  for (const Case& c : cases) {
    Msgs->Clear();
    EXPECT_EQ(TOOL_CheckFinNoUnique(c.Who, c.WhoID, c.FinNo, c.Album, c.Unv), c.Free) << c.Name;
    const QStringList boxes = Msgs->Boxes();
    if (c.Warning.isEmpty()) {
      EXPECT_TRUE(boxes.isEmpty()) << c.Name << ": " << boxes.join('\n').toStdString();
    } else {
      // Has to be an ASSERT, since the next lines read boxes[0].
      ASSERT_EQ(boxes.size(), 1) << c.Name << ": " << boxes.join('\n').toStdString();
      EXPECT_TRUE(boxes[0].startsWith("warning: ")) << c.Name;
      EXPECT_TRUE(boxes[0].contains(c.Warning)) << c.Name << ": " << boxes[0].toStdString();
    }
  }
  // Asks again for the refused student case to check a second part of the same warning, the
  // holder's album and the start of his faculty.
  Msgs->Clear();
  EXPECT_FALSE(TOOL_CheckFinNoUnique("1", "", "77", "999999", "1"));
  const QString text = Msgs->Boxes().value(0);
  EXPECT_TRUE(text.contains(QStringLiteral("(Album: %1, Fakultet: ").arg(album7))) << text.toStdString();
  // The check must leave the bypass of the data rights switched off, or the user's later reads
  // would go unfiltered.
  EXPECT_FALSE(BypassDataRights());
}

TEST_P(FinanceServerTest, FinanceNumberAndBankAccountReads) {
  QString fin;
  EXPECT_EQ(TOOL_GetFinNo("1", "7", fin), "77");
  EXPECT_EQ(TOOL_GetFinNo("2", DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T002'"), fin), "501");
  // An unsupported kind and an unknown student both give "?", so a caller can't tell the two apart
  // from the result.
  EXPECT_EQ(TOOL_GetFinNo("4", "1", fin), "?");
  EXPECT_EQ(TOOL_GetFinNo("1", "999999", fin), "?");

  QString number, bank, row;
  TOOL_GetBankAccount("1", StudentID("100010"), number, bank, row);
  EXPECT_EQ(number, "PL 61 1090-1014 0000 0712 1981 2874");
  EXPECT_EQ(bank, "1");
  EXPECT_EQ(row, DirectValue("SELECT ID FROM C_USERSACC WHERE WHO = 1 AND WHO_ID = " + StudentID("100010")));
  // An account row without a number differs from no row at all: number and bank are empty in the
  // first case, but row holds a real id. Only a person without any row gets "-1".
  const QString nullRow = StudentID("100013");
  DirectOk("INSERT INTO C_USERSACC (WHO, WHO_ID) VALUES (1, " + nullRow + ")");
  TOOL_GetBankAccount("1", nullRow, number, bank, row);
  EXPECT_EQ(number, "");
  EXPECT_EQ(bank, "");
  EXPECT_NE(row, "-1");
  TOOL_GetBankAccount("1", "999999", number, bank, row);
  EXPECT_EQ(row, "-1");
  // A missing account is a normal answer and shows no message; an empty kind, tried next, is a
  // caller's mistake and gives a warning.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  TOOL_GetBankAccount("", "5", number, bank, row);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: (TOOL_GetBankAccount) AWho = ' or AWhoID = ' !!!"});
}

TEST_P(FinanceServerTest, PayerAndTeacherNames) {
  const QString t002 = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T002'");
  const QString firm = DirectValue("SELECT ID FROM C_FIRMS WHERE NAME1 = 'Zakład Energetyczny'");
  DirectOk("INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME) VALUES ('R-77', 'Zieliński', 'Adam')");
  DirectOk("INSERT INTO REG_PREFERENCE (CAND_REGNO, MJR_ID) VALUES ('R-77', 1)");
  // Kind 4 takes the id of the preference row, not the registration number, and the expected text
  // shows both: (R-77/id).
  const QString pref = DirectValue("SELECT ID FROM REG_PREFERENCE WHERE CAND_REGNO = 'R-77'");
  const QString s = StudentID("100010");
  // Built from the student's own row in the order of StudentIdentStr, which applies because the
  // case passes no pattern.
  const QString name = DirectValue("SELECT FORENAME FROM E_STUDENTS WHERE ID = " + s) + " " +
                       DirectValue("SELECT NAME FROM E_STUDENTS WHERE ID = " + s) + " (100010/" +
                       DirectValue("SELECT DEGNO FROM E_STUDENTS WHERE ID = " + s) + ")";
  // Text is both the expected return value and the expected output parameter. A pattern of blanks
  // counts as no pattern, so the teacher appears in the default form with short degree and code;
  // $ldegree gives the long degree name instead.
  struct Case {
    QString Who, WhoID, Pattern, Text, Message;
  } cases[] = {
      {"1", s, "", name, ""},
      {"2", t002, "", "dr hab. Nowak Anna (T002)", ""},
      {"2", t002, "$ldegree $name", "doktor habilitowany Nowak", ""},
      {"2", t002, "  ", "dr hab. Nowak Anna (T002)", ""},
      {"3", firm, "", "Zakład Energetyczny", ""},
      {"4", pref, "", "Adam Zieliński(R-77/" + pref + ")", ""},
      {"7", "1", "", "", "error: Nie znany typ podmiotu finansowego ! (7)"},
      {"1", " ", "", "", "error: (TOOL_GetFinObjectFullName) Wartość AWhoID jest niezdefiniowana !"},
  };
  for (const Case& c : cases) {
    Msgs->Clear();
    // Starts with a value no case expects, which proves that the helper writes the parameter even
    // when it fails: the unknown kind 7 and the blank id must empty it.
    QString text = "old";
    EXPECT_EQ(TOOL_GetFinObjectFullName(c.Who, c.WhoID, c.Pattern, text), c.Text) << c.Who.toStdString();
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(Msgs->Boxes(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message}) << c.Who.toStdString();
  }
  QString text;
  // Placeholders work in small and capital letters, here mixed within one pattern, and other
  // characters such as the colon are kept.
  EXPECT_EQ(TOOL_FormatTeacherName("T001", "$code: $DEGREE $forename", text), "T001: dr Jan");
  EXPECT_EQ(TOOL_FormatTeacherName("NONE", "", text), "");
  QString n, f, d, id;
  EXPECT_TRUE(TOOL_GetTeacherNameByCode("T002", n, f, d));
  EXPECT_EQ(QStringList({n, f, d}), QStringList({"Nowak", "Anna", "4"}));
  // A lone quote is a code nobody has and must simply find no teacher.
  EXPECT_FALSE(TOOL_GetTeacherNameByCode("'", n, f, d));
  EXPECT_EQ(TOOL_GetTeacherIDByCode("T002", id), t002);
  EXPECT_EQ(TOOL_GetTeacherIDByCode("NONE", id), "");
  // Degrees are addressed by their id given as text; an unknown one such as "77" gives an empty
  // name.
  EXPECT_EQ(TOOL_GetDegreeShortName("5"), "prof.");
  EXPECT_EQ(TOOL_GetDegreeName("2"), "magister inżynier");
  EXPECT_EQ(TOOL_GetDegreeName("77"), "");
}

TEST_P(FinanceServerTest, StudentNamesWithAliasesDropped) {
  TStringList list;
  // The caller's condition and order refer to the students by the alias S. The descending order
  // puts album 100011 before 100010, though the condition lists them the same way only by chance.
  ASSERT_TRUE(TOOL_GetFinObjectFullNames(&list, "1", "S.UNV = 1 AND S.ALBUM IN ('100011', '100010')",
                                         "S.ALBUM DESC"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Get(0).contains("(100011/")) << list.Get(0).toStdString();
  EXPECT_TRUE(list.Get(1).contains("(100010/")) << list.Get(1).toStdString();
  // Finding nobody is still a success, and the list keeps the count of two from the call before,
  // so an unchanged count does not mean that the new condition matched.
  EXPECT_TRUE(TOOL_GetFinObjectFullNames(&list, "1", "S.NAME = 'S.X'", ""));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  // Two different refusals: teachers are not supported here and give a warning, a null list gives
  // an error. Both return false, and the boxes are compared in the order of the calls.
  EXPECT_FALSE(TOOL_GetFinObjectFullNames(&list, "2", "", ""));
  EXPECT_FALSE(TOOL_GetFinObjectFullNames(nullptr, "1", "", ""));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: (TOOL_GetFinObjectFullNames) Not implemented yet !",
                                        "error: (TOOL_GetFinObjectFullNames) SList = nil !"}));
}

// Each id gets exactly one place in both output lists. "NULL" and an unknown id give a single
// blank, and a repeated id is repeated, so index i of the results still belongs to index i of the
// ids.
TEST_P(FinanceServerTest, AccountingAccountsStayParallelToTheIds) {
  const QString id = DirectValue("SELECT ID FROM C_FINACC WHERE NAME = 'Czesne'");
  // The old entry has to disappear; had the call appended, the numbers would be one longer than
  // the names.
  QStringList numbers{"stale"}, names;
  TOOL_EX_GetFinAccParams({id, "NULL", id, "999999"}, numbers, names);
  EXPECT_EQ(numbers, QStringList({"PL27114020040000300201355387", " ", "PL27114020040000300201355387", " "}));
  EXPECT_EQ(names, QStringList({"Czesne", " ", "Czesne", " "}));
  TOOL_EX_GetFinAccParams({"NULL"}, numbers, names);
  EXPECT_EQ(numbers, QStringList{" "});
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

TEST_P(FinanceServerTest, DataAccessVector) {
  const QString fields = "UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO";
  // The record is only filled in memory here; the test reads its values back and never asks for it
  // to be saved.
  TDbRecord rec("C_DETAILS", fields, wtAdd, false, QString());
  TOOL_FillVertAccess(&rec, "1", "7");
  const QString fac = DirectValue("SELECT FAC FROM E_STUDENTS WHERE ID = 7");
  const QString semno = DirectValue("SELECT SEMNO FROM E_STUDENTS WHERE ID = 7");
  EXPECT_EQ(rec.GetValue("FAC"), fac);
  EXPECT_EQ(rec.GetValue("SEMNO"), semno);
  // Uses the same record again on purpose: a firm has no place in the faculty structure, so all
  // nine fields must change to "-1", including those just filled from student 7.
  TOOL_FillVertAccess(&rec, "3", "1");
  for (const QString& f : fields.split(','))
    EXPECT_EQ(rec.GetValue(f), "-1") << f.toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  TOOL_FillVertAccess(&rec, "1", "");
  EXPECT_EQ(Msgs->Boxes(), QStringList{"error: (TOOL_FillVertAccess) Wartość AWhoID jest niezdefiniowana !"});
}

// Without VACC_MODE the argument is an account type, and "**" stands for any type; with "vx" it is
// a faculty. The newest row that has a CK wins. For "05" that is the March row 22, not the January
// row 11. For "**" the June row is the newest but has no CK, so 22 wins again. Under "vx", faculty
// "01" gives 11 for the same reason.
TEST_P(FinanceServerTest, NewestVirtualAccountByTypeOrFaculty) {
  // The two databases store a false flag differently, as "f" or "N", so the literal is chosen at
  // run time.
  const QString f = True(), n = Postgres() ? "f" : "N";
  const QString cols = "OWNER, CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE, ACCOUNT_ACTIVE, CREATE_TIME";
  DirectOk("INSERT INTO C_VIRTUAL_ACC (" + cols + ") VALUES ('9009', '11', '10203040', '0007', '01', '05', '0000000001', '" + f + "', '2025-01-01 10:00:00')");
  DirectOk("INSERT INTO C_VIRTUAL_ACC (" + cols + ") VALUES ('9009', '22', '10203040', '0007', '02', '05', '0000000002', '" + n + "', '2025-03-01 10:00:00')");
  DirectOk("INSERT INTO C_VIRTUAL_ACC (" + cols + ") VALUES ('9009', NULL, '10203040', '0007', '01', '06', '0000000003', '" + f + "', '2025-06-01 10:00:00')");
  struct Case {
    const char* Mode;  // VACC_MODE, none when empty
    // The account is put together as CK, BANKNO, then SCHOOLNO, FAC, ACCTYPE and STUDCODE without
    // gaps: 0007, 02, 05 and 0000000002 give 000702050000000002.
    QString Arg, Account;
    bool Active;
  } cases[] = {
      {"", "05", "22 10203040 000702050000000002", false},
      {"", "06", "", false},  // its only row has no CK
      {"", "**", "22 10203040 000702050000000002", false},
      {"vx", "01", "11 10203040 000701050000000001", true},
      {"vx", "05", "", false},
  };
  for (const Case& c : cases) {
    // Removes the mode of the case before, so that a case with an empty Mode really runs without
    // the setting.
    Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'VACC_MODE'");
    if (*c.Mode) DirectOk(QString("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'VACC_MODE', '%1')").arg(c.Mode));
    // Starts as the opposite of the expected flag, so a helper that left it untouched would fail,
    // also where no account is found.
    bool active = !c.Active;
    QString account = "old";
    TOOL_GetVirtualAccount(c.Arg, "9009", active, account);
    EXPECT_EQ(account, c.Account) << c.Mode << " " << c.Arg.toStdString();
    EXPECT_EQ(active, c.Active) << c.Mode << " " << c.Arg.toStdString();
  }
  // The setting would otherwise change how later reads understand their argument.
  Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'VACC_MODE'");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(FinanceServerTest, BankAccountWindowThroughItsSeam) {
  TGenericUser person(1, 7);
  person.Descriptor.Name = "Nowak";
  person.Descriptor.Forename = "Ewa";
  person.Descriptor.IDFiled = "100006";
  std::optional<std::pair<int, QString>> seen;
  // With no editor installed the call has to return quietly.
  TOOL_EditPersonBankAccount(person, true);  // nothing installed: nothing happens
  // The editor holds a reference to the local variable seen, so it must be taken out again before
  // the test ends.
  SetPersonBankAccountEditor([&](const TGenericUser& P, int AType, const QString& ALabel) {
    EXPECT_EQ(P.UserKey.WhoID, 7);
    seen = std::make_pair(AType, ALabel);
  });
  TOOL_EditPersonBankAccount(person, true);
  // The flag true arrives as type 1 and false as type 0. The label is name, forename and the
  // IDFiled text in brackets.
  EXPECT_EQ(seen, std::make_pair(1, QString("Nowak Ewa (100006)")));
  TOOL_EditPersonBankAccount(person, false);
  EXPECT_EQ(seen->first, 0);
  SetPersonBankAccountEditor({});
}

INSTANTIATE_TEST_SUITE_P(Db, FinanceServerTest, ::testing::Bool(), LoggedInTest::Name);

// A holder the user may not see is still found, and the user's own reads
// are filtered again afterwards.
class FinanceRightsServerTest : public DataRightsLoginTest {};

// The rows are prepared before LoginAs, while the student of faculty 2 can still be read.
// Afterwards the same number is asked for in two ways: the user's own read gives "?", but the
// uniqueness check must still see that 4242 is taken. Reading once more after the check shows that
// the filter has come back, and the unused 4243 shows that the check does not refuse everything.
TEST_P(FinanceRightsServerTest, HolderOutsideTheRightsIsFound) {
  const QString hidden = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE FAC = 2");
  ASSERT_FALSE(hidden.isEmpty());
  DirectOk("UPDATE E_STUDENTS SET FINNO = 4242 WHERE ID = " + hidden);
  LoginAs("R_FAC1_READ");
  // LoginAs can fail fatally inside itself, which would not stop this test.
  if (HasFatalFailure()) return;
  QString fin;
  EXPECT_EQ(TOOL_GetFinNo("1", hidden, fin), "?") << "the user's own read is filtered";
  EXPECT_FALSE(TOOL_CheckFinNoUnique("1", "", "4242", "999999", "1"));
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("Numer finansowy już jest zajęty przez:")) << Msgs->Boxes()[0].toStdString();
  EXPECT_FALSE(BypassDataRights());
  EXPECT_EQ(TOOL_GetFinNo("1", hidden, fin), "?") << "the filter is on again";
  EXPECT_TRUE(TOOL_CheckFinNoUnique("1", "", "4243", "999999", "1"));
  EXPECT_FALSE(BypassDataRights());
}

// A holder the user's reads do not reach at all (the server's read rights
// keep it from him) is found by the server, which tells that the number is
// held, not by whom.
TEST_P(FinanceRightsServerTest, AHolderTheUsersReadsDoNotReachIsFoundByTheServer) {
  const QString hidden = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE FAC = 2");
  ASSERT_FALSE(hidden.isEmpty());
  const QString name = DirectValue("SELECT NAME FROM E_STUDENTS WHERE ID = " + hidden);
  // COALESCE turns a missing number into '-1', so the last statement can tell whether to write
  // back NULL or a quoted value.
  const QString before = DirectValue("SELECT COALESCE(FINNO, '-1') FROM E_STUDENTS WHERE ID = " + hidden);
  DirectOk("UPDATE E_STUDENTS SET FINNO = '4244' WHERE ID = " + hidden);
  LoginAs("R_FAC1_READ");
  // An if instead of an early return, so that the student's number is put back even when the login
  // fails.
  if (!HasFatalFailure()) {
    HideStudentsFromUsers("FINNO = '4244'", {"*FROM E_STUDENTS*FINNO='4244'*"}, {"OK{#}NONEXT{#}"});
    EXPECT_FALSE(TOOL_CheckFinNoUnique("1", "", "4244", "999999", "1"));
    // The holder is described only as someone outside the user's data rights. The check for the
    // name below guards the same rule: the user must not learn who holds the number.
    EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Numer finansowy już jest zajęty przez:||<BB>osobę spoza Twoich "
                                          "uprawnień do danych</BB>"}));
    EXPECT_FALSE(Msgs->Boxes().join("").contains(name));
    // The student's own records hold no number of his.
    const QString unv = DirectValue("SELECT UNV FROM E_STUDENTS WHERE ID = " + hidden);
    const QString album = DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID = " + hidden);
    Msgs->Clear();
    // University and album match the hidden holder, so the number counts as the student's own and
    // is accepted, although the user can't read that row.
    EXPECT_TRUE(TOOL_CheckFinNoUnique("1", "", "4244", album, unv)) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_TRUE(TOOL_CheckFinNoUnique("1", "", "4245", "999999", "1"));
    EXPECT_FALSE(BypassDataRights());
  }
  // Restores the number that was there before, since the row belongs to the demo data and not to
  // this test.
  DirectOk("UPDATE E_STUDENTS SET FINNO = " + (before == "-1" ? QString("NULL") : "'" + before + "'") + " WHERE ID = " + hidden);
}

INSTANTIATE_TEST_SUITE_P(Db, FinanceRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
