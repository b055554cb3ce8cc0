#pragma once
// The register of legal acts (E_ACTS), one act type at a time: the list
// frame with its details and search panels and the copy of an act's text to
// the clipboard, the list window of the main menu (window kind 8, opened
// with the act type of the menu item as its mode) and the edit window of
// one act.

#include <QString>

#include "students/lists/taEwdRegister.h"

class TLigLabel;
class TLigMemo;

constexpr int ActListFormKind = 8;

class TfrmEwdActAE : public TfrmRegisterAE {
public:
  explicit TfrmEwdActAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEwdActAE"); }
  void AfterConstruction() override;

  bool ReadFromTable(const QString& AID) override;
  bool acSaveExecute(bool AFromButton = true) override;
  void btnGetUniqeIDClick();
  void FormShow() override;

  int ActType = 0;
  TLigEdit *eId = nullptr, *eName = nullptr;
  TLigMemo* mDescr = nullptr;
  TLigBitBtn* btnGetUniqeID = nullptr;
};

class TFrameActList : public TFrameRegisterList {
public:
  explicit TFrameActList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameActList"); }
  void AfterConstruction() override;

  void DoCreate(int aActType);
  void DoDestroy() {}
  int ActType() const { return FActType; }
  void DeleteCurrent() override;
  void RowChange() override;
  TLigEdit* SearchEdit() const override { return eName; }
  int KeyScheme() const override { return 2; }
  // The current act's text to the clipboard.
  void acCopyClipExecute();
  // The actions' enabled states: the copy with a current row, the close
  // of the search while it is shown.
  void UpdateActions();

  TLigLabel *lName = nullptr, *lAddDate = nullptr, *lDescr = nullptr;
  TLigEdit* eName = nullptr;
  TLigGrid* ogActs = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acCopyClip = nullptr, *acCloseSearch = nullptr, *acSearch1 = nullptr, *acToggleDetails = nullptr;

protected:
  TfrmRegisterAE* MakeEditor() override;

private:
  int FActType = 0;
};

class TfrmActList : public TLigForm {
public:
  TfrmActList(TComponent* AOwner, int aActType, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmActList"); }
  void AfterConstruction() override;
  TFrameActList* FrameActList = nullptr;

private:
  int FActType = 0;
};

void RegisterActListWindow();
