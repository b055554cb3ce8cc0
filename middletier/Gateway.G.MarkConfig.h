#pragma once
// The mark-configuration gateway.

#include "middletier/DataModel.G.MarkConfig.h"

#include <memory>

class IMarkConfigGateway {
public:
  virtual ~IMarkConfigGateway() = default;
  // Every row of DIC_MARK_CONF in the order read; empty when none can be read.
  virtual std::unique_ptr<TMarksConfig> GetMarksConfig() = 0;
};

class TMarkConfigGateway : public IMarkConfigGateway {
public:
  static constexpr const char* ClassName = "TMarkConfigGateway";
  std::unique_ptr<TMarksConfig> GetMarksConfig() override;
};
