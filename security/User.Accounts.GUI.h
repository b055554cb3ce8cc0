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
#include "security/Messaging.Recipients.h"
#include "security/User.GUI.Selection.h"

class TframeAdminUser;

// The windows of the messaging and printing parts that the accounts list
// reaches; unset, those actions do nothing.
inline TPrintRowsHook AdminUserPrintHook;
// A new internal message to the recipients, shown modally.
inline std::function<void(Messaging::TRecipientList& ARecipients)> SendToListHook;
// The mail manager (with the frame as the message handler) and the SMS
// window over the chosen rows.
inline std::function<void(TframeAdminUser* AFrame, TDbTable& ARows)> MailManagerHook;
inline std::function<void(TframeAdminUser* AFrame, TDbTable& ARows)> SMSSendHook;
// The bulk password window; unset, GeneratePasswords itself.
inline std::function<void(Messaging::TRecipientList& ARecipients)> GroupPasswordsHook;
// The most users one internal message goes to.
constexpr int MaxInternalMessageUsers = 300;
// The shell's re-flow of a list window's filter panel (AOuterBounds false:
// the controls measured by their content); unset, the page keeps its
// layout.
class TWinControl;
inline std::function<void(TWinControl* APanel, bool AOuterBounds)> ArrangeFilterPanelHook;

class TLigGrid;
class TLigNav;
class TLigPanel;
class TLigComboBox;
class TLigEdit;
class TLigBitBtn;
class TLigFilter;
class TPopupMenu;
class TActionList;
class TAction;
class TDbTable;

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
  ~TframeAdminUser() override;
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
  // Sets the grid's filter from the page and refreshes (ARefresh false: the
  // caller reads the rows, as the navigator's refresh does).
  void ApplyFilter(bool ARefresh = true);
  // "Czyszczenie filtrów": every filter of the page back to its first
  // choice, then one read.
  void ClearFilter();
  bool FilterModified() const { return FFilterModified; }
  // The search bar: shown with AEdit focused, or hidden.
  void ShowSearch(TLigEdit* AEdit);
  void HideSearch();

  // The codes of the chosen rows (the current row when none is selected).
  QList<int> ChosenCodes();

  // Printing (0 printouts, 1 the message generator): the chosen rows go to
  // the printing hook with the group "VARGRP_G_USERS".
  void DoPrint(int APrtType);

  // The options menu on the chosen accounts.
  void GroupActivation();
  void GroupPasswords();
  void ChangePermissions();
  // The message actions on the chosen accounts.
  void InternalMessage();
  void MailManager();
  void SendSMS();
  // The mail manager's correction of an address (EMAIL or PHONE).
  bool AddressModification(int AID, const QString& AAddress, const QString& AMailField);
  void MessagesGenerator() { DoPrint(1); }
  // The chosen accounts as recipients (kind 4, key and number CODE); those
  // without name and forename are left out.
  void ChosenRecipients(Messaging::TRecipientList& AList);

  TLigBitBtn* btnOptions = nullptr;
  TPopupMenu* pmOptions = nullptr;

  TLigForm* MainForm = nullptr;
  TLigPanel* pFilters = nullptr;
  // The page's buttons, kept right of the filters when they are re-flowed.
  TLigPanel* pFiltersClose = nullptr;
  TLigBitBtn* btnApplyFilter = nullptr;
  TLigBitBtn* btnClearAll = nullptr;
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
  // "Uprawnienia:": the portal permissions meant for administrators.
  TLigFilter* lfPermissions = nullptr;
  // In the owning window's list, where its key handling finds them: Ctrl+1
  // "Login :", Ctrl+2 "Nazwisko :", Esc closing the search bar (only while
  // it is shown), and applying the filters.
  TActionList* ActionList = nullptr;
  TAction* acSearchLogin = nullptr;
  TAction* acSearchName = nullptr;
  TAction* acCloseSearch = nullptr;
  TAction* acApplyFilter = nullptr;

private:
  void SetFilterModified(bool AValue);
  void NavButtonClick(int AButton);
  void ArrangeFilters();
  void UpdateCloseSearch();
  QList<int> ChosenPermissionIDs() const;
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
