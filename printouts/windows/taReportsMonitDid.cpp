/*
 * Runs the parameter window for a MONIT_DID tag. ShowModal turns the tag's TYPE into a kind from a
 * registry, then either builds the printout at once or prepares a page and shows the window, whose
 * OK button starts the same builder. Builders take their options from FMonitParams through the
 * Read... methods and from the page's controls, so FMonitParams must be filled before ShowModal.
 * The pass-record page keeps its choices in string lists parallel to its list boxes, and each
 * change passes through UpdateActions, which sets what is enabled.
 */
#include "printouts/windows/taReportsMonitDid.h"

#include <algorithm>

#include "Components/controls/LigControls.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DidUnits.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "middletier/DataModel.G.Settings.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "printouts/windows/Printouts.TeacherKinds.h"
#include "platform/core/Messages.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taTools_DidPick.h"

namespace {

// Indexed by TMonitDidType, so the names must stay in the order of the enum and match its count up
// to mdtAbort. A member added in one place alone would shift the later names or make the loop in
// MonitDidTypeByName read past the end.
const char* const kTypeNames[] = {
    "LISTA_Z_GRIDA", "PROTOKOL_ZAL",  "REJESTR_DOK",     "NAUCZYCIELE_PLAN", "DZIENNICZEK_ZAJ",  "ZLECENIE_GODZ",
    "OG_PLAN_ZAJ",   "SIATKA_GODZ_PLC", "OG_PLAN_ZAJ_PR", "LISTA_KURSOW",     "LISTA_BRAKOW",     "UCZESTNICY_KURSU",
    "UCZESTNICY_ZAJEC", "SUPLEMENT",   "EWD_EVENTS",      "EWD_ACTIONS",      "TOK_STUDIOW",      "LISTA_SREDNICH",
    "MULTI_SEM_SR",  "DZIENNIK_STUDENTA", "OSTATNIA_PRAKTYKA", "PRAKTYKI_W_OKRESIE", "DLUG_PUNKTOWY",
    "SREDNIE_Z_SEM", "SKR_PRZEBIEG_STUD", "PENSUM", "ZLECENIA", "STATSTYKI_OCEN", "RAMOWKA", "STATSTYKI_OCEN_2"};

// The map is created on the first call, so kinds can be registered during static initialisation
// whatever the order of the source files.
std::map<TMonitDidType, TMonitDidKind>& Kinds() {
  static std::map<TMonitDidType, TMonitDidKind> kinds;
  return kinds;
}

QString Many() { return QStringLiteral("Dozwolony jest wybór [b]tylko jednej[/b] pozycji z listy %1.").arg(QStringLiteral("semestrów")); }

// The click handler is copied into the button's event and the sender is dropped, so callers pass
// plain lambdas without arguments.
TLigBitBtn* Button(TComponent* AOwner, TWinControl* AParent, const char* AName, const QString& ACaption, int ALeft,
                   int ATop, int AWidth, std::function<void()> AClick) {
  auto* b = PlaceControl<TLigBitBtn>(AOwner, AParent, AName, ALeft, ATop, AWidth, 24);
  b->SetCaption(ACaption);
  b->OnClick = [AClick](TObject*) { AClick(); };
  return b;
}

TLigLabel* Label(TComponent* AOwner, TWinControl* AParent, const char* AName, const QString& ACaption, int ALeft,
                 int ATop, int AWidth = 150) {
  auto* l = PlaceControl<TLigLabel>(AOwner, AParent, AName, ALeft, ATop, AWidth, 16);
  l->SetCaption(ACaption);
  return l;
}

// Each item's key is its position as text, so Key() on such a combo returns "0", "1" and so on.
// The order of AItems therefore fixes the option values that the Read... methods see. The first
// item starts selected.
TLigComboBox* Combo(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
                    const QStringList& AItems) {
  auto* c = PlaceControl<TLigComboBox>(AOwner, AParent, AName, ALeft, ATop, AWidth, 22);
  for (int i = 0; i < AItems.size(); ++i) c->AddItem(AItems[i], QString::number(i));
  if (!AItems.isEmpty()) c->SetItemIndex(0);
  return c;
}

TLigCheckBox* Check(TComponent* AOwner, TWinControl* AParent, const char* AName, const QString& ACaption, int ALeft,
                    int ATop, int AWidth, bool AChecked) {
  auto* c = PlaceControl<TLigCheckBox>(AOwner, AParent, AName, ALeft, ATop, AWidth, 18);
  c->SetCaption(ACaption);
  c->SetChecked(AChecked);
  return c;
}

// Names and keys come as two CRLF-separated texts paired by position. Surplus entries of the
// longer one are dropped. Empty lines are skipped in each text separately, so a blank line in just
// one of them would pair the later names with wrong keys.
void FillCombo(TLigComboBox* ACombo, const QString& ANames, const QString& AKeys) {
  ACombo->Clear();
  const QStringList names = ANames.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  const QStringList keys = AKeys.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (int i = 0; i < names.size() && i < keys.size(); ++i) ACombo->AddItem(names[i], keys[i].trimmed());
}

// Nothing selected and an empty key both read as "0", the value this window uses for "not chosen".
// Callers can compare or convert the result without a special case.
QString Key(TLigComboBox* ACombo) {
  const QString k = ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey().trimmed();
  return k.isEmpty() ? QStringLiteral("0") : k;
}

}  // namespace

TMonitDidType MonitDidTypeByName(const QString& AType) {
  for (int i = 0; i < int(mdtAbort); ++i)
    if (AType == QLatin1String(kTypeNames[i])) return TMonitDidType(i);
  return mdtAbort;
}

QString MonitDidTypeName(TMonitDidType AType) {
  return AType >= 0 && AType < mdtAbort ? QString::fromLatin1(kTypeNames[AType]) : QString();
}

