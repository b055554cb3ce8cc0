/*
 * Shows the students of E_STUDENTS in a grid with filters, a quick search, a details panel and a
 * navigator, and runs deletion, printing, group assignment, statistics and selection files on its
 * rows. AfterConstruction builds the controls; DoCreate must follow, as it picks the student or
 * the bank-account mode, sets the grid's fields and attaches its events. PrepareFilter turns the
 * filter controls into a where condition and also rewrites the grid's table, so the condition and
 * the table belong together. Grid events carry the current row into the details and into
 * CurrentStudentAlbum, where the next first read starts. Several dialogs are reached through
 * hooks; while a hook is unset, its command leaves the data as it was.
 */
#include "students/lists/taFrameEwdStudentsList.h"

#include <QFile>
#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// The student mode's fields. ShowStudentDetails and GetStudentBasicData read their values from the
// row's cells, so a field dropped here leaves its label or its data member without a value.
const QString EwdFields = QStringLiteral(
    "ID,ALBUM,FINNO,NAME,PREV_NAME,FORENAME,DEGNO,UNV,FORENAME2,FAC,MJR,SPC,SPZ,YEARNO,SEMNO,STATUS,REC_KIND,BRANCH,"
    "MARKED,EMAIL,EMAIL1,PESEL,NIP,PA_PHONE_NO,PA_PLACE,PA_ZIP,PA_STREET,PA_COUNTRY,SSYS,STYP,FATHER_FNAME,MEAN_STIP,"
    "BALANCE,TO_DISPOSE,UNPAID,DORM_CD,DORM_ROOM,INCOME,REM");
// The bank-account mode's fields; DUNV, DFAC and DINS complete the data-rights
// vector of the row, which the charges lists judge their views on.
const QString BankFields = QStringLiteral(
    "ID,ALBUM,FINNO,NAME,PREV_NAME,FORENAME,DEGNO,UNV,FAC,MJR,SPC,SPZ,YEARNO,SEMNO,STATUS,REC_KIND,BRANCH,MARKED,SSYS,"
    "STYP,MEAN_STIP,DORM_CD,DORM_ROOM,INCOME,REM,PESEL,STIP_POINTS,BALANCE,TO_DISPOSE,UNPAID,DUNV,DFAC,DINS");
// The columns of the grid in both modes, in the order in which DoCreate pairs them with
// GridTitles. A column inserted here needs its title at the same position there.
const QString GridColumns = QStringLiteral(
    "ALBUM,FINNO,NAME,FORENAME,DEGNO,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,STATUS,REC_KIND,MEAN_STIP,"
    "INCOME,DORM_CD,DORM_ROOM,REM,STIP_RANK,PESEL,STIP_POINTS,BALANCE,TO_DISPOSE,UNPAID,MARKED");
// One title for each name in GridColumns, matched by position: the first title belongs to ALBUM,
// the last to MARKED. DoCreate indexes this array by the column's number, so a shorter array would
// be read past its end.
const char* const GridTitles[] = {
    "Nr albumu", "Nr finansowy", "Nazwisko", "Imię", "Fakultet", "Uczelnia", "Filia", "Wydział", "Kierunek",
    "Specjalność", "Specjalizacja", "System", "Dyplom", "Rok", "Semestr", "Status", "Rodzaj",
    "Średnia stypendialna", "Dochód", "Akademik", "Nr pokoju", "Uwagi", "Ranking styp.", "PESEL", "Punkty styp.",
    "Saldo", "Śr. do dyspozycji", "Niezapłacone", "MARKED"};
// Columns handed to the grid beside the titled ones, so that code can ask for their cells by name.
// ID stands here although it is the grid's key column, and so do the contact fields of the details
// panel.
const QString ExtraColumns = QStringLiteral(
    "ID,FORENAME2,PREV_NAME,FATHER_FNAME,EMAIL,EMAIL1,NIP,PA_PHONE_NO,PA_PLACE,PA_ZIP,PA_STREET,PA_COUNTRY,DUNV,DFAC,DINS");
// The fields of the printouts, kept without an alias. EwdStudentPrintFields qualifies them, since
// the grid's table may join others beside E_STUDENTS, and a bare name such as ALBUM could then be
// ambiguous.
const QString PrintFields = QStringLiteral(
    "ID,REC_KIND,ALBUM,DEGNO,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,IDKEY,INCOME,INCOME2,NAME,FORENAME,"
    "FORENAME2,MOTHER_FNAME,FATHER_FNAME,PREV_NAME,PESEL,NIP,BIRTH_DATE,BIRTH_PLACE,SEX,PA_PLACE,PA_ZIP,PA_STREET,"
    "PA_PHONE_NO,PA_CITIZEN_PL,PA_COMMUTING,PA_COUNTRY,USE_PA,TA_PLACE,TA_ZIP,TA_STREET,TA_PHONE_NO,TA_POSTOFFICE,"
    "STATUS,START_DATE,FINISH_DATE,IMMATR_YEAR,ALB_SIG_DIF,ALB_SIGNIN,DORM,DORM_CD,DORM_ROOM,MEAN_STIP,MEAN_DID,"
    "ID_CARD_NO,ID_CARD_ISSUED,AUDITING_STUDENT,ENR_CAND_NO,EMAIL,EMAIL1,ILLS_TREASURY,POST_OFFICE,DISTANCE,"
    "PA_POSTOFFICE,PA_PROVINCE,PA_POWIAT,PA_COMMUNE,FINNO,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,MEAN6,MEAN7,MEAN8,"
    "PAY_PLACE,REM,STIP_POINTS,USE_CA,CA_STREET,CA_PLACE,CA_PROVINCE,CA_ZIP,CA_POSTOFFICE,CA_COUNTRY,CA_PHONE_NO,"
    "CA_POWIAT,CA_COMMUNE,CA_EMAIL");

// Each field read qualified by the students' alias.
QString Aliased(const QString& AFields) {
  // Splitting at commas and joining again turns "ID,ALBUM" into "S.ID,S.ALBUM". The names are not
  // trimmed, so the lists above must be written without blanks after the commas.
  QStringList out;
  for (const QString& f : AFields.split(u',')) out << QStringLiteral("S.") + f;
  return out.join(u',');
}

// Cuts a dictionary's CR LF text into lines. Empty lines at the end go, as the text's closing line
// break would otherwise yield an extra entry; empty lines inside stay, so that the i-th key still
// meets the i-th name. "1\r\n2\r\n" gives two lines.
QStringList CrLfLines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// Ties a column's stored codes to their texts. The three lists are matched by position and must
// come from the same dictionary with the same zero and entry options; they are only recast here
// from CR LF to the line feeds passed to the grid.
void DictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& AKeys, const QString& AShown,
                      const QString& APicks) {
  AGrid->SetColumnDataTypeDictionary(AColumn, CrLfLines(AKeys).join(u'\n'), CrLfLines(AShown).join(u'\n'),
                                     CrLfLines(APicks).join(u'\n'), dcdShowPickListItems);
}

// A number of a row's cell; 0 when it is none.
int CellNumber(TLigGrid* AGrid, const char* AColumn) {
  // Reads the cell's text as a number. Empty, NULL and non-numeric cells all become 0, so a caller
  // can't tell a missing code from a stored zero.
  return StrToIntDef(AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(), 0);
}

// A cell may hold the word NULL instead of being empty; both count as no value, whatever the case
// of the letters and the blanks around them.
bool IsNullText(const QString& AText) {
  const QString t = AText.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// A sort scheme: each column with its SQL field, null value and type.
struct TSchemeColumn {
  // Serves both as the grid's column name and, with "S." before it, as the SQL field, so it has to
  // be valid in both places.
  const char* Column;
  TTAColDataType Type;
  // Ascending unless given, which lets most entries below name just the column and its type.
  TColumnSortDir Direction = sdAsc;
};

// Spreads the column records over the parallel lists the grid's scheme list takes. All five lists
// grow in the same pass, so entry i of each describes the same column.
void AddScheme(TSortSchemeList* AList, const char* AName, std::vector<TSchemeColumn> AColumns) {
  QStringList columns, fields, nulls;
  std::vector<TTAColDataType> types;
  std::vector<TColumnSortDir> directions;
  for (const TSchemeColumn& c : AColumns) {
    columns << QString::fromLatin1(c.Column);
    fields << QStringLiteral("S.") + QString::fromLatin1(c.Column);
    nulls << (c.Type == dtString ? QStringLiteral(" ") : QStringLiteral("0"));
    types.push_back(c.Type);
    directions.push_back(c.Direction);
  }
  AList->AddScheme(QString::fromUtf8(AName), columns, fields, nulls, types, directions, true);
}

}  // namespace

// The list comes back with its "S." prefixes, so a query using it must give E_STUDENTS the alias
// S, as the tables set in PrepareFilter do.
QString EwdStudentPrintFields() { return Aliased(PrintFields); }

TFrameEwdStudentsList::TFrameEwdStudentsList(TComponent* AOwner) : TLigFrame(AOwner) {}

