/*
 * Runs the main charges window, which pairs a list of payers (students, staff, firms or
 * candidates) with the charges or the balance of the current one. SetPayerKind picks the kind
 * (FWho), the filter bars are turned into SQL by PrepareStudentFilter and ChargesFilter, and a row
 * change in the payer grid reaches CurrentPayerChanged, which sets FWhoID, checks the viewing
 * right and loads the side panel. FAdvPaymentMode, fixed at construction, decides whether that
 * panel shows the charges grid or the balance summary. Changed filters are merely marked until
 * they are applied, and printing is refused in between. While FCreating is set, the change
 * handlers hold back, because the controls they touch may not be built yet. GetCurrentFilters and
 * GetCurrentOrder describe the same choices as typed keys instead of SQL.
 */
#include "charges/ledger/taChargesMainList.h"

#include "charges/reports/taMonitChrg.h"
#include "foundation/tools/Tools.Debug.h"

#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupOpers.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "recruitment/frame/taEnrFrameCandidates.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "foundation/table/DbTable.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_ListMessaging.h"
#include "shell/tools/taTools_Mail.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taStatistics.h"
#include "printouts/engine/VariableCUBE.h"
#include "students/lists/taFrameEwdStudentsList.h"

namespace {

// The date filter's whole range: what a full filter stands for when the
// payer's rows are summed.
const TDateTime WholeFrom = EncodeDate(1900, 1, 1);
const TDateTime WholeTo = EncodeDate(2100, 12, 31);

// An exact amount in the program's money format: two decimals, its decimal
// separator and the currency symbol.
TChargeAmount CellAmount(TLigGrid* AGrid, const QString& AColumn, int ARow) {
  // A cell that is empty or cannot be parsed counts as zero, so sums and differences can still be
  // formed.
  return TChargeAmount::Parse(AGrid->GetCell(AColumn, ARow)).value_or(TChargeAmount());
}

// The lines of a CR LF list of the charge-type dictionary.
QStringList Lines(const QString& AText) {
  // A closing line break leaves one empty item, which is dropped: "1\r\n2\r\n" gives "1" and "2".
  // Empty lines in between are kept, because ids and names are matched by position.
  QStringList out = AText.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// The three texts are parallel lists: line n of each describes the same charge type.
void InitTypes(TLigFilter* AFilter, const QString& AIDs, const QString& ANames, const QString& AShortcuts) {
  TStringList ids, names, shorts;
  for (const QString& s : Lines(AIDs)) ids.Add(s);
  for (const QString& s : Lines(ANames)) names.Add(s);
  for (const QString& s : Lines(AShortcuts)) shorts.Add(s);
  AFilter->InitItems(ids, names, shorts, nullptr);
}

// The ids chosen in a filter, each an integer; empty when it restricts nothing.
QString ChosenIDs(const TLigFilter* AFilter) {
  if (AFilter->All()) return QString();
  QStringList ids;
  // Each id passes through toInt, so the result can go straight into an IN list: " 3, 7" becomes
  // "3,7".
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    ids << QString::number(id.trimmed().toInt());
  return ids.join(u',');
}

// The students of a grouped SELECT of balances.
QString BalanceInCondition(const QString& AGrouped) { return QStringLiteral("S.ID IN (%1)").arg(AGrouped); }

void DictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& AKeys, const QString& AShown,
                      const QString& APicks) {
  // The dictionary's lists are rejoined with plain line feeds here; keys, shown texts and pick
  // texts must keep the same order.
  AGrid->SetColumnDataTypeDictionary(AColumn, Lines(AKeys).join(u'\n'), Lines(AShown).join(u'\n'),
                                     Lines(APicks).join(u'\n'), dcdShowPickListItems);
}

QString SqlDate(TDateTime AValue) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue); }

}  // namespace

// ---------------------------------------------------------------- pictures

TBitmap ChargeStateGlyph(int AState, int ASize) {
  TBitmap b(ASize, ASize);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(TRect{0, 0, ASize, ASize});
  // The shapes scale with the size: with ASize 16 the middle is 8 and the strokes run from 4 to
  // 12.
  const int m = ASize / 2, lo = ASize / 4, hi = ASize - ASize / 4;
  const auto bar = [&](int X1, int Y1, int X2, int Y2, TColor AColor) {
    c.Brush().SetColor(AColor);
    c.FillRect(TRect{X1, Y1, X2, Y2});
  };
  // The signs are a dash, a plus, a tick, an exclamation mark and a letter I, in the order of
  // ChargeStateLegend. Another state gives the plain white square.
  switch (AState) {
    case 0: bar(lo, m - 1, hi, m + 1, clMaroon); break;
    case 1:
      bar(lo, m - 1, hi, m + 1, clNavy);
      bar(m - 1, lo, m + 1, hi, clNavy);
      break;
    case 2:
      c.Pen().SetColor(clGreen);
      c.Pen().SetWidth(2);
      c.MoveTo(lo - 1, m);
      c.LineTo(m - 1, hi - 1);
      c.LineTo(hi + 1, lo - 1);
      break;
    case 3:
      bar(m - 1, 2, m + 1, hi - 1, clRed);
      bar(m - 1, hi + 1, m + 1, hi + 3, clRed);
      break;
    case 4:
      bar(lo, lo, hi, lo + 2, clPurple);
      bar(m - 1, lo, m + 1, hi, clPurple);
      bar(lo, hi - 2, hi, hi, clPurple);
      break;
    default: break;
  }
  return b;
}

QStringList ChargeStateLegend() {
  // The sign of each state's picture, then its text.
  return {QStringLiteral("− Nic nie opłacone (termin nie minął)"),
          QStringLiteral("+ Opłata(y) niezapłacona (termin nie minął)"),
          QStringLiteral("✓ Wszystko opłacone / zrealizowane"), QStringLiteral("! Opłata(y) niezapłacona w terminie"),
          QStringLiteral("I Nadpłata wygenerowana z wyciągu")};
}

// The flags stand for equal, overpaid and underpaid, in the order of the items of ofBilans. None
// or all three ticked means no restriction; two ticked merge into one comparison, so over and
// under together become SUM_ALL<>SUM_PAYED.
QString ChargeBalanceCondition(bool AAll, bool AOver, bool AUnder) {
  const int n = int(AAll) + int(AOver) + int(AUnder);
  if (n == 0 || n == 3) return QString();
  if (AAll && AOver) return QStringLiteral("(SUM_ALL<=SUM_PAYED)");
  if (AAll && AUnder) return QStringLiteral("(SUM_ALL>=SUM_PAYED)");
  if (AOver && AUnder) return QStringLiteral("(SUM_ALL<>SUM_PAYED)");
  if (AAll) return QStringLiteral("(SUM_ALL=SUM_PAYED)");
  // Overpayment on its own is recognised by the stored state 4 and not by comparing the sums.
  if (AOver) return QStringLiteral("(AUTOSTATE=4)");
  return QStringLiteral("(SUM_ALL>SUM_PAYED)");
}

// ---------------------------------------------------------------- window

TfrmChargesMainList::TfrmChargesMainList(TComponent* AOwner, bool ADVP, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAdvPaymentMode(ADVP) {}

TfrmChargesMainList::~TfrmChargesMainList() = default;

// Asks the window's own actions first, then the form, then the frame of the payer kind in use. A
// key known to both the window and the frame therefore belongs to the window.
bool TfrmChargesMainList::IsShortCut(Word AKey, TShiftState AShift) {
  if (ActionList && ActionList->IsShortCut(ShortCut(AKey, AShift))) return true;
  if (TLigForm::IsShortCut(AKey, AShift)) return true;
  if (FWho == 1 && FrameEwdStudentsList) return FrameEwdStudentsList->IsShortCut(AKey, AShift);
  if (FWho == 6 && FrameEnrCandidates) return FrameEnrCandidates->IsShortCut(AKey, AShift);
  return false;
}

void TfrmChargesMainList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FCreating = true;
  // Clears the flag however this method is left, including by an exception. Without it the change
  // handlers would stay mute for the life of the window.
  auto created = qScopeGuard([this] { FCreating = false; });
  // The two modes are open side by side: a name of each.
  SetName(FAdvPaymentMode ? QStringLiteral("frmChargesPayments") : QStringLiteral("frmChargesMainList"));
  SetCaption(FAdvPaymentMode ? QStringLiteral("Zobowiązania studentów") : QStringLiteral("Lista opłat"));
  SetBounds(0, 0, 1000, 700);

  // The actions and the bottom bar are made before the panels: BuildCharges attaches acApplyFilter
  // to a button, while BuildPayers attaches acToggleCharges and places the group operations on
  // pButtons.
  ActionList = Make<TActionList>(this);
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra",
                             [this] { acApplyFilterExecute(); });
  acApplyFilter->SetCaption(QStringLiteral("Filtruj"));
  acToggleChargeFilters = MakeAction(this, ActionList, "acToggleChargeFilters", "Ctrl+Shift+3", "",
                                     [this] { pFilters->SetVisible(!pFilters->Visible()); });
  acToggleCharges = MakeAction(this, ActionList, "acToggleCharges", "Ctrl+5", "Pokaż/ukryj boczny panel z opłatami", [this] {
    acToggleCharges->SetChecked(!acToggleCharges->Checked());
    // The side panel stays hidden for candidates (kind 6) whatever the toggle says; SetPayerKind
    // applies the same rule.
    pSide->SetVisible(acToggleCharges->Checked() && FWho != 6);
  });
  acToggleCharges->SetChecked(true);
  acClose = MakeAction(this, ActionList, "acClose", "Alt+F4", "", [this] { Close(); });
  // F10 closes as well.
  MakeAction(this, ActionList, "acCloseF10", "F10", "", [this] { Close(); });

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 660, 1000, 40);
  pButtons->SetAlign(alBottom);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 890, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };
  // In the debug mode: the charges list of the students, prepared at once.
  btnDebug = PlaceControl<TLigBitBtn>(this, pButtons, "btnDebug", 780, 4, 100, 31);
  btnDebug->SetCaption(QStringLiteral("Debug"));
  btnDebug->SetAnchors(akTop | akRight);
  btnDebug->SetVisible(TDebug::Instance().Debug);
  btnDebug->OnClick = [this](TObject*) { MonitChrgDebugChargesList(this); };
  BuildMainFilter();
  BuildAdditionalFilters();
  pSide = PlaceControl<TLigPanel>(this, this, "pSide", 590, 60, 410, 600);
  pSide->SetAlign(alRight);
  pSide->Constraints().MinWidth = 310;
  BuildCharges();
  BuildAdvPanel();
  pPayers = PlaceControl<TLigPanel>(this, this, "pPayers", 0, 60, 590, 600);
  pPayers->SetAlign(alClient);
  BuildPayers();

  pCharges->SetVisible(!FAdvPaymentMode);
  pAdvPDetails->SetVisible(FAdvPaymentMode);
  cbBalance->SetVisible(FAdvPaymentMode);

  // A window that may not close yet answers caNone and stays open; otherwise it is freed, not just
  // hidden.
  OnClose = [this](TObject*, TCloseAction& AAction) { AAction = CanCloseNow() ? caFree : caNone; };
  OnResize = [this](TObject*) {
    if (!FCreating) TOOL_ArrangeFilterPanel(pMainFilter, false);
  };
  FillAdditionalDictionaries();
  // Has to follow the Build methods, since FillTypeFilters fills the combos, filters and grid
  // columns they create.
  ReloadConfig();
  acApplyFilter->SetEnabled(false);
  // "Statystyki GUS" first, then the stored statistics of the charges.
  auto* gus = Make<TMenuItem>(this);
  gus->SetName(QStringLiteral("mniGusStats"));
  gus->SetCaption(QStringLiteral("Statystyki GUS"));
  gus->OnClick = [this](TObject*) {
    if (FWho != 1 || !ChargesGusStatisticsHook) return;
    // Starts from the whole range, because DateRange leaves its arguments alone when the date
    // filter is not restricted.
    TDateTime from = WholeFrom, to = WholeTo;
    const bool dated = DateRange(from, to);
    ChargesGusStatisticsHook(this, PayerGrid(), !dated, from, to);
  };
  gus->SetEnabled(bool(ChargesGusStatisticsHook));
  pmStats->Items()->Add(gus);
  FillStatisticsMenu(pmStats, btnStats, QStringLiteral("CHRG"));
  // Items that already have a handler, such as the one added above, keep it; the rest run a stored
  // statistic by their Tag.
  for (int i = 0; i < pmStats->Items()->Count(); ++i)
    if (!pmStats->Items()->Items(i)->OnClick)
      pmStats->Items()->Items(i)->OnClick = [this](TObject* S) { StatisticsItemClick(S); };
  // The administrator's default range of the charges' due dates.
  if (const TTASettings* settings = TASettings()) {
    const TDateTime lo = settings->ChrgDefDateFrom, hi = settings->ChrgDefDateTo;
    // A date of zero means that the end is not set. One end may be given alone, and the other then
    // keeps the value the filter already holds.
    if (lo.Value() > 0 || hi.Value() > 0) {
      orfDates->SetFullRange(false);
      if (lo.Value() > 0) orfDates->SetDateFrom(lo);
      if (hi.Value() > 0) orfDates->SetDateTo(hi);
    }
  }
  GroupOperations->BuildMenu();
  // Comes last because it shows, hides and fills nearly everything built above. FCreating is still
  // set, so CurrentPayerChanged returns at once and no charges are read yet.
  SetPayerKind(0);
  FMainFilterModified = false;
}

