/*
 * Shows the cards of SELS_LEG in a grid and opens one of them in a read-only dialog. The frame
 * turns its filter controls and a base filter into one condition, hands it to the grid and has the
 * grid read again; a flag darkens the grid while the controls differ from what was last applied.
 * The grid is also the source of the dialog's data: the current row's texts, chip columns
 * included, are converted into a card object, so the dialog runs no query for the card. A host
 * creates the frame, calls DoCreate, and may then switch it to one student's cards.
 */
#include "students/exchange/taSELS.h"

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// The column, title and field lists are matched by position. The visible columns come first and
// ChipColumns follows them, so the field lists must end with the six chip fields in the same
// order: 9 + 6 = 15 fields in the full list, 6 + 6 = 12 when embedded.
const QString FullColumns = QStringLiteral(
    "STUDENT_NUMBER,FORENAME,NAME,ISSUE_DATE,DUE_DATE,EDITION_NUMBER,STATUS,STATUS_DATE,STATUS_ADDITIONAL_DATA");
const QString FullTitles = QStringLiteral(
    "Album,Imię,Nazwisko,Data wydania,Data ważności,Nr edycji,Status,Data zmiany statusu,Uwagi");
const QString EmbeddedColumns =
    QStringLiteral("ISSUE_DATE,DUE_DATE,EDITION_NUMBER,STATUS,STATUS_DATE,STATUS_ADDITIONAL_DATA");
const QString EmbeddedTitles = QStringLiteral("Data wydania,Data ważności,Nr edycji,Status,Zm. statusu,Uwagi");
const QString ChipColumns =
    QStringLiteral("CARD_ATR,CARD_MCP_ID,CHIP_SERIAL,MIFARE_SERIAL,BARCODE,STRUCTURE_VERSION");
const QString FullFields = QStringLiteral(
    "L.STUDENT_NUMBER, S.FORENAME, S.NAME, L.ISSUE_DATE, L.DUE_DATE, L.EDITION_NUMBER, L.STATUS, L.STATUS_DATE, "
    "L.STATUS_ADDITIONAL_DATA, L.CARD_ATR, L.CARD_MCP_ID, L.CHIP_SERIAL, L.MIFARE_SERIAL, L.BARCODE, "
    "L.STRUCTURE_VERSION");
const QString EmbeddedFields = QStringLiteral(
    "L.ISSUE_DATE, L.DUE_DATE, L.EDITION_NUMBER, L.STATUS, L.STATUS_DATE, L.STATUS_ADDITIONAL_DATA, L.CARD_ATR, "
    "L.CARD_MCP_ID, L.CHIP_SERIAL, L.MIFARE_SERIAL, L.BARCODE, L.STRUCTURE_VERSION");
// The album is an integer on both sides of the join.
const QString FullTable = QStringLiteral("SELS_LEG L LEFT JOIN E_STUDENTS S ON (L.STUDENT_NUMBER = S.ALBUM)");

// Drops the one empty entry that a closing line break leaves: "1\r\n2\r\n" gives two lines, and an
// empty text gives none. Empty lines in the middle stay, because IDs and names are paired by their
// position.
QStringList Lines(const QString& ACrLfList) {
  QStringList out = ACrLfList.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// The result can be null, so each caller tests it and goes on without status names.
std::shared_ptr<TSELSDictionary> Statuses() { return TPseudoDicLibrary::Instance().SELSDictionary(); }

// A text that is empty or not a whole number gives the default, so " 7 " is 7 while "A1" is
// ADefault.
int IntOr(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

// The default of -1 stands for "no date"; DateText shows it, like every value up to 0, as an empty
// text.
TDateTime DateOr(const QString& AText) { return DBStrToDateDef(AText.trimmed(), TDateTime(-1.0)); }

QString DateText(TDateTime AValue) {
  return AValue.Value() <= 0 ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue);
}

}  // namespace

// ---------------------------------------------------------------- frame

TFrameSELS::TFrameSELS(TComponent* AOwner) : TLigFrame(AOwner) {}

