// Student keys on both databases: album reservations aged in server time,
// key and IDKEY checks against the demo rows (album 66001, held at the
// second university too by a row each test adds; two candidates with one
// PESEL), the import of a held album and the PESEL questions answered "Tak"
// and "Nie".

#include <QScopeGuard>

#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class StudentKeysServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    DirectOk("DELETE FROM G_LOCKNO");
    // Album 66001, which a student of university 1 holds, held at university 2 too.
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
             "SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS, YEARNO, IDKEY) VALUES (2, '66001', 1, 'Żurawski', "
             "'Marek', 'M', 1, 1, 0, 0, 1, 3, 1, 1, 1, 20251, 1, 2, 1, '2-66001-1')");
  }
  void TearDown() override {
    if (Server) {
      Direct("DELETE FROM G_LOCKNO");
      Direct("DELETE FROM E_STUDENTS WHERE UNV=2 AND ALBUM='66001'");
    }
    LoggedInTest::TearDown();
  }
  // A reservation made AMinutes ago by the database's (the server's) clock.
  void Reserve(const QString& AAlbum, int AMinutes) {
    const QString age = Postgres() ? QStringLiteral("LOCALTIMESTAMP - INTERVAL '%1 minutes'").arg(AMinutes)
                                   : QStringLiteral("DATEADD(-%1 MINUTE TO LOCALTIMESTAMP)").arg(AMinutes);
    DirectOk("INSERT INTO G_LOCKNO (ALBUM, UNV, CREATE_TIME) VALUES ('" + AAlbum + "', 1, " + age + ")");
  }
  QString IdOf(const QString& AUnv, const QString& AAlbum) {
    return DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV=" + AUnv + " AND ALBUM='" + AAlbum + "' AND DEGNO=1");
  }
  // The statements sent on "02" since the last ClearLog.
  QStringList Statements() {
    QStringList out;
    for (const TLogged& e : Log("02")) out << e.Body;
    return out;
  }
};

TEST_P(StudentKeysServerTest, AReservationCountsForOneHourOfServerTime) {
  Reserve("59", 59);
  Reserve("61", 61);
  TOOL_ClearOldAlbumLocks();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_LOCKNO WHERE ALBUM='59'"), "1");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_LOCKNO WHERE ALBUM='61'"), "0");
}

TEST_P(StudentKeysServerTest, IdKeysAreBuiltAndSplit) {
  QString key;
  EXPECT_EQ(TOOL_MakeIdKey("", "12345", "", key), "1-12345-1");
  EXPECT_EQ(key, "1-12345-1");
  EXPECT_EQ(TOOL_MakeIdKey("2", "ABCDEFGHIJKLMNOPQRSTU", "3", key), "2-ABCDEFGHIJKLMNOPQR");

  struct {
    const char* Key;
    bool Ok;
    const char *Unv, *Album, *DegNo;
  } cases[] = {
      {"1-12345-1", true, "1", "12345", "1"},
      {" 12-AB-3 ", true, "12", "AB", "3"},
      {"1-12345-", true, "1", "12345", ""},
      {"-5-1", false, "", "", ""},
      {"1--5", false, "", "", ""},
      {"1-12345", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    Msgs->Clear();
    QString unv, album, degNo;
    EXPECT_EQ(TOOL_SplitIdKey(c.Key, unv, album, degNo), c.Ok) << c.Key;
    EXPECT_EQ(QStringList({unv, album, degNo}), QStringList({c.Unv, c.Album, c.DegNo})) << c.Key;
    EXPECT_EQ(Msgs->Boxes(), c.Ok ? QStringList() : QStringList({QString("error: Zły klucz IDKEY : ") + c.Key})) << c.Key;
  }
}

TEST_P(StudentKeysServerTest, KeyExistsReadsTakenWhenTheCountFails) {
  struct {
    const char *Unv, *Album, *DegNo;
    bool Exists;
  } cases[] = {
      {"1", "66001", "1", true},
      {"2", " 66001 ", "1", true},
      {"1", "66001", "2", false},
      {"3", "66001", "1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TOOL_KeyExists(c.Unv, c.Album, c.DegNo), c.Exists) << c.Unv << c.Album;
  EXPECT_EQ(Msgs->Boxes(), QStringList());

  // A quote in the album is only a value: being no number, it fails the
  // database's conversion, which the link reports, and the key reads taken.
  EXPECT_TRUE(TOOL_KeyExists("1", "x' OR '1'='1", "1"));
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("ALBUM='x'' OR ''1''=''1'")) << Msgs->Boxes()[0].toStdString();
  Msgs->Clear();

  EXPECT_FALSE(TOOL_KeyExists("1", " ", "1"));
  EXPECT_EQ(Msgs->Boxes(),
            QStringList({"warning: TOOL_KeyExists) Przekazano pusty łańcuch (Unv, Album, DegNo: 1, , 1) "}));

  // The link shows the server's error; the key reads taken.
  Msgs->Clear();
  Script("02", "*'66001'*'2'*", "ERROR{#}B021:odmowa{#}");
  EXPECT_TRUE(TOOL_KeyExists("1", "66001", "2"));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"error: B021:odmowa||"}));
}