// Builds the controls, menus and actions with their fixed sizes, but reads no data: the grid has
// no columns or filter until DoCreate. The heights add up to the frame's 600: 112 and 30 at the
// top, 100, 110 and 40 at the bottom, which leaves 208 for the grid.
void TFrameEwdStudentsList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 600);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 112);
  pFilters->SetAlign(alTop);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 112, 1000, 30);
  pSearching->SetAlign(alTop);
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 560, 1000, 40);
  pNavigator->SetAlign(alBottom);
  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 450, 1000, 110);
  pDetails->SetAlign(alBottom);
  pExtended = PlaceControl<TLigPanel>(this, this, "pExtended", 0, 350, 1000, 100);
  pExtended->SetAlign(alBottom);
  // Stays hidden until ChangeExtendedLayout moves the bank account's box into it.
  pExtended->SetVisible(false);
  pDetailsExt = PlaceControl<TLigPanel>(this, pExtended, "pDetailsExt", 0, 0, 1000, 100);
  pDetailsExt->SetAlign(alClient);
  gStudents = PlaceControl<TLigGrid>(this, this, "gStudents", 0, 142, 1000, 208);
  gStudents->SetAlign(alClient);
  // Must run before the actions are made further down, because acApplyFilter is attached there to
  // the button that BuildFilters creates.
  BuildFilters();
  BuildDetails();

  // The search panel.
  eAlbum = PlaceControl<TLigEdit>(this, pSearching, "eAlbum", 4, 4, 170, 22);
  eAlbum->SetCaption(QStringLiteral("Album :"));
  eAlbum->SetMaxLength(15);
  eAlbum->SetDataType(edtCardinal);
  // Enter must reach the key handler below to start the search instead of moving the focus on,
  // here and in the other two search fields.
  eAlbum->EnterAsTab = false;
  eName = PlaceControl<TLigEdit>(this, pSearching, "eName", 180, 4, 260, 22);
  eName->SetCaption(QStringLiteral("Nazwisko :"));
  eName->SetMaxLength(30);
  eName->EnterAsTab = false;
  chbPrevName = PlaceControl<TLigCheckBox>(this, pSearching, "chbPrevName", 446, 6, 160, 18);
  chbPrevName->SetCaption(QStringLiteral("Poprzednie nazwisko"));
  ePESEL = PlaceControl<TLigEdit>(this, pSearching, "ePESEL", 612, 4, 200, 22);
  ePESEL->SetCaption(QStringLiteral("PESEL :"));
  ePESEL->SetMaxLength(11);
  ePESEL->EnterAsTab = false;
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 820, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { acCloseSearchExecute(); };
  // Gives a search field its keys: Escape closes the panel, Enter searches by the sort scheme that
  // AScheme names. The scheme is a function, not a number, because the name field has to look at
  // the check box at the moment of the key press.
  const auto search = [this](TLigEdit* AEdit, std::function<int()> AScheme, bool ALower) {
    AEdit->OnKeyPress = [this, AEdit, AScheme, ALower](TObject*, QChar& AKey) {
      if (AKey == QChar(27)) {
        acCloseSearchExecute();
        return;
      }
      if (AKey != QChar(13)) return;
      // The album is a number: a text of anything else searches nothing.
      if (AEdit == eAlbum) {
        bool ok = false;
        // toLongLong sets ok to false for an empty text too, so Enter in an empty album field
        // starts no search.
        AEdit->Text().trimmed().toLongLong(&ok);
        if (!ok) return;
      }
      TOOL_GridSearchOnEnter(13, AScheme(), AEdit, gStudents, ALower, true);
      // If the search has hidden the panel, the three fields are emptied, so that it opens blank
      // the next time. While the panel is still visible, the typed text stays for another try.
      if (!pSearching->Visible()) {
        eAlbum->SetText(QString());
        eName->SetText(QString());
        ePESEL->SetText(QString());
      }
    };
  };
  // The numbers are positions in the list built by AddSortSchemes: 0 album, 1 surname, 2 previous
  // surname, 19 PESEL. Inserting or moving a scheme there means changing them here.
  search(eAlbum, [] { return 0; }, false);
  search(eName, [this] { return chbPrevName->Checked() ? 2 : 1; }, true);
  search(ePESEL, [] { return 19; }, false);

  // The navigator bar: the navigator, the extra buttons, the close button.
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 4, 430, 32);
  pAddictionalBts = PlaceControl<TLigPanel>(this, pNavigator, "pAddictionalBts", 440, 2, 420, 36);
  const auto extra = [this](const char* AName, const char* ACaption, int ALeft, int AWidth) {
    auto* b = PlaceControl<TLigBitBtn>(this, pAddictionalBts, AName, ALeft, 2, AWidth, 31);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetHint(QString::fromUtf8(ACaption));
    return b;
  };
  btnStats = extra("btnStats", "Funkcje statystyczne", 0, 100);
  btnStats->OnClick = [this](TObject*) { btnStatsClick(); };
  btnSelections = extra("btnSelections", "Operacje na zaznaczeniach", 104, 100);
  btnSelections->OnClick = [this](TObject*) { btnSelectionsClick(); };
  btnAddToGroup = extra("btnAddToGroup", "Dodaj wybranych studentów do grup studenkich", 208, 100);
  btnAddToGroup->OnClick = [this](TObject*) { btnAddToGroupClick(); };
  bbEwdActions = extra("bbEwdActions", "Operacje ewidencyjne i import/eksport danych", 312, 100);
  bbEwdActions->OnClick = [this](TObject*) { bbEwdActionsClick(); };
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 880, 2, 116, 36);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 4, 2, 108, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));

  pmStatistics = Make<TPopupMenu>(this);
  pmSelections = Make<TPopupMenu>(this);
  // Makes a menu item and adds it to the menu. The click is copied into the item's handler, so it
  // stays valid after this method returns.
  const auto item = [this](TPopupMenu* AMenu, const char* ACaption, std::function<void()> AClick) {
    auto* mi = Make<TMenuItem>(AMenu);
    mi->SetCaption(QString::fromUtf8(ACaption));
    mi->OnClick = [AClick](TObject*) { AClick(); };
    AMenu->Items()->Add(mi);
    return mi;
  };
  item(pmSelections, "Zaznacz zakres numerów albumów", [this] { mniSelectRangeClick(); });
  item(pmSelections, "Wczytaj zaznaczenie z dysku", [this] { mniLoadSelectionClick(); });
  item(pmSelections, "Zapisz zaznaczenie na dysku", [this] { mniSaveSelectionClick(); });
  pmEwdOperations = Make<TPopupMenu>(this);
  item(pmEwdOperations, "Eksport danych studentów", [this] { Importieksportstudentw1Click(); });
  item(pmEwdOperations, "Grupowe dodawanie kont wirtualnych", [this] { Grupowedodawaniekontwirtualnych1Click(); });

  ActionList = Make<TActionList>(this);
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { acSearch1Execute(); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { acSearch2Execute(); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)",
                         [this] { acCloseSearchExecute(); });
  // Follows the panel's visibility, so Escape is not claimed by this action while there is no
  // search panel to close.
  acCloseSearch->OnUpdate = [this](TObject*) { acCloseSearch->SetEnabled(pSearching->Visible()); };
  acToggleFilters = action("acToggleFilters", "Ctrl+3", "Zamknij panel z filtrami (Skrót: Ctrl+3)",
                           [this] { acToggleFiltersExecute(); });
  acToggleDetails = action("acToggleDetails", "Ctrl+4", "Zamknij panel z danymi szczegółowymi (Skrót: Ctrl+4)",
                           [this] { acToggleDetailsExecute(); });
  acApplyFilter = action("acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { acApplyFilterExecute(); });
  btnApplyFilter->SetAction(acApplyFilter);
  // The filter panel is laid out again at every resize, and DoShow does the same once for the
  // first display.
  OnResize = [this](TObject*) { FrameResize(); };
}

// The flag is raised before the base class starts its own destruction, since the grid may still
// report row changes; gStudentsCurrentRowChange and ReadRowsAccounts then return at once instead
// of touching labels and data.
void TFrameEwdStudentsList::BeforeDestruction() {
  FDestroying = true;
  TLigFrame::BeforeDestruction();
}

// Creates the filter controls and gives them their fixed choices; the choices from dictionaries
// come later in FillFilters. The controls report changes to ModifiedChanged, which compares the
// whole panel, so a new filter needs the same wiring to light up the filter button.
void TFrameEwdStudentsList::BuildFilters() {
  const auto modified = [this](TLigEdit* AControl) {
    AControl->OnModifiedChanged = [this](TObject*) { ModifiedChanged(); };
    AControl->OnChange = [this](TObject*) { ModifiedChanged(); };
  };
  // The helpers take their surroundings by reference, which is fine as they are used within this
  // method alone; the handlers they install capture nothing but this.
  const auto combo = [&](TLigComboBox*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigComboBox>(this, pFilters, AName, 0, 0, 230, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    modified(AField);
  };
  const auto list = [&](TLigFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, pFilters, AName, 0, 0, 230, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    modified(AField);
    // The choice of a list is also checked when it closes, in addition to the change events that
    // the other controls share.
    AField->OnCloseUp = [this](TObject*) { ModifiedChanged(); };
  };
  combo(ocbUnv, "ocbUnv", "Uczelnia:");
  list(ofStatus, "ofStatus", "Status:");
  list(ofMajors, "ofMajors", "Kierunek:");
  list(ofBranch, "ofBranch", "Filia:");
  list(ofDegree, "ofDegree", "Dyplom:");
  list(ofSystem, "ofSystem", "System:");
  list(ofSemester, "ofSemester", "Semestr:");
  opfGroup = PlaceControl<TLigPickFilter>(this, pFilters, "opfGroup", 0, 0, 230, 22);
  opfGroup->SetCaption(QStringLiteral("Grupy:"));
  opfGroup->SetCharCase(ecUpperCase);
  opfGroup->SetCaptionAll(QStringLiteral("WSZYSTKIE"));
  opfGroup->SetIsFilter(true);
  modified(opfGroup);
  opfGroup->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { opfGroupHandlePickList(AText, AKeys); };
  opfGroup->OnExit = [this](TObject*) { opfGroupExit(); };
  combo(ocbGroupSem, "ocbGroupSem", "Sem. gr:");
  combo(ocbSex, "ocbSex", "Płeć:");
  combo(cbArchival, "cbArchival", "Archiwa:");
  combo(ocbAuditing, "ocbAuditing", "Wolni sł.:");
  list(ofDorm, "ofDorm", "DS:");
  ofDorm->SetNegationEnabled(true);
  orfFinishDate = PlaceControl<TLigRangeFilter>(this, pFilters, "orfFinishDate", 0, 0, 230, 22);
  orfFinishDate->SetCaption(QStringLiteral("Lata zak.:"));
  orfFinishDate->SetFilterRangeType(frDate);
  orfFinishDate->SetCaptionAll(QStringLiteral("Dowolne"));
  modified(orfFinishDate);
  orfFinishDate->OnCloseUp = [this](TObject*) { ModifiedChanged(); };
  ofMajors->DropDownCount = 20;
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 0, 0, 110, 24);
  btnApplyFilter->SetCaption(QStringLiteral("Filtruj"));

  // Four columns of filters; the panel spreads them over its width.
  const TLigEdit* order[] = {ocbUnv,  ofStatus,    ofMajors, ofBranch,    ofDegree, ofSystem, ofSemester,
                             opfGroup, ocbGroupSem, ocbSex,   cbArchival, ocbAuditing, ofDorm, orfFinishDate};
  int i = 0;
  for (const TLigEdit* c : order) {
    // Column i % 4, row i / 4. The last filter, i = 13, lands in column 1 of row 3, at left 244
    // and top 82.
    const_cast<TLigEdit*>(c)->SetBounds(4 + (i % 4) * 240, 4 + (i / 4) * 26, 230, 22);
    const_cast<TLigEdit*>(c)->SetCtX(80);
    ++i;
  }
  // After the loop i is 14, so the button takes the next free cell: column 2 of row 3, at left 4 +
  // 480 + 80 = 564, where the 80 lines it up with the fields behind their captions.
  btnApplyFilter->SetBounds(4 + (i % 4) * 240 + 80, 4 + (i / 4) * 26, 110, 24);

  // The key "0" stands for no choice: PrepareFilter adds a condition for M and K and ignores
  // anything else.
  ocbSex->AddItem(QStringLiteral("Wszyscy"), QStringLiteral("0"));
  ocbSex->AddItem(QStringLiteral("Mężczyźni"), QStringLiteral("M"));
  ocbSex->AddItem(QStringLiteral("Kobiety"), QStringLiteral("K"));
  ocbSex->SetItemIndex(0);
  cbArchival->AddItem(QStringLiteral("Wszyscy"), QString());
  // This key is itself a piece of SQL which PrepareFilter appends unchanged, so it needs the
  // leading " and ". The empty key of the first entry adds nothing.
  cbArchival->AddItem(QStringLiteral("Aktualni"), QStringLiteral(" and REC_KIND<100"));
  cbArchival->AddItem(QStringLiteral("Archiwalni"), QStringLiteral(" and REC_KIND>=100"));
  cbArchival->SetItemIndex(0);
  ocbAuditing->AddItem(QStringLiteral("Wszyscy"), QString());
  // The quotes are part of the key, because BuildFilter receives it as the value to compare
  // AUDITING_STUDENT with.
  ocbAuditing->AddItem(QStringLiteral("Tak"), QStringLiteral("'T'"));
  ocbAuditing->AddItem(QStringLiteral("Nie"), QStringLiteral("'N'"));
  ocbAuditing->SetItemIndex(0);
}

