#pragma once
// Helpers that windows use on whole groups of controls: resetting input
// controls to their defaults, enabling the library's controls, resetting and
// testing filter panels, blanking detail labels, switching a page control;
// and the two questions of the editing windows: whether to save changed data
// before leaving, and whether a window opened from a paged list can step
// further in it. Each helper walks the child controls of its container and
// enters only the kinds of containers its comment names.
//
// A control's Tag carries its default for ClearControl: the item index of a
// combo box, whether a check box is checked (odd: checked); 1000 or more on
// a combo box or an edit keeps it as it is.

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/ui/Classes.h"

class TLigNav;
class TComponent;
class TControl;
class TLigAdvPages;
class TLigGrid;

extern const QString SaveChangesQuestion;
extern const QString ScrollStartWarning;
extern const QString ScrollEndWarning;

// Asks SaveChangesQuestion. Yes: AMayClose true, result true (save, then
// close); No: AMayClose true, result false; Cancel: AMayClose false, result
// false; the box closed otherwise leaves AMayClose and gives false.
bool AskSaveChanges(bool& AMayClose);
// Whether the list's current row can move one row back (ABackward) or on
// without leaving the cached rows; warns at the ends of the cached rows
// that are not the ends of the list.
bool CanScrollRecord(TLigGrid* AGrid, bool ABackward);

// Resets one control to its default: date and time pickers cleared, a pick
// filter's text emptied, a combo box's text emptied (editable styles) or
// item Tag selected, another edit's text emptied, a check box checked for
// an odd Tag; frames, panels, group boxes, page controls and pages are
// cleared whole; a memo emptied; anything else left.
void ClearControl(TControl* AControl);
// ClearControl on each child control of AContainer, then on each control
// it owns.
void ClearControls(TComponent* AContainer);
// Enabled of every library control among the components AContainer owns
// and its child controls; frames, panels, group boxes and the pages of page
// controls are entered.
void EnableLigControls(TComponent* AContainer, bool AEnabled);
// Visible child controls: filters and combo boxes reset, other edits
// emptied; panels and group boxes entered.
void ResetFilterControls(TControl* AContainer);
// Visible filters, date pickers and combo boxes lose their Modified flag;
// panels and group boxes entered (not frames or pages).
void ClearModifiedFlags(TControl* AContainer);
// Whether a visible filter, date picker, combo box or edit is modified;
// panels and group boxes entered (not frames or pages).
bool AnyControlModified(TControl* AContainer);
// Whether a visible filter is set: a range filter off its full range, a
// list filter with a chosen item, a combo box past its first item; panels
// entered (not group boxes).
bool AnyFilterSet(TControl* AContainer);
// Children whose Tag is ATag: labels and data infos show "---", memos are
// emptied; windowed children are entered.
void ClearTaggedLabels(TControl* AContainer, std::intptr_t ATag);
// Switches APages to page AIndex (by way of pages 0 and 1) when that page
// exists, shows its tab and is not active already; then the focusable
// control of that name owned by the page control's window takes the focus.
// Errors end it silently.
void ShowPageAndFocus(TLigAdvPages* APages, int AIndex, const QString& AControlName);

// The read-only state of a window shown without the right to edit its
// record, set from one place: every navigator the window owns (directly,
// through its frames or through the objects that build its lists) loses
// insert, edit, delete, post and abort, and the given controls that write
// at once are disabled. A navigator read-only already is left as it is;
// Apply(.., false) gives back only what an earlier Apply(.., true) took.
class TEditRightLock {
public:
  void Apply(TComponent* AWindow, bool AReadOnly, const std::vector<TControl*>& AWriters = {});
  // The navigators the lock holds read-only now.
  int LockedNavigators() const;

private:
  std::vector<TWeakRef<TLigNav>> FNavs;
  std::vector<TWeakRef<TControl>> FControls;
};
// Every navigator among the components AOwner owns and those they own.
std::vector<TLigNav*> OwnedNavigators(TComponent* AOwner);
