/*
 * Shows the orders placed on the web portal together with their students, narrows them by a panel
 * of filters and changes the status of one or many. The controls are built first, then the grid,
 * the base condition from the user's data rights and the filter lists are set up. A changed filter
 * does not reload anything: it marks the list as out of date until the filter is applied. The
 * status change first turns the selection into order IDs and then updates those in one
 * transaction. Separate from the window, a function deletes a candidate's registration with its
 * dependent rows.
 */
#include "shell/tools/taWebApplications.h"
#include "platform/core/RtlMath.h"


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
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString OrdersTable = QStringLiteral("WEB_APPLICATION_ORDERS");
// The aliases O and E appear in the fields, the sort schemes and the filter conditions, so they
// must stay the same in all of them. The left join keeps an order without a student, until a
// condition on a column of E drops it.
const QString ListTables = QStringLiteral("WEB_APPLICATION_ORDERS O LEFT JOIN E_STUDENTS E ON (O.WHO_ID=E.ID)");
const QString ListFields = QStringLiteral(
    "O.ID,O.REM, E.FORENAME, E.NAME, E.ALBUM, E.FAC, E.DEGNO, E.MJR, E.STATUS, O.TYP, O.STATUS, O.CREATE_TIME");
const QString ListColumns =
    QStringLiteral("ID,REM,FORENAME,NAME,ALBUM,FAC,DEGNO,MJR,STUD_STATUS,DOCUMENT,STATUS,CREATE_TIME");
// Each name needs its title at the same position in ColumnTitles, which FormCreate reads by this
// list's index. A column added here without a title would read past the end of that array.
const QString VisibleColumns =
    QStringLiteral("FORENAME,NAME,ALBUM,DEGNO,FAC,MJR,STUD_STATUS,DOCUMENT,STATUS,CREATE_TIME");
const char* const ColumnTitles[] = {"Imię",           "Nazwisko", "Album",  "Fakultet", "Wydział ",
                                    "Kierunek",       "Status Studenta", "Druk", "Status", "Data zgłoszenia"};

// The schemes the search edits use.
constexpr int NameScheme = 2;
// Like NameScheme a position, counted from 0, in the order in which FormCreate adds the schemes:
// date, status, surname, album. A scheme inserted before these changes both numbers.
constexpr int AlbumScheme = 3;
// The IDs of one UPDATE of the status change.
constexpr int UpdateGroup = 1400;

