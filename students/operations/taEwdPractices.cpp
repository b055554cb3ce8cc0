/*
 * Runs the page "Praktyki" of the student window: a grid of the student's E_PRACTICES rows with a
 * detail panel, a firm panel and two comment memos below it. PaintFromRecord points the grid at
 * the student, and moving through the grid copies the current row into the controls through
 * CurrentRowChange. The navigator moves the page between browsing and editing: Start opens the
 * panels, and Post or Abort returns to browsing and reloads the grid. FEditMode is the shared
 * switch: while it is not wtNone, CurrentRowChange leaves the controls alone, so it has to be
 * reset before the row is shown again. FFirmID and FRowKind hold the firm and kind that the
 * controls alone cannot give back. ReloadConfig fills the combos and, in week-length mode, swaps
 * the dates for a length and hours.
 */
#include "students/operations/taEwdPractices.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taStudentFields.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/operations/taEwdStudentInfo.h"

namespace {

// Paired by position with PracticeColumns in DefineSQL_Fields: sixteen expressions here, sixteen
// names there. A field added to one list needs its name at the same place in the other, or later
// columns read the wrong data. The "P." prefix matches the alias in SQL_Table.
const char* const PracticeFields =
    "P.ID, P.STUD_ID, P.FIRM_ID, P.KIND, P.DATE_FROM, P.DATE_TO, P.MARK, P.COMMENTS,P.COMMENTS_ENG, P.CONTRACT_NO, "
    "P.CARER_NAME, P.SEMNO, P.ZALICZONO, P.ZREALIZOWANO, P.SUPLEMENT, P.TARGET";
// The names under which Cell reads the row, so a rename here must be followed in CurrentRowChange,
// InitPractGrid and the week-length column lists of ReloadConfig.
const char* const PracticeColumns =
    "ID,STUD_ID,FIRM_ID,KIND,DATE_FROM,DATE_TO,MARK,COMMENTS,COMMENTS_ENG,CONTRACT_NO,CARER_NAME,SEMNO,ZALICZONO,"
    "ZREALIZOWANO,SUPLEMENT,TARGET";
const char* const DeleteQuestion =
    "[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest [red][b]nieodwracalna[/b][/red]!";
// Placeholder of the firm labels when built, and of the address and director when the firm cannot
// be read.
const QString NoFirm = QStringLiteral("- - -");
// The printout's read of the chosen practices with their students and firms.
const char* const PracticePrintFields =
    "P.ID, P.KIND, P.DATE_FROM, P.DATE_TO, P.MARK, P.COMMENTS, P.COMMENTS_ENG, P.CONTRACT_NO, P.SUPLEMENT, "
    "P.CARER_NAME, P.SEMNO, P.ZALICZONO, P.ZREALIZOWANO, S.NAME, S.FORENAME, S.SEX, S.ALBUM, S.FAC, S.MJR, S.SPC, "
    "S.SSYS, S.STYP, S.YEARNO, S.AUDITING_STUDENT, PA_STREET, PA_PLACE, PA_ZIP, SS_NAME, SS_PLACE, F.NAME1, F.NAME2, "
    "F.ADDRES, F.BOSS_NAME, F.NIP";

QString U8(const char* A) { return QString::fromUtf8(A); }
// Trimmed value of a column in the grid's current row. A database null comes back as an empty
// string, so callers need to test for emptiness only.
QString Cell(TLigGrid* AGrid, const char* AColumn) {
  const QString v = AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
  return IsNULL(v) ? QString() : v;
}

TLigComboBox* Combo(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
                    const char* ACaption) {
  auto* c = PlaceControl<TLigComboBox>(AOwner, AParent, AName, ALeft, ATop, AWidth, 21);
  c->SetCaption(U8(ACaption));
  c->SetCtX(100);
  return c;
}
// A length limit of zero or less leaves the edit's own limit as it is.
TLigEdit* Edit(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
               const char* ACaption, int AMaxLength) {
  auto* e = PlaceControl<TLigEdit>(AOwner, AParent, AName, ALeft, ATop, AWidth, 21);
  e->SetCaption(U8(ACaption));
  e->SetCtX(100);
  if (AMaxLength > 0) e->SetMaxLength(AMaxLength);
  return e;
}

}  // namespace

