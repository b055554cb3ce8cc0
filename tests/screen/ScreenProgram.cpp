/*
 * Prepares the program's surroundings, logs in through its window and runs the tests. Prepare()
 * has to come first, since the command line and the login use the server and ini path it sets.
 * DriveTests() then works on the driver thread while the GUI thread runs the program. Two atomic
 * flags mark the end on either side: one that the program has returned, the other that the driver
 * asks nothing more.
 */
#include "tests/screen/ScreenProgram.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <thread>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "platform/ui/Forms.h"
#include "shell/login/taSplash.h"
#include "tests/support/TestEnv.h"

namespace Desktop {

namespace {

// Saves a picture of a failing test and cancels what a test left open.
class TCleanUp : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& AInfo) override {
    if (TProgram::Instance().Ended()) return;
    try {
      if (AInfo.result()->Failed())
        std::fprintf(stderr, "screen test: picture of the failure: %s\n",
                     qPrintable(SaveScreen(QStringLiteral("FAILED-%1.%2")
                                               .arg(QString::fromUtf8(AInfo.test_suite_name()),
                                                    QString::fromUtf8(AInfo.name()))
                                               .replace(u'/', u'_'))));
      // Each round cancels one modal window, at most five in all. With two nested dialogs, rounds
      // one and two cancel them and the third finds none and stops.
      for (int round = 0; round < 5; ++round) {
        const bool left = Gui([] {
          const QList<TCustomForm*> forms = ShownForms();
          // ShownForms() puts the newest form last, so going backwards reaches the inner dialog
          // first; an outer modal loop cannot return before the inner one has.
          for (auto it = forms.rbegin(); it != forms.rend(); ++it)
            if ((*it)->InModal()) {
              (*it)->SetModalResult(mrCancel);
              return true;
            }
          return false;
        });
        if (!left) break;
        Settle(300);
      }
    } catch (const std::exception& E) {
      std::fprintf(stderr, "screen test: clean-up failed: %s\n", E.what());
    }
  }
};

}  // namespace

TProgram& TProgram::Instance() {
  static TProgram program;
  return program;
}

void TProgram::Prepare() {
  const QByteArray dialect = qgetenv("TARVO_SCREEN_DIALECT");
  // Any value but exactly "postgresql", an unset variable included, selects Firebird.
  FServer = &TServerFixture::Get(dialect == "postgresql" ? TServerFixture::TDialect::PostgreSQL
                                                         : TServerFixture::TDialect::Firebird);
  FFolder = PictureFolder() + QStringLiteral("/client-") + QString::fromLatin1(FServer->DialectName());
  // Files left by an earlier run go first, so that each run starts from the ini file written
  // below.
  QDir(FFolder).removeRecursively();
  QDir().mkpath(FFolder);
  FIni = FFolder + QStringLiteral("/tarvo.ini");
  QFile ini(FIni);
  if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write the ini file");
  QTextStream out(&ini);
  out << "[HOST]\nNAME=127.0.0.1\nPORT=" << FServer->Port() << "\nDRIVER=" << (Postgres() ? 1 : 0)
      << "\nCAFILE=" << QString::fromStdString(FServer->CaFile()) << "\nTIMEOUT=6000\n\n[USER]\nLOGIN="
      << QString::fromStdString(FServer->Login()) << "\n";
  ini.close();
  // The program keeps its files in the folder it starts in ("-cd 1").
  QDir::setCurrent(FFolder);
}

QStringList TProgram::Arguments() const { return {QStringLiteral("-cd"), QStringLiteral("1"), QStringLiteral("-ini"), FIni}; }

bool TProgram::LogIn() {
  TCustomForm* splash = WaitForForm(QStringLiteral("TfrmSplash"), 60000);
  if (!splash) return false;
  auto* login = static_cast<TfrmSplash*>(splash);
  if (!WaitFor([&] { return login->ePass->Showing() && login->btnLogin->Showing(); }, 60000)) return false;
  Settle(300);
  Click(login->ePass);
  Type(QString::fromStdString(FServer->Password()));
  SaveScreen(QStringLiteral("login-%1").arg(QString::fromLatin1(FServer->DialectName())));
  Click(login->btnLogin);
  // A main form that is showing is not enough: while a modal window is still up, the tests' clicks
  // would not reach it.
  return WaitFor(
      [] {
        TCustomForm* main = Application->MainForm();
        if (!main || !main->Showing()) return false;
        for (TCustomForm* f : ShownForms())
          if (f->InModal()) return false;
        return true;
      },
      60000);
}

// The result stays 1 unless RUN_ALL_TESTS() returns, so a failed login or an exception counts as a
// failure.
int TProgram::DriveTests() {
  int result = 1;
  try {
    if (LogIn()) {
      Settle(500);
      ::testing::UnitTest::GetInstance()->listeners().Append(new TCleanUp);
      result = RUN_ALL_TESTS();
    } else {
      SaveScreen(QStringLiteral("FAILED-login"));
      std::fprintf(stderr, "screen test: the program did not get to its main window after the login\n");
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "screen test: %s\n", E.what());
  }
  if (!Ended()) {
    try {
      GuiAsync([] { Application->Terminate(); });
    } catch (const std::exception&) {
    }
  }
  // This comes last because the GUI thread stops processing events once it sees the flag, and a
  // later Gui() call would wait unanswered.
  FDriverDone.store(true);
  return result;
}

std::vector<std::vector<std::string>> ScreenTest::Rows(const std::string& ASql) const {
  return BodyRows(Server().Sql(ASql));
}

// The first field of the first row; no row and an empty field both give an empty string.
std::string ScreenTest::Value(const std::string& ASql) const {
  const auto rows = Rows(ASql);
  return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

TCustomForm* ScreenTest::MainForm() const {
  return Gui([] { return Application->MainForm(); });
}

}  // namespace Desktop