// Builds the controls only; the status list, the grid's columns and the first reading of data wait
// for DoCreate. The top and bottom panels take their strips and the grid, aligned to the client
// area, gets what is left, so showing or hiding a panel resizes the grid.
void TFrameSELS::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 520);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 34);
  pFilters->SetAlign(alTop);
  ofStatus = PlaceControl<TLigFilter>(this, pFilters, "ofStatus", 4, 6, 170, 22);
  ofStatus->SetCaption(QStringLiteral("Status:"));
  // Each entry holds the address of the member that receives its filter, so one loop creates all
  // three and still leaves them reachable by name for PrepareFilter.
  const struct {
    const char* Name;
    const char* Caption;
    int Left;
    TLigRangeFilter** Filter;
  } ranges[] = {{"orfStatusDate", "Zm. statusu:", 180, &orfStatusDate},
                {"orfIssueDate", "Data wydania:", 390, &orfIssueDate},
                {"orfDueDate", "Data ważności:", 600, &orfDueDate}};
  for (const auto& r : ranges) {
    auto* f = PlaceControl<TLigRangeFilter>(this, pFilters, r.Name, r.Left, 6, 204, 22);
    f->SetFilterRangeType(frDate);
    f->SetCaption(QString::fromUtf8(r.Caption));
    // The state is worked out from all controls of the panel, not just the one that changed, so
    // one filter going back to its applied value does not hide a change in another.
    f->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
    *r.Filter = f;
  }
  ofStatus->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 810, 4, 70, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetHint(QStringLiteral("Zastosowanie aktualnego filtra"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilters, "btnClearFilters", 884, 4, 112, 26);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearFilters->OnClick = [this](TObject*) { ClearFilters(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 34, 1000, 30);
  pSearch->SetAlign(alTop);
  eAlbum = PlaceControl<TLigEdit>(this, pSearch, "eAlbum", 4, 4, 180, 22);
  eAlbum->SetCaption(QStringLiteral("Album :"));
  eAlbum->SetMaxLength(15);
  eAlbum->SetHint(QStringLiteral("Klawisze CTRL+1 - wyszukiwanie po numerze albumu"));
  // Enter has to arrive in OnKeyPress to start the search instead of moving on to the next
  // control.
  eAlbum->EnterAsTab = false;
  eAlbum->OnKeyPress = [this](TObject*, QChar& AKey) {
    // Only printable characters other than digits are swallowed. Control characters, such as
    // Backspace with code 8, lie below 32 and pass.
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 0, eAlbum, gSELS, false, false);
    else if (AKey >= QChar(32) && !AKey.isDigit()) AKey = QChar(0);
  };
  eName = PlaceControl<TLigEdit>(this, pSearch, "eName", 190, 4, 280, 22);
  eName->SetCaption(QStringLiteral("Nazwisko :"));
  eName->SetMaxLength(30);
  eName->SetCharCase(ecUpperCase);
  eName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  eName->EnterAsTab = false;
  eName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 1, eName, gSELS, false, false);
  };
  pSearch->SetVisible(false);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 1000, 40);
  pBottom->SetAlign(alBottom);
  navSELS = PlaceControl<TLigNav>(this, pBottom, "navSELS", 4, 4, 520, 32);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 880, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) {
    if (TCustomForm* f = GetParentForm(this)) f->Close();
  };
  gSELS = PlaceControl<TLigGrid>(this, this, "gSELS", 0, 64, 1000, 416);
  gSELS->SetAlign(alClient);

  // The shortcuts live in a list of the owning window, where its key
  // handling finds them.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  // A frame whose owner is not a form keeps the list itself.
  ActionList = Make<TActionList>(form ? static_cast<TComponent*>(form) : this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(ActionList, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  acApplyFilter = action("acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { ApplyFilter(); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)", [this] { HideSearch(); });
  acShowFilters = action("acShowFilters", "Ctrl+3", "Zamknij panel z filtrami (Skrót: Ctrl+3)",
                         [this] { pFilters->SetVisible(!pFilters->Visible()); });
  acSearchAlbum = action("acSearchAlbum", "Ctrl+1", "", [this] { ShowSearch(eAlbum); });
  acSearchName = action("acSearchName", "Ctrl+2", "", [this] { ShowSearch(eName); });
}

// Sets up the grid for one of the two modes and can be called again when the mode changes. It
// reads no data; the caller has to refresh the grid afterwards. The embedded mode leaves out the
// student columns, and with them the join to E_STUDENTS and the album as a part of the key.
void TFrameSELS::SetGrid(bool AEmbedded) {
  TLigGrid* g = gSELS;
  g->SetGridColumns(AEmbedded ? EmbeddedColumns : FullColumns, ChipColumns,
                    AEmbedded ? EmbeddedTitles : FullTitles);
  g->DefineSQL_Fields(AEmbedded ? EmbeddedFields : FullFields,
                      (AEmbedded ? EmbeddedColumns : FullColumns) + u',' + ChipColumns);
  g->SQL_Table = AEmbedded ? QStringLiteral("SELS_LEG L") : FullTable;
  // A student with several records would list each card once per record.
  g->SQL_Distinct = sdAlways;
  g->DefineKeyColumns(AEmbedded ? QStringLiteral("EDITION_NUMBER") : QStringLiteral("STUDENT_NUMBER,EDITION_NUMBER"));
  for (const char* date : {"ISSUE_DATE", "DUE_DATE", "STATUS_DATE"})
    g->SetColumnDataTypeDateTime(QString::fromLatin1(date), QStringLiteral("yyyy-mm-dd"));
  // Shows the names in place of the stored status numbers. The texts are joined with plain line
  // feeds here, after Lines has taken the dictionary's CR LF lists apart.
  if (const auto dic = Statuses()) {
    const QString keys = Lines(dic->IDs(WithoutZero, AllEntries)).join(u'\n');
    const QString names = Lines(dic->Names(WithoutZero, AllEntries, false)).join(u'\n');
    g->SetColumnDataTypeDictionary(QStringLiteral("STATUS"), keys, names, names, dcdShowPickListItems);
  }
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // One student's cards are read in the database's order.
  g->SortSchemeRequired = !AEmbedded;
  // The lists of a scheme are parallel, one entry per sort column, so a further column needs an
  // entry in each of them. The expressions use the aliases L and S of FullTable, and S exists only
  // in the full list.
  if (!AEmbedded) {
    schemes->AddScheme(QStringLiteral("Nr albumu, Nr edycji"), {"STUDENT_NUMBER", "EDITION_NUMBER", "STATUS_DATE"},
                       {"L.STUDENT_NUMBER", "L.EDITION_NUMBER", "L.STATUS_DATE"}, {"0", " ", " "},
                       {dtInteger, dtString, dtString}, {sdAsc, sdAsc, sdAsc}, true);
    schemes->AddScheme(QStringLiteral("Nazwisko, Nr edycji"), {"NAME", "EDITION_NUMBER", "STATUS_DATE"},
                       {"S.NAME", "L.EDITION_NUMBER", "L.STATUS_DATE"}, {" ", " ", " "},
                       {dtString, dtString, dtString}, {sdAsc, sdAsc, sdAsc}, true);
    g->QuietChangeSortScheme(0);
  }
}

// Makes the frame usable and reads the full list once. It resets StudentAlbum and ends in full
// mode, so a host that embeds the frame must set the album, the mode and the base filter after
// this call.
void TFrameSELS::DoCreate() {
  // Changes reported while the status list is being filled are not the user's, and
  // SetFilterModified ignores them as long as this is set.
  FFilling = true;
  if (const auto dic = Statuses()) {
    TStringList ids, names, shorts;
    ids.AddStrings(Lines(dic->IDs(WithoutZero, AllEntries)));
    names.AddStrings(Lines(dic->Names(WithoutZero, AllEntries, false)));
    shorts.AddStrings(Lines(dic->Shortcuts(WithoutZero, AllEntries, false)));
    ofStatus->InitItems(ids, names, shorts, nullptr);
  }
  FFilling = false;
  SetGrid(false);
  // Counts the cards without the join, so several student records with one album do not raise the
  // number. The filter must therefore name columns of SELS_LEG only; a condition on S would not
  // resolve here.
  gSELS->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("L.STUDENT_NUMBER"), QStringLiteral("SELS_LEG L"), gSELS->SQL_Filter);
  };
  navSELS->SetLigGrid(gSELS);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbEdit, onbRefresh, onbSearch, onbFilters, onbDetails,
                       onbTool, onbCount})
    shown |= NavBit(b);
  // What the navigator offers of its enabled buttons: never an insert, a
  // delete, a post or an abort.
  shown &= navSELS->EnabledButtons();
  navSELS->SetVisibleButtons(shown);
  navSELS->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(int(AButton)); };
  StudentAlbum = -1;
  ApplyFilter();
}

