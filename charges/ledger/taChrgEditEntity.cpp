/*
 * Shows and edits the finance data of one payer, a student, a teacher or a firm, in a modal window
 * of tabs. The controls are built once, before the payer is known; showing the window fills the
 * lists and loads the payer, and moving along the caller's grid loads another one into the same
 * controls. Discounts, applications and stipend points go to the database at once, while the
 * payer's own fields, the default days and the accounts wait for Save. A filling flag keeps loaded
 * values from counting as edits. A finance number is held by a lock row until it is saved or given
 * up, so every way out of a payer has to pass the release step.
 */
#include "charges/ledger/taChrgEditEntity.h"

#include <QScopeGuard>
#include <QSet>

#include "charges/bank/taFrameBankAccount.h"
#include "charges/bank/taFrameVAcc.h"
#include "charges/ledger/Charge.Captioned.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "Components/controls/LigControls.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/MakeAction.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// ReserveFinNo shows this in place of the database's own error when the lock row for the typed
// number can't be inserted.
const QString EeTakenText =
    QStringLiteral("<b>Uwaga:</b> Dodawany numer finansowy został przed chwilą zajęty na innym stanowisku.");

// Trimmed because callers compare the text with keys or parse it as a number.
QString EeCell(TLigGrid* AGrid, const char* AName, int ARow) { return AGrid->GetCell(QLatin1String(AName), ARow).trimmed(); }

// A date cell's day: nothing for an empty or unreadable text.
std::optional<TDateTime> EeDay(const QString& AText) {
  const QString t = AText.trimmed();
  if (IsEmptyOrNULL(t)) return std::nullopt;
  // The default of -1 marks unreadable text, so the test below drops it together with any negative
  // day value.
  const TDateTime d = DBStrToDateDef(t, TDateTime(-1));
  if (d.Value() < 0) return std::nullopt;
  // The cast cuts off the time of day: 45000.75 becomes 45000. Without it a date with an hour on a
  // semester's last day would compare as later than its end.
  return TDateTime(double(qint64(d.Value())));
}

// Numbers the months in one running sequence, so the same month of two years differs: December
// 2023 gives 2023 * 12 + 12 = 24288 and January 2024 gives 24289.
int EeMonth(TDateTime ADay) {
  const QDate d = ADay.ToQDate();
  return d.year() * 12 + d.month();
}

// The filter pairs IDs and names by position, so both lists are asked for with the same zero and
// entry options. The names serve as the short texts too. Without a dictionary the filter is left
// without items.
void EeFillSemesters(TLigFilter* AFilter) {
  const auto sems = TPseudoDicLibrary::Instance().SemesterDictionary();
  if (!sems) return;
  TStringList ids, names, shorts;
  for (const QString& s : sems->IDs(WithoutZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    ids.Add(s);
  for (const QString& s : sems->Names(WithoutZero, AllEntries, false).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    names.Add(s);
    shorts.Add(s);
  }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

}  // namespace

// Both values are static: they outlive the window, so the next one opened, even for another payer,
// starts on the same tab and control. RememberPlace writes them and RestorePlace reads them.
int TfrmChrgEditEntity::LastTab = 0;
QString TfrmChrgEditEntity::LastControl;

TfrmChrgEditEntity::TfrmChrgEditEntity(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds every control for every kind of payer; DoShow hides what doesn't apply, since Who is set
// only after construction. The pages have to exist before the Build methods, which use them as
// parents.
void TfrmChrgEditEntity::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgEditEntity"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(760);
  SetClientHeight(600);
  lWho = PlaceControl<TLigLabel>(this, this, "lWho", 10, 10, 90, 18);
  lPerson = PlaceControl<TLigLabel>(this, this, "lPerson", 100, 10, 640, 18);
  lPerson->Font().SetStyle(fsBold);
  pcPages = PlaceControl<TLigAdvPages>(this, this, "pcPages", 0, 34, 760, 520);
  const auto page = [this](const char* AName, const char* ACaption) {
    auto* p = Make<TLigAdvPage>(this);
    p->SetName(QLatin1String(AName));
    p->SetAdvPages(pcPages);
    p->SetCaption(QString::fromUtf8(ACaption));
    return p;
  };
  tsPayment = page("tsPayment", "Dane do płatności");
  tsDefaultDays = page("tsDefaultDays", "Dni domyślne");
  tsDiscounts = page("tsDiscounts", "Zniżki");
  tsAccounts = page("tsAccounts", "Konta bankowe i wirtualne");
  tsOther = page("tsOther", "Inne");
  pcPages->OnChangePage = [this](TObject*) { LastTab = pcPages->ActivePageIndex(); };
  BuildPayment();
  BuildDefaultDays();
  BuildDiscounts();
  BuildAccounts();
  BuildOther();

  // The buttons come after the pages, so change events raised while the pages are being built find
  // btnSave still null; UpdateSave allows for that.
  btnPrior = PlaceControl<TLigBitBtn>(this, this, "btnPrior", 10, 562, 170, 31);
  btnPrior->SetCaption(QStringLiteral("Poprzednia osoba na liście"));
  btnPrior->OnClick = [this](TObject*) { MovePerson(false); };
  btnNext = PlaceControl<TLigBitBtn>(this, this, "btnNext", 186, 562, 170, 31);
  btnNext->SetCaption(QStringLiteral("Następna osoba na liście"));
  btnNext->OnClick = [this](TObject*) { MovePerson(true); };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 540, 562, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->SetHint(QStringLiteral("Zapisz dane"));
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 650, 562, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  // The place is noted while the focus is still on the user's last control. The modal result is
  // mrCancel even after a successful save, because Save leaves the window open.
  btnClose->OnClick = [this](TObject*) {
    RememberPlace();
    SetModalResult(mrCancel);
  };
  auto* actions = Make<TActionList>(this);
  // The shortcut doesn't go through the button, so the button's state is tested here; otherwise
  // Ctrl+Enter would save with nothing modified.
  MakeAction(this, actions, "acSave", "Ctrl+Enter", "Zapisz dane", [this] {
    if (btnSave->Enabled()) Save();
  });
  MakeAction(this, actions, "acClose", "Esc", "", [this] {
    RememberPlace();
    SetModalResult(mrCancel);
  });
  FInitialHeight = ClientHeight();
}

// Remembers the place once more for closings that pass neither the button nor Esc. The frames get
// DoDestroy before the base class tears the window down, with null tests in case they were never
// built.
void TfrmChrgEditEntity::BeforeDestruction() {
  RememberPlace();
  if (frameVAcc) frameVAcc->DoDestroy();
  if (frameBankAccount) frameBankAccount->DoDestroy();
  TLigForm::BeforeDestruction();
}

bool TfrmChrgEditEntity::IsShortCut(Word AKey, TShiftState AShift) { return TLigForm::IsShortCut(AKey, AShift); }

void TfrmChrgEditEntity::BuildPayment() {
  gbAuxiliary = PlaceControl<TLigGroupBox>(this, tsPayment, "gbAuxiliary", 6, 4, 740, 146);
  gbAuxiliary->SetCaption(QStringLiteral("Dane pomocnicze"));
  // Every field made by this helper marks the window modified on a change. FinanceChanged ignores
  // the call while LoadPerson fills the fields.
  const auto edit = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                           int AWidth, int ACtX) {
    auto* e = PlaceCaptioned<TLigEdit>(this, AParent, AName, QString::fromUtf8(ACaption), ALeft, ATop, AWidth, ACtX);
    e->OnChange = [this](TObject*) { FinanceChanged(); };
    return e;
  };
  const auto button = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop) {
    auto* b = PlaceControl<TLigBitBtn>(this, AParent, AName, ALeft, ATop, 64, 23);
    b->SetCaption(QString::fromUtf8(ACaption));
    return b;
  };
  eFinNo = edit(gbAuxiliary, "eFinNo", "Numer finansowy :", 8, 18, 420, 250);
  eFinNo->SetMaxLength(20);
  btnNewFinNo = button(gbAuxiliary, "btnNewFinNo", "Nowy", 434, 17);
  btnNewFinNo->SetHint(QStringLiteral("Sugeruje najbliższy wolny numer finansowy"));
  btnNewFinNo->SetShowHint(true);
  btnNewFinNo->OnClick = [this](TObject*) { NewFinNo(); };

  // The fields that only students have sit on this one panel, so DoShow can hide them together and
  // leave the finance number alone in the group.
  pStudentData = PlaceControl<TLigPanel>(this, gbAuxiliary, "pStudentData", 2, 44, 734, 98);
  pStudentData->BevelOuter = bvNone;
  auto* lIncome = PlaceControl<TLigLabel>(this, pStudentData, "lIncome", 6, 4, 220, 18);
  lIncome->SetCaption(QStringLiteral("Dochód (do stypendium socjalnego) :"));
  eIncome = edit(pStudentData, "eIncome", "Bieżący rok:", 226, 2, 180, 85);
  btnIncome = button(pStudentData, "btnIncome", "Oblicz", 410, 1);
  btnIncome->OnClick = [this](TObject*) { CountIncome(false); };
  eIncome2 = edit(pStudentData, "eIncome2", "Następny rok:", 478, 2, 190, 100);
  btnIncome2 = button(pStudentData, "btnIncome2", "Oblicz", 670, 1);
  btnIncome2->OnClick = [this](TObject*) { CountIncome(true); };
  eMeanStip = edit(pStudentData, "eMeanStip", "Średnia (do stypendium naukowego) :", 6, 26, 330, 250);
  eMeanStip->SetMaxLength(6);
  ocbPayPlace = PlaceCaptioned<TLigComboBox>(this, pStudentData, "ocbPayPlace", QStringLiteral("Miejsce pobierania świadczeń :"), 6, 50,
                                          500, 250);
  ocbPayPlace->OnChange = [this](TObject*) { FinanceChanged(); };
  eStipPoints = edit(pStudentData, "eStipPoints", "Suma punktów (do styp. Rektora) :", 6, 74, 330, 250);
  btnPoints = button(pStudentData, "btnPoints", "Oblicz", 340, 73);
  btnPoints->OnClick = [this](TObject*) { CountPoints(); };

  gbApplications = PlaceControl<TLigGroupBox>(this, tsPayment, "gbApplications", 6, 154, 740, 330);
  gbApplications->SetCaption(QStringLiteral("Wnioski"));
  ofSemesters = PlaceControl<TLigFilter>(this, gbApplications, "ofSemesters", 8, 18, 330, 22);
  ofSemesters->SetCaption(QStringLiteral("Semestry:"));
  ofSemesters->SetCaptionAll(QStringLiteral("Wszystkie"));
  // Filled here once; DoShow later picks the current semester, and the grid follows the filter
  // only when ApplyApplicationsFilter runs.
  EeFillSemesters(ofSemesters);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, gbApplications, "btnApplyFilter", 344, 17, 90, 23);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyApplicationsFilter(); };
  btnClearFilters = PlaceControl<TLigBitBtn>(this, gbApplications, "btnClearFilters", 440, 17, 130, 23);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  // Unticks the semesters only. The grid keeps its rows until the filter is applied with the other
  // button.
  btnClearFilters->OnClick = [this](TObject*) {
    for (int i = 0; i < ofSemesters->Items().Count(); ++i) ofSemesters->SetItemChecked(i, false);
  };

  ogApplications = PlaceControl<TLigGrid>(this, gbApplications, "ogApplications", 8, 46, 724, 224);
  TLigGrid* g = ogApplications;
  g->SetGridColumns(QStringLiteral("NME,SEM,APP_DATE,POSITIVE,PERIOD_FROM,PERIOD_TO,AMOUNT_GRANTED"),
                    QStringLiteral("ID,IDX,CD"),
                    QStringLiteral("Stypendium,Semestr,Data złożenia,Przyznano stypendium,Okres od,Okres do,Kwota "
                                   "przyznana"));
  g->DefineSQL_Fields(QStringLiteral("CT.NME,A.SEM,A.APP_DATE,A.ID,CT.IDX,CT.CD,A.AMOUNT_GRANTED,A.POSITIVE,"
                                     "A.PERIOD_FROM,A.PERIOD_TO"),
                      QStringLiteral("NME,SEM,APP_DATE,ID,IDX,CD,AMOUNT_GRANTED,POSITIVE,PERIOD_FROM,PERIOD_TO"));
  // The person's ID belongs to the join condition, with -1 as a placeholder until LoadPerson puts
  // the real one in. No application is meant to match before that.
  g->SQL_Table = QStringLiteral("C_CHRG_TYPE_MAIN CT LEFT JOIN C_APPLICATION A ON A.CHRG_TYPE = CT.CD AND A.WHO_ID = -1");
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  // The left join also yields charge types without an application, with NULL in A.SEM; this
  // condition drops them. ApplicationsFilter adds the same condition to whatever semesters are
  // chosen.
  g->SetSQL_Filter(QStringLiteral("A.SEM is not NULL"));
  if (const auto sems = TPseudoDicLibrary::Instance().SemesterDictionary())
    g->SetColumnDataTypeKeysAndValues(QStringLiteral("SEM"), sems->IDs(WithZero, AllEntries),
                                      sems->Names(WithZero, AllEntries, false));
  // Quick editing is switched on just for the columns that ApplicationCellChange knows how to
  // write. A new editable column needs a branch there as well, or its changes are refused.
  for (const char* c : {"APP_DATE", "PERIOD_FROM", "PERIOD_TO"}) {
    g->SetColumnDataTypeDateTime(QLatin1String(c), QStringLiteral("yyyy-mm-dd"));
    g->SetColQuickEdit(QLatin1String(c), true);
  }
  g->SetColumnDataType(QStringLiteral("AMOUNT_GRANTED"), cdtFloat, -1, 2);
  g->SetColQuickEdit(QStringLiteral("AMOUNT_GRANTED"), true);
  g->SetColumnDataTypeBool(QStringLiteral("POSITIVE"), bdGlyphs, etClickChangeBool, QString(), QString());
  g->SetColQuickEdit(QStringLiteral("POSITIVE"), true);
  g->SetColWidth(QStringLiteral("NME"), 200);
  auto* s = g->SortSchemeList();
  s->Clear();
  // CD comes second in each scheme, so types with an equal position or name are still ordered
  // between themselves.
  s->AddScheme(QStringLiteral("Wg kolejności stypendiów"), {"IDX", "CD"}, {"CT.IDX", "CT.CD"}, {"0", "0"},
               {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg nazwy stypendium"), {"NME", "CD"}, {"CT.NME", "CT.CD"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg semestru"), {"SEM", "CD"}, {"A.SEM", "CT.CD"}, {"0", "0"}, {dtInteger, dtInteger},
               {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("CT.CD")); };
  // The handler writes the value to the database itself, before the grid accepts it. A refused or
  // failed write returns false, and the cell isn't allowed to change.
  g->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int ARow, bool& AAllow) {
    AAllow = ApplicationCellChange(AColName, ARow, ANewText);
  };
  navApplications = PlaceControl<TLigNav>(this, gbApplications, "navApplications", 8, 274, 300, 30);
  g->SetLigNavigator(navApplications);
  navApplications->SetLigGrid(g);
  // The navigator's own insert, delete and edit are turned off: adding goes through a dialog,
  // deleting through the row selection, and editing happens in the cells.
  navApplications->DefaultActionInsert = false;
  navApplications->DefaultActionDelete = false;
  navApplications->DefaultActionEdit = false;
  navApplications->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) InsertApplications();
    else if (AButton == onbDelete) DeleteApplications();
  };
  dtAppDate = PlaceCaptioned<TLigDatePicker>(this, gbApplications, "dtAppDate", QStringLiteral("Domyślna data złożenia wniosku :"), 330,
                                          278, 400, 240);
  // A date picked by the user is stored at once as that user's setting and offered again for the
  // next payer. The test of FFilling keeps LoadPerson, which sets the date from this setting, from
  // writing it back.
  dtAppDate->OnChange = [this](TObject*) {
    if (!FFilling)
      TSettings::SetValue(QStringLiteral("STIP_ACC_DATE"), SQLDate(dtAppDate->Date()), LoggedInUserCode());
  };
}

