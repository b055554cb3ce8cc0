// The versions list, its changes text and the version mismatch window.
#include "Components/edits/LigLabel.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taVersionMismatch.h"
#include "shell/settings/taVersions.h"
#include "shell/startup/taProgram.h"
#include "tests/platform/sql/QStringPrint.h"
#include "tests/support/TestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// One server reply and the entries that must come out of it, written in the form in which the test
// joins them.
struct TLoadCase {
  const char* Name;
  QString Reply;
  QStringList Entries;  // slug:version:module
};

class VersionsLoadTest : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(VersionsLoadTest, Load) {
  TTAVersions v;
  // An entry from before the load: it is in none of the expected lists, so Load must replace the
  // content and not add to it.
  v.Add("old", "9.9.9", 1);
  v.Load(GetParam().Reply);
  QStringList entries;
  for (int i = 0; i < v.Count(); ++i) {
    const TSubmodule& s = v.Item(i);
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign in a slug could not be
    // taken for a place marker.
    entries << QString("%1:%2:%3").arg(s.Slug, s.Version).arg(s.Module);
    // A reply carries only slug, version and module, so the fields about updates must keep their
    // starting values.
    EXPECT_EQ(s.NewVersion, "0.0.0");
    EXPECT_FALSE(s.NeedUpdate);
  }
  EXPECT_EQ(entries, GetParam().Entries);
}

