#pragma once
// The group editor: one student group (D_GROUPS) with its owner and name,
// its members per semester (D_STDGRP: added from the student pick list,
// removed, copied or moved to the same group in another semester) and the
// group sets it belongs to (D_GRPSETDEF).

#include <QList>
#include <QString>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPickFilter;
class TPageControl;
class TPopupMenu;
class TTabSheet;

class TfrmDidGroupsAE : public TLigForm {
public:
  explicit TfrmDidGroupsAE(TComponent* AOwner);
  ~TfrmDidGroupsAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidGroupsAE"); }
  void AfterConstruction() override;

  void ReadFromTable(const QString& AKey);
  void FormShow();
  void CodeExit();
  void Save();
  // The members page.
  void ApplySemester();
  void AddMembersFromPickList();
  void RemoveMarkedMembers();
  // The marked members into this group in another semester; with AMove
  // they then leave the semester they were copied from. False when any
  // student could not be copied.
  bool CopyMembersToSemester(bool AMove);
  // The sets page.
  void RemoveMarkedSets();
  void AddToTypedSets();
  void PickSets();
  void SetModified(bool AValue);
  bool RecPresent() const { return FRecPresent; }
  bool Modified() const { return FModified; }
  // The hint the set codes' field shows while empty.
  bool SetsHintShown() const { return FSetsHint; }

  TAEWinType WinType = wtAdd;
  TLigGrid* LigGrid = nullptr;

  TLigLabel* lHeader = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet *tsData = nullptr, *tsMembers = nullptr, *tsSets = nullptr;
  TLigEdit *eCode = nullptr, *eName = nullptr;
  TLigComboBox *cbUnv = nullptr, *cbFac = nullptr, *cbIns = nullptr, *cbSemester = nullptr;
  TLigBitBtn *btnUnlock = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnApplySem = nullptr,
             *btnMemberOps = nullptr, *btnAddSets = nullptr;
  TLigGrid *gMembers = nullptr, *gSets = nullptr;
  TLigNav *navMembers = nullptr, *navSets = nullptr;
  TPopupMenu* pmMemberOps = nullptr;
  TLigGroupBox* gbAddSets = nullptr;
  TLigPickFilter* pfSets = nullptr;

private:
  struct TMember {
    int Unv, Album, DegNo, Sem;
  };
  void ShowRecord();
  void ClearControls();
  void UpdateCaption(bool AEditing);
  void ApplyRights();
  bool ChangeKey();
  // Deletes the members' rows of this group after the question; a failed
  // row is named and the others still go.
  void RemoveMembers(const QList<TMember>& AMembers);
  void ShowSetsHint(bool AFirst);
  QString FKey;  // the stored code, trimmed
  bool FModified = false, FEditAccessRight = true, FRecPresent = false, FPainting = false, FSetsHint = false;
  TDidUnitKeys FUnitKeys;
  TLigVectorCombo *FUnv = nullptr, *FFac = nullptr, *FIns = nullptr;
};

// Installs the editor as the group list's insert and edit.
void InstallGroupEditor();