void TfrmChargesMainList::BeforeDestruction() {
  // Set before the base class starts its teardown, so that row-change events raised during it stop
  // in CurrentPayerChanged.
  FDestroying = true;
  TLigForm::BeforeDestruction();
}

bool ChargesListDateRange(TCustomForm* AForm, TDateTime& AFrom, TDateTime& ATo) {
  // Returns false just for a form of another class. With an unrestricted date filter the caller
  // still gets usable dates, from 1900 to the end of 2100.
  auto* list = dynamic_cast<TfrmChargesMainList*>(AForm);
  if (!list) return false;
  if (!list->DateRange(AFrom, ATo)) {
    AFrom = WholeFrom;
    ATo = WholeTo;
  }
  return true;
}

void TfrmChargesMainList::DoShow() {
  TLigForm::DoShow();
  TOOL_ArrangeFilterPanel(pMainFilter, false);
  if (FWho == 1 && FrameEwdStudentsList) FrameEwdStudentsList->DoShow();
}

// Closing is refused while the detailed list is open or while the charges grid or the current
// payer grid is fetching rows, since closing would free the grid in the middle of its read.
bool TfrmChargesMainList::CanCloseNow() const {
  if (frmChargesDetailedList) return false;
  for (TLigGrid* g : {ogCharges, PayerGrid()})
    if (g && g->RequestingRows()) return false;
  return true;
}

// ---------------------------------------------------------------- layout

void TfrmChargesMainList::BuildMainFilter() {
  pMainFilter = PlaceControl<TLigPanel>(this, this, "pMainFilter", 0, 0, 1000, 60);
  pMainFilter->SetAlign(alTop);
  cbChargesWHO = PlaceControl<TLigComboBox>(this, pMainFilter, "cbChargesWHO", 4, 4, 220, 22);
  cbChargesWHO->SetCaption(QStringLiteral("Opłaty :"));
  // The position of an item matters as much as its key: SetPayerKind receives the index and maps
  // it through its own table, so the order must be the same in both places.
  for (const auto& [name, kind] : {std::pair{"Studentów", "1"}, {"Pracowników", "2"}, {"Firm", "3"}, {"Kandydatów", "6"}})
    cbChargesWHO->AddItem(QString::fromUtf8(name), QLatin1String(kind));
  cbChargesWHO->SetItemIndex(0);
  orfDates = PlaceControl<TLigRangeFilter>(this, pMainFilter, "orfDates", 230, 4, 260, 22);
  orfDates->SetCaption(QStringLiteral("Daty:"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie daty"));
  orfDates->SetFullRange(true);
  ofMainChrgTypes = PlaceControl<TLigFilter>(this, pMainFilter, "ofMainChrgTypes", 496, 4, 240, 22);
  ofMainChrgTypes->SetCaption(QStringLiteral("Typy opłat:"));
  ofMainChrgTypes->SetCaptionAll(QStringLiteral("Wszystkie opłaty"));
  ocbFilterPayed = PlaceControl<TLigComboBox>(this, pMainFilter, "ocbFilterPayed", 4, 30, 220, 22);
  ocbFilterPayed->SetCaption(QStringLiteral("Zapłacone :"));
  cbBalance = PlaceControl<TLigComboBox>(this, pMainFilter, "cbBalance", 230, 30, 260, 22);
  cbBalance->SetCaption(QStringLiteral("Saldo :"));
  // The indexes are used directly: 1 is above zero, 2 is zero and 3 is below. BalanceCondition,
  // BilanceIDs and GetCurrentFilters depend on this order.
  for (const char* item : {"Wszystkie", "Dodatnie", "Zerowe", "Ujemne"}) cbBalance->AddItem(QString::fromUtf8(item), QString());
  cbBalance->SetItemIndex(0);
  btnApplyMainFilter = PlaceControl<TLigBitBtn>(this, pMainFilter, "btnApplyMainFilter", 496, 28, 130, 26);
  btnApplyMainFilter->SetCaption(QStringLiteral("Filtruj"));
  btnApplyMainFilter->SetHint(QStringLiteral("Zastosowanie aktualnego filtra"));
  btnApplyMainFilter->SetShowHint(true);
  btnApplyMainFilter->OnClick = [this](TObject*) { ApplyMainFilter(); };
  cbChargesWHO->OnChange = [this](TObject*) {
    if (!FCreating) SetPayerKind(cbChargesWHO->ItemIndex());
  };
  // Several events lead to the same handler. It works out the modified state from the whole panel
  // each time, so being called twice for one change gives the same result.
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{orfDates, ofMainChrgTypes, ocbFilterPayed, cbBalance}) {
    e->OnChange = [this](TObject*) { MainFilterChanged(); };
    e->OnModifiedChanged = [this](TObject*) { MainFilterChanged(); };
  }
  ofMainChrgTypes->OnCloseUp = [this](TObject*) { MainFilterChanged(); };
  orfDates->OnCloseUp = [this](TObject*) { MainFilterChanged(); };
}

void TfrmChargesMainList::BuildAdditionalFilters() {
  pAdditionalFilters = PlaceControl<TLigPanel>(this, this, "pAdditionalFilters", 0, 60, 1000, 56);
  pAdditionalFilters->SetAlign(alTop);
  pAdditionalFilters->SetVisible(false);
  TLigPanel* p = pAdditionalFilters;
  // The filter pointer is taken by reference, so the lambda sets the member itself. The range
  // starts out full, which adds no condition.
  const auto range = [this, p](TLigRangeFilter*& AFilter, const char* AName, const char* ACaption, int ALeft, int ATop,
                               TFilterRangeType AType) {
    AFilter = PlaceControl<TLigRangeFilter>(this, p, AName, ALeft, ATop, 190, 22);
    AFilter->SetCaption(QString::fromUtf8(ACaption));
    AFilter->SetFilterRangeType(AType);
    AFilter->SetFullRange(true);
  };
  const auto combo = [this, p](TLigComboBox*& ACombo, const char* AName, const char* ACaption, int ALeft, int ATop) {
    ACombo = PlaceControl<TLigComboBox>(this, p, AName, ALeft, ATop, 190, 22);
    ACombo->SetCaption(QString::fromUtf8(ACaption));
  };
  range(orfStipMean, "orfStipMean", "Średnia styp.:", 4, 4, frFloat);
  // The limits and the chosen ends are set to the same numbers, 0 to 9, so the fields open on the
  // whole span.
  orfStipMean->SetNumberMin(0);
  orfStipMean->SetNumberMax(9);
  orfStipMean->SetNumberFrom(0);
  orfStipMean->SetNumberTo(9);
  range(orfIncomeRange, "orfIncomeRange", "Zakr.dochodu:", 200, 4, frFloat);
  orfIncomeRange->SetNumberMin(-9999999);
  orfIncomeRange->SetNumberMax(9999999);
  orfIncomeRange->SetNumberFrom(-9999999);
  orfIncomeRange->SetNumberTo(9999999);
  combo(ocbIncome, "ocbIncome", "Dochód:", 396, 4);
  ocbIncome->AddItem(QStringLiteral("Wszyscy"), QString());
  // The keys NZ and Z are compared as text in AdditionalFilter and GetCurrentFilters; they do not
  // go into SQL themselves.
  ocbIncome->AddItem(QStringLiteral("Niezerowy"), QStringLiteral("NZ"));
  ocbIncome->AddItem(QStringLiteral("Zerowy"), QStringLiteral("Z"));
  ocbIncome->SetItemIndex(0);
  combo(ocbDorm, "ocbDorm", "Przypisany DS:", 592, 4);
  ocbDorm->AddItem(QStringLiteral("Wszyscy"), QString());
  // The key is a ready SQL literal with its quotes, and FlagOf strips them where a plain flag is
  // needed.
  ocbDorm->AddItem(QStringLiteral("Tak"), QuotedStr(DBCharTrue()));
  ocbDorm->AddItem(QStringLiteral("Nie"), QuotedStr(DBCharFalse()));
  ocbDorm->SetItemIndex(0);
  combo(ocbDisabilityDegree, "ocbDisabilityDegree", "St. niepełn.:", 788, 4);
  combo(cbAppStip, "cbAppStip", "Wniosek o styp.:", 4, 30);
  cbAppStip->AddItem(QStringLiteral("Nie wybrano"), QString());
  cbAppStip->SetItemIndex(0);
  range(rfAppDate, "rfAppDate", "Data wniosku:", 200, 30, frDate);
  combo(cbStipSemester, "cbStipSemester", "Na semestr:", 396, 30);
  range(rfStipPoints, "rfStipPoints", "Punkty styp.:", 592, 30, frFloat);
  rfStipPoints->SetNumberMin(0);
  rfStipPoints->SetNumberMax(9999);
  rfStipPoints->SetNumberFrom(0);
  rfStipPoints->SetNumberTo(9999);
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{orfStipMean, orfIncomeRange, ocbIncome, ocbDorm, ocbDisabilityDegree,
                                                      cbAppStip, rfAppDate, cbStipSemester, rfStipPoints}) {
    e->OnChange = [this](TObject*) { AdditionalFilterChanged(); };
    e->OnModifiedChanged = [this](TObject*) { AdditionalFilterChanged(); };
  }
  // Closing a range's drop-down is a further way to change it, so it marks the filter too.
  for (TLigRangeFilter* r : {orfStipMean, orfIncomeRange, rfAppDate, rfStipPoints})
    r->OnCloseUp = [this](TObject*) { AdditionalFilterChanged(); };

  pAdditionalFilterWarning = PlaceControl<TLigPanel>(this, this, "pAdditionalFilterWarning", 0, 116, 1000, 30);
  pAdditionalFilterWarning->SetAlign(alTop);
  pAdditionalFilterWarning->SetVisible(false);
  auto* warning = PlaceControl<TLigLabel>(this, pAdditionalFilterWarning, "lAdditionalFilterWarning", 8, 7, 500, 18);
  warning->SetCaption(QStringLiteral("Włączono niestandardowe filtry! Naciśnij przycisk aby wyczyścić."));
  warning->Font().SetColor(clRed);
  btnClearApplicationFilters = PlaceControl<TLigBitBtn>(this, pAdditionalFilterWarning, "btnClearApplicationFilters", 520, 2, 90, 26);
  btnClearApplicationFilters->SetCaption(QStringLiteral("Wyczyść"));
  // Applying the filter afterwards does two things: the list is read again without these
  // conditions, and PrepareStudentFilter hides the warning panel because nothing is left to warn
  // about.
  btnClearApplicationFilters->OnClick = [this](TObject*) {
    FApplicationFilters.clear();
    ApplyMainFilter();
  };
}

void TfrmChargesMainList::FillAdditionalDictionaries() {
  TOOL_FillComboFromGenericDicByKey(ocbDisabilityDegree,
                                    TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DISABILITY_DEGREE")), false,
                                    QStringLiteral("Wszyscy"), QStringLiteral("0"));
  while (cbStipSemester->Items().Count() > 0) cbStipSemester->DeleteItem(0);
  if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"))) {
    const QStringList ids = Lines(sem->IDs(WithoutZero, Actual)), names = Lines(sem->Names(WithoutZero, Actual, false));
    // Ids and names are paired by position; a missing name becomes an empty text and does not
    // shift the rest.
    for (int i = 0; i < ids.size(); ++i) cbStipSemester->AddItem(names.value(i), ids[i]);
  }
  const TTASettings* settings = TASettings();
  // Prefers the semester from the settings. If that is not in the list, the first entry is taken,
  // so that a semester is selected whenever there is one.
  if (settings) cbStipSemester->SelectItemByKey(settings->CurSem.trimmed());
  if (cbStipSemester->ItemIndex() < 0 && cbStipSemester->Items().Count() > 0) cbStipSemester->SetItemIndex(0);
}

void TfrmChargesMainList::ToggleAdditionalFilters() {
  // The panel holds conditions on students, so it cannot be opened for other payers.
  if (FWho != 1) return;
  pAdditionalFilters->SetVisible(!pAdditionalFilters->Visible());
  if (pAdditionalFilters->Visible()) TOOL_ArrangeFilterPanel(pAdditionalFilters, false);
}

void TfrmChargesMainList::AdditionalFilterChanged() {
  // The date and semester of an application mean something only with a scholarship type chosen.
  // Their enabled state is set before the FCreating test, because FillTypeFilters relies on it
  // during construction as well.
  const bool stip = ScholarshipChosen();
  rfAppDate->SetEnabled(stip);
  cbStipSemester->SetEnabled(stip);
  if (FCreating) return;
  FAdditionalFilterModified = AnyControlModified(pAdditionalFilters);
  // Nothing is read here. The darkened grid tells the user that the rows shown do not yet follow
  // the filter.
  if (FAdditionalFilterModified) {
    FrameEwdStudentsList->gStudents->SetDarkenGrid(true);
    FrameEwdStudentsList->acApplyFilter->SetEnabled(true);
  }
}

void TfrmChargesMainList::ShowApplicationFiltersWarning() {
  pAdditionalFilterWarning->SetVisible(!FApplicationFilters.isEmpty());
}

bool TfrmChargesMainList::ScholarshipChosen() const { return cbAppStip && cbAppStip->ItemIndex() > 0; }