// Registering a type again replaces its earlier kind.
void RegisterMonitDidKind(TMonitDidType AType, TMonitDidKind AKind) { Kinds()[AType] = std::move(AKind); }

// The pointer refers into the map. It stays valid when other kinds are added, but registering the
// same type again changes the kind behind it.
const TMonitDidKind* MonitDidKind(TMonitDidType AType) {
  const auto it = Kinds().find(AType);
  return it == Kinds().end() ? nullptr : &it->second;
}

// ------------------------------------------------------------ the window

TfrmMonitDid::TfrmMonitDid(TComponent* AOwner) : TLigForm(AOwner) {
  // The window starts with just the button bar; the pages are added later by a kind's PreparePage,
  // which may also change the size and caption.
  SetCaption(QStringLiteral("Określenie parametrów wydruku"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetClientWidth(632);
  SetClientHeight(463);
  pButtons = Make<TLigPanel>(this);
  pButtons->SetName(QStringLiteral("pButtons"));
  pButtons->SetParent(this);
  pButtons->SetAlign(alBottom);
  pButtons->SetHeight(40);
  btnOK = Button(this, pButtons, "btnOK", QStringLiteral("OK"), 420, 8, 95, [this] { aOKExecute(); });
  btnOK->SetDefault(true);
  btnCancel = Button(this, pButtons, "btnCancel", QStringLiteral("Anuluj"), 525, 8, 95, [this] { btnCancelClick(); });
  btnCancel->Cancel = true;
}

TfrmMonitDid::~TfrmMonitDid() = default;

// The first matching line wins, and lines without "=" are skipped. The split is at the first "=",
// so a value may itself contain one: name="A=B" gives A=B. The value is not trimmed, so a blank
// before the opening quote keeps the quotes in place.
QString MonitParamText(const QStringList& AParams, const QString& AName) {
  const QString name = AName.trimmed();
  for (const QString& line : AParams) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0) continue;
    QString v = line.mid(eq + 1);
    // The header gives quoted values with their quotes.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    return v;
  }
  return QString();
}

QString TfrmMonitDid::ParamText(const QString& AName) const { return MonitParamText(FMonitParams, AName); }

// Text that is not a whole number in range gives 0, so "12x" reads as 0 and not 12. Callers can't
// tell that from a real 0.
int TfrmMonitDid::ParamInt(const QString& AName) const {
  bool ok = false;
  const int v = ParamText(AName).trimmed().toInt(&ok);
  return ok ? v : 0;
}

bool TfrmMonitDid::ParamBool(const QString& AName) const { return Char2Bool(ParamText(AName).trimmed()); }

bool TfrmMonitDid::ParamDBCharTrue(const QString& AName) const {
  return ParamText(AName).trimmed().compare(DBCharTrue(), Qt::CaseInsensitive) == 0;
}

// The three overloads leave the target as it was when the parameter is absent, so the caller's
// default survives. An empty value, such as NAME= or NAME="", counts as absent too and can't be
// used to clear a default.
void TfrmMonitDid::IfPresent(const QString& AName, QString& ATarget) const {
  if (ParamPresent(AName)) ATarget = ParamText(AName);
}
void TfrmMonitDid::IfPresent(const QString& AName, bool& ATarget) const {
  if (ParamPresent(AName)) ATarget = ParamBool(AName);
}
void TfrmMonitDid::IfPresent(const QString& AName, int& ATarget) const {
  if (ParamPresent(AName)) ATarget = ParamInt(AName);
}

// The flag texts are tested before the table, so a text equal to one of them takes the flag
// meaning even if the table also lists it. Whole texts are compared, not prefixes: "SEMNO-UTS"
// can't be taken for "SEMNO". An unknown text warns the user, but the printout goes on unsorted
// with csNone.
TCourseSortType TfrmMonitDid::SortTypeFromText(const QString& AText) {
  const QString v = UpperCasePL(AText).trimmed();
  const auto is = [&](const QString& AOther) { return v.compare(AOther, Qt::CaseInsensitive) == 0; };
  if (v.isEmpty()) return csNone;
  if (is(DBCharTrue())) return csClosingDesc;
  if (is(DBCharFalse())) return csNone;
  static const std::pair<const char*, TCourseSortType> table[] = {
      {"CLOSING", csClosingDesc},     {"C", csChronological},         {"S", csSemno},
      {"SEMNO", csSemno},             {"SEM", csSemester},            {"OFR", csOfferCode},
      {"UTS", csUnitCode},            {"SEMNO-UTS", csSemnoUnitCode}, {"SEMNO-OFR", csSemnoOfferCode},
      {"ALPHA", csSemester},          {"SEMNOLO-OFR", csSemnoLoReverse}, {"SEMNOLO-OFR-ASC", csSemnoLo}};
  for (const auto& [text, type] : table)
    if (is(QString::fromLatin1(text))) return type;
  MsgWarning(QStringLiteral("Nieznane sortowanie w znaczniku PROTOKOL_ZAL: <b>") + v + QStringLiteral("</b>"));
  return csNone;
}

// Three parameter names are tried in turn and the first with a value decides. A plain true flag in
// EXAMS_FIRST becomes csClosingDesc through SortTypeFromText.
TCourseSortType TfrmMonitDid::ReadSortType() const {
  QString v = ParamText(QStringLiteral("SORT_TYPE"));
  if (v.isEmpty()) v = ParamText(QStringLiteral("SortType"));
  if (v.isEmpty()) v = ParamText(QStringLiteral("EXAMS_FIRST"));
  return SortTypeFromText(v);
}

