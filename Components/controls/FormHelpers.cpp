/*
 * Acts on whole groups of controls by walking a container's children, and in places the components
 * it owns, and choosing an action by each one's runtime type. The walkers of child controls go
 * through EachChild and call themselves again for the containers they enter. The type tests run
 * from derived to base classes, so their order decides what happens to a control. Two more helpers
 * serve windows that edit a record, and TEditRightLock remembers through weak references just what
 * it took away, so that a later Apply can give it back.
 */
#include "Components/controls/FormHelpers.h"

#include <vector>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigDataInfo.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

const QString SaveChangesQuestion =
    QStringLiteral("[big]Dane były zmieniane.||||Zapisać zmiany przed wyjściem?[/big]");
const QString ScrollStartWarning = QStringLiteral(
    "Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w pamięci).||Można wyjść z okna, "
    "przewinąć listę w górę i ponownie wejść do edycji.");
const QString ScrollEndWarning = QStringLiteral(
    "Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||Można wyjść z okna, "
    "przewinąć listę w dół i ponownie wejść do edycji.");

bool AskSaveChanges(bool& AMayClose) {
  switch (MsgConfirmation(SaveChangesQuestion)) {
    case mrYes: AMayClose = true; return true;
    case mrNo: AMayClose = true; return false;
    case mrCancel: AMayClose = false; return false;
    // AMayClose keeps the value the caller put in, so it has to be set before the call.
    default: return false;
  }
}

bool CanScrollRecord(TLigGrid* AGrid, bool ABackward) {
  // A missing grid or a negative sort scheme index gives a plain false, with no warning.
  if (!AGrid || AGrid->CurrentSortSchemeIndex() < 0) return false;
  const int row = AGrid->CurrentRow();
  if (ABackward) {
    // Rows count from 1. At row 1 with CacheBOF the list itself begins here, so the answer is a
    // silent false; without CacheBOF earlier records lie outside the cache and the warning says
    // so. Row 5 gives true either way.
    if (AGrid->CacheBOF() && row <= 1) return false;
    if (row <= 1) MsgWarning(ScrollStartWarning);
    return row > 1;
  }
  const int cached = AGrid->CachedRowsCurrent();
  // With 50 cached rows, row 49 gives true and row 50 false; at row 50 the warning shows only
  // while CacheEOF is false, that is when the list goes on past the cache.
  if (AGrid->CacheEOF() && row >= cached) return false;
  if (row >= cached) MsgWarning(ScrollEndWarning);
  return row < cached;
}

// ---------------------------------------------------------------- control groups

namespace {

// Null for a null pointer as well as for another type, so callers test only the result.
template <class T>
T* As(TComponent* AComponent) {
  return dynamic_cast<T*>(AComponent);
}

// Visits direct children only; going deeper is up to AVisit. The walk cannot be stopped early, so
// searches carry their own found flag. A container that is null or not windowed is skipped.
template <class F>
void EachChild(TControl* AContainer, F AVisit) {
  auto* win = As<TWinControl>(AContainer);
  if (!win) return;
  // A visit may change the children (a reset that rebuilds a control): walk a copy.
  std::vector<TControl*> children;
  for (int i = 0; i < win->ControlCount(); ++i) children.push_back(win->Controls(i));
  for (TControl* c : children) AVisit(c);
}

bool IsPanelOrGroupBox(TControl* AControl) { return As<TLigPanel>(AControl) || As<TLigGroupBox>(AControl); }

}  // namespace

// Date pickers, pick filters and combo boxes are edits too, so they are tested before TLigEdit;
// the other way round their text would just be emptied and a combo box would lose its default
// item.
void ClearControl(TControl* AControl) {
  if (!AControl) return;
  if (auto* d = As<TLigDatePicker>(AControl)) {
    d->Clear();
  } else if (auto* t = As<TLigTimePicker>(AControl)) {
    t->Clear();
  } else if (auto* p = As<TLigPickFilter>(AControl)) {
    p->SetText(QString());
  } else if (auto* cb = As<TLigComboBox>(AControl)) {
    if (cb->Tag >= 1000) return;
    // A list-style combo box with Tag 2 goes to item index 2; the editable styles ignore the Tag
    // below 1000 and end up empty.
    if (cb->Style() == csDropDown || cb->Style() == csSimple)
      cb->SetText(QString());
    else
      cb->SetItemIndex(int(cb->Tag));
  } else if (auto* e = As<TLigEdit>(AControl)) {
    if (e->Tag >= 1000) return;
    e->SetText(QString());
  } else if (auto* ch = As<TLigCheckBox>(AControl)) {
    // Comparing with 0 rather than 1 keeps negative odd Tags checked: -1 % 2 is -1 in C++.
    ch->SetChecked(ch->Tag % 2 != 0);
  } else if (As<TFrame>(AControl) || As<TLigPanel>(AControl) || As<TLigGroupBox>(AControl) ||
             As<TLigAdvPages>(AControl) || As<TLigAdvPage>(AControl)) {
    ClearControls(AControl);
  } else if (auto* m = As<TLigMemo>(AControl)) {
    m->Clear();
  }
}

