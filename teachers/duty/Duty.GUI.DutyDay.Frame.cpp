/*
 * Builds a panel that lists dated class terms with their changes, and opens one term for editing.
 * Control values reach the grid only through PrepareFilter, which copies them into FFilter and
 * refreshes; the grid then calls ReadTerms, which asks FManager for the terms and encodes them as
 * one text reply. FTerms keeps the terms of the last read by key, and OpenCurrentTerm rebuilds
 * such a key from the current row's cells. AfterConstruction must come first, because DoCreate and
 * ReloadConfig use the controls it makes.
 */
#include "teachers/duty/Duty.GUI.DutyDay.Frame.h"

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Tools.Notify.h"
#include "dictionaries/DataModel.DicManager.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "security/User.Dialogs.Choices.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "teachers/duty/Duty.GUI.DutyDiff.AE.h"

namespace {

// The reply's fields, and the columns in the order shown.
const char* const kColumns = "ID,SEM,UTS,OFR_CD,OFR_NAME,UDATE,UTIME,TEACHER,PLACE,DIFF_REASON,TCH_CD,UTS_CD,TMFROM";
// The same thirteen names as in kColumns, in display order, with the five that DoCreate hides at
// the end. A new column needs an entry in both lists and a value at the matching position in
// ReadTerms.
const char* const kShown = "UDATE,UTIME,UTS,OFR_CD,OFR_NAME,TEACHER,PLACE,DIFF_REASON,ID,SEM,TCH_CD,UTS_CD,TMFROM";

// Parts that are not whole numbers are dropped silently: "3, x,,7" gives 3 and 7. A text without
// any number gives an empty list.
QList<int> Numbers(const QString& AList) {
  QList<int> out;
  for (const QString& s : AList.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (ok) out << n;
  }
  return out;
}

// Splits a comma list and drops blank parts in either mode. With ATrim " AB , ,CD" gives "AB" and
// "CD"; without it the first code stays " AB ", for codes whose surrounding blanks belong to them.
QStringList Codes(const QString& AKeys, bool ATrim) {
  QStringList out;
  for (const QString& s : AKeys.split(u',', Qt::SkipEmptyParts)) {
    const QString code = ATrim ? s.trimmed() : s;
    if (!code.trimmed().isEmpty()) out << code;
  }
  return out;
}

}  // namespace

// One set of pick handlers shared by all frames, created on the first call. It is returned by
// reference so that other code can put its handlers in.
TDutyDayPicks& DutyDayPicks() {
  static TDutyDayPicks picks;
  return picks;
}

TframeDutyDay::TframeDutyDay(TComponent* AOwner) : TLigFrame(AOwner) {}

