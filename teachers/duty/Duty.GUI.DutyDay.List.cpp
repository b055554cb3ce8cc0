/*
 * Hosts the class-term list frame in a window of its own and supplies the pick lists that the
 * frame's filters and the modification card call. Registration fills the shared DutyDayPicks
 * callbacks and tells the shell how to create and recognise the window. A callback opens a modal
 * pick form, frees it on every way out, and returns comma-joined codes, or false when nothing was
 * chosen.
 */
#include "teachers/duty/Duty.GUI.DutyDay.List.h"

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/units/taPickListUnit.h"
#include "shell/main/taMain.h"
#include "teachers/duty/Duty.GUI.DutyDay.Frame.h"
#include "teachers/register/taPickListTeacher.h"

TfrmDutyDayList::TfrmDutyDayList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The form's own shortcuts come first; the null test covers a key that arrives before
// AfterConstruction has made the frame.
bool TfrmDutyDayList::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (frameDutyDay && frameDutyDay->IsShortCut(AKey, AShift));
}

void TfrmDutyDayList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDutyDayList"));
  SetCaption(QStringLiteral("Lista terminów zajęć"));
  SetBounds(0, 0, 1100, 640);
  KeyPreview = true;
  frameDutyDay = Make<TframeDutyDay>(this);
  frameDutyDay->SetName(QStringLiteral("frameDutyDay"));
  frameDutyDay->SetParent(this);
  frameDutyDay->SetAlign(alClient);
  frameDutyDay->DoCreate();
  frameDutyDay->ReloadConfig();
  frameDutyDay->btnClose->OnClick = [this](TObject*) { Close(); };
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
}

namespace {

bool PickTeachers(bool AMulti, QString& AText, QString& AKeys) {
  auto* pick = Make<TfrmPickListTeacher>(nullptr);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(AMulti, false);
  if (!pick->Choosen) return false;
  AKeys = pick->Codes();
  AText = pick->Names();
  // An empty code string counts as nothing chosen, even when the form was confirmed.
  return !AKeys.isEmpty();
}

}  // namespace

void RegisterDutyDayListWindow() {
  TDutyDayPicks& picks = DutyDayPicks();
  picks.Teachers = [](QString& AText, QString& AKeys) { return PickTeachers(true, AText, AKeys); };
  // The names are dropped here, because the card looks the teacher up by the code.
  picks.Substitute = [](QString& ACode) {
    QString text;
    return PickTeachers(false, text, ACode);
  };
  picks.Units = [](QString& AText, QString& AKeys) {
    auto* pick = Make<TfrmPickListUnit>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    pick->ShowModal(true);
    if (!pick->Choosen) return false;
    QStringList codes;
    for (const QString& c : pick->GetSelectedCodes()) codes << c.trimmed();
    // Duplicates go only after trimming, so "A1", "A1 " and "B2" become "A1,B2"; untrimmed, the
    // first two would both stay.
    codes.removeDuplicates();
    AKeys = codes.join(u',');
    AText = AKeys;
    return !codes.isEmpty();
  };
  picks.Courses = [](QString& AText, QString& AKeys) {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    pick->ShowModal(true);
    if (!pick->Choosen) return false;
    QStringList codes;
    for (const QString& c : pick->GetCodes()) codes << c.trimmed();
    codes.removeDuplicates();
    AKeys = codes.join(u',');
    AText = AKeys;
    return !codes.isEmpty();
  };
  RegisterFormKind(
      DutyDayListFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmDutyDayList>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmDutyDayList*>(AForm) != nullptr; });
}
