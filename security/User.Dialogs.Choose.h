#pragma once
// The two choice dialogs of the user functions window: persons of one kind
// (students, teachers, staff) and user functions with their didactic unit.
// GetParams builds the window, shows it modally, reads it and returns a new
// object that the caller owns, whether the user confirmed or cancelled.

#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "Components/grids/DialogMultiType.h"
#include "middletier/DataModel.Generic.User.h"
#include "security/User.Dialogs.Choices.h"

class TLigCheckBox;
class TLigComboBox;
class TLigFilter;
class TLigPickFilter;

class TUserParams : public TBaseDialogParams {
public:
  std::vector<std::unique_ptr<TGenericUser>> Users;
};

class TUserFunctionParams : public TBaseDialogParams {
public:
  TUserFunctionParams() { DidUnitVector.SetAny(); }
  QList<int> Keys;
  TStudyVector DidUnitVector;
  bool OwnStatsOnly = false;
};

// The student and teacher pick lists of the record and staff windows, shown
// owned by the dialog with multiple choice: true when the user chose, with
// the chosen persons in AUsers. Unset, those kinds offer nobody.
using TChoosePersonsHook = std::function<bool(TComponent* AOwner, std::vector<std::unique_ptr<TGenericUser>>& AUsers)>;
inline TChoosePersonsHook ChooseStudentsHook;
inline TChoosePersonsHook ChooseTeachersHook;

class TfrmUserChooseDialog : public TfrmDialogMultiType {
public:
  explicit TfrmUserChooseDialog(TComponent* AOwner) : TfrmDialogMultiType(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmUserChooseDialog"); }
  void AfterConstruction() override;
  // The picker of the chosen kind, as the "..." button runs it.
  void PickUsers(QString& AText, QString& AKeys);
  void ClearChoice();
  // The staff pick list (kind 4): the chosen rows of its grid.
  bool PickStaff(std::vector<std::unique_ptr<TGenericUser>>& AUsers);

  TLigComboBox* cbType = nullptr;
  TLigPickFilter* lfUser = nullptr;
  std::vector<std::unique_ptr<TGenericUser>> SelectedUsers;
};

class TDialogChooseUser {
public:
  static std::unique_ptr<TUserParams> GetParams();
};

class TfrmChooseFunctionDialog : public TfrmDialogMultiType {
public:
  explicit TfrmChooseFunctionDialog(TComponent* AOwner) : TfrmDialogMultiType(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmChooseFunctionDialog"); }
  void AfterConstruction() override;
  // Refills the faculties and institutes below a changed upper combo.
  void DidUnitCombosChange();

  TLigFilter* lfFunction = nullptr;
  TLigComboBox *cbDUnv = nullptr, *cbDFac = nullptr, *cbDIns = nullptr;
  TLigCheckBox* cbOwnStatsOnly = nullptr;
  QString FDUnv = QStringLiteral("0"), FDFac = QStringLiteral("0"), FDIns = QStringLiteral("0");
};

class TDialogChooseUserFunction {
public:
  static std::unique_ptr<TUserFunctionParams> GetParams();
};

// The user functions as the items of a list filter: ID, name, short name.
void InitUserFunctionFilter(TLigFilter* AFilter);

// "J.Kowalski,A.Nowak" for the chosen users; "Wiele wartości (n)" above 20.
QString ChosenUsersText(const std::vector<std::unique_ptr<TGenericUser>>& AUsers);