// The result is twice the language's position in the enum, plus 1 for long titles. With
// LANG_VERSION=E and a true LONG_TITLE it is 2 + 1 = 3; with neither language parameter nor
// LONG_TITLE it is 0.
int TfrmMonitDid::ReadTitleFormat() const {
  enum { pl, en, bi, de, fr } lang = pl;
  const QString version = ParamText(QStringLiteral("LANG_VERSION")).trimmed();
  // LANG_VERSION, once it has a value, shuts out ENGLISH_VERSION even if its first letter is not
  // recognised; the language then stays Polish.
  if (!version.isEmpty()) {
    const QChar c = version.at(0).toUpper();
    // Only the first letter counts, in either case. Both G and N select German.
    if (c == u'E') lang = en;
    else if (c == u'G' || c == u'N') lang = de;
    else if (c == u'F') lang = fr;
    else if (c == u'B') lang = bi;
  } else {
    const QString english = ParamText(QStringLiteral("ENGLISH_VERSION")).trimmed();
    if (!english.isEmpty()) {
      if (english.left(1).compare(DBCharTrue(), Qt::CaseInsensitive) == 0) lang = en;
      else if (english.left(1).compare(QStringLiteral("B"), Qt::CaseInsensitive) == 0) lang = bi;
    }
  }
  bool longTitle = false;
  IfPresent(QStringLiteral("LONG_TITLE"), longTitle);
  // Indexed by the lang enum, so the two must keep the same order.
  static const int shortForm[] = {0, 2, 4, 6, 8};
  return shortForm[lang] + (longTitle ? 1 : 0);
}

// Defaults are set first, because IfPresent writes only the parameters the tag gives.
void TfrmMonitDid::ReadCoursesParams(TCoursesParams& AParams) const {
  AParams.SetDefaults();
  IfPresent(QStringLiteral("LONG_TEACHER"), AParams.LongTeacherName);
  IfPresent(QStringLiteral("GET_DEF_TEACHER"), AParams.DefTeacher);
  IfPresent(QStringLiteral("SEM_STATUS"), AParams.SemStatus);
  IfPresent(QStringLiteral("SKIP_FAIL_SEM"), AParams.SkipFailedSemesters);
  // The combo exists only once the pass-record page is built; without it CourseFrom keeps its
  // default. The clamp keeps the cast within 0 to 2, the positions of the combo's three items.
  if (cbFrameCourses) AParams.CourseFrom = TFrameCourse(std::clamp(Key(cbFrameCourses).toInt(), 0, 2));
  AParams.CourseSortType = ReadSortType();
  AParams.TitleFormat = ReadTitleFormat();
}

// Although const, this writes static fields shared by the whole program. Clear comes first so that
// options of an earlier printout don't carry over to parameters this tag leaves out.
void TfrmMonitDid::ReadCourseDetailParams() const {
  TCourseDetailParams::Clear();
  IfPresent(QStringLiteral("MARKS_FORMAT"), TCourseDetailParams::MarksFormat);
  IfPresent(QStringLiteral("CP_FORMAT"), TCourseDetailParams::CPFormat);
  IfPresent(QStringLiteral("HR_FORMAT"), TCourseDetailParams::HRFormat);
  IfPresent(QStringLiteral("ALL_MARKS"), TCourseDetailParams::AllMarks);
  IfPresent(QStringLiteral("PROF_PRACT_FRM_CD"), TCourseDetailParams::ProfPractFrmCd);
  IfPresent(QStringLiteral("PROF_PRACT_SKIP"), TCourseDetailParams::ProfPractSkip);
  IfPresent(QStringLiteral("ALLOW_MULTIPLE_PASS"), TCourseDetailParams::AllowMultiplePass);
  IfPresent(QStringLiteral("SELECTED_SEM_FIRST"), TCourseDetailParams::SelectedSemFirst);
  // Without the pass-record page there is no status choice, and 0 stands for the combo's first
  // item, all courses.
  TCourseDetailParams::CoursesStatus = cbCoursesStatus ? short(Key(cbCoursesStatus).toInt()) : 0;
  TCourseDetailParams::CollisionTest =
      TCourseDetailParams::CollisionTestFromText(ParamText(QStringLiteral("COLLISION_TEST")));
  TCourseDetailParams::EmptyMeansPositive = TSettings::GetBool(QStringLiteral("EMPTY_MEANS_POSITIVE"));
}

// Reads the shared CollisionTest, so ReadCourseDetailParams must have run for this tag before it.
// A CollisionTest of 2 rules out merging, even for the supplement.
bool TfrmMonitDid::MergeForms(bool ASuplement) const {
  return (ASuplement || ParamBool(QStringLiteral("ECTS_MODE"))) && TCourseDetailParams::CollisionTest != 2;
}

