/*
 * Runs the timetable planner window around a TGPIGrid, which reads and draws the classes. Controls
 * are built first, then FormCreate makes the grid and fills the filters, then FormShow sets up the
 * first view. View, scheme and filter controls are turned by PrepareFiltres into the grid's F15
 * condition strings, which have to be ready before ReadUnits, with Draw after it. Editing a filter
 * just marks it as modified until it is applied. Grid selections flow back through
 * GridSelectionChanged to a popup whose Tag remembers whether the user wants it shown.
 */
#include "timetable/planner/taGPI.h"

#include <QScopeGuard>
#include <QStringList>
#include <memory>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/DialogDictPickData.h"
#include "didactics/offer/taDidListFrame.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "didactics/units/taDidUnitsList.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Printers.h"
#include "platform/ui/ScrollBox.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taTools.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_PrintOptions.h"
#include "timetable/planner/taGPI_UnitInfo.h"

namespace {

// The same text serves as the pick filters' "all" caption and as their starting text, so a fresh
// filter is taken as unrestricted.
const QString kAllPicks = QStringLiteral("WSZYSTKIE");

// "a|b|c" of a code list's CR LF lines.
QString Bars(const QString& ALines) {
  // "1" and "2" on CR LF lines become "1|2". One empty piece from the closing line break is
  // dropped, while empty lines in between stay so that parallel lists keep their positions.
  QStringList l = ALines.split(QStringLiteral("\r\n"));
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l.join(u'|');
}

// Codes, names and shortcuts are matched by position, so all three pass through the same
// conversion.
void FillFromDictionary(TLigFilter* AFilter, const QString& ADicName) {
  const TDictTexts t = LibraryDictionaryTexts(ADicName);
  AFilter->InitItems(Bars(t.Codes), Bars(t.Names), Bars(t.Shortcuts), QString());
}

// The ticked keys of a filter, as numbers joined by ",".
QString Keys(const TLigFilter* AFilter) { return AFilter->NoneChecked() ? QString() : AFilter->KeysForSelectedItems(); }

// A pick filter's typed or picked codes (none when it shows "all").
QStringList Codes(const TLigPickFilter* AFilter) {
  // A disabled filter counts as unused, whatever its text. That matters for the filters the
  // current view decides itself.
  if (!AFilter->Enabled() || AFilter->IsAllSelected()) return {};
  QStringList out;
  for (const QString& c : AFilter->Text().split(u',')) {
    QString code = c;
    // Blanks are removed inside a code as well as around it: "A 1, B" gives A1 and B. Empty
    // pieces, as from a trailing comma, are skipped.
    code.remove(u' ');
    if (!code.isEmpty()) out << code;
  }
  return out;
}

// The quoted list of codes with their number.
QString QuotedCodes(const QStringList& ACodes, int& ACount) {
  // The count is zeroed before the early return, as callers reuse their variable and the fetch
  // strategy depends on it. A list that isn't empty comes back with its brackets, ready to follow
  // "IN".
  ACount = 0;
  if (ACodes.isEmpty()) return {};
  return SQLQuotedInList(ACodes.join(u','), ACount);
}

// The codes of the chosen scheme's columns. The weekly layout has none, so there the filter
// controls supply them.
QStringList SchemeCodes(const TGPIGrid& AGrid, TGPILayout ALayout) {
  switch (ALayout) {
    case gplPlaces: return AGrid.SLPlaces;
    case gplGroups: return AGrid.SLGroups;
    case gplTeachers: return AGrid.SLTeachers;
    default: return {};
  }
}

}  // namespace

// The open planner window (one at a time), for the main window's activation.
TfrmGPI* GPlanner = nullptr;

// Both check box states are saved in DoClose and put back in FormCreate, so the next planner
// window starts with them while the program runs.
bool TfrmGPI::CheckConflictsRemembered = false;
bool TfrmGPI::AutoNumbersRemembered = false;

