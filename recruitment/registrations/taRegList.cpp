/*
 * Builds and runs the window that lists the web registrations' preferences, joined with their
 * candidates, majors and preference counts. AfterConstruction lays out the controls, fills the
 * filter lists and gives the grid its first condition. Later changes in the filter controls just
 * mark the filter as pending; applying it makes PrepareFilter set the grid's table and return the
 * WHERE text. FCreating and FFilling keep the change handlers quiet while the window itself sets
 * values. Deleting, searching and printing start from the grid, and two hooks let other modules
 * supply the editing and the group operations.
 */
#include "recruitment/registrations/taRegList.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "printouts/engine/VariableCUBE.h"
#include "recruitment/registrations/taRegCommon.h"
#include "recruitment/window/taEnrFilters.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taWebApplications.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The text ends in an open LEFT JOIN that RegListTable completes with a view and its ON part, so a
// further join must go before that end. The aliases PREF, CAND, MAJOR and DM are used by the
// fields, sort schemes and filter conditions below.
const QString kTablePrefix = QStringLiteral(
    "REG_PREFERENCE PREF LEFT JOIN REG_CANDIDATE CAND ON (PREF.CAND_REGNO = CAND.REGNO) LEFT JOIN REG_MAJORS MAJOR "
    "ON (PREF.MJR_ID = MAJOR.ID) LEFT JOIN D_MAJORS DM ON (MAJOR.UNV = DM.UNV and MAJOR.FAC = DM.FAC and MAJOR.MJR = "
    "DM.MJR and MAJOR.SPC = DM.SPC and DM.SPZ = 0) LEFT JOIN ");

// Field is the SQL expression, Column the name the grid knows it by. A null Field means BuildGrid
// supplies the expression; a new null entry needs its own branch there, or an empty item lands in
// the field list.
struct TRegField {
  const char* Field;
  const char* Column;
};

// The grid's fields and their columns, in the grid's order; the three
// computed ones are set apart.
const TRegField kFields[] = {
    {"CAND.NAME", "CAND_NAME"}, {"CAND.FORENAME", "CAND_FORENAME"}, {"MAJOR.NME", "MAJOR_NME"},
    {"FORM_RECEIVED", "FORM_RECEIVED"}, {"TO_PAY", "TO_PAY"}, {"PAID", "PAID"}, {"VERIFIED", "VERIFIED"},
    {"DELETED", "DELETED"}, {"PREF.ID", "ID"}, {"PREF.CAND_REGNO", "CAND_REGNO"}, {"MJR_ID", "MJR_ID"},
    {"MOVED_TO_ENR", "MOVED_TO_ENR"}, {"CAND.GCSE_TYPE", "GCSE_TYPE"}, {"CAND.EMAIL", "CAND_EMAIL"},
    {"PREF.EXAM_TIME", "EXAM_TIME"}, {"CAND.PESEL", "PESEL"}, {"CAND.PA_PHONE_NO", "CAND_PA_PHONE_NO"},
    {"CAND.PA_STREET", "CAND_PA_STREET"}, {"CAND.PA_PLACE", "CAND_PA_PLACE"}, {"CAND.PA_ZIP", "CAND_PA_ZIP"},
    {"CAND.PA_COUNTRY", "CAND_PA_COUNTRY"}, {"CAND.TA_STREET", "CAND_TA_STREET"}, {"CAND.TA_PLACE", "CAND_TA_PLACE"},
    {"CAND.TA_ZIP", "CAND_TA_ZIP"}, {"CAND.TA_COUNTRY", "CAND_TA_COUNTRY"}, {"CAND.USE_PA", "CAND_USE_PA"},
    {"ENR_FOLDER_NO", "ENR_FOLDER_NO"}, {"MAJOR.SSYS", "SSYS"}, {"MAJOR.STYP", "STYP"},
    {"CAND.ALLOW_PARTTIME", "CAND_ALLOW_PARTTIME"}, {"SEQ", "SEQ"}, {"POINTS_OK", "POINTS_OK"},
    {"CAND.BLOCK_MARKS", "BLOCK_MARKS"}, {"ENR_CEMNO", "ENR_CEMNO"}, {"CAND.ID_CARD_NO", "ID_CARD_NO"},
    {"CAND.BIRTH_DATE", "BIRTH_DATE"}, {"CAND.TA_PHONE_NO", "TA_PHONE_NO"},
    {"CAND.MOBILE_PHONE_NO", "MOBILE_PHONE_NO"}, {"CAND.VQZ_CLASS_AND_AZS", "VQZ_CLASS_AND_AZS"},
    {"MAJOR.FAC", "MAJOR_FAC"}, {"DM.SHT", "MAJOR_SHT"}, {"SEX", "SEX"}, {"PREF.ENR_DATE", "ENR_DATE"},
    {"CAND.FORENAME2", "CAND_FORENAME2"}, {"CAND.PHOTO_ID", "PHOTO_ID"}, {"PREF.POINTS", "POINTS"},
    {"PREF.CALCULATE_TIME", "CALCULATE_TIME"}, {nullptr, "MJR_COUNT"}, {"PC.MJR_PAID_COUNT", "MJR_PAID_COUNT"},
    {"PREF.PAYMENT_DATE", "PAYMENT_DATE"}, {nullptr, "REGMJR_SHT"}, {"PREF.SELF_CONFIRM_PAY", "SELF_CONFIRM_PAY"},
    {nullptr, "WHO"}, {"CAND.BIRTH_PLACE", "BIRTH_PLACE"},
};

struct TRegColumn {
  const char* Column;
  const char* Title;
};

// The order here is the order on screen. MERG_MAJOR has no entry in kFields because BuildGrid
// merges it from other columns; the fields of kFields not named here are still read, as hidden
// columns.
const TRegColumn kVisible[] = {
    {"CAND_NAME", "Nazwisko"}, {"CAND_FORENAME", "Imię"}, {"MERG_MAJOR", "Kierunek"}, {"SEQ", "Nr pref."},
    {"FORM_RECEIVED", "Otrzymano dokumenty"}, {"TO_PAY", "Do zapłaty"}, {"PAID", "Zapłacono"},
    {"VERIFIED", "Weryfikacja"}, {"BLOCK_MARKS", "Blokada ocen"}, {"ENR_CEMNO", "Nr CEM"},
    {"POINTS_OK", "Punkty OK"}, {"ID", "Numer podania"}, {"CAND_REGNO", "Numer kandydata"},
    {"MOVED_TO_ENR", "Przeniesiony do rekrutacji"}, {"DELETED", "Usunięte"}, {"GCSE_TYPE", "Nowa matura"},
    {"PESEL", "Pesel"}, {"CAND_EMAIL", "Email"}, {"CAND_PA_PHONE_NO", "AS: Nr telefonu"},
    {"CAND_PA_STREET", "AS: Ulica"}, {"CAND_PA_PLACE", "AS: Miasto"}, {"CAND_PA_ZIP", "AS: Kod pocztowy"},
    {"CAND_PA_COUNTRY", "AS: Państwo"}, {"CAND_TA_STREET", "AT: Ulica"}, {"CAND_TA_PLACE", "AT: Miasto"},
    {"CAND_TA_ZIP", "AT: Kod pocztowy"}, {"CAND_TA_COUNTRY", "AT: Państwo"}, {"CAND_USE_PA", "Uzyć AS?"},
    {"ENR_FOLDER_NO", "Numer teczki"}, {"SSYS", "System studiów"},
    {"CAND_ALLOW_PARTTIME", "Deklaracja: niestacjonarne"}, {"ID_CARD_NO", "Numer dokumentu tożsamości"},
    {"BIRTH_DATE", "Data urodzenia"}, {"TA_PHONE_NO", "AT: Nr telefonu"}, {"MOBILE_PHONE_NO", "Telefon komórkowy"},
    {"EXAM_TIME", "Czas egzaminu"}, {"VQZ_CLASS_AND_AZS", "Klasa+AZS"}, {"POINTS", "Punkty"},
    {"PAYMENT_DATE", "Data płatności"},
};

}  // namespace

