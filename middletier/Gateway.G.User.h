#pragma once
// The gateway that loads one generic user of any kind.

#include "middletier/DataModel.Generic.User.h"

#include <memory>

class TDbRecord;

// Name, forename, e-mail, ID_FIELD and ARC of a row of the user sources.
TUserDescriptor ReadUserDescriptor(const TDbRecord& ARow);

class IUserGateway {
public:
  virtual ~IUserGateway() = default;
  // The student (1), system user (2) or teacher (4) of that ID; a user with
  // key (-1, -1) for any other kind (nothing is read), a missing record or a
  // failed read.
  virtual std::unique_ptr<TGenericUser> GetUser(int AWho, int AWhoID) = 0;
};

class TUserGateway : public IUserGateway {
public:
  static constexpr const char* ClassName = "TUserGateway";
  std::unique_ptr<TGenericUser> GetUser(int AWho, int AWhoID) override;
};
