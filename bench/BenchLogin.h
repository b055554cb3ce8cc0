#pragma once
// The program's log-in on a stand-in server for a benchmark of a window that
// needs the logged-in user (his rights, his settings): the demo login as the
// program logs in, the dialect's SQL driver,
// the gateways and the grid reader, the code lists read anew. Empty when
// the demo user did not log in.

#include <memory>
#include <string>

#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "security/taUser.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/ServerFixture.h"
#include "bench/BenchLink.h"

// --ordinary (ReadBenchLoginArgs): the benchmark logs in as an ordinary user
// beside the demo administrator, of his password, data rights (full) and
// functions but no administrator, whose reads the stand-in holds to his data
// rights as it holds most users'. The administrator reads past them.
inline bool& BenchOrdinaryUser() {
  static bool ordinary = false;
  return ordinary;
}
inline void ReadBenchLoginArgs(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--ordinary")
      BenchOrdinaryUser() = true;
    else
      argv[kept++] = argv[i];
  argc = kept;
}
inline std::string BenchLogin(TServerFixture& AServer) {
  if (!BenchOrdinaryUser()) return AServer.Login();
  const std::string login = "BENCH_ZWYKLY";
  const auto have = BodyRows(AServer.Sql("SELECT COUNT(*) FROM G_USERS WHERE LOGIN = '" + login + "'"));
  if (have.empty() || have[0].empty() || have[0][0] == "0")
    AServer.Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD, MAXCONN) "
                "SELECT '" + login + "', PASSKEY, FORENAME, 'Zwykly', 0, VER_TEMPL_CD, HOR_TEMPL_CD, MAXCONN FROM G_USERS "
                "WHERE LOGIN = '" + AServer.Login() + "'");
  return login;
}

inline std::shared_ptr<TLoggedInSession> LogInBenchLink(TServerFixture& AServer, bool APostgres) {
  PointBenchLinkAt(AServer);
  ResetCurrentUser();
  auto session = std::make_shared<TLoggedInSession>();
  CurrentUser().Login = QString::fromStdString(BenchLogin(AServer));
  CurrentUser().Password = QString::fromStdString(AServer.Password());
  AP::SetSession(session);
  AP::SetApplication(std::make_shared<IAPApplication>());
  TDatabase::ClearDriver();
  TDatabase::SetDriver(CreateDriverForIniValue(APostgres ? 1 : 0));
  InstallUserHooks();
  AP::CreateSocket();
  if (AP::Connect() != TConnectionStatus::csConnected || session->FUserCode.isEmpty()) return nullptr;
  SetUpGatewayFactories();
  InstallUniversalGridHooks();
  TDicLibrary::Instance().Clear();
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  return session;
}
