/*
 * Runs the editor window of one class, a D_UNITS row held in FDBRec. ReadFromTable loads the
 * record, sets the filters for the other pages and paints the controls. FormShow then arranges the
 * window for adding or editing, and Save validates, moves the controls into the record and writes
 * it. Code that fills controls raises FPainting, so that the change handlers do not take painted
 * values for the user's edits. The remaining pages are reached through UnitEditorPageHooks, each
 * tested before use. FAddedSimilar marks copied meetings and teachers whose class is not saved
 * yet, and CloseQuery deletes them if it never is.
 */
#include "didactics/units/taDidUnitsAE.h"

#include <QStringList>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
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
#include "didactics/groups/taDidGroupSetsList.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/units/taDidCheckPlan.h"
#include "didactics/units/taDidText.h"
#include "didactics/units/taDidUnitsList.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Validator.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The columns of FDBRec. A name used with GetValue or SetValue on the record in this editor has to
// be in this list.
const QString kUnitFields = QStringLiteral(
    "ID,SEM,CODE,DUNV,DFAC,DINS,OFR_CD,FRM_CD,CLOSING,KIND,LOCK,SEX,NMIN,NMAX,MAXASS,MJRSET_DEST,MJRSET_REST,"
    "GRPSET_DEST,GRPSET_REST,UNV_LINE,MARKS_FROM,MARKS_TO,MARKS_END");
const QString kObligFields = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM");
const QString kAddCaption = QStringLiteral("Dydaktyka: dodawanie nowych zajęć");
const QString kEditCaption = QStringLiteral("Dydaktyka: edycja zajęć");
const QString kSimilarHint = QStringLiteral("Dla zajęć dodanych na bazie innych zajęć nie można zmienić kodu zajęć");
// One list serves both as the columns read and as the columns inserted by AddSimilar, which
// matches values to names by position. UTS_CD is found by its name there and gets the new code.
const QString kDaysCopy = QStringLiteral("SEM,UTS_CD,IDX,OBJ_CD,PLC_CD,PARITY,DOW,TMFROM,TMTO,UDATE,REM");
const QString kTeachersCopy = QStringLiteral("SEM,UTS_CD,TCH_CD,MAIN,TEACHES,HR,CX");
// Starts with a comma because it is appended to a copy list. Its order, creation user and time and
// then change user and time, is the order in which AddSimilar appends the values.
const QString kCopyAudit = QStringLiteral(",CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME");

// Lets a database NULL appear in a control as blank text, as the callers go on to trim, split or
// show the value.
QString NullAsEmpty(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }

// A control with its caption; an edit's or a combo's takes 120 pixels.
template <class T>
T* Captioned(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
             int AWidth, int AHeight = 22) {
  return DidCaptioned<T>(AOwner, AParent, AName, ACaption, ALeft, ATop, AWidth, AHeight, 120);
}

// A marks-entry value: the date, a blank and the hour, both trimmed; "23:59"
// keeps its last second; no date is NULL.
QString MarksValue(const TLigDatePicker* ADate, const TLigEdit* AHour) {
  const QString date = ADate->Text().trimmed();
  // An hour without a date is dropped here, as the whole value becomes NULL.
  if (date.isEmpty() || IsNULL(ADate->ValueDB())) return QStringLiteral("NULL");
  QString hour = AHour->Text().trimmed();
  // The stored value reaches to the end of that minute: "23:59" becomes "23:59:59". ShowMarks cuts
  // the seconds off again, so the value survives a read and a save unchanged.
  if (hour == QLatin1String("23:59")) hour = QStringLiteral("23:59:59");
  return (date + u' ' + hour).trimmed();
}

// A stored marks-entry value into its date and hour ("hh:mm").
void ShowMarks(const QString& AValue, TLigDatePicker* ADate, TLigEdit* AHour) {
  // The reverse of MarksValue. Empty parts are skipped and value() gives an empty string past the
  // end, so NULL, a date alone and a date with an hour all pass through the same lines.
  const QStringList parts = NullAsEmpty(AValue).trimmed().split(u' ', Qt::SkipEmptyParts);
  ADate->SetIBDate(parts.value(0));
  if (parts.isEmpty()) ADate->Clear();
  const QString hour = parts.value(1);
  const QStringList hm = hour.split(u':');
  // The first two parts are kept, "23:59:59" showing as "23:59", which also fits the five
  // characters the hour edit takes. Text without a colon is shown as it is.
  AHour->SetText(hm.size() >= 2 ? hm[0] + u':' + hm[1] : hour);
}

// Tells whether a table has a row with this code. The text is trimmed and quoted here, so callers
// can pass what stands in the edit.
bool Exists(const QString& ATable, const QString& ACode) {
  return SQL::Count_Ign(QStringLiteral("CODE"), ATable, QStringLiteral("CODE=%1").arg(DidQuoted(ACode.trimmed()))) > 0;
}

// A copied value as a literal: quoted, its quotes doubled; NULL as NULL.
QString CopyLiteral(const QString& AValue) { return IsNULL(AValue) ? QStringLiteral("NULL") : DidQuoted(AValue); }

// The enrolment update needs a value even when the user has no hash; "0" is written then.
QString IpHash(const QString& AHash) { return AHash.trimmed().isEmpty() ? QStringLiteral("0") : AHash.trimmed(); }

}  // namespace

// Static, so the page and the control last used carry over from one editor window to the next.
// FormShow restores both, after checking that they can be shown in the present mode.
int TfrmDidUnitsAE::LastPageIndex = 0;
QString TfrmDidUnitsAE::LastFocusedControl;

// The pickers behind the "..." buttons, in the order course, major set, group set, which must
// follow the order of the members of TUnitEditorPicks. They are returned by reference, so a caller
// can replace one, and the buttons look them up at each click.
TUnitEditorPicks& UnitEditorPicks() {
  static TUnitEditorPicks picks{
      [](QString& ACode) {
        // The pick window has no owner, so it is freed here, and its result has to be read before
        // Free. When nothing is chosen the code is emptied and false returned, which makes
        // PickInto leave the edit alone.
        auto* pick = Make<TfrmPickListOffer>(nullptr);
        pick->ShowModal(false);
        const bool chosen = pick->Choosen && !pick->OfferID.trimmed().isEmpty();
        ACode = chosen ? pick->OfferID.trimmed() : QString();
        pick->Free();
        return chosen;
      },
      [](QString& ACode) {
        auto* pick = Make<TfrmPickListMjrSet>(nullptr);
        pick->ShowModal(false);
        const bool chosen = pick->Choosen && !IsNULL(pick->SimpleCode);
        ACode = chosen ? pick->SimpleCode.trimmed() : QString();
        pick->Free();
        return chosen;
      },
      [](QString& ACode) { return PickGroupSetCode(ACode); }};
  return picks;
}

