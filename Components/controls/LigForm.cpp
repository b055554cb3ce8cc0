/*
 * Implements the windows and frames that host the owner-drawn controls, which have no system focus
 * of their own. The window receives keys and wheel turns and passes them to FocusedControl, the
 * pointer that says which control holds the logical focus. Tab moves that pointer by searching the
 * container of the focused control first and then its neighbouring containers, in tab order.
 * Enter, Esc and Alt+letter are matched with buttons and captions found by walking the control
 * tree. Forms and frames also combine their own enabled and visible flags with the rights overlay,
 * and hand layout loading and saving to the components they own.
 */
#include "Components/controls/LigForm.h"

#include <algorithm>
#include <vector>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"

QString UserLayout;
// Starts as null and is passed to FuncRightsHook as it is, so an installed hook has to cope with a
// null pointer.
TUserFuncRights* UserFuncRights = nullptr;
TFuncRightsHook FuncRightsHook;

namespace {

// The traversal went deeper than the window can nest.
struct EDepthLimit {};

// Bounds both the recursion and the container steps of one traversal. Depth 0 to 50 is allowed;
// the recursive searches throw EDepthLimit at 51, and FocusNextControl then leaves the focus where
// it was.
constexpr int MaxDepth = 50;

bool IsPage(const TControl* C) { return dynamic_cast<const ILigTabPage*>(C) != nullptr; }
bool IsPageControl(const TControl* C) { return dynamic_cast<const ILigPageControl*>(C) != nullptr; }

bool Usable(const TControl* C) { return C->Visible() && C->Enabled(); }

// Gives the control only if Tab may stop on it now, otherwise null. The searches and
// HasFocusableChild share this test, so they agree on what counts as a stop.
TLigCustomFocusable* AsFocusable(TControl* C) {
  auto* f = dynamic_cast<TLigCustomFocusable*>(C);
  if (!f || !f->TabStop() || !Usable(f) || !f->CanFocus()) return nullptr;
  return f;
}

bool HasFocusableChild(const TWinControl* C) {
  for (int i = 0; i < C->ControlCount(); ++i)
    if (AsFocusable(C->Controls(i))) return true;
  return false;
}

// Hidden and disabled containers are left out, so the traversal does not enter them. The stable
// sort keeps containers of equal TabOrder in child order, in both directions. The cast relies on
// IsWindowed() being true only for TWinControl descendants.
std::vector<TWinControl*> WindowedChildren(const TWinControl* C, bool ADescending) {
  std::vector<TWinControl*> list;
  for (int i = 0; i < C->ControlCount(); ++i) {
    TControl* c = C->Controls(i);
    if (c->IsWindowed() && Usable(c)) list.push_back(static_cast<TWinControl*>(c));
  }
  std::stable_sort(list.begin(), list.end(), [ADescending](TWinControl* a, TWinControl* b) {
    return ADescending ? a->TabOrder() > b->TabOrder() : a->TabOrder() < b->TabOrder();
  });
  return list;
}

// Takes the container's own control with the lowest TabOrder above ALimit, and only when there is
// none goes down into the child containers, each searched from -1. With orders 0, 2, 5 and a limit
// of 2 it returns 5; with a limit of 5 it moves on to the children. The comparison is strict, so a
// sibling with the same order as the limit is passed over.
TLigCustomFocusable* SearchForward(TWinControl* C, int ALimit, int ADepth) {
  if (ADepth > MaxDepth) throw EDepthLimit{};
  TLigCustomFocusable* best = nullptr;
  for (int i = 0; i < C->ControlCount(); ++i) {
    TLigCustomFocusable* f = AsFocusable(C->Controls(i));
    if (f && f->TabOrder() > ALimit && (!best || f->TabOrder() < best->TabOrder())) best = f;
  }
  if (best) return best;
  for (TWinControl* w : WindowedChildren(C, false))
    if (TLigCustomFocusable* f = SearchForward(w, -1, ADepth + 1)) return f;
  return nullptr;
}

// Mirrors SearchForward for the container's own controls: the highest TabOrder below ALimit. Child
// containers are entered only at window level, because elsewhere PrevContainer has already led
// through them before it climbs to their parent.
TLigCustomFocusable* SearchBackward(TWinControl* C, int ALimit, bool AWindowLevel, int ADepth) {
  if (ADepth > MaxDepth) throw EDepthLimit{};
  TLigCustomFocusable* best = nullptr;
  for (int i = 0; i < C->ControlCount(); ++i) {
    TLigCustomFocusable* f = AsFocusable(C->Controls(i));
    if (f && f->TabOrder() < ALimit && (!best || f->TabOrder() > best->TabOrder())) best = f;
  }
  if (best || !AWindowLevel) return best;
  for (TWinControl* w : WindowedChildren(C, true)) {
    TWinControl* deepest = w;
    // Follows the last child container downwards and stops at the first one that has a focusable
    // control of its own or no usable child containers. If that one gives nothing, the container
    // the descent started from is tried as well.
    for (int d = 0; d <= MaxDepth; ++d) {
      const auto kids = WindowedChildren(deepest, true);
      if (kids.empty() || HasFocusableChild(deepest)) break;
      deepest = kids.front();
    }
    if (TLigCustomFocusable* f = SearchBackward(deepest, 10000, false, ADepth + 1)) return f;
    if (deepest != w)
      if (TLigCustomFocusable* f = SearchBackward(w, 10000, false, ADepth + 1)) return f;
  }
  return nullptr;
}

// Picks the container to search after C: the next sibling by TabOrder, otherwise whatever follows
// the parent. After the last container directly in the window it returns to the window if that has
// focusable controls of its own, else to its first child container, which closes the circle.
TWinControl* NextContainer(TWinControl* C, TWinControl* AWindow, int ADepth) {
  if (ADepth > MaxDepth) throw EDepthLimit{};
  // A page or page control ends the climb, so Tab pressed inside a page does not carry the focus
  // out of it.
  if (IsPage(C) || IsPageControl(C)) return nullptr;
  TWinControl* p = C->Parent();
  if (!p || C == AWindow) {
    const auto kids = WindowedChildren(AWindow, false);
    return kids.empty() ? nullptr : kids.front();
  }
  TWinControl* best = nullptr;
  for (TWinControl* w : WindowedChildren(p, false))
    if (w != C && w->TabOrder() > C->TabOrder()) {
      best = w;
      break;
    }
  if (best) return best;
  if (p == AWindow) {
    if (HasFocusableChild(AWindow)) return AWindow;
    const auto kids = WindowedChildren(AWindow, false);
    return kids.empty() ? nullptr : kids.front();
  }
  return NextContainer(p, AWindow, ADepth + 1);
}

// In forward order a container's own controls come before its children, so going backward has to
// begin in the last container of the deepest level.
TWinControl* DeepestLast(TWinControl* C) {
  for (int d = 0; d <= MaxDepth; ++d) {
    const auto kids = WindowedChildren(C, true);
    if (kids.empty()) return C;
    C = kids.front();
  }
  throw EDepthLimit{};
}

// Steps back to the deepest last container of the preceding sibling, or to the parent when no
// sibling has a lower TabOrder. From the window itself it goes round to the window's last
// container.
TWinControl* PrevContainer(TWinControl* C, TWinControl* AWindow, int ADepth) {
  if (ADepth > MaxDepth) throw EDepthLimit{};
  if (IsPage(C) || IsPageControl(C)) return nullptr;
  TWinControl* p = C->Parent();
  if (!p || C == AWindow) {
    const auto kids = WindowedChildren(AWindow, true);
    return kids.empty() ? nullptr : DeepestLast(kids.front());
  }
  const auto siblings = WindowedChildren(p, true);
  for (TWinControl* w : siblings)
    if (w != C && w->TabOrder() < C->TabOrder()) return DeepestLast(w);
  // The first container of its parent goes back to the parent's own controls.
  return p;
}

// Depth-first over the child controls (into visible windowed ones); the
// visit returns true to stop.
bool ForEachControl(TWinControl* ARoot, const std::function<bool(TControl*)>& AVisit) {
  for (int i = 0; i < ARoot->ControlCount(); ++i) {
    TControl* c = ARoot->Controls(i);
    if (AVisit(c)) return true;
    if (c->IsWindowed() && c->Visible() && ForEachControl(static_cast<TWinControl*>(c), AVisit)) return true;
  }
  return false;
}

// The first match in depth-first order wins. Hidden or disabled buttons are skipped, and those
// inside a hidden container are not reached at all.
ILigButton* FindButton(TWinControl* AWindow, const std::function<bool(ILigButton*)>& AWanted) {
  ILigButton* found = nullptr;
  ForEachControl(AWindow, [&](TControl* c) {
    auto* b = dynamic_cast<ILigButton*>(c);
    if (b && c->Visible() && c->Enabled() && AWanted(b)) {
      found = b;
      return true;
    }
    return false;
  });
  return found;
}

bool HasVisibleDefaultButton(TWinControl* AWindow) {
  bool found = false;
  ForEachControl(AWindow, [&](TControl* c) {
    auto* b = dynamic_cast<ILigButton*>(c);
    return found = b && b->IsDefaultButton() && c->Visible();
  });
  return found;
}

// Looks at owned components, not at child controls, and goes one level further into frames. A grid
// counts only when it has been created and shown and has a row in editing.
ILigFormGrid* FindEditingGrid(TComponent* AWindow) {
  for (int i = 0; i < AWindow->ComponentCount(); ++i) {
    TComponent* c = AWindow->Components(i);
    if (auto* g = dynamic_cast<ILigFormGrid*>(c); g && g->CreatedAndShowed() && g->EditingRow()) return g;
    if (dynamic_cast<TLigFrame*>(c))
      for (int k = 0; k < c->ComponentCount(); ++k)
        if (auto* g = dynamic_cast<ILigFormGrid*>(c->Components(k)); g && g->CreatedAndShowed() && g->EditingRow())
          return g;
  }
  return nullptr;
}

// "&Zapisz" gives Z. Without a sign, or with the sign as the last character, the result is 10000,
// the same mark GetShortcutKey uses; HandleAccelerator gets only characters below 128, so it
// cannot match.
Word AcceleratorOf(const QString& ACaption) {
  const qsizetype p = ACaption.indexOf(QLatin1Char('&'));
  if (p < 0 || p == ACaption.size() - 1) return 10000;
  return UpperCaseCharPL(ACaption[p + 1]).unicode();
}

// Drops every exception, EAbort included. The work stops at the point of the throw and what it had
// done by then stays, so the order of steps inside the lambda matters.
template <class F>
void Swallow(F&& AWork) {
  try {
    AWork();
  } catch (...) {
  }
}

}  // namespace

