#pragma once
// The dialog that asks for a payer's new document: its number and the
// address it goes to. Kept apart from the dictionaries, whose list-filter
// choice shares a name with the run-time dialog's.

#include <QString>
#include <array>

struct TChrgDocumentAddress {
  QString Street, ZIP, Place;
  bool IsEmpty() const { return Place.isEmpty(); }
};

// The addresses are the permanent, temporary and mailing one (keys 1 to 3);
// empty ones are not offered. False when cancelled.
bool AskChrgDocumentData(const std::array<TChrgDocumentAddress, 3>& AAddresses, QString& ANumber, int& AAddressType);
