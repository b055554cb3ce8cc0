#pragma once
// One person's portal permissions (AUTH_USER_PERMS joined with AUTH_PERM) as
// a frame for the student and teacher edit windows: the list, a module
// filter and the tool button that grants or revokes permissions for the
// person through TPermission.

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigNav;
class TLigPanel;

class TframeNimbaPerms : public TLigFrame {
public:
  explicit TframeNimbaPerms(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeNimbaPerms"); }
  void AfterConstruction() override;

  // The kind of person shown (1 student, 2 teacher, 3 candidate, 4
  // administrator); the list stays empty until Refresh names a person.
  void DoCreate(int AWho);
  // Shows the permissions of the person AWhoID.
  void Refresh(int AWhoID);
  // The module condition with the base condition; the grid is read again.
  void ApplyFilter();
  void ClearFilter();
  // The tool button: the grant/revoke dialog for the person, then the list again.
  void ChangePermissions();
  bool FilterModified() const { return FFilterModified; }
  int Who() const { return FWho; }
  int WhoID() const { return FWhoID; }

  TLigGroupBox* gbPermissions = nullptr;
  TLigPanel* pFilters = nullptr;
  TLigFilter* fPerm = nullptr;
  TLigBitBtn* btnApplyFilter = nullptr;
  TLigBitBtn* btnClearAll = nullptr;
  TLigGrid* ogPermissions = nullptr;
  TLigNav* permissionsNav = nullptr;

private:
  void SetFilterModified(bool AValue);
  int FWho = 0;
  int FWhoID = -1;
  bool FFilterModified = false;
};
