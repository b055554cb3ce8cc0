#pragma once
// The gateway that reads one group set or major set with its members by code.

#include "middletier/DataModel.D.GroupSet.h"

#include <memory>

class IGroupSetGateway {
public:
  virtual ~IGroupSetGateway() = default;
  // Null when no set has the code (or the read fails). Members in the order
  // the server returns them.
  virtual std::unique_ptr<TGroupSet> GetGroupSet(const QString& AGroupSetCode) = 0;
  // Members whose major is not in D_MAJORS are left out.
  virtual std::unique_ptr<TMajorSet> GetMajorSet(const QString& AMajorSetCode) = 0;
};

class TGroupSetGateway : public IGroupSetGateway {
public:
  static constexpr const char* ClassName = "TGroupSetGateway";
  std::unique_ptr<TGroupSet> GetGroupSet(const QString& AGroupSetCode) override;
  std::unique_ptr<TMajorSet> GetMajorSet(const QString& AMajorSetCode) override;
};
