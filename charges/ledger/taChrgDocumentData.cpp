/*
 * Asks in one modal dialog for a document number and for which of a payer's addresses it goes to,
 * and reports success only for an accepted dialog with a number.
 */
#include "charges/ledger/taChrgDocumentData.h"

#include "Components/grids/DialogMultiType.h"

bool AskChrgDocumentData(const std::array<TChrgDocumentAddress, 3>& AAddresses, QString& ANumber, int& AAddressType) {
  TEditDialogComponent number(QStringLiteral("NUMBER"));
  number.Caption = QStringLiteral("Numer dokumentu");
  number.Required = true;
  number.MaxLength = 30;
  TComboDialogComponent address(QStringLiteral("ADDRESS_TYPE"));
  address.Caption = QStringLiteral("Adres odbiorcy");
  address.Required = true;
  const char* const names[] = {"Stały", "Tymczasowy", "Korespondencyjny"};
  // The key is the array index plus one: with the second address empty, the choices keep keys 1
  // and 3.
  for (int i = 0; i < 3; ++i)
    if (!AAddresses[size_t(i)].IsEmpty()) address.Choices().push_back({i + 1, QString::fromUtf8(names[i])});
  address.SelectedKey = QStringLiteral("1");
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Podaj dane wymagane dla sporządzenia dokumentu"),
                                                   {&number, &address}, QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  ANumber = answers->GetEditParams(QStringLiteral("NUMBER")).Text.trimmed();
  AAddressType = answers->GetComboParams(QStringLiteral("ADDRESS_TYPE")).Key;
  // A number of blanks is trimmed to nothing and counts as no answer.
  return !ANumber.isEmpty();
}