// Handlers that touch acApplyFilter or gDutyDays are attached here before those two exist, so
// nothing may fire a change until the end of this method.
void TframeDutyDay::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1100, 600);
  FManager = std::make_unique<TUnitDayManager>(250);

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1100, 118);
  pFilters->SetAlign(alTop);
  pcFilters = PlaceControl<TLigAdvPages>(this, pFilters, "pcFilters", 0, 0, 960, 118);
  pcFilters->SetAlign(alClient);
  tsBasic = Make<TLigAdvPage>(this);
  tsBasic->SetName(QStringLiteral("tsBasic"));
  tsBasic->SetAdvPages(pcFilters);
  tsBasic->SetCaption(QStringLiteral("Podstawowe"));
  pBasic = PlaceControl<TLigPanel>(this, tsBasic, "pBasic", 0, 0, 960, 92);
  pBasic->SetAlign(alClient);
  pcFilters->SetActivePageIndex(0);

  // The state is worked out from the whole panel each time instead of just being set to true, so
  // it falls back to false when no control counts as modified any more.
  const auto changed = [this](TLigEdit* AControl) {
    AControl->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    AControl->OnModifiedChanged = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
  };
  const auto pick = [&](TLigPickFilter*& AField, const char* AName, const char* ACaption, int ALeft, int ATop,
                        std::function<bool(QString&, QString&)> TDutyDayPicks::*APick) {
    AField = PlaceControl<TLigPickFilter>(this, pBasic, AName, ALeft, ATop, 300, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetCtX(80);
    AField->SetIsFilter(true);
    AField->SetCaptionAll(QStringLiteral("WSZYSCY"));
    // The handler is looked up when the list is opened, not when the frame is built, so it may be
    // installed later. Only the member pointer is captured, by value, because the surrounding
    // lambda's locals are gone by then. Without a handler, or when it returns false, text and keys
    // stay as they were.
    AField->OnHandlePickList = [APick](TObject*, QString& AText, QString& AKeys) {
      const auto& handler = DutyDayPicks().*APick;
      QString text, keys;
      if (handler && handler(text, keys)) {
        AText = text;
        AKeys = keys;
      }
    };
    changed(AField);
  };
  pick(pfTeachers, "pfTeachers", "Prowadzący:", 4, 4, &TDutyDayPicks::Teachers);
  pick(pfUnits, "pfUnits", "Zajęcia:", 4, 30, &TDutyDayPicks::Units);
  pick(pfCourses, "pfCourses", "Kurs:", 4, 56, &TDutyDayPicks::Courses);

  rfDate = PlaceControl<TLigRangeFilter>(this, pBasic, "rfDate", 312, 4, 250, 22);
  rfDate->SetCaption(QStringLiteral("Data:"));
  rfDate->SetCtX(50);
  rfDate->SetFilterRangeType(frDate);
  changed(rfDate);
  btnToday = PlaceControl<TLigBitBtn>(this, pBasic, "btnToday", 566, 3, 50, 24);
  btnToday->SetCaption(QStringLiteral("Dziś"));
  btnToday->OnClick = [this](TObject*) {
    const TDateTime today = Date();
    rfDate->SetDateFrom(today);
    rfDate->SetDateTo(today);
    // PrepareFilter reads the two dates only when the range is not full, so without this the
    // chosen day would be ignored.
    rfDate->SetFullRange(false);
    // Marks the control itself, so that a later AnyControlModified over the panel still counts
    // this change made from code.
    rfDate->SetModified(true);
    SetFilterModified(true);
  };
  cbMode = PlaceControl<TLigComboBox>(this, pBasic, "cbMode", 312, 30, 304, 22);
  cbMode->SetCaption(QStringLiteral("Tryb :"));
  cbMode->SetCtX(50);
  const char* const modes[] = {"Terminy ze zmianami", "Absencje ", "Absencje bez zastępstwa", "Absencje z zastępstwem"};
  // The item's key is its position, 0 to 3, and PrepareFilter takes that key as diffMode.
  // Reordering the texts would change what each one selects.
  for (int i = 0; i < 4; ++i) cbMode->AddItem(QString::fromUtf8(modes[i]), QString::number(i));
  // Set before the change handlers are attached, since those would reach for the action and the
  // grid, which are not made yet.
  cbMode->SetItemIndex(0);
  changed(cbMode);
  lfReason = PlaceControl<TLigFilter>(this, pBasic, "lfReason", 312, 56, 304, 22);
  lfReason->SetCaption(QStringLiteral("Rodzaj:"));
  lfReason->SetCtX(50);
  changed(lfReason);
  lfReason->OnCloseUp = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };

  gbOwner = PlaceControl<TLigGroupBox>(this, pBasic, "gbOwner", 624, 0, 330, 88);
  gbOwner->SetCaption(QStringLiteral("Właściciel zajęć"));
  const char* const owners[][2] = {{"lfUniversity", "Uczelnia:"}, {"lfFaculty", "Wydział:"}, {"lfInstitute", "Instytut:"}};
  // Runs parallel to the names above, and ReloadConfig fills the three filters by the same level
  // numbers: 0 university, 1 faculty, 2 institute. The tops come out at 16, 40 and 64.
  TLigFilter** ownerFilters[] = {&lfUniversity, &lfFaculty, &lfInstitute};
  for (int level = 0; level < 3; ++level) {
    auto* f = PlaceControl<TLigFilter>(this, gbOwner, owners[level][0], 6, 16 + level * 24, 316, 22);
    f->SetCaption(QString::fromUtf8(owners[level][1]));
    f->SetCtX(70);
    f->DropDownCount = 20;
    changed(f);
    f->OnCloseUp = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    *ownerFilters[level] = f;
  }

  auto* pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 960, 0, 140, 118);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 6, 26, 128, 28);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetHint(QStringLiteral("Zastosowanie aktualnego filtra"));
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearFilters", 6, 60, 128, 28);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearFilters->OnClick = [this](TObject*) { ClearFilters(); };

  pError = PlaceControl<TLigPanel>(this, this, "pError", 0, 118, 1100, 26);
  pError->SetAlign(alTop);
  lError = PlaceControl<TLigLabel>(this, pError, "lError", 6, 5, 1080, 16);
  lError->Font().SetColor(clRed);
  pError->SetVisible(false);

  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 1100, 40);
  pNavigator->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 420, 32);
  btnClose = PlaceControl<TLigBitBtn>(this, pNavigator, "btnClose", 980, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akRight | akTop);

  gDutyDays = PlaceControl<TLigGrid>(this, this, "gDutyDays", 0, 144, 1100, 416);
  gDutyDays->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra",
                             [this] { PrepareFilter(); });
  acToggleFilters = MakeAction(this, ActionList, "acToggleFilters", "Ctrl+3", "Pokaż / ukryj panel z filtrami",
                               [this] { pFilters->SetVisible(!pFilters->Visible()); });
  acApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  // The button has no click handler of its own; it gets its work from the action, which is also
  // what SetFilterModified enables and disables.
  btnApplyFilter->SetAction(acApplyFilter);
  OnResize = [this](TObject*) { TOOL_ArrangeFilterPanel(pBasic, false); };
}

