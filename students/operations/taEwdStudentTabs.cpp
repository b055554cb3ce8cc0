/*
 * Builds and runs the course-of-study and groups tabs of the student edit window, working straight
 * on the database through grids, SQL helpers and modal dialogs. The constructor lays out the
 * controls, ReloadConfig fills the code lists and PaintFromRecord points the two grids at the
 * student, so the three run in that order. Moving to another row of the operations grid repaints
 * the detail box through FActionRecord, the definition of the row's operation. New operations go
 * through a modal TfrmEwidencjaMonits, opened either from the bottom combo or by RunTriggers when
 * status, name or PESEL changed. Adding to groups runs in one transaction over the typed codes.
 */
#include "students/operations/taEwdStudentTabs.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.ActionsDef.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DidUnits.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/lists/taEwdChooseAction.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/operations/taEwdMonits.h"

namespace {

// The detail box reads its values from the grid's current row by these names, so a field passed to
// RepaintFromRecord has to be listed here. The order matters as well, because BuildOperations
// pairs the Polish captions with these columns by position.
const char* const StudyCourseGridFields =
    "ID,ORDINAL_NO,ACTION_CD,START_DATE,END_DATE,REASON_DIC,REASON_TXT,NOTES_DIC,NOTES_TXT,STUDY_PLACE,UNV_TXT,"
    "FAC_TXT,MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,TRANSF_MJR,"
    "TRANSF_SPC,CONTRIBUTED,STUDENT_ID,ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SSYS,STYP,ACTION_YEAR,"
    "ACTION_SEM,DEGREE_MARK";
// The filter combo's first four items: their key formats.
const char* const FilterFormats[] = {"STUDENT_ID=%1", "STUDENT_ID=%1 and ACTION_CD in (%2)",
                                     "STUDENT_ID=%1 and ACTION_CD in (%2) and CONTRIBUTED<>0",
                                     "STUDENT_ID=%1 and ACTION_CD in (%2) and CONTRIBUTED=0"};
// Contains Polish letters in UTF-8 and therefore goes through U8, not Latin.
const char* const DeleteQuestion =
    "[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest [red][b]nieodwracalna[/b][/red]!";
// Tag of the detail controls that show one operation's data. ClearTaggedLabels is given it when
// there is no operation to show, so a new detail control needs the tag too.
constexpr int DetailTag = 1;

// For ASCII names of fields and controls; Polish text read as Latin-1 would come out garbled and
// needs U8.
QString Latin(const char* A) { return QString::fromLatin1(A); }
QString U8(const char* A) { return QString::fromUtf8(A); }

// A field starts hidden and read-only, and RepaintFromRecord shows it once the operation's
// definition has a use for it.
TLigEdit* InfoField(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth) {
  auto* e = PlaceControl<TLigEdit>(AOwner, AParent, AName, ALeft, ATop, AWidth, 21);
  e->SetCtX(120);
  e->SetReadOnly(true);
  e->Tag = DetailTag;
  e->SetVisible(false);
  return e;
}

// The operations' codes, names and short names, line by line, from their definitions.
void ActionNames(QString& ACodes, QString& ANames, QString* AShorts = nullptr) {
  // The lists are parallel: line n of each belongs to definition n, which is what lets ActionName
  // look a name up by position. AShorts is appended to without being cleared, so the caller passes
  // an empty string.
  ACodes.clear();
  ANames.clear();
  const TTAEwdActionsDef& defs = *TPDictionary::GetPDicActionsDef();
  for (int i = 0; i < defs.Count(); ++i) {
    ACodes += defs.Record(i)->GetValue(QStringLiteral("CD")).trimmed() + QStringLiteral("\r\n");
    ANames += defs.Record(i)->GetValue(QStringLiteral("NME")).trimmed() + QStringLiteral("\r\n");
    if (AShorts) *AShorts += defs.Record(i)->GetValue(QStringLiteral("SHT")).trimmed() + QStringLiteral("\r\n");
  }
}
// Finds the code's line among the codes and takes the same line of the names. The comparison is
// textual, so "7" does not match "07"; an unknown code gives an empty string.
QString ActionName(const QString& ACode) {
  QString codes, names;
  ActionNames(codes, names);
  const QStringList c = DictionaryText::Lines(codes), n = DictionaryText::Lines(names);
  const int at = c.indexOf(ACode.trimmed());
  return at >= 0 && at < n.size() ? n[at] : QString();
}

}  // namespace

// The inner pages are created in the order operations, practices, then one page for each kind in
// InfoListKinds. pcStudyCourse has to exist first, because TEwdPractices and TEwdInfoList are
// handed it to put their pages on.
TEwdStudentTabs::TEwdStudentTabs(TfrmStudentAE* AWindow) : W(AWindow) {
  pcStudyCourse = PlaceControl<TLigAdvPages>(W, W->tsStudyCourse, "pcStudyCourse", 0, 0, 1000, 600);
  pcStudyCourse->SetAlign(alClient);
  tsOperations = Make<TLigAdvPage>(W);
  tsOperations->SetName(QStringLiteral("tsOperations"));
  tsOperations->SetAdvPages(pcStudyCourse);
  tsOperations->SetCaption(QStringLiteral("Operacje ewidencyjne"));
  BuildOperations(tsOperations);
  Practices = std::make_unique<TEwdPractices>(W, pcStudyCourse);
  for (const TInfoListKind& kind : InfoListKinds())
    InfoLists.push_back(std::make_unique<TEwdInfoList>(W, pcStudyCourse, kind));
  BuildGroups(W->tsGroups);
  // A list hidden on another tab reads nothing: it reads when its tab shows.
  const auto refreshShown = [this] {
    // The lists belong to a stored student, so page changes in the other window modes read
    // nothing.
    if (W->WinType != wtEdit) return;
    if (W->pcZakladki->ActivePage() == W->tsStudyCourse && pcStudyCourse->ActivePage() == tsOperations)
      ogStudyCourse->Refresh();
    // Practices are left alone while one is being entered or edited, since a refresh and row
    // change would repaint the panel under the user's hands.
    if (W->pcZakladki->ActivePage() == W->tsStudyCourse && pcStudyCourse->ActivePage() == Practices->Page &&
        Practices->EditMode() == wtNone) {
      Practices->ogPractices->Refresh();
      Practices->CurrentRowChange();
    }
    // At most one of these lists is on the active page, so a page change reads that one and leaves
    // the rest unread.
    for (auto& list : InfoLists)
      if (W->pcZakladki->ActivePage() == W->tsStudyCourse && pcStudyCourse->ActivePage() == list->Page) {
        list->Grid->Refresh();
        list->CurrentRowChange();
      }
    if (W->pcZakladki->ActivePage() == W->tsGroups) ogGroups->Refresh();
  };
  // Both page controls need the hook: the list shown can change by switching the outer tab or the
  // inner one.
  for (TLigAdvPages* pages : {W->pcZakladki, pcStudyCourse}) {
    // The handler already installed is kept by value and called first, so whatever the window does
    // on a page change still happens before the lists are read.
    TNotifyEvent previous = pages->OnChangePage;
    pages->OnChangePage = [previous, refreshShown](TObject* ASender) {
      if (previous) previous(ASender);
      refreshShown();
    };
  }
}

// Defaulted in the source file, where TEwdPractices and TEwdInfoList are complete types, as
// destroying the unique_ptr members requires.
TEwdStudentTabs::~TEwdStudentTabs() = default;

// Gives an empty string when the window holds no record, so callers can build filters and
// variables without testing for one.
QString TEwdStudentTabs::StudentValue(const char* AField) const {
  return W->StudRec() ? W->StudRec()->GetValue(Latin(AField)).trimmed() : QString();
}

// ------------------------------------------------------------ operations

