/*
 * Editor form for a student's course entry in D_COURSES and the marks under it in D_CRSMRK.
 * AfterConstruction builds the pages and records; ReadFromTable must then load the student's
 * semester header and, given a key, the course, and it settles whether the entry is added or
 * edited, by class or by hand. FDBRec is the shared working copy: lookups write into it,
 * PaintRecord draws the controls from it, and ControlsToRecord gathers them back before Save.
 * FPainting keeps that drawing from counting as a user change. Marks do not wait for Save: the
 * navigator's post and delete send them at once.
 */
#include "didactics/courses/taDidCoursesAE.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/taExceptions.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/units/taDidText.h"
#include "didactics/units/taPickListUnit.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/numbering/Tools.Common.h"

// Shared by the form's instances, so the next editor opens on the page where the last one was
// closed. The destructor writes it and OnShow reads it.
int TfrmDidCoursesAE::LastPageIndex = 0;
// Name of the control that had the focus at closing. A name is kept rather than a pointer because
// the control dies with its form; OnShow looks it up again in the new one.
QString TfrmDidCoursesAE::LastFocusedControl;

namespace {

// The same list serves the record made in AfterConstruction and the one ReadFromTable puts in its
// place, so a field added here is known in both.
const QString kCourseFields = QStringLiteral(
    "ID,DEL,UNV,ALBUM,DEGNO,SEM,UTS_CD,OFR_CD,FRM_CD,COST,HR,CP,TCH_CD,TDEG,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,YEARNO,"
    "SEMNO,MARKS,REM,REGKIND,IP,REPOFR_CD,CP_EXCEPT,OVERFRAME,TO_PAY");
const QString kCourseOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,SEM");
const QString kNoHeader = QStringLiteral(
    "Brak nagłówka dla danego semestru!||Aby można było dodać wpis na zajęcia, musi istnieć nagłówek semestru.");

// Folds a null value into an empty string, so that one isEmpty test covers both. Fields of the
// record need this before they are shown or tested, since ControlsToRecord itself stores the text
// NULL in some of them.
QString NullAsEmpty(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }

// The chosen entry's key; empty when none is chosen.
QString KeyOf(const TLigComboBox* ACombo) { return ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey(); }

// A number as the server reads it: "." for the decimal comma, "0" for none.
QString DotNumber(const QString& AText) {
  // For example " 2,5" becomes "2.5" and an empty or null text becomes "0". Nothing is validated
  // here: ValidateControls has to accept the credit points before ControlsToRecord passes them
  // through.
  QString t = NullAsEmpty(AText).trimmed();
  t.replace(u',', u'.');
  return t.isEmpty() ? QStringLiteral("0") : t;
}

// Fixes the last argument of DidCaptioned at 110, so the captioned controls of this form share one
// value and each call gives just its own position and size.
template <class T>
T* Captioned(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
             int AWidth, int AHeight = 22) {
  return DidCaptioned<T>(AOwner, AParent, AName, ACaption, ALeft, ATop, AWidth, AHeight, 110);
}

// The dictionary's entries (CD, SHT, NME, VAL, ARC) in IDX order, the zero
// entry left out.
TRows DictionaryRows(const QString& ATable, bool AWithValue) {
  // The column positions depend on AWithValue: ARC is at index 3 without VAL and at index 4 with
  // it. BuildMarksPage reads index 3 for the mark numbers, FillMarkCombo reads 3 as VAL and 4 as
  // ARC.
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID01410001"),
                  AWithValue ? QStringLiteral("CD, SHT, NME, VAL, ARC") : QStringLiteral("CD, SHT, NME, ARC"), ATable,
                  QStringLiteral("CD <> 0"), QStringLiteral("IDX, CD"), rows);
  return rows;
}

// A dictionary entry's name (or short name); empty when there is none.
QString DicText(const QString& ATable, const QString& ACode, bool AShort) {
  // The code goes unquoted into the condition, so it must parse as a whole number first; an empty
  // or lettered code returns an empty text without a query. Each successful parse costs one query,
  // as nothing is cached.
  bool number = false;
  const int cd = ACode.trimmed().toInt(&number);
  if (!number) return {};
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID01410006"), AShort ? QStringLiteral("SHT") : QStringLiteral("NME"), ATable,
                  QStringLiteral("CD=%1").arg(cd), QString(), rows);
  return rows.isEmpty() ? QString() : rows.first().value(0).trimmed();
}

