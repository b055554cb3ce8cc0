/*
 * Fills the class editor's calendar tab and runs the modal month window, both reached through
 * hooks that InstallCalendarHosts sets. The tab's controls are built on the first refresh and kept
 * in a page component owned by the editor, which later calls find again by its type. Each refresh
 * reloads the meetings into the page's day manager, and the frame draws from that same manager.
 */
#include <QString>

#include "timetable/calendar/taCalendarHosts.h"

#include <memory>

#include "didactics/units/taDidUnitPages.h"
#include "didactics/units/taDidUnitsAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/table/DbRecord.h"
#include "foundation/tools/Tools.Calendar.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "platform/ui/PageControl.h"
#include "timetable/calendar/taDidUnits_Calendar.h"
#include "timetable/calendar/taFrameSemCalendar.h"

namespace {

// The editor's calendar page: the frame and the meetings it shows.
class TUnitCalendarPage : public TComponent {
public:
  explicit TUnitCalendarPage(TComponent* AOwner) : TComponent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TUnitCalendarPage"); }
  TFrameSemCalendar* Frame = nullptr;
  TLigGroupBox* Tools = nullptr;
  TUnitDayManager Days;
};

// The editor's component list is the only link to the page, so no separate map of editors has to
// be kept. Null means that the page has not been built yet.
TUnitCalendarPage* PageOf(TfrmDidUnitsAE& AEditor) {
  for (int i = 0; i < AEditor.ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TUnitCalendarPage*>(AEditor.Components(i))) return p;
  return nullptr;
}

}  // namespace

// The static local makes one shared hook, created on first use, so it can be set before any
// calendar is opened.
TUnitCalendarToolsHook& UnitCalendarToolsHook() {
  static TUnitCalendarToolsHook hook;
  return hook;
}

TFrameSemCalendar* UnitEditorCalendar(TfrmDidUnitsAE& AEditor) {
  TUnitCalendarPage* p = PageOf(AEditor);
  return p ? p->Frame : nullptr;
}

void RefreshUnitEditorCalendar(TfrmDidUnitsAE& AEditor) {
  if (!AEditor.tsCalendar) return;
  TUnitCalendarPage* page = PageOf(AEditor);
  // Built once for each editor; later refreshes reuse the controls and only change the data.
  if (!page) {
    page = Make<TUnitCalendarPage>(&AEditor);
    // "Funkcje narzędziowe": the legend on top, the teachers' actions
    // (when installed) under it.
    page->Tools = Make<TLigGroupBox>(&AEditor);
    page->Tools->SetName(QStringLiteral("gbCalendarTools"));
    page->Tools->SetParent(AEditor.tsCalendar);
    page->Tools->SetWidth(200);
    page->Tools->SetAlign(alRight);
    page->Tools->SetCaption(QStringLiteral("Funkcje narzędziowe"));
    auto* top = Make<TLigPanel>(&AEditor);
    top->SetName(QStringLiteral("pCalendarLegend"));
    top->SetParent(page->Tools);
    top->SetAlign(alTop);
    top->SetHeight(196);
    top->BevelOuter = bvNone;
    AddCalendarLegend(&AEditor, top, 8, 4, 184);
    page->Frame = Make<TFrameSemCalendar>(&AEditor);
    page->Frame->SetParent(AEditor.tsCalendar);
    // Takes the space left beside the 200-pixel group aligned to the right.
    page->Frame->SetAlign(alClient);
    page->Frame->ReadOnly = true;
    page->Frame->sgDays->SetMultiSelect(true);
    page->Frame->SemCalendarType = sctUnit;
    // The frame gets a pointer to the page's own member, so the page must live as long as the
    // frame uses it; both are owned by the editor.
    page->Frame->UnitDayManager = &page->Days;
  }
  TFrameSemCalendar* f = page->Frame;
  const QString sem = AEditor.FDBRec ? AEditor.FDBRec->GetValue(QStringLiteral("SEM")).trimmed() : QString();
  const QString code = AEditor.FDBRec ? AEditor.FDBRec->GetValue(QStringLiteral("CODE")) : QString();
  // Cleared before the test below, so an absent record or an empty semester shows no meetings
  // instead of the previous record's.
  page->Days.Clear();
  if (AEditor.FRecPresent && !sem.isEmpty()) {
    TUnitDayFilter filter;
    filter.semesters = {sem.toInt()};
    filter.unitCodes = {code.trimmed()};
    TCalendar::Load(sem.toInt());  // the calendar as stored now
    page->Days.PopulateUnitDays(filter);
    page->Days.SortByDate();
  }
  // The dates are worked out again only for another semester, or while the frame has no valid
  // start date.
  if (f->SemCode != sem || f->SemBeg().Value() <= 0) {
    f->SemCode = sem;
    f->UpdateSemDates();
  }
  f->UpdateUnitDays();
  // Called last, when the frame already shows the new meetings, and also when the semester is
  // empty.
  if (page->Tools && UnitCalendarToolsHook()) UnitCalendarToolsHook()(AEditor, page->Tools, f, sem);
}

bool ShowUnitCalendarWindow(const QString& ASem, const QString& AUnitCode) {
  auto* w = Make<TfrmUnitCalendar>(nullptr);
  w->Sem = ASem;
  w->UnitCode = AUnitCode;
  // The result is read before the window is freed; closing it in any way other than mrOk counts as
  // not saved.
  const bool saved = w->ShowModal() == mrOk;
  w->Free();
  return saved;
}

void InstallCalendarHosts() {
  UnitEditorPageHooks.RefreshCalendar = RefreshUnitEditorCalendar;
  UnitCalendarWindowHook() = ShowUnitCalendarWindow;
}

void RemoveCalendarHosts() {
  UnitEditorPageHooks.RefreshCalendar = nullptr;
  UnitCalendarWindowHook() = nullptr;
}