// The candidate is joined with LEFT JOIN, so a preference may stand without one. Such a row is
// listed just when something was paid for it.
const QString TfrmRegList::BaseCondition = QStringLiteral("(CAND.REGNO is not null  or PREF.PAID >= 1)");

// Either view is joined under the alias PC and has to offer MJR_COUNT and MJR_PAID_COUNT, which
// the grid and the payment filter read.
QString RegListTable(bool AZeroAsUnpaid) {
  return kTablePrefix + (AZeroAsUnpaid ? QStringLiteral("V_REG_PREF_COUNT_ZERO_AS_UNPAID") : QStringLiteral("V_REG_PREF_COUNT")) +
         QStringLiteral(" PC ON (PREF.CAND_REGNO=PC.CAND_REGNO)");
}

// The default is for a missing settings object or a failed read. A stored empty text counts as
// read and comes back empty.
QString RegSetting(const QString& AName, const QString& ADefault) {
  QString v;
  return TASettings() && TASettings()->Store().Read(AName, v) ? v.trimmed() : ADefault;
}

bool RegZeroAsUnpaid() {
  // An unset value reads as an empty text and so means false. "1", "true" in any letter case and
  // the database's own character for true switch the setting on.
  const QString v = RegSetting(QStringLiteral("ZERO_AS_UNPAID"), QString());
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == Bool2Char(true);
}

// ---------------------------------------------------------------- colours

QStringList TRegListCustomRowColor::GetCustomColorColumns() {
  QStringList c{QStringLiteral("DELETED")};
  // MJR_COUNT is asked about in one school variant alone; elsewhere several preferences do not
  // colour a row.
  if (SchoolIsVariant4()) c << QStringLiteral("MJR_COUNT");
  return c;
}

// The one place that decides whether a value is coloured; GetCustomColor and IsColoredValue both
// go through it and so cannot disagree. A MJR_COUNT of "2" gives kind 2, while "1" and an empty
// text give 0.
int TRegListCustomRowColor::ColorKind(const QString& AColName, const QString& AValue) {
  if (AColName == QLatin1String("DELETED") && AValue.trimmed() == Bool2Char(true)) return 1;
  bool ok = false;
  if (AColName == QLatin1String("MJR_COUNT") && AValue.trimmed().toInt(&ok) > 1 && ok) return 2;
  return 0;
}

TColor TRegListCustomRowColor::GetCustomColor(const QString& AColName, const QString& AValue) {
  switch (ColorKind(AColName, AValue)) {
    case 1: return TColor(0xD7D7FF);
    case 2: return TColor(0xB1FCCC);
    default: return TColor(0x1FFFFFFF);
  }
}

bool TRegListCustomRowColor::IsColoredValue(const QString& AColName, const QString& AValue) {
  return ColorKind(AColName, AValue) != 0;
}

// ---------------------------------------------------------------- delete

TRegDeleteResult RegDeletePreference(int APrefID, const QString& ARegNo, const std::function<bool()>& AWholeCandidate) {
  // Removing a preference has two paths. While others remain, the row is deleted and the rest
  // renumbered in one transaction; for the last one the caller's question decides whether the
  // whole candidate goes.
  const QString operation = QStringLiteral("Usuwanie preferencji");
  const QString regno = RegQuoted(ARegNo.trimmed());
  // Counts all the candidate's preferences, those marked as deleted too, whereas the renumbering
  // further down takes just the unmarked ones.
  const int count = SQL::Count(QStringLiteral("ID"), QStringLiteral("REG_PREFERENCE"), QStringLiteral("CAND_REGNO=") + regno);
  // A failed count has to be caught before the test for the last preference, since -1 would also
  // pass count <= 1 and offer to delete the candidate.
  if (count < 0) {
    MsgError(RegProblem(operation));
    return TRegDeleteResult::Failed;
  }
  if (count <= 1) {
    // A missing callback counts as a refusal. On Kept nothing was changed: the last preference is
    // not deleted on its own.
    if (!AWholeCandidate || !AWholeCandidate()) return TRegDeleteResult::Kept;
    bool ok = false;
    // DeletePortalRegistration takes the number as an integer, so a registration number that is no
    // integer is reported as a failure before anything is deleted.
    const int number = ARegNo.trimmed().toInt(&ok);
    if (!ok || !DeletePortalRegistration(number)) {
      MsgError(RegProblem(operation));
      return TRegDeleteResult::Failed;
    }
    return TRegDeleteResult::CandidateDeleted;
  }
  if (!SQL::BeginTransaction()) {
    MsgError(RegProblem(operation));
    return TRegDeleteResult::Failed;
  }
  // The delete and the numbering of the preferences left go together.
  TRows rows;
  // The && order matters: the remaining rows are read after the delete, so the deleted one is not
  // among them, and are not read at all when the delete failed.
  bool ok = SQL::Delete(QStringLiteral("REG_PREFERENCE"), QStringLiteral("ID=%1").arg(APrefID), true) &&
            TOOL_SelectRows(QStringLiteral("ID13170002"), QStringLiteral("ID"), QStringLiteral("REG_PREFERENCE"),
                            QStringLiteral("CAND_REGNO=%1 AND DELETED='%2'").arg(regno, Bool2Char(false)),
                            QStringLiteral("SEQ, ID"), rows);
  int seq = 0;
  // Numbers the remaining rows from 1 in their old order, with ID settling equal SEQ values: after
  // 2 is deleted from 1, 2, 3, the old 3 becomes 2. After a failed update the other rows are
  // passed over.
  for (const QStringList& r : rows)
    if (ok)
      ok = UPDATE_1Int(QStringLiteral("REG_PREFERENCE"), QStringLiteral("SEQ"), ++seq,
                       QStringLiteral("ID=%1").arg(r.value(0).trimmed().toLongLong()));
  // A failed delete, read, renumbering or commit ends here, so the candidate is not left with a
  // gap in the numbering.
  if (!ok || !SQL::Commit()) {
    SQL::RollBack();
    MsgError(RegProblem(operation));
    return TRegDeleteResult::Failed;
  }
  MsgInfo(RegSuccess(QStringLiteral("Usuwania preferencji")));
  return TRegDeleteResult::Deleted;
}

// ---------------------------------------------------------------- window

TfrmRegList::TfrmRegList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

bool TfrmRegList::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  // While the search panel is hidden, its closing key skips the window's actions and goes to the
  // base form. Without this, acSearchClose would take Esc even with nothing to close.
  if (acSearchClose && sc == acSearchClose->ShortCut && !pSearch->Visible()) return TLigForm::IsShortCut(AKey, AShift);
  return (ActionList && ActionList->IsShortCut(sc)) || TLigForm::IsShortCut(AKey, AShift);
}