TfrmDidUnitsAE::TfrmDidUnitsAE(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmDidUnitsAE::~TfrmDidUnitsAE() {
  // pcMain is unset if the window is destroyed before its pages were built.
  if (pcMain) LastPageIndex = pcMain->ActivePageIndex();
  // The three wrappers are made with plain new in BuildBasicPage, so they are released here.
  delete FUnv;
  delete FFac;
  delete FIns;
}

// ---------------------------------------------------------------- building

void TfrmDidUnitsAE::AfterConstruction() {
  // Builds the window in an order the later steps rely on: the shell and pages first, then the
  // first page's controls, the record and the form table, then the combos' contents, and last the
  // hook that lets the other pages add theirs. No class is loaded yet; the caller does that with
  // ReadFromTable before showing the window.
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidUnitsAE", 820, 600);
  SetCaption(kEditCaption);
  lHeader = shell.Header;
  btnSave = shell.Save;
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = shell.Close;
  pcMain = shell.Pages;
  btnPrior = Captioned<TLigBitBtn>(this, shell.Bottom, "btnPrior", "<", 8, 6, 36, 31);
  btnPrior->SetHint(QStringLiteral("Poprzedni kandydat na liście"));
  btnPrior->OnClick = [this](TObject*) { Step(true); };
  btnNext = Captioned<TLigBitBtn>(this, shell.Bottom, "btnNext", ">", 48, 6, 36, 31);
  btnNext->SetHint(QStringLiteral("Następny kandydat na liście"));
  btnNext->OnClick = [this](TObject*) { Step(false); };
  btnSimilar = Captioned<TLigBitBtn>(this, shell.Bottom, "btnSimilar", "Dodaj podobne", 100, 6, 120, 31);
  btnSimilar->SetHint(QStringLiteral("Dodawanie podobnych zajęć"));
  btnSimilar->OnClick = [this](TObject*) { AddSimilar(); };
  btnOptions = Captioned<TLigBitBtn>(this, shell.Bottom, "btnOptions", "Operacje ewidencyjne", 226, 6, 160, 31);

  pmOptions = Make<TPopupMenu>(this);
  pmOptions->SetName(QStringLiteral("pmOptions"));
  // Adds an entry under the given parent, or at the top of the menu when the parent is null.
  const auto item = [this](TMenuItem* AParent, const char* ACaption) {
    auto* i = Make<TMenuItem>(pmOptions);
    i->SetCaption(QString::fromUtf8(ACaption));
    (AParent ? AParent : pmOptions->Items())->Add(i);
    return i;
  };
  miConflicts = item(nullptr, "Wyszukiwanie konfliktów");
  miConflicts->OnClick = [this](TObject*) {
    CheckConflictsOfUnit(FDBRec->GetValue(QStringLiteral("SEM")).trimmed(), FDBRec->GetValue(QStringLiteral("CODE")));
  };
  item(nullptr, "-");
  miVQZ = item(nullptr, "VQZ");
  miManySimilar = item(miVQZ, "Dodawanie wielu podobnych zajęć");
  // The batch creation of similar classes comes with the students' page.
  miManySimilar->SetEnabled(false);
  btnOptions->OnClick = [this](TObject*) {
    // The menu opens above the button, its height estimated at 17 pixels an entry: three top
    // entries put it 17 * 3 + 4 = 55 pixels above the button's top edge. Entries of a submenu do
    // not count.
    const TPoint at = btnOptions->ClientToScreen(TPoint{0, 0});
    pmOptions->Popup(at.X, at.Y - 17 * pmOptions->Items()->Count() - 4);
  };

  const auto page = [this](const char* AName, const char* ACaption) {
    return AddDidEditorPage(this, pcMain, AName, ACaption);
  };
  tsBasic = page("tsBasic", "Zajęcia");
  tsTeachers = page("tsTeachers", "Nauczyciele");
  tsDays = page("tsDays", "Terminy");
  tsCalendar = page("tsCalendar", "Kalendarz");
  tsStudents = page("tsStudents", "Studenci");
  tsSubUnits = page("tsSubUnits", "Zajęcia powiązane");
  // Kept at each change of page, and once more in the destructor, for the next editor.
  pcMain->OnChange = [this](TObject*) { LastPageIndex = pcMain->ActivePageIndex(); };
  BuildBasicPage();

  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_UNITS"), kUnitFields, wtAdd, true, kObligFields);
  // Holds the forms of the chosen course. Column 0 is the form's code and column 1 its closing;
  // FillFormCombo and FormChanged read them by these numbers. The filter for the course '-' stands
  // for no course chosen.
  FTBOfrFrm = std::make_unique<TDbTable>(QStringLiteral("D_OFRFRM"), QStringLiteral("CODE,CLOSING"),
                                         QStringLiteral("CODE"), QStringLiteral("OFR_CD='-'"), QStringLiteral("CODE"));
  FTBOfrFrm->SetTableMode(tmSimple);

  AddDidSaveShortcut(this, btnSave, [this] { Save(); });
  FActions = Make<TActionList>(this);
  auto* remember = Make<TAction>(FActions);
  remember->SetName(QStringLiteral("acRememberControl"));
  remember->SetActionList(FActions);
  // The action does no work of its own; its update event is used to note which control has the
  // focus. Names with "bb" or "btn" are passed over, so the focus returns to a field and not to a
  // button.
  remember->OnUpdate = [this](TObject*) {
    TControl* c = ActiveControl();
    if (!c) return;
    const QString name = c->Name();
    if (!name.isEmpty() && !name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn")))
      LastFocusedControl = name;
  };

  ReloadConfig();
  if (UnitEditorPageHooks.Build) UnitEditorPageHooks.Build(*this);
  // FormShow reads the record and the mode, so both must be set before the window is shown.
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmDidUnitsAE::BuildBasicPage() {
  TTabSheet* p = tsBasic;
  lSemester = Captioned<TLigLabel>(this, p, "lSemester", "Semestr :", 10, 12, 400, 16);
  eCode = Captioned<TLigEdit>(this, p, "eCode", "Kod zajęć :", 10, 34, 90);
  eCode->SetMaxLength(7);
  eCode->SetCharCase(ecUpperCase);
  eCode->SetRequired(true);
  // The header follows the code even while painting; SetModified does its own check of FPainting.
  eCode->OnChange = [this](TObject*) {
    UpdateHeader();
    SetModified();
  };
  btnUnlock = PlaceControl<TLigBitBtn>(this, p, "btnUnlock", 226, 33, 24, 24);
  btnUnlock->SetCaption(QStringLiteral("🔒"));
  btnUnlock->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  btnUnlock->OnClick = [this](TObject*) { UnlockClick(); };

  ocbDUnv = Captioned<TLigComboBox>(this, p, "ocbDUnv", "Uczelnia :", 10, 62, 400);
  ocbDFac = Captioned<TLigComboBox>(this, p, "ocbDFac", "Wydział :", 10, 88, 400);
  ocbDIns = Captioned<TLigComboBox>(this, p, "ocbDIns", "Jednostka :", 10, 114, 400);
  // ApplyEditRight disables this combo again after enabling the rest of the page, so a change here
  // alone would not last.
  ocbDIns->SetEnabled(false);
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) c->OnChange = [this](TObject*) { OwnerChange(); };

  // Builds an edit with its "..." button. The picker is passed as a pointer to a member, so the
  // click uses whatever picker is installed at that time.
  const auto pickField = [this, p](TLigEdit*& AEdit, TLigBitBtn*& AButton, const char* AName, const char* ACaption,
                                   int ALeft, int ATop, int AMax, std::function<bool(QString&)> TUnitEditorPicks::*APick) {
    AEdit = Captioned<TLigEdit>(this, p, AName, ACaption, ALeft, ATop, 110);
    AEdit->SetMaxLength(AMax);
    AEdit->SetCharCase(ecUpperCase);
    AEdit->OnChange = [this](TObject*) {
      // FInternal stops the handler from entering itself again if marking the change alters the
      // text.
      if (FInternal) return;
      FInternal = true;
      SetModified();
      FInternal = false;
    };
    // The button's name drops the edit's leading "e": "eCourse" gives "btnCourse", which also
    // keeps it out of the remembered focus. The caption's 120 and the edit's 110 pixels end at
    // 230, so 234 leaves a gap of four.
    AButton = PlaceControl<TLigBitBtn>(this, p, (QByteArray("btn") + (AName + 1)).constData(), ALeft + 234, ATop - 1,
                                       24, 24);
    AButton->SetCaption(QStringLiteral("..."));
    // AEdit is a reference parameter that ends with this call, so the click handler captures a
    // copy of the pointer.
    TLigEdit* edit = AEdit;
    AButton->OnClick = [this, edit, APick](TObject*) { PickInto(edit, UnitEditorPicks().*APick); };
  };
  pickField(eCourse, btnCourse, "eCourse", "Kod kursu:", 10, 146, 12, &TUnitEditorPicks::Course);
  // The course is looked up on leaving the field, not at each key. CourseEntered stores the text
  // in the record, so leaving the field again unchanged does not repeat the query or its warning.
  // Both sides are trimmed because the record's code is padded with blanks.
  eCourse->OnExit = [this](TObject*) {
    if (eCourse->Text().trimmed() != FDBRec->GetValue(QStringLiteral("OFR_CD")).trimmed()) CourseEntered();
  };
  lCourseTitle = Captioned<TLigLabel>(this, p, "lCourseTitle", "---", 300, 150, 480, 16);
  ocbFrmCD = Captioned<TLigComboBox>(this, p, "ocbFrmCD", "Forma :", 10, 174, 220);
  ocbFrmCD->SetRequired(true);
  ocbFrmCD->OnChange = [this](TObject*) { FormChanged(); };
  ocbClosing = Captioned<TLigComboBox>(this, p, "ocbClosing", "Zakończenie :", 10, 200, 220);
  ocbKind = Captioned<TLigComboBox>(this, p, "ocbKind", "Wpis :", 10, 226, 220);
  ocbKind->AddItem(QStringLiteral("Zapisy"), QStringLiteral("1"));
  ocbKind->AddItem(QStringLiteral("Przydział administracyjny"), QStringLiteral("2"));
  ocbSex = Captioned<TLigComboBox>(this, p, "ocbSex", "Płeć :", 10, 252, 220);
  for (TLigComboBox* c : {ocbClosing, ocbKind, ocbSex}) c->OnChange = [this](TObject*) { SetModified(); };
  chbLock = Captioned<TLigCheckBox>(this, p, "chbLock", "Zapisy zablokowane", 380, 226, 200, 20);
  chbUnvLine =
      Captioned<TLigCheckBox>(this, p, "chbUnvLine", "Użyj przy zapisach kolejki ogólnouczelnianej", 380, 252, 360, 20);
  for (TLigCheckBox* c : {chbLock, chbUnvLine}) c->OnClick = [this](TObject*) { SetModified(); };

  const auto number = [this, p](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int ATop) {
    AEdit = Captioned<TLigEdit>(this, p, AName, ACaption, ALeft, ATop, 60);
    AEdit->SetDataType(edtCardinal);
    AEdit->SetMaxLength(4);
    AEdit->SetRequired(true);
    AEdit->OnChange = [this](TObject*) { SetModified(); };
  };
  number(eNMin, "eNMin", "Min liczba osób :", 10, 282);
  number(eNMax, "eNMax", "Max liczba osób :", 200, 282);
  number(eMaxAss, "eMaxAss", "Max liczba kobiet :", 390, 282);
  // Replaces the handler set by number(). Typing 30 as the maximum also puts 30 into eMaxAss,
  // which the user may then lower. While a record is painted the copy is left out, so the stored
  // MAXASS is not lost.
  eNMax->OnChange = [this](TObject*) {
    if (!FPainting) eMaxAss->SetText(eNMax->Text());
    SetModified();
  };

  Captioned<TLigLabel>(this, p, "lDest", "Przeznaczenie", 10, 314, 200, 16);
  Captioned<TLigLabel>(this, p, "lRest", "Restrykcje", 400, 314, 200, 16);
  pickField(eMjrSetDest, btnMjrSetDest, "eMjrSetDest", "Zb. kierunków :", 10, 334, 10, &TUnitEditorPicks::MajorSet);
  pickField(eGrpSetDest, btnGrpSetDest, "eGrpSetDest", "Zb. grup :", 10, 360, 100, &TUnitEditorPicks::GroupSet);
  pickField(eMjrSetRest, btnMjrSetRest, "eMjrSetRest", "Zb. kierunków :", 400, 334, 10, &TUnitEditorPicks::MajorSet);
  pickField(eGrpSetRest, btnGrpSetRest, "eGrpSetRest", "Zb. grup :", 400, 360, 100, &TUnitEditorPicks::GroupSet);

  // Builds a date with its hour. The preset is the hour MarksDateChange fills in once a date is
  // given: "0:00" for the start, "23:59" for both ends.
  const auto marks = [this, p](TLigDatePicker*& ADate, TLigEdit*& AHour, const char* ADateName, const char* ADateCaption,
                               const char* AHourName, const char* AHourCaption, int ATop, const char* APreset) {
    ADate = Captioned<TLigDatePicker>(this, p, ADateName, ADateCaption, 10, ATop, 110);
    AHour = Captioned<TLigEdit>(this, p, AHourName, AHourCaption, 260, ATop, 60);
    AHour->SetMaxLength(5);
    TLigDatePicker* date = ADate;
    TLigEdit* hour = AHour;
    ADate->OnChange = [this, date, hour, APreset](TObject*) { MarksDateChange(date, hour, APreset); };
    AHour->OnChange = [this](TObject*) { SetModified(); };
  };
  marks(dpMarksFrom, eHourFrom, "dpMarksFrom", "Wprowadzanie ocen OD :", "eHourFrom", "Godzina od :", 396, "0:00");
  marks(dpMarksTo, eHourTo, "dpMarksTo", "DO :", "eHourTo", "Godzina do :", 422, "23:59");
  Captioned<TLigLabel>(this, p, "lTermBasic", "(term. podstawowy)", 460, 426, 160, 16);
  marks(dpMarksEnd, eHourEnd, "dpMarksEnd", "DO :", "eHourEnd", "Godzina do :", 448, "23:59");
  Captioned<TLigLabel>(this, p, "lTermSuppl", "(term. uzupeł.)", 460, 452, 160, 16);
  lDefTeacher = Captioned<TLigLabel>(this, p, "lDefTeacher", "Domyśl. prowadz.: ---", 10, 480, 600, 16);

  // The wrappers need their combos, so they come last. TOOL_DidUnitCombosChange works on the three
  // together.
  FUnv = new TLigVectorCombo(ocbDUnv);
  FFac = new TLigVectorCombo(ocbDFac);
  FIns = new TLigVectorCombo(ocbDIns);
}

// ---------------------------------------------------------------- configuration and state

void TfrmDidUnitsAE::ReloadConfig() {
  FPainting = true;
  // The owner combos are filled for the class's own university and faculty,
  // so that a reload keeps what the class shows.
  ocbDUnv->Clear();
  FillDidUniversities(ocbDUnv);
  // University, faculty and institute are chained: each key is selected and the chain run before
  // the next one, because the lower list has to hold the entries of the upper choice before a key
  // can be found in it. RecordToControls keeps the same order.
  ocbDUnv->SetSelectedKey(FDUnv);
  FUnitKeys = TDidUnitKeys{};
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  ocbDFac->SetSelectedKey(FDFac);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  ocbDIns->SetSelectedKey(FDIns);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) c->SetDropDownCount(std::min(12, int(c->Items().Count())));
  // Clearing a combo loses its choice, so the key is taken before the refill and selected again
  // after it.
  for (auto [combo, dic] : {std::pair{ocbClosing, "DIC_CRSCLOSE"}, std::pair{ocbSex, "DIC_CRSSEX"}}) {
    const QString key = combo->SelectedKey();
    combo->Clear();
    FillDictionaryCombo(combo, QString::fromLatin1(dic), true);
    combo->SetSelectedKey(key);
  }
  FPainting = false;
}

void TfrmDidUnitsAE::SetModified() {
  // Filling the controls fires the same events as typing, and this test keeps the two apart. Code
  // that sets a control without raising FPainting marks the class as changed.
  if (FPainting) return;
  FModified = true;
  // Without the right to edit, the change is noted but Save stays disabled.
  btnSave->SetEnabled(FEditAccessRight);
}

void TfrmDidUnitsAE::OwnerChange() {
  if (FPainting) return;
  // The chain can change the lower combos, whose events lead back here; FPainting breaks that
  // loop. The keys it settles on are kept, so ReloadConfig can select them again.
  FPainting = true;
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FDUnv = FUnitKeys.Unv;
  FDFac = FUnitKeys.Fac;
  FDIns = FUnitKeys.Ins;
  FPainting = false;
  SetModified();
}

void TfrmDidUnitsAE::MarksDateChange(TLigDatePicker* ADate, TLigEdit* AHour, const char* APreset) {
  if (FPainting) return;
  FPainting = true;
  // A change of date replaces the hour, even one typed by hand: a date brings the preset, and an
  // emptied date clears the hour. FPainting is raised so that the hour's own handler stays quiet
  // and the change is marked once, below.
  AHour->SetText(ADate->Text().trimmed().isEmpty() || IsNULL(ADate->ValueDB()) ? QString()
                                                                                 : QString::fromLatin1(APreset));
  FPainting = false;
  SetModified();
}

void TfrmDidUnitsAE::PickInto(TLigEdit* AEdit, const std::function<bool(QString&)>& APick) {
  QString code;
  // A missing picker or a cancelled choice leaves the edit and the modified state as they were.
  if (!APick || !APick(code)) return;
  AEdit->SetText(code.trimmed());
  // Setting the text does not run the edit's OnExit, so the title, teacher and forms of the picked
  // course are loaded here.
  if (AEdit == eCourse) CourseEntered();
}

void TfrmDidUnitsAE::UpdateHeader() {
  const QString code = eCode->Text().trimmed();
  // The code's change handler is attached before the record is created, so the record may still be
  // unset here.
  const QString sem = FDBRec ? FDBRec->GetValue(QStringLiteral("SEM")).trimmed() : QString();
  lHeader->SetCaption(QStringLiteral("Kod i semestr: %1         %2")
                          .arg(code.isEmpty() ? QStringLiteral("- - -") : code,
                               sem.isEmpty() ? QString() : TOOL_GetSemesterName(sem.toInt())));
}

void TfrmDidUnitsAE::SetPageShown(TTabSheet* APage, bool AShown) {
  APage->SetTabVisible(AShown);
  // Showing a page brings back its tab, but its body is made visible only if it is the active
  // page.
  APage->SetVisible(AShown && pcMain->ActivePage() == APage);
}

void TfrmDidUnitsAE::UnlockClick() {
  // Works as a switch: locking the code again is immediate, unlocking it asks first.
  if (eCode->Enabled()) {
    eCode->SetEnabled(false);
    return;
  }
  eCode->SetEnabled(MsgQuestion(DidUnlockQuestion));
}

void TfrmDidUnitsAE::ApplyEditRight() {
  if (UnitWinMode == uwmNormal) btnSimilar->SetEnabled(FEditAccessRight);
  // Disabled before the hook runs, so that a page offering the batch creation can enable it again.
  miManySimilar->SetEnabled(false);
  // Taken before the whole page is switched, which would otherwise lose whether the code was
  // locked.
  const bool codeEnabled = eCode->Enabled();
  EnableLigControls(tsBasic, FEditAccessRight);
  // The code keeps its own lock; the institute follows the faculty.
  eCode->SetEnabled(FEditAccessRight && codeEnabled);
  btnUnlock->SetEnabled(FEditAccessRight);
  ocbDIns->SetEnabled(false);
  if (UnitEditorPageHooks.ApplyEditRight) UnitEditorPageHooks.ApplyEditRight(*this, FEditAccessRight);
  btnSave->SetEnabled(FModified && FEditAccessRight);
  UpdateHeader();
}

QString TfrmDidUnitsAE::UnitKey() const {
  // The record's key as an SQL condition. The semester is trimmed but the code is used as stored,
  // and its quotes are doubled: A'B gives CODE='A''B'. It reads the record's code and not the
  // edit's, so after a rename it is right only once the record has the new code.
  return QStringLiteral("SEM='%1' and CODE='%2'")
      .arg(FDBRec->GetValue(QStringLiteral("SEM")).trimmed(),
           QString(FDBRec->GetValue(QStringLiteral("CODE"))).replace(u'\'', QStringLiteral("''")));
}

// ---------------------------------------------------------------- reading and showing

void TfrmDidUnitsAE::ReadFromTable(const QString& AKey, const QString& ASem, const QString& AProposedUTS_CD) {
  // Loads the class AKey selects, or prepares an empty one for the semester ASem when the key is
  // blank or finds nothing. WinType must be set beforehand, as the new record takes its write type
  // from it.
  FDefTeacherCode.clear();
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_UNITS"), kUnitFields, WinType, true, kObligFields);
  FRecPresent = false;
  // The right to edit is asked for a given key only; a class being added keeps the value
  // FEditAccessRight already has.
  if (!AKey.trimmed().isEmpty()) {
    FEditAccessRight =
        DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_UNITS"), AKey, false);
    // A read that succeeds but brings no ID counts as no record.
    FRecPresent = FDBRec->ReadFromTable(AKey, QString()) &&
                  !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
  }
  const QString f = QStringLiteral("'%1'").arg(Bool2Char(false));
  if (FRecPresent) {
    const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
    const QString code = QString(FDBRec->GetValue(QStringLiteral("CODE"))).replace(u'\'', QStringLiteral("''"));
    // The filters tie the other pages to this class and must be set before the Load hook below.
    // The prefixes UT and C are table aliases that the queries using them have to define.
    MeetingsFilter = QStringLiteral("SEM='%1' and UTS_CD='%2'").arg(sem, code);
    TeachersFilter = QStringLiteral("UT.SEM='%1' and UT.UTS_CD='%2'").arg(sem, code);
    StudentsFilter = QStringLiteral("C.SEM='%1' and C.UTS_CD='%2'  and C.DEL=%3").arg(sem, code, f);
  } else {
    // Made anew so that nothing of a failed read stays in the record. Then come the starting
    // values of a new class.
    FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_UNITS"), kUnitFields, WinType, true, kObligFields);
    FDBRec->SetValue(QStringLiteral("SEM"), ASem.trimmed());
    for (const char* n : {"NMIN", "NMAX", "MAXASS"}) FDBRec->SetValue(QString::fromLatin1(n), QStringLiteral("-1"));
    FDBRec->SetAsBoolean(QStringLiteral("UNV_LINE"), true);
    FDBRec->SetValue(QStringLiteral("SEX"), QStringLiteral("0"));
    // A class that is not stored yet has no rows of its own, so the filters ask for -1 in place of
    // its key.
    MeetingsFilter = QStringLiteral("D.ID=-1");
    TeachersFilter = QStringLiteral("UT.ID=-1");
    StudentsFilter = QStringLiteral("S.UNV=-1");
  }
  // Step passes this on as the semester when it moves to another row.
  SemCODE = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  if (UnitEditorPageHooks.Load) UnitEditorPageHooks.Load(*this);
  if (UnitEditorPageHooks.RefreshCalendar) UnitEditorPageHooks.RefreshCalendar(*this);
  RecordToControls();
  // The proposed code replaces the painted one in the edit only; the record takes it in
  // ControlsToRecord. FormShow keeps it when it clears the page.
  if (!AProposedUTS_CD.trimmed().isEmpty()) {
    FPainting = true;
    eCode->SetText(UnitCodeFromDB(AProposedUTS_CD));
    FPainting = false;
  }
  // A new class counts as changed from the start, so it can be saved without touching a field
  // first.
  FModified = !FRecPresent;
  btnSave->SetEnabled(FModified && FEditAccessRight);
  UpdateHeader();
}

void TfrmDidUnitsAE::RecordToControls() {
  TDbRecord& r = *FDBRec;
  // Gives a field as trimmed text, with NULL as empty.
  const auto v = [&r](const char* AName) { return NullAsEmpty(r.GetValue(QString::fromLatin1(AName))).trimmed(); };
  FPainting = true;
  lSemester->SetCaption(QStringLiteral("Semestr : ") + TOOL_GetSemesterName(v("SEM").toInt()));
  // An empty owner field is treated as the key "0".
  FDUnv = v("DUNV").isEmpty() ? QStringLiteral("0") : v("DUNV");
  FDFac = v("DFAC").isEmpty() ? QStringLiteral("0") : v("DFAC");
  FDIns = v("DINS").isEmpty() ? QStringLiteral("0") : v("DINS");
  ocbDUnv->SetSelectedKey(FDUnv);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  ocbDFac->SetSelectedKey(FDFac);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  ocbDIns->SetSelectedKey(FDIns);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  ocbClosing->SetSelectedKey(v("CLOSING"));
  ocbKind->SetSelectedKey(v("KIND"));
  ocbSex->SetSelectedKey(v("SEX"));
  const QString code = r.GetValue(QStringLiteral("CODE"));
  // In the uwmGPI mode a class stored under the code in HiddenCODE shows an empty code field, so
  // the user enters the real one. Save then renames the class.
  const bool hidden = UnitWinMode == uwmGPI && !HiddenCODE.isEmpty() && code == HiddenCODE;
  eCode->SetText(hidden ? QString() : UnitCodeFromDB(code));
  eCourse->SetText(v("OFR_CD"));
  ReadForms(QStringLiteral("OFR_CD='-'"));
  FPainting = false;
  // LoadCourse refills the forms but does not call FormChanged, so the closing painted above stays
  // the stored one and is not replaced by the form's default.
  if (FRecPresent || UnitWinMode == uwmGPI) LoadCourse();
  FPainting = true;
  eMjrSetDest->SetText(v("MJRSET_DEST"));
  eMjrSetRest->SetText(v("MJRSET_REST"));
  eGrpSetDest->SetText(v("GRPSET_DEST"));
  eGrpSetRest->SetText(v("GRPSET_REST"));
  eNMin->SetText(v("NMIN"));
  eNMax->SetText(v("NMAX"));
  eMaxAss->SetText(v("MAXASS"));
  chbLock->SetChecked(r.GetAsBoolean(QStringLiteral("LOCK")));
  chbUnvLine->SetChecked(r.GetAsBoolean(QStringLiteral("UNV_LINE")));
  ShowMarks(r.GetValue(QStringLiteral("MARKS_FROM")), dpMarksFrom, eHourFrom);
  ShowMarks(r.GetValue(QStringLiteral("MARKS_TO")), dpMarksTo, eHourTo);
  ShowMarks(r.GetValue(QStringLiteral("MARKS_END")), dpMarksEnd, eHourEnd);
  // Repeated because LoadCourse is not called for each class and returns early on an empty course;
  // the combo then still has to match the table.
  FillFormCombo();
  FPainting = false;
  if (UnitWinMode == uwmNormal) FModified = !FRecPresent;
  ApplyEditRight();
  FSaved = true;
}

bool TfrmDidUnitsAE::ReadForms(const QString& AWhere) {
  // Refills the table alone. The combo shows the result after FillFormCombo.
  return FTBOfrFrm->ReadFromTable_Limit(-1, QString(), AWhere, drmNormal, false);
}

void TfrmDidUnitsAE::FillFormCombo() {
  // Called both while painting and outside it, so the previous state is put back instead of simply
  // cleared.
  const bool painting = FPainting;
  FPainting = true;
  ocbFrmCD->Clear();
  for (int row = 0; row < FTBOfrFrm->Count(); ++row) {
    const QString code = DidTableCell(*FTBOfrFrm, row, 0);
    ocbFrmCD->AddItem(DidDicName(QStringLiteral("DIC_CRSFRM"), code.toInt()), code);
  }
  if (FRecPresent) ocbFrmCD->SetSelectedKey(NullAsEmpty(FDBRec->GetValue(QStringLiteral("FRM_CD"))).trimmed());
  // A course with a single form needs no choice: it is selected even for a new class, or when the
  // stored form is not the one in the list.
  if (ocbFrmCD->Items().Count() == 1) ocbFrmCD->SetItemIndex(0);
  FPainting = painting;
}

void TfrmDidUnitsAE::LoadCourse() {
  const QString course = eCourse->Text().trimmed();
  // With no course the title, teacher and forms stay as they are.
  if (course.isEmpty()) return;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // The left join keeps a course without a default teacher; its teacher columns are empty then.
  // Columns by number: 0 the title, 1 the teacher's code, 2 the degree, 3 the name, 4 the
  // forename.
  TDbTable t(QStringLiteral("D_OFFER O LEFT JOIN E_TEACHERS T on (O.DEF_TEACHER_CODE = T.CODE)"),
             QStringLiteral("O.SNAME, O.DEF_TEACHER_CODE, T.DEGREE, T.NAME, T.FORENAME"), QStringLiteral("SNAME"),
             QStringLiteral("O.CODE=%1").arg(DidQuoted(course)), QString());
  t.SetTableMode(tmSimple);
  const bool found = t.SilientReadFromTable() && t.Count() > 0;
  // Put back before the branches below, so that the warning does not appear under the hourglass.
  Screen->SetCursor(saved);
  if (!found) {
    lCourseTitle->SetCaption(QStringLiteral("---"));
    FDefTeacherCode.clear();
    lDefTeacher->SetCaption(QStringLiteral("Domyśl. prowadz.: ---"));
    // The forms of the course found earlier must not stay on offer for an unknown one.
    ReadForms(QStringLiteral("OFR_CD='-'"));
    FillFormCombo();
    MsgWarning(QStringLiteral("Nie znaleziono podanego kodu kursu."));
    return;
  }
  lCourseTitle->SetCaption(DidTableCell(t, 0, 0));
  FDefTeacherCode = DidTableCell(t, 0, 1);
  if (FDefTeacherCode.isEmpty()) {
    lDefTeacher->SetCaption(QStringLiteral("Domyśl. prowadz.: ---"));
  } else {
    const int degree = DidTableCell(t, 0, 2).toInt();
    // The degree, when there is one, comes first, then the forename and the name.
    QStringList who;
    if (degree > 0) who << DidDicName(QStringLiteral("DIC_DEGREE"), degree, true);
    who << DidTableCell(t, 0, 4) << DidTableCell(t, 0, 3);
    lDefTeacher->SetCaption(QStringLiteral("Domyśl. prowadz.: ") + who.join(u' '));
  }
  const QString forms = QStringLiteral("OFR_CD=%1").arg(DidQuoted(course));
  if (!ReadForms(forms) || FTBOfrFrm->Count() == 0) ReadForms(forms);
  FillFormCombo();
}

void TfrmDidUnitsAE::CourseEntered() {
  // Padded or cut to twelve characters, as ControlsToRecord writes it: "ABC" becomes ABC and nine
  // blanks. Storing it first is what keeps OnExit from running this again for the same text.
  FDBRec->SetValue(QStringLiteral("OFR_CD"), eCourse->Text().trimmed().leftJustified(12, u' ', true));
  LoadCourse();
  FPainting = true;
  // A newly entered course starts with its first form. The index is set while painting, and
  // FormChanged is then called once by hand to bring in that form's closing.
  if (ocbFrmCD->Items().Count() > 0) ocbFrmCD->SetItemIndex(0);
  FPainting = false;
  FormChanged();
}

void TfrmDidUnitsAE::FormChanged() {
  if (FPainting) return;
  const QString form = ocbFrmCD->SelectedKey();
  // The form's closing is taken over as a default and replaces the one selected before; the user
  // can still change it. A form not found in the table leaves the closing alone.
  for (int row = 0; row < FTBOfrFrm->Count(); ++row)
    if (DidTableCell(*FTBOfrFrm, row, 0) == form) {
      FPainting = true;
      ocbClosing->SetSelectedKey(DidTableCell(*FTBOfrFrm, row, 1));
      FPainting = false;
      break;
    }
  SetModified();
  if (UnitEditorPageHooks.SyncTeacherHours) UnitEditorPageHooks.SyncTeacherHours(*this);
}

void TfrmDidUnitsAE::FormShow() {
  // Arranges the window for WinType and UnitWinMode. It runs when the window is shown and again
  // from Reread after a save, so each setting must also be right for a window that was in the
  // other state before.
  FDBRec->SetSQLWriteType(WinType);
  FAddedSimilar = false;
  miVQZ->SetVisible(SchoolIsVariant2());
  const bool normal = UnitWinMode == uwmNormal;
  // A class under a temporary code opens on the code field, unlocked, since entering the code is
  // the user's first task.
  if (!normal && !HiddenCODE.isEmpty()) {
    eCode->SetEnabled(true);
    btnUnlock->SetVisible(false);
    pcMain->SetActivePage(tsBasic);
    if (eCode->CanFocus()) eCode->SetFocus();
  }
  if (!normal) {
    btnSimilar->SetVisible(false);
    btnPrior->SetVisible(false);
    btnNext->SetVisible(false);
  }
  if (WinType == wtAdd) {
    SetCaption(kAddCaption);
    const QString sem = FDBRec->GetValue(QStringLiteral("SEM"));
    // ClearControls empties the code as well, so the code ReadFromTable proposed is saved here and
    // put back.
    const QString proposed = eCode->Text();
    FPainting = true;
    ClearControls(tsBasic);
    eCode->SetText(proposed);
    chbUnvLine->SetChecked(true);
    // Replaces the -1 that ReadFromTable put in the record; the fields are required, so they start
    // with a number.
    for (TLigEdit* e : {eNMin, eNMax, eMaxAss}) e->SetText(QStringLiteral("0"));
    if (ocbDUnv->Items().Count() > 0) ocbDUnv->SetItemIndex(0);
    FUnitKeys = TDidUnitKeys{};
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    FDUnv = FUnitKeys.Unv;
    FDFac = FUnitKeys.Fac;
    FDIns = FUnitKeys.Ins;
    if (ocbSex->Items().Count() > 0) ocbSex->SetItemIndex(0);
    ocbKind->SetItemIndex(0);
    ocbClosing->SetSelectedKey(QStringLiteral("2"));
    lCourseTitle->SetCaption(QStringLiteral("---"));
    lSemester->SetCaption(QStringLiteral("Semestr : ") + TOOL_GetSemesterName(sem.trimmed().toInt()));
    FPainting = false;
    miConflicts->SetVisible(false);
    // These pages work with rows tied to a stored class, so they stay hidden until Save has
    // inserted it and Reread shows the window for editing.
    if (normal)
      for (TTabSheet* p : {tsDays, tsTeachers, tsStudents, tsCalendar, tsSubUnits}) SetPageShown(p, false);
    btnUnlock->SetVisible(false);
    eCode->SetEnabled(true);
    btnSimilar->SetVisible(false);
  } else {
    // With EditTmpCode set outside the normal mode, the row exists already but the user sees the
    // window as adding a class.
    SetCaption(!normal && EditTmpCode ? kAddCaption : kEditCaption);
    btnUnlock->SetVisible(normal || !EditTmpCode);
    if (normal) {
      for (TTabSheet* p : {tsDays, tsTeachers, tsStudents, tsSubUnits}) SetPageShown(p, true);
      btnSimilar->SetVisible(true);
    }
    // The calendar is offered only if something is installed to draw it.
    SetPageShown(tsCalendar, bool(UnitEditorPageHooks.RefreshCalendar));
    miConflicts->SetVisible(true);
    eCode->SetHint(QString());
    // An existing class keeps its code locked, except for the temporary one that was unlocked
    // above.
    if (normal || HiddenCODE.isEmpty()) eCode->SetEnabled(false);
  }
  if (normal) {
    const bool update = FDBRec->SQLWriteType() == wtEdit;
    btnPrior->SetVisible(update);
    btnNext->SetVisible(update);
  }
  // The remembered index may come from an editor that showed other pages, so its range and tab are
  // checked before use; otherwise the first page opens.
  if (LastPageIndex >= 0 && LastPageIndex < pcMain->PageCount() && pcMain->Pages(LastPageIndex)->TabVisible())
    pcMain->SetActivePageIndex(LastPageIndex);
  else
    pcMain->SetActivePage(tsBasic);
  // The remembered name may match nothing in this window, or a control that cannot take the focus;
  // the cast and CanFocus cover both.
  if (auto* c = dynamic_cast<TWinControl*>(FindComponent(LastFocusedControl)); c && c->CanFocus()) c->SetFocus();
  UpdateHeader();
  btnSave->SetEnabled(FModified && FEditAccessRight);
}

// ---------------------------------------------------------------- checking and saving

void TfrmDidUnitsAE::ControlsToRecord() {
  // Moves what is on screen into the record. The semester is not among the values, as the page
  // only displays it. On an edit this must come after the code change, since Save finds out
  // whether the code differs by comparing the edit with the record.
  TDbRecord& r = *FDBRec;
  r.SetValue(QStringLiteral("CODE"), UnitCodeToDB(eCode->Text().trimmed(), false));
  // A combo with nothing chosen (a code the list leaves out, as the zero
  // entries) keeps the stored value.
  const auto key = [&r](const char* AName, const TLigComboBox* ACombo) {
    if (!ACombo->SelectedKey().trimmed().isEmpty()) r.SetValue(QString::fromLatin1(AName), ACombo->SelectedKey());
  };
  key("DUNV", ocbDUnv);
  key("DFAC", ocbDFac);
  key("DINS", ocbDIns);
  // The course and major set codes are padded with blanks or cut to their widths of 12 and 10; the
  // group sets are cut at 100 and not padded.
  r.SetValue(QStringLiteral("OFR_CD"), eCourse->Text().trimmed().leftJustified(12, u' ', true));
  key("FRM_CD", ocbFrmCD);
  key("CLOSING", ocbClosing);
  key("KIND", ocbKind);
  r.SetAsBoolean(QStringLiteral("LOCK"), chbLock->Checked());
  key("SEX", ocbSex);
  r.SetValue(QStringLiteral("NMIN"), eNMin->Text().trimmed());
  r.SetValue(QStringLiteral("NMAX"), eNMax->Text().trimmed());
  r.SetValue(QStringLiteral("MAXASS"), eMaxAss->Text().trimmed());
  r.SetValue(QStringLiteral("MJRSET_DEST"), eMjrSetDest->Text().trimmed().leftJustified(10, u' ', true));
  r.SetValue(QStringLiteral("MJRSET_REST"), eMjrSetRest->Text().trimmed().leftJustified(10, u' ', true));
  r.SetValue(QStringLiteral("GRPSET_DEST"), eGrpSetDest->Text().trimmed().left(100));
  r.SetValue(QStringLiteral("GRPSET_REST"), eGrpSetRest->Text().trimmed().left(100));
  r.SetAsBoolean(QStringLiteral("UNV_LINE"), chbUnvLine->Checked());
  // MarksValue gives the text NULL when there is no date, which clears a stored value.
  r.SetValue(QStringLiteral("MARKS_FROM"), MarksValue(dpMarksFrom, eHourFrom));
  r.SetValue(QStringLiteral("MARKS_TO"), MarksValue(dpMarksTo, eHourTo));
  r.SetValue(QStringLiteral("MARKS_END"), MarksValue(dpMarksEnd, eHourEnd));
}

bool TfrmDidUnitsAE::ValidateCourseFields() {
  // Warns, moves the focus to the field at fault and returns false, so a check can end with a
  // single return.
  const auto refuse = [](TLigEdit* AEdit, const QString& AText) {
    MsgWarning(AText);
    if (AEdit->CanFocus()) AEdit->SetFocus();
    return false;
  };
  // The checks on the screen come first; those that query the database run once the required
  // fields are filled.
  if (eCourse->Text().trimmed().isEmpty()) return refuse(eCourse, QStringLiteral("Pole <b>Kod kursu</b> musi być wypełnione!"));
  if (eMjrSetDest->Text().trimmed().isEmpty() && eGrpSetDest->Text().trimmed().isEmpty())
    return refuse(eMjrSetDest, QStringLiteral("Musi być wypełnione przynajmniej jedno z pól <b>Przeznaczenie</b>!"));
  if (!Exists(QStringLiteral("D_OFFER"), eCourse->Text()))
    return refuse(eCourse, QStringLiteral("Wprowadzony kod kursu jest nieprawidłowy!"));
  const QString badMajors = QStringLiteral("Wprowadzony kod zbioru kierunków jest nieprawidłowy!");
  const QString badGroups = QStringLiteral("Wprowadzony kod zbioru grup jest nieprawidłowy!");
  // The sets of both columns may be left empty here, as the destination was checked above. What is
  // filled in has to exist.
  for (auto [majors, groups] : {std::pair{eMjrSetDest, eGrpSetDest}, std::pair{eMjrSetRest, eGrpSetRest}}) {
    if (!majors->Text().trimmed().isEmpty() && !Exists(QStringLiteral("D_MJRSET"), majors->Text()))
      return refuse(majors, badMajors);
    if (!groups->Text().trimmed().isEmpty() && !Exists(QStringLiteral("D_GRPSET"), groups->Text()))
      return refuse(groups, badGroups);
  }
  return true;
}

bool TfrmDidUnitsAE::ConfirmKeyChange() {
  // True means the code may be changed. No question is asked when the user has not edited the
  // code, or when the class still has a temporary code.
  if (!eCode->Modified()) return true;
  if (UnitWinMode == uwmGPI && !HiddenCODE.trimmed().isEmpty()) return true;
  if (MsgQuestion(DidKeyQuestion)) return true;
  // After a refusal the edit shows the record's code again, painted so that it does not count as a
  // change.
  FPainting = true;
  eCode->SetText(UnitCodeFromDB(FDBRec->GetValue(QStringLiteral("CODE"))));
  FPainting = false;
  return false;
}

bool TfrmDidUnitsAE::ChangeUnitCode() {
  const QString oldCode = FDBRec->GetValue(QStringLiteral("CODE"));
  // The key joins semester and code with the separator {$}: semester 7 and code ABC give 7{$}ABC.
  const QString oldKey = FDBRec->GetValue(QStringLiteral("SEM")).trimmed() + QStringLiteral("{$}") + oldCode;
  const QString newCode = UnitCodeToDB(eCode->Text().trimmed(), false);
  // Set ahead of the request and put back if it fails, so that HiddenCODE keeps naming the row
  // that CloseQuery may have to delete.
  if (UnitWinMode == uwmGPI) HiddenCODE = newCode;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  QString reply;
  // The server's key registry takes both keys whole: the semester and the code.
  const int n = SQLChangeCode(QStringLiteral("D_UNITS"), oldKey,
                              FDBRec->GetValue(QStringLiteral("SEM")).trimmed() + QStringLiteral("{$}") + newCode, reply);
  Screen->SetCursor(saved);
  // Fewer than one changed means the class still has its old code.
  if (n < 1) {
    // RestoreUnitCode: the record's code again, not modified.
    FPainting = true;
    eCode->SetText(UnitCodeFromDB(oldCode));
    FPainting = false;
    eCode->SetModified(false);
    if (UnitWinMode == uwmGPI) HiddenCODE = oldCode;
    return false;
  }
  // The code is now in the database, so the record takes it as an unmodified value and the later
  // write does not treat it as a change. The order matters: UnitKey reads the code just set, and
  // without the new key the update would look for the old row.
  FDBRec->FieldByName(QStringLiteral("CODE"))->SetEachValue(newCode);
  FDBRec->FieldByName(QStringLiteral("CODE"))->SetModified(false);
  FDBRec->SetKey(UnitKey());
  eCode->SetModified(false);
  return true;
}

bool TfrmDidUnitsAE::CheckClosing() {
  TCheckClosingParams p;
  p.CVSFormat = false;
  p.DetailedInfo = true;
  p.ShowOnlyErrors = true;
  // Checks the closing chosen on screen against the enrolments of the class, which are found by
  // the record's code; Save has already settled a change of code by then.
  p.Closing = ocbClosing->SelectedKey().toInt();
  p.Semester = FDBRec->GetValue(QStringLiteral("SEM")).trimmed().toInt();
  p.WhereKind = 2;
  p.Where = QStringLiteral("UTS_CD=%1").arg(DidQuoted(FDBRec->GetValue(QStringLiteral("CODE"))));
  const QString report = TFunctions::CheckClosing(p);
  // Only errors are asked for, so an empty report means the closing fits. Otherwise the report is
  // shown and false makes Save roll back.
  if (report.trimmed().isEmpty()) return true;
  ShowLogViewer(QStringLiteral("Raport sprawdzania poprawności formy zakończenia zajęć %1").arg(eCode->Text()), report,
                0);
  return false;
}

void TfrmDidUnitsAE::Save() {
  // The keyboard shortcut also leads here, so the conditions of the button are tested again.
  if (!FModified || !FEditAccessRight) return;
  if (!ValidateAllControls(tsBasic)) return;
  for (TLigEdit* hour : {eHourFrom, eHourTo, eHourEnd}) {
    QString error;
    if (!TTimeValidator::ValidateHour(hour->Text().trimmed(), error, true)) {
      MsgWarning(error);
      if (hour->CanFocus()) hour->SetFocus();
      return;
    }
  }
  if (!ValidateCourseFields()) return;

  if (FDBRec->SQLWriteType() == wtEdit) {
    // Checked before the transaction begins, so that returning leaves nothing open.
    if (UnitWinMode == uwmNormal &&
        (!TUnitCodeValidator::Validate(eCode->Text().trimmed()) || FDBRec->GetValue(QStringLiteral("SEM")).trimmed().isEmpty()))
      return;
    // The change of code, the enrolments and the class itself are written in one transaction, so
    // enrolments do not end up with a course, form or closing the class did not get.
    if (!SQL::BeginTransaction()) return;
    // Rolls back before the message appears, so the transaction does not stay open while the user
    // reads it. An empty text rolls back silently.
    const auto fail = [](const QString& AMessage) {
      SQL::RollBack();
      if (!AMessage.isEmpty()) MsgError(AMessage);
    };
    try {
      // The code goes first, because everything below finds its rows by the record's code.
      if (UnitCodeToDB(eCode->Text().trimmed(), false) != FDBRec->GetValue(QStringLiteral("CODE"))) {
        if (!ConfirmKeyChange() || !ChangeUnitCode()) return fail(QString());
      }
      ControlsToRecord();
      // Built after the code change, so it selects the enrolments under the new code. Deleted
      // enrolments are left as they are.
      const QString where = QStringLiteral("SEM='%1' and UTS_CD=%2 and DEL='%3'")
                                .arg(FDBRec->GetValue(QStringLiteral("SEM")).trimmed(),
                                     DidQuoted(FDBRec->GetValue(QStringLiteral("CODE"))), Bool2Char(false));
      const QString ip = QStringLiteral(", CHANGE_IP=%1, CHANGE_IP_X=%2")
                             .arg(DidQuoted(IpHash(CurrentUser().OuterHashIP)),
                                  DidQuoted(IpHash(CurrentUser().LocalHashIP)));
      // Writes one field into the enrolments of the class. The value goes into the SQL as given,
      // so the caller passes a finished literal: the course quoted, the form and closing as
      // numbers. On failure it has already rolled back and told the user, so the caller just
      // returns.
      const auto rewrite = [&](const char* AField, const QString& AValue, const char* AError) {
        const QString set = QStringLiteral("%1=%2").arg(QString::fromLatin1(AField), AValue) + ip;
        QString reply = SQLUpdateAudit_NoRights(QStringLiteral("D_COURSES"), set, where);
        if (IsResultOK(reply)) return true;
        fail(QString::fromUtf8(AError));
        return false;
      };
      // The enrolments hold copies of these fields, so each is carried over when it changed. An
      // unchanged field costs no update.
      if (FDBRec->GetNeedUpdate(QStringLiteral("OFR_CD")) &&
          !rewrite("OFR_CD", DidQuoted(FDBRec->GetValue(QStringLiteral("OFR_CD"))),
                   "Błąd podczas aktualizacji zapisów na kurs (kod kursu)"))
        return;
      if (FDBRec->GetNeedUpdate(QStringLiteral("FRM_CD")) &&
          !rewrite("FRM_CD", QString::number(FDBRec->GetAsInteger(QStringLiteral("FRM_CD"))),
                   "Błąd podczas aktualizacji zapisów na kurs (forma kursu)"))
        return;
      if (FDBRec->GetNeedUpdate(QStringLiteral("CLOSING"))) {
        // Checked before the enrolments are rewritten; a refusal also undoes the course and form
        // updates made above.
        if (!CheckClosing())
          return fail(QStringLiteral("Błąd podczas aktualizacji zapisów na kurs (forma zakończenia)"));
        if (!rewrite("CLOSING", QString::number(FDBRec->GetAsInteger(QStringLiteral("CLOSING"))),
                     "Błąd podczas aktualizacji zapisów na kurs (forma zakończenia)"))
          return;
      }
      if (!FDBRec->InsertUpdateRecord(QStringLiteral("ID"))) {
        // The record writer has said why; what was typed stays on screen
        // and still to be saved.
        SQL::RollBack();
        FModified = true;
        btnSave->SetEnabled(FEditAccessRight);
        return;
      }
      if (!SQL::Commit()) return fail(QStringLiteral("Nieznany błąd podczas aktualizacji danych"));
    } catch (const std::exception&) {
      return fail(QStringLiteral("Nieznany błąd podczas aktualizacji danych"));
    }
    FAddedSimilar = false;
    if (LigGrid) LigGrid->Refresh();
    // In this mode the window returns to its caller. The mrOk result also tells CloseQuery that
    // the class is to be kept.
    if (UnitWinMode == uwmGPI) {
      SetModalResult(mrOk);
      return;
    }
    // Loads the stored row again, so the window goes on from what the database now holds.
    Reread();
    return;
  }

  // A new class, outside a transaction.
  ControlsToRecord();
  // Marks the fields the user did not touch too, so the defaults set for a new class are written
  // with the insert.
  FDBRec->MarkAllFields();
  const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  const QString code = FDBRec->GetValue(QStringLiteral("CODE"));
  // A code may be used once in a semester. The test uses UnitKey, so the record must already have
  // the values from the controls.
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UNITS"), UnitKey()) > 0) {
    MsgWarning(QStringLiteral("Istnieją już w semestrze <b>%1</b>||zajęcia o kodzie <b>%2</b>.||Zmień kod zajęć lub semestr")
                   .arg(TOOL_GetSemesterNameStr(sem), UnitCodeFromDB(code)));
    if (eCode->CanFocus()) eCode->SetFocus();
    return;
  }
  const int id = FDBRec->InsertUpdateRecord_GetID(false, QStringLiteral("ID"), true);
  // Nothing was inserted; the window stays in its adding state with what was typed.
  if (id < 0) return;
  // From here the copied meetings and teachers belong to a stored class, so CloseQuery must not
  // delete them.
  FAddedSimilar = false;
  FSaved = true;
  PositionList(id);
  if (UnitWinMode == uwmGPI) {
    SetModalResult(mrOk);
    return;
  }
  WinType = wtEdit;
  FDBRec->SetSQLWriteType(wtEdit);
  FDBRec->SetKey(UnitKey());
  Reread();
}