// Accepts T, t and the word true in any letter case. Other values, an empty one included, count as
// false, so an entry with a blank ARC is treated as current.
bool IsTrueChar(const QString& AValue) {
  const QString v = AValue.trimmed();
  return v == QLatin1String("T") || v == QLatin1String("t") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The static is created on the first call and handed out by reference, so assigning to its members
// replaces the pick lists for each open editor. The button handlers test a hook before calling it
// and do nothing when it is not set.
TCoursesAEPicks& CoursesAEPicks() {
  static TCoursesAEPicks picks;
  return picks;
}

// Fills the three hooks behind the "..." buttons. Each returns true when something was chosen and
// writes ACode only then, in the class and course hooks, so a cancelled pick leaves the caller's
// code alone.
void InstallCoursesEditorPicks() {
  TCoursesAEPicks& p = CoursesAEPicks();
  p.Unit = [](const QString& ASem, QString& ACode) {
    TFreeOnExit<TfrmPickListUnit> pick(Make<TfrmPickListUnit>(nullptr));
    // The class list is moved to the course's semester before it is shown, since the same class
    // code is looked up later together with that semester. A semester that is not a number arrives
    // as 0.
    if (pick.Form->FrameUnitsList) pick.Form->FrameUnitsList->ChangeActualSemeser(ASem.toInt());
    pick.Form->ShowModal(false);
    const bool chosen = pick.Form->Choosen && !IsNULL(pick.Form->SimpleCode);
    if (chosen) ACode = pick.Form->SimpleCode;
    return chosen;
  };
  p.Offer = [](QString& ACode) {
    TFreeOnExit<TfrmPickListOffer> pick(Make<TfrmPickListOffer>(nullptr));
    pick.Form->ShowModal(false);
    // The course list can return several codes, but an entry holds one course, so the first is
    // taken. Closing the list without a choice gives an empty list and ends as not chosen.
    const QStringList codes = pick.Form->Choosen ? pick.Form->GetCodes() : QStringList();
    if (codes.isEmpty()) return false;
    ACode = codes.first().trimmed();
    return true;
  };
  // The teacher hook is tested when the button is pressed, not when this function runs, so it may
  // be installed later.
  p.Teacher = [](QString& ACode) { return PickTeacherHook && PickTeacherHook(ACode); };
}

TfrmDidCoursesAE::TfrmDidCoursesAE(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmDidCoursesAE::~TfrmDidCoursesAE() {
  // The page control is made in AfterConstruction, not in the constructor, hence the test before
  // its page is remembered.
  if (pcMain) LastPageIndex = pcMain->ActivePageIndex();
}

// ---------------------------------------------------------------- building

void TfrmDidCoursesAE::AfterConstruction() {
  // Order matters here: the tab sheets must exist before the two Build methods place controls on
  // them, and the student frame before its year and semester edits are borrowed as eYearNo and
  // eSemNo. The records come last, so the event handlers that use FDBRec must not run while the
  // pages are being built.
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidCoursesAE", 780, 560);
  SetCaption(QStringLiteral("Dydaktyka: edycja zaliczeń studenta"));
  lHeader = shell.Header;
  btnSave = shell.Save;
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = shell.Close;
  pcMain = shell.Pages;
  lStudent = Captioned<TLigLabel>(this, shell.Bottom, "lStudent", "Student :", 8, 12, 420, 16);
  tsCourse = AddDidEditorPage(this, pcMain, "tsCourse", "Kurs");
  tsMarks = AddDidEditorPage(this, pcMain, "tsMarks", "Oceny");
  tsStudent = AddDidEditorPage(this, pcMain, "tsStudent", "Dane studenta");
  BuildCoursePage();
  BuildMarksPage();
  frameStudent = Make<TframeStudentGeneral>(this);
  frameStudent->SetName(QStringLiteral("frameStudent"));
  frameStudent->SetParent(tsStudent);
  frameStudent->SetBounds(4, 4, 600, 300);
  frameStudent->DoCreate(false, false);
  frameStudent->ReloadConfig();
  eYearNo = frameStudent->eYear;
  eSemNo = frameStudent->eSemester;

  // This first record is a placeholder for adding; ReadFromTable replaces the whole object.
  // Handlers therefore go through FDBRec each time, and a reference to the record must not be kept
  // across a load.
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_COURSES"), kCourseFields, wtAdd, true, kCourseOblig);
  FDBUnit = std::make_unique<TDbRecord>(
      QStringLiteral("D_UNITS"),
      QStringLiteral("ID,SEM,CODE,OFR_CD,FRM_CD,CLOSING,KIND,LOCK,SEX,NSTUD,NMIN,NMAX,NASS,MAXASS,MJRSET_DEST,"
                     "MJRSET_REST,GRPSET_DEST,GRPSET_REST,UNV_LINE"),
      wtEdit, false, QString());
  FDBOffer = std::make_unique<TDbRecord>(QStringLiteral("D_OFFER"), QStringLiteral("CODE,COST,SNAME"), wtEdit, false,
                                         QString());
  FDBStdSem = std::make_unique<TDbRecord>(QStringLiteral("D_STDSEM"),
                                          QStringLiteral("ALBUM,DEGNO,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO"),
                                          wtEdit, false, QString());
  if (TASettings()) {
    const auto* params = TASettings()->Params.get();
    // The direct mode is the command-line name "-D" (read in pairs).
    bEditRO = params && params->IndexOfName(QStringLiteral("-D")) >= 0;
  }
  AddDidSaveShortcut(this, btnSave, [this] { Save(); });
  OnShow = [this](TObject*) {
    // OnShow applies what depends on the mode chosen by ReadFromTable. When editing, the panel
    // with semester, class, course and form is locked as a whole; the teacher stays open for a
    // manual entry but not for one tied to a class. The year and semester number open in the
    // direct mode alone.
    const bool edit = FMode == wmEditPlan || FMode == wmEditManual;
    pLeft->SetEnabled(!edit && canEdit);
    pTeacher->SetEnabled(FMode != wmEditPlan && canEdit);
    if (eYearNo) eYearNo->SetEnabled(bEditRO);
    if (eSemNo) eSemNo->SetEnabled(bEditRO);
    // The remembered page is checked against the current form, because the marks tab is hidden
    // while adding; returning to it then would show a page that has no course to hang its marks
    // on.
    if (LastPageIndex >= 0 && LastPageIndex < pcMain->PageCount() && pcMain->Pages(LastPageIndex)->TabVisible())
      pcMain->SetActivePageIndex(LastPageIndex);
    if (!LastFocusedControl.isEmpty())
      if (auto* c = dynamic_cast<TWinControl*>(FindComponent(LastFocusedControl)))
        if (c->CanFocus()) c->SetFocus();
  };
  OnClose = [this](TObject*, TCloseAction&) {
    // Buttons are recognised by "btn" or "bb" in their name and not remembered, so the next editor
    // does not open with the focus on one. After "btnUnit" the previous name stays; after "eCP"
    // that name is stored.
    if (TControl* c = ActiveControl()) {
      const QString name = c->Name();
      if (!name.isEmpty() && !name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn")))
        LastFocusedControl = name;
    }
  };
}

void TfrmDidCoursesAE::BuildCoursePage() {
  TTabSheet* p = tsCourse;
  pLeft = PlaceControl<TLigPanel>(this, p, "pLeft", 0, 0, 380, 200);
  rbPlan = Captioned<TLigRadioButton>(this, pLeft, "rbPlan", "wg planu zajęć", 10, 8, 140, 20);
  rbManual = Captioned<TLigRadioButton>(this, pLeft, "rbManual", "ręcznie", 170, 8, 140, 20);
  // The radio buttons switch between class and manual but keep adding or editing as it was. If the
  // mode already fits, nothing happens, which also ends the round when ApplyModeRules sets the
  // buttons itself.
  rbPlan->OnClick = [this](TObject*) {
    if (FMode == wmAddManual) SetMode(wmAddPlan);
    if (FMode == wmEditManual) SetMode(wmEditPlan);
  };
  rbManual->OnClick = [this](TObject*) {
    if (FMode == wmAddPlan) SetMode(wmAddManual);
    if (FMode == wmEditPlan) SetMode(wmEditManual);
  };
  ocbSem = Captioned<TLigComboBox>(this, pLeft, "ocbSem", "Semestr :", 10, 34, 200);
  ocbSem->SetRequired(true);
  ocbSem->SetDropDownCount(12);
  // Filled before OnChange is attached: SemesterChanged writes to FDBRec, which does not exist yet
  // while the page is being built.
  FillSemesterCombo(ocbSem, false);
  ocbSem->OnChange = [this](TObject*) { SemesterChanged(); };
  eUnitCode = Captioned<TLigEdit>(this, pLeft, "eUnitCode", "Nr zajęć:", 10, 62, 90);
  eUnitCode->SetCharCase(ecUpperCase);
  eUnitCode->SetMaxLength(7);
  eUnitCode->OnChange = [this](TObject*) { SetModified(); };
  // The class is looked up on leaving the edit rather than on each keystroke, so half-typed codes
  // raise no warning. In manual mode the edit carries no class and is ignored.
  eUnitCode->OnExit = [this](TObject*) {
    if (FMode == wmAddPlan || FMode == wmEditPlan) UnitLookup();
  };
  btnUnit = PlaceControl<TLigBitBtn>(this, pLeft, "btnUnit", 214, 61, 24, 24);
  btnUnit->SetCaption(QStringLiteral("..."));
  btnUnit->OnClick = [this](TObject*) {
    QString code;
    if (!CoursesAEPicks().Unit || !CoursesAEPicks().Unit(FDBRec->GetValue(QStringLiteral("SEM")).trimmed(), code))
      return;
    // The pick list returns the code as the database holds it, while UnitLookup reads the edit and
    // converts it back. The text must therefore be set, in its display form, before the lookup.
    eUnitCode->SetText(UnitCodeFromDB(code));
    UnitLookup();
  };
  eOfrCd = Captioned<TLigEdit>(this, pLeft, "eOfrCd", "Kod:", 10, 90, 110);
  eOfrCd->SetCharCase(ecUpperCase);
  eOfrCd->SetMaxLength(12);
  eOfrCd->SetRequired(true);
  eOfrCd->SetText(QStringLiteral("Wszystkie"));
  // Compared with the record so that merely passing through the field does nothing. OfferChosen
  // would otherwise clear COST and reload the forms without any change by the user.
  eOfrCd->OnExit = [this](TObject*) {
    const QString code = eOfrCd->Text().trimmed();
    if (FMode == wmAddManual && code != FDBRec->GetValue(QStringLiteral("OFR_CD")).trimmed()) OfferChosen(code);
  };
  btnOffer = PlaceControl<TLigBitBtn>(this, pLeft, "btnOffer", 234, 89, 24, 24);
  btnOffer->SetCaption(QStringLiteral("..."));
  btnOffer->OnClick = [this](TObject*) {
    QString code;
    if (CoursesAEPicks().Offer && CoursesAEPicks().Offer(code)) OfferChosen(code);
  };
  btnOfferClear = PlaceControl<TLigBitBtn>(this, pLeft, "btnOfferClear", 260, 89, 24, 24);
  btnOfferClear->SetCaption(QStringLiteral("x"));
  btnOfferClear->OnClick = [this](TObject*) { eOfrCd->SetText(QString()); };
  ocbForm = Captioned<TLigComboBox>(this, pLeft, "ocbForm", "Forma :", 10, 118, 200);
  ocbForm->SetRequired(true);
  ocbForm->SetEnabled(false);
  ocbForm->OnChange = [this](TObject*) { FormChosen(); };
  // Ticking this unlocks the form combo. The tick has a meaning at saving too: Save passes a form
  // for a new manual entry only while the combo is enabled.
  saveAllForms = PlaceControl<TLigCheckBox>(this, pLeft, "saveAllForms", 326, 120, 20, 20);
  saveAllForms->OnClick = [this](TObject*) { ocbForm->SetEnabled(saveAllForms->Checked()); };
  // The hours and credit points sit beside the blocked left part: an edit
  // changes the credit points ("29").
  lHr = Captioned<TLigLabel>(this, p, "lHr", "Godz. / sem. :", 10, 148, 200, 16);
  eCP = Captioned<TLigEdit>(this, p, "eCP", "P. kred. / sem. :", 10, 168, 60);
  eCP->SetMaxLength(5);
  eCP->OnChange = [this](TObject*) { SetModified(); };

  pTeacher = PlaceControl<TLigPanel>(this, p, "pTeacher", 390, 0, 370, 80);
  Captioned<TLigLabel>(this, pTeacher, "lTeacherBox", "Nauczyciel", 6, 4, 200, 16);
  eTchCd = Captioned<TLigEdit>(this, pTeacher, "eTchCd", "Kod:", 6, 24, 90);
  eTchCd->SetCharCase(ecUpperCase);
  eTchCd->SetMaxLength(8);
  // As with the course code, an unchanged teacher code is not looked up again, so leaving the
  // field does not mark the record as modified.
  eTchCd->OnExit = [this](TObject*) {
    if (eTchCd->Text().trimmed() != FDBRec->GetValue(QStringLiteral("TCH_CD")).trimmed())
      TeacherChosen(eTchCd->Text().trimmed());
  };
  btnTeacher = PlaceControl<TLigBitBtn>(this, pTeacher, "btnTeacher", 210, 23, 24, 24);
  btnTeacher->SetCaption(QStringLiteral("..."));
  btnTeacher->OnClick = [this](TObject*) {
    QString code;
    if (CoursesAEPicks().Teacher && CoursesAEPicks().Teacher(code)) TeacherChosen(code.trimmed());
  };
  lTeacher = Captioned<TLigLabel>(this, pTeacher, "lTeacher", "", 6, 54, 350, 16);

  eRepOfr = Captioned<TLigEdit>(this, p, "eRepOfr", "Kod powt.:", 10, 210, 110);
  eRepOfr->SetCharCase(ecUpperCase);
  eRepOfr->SetMaxLength(12);
  eRepOfr->OnChange = [this](TObject*) { SetModified(); };
  btnRepOfr = PlaceControl<TLigBitBtn>(this, p, "btnRepOfr", 234, 209, 24, 24);
  btnRepOfr->SetCaption(QStringLiteral("..."));
  btnRepOfr->OnClick = [this](TObject*) {
    QString code;
    if (CoursesAEPicks().Offer && CoursesAEPicks().Offer(code)) eRepOfr->SetText(code.trimmed());
  };
  ocbRem = Captioned<TLigComboBox>(this, p, "ocbRem", "Uwagi :", 10, 238, 300);
  ocbRem->SetDropDownCount(12);
  ocbRem->OnChange = [this](TObject*) { SetModified(); };
  chbCost = Captioned<TLigCheckBox>(this, p, "chbCost", "Potrącany z limitu", 400, 100, 200, 20);
  chbCpExcept = Captioned<TLigCheckBox>(this, p, "chbCpExcept", "Pkt. kred. przydzielone", 400, 124, 200, 20);
  Captioned<TLigLabel>(this, p, "lCpExcept", "w drodze wyjątku", 420, 144, 200, 16);
  chbOverframe = Captioned<TLigCheckBox>(this, p, "chbOverframe", "Ponadprogramowy", 400, 166, 200, 20);
  chbToPay = Captioned<TLigCheckBox>(this, p, "chbToPay", "Kurs płatny", 400, 190, 200, 20);
  for (TLigCheckBox* c : {chbCost, chbCpExcept, chbOverframe, chbToPay}) c->OnClick = [this](TObject*) { SetModified(); };
  TOOL_FillComboFromDictionary(ocbRem, QStringLiteral("DIC_REM"), true, false, false, QString(), QString(), -1);
  // A second way to fill the remarks: when the shared filler leaves the combo empty, the entries
  // are read straight from the dictionary, with the name shown and CD as the key.
  if (ocbRem->Items().Count() == 0)
    for (const QStringList& r : DictionaryRows(QStringLiteral("DIC_REM"), false)) ocbRem->AddItem(r.value(2), r.value(0));
}

void TfrmDidCoursesAE::BuildMarksPage() {
  TTabSheet* p = tsMarks;
  gMarks = PlaceControl<TLigGrid>(this, p, "gMarks", 4, 4, 460, 380);
  navMarks = PlaceControl<TLigNav>(this, p, "navMarks", 4, 388, 360, 30);
  chbShowDeleted = Captioned<TLigCheckBox>(this, p, "chbShowDeleted", "Pokazuj skasowane", 370, 392, 160, 20);
  chbShowDeleted->OnClick = [this](TObject*) { ShowDeletedMarks(chbShowDeleted->Checked()); };
  TLigGrid* g = gMarks;
  // DEL marks the disabled rows: a grid column (the grid accepts no other)
  // that the user cannot show.
  g->SetGridColumns(QStringLiteral("KIND,MARK_NO,MARK,PDATE,DEL"), QStringLiteral("ID,CRS_ID,CHARGE_ID"),
                    QStringLiteral("Rodzaj,Nr oceny,Ocena,Data,Skasowana"));
  g->DefineSQL_Fields(QStringLiteral("KIND,MARK_NO,MARK,PDATE,ID,CRS_ID,CHARGE_ID,DEL"),
                      QStringLiteral("KIND,MARK_NO,MARK,PDATE,ID,CRS_ID,CHARGE_ID,DEL"));
  g->SQL_Table = QStringLiteral("D_CRSMRK");
  g->DefineKeyColumns(QStringLiteral("ID"));
  // Valid course IDs start at 1, so this filter matches none and the grid stays empty until
  // ReadFromTable sets the filter of a loaded course. While adding, it remains in force.
  g->SQL_Filter = QStringLiteral("CRS_ID=-1");
  for (const auto& [c, w] : {std::pair{"KIND", 50}, std::pair{"MARK_NO", 30}, std::pair{"MARK", 70}, std::pair{"PDATE", 100}})
    g->SetColWidth(QString::fromLatin1(c), w);
  // Kinds 1 and 3 are shown as ZAL, 2 and 4 as EGZ. The newline-separated lists are matched by
  // position, so a new kind needs an entry in each of them.
  g->SetColumnDataTypeDictionary(QStringLiteral("KIND"), QStringLiteral("1\n2\n3\n4"),
                                 QStringLiteral("ZAL\nEGZ\nZAL\nEGZ"), QStringLiteral("ZAL\nEGZ\nZAL\nEGZ"),
                                 dcdShowPickListItems);
  QStringList keys, shorts, names;
  // The three lists run in parallel and must stay the same length. Archival entries are kept here,
  // unlike in the combo below, because older marks in the grid still need their text.
  for (const QStringList& r : DictionaryRows(QStringLiteral("DIC_MRKNO"), false)) {
    keys << r.value(0).trimmed();
    shorts << r.value(1);
    names << r.value(2);
  }
  g->SetColumnDataTypeDictionary(QStringLiteral("MARK_NO"), keys.join(u'\n'), shorts.join(u'\n'), names.join(u'\n'),
                                 dcdShowPickListItems);
  keys.clear();
  shorts.clear();
  names.clear();
  for (const QStringList& r : DictionaryRows(QStringLiteral("DIC_MARK"), true)) {
    keys << r.value(0).trimmed();
    shorts << r.value(1);
    names << r.value(2);
  }
  g->SetColumnDataTypeDictionary(QStringLiteral("MARK"), keys.join(u'\n'), shorts.join(u'\n'), names.join(u'\n'),
                                 dcdShowPickListItems);
  g->SetColumnDataTypeDateTime(QStringLiteral("PDATE"), QStringLiteral("yyyy-mm-dd"));
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddPKScheme(QStringLiteral("ID"), QStringLiteral("ID"));
  g->QuietChangeSortScheme(0);
  g->SetColBlockedVis(QStringLiteral("DEL"), true);
  // Rows whose DEL equals Bool2Char(true) are drawn as disabled. MarksFilter compares with the
  // same function, so grid and query agree on what a deleted mark is.
  g->SetDisabledRowsColName(QStringLiteral("DEL"));
  g->SetDisabledRowsColValue(Bool2Char(true));
  g->SetDisabledRowsEnabled(true);
  // DeleteMark asks its own question; with the grid's confirmation on as well, the user would be
  // asked twice.
  g->ConfirmDelete = false;
  // The filter is read at each call, so the count follows the switch between showing and hiding
  // deleted marks.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("ID"), QStringLiteral("D_CRSMRK"), gMarks->SQL_Filter);
  };
  AddRecordInfoPopup(g);
  g->SetLigNavigator(navMarks);
  navMarks->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbPost, onbAbort, onbRefresh})
    shown |= NavBit(b);
  navMarks->SetVisibleButtons(shown);
  // The bar's own insert, edit and abort work on the grid (so that its post
  // button opens); post and delete go through the server here.
  navMarks->DefaultActionInsert = navMarks->DefaultActionEdit = navMarks->DefaultActionAbort = true;
  navMarks->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    switch (AButton) {
      case onbInsert: InsertMark(); break;
      case onbEdit: EditMark(); break;
      case onbPost: PostMark(); break;
      case onbDelete: DeleteMark(); break;
      case onbAbort: AbortMark(); break;
      // Moving between rows and refreshing are left to the grid and its bar.
      default: break;
    }
  };
  g->OnCurrentRowChange = [this](TObject*) { MarksRowChanged(); };

  pMarkEdit = PlaceControl<TLigPanel>(this, p, "pMarkEdit", 470, 4, 290, 140);
  ocbMarkNo = Captioned<TLigComboBox>(this, pMarkEdit, "ocbMarkNo", "Nr :", 6, 8, 160);
  ocbMark = Captioned<TLigComboBox>(this, pMarkEdit, "ocbMark", "Ocena :", 6, 36, 160);
  dpMarkDate = Captioned<TLigDatePicker>(this, pMarkEdit, "dpMarkDate", "Data :", 6, 64, 160);
  for (TLigComboBox* c : {ocbMarkNo, ocbMark}) c->SetDropDownCount(12);
  // Archival numbers are left out of the choice. The order of the items matters, since
  // ProposedMarkNo takes the next number from it. The marks combo is not filled here because its
  // contents depend on the semester; FillMarkCombo does that.
  for (const QStringList& r : DictionaryRows(QStringLiteral("DIC_MRKNO"), false))
    if (!IsTrueChar(r.value(3))) ocbMarkNo->AddItem(r.value(2), r.value(0).trimmed());
  pMarkEdit->SetEnabled(false);
}