void TframeDutyDay::DoCreate() {
  TLigGrid* g = gDutyDays;
  g->SetGridColumns(QString::fromLatin1(kShown), QString(), QString());
  // Hidden but still needed: OpenCurrentTerm reads SEM, TCH_CD, UTS_CD and TMFROM back from the
  // row to find the term.
  for (const char* c : {"ID", "SEM", "TCH_CD", "UTS_CD", "TMFROM"}) {
    g->SetColVisible(QLatin1String(c), false);
    g->SetColBlockedVis(QLatin1String(c), true);
  }
  const char* const titles[][2] = {{"UDATE", "Data"},     {"UTIME", "Czas"},    {"UTS", "Kod zajęć"},
                                   {"OFR_CD", "Kurs"},    {"OFR_NAME", "Nazwa"}, {"TEACHER", "Prowadzący"},
                                   {"PLACE", "Miejsce"}, {"DIFF_REASON", "Zmiana"}};
  for (const auto& t : titles) g->SetColTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  for (const char* c : {"UDATE", "UTIME", "UTS", "OFR_CD", "PLACE"}) g->SetColWidth(QLatin1String(c), 120);
  for (const char* c : {"OFR_NAME", "TEACHER", "DIFF_REASON"}) g->SetColWidth(QLatin1String(c), 250);
  g->DefineSQL_Fields(QString::fromLatin1(kColumns).replace(u',', QStringLiteral(", ")), QString::fromLatin1(kColumns));
  g->SQL_Table = QStringLiteral("D_UTSDAY");
  // The same five parts from which TUnitDay::BuildKey makes a term's key in OpenCurrentTerm.
  g->DefineKeyColumns(QStringLiteral("UDATE,SEM,UTS_CD,TMFROM,TCH_CD"));
  g->SortSchemeList()->AddScheme(QStringLiteral("Data"), {"UDATE", "TMFROM"}, {"UDATE", "TMFROM"}, {" ", " "},
                                 {dtString, dtString}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // The rows come from FManager through this hook. The arguments left unnamed are not used, so the
  // order of the rows is the one GetDaysForRange returns.
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& ACount, bool& AEnded, int, TQueryOptions, const QString&) {
    ReadTerms(AGrid, ACount, AEnded);
  };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TermCount(); };
  g->OnDblClick = [this](TObject*) { OpenCurrentTerm(); };
  TLigButtonSet buttons = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbEdit, onbRefresh, onbPrint, onbFilters, onbCount})
    buttons |= NavBit(b);
  LigNav->SetVisibleButtons(buttons);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbEdit) OpenCurrentTerm();
    if (AButton == onbFilters) pFilters->SetVisible(!pFilters->Visible());
  };
}

