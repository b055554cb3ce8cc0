// The closing-form check of a course offer against the stand-in server on
// both databases: a report leaves every CLOSING as it was, an empty one
// writes all three tables, a refused write writes none; and the report
// saved for Windows peers.

#include "foundation/link/DbAP.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigMemo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/LogViewer.h"
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs the closing-form check against scripted server replies and compares database state before
// and after. SetUp puts the offer form, its course entries and one unit at CLOSING 2, and the
// tests ask for 3, so Closings() gives "2,2,2,2" for untouched tables and "3,3,3,3" for a full
// write. Reports land in Viewed through a hook instead of opening a window. The plain tests at the
// end cover the saved file's bytes and the real viewer window.
class ClosingCheckServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this return the
    // statements below would still run on a failed login.
    if (HasFatalFailure()) return;
    DirectOk("DELETE FROM D_UNITS WHERE CODE='MAT01T'");
    DirectOk("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING) "
             "VALUES ('MAT01T', 20231, 'MAT01', 1, 1, 1, 0, 2)");
    DirectOk("UPDATE D_OFRFRM SET CLOSING=2 WHERE OFR_CD='MAT01' AND CODE=1");
    DirectOk("UPDATE D_COURSES SET CLOSING=2 WHERE SEM=20231 AND OFR_CD='MAT01' AND FRM_CD=1");
    // The lambda holds this fixture's pointer, so TearDown has to clear the hook before the
    // fixture is destroyed.
    ShowLogViewerHook = [this](const QString& AHeader, const QString& AText, int AKind) {
      Viewed << AHeader + "|" + AText + "|" + QString::number(AKind);
    };
  }
  void TearDown() override {
    ShowLogViewerHook = nullptr;
    LoggedInTest::TearDown();
  }
  // The CLOSING values of the offer form, its course entries and its unit.
  QString Closings() {
    // MIN and MAX together expose a partial write: if only some course entries went from 2 to 3,
    // the middle values would read "2,3".
    return DirectValue("SELECT CLOSING FROM D_OFRFRM WHERE OFR_CD='MAT01' AND CODE=1") + "," +
           DirectValue("SELECT MIN(CLOSING) FROM D_COURSES WHERE SEM=20231 AND OFR_CD='MAT01' AND FRM_CD=1") + "," +
           DirectValue("SELECT MAX(CLOSING) FROM D_COURSES WHERE SEM=20231 AND OFR_CD='MAT01' AND FRM_CD=1") + "," +
           DirectValue("SELECT CLOSING FROM D_UNITS WHERE CODE='MAT01T'");
  }
  QStringList Viewed;
};

TEST_P(ClosingCheckServerTest, AReportShowsItselfAndChangesNothing) {
  Script("43", "*MAT01*", "OK{#}Wpis 900001: brak oceny{#}");
  EXPECT_FALSE(CheckOfferClosingForm("MAT01", 1, 3, true, true, 20231));
  ASSERT_EQ(Viewed.size(), 1);
  EXPECT_TRUE(Viewed[0].startsWith("Raport sprawdzania poprawności formy zakończenia kursu MAT01|Wpis 900001: brak oceny"));
  EXPECT_TRUE(Viewed[0].endsWith("|0"));
  EXPECT_EQ(Closings(), "2,2,2,2");
  // The check asked for the offer's form.
  const auto asked = Log("43");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].Body.contains("OFR_CD='MAT01' and FRM_CD=1")) << asked[0].Body.toStdString();
}

TEST_P(ClosingCheckServerTest, AnEmptyReportWritesTheClosingEverywhere) {
  Script("43", "*", "OK{#}");
  EXPECT_TRUE(CheckOfferClosingForm("MAT01", 1, 3, true, true, 20231));
  EXPECT_TRUE(Viewed.isEmpty());
  EXPECT_EQ(Closings(), "3,3,3,3");
  EXPECT_FALSE(DirectValue("SELECT CHANGE_USER FROM D_OFRFRM WHERE OFR_CD='MAT01' AND CODE=1").isEmpty());
}

TEST_P(ClosingCheckServerTest, ARefusedWriteRollsEverythingBackAndGivesFalse) {
  Script("43", "*", "OK{#}");
  // Only the unit's update is refused, so a 3 left in either of the other tables would show that
  // the writes do not share one transaction.
  Script("02", "UPDATE D_UNITS*", "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(CheckOfferClosingForm("MAT01", 1, 3, true, true, 20231));
  EXPECT_EQ(Closings(), "2,2,2,2");
  EXPECT_FALSE(AP::InTransaction);
}

INSTANTIATE_TEST_SUITE_P(Db, ClosingCheckServerTest, ::testing::Bool(), LoggedInTest::Name);

TEST(LogFile, KindOneSavesCsvInWindowsCodePageWithCrLf) {
  QTemporaryDir dir;
  ASSERT_TRUE(SaveLogFile({"Wpis;Błąd", "żółw;1"}, dir.filePath("raport"), 1));
  QFile f(dir.filePath("raport.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The literal is split after \xb9 because a hex escape takes in every hex digit that follows,
  // and the "d" would become part of it. In this code page ł is B3 and ą is B9.
  EXPECT_EQ(f.readAll(), QByteArray("Wpis;B\xb3\xb9" "d\r\n\xbf\xf3\xb3w;1\r\n"));
  ASSERT_TRUE(SaveLogFile({"a"}, dir.filePath("log.txt"), 0));
  EXPECT_TRUE(QFile::exists(dir.filePath("log.txt")));
  EXPECT_EQ(LogFileFilter(1), "Dokument CSV|*.csv");
  EXPECT_EQ(LogFileFilter(0), "Dokument tekstowy|*.txt");
}

TEST(LogViewer, ShowsTheReportAndSavesItAsCsv) {
  QTemporaryDir dir;
  QString header, text;
  UiTest::SaveDialogResponder saver{[&](const TSaveDialog& D) {
    EXPECT_EQ(D.Filter, "Dokument CSV|*.csv");
    return dir.filePath("raport");
  }};
  // Both responders must exist before ShowLogViewer is called, and the window's texts are copied
  // out here, while the form is still open.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& viewer = dynamic_cast<TfrmLogViewer&>(F);
    header = viewer.lHeader->Caption();
    text = viewer.mLogContent->Text();
    EXPECT_TRUE(viewer.mLogContent->ReadOnly());
    viewer.btnSveLogClick();
    F.SetModalResult(mrOk);
  });
  ShowLogViewer("Nagłówek", "a;1\r\nb;2", 1);
  EXPECT_EQ(responder.Calls(), 1);
  EXPECT_EQ(header, "Nagłówek");
  EXPECT_TRUE(text.startsWith("a;1"));
  QFile f(dir.filePath("raport.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The text given had no line break after "b;2"; saving ends the last line with CR LF as well.
  EXPECT_EQ(f.readAll(), QByteArray("a;1\r\nb;2\r\n"));
}

}  // namespace