QString TfrmChargesMainList::AdditionalFilter() const {
  if (FWho != 1) return QString();
  QString out;
  // These conditions use the alias A of the applications table. PrepareStudentFilter passes the
  // same ScholarshipChosen answer to the frame's PrepareFilter, so the two must stay in step.
  if (ScholarshipChosen()) {
    // A key that is not a number becomes -1 and cannot break the SQL text.
    QString app = QStringLiteral("(A.CHRG_TYPE = %1").arg(StrToIntDef(cbAppStip->SelectedKey(), -1));
    if (!rfAppDate->FullRange())
      app += QStringLiteral(" and A.APP_DATE >= '%1' and A.APP_DATE <= '%2'")
                 .arg(SqlDate(rfAppDate->DateFrom()), SqlDate(rfAppDate->DateTo()));
    app += u')';
    AppendFilterCondition(out, app);
    if (const QString sem = cbStipSemester->SelectedKey().trimmed(); !sem.isEmpty())
      AppendFilterCondition(out, QStringLiteral("A.SEM = %1").arg(StrToIntDef(sem, -1)));
  }
  if (ocbIncome->SelectedKey() == QLatin1String("NZ")) AppendFilterCondition(out, QStringLiteral("INCOME>0"));
  else if (ocbIncome->SelectedKey() == QLatin1String("Z")) AppendFilterCondition(out, QStringLiteral("INCOME=0"));
  // Serves range filters and combos alike, since both offer BuildFilter. An unrestricted control
  // gives an empty part and adds nothing.
  const auto add = [&out](const auto* AControl, const char* AField) {
    QString part;
    AControl->BuildFilter(QString::fromLatin1(AField), part);
    if (!part.isEmpty()) AppendFilterCondition(out, part);
  };
  add(orfStipMean, "S.MEAN_STIP");
  add(orfIncomeRange, "S.INCOME");
  add(rfStipPoints, "S.STIP_POINTS");
  add(ocbDorm, "S.DORM");
  add(ocbDisabilityDegree, "S.DISABILITY_DEGREE");
  return out;
}

void TfrmChargesMainList::BuildPayers() {
  FrameEwdStudentsList = Make<TFrameEwdStudentsList>(this);
  FrameEwdStudentsList->SetName(QStringLiteral("FrameEwdStudentsList"));
  FrameEwdStudentsList->SetParent(pPayers);
  FrameEwdStudentsList->SetAlign(alClient);
  FrameEwdStudentsList->DoCreate(dtBankAccounts, 0, false);
  // The frame's own close and filter buttons are pointed at this window, so that filtering also
  // takes in the main and additional bars.
  FrameEwdStudentsList->btnClose->OnClick = [this](TObject*) { Close(); };
  FrameEwdStudentsList->btnApplyFilter->OnClick = [this](TObject*) { ApplyMainFilter(); };
  FrameEwdStudentsList->acApplyFilter->OnExecute = [this](TObject*) { ApplyMainFilter(); };
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  g->SetColVisible(QStringLiteral("FINNO"), true);
  g->SQL_BaseFilter = QStringLiteral("(REC_KIND in (%1, %2))").arg(1).arg(101);
  // Replaces the frame's handler but calls it first. The filter is then rebuilt, so the first read
  // already follows the bars of this window.
  g->OnBeforeFirstRequest = [this](TObject* S) {
    FrameEwdStudentsList->gStudentsBeforeFirstRequest(S);
    PrepareStudentFilter();
  };
  // The frame's own reaction is kept. The test of FWho ignores row changes in the student grid
  // while another kind of payer is shown.
  g->OnCurrentRowChange = [this](TObject* S) {
    FrameEwdStudentsList->gStudentsCurrentRowChange(S);
    if (FWho == 1) CurrentPayerChanged();
  };
  FrameEwdStudentsList->LigNav->SetBlockVisButtons(NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbPost) |
                                                   NavBit(onbAbort) | NavBit(onbTool));
  g->OnDblClick = [this](TObject*) { OpenDetails(); };
  // The payer navigator's edit opens the payer's finance data, its print
  // the charges printout of the students; the rest stays the frame's.
  FrameEwdStudentsList->LigNav->OnButtonClick = [this](TObject* S, TLigNavBtn AButton) {
    if (AButton == onbEdit)
      EditPayerEntity();
    else if (AButton == onbPrint)
      PrintStudents();
    else
      FrameEwdStudentsList->LigNavButtonClick(S, int(AButton));
  };

  // The group operations bar, in the window's bottom bar (the student
  // navigator's row holds the frame's own buttons).
  pGroupOperations = PlaceControl<TLigPanel>(this, pButtons, "pGroupOperations", 4, 2, 240 + 33, 36);
  int left = 2;
  // Places the buttons in a row: left starts at 2 and grows by 33, so the third one stands at 68.
  // It is captured by reference so that it carries over between calls.
  const auto button = [this, &left](TLigBitBtn*& AButton, const char* AName, const char* AHint) {
    AButton = PlaceControl<TLigBitBtn>(this, pGroupOperations, AName, left, 2, 31, 31);
    AButton->SetHint(QString::fromUtf8(AHint));
    AButton->SetShowHint(true);
    left += 33;
  };
  button(btnChrgOpers, "btnChrgOpers", "Operacje grupowe");
  button(btnToggleCharges, "btnToggleCharges", "Pokaż/ukryj boczny panel z opłatami");
  button(btnStats, "btnStats", "Funkcje statystyczne");
  button(btnExtraFilters, "btnExtraFilters", "Dodatkowe filtry");
  button(btnEmails, "btnEmails", "Wyślij wiadomości do zaznaczonych");
  button(btnFastPrintouts, "btnFastPrintouts", "Szybkie wydruki");
  button(btnSMS, "btnSMS", "");
  btnToggleCharges->SetAction(acToggleCharges);
  btnExtraFilters->OnClick = [this](TObject*) { ToggleAdditionalFilters(); };
  // The messages go through the messaging windows once they are installed.
  btnEmails->SetEnabled(bool(ChargesMailManagerHook));
  btnSMS->SetEnabled(bool(ChargesSmsHook));
  pmChrgOpers = Make<TPopupMenu>(this);
  pmChrgOpers->SetName(QStringLiteral("pmChrgOpers"));
  // Created before the handlers below can run, since they call it without a null test; its menu is
  // built later, at the end of AfterConstruction.
  GroupOperations = std::make_unique<TChargesGroupOperations>(this);
  btnChrgOpers->OnClick = [this](TObject*) {
    const TPoint at = btnChrgOpers->Parent()->ClientToScreen(TPoint{btnChrgOpers->Left(), btnChrgOpers->Top()});
    // Opens the menu above the button by lifting it 17 pixels per item: ten items move it up by
    // 170. An empty menu still counts as one item.
    pmChrgOpers->Popup(at.X, at.Y - 17 * std::max(1, pmChrgOpers->Items()->Count()));
  };
  pmSMS = Make<TPopupMenu>(this);
  for (const auto& [caption, column] : {std::pair{"Telefon komórkowy", "MOBILE_PHONE_NO"},
                                        std::pair{"Telefon z adr. do korespondencji", "CA_PHONE_NO"}}) {
    auto* item = Make<TMenuItem>(this);
    item->SetCaption(QString::fromUtf8(caption));
    // The column name is copied into the handler, which runs long after this loop has ended.
    item->OnClick = [this, column = QString::fromLatin1(column)](TObject*) { GroupOperations->SendSms(column); };
    pmSMS->Items()->Add(item);
  }
  btnSMS->OnClick = [this](TObject*) {
    const TPoint at = btnSMS->Parent()->ClientToScreen(TPoint{btnSMS->Left(), btnSMS->Top()});
    pmSMS->Popup(at.X, at.Y - 17 * pmSMS->Items()->Count());
  };
  btnEmails->OnClick = [this](TObject*) { GroupOperations->SendMails(); };
  pmStats = Make<TPopupMenu>(this);
  btnFastPrintouts->OnClick = [this](TObject*) { PrintFastPrintouts(); };
  btnStats->OnClick = [this](TObject*) {
    const TPoint at = btnStats->Parent()->ClientToScreen(TPoint{btnStats->Left(), btnStats->Top()});
    pmStats->Popup(at.X, at.Y - 17 * std::max(1, pmStats->Items()->Count()));
  };

  // Prepares the panel for staff or firms. A list supplied by the hook is used if there is one;
  // otherwise a simple grid is built from the columns and table given.
  const auto plain = [this](TLigPanel*& APanel, TLigGrid*& AGrid, const char* APanelName, const char* AGridName,
                            const std::function<TLigGrid*(TComponent*, TWinControl*)>& AHook, const QString& AColumns,
                            const QString& ATitles, const QString& ATable) {
    APanel = PlaceControl<TLigPanel>(this, pPayers, APanelName, 0, 0, 870, 660);
    APanel->SetAlign(alClient);
    APanel->SetVisible(false);
    // The hook may be unset or may return no grid; both cases fall through to the plain grid
    // below.
    if (AHook) AGrid = AHook(this, APanel);
    if (AGrid) {
      // Its navigator's edit opens the payer's finance data, as the
      // student list's does; the other buttons stay the list's own.
      if (auto* nav = dynamic_cast<TLigNav*>(AGrid->LigNavigator())) EditEntityFromNavigator(nav);
      // The hook's list keeps its own row handler; the charges follow too.
      auto own = AGrid->OnCurrentRowChange;
      AGrid->OnCurrentRowChange = [this, own](TObject* ASender) {
        if (own) own(ASender);
        CurrentPayerChanged();
      };
      return;
    }
    AGrid = PlaceControl<TLigGrid>(this, APanel, AGridName, 0, 0, 870, 660);
    AGrid->SetAlign(alClient);
    // The columns serve both as grid columns and as SQL fields, so their names must exist in the
    // table.
    AGrid->SetGridColumns(AColumns, QString(), ATitles);
    AGrid->DefineSQL_Fields(AColumns, AColumns);
    AGrid->SQL_Table = ATable;
    AGrid->SQL_Filter = QStringLiteral("ID > 0");
    AGrid->DefineKeyColumns(QStringLiteral("ID"));
    auto* schemes = AGrid->SortSchemeList();
    schemes->Clear();
    schemes->AddScheme(QStringLiteral("Wg ID"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
    AGrid->QuietChangeSortScheme(0);
    // The plain grid needs no chaining as the hook's grid does: it was created just above and has
    // no handler of its own.
    AGrid->OnCurrentRowChange = [this](TObject*) { CurrentPayerChanged(); };
  };
  // CurrentPayerChanged finds staff by CODE, and PayerName reads NAME and FORENAME, so these
  // columns have to stay in the list. The firms below need ID and NAME1 for the same reason.
  plain(pTeachers, gTeachers, "pTeachers", "gTeachers", ChargesTeachersFrameHook,
        QStringLiteral("ID,NAME,FORENAME,CODE"), QStringLiteral("ID,Nazwisko,Imię,Kod"), QStringLiteral("E_TEACHERS"));
  plain(pFirms, gFirms, "pFirms", "gFirms", ChargesFirmsFrameHook, QStringLiteral("ID,NAME1"),
        QStringLiteral("ID,Nazwa 1"), QStringLiteral("C_FIRMS"));

  FrameEnrCandidates = Make<TFrameEnrCandidates>(this);
  FrameEnrCandidates->SetName(QStringLiteral("FrameEnrCandidates"));
  FrameEnrCandidates->SetParent(pPayers);
  FrameEnrCandidates->SetAlign(alClient);
  FrameEnrCandidates->DoCreate();
  FrameEnrCandidates->SetVisible(false);
  FrameEnrCandidates->btnClose->OnClick = [this](TObject*) { Close(); };
  FrameEnrCandidates->LigNav->SetBlockVisButtons(NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbPost) |
                                                 NavBit(onbAbort));
  EditEntityFromNavigator(FrameEnrCandidates->LigNav);
  // Assigned outright and not chained, so ShowDetails has to be called here for the frame's
  // details to follow the row.
  FrameEnrCandidates->gCandidates->OnCurrentRowChange = [this](TObject*) {
    FrameEnrCandidates->ShowDetails();
    if (FWho == 6) CurrentPayerChanged();
  };
}

