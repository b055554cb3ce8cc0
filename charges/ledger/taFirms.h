#pragma once
// Firms (C_FIRMS), the company payers (kind 3) and practice employers: the
// list frame (reused by the charges window, the personal accounts window,
// the pick list and the firms window), the firms window (kind 33), the add
// and edit dialog with the firm's bank account, and the pick list.

#include <QString>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"
#include "shell/tools/taMessageHandling.h"
#include "students/lists/taFrameEwdStudentsList.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TframeBankAccount;

constexpr int FirmsFormKind = 33;

// The condition of the address search: the upper-cased address contains
// the upper-cased text (as an SQL literal); empty for an empty text.
QString FirmAddressCondition(const QString& AText);

class TFrameFirmsList : public TLigFrame, public IMessageHandling {
public:
  explicit TFrameFirmsList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameFirmsList"); }
  void AfterConstruction() override;

  // With amRecordWithAccountOnly only firms with a bank account are listed.
  void DoCreate(TAccountsModes AAccountsModes);
  void DoDestroy() {}
  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);
  bool PanelBankAccount() const { return FPanelBankAccount; }
  void SetPanelBankAccount(bool AValue);
  void ChangeExtendedLayout(bool AEnable);
  void ShowCurrentFirm();
  void LigNavButtonClick(TLigNavBtn AButton);
  // False when refused or not confirmed.
  bool DeleteCurrentFirm();
  void SearchOnEnter(TLigEdit* AEdit);
  void ApplyAddressSearch();
  void acSearch1Execute();
  void acSearch2Execute();
  void acCloseSearchExecute();
  void acToggleDetailsExecute();
  // The frame's own keys; its window asks it from its IsShortCut.
  bool IsShortCut(Word AKey, TShiftState AShift);
  // The filter of the account join and the address search.
  QString Filter() const;

  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override {}
  void MessagePreparation(TObject*) override {}

  TLigGrid* ogFirms = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pSearching = nullptr, *pDetails = nullptr, *pBankAccount = nullptr, *pExtended = nullptr,
            *pNavigator = nullptr, *pRightMargin = nullptr;
  TLigEdit *eFinNo = nullptr, *eName = nullptr, *eAdressSearch = nullptr;
  TLigBitBtn *btnClearAddress = nullptr, *btnClose = nullptr, *btnEmails = nullptr;
  TLigGroupBox *gbDetails = nullptr, *gbBankAccount = nullptr;
  TLigLabel *lName1 = nullptr, *lName2 = nullptr, *lAddress = nullptr, *lPhones = nullptr, *lFaxes = nullptr,
            *lNIP = nullptr, *lFinNo = nullptr, *lAccount = nullptr, *lBank = nullptr, *lBoss = nullptr;
  TLigLabel *lBAName1 = nullptr, *lBAAccount = nullptr, *lBABank = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSearch1 = nullptr, *acSearch2 = nullptr, *acCloseSearch = nullptr, *acToggleFilter = nullptr,
          *acToggleDetails = nullptr;

private:
  TAccountsModes FAccountsModes = 0;
  QString FAddressCondition;
  bool FPanelSearching = true, FPanelDetails = true, FPanelBankAccount = false, FExtended = false;
};

class TfrmFirmsAE : public TLigForm {
public:
  TfrmFirmsAE(TComponent* AOwner, TAEWinType AType);
  QString ClassName() const override { return QStringLiteral("TfrmFirmsAE"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void DoShow() override;

  void ReadFromTable(const QString& AID);
  void GetFirmIDAndData(QString& AName, QString& AAddress, QString& AID, QString& ABoss) const;
  bool Save();
  void UpdateSave();

  TAEWinType WindowType;
  TLigGrid* ListGrid = nullptr;
  QString FirmID;
  TLigEdit *eFinNo = nullptr, *eName1 = nullptr, *eName2 = nullptr, *eAddress = nullptr, *eBoss = nullptr,
           *eNIP = nullptr, *ePhones = nullptr, *eFaxes = nullptr, *eEmail = nullptr;
  TLigGroupBox *gbGeneral = nullptr, *gbAccount = nullptr;
  TframeBankAccount* frameBankAccount = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;

private:
  bool FModified = false, FFilling = false;
};

class TfrmFirms : public TLigForm {
public:
  explicit TfrmFirms(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmFirms"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  TFrameFirmsList* FrameFirmsList = nullptr;
};

class TfrmPickListFirm : public TLigForm {
public:
  explicit TfrmPickListFirm(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListFirm"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  int ShowModal(bool AMulti);
  void Choose();
  void UpdateChoose();

  bool Choosen = false;
  QString SimpleCode = QStringLiteral("-1"), SelectionWhere = QStringLiteral("1=-1");
  TFrameFirmsList* FrameFirmsList = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

private:
  bool FMulti = false, FSearched = false;
};

// The name of the firm current when the pick list last closed.
QString& RememberedPickedFirmName();

void RegisterFirmsWindows();
void UnregisterFirmsWindows();
