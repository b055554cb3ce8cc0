#pragma once
// The rules of the data-rights editor without its widgets: the record tree
// (university, faculty, major, speciality, specialization), the combination
// entries of each node (branch / study type / study system / profile of
// D_MJRDEF), the didactic tree, what a click or a right button does, how a
// node's icon is worked out again from its children and combinations, the
// charge-type text, and the minimal set of G_DB_ACCESS rows the trees save
// as and load from. The editor frame drives it and only shows its state.
//
// Rights (a node's icon, the KIND written): 0 none, 1 read, 2 edit, 3 add,
// 4 delete; 5 the combinations differ; 6 to 10 the sub-branches differ
// (base right icon - 6).

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// The four values a node or entry carries besides its right.
struct TRightsDetails {
  int From = 0, To = 10;  // semesters of study
  int SemAcc = 0;         // semester access, 0..7
  QString ChrgTypes;      // "" all types, "none" no type, else codes joined by "."
  bool operator==(const TRightsDetails&) const = default;
};

struct TCombination {
  int Branch = 0, Styp = 0, Ssys = 0, Profile = 0;
  int Kind = 0;
  TRightsDetails Det;
};

struct TRightsNode {
  QString Name;
  std::array<int, 5> Codes{};  // UNV..SPZ (didactic: DUNV, DFAC, DINS, 0, 0)
  int Kind = 0;
  TRightsDetails Det;
  TRightsNode* Parent = nullptr;
  std::vector<std::unique_ptr<TRightsNode>> Children;
  std::vector<TCombination> Combos;
  bool CombosBuilt = false;
};

// What the selected tables limit (G_DB_TABLES).
struct TTableLimits {
  int TreeEwd = 0, TreeDid = 0;
  bool Branch = false, Styp = false, Ssys = false, Profile = false, SemNo = false, SemAcc = false,
       ChrgType = false;
  bool CombinationPanel() const { return TreeEwd > 0 && (Branch || Styp || Ssys); }
  bool SemNoPanel() const { return CombinationPanel() && SemNo; }
  bool RecSemAccPanel() const { return CombinationPanel() && SemAcc; }
  bool ChargePanel() const { return TreeEwd > 0 && ChrgType; }
  // With or without the record tree the didactic box follows SEMACC.
  bool DidSemAccPanel() const { return TreeDid > 0 && SemAcc; }
};

// One row of D_MAJORS or D_DIDUNITS as the trees are built from it.
struct TUnitRow {
  std::array<int, 5> Codes{};
  QString Name;
};

struct TMjrDefRow {
  std::array<int, 5> Codes{};
  int Branch = 0, Styp = 0, Ssys = 0, Profile = 0, SemLo = 0, SemHi = 10;
};

// One row of G_DB_ACCESS without its template and table.
struct TRightsRow {
  int Kind = 0;
  std::array<int, 3> Did{-1, -1, -1};
  std::array<int, 5> Ewd{-1, -1, -1, -1, -1};
  int Branch = -1, Styp = -1, Ssys = -1, Profile = -1, SemLo = -1, SemHi = -1, SemAcc = -1;
  QString ChrgTypes = QStringLiteral("-1");
  bool operator==(const TRightsRow&) const = default;
  // "KIND{#}DUNV{#}..." for comparisons and messages.
  QString Text() const;
};

class TDBAccessEditModel {
public:
  TTableLimits Limits;
  bool ReadOnly = false;
  bool Modified = false;
  std::vector<TMjrDefRow> MjrDef;
  // The stored rows of the first selected table (combination entries take
  // their values from them when first built).
  std::vector<TRightsRow> Stored;
  QStringList ChargeCodes;  // C_CHRG_TYPE_MAIN codes in list order
  // The values of the detail controls (semester edits, semester box, all
  // charge types): a right set by a click or a button first gives them to
  // the node, its subtree and their entries, as the controls show them.
  TRightsDetails ShownDetails;

  std::vector<std::unique_ptr<TRightsNode>> EwdRoots, DidRoots;

  // Builds a tree from rows in code order; the error text (and the nodes
  // before it) when a row has no parent.
  QString BuildEwdTree(const std::vector<TUnitRow>& ARows);
  QString BuildDidTree(const std::vector<TUnitRow>& ARows);

