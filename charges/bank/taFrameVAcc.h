#pragma once
// One payer's virtual account of a chosen account type (C_VIRTUAL_ACC)
// inside a host edit window, and the group creation of virtual accounts
// for the rows selected in a host list. How the payer part of a number is
// made follows the setting VACC_MODE; the numbers themselves come from the
// server (TOOL_AddVirtualAccount). A creation, deletion or activity change
// is only carried out by the host's save (DoUpdate).

#include <QMap>
#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigListBox;

// The arguments of TOOL_AddVirtualAccount for one payer in a mode: the
// payer's row (the mode's columns of E_STUDENTS by name, none when it was
// not found), the account type, the typed account id (mode "vq") and
// faculty code (mode "oq").
struct TVAccArguments {
  bool Ok = false;
  QString Code, Kind, SchoolNo;
  // The refusal (an error when Error) and whether the creation stays pending.
  QString Message;
  bool Error = false, KeepPending = false;
};
// The E_STUDENTS columns a mode reads.
QString VAccModeFields(const QString& AMode);
TVAccArguments MakeVAccArguments(const QString& AMode, const QString& AAccType, const QMap<QString, QString>* ARow,
                                 const QString& AAccID, const QString& AFacCode, const QString& AWhoID);

class TFrameVAcc : public TLigFrame {
public:
  explicit TFrameVAcc(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameVAcc"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReadFromTable();
  // Carries out what is pending; false when a refusal ended it.
  bool DoUpdate();
  void DoDestroy();
  void ShowAccount();
  void btnVAccDefaultCreateClick();
  void btnVAccDefaultDeleteClick();
  void cbAccActiveClick();
  void ocbChargeTypeChange();
  // The key of the account type shown ("00", "**" or two digits).
  QString TypeKey() const;
  bool Modified() const { return FModified; }
  int Pending() const { return FVAccDefault; }

  QString WhoID = QStringLiteral("-1");
  QString mode;
  TNotifyEvent OnModified;

  TLigComboBox* ocbChargeType = nullptr;
  TLigEdit *oeVAccDefault = nullptr, *oeCode = nullptr, *oeAccID = nullptr;
  TLigBitBtn *btnVAccDefaultCreate = nullptr, *btnVAccDefaultDelete = nullptr;
  TLigCheckBox* cbAccActive = nullptr;

private:
  void SetChanged();
  QString FDefType;
  int FVAccDefault = 0;
  bool FModified = false, ACAModified = false, FKnownMode = true, FFilling = false;
  int LChTValue = -1;
};

class TfrmGroupVAccCreate : public TLigForm {
public:
  TfrmGroupVAccCreate(TComponent* AOwner, const QString& AMode);
  QString ClassName() const override { return QStringLiteral("TfrmGroupVAccCreate"); }
  void AfterConstruction() override;
  void DoShow() override;
  // The number of accounts made; -1 when refused before any.
  int btnExecuteClick();

  QString mode;
  QStringList ids;
  TLigGrid* LigGrid = nullptr;
  bool AllowAll = false;
  TLigLabel *lCount0 = nullptr, *lCount = nullptr, *lChrgType0 = nullptr, *lInfoText = nullptr;
  TLigListBox* lbChrgType = nullptr;
  TLigEdit* oeCode = nullptr;
  TLigBitBtn *btnExecute = nullptr, *btnCancel = nullptr;
};
