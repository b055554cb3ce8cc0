#pragma once
// Loading db/schema.sql into either database, and the demo data.

#include <string>
#include <vector>

#include "apserver/Database.h"

namespace apserver {

// The statements of a schema file for one dialect, placeholders filled in and
// Firebird generators and triggers added for the generated keys.
std::vector<std::string> SchemaStatements(const std::string& AText, TDialect ADialect);
void LoadSchema(TDbSession& ASession, const std::string& APath);

struct TDemoAccount {
  std::string Login;
  std::string Password;
};

// Fills the database with a small university; the same AScale gives the same
// data, except the demo account's password, which is new every time.
// AScale 0 makes only the code lists and the accounts.
TDemoAccount MakeDemoData(TDbSession& ASession, int AScale);

}  // namespace apserver