void TfrmChargesMainList::BuildCharges() {
  pCharges = PlaceControl<TLigPanel>(this, pSide, "pCharges", 0, 0, 410, 660);
  pCharges->SetAlign(alClient);
  pFilters = PlaceControl<TLigPanel>(this, pCharges, "pFilters", 0, 0, 410, 58);
  pFilters->SetAlign(alTop);
  ofBilans = PlaceControl<TLigFilter>(this, pFilters, "ofBilans", 4, 4, 250, 22);
  ofBilans->SetCaption(QStringLiteral("Bilans:"));
  // The item order, fully paid, overpaid and underpaid, is the order in which ChargesFilter hands
  // the ticks to ChargeBalanceCondition.
  ofBilans->InitItems(QStringLiteral("0|1|2"), QStringLiteral("Wszystkie zapł.|Nadpłata|Niedopłata"),
                      QStringLiteral("Wszystkie zapł.|Nadpłata|Niedopłata"), QString());
  ofChargeTypes = PlaceControl<TLigFilter>(this, pFilters, "ofChargeTypes", 4, 30, 250, 22);
  ofChargeTypes->SetCaption(QStringLiteral("Typ opłaty:"));
  ofChargeTypes->SetCaptionAll(QStringLiteral("Wszystkie opłaty"));
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 260, 16, 110, 26);
  btnApplyFilter->SetAction(acApplyFilter);
  for (TLigFilter* f : {ofBilans, ofChargeTypes}) {
    f->OnChange = [this](TObject*) { ChargesFilterChanged(); };
    f->OnCloseUp = [this](TObject*) { ChargesFilterChanged(); };
  }

  pLegend = PlaceControl<TLigPanel>(this, pCharges, "pLegend", 0, 500, 410, 120);
  pLegend->SetAlign(alBottom);
  pLegend->SetVisible(false);
  const QStringList legend = ChargeStateLegend();
  for (int i = 0; i < legend.size(); ++i) {
    // The labels are named lLegend0, lLegend1 and so on, 18 pixels apart. The temporary byte array
    // lives until the call has returned, so the pointer to its text stays valid that long.
    auto* l = PlaceControl<TLigLabel>(this, pLegend, QByteArray("lLegend" + QByteArray::number(i)).constData(), 8,
                                      4 + i * 18, 390, 16);
    l->SetCaption(legend[i]);
  }
  auto* day = PlaceControl<TLigLabel>(this, pLegend, "lLegendDay", 8, 4 + int(legend.size()) * 18, 390, 16);
  day->SetCaption(QStringLiteral("Dom.dzień - dzień miesiaca, po przekroczeniu którego można naliczać odsetki"));

  pChargesNav = PlaceControl<TLigPanel>(this, pCharges, "pChargesNav", 0, 460, 410, 40);
  pChargesNav->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pChargesNav, "LigNav", 4, 4, 8 * 29 + 100, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbEdit) | NavBit(onbRefresh) | NavBit(onbFilters));
  btnLegend = PlaceControl<TLigBitBtn>(this, pChargesNav, "btnLegend", 8 * 29 + 108, 4, 60, 31);
  btnLegend->SetCaption(QStringLiteral("Legenda"));
  btnLegend->OnClick = [this](TObject*) { pLegend->SetVisible(!pLegend->Visible()); };
  btnPayMethTable = PlaceControl<TLigBitBtn>(this, pChargesNav, "btnPayMethTable", 8 * 29 + 172, 4, 31, 31);
  btnPayMethTable->SetHint(QStringLiteral("Podsumowanie świadczeń z różnymi sposobami wypłaty"));
  btnPayMethTable->SetShowHint(true);
  btnPayMethTable->SetCaption(QStringLiteral("Σ"));
  btnPayMethTable->SetEnabled(bool(ChargePayMethInfoHook));
  btnPayMethTable->OnClick = [this](TObject*) {
    // Without a current payer, or without the hook, there is nothing to sum up.
    if (FWhoID < 0 || !ChargePayMethInfoHook) return;
    TDateTime from, to;
    // With no date restriction both dates stay unset; the negated flag passed on tells the hook
    // so.
    const bool dated = DateRange(from, to);
    ChargePayMethInfoHook(this, FWho, FWhoID, PayerName(), !dated, from, to);
  };

  labNoAccess = PlaceControl<TLigLabel>(this, pCharges, "labNoAccess", 20, 100, 370, 20);
  labNoAccess->SetCaption(QStringLiteral("Brak uprawnień do oglądania opłat"));
  labNoAccess->Font().SetColor(clRed);
  labNoAccess->SetVisible(false);

  ogCharges = PlaceControl<TLigGrid>(this, pCharges, "ogCharges", 0, 58, 410, 400);
  ogCharges->SetAlign(alClient);
  TLigGrid* g = ogCharges;
  // DIFF is a grid column but not among the SQL fields below: its cells are filled in after each
  // read.
  const QString columns = QStringLiteral("CHRG_TYPE,SUM_ALL,SUM_PAYED,DIFF,AUTOSTATE,DEFAULT_DAY");
  g->SetGridColumns(columns, QStringLiteral("AUTODATE,AUTOFILTER_D1,AUTOFILTER_D2"),
                    QStringLiteral("Typ opłaty,Suma całk.,Zapłacone,Do zapłaty,Stan,Dom.dzień"));
  // The rows bring what tells whether they are current (the day and the
  // range of their last recomputation).
  g->DefineSQL_Fields(QStringLiteral("CHRG_TYPE,SUM_PAYED,SUM_ALL,DEFAULT_DAY,AUTOSTATE,AUTODATE,AUTOFILTER_D1,AUTOFILTER_D2"),
                      QStringLiteral("CHRG_TYPE,SUM_PAYED,SUM_ALL,DEFAULT_DAY,AUTOSTATE,AUTODATE,AUTOFILTER_D1,AUTOFILTER_D2"));
  g->SQL_Table = QStringLiteral("C_MAIN OM left join E_STUDENTS S on (WHO_ID=S.ID)");
  g->SQL_Distinct = sdNever;
  // The filter limits the grid to one payer, so the charge type is enough to identify a row.
  g->DefineKeyColumns(QStringLiteral("CHRG_TYPE"));
  for (const auto& [column, width] : {std::pair{"CHRG_TYPE", 85}, {"SUM_ALL", 65}, {"SUM_PAYED", 65}, {"DIFF", 65},
                                      {"AUTOSTATE", 36}, {"DEFAULT_DAY", 45}})
    g->SetColWidth(QLatin1String(column), width);
  for (const char* money : {"SUM_ALL", "SUM_PAYED", "DIFF"}) g->SetColumnDataType(QLatin1String(money), cdtFloat, -1, 2);
  g->SetColumnDataType(QStringLiteral("DEFAULT_DAY"), cdtInteger);
  g->SetColumnDataTypeBitmaps(QStringLiteral("AUTOSTATE"), true, QString());
  // Each picture is tied to the text of the state number found in the cell.
  for (int state = 0; state <= 4; ++state) g->AddBitmap(QStringLiteral("AUTOSTATE"), QString::number(state), ChargeStateGlyph(state));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg typu opłaty"), {"CHRG_TYPE"}, {"CHRG_TYPE"}, {"0"}, {dtInteger}, {sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg stanu"), {"AUTOSTATE", "CHRG_TYPE"}, {"AUTOSTATE", "CHRG_TYPE"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->SQL_Filter = ChargesFilter();
  // Rows kept by the balance condition are chosen by their sums, which must
  // be current before the read; otherwise the rows read tell which are stale,
  // and only then are they recomputed and read again.
  g->OnBeforeRequestRows = [this](TObject*) {
    if (ChargesFilterNeedsCurrentSums()) RefreshStaleRows();
  };
  g->OnAfterRequestRows = [this](TObject*) {
    // Counts the finished reads. ApplyMainFilter compares the number before and after to learn
    // whether the charges were already read along the way.
    ++FChargesReads;
    // When stale rows were found they have been recomputed and the grid read again. That inner
    // read ran this handler too and filled DIFF, so nothing is left to do here.
    if (!ChargesFilterNeedsCurrentSums() && RefreshStaleRowsRead()) return;
    // What is still to pay: 500.00 charged and 350.00 paid give 150.00, and an overpaid type gives
    // a negative amount.
    for (int r = ogCharges->FixedRows(); r < ogCharges->FixedRows() + ogCharges->CachedRowsCurrent(); ++r)
      ogCharges->SetCell(QStringLiteral("DIFF"), r,
                         (CellAmount(ogCharges, QStringLiteral("SUM_ALL"), r) - CellAmount(ogCharges, QStringLiteral("SUM_PAYED"), r)).SQL2());
  };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogCharges, QStringLiteral("CHRG_TYPE")); };
  g->OnDblClick = [this](TObject*) { OpenDetails(); };
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  // The navigator's edit and insert are taken over: edit opens the details of the charges and
  // insert the charge editor.
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbEdit) OpenDetails();
    else if (AButton == onbInsert) AddCharge();
  };
  // Adding a charge waits for the charge editor.
  if (!EditChargeHook) LigNav->SetBlockedButtons(LigNav->BlockedButtons() | NavBit(onbInsert));
}

void TfrmChargesMainList::BuildAdvPanel() {
  pAdvPDetails = PlaceControl<TLigPanel>(this, pSide, "pAdvPDetails", 0, 0, 410, 300);
  pAdvPDetails->SetAlign(alTop);
  // Creates a caption and a bold value label side by side. The caption's name is the value's name
  // with "Caption" added, which keeps the component names apart.
  const auto row = [this](TLigLabel*& AValue, const char* AName, const char* ACaption, const char* AHint, int ATop) {
    auto* caption = PlaceControl<TLigLabel>(this, pAdvPDetails, (QByteArray(AName) + "Caption").constData(), 8, ATop, 160, 18);
    caption->SetCaption(QString::fromUtf8(ACaption));
    AValue = PlaceControl<TLigLabel>(this, pAdvPDetails, AName, 170, ATop, 200, 18);
    AValue->SetHint(QString::fromUtf8(AHint));
    AValue->SetShowHint(true);
    AValue->Font().SetStyle(fsBold);
  };
  row(lSaldo0, "lSaldo0", "Saldo studenta:", "Suma nieopłaconych zobowiązań studenta", 8);
  row(lToDispose0, "lToDispose0", "Środki do dyspozycji:", "Niewykorzystane środki z wyciągów bankowych", 30);
  row(lRazem0, "lRazem0", "Różnica:", "Środki do dyspozycji - saldo studenta", 52);
  fSumChrg = PlaceControl<TLigFilter>(this, pAdvPDetails, "fSumChrg", 130, 80, 270, 22);
  fSumChrg->SetCaption(QStringLiteral("Podsumowanie dla:"));
  fSumChrg->SetCaptionAll(QStringLiteral("Wszystkie opłaty"));
  cbDegnos = PlaceControl<TLigComboBox>(this, pAdvPDetails, "cbDegnos", 130, 106, 270, 22);
  cbDegnos->SetCaption(QStringLiteral("Fakultety :"));
  // RecalcAdvPanel compares the key with W to decide whether to take in the student's other
  // records.
  cbDegnos->AddItem(QStringLiteral("Bieżacy"), QStringLiteral("B"));
  cbDegnos->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("W"));
  cbDegnos->SetItemIndex(0);
  // The summary is recomputed at once when its own filter changes; unlike the main filter, it
  // waits for no button.
  fSumChrg->OnCloseUp = [this](TObject*) { RecalcAdvPanel(); };
  fSumChrg->OnChange = [this](TObject*) { RecalcAdvPanel(); };
  cbDegnos->OnChange = [this](TObject*) { RecalcAdvPanel(); };
  btnDetails = PlaceControl<TLigBitBtn>(this, pAdvPDetails, "btnDetails", 8, 136, 126, 28);
  btnDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  btnDetails->OnClick = [this](TObject*) { OpenDetails(); };
  btnAddPayment = PlaceControl<TLigBitBtn>(this, pAdvPDetails, "btnAddPayment", 140, 136, 126, 28);
  btnAddPayment->SetCaption(QStringLiteral("Dodaj płatność"));
  btnReturn = PlaceControl<TLigBitBtn>(this, pAdvPDetails, "btnReturn", 272, 136, 126, 28);
  btnReturn->SetCaption(QStringLiteral("Zwrot nadpłaty"));
  btnAddPayment->OnClick = [this](TObject*) { GroupOperations->AddPayment(); };
  btnReturn->OnClick = [this](TObject*) { GroupOperations->ReturnOverpayment(); };
  // The refund waits for a balance of 0 with money at the payer's disposal.
  btnReturn->SetEnabled(false);
  mHelp = PlaceControl<TLigMemo>(this, pAdvPDetails, "mHelp", 8, 172, 390, 76);
  for (const char* line : {"Uwaga:", "Ten student posiada wpłaty w wyciągach jeszcze ",
                           "niezatwierdzonych. Nie są one widoczne w ", "powyższym zestawieniu."})
    mHelp->Lines().Add(QString::fromUtf8(line));
  mHelp->SetVisible(false);
}

// ---------------------------------------------------------------- config

void TfrmChargesMainList::ReloadConfig() {
  FillTypeFilters();
  TLigForm::ReloadConfig();
}

// Runs from ReloadConfig and on every change of payer kind, since the types on offer depend on
// FWho.
void TfrmChargesMainList::FillTypeFilters() {
  const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  // Without the dictionary the filters and the column keep what they had.
  if (!types) return;
  DictionaryColumn(ogCharges, QStringLiteral("CHRG_TYPE"), types->IDs(WithoutZero, AllEntries),
                   types->Shortcuts(WithoutZero, AllEntries, false), types->Names(WithoutZero, AllEntries, false));
  // The same three items are put back in the same order, so the old index still points to the same
  // choice. An index of -1 becomes the first item.
  const int prior = ocbFilterPayed->ItemIndex();
  while (ocbFilterPayed->Items().Count() > 0) ocbFilterPayed->DeleteItem(0);
  ocbFilterPayed->AddItem(QStringLiteral("Wszystkie"), QString());
  ocbFilterPayed->AddItem(QStringLiteral("Zapłacone"), QuotedStr(DBCharTrue()));
  ocbFilterPayed->AddItem(QStringLiteral("Niezapłac."), QuotedStr(DBCharFalse()));
  ocbFilterPayed->SetItemIndex(std::max(0, prior));
  // In the payments mode the charges panel is hidden, so the summary filter fSumChrg is filled in
  // place of ofChargeTypes.
  if (FAdvPaymentMode) {
    InitTypes(ofMainChrgTypes, types->PaymentIDsByWho(FWho), types->PaymentNamesByWho(FWho),
              types->PaymentShortcutsByWho(FWho));
    InitTypes(fSumChrg, types->PaymentIDsByWho(FWho), types->PaymentNamesByWho(FWho),
              types->PaymentShortcutsByWho(FWho));
  } else {
    InitTypes(ofChargeTypes, types->IDsByWho(FWho), types->NamesByWho(FWho), types->ShortcutsByWho(FWho));
    InitTypes(ofMainChrgTypes, types->IDsByWho(FWho), types->NamesByWho(FWho), types->ShortcutsByWho(FWho));
  }
  while (cbAppStip->Items().Count() > 0) cbAppStip->DeleteItem(0);
  cbAppStip->AddItem(QStringLiteral("Nie wybrano"), QString());
  // The scholarship types depend on the payer kind too. The first item, added above, stands for no
  // choice, and ScholarshipChosen tests for an index above it.
  const QStringList ids = Lines(types->ScholarshipIDsByWho(FWho)), names = Lines(types->ScholarshipNamesByWho(FWho));
  for (int i = 0; i < ids.size(); ++i) cbAppStip->AddItem(names.value(i), ids[i]);
  cbAppStip->SetItemIndex(0);
  // The choice has just gone back to none, so the fields that depend on it have to be disabled
  // again.
  AdditionalFilterChanged();
}