void TfrmChrgEditEntity::BuildDefaultDays() {
  ogDefaultDays = PlaceControl<TLigGrid>(this, tsDefaultDays, "ogDefaultDays", 6, 6, 400, 440);
  TLigGrid* g = ogDefaultDays;
  g->SetGridColumns(QStringLiteral("NME,DEFAULT_DAY"), QStringLiteral("CD"),
                    QStringLiteral("Nazwa typu opłaty,Dzień domyślny"));
  // DEFAULT_DAY is a grid column but not a field of the query, because the days live in C_MAIN.
  // ShowDefaultDays fills the column after the rows arrive.
  g->DefineSQL_Fields(QStringLiteral("T.NME,T.CD"), QStringLiteral("NME,CD"));
  g->SQL_Table = QStringLiteral("C_CHRG_TYPE_MAIN T");
  g->DefineKeyColumns(QStringLiteral("CD"));
  // A starting filter without a payer kind; LoadPerson replaces -1 with the real one. Types with
  // WHO of 0 or less are listed for all kinds.
  g->SetSQL_Filter(QStringLiteral("(WHO=-1 or WHO<=0)"));
  g->SetColWidth(QStringLiteral("NME"), 200);
  g->SetColWidth(QStringLiteral("DEFAULT_DAY"), 70);
  g->SetColumnDataType(QStringLiteral("DEFAULT_DAY"), cdtInteger);
  g->SetColQuickEdit(QStringLiteral("DEFAULT_DAY"), true);
  auto* s = g->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Wg nazwy typu opłaty"), {"NME", "CD"}, {"T.NME", "T.CD"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("T.CD")); };
  // Each fetch brings rows without a day, so the column has to be filled again after every
  // request.
  g->OnAfterRequestRows = [this](TObject*) { ShowDefaultDays(); };
  g->OnBeforeCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int, bool& AAllow) {
    if (AColName != QLatin1String("DEFAULT_DAY")) return;
    const QString t = ANewText.trimmed();
    bool ok = t.isEmpty();
    const int day = t.toInt(&ok) ;
    // An empty text and 0 pass this test, and saving turns both into 1. A text such as 32, -1 or
    // 5a is refused, and the cell keeps its former value.
    if (!t.isEmpty() && (!ok || day < 0 || day > 31)) {
      MsgWarning(QStringLiteral("Dzień domyślny musi być liczbą od 1 do 31."));
      AAllow = false;
      return;
    }
    AAllow = true;
  };
  // Only marks the window modified; the day itself is written by SaveDefaultDays.
  g->OnAfterCellChange = [this](TObject*, const QString&, const QString& AColName, int) {
    if (AColName == QLatin1String("DEFAULT_DAY")) SetModified(true);
  };
  navDefaultDays = PlaceControl<TLigNav>(this, tsDefaultDays, "navDefaultDays", 6, 450, 300, 30);
  g->SetLigNavigator(navDefaultDays);
  navDefaultDays->SetLigGrid(g);
  navDefaultDays->DefaultActionEdit = false;
  navDefaultDays->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton != onbEdit || ogDefaultDays->CachedRowsCurrent() <= 0) return;
    // Columns count from zero, so 1 is DEFAULT_DAY, the second one shown.
    ogDefaultDays->ShowCellEditor(1, ogDefaultDays->CurrentRow());
  };
}