void ClearControls(TComponent* AContainer) {
  if (!AContainer) return;
  if (auto* c = As<TControl>(AContainer)) EachChild(c, [](TControl* AChild) { ClearControl(AChild); });
  // Owned controls may sit anywhere in the window, not just directly in the container. One that is
  // also a child is reset a second time, to the same default.
  std::vector<TControl*> owned;
  for (int i = 0; i < AContainer->ComponentCount(); ++i)
    if (auto* c = As<TControl>(AContainer->Components(i))) owned.push_back(c);
  for (TControl* c : owned) ClearControl(c);
}

void EnableLigControls(TComponent* AContainer, bool AEnabled) {
  if (!AContainer) return;
  auto visit = [AEnabled](TComponent* AItem) {
    // A library control is switched itself and not entered, so this test has to come before the
    // container tests.
    if (auto* l = As<TLigControl>(AItem)) {
      l->SetEnabled(AEnabled);
    } else if (auto* pages = As<TLigAdvPages>(AItem)) {
      for (int i = 0; i < pages->PageCount(); ++i) EnableLigControls(pages->GetPage(i), AEnabled);
    } else if (As<TFrame>(AItem) || As<TLigPanel>(AItem) || As<TLigGroupBox>(AItem) || As<TLigAdvPage>(AItem)) {
      EnableLigControls(AItem, AEnabled);
    }
  };
  // Copied first, so that the visits do not run over a list that may change.
  std::vector<TComponent*> items;
  for (int i = 0; i < AContainer->ComponentCount(); ++i) items.push_back(AContainer->Components(i));
  for (TComponent* c : items) visit(c);
  if (auto* c = As<TControl>(AContainer)) EachChild(c, [&](TControl* AChild) {
      // A child the container also owns was done above.
      if (AChild->Owner() != AContainer) visit(AChild);
    });
}

void ResetFilterControls(TControl* AContainer) {
  EachChild(AContainer, [](TControl* c) {
    // A hidden container is skipped with all it holds, so filters inside it keep their values.
    if (!c->Visible()) return;
    if (auto* f = As<TLigDateTimeFilter>(c)) f->Reset();
    else if (auto* r = As<TLigRangeFilter>(c)) r->Reset();
    else if (auto* l = As<TLigFilter>(c)) l->Reset();
    else if (auto* p = As<TLigPickFilter>(c)) p->Reset();
    else if (auto* cb = As<TLigComboBox>(c)) cb->Reset();
    else if (auto* e = As<TLigEdit>(c)) e->SetText(QString());
    else if (IsPanelOrGroupBox(c)) ResetFilterControls(c);
  });
}

void ClearModifiedFlags(TControl* AContainer) {
  EachChild(AContainer, [](TControl* c) {
    if (!c->Visible()) return;
    if (As<TLigDateTimeFilter>(c) || As<TLigDatePicker>(c) || As<TLigRangeFilter>(c) || As<TLigFilter>(c) ||
        As<TLigPickFilter>(c) || As<TLigComboBox>(c))
      As<TLigEdit>(c)->SetModified(false);
    else if (IsPanelOrGroupBox(c))
      ClearModifiedFlags(c);
  });
}

bool AnyControlModified(TControl* AContainer) {
  bool found = false;
  EachChild(AContainer, [&](TControl* c) {
    // Once one modified control is found, the remaining visits return at once and cannot overwrite
    // the result.
    if (found || !c->Visible()) return;
    if (auto* e = As<TLigEdit>(c)) found = e->Modified();
    else if (IsPanelOrGroupBox(c)) found = AnyControlModified(c);
  });
  return found;
}