// ---------------------------------------------------------------- loading

QString TfrmDidCoursesAE::StudentField(int AIndex) const {
  // The key holds the university, album and degree numbers in this order, split by "{#}". From
  // "1{#}2045{#}3" index 1 gives "2045"; an index past the end gives an empty text.
  return FStudentKey.split(QStringLiteral("{#}")).value(AIndex).trimmed();
}

QString TfrmDidCoursesAE::MarksFilter() const {
  // The checkbox decides whether deleted marks take part. The result feeds the grid, its record
  // count and ProposedMarkNo, so these three see the same set of marks.
  const QString id = FDBRec->GetValue(QStringLiteral("ID")).trimmed();
  if (chbShowDeleted->Checked()) return QStringLiteral("CRS_ID='%1'").arg(id);
  return QStringLiteral("CRS_ID='%1' and DEL='%2'").arg(id, Bool2Char(false));
}

// Loads the form for one student and semester; a blank AKey means a new course. It returns false
// for a blank student key or when the semester has no header, and the caller should then not
// expect a painted form. The records must already exist, so AfterConstruction has to come first.
bool TfrmDidCoursesAE::ReadFromTable(const QString& AKey, const QString& ASem, const QString& AStudentKey) {
  if (AStudentKey.trimmed().isEmpty()) return false;
  FStudentKey = AStudentKey;
  const QString unv = StudentField(0), album = StudentField(1), degno = StudentField(2);
  FDBStdSem->SetValue(QStringLiteral("UNV"), unv);
  FDBStdSem->SetValue(QStringLiteral("ALBUM"), album);
  FDBStdSem->SetValue(QStringLiteral("DEGNO"), degno);
  lStudent->SetCaption(QStringLiteral("Student : ") + GetStudentIdent(unv.toInt(), album.toInt(), degno.toInt()));
  QString sem = ASem.trimmed();
  // A semester of "0" or none stands for the current one from the settings. Without settings it
  // stays empty.
  if (sem == QLatin1String("0") || sem.isEmpty()) sem = TASettings() ? TASettings()->CurSem.trimmed() : QString();

  // The header of the semester, read whatever the data rights filter.
  {
    // The braces end the scope object right after the header is read, so the reads of the course,
    // class and offer below do not run under it.
    TBypassDataRightsScope bypass;
    FStdSemPresent = FDBStdSem->ReadFromTable(
        QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3 and SEM=%4")
            .arg(DidQuoted(unv), DidQuoted(album), DidQuoted(degno), DidQuoted(sem)),
        QString());
  }
  if (!FStdSemPresent) {
    MsgError(kNoHeader);
    return false;
  }

  // What an earlier load found is dropped before the new record is made, so a course without a
  // class or teacher does not inherit the previous one's.
  FRecPresent = false;
  FUnitPresent = false;
  FOfferPresent = false;
  FForms.clear();
  FTeacher.reset();
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_COURSES"), kCourseFields, AKey.trimmed().isEmpty() ? wtAdd : wtEdit,
                                       true, kCourseOblig);
  if (!AKey.trimmed().isEmpty()) {
    // The right is asked for a given key, because it concerns that one record. For a new course
    // the flag keeps the value it had.
    FEditAccessRight =
        DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_COURSES"), AKey, false);
    FRecPresent = FDBRec->ReadFromTable(AKey, QString()) && !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
    FDBRec->SetKey(AKey);
  }
  // These values are taken from the semester header even for an existing course, so the entry
  // follows the student's current header and not what was stored with it.
  for (const char* f : {"FAC", "MJR", "SPC", "SPZ", "SSYS", "STYP", "BRANCH", "SEMNO"})
    FDBRec->SetValue(QString::fromLatin1(f), FDBStdSem->GetValue(QString::fromLatin1(f)));
  const int semno = FDBStdSem->GetAsInteger(QStringLiteral("SEMNO"));
  // Two semesters make a year, rounded up: semester 5 gives 5 / 2 + 5 % 2 = 3, semester 4 gives 2
  // + 0 = 2.
  FDBRec->SetAsInteger(QStringLiteral("YEARNO"), semno / 2 + semno % 2);
  if (FRecPresent) {
    const QString id = FDBRec->GetValue(QStringLiteral("ID")).trimmed();
    if (id.toInt() < 1) MsgError(QStringLiteral("Błąd krytyczny: nieprawidłowa wartość ID kursu!"));
    gMarks->SetSQL_Filter(MarksFilter());
    const QString unit = NullAsEmpty(FDBRec->GetValue(QStringLiteral("UTS_CD")));
    if (!unit.trimmed().isEmpty())
      FUnitPresent = FDBUnit->ReadFromTable(QStringLiteral("CODE=%1 and SEM=%2")
                                                .arg(DidQuoted(unit), DidQuoted(FDBRec->GetValue(QStringLiteral("SEM")).trimmed())),
                                            QString());
    const QString offer = FDBRec->GetValue(QStringLiteral("OFR_CD")).trimmed();
    ReadOffer(offer);
    ReadForms(offer);
    ReadTeacher(NullAsEmpty(FDBRec->GetValue(QStringLiteral("TCH_CD"))).trimmed());
    // The mode follows from what was found: a course whose class row was read opens as a class
    // entry, one without a class or whose class cannot be read opens as a manual entry.
    SetMode(FUnitPresent ? wmEditPlan : wmEditManual);
  } else {
    FDBRec->SetValue(QStringLiteral("SEM"), sem);
    FDBRec->SetAsBoolean(QStringLiteral("MARKS"), false);
    FDBRec->SetAsBoolean(QStringLiteral("DEL"), false);
    FDBRec->SetValue(QStringLiteral("UNV"), unv);
    FDBRec->SetValue(QStringLiteral("ALBUM"), album);
    FDBRec->SetValue(QStringLiteral("DEGNO"), degno);
    // Set directly, without SetMode, since PaintRecord below ends by applying the mode's rules
    // anyway.
    FMode = wmAddPlan;
  }
  // Forces PaintRecord to rebuild the form combo. ReadForms sets the flag too, but it has not run
  // for a new course.
  FOfferChanged = true;
  PaintRecord();
  // Reset after the painting, because SetMode above works outside the painting guard and may raise
  // change events. A freshly loaded record must count as unmodified.
  FModified = false;
  btnSave->SetEnabled(false);
  return true;
}