// A form "Orders" with a frame "frItems" gives "Orders.frItems"; outside a frame only the form
// name is returned.
QString LayoutOwnerText(const TControl* AControl) {
  QString form, frame;
  FindOwnerFormAndFrame(AControl, form, frame);
  return frame.isEmpty() ? form : form + QLatin1Char('.') + frame;
}

// A frame is tested first and loads the components it owns by itself, so each layout is handled by
// its direct owner. A failure inside a frame is caught in that frame, while one thrown by another
// participant ends this loop and is caught by the caller.
void LoadOwnedLayouts(TComponent* AOwner) {
  for (int i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* c = AOwner->Components(i);
    if (auto* f = dynamic_cast<TLigFrame*>(c))
      f->LoadLayout();
    else if (auto* p = dynamic_cast<ILayoutParticipant*>(c))
      p->LoadLayout(UserLayout);
  }
}

void SaveOwnedLayouts(TComponent* AOwner) {
  for (int i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* c = AOwner->Components(i);
    if (auto* f = dynamic_cast<TLigFrame*>(c))
      f->SaveLayout();
    else if (auto* p = dynamic_cast<ILayoutParticipant*>(c))
      p->SaveLayout(UserLayout);
  }
}

// ---------------------------------------------------------------- TLigForm

TLigForm::TLigForm(TComponent* AOwner) : TForm(AOwner) {
  // FbCreating stays set until AfterConstruction, and the hourglass is shown for the same span.
  FbCreating = true;
  Swallow([this] {
    FSavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  });
}