void TfrmChrgEditEntity::BuildDiscounts() {
  ogDiscounts = PlaceControl<TLigGrid>(this, tsDiscounts, "ogDiscounts", 6, 6, 740, 270);
  TLigGrid* g = ogDiscounts;
  g->SetGridColumns(QStringLiteral("GIVEN_BY,DISC_DATE,NME,DISC_REM,DISCOUNT"), QStringLiteral("ID,DISC_FOR"),
                    QStringLiteral("Od kogo,Data,Na co,Uwagi,Zniżka"));
  g->DefineSQL_Fields(QStringLiteral("D.GIVEN_BY,D.DISC_DATE,CT.NME,D.DISC_REM,D.DISCOUNT,D.ID,D.DISC_FOR"),
                      QStringLiteral("GIVEN_BY,DISC_DATE,NME,DISC_REM,DISCOUNT,ID,DISC_FOR"));
  // The left join keeps discounts whose DISC_FOR is NULL, which PostDiscount writes when no charge
  // type is selected. An inner join would hide them.
  g->SQL_Table = QStringLiteral("C_DISCOUNT D LEFT JOIN C_CHRG_TYPE_MAIN CT ON D.DISC_FOR = CT.CD");
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetSQL_Filter(QStringLiteral("D.WHO_ID = -1"));
  // The keys 1 and 2 must stay the same as those of ocbGivenBy below, since PostDiscount stores
  // that box's key in GIVEN_BY.
  g->SetColumnDataTypeKeysAndValues(QStringLiteral("GIVEN_BY"), QStringLiteral("1\r\n2"),
                                    QStringLiteral("prorek\r\nrektor"));
  g->SetColumnDataTypeDateTime(QStringLiteral("DISC_DATE"), QStringLiteral("yyyy-mm-dd"));
  g->SetColWidth(QStringLiteral("NME"), 180);
  g->SetColWidth(QStringLiteral("DISC_REM"), 260);
  auto* s = g->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Wg daty"), {"DISC_DATE", "ID"}, {"D.DISC_DATE", "D.ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("D.ID")); };
  navDiscounts = PlaceControl<TLigNav>(this, tsDiscounts, "navDiscounts", 6, 280, 300, 30);
  g->SetLigNavigator(navDiscounts);
  navDiscounts->SetLigGrid(g);
  navDiscounts->DefaultActionInsert = false;
  navDiscounts->DefaultActionDelete = false;
  navDiscounts->DefaultActionEdit = false;
  // Inserting and editing only open the panel under the grid; the row is written when PostDiscount
  // runs.
  navDiscounts->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) StartDiscount(true);
    else if (AButton == onbEdit) StartDiscount(false);
    else if (AButton == onbDelete) DeleteDiscount();
  };
  pDiscount = PlaceControl<TLigPanel>(this, tsDiscounts, "pDiscount", 6, 314, 740, 170);
  ocbGivenBy = PlaceCaptioned<TLigComboBox>(this, pDiscount, "ocbGivenBy", QStringLiteral("Zniżki udzielił :"), 8, 8, 460, 110);
  ocbGivenBy->AddItem(QStringLiteral("prorektor ds. studenckich i sportu"), QStringLiteral("1"));
  ocbGivenBy->AddItem(QStringLiteral("rektor"), QStringLiteral("2"));
  dtDiscDate = PlaceCaptioned<TLigDatePicker>(this, pDiscount, "dtDiscDate", QStringLiteral("Data :"), 480, 8, 250, 50);
  ocbDiscFor = PlaceCaptioned<TLigComboBox>(this, pDiscount, "ocbDiscFor", QStringLiteral("Na opłatę :"), 8, 36, 460, 110);
  // The types are those of payer kind 1, as the discounts tab is shown for students only. IDs and
  // names are paired by position; a missing name gives an empty text and not an error.
  if (const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary()) {
    const QStringList ids = types->PaymentIDsByWho(1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList names = types->PaymentNamesByWho(1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 0; i < ids.size(); ++i) ocbDiscFor->AddItem(names.value(i), ids[i]);
  }
  eDiscount = PlaceCaptioned<TLigEdit>(this, pDiscount, "eDiscount", QStringLiteral("Zniżka [%] :"), 480, 36, 250, 90);
  eDiscRem = PlaceCaptioned<TLigEdit>(this, pDiscount, "eDiscRem", QStringLiteral("Uwagi :"), 8, 64, 722, 110);
  eDiscRem->SetMaxLength(250);
  btnDiscPost = PlaceControl<TLigBitBtn>(this, pDiscount, "btnDiscPost", 520, 100, 100, 28);
  btnDiscPost->SetCaption(QStringLiteral("Zapisz zniżkę"));
  btnDiscPost->OnClick = [this](TObject*) { PostDiscount(); };
  btnDiscAbort = PlaceControl<TLigBitBtn>(this, pDiscount, "btnDiscAbort", 630, 100, 100, 28);
  btnDiscAbort->SetCaption(QStringLiteral("Anuluj"));
  btnDiscAbort->OnClick = [this](TObject*) { CancelDiscount(); };
  // The panel is usable only between StartDiscount and the post or cancel that ends the entry.
  pDiscount->SetEnabled(false);
}

void TfrmChrgEditEntity::BuildAccounts() {
  gbBank = PlaceControl<TLigGroupBox>(this, tsAccounts, "gbBank", 6, 4, 548, 196);
  gbBank->SetCaption(QStringLiteral("Konto bankowe"));
  // Each frame gets its parent and bounds before DoCreate, and its OnModified only afterwards, so
  // nothing raised during creation reaches this window.
  frameBankAccount = Make<TframeBankAccount>(this);
  frameBankAccount->SetName(QStringLiteral("frameBankAccount"));
  frameBankAccount->SetParent(gbBank);
  frameBankAccount->SetBounds(8, 18, 530, 172);
  gbVirtual = PlaceControl<TLigGroupBox>(this, tsAccounts, "gbVirtual", 6, 204, 548, 84);
  gbVirtual->SetCaption(QStringLiteral("Konto wirtualne"));
  frameVAcc = Make<TFrameVAcc>(this);
  frameVAcc->SetName(QStringLiteral("frameVAcc"));
  frameVAcc->SetParent(gbVirtual);
  frameVAcc->SetBounds(8, 16, 530, 64);
  frameBankAccount->DoCreate();
  frameVAcc->DoCreate();
  // Calls UpdateSave and not SetModified: each frame keeps its own modified flag, which Modified()
  // asks for, and Save uses these flags to decide which frame to write.
  frameBankAccount->OnModified = [this](TObject*) { UpdateSave(); };
  frameVAcc->OnModified = [this](TObject*) { UpdateSave(); };
}

void TfrmChrgEditEntity::BuildOther() {
  cbDorm = PlaceControl<TLigCheckBox>(this, tsOther, "cbDorm", 10, 10, 60, 20);
  cbDorm->SetCaption(QStringLiteral("DS"));
  // Goes through DormChanged, which also switches the dormitory and room fields, and not straight
  // to FinanceChanged like the other fields here.
  cbDorm->OnClick = [this](TObject*) { DormChanged(); };
  ocbDormitory = PlaceCaptioned<TLigComboBox>(this, tsOther, "ocbDormitory", QStringLiteral("Akademik :"), 80, 10, 400, 90);
  ocbDormitory->OnChange = [this](TObject*) { FinanceChanged(); };
  eDormRoom = PlaceCaptioned<TLigEdit>(this, tsOther, "eDormRoom", QStringLiteral("Pokój w DS :"), 490, 10, 250, 100);
  eDormRoom->SetMaxLength(10);
  eDormRoom->OnChange = [this](TObject*) { FinanceChanged(); };
  auto* lRem = PlaceControl<TLigLabel>(this, tsOther, "lRem", 10, 42, 100, 18);
  lRem->SetCaption(QStringLiteral("Uwagi :"));
  mRem = PlaceControl<TLigMemo>(this, tsOther, "mRem", 10, 62, 730, 200);
  mRem->OnChange = [this](TObject*) { FinanceChanged(); };
  ocbDisability = PlaceCaptioned<TLigComboBox>(this, tsOther, "ocbDisability", QStringLiteral("Stopień niepełnosprawności :"), 10, 272, 500, 200);
  ocbDisability->OnChange = [this](TObject*) { FinanceChanged(); };
}

QString TfrmChrgEditEntity::PersonTable() const {
  // Kinds 2 and 3 have tables of their own; any other kind, 6 for candidates included, falls to
  // E_STUDENTS. Save uses this table for its update.
  return Who == 2 ? QStringLiteral("E_TEACHERS") : Who == 3 ? QStringLiteral("C_FIRMS") : QStringLiteral("E_STUDENTS");
}

