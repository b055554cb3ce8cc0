#pragma once
// The statement view (window kind 37, "Wyciągi bankowe + opłaty
// studentów"): read only, what the realisation did with the students'
// money: the statements with a realised student position, the student
// positions of the chosen statement, the charges the chosen position paid
// and the other charges of the same student and type; a charge opens in
// the charge editor.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigGrid;
class TLigLabel;
class TLigPanel;

constexpr int BankRepViewFormKind = 37;

class TfrmBankRepView : public TLigForm {
public:
  explicit TfrmBankRepView(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmBankRepView"); }
  void AfterConstruction() override;
  void DoShow() override;

  void ReloadConfig();
  void StatementChanged();
  void PositionChanged();
  // The charge of the clicked grid's current row in the charge editor.
  void EditCharge(TLigGrid* AGrid);

  TLigGrid *ogReports = nullptr, *ogPositions = nullptr, *ogCharges = nullptr, *ogCharges4Stud = nullptr;
  TLigLabel *lReports = nullptr, *lPositions = nullptr, *lCharges = nullptr, *lCharges4Stud = nullptr;
  TLigPanel *pBottom = nullptr;
  TLigBitBtn* btnClose = nullptr;
};

void RegisterBankRepViewWindow();