// Two boxes fill the same panel, one for the student's data and one for the bank account. DoCreate
// shows one of them according to the mode, and the visible one decides what
// gStudentsCurrentRowChange fills and whether accounts are read at all.
void TFrameEwdStudentsList::BuildDetails() {
  gbEwdStudent = PlaceControl<TLigGroupBox>(this, pDetails, "gbEwdStudent", 0, 0, 980, 110);
  gbEwdStudent->SetAlign(alClient);
  gbEwdStudent->SetCaption(QStringLiteral("Dane szczegółowe"));
  pRightMargin = PlaceControl<TLigPanel>(this, pDetails, "pRightMargin", 980, 0, 20, 110);
  pRightMargin->SetAlign(alRight);
  const auto label = [](TLigFrame* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth) {
    return PlaceControl<TLigLabel>(AOwner, AParent, AName, ALeft, ATop, AWidth, 16);
  };
  lIdent = label(this, gbEwdStudent, "lIdent", 10, 18, 320);
  lAlbum = label(this, gbEwdStudent, "lAlbum", 10, 36, 150);
  lEmail = label(this, gbEwdStudent, "lEmail", 10, 54, 320);
  lPhone = label(this, gbEwdStudent, "lPhone", 10, 72, 320);
  lPrevName = label(this, gbEwdStudent, "lPrevName", 340, 18, 200);
  lPesel = label(this, gbEwdStudent, "lPesel", 340, 36, 200);
  lNip = label(this, gbEwdStudent, "lNip", 340, 54, 200);
  lFinno = label(this, gbEwdStudent, "lFinno", 340, 72, 200);
  lFatherName = label(this, gbEwdStudent, "lFatherName", 560, 18, 200);
  lForename2 = label(this, gbEwdStudent, "lForename2", 560, 36, 200);
  lAddress = PlaceControl<TLigLabel>(this, gbEwdStudent, "lAddress", 560, 54, 400, 34);
  gbBankAccount = PlaceControl<TLigGroupBox>(this, pDetails, "gbBankAccount", 0, 0, 980, 110);
  gbBankAccount->SetAlign(alClient);
  gbBankAccount->SetVisible(false);
  lAccStudent = label(this, gbBankAccount, "lAccStudent", 10, 18, 400);
  lAccFinno = label(this, gbBankAccount, "lAccFinno", 10, 36, 200);
  lAccBank = label(this, gbBankAccount, "lAccBank", 10, 54, 400);
  lAccNumber = label(this, gbBankAccount, "lAccNumber", 10, 72, 400);
}

// ---------------------------------------------------------------- creation

void TFrameEwdStudentsList::DoCreate(TDetailsType ADetailsType, TAccountsModes AAccountsModes, bool AIgnoreREC_KIND) {
  // While this flag is up, ModifiedChanged ignores the controls' events and SetPanelSearching acts
  // even when its value does not change. The scope guard lowers it on every way out, an exception
  // included.
  FbCreating = true;
  auto done = qScopeGuard([this] { FbCreating = false; });
  FDetailsType = ADetailsType;
  FAccountsModes = AAccountsModes;
  FIgnoreRecKind = AIgnoreREC_KIND;
  eAlbum->SetText(QString());
  eName->SetText(QString());
  pSearching->SetVisible(false);
  gbBankAccount->SetCaption(QStringLiteral("Dane szczegółowe"));
  SetPanelFilters(true);
  // Goes through despite an equal value because FbCreating is set, so the navigator's search
  // button is brought in line with the panel's state.
  SetPanelSearching(true);
  TLigGrid* g = gStudents;
  try {
    // Columns come before titles, since SetColTitle finds them by name.
    g->SetGridColumns(GridColumns, ExtraColumns, QString());
    const QStringList columns = GridColumns.split(u',');
    for (int i = 0; i < columns.size(); ++i) g->SetColTitle(columns[i], QString::fromUtf8(GridTitles[i]));
    g->SetCachedRows(110);
    if (ADetailsType == dtBankAccounts) {
      btnAddToGroup->SetVisible(false);
      pAddictionalBts->SetVisible(false);
      QString fields = BankFields;
      // The account list does without three fields. Each is removed together with its leading
      // comma, so the list stays well formed: "INCOME,REM,PESEL" becomes "INCOME,PESEL".
      if (AAccountsModes & AccountsModeBit(amRecordWithAccountOnly)) {
        for (const char* gone : {",DORM_CD", ",DORM_ROOM", ",REM"}) fields.remove(QLatin1String(gone));
        // The left join yields a row for each account of a student, so one with two accounts can
        // come up twice, and one without an account still comes once.
        g->SQL_Table = QStringLiteral("%1 S left join %2 UA on S.ID=UA.WHO_ID")
                           .arg(QStringLiteral("E_STUDENTS"), QStringLiteral("C_USERSACC"));
        g->SQL_Distinct = sdNever;
      } else {
        g->SQL_Table = QStringLiteral("E_STUDENTS S");
      }
      // The first list is what the select reads, the second what the grid calls the fields; they
      // must match one to one, so any removal has to be made before this line.
      g->DefineSQL_Fields(Aliased(fields), fields);
      // Restricts the list to REC_KIND 1 and 101, which ReloadConfig labels as current and
      // archival. PrepareFilter joins this condition to the user's filter, so it holds after every
      // new filtering too; AIgnoreREC_KIND leaves it out.
      g->SQL_BaseFilter = AIgnoreREC_KIND ? QString() : QStringLiteral("(REC_KIND in (1,101))");
      gbEwdStudent->SetVisible(false);
      gbBankAccount->SetVisible(true);
    } else {
      btnAddToGroup->SetVisible(true);
      pAddictionalBts->SetVisible(true);
      g->DefineSQL_Fields(Aliased(EwdFields), EwdFields);
      g->SQL_Table = QStringLiteral("E_STUDENTS S");
      g->SQL_BaseFilter = AIgnoreREC_KIND ? QString() : QStringLiteral("(S.REC_KIND in (1,101))");
      gbBankAccount->SetVisible(false);
      gbEwdStudent->SetVisible(true);
    }
  } catch (const std::exception&) {
    // The frame opens even so.
  }
  // The choices have to exist before the filter is made from them: PrepareFilter takes the
  // university from ocbUnv and falls back to 1 when nothing is selected.
  FillFilters();
  // This call also replaces the SQL_Table set above, adding the account join again where the mode
  // asks for it.
  g->SetSQL_Filter(PrepareFilter(fmNormal, QString(), QString(), false));
  try {
    AddSortSchemes();
  } catch (const std::exception&) {
  }
  SetUpColumns();
  // The events are attached after the columns and the filter are in place, so that no handler asks
  // for a cell of a half-prepared grid.
  g->OnCurrentRowChange = [this](TObject* S) { gStudentsCurrentRowChange(S); };
  g->OnBeforeFirstRequest = [this](TObject* S) { gStudentsBeforeFirstRequest(S); };
  g->OnAfterRequestRows = [this](TObject* S) { gStudentsAfterRequestRows(S); };
  g->OnDataCountRecords = [this](TObject* S, int& ACount) { gStudentsDataCountRecords(S, ACount); };
  // The grid and the navigator need to know each other, hence the two calls.
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject* S, TLigNavBtn AButton) { LigNavButtonClick(S, int(AButton)); };
  // Sets the starting album right away instead of waiting for the grid's own event.
  gStudentsBeforeFirstRequest(this);
  // The filter just handed to the grid matches the controls, so there is nothing to apply yet. The
  // flag and the action are set together, as SetFilterModified compares both.
  acApplyFilter->SetEnabled(false);
  FFilterModified = false;
  FillStatisticsMenu(pmStatistics, btnStats, QStringLiteral("EWD_STD"));
  // The menu's items come from FillStatisticsMenu; their clicks are directed here so that the
  // statistics run on this grid's selection or filter.
  for (int i = 0; i < pmStatistics->Items()->Count(); ++i)
    pmStatistics->Items()->Items(i)->OnClick = [this](TObject* S) { StatisticsItemClick(S); };
}