// The order of the steps matters. The actions come before the buttons that use them, the navigator
// before the grid that is linked to it, and the filter lists before the first condition is read
// from them.
void TfrmRegList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmRegList"));
  SetCaption(QStringLiteral("Lista kandydatów w rejestracji internetowej"));
  SetBounds(0, 0, 1100, 700);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1100, 150);
  pFilters->SetAlign(alTop);
  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 150, 1100, 30);
  pSearch->SetAlign(alTop);
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 660, 1100, 40);
  pBottom->SetAlign(alBottom);
  gRegList = PlaceControl<TLigGrid>(this, this, "gRegList", 0, 180, 1100, 480);
  // The grid takes the space the aligned panels leave, so hiding the filters or the search gives
  // their height to the list.
  gRegList->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  // Made before BuildFilters and BuildSearch, which attach acApplyFilter and acSearchClose to
  // their buttons and would otherwise meet null pointers.
  acApplyFilter = action("acApplyFilter", "Ctrl+6", "Zastosuj aktualny filtr", [this] { acApplyFilterExecute(); });
  acToggleFilters = action("acToggleFilters", "Ctrl+3", "Zamknij panel z filtrami (Skrót: Ctrl+3)", [this] {
    pFilters->SetVisible(!pFilters->Visible());
    if (pFilters->Visible()) FormResize();
  });
  // The edits do not exist yet at this point. The lambda captures the window and reads eName when
  // the key is pressed, after BuildSearch has made it.
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { ShowSearch(eName); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { ShowSearch(eRegno); });
  acSearchClose = action("acSearchClose", "Esc", "Zamknij panel wyszukiwania", [this] {
    pSearch->SetVisible(false);
    if (gRegList->CanFocus()) gRegList->SetFocus();
  });

  FCreating = true;
  // The guard ends the creating state when the method is left, also by an exception. Until then
  // FilterChanged does nothing and a change of sorting does not refresh the grid.
  auto created = qScopeGuard([this] { FCreating = false; });
  BuildFilters();
  BuildSearch();
  BuildBottom();
  BuildMenus();
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  OnResize = [this](TObject*) { FormResize(); };
  // 1.
  BuildGrid();
  // 2.
  {
    // The built-in statistic before the stored ones; the operations wire it.
    auto* mi = Make<TMenuItem>(this);
    mi->SetName(QStringLiteral("mniStatPrefCount"));
    mi->SetCaption(QStringLiteral("Ilości kandydatów składających podania na 1 i więcej kierunków"));
    mi->SetEnabled(false);
    // The empty handler is needed: the loop after FillStatisticsMenu gives every item without a
    // handler the code for stored statistics, and this item is not one of them.
    mi->OnClick = [](TObject*) {};
    pmStats->Items()->Add(mi);
  }
  FillStatisticsMenu(pmStats, btnStats, QStringLiteral("ENR_WWW"));
  // A stored statistic reads the rows of the grid's selection (or filter),
  // under the user's data rights as every read of the list.
  for (int i = 0; i < pmStats->Items()->Count(); ++i)
    if (!pmStats->Items()->Items(i)->OnClick)
      pmStats->Items()->Items(i)->OnClick = [this](TObject* S) {
        // The item's Tag is what tells ExecuteStat which stored statistic to run. The last
        // argument, PREF, is the alias REG_PREFERENCE has in the grid's table text.
        if (auto* item = dynamic_cast<TMenuItem*>(S))
          ExecuteStat(QString::number(item->Tag), TOOL_GridSelectionWhere(gRegList), QString(), QStringLiteral("PREF"));
      };
  // 3.
  ChooseSpecializedPage();
  // 4.
  ReloadConfig();
  try {
    gRegList->SetSQL_Filter(PrepareFilter());
  } catch (const std::exception&) {
  }
  acApplyFilter->SetEnabled(false);
  apFilters->SetActivePage(apBasic);
  // The window opens with no filter change pending: the action is off and the grid is not
  // darkened.
  SetFilterModified(false);
  // Called last, when the controls, menus and columns exist and can be wired by whoever set the
  // hook. FCreating is still true during the call.
  if (RegListOperationsHook) RegListOperationsHook(this);
}

void TfrmRegList::DoShow() {
  TLigForm::DoShow();
  // AfterConstruction does not arrange the filter page itself, so this is done when the window is
  // shown.
  FormResize();
}

// Fields and columns are two lists matched by position, so each pass of the first loop must add
// exactly one item to both. The hidden list is then whatever kVisible does not name.
void TfrmRegList::BuildGrid() {
  TLigGrid* g = gRegList;
  QStringList fields, columns, visible, hidden;
  for (const TRegField& f : kFields) {
    columns << QLatin1String(f.Column);
    const QString c = QLatin1String(f.Column);
    // PC is joined with LEFT JOIN, so a candidate without a row in the view would give null; the
    // expression turns that into 0. The conditional comes from the driver because databases write
    // it differently.
    if (c == QLatin1String("MJR_COUNT"))
      fields << TDatabase::Driver().IIF(QStringLiteral("PC.MJR_COUNT is null"), QStringLiteral("0"), QStringLiteral("PC.MJR_COUNT"));
    else if (c == QLatin1String("REGMJR_SHT"))
      fields << TDatabase::Driver().IIF(QStringLiteral("TRIM(MAJOR.SHT) = ''"), QStringLiteral("DM.SHT"), QStringLiteral("MAJOR.SHT"));
    else if (c == QLatin1String("WHO"))
      fields << QStringLiteral("6");
    else
      fields << QLatin1String(f.Field);
  }
  for (const TRegColumn& c : kVisible) visible << QLatin1String(c.Column);
  for (const QString& c : columns)
    if (!visible.contains(c)) hidden << c;
  // Hidden columns have to stay in the query: the row colours read MJR_COUNT, and the merged major
  // is put together from MAJOR_SHT, SSYS and STYP or from REGMJR_SHT.
  g->SetGridColumns(visible.join(u','), hidden.join(u','), QString());
  for (const TRegColumn& c : kVisible) g->SetColTitle(QLatin1String(c.Column), QString::fromUtf8(c.Title));
  g->DefineSQL_Fields(fields.join(u','), columns.join(u','));
  // This is the table without the survey join; PrepareFilter sets it again whenever a condition is
  // prepared.
  g->SQL_Table = RegListTable(RegZeroAsUnpaid());
  g->SQL_Distinct = sdNever;
  // ID is PREF.ID, so a row is identified by its preference, not its candidate: a person with
  // three preferences can take up three rows.
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(110);
  for (const char* b : {"FORM_RECEIVED", "VERIFIED", "DELETED", "MOVED_TO_ENR", "CAND_USE_PA", "CAND_ALLOW_PARTTIME",
                        "POINTS_OK", "VQZ_CLASS_AND_AZS", "BLOCK_MARKS"})
    g->SetColumnDataTypeBool(QLatin1String(b), bdGlyphs, etEdit, QString(), QString());
  for (const char* m : {"TO_PAY", "PAID"}) g->SetColumnDataType(QLatin1String(m), cdtMoney, 10, 2);
  g->SetColumnDataType(QStringLiteral("POINTS"), cdtFloat, 10, 2);
  for (const char* d : {"EXAM_TIME", "CALCULATE_TIME"})
    g->SetColumnDataTypeDateTime(QLatin1String(d), QStringLiteral("yyyy-mm-dd - HH:NN"));
  // With the full-name setting the major is shown from its dictionary short name, system and type.
  // Otherwise the major's own short name is used, or the dictionary's when that is blank.
  if (TASettings() && TASettings()->ShowFullRegName)
    g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJOR"), QStringLiteral("MAJOR_SHT,SSYS,STYP"), QStringLiteral("| - | / |"),
                               cmmNormal);
  else
    g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJOR"), QStringLiteral("REGMJR_SHT"), QStringLiteral("||"), cmmNormal);
  g->SetColWidth(QStringLiteral("EXAM_TIME"), 125);
  g->SetColWidth(QStringLiteral("MAJOR_SHT"), 200);
  // Rows whose DELETED holds the database's character for true are shown as disabled, in addition
  // to their colour from TRegListCustomRowColor.
  g->SetDisabledRowsColName(QStringLiteral("DELETED"));
  g->SetDisabledRowsColValue(Bool2Char(true));
  g->SetDisabledRowsEnabled(true);
  g->SetCustomRowColor(std::make_unique<TRegListCustomRowColor>());

  // Columns and Fields run in parallel, the grid's name beside the SQL expression for the same
  // position. Each scheme ends in ID, so rows with equal leading values still have one fixed
  // order.
  struct TScheme {
    const char* Name;
    std::vector<const char*> Columns, Fields;
    bool Desc = false;
  };
  // The first four positions are used by number: SearchEnter takes 0 for the surname, 1 for the
  // registration number, 2 for the preference number and 3 for PESEL. A new scheme belongs at the
  // end, or those numbers must change with it.
  const TScheme schemes[] = {
      {"Wg nazwiska, imienia, preferencji", {"CAND_NAME", "CAND_FORENAME", "ID"}, {"CAND.NAME", "CAND.FORENAME", "PREF.ID"}},
      {"Wg numeru rejestracyjnego", {"CAND_REGNO", "ID"}, {"PREF.CAND_REGNO", "PREF.ID"}},
      {"Wg numeru podania", {"ID"}, {"PREF.ID"}},
      {"Wg numeru PESEL", {"PESEL", "ID"}, {"PESEL", "PREF.ID"}},
      {"Wg numeru teczki", {"ENR_FOLDER_NO", "ID"}, {"ENR_FOLDER_NO", "PREF.ID"}},
      {"Wg numeru CEM", {"ENR_CEMNO", "ID"}, {"ENR_CEMNO", "PREF.ID"}},
      {"Wg terminu egzaminu", {"EXAM_TIME", "ID"}, {"PREF.EXAM_TIME", "PREF.ID"}},
      {"Suma punktów malejąco", {"POINTS", "ID"}, {"PREF.POINTS", "PREF.ID"}, true},
      {"Suma punktów rosnąco", {"POINTS", "ID"}, {"PREF.POINTS", "PREF.ID"}},
  };
  TSortSchemeList* list = g->SortSchemeList();
  list->Clear();
  for (const TScheme& s : schemes) {
    QStringList cols, flds, nulls;
    std::vector<TTAColDataType> types;
    std::vector<TColumnSortDir> dirs;
    for (size_t i = 0; i < s.Columns.size(); ++i) {
      const QString c = QLatin1String(s.Columns[i]);
      cols << c;
      flds << QLatin1String(s.Fields[i]);
      const bool number = c == QLatin1String("ID") || c == QLatin1String("ENR_CEMNO") || c == QLatin1String("POINTS");
      // The value given for null has to suit its column: a date for EXAM_TIME, 0 for the numeric
      // ones and a space for text.
      nulls << (c == QLatin1String("EXAM_TIME") ? QStringLiteral("1900-01-01") : number ? QStringLiteral("0") : QStringLiteral(" "));
      types.push_back(c == QLatin1String("ID") || c == QLatin1String("ENR_CEMNO") ? dtInteger
                                                                                   : dtString);
      // A descending scheme turns just its leading column. Two rows with 80 points are still
      // listed by rising ID, below one with 90.
      dirs.push_back(s.Desc && c != QLatin1String("ID") ? sdDesc : sdAsc);
    }
    list->AddScheme(QString::fromUtf8(s.Name), cols, flds, nulls, types, dirs, true);
  }
  // The first scheme is chosen before OnSortColumns is attached, so it cannot start a refresh
  // while the grid has no filter yet.
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  // Preferences are counted by PREF.ID, the same key that identifies the grid's rows.
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(gRegList, QStringLiteral("PREF.ID")); };
  g->OnSortColumns = [this](TObject*, TSortScheme*) {
    if (!FCreating) gRegList->Refresh();
  };
  // The grid and the navigator are told of each other, so BuildBottom must have made the navigator
  // by now.
  g->SetLigNavigator(Navigator);
  Navigator->SetLigGrid(g);
}