TfrmGPI::TfrmGPI(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

TfrmGPI::~TfrmGPI() {
  // Cleared only if it still points here; a newer window may have registered itself in the
  // meantime.
  if (GPlanner == this) GPlanner = nullptr;
}

void TfrmGPI::AfterConstruction() {
  // A child of the main window is shown as it is attached, before its
  // controls exist: it is shown again once they do.
  TLigForm::AfterConstruction();
  // The order is fixed: the filters are placed on a panel made by BuildLayout, and the buttons
  // need the actions made just before them in BuildActions.
  BuildLayout();
  BuildFilters();
  BuildActions();
  const auto start = [this] {
    FormCreate();
    // If the window is already visible, its DoShow passed while there was no grid and skipped
    // FormShow, so it is made up for here. Otherwise DoShow does it later; FShown keeps it from
    // running twice.
    if (Visible() && !FShown) {
      FShown = true;
      FormShow();
    }
  };
  // Opened from the main menu, the engine reads its tables (its wait window
  // pumps the events) once the menu's action has returned: the menu bar may
  // be rebuilt meanwhile, and the menu must not go while it still runs.
  if (FormStyle() == fsMDIChild && Application) Application->Post(start);
  else start();
}

// ---------------------------------------------------------------- building

void TfrmGPI::BuildLayout() {
  SetName(QStringLiteral("frmGPI"));
  SetCaption(QStringLiteral("Tarvo: Układanie planów zajęć"));
  SetBounds(0, 0, 1280, 760);

  pTop = PlaceControl<TLigPanel>(this, this, "pTop", 0, 0, 1280, 32);
  pTop->SetAlign(alTop);
  cbPlanLayout = PlaceControl<TLigComboBox>(this, pTop, "cbPlanLayout", 4, 5, 200, 22);
  cbPlanLayout->SetCaption(QStringLiteral("Widok :"));
  // The view is known by its position in this list: 0 rooms, 1 week, 2 groups, 3 teachers.
  // cbPlanLayoutChange switches on that number, so reordering the items changes what they do.
  for (const char* v : {"Ogólny", "Tygodniowy", "Grupowy", "Prowadzący"}) cbPlanLayout->AddItem(QString::fromUtf8(v), false);
  // Selected before OnChange is attached, because the handler uses the grid, which doesn't exist
  // yet.
  cbPlanLayout->SetItemIndex(0);
  cbPlanLayout->OnChange = [this](TObject*) { cbPlanLayoutChange(); };
  const struct {
    TLigComboBox** Combo;
    const char *Name, *Caption;
  } schemes[] = {{&cbPlaces, "cbPlaces", "Sale:"},
                 {&cbTimeGrid, "cbTimeGrid", "Siatka:"},
                 {&cbGroups, "cbGroups", "Grupy:"},
                 {&cbTeachers, "cbTeachers", "Prowadzący:"}};
  // The four combos share one place on the panel; cbPlanLayoutChange shows the one that belongs to
  // the view.
  for (const auto& s : schemes) {
    *s.Combo = PlaceControl<TLigComboBox>(this, pTop, s.Name, 214, 5, 260, 22);
    (*s.Combo)->SetCaption(QString::fromUtf8(s.Caption));
  }
  // While a view is being switched, FChangingView makes a combo's change count as not the user's,
  // so SchemeChange doesn't read the classes.
  cbPlaces->OnChange = [this](TObject*) { cbPlacesChange(!FChangingView); };
  cbGroups->OnChange = [this](TObject*) { cbGroupsChange(!FChangingView); };
  cbTeachers->OnChange = [this](TObject*) { cbTeachersChange(!FChangingView); };
  cbTimeGrid->OnChange = [this](TObject*) { cbTimeGridChange(); };
  chbAutonumbers = PlaceControl<TLigCheckBox>(this, pTop, "chbAutonumbers", 940, 7, 130, 18);
  chbAutonumbers->SetCaption(QStringLiteral("Autonumerowanie"));
  chbAutonumbers->SetHint(QStringLiteral("Proponuj kolejne numery zajęć"));
  chbAutonumbers->SetAnchors(akTop | akRight);
  chbCheckConflicts = PlaceControl<TLigCheckBox>(this, pTop, "chbCheckConflicts", 1074, 7, 140, 18);
  chbCheckConflicts->SetCaption(QStringLiteral("Sprawdz. konflikty"));
  chbCheckConflicts->SetHint(QStringLiteral("Automatyczne sprawdzanie konfliktów już w momencie dodawania terminu"));
  chbCheckConflicts->SetAnchors(akTop | akRight);
  btnToggleInfo = PlaceControl<TLigSpeedButton>(this, pTop, "btnToggleInfo", 1222, 4, 50, 24);
  btnToggleInfo->SetCaption(QStringLiteral("Info"));
  // A button alone in its group with AllowAllUp works as an on/off switch; without AllowAllUp it
  // couldn't be released again by a click.
  btnToggleInfo->SetGroupIndex(1);
  btnToggleInfo->SetAllowAllUp(true);
  btnToggleInfo->SetAnchors(akTop | akRight);

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 32, 1280, 92);
  pFilters->SetAlign(alTop);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 720, 1280, 40);
  pBottom->SetAlign(alBottom);

  PaintBoxTabs = PlaceControl<TPaintBox>(this, this, "PaintBoxTabs", 0, 124, 1280, 24);
  PaintBoxTabs->SetAlign(alTop);
  pnlHead = PlaceControl<TPanel>(this, this, "pnlHead", 0, 148, 1280, 37);
  pnlHead->SetAlign(alTop);
  pnlHead->BevelOuter = bvNone;
  ImageHead = PlaceControl<TImage>(this, pnlHead, "ImageHead", 40, 14, 1240, 23);
  pnlHours = PlaceControl<TPanel>(this, this, "pnlHours", 0, 185, 40, 535);
  pnlHours->SetAlign(alLeft);
  pnlHours->BevelOuter = bvNone;
  ImageHours = PlaceControl<TImage>(this, pnlHours, "ImageHours", 0, 0, 40, 535);
  // Takes the space the aligned panels leave over. The paint box lies inside it, so the plan
  // scrolls while the heading and hours, on panels of their own, don't scroll with it.
  ScrollBox = PlaceControl<TScrollBox>(this, this, "ScrollBox", 40, 185, 1240, 535);
  ScrollBox->SetAlign(alClient);
  PaintBox = PlaceControl<TPaintBox>(this, ScrollBox, "PaintBox", 0, 0, 100, 100);
  PaintBox->SetColor(clWhite);
}

void TfrmGPI::BuildFilters() {
  // The place of the next control: on the row, or first on a new one. Taken
  // before the control is made, so that a control opening a row stands on it.
  int left = 4, top = 4;
  // Hands out places from left to right with gaps of 8 and starts a new row 28 lower when a
  // control would pass 1270. The first six end with left at 1142; ofMajors, 200 wide, would reach
  // 1342 and so goes to 4, 32.
  const auto next = [&](int AWidth) {
    if (left + AWidth > 1270) {
      left = 4;
      top += 28;
    }
    const TPoint at{left, top};
    left += AWidth + 8;
    return at;
  };
  // The shared handler for filter edits: it lights the Apply button and leaves the plan as it is,
  // since each read goes to the database.
  const auto changed = [this](TObject*) { SetFilterModified(true); };
  const auto combo = [&](TLigComboBox*& ACombo, const char* AName, const char* ACaption, int AWidth) {
    const TPoint at = next(AWidth);
    ACombo = PlaceControl<TLigComboBox>(this, pFilters, AName, at.X, at.Y, AWidth, 22);
    ACombo->SetCaption(QString::fromUtf8(ACaption));
    ACombo->OnChange = changed;
  };
  const auto filter = [&](TLigFilter*& AFilter, const char* AName, const char* ACaption) {
    const TPoint at = next(200);
    AFilter = PlaceControl<TLigFilter>(this, pFilters, AName, at.X, at.Y, 200, 22);
    AFilter->SetCaption(QString::fromUtf8(ACaption));
    AFilter->OnChange = changed;
  };
  // APick is an index into the table in PickInto; a negative one leaves the filter without a pick
  // handler, for typed codes only.
  const auto pick = [&](TLigPickFilter*& AFilter, const char* AName, const char* ACaption, int APick) {
    const TPoint at = next(200);
    AFilter = PlaceControl<TLigPickFilter>(this, pFilters, AName, at.X, at.Y, 200, 22);
    AFilter->SetCaption(QString::fromUtf8(ACaption));
    AFilter->SetCaptionAll(kAllPicks);
    AFilter->SetCharCase(ecUpperCase);
    AFilter->SetText(kAllPicks);
    AFilter->OnChange = changed;
    if (APick >= 0) {
      // A copy of the pointer for the handler, which runs long after this function and its
      // reference parameter are gone.
      TLigPickFilter* f = AFilter;
      AFilter->OnHandlePickList = [this, f, APick](TObject*, QString& AText, QString&) {
        PickInto(f, APick);
        // PickInto writes the picked codes into the control itself, so the handler passes that
        // text on. After a cancelled pick this is the old text, and nothing is lost.
        AText = f->Text();
      };
    }
  };
  combo(ocbSem, "ocbSem", "SEMESTR:", 160);
  combo(ofDestination, "ofDestination", "DOTYCZY:", 170);
  // The keys are what counts: "2" makes PrepareFiltres use the GRPSET_REST and MJRSET_REST
  // columns, and "1" the _DEST ones.
  ofDestination->AddItem(QStringLiteral("Przeznaczenia zajęć"), QStringLiteral("1"));
  ofDestination->AddItem(QStringLiteral("Restrykcji dla zajęć"), QStringLiteral("2"));
  ofDestination->SetItemIndex(0);
  filter(ofOwner, "ofOwner", "Właściciel zaj.:");
  filter(ofCrsFrm, "ofCrsFrm", "Forma zajęć:");
  filter(ofDow, "ofDow", "Dzień:");
  combo(ofRegKind, "ofRegKind", "Rodzaj wpisu:", 160);
  filter(ofMajors, "ofMajors", "Kierunek:");
  filter(ofBranch, "ofBranch", "Filia:");
  filter(ofSemNo, "ofSemNo", "Nr sem:");
  filter(ofSystem, "ofSystem", "System:");
  filter(ofType, "ofType", "Typ:");
  pick(ofGroup, "ofGroup", "Grupa:", 0);
  pick(ofGrpSet, "ofGrpSet", "Zbior grup:", -1);
  pick(ofMjrSet, "ofMjrSet", "Zbior kierun.:", 2);
  pick(ofPlace, "ofPlace", "Sala:", 3);
  const TPoint date = next(120);
  ofDate = PlaceControl<TLigDatePicker>(this, pFilters, "ofDate", date.X, date.Y, 120, 22);
  ofDate->SetCaption(QStringLiteral("Data :"));
  combo(ofLock, "ofLock", "Blokada wpis.:", 120);
  for (const char* v : {"Wszystkie", "TAK", "NIE"}) ofLock->AddItem(QString::fromUtf8(v), QString::fromUtf8(v));
  ofLock->SetItemIndex(0);
  pick(ofBlock, "ofBlock", "Blok kursów:", 4);
  pick(ofOffer, "ofOffer", "Kurs:", 5);
  pick(ofTeacher, "ofTeacher", "Prowadzący:", 6);
  const TPoint apply = next(90);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", apply.X, apply.Y - 1, 90, 24);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->OnClick = [this](TObject*) { acAppFilterExecute(); };
  // The height follows the last row used. With the widths above the controls fill four rows at 4,
  // 32, 60 and 88, which gives 118.
  pFilters->SetHeight(top + 30);
}

