#pragma once
// The statement editor "Dodawanie / edycja wyciągu bankowego" (the header of
// a statement typed in by hand, the grid of its positions read payer kind by
// payer kind, its unclaimed payments and the chargebacks of the current
// position) and the position editor "Dodawanie / edycja pozycji wyciągu
// bankowego" (one transfer with its payer: a student by album or from the
// pick list, a teacher, a firm, a candidate's preference).

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"
#include "foundation/table/DbRecordFwd.h"
#include "platform/core/DateTime.h"
#include "shell/tools/taTools_Charges.h"

class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigPanel;

// The text a payer is sorted by in the positions grid: ASCII letters upper
// case, each lower-case Polish letter just after its base letter (ą B, ć D,
// ę F, ń O, ó P, ś T; ł, ź, ż "["), everything else as it is.
QString BankRepPayerSortKey(const QString& AText);
// "120,00 zł / 1 (+1)": the total with the currency, the positions and the
// unclaimed payments.
QString BankRepTotalsText(TChargeAmount ATotal, int APositions, int AOrphans);

// Whether the position may be edited: not when its money was disposed to a
// liability (advance payments), nor when a realisation paid charges with it
// or a chargeback links it; false after the warning.
bool BankReportPositionEditable(int APositionID, bool AAdvancePayments);
// Deletes the position of the statement with its dispositions taken back
// and the statement's totals recounted, in one transaction; false (after
// the message) leaves everything as it was. Charges a realisation paid
// with it stay paid.
bool DeleteBankReportPosition(int AStatementID, int APositionID);

// The resolution window of an unclaimed payment (its row id); until it is
// installed unclaimed payments are not resolved from the statement editor.
inline std::function<void(int AOrphanID)> ResolveOrphanChargeHook;

class TfrmChargesBankRepAE : public TLigForm {
public:
  explicit TfrmChargesBankRepAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChargesBankRepAE"); }
  void AfterConstruction() override;
  void DoShow() override;
  void ReloadConfig() override;

  // The regime of the statement: after creation, before ReadFromTable.
  void PrepareGrid(bool RAdvp);
  void ReadFromTable(const QString& AsID);

  void AccountChanged();
  void UpdateSave();
  bool Save();
  void ApplyFilter();
  void ReadPositions(int& AReturned, bool& AEndOfList, const QString& AStartCondition);
  void RecountTotals();
  void PositionChanged();
  void NavButtonClick(TLigNavBtn AButton);
  void AddPosition();
  void EditPosition();
  void DeleteCurrentPosition();
  void DeleteCurrentOrphan();
  void SearchPayer();
  // The positions filter: the statement, and the chosen charge types.
  QString PositionsFilter() const;

  TAEWinType WindowType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  QString FsBankReportID;
  bool AdvPayment = false;
  // The position lines: the fields joined by "{#}", payer text second.
  QStringList SLRecords;
  bool FModified = false, FFilterModified = false;
  int FRowCount = 0;

  TLigPanel *pHeader = nullptr, *pPositions = nullptr, *pInfo = nullptr, *pFilter = nullptr, *pSearch = nullptr,
            *pLower = nullptr, *pOrphans = nullptr, *pChargebacks = nullptr, *pBottom = nullptr;
  TLigEdit *eNumber = nullptr, *eReportNr = nullptr, *eBank = nullptr, *eTotal = nullptr, *eSearchName = nullptr;
  TLigComboBox* cbFinAccount = nullptr;
  TLigDatePicker* dtpReportDate = nullptr;
  TLigLabel* lInfo = nullptr;
  TLigBitBtn *btnHideInfo = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnApplyFilter = nullptr;
  TLigFilter *ofChrgType = nullptr, *ofDorm = nullptr;
  TLigGrid *ogPositions = nullptr, *ogOrphans = nullptr, *ogChargebacks = nullptr;
  TLigNav *navPositions = nullptr, *navOrphans = nullptr;
  TActionList* ActionList = nullptr;

private:
  void Build();
  void SortLines();
  QString StatementText() const;
  bool FFilling = false, FGridPrepared = false;
};

class TfrmChargesBankRepPosAE : public TLigForm {
public:
  explicit TfrmChargesBankRepPosAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChargesBankRepPosAE"); }
  void AfterConstruction() override;
  void DoShow() override;

  void ReadFromTable(const QString& AsID);
  // The form emptied for the next position of the statement.
  void ClearForNew();
  void ShowPayerHint();
  void SetPayer(const QString& AWho, const QString& AWhoID, const QString& AText);
  // The typed album as the student's id; false (after the warning) for an
  // unknown album.
  bool ResolveAlbum();
  void PickStudent();
  void PickTeacher();
  void PickFirm();
  void TypePreference();
  void UpdateSave();
  bool Save();

  TAEWinType WindowType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  QString sBankReportID, FsBRPositionID, sWho, sWhoID, FirstChrgType, StatementText;
  bool FAdvPayments = false;
  TDateTime FirstDate;
  bool FModified = false, FFinObjectModified = false, FHintShown = false;
  int FSavedCount = 0;

  TLigEdit *eStatement = nullptr, *ePosNo = nullptr, *eDocNo = nullptr, *eFinObject = nullptr, *eAmount = nullptr,
           *eDocument = nullptr, *eFromAcc = nullptr, *eFromName = nullptr, *eToName = nullptr, *eDescr = nullptr;
  TLigDatePicker* dtpPosDate = nullptr;
  TLigComboBox* ocbChargeType = nullptr;
  TLigBitBtn *btnStudent = nullptr, *btnTeacher = nullptr, *btnFirm = nullptr, *btnPreference = nullptr,
             *btnSave = nullptr, *btnClose = nullptr;

private:
  bool FFilling = false;
};

// The statement editor behind the shell's EditBankReportHook.
void InstallBankReportEditors();
void UninstallBankReportEditors();
// The editor for a new statement (AKey empty) or the statement AKey,
// modal; ACaller is the statements grid refreshed after each save.
void OpenBankReportEditor(const QString& AKey, bool AAdvancePayments, TLigGrid* ACaller);
