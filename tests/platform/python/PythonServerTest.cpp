// Python's headers come before Qt's, whose "slots" macro breaks them.
#include <pybind11/embed.h>

#include "platform/python/Python.h"

#include "platform/core/Messages.h"
#include "tests/support/ServerFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace py = pybind11;

// LeakSanitizer looks this function up by name, hence the C linkage. Leaks with the Python library
// in their stack are left out of its report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11.so\n"; }

namespace {

using TDialect = TServerFixture::TDialect;

// The stored scripts read straight from the server's database.
class TServerStore : public IScriptStore {
public:
  explicit TServerStore(TServerFixture& AServer) : FServer(AServer) {}
  // Counts ReadScript calls only, not base script reads, so the test can tell whether a script
  // came from the store again.
  int Reads = 0;
  bool ReadScript(int AID, TStoredScript& ARow) override {
    ++Reads;
    return Read("ID = " + std::to_string(AID), ARow);
  }
  bool ReadBaseScript(int ASubType, TStoredScript& ARow) override {
    // Several rows may match; ordering by ID makes Read, which takes the first row, pick the
    // lowest.
    return Read("TYPE_CD = '0' AND SUBTYPE_CD = '" + std::to_string(ASubType) + "' ORDER BY ID", ARow);
  }

private:
  bool Read(const std::string& AWhere, TStoredScript& ARow) {
    // The columns are read by position below, so their order here must stay in step. Without a row
    // ARow is left as it was.
    const auto Rows = BodyRows(FServer.Sql("SELECT ID, NAME, SUBTYPE_CD, VERSION, BODY_BLOB FROM G_SCRIPTS WHERE " + AWhere));
    if (Rows.empty() || Rows[0].size() < 5)
      return false;
    ARow.ID = std::stoi(Rows[0][0]);
    ARow.Name = QString::fromStdString(Rows[0][1]);
    ARow.SubType = QString::fromStdString(Rows[0][2]);
    ARow.Version = QString::fromStdString(Rows[0][3]);
    // PostgreSQL's direct session gives bytea in its hex text form.
    ARow.Body = QByteArray::fromStdString(Rows[0][4]);
    // For example, the text \x4142 becomes the two bytes "AB". A body without this prefix is kept
    // as it came.
    if (ARow.Body.startsWith("\\x"))
      ARow.Body = QByteArray::fromHex(ARow.Body.mid(2));
    return true;
  }
  TServerFixture& FServer;
};

class PythonServerTest : public ::testing::TestWithParam<TDialect> {};

TEST_P(PythonServerTest, DemoScriptScoresACandidate) {
  TServerFixture& Server = TServerFixture::Get(GetParam());
  QStringList Boxes;
  // Message texts are collected: they explain a script that failed to load, and the list must be
  // empty at the end.
  SetMessageInterceptor([&](const TMessageCall& ACall, int& AResult) {
    Boxes.append(ACall.Text);
    AResult = mrOk;
    return true;
  });
  QList<TPythonExam> Exams;
  for (const auto& R : BodyRows(Server.Sql("SELECT VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME FROM V_EXAMS ORDER BY ID")))
    Exams.append({QString::fromStdString(R[0]), QString::fromStdString(R[1]), QString::fromStdString(R[2])});
  QList<TPythonMajor> Majors;
  for (const auto& R : BodyRows(Server.Sql("SELECT VAR_NAME, NME FROM REG_MAJORS ORDER BY ID")))
    Majors.append({QString::fromStdString(R[0]), QString::fromStdString(R[1])});
  ASSERT_EQ(Exams.size(), 6);  // with the certificate mark of Polish and the CEM entrance exam's two

  QTemporaryDir Folder;
  TPython Runner(Exams, Majors, Folder.path());
  auto Store = std::make_shared<TServerStore>(Server);
  Runner.SetStore(Store);
  // Looked up by name, so the test does not depend on the number the database gave the script.
  const int ID = std::stoi(BodyRows(Server.Sql("SELECT ID FROM G_SCRIPTS WHERE NAME = 'punkty_inf'"))[0][0]);
  TScript S = Runner.GetScript(ID);
  ASSERT_EQ(S.ID, ID) << Boxes.join('\n').toStdString();
  EXPECT_EQ(S.BaseName, "rekrutacja_baza");
  EXPECT_EQ(Runner.GetScript(ID).Name, S.Name);
  // The second GetScript for the same ID must not reach the store.
  EXPECT_EQ(Store->Reads, 1);

  // The 110.0 equals 80 plus half of 60. In the second case the two unknown exams add no points,
  // but each adds a message ending in "||", and the run reports failure while the 50.0 is still
  // available.
  struct Case {
    std::vector<std::pair<const char*, const char*>> Marks;  // VAR_NAME, MARK
    bool Ok;
    const char* Points;
    const char* Errors;
  } Cases[] = {
      {{{"MAT", "80"}, {"INF", "60"}}, true, "110.0", ""},
      {{{"MAT", "50"}, {"XYZ", "10"}, {"ABC", "1"}}, false, "50.0", "Nieznany egzamin: XYZ||Nieznany egzamin: ABC||"},
  };
  for (const Case& C : Cases) {
    py::dict Input, Marks;
    Input["PREF_NAME"] = "INF1";
    int Key = 0;
    for (const auto& [Var, Mark] : C.Marks) {
      py::dict M;
      M["VAR_NAME"] = Var;
      M["MARK"] = Mark;
      // Marks are passed as a dictionary with the text keys "1", "2" and so on, not as a list; the
      // expected errors follow that order.
      Marks[py::str(std::to_string(++Key))] = M;
    }
    Input["OCENY"] = Marks;
    // The same loaded script runs for both cases, so the second result also shows that no points
    // are carried over from the first.
    EXPECT_EQ(Runner.RunScript(S, Input), C.Ok);
    EXPECT_EQ(Runner.Result("points"), C.Points);
    EXPECT_EQ(Runner.Result("errors"), C.Errors);
    EXPECT_EQ(Runner.Result("point_details"), "INF1");
  }
  EXPECT_TRUE(Boxes.isEmpty());
  SetMessageInterceptor(nullptr);
}

// Runs the test once per database. The names consist of letters only because googletest does not
// accept arbitrary characters in them.
INSTANTIATE_TEST_SUITE_P(Db, PythonServerTest, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL),
                         [](const auto& AInfo) {
                           return std::string(AInfo.param == TDialect::PostgreSQL ? "PostgreSQL" : "Firebird");
                         });

}  // namespace