// Sets no defaults itself: a field whose parameter is absent keeps what the caller's record held.
void TfrmMonitDid::ReadSuplementParams(TSuplementParams& P) const {
  IfPresent(QStringLiteral("PRACT_FORMAT"), P.PracticeFormat);
  IfPresent(QStringLiteral("PRIZE_FORMAT"), P.PrizeFormat);
  IfPresent(QStringLiteral("SCI_CIRCLE_FORMAT"), P.AcademicCircleFormat);
  IfPresent(QStringLiteral("STUDENT_EWD_FORMAT"), P.StudentEventFormat);
  IfPresent(QStringLiteral("PREV_UNV_FORMAT"), P.PrevUnvFormat);
  IfPresent(QStringLiteral("PREV_UNV_LANG_FORMAT"), P.PrevUnvLangFormat);
  IfPresent(QStringLiteral("OPTIONAL_OFFER_BLOCKS"), P.OptionalBlocks);
  // MonitParamText takes off just the outer pair of quotes, so a list of quoted codes still holds
  // inner ones. "A","B" arrives as A","B and becomes A,B here.
  P.OptionalBlocks.remove(u'"');
  IfPresent(QStringLiteral("OPTIONAL_OFFER_PREFIX"), P.FacultyPrefix);
  IfPresent(QStringLiteral("OPTIONAL_OFFER_SUFIX"), P.FacultySuffix);
  IfPresent(QStringLiteral("PASSED_STR"), P.PassedFormat);
  IfPresent(QStringLiteral("REMOVE_DUPL_SEM"), P.RemoveDuplicateSem);
  IfPresent(QStringLiteral("USE_MAJOR_DEFAULTS"), P.UseExtendedData);
  IfPresent(QStringLiteral("ECTS_MODE"), P.MergeCourse);
  IfPresent(QStringLiteral("PROF_PRACT_EXT"), P.ExtendedPractice);
  IfPresent(QStringLiteral("CHANGE_REPEATED_SEM"), P.ChangeRepeatedSemesters);
  IfPresent(QStringLiteral("FIRST_COURSE_TERM"), P.FirstCourseTerm);
  IfPresent(QStringLiteral("ASK_FOR_SEMS"), P.AskForSems);
  IfPresent(QStringLiteral("MERGE_ONLY_LAST"), P.MergeOnlyLastMark);
  IfPresent(QStringLiteral("GET_EXTENDED_DATA"), P.ExtendedData);
}

// As with the supplement, absent parameters leave the caller's values in the record.
void TfrmMonitDid::ReadMarksStatParams(TMarksStatParams& P) const {
  IfPresent(QStringLiteral("EXAMS_ID"), P.ExamsID);
  IfPresent(QStringLiteral("PASSMARKS_ID"), P.PassMarksID);
  IfPresent(QStringLiteral("DISS_MARK_TYPE"), P.DissMarkType);
  IfPresent(QStringLiteral("DISS_MARK_NO"), P.DissMarkno);
  IfPresent(QStringLiteral("DISS_MARK_CONVERT"), P.DissMarkConvert);
}

int TfrmMonitDid::ShowModal() {
  // FMonitType must be set before the page is prepared, since UpdateActions and aOKUpdate choose
  // their checks by it.
  FMonitType = MonitDidTypeByName(ParamText(QStringLiteral("TYPE")));
  const TMonitDidKind* kind = MonitDidKind(FMonitType);
  if (!kind) {
    MsgError(QStringLiteral("Nierozpoznany typ wydruku <b>") + ParamText(QStringLiteral("TYPE")) + QStringLiteral("</b>"));
    return mrCancel;
  }
  // A direct kind never opens the window. A kind without a builder, or whose builder returns
  // false, ends as mrCancel.
  if (!kind->Dialog) return kind->Build && kind->Build(*this) ? mrOk : mrCancel;
  // The page's controls must exist before the window opens, because DoShow calls UpdateActions,
  // which reads them.
  if (kind->PreparePage) kind->PreparePage(*this);
  // The report window's wait window would cover the page; the report window
  // shows it again after the tag.
  if (WaitWindow()) WaitEnd();
  ProgressHide();
  const int result = TLigForm::ShowModal();
  ProgressShow();
  return result;
}

void TfrmMonitDid::DoShow() {
  TLigForm::DoShow();
  UpdateActions();
  // These choices go back to "0" whenever the window is shown, so a value put in them while the
  // page was being prepared would be lost.
  FUnv = FFac = FMjr = FSpc = FSpz = FBranch = FSSys = FSTyp = FProfile = QStringLiteral("0");
  if (btnOK->Enabled() && btnOK->CanFocus()) btnOK->SetFocus();
}

// Runs the kind's builder and closes the window by its result. The condition is checked again
// here, so a call made while the choices are incomplete does nothing.
void TfrmMonitDid::aOKExecute() {
  if (!aOKUpdate()) return;
  const TMonitDidKind* kind = MonitDidKind(FMonitType);
  if (!kind) return;
  // OK stays disabled during the build, which keeps a second click from starting it again. Each
  // way out below must enable it and restore the cursor.
  btnOK->SetEnabled(false);
  SetHourglass(this);
  bool ok = true;
  try {
    // The semester list can be left with nothing checked, and aOKUpdate doesn't test for that, so
    // the pass record is stopped here with a message. AllSemesters is asked as well, because
    // ChosenSemesters leaves out the "WSZYSTKIE" row and is empty when just that row is checked.
    if (FMonitType == mdtProtokolZal && ChosenSemesters().isEmpty() && !AllSemesters()) {
      MsgInfo(QStringLiteral("Brak danych do wydruku! Lista [b]%1[/b] jest pusta.").arg(QStringLiteral("semestrów")));
      ok = false;
    } else if (kind->Build) {
      ok = kind->Build(*this);
    }
  } catch (...) {
    // The window stays open after an exception, so it is made usable again before the exception
    // goes on.
    RestoreCursor(this);
    btnOK->SetEnabled(true);
    throw;
  }
  RestoreCursor(this);
  btnOK->SetEnabled(true);
  // A failed step closes the window with mrCancel unless the kind asks to stay, in which case the
  // user can correct the choices and press OK again.
  if (ok) SetModalResult(mrOk);
  else if (!kind->StayOnFailure) SetModalResult(mrCancel);
}

// Blocks and owners each need either their "all" box checked or at least one listed entry. For the
// supplement lbPZSem tells whether the pass-record page was built; without it these boxes are null
// and must not be read.
bool TfrmMonitDid::aOKUpdate() const {
  if (FMonitType == mdtProtokolZal || (FMonitType == mdtSuplement && lbPZSem))
    return (ocbPZOfrAll->Checked() || !FslPZBlocks.isEmpty()) && (ocbPZOwnerAll->Checked() || !FslPZOwner.isEmpty());
  if (FMonitType == mdtProwadzacyPlan) return TeachersPlanChosen(*this);
  return true;
}