void TfrmChrgEditEntity::DoShow() {
  TLigForm::DoShow();
  // Who and WhoID have to be set before the window is shown. Without them the window stays open,
  // empty, after the message.
  if (Who < 1 || WhoID < 1) {
    MsgError(QStringLiteral("Nie ustawiono Who lub WhoID !!!"));
    return;
  }
  const char* kinds[][2] = {{"Student :", "studenta"}, {"Pracownik :", "pracownika"}, {"Firma :", "firmy"}};
  // Kind 2 takes the second pair of texts, kind 3 the third and the rest the first. Candidates
  // have no pair, so kind 6 is handled apart in both captions.
  const int k = Who == 2 ? 1 : Who == 3 ? 2 : 0;
  lWho->SetCaption(Who == 6 ? QStringLiteral("Kandydat :") : QString::fromUtf8(kinds[k][0]));
  SetCaption(QStringLiteral("Edycja danych finansowych ") +
             (Who == 6 ? QStringLiteral("kandydata") : QString::fromUtf8(kinds[k][1])));
  const bool student = IsStudent();
  if (!student) {
    // The group keeps the finance number only.
    pStudentData->SetVisible(false);
    // The group shrinks by the hidden panel: 146 - 98 leaves 48, just the row with the finance
    // number.
    gbAuxiliary->SetHeight(gbAuxiliary->Height() - pStudentData->Height());
    gbApplications->SetTop(gbAuxiliary->Top() + gbAuxiliary->Height() + 4);
    // Discounts have no payer kind: the tab stays away from teachers and firms.
    tsDiscounts->SetTabVisible(false);
    gbApplications->SetVisible(false);
    gbVirtual->SetVisible(false);
    tsOther->SetTabVisible(false);
  }
  // Filling the boxes may raise their change events, which mustn't mark the window modified.
  FFilling = true;
  // The payout places not archived, the empty choice first.
  while (ocbPayPlace->Items().Count() > 0) ocbPayPlace->DeleteItem(0);
  // Key 0 stands for no payout place. LoadPerson selects it when the student has none, and the
  // query below takes only codes above 0, so no real place can share the key.
  ocbPayPlace->AddItem(QStringLiteral(" "), QStringLiteral("0"));
  if (const auto places = TOOL_SelectRows(QStringLiteral("ID02010002"), QStringLiteral("CD,NME"),
                                          QStringLiteral("DIC_PAYPLACE"),
                                          QStringLiteral("CD > 0 AND (ARC IS NULL OR ARC = '%1')").arg(DBCharFalse()),
                                          QStringLiteral("IDX, CD")))
    for (const QStringList& r : *places) ocbPayPlace->AddItem(r.value(1).trimmed(), r.value(0).trimmed());
  TOOL_FillComboFromGenericDic(ocbDormitory, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DORMITORY")),
                               false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromGenericDic(ocbDisability,
                               TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DISABILITY_DEGREE")), false,
                               false, false, QString(), QString(), -1);
  // The list of applications opens on the current semester. Nothing is fetched here; LoadPerson
  // applies the filter.
  if (const TTASettings* settings = TASettings()) ofSemesters->ChooseOne(settings->CurSem.trimmed());
  FFilling = false;
  // The load comes first because it enables or disables controls, and RestorePlace gives the focus
  // only to a control that can take it.
  LoadPerson();
  RestorePlace();
}

// Fills every control from the database for Who and WhoID. It runs on showing, after a successful
// Save and after a move to another person, so it also has to clear whatever the previous payer
// left. Returns false for an unset payer or a student who can't be read.
bool TfrmChrgEditEntity::LoadPerson() {
  if (Who < 1 || WhoID < 1) return false;
  // Has to come before FGeneratedFinNo and FSavedFinNo are overwritten below; afterwards nothing
  // would know which unsaved number is still locked.
  ReleaseUnsavedFinNo();
  FUnv.clear();
  FAlbum.clear();
  FFilling = true;
  // The guard ends the filling state on every return, the failing ones included. Left on, the flag
  // would keep later edits from enabling the save button.
  auto filled = qScopeGuard([this] { FFilling = false; });
  const QString id = QString::number(WhoID);
  QString finNo;
  if (IsStudent()) {
    // The row is read by position below, so the order of the column list matters: 0 is FINNO, 8 is
    // REM, 14 is NAME and 20 is DEGNO. A new column belongs at the end.
    const auto rows = TOOL_SelectRows(
        QStringLiteral("ID02010001"),
        QStringLiteral("FINNO,INCOME,INCOME2,MEAN_STIP,PAY_PLACE,DORM,DORM_CD,DORM_ROOM,REM,STIP_POINTS,"
                       "DISABILITY_DEGREE,TD_INCOME_APPLICATION,TD_HOUSING_APPLICATION,TD_FOOD_APPLICATION,NAME,"
                       "FORENAME,ALBUM,UNV,BRANCH,FAC,DEGNO"),
        QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(WhoID));
    if (!rows || rows->empty()) {
      MsgError(QStringLiteral("Problem przy pobieraniu danych studenta"));
      return false;
    }
    const QStringList& r = rows->front();
    const auto v = [&r](int AIndex) { return r.value(AIndex).trimmed(); };
    finNo = v(0);
    // Reformats a stored amount for display; NULL gives an empty field, which Save turns into NULL
    // again.
    const auto amount = [](const QString& AText) {
      if (IsEmptyOrNULL(AText)) return QString();
      const auto a = TChargeAmount::Parse(AText);
      return a ? ChargeAmountText(*a) : QString();
    };
    eIncome->SetText(amount(v(1)));
    eIncome2->SetText(amount(v(2)));
    eMeanStip->SetText(v(3));
    ocbPayPlace->SelectItemByKey(v(4).isEmpty() ? QStringLiteral("0") : v(4));
    cbDorm->SetChecked(Char2Bool(v(5)));
    ocbDormitory->SelectItemByKey(v(6));
    // A dormitory code not found in the list falls back to the first entry.
    if (ocbDormitory->ItemIndex() < 0 && ocbDormitory->Items().Count() > 0) ocbDormitory->SetItemIndex(0);
    eDormRoom->SetText(v(7));
    mRem->SetText(r.value(8));
    eStipPoints->SetText(v(9));
    ocbDisability->SelectItemByKey(v(10));
    QString ident = FormatStudentIdent(v(14), v(15), v(16).toInt(), v(20).toInt(), v(19).toInt(), v(18).toInt(),
                                       v(17).toInt());
    // Without the administrator's pattern: the name and the album.
    if (ident.trimmed().isEmpty()) ident = QStringLiteral("%1 %2, %3").arg(v(14), v(15), v(16));
    lPerson->SetCaption(ident);
    // The album and university identify the student when ReserveFinNo checks that a number is
    // unique. For other payers both stay empty, as cleared above.
    FAlbum = v(16);
    FUnv = v(17);
    frameVAcc->WhoID = id;
    frameVAcc->ReadFromTable();
    // The whole table expression is replaced because the person's ID is part of the join and can't
    // be set through the filter.
    ogApplications->SQL_Table =
        QStringLiteral("C_CHRG_TYPE_MAIN CT LEFT JOIN C_APPLICATION A ON A.CHRG_TYPE = CT.CD AND A.WHO_ID = ") + id;
    ApplyApplicationsFilter();
    // Deleted discounts stay in the table with a flag, so they have to be filtered out here.
    ogDiscounts->SetSQL_Filter(QStringLiteral("D.DELETED = '%1' AND D.WHO_ID = %2").arg(DBCharFalse()).arg(WhoID));
    ogDiscounts->Refresh();
    // Sets the fields' state directly. DormChanged would also reset the dormitory and empty the
    // room when the box is unticked.
    const bool dorm = cbDorm->Checked();
    ocbDormitory->SetEnabled(dorm);
    eDormRoom->SetEnabled(dorm);
  } else {
    QString name;
    TOOL_GetFinObjectFullName(QString::number(Who), id, QStringLiteral("$DEGREE $NAME $FORENAME"), name);
    lPerson->SetCaption(name.trimmed());
    TOOL_GetFinNo(QString::number(Who), id, finNo);
    finNo = finNo.trimmed();
    // A question mark is taken as no number.
    if (finNo == QLatin1String("?")) finNo.clear();
  }
  eFinNo->SetText(finNo);
  // FGeneratedFinNo is the number currently held, with -1 for none; FSavedFinNo is the one in the
  // payer's row. While the two are equal, nothing is released on leaving.
  FGeneratedFinNo = finNo.isEmpty() ? QStringLiteral("-1") : finNo;
  FSavedFinNo = finNo;
  ogDefaultDays->SetSQL_Filter(QStringLiteral("(WHO=%1 or WHO<=0)").arg(Who));
  // The refresh also brings the default days, through the grid's OnAfterRequestRows.
  ogDefaultDays->Refresh();

  // The previous payer's account is cleared before the new identifiers are set, since
  // ReadFromTable runs only when an account exists.
  frameBankAccount->ClearAccount();
  frameBankAccount->Who = QString::number(Who);
  frameBankAccount->WhoID = id;
  QString accNo, bankID, accID;
  TOOL_GetBankAccount(QString::number(Who), id, accNo, bankID, accID);
  // An account ID above 0 means there is an account to read and edit; otherwise the frame starts
  // in adding mode.
  if (accID.trimmed().toInt() > 0) {
    frameBankAccount->ReadFromTable();
    frameBankAccount->DoShow(wtEdit);
  } else {
    frameBankAccount->DoShow(wtAdd);
  }
  // Loading isn't an edit. The frame's flag has to be reset separately, because SetModified(false)
  // below clears only this window's own flag.
  frameBankAccount->SetModified(false);
  const TDateTime appDate = TSettings::DateTimeDef(QStringLiteral("STIP_ACC_DATE"), TDateTime(-1));
  dtAppDate->SetDate(TDateTime(double(qint64(appDate.Value()))));
  // Drops a discount entry begun for the previous payer, which PostDiscount would otherwise store
  // under the new WhoID.
  CancelDiscount();
  SetModified(false);
  return true;
}

// ------------------------------------------------------------ default days

void TfrmChrgEditEntity::ShowDefaultDays() {
  // Works in two passes: every row first gets 1, the day used when nothing is stored, and then the
  // payer's stored days are laid over it by charge type.
  TLigGrid* g = ogDefaultDays;
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
    g->SetCell(QStringLiteral("DEFAULT_DAY"), r, QStringLiteral("1"));
  // Emptied before any return, so a failed query can't leave another payer's days behind.
  // SaveDefaultDays compares against this map to find what changed.
  FStoredDays.clear();
  if (WhoID < 1) return;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID02010004"), QStringLiteral("CHRG_TYPE, DEFAULT_DAY"),
                                    QStringLiteral("C_MAIN"),
                                    QStringLiteral("WHO=%1 and WHO_ID=%2").arg(Who).arg(WhoID));
  if (!rows) return;
  for (const QStringList& row : *rows) {
    QString day = row.value(1).trimmed();
    // A stored NULL or 0 is shown and remembered as 1, so such a row doesn't look changed on
    // saving.
    if (IsEmptyOrNULL(day) || day == QLatin1String("0")) day = QStringLiteral("1");
    FStoredDays.insert(row.value(0).trimmed(), day);
  }
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) {
    const auto it = FStoredDays.constFind(EeCell(g, "CD", r));
    if (it != FStoredDays.constEnd()) g->SetCell(QStringLiteral("DEFAULT_DAY"), r, *it);
  }
  g->Invalidate();
}