bool AnyFilterSet(TControl* AContainer) {
  bool found = false;
  EachChild(AContainer, [&](TControl* c) {
    if (found || !c->Visible()) return;
    // Index 0 of a combo box counts as no filter, and so does -1, no selection.
    if (auto* r = As<TLigRangeFilter>(c)) found = !r->FullRange();
    else if (auto* l = As<TLigFilter>(c)) found = l->ChoosenCount() >= 1;
    else if (auto* cb = As<TLigComboBox>(c)) found = cb->ItemIndex() > 0;
    else if (As<TLigPanel>(c)) found = AnyFilterSet(c);
  });
  return found;
}

void ClearTaggedLabels(TControl* AContainer, std::intptr_t ATag) {
  EachChild(AContainer, [ATag](TControl* c) {
    // The Tag decides only for labels and memos; a windowed child is entered whatever its own Tag.
    // Visibility is not tested, so details on hidden pages are blanked as well.
    const bool tagged = c->Tag == ATag;
    if (As<TLigLabel>(c) || As<TLigDataInfo>(c) || As<TLabel>(c)) {
      if (tagged) c->SetCaption(QStringLiteral("---"));
    } else if (auto* m = As<TLigMemo>(c)) {
      if (tagged) m->Clear();
    } else if (As<TWinControl>(c)) {
      ClearTaggedLabels(c, ATag);
    }
  });
}

void ShowPageAndFocus(TLigAdvPages* APages, int AIndex, const QString& AControlName) {
  try {
    if (!APages || AIndex < 0 || AIndex >= APages->PageCount()) return;
    TLigAdvPage* page = APages->GetPage(AIndex);
    // If the page is active already the method ends here, so the focus stays where it is.
    if (!page || !page->TabVisible() || APages->ActivePageIndex() == AIndex) return;
    APages->SetActivePageIndex(0);
    if (APages->PageCount() > 1) APages->SetActivePageIndex(1);
    APages->SetActivePageIndex(AIndex);
    const QString name = AControlName.trimmed();
    if (name.isEmpty()) return;
    TComponent* window = APages->Owner();
    if (!window) return;
    // The search covers what the page control's owner owns directly, and the name must match in
    // case too.
    for (int i = 0; i < window->ComponentCount(); ++i) {
      auto* f = As<TLigCustomFocusable>(window->Components(i));
      if (f && f->Name() == name && f->CanFocus()) f->SetFocus();
    }
  } catch (...) {
  }
}

std::vector<TLigNav*> OwnedNavigators(TComponent* AOwner) {
  std::vector<TLigNav*> out;
  if (!AOwner) return out;
  // An explicit stack replaces recursion. A component has one owner, so it is pushed once and no
  // navigator is listed twice.
  std::vector<TComponent*> todo{AOwner};
  while (!todo.empty()) {
    TComponent* c = todo.back();
    todo.pop_back();
    for (int i = 0; i < c->ComponentCount(); ++i) {
      TComponent* item = c->Components(i);
      if (auto* nav = As<TLigNav>(item)) out.push_back(nav);
      todo.push_back(item);
    }
  }
  return out;
}

// Releases first, then locks anew. Controls still locked by an earlier call would otherwise look
// as if someone else had locked them, be skipped below and drop out of the lists, and nothing
// would release them later.
void TEditRightLock::Apply(TComponent* AWindow, bool AReadOnly, const std::vector<TControl*>& AWriters) {
  for (const TWeakRef<TLigNav>& n : FNavs)
    if (TLigNav* nav = n.Get()) nav->SetReadOnlyButtons(false);
  for (const TWeakRef<TControl>& c : FControls)
    if (TControl* control = c.Get()) control->SetEnabled(true);
  FNavs.clear();
  FControls.clear();
  if (!AReadOnly) return;
  for (TLigNav* nav : OwnedNavigators(AWindow)) {
    // Not recorded, so the release leaves this navigator read-only.
    if (nav->ReadOnlyButtons()) continue;
    nav->SetReadOnlyButtons(true);
    FNavs.emplace_back(nav);
  }
  for (TControl* c : AWriters) {
    // Also covers a control listed twice: the second time it is disabled already and is not
    // recorded again.
    if (!c || !c->Enabled()) continue;
    c->SetEnabled(false);
    FControls.emplace_back(c);
  }
}

int TEditRightLock::LockedNavigators() const {
  int n = 0;
  // A navigator destroyed since Apply gives null and is not counted.
  for (const TWeakRef<TLigNav>& nav : FNavs)
    if (nav.Get()) ++n;
  return n;
}
