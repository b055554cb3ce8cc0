#pragma once
// The settings of the charges module: the school's data written into the
// bank export files (name, address, tax number, its bank account), the
// default date range of the charge lists and the decimals of the mean in
// the charge list, all kept in G_SETTINGS.
//
//   ShowChargesConfig(owner);   // modal; "&Zapisz" saves and closes

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigRangeFilter;
class TframeBankAccount;

class TfrmChrgConfig : public TLigForm {
public:
  explicit TfrmChrgConfig(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgConfig"); }
  void AfterConstruction() override;
  void DoShow() override;
  void BeforeDestruction() override;

  // Checks the account, saves every key and closes with OK; false (the
  // window stays) when the account is refused.
  bool Save();

  TLigGroupBox *gbUser = nullptr, *gbExport = nullptr;
  TLigRangeFilter* orfDefDates = nullptr;
  TLigEdit *eMeanPrec = nullptr, *eSchoolName = nullptr, *eStreet = nullptr, *eCity = nullptr, *eZip = nullptr,
           *eNIP = nullptr;
  TLigLabel* lMeanNote = nullptr;
  TframeBankAccount* frameBankAccount = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;

  QString FSchoolName, FSchoolBankAccNo, FSchoolBankAccBID, FSchoolCity, FSchoolStreet, FSchoolZip, FSchoolNIP,
      FMeanPrecision;
};

void ShowChargesConfig(TComponent* AOwner);
void RegisterChargesConfigWindow();
