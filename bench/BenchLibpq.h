#pragma once
// A libpq reader of a stand-in server's PostgreSQL database beside the link,
// for the references of the benchmarks: a login role of this run (a random
// password) allowed to read the named tables, connected over TCP. The role
// and what it owns go with the reader. Throws std::runtime_error when the
// role cannot be made or the connection fails.

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "tests/support/ServerFixture.h"

class TLibpqReader {
public:
  TLibpqReader(TServerFixture& AServer, const std::string& ARolePrefix, std::initializer_list<const char*> ATables)
      : FServer(AServer), FRole(ARolePrefix + std::to_string(QCoreApplication::applicationPid())) {
    const std::string port = FirstValue("SELECT inet_server_port()");
    const std::string db = FirstValue("SELECT current_database()");
    const std::string password = QString::number(QRandomGenerator::system()->generate64(), 36).toStdString();
    FServer.Sql("DROP ROLE IF EXISTS " + FRole);
    if (FServer.Sql("CREATE ROLE " + FRole + " LOGIN PASSWORD '" + password + "'").rfind("OK", 0) != 0)
      throw std::runtime_error("the libpq reader role could not be made");
    try {
      for (const char* table : ATables) FServer.Sql("GRANT SELECT ON " + std::string(table) + " TO " + FRole);
      const std::string conninfo = "host=127.0.0.1 port=" + port + " dbname=" + db + " user=" + FRole +
                                   " password=" + password + " sslmode=disable";
      FPg = PQconnectdb(conninfo.c_str());
      if (PQstatus(FPg) != CONNECTION_OK) throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(FPg));
    } catch (...) {
      End();
      throw;
    }
  }
  ~TLibpqReader() { End(); }
  TLibpqReader(const TLibpqReader&) = delete;
  TLibpqReader& operator=(const TLibpqReader&) = delete;

  PGconn* Pg() const { return FPg; }
  const std::string& Role() const { return FRole; }

private:
  void End() {
    if (FPg) PQfinish(FPg);
    FPg = nullptr;
    try {
      FServer.Sql("DROP OWNED BY " + FRole);
      FServer.Sql("DROP ROLE " + FRole);
    } catch (...) {
    }
  }
  std::string FirstValue(const std::string& ASql) {
    const auto rows = BodyRows(FServer.Sql(ASql));
    if (rows.empty() || rows[0].empty()) throw std::runtime_error("no value for " + ASql);
    return rows[0][0];
  }
  TServerFixture& FServer;
  std::string FRole;
  PGconn* FPg = nullptr;
};
