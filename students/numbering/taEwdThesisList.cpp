/*
 * Shows the thesis and final exam records of students in a grid window with filters, quick search,
 * a details panel, statistics and a printout. AfterConstruction builds the controls, sets up the
 * grid, fills the filter lists and gives the grid its first SQL condition, each step using what
 * the former ones made. Later a change in the filter panel marks the filter as modified and
 * darkens the grid until ApplyFilter builds a new condition with PrepareFilter and reads the rows
 * again. The two field lists at the top feed the grid's SELECT, its column names and the printout
 * alike.
 */
#include "students/numbering/taEwdThesisList.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.ActionsDef.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "students/lists/taEwdRegister.h"
#include "students/numbering/Tools.Common.h"

// The action codes that make a study course row a thesis row. The base filter and FillBlanks both
// take them from here; a code added here also needs a caption in ThesisActionCaption, or the
// details panel shows "?".
const int ThesisActionCodes[5] = {1, 25, 26, 23, 24};

// Opens the teacher picker for the three teacher filters. While no function is assigned, their
// pick lists do nothing.
TPickTeachersHook PickTeachersHook;

namespace {

// Columns of E_STUDENTS without an alias, split at the bare comma, so no blanks may stand between
// them. The alias "S." and the grid prefix "STD_" are added where they are needed.
const QString StudentFields = QStringLiteral(
    "BIRTH_DATE,BIRTH_PLACE,PA_ZIP,PA_STREET,PA_PLACE,FATHER_FNAME,MOTHER_FNAME,PREV_NAME,SEX,START_DATE,"
    "FINISH_DATE,FORENAME2,PESEL,IMMATR_YEAR,ID_CARD_NO,ID_CARD_ISSUED,ENR_RECR,ENR_SEM,MEAN_DID,MEAN6,MEAN7,MEAN8");
// Each entry carries its table alias, which GridNames cuts off again. SC is the study course row
// and S the joined student. Plain names must stay unique after the cut, which is why the student's
// own START_DATE comes from the other list as STD_START_DATE.
const QString CourseFields = QStringLiteral(
    "SC.ID,SC.ACTION_CD,SC.STUDENT_ID,SC.ALBUM,SC.DEGNO,SC.TRANSF_SSYS,SC.TRANSF_STYP,SC.TRANSF_FAC,SC.STUDY_PLACE,"
    "SC.START_DATE,SC.END_DATE,SC.BRANCH,SC.SSYS,SC.STYP,SC.SEMNO,S.NAME,S.FORENAME,SC.ORDINAL_NO,SC.UNV,SC.FAC,"
    "SC.MJR,SC.SPC,SC.SPZ,SC.NOTES_DIC,SC.NOTES_TXT,SC.DEGREE_MARK,SC.TRANSF_BRANCH,SC.TRANSF_YEAR,SC.TRANSF_SEM,"
    "SC.UNV_TXT,SC.REASON_TXT,SC.TRANSF_MJR,SC.TRANSF_SPC,SC.FAC_TXT,SC.MJR_TXT,S.YEARNO");
// The filter compares this whole text with the text stored in the row, so the pattern must give
// exactly the form in which teachers are stored. A change in the order or spacing would make the
// teacher filters find nothing.
const QString TeacherPattern = QStringLiteral("$DEGREE $NAME $FORENAME ($CODE)");
// The position in this array is also the index into lDetailCaptions and lDetailValues, and the
// loops that build and fill the details panel run to 17, so a new field means changing those
// counts too.
const char* const DetailFields[17] = {"ORDINAL_NO", "START_DATE", "END_DATE",   "STUDY_PLACE", "DEGREE_MARK",
                                      "TRANSF_BRANCH", "TRANSF_YEAR", "UNV_TXT", "REASON_TXT", "TRANSF_SPC",
                                      "FAC_TXT", "MJR_TXT", "TRANSF_SEM", "TRANSF_SSYS", "TRANSF_FAC",
                                      "TRANSF_MJR", "TRANSF_STYP"};

QString CodesList() {
  QStringList codes;
  for (int c : ThesisActionCodes) codes << QString::number(c);
  return codes.join(QStringLiteral(", "));
}

QStringList Prefixed(const QString& AFields, const QString& APrefix) {
  QStringList out;
  for (const QString& f : AFields.split(u',')) out << APrefix + f;
  return out;
}

// The grid's names of the SQL fields: without their alias, the student's
// own data as STD_ and the column.
QString GridNames() {
  QStringList names;
  // "SC.ALBUM" gives "ALBUM". The order here must match SqlFields entry for entry, since
  // DefineSQL_Fields gets both as parallel comma lists.
  for (const QString& f : CourseFields.split(u',')) names << f.section(u'.', 1);
  names << Prefixed(StudentFields, QStringLiteral("STD_"));
  names << QStringLiteral("DIPLOMA_INT");
  return names.join(u',');
}

// The SELECT side of GridNames: course fields, student fields, then the diploma expression that
// GridNames calls DIPLOMA_INT.
QString SqlFields() {
  QStringList fields = CourseFields.split(u',');
  fields << Prefixed(StudentFields, QStringLiteral("S."));
  fields << ThesisDiplomaSortExpression();
  return fields.join(u',');
}

// A dictionary column; an error leaves the column plain.
void DictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName) {
  try {
    SetRegisterDictionaryColumn(AGrid, AColumn, ADicName);
  } catch (const std::exception&) {
  }
}

// A date text without its zero time of day.
QString WithoutZeroTime(const QString& AValue) {
  QString v = AValue.trimmed();
  // The blank in front of each pattern keeps real times: "2010-06-15 00:00:00" becomes
  // "2010-06-15", while "2010-06-15 10:00" stays whole.
  for (const char* zero : {" 00:00:00.0", " 00:00:00.000", " 00:00:00", " 00:00"})
    if (v.endsWith(QLatin1String(zero))) return v.left(v.size() - int(qstrlen(zero)));
  return v;
}

