#pragma once
// "Grupowe usuwanie opłat": the charges of the ticked charge types (with
// the extra charges attached to them) of every student selected in the
// charges window, within its date range, flagged deleted with history,
// one type per server transaction; then a summary printout of what went.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Charges.h"

class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigPanel;
class TLigRangeFilter;
class TStringList;

// The students grid of a group operation on charges (the editor's group add,
// the group removal): its columns and key, the two sort schemes and the
// count of its rows.
void SetUpChargeGroupGrid(TLigGrid* AGrid);

// The payers a group grid's selection holds, each once in the order read:
// the first key of each selected row as a whole number. A table joined to
// the payers (the charges list filtered by its charges) gives a payer once
// per joined row; a group operation must still touch him once.
QStringList ChargeGroupPayerIDs(TLigGrid* AGrid);
// The same for lines already read: the first field of each, each payer once,
// the lines that hold no whole number left out.
QStringList UniquePayerIDs(const QStringList& ALines, QChar ASeparator = u';');
class TTreeNode;
class TTreeView;

class TfrmChrgGroupRemove : public TLigForm {
public:
  explicit TfrmChrgGroupRemove(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmChrgGroupRemove"); }
  void AfterConstruction() override;

  // Ticks or unticks the node (the tree's right button, a click on its
  // picture and the space key come here).
  void ToggleNode(TTreeNode* ANode);
  void acButtonRunUpdate();
  // The run of the ticked types; closes the window.
  void acButtonRunExecute();
  // Removes one type with its extra types in a transaction of its own.
  bool RemoveChargeType(const QString& AType, const QStringList& AExtraTypes, const QString& AWhoCondition,
                        bool ABlockPaid);
  // The summary lines of the rows the removal of AType will flag.
  void PrepareReport_GroupRemove(const QString& AType, bool ABlockPaid);
  // What the closing message named: the types removed and the one failed.
  QStringList RemovedTypes, FailedTypes;

  // Public fields of the opener.
  QString sWho = QStringLiteral("1");
  QString SQL_GroupSelect, SQL_Table;
  TLigRangeFilter* orfDates = nullptr;

  QStringList FslChrgTypeCDsInTree;
  int FiSelectedCount = 0;
  bool FModified = false;
  TLigEdit* eFinObjName = nullptr;
  TTreeView* tvChargeTypes = nullptr;
  TLigGrid* ogGroup = nullptr;
  TLigPanel* pGroupList = nullptr;
  TLigBitBtn *btnRun = nullptr, *btnCancel = nullptr, *btnShowList = nullptr, *btnCloseGroupList = nullptr;
  // The summary lists of the run.
  QStringList slTypeNames, slFullNames, slDetails;
  TChargeAmount FTotal;

protected:
  void DoShow() override;

private:
  QString DateCondition() const;
  QStringList FStudents;  // ids of the selected students, in the grid's order
};
