#pragma once
// The settings gateway: reads the global and one user's settings, writes one.

#include "middletier/DataModel.G.Settings.h"

class ISettingsGateway {
public:
  virtual ~ISettingsGateway() = default;
  // Global rows first, then the user's, so the user's value of a name wins.
  virtual TSettingsDictionary GetSettings(int AUserID) = 0;
  // Updates the owner's row of the name, or inserts one; false when the write
  // (or the count before it) failed, which the data layer has reported.
  virtual bool SaveSettings(const TSetting& ASetting) = 0;
};

class TSettingsGateway : public ISettingsGateway {
public:
  static constexpr const char* ClassName = "TSettingsGateway";
  TSettingsDictionary GetSettings(int AUserID) override;
  bool SaveSettings(const TSetting& ASetting) override;
};