TLigForm::TLigForm(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner) {
  // The style is only remembered here and applied in AfterConstruction, once the constructors of
  // derived windows have run.
  FCreateStyle = AStyle;
  FWithStyle = true;
}

TLigForm::~TLigForm() {
  // Still true only when AfterConstruction did not get as far as clearing it, for example after a
  // derived constructor threw. Without this the hourglass would stay on the screen.
  if (FbCreating) Swallow([this] { Screen->SetCursor(FSavedCursor); });
}

void TLigForm::AfterConstruction() {
  if (FWithStyle && FCreateStyle != fsNormal) SetFormStyle(FCreateStyle);
  MaxBoundTop = 0;
  FLayoutLoaded = false;
  FbCreating = false;
  Swallow([this] { Screen->SetCursor(FSavedCursor); });
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TCustomPanel*>(Components(i))) p->FullRepaint = false;
  // Depends on which constructor was used, not on the style: a window given fsNormal explicitly is
  // not double buffered either.
  DoubleBuffered = !FWithStyle;
  TForm::AfterConstruction();
}

void TLigForm::BeforeDestruction() {
  // Cleared before the base class begins the teardown, so no key or wheel turn is sent to a
  // control being destroyed. FDestroyed makes KeyMessage leave everything to TForm from here on.
  FocusedControl = nullptr;
  FDestroyed = true;
  TForm::BeforeDestruction();
}

