#pragma once
// The group set editor: one group set (D_GRPSET) with its owner and name,
// and the groups in it (D_GRPSETDEF), added from the group pick list and
// removed, each click all or nothing.

#include "didactics/groups/taDidCodeEditor.h"

class TLigNav;

class TfrmDidGroupSetsAE : public TDidCodeEditor {
public:
  explicit TfrmDidGroupSetsAE(TComponent* AOwner) : TDidCodeEditor(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidGroupSetsAE"); }
  void AfterConstruction() override;
  // The groups chosen in the group pick list into the set.
  void AddGroups();
  // The marked groups (or the current one) out of this set only.
  void RemoveGroups();

  TTabSheet* tsGroups = nullptr;
  TLigGrid* gGroups = nullptr;
  TLigNav* navGroups = nullptr;

protected:
  const TShape& Shape() const override;
  void ShowRecord() override;
};

// Installs the editor as the group set list's insert and edit.
void InstallGroupSetEditor();
