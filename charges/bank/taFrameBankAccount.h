#pragma once
// One payer's personal bank account (C_USERSACC, one row per payer kind and
// id): check digits, the bank's branch number (a drop-down of the known
// ones that takes typing too), the 16 digits in four groups and the data of
// another owner. The host sets Who and WhoID, reads the row, and saves it
// with its own save; the account number is checked by the IBAN rule when
// the bank carries check digits.

#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TDbRecord;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;

// The check of a Polish account number: 8 digits of the branch, 16 of the
// account and the 2 check digits read with "2521" (PL) as one number must
// leave 1 divided by 97 (ISO 7064 MOD 97-10), computed digit by digit.
enum class TAccountCheck { Valid, WrongLength, WrongChecksum, NotDigit };
TAccountCheck CheckAccountNumber(const QString& ACheckDigits, const QString& ABranch, const QString& AAccount);

// The bank editor opened by "Dodaj" with the typed branch number, modal;
// the banks' window installs it.
inline std::function<void(TComponent* AOwner, const QString& ANumber)> AddBankHook;

class TframeBankAccount : public TLigFrame {
public:
  explicit TframeBankAccount(TComponent* AOwner);
  ~TframeBankAccount() override;
  QString ClassName() const override { return QStringLiteral("TframeBankAccount"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoShow(TAEWinType AWindowType);
  void DoDestroy();
  void ReloadConfig() override;
  // False without a row (and for a frame without its payer, after the error).
  bool ReadFromTable();
  // Checks and writes the row; true also when the first group is blank
  // (nothing is written then).
  bool SaveToTable();
  void SetAccount(const QString& ABankCD, const QString& ANumber);
  // Check digits, "/", branch number, "/", the four groups.
  QString GetAccount() const;
  QString GetFBankCD() const { return FBankCD; }
  void ClearAccount();
  // A bank is found and all four groups have 4 digits.
  bool GetFilled() const;
  bool ValidateAccount();
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  bool AccountExists() const { return FAccountExist; }
  void btnClearClick();
  void btnAddBankClick();

  QString Who = QStringLiteral("-1"), WhoID = QStringLiteral("-1");
  TNotifyEvent OnModified;

  TLigEdit *eCRC = nullptr, *eBankName = nullptr, *eNr1 = nullptr, *eNr2 = nullptr, *eNr3 = nullptr,
           *eNr4 = nullptr, *oeOwnerData1 = nullptr, *oeOwnerData2 = nullptr, *oeOwnerData3 = nullptr,
           *oeOwnerData4 = nullptr;
  TLigComboBox* cbBankNumber = nullptr;
  TLigBitBtn *btnAddBank = nullptr, *btnClear = nullptr;
  TLigCheckBox* cbOtherOwner = nullptr;

private:
  void Changed();
  void BankNumberChanged();
  void GroupChanged(int AIndex);
  void GroupKeyDown(int AIndex, Word& AKey);
  void EnableOwner(bool ABox);
  void ClearControls();
  TLigEdit* Group(int AIndex) const;

  QString FBankCD;
  bool FAccountExist = false;
  bool FModified = false;
  bool FInternalChange = false;
  std::unique_ptr<TDbRecord> FDBRecord;
};
