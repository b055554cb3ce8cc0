// The register's shared routines on both databases: identification texts
// read by key and by ID, the special ID lists over the demo rows (a comma
// text that is no list of integers sends nothing), the album, diploma,
// dissertation and major numbers drawn on the server, the duplicate lists,
// the operation chooser and the status test of the operation definitions.

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "students/lists/taEwdChooseAction.h"
#include "students/numbering/Tools.Common.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LoggedInFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Compared as vectors: QList's comparison of two empty lists hands a null
// pointer to memcmp.
std::vector<int> Sorted(const QList<int>& A) {
  // Repeated values are kept, so a list that should name one ID twice does not match a list that
  // names it once.
  std::vector<int> v(A.begin(), A.end());
  std::sort(v.begin(), v.end());
  return v;
}

// The rows and settings of the numbering tests, over either login.
template <class TBase>
class TNumberingRows : public TBase {
protected:
  // The base class depends on the template parameter, so its members are reached through "this->";
  // an unqualified name would not be looked up there.
  int IdOf(int AUnv, int AAlbum, int ADegNo = 1) {
    return this->DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV=%1 AND ALBUM=%2 AND DEGNO=%3")
                           .arg(AUnv)
                           .arg(AAlbum)
                           .arg(ADegNo))
        .toInt();
  }
  // A record of university AUnv; its ID.
  int AddStudent(int AUnv, int AAlbum, int ADegNo = 1, const QString& APesel = QString(), int AStyp = 1,
                 int ARecKind = 1, int AMjrNumber = 0) {
    // An album of 0 stands for a record that has no album yet, which is what the numbering
    // routines are given. A PESEL left out is stored as an empty text, not as NULL.
    this->DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, STYP, REC_KIND, PESEL, "
                            "MJR_NUMBER) VALUES (%1, %2, %3, 'Próbny', 'Jan', %4, %5, '%6', %7)")
                 .arg(AUnv)
                 .arg(AAlbum)
                 .arg(ADegNo)
                 .arg(AStyp)
                 .arg(ARecKind)
                 .arg(APesel)
                 .arg(AMjrNumber));
    // The new row is found as the highest ID of its university, so nothing else may insert into
    // that university between the two statements.
    return this->DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_STUDENTS WHERE UNV=%1").arg(AUnv)).toInt();
  }
  // Replaces the setting instead of adding a second row of the same name. TSettings is cleared
  // last, so that a value held there from an earlier read does not hide the new one.
  void Setting(const QString& AName, const QString& AValue) {
    this->DirectOk(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    this->DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')")
                 .arg(AName, AValue));
    TSettings::Clear();
  }
  // Read from the database and not from the routine's answer, so a test can tell a number that was
  // stored from one that was merely returned. "0" means no album.
  QString Album(int AID) { return this->DirectValue(QStringLiteral("SELECT ALBUM FROM E_STUDENTS WHERE ID=%1").arg(AID)); }
  // The rows the numbering tests add live in universities 7 to 9.
  void DropNumberingRows() {
    this->Direct("DELETE FROM E_STUDENTS WHERE UNV IN (7, 8, 9)");
    // The threshold of university 2 is not one of the rows written by these tests and is left in
    // place.
    this->Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'ALBUM_NO_TRESHOLD_%' AND SETT_NAME <> "
                 "'ALBUM_NO_TRESHOLD_2'");
  }
};

class ToolsCommonServerTest : public TNumberingRows<LoggedInTest> {
protected:
  void SetUp() override {
    TNumberingRows::SetUp();
    if (HasFatalFailure()) return;
    // The settings object is shared by the whole program. The fixture creates it when there is
    // none and remembers that, so that TearDown does not free an object somebody else made.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    // The pattern behind the expected identification texts: forename, surname, then album and
    // degree number in brackets, as in "(100102/2)".
    TASettings()->StudentIdentStr = QStringLiteral("$IMIE $NAZWISKO ($ALBUM/$FAKULTET)");
    // The holder of album 100101 at the second university too.
    Direct("DELETE FROM E_STUDENTS WHERE UNV = 2 AND ALBUM = 100101");
    // The copy makes album 100101 occur at two universities, which the degree count and the
    // duplicate album list rely on. Any copy left behind is deleted first, because university,
    // album and degree number form a unique key.
    DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
             "PROFILE, SEMNO, SEM, REC_KIND, STATUS) SELECT 2, ALBUM, 1, NAME, FORENAME, SEX, 1, 1, 0, 0, 1, 3, 1, 1, 1, "
             "20251, 1, 2 FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100101 AND DEGNO = 1");
    // Many tests end by expecting no message at all, so whatever the set-up reported is dropped
    // here.
    Msgs->Clear();
  }
  void TearDown() override {
    // Server can be unset when SetUp stopped early; the rows are then left alone and just the
    // local state is released.
    if (Server) {
      // The rows the numbering tests add live in universities 7 to 9 and in
      // dissertations of semester 29991.
      DropNumberingRows();
      Direct("DELETE FROM E_STUDENTS WHERE UNV = 2 AND ALBUM = 100101");
      Direct("DELETE FROM E_DISSERTATION WHERE SEM = 29991");
      // Returns every dissertation to having no diploma number, the state the numbering tests
      // start from.
      Direct("UPDATE E_DISSERTATION SET DIPLOMA_NO_INT = 0");
      Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME IN ('SKIP_DELETED_DIPLOMA_NO', 'STS03')");
      Direct("UPDATE E_STUDENTS SET DIPLOMA_NEW = 0 WHERE DIPLOMA_NEW <> 0");
      Direct("DELETE FROM AUTH_USER_PERMS WHERE PERMISSION_ID IN (9001, 9002)");
    }
    // Cleared after the setting rows are gone, so the next test does not see the values of this
    // one.
    TSettings::Clear();
    if (OwnSettings) FreeTASettings();
    TNumberingRows::TearDown();
  }
  // True when this fixture created the settings object and therefore has to free it.
  bool OwnSettings = false;
};

