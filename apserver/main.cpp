// apserver: the stand-in application server.
//
//   apserver --dialect firebird --database FILE | --dialect postgresql --pg "CONNINFO" --pg-database NAME
//            --cert FILE --key FILE [--port N] [--control-port N] [--db-dir DIR] [--storage DIR]
//            [--script FILE] [--request-log FILE] [--create [--scale N] [--login-file FILE]]
//            [--create-only] [--drop] [--announce-ca FILE] [--parent-pid PID]
//
// PostgreSQL passwords come from the environment (PGPASSWORD or PGPASSFILE),
// never from the command line. With --control-port the server prints
// "control on 127.0.0.1:PORT token TOKEN"; a control client sends
// "auth TOKEN" first.
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "apserver/Grants.h"
#include "apserver/Schema.h"
#include "apserver/Server.h"

#ifndef APSERVER_DB_DIR
#define APSERVER_DB_DIR "db"
#endif

namespace {

apserver::TServer* GServer = nullptr;

void OnSignal(int) {
  if (GServer) GServer->Stop();
}

std::string Dir(const std::string& APath) {
  const auto p = APath.rfind('/');
  return p == std::string::npos ? "." : APath.substr(0, p);
}

// The embedded Firebird engine reads its configuration and keeps its lock
// files where these variables say; both go next to the database so that the
// server runs the same as root and as any user.
void PrepareFirebirdRuntime(const std::string& ADatabase) {
  if (getenv("FIREBIRD")) return;
  const std::string base = Dir(ADatabase) + "/.fb-runtime";
  const std::string root = base + "/root", lock = base + "/lock";
  mkdir(base.c_str(), 0700);
  mkdir(root.c_str(), 0700);
  mkdir(lock.c_str(), 0700);
  const std::string system = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
  for (const char* item : {"firebird.msg", "intl", "plugins", "lib", "UDF", "plugins.conf"}) {
    const std::string link = root + "/" + item;
    if (access(link.c_str(), F_OK) != 0) [[maybe_unused]] int r = symlink((system + "/" + item).c_str(), link.c_str());
  }
  std::ofstream conf(root + "/firebird.conf");
  // Old record versions are collected by the attachment that meets them,
  // not by a thread of the engine's own: an idle server writes nothing, so a
  // copy of its file (the benchmarks' straight readers) is whole.
  conf << "# Embedded engine only: no network listener, no external authentication.\n"
          "Providers = Engine12\nServerMode = Super\nRemoteServicePort = 0\nUdfAccess = None\n"
          "GCPolicy = cooperative\n";
  setenv("FIREBIRD", root.c_str(), 1);
  setenv("FIREBIRD_LOCK", lock.c_str(), 1);
  setenv("FIREBIRD_TMP", lock.c_str(), 1);
}

int Usage(const std::string& AWhy) {
  std::cerr << "apserver: " << AWhy << " (apserver --help lists the options)\n";
  return 2;
}

int Help() {
  std::cout <<
      "Usage: apserver --dialect firebird --database FILE | --dialect postgresql --pg CONNINFO --pg-database NAME\n"
      "                --cert FILE --key FILE [options]\n"
      "The stand-in application server: answers the client over TLS and runs its SQL on the database.\n"
      "\n"
      "  --dialect firebird|postgresql  the database (default firebird)\n"
      "  --database FILE                the Firebird database file\n"
      "  --pg CONNINFO                  the PostgreSQL connection (its password from PGPASSWORD or PGPASSFILE)\n"
      "  --pg-database NAME             the PostgreSQL database\n"
      "  --cert FILE, --key FILE        the server's certificate and private key (PEM)\n"
      "  --port N                       the port on 127.0.0.1 (0: a free one; printed as \"listening on ...\")\n"
      "  --control-port N               the test control port (prints its token)\n"
      "  --db-dir DIR                   the schema and demo files (default: the built-in folder)\n"
      "  --storage DIR                  the folder of stored files\n"
      "  --script FILE                  scripted replies (tests)\n"
      "  --request-log FILE             logs every request's code and body\n"
      "  --create                       creates the database with its demo data when missing\n"
      "  --scale N                      with --create: 300 x N generated students (default 1)\n"
      "  --login-file FILE              with --create: writes the administrator's and an ordinary user's\n"
      "                                 login and password there, a line each\n"
      "  --create-only                  creates the database and ends\n"
      "  --drop                         drops the PostgreSQL database first\n"
      "  --announce-ca FILE             prints \"ca: FILE\" after the port\n"
      "  --parent-pid PID               ends with that process\n"
      "  --help                         this text\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A large reply passes through several buffers of its size; glibc would
  // map and unmap each of them for every reply, and fault all of it in
  // again. Freed memory stays in the process instead.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // One clock: the server time the replies carry is this process's local
  // time, so PostgreSQL's CURRENT_DATE and CURRENT_TIMESTAMP in its sessions
  // are taken in the same zone (libpq sends PGTZ as the session's TimeZone).
  if (const char* tz = std::getenv("TZ"); tz && *tz && !std::getenv("PGTZ")) setenv("PGTZ", tz, 1);
  std::map<std::string, std::string> args;
  const std::map<std::string, bool> known = {
      {"--dialect", true}, {"--database", true}, {"--pg", true},         {"--pg-database", true},
      {"--cert", true},    {"--key", true},      {"--port", true},       {"--control-port", true},
      {"--db-dir", true},  {"--storage", true},  {"--script", true},     {"--request-log", true},
      {"--create", false}, {"--scale", true},    {"--login-file", true}, {"--create-only", false},
      {"--drop", false},   {"--announce-ca", true}, {"--parent-pid", true}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return Help();
    auto k = known.find(a);
    if (k == known.end()) return Usage("unknown option " + a);
    if (k->second) {
      if (i + 1 >= argc) return Usage(a + " needs a value");
      args[a] = argv[++i];
    } else {
      args[a] = "1";
    }
  }
  auto get = [&](const std::string& k, const std::string& d = "") { return args.count(k) ? args[k] : d; };
  // Whatever the server writes (the login file with the demo password, the
  // request log, stored files, the Firebird database) is its owner's alone.
  umask(077);
  if (args.count("--parent-pid")) {
    // Started by a test: end together with it, so that no server outlives
    // the test run (holding its output open).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (std::to_string(getppid()) != args["--parent-pid"]) return 1;
  }
  using namespace apserver;
  try {
    TServerOptions o;
    const auto dialect = ParseDialect(get("--dialect", "firebird"));
    if (!dialect) return Usage("--dialect is firebird or postgresql");
    o.Db.Dialect = *dialect;
    if (o.Db.Dialect == TDialect::Firebird) {
      o.Db.FirebirdFile = get("--database");
      if (o.Db.FirebirdFile.empty()) return Usage("--database names the Firebird database file");
      if (o.Db.FirebirdFile[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) o.Db.FirebirdFile = std::string(cwd) + "/" + o.Db.FirebirdFile;
      }
      PrepareFirebirdRuntime(o.Db.FirebirdFile);
    } else {
      o.Db.PgConnInfo = get("--pg");
      o.Db.PgDatabase = get("--pg-database", "tarvo");
      if (o.Db.PgConnInfo.find("password") != std::string::npos)
        return Usage("give the PostgreSQL password through PGPASSWORD or PGPASSFILE");
    }
    if (args.count("--drop")) {
      DropDatabase(o.Db);
      DropDbUsers(o.Db);
      return 0;
    }
    const std::string dbDir = get("--db-dir", APSERVER_DB_DIR);
    if (args.count("--create") && CreateDatabase(o.Db)) {
      auto s = OpenSession(o.Db);
      LoadSchema(*s, dbDir + "/schema.sql");
      const TDemoAccount demo = MakeDemoData(*s, std::stoi(get("--scale", "1")), dbDir);
      if (args.count("--login-file")) {
        const std::string f = get("--login-file");
        std::ofstream out(f, std::ios::trunc);
        // A file left by an earlier run keeps its mode: it is set here.
        chmod(f.c_str(), 0600);
        out << demo.Login << " " << demo.Password << "\n";
        if (!demo.UserLogin.empty()) out << demo.UserLogin << " " << demo.UserPassword << "\n";
        if (!out) throw std::runtime_error("cannot write " + f);
      }
    }
    // The engine makes its database file readable by its group: it is the owner's alone.
    if (o.Db.Dialect == TDialect::Firebird) chmod(o.Db.FirebirdFile.c_str(), 0600);
    if (args.count("--create-only")) return 0;
    o.CertFile = get("--cert");
    o.KeyFile = get("--key");
    if (o.CertFile.empty() || o.KeyFile.empty()) return Usage("--cert and --key name the server certificate and key");
    o.Port = std::stoi(get("--port", "0"));
    o.ControlPort = std::stoi(get("--control-port", "-1"));
    o.ConfigFile = dbDir + "/server-config.txt";
    o.VersionsFile = dbDir + "/versions.txt";
    o.StorageRoot = get("--storage", Dir(o.Db.FirebirdFile.empty() ? "./x" : o.Db.FirebirdFile) + "/files");
    mkdir(o.StorageRoot.c_str(), 0700);
    chmod(o.StorageRoot.c_str(), 0700);
    o.ScriptFile = get("--script");
    o.RequestLogFile = get("--request-log");
    if (!o.RequestLogFile.empty()) chmod(o.RequestLogFile.c_str(), 0600);

    TServer server(o);
    server.Start();
    GServer = &server;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::printf("listening on 127.0.0.1:%d\n", server.Port());
    if (args.count("--announce-ca")) std::printf("ca: %s\n", get("--announce-ca").c_str());
    if (args.count("--login-file")) {
      std::ifstream in(get("--login-file"));
      std::string login, password;
      if (in >> login >> password) std::printf("login: %s password: %s\n", login.c_str(), password.c_str());
      // The ordinary user's, on the second line.
      if (in >> login >> password) std::printf("user: %s password: %s\n", login.c_str(), password.c_str());
    }
    if (server.ControlPort() >= 0)
      std::printf("control on 127.0.0.1:%d token %s\n", server.ControlPort(), server.ControlToken().c_str());
    std::fflush(stdout);
    server.Run();
    GServer = nullptr;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "apserver: " << e.what() << "\n";
    return 1;
  }
}
