/*
 * List of the D_PERMITS rules with filters, editing, deleting and printing. DoCreate sets up the
 * grid once and calls FillFilters, which loads the filter choices and dictionary columns;
 * ReloadConfig repeats that part and hands the grid the condition built by PrepareFilter. A change
 * in a filter control only marks the filter as modified. OpenEditor opens TfrmDidPermitsAE for the
 * current or a new row, and FbCreating keeps ShowDetails quiet while the controls are being
 * filled.
 */
#include "didactics/permits/taDidPermitsList.h"

#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionary.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "didactics/frames/taFrameFrmHeadsList.h"
#include "didactics/frames/taFramesFilters.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/permits/taDidPermitsAE.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// One name for everything Print puts into the shared variable store, so the whole group can be
// removed afterwards.
const QString kPermitsVars = QStringLiteral("VARGRP_PERMITS");
// Left joins, because a rule saved by the editor carries a block code or a course code but not
// both. An inner join would drop each rule that lacks one of the two.
const QString kPermitsTable = QStringLiteral(
    "D_PERMITS A LEFT JOIN D_BLOCKS B ON A.BLK_CD=B.CODE LEFT JOIN D_OFFER O ON A.OFR_CD=O.CODE");
// Runs in parallel with kPermitsColumns: entry n here is the SQL expression for column name n
// there. Both hold 24 entries and must be changed together and in the same order.
const QString kPermitsFields = QStringLiteral(
    "A.ID,A.UNV,A.FAC,A.MJR,A.SPC,A.SPZ,A.BRANCH,A.STYP,A.SSYS,A.SEMNO_LO,A.SEMNO_HI,A.BLK_CD,A.OFR_CD,A.DUNV,A.DFAC,"
    "A.DINS,A.TMFROM,A.TMTO,A.HRCOST,A.NCOST,A.CPCOST,A.NCONC,B.SNAME,O.SNAME");
// The last two names differ from the SQL ones because B.SNAME and O.SNAME would otherwise both be
// called SNAME. Print maps them back.
const QString kPermitsColumns = QStringLiteral(
    "ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO_LO,SEMNO_HI,BLK_CD,OFR_CD,DUNV,DFAC,DINS,TMFROM,TMTO,HRCOST,NCOST,"
    "CPCOST,NCONC,BLK_SNAME,OFR_SNAME");

struct TPermitsColumn {
  const char* Name;
  const char* Title;
  int Width;
};
// Drives the visible columns, their titles and their widths in DoCreate. The MERG_ names are not
// in the query; DoCreate defines them as combinations of other columns. Titles are joined with
// commas there, so a title must not contain one.
const TPermitsColumn kPermitsGridColumns[] = {
    {"MERG_CODE", "Kod", 80},        {"MERG_SNAME", "Nazwa bloku kursów/kursu", 170}, {"TMFROM", "Ważność od", 110},
    {"TMTO", "Ważność do", 110},     {"MERG_MAJORS", "Kogo dotyczy...", 150},         {"BRANCH", "Filia", 50},
    {"STYP", "Typ", 50},             {"SSYS", "System", 50},                          {"MERG_SEM", "Sem.", 50},
    {"HRCOST", "max [h]", 50},       {"NCOST", "max [n]", 50},                        {"CPCOST", "max [pk]", 50},
    {"NCONC", "N-kurs", 45},         {"DUNV", "Uczelnia", 60},                        {"DFAC", "Wydział", 60},
    {"DINS", "Jednostka", 60},
};

}  // namespace

// The shape is static because the function returns a reference, which has to outlive the call.
const TDidListShape& TFramePermitsList::Shape() const {
  static const TDidListShape shape{1000, 560, 260, 900, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 12, 0, "eOffer", "Kod Kursu :", 12, 200,
                                   "acSearch2", "LigNav", "ogDidPermits", "Zamknij", 880, 40, 200, 40};
  return shape;
}

void TFramePermitsList::AddFilters() {
  // The table holds addresses of the member pointers, so one loop can both create each combo box
  // and store it in its member.
  const struct {
    TLigComboBox** Combo;
    const char* Name;
    const char* Caption;
    int Left, Top;
  } combos[] = {
      {&ofMajors, "ofMajors", "Dla kogo:", 270, 6},   {&ofBranch, "ofBranch", "Filia:", 270, 32},
      {&ofType, "ofType", "Typ:", 480, 6},             {&ofSystem, "ofSystem", "System:", 480, 32},
      {&ofSemester, "ofSemester", "Semestr:", 690, 6},
  };
  for (const auto& c : combos) {
    *c.Combo = PlaceControl<TLigComboBox>(this, pFilters, c.Name, c.Left, c.Top, 200, 22);
    (*c.Combo)->SetCaption(QString::fromUtf8(c.Caption));
    (*c.Combo)->OnChange = [this](TObject*) { SetFilterModified(true); };
  }
  ofDate = PlaceControl<TLigDatePicker>(this, pFilters, "ofDate", 690, 32, 200, 22);
  ofDate->SetCaption(QStringLiteral("Data :"));
  ofDate->SetIsFilter(true);
  ofDate->OnChange = [this](TObject*) { SetFilterModified(true); };
}

