#pragma once
// The program's link connected to a stand-in server for a benchmark, as the
// program logs in: the server's address and CA, a session with the server's
// demo login and the dialect's flag characters, the dialect's SQL driver.
// Throws std::runtime_error when the link does not connect.

#include <map>
#include <memory>
#include <stdexcept>

#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "tests/foundation/link/LinkServices.h"
#include "tests/support/ServerFixture.h"

// The link dropped and pointed at the server: its address, its CA, a long
// time-out.
inline void PointBenchLinkAt(TServerFixture& AServer) {
  AP::FreeSocket();
  AP::Reset();
  AP::Host = QString::fromStdString(AServer.Host());
  AP::Port = QString::number(AServer.Port());
  AP::CAFile = QString::fromStdString(AServer.CaFile());
  AP::Timeout = 60000;
}

inline std::shared_ptr<TTestSession> ConnectBenchLink(TServerFixture& AServer, bool APostgres) {
  PointBenchLinkAt(AServer);
  auto session = std::make_shared<TTestSession>();
  session->FLogin = QString::fromStdString(AServer.Login());
  session->FPassword = QString::fromStdString(AServer.Password());
  session->FCharTrue = APostgres ? QStringLiteral("t") : QStringLiteral("T");
  session->FCharFalse = APostgres ? QStringLiteral("f") : QStringLiteral("N");
  AP::SetSession(session);
  AP::SetApplication(std::make_shared<TTestApplication>());
  TDatabase::ClearDriver();
  TDatabase::SetDriver(CreateDriverForIniValue(APostgres ? 1 : 0));
  AP::CreateSocket();
  if (AP::Connect() != TConnectionStatus::csConnected) throw std::runtime_error("the link did not connect");
  return session;
}

// Drops the link and stops every stand-in server the benchmark started.
inline void EndBenchLinks() {
  AP::FreeSocket();
  AP::Reset();
  TDatabase::ClearDriver();
  TServerFixture::StopAll();
}

// A benchmark's world on each engine, made on first use and activated (its
// link connected) at each use; EndAll drops them all, then the links and the
// servers. TWorld is made from the engine (true: PostgreSQL) and has
// Activate(); it names TBenchWorlds<TWorld> its friend when these are private.
template <class TWorld>
class TBenchWorlds {
public:
  static TWorld& Get(bool APostgres) {
    auto& w = All()[APostgres];
    if (!w) w.reset(new TWorld(APostgres));
    w->Activate();
    return *w;
  }
  static void EndAll() {
    All().clear();
    EndBenchLinks();
  }

private:
  static std::map<bool, std::unique_ptr<TWorld>>& All() {
    static std::map<bool, std::unique_ptr<TWorld>> w;
    return w;
  }
};
