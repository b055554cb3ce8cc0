#pragma once
// The dialect driver for a Firebird database. A generator name must be a
// plain identifier; anything else raises EArgumentException.

#include "foundation/sql/Core.DB.Driver.h"

class TFirebirdDriver : public TDriver, public IDatabase {
public:
  TARVO_IDATABASE_OVERRIDES
};