// The position of a scheme in this list is its number elsewhere: the search fields use 0, 1, 2 and
// 19. New schemes go at the end, or the numbers in AfterConstruction have to follow.
void TFrameEwdStudentsList::AddSortSchemes() {
  TSortSchemeList* s = gStudents->SortSchemeList();
  s->Clear();
  // The tail of most schemes. It ends in ID, the grid's key column, so that students alike in name
  // and album still have one fixed order when rows are read in portions.
  const std::vector<TSchemeColumn> album = {{"ALBUM", dtInteger}, {"DEGNO", dtInteger}, {"UNV", dtInteger},
                                            {"ID", dtInteger}};
  // Puts the given columns before that tail. AHead is a copy, so the shared tail is never altered:
  // name and forename give NAME, FORENAME, ALBUM, DEGNO, UNV, ID.
  const auto with = [&album](std::vector<TSchemeColumn> AHead) {
    AHead.insert(AHead.end(), album.begin(), album.end());
    return AHead;
  };
  const TSchemeColumn name{"NAME", dtString}, forename{"FORENAME", dtString};
  AddScheme(s, "Nr albumu", album);
  AddScheme(s, "Nazwisko, imię", with({name, forename}));
  AddScheme(s, "Poprzednie nazwisko, imię", with({{"PREV_NAME", dtString}, forename}));
  AddScheme(s, "Rok studiów, album", with({{"YEARNO", dtInteger}}));
  AddScheme(s, "Rok studiów, nazwisko, imię", with({{"YEARNO", dtInteger}, name, forename}));
  // Written out in full because UNV already stands near the front; the common tail would name it a
  // second time. The same goes for the next scheme.
  AddScheme(s, "Rok studiów, Uczelnia, Wydział, kierunek..., nazwisko, imię",
            {{"YEARNO", dtInteger}, {"UNV", dtInteger}, {"FAC", dtInteger}, {"MJR", dtInteger}, {"SPC", dtInteger},
             name, forename, {"ALBUM", dtInteger}, {"DEGNO", dtInteger}, {"ID", dtInteger}});
  AddScheme(s, "Uczelnia, Wydział, kierunek, specjalność, nazwisko, imię",
            {{"UNV", dtInteger}, {"FAC", dtInteger}, {"MJR", dtInteger}, {"SPC", dtInteger}, name, forename,
             {"ALBUM", dtInteger}, {"DEGNO", dtInteger}, {"ID", dtInteger}});
  AddScheme(s, "Nr finansowy, nazwisko", with({{"FINNO", dtInteger}, name, forename}));
  AddScheme(s, "Nr finansowy, album", with({{"FINNO", dtInteger}}));
  AddScheme(s, "Średnia stypendialna rosnąco, nazwisko, imię", with({{"MEAN_STIP", dtString}, name, forename}));
  AddScheme(s, "Średnia stypendialna malejąco, nazwisko, imię",
            with({{"MEAN_STIP", dtString, sdDesc}, name, forename}));
  AddScheme(s, "DS, nazwisko, imię", with({{"DORM_CD", dtInteger}, name, forename}));
  AddScheme(s, "DS, pokój, nazwisko, imię", with({{"DORM_CD", dtInteger}, {"DORM_ROOM", dtString}, name, forename}));
  AddScheme(s, "Dochód rosnąco, nazwisko, imię", with({{"INCOME", dtInteger}, name, forename}));
  AddScheme(s, "Dochód malejąco, nazwisko, imię", with({{"INCOME", dtInteger, sdDesc}, name, forename}));
  AddScheme(s, "Ranking styp. rosnąco, nazwisko, imię", with({{"STIP_RANK", dtInteger}, name, forename}));
  AddScheme(s, "Ranking styp. malejąco, nazwisko, imię", with({{"STIP_RANK", dtInteger, sdDesc}, name, forename}));
  AddScheme(s, "Punkty styp. rosnąco, nazwisko, imię", with({{"STIP_POINTS", dtInteger}, name, forename}));
  AddScheme(s, "Punkty styp. malejąco, nazwisko, imię",
            with({{"STIP_POINTS", dtInteger, sdDescNullLast}, name, forename}));
  AddScheme(s, "Nr PESEL", {{"PESEL", dtString}, {"ID", dtInteger}});
  // Begins with the album order, the same one that the LocateKey condition on S.ALBUM relies on.
  gStudents->QuietChangeSortScheme(0);
}

// Sets widths, hidden columns and number formats. Hiding is a starting state for FINNO, BRANCH and
// UNV, whereas MARKED is also blocked, so that it can't be switched on.
void TFrameEwdStudentsList::SetUpColumns() {
  TLigGrid* g = gStudents;
  const std::pair<const char*, int> widths[] = {
      {"ALBUM", 85}, {"NAME", 145}, {"FORENAME", 125}, {"DEGNO", 50}, {"UNV", 55},    {"BRANCH", 50},
      {"FAC", 50},   {"MJR", 50},   {"SPC", 50},       {"SPZ", 50},   {"SSYS", 65},   {"STYP", 65},
      {"YEARNO", 40}, {"SEMNO", 50}, {"STATUS", 50},   {"FINNO", 70}, {"REC_KIND", 60}};
  for (const auto& [column, width] : widths) g->SetColWidth(QLatin1String(column), width);
  for (const char* hidden : {"FINNO", "BRANCH", "UNV"}) g->SetColVisible(QLatin1String(hidden), false);
  // The marks of the rows' colouring are read, never shown.
  g->SetColVisible(QStringLiteral("MARKED"), false);
  g->SetColBlockedVis(QStringLiteral("MARKED"), true);
  // STIP_RANK is no column of the table: it is shown empty and sorted by.
  g->SetColumnDataType(QStringLiteral("MEAN_STIP"), cdtFloat, -1,
                       TSettings::IntDef(QStringLiteral("SN_MEAN_PREC"), 2));
  g->SetColumnDataType(QStringLiteral("INCOME"), cdtFloat, -1, 2);
  // Rows are identified by ID. SelectAlbumRange and the selection files put the same IDs into
  // SelectedRows, so another key would make them select the wrong rows or none.
  g->DefineKeyColumns(QStringLiteral("ID"));
  // The grid takes ownership of the colouring object.
  g->SetCustomRowColor(std::make_unique<TMarkedRowColor>());
  AddRecordInfoPopup(g);
}