// ---------------------------------------------------------------- filters

QString TfrmChargesMainList::ChargesFilter() const {
  // Builds text such as "(SUM_ALL>SUM_PAYED) and (CHRG_TYPE in (3,7)) and (WHO=1) and (WHO_ID=42)
  // ". ApplyMainFilter compares it as text with the grid's filter, so equal choices must give
  // equal strings.
  QStringList parts;
  const QString balance = ChargeBalanceCondition(ofBilans->IsItemChecked(0), ofBilans->IsItemChecked(1),
                                                 ofBilans->IsItemChecked(2));
  if (!balance.isEmpty()) parts << balance;
  if (const QString types = ChosenIDs(ofChargeTypes); !types.isEmpty())
    parts << QStringLiteral("(CHRG_TYPE in (%1))").arg(types);
  // The payer is part of the filter even when there is none: FWhoID is then -1.
  parts << QStringLiteral("(WHO=%1) and (WHO_ID=%2) ").arg(FWho).arg(FWhoID);
  return parts.join(QStringLiteral(" and "));
}

bool TfrmChargesMainList::DateRange(TDateTime& AFrom, TDateTime& ATo) const {
  // On false the arguments are left untouched, and callers that preset a default range depend on
  // that.
  if (orfDates->FullRange()) return false;
  AFrom = orfDates->DateFrom();
  ATo = orfDates->DateTo();
  return true;
}

void TfrmChargesMainList::StaleCheckRange(TDateTime& AFrom, TDateTime& ATo) const {
  // An unrestricted filter stands for the whole range here. The times are cut off, so that the
  // staleness check compares whole days.
  TDateTime from = WholeFrom, to = WholeTo;
  DateRange(from, to);
  AFrom = TDateTime(std::trunc(from.Value()));
  ATo = TDateTime(std::trunc(to.Value()));
}

bool TfrmChargesMainList::ChargesFilterNeedsCurrentSums() const {
  // True when a condition on the sums decides which rows are read. Stale sums could then keep a
  // row out of the result, and a check made after the read would not see it.
  return !ChargeBalanceCondition(ofBilans->IsItemChecked(0), ofBilans->IsItemChecked(1), ofBilans->IsItemChecked(2))
              .isEmpty();
}

void TfrmChargesMainList::RefreshStaleRows() {
  // Recomputes the payer before the read. It looks at no grid rows, because those would already
  // have been chosen by the old sums.
  if (FWhoID < 0) return;
  TDateTime from, to;
  StaleCheckRange(from, to);
  // The end of the range goes before the start, in this call and in the two of
  // RefreshStaleRowsRead.
  TOOL_RefreshPersonAutoStates(FWho, FWhoID, to, from);
}

bool TfrmChargesMainList::RefreshStaleRowsRead() {
  // The second test ends the recursion: the refresh at the bottom brings control back here through
  // OnAfterRequestRows.
  if (FWhoID < 0 || FRereadingCharges) return false;
  TLigGrid* g = ogCharges;
  QList<QStringList> rows;
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) {
    QStringList row;
    // The three fields that tell how current a row is come first and the charge type last. The
    // check gets its rows in this order.
    for (const char* column : {"AUTODATE", "AUTOFILTER_D1", "AUTOFILTER_D2", "CHRG_TYPE"})
      row << g->GetCell(QLatin1String(column), r);
    rows << row;
  }
  TDateTime from, to;
  StaleCheckRange(from, to);
  const QStringList stale = TOOL_StaleChargeAutoStates(rows, to, from);
  // False tells the caller that the rows shown are current and that it must fill the DIFF column
  // itself.
  if (stale.isEmpty()) return false;
  for (const QString& type : stale)
    TOOL_RefreshChargeAutoState(QString::number(FWho), QString::number(FWhoID), type, to, from);
  // One more read shows the recomputed rows; it does not look again.
  FRereadingCharges = true;
  const auto done = qScopeGuard([this] { FRereadingCharges = false; });
  // The flag is still set during this refresh and is cleared on leaving, even if the refresh
  // throws.
  g->Refresh();
  return true;
}

void TfrmChargesMainList::ChargesFilterChanged() {
  if (FCreating) return;
  // Compares the panel as a whole, so a change that has been taken back also takes back the
  // darkened grid and the enabled button.
  FFilterModified = AnyControlModified(pFilters);
  acApplyFilter->SetEnabled(FFilterModified);
  ogCharges->SetDarkenGrid(FFilterModified);
}

void TfrmChargesMainList::acApplyFilterExecute() {
  // The filter must be set before the refresh, which reads by it. The modified marks are cleared
  // after that, which disables the action again.
  ogCharges->SetSQL_Filter(ChargesFilter());
  ogCharges->Refresh();
  ClearModifiedFlags(pFilters);
  FFilterModified = false;
  FAdditionalFilterModified = false;
  acApplyFilter->SetEnabled(false);
  ogCharges->SetDarkenGrid(false);
  if (ogCharges->CanFocus()) ogCharges->SetFocus();
}

void TfrmChargesMainList::MainFilterChanged() {
  if (FCreating) return;
  FMainFilterModified = AnyControlModified(pMainFilter);
  // Darkens the student, staff and firm lists until the filter is applied.
  for (TLigGrid* g : {FrameEwdStudentsList->gStudents, gTeachers, gFirms})
    if (g) g->SetDarkenGrid(FMainFilterModified);
}

// Has three outcomes: a returned condition, a grouped SELECT left in AJoin with an empty return
// value, or neither when the balance does not restrict. A caller must look at AJoin as well, or it
// would lose the restriction.
QString TfrmChargesMainList::BalanceCondition(QString& AJoin) {
  AJoin.clear();
  FBilanceIDs.clear();
  FBilanceTypes.clear();
  // Drops what BilanceIDs had kept. Marked as read, the empty list stands until a choice below
  // asks for a new one.
  FBilanceIDsRead = true;
  const int balance = cbBalance->ItemIndex();
  if (!FAdvPaymentMode || balance <= 0) return QString();
  const QString types = ChosenIDs(ofMainChrgTypes);
  // Indexed by the position in cbBalance; the empty first entry is not reached, because index 0
  // has returned above.
  static const char* const Signs[] = {"", " > 0", " = 0", " < 0"};
  // With no types chosen, the student's own BALANCE column answers the question and nothing has to
  // be summed.
  if (types.isEmpty()) return QStringLiteral("S.BALANCE") + QLatin1String(Signs[balance]);
  // The balance of the chosen types per student, funds less unpaid, summed
  // by the server in the list's own read: "Zerowe" is everyone outside the
  // students above or below 0.
  static const int Sides[] = {0, 1, 0, -1};
  const bool firebird = TDatabase::Driver().GetDBServerName() == QLatin1String("firebirdsql");
  const QString grouped = TOOL_BalanceByStudentSQL(types, Sides[balance]);
  // With no SELECT to build on, the condition lists nobody instead of dropping the restriction.
  if (grouped.isEmpty()) return QStringLiteral("S.ID = -1");
  FBilanceTypes = types;
  FBilanceChoice = balance;
  // Asks for the id list to be read later: the list itself filters by SQL, and the ids are fetched
  // when BilanceIDs is first called.
  FBilanceIDsRead = false;
  // For "Zerowe" the SELECT names the students to leave out, hence NOT IN; for the other two
  // choices it names those to show.
  if (!firebird) return balance == 2 ? QStringLiteral("S.ID NOT IN (%1)").arg(grouped) : BalanceInCondition(grouped);
  // Firebird runs an IN over a grouped SELECT again for every row of the
  // list's join; joined to the charges it is summed once, and only the
  // charges of its students are read. "Zerowe" keeps each student's own
  // sums (an outer join would sum the whole group again for every row).
  if (balance != 2) {
    AJoin = grouped;
    return QString();
  }
  return TOOL_BalanceOfStudentSQL(types, QStringLiteral("S.ID")) + QLatin1String(Signs[balance]);
}

// For callers that cannot add a join: the grouped SELECT is folded back into an ordinary IN
// condition.
QString TfrmChargesMainList::BalanceCondition() {
  QString grouped;
  const QString condition = BalanceCondition(grouped);
  return grouped.isEmpty() ? condition : BalanceInCondition(grouped);
}

const QStringList& TfrmChargesMainList::BilanceIDs() const {
  // The ids are read on the first call after BalanceCondition and then kept, so repeated calls
  // cost no query.
  if (FBilanceIDsRead) return FBilanceIDs;
  // Set before the queries run, so a failed read leaves an empty list and is not tried again until
  // the balance choice is rebuilt.
  FBilanceIDsRead = true;
  FBilanceIDs.clear();
  const auto unpaid = TOOL_UnpaidByStudent(FBilanceTypes);
  const auto funds = TOOL_ToDisposeByStudent(FBilanceTypes);
  if (!unpaid || !funds) return FBilanceIDs;
  std::map<int, TChargeAmount> sums;
  const auto add = [&sums](TDbTable& ATable, const QString& AField, int ASign) {
    for (int i = 0; i < ATable.Count(); ++i) {
      const int id = ATable.GetField(i, QStringLiteral("WHO_ID")).trimmed().toInt();
      const TChargeAmount a = TChargeAmount::Parse(ATable.GetField(i, AField)).value_or(TChargeAmount());
      // Funds are added and unpaid amounts subtracted: 100 at disposal and 150 unpaid give -50. A
      // student missing from one table simply has nothing added for that side.
      sums[id] += ASign > 0 ? a : TChargeAmount() - a;
    }
  };
  add(*funds, QStringLiteral("TO_DISPOSE"), 1);
  add(*unpaid, QStringLiteral("UNPAID"), -1);
  QStringList positive, negative;
  for (const auto& [id, sum] : sums) {
    // A sum of exactly zero lands in neither list.
    if (sum > TChargeAmount()) positive << QString::number(id);
    if (sum < TChargeAmount()) negative << QString::number(id);
  }
  // For "Zerowe" (choice 2) the result is everyone above or below zero, that is, the students to
  // exclude. GetCurrentFilters negates the list in that case.
  FBilanceIDs = FBilanceChoice == 1 ? positive : FBilanceChoice == 3 ? negative : positive + negative;
  return FBilanceIDs;
}