TEST_P(StudentKeysServerTest, TheKeyOfARecordIsReadByItsID) {
  QString album, degNo, unv;
  ASSERT_TRUE(TOOL_GetStudentKeyByID(" " + IdOf("2", "66001") + " ", album, degNo, unv));
  EXPECT_EQ(QStringList({album, degNo, unv}), QStringList({"66001", "1", "2"}));
  EXPECT_FALSE(TOOL_GetStudentKeyByID("987654321", album, degNo, unv));
  EXPECT_EQ(QStringList({album, degNo, unv}), QStringList({"", "", ""}));
  // Not a number: nothing goes out.
  ClearLog();
  EXPECT_FALSE(TOOL_GetStudentKeyByID("1 or 1=1", album, degNo, unv));
  EXPECT_EQ(Statements(), QStringList());
}

TEST_P(StudentKeysServerTest, AnIdKeyHolderBesideTheOwnRowIsFound) {
  const QString own = IdOf("1", "66001"), other = IdOf("2", "66001");
  // The record that holds the IDKEY itself.
  EXPECT_TRUE(TOOL_CheckIdKeyUnique(own, "1-66001-1"));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // Another record, and a new one, may not take it.
  EXPECT_FALSE(TOOL_CheckIdKeyUnique(other, "1-66001-1"));
  EXPECT_FALSE(TOOL_CheckIdKeyUnique("", "1-66001-1"));
  ASSERT_EQ(Msgs->Boxes().size(), 2);
  EXPECT_EQ(Msgs->Boxes()[0],
            "error: W bazie danych już znajduje się student o kluczu IDKEY równym 1-66001-1.||||Żurawska Helena, "
            "Rok: 2||Wydział Matematyki i Informatyki||Informatyka");

  // A second holder of the same IDKEY: the own row, read first, must not hide it.
  Msgs->Clear();
  DirectOk("UPDATE E_STUDENTS SET IDKEY='1-66001-1' WHERE ID=" + other);
  EXPECT_FALSE(TOOL_CheckIdKeyUnique(own, "1-66001-1"));
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].contains("Żurawski Marek, Rok: 1")) << Msgs->Boxes()[0].toStdString();
  DirectOk("UPDATE E_STUDENTS SET IDKEY='2-66001-1' WHERE ID=" + other);

  // No IDKEY stored, but the key it names is held by another record.
  Msgs->Clear();
  const QString plain = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV=1 AND ALBUM='100001' AND DEGNO=1");
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_TRUE(TOOL_CheckIdKeyUnique(plain, "1-100001-1"));
  EXPECT_FALSE(TOOL_CheckIdKeyUnique(own, "1-100001-1"));
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].startsWith(
      "error: W bazie danych już znajduje się student o kombinacji ALBUM,UCZELNIA,FAKULTET równej 100001, 1, 1."))
      << Msgs->Boxes()[0].toStdString();

  // A broken key or record ID is refused before any read.
  Msgs->Clear();
  ClearLog();
  EXPECT_FALSE(TOOL_CheckIdKeyUnique(own, "-5-1"));
  EXPECT_FALSE(TOOL_CheckIdKeyUnique("1) or (1=1", "1-66001-1"));
  EXPECT_EQ(Statements(), QStringList());
}

