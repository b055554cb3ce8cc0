/*
 * Fills two tabs of the student edit window: the list of a student's dissertations with a detail
 * panel, and the list of events reported for him by a group operation. On the first, a change of
 * the current row loads the dissertation through the gateway and hands it to the three Render
 * methods, while the combo box and its button create a new one. On the second, ShowImportErrors
 * picks the student's entries and FillErrorsTab turns them into grid rows with a button each. The
 * controls belong to the window W; this object keeps pointers to them and its handlers capture it,
 * so it has to stay alive while they can fire.
 */
#include "students/editwindow/taEwdStudentDiplomas.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/core/DateTime.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Print.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/exchange/Polon.ReportEntries.h"

namespace {

// Every print variable made here goes under this group name, which lets them be removed together
// after printing.
const QString PrintGroup = QStringLiteral("VARGRP_EWD_ACTION");

QString DicName(const char* ADictionary, int AID) {
  return TDicLibrary::Instance().GetDictionary(QString::fromLatin1(ADictionary))->GetByID(AID)->Name;
}

// The column gets three lists matched by position: IDs, names and shortcuts. All three are asked
// for with the same WithZero and AllEntries arguments, because a difference would shift names
// against IDs.
void DictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const char* ADictionary) {
  const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(ADictionary));
  AGrid->SetColumnDataTypeDictionary(AColumn, d->IDs(WithZero, AllEntries), d->Names(WithZero, AllEntries, false),
                                     d->Shortcuts(WithZero, AllEntries, false), dcdShowPickListItems);
}

// The text stored for "false", used to keep rows marked in DEL out of the grid.
QString FalseChar() { return Bool2Char(false); }

}  // namespace