TEST_P(ToolsCommonServerTest, IdentificationTextsAreReadByKeyAndByID) {
  // The second degree of the album, so that a text built from the first record of the same album
  // would not match.
  const int id = IdOf(1, 100102, 2);
  const QString name = DirectValue(QStringLiteral("SELECT FORENAME FROM E_STUDENTS WHERE ID=%1").arg(id)) + u' ' +
                       DirectValue(QStringLiteral("SELECT NAME FROM E_STUDENTS WHERE ID=%1").arg(id));
  EXPECT_EQ(GetStudentIdent(1, 100102, 2), name + " (100102/2)");
  EXPECT_EQ(GetStudentIdentByID(id), name + " (100102/2)");
  // A key or an ID without a record gives an empty text and, as the last check of the test shows,
  // no message.
  EXPECT_EQ(GetStudentIdent(1, 100102, 7), "");
  EXPECT_EQ(GetStudentIdentByID(987654321), "");
  // The third way to the same text: from a record already loaded, which needs to carry the name,
  // album and degree number fields the pattern uses.
  auto table = SELECTToTable("ID00000000", "E_STUDENTS", "ID|UNV, BRANCH, FAC, DEGNO, FORENAME, NAME, ALBUM",
                             QStringLiteral("ID=%1").arg(id), QString(), tmFullTable, 2);
  ASSERT_TRUE(table && table->Count() == 1);
  EXPECT_EQ(GetStudentIdentFromRecord(*table->GetRecordByNumber(0)), name + " (100102/2)");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(ToolsCommonServerTest, TheSpecialIDListsOverTheDemoRows) {
  // The October range covers the ID card payment and the June range the defences; the payment is
  // also read with the June range to show that the dates do restrict.
  const TDateTime oct1 = EncodeDate(2025, 10, 1), oct31 = EncodeDate(2025, 10, 31);
  const TDateTime jun1 = EncodeDate(2025, 6, 1), jun30 = EncodeDate(2025, 6, 30);
  const int teacher = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE = 'T001'").toInt();
  // WHO tells the kind of holder: 1 is a student, 4 a teacher and 2 a user. Permission 9001 is
  // given to one of each (11, 13 and 14), so a reader that ignored the kind would return IDs that
  // belong to the others.
  DirectOk("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (9001, 1, 11)");
  DirectOk("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (9002, 1, 12)");
  DirectOk("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (9001, 4, 13)");
  DirectOk("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (9001, 2, 14)");
  // The exam cards of the demo: the safety test on the basic scale and the
  // computing test on the other.
  const QString bhp = DirectValue("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Szkolenie BHP '");
  const QString computing = DirectValue("SELECT ID FROM EL_EXAM_DEF WHERE NAME = 'Podstawy informatyki'");
  // The leading blank is part of the stored name; without it the scale is not found and the ID
  // becomes 0.
  const int other = DirectValue("SELECT ID FROM EL_EXAM_MARK WHERE NAME = ' Skala zachodząca '").toInt();

  // An empty choice of marks, as opposed to the null pointer the other cases pass for no choice at
  // all. The lambdas below hold it by reference, so it has to live until the loop has run.
  const QStringList none;
  const int basic = DirectValue("SELECT ID FROM EL_EXAM_MARK WHERE NAME = 'Skala podstawowa'").toInt();
  // Marks are passed on by their ID, and the same mark name may occur in more than one scale, so
  // the search is tied to the basic one.
  const auto markOfBasic = [&](const char* AName) {
    return DirectValue(QStringLiteral("SELECT ID FROM EL_EXAM_MARK_VALUE WHERE EXAM_MARK_ID = %1 AND NAME = '%2'")
                           .arg(basic)
                           .arg(QLatin1String(AName)));
  };
  const QStringList five{markOfBasic("5")}, three{markOfBasic("3")}, twoAndFive{markOfBasic("2"), markOfBasic("5")};
  // The mark scales come from the exam gateway, as after a login.
  TExamGatewayFactory::SetUp(QStringLiteral("TExamGateway"));
  // The expected IDs are looked up while the table is being built, but the reads are stored as
  // functions and run in the loop. Each read can thus be checked against a message list emptied
  // just before it.
  struct {
    const char* What;
    std::function<QList<int>()> Read;
    // Order does not matter here, the number of entries does: a person with two exam cards is
    // listed twice, as album 100035 is for the two tests of 20242.
    QList<int> Expected;
  } cases[] = {
      {"ID card paid", [&] { return SelectIdCardChargePayers(true, oct1, oct31); }, {IdOf(1, 100106)}},
      {"ID card not paid", [&] { return SelectIdCardChargePayers(false, oct1, oct31); }, {}},
      {"ID card paid, other month", [&] { return SelectIdCardChargePayers(true, jun1, jun30); }, {}},
      {"defence any", [&] { return SelectStudentsByDefenceDate(0, jun1, jun30); }, {IdOf(1, 100108), IdOf(1, 100109)}},
      {"defence postponed", [&] { return SelectStudentsByDefenceDate(1, jun1, jun30); }, {IdOf(1, 100108)}},
      {"defence on time", [&] { return SelectStudentsByDefenceDate(2, jun1, jun30); }, {IdOf(1, 100109)}},
      {"two degrees",
       [&] { return SelectStudentsByDegreeCount("2"); },
       {IdOf(1, 100101), IdOf(2, 100101), IdOf(1, 100102), IdOf(1, 100102, 2), IdOf(1, 100114), IdOf(1, 100114, 2),
        IdOf(1, 100481), IdOf(1, 100481, 2)}},
      {"two or three degrees",
       [&] { return SelectStudentsByDegreeCount("2, 3"); },
       {IdOf(1, 100101), IdOf(2, 100101), IdOf(1, 100102), IdOf(1, 100102, 2), IdOf(1, 100114), IdOf(1, 100114, 2),
        IdOf(1, 100481), IdOf(1, 100481, 2)}},
      {"more than five degrees", [&] { return SelectStudentsByDegreeCount("6"); }, {}},
      {"scholarship any semester", [&] { return SelectScholarshipApplicants(-1); }, {IdOf(1, 100110)}},
      {"scholarship 20251", [&] { return SelectScholarshipApplicants(20251); }, {IdOf(1, 100110)}},
      {"scholarship 20242", [&] { return SelectScholarshipApplicants(20242); }, {}},
      {"supervisor", [&] { return SelectStudentsByThesisTeacher(QString::number(teacher), ""); }, {1}},
      {"supervisor 20251", [&] { return SelectStudentsByThesisTeacher(QString::number(teacher), "20251"); }, {1}},
      {"supervisor 20242", [&] { return SelectStudentsByThesisTeacher(QString::number(teacher), "20242"); }, {}},
      {"medical", [&] { return SelectStudentsByMedicalExam("2"); }, {IdOf(1, 100113)}},
      {"medical other", [&] { return SelectStudentsByMedicalExam("1, 3"); }, {IdOf(1, 100501)}},
      {"student permissions", [&] { return SelectStudentPermissionHolders("9001,9002"); }, {11, 12}},
      {"teacher permissions", [&] { return SelectTeacherPermissionHolders("9001"); }, {13}},
      {"user permissions", [&] { return SelectUserPermissionHolders("9001"); }, {14}},
      {"albums repeated with applications", [&] { return SelectRepeatedAlbumsWithApplications(2); }, {100114}},
      {"albums repeated, first degree", [&] { return SelectRepeatedAlbumsWithApplications(1); }, {}},
      {"duplicate albums", [&] { return SelectDuplicateAlbums(); }, {100101, 100102, 100481}},
      {"duplicate PESEL",
       [&] { return SelectDuplicatePeselIDs("E_STUDENTS S", "S.UNV = 1"); },
       {IdOf(1, 66101), IdOf(1, 66102), IdOf(1, 100120)}},
      {"duplicate PESEL, students only",
       [&] { return SelectDuplicatePeselIDs("E_STUDENTS S", "S.REC_KIND = 1"); },
       {}},
      {"later name: albums with several majors", [&] { return AlbumsWithSeveralMajors(); }, {100101, 100102, 100481}},
      {"exam cards of two tests, 20242",
       [&] { return SelectExamCardHolders(bhp + "," + computing, 0, nullptr, 20242); },
       {IdOf(1, 100035), IdOf(1, 100035)}},
      {"exam cards of the other scale, any semester, no marks chosen",
       [&] { return SelectExamCardHolders("", other, &none, -1); },
       {IdOf(1, 100011), IdOf(1, 100035)}},
      {"later name: by exam results", [&] { return StudentIDsByExamResults(computing, 0, nullptr, 20251); },
       {IdOf(1, 100011)}},
      // Chosen marks read their score ranges from the scale: "5" is 70.5 to
      // 100, "2" 0 to 50; a score of 50.25 lies in neither range.
      {"mark 5 of the basic scale, 20251",
       [&] { return SelectExamCardHolders("", basic, &five, 20251); },
       {IdOf(1, 100023), IdOf(1, 100035)}},
      {"marks 2 and 5 of the basic scale, 20251",
       [&] { return SelectExamCardHolders(bhp, basic, &twoAndFive, 20251); },
       {IdOf(1, 100011), IdOf(1, 100023), IdOf(1, 100023), IdOf(1, 100035), IdOf(1, 100059), IdOf(1, 100059)}},
      {"mark 3 of the basic scale, 20251: no score in its range",
       [&] { return SelectExamCardHolders("", basic, &three, 20251); },
       {}},
      {"later name: by exam results with a mark, 20242",
       [&] { return StudentIDsByExamResults(bhp, basic, &five, 20242); },
       {IdOf(1, 100035)}},
      {"later name: by ID card payment", [&] { return StudentIDsByElsPayment(true, oct1, oct31); }, {IdOf(1, 100106)}},
  };
  // Besides the list, each case expects no message, so a query the server refused cannot pass as
  // an empty result.
  for (const auto& c : cases) {
    Msgs->Clear();
    EXPECT_EQ(Sorted(c.Read()), Sorted(c.Expected)) << c.What;
    EXPECT_EQ(Msgs->Boxes(), QStringList()) << c.What;
  }
  // The second argument is a condition on a group of candidates. More than 0 applications lets
  // 260001 through; more than 100 fits no one and must give an empty list, not an error.
  const QStringList candidates = SelectRegistrationCandidates(20261, "COUNT(CAND_REGNO) > 0");
  EXPECT_TRUE(candidates.contains("260001")) << candidates.join(',').toStdString();
  EXPECT_EQ(SelectRegistrationCandidates(20261, "COUNT(CAND_REGNO) > 100"), QStringList());
}

TEST_P(ToolsCommonServerTest, ACommaTextThatIsNoListOfIntegersSendsNothing) {
  struct {
    const char* What;
    std::function<QList<int>()> Read;
  } cases[] = {
      {"degree counts", [] { return SelectStudentsByDegreeCount("1,x"); }},
      {"degree counts injected", [] { return SelectStudentsByDegreeCount("1) OR (1=1"); }},
      {"teachers", [] { return SelectStudentsByThesisTeacher("1,x", ""); }},
      {"semester", [] { return SelectStudentsByThesisTeacher("1", "20251 OR 1=1"); }},
      {"medical", [] { return SelectStudentsByMedicalExam("1,x"); }},
      {"permissions", [] { return SelectStudentPermissionHolders("1,x"); }},
      {"permissions, empty", [] { return SelectStudentPermissionHolders(""); }},
      {"exam tests", [] { return SelectExamCardHolders("1,x", 0, nullptr, -1); }},
  };
  for (const auto& c : cases) {
    // An empty list could also come from a query that found no rows. The log is emptied before
    // each read and must hold no request "02", the kind that carries SQL, afterwards.
    ClearLog();
    EXPECT_EQ(Sorted(c.Read()), std::vector<int>()) << c.What;
    EXPECT_TRUE(Log("02").isEmpty()) << c.What;
  }
  // A scholarship setting that is no list: nothing is read either.
  Setting("STS03", "31;32");
  ClearLog();
  EXPECT_EQ(Sorted(SelectScholarshipApplicants(-1)), std::vector<int>());
  // Here the log need not be empty, since looking up the setting may send a request of its own. It
  // is enough that no statement names the applications table.
  QStringList sent;
  for (const auto& e : Log("02")) sent << e.Body;
  EXPECT_FALSE(sent.join('\n').contains("C_APPLICATION")) << sent.join('\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'STS03'");
}

TEST_P(ToolsCommonServerTest, TheFirstFreeAlbumOfAUniversity) {
  // With threshold 10, albums 3, 4 and 12 lead to 13, and 3 and 4 alone lead to 10, the threshold
  // itself. With threshold 0 an empty university starts at 1, and albums 1, 2 and 5 lead to the
  // gap at 3.
  struct {
    int Unv, Threshold;
    QList<int> Albums;
    int Expected;
  } cases[] = {
      {7, 10, {3, 4, 12}, 13},
      {8, 10, {3, 4}, 10},
      {9, 0, {}, 1},
      {7, 0, {1, 2, 5}, 3},
  };
  for (const auto& c : cases) {
    // University 7 is used by two cases, so the albums of the first must be gone before the second
    // runs.
    Direct(QStringLiteral("DELETE FROM E_STUDENTS WHERE UNV = %1").arg(c.Unv));
    Setting(QStringLiteral("ALBUM_NO_TRESHOLD_%1").arg(c.Unv), QString::number(c.Threshold));
    for (int a : c.Albums) AddStudent(c.Unv, a);
    // The record to be numbered is added with album 0, after the others, and must not count as a
    // holder of an album itself.
    const int id = AddStudent(c.Unv, 0);
    const TAlbumPair pair = AssignFreeAlbumNumber(id, c.Unv, "");
    EXPECT_EQ(pair.Album, c.Expected) << c.Unv << " " << c.Threshold;
    EXPECT_EQ(pair.DegNo, 1);
    // The number has to be stored in the record as well as returned.
    EXPECT_EQ(Album(id), QString::number(c.Expected));
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(ToolsCommonServerTest, TheNextAlbumAndThePersonsOwnAlbum) {
  // The only record of university 9 is the student's own.
  const int first = AddStudent(9, 0);
  // With no other record in the university the highest album is 0, so the first one drawn is 1.
  EXPECT_EQ(AssignNextAlbumNumber(first, 9, "").Album, 1);
  // Raises the highest album to 40, from which the new albums below are counted.
  AddStudent(9, 40);
  // A second record of a person gets the person's highest album and the
  // next degree number under it; the generator's rule plays no part.
  AddStudent(9, 12, 1, "90010112345");
  AddStudent(9, 30, 2, "90010112345");
  // The cases build on each other. The person holds 12/1 and 30/2, so the first gets 30/3 and uses
  // up no new album. The postgraduate record draws a new album despite the known PESEL: 40 + 1 =
  // 41. The next two then get 42 and 43.
  struct {
    const char* What;
    QString Pesel;
    int Styp;
    int Album, DegNo;
  } cases[] = {
      {"same person", " 90010112345 ", 1, 30, 3},
      {"postgraduate", "90010112345", 3, 41, 1},
      {"no PESEL", "", 1, 42, 1},
      {"other PESEL", "80010112345", 1, 43, 1},
  };
  for (const auto& c : cases) {
    // The record gets the PESEL trimmed while the routine is given it as typed, so the blanks of
    // the first case test the routine's own trimming.
    const int id = AddStudent(9, 0, 1, c.Pesel.trimmed(), c.Styp);
    const TAlbumPair pair = AssignNextAlbumNumber(id, 9, c.Pesel);
    EXPECT_EQ(pair.Album, c.Album) << c.What;
    EXPECT_EQ(pair.DegNo, c.DegNo) << c.What;
    // Album and degree number are compared as one text, for example "30/3", so both must have been
    // stored in the same record.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT ALBUM || '/' || DEGNO FROM E_STUDENTS WHERE ID=%1").arg(id)),
              QStringLiteral("%1/%2").arg(c.Album).arg(c.DegNo))
        << c.What;
  }
  // An album already held stays, on the new-album path and on the reuse path.
  const int held = AddStudent(9, 55);
  EXPECT_EQ(AssignNextAlbumNumber(held, 9, "").Album, 55);
  // This person holds other albums too, yet the record keeps 56/1 and is not moved to one of them.
  const int heldPerson = AddStudent(9, 56, 1, "90010112345");
  const TAlbumPair kept = AssignNextAlbumNumber(heldPerson, 9, "90010112345");
  EXPECT_EQ(kept.Album, 56);
  EXPECT_EQ(kept.DegNo, 1);
  EXPECT_EQ(Album(heldPerson), "56");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(ToolsCommonServerTest, AFailureLeavesTheCallersPairAndTheRightsFilterOn) {
  // Without the scripted refusal this record would get 30/3, the person's album with the next
  // degree number.
  const int id = AddStudent(9, 0, 1, "90010112345");
  AddStudent(9, 30, 2, "90010112345");
  // The update refused: the caller's pair stays.
  Script("02", "*UPDATE E_STUDENTS*", "ERROR{#}B021:odmowa{#}");
  // The last argument is the pair the caller starts with. 7 and 8 occur nowhere in the data, so
  // getting them back shows that the failed call changed nothing.
  const TAlbumPair pair = AssignAlbumNumber("1", id, 9, "90010112345", {7, 8});
  EXPECT_EQ(pair.Album, 7);
  EXPECT_EQ(pair.DegNo, 8);
  EXPECT_EQ(Album(id), "0");
  // The bypass of the data rights is a global state. If a failed call left it on, later reads
  // would not be limited to the user's rows.
  EXPECT_FALSE(BypassDataRights());
  // Ends the scripted refusal, so that the following requests reach the server again.
  Server->Control("script-clear");
  Msgs->Clear();
  // The connection dropped inside the routine.
  Server->Control("reset");
  // Whether a dropped connection ends in an exception is not the point here; either way out must
  // have switched the bypass off again.
  try {
    AssignNextAlbumNumber(id, 9, "");
  } catch (...) {
  }
  EXPECT_FALSE(BypassDataRights());
}

// Two sessions draw the next album of one university at the same time: the
// other session's draw is not committed yet when this one's is sent, so both
// read the same highest album. The unique key of university, album and
// degree number lets one through; the other is refused, reported and keeps
// its record without an album.
TEST_P(ToolsCommonServerTest, TwoSessionsDrawingTheNextAlbumGetNoDuplicate) {
  // Firebird is left out, because the test relies on the second update waiting for the first
  // transaction.
  if (!Postgres()) GTEST_SKIP() << "the concurrent draw is checked on PostgreSQL";
  // The highest album is 70, so both sessions work out 71.
  AddStudent(8, 70);
  const int other = AddStudent(8, 0), own = AddStudent(8, 0);
  // A second login outside the program's own connection, so that it can keep a transaction open
  // while the program draws.
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  // Opens the other session's transaction; request "04" in the thread below commits it.
  ASSERT_EQ(link.Request("03", "").Text(), "OK{#}");
  // The reply "OK{#}1{#}" says that one row was changed. The row is not visible to other sessions
  // before the commit.
  ASSERT_EQ(link.Request("02", "UPDATE E_STUDENTS SET ALBUM = (SELECT MAX(ALBUM) FROM E_STUDENTS WHERE UNV = 8) + 1, "
                               "DEGNO = 1 WHERE ID = " + std::to_string(other) + " AND ALBUM = 0")
                .Text(),
            "OK{#}1{#}");
  // The other session commits while this one's update waits for its key.
  std::thread commit([&link] {
    // The pause gives the program's own update time to be sent and to block on the key. If the
    // commit came first, that update would read 71 as the highest album and take 72, and there
    // would be no clash.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    link.Request("04", "");
  });
  const TAlbumPair pair = AssignNextAlbumNumber(own, 8, "");
  // Joined before the results are read, so that the commit is done and the link is no longer in
  // use by the thread.
  commit.join();
  // The refused draw returns album 0, the pair the record had before.
  EXPECT_EQ(pair.Album, 0);
  EXPECT_EQ(Album(other), "71");
  EXPECT_EQ(Album(own), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 8 AND ALBUM = 71"), "1");
  // The refusal names the key (the link's text for the unique key).
  ASSERT_EQ(Msgs->Boxes().size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Boxes()[0].contains("Uczelnia, Album, Fakultet")) << Msgs->Boxes()[0].toStdString();
  EXPECT_FALSE(BypassDataRights());
}

TEST_P(ToolsCommonServerTest, ATypedAlbumIsFreeTakenOrTheHoldersOwn) {
  AddStudent(7, 15);
  AddStudent(8, 16);
  // The person of the last case: 20 is the album and 2 the degree number already in use.
  AddStudent(7, 20, 2, "90010112345");
  // A free answer can change the student passed in. 15 is taken in university 7, and 16 is held
  // just in university 8, so it is free here. For the known PESEL the typed 17 is replaced by the
  // person's own album 20 with degree number 2 + 1 = 3.
  struct {
    const char* What;
    int Album;
    QString Pesel;
    bool Free;
    int AlbumAfter, DegNoAfter;
  } cases[] = {
      {"held in the university", 15, "", false, 15, 1},
      {"held in another university", 16, "", true, 16, 1},
      {"free", 17, "", true, 17, 1},
      {"the person's own album", 17, "90010112345", true, 20, 3},
  };
  for (const auto& c : cases) {
    TStudentBasicData s;
    // An ID that no record has, so none of the rows added above can be taken for the student's
    // own.
    s.ID = -5;
    s.Album = c.Album;
    s.Degno = 1;
    s.Pesel = c.Pesel;
    s.StudentVector.FUniversity = 7;
    EXPECT_EQ(IsAlbumNumberFree(s), c.Free) << c.What;
    EXPECT_EQ(s.Album, c.AlbumAfter) << c.What;
    EXPECT_EQ(s.Degno, c.DegNoAfter) << c.What;
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // A check that fails reads taken.
  Script("69", "*", "ERROR{#}B021:odmowa{#}");
  TStudentBasicData s;
  s.ID = -5;
  s.Album = 17;
  s.StudentVector.FUniversity = 7;
  // Number 17 was free a moment ago; after a failed check the answer must be "taken", so that a
  // number nobody could verify is not given out.
  EXPECT_FALSE(IsAlbumNumberFree(s));
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_FALSE(BypassDataRights());
}

TEST_P(ToolsCommonServerTest, DiplomaNumbersOfStudentRecords) {
  const int a = IdOf(1, 100030), b = IdOf(1, 100031), c = IdOf(1, 100032);
  EXPECT_EQ(GetNewDiplomaNumber(a), "1");
  EXPECT_EQ(GetNewDiplomaNumber(b), "2");
  // Number 4 is put ahead of the sequence, leaving 3 open between 2 and 4.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET DIPLOMA_NEW = 4 WHERE ID = %1").arg(IdOf(1, 100033)));
  // The lowest free number is drawn, not the highest plus one: 1, 2 and 4 are held, so the answer
  // is 3 and not 5.
  EXPECT_EQ(GetNewDiplomaNumber(c), "3");
  // A numbered record keeps its number.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET DIPLOMA_NEW = 7 WHERE ID = %1").arg(IdOf(1, 100034)));
  EXPECT_EQ(GetNewDiplomaNumber(IdOf(1, 100034)), "7");
  EXPECT_EQ(GetNewDiplomaNumber(a), "1");
  // Clearing sets the record back to 0 and frees number 1, which the next record without a number
  // then receives.
  ClearNewDiplomaNumber(a);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DIPLOMA_NEW FROM E_STUDENTS WHERE ID=%1").arg(a)), "0");
  EXPECT_EQ(GetNewDiplomaNumber(IdOf(1, 100035)), "1");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(ToolsCommonServerTest, DissertationDiplomaAndOrdinalNumbers) {
  // Adds a dissertation in semester 29991, the mark by which TearDown finds it, and returns its
  // ID. The deleted flag is written the way each database stores it.
  const auto add = [&](int ADiploma, bool ADeleted) {
    DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION (SEM, DIPLOMA_NO_INT, ORDINAL_NO_INT, DEL) VALUES (29991, %1, 0, "
                            "'%2')")
                 .arg(ADiploma)
                 .arg(ADeleted ? True() : (Postgres() ? "f" : "N")));
    return DirectValue("SELECT MAX(ID) FROM E_DISSERTATION").toInt();
  };
  // The demo's own dissertation holds ordinal 17 and no diploma number.
  DirectOk("UPDATE E_DISSERTATION SET DIPLOMA_NO_INT = 120 WHERE SEM <> 29991");
  // The highest number in use is 120, yet the answer is 500: the numbering does not start below
  // 500.
  const int first = add(0, false);
  EXPECT_EQ(AssignDissertationDiplomaNumber(first), "500");
  DirectOk("UPDATE E_DISSERTATION SET DIPLOMA_NO_INT = 620 WHERE SEM <> 29991");
  // A deleted dissertation with number 900 is passed over by default, so the next number follows
  // 620 and not 900.
  add(900, true);
  const int second = add(0, false);
  // Shows the next number without storing it; the assignment right after still gets the same 621.
  EXPECT_EQ(NextFreeDiplomaNumber(second), "621");
  EXPECT_EQ(AssignDissertationDiplomaNumber(second), "621");
  // Ordinals are counted apart from the diploma numbers: the highest is 17, so this one is 18.
  EXPECT_EQ(AssignDissertationOrdinalNumber(second), "18");
  // Deleted rows counted when the setting says so.
  Setting("SKIP_DELETED_DIPLOMA_NO", Postgres() ? "f" : "N");
  EXPECT_EQ(AssignDissertationDiplomaNumber(add(0, false)), "901");
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'SKIP_DELETED_DIPLOMA_NO'");
  // Takes the test's number off the demo's own rows again.
  DirectOk("UPDATE E_DISSERTATION SET DIPLOMA_NO_INT = 0 WHERE SEM <> 29991");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

// A second login numbers the dissertation while this one's update waits
// for the row: the number is assigned once, and both read the same one; a
// record that does not exist gets "0".
TEST_P(ToolsCommonServerTest, TwoSessionsNumberingOneDissertationAssignItOnce) {
  // Checked ahead of the skip, so that this part runs on both databases.
  EXPECT_EQ(AssignDissertationDiplomaNumber(999999999), "0");
  if (!Postgres()) GTEST_SKIP() << "the concurrent assignment is checked on PostgreSQL";
  DirectOk("INSERT INTO E_DISSERTATION (SEM, DIPLOMA_NO_INT, ORDINAL_NO_INT, DEL) VALUES (29991, 0, 0, 'f')");
  // The ID is used as text in the link's statement and as a number in the program's call.
  const std::string id = DirectValue("SELECT MAX(ID) FROM E_DISSERTATION").trimmed().toStdString();
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  ASSERT_EQ(link.Request("03", "").Text(), "OK{#}");
  // The condition on 0 lets the update through just while the dissertation has no number. The
  // reply of one changed row shows that the other session got there first.
  ASSERT_EQ(link.Request("02", "UPDATE E_DISSERTATION SET DIPLOMA_NO_INT = 700 WHERE ID = " + id +
                                   " AND DIPLOMA_NO_INT = 0")
                .Text(),
            "OK{#}1{#}");
  std::thread commit([&link] {
    // The pause keeps the row locked until the program's own assignment has arrived and is waiting
    // for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    link.Request("04", "");
  });
  // Once the lock is released the row already holds 700, so the call must return that number and
  // not write one of its own.
  const QString number = AssignDissertationDiplomaNumber(std::stoi(id));
  commit.join();
  EXPECT_EQ(number, "700");
  EXPECT_EQ(DirectValue(QString::fromStdString("SELECT DIPLOMA_NO_INT FROM E_DISSERTATION WHERE ID = " + id)), "700");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(ToolsCommonServerTest, MajorNumbersOfCandidatesAreCappedAtThree) {
  // No candidate record for the album yet, so the numbering starts at 1.
  EXPECT_EQ(GetNextMajorNumber(7, 70, 0), 1);
  AddStudent(7, 70, 1, "", 1, 3, 1);
  EXPECT_EQ(GetNextMajorNumber(7, 70, 1), 2);
  // Record kind 103 counts as a candidate as well as kind 3: with 1 and 2 held the next number is
  // 3.
  AddStudent(7, 70, 2, "", 1, 103, 2);
  EXPECT_EQ(GetNextMajorNumber(7, 70, 0), 3);
  // With 1, 2 and 3 all held the answer stays 3 instead of going on to 4.
  AddStudent(7, 70, 3, "", 1, 3, 3);
  EXPECT_EQ(GetNextMajorNumber(7, 70, 0), 3);
  // A current record's number does not count.
  AddStudent(7, 71, 1, "", 1, 1, 3);
  EXPECT_EQ(GetNextMajorNumber(7, 71, 0), 1);
  // With all three numbers held, 0 as the last argument gives 3, while a given 2 comes back as 2.
  EXPECT_EQ(GetNextMajorNumber(7, 70, 2), 2);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(ToolsCommonServerTest, TheOperationChooserNeedsAChoice) {
  // Each flag starts with the opposite of the value expected at the end, so the test fails if the
  // responder below is not run.
  bool okBefore = true, okAfter = false, refused = false;
  // The chooser is modal and holds up the call that opens it, so the form is inspected and
  // operated from this callback.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmChooseAction&>(AForm);
    EXPECT_EQ(f.Caption(), "Ewidencja: wybór operacji");
    EXPECT_EQ(f.lblChoose->Caption(), "Wybierz operację:");
    okBefore = f.btnOK->Enabled();
    // Neither "OK" nor closing ends the window without a choice.
    f.btnOK->Click();
    // After the click the window must still be open in both senses: no modal result was set and a
    // request to close is turned down.
    refused = f.ModalResult() == mrNone && !f.CloseQuery();
    // The second entry, whose key is "12"; the function returns the key and not the text shown.
    f.lbActions->SetItemIndex(1);
    okAfter = f.btnOK->Enabled() && f.CloseQuery();
    f.btnOK->Click();
  });
  EXPECT_EQ(ChooseRegistryOperation({"10", "12"}, {"Urlop", "Wznowienie studiów"}), "12");
  EXPECT_FALSE(okBefore);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(okAfter);
}

TEST_P(ToolsCommonServerTest, AnOperationIsEnabledInTheStatusesOfItsDefinition) {
  // Made without an owner, so the test deletes it at the end.
  TLigComboBox* combo = Make<TLigComboBox>(nullptr);
  TStringList names, keys;
  // Two operations with a definition, a key that is no number and a number without a definition.
  for (const char* k : {"12", "200", "abc", "999"}) {
    names.Add(QString("operacja ") + k);
    keys.Add(k);
  }
  combo->SetItems(names);
  combo->SetKeyItems(keys);
  // The status is compared as a whole: operation 12 is allowed in 1 and in 5 but not in 15. An
  // empty status still allows operation 200. No selection and the key "abc" are refused without a
  // word, while the undefined 999 is refused with a message.
  struct {
    int Item;
    const char* Status;
    bool Enabled;
    bool Reported;
  } cases[] = {
      {0, "1", true, false},    {0, "5", true, false},   {0, "15", false, false}, {0, "x", false, false},
      {1, "15", true, false},   {1, "", true, false},    {-1, "1", false, false}, {2, "1", false, false},
      {3, "1", false, true},
  };
  for (const auto& c : cases) {
    // Emptied for each case, because whether a message appears is part of what the case expects.
    Msgs->Clear();
    combo->SetItemIndex(c.Item);
    EXPECT_EQ(IsActionEnabledInStatus(*combo, c.Status), c.Enabled) << c.Item << " " << c.Status;
    EXPECT_EQ(Msgs->Boxes().isEmpty(), !c.Reported) << c.Item << " " << c.Status;
  }
  delete combo;
}

INSTANTIATE_TEST_SUITE_P(Db, ToolsCommonServerTest, ::testing::Bool(), LoggedInTest::Name);

// A user with full rights whose reads of E_STUDENTS the test narrows (see
// HideStudentsFromUsers): the albums he draws or checks are held or free
// by every record of the university, the ones he does not see included.
class AlbumRightsServerTest : public TNumberingRows<DataRightsLoginTest> {
protected:
  void TearDown() override {
    // The hidden rows are deleted too, as this clean-up does not go through the user's rights.
    if (Server) DropNumberingRows();
    TSettings::Clear();
    TNumberingRows::TearDown();
  }
  // The user's reads of university 9 give Firebird's answers for the hidden
  // rows (PostgreSQL hides them itself): the highest album, the first gap
  // and the PESEL holders.
  void Hide(const QString& ACondition, const QString& AMax, const QString& AGap, const QStringList& APesels,
            const QStringList& APeselRows) {
    // Patterns and replies belong together by position. The first answers the query for the
    // highest album, the second the one for the first gap, each with a single row.
    QStringList patterns{"*MAX(ALBUM)*UNV = 9*", "*FREE_ALBUM*s.UNV = 9 *"};
    QStringList replies{"OK{#}" + AMax + "{#}{|}NONEXT{#}", "OK{#}" + AGap + "{#}{|}NONEXT{#}"};
    // One pair for each PESEL. An empty row text gives "OK{#}NONEXT{#}", a reply without rows: the
    // user sees no record of that person.
    for (int i = 0; i < APesels.size(); ++i) {
      patterns << "*PESEL='" + APesels[i] + "'*";
      replies << "OK{#}" + APeselRows.value(i) + "NONEXT{#}";
    }
    HideStudentsFromUsers(ACondition, patterns, replies);
  }
};

TEST_P(AlbumRightsServerTest, AlbumsHeldByRecordsTheUserDoesNotSeeAreNotDrawnNorFree) {
  // Albums 1, 2, 3, 10, 11 and 12 are held; after Hide the user sees 1, 2 and 10.
  for (int a : {1, 2, 10, 3, 11, 12}) AddStudent(9, a);
  // With threshold 0 the search for a gap begins at the lowest albums, so the hidden 3 lies in its
  // way.
  Setting("ALBUM_NO_TRESHOLD_9", "0");
  LoginAs("R_ALL");
  if (HasFatalFailure()) return;
  Hide("UNV = 9 AND ALBUM IN (3, 11, 12)", "10", "3", {}, {});
  // The user sees 1, 2 and 10: the next album after 10 and the gap at 3 are
  // held by the records he does not see.
  struct {
    const char* What;
    // Both generators share one signature and can be run by the same loop.
    TAlbumGenerateFunction Generate;
    int Album;
  } cases[] = {
      {"next", AssignNextAlbumNumber, 13},
      {"first free", AssignFreeAlbumNumber, 4},
  };
  for (const auto& c : cases) {
    const int id = AddStudent(9, 0);
    const TAlbumPair pair = c.Generate(id, 9, "");
    EXPECT_EQ(pair.Album, c.Album) << c.What;
    EXPECT_EQ(pair.DegNo, 1) << c.What;
    EXPECT_EQ(Album(id), QString::number(c.Album)) << c.What;
  }
  // 3 and 12 are held by hidden records. 13 and 4 were given out by the loop above, so 14 is the
  // first number after the highest album that is really free.
  const std::pair<int, bool> typed[] = {{3, false}, {12, false}, {14, true}};
  for (const auto& [album, free] : typed) {
    TStudentBasicData s;
    s.ID = -5;
    s.Album = album;
    s.StudentVector.FUniversity = 9;
    EXPECT_EQ(IsAlbumNumberFree(s), free) << album;
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

// A person whose album the user does not see gets no second album, drawn
// or typed; a degree number the user does not see is skipped.
TEST_P(AlbumRightsServerTest, APersonsAlbumTheUserDoesNotSee) {
  // Album 5 leaves a gap at 1, the answer Hide is given for it. The first person's single record,
  // 20/1, will be hidden; of the second person's two, 30/1 stays visible and 30/2 does not.
  AddStudent(9, 5);
  AddStudent(9, 20, 1, "91010112345");
  AddStudent(9, 30, 1, "92020212345");
  AddStudent(9, 30, 2, "92020212345");
  LoginAs("R_ALL");
  if (HasFatalFailure()) return;
  // The first PESEL gets a reply without rows, the second just the visible record, album 30 with
  // degree number 1.
  Hide("UNV = 9 AND (ALBUM = 20 OR (ALBUM = 30 AND DEGNO = 2))", "30", "1", {"91010112345", "92020212345"},
       {"", "30{#}1{#}{|}"});
  const QString refused = "error: Osoba o numerze PESEL 91010112345 ma już album na tej uczelni w rekordzie spoza "
                          "Twoich uprawnień do danych: nie można nadać jej drugiego albumu.";
  // Both generators must refuse with the same message, because for this person neither a next nor
  // a free album may be drawn.
  for (const auto generate : {AssignNextAlbumNumber, AssignFreeAlbumNumber}) {
    Msgs->Clear();
    const int id = AddStudent(9, 0, 1, "91010112345");
    const TAlbumPair pair = generate(id, 9, "91010112345");
    EXPECT_EQ(pair.Album, 0);
    EXPECT_EQ(Album(id), "0");
    EXPECT_EQ(Msgs->Boxes(), QStringList({refused}));
  }
  Msgs->Clear();
  TStudentBasicData s;
  // This time the record exists and has an ID, but still no album; the typed 40 is held by nobody,
  // so the refusal comes from the PESEL alone.
  s.ID = AddStudent(9, 0, 1, "91010112345");
  s.Album = 40;
  s.Degno = 1;
  s.Pesel = "91010112345";
  s.StudentVector.FUniversity = 9;
  EXPECT_FALSE(IsAlbumNumberFree(s));
  // The typed album stays as it was: the person's hidden album 20 is not put in its place.
  EXPECT_EQ(s.Album, 40);
  EXPECT_EQ(Msgs->Boxes(), QStringList({refused}));

  // The person seen at 30/1: the next degree number no record holds.
  Msgs->Clear();
  // Going by the visible 30/1, the degree number would be 2, which the hidden record already
  // holds; the routine has to go on to 3.
  const int id = AddStudent(9, 0, 1, "92020212345");
  const TAlbumPair pair = AssignNextAlbumNumber(id, 9, "92020212345");
  EXPECT_EQ(pair.Album, 30);
  EXPECT_EQ(pair.DegNo, 3);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DEGNO FROM E_STUDENTS WHERE ID=%1").arg(id)), "3");
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Db, AlbumRightsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