bool TLigForm::CanFocus() const { return TForm::CanFocus() && Visible() && Enabled(); }

void TLigForm::TakeFocus() { TakeWidgetFocus(true); }

bool TLigForm::Enabled() const { return FOwnEnabled && !FBlocked; }

void TLigForm::SetEnabled(bool AValue) {
  // While the window is blocked a request to enable it is stored as false, not kept for later.
  // SetVisible does the same with BlockVis.
  FOwnEnabled = AValue && !FBlocked;
  TForm::SetEnabled(FOwnEnabled);
  Invalidate();
}

bool TLigForm::Visible() const { return TForm::Visible() && FOwnVisible && !FBlockVis; }

void TLigForm::SetVisible(bool AValue) {
  FOwnVisible = AValue && !FBlockVis;
  try {
    TForm::SetVisible(FOwnVisible);
  } catch (const Exception&) {
  }
}

void TLigForm::SetBlocked(bool AValue) {
  FBlocked = AValue;
  // Runs the stored flag through SetEnabled again, so that the new overlay value reaches TForm
  // too.
  SetEnabled(FOwnEnabled);
}

void TLigForm::SetBlockVis(bool AValue) {
  FBlockVis = AValue;
  SetVisible(FOwnVisible);
}

void TLigForm::DoShow() {
  TForm::DoShow();
  // The layout is read at the first showing only; hiding the window and showing it again keeps the
  // current state.
  if (FLayoutLoaded) return;
  Swallow([this] {
    LoadLayout();
    // Set before AfterLoadFilters, so an action that throws there does not cause the layout to be
    // loaded again at the next showing. The filters run after the layout because they may depend
    // on the values it restores.
    FLayoutLoaded = true;
    AfterLoadFilters();
  });
}

void TLigForm::DoClose(TCloseAction& AAction) {
  Swallow([this] { SaveLayout(); });
  TForm::DoClose(AAction);
}

void TLigForm::LoadLayout() {
  Swallow([this] { LoadOwnedLayouts(this); });
}

void TLigForm::SaveLayout() {
  Swallow([this] { SaveOwnedLayouts(this); });
}

// Runs each action named acApplyFilter that has a handler, among the window's own components and
// those of its direct frames. The name is compared exactly, so renaming such an action disconnects
// it.
void TLigForm::AfterLoadFilters() {
  auto run = [this](TComponent* C) {
    if (C->Name() != QLatin1String("acApplyFilter")) return false;
    auto* a = dynamic_cast<TBasicAction*>(C);
    if (a && a->OnExecute) {
      a->OnExecute(this);
      return true;
    }
    return false;
  };
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (run(c)) continue;
    if (dynamic_cast<TLigFrame*>(c))
      for (int k = 0; k < c->ComponentCount(); ++k) run(c->Components(k));
  }
  FAfterLoadFilters = true;
}

void TLigForm::ReloadConfig() {
  Swallow([this] {
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (auto* f = dynamic_cast<TLigFrame*>(c))
        f->ReloadConfig();
      else if (auto* g = dynamic_cast<ILigFormGrid*>(c); g && g->CreatedAndShowed() && !FbCreating)
        g->RefreshRows();
    }
    // The rights are applied last, after the frames and grids have been refreshed.
    if (FuncRightsHook) FuncRightsHook(UserFuncRights, this);
  });
}