// Refills the choices that come from dictionaries; DoCreate and ReloadConfig both call it, so the
// lists are emptied before they are filled. FFilling keeps the controls' events from marking the
// filter as changed meanwhile.
void TFrameEwdStudentsList::FillFilters() {
  FFilling = true;
  auto done = qScopeGuard([this] { FFilling = false; });
  try {
    while (ocbUnv->Items().Count() > 0) ocbUnv->DeleteItem(0);
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    if (majors) {
      // Of the tree of majors only the university level goes into this combo, without the zero
      // entry. The key is the university's number from the study vector, not the entry's ID,
      // because PrepareFilter compares it with S.UNV.
      for (const TMajorsEntry* e : *majors)
        if (e->UniversityLevel() && e->ID != 0) ocbUnv->AddItem(e->Name, QString::number(e->StudyVector.FUniversity));
      TOOL_InitFilterItems(ofMajors, majors->BelowUnvIDs(WithoutZero, AllEntries, QString()),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")), QString(), false,
                           false);
    }
    // Keeps the drop-down between 1 and 12 rows: no university gives 1, five give 5, thirty give
    // 12.
    ocbUnv->SetDropDownCount(std::min(12, std::max(1, ocbUnv->Items().Count())));
    ocbUnv->SetItemIndex(ocbUnv->Items().Count() > 0 ? 0 : -1);
    TOOL_FillFilterFromDictionary(ofStatus, QStringLiteral("DIC_STDSTATUS"), QStringLiteral(">nieokreślone<"), false,
                                  false);
    TOOL_FillFilterFromDictionary(ofBranch, QStringLiteral("DIC_BRANCH"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofDegree, QStringLiteral("DIC_STYP"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofSystem, QStringLiteral("DIC_SSYS"), QString(), false, false);
    TOOL_FillFilterFromGenericDic(ofSemester, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")),
                                  QString(), false, false);
    TOOL_FillFilterFromGenericDic(ofDorm, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DORMITORY")),
                                  QStringLiteral("Brak DS"), false, false);
    // The chosen semester is remembered by its key, since its position may shift when the
    // dictionary has changed.
    const QString previous = ocbGroupSem->SelectedKey();
    while (ocbGroupSem->Items().Count() > 0) ocbGroupSem->DeleteItem(0);
    // Key 0 means no condition on the semester. Key -1 of the next entry is a real value:
    // PrepareFilter tests for non-zero and writes SG.SEM=-1.
    ocbGroupSem->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
    ocbGroupSem->AddItem(QStringLiteral("Nie dotyczy"), QStringLiteral("-1"));
    if (const auto sem = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"))) {
      const QStringList ids = CrLfLines(sem->IDs(WithoutZero, Actual)), names = CrLfLines(sem->Names(WithoutZero, Actual, false));
      // Keys and names are paired by position. Where a name is missing, value(i) gives an empty
      // text instead of reading past the list.
      for (int i = 0; i < ids.size(); ++i) ocbGroupSem->AddItem(names.value(i), ids[i]);
    }
    ocbGroupSem->SelectItemByKey(previous.isEmpty() ? QStringLiteral("0") : previous);
    // The remembered semester may be gone from the dictionary; the first entry, with no
    // restriction, is then selected.
    if (ocbGroupSem->ItemIndex() < 0) ocbGroupSem->SetItemIndex(0);
  } catch (const std::exception&) {
  }
}

// Renews the code texts in the grid's columns and the filters' choices after a change of
// dictionaries. Each dictionary is tested before use, so a missing one leaves its columns as they
// were and does not stop the others.
void TFrameEwdStudentsList::ReloadConfig() {
  TLigGrid* g = gStudents;
  try {
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
      // The stored number stays in the cell and the shortcut is what the column shows; the full
      // names go to the pick list. That is why GetSelectedStudentIdentStr can still read the
      // codes.
      DictionaryColumn(g, QStringLiteral("UNV"), majors->UnvIDs(WithoutZero, AllEntries),
                       majors->UnvSimpleShortcuts(WithoutZero, AllEntries), majors->UnvNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("FAC"), majors->FacIDs(WithoutZero, AllEntries),
                       majors->FacShortcuts(WithoutZero, AllEntries), majors->FacNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("MJR"), majors->MjrIDs(WithoutZero, AllEntries),
                       majors->MjrSimpleShortcuts(WithoutZero, AllEntries), majors->MjrNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("SPC"), majors->SpcIDs(WithoutZero, AllEntries),
                       majors->SpcSimpleShortcuts(WithoutZero, AllEntries), majors->SpcNames(WithoutZero, AllEntries));
      DictionaryColumn(g, QStringLiteral("SPZ"), majors->SpzIDs(WithoutZero, AllEntries),
                       majors->SpzSimpleShortcuts(WithoutZero, AllEntries), majors->SpzNames(WithoutZero, AllEntries));
    }
    // These dictionaries are taken with their zero entry, unlike the majors above, so that a row
    // with code 0 also finds its text.
    for (const auto& [column, dic] : {std::pair{"BRANCH", "DIC_BRANCH"}, std::pair{"STATUS", "DIC_STDSTATUS"},
                                      std::pair{"SSYS", "DIC_SSYS"}, std::pair{"STYP", "DIC_STYP"}})
      if (const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(dic)))
        DictionaryColumn(g, QString::fromLatin1(column), d->IDs(WithZero, AllEntries),
                         d->Shortcuts(WithZero, AllEntries, false), d->Names(WithZero, AllEntries, false));
    if (const auto dorm = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DORMITORY")))
      DictionaryColumn(g, QStringLiteral("DORM_CD"), dorm->GetFieldsZero(QStringLiteral("cd"), true),
                       dorm->GetFieldsZero(QStringLiteral("sht"), true), dorm->GetFieldsZero(QStringLiteral("nme"), true));
    // Six kinds share two texts: 1 to 3 read as current, 101 to 103 as archival. This agrees with
    // the cbArchival filter, which draws the line at 100.
    g->SetColumnDataTypeDictionary(QStringLiteral("REC_KIND"), QStringLiteral("1\n2\n3\n101\n102\n103"),
                                   QStringLiteral("Aktualny\nAktualny\nAktualny\nArch.\nArch.\nArch."),
                                   QStringLiteral("Aktualny\nAktualny\nAktualny\nArch.\nArch.\nArch."),
                                   dcdShowPickListItems);
  } catch (const std::exception&) {
  }
  FillFilters();
  TLigFrame::ReloadConfig();
}

// ---------------------------------------------------------------- filter

QString TFrameEwdStudentsList::PrepareFilter(TEwdStdFilterMode AMode, const QString&, const QString&, bool AAppFilter) {
  // Builds the where condition from the filter controls and adds the grid's base filter. It is no
  // pure query: SQL_Table and SQL_Distinct of the grid are set according to the mode and the group
  // filter, so the returned text must be used with the table set by the same call. The two text
  // parameters are unnamed and have no effect.
  QString result;
  TLigGrid* g = gStudents;
  try {
    // Only integer keys reach the statement.
    const auto ids = [](TLigFilter* AFilter) {
      QStringList keys;
      // A filter that restricts nothing gives an empty text, which leaves its condition out below.
      // Otherwise the keys are rebuilt as numbers: " 3, 7" becomes "3,7".
      if (AFilter->Restricts())
        for (const QString& k : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
          keys << QString::number(k.trimmed().toInt());
      return keys.join(u',');
    };
    const QString status = ids(ofStatus), branch = ids(ofBranch), degree = ids(ofDegree), system = ids(ofSystem),
                  semester = ids(ofSemester);
    const QString sex = ocbSex->SelectedKey();
    QStringList groups;
    if (!opfGroup->IsAllSelected())
      for (const QString& code : opfGroup->Text().split(u',', Qt::SkipEmptyParts))
        if (!code.trimmed().isEmpty()) groups << QuotedStr(code.trimmed());
    const QString groupCodes = groups.join(u',');
    const int groupSem = StrToIntDef(ocbGroupSem->SelectedKey().trimmed(), 0);

    QString majors;
    if (ofMajors->Restricts()) {
      const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
      for (const QString& id : ofMajors->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
        const TMajorsEntry* e = dic ? dic->GetByID(id.trimmed().toInt()) : nullptr;
        // An ID that the dictionary does not know, or a negative one, adds no condition.
        if (!e || e->ID < 0) continue;
        const TStudyVector& v = e->StudyVector;
        // The first zero in the study vector tells how deep the chosen entry lies, and the
        // condition stops there to take in all below it. Faculty 3, major 12, speciality 0 gives
        // (S.FAC=3 and S.MJR=12), whatever the speciality of the student.
        if (v.FMajor == 0)
          majors += QStringLiteral(" or (S.FAC=%1)").arg(v.FFaculty);
        else if (v.FSpeciality == 0)
          majors += QStringLiteral(" or (S.FAC=%1 and S.MJR=%2)").arg(v.FFaculty).arg(v.FMajor);
        else if (v.FSpecialization == 0)
          majors += QStringLiteral(" or (S.FAC=%1 and S.MJR=%2 and S.SPC=%3)").arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality);
        else
          majors += QStringLiteral(" or (S.FAC=%1 and S.MJR=%2 and S.SPC=%3 and S.SPZ=%4)")
                        .arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality).arg(v.FSpecialization);
      }
      // Every piece begins with " or ", four characters; cutting them off the front leaves
      // "(S.FAC=3) or (S.FAC=4)", which is put in brackets further down.
      if (!majors.isEmpty()) majors = majors.mid(4);
    }

    // A group code or a group semester alone is enough to need the table D_STDGRP; without either,
    // the join is spared.
    const bool grouped = !groupCodes.isEmpty() || groupSem != 0;
    const QString students = QStringLiteral("E_STUDENTS"), groupsTable = QStringLiteral("D_STDGRP");
    switch (AMode) {
      case fmNormal:
        // A student in two of the chosen groups comes out of the join twice, so duplicates matter
        // once the group table is joined.
        g->SQL_Distinct = sdOnlyForJoins;
        // Whichever table comes first, the aliases stay S for students and SG for groups; the
        // conditions below and the field lists are written for them. University, album and DEGNO
        // together link a student to the group rows.
        g->SQL_Table = grouped ? QStringLiteral("%1 SG left join %2 S on SG.UNV=S.UNV and SG.ALBUM=S.ALBUM and  SG.DEGNO=S.DEGNO")
                                     .arg(groupsTable, students)
                               : QStringLiteral("%1 S").arg(students);
        break;
      case fmChargesAll:
        g->SQL_Distinct = sdOnlyForJoins;
        g->SQL_Table = grouped ? QStringLiteral("%1 S left join %2 SG on S.UNV=SG.UNV and S.ALBUM=SG.ALBUM and  S.DEGNO=SG.DEGNO")
                                     .arg(students, groupsTable)
                               : QStringLiteral("%1 S").arg(students);
        break;
      case fmChargesFiltered:
        // The list starts from C_DETAILS, where a student can have many rows, so duplicates have
        // to be removed with or without the group join.
        g->SQL_Distinct = sdAlways;
        g->SQL_Table =
            grouped ? QStringLiteral("%1 DET left join %2 S on (DET.WHO_ID=S.ID) left join %3 SG on S.ALBUM=SG.ALBUM and "
                                     "S.UNV=SG.UNV and S.DEGNO=SG.DEGNO")
                          .arg(QStringLiteral("C_DETAILS"), students, groupsTable)
                    : QStringLiteral("%1 DET left join %2 S on (DET.WHO_ID=S.ID) ").arg(QStringLiteral("C_DETAILS"), students);
        break;
    }
    if (AAppFilter) {
      // Added after the switch, as each case assigns SQL_Table afresh and would wipe out the join.
      // A student may have several applications, hence the change to sdAlways.
      g->SQL_Table += QStringLiteral(" LEFT JOIN ") + QStringLiteral("C_APPLICATION") + QStringLiteral(" A ON A.WHO_ID = S.ID");
      g->SQL_Distinct = sdAlways;
    }
    // Restores the account join that the fmNormal case has just overwritten. It applies while no
    // groups are filtered and no applications are joined; otherwise the table chosen above stays.
    if (FDetailsType == dtBankAccounts && (FAccountsModes & AccountsModeBit(amRecordWithAccountOnly)) && AMode == fmNormal &&
        !grouped && !AAppFilter) {
      g->SQL_Table = QStringLiteral("%1 S left join %2 UA on S.ID=UA.WHO_ID").arg(students, QStringLiteral("C_USERSACC"));
      g->SQL_Distinct = sdNever;
    }

    QString groupCondition;
    // With codes the semester narrows the groups further; without them it stands alone. Codes 'A1'
    // and semester 5 give SG.GRP_CD in ('A1') and (SG.SEM=5).
    if (!groupCodes.isEmpty()) {
      groupCondition = QStringLiteral("SG.GRP_CD in (%1)").arg(groupCodes);
      if (groupSem != 0) groupCondition += QStringLiteral(" and (SG.SEM=%1)").arg(groupSem);
    } else if (groupSem != 0) {
      groupCondition = QStringLiteral("SG.SEM=%1").arg(groupSem);
    }

    // The university is the one condition that is always written, with 1 when the combo holds
    // nothing or no number.
    const QString unv = ocbUnv->SelectedKey().trimmed().isEmpty() ? QStringLiteral("1") : ocbUnv->SelectedKey().trimmed();
    result += QStringLiteral(" and S.UNV=%1").arg(StrToIntDef(unv, 1));
    if (!status.isEmpty()) result += QStringLiteral(" and S.STATUS in (%1)").arg(status);
    if (!majors.isEmpty()) result += QStringLiteral(" and (%1)").arg(majors);
    if (!branch.isEmpty()) result += QStringLiteral(" and S.BRANCH in (%1)").arg(branch);
    if (!degree.isEmpty()) result += QStringLiteral(" and S.STYP in (%1)").arg(degree);
    if (!system.isEmpty()) result += QStringLiteral(" and S.SSYS in (%1)").arg(system);
    if (!semester.isEmpty()) result += QStringLiteral(" and S.SEMNO in (%1)").arg(semester);
    if (!groupCondition.isEmpty()) result += QStringLiteral(" and (%1)").arg(groupCondition);
    // The key is compared with the two known letters first, so "0" for everyone adds no condition.
    if (sex == QLatin1String("M") || sex == QLatin1String("K")) result += QStringLiteral(" and S.SEX='%1'").arg(sex);
    result += cbArchival->SelectedKey();
    ocbAuditing->BuildFilter(QStringLiteral("AUDITING_STUDENT"), result);
    ofDorm->BuildFilter(QStringLiteral("DORM_CD"), result);
    orfFinishDate->BuildFilter(QStringLiteral("FINISH_DATE"), result);
    // Each piece was added with " and " in front, so the finished text starts with a joining word
    // that has to go before it can serve as a where condition.
    StripFilterJoin(result);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
    StripFilterJoin(result);
  }
  // Joined last and outside the try block, so the restriction on REC_KIND also reaches a filter
  // whose building was broken off.
  if (!g->SQL_BaseFilter.trimmed().isEmpty()) result = AddWhereCondition(result, QStringLiteral("and ") + g->SQL_BaseFilter);
  return result;
}

// Hands the new condition to the grid before the refresh. The marks of change are cleared after
// that, which disables the button and lifts the darkening of the grid.
void TFrameEwdStudentsList::acApplyFilterExecute() {
  gStudents->SetSQL_Filter(PrepareFilter(fmNormal, QString(), QString(), false));
  gStudents->Refresh();
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (gStudents->CanFocus()) gStudents->SetFocus();
}

void TFrameEwdStudentsList::ModifiedChanged() {
  // Filling the lists also fires the change events; without this test the grid would be darkened
  // although the user has touched nothing.
  if (FFilling || FbCreating) return;
  // Asks the whole panel, not the control that sent the event, so taking back the last change also
  // turns the button off again.
  SetFilterModified(AnyControlModified(pFilters));
}

void TFrameEwdStudentsList::SetFilterModified(bool AValue) {
  // Returns early only when the flag and the action agree, so an action out of step with the flag
  // is still put right.
  if (AValue == FFilterModified && acApplyFilter->Enabled() == AValue) return;
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  // A darkened grid shows that its rows no longer match the filter controls.
  gStudents->SetDarkenGrid(AValue);
}