// The teacher text "... (CODE)" of a printout written by the printout's
// pattern; left as it was when the code names no teacher.
QString PrintedTeacher(const QString& AValue) {
  // The code is what follows the first "(", with the closing brackets removed: "... (123)" gives
  // "123". A text without a bracket is returned unchanged.
  const int open = AValue.indexOf(u'(');
  if (open < 0) return AValue;
  QString code = AValue.mid(open + 1);
  while (code.startsWith(u')')) code.remove(0, 1);
  while (code.endsWith(u')')) code.chop(1);
  QString text;
  TOOL_FormatTeacherName(code.trimmed(), QStringLiteral("$LDEGREE $FORENAME $NAME"), text);
  return text.trimmed().isEmpty() ? AValue : text;
}

}  // namespace

// Must know each code of ThesisActionCodes; another code gives "?".
QString ThesisActionCaption(int ACode) {
  switch (ACode) {
    case 1: return QStringLiteral("Dyplomowanie (do 2008 r.)");
    case 25: return QStringLiteral("Dyplomowanie (2009)");
    case 26: return QStringLiteral("Dyplomowanie (2010)");
    case 23: return QStringLiteral("Egzamin licencjacki");
    case 24: return QStringLiteral("Egzamin doktorancki");
    default: return QStringLiteral("?");
  }
}

// Gives the diploma number as an integer, taken from the part before the first "/": "123/2010"
// sorts as 123, "45" as 45, and "/12" as NULL because nothing stands before the slash. The grid
// reads it as DIPLOMA_INT and two sort schemes order by it, so that 9 comes before 10, which the
// text would not give.
QString ThesisDiplomaSortExpression() {
  // Only a run of at most 9 digits is cast, so a number such as "DYP/12" or
  // a blank sorts as none instead of failing the whole read; both engines
  // know SIMILAR TO. No comma: the expression stands in the grid's comma
  // list of fields.
  const QString part = QStringLiteral(
      "TRIM(CASE WHEN POSITION('/' IN SC.REASON_TXT) = 0 THEN SC.REASON_TXT ELSE SUBSTRING(SC.REASON_TXT FROM 1 FOR "
      "POSITION('/' IN SC.REASON_TXT) - 1) END)");
  // The one arg call fills all the %1 places. Nine digits are the longest run that is sure to fit
  // a 32-bit integer: 999999999 does, while ten digits may pass 2147483647.
  return QStringLiteral("CASE WHEN %1 SIMILAR TO '[0-9]+' AND CHAR_LENGTH(%1) <= 9 THEN CAST(%1 AS INTEGER) ELSE NULL END")
      .arg(part);
}

TfrmThesisList::TfrmThesisList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The controls are made here and not in the constructor. FCreating stays set throughout, so the
// change events fired while controls are built and filled do not reach SetFilterModified, which
// needs the grid and the apply action to exist.
void TfrmThesisList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FCreating = true;
  SetName(QStringLiteral("frmThesisList"));
  SetCaption(QStringLiteral("Ewidencja: Lista prac dyplomowych"));
  SetBounds(0, 0, 1000, 640);
  BuildControls();
  // Must be set before the first PrepareFilter, which adds it to each condition and falls back on
  // it alone after an error. Its text is "SC.ACTION_CD in (1, 25, 26, 23, 24)".
  FBaseFilter = QStringLiteral("SC.ACTION_CD in (%1)").arg(CodesList());
  SetUpGrid();
  acApplyFilter->SetEnabled(false);
  // Needs the grid, because it also attaches dictionaries to grid columns, and must come before
  // PrepareFilter, which reads the choices made here, such as the first university.
  LoadFilters();
  gThesis->SetSQL_Filter(PrepareFilter());
  FillStatisticsMenu(pmStatistics, btnStats, QStringLiteral("THESIS "));
  // Items that already have a handler keep it; the others run the statistic whose number is in
  // their Tag.
  for (int i = 0; i < pmStatistics->Items()->Count(); ++i)
    if (!pmStatistics->Items()->Items(i)->OnClick)
      pmStatistics->Items()->Items(i)->OnClick = [this](TObject* S) { StatisticsItemClick(S); };
  TLigButtonSet disabled = 0;
  // The list does not edit records, so the navigator's editing buttons are taken out of the
  // enabled set while the other buttons keep their state.
  for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort, onbTool}) disabled |= NavBit(b);
  LigNav->SetEnabledButtons(LigNav->EnabledButtons() & ~disabled);
  btnDiplomaNo->SetEnabled(false);
  // Called by its qualified name to skip this class's ReloadConfig, which would fill the filter
  // lists a second time.
  TLigForm::ReloadConfig();
  FCreating = false;
}

void TfrmThesisList::BeforeDestruction() {
  // Set before the base class starts to tear down, so that a row change fired on the way returns
  // at once from RowChange instead of using the grid and the labels.
  FDestroying = true;
  TLigForm::BeforeDestruction();
}