void TfrmDidUnitsAE::Reread() {
  // Key and semester are taken first because ReadFromTable replaces the record they come from.
  const QString key = UnitKey();
  const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  WinType = wtEdit;
  ReadFromTable(key, sem);
  FormShow();
}

void TfrmDidUnitsAE::PositionList(int AID) {
  if (!LigGrid) return;
  // Refreshed first, so that the new row can be found by the search.
  LigGrid->Refresh();
  const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  const QString id = QString::number(AID);
  // The values searched for must match the columns of the sorting in use: semester, code and ID
  // for the first, semester, course, form and ID for the second. Under another sorting the list is
  // refreshed without moving to the row.
  switch (LigGrid->CurrentSortSchemeIndex()) {
    case 0:
      LigGrid->Search(LigGrid->CurrentSortScheme(), {sem, FDBRec->GetValue(QStringLiteral("CODE")), id});
      break;
    case 1:
      LigGrid->Search(LigGrid->CurrentSortScheme(), {sem, FDBRec->GetValue(QStringLiteral("OFR_CD")),
                                                     FDBRec->GetValue(QStringLiteral("FRM_CD")).trimmed(), id});
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- a similar class

void TfrmDidUnitsAE::AddSimilar() {
  // Turns the open class into the draft of a new one: its meetings and teachers are copied in the
  // database under a new code, while the class itself is inserted only by Save. The source code is
  // read first, as the record takes the new one later.
  const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  const QString source = FDBRec->GetValue(QStringLiteral("CODE"));
  QString code;
  TOOL_GetNewUnitCode(sem, code);
  // Without a new code nothing has been touched yet, and the window goes on with the present
  // class.
  if (code.isEmpty()) return;
  FPainting = true;
  eCode->SetText(UnitCodeFromDB(code));
  FPainting = false;
  if (UnitWinMode == uwmNormal) {
    pcMain->SetActivePage(tsBasic);
    // The copied rows are stored under this code, so the user may not change it before the class
    // is saved.
    eCode->SetEnabled(false);
    eCode->SetHint(kSimilarHint);
    btnUnlock->SetVisible(false);
  }
  // Selects the rows of the source class, not of the new one.
  const QString from = QStringLiteral("SEM='%1' and UTS_CD=%2").arg(sem, DidQuoted(source));
  const QString audit = QStringLiteral(",%1,CURRENT_TIMESTAMP").arg(CurrentUser().UserCode());
  // Every row read again under the new code: the values as read, this user
  // and now as its creation.
  const auto copy = [&](const QString& ATable, const QString& AFields, const char* AStatement) {
    TDbTable t(ATable, QStringLiteral("ID,") + AFields + QStringLiteral(",CHANGE_USER,CHANGE_TIME"),
               QStringLiteral("ID"), from, QStringLiteral("ID"));
    t.SetTableMode(tmSimple);
    if (!t.SilientReadFromTable()) throw std::runtime_error("read");
    const QStringList names = AFields.split(u',');
    for (int row = 0; row < t.Count(); ++row) {
      QStringList values;
      // Column 0 is the ID, so field col stands at col + 1 and the two change columns follow the
      // last field. For the seven teacher fields these are columns 8 and 9, for the eleven of a
      // meeting 12 and 13.
      for (int col = 0; col < names.size(); ++col)
        values << (names[col] == QLatin1String("UTS_CD") ? DidQuoted(code)
                                                         : CopyLiteral(t.GetCellView_SL(row, col + 1).toString()));
      const QString changed =
          QStringLiteral(",%1,%2").arg(CopyLiteral(t.GetCellView_SL(row, names.size() + 1).toString()),
                                       CopyLiteral(t.GetCellView_SL(row, names.size() + 2).toString()));
      QString reply = SQLInsert(QString::fromLatin1(AStatement), ATable, AFields + kCopyAudit,
                                values.join(u',') + audit + changed);
      // Leaves the copy through the exception, so the handler below undoes the rows of both tables
      // together.
      if (!IsResultOK(reply)) throw std::runtime_error("insert");
    }
  };
  if (!SQL::BeginTransaction()) return;
  try {
    copy(QStringLiteral("D_UTSDAY"), kDaysCopy, "ID00840017");
    copy(QStringLiteral("D_UTSTCH"), kTeachersCopy, "ID00840018");
    if (!SQL::Commit()) throw std::runtime_error("commit");
  } catch (const std::exception&) {
    SQL::RollBack();
    return;
  }
  // The record takes the new code after the commit, and the filters follow, so the Load hook
  // brings the copies and no longer the rows of the source class.
  FDBRec->FieldByName(QStringLiteral("CODE"))->SetEachValue(code);
  const QString esc = QString(code).replace(u'\'', QStringLiteral("''"));
  MeetingsFilter = QStringLiteral("SEM='%1' and UTS_CD='%2'").arg(sem, esc);
  TeachersFilter = QStringLiteral("UT.SEM='%1' and UT.UTS_CD='%2'").arg(sem, esc);
  StudentsFilter = QStringLiteral("C.SEM='%1' and C.UTS_CD='%2'  and C.DEL='%3'").arg(sem, esc, Bool2Char(false));
  if (UnitEditorPageHooks.Load) UnitEditorPageHooks.Load(*this);
  // Sends the next Save down the insert path.
  WinType = wtAdd;
  FDBRec->SetSQLWriteType(wtAdd);
  if (UnitWinMode == uwmNormal) {
    btnSimilar->SetVisible(false);
    FModified = true;
  }
  ApplyEditRight();
  // Set last, once the copies are committed. If the window closes without a save, CloseQuery uses
  // it to delete them.
  FAddedSimilar = true;
}

// ---------------------------------------------------------------- closing, stepping

bool TfrmDidUnitsAE::CloseQuery() {
  if (!TLigForm::CloseQuery()) return false;
  const QString code = UnitCodeToDB(eCode->Text().trimmed(), true);
  const int sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed().toInt();
  // A class under a temporary code is kept only if the window was closed with OK.
  const bool dropTemporary = UnitWinMode == uwmGPI && !HiddenCODE.trimmed().isEmpty() && ModalResult() != mrOk;
  // Only a class that stays in the database can lack its meetings.
  if (!eCode->Text().trimmed().isEmpty() &&
      !CheckUnitMeetingsOnClose(FSaved && FRecPresent && !FAddedSimilar && !dropTemporary, code, sem, pcMain, LigGrid))
    return false;
  // Comes after the checks that can still refuse to close, so a window that stays open does not
  // lose its class. The cascade takes the dependent rows along.
  if (dropTemporary) {
    QString reply;
    SQLDeleteCascade(QStringLiteral("D_UNITS"), QString::number(sem) + QStringLiteral("{$}") + HiddenCODE, reply);
  }
  // The draft was never saved, so its copied meetings and teachers would stay behind without a
  // class.
  if (FAddedSimilar) {
    const QString where = QStringLiteral("SEM='%1' and UTS_CD=%2").arg(QString::number(sem), DidQuoted(code));
    for (const char* table : {"D_UTSDAY", "D_UTSTCH"}) SQL::Delete_Ign(QString::fromLatin1(table), where);
    FAddedSimilar = false;
  }
  return true;
}

// Moves the list to the neighbouring row and loads that class into the same window. Movement stays
// within the rows the grid holds in memory. FormShow does not run here, so the write type, page
// and focus are set at the end.
void TfrmDidUnitsAE::Step(bool ABackward) {
  if (UnitWinMode != uwmNormal || !LigGrid || LigGrid->CurrentSortSchemeIndex() < 0) return;
  // Loading another class replaces the record and the controls, so unsaved changes need the user's
  // consent first.
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
  const int row = LigGrid->CurrentRow();
  if (ABackward) {
    // Rows count from 1, so row 1 is the first in memory. The user is warned unless CacheBOF
    // holds.
    if (row <= 1) {
      if (!LigGrid->CacheBOF())
        MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w "
                                  "pamięci).||Można wyjść z okna wcisnąć PgUp i ponownie wejść do edycji"));
      return;
    }
    LigGrid->Prior();
  } else {
    // With 50 rows in memory, row 50 is the last one reachable; an empty cache stops here as well.
    if (LigGrid->CachedRowsCurrent() == 0 || row >= LigGrid->CachedRowsCurrent()) {
      MsgWarning(QStringLiteral("Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w "
                                "pamięci).||Można wyjść z okna wcisnąć PgDown i ponownie wejść do edycji"));
      return;
    }
    LigGrid->Next();
  }
  const QString id = LigGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  if (id.isEmpty()) return;
  // Loading must not throw the user off the page being browsed, so its index is kept and set again
  // below.
  const int page = pcMain->ActivePageIndex();
  WinType = wtEdit;
  ReadFromTable(QStringLiteral("ID=") + QString::number(id.toInt()), SemCODE);
  FDBRec->SetSQLWriteType(wtEdit);
  FSubCodes.clear();
  if (page >= 0) pcMain->SetActivePageIndex(page);
  if (auto* c = dynamic_cast<TWinControl*>(FindComponent(LastFocusedControl)); c && c->CanFocus()) c->SetFocus();
}