void TfrmMonitDid::UpdateActions() {
  btnOK->SetEnabled(aOKUpdate());
  // A null lbPZBlocks means the window shows another page or none, so there are no list buttons to
  // set.
  if (!lbPZBlocks) return;
  const bool blocks = !ocbPZOfrAll->Checked(), owners = !ocbPZOwnerAll->Checked();
  lbPZBlocks->SetEnabled(blocks);
  btnPZBlockAdd->SetEnabled(blocks);
  // Removing needs a selected row, clearing needs at least one row, and both need the "all" box to
  // be off.
  btnPZBlockDel->SetEnabled(blocks && lbPZBlocks->ItemIndex() >= 0);
  btnPZBlockClear->SetEnabled(blocks && lbPZBlocks->Count() > 0);
  lbPZOwner->SetEnabled(owners);
  btnPZOwnerAdd->SetEnabled(owners);
  btnPZOwnerDel->SetEnabled(owners && lbPZOwner->ItemIndex() >= 0);
  btnPZOwnerClear->SetEnabled(owners && lbPZOwner->Count() > 0);
}

// Makes an empty panel with a bold header. The panel fills the window only after ShowPage, so
// controls can be placed on it first.
TLigPanel* TfrmMonitDid::NewPage(const char* AName, const QString& AHeader) {
  auto* p = Make<TLigPanel>(this);
  p->SetName(QString::fromLatin1(AName));
  p->SetParent(this);
  auto* h = PlaceControl<TLigLabel>(this, p, "lHeader", 10, 8, 600, 18);
  h->Font().SetStyle(fsBold);
  h->SetCaption(AHeader);
  return p;
}

void TfrmMonitDid::ShowPage(TLigPanel* APage) {
  APage->SetParent(this);
  APage->SetAlign(alClient);
  APage->BringToFront();
  APage->SetVisible(true);
}

// Cancel is placed first because OK is measured from it. At a client width of 632 with buttons 95
// wide, Cancel goes to 632 - 95 - 12 = 525 and OK to 525 - 95 - 10 = 420. In a very narrow window
// the positions stop at 0.
void TfrmMonitDid::FitButtons() {
  btnCancel->SetLeft(std::max(0, ClientWidth() - btnCancel->Width() - 12));
  btnOK->SetLeft(std::max(0, btnCancel->Left() - btnOK->Width() - 10));
}

// ------------------------------------------------------------ pass-record page

void TfrmMonitDid::PreparePassRecordPage() {
  SetClientWidth(632);
  SetClientHeight(463);
  SetCaption(Caption() + QStringLiteral(": ") + ParamText(QStringLiteral("caption")));
  FslPZBlocks.clear();
  FslPZOwner.clear();
  pProtokolZal = NewPage("pProtokolZal", QStringLiteral("Protokół zaliczeń - parametry wydruku"));
  TLigPanel* p = pProtokolZal;
  Label(this, p, "lPZSem", QStringLiteral("Semestry :"), 10, 32);
  lbPZSem = PlaceControl<TLigListBox>(this, p, "lbPZSem", 10, 50, 200, 250);
  lbPZSem->SetCheckBoxes(true);
  FPZSemCDs.clear();
  lbPZSem->Items().Add(QStringLiteral("WSZYSTKIE"));
  // FPZSemCDs runs parallel to the rows of lbPZSem, with "0" for the "WSZYSTKIE" row at index 0.
  // ChosenSemesters finds a row's code by its index, so rows and codes must be added together.
  FPZSemCDs << QStringLiteral("0");
  QStringList ids, names, shorts;
  DictionaryColumns(QStringLiteral("DIC_SEM"), ids, names, shorts);
  for (int i = 0; i < ids.size(); ++i) {
    // An id of 0, or one that isn't a number, is left out of both lists, which keeps them in step.
    if (ids[i].toInt() == 0) continue;
    lbPZSem->Items().Add(names.value(i));
    FPZSemCDs << ids[i];
  }
  // The initial check is set before the handlers are attached. lbPZSemChange uses the status combo
  // and the "all" boxes, which are still null at this point.
  lbPZSem->SetItemChecked(0, true);
  lbPZSem->SetItemIndex(0);
  lbPZSem->OnCheckChange = [this](TObject*) { lbPZSemChange(); };
  lbPZSem->OnChange = [this](TObject*) { lbPZSemChange(); };

  Label(this, p, "lCoursesStatus", QStringLiteral("Status kursów :"), 10, 306);
  // The item order gives the value ReadCourseDetailParams stores as CoursesStatus: 0 all, 1
  // repeated, 2 without repeated.
  cbCoursesStatus = Combo(this, p, "cbCoursesStatus", 10, 324, 200,
                          {QStringLiteral("Wszystkie"), QStringLiteral("Powtórkowe"), QStringLiteral("Bez powtórkowych")});
  cbCoursesStatus->OnChange = [this](TObject*) { cbCoursesStatusChange(); };
  Label(this, p, "lFrameCourses", QStringLiteral("Zakres kursów :"), 10, 352);
  cbFrameCourses = Combo(this, p, "cbFrameCourses", 10, 370, 200,
                         {QStringLiteral("Wszystkie"), QStringLiteral("Z ramówki"), QStringLiteral("Spoza ramówki")});
  chbSetRowsOrder = Check(this, p, "chbSetRowsOrder", QStringLiteral("Określ ręcznie kolejność wierszy na wydruku"),
                          10, 400, 400, false);

  // Course blocks.
  Label(this, p, "lPZBlocks", QStringLiteral("Bloki kursów :"), 225, 32);
  ocbPZOfrAll = Check(this, p, "ocbPZOfrAll", QStringLiteral("Wszystkie"), 330, 32, 120, true);
  ocbPZOfrAll->OnClick = [this](TObject*) { OfrAllClick(); };
  lbPZBlocks = PlaceControl<TLigListBox>(this, p, "lbPZBlocks", 225, 50, 270, 110);
  lbPZBlocks->OnChange = [this](TObject*) { UpdateActions(); };
  btnPZBlockAdd = Button(this, p, "btnPZBlockAdd", QStringLiteral("Dodaj bloki kursów"), 500, 50, 125, [this] { AddBlocks(); });
  btnPZBlockDel = Button(this, p, "btnPZBlockDel", QStringLiteral("Usuń pozycję"), 500, 78, 125, [this] { RemoveBlock(); });
  btnPZBlockClear = Button(this, p, "btnPZBlockClear", QStringLiteral("Wyczyść listę"), 500, 106, 125, [this] { ClearBlocks(); });

  // Owners.
  Label(this, p, "lPZOwner", QStringLiteral("Prowadzący :"), 225, 170);
  ocbPZOwnerAll = Check(this, p, "ocbPZOwnerAll", QStringLiteral("Wszyscy"), 330, 170, 120, true);
  ocbPZOwnerAll->OnClick = [this](TObject*) { OwnerAllClick(); };
  Label(this, p, "lDUnv", QStringLiteral("Uczelnia :"), 225, 192, 80);
  ocbDUnv = PlaceControl<TLigComboBox>(this, p, "ocbDUnv", 305, 190, 190, 22);
  Label(this, p, "lDFac", QStringLiteral("Wydział :"), 225, 216, 80);
  ocbDFac = PlaceControl<TLigComboBox>(this, p, "ocbDFac", 305, 214, 190, 22);
  Label(this, p, "lDIns", QStringLiteral("Jednostka :"), 225, 240, 80);
  ocbDIns = PlaceControl<TLigComboBox>(this, p, "ocbDIns", 305, 238, 190, 22);
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) {
    c->SetDropDownCount(12);
    // One handler serves the three combos; DUnitsChange works out which level changed from the
    // stored keys. They start disabled because "Wszyscy" is checked at first.
    c->OnChange = [this](TObject*) { DUnitsChange(); };
    c->SetEnabled(false);
  }
  if (TPDic_DidUnits* units = TPDictionary::GetPDicDidUnits())
    FillCombo(ocbDUnv, units->Except0DUnvNames(), units->Except0DUnvCDs());
  lbPZOwner = PlaceControl<TLigListBox>(this, p, "lbPZOwner", 225, 266, 270, 110);
  lbPZOwner->OnChange = [this](TObject*) { UpdateActions(); };
  btnPZOwnerAdd = Button(this, p, "btnPZOwnerAdd", QStringLiteral("Dodaj prowadzących"), 500, 190, 125, [this] { AddOwner(); });
  btnPZOwnerDel = Button(this, p, "btnPZOwnerDel", QStringLiteral("Usuń pozycję"), 500, 266, 125, [this] { RemoveOwner(); });
  btnPZOwnerClear = Button(this, p, "btnPZOwnerClear", QStringLiteral("Wyczyść listę"), 500, 294, 125, [this] { ClearOwners(); });
  ShowPage(p);
  UpdateActions();
}

