/*
 * Turns a user's rights template into limits on live windows. LoadFuncRights fetches the
 * template's rows from the database into FItems; InstallFuncRights publishes that list together
 * with a hook that passes a window or frame to ApplyFuncRights. That method picks the rights whose
 * FORM equals the window's name, finds the component each one addresses and leaves the limiting to
 * ApplyLimit, which chooses its calls by the component's class. TAG is a bit mask with two
 * readings: buttons for a navigator, columns for a grid. Loading touches no window, so the rights
 * must be in the list before a window is passed in.
 */
#include "security/taUserFuncRights.h"

#include "Components/controls/LigControls.h"
#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigMenuItem.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"

#include <exception>

TUserFuncRight::TUserFuncRight(const QString& AForm, const QString& AComp, int ATag, int AType)
    : FORM(AForm), COMPONENT(AComp), TAG(ATag) {
  if (AType == 1) LIMIT_TYPE = ltDisabled;
  else if (AType == 2) LIMIT_TYPE = ltInvisible;
}

// The position in the array is the bit number, so the order of the names is part of the stored
// data's meaning and the loop bound must match the array's length. A mask of 192 (64 + 128) sets
// bits 6 and 7 and gives "onbInsert" and "onbDelete"; higher bits are ignored.
QStringList NavigatorButtonsOfMask(int ATag) {
  static const char* const buttons[] = {"onbFirst", "onbJumpUp", "onbPrior",   "onbNext",    "onbJumpDown",
                                        "onbLast",  "onbInsert", "onbDelete",  "onbEdit",    "onbPost",
                                        "onbAbort", "onbRefresh", "onbPrint",  "onbCount"};
  QStringList out;
  for (int bit = 0; bit < 14; ++bit)
    if (ATag & (1 << bit)) out << QString::fromLatin1(buttons[bit]);
  return out;
}

// The pointer stays owned by the list and dies with Clear or with the list itself.
TUserFuncRight* TUserFuncRights::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) {
    MsgError(QStringLiteral("(TUserFuncRights.GetUserFuncRight) Indeks uprawnienia (%1) poza zakresem (%2)")
                 .arg(AIndex)
                 .arg(Count()));
    return nullptr;
  }
  return FItems[AIndex].get();
}

// Rows are added to what the list already holds, so a caller that switches templates has to call
// Clear first.
bool TUserFuncRights::LoadFuncRights(const QString& AAccTemplCD) {
  try {
    // The template code goes into the statement: only a number is a template.
    bool numeric = false;
    const int templ = AAccTemplCD.trimmed().toInt(&numeric);
    // A blank code means no template: nothing is withheld and the load succeeds without a query.
    // Other text that is no number, such as "12a", fails the load.
    if (!numeric) return AAccTemplCD.trimmed().isEmpty();
    int rows = 0;
    QString reply = SendSELECT(QStringLiteral("ID00040009"), rows, 0, TQueryOptions(),
                               QStringLiteral("D.FORM, D.COMPONENT, D.TAG, R.LIMIT_TYPE"),
                               QStringLiteral("G_IFACE_ACC_RIGHTS R, G_IFACE_ACC_DESCR D"),
                               QStringLiteral("(R.ACCTEMPL_CD='%1') AND (R.FUNC_ID=D.FUNC_ID)").arg(templ));
    if (!IsResultOK(reply)) return false;
    TStringList forms, comps, tags, types;
    SplitQueryResult(QString(), reply, 2, {&forms, &comps, &tags, &types});
    // A broken reply leaves the columns short: fewer rights would mean fewer
    // restrictions, so such a load is a failure.
    if (forms.Count() != rows || comps.Count() != rows || tags.Count() != rows || types.Count() != rows)
      throw std::runtime_error("incomplete rights");
    // Nothing was added before the row counts were compared, so a reply refused there leaves the
    // list as it was.
    for (int i = 0; i < rows; ++i) {
      try {
        // The reply spells a missing COMPONENT as the text "null"; it becomes an empty string,
        // which ApplyFuncRights takes as a right on the window itself.
        const QString comp = comps[i] == QLatin1String("null") ? QString() : comps[i];
        Add(std::make_unique<TUserFuncRight>(forms[i], comp, tags[i].trimmed().toInt(), types[i].trimmed().toInt()));
      } catch (const std::exception&) {
        MsgError(QStringLiteral(
            "(TUserFuncRights.LoadFuncRights) Błąd przy budowaniu listy uprawnień do funkcji dla użytkownika !"));
      }
    }
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral(
        "(TUserFuncRights.LoadFuncRights) Błąd przy pobieraniu listy uprawnień do funkcji dla użytkownika !"));
    return false;
  }
}

// Both names are compared with case and without regard to wider rights: if the only right is on
// the whole of a form (empty COMPONENT), asking about one of its buttons still gives true.
bool TUserFuncRights::CheckRight(const QString& AForm, const QString& AComponent) const {
  for (const auto& item : FItems)
    if (item->FORM == AForm && item->COMPONENT == AComponent) return false;
  return true;
}