TEwdStudentDiplomas::TEwdStudentDiplomas(TfrmStudentAE* AWindow, TLigAdvPages* AStudyCourse) : W(AWindow) {
  tsDissertations = Make<TLigAdvPage>(W);
  tsDissertations->SetName(QStringLiteral("tsDissertations"));
  tsDissertations->SetAdvPages(AStudyCourse);
  tsDissertations->SetCaption(QStringLiteral("Dyplomowania"));
  TLigAdvPage* page = tsDissertations;

  pDissTop = PlaceControl<TLigPanel>(W, page, "pDissTop", 0, 0, 1000, 30);
  pDissTop->SetAlign(alTop);
  ligNavDissertations = PlaceControl<TLigNav>(W, pDissTop, "ligNavDissertations", 4, 0, 60, 30);
  // The built-in insert, delete and edit actions are switched off and only the print button is
  // shown, since records are created and edited through the combo box and its button instead.
  ligNavDissertations->DefaultActionInsert = ligNavDissertations->DefaultActionDelete =
      ligNavDissertations->DefaultActionEdit = false;
  ligNavDissertations->SetVisibleButtons(NavBit(onbPrint));
  ligNavDissertations->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { ligNavDissertationsButtonClick(AButton); };

  pDissBottom = PlaceControl<TLigPanel>(W, page, "pDissBottom", 0, 566, 1000, 34);
  pDissBottom->SetAlign(alBottom);
  ocbDissertations = PlaceControl<TLigComboBox>(W, pDissBottom, "ocbDissertations", 4, 6, 460, 21);
  ocbDissertations->SetCaption(QStringLiteral("Dyplomowania :"));
  ocbDissertations->SetCtX(110);
  ocbDissertations->OnChange = [this](TObject*) { ocbDissertationsChange(); };
  btnDissertationExecute = PlaceControl<TLigBitBtn>(W, pDissBottom, "btnDissertationExecute", 470, 4, 100, 25);
  btnDissertationExecute->SetCaption(QStringLiteral("Wykonaj"));
  btnDissertationExecute->SetEnabled(false);
  btnDissertationExecute->OnClick = [this](TObject*) { btnDissertationExecuteClick(); };

  pDissDetails = PlaceControl<TLigPanel>(W, page, "pDissDetails", 560, 30, 440, 536);
  pDissDetails->SetAlign(alRight);
  lGeneral = PlaceControl<TLigLabel>(W, pDissDetails, "lGeneral", 4, 4, 300, 18);
  lGeneral->SetCaption(QStringLiteral("Podstawowe"));
  sgGeneral = PlaceControl<TLigStringGrid>(W, pDissDetails, "sgGeneral", 4, 22, 432, 150);
  lDetails = PlaceControl<TLigLabel>(W, pDissDetails, "lDetails", 4, 178, 300, 18);
  lDetails->SetCaption(QStringLiteral("Szczegóły"));
  sgDetails = PlaceControl<TLigStringGrid>(W, pDissDetails, "sgDetails", 4, 196, 432, 260);
  for (TLigStringGrid* g : {sgGeneral, sgDetails}) {
    g->SetColCount(2);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetRowCount(0);
    g->SetColWidths(0, 130);
  }
  sgGeneral->SetColWidths(1, 200);
  // The value column takes what is left of the grid beside the 130 wide name column: 432 - 130 - 5
  // = 297.
  sgDetails->SetColWidths(1, sgDetails->Width() - 130 - 5);
  lThesisCaption = PlaceControl<TLigLabel>(W, pDissDetails, "lThesisCaption", 4, 462, 300, 18);
  lThesisCaption->SetCaption(QStringLiteral("Temat pracy"));
  lThesis = PlaceControl<TLigLabel>(W, pDissDetails, "lThesis", 4, 480, 432, 50);
  lThesis->SetCaption(QString());
  lThesis->SetWordWrap(true);

  ogDissertations = PlaceControl<TLigGrid>(W, page, "ogDissertations", 0, 30, 560, 536);
  ogDissertations->SetAlign(alClient);
  TLigGrid* g = ogDissertations;
  const QString columns = QStringLiteral("ID,ORDINAL_NO,DISSERTATION_TYPE,SEM");
  g->SetGridColumns(columns, QString(), QStringLiteral("ID,Nr,Operacja,Semestr"));
  // The SQL fields are matched to the grid columns by position, so both lists must keep the same
  // order.
  g->DefineSQL_Fields(QStringLiteral("D.ID, D.ORDINAL_NO, D.DISSERTATION_TYPE, D.SEM"), columns);
  g->SQL_Table = QStringLiteral("E_DISSERTATION D");
  // The ID -1 stands for "no student", so the grid has a valid filter until PaintFromRecord puts
  // in the real one.
  g->SQL_Filter = QStringLiteral("D.STUD_ID='-1' and D.DEL='%1'").arg(FalseChar());
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("ORDINAL_NO"), 50);
  g->SetColWidth(QStringLiteral("DISSERTATION_TYPE"), 200);
  g->SetColWidth(QStringLiteral("SEM"), 150);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("ID"), {"ID"}, {"D.ID"}, {"-1"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(ligNavDissertations);
  ligNavDissertations->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { ogDissertationsCurrentRowChange(); };
  // A grid hidden on another tab reads nothing: it reads when its tab shows.
  for (TLigAdvPages* pages : {W->pcZakladki, AStudyCourse}) {
    // The handler already set on the page control is kept and called first, so other code that
    // listens to page changes goes on working. Both page controls are hooked because the
    // dissertations can come into view through a change on either the outer or the inner tabs.
    TNotifyEvent previous = pages->OnChangePage;
    pages->OnChangePage = [this, previous, AStudyCourse](TObject* ASender) {
      if (previous) previous(ASender);
      if (W->pcZakladki->ActivePage() == W->tsStudyCourse && AStudyCourse->ActivePage() == tsDissertations) {
        ogDissertations->Refresh();
        ogDissertationsCurrentRowChange();
      }
    };
  }

  // The errors tab.
  TLigAdvPage* errors = W->tsErrors;
  errors->Font().SetColor(clRed);
  pErrors = PlaceControl<TLigPanel>(W, errors, "pErrors", 0, 0, 1000, 24);
  pErrors->SetAlign(alTop);
  // Kept in a field because FillErrorsTab may extend the panel's caption and ClearErrorsGrid
  // restores it from here. It must be set before the ClearErrorsGrid call below.
  FErrorsCaption = QStringLiteral("Zdarzenia napotkane podczas operacji grupowej");
  pErrors->SetCaption(FErrorsCaption);
  errorGrid = PlaceControl<TLigStringGrid>(W, errors, "errorGrid", 0, 24, 1000, 576);
  errorGrid->SetAlign(alClient);
  ClearErrorsGrid();
}