void TfrmDidCoursesAE::ReadOffer(const QString& ACode) {
  // The offer's COST is only a default: it is copied when the record has none. A loaded course
  // thus keeps its own value, while UnitLookup and OfferChosen blank COST first so that the newly
  // chosen course supplies it.
  FOfferPresent = !ACode.isEmpty() &&
                  FDBOffer->ReadFromTable(QStringLiteral("CODE=%1").arg(DidQuoted(ACode)), QString());
  if (!FOfferPresent) return;
  const QString cost = FDBRec->GetValue(QStringLiteral("COST"));
  if (IsNULL(cost) || cost.trimmed().isEmpty())
    FDBRec->SetAsBoolean(QStringLiteral("COST"), FDBOffer->GetAsBoolean(QStringLiteral("COST")));
}

void TfrmDidCoursesAE::ReadForms(const QString& ACode) {
  // An empty code leaves the list empty without a query. The raised flag tells the next
  // PaintRecord to refill the combo.
  FForms.clear();
  TRows rows;
  if (!ACode.isEmpty())
    TOOL_SelectRows(QStringLiteral("ID01410002"), QStringLiteral("CODE, CP, HR"), QStringLiteral("D_OFRFRM"),
                    QStringLiteral("OFR_CD=%1").arg(DidQuoted(ACode)), QStringLiteral("CODE"), rows);
  for (const QStringList& r : rows) FForms.push_back({r.value(0).trimmed(), r.value(1).trimmed(), r.value(2).trimmed()});
  FOfferChanged = true;
}