int TLigForm::ShowModal() {
  // Tries to bring the window into the state a modal call needs, then checks the result. A blocked
  // window stays disabled through SetEnabled(true) and ends in the exception below. Both the
  // overlay state and TForm's own are tested, since SetVisible swallows errors and the two can
  // differ.
  if (!Enabled() || !TForm::Enabled()) SetEnabled(true);
  if (Visible() || TForm::Visible()) SetVisible(false);
  if (Visible() || TForm::Visible()) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal!"));
  if (!Enabled() || !TForm::Enabled())
    throw EInvalidOperation(QStringLiteral("Cannot make a not Enabled window modal!"));
  if (InModal()) throw EInvalidOperation(QStringLiteral("Cannot make window with (fsModal in FFormState) modal!"));
  if (FormStyle() == fsMDIChild) throw EInvalidOperation(QStringLiteral("Cannot make a MDIChild window modal!"));
  // Shown modally while the rights keep it hidden, the window would wait
  // for an answer nobody can give.
  if (FBlockVis) throw EInvalidOperation(QStringLiteral("Cannot make a window hidden by BlockVis modal!"));
  return TForm::ShowModal();
}

// Focus traversal --------------------------------------------------------------

void TLigForm::FocusNextControl(TDirection ADirection) {
  const bool back = ADirection == diBackward;
  TWinControl* container = this;
  // Limits just outside the orders in use: -1 lets order 0 be found going forward, and 10000 any
  // order up to 9999 going backward.
  int limit = back ? 10000 : -1;
  bool wrap = false;
  if (FocusedControl && FocusedControl->Parent()) {
    container = FocusedControl->Parent();
    limit = FocusedControl->TabOrder();
    // With wrap the search stays in this container: after its end it starts once more from the
    // other side instead of moving to a neighbour.
    wrap = FocusedControl->TabInParent || IsPage(container);
  }
  TLigCustomFocusable* found = nullptr;
  try {
    found = back ? SearchBackward(container, limit, container == this, 0) : SearchForward(container, limit, 0);
    if (!found && !wrap) {
      TWinControl* cur = container;
      for (int step = 0; step <= MaxDepth && !found; ++step) {
        TWinControl* next;
        try {
          next = back ? PrevContainer(cur, this, 0) : NextContainer(cur, this, 0);
        } catch (const EDepthLimit&) {
          // Passed on to the outer handler, which gives up silently; other standard exceptions are
          // reported in a box.
          throw;
        } catch (const std::exception& e) {
          MsgError(QStringLiteral("(TLigForm.FindWinControl_TO) Exception: ") + QString::fromUtf8(e.what()));
          return;
        }
        if (!next) break;
        found = back ? SearchBackward(next, 10000, next == this, 0) : SearchForward(next, -1, 0);
        // The starting container is searched a second time, now over its full range, before the
        // loop ends. That is how Tab comes back to its first control when no other container has a
        // stop.
        if (found || next == container) break;
        cur = next;
      }
    }
    if (!found && wrap)
      found = back ? SearchBackward(container, 10000, container == this, 0) : SearchForward(container, -1, 0);
  } catch (const EDepthLimit&) {
    return;
  } catch (...) {
    return;
  }
  if (!found || found == FocusedControl) return;
  Swallow([found] { found->SetFocused(true); });
}

// Keyboard -------------------------------------------------------------------------

void TLigForm::PressDefaultOrCancel(bool ADefault, bool& AFound) {
  ILigButton* b = FindButton(
      this, [ADefault](ILigButton* x) { return ADefault ? x->IsDefaultButton() : x->IsCancelButton(); });
  AFound = b != nullptr;
  if (b) b->PressButton();
}

// A button and a caption may share a letter: the button is pressed first and the captioned control
// then takes the focus. Alt+W posts the row being edited only when neither of them used the
// letter.
bool TLigForm::HandleAccelerator(QChar AChar) {
  const Word letter = UpperCaseCharPL(AChar).unicode();
  bool found = false;
  if (ILigButton* b = FindButton(this, [letter](ILigButton* x) { return AcceleratorOf(x->ButtonCaption()) == letter; })) {
    found = true;
    b->PressButton();
  }
  TLigCaptionable* target = nullptr;
  ForEachControl(this, [&](TControl* c) {
    auto* cap = dynamic_cast<TLigCaptionable*>(c);
    if (cap && cap->GetShortcutKey() == letter && cap->CanFocus()) {
      target = cap;
      return true;
    }
    return false;
  });
  if (target) {
    found = true;
    target->SetFocus();
  }
  if (found) return true;
  if (letter == 'W') {
    if (ILigFormGrid* g = FindEditingGrid(this)) {
      g->PostRow();
      g->FocusGrid();
      return true;
    }
  }
  return false;
}

