#pragma once
// The planner's group-set dialog "Wybór zbioru grup dla zajęć": when an
// operation in the groups view involves groups for which no group set of
// exactly those groups exists, the user either makes a new set of them or
// picks one of the sets that hold them and more. With it, the making of a
// set of exactly the given groups.

#include <QString>
#include <QStringList>

#include "platform/ui/Forms.h"

class TLabel;
class TButton;
class TLigRadioButton;
class TLigStringGrid;

class TfrmGPI_GrpSet : public TForm {
public:
  explicit TfrmGPI_GrpSet(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGPI_GrpSet"); }

  TLabel* labTitle = nullptr;
  TLabel* labGroups = nullptr;
  TLabel* labInfo = nullptr;
  TLigRadioButton* rbtnOnlyThese = nullptr;
  TLabel* labOnlyTheseNote = nullptr;
  TLigRadioButton* rbtnExistingGrpSet = nullptr;
  TLabel* labSets = nullptr;
  TLigStringGrid* sgSets = nullptr;
  TLabel* labSetGroups = nullptr;
  TLigStringGrid* sgGroups = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;

  // Lists the groups of the set in a row of sgSets (rows below the title).
  void sgSetsSelectCell(int ACol, int ARow, bool& ACanSelect);
  void sgSetsClick();
  // The code of the selected set row; empty when none.
  QString SelectedSetCode() const;

  void AfterConstruction() override;

protected:
};

// Runs the dialog for the groups and the server's reply listing the
// candidate sets (code and name per row). False when cancelled; otherwise
// ACode is the chosen or made set's code (empty when making it failed).
bool ChooseGroupSet(const QStringList& AGroups, const QString& ACandidates, QString& ACode);
// Makes the set of exactly these groups: the code of the groups joined by
// "+" (blanks removed, at most 100 characters), another one asked while it is
// taken; false when the user cancels or the set's row cannot be written.
bool CreateGroupSetFromGroups(const QStringList& AGroups, QString& ACode);
// Installs both into the shell's group-set tools.
void InstallGroupSetHooks();
void RemoveGroupSetHooks();