// The actions are made before the grid, so their handlers look GPIGrid up when they run. The
// OnUpdate handlers may be called earlier than that and therefore test it for null.
void TfrmGPI::BuildActions() {
  ActionList = Make<TActionList>(this);
  // Gives each action its name, shortcut, hint and body in one call. The caption is set separately
  // because MakeAction isn't passed one.
  const auto action = [this](TAction*& AAction, const char* AName, const char* ACaption, const char* AHint,
                             const char* AShortCut, std::function<void()> ARun) {
    AAction = MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
    AAction->SetCaption(QString::fromUtf8(ACaption));
  };
  action(acAppFilter, "acAppFilter", "", "", "", [this] { acAppFilterExecute(); });
  action(acAddUnit, "acAddUnit", "Dodaj", "Dodaj do planu nowe zajęcia", "Ctrl+D", [this] { acAddUnitExecute(); });
  action(acRemvUnit, "acRemvUnit", "Usuń", "Skasuj zaznaczone zajęcia", "Del", [this] { acRemvUnitExecute(); });
  action(acEditUnit, "acEditUnit", "Edytuj", "Edytuj wybrane zajęcia", "", [this] { GPIGrid->EditSelUnit(); });
  action(acRefreshAll, "acRefreshAll", "Odśwież", "Wczytaj ponownie zajęcia objęte filtrem", "",
         [this] { acRefreshAllExecute(); });
  action(acToggleInfoForm, "acToggleInfoForm", "", "Pokaż/ukryj okno szczegółowych danych wybranego zajęcia", "Ctrl+I",
         [this] { acToggleInfoFormExecute(); });
  action(acMoveUnitDay, "acMoveUnitDay", "Przenieś", "Przeniesienie zaznaczonego terminu we wskazane miejsce", "",
         [this] { GPIGrid->MoveUtsDay(); });
  action(acCopyUnitDay, "acCopyUnitDay", "Kopiuj", "", "", [this] { GPIGrid->CopyUtsDay(); });
  action(acResizeUDIMode, "acResizeUDIMode", "Skalowanie", "Włącz tryb zmiany rozmiaru / przesuwania terminu zajęć",
         "S", [this] { acResizeUDIModeExecute(); });
  action(EditCopy, "EditCopy", "Kopiuj", "Kopiuje do schowka zaznaczony termin", "Ctrl+C", [this] { EditCopyExecute(); });
  const char* pasteHint = "Wkleja ze schowka zapamiętany wcześniej termin we wskazane miejsce";
  action(EditPaste, "EditPaste", "Wklej nowe", pasteHint, "Ctrl+V", [this] { GPIGrid->DoPasteUnit(1); });
  action(EditPasteDay, "EditPasteDay", "Wklej termin", pasteHint, "Ctrl+T", [this] { GPIGrid->DoPasteUnit(2); });
  action(acPrint, "acPrint", "Drukuj", "", "Ctrl+P", [this] { acPrintExecute(); });
  action(acFreePlace, "acFreePlace", "Wolne sale", "", "", [this] { GPIGrid->ShowFreePlaces(); });
  acRemvUnit->OnUpdate = [this](TObject*) { acRemvUnit->SetEnabled(GPIGrid && GPIGrid->SelectedCount() > 0); };
  EditCopy->OnUpdate = [this](TObject*) { EditCopy->SetEnabled(GPIGrid && !GPIGrid->SelectedUDIs.empty()); };
  const auto pasteUpdate = [this](TObject*) {
    // Pasting needs a copied unit whose FORM_CODE isn't blank; an empty clipboard unit keeps both
    // paste actions off.
    const bool on = GPIGrid && GPIGrid->ClipboardUnit && !GPIGrid->ClipboardUnit->FORM_CODE.trimmed().isEmpty();
    EditPaste->SetEnabled(on);
    EditPasteDay->SetEnabled(on);
  };
  EditPaste->OnUpdate = pasteUpdate;
  EditPasteDay->OnUpdate = pasteUpdate;
  acResizeUDIMode->OnUpdate = [this](TObject*) { acResizeUDIMode->SetEnabled(Active()); };

  // The bottom bar: edit, add, delete, copy, move, scaling, refresh, print, free rooms, close.
  int left = 6;
  const auto button = [&](const char* AName, TAction* AAction, const char* ACaption) {
    auto* b = PlaceControl<TLigBitBtn>(this, pBottom, AName, left, 5, 100, 30);
    b->SetCaption(QString::fromUtf8(ACaption));
    if (AAction) {
      b->SetHint(AAction->Hint());
      b->OnClick = [AAction](TObject*) {
        // The enabled state may date from an earlier selection, so it is brought up to date before
        // it is tested. Without this a button could run, or refuse, an action on old grounds.
        AAction->Update();
        if (AAction->Enabled()) AAction->Execute();
      };
    }
    left += 104;
    return b;
  };
  button("btnEdit", acEditUnit, "Edytuj");
  button("btnAdd", acAddUnit, "Dodaj");
  button("btnDelete", acRemvUnit, "Usuń");
  button("btnCopy", acCopyUnitDay, "Kopiuj");
  button("btnMove", acMoveUnitDay, "Przenieś");
  button("btnResize", acResizeUDIMode, "Skalowanie");
  button("btnRefresh", acRefreshAll, "Odśwież");
  button("btnPrint", acPrint, "Drukuj");
  button("btnFreePlace", acFreePlace, "Wolne sale");
  // Made without an action, so it gets its own click handler. The running position would put this
  // tenth button at 942; it is moved to 1170 and anchored right, so it follows the window's edge.
  TLigBitBtn* exit = button("btnExit", nullptr, "Zamknij");
  exit->SetLeft(1280 - 110);
  exit->SetAnchors(akTop | akRight);
  exit->OnClick = [this](TObject*) { Close(); };
  btnToggleInfo->OnClick = [this](TObject*) { acToggleInfoFormExecute(); };
}

