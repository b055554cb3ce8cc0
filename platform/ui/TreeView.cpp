/*
 * Keeps a tree of owned nodes and shows its expanded part as rows of equal height. VisibleNodes
 * flattens that part into a list, and row numbers, hit tests, the top item and painting all work
 * from it; it is built anew on each call, so no cache has to be kept in step. Changes to nodes end
 * in TTreeNodes::Changed, which repaints the view unless an update is open. The selection is
 * FSelected plus FMulti, plain pointers to nodes that the tree owns.
 */
#include "platform/ui/TreeView.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------- node

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = FParent; p; p = p->FParent) ++level;
  return level;
}

int TTreeNode::Index() const {
  const auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return int(i);
  return -1;
}

// Each Item call walks the tree again from its start, so the cost grows with the square of the
// node count.
int TTreeNode::AbsoluteIndex() const {
  for (int i = 0, n = FOwner->Count(); i < n; ++i)
    if (FOwner->Item(i) == this) return i;
  return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
  const int i = Index();
  return i >= 0 && i + 1 < int(siblings.size()) ? siblings[std::size_t(i + 1)].get() : nullptr;
}

bool TTreeNode::IsVisible() const {
  // The node's own state does not count: a collapsed node under expanded ancestors is visible.
  for (const TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

// With ARecurse the children are expanded first, so their OnExpanded comes before this node's. A
// node that was already expanded reports nothing.
void TTreeNode::Expand(bool ARecurse) {
  const bool was = FExpanded;
  FExpanded = true;
  if (ARecurse)
    for (auto& c : FChildren) c->Expand(true);
  FOwner->Changed();
  TTreeView* view = FOwner->Owner();
  if (!was && view && view->OnExpanded) view->OnExpanded(view, this);
}

void TTreeNode::Collapse(bool ARecurse) {
  const bool was = FExpanded;
  FExpanded = false;
  if (ARecurse)
    for (auto& c : FChildren) c->Collapse(true);
  // A selection inside the collapsed branch moves to the branch.
  TTreeView* view = FOwner->Owner();
  // On a recursive collapse the children have done this already, so a deep selection climbs step
  // by step: with C selected in A > B > C, collapsing A selects B, then A, and OnChange runs for
  // both.
  if (view && view->FSelected)
    for (TTreeNode* p = view->FSelected->FParent; p; p = p->FParent)
      if (p == this) {
        view->SetSelected(this);
        break;
      }
  FOwner->Changed();
  if (was && view && view->OnCollapsed) view->OnCollapsed(view, this);
}

void TTreeNode::SetImageIndex(int AIndex) {
  if (ImageIndex == AIndex) return;
  ImageIndex = AIndex;
  FOwner->Changed();
}

void TTreeNode::SetText(const QString& AText) {
  if (Text == AText) return;
  Text = AText;
  FOwner->Changed();
}

// ---------------------------------------------------------------- nodes

TTreeNode* TTreeNodes::AddChild(TTreeNode* AParent, const QString& AText) {
  auto node = std::make_unique<TTreeNode>(this, AParent);
  node->Text = AText;
  TTreeNode* raw = node.get();
  (AParent ? AParent->FChildren : FRoots).push_back(std::move(node));
  Changed();
  return raw;
}

void TTreeNodes::Clear() {
  // The view's pointers go first, because clearing FRoots destroys the nodes they point to.
  // OnChange is not called.
  if (FView) {
    FView->FSelected = nullptr;
    FView->FMulti.clear();
    FView->FTopRow = 0;
  }
  FRoots.clear();
  Changed();
}

int TTreeNodes::Count() const {
  int n = 0;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> count = [&](const auto& AList) {
    for (const auto& c : AList) {
      ++n;
      count(c->FChildren);
    }
  };
  count(FRoots);
  return n;
}

// Counts each node before its children: root A with child B, then root C, are 0, 1 and 2. An index
// outside the tree gives null.
TTreeNode* TTreeNodes::Item(int AAbsoluteIndex) const {
  int n = 0;
  TTreeNode* found = nullptr;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& AList) {
    for (const auto& c : AList) {
      if (found) return;
      if (n++ == AAbsoluteIndex) {
        found = c.get();
        return;
      }
      walk(c->FChildren);
    }
  };
  walk(FRoots);
  return found;
}

void TTreeNodes::EndUpdate() {
  // Updates nest, and only the outermost end repaints. An end without a begin is ignored.
  if (FUpdating > 0 && --FUpdating == 0) Changed();
}

void TTreeNodes::Changed() {
  if (FUpdating == 0 && FView) FView->Invalidate();
}

// ---------------------------------------------------------------- view

TTreeView::TTreeView(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetColor(clWindow);
}

TTreeView::~TTreeView() {
  FSelected = nullptr;
  FItems.reset();
}

// A node's place in this list is its row counted from the top of the tree, not of the window;
// FTopRow is the difference.
std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> out;
  std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
    out.push_back(n);
    if (n->Expanded())
      for (int i = 0; i < n->Count(); ++i) walk(n->Item(i));
  };
  for (int i = 0; i < FItems->RootCount(); ++i) walk(FItems->Root(i));
  return out;
}