// Makes and wires the controls without loading data. The handlers capture this and look up the
// members when they fire, so a handler may name a control that is created further down.
void TfrmThesisList::BuildControls() {
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 112);
  pFilters->SetAlign(alTop);
  // Both events lead to FilterChanged, which works out the state anew each time, so two calls for
  // one change do no harm.
  const auto changed = [this](TLigEdit* AControl) {
    AControl->OnModifiedChanged = [this](TObject*) { FilterChanged(); };
    AControl->OnChange = [this](TObject*) { FilterChanged(); };
  };
  ocbUnv = PlaceControl<TLigComboBox>(this, pFilters, "ocbUnv", 0, 0, 230, 22);
  ocbUnv->SetCaption(QStringLiteral("Uczelnia:"));
  changed(ocbUnv);
  const auto list = [&](TLigFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, pFilters, AName, 0, 0, 230, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    changed(AField);
    AField->OnCloseUp = [this](TObject*) { FilterChanged(); };
  };
  list(ofMajors, "ofMajors", "Kierunek:");
  list(ofBranch, "ofBranch", "Filia:");
  list(ofSystem, "ofSystem", "System:");
  list(ofDegree, "ofDegree", "Dyplom:");
  list(ofSemester, "ofSemester", "Semestr:");
  const auto teacher = [&](TLigPickFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigPickFilter>(this, pFilters, AName, 0, 0, 230, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetCharCase(ecUpperCase);
    AField->SetCaptionAll(QStringLiteral("WSZYSCY"));
    AField->SetIsFilter(true);
    changed(AField);
    // The handler lives longer than this call, so it captures a copy of the pointer and not the
    // reference parameter.
    TLigPickFilter* field = AField;
    // An emptied field goes back to its "all" state when it is left, instead of staying as a blank
    // choice.
    AField->OnExit = [field](TObject*) {
      if (field->Text().trimmed().isEmpty()) field->Reset();
    };
    // Without a hook, or when the hook returns false, the text and the keys stay as they were.
    // Otherwise the picked codes become both, for example "12,45", and TeacherTexts later splits
    // the text at the same comma.
    AField->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
      QStringList codes;
      if (!PickTeachersHook || !PickTeachersHook(this, codes)) return;
      AText = codes.join(u',');
      AKeys = AText;
    };
  };
  teacher(opfPromoter, "opfPromoter", "Promotor:");
  teacher(opfReviewer, "opfReviewer", "Recenzent:");
  teacher(opfKeeper, "opfKeeper", "Opiekun:");
  orfDates = PlaceControl<TLigRangeFilter>(this, pFilters, "orfDates", 0, 0, 230, 22);
  orfDates->SetCaption(QStringLiteral("Daty egzam.:"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie"));
  changed(orfDates);
  orfDates->OnCloseUp = [this](TObject*) { FilterChanged(); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 0, 0, 110, 24);
  btnApplyFilter->SetCaption(QStringLiteral("Filtruj"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  // This order is the order on screen, four controls to a row, and the button takes the place
  // after the last one.
  const TLigEdit* order[] = {ocbUnv, ofMajors, ofBranch, ofSystem, ofDegree, ofSemester,
                             opfPromoter, opfReviewer, opfKeeper, orfDates};
  int i = 0;
  for (const TLigEdit* c : order) {
    // Index 4 (ofDegree) starts the second row at left 4, top 30. After ten controls i is 10, so
    // the button lands in the third row at left 564, top 56.
    const_cast<TLigEdit*>(c)->SetBounds(4 + (i % 4) * 240, 4 + (i / 4) * 26, 230, 22);
    const_cast<TLigEdit*>(c)->SetCtX(80);
    ++i;
  }
  btnApplyFilter->SetBounds(4 + (i % 4) * 240 + 80, 4 + (i / 4) * 26, 110, 24);

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 112, 1000, 30);
  pSearch->SetAlign(alTop);
  // AScheme is the position of a sort scheme in the list that SetUpGrid fills, counted from 0.
  // Inserting or moving a scheme there shifts these numbers, and a search would then run in the
  // wrong order.
  const auto search = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int AScheme) {
    AEdit = PlaceControl<TLigEdit>(this, pSearch, AName, ALeft, 4, 160, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    // Enter has to reach OnKeyPress below, where it starts the search, rather than move to the
    // next field.
    AEdit->EnterAsTab = false;
    TLigEdit* edit = AEdit;
    AEdit->OnKeyPress = [this, edit, AScheme](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, AScheme, edit, gThesis, false, false);
      else if (edit == eAlbum && AKey >= QChar(32) && !AKey.isDigit()) AKey = QChar(0);
    };
  };
  search(eAlbum, "eAlbum", "Album :", 4, 0);
  search(eStudent, "eStudent", "Student :", 168, 1);
  search(eTopic, "eTopic", "Temat :", 332, 7);
  search(ePromoter, "ePromoter", "Promotor :", 496, 4);
  search(eReviewer, "eReviewer", "Recenzent :", 660, 5);
  search(eDiploma, "eDiploma", "Nr dyplomu :", 824, 8);
  eStudent->SetCharCase(ecUpperCase);
  pSearch->SetVisible(false);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 600, 1000, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 520, 32);
  btnDiplomaNo = PlaceControl<TLigBitBtn>(this, pBottom, "btnDiplomaNo", 530, 4, 150, 31);
  btnDiplomaNo->SetCaption(QStringLiteral("Uzupełnij nr dyplomu"));
  btnStats = PlaceControl<TLigBitBtn>(this, pBottom, "btnStats", 690, 4, 40, 31);
  btnStats->SetHint(QStringLiteral("Funkcje statystyczne"));
  btnStats->SetCaption(QStringLiteral("Σ"));
  btnStats->OnClick = [this](TObject*) {
    const TPoint at = btnStats->ClientToScreen(TPoint{0, btnStats->Height()});
    pmStatistics->Popup(at.X, at.Y);
  };
  pmStatistics = Make<TPopupMenu>(this);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 880, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };

  gbDetails = PlaceControl<TLigGroupBox>(this, this, "gbDetails", 0, 440, 1000, 160);
  gbDetails->SetAlign(alBottom);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  lAction = PlaceControl<TLigLabel>(this, gbDetails, "lAction", 10, 18, 400, 18);
  // Three fields to a row: field 4 stands at left 340, top 60, and the last one, field 16, at left
  // 340, top 140, which just fits the box height of 160.
  for (int f = 0; f < 17; ++f) {
    const int left = 10 + (f % 3) * 330, top = 40 + (f / 3) * 20;
    lDetailCaptions[f] = PlaceControl<TLigLabel>(this, gbDetails, "", left, top, 130, 18);
    lDetailValues[f] = PlaceControl<TLigLabel>(this, gbDetails, "", left + 132, top, 190, 18);
    lDetailValues[f]->SetName(QStringLiteral("l") + QString::fromLatin1(DetailFields[f]));
  }

  gThesis = PlaceControl<TLigGrid>(this, this, "gThesis", 0, 142, 1000, 298);
  gThesis->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  acSearch1 = MakeAction(this, ActionList, "acSearch1", "Ctrl+1", "", [this] { ShowSearch(eAlbum); });
  acSearch2 = MakeAction(this, ActionList, "acSearch2", "Ctrl+2", "", [this] { ShowSearch(eStudent); });
  acToggleFilters = MakeAction(this, ActionList, "acToggleFilters", "Ctrl+3",
                               "Zamknij panel z filtrami (Skrót: Ctrl+3)", [this] { SetPanelFilters(!FPanelFilters); });
  acToggleDetails = MakeAction(this, ActionList, "acToggleDetails", "Ctrl+4",
                               "Zamknij panel z danymi szczegółowymi (Skrót: Ctrl+4)",
                               [this] { SetPanelDetails(!FPanelDetails); });
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra",
                             [this] { ApplyFilter(); });
  // Enabled only by ShowSearch, so that Esc is not taken by this action before the search panel
  // has been opened.
  acCloseSearch = MakeAction(this, ActionList, "acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)", [this] {
    pSearch->SetVisible(false);
    acCloseSearch->SetEnabled(false);
  });
  acCloseSearch->SetEnabled(false);
  acCloseWindow = MakeAction(this, ActionList, "acCloseWindow", "F4", "", [this] { Close(); });
}