void TLigForm::SwitchPage(bool AForward) {
  ILigPageControl* pages = nullptr;
  // Uses the first page control met in the depth-first walk, and the visit stops there.
  ForEachControl(this, [&](TControl* c) { return (pages = dynamic_cast<ILigPageControl*>(c)) != nullptr; });
  if (!pages || pages->PageCount() <= 0) return;
  const int n = pages->PageCount();
  int i = pages->ActivePageIndex() + (AForward ? 1 : -1);
  // The index goes round: of 3 pages, forward from 2 gives 3 and so 0, backward from 0 gives -1
  // and so 2.
  if (i >= n) i = 0;
  if (i < 0) i = n - 1;
  pages->SetActivePageIndex(i);
}

void TLigForm::KeyMessage(TKeyMessage& M) {
  if (Loading() || Destroying() || FDestroyed) {
    TForm::KeyMessage(M);
    return;
  }
  try {
    TLigCustomFocusable* target = FocusedControl;
    switch (M.Kind) {
      case TKeyMessage::KeyDown:
        // Tab is consumed here and its KeyUp below; the move of the focus happens on character 9.
        // Only Ctrl+Tab acts at this point, with Shift reversing the direction.
        if (M.Key == VK_TAB) {
          if (M.Shift.Contains(ssCtrl)) SwitchPage(!M.Shift.Contains(ssShift));
          return;
        }
        // With a default button visible, Enter is meant for the button, which character 13
        // presses. The focused control therefore gets neither the KeyDown nor the KeyUp.
        if (M.Key == VK_RETURN && HasVisibleDefaultButton(this)) return;
        if (target)
          target->KeyDown(M.Key, M.Shift);
        else if (KeyPreview)
          TWinControl::KeyDown(M.Key, M.Shift);
        return;
      case TKeyMessage::KeyUp:
        if (M.Key == VK_TAB) return;
        if (M.Key == VK_RETURN && HasVisibleDefaultButton(this)) return;
        if (target)
          target->KeyUp(M.Key, M.Shift);
        else if (KeyPreview)
          TWinControl::KeyUp(M.Key, M.Shift);
        return;
      case TKeyMessage::Char: {
        QChar ch = M.CharCode;
        const bool alt = M.Shift.Contains(ssAlt), ctrl = M.Shift.Contains(ssCtrl);
        if (ch == QChar(9)) {
          if (alt) return;
          FocusNextControl(M.Shift.Contains(ssShift) ? diBackward : diForward);
          // The logical focus lives in FocusedControl, so no windowed control may remain active
          // beside it.
          if (ActiveControl()) SetActiveControl(nullptr);
        } else if (ch == QChar(13)) {
          bool found = false;
          PressDefaultOrCancel(true, found);
          if (found) return;
        } else if (ch == QChar(27)) {
          bool found = false;
          // The result is not used to return: Esc goes on to the focused control even after the
          // cancel button was pressed.
          PressDefaultOrCancel(false, found);
        } else if (alt && !ctrl && ch.unicode() < 128 && ch.isLetterOrNumber()) {
          if (HandleAccelerator(ch)) return;
        }
        // Read again because the branches above may have moved or cleared the focus. After Tab the
        // character therefore goes to the newly focused control.
        target = FocusedControl;
        if (!target) {
          if (KeyPreview) TWinControl::KeyPress(ch);
          return;
        }
        target->KeyPress(ch);
        // Tests M.CharCode because KeyPress takes ch by reference and may change it. The KeyUp is
        // sent only if the focus stayed, so a control left by Enter does not get it.
        if (M.CharCode == QChar(13) && FocusedControl == target) {
          Word key = VK_RETURN;
          target->KeyUp(key, M.Shift);
        }
        return;
      }
    }
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (IsDevEnvironmentRunning())
      ErrorIgn(QStringLiteral("WNDPROC_EX_3"), QStringLiteral("Exception in <b>TLigForm.WndProc</b> for: ") + Name() +
                                                   QStringLiteral("||") + QString::fromUtf8(e.what()));
  } catch (...) {
  }
}