int TTreeView::RowOf(const TTreeNode* ANode) const {
  const auto nodes = VisibleNodes();
  const auto it = std::find(nodes.begin(), nodes.end(), ANode);
  return it == nodes.end() ? -1 : int(it - nodes.begin());
}

void TTreeView::SetSelected(TTreeNode* ANode) {
  // Selecting the same node again still goes on when FMulti holds others, as they have to be
  // dropped.
  if (FSelected == ANode && FMulti.empty()) return;
  FSelected = ANode;
  FMulti.clear();
  Invalidate();
  if (OnChange) OnChange(this, ANode);
}

std::vector<TTreeNode*> TTreeView::Selections() const {
  std::vector<TTreeNode*> out;
  for (int i = 0, n = FItems->Count(); i < n; ++i)
    if (TTreeNode* t = FItems->Item(i); IsSelected(t)) out.push_back(t);
  return out;
}

bool TTreeView::IsSelected(const TTreeNode* ANode) const {
  return ANode && (ANode == FSelected || std::find(FMulti.begin(), FMulti.end(), ANode) != FMulti.end());
}

void TTreeView::Select(TTreeNode* ANode, TShiftState AShift) {
  if (!ANode) return;
  // Without MultiSelect, without an earlier selection or without Ctrl and Shift, the click selects
  // just this node.
  if (!MultiSelect || !FSelected || (!AShift.Contains(ssCtrl) && !AShift.Contains(ssShift))) {
    SetSelected(ANode);
    return;
  }
  if (AShift.Contains(ssShift)) {
    // The run between the node selected last and the clicked one, in the
    // order they are shown.
    const auto nodes = VisibleNodes();
    // With row 2 selected, Shift+click on row 5 puts rows 2 to 4 into FMulti and makes row 5
    // FSelected. The next Shift+click therefore starts from row 5, and its run replaces this one.
    const int from = RowOf(FSelected), to = RowOf(ANode);
    // A row of -1 means the node lies in a collapsed branch, so there is no run to build.
    if (from < 0 || to < 0) {
      SetSelected(ANode);
      return;
    }
    std::vector<TTreeNode*> run;
    for (int r = std::min(from, to); r <= std::max(from, to); ++r)
      if (nodes[std::size_t(r)] != ANode) run.push_back(nodes[std::size_t(r)]);
    FMulti = std::move(run);
  } else if (IsSelected(ANode)) {
    // Ctrl+click on a selected node drops it; the last one stays.
    if (ANode == FSelected) {
      if (FMulti.empty()) return;
      // The newest entry of FMulti takes over: after Ctrl+clicks on A, B and C, dropping C leaves
      // B as FSelected and A in FMulti.
      FSelected = FMulti.back();
      FMulti.pop_back();
    } else {
      FMulti.erase(std::find(FMulti.begin(), FMulti.end(), ANode));
    }
    Invalidate();
    if (OnChange) OnChange(this, FSelected);
    return;
  } else {
    // The old FSelected moves to FMulti and the clicked node takes its place below. FMulti must
    // not contain FSelected itself, or a node would need dropping twice.
    FMulti.push_back(FSelected);
  }
  FSelected = ANode;
  Invalidate();
  if (OnChange) OnChange(this, ANode);
}

TTreeNode* TTreeView::TopItem() const {
  const auto nodes = VisibleNodes();
  // FTopRow can lie past the last row once branches are collapsed; the result is then null.
  return FTopRow >= 0 && FTopRow < int(nodes.size()) ? nodes[std::size_t(FTopRow)] : nullptr;
}

void TTreeView::SetTopItem(TTreeNode* ANode) {
  const int row = RowOf(ANode);
  // A node hidden in a collapsed branch has no row and leaves the top as it was.
  if (row >= 0) FTopRow = row;
  Invalidate();
}

void TTreeView::FullExpand() {
  // The update holds back the repaints of all the nodes until the end; their OnExpanded events
  // still run.
  FItems->BeginUpdate();
  for (int i = 0; i < FItems->RootCount(); ++i) FItems->Root(i)->Expand(true);
  FItems->EndUpdate();
}

