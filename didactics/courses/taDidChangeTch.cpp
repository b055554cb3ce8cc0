/*
 * Writes one teacher into the manual course entries of a chosen set of students.
 * RunCourseTeacherEntry turns the student grid's selection into a condition on D_COURSES and opens
 * the wizard only when that condition finds manual entries. The window keeps the condition in
 * FCrsWhere and adds to it in each step: the semester grid groups by SEM, the course grid by
 * course and form within the current semester. Save puts the same parts together once more for a
 * single UPDATE. The test for a manual entry is spelled out in several places, and these have to
 * agree, or the counts shown would differ from the rows written.
 */
#include "didactics/courses/taDidChangeTch.h"

#include <QStringList>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/students/taDidGroupOps.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/units/taDidText.h"
#include "dictionaries/windows/WindowParts.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/Core.Exceptions.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Shared by the check of a typed code and by Save, so that both refuse an unknown teacher in the
// same words.
const QString kUnknownTeacher = QStringLiteral("Nie znaleziono prowadzącego o podanym kodzie.");

// An address hash as the entries store it: "0" when the user has none.
QString HashOrZero(const QString& AHash) { return AHash.trimmed().isEmpty() ? QStringLiteral("0") : AHash.trimmed(); }

// Grid and navigator are told of each other, since each needs the other: the buttons move the
// grid, and the grid reports its position. The handlers hold the grid's plain pointer, which is
// sound because they are stored in that same grid.
TLigNav* StepNavigator(TComponent* AOwner, TWinControl* AParent, const char* AName, TLigGrid* AGrid) {
  auto* nav = PlaceControl<TLigNav>(AOwner, AParent, AName, 2, 2, 5 * 29 + 110, 30);
  nav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                         NavBit(onbRefresh));
  AGrid->SetLigNavigator(nav);
  nav->SetLigGrid(AGrid);
  // Sorting reads again; the count is what the grid holds.
  AGrid->OnSortColumns = [AGrid](TObject*, TSortScheme*) { AGrid->Refresh(); };
  AGrid->OnDataCountRecords = [AGrid](TObject*, int& ACount) { ACount = AGrid->CachedRowsCurrent(); };
  return nav;
}

// The step's heading, its description and its grid's panel.
TLigPanel* StepPanel(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ATitle,
                     const char* ADescription) {
  auto* p = PlaceControl<TLigPanel>(AOwner, AParent, AName, 0, 0, 640, 420);
  // Both steps fill the client area, so they lie on top of each other and ShowStep has to keep
  // exactly one of them visible.
  p->SetAlign(alClient);
  // The joined name is a temporary that lives until the end of this call, so its constData may be
  // passed on but not kept in a variable.
  auto* title = PlaceControl<TLigLabel>(AOwner, p, (QByteArray(AName) + "Title").constData(), 10, 8, 600, 20);
  title->SetCaption(QString::fromUtf8(ATitle));
  title->Font().SetStyle(fsBold);
  auto* descr = PlaceControl<TLigLabel>(AOwner, p, (QByteArray(AName) + "Descr").constData(), 10, 30, 600, 16);
  descr->SetCaption(QString::fromUtf8(ADescription));
  return p;
}

}  // namespace

// The outer brackets hold the three OR parts together when the text is joined to others by AND.
// The leading blank matters as well: Save appends this straight after " and".
QString ManualEntryCondition() {
  return QStringLiteral(" (UTS_CD is %1 or UTS_CD='' or UTS_CD='      ')").arg(QStringLiteral("NULL"));
}

