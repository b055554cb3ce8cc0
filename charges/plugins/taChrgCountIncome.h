#pragma once
// Family income of a student for a social scholarship: "Obliczanie
// wysokości dochodu" lists the family members' incomes of the current or
// the next year (C_INCOMES), takes the year's two deductions from the
// student row and gives the income per person per month; "Dodanie / edycja
// dochodu" enters one member's income. INCOME_MODE chooses the layout of
// both: "HQ", "QD" or the default.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecordFwd.h"
#include "shell/tools/taTools_Charges.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;

enum TIncomesYear { iyCurrent, iyNextYear };

// ------------------------------------------------------------- the counts

// One member's row as the sums read it.
struct TIncomeRow {
  QString Name;
  TChargeAmount Sum, Lost;
  int Period = 12;
};

struct TIncomeCount {
  TChargeAmount Sum, Lost, Monthly;
  int Persons = 0;
  // Members whose period is not 1 to 99: left out of the monthly sum.
  QStringList BadPeriods;
  // The family's income less the deductions and the lost income.
  TChargeAmount AfterDeductions;
  // Per person per month; nothing without members.
  std::optional<TChargeAmount> PerPerson;
};

// AAmount / ADivisor to four decimals, a half to the even neighbour.
TChargeAmount DivideIncome(TChargeAmount AAmount, qint64 ADivisor);
TIncomeCount CountIncome(const QList<TIncomeRow>& ARows, TChargeAmount ADeduction1, TChargeAmount ADeduction2);
// Net of the general terms: gross less tax, health and social contributions.
TChargeAmount IncomeNet(TChargeAmount AGross, TChargeAmount ATax, TChargeAmount AHealth, TChargeAmount ASocial);
// Health contribution: APercent of (base less social), never below 0.
TChargeAmount IncomeHealth(TChargeAmount APercent, TChargeAmount ABase, TChargeAmount ASocial);

// ------------------------------------------------------------ the windows

class TfrmChrgIncomeAE : public TLigForm {
public:
  explicit TfrmChrgIncomeAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgIncomeAE"); }
  void AfterConstruction() override;

  void ReadFromTable(const QString& AID);
  // Net (and in the default layout the health contribution) from the others.
  void Recount(bool AHealthToo);
  // Writes the row; false when the input is invalid (the window stays).
  bool Save();

  QString FInID;
  QString FMode;
  TIncomesYear FYear = iyCurrent;
  int FWhoID = 0;
  TAEWinType WinType = wtAdd;
  bool FModified = false;
  TChargeAmount FStartTax1;

  TLigPanel *pMainMainHQ = nullptr, *pMain = nullptr;
  TLigGroupBox *gbGeneral = nullptr, *gbOther = nullptr;
  TLigEdit *eName = nullptr, *ePeriod = nullptr;
  TLigComboBox* cbKinship = nullptr;
  // Default and QD layouts.
  TLigEdit *eGross = nullptr, *eTax = nullptr, *eHealth = nullptr, *eSocial = nullptr, *eLost = nullptr,
           *eNet = nullptr, *ePercent = nullptr, *eBase = nullptr, *eFlat = nullptr, *eFree = nullptr;
  TLigLabel* lFormulaEnd = nullptr;
  // HQ layout.
  TLigEdit *eNetHQ = nullptr, *eFarmHQ = nullptr, *eLostHQ = nullptr, *eFlatHQ = nullptr, *eOtherHQ = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;

protected:
  void DoShow() override;

private:
  bool FRecounting = false;
};

class TfrmChrgCountIncome : public TLigForm {
public:
  explicit TfrmChrgCountIncome(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgCountIncome"); }
  void AfterConstruction() override;

  // The year's rows (the applicant's made first when there is none), the
  // deductions and the sums.
  void ShowYear();
  void UpdateVertSums();
  void UpdateDiscountedSums();
  // The copy button of the year shown; false when nothing was copied.
  bool CopyYear();
  // Writes the deductions of the year shown into the student row.
  bool SaveDeductions();
  void AddMember();
  void EditMember();
  bool DeleteMember();

  int FWhoID = 0;
  TIncomesYear FYear = iyCurrent;
  QString FMode;
  TChargeAmount Sum, Msum, Lostinc;
  quint16 Persons = 0;
  TChargeAmount resultSum;
  TIncomeCount FCount;

  TLigComboBox* cbYear = nullptr;
  TLigGrid* ogIncomes = nullptr;
  TLigNav* LigNav = nullptr;
  TLigEdit *eDeduction1 = nullptr, *eDeduction2 = nullptr;
  TLigLabel *lSumTax1 = nullptr, *lSumTax2 = nullptr, *lSumFree = nullptr, *lSumAll = nullptr, *lLost = nullptr,
            *lAfterDeductions = nullptr, *lPerPerson = nullptr;
  TLigBitBtn *btnCopy = nullptr, *btnOK = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;
};