TEST_P(StudentKeysServerTest, TheImportOfAHeldAlbum) {
  QString degNo = "x";
  // A candidate holds 66101: refused at once, nothing asked.
  EXPECT_FALSE(TOOL_CheckAlbumForImport("1", "66101", "", degNo, "1"));
  EXPECT_EQ(degNo, "0");
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].contains("<RB>Kandydata:</RB> Iga Żmuda (Nr kand.:K/66/001)||"));
  EXPECT_TRUE(Msgs->Of("warning")[0].endsWith(
      "<B>Istnieje już kandydat z numerem albumu 66101 dlatego nie można go importować.</B>"));
  EXPECT_EQ(Msgs->Of("question"), QStringList());

  // A student holds 66001: two "Tak" give faculty number 2.
  struct {
    std::deque<bool> Answers;
    bool Result;
    const char* DegNo;
    int Questions;
  } cases[] = {{{true, true}, true, "2", 2}, {{true, false}, false, "0", 2}, {{false}, false, "0", 1}};
  for (const auto& c : cases) {
    Msgs->Clear();
    Msgs->Answers = c.Answers;
    EXPECT_EQ(TOOL_CheckAlbumForImport("1", "66001", "", degNo, "1"), c.Result);
    EXPECT_EQ(degNo, c.DegNo);
    const QStringList questions = Msgs->Of("question");
    ASSERT_EQ(questions.size(), c.Questions);
    EXPECT_EQ(questions[0],
              "<B>UWAGA:</B> Numer albumu <BB>66001</BB> jest już zajęty na wybranej uczelni przez:||"
              "<RB>Studenta:</RB> Helena Żurawska (Album:66001)||Wydział Matematyki i Informatyki||Informatyka||"
              "System: Stacjonarne Typ: Studia pierwszego stopnia||||<B>Czy mimo tego importować ten numer "
              "albumu?</B>||<B><TAK></B> - kandydatowi zostanie dodatkowo nadany unikalny numer fakultetu <BB>2</BB>");
    if (c.Questions == 2) {
      EXPECT_EQ(questions[1], "<RB>Jesteś pewien?</RB>");
    }
  }

  // A free album is taken; one reserved a minute ago on another workstation is not.
  Msgs->Clear();
  EXPECT_TRUE(TOOL_CheckAlbumForImport("1", "66901", "", degNo, "1"));
  Reserve("66901", 1);
  EXPECT_FALSE(TOOL_CheckAlbumForImport("1", "66901", "", degNo, "1"));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: <B>UWAGA:</B> Numer albumu <BB>66901</BB> został niedawno "
                                        "zajęty na innym stanowisku!"}));
  // The record's own album, unchanged, is not looked for among the reservations.
  EXPECT_TRUE(TOOL_CheckAlbumForImport("1", "66901", "66901", degNo, "1"));
}

TEST_P(StudentKeysServerTest, APeselHeldByCandidatesIsPutToTheUser) {
  // Too short, or unchanged: no question, not even a read.
  ClearLog();
  EXPECT_TRUE(TOOL_CheckCandidatePeselUnique("0425081234", ""));
  EXPECT_TRUE(TOOL_CheckCandidatePeselUnique(" 04250812345", "04250812345 "));
  EXPECT_TRUE(Statements().isEmpty());
  EXPECT_EQ(Msgs->Boxes(), QStringList());

  struct {
    std::deque<bool> Answers;
    bool Result;
    int Questions;
  } cases[] = {{{true, true}, true, 2}, {{true, false}, false, 2}, {{false}, false, 1}};
  for (const auto& c : cases) {
    Msgs->Clear();
    Msgs->Answers = c.Answers;
    EXPECT_EQ(TOOL_CheckCandidatePeselUnique("04250812345", "90010100000"), c.Result);
    ASSERT_EQ(Msgs->Of("question").size(), c.Questions);
  }
  EXPECT_EQ(Msgs->Of("question")[0],
            "Dodawany kandydat ma ten sam numer PESEL co poniższa osoba. Czy zapisać kandydata pomimo tego?||||"
            "Żmuda Iga, Nr kand.:K/66/001||Uczelnia: Uniwersytet Demonstracyjny||Filia: " +
                DirectValue("SELECT NME FROM DIC_BRANCH WHERE CD=1") +
                "||Wydział: Wydział Matematyki i Informatyki||Kierunek: Informatyka||System: Stacjonarne, Dyplom: "
                "Studia pierwszego stopnia");

  TDbRecord saved("E_STUDENTS", "NAME,FORENAME,ALBUM", wtAdd, false, QString());
  saved.SetValue("NAME", "Nowa");
  saved.SetValue("FORENAME", "Ala");
  saved.SetValue("ALBUM", "N1");
  Msgs->Clear();
  Msgs->Answers = {false};
  EXPECT_FALSE(TOOL_CheckImportPeselUnique("04250812345", "", saved));
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith(
      "Dodawany student/kandydat (<B>Nowa Ala (N1)</B>) ma ten sam numer PESEL co poniższa osoba. Czy zapisać tą "
      "osobę pomimo tego?||||Żmuda Iga, Nr kand.:K/66/001"));
  // A student (not a candidate) with a PESEL is no candidate holder.
  Msgs->Clear();
  EXPECT_TRUE(TOOL_CheckImportPeselUnique("95010100100", "", saved));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(StudentKeysServerTest, TheProgramsMessageBoxAnswersTheImportQuestions) {
  InstallMonitMessages();
  struct {
    std::vector<bool> Yes;  // "Tak" pressed in the boxes, in order
    bool Result;
    const char* DegNo;
  } cases[] = {{{true, true}, true, "2"}, {{true, false}, false, "0"}};
  for (const auto& c : cases) {
    size_t box = 0;
    QStringList captions;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& monit = dynamic_cast<TfrmMonit&>(F);
      captions << monit.bbtnYes->Caption() + "/" + monit.bbtnNo->Caption();
      (box < c.Yes.size() && c.Yes[box] ? monit.bbtnYes : monit.bbtnNo)->Click();
      ++box;
    });
    QString degNo;
    EXPECT_EQ(TOOL_CheckAlbumForImport("1", "66001", "", degNo, "1"), c.Result);
    EXPECT_EQ(degNo, c.DegNo);
    EXPECT_EQ(box, 2u);
    EXPECT_EQ(captions, QStringList({CaptionYes + "/" + CaptionNo, CaptionYes + "/" + CaptionNo}));
  }
}