// The order counts. The bottom panel comes first, because UpdateSaveButton uses btnSave, and both
// steps must be built before the closing ShowStep, which touches their panels, the course grid and
// the teacher field.
void TfrmDidChangeTch::AfterConstruction() {
  TLigForm::AfterConstruction();
  BeginLoading();
  SetName(QStringLiteral("frmDidChangeTch"));
  SetCaption(QStringLiteral("Dydaktyka: wpis prowadzącego kurs"));
  SetBounds(0, 0, 660, 520);
  Position = poScreenCenter;
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 660, 40);
  pBottom->SetAlign(alBottom);
  btnBack = PlaceControl<TLigBitBtn>(this, pBottom, "btnBack", 170, 5, 100, 30);
  btnBack->SetCaption(QStringLiteral("&Wstecz"));
  btnBack->OnClick = [this](TObject*) { ShowStep(1); };
  btnNext = PlaceControl<TLigBitBtn>(this, pBottom, "btnNext", 275, 5, 100, 30);
  btnNext->SetCaption(QStringLiteral("&Dalej"));
  btnNext->OnClick = [this](TObject*) { ShowStep(2); };
  btnSave = PlaceControl<TLigBitBtn>(this, pBottom, "btnSave", 430, 5, 100, 30);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 540, 5, 100, 30);
  btnClose->SetCaption(QStringLiteral("&Zamknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  BuildStep1();
  BuildStep2();
  EndLoading();
  ShowStep(1);
}

// One row per semester with the number of its manual entries. ShowStep and Save later read the SEM
// cell of the current row by its column name.
void TfrmDidChangeTch::BuildStep1() {
  pStep1 = StepPanel(this, this, "pStep1", "Krok 1 - Semestr", "Wybór semestru dla operacji wpisu prowadzącego");
  ogSem = PlaceControl<TLigGrid>(this, pStep1, "ogSem", 10, 104, 620, 360);
  ogSem->SetGridColumns(QStringLiteral("SEM,COUNT"), QString(), QStringLiteral("Semestr,Ilość ręcznych wpisów"));
  // The first list is what the SELECT asks for, the second the names the grid knows the results
  // by, so COUNT(*) is reached as COUNT.
  ogSem->DefineSQL_Fields(QStringLiteral("SEM,COUNT(*)"), QStringLiteral("SEM,COUNT"));
  // The alias C is part of the contract with the caller, whose condition names columns such as
  // C.DEL.
  ogSem->SQL_Table = QStringLiteral("D_COURSES C");
  ogSem->SQL_GroupBy = QStringLiteral("SEM");
  ogSem->SQL_BaseFilter = ManualEntryCondition();
  ogSem->SetColWidth(QStringLiteral("SEM"), 140);
  ogSem->SetColWidth(QStringLiteral("COUNT"), 240);
  ogSem->DefineKeyColumns(QStringLiteral("SEM"));
  ogSem->SortSchemeList()->Clear();
  ogSem->SortSchemeList()->AddScheme(QStringLiteral("Wg semestru"), {"SEM"}, {"SEM"}, {"0"}, {dtInteger}, {sdAsc}, true);
  ogSem->QuietChangeSortScheme(0);
  ogSem->SetSelectingAllowed(false);
  navSem = StepNavigator(this, PlaceControl<TLigPanel>(this, pStep1, "pNavSem", 10, 68, 300, 34), "navSem", ogSem);
}

// One row per course and form. Besides the grid, this step holds the teacher field, the choice
// between overwriting and skipping, and the count label.
void TfrmDidChangeTch::BuildStep2() {
  pStep2 = StepPanel(this, this, "pStep2", "Krok 2 - Kurs", "Wybór kursu i jego formy dla operacji wpisu prowadzącego");
  auto* warn = PlaceControl<TLigLabel>(this, pStep2, "lWarning", 10, 50, 620, 16);
  warn->SetCaption(QStringLiteral("UWAGA: Wpis prowadzącego następuje TYLKO po kliknięciu przycisku ZAPISZ"));
  warn->Font().SetColor(clRed);
  ogOffer = PlaceControl<TLigGrid>(this, pStep2, "ogOffer", 10, 104, 620, 230);
  ogOffer->SetGridColumns(QStringLiteral("OFR_CD,FRM_CD,SNAME,COUNT"), QString(),
                          QStringLiteral("Kod kursu,Forma,Nazwa kursu,Ilość ręcznych wpisów"));
  ogOffer->DefineSQL_Fields(QStringLiteral("OFR_CD,FRM_CD,SNAME,COUNT(*)"), QStringLiteral("OFR_CD,FRM_CD,SNAME,COUNT"));
  // The left join keeps entries whose course code has no row in D_OFFER; they appear with an empty
  // name instead of dropping out of the list and the counts.
  ogOffer->SQL_Table = QStringLiteral("D_COURSES C left join D_OFFER O on (C.OFR_CD=O.CODE) ");
  ogOffer->SQL_GroupBy = QStringLiteral("OFR_CD, FRM_CD, SNAME");
  // Only a starting value: ShowStep(2) puts the filter of the chosen semester in its place before
  // it refreshes the grid.
  ogOffer->SQL_BaseFilter = QStringLiteral("UTS_CD is null and SEM is null");
  ogOffer->SetColWidth(QStringLiteral("OFR_CD"), 110);
  ogOffer->SetColWidth(QStringLiteral("FRM_CD"), 100);
  ogOffer->SetColWidth(QStringLiteral("SNAME"), 180);
  ogOffer->SetColWidth(QStringLiteral("COUNT"), 140);
  ogOffer->DefineKeyColumns(QStringLiteral("OFR_CD,FRM_CD"));
  ogOffer->SortSchemeList()->Clear();
  ogOffer->SortSchemeList()->AddScheme(QStringLiteral("Wg kursu"), {"OFR_CD", "FRM_CD", "SNAME"},
                                       {"OFR_CD", "FRM_CD", "SNAME"}, {" ", "0", " "},
                                       {dtString, dtInteger, dtString}, {sdAsc, sdAsc, sdAsc}, true);
  ogOffer->QuietChangeSortScheme(0);
  // Moving to another row and reading the grid again can both change the number shown, so both
  // events renew the label.
  ogOffer->OnCurrentRowChange = [this](TObject*) { UpdateCountText(); };
  ogOffer->OnAfterRefresh = [this](TObject*) { UpdateCountText(); };
  navOffer = StepNavigator(this, PlaceControl<TLigPanel>(this, pStep2, "pNavOffer", 10, 68, 300, 34), "navOffer", ogOffer);

  const auto label = [this](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
    auto* l = PlaceControl<TLigLabel>(this, pStep2, AName, ALeft, ATop, AWidth, 16);
    l->SetCaption(QString::fromUtf8(ACaption));
    return l;
  };
  eTchCd = DidCaptioned<TLigEdit>(this, pStep2, "eTchCd", "Kod nauczyciela:", 10, 344, 100, 22, 140);
  eTchCd->SetCtX(140);
  eTchCd->SetCharCase(ecUpperCase);
  // Eight characters is also the width of the blank TCH_CD that Save treats as no teacher.
  eTchCd->SetMaxLength(8);
  // Typing only switches the save button. The code is looked up on leaving the field or on Enter,
  // so the name and FTchDeg may lag behind the text until then; Save looks the code up again for
  // this reason.
  eTchCd->OnChange = [this](TObject*) { UpdateSaveButton(); };
  eTchCd->OnExit = [this](TObject*) { TeacherCodeEntered(); };
  eTchCd->OnKeyDown = [this](TObject*, Word& AKey, TShiftState) {
    if (AKey == VK_RETURN) TeacherCodeEntered();
  };
  btnTeacher = PlaceControl<TLigBitBtn>(this, pStep2, "btnTeacher", 254, 343, 24, 24);
  btnTeacher->SetCaption(QStringLiteral("..."));
  btnTeacher->SetHint(QStringLiteral("Wybierz prowadzącego z listy"));
  btnTeacher->OnClick = [this](TObject*) { PickTeacher(); };
  lTeacher = label("lTeacher", "", 150, 370, 480);
  label("lMode", "Jeśli rekord już zawiera wpis nauczyciela :", 10, 396, 300);
  auto* modes = PlaceControl<TLigPanel>(this, pStep2, "pModes", 310, 392, 320, 24);
  rbOverwrite = PlaceControl<TLigRadioButton>(this, modes, "rbOverwrite", 0, 2, 140, 20);
  rbOverwrite->SetCaption(QStringLiteral("nadpisz wartość"));
  rbSkip = PlaceControl<TLigRadioButton>(this, modes, "rbSkip", 150, 2, 140, 20);
  rbSkip->SetCaption(QStringLiteral("pomiń rekord "));
  label("lScope", "Operacja wpisania nauczyciela obejmie", 10, 426, 240);
  lCount = label("lCount", "", 252, 426, 200);
  lCount->Font().SetStyle(fsBold);
}

// The condition has to be stored before ShowStep and the filters use it. The teacher, the degree
// and the mode are reset each time, so a second opening doesn't start with the choice of the
// first.
int TfrmDidChangeTch::ShowModal(const QString& ACrsWhere) {
  FCrsWhere = ACrsWhere;
  DidDictionaryColumn(ogSem, QStringLiteral("SEM"), QStringLiteral("DIC_SEM"), false, false);
  DidDictionaryColumn(ogOffer, QStringLiteral("FRM_CD"), QStringLiteral("DIC_CRSFRM"), false, true);
  const QString base = ManualEntryCondition();
  ogSem->SQL_BaseFilter = base;
  // An empty condition leaves only the test for manual entries, which then covers the entries of
  // all students. RunCourseTeacherEntry never passes an empty one.
  ogSem->SetSQL_Filter(FCrsWhere.trimmed().isEmpty() ? base : FCrsWhere + QStringLiteral(" and ") + base);
  ShowStep(1);
  rbOverwrite->SetChecked(true);
  eTchCd->SetText(QString());
  FTchDeg = QStringLiteral("0");
  lTeacher->SetCaption(QString());
  // Called directly, so that the button's state doesn't depend on whether clearing the field
  // raised OnChange.
  UpdateSaveButton();
  return TLigForm::ShowModal();
}

// Step 2 reads its courses anew at every entry, because the semester may have been changed in step
// 1. Going back reads nothing.
void TfrmDidChangeTch::ShowStep(int AStep) {
  if (AStep == 2) {
    WaitStart(QStringLiteral("Odczyt danych..."));
    // A local guard ends the waiting state at the close of this block, also when the refresh
    // throws.
    struct TEnd {
      ~TEnd() { WaitEnd(); }
    } end;
    FSem = ogSem->CachedRowsCurrent() > 0 ? ogSem->GetCurrentRowCell(QStringLiteral("SEM")).trimmed() : QString();
    // No semester (no manual entries): a number that matches no row.
    const QString sem = FSem.isEmpty() ? QStringLiteral("-1") : QString::number(FSem.toInt());
    // For semester 3 this gives ((UTS_CD is NULL or ...) and (SEM = '3')). The number went through
    // toInt, so no text from the grid reaches the SQL.
    const QString base =
        QStringLiteral("((UTS_CD is %1 or UTS_CD='' or UTS_CD='      ') and (SEM = '%2'))").arg(QStringLiteral("NULL"), sem);
    ogOffer->SQL_BaseFilter = base;
    ogOffer->SetSQL_Filter(FCrsWhere.trimmed().isEmpty() ? base : FCrsWhere + QStringLiteral(" and ") + base);
    ogOffer->Refresh();
  }
  // Any value other than 2 counts as step 1, so FStep holds only 1 or 2 and exactly one panel is
  // shown.
  FStep = AStep == 2 ? 2 : 1;
  pStep1->SetVisible(FStep == 1);
  pStep2->SetVisible(FStep == 2);
  btnBack->SetEnabled(FStep == 2);
  btnNext->SetEnabled(FStep == 1);
  btnSave->SetVisible(FStep == 2);
  UpdateCountText();
  UpdateSaveButton();
}

// Polish has three forms, picked by the last digit and, for the teens, the last two. 22 ends in 2
// and gives "22 kursy"; 12 and 112 both leave 12 after % 100 and give "kursów"; 0, 5 and 21 fall
// through to "kursów" as well.
QString TfrmDidChangeTch::CountText(int ACount) {
  if (ACount == 1) return QStringLiteral("1 kurs");
  const int tens = ACount % 100;
  const int ones = ACount % 10;
  if (ones >= 2 && ones <= 4 && !(tens >= 12 && tens <= 14)) return QStringLiteral("%1 kursy").arg(ACount);
  return QStringLiteral("%1 kursów").arg(ACount);
}

void TfrmDidChangeTch::UpdateCountText() {
  // The grid's events are connected in BuildStep2 before the label exists, so an early event must
  // find its way out here.
  if (!lCount || !ogOffer) return;
  // The number is that of the current row. An empty grid has no row to ask and shows "0 kursów".
  const int n = ogOffer->CachedRowsCurrent() > 0 ? ogOffer->GetCurrentRowCell(QStringLiteral("COUNT")).trimmed().toInt() : 0;
  lCount->SetCaption(CountText(n));
}

void TfrmDidChangeTch::UpdateSaveButton() {
  // Only a blank code disables saving; whether the code is known is settled in Save. The teacher
  // field is used unchecked, so it must exist before the first call.
  if (btnSave) btnSave->SetEnabled(!eTchCd->Text().trimmed().isEmpty());
}

void TfrmDidChangeTch::ShowTeacher(const QString& ACode, const QString& ADegree, const QString& AName,
                                   const QString& AForename) {
  eTchCd->SetText(ACode.trimmed());
  // A teacher without a degree is kept as "0", the same value the field has when no teacher is
  // set; Save writes it to TDEG.
  FTchDeg = ADegree.trimmed().isEmpty() ? QStringLiteral("0") : ADegree.trimmed();
  QStringList parts;
  // Blank parts are left out, so a missing degree name leaves no gap in front of the name.
  for (const QString& p : {TOOL_GetDegreeName(FTchDeg).trimmed(), AName.trimmed(), AForename.trimmed()})
    if (!p.isEmpty()) parts << p;
  lTeacher->SetCaption(parts.join(u' '));
}

bool TfrmDidChangeTch::TeacherCodeEntered() {
  const QString code = eTchCd->Text().trimmed();
  // The old name and degree go first, so an unknown code can't leave the previous teacher's data
  // standing beside it. The typed text itself stays for correction.
  lTeacher->SetCaption(QString());
  FTchDeg = QStringLiteral("0");
  if (code.isEmpty()) return true;
  QString name, forename, degree;
  if (!TOOL_GetTeacherNameByCode(code, name, forename, degree)) {
    MsgWarning(kUnknownTeacher);
    return false;
  }
  ShowTeacher(code, degree, name, forename);
  return true;
}

void TfrmDidChangeTch::PickTeacher() {
  QString code;
  // With no hook installed, a cancelled list or a blank answer, the teacher entered so far is left
  // as it is.
  if (!PickTeacherHook || !PickTeacherHook(code) || code.trimmed().isEmpty()) return;
  eTchCd->SetText(code.trimmed());
  // A picked code takes the same way as a typed one, so its name and degree come from the same
  // lookup.
  TeacherCodeEntered();
  UpdateSaveButton();
}

// Checks the teacher, collects the chosen courses, builds the condition and sends one UPDATE.
// Besides the number written and -1 for a refusal or failure, it returns 0 when no course was
// chosen. The window stays open afterwards.
int TfrmDidChangeTch::Save() {
  const QString code = eTchCd->Text().trimmed();
  QString name, forename, degree;
  if (code.isEmpty() || !TOOL_GetTeacherNameByCode(code, name, forename, degree)) {
    FTchDeg = QStringLiteral("0");
    MsgWarning(kUnknownTeacher);
    return -1;
  }
  // Besides the label this sets FTchDeg to the degree just read, which the UPDATE below writes
  // next to the code.
  ShowTeacher(code, degree, name, forename);
  // The semester as step 1 stands now; the courses chosen in step 2 (the
  // current one when none is marked).
  const QString sem =
      ogSem->CachedRowsCurrent() > 0 ? ogSem->GetCurrentRowCell(QStringLiteral("SEM")).trimmed() : QString();
  QString courses;
  if (!sem.isEmpty() && ogOffer->CachedRowsCurrent() > 0) {
    const QString where = ogOffer->SQL_SelectionWhere();
    TDbTable t(QStringLiteral("D_COURSES C"), QStringLiteral("OFR_CD,FRM_CD"), QStringLiteral("OFR_CD,FRM_CD"), where,
               QStringLiteral("OFR_CD,FRM_CD"), false, QStringLiteral("OFR_CD,FRM_CD"));
    if (!t.ReadFromTable(QStringLiteral("Przygotowywanie danych"), drmNormal)) {
      MsgError(QStringLiteral("Wpis prowadzącego nie powiódł się!"));
      return -1;
    }
    // Each row adds one alternative with " or " in front, for example " or (OFR_CD='X' and
    // FRM_CD=2)".
    for (int r = 0; r < t.Count(); ++r) {
      const QString ofr = t.GetField(r, QStringLiteral("OFR_CD"));
      const QString frm = t.GetField(r, QStringLiteral("FRM_CD")).trimmed();
      courses += QStringLiteral(" or (OFR_CD=%1 and FRM_CD=%2)").arg(DidQuoted(ofr), QString::number(frm.toInt()));
    }
    // Cuts the four characters of the first " or ". When no row was read the text is empty, remove
    // does nothing, and the test below ends the save.
    courses.remove(0, 4);
  }
  // Nothing chosen (no manual entries in the steps): nothing to write.
  if (courses.isEmpty()) {
    MsgInfo(QStringLiteral("Wpisano prowadzącego w %1 rekordach.").arg(0));
    return 0;
  }
  // Only the manual entries, as the steps count them; "pomiń rekord "
  // leaves the entries that have a teacher.
  QString where = FCrsWhere.trimmed().isEmpty() ? QStringLiteral("(1=1)") : FCrsWhere;
  where += QStringLiteral(" and SEM=%1 and (%2) ").arg(QString::number(sem.toInt()), courses);
  // In skip mode a null, an empty and an all-blank code count as no teacher. With "nadpisz
  // wartość" this part is missing and a teacher already there is replaced.
  if (rbSkip->Checked()) where += QStringLiteral(" and (TCH_CD is NULL or TCH_CD='' or TCH_CD='        ')");
  where += QStringLiteral(" and") + ManualEntryCondition();
  // The condition now joins students, semester, courses and the manual test by AND. The brackets
  // around the course list are essential: AND binds tighter than OR, so without them the second
  // course would match regardless of student and semester.
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("TCH_CD"), code);
  set.Put(QStringLiteral("TDEG"), FTchDeg.trimmed());
  set.Put(QStringLiteral("CHANGE_IP"), HashOrZero(CurrentUser().OuterHashIP));
  set.Put(QStringLiteral("CHANGE_IP_X"), HashOrZero(CurrentUser().LocalHashIP));
  const int n = set.UpdateCount(QStringLiteral("D_COURSES C"), where, tfWithFooter);
  // The value -2 stands for a missing permission and has its own message, so it must be tested
  // before the general check for negative numbers.
  if (n == -2) {
    MsgWarning(PermissionErrorText(QStringLiteral("D_COURSES")));
    return -1;
  }
  if (n < 0) {
    MsgError(QStringLiteral("Wpis prowadzącego nie powiódł się!"));
    return -1;
  }
  MsgInfo(QStringLiteral("Wpisano prowadzącego w %1 rekordach.").arg(n));
  // UTS_CD is not among the columns written, so the entries remain manual: they stay in the list
  // and can be given another teacher by a further save.
  ogOffer->Refresh();
  return n;
}