void TFrameEwdStudentsList::opfGroupHandlePickList(QString& AText, QString& AKeys) {
  QStringList codes;
  // No hook, a cancelled dialog and an empty choice all leave the filter's text as it was.
  if (!PickStudentGroupsHook || !PickStudentGroupsHook(this, codes) || codes.isEmpty()) return;
  for (QString& c : codes) c = c.trimmed();
  // The codes are joined with a comma and a blank; PrepareFilter splits at the comma and trims, so
  // both ways of writing are read the same.
  AText = codes.join(QStringLiteral(", "));
  AKeys = AText;
}

void TFrameEwdStudentsList::opfGroupExit() {
  // A text deleted by hand is treated as no restriction, and the field goes back to its state for
  // all groups.
  if (opfGroup->Text().trimmed().isEmpty()) opfGroup->Reset();
}

// ---------------------------------------------------------------- panels

void TFrameEwdStudentsList::SetPanelFilters(bool AValue) {
  FPanelFilters = AValue;
  pFilters->SetVisible(AValue);
}

void TFrameEwdStudentsList::SetPanelSearching(bool AValue) {
  // An unchanged value is skipped, except during DoCreate, where the navigator's button must be
  // set whatever the flag held before.
  if (AValue == FPanelSearching && !FbCreating) return;
  FPanelSearching = AValue;
  if (!AValue) pSearching->SetVisible(false);
  const TLigButtonSet visible = LigNav->VisibleButtons();
  // The other buttons keep their state: just the bit of the search button is set or cleared.
  LigNav->SetVisibleButtons(AValue ? visible | NavBit(onbSearch) : visible & ~NavBit(onbSearch));
}

void TFrameEwdStudentsList::SetPanelDetails(bool AValue) {
  // The flag must be set before the row change below is called, because gStudentsCurrentRowChange
  // returns without filling the labels while it is false.
  FPanelDetails = AValue;
  pDetails->SetVisible(AValue);
  if (AValue) gStudentsCurrentRowChange(this);
  else CurrentStudentAlbum.clear();
}

void TFrameEwdStudentsList::SetColStatus(bool AValue) {
  FColStatus = AValue;
  gStudents->SetColVisible(QStringLiteral("STATUS"), AValue);
}

// Moves the bank account's box between the details panel and the extended one. The same box is
// used in both, so the labels keep their texts; the details panel shrinks to 6 pixels in the
// meantime and gets its 110 back on return.
void TFrameEwdStudentsList::ChangeExtendedLayout(bool AEnable) {
  if (AEnable) {
    gbBankAccount->SetParent(pDetailsExt);
    pExtended->SetHeight(97);
    pDetails->SetHeight(6);
    pExtended->SetVisible(true);
    pRightMargin->SetVisible(false);
  } else {
    pDetails->SetHeight(110);
    gbBankAccount->SetParent(pDetails);
    pExtended->SetVisible(false);
    pRightMargin->SetVisible(true);
  }
}

// Arranges the filters for the real width at first display. The starting album is taken anew if no
// rows have been read yet, since another list may have changed it after DoCreate.
void TFrameEwdStudentsList::DoShow() {
  FrameResize();
  // The first read starts at the album last seen in any list.
  if (gStudents->FirstRequestPending()) gStudentsBeforeFirstRequest(this);
}

bool TFrameEwdStudentsList::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  // With the search panel closed, Escape is reported as not handled, so it stays free for whoever
  // else uses it, such as the window around the frame.
  if (sc == acCloseSearch->ShortCut && !pSearching->Visible()) return false;
  return ActionList->IsShortCut(sc);
}

void TFrameEwdStudentsList::FrameResize() { TOOL_ArrangeFilterPanel(pFilters, false); }

// Does nothing if the host has switched the search off with SetPanelSearching; the shortcut alone
// must not open the panel. The panel is made visible first, as a hidden field can't take the
// focus.
void TFrameEwdStudentsList::acSearch1Execute() {
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (eAlbum->CanFocus()) eAlbum->SetFocus();
}

void TFrameEwdStudentsList::acSearch2Execute() {
  if (!FPanelSearching) return;
  pSearching->SetVisible(true);
  if (eName->CanFocus()) eName->SetFocus();
}

void TFrameEwdStudentsList::acCloseSearchExecute() {
  pSearching->SetVisible(false);
  if (gStudents->CanFocus()) gStudents->SetFocus();
}

void TFrameEwdStudentsList::acToggleFiltersExecute() { SetPanelFilters(!FPanelFilters); }

// If the extended panel is open, the first use closes it and leaves FPanelDetails alone; the next
// use then toggles the details panel.
void TFrameEwdStudentsList::acToggleDetailsExecute() {
  if (pExtended->Visible()) pExtended->SetVisible(false);
  else SetPanelDetails(!FPanelDetails);
}

// ---------------------------------------------------------------- grid events

void TFrameEwdStudentsList::gStudentsDataCountRecords(TObject*, int& ACountResult) {
  // Counts by S.ID, so the number refers to the grid's table under its alias S, joins included.
  ACountResult = TOOL_GridCountRecords(gStudents, QStringLiteral("S.ID"));
}

// Makes the first read start near the student last seen: album 12345 gives S.ALBUM>=12345. An
// empty or non-numeric album gives an empty key, so no position is asked for and no odd text gets
// into the condition.
void TFrameEwdStudentsList::gStudentsBeforeFirstRequest(TObject*) {
  const QString album = CurrentStudentAlbum.trimmed();
  bool ok = false;
  album.toLongLong(&ok);
  gStudents->LocateKey = ok ? QStringLiteral("S.ALBUM>=") + album : QString();
}

// Remembers the album of the current row and reads the accounts of the new rows together. With no
// rows the album is left unchanged.
void TFrameEwdStudentsList::gStudentsAfterRequestRows(TObject*) {
  if (gStudents->CachedRowsCurrent() > 0) CurrentStudentAlbum = gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
  ReadRowsAccounts();
}

// Reads the accounts of all cached rows ahead, so that moving through the grid needs no query per
// student. Old data is dropped first; it is skipped when the account box or the details panel is
// not shown.
void TFrameEwdStudentsList::ReadRowsAccounts() {
  FAccounts.clear();
  FBankNames.clear();
  if (FDestroying || !FPanelDetails || !gbBankAccount->Visible()) return;
  QStringList ids;
  for (int r = gStudents->FixedRows(); r < gStudents->FixedRows() + gStudents->CachedRowsCurrent(); ++r) {
    bool ok = false;
    const qlonglong id = gStudents->GetCell(QStringLiteral("ID"), r).trimmed().toLongLong(&ok);
    if (ok) ids << QString::number(id);
  }
  std::map<QString, QStringList> accounts;
  // Works in pieces of 500 IDs to keep the in list short: 1200 rows take three reads of 500, 500
  // and 200.
  for (qsizetype at = 0; at < ids.size(); at += 500) {
    const QStringList piece = ids.mid(at, 500);
    TRows rows;
    // If one read fails, nothing is kept. FAccounts stays empty and ShowAccountDetails asks for
    // each student separately, rather than taking a student of the failed piece for one without an
    // account.
    if (!TOOL_SelectRows(QStringLiteral("ID00100031"), QStringLiteral("WHO_ID, ID, BANK_ID, NUMBER"),
                         QStringLiteral("C_USERSACC"),
                         QStringLiteral("(WHO='1') and WHO_ID in ('%1')").arg(piece.join(QStringLiteral("','"))),
                         QStringLiteral("WHO_ID, ID"), rows))
      return;
    // The first account by ID, as a single student's read takes it.
    for (const QStringList& row : rows) accounts.emplace(row.value(0).trimmed(), row.mid(1));
    // Students without an account get an entry as well, with -1 and two empty texts. emplace does
    // not replace an entry, so the accounts found above survive, and the known absence saves a
    // later query.
    for (const QString& id : piece) accounts.emplace(id, QStringList{QStringLiteral("-1"), QString(), QString()});
  }
  FAccounts = std::move(accounts);
}

// Fills the visible details box for the current row and notes its album. Without the details panel
// or without rows the album is cleared, so the next first read has no starting point.
void TFrameEwdStudentsList::gStudentsCurrentRowChange(TObject*) {
  if (FDestroying) return;
  if (!FPanelDetails || gStudents->CachedRowsCurrent() <= 0) {
    CurrentStudentAlbum.clear();
    return;
  }
  QString ident;
  GetSelectedStudentIdentStr(ident);
  CurrentStudentAlbum = gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
  if (gbBankAccount->Visible()) ShowAccountDetails(ident);
  if (gbEwdStudent->Visible()) ShowStudentDetails(ident);
}

// Takes the account from the rows read ahead and queries it only when the student is not among
// them. An entry holds the account ID, the bank and the number in this order, as row.mid(1) left
// them in ReadRowsAccounts.
void TFrameEwdStudentsList::ShowAccountDetails(const QString& AIdent) {
  TOOL_ShowTextInControl(lAccStudent, AIdent, true);
  TOOL_ShowTextInControl(lAccFinno, gStudents->GetCurrentRowCell(QStringLiteral("FINNO")).trimmed(), true);
  QString number, bank, accId;
  const QString id = QString::number(CellNumber(gStudents, "ID"));
  if (const auto it = FAccounts.find(id); it != FAccounts.end()) {
    accId = it->second.value(0);
    bank = it->second.value(1);
    number = it->second.value(2);
  } else {
    TOOL_GetBankAccount(QStringLiteral("1"), id, number, bank, accId);
  }
  if (number.trimmed().isEmpty()) number = QStringLiteral("- - -");
  QString bankName = QStringLiteral("- - -");
  if (!bank.trimmed().isEmpty()) {
    // The bank code is turned into a number before it enters the condition; a text that is none
    // becomes -1.
    const QString code = QString::number(StrToIntDef(bank, -1));
    // Bank names are kept between rows. A code without a row in DIC_BANKS is kept with an empty
    // name, so it is not asked for again, whereas a failed query is not stored and will be
    // repeated.
    auto known = FBankNames.find(code);
    if (known == FBankNames.end() &&
        QUICK_Select(QStringLiteral("NME"), QStringLiteral("DIC_BANKS"), QStringLiteral("CD=%1").arg(code)))
      known = FBankNames.emplace(code, QUICK_RowCount > 0 ? QUICK_AsString(1).trimmed() : QString()).first;
    if (known != FBankNames.end() && !known->second.isEmpty()) bankName = known->second;
  }
  // The placeholder is left out here, because dropping its first dash would spoil it. A real
  // number such as "-12/345" is shown as "12 345".
  if (number != QLatin1String("- - -")) {
    number.replace(u'/', u' ');
    if (number.startsWith(u'-')) number.remove(0, 1);
  }
  TOOL_ShowTextInControl(lAccBank, bankName, true);
  TOOL_ShowTextInControl(lAccNumber, number, true);
}