INSTANTIATE_TEST_SUITE_P(Db, StudentKeysServerTest, ::testing::Bool(), LoggedInTest::Name);

class StudentKeysRightsTest : public DataRightsLoginTest {};

TEST_P(StudentKeysRightsTest, AHolderHiddenByTheDataRightsStillHoldsTheKey) {
  LoginAs("R_NO_STUDENTS");
  EXPECT_TRUE(TOOL_KeyExists("1", "66001", "1"));
  EXPECT_FALSE(TOOL_KeyExists("1", "66001", "2"));
  // The other reads show only what the user may see.
  QString album, degNo, unv;
  EXPECT_FALSE(TOOL_GetStudentKeyByID(DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV=1 AND ALBUM='66001'"), album,
                                      degNo, unv));
}

// A holder the user's reads do not reach at all (the server's read rights
// keep it from him) is counted by the server.
TEST_P(StudentKeysRightsTest, AHolderTheUsersReadsDoNotReachIsCountedByTheServer) {
  LoginAs("R_NO_STUDENTS");
  if (HasFatalFailure()) return;
  HideStudentsFromUsers("ALBUM = 66001", {"*COUNT(*)*E_STUDENTS*ALBUM='66001'*"}, {"OK{#}0{#}{|}NONEXT{#}"});
  ClearLog();
  EXPECT_TRUE(TOOL_KeyExists("1", "66001", "1"));
  EXPECT_FALSE(TOOL_KeyExists("1", "66001", "2"));
  EXPECT_EQ(Log("69").size(), 2) << "the user's own count saw the holder";
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

// The holders of an IDKEY, an album or a PESEL that the user's reads do
// not reach at all are found by the server, which tells that one holds the
// key, not who: the IDKEY and the key it names (the record's own left
// out), the album of an import (a candidate's refused, a student's put to
// the user), a candidate's PESEL (put to the user).
TEST_P(StudentKeysRightsTest, HoldersTheUsersReadsDoNotReachAreFoundByTheServer) {
  LoginAs("R_FAC1_READ");
  if (HasFatalFailure()) return;
  const QString helena = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV=1 AND ALBUM=66001 AND DEGNO=1");
  HideStudentsFromUsers("ALBUM IN (66001, 66101, 100001) OR PESEL = '04250812345'",
                        {"*FROM E_STUDENTS*IDKEY='1-66001-1'*", "*FROM E_STUDENTS*IDKEY='1-100001-1'*",
                         "*FROM E_STUDENTS*ALBUM='66001'*", "*FROM E_STUDENTS*ALBUM='66101'*",
                         "*FROM E_STUDENTS*ALBUM='100001'*", "*FROM E_STUDENTS*PESEL='04250812345'*"},
                        QStringList(6, "OK{#}NONEXT{#}"));
  ClearLog();
  const QString outside = "||||Student spoza Twoich uprawnień do danych.";
  EXPECT_FALSE(TOOL_CheckIdKeyUnique("", "1-66001-1"));
  EXPECT_TRUE(TOOL_CheckIdKeyUnique(helena, "1-66001-1"));
  EXPECT_FALSE(TOOL_CheckIdKeyUnique("", "1-100001-1"));
  EXPECT_EQ(Msgs->Boxes(),
            QStringList({"error: W bazie danych już znajduje się student o kluczu IDKEY równym 1-66001-1." + outside,
                         "error: W bazie danych już znajduje się student o kombinacji ALBUM,UCZELNIA,FAKULTET równej "
                         "100001, 1, 1." +
                             outside}));
  EXPECT_EQ(Log("69").size(), 5) << "the user's own reads saw the holders";

  // The import: a hidden candidate refuses the album; a hidden student is
  // put to the user twice and gives faculty number 2; a free album is free.
  // (The template grants no read of the album reservations: the client's
  // filter steps aside, the server's hiding stays.)
  Msgs->Clear();
  ClearLog();
  {
    TBypassDataRightsScope bypass;
    QString degNo;
    const QString held = "<B>UWAGA:</B> Numer albumu <BB>%1</BB> jest już zajęty na wybranej uczelni przez:||<RB>%2</RB> "
                         "spoza Twoich uprawnień do danych||||";
    EXPECT_FALSE(TOOL_CheckAlbumForImport("1", "66101", "", degNo, "1"));
    EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: " + held.arg("66101", "Kandydata") +
                                          "<B>Istnieje już kandydat z numerem albumu 66101 dlatego nie można go "
                                          "importować.</B>"}));
    Msgs->Clear();
    Msgs->Answers = {true, true};
    EXPECT_TRUE(TOOL_CheckAlbumForImport("1", "66001", "", degNo, "1"));
    EXPECT_EQ(degNo, "2");
    EXPECT_EQ(Msgs->Of("question"),
              QStringList({held.arg("66001", "Studenta") +
                               "<B>Czy mimo tego importować ten numer albumu?</B>||<B><TAK></B> - kandydatowi zostanie "
                               "dodatkowo nadany unikalny numer fakultetu <BB>2</BB>",
                           "<RB>Jesteś pewien?</RB>"}));
    Msgs->Clear();
    EXPECT_TRUE(TOOL_CheckAlbumForImport("1", "66901", "", degNo, "1"));
    EXPECT_EQ(degNo, "0");
    EXPECT_EQ(Log("69").size(), 5) << "the user's own reads saw the holders";
  }

  // The PESEL of hidden candidates: one question, its answer decides.
  for (const bool yes : {true, false}) {
    Msgs->Clear();
    Msgs->Answers = {yes};
    EXPECT_EQ(TOOL_CheckCandidatePeselUnique("04250812345", ""), yes);
    EXPECT_EQ(Msgs->Boxes(), QStringList({"question: Dodawany kandydat ma ten sam numer PESEL co poniższa osoba. Czy "
                                          "zapisać kandydata pomimo tego?||||Osoba spoza Twoich uprawnień do danych"}));
  }
  // A PESEL that is not 11 digits asks nothing of the server.
  Msgs->Clear();
  ClearLog();
  EXPECT_TRUE(TOOL_CheckCandidatePeselUnique("0425081234x", ""));
  EXPECT_EQ(Log("69").size(), 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

// A semester header the user's reads do not reach is there all the same:
// adding the student's header for that semester again adds nothing.
TEST_P(StudentKeysRightsTest, ASemesterHeaderTheUsersReadsDoNotReachIsNotAddedAgain) {
  const QString grant = "INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES) SELECT a.CD, t.CD, 4, '-1' "
                        "FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_ALL' AND a.KIND = 0 AND "
                        "t.TABNAME = 'D_STDSEM'";
  const auto cleanUp = qScopeGuard([&] {
    Direct("DELETE FROM D_STDSEM WHERE SEM=20991");
    Direct("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = 'R_ALL' AND "
           "KIND = 0) AND TAB_CD = (SELECT CD FROM G_DB_TABLES WHERE TABNAME = 'D_STDSEM')");
  });
  DirectOk(grant);
  LoginAs("R_ALL");
  if (HasFatalFailure()) return;
  const QString count = "SELECT COUNT(*) FROM D_STDSEM WHERE UNV=1 AND ALBUM='100000' AND DEGNO=1 AND SEM=20991";
  QString allowed;
  TOOL_GetPrintoutAllowed(allowed);
  const auto add = [&] {
    return TOOL_AddSemesterHeaderInt(1, 100000, 1, 20991, allowed, false, 0, 1, 0, 3, 0, 1, 1, 0, 0, 0, 1, 1);
  };
  EXPECT_TRUE(add());
  ASSERT_EQ(DirectValue(count), "1") << Msgs->Boxes().join('\n').toStdString();
  HideRowsFromUsers("D_STDSEM", "SEM = 20991", {"*COUNT(*)*D_STDSEM*SEM='20991'*"}, {"OK{#}0{#}{|}NONEXT{#}"});
  ClearLog();
  EXPECT_TRUE(add());
  EXPECT_EQ(DirectValue(count), "1") << "a second header of the semester";
  EXPECT_EQ(Log("69").size(), 1);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Db, StudentKeysRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
