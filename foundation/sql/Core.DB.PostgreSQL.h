#pragma once
// The dialect driver for a PostgreSQL database. Its catalogue queries read the
// current schema only.

#include "foundation/sql/Core.DB.Driver.h"

class TPostgreSQLDriver : public TDriver, public IDatabase {
public:
  TARVO_IDATABASE_OVERRIDES
};