void TfrmChargesMainList::PrepareStudentFilter() {
  // Builds the SQL of the student list from three sources: the frame's own filters, this window's
  // bars and the balance choice. It sets the filter and may extend the table, but it does not
  // read; the caller refreshes.
  TFrameEwdStudentsList* f = FrameEwdStudentsList;
  TLigGrid* g = f->gStudents;
  const QString kind = QStringLiteral("(REC_KIND in (%1, %2))").arg(1).arg(101);
  // True when no bar restricts by charges. The students can then be listed without joining their
  // charges.
  const bool plain = orfDates->FullRange() && ofMainChrgTypes->All() && ocbFilterPayed->ItemIndex() <= 0;
  // The conditions on the student's charges (DET).
  QString charges;
  if (!plain) {
    // Keeps each mode to its own kind of entries: the payments window takes ADVP rows and the
    // charges window the others.
    charges = QStringLiteral("DET.ADVP = '%1'").arg(FAdvPaymentMode ? DBCharTrue() : DBCharFalse());
    charges += QStringLiteral(" and DELETED = '%1'").arg(DBCharFalse());
    charges += QStringLiteral(" and DET.WHO = 1");
    // The key already carries its quotes, so it goes in bare.
    if (ocbFilterPayed->ItemIndex() > 0) charges += QStringLiteral(" and DET.PAYED = %1").arg(ocbFilterPayed->SelectedKey());
    if (!orfDates->FullRange())
      charges += QStringLiteral(" and DET.DATE_TO >= '%1' and DET.DATE_TO <= '%2'")
                     .arg(SqlDate(orfDates->DateFrom()), SqlDate(orfDates->DateTo()));
    if (const QString types = ChosenIDs(ofMainChrgTypes); !types.isEmpty())
      charges += QStringLiteral(" and DET.CHRG_TYPE in (%1)").arg(types);
  }
  QString balanceJoin;
  // Also resets FBilanceTypes and FBilanceChoice, which are read further down, so it has to run
  // before byStudent is worked out.
  const QString balance = BalanceCondition(balanceJoin);
  QString rest;
  // Conditions handed over from outside the bars; the warning panel tells the user that they are
  // in force.
  if (!FApplicationFilters.isEmpty()) rest += QStringLiteral(" and ") + FApplicationFilters;
  if (const QString additional = AdditionalFilter(); !additional.isEmpty()) rest += QStringLiteral(" and ") + additional;
  ShowApplicationFiltersWarning();
  QString base = kind;
  if (!charges.isEmpty()) base += QStringLiteral(" and ") + charges;
  if (!balance.isEmpty()) base += QStringLiteral(" AND ") + balance;
  base += rest;
  // The frame's own conditions; the base condition is joined after them as
  // the frame joins it.
  g->SQL_BaseFilter.clear();
  // The base filter is empty during this call, so own holds the frame's conditions without it. The
  // base is then joined exactly once.
  const QString own = f->PrepareFilter(plain ? fmChargesAll : fmChargesFiltered, QString(), QString(), ScholarshipChosen());
  g->SQL_BaseFilter = base;
  g->SetSQL_Filter(AddWhereCondition(own, QStringLiteral("and ") + base));
  static const QString chargesJoin = QStringLiteral("C_DETAILS DET left join E_STUDENTS S on (DET.WHO_ID=S.ID)");
  const bool byStudent = TDatabase::Driver().GetDBServerName() == QLatin1String("firebirdsql") &&
                         !FBilanceTypes.isEmpty() && !charges.isEmpty() &&
                         g->SQL_Table.trimmed().compare(chargesJoin, Qt::CaseInsensitive) == 0;
  // The balances join the charges before the students are looked up; the
  // payer's id as an expression makes the engine hash the charges of the
  // types against the balances once (by the payer index it would look the
  // charges up student by student).
  if (!balanceJoin.isEmpty()) {
    // The join goes in right behind the first table: "C_DETAILS DET left join ..." becomes
    // "C_DETAILS DET JOIN (...) BLJ ON (...) left join ...". If the table starts differently, the
    // balances fall back to an IN condition.
    static const QString details = QStringLiteral("C_DETAILS DET");
    if (g->SQL_Table.startsWith(details, Qt::CaseInsensitive))
      g->SQL_Table.insert(details.size(), QStringLiteral(" JOIN (%1) BLJ ON (BLJ.WHO_ID = DET.WHO_ID + 0)").arg(balanceJoin));
    else
      g->SetSQL_Filter(AddWhereCondition(g->SQL_Filter, QStringLiteral("and ") + BalanceInCondition(balanceJoin)));
  }
  // Removes a reader installed for an earlier filter, so that the grid reads in its usual way
  // again.
  if (!byStudent) {
    UseOwnStudentRead(false);
    return;
  }
  // Firebird reads that list the same students faster student by student:
  // walking the students in the list's order, each with a charge of the
  // filter (EXISTS) and his own balance, it stops at the page's last row,
  // where the join reads every charge of the types and the grouped
  // balances, then sorts all of them. The list's table and filter stay as
  // they are for everything else that reads by them (printouts, group
  // operations).
  static const char* const Signs[] = {"", " > 0", " = 0", " < 0"};
  FStudentRead.Table = QStringLiteral("E_STUDENTS S");
  // Holds the same conditions as the list's filter, but the charge conditions move into EXISTS. A
  // student with several matching charges then comes up once.
  FStudentRead.Filter =
      AddWhereCondition(own, QStringLiteral("and ") + kind +
                                 QStringLiteral(" and EXISTS (SELECT 1 FROM C_DETAILS DET WHERE DET.WHO_ID = S.ID and %1)")
                                     .arg(charges) +
                                 QStringLiteral(" AND ") + TOOL_BalanceOfStudentSQL(FBilanceTypes, QStringLiteral("S.ID")) +
                                 QLatin1String(Signs[std::clamp(FBilanceChoice, 0, 3)]) + rest);
  // Remembers which table and filter this read replaces. Both are taken after the join and the
  // filter have been put in place, since the reader compares them as exact text.
  FStudentRead.ForTable = g->SQL_Table;
  FStudentRead.ForFilter = g->SQL_Filter;
  UseOwnStudentRead(true);
}

void TfrmChargesMainList::UseOwnStudentRead(bool AUse) {
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  // Switching off puts the grid's former reader back, if one was replaced, and empties the record,
  // which also clears Installed.
  if (!AUse) {
    if (FStudentRead.Installed) g->FUNCT_ReadCachedRows = FStudentRead.Previous;
    FStudentRead = TStudentRead();
    return;
  }
  // Installing twice would save this reader as its own predecessor and make the fallback call
  // itself. New conditions need no new installation, because the reader looks them up in
  // FStudentRead when it runs.
  if (FStudentRead.Installed) return;
  FStudentRead.Previous = g->FUNCT_ReadCachedRows;
  FStudentRead.Installed = true;
  g->FUNCT_ReadCachedRows = [this, g](TLigGrid* AGrid, int& AReturned, bool& AEnd, int ALimit, TQueryOptions AOptions,
                                      const QString& AStart) {
    // Only the filter it was made for: any other goes the grid's own way.
    if (!GlobalReadCachedRows || g->SQL_Table != FStudentRead.ForTable || g->SQL_Filter != FStudentRead.ForFilter) {
      FStudentRead.Previous(AGrid, AReturned, AEnd, ALimit, AOptions, AStart);
      return;
    }
    // One row a student: nothing to make distinct.
    const TSQLDistinct distinct = g->SQL_Distinct;
    // Switched off for this read alone. The guard puts the old setting back on every way out,
    // including an exception.
    g->SQL_Distinct = sdNever;
    const auto restore = qScopeGuard([g, distinct] { g->SQL_Distinct = distinct; });
    // Takes the fields, order and grouping from the grid and just the table and filter from
    // FStudentRead, so the alias S has to stay the same in both.
    GlobalReadCachedRows(AGrid, AReturned, AEnd, ALimit, AOptions, g->SQL_Fields(), FStudentRead.Table,
                         FStudentRead.Filter, AStart, g->SQL_Order(), g->SQL_GroupBy, g->SQL_Having);
  };
}

void TfrmChargesMainList::ApplyMainFilter() {
  // Noted before the payer list is refreshed, because a change of its current row can already set
  // off a read of the charges.
  const int reads = FChargesReads;
  if (FWho == 1) {
    PrepareStudentFilter();
    FrameEwdStudentsList->gStudents->Refresh();
    ClearModifiedFlags(FrameEwdStudentsList->pFilters);
    FrameEwdStudentsList->SetFilterModified(false);
  } else if (FWho == 6) {
    // The candidates' frame builds and applies its own filter.
    FrameEnrCandidates->acApplyEnrFilterExecute();
  } else if (TLigGrid* g = PayerGrid()) {
    g->Refresh();
  }
  // Now that the list follows the bars, the marks are cleared and the grids brightened again;
  // CanPrint relies on these flags.
  ClearModifiedFlags(pMainFilter);
  ClearModifiedFlags(pAdditionalFilters);
  FMainFilterModified = false;
  FAdditionalFilterModified = false;
  for (TLigGrid* g : {FrameEwdStudentsList->gStudents, gTeachers, gFirms})
    if (g) g->SetDarkenGrid(false);
  // The new current payer's rows may have been read already, with this filter.
  const QString filter = ChargesFilter();
  // Skips a second read if the counter moved and the grid already has this same filter. The
  // counter alone is not enough, as the filter text may differ.
  if (reads != FChargesReads && ogCharges->SQL_Filter == filter) return;
  ogCharges->SetSQL_Filter(filter);
  // The grid is hidden when the payer may not be viewed; the filter is set but nothing is read.
  if (ogCharges->Visible()) ogCharges->Refresh();
}

// ---------------------------------------------------------------- payers

void TfrmChargesMainList::EditPayerEntity() {
  if (FWhoID < 0) return;
  TOOL_EditChargeEntity(QString::number(FWho), QString::number(FWhoID), ogCharges, PayerGrid());
}

void TfrmChargesMainList::EditEntityFromNavigator(TLigNav* ANav) {
  // The former handler is copied before it is replaced, so every button except edit still reaches
  // it.
  auto own = ANav->OnButtonClick;
  ANav->OnButtonClick = [this, own](TObject* ASender, TLigNavBtn AButton) {
    if (AButton == onbEdit)
      EditPayerEntity();
    else if (own)
      own(ASender, AButton);
  };
}

TLigGrid* TfrmChargesMainList::PayerGrid() const {
  // The result can be null for the frames and lists that are not there, so most callers test it
  // before use.
  switch (FWho) {
    case 2: return gTeachers;
    case 3: return gFirms;
    case 6: return FrameEnrCandidates ? FrameEnrCandidates->gCandidates : nullptr;
    default: return FrameEwdStudentsList ? FrameEwdStudentsList->gStudents : nullptr;
  }
}

void TfrmChargesMainList::SetPayerKind(int AIndex) {
  // Maps the position in the combo to the payer code: 0, 1, 2 and 3 give 1, 2, 3 and 6. Codes 4
  // and 5 are not used here, so the index must not be taken for the code.
  static const int Kinds[] = {1, 2, 3, 6};
  FWho = Kinds[std::clamp(AIndex, 0, 3)];
  // Forgets the old payer: his number would mean someone else under the new kind.
  FWhoID = -1;
  FillTypeFilters();
  // The date, type and paid filters are offered for students and candidates, and hidden for staff
  // and firms.
  const bool dated = FWho == 1 || FWho == 6;
  orfDates->SetVisible(dated);
  ofMainChrgTypes->SetVisible(dated);
  ocbFilterPayed->SetVisible(dated);
  if (FWho != 1) pAdditionalFilters->SetVisible(false);
  btnExtraFilters->SetEnabled(FWho == 1);
  FrameEwdStudentsList->SetVisible(FWho == 1);
  pTeachers->SetVisible(FWho == 2);
  pFirms->SetVisible(FWho == 3);
  FrameEnrCandidates->SetVisible(FWho == 6);
  pSide->SetVisible(FWho != 6 && acToggleCharges->Checked());
  pAdvPDetails->SetVisible(FAdvPaymentMode && FWho == 1);
  cbBalance->SetVisible(FAdvPaymentMode && FWho == 1);
  // For students just the filter is prepared here, while staff and firms are read at once.
  if (FWho == 1) PrepareStudentFilter();
  if (FWho == 2 || FWho == 3) PayerGrid()->Refresh();
  if (GroupOperations) GroupOperations->PayerKindChanged(FWho);
  if (!FCreating) TOOL_ArrangeFilterPanel(pMainFilter, false);
  // Called at the end, when FWho and the visible panels agree, since it reads both.
  CurrentPayerChanged();
}

void TfrmChargesMainList::AddCharge() {
  if (FWhoID < 0 || !EditChargeHook) return;
  // The editor starts on the type of the current row, or on none when the grid is empty. The
  // unique_ptr frees it when this method ends.
  std::unique_ptr<TfrmChargeAE> editor(
      Make<TfrmChargeAE>(this, nullptr, QString::number(FWho), QString::number(FWhoID),
                         ogCharges->CachedRowsCurrent() > 0 ? ogCharges->GetCurrentRowCell(QStringLiteral("CHRG_TYPE")).trimmed()
                                                            : QString()));
  editor->WindowType = wtAdd;
  editor->AdvPayments = FAdvPaymentMode;
  // The mode is set after construction, so the editor has to load its configuration again to take
  // it into account.
  if (FAdvPaymentMode) editor->ReloadConfig();
  editor->LigGrid = ogCharges;
  TLigGrid* payers = PayerGrid();
  editor->SQL_TableSelect = payers ? payers->SQL_Table : QStringLiteral("E_STUDENTS S");
  editor->eFinObjName->SetText(PayerName());
  editor->ShowModal();
  // Read again whether or not the editor was confirmed, so a saved charge shows up at once.
  ogCharges->Refresh();
}

QString TfrmChargesMainList::PayerName() const {
  if (FWho == 1) {
    QString ident;
    FrameEwdStudentsList->GetSelectedStudentIdentStr(ident);
    return ident;
  }
  if (FWho == 2 && gTeachers->CachedRowsCurrent() > 0)
    return (gTeachers->GetCurrentRowCell(QStringLiteral("NAME")).trimmed() + u' ' +
            gTeachers->GetCurrentRowCell(QStringLiteral("FORENAME")).trimmed());
  if (FWho == 3 && gFirms->CachedRowsCurrent() > 0) return gFirms->GetCurrentRowCell(QStringLiteral("NAME1")).trimmed();
  // Reached when the staff or firm list is empty and for payer kinds without a branch above.
  return QStringLiteral("<unknown !!!>");
}