bool TfrmChrgEditEntity::SaveDefaultDays() {
  // Writes only the days that differ from FStoredDays. With 10 stored and 10 shown nothing
  // happens; 10 changed to 1 updates the row; nothing stored and 15 typed creates one. The first
  // failure ends the run, but the types already written stay written and are noted in the map, so
  // another attempt skips them.
  TLigGrid* g = ogDefaultDays;
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) {
    // The type's code goes into the statements as a number only.
    bool isCode = false;
    const int code = EeCell(g, "CD", r).toInt(&isCode);
    if (!isCode) {
      MsgWarning(QStringLiteral("Nieprawidłowy kod typu opłaty: ") + EeCell(g, "CD", r));
      return false;
    }
    const QString type = QString::number(code);
    QString day = EeCell(g, "DEFAULT_DAY", r);
    if (IsEmptyOrNULL(day) || day == QLatin1String("0")) day = QStringLiteral("1");
    const auto stored = FStoredDays.constFind(type);
    // A day back at 1 changes a stored row only; it makes none.
    if (day == QLatin1String("1") && (stored == FStoredDays.constEnd() || *stored == day)) continue;
    if (stored != FStoredDays.constEnd() && *stored == day) continue;
    const QString where = QStringLiteral("CHRG_TYPE=%1 and WHO=%2 and WHO_ID=%3").arg(code).arg(Who).arg(WhoID);
    // Whether the row exists is asked of the database again and not taken from the map, as the map
    // dates from the last fetch of the grid.
    const auto held =
        TOOL_SelectRows(QStringLiteral("ID02010008"), QStringLiteral("CHRG_TYPE"), QStringLiteral("C_MAIN"), where);
    if (!held) return false;
    bool written = false;
    if (!held->empty()) {
      // The data rights check is lifted for this one update. The former value is put back before
      // the result is tested, so a failed write doesn't leave it lifted.
      const bool bypass = BypassDataRights();
      SetBypassDataRights(true);
      TUpdateInsertSQL u;
      u.Put(QStringLiteral("DEFAULT_DAY"), day.toInt());
      written = u.Update(QStringLiteral("C_MAIN"), where, tfWithFooter);
      SetBypassDataRights(bypass);
    } else {
      // No row for this type yet: one is made with the default day, and -1 dates and default
      // amounts fill the other arguments.
      written = TOOL_SaveChargeMain(QString::number(Who), QString::number(WhoID), type, TDateTime(-1), TDateTime(-1),
                                    day, TChargeAmount(), TChargeAmount());
    }
    if (!written) return false;
    FStoredDays.insert(type, day);
  }
  return true;
}

// --------------------------------------------------------------- discounts

void TfrmChrgEditEntity::StartDiscount(bool AInsert) {
  if (!IsStudent()) return;
  if (!AInsert && ogDiscounts->CachedRowsCurrent() <= 0) return;
  // The state is 1 for a new discount, 2 for an edited one and 0 for none. PostDiscount chooses
  // between insert and update by it.
  FDiscountState = AInsert ? 1 : 2;
  if (AInsert) {
    FDiscountID.clear();
    ocbGivenBy->SetItemIndex(0);
    dtDiscDate->SetDate(Date());
    if (ocbDiscFor->Items().Count() > 0) ocbDiscFor->SetItemIndex(0);
    eDiscount->SetText(QStringLiteral("0"));
    eDiscRem->SetText(QString());
  } else {
    FDiscountID = ogDiscounts->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    ocbGivenBy->SelectItemByKey(ogDiscounts->GetCurrentRowCell(QStringLiteral("GIVEN_BY")).trimmed());
    // An empty or unreadable date starts as today.
    dtDiscDate->SetDate(EeDay(ogDiscounts->GetCurrentRowCell(QStringLiteral("DISC_DATE"))).value_or(Date()));
    ocbDiscFor->SelectItemByKey(ogDiscounts->GetCurrentRowCell(QStringLiteral("DISC_FOR")).trimmed());
    eDiscount->SetText(ogDiscounts->GetCurrentRowCell(QStringLiteral("DISCOUNT")).trimmed());
    eDiscRem->SetText(ogDiscounts->GetCurrentRowCell(QStringLiteral("DISC_REM")).trimmed());
  }
  // Enabled before the focus is moved, since a control on a disabled panel can't take it.
  pDiscount->SetEnabled(true);
  if (ocbGivenBy->CanFocus()) SetActiveControl(ocbGivenBy);
}

bool TfrmChrgEditEntity::PostDiscount() {
  if (FDiscountState == 0) return false;
  bool ok = false;
  // Only whole numbers are accepted: an empty field or 12.5 fails the conversion and gets the same
  // message as 101.
  const int discount = eDiscount->Text().trimmed().toInt(&ok);
  if (!ok || discount < 0 || discount > 100) {
    MsgWarning(QStringLiteral("Wartość zniżki musi się zawierać w przedziale od 0 do 100%!"));
    if (eDiscount->CanFocus()) SetActiveControl(eDiscount);
    return false;
  }
  TUpdateInsertSQL d;
  d.Put(QStringLiteral("GIVEN_BY"), ocbGivenBy->SelectedKey().toInt());
  d.PutDate(QStringLiteral("DISC_DATE"), dtDiscDate->Date());
  const QString type = ocbDiscFor->SelectedKey().trimmed();
  // No charge type selected is stored as NULL, not as type 0.
  if (type.isEmpty()) d.PutNull(QStringLiteral("DISC_FOR"));
  else d.Put(QStringLiteral("DISC_FOR"), type.toInt());
  d.Put(QStringLiteral("DISC_REM"), eDiscRem->Text().trimmed().left(250));
  d.Put(QStringLiteral("DISCOUNT"), discount);
  bool written = false;
  if (FDiscountState == 1) {
    d.Put(QStringLiteral("WHO_ID"), WhoID);
    // Written explicitly, because LoadPerson's filter lists only rows whose flag equals false.
    d.Put(QStringLiteral("DELETED"), false);
    written = d.Insert(QStringLiteral("C_DISCOUNT"), tfNoFooter);
  } else {
    written = d.Update(QStringLiteral("C_DISCOUNT"), QStringLiteral("ID = %1").arg(FDiscountID.toLongLong()), tfNoFooter);
  }
  // On a failed write the panel stays open with the typed values, so the user can try again.
  if (!written) return false;
  // Also closes the panel after a successful post. The discount is already stored, so the window
  // isn't marked modified.
  CancelDiscount();
  ogDiscounts->Refresh();
  return true;
}

void TfrmChrgEditEntity::CancelDiscount() {
  // Ends the entry state without clearing the fields; StartDiscount sets them all anew.
  FDiscountState = 0;
  FDiscountID.clear();
  if (pDiscount) pDiscount->SetEnabled(false);
}

bool TfrmChrgEditEntity::DeleteDiscount() {
  if (!IsStudent() || ogDiscounts->CachedRowsCurrent() <= 0) return false;
  const qint64 id = ogDiscounts->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toLongLong();
  // The test of the ID comes first, so an unreadable row ends here without a question to the user.
  if (id <= 0 || !MsgQuestion(QStringLiteral("Czy na pewno usunąć zniżkę?"))) return false;
  TUpdateInsertSQL d;
  // The row is only flagged as deleted and drops out of the list through the grid's filter.
  d.Put(QStringLiteral("DELETED"), true);
  const bool ok = d.Update(QStringLiteral("C_DISCOUNT"), QStringLiteral("ID = %1").arg(id), tfNoFooter);
  ogDiscounts->Refresh();
  return ok;
}

// ------------------------------------------------------------ applications

QString TfrmChrgEditEntity::ApplicationsFilter() const {
  // Builds the grid's WHERE text. With semesters 5 and 6 ticked it is "A.SEM in (5,6) and A.SEM is
  // not NULL"; without a restriction only the last part remains.
  QString condition;
  if (ofSemesters->Restricts()) {
    const QString keys = ofSemesters->IDsForSelectedItems().trimmed();
    QStringList ids;
    // Each key is parsed and printed again, so nothing but whole numbers gets into the condition.
    for (const QString& k : keys.split(u',', Qt::SkipEmptyParts))
      if (bool ok = false; k.trimmed().toInt(&ok), ok) ids << QString::number(k.trimmed().toInt());
    // A restriction without a usable ID asks for semester -1. Leaving the condition out would list
    // all the semesters instead.
    condition = ids.isEmpty() ? QStringLiteral("A.SEM = -1") : QStringLiteral("A.SEM in (%1)").arg(ids.join(u','));
  }
  return condition.isEmpty() ? QStringLiteral("A.SEM is not NULL") : condition + QStringLiteral(" and A.SEM is not NULL");
}

