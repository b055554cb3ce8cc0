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
#include <functional>
#include <memory>

class TLigLabel;
class TLigBitBtn;
class TTreeView;
class TTreeNode;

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
  // Selects the table of list index AIndex (-1: none) and loads its rights.
  void SelectTable(int AIndex);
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

private:
  void ShowTrees();
  void ShowCombinations();
  void RefreshIcons();
  void NodeMouseDown(TTreeView* ATree, TMouseButton AButton, int X, int Y);
  TDBAccessEditModel FModel;
  int FCurrent = -1;
  int FInitTabCD = -1;
  bool FReadOnly = false;
  QString FsEwdTabID;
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
