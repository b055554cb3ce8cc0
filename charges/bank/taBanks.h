#pragma once
// The banks (DIC_BANKS, window kind 32 "Banki") and the bank editor: one row
// per branch with its 8-digit settlement number and whether its account
// numbers carry IBAN check digits (CRC). A saved bank frees the shared
// banks dictionary so that its next use reads the table again.

#include "charges/bank/taAccountTableList.h"

class TLigCheckBox;
class TLigEdit;
class TLigLabel;

constexpr int BanksFormKind = 32;

class TfrmBanks : public TfrmAccountTableList {
public:
  explicit TfrmBanks(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmBanks"); }

  TLigLabel *lNumber = nullptr, *lShort = nullptr, *lName = nullptr;

protected:
  void Configure() override;
  void OpenEditor(bool AAdd) override;
  void ShowDetails() override;
  QString Table() const override { return QStringLiteral("DIC_BANKS"); }
  QString CountField() const override { return QStringLiteral("CD"); }
};

class TfrmBanksAE : public TLigForm {
public:
  explicit TfrmBanksAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmBanksAE"); }
  void AfterConstruction() override;

  // Edit mode with the bank's code, add mode with an empty one.
  void Prepare(const QString& ACD, TLigGrid* AGrid);
  void FillBankNo(const QString& ANumber);
  // Writes the bank; the editor closes afterwards whatever came of it.
  bool Save();
  void UpdateSave();
  // The code of the bank saved, empty until then.
  const QString& SavedCD() const { return FSavedCD; }

  TLigEdit *eBankNr = nullptr, *eName = nullptr;
  TLigCheckBox *chbCRC = nullptr, *chbARC = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnCancel = nullptr;

private:
  QString FCD, FSavedCD;
  TLigGrid* FGrid = nullptr;
  bool FModified = false, FFilling = false;
};

void RegisterBanksWindow();
