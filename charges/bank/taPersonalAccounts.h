#pragma once
// Personal bank accounts of payers (C_USERSACC): the account frame host
// windows embed, the personal account editor (the bank account and, for
// students and candidates, the virtual account) and the window "Konta
// bankowe osób i firm" (kind 35) over the students, teachers and firms.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.Generic.User.h"

class TDbRecord;
class TFrameEwdStudentsList;
class TFrameFirmsList;
class TFrameVAcc;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TframeBankAccount;

constexpr int PersonalAccountsFormKind = 35;

class TfrmPersonalAcc : public TLigFrame {
public:
  explicit TfrmPersonalAcc(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPersonalAcc"); }
  void AfterConstruction() override;
  void DoCreate() {}
  void DoDestroy() {}
  // The payer of the host's record (ID, NAME, FORENAME, ALBUM or the
  // candidate's numbers) of kind AWho; shows his account.
  void PaintDBRec(const TDbRecord* ARecord, int AWho);
  void ShowAccount();
  void SetModified(bool AValue);
  void btnPersonalAccModifyClick();

  TGenericUser User;
  bool AccountExists = false;
  bool FModified = false;
  TNotifyEvent OnModified;
  TLigEdit* oePersonalAcc = nullptr;
  TLigBitBtn* btnPersonalAccModify = nullptr;
};

class TfrmUserAccAE : public TLigForm {
public:
  explicit TfrmUserAccAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmUserAccAE"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void DoShow() override;
  void SetWho(const QString& AWho);
  void SetWhoID(const QString& AWhoID);
  // Hides the virtual account group (the editor opened for a bank account).
  void HideVirtualAccount();
  bool Save();
  void UpdateSave();

  TAEWinType WinType = wtAdd;
  QString FWho = QStringLiteral("-1"), FWhoID = QStringLiteral("-1");
  TLigLabel *lObject0 = nullptr, *lObject = nullptr;
  TLigGroupBox *gbBank = nullptr, *gbVirtual = nullptr;
  TframeBankAccount* frameBankAccount = nullptr;
  TFrameVAcc* frameVAcc = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;

private:
  bool FVirtualHidden = false;
};

class TfrmPersonalAccounts : public TLigForm {
public:
  explicit TfrmPersonalAccounts(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmPersonalAccounts"); }
  void AfterConstruction() override;
  void DoShow() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  // 0 students, 1 teachers, 2 firms.
  void SetKind(int AIndex);
  TLigGrid* CurrentGrid() const;
  void EditCurrent();

  int FWho = 1;
  TLigPanel *pTop = nullptr, *pStudents = nullptr, *pTeachers = nullptr, *pFirms = nullptr;
  TLigComboBox* cbKind = nullptr;
  TFrameEwdStudentsList* FrameStudents = nullptr;
  TFrameFirmsList* FrameFirms = nullptr;
  TLigGrid* gTeachers = nullptr;
  TLigBitBtn* btnClose = nullptr;
};

void RegisterPersonalAccountsWindows();
void UnregisterPersonalAccountsWindows();