// Builds the page once. The controls take the window as owner, while their handlers capture this
// object, so it must stay alive as long as they can raise events. The combos stay unfilled until
// ReloadConfig, and the grid's filter is replaced by PaintFromRecord when a student is shown.
TEwdPractices::TEwdPractices(TfrmStudentAE* AWindow, TLigAdvPages* APages) : W(AWindow) {
  Page = Make<TLigAdvPage>(W);
  Page->SetName(QStringLiteral("tsPractices"));
  Page->SetAdvPages(APages);
  Page->SetCaption(QStringLiteral("Praktyki"));

  auto* bottom = PlaceControl<TLigPanel>(W, Page, "pPractBottom", 0, 300, 1000, 300);
  bottom->SetAlign(alBottom);
  bottom->SetCaption(QString());
  gbDetails = PlaceControl<TLigGroupBox>(W, bottom, "gbPractDetails", 4, 2, 640, 180);
  gbDetails->SetCaption(U8("Szczegóły"));
  // Name and code combos of one practice kind. They are kept on the same index by the select and
  // exit handlers below, which works because ReloadConfig fills both from the same list of ids.
  ocbPractKind = Combo(W, gbDetails, "ocbPractKind", 134, 18, 496, "");
  ocbPractKind->SetCtX(0);
  ocbPractKindLU = Combo(W, gbDetails, "ocbPractKindLU", 8, 18, 122, "Rodzaj :");
  ocbPractKindLU->SetCtX(64);
  odpDateFrom = PlaceControl<TLigDatePicker>(W, gbDetails, "odpDateFrom", 8, 44, 210, 21);
  odpDateFrom->SetCaption(QStringLiteral("Termin od :"));
  odpDateFrom->SetCtX(100);
  odpDateTo = PlaceControl<TLigDatePicker>(W, gbDetails, "odpDateTo", 224, 44, 150, 21);
  odpDateTo->SetCaption(QStringLiteral("Do :"));
  odpDateTo->SetCtX(40);
  ocbPractMark = Combo(W, gbDetails, "ocbPractMark", 384, 44, 246, "Ocena :");
  ocbPractMark->SetCtX(60);
  cbSemno = Combo(W, gbDetails, "cbSemno", 8, 70, 300, "Semestr :");
  ocbPractTargets = Combo(W, gbDetails, "ocbPractTargets", 316, 70, 314, "Cel praktyk :");
  eContractNo = Edit(W, gbDetails, "eContractNo", 8, 96, 300, "Nr umowy :", 20);
  eCarer = Edit(W, gbDetails, "eCarer", 316, 96, 314, "Opiekun :", 50);
  eZaliczono = Edit(W, gbDetails, "eZaliczono", 8, 122, 200, "Zaliczono :", 9);
  eZrealizowano = Edit(W, gbDetails, "eZrealizowano", 216, 122, 200, "Zrealizowano :", 9);
  // Both values are whole numbers: in week-length mode they carry the length in weeks and the
  // hours. Post writes "0" for an empty one.
  for (TLigEdit* e : {eZaliczono, eZrealizowano}) e->SetDataType(edtCardinal);
  cbSuplementPract = PlaceControl<TLigCheckBox>(W, gbDetails, "cbSuplementPract", 430, 124, 150, 18);
  cbSuplementPract->SetCaption(QStringLiteral("Do suplementu:"));

  gbFirm = PlaceControl<TLigGroupBox>(W, bottom, "gbPractFirm", 650, 2, 346, 180);
  gbFirm->SetCaption(U8("Zakład pracy"));
  auto label = [this](const char* ACaptionName, const char* AName, int ATop, const char* ACaption) {
    PlaceControl<TLigLabel>(W, gbFirm, ACaptionName, 8, ATop, 70, 18)->SetCaption(U8(ACaption));
    auto* l = PlaceControl<TLigLabel>(W, gbFirm, AName, 80, ATop, 258, 18);
    l->SetCaption(NoFirm);
    return l;
  };
  lFirmName = label("lFirmNameCaption", "lFirmName", 22, "Nazwa :");
  lFAdress = label("lFAdressCaption", "lFAdress", 46, "Adres :");
  lBossName = label("lBossNameCaption", "lBossName", 70, "Dyrektor :");
  auto button = [this](const char* AName, int ALeft, const char* ACaption, const char* AHint) {
    auto* b = PlaceControl<TLigBitBtn>(W, gbFirm, AName, ALeft, 140, 104, 28);
    b->SetCaption(U8(ACaption));
    b->SetHint(U8(AHint));
    return b;
  };
  btnChooseFirm = button("btnChooseFirm", 8, "Wybierz", "Wybierz firmę z listy");
  btnFirmAdd = button("btnFirmAdd", 120, "Dodaj", "Dodaj nową firmę");
  btnFirmEdit = button("btnFirmEdit", 232, "Edytuj", "Edytuj wybraną firmę");
  btnChooseFirm->OnClick = [this](TObject*) { btnChooseFirmClick(); };
  btnFirmAdd->OnClick = [this](TObject*) { btnFirmAddClick(); };
  btnFirmEdit->OnClick = [this](TObject*) { btnFirmEditClick(); };

  pComments = PlaceControl<TLigPanel>(W, bottom, "pPractComments", 4, 186, 992, 110);
  pComments->SetCaption(QString());
  PlaceControl<TLigLabel>(W, pComments, "lPractComments", 4, 4, 200, 18)->SetCaption(U8("Uwagi w języku:"));
  pcComments = PlaceControl<TPageControl>(W, pComments, "pcPractComments", 4, 22, 984, 86);
  auto memo = [this](const char* APage, const char* AName, const char* ACaption) {
    auto* t = Make<TTabSheet>(W);
    t->SetName(QLatin1String(APage));
    t->SetPageControl(pcComments);
    t->SetCaption(U8(ACaption));
    auto* m = PlaceControl<TLigMemo>(W, t, AName, 0, 0, 976, 58);
    m->SetAlign(alClient);
    m->SetMaxLength(400);
    return m;
  };
  mComments = memo("tsPractPolish", "mComments", "polskim");
  mCommentsEng = memo("tsPractEnglish", "mCommentsEng", "angielskim");
  pcComments->SetActivePage(pcComments->Pages(0));

  // Picking from a list goes through OnSelect; typed text is resolved only on leaving the combo or
  // pressing Enter, which both run the same exit check.
  ocbPractKind->OnSelect = [this](TObject*) { ocbPractKindSelect(); };
  ocbPractKindLU->OnSelect = [this](TObject*) { ocbPractKindLUSelect(); };
  ocbPractKind->OnExit = [this](TObject*) { ocbPractKindExit(); };
  ocbPractKindLU->OnExit = [this](TObject*) { ocbPractKindLUExit(); };
  ocbPractKind->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == u'\r') ocbPractKindExit();
  };
  ocbPractKindLU->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == u'\r') ocbPractKindLUExit();
  };

  Nav = PlaceListNav(W, Page, "LigNav1");
  // Print is added to the buttons the list navigator already shows; assigning its bit alone would
  // hide the others.
  Nav->SetVisibleButtons(Nav->VisibleButtons() | NavBit(onbPrint));
  Nav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { NavButtonClick(AButton); };

  ogPractices = PlaceControl<TLigGrid>(W, Page, "ogPractices", 0, 30, 1000, 270);
  ogPractices->SetAlign(alClient);
  TLigGrid* g = ogPractices;
  g->SetGridColumns(QString::fromLatin1(PracticeColumns), QString(), QString::fromLatin1(PracticeColumns));
  g->DefineSQL_Fields(QString::fromLatin1(PracticeFields), QString::fromLatin1(PracticeColumns));
  g->SQL_Table = QStringLiteral("E_PRACTICES P");
  g->SQL_Filter = QStringLiteral("P.ID >= 0");
  g->DefineKeyColumns(QStringLiteral("ID"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Every scheme ends with ID, so rows with equal leading values keep a fixed order between
  // refreshes. The scheme at index 0, by kind and start date, is the one chosen below.
  schemes->AddScheme(U8("Wg rodzaju, daty OD"), {"KIND", "DATE_FROM", "ID"}, {"P.KIND", "P.DATE_FROM", "P.ID"},
                     {"0", "0", "0"}, {dtInteger, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(U8("Wg daty OD"), {"DATE_FROM", "ID"}, {"P.DATE_FROM", "P.ID"}, {"0", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  schemes->AddScheme(U8("Wg firmy"), {"FIRM_ID", "ID"}, {"P.FIRM_ID", "P.ID"}, {"0", "0"}, {dtInteger, dtInteger},
                     {sdAsc, sdAsc}, true);
  schemes->AddScheme(U8("Wg semestru"), {"SEMNO", "ID"}, {"P.SEMNO", "P.ID"}, {"0", "0"}, {dtInteger, dtInteger},
                     {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(Nav);
  Nav->SetLigGrid(g);
  g->SetInplaceEditing(false);
  // Fires on grid moves during an edit too; CurrentRowChange itself ignores those.
  g->OnCurrentRowChange = [this](TObject*) { CurrentRowChange(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  // The supplement glyph of the row being edited follows a click, and so
  // does "Do suplementu:"; a browsed row's glyph does not change.
  // The glyph's toggle writes the database's own Boolean characters.
  g->OnCharTrue = [] { return DBCharTrue(); };
  g->OnCharFalse = [] { return DBCharFalse(); };
  g->OnBeforeCellChange = [this](TObject*, const QString&, const QString& AColName, int, bool& Allow) {
    Allow = AColName == u"SUPLEMENT" && FEditMode == wtEdit && Cell(ogPractices, "ID") == FEditedID;
  };
  // Post takes SUPLEMENT from the check box, not from the grid, so a toggled glyph has to be
  // copied there or the save would write the old value back.
  g->OnAfterCellChange = [this](TObject*, const QString& ANewText, const QString& AColName, int) {
    if (AColName == u"SUPLEMENT") cbSuplementPract->SetChecked(Char2Bool(ANewText.trimmed()));
  };
  InitPractGrid();
  EnablePanels(false);
}

// Sets how the columns are displayed: dates, the supplement glyph, and names in place of semester
// and kind codes. ReloadConfig runs it again so that changed dictionaries reach the grid, and once
// more after it has redefined the columns.
void TEwdPractices::InitPractGrid() {
  TLigGrid* g = ogPractices;
  for (const char* d : {"DATE_FROM", "DATE_TO"})
    g->SetColumnDataTypeDateTime(QString::fromLatin1(d), QStringLiteral("yyyy-mm-dd"));
  g->SetColumnDataTypeBool(QStringLiteral("SUPLEMENT"), bdGlyphs, etClickChangeBool, QString(), QString());
  g->SetColQuickEdit(QStringLiteral("SUPLEMENT"), true);
  // Without the semester dictionary the column keeps showing its raw codes.
  if (auto semno = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")))
    g->SetColumnDataTypeDictionary(QStringLiteral("SEMNO"), semno->GetFieldsZero(QStringLiteral("cd"), true),
                                   semno->GetFieldsZero(QStringLiteral("sht"), true),
                                   semno->GetFieldsZero(QStringLiteral("nme"), true), dcdShowPickListItems);
  // Ids and names are asked for with the same WithZero and Actual arguments, so the two lists pair
  // up entry by entry.
  const auto kinds = TPseudoDicLibrary::Instance().PracticeKindDictionary();
  g->SetColumnDataTypeDictionary(QStringLiteral("KIND"), kinds->IDs(WithZero, Actual),
                                 kinds->Names(WithZero, Actual, false), kinds->Names(WithZero, Actual, false),
                                 dcdShowPickListItems);
}

// The kinds go to their first entry and the other combos to no choice. Post turns a missing mark
// or semester into the first entry of its list and a missing target into "0".
void TEwdPractices::ResetListChoices() {
  ocbPractKind->SetItemIndex(0);
  ocbPractKindLU->SetItemIndex(0);
  for (TLigComboBox* c : {ocbPractMark, cbSemno, ocbPractTargets}) c->SetItemIndex(-1);
}

void TEwdPractices::ReloadConfig() {
  const auto kinds = TPseudoDicLibrary::Instance().PracticeKindDictionary();
  const QString ids = kinds->IDs(WithZero, Actual);
  // Both kind combos get the same ids in the same order; the handlers copy an index from one to
  // the other and would pair the wrong name and code if the lists differed. The codes are stored
  // in upper case because ocbPractKindLUExit looks up the typed text in upper case.
  TOOL_FillCombo(ocbPractKind, ids, kinds->Names(WithZero, Actual, false), 0);
  TOOL_FillCombo(ocbPractKindLU, ids,
                 kinds->Fields(&TPracticeKindDictionary::Lookup, WithZero, Actual, false).toUpper(), 0);
  TOOL_FillComboFromDictionary(ocbPractMark, QStringLiteral("DIC_MARK"), false, false, false, QString(), QString(), -1);
  for (const auto& [combo, name] : {std::pair{cbSemno, "DIC_SEMNO"}, std::pair{ocbPractTargets, "DIC_PRACTICE_TARGETS"}})
    if (auto dic = TDicManager::GetInstance().GetByName(QLatin1String(name)))
      TOOL_FillCombo(combo, dic->GetFieldsZero(QStringLiteral("cd"), false), dic->GetFieldsZero(QStringLiteral("nme"), false),
                     -1);
  InitPractGrid();
  // Settings that are not available count as the mode with dates.
  FWeekLength = TASettings() && TASettings()->StudPractMode == TStudPractMode::vadWeekLength;
  if (!FWeekLength) return;
  // Week-length mode: a length and hours where the dates were.
  odpDateFrom->SetVisible(false);
  odpDateTo->SetVisible(false);
  eZaliczono->SetCaption(U8("Długość praktyki :"));
  eZaliczono->SetHint(U8("Długość praktyki w tygodniach"));
  eZrealizowano->SetCaption(U8("Ilość godzin :"));
  // Stacks the three controls 26 pixels apart: length at 44, hours at 70, mark at 96. The first
  // takes the place of the hidden date pickers.
  int top = 44;
  for (TControl* c : {static_cast<TControl*>(eZaliczono), static_cast<TControl*>(eZrealizowano),
                      static_cast<TControl*>(ocbPractMark)}) {
    c->SetBounds(8, top, 300, 21);
    top += 26;
  }
  for (TLigEdit* e : {eZaliczono, eZrealizowano}) e->SetCtX(130);
  ocbPractMark->SetCtX(130);
  cbSemno->SetBounds(316, 44, 314, 21);
  ocbPractTargets->SetBounds(316, 70, 314, 21);
  eContractNo->SetBounds(316, 96, 314, 21);
  eCarer->SetBounds(316, 122, 314, 21);
  cbSuplementPract->SetBounds(316, 150, 150, 18);
  // The seven columns of the first list take the seven captions of the third. The second list
  // names the remaining nine, so the grid still knows ID, FIRM_ID, MARK, the comments and TARGET,
  // which CurrentRowChange reads by name.
  ogPractices->SetGridColumns(QStringLiteral("KIND,CONTRACT_NO,CARER_NAME,SEMNO,ZALICZONO,ZREALIZOWANO,SUPLEMENT"),
                              QStringLiteral("ID,STUD_ID,FIRM_ID,MARK,COMMENTS,COMMENTS_ENG,DATE_FROM,DATE_TO,TARGET"),
                              U8("Rodzaj,Numer umowy,Opiekun praktyki,Semestr,Długość,Ile godz.,Suplement"));
  // The columns were just defined anew, so their display types are set again.
  InitPractGrid();
}

// Shows the practices of the window's student and drops an edit in progress. A student being added
// has no ID to filter by; the condition P.ID < 0 then matches no practice with a positive ID and
// the list stays empty.
void TEwdPractices::PaintFromRecord() {
  ogPractices->SQL_Filter = W->WinType == wtEdit && !W->EwdID().isEmpty()
                                ? QStringLiteral("STUD_ID=%1").arg(QuotedStr(W->EwdID()))
                                : QStringLiteral("P.ID < 0");
  // Must come before CurrentRowChange, which returns at once while an edit mode is set.
  FEditMode = wtNone;
  EnablePanels(false);
  ogPractices->SetGridState(gsBrowsing);
  ogPractices->Refresh();
  CurrentRowChange();
}

// Opens or closes the input controls as a group. Editing a firm also needs a chosen one, so
// FFirmID has to be current before this call; Start clears it first when adding.
void TEwdPractices::EnablePanels(bool AValue) {
  gbDetails->SetEnabled(AValue);
  pComments->SetEnabled(AValue);
  btnChooseFirm->SetEnabled(AValue);
  btnFirmAdd->SetEnabled(AValue);
  btnFirmEdit->SetEnabled(AValue && StrToIntDef(FFirmID, 0) > 0);
}

// Changes the labels only. The caller keeps FFirmID in step, since that is what Post writes.
void TEwdPractices::ShowFirm(const QString& AName, const QString& AAddress, const QString& ABoss) {
  TOOL_ShowTextInControl(lFirmName, AName, true);
  TOOL_ShowTextInControl(lFAdress, AAddress, true);
  TOOL_ShowTextInControl(lBossName, ABoss, true);
}

// Takes over the firm of a row and reads its name, address and director. An ID that is empty, zero
// or not a number means no firm: the labels are cleared and nothing is queried.
void TEwdPractices::ShowFirmOfRow(const QString& AFirmID) {
  FFirmID = AFirmID;
  if (StrToIntDef(AFirmID, 0) <= 0) {
    ShowFirm(QString(), QString(), QString());
    btnFirmEdit->SetEnabled(false);
    return;
  }
  std::unique_ptr<TDbTable> t =
      SELECTToTable(QStringLiteral("ID01070001"), QStringLiteral("C_FIRMS"), QStringLiteral("NAME1,ADDRES,BOSS_NAME|"),
                    QStringLiteral("ID=%1").arg(QuotedStr(AFirmID)), QString(), tmFullTable, 2);
  // A failed read and a firm that no longer exists look the same here. FFirmID keeps the row's
  // value, so a post still writes it, but the firm cannot be edited.
  if (!t || t->Count() == 0) {
    lFirmName->SetCaption(U8("Błąd pobierania danych!"));
    lFAdress->SetCaption(NoFirm);
    lBossName->SetCaption(NoFirm);
    btnFirmEdit->SetEnabled(false);
    return;
  }
  t->First();
  // Field numbers start at 1 and follow the select list: NAME1, ADDRES, BOSS_NAME.
  ShowFirm(t->GetFieldCurRec(1).trimmed(), t->GetFieldCurRec(2).trimmed(), t->GetFieldCurRec(3).trimmed());
  btnFirmEdit->SetEnabled(FEditMode != wtNone);
}

// Copies the grid's current row into the controls. It does nothing during an edit, because a
// refresh or a move in the grid would otherwise overwrite what the user typed, nor while the
// window is being destroyed.
void TEwdPractices::CurrentRowChange() {
  if (FEditMode != wtNone || W->Destroying()) return;
  TLigGrid* g = ogPractices;
  if (g->CachedRowsCurrent() == 0) {
    ShowFirmOfRow(QString());
    return;
  }
  ShowKind(Cell(g, "KIND"));
  // Ten characters are the date part: "2024-03-01 00:00:00" becomes "2024-03-01".
  odpDateFrom->SetIBDate(Cell(g, "DATE_FROM").left(10));
  odpDateTo->SetIBDate(Cell(g, "DATE_TO").left(10));
  ocbPractMark->SelectItemByKey(Cell(g, "MARK"));
  cbSemno->SelectItemByKey(Cell(g, "SEMNO"));
  eContractNo->SetText(Cell(g, "CONTRACT_NO"));
  eCarer->SetText(Cell(g, "CARER_NAME"));
  eZaliczono->SetText(Cell(g, "ZALICZONO"));
  eZrealizowano->SetText(Cell(g, "ZREALIZOWANO"));
  mComments->SetText(Cell(g, "COMMENTS"));
  mCommentsEng->SetText(Cell(g, "COMMENTS_ENG"));
  cbSuplementPract->SetChecked(Char2Bool(Cell(g, "SUPLEMENT")));
  ocbPractTargets->SelectItemByKey(Cell(g, "TARGET"));
  ShowFirmOfRow(Cell(g, "FIRM_ID"));
}

// A kind none of the current kinds names (none, or an archived one) leaves
// both combos without a choice, and a post keeps the row's own kind.
void TEwdPractices::ShowKind(const QString& AKind) {
  // Remembered for Post, which falls back on it when the kind combo has no choice. An empty kind
  // is stored as "0".
  FRowKind = AKind.isEmpty() ? QStringLiteral("0") : AKind;
  int at = -1;
  // Stops at the first key equal to the row's kind; without a match the index stays -1 and clears
  // both combos. A row of kind "7" that is not in the list therefore shows no kind, yet FRowKind
  // still holds "7".
  for (int i = 0; i < ocbPractKind->Items().Count() && at < 0; ++i)
    if (ocbPractKind->GetKey(i).trimmed() == FRowKind) at = i;
  ocbPractKind->SetItemIndex(at);
  ocbPractKindLU->SetItemIndex(at);
}

// ------------------------------------------------------------ kind combos

void TEwdPractices::ocbPractKindSelect() { ocbPractKindLU->SetItemIndex(ocbPractKind->ItemIndex()); }
// Copying the index is enough, as the two lists run in parallel.
void TEwdPractices::ocbPractKindLUSelect() { ocbPractKind->SetItemIndex(ocbPractKindLU->ItemIndex()); }

// Accepts a typed code only when it equals a list entry as a whole, ignoring case. Otherwise the
// code goes back to the one matching the name combo, and then the warning appears. Empty text is
// looked up like any other, unlike in ocbPractKindExit.
void TEwdPractices::ocbPractKindLUExit() {
  const int at = ocbPractKindLU->Items().IndexOf(ocbPractKindLU->Text().trimmed().toUpper());
  if (at < 0) {
    ocbPractKindLU->SetItemIndex(ocbPractKind->ItemIndex());
    MsgWarning(QStringLiteral("Podano nieprawidłowy kod rodzaju praktyki."));
    return;
  }
  ocbPractKindLU->SetItemIndex(at);
  ocbPractKind->SetItemIndex(at);
}

// Completes a typed name from its beginning, ignoring case: the first entry in list order that
// starts with the text wins and sets both combos. Empty text leaves the choice as it was. Text
// without a match puts back the name that belongs to the code combo.
void TEwdPractices::ocbPractKindExit() {
  const QString typed = ocbPractKind->Text().trimmed();
  if (typed.isEmpty()) return;
  for (int i = 0; i < ocbPractKind->Items().Count(); ++i)
    if (ocbPractKind->Items()[i].trimmed().startsWith(typed, Qt::CaseInsensitive)) {
      ocbPractKind->SetItemIndex(i);
      ocbPractKindLU->SetItemIndex(i);
      return;
    }
  ocbPractKind->SetItemIndex(ocbPractKindLU->ItemIndex());
  MsgWarning(QStringLiteral("Wpisano nieprawidłowy rodzaj praktyki."));
}

// ------------------------------------------------------------ navigator

void TEwdPractices::NavButtonClick(int AButton) {
  // Printing is handled here because the list router below is given callbacks for starting,
  // posting, aborting and deleting only.
  if (AButton == onbPrint) {
    PrintPractices();
    return;
  }
  RouteListNavButton(
      AButton, ogPractices->CachedRowsCurrent() > 0, [this](TAEWinType AMode) { Start(AMode); }, [this] { Post(); },
      [this] { Abort(); }, [this] { Delete(); });
}

// Opens an edit or an insert. A practice is stored under the student's ID, so nothing starts until
// the window edits an existing student.
void TEwdPractices::Start(TAEWinType AMode) {
  if (W->WinType != wtEdit || W->EwdID().isEmpty()) return;
  // Set before the grid changes state, so that a row change raised on the way cannot overwrite the
  // controls.
  FEditMode = AMode;
  // The row a post writes, whichever row the grid moves to meanwhile.
  FEditedID = AMode == wtEdit ? Cell(ogPractices, "ID") : QString();
  // Only an insert needs starting values; for an edit the controls already show the current row
  // from CurrentRowChange.
  if (AMode == wtAdd) {
    FRowKind = QStringLiteral("0");
    // Both dates start as today. In the mode with dates Post requires the end to be later than the
    // start, so the user has to move at least one of them before saving.
    odpDateFrom->SetDateTime(TDateTime::FromQDate(QDate::currentDate()));
    odpDateTo->SetDateTime(TDateTime::FromQDate(QDate::currentDate()));
    ocbPractKind->SetItemIndex(0);
    ocbPractKindLU->SetItemIndex(0);
    for (TLigComboBox* c : {ocbPractMark, cbSemno, ocbPractTargets}) c->SetItemIndex(-1);
    for (TLigEdit* e : {eContractNo, eCarer, eZaliczono, eZrealizowano}) e->SetText(QString());
    mComments->SetText(QString());
    mCommentsEng->SetText(QString());
    cbSuplementPract->SetChecked(true);
    ShowFirmOfRow(QString());
  }
  EnablePanels(true);
  // The navigator offers post and abort while the grid edits.
  ogPractices->SetGridState(AMode == wtAdd ? gsInserting : gsEditing);
  pcComments->SetActivePage(pcComments->Pages(0));
}

// Drops the typed values by reading the row again. The mode is reset first, or CurrentRowChange
// would keep them on screen.
void TEwdPractices::Abort() {
  FEditMode = wtNone;
  EnablePanels(false);
  ogPractices->SetGridState(gsBrowsing);
  ogPractices->Refresh();
  CurrentRowChange();
}

// Checks the input, writes the row and returns to browsing. On false during an edit, whether from
// a check or from the database, the mode and the controls stay as they are, so the user can
// correct the data and post again or abort.
bool TEwdPractices::Post() {
  if (FEditMode == wtNone) return false;
  // With visible dates both are required and the end must be strictly later: from 2024-03-01 to
  // 2024-03-01 is refused, to 2024-03-02 passes. In week-length mode the pickers are hidden, so
  // their values are not checked.
  if (!FWeekLength) {
    const QString from = odpDateFrom->IBDate().trimmed(), to = odpDateTo->IBDate().trimmed();
    if (IsEmptyOrNULL(from) || IsEmptyOrNULL(to) || odpDateTo->DateTime().Value() <= odpDateFrom->DateTime().Value()) {
      MsgWarning(U8("Niepoprawne dane praktyki!||Musisz podać datę zakończenia praktyki późniejszą niż datę "
                    "rozpoczęcia."));
      if (odpDateTo->CanFocus()) odpDateTo->SetFocus();
      return false;
    }
  }
  if (!ValidateAllControls(gbDetails) || !ValidateAllControls(pComments)) return false;
  // A mark or semester left without a choice becomes the first entry of its list. Only an empty
  // list keeps the index at -1, and the fallbacks below cover that: "0" for the semester, an empty
  // string for the mark.
  for (TLigComboBox* c : {ocbPractMark, cbSemno})
    if (c->ItemIndex() < 0 && c->Items().Count() > 0) c->SetItemIndex(0);
  // An empty number field is written as "0", not as an empty string.
  const auto number = [](TLigEdit* AEdit) {
    const QString v = AEdit->Text().trimmed();
    return v.isEmpty() ? QStringLiteral("0") : v;
  };
  const auto key = [](TLigComboBox* ACombo) {
    return ACombo->ItemIndex() < 0 ? QStringLiteral("0") : ACombo->SelectedKey().trimmed();
  };
  TUpdateInsertSQL sql;
  sql.Put(QStringLiteral("STUD_ID"), W->EwdID());
  // No firm is stored as 0, which ShowFirmOfRow reads back as no firm.
  sql.Put(QStringLiteral("FIRM_ID"), StrToIntDef(FFirmID, 0) > 0 ? FFirmID : QStringLiteral("0"));
  sql.Put(QStringLiteral("KIND"), ocbPractKind->ItemIndex() < 0 ? FRowKind : key(ocbPractKind));
  // In week-length mode both date columns are set to NULL, on an update as well as on an insert,
  // whatever the hidden pickers hold.
  if (FWeekLength || IsEmptyOrNULL(odpDateFrom->IBDate())) sql.PutNull(QStringLiteral("DATE_FROM"));
  else sql.PutDate_Str(QStringLiteral("DATE_FROM"), odpDateFrom->IBDate());
  if (FWeekLength || IsEmptyOrNULL(odpDateTo->IBDate())) sql.PutNull(QStringLiteral("DATE_TO"));
  else sql.PutDate_Str(QStringLiteral("DATE_TO"), odpDateTo->IBDate());
  sql.Put(QStringLiteral("MARK"), ocbPractMark->ItemIndex() < 0 ? QString() : ocbPractMark->SelectedKey().trimmed());
  sql.Put(QStringLiteral("COMMENTS"), mComments->Text());
  sql.Put(QStringLiteral("COMMENTS_ENG"), mCommentsEng->Text());
  sql.Put(QStringLiteral("CONTRACT_NO"), eContractNo->Text().trimmed());
  sql.Put(QStringLiteral("CARER_NAME"), eCarer->Text().trimmed());
  sql.Put(QStringLiteral("SEMNO"), key(cbSemno));
  sql.Put(QStringLiteral("ZALICZONO"), number(eZaliczono));
  sql.Put(QStringLiteral("ZREALIZOWANO"), number(eZrealizowano));
  sql.Put(QStringLiteral("SUPLEMENT"), cbSuplementPract->Checked());
  sql.Put(QStringLiteral("TARGET"), key(ocbPractTargets));
  // An insert succeeded when it returns an ID above 0. An update goes to the ID remembered by
  // Start, not to the grid's current row, which may have changed since.
  const bool ok = FEditMode == wtAdd
                      ? sql.InsertGetID(QStringLiteral("E_PRACTICES"), tfWithFooter) > 0
                      : sql.Update(QStringLiteral("E_PRACTICES"),
                                   QStringLiteral("ID=%1").arg(QuotedStr(FEditedID)), tfWithFooter);
  if (!ok) return false;
  // Browsing mode has to be back before the refresh, so that CurrentRowChange shows the values as
  // stored.
  FEditMode = wtNone;
  EnablePanels(false);
  ogPractices->SetGridState(gsBrowsing);
  ogPractices->Refresh();
  CurrentRowChange();
  return true;
}

// Works only while browsing and with a row present; refusing the question leaves everything as it
// was.
void TEwdPractices::Delete() {
  if (ogPractices->CachedRowsCurrent() == 0 || FEditMode != wtNone) return;
  if (!MsgQuestion(U8(DeleteQuestion))) return;
  Screen->SetCursor(crHourGlass);
  // Runs when the method ends, so after the delete below, even if that throws: the grid is read
  // again, the controls follow its new current row, and the cursor is put back last.
  auto restore = qScopeGuard([this] {
    ogPractices->Refresh();
    CurrentRowChange();
    Screen->SetCursor(crDefault);
  });
  SQL::Delete(QStringLiteral("E_PRACTICES"), QStringLiteral("ID=%1").arg(QuotedStr(Cell(ogPractices, "ID"))), true);
}

// ------------------------------------------------------------ firm

void TEwdPractices::btnChooseFirmClick() {
  TPickedFirm firm;
  // A hook that is not installed and a dialog that returns false both leave the current firm
  // untouched.
  if (!PickFirmHook || !PickFirmHook(W, firm)) return;
  // The choice is kept in FFirmID and shown from the dialog's own data, without another query. It
  // reaches E_PRACTICES only with Post; Abort brings the stored firm back.
  FFirmID = firm.ID.trimmed();
  ShowFirm(firm.Name, firm.Address, firm.Boss);
  btnFirmEdit->SetEnabled(FEditMode != wtNone && StrToIntDef(FFirmID, 0) > 0);
}

void TEwdPractices::btnFirmAddClick() {
  TPickedFirm firm;
  // Same course as choosing: the firm returned by the hook becomes the practice's firm, but the
  // link is written only by Post.
  if (!AddFirmHook || !AddFirmHook(W, firm)) return;
  FFirmID = firm.ID.trimmed();
  ShowFirm(firm.Name, firm.Address, firm.Boss);
  btnFirmEdit->SetEnabled(FEditMode != wtNone && StrToIntDef(FFirmID, 0) > 0);
}

void TEwdPractices::btnFirmEditClick() {
  TPickedFirm firm;
  // The hook gets the firm's ID to know what to edit. FFirmID stays the same afterwards and only
  // the labels take the returned data.
  firm.ID = FFirmID;
  if (StrToIntDef(FFirmID, 0) <= 0 || !EditFirmHook || !EditFirmHook(W, firm)) return;
  ShowFirm(firm.Name, firm.Address, firm.Boss);
}

// ------------------------------------------------------------ printout

void TEwdPractices::PrintPractices() {
  const QString group = QStringLiteral("VARGRP_E_PRACTICES");
  TVariableCUBE& cube = VariableCUBE();
  // Declared before the read, so the variables are removed on every way out, and on the normal
  // path only after the print call at the end has returned.
  auto cleanup = qScopeGuard([&cube, &group] { cube.RemoveVariablesInGroup(group); });
  // Left joins keep a practice whose firm is 0 or missing; its firm fields are then simply empty.
  // The rows come from the grid's selection, ordered by ID.
  TDbTable rows(ogPractices->SQL_Table + QStringLiteral(" LEFT JOIN E_STUDENTS S ON (S.ID=P.STUD_ID)") +
                    QStringLiteral(" LEFT JOIN C_FIRMS F ON (F.ID=P.FIRM_ID) "),
                QString::fromLatin1(PracticePrintFields), QStringLiteral("P.ID"), TOOL_GridSelectionWhere(ogPractices),
                QStringLiteral("P.ID"));
  if (!rows.ReadFromTable(QStringLiteral("Wczytywanie danych...")) || rows.Count() == 0) {
    MsgError(QStringLiteral("Nie wczytano żadnych danych.||Prawdopodobnie z powodu błędu."));
    return;
  }
  ShowWaitWindow(QStringLiteral("Przygotowywanie danych..."));
  {
    // The inner block ends before the template choice, so the wait window is gone by the time that
    // dialog opens.
    auto hide = qScopeGuard([] { HideWaitWindow(); });
    for (int c = 0; c < rows.FieldCount(); ++c) {
      // The name is taken from the same list the query was built from, so position c is the field
      // read as c + 1 below. An expression containing a comma would break this split and shift the
      // names after it.
      const QString field = QString::fromLatin1(PracticePrintFields).split(u',')[c].trimmed();
      const bool student = field.startsWith(QLatin1String("S."));
      // Variable names: "S.NAME" becomes "NAME", "P.DATE_FROM" becomes "P_DATE_FROM", and
      // "PA_STREET", which has no dot, stays as it is. "F.ADDRES" gives "F_ADDRES", which the next
      // line turns into "F_ADDRESS".
      QString name = student ? field.mid(2) : QString(field).replace(u'.', u'_');
      if (name == u"F_ADDRES") name = QStringLiteral("F_ADDRESS");
      const bool number = student && TOOL_IsEwdNumericField(name);
      TStringList values;
      // Each field walks all the rows from the start, so entry r of every variable belongs to the
      // same practice.
      rows.First();
      for (int r = 0; r < rows.Count(); ++r) {
        QString v = rows.GetFieldCurRecNoNull(c + 1).trimmed();
        // Numeric student fields get the local decimal separator: "4.5" prints as "4,5" where that
        // is a comma. Practice and firm fields are passed on unchanged.
        if (number) v.replace(u'.', FormatSettings().DecimalSeparator);
        values.Add(v);
        rows.NextRow();
      }
      cube.AddVariableDBList(name, values, group, false);
    }
  }
  // Needs the variables still in the cube, which holds because their removal waits for the end of
  // the method.
  TOOL_ChooseTemplAndPrint(W, QStringLiteral("1"), QStringLiteral("4"), 0);
}