void TfrmDidCoursesAE::ReadTeacher(const QString& ACode) {
  // The teacher is read as of the record's semester, so SEM must be set beforehand. A failed read
  // is not reported here; it leaves FTeacher empty, and ValidateControls later refuses a code that
  // has no teacher behind it.
  FTeacher.reset();
  if (ACode.isEmpty()) return;
  try {
    FTeacher = TFunctions::GetTeacherHistory(ACode, FDBRec->GetValue(QStringLiteral("SEM")).trimmed().toInt(), TDateTime());
  } catch (const std::exception&) {
    FTeacher.reset();
  }
}

// ---------------------------------------------------------------- painting and modes

void TfrmDidCoursesAE::FillFormCombo() {
  // A saved course selects its stored form; a new one starts with the first form on offer. The
  // selection happens during painting, so FormChosen ignores it and the record's hours and credit
  // points stay as they were.
  const QString previous = KeyOf(ocbForm);
  while (ocbForm->Items().Count() > 0) ocbForm->DeleteItem(0);
  for (const TOfferForm& f : FForms)
    ocbForm->AddItem(DicText(QStringLiteral("DIC_CRSFRM"), f.Code, false), f.Code);
  const QString stored = NullAsEmpty(FDBRec->GetValue(QStringLiteral("FRM_CD"))).trimmed();
  if (FRecPresent && !stored.isEmpty())
    ocbForm->SelectItemByKey(stored);
  else if (!FForms.empty())
    ocbForm->SetItemIndex(0);
  else if (!previous.isEmpty())
    ocbForm->SelectItemByKey(previous);
  FOfferChanged = false;
}

void TfrmDidCoursesAE::UpdateHeaderLine() {
  // Gives class, course code, course name and form, separated by " / ". A missing class or form is
  // skipped together with its separator, so a manual entry begins with the course code.
  QStringList parts;
  const QString unit = NullAsEmpty(FDBRec->GetValue(QStringLiteral("UTS_CD")));
  if (!unit.trimmed().isEmpty()) parts << UnitCodeFromDB(unit);
  parts << FDBRec->GetValue(QStringLiteral("OFR_CD")).trimmed();
  if (FOfferPresent) parts << FDBOffer->GetValue(QStringLiteral("SNAME")).trimmed();
  const QString form = NullAsEmpty(FDBRec->GetValue(QStringLiteral("FRM_CD"))).trimmed();
  if (!form.isEmpty()) parts << DicText(QStringLiteral("DIC_CRSFRM"), form, false);
  lHeader->SetCaption(QStringLiteral("Zajęcia : ") + parts.join(QStringLiteral(" / ")));
}

void TfrmDidCoursesAE::PaintRecord() {
  // From here to the end of the method SetModified, SemesterChanged and FormChosen return at once.
  // Without this, setting the controls would mark the record as changed and write their values
  // back over it.
  FPainting = true;
  // The guard clears the flag on each way out, an exception from one of the queries below
  // included. A flag left standing would make the form ignore the user's changes.
  auto done = qScopeGuard([this] { FPainting = false; });
  const TDbRecord& r = *FDBRec;
  ocbSem->SelectItemByKey(r.GetValue(QStringLiteral("SEM")).trimmed());
  // Needs SEM from the record, since the marks on offer differ between the current and other
  // semesters.
  FillMarkCombo();
  eOfrCd->SetText(NullAsEmpty(r.GetValue(QStringLiteral("OFR_CD"))).trimmed());
  const QString unit = NullAsEmpty(r.GetValue(QStringLiteral("UTS_CD")));
  eUnitCode->SetText(unit.trimmed().isEmpty() ? QString() : UnitCodeFromDB(unit));
  eTchCd->SetText(NullAsEmpty(r.GetValue(QStringLiteral("TCH_CD"))).trimmed());
  if (FTeacher && !FTeacher->IsNull()) {
    // The forename is read separately for its initial, which stands between the short degree and
    // the name in the caption.
    TRows forename;
    TOOL_SelectRows(QStringLiteral("ID01410003"), QStringLiteral("FORENAME"), QStringLiteral("E_TEACHERS"),
                    QStringLiteral("CODE=%1").arg(DidQuoted(FTeacher->Code)), QString(), forename);
    const QString first = forename.isEmpty() ? QString() : forename.first().value(0).trimmed().left(1);
    lTeacher->SetCaption(QStringLiteral("%1 %2. %3")
                             .arg(DicText(QStringLiteral("DIC_DEGREE"), QString::number(FTeacher->Degree), true), first,
                                  FTeacher->Name.trimmed()));
  } else {
    lTeacher->SetCaption(QString());
  }
  // The combo is rebuilt only after the course's forms were read again. A repaint for another
  // reason, such as a new teacher, keeps the form the user has selected.
  if (FOfferChanged) FillFormCombo();
  UpdateHeaderLine();
  lHr->SetCaption(QStringLiteral("Godz. / sem. : ") + NullAsEmpty(r.GetValue(QStringLiteral("HR"))).trimmed());
  // The record keeps a decimal point and the edit shows a comma: "2.5" appears as "2,5". DotNumber
  // turns it back when saving.
  eCP->SetText(NullAsEmpty(r.GetValue(QStringLiteral("CP"))).trimmed().replace(u'.', u','));
  const QString rem = NullAsEmpty(r.GetValue(QStringLiteral("REM"))).trimmed();
  // No remark is key "0", the same value ControlsToRecord writes when nothing is selected.
  ocbRem->SelectItemByKey(rem.isEmpty() ? QStringLiteral("0") : rem);
  eRepOfr->SetText(NullAsEmpty(r.GetValue(QStringLiteral("REPOFR_CD"))).trimmed());
  chbCost->SetChecked(r.GetAsBoolean(QStringLiteral("COST")));
  chbCpExcept->SetChecked(r.GetAsBoolean(QStringLiteral("CP_EXCEPT")));
  chbOverframe->SetChecked(r.GetAsBoolean(QStringLiteral("OVERFRAME")));
  chbToPay->SetChecked(r.GetAsBoolean(QStringLiteral("TO_PAY")));
  frameStudent->InternalChange = true;
  frameStudent->PaintDBRec(FDBStdSem.get());
  frameStudent->InternalChange = false;
  frameStudent->EnableControls(false, false);
  if (eYearNo) eYearNo->SetText(NullAsEmpty(r.GetValue(QStringLiteral("YEARNO"))).trimmed());
  if (eSemNo) eSemNo->SetText(NullAsEmpty(r.GetValue(QStringLiteral("SEMNO"))).trimmed());
  ApplyModeRules();
}

void TfrmDidCoursesAE::SetMode(TWindowMode AMode) {
  // While painting, only the mode is stored, because PaintRecord applies the rules itself as its
  // last step.
  FMode = AMode;
  if (!FPainting) ApplyModeRules();
}

void TfrmDidCoursesAE::ApplyModeRules() {
  // Brings the controls in line with the mode and the user's rights. A class entry takes course,
  // form and teacher from the class, so those controls are closed and the class number is open; a
  // manual entry is the reverse.
  const bool plan = FMode == wmEditPlan || FMode == wmAddPlan;
  const bool edit = FMode == wmEditPlan || FMode == wmEditManual;
  rbPlan->SetChecked(plan);
  rbManual->SetChecked(!plan);
  eUnitCode->SetEnabled(plan);
  btnUnit->SetEnabled(plan);
  eOfrCd->SetEnabled(!plan);
  btnOffer->SetEnabled(!plan);
  eTchCd->SetEnabled(!plan);
  btnTeacher->SetEnabled(!plan);
  if (!plan && !FPainting) eUnitCode->SetText(QString());
  if (!plan) eUnitCode->SetText(QString());
  // Marks need a saved course, so their tab is hidden while adding. The active page has to be
  // changed first, or the page being hidden could be the one on display.
  if (!edit && pcMain->ActivePage() == tsMarks) pcMain->SetActivePage(tsCourse);
  tsMarks->SetTabVisible(edit);
  saveAllForms->SetEnabled(!plan);
  // The form opens under two conditions, manual mode and the ticked box. The box's own OnClick
  // tests the tick alone, which suffices there because the box is disabled in class mode.
  ocbForm->SetEnabled(!plan && saveAllForms->Checked());
  const bool right = FEditAccessRight;
  tsCourse->SetEnabled(right && canEdit);
  tsStudent->SetEnabled(right && canEdit);
  // Follows FMarkEditing, so applying the rules while a mark is being entered does not close the
  // panel under the user.
  pMarkEdit->SetEnabled(right && FMarkEditing);
  // Without the edit right the five changing buttons are blocked. Without canEdit it is insert,
  // delete and edit, which already keeps a new mark edit from being started.
  TLigButtonSet blocked = 0;
  if (!right)
    for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort}) blocked |= NavBit(b);
  if (!canEdit)
    for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit}) blocked |= NavBit(b);
  navMarks->SetBlockedButtons(blocked);
  chbShowDeleted->SetEnabled(canEdit);
}

