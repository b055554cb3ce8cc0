// The program's start: the tarvo client (offscreen, scripted login) against
// the stand-in server on both databases, ten runs each, from exec to the
// login window on screen and to the main window on screen, the memory with
// the main window (VmRSS, VmHWM) and the requests the login sent. The
// in-run reference is a bare Qt program started the same way, showing an
// empty window, and one showing a maximized QMdiArea. Prints the medians
// and the ratios to the reference; it times nothing as a test.
//
//   bench_StartupBench [--runs N]
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct TRun {
  double LoginMs = -1, MainMs = -1;
  double RssMb = 0, HwmMb = 0;
  int Requests = 0;
};

// "VmRSS" or "VmHWM" of a process in megabytes; 0 when it is gone.
double ProcMb(qint64 APid, const char* AKey) {
  QFile f(QString("/proc/%1/status").arg(APid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(AKey)) return line.mid(int(strlen(AKey)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Starts AProgram and times the lines it prints: "login window exposed",
// "main window exposed" (the reference prints only the second).
TRun Measure(const QString& AProgram, const QStringList& AArguments, const QProcessEnvironment& AEnv) {
  TRun run;
  QProcess p;
  p.setProcessEnvironment(AEnv);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer clock;
  clock.start();
  p.start(AProgram, AArguments);
  if (!p.waitForStarted(10000)) return run;
  QByteArray pending;
  while (run.MainMs < 0 && p.state() != QProcess::NotRunning) {
    p.waitForReadyRead(100);
    pending += p.readAllStandardOutput();
    int nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const QByteArray line = pending.left(nl).trimmed();
      pending.remove(0, nl + 1);
      if (line == "login window exposed") run.LoginMs = double(clock.nsecsElapsed()) / 1e6;
      if (line == "main window exposed") {
        run.MainMs = double(clock.nsecsElapsed()) / 1e6;
        run.RssMb = ProcMb(p.processId(), "VmRSS:");
        run.HwmMb = ProcMb(p.processId(), "VmHWM:");
      }
    }
    if (clock.elapsed() > 60000) break;
  }
  if (!p.waitForFinished(30000)) p.kill();
  p.waitForFinished(5000);
  return run;
}

double Median(std::vector<double> AValues) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  const std::size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

struct TSummary {
  double LoginMs = 0, MainMs = 0, RssMb = 0, HwmMb = 0, Requests = 0;
  int Failed = 0;
};

TSummary Summarize(const std::vector<TRun>& ARuns) {
  TSummary s;
  std::vector<double> login, main, rss, hwm, requests;
  for (const TRun& r : ARuns) {
    if (r.MainMs < 0) {
      ++s.Failed;
      continue;
    }
    login.push_back(r.LoginMs);
    main.push_back(r.MainMs);
    rss.push_back(r.RssMb);
    hwm.push_back(r.HwmMb);
    requests.push_back(r.Requests);
  }
  s.LoginMs = Median(login);
  s.MainMs = Median(main);
  s.RssMb = Median(rss);
  s.HwmMb = Median(hwm);
  s.Requests = Median(requests);
  return s;
}

QProcessEnvironment BaseEnv() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// The reference: a bare Qt window (or a maximized QMdiArea), "main window
// exposed" printed on its first expose.
int RunReference(int argc, char** argv, bool AMdi) {
  QApplication app(argc, argv);
  QMainWindow window;
  if (AMdi) window.setCentralWidget(new QMdiArea);
  struct TFilter : QObject {
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::Expose && !Done) {
        Done = true;
        std::printf("main window exposed\n");
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, [] { QTimer::singleShot(200, qApp, &QCoreApplication::quit); },
                                  Qt::QueuedConnection);
      }
      return QObject::eventFilter(AObject, AEvent);
    }
    bool Done = false;
  } filter;
  window.resize(1024, 700);
  if (AMdi)
    window.showMaximized();
  else
    window.show();
  window.windowHandle()->installEventFilter(&filter);
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--reference-window") return RunReference(argc, argv, false);
    if (QByteArray(argv[i]) == "--reference-mdi") return RunReference(argc, argv, true);
  }
  int runs = 10;
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--runs") runs = std::max(1, atoi(argv[i + 1]));
  TestEnv::Prepare();
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();

  std::vector<TRun> window, mdi;
  for (int i = 0; i < runs; ++i) {
    window.push_back(Measure(self, {"--reference-window"}, BaseEnv()));
    mdi.push_back(Measure(self, {"--reference-mdi"}, BaseEnv()));
  }
  const TSummary refWindow = Summarize(window), refMdi = Summarize(mdi);
  std::printf("reference window:      exposed %8.1f ms, VmRSS %6.1f MB, VmHWM %6.1f MB\n", refWindow.MainMs,
              refWindow.RssMb, refWindow.HwmMb);
  std::printf("reference QMdiArea:    exposed %8.1f ms, VmRSS %6.1f MB, VmHWM %6.1f MB\n", refMdi.MainMs,
              refMdi.RssMb, refMdi.HwmMb);

  int status = 0;
  for (const bool postgres : {false, true}) {
    TServerFixture& server =
        TServerFixture::Get(postgres ? TServerFixture::TDialect::PostgreSQL : TServerFixture::TDialect::Firebird);
    QTemporaryDir dir;
    const QString ini = dir.filePath("tarvo.ini");
    const QString loginFile = dir.filePath("login");
    {
      QFile f(ini);
      f.open(QIODevice::WriteOnly);
      f.write(QString("[HOST]\nNAME=127.0.0.1\nPORT=%1\nDRIVER=%2\nCAFILE=%3\n[USER]\nLOGIN=%4\n")
                  .arg(server.Port())
                  .arg(postgres ? 1 : 0)
                  .arg(QString::fromStdString(server.CaFile()), QString::fromStdString(server.Login()))
                  .toUtf8());
      QFile l(loginFile);
      l.open(QIODevice::WriteOnly);
      l.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      l.write((server.Login() + " " + server.Password() + "\n").c_str());
    }
    QProcessEnvironment env = BaseEnv();
    env.insert("TARVO_SCRIPTED_RUN", "1");
    env.insert("TARVO_LOGIN_FILE", loginFile);
    env.insert("TARVO_SCRIPTED_OUTPUT", dir.filePath("pictures"));
    std::vector<TRun> client;
    for (int i = 0; i < runs; ++i) {
      server.Control("log-clear");
      TRun r = Measure(TARVO_CLIENT_PATH, {"-cd", "1", "-ini", ini}, env);
      r.Requests = int(server.RequestLog().size());
      client.push_back(r);
    }
    const TSummary s = Summarize(client);
    std::printf("tarvo on %-10s login window %8.1f ms (%.1fx), main window %8.1f ms (%.1fx), VmRSS %6.1f MB "
                "(%.1fx), VmHWM %6.1f MB (%.1fx), %3.0f requests, %d of %d runs failed\n",
                server.DialectName(), s.LoginMs, refWindow.MainMs > 0 ? s.LoginMs / refWindow.MainMs : 0, s.MainMs,
                refMdi.MainMs > 0 ? s.MainMs / refMdi.MainMs : 0, s.RssMb, refMdi.RssMb > 0 ? s.RssMb / refMdi.RssMb : 0,
                s.HwmMb, refMdi.HwmMb > 0 ? s.HwmMb / refMdi.HwmMb : 0, s.Requests, s.Failed, runs);
    if (s.Failed == runs) status = 1;
  }
  std::fflush(stdout);
  TServerFixture::StopAll();
  return status;
}