// All the pages are built whatever the school is, and ChooseSpecializedPage later shows at most
// one of the specialized ones. That is why FilterConditions can ask any of these controls whether
// it is visible without testing for null.
void TfrmRegList::BuildFilters() {
  apFilters = PlaceControl<TPageControl>(this, pFilters, "apFilters", 0, 0, 980, 150);
  apFilters->SetAlign(alClient);
  const auto page = [this](TTabSheet*& ASheet, const char* AName, const char* ACaption) {
    ASheet = Make<TTabSheet>(this);
    ASheet->SetName(QString::fromLatin1(AName));
    ASheet->SetPageControl(apFilters);
    ASheet->SetCaption(QString::fromUtf8(ACaption));
  };
  page(apBasic, "apBasic", "Podstawowe");
  page(apPaid, "apPaid", "Dodatkowe");
  page(apSpecialized_VQZ, "apSpecialized_VQZ", "Specjalizowane");
  page(apSpecialized_Ostrela, "apSpecialized_Ostrela", "Specjalizowane");
  page(apSpecialized_Tavik, "apSpecialized_Tavik", "Specjalizowane");
  page(apSpecialized_KJ, "apSpecialized_KJ", "Specjalizowane");
  auto* side = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 980, 0, 120, 150);
  side->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, side, "btnApplyFilter", 6, 24, 108, 26);
  acApplyFilter->SetCaption(QStringLiteral("Filtruj"));
  btnApplyFilter->SetAction(acApplyFilter);
  btnClearAll = PlaceControl<TLigBitBtn>(this, side, "btnClearAll", 6, 56, 108, 26);
  btnClearAll->SetCaption(QStringLiteral("Wyczyść"));
  btnClearAll->SetHint(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->OnClick = [this](TObject*) { btnClearAllClick(); };

  // Controls made through the builder go to the page last named with Page and report their changes
  // to FilterChanged. ePrefCount is placed without it and therefore gets its own OnChange.
  TEnrFilterBuilder b(this, [this] { FilterChanged(); });
  b.Page(apBasic);
  // For most of these lists an item's key is a piece of SQL that FilterConditions appends as it
  // stands, so it must begin with " AND " and the entry for everybody must be empty.
  cbArc = b.Combo("cbArc", "Archiwum:", {{"Wszyscy", ""}, {"Aktualni", " AND CAND.ARC = 'N'"}, {"Archiwalni", " AND CAND.ARC = 'T'"}});
  cbDeleted = b.Combo("cbDeleted", "Skasowane:",
                      {{"Wszystkie", ""}, {"Tak", " AND PREF.DELETED = 'T'"}, {"Nie", " AND PREF.DELETED = 'N'"}});
  cbDisability = b.Combo("cbDisability", "Niepełnosp.:",
                         {{"Wszyscy", ""}, {"Tak", " AND CAND.DISABILITY = 'T'"}, {"Nie", " AND CAND.DISABILITY = 'N'"}});
  cbFormReceived = b.Combo("cbFormReceived", "Dokumenty:",
                           {{"Wszyscy", ""}, {"Złożone", " AND FORM_RECEIVED = 'T'"}, {"Niezłożone", " AND FORM_RECEIVED = 'N'"}});
  cbMovedToEnr = b.Combo("cbMovedToEnr", "Przeniesieni:",
                         {{"Wszyscy", ""},
                          {"Przeniesieni do rekrutacji", " AND MOVED_TO_ENR = 'T'"},
                          {"Nieprzeniesieni do rekrutacji", " AND MOVED_TO_ENR = 'N'"}});
  // This list, the semesters and the payment states get just their neutral entry here;
  // FillFilterItems loads the rest. Recruitment and semester keys are numbers, not SQL, and an
  // empty key or 0 adds no condition.
  cbRecr = b.Combo("cbRecr", "Nabór:", {{"Wszystkie", ""}});
  cbSemester = b.Combo("cbSemester", "Semestr:", {{"Wszystkie", "0"}});
  cbState = b.Combo("cbState", "Stan opłat:", {{"Wszyscy", ""}});
  cbVerified = b.Combo("cbVerified", "Weryfikacja:",
                       {{"Wszyscy", ""}, {"Zweryfikowani", " AND VERIFIED = 'T'"}, {"Niezweryfikowani", " AND VERIFIED = 'N'"}});
  cmbExamTime = b.Combo("cmbExamTime", "Termin egz.:",
                        {{"Wszyscy", ""},
                         {"Przydzielony", " AND PREF.EXAM_TIME is not null"},
                         {"Nieprzydzielony", " AND PREF.EXAM_TIME is null"}});
  cmbSex = b.Combo("cmbSex", "Płeć:", {{"Wszyscy", ""}, {"Kobiety", " AND SEX = 'K'"}, {"Mężczyźni", " AND SEX = 'M'"}});
  fiGcseType = b.List("fiGcseType", "Matura:");
  fMajor = b.List("fMajor", "Kierunek:");
  rfPaymentDate = b.Range("rfPaymentDate", "Data płatn.:", frDate);
  fPreferenceDate = b.Range("fPreferenceDate", "Dodanie dekl.:", frDateTime);
  fPreferenceDate->SetHint(QStringLiteral("Data dodania deklaracji"));
  fiSSYS = b.List("fiSSYS", "System:");

  b.Page(apPaid);
  lfPhotoStatus = b.List("lfPhotoStatus", "Status zdjęcia:");
  rfPhotoStatusChange = b.Range("rfPhotoStatusChange", "Zmiana statusu:", frDateTime);

  b.Page(apSpecialized_VQZ);
  cmbClassAndAZS = b.Combo("cmbClassAndAZS", "Klasa + AZS:",
                           {{"Wszyscy", ""}, {"Z klasą + AZS", " AND VQZ_CLASS_AND_AZS = 'T'"}, {"Pozostali", " AND VQZ_CLASS_AND_AZS = 'N'"}},
                           "Klasa mist. / I kl.sport. + dekl. AZS");
  cmbSecondPref = b.Combo("cmbSecondPref", "Dwa kierunki:",
                          {{"Wszyscy", ""}, {"Tak", " AND CAND.SECOND_PREFERENCE = 'T'"}, {"Nie", " AND CAND.SECOND_PREFERENCE = 'N'"}});
  cmbEffectsConfirmed = b.Combo("cmbEffectsConfirmed", "Pot. efekty :",
                                {{"Wszyscy", ""}, {"Tak", " AND CAND.EFFECTS_CONFIRMED = 'T'"}, {"Nie", " AND CAND.EFFECTS_CONFIRMED = 'N'"}});
  b.Page(apSpecialized_Ostrela);
  // The keys 1 and 2 are compared with the stored survey answer, so the list works only together
  // with the survey join made in PrepareFilter.
  cbFinishedPedagogics = b.Combo("cbFinishedPedagogics", "Ukończona Pedagogika:", {{"Wszyscy", ""}, {"Tak", "1"}, {"Nie", "2"}});
  b.Page(apSpecialized_Tavik);
  // The key is half a comparison; the number from ePrefCount completes it, as in
  // "COUNT(CAND_REGNO) >= 2".
  cbPrefCount = b.Combo("cbPrefCount", "Liczba pref. :",
                        {{"Wszyscy", ""},
                         {"=", "COUNT(CAND_REGNO) ="},
                         {">", "COUNT(CAND_REGNO) >"},
                         {">=", "COUNT(CAND_REGNO) >="},
                         {"<", "COUNT(CAND_REGNO) <"},
                         {"<=", "COUNT(CAND_REGNO) <="}});
  ePrefCount = PlaceControl<TLigEdit>(this, apSpecialized_Tavik, "ePrefCount", 240, 4, 40, 22);
  // One digit is allowed, so the comparison reaches from 0 to 9.
  ePrefCount->SetMaxLength(1);
  ePrefCount->SetDataType(edtCardinal);
  ePrefCount->OnChange = [this](TObject*) { FilterChanged(); };
  b.Page(apSpecialized_KJ);
  cbSelfConfirm = b.Combo("cbSelfConfirm", "Potwierdz. wpłaty :", {{"Wszystkie", ""}});
}