// Fills the labels from the row's cells, with NULL shown as nothing. The cells come from EwdFields
// and ExtraColumns, so no query is made.
void TFrameEwdStudentsList::ShowStudentDetails(const QString& AIdent) {
  const auto cell = [this](const char* AColumn) {
    const QString v = gStudents->GetCurrentRowCell(QString::fromLatin1(AColumn));
    return IsNullText(v) ? QString() : v.trimmed();
  };
  QString address = cell("PA_STREET") + QStringLiteral("\n") + cell("PA_ZIP") + u' ' + cell("PA_PLACE");
  if (!cell("PA_COUNTRY").isEmpty()) address += QStringLiteral(" (") + cell("PA_COUNTRY") + u')';
  // With street, code and town all empty, just the line break and the blank between them remain;
  // such an address is shown as empty.
  if (address.trimmed().isEmpty()) address.clear();
  const std::pair<TLigLabel*, QString> labels[] = {
      {lIdent, AIdent},          {lAlbum, cell("ALBUM")},        {lEmail, cell("EMAIL")},
      {lPhone, cell("PA_PHONE_NO")}, {lPrevName, cell("PREV_NAME")}, {lPesel, cell("PESEL")},
      {lNip, cell("NIP")},       {lFinno, cell("FINNO")},        {lFatherName, cell("FATHER_FNAME")},
      {lForename2, cell("FORENAME2")}, {lAddress, address}};
  for (const auto& [label, text] : labels) TOOL_ShowTextInControl(label, text, true);
}

void TFrameEwdStudentsList::GetSelectedStudentIdentStr(QString& AText) {
  // The row's stored codes, not the shortcuts its columns show.
  AText = FormatStudentIdent(gStudents->GetCurrentRowCell(QStringLiteral("NAME")),
                             gStudents->GetCurrentRowCell(QStringLiteral("FORENAME")), CellNumber(gStudents, "ALBUM"),
                             CellNumber(gStudents, "DEGNO"), CellNumber(gStudents, "FAC"),
                             CellNumber(gStudents, "BRANCH"), CellNumber(gStudents, "UNV"));
}

// Fills the record from the current row without a query. The caller must see to it that there is a
// row; with empty cells the numbers come out as 0.
void TFrameEwdStudentsList::GetStudentBasicData(TStudentBasicData& AData) {
  const auto text = [this](const char* AColumn) { return gStudents->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(); };
  AData.ID = CellNumber(gStudents, "ID");
  AData.Album = CellNumber(gStudents, "ALBUM");
  AData.Name = text("NAME");
  AData.Forename = text("FORENAME");
  AData.Forename2 = text("FORENAME2");
  AData.Email = text("EMAIL");
  AData.Pesel = text("PESEL");
  // The grid reads neither sex nor birth date, so both get a value that marks them as unknown:
  // here, and with -1 for the date below.
  AData.Sex = DbConvert::TSex::Unknown;
  AData.StudentVector.SetUniversity(CellNumber(gStudents, "UNV"));
  AData.StudentVector.SetFaculty(CellNumber(gStudents, "FAC"));
  AData.StudentVector.SetMajor(CellNumber(gStudents, "MJR"));
  AData.StudentVector.SetSpeciality(CellNumber(gStudents, "SPC"));
  AData.StudentVector.SetSpecialization(CellNumber(gStudents, "SPZ"));
  AData.StudentVector.FBranch = CellNumber(gStudents, "BRANCH");
  AData.StudentVector.FStudyType = CellNumber(gStudents, "STYP");
  AData.StudentVector.FStudySystem = CellNumber(gStudents, "SSYS");
  AData.Degno = CellNumber(gStudents, "DEGNO");
  AData.Semno = CellNumber(gStudents, "SEMNO");
  AData.Yearno = CellNumber(gStudents, "YEARNO");
  AData.BirthDate = TDateTime(-1.0);
  AData.Finno = QString::number(CellNumber(gStudents, "FINNO"));
}

// ---------------------------------------------------------------- navigator

void TFrameEwdStudentsList::LigNavButtonClick(TObject*, int ANavBtn) {
  switch (ANavBtn) {
    case onbInsert:
    case onbEdit: {
      // Without the hook neither adding nor editing does anything, and the cursor is not changed.
      if (!StudentEditHook) break;
      if (Screen) Screen->SetCursor(crHourGlass);
      // The guard belongs to this case's block, so the normal cursor comes back after the dialog
      // and also on the early break for an empty grid.
      auto restore = qScopeGuard([] {
        if (Screen) Screen->SetCursor(crDefault);
      });
      QString ident;
      const bool edit = ANavBtn == onbEdit;
      if (edit) {
        if (gStudents->CachedRowsCurrent() <= 0) break;
        GetSelectedStudentIdentStr(ident);
      }
      // For a new student the identification and the key condition are empty; for editing the
      // condition is, for example, ID=1234.
      StudentEditHook(this, edit ? wtEdit : wtAdd, gStudents, ident,
                      edit ? QStringLiteral("ID=%1").arg(CellNumber(gStudents, "ID")) : QString(), nullptr);
      break;
    }
    case onbDelete: DeleteCurrentStudent(); break;
    case onbPrint: PrintStudentList(); break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible() && eName->CanFocus()) eName->SetFocus();
      break;
    case onbFilters: acToggleFiltersExecute(); break;
    case onbDetails: acToggleDetailsExecute(); break;
    case onbCount: gStudents->CountRecords(true); break;
    default: break;
  }
}

// Deletes the current row's student, not the marked ones. The order is: a row must exist, the user
// agrees, the album is not 0, the right to delete is granted, and only then is the cascade
// started.
void TFrameEwdStudentsList::DeleteCurrentStudent() {
  if (gStudents->CachedRowsCurrent() <= 0) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć zaznaczonego studenta?"))) return;
  if (gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() == QLatin1String("0")) return;
  const int id = CellNumber(gStudents, "ID");
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_STUDENTS"),
                                       QStringLiteral("ID=%1").arg(id), false)) {
    MsgError(QStringLiteral("Nie masz uprawnień do usunięcia tego studenta!"));
    return;
  }
  // The cascade takes the student's key in the order university, album, DEGNO, split by {$}:
  // university 1, album 12345 and DEGNO 1 give 1{$}12345{$}1. The ID used for the rights check is
  // not part of it.
  const QString key = QString::number(CellNumber(gStudents, "UNV")) + QStringLiteral("{$}") +
                      QString::number(CellNumber(gStudents, "ALBUM")) + QStringLiteral("{$}") +
                      QString::number(CellNumber(gStudents, "DEGNO"));
  QString reply;
  // A result above 0 counts as success and reloads the grid; anything else leaves the rows alone
  // and warns the user.
  if (SQLDeleteCascade(QStringLiteral("E_STUDENTS"), key, reply) > 0) gStudents->Refresh();
  else MsgWarning(QStringLiteral("Usunięcie rekordu nie powiodło się!"));
}

void TFrameEwdStudentsList::PrintStudentList() {
  // Set up before anything is added, so the print variables disappear on each way out and can't
  // leak into the next printout.
  const auto removeGroups = qScopeGuard([] {
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_EWD_STUDENTS"));
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_EWD_EVENTS"));
  });
  // Takes the rows of the grid's selection, sorted by university, album and DEGNO. A null result
  // ends the print without a message from here.
  std::unique_ptr<TDbTable> rows = SelectionTable(gStudents, QStringLiteral("S.ID"), EwdStudentPrintFields(),
                                                  QStringLiteral("Odczyt danych..."), QStringLiteral("UNV,ALBUM,DEGNO"),
                                                  drmNormal, QString());
  if (!rows) return;
  AddDBListsFromDBTable(rows.get(), QString(), QStringLiteral("VARGRP_EWD_STUDENTS"), QStringLiteral("---"), QString());
  // Beside the rows themselves, the template gets the table, condition and order behind them, so
  // it can run queries of its own over the same students. The aliases in the condition match the
  // table passed with it.
  VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), gStudents->SQL_Table, QStringLiteral("VARGRP_EWD_STUDENTS"));
  VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), gStudents->SQL_SelectionWhere(),
                           QStringLiteral("VARGRP_EWD_STUDENTS"));
  VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), gStudents->SQL_Order(), QStringLiteral("VARGRP_EWD_STUDENTS"));
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("1"), QStringLiteral("1"), 0);
}

// ---------------------------------------------------------------- groups

void TFrameEwdStudentsList::btnAddToGroupClick() {
  // Adds the selected students to the chosen groups for one semester, all or nothing. Students,
  // groups and semester are collected first, so cancelling any step leaves before the transaction
  // begins.
  std::unique_ptr<TDbTable> students =
      SelectionTable(gStudents, QStringLiteral("S.ID"), QStringLiteral("S.ID,S.NAME,S.FORENAME,S.ALBUM,S.UNV,S.BRANCH,S.FAC,S.DEGNO"),
                     QStringLiteral("Przygotowywanie danych"), QStringLiteral("S.ID"), drmNormal, QString());
  if (!students) return;
  QStringList groups;
  if (PickStudentGroupsHook && PickStudentGroupsHook(this, groups))
    for (QString& g : groups) g = g.trimmed();
  // Trimming may have left empty codes, and they are removed so that no student is added to a
  // nameless group.
  groups.removeAll(QString());
  if (students->Count() == 0 || groups.isEmpty()) return;
  QString shown, values;
  if (!GetPluginParamValues ||
      !GetPluginParamValues(QStringLiteral("Podaj semestr"), QStringLiteral("Semestr"), QStringLiteral("DB_COMBO"),
                            QStringLiteral("0"), QStringLiteral("DIC_SEM"), QStringLiteral("NME"), QStringLiteral("CD"),
                            QStringLiteral("CD"), shown, values))
    return;
  // Several values would be split by ||; the one asked for here is the first. An unreadable
  // semester becomes 0.
  const int sem = StrToIntDef(values.split(QStringLiteral("||")).value(0).trimmed(), 0);
  // One step for each pair of student and group: 30 students and 2 groups make 60 steps.
  ProgressStart(QStringLiteral("Dodawanie studentów do grup"), true, double(students->Count()) * groups.size());
  // Stands before BeginTransaction so that the progress window also closes when the transaction
  // can't be started.
  auto finish = qScopeGuard([] { ProgressFinish(); });
  if (!SQL::BeginTransaction()) return;
  bool ok = true;
  for (int r = 0; ok && r < students->Count(); ++r) {
    const TDbRecord* s = students->GetRecordByNumber(r);
    const auto number = [s](const char* AField) { return StrToIntDef(s->GetValue(QString::fromLatin1(AField)).trimmed(), 0); };
    const QString ident = FormatStudentIdent(s->GetValue(QStringLiteral("NAME")), s->GetValue(QStringLiteral("FORENAME")),
                                             number("ALBUM"), number("DEGNO"), number("FAC"), number("BRANCH"),
                                             number("UNV"));
    for (const QString& group : groups) {
      // A missing hook counts as a failure, which ends both loops and leads to the rollback below.
      ok = AddStudentToGroupHook &&
           AddStudentToGroupHook(number("UNV"), number("ALBUM"), number("DEGNO"), false, ident, sem, group);
      if (ok) ProgressStep();
      // A user's abort is treated like a failure: the students already added in this run are
      // rolled back with the rest.
      if (ok && ProgressAborted()) ok = false;
      if (!ok) break;
    }
  }
  if (ok) ok = SQL::Commit();
  // Reached after a failed addition, an abort and a failed commit alike, so no open transaction is
  // left behind.
  if (!ok) SQL::RollBack();
}

