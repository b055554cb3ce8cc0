// The students' bank accounts exported for Videotel on both databases,
// compared byte for byte with a file written by hand; an abort keeps the
// lines made before it.

#include "platform/ui/Dialogs.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taVideotel.h"
#include "tests/support/LoggedInFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class VideotelServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    // Names in a known order; the third student has no address.
    DirectOk("UPDATE E_STUDENTS SET NAME='Adamska', FORENAME='Anna' WHERE ALBUM='100010'");
    DirectOk("UPDATE E_STUDENTS SET NAME='Borek', FORENAME='Bartosz' WHERE ALBUM='100011'");
    DirectOk("UPDATE E_STUDENTS SET NAME='Cichy', FORENAME='Cezary', REC_KIND=1 WHERE ALBUM='100012'");
    DirectOk("UPDATE E_STUDENTS SET REC_KIND=1 WHERE ALBUM IN ('100010','100011')");
  }
};

TEST_P(VideotelServerTest, TheExportMatchesTheGoldenFile) {
  QTemporaryDir dir;
  const QString name = dir.filePath("videotel.TXT");
  Msgs->Answers = {true};
  UiTest::SaveDialogResponder responder{[&](const TSaveDialog&) { return name; }};
  ExportStudentsToVideotel();
  QFile out(name), golden(TARVO_SOURCE_DIR "/tests/shell/golden/videotel.txt");
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  EXPECT_EQ(bytes, golden.readAll());
  // Every field quoted once: the peer reads a doubled quote as part of the text.
  EXPECT_FALSE(bytes.contains("\"\"ROR"));
  // The export ends saying how many accounts went into which file.
  const int count = int(bytes.count("\r\n"));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"question: Operacja może być czasochłonna (wczytywanie danych wszystkich "
                                        "studentów z wpisanym kontem bankowym).||Kontynuować?",
                                        QStringLiteral("info: Eksport studentów zakończono.||Liczba wyeksportowanych "
                                                       "kont: %1 z %1||Plik: %2")
                                            .arg(count)
                                            .arg(name)}));
}

TEST_P(VideotelServerTest, ACandidateRecordAndANoAnswerExportNothing) {
  QTemporaryDir dir;
  const QString name = dir.filePath("none.txt");
  UiTest::SaveDialogResponder responder{[&](const TSaveDialog&) { return name; }};
  Msgs->Answers = {false};
  ExportStudentsToVideotel();
  EXPECT_FALSE(QFile::exists(name));
  // Every student with a personal account becomes a candidate's record.
  DirectOk("UPDATE E_STUDENTS SET REC_KIND=103 WHERE ID IN (SELECT WHO_ID FROM C_USERSACC WHERE WHO = 1)");
  Msgs->Answers = {true};
  ExportStudentsToVideotel();
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_EQ(Msgs->Boxes().last(), "warning: Brak studentów z kontami bankowymi - eksport anulowany.");
}

INSTANTIATE_TEST_SUITE_P(Db, VideotelServerTest, ::testing::Bool(), LoggedInTest::Name);

TEST(Videotel, AnAbortKeepsTheLinesMade) {
  const QList<QStringList> rows = {{"1", "7", "1", "A", "a", "1", "", "", "", "PL 1-2 3"},
                                   {"2", "7", "1", "B", "b", "2", "", "", "", "4"},
                                   {"3", "7", "1", "C", "c", "3", "", "", "", "5"}};
  int asked = 0;
  const QStringList lines =
      VideotelLines(rows, [](const QString& ACode) { return " Bank " + ACode + " "; }, [&] { return ++asked > 2; });
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("\"Bank 7\" \"Rachunek ROR\" \"123\" \"1\" \"zł\" \"RB\" \"A a\""));
  EXPECT_TRUE(lines[1].startsWith("\"Bank 7\" \"Rachunek ROR\" \"4\" \"2\""));
}

}  // namespace