void TEwdStudentTabs::BuildOperations(TLigAdvPage* APage) {
  // The page is laid out by alignment: this panel on top, the operation bar at the bottom, the
  // details at the right, and the grid with alClient takes the rest. The sizes passed are starting
  // values for the aligned controls.
  pOperTop = PlaceControl<TLigPanel>(W, APage, "pOperTop", 0, 0, 1000, 30);
  pOperTop->SetAlign(alTop);
  ocbOperacjePodania = PlaceControl<TLigComboBox>(W, pOperTop, "ocbOperacjePodania", 4, 4, 360, 21);
  ocbOperacjePodania->SetCaption(QStringLiteral("Pokaż :"));
  ocbOperacjePodania->SetCtX(50);
  ocbOperacjePodania->OnChange = [this](TObject*) { ocbOperacjePodaniaChange(); };
  LigNavStudyCourse = PlaceControl<TLigNav>(W, pOperTop, "LigNavStudyCourse", 380, 0, 400, 30);
  // With the default actions off, delete and edit arrive in LigNavStudyCourseButtonClick instead
  // of being carried out on the grid by the navigator.
  LigNavStudyCourse->DefaultActionInsert = LigNavStudyCourse->DefaultActionDelete =
      LigNavStudyCourse->DefaultActionEdit = false;
  // There is no insert button, because a new operation starts from the combo and button in the
  // bottom panel.
  LigNavStudyCourse->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                                       NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbRefresh) | NavBit(onbPrint));
  LigNavStudyCourse->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavStudyCourseButtonClick(AButton); };

  pOperBottom = PlaceControl<TLigPanel>(W, APage, "pOperBottom", 0, 566, 1000, 34);
  pOperBottom->SetAlign(alBottom);
  ocbOperacje = PlaceControl<TLigComboBox>(W, pOperBottom, "ocbOperacje", 4, 6, 460, 21);
  ocbOperacje->SetCaption(QStringLiteral("Operacje ewd. :"));
  ocbOperacje->SetCtX(110);
  ocbOperacje->OnChange = [this](TObject*) { cbOperacjeChange(); };
  btnExecuteEwdAction = PlaceControl<TLigBitBtn>(W, pOperBottom, "btnExecuteEwdAction", 470, 4, 100, 25);
  btnExecuteEwdAction->SetCaption(QStringLiteral("Wykonaj"));
  // Stays disabled until cbOperacjeChange finds that the chosen operation is allowed in the
  // student's status.
  btnExecuteEwdAction->SetEnabled(false);
  btnExecuteEwdAction->OnClick = [this](TObject*) { btnExecuteEwdActionClick(); };

  gbxOperDetails = PlaceControl<TLigGroupBox>(W, APage, "gbxOperDetails", 560, 30, 440, 536);
  gbxOperDetails->SetAlign(alRight);
  gbxOperDetails->SetCaption(QStringLiteral("Szczegóły operacji"));
  TLigGroupBox* d = gbxOperDetails;
  psACTION_NAME = PlaceControl<TLigLabel>(W, d, "psACTION_NAME", 8, 18, 420, 18);
  psACTION_NAME->Tag = DetailTag;
  psACTION_NAME->Font().SetStyle(fsBold);
  psACTION_NAME->SetVisible(false);
  // The panel has two faces on the same spot: the prompt with two buttons for an application still
  // open, and lRozpatrzone for one already decided. ogStudyCourseCurrentRowChange switches between
  // them.
  pRozpatrz = PlaceControl<TLigPanel>(W, d, "pRozpatrz", 8, 38, 424, 28);
  lRozpatrz = PlaceControl<TLigLabel>(W, pRozpatrz, "lRozpatrz", 4, 6, 120, 18);
  lRozpatrz->SetCaption(QStringLiteral("Rozpatrz podanie :"));
  btnPozytywnie = PlaceControl<TLigBitBtn>(W, pRozpatrz, "btnPozytywnie", 130, 2, 90, 24);
  btnPozytywnie->SetCaption(QStringLiteral("Pozytywnie"));
  btnPozytywnie->OnClick = [this](TObject*) { btnPozytywnieClick(); };
  btnNegatywnie = PlaceControl<TLigBitBtn>(W, pRozpatrz, "btnNegatywnie", 226, 2, 90, 24);
  btnNegatywnie->SetCaption(QStringLiteral("Negatywnie"));
  btnNegatywnie->OnClick = [this](TObject*) { btnNegatywnieClick(); };
  lRozpatrzone = PlaceControl<TLigLabel>(W, pRozpatrz, "lRozpatrzone", 4, 6, 400, 18);
  lRozpatrzone->SetCaption(QStringLiteral("Podanie rozpatrzone"));
  pRozpatrz->SetVisible(false);
  psSTART_DATE = InfoField(W, d, "psSTART_DATE", 8, 70, 210);
  psEND_DATE = InfoField(W, d, "psEND_DATE", 222, 70, 210);
  psDEGREE_MARK = InfoField(W, d, "psDEGREE_MARK", 8, 94, 424);
  psREASON = InfoField(W, d, "psREASON", 8, 118, 424);
  lREASON_TXT = PlaceControl<TLigLabel>(W, d, "lREASON_TXT", 8, 142, 300, 18);
  lREASON_TXT->SetCaption(QStringLiteral("Uzasadnienie:"));
  lREASON_TXT->Tag = DetailTag;
  mREASON_TXT = PlaceControl<TLigMemo>(W, d, "mREASON_TXT", 8, 160, 424, 56);
  mREASON_TXT->SetReadOnly(true);
  mREASON_TXT->Tag = DetailTag;
  // The notes sit on a panel of their own so that btnUwagiFullScreenClick can move them as one
  // piece. These bounds are repeated there and must be changed in both places.
  pNotes = PlaceControl<TLigPanel>(W, d, "pNotes", 8, 220, 424, 110);
  psNOTES = InfoField(W, pNotes, "psNOTES", 0, 0, 320);
  btnUwagiFullScreen = PlaceControl<TLigBitBtn>(W, pNotes, "btnUwagiFullScreen", 324, 0, 98, 22);
  btnUwagiFullScreen->SetCaption(QStringLiteral("Pełny ekran"));
  btnUwagiFullScreen->OnClick = [this](TObject*) { btnUwagiFullScreenClick(); };
  lNOTES_TXT = PlaceControl<TLigLabel>(W, pNotes, "lNOTES_TXT", 0, 24, 300, 18);
  lNOTES_TXT->SetCaption(QStringLiteral("Uwagi:"));
  lNOTES_TXT->Tag = DetailTag;
  mNOTES_TXT = PlaceControl<TLigMemo>(W, pNotes, "mNOTES_TXT", 0, 42, 424, 66);
  mNOTES_TXT->SetReadOnly(true);
  mNOTES_TXT->Tag = DetailTag;
  // Anchored on four sides so the memo grows with the panel when the notes go full screen.
  mNOTES_TXT->SetAnchors(akLeft | akTop | akRight | akBottom);
  int top = 336;
  // Addresses of the member pointers, in the same order as the names below; the loop creates a
  // field for each pair and stores it through the address.
  TLigEdit** transfer[] = {&psSTUDY_PLACE,     &psUNIVERSITY_TXT,      &psFACULTY_TXT,       &psMAJOR_TXT,
                           &psTRANSF_BRANCH,   &psTRANSF_YEAR,         &psTRANSF_SEMESTER,   &psTRANSF_STUDY_SYSTEM,
                           &psTRANSF_DEGREE_TYPE, &psTRANSF_FACULTY,   &psTRANSF_MAJOR,      &psTRANSF_SPECIALITY};
  const char* names[] = {"psSTUDY_PLACE",      "psUNIVERSITY_TXT", "psFACULTY_TXT",        "psMAJOR_TXT",
                         "psTRANSF_BRANCH",    "psTRANSF_YEAR",    "psTRANSF_SEMESTER",    "psTRANSF_STUDY_SYSTEM",
                         "psTRANSF_DEGREE_TYPE", "psTRANSF_FACULTY", "psTRANSF_MAJOR",     "psTRANSF_SPECIALITY"};
  // Two fields to a row, 24 pixels apart. For i = 5 (psTRANSF_YEAR) the column is 1 and the row 2,
  // so left is 8 + 214 = 222 and top is 336 + 48 = 384.
  for (int i = 0; i < 12; ++i) *transfer[i] = InfoField(W, d, names[i], 8 + (i % 2) * 214, top + (i / 2) * 24, 210);
  for (TControl* c : std::initializer_list<TControl*>{mREASON_TXT, lREASON_TXT, pNotes, lNOTES_TXT, mNOTES_TXT})
    c->SetVisible(false);

  ogStudyCourse = PlaceControl<TLigGrid>(W, APage, "ogStudyCourse", 0, 30, 560, 536);
  ogStudyCourse->SetAlign(alClient);
  TLigGrid* g = ogStudyCourse;
  g->SetGridColumns(Latin(StudyCourseGridFields), QString(), Latin(StudyCourseGridFields));
  // The captions are matched to the columns by position, 37 of each. A column added to
  // StudyCourseGridFields needs a caption at the same place here.
  g->SetGridColumns(Latin(StudyCourseGridFields), QString(),
                    QStringLiteral("ID,Nr,Operacja,Od,Do,REASON_DIC,Uzasadnienie,NOTES_DIC,Uwagi,Miejsce,UNV_TXT,FAC_TXT,"
                                   "MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,"
                                   "TRANSF_MJR,TRANSF_SPC,Rozpatrzone,STUDENT_ID,ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,"
                                   "FAC,MJR,SPC,SSYS,STYP,ACTION_YEAR,ACTION_SEM,Ocena"));
  g->DefineSQL_Fields(Latin(StudyCourseGridFields), Latin(StudyCourseGridFields));
  g->SQL_Table = QStringLiteral("E_STUDY_COURSE");
  // A starting filter for the time before a student is known; PaintFromRecord replaces it.
  g->SQL_Filter = QStringLiteral("STUDENT_ID<'0'");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("ORDINAL_NO"), 50);
  g->SetColWidth(QStringLiteral("ACTION_CD"), 150);
  g->SetColWidth(QStringLiteral("START_DATE"), 77);
  g->SetColumnDataTypeDateTime(QStringLiteral("START_DATE"), QStringLiteral("yyyy-mm-dd"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Rows are ordered by ID as an integer, so 10 comes after 9 and not before it as text would
  // sort.
  schemes->AddScheme(QStringLiteral("ID"), {"ID"}, {"ID"}, {"-1"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNavStudyCourse);
  LigNavStudyCourse->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { ogStudyCourseCurrentRowChange(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
}

// Rereads what depends on dictionaries and definitions, and may be called again: the combos are
// cleared before they are filled. It ends in ResetListChoices because refilling loses the earlier
// selection.
void TEwdStudentTabs::ReloadConfig() {
  QString codes, names, shorts;
  ActionNames(codes, names, &shorts);
  // The column keeps the code as its value and shows the name, which is why the row handlers can
  // still read a number from ACTION_CD.
  ogStudyCourse->SetColumnDataTypeDictionary(QStringLiteral("ACTION_CD"), codes, names, shorts, dcdShowPickListItems);
  // The definitions not migrated, code above 0: all of them filter the
  // list (its rows may be of an archived one), the archived ones are not
  // offered as a new operation.
  const auto definitions = [](TLigComboBox* ACombo, bool AWithArchived) {
    // Conditions on flags are written with Bool2Char, the form in which the table stores them. An
    // ARC that is NULL counts as not archived.
    QString where = QStringLiteral("MIGRATED=%1 AND CD > 0").arg(QuotedStr(Bool2Char(false)));
    if (!AWithArchived) where += QStringLiteral(" AND (ARC IS NULL OR ARC=%1)").arg(QuotedStr(Bool2Char(false)));
    std::unique_ptr<TDbTable> t = SELECTToTable(QStringLiteral("ID01050001"), QStringLiteral("E_ACTIONS_DEF"),
                                                QStringLiteral("CD,NME"), where, QStringLiteral("CD"), tmSimple, 2);
    // When the definitions cannot be read the combo keeps what it already has: nothing for
    // ocbOperacje, the four fixed items for ocbOperacjePodania.
    if (!t) return;
    t->First();
    // Field numbers start at 1 in the order of the select, so 2 is the name shown and 1 the code
    // used as the item's key.
    for (int r = 0; r < t->Count(); ++r, t->NextRow()) ACombo->AddItem(t->GetFieldCurRec(2), t->GetFieldCurRec(1).trimmed());
  };
  ocbOperacje->Clear();
  definitions(ocbOperacje, false);
  ocbOperacjePodania->Clear();
  const char* fixed[] = {"wszystkie", "podania", "podania rozpatrzone", "podania nierozpatrzone"};
  // The keys F0 to F3 are indexes into FilterFormats, so both arrays must keep the same order. The
  // letter keeps them apart from the operation codes added next, which are plain numbers above 0.
  for (int i = 0; i < 4; ++i) ocbOperacjePodania->AddItem(U8(fixed[i]), QStringLiteral("F%1").arg(i));
  definitions(ocbOperacjePodania, true);
  for (auto& list : InfoLists) list->ReloadConfig();
  Practices->ReloadConfig();
  GroupCodeLists();
  ResetListChoices();
}

void TEwdStudentTabs::GroupCodeLists() {
  // The groups' units by name (the didactic units of each level, a leading
  // zero choice), their semesters by name, -1 "Nie dotyczy".
  try {
    // Without this dictionary the three unit columns keep whatever lists they had.
    if (const auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary()) {
      QStringList keys[3], names[3], shorts[3];
      // Code 0 gets an empty name, so a group with no unit at a level shows a blank cell. The
      // three lists of a level stay aligned by index, so each append to one goes with an append to
      // the others.
      for (QStringList* l : {&keys[0], &keys[1], &keys[2]}) *l << QStringLiteral("0");
      for (QStringList* l : {&names[0], &names[1], &names[2], &shorts[0], &shorts[1], &shorts[2]}) *l << QString();
      for (const TDidUnitsEntry* e : *units) {
        if (e->ID <= 0) continue;
        const TStudyVector& v = e->DidUnitVector;
        // The deepest part of the vector that is not zero decides the level. University 1, faculty
        // 3, institute 0 gives level 1 and code 3, which goes to the DFAC column.
        const int level = v.FInstitute != 0 ? 2 : v.FFaculty != 0 ? 1 : 0;
        const QString code = QString::number(level == 2 ? v.FInstitute : level == 1 ? v.FFaculty : v.FUniversity);
        // The code stands alone, without its parent unit, so when two units of a level share a
        // number the first one read gives the name.
        if (code == QLatin1String("0") || keys[level].contains(code)) continue;
        keys[level] << code;
        names[level] << e->Name.trimmed();
        shorts[level] << e->Short.trimmed();
      }
      const char* const columns[] = {"DUNV", "DFAC", "DINS"};
      for (int l = 0; l < 3; ++l)
        ogGroups->SetColumnDataTypeDictionary(Latin(columns[l]), keys[l].join(u'\n'), names[l].join(u'\n'),
                                              shorts[l].join(u'\n'), dcdShowPickListItems);
    }
    if (const auto sems = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"))) {
      // Carriage returns are removed so that the lists use the same plain line feed as the entry
      // appended for -1.
      const QString ids = QString(sems->IDs(WithZero, AllEntries)).remove(u'\r');
      const QString names = QString(sems->Names(WithZero, AllEntries, false)).remove(u'\r');
      ogGroups->SetColumnDataTypeDictionary(QStringLiteral("SEM"), ids + QStringLiteral("\n-1"),
                                            names + QStringLiteral("\nNie dotyczy"),
                                            names + QStringLiteral("\nNie dotyczy"), dcdShowPickListItems);
    }
  } catch (const std::exception&) {
    // A dictionary that cannot be read leaves its column showing codes.
  }
}

// Item 0 is "wszystkie", the same choice that PaintFromRecord's filter makes. The execute button
// goes off as well, until an operation is picked again.
void TEwdStudentTabs::ResetListChoices() {
  ocbOperacjePodania->SetItemIndex(0);
  btnExecuteEwdAction->SetEnabled(false);
  for (auto& list : InfoLists) list->ResetListChoices();
  Practices->ResetListChoices();
}

// Filters for a window with no stored student. The key values are ones no real row is expected to
// carry.
void TEwdStudentTabs::ClearLists() {
  ogStudyCourse->SQL_Filter = QStringLiteral("ID='-1'");
  ogGroups->SQL_Filter = QStringLiteral("SG.UNV='0' and SG.ALBUM='0' and SG.DEGNO='0'");
}

// The short lists and practices are painted in each window mode, while the two grids here need a
// stored student and otherwise get the empty filters.
void TEwdStudentTabs::PaintFromRecord() {
  for (auto& list : InfoLists) list->PaintFromRecord();
  Practices->PaintFromRecord();
  if (W->WinType != wtEdit || !W->StudRec()) {
    ClearLists();
    return;
  }
  ogStudyCourse->SQL_Filter = QStringLiteral("STUDENT_ID=%1").arg(QuotedStr(W->EwdID()));
  ogStudyCourse->Refresh();
  // Groups are tied to the student by university, album and degree number, not by the student's ID
  // as the operations are.
  QString filter = QStringLiteral("SG.UNV=%1 and SG.ALBUM=%2 and SG.DEGNO=%3")
                       .arg(QuotedStr(StudentValue("UNV")), QuotedStr(StudentValue("ALBUM")),
                            QuotedStr(StudentValue("DEGNO")));
  const QString sem = W->GroupSem().trimmed();
  bool ok = false;
  const int s = sem.toInt(&ok);
  // With a group semester of 3 the list shows rows of semester 3 and those marked -1, "Nie
  // dotyczy". An empty, non-numeric or zero semester adds no condition, so groups of all semesters
  // appear.
  if (ok && s != 0) filter += QStringLiteral(" and (SG.SEM=%1 or SG.SEM= -1)").arg(s);
  ogGroups->SQL_Filter = filter;
  ogGroups->Refresh();
}

// Turns the combo's key into the grid's filter and rereads the list. F2, for example, takes the
// third format, the student's applications that have an outcome; a plain key such as 15 selects
// that one operation.
void TEwdStudentTabs::ocbOperacjePodaniaChange() {
  if (W->WinType != wtEdit) return;
  const QString id = QuotedStr(W->EwdID());
  const QString key = ocbOperacjePodania->SelectedKey();
  if (key.startsWith(u'F')) {
    const int i = key.mid(1).toInt();
    const QString apps = TPDictionary::GetPDicActionsDef()->ApplicationsCDs();
    // With no application defined the list of codes is empty, and "in ()" is not valid SQL; -1
    // keeps the statement valid and matches no definition's code, as the codes offered are above
    // 0.
    ogStudyCourse->SQL_Filter = QString::fromUtf8(FilterFormats[i]).arg(id, apps.isEmpty() ? QStringLiteral("-1") : apps);
  } else if (!key.isEmpty()) {
    ogStudyCourse->SQL_Filter = QStringLiteral("STUDENT_ID=%1 and ACTION_CD=%2").arg(id, QuotedStr(key));
  }
  ogStudyCourse->Refresh();
}

// Repaints the detail box for the current row. The definition found from ACTION_CD decides which
// fields appear and under what captions, and the grid's cells supply the values.
void TEwdStudentTabs::ogStudyCourseCurrentRowChange() {
  // While the window is being set up, with neither grid nor window showing, there is nothing to
  // paint.
  if (!ogStudyCourse->Visible() && !W->Showing()) return;
  TLigGrid* g = ogStudyCourse;
  if (g->CachedRowsCurrent() == 0) {
    ClearTaggedLabels(gbxOperDetails, DetailTag);
    pRozpatrz->SetVisible(false);
    // The record belonged to the row that is gone; with none set, RepaintFromRecord hides what it
    // is given.
    FActionRecord = nullptr;
    return;
  }
  bool ok = false;
  const int code = g->GetCurrentRowCell(QStringLiteral("ACTION_CD")).trimmed().toInt(&ok);
  if (!ok) {
    psACTION_NAME->SetCaption(QStringLiteral("---"));
    ClearTaggedLabels(gbxOperDetails, DetailTag);
    return;
  }
  TTAEwdActionRecord* def = TPDictionary::GetPDicActionsDef()->ActionByCode(code);
  if (!def) return;
  // Has to be set before the RepaintFromRecord calls below, which take the definition from this
  // member and not from a parameter.
  FActionRecord = def;
  // The number is formatted anew, so a cell with leading zeros still matches the code in the
  // definitions.
  psACTION_NAME->SetCaption(ActionName(QString::number(code)));
  // An application: its outcome, or the buttons that record it.
  if (Char2Bool(def->GetValue(QStringLiteral("APPLICATION")))) {
    pRozpatrz->SetVisible(true);
    const QString contributed = g->GetCurrentRowCell(QStringLiteral("CONTRIBUTED")).trimmed();
    // An empty cell or 0 means the application is still open, 2 that it was granted and 1 that it
    // was refused. Another value counts as decided without saying which way.
    if (!contributed.isEmpty() && contributed != u"0") {
      lRozpatrz->SetVisible(false);
      btnPozytywnie->SetVisible(false);
      btnNegatywnie->SetVisible(false);
      lRozpatrzone->SetVisible(true);
      if (contributed == u"2") lRozpatrzone->SetCaption(QStringLiteral("Podanie rozpatrzone pozytywnie"));
      else if (contributed == u"1") lRozpatrzone->SetCaption(QStringLiteral("Podanie rozpatrzone negatywnie"));
      else lRozpatrzone->SetCaption(QStringLiteral("Podanie rozpatrzone"));
    } else {
      lRozpatrz->SetVisible(true);
      lRozpatrzone->SetVisible(false);
      // An empty position counts as "not 0".
      const bool offered = def->GetValue(QStringLiteral("APP_CONTR_POS")).trimmed() != u"0";
      // Both buttons follow the same test: a definition whose APP_CONTR_POS is 0 shows the prompt
      // alone.
      btnPozytywnie->SetVisible(offered);
      btnNegatywnie->SetVisible(offered);
    }
  } else {
    pRozpatrz->SetVisible(false);
  }
  bool first = false, second = false;
  RepaintFromRecord(first, psSTART_DATE, QStringLiteral("START_DATE"), nullptr);
  RepaintFromRecord(first, psEND_DATE, QStringLiteral("END_DATE"), nullptr);
  RepaintFromRecord(first, psDEGREE_MARK, QStringLiteral("DEGREE_MARK"), nullptr);
  RepaintFromRecord(first, psREASON, QStringLiteral("REASON_DIC"), nullptr);
  RepaintFromRecord(first, mREASON_TXT, QStringLiteral("REASON_TXT"), lREASON_TXT);
  RepaintFromRecord(first, psNOTES, QStringLiteral("NOTES_DIC"), nullptr);
  RepaintFromRecord(first, mNOTES_TXT, QStringLiteral("NOTES_TXT"), lNOTES_TXT);
  // Pairs each control with its grid column. These fields have no label of their own, as a
  // TLigEdit carries its caption itself.
  const std::pair<TLigEdit*, const char*> transfer[] = {
      {psSTUDY_PLACE, "STUDY_PLACE"},          {psUNIVERSITY_TXT, "UNV_TXT"},     {psFACULTY_TXT, "FAC_TXT"},
      {psMAJOR_TXT, "MJR_TXT"},                {psTRANSF_BRANCH, "TRANSF_BRANCH"}, {psTRANSF_YEAR, "TRANSF_YEAR"},
      {psTRANSF_SEMESTER, "TRANSF_SEM"},       {psTRANSF_STUDY_SYSTEM, "TRANSF_SSYS"},
      {psTRANSF_DEGREE_TYPE, "TRANSF_STYP"},   {psTRANSF_FACULTY, "TRANSF_FAC"},  {psTRANSF_MAJOR, "TRANSF_MJR"},
      {psTRANSF_SPECIALITY, "TRANSF_SPC"}};
  for (const auto& [control, field] : transfer) RepaintFromRecord(second, control, Latin(field), nullptr);
  // Captions that would repeat.
  if (psEND_DATE->Caption() == psSTART_DATE->Caption()) psEND_DATE->SetCaption(QString());
  // The reason chosen from a dictionary and the free text below it can have the same caption in
  // the definition; the text's label then goes blank, so the words stand once.
  if (lREASON_TXT->Caption() == psREASON->Caption()) lREASON_TXT->SetCaption(QString());
  // Compares the part before the first colon, so "Uwagi: rodzaj" counts as a repeat of "Uwagi". On
  // a repeat the memo's label is blanked, except when the shared caption is itself empty or
  // "psNotes", where the edit's caption goes instead.
  const QString notesCaption = psNOTES->Caption().section(u':', 0, 0);
  if (notesCaption == lNOTES_TXT->Caption()) {
    if (notesCaption.isEmpty() || notesCaption == u"psNotes") psNOTES->SetCaption(QString());
    else lNOTES_TXT->SetCaption(QString());
  }
  // When the operation has free text but no dictionary reason, the label's caption moves up to the
  // unused psREASON. This comes after the repeat check, so a caption just blanked is not carried
  // over.
  if (!psREASON->Visible() && lREASON_TXT->Visible() && !lREASON_TXT->Caption().trimmed().isEmpty()) {
    psREASON->SetVisible(true);
    psREASON->SetCaption(lREASON_TXT->Caption());
    lREASON_TXT->SetVisible(false);
  }
  psACTION_NAME->SetVisible(!psACTION_NAME->Caption().trimmed().isEmpty());
  // A control on a hidden panel is not seen, so the panel has to show as soon as either of its two
  // fields does.
  pNotes->SetVisible(psNOTES->Visible() || mNOTES_TXT->Visible());
}

// Paints one field from the current row, as the operation's definition describes it. The monit
// type decides how the cell is turned into text, and the kind of control decides where caption and
// text go. It expects FActionRecord to match the current row; with no record or type mtNone the
// control and its label are hidden.
void TEwdStudentTabs::RepaintFromRecord(bool& AVisible, TControl* AVal, const QString& AFName, TLigLabel* ALabel) {
  TTAEwdActionRecord* def = FActionRecord;
  const TLibMonitType type = def ? def->FieldMonitType(AFName) : mtNone;
  if (type == mtNone) {
    AVal->SetVisible(false);
    if (ALabel) ALabel->SetVisible(false);
    return;
  }
  // A field that is defined but marked not visible differs from an undefined one: its control
  // still takes its place, with caption and text blank.
  const bool visible = def->FieldVisible(AFName);
  // The part of the monit name from the first # on is not for display, so "Data#x" gives the
  // caption "Data".
  const QString caption = visible ? def->FieldMonitName(AFName).section(u'#', 0, 0) : QString();
  QString cell = ogStudyCourse->GetCurrentRowCell(AFName);
  QString value;
  if (type == mtDate) {
    // Keeps the date and drops a time part: "2020-10-01 00:00:00" becomes "2020-10-01".
    value = cell.left(10);
  } else if (type == mtComboBox) {
    // Upper case serves the comparisons with the DIC_ names below; the dictionary and table
    // lookups further down use the name as the definition spells it.
    const QString list = def->FieldMonitList(AFName).trimmed().toUpper();
    bool ok = false;
    const int code = cell.trimmed().toInt(&ok);
    auto* majors = TPseudoDicLibrary::Instance().MajorsDictionary().get();
    // A cell that is not a number has no code to look up. NULL becomes the dashes further down,
    // and other text is shown as it stands.
    if (!ok) value = IsNULL(cell) ? QStringLiteral("NULL") : cell;
    else if (list == u"DIC_UNV") value = majors->GetUniversityOfLevel(code) ? majors->GetUniversityOfLevel(code)->Name : QString();
    else if (list == u"DIC_FAC") value = majors->GetFacultyOfLevel(code) ? majors->GetFacultyOfLevel(code)->Name : QString();
    else if (list == u"DIC_MJR") value = majors->GetMajorOfLevel(code) ? majors->GetMajorOfLevel(code)->Name : QString();
    else if (list == u"DIC_SPC") value = majors->GetSpecialityOfLevel(code) ? majors->GetSpecialityOfLevel(code)->Name : QString();
    else if (list == u"DIC_SPZ") value = majors->GetSpecializationOfLevel(code) ? majors->GetSpecializationOfLevel(code)->Name : QString();
    else {
      // A list outside the majors dictionary is looked for in the dictionary library first and,
      // failing that, read from the table of that name by CD.
      auto dic = TDicLibrary::Instance().GetDictionary(def->FieldMonitList(AFName).trimmed());
      if (dic && !dic->IsPlaceholder()) {
        value = dic->GetByID(code)->Name;
      } else if (IsPlainIdentifier(def->FieldMonitList(AFName))) {
        // The list's name goes into the statement as a table name, where it cannot be quoted as a
        // value, hence the plain identifier test before it. Both a missing row and a name that
        // fails the test show dashes.
        value = QUICK_Select(QStringLiteral("NME"), def->FieldMonitList(AFName).trimmed(),
                             QStringLiteral("CD=%1").arg(QuotedStr(QString::number(code))))
                    ? QUICK_AsString(1)
                    : QStringLiteral("- - -");
      } else {
        value = QStringLiteral("- - -");
      }
    }
  } else {
    value = cell;
    // Averages and the degree mark are stored as numbers and formatted for display; an empty or
    // NULL one is skipped, as there is no number to format.
    if ((type == mtAverage || AFName == u"DEGREE_MARK") && !IsEmptyOrNULL(value.trimmed()))
      value = DBFloatStr(value, 0);
  }
  if (IsNULL(value)) value = QStringLiteral("- - -");
  if (!visible) value.clear();
  // A memo has no caption of its own, so ALabel takes it; an edit shows caption and value itself.
  if (auto* memo = dynamic_cast<TLigMemo*>(AVal)) {
    // {@} in the stored text marks a line break: "a{@}b" fills two lines.
    memo->SetText(QString(value).replace(QStringLiteral("{@}"), QStringLiteral("\r\n")));
    if (ALabel) ALabel->SetCaption(caption);
    AVisible = AVisible || !memo->Text().trimmed().isEmpty();
  } else if (auto* e = dynamic_cast<TLigEdit*>(AVal)) {
    e->SetCaption(caption);
    e->SetText(value);
    AVisible = AVisible || !e->Text().trimmed().isEmpty();
  }
  AVal->SetVisible(true);
  if (ALabel) ALabel->SetVisible(true);
}

// Records the outcome of the current application; 2 is granted and 1 refused, as the row handler
// reads them. The refresh brings the new value into the grid, from which the detail box is
// painted.
void TEwdStudentTabs::SetContributed(const QString& AValue) {
  const QString id = ogStudyCourse->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  if (id.isEmpty()) return;
  Screen->SetCursor(crHourGlass);
  // The guard restores the cursor even when the update throws.
  auto restore = qScopeGuard([] { Screen->SetCursor(crDefault); });
  UPDATE(QStringLiteral("E_STUDY_COURSE"), QStringLiteral("CONTRIBUTED=%1").arg(QuotedStr(AValue)),
         QStringLiteral("ID=%1").arg(QuotedStr(id)), true);
  ogStudyCourse->Refresh();
}

// Moves the notes panel between the detail box and the whole page; FNotesFull remembers which of
// the two it is in.
void TEwdStudentTabs::btnUwagiFullScreenClick() {
  FNotesFull = !FNotesFull;
  if (FNotesFull) {
    pNotes->SetParent(tsOperations);
    pNotes->SetAlign(alClient);
    // The grid is aligned alClient on the same page, so the panel has to be raised to cover it.
    pNotes->BringToFront();
  } else {
    // Alignment is dropped before the move back. A panel still aligned alClient would fill the
    // detail box and the bounds set below would not hold.
    pNotes->SetAlign(alNone);
    pNotes->SetParent(gbxOperDetails);
    pNotes->SetBounds(8, 220, 424, 110);
  }
}

// Handles the buttons that act on an operation; moves and refresh fall to the default branch and
// need nothing from here.
void TEwdStudentTabs::LigNavStudyCourseButtonClick(int AButton) {
  switch (AButton) {
    case onbDelete: DeleteOperation(); break;
    case onbEdit: EditStudyCourseOperation(ogStudyCourse); break;
    case onbPrint: PrintOperations(); break;
    default: break;
  }
}

// Deletes the current operation by its ID. The list is reread only when the delete succeeded, so
// after a failure the row stays in view.
void TEwdStudentTabs::DeleteOperation() {
  const QString id = ogStudyCourse->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  if (id.isEmpty() || ogStudyCourse->CachedRowsCurrent() == 0) return;
  if (!MsgQuestion(U8(DeleteQuestion))) return;
  if (SQL::Delete(QStringLiteral("E_STUDY_COURSE"), QStringLiteral("ID=%1").arg(QuotedStr(id)))) ogStudyCourse->Refresh();
}

bool TEwdStudentTabs::PublishOperationVariables(QString& ATemplates) {
  const QString group = QStringLiteral("VARGRP_EWD_ACTION");
  // The group name ties the variables together: PrintOperations removes them by this same name
  // once printing is over.
  TVariableCUBE& cube = VariableCUBE();
  // The selected rows (the current one when none is selected) as lists.
  if (!TOOL_AddGridDataToVariables(ogStudyCourse, QString(), QString(), QString(), group)) return false;
  // The operation is read again from the table, because the grid does not carry columns such as
  // SPZ, YEARNO or CREATE_USER.
  TDbRecord op(QStringLiteral("E_STUDY_COURSE"),
               QStringLiteral("ID,ACTION_CD,ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,"
                              "ORDINAL_NO,CONTRIBUTED,START_DATE,END_DATE,REASON_DIC,REASON_TXT,NOTES_DIC,NOTES_TXT,"
                              "DEGREE_MARK,STUDY_PLACE,UNV_TXT,FAC_TXT,MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,TRANSF_SEM,"
                              "TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,TRANSF_MJR,TRANSF_SPC,TRANSF_SPZ,ACTION_SEM,ACTION_YEAR,"
                              "CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME"),
               wtEdit, false, QString());
  if (!op.ReadFromTable(ogStudyCourse->SQL_SelectionWhere(), QString())) {
    MsgWarning(QStringLiteral("Nie udało się odczytać rekordu definiującego operację "));
    return false;
  }
  TTAEwdActionRecord* def =
      TPDictionary::GetPDicActionsDef()->ActionByCode(op.GetValue(QStringLiteral("ACTION_CD")).trimmed().toInt());
  // The templates offered come from the definition of the one operation read above, even if
  // several rows are selected; an unknown code leaves the list empty.
  ATemplates = def ? def->GetValue(QStringLiteral("PRINT_TEMPLATES")) : QString();
  for (const QString& f : QStringLiteral("ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,"
                                         "START_DATE,FINISH_DATE,SEMNO,ID,CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME")
                              .split(u','))
    cube.AddVariableString(f, StudentValue(f.toLatin1().constData()), group);
  // The student's own dates also go out under STD_ names, since START_DATE is a column of the
  // operation as well and the plain name would not tell the two apart.
  const std::pair<const char*, const char*> extra[] = {{"STD_BIRTH_DATE", "BIRTH_DATE"},
                                                       {"STD_BIRTH_PLACE", "BIRTH_PLACE"},
                                                       {"STD_START_DATE", "START_DATE"},
                                                       {"STD_FINISH_DATE", "FINISH_DATE"}};
  for (const auto& [name, field] : extra) cube.AddVariableString(Latin(name), StudentValue(field).left(10), group);
  // ID, the user and the time names were also given the student's values above. Publishing the
  // operation's values last keeps that order of precedence, so this loop must stay after the
  // student's.
  for (const char* f : {"ID", "ACTION_CD", "CREATE_USER", "CREATE_TIME", "CHANGE_USER", "CHANGE_TIME"})
    cube.AddVariableString(Latin(f), op.GetValue(Latin(f)).trimmed(), group);
  // An operation without one of these codes publishes 0 in its place, so a template finds a code
  // there rather than an empty value.
  for (const char* f : {"NOTES_DIC", "REASON_DIC", "TRANSF_SSYS", "TRANSF_STYP"})
    if (op.GetValue(Latin(f)).trimmed().isEmpty()) cube.AddVariableString(Latin(f), QStringLiteral("0"), group);
  return true;
}

void TEwdStudentTabs::PrintOperations() {
  if (ogStudyCourse->CachedRowsCurrent() == 0) return;
  TVariableCUBE& cube = VariableCUBE();
  // Set up before anything is published, so the variables are removed also when publishing stops
  // halfway, when a template fails or when an exception ends the print.
  auto cleanup = qScopeGuard([&cube] { cube.RemoveVariablesInGroup(QStringLiteral("VARGRP_EWD_ACTION")); });
  try {
    QString templates;
    if (!PublishOperationVariables(templates)) return;
    TOOL_ChooseTemplAndPrint(W, QStringLiteral("1"), templates, 0);
  } catch (...) {
    MsgError(QStringLiteral("Błąd podczas drukowania operacji ewidencyjnej."));
  }
}

// Both conditions are needed: an operation can be carried out for a stored student only, and the
// definition has to allow it in the student's present status.
void TEwdStudentTabs::cbOperacjeChange() {
  btnExecuteEwdAction->SetEnabled(W->WinType == wtEdit && IsActionEnabledInStatus(*ocbOperacje, StudentValue("STATUS")));
}

// Opens the operation's window for the chosen code with the student's identity filled in. No
// selection gives a key that is not a number, and the method then ends before creating anything.
void TEwdStudentTabs::btnExecuteEwdActionClick() {
  bool ok = false;
  const int code = ocbOperacje->SelectedKey().toInt(&ok);
  if (!ok || !W->StudRec()) return;
  Screen->SetCursor(crHourGlass);
  auto* w = Make<TfrmEwidencjaMonits>(W);
  // Runs on each way out from here on, also when the window could not read its data. The student
  // window is repainted after the operation's window is freed, as the operation may have changed
  // what it shows.
  auto done = qScopeGuard([this, w] {
    w->Free();
    W->PaintFromRecord();
    Screen->SetCursor(crDefault);
  });
  w->ActionCD = code;
  w->StudentID = W->EwdID();
  w->Unv = StudentValue("UNV");
  w->Album = StudentValue("ALBUM");
  w->DegNo = StudentValue("DEGNO");
  w->Promotor.clear();
  w->InvokedByTrigger = false;
  if (w->ReadFromTable(W->StudRec())) {
    // The hourglass covers the reading; it has to go before the modal window opens, or the user
    // would work in it under a wait cursor.
    Screen->SetCursor(crDefault);
    if (w->ShowModal() == mrOk) ogStudyCourse->Refresh();
  }
}

// Looks for triggers set off by the changes in the record and runs their operations one after
// another. It compares the record with the row in E_STUDENTS, so it must be called before the
// record is written; afterwards both sides would be equal and nothing would run. Each path returns
// true, including a cancelled operation.
bool TEwdStudentTabs::RunTriggers() {
  TDbRecord* rec = W->StudRec();
  if (!rec) return true;
  if (!QUICK_Select(QStringLiteral("STATUS,NAME,PESEL"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("ID=%1").arg(QuotedStr(W->EwdID()))))
    return true;
  const QString oldStatus = QUICK_AsString(1).trimmed(), oldName = QUICK_AsString(2).trimmed(),
                oldPesel = QUICK_AsString(3).trimmed();
  const QString status = rec->GetValue(QStringLiteral("STATUS")).trimmed();
  QString where;
  // A status trigger fits when it names both the old and the new status, or when its OLD_VALUE is
  // 0, which stands for whatever status came before. Case is ignored here, so "a" to "A" is no
  // change.
  if (status.compare(oldStatus, Qt::CaseInsensitive) != 0)
    where = QStringLiteral("FIELD='STATUS' and (OLD_VALUE=%1 and NEW_VALUE=%2 or  OLD_VALUE='0' and NEW_VALUE=%2)")
                .arg(QuotedStr(oldStatus), QuotedStr(status));
  // The conditions for changed fields are joined with or. AND binds tighter in SQL, so each FIELD
  // test stays with its own part and the status values do not restrict the name's triggers.
  if (rec->GetValue(QStringLiteral("NAME")).trimmed() != oldName)
    where += where.isEmpty() ? QStringLiteral(" FIELD='NAME'") : QStringLiteral(" or FIELD='NAME'");
  // A record without a PESEL field skips the comparison, which would otherwise see a missing value
  // as a change.
  if (rec->FieldByName(QStringLiteral("PESEL")) && rec->GetValue(QStringLiteral("PESEL")).trimmed() != oldPesel)
    where += where.isEmpty() ? QStringLiteral(" FIELD='PESEL'") : QStringLiteral(" or FIELD='PESEL'");
  if (where.isEmpty()) return true;
  std::vector<TStudentTrigger> triggers;
  std::unique_ptr<TDbTable> t = SELECTToTable(QStringLiteral("ID01050002"), QStringLiteral("E_TRIGGERS"),
                                              QStringLiteral("ID, FIELD, NEW_VALUE, ACTION_CD"), where, QStringLiteral("ID"),
                                              tmSimple, 2);
  if (t) {
    t->First();
    for (int r = 0; r < t->Count(); ++r, t->NextRow()) {
      TStudentTrigger tr;
      tr.ID = t->GetFieldCurRec(1).trimmed().toInt();
      tr.Field = t->GetFieldCurRec(2).trimmed();
      // A NULL NEW_VALUE is kept as empty, the sign for RunTriggerOperation to take the value from
      // the student's record.
      tr.Value = IsNULL(t->GetFieldCurRec(3)) ? QString() : t->GetFieldCurRec(3).trimmed();
      tr.ActionCD = t->GetFieldCurRec(4).trimmed();
      triggers.push_back(tr);
    }
  }
  if (triggers.empty()) return true;
  // The student window is hidden while operations run; the guard brings it back at the end, also
  // after an exception.
  auto show = qScopeGuard([this] { W->Show(); });
  while (!triggers.empty()) {
    const QString field = triggers.front().Field;
    QStringList codes, names;
    for (const TStudentTrigger& tr : triggers)
      if (tr.Field == field) codes << tr.ActionCD, names << ActionName(tr.ActionCD);
    if (codes.size() >= 2) {
      // Several operations for one changed field are alternatives, so the user picks one and the
      // others are dropped. A choice that matches none of the codes drops the whole field, and its
      // operations are not run.
      const QString chosen = ChooseRegistryOperation(codes, names);
      triggers.erase(std::remove_if(triggers.begin(), triggers.end(),
                                    [&](const TStudentTrigger& tr) { return tr.Field == field && tr.ActionCD != chosen; }),
                     triggers.end());
    }
    W->Hide();
    if (!triggers.empty()) {
      RunTriggerOperation(triggers.front());
      // The trigger just run leaves the list, so each pass shortens it and the loop comes to an
      // end.
      triggers.erase(triggers.begin());
    }
  }
  return true;
}

// Like btnExecuteEwdActionClick, but the window is also told which field set it off and with what
// value. A code that is not a number is passed over without a message.
void TEwdStudentTabs::RunTriggerOperation(const TStudentTrigger& ATrigger) {
  bool ok = false;
  const int code = ATrigger.ActionCD.toInt(&ok);
  if (!ok) return;
  auto* w = Make<TfrmEwidencjaMonits>(W);
  auto done = qScopeGuard([w] { w->Free(); });
  w->ActionCD = code;
  w->StudentID = W->EwdID();
  w->Unv = StudentValue("UNV");
  w->Album = StudentValue("ALBUM");
  w->DegNo = StudentValue("DEGNO");
  w->Promotor.clear();
  w->InvokedByTrigger = true;
  w->InvokedField = ATrigger.Field;
  // A name trigger, for instance, usually has no fixed value; the record then supplies the new
  // name.
  w->InvokedValue = ATrigger.Value.isEmpty() ? W->StudRec()->GetValue(ATrigger.Field).trimmed() : ATrigger.Value;
  if (w->ReadFromTable(W->StudRec())) {
    w->ShowModal();
    ogStudyCourse->Refresh();
  }
}

// ---------------------------------------------------------------- groups

void TEwdStudentTabs::BuildGroups(TLigAdvPage* APage) {
  // Builds the bar for adding codes and the list of the student's groups below it. The closing
  // ShowGroupHint(true) needs both opfGroupCode and bbAddToGroups, so it stays after their
  // creation.
  auto* top = gbAddToGroups = PlaceControl<TLigGroupBox>(W, APage, "gbAddToGroups", 0, 0, 1000, 50);
  top->SetAlign(alTop);
  top->SetCaption(QStringLiteral("Dodawanie do grup"));
  opfGroupCode = PlaceControl<TLigEdit>(W, top, "opfGroupCode", 8, 20, 600, 21);
  opfGroupCode->SetCaption(QStringLiteral("Kody grup:"));
  opfGroupCode->SetCtX(80);
  opfGroupCode->SetCharCase(ecUpperCase);
  // Entering the field clears the hint so typing starts on an empty line; leaving it empty brings
  // the hint back.
  opfGroupCode->OnEnter = [this](TObject*) { ShowGroupHint(false); };
  opfGroupCode->OnExit = [this](TObject*) { ShowGroupHint(opfGroupCode->Text().trimmed().isEmpty()); };
  opfGroupCode->OnChange = [this](TObject*) {
    // Setting the hint changes the text too; without this test the hint itself would count as
    // codes and enable the button.
    if (!FGroupHint) bbAddToGroups->SetEnabled(!opfGroupCode->Text().trimmed().isEmpty());
  };
  btnGroupPick = PlaceControl<TLigBitBtn>(W, top, "btnGroupPick", 612, 19, 24, 23);
  btnGroupPick->SetCaption(QStringLiteral("..."));
  btnGroupPick->OnClick = [this](TObject*) { opfGroupCodeHandlePickList(); };
  bbAddToGroups = PlaceControl<TLigBitBtn>(W, top, "bbAddToGroups", 644, 18, 90, 25);
  bbAddToGroups->SetCaption(QStringLiteral("Dodaj"));
  bbAddToGroups->OnClick = [this](TObject*) { bbAddToGroupsClick(); };

  auto* list = PlaceControl<TLigGroupBox>(W, APage, "gbGroups", 0, 50, 1000, 550);
  list->SetAlign(alClient);
  list->SetCaption(QStringLiteral("Grupy studenckie"));
  onGroups = PlaceControl<TLigNav>(W, list, "onGroups", 8, 16, 300, 30);
  // Delete is handled in onGroupsButtonClick, because the grid reads from a join and the row to
  // remove is in D_STDGRP alone.
  onGroups->DefaultActionInsert = onGroups->DefaultActionDelete = onGroups->DefaultActionEdit = false;
  onGroups->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                              NavBit(onbDelete) | NavBit(onbRefresh));
  onGroups->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { onGroupsButtonClick(AButton); };
  ogGroups = PlaceControl<TLigGrid>(W, list, "ogGroups", 8, 48, 980, 490);
  ogGroups->SetAnchors(akLeft | akTop | akRight | akBottom);
  TLigGrid* g = ogGroups;
  const QString columns = QStringLiteral("GRP_CD,NAME,DUNV,DFAC,DINS,SEM,GRPSET_CD");
  g->SetGridColumns(columns + QStringLiteral(",MERGED_OWNER"), QString(),
                    QStringLiteral("Kod,Nazwa,Uczelnia,Wydział,Instytut,Semestr,Zestaw,Jednostka"));
  // The expressions are paired with the column names by position, seven of each. MERGED_OWNER is
  // left out, as the grid puts it together from DUNV, DFAC and DINS.
  g->DefineSQL_Fields(QStringLiteral("SG.GRP_CD,G.NAME,G.DUNV,G.DFAC,G.DINS, SG.SEM, DEF.GRPSET_CD"), columns);
  // Left joins keep the student's row when the group has no definition or belongs to no set. A
  // group listed in two sets gives two rows.
  g->SQL_Table = QStringLiteral("D_STDGRP SG left join D_GROUPS G on G.CODE=SG.GRP_CD left join D_GRPSETDEF DEF on "
                                "DEF.GRP_CD = SG.GRP_CD ");
  g->SQL_Filter = QStringLiteral("SG.UNV='0' and SG.ALBUM='0' and SG.DEGNO='0'");
  g->DefineKeyColumns(QStringLiteral("GRP_CD"));
  g->SetColumnDataTypeMerged(QStringLiteral("MERGED_OWNER"), QStringLiteral("DUNV,DFAC,DINS"), QStringLiteral("|:|:|"), cmmNormal);
  for (const auto& [col, w] : {std::pair{"GRP_CD", 70}, {"MERGED_OWNER", 100}, {"NAME", 150}, {"SEM", 100}})
    g->SetColWidth(Latin(col), w);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("GRP_CD"), {"GRP_CD"}, {"SG.GRP_CD"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(onGroups);
  onGroups->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("GRP_CD")); };
  ShowGroupHint(true);
}

void TEwdStudentTabs::ShowGroupHint(bool AHint) {
  // Set before the text, because OnChange reads the flag to tell the hint from typed codes.
  FGroupHint = AHint;
  TFont f = opfGroupCode->Font();
  if (AHint) {
    opfGroupCode->SetText(QStringLiteral("Wpisz kody grup oddzielone przecinkami lub wybierz z listy -->>"));
    f.SetColor(clGray);
    f.SetStyle(fsItalic);
    bbAddToGroups->SetEnabled(false);
  } else {
    // Only the hint is removed; codes already typed stay when the user comes back to the field.
    if (opfGroupCode->Text().startsWith(QLatin1String("Wpisz kody grup"))) opfGroupCode->SetText(QString());
    f.SetColor(clBlack);
    f.SetStyle(0);
  }
  opfGroupCode->SetFont(f);
}

// Does nothing when no pick hook is installed, the user cancels or nothing was picked, so codes
// typed earlier survive.
void TEwdStudentTabs::opfGroupCodeHandlePickList() {
  QStringList codes;
  if (!PickStudentGroupsHook || !PickStudentGroupsHook(W, codes) || codes.isEmpty()) return;
  // Ends the hint state first; with the flag still set bbAddToGroupsClick would ignore the picked
  // codes.
  ShowGroupHint(false);
  for (QString& c : codes) c = c.trimmed();
  opfGroupCode->SetText(codes.join(QStringLiteral(", ")));
  bbAddToGroups->SetEnabled(true);
}

// Splits the field at commas and drops blanks, so "A1, ,B2" gives two codes, then adds the student
// to all the groups or to none.
void TEwdStudentTabs::bbAddToGroupsClick() {
  if (FGroupHint) return;
  QStringList codes;
  for (const QString& c : opfGroupCode->Text().split(u',')) {
    const QString code = c.trimmed();
    if (!code.isEmpty()) codes << code;
  }
  // Placed before the first exit that follows, so the list is reread and the field goes back to
  // the hint also after a cancelled semester choice or a rollback.
  auto finish = qScopeGuard([this] {
    ogGroups->Refresh();
    opfGroupCode->SetText(QString());
    ShowGroupHint(true);
  });
  if (codes.isEmpty()) return;
  int sem = 0;
  bool ok = false;
  // One semester serves all the codes: the window's group semester if it is a number other than 0,
  // otherwise the one the user picks.
  const int groupSem = W->GroupSem().trimmed().toInt(&ok);
  if (ok && groupSem != 0) {
    sem = groupSem;
  } else {
    // -1 comes first, for a group not tied to a semester; PaintFromRecord shows such rows whatever
    // the group semester is.
    std::vector<std::pair<int, QString>> choices{{-1, QStringLiteral("Nie dotyczy")}};
    auto sems = TPseudoDicLibrary::Instance().SemesterDictionary();
    const QStringList ids = DictionaryText::Lines(sems->IDs(WithoutZero, AllEntries));
    const QStringList names = DictionaryText::Lines(sems->Names(WithoutZero, AllEntries, false));
    for (int i = 0; i < ids.size() && i < names.size(); ++i) choices.emplace_back(ids[i].toInt(), names[i]);
    if (!ChooseGroupSemester(choices, TASettings() ? TASettings()->CurSem : QString(), sem)) return;
  }
  const QString ident = W->StudentIdent();
  const auto number = [this](const char* AField) { return StudentValue(AField).toInt(); };
  ProgressStart(QStringLiteral("Dodawanie studenta do grup"), true, double(codes.size()));
  // Created after the finish guard and so run before it: the progress window closes first, then
  // the list is refreshed.
  auto progress = qScopeGuard([] { ProgressFinish(); });
  if (!SQL::BeginTransaction()) return;
  bool added = true;
  for (const QString& code : codes) {
    // With no hook installed the first code already fails, and the transaction is rolled back.
    added = AddStudentToGroupHook &&
            AddStudentToGroupHook(number("UNV"), number("ALBUM"), number("DEGNO"), true, ident, sem, code);
    if (added) ProgressStep();
    // An abort counts as a failure even though the current code went in, so the groups added
    // before it are undone too.
    if (added && ProgressAborted()) added = false;
    if (!added) break;
  }
  // A commit that fails is followed by a rollback, so the transaction does not stay open.
  if (added) added = SQL::Commit();
  if (!added) SQL::RollBack();
}

// Removes the student from the current group; the other buttons need nothing from here.
void TEwdStudentTabs::onGroupsButtonClick(int AButton) {
  if (AButton != onbDelete || ogGroups->CachedRowsCurrent() == 0) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć studenta z wybranej grupy studenckiej?"))) return;
  bool ok = false;
  const int sem = ogGroups->GetCurrentRowCell(QStringLiteral("SEM")).trimmed().toInt(&ok);
  // The semester is part of the key, since a student can be in the same group in several
  // semesters; without it the other rows would go too. A cell that is not a number is searched for
  // as 0.
  const QString where = QStringLiteral("GRP_CD=%1 and UNV=%2 and ALBUM=%3 and DEGNO=%4 and sem=%5")
                            .arg(QuotedStr(ogGroups->GetCurrentRowCell(QStringLiteral("GRP_CD")).trimmed()),
                                 QuotedStr(StudentValue("UNV")), QuotedStr(StudentValue("ALBUM")),
                                 QuotedStr(StudentValue("DEGNO")), QString::number(ok ? sem : 0));
  if (SQL::Delete(QStringLiteral("D_STDGRP"), where, true)) ogGroups->Refresh();
  else MsgError(QStringLiteral("Nie powiodło się usunięcie studenta z wybranej grupy studenckiej!"));
}