namespace {

// A menu item or action that the user may not use: disabled, no shortcut,
// and nothing left that could run or re-enable it.
void MakeInert(TMenuItem* AItem) {
  // The handlers are cleared on the action, not on the item, so everything else linked to the same
  // action loses them too. A plain TBasicAction gets only its handlers cleared; the item's own
  // shortcut and enabled state are handled below for both kinds.
  if (auto* action = dynamic_cast<TAction*>(AItem->Action())) {
    action->OnUpdate = nullptr;
    action->OnExecute = nullptr;
    action->ShortCut = 0;
    action->SetEnabled(false);
  } else if (TBasicAction* basic = AItem->Action()) {
    basic->OnUpdate = nullptr;
    basic->OnExecute = nullptr;
  }
  AItem->ShortCut = 0;
  AItem->SetEnabled(false);
}

void HideGridColumns(TLigGrid* AGrid, int ATag) {
  // The mask counts the grid's columns in their defined order, so a user
  // layout that moves columns around still hides the columns meant.
  TStringList* names = AGrid->ColNames();
  // Bit k stands for column k: a mask of 5 hides the first and third columns. The unsigned cast
  // keeps bit 31 usable when the tag is negative, and bits beyond the last column are skipped.
  for (int k = 0; k < 32 && names; ++k) {
    if (!(quint32(ATag) & (1u << k)) || k >= names->Count()) continue;
    const QString name = (*names)[k];
    AGrid->SetColVisible(name, false);
    AGrid->SetColBlockedVis(name, true);
  }
}

void CloseHiddenWindow(TLigForm* AForm) {
  MsgWarning(QStringLiteral("Uprawnienia nie pozwalają na wyświetlenie tego okna (Nazwa: %1) !").arg(AForm->Name()));
  // An EAbort raised while closing ends here, so it does not break off the caller's walk over the
  // remaining rights.
  try {
    AForm->Close();
  } catch (const EAbort&) {
  }
}

// The grids' button bar seen as the rights' navigator.
class TLigNavRights : public IFuncRightsNavigator {
public:
  explicit TLigNavRights(TLigNav* ANav) : FNav(ANav) {}
  void SetBlocked(bool AValue) override { FNav->SetBlocked(AValue); }
  void SetBlockVis(bool AValue) override { FNav->SetBlockVis(AValue); }
  void AddBlockVisButtons(const QStringList& AButtons) override {
    // Starts from the buttons already blocked, so several rights on the same bar add up instead of
    // the last one replacing the others.
    TLigButtonSet hidden = FNav->BlockVisButtons();
    for (int i = 0; i < NavButtonCount; ++i)
      if (AButtons.contains(NavButtonName(TLigNavBtn(i)))) hidden |= NavBit(TLigNavBtn(i));
    FNav->SetBlockVisButtons(hidden);
  }

private:
  TLigNav* FNav;
};

// A mask without buttons hides the whole bar.
void ApplyNavigatorLimit(IFuncRightsNavigator& ANav, const TUserFuncRight& ARight) {
  // 16383 is the sum of bits 0 to 13, the ones NavigatorButtonsOfMask knows. A TAG of 3 blocks two
  // buttons, while 0 or 16384 names none and takes the whole bar. The limit type plays no part
  // here: disabled and hidden give the same result.
  if ((ARight.TAG & 16383) == 0) ANav.SetBlockVis(true);
  else ANav.AddBlockVisButtons(NavigatorButtonsOfMask(ARight.TAG));
}

// The first cast that fits decides, so a class derived from another one tested here must come
// before it; take care when adding or moving a branch. AWarn is false for windows and frames
// addressed as a whole and true for components found inside them.
void ApplyLimit(TComponent* AComp, const TUserFuncRight& ARight, TComponent* AWindow, bool AWarn) {
  const TFuncRightLimitType limit = ARight.LIMIT_TYPE;
  if (limit == ltFull || !AComp) return;
  const bool hide = limit == ltInvisible;
  if (auto* page = dynamic_cast<TLigAdvPage*>(AComp)) {
    if (hide) page->SetBlockTabVis(true);
    else page->SetBlocked(true);
  } else if (auto* grid = dynamic_cast<TLigGrid*>(AComp)) {
    // Only a disabling right looks at the column mask: TAG 5 hides two columns and leaves the grid
    // usable, TAG 0 blocks the grid. A hiding right takes the whole grid whatever its TAG.
    if (hide) grid->SetBlockVis(true);
    else if (ARight.TAG != 0) HideGridColumns(grid, ARight.TAG);
    else grid->SetBlocked(true);
  } else if (auto* ligNav = dynamic_cast<TLigNav*>(AComp)) {
    TLigNavRights rights(ligNav);
    ApplyNavigatorLimit(rights, ARight);
  } else if (auto* nav = dynamic_cast<IFuncRightsNavigator*>(AComp)) {
    ApplyNavigatorLimit(*nav, ARight);
  } else if (auto* control = dynamic_cast<TLigControl*>(AComp)) {
    if (hide) control->SetBlockVis(true);
    else control->SetBlocked(true);
  } else if (auto* item = dynamic_cast<TMenuItem*>(AComp)) {
    if (hide) {
      if (auto* lig = dynamic_cast<TLigMenuItem*>(item)) lig->SetBlockVis(true);
      else item->SetVisible(false);
      // Hiding alone would leave the shortcut and the action's handlers in place, so they are
      // removed as well.
      MakeInert(item);
    } else {
      item->SetEnabled(false);
      // The action is emptied and then unlinked so that it can no longer drive the item. The item
      // is disabled once more afterwards, which settles its state whatever the unlinking did to
      // it.
      if (TBasicAction* action = item->Action()) {
        action->OnExecute = nullptr;
        action->OnUpdate = nullptr;
        item->SetAction(nullptr);
        item->SetEnabled(false);
      }
    }
  } else if (auto* frame = dynamic_cast<TLigFrame*>(AComp)) {
    if (hide) frame->SetBlockVis(true);
    else frame->SetBlocked(true);
  } else if (auto* form = dynamic_cast<TLigForm*>(AComp)) {
    if (hide) {
      form->SetBlockVis(true);
      CloseHiddenWindow(form);
    } else {
      form->SetBlocked(true);
    }
  } else if (auto* panel = dynamic_cast<TCustomLigPanel*>(AComp)) {
    if (hide) panel->SetBlockVis(true);
    else panel->SetBlocked(true);
  } else if (AWarn) {
    MsgWarning(QStringLiteral("Na formie %1 jest komponent %2,||dla którego definicja nie zawiera właściwości Blocked "
                              "i BlockVis. Taki komponent nie może być stosowany w Tarvo !!!")
                   .arg(AWindow->Name(), AComp->Name().isEmpty() ? QStringLiteral("?") : AComp->Name()));
  }
}

}  // namespace

