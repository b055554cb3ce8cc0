#pragma once
// The program's log-in on a stand-in server for a benchmark of a window that
// needs the logged-in user (his rights, his settings): the demo login as the
// program logs in, the dialect's SQL driver,
// the gateways and the grid reader, the code lists read anew. Empty when
// the demo user did not log in.

#include <memory>

#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "security/taUser.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/ServerFixture.h"
#include "bench/BenchLink.h"

inline std::shared_ptr<TLoggedInSession> LogInBenchLink(TServerFixture& AServer, bool APostgres) {
  PointBenchLinkAt(AServer);
  ResetCurrentUser();
  auto session = std::make_shared<TLoggedInSession>();
  CurrentUser().Login = QString::fromStdString(AServer.Login());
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