void TfrmRegList::BuildSearch() {
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, bool ADigits) {
    AEdit = PlaceControl<TLigEdit>(this, pSearch, AName, ALeft, 4, 200, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    // Enter must arrive in OnKeyPress to start the search; with EnterAsTab it would serve to move
    // on to the next control.
    AEdit->EnterAsTab = false;
    if (ADigits) AEdit->SetDataType(edtCardinal);
    // The pointer is captured by value, after the control was made in the line that fills AEdit.
    // Capturing the reference would leave the handler with a parameter that no longer exists.
    AEdit->OnKeyPress = [this, AEdit](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) SearchEnter(AEdit);
    };
  };
  edit(eName, "eName", "Nazwisko :", 4, false);
  edit(eRegno, "eRegno", "Nr rejestr. :", 210, true);
  edit(ePrefID, "ePrefID", "Nr podania :", 416, true);
  edit(ePesel, "ePesel", "Pesel :", 622, false);
  btnSearchClose = PlaceControl<TLigBitBtn>(this, pSearch, "btnSearchClose", 830, 2, 26, 26);
  btnSearchClose->SetCaption(QStringLiteral("X"));
  btnSearchClose->SetAction(acSearchClose);
  pSearch->SetVisible(false);
}

void TfrmRegList::BuildBottom() {
  // The width allows 29 for each of the 13 buttons in the list below and 140 for the rest. A
  // button added to the list needs the 13 raised here and in the start of the buttons to the
  // right.
  Navigator = PlaceControl<TLigNav>(this, pBottom, "Navigator", 4, 4, 13 * 29 + 140, 32);
  TLigButtonSet buttons = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbFilters, onbCount})
    buttons |= NavBit(b);
  // The delete button is taken away in this school variant; the navigator keeps its width, so the
  // buttons beside it do not move.
  if (SchoolIsVariant1()) buttons &= ~NavBit(onbDelete);
  Navigator->SetVisibleButtons(buttons);
  Navigator->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(int(AButton)); };
  // The start is 4 + 377 + 150 = 531. Each button then moves it by its width and a gap of 4, so
  // the second one stands at 531 + 160 + 4 = 695.
  int left = Navigator->Left() + 13 * 29 + 150;
  const auto button = [this, &left](TLigBitBtn*& AButton, const char* AName, const char* ACaption, const char* AHint, int AWidth) {
    AButton = PlaceControl<TLigBitBtn>(this, pBottom, AName, left, 4, AWidth, 31);
    AButton->SetCaption(QString::fromUtf8(ACaption));
    AButton->SetHint(QString::fromUtf8(AHint));
    AButton->SetShowHint(true);
    left += AWidth + 4;
  };
  button(btnEnrOptions, "btnEnrOptions", "Funkcje modułu rekrutacji", "Funkcje modułu rekrutacji", 160);
  button(btnStats, "btnStats", "Funkcje statystyczne", "Funkcje statystyczne", 130);
  button(btnEmails, "btnEmails", "@", "Wyślij e-mail do zaznaczonych", 31);
  button(btnInternalMessages, "btnInternalMessages", "W", "Wyślij wiadomość widoczną dla kandydata (-ów) w portalu", 31);
  button(btnSMS, "btnSMS", "SMS", "Wyślij SMS do zaznaczonych", 40);
  button(btnPy, "btnPy", "Py", "Przenieś do bazy kandydatów Tarvo", 31);
  btnPy->SetVisible(false);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 990, 4, 100, 31);
  btnClose->SetAlign(alRight);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->OnClick = [this](TObject*) { Close(); };
}