// ---------------------------------------------------------------- creating and showing

void TfrmGPI::FormCreate() {
  // From here on the activation hook can find this window and its popup.
  GPlanner = this;
  UnitInfo = Make<TfrmGPI_UnitInfo>(this);
  GPIGrid = std::make_unique<TGPIGrid>(PaintBox, PaintBoxTabs, ImageHead, ImageHours, true);
  // The popup and the grid point at each other, so both have to exist before these links are set,
  // and the links are in place before Prepare.
  UnitInfo->GPIMainForm = GPIGrid.get();
  GPIGrid->ScrollBox = ScrollBox;
  GPIGrid->ActionRemove = acRemvUnit;
  GPIGrid->UnitInfoForm = UnitInfo;
  GPIGrid->Prepare();
  GPIGrid->PrepareSchemeCombo(u'P', cbPlaces);
  GPIGrid->PrepareSchemeCombo(u'G', cbGroups);
  GPIGrid->PrepareSchemeCombo(u'T', cbTeachers);
  GPIGrid->PrepareTimeGrids(cbTimeGrid);
  GPIGrid->FOnSelectionChange = [this](TUDI*) { GridSelectionChanged(); };
  // The box is set before its OnClick is attached, so the remembered value is handed to the grid
  // by a line of its own. The same goes for the auto-numbering box.
  chbCheckConflicts->SetChecked(CheckConflictsRemembered);
  GPIGrid->CheckConflicts = CheckConflictsRemembered;
  chbAutonumbers->SetChecked(AutoNumbersRemembered);
  GPIGrid->AutoNumbers = AutoNumbersRemembered;
  chbCheckConflicts->OnClick = [this](TObject*) { GPIGrid->CheckConflicts = chbCheckConflicts->Checked(); };
  chbAutonumbers->OnClick = [this](TObject*) { GPIGrid->AutoNumbers = chbAutonumbers->Checked(); };
  PaintBox->OnPaint = [this](TObject*) { GPIGrid->Draw(-1, -1, -1); };
  // The popup is on at first.
  btnToggleInfo->SetDown(true);
  acToggleInfoForm->SetChecked(true);
  // Tag holds the user's wish to see the popup, apart from whether it is visible now: 1 lets a
  // selection open it, 0 keeps it closed.
  UnitInfo->Tag = 1;
  // The first filling of the filters. Later calls repeat it when settings are reloaded, so it must
  // cope with lists that are already full.
  ReloadConfig();
}

void TfrmGPI::ReloadConfig() {
  TLigForm::ReloadConfig();
  // The base class's step has run by now, but without controls there is nothing to fill. ofMajors
  // stands for the whole set, which BuildFilters makes together.
  if (!ofMajors) return;
  {
    TStringList ids, names, shorts;
    if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
      for (const TMajorsEntry* e : *dic) {
        // Entries without a positive ID are left out. The three lists grow together, one item each
        // per entry, because InitItems pairs them by position.
        if (e->ID <= 0) continue;
        ids.Add(QString::number(e->ID));
        names.Add(e->Name.trimmed());
        shorts.Add(e->Short.trimmed());
      }
    ofMajors->InitItems(ids, names, shorts, nullptr);
  }
  // The semester chosen stays; at first the settings' current one.
  const QString sem = ocbSem->ItemIndex() >= 0 ? ocbSem->SelectedKey() : QString();
  FillSemesterCombo(ocbSem, false);
  if (!sem.isEmpty()) ocbSem->SetSelectedKey(sem);
  // Emptied first, since this method may run more than once and would otherwise add the kinds
  // again. The "all" item has an empty key, which PrepareFiltres takes as no condition on KIND.
  ofRegKind->Clear();
  ofRegKind->AddItem(QStringLiteral("Wszystkie"), QString());
  for (const auto& [code, name] : LibraryDictionaryChoices(QStringLiteral("DIC_REGKIND")))
    ofRegKind->AddItem(name.trimmed(), QString::number(code));
  ofRegKind->SetItemIndex(0);
  FillFromDictionary(ofBranch, QStringLiteral("DIC_BRANCH"));
  FillFromDictionary(ofType, QStringLiteral("DIC_STYP"));
  FillFromDictionary(ofSystem, QStringLiteral("DIC_SSYS"));
  FillFromDictionary(ofCrsFrm, QStringLiteral("DIC_CRSFRM"));
  FillFromDictionary(ofDow, QStringLiteral("DIC_DOW"));
  FillFromDictionary(ofSemNo, QStringLiteral("DIC_SEMNO"));
  FillDidUnitOwnerFilter(ofOwner);
}

