#pragma once
// The gateway over users' assigned portal functions
// (G_USERS_ASSIGNED_FUNCTION, read through V_USER_ASSIGNED_FUNCTION).

#include "middletier/DataModel.Generic.User.h"
#include "middletier/Gateway.RequestParams.h"

#include <map>
#include <memory>

using TFunctionalUsers = std::map<TUserKey, std::unique_ptr<TGenericFunctionalUser>>;

class IUserFunctionsGateway {
public:
  virtual ~IUserFunctionsGateway() = default;
  // One page of function rows gathered by user; the row limit counts
  // function rows, so a page may end inside a user's functions.
  virtual TFunctionalUsers GetUserFunctions(const TRequestParams& AParams) = 0;
  // The number of users under the filter.
  virtual int Count(const TRequestParams& AParams) = 0;
  // Every function of the users; nothing is sent for no keys. Raises on failure.
  virtual void DeleteUsersFunctions(const QList<TUserKey>& AKeys) = 0;
  // Raises on failure.
  virtual void InsertUserFunction(const TGenericUser& AUser, const TUserFunction& AFunction) = 0;
  // A failure is reported by the data layer, not raised.
  virtual void DeleteUserFunction(const TGenericUser& AUser, const TUserFunction& AFunction) = 0;
};

class TUserFunctionsGateway : public IUserFunctionsGateway {
public:
  static constexpr const char* ClassName = "TUserFunctionsGateway";
  TFunctionalUsers GetUserFunctions(const TRequestParams& AParams) override;
  int Count(const TRequestParams& AParams) override;
  void DeleteUsersFunctions(const QList<TUserKey>& AKeys) override;
  void InsertUserFunction(const TGenericUser& AUser, const TUserFunction& AFunction) override;
  void DeleteUserFunction(const TGenericUser& AUser, const TUserFunction& AFunction) override;
};
