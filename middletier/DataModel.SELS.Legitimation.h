#pragma once
// Electronic student ID cards: one row of SELS_LEG per card edition.

#include "platform/core/DateTime.h"

#include <QString>
#include <memory>

class TCardData {
public:
  // Empty texts, numbers -1, all three dates today.
  TCardData();
  TCardData(const TCardData&) = default;
  TCardData& operator=(const TCardData&) = default;

  // Data of the physical card (not stored by the gateway).
  QString CardAttribute;
  int CardMcpID = -1;
  QString ChipSerial, MifareSerial, Barcode;
  // With the album number it identifies a row.
  QString EditionNumber;
  int StructureVersion = -1;  // not stored by the gateway
  TDateTime IssueDate, DueDate;
  int Status = -1;
  TDateTime StatusDate;
  QString StatusAdditionalData;

  // Every field equal (texts case-sensitively).
  bool Equals(const TCardData& AOther) const;
};

class TLegitimation {
public:
  TLegitimation() = default;
  // Album and a copy of the card; the original data are not copied.
  TLegitimation(const TLegitimation& AOther) : Album(AOther.Album), Card(AOther.Card) {}
  TLegitimation& operator=(const TLegitimation&) = delete;

  int Album = 0;  // STUDENT_NUMBER
  TCardData Card;

  // The card as it was loaded: the update finds the stored row and the
  // changed columns by it. Setting it takes ownership.
  const TLegitimation* OriginalData() const { return FOriginalData.get(); }
  void SetOriginalData(std::unique_ptr<TLegitimation> AValue) { FOriginalData = std::move(AValue); }

  bool Equals(const TLegitimation& AOther) const { return Album == AOther.Album && Card.Equals(AOther.Card); }

  // Through the card gateway.
  bool Insert();
  bool Update();
  bool KeyUnique() const;

private:
  std::unique_ptr<TLegitimation> FOriginalData;
};
