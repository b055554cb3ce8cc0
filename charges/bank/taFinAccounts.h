#pragma once
// The school's financial (bookkeeping) accounts (C_FINACC, window kind 34
// "Konta księgowe") with their editor, and the current and future
// financial accounts of a charge type for a payer (C_CHRG_TYPE_DET).

#include <optional>

#include <QString>

#include "charges/bank/taAccountTableList.h"

class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigLabel;

constexpr int FinAccountsFormKind = 34;

// The accounts of the charge type for the payer: a student's from the most
// specific definition of his study vector (0 standing for any part), any
// other payer's from the type's first definition. Both outputs are emptied
// first; false (after the message) when an account is not found.
bool GetChargeFinAccounts(const QString& AWho, const QString& AWhoID, const QString& AChargeType,
                          QString& AFutureAccount, QString& ACurrentAccount);

// The type's first definition's accounts (any payer but a student's),
// without a message: not Found when it has none, nothing on a failed read.
struct TChargeTypeAccounts {
  QString Current, Future;
  bool Found = false;
};
std::optional<TChargeTypeAccounts> ChargeTypeFinAccounts(long long AChargeType);

// The condition of the "Typy kont:" filter: WHO in the chosen types; empty
// when all or none are chosen.
QString FinAccountTypesCondition(const QString& AChosenIDs);

class TfrmFinAccounts : public TfrmAccountTableList {
public:
  explicit TfrmFinAccounts(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmFinAccounts"); }
  void ApplyFilter();

  TLigFilter* ofTypes = nullptr;
  TLigBitBtn* btnApplyFilter = nullptr;
  TLigLabel *lNumber = nullptr, *lDescr = nullptr;

protected:
  void Configure() override;
  void OpenEditor(bool AAdd) override;
  void ShowDetails() override;
  QString Table() const override { return QStringLiteral("C_FINACC"); }
  QString CountField() const override { return QStringLiteral("ID"); }
};

class TfrmFinAccountsAE : public TLigForm {
public:
  explicit TfrmFinAccountsAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmFinAccountsAE"); }
  void AfterConstruction() override;
  // Edit mode with the account's id, add mode with an empty one.
  void Prepare(const QString& AID, TLigGrid* AGrid);
  bool Save();
  void UpdateSave();
  const QString& SavedID() const { return FSavedID; }

  TLigEdit *eNumber = nullptr, *eName = nullptr, *eDescr = nullptr;
  TLigComboBox *cbBank = nullptr, *cbType = nullptr;
  TLigCheckBox* chbToPK = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnCancel = nullptr;

private:
  QString FID, FSavedID;
  TLigGrid* FGrid = nullptr;
  bool FModified = false, FFilling = false;
};

void RegisterFinAccountsWindow();