void TTreeView::FullCollapse() {
  FItems->BeginUpdate();
  for (int i = 0; i < FItems->RootCount(); ++i) FItems->Root(i)->Collapse(true);
  // Only the roots are left as rows, so the old top row might be past the end.
  FTopRow = 0;
  FItems->EndUpdate();
}

TTreeNode* TTreeView::GetNodeAt(int, int Y) const {
  // Division rounds toward zero, so without this check Y = -5 would hit the top row.
  if (Y < 0) return nullptr;
  const auto nodes = VisibleNodes();
  const int row = FTopRow + Y / FItemHeight;
  return row < int(nodes.size()) ? nodes[std::size_t(row)] : nullptr;
}

TRect TTreeView::IconRect(const TTreeNode* ANode) const {
  const int row = RowOf(ANode) - FTopRow;
  if (row < 0) return TRect();
  // One indent column is left free before a root's icon for its button. With the default sizes a
  // root in the top row has its icon at 19, 1 to 35, 17.
  const int left = (ANode->Level() + 1) * FIndent;
  const int top = row * FItemHeight + (FItemHeight - FIconSize) / 2;
  return Rect(left, top, left + FIconSize, top + FIconSize);
}

THitTest TTreeView::GetHitTestInfoAt(int X, int Y) const {
  TTreeNode* node = GetNodeAt(X, Y);
  if (!node) return htNowhere;
  const TRect icon = IconRect(node);
  if (X >= icon.Left && X < icon.Right) return htOnIcon;
  // The column just left of the icon belongs to the button, wider than the box painted in it. For
  // a level 1 node the icon starts at 38, so 19 to 37 is the button and 0 to 18 the indent.
  if (X < icon.Left) return X >= icon.Left - FIndent && node->HasChildren() ? htOnButton : htOnIndent;
  // The 4 is the gap Paint leaves before the text; it counts as part of the label.
  const int textRight = icon.Right + 4 + const_cast<TTreeView*>(this)->Canvas().TextWidth(node->Text);
  return X < textRight ? htOnLabel : htOnRight;
}

void TTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TTreeNode* node = GetNodeAt(X, Y)) {
    // Only the left button toggles a branch; another button pressed there selects the node.
    if (GetHitTestInfoAt(X, Y) == htOnButton && Button == mbLeft) {
      if (node->Expanded()) node->Collapse();
      else node->Expand();
    } else {
      Select(node, Shift);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTreeView::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(Font());
  const auto nodes = VisibleNodes();
  // A last row that fits only in part is painted too.
  for (int row = FTopRow, y = 0; row < int(nodes.size()) && y < ClientHeight(); ++row, y += FItemHeight) {
    const TTreeNode* n = nodes[std::size_t(row)];
    const TRect icon = IconRect(n);
    if (n->HasChildren()) {
      const int bx = icon.Left - FIndent + 5, by = y + FItemHeight / 2 - 4;
      c.Brush().SetColor(clWindow);
      c.Rectangle(bx, by, bx + 9, by + 9);
      c.MoveTo(bx + 2, by + 4);
      c.LineTo(bx + 7, by + 4);
      // The upright stroke turns the minus into a plus.
      if (!n->Expanded()) {
        c.MoveTo(bx + 4, by + 2);
        c.LineTo(bx + 4, by + 7);
      }
    }
    if (FImages && n->ImageIndex >= 0 && n->ImageIndex < FImages->Count()) {
      FImages->Draw(c, icon.Left, icon.Top, n->ImageIndex);
    } else {
      c.Brush().SetColor(clBtnFace);
      c.Rectangle(icon);
      // The number is written without a background of its own; the solid style is needed again for
      // the fills that follow.
      c.Brush().SetStyle(bsClear);
      c.TextOut(icon.Left + 4, icon.Top + 1, QString::number(n->ImageIndex));
      c.Brush().SetStyle(bsSolid);
    }
    const bool selected = IsSelected(n);
    c.Brush().SetColor(selected ? clHighlight : Color());
    c.Font().SetColor(selected ? clHighlightText : Font().Color());
    const int tx = icon.Right + 4;
    c.FillRect(Rect(tx - 2, y, tx + c.TextWidth(n->Text) + 2, y + FItemHeight));
    c.TextOut(tx, y + (FItemHeight - c.TextHeight(n->Text)) / 2, n->Text);
    // Undoes the highlight colour, which would otherwise show in the next row's icon number.
    c.Font().SetColor(Font().Color());
  }
}

bool IsPointOnNodeImage(const TTreeView* ATree, int X, int Y) {
  return ATree && ATree->GetHitTestInfoAt(X, Y) == htOnIcon;
}