TEwdStudentDiplomas::~TEwdStudentDiplomas() = default;

// Refreshes the dictionaries behind the grid columns and rebuilds the list of operations. The list
// depends on the student's study type, so it must be rebuilt after the record changes to match the
// new student.
void TEwdStudentDiplomas::ReloadConfig() {
  DictionaryColumn(ogDissertations, QStringLiteral("DISSERTATION_TYPE"), "DIC_DISSERTATION_TYPE");
  DictionaryColumn(ogDissertations, QStringLiteral("SEM"), "DIC_SEM");
  const auto types = TPseudoDicLibrary::Instance().DissTypeDictionary();
  // Without dictionary entries the combo box keeps the items it had.
  if (!types || types->IsEmpty()) return;
  ocbDissertations->Clear();
  // The blank first item has the key 0, so making no choice reads as type 0.
  ocbDissertations->AddItem(QString(), QStringLiteral("0"));
  // With no record loaded the study type falls back to 0.
  const int styp = W->StudRec() ? W->StudRec()->GetValue(QStringLiteral("STYP")).trimmed().toInt() : 0;
  const auto studyTypes = TPseudoDicLibrary::Instance().StudyTypeDictionary();
  const int degree = studyTypes ? studyTypes->GetByID(styp)->Degree : 0;
  for (int i = 0; i < types->Count(); ++i) {
    const TDissTypeEntry* e = types->GetEntry(i);
    if (e->ID <= 0 || e->Archival) continue;
    // A Degree of 0 means the operation suits every degree. For a student of degree 2, the entries
    // with 0 and 2 are offered and those with 1 are left out.
    if (e->Degree == 0 || e->Degree == degree) ocbDissertations->AddItem(e->Name, QString::number(e->ID));
  }
  ocbDissertations->SetItemIndex(0);
  btnDissertationExecute->SetEnabled(ocbDissertations->Items().Count() > 0);
}

// Points the grid at the window's student, or at the ID -1 when no record is loaded or the window
// is not editing an existing one. The details are repainted explicitly, so they cannot keep
// showing the previous student.
void TEwdStudentDiplomas::PaintFromRecord() {
  const QString id = W->StudRec() && W->WinType == wtEdit ? W->EwdID() : QStringLiteral("-1");
  ogDissertations->SQL_Filter = QStringLiteral("D.STUD_ID='%1' and D.DEL='%2'").arg(id, FalseChar());
  ogDissertations->Refresh();
  ogDissertationsCurrentRowChange();
}

void TEwdStudentDiplomas::ogDissertationsCurrentRowChange() {
  TDissertationPtr d;
  const int row = ogDissertations->CurrentRow();
  const auto gateway = TDissertationGatewayFactory::GetGateway();
  // CurrentRow counts data rows from 1. With an empty grid or no current row the test fails, d
  // stays null and the panels are emptied.
  if (gateway && W->StudRec() && row >= 1 && row <= ogDissertations->CachedRowsCurrent()) {
    // Turns the data row into a grid row by adding the fixed rows: with one fixed row, data row 3
    // is grid row 1 + 3 - 1 = 3.
    const int r = ogDissertations->FixedRows() + row - 1;
    // The dissertation is looked up by student, semester and type, not by the ID column. The two
    // cells have to give codes and not dictionary names, because toInt turns a name into 0.
    d = gateway->GetDissertation(
        W->EwdID().toInt(), ogDissertations->GetCell(QStringLiteral("SEM"), r).trimmed().toInt(),
        ogDissertations->GetCell(QStringLiteral("DISSERTATION_TYPE"), r).trimmed().toInt(), true);
  }
  // An empty dissertation is treated like a missing one. The Render methods take null as "show
  // nothing", so all three are called in either case.
  const TDissertation* shown = d && !IsEmptyDissertation(d.get()) ? d.get() : nullptr;
  RenderGeneral(shown);
  RenderDetails(shown);
  RenderThesis(shown);
}

void TEwdStudentDiplomas::EmptyGrid(TLigStringGrid* AGrid) {
  AGrid->ClearCells();
  AGrid->SetRowCount(0);
}