void TfrmRegList::BuildMenus() {
  pmRegOpers = Make<TPopupMenu>(this);
  pmStats = Make<TPopupMenu>(this);
  // The operations come with the registrations' operations: until they are
  // installed their items stay disabled.
  const auto item = [this](TMenuItem* AParent, const char* AName, const char* ACaption, const char* AHint = "") {
    auto* mi = Make<TMenuItem>(this);
    mi->SetName(QString::fromLatin1(AName));
    mi->SetCaption(QString::fromUtf8(ACaption));
    mi->Hint = QString::fromUtf8(AHint);
    // A separator or a heading without a name is enabled at once. Named headings such as mniKREM
    // fall under the disabled rule and are enabled one by one below, since their submenus could
    // not be opened otherwise.
    mi->SetEnabled(QByteArray(ACaption) == "-" || QByteArray(AName).isEmpty());
    AParent->Add(mi);
    return mi;
  };
  TMenuItem* root = pmRegOpers->Items();
  item(root, "mniMoveToTarvoCand", "Przenieś do bazy kandydatów Tarvo");
  item(root, "mniBlockMarks", "Zablokuj oceny/Odblokuj Oceny");
  item(root, "mniSendMessage", "Wyślij wiadomość", "Wyślij wiadomość widoczną dla kandydata (-ów) w portalu");
  item(root, "mniSendEMail", "Wyślij e-mail", "Wysyła mail do zaznaczonych osób");
  item(root, "mniGroupRecruitmentChange", "Grupowa zmiana naboru");
  item(root, "mniGrupWpisTerminow", "Grupowe przypisanie terminów egz.");
  item(root, "mniGrupoweDodaniePrzedm", "Grupowe dodanie przedmiotu");
  TMenuItem* marks = item(root, "", "Grupowe oznaczenie kandydatów");
  item(marks, "mniGrupoweZweryfik", "Zweryfikowani/Niezweryfikowani");
  item(marks, "mniGrupoweSkasowani", "Skasowani/Nieskasowani");
  item(marks, "mniGrupoweMoved", "Przeniesieni do F3/Nieprzeniesieni do F3");
  item(marks, "mniGrupoweDokumenty", "Oddano dokumenty/Nie oddano dokumentów");
  item(root, "mniPhotoStatus", "Grupowe określanie statusu zdjęcia");
  TMenuItem* nimba = item(root, "mniNimba", "Portal TARVO Nimba");
  nimba->SetEnabled(true);
  item(nimba, "mniRenewPassFromEmail", "Nadawanie hasła osobie bez podania");
  item(nimba, "mniRenewPass", "Grupowe nadawanie haseł");
  item(nimba, "mniDeactivateActivate", "Grupowe blokowanie/odblokowanie kont");
  TMenuItem* krem = item(root, "mniKREM", "Wyniki KREM");
  krem->SetEnabled(true);
  item(krem, "mniExpPESEL_KREM", "Eksport numerów PESEL");
  item(krem, "mniKREM_Import", "Import wyników matur");
  item(krem, "mniCheckPointsKREM", "Porównaj wyniki kand. z wynikami KREM");
  TMenuItem* cem = item(root, "mniCEM", "Wyniki CEM");
  cem->SetEnabled(true);
  item(cem, "mniGroupCEMAdd", "Grupowe nadawanie numerów CEM");
  item(cem, "mniCEMImport", "Importu pliku z wynikami CEM");
  btnEnrOptions->OnClick = [this](TObject*) { PopupAt(pmRegOpers, btnEnrOptions); };
  btnStats->OnClick = [this](TObject*) { PopupAt(pmStats, btnStats); };
  // These buttons start an operation too and wait disabled like the menu items.
  for (TLigBitBtn* b : {btnEmails, btnInternalMessages, btnSMS, btnPy}) b->SetEnabled(false);
}

void TfrmRegList::PopupAt(TPopupMenu* AMenu, TLigBitBtn* AButton) {
  // Left and Top are relative to the button's parent, so it is the parent that converts them to
  // the screen. The menu opens at half the button's height, 15 below the top for a height of 31.
  const TPoint at = AButton->Parent()->ClientToScreen(TPoint{AButton->Left(), AButton->Top()});
  AMenu->Popup(at.X, at.Y + AButton->Height() / 2);
}

void TfrmRegList::ChooseSpecializedPage() {
  const std::pair<TTabSheet*, bool> pages[] = {{apSpecialized_VQZ, SchoolIsVariant2()},
                                               {apSpecialized_Ostrela, SchoolIsVariant4()},
                                               {apSpecialized_Tavik, SchoolIsVariant6()},
                                               {apSpecialized_KJ, SchoolIsVariant7()}};
  // No page stays chosen when none of the school variants holds; ForEachFilterPage allows for that
  // null. If several held, the last one in the table would win.
  FSpecializedPage = nullptr;
  for (const auto& [page, holds] : pages)
    if (holds) FSpecializedPage = page;
  // A control of a hidden page adds nothing to the condition.
  for (const auto& [page, holds] : pages) {
    page->SetTabVisible(page == FSpecializedPage);
    // Hiding the tab is not enough: FilterConditions asks the controls themselves, so each one on
    // an unused page is made invisible as well.
    for (int i = 0; i < page->ControlCount(); ++i) page->Controls(i)->SetVisible(page == FSpecializedPage);
  }
}

void TfrmRegList::ReloadConfig() {
  // A call that comes before the grid is made is ignored altogether, the base form's part
  // included.
  if (!gRegList) return;
  FillFilterItems();
  TLigForm::ReloadConfig();
}

// Rebuilds the lists that depend on settings or dictionaries and puts them on their starting
// choice, so a reload drops what the user had picked there. FFilling keeps those changes from
// being taken for the user's.
void TfrmRegList::FillFilterItems() {
  FFilling = true;
  auto done = qScopeGuard([this] { FFilling = false; });
  const bool zero = RegZeroAsUnpaid();
  try {
    cbState->Clear();
    cbState->AddItem(QStringLiteral("Wszyscy"), QString());
    // The setting moves preferences with nothing to pay. With PAID 0 and TO_PAY 0 the plain
    // condition counts the row as fully paid, as 0 >= 0; with the setting PAID > 0 fails and the
    // row falls under the unpaid entry instead.
    cbState->AddItem(QStringLiteral("Całkowicie opłacone"),
                     zero ? QStringLiteral(" AND (PAID >= TO_PAY AND PAID > 0)") : QStringLiteral(" AND (PAID >= TO_PAY)"));
    cbState->AddItem(QStringLiteral("Częściowo opłacone"), QStringLiteral(" AND (PAID < TO_PAY AND PAID > 0)"));
    cbState->AddItem(QStringLiteral("Całkowicie nieopłacone"),
                     zero ? QStringLiteral(" AND (PAID < TO_PAY AND PAID = 0 OR (PAID = 0 AND TO_PAY = 0) )")
                          : QStringLiteral(" AND (PAID < TO_PAY AND PAID = 0)"));
    cbState->AddItem(QStringLiteral("Przynajmniej jedna opłacona"), QStringLiteral(" AND (PC.MJR_PAID_COUNT > 0)"));
    cbState->SetItemIndex(0);
    cbSelfConfirm->Clear();
    cbSelfConfirm->AddItem(QStringLiteral("Wszystkie"), QString());
    cbSelfConfirm->AddItem(QStringLiteral("Przez kandydata"),
                           QStringLiteral(" AND PREF.SELF_CONFIRM_PAY = '%1'").arg(Bool2Char(true)));
    cbSelfConfirm->AddItem(QStringLiteral("Przez dziekanat"),
                           QStringLiteral(" AND PREF.SELF_CONFIRM_PAY = '%1'").arg(Bool2Char(false)));
    cbSelfConfirm->SetItemIndex(0);
    cbRecr->Clear();
    cbRecr->AddItem(QStringLiteral("Wszystkie"), QString());
    if (const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_RECRUITMENT"))) {
      // Identifiers and names are matched by line. Empty lines are dropped from the identifiers,
      // but kept among the names so that an entry with an empty name does not shift those after
      // it.
      const QStringList ids = dic->IDs(WithoutZero, Actual).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      const QStringList names = dic->Names(WithoutZero, Actual, false).split(QStringLiteral("\r\n"));
      for (int i = 0; i < ids.size(); ++i) cbRecr->AddItem(names.value(i), ids[i]);
    }
    cbRecr->SetItemIndex(0);
    cbSemester->Clear();
    cbSemester->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
    if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
      const QStringList ids = sem->IDs(WithoutZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      const QStringList names = sem->Names(WithoutZero, AllEntries, false).split(QStringLiteral("\r\n"));
      for (int i = 0; i < ids.size(); ++i) cbSemester->AddItem(names.value(i), ids[i]);
    }
    const QString current = TASettings() ? TASettings()->CurSem.trimmed() : QString();
    cbSemester->SetItemIndex(0);
    // The current semester is chosen when the list has it; otherwise the index falls below 0 and
    // is set back to the entry for all. AfterConstruction reads its first condition after this, so
    // the list opens on that semester.
    if (!current.isEmpty()) cbSemester->SetSelectedKey(current);
    if (cbSemester->ItemIndex() < 0) cbSemester->SetItemIndex(0);
    TOOL_FillFilterFromDictionary(fiGcseType, QStringLiteral("ENR_GCSE_TYPE"), QString(), false, false);
    TOOL_FillFilterFromDictionary(fiSSYS, QStringLiteral("DIC_SSYS"), QString(), false, false);
    FillEnrPhotoStatusFilter(lfPhotoStatus);
  } catch (const std::exception&) {
  }
  // Outside the try block, so the majors are loaded even when one of the dictionaries above
  // failed.
  FillMajors();
}