void TframeDutyDay::ReloadConfig() {
  // An exception leaves the whole block at once, so a failure in the reasons also skips the owner
  // lists, while the resets after the block still run.
  try {
    const auto reasons = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DUTYDIFFABSENCE_TYPE"));
    if (reasons) {
      TOOL_FillFilterFromGenericDic(lfReason, reasons, QString(), false, false);
      // Key 0 with an empty name stands first because ReadTerms writes 0 for a term without a
      // change, which then shows as a blank cell. Both lists must stay parallel: codes 1 and 2
      // give the keys 0, 1, 2.
      QStringList keys{QStringLiteral("0")}, names{QString()};
      for (const auto& e : reasons->Entries()) {
        keys << QString::number(e->CD());
        names << e->Name();
      }
      gDutyDays->SetColumnDataTypeKeysAndValues(QStringLiteral("DIFF_REASON"), keys.join(u'\n'), names.join(u'\n'));
    }
    TLigFilter* owners[] = {lfUniversity, lfFaculty, lfInstitute};
    for (int level = 0; level < 3; ++level) {
      QStringList keys, names;
      for (const auto& [key, name] : AllDidUnitChoices(level)) {
        if (key == 0) continue;
        keys << QString::number(key);
        names << name;
      }
      owners[level]->InitItems(keys.join(u'|'), names.join(u'|'), names.join(u'|'), QString());
    }
  } catch (const std::exception&) {
    // A code list that cannot be read leaves its filter empty.
  }
  cbMode->SetItemIndex(0);
  TOOL_ArrangeFilterPanel(pBasic, false);
  // Comes after the filling and the mode reset, so that changes made by this method do not count
  // as the user's.
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  TLigFrame::ReloadConfig();
}

// Keeps three things in step: the flag, the apply action and the darkened grid, which shows that
// the rows do not match the controls yet.
void TframeDutyDay::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gDutyDays->SetDarkenGrid(AValue);
}

// Resets the controls only. FFilter and the rows stay as they are until the filter is applied.
void TframeDutyDay::ClearFilters() {
  ResetFilterControls(pBasic);
  for (TLigPickFilter* p : {pfTeachers, pfUnits, pfCourses}) p->Reset();
  for (TLigFilter* l : {lfReason, lfUniversity, lfFaculty, lfInstitute}) l->Reset();
  rfDate->Reset();
  cbMode->SetItemIndex(0);
  SetFilterModified(AnyControlModified(pBasic));
}

// An empty text hides the panel, and ErrorText relies on that: it returns the caption only while
// the panel is visible.
void TframeDutyDay::ShowError(const QString& AText) {
  lError->SetCaption(AText);
  pError->SetVisible(!AText.isEmpty());
}

QString TframeDutyDay::ErrorText() const { return pError->Visible() ? lError->Caption() : QString(); }

// Starts from a cleared filter, so a control left at "all" adds nothing from the previous run. The
// old error is removed first, because the refresh at the end may bring a new one.
void TframeDutyDay::PrepareFilter() {
  const int mode = FFilter.diffMode;
  FFilter.Clear();
  FFilter.diffMode = mode;
  ShowError(QString());
  FFilter.unitDayLimit = TSettings::IntDef(QStringLiteral("UNIT_DAY_LIMIT"), 1000);
  if (!rfDate->FullRange()) {
    FFilter.dateFrom = rfDate->DateFrom();
    FFilter.dateTo = rfDate->DateTo();
  }
  FFilter.ChooseSemFromdates();
  if (!pfTeachers->IsAllSelected()) FFilter.teacherCodes = Codes(pfTeachers->KeyValues(), true);
  // Unit and course codes keep their surrounding blanks, unlike teacher codes; ReadTerms trims
  // OfferCode only for display.
  if (!pfUnits->IsAllSelected()) FFilter.unitCodes = Codes(pfUnits->KeyValues(), false);
  if (!pfCourses->IsAllSelected()) FFilter.offerCodes = Codes(pfCourses->KeyValues(), false);
  const auto chosen = [](TLigFilter* AFilter) {
    return AFilter->All() ? QList<int>() : Numbers(AFilter->IDsForSelectedItems());
  };
  FFilter.diffReasons = chosen(lfReason);
  FFilter.didUniversity = chosen(lfUniversity);
  FFilter.didFaculty = chosen(lfFaculty);
  FFilter.didInstitute = chosen(lfInstitute);
  // A key that is not a number reads as 0, and the bounds keep the mode within the four choices.
  FFilter.diffMode = qBound(0, cbMode->SelectedKey().toInt(), 3);
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  gDutyDays->Refresh();
}

