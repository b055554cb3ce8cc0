#pragma once
// The register of draft offices (WKU, E_WKU): the edit dialog, the list
// frame, the list window of the main menu (window kind 7) and the pick
// list.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;

constexpr int WkuFormKind = 7;

class TfrmEwdWkuAE : public TLigForm {
public:
  explicit TfrmEwdWkuAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEwdWkuAE"); }
  void AfterConstruction() override;

  // Loads the office of that ID into the controls; false when it is gone.
  bool ReadFromTable(const QString& AID);
  // Checks and writes the office; true when it was written. From the
  // button the window then closes with OK.
  bool acSaveExecute(bool AFromButton = true);
  void btnGetUniqeIDClick();
  void FormShow();
  bool Modified() const { return FModified; }

  TAEWinType WindowType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  TLigPanel *pMain = nullptr, *pButtons = nullptr;
  TLigEdit *eId = nullptr, *ePlace = nullptr, *eAddress = nullptr, *eZip = nullptr, *ePhone = nullptr,
           *ePlaceM = nullptr;
  TLigBitBtn *btnGetUniqeID = nullptr, *btnSave = nullptr, *btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSave = nullptr, *acClose = nullptr;

protected:
  void DoShow() override;

private:
  void SetModified(bool AValue);
  bool FModified = false;
  bool FFilling = false;
  QString FEditedID;
};

class TFrameWkuList : public TLigFrame {
public:
  explicit TFrameWkuList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameWkuList"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoDestroy() {}
  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);

  void LigNavButtonClick(int AButton);
  // The delete of the current office, with its students' references.
  void DeleteCurrent();
  void RowChange();

  TLigPanel *pSearching = nullptr, *pBottom = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigLabel *lPlace = nullptr, *lAddress = nullptr, *lPhone = nullptr;
  TLigEdit* ePlace = nullptr;
  TLigGrid* ogWku = nullptr;
  TLigNav* LigNav = nullptr;
  TLigBitBtn* btnClose = nullptr;

private:
  bool FPanelSearching = true, FPanelDetails = true;
};

class TfrmWkuList : public TLigForm {
public:
  explicit TfrmWkuList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmWkuList"); }
  void AfterConstruction() override;
  TFrameWkuList* FrameWkuList = nullptr;
};

class TfrmPickListWku : public TLigForm {
public:
  explicit TfrmPickListWku(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPickListWku"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  int ShowModal(bool AMultiChoice);
  void ChooseClick();
  void CancelClick();

  bool Choosen = false;
  QString SimpleCode = QStringLiteral("-1");
  QString SelectionWhere = QStringLiteral("1=-1");
  TFrameWkuList* FrameWkuList = nullptr;
  TLigPanel* pPickListButtons = nullptr;

private:
  bool FMultiChoice = false;
  bool FFirstRequest = true;
  QString FChosenKey;
};

// The keys chosen in the pick list the last time, for the program's lifetime.
QStringList& WkuPickListRememberedKeys();
// The pick list, shown modally; the hook lets tests answer it.
using TPickWkuHook = std::function<bool(bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere)>;
extern TPickWkuHook PickWkuHook;
bool PickWku(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere);

void RegisterWkuWindow();

// "znajduje"/"znajdują" and " odwołanie"/" odwołania"/" odwołań" for the
// count, by the Polish plural rule.
QString ReferencesQuestion(int ACount, const QString& AWhat);