void TfrmRegList::FillMajors() {
  TRows rows;
  const bool full = TASettings() && TASettings()->ShowFullRegName;
  const auto ssys = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SSYS"));
  const auto styp = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_STYP"));
  // Gives an empty text for a missing dictionary, a key that is no number or an unknown key, so a
  // major with incomplete data still gets a label and stays in the filter.
  const auto name = [](const auto& ADic, const QString& AKey, bool AShort) {
    if (!ADic) return QString();
    bool ok = false;
    const int key = AKey.trimmed().toInt(&ok);
    if (!ok || !ADic->ContainsKey(key)) return QString();
    return AShort ? ADic->GetByID(key)->Short : ADic->GetByID(key)->Name;
  };
  QStringList ids, names, shorts;
  if (TOOL_SelectRows(QStringLiteral("ID13170001"), QStringLiteral("M.ID, M.NME, M.SHT, M.SSYS, M.STYP, DM.SHT"),
                      QStringLiteral("REG_MAJORS M  LEFT JOIN D_MAJORS DM on (M.UNV = DM.UNV and M.FAC = DM.FAC and M.MJR = "
                                     "DM.MJR and M.SPC = DM.SPC and DM.SPZ=0)"),
                      QString(), QStringLiteral("M.ID"), rows)) {
    for (const QStringList& r : rows) {
      const QString sht = IsEmptyOrNULL(r.value(2).trimmed()) ? QString() : r.value(2).trimmed();
      const QString dm = IsEmptyOrNULL(r.value(5).trimmed()) ? QString() : r.value(5).trimmed();
      ids << r.value(0).trimmed();
      // The major's own short name is enough unless full names are set or it is blank. Otherwise
      // the label is the dictionary's short name with the system and type in brackets, in the form
      // "X (system / type)".
      if (!full && !sht.isEmpty())
        names << sht;
      else
        names << dm + QStringLiteral(" (") + name(ssys, r.value(3), false) + QStringLiteral(" / ") + name(styp, r.value(4), false) + u')';
      shorts << dm + QStringLiteral(" (") + name(ssys, r.value(3), true) + QStringLiteral(" / ") + name(styp, r.value(4), true) + u')';
    }
  }
  // A failed read and a read without rows both end with no identifiers, and the message below
  // covers both.
  FMajorsLoaded = !ids.isEmpty();
  // The earlier state is put back instead of false, because FillFilterItems calls this while its
  // own FFilling is still set and must stay so until its end.
  const bool filling = FFilling;
  FFilling = true;
  // The three texts are matched by position, which is why the loop adds one entry to each list for
  // every row.
  fMajor->InitItems(ids.join(u'|'), names.join(u'|'), shorts.join(u'|'), QString());
  fMajor->Reset();
  FFilling = filling;
  if (!FMajorsLoaded)
    MsgError(QStringLiteral("Błąd inicjacji filtra!||Prawdopodobnie nie masz nadanych uprawnień do przeglądania żadnego z "
                            "kierunków rekrutacyjnych."));
}

// Each piece added begins with its own AND, so the result is no complete condition: it is empty or
// has to be joined to another one, as PrepareFilter does with BaseCondition.
QString TfrmRegList::FilterConditions() {
  QString f;
  for (TLigComboBox* c : {cbState, cbFormReceived, cbVerified, cmbSex, cmbExamTime, cbMovedToEnr, cbDeleted, cbArc, cmbClassAndAZS,
                          cmbSecondPref, cbDisability, cmbEffectsConfirmed})
    if (c->Visible()) f += c->SelectedKey();
  // The key is turned into a number and back, so what reaches the SQL is an integer. An empty
  // text, 0 or anything unreadable means no condition.
  const auto number = [](TLigComboBox* ACombo) {
    bool ok = false;
    const qint64 v = ACombo->SelectedKey().trimmed().toLongLong(&ok);
    return ok && v != 0 ? QString::number(v) : QString();
  };
  if (!number(cbSemester).isEmpty()) f += QStringLiteral(" AND PREF.ENR_SEM = ") + number(cbSemester);
  if (!number(cbRecr).isEmpty()) f += QStringLiteral(" AND PREF.ENR_RECR = ") + number(cbRecr);
  // BuildFilter gives a condition without a leading AND, or nothing when no choice was made; the
  // AND is added here just for a text that is not blank.
  const auto piece = [&f](const std::function<void(QString&)>& ABuild) {
    QString p;
    ABuild(p);
    if (!p.trimmed().isEmpty()) f += QStringLiteral(" AND ") + p;
  };
  piece([this](QString& p) { fMajor->BuildFilter(QStringLiteral("PREF.MJR_ID"), p); });
  piece([this](QString& p) { fiGcseType->BuildFilter(QStringLiteral("CAND.GCSE_TYPE"), p); });
  piece([this](QString& p) { rfPaymentDate->BuildFilter(QStringLiteral("PREF.PAYMENT_DATE"), p); });
  piece([this](QString& p) { lfPhotoStatus->BuildFilter(QStringLiteral("CAND.PHOTO_STATUS"), p); });
  if (cbSelfConfirm->Visible()) f += cbSelfConfirm->SelectedKey();
  piece([this](QString& p) { rfPhotoStatusChange->BuildFilter(QStringLiteral("CAND.PHOTO_STATUS_TIME"), p); });
  piece([this](QString& p) { fPreferenceDate->BuildFilter(QStringLiteral("PREF.CREATE_TIME"), p); });
  piece([this](QString& p) { fiSSYS->BuildFilter(QStringLiteral("MAJOR.SSYS"), p); });
  // The survey answer of the configured question.
  if (cbFinishedPedagogics->Visible() && cbFinishedPedagogics->ItemIndex() > 0) {
    // The alias SURVEY exists only because PrepareFilter adds its join under the same test as the
    // one above. The two tests must stay alike, or the query names a table it does not have.
    const int q = RegSetting(QStringLiteral("SN_SRV_FILTER_Q_ID"), QStringLiteral("9")).toInt();
    f += QStringLiteral(" and (SURVEY.QUESTION_ID=%1 and SURVEY.ANSWER = '%2')").arg(q).arg(cbFinishedPedagogics->SelectedKey().toInt());
  }
  // The candidates with the chosen count of not deleted preferences.
  bool digit = false;
  const int count = ePrefCount->Text().trimmed().toInt(&digit);
  // The digit flag leaves the filter out while the number field is empty; a typed 0 is a valid
  // count and takes part.
  if (cbPrefCount->Visible() && cbPrefCount->ItemIndex() > 0 && digit) {
    const int sem = cbSemester->SelectedKey().trimmed().toInt();
    // The matching candidates are looked up first and passed on as a list of numbers. The chosen
    // semester goes along, 0 when all are shown.
    const QStringList numbers = RegPrefCandidateNumbers(sem, cbPrefCount->SelectedKey() + u' ' + QString::number(count));
    if (numbers.isEmpty()) {
      // With no matching candidate the list must come out empty. Adding no condition would show
      // everybody, so one that asks for the number -999 is used.
      f += QStringLiteral(" AND PREF.CAND_REGNO = '-999'");
    } else {
      QString in;
      TOOL_MakeInCondition(QStringLiteral("PREF.CAND_REGNO"), numbers, QStringLiteral("'"), in);
      // The brackets hold the list condition together, so an OR within it could not loosen the
      // other conditions.
      f += QStringLiteral(" AND (") + in + u')';
    }
  }
  return f;
}