void TfrmGPI::DoShow() {
  TLigForm::DoShow();
  // Without a grid the first show is left to the start step in AfterConstruction, which calls
  // FormShow once the grid exists.
  if (!FShown && GPIGrid) {
    FShown = true;
    FormShow();
  }
}

void TfrmGPI::FormShow() {
  if (FormStyle() == fsMDIChild) SetWindowState(wsMaximized);
  for (TLigComboBox* c : {cbPlaces, cbTimeGrid, cbGroups, cbTeachers}) {
    c->SetWidth(260);
    c->SetLeft(cbPlaces->Left());
    c->SetVisible(c == cbPlaces);
  }
  if (Screen && UnitInfo) {
    // Puts the popup in the lower right corner: on a screen 1920 wide a popup of 300 starts at
    // 1595, leaving 25 at the edge.
    UnitInfo->SetLeft(Screen->Width() - UnitInfo->Width() - 25);
    UnitInfo->SetTop(Screen->Height() - UnitInfo->Height() - 30);
  }
  // Ends by setting up the view selected in the combo, which gives the grid its layout, scheme and
  // conditions before the user touches anything.
  cbPlanLayoutChange();
}

// ---------------------------------------------------------------- views and schemes

void TfrmGPI::cbPlanLayoutChange() {
  // Held for the whole switch, so that changes the code makes to the scheme combos aren't taken
  // for the user's.
  FChangingView = true;
  const int view = cbPlanLayout->ItemIndex();
  switch (view) {
    case 1:
      // In each case the layout is set before PrepareFiltres, which asks the grid for it to decide
      // whether codes come from the scheme or from a filter.
      GPIGrid->SetLayout(gplDOW_UDATE);
      PrepareFiltres();
      // Forgetting the selected time grid gets past the test in cbTimeGridChange that ignores an
      // unchanged key. Unlike the other views, this one then reads the classes at once.
      GPIGrid->TimeGrid->SelectedID.clear();
      cbTimeGridChange();
      break;
    case 2:
      GPIGrid->SetLayout(gplGroups);
      PrepareFiltres();
      GPIGrid->SelectedSchemeID.clear();
      cbGroupsChange(false);
      break;
    case 3:
      GPIGrid->SetLayout(gplTeachers);
      PrepareFiltres();
      GPIGrid->SelectedSchemeID.clear();
      cbTeachersChange(false);
      break;
    default:
      GPIGrid->SetLayout(gplPlaces);
      PrepareFiltres();
      GPIGrid->SelectedSchemeID.clear();
      cbPlacesChange(false);
      break;
  }
  // The teachers' view has a taller heading, 37 against 23, and the image is stretched to fill the
  // panel. This comes before DrawTitleRow, which paints into it.
  pnlHead->SetHeight(view == 3 ? 37 : 23);
  ImageHead->SetTop(0);
  ImageHead->SetHeight(pnlHead->Height());
  GPIGrid->RefreshAxisX();
  GPIGrid->DrawTitleRow();
  cbGroups->SetVisible(view == 2);
  cbPlaces->SetVisible(view == 0);
  cbTeachers->SetVisible(view == 3);
  cbTimeGrid->SetVisible(view == 1);
  // The filters the view decides itself are off and reset.
  const struct {
    TLigPickFilter* Filter;
    int View;
  } decided[] = {{ofGroup, 2}, {ofPlace, 0}, {ofTeacher, 3}};
  // In the teachers' view, for example, ofTeacher is switched off and reset, because the teacher
  // codes come from the scheme. The other two are enabled again, so leaving a view frees its
  // filter.
  for (const auto& d : decided) {
    d.Filter->SetEnabled(view != d.View);
    if (view == d.View) d.Filter->Reset();
  }
  ofDow->SetEnabled(view != 1);
  ofDate->SetEnabled(view != 1);
  // The weekly view switches off day and date and empties them as well, so no value stays in a
  // field the user can't edit.
  if (view == 1) {
    ofDow->ChooseKeys(QString());
    ofDate->SetIBDate(QString());
  }
  FChangingView = false;
}

// A scheme chosen: its columns; the units read again only when the user chose it.
void TfrmGPI::SchemeChange(TLigComboBox* ACombo, bool AByUser) {
  // The scheme is switched first because PrepareFiltres takes the room, group or teacher codes
  // from the grid's scheme lists. The axis is prepared and refreshed after that, and a read comes
  // last, once conditions and columns agree.
  GPIGrid->SchemeComboChange(ACombo->SelectedKey(), AByUser);
  PrepareFiltres();
  GPIGrid->PrepareAxisX();
  GPIGrid->RefreshAxisX();
  if (AByUser) {
    GPIGrid->ReadUnits();
    GPIGrid->Draw(-1, -1, -1);
  }
}

void TfrmGPI::cbPlacesChange(bool AByUser) { SchemeChange(cbPlaces, AByUser); }
void TfrmGPI::cbGroupsChange(bool AByUser) { SchemeChange(cbGroups, AByUser); }
void TfrmGPI::cbTeachersChange(bool AByUser) { SchemeChange(cbTeachers, AByUser); }

void TfrmGPI::cbTimeGridChange() {
  const QString key = cbTimeGrid->SelectedKey();
  // Choosing the same time grid again costs no read. The view switch gets round this by clearing
  // SelectedID first.
  if (key == GPIGrid->TimeGrid->SelectedID) return;
  // PrepareFiltres isn't called here, as none of its conditions depends on the time grid. Filter
  // edits not yet applied therefore stay pending.
  GPIGrid->TimeGrid->Select(key);
  GPIGrid->PrepareAxisX();
  GPIGrid->RefreshAxisX();
  GPIGrid->ReadUnits();
  GPIGrid->Draw(-1, -1, -1);
}

// ---------------------------------------------------------------- the reading filters