// Defines the grid's columns, SQL, sort schemes and events. The course table's columns hold thesis
// data here, as the captions and scheme names show: TRANSF_SSYS the promoter, TRANSF_STYP the
// reviewer, TRANSF_FAC the keeper, STUDY_PLACE the topic, START_DATE the exam date, END_DATE the
// date of submission and REASON_TXT the diploma number.
void TfrmThesisList::SetUpGrid() {
  TLigGrid* g = gThesis;
  FSqlFields = SqlFields();
  g->SetCachedRows(110);
  // These 15 names pair by position with the 15 captions given to SetGridColumns. MERG_STUDENT and
  // MERG_MJR are no SQL fields; they are put together below from other columns of the row.
  const QString visible = QStringLiteral(
      "ALBUM,DEGNO,MERG_STUDENT,TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,STUDY_PLACE,START_DATE,MERG_MJR,BRANCH,SSYS,STYP,"
      "SEMNO,YEARNO,REASON_TXT");
  QStringList further;
  // The fields that are read but not shown still need a column, since the details panel, the
  // merged columns and the row handler read their cells, ACTION_CD among them.
  for (const QString& name : GridNames().split(u','))
    if (!visible.split(u',').contains(name)) further << name;
  g->SetGridColumns(visible, further.join(u','),
                    QStringLiteral("Album,Fakul.,Student,Promotor,Recenzent,Opiekun,Temat pracy,Data egz.,Kierunek,"
                                   "Filia,System st.,Dyplom,Semestr,Rok,Nr dyplomu"));
  g->DefineSQL_Fields(FSqlFields, GridNames());
  // The left join keeps a thesis row in the list even when its student record is not found.
  g->SQL_Table = QStringLiteral("E_STUDY_COURSE SC left join E_STUDENTS S on (S.ID = SC.STUDENT_ID) ");
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_STUDENT"), QStringLiteral("NAME,FORENAME"), QStringLiteral("| |"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MJR"), QStringLiteral("FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|"),
                             cmmNormal);
  const std::pair<const char*, int> widths[] = {{"ALBUM", 65},        {"DEGNO", 45},      {"MERG_STUDENT", 180},
                                                {"TRANSF_SSYS", 130}, {"TRANSF_STYP", 130}, {"TRANSF_FAC", 130},
                                                {"STUDY_PLACE", 190}, {"MERG_MJR", 100},  {"BRANCH", 50},
                                                {"SSYS", 65},         {"STYP", 60},       {"SEMNO", 53}};
  for (const auto& [col, w] : widths) g->SetColWidth(QLatin1String(col), w);
  g->SetColVisible(QStringLiteral("TRANSF_FAC"), false);
  g->SetColVisible(QStringLiteral("BRANCH"), false);
  for (const char* date : {"START_DATE", "END_DATE"})
    g->SetColumnDataTypeDateTime(QString::fromLatin1(date), QStringLiteral("yyyy-mm-dd"));

  auto* s = g->SortSchemeList();
  s->Clear();
  // Adds one sort scheme; the lists must be of equal length, one entry for each column. With
  // AByAlbum the album and the ID follow as ascending tie-breakers. ADir applies to the first
  // column alone: the descending diploma scheme sorts DIPLOMA_INT down, then ALBUM and ID up. Each
  // scheme ends with the ID, so rows with equal values keep a fixed order.
  const auto scheme = [s](const char* AName, QStringList AColumns, QStringList AFields, QStringList ANulls,
                          std::vector<TTAColDataType> ATypes, TColumnSortDir ADir, bool AByAlbum) {
    if (AByAlbum) {
      AColumns << QStringLiteral("ALBUM") << QStringLiteral("ID");
      AFields << QStringLiteral("SC.ALBUM") << QStringLiteral("SC.ID");
      ANulls << QStringLiteral("0") << QStringLiteral("0");
      ATypes.push_back(dtInteger);
      ATypes.push_back(dtInteger);
    }
    std::vector<TColumnSortDir> dirs(AColumns.size(), sdAsc);
    dirs[0] = ADir;
    s->AddScheme(QString::fromUtf8(AName), AColumns, AFields, ANulls, ATypes, dirs, true);
  };
  // The search fields refer to these schemes by position: 0 album, 1 name, 4 promoter, 5 reviewer,
  // 7 topic, 8 diploma number ascending. A new scheme belongs at the end.
  scheme("Wg albumu", {"ALBUM", "ID"}, {"SC.ALBUM", "SC.ID"}, {"0", "0"}, {dtInteger, dtInteger}, sdAsc, false);
  scheme("Wg nazwiska studenta", {"NAME", "ID"}, {"S.NAME", "SC.ID"}, {" ", "0"}, {dtString, dtInteger}, sdAsc, false);
  scheme("Wg daty egzaminu, albumu stud.", {"START_DATE"}, {"SC.START_DATE"}, {"1900-01-01"}, {dtString}, sdAsc, true);
  scheme("Wg daty złoż. pracy, albumu stud.", {"END_DATE"}, {"SC.END_DATE"}, {"1900-01-01"}, {dtString}, sdAsc, true);
  scheme("Wg promotora, albumu stud.", {"TRANSF_SSYS"}, {"SC.TRANSF_SSYS"}, {" "}, {dtString}, sdAsc, true);
  scheme("Wg recenzenta, albumu stud.", {"TRANSF_STYP"}, {"SC.TRANSF_STYP"}, {" "}, {dtString}, sdAsc, true);
  scheme("Wg opiekuna, albumu stud.", {"TRANSF_FAC"}, {"SC.TRANSF_FAC"}, {" "}, {dtString}, sdAsc, true);
  scheme("Wg tematu pracy, albumu stud.", {"STUDY_PLACE"}, {"SC.STUDY_PLACE"}, {" "}, {dtString}, sdAsc, true);
  scheme("Wg numeru dyplomu (rosnąco), albumu stud.", {"DIPLOMA_INT"}, {ThesisDiplomaSortExpression()}, {"-1"},
         {dtInteger}, sdAsc, true);
  scheme("Wg numeru dyplomu (malejąco), albumu stud.", {"DIPLOMA_INT"}, {ThesisDiplomaSortExpression()}, {"-1"},
         {dtInteger}, sdDesc, true);
  scheme("Wg kierunku, albumu stud.", {"UNV", "FAC", "MJR", "SPC", "SPZ"},
         {"SC.UNV", "SC.FAC", "SC.MJR", "SC.SPC", "SC.SPZ"}, {"0", "0", "0", "0", "0"},
         {dtInteger, dtInteger, dtInteger, dtInteger, dtInteger}, sdAsc, true);
  scheme("Wg kolejności dodania", {"ID"}, {"SC.ID"}, {"0"}, {dtInteger}, sdAsc, false);
  g->QuietChangeSortScheme(0);

  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { RowChange(); };
  // The blanks are filled once per window, just before the first read, so that the first rows
  // already show them. The flag is set whatever FillBlanks returns, so a failed update is not
  // tried again at each request.
  g->OnBeforeFirstRequest = [this](TObject*) {
    if (!FBlanksDone) FillBlanks();
    FBlanksDone = true;
  };
  g->OnAfterRequestRows = [this](TObject*) {
    // For this school the rows of the two exam codes show a fixed text in the topic column. The
    // loop covers just the rows now in the cache, which start after the fixed header rows, so it
    // has to run after each request.
    if (!SchoolIsVariant2()) return;
    for (int r = gThesis->FixedRows(); r < gThesis->FixedRows() + gThesis->CachedRowsCurrent(); ++r) {
      const QString code = gThesis->GetCell(QStringLiteral("ACTION_CD"), r).trimmed();
      if (code == u"23") gThesis->SetCell(QStringLiteral("STUDY_PLACE"), r, QStringLiteral(" > egz. licencjacki < "));
      if (code == u"24") gThesis->SetCell(QStringLiteral("STUDY_PLACE"), r, QStringLiteral(" > egz. doktorancki < "));
    }
  };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("SC.ID")); };
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(int(AButton)); };
}