// Besides returning the condition this sets the grid's table, so the two belong together: a
// condition on the survey is of use only with the table set in the same call.
QString TfrmRegList::PrepareFilter() {
  QString table = RegListTable(RegZeroAsUnpaid());
  if (cbFinishedPedagogics->Visible() && cbFinishedPedagogics->ItemIndex() > 0)
    table += QStringLiteral(" LEFT JOIN REG_SURVEY SURVEY ON (CAND.REGNO = SURVEY.CAND_REGNO)");
  gRegList->SQL_Table = table;
  return AddWhereCondition(BaseCondition, FilterConditions());
}

void TfrmRegList::acApplyFilterExecute() {
  QString filter;
  try {
    filter = PrepareFilter();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas przygotowywania filtru dla siatki !"));
    // The fallback works whichever table was set before the failure, since PREF and CAND are in it
    // with or without the survey join.
    filter = BaseCondition;
  }
  gRegList->SetSQL_Filter(filter);
  gRegList->Refresh();
  // The flags are cleared after the grid has taken the condition, so that later changes are
  // measured against the filter now in force.
  ForEachFilterPage([](TWinControl* APage) { ClearModifiedFlags(APage); });
  SetFilterModified(false);
  if (gRegList->CanFocus()) gRegList->SetFocus();
}

void TfrmRegList::btnClearAllClick() {
  ForEachFilterPage([](TWinControl* APage) { EnrResetFilters(APage); });
  if (ePrefCount) ePrefCount->SetText(QString());
  // Clearing does not touch the list itself. The rows stay as they are until the filter is
  // applied, and this call works out whether there is something to apply.
  FilterChanged();
}

void TfrmRegList::ForEachFilterPage(const std::function<void(TWinControl*)>& AOnEach) {
  // Covers the two common pages and the school's own one. The unused specialized pages are left
  // out, so their controls cannot make the filter look changed.
  for (TWinControl* p : {static_cast<TWinControl*>(apBasic), static_cast<TWinControl*>(apPaid),
                         static_cast<TWinControl*>(FSpecializedPage)})
    if (p) AOnEach(p);
}

void TfrmRegList::FilterChanged() {
  if (FFilling || FCreating) return;
  bool any = false;
  // The state is worked out anew from all the pages in use rather than simply set, so a change can
  // also be found to be gone.
  ForEachFilterPage([&any](TWinControl* APage) { any = any || AnyControlModified(APage); });
  SetFilterModified(any);
}

// Keeps three things in step: the flag, the action that applies the filter, and the darkened grid
// that shows its rows do not match the controls. Setting the flag alone would break that.
void TfrmRegList::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gRegList->SetDarkenGrid(AValue);
}

void TfrmRegList::FormResize() {
  // The test covers a resize that comes before BuildFilters has made the page.
  if (apBasic) TOOL_ArrangeFilterPanel(apBasic, false);
  if (!FCreating && acApplyFilter) SetFilterModified(false);
}

void TfrmRegList::ShowSearch(TLigEdit* AFocus) {
  // The panel is shown before the focus is moved, because an edit on a hidden panel cannot take
  // it.
  pSearch->SetVisible(true);
  if (AFocus->CanFocus()) AFocus->SetFocus();
}

void TfrmRegList::SearchEnter(TLigEdit* AEdit) {
  if (AEdit->Text().trimmed().isEmpty()) return;
  // These are positions in the scheme list of BuildGrid, so the search runs in an order led by the
  // value typed. ePesel is what remains for 3.
  const int scheme = AEdit == eName ? 0 : AEdit == eRegno ? 1 : AEdit == ePrefID ? 2 : 3;
  TOOL_GridSearchOnEnter(13, scheme, AEdit, gRegList, AEdit == eName, false);
}

// Handles the buttons that need the window's own code; the moving and refreshing buttons end in
// the default branch and get nothing extra here.
void TfrmRegList::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbEdit:
      // Editing belongs to another module and does nothing until its hook is set, nor while the
      // grid has no rows at hand.
      if (RegListEditHook && gRegList->CachedRowsCurrent() > 0) RegListEditHook(this);
      break;
    case onbDelete: DeleteCurrentPreference(); break;
    case onbPrint: PrintList(QStringLiteral("2")); break;
    case onbSearch:
      pSearch->SetVisible(!pSearch->Visible());
      if (pSearch->Visible() && eName->CanFocus()) eName->SetFocus();
      break;
    case onbFilters:
      pFilters->SetVisible(!pFilters->Visible());
      // The filter page is arranged again when it reappears, as the action acToggleFilters does
      // too.
      if (pFilters->Visible()) FormResize();
      break;
    case onbCount: gRegList->CountRecords(true); break;
    default: break;
  }
}

void TfrmRegList::DeleteCurrentPreference() {
  TLigGrid* g = gRegList;
  if (g->CachedRowsCurrent() <= 0) return;
  bool ok = false;
  const int id = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt(&ok);
  if (!ok || !MsgQuestion(GridDeleteConfirmText)) return;
  // The second question is handed over as a callback, because only RegDeletePreference finds out
  // whether this is the last preference. The user thus meets it after the general one, and before
  // anything is deleted.
  const TRegDeleteResult r = RegDeletePreference(id, g->GetCurrentRowCell(QStringLiteral("CAND_REGNO")), [] {
    return MsgQuestion(QStringLiteral("[b][red]UWAGA: Kasujesz ostatnią preferencję kandydata.[/red][/b]||||Czy skasować "
                                      "[b]rekord główny[/b] kandydata (czyli rekord który pozwala kandydatowi na zalogowanie "
                                      "się do portalu)?"));
  });
  // After Kept or Failed the rows are unchanged, so the list is not read again.
  if (r == TRegDeleteResult::Deleted || r == TRegDeleteResult::CandidateDeleted) g->Refresh();
}

void TfrmRegList::PrintList(const QString& ASubtype) {
  const QString group = QStringLiteral("VARGRP_PREF");
  // Set up before the first variable is added, so the group is removed on the early return as
  // well. It refers to group, which is declared first and therefore outlives it.
  const auto removeGroup = qScopeGuard([&group] { VariableCUBE().RemoveVariablesInGroup(group); });
  if (!TOOL_AddGridDataToVariables(gRegList, QString(), QString(), QStringLiteral("MAJOR.NME=MAJOR_NME"), group)) {
    MsgError(QStringLiteral("Błąd przygotowania listy do wydruku!"));
    return;
  }
  VariableCUBE().AddVariableString(QStringLiteral("ENR_SEM"), cbSemester->SelectedKey(), group);
  VariableCUBE().AddVariableString(QStringLiteral("ENR_RECR"), cbRecr->SelectedKey(), group);
  // The variables last until this method returns, so the template has to be chosen and filled
  // within this call.
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("5"), ASubtype, 0);
}

bool TfrmRegList::AddressModification(int AID, const QString& AAddress, const QString& AAddressField) {
  // A plain column name only: the field names the column written.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // A column name cannot be quoted like a value, so its form is checked instead: "PA_STREET"
  // passes, while an empty text or "PA_STREET=1" is refused without a write.
  if (!plain.match(AAddressField.trimmed()).hasMatch()) return false;
  return UPDATE_1(QStringLiteral("REG_CANDIDATE"), AAddressField.trimmed(), AAddress,
                  QStringLiteral("REGNO=") + RegQuoted(QString::number(AID)));
}

void TfrmRegList::MessagePreparation(TObject* AInnerClient) {
  // Without a handler the call does nothing.
  if (OnMessagePreparation) OnMessagePreparation(AInnerClient);
}

// Ties the form kind to a function that makes the window as an MDI child. It has to run before the
// list is opened by its kind; the function's integer argument is not used.
void RegisterRegListWindow() {
  RegisterFormKind(RegListFormKind, [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmRegList>(AOwner, fsMDIChild); });
}