  // A click on a record-tree or didactic node's icon: 1/7->2, 2/8->3,
  // 3/9->4, 4/10->0, anything else ->1.
  static int NextNodeRight(int AIcon);
  // A click on a combination entry: 0->1->2->3->4->0, 5 or more ->0.
  static int NextCombinationRight(int AKind);

  void ClickNode(TRightsNode* ANode);
  void SetRight(TRightsNode* ANode, int ARight);
  void ClickCombination(TRightsNode* ANode, int AIndex);
  void SetCombinationRight(TRightsNode* ANode, int AIndex, int ARight);
  void ClickDidNode(TRightsNode* ANode);
  void SetDidRight(TRightsNode* ANode, int ARight);
  // The range, semester access and charge types of a node, its subtree and
  // all their entries; the ancestors are worked out again.
  void SetDetails(TRightsNode* ANode, const TRightsDetails& ADetails);
  void SetDidSemAcc(TRightsNode* ANode, int ASemAcc);

  // The charge text of the types switched on (by ChargeCodes' order).
  QString ChargeText(const std::vector<bool>& AOn) const;
  // The charge-type list as a node or entry with this charge text and icon
  // shows it: the types it names (all for "") carry the icon, the others 0.
  std::vector<int> ChargeIcons(const QString& AChrgTypes, int AIcon) const;
  // The charge text after a click on type AIndex of that list: a type shown
  // "on" goes off, one shown "off" takes the icon; AllOn / AllOff (-1, -2)
  // switch every type.
  static constexpr int AllOn = -1, AllOff = -2;
  QString ClickCharge(const QString& AChrgTypes, int AIcon, int AIndex) const;
  // Range, semester access and charge types of one combination entry; the
  // node and its ancestors are worked out again.
  void SetCombinationDetails(TRightsNode* ANode, int AIndex, const TRightsDetails& ADetails);
  // The legend's text of an icon.
  static QString LegendText(int AIcon);

  // Builds (once) and gives the node's combination entries.
  std::vector<TCombination>& Combinations(TRightsNode* ANode);
  // Works a record-tree node out again from its children and entries, then
  // its ancestors up to the root.
  void UpdateParentForEwdDet(TRightsNode* ANode);
  void UpdateParentForDid(TRightsNode* ANode);

  // The node's text: its name and, below icon 5, the suffixes of the shown
  // panels.
  QString NodeText(const TRightsNode* ANode) const;
  QString CombinationText(const TCombination& ACombination, const QString& ANames) const;

  // The minimal set of rows the trees save as.
  std::vector<TRightsRow> SaveRows();
  // Applies stored rows to freshly built trees (Stored is set to them).
  void LoadRows(const std::vector<TRightsRow>& ARows);

  // The first record-tree / didactic node with these codes (zeros below
  // its level; -1 counts as 0), or null.
  TRightsNode* FindEwd(const std::array<int, 5>& ACodes) const;
  TRightsNode* FindDid(const std::array<int, 3>& ACodes) const;

private:
  TRightsDetails Effective(const TRightsDetails& ADetails) const;
  bool SameDetails(const TRightsDetails& A, const TRightsDetails& B) const;
  void WorkOutOne(TRightsNode* ANode);
  void WorkOutSubtree(TRightsNode* ANode);
  void WorkOutDidOne(TRightsNode* ANode);
  void FillRight(TRightsNode* ANode, int ARight);
  void FillDetails(TRightsNode* ANode, const TRightsDetails& ADetails);
  void VisitEwd(TRightsNode* ANode, std::vector<TRightsRow>& ARows);
  void VisitDid(TRightsNode* ANode, std::vector<TRightsRow>& ARows);
  TRightsRow EwdRow(const TRightsNode* ANode, const TCombination* ACombination) const;
  TRightsRow DidRow(const TRightsNode* ANode) const;
  QString BuildTree(const std::vector<TUnitRow>& ARows, int ADepth, int ALevels,
                    std::vector<std::unique_ptr<TRightsNode>>& ARoots);
  bool FLoading = false;
};

// Semester access short forms ("Bież." ... "-"); "?" out of the list.
QString SemAccShort(int ASemAcc);