void TfrmChrgEditEntity::ApplyApplicationsFilter() {
  ogApplications->SetSQL_Filter(ApplicationsFilter());
  ogApplications->Refresh();
}

int TfrmChrgEditEntity::AddApplications(const QList<int>& ATypes, const QList<int>& ASemesters, TDateTime AFrom,
                                        TDateTime ATo) {
  // Adds an application for each pair of type and semester that the person doesn't have yet, and
  // returns how many, or -1 on failure. With types 3 and 4, semesters 10 and 11, and 3/10 already
  // held, it adds 3/11, 4/10 and 4/11 and returns 3. If every pair is held the result is 0, which
  // isn't an error.
  const auto existing = TOOL_SelectRows(QStringLiteral("ID02010011"), QStringLiteral("CHRG_TYPE,SEM"),
                                        QStringLiteral("C_APPLICATION"), QStringLiteral("WHO_ID = %1").arg(WhoID));
  if (!existing) return -1;
  QMap<int, QSet<int>> held;
  for (const QStringList& r : *existing) held[r.value(0).trimmed().toInt()].insert(r.value(1).trimmed().toInt());
  // The charge type in this setting may be added again for a semester that already has it; the
  // default of -1 names no type.
  const int always = TSettings::IntDef(QStringLiteral("STS05"), -1);
  if (!SQL::BeginTransaction()) return -1;
  // Any return before the commit succeeds rolls back through this guard, so it may be dismissed
  // only after Commit.
  auto rollback = qScopeGuard([] { SQL::RollBack(); });
  int added = 0;
  for (int type : ATypes) {
    for (int sem : ASemesters) {
      if (type != always && held.value(type).contains(sem)) continue;
      TUpdateInsertSQL a;
      a.Put(QStringLiteral("WHO_ID"), WhoID);
      a.Put(QStringLiteral("CHRG_TYPE"), type);
      a.PutDate(QStringLiteral("APP_DATE"), dtAppDate->Date());
      a.Put(QStringLiteral("SEM"), sem);
      // The start date decides for both: either the two period dates are written or neither is.
      // InsertApplications starts with -1, which means no period.
      if (AFrom.Value() > 0) {
        a.PutDate(QStringLiteral("PERIOD_FROM"), AFrom);
        a.PutDate(QStringLiteral("PERIOD_TO"), ATo);
      }
      // One failure and none is added.
      if (!a.Insert(QStringLiteral("C_APPLICATION"), tfNoFooter)) return -1;
      ++added;
    }
  }
  if (!SQL::Commit()) return -1;
  rollback.dismiss();
  ogApplications->Refresh();
  return added;
}

void TfrmChrgEditEntity::InsertApplications() {
  QList<int> types, sems;
  TDateTime from(-1), to(-1);
  if (!AskChrgApplications(types, sems, from, to)) return;
  // A successful call has already refreshed the grid, so only the failure is handled here.
  if (AddApplications(types, sems, from, to) < 0) ogApplications->Refresh();
}

bool TfrmChrgEditEntity::DeleteApplications() {
  TLigGrid* g = ogApplications;
  // The selection has two readings. Normally these are the ticked rows; when AllRowsSelected is
  // set, they are the exceptions to a selection of everything.
  const QStringList selected = g->SelectedRows->ToQStringList();
  const bool all = g->AllRowsSelected;
  if (selected.isEmpty() && !all) {
    MsgWarning(QStringLiteral("Operacja wymaga zaznaczenia przynajmniej [b]jednego[/b] rekordu."));
    return false;
  }
  // Turns row keys into a comma list for SQL, dropping whatever isn't a positive number.
  const auto ids = [](const QStringList& AKeys) {
    QStringList out;
    for (const QString& k : AKeys)
      if (const qint64 id = k.trimmed().toLongLong(); id > 0) out << QString::number(id);
    return out.join(u',');
  };
  QStringList sems;
  for (const QString& k : ofSemesters->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    if (bool ok = false; k.trimmed().toInt(&ok), ok) sems << QString::number(k.trimmed().toInt());
  QString where;
  if (!all) {
    where = QStringLiteral("ID in (%1)").arg(ids(selected));
  } else {
    where = QStringLiteral("WHO_ID=%1").arg(WhoID);
    // Ticked semesters narrow the deletion as well. For person 42, semester 5 and the exceptions 7
    // and 9 the finished text is "ID NOT in (7,9) and WHO_ID=42 and SEM in (5)".
    if (ofSemesters->Restricts()) where += QStringLiteral(" and SEM in (%1)").arg(sems.isEmpty() ? QStringLiteral("-1") : sems.join(u','));
    if (!selected.isEmpty()) where = QStringLiteral("ID NOT in (%1) and ").arg(ids(selected)) + where;
  }
  const bool ok = SQL::Delete(QStringLiteral("C_APPLICATION"), where, true);
  if (ok) MsgInfo(QStringLiteral("Poprawnie usunięto wybrane rekordy"));
  else MsgError(QStringLiteral("Wystąpił błąd podczas usuwania podań"));
  // The selection is cleared before the refresh, as the keys it holds may belong to rows that are
  // gone.
  g->DeselectAllRows();
  g->Refresh();
  return ok;
}

bool TfrmChrgEditEntity::ApplicationCellChange(const QString& AColName, int ARow, const QString& ANewText) {
  // Checks one edited cell and stores it at once. The result becomes the grid's permission to
  // change the cell, so true may be returned only after the commit.
  TLigGrid* g = ogApplications;
  const QString column = AColName.toUpper();
  const QString id = EeCell(g, "ID", ARow);
  // A row may stand for a charge type without an application; then there is no ID to update and a
  // new record is needed.
  const bool hasRow = !IsEmptyOrNULL(id) && id.toLongLong() > 0;
  const QString type = EeCell(g, "CD", ARow);
  QString sem = EeCell(g, "SEM", ARow);
  // A new record needs a semester, and the filter gives one only if exactly one is ticked.
  // Otherwise the text is empty and nothing gets written further down.
  if (!hasRow) sem = ofSemesters->ChoosenCount() == 1 ? ofSemesters->FirstChoosenID().trimmed() : QString();
  TUpdateInsertSQL v;
  if (column == QLatin1String("POSITIVE")) {
    const QString t = ANewText.trimmed();
    // The new text may come as 1, as Y in either case or as the database's own true character;
    // anything else counts as false.
    v.Put(column, t == QLatin1String("1") || t.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 ||
                      t == DBCharTrue());
  } else if (column == QLatin1String("APP_DATE") || column == QLatin1String("PERIOD_FROM") ||
             column == QLatin1String("PERIOD_TO")) {
    const auto day = EeDay(ANewText);
    if (!day) {
      // An empty date clears the field, and neither the semester nor the month check applies.
      v.PutNull(column);
    } else {
      // Only the period dates are tied to the semester; the application date may lie outside it.
      if (column != QLatin1String("APP_DATE")) {
        const auto bounds = TOOL_SelectRows(QStringLiteral("ID02010013"), QStringLiteral("NME,SEMBEG,SEMEND"),
                                            QStringLiteral("DIC_SEM"), QStringLiteral("CD = %1").arg(sem.toInt()));
        if (!bounds) return false;
        if (!bounds->empty()) {
          const QStringList& b = bounds->front();
          const auto from = EeDay(b.value(1)), to = EeDay(b.value(2));
          // Both ends of the semester are allowed. The check is skipped when the semester isn't
          // found or lacks one of its dates.
          if (from && to && (day->Value() < from->Value() || day->Value() > to->Value())) {
            MsgWarning(QStringLiteral("Data początkowa i końcowa okresu musi mieścic się w obrębie semestru:||Semestr: "
                                      "%1, %2 - %3")
                           .arg(b.value(0).trimmed(), SQLDate(*from), SQLDate(*to)));
            return false;
          }
        }
        // Another benefit of the scholarship in the same month.
        const auto others = TOOL_SelectRows(QStringLiteral("ID02010014"), QStringLiteral("ID,PERIOD_FROM,PERIOD_TO"),
                                            QStringLiteral("C_APPLICATION"),
                                            QStringLiteral("WHO_ID = %1 AND CHRG_TYPE = %2").arg(WhoID).arg(type.toInt()));
        if (!others) return false;
        int same = 0;
        for (const QStringList& o : *others) {
          // The edited application itself is left out, or its own dates would raise the question
          // each time.
          if (hasRow && o.value(0).trimmed() == id) continue;
          for (int c : {1, 2})
            if (const auto d = EeDay(o.value(c)); d && EeMonth(*d) == EeMonth(*day)) {
              // An application counts once, even when both its start and its end fall in that
              // month.
              ++same;
              break;
            }
        }
        if (same > 0 &&
            !MsgQuestion(QStringLiteral("Uwaga! Próba przyznania kolejnego świadczenia w tym samym miesiącu. Czy "
                                        "kontynuować?")))
          return false;
      }
      v.PutDate(column, *day);
    }
  } else if (column == QLatin1String("AMOUNT_GRANTED")) {
    const QString text = ANewText.trimmed();
    // An empty text becomes the default amount, which is stored as NULL below. A decimal comma is
    // turned into a dot before parsing.
    const auto amount = text.isEmpty() ? std::optional<TChargeAmount>(TChargeAmount()) : TChargeAmount::Parse(CommaToDot(text));
    if (!amount) {
      MsgWarning(QStringLiteral("Nieprawidłowa kwota: ") + text);
      return false;
    }
    if (*amount != TChargeAmount()) v.Put(column, amount->SQL4(), true);
    else v.PutNull(column);
  } else {
    // Columns without a branch above are refused, so the grid can't show a value that was never
    // stored.
    return false;
  }
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakłądania transakcji SQL!"));
    return false;
  }
  bool written = false;
  if (hasRow) {
    written = v.Update(QStringLiteral("C_APPLICATION"), QStringLiteral("ID = %1").arg(id.toLongLong()), tfNoFooter);
  } else if (!sem.isEmpty()) {
    v.Put(QStringLiteral("WHO_ID"), WhoID);
    v.Put(QStringLiteral("CHRG_TYPE"), type.toInt());
    v.Put(QStringLiteral("SEM"), sem.toInt());
    written = v.Insert(QStringLiteral("C_APPLICATION"), tfNoFooter);
  }
  // Three cases end here alike: a failed statement, a failed commit, and a new record without a
  // semester, where written has stayed false.
  if (!written || !SQL::Commit()) {
    SQL::RollBack();
    MsgError(QStringLiteral("Błąd aktualizacji rekordu podania!"));
    return false;
  }
  return true;
}

