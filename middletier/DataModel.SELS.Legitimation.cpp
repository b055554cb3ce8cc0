/*
 * Compares cards field by field and passes insert, update and key check on to the card gateway,
 * fetched anew for each call. Without a gateway all three give false, so a false from KeyUnique()
 * does not by itself mean that the key is taken.
 */
#include "middletier/DataModel.SELS.Legitimation.h"

#include "middletier/Gateway.SELS.Legitimation.Factory.h"

TCardData::TCardData() : IssueDate(Date()), DueDate(Date()), StatusDate(Date()) {}

bool TCardData::Equals(const TCardData& AOther) const {
  // Dates are compared by their raw numbers, so two times on the same day count as different.
  return CardAttribute == AOther.CardAttribute && CardMcpID == AOther.CardMcpID && ChipSerial == AOther.ChipSerial &&
         MifareSerial == AOther.MifareSerial && Barcode == AOther.Barcode && EditionNumber == AOther.EditionNumber &&
         StructureVersion == AOther.StructureVersion && IssueDate.Value() == AOther.IssueDate.Value() &&
         DueDate.Value() == AOther.DueDate.Value() && Status == AOther.Status &&
         StatusDate.Value() == AOther.StatusDate.Value() && StatusAdditionalData == AOther.StatusAdditionalData;
}

bool TLegitimation::Insert() {
  auto gateway = TLegitimationGatewayFactory::GetGateway();
  return gateway && gateway->InsertLegitimation(*this);
}

bool TLegitimation::Update() {
  auto gateway = TLegitimationGatewayFactory::GetGateway();
  return gateway && gateway->UpdateLegitimation(*this);
}

bool TLegitimation::KeyUnique() const {
  auto gateway = TLegitimationGatewayFactory::GetGateway();
  return gateway && gateway->IsKeyUnique(Album, Card.EditionNumber);
}