void TframeDutyDay::ReadTerms(TLigGrid* AGrid, int& ACount, bool& AEnded) {
  // The map holds bare pointers to the manager's terms, so it is emptied before the manager is
  // asked for new ones.
  FTerms.clear();
  TNotify::StatusBar(QStringLiteral("Trwa pobieranie danych o terminach..."));
  const std::vector<TUnitDay*>& days = FManager->GetDaysForRange(FFilter);
  TNotify::Clear();
  if (!FManager->Error.isEmpty()) ShowError(FManager->Error);
  QString reply;
  for (TUnitDay* d : days) {
    FTerms.insert(d->Key(), d);
    // The values must follow the order of kColumns, not that of kShown, since the reply carries no
    // column names.
    const QStringList fields = {QString::number(d->ID),
                                QString::number(d->Semester),
                                TUnit::FormatCode(d->UnitCode),
                                d->OfferCode.trimmed(),
                                d->OfferName,
                                DateToStr(d->Date),
                                FormatDateTime(QStringLiteral("hh:nn"), d->TimeFrom) + QStringLiteral(" - ") +
                                    FormatDateTime(QStringLiteral("hh:nn"), d->TimeTo),
                                d->Teacher->GetTeacherFormatted(QString(), nullptr, false),
                                d->Place(),
                                QString::number(IsNullDutyDiff(d->DutyDiff()) ? 0 : d->DutyDiff()->DiffReason),
                                d->Teacher->Code,
                                d->UnitCode,
                                TimeToStr(d->TimeFrom)};
    // A separator inside a value is broken up so that it does not split the field: "A{#}B" is sent
    // as "A{ #}B{#}". The copy is needed because replace changes the string in place and f is
    // const.
    for (const QString& f : fields) reply += QString(f).replace(QStringLiteral("{#}"), QStringLiteral("{ #}")) + "{#}";
    reply += QStringLiteral("{|}");
  }
  // The whole result goes out in one reply, so it is closed here and AEnded is set. Without terms
  // the reply is this mark alone.
  reply += QStringLiteral("NONEXT{#}");
  ACount = int(days.size());
  AEnded = true;
  // At least one cached row is set even for an empty result, while ACount still reports 0.
  AGrid->SetCachedRows(std::max(ACount, 1));
  AGrid->FReadData_RESULT = reply;
}

void TframeDutyDay::OpenCurrentTerm() {
  if (gDutyDays->CachedRowsCurrent() <= 0) return;
  const TDateTime date = StrToDateDef(gDutyDays->GetCurrentRowCell(QStringLiteral("UDATE")), TDateTime(0));
  TDateTime from(0);
  // TMFROM holds the bare start time, which can be parsed; UTIME holds a range such as "08:00 -
  // 09:30". The rebuilt key must equal the Key() under which ReadTerms stored the term.
  if (!TryStrToTime(gDutyDays->GetCurrentRowCell(QStringLiteral("TMFROM")), from)) from = TDateTime(0);
  const QString key = TUnitDay::BuildKey(gDutyDays->GetCurrentRowCell(QStringLiteral("UTS_CD")),
                                         gDutyDays->GetCurrentRowCell(QStringLiteral("TCH_CD")),
                                         gDutyDays->GetCurrentRowCell(QStringLiteral("SEM")).toInt(), date, from);
  auto* card = Make<TfrmDutyDiffAE>(this);
  card->SetUnitDay(Term(key));
  card->ShowModal();
  // Read before the card is freed. The refresh waits until after Free, because ReadTerms empties
  // FTerms, from which the card got its term.
  const bool modified = card->Modified();
  card->Free();
  if (modified) gDutyDays->Refresh();
}

// Joins key and shift state into one shortcut and leaves the answer to ActionList, which holds
// Ctrl+6 and Ctrl+3.
bool TframeDutyDay::IsShortCut(Word AKey, TShiftState AShift) { return ActionList->IsShortCut(ShortCut(AKey, AShift)); }