void TfrmDidCoursesAE::SetModified() {
  // Changes made by PaintRecord are not the user's. The button is enabled under the same
  // conditions that Save checks again.
  if (FPainting) return;
  FModified = true;
  btnSave->SetEnabled(FEditAccessRight && canEdit);
}

// ---------------------------------------------------------------- class, course, form, teacher

void TfrmDidCoursesAE::UnitLookup() {
  // Takes over a class: the code goes into the record in its database form, then the class row
  // supplies course and form, the course's forms supply hours and credit points, and the class's
  // teacher list the teacher. An unknown code warns and stops before any of these are touched; an
  // empty one stops silently.
  const QString stored = UnitCodeToDB(eUnitCode->Text().trimmed(), false);
  FDBRec->SetValue(QStringLiteral("UTS_CD"), stored);
  const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  FUnitPresent = !eUnitCode->Text().trimmed().isEmpty() &&
                 FDBUnit->ReadFromTable(QStringLiteral("SEM=%1 and CODE=%2").arg(DidQuoted(sem), DidQuoted(stored)),
                                        QString());
  if (!FUnitPresent) {
    if (!eUnitCode->Text().trimmed().isEmpty()) {
      MsgWarning(QStringLiteral("Nie istnieją zajęcia o kodzie <b>%1</b>").arg(stored));
      if (eUnitCode->CanFocus()) eUnitCode->SetFocus();
    }
    return;
  }
  const QString offer = FDBUnit->GetValue(QStringLiteral("OFR_CD")).trimmed();
  const QString form = FDBUnit->GetValue(QStringLiteral("FRM_CD")).trimmed();
  FDBRec->SetValue(QStringLiteral("OFR_CD"), offer);
  FDBRec->SetValue(QStringLiteral("FRM_CD"), form);
  // Blanked so that ReadOffer takes the value of the new course instead of keeping that of the
  // previous one.
  FDBRec->SetValue(QStringLiteral("COST"), QString());
  ReadOffer(offer);
  ReadForms(offer);
  // Hours and credit points belong to the course and form together. When the course no longer
  // offers the class's form, there is nothing to copy and the user is warned.
  const auto found = std::find_if(FForms.begin(), FForms.end(), [&](const TOfferForm& f) { return f.Code == form; });
  if (found != FForms.end()) {
    FDBRec->SetValue(QStringLiteral("HR"), found->HR);
    FDBRec->SetValue(QStringLiteral("CP"), found->CP);
  } else {
    MsgWarning(QStringLiteral("<b>UWAGA: </b>Kurs o kodzie: ") + offer +
               QStringLiteral(" już nie ma formy zajęć które są wpisane w zajęciach!"));
  }
  TRows teachers;
  TOOL_SelectRows(QStringLiteral("ID01410004"), QStringLiteral("TCH_CD"), QStringLiteral("D_UTSTCH"),
                  QStringLiteral("SEM=%1 and  UTS_CD=%2").arg(DidQuoted(sem), DidQuoted(stored)),
                  QStringLiteral("TCH_CD"), teachers);
  // A class may have several teachers while the entry holds one; the first by code is taken.
  if (!teachers.isEmpty()) {
    FDBRec->SetValue(QStringLiteral("TCH_CD"), teachers.first().value(0).trimmed());
    ReadTeacher(teachers.first().value(0).trimmed());
  }
  FOfferChanged = true;
  PaintRecord();
  SetModified();
}

void TfrmDidCoursesAE::OfferChosen(const QString& ACode) {
  const QString code = ACode.trimmed();
  FDBRec->SetValue(QStringLiteral("OFR_CD"), code);
  FDBRec->SetValue(QStringLiteral("COST"), QString());
  ReadOffer(code);
  ReadForms(code);
  // With a single form there is nothing to choose, so its hours and credit points are taken at
  // once. With several, they are copied when the user picks one and FormChosen runs.
  if (FForms.size() == 1) {
    FDBRec->SetValue(QStringLiteral("FRM_CD"), FForms.front().Code);
    FDBRec->SetValue(QStringLiteral("HR"), FForms.front().HR);
    FDBRec->SetValue(QStringLiteral("CP"), FForms.front().CP);
  }
  PaintRecord();
  SetModified();
}

void TfrmDidCoursesAE::ApplyForm(const QString& AForm) {
  // Both codes are trimmed, so they compare directly. An empty or unknown code matches nothing and
  // leaves form, hours and credit points as they were.
  for (const TOfferForm& f : FForms)
    if (f.Code == AForm) {
      FDBRec->SetValue(QStringLiteral("FRM_CD"), f.Code);
      FDBRec->SetValue(QStringLiteral("HR"), f.HR);
      FDBRec->SetValue(QStringLiteral("CP"), f.CP);
    }
}

void TfrmDidCoursesAE::FormChosen() {
  // Filling the combo during painting must not get past this point: ApplyForm would replace credit
  // points stored with the course by the offer's figures.
  if (FPainting) return;
  ApplyForm(KeyOf(ocbForm));
  lHr->SetCaption(QStringLiteral("Godz. / sem. : ") + NullAsEmpty(FDBRec->GetValue(QStringLiteral("HR"))).trimmed());
  eCP->SetText(NullAsEmpty(FDBRec->GetValue(QStringLiteral("CP"))).trimmed().replace(u'.', u','));
  UpdateHeaderLine();
  SetModified();
}

void TfrmDidCoursesAE::TeacherChosen(const QString& ACode) {
  FDBRec->SetValue(QStringLiteral("TCH_CD"), ACode);
  // Reads the code just stored for the record's semester. If it is unknown, the repaint clears the
  // teacher's name but keeps the code in the edit, where ValidateControls will stop it.
  ReadTeacher(ACode);
  PaintRecord();
  SetModified();
}

void TfrmDidCoursesAE::SemesterChanged() {
  // Once past the guard, the mark choice is rebuilt because archival marks are offered only
  // outside the current semester.
  if (FPainting) return;
  FDBRec->SetValue(QStringLiteral("SEM"), KeyOf(ocbSem));
  FillMarkCombo();
  SetModified();
}

void TfrmDidCoursesAE::FillMarkCombo() {
  const bool current = TASettings() && FDBRec->GetValue(QStringLiteral("SEM")).trimmed() == TASettings()->CurSem.trimmed();
  // Remembered before the items are deleted, as the selection goes with them; it is restored by
  // key at the end.
  const QString chosen = KeyOf(ocbMark);
  while (ocbMark->Items().Count() > 0) ocbMark->DeleteItem(0);
  QStringList all, cur;
  for (const QStringList& r : DictionaryRows(QStringLiteral("DIC_MARK"), true)) {
    QString value = r.value(3).trimmed();
    // Trailing zeros go only after a decimal point: "4.50" becomes "4.5" and "3.00" becomes "3.",
    // then "3". A value of "10" has no point and stays whole; without this test it would shrink to
    // "1".
    if (value.contains(u'.')) {
      while (value.endsWith(u'0')) value.chop(1);
      if (value.endsWith(u'.')) value.chop(1);
    }
    const QString line = QStringLiteral("%1 (%2)").arg(r.value(2), value);
    all << line;
    const bool archival = IsTrueChar(r.value(4));
    if (!archival) cur << line;
    if (!current || !archival) ocbMark->AddItem(line, r.value(0).trimmed());
  }
  FMarksAllNames = all.join(u'\n');
  FMarksCurNames = cur.join(u'\n');
  if (!chosen.isEmpty()) ocbMark->SelectItemByKey(chosen);
}

// ---------------------------------------------------------------- marks

void TfrmDidCoursesAE::MarksRowChanged() {
  // While a mark is being entered, row changes in the grid must not overwrite the user's input.
  // The grid's own insert can cause one.
  if (FMarkEditing) return;
  // An empty grid may still report a row, so the blank ID is what tells that there is no mark to
  // show.
  if (gMarks->RowCount() <= 1 && gMarks->GetCurrentRowCell(QStringLiteral("ID")).trimmed().isEmpty()) {
    ocbMarkNo->SetItemIndex(-1);
    ocbMark->SetItemIndex(-1);
    dpMarkDate->Clear();
    return;
  }
  ocbMarkNo->SelectItemByKey(gMarks->GetCurrentRowCell(QStringLiteral("MARK_NO")).trimmed());
  ocbMark->SelectItemByKey(gMarks->GetCurrentRowCell(QStringLiteral("MARK")).trimmed());
  // Only the first ten characters, the date part in yyyy-mm-dd form, go to the picker; a time
  // after them is cut off.
  const QString date = NullAsEmpty(gMarks->GetCurrentRowCell(QStringLiteral("PDATE"))).trimmed().left(10);
  if (date.isEmpty())
    dpMarkDate->Clear();
  else
    dpMarkDate->SetIBDate(date);
}