void TfrmChargesMainList::CurrentPayerChanged() {
  // During construction the panels may be unfinished, and during destruction the grids may be
  // going away.
  if (FDestroying || FCreating) return;
  TLigGrid* payers = PayerGrid();
  const bool any = payers && payers->CachedRowsCurrent() > 0;
  // Stays at -1 unless a payer is found below, so an empty list leaves no stale payer behind.
  FWhoID = -1;
  if (any) {
    if (FWho == 2) {
      // Staff are looked up in E_TEACHERS by their code and not by the list's own ID column. If no
      // row matches, the payer stays -1 and the charges stay hidden.
      const QString code = gTeachers->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
      const auto rows = TOOL_SelectRows(QStringLiteral("ID00310001"), QStringLiteral("ID"), QStringLiteral("E_TEACHERS"),
                                        QStringLiteral("CODE = %1").arg(QuotedStr(code)));
      if (rows && !rows->empty()) FWhoID = rows->front().value(0).trimmed().toInt();
    } else {
      FWhoID = payers->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
    }
  }
  bool granted = any && FWhoID >= 0;
  // The view of the student's charges of no particular type and semester
  // ("0" passes any template's charge types; a view is never held to the
  // semester).
  if (granted && FWho == 1) granted = StudentChargesViewGranted();
  // Leads to three states: no payer hides grid, navigator and notice; a payer without the right
  // shows the notice; a payer with it shows the grid. OpenDetails later reads LigNav's enabled
  // state as the answer to the rights question.
  ogCharges->SetVisible(granted);
  pChargesNav->SetVisible(any);
  LigNav->SetEnabled(granted);
  labNoAccess->SetVisible(any && !granted);
  // Set even when nothing is read now, so that the grid does not keep the filter of the previous
  // payer.
  ogCharges->SetSQL_Filter(ChargesFilter());
  // The side panel is hidden for candidates, so reading their charges would show nothing.
  if (FWho == 6) return;
  if (granted && !FAdvPaymentMode) ogCharges->Refresh();
  if (pAdvPDetails->Visible()) RecalcAdvPanel();
}

bool TfrmChargesMainList::StudentChargesViewGranted() {
  // Answers from the row already in the grid where it can, and remembers the answer per set of
  // values. Moving through the list then needs no query for each student.
  TDBAccessCUBE& cube = DBAccessCUBE();
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  // The student's row in the list holds his vector (the list reads it): the
  // rows of the template judge it as the cube's own read of the record would.
  const QStringList vector = cube.GetAccVectFields(QStringLiteral("E_STUDENTS")).split(u',', Qt::SkipEmptyParts);
  QStringList values;
  for (const QString& field : vector) {
    // SEMACC is not taken from the list. If it or another missing column is part of the vector,
    // the collected values are dropped and the slower check below is used.
    const int d = field == QLatin1String("SEMACC") ? -1 : g->DescIndexByColName(field);
    if (d < 0) {
      values.clear();
      break;
    }
    values << g->CellByDesc(d, g->CurrentRow());
  }
  if (vector.isEmpty() || values.size() != vector.size())
    return cube.OperationGranted_ExV(TRecordOperationType::rotView, QStringLiteral("C_DETAILS"),
                                     QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(FWhoID), false,
                                     QStringLiteral("CHRG_TYPE,SEMACC"), QStringLiteral("0,0"));
  // Moving between students of one vector asks the same question again.
  if (FViewGrantedGeneration != cube.Generation() || FViewGrantedTemplate != cube.VerAccTmpl_CD() ||
      FViewGranted.size() > 4096) {
    // The kept answers are dropped when the rights or the template have changed, because they may
    // no longer hold, and when more than 4096 have piled up, to bound the memory.
    FViewGranted.clear();
    FViewGrantedGeneration = cube.Generation();
    FViewGrantedTemplate = cube.VerAccTmpl_CD();
  }
  // The control character between the values keeps different rows apart: "1" and "23" would
  // otherwise give the same key as "12" and "3".
  const QString key = values.join(QChar(0x1f));
  if (const auto it = FViewGranted.constFind(key); it != FViewGranted.cend()) return *it;
  // FSL holds the field names and FSL2 their values, matched by position. What is added to one
  // must be added to the other in the same order.
  cube.FSL = vector;
  cube.FSL << QStringLiteral("CHRG_TYPE") << QStringLiteral("SEMACC");
  cube.FSL2 = values;
  cube.FSL2 << QStringLiteral("0") << QStringLiteral("0");
  const bool granted = cube.CheckAccRights(QStringLiteral("C_DETAILS"), 1, true) == TCheckAccessRights::carOK;
  // An answer given while the data rights are bypassed is not kept, or it would still apply after
  // the bypass ends.
  if (!BypassDataRights()) FViewGranted.insert(key, granted);
  return granted;
}

void TfrmChargesMainList::RecalcAdvPanel() {
  // The summary exists for students; for another payer the labels stay as they were.
  if (FCreating || FWho != 1) return;
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  QStringList ids;
  if (FWhoID >= 0) ids << QString::number(FWhoID);
  // With all records chosen, every E_STUDENTS row with the same UNV and ALBUM is summed. If that
  // lookup fails, the current record remains the only one.
  if (FWhoID >= 0 && cbDegnos->SelectedKey() == QLatin1String("W")) {
    const int unv = g->GetCurrentRowCell(QStringLiteral("UNV")).trimmed().toInt();
    const qint64 album = g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed().toLongLong();
    if (const auto rows = TOOL_SelectRows(QStringLiteral("ID00310002"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                                          QStringLiteral("UNV = %1 and ALBUM = %2").arg(unv).arg(album), QStringLiteral("ID"))) {
      ids.clear();
      for (const QStringList& row : *rows) ids << QString::number(row.value(0).trimmed().toInt());
    }
  }
  // Without a payer these stay at zero, so the labels show zero amounts instead of the previous
  // student's.
  TChargeAmount balance, funds;
  bool pending = false;
  if (!ids.isEmpty()) {
    TCalcBalanceParams p;
    p.who = 1;
    p.whoIDList = ids.join(u',');
    if (const QString types = ChosenIDs(fSumChrg); !types.isEmpty()) p.filter = QStringLiteral("CHRG_TYPE in (%1)").arg(types);
    balance = TOOL_CalcBalance(p);
    funds = TOOL_CalcToDispose(p);
    // Looks for lines of bank statements that are assigned to these students but not yet done.
    // Their money is not part of the sums above, and the help text says so.
    pending = SQL::Count(QStringLiteral("DET.ID"),
                         QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID"),
                         QStringLiteral("DET.WHO = 1 AND DET.WHO_ID IN (%1) AND M.ADVP = '%2' AND DET.DONE = '%3'")
                             .arg(p.whoIDList, DBCharTrue(), DBCharFalse())) > 0;
  }
  // With 200 at disposal and 150 unpaid the difference is 50, shown in green; with nothing at
  // disposal it is -150, shown in red. Zero keeps the normal colour.
  const TChargeAmount diff = funds - balance;
  lSaldo0->SetCaption(ChargeMoneyText(balance));
  lToDispose0->SetCaption(ChargeMoneyText(funds));
  lRazem0->SetCaption(ChargeMoneyText(diff));
  lRazem0->Font().SetColor(diff < TChargeAmount() ? clRed : diff > TChargeAmount() ? clGreen : clWindowText);
  mHelp->SetVisible(pending);
  btnReturn->SetEnabled(!ids.isEmpty() && balance.IsZero() && funds > TChargeAmount());
}

// ---------------------------------------------------------------- windows

void TfrmChargesMainList::OpenDetails() {
  // A disabled navigator means that CurrentPayerChanged found no right to view. The question is
  // asked once more with its flag set to true, and the details stay closed whatever it returns.
  if (!LigNav->Enabled()) {
    DBAccessCUBE().OperationGranted_ExV(TRecordOperationType::rotView, QStringLiteral("C_DETAILS"),
                                        QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(FWhoID), true,
                                        QStringLiteral("CHRG_TYPE,SEMACC"), QStringLiteral("0,0"));
    return;
  }
  if (FAdvPaymentMode) {
    if (!ChargePaymentsDetailsHook) return;
    ChargePaymentsDetailsHook(this, PayerGrid(), FWhoID, FWho == 6);
    // Payments may have been changed in the window just closed, so the sums are worked out again.
    RecalcAdvPanel();
    return;
  }
  // The details open on the type of the current row, so an empty grid has nothing to open.
  if (ogCharges->CachedRowsCurrent() <= 0) {
    MsgInfo(QStringLiteral("Student nie ma żadnych opłat do wyświetlenia."));
    return;
  }
  if (!ChargesDetailedListHook) return;
  TDateTime from, to;
  const bool dated = DateRange(from, to);
  ChargesDetailedListHook(this, ogCharges, PayerGrid(), FWho, FWhoID, PayerName(),
                          ogCharges->GetCurrentRowCell(QStringLiteral("CHRG_TYPE")).trimmed(), !dated, from, to);
  // The charges may have been edited in the detailed list.
  ogCharges->Refresh();
}

bool TfrmChargesMainList::CanPrint() const {
  if (FWho != 1) return false;
  // A printout reads by the filter last applied, while its description of the filters is taken
  // from the controls. With a change not yet applied the two would disagree.
  if (FMainFilterModified || FFilterModified || FAdditionalFilterModified || FrameEwdStudentsList->FilterModified()) {
    MsgWarning(QStringLiteral("[b][red]UWAGA:[/red][/b] Nie zatwierdzono zmiany filtra!"));
    return false;
  }
  return true;
}

// The filter check comes first and, if it fails, nothing is prepared or printed.
bool TfrmChargesMainList::PrintStudents() { return CanPrint() && PrintList(QStringLiteral("0"), true, 0); }

bool TfrmChargesMainList::PrintFastPrintouts() { return CanPrint() && PrintList(QStringLiteral("69"), false, 0); }

bool TfrmChargesMainList::PrintList(const QString& ASubtype, bool AWithStudents, int APrintMode) {
  TVariableCUBE& store = VariableCUBE();
  const QString listGroup = QStringLiteral("VARGRP_CHRG_LISTA_STYP"), studentsGroup = QStringLiteral("VARGRP_STUDENTS"),
                rowsGroup = QStringLiteral("VARGRP_EWD_STUDENTS");
  // Points to this window for as long as the printout is prepared and made; the guard below resets
  // it.
  ChargesListBeingPrinted = this;
  // Runs on every exit, including the early return when no students could be read, so neither the
  // pointer nor the variables outlive the printout.
  const auto cleanUp = qScopeGuard([&] {
    ChargesListBeingPrinted = nullptr;
    for (const QString& group : {QStringLiteral("VARGRP_CHRG_MONIT"), listGroup, studentsGroup, rowsGroup})
      store.RemoveVariablesInGroup(group);
  });
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  // With no current student the faculty and the branch are given as "1", so the variables exist in
  // any case.
  const bool any = FWho == 1 && g->CachedRowsCurrent() > 0;
  store.AddVariableString(QStringLiteral("LS_CURRENT_FAC"), any ? g->GetCurrentRowCell(QStringLiteral("FAC")).trimmed() : QStringLiteral("1"),
                          listGroup);
  store.AddVariableString(QStringLiteral("LS_CURRENT_BRANCH"),
                          any ? g->GetCurrentRowCell(QStringLiteral("BRANCH")).trimmed() : QStringLiteral("1"), listGroup);
  store.AddVariableString(QStringLiteral("CURRENT_FILTERS"),
                          TOOL_DescribeFilters({pMainFilter, pAdditionalFilters, FrameEwdStudentsList->pFilters,
                                                FrameEwdStudentsList->pExtended}),
                          studentsGroup);
  const bool fullIncome = orfIncomeRange->FullRange();
  store.AddVariableString(QStringLiteral("INCOME_FULLRNG"), fullIncome ? QStringLiteral("T") : QStringLiteral("N"), studentsGroup);
  // The limits are stored only when the range is restricted, so a template has to look at
  // INCOME_FULLRNG first. An amount of 1500 is written as "1500.000000".
  if (!fullIncome) {
    store.AddVariableString(QStringLiteral("INCOME_RNG_FROM"), QString::asprintf("%f", orfIncomeRange->NumberFrom()), studentsGroup);
    store.AddVariableString(QStringLiteral("INCOME_RNG_TO"), QString::asprintf("%f", orfIncomeRange->NumberTo()), studentsGroup);
  }
  store.AddVariableString(QStringLiteral("ADVP"), FAdvPaymentMode ? DBCharTrue() : DBCharFalse(), studentsGroup);
  if (AWithStudents) {
    // Reads the selected students by S.ID with the fields of the student printouts; the text is
    // the caption shown for the read.
    std::unique_ptr<TDbTable> rows = SelectionTable(g, QStringLiteral("S.ID"), EwdStudentPrintFields(),
                                                    QStringLiteral("Odczyt danych..."),
                                                    // The key ends the order: the table may join the charges.
                                                    QStringLiteral("S.UNV,S.ALBUM,S.DEGNO,S.ID"),
                                                    drmNormal, QString());
    // No table means that there is nothing to print from, so the caller gets false and no template
    // is offered.
    if (!rows) return false;
    AddDBListsFromDBTable(rows.get(), QString(), rowsGroup, QStringLiteral("---"), QString());
    store.AlterVariablesInGroup(rowsGroup, dbloCutZeroTimeStr, QString());
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), ASubtype, APrintMode);
  // True says that the printout was offered; what the user then did with it is not known here.
  return true;
}

void TfrmChargesMainList::MessagesGenerator() {
  if (FWho == 1) PrintList(QStringLiteral("20"), true, 1);
}

void TfrmChargesMainList::MessagePreparation(TObject*) {}

bool TfrmChargesMainList::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  return TOOL_WriteStudentAddress(AID, AAddress, AAddressField);
}

// ---------------------------------------------------------------- statistics and the shared album