// An item needs three parts that are not empty: "broken:1" has two and is skipped, while
// "alter::1.0.0:2" still has three once the empty one is dropped. A module that is not a number
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionsLoadTest,
    ::testing::Values(
        TLoadCase{"TwoEntries", "OK{#}alter:1.2.3:1{#}client:4.29.0:0{#}", {"alter:1.2.3:1", "client:4.29.0:0"}},
        TLoadCase{"ShortItemSkippedRestKept",
                  "OK{#}alter:1.2.3:1{#}broken:1{#}client:4.29.0:0{#}",
                  {"alter:1.2.3:1", "client:4.29.0:0"}},
        TLoadCase{"BlanksTrimmedModuleNotANumber", "OK{#} alter : 1.2.3 :x{#}", {"alter:1.2.3:0"}},
        TLoadCase{"EmptyPartsSkipped", "OK{#}alter::1.0.0:2{#}{#}", {"alter:1.0.0:2"}},
        TLoadCase{"StatusOnly", "OK{#}", {}},
        TLoadCase{"StatusEndingInRowSeparator", "OK{|}alter:2.0.0:1{#}", {"alter:2.0.0:1"}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(VersionsTest, FindIsExactAndSortKeepsEqualOrders) {
  TTAVersions v;
  v.Load("OK{#}alter:1.2.3:1{#}client:4.29.0:0{#}");
  // ASSERT, because the next line dereferences the result.
  ASSERT_NE(v.Find("alter"), nullptr);
  EXPECT_EQ(v.Find("alter")->Version, "1.2.3");
  EXPECT_EQ(v.Find("Alter"), nullptr);
  EXPECT_EQ(v.Find("none"), nullptr);
  v.Item(0).Order = 5;
  // Same order as "alter", which was added earlier: only a stable sort is sure to keep "alter"
  // before "third". "client" keeps its starting order and comes first.
  v.Add("third", "1.0.0", 1).Order = 5;
  v.Sort();
  EXPECT_EQ(v.Item(0).Slug, "client");
  EXPECT_EQ(v.Item(1).Slug, "alter");
  EXPECT_EQ(v.Item(2).Slug, "third");
}

TEST(VersionsTest, ChangesOfTheEntriesThatNeedAnUpdate) {
  TTAVersions v;
  EXPECT_EQ(v.Changes(), "");
  // Each reference is filled in before the next Add, so the test does not depend on entries
  // staying in place while the list grows.
  TSubmodule& a = v.Add("client", "4.29.0", 0, "4.30.0");
  a.Name = "Klient";
  a.NeedUpdate = true;
  a.Changes = "Nowe okno ustawień";
  // NeedUpdate stays unset although the new version is higher: the flag decides what is listed,
  // not a comparison of versions.
  TSubmodule& b = v.Add("reports", "1.0.0", 0, "1.1.0");
  b.Name = "Raporty";
  b.Changes = "not needed";
  TSubmodule& c = v.Add("alter", "2.0.0", 1, "2.1.0");
  c.Name = "Baza";
  c.NeedUpdate = true;  // no changes text: left out
  TSubmodule& d = v.Add("python", "3.0.0", 0, "3.0.1");
  d.Name = "Skrypty";
  d.NeedUpdate = true;
  d.Changes = "Poprawki";
  EXPECT_EQ(v.FilesCount(), 3);
  const QString line = QString(64, '-');
  EXPECT_EQ(v.Changes(), "Klient 4.30.0 (4.29.0)\r\n" + line + "\r\nNowe okno ustawień\r\n\r\n" +
                             "Skrypty 3.0.1 (3.0.0)\r\n" + line + "\r\nPoprawki\r\n\r\n");
}

// Result is the sign of the database version against the program's. Mode 255 is the window that
// ends the program, 1 the one that lets work go on.
struct TMismatchCase {
  const char* Database;
  int Result;
  int Mode;  // 0: no window
  const char* Text;
};

TEST(VersionMismatchTest, DatabaseAgainstProgram) {
  // The program is 4.29.0 in each case. 4.29.7 gives 0, so the last number does not count; 4.28.9
  // and 4.30.0 differ in the second one.
  const TMismatchCase cases[] = {
      {"4.28.9", -1, 255,
       "Wykryto niezgodność wersji programu i bazy danych. Kontynuowanie pracy jest niemożliwe. Program zostanie "
       "zamiknięty."},
      {"4.29.7", 0, 0, ""},
      {"4.30.0", 1, 1,
       "Wykryto niezgodność wersji programu i bazy danych. Kontynuowanie pracy jest możliwe ale może wiązać się z "
       "błędnym działaniem niektórych funkcji programu."}};
  QImage images[2];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Database);
    // The request outlives a case: the first one sets it and the second expects it unset.
    ClearProgramEndRequest();
    TTAVersions v;
    v.Load(QString("OK{#}alter:%1:1{#}").arg(c.Database));
    int mode = 0;
    QString text, dbVersion, appVersion, caption;
    // Runs while CheckDatabaseVersion waits in the modal window, so it must exist before that
    // call. It copies the texts out while the window is up and sets a modal result to end the
    // wait.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& w = dynamic_cast<TfrmVersionMismatch&>(F);
      mode = w.Mode();
      caption = w.Caption();
      text = w.lMain->Caption();
      dbVersion = w.lDbVersion->Caption();
      appVersion = w.lAppVersion->Caption();
      const QString file = TestEnv::BinaryDir() + QString("/tests/shell/version-mismatch-%1.png").arg(mode);
      UiTest::GrabToPng(&F, file);
      images[mode == 255 ? 0 : 1] = QImage(file);
      F.SetModalResult(mrOk);
    });
    EXPECT_EQ(v.CheckDatabaseVersion("4.29.0"), c.Result);
    EXPECT_EQ(responder.Calls(), c.Mode ? 1 : 0);
    EXPECT_EQ(mode, c.Mode);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(ProgramEndRequested(), c.Mode == 255);
    if (c.Mode) {
      EXPECT_EQ(caption, "Niezgodność wersji");
      EXPECT_EQ(dbVersion, c.Database);
      EXPECT_EQ(appVersion, "4.29.0");
    }
  }
  ClearProgramEndRequest();
  // An image that could not be loaded is null; checking this first keeps a missing picture from
  // passing for a difference between the modes.
  ASSERT_FALSE(images[0].isNull());
  ASSERT_FALSE(images[1].isNull());
  EXPECT_EQ(images[0].size(), images[1].size());
  EXPECT_NE(images[0], images[1]) << "the two modes look the same";
}

TEST(VersionMismatchTest, NoDatabaseEntryEndsTheProgramWithAnEmptyVersion) {
  ClearProgramEndRequest();
  TTAVersions v;
  // Tells an empty caption from a window that never came up, which would leave "unset" here.
  QString dbVersion = "unset";
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    dbVersion = dynamic_cast<TfrmVersionMismatch&>(F).lDbVersion->Caption();
    F.SetModalResult(mrOk);
  });
  // A missing database entry counts as an older database, with the same result and end request as
  // 4.28.9 above.
  EXPECT_EQ(v.CheckDatabaseVersion("4.29.0"), -1);
  EXPECT_EQ(dbVersion, "");
  EXPECT_TRUE(ProgramEndRequested());
  ClearProgramEndRequest();
}

}  // namespace