bool TfrmMonitDid::AllSemesters() const { return lbPZSem && lbPZSem->IsItemChecked(0); }

// Row 0 is skipped, so the result is empty both when "WSZYSTKIE" is checked alone and when nothing
// is; AllSemesters tells these apart. Codes are sorted as text, so "10" comes before "2".
QStringList TfrmMonitDid::ChosenSemesters() const {
  QStringList codes;
  if (!lbPZSem) return codes;
  for (int i = 1; i < lbPZSem->Count(); ++i)
    if (lbPZSem->IsItemChecked(i)) codes << FPZSemCDs.value(i);
  codes.sort();
  return codes;
}

// Keeps "WSZYSTKIE" and the single semesters from being checked together. The selected row shows
// which the user touched last: with row 0 checked, checking row 3 makes two checks with ItemIndex
// 3, so row 0 is unchecked. Touching row 0 instead unchecks all the others.
void TfrmMonitDid::lbPZSemChange() {
  // The handler changes checks itself, and the flag keeps events raised by those changes from
  // running it again.
  if (FInSemChange) return;
  FInSemChange = true;
  const int checked = lbPZSem->CheckedCount();
  if (lbPZSem->IsItemChecked(0) && checked > 1) {
    if (lbPZSem->ItemIndex() != 0) {
      lbPZSem->SetItemChecked(0, false);
    } else {
      for (int i = 1; i < lbPZSem->Count(); ++i) lbPZSem->SetItemChecked(i, false);
      lbPZSem->SetItemChecked(0, true);
      // With all semesters chosen the course status goes back to its first item, in line with what
      // cbCoursesStatusChange accepts.
      cbCoursesStatus->SetItemIndex(0);
    }
  }
  FInSemChange = false;
  lbPZSem->Invalidate();
  UpdateActions();
}

// A status other than the first is accepted when at most one semester is checked and "WSZYSTKIE"
// is not; otherwise it is set back with a warning. The early return also ends the handler if that
// reset raises the event again.
void TfrmMonitDid::cbCoursesStatusChange() {
  if (cbCoursesStatus->ItemIndex() <= 0) return;
  if (AllSemesters() || ChosenSemesters().size() >= 2) {
    cbCoursesStatus->SetItemIndex(0);
    MsgWarning(Many());
  }
}

void TfrmMonitDid::AddBlocks() {
  TDidPickedRows rows;
  if (!TOOL_DidPickList(this, dpkBlock, true, rows)) return;
  QList<QPair<QString, QString>> blocks;
  for (const TDidPickedRow& r : rows) blocks.push_back({r.Code, r.Name});
  AddBlockEntries(blocks);
}