void TfrmChargesMainList::StatisticsItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // These are the choices that make plain false in PrepareStudentFilter. The list then reads
  // through the charges, where a student can come up more than once.
  if (!orfDates->FullRange() || !ofMainChrgTypes->All() || ocbFilterPayed->ItemIndex() > 0) {
    MsgWarning(QStringLiteral("Statystyki nie mogą być liczone przy włączonym filtrze <b>Zakres dat</b> lub <b>Typy "
                              "opłat</b>!"));
    return;
  }
  TLigGrid* payers = PayerGrid();
  if (!payers) return;
  // Filtering by groups joins another table to the list, which is refused for the same reason.
  if (payers->SQL_Table.contains(QLatin1String("D_STDGRP"), Qt::CaseInsensitive)) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Aby działały funkcje statystyczne należy wyłączyć filtrowanie po grupach."));
    return;
  }
  // The menu item's Tag is the number of the statistic, and the where text limits it to the payers
  // selected in the grid.
  ExecuteStat(QString::number(item->Tag), TOOL_GridSelectionWhere(payers), QString(), QStringLiteral("S"));
}

void TfrmChargesMainList::FollowSharedAlbum() {
  // Waits until the saved filters are loaded. A call that comes too early does nothing, and
  // AfterLoadFilters repeats it.
  if (FWho != 1 || !FrameEwdStudentsList || !FFiltersLoaded || FCreating) return;
  const QString album = CurrentStudentAlbum.trimmed();
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  // If the list already stands on this album there is nothing to search for, so switching between
  // windows does not move the row or read again.
  if (album.isEmpty() || (g->CachedRowsCurrent() > 0 && g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() == album))
    return;
  // The album arrives as text; anything that is not a whole number is ignored rather than searched
  // for.
  bool number = false;
  album.toLongLong(&number);
  if (!number) return;
  FrameEwdStudentsList->eAlbum->SetText(album);
  // Passes the code of the Enter key, 13, so the search runs as if the user had typed the album
  // and confirmed it.
  TOOL_GridSearchOnEnter(13, 0, FrameEwdStudentsList->eAlbum, g, false, true);
}

void TfrmChargesMainList::Activate() {
  TLigForm::Activate();
  FollowSharedAlbum();
}

void TfrmChargesMainList::AfterLoadFilters() {
  TLigForm::AfterLoadFilters();
  // Set before the call below, which would otherwise return at once. Activate may have run earlier
  // and been ignored for the same reason.
  FFiltersLoaded = true;
  FollowSharedAlbum();
}

// ---------------------------------------------------------------- query description

namespace {

QList<int> ChosenIntIDs(const TLigFilter* AFilter) {
  QList<int> out;
  // An empty list means no restriction, and AddIDs then leaves the key out.
  if (!AFilter->Restricts()) return out;
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) out << id.trimmed().toInt();
  return out;
}

void AddIDs(TQueryFilterList& AList, const char* AKey, const TLigFilter* AFilter) {
  const QList<int> ids = ChosenIntIDs(AFilter);
  if (ids.isEmpty()) return;
  auto filter = std::make_unique<TListIntQueryFilter>(QString::fromLatin1(AKey), ids);
  // Carries over the "all except these" setting of the filter; without it the query would select
  // exactly the wrong entries.
  filter->Negation = AFilter->FilterNegative();
  AList.Add(std::move(filter));
}

void AddRange(TQueryFilterList& AList, const char* AKey, const TLigRangeFilter* AFilter) {
  // A range that is hidden for the current payer kind does not count, even if it still holds
  // values.
  if (!AFilter->Visible() || AFilter->FullRange()) return;
  if (AFilter->IsDateType()) AList.AddDateRange(QString::fromLatin1(AKey), AFilter->DateFrom(), AFilter->DateTo());
  else AList.AddFloatRange(QString::fromLatin1(AKey), AFilter->NumberFrom(), AFilter->NumberTo());
}

// The dialect's flag character of a combo's key ('T' or 'N', quoted or not).
bool FlagOf(const QString& AKey) {
  QString key = AKey;
  // Accepts the key with or without quotes, since some combos hold a ready SQL literal.
  key.remove(u'\'');
  return key == DBCharTrue();
}

// The majors chosen and every unit below them (their faculty, major,
// speciality and specialization parts that are set match).
QList<int> MajorsWithUnitsBelow(const TLigFilter* AFilter) {
  QList<int> out;
  const QList<int> chosen = ChosenIntIDs(AFilter);
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (chosen.isEmpty() || !dic) return out;
  for (int id : chosen) {
    const TMajorsEntry* top = dic->GetByID(id);
    // A chosen id that the dictionary does not know is passed over, and the others still count.
    if (!top || top->ID < 0) continue;
    const TStudyVector& t = top->StudyVector;
    for (int i = 0; i < dic->Count(); ++i) {
      const TMajorsEntry* e = dic->GetEntry(i);
      if (!e || e->ID < 0) continue;
      const TStudyVector& v = e->StudyVector;
      // A part that is 0 in the chosen unit matches anything, while university and faculty must
      // always agree. With major 5 chosen and no speciality, speciality 3 of major 5 matches and
      // major 6 does not. The chosen unit matches itself.
      const bool below = v.FUniversity == t.FUniversity && v.FFaculty == t.FFaculty &&
                         (t.FMajor == 0 || v.FMajor == t.FMajor) && (t.FSpeciality == 0 || v.FSpeciality == t.FSpeciality) &&
                         (t.FSpecialization == 0 || v.FSpecialization == t.FSpecialization);
      // Two chosen units may overlap, for example a major and one of its specialities, so each id
      // is added once.
      if (below && !out.contains(e->ID)) out << e->ID;
    }
  }
  return out;
}

}  // namespace

TQueryFilterList TfrmChargesMainList::GetCurrentFilters() const {
  // Repeats the choices of the SQL filter as keys of the form table.column, with endings such as
  // __gt, __lt and __gte for comparisons. A condition added to the SQL methods needs its
  // counterpart here.
  TQueryFilterList list;
  // The main bar.
  if (ofMainChrgTypes->Visible()) AddIDs(list, "c_details.chrg_type", ofMainChrgTypes);
  if (ocbFilterPayed->Visible() && ocbFilterPayed->ItemIndex() > 0)
    list.Add(QStringLiteral("c_details.payed"), FlagOf(ocbFilterPayed->SelectedKey()));
  if (FAdvPaymentMode && cbBalance->ItemIndex() > 0) {
    const int balance = cbBalance->ItemIndex();
    // Mirrors BalanceCondition: without types the BALANCE column is compared, and with types the
    // student ids are listed.
    if (ChosenIDs(ofMainChrgTypes).isEmpty()) {
      // Same order as the items of cbBalance; the value compared with is 0 in all three cases.
      static const char* const Keys[] = {"", "e_students.balance__gt", "e_students.balance", "e_students.balance__lt"};
      list.Add(QLatin1String(Keys[balance]), 0);
    } else if (balance == 2) {
      // Everyone outside both lists: nothing to leave out when they are empty.
      QList<int> ids;
      for (const QString& id : BilanceIDs()) ids << id.toInt();
      if (!ids.isEmpty()) {
        auto filter = std::make_unique<TListIntQueryFilter>(QStringLiteral("e_students.id"), ids);
        filter->Negation = true;
        list.Add(std::move(filter));
      }
    } else {
      // Nobody on the side chosen lists nobody, as the window's "S.ID = -1".
      QList<int> ids;
      for (const QString& id : BilanceIDs()) ids << id.toInt();
      if (ids.isEmpty()) ids << -1;
      list.Add(QStringLiteral("e_students.id"), ids);
    }
  }
  // The additional panel.
  if (FWho == 1) {
    // The keys of the application are added together or not at all, as in AdditionalFilter.
    if (ScholarshipChosen()) {
      list.Add(QStringLiteral("c_application.chrg_type"), StrToIntDef(cbAppStip->SelectedKey(), -1));
      AddRange(list, "c_application.app_date", rfAppDate);
      if (!cbStipSemester->SelectedKey().trimmed().isEmpty())
        list.Add(QStringLiteral("c_application.sem"), StrToIntDef(cbStipSemester->SelectedKey(), -1));
    }
    AddRange(list, "e_students.mean_stip", orfStipMean);
    AddRange(list, "e_students.income", orfIncomeRange);
    AddRange(list, "e_students.stip_points", rfStipPoints);
    if (ocbDisabilityDegree->IsSelected())
      list.Add(QStringLiteral("e_students.disability_degree"), StrToIntDef(ocbDisabilityDegree->SelectedKey(), 0));
    if (ocbDorm->ItemIndex() > 0) list.Add(QStringLiteral("e_students.dorm"), FlagOf(ocbDorm->SelectedKey()));
    if (ocbIncome->SelectedKey() == QLatin1String("NZ")) list.Add(QStringLiteral("e_students.income__gt"), 0);
    else if (ocbIncome->SelectedKey() == QLatin1String("Z")) list.Add(QStringLiteral("e_students.income"), 0);
  }
  // The student frame.
  TFrameEwdStudentsList* f = FrameEwdStudentsList;
  TLigGrid* g = f->gStudents;
  TGridSelection selection;
  // The grid keeps the keys of its selected rows as text; they are turned into student ids here.
  for (int i = 0; i < g->SelectedRows->Count(); ++i) selection.SelectedRows << (*g->SelectedRows)[i].trimmed().toInt();
  // With all rows selected the flag stands for the whole list, so it has to travel along with the
  // ids.
  selection.AllSelected = g->AllRowsSelected;
  if (g->CachedRowsCurrent() > 0) selection.CurrentKey = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  list.Add(QStringLiteral("e_students.id"), selection);
  if (const QString unv = f->ocbUnv->SelectedKey().trimmed(); !unv.isEmpty())
    list.Add(QStringLiteral("e_students.unv"), StrToIntDef(unv, 1));
  AddIDs(list, "e_students.status", f->ofStatus);
  AddIDs(list, "e_students.branch", f->ofBranch);
  AddIDs(list, "e_students.semno", f->ofSemester);
  AddIDs(list, "e_students.ssys", f->ofSystem);
  AddIDs(list, "e_students.styp", f->ofDegree);
  // Any other key of the combo means both sexes and adds nothing.
  if (const QString sex = f->ocbSex->SelectedKey(); sex == QLatin1String("M") || sex == QLatin1String("K"))
    list.Add(QStringLiteral("e_students.sex"), sex);
  if (f->ocbAuditing->ItemIndex() > 0)
    list.Add(QStringLiteral("e_students.auditing_student"), FlagOf(f->ocbAuditing->SelectedKey()));
  AddIDs(list, "e_students.dorm_cd", f->ofDorm);
  AddRange(list, "e_students.finish_date", f->orfFinishDate);
  // The archival choice is expressed through REC_KIND: item 1 takes values below 100 and item 2
  // takes 100 and above. Another position adds no condition.
  if (f->cbArchival->ItemIndex() == 1) list.Add(QStringLiteral("e_students.rec_kind__lt"), 100);
  else if (f->cbArchival->ItemIndex() == 2) list.Add(QStringLiteral("e_students.rec_kind__gte"), 100);
  list.Add(QStringLiteral("d_majors.id"), MajorsWithUnitsBelow(f->ofMajors));
  if (const int sem = StrToIntDef(f->ocbGroupSem->SelectedKey().trimmed(), 0); sem != 0)
    list.Add(QStringLiteral("d_stdgrp.sem"), sem);
  // The text of the pick filter is handed over whole, to be taken apart into group keys by the
  // list.
  if (!f->opfGroup->IsAllSelected()) list.AddPickKeys(QStringLiteral("d_stdgrp.grp_cd"), f->opfGroup->Text());
  return list;
}

TQueryOrderList TfrmChargesMainList::GetCurrentOrder() const {
  TQueryOrderList order;
  TSortScheme* scheme = FrameEwdStudentsList->gStudents->CurrentSortScheme();
  // Without a sort scheme the order is empty.
  if (!scheme) return order;
  for (int i = 0; i < scheme->Count(); ++i) {
    const TSortColumnInfo* c = scheme->GetColumnInfo(i);
    // A column sorted descending with nulls last is left out, so the remaining columns move up in
    // the order.
    if (!c || c->SortDir == sdDescNullLast) continue;
    // The alias S and names without a table both become e_students: "S.ALBUM" gives
    // "e_students.album" and "NAME" gives "e_students.name". A name with another table in front
    // stays as it is, in lower case.
    QString key = c->ColNameSQL.trimmed().toLower();
    if (key.startsWith(QLatin1String("s."))) key = QStringLiteral("e_students.") + key.mid(2);
    else if (!key.contains(u'.')) key = QStringLiteral("e_students.") + key;
    // Both remaining descending directions count as descending, and everything else as ascending.
    order.AddOrder(key, c->SortDir == sdDesc || c->SortDir == sdDescNullFirst ? odDesc : odAsc);
  }
  return order;
}

void RegisterChargesMainListWindow() {
  // One window of each mode: the kind of a window is its mode.
  for (const bool advp : {false, true})
    RegisterFormKind(
        advp ? ChargesPaymentsFormKind : ChargesMainListFormKind,
        [advp](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmChargesMainList>(AOwner, advp, fsMDIChild); },
        [advp](const TCustomForm* AForm) {
          // A form of another class fails the cast and does not match. For this class the mode
          // decides, so an open charges window is not taken for the payments one.
          const auto* list = dynamic_cast<const TfrmChargesMainList*>(AForm);
          return list && list->AdvPaymentMode() == advp;
        });
}