// ---------------------------------------------------------------- statistics

void TFrameEwdStudentsList::PopupAbove(TPopupMenu* AMenu, TLigBitBtn* AButton, int ALess) {
  // Counts the visible items, as hidden ones take up no height in the menu.
  int items = 0;
  for (int i = 0; i < AMenu->Items()->Count(); ++i)
    if (AMenu->Items()->Items(i)->Visible()) ++items;
  const TPoint at = AButton->ClientToScreen(TPoint{0, 0});
  // Opens the menu above the button, reckoning 17 pixels an item: with three items and the
  // button's top at 700 it starts at 649. ALess lifts it a little more.
  AMenu->Popup(at.X, at.Y - 17 * items - ALess);
}

void TFrameEwdStudentsList::btnStatsClick() {
  const QString table = gStudents->SQL_Table.toUpper();
  // The statistics are refused while the grid's table joins the groups, which PrepareFilter does
  // for a group code or a group semester. The table text is checked, not the controls, so a filter
  // changed but not yet applied does not count.
  if (table.contains(QLatin1String("D_STDGRP"))) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Aby działały funkcje statystyczne należy wyłączyć filtrowanie po grupach."));
    return;
  }
  if (table.contains(QLatin1String("D_STDSEM"))) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Aby działały funkcje statystyczne należy włączyć filtrowanie studentów po "
                              "konkretnym semestrze."));
    return;
  }
  PopupAbove(pmStatistics, btnStats, 0);
}

void TFrameEwdStudentsList::StatisticsItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // Marked rows take precedence; without any, the statistic covers the whole filtered list. Both
  // conditions use the alias S, which is passed along.
  const QString where = gStudents->IsAnyRowSelected() ? gStudents->SQL_SelectionWhere() : gStudents->SQL_Filter;
  ExecuteStat(QString::number(item->Tag), where, QString(), QStringLiteral("S"));
}

// ---------------------------------------------------------------- selections

void TFrameEwdStudentsList::btnSelectionsClick() { PopupAbove(pmSelections, btnSelections, 0); }

void TFrameEwdStudentsList::mniSelectRangeClick() {
  QString shown, values;
  // The dialog's lists are separated by semicolons, one place for each of the two fields, so the
  // blank ones still need their semicolon.
  if (!GetPluginParamValues ||
      !GetPluginParamValues(QStringLiteral("Podaj zakres albumów"), QStringLiteral("Od;Do"),
                            QStringLiteral("CARDINAL;CARDINAL"), QStringLiteral(" ; "), QStringLiteral(" ; "),
                            QStringLiteral(" ; "), QStringLiteral(" ; "), QStringLiteral(" ; "), shown, values))
    return;
  // The answer comes as one text, with 100||200 meaning from 100 to 200. A missing part becomes
  // empty, and SelectAlbumRange then does nothing.
  const QStringList v = values.split(QStringLiteral("||"));
  SelectAlbumRange(v.value(0), v.value(1));
}

// Replaces the selection with the students whose album lies in the range, both ends included,
// among those the current filter lets through. Both texts must be numbers, and the end must be
// greater than the start; otherwise the old selection stays.
void TFrameEwdStudentsList::SelectAlbumRange(const QString& AFrom, const QString& ATo) {
  bool okFrom = false, okTo = false;
  const qlonglong from = AFrom.trimmed().toLongLong(&okFrom), to = ATo.trimmed().toLongLong(&okTo);
  if (!okFrom || !okTo) return;
  if (from >= to) {
    MsgWarning(QStringLiteral("Numer kończący zakres musi być większy niż początkowy!"));
    return;
  }
  TLigGrid* g = gStudents;
  // The range is a selection of its own: it leaves an "all rows" one, and
  // it is read under the grid's own table (the group filter joins SG).
  g->AllRowsSelected = false;
  g->SelectedRows->Clear();
  QString where = QStringLiteral("(S.ALBUM >= %1 AND S.ALBUM <= %2)").arg(from).arg(to);
  // The filter goes in brackets, since an or inside it would otherwise reach past the range
  // condition.
  if (!g->SQL_Filter.trimmed().isEmpty()) where += QStringLiteral(" AND (") + g->SQL_Filter + u')';
  TRows rows;
  // Uses DISTINCT when the grid does, as the group join can return one student several times. The
  // IndexOf test below keeps a repeated ID out in any case.
  if (TOOL_SelectRows(QStringLiteral("ID01920003"), g->SQL_IsDistinct() ? QStringLiteral("DISTINCT S.ID") : QStringLiteral("S.ID"),
                      g->SQL_Table, where, QStringLiteral("S.ID"), rows))
    for (const QStringList& r : rows)
      if (!r.isEmpty() && g->SelectedRows->IndexOf(r[0].trimmed()) < 0) g->SelectedRows->Add(r[0].trimmed());
  // SelectedRows was changed directly, so the grid has to be told before it is redrawn.
  g->DoSelectedRowsChanged();
  g->Refresh();
}

void TFrameEwdStudentsList::mniLoadSelectionClick() {
  QString file;
  if (!SelectOpenFile(QStringLiteral("Plik zaznaczeń i odznaczeń Tarvo|*.tsl;*.txl"), QString(), file)) return;
  LoadSelectionFile(file);
}

// Reads a file of student IDs, one a line, and makes it the grid's selection. The extension
// carries the meaning: .tsl lists the marked rows, .txl the exceptions to all rows being marked.
// Returns false with a message, and with the selection untouched, if anything in the file is
// wrong.
bool TFrameEwdStudentsList::LoadSelectionFile(const QString& AFileName) {
  const QString ext = AFileName.right(4).toUpper();
  if (ext != QLatin1String(".TSL") && ext != QLatin1String(".TXL")) {
    MsgWarning(QStringLiteral("Nierozpoznany typ pliku!"));
    return false;
  }
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) {
    MsgWarning(QStringLiteral("Nie można odczytać pliku ") + AFileName);
    return false;
  }
  // The whole file is checked before the selection changes.
  QStringList ids;
  int lineNo = 0;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    ++lineNo;
    // Trimming also takes off the carriage return that is left of a CR LF after the split at the
    // line feed. Empty lines, such as the one after the last break, are skipped but still counted
    // for the message.
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.isEmpty()) continue;
    bool ok = false;
    const qlonglong id = line.toLongLong(&ok);
    // toLongLong accepts a leading plus, so it is refused separately; an ID is written without a
    // sign.
    if (!ok || id < 0 || line.startsWith(u'+')) {
      MsgWarning(QStringLiteral("Plik ") + AFileName + QStringLiteral(" nie jest plikiem zaznaczeń: wiersz %1 (\"%2\") nie jest "
                                                                    "numerem studenta.")
                                                         .arg(lineNo)
                                                         .arg(line.left(40)));
      return false;
    }
    // Stored as the number's plain form, so that "007" becomes "7" and matches the key text of the
    // row.
    ids << QString::number(id);
  }
  TLigGrid* g = gStudents;
  // The mode is set along with the list, because the same IDs mean marked rows in one mode and
  // unmarked rows in the other.
  g->AllRowsSelected = ext == QLatin1String(".TXL");
  g->SelectedRows->Clear();
  for (const QString& id : ids) g->SelectedRows->Add(id);
  g->DoSelectedRowsChanged();
  g->Refresh();
  return true;
}

// Offers the extension that fits the current mode, so that LoadSelectionFile can later tell from
// the name whether the IDs are marked rows or exceptions.
void TFrameEwdStudentsList::mniSaveSelectionClick() {
  auto* dialog = Make<TSaveDialog>(this);
  auto free = qScopeGuard([dialog] { dialog->Free(); });
  const bool all = gStudents->AllRowsSelected;
  dialog->DefaultExt = all ? QStringLiteral("txl") : QStringLiteral("tsl");
  dialog->Filter = all ? QStringLiteral("Plik odznaczeń Tarvo|*.txl") : QStringLiteral("Plik zaznaczeń Tarvo|*.tsl");
  dialog->FileName = QStringLiteral("zaznaczenie_tarvo");
  if (!dialog->Execute()) return;
  SaveSelectionFile(dialog->FileName);
}

// Writes the IDs in SelectedRows, one a line with CR LF, over any earlier content. The mode is not
// written into the file: it lives in the extension alone, so a file name passed here must carry
// the right one.
bool TFrameEwdStudentsList::SaveSelectionFile(const QString& AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    MsgError(QStringLiteral("Nie można zapisać pliku ") + AFileName);
    return false;
  }
  QByteArray text;
  for (int i = 0; i < gStudents->SelectedRows->Count(); ++i)
    text += QByteArray::number(StrToIntDef((*gStudents->SelectedRows)[i].trimmed(), 0)) + "\r\n";
  // Success means that write took all the bytes; a shorter count returns false, without a message
  // from here.
  return f.write(text) == text.size();
}

// ---------------------------------------------------------------- registry menu

void TFrameEwdStudentsList::bbEwdActionsClick() { PopupAbove(pmEwdOperations, bbEwdActions, 3); }

void TFrameEwdStudentsList::Importieksportstudentw1Click() {
  if (StudentDataExportHook) StudentDataExportHook(this, gStudents);
}

// Starts the group creation of virtual accounts for the selection. The configured mode must permit
// it, and there must be marked rows or the all-rows state, in which an empty list means that there
// are no exceptions.
void TFrameEwdStudentsList::Grupowedodawaniekontwirtualnych1Click() {
  const QString mode = TSettings::StrDef(QStringLiteral("VACC_MODE"), QStringLiteral("xr")).trimmed();
  if (!TOOL_CanGroupAddVAcc(mode)) return;
  if (!gStudents->AllRowsSelected && gStudents->SelectedRows->Count() == 0) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do nadania numeru konta."));
    return;
  }
  if (GroupVAccCreateHook) GroupVAccCreateHook(this, mode, gStudents, false);
}