// Appends by growing the grid one row at a time, which also works from the zero rows EmptyGrid
// leaves.
void TEwdStudentDiplomas::AddRow(TLigStringGrid* AGrid, const QString& AName, const QString& AValue) {
  const int r = AGrid->RowCount();
  AGrid->SetRowCount(r + 1);
  AGrid->SetCells(0, r, AName);
  AGrid->SetCells(1, r, AValue);
}

void TEwdStudentDiplomas::RenderGeneral(const TDissertation* D) {
  EmptyGrid(sgGeneral);
  if (!D) return;
  AddRow(sgGeneral, QStringLiteral("Operacja"), DicName("DIC_DISSERTATION_TYPE", D->DissertationType));
  AddRow(sgGeneral, QStringLiteral("Semestr"), DicName("DIC_SEM", D->Semester));
  AddRow(sgGeneral, QStringLiteral("Numer kolejny"), D->OrdinalNumber);
  AddRow(sgGeneral, QStringLiteral("Uzyskany tytuł"), DicName("DIC_DEGREE", D->Degree));
  AddRow(sgGeneral, QStringLiteral("Nr dyplomu"), D->DiplomaNumber);
  const QString dup = D->DuplicateIssued.trimmed();
  // Both a blank value and "0" mean that no duplicate was issued; any other text counts as issued.
  AddRow(sgGeneral, QStringLiteral("Duplikaty"),
         !dup.isEmpty() && dup != QLatin1String("0") ? QStringLiteral("Wydano duplikat") : QStringLiteral("Brak duplikatów"));
}

// Lists teachers, marks and dates in that order with blank rows between the groups. One teacher,
// two marks and one date give 1 + 1 + 2 + 1 + 1 = 6 rows; with dates alone there is no blank row
// on top.
void TEwdStudentDiplomas::RenderDetails(const TDissertation* D) {
  EmptyGrid(sgDetails);
  if (!D) return;
  for (const auto& t : D->Teachers)
    AddRow(sgDetails, DicName("DIC_DISSERTATION_TCH_TYPE", t->TeacherType),
           t->Teacher->GetTeacherFormatted(QString(), nullptr, false));
  if (!D->Teachers.empty()) AddRow(sgDetails, QString(), QString());
  for (const auto& m : D->Marks) AddRow(sgDetails, DicName("DIC_DISSERTATION_MARK_TYPE", m->MarkType), m->ValueForPrint());
  if (sgDetails->RowCount() > 0) AddRow(sgDetails, QString(), QString());
  for (const auto& d : D->Dates)
    AddRow(sgDetails, DicName("DIC_DISSERTATION_DATE_TYPE", d->DateType), DateToStr(d->DateValue));
}

void TEwdStudentDiplomas::RenderThesis(const TDissertation* D) {
  // A missing dissertation or one without a thesis blanks the label, so the title of the row shown
  // before does not stay.
  lThesis->SetCaption(D && D->Thesis ? D->Thesis->Title : QString());
}

void TEwdStudentDiplomas::ligNavDissertationsButtonClick(int AButton) {
  if (AButton != onbPrint) return;
  const auto gateway = TDissertationGatewayFactory::GetGateway();
  if (!gateway) return;
  // Reads with the grid's own selection and sort order, so the printout has the same rows in the
  // same order as the user sees.
  std::unique_ptr<TDbTable> table =
      gateway->GetDataForPrinting(ogDissertations->SQL_SelectionWhere(), ogDissertations->SQL_Order());
  // The destructor clears the group on every way out from here on, including an exception. It runs
  // at the end of the method, after printing, because the templates need the variables until then.
  struct TRemoveGroup {
    ~TRemoveGroup() { VariableCUBE().RemoveVariablesInGroup(PrintGroup); }
  } remove;
  if (!table) return;
  AddDBListsFromDBTable(table.get(), QString(), PrintGroup, QStringLiteral("---"), QString());
  // The hook is optional; when nobody has set it, the print uses only the variables taken from the
  // table.
  if (AddDissertationPrintVariablesHook) AddDissertationPrintVariablesHook(table.get(), PrintGroup);
  TOOL_ChooseTemplAndPrint(W, QStringLiteral("1"), QStringLiteral("2"), 0);
}