void TUserFuncRights::ApplyFuncRights(TComponent* AWinControl) {
  if (!AWinControl) return;
  // A window hidden by a right is closed, which may free more of it: walk a
  // copy of the list and stop once the window is being closed.
  for (int n = 0; n < Count(); ++n) {
    // A copy, because applying the right may close the window, and code run by that could change
    // the list; a reference into FItems might then dangle.
    const TUserFuncRight item = *FItems[n];
    if (item.FORM != AWinControl->Name()) continue;
    QString framePart, controlPart = item.COMPONENT;
    const bool dotted = item.COMPONENT.contains(u'.');
    // Splits at the first dot: "fraA.btnX" addresses btnX inside the frame fraA, and "fraA."
    // leaves the control part empty and so addresses the whole frame.
    if (dotted) {
      const int dot = int(item.COMPONENT.indexOf(u'.'));
      framePart = item.COMPONENT.left(dot).trimmed();
      controlPart = item.COMPONENT.mid(dot + 1).trimmed();
    }
    bool wholeDisabled = false;
    if (item.COMPONENT.isEmpty()) {
      ApplyLimit(AWinControl, item, AWinControl, false);
      wholeDisabled = item.LIMIT_TYPE == ltDisabled;
      // A hidden window has been told to close, so its components are not walked for this right.
      if (item.LIMIT_TYPE == ltInvisible) continue;
    }
    for (int i = 0; i < AWinControl->ComponentCount(); ++i) {
      TComponent* c = AWinControl->Components(i);
      // Frames are reached only through a dotted name; a plain COMPONENT equal to a frame's name
      // passes it by. The frame's name is compared without case, the names of controls with case.
      if (auto* frame = dynamic_cast<TLigFrame*>(c)) {
        if (!dotted || frame->Name().compare(framePart, Qt::CaseInsensitive) != 0) continue;
        if (controlPart.isEmpty()) {
          ApplyLimit(frame, item, AWinControl, false);
        } else {
          for (int k = 0; k < frame->ComponentCount(); ++k)
            if (frame->Components(k)->Name() == controlPart) {
              ApplyLimit(frame->Components(k), item, AWinControl, true);
              break;
            }
        }
        continue;
      }
      // A dotted right concerns frames only, so a direct component of the window never matches it.
      if (dotted) continue;
      if (c->Name() == controlPart || wholeDisabled) {
        ApplyLimit(c, item, AWinControl, true);
        break;
      }
    }
  }
}

void InstallFuncRights(TUserFuncRights* ARights) {
  // Only the pointer is kept. The list must outlive its installation, so call this with null
  // before destroying it.
  UserFuncRights = ARights;
  if (ARights)
    FuncRightsHook = [](TUserFuncRights* AList, TComponent* AWindow) {
      if (AList) AList->ApplyFuncRights(AWindow);
    };
  else
    FuncRightsHook = nullptr;
}