void TfrmGPI::PrepareFiltres() {
  ClearModifiedFlags(pFilters);
  // The modified mark is dropped here, as the strings built below take in what the filter controls
  // hold now.
  SetFilterModified(false);
  TGPIGrid& g = *GPIGrid;
  for (QString* f : {&g.F15Sem, &g.F15strategy, &g.F15destination, &g.F15utsTch, &g.F15utsDay, &g.F15ofrBlk,
                     &g.F15mjrSetDef, &g.F15groups, &g.F15MainFilter})
    f->clear();
  try {
    const TGPILayout layout = g.Layout();
    // Teachers.
    int t = 0;
    {
      // In the teachers' layout the codes are those of the scheme's columns, otherwise those typed
      // or picked. Rooms and groups below follow the same pattern. The number t is kept for the
      // strategy.
      const QStringList codes = layout == gplTeachers ? SchemeCodes(g, layout) : Codes(ofTeacher);
      if (!codes.isEmpty()) g.F15utsTch = QuotedCodes(codes, t);
    }
    g.F15Sem = ocbSem->SelectedKey().trimmed();
    // An empty, zero or non-numeric semester is replaced by the current one from the settings, if
    // these are loaded.
    if ((g.F15Sem.isEmpty() || g.F15Sem.toInt() <= 0) && TASettings()) g.F15Sem = TASettings()->CurSem.trimmed();
    g.F15destination = ofDestination->SelectedKey();
    // Rooms: one (building, room) pair per key.
    {
      const QStringList keys = layout == gplPlaces ? SchemeCodes(g, layout) : Codes(ofPlace);
      QStringList pairs;
      for (const QString& k : keys) {
        const int slash = int(k.indexOf(u'/'));
        const QString obj = slash < 0 ? k : k.left(slash);
        const QString plc = slash < 0 ? QString() : k.mid(slash + 1);
        // Building and room are tested together, so rooms P-2/C and A/1 don't also let in P-2/1.
        // The pairs are joined with OR inside outer brackets, which keeps them whole when other
        // conditions are added.
        pairs << QStringLiteral("(OBJ_CD=%1 and PLC_CD=%2)").arg(DidQuoted(obj.trimmed()), DidQuoted(plc.trimmed()));
      }
      if (!pairs.isEmpty()) g.F15utsDay = u'(' + pairs.join(QStringLiteral(" OR ")) + u')';
    }
    // Groups.
    int gr = 0;
    {
      const QStringList codes = layout == gplGroups ? SchemeCodes(g, layout) : Codes(ofGroup);
      if (!codes.isEmpty()) g.F15groups = QuotedCodes(codes, gr);
    }
    // Major-set definitions.
    int m = 0, f = 0;
    {
      QString w;
      if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary()) {
        const std::unique_ptr<TStringList> keys = ofMajors->SelectedItemsKeys();
        // Each ticked major adds one alternative. An ID no longer in the dictionary is passed
        // over.
        for (int i = 0; !ofMajors->NoneChecked() && keys && i < keys->Count(); ++i) {
          const TMajorsEntry* e = dic->GetByID((*keys)[i].trimmed().toInt());
          if (!e) continue;
          const TStudyVector& v = e->StudyVector;
          // m counts the entries that reach down to a major and f those that name a faculty; the
          // strategy uses both.
          if (v.FMajor != 0) ++m;
          if (v.FFaculty != 0) ++f;
          // The first level that is zero ends the condition: university 1 with faculty 3 and no
          // major gives (UNV=0 OR UNV=1) AND (FAC=0 OR FAC=3). A zero in the table's own column
          // matches as well, so definitions made for a wider level are found too.
          if (v.FFaculty == 0)
            w += QStringLiteral(" OR (UNV=0 OR UNV=%1)").arg(v.FUniversity);
          else if (v.FMajor == 0)
            w += QStringLiteral(" OR ((UNV=0 OR UNV=%1) AND (FAC=0 OR FAC=%2))").arg(v.FUniversity).arg(v.FFaculty);
          else if (v.FSpeciality == 0)
            w += QStringLiteral(" OR ((UNV=0 OR UNV=%1) AND (FAC=0 OR FAC=%2) AND (MJR=0 OR MJR=%3))")
                     .arg(v.FUniversity)
                     .arg(v.FFaculty)
                     .arg(v.FMajor);
          else if (v.FSpecialization == 0)
            w += QStringLiteral(" OR ((UNV=0 OR UNV=%1) AND (FAC=0 OR FAC=%2) AND (MJR=0 OR MJR=%3) AND (SPC=0 OR SPC=%4))")
                     .arg(v.FUniversity)
                     .arg(v.FFaculty)
                     .arg(v.FMajor)
                     .arg(v.FSpeciality);
          else
            w += QStringLiteral(" OR ((UNV=0 OR UNV=%1) AND (FAC=0 OR FAC=%2) AND (MJR=0 OR MJR=%3) AND (SPC=0 OR SPC=%4) "
                                "AND (SPZ=0 OR SPZ=%5))")
                     .arg(v.FUniversity)
                     .arg(v.FFaculty)
                     .arg(v.FMajor)
                     .arg(v.FSpeciality)
                     .arg(v.FSpecialization);
        }
      }
      QString def;
      // mid(4) cuts the leading " OR " of the first alternative. The brackets are needed because
      // AND conditions follow.
      if (!w.isEmpty()) def = QStringLiteral(" AND (%1)").arg(w.mid(4));
      if (!Keys(ofBranch).isEmpty()) def += QStringLiteral(" AND (BRANCH IN (%1))").arg(Keys(ofBranch));
      if (!Keys(ofType).isEmpty()) def += QStringLiteral(" AND (STYP IN (%1))").arg(Keys(ofType));
      if (!Keys(ofSystem).isEmpty()) def += QStringLiteral(" AND (SSYS IN (%1))").arg(Keys(ofSystem));
      QString semNo;
      if (!ofSemNo->NoneChecked())
        for (const QString& n : Keys(ofSemNo).split(u',', Qt::SkipEmptyParts))
          semNo += QStringLiteral(" OR ((SEMNO_LO<=%1 AND (SEMNO_HI=0 OR SEMNO_HI>=%1)))").arg(n.trimmed().toInt());
      if (!semNo.isEmpty()) def += QStringLiteral(" AND (%1)").arg(semNo.mid(4));
      // This string is handed over without a leading " AND " (five characters), whichever part
      // came first. F15MainFilter below keeps its own, so the two aren't interchangeable.
      if (def.startsWith(QStringLiteral(" AND "))) def.remove(0, 5);
      g.F15mjrSetDef = def;
    }
    // Course blocks.
    int k = 0;
    g.F15ofrBlk = QuotedCodes(Codes(ofBlock), k);
    // The units' own columns.
    QString main;
    // Starts the conditions on the units' own columns; each part brings its " AND " along, so any
    // of them may be absent.
    if (!ofRegKind->SelectedKey().isEmpty()) main += QStringLiteral(" AND (KIND=%1)").arg(ofRegKind->SelectedKey().toInt());
    if (ofLock->SelectedKey() == QLatin1String("TAK")) main += QStringLiteral(" AND LOCK=%1").arg(DidQuoted(DBCharTrue()));
    if (ofLock->SelectedKey() == QLatin1String("NIE")) main += QStringLiteral(" AND LOCK=%1").arg(DidQuoted(DBCharFalse()));
    if (!Keys(ofCrsFrm).isEmpty()) main += QStringLiteral(" AND (FRM_CD IN (%1))").arg(Keys(ofCrsFrm));
    // QuotedCodes needs somewhere to put its count, but for courses and sets the number isn't
    // used, so one variable serves all three.
    int n = 0;
    if (const QString offers = QuotedCodes(Codes(ofOffer), n); !offers.isEmpty()) main += QStringLiteral(" AND OFR_CD IN ") + offers;
    const bool rest = g.F15destination == QLatin1String("2");
    if (const QString sets = QuotedCodes(Codes(ofGrpSet), n); !sets.isEmpty())
      main += (rest ? QStringLiteral(" AND GRPSET_REST IN ") : QStringLiteral(" AND GRPSET_DEST IN ")) + sets;
    if (const QString sets = QuotedCodes(Codes(ofMjrSet), n); !sets.isEmpty())
      main += (rest ? QStringLiteral(" AND MJRSET_REST IN ") : QStringLiteral(" AND MJRSET_DEST IN ")) + sets;
    if (const QString owner = DidUnitOwnerCondition(ofOwner); !owner.isEmpty())
      main += QStringLiteral(" AND (%1)").arg(owner);
    g.F15MainFilter = main;
    // The fetch strategy.
    QString s;
    // Each digit is added if its list has a size within limits, while 2 is there in every case.
    // Two teachers and one major entry with a faculty, with no groups or blocks, give "124". With
    // 31 teachers the 1 is left out, though the teacher condition stays in F15utsTch.
    if (t >= 1 && t <= 30) s += u'1';
    s += u'2';
    // Holds for exactly one entry with a faculty or for one to five entries with a major. Three
    // entries naming just faculties don't add the 4.
    if (f == 1 || (m >= 1 && m <= 5)) s += u'4';
    if (gr >= 1 && gr <= 30) s += u'3';
    if (k >= 1 && k <= 5) s += u'5';
    g.F15strategy = s;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TfrmGPI.PrepareFiltres) Błąd podczas przygotowywania filtru!"));
    g.F15MainFilter.clear();
  }
}

