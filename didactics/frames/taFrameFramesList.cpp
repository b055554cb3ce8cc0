/*
 * Shows the rows of D_FRAMES joined with their head, block and course, and turns the filter panel
 * into a WHERE condition on them. DoCreate lays out the grid and then has FillFramesFilters load
 * the filter items, which PrepareFilter later reads to build the condition. Changing a filter only
 * marks it as modified. DoCreate clears FrameCODE, so a caller that wants a single frame has to
 * set it afterwards; it then narrows the list and is handed to the editor for new rows. Editing
 * and deletion work on the grid's current row, printing on its selection.
 */
#include "didactics/frames/taFrameFramesList.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/frames/taDidFramesAE.h"
#include "didactics/frames/taFramesFilters.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Print files its variables under this group, which lets one call remove them together afterwards.
const QString kFrameVars = QStringLiteral("VARGRP_FRAME");
// Paired by position with kFramesColumns: the 20th entry here, B.SNAME, is the 20th there,
// BLK_SNAME. A field added or moved in one list has to be added or moved in the other.
const QString kFramesFields = QStringLiteral(
    "F.ID,F.UNV,F.FAC,F.MJR,F.SPC,F.SPZ,F.BRANCH,F.STYP,F.SSYS,F.UPBLK_CD,F.BLK_CD,F.OFR_CD,F.SUBS,F.HRVALUE,F.HRCOST,"
    "F.NVALUE,F.NCOST,F.CPVALUE,F.CPCOST,B.SNAME,O.SNAME,F.MEAN1,F.MEAN2,F.MEAN3,F.MEAN4,F.MEAN5,F.MEAN6,F.MEAN7,"
    "F.MEAN8,F.CPX,F.CPSUM,F.PRE,F.REPFEE,F.REPCRS,F.SEMNO_LO,F.SEMNO_HI,F.SEMNO_LAST,F.FRM_CD,FH.NAME");
// The grid's names for the selected fields. Block and course both have a field SNAME, so they need
// distinct names here.
const QString kFramesColumns = QStringLiteral(
    "ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,UPBLK_CD,BLK_CD,OFR_CD,SUBS,HRVALUE,HRCOST,NVALUE,NCOST,CPVALUE,CPCOST,"
    "BLK_SNAME,OFR_SNAME,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,MEAN6,MEAN7,MEAN8,CPX,CPSUM,PRE,REPFEE,REPCRS,SEMNO_LO,"
    "SEMNO_HI,SEMNO_LAST,FRM_CD,FRM_NAME");
// Left joins keep a definition that has no matching head, block or course; the joined names are
// then null. The aliases F, FH, B and O are written out in the field list, the sort schemes and
// PrepareFilter, so they can't be renamed here alone.
const QString kFramesTable = QStringLiteral(
    "D_FRAMES F LEFT JOIN D_FRMHEAD FH ON F.FRM_CD=FH.CODE LEFT JOIN D_BLOCKS B ON F.BLK_CD=B.CODE LEFT JOIN D_OFFER O "
    "ON F.OFR_CD=O.CODE");

// Name is either a column of kFramesColumns or a MERG_ column that DoCreate composes from several
// of them. Title holds UTF-8 and must be converted with fromUtf8, as it contains Polish letters.
struct TFramesColumn {
  const char* Name;
  const char* Title;
  int Width;
};
// The order here is the column order on screen. DoCreate walks the table twice, once for names and
// titles and once for the widths.
const TFramesColumn kFramesGridColumns[] = {
    {"FRM_CD", "Kod ramówki", 80},       {"FRM_NAME", "Nazwa ramówki", 170},
    {"MERG_CODE", "Kod kursu/bloku", 80}, {"MERG_SNAME", "Nazwa bloku kursów/kursu", 170},
    {"UPBLK_CD", "DO bloku", 80},         {"MERG_MAJORS", "Kogo dotyczy...", 150},
    {"BRANCH", "Filia", 50},              {"STYP", "Typ", 50},
    {"SSYS", "System", 50},               {"MERG_FROMTO", "Sem.", 50},
    {"SEMNO_LAST", "Ostat.sem.", 45},     {"PRE", "Prerekwizyty", 30},
    {"MERG_HOURES", "m/x [h]", 60},       {"MERG_CRSNBR", "m/x [kurs]", 60},
    {"MERG_CREDIT", "m/x [pk]", 60},      {"REPFEE", "Opłata", 30},
    {"CPX", "PK-x", 50},                  {"CPSUM", "PK-suma", 60},
    {"REPCRS", "Kurs x2", 50},            {"MEAN1", "S1", 30},
    {"MEAN2", "S2", 30},                  {"MEAN3", "S3", 30},
    {"MEAN4", "S4", 30},                  {"MEAN5", "S5", 30},
    {"MEAN6", "S6", 30},                  {"MEAN7", "S7", 30},
    {"MEAN8", "S8", 30},
};

}  // namespace