// Hides what makes no sense for a single student and sets the grid up anew, but reads nothing.
// Follow it with ChangeSQLFilter, which applies the album's condition and refreshes. StudentAlbum
// is not set here either, though cards built from an embedded grid depend on it.
void TFrameSELS::SetEmbeddedMode(bool AValue) {
  FEmbedded = AValue;
  pFilters->SetVisible(!AValue);
  pSearch->SetVisible(false);
  btnClose->SetVisible(!AValue);
  acApplyFilter->SetEnabled(!AValue && FFilterModified);
  acShowFilters->SetEnabled(!AValue);
  SetGrid(AValue);
  const TLigButtonSet panels = NavBit(onbSearch) | NavBit(onbFilters) | NavBit(onbDetails) | NavBit(onbTool);
  // Only the four panel buttons are switched; the rest of the selection made in DoCreate is kept
  // in both directions.
  navSELS->SetVisibleButtons(AValue ? navSELS->VisibleButtons() & ~panels : navSELS->VisibleButtons() | panels);
}

// The base filter is kept apart from the controls, so clearing or changing the filters does not
// lift it. In embedded mode the query has only the table L, so the condition cannot refer to S.
void TFrameSELS::ChangeSQLFilter(const QString& AFilter) {
  FBaseFilter = AFilter;
  ApplyFilter();
}

