#pragma once
// A tree of nodes with an icon and a text each, painted by the control
// itself: expand and collapse, one selected node (or, with MultiSelect,
// several: Ctrl+click adds or drops one, Shift+click a run), the first visible node
// (TopItem) and a hit test that tells the icon, the text, the button and the
// indent apart. Icons come from an image list when one is set, otherwise a
// small square with the icon's number stands for them.

#include "platform/ui/Controls.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomImageList;
class TTreeView;
class TTreeNodes;

class TTreeNode {
public:
  TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent) : FOwner(AOwner), FParent(AParent) {}
  QString Text;
  int ImageIndex = 0;
  void* Data = nullptr;

  TTreeNode* Parent() const { return FParent; }
  int Count() const { return int(FChildren.size()); }
  TTreeNode* Item(int AIndex) const { return FChildren.at(std::size_t(AIndex)).get(); }
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  bool HasChildren() const { return !FChildren.empty(); }
  int Level() const;
  // Position among its siblings.
  int Index() const;
  // Position in the whole tree, depth first.
  int AbsoluteIndex() const;
  bool Expanded() const { return FExpanded; }
  void Expand(bool ARecurse = false);
  void Collapse(bool ARecurse = false);
  // Every ancestor is expanded.
  bool IsVisible() const;
  TTreeNode* GetNextSibling() const;
  void SetImageIndex(int AIndex);
  void SetText(const QString& AText);

private:
  friend class TTreeNodes;
  TTreeNodes* FOwner;
  TTreeNode* FParent;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  bool FExpanded = false;
};

class TTreeNodes {
public:
  explicit TTreeNodes(TTreeView* AView) : FView(AView) {}
  // A new last root (AParent null) or last child of AParent.
  TTreeNode* AddChild(TTreeNode* AParent, const QString& AText);
  void Clear();
  // Nodes depth first.
  int Count() const;
  TTreeNode* Item(int AAbsoluteIndex) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
  int RootCount() const { return int(FRoots.size()); }
  TTreeNode* Root(int AIndex) const { return FRoots.at(std::size_t(AIndex)).get(); }
  TTreeView* Owner() const { return FView; }
  void BeginUpdate() { ++FUpdating; }
  void EndUpdate();

private:
  friend class TTreeNode;
  void Changed();
  TTreeView* FView;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  int FUpdating = 0;
};

enum THitTest { htNowhere, htOnIndent, htOnButton, htOnIcon, htOnLabel, htOnRight };

class TTreeView : public TCustomControl {
public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;
  QString ClassName() const override { return QStringLiteral("TTreeView"); }

  TTreeNodes* Items() const { return FItems.get(); }
  TTreeNode* Selected() const { return FSelected; }
  // Makes ANode the selected node and the only one of the selection.
  void SetSelected(TTreeNode* ANode);

  // Several selected nodes: Ctrl+click toggles one, Shift+click selects the
  // visible nodes from the selected node to the clicked one. Selected()
  // stays the node clicked last.
  bool MultiSelect = false;
  // The selected nodes in tree order (depth first).
  int SelectionCount() const { return int(Selections().size()); }
  std::vector<TTreeNode*> Selections() const;
  bool IsSelected(const TTreeNode* ANode) const;
  // Selects as a click with these keys held would (plain: only ANode).
  void Select(TTreeNode* ANode, TShiftState AShift = {});
  // The first node shown at the top.
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* ANode);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* AImages) { FImages = AImages; Invalidate(); }
  void FullExpand();
  void FullCollapse();
  int ItemHeight() const { return FItemHeight; }
  int Indent() const { return FIndent; }

  // The node on the row at Y (client coordinates), or null.
  TTreeNode* GetNodeAt(int X, int Y) const;
  THitTest GetHitTestInfoAt(int X, int Y) const;
  // The icon's rectangle of a visible node (empty when it is not shown).
  TRect IconRect(const TTreeNode* ANode) const;

  // After the selection changed.
  std::function<void(TObject* Sender, TTreeNode* ANode)> OnChange;
  std::function<void(TObject* Sender, TTreeNode* ANode)> OnExpanded, OnCollapsed;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  std::vector<TTreeNode*> VisibleNodes() const;
  int RowOf(const TTreeNode* ANode) const;
  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  std::vector<TTreeNode*> FMulti;  // the selection besides FSelected (MultiSelect)
  TCustomImageList* FImages = nullptr;
  int FTopRow = 0;
  int FItemHeight = 18, FIndent = 19, FIconSize = 16;
};

// The point (client coordinates) lies on the icon of a tree node.
bool IsPointOnNodeImage(const TTreeView* ATree, int X, int Y);