// The shape is static because a reference to it is returned. Its values are matched to the fields
// by position only, so their order must follow TDidListShape.
const TDidListShape& TFrameFramesList::Shape() const {
  static const TDidListShape shape{1000, 520, 10, 270, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 12, 1, "eOffer", "Kod Kursu :", 30, 220,
                                   "acSearch2", "LigNav", "ogDidFrames", "Zamknij", 880, 40, 200, 40};
  return shape;
}

// The controls are created empty here; FillFramesFilters supplies their items, and must be able to
// do so again on a reload.
void TFrameFramesList::AddFilters() {
  ofSemester = PlaceControl<TLigComboBox>(this, pFilters, "ofSemester", 4, 6, 260, 22);
  ofSemester->SetCaption(QStringLiteral("Widoczne w semestrze:"));
  // Combo points to the member itself, so the loop can store each new control in its own field.
  const struct {
    TLigComboBox** Combo;
    const char* Name;
    const char* Caption;
    int Left, Top;
  } combos[] = {
      {&ocbMajors, "ocbMajors", "Dla kogo:", 360, 6},    {&ocbCategory, "ocbCategory", "Kategoria:", 360, 32},
      {&ocbBranch, "ocbBranch", "Filia:", 580, 6},      {&ocbSSys, "ocbSSys", "System:", 580, 32},
      {&ocbSTyp, "ocbSTyp", "Typ:", 790, 6},
  };
  for (const auto& c : combos) {
    *c.Combo = PlaceControl<TLigComboBox>(this, pFilters, c.Name, c.Left, c.Top, 200, 22);
    (*c.Combo)->SetCaption(QString::fromUtf8(c.Caption));
  }
  ofMeanNo = PlaceControl<TLigFilter>(this, pFilters, "ofMeanNo", 790, 32, 200, 22);
  ofMeanNo->SetCaption(QStringLiteral("Nr średniej:"));
  for (TLigComboBox* c : {ofSemester, ocbMajors, ocbCategory, ocbBranch, ocbSSys, ocbSTyp})
    c->OnChange = [this](TObject*) { SetFilterModified(true); };
  // Set apart from the loop above because ofMeanNo is a TLigFilter with several tickable items,
  // not a TLigComboBox.
  ofMeanNo->OnChange = [this](TObject*) { SetFilterModified(true); };
}

// Only lTITLE is kept in a member, since ShowDetails rewrites it for the current row; the caption
// beside it stays fixed.
void TFrameFramesList::AddDetails() {
  auto* caption = PlaceControl<TLigLabel>(this, pDetails, "lTitleCaption", 6, 20, 150, 16);
  caption->SetCaption(QStringLiteral("Nazwa kursu/bloku kursów:"));
  lTITLE = PlaceControl<TLigLabel>(this, pDetails, "lTITLE", 160, 20, 800, 16);
}

