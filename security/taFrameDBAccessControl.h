#pragma once
// The data-rights editor: the tables that have data rights, the record tree,
// the combination list of the selected node, the charge types and the
// didactic tree of the template the data-rights cube holds (the logged-in
// user's). The rules live in TDBAccessEditModel; the frame shows them and
// passes clicks on. Only the read-only preview holds it: a writable use would
// need an explicit choice of template and an administrator's session.

#include "platform/ui/Forms.h"
#include "security/taDBAccessEditModel.h"

#include <QList>
#include <array>
#include <functional>
#include <memory>

class TLigLabel;
class TLigBitBtn;
class TTreeView;
class TTreeNode;
class TLigPanel;
class TLigEdit;
class TLigComboBox;
class TTimer;

enum class TSaveRightsMode { srmSaveToDB, srmSaveEwdDydToStringList };

class TframeDBAccessControl : public TFrame {
public:
  explicit TframeDBAccessControl(TComponent* AOwner);
  ~TframeDBAccessControl() override;
  QString ClassName() const override { return QStringLiteral("TframeDBAccessControl"); }
  void AfterConstruction() override;

  // Reads the table list; warns when E_STUDENTS is missing or repeated.
  void DoCreate();
  void DoDestroy();
  // Selects the table of list index AIndex (-1: none), alone, and loads its
  // rights.
  void SelectTable(int AIndex);
  // The list may hold several selected tables (Ctrl/Shift+click): they are
  // shown with the rights of the first in list order and saved together.
  // Their codes in list order.
  QList<int> SelectedTabCDs() const;
  // Applies the stored rows of the selected table to the trees.
  bool LoadRights();
  bool SaveRights(TSaveRightsMode AMode);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  int InitTabCD() const { return FInitTabCD; }
  // Selects that table when it is listed (-1: no table).
  void SetInitTabCD(int ATabCD);
  bool Modified() const { return FModel.Modified; }
  int SelectedTabCD() const;
  std::function<void(TObject*)> OnModified;

  QStringList slTabName, slTabDescr;
  QList<int> slTabCD;
  QStringList FSLSavedRights;
  TDBAccessEditModel& Model() { return FModel; }

  TTreeView *lbTables = nullptr, *tvEwd = nullptr, *tvEwdDet = nullptr, *tvChrgTypes = nullptr, *tvDyd = nullptr;
  TLigLabel *labTable = nullptr, *labTables = nullptr;
  TLigBitBtn *btnSaveChanges = nullptr, *btnAbortChanges = nullptr;
  // The right buttons, 0 (none) to 4 (delete): on the selected record-tree
  // node, didactic node and combination entry.
  std::array<TLigBitBtn*, 5> btnPrm{}, btnPrmDyd{}, btnPrmEDet{};
  // "Ustaw dla elementu:" with the list the detail controls act on.
  TLigLabel *labSetFor1 = nullptr, *labSetFor2 = nullptr;

  // The legend, the detail controls (semester range and access of the
  // active list's selected node or entry, didactic semester access), the
  // charge-type buttons and the repaint guard of the trees.
  TLigPanel* pLegend = nullptr;
  TLigBitBtn *btnLegend = nullptr, *btnChTNoAccess = nullptr, *btnChTFullAccess = nullptr;
  TLigEdit *eSemNO_LO = nullptr, *eSemNO_HI = nullptr;
  TLigComboBox *cbSemACC = nullptr, *cbDydSemACC = nullptr;
  TTimer* TimerTreeGuard = nullptr;
  // 1: the record tree, 2: the combination list.
  int ActiveTree() const { return FActiveTree; }
  void SetActiveTree(int AList);
  // Sets every charge type to the icon (0: all off) and applies them.
  void ChangeAllChrgTypes(int AIconIndx);
  // A click on charge type AIndex of the list.
  void ClickChargeType(int AIndex);
  // Applies the two semester edits (Enter, or leaving an edit typed in).
  void ApplySemesterRange();
  // Rebuilds the trees' and lists' nodes from the model.
  void ShowTrees();
  // The guard's tick: repaints a tree whose first visible node moved.
  void TreeGuardTick();

private:
  struct TDetailTarget {
    TRightsNode* Node = nullptr;
    int Combination = -1;  // -1: the node itself
    int Icon = 0;
    TRightsDetails Det;
  };
  TDetailTarget DetailTarget() const;
  // Reads the selection of the table list and loads the selected tables.
  void RunTableSelection();
  // What the detail controls show, for a right set by a click or a button.
  TRightsDetails ShownDetails() const;
  void RightButtonClick(TObject* ASender);
  // The table list, "Zapisz" and "Anuluj" follow Modified.
  void UpdateModifiedControls();
  void ApplyDetails(const TRightsDetails& ADetails);
  void ShowDetails();
  void ApplyReadOnlyToControls();
  void ShowCombinations();
  void RefreshIcons();
  void NodeMouseDown(TTreeView* ATree, TMouseButton AButton, int X, int Y);
  TDBAccessEditModel FModel;
  int FCurrent = -1;      // the current item of the table list
  QList<int> FSelected;  // the selected tables' list indexes, in list order
  int FInitTabCD = -1;
  bool FReadOnly = false;
  QString FsEwdTabID;
  int FActiveTree = 1;
  bool FSemModified = false, FInternalEditChange = false;
  TTreeNode *FTopEwd = nullptr, *FTopDyd = nullptr;
};

// The rights preview "Podgląd uprawnień użytkownika".
class TfrmDBAccessView : public TForm {
public:
  explicit TfrmDBAccessView(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmDBAccessView"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  TframeDBAccessControl* frameDBAccessControl = nullptr;
  TLigBitBtn* btnExit = nullptr;
};

// The main window's action "Up&rawnienia": reloads the cube and shows the
// preview modally, no table selected.
void ShowDBAccessPreview(TComponent* AOwner);
// Makes the refusal window's "Podgląd uprawnień" open the preview of the
// refused table.
void InstallDBAccessPreview();
