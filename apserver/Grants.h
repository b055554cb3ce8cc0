#pragma once
// The database users that the clients' statements run as. The server's own
// work (logins, workstation checks, queues, generators) runs as the owner;
// a client's statements never do:
//  - administrators' statements run as a user with every table but the mail
//    and SMS queues;
//  - everybody else's as a user that reads every table but the queues (on
//    PostgreSQL without the PASSKEY columns), writes the tables that are not
//    administrative, its G_SETTINGS rows and, of G_USERS, only the columns a
//    user sets for himself.
// Neither is a superuser or a member of the owner. Firebird has no column
// grants for reading: there the gate keeps PASSKEY out of what is read.

#include <string>

#include "apserver/Database.h"

namespace apserver {

struct TDbUsers {
  TDbConfig Admin, Client;
};

// Makes the users (PostgreSQL: login roles of this database, with fresh
// random passwords) and gives them their grants.
TDbUsers PrepareDbUsers(const TDbConfig& AOwner);
// Gives the grants again, for tables made since (AOwner: a session of the owner).
void GrantTables(TDbSession& AOwner, const TDbUsers& AUsers);
// PostgreSQL: drops the roles of the database (after the database is gone).
void DropDbUsers(const TDbConfig& AOwner);

}  // namespace apserver