// The empty piece after the closing CR LF is dropped, blank lines in between are kept, so that
// lists of IDs and names from the same dictionary still match by position.
QStringList Lines(const QString& ACrLfList) {
  QStringList out = ACrLfList.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// A list filter over parallel lists of IDs, names and short names.
void InitFilter(TLigFilter* AFilter, const QStringList& AIDs, const QStringList& ANames, const QStringList& AShorts) {
  // The IDs decide the length. A missing name becomes empty and a missing short name is replaced
  // by the full one: with three IDs and two short names the third entry shows its name in both
  // places.
  TStringList ids, names, shorts;
  for (int i = 0; i < AIDs.size(); ++i) {
    ids.Add(AIDs[i]);
    names.Add(ANames.value(i));
    shorts.Add(AShorts.value(i, ANames.value(i)));
  }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

// Works for dictionary types that offer IDs, Names and Shortcuts. The three lists are read with
// the same options so that their positions agree; without a dictionary the filter is left as it
// is.
template <class D>
void InitFilterFromDictionary(TLigFilter* AFilter, const std::shared_ptr<D>& ADic) {
  if (!ADic) return;
  InitFilter(AFilter, Lines(ADic->IDs(WithoutZero, Actual)), Lines(ADic->Names(WithoutZero, Actual, false)),
             Lines(ADic->Shortcuts(WithoutZero, Actual, false)));
}

// A dictionary column showing the entries' names (or short names).
void SetDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QStringList& AKeys,
                         const QStringList& AValues) {
  // Keys and values travel as text with one entry per line, matched by position, so an entry must
  // not contain a line break itself.
  const QString keys = AKeys.join(u'\n'), values = AValues.join(u'\n');
  AGrid->SetColumnDataTypeDictionary(AColumn, keys, values, values, dcdShowPickListItems);
}

// Returns the complete literal with its enclosing quotes, inner ones doubled; the caller adds
// none.
QString SqlLiteralText(const QString& AText) { return QStringLiteral("'") + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

// The one source of the order states for the grid column, the filter and the combo of new states.
// The keys matter elsewhere too: 0 is not offered as a new status, and 4 locks the row against a
// change.
const QList<TWebOrderStatus>& WebOrderStatuses() {
  static const QList<TWebOrderStatus> statuses = {
      {0, "Złożone zgłoszenie", "Złożone"}, {1, "W trakcie realizacji", "Realizacja"},
      {2, "Gotowe do odbioru", "Gotowe"},   {3, "Odmowa", "Odmowa"},
      {4, "Wydany", "Wydany"},
  };
  return statuses;
}

TfrmWebApplications::TfrmWebApplications(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// Builds every control and action before calling FormCreate, which relies on the grid, the
// navigator, the filters and acApplyFilter being there.
void TfrmWebApplications::AfterConstruction() {
  TLigForm::AfterConstruction();
  BeginLoading();
  SetName(QStringLiteral("frmWebApplications"));
  SetCaption(QStringLiteral("Obsługa podań zamawianych z portalu"));
  // Designed to fit a maximised child of the main window on a 1024 x 768
  // screen.
  SetBounds(0, 0, 1000, 600);

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 84);
  pFilters->SetAlign(alTop);
  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 84, 1000, 30);
  pSearch->SetAlign(alTop);
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 1000, 120);
  pBottom->SetAlign(alBottom);
  ogApplications = PlaceControl<TLigGrid>(this, this, "ogApplications", 0, 114, 1000, 366);
  ogApplications->SetAlign(alClient);

  // The filters in three rows of four; the filter panel spreads them over
  // its width when the window is resized.
  struct TFilterPlace {
    TLigFilter** Field;
    const char* Name;
    const char* Caption;
  };
  const TFilterPlace lists[] = {
      {&ofDocument, "ofDocument", "Podanie:"},     {&ofOrderStatus, "ofOrderStatus", "Status podania:"},
      {&ofStudStatus, "ofStudStatus", "Status:"},  {&ofMajors, "ofMajors", "Kierunek:"},
      {&ofBranch, "ofBranch", "Filia:"},           {&ofSemno, "ofSemno", "Semestr:"},
      {&ofArchives, "ofArchives", "Archiwa:"},     {&ofSTyp, "ofSTyp", "Dyplom:"},
      {&ofSSys, "ofSSys", "System:"},              {&ofDegno, "ofDegno", "Fakultet:"},
  };
  constexpr int Columns = 4, Step = 248, FilterWidth = 244;
  std::vector<TLigCaptionable*> placed;
  // The place follows from how many controls came before: the sixth has i = 5, so column 1 and row
  // 1, left 4 + 248 = 252 and top 4 + 26 = 30. The order of the calls is therefore the layout.
  const auto cell = [&](TLigCaptionable* AControl) {
    const int i = int(placed.size());
    AControl->SetBounds(4 + (i % Columns) * Step, 4 + (i / Columns) * 26, FilterWidth, 22);
    placed.push_back(AControl);
  };
  for (const TFilterPlace& p : lists) {
    auto* f = PlaceControl<TLigFilter>(this, pFilters, p.Name, 0, 0, FilterWidth, 22);
    f->SetCaption(QString::fromUtf8(p.Caption));
    f->OnCloseUp = [this](TObject*) { AnyChange(); };
    f->OnChange = [this](TObject*) { AnyChange(); };
    *p.Field = f;
    cell(f);
    // The date range is of another class and cannot stand in the table of list filters; created at
    // this point it takes the second cell of the first row.
    if (p.Field == &ofDocument) {
      orfDate = PlaceControl<TLigRangeFilter>(this, pFilters, "orfDate", 0, 0, FilterWidth, 22);
      orfDate->SetCaption(QStringLiteral("Zakres podań:"));
      orfDate->SetFilterRangeType(frDateTime);
      orfDate->OnCloseUp = [this](TObject*) { AnyChange(); };
      orfDate->OnChange = [this](TObject*) { AnyChange(); };
      cell(orfDate);
    }
    // In the same way the university comes fifth and opens the second row, just before the majors
    // that depend on it.
    if (p.Field == &ofStudStatus) {
      ocbUniversity = PlaceControl<TLigComboBox>(this, pFilters, "ocbUniversity", 0, 0, FilterWidth, 22);
      ocbUniversity->SetCaption(QStringLiteral("Uczelnia:"));
      ocbUniversity->OnChange = [this](TObject*) {
        // FillFilters empties and fills this combo and then calls FillMajors itself; the guard
        // keeps the events of that work from filling the majors over and over.
        if (FFilling) return;
        FillMajors();
        AnyChange();
      };
      cell(ocbUniversity);
    }
  }
  // The captions of a column share the room of its widest one.
  for (int column = 0; column < Columns; ++column) {
    int room = 0;
    // Steps through one column: for column 1 the controls 1, 5 and 9. The widest caption plus 5
    // pixels becomes the common start of the fields.
    for (size_t i = column; i < placed.size(); i += Columns) room = std::max(room, placed[i]->TrueCaptionWidth() + 4 + 1);
    for (size_t i = column; i < placed.size(); i += Columns) placed[i]->SetCtX(room);
  }

  eName = PlaceControl<TLigEdit>(this, pSearch, "eName", 4, 4, 300, 22);
  eName->SetCaption(QStringLiteral("Nazwisko :"));
  eName->SetCharCase(ecUpperCase);
  eName->OnKeyPress = [this](TObject*, QChar& AKey) { eNameKeyPress(AKey); };
  eAlbum = PlaceControl<TLigEdit>(this, pSearch, "eAlbum", 310, 4, 200, 22);
  eAlbum->SetCaption(QStringLiteral("Album :"));
  eAlbum->OnKeyPress = [this](TObject*, QChar& AKey) { eAlbumKeyPress(AKey); };

  onApplications = PlaceControl<TLigNav>(this, pBottom, "onApplications", 4, 4, 420, 32);
  TLigButtonSet buttons = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbRefresh, onbSearch, onbCount})
    buttons |= NavBit(b);
  onApplications->SetVisibleButtons(buttons);
  onApplications->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(int(AButton)); };
  ocbNewStatus = PlaceControl<TLigComboBox>(this, pBottom, "ocbNewStatus", 440, 8, 200, 22);
  ocbNewStatus->SetCaption(QStringLiteral("Status :"));
  // The first state, 0, is left out, since an order starts there and is not set back to it; the
  // preselected item is thus state 1.
  for (const TWebOrderStatus& s : WebOrderStatuses())
    if (s.Key > 0) ocbNewStatus->AddItem(QString::fromUtf8(s.Short), QString::number(s.Key));
  ocbNewStatus->SetItemIndex(0);
  // The memo, and the buttons right of it, follow the window's width.
  const int buttonsLeft = pBottom->ClientWidth() - 112, memoLeft = 520;
  mRemarks = PlaceControl<TLigMemo>(this, pBottom, "mRemarks", memoLeft, 36, buttonsLeft - 12 - memoLeft, 76);
  mRemarks->SetCaption(QStringLiteral("Uwagi:"));
  // The same limit applies to the prompt in btnChangeClick and to the final cut there; the three
  // have to change together.
  mRemarks->SetMaxLength(249);
  mRemarks->SetAnchors(akLeft | akTop | akRight);
  // The memo shows no caption of its own: a label ends where the captions
  // of the edits above it end.
  lRemarks = PlaceControl<TLigLabel>(this, pBottom, "lRemarks", memoLeft - 4 - 80, 38, 80, 16);
  lRemarks->SetAlignment(taRightJustify);
  lRemarks->SetCaption(mRemarks->Caption());
  btnChange = PlaceControl<TLigBitBtn>(this, pBottom, "btnChange", buttonsLeft, 8, 100, 31);
  btnChange->SetCaption(QStringLiteral("Zmień"));
  btnChange->SetAnchors(akTop | akRight);
  btnChange->OnClick = [this](TObject*) { btnChangeClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pBottom, "btnCancel", buttonsLeft, 46, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Wyjdź"));
  btnCancel->SetAnchors(akTop | akRight);
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };

  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  const auto action = [this](const char* AName, const char* AShortCut, const char* AHint, std::function<void()> ARun) {
    return MakeAction(this, ActionList, AName, AShortCut, AHint, std::move(ARun));
  };
  acApplyFilter = action("acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra", [this] { acApplyFilterExecute(); });
  acSearch1 = action("acSearch1", "Ctrl+1", "", [this] { acSearch1Execute(); });
  acSearch2 = action("acSearch2", "Ctrl+2", "", [this] { acSearch2Execute(); });
  acCloseSearch = action("acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)",
                         [this] { acCloseSearchExecute(); });

  OnShow = [this](TObject*) { FormShow(); };
  OnResize = [this](TObject*) { FormResize(); };
  // The window is destroyed on closing and not just hidden, so a pointer to it must not be used
  // afterwards.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  EndLoading();
  FormCreate();
}