// Each BuildFilter call extends the same text with the condition of its control. The base filter
// is added last and is skipped when blank.
QString TFrameSELS::PrepareFilter() const {
  QString where;
  ofStatus->BuildFilter(QStringLiteral("L.STATUS"), where);
  orfStatusDate->BuildFilter(QStringLiteral("L.STATUS_DATE"), where);
  orfIssueDate->BuildFilter(QStringLiteral("L.ISSUE_DATE"), where);
  orfDueDate->BuildFilter(QStringLiteral("L.DUE_DATE"), where);
  if (!FBaseFilter.trimmed().isEmpty()) where = AddWhereCondition(where, QStringLiteral(" and ") + FBaseFilter);
  return where;
}

// The condition has to be in the grid before Refresh reads. The controls' flags are cleared
// afterwards, so their present values become the state that later changes are compared with, and
// the grid loses its darkening. CanFocus is asked because DoCreate calls this while the window is
// still being built.
void TFrameSELS::ApplyFilter() {
  gSELS->SetSQL_Filter(PrepareFilter());
  gSELS->Refresh();
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (gSELS->CanFocus()) gSELS->SetFocus();
}

// Resets the controls without reading the grid; the rows of the last applied filter stay until
// ApplyFilter runs.
void TFrameSELS::ClearFilters() {
  ResetFilterControls(pFilters);
  SetFilterModified(AnyControlModified(pFilters));
}

// Keeps the flag, the shortcut, the button and the darkened grid in step, so changes of the flag
// should go through here. The shortcut stays off in embedded mode, where the filter panel is
// hidden.
void TFrameSELS::SetFilterModified(bool AValue) {
  if (FFilling) return;
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue && !FEmbedded);
  btnApplyFilter->SetEnabled(AValue);
  gSELS->SetDarkenGrid(AValue);
}

// The Ctrl+1 and Ctrl+2 actions stay enabled in embedded mode, so the check here is what keeps the
// search panel hidden there.
void TFrameSELS::ShowSearch(TLigEdit* AEdit) {
  if (FEmbedded) return;
  pSearch->SetVisible(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

void TFrameSELS::HideSearch() {
  pSearch->SetVisible(false);
  if (gSELS->CanFocus()) gSELS->SetFocus();
}

// Receives the navigator's button as an int, converted in DoCreate. The search button works as a
// switch and opens the panel at the name.
void TFrameSELS::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbEdit: EditCurrentCard(); break;
    case onbRefresh: gSELS->Refresh(); break;
    case onbSearch:
      if (pSearch->Visible()) HideSearch();
      else ShowSearch(eName);
      break;
    case onbFilters: pFilters->SetVisible(!pFilters->Visible()); break;
    case onbCount: gSELS->CountRecords(true); break;
    default: break;
  }
}

