#pragma once
// The window "Okno przypisywania funkcji": the persons holding portal
// functions (pages of whole persons from the user-functions gateway), the
// functions of the current person, and assigning or removing functions one
// person at a time or for the chosen persons at once.

#include <QList>
#include <memory>

#include "Components/controls/LigForm.h"
#include "middletier/Gateway.G.UserFunctions.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigNav;
class TLigPanel;
class TPopupMenu;

class TfrmUserFunctions : public TLigForm {
public:
  explicit TfrmUserFunctions(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  ~TfrmUserFunctions() override;
  QString ClassName() const override { return QStringLiteral("TfrmUserFunctions"); }
  void AfterConstruction() override;

  void ApplyFilter();
  void ClearFilter();
  bool FilterModified() const { return FFilterModified; }
  // Function navigator: assign chosen functions to the current person;
  // remove the selected functions of the current person.
  void AssignToCurrent();
  void RemoveSelectedFunctions();
  // Person navigator: choose persons, then functions, and assign; remove
  // every function of the chosen persons after the question.
  void AddPersons();
  void RemovePersons();
  // The group menu: the chosen functions assigned to (or removed from) every
  // chosen person.
  void GroupOperation(bool ARemove);

  // The persons chosen in the person grid (the current one when none is
  // selected), each once.
  QList<TGenericUser> ChosenPersons();
  // The search bar: shown or hidden; shown, the surname edit has the focus.
  void ToggleSearch();

  const TFunctionalUsers& UserListCache() const { return FUserListCache; }

  TLigPanel *pFilters = nullptr, *pUsers = nullptr, *pFunctions = nullptr;
  TLigFilter *lfUserType = nullptr, *lfFunction = nullptr, *lfDUnv = nullptr, *lfDFac = nullptr, *lfDIns = nullptr;
  TLigComboBox* cbArc = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearAll = nullptr, *btnOperations = nullptr, *btnOK = nullptr;
  TLigGrid *gUsers = nullptr, *gFunctions = nullptr;
  TLigNav *userNav = nullptr, *functionNav = nullptr;
  TPopupMenu* pmGroupOperations = nullptr;
  TLigPanel* pSearching = nullptr;
  TLigEdit* eName = nullptr;
  TLigBitBtn* btnCloseSearch = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acSearch = nullptr;

private:
  void SetFilterModified(bool AValue);
  void ReadPersons(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward, const QString& AStart);
  void ReadFunctions(TLigGrid* AGrid, int& ACount, bool& AEnded);
  const TGenericFunctionalUser* CurrentPerson() const;

  TFunctionalUsers FUserListCache;
  std::shared_ptr<IUserFunctionsGateway> FUserFunctionGateway;
  bool FFilterModified = false;
};