// Works in two parts: the inner block builds and tests the condition under the hourglass cursor,
// and the wizard opens after it. The block's end restores the cursor on every way out, before the
// modal window shows.
void RunCourseTeacherEntry(TComponent* AOwner, TLigGrid* AStudents) {
  QString where;
  {
    Screen->SetCursor(crHourGlass);
    struct TRestore {
      ~TRestore() { Screen->SetCursor(crDefault); }
    } restore;
    // The marked students, or the current one when none is marked.
    const TDidGroupOperation op(AStudents, QStringLiteral("Wpis prowadzącego kurs"));
    std::unique_ptr<TDbTable> t =
        op.Selection(QStringLiteral("S.ID"), QStringLiteral("S.UNV,S.ALBUM,S.DEGNO"), QStringLiteral("Odczyt danych"), QStringLiteral("S.ID"));
    // Without a selection there is nothing to go on, and the function ends with no message of its
    // own.
    if (!t) return;
    QStringList students;
    // A student is identified by three numbers together, as in (UNV=1 and ALBUM=9 and DEGNO=1). A
    // cell that isn't a number becomes 0; for the album, the ALBUM > 0 test below then rules the
    // student out.
    for (int r = 0; r < t->Count(); ++r)
      students << QStringLiteral("(UNV=%1 and ALBUM=%2 and DEGNO=%3)")
                      .arg(t->GetField(r, QStringLiteral("UNV")).trimmed().toInt())
                      .arg(t->GetField(r, QStringLiteral("ALBUM")).trimmed().toInt())
                      .arg(t->GetField(r, QStringLiteral("DEGNO")).trimmed().toInt());
    // No student read means none chosen, never every student's entries.
    if (students.isEmpty()) {
      MsgInfo(QStringLiteral("Zaznaczeni studenci nie mają żadnych \"ręcznych\" wpisów."));
      return;
    }
    // These limits apply to all the students, which is why the OR list is put in brackets before
    // they are joined on. Entries marked as deleted are left out here, and so from the wizard too,
    // which gets this same condition.
    const QString tail = QStringLiteral("(ALBUM > 0) and (C.DEL='%1')").arg(Bool2Char(false));
    where = QStringLiteral("(") + students.join(QStringLiteral(" or ")) + QStringLiteral(") and ") + tail;
    const int manual = SQL::Count(QStringLiteral("C.ID"), QStringLiteral("D_COURSES C"),
                                  where + QStringLiteral(" and (C.UTS_CD is NULL or C.UTS_CD='' or C.UTS_CD='      ')"));
    // Zero or a negative count ends here, so the wizard isn't opened with nothing to offer.
    if (manual <= 0) {
      MsgInfo(QStringLiteral("Zaznaczeni studenci nie mają żadnych \"ręcznych\" wpisów."));
      return;
    }
  }
  // The guard frees the window also when ShowModal throws.
  TFreeOnExit<TfrmDidChangeTch> wizard(Make<TfrmDidChangeTch>(AOwner));
  wizard.Form->ShowModal(where);
  // The list is read again after every closing, whether or not something was saved, as the
  // wizard's result is not looked at.
  AStudents->Refresh();
}
