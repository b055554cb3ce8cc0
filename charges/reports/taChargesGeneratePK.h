#pragma once
// Accounting posting reports (PK): the generation of one report from the
// statements and charge payments of a period (its header, its postings,
// its statements flagged and optionally locked, all in one transaction,
// then printed), the window that asks its number, year and period, and the
// printout of one report: its header as text variables and its positions,
// with the debited and credited accounts' numbers and names, as list
// variables of a template of type "2", subtype "3".
//
//   if (PrintPK(id)) ...   // the user chose and printed a template

#include <optional>

#include <QDate>
#include <QString>

#include "Components/controls/LigForm.h"

class TActionList;
class TComponent;
class TLigBitBtn;
class TLigCheckBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigPanel;

struct TPKParams {
  QString Number, Year;
  QDate From, To;
  bool Close = true, AddUnpaid = true;
};

// The number after the last generated report's, raised past the numbers
// the year has; empty (after the message) when it could not be read.
QString ProposePKNumber(const QString& AYear);
// Whether a report of the number and year exists; a number that is no
// integer is looked up as -1. Nothing on a failed read.
std::optional<bool> PKNumberExists(const QString& ANumber, const QString& AYear);

// The report written in one transaction; its ID, with APositions the
// postings written, or -1 (after the message, nothing written).
int GeneratePK(const TPKParams& AParams, int& APositions);
// GeneratePK, then the printout when the report has positions (else the
// warning); the ID or -1.
int GenerateAndPrintPK(const TPKParams& AParams, TComponent* AOwner = nullptr);

// False (after the message) when the report could not be read or printed.
bool PrintPK(int AID, TComponent* AOwner = nullptr);

class TfrmGeneratePK : public TLigForm {
public:
  explicit TfrmGeneratePK(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGeneratePK"); }
  void AfterConstruction() override;
  void DoShow() override;

  void Reset();
  void CheckNumber();
  void ShowStatements();
  void HideStatements();
  void Escape();
  TPKParams Params() const;
  void Generate();
  int GeneratedID() const { return FGeneratedID; }

  TLigPanel *pMain = nullptr, *pBankReports = nullptr, *pBottom = nullptr;
  TLigEdit *eNumber = nullptr, *eYear = nullptr;
  TLigDatePicker *dtpFrom = nullptr, *dtpTo = nullptr;
  TLigCheckBox *chbClosePK = nullptr, *chbAddUnpayed = nullptr;
  TLigLabel* lExists = nullptr;
  TLigBitBtn *btnStatements = nullptr, *btnGenerate = nullptr, *btnClose = nullptr, *btnCloseStatements = nullptr;
  TLigGrid* ogBankReports = nullptr;
  TActionList* ActionList = nullptr;

private:
  void FillAccounts();
  int FGeneratedID = -1;
};

void RegisterGeneratePKWindow();