// ---------------------------------------------------------------- the list's insert and edit

void InstallUnitEditor() {
  // The semester's name of the editor's label and of the new code's
  // question: the semester dictionary's.
  SetSemesterNameHook([](int ACode, QString& AName) {
    // False is returned when the dictionary is missing, lacks the code or has a blank name, so a
    // name handed back is not empty.
    const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
    if (!dic || !dic->ContainsKey(ACode)) return false;
    AName = dic->GetByID(ACode)->Name.trimmed();
    return !AName.isEmpty();
  });
  // Opens the editor for the list, either on a new class or on its current row. Mode, write type
  // and grid are set before ReadFromTable, which uses the first two, and the class is loaded
  // before ShowModal, whose FormShow needs the record.
  UnitEditorHook = [](TFrameUnitsList* AFrame, bool AInsert) {
    TLigGrid* grid = AFrame->gUnits;
    auto* editor = Make<TfrmDidUnitsAE>(AFrame);
    editor->UnitWinMode = uwmNormal;
    editor->WinType = AInsert ? wtAdd : wtEdit;
    editor->LigGrid = grid;
    const QString id = grid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    // An insert passes an empty key, so the current row is not read and only the semester of the
    // list is used.
    editor->ReadFromTable(AInsert ? QString() : QStringLiteral("ID=") + QString::number(id.toInt()),
                          QString::number(AFrame->Semester()));
    editor->ShowModal();
    // Meetings and teachers are written as they are posted, not by the
    // record's save: the list shows them once the editor is gone.
    const bool relations = editor->RelationsChanged;
    editor->Free();
    if (relations) grid->Refresh();
  };
}
