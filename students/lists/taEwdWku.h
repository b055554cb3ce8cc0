#pragma once
// The register of draft offices (WKU, E_WKU): the edit dialog, the list
// frame, the list window of the main menu (window kind 7) and the pick
// list.

#include <QString>
#include <QStringList>
#include <functional>

#include "students/lists/taEwdRegister.h"

class TLigLabel;

constexpr int WkuFormKind = 7;

class TfrmEwdWkuAE : public TfrmRegisterAE {
public:
  explicit TfrmEwdWkuAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEwdWkuAE"); }
  void AfterConstruction() override;

  bool ReadFromTable(const QString& AID) override;
  bool acSaveExecute(bool AFromButton = true) override;
  void btnGetUniqeIDClick();
  void FormShow() override;

  TLigEdit *eId = nullptr, *ePlace = nullptr, *eAddress = nullptr, *eZip = nullptr, *ePhone = nullptr,
           *ePlaceM = nullptr;
  TLigBitBtn* btnGetUniqeID = nullptr;
};

class TFrameWkuList : public TFrameRegisterList {
public:
  explicit TFrameWkuList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameWkuList"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoDestroy() {}
  void DeleteCurrent() override;
  void RowChange() override;
  TLigEdit* SearchEdit() const override { return ePlace; }
  int KeyScheme() const override { return 1; }

  TLigLabel *lPlace = nullptr, *lAddress = nullptr, *lPhone = nullptr;
  TLigEdit* ePlace = nullptr;
  TLigGrid* ogWku = nullptr;

protected:
  TfrmRegisterAE* MakeEditor() override;
};

class TfrmWkuList : public TLigForm {
public:
  explicit TfrmWkuList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmWkuList"); }
  void AfterConstruction() override;
  TFrameWkuList* FrameWkuList = nullptr;
};

class TfrmPickListWku : public TfrmRegisterPickList {
public:
  explicit TfrmPickListWku(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListWku"); }
  void AfterConstruction() override;
  TFrameWkuList* FrameWkuList = nullptr;

protected:
  QStringList& RememberedKeys() const override;
  QString PickCaption(bool AMultiChoice) const override;
};

// The keys chosen in the pick list the last time, for the program's lifetime.
QStringList& WkuPickListRememberedKeys();
// The pick list, shown modally; the hook lets tests answer it.
using TPickWkuHook = std::function<bool(bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere)>;
extern TPickWkuHook PickWkuHook;
bool PickWku(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere);

void RegisterWkuWindow();