void TFramePermitsList::AddDetails() {
  lTITLE = PlaceControl<TLigLabel>(this, pDetails, "lTITLE", 6, 20, 900, 16);
}

// Sets up the frame in a fixed order: grid columns first, then the translations, sorting and
// buttons, then FillFilters and FinishCreate. The Apply controls are disabled last, since a fresh
// filter has nothing waiting to be applied.
void TFramePermitsList::DoCreate() {
  FbCreating = true;
  pFilters->SetHeight(60);
  btnApplyFilter->SetTop(32);
  eCode->SetCaption(QStringLiteral("Kod Bloku :"));
  eSearchName->SetCharCase(ecUpperCase);
  // Character 13 is the Enter key; other keys pass through without a search.
  eSearchName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 1, eSearchName, Grid, false, true);
  };
  for (TLigEdit* e : {eCode, eSearchName}) e->SetText(QString());
  pSearch->SetVisible(false);
  TLigGrid* g = ogDidPermits;
  QStringList visible, titles;
  for (const TPermitsColumn& c : kPermitsGridColumns) {
    visible << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  // The second list names columns the grid needs without showing them: the parts of the merged
  // columns and the ID used as the row key.
  g->SetGridColumns(visible.join(u','),
                    QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,SEMNO_LO,SEMNO_HI,BLK_CD,OFR_CD,BLK_SNAME,OFR_SNAME"),
                    titles.join(u','));
  g->DefineSQL_Fields(kPermitsFields, kPermitsColumns);
  g->SQL_Table = kPermitsTable;
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const TPermitsColumn& c : kPermitsGridColumns) g->SetColWidth(QString::fromLatin1(c.Name), c.Width);
  // Combines the course and block columns into one. A rule has just one of the two codes, so a
  // single code column and a single name column serve both kinds.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_CODE"), QStringLiteral("OFR_CD,BLK_CD"), QStringLiteral("|"), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_SNAME"), QStringLiteral("OFR_SNAME,BLK_SNAME"), QStringLiteral("|"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJORS"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|:"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_SEM"), QStringLiteral("SEMNO_LO,SEMNO_HI"), QStringLiteral("|-"), cmmNormal);
  for (const char* c : {"TMFROM", "TMTO"}) g->SetColumnDataTypeDateTime(QString::fromLatin1(c), QStringLiteral("dd-mm-yyyy hh:nn"));
  // The columns listed here get their replacement texts in the calls that follow; a column added
  // there belongs in this list too.
  for (const char* c : {"OFR_CD", "HRCOST", "NCOST", "NCONC", "CPCOST", "SEMNO_LO", "SEMNO_HI"})
    g->SetColTranslateStrings(QString::fromLatin1(c), ctsAfterDict);
  g->AddTranslatedString(QStringLiteral("OFR_CD"), QStringLiteral("NULL"), QStringLiteral("#"));
  // A limit of -1 means that none was entered, and it is shown as an empty cell, as in the editor.
  for (const char* c : {"HRCOST", "NCOST", "NCONC"}) g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("-1"), QString());
  // The replacement is looked up by text, so the fractional column needs both spellings of minus
  // one.
  g->AddTranslatedString(QStringLiteral("CPCOST"), QStringLiteral("-1.0"), QString());
  g->AddTranslatedString(QStringLiteral("CPCOST"), QStringLiteral("-1"), QString());
  for (const char* c : {"SEMNO_LO", "SEMNO_HI"}) g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("0"), QStringLiteral("bo"));
  // The owner columns are set up but start hidden.
  for (const char* c : {"DUNV", "DFAC", "DINS"}) g->SetColVisible(QString::fromLatin1(c), false);
  g->AnchorColumn(QStringLiteral("MERG_CODE"));
  g->AnchorColumn(QStringLiteral("MERG_SNAME"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Builds a sort scheme from two leading columns followed by the same six for each scheme. For
  // the first scheme the order is BLK_CD, OFR_CD, UNV, FAC, MJR, SPC, SPZ, ID. Ending on ID gives
  // rows that are equal in all else a fixed order.
  const auto scheme = [&](const char* AName, const char* AFirst, const char* ASecond) {
    QStringList cols = {QString::fromLatin1(AFirst), QString::fromLatin1(ASecond)}, sql;
    for (const QString& c : cols) sql << QStringLiteral("A.") + c;
    for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SPZ", "ID"}) {
      cols << QString::fromLatin1(c);
      sql << QStringLiteral("A.") + QString::fromLatin1(c);
    }
    // The three lists after the SQL names hold eight entries each, one per sort column: two
    // strings, then six integers. Adding a column to the loop above means extending all three.
    schemes->AddScheme(QString::fromUtf8(AName), cols, sql, {" ", " ", "-1", "-1", "-1", "-1", "-1", "-1"},
                       {dtString, dtString, dtInteger, dtInteger, dtInteger, dtInteger, dtInteger, dtInteger},
                       {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  };
  scheme("Kod bloku kursów", "BLK_CD", "OFR_CD");
  scheme("Kod kursu", "OFR_CD", "BLK_CD");
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogDidPermits, QStringLiteral("A.ID")); };
  // Collects the wanted buttons as bits in one mask; a navigator button missing from this list is
  // not requested.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbPrint, onbSearch, onbFilters, onbDetails, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  FillFilters();
  FinishCreate();
  acApplyFilter->SetEnabled(false);
  btnApplyFilter->SetEnabled(false);
}