// Needs a current row; EditCurrentCard checks that before calling. Texts that cannot be converted
// do not stop it: numbers become 0, the status -1 and dates the "no date" value.
std::unique_ptr<TLegitimation> TFrameSELS::BuildLegitimationFromGrid() const {
  auto card = std::make_unique<TLegitimation>();
  const int row = gSELS->CurrentRow();
  const auto cell = [&](const char* AColumn) { return gSELS->GetCell(QString::fromLatin1(AColumn), row); };
  // The embedded grid has no STUDENT_NUMBER column, so the album comes from the host there. In the
  // full list StudentAlbum is -1 and the row's own cell is used.
  card->Album = StudentAlbum > 0 ? StudentAlbum : IntOr(cell("STUDENT_NUMBER"), 0);
  TCardData& c = card->Card;
  c.CardAttribute = cell("CARD_ATR");
  c.CardMcpID = IntOr(cell("CARD_MCP_ID"), 0);
  c.StructureVersion = IntOr(cell("STRUCTURE_VERSION"), 0);
  c.ChipSerial = cell("CHIP_SERIAL");
  c.MifareSerial = cell("MIFARE_SERIAL");
  c.Barcode = cell("BARCODE");
  c.EditionNumber = cell("EDITION_NUMBER");
  c.IssueDate = DateOr(cell("ISSUE_DATE"));
  c.DueDate = DateOr(cell("DUE_DATE"));
  c.Status = IntOr(cell("STATUS"), -1);
  c.StatusDate = DateOr(cell("STATUS_DATE"));
  c.StatusAdditionalData = cell("STATUS_ADDITIONAL_DATA");
  return card;
}

// The dialog has no owner and is freed by the unique_ptr. The card must be handed over before
// ShowModal, since FormShow throws without one.
void TFrameSELS::EditCurrentCard() {
  if (gSELS->CurrentRow() < 0) return;
  std::unique_ptr<TfrmELSAE> dialog(Make<TfrmELSAE>(nullptr));
  dialog->SetLegitimation(BuildLegitimationFromGrid());
  dialog->WinType = wtEdit;
  if (dialog->ShowModal() == mrOk) gSELS->Refresh();
}

// ---------------------------------------------------------------- window

TfrmSELS::TfrmSELS(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The frame gets its parent and alignment before DoCreate, which already fills the grid.
void TfrmSELS::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmSELS"));
  SetCaption(QStringLiteral("Lista SELS"));
  SetBounds(0, 0, 1000, 560);
  FrameSELS = Make<TFrameSELS>(this);
  FrameSELS->SetName(QStringLiteral("FrameSELS"));
  FrameSELS->SetParent(this);
  FrameSELS->SetAlign(alClient);
  FrameSELS->DoCreate();
  // Closing destroys the window together with its frame, so opening the list again builds a new
  // one and reads afresh.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
}

// The main window creates the list through this function when the kind is asked for; the int
// argument is not used. The registration must come before the first request to open the list.
void RegisterSELSWindow() {
  RegisterFormKind(SELSFormKind, [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmSELS>(AOwner, fsMDIChild); });
}

// ---------------------------------------------------------------- dialog

TfrmELSAE::TfrmELSAE(TComponent* AOwner) : TLigForm(AOwner) {}

// Places the controls with fixed positions and no card data; FormShow fills them. The window is
// 445 wide, and the chip grid starts at exactly 445, so it lies outside until btnShowDetailsClick
// widens the window.
void TfrmELSAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmELSAE"));
  SetCaption(QStringLiteral("Okno szczegółów rekordu legitymacji"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 445, 420);
  lblHeader = PlaceControl<TLigLabel>(this, this, "lblHeader", 12, 8, 420, 20);
  lblHeader->SetCaption(QStringLiteral("Szczegóły ELS"));
  const auto edit = [this](const char* AName, const char* ACaption, int ATop, int AWidth) {
    auto* e = PlaceControl<TLigEdit>(this, this, AName, 12, ATop, AWidth, 22);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetCtX(130);
    return e;
  };
  eAlbum = edit("eAlbum", "Album studenta :", 36, 300);
  btnChooseStudent = PlaceControl<TLigBitBtn>(this, this, "btnChooseStudent", 316, 34, 26, 26);
  btnChooseStudent->SetCaption(QStringLiteral("..."));
  eEdition = edit("eEdition", "Nr edycji :", 64, 180);
  // As long as the column: the card system's editions ("A1") are shown whole.
  eEdition->SetMaxLength(20);
  eEdition->SetCharCase(ecUpperCase);
  eIssueDate = edit("eIssueDate", "Data wydania :", 92, 240);
  eDueDate = edit("eDueDate", "Data ważności :", 120, 240);
  cbStatus = PlaceControl<TLigComboBox>(this, this, "cbStatus", 12, 148, 330, 22);
  cbStatus->SetCaption(QStringLiteral("Status :"));
  cbStatus->SetCtX(130);
  eStatusDate = edit("eStatusDate", "Data zm. statusu :", 176, 240);
  mNotes = PlaceControl<TLigMemo>(this, this, "mNotes", 12, 204, 420, 100);
  mNotes->SetCaption(QStringLiteral("Uwagi :"));
  mNotes->SetMaxLength(4000);
  lblShowDetails = PlaceControl<TLigLabel>(this, this, "lblShowDetails", 12, 318, 200, 20);
  lblShowDetails->SetCaption(QStringLiteral("Wyświetl szczegóły"));
  btnShowDetails = PlaceControl<TLigBitBtn>(this, this, "btnShowDetails", 150, 314, 30, 26);
  btnShowDetails->SetCaption(QStringLiteral(">>"));
  btnShowDetails->OnClick = [this](TObject*) { btnShowDetailsClick(); };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 224, 350, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 330, 350, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  sgChip = PlaceControl<TLigStringGrid>(this, this, "sgChip", 445, 36, 436, 160);
  OnShow = [this](TObject*) { FormShow(); };
}

