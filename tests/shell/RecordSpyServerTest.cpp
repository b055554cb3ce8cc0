// The record audit read on both databases: authors of every kind on course
// entries, their addresses, and more than one row.

#include "shell/tools/taRecordSpy.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Writes audit values straight into the database, reads them back through ReadRecordInfo and
// compares the author, time and address texts. The function takes a table text, possibly with
// aliases and joins, and a condition; its result tells whether a row was found, and problems
// appear as warnings. The last test opens the window over the same kind of row, with a responder
// in the place of the user.
class RecordSpyServerTest : public LoggedInTest {};

TEST_P(RecordSpyServerTest, AuthorsOfCourseEntries) {
  DirectOk("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, OFFICE) VALUES ('SPY_USER', 'Ewa', 'Biurowa', "
           "(SELECT MIN(ID) FROM G_OFFICE WHERE CODE='DZ1'))");
  const QString user = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN='SPY_USER'");
  const QString teacher = DirectValue("SELECT ID FROM E_TEACHERS WHERE CODE='T002'");
  const QString row = DirectValue("SELECT MIN(ID) FROM D_COURSES");
  // The code's form selects the kind of author: 0 is the student, a negative number is a teacher's
  // ID with the sign turned, and a positive one is a user code. A code that matches nobody is
  // shown as the number itself, and NULL as dashes.
  const struct {
    const char* What;
    QString Code;
    QString Label, Name, Office;
  } cases[] = {
      {"the student's own entry", "0", "Samodz. wpis studenta", "", "---"},
      {"a teacher", "-" + teacher, "Prowadzący: T002", "Anna Nowak", "---"},
      {"a user with an office", user, "SPY_USER", "Ewa Biurowa", "DZ1 - Dziekanat Wydziału 1"},
      {"unknown", "987654", "Kod = 987654", "---", "---"},
      {"none", "NULL", "---", "---", "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Every case overwrites all the columns it checks, so one row serves them all in any order.
    // Addresses are stored as signed numbers: -1062731519 + 4294967296 = 3232235777, which is
    // 192.168.1.1. A second address of 0 is left out; otherwise the two are joined by " - ".
    DirectOk("UPDATE D_COURSES SET CREATE_USER=" + c.Code + ", CREATE_TIME='2024-03-05 10:11:12', "
             "IP=-1062731519, IP_X=0, CHANGE_IP=167772161, CHANGE_IP_X=-1062731519 WHERE ID=" + row);
    TRecordInfo info;
    ASSERT_TRUE(ReadRecordInfo("D_COURSES", "ID=" + row, info));
    EXPECT_EQ(info.Created.Label, c.Label);
    EXPECT_EQ(info.Created.Name, c.Name);
    EXPECT_EQ(info.Created.Office, c.Office);
    EXPECT_EQ(info.Created.Time, "2024-03-05 10:11:12");
    EXPECT_TRUE(info.ShowIP);
    EXPECT_EQ(info.CreateIP, "192.168.1.1");
    EXPECT_EQ(info.ChangeIP, "10.0.0.1 - 192.168.1.1");
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // "0" is the student's own entry only on course entries.
  DirectOk("UPDATE E_STUDENTS SET CREATE_USER=0 WHERE ALBUM='100000'");
  TRecordInfo student;
  ASSERT_TRUE(ReadRecordInfo("E_STUDENTS S", "S.ALBUM='100000'", student));
  EXPECT_EQ(student.Created.Label, "---");
  EXPECT_FALSE(student.ShowIP);
}

TEST_P(RecordSpyServerTest, TwoRowsWarnAndShowTheFirstNoneWarns) {
  TRecordInfo info;
  // Two albums, each joined to every office by 1=1, give at least two rows. That is only a
  // warning: the call still succeeds with the first row.
  EXPECT_TRUE(ReadRecordInfo("E_STUDENTS E JOIN G_OFFICE O ON 1=1", "E.ALBUM IN ('100000','100001')", info));
  EXPECT_TRUE(info.Found);
  ASSERT_EQ(Msgs->Boxes().size(), 1);
  EXPECT_TRUE(Msgs->Boxes()[0].startsWith("warning: Więcej niż 1 rekord został wybrany wg zapytania E.ALBUM IN"));
  EXPECT_TRUE(Msgs->Boxes()[0].endsWith("||Pokazywane są dane dla pierwszego rekordu."));
  Msgs->Clear();
  EXPECT_FALSE(ReadRecordInfo("E_STUDENTS", "ALBUM=-1", info));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: Nie znaleziono odpowiedniego rekordu do pokazania !"}));
}

TEST_P(RecordSpyServerTest, TheWindowShowsTheRowAndGrabsToPng) {
  QTemporaryDir dir;
  const QString row = DirectValue("SELECT MIN(ID) FROM D_COURSES");
  QString caption;
  QImage image;
  // The responder runs when the window opens. It copies the caption and picture out for the later
  // checks and sets a modal result, which ends the modal call.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    caption = F.Caption();
    UiTest::GrabToPng(&F, dir.filePath("spy.png"));
    image = UiTest::Grab(&F);
    F.SetModalResult(mrOk);
  });
  ShowRecordInfo(nullptr, "D_COURSES", "ID=" + row);
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(caption, "Informacje o rekordzie");
  EXPECT_FALSE(image.isNull());
  EXPECT_TRUE(QFile::exists(dir.filePath("spy.png")));
  // An error reply opens nothing.
  ShowRecordInfo(nullptr, "D_COURSES", "NO_SUCH_COLUMN=1");
  EXPECT_EQ(responder.Calls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Db, RecordSpyServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