QString TfrmDidCoursesAE::ProposedMarkNo() {
  QStringList order;
  for (int i = 0; i < ocbMarkNo->KeyItems().Count(); ++i) order << ocbMarkNo->KeyItems()[i];
  TRows marks;
  TOOL_SelectRows(QStringLiteral("ID01410005"), QStringLiteral("MARK_NO"), QStringLiteral("D_CRSMRK"),
                  gMarks->SQL_Filter, QStringLiteral("ID"), marks);
  // Takes the number after the highest one used, in the order of the combo. With items 1, 2, 3 and
  // marks 1 and 2 the highest index is 1, so item 3 is proposed; once 3 is used too, it starts
  // again from 1. Numbers not in the combo give index -1 and do not count. Without marks, or with
  // none recognised, nothing is proposed.
  int highest = -1;
  for (const QStringList& m : marks) highest = std::max(highest, int(order.indexOf(m.value(0).trimmed())));
  if (marks.isEmpty() || highest < 0 || order.isEmpty()) return {};
  return highest + 1 < order.size() ? order[highest + 1] : order.first();
}

void TfrmDidCoursesAE::InsertMark() {
  // The server stores a mark under the course's ID, so without one there is nothing to attach it
  // to.
  if (FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny: pole ID kursu jest puste!"));
    return;
  }
  // Raised before the controls are set, so that a row change caused by the grid's insert no longer
  // refills them. Today's date and the next mark number are only suggestions.
  FMarkEditing = true;
  pMarkEdit->SetEnabled(true);
  ocbMark->SetItemIndex(-1);
  dpMarkDate->SetDate(Date());
  const QString proposed = ProposedMarkNo();
  if (proposed.isEmpty())
    ocbMarkNo->SetItemIndex(-1);
  else
    ocbMarkNo->SelectItemByKey(proposed);
}

void TfrmDidCoursesAE::EditMark() {
  if (gMarks->GetCurrentRowCell(QStringLiteral("ID")).trimmed().isEmpty()) return;
  if (gMarks->GetCurrentRowCellAsBool(QStringLiteral("DEL"))) return;
  // Must come before FMarkEditing is set, because MarksRowChanged returns at once while a mark is
  // being edited. It loads the current row as the starting point.
  MarksRowChanged();
  FMarkEditing = true;
  pMarkEdit->SetEnabled(true);
}

void TfrmDidCoursesAE::AbortMark() {
  // Cleared first, so that MarksRowChanged below is able to bring back the values of the current
  // row.
  FMarkEditing = false;
  pMarkEdit->SetEnabled(false);
  MarksRowChanged();
}

void TfrmDidCoursesAE::PostMark() {
  const QString id = FDBRec->GetValue(QStringLiteral("ID")).trimmed();
  if (id.isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny: pole ID kursu jest puste!"));
    return;
  }
  // Posting makes sense only after an insert or edit has opened the panel; otherwise the controls
  // just mirror the current row.
  if (!FMarkEditing) return;
  if (KeyOf(ocbMarkNo).isEmpty()) {
    MsgWarning(QStringLiteral("Wybierz numer oceny!"));
    if (ocbMarkNo->CanFocus()) ocbMarkNo->SetFocus();
    return;
  }
  if (KeyOf(ocbMark).isEmpty()) {
    MsgWarning(QStringLiteral("Wybierz ocenę!"));
    if (ocbMark->CanFocus()) ocbMark->SetFocus();
    return;
  }
  QString date = dpMarkDate->ValueDB().trimmed();
  // The server call gets the ten-character date followed by the zero time, or an empty text when
  // no date is set.
  date = IsNULL(date) || date.isEmpty() ? QString() : date.left(10) + u' ' + ZeroTimeText;
  // Fills the seven places where Save passes the course's credit points, cost, remark, teacher and
  // the like. Save does the opposite and puts -1 in place of the mark and its number.
  const QString m1 = QStringLiteral("-1");
  QString reply;
  SQLSetCrsMark(AP::Session().VerTemplCD(), id, KeyOf(ocbMarkNo), KeyOf(ocbMark), date, m1, m1, m1, m1,
                m1, m1, m1, reply);
  // On a refusal the panel stays open with the entered values, so the user can correct them and
  // post again.
  if (!AP::IsResultOK(reply)) {
    MsgError(reply);
    return;
  }
  // Must be cleared before the refresh, or MarksRowChanged would ignore the new current row and
  // leave the old values on the panel.
  FMarkEditing = false;
  pMarkEdit->SetEnabled(false);
  // The row the grid inserted or edited goes: the refresh brings the
  // server's.
  if (gMarks->Editing()) gMarks->Abort();
  gMarks->Refresh();
}

void TfrmDidCoursesAE::DeleteMark() {
  const QString crs = gMarks->GetCurrentRowCell(QStringLiteral("CRS_ID")).trimmed();
  // Nothing to delete on an empty grid, and a mark already deleted is not deleted twice.
  if (crs.isEmpty() || gMarks->GetCurrentRowCellAsBool(QStringLiteral("DEL"))) return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                  "[red][b]nieodwracalna[/b][/red]!")))
    return;
  const QString m1 = QStringLiteral("-1");
  QString reply;
  WaitStart(QString());
  // Deleting uses the same call as posting, with "0" as the mark and no date. The mark is
  // identified by course and mark number, not by the ID of its row.
  SQLSetCrsMark(AP::Session().VerTemplCD(), crs, gMarks->GetCurrentRowCell(QStringLiteral("MARK_NO")).trimmed(),
                QStringLiteral("0"), QString(), m1, m1, m1, m1, m1, m1, m1, reply);
  WaitEnd();
  if (AP::IsResultOK(reply))
    gMarks->Refresh();
  else
    MsgError(reply);
}

void TfrmDidCoursesAE::ShowDeletedMarks(bool AShow) {
  Q_UNUSED(AShow);
  // Without a loaded course the grid keeps its empty filter. MarksFilter reads the checkbox
  // itself, so the argument is not needed.
  if (!FRecPresent) return;
  gMarks->SetSQL_Filter(MarksFilter());
  gMarks->Refresh();
}

// ---------------------------------------------------------------- saving

bool TfrmDidCoursesAE::ValidateControls() {
  // Checks run one after another; the first failure warns, in most cases moves the focus to the
  // field, and stops the save. The class number is required only when adding by class, the course
  // code only when adding by hand.
  const bool plan = FMode == wmAddPlan || FMode == wmEditPlan;
  if (KeyOf(ocbSem).isEmpty()) {
    MsgWarning(QStringLiteral("Pole musi być wypełnione"));
    return false;
  }
  if (plan && FMode == wmAddPlan && eUnitCode->Text().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Pole musi być wypełnione"));
    if (eUnitCode->CanFocus()) eUnitCode->SetFocus();
    return false;
  }
  if (FMode == wmAddManual && eOfrCd->Text().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Pole musi być wypełnione"));
    return false;
  }
  const QString teacher = eTchCd->Text().trimmed();
  // Relies on the last ReadTeacher: a code in the edit without a teacher loaded means the code was
  // not found for the semester. No teacher at all is allowed.
  if (!teacher.isEmpty() && !(FTeacher && !FTeacher->IsNull())) {
    MsgWarning(QStringLiteral("Wybrany kod nie istnieje"));
    if (eTchCd->CanFocus()) eTchCd->SetFocus();
    return false;
  }
  const QString repeated = eRepOfr->Text().trimmed();
  if (!repeated.isEmpty() &&
      SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_OFFER"), QStringLiteral("CODE=%1").arg(DidQuoted(repeated))) == 0) {
    MsgWarning(QStringLiteral("Wybrany kod nie istnieje"));
    if (eRepOfr->CanFocus()) eRepOfr->SetFocus();
    return false;
  }
  const QString cp = eCP->Text().trimmed().replace(u',', u'.');
  // Empty credit points pass and are saved as "0". "2,5" is tested as "2.5" and accepted, "abc"
  // fails the conversion, and "-1" converts but is refused for its sign.
  bool ok = cp.isEmpty();
  if (!ok) cp.toDouble(&ok);
  if (!ok || cp.startsWith(u'-')) {
    MsgWarning(QStringLiteral("Nieprawidłowa liczba punktów kredytowych"));
    if (eCP->CanFocus()) eCP->SetFocus();
    return false;
  }
  return true;
}