// An entry is "code{#}name", and just the trimmed code decides whether it is already listed. A
// code that comes twice in ABlocks is added once, since entries are appended while the loop runs.
void TfrmMonitDid::AddBlockEntries(const QList<QPair<QString, QString>>& ABlocks) {
  for (const auto& [code, name] : ABlocks) {
    bool listed = false;
    for (const QString& e : FslPZBlocks)
      if (e.section(QStringLiteral("{#}"), 0, 0) == code.trimmed()) listed = true;
    if (!listed) FslPZBlocks << code.trimmed() + QStringLiteral("{#}") + name;
  }
  FslPZBlocks.sort();
  // The list box is rebuilt from the sorted entries so that row i shows entry i, which RemoveEntry
  // relies on. The loop copies each entry because replace changes the string in place:
  // "A1{#}Algebra" is shown as "A1  /  Algebra" while the stored entry keeps its separator.
  lbPZBlocks->Items().Clear();
  for (QString e : FslPZBlocks) lbPZBlocks->Items().Add(e.replace(QStringLiteral("{#}"), QStringLiteral("  /  ")));
  UpdateActions();
}

// The row index is used for both the list box and the string list, so the two must have the same
// order. With no row selected nothing happens.
void TfrmMonitDid::RemoveEntry(TLigListBox* AList, QStringList& AEntries) {
  const int i = AList->ItemIndex();
  if (i < 0 || i >= AEntries.size()) return;
  AEntries.removeAt(i);
  AList->Items().Delete(i);
  UpdateActions();
}

void TfrmMonitDid::ClearEntries(TLigListBox* AList, QStringList& AEntries) {
  if (!MsgQuestion(QStringLiteral("Na pewno usunąć wszystkie pozycje?"))) return;
  AEntries.clear();
  AList->Items().Clear();
  UpdateActions();
}

// Cascades university, faculty and unit. The combos are compared with the stored keys from the top
// down, and one level is handled per call: a new university resets the two lower levels, a new
// faculty resets the unit, and otherwise the unit is simply stored.
void TfrmMonitDid::DUnitsChange() {
  TPDic_DidUnits* units = TPDictionary::GetPDicDidUnits();
  const QString unv = Key(ocbDUnv), fac = Key(ocbDFac);
  if (unv != FDUnv) {
    // The new key is stored before the lower combos are refilled, so a change event raised by the
    // refill finds the university unchanged.
    FDUnv = unv;
    FDFac = FDIns = QStringLiteral("0");
    if (units) FillCombo(ocbDFac, units->Except0DFacNames(unv.toInt()), units->Except0DFacCDs(unv.toInt()));
    ocbDIns->Clear();
    ocbDFac->SetEnabled(unv != u"0" && ocbDFac->Items().Count() > 0);
    ocbDIns->SetEnabled(false);
  } else if (fac != FDFac) {
    FDFac = fac;
    FDIns = QStringLiteral("0");
    if (units) FillCombo(ocbDIns, units->Except0DInsNames(fac.toInt()), units->Except0DInsCDs(fac.toInt()));
    ocbDIns->SetEnabled(fac != u"0" && ocbDIns->Items().Count() > 0);
  } else {
    FDIns = Key(ocbDIns);
  }
  UpdateActions();
}

// An owner needs at least a university, and a unit needs its faculty. The entry holds three
// comma-separated keys with "0" for a level not chosen: university 1 and faculty 2 give "1,2,0".
// OwnerCondition splits it again.
void TfrmMonitDid::AddOwner() {
  if (FDUnv == u"0" || (FDIns != u"0" && FDFac == u"0")) return;
  const QString entry = FDUnv + u',' + FDFac + u',' + FDIns;
  if (FslPZOwner.contains(entry)) {
    MsgWarning(QStringLiteral("Już dodano takiego właściciela."));
    return;
  }
  FslPZOwner << entry;
  TPDic_DidUnits* units = TPDictionary::GetPDicDidUnits();
  // The row is appended just like the entry, so both lists keep the same order without sorting.
  // Without the units dictionary the raw keys are shown.
  lbPZOwner->Items().Add(units ? units->GetNameByLevels(FDUnv.toInt(), FDFac.toInt(), FDIns.toInt()) : entry);
  UpdateActions();
}

void TfrmMonitDid::OfrAllClick() { UpdateActions(); }

// Checking the box resets the three combos and their stored keys, but the owners already listed
// stay in FslPZOwner. A condition builder therefore has to look at the box and not just at the
// list.
void TfrmMonitDid::OwnerAllClick() {
  const bool all = ocbPZOwnerAll->Checked();
  if (all) {
    for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) c->SetEnabled(false);
    ocbDUnv->SetItemIndex(-1);
    ocbDFac->Clear();
    ocbDIns->Clear();
    FDUnv = FDFac = FDIns = QStringLiteral("0");
  } else {
    ocbDUnv->SetEnabled(true);
    if (ocbDUnv->Items().Count() == 1) ocbDUnv->SetItemIndex(0);
    // The stored university is "0" here, so a single university selected on the line above counts
    // as a change and its faculties are loaded.
    DUnitsChange();
  }
  UpdateActions();
}

// Builds an SQL condition from the codes, doubling apostrophes: entries for A1 and B'2 give BLK_CD
// in ('A1','B''2'). It expects a non-empty list, which aOKUpdate requires when "Wszystkie" is off.
QString TfrmMonitDid::BlockCondition() const {
  QStringList codes;
  for (const QString& e : FslPZBlocks) {
    QString c = e.section(QStringLiteral("{#}"), 0, 0);
    codes << u'\'' + c.replace(u'\'', QLatin1String("''")) + u'\'';
  }
  return QStringLiteral("BLK_CD in (") + codes.join(u',') + u')';
}

