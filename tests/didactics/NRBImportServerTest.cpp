// The bank's NRB file of assigned account numbers on both databases: a
// pending account gets its number, an owner with an assigned account and
// one without any pending account are logged, and a broken file is refused
// naming its line with nothing written.

#include <QFile>

#include "didactics/students/taDidNRBImport.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Each test starts with three students in different account states, and IDs are kept as text so
// they can go straight into both the NRB lines and the SQL.
class NRBImportServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // inserts would still run.
    if (HasFatalFailure()) return;
    // Rows left by an interrupted run would otherwise mix with the new ones, since the album
    // numbers are fixed.
    Cleanup();
    for (int album : {96201, 96202, 96203})
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND) VALUES "
                       "(1, %1, 1, 'KONTOWY', 'JAN', 'M', 1)")
                   .arg(album));
    Pending = Id(96201);
    Assigned = Id(96202);
    Unknown = Id(96203);
    // Status 0 is the pending row the import may fill. Assigned gets a row with status 2 as well
    // as a pending one, and Unknown gets no row.
    Account(Pending, 0);
    Account(Assigned, 2);
    Account(Assigned, 0);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a failed SetUp, so the deletes depend on Server being
    // set, and they come before the base teardown.
    if (Server) Cleanup();
    DidListTest::TearDown();
  }
  void Cleanup() {
    // Accounts go first because they are found through the students' IDs; with the students gone,
    // the subquery would match nothing.
    Direct("DELETE FROM C_VIRTUAL_ACC WHERE OWNER IN (SELECT ID FROM E_STUDENTS WHERE ALBUM BETWEEN 96201 AND 96203)");
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 96201 AND 96203");
  }
  QString Id(int AAlbum) { return DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM=%1").arg(AAlbum)); }
  void Account(const QString& AOwner, int AStatus) {
    DirectOk(QString("INSERT INTO C_VIRTUAL_ACC (OWNER, ACC_STATUS) VALUES (%1, %2)").arg(AOwner).arg(AStatus));
  }
  // The fixed order by status lets two snapshots of an owner's rows be compared as plain text.
  QString Accounts(const QString& AOwner) {
    return Direct(QString("SELECT ACC_STATUS, CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE FROM C_VIRTUAL_ACC WHERE "
                          "OWNER=%1 ORDER BY ACC_STATUS")
                      .arg(AOwner));
  }
  // Every call overwrites the same file. The QFile destructor closes it on return, so the text is
  // flushed before a reader opens the path.
  QString File(const QString& AText) {
    const QString path = Dir.File("konta.NRB");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(AText.toUtf8());
    return path;
  }

  QString Pending, Assigned, Unknown;
  TempDir Dir;
};

TEST_P(NRBImportServerTest, PendingAssignedAndUnknownOwners) {
  const QString number = "61109010140000071219812874";
  // The blank second line puts Assigned on row 3 although it is the second entry, and the comma in
  // its description must not split the field.
  const QString file = File(Pending + ",Jan Kontowy (96201)," + number + "\r\n\r\n" + Assigned + ",Jan Kontowy, drugi," +
                            number + "\r\n" + Unknown + ",Nikt," + number + "\r\n");
  std::vector<TNRBLine> lines;
  QString error;
  ASSERT_TRUE(ReadNRBFile(file, lines, error)) << error.toStdString();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].Row, 3);
  EXPECT_EQ(lines[1].Description, "Jan Kontowy, drugi");
  const QString before = Accounts(Assigned);
  QStringList log;
  ASSERT_TRUE(ImportNRBLines(lines, log));
  // Log entries follow file order, and the successful assignment adds none.
  EXPECT_EQ(log, (QStringList{"Student o ID = " + Assigned + " Jan Kontowy, drugi ma już przydzielone konto!",
                              "Dla studenta o ID = " + Unknown + " Nikt nie znaleziono rekordu zgłoszenia do banku!"}));
  const QString pending = Accounts(Pending);
  EXPECT_TRUE(pending.contains("2")) << pending.toStdString();
  // The 26 digits split as 2+8+4+2+2+8, and each piece is looked for anywhere in the row's text.
  for (const char* part : {"61", "10901014", "0000", "07", "12", "19812874"})
    EXPECT_TRUE(pending.contains(part)) << part << " in " << pending.toStdString();
  // The one with an assigned account keeps its pending one pending.
  EXPECT_EQ(Accounts(Assigned), before);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER=" + Unknown), "0");
}

TEST_P(NRBImportServerTest, ABrokenFileIsRefusedNamingItsLineWithNothingWritten) {
  const QString good = Pending + ",Jan," + "61109010140000071219812874\r\n";
  struct TCase {
    const char* What;
    QString Bad;
    const char* Message;
  };
  const TCase cases[] = {
      {"a short number", Pending + ",Jan,6110901014",
       "Błąd w linii nr 2 pliku NRB: numer konta \"6110901014\" nie ma 26 cyfr.||Plik nie został zaimportowany."},
      {"letters in the number", Pending + ",Jan,PL61109010140000071219812874",
       "Błąd w linii nr 2 pliku NRB: numer konta \"PL61109010140000071219812874\" nie ma 26 cyfr.||Plik nie został "
       "zaimportowany."},
      {"a condition for the owner", "1 OR 1=1,Jan,61109010140000071219812874",
       "Błąd w linii nr 2 pliku NRB: \"1 OR 1=1\" nie jest numerem studenta.||Plik nie został zaimportowany."},
      {"two fields", Pending + ",61109010140000071219812874",
       "Błąd w linii nr 2 pliku NRB: brak trzech pól oddzielonych przecinkami.||Plik nie został zaimportowany."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<TNRBLine> lines;
    QString error;
    EXPECT_FALSE(ReadNRBFile(File(good + c.Bad + "\r\n"), lines, error));
    EXPECT_EQ(error, QString::fromUtf8(c.Message));
    EXPECT_TRUE(lines.empty());
  }
  // Only the reader runs here, so the pending row must still have status 0.
  EXPECT_EQ(DirectValue("SELECT ACC_STATUS FROM C_VIRTUAL_ACC WHERE OWNER=" + Pending), "0");
}

}  // namespace

// Bool() runs every test twice, once per database.
INSTANTIATE_TEST_SUITE_P(Db, NRBImportServerTest, ::testing::Bool(), LoggedInTest::Name);