// Takes ownership of the card and makes the copy that FormShow displays, while Legitimation keeps
// returning the card as it was handed over. Null clears both, and showing the dialog then throws.
void TfrmELSAE::SetLegitimation(std::unique_ptr<TLegitimation> AValue) {
  FWorking.reset();
  FOriginal = std::move(AValue);
  if (FOriginal) FWorking = std::make_unique<TLegitimation>(*FOriginal);
}

// Runs at every showing and fills all controls from the working copy, so a card set before a later
// showing replaces the former one completely.
void TfrmELSAE::FormShow() {
  if (!FOriginal) throw Exception(QStringLiteral("Brak obiektu TLegitimation"));
  const TLegitimation& card = *FWorking;
  cbStatus->Clear();
  if (const auto dic = Statuses()) {
    const QStringList keys = Lines(dic->IDs(WithoutZero, AllEntries));
    const QStringList names = Lines(dic->Names(WithoutZero, AllEntries, false));
    // The keys lead; value(i) gives an empty name instead of failing when there are fewer names
    // than keys.
    for (int i = 0; i < keys.size(); ++i) cbStatus->AddItem(names.value(i), keys[i]);
  }
  cbStatus->SelectItemByKey(card.Card.Status);
  // A status the list does not know shows the first entry.
  if (cbStatus->ItemIndex() < 0 && cbStatus->Items().Count() > 0) cbStatus->SetItemIndex(0);
  eAlbum->SetText(QString::number(card.Album));
  eEdition->SetText(card.Card.EditionNumber.toUpper());
  eIssueDate->SetText(DateText(card.Card.IssueDate));
  eDueDate->SetText(DateText(card.Card.DueDate));
  eStatusDate->SetText(DateText(card.Card.StatusDate));
  mNotes->SetText(card.Card.StatusAdditionalData);
  // Locks the card's fields together with the student choice and the save button. Closing and the
  // chip details remain usable.
  for (TControl* c : std::initializer_list<TControl*>{eAlbum, eEdition, eIssueDate, eDueDate, cbStatus, eStatusDate,
                                                      mNotes, btnChooseStudent, btnSave})
    c->SetEnabled(false);
  sgChip->SetColCount(2);
  sgChip->SetRowCount(6);
  sgChip->SetColWidths(0, 200);
  sgChip->SetColWidths(1, 230);
  // The row count set above, this table and the loop below all rely on six rows and must change
  // together.
  const QString rows[][2] = {{QStringLiteral("CARD_ATR"), card.Card.CardAttribute},
                             {QStringLiteral("CARD_MPC_ID"), QString::number(card.Card.CardMcpID)},
                             {QStringLiteral("CHIP_SERIAL"), card.Card.ChipSerial},
                             {QStringLiteral("MIFARE_SERIAL"), card.Card.MifareSerial},
                             {QStringLiteral("BARCODE"), card.Card.Barcode},
                             {QStringLiteral("STRUCTURE_VERSION"), QString::number(card.Card.StructureVersion)}};
  for (int r = 0; r < 6; ++r) {
    sgChip->SetCells(0, r, rows[r][0]);
    sgChip->SetCells(1, r, rows[r][1]);
  }
  // Each showing starts with the chip data folded away, even if it was open at the last closing.
  sgChip->SetVisible(false);
  SetWidth(445);
}

// The grid's visibility is the only state of the switch. The wide form is 893: the grid's left
// edge at 445, its width of 436 and a margin of 12.
void TfrmELSAE::btnShowDetailsClick() {
  const bool show = !sgChip->Visible();
  sgChip->SetVisible(show);
  SetWidth(show ? 893 : 445);
}