void TfrmDidCoursesAE::ControlsToRecord() {
  TDbRecord& r = *FDBRec;
  r.SetValue(QStringLiteral("UNV"), FDBStdSem->GetValue(QStringLiteral("UNV")));
  r.SetValue(QStringLiteral("ALBUM"), FDBStdSem->GetValue(QStringLiteral("ALBUM")));
  r.SetValue(QStringLiteral("DEGNO"), FDBStdSem->GetValue(QStringLiteral("DEGNO")));
  r.SetValue(QStringLiteral("SEM"), KeyOf(ocbSem));
  // An empty selection does not erase the form, which may have come from the class or the stored
  // course.
  if (!KeyOf(ocbForm).isEmpty()) r.SetValue(QStringLiteral("FRM_CD"), KeyOf(ocbForm));
  const QString rem = KeyOf(ocbRem).trimmed();
  r.SetValue(QStringLiteral("REM"), rem.isEmpty() || IsNULL(rem) ? QStringLiteral("0") : rem);
  // The hours are shown in a label and cannot be edited, so they come from the record; the credit
  // points come from their edit.
  r.SetValue(QStringLiteral("HR"), DotNumber(r.GetValue(QStringLiteral("HR"))));
  r.SetValue(QStringLiteral("CP"), DotNumber(eCP->Text()));
  // A negative degree is raised to 0, and an entry without a teacher gets 0 as well.
  r.SetAsInteger(QStringLiteral("TDEG"), FTeacher && !FTeacher->IsNull() ? std::max(0, FTeacher->Degree) : 0);
  const bool plan = FMode == wmAddPlan || FMode == wmEditPlan;
  // Only a new class entry takes the code from the edit. When editing, the class stays as it was
  // loaded.
  if (plan && FMode == wmAddPlan) r.SetValue(QStringLiteral("UTS_CD"), UnitCodeToDB(eUnitCode->Text().trimmed(), false));
  // Course codes are brought to exactly 12 characters: "ABC" gets nine spaces, a longer code is
  // cut. The repeated course below is treated alike, and teacher codes are brought to 8.
  r.SetValue(QStringLiteral("OFR_CD"), r.GetValue(QStringLiteral("OFR_CD")).trimmed().leftJustified(12, u' ', true));
  const QString repeated = eRepOfr->Text().trimmed();
  // The word NULL stands for an empty value in the record; NullAsEmpty turns it back when the
  // field is read.
  r.SetValue(QStringLiteral("REPOFR_CD"), repeated.isEmpty() ? QStringLiteral("NULL") : repeated.leftJustified(12, u' ', true));
  // For an entry tied to a class the teacher edit is locked, so the record's value counts; in the
  // other modes it is the edit.
  const QString teacher = (FMode == wmEditPlan ? NullAsEmpty(r.GetValue(QStringLiteral("TCH_CD"))) : eTchCd->Text()).trimmed();
  r.SetValue(QStringLiteral("TCH_CD"), teacher.isEmpty() ? QStringLiteral("NULL") : teacher.leftJustified(8, u' ', true));
  r.SetAsBoolean(QStringLiteral("COST"), chbCost->Checked());
  r.SetAsBoolean(QStringLiteral("CP_EXCEPT"), chbCpExcept->Checked());
  r.SetAsBoolean(QStringLiteral("OVERFRAME"), chbOverframe->Checked());
  r.SetAsBoolean(QStringLiteral("TO_PAY"), chbToPay->Checked());
  if (NullAsEmpty(r.GetValue(QStringLiteral("REGKIND"))).trimmed().isEmpty()) r.SetValue(QStringLiteral("REGKIND"), QStringLiteral("2"));
  for (const char* f : {"IP", "TDEG"})
    if (NullAsEmpty(r.GetValue(QString::fromLatin1(f))).trimmed().isEmpty()) r.SetValue(QString::fromLatin1(f), QStringLiteral("0"));
  // In the direct mode the edits on the student page are unlocked, and what they hold replaces the
  // year and semester number derived from the header.
  if (bEditRO) {
    if (eYearNo) r.SetValue(QStringLiteral("YEARNO"), eYearNo->Text().trimmed());
    if (eSemNo) r.SetValue(QStringLiteral("SEMNO"), eSemNo->Text().trimmed());
  }
}

void TfrmDidCoursesAE::Save() {
  // Tested here as well as on the button, because the keyboard shortcut calls this method too. An
  // unmodified record is not sent and the form stays open.
  if (!FModified || !FEditAccessRight || !canEdit) return;
  if (!ValidateControls()) return;
  ControlsToRecord();
  TDbRecord& r = *FDBRec;
  const QString templ = QString::number(AP::Session().VerTemplCD());
  const QString unv = r.GetValue(QStringLiteral("UNV")).trimmed(), album = r.GetValue(QStringLiteral("ALBUM")).trimmed(),
                degno = r.GetValue(QStringLiteral("DEGNO")).trimmed(), sem = r.GetValue(QStringLiteral("SEM")).trimmed();
  try {
    // New entries are not inserted from here but handed to the shared enrolment tool, by class
    // code in this branch and by course code in the next. Existing ones go through the server call
    // further down.
    if (FMode == wmAddPlan) {
      QString ignore;
      TOOL_RunCourseEnrollment(this, false, templ, ignore, false, false,
                               {unv, album, degno, sem, r.GetValue(QStringLiteral("UTS_CD")), QString()});
    } else if (FMode == wmAddManual) {
      QString ignore;
      // The tool receives form and teacher joined by a colon. With form 3 and teacher ABC this is
      // "3:ABC"; when the form combo is locked the form is left out and it becomes ":ABC".
      const QString form = ocbForm->Enabled() ? KeyOf(ocbForm) : QString();
      const QString teacher = eTchCd->Text().trimmed();
      TOOL_RunCourseEnrollment(this, true, templ, ignore, false, false,
                               {unv, album, degno, sem, r.GetValue(QStringLiteral("OFR_CD")).trimmed(),
                                form + u':' + teacher});
    } else {
      // In the direct mode the whole record is written first, matched by ID. A failure here
      // returns before the server call and keeps the form open.
      if (bEditRO && !r.InsertUpdateRecord(QStringLiteral("ID"))) {
        MsgWarning(QStringLiteral("Błąd przy zapisie rekordu zaliczenia!"));
        return;
      }
      // A null field is passed to the server as a single space, so the call does not receive the
      // word NULL as if it were a value.
      const auto blankNull = [&r](const char* AField) {
        const QString v = r.GetValue(QString::fromLatin1(AField));
        return IsNULL(v) ? QStringLiteral(" ") : v;
      };
      const QString teacher = NullAsEmpty(r.GetValue(QStringLiteral("TCH_CD"))).trimmed();
      QString reply;
      // Mark number and mark are -1 and the date is empty, because this call concerns the course's
      // own data. Without a teacher the degree is sent as "0", whatever the record holds.
      SQLSetCrsMark(AP::Session().VerTemplCD(), r.GetValue(QStringLiteral("ID")).trimmed(), QStringLiteral("-1"),
                    QStringLiteral("-1"), QString(), blankNull("CP"), blankNull("CP_EXCEPT"), blankNull("COST"),
                    blankNull("REM"), blankNull("REPOFR_CD"), IsNULL(teacher) ? QString() : teacher,
                    teacher.isEmpty() || IsNULL(teacher) ? QStringLiteral("0") : r.GetValue(QStringLiteral("TDEG")).trimmed(),
                    reply);
      if (AP::IsResultOK(reply)) {
        for (const char* f : {"CP", "CP_EXCEPT", "COST", "REM", "REPOFR_CD", "TCH_CD", "TDEG"})
          r.UpdateValue(QString::fromLatin1(f), QStringLiteral("#@#@"));
      } else {
        MsgError(reply);
      }
      // These two fields are not among the arguments of the server call, so they are written
      // separately, and only when one of them has changed.
      if ((r.GetModified(QStringLiteral("OVERFRAME")) || r.GetModified(QStringLiteral("TO_PAY"))) &&
          !r.UpdateRecordFields(QStringLiteral("OVERFRAME,TO_PAY"))) {
        MsgWarning(QStringLiteral("Błąd przy zapisie dodatkowych danych rekordu!"));
        return;
      }
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas zapisu danych kursu!"));
  }
  // The early returns above skip this part, so after a failed check or a failed direct write the
  // user still has the form and the entered values.
  if (LigGrid) LigGrid->Refresh();
  Close();
}