// Sets up the grid before any filter is filled, and reads the user's rights once: BaseSQL_Filter
// made here is the start of each later condition.
void TfrmWebApplications::FormCreate() {
  TLigGrid* g = ogApplications;
  g->SetGridColumns(ListColumns, QString(), QString());
  const QStringList visible = VisibleColumns.split(u',');
  for (int i = 0; i < visible.size(); ++i) g->SetColTitle(visible[i], QString::fromUtf8(ColumnTitles[i]));
  // Hidden but still read: the status change takes the order's key from ID, and the remarks box
  // shows REM of the current row.
  for (const QString& hidden : {QStringLiteral("ID"), QStringLiteral("REM")}) {
    g->SetColVisible(hidden, false);
    g->SetColBlockedVis(hidden, true);
  }
  g->DefineSQL_Fields(ListFields, ListColumns);
  g->SQL_Table = ListTables;
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataType(QStringLiteral("NAME"), cdtStringAsSurname);
  g->SetColumnDataType(QStringLiteral("FORENAME"), cdtStringAsSurname);
  g->SetColumnDataTypeDateTime(QStringLiteral("CREATE_TIME"), QStringLiteral("yyyy-mm-dd"));

  // Every scheme ends with the order's ID, which gives orders of the same date, status or name a
  // fixed sequence. Their order of creation is relied on by NameScheme and AlbumScheme.
  auto* schemes = g->SortSchemeList();
  schemes->AddScheme(QStringLiteral("Wg daty"), {"CREATE_TIME", "ID"}, {"O.CREATE_TIME", "O.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg statusu"), {"STATUS", "CREATE_TIME", "ID"},
                     {"O.STATUS", "O.CREATE_TIME", "O.ID"}, {"0", " ", "0"}, {dtInteger, dtString, dtInteger},
                     {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwiska"), {"NAME", "FORENAME", "ID"}, {"E.NAME", "E.FORENAME", "O.ID"},
                     {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg albumu"), {"ALBUM", "ID"}, {"E.ALBUM", "O.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwiska i albumu"), {"NAME", "ALBUM", "ID"}, {"E.NAME", "E.ALBUM", "O.ID"},
                     {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);

  QStringList keys, names;
  for (const TWebOrderStatus& s : WebOrderStatuses()) {
    keys << QString::number(s.Key);
    names << QString::fromUtf8(s.Name);
  }
  SetDictionaryColumn(g, QStringLiteral("STATUS"), keys, names);
  // The grid columns are given AllEntries, unlike the filters with Actual, because a listed row
  // may carry a code that is no longer offered for choosing.
  if (const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_STDSTATUS")))
    SetDictionaryColumn(g, QStringLiteral("STUD_STATUS"), Lines(dic->IDs(WithoutZero, AllEntries)),
                        Lines(dic->Names(WithoutZero, AllEntries, false)));
  if (const auto dic = TPseudoDicLibrary::Instance().ApplicationTypeDictionary())
    SetDictionaryColumn(g, QStringLiteral("DOCUMENT"), Lines(dic->IDs(WithoutZero, AllEntries)),
                        Lines(dic->Names(WithoutZero, AllEntries, false)));
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    SetDictionaryColumn(g, QStringLiteral("FAC"), Lines(majors->FacIDs(WithoutZero, AllEntries)),
                        Lines(majors->FacShortcuts(WithoutZero, AllEntries)));
    SetDictionaryColumn(g, QStringLiteral("MJR"), Lines(majors->MjrIDs(WithoutZero, AllEntries)),
                        Lines(majors->MjrShortcuts(WithoutZero, AllEntries)));
  }
  g->OnCurrentRowChange = [this](TObject*) { ogApplicationsCurrentRowChange(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ogApplicationsDataCountRecords(ACount); };
  onApplications->SetLigGrid(g);
  pSearch->SetVisible(false);

  // Only the orders of students the user's data rights show; a refused
  // rewrite shows none.
  const QString rights = DBAccessCUBE().ApplyRights(QStringLiteral("SELECT ID FROM E_STUDENTS"));
  // An empty statement means the rights gave no query, and the impossible condition 1=0 keeps the
  // list empty instead of open to all.
  if (rights.trimmed().isEmpty()) {
    BaseSQL_Filter = QStringLiteral("1=0");
  } else {
    // Takes over what follows the first WHERE, skipping its six characters: "... WHERE FAC=5"
    // becomes "FAC=5 AND O.STATUS < '5'". Without a WHERE only the status condition remains, which
    // lets through the keys 0 to 4.
    const int at = rights.indexOf(QStringLiteral("WHERE "), 0, Qt::CaseInsensitive);
    BaseSQL_Filter = at >= 0 ? rights.mid(at + 6).trimmed() + QStringLiteral(" AND ") : QString();
    BaseSQL_Filter += QStringLiteral("O.STATUS < '5'");
  }
  g->SetSQL_Filter(BaseSQL_Filter);
  FillFilters();
  // Setting up the filters is not a change by the user, so the window starts with the apply action
  // disabled and the grid not darkened.
  SetFilterModified(false);
}

// Runs in FormCreate and again when the window is shown, so it has to replace the old contents
// rather than add to them. FFilling stays set throughout, which keeps the change events from
// marking the filter as modified.
void TfrmWebApplications::FillFilters() {
  FFilling = true;
  if (const auto dic = TPseudoDicLibrary::Instance().ApplicationTypeDictionary()) InitFilterFromDictionary(ofDocument, dic);
  {
    QStringList ids, names, shorts;
    for (const TWebOrderStatus& s : WebOrderStatuses()) {
      ids << QString::number(s.Key);
      names << QString::fromUtf8(s.Name);
      shorts << QString::fromUtf8(s.Short);
    }
    InitFilter(ofOrderStatus, ids, names, shorts);
  }
  InitFilterFromDictionary(ofStudStatus, TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_STDSTATUS")));
  InitFilterFromDictionary(ofBranch, TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_BRANCH")));
  InitFilterFromDictionary(ofSTyp, TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_STYP")));
  InitFilterFromDictionary(ofSSys, TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SSYS")));
  if (const auto semno = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")))
    InitFilter(ofSemno, Lines(semno->GetFields(QStringLiteral("cd"), false)),
               Lines(semno->GetFields(QStringLiteral("nme"), false)),
               Lines(semno->GetFields(QStringLiteral("sht"), false)));
  // The keys are the values of E.REC_KIND that PrepareFilter asks for, 1 for current and 101 for
  // archival students.
  InitFilter(ofArchives, {QStringLiteral("1"), QStringLiteral("101")},
             {QStringLiteral("Aktualni"), QStringLiteral("Archiwalni")},
             {QStringLiteral("Aktual."), QStringLiteral("ARCH.")});
  {
    QStringList ids;
    for (int i = 1; i <= 6; ++i) ids << QString::number(i);
    InitFilter(ofDegno, ids, ids, ids);
  }
  while (ocbUniversity->Items().Count() > 0) ocbUniversity->DeleteItem(0);
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const TMajorsEntry* e : *majors)
      if (e->UniversityLevel() && e->ID != 0 && !e->Archival)
        ocbUniversity->AddItem(e->Name, QString::number(e->StudyVector.FUniversity));
  // The first university is preselected, or none when the list is empty. It must be set before
  // FillMajors, which reads the chosen key.
  ocbUniversity->SetItemIndex(ocbUniversity->Items().Count() > 0 ? 0 : -1);
  FillMajors();
  FFilling = false;
}

// Lists the faculties and everything below them for the chosen university, leaving out archival
// entries. Without a choice the empty key reads as 0.
void TfrmWebApplications::FillMajors() {
  QStringList ids, names, shorts;
  const int unv = ocbUniversity->SelectedKey().toInt();
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const TMajorsEntry* e : *majors) {
      if (e->ID == 0 || e->UniversityLevel() || e->Archival || e->StudyVector.FUniversity != unv) continue;
      // The deepest code that is set decides: a speciality without a specialization has depth 3
      // and is indented by four spaces, a faculty has depth 1 and no indent.
      const int depth = e->StudyVector.FSpecialization ? 4 : e->StudyVector.FSpeciality ? 3 : e->StudyVector.FMajor ? 2 : 1;
      // The entry's ID is used and not its code, since codes repeat under different parents;
      // PrepareFilter finds the whole study vector again by this ID.
      ids << QString::number(e->ID);
      names << QString(2 * (depth - 1), u' ') + e->Name;
      shorts << e->Short;
    }
  InitFilter(ofMajors, ids, names, shorts);
}

void TfrmWebApplications::FormShow() {
  FillFilters();
  ReloadConfig();
  FormResize();
}

void TfrmWebApplications::FormResize() {
  TOOL_ArrangeFilterPanel(pFilters, false);
  TLigGrid* g = ogApplications;
  // The shown columns share the grid's width (the hidden ID and REM, and
  // any the user has hidden, take none of it).
  QStringList shown;
  for (int i = 0; i < g->DescCount(); ++i)
    if (const TColumnDesc* d = g->Desc(i); d && d->Visible()) shown << d->ColName;
  const int n = int(shown.size());
  // With all columns hidden there is nothing to share out, and the division below would be by
  // zero.
  if (n <= 0) return;
  // For a grid of 1000 with an indicator of 20 and ten columns this gives 100 - 2 - 4 = 94 each.
  // Both parts are rounded separately, so the sum can miss the grid's width by a few pixels.
  const int width = int(Round(double(g->Width()) / n)) - int(Round(double(g->IndicatorWidth()) / n)) - 4;
  for (const QString& c : shown) g->SetColWidth(c, width);
}

// Builds the WHERE text from the base condition and the state of every filter control, without
// touching the grid. Each part is joined by "and", so the rights in the base condition continue to
// apply whatever is chosen.
bool TfrmWebApplications::PrepareFilter(QString& ACondition) {
  // Set at once so that the caller has a usable condition even after a failure:
  // acApplyFilterExecute does not look at the result and would then show the list under the base
  // condition alone.
  ACondition = BaseSQL_Filter;
  try {
    QString f = BaseSQL_Filter;
    if (const QString unv = ocbUniversity->SelectedKey(); !unv.isEmpty())
      f += QStringLiteral(" and E.UNV=%1").arg(unv.toInt());
    // Majors, each by the depth of its study vector.
    if (ofMajors->Restricts()) {
      QString majors;
      const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
      for (const QString& id : ofMajors->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
        const TMajorsEntry* e = dic ? dic->GetByID(id.toInt()) : nullptr;
        // An ID no longer found in the dictionary is passed over; the remaining choices still
        // count.
        if (!e || e->ID < 0) continue;
        const TStudyVector& v = e->StudyVector;
        // Tested from the deepest level up, and only codes that are set are compared. Faculty 2
        // with major 7 and no speciality gives E.FAC=2 and E.MJR=7, which takes in all
        // specialities of that major.
        if (v.FSpecialization)
          majors += QStringLiteral(" or (E.FAC=%1 and E.MJR=%2 and E.SPC=%3 and E.SPZ=%4)")
                        .arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality).arg(v.FSpecialization);
        else if (v.FSpeciality)
          majors += QStringLiteral(" or (E.FAC=%1 and E.MJR=%2 and E.SPC=%3)").arg(v.FFaculty).arg(v.FMajor).arg(v.FSpeciality);
        else if (v.FMajor)
          majors += QStringLiteral(" or (E.FAC=%1 and E.MJR=%2)").arg(v.FFaculty).arg(v.FMajor);
        else
          majors += QStringLiteral(" or (E.FAC=%1)").arg(v.FFaculty);
      }
      // Each part begins with " or ", so the first four characters are cut off. The brackets are
      // needed because "and" would otherwise bind tighter than the "or" between the majors.
      if (!majors.isEmpty()) f += QStringLiteral(" and (%1)").arg(majors.mid(4));
    }
    // The code lists: only integer keys reach the statement.
    const struct {
      TLigFilter* Filter;
      const char* Field;
    } lists[] = {{ofBranch, "E.BRANCH"}, {ofSTyp, "E.STYP"}, {ofSSys, "E.SSYS"}, {ofSemno, "E.SEMNO"}};
    // The choices become a list such as E.BRANCH in (1,3). Every key passes through toInt, so text
    // that is not a number arrives as 0.
    for (const auto& l : lists) {
      if (!l.Filter->Restricts()) continue;
      QStringList keys;
      for (const QString& k : l.Filter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
        keys << QString::number(k.trimmed().toInt());
      if (!keys.isEmpty()) f += QStringLiteral(" and %1 in (%2)").arg(QLatin1String(l.Field), keys.join(u','));
    }
    const bool current = ofArchives->GetChoosenKey(QStringLiteral("1"));
    const bool archival = ofArchives->GetChoosenKey(QStringLiteral("101"));
    // Both kinds chosen and none chosen mean the same, no restriction between them, yet the
    // condition is still written so that other values of REC_KIND stay out.
    if (current == archival) f += QStringLiteral(" and (E.REC_KIND in (1,101)) ");
    else if (current) f += QStringLiteral(" and (E.REC_KIND = 1) ");
    else f += QStringLiteral(" and (E.REC_KIND = 101) ");
    // The filter controls' own conditions.
    QString own;
    // These controls write their conditions themselves, all into the same string, which is then
    // attached once if anything is in it.
    ofOrderStatus->BuildFilter(QStringLiteral("O.STATUS"), own);
    ofDocument->BuildFilter(QStringLiteral("O.TYP"), own);
    ofStudStatus->BuildFilter(QStringLiteral("E.STATUS"), own);
    orfDate->BuildFilter(QStringLiteral("O.CREATE_TIME"), own);
    ofDegno->BuildFilter(QStringLiteral("E.DEGNO"), own);
    if (!own.trimmed().isEmpty()) f += QStringLiteral(" and ") + own;
    ACondition = f;
    return true;
  } catch (...) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru!"));
    return false;
  }
}

// Keeps three things together: the flag, the apply action and the darkened grid, which shows that
// the rows no longer match the filters. Changing FFilterModified directly would let them drift
// apart.
void TfrmWebApplications::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  ogApplications->SetDarkenGrid(AValue);
}

void TfrmWebApplications::AnyChange() {
  // During FillFilters the controls report changes too; those are ignored here.
  if (!FFilling) SetFilterModified(true);
}

// The flags are cleared only after the reload, when the rows shown really belong to the current
// filters. The focus then goes to the grid so that the keyboard works on the new list.
void TfrmWebApplications::acApplyFilterExecute() {
  QString condition;
  PrepareFilter(condition);
  ogApplications->SetSQL_Filter(condition);
  ogApplications->Refresh();
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (ogApplications->CanFocus()) ogApplications->SetFocus();
}

void TfrmWebApplications::acSearch1Execute() {
  pSearch->SetVisible(true);
  if (eName->CanFocus()) eName->SetFocus();
}

void TfrmWebApplications::acSearch2Execute() {
  pSearch->SetVisible(true);
  if (eAlbum->CanFocus()) eAlbum->SetFocus();
}

void TfrmWebApplications::acCloseSearchExecute() {
  pSearch->SetVisible(false);
  if (ogApplications->CanFocus()) ogApplications->SetFocus();
}

void TfrmWebApplications::LigNavButtonClick(int ANavBtn) {
  // The button opens and closes the search panel in turn; opening always puts the focus on the
  // surname.
  if (ANavBtn == onbSearch) {
    if (pSearch->Visible()) acCloseSearchExecute();
    else acSearch1Execute();
  }
  if (ANavBtn == onbCount) ogApplications->CountRecords(true);
}

void TfrmWebApplications::eNameKeyPress(QChar& AKey) {
  // The surname in small letters, which the names' collation puts just
  // before the name in any letter case.
  TOOL_GridSearchOnEnterMulti(AKey.unicode(), NameScheme, eName, ogApplications, {LowerCasePL(eName->Text())});
}

// The album is passed as typed. AlbumScheme has to name the scheme that starts with ALBUM, because
// the one value given is matched with that first column.
void TfrmWebApplications::eAlbumKeyPress(QChar& AKey) {
  TOOL_GridSearchOnEnterMulti(AKey.unicode(), AlbumScheme, eAlbum, ogApplications, {eAlbum->Text()});
}

// Covers three cases in turn: all rows with exceptions, single marked rows, and otherwise the
// current row. False means that the read failed; an empty grid gives true with an empty list, so
// callers must test for that as well.
bool TfrmWebApplications::ChosenOrderIDs(QStringList& AIDs) {
  TLigGrid* g = ogApplications;
  AIDs.clear();
  if (g->AllRowsSelected) {
    // The list's filter names the students' columns: the orders' IDs are
    // read under the list's own FROM, then changed by those IDs alone.
    QString where = g->SQL_Filter.trimmed().isEmpty() ? BaseSQL_Filter : g->SQL_Filter;
    where = QStringLiteral("(") + where + u')';
    // While AllRowsSelected is set, SelectedRows holds the exceptions: with 500 orders and two
    // marked rows, 498 are returned. The brackets put around the filter above make the added
    // condition apply to all of it.
    QStringList deselected;
    for (int i = 0; i < g->SelectedRows->Count(); ++i) deselected << QString::number((*g->SelectedRows)[i].toInt());
    QString notIn;
    if (!deselected.isEmpty()) where += QStringLiteral(" AND ") + TOOL_MakeInCondition(QStringLiteral("O.ID"), deselected, QString(), notIn, true);
    TRows rows;
    // Reads from the database and not from the grid, since the grid may have loaded only part of
    // the rows.
    if (!TOOL_SelectRows(QStringLiteral("ID01150001"), QStringLiteral("O.ID"), g->SQL_Table, where, QStringLiteral("O.ID"),
                         rows))
      return false;
    for (const QStringList& r : rows)
      if (!r.isEmpty()) AIDs << r[0];
    return true;
  }
  if (g->SelectedRows->Count() > 0) {
    for (int i = 0; i < g->SelectedRows->Count(); ++i) AIDs << QString::number((*g->SelectedRows)[i].toInt());
    return true;
  }
  if (g->CachedRowsCurrent() > 0) AIDs << QString::number(g->GetCurrentRowCell(QStringLiteral("ID")).toInt());
  return true;
}

// Collects the IDs, asks for confirmation with the remark, then updates all orders in one
// transaction. The list is reloaded at the end whether the change succeeded or not.
void TfrmWebApplications::btnChangeClick() {
  TLigGrid* g = ogApplications;
  const bool selection = g->AllRowsSelected || g->SelectedRows->Count() > 0;
  // An issued order stays as it is.
  if (!selection && (g->CachedRowsCurrent() <= 0 || g->GetCurrentRowCell(QStringLiteral("STATUS")).toInt() == 4)) return;
  // Used on every way out from here on, also when the user declines, so a remark typed for this
  // change does not remain for the next one.
  const auto finish = [this] {
    mRemarks->Clear();
    ogApplications->Refresh();
  };
  QStringList ids;
  if (!ChosenOrderIDs(ids)) {
    finish();
    return;
  }
  QString remark;
  // The text in the box below the grid is offered as the first version of the remark; what counts
  // is the text returned in remark.
  if (ids.isEmpty() || !GetValueMemo(remark, QStringLiteral("<b>Czy zmienić status realizacji?</b>||Uwagi:"),
                                     mRemarks->Text(), 249)) {
    finish();
    return;
  }
  const int status = ocbNewStatus->SelectedKey().toInt();
  remark = remark.left(249);
  bool ok = SQL::BeginTransaction();
  // Long lists are split to keep each condition within UpdateGroup: 3000 IDs make statements of
  // 1400, 1400 and 200. The first failure ends the loop through ok.
  for (int from = 0; ok && from < ids.size(); from += UpdateGroup) {
    QString in;
    TOOL_MakeInCondition(QStringLiteral("ID"), ids.mid(from, UpdateGroup), QString(), in);
    TUpdateInsertSQL u;
    u.Put(QStringLiteral("STATUS"), status);
    // A blank remark is stored as NULL and thus erases an earlier one on each of the chosen
    // orders.
    if (remark.trimmed().isEmpty()) u.PutNull(QStringLiteral("REM"));
    else u.Put(QStringLiteral("REM"), remark);
    // Only a negative count is a failure; an update that touches no row is accepted.
    ok = u.UpdateCount(OrdersTable, in, tfWithFooter) >= 0;
  }
  // The commit comes after the last group and only if all of them succeeded. Otherwise the groups
  // already updated are rolled back too, so the chosen orders change together or not at all.
  ok = ok && SQL::Commit();
  if (!ok) {
    SQL::RollBack();
    MsgError(QStringLiteral("Bład podczas zmiany statusu"));
  }
  finish();
}

void TfrmWebApplications::btnCancelClick() { Close(); }

// Follows the current row only. The status is tested again in btnChangeClick, which does not
// depend on the state of the button.
void TfrmWebApplications::ogApplicationsCurrentRowChange() {
  TLigGrid* g = ogApplications;
  const bool rows = g->CachedRowsCurrent() > 0;
  // An empty grid or an issued order (4) makes this false, which both disables the button and
  // locks the remark.
  const bool changeable = rows && g->GetCurrentRowCell(QStringLiteral("STATUS")).toInt() != 4;
  btnChange->SetEnabled(changeable);
  // The remark is the first text of the status change's prompt: where no
  // change can be made it is only shown.
  mRemarks->SetReadOnly(!changeable);
  mRemarks->SetText(rows ? g->GetCurrentRowCell(QStringLiteral("REM")) : QString());
}

// The column is given with its alias because both joined tables have an ID.
void TfrmWebApplications::ogApplicationsDataCountRecords(int& ACount) {
  ACount = TOOL_GridCountRecords(ogApplications, QStringLiteral("O.ID"));
}

// Stores a function that makes a new child window on each call. The second argument is not used,
// so the window cannot be opened on a particular order.
void RegisterWebApplicationsWindow() {
  RegisterFormKind(WebApplicationsFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmWebApplications>(AOwner, fsMDIChild);
  });
}

// Removes a candidate and the rows that refer to it, all or nothing. False is returned for an
// unknown number as well as for a failed statement, and in both cases the data stay as they were.
bool DeletePortalRegistration(int ARegNo) {
  const QString regno = SqlLiteralText(QString::number(ARegNo));
  if (!QUICK_Select(QStringLiteral("PHOTO_ID"), QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO=") + regno) ||
      QUICK_RowCount < 1)
    return false;
  // Has to be read before the deletion, since the photo's ID is known only from the candidate's
  // row, which is deleted too.
  const int photo = QUICK_AsInteger(1, 0);
  if (!SQL::BeginTransaction()) return false;
  const QString ofCandidate = QStringLiteral("CAND_REGNO=") + regno;
  // The rows that refer to the candidate go first and the candidate last, so no row is left
  // pointing to one already gone. The chain stops at the first failure, and the commit at its end
  // is reached only when every deletion succeeded.
  const bool ok = SQL::Delete(QStringLiteral("REG_PREFERENCE"), ofCandidate, true) &&
                  SQL::Delete(QStringLiteral("REG_POINTS"), ofCandidate, true) &&
                  SQL::Delete(QStringLiteral("REG_SURVEY"), ofCandidate, true) &&
                  SQL::Delete(QStringLiteral("E_PHOTO"), QStringLiteral("ID=%1").arg(photo), true) &&
                  SQL::Delete(QStringLiteral("REG_SUBMISSION"), QStringLiteral("WHO_ID=%1 and WHO=%2").arg(ARegNo).arg(3),
                              true) &&
                  SQL::Delete(QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO=") + regno, true) && SQL::Commit();
  // Also covers a failed commit, which makes ok false in the same way as a failed deletion.
  if (!ok) SQL::RollBack();
  return ok;
}