void TEwdStudentDiplomas::ocbDissertationsChange() {
  btnDissertationExecute->SetEnabled(ocbDissertations->Items().Count() > 0);
}

// Copies the student's identity and study vector from the window's record, so values edited but
// not yet saved are included. Blank or non-numeric text becomes 0 in the number fields. Without a
// record the result is returned as constructed.
TStudentBasicData TEwdStudentDiplomas::GetBasicData() const {
  TStudentBasicData b;
  const TDbRecord* r = W->StudRec();
  if (!r) return b;
  const auto text = [r](const char* AField) { return r->GetValue(QString::fromLatin1(AField)).trimmed(); };
  const auto number = [&text](const char* AField) { return text(AField).toInt(); };
  b.ID = number("ID");
  b.Album = number("ALBUM");
  b.Name = text("NAME");
  b.Forename = text("FORENAME");
  b.Forename2 = text("FORENAME2");
  b.Email = text("EMAIL");
  b.Pesel = text("PESEL");
  TStudyVector& v = b.StudentVector;
  v.FUniversity = number("UNV");
  v.FFaculty = number("FAC");
  v.FMajor = number("MJR");
  v.FSpeciality = number("SPC");
  v.FSpecialization = number("SPZ");
  v.FBranch = number("BRANCH");
  v.FStudyType = number("STYP");
  v.FStudySystem = number("SSYS");
  v.FProfile = number("PROFILE");
  b.Degno = number("DEGNO");
  b.Semno = number("SEMNO");
  b.Yearno = number("YEARNO");
  b.Finno = text("FINNO");
  return b;
}

void TEwdStudentDiplomas::btnDissertationExecuteClick() {
  const int type = ocbDissertations->SelectedKey().toInt();
  // Without settings the current semester is passed as 0.
  const int sem = TASettings() ? TASettings()->CurSem.trimmed().toInt() : 0;
  TDissertationPtr d = CreateStudentDissertation(GetBasicData(), sem, type);
  // Nothing was created or found, so neither a window nor a refresh follows.
  if (!d || IsEmptyDissertation(d.get())) return;
  // Temporary decides the window: a lasting dissertation opens for editing, a temporary one goes
  // through the add window, whose result decides whether it is kept.
  if (!d->Temporary) {
    if (ShowDissertationEditHook) ShowDissertationEditHook(W, d);
  } else {
    // A missing hook counts as a cancelled window, so an incomplete temporary dissertation is
    // still removed.
    const TModalResult result = ShowDissertationAddHook ? ShowDissertationAddHook(W, d) : mrCancel;
    // Cancelling removes the dissertation only while it is incomplete; one that is already
    // complete stays.
    if (result != mrOk && !d->DissertationComplete()) DeleteStudentDissertation(d);
  }
  // Runs after both branches, since either window may have changed the list as well as the
  // dissertation shown beside it.
  ogDissertations->Refresh();
  ogDissertationsCurrentRowChange();
}

// ------------------------------------------------------------ report errors

void TEwdStudentDiplomas::ClearErrorsGrid() {
  // The buttons are freed together with the entries, because each click handler looks up its entry
  // in FEntries by index and must not outlive it.
  for (TLigBitBtn* b : ErrorButtons) b->Free();
  ErrorButtons.clear();
  FEntries.clear();
  errorGrid->ClearCells();
  errorGrid->SetColCount(5);
  errorGrid->SetRowCount(1);
  // Row 0 holds the headers and stays fixed, as do the first two columns, the ordinal number and
  // the action.
  errorGrid->SetFixedRows(1);
  errorGrid->SetFixedCols(2);
  const int widths[] = {30, 100, 70, 70};
  for (int c = 0; c < 4; ++c) errorGrid->SetColWidths(c, widths[c]);
  // The message column gets the remaining width, 1000 - 30 - 100 - 70 - 70 - 10 = 720 at the
  // initial size, and at least 50 in a narrow window.
  errorGrid->SetColWidths(4, std::max(errorGrid->Width() - 30 - 100 - 70 - 70 - 10, 50));
  const char* const headers[] = {"L.p.", "Akcja", "Kod zdarzenia", "Poziom", "Komunikat"};
  for (int c = 0; c < 5; ++c) errorGrid->SetCells(c, 0, QString::fromUtf8(headers[c]));
  pErrors->SetCaption(FErrorsCaption);
}