// The order matters: columns first, then their merging, translation and visibility, then the
// filter items, and FinishCreate when both grid and filters are ready.
void TFrameFramesList::DoCreate(bool AShowFrame) {
  // Stays raised until the end of FillFramesFilters, so it is already down again when FinishCreate
  // runs.
  FbCreating = true;
  FrameCODE.clear();
  FrameName.clear();
  FrameDUnv = FrameDFac = FrameDIns = 0;
  pFilters->SetHeight(60);
  ofOwner->SetVisible(false);
  btnApplyFilter->SetTop(32);
  eCode->SetCaption(QStringLiteral("Kod Bloku :"));
  eCode->SetText(QString());
  eSearchName->SetText(QString());
  eSearchName->SetCharCase(ecUpperCase);
  eSearchName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 2, eSearchName, Grid, false, true);
  };
  pSearch->SetVisible(false);

  TLigGrid* g = ogDidFrames;
  QStringList visible, titles;
  for (const TFramesColumn& c : kFramesGridColumns) {
    visible << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  // The second list holds columns without a title of their own. They still have to be loaded: ID
  // is the key, UNV to SPZ feed MERG_MAJORS, and the pairs of values and costs feed the m/x
  // columns.
  g->SetGridColumns(visible.join(u','),
                    QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,BLK_CD,OFR_CD,SUBS,HRVALUE,HRCOST,NVALUE,NCOST,CPVALUE,CPCOST,"
                                   "BLK_SNAME,OFR_SNAME,SEMNO_LO,SEMNO_HI"),
                    titles.join(u','));
  g->DefineSQL_Fields(kFramesFields, kFramesColumns);
  g->SQL_Table = kFramesTable;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(110);
  for (const TFramesColumn& c : kFramesGridColumns) g->SetColWidth(QString::fromLatin1(c.Name), c.Width);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_CODE"), QStringLiteral("OFR_CD,BLK_CD"), QStringLiteral("|"), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_SNAME"), QStringLiteral("BLK_SNAME,OFR_SNAME"), QStringLiteral("|"),
                             cmmNormal);
  // The separators are split at the bar, one part for each column: nothing before UNV and a colon
  // before each of the other four, as in 1:2:3:0:0. Another source column needs another part.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJORS"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|:"),
                             cmmNormal);
  // Same scheme with two parts, so semesters 1 and 6 read as 1-6.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_FROMTO"), QStringLiteral("SEMNO_LO,SEMNO_HI"), QStringLiteral("|-"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_HOURES"), QStringLiteral("HRVALUE,HRCOST"), QStringLiteral("|/ "), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_CRSNBR"), QStringLiteral("NVALUE,NCOST"), QStringLiteral("|/ "), cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_CREDIT"), QStringLiteral("CPVALUE,CPCOST"), QStringLiteral("|/ "), cmmNormal);
  for (const char* c : {"PRE", "REPFEE", "REPCRS", "MEAN1", "MEAN2", "MEAN3", "MEAN4", "MEAN5", "MEAN6", "MEAN7", "MEAN8"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  // "Not set" shows as " - ", an empty course as "#", no semester as "nie".
  for (const char* c : {"OFR_CD", "BLK_CD", "BLK_SNAME", "OFR_SNAME", "HRVALUE", "HRCOST", "NVALUE", "NCOST", "CPVALUE",
                        "CPCOST", "CPX", "CPSUM", "SEMNO_LO", "SEMNO_HI", "SEMNO_LAST"})
    g->SetColTranslateStrings(QString::fromLatin1(c), ctsAfterDict);
  // Definitions of a whole block have no course code; the mark keeps the course part of MERG_CODE
  // from being blank.
  g->AddTranslatedString(QStringLiteral("OFR_CD"), QString(), QStringLiteral("#"));
  for (const char* c : {"HRVALUE", "HRCOST", "NVALUE", "NCOST"})
    g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("-1"), QStringLiteral(" - "));
  // Credit points can arrive as text with or without a decimal part, and the translation compares
  // text, so both spellings of -1 are registered.
  for (const char* c : {"CPVALUE", "CPCOST"}) {
    g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("-1.0"), QStringLiteral(" - "));
    g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("-1"), QStringLiteral(" - "));
  }
  // Unlike the m/x pairs these columns stand alone, so an unset value is left blank and needs no
  // dash to hold its place.
  for (const char* c : {"CPX", "CPSUM"}) {
    g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("-1.0"), QString());
    g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("-1"), QString());
  }
  // A row with 0 in both bounds also fails the range test in PrepareFilter for semester 1 and
  // above, so it disappears once such a semester is chosen.
  for (const char* c : {"SEMNO_LO", "SEMNO_HI"}) g->AddTranslatedString(QString::fromLatin1(c), QStringLiteral("0"), QStringLiteral("nie"));
  g->AddTranslatedString(QStringLiteral("SEMNO_LAST"), QStringLiteral("0"), QString());
  // With one frame's definitions on show, its code and name would repeat in every row. The columns
  // are hidden but still part of the query.
  if (AShowFrame) {
    g->AnchorColumn(QStringLiteral("FRM_CD"));
    g->AnchorColumn(QStringLiteral("FRM_NAME"));
  } else {
    g->SetColVisible(QStringLiteral("FRM_CD"), false);
    g->SetColVisible(QStringLiteral("FRM_NAME"), false);
  }
  g->AnchorColumn(QStringLiteral("MERG_CODE"));
  g->AnchorColumn(QStringLiteral("MERG_SNAME"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The five lists run in parallel: grid column, SQL expression, text value, type and direction. A
  // column added to a scheme needs an entry in each. ID closes the scheme, because many
  // definitions can share one study vector and their order would otherwise be undefined.
  schemes->AddScheme(QStringLiteral("Wektor studiów"), {"UNV", "FAC", "MJR", "SPC", "SPZ", "ID"},
                     {"F.UNV", "F.FAC", "F.MJR", "F.SPC", "F.SPZ", "F.ID"}, {"-1", "-1", "-1", "-1", "-1", "-1"},
                     {dtInteger, dtInteger, dtInteger, dtInteger, dtInteger, dtInteger},
                     {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Kod bloku kursów"), {"BLK_CD", "OFR_CD", "ID"}, {"F.BLK_CD", "F.OFR_CD", "F.ID"},
                     {" ", " ", "-1"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Kod kursu"), {"OFR_CD", "BLK_CD", "ID"}, {"F.OFR_CD", "F.BLK_CD", "F.ID"},
                     {" ", " ", "-1"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Kod bloku nadrzędnego"), {"UPBLK_CD", "OFR_CD", "BLK_CD", "ID"},
                     {"F.UPBLK_CD", "F.OFR_CD", "F.BLK_CD", "F.ID"}, {" ", " ", " ", "-1"},
                     {dtString, dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Ostatni semestr"), {"SEMNO_LAST", "ID"}, {"F.SEMNO_LAST", "F.ID"}, {"-1", "-1"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  // Index 0 is the study vector scheme, the first one added above.
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogDidFrames, QStringLiteral("F.ID")); };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbPrint, onbSearch, onbFilters, onbDetails})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);
  // Has to come before FinishCreate, so that the combos hold their items and PrepareFilter finds
  // valid selections.
  FillFramesFilters();
  FinishCreate();
  // No filter has been changed by the user yet, so there is nothing to apply.
  acApplyFilter->SetEnabled(false);
  btnApplyFilter->SetEnabled(false);
}

// Runs at creation and again on each reload. It therefore clears or refills what it finds, and
// puts semester and category back to their first item.
void TFrameFramesList::FillFramesFilters() {
  FbCreating = true;
  // PrepareFilter takes index 0 as no restriction, so the semesters of the dictionary must be
  // added behind the item at that position.
  FillAllCombo(ofSemester);
  // Without the dictionary the combo simply offers no semesters.
  if (const auto semno = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO"))) {
    const QStringList cds = DictionaryText::Lines(semno->GetFields(QStringLiteral("cd"), false));
    const QStringList names = DictionaryText::Lines(semno->GetFields(QStringLiteral("nme"), false));
    // Codes and names come as two separate lists matched by line, and the loop ends with the
    // shorter one. The code becomes the item's key, which PrepareFilter converts to a number.
    for (int i = 0; i < cds.size() && i < names.size(); ++i) ofSemester->AddItem(names[i].trimmed(), cds[i].trimmed());
  }
  ofSemester->SetItemIndex(0);
  FillMajorsTreeCombo(ocbMajors);
  ocbCategory->Clear();
  ocbCategory->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  // PrepareFilter looks at the index of this item, not at its key, so a further category needs a
  // condition of its own there.
  ocbCategory->AddItem(QStringLiteral("RAMÓWKA właściwa"), QStringLiteral("1"));
  ocbCategory->SetItemIndex(0);
  FillAllDictionaryCombo(ocbBranch, QStringLiteral("DIC_BRANCH"));
  FillAllDictionaryCombo(ocbSTyp, QStringLiteral("DIC_STYP"));
  FillAllDictionaryCombo(ocbSSys, QStringLiteral("DIC_SSYS"));
  TStringList ids, names, shorts;
  // The key is the number of the MEAN column; PrepareFilter appends it to the name, so key 3 tests
  // MEAN3.
  for (int i = 1; i <= 8; ++i) {
    ids.Add(QString::number(i));
    names.Add(QStringLiteral("Średnia %1").arg(i));
    shorts.Add(QStringLiteral("śr.%1").arg(i));
  }
  ofMeanNo->InitItems(ids, names, shorts, nullptr);
  TLigGrid* g = ogDidFrames;
  SetMajorLevelColumns(g);
  SetDictionaryColumn(g, QStringLiteral("BRANCH"), QStringLiteral("DIC_BRANCH"));
  SetDictionaryColumn(g, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
  SetDictionaryColumn(g, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
  FbCreating = false;
}

// The filters are refilled first because PrepareFilter reads them. The grid thus gets the
// condition for the reset filters before the base class reloads.
void TFrameFramesList::ReloadConfig() {
  FillFramesFilters();
  ogDidFrames->SetSQL_Filter(PrepareFilter());
  TDidListFrame::ReloadConfig();
}

// Collects the parts, each led by " and ", and cuts off the first five characters at the end. With
// semester 3 alone the result is "(F.SEMNO_LO<=3 and F.SEMNO_HI>=3)", which JoinFilter receives.
// No choice at all gives it an empty string.
QString TFrameFramesList::PrepareFilter() const {
  QString w;
  try {
    // The brackets are essential: the category and the means are chains of "or", which would
    // otherwise bind more weakly than the "and" between the parts. An empty part adds nothing.
    const auto add = [&w](const QString& APart) {
      if (!APart.isEmpty()) w += QStringLiteral(" and (%1)").arg(APart);
    };
    add(MajorsTreeCondition(ocbMajors, QStringLiteral("F."), true));
    add(ZeroOrKeyCondition(ocbBranch, QStringLiteral("F.BRANCH")));
    add(ZeroOrKeyCondition(ocbSTyp, QStringLiteral("F.STYP")));
    add(ZeroOrKeyCondition(ocbSSys, QStringLiteral("F.SSYS")));
    if (ofSemester->ItemIndex() > 0) {
      // Both bounds are inclusive: a definition from 2 to 5 is kept for semesters 2 and 5, but not
      // for 6.
      const int sem = ofSemester->SelectedKey().toInt();
      add(QStringLiteral("F.SEMNO_LO<=%1 and F.SEMNO_HI>=%1").arg(sem));
    }
    // One positive requirement among hours, courses and credit points is enough. Both 0 and the
    // unset value -1 fail the test.
    if (ocbCategory->ItemIndex() > 0) add(QStringLiteral("F.HRVALUE>0 or F.NVALUE>0 or F.CPVALUE>0"));
    QString means;
    // With nothing ticked the pointer is null and the loop is skipped. Several ticks widen the
    // result: 2 and 5 keep the rows that have either mean set.
    if (const std::unique_ptr<TStringList> keys = ofMeanNo->NoneChecked() ? nullptr : ofMeanNo->SelectedItemsKeys())
      for (int i = 0; i < keys->Count(); ++i)
        means += QStringLiteral(" or MEAN%1='%2'").arg((*keys)[i].trimmed().toInt()).arg(DBCharTrue());
    // Drops the leading " or ", four characters, before the chain is put in brackets.
    if (means.startsWith(QStringLiteral(" or "))) means.remove(0, 4);
    add(means);
    // An empty FrameCODE leaves the list open to the definitions of all frames.
    if (!FrameCODE.trimmed().isEmpty()) w += QStringLiteral(" and (F.FRM_CD=%1)").arg(DidQuoted(FrameCODE.trimmed()));
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  if (w.startsWith(QStringLiteral(" and "))) w.remove(0, 5);
  return JoinFilter(w);
}

// The details panel can be switched off, and lTITLE is null until AddDetails has run.
void TFrameFramesList::ShowDetails() {
  if (!FPanelDetails || !lTITLE) return;
  const int row = ogDidFrames->CurrentRow();
  // Without a current row the text is emptied, so that the title of an earlier row doesn't stay
  // behind.
  if (row < 0) {
    lTITLE->SetCaption(QString());
    return;
  }
  // Takes the display text, not the cell value, because both columns are composed by the grid and
  // carry its translations, such as "#" for an empty course code.
  lTITLE->SetCaption(ogDidFrames->GetCellDisplayText(QStringLiteral("MERG_CODE"), row) + QStringLiteral(": ") +
                     ogDidFrames->GetCellDisplayText(QStringLiteral("MERG_SNAME"), row));
}

// Inserting works on an empty list as well; only editing needs a current row.
void TFrameFramesList::OpenEditor(bool AInsert) {
  if (ReadOnly) return;
  TLigGrid* g = ogDidFrames;
  const int row = g->CurrentRow();
  if (!AInsert && row < 0) return;
  auto* editor = Make<TfrmDidFramesAE>(this);
  // Frees the editor on every way out, exceptions included.
  auto free = qScopeGuard([editor] { editor->Free(); });
  editor->WinType = AInsert ? wtAdd : wtEdit;
  editor->LigGrid = g;
  // "-1" stands for a row that doesn't exist yet, and the frame code says where it will belong. An
  // existing row is found by its ID, so no frame code is passed.
  if (AInsert) editor->ReadFromTable(QStringLiteral("-1"), FrameCODE.trimmed());
  else editor->ReadFromTable(g->GetCell(QStringLiteral("ID"), row).trimmed(), QString());
  editor->ShowModal();
}

void TFrameFramesList::DeleteCurrent() {
  if (ReadOnly) return;
  const int row = Grid->CurrentRow();
  if (row < 0) return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                  "[red][b]nieodwracalna[/b][/red]!")))
    return;
  // The ID goes into the condition as a number and needs no quoting. The grid is refreshed whether
  // or not the deletion succeeded.
  if (!SQL::Delete(QStringLiteral("D_FRAMES"),
                   QStringLiteral("ID=%1").arg(Grid->GetCell(QStringLiteral("ID"), row).trimmed().toInt())))
    MsgError(QStringLiteral("Usunięcie kursu z definiji ramówki nie powiodło się!"));
  Grid->Refresh();
}

void TFrameFramesList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Set up before the first variable is stored, so the early returns below and an exception also
  // leave no variables of the group behind.
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kFrameVars); });
  // Uses the grid's own table and field list, so the aliases in the grid's selection condition
  // resolve here too.
  TDbTable t(kFramesTable, kFramesFields, QStringLiteral("F.ID"), ogDidFrames->SQL_SelectionWhere(),
             ogDidFrames->SortSchemeList()->Count() > 0 ? QStringLiteral("F.ID") : QString());
  t.SetTableMode(tmSimple);
  if (!t.ReadFromTable(QStringLiteral("Odczyt danych..."))) return;
  if (t.Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do druku."));
    return;
  }
  // The last argument renames the two SNAME fields, which would otherwise claim the same variable
  // name.
  AddDBListsFromDBTable(&t, QString(), kFrameVars, QStringLiteral("---"),
                        QStringLiteral("O.SNAME=OFR_SNAME,B.SNAME=BLK_SNAME"));
  store.AddVariableString(QStringLiteral("FRAME_CODE"), FrameCODE, kFrameVars);
  store.AddVariableString(QStringLiteral("FRAME_NAME"), FrameName, kFrameVars);
  store.AddVariableString(QStringLiteral("PRN_FRAME_WHERE"), ogDidFrames->SQL_SelectionWhere(), kFrameVars);
  // Gathers the short names of the units above and including the frame's owner. For owner 1:2:3
  // the entries 1:0:0, 1:2:0 and 1:2:3 match, while 1:4:0 and 1:2:5 don't. They are joined with
  // colons in the order of the dictionary.
  QStringList owner;
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic) {
      const TStudyVector& v = e->DidUnitVector;
      if (v.FUniversity != FrameDUnv) continue;
      // The tests for a nonzero FrameDFac and FrameDIns restrict the two lower levels to owners
      // that actually have them.
      if ((v.FFaculty == 0 && v.FInstitute == 0) || (FrameDFac != 0 && v.FFaculty == FrameDFac && v.FInstitute == 0) ||
          (FrameDIns != 0 && v.FFaculty == FrameDFac && v.FInstitute == FrameDIns))
        owner << e->Short.trimmed();
    }
  store.AddVariableString(QStringLiteral("FRAME_OWNER"), owner.join(u':'), kFrameVars);
  TOOL_ChooseTemplAndPrint(GetParentForm(this), QStringLiteral("4"), QStringLiteral("19"), 0);
}