void TfrmGPI::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  // Filters may change while the window is still being built, before the action or the button
  // exists, hence the two tests.
  if (acAppFilter) acAppFilter->SetEnabled(AValue);
  if (btnApplyFilter) btnApplyFilter->SetEnabled(AValue);
}

void TfrmGPI::PickInto(TLigPickFilter* AFilter, int APick) {
  TUnitsListPicks& picks = UnitsListPicks();
  // The order is fixed by the numbers BuildFilters passes: 0 groups, 2 major sets, 3 rooms, 4
  // blocks, 5 courses, 6 teachers. The entries point at the shared hooks, so a pick installed or
  // removed later is seen at the next click.
  const std::function<bool(QStringList&)>* chosen[] = {&picks.Group, &picks.GroupSet, &picks.MajorSet, &picks.Room,
                                                       &picks.Block, &picks.Course,   &picks.Teacher};
  const auto& pick = *chosen[APick];
  QStringList codes;
  // No hook, a cancelled pick and an empty choice all leave the filter's text as it was.
  if (!pick || !pick(codes) || codes.isEmpty()) return;
  codes.removeDuplicates();
  // Room keys lose their blanks and are joined with ", ", as in "P-2/C, P-2/D". Codes() splits at
  // the comma and strips blanks, so both separators read back alike.
  if (APick == 3)
    for (QString& c : codes) c.remove(u' ');
  AFilter->SetText(codes.join(APick == 3 ? QStringLiteral(", ") : QStringLiteral(",")));
  SetFilterModified(true);
}

// ---------------------------------------------------------------- actions

void TfrmGPI::acAppFilterExecute() {
  GPIGrid->ResetLoadedDays();
  PrepareFiltres();
  GPIGrid->BlockDraw = false;
  GPIGrid->ReadUnits();
  GPIGrid->Draw(-1, -1, -1);
}

void TfrmGPI::acRefreshAllExecute() {
  // Rebuilding the conditions means a refresh also applies filter edits that were still pending.
  PrepareFiltres();
  GPIGrid->ReadUnits();
  GPIGrid->Draw(-1, -1, -1);
}

// Decides which marked fields the new classes cover: blue blocks are free terms, red frames are
// classes already there. With blue ones alone there is no question.
void TfrmGPI::acAddUnitExecute() {
  const bool blocks = !GPIGrid->ListOfSelectBlock.empty();
  const bool items = !GPIGrid->SelectedUDIs.empty();
  if (!blocks && !items) {
    MsgInfo(QStringLiteral("Przed dodaniem zajęć należy zaznaczyć jedno lub więcej pól na siatcew którym(ch) mają się "
                           "pojawić nowe zajęcia."));
    return;
  }
  TAddUnitType type = autBlue;
  if (blocks && items) {
    // With both kinds marked, "no" still adds classes, in the blue blocks alone. In the case of
    // red frames alone, below, "no" cancels, as there would be nothing left to fill.
    type = MsgQuestion(QStringLiteral(
               "<b>UWAGA: </b>Czy nowe zajęcia mają objąć te same terminy co zaznaczone czerwonymi ramkami "
               "zajęcia?||||<bb><TAK></bb> - Nowe zajęcia obejmą wolne terminy w niebieskich i zajęte terminy w "
               "czerwonych ramkach.||||<bb><NIE></bb> - Nowe zajęcia obejmą tylko wolne terminy w niebieskich ramkach."))
               ? autBoth
               : autBlue;
  } else if (items) {
    if (!MsgQuestion(QStringLiteral("<b>UWAGA: </b>Czy nowe zajęcia mają objąć te same terminy co zaznaczone "
                                    "czerwonymi ramkami zajęcia?||||<bb><TAK></bb> - Nowe zajęcia obejmą zajęte "
                                    "terminy w czerwonych ramkach.||||<bb><NIE></bb> - Anuluj dodawanie.")))
      return;
    type = autRed;
  }
  GPIGrid->AddUnit(type);
}

void TfrmGPI::acRemvUnitExecute() {
  if (GPIGrid->SelectedCount() == 0) return;
  GPIGrid->RemoveSelUnits();
}

bool TfrmGPI::InfoFormOn() const { return btnToggleInfo->Down(); }