// Each entry is narrowed to its deepest chosen level: "1,2,0" gives (DUNV=1 and DFAC=2) and
// "3,0,0" gives (DUNV=3), joined by "or". The whole has no outer brackets, so a caller that adds
// it with "and" must put them round it. An empty list gives empty text.
QString TfrmMonitDid::OwnerCondition() const {
  QStringList parts;
  for (const QString& e : FslPZOwner) {
    const QStringList k = e.split(u',');
    const int u = k.value(0).toInt(), f = k.value(1).toInt(), i = k.value(2).toInt();
    if (u > 0 && f > 0 && i > 0) parts << QStringLiteral("(DUNV=%1 and DFAC=%2 and DINS=%3) ").arg(u).arg(f).arg(i);
    else if (u > 0 && f > 0) parts << QStringLiteral("(DUNV=%1 and DFAC=%2) ").arg(u).arg(f);
    else if (u > 0) parts << QStringLiteral("(DUNV=%1) ").arg(u);
  }
  return parts.join(QStringLiteral(" or "));
}

// ------------------------------------------------------------ student register page

void TfrmMonitDid::PrepareStudentRegisterPage() {
  // These flags count as set only when the value equals the database's true flag text; other
  // spellings leave them false.
  FSeparateExams = ParamDBCharTrue(QStringLiteral("SEPARATE_EXAMS"));
  FNoConstantRows = ParamDBCharTrue(QStringLiteral("NO_CONSTANT_ROWS"));
  FUseAllCourses = ParamDBCharTrue(QStringLiteral("USE_ALL_COURSES"));
  FLongTitle = ParamDBCharTrue(QStringLiteral("LONG_TITLE"));
  WaitEnd();
  SetClientWidth(632);
  SetClientHeight(463);
  SetCaption(Caption() + QStringLiteral(": ") + ParamText(QStringLiteral("caption")));
  pDziennikStudenta = NewPage("pDziennikStudenta", QStringLiteral("Dziennik studenta - parametry wydruku"));
  TLigPanel* p = pDziennikStudenta;
  Label(this, p, "lDzStSem", QStringLiteral("Semestr :"), 10, 40, 150);
  ocbDzSt_Sem = PlaceControl<TLigComboBox>(this, p, "ocbDzSt_Sem", 170, 38, 250, 22);
  QStringList ids, names, shorts;
  DictionaryColumns(QStringLiteral("DIC_SEM"), ids, names, shorts);
  for (int i = 0; i < ids.size(); ++i)
    if (ids[i].toInt() != 0) ocbDzSt_Sem->AddItem(names.value(i), ids[i]);
  QString sem;
  if (const TVariable* v = VariableCUBE().FindVariable(QStringLiteral("PRN_STUDENTS_SEM"))) sem = v->sValue().trimmed();
  // The semester from the variable store goes first; if it is empty or "0", the current semester
  // from the settings is used. Without settings the key is empty.
  if (sem.isEmpty() || sem == u"0") sem = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  ocbDzSt_Sem->SelectItemByKey(sem);
  struct TRow {
    const char *Filter, *Title, *Pick;
    QString Caption, Default;
    TLigEdit** FilterEdit;
    TLigEdit** TitleEdit;
  };
  // Each row points to the two member pointers it fills, so one loop creates the four blocks and
  // still leaves their edits reachable as named members.
  const TRow rows[] = {
      {"pfLang", "llangBlock", "btnPickLang", QStringLiteral("Blok języków obcych:"), QStringLiteral("Języki obce"), &pfLang, &llangBlock},
      {"pfFacul", "lFacultyBlock", "btnPickFacul", QStringLiteral("Blok fakultetów:"), QStringLiteral("Fakultety"), &pfFacul, &lFacultyBlock},
      {"pfSport", "lPEBlock", "btnPickSport", QStringLiteral("Blok WF - ów:"), QStringLiteral("Wychowanie fizyczne"), &pfSport, &lPEBlock},
      {"pfDyplom", "lDiplomaBlock", "btnPickDyplom", QStringLiteral("Blok dyplomowy:"), QStringLiteral("Seminarium dyplomowe"), &pfDyplom, &lDiplomaBlock}};
  int top = 80;
  for (const TRow& r : rows) {
    Label(this, p, nullptr, r.Caption, 10, top + 3, 150);
    *r.FilterEdit = PlaceControl<TLigEdit>(this, p, r.Filter, 170, top, 250, 22);
    // The lambda captures the edit pointer itself, not the table row, because the rows are gone
    // when this method returns and the button is clicked later.
    TLigEdit* filter = *r.FilterEdit;
    Button(this, p, r.Pick, QStringLiteral("..."), 425, top, 30, [this, filter] { PickBlocksInto(filter); });
    *r.TitleEdit = PlaceControl<TLigEdit>(this, p, r.Title, 465, top, 155, 22);
    (*r.TitleEdit)->SetMaxLength(50);
    (*r.TitleEdit)->SetText(r.Default);
    // The rows stand at 80, 114, 148 and 182. After the loop top is 216, which puts the
    // column-order box at 226.
    top += 34;
  }
  cbDefineColOrder = Check(this, p, "cbDefineColOrder", QStringLiteral("Określ indywidualnie kolejność kolumn"), 10,
                           top + 10, 400, false);
  ShowPage(p);
  btnOK->SetEnabled(true);
}

// A confirmed pick replaces the whole text of the filter, including codes typed by hand; a
// cancelled one leaves it alone.
void TfrmMonitDid::PickBlocksInto(TLigEdit* AFilter) {
  TDidPickedRows rows;
  if (!TOOL_DidPickList(this, dpkBlock, true, rows)) return;
  AFilter->SetText(DidPickedQuotedCodes(rows));
}
