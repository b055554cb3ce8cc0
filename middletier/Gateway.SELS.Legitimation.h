#pragma once
// The student-card gateway over SELS_LEG. Every operation answers false on a
// failure, which the data layer has already reported.

#include "middletier/DataModel.SELS.Legitimation.h"

class ILegitimationGateway {
public:
  virtual ~ILegitimationGateway() = default;
  virtual bool InsertLegitimation(const TLegitimation& ALegitimation) = 0;
  // Writes the columns that differ from OriginalData into the row of the
  // original album and edition; false without OriginalData and when no row
  // was updated. Nothing to write is success, with nothing sent.
  virtual bool UpdateLegitimation(const TLegitimation& ALegitimation) = 0;
  virtual bool DeleteLegitimation(int AAlbum, const QString& AEdition) = 0;
  // No row holds the album and edition yet (false when the count fails).
  virtual bool IsKeyUnique(int AAlbum, const QString& AEdition) = 0;
};

class TLegitimationGateway : public ILegitimationGateway {
public:
  static constexpr const char* ClassName = "TLegitimationGateway";
  bool InsertLegitimation(const TLegitimation& ALegitimation) override;
  bool UpdateLegitimation(const TLegitimation& ALegitimation) override;
  bool DeleteLegitimation(int AAlbum, const QString& AEdition) override;
  bool IsKeyUnique(int AAlbum, const QString& AEdition) override;
};