// The tab is hidden and emptied first, so each early return leaves no events of a student shown
// before. It becomes visible only when the map has entries under the ID of the current record.
void TEwdStudentDiplomas::ShowImportErrors(const TErrorMap* AMap) {
  W->tsErrors->SetTabVisible(false);
  ClearErrorsGrid();
  if (!AMap || !W->StudRec()) return;
  bool ok = false;
  const int id = W->StudRec()->GetValue(QStringLiteral("ID")).trimmed().toInt(&ok);
  // An ID that is not a number is not looked up at all, since toInt would turn it into 0.
  const std::vector<TReportEntry>* entries = ok ? AMap->Find(id) : nullptr;
  if (!entries || entries->empty()) return;
  W->tsErrors->SetTabVisible(true);
  for (int i = 0; i < W->pcZakladki->PageCount(); ++i)
    if (W->pcZakladki->GetPage(i) == W->tsErrors) TfrmStudentAE::LastPageIndex = i;
  // ClearErrorsGrid has already run at this point. FillErrorsTab relies on that, as it only adds
  // buttons and never removes old ones.
  FillErrorsTab(*entries);
}

void TEwdStudentDiplomas::FillErrorsTab(const std::vector<TReportEntry>& AEntries) {
  // The entries are copied, so the buttons do not depend on the caller's map still existing when
  // they are clicked.
  FEntries = AEntries;
  errorGrid->SetRowCount(int(AEntries.size()) + 1);
  // The first entry alone decides whether the caption says that the events may concern another
  // faculty.
  if (!AEntries.empty() && !AEntries.front().IsMatched())
    pErrors->SetCaption(FErrorsCaption + QStringLiteral(" (mogą dotyczyć innego fakultetu)"));
  for (int i = 0; i < int(AEntries.size()); ++i) {
    const TReportEntry& e = AEntries[size_t(i)];
    // Row 0 is the header, so entry i is shown in row i + 1. The same number serves as the ordinal
    // and makes the button's name unique.
    const int r = i + 1;
    errorGrid->SetCells(0, r, QString::number(r));
    errorGrid->SetCells(1, r, e.action.KindName());
    errorGrid->SetCells(2, r, e.errorCode);
    errorGrid->SetCells(3, r, e.ErrorLevelName());
    errorGrid->SetCells(4, r, e.errorMsg);
    auto* b = Make<TLigBitBtn>(W);
    b->SetName(QStringLiteral("btnErrorAction%1").arg(r));
    b->SetParent(W->tsErrors);
    b->SetCaption(e.action.KindName());
    // Only an action of the kind rakAssign can be run from here; the other buttons just show the
    // action's name.
    b->SetEnabled(e.action.kind == rakAssign);
    // Captures the index by value. A reference to i or e would no longer be valid when the click
    // comes.
    b->OnClick = [this, i](TObject*) {
      const TReportEntry& entry = FEntries[size_t(i)];
      entry.action.Execute(entry.tarvoID, entry.objectType, entry.errorCode);
    };
    ErrorButtons.push_back(b);
  }
  // Placed after the loop, when every row and button exists.
  PlaceErrorButtons();
}

// Moves button i over its cell in row i + 1. It depends on ErrorButtons keeping the order of the
// entries.
void TEwdStudentDiplomas::PlaceErrorButtons() {
  for (int i = 0; i < int(ErrorButtons.size()); ++i) {
    // Over the cell of the column "Akcja", on the tab that holds the grid.
    const TRect cell = errorGrid->CellRect(1, i + 1);
    // CellRect is relative to the grid while the buttons are children of the tab, so the grid's
    // position is added: with the grid at top 24, a cell at 20 puts its button at 44.
    ErrorButtons[size_t(i)]->SetBounds(errorGrid->Left() + cell.Left, errorGrid->Top() + cell.Top,
                                       cell.Right - cell.Left, cell.Bottom - cell.Top);
  }
}