// ------------------------------------------------------ points and income

bool TfrmChrgEditEntity::CountPoints() {
  // The parameter dialog is reached through a function pointer that may be unset; then nothing
  // happens.
  if (!GetPluginParamValues || WhoID < 1) return false;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID02010015"), QStringLiteral("ID,POINTS,POINTS_TYPE"),
                                    QStringLiteral("C_STIP_POINTS"), QStringLiteral("STUD_ID = %1").arg(WhoID));
  if (!rows) return false;
  // Slot 0 holds points of type 1 and slot 3 those of type 4. An empty ID in a slot later means
  // that the type has no row yet and needs an insert.
  double points[4] = {0, 0, 0, 0};
  QString ids[4];
  for (const QStringList& r : *rows) {
    const int t = r.value(2).trimmed().toInt();
    if (t < 1 || t > 4) continue;
    ids[t - 1] = r.value(0).trimmed();
    points[t - 1] = CommaToDot(r.value(1).trimmed()).toDouble();
  }
  QStringList names, types, defaults, empty;
  for (int i = 0; i < 4; ++i) {
    names << QString::fromUtf8(ChrgPointsTypeNames[i]);
    types << QStringLiteral("FLOAT");
    defaults << QString::number(points[i]);
    empty << QString();
  }
  // The dialog takes its lists as single texts joined by this mark and returns its results the
  // same way, in the order of the names. That is why all the lists hold four entries, the empty
  // ones included.
  const QString bars = QStringLiteral("||");
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Podaj liczbę punktów:"), names.join(bars), types.join(bars),
                            defaults.join(bars), empty.join(bars), empty.join(bars), empty.join(bars),
                            empty.join(bars), shown, results))
    return false;
  const QStringList values = results.split(bars);
  // Every value is checked before one is written; an empty one is 0.
  double typed[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const QString text = values.value(i).trimmed();
    if (text.isEmpty()) continue;
    bool ok = false;
    typed[i] = CommaToDot(text).toDouble(&ok);
    if (!ok) {
      MsgWarning(QStringLiteral("Niepoprawna liczba: ") + text);
      return false;
    }
  }
  // The four types are written in one transaction, committed only after the last one succeeded.
  TChargeTransaction transaction;
  if (!transaction.Begin()) {
    MsgError(QStringLiteral("Błąd zakłądania transakcji SQL!"));
    return false;
  }
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    // The sum comes from the typed values, with empty ones as 0: 10, 5.5, nothing and 2 give 17.5.
    sum += typed[i];
    TUpdateInsertSQL s;
    s.Put(QStringLiteral("POINTS"), typed[i]);
    bool written = false;
    if (ids[i].isEmpty()) {
      s.Put(QStringLiteral("POINTS_TYPE"), i + 1);
      s.Put(QStringLiteral("STUD_ID"), WhoID);
      written = s.Insert(QStringLiteral("C_STIP_POINTS"), tfNoFooter);
    } else {
      written = s.Update(QStringLiteral("C_STIP_POINTS"), QStringLiteral("ID = %1").arg(ids[i].toLongLong()), tfNoFooter);
    }
    if (!written) return false;
  }
  if (!transaction.Commit()) return false;
  // Only the points by type are stored by now. The sum is put in the field and reaches the
  // student's row with the next Save.
  eStipPoints->SetText(QString::number(sum));
  return true;
}

void TfrmChrgEditEntity::CountIncome(bool ANextYear) {
  // The calculation belongs to a hook that may be unset.
  if (!ChargeCountIncomeHook || WhoID < 1) return;
  const auto income = ChargeCountIncomeHook(this, WhoID, ANextYear);
  // No result leaves the field as it was. A result is only put into the field of the chosen year
  // and is stored by Save.
  if (!income) return;
  (ANextYear ? eIncome2 : eIncome)->SetText(ChargeAmountText(*income));
}

// ---------------------------------------------------------- finance number

void TfrmChrgEditEntity::ReleaseFinNo() {
  // The value -1 means that no number is held, so a second call does nothing.
  if (FGeneratedFinNo == QLatin1String("-1")) return;
  // The zero ALBUM and ENR_CAND_NO match the row that ReserveFinNo inserts, so a lock on the same
  // number with other values there is left alone. Apostrophes are doubled because the number is
  // typed text.
  SQL::Delete(QStringLiteral("G_LOCKNO"),
              QStringLiteral("FINNO='%1' and ENR_CAND_NO='0' and ALBUM=0").arg(QString(FGeneratedFinNo).replace(u'\'', QStringLiteral("''"))), true);
  FGeneratedFinNo = QStringLiteral("-1");
}

void TfrmChrgEditEntity::ReleaseUnsavedFinNo() {
  // Equal values mean that the held number is the payer's stored one, which must not be given up.
  // A payer without any number has -1 against an empty text, and ReleaseFinNo then returns at
  // once.
  if (FGeneratedFinNo != FSavedFinNo) ReleaseFinNo();
}

void TfrmChrgEditEntity::DoClose(TCloseAction& AAction) {
  TLigForm::DoClose(AAction);
  // With caNone the window stays open, and the number is still needed.
  if (AAction != caNone) ReleaseUnsavedFinNo();
}

void TfrmChrgEditEntity::NewFinNo() {
  SetHourglass(this);
  auto cursor = qScopeGuard([this] { RestoreCursor(this); });
  // The number held so far is given up before a new one is asked for. If no suggestion comes back,
  // the field keeps its text but nothing is held any more.
  ReleaseFinNo();
  QString reply;
  const QString number = SQLSuggestFinNo(QStringLiteral("FINNO"), QStringLiteral("E_STUDENTS"), QStringLiteral("1"),
                                         QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                         reply)
                             .trimmed();
  if (number.isEmpty()) return;
  // Recorded as held, so ReserveFinNo accepts this number without inserting a lock row, as long as
  // the user doesn't change it.
  FGeneratedFinNo = number;
  eFinNo->SetText(number);
}

bool TfrmChrgEditEntity::ReserveFinNo() {
  // Makes sure the typed number may be saved. With 100 held and 120 typed, 100 is released, 120 is
  // checked against the other payers and then locked. An empty field or the number already held
  // needs none of this.
  const QString typed = eFinNo->Text().trimmed();
  if (FGeneratedFinNo != QLatin1String("-1") && FGeneratedFinNo != typed) ReleaseFinNo();
  if (typed.isEmpty() || typed == FGeneratedFinNo) return true;
  // Held by another payer (a student by his university and album).
  if (!TOOL_CheckFinNoUnique(QString::number(Who), QString::number(WhoID), typed, FAlbum, FUnv)) {
    if (eFinNo->CanFocus()) SetActiveControl(eFinNo);
    return false;
  }
  TUpdateInsertSQL s;
  // Zeros stand in for the student data that a bare number lacks. ReleaseFinNo finds the row again
  // by ALBUM and ENR_CAND_NO, so these values have to agree with its condition.
  for (const char* c : {"ALBUM", "UNV", "FAC", "SSYS", "STYP", "BRANCH", "MJR"}) s.Put(QLatin1String(c), 0);
  s.Put(QStringLiteral("ENR_CAND_NO"), QStringLiteral("0"));
  s.Put(QStringLiteral("FINNO"), typed);
  s.Put(QStringLiteral("CREATE_TIME"), QStringLiteral("NOW"));
  // A refusal is told in this window's own words.
  const bool report = AP::ReportErrors;
  // The former setting is restored right after the insert, before the result is looked at, so
  // errors elsewhere are reported as before.
  AP::ReportErrors = false;
  const bool reserved = s.Insert(QStringLiteral("G_LOCKNO"), tfNoFooter, false);
  AP::ReportErrors = report;
  // A refused insert is read as the number being locked from another workstation in the meantime.
  if (!reserved) {
    MsgWarning(EeTakenText);
    if (eFinNo->CanFocus()) SetActiveControl(eFinNo);
    return false;
  }
  FGeneratedFinNo = typed;
  return true;
}

// ------------------------------------------------------------------- save

bool TfrmChrgEditEntity::Modified() const {
  // The window's own flag and those of the two frames count together. The null tests cover calls
  // made before the frames exist.
  return FModified || (frameBankAccount && frameBankAccount->Modified()) || (frameVAcc && frameVAcc->Modified());
}