void TfrmGPI::GridSelectionChanged() {
  // An empty selection also ends the scaling mark and takes the unit out of the popup; the popup's
  // visibility isn't touched.
  if (GPIGrid->SelectedUDIs.empty()) {
    acResizeUDIMode->SetChecked(false);
    UnitInfo->SetGPIUnit(nullptr);
    return;
  }
  // With several terms selected, the popup shows the one at the end of the list. A term without a
  // unit behind it shows as empty.
  TUDI* last = GPIGrid->SelectedUDIs.back();
  UnitInfo->SetGPIUnit(last->UD ? last->UD->GPIUnit : nullptr);
  if (!UnitInfo->Visible() && UnitInfo->Tag == 1) UnitInfo->Show();
}

void TfrmGPI::acToggleInfoFormExecute() {
  // The new state comes from the action, not the button: a clicked button has already flipped
  // itself, while the shortcut leaves it alone. Setting the button afterwards brings both into
  // line.
  const bool on = !acToggleInfoForm->Checked();
  acToggleInfoForm->SetChecked(on);
  btnToggleInfo->SetDown(on);
  // Switched on with nothing selected, the popup stays hidden for now; Tag is 1 by then, so the
  // next selection opens it.
  if (on && !GPIGrid->SelectedUDIs.empty()) UnitInfo->Show();
  else UnitInfo->Hide();
  UnitInfo->Tag = on ? 1 : 0;
  // Showing the popup may take the focus, so it is brought back to the planner and its shortcuts.
  if (CanFocus()) SetFocus();
}

void TfrmGPI::acResizeUDIModeExecute() {
  if (GPIGrid->SelectedUDIs.empty()) {
    acResizeUDIMode->SetChecked(false);
    return;
  }
  // The first selected term decides for all: if it is in drag mode and the second isn't, both end
  // up out of it. A mixed selection is thus made uniform by one click.
  const bool mode = !GPIGrid->SelectedUDIs.front()->DragMode();
  for (TUDI* u : GPIGrid->SelectedUDIs) u->SetDragMode(mode);
}

void TfrmGPI::EditCopyExecute() {
  if (!GPIGrid->DoCopyUnit()) return;
  // Switched on at once instead of waiting for the next OnUpdate. A failed copy returns above and
  // leaves the paste actions and the label alone.
  EditPaste->SetEnabled(true);
  EditPasteDay->SetEnabled(true);
  if (UnitInfo && UnitInfo->labCopiedUnitCode && GPIGrid->ClipboardUnit) {
    const TGPIUnit& u = *GPIGrid->ClipboardUnit;
    UnitInfo->labCopiedUnitCode->SetCaption(u.FORM_CODE.trimmed() + QStringLiteral("  ") + u.OFR_CD.trimmed() +
                                            QStringLiteral(": ") + u.SHT_TITLE.trimmed());
  }
}

void TfrmGPI::acPrintExecute() {
  const bool infoShown = UnitInfo && UnitInfo->Visible();
  // The popup is out of the way during options, printing and preview. The guard brings it back on
  // each way out, the cancelled options dialog included, and only if it was visible before.
  if (UnitInfo) UnitInfo->Hide();
  const auto restore = qScopeGuard([&] {
    if (infoShown && UnitInfo) UnitInfo->Show();
  });
  QString header = QStringLiteral("Specjalność: ?");
  int layout = 1;
  if (!AskPrintOptions(header, layout)) return;
  // The plan prints landscape; the printer goes back to what it was for the
  // printouts that follow.
  const TPrinterOrientation orientation = Printer()->Orientation;
  // Guards run in reverse order, so the orientation is restored before the popup returns. Since
  // this one is made after the options dialog, a cancelled print doesn't touch the printer.
  const auto keep = qScopeGuard([orientation] { Printer()->Orientation = orientation; });
  try {
    // Held by a smart pointer although it has an owner, so it goes when the block ends, even by an
    // exception, and doesn't stay until the planner closes.
    std::unique_ptr<TfrmReports> reports(Make<TfrmReports>(this));
    GPIGrid->DoPrint(reports->ppReport, header, layout);
    // The report is filled, then finished, then turned to a page; the preview opens on a complete
    // document.
    reports->FinishReports(true);
    // The preview opens on the first page.
    reports->ShowPage(1);
    reports->ShowModal();
  } catch (const std::exception& e) {
    // The program's own exceptions carry their text in Message(); other standard ones are reported
    // with what().
    const auto* ex = dynamic_cast<const Exception*>(&e);
    MsgError(QStringLiteral("(TfrmGPI.acPrintExecute) ") + (ex ? ex->Message() : QString::fromUtf8(e.what())));
  }
}

// ---------------------------------------------------------------- closing

bool TfrmGPI::CloseQuery() {
  if (!TLigForm::CloseQuery()) return false;
  // The grid may be missing if the window is closed before the posted start step has run; there is
  // nothing to deselect then.
  if (!GPIGrid) return true;
  GPIGrid->DeselectAllUnits();
  GPIGrid->DeselectAllBlocks();
  GPIGrid->Draw(-1, -1, -1);
  return true;
}

void TfrmGPI::DoClose(TCloseAction& AAction) {
  TLigForm::DoClose(AAction);
  // Set after the base class so that it has the last word: a closed planner is destroyed and not
  // just hidden or minimised.
  AAction = caFree;
  // The boxes are read while they still exist; the destructor would be a later and less certain
  // place.
  CheckConflictsRemembered = chbCheckConflicts->Checked();
  AutoNumbersRemembered = chbAutonumbers->Checked();
  if (UnitInfo) UnitInfo->Hide();
}

void TfrmGPI::Resize() {
  TLigForm::Resize();
  // A resize can arrive from the base class before BuildLayout has run, when there is no filter
  // panel to arrange.
  if (pFilters) TOOL_ArrangeFilterPanel(pFilters, false);
}

void RegisterPlannerWindow() {
  RegisterFormKind(GPIFormKind, [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmGPI>(AOwner); });
  // The info popup goes away while the program is not active and comes back with it.
  TimetableInfoWindowHook = [](bool AActive) {
    // Kept between calls, so that on return the hook brings back a popup it hid itself, not one
    // the user had closed.
    static bool hidden = false;
    if (!GPlanner || !GPlanner->UnitInfo) return;
    TfrmGPI_UnitInfo* info = GPlanner->UnitInfo;
    if (!AActive && info->Visible()) {
      hidden = true;
      info->Hide();
    } else if (AActive && hidden) {
      hidden = false;
      // Things may have changed in the meantime: the popup returns only if it is still wanted and
      // still has a unit to show.
      if (info->Tag == 1 && info->GPIUnit()) info->Show();
    }
  };
}

// Takes back the activation hook alone; the window kind stays registered.
void RemovePlannerWindow() { TimetableInfoWindowHook = nullptr; }
