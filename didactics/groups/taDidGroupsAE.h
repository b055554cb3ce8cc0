#pragma once
// The group editor: one student group (D_GROUPS) with its owner and name,
// its members per semester (D_STDGRP: added from the student pick list,
// removed, copied or moved to the same group in another semester) and the
// group sets it belongs to (D_GRPSETDEF).

#include <QList>
#include <QString>

#include "didactics/groups/taDidCodeEditor.h"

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

class TfrmDidGroupsAE : public TDidCodeEditor {
public:
  explicit TfrmDidGroupsAE(TComponent* AOwner) : TDidCodeEditor(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidGroupsAE"); }
  void AfterConstruction() override;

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
  // The hint the set codes' field shows while empty.
  bool SetsHintShown() const { return FSetsHint; }

  TTabSheet *tsMembers = nullptr, *tsSets = nullptr;
  TLigComboBox* cbSemester = nullptr;
  TLigBitBtn *btnApplySem = nullptr, *btnMemberOps = nullptr, *btnAddSets = nullptr;
  TLigGrid *gMembers = nullptr, *gSets = nullptr;
  TLigNav *navMembers = nullptr, *navSets = nullptr;
  TPopupMenu* pmMemberOps = nullptr;
  TLigGroupBox* gbAddSets = nullptr;
  TLigPickFilter* pfSets = nullptr;

protected:
  const TShape& Shape() const override;
  void ShowRecord() override;

private:
  struct TMember {
    int Unv, Album, DegNo, Sem;
  };
  void ApplyRights();
  // Deletes the members' rows of this group after the question; a failed
  // row is named and the others still go.
  void RemoveMembers(const QList<TMember>& AMembers);
  void ShowSetsHint(bool AFirst);
  bool FSetsHint = false;
};

// Installs the editor as the group list's insert and edit.
void InstallGroupEditor();