void TfrmChrgEditEntity::SetModified(bool AValue) {
  // Sets only the window's own flag; the button may stay enabled because of a frame.
  FModified = AValue;
  UpdateSave();
}

void TfrmChrgEditEntity::UpdateSave() {
  if (btnSave) btnSave->SetEnabled(Modified());
}

void TfrmChrgEditEntity::FinanceChanged() {
  if (!FFilling) SetModified(true);
}

void TfrmChrgEditEntity::DormChanged() {
  const bool on = cbDorm->Checked();
  ocbDormitory->SetEnabled(on);
  eDormRoom->SetEnabled(on);
  // Unticking resets the dormitory and the room, so no hidden leftovers go with a student outside
  // the dormitory. Ticking again doesn't bring the old values back.
  if (!on) {
    if (ocbDormitory->Items().Count() > 0) ocbDormitory->SetItemIndex(0);
    eDormRoom->SetText(QString());
  }
  FinanceChanged();
}

bool TfrmChrgEditEntity::Save() {
  // Checks the typed values, reserves the number, then writes the payer's row, the default days,
  // the virtual account and the bank account, in that order. These steps don't share one
  // transaction: when a later one fails, the earlier ones stay written and false is returned. The
  // controls keep the user's entries then, because the reload comes only at the end.
  if (Who < 1 || WhoID < 1) return false;
  const bool student = IsStudent();
  // Typed values are checked before anything is written.
  const auto amount = [](TLigEdit* AEdit, std::optional<TChargeAmount>& AValue) {
    // An empty field is valid and leaves the value unset, which is saved as NULL. Only text that
    // can't be parsed as an amount fails.
    const QString t = AEdit->Text().trimmed();
    if (t.isEmpty()) return true;
    AValue = TChargeAmount::Parse(CommaToDot(t));
    return AValue.has_value();
  };
  std::optional<TChargeAmount> income, income2;
  std::optional<double> mean, points;
  if (student) {
    for (auto [edit, value] : {std::pair{eIncome, &income}, {eIncome2, &income2}})
      if (!amount(edit, *value)) {
        MsgWarning(QStringLiteral("Niepoprawna kwota dochodu: ") + edit->Text().trimmed());
        if (edit->CanFocus()) SetActiveControl(edit);
        return false;
      }
    for (auto [edit, value] : {std::pair{eMeanStip, &mean}, {eStipPoints, &points}}) {
      const QString t = CommaToDot(edit->Text().trimmed());
      if (t.isEmpty()) continue;
      bool ok = false;
      *value = t.toDouble(&ok);
      if (!ok) {
        MsgWarning(QStringLiteral("Niepoprawna liczba: ") + edit->Text().trimmed());
        if (edit->CanFocus()) SetActiveControl(edit);
        return false;
      }
    }
  }
  // Reserved after the checks, so a mistyped amount doesn't lock a number for nothing.
  if (!ReserveFinNo()) return false;
  TUpdateInsertSQL p;
  const QString finNo = eFinNo->Text().trimmed();
  // An empty field leaves FINNO out of the update, so clearing the field doesn't remove the stored
  // number.
  if (!finNo.isEmpty()) p.Put(QStringLiteral("FINNO"), finNo);
  if (student) {
    const auto putAmount = [&p](const char* AName, const std::optional<TChargeAmount>& AValue) {
      if (AValue) p.Put(QLatin1String(AName), AValue->SQL4(), true);
      else p.PutNull(QLatin1String(AName));
    };
    putAmount("INCOME", income);
    putAmount("INCOME2", income2);
    for (auto [name, value] : {std::pair{"MEAN_STIP", mean}, {"STIP_POINTS", points}}) {
      if (value) p.Put(QLatin1String(name), *value);
      else p.PutNull(QLatin1String(name));
    }
    p.Put(QStringLiteral("PAY_PLACE"), ocbPayPlace->SelectedKey().trimmed().toInt());
    // The dormitory code goes along only when the box is ticked and an entry with a key is
    // selected.
    p.Put(QStringLiteral("DORM"), cbDorm->Checked());
    if (cbDorm->Checked() && !ocbDormitory->SelectedKey().trimmed().isEmpty())
      p.Put(QStringLiteral("DORM_CD"), ocbDormitory->SelectedKey().trimmed().toInt());
    p.Put(QStringLiteral("DORM_ROOM"), eDormRoom->Text().trimmed().left(10));
    p.Put(QStringLiteral("REM"), mRem->Text().trimmed());
    const QString disability = ocbDisability->SelectedKey().trimmed();
    if (disability.isEmpty()) p.PutNull(QStringLiteral("DISABILITY_DEGREE"));
    else p.Put(QStringLiteral("DISABILITY_DEGREE"), disability.toInt());
  }
  // For a teacher or a firm the number is the only field, so without one there is nothing to
  // update and the statement is skipped.
  if (p.IsFieldSet(QStringLiteral("FINNO")) || student) {
    if (!p.Update(PersonTable(), QStringLiteral("ID = %1").arg(WhoID), tfWithFooter)) return false;
    // Noted right after the write. If a later step fails and the window is closed, the number is
    // then recognised as saved and its lock isn't released.
    if (!finNo.isEmpty()) FSavedFinNo = finNo;
  }
  // The caller's list may show the fields just written; there is no list when the window was
  // opened without a grid.
  if (LigGrid) LigGrid->Refresh();
  if (!SaveDefaultDays()) return false;
  if (student && frameVAcc->Modified() && !frameVAcc->DoUpdate()) return false;
  if (frameBankAccount->Modified() && !frameBankAccount->SaveToTable()) return false;
  // Shows what was really stored and resets the modified state of the window and its frames.
  LoadPerson();
  return true;
}

// --------------------------------------------------------- previous / next

void TfrmChrgEditEntity::MovePerson(bool ANext) {
  // Moves the current row of the caller's grid and loads the person found there, so the list
  // behind the window follows along. It needs a grid with rows and a sort order.
  if (!LigGrid || LigGrid->CachedRowsCurrent() <= 0 || LigGrid->SortSchemeList()->Count() == 0) return;
  if (Modified() && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
  // Taken before the load, which may disable the control that has the focus; RestorePlace below
  // returns to it where it can.
  RememberPlace();
  const QString before = LigGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  const int row = LigGrid->CurrentRow();
  // The rows held in memory run from first to last: with one fixed row and 50 cached, from 1 to
  // 50.
  const int first = LigGrid->FixedRows(), last = LigGrid->FixedRows() + LigGrid->CachedRowsCurrent() - 1;
  if ((!ANext && row <= first) || (ANext && row >= last)) {
    // The cache's edge: the list may go on beyond it.
    if (!ANext && row <= first && LigGrid->CachedRowsCurrent() < LigGrid->LastRecordCount)
      MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w pamięci).||"
                                "Można wyjść z okna wcisnąć PgUp i ponownie wejść do edycji"));
    // At the lower edge the grid is still asked to go on, as it may hold more records than it has
    // cached. At the upper edge the move ends here.
    if (ANext) LigGrid->Next();
    else return;
  } else if (ANext) {
    LigGrid->Next();
  } else {
    LigGrid->Prior();
  }
  const QString id = LigGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // The same ID means that the grid couldn't move. Loading again would only throw away the
  // entries.
  if (id.isEmpty() || id == before) return;
  WhoID = id.toInt();
  LoadPerson();
  RestorePlace();
}

// ------------------------------------------------------- remembered place

void TfrmChrgEditEntity::RememberPlace() {
  if (!pcPages) return;
  // Also called from BeforeDestruction, hence the test of pcPages above. With no active control,
  // the name remembered earlier is kept.
  LastTab = pcPages->ActivePageIndex();
  if (TControl* c = ActiveControl()) {
    const QString name = c->Name();
    // Names containing bb or btn are taken for buttons and skipped, so after a click on the button
    // for the next person the focus returns to the last data field.
    if (!name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn"))) LastControl = name;
  }
}

void TfrmChrgEditEntity::RestorePlace() {
  // The tab may be hidden for this kind of payer, such as the discounts for a firm after a
  // student; then the first page is opened.
  if (LastTab >= 0 && LastTab < pcPages->PageCount() && pcPages->GetPage(LastTab)->TabVisible())
    pcPages->SetActivePageIndex(LastTab);
  else
    pcPages->SetActivePageIndex(0);
  if (LastControl.isEmpty()) return;
  // The control is looked up by name, because this may be another window object than the one that
  // remembered it. One that is missing or can't take the focus is passed over.
  if (auto* c = dynamic_cast<TWinControl*>(FindComponent(LastControl)); c && c->CanFocus()) SetActiveControl(c);
}

// ---------------------------------------------------------------- install

void InstallChrgEditEntity() {
  // Callers open the window through this hook and need not know its class. Payer and grid are set
  // before ShowModal, since DoShow reads them; a text that isn't a number becomes 0 and ends in
  // DoShow's error message. The window is destroyed when the call returns, and the result is true
  // however it was closed.
  EditChargeEntityHook = [](const QString& AWho, const QString& AWhoID, TLigGrid* AGrid) {
    std::unique_ptr<TfrmChrgEditEntity> w(Make<TfrmChrgEditEntity>(nullptr));
    w->Who = AWho.trimmed().toInt();
    w->WhoID = AWhoID.trimmed().toInt();
    w->LigGrid = AGrid;
    w->ShowModal();
    return true;
  };
}

// Clearing the hook takes back what InstallChrgEditEntity set, so callers can find by a null test
// that the window isn't available.
void UninstallChrgEditEntity() { EditChargeEntityHook = nullptr; }