// Loads the choices of the filter controls and the dictionary texts of the grid columns. It is
// called on creation and again by ReloadConfig, so it must be repeatable. FbCreating is raised on
// entry and dropped at the end, which also ends the phase begun in DoCreate.
void TFramePermitsList::FillFilters() {
  FbCreating = true;
  FillMajorsTreeCombo(ofMajors);
  FillAllDictionaryCombo(ofBranch, QStringLiteral("DIC_BRANCH"));
  FillAllDictionaryCombo(ofType, QStringLiteral("DIC_STYP"));
  FillAllDictionaryCombo(ofSystem, QStringLiteral("DIC_SSYS"));
  FillAllCombo(ofSemester);
  // If the dictionary is not found, the combo keeps just what FillAllCombo put there.
  if (const auto semno = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO"))) {
    const QStringList cds = DictionaryText::Lines(semno->GetFields(QStringLiteral("cd"), false));
    const QStringList shorts = DictionaryText::Lines(semno->GetFields(QStringLiteral("sht"), false));
    // Codes and short names come as two parallel lists; stopping at the shorter one avoids reading
    // past the end if their lengths differ. The short name is shown and the code is the key.
    for (int i = 0; i < cds.size() && i < shorts.size(); ++i) ofSemester->AddItem(shorts[i].trimmed(), cds[i].trimmed());
  }
  // Index 0 stands for no restriction: PrepareFilter adds a semester condition only for an index
  // above 0.
  ofSemester->SetItemIndex(0);
  ofDate->Clear();
  FillDidUnitOwnerFilter(ofOwner);
  TLigGrid* g = ogDidPermits;
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  SetMajorLevelColumns(g);
  SetDictionaryColumn(g, QStringLiteral("BRANCH"), QStringLiteral("DIC_BRANCH"));
  SetDictionaryColumn(g, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
  SetDictionaryColumn(g, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
  FbCreating = false;
}

// The filters are refilled first, so the condition given to the grid matches the reset semester
// and date and not the earlier choices.
void TFramePermitsList::ReloadConfig() {
  FillFilters();
  ogDidPermits->SetSQL_Filter(PrepareFilter());
  TDidListFrame::ReloadConfig();
}

// Builds the WHERE condition from the filter controls, followed by the base filter. Column names
// carry the prefix A., the alias of D_PERMITS in the joined query.
QString TFramePermitsList::PrepareFilter() const {
  QString w;
  try {
    // Each part is put in brackets with " and " in front, so an "or" inside a part cannot spill
    // over into the others. Empty parts are left out.
    const auto add = [&w](const QString& APart) {
      if (!APart.isEmpty()) w += QStringLiteral(" and (%1)").arg(APart);
    };
    add(FrameOwnerCondition(ofOwner, QStringLiteral("A.")));
    add(MajorsTreeCondition(ofMajors, QStringLiteral("A."), true));
    add(ZeroOrKeyCondition(ofBranch, QStringLiteral("A.BRANCH")));
    add(ZeroOrKeyCondition(ofType, QStringLiteral("A.STYP")));
    add(ZeroOrKeyCondition(ofSystem, QStringLiteral("A.SSYS")));
    if (ofSemester->ItemIndex() > 0) {
      const int sem = ofSemester->SelectedKey().toInt();
      // Matches rules whose semester range contains the chosen one: for semester 3 a rule for 1 to
      // 6 is found and one for 4 to 6 is not. A single arg call fills both places of %1.
      add(QStringLiteral("A.SEMNO_LO<=%1 and A.SEMNO_HI>=%1").arg(sem));
    }
    // Without a date there is no condition; otherwise the rule's registration period must contain
    // the date.
    const QString date = ofDate->IBDate();
    if (!TDbRecord::IsNullLiteral(date) && !date.trimmed().isEmpty())
      add(QStringLiteral("A.TMFROM<='%1' and A.TMTO>='%1'").arg(date.trimmed()));
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  // Removes the five characters of the leading " and ", so that " and (X) and (Y)" becomes "(X)
  // and (Y)".
  if (w.startsWith(QStringLiteral(" and "))) w.remove(0, 5);
  // The base filter applies even when no control restricts anything, in which case it is the whole
  // condition.
  if (!BaseFilter().trimmed().isEmpty()) w = w.isEmpty() ? BaseFilter() : w + QStringLiteral(" and ") + BaseFilter();
  return w;
}

// Does nothing during creation, with the details panel off, or before AddDetails has made the
// label. With no current row the label is emptied, so it does not keep the text of an earlier
// rule.
void TFramePermitsList::ShowDetails() {
  if (FbCreating || !FPanelDetails || !lTITLE) return;
  const int row = ogDidPermits->CurrentRow();
  if (row < 0) {
    lTITLE->SetCaption(QString());
    return;
  }
  lTITLE->SetCaption(ogDidPermits->GetCellDisplayText(QStringLiteral("MERG_CODE"), row) + QStringLiteral(": ") +
                     ogDidPermits->GetCellDisplayText(QStringLiteral("MERG_SNAME"), row));
}

// Adding works without a current row, editing does not. WinType and LigGrid have to be set before
// ShowModal, as the editor reads WinType when it is shown. The modal result is not needed here,
// because the editor refreshes the grid itself after a successful save.
void TFramePermitsList::OpenEditor(bool AInsert) {
  TLigGrid* g = ogDidPermits;
  const int row = g->CurrentRow();
  if (!AInsert && row < 0) return;
  auto* editor = Make<TfrmDidPermitsAE>(this);
  auto free = qScopeGuard([editor] { editor->Free(); });
  editor->WinType = AInsert ? wtAdd : wtEdit;
  editor->LigGrid = g;
  if (!AInsert) editor->ReadFromTable(g->GetCell(QStringLiteral("ID"), row).trimmed());
  editor->ShowModal();
}

// Checks the right for this very row before asking the user, so nobody confirms a deletion that
// would then be refused. The grid is refreshed after a failed delete too, and so shows what the
// table really holds.
void TFramePermitsList::DeleteCurrent() {
  const int row = Grid->CurrentRow();
  if (row < 0) return;
  const QString key = QStringLiteral("ID=%1").arg(Grid->GetCell(QStringLiteral("ID"), row).trimmed().toInt());
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_PERMITS"), key, true)) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć wybraną definicję zapisów?"))) return;
  if (!SQL::Delete(QStringLiteral("D_PERMITS"), key)) MsgError(QStringLiteral("Usuwanie definicji zapisów nie powiodło się!"));
  Grid->Refresh();
}

void TFramePermitsList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Set up before any variable is added, so the group is also removed when collecting the grid
  // data fails and Print returns early.
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kPermitsVars); });
  // The pairs link the two SQL names to their grid column names, because these differ from each
  // other in kPermitsFields and kPermitsColumns.
  if (!TOOL_AddGridDataToVariables(ogDidPermits, QString(), QString(), QStringLiteral("O.SNAME=OFR_SNAME,B.SNAME=BLK_SNAME"),
                                   kPermitsVars))
    return;
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"), QStringLiteral("DDESC"),
                               kPermitsVars);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("12"), 0);
}

// ---------------------------------------------------------------- the list window

TfrmDidPermitsList::TfrmDidPermitsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

// The frame has to be built before ReloadConfig is called. FAsReportFilter is stored by the
// constructor because the frame is not created until this point.
void TfrmDidPermitsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FramePermitsList = BuildDidListWindow<TFramePermitsList>(this, "frmDidPermitsList", "Dydaktyka - pozwolenia na zapisy",
                                                           1000, 560, "FramePermitsList", FAsReportFilter);
  ReloadConfig();
}