void TLigForm::WheelMessage(TShiftState AShift, int AWheelDelta, TPoint AMousePos) {
  // The wheel acts on the focused control, whatever lies under the pointer.
  if (!FocusedControl) return;
  Swallow([&] { FocusedControl->DoMouseWheel(AShift, AWheelDelta, AMousePos); });
}

void TLigForm::Activate() {
  TForm::Activate();
  if (CanFocus() && !HasWidgetFocus()) TakeWidgetFocus();
}

void TLigForm::Deactivate() {
  if (TLigCustomFocusable* f = FocusedControl) {
    // The pointer is cleared before SetFocused(false), so code run by that call already finds the
    // window without a focused control; the local f keeps the address for it.
    FocusedControl = nullptr;
    Swallow([f] { f->SetFocused(false); });
  }
  TForm::Deactivate();
}

// ---------------------------------------------------------------- TLigFrame

TLigFrame::TLigFrame(TComponent* AOwner) : TFrame(AOwner) {}

TLigFrame::~TLigFrame() = default;

void TLigFrame::BeforeDestruction() {
  FDestroyed = true;
  TFrame::BeforeDestruction();
}

bool TLigFrame::Enabled() const { return FEnabled && !FBlocked; }

void TLigFrame::SetEnabled(bool AValue) {
  FEnabled = AValue && !FBlocked;
  TFrame::SetEnabled(FEnabled);
}

bool TLigFrame::Visible() const { return FVisible && !FBlockVis; }

void TLigFrame::SetVisible(bool AValue) {
  FVisible = AValue && !FBlockVis;
  TFrame::SetVisible(FVisible);
}

void TLigFrame::SetBlocked(bool AValue) {
  FBlocked = AValue;
  SetEnabled(FEnabled);
  // Only blocking is passed on to the controls inside; there is no matching call when the frame is
  // unblocked.
  if (AValue) SetControlsBlocked(this, true);
}

void TLigFrame::SetBlockVis(bool AValue) {
  FBlockVis = AValue;
  SetVisible(FVisible);
}

void TLigFrame::ReloadConfig() {
  if (FuncRightsHook) FuncRightsHook(UserFuncRights, this);
}

void TLigFrame::LoadLayout() {
  Swallow([this] {
    LoadOwnedLayouts(this);
    AfterLoadFilters();
  });
}

void TLigFrame::SaveLayout() {
  Swallow([this] { SaveOwnedLayouts(this); });
}

namespace {

// Goes through the whole tree below the container, hidden controls included, so captions on pages
// not yet shown are fitted too.
void FitCaptions(TWinControl* AContainer) {
  for (int i = 0; i < AContainer->ControlCount(); ++i) {
    TControl* c = AContainer->Controls(i);
    if (auto* k = dynamic_cast<TLigCaptionable*>(c)) k->FitCaption();
    if (auto* w = dynamic_cast<TWinControl*>(c)) FitCaptions(w);
  }
}

}  // namespace

void TLigFrame::SetParent(TWinControl* AParent) {
  TFrame::SetParent(AParent);
  // Being given a parent is not enough: the parent itself may not be in a window yet, and the
  // fitting waits until GetParentForm finds one.
  if (AParent && GetParentForm(this)) FitCaptions(this);
}

void TLigFrame::Resize() {
  TFrame::Resize();
  // SetBounds below can call Resize again; FGrowing stops that second round. During loading the
  // size is left as given.
  if (FGrowing || Loading()) return;
  // The frame keeps room for the extent its children scroll over.
  const int right = HorzScrollBar().Range(), bottom = VertScrollBar().Range();
  if (Width() >= right && Height() >= bottom) return;
  FGrowing = true;
  // Clears the flag on leaving the method even if SetBounds throws; otherwise the frame would not
  // grow again.
  struct TClear {
    bool& F;
    ~TClear() { F = false; }
  } clear{FGrowing};
  // Each dimension only grows: a frame of 300 x 200 with an extent of 400 x 150 becomes 400 x 200.
  SetBounds(Left(), Top(), std::max(Width(), right), std::max(Height(), bottom));
}
