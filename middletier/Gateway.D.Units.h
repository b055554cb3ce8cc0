#pragma once
// The units gateway: writes one new unit with its teachers and meetings.

class TUnit;

class IUnitsGateway {
public:
  virtual ~IUnitsGateway() = default;
  // One transaction over D_UNITS, D_UTSTCH and D_UTSDAY; false (and nothing
  // left in the database) when any insert fails.
  virtual bool CreateUnit(const TUnit& AUnit) = 0;
};

class TUnitsGateway : public IUnitsGateway {
public:
  static constexpr const char* ClassName = "TUnitsGateway";
  bool CreateUnit(const TUnit& AUnit) override;
};
