#pragma once
// The administrator's list of user accounts (G_USERS) as a frame: the grid
// with its navigator, the filter page "Podstawowe", the search edits, in-place
// edits and deletes that keep the rules of User.Accounts.h. The messaging,
// printing and permission windows are reached through hooks that the shell
// sets; without them those actions do nothing.

#include <QList>
#include <QString>
#include <functional>

#include "Components/controls/LigForm.h"

class TLigGrid;
class TLigNav;
class TLigPanel;
class TLigComboBox;
class TLigEdit;

// The keys and names of a filter combo's items, "Wszystkie" first (no key).
struct TAdminUserFilterDef {
  const char* Name;
  const char* Caption;
  const char* Field;
  QList<QPair<QString, QString>> Items;  // text, key
};
const QList<TAdminUserFilterDef>& AdminUserFilterDefs();

class TframeAdminUser : public TLigFrame {
public:
  explicit TframeAdminUser(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeAdminUser"); }
  void AfterConstruction() override;

  void DoCreate();
  void DoDestroy() {}

  // The WHERE text of the filters: the five combos, the permission filter,
  // the grid's base filter.
  QString PrepareFilter();
  // AWhere with the condition that CODE is one of the system users (kind 4)
  // holding any of APermIDs; no such user gives CODE = -999.
  static QString BuildPermissionFilter(const QString& AWhere, const QList<int>& APermIDs);
  // Sets the grid's filter from the page and refreshes.
  void ApplyFilter();
  bool FilterModified() const { return FFilterModified; }

  // The codes of the chosen rows (the current row when none is selected).
  QList<int> ChosenCodes();

  // Hooks for the windows of other parts: printing (DoPrint's type) and the
  // portal permission change of the chosen codes.
  std::function<void(TframeAdminUser*, int)> OnPrint;
  void DoPrint(int APrtType) {
    if (OnPrint) OnPrint(this, APrtType);
  }

  TLigForm* MainForm = nullptr;
  TLigPanel* pTop = nullptr;
  TLigPanel* pFilters = nullptr;
  TLigPanel* pSearch = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigGrid* ogUsers = nullptr;
  TLigNav* onUsers = nullptr;
  TLigEdit* edLogin = nullptr;
  TLigEdit* edName = nullptr;
  TLigComboBox* ocbType = nullptr;
  TLigComboBox* ocbWebAccess = nullptr;
  TLigComboBox* ocbDesktopAccess = nullptr;
  TLigComboBox* ocbActual = nullptr;
  TLigComboBox* ocbAccountActive = nullptr;
  // The portal permissions chosen in the "Uprawnienia:" filter.
  QList<int> ChosenPermissions;

private:
  void SetFilterModified(bool AValue);
  bool FFilterModified = false;
  bool FCreated = false;
};

// The pick list of users over the same frame.
class TfrmUserPickList : public TLigForm {
public:
  explicit TfrmUserPickList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmUserPickList"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void ChooseClick();

  bool Choosen = false;
  TframeAdminUser* frameAdminUser = nullptr;
  TLigPanel* pPickListButtons = nullptr;
};

// The codes chosen last in a pick list, joined by ",".
QString& UserPickListChosenCodes();