// While the window is being created only the lists are filled; the filter and the base class part
// are left to AfterConstruction.
void TfrmThesisList::ReloadConfig() {
  LoadFilters();
  if (!FCreating) {
    gThesis->SetSQL_Filter(PrepareFilter());
    TLigForm::ReloadConfig();
  }
}

void TfrmThesisList::LoadFilters() {
  const bool creating = FCreating;
  FCreating = true;
  // Puts back the former value, not false: during construction the flag must stay set after this
  // call, and on a later reload it must be cleared even if an exception leaves the method.
  auto restore = qScopeGuard([this, creating] { FCreating = creating; });
  for (const char* col : {"UNV", "FAC", "MJR", "SPC", "SPZ"})
    DictionaryColumn(gThesis, QString::fromLatin1(col), QStringLiteral("DIC_%1").arg(QLatin1String(col)));
  DictionaryColumn(gThesis, QStringLiteral("BRANCH"), QStringLiteral("DIC_BRANCH"));
  DictionaryColumn(gThesis, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
  DictionaryColumn(gThesis, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
  // An error ends the filling without a message; the lists filled before it stay usable and the
  // window still opens.
  try {
    while (ocbUnv->Items().Count() > 0) ocbUnv->DeleteItem(0);
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
      // Only university entries with a real ID are offered. The item's key is the university
      // number of the study vector, not the entry's ID, because PrepareFilter compares it with
      // SC.UNV.
      for (const TMajorsEntry* e : *majors)
        if (e->UniversityLevel() && e->ID != 0) ocbUnv->AddItem(e->Name, QString::number(e->StudyVector.FUniversity));
      TOOL_InitFilterItems(ofMajors, majors->BelowUnvIDs(WithoutZero, AllEntries, QString()),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")), QString(), false,
                           false);
    }
    // The first university is chosen from the start, so the first read is already limited to it;
    // -1 means that there is none to choose.
    ocbUnv->SetItemIndex(ocbUnv->Items().Count() > 0 ? 0 : -1);
    TOOL_FillFilterFromDictionary(ofBranch, QStringLiteral("DIC_BRANCH"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofSystem, QStringLiteral("DIC_SSYS"), QString(), false, false);
    TOOL_FillFilterFromDictionary(ofDegree, QStringLiteral("DIC_STYP"), QString(), false, false);
    TOOL_FillFilterFromGenericDic(ofSemester, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")),
                                  QString(), false, false);
  } catch (const std::exception&) {
  }
}

// Turns the codes of a teacher filter into quoted teacher texts for an IN list. "12; 45" gives two
// texts joined by a comma, and blank items are dropped. An empty result means no restriction, and
// the caller then adds no condition.
QString TfrmThesisList::TeacherTexts(TLigPickFilter* AFilter) const {
  if (AFilter->IsAllSelected()) return QString();
  QStringList texts;
  for (QString code : AFilter->Text().split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
    code = code.trimmed();
    if (code.isEmpty()) continue;
    QString text;
    TOOL_FormatTeacherName(code, TeacherPattern, text);
    // The teacher text goes into the statement through the quoting helper.
    texts << QuotedStr(text);
  }
  return texts.join(u',');
}

// Builds the SQL condition from the filter panel. Each part is added with " and " in front, so the
// parts need not know which comes first; the leading one is cut at the end. After an error the
// user gets a message and the list falls back to the base filter.
QString TfrmThesisList::PrepareFilter() {
  try {
    QString where;
    if (!ocbUnv->SelectedKey().trimmed().isEmpty())
      where += QStringLiteral(" and SC.UNV=%1").arg(StrToIntDef(ocbUnv->SelectedKey().trimmed(), 0));
    if (ofMajors->Restricts()) {
      QString majors;
      const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
      for (const QString& id : ofMajors->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
        const TMajorsEntry* e = dic ? dic->GetByID(id.trimmed().toInt()) : nullptr;
        if (!e || e->ID < 0) continue;
        const TStudyVector& v = e->StudyVector;
        // Each chosen entry is compared at its deepest level: an entry without a major by its
        // faculty, else by specialization, speciality or major, whichever is the deepest one set.
        // IDs not found in the dictionary and negative ones are skipped.
        if (v.FMajor == 0) majors += QStringLiteral(" or (SC.FAC=%1)").arg(v.FFaculty);
        else if (v.FSpeciality != 0 && v.FSpecialization != 0) majors += QStringLiteral(" or (SC.SPZ=%1)").arg(v.FSpecialization);
        else if (v.FSpeciality != 0) majors += QStringLiteral(" or (SC.SPC=%1)").arg(v.FSpeciality);
        else majors += QStringLiteral(" or (SC.MJR=%1)").arg(v.FMajor);
      }
      // The text starts with " or ", four characters, which mid(4) removes: " or (SC.FAC=2) or
      // (SC.MJR=15)" becomes "(SC.FAC=2) or (SC.MJR=15)". The outer brackets are needed because
      // AND binds tighter than OR in SQL.
      if (!majors.isEmpty()) where += QStringLiteral(" and (%1)").arg(majors.mid(4));
    }
    const std::pair<TLigFilter*, const char*> lists[] = {
        {ofBranch, "SC.BRANCH"}, {ofDegree, "SC.STYP"}, {ofSystem, "SC.SSYS"}, {ofSemester, "SC.SEMNO"}};
    for (const auto& [filter, field] : lists)
      if (filter->Restricts()) {
        QStringList ids;
        // Each ID goes through an integer, so nothing but numbers gets into the statement; an item
        // that is no number becomes 0.
        for (const QString& id : filter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
          ids << QString::number(StrToIntDef(id.trimmed(), 0));
        if (!ids.isEmpty()) where += QStringLiteral(" and %1 in (%2)").arg(QLatin1String(field), ids.join(u','));
      }
    const std::pair<TLigPickFilter*, const char*> teachers[] = {
        {opfPromoter, "SC.TRANSF_SSYS"}, {opfReviewer, "SC.TRANSF_STYP"}, {opfKeeper, "SC.TRANSF_FAC"}};
    for (const auto& [filter, field] : teachers) {
      const QString texts = TeacherTexts(filter);
      if (!texts.isEmpty()) where += QStringLiteral(" and %1 in (%2)").arg(QLatin1String(field), texts);
    }
    // Both end days count in full: the range runs from the start of the first to the end of the
    // last, so an exam at 14:00 on the last day is found.
    if (!orfDates->FullRange()) {
      // Written as the database reads a timestamp, whatever the workstation's
      // format; Firebird compares a date with a timestamp only as one.
      where += QStringLiteral(" and (SC.START_DATE>=CAST('%1' AS TIMESTAMP)) and (SC.START_DATE<=CAST('%2' AS TIMESTAMP))")
                   .arg(SQLDateTime(StartOfTheDay(orfDates->DateFrom())), SQLDateTime(EndOfTheDay(orfDates->DateTo())));
    }
    // Cuts the five characters of the leading " and ": " and SC.UNV=3 and SC.SSYS in (1,2)"
    // becomes "SC.UNV=3 and SC.SSYS in (1,2)".
    if (where.startsWith(QLatin1String(" and "))) where = where.mid(5);
    return AddWhereCondition(where, QStringLiteral(" and ") + FBaseFilter);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
    return FBaseFilter;
  }
}

// The flags are cleared before SetFilterModified(false), because FilterChanged derives the state
// from them: a flag left set would darken the grid again at the next event.
void TfrmThesisList::ApplyFilter() {
  gThesis->SetSQL_Filter(PrepareFilter());
  gThesis->Refresh();
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (gThesis->CanFocus()) gThesis->SetFocus();
}

void TfrmThesisList::FilterChanged() {
  if (FCreating) return;
  // Asks the whole panel rather than the control that fired, so one control losing its flag does
  // not hide a change still waiting in another.
  SetFilterModified(AnyControlModified(pFilters));
}

// Keeps the shortcut action, the button and the darkened grid in step; a dark grid tells the user
// that its rows do not yet follow the filters. An unchanged value does nothing.
void TfrmThesisList::SetFilterModified(bool AValue) {
  if (AValue == FFilterModified) return;
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  btnApplyFilter->SetEnabled(AValue);
  gThesis->SetDarkenGrid(AValue);
}

// The toggles negate FPanelFilters and do not look at the panel, so the panel should be shown or
// hidden through this method to keep both equal. SetPanelDetails follows the same rule.
void TfrmThesisList::SetPanelFilters(bool AValue) {
  FPanelFilters = AValue;
  pFilters->SetVisible(AValue);
}

void TfrmThesisList::SetPanelDetails(bool AValue) {
  FPanelDetails = AValue;
  gbDetails->SetVisible(AValue);
}

// Allows or forbids searching as a whole: when off, ShowSearch returns at once and the navigator
// loses its search button, while its other buttons stay as they are.
void TfrmThesisList::SetPanelSearching(bool AValue) {
  if (AValue == FPanelSearching) return;
  FPanelSearching = AValue;
  if (!AValue) pSearch->SetVisible(false);
  const TLigButtonSet visible = LigNav->VisibleButtons();
  LigNav->SetVisibleButtons(AValue ? visible | NavBit(onbSearch) : visible & ~NavBit(onbSearch));
}

void TfrmThesisList::ShowSearch(TLigEdit* AEdit) {
  if (!FPanelSearching) return;
  pSearch->SetVisible(true);
  acCloseSearch->SetEnabled(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

// Replaces NULL by a single blank in five text columns of the thesis rows, one UPDATE per column.
// It stops at the first that fails; columns updated before it stay changed.
bool TfrmThesisList::FillBlanks() {
  // Under the user's data rights: a read-only user's list writes none of
  // the rows he may not change.
  for (const char* column : {"TRANSF_SSYS", "TRANSF_STYP", "TRANSF_FAC", "STUDY_PLACE", "NOTES_TXT"})
    if (!UPDATE(QStringLiteral("E_STUDY_COURSE"), QStringLiteral("%1=' '").arg(QLatin1String(column)),
                QStringLiteral("(ACTION_CD in (%1))  and (%2 is null)").arg(CodesList(), QLatin1String(column))))
      return false;
  return true;
}

// Fills the details panel from the current row. The definition of the row's action decides which
// of the 17 fields are shown and under which captions. With no rows, or no definition for the
// code, the panel keeps its former content.
void TfrmThesisList::RowChange() {
  if (FDestroying || gThesis->CachedRowsCurrent() == 0) return;
  const int code = StrToIntDef(gThesis->GetCurrentRowCell(QStringLiteral("ACTION_CD")).trimmed(), 0);
  TTAEwdActionsDef* defs = TPDictionary::GetPDicActionsDef();
  TTAEwdActionRecord* def = nullptr;
  for (int i = 0; defs && i < defs->Count() && !def; ++i)
    if (defs->Record(i)->GetValue(QStringLiteral("CD")).trimmed() == QString::number(code)) def = defs->Record(i);
  if (!def) return;
  lAction->SetCaption(ThesisActionCaption(code));
  for (int f = 0; f < 17; ++f) {
    const QString field = QString::fromLatin1(DetailFields[f]);
    // A field is shown if the action has it filled in by hand or automatically.
    const bool shown = def->FieldFill(field) || def->FieldAutoFill(field);
    // Only the part before the first "#" is the caption: "A#B" shows "A".
    lDetailCaptions[f]->SetCaption(def->FieldMonitName(field).section(u'#', 0, 0));
    lDetailCaptions[f]->SetVisible(shown);
    lDetailValues[f]->SetVisible(shown);
    QString value = gThesis->GetCurrentRowCell(field);
    const QString dicName = def->FieldMonitList(field).trimmed();
    if (!dicName.isEmpty()) {
      try {
        const auto dic = TDicLibrary::Instance().GetDictionary(dicName);
        bool ok = false;
        const int key = value.trimmed().toInt(&ok);
        // The name replaces the value only if a real dictionary is loaded, the value is an integer
        // and an entry has that ID. In the other cases, an error included, the raw value is shown.
        if (dic && !dic->IsPlaceholder() && ok)
          if (const auto* e = dic->GetByID(key)) value = e->Name;
      } catch (const std::exception&) {
      }
    }
    lDetailValues[f]->SetCaption(value.trimmed());
  }
}

void TfrmThesisList::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbPrint: Print(); break;
    case onbSearch:
      // The button works as a switch: it closes an open search panel and otherwise opens it at the
      // album field.
      if (pSearch->Visible()) {
        pSearch->SetVisible(false);
        acCloseSearch->SetEnabled(false);
      } else {
        ShowSearch(eAlbum);
      }
      break;
    case onbFilters: SetPanelFilters(!FPanelFilters); break;
    case onbDetails: SetPanelDetails(!FPanelDetails); break;
    default: break;
  }
}

void TfrmThesisList::StatisticsItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // Selected rows take precedence; with none selected the statistic covers the whole filtered
  // list. Both conditions use the alias SC, which is passed on with them.
  const QString where = gThesis->IsAnyRowSelected() ? gThesis->SQL_SelectionWhere() : gThesis->SQL_Filter;
  ExecuteStat(QString::number(item->Tag), where, QString(), QStringLiteral("SC"));
}

// Reads the chosen rows with all their fields, publishes each field as a list variable for the
// printout templates and then lets the user choose a template. The lists have one item per row in
// the same order, so item r of each belongs to the same record.
void TfrmThesisList::Print() {
  const QString group = QStringLiteral("VARGRP_THESIS");
  // The variables must last until the printing call at the end has returned and must not stay for
  // the next printout, so they are removed on leaving the method, whichever way that happens.
  const auto remove = qScopeGuard([group] { VariableCUBE().RemoveVariablesInGroup(group); });
  QStringList fields = CourseFields.split(u',');
  // The student's columns are renamed as in the grid, "S.PESEL AS STD_PESEL", so that the
  // student's START_DATE does not collide with that of the course.
  for (const QString& f : StudentFields.split(u',')) fields << QStringLiteral("S.%1 AS STD_%1").arg(f);
  std::unique_ptr<TDbTable> rows =
      SelectionTable(gThesis, QStringLiteral("SC.ID"), fields.join(u','), QStringLiteral("Odczyt danych prac dyplomowych..."),
                     QStringLiteral("SC.ID"), drmNormal, QString());
  if (!rows) return;
  if (rows->Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do wydruku!"));
    return;
  }
  AddDBListsFromDBTable(rows.get(),
                        QStringLiteral("BIRTH_DATE, BIRTH_PLACE, PA_ZIP, PA_STREET,PA_PLACE, FATHER_FNAME, MOTHER_FNAME, "
                                       "PREV_NAME, END_DATE, START_DATE, SEX, START_DATE, FINISH_DATE, FORENAME2, PESEL, "
                                       "IMMATR_YEAR, ID_CARD_NO, ID_CARD_ISSUED, ENR_RECR, ENR_SEM, MEAN_DID, MEAN6, MEAN7, "
                                       "MEAN8, TRANSF_SSYS, TRANSF_STYP, TRANSF_FAC, FAC_TXT, MJR_TXT, UNV, FAC, MJR, SPC, "
                                       "SPZ, SSYS, STYP, BRANCH"),
                        group, QStringLiteral("---"), QString());
  // Publishes a computed column: AValue is called once for each row, in table order.
  const auto column = [&](const QString& AName, const std::function<QString(const TDbRecord*)>& AValue) {
    TStringList values;
    for (int r = 0; r < rows->Count(); ++r) values.Add(AValue(rows->GetRecordByNumber(r)));
    VariableCUBE().AddVariableDBList(AName, values, group, false);
  };
  for (const char* date : {"END_DATE", "START_DATE", "STD_START_DATE", "STD_FINISH_DATE", "STD_BIRTH_DATE"}) {
    const QString name = QString::fromLatin1(date);
    column(name, [name](const TDbRecord* ARow) { return WithoutZeroTime(ARow->GetValue(name)); });
  }
  for (const QString& f : StudentFields.split(u',')) {
    // These three dates were already published above without their time of day; here they would
    // come back with it.
    if (f == u"BIRTH_DATE" || f == u"START_DATE" || f == u"FINISH_DATE") continue;
    // FORENAME2 is the one student field published without the prefix, though its value is still
    // read from STD_FORENAME2.
    const QString name = (f == u"FORENAME2" ? QString() : QStringLiteral("STD_")) + f;
    const QString source = QStringLiteral("STD_") + f;
    column(name, [source](const TDbRecord* ARow) { return ARow->GetValue(source); });
  }
  column(QStringLiteral("STD_FINISH_YEAR"), [](const TDbRecord* ARow) {
    QString date = ARow->GetValue(QStringLiteral("STD_FINISH_DATE")).trimmed();
    // The exam date stands in when the student has no finish date: an empty finish date and
    // "2009-07-01" give 2009.
    if (date.isEmpty() || IsNULL(date)) date = ARow->GetValue(QStringLiteral("START_DATE")).trimmed();
    const int year = StrToIntDef(date.left(4), 0);
    // Years up to 1939 and texts that do not start with a number give 0, so a finish date of
    // "1900-01-01" prints 0 and does not fall back to the exam date.
    return QString::number(year <= 1939 ? 0 : year);
  });
  // PrintedTeacher leaves a text without a bracketed code as it is, so these columns may also hold
  // plain text.
  for (const char* teacher : {"TRANSF_SSYS", "TRANSF_STYP", "TRANSF_FAC", "FAC_TXT", "MJR_TXT"}) {
    const QString name = QString::fromLatin1(teacher);
    column(name, [name](const TDbRecord* ARow) { return PrintedTeacher(ARow->GetValue(name)); });
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("1"), QStringLiteral("2"), 0);
}

// Makes the window kind known to the shell, which can then open it by ThesisListFormKind. The
// integer passed to the factory is not used; the form is an MDI child of the owner given.
void RegisterThesisListWindow() {
  RegisterFormKind(ThesisListFormKind,
                   [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmThesisList>(AOwner, fsMDIChild); });
}
