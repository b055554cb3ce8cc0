/*
 * Edits one course of D_OFFER in a tabbed window, with its forms (D_OFRFRM) and its places in
 * blocks (D_OFRBLK). ReadFromTable loads a course by its code and Save writes the course record,
 * while the two grids write their rows at once through their own SQL handlers, so their pages
 * appear once the course is stored. FKey holds the stored code by which the child rows are found;
 * CourseModification holds what changed and what is allowed. FPainting is raised while code fills
 * the controls, so that their change handlers don't take it for typing. InstallOfferEditor ties
 * the window to the course list.
 */
#include "didactics/offer/taDidOfferAE.h"

#include "didactics/units/taDidText.h"

#include <QStringList>
#include <cmath>
#include <memory>
#include <type_traits>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/units/taDidSemMonit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taStatistics.h"

namespace {

const QString kFormError = QStringLiteral("Błąd podczas aktualizacji formy kursu.");
// ReadFromTable fetches these by name, so their order is free, but a column it asks for has to be
// listed here.
const QString kOfferFields = QStringLiteral(
    "CODE,DUNV,DFAC,DINS,SEMKIND,DEF_TEACHER_CODE,SNAME,NAME,ENG_SNAME,GER_SNAME,FRA_SNAME,ENG_NAME,GER_NAME,"
    "FRA_NAME,REM,DESCR,APX,COST");
// Copy hands this list to SQL::CopyRecord along with new values for CODE and the four audit
// columns, which is why those are listed too.
const QString kCopyOffer = QStringLiteral(
    "CODE,DUNV,DFAC,DINS,SEMKIND,SNAME,NAME,ENG_SNAME,ENG_NAME,GER_SNAME,GER_NAME,FRA_SNAME,FRA_NAME,REM,DESCR,APX,"
    "COST,DEF_TEACHER_CODE,CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME");
// The row's own ID is left out: copyRows uses it to pick the source row, and OFR_CD gets the new
// course's code.
const QString kCopyForms = QStringLiteral(
    "OFR_CD,CODE,CP,HR,CLOSING,MIN_GROUP,MAIN_FORM,CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME,MARK_WEIGHT,"
    "MARK_AUTO,SELF_CP,SELF_HR");
const QString kCopyBlocks =
    QStringLiteral("OFR_CD,BLK_CD,SEMBEG,SEMEND,CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME");
// This text is put into eBlocks itself, not shown beside it, so code that reads the field has to
// compare with it first and take a match as nothing typed.
const QString kBlocksHint = QStringLiteral("Wpisz kody bloków oddzielone przecinkami lub wybierz z listy -->");

// For tables keyed by CODE: the course in D_OFFER and the person in E_TEACHERS.
QString CodeWhere(const QString& ACode) { return QStringLiteral("CODE=%1").arg(DidQuoted(ACode.trimmed())); }
// For rows that belong to a course, in D_OFRFRM, D_OFRBLK and D_COURSES; the grids' filters, the
// counts and the updates use it too.
QString OfferWhere(const QString& ACode) { return QStringLiteral("OFR_CD=%1").arg(DidQuoted(ACode.trimmed())); }

// A full title as written: every line break a blank, trimmed.
QString OneLine(const QString& AText) {
  QString s = AText;
  // The pair goes first: "A\r\nB" becomes "A B", while replacing the single characters first would
  // leave two blanks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
  return s.trimmed();
}

QString NullAsEmpty(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }

// The teacher's degree (short or full name), forename and name joined by
// blanks; empty when no teacher has the code.
QString TeacherText(const QString& ACode, bool AShortDegree) {
  // An empty result means that there is no such teacher, and the callers clear the typed code on
  // it. A teacher who exists but has no degree or names gives "---" instead, so the two cases stay
  // apart.
  if (ACode.trimmed().isEmpty()) return QString();
  TDbTable t(QStringLiteral("E_TEACHERS"), QStringLiteral("CODE,DEGREE,FORENAME,NAME"), QStringLiteral("CODE"),
             CodeWhere(ACode), QString());
  t.SetTableMode(tmSimple);
  if (!t.SilientReadFromTable() || t.Count() == 0) return QString();
  const auto cell = [&](int ACol) { return NullAsEmpty(t.GetCellView_SL(0, ACol).toString().trimmed()); };
  QStringList parts;
  // A degree number of 0 or less, or a cell that is not a number, skips the dictionary; the
  // dictionary's own "- - -" entry is dropped below as well, so it does not get in front of the
  // names.
  const QString degree = cell(1).toInt() > 0 ? DidDicName(QStringLiteral("DIC_DEGREE"), cell(1).toInt(), AShortDegree)
                                             : QString();
  for (const QString& p : {degree == QLatin1String("- - -") ? QString() : degree, cell(2), cell(3)})
    if (!p.isEmpty()) parts << p;
  return parts.isEmpty() ? QStringLiteral("---") : parts.join(u' ');
}

TLigButtonSet Buttons(std::initializer_list<TLigNavBtn> AButtons) {
  TLigButtonSet s = 0;
  for (TLigNavBtn b : AButtons) s |= NavBit(b);
  return s;
}

// The semester whose entries take the changed closing form, and whether
// the classes and the students' entries on the class list change too: the
// parameter window when the program has one, else the semester choice and
// a question. False when cancelled.
bool AskClosingSemester(int& ASemester, bool& AUnits) {
  const QString caption =
      QStringLiteral("Wykryto zmianę formy zakończenia, nastąpi aktualizacja wpisów spoza listy zajęć!");
  const QString current = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  // GetPluginParamValues is tested as a pointer or hook before use. Its arguments describe two
  // fields, the semester and the yes/no choice, with the parts of each argument parted by "||" in
  // the same order.
  if (GetPluginParamValues) {
    QString shown, results;
    if (!GetPluginParamValues(caption + QStringLiteral("||Semestr||Aktualizuj zajęcia i indeks studenta"),
                              QStringLiteral("SEM||UNITS"), QStringLiteral("DBLIST||BOOL"),
                              current + QStringLiteral("||") + Bool2Char(false), QStringLiteral("DIC_SEM||"),
                              QStringLiteral("NME||"), QStringLiteral("CD||"), QStringLiteral("CD||"), shown, results))
      return false;
    // The answers come back in the order of the fields. QStringList::value gives an empty text for
    // a part that is absent, and a semester that is not a positive number ends as 0 and counts as
    // cancelled.
    const QStringList v = results.split(QStringLiteral("||"));
    ASemester = v.value(0).trimmed().toInt();
    AUnits = Char2Bool(v.value(1).trimmed());
    return ASemester > 0;
  }
  QString sem;
  ChooseSemester(caption, QString(), QString(), QString(), QString(), current, false, sem);
  // An empty semester after the dialog means that none was chosen, so the caller gives up the
  // change of the closing form.
  if (sem.trimmed().isEmpty()) return false;
  ASemester = sem.trimmed().toInt();
  AUnits = MsgQuestion(QStringLiteral("Aktualizuj zajęcia i indeks studenta?"));
  return true;
}

// The buttons that change rows. ApplyRights turns these on or off together and leaves the
// browsing, refresh and count buttons as they are.
constexpr TLigButtonSet kRecordButtons = NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) |
                                         NavBit(onbPost) | NavBit(onbAbort);

}  // namespace

TfrmDidOfferAE::TfrmDidOfferAE(TComponent* AOwner) : TLigForm(AOwner) {}

// The three wrappers are made with plain new in AfterConstruction, so they have to be deleted
// here.
TfrmDidOfferAE::~TfrmDidOfferAE() {
  delete FUnv;
  delete FFac;
  delete FIns;
}

// ---------------------------------------------------------------- building

void TfrmDidOfferAE::AfterConstruction() {
  // The base class's part runs first; then the controls are made page by page, then the handlers
  // and grids are set up, and the unit combos are filled last, before their change handlers are
  // attached.
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidOfferAE", 760, 560);
  lHeader = shell.Header;
  btnSave = shell.Save;
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = shell.Close;
  pcMain = shell.Pages;
  btnPrior = DidCaptioned<TLigBitBtn>(this, shell.Bottom, "btnPrior", "<", 8, 6, 36, 31);
  btnPrior->SetHint(QStringLiteral("Poprzedni semestr studenta"));
  btnPrior->OnClick = [this](TObject*) { Step(true); };
  btnNext = DidCaptioned<TLigBitBtn>(this, shell.Bottom, "btnNext", ">", 48, 6, 36, 31);
  btnNext->SetHint(QStringLiteral("Następny semestr studenta"));
  btnNext->OnClick = [this](TObject*) { Step(false); };
  btnCopy = DidCaptioned<TLigBitBtn>(this, shell.Bottom, "btnCopy", "&Kopiuj", 100, 6, 100, 31);
  btnCopy->SetHint(QStringLiteral("Kopiuj kurs z nowym kodem kursu"));
  btnCopy->OnClick = [this](TObject*) { CopyClick(); };
  // Gives each page the same owner and page control, so that the calls below need just a name and
  // a caption.
  const auto page = [this](const char* AName, const char* ACaption) {
    return AddDidEditorPage(this, pcMain, AName, ACaption);
  };
  tsBasic = page("tsBasic", "Podstawowe");
  tsDescr = page("tsDescr", "Opis");
  tsForms = page("tsForms", "Formy");
  tsBlocks = page("tsBlocks", "Bloki kursów");
  tsSuppl = page("tsSuppl", "Suplement");

  // "Podstawowe".
  eCode = DidCaptioned<TLigEdit>(this, tsBasic, "eCode", "Kod :", 150, 10, 160);
  // The same 12 characters as the padding of CODE in Save and the limit in CopyClick; the three
  // have to change together.
  eCode->SetMaxLength(12);
  eCode->SetCharCase(ecUpperCase);
  eCode->SetRequired(true);
  // KeyModified makes Save go through ChangeKey, which asks before a stored course gets another
  // code.
  eCode->OnChange = [this](TObject*) {
    if (FPainting) return;
    CourseModification.KeyModified = true;
    SetModified();
  };
  // While adding, leaving the field looks the code up, so that an existing course is opened rather
  // than entered twice.
  eCode->OnExit = [this](TObject*) { CodeExit(); };
  btnUnlock = PlaceControl<TLigBitBtn>(this, tsBasic, "btnUnlock", 316, 9, 24, 24);
  btnUnlock->SetCaption(QStringLiteral("🔒"));
  btnUnlock->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  btnUnlock->OnClick = [this](TObject*) { UnlockClick(); };
  cbUnv = DidCaptioned<TLigComboBox>(this, tsBasic, "cbUnv", "Uczelnia :", 150, 38, 420);
  cbUnv->SetRequired(true);
  cbFac = DidCaptioned<TLigComboBox>(this, tsBasic, "cbFac", "Wydział :", 150, 64, 420);
  cbIns = DidCaptioned<TLigComboBox>(this, tsBasic, "cbIns", "Jednostka :", 150, 90, 420);
  for (TLigComboBox* c : {cbFac, cbIns}) c->NotNull = true;
  cbKind = DidCaptioned<TLigComboBox>(this, tsBasic, "cbKind", "Rodzaj :", 150, 116, 260);
  cbKind->SetRequired(true);
  eTeacher = DidCaptioned<TLigEdit>(this, tsBasic, "eTeacher", "Osoba   odpowiedzialna :", 150, 146, 120);
  eTeacher->SetHint(
      QStringLiteral("Program proponuje przy dodawaniu nowych zajęć, dodanie tej osoby jako pierwszego prowadzącego."));
  eTeacher->SetMaxLength(20);
  eTeacher->OnExit = [this](TObject*) { TeacherExit(); };
  btnTeacher = DidCaptioned<TLigBitBtn>(this, tsBasic, "btnTeacher", "...", 274, 145, 24, 24);
  btnTeacher->OnClick = [this](TObject*) { PickTeacher(); };
  lTeacher = PlaceControl<TLigLabel>(this, tsBasic, "lTeacher", 306, 150, 420, 16);
  eSName = DidCaptioned<TLigEdit>(this, tsBasic, "eSName", "Skrócony tytuł :", 150, 176, 300);
  eSName->SetMaxLength(30);
  eSName->SetRequired(true);
  auto* lName = DidCaptioned<TLigLabel>(this, tsBasic, "lName", "Pełny tytuł :", 10, 206, 130, 16);
  lName->SetAlignment(taRightJustify);
  // The full title is not marked as required here; Save does so just for the time of its check.
  mName = PlaceControl<TLigMemo>(this, tsBasic, "mName", 150, 204, 570, 60);
  mName->SetMaxLength(200);
  chbCost = DidCaptioned<TLigCheckBox>(this, tsBasic, "chbCost", "Potrącany z limitów", 150, 272, 200, 20);
  chbCost->OnClick = [this](TObject*) { SetModified(); };
  pECTS = PlaceControl<TLigPanel>(this, tsBasic, "pECTS", 10, 300, 720, 110);
  eSumECTS = DidCaptioned<TLigEdit>(this, pECTS, "eSumECTS", "Suma ECTS :", 140, 8, 80);
  eSumECTS->SetDataType(edtFloatPositive);
  eSumECTS->SetMaxLength(4);
  // A sum typed by the user makes Save offer to spread it over the forms; a sum set by
  // ShowFormsSummary is painted and does not count.
  eSumECTS->OnChange = [this](TObject*) {
    if (FPainting) return;
    CourseModification.SumECTSchanged = true;
    SetModified();
  };
  lForms = PlaceControl<TLigLabel>(this, pECTS, "lForms", 140, 36, 570, 16);
  lECTSInfo = PlaceControl<TLigLabel>(this, pECTS, "lECTSInfo", 140, 58, 570, 16);
  lECTSInfo->SetCaption(QStringLiteral("Zmiana sumy ECTS zeruje ECTS dla wszystkich form i wstawia tę sumę pierwszej formie."));

  // "Opis": three memos sharing the page.
  const auto memoBox = [this](const char* AName, const char* ACaption, TLigGroupBox*& ABox, int AMax) {
    ABox = DidCaptioned<TLigGroupBox>(this, tsDescr, AName, ACaption, 6, 0, 730, 144);
    // MemoEnter looks for the memo as the box's Controls(0), so nothing else may be placed in the
    // box before it.
    auto* m = PlaceControl<TLigMemo>(this, ABox, (QByteArray(AName) + "Memo").constData(), 8, 18, 714, 118);
    m->SetAlign(alClient);
    m->SetMaxLength(AMax);
    m->OnChange = [this](TObject*) { SetModified(); };
    // The handler lives longer than this call, so it takes a copy of the pointer. The member has
    // already been set through the reference by now.
    TLigGroupBox* box = ABox;
    m->OnEnter = [this, box](TObject*) { MemoEnter(box); };
    return m;
  };
  mRem = memoBox("gbRem", "Uwagi", gbRem, 1900);
  mDescr = memoBox("gbDescr", "Opis", gbDescr, 1900);
  mApx = memoBox("gbApx", "Piśmiennictwo", gbApx, 900);
  // With no memo entered, the three boxes share the page equally: 440 / 3 gives 146 pixels each.
  MemoEnter(nullptr);

  // "Suplement": the titles in English, German and French.
  const auto language = [this](const char* AShortName, const char* AShortCaption, const char* AFullName,
                               const char* AFullCaption, int ATop, TLigEdit*& AShort, TLigMemo*& AFull) {
    AShort = DidCaptioned<TLigEdit>(this, tsSuppl, AShortName, AShortCaption, 150, ATop, 300);
    // Save pads the short titles to the same 30 characters.
    AShort->SetMaxLength(30);
    auto* l = DidCaptioned<TLigLabel>(this, tsSuppl, (QByteArray(AFullName) + "Label").constData(), AFullCaption, 10,
                                   ATop + 30, 130, 16);
    l->SetAlignment(taRightJustify);
    AFull = PlaceControl<TLigMemo>(this, tsSuppl, AFullName, 150, ATop + 28, 570, 60);
    AFull->SetMaxLength(200);
  };
  language("eEngSName", "Skr. tytuł (ang) :", "mEngName", "Pełny tytuł (ang) :", 10, eEngSName, mEngName);
  language("eGerSName", "Skr. tytuł (niem) :", "mGerName", "Pełny tytuł (niem) :", 110, eGerSName, mGerName);
  language("eFraSName", "Skr. tytuł (fra) :", "mFraName", "Pełny tytuł (fra) :", 210, eFraSName, mFraName);

  // A typed short title goes into the full title until the full one is typed.
  const struct {
    // Each pair carries a pointer to its own flag, so that one handler serves the four languages
    // and typing a full title in one leaves the others still following.
    TLigEdit* Short;
    TLigMemo* Full;
    bool TCourseModification::*Flag;
  } titles[] = {{eSName, mName, &TCourseModification::FullTitleMod},
                {eEngSName, mEngName, &TCourseModification::FullEngTitleMod},
                {eGerSName, mGerName, &TCourseModification::FullGerTitleMod},
                {eFraSName, mFraName, &TCourseModification::FullFraTitleMod}};
  for (const auto& t : titles) {
    // Copied into locals because the handlers outlive both the array and the loop's reference.
    TLigEdit* s = t.Short;
    TLigMemo* f = t.Full;
    bool TCourseModification::*flag = t.Flag;
    s->OnChange = [this, s, f, flag](TObject*) { TitleTyped(s, f, flag); };
    f->OnChange = [this, flag](TObject*) {
      // FTitleCopying keeps the copy made by TitleTyped from counting as typing. Without it,
      // typing "Al" would copy "A", raise the flag by that very copy and never bring over the "l".
      if (FPainting || FTitleCopying) return;
      CourseModification.*flag = true;
      SetModified();
    };
  }

  // "Formy".
  gForms = PlaceControl<TLigGrid>(this, tsForms, "gForms", 4, 4, 736, 220);
  navForms = PlaceControl<TLigNav>(this, tsForms, "navForms", 4, 228, 400, 30);
  // The edit boxes are plain panels: a group box repaints the page's grid
  // with each control it holds.
  gbForm = PlaceControl<TLigPanel>(this, tsForms, "gbForm", 4, 262, 736, 186);
  DidCaptioned<TLigLabel>(this, gbForm, "lFormBox", "Edycja", 6, 2, 100, 16);
  cbForm = DidCaptioned<TLigComboBox>(this, gbForm, "cbForm", "Forma :", 140, 20, 220);
  cbForm->SetRequired(true);
  eCP = DidCaptioned<TLigEdit>(this, gbForm, "eCP", "Punkty kredytowe :", 140, 46, 80);
  eHR = DidCaptioned<TLigEdit>(this, gbForm, "eHR", "Ilość godzin :", 140, 72, 80);
  eHR->SetMaxLength(7);
  cbClosing = DidCaptioned<TLigComboBox>(this, gbForm, "cbClosing", "Forma zakończenia :", 140, 98, 220);
  cbClosing->SetRequired(true);
  // FormUpdate asks for the semester when this flag is set; painting a row into the box leaves it
  // alone.
  cbClosing->OnChange = [this](TObject*) {
    if (!FPainting) CourseModification.ClosingChanged = true;
  };
  eMinGroup = DidCaptioned<TLigEdit>(this, gbForm, "eMinGroup", "Minimum stud. :", 140, 124, 80);
  eMinGroup->SetDataType(edtCardinal);
  eMinGroup->SetMaxLength(4);
  eMinGroup->SetHint(QStringLiteral("Minimalna liczebnosc grupy na zajeciach"));
  chbMain = DidCaptioned<TLigCheckBox>(this, gbForm, "chbMain", "Forma główna", 140, 152, 160, 20);
  eWeight = DidCaptioned<TLigEdit>(this, gbForm, "eWeight", "Waga oceny :", 500, 20, 80);
  chbAuto = DidCaptioned<TLigCheckBox>(this, gbForm, "chbAuto", "Ocena automatyczna", 500, 46, 200, 20);
  // A form with an automatic mark needs no weight. The test of the box's own state keeps the field
  // locked when the tick changes while no row is being edited.
  chbAuto->OnClick = [this](TObject*) {
    eWeight->SetEnabled(gbForm->Enabled() && !chbAuto->Checked());
    eWeight->SetRequired(!chbAuto->Checked());
  };
  DidCaptioned<TLigLabel>(this, gbForm, "lSelf", "Praca własna", 500, 76, 200, 16);
  eSelfCP = DidCaptioned<TLigEdit>(this, gbForm, "eSelfCP", "Punkty kredytowe :", 500, 96, 80);
  eSelfHR = DidCaptioned<TLigEdit>(this, gbForm, "eSelfHR", "Ilość godzin :", 500, 124, 80);
  eSelfHR->SetMaxLength(7);
  // These five must be filled in and take positive decimals; the minimum group size is not among
  // them and may stay empty, which PutForm stores as NULL.
  for (TLigEdit* e : {eCP, eHR, eWeight, eSelfCP, eSelfHR}) {
    e->SetDataType(edtFloatPositive);
    e->SetRequired(true);
  }
  FillDictionaryCombo(cbForm, QStringLiteral("DIC_CRSFRM"));
  FillDictionaryCombo(cbClosing, QStringLiteral("DIC_CRSCLOSE"));

  TLigGrid* g = gForms;
  // Columns and captions are matched by position, ten of each, so a column added or moved here
  // needs its caption at the same place.
  g->SetGridColumns(QStringLiteral("CODE,CP,HR,CLOSING,MIN_GROUP,MAIN_FORM,MARK_WEIGHT,MARK_AUTO,SELF_CP,SELF_HR"),
                    QStringLiteral("ID"),
                    QStringLiteral("Forma kursu,Pkt kred.,Godz./sem,Forma zakończenia,Min.stud.,Forma główna,Waga,"
                                   "Auto Ocena,Pkt kred. (PW),Godz./sem (PW)"));
  g->DefineSQL_Fields(
      QStringLiteral("ID,CODE,CP,HR,CLOSING,MIN_GROUP,MAIN_FORM,MARK_WEIGHT,MARK_AUTO,SELF_CP,SELF_HR"),
      QStringLiteral("ID,CODE,CP,HR,CLOSING,MIN_GROUP,MAIN_FORM,MARK_WEIGHT,MARK_AUTO,SELF_CP,SELF_HR"));
  g->SQL_Table = QStringLiteral("D_OFRFRM");
  g->DefineKeyColumns(QStringLiteral("ID"));
  // CODE and CLOSING hold dictionary numbers; these calls tie the columns to the same dictionaries
  // that fill the box's combos.
  SetDictionaryColumn(g, QStringLiteral("CODE"), QStringLiteral("DIC_CRSFRM"));
  SetDictionaryColumn(g, QStringLiteral("CLOSING"), QStringLiteral("DIC_CRSCLOSE"));
  for (const char* c : {"HR", "SELF_HR"}) g->SetColumnDataType(QString::fromLatin1(c), cdtFloat, -1, 0);
  for (const char* c : {"MAIN_FORM", "MARK_AUTO"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  const struct {
    const char* Column;
    int Width;
  } widths[] = {{"CODE", 150}, {"CP", 50},          {"HR", 60},      {"CLOSING", 150},
                {"MIN_GROUP", 75}, {"MARK_WEIGHT", 60}, {"SELF_CP", 50}, {"SELF_HR", 60}};
  for (const auto& w : widths) g->SetColWidth(QString::fromLatin1(w.Column), w.Width);
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"CODE"}, {"0"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // FormDelete asks by itself, after its own checks, so that the user is not asked about a row
  // that will then be refused. The blocks grid does it the other way round.
  g->ConfirmDelete = false;
  g->SetLigNavigator(navForms);
  navForms->SetLigGrid(g);
  navForms->SetVisibleButtons(Buttons({onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbPost,
                                       onbAbort, onbRefresh, onbCount}));
  navForms->DefaultActionInsert = navForms->DefaultActionEdit = navForms->DefaultActionPost =
      navForms->DefaultActionAbort = navForms->DefaultActionDelete = true;
  // During an insert or edit the box holds what the user is typing, and painting the row would
  // overwrite it.
  g->OnCurrentRowChange = [this](TObject*) {
    if (gForms->GridState() == gsBrowsing) FormRowToBox();
  };
  g->OnGridStateChange = [this](TObject*, TGridState) { FormStateChange(); };
  // A post goes through this check first; then the grid calls the insert or the update handler,
  // which do the writing with their own SQL.
  g->OnDataValidation = [this](TObject*, bool& AAllowed) { AAllowed = FormValidation(); };
  // The grid gets the new row's ID as its key, or an empty text when the insert was rolled back.
  g->OnSQLInsert = [this](TObject*, QString& AKeys) { AKeys = FormInsert(); };
  g->OnSQLUpdate = [this](TObject*, const QString&) { FormUpdate(); };
  g->OnSQLDelete = [this](TObject*, const QString&) { FormDelete(); };
  // Counts with the grid's own filter, so the number follows the course whose forms are listed.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_OFRFRM"), gForms->SQL_Filter);
  };

  // "Bloki kursów".
  gBlocks = PlaceControl<TLigGrid>(this, tsBlocks, "gBlocks", 4, 4, 736, 300);
  navBlocks = PlaceControl<TLigNav>(this, tsBlocks, "navBlocks", 4, 308, 400, 30);
  gbBlock = PlaceControl<TLigPanel>(this, tsBlocks, "gbBlock", 4, 344, 736, 81);
  eBlocks = DidCaptioned<TLigEdit>(this, gbBlock, "eBlocks", "Kody bloków:", 140, 8, 540);
  eBlocks->SetCharCase(ecUpperCase);
  // Entering the field takes the hint away and restores the normal font; codes already typed or
  // picked differ from the hint and stay.
  eBlocks->OnEnter = [this](TObject*) {
    if (eBlocks->Text() == kBlocksHint) {
      eBlocks->SetText(QString());
      eBlocks->Font().SetColor(clWindowText);
      eBlocks->Font().SetStyle(0);
    }
  };
  btnBlocks = DidCaptioned<TLigBitBtn>(this, gbBlock, "btnBlocks", "-->", 686, 7, 36, 24);
  btnBlocks->OnClick = [this](TObject*) { PickBlocks(); };
  cbSemBeg = DidCaptioned<TLigComboBox>(this, gbBlock, "cbSemBeg", "Sem. dodania :", 140, 36, 220);
  cbSemEnd = DidCaptioned<TLigComboBox>(this, gbBlock, "cbSemEnd", "Sem. usunięcia :", 480, 36, 240);
  FillSemesterCombo(cbSemBeg, true);
  FillSemesterCombo(cbSemEnd, true);
  g = gBlocks;
  g->SetGridColumns(QStringLiteral("BLK_CD,NAME,SEMBEG,SEMEND"), QStringLiteral("ID"),
                    QStringLiteral("Kod bloku,Nazwa bloku,Sem.OD,Sem.DO"));
  // The first list holds the names as the query needs them, with the aliases of the join, and the
  // second the plain names for the same fields in the same order.
  g->DefineSQL_Fields(QStringLiteral("OB.ID,OB.BLK_CD,OB.SEMBEG,OB.SEMEND,BB.NAME"),
                      QStringLiteral("ID,BLK_CD,SEMBEG,SEMEND,NAME"));
  // The aliases OB and BB given here are used by the fields, the sort scheme and the filter, so
  // renaming one means changing them all.
  g->SQL_Table = QStringLiteral("D_OFRBLK OB left join D_BLOCKS BB on BB.CODE=OB.BLK_CD");
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const char* c : {"SEMBEG", "SEMEND"})
    SetDictionaryColumn(g, QString::fromLatin1(c), QString(), true);
  g->SetColWidth(QStringLiteral("BLK_CD"), 100);
  g->SetColWidth(QStringLiteral("NAME"), 200);
  g->SetColWidth(QStringLiteral("SEMBEG"), 70);
  g->SetColWidth(QStringLiteral("SEMEND"), 70);
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("Kod"), {"BLK_CD"}, {"OB.BLK_CD"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // BlockDelete asks nothing itself, so the grid has to.
  g->ConfirmDelete = true;
  g->SetLigNavigator(navBlocks);
  navBlocks->SetLigGrid(g);
  navBlocks->SetVisibleButtons(navForms->VisibleButtons());
  navBlocks->DefaultActionInsert = navBlocks->DefaultActionEdit = navBlocks->DefaultActionPost =
      navBlocks->DefaultActionAbort = navBlocks->DefaultActionDelete = true;
  // Just the semesters are painted, since the block of an existing row cannot be changed;
  // FormRowToBox's counterpart here is these two lines.
  g->OnCurrentRowChange = [this](TObject*) {
    if (gBlocks->GridState() != gsBrowsing || gBlocks->CurrentRow() < 0) return;
    cbSemBeg->SetSelectedKey(gBlocks->GetCurrentRowCell(QStringLiteral("SEMBEG")).trimmed());
    cbSemEnd->SetSelectedKey(gBlocks->GetCurrentRowCell(QStringLiteral("SEMEND")).trimmed());
  };
  g->OnGridStateChange = [this](TObject*, TGridState) { BlockStateChange(); };
  g->OnDataValidation = [this](TObject*, bool& AAllowed) { AAllowed = BlockValidation(); };
  // The key is left untouched, because one insert may add the course to several blocks at once.
  g->OnSQLInsert = [this](TObject*, QString&) { BlockInsert(); };
  g->OnSQLUpdate = [this](TObject*, const QString&) { BlockUpdate(); };
  g->OnSQLDelete = [this](TObject*, const QString&) { BlockDelete(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("BLK_CD"), QStringLiteral("D_OFRBLK OB"), OfferWhere(FKey));
  };
  for (TLigGrid* grid : {gForms, gBlocks}) AddRecordInfoPopup(grid);

  // The owning unit and the code lists.
  FUnv = new TLigVectorCombo(cbUnv);
  FFac = new TLigVectorCombo(cbFac);
  FIns = new TLigVectorCombo(cbIns);
  // Raised while the combos get their first contents; the handlers attached below would otherwise
  // depend on the order of these lines.
  FPainting = true;
  // The universities come first, as the faculties depend on the chosen university and the units on
  // the chosen faculty.
  FillDidUniversities(cbUnv);
  FUnitKeys = TDidUnitKeys{};
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  for (TLigComboBox* c : {cbUnv, cbFac, cbIns})
    c->OnChange = [this](TObject*) {
      UnitChange();
      SetModified();
    };
  FillDictionaryCombo(cbKind, QStringLiteral("DIC_SEMKIND"));
  cbKind->OnChange = [this](TObject*) { SetModified(); };
  FPainting = false;
  // Without an installed hook there is nothing to pick from, so the button is off; ApplyRights
  // repeats this test whenever it sets the rights.
  btnTeacher->SetEnabled(bool(PickTeacherHook));
  eTeacher->OnChange = [this](TObject*) { SetModified(); };

  AddDidSaveShortcut(this, btnSave, [this] { Save(); });

  // A fresh window has no stored course yet, so the grids' pages are hidden and both edit boxes
  // locked until a course is read and a row is edited.
  SetPagesVisible(false);
  EnableLigControls(gbForm, false);
  EnableLigControls(gbBlock, false);
  OnShow = [this](TObject*) { FormShow(); };
}

// ---------------------------------------------------------------- state

void TfrmDidOfferAE::SetModified() {
  // Every change handler that ends here is silent during painting, so a course just loaded does
  // not offer to be saved.
  if (FPainting) return;
  CourseModification.Modified = true;
  // The right to edit is asked for a stored course; a course being added can be saved without it.
  btnSave->SetEnabled(CourseModification.EditAccessRight || !CourseModification.RecPresent);
}

// Refilling the dependent combos fires their own change handlers, which lead back here. FPainting
// makes those nested calls return at once, and it is down again when the outer handler calls
// SetModified.
void TfrmDidOfferAE::UnitChange() {
  if (FPainting) return;
  FPainting = true;
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FPainting = false;
}

void TfrmDidOfferAE::TitleTyped(TLigEdit* AShort, TLigMemo* AFull, bool TCourseModification::*AFlag) {
  if (FPainting) return;
  if (!(CourseModification.*AFlag)) {
    // The full title's change handler sees this flag and does not count the copy as typing, so the
    // full title goes on following the short one.
    FTitleCopying = true;
    AFull->SetText(AShort->Text());
    FTitleCopying = false;
  }
  SetModified();
}

void TfrmDidOfferAE::MemoEnter(TLigGroupBox* ABox) {
  // The entered memo's box fits its lines (17 pixels a line and one more,
  // at least 115, at most 319 with the frame); the others share the rest.
  const int page = 440;
  TLigGroupBox* boxes[] = {gbRem, gbDescr, gbApx};
  int own = 0;
  if (ABox) {
    // An empty memo, or a box whose first control is not a memo, counts as one line.
    auto* memo = dynamic_cast<TLigMemo*>(ABox->Controls(0));
    const int lines = memo ? std::max(1, int(memo->Lines().Count())) : 1;
    // Ten lines need 17 * 10 + 17 = 187, with the frame 216, and leave (440 - 216) / 2 = 112 for
    // each other box. One line takes the least height, 115 + 29 = 144. Sixteen lines still fit
    // with 318; from seventeen on the box stays at 319.
    own = std::min(319, std::max(115, 17 * lines + 17) + 29);
  }
  const int others = ABox ? (page - own) / 2 : page / 3;
  int top = 2;
  for (TLigGroupBox* b : boxes) {
    const int h = b == ABox ? own : others;
    b->SetBounds(6, top, 730, h);
    top += h;
  }
}

void TfrmDidOfferAE::UpdateCaption() {
  SetCaption(CourseModification.RecPresent ? QStringLiteral("Dydaktyka: edycja danych kursu")
                                           : QStringLiteral("Dydaktyka: dodawanie nowego kursu"));
  lHeader->SetCaption(QStringLiteral("Kod / tytuł : %1 / %2").arg(eCode->Text().trimmed(), eSName->Text().trimmed()));
}

// The rows on these pages refer to the course by its code, so they make sense just for a stored
// course. Copying also needs the window to be in edit mode, so WinType has to be set before this
// call.
void TfrmDidOfferAE::SetPagesVisible(bool AVisible) {
  tsForms->SetTabVisible(AVisible);
  tsBlocks->SetTabVisible(AVisible);
  gForms->SetVisible(AVisible);
  gBlocks->SetVisible(AVisible);
  btnCopy->SetVisible(AVisible && WinType == wtEdit);
}

// Sets the starting values of a new course under FPainting, so that an empty form does not count
// as changed. The grids and FKey are left to the caller.
void TfrmDidOfferAE::ClearAll() {
  FPainting = true;
  for (TLigEdit* e : {eCode, eTeacher, eSName, eSumECTS, eEngSName, eGerSName, eFraSName}) e->SetText(QString());
  for (TLigMemo* m : {mName, mEngName, mGerName, mFraName, mRem, mDescr, mApx}) m->SetText(QString());
  lTeacher->SetCaption(QString());
  lForms->SetCaption(QString());
  FUnitKeys = TDidUnitKeys{};
  // The first university is chosen, or none when the list is empty; the call below then rebuilds
  // the two lower combos for it.
  cbUnv->SetItemIndex(cbUnv->Items().Count() > 0 ? 0 : -1);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  cbKind->SetSelectedKey(QStringLiteral("3"));
  chbCost->SetChecked(true);
  // With the flags down, each full title follows its short title again.
  CourseModification.FullTitleMod = CourseModification.FullEngTitleMod = CourseModification.FullGerTitleMod =
      CourseModification.FullFraTitleMod = false;
  FPainting = false;
}

// In edit mode the course was already read before the window was shown, so nothing is loaded here;
// this settles the code field and the buttons for the mode.
void TfrmDidOfferAE::FormShow() {
  if (WinType == wtAdd) {
    ClearAll();
    btnUnlock->SetVisible(false);
    eCode->SetEnabled(true);
    if (eCode->CanFocus()) eCode->SetFocus();
    btnCopy->SetVisible(false);
    pECTS->SetVisible(false);
    CourseModification.NewCourse = true;
    CourseModification.EditAccessRight = true;
  } else {
    btnUnlock->SetVisible(true);
    eCode->SetEnabled(false);
    btnCopy->SetVisible(CourseModification.RecPresent);
    CourseModification.NewCourse = false;
  }
  // Comes after the filling above, so that the window opens with nothing to save.
  CourseModification.Modified = CourseModification.SumECTSchanged = CourseModification.ClosingChanged = false;
  btnSave->SetEnabled(false);
  UpdateCaption();
}

void TfrmDidOfferAE::UnlockClick() {
  // A second click locks the field again without a question; a code typed in between stays there
  // and is still handled at the next save.
  if (eCode->Enabled()) {
    eCode->SetEnabled(false);
    return;
  }
  if (MsgQuestion(DidUnlockQuestion)) eCode->SetEnabled(true);
}

// ---------------------------------------------------------------- reading and painting

void TfrmDidOfferAE::ReadFromTable(const QString& AKey) {
  // Makes ShowFormsSummary pick the first form anew for this course; the one remembered for the
  // previous course must not be used.
  CourseModification.FirstFormCode = -1;
  FKey = AKey.trimmed();
  // The right is checked for this very row, so it can change from course to course while stepping
  // through the list.
  CourseModification.EditAccessRight =
      DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_OFFER"), CodeWhere(FKey), false);
  TDbTable t(QStringLiteral("D_OFFER"), kOfferFields, QStringLiteral("CODE"), CodeWhere(FKey), QString());
  t.SetTableMode(tmSimple);
  // A failed read and a code that does not exist look the same from here on: no record is present.
  CourseModification.RecPresent = t.SilientReadFromTable() && t.Count() > 0;
  if (CourseModification.RecPresent) {
    const auto cell = [&](const char* AName) {
      return NullAsEmpty(t.GetField(0, QString::fromLatin1(AName)));
    };
    FPainting = true;
    eCode->SetText(cell("CODE").trimmed());
    eSName->SetText(cell("SNAME").trimmed());
    eEngSName->SetText(cell("ENG_SNAME").trimmed());
    eGerSName->SetText(cell("GER_SNAME").trimmed());
    eFraSName->SetText(cell("FRA_SNAME").trimmed());
    mName->SetText(OneLine(cell("NAME")));
    mEngName->SetText(OneLine(cell("ENG_NAME")));
    mGerName->SetText(OneLine(cell("GER_NAME")));
    mFraName->SetText(OneLine(cell("FRA_NAME")));
    mRem->SetText(cell("REM"));
    mDescr->SetText(cell("DESCR"));
    mApx->SetText(cell("APX"));
    // The order matters: a key can be selected just when its combo holds the right list, so the
    // lists are rebuilt after each level before the next key is set. An empty faculty or unit is
    // taken as key "0".
    cbUnv->SetSelectedKey(cell("DUNV").trimmed());
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    cbFac->SetSelectedKey(cell("DFAC").trimmed().isEmpty() ? QStringLiteral("0") : cell("DFAC").trimmed());
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    cbIns->SetSelectedKey(cell("DINS").trimmed().isEmpty() ? QStringLiteral("0") : cell("DINS").trimmed());
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    cbKind->SetSelectedKey(cell("SEMKIND").trimmed());
    chbCost->SetChecked(Char2Bool(cell("COST").trimmed()));
    const QString teacher = cell("DEF_TEACHER_CODE").trimmed();
    // A stored code that belongs to no teacher is shown as an empty field.
    const QString who = TeacherText(teacher, false);
    eTeacher->SetText(who.isEmpty() ? QString() : teacher);
    lTeacher->SetCaption(who);
    // Painting ends here, since ShowRecord clears the change flags itself at its end.
    FPainting = false;
    ShowRecord();
  } else {
    gForms->SetSQL_Filter(QString());
    gBlocks->SetSQL_Filter(QString());
  }
  SetPagesVisible(CourseModification.RecPresent);
  // The summary and the ECTS panel depend on RecPresent, so they come after the branch that
  // settles it.
  ShowFormsSummary();
  pECTS->SetVisible(WinType == wtEdit && CourseModification.RecPresent);
  UpdateCaption();
}

void TfrmDidOfferAE::ApplyRights() {
  const bool may = CourseModification.EditAccessRight;
  for (TTabSheet* p : {tsBasic, tsDescr, tsSuppl}) EnableLigControls(p, may);
  // With the right to edit, the boxes are left to the grids' state handlers, which open them for
  // the row being edited.
  if (!may) {
    EnableLigControls(gbForm, false);
    EnableLigControls(gbBlock, false);
  }
  // The bits of the record buttons are added or masked out and the other bits kept.
  for (TLigNav* n : {navForms, navBlocks})
    n->SetEnabledButtons(may ? n->EnabledButtons() | kRecordButtons : n->EnabledButtons() & ~kRecordButtons);
  // These two come after the page-wide switch, which covers both controls: the pick button needs
  // its hook as well, and the code stays locked until the user unlocks it.
  btnTeacher->SetEnabled(may && bool(PickTeacherHook));
  eCode->SetEnabled(false);
}

void TfrmDidOfferAE::ShowRecord() {
  UpdateCaption();
  ApplyRights();
  // The condition on BB.CODE leaves out rows whose block is not in D_BLOCKS, although the join is
  // a left one. Both filters are set before either grid is refreshed.
  gBlocks->SetSQL_Filter(QStringLiteral("OB.OFR_CD=%1 and BB.CODE=OB.BLK_CD").arg(DidQuoted(FKey)));
  gForms->SetSQL_Filter(OfferWhere(FKey));
  gBlocks->Refresh();
  gForms->Refresh();
  // Last, so that nothing the refreshes and the painting set off is left behind as a change.
  CourseModification.Reset();
  btnSave->SetEnabled(false);
}

// Forms A with 3 points and B with 1.5 are shown as "A:3,  B:1.5" with a sum of 4.5. Without a
// record the list is empty and the sum 0.
void TfrmDidOfferAE::ShowFormsSummary() {
  QStringList items;
  double sum = 0;
  if (CourseModification.RecPresent) {
    TDbTable t(QStringLiteral("D_OFRFRM"), QStringLiteral("ID,CODE,CP"), QStringLiteral("ID"), OfferWhere(FKey),
               QStringLiteral("CODE,ID"));
    t.SetTableMode(tmSimple);
    if (t.SilientReadFromTable())
      for (int r = 0; r < t.Count(); ++r) {
        const int code = t.GetCellView_SL(r, 1).toString().trimmed().toInt();
        // A form without points counts as 0, because an empty text converts to that.
        const double cp = NullAsEmpty(t.GetCellView_SL(r, 2).toString().trimmed()).toDouble();
        // The first form in CODE order is kept for SaveNewECTS. It is taken just while none is
        // remembered, so later calls for the same course don't replace it.
        if (r == 0 && CourseModification.FirstFormCode < 0) CourseModification.FirstFormCode = code;
        items << DidDicName(QStringLiteral("DIC_CRSFRM"), code, true) + QStringLiteral(":") + QString::number(cp);
        sum += cp;
      }
  }
  // Without this, setting the sum would look like the user's change and the next save would offer
  // to rewrite the forms' points.
  FPainting = true;
  lForms->SetCaption(items.join(QStringLiteral(",  ")));
  eSumECTS->SetText(QString::number(sum));
  FPainting = false;
  CourseModification.SumECTSchanged = false;
}

// ---------------------------------------------------------------- the code typed while adding

void TfrmDidOfferAE::CodeExit() {
  if (WinType != wtAdd) return;
  const QString code = eCode->Text().trimmed();
  // Leaving the field with the shown course's own code must not read it again, as that would throw
  // away what was typed on the pages.
  if (code.isEmpty() || (CourseModification.RecPresent && code == FKey)) return;
  const bool shown = CourseModification.RecPresent;
  // The code exists, so the window goes over to that course. WinType stays wtAdd, which keeps the
  // copy button and the ECTS panel hidden.
  if (SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_OFFER"), CodeWhere(code)) > 0) {
    if (shown) ClearAll();
    ReadFromTable(code);
    btnCopy->SetVisible(false);
    SetCaption(QStringLiteral("Dydaktyka: edycja danych kursu"));
    return;
  }
  // The code is free and no course was shown, so what the user has typed so far stays.
  if (!shown) return;
  // Back to a new course under the typed code: the shown course's lists go,
  // and its full titles follow the short ones again.
  CourseModification.RecPresent = false;
  CourseModification.FullTitleMod = CourseModification.FullEngTitleMod = CourseModification.FullGerTitleMod =
      CourseModification.FullFraTitleMod = false;
  CourseModification.EditAccessRight = true;
  gForms->SetSQL_Filter(QString());
  gBlocks->SetSQL_Filter(QString());
  SetPagesVisible(false);
  pECTS->SetVisible(false);
  // No stored course stands behind the window now, and the typed code becomes the key once Save
  // has inserted it.
  FKey.clear();
  // The course shown before may have locked this page, the code field included.
  EnableLigControls(tsBasic, true);
  UpdateCaption();
}

// ---------------------------------------------------------------- saving

bool TfrmDidOfferAE::ChangeKey() {
  // True means that saving may go on, with FKey naming the row to update; false means that it must
  // stop and the old code is back in the field.
  if (!CourseModification.KeyModified) return true;
  const QString typed = eCode->Text().trimmed();
  const auto restore = [this] {
    FPainting = true;
    if (CourseModification.RecPresent) eCode->SetText(FKey);
    FPainting = false;
    CourseModification.KeyModified = false;
  };
  if (!MsgQuestion(DidKeyQuestion)) {
    restore();
    return false;
  }
  // A code changed and then typed back needs no renaming.
  if (!CourseModification.RecPresent || typed == FKey) {
    CourseModification.KeyModified = false;
    return true;
  }
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  QString reply;
  // A result of 0 or less means that nothing was renamed, so the old code is put back and the save
  // stops.
  const int n = SQLChangeCode(QStringLiteral("D_OFFER"), FKey, typed, reply);
  Screen->SetCursor(saved);
  if (n <= 0) {
    restore();
    return false;
  }
  // From here on the row is found under the new code, so FKey and both grid filters have to change
  // together; the update in Save uses FKey too.
  FKey = typed;
  CourseModification.KeyModified = false;
  gForms->SetSQL_Filter(OfferWhere(FKey));
  gBlocks->SetSQL_Filter(QStringLiteral("OB.OFR_CD=%1 and BB.CODE=OB.BLK_CD").arg(DidQuoted(FKey)));
  return true;
}

void TfrmDidOfferAE::Save() {
  if (!CourseModification.Modified) return;
  if (CourseModification.RecPresent && !CourseModification.EditAccessRight) return;
  // Required just during the check, so that the field is marked together with the others and is
  // not treated as required at other times.
  mName->SetRequired(true);
  const bool valid = ValidateAllControls(tsBasic);
  mName->SetRequired(false);
  if (!valid) return;
  // The title is written through OneLine, so one made of blanks or line breaks alone would be
  // stored empty; this catches it.
  if (OneLine(mName->Text()).isEmpty()) {
    MsgWarning(QStringLiteral("<B>Uwaga:</B> Pole <BB>Pełny tytuł</BB> nie może być puste!"));
    return;
  }
  // The renaming comes before the update, because the update looks for the row by FKey.
  if (CourseModification.RecPresent && !ChangeKey()) {
    CheckWeights();
    return;
  }
  const QString code = eCode->Text().trimmed();
  TUpdateInsertSQL uis;
  // Padded with blanks to 12 characters, so "AB12" gets eight of them. Comparisons elsewhere trim
  // both sides, as codes read from the table may carry the padding.
  uis.Put(QStringLiteral("CODE"), code.leftJustified(12, u' '));
  uis.Put(QStringLiteral("DUNV"), cbUnv->SelectedKey().toInt());
  // No selection gives an empty key, which converts to 0.
  uis.Put(QStringLiteral("DFAC"), cbFac->SelectedKey().toInt());
  uis.Put(QStringLiteral("DINS"), cbIns->SelectedKey().toInt());
  uis.Put(QStringLiteral("SEMKIND"), cbKind->SelectedKey().toInt());
  uis.Put(QStringLiteral("DEF_TEACHER_CODE"), eTeacher->Text().trimmed());
  const struct {
    const char* Short;
    TLigEdit* ShortEdit;
    const char* Full;
    TLigMemo* FullMemo;
  } titles[] = {{"SNAME", eSName, "NAME", mName},
                {"ENG_SNAME", eEngSName, "ENG_NAME", mEngName},
                {"GER_SNAME", eGerSName, "GER_NAME", mGerName},
                {"FRA_SNAME", eFraSName, "FRA_NAME", mFraName}};
  for (const auto& t : titles) {
    uis.Put(QString::fromLatin1(t.Short), t.ShortEdit->Text().trimmed().leftJustified(30, u' '));
    uis.Put(QString::fromLatin1(t.Full), OneLine(t.FullMemo->Text()));
  }
  uis.Put(QStringLiteral("REM"), mRem->Text());
  uis.Put(QStringLiteral("DESCR"), mDescr->Text());
  uis.Put(QStringLiteral("APX"), mApx->Text());
  uis.Put(QStringLiteral("COST"), chbCost->Checked());
  // Remembered now, because ReadFromTable below sets RecPresent and would hide that this was an
  // insert.
  const bool inserting = !CourseModification.RecPresent;
  const bool ok = inserting ? uis.Insert(QStringLiteral("D_OFFER"), tfWithFooter)
                            : uis.Update(QStringLiteral("D_OFFER"), CodeWhere(FKey), tfWithFooter);
  if (ok) {
    if (CourseModification.SumECTSchanged) SaveNewECTS();
    if (LigGrid) LigGrid->Refresh();
    // CloseQuery asks about a course without forms just when something was saved in this window.
    CourseModification.Saved = true;
    CourseModification.Modified = false;
    btnSave->SetEnabled(false);
    if (inserting) {
      // Set before the read: ReadFromTable and SetPagesVisible look at WinType to show the ECTS
      // panel and the copy button. The read then opens the forms and blocks pages for the new
      // course.
      WinType = wtEdit;
      ReadFromTable(code);
      btnUnlock->SetVisible(true);
      btnCopy->SetVisible(true);
    } else {
      FPainting = true;
      eCode->SetText(FKey);
      FPainting = false;
      UpdateCaption();
    }
  }
  CheckWeights();
}

void TfrmDidOfferAE::CheckWeights() {
  if (FKey.isEmpty() && !CourseModification.RecPresent) return;
  TDbTable t(QStringLiteral("D_OFRFRM"), QStringLiteral("ID,MARK_WEIGHT,MARK_AUTO"), QStringLiteral("ID"),
             OfferWhere(eCode->Text().trimmed().isEmpty() ? FKey : eCode->Text().trimmed()), QString());
  t.SetTableMode(tmSimple);
  if (!t.SilientReadFromTable()) return;
  double sum = 0;
  // Forms with an automatic mark are left out. Without this counter a course with no forms, or
  // with automatic marks alone, would be reported for its sum of 0. The check just warns and stops
  // nothing.
  int weighed = 0;
  for (int r = 0; r < t.Count(); ++r) {
    if (Char2Bool(t.GetCellView_SL(r, 2).toString().trimmed())) continue;
    ++weighed;
    sum += NullAsEmpty(t.GetCellView_SL(r, 1).toString().trimmed()).toDouble();
  }
  // Compared to 4 decimals: 0.3 + 0.3 + 0.4 is 1, though not exactly in floats.
  if (weighed > 0 && std::llround(sum * 10000.0) != 10000)
    MsgWarning(QStringLiteral("Uwaga, suma wag form kursu jest różna od 1."));
}

void TfrmDidOfferAE::SaveNewECTS() {
  const QString sum = eSumECTS->Text().trimmed().replace(u',', u'.');
  if (QuestionIgn(QStringLiteral("SaveNewECTS"),
                  QStringLiteral("Zmieniono sumę punktów ECTS. Czy wyzerować ECTS dla wszystkich form i wpisać sumę "
                                 "pierwszej formie kursu?||||<rb>[NIE]</rb> - anulowanie zmiany sumy ECTS."))) {
    // All forms are cleared first and the first one written afterwards; the other way round would
    // wipe out the sum. With forms of 2 and 3 points and a typed sum of 6, the first ends with
    // 6.0000 and the other with 0.
    UPDATE_1Float(QStringLiteral("D_OFRFRM"), QStringLiteral("CP"), 0, OfferWhere(FKey));
    if (CourseModification.FirstFormCode >= 0)
      UPDATE(QStringLiteral("D_OFRFRM"), QStringLiteral("CP=%1").arg(QString::number(sum.toDouble(), 'f', 4)),
             OfferWhere(FKey) + QStringLiteral(" and CODE=%1").arg(CourseModification.FirstFormCode));
    gForms->Refresh();
  }
  // Also runs after a refusal, and then puts the sum from the table back into the field.
  ShowFormsSummary();
  CourseModification.SumECTSchanged = false;
}

// ---------------------------------------------------------------- closing, stepping, copying

bool TfrmDidOfferAE::CloseQuery() {
  if (!TLigForm::CloseQuery()) return false;
  const QString code = eCode->Text().trimmed();
  // Nothing is asked when no save took place here or no course is present; the questions below are
  // for a saved course that has no form.
  if (code.isEmpty() || !CourseModification.Saved || !CourseModification.RecPresent) return true;
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_OFRFRM"), OfferWhere(FKey)) != 0) return true;
  // Yes goes back to the forms page. No leads to a second question, and refusing that one also
  // keeps the window open, so the course is deleted just after two clear answers.
  if (MsgQuestion(QStringLiteral("<b>UWAGA:</b> Nie określono żadnej formy tego kursu. Chcesz wrócić do edycji i "
                                 "zdefiniować formę kursu?||||<rb><NIE> - kurs zostanie skasowany</rb>"))) {
    pcMain->SetActivePage(tsForms);
    return false;
  }
  if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> Kurs <bb>") + FKey +
                   QStringLiteral("</bb> zostanie skasowany wraz z powiązaniami!||") + QStringLiteral("Kontynuować?")))
    return false;
  QString reply;
  if (SQLDeleteCascade(QStringLiteral("D_OFFER"), FKey, reply) > 0) {
    if (LigGrid) LigGrid->Refresh();
    // With these cleared, another call of CloseQuery lets the window close without asking about
    // the deleted course.
    CourseModification.RecPresent = CourseModification.Saved = false;
    return true;
  }
  return false;
}

void TfrmDidOfferAE::Step(bool ABackward) {
  // Stepping follows the order of the list the window was opened from, so it needs that grid, a
  // sort scheme and a row in that direction.
  if (!LigGrid || LigGrid->SortSchemeList()->Count() == 0 || !CanScrollRecord(LigGrid, ABackward)) return;
  if (CourseModification.Modified && MsgQuestion(QStringLiteral("Zapisać zmiany przed zmianą kursu?"))) Save();
  // The list's own current row moves, so the list and the window stay on the same course.
  if (ABackward) LigGrid->Prior();
  else LigGrid->Next();
  const int row = LigGrid->CurrentRow();
  if (row < 0) return;
  ReadFromTable(LigGrid->GetCell(QStringLiteral("CODE"), row));
  CourseModification.NewCourse = false;
}

void TfrmDidOfferAE::CopyClick() {
  // Copy checks this again for other callers; here it spares the user typing a code in vain.
  if (CourseModification.Modified) {
    MsgWarning(QStringLiteral("<big>Proszę najpierw zapisać zmiany w edytowanym rekordzie.</big>"));
    return;
  }
  QString code;
  if (!GetValue(code, QStringLiteral("Proszę podać nowy (unikalny) kod kursu."), FKey, ecUpperCase, edtCode, 100, 12))
    return;
  Copy(code);
}

bool TfrmDidOfferAE::Copy(const QString& ANewCode) {
  if (CourseModification.Modified) {
    MsgWarning(QStringLiteral("<big>Proszę najpierw zapisać zmiany w edytowanym rekordzie.</big>"));
    return false;
  }
  // Upper case, as the code field itself enforces, so that the search for a taken code compares
  // like with like.
  const QString code = ANewCode.trimmed().toUpper();
  if (code.isEmpty() || !CourseModification.RecPresent) return false;
  if (SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_OFFER"), CodeWhere(code)) != 0) {
    MsgWarning(QStringLiteral("<big>Podany kod jest już zajęty.</big>"));
    return false;
  }
  // The copy is a new row: created now by this user, never changed.
  const QString audit = QStringLiteral("CREATE_USER=%1,CREATE_TIME='NOW',CHANGE_USER=NULL,CHANGE_TIME=NULL")
                            .arg(CurrentUser().UserCode());
  const QString offer = DidQuoted(code);
  // Copies the old course's rows of one child table one at a time, found by ID. A failed read or
  // copy gives false and undoes the whole copy; a course without such rows gives true.
  const auto copyRows = [&](const QString& ATable, const QString& AFields, const QString& AChanges) {
    TDbTable t(ATable, QStringLiteral("ID"), QStringLiteral("ID"), OfferWhere(FKey), QStringLiteral("ID"));
    t.SetTableMode(tmSimple);
    if (!t.SilientReadFromTable()) return false;
    for (int r = 0; r < t.Count(); ++r)
      if (!SQL::CopyRecord(ATable, AFields, QStringLiteral("ID=%1").arg(t.GetCellView_SL(r, 0).toString().trimmed().toInt()),
                           AChanges))
        return false;
    return true;
  };
  // The course, its forms and its blocks are copied in one transaction, so a failure at any step
  // leaves no half-made course. Answering no to a question skips that table and the copy still
  // succeeds.
  if (!SQL::BeginTransaction()) return false;
  // For the new code ABC and user 7 the changes read
  // CODE='ABC',CREATE_USER=7,CREATE_TIME='NOW',CHANGE_USER=NULL,CHANGE_TIME=NULL; the child tables
  // get OFR_CD in place of CODE.
  bool ok = SQL::CopyRecord(QStringLiteral("D_OFFER"), kCopyOffer, CodeWhere(FKey),
                            QStringLiteral("CODE=%1,").arg(offer) + audit);
  if (ok && QuestionIgn(QStringLiteral("CPYOFR_OFRFRM"), QStringLiteral("Skopiować również formy kursu?")))
    ok = copyRows(QStringLiteral("D_OFRFRM"), kCopyForms, QStringLiteral("OFR_CD=%1,").arg(offer) + audit);
  if (ok && QuestionIgn(QStringLiteral("CPYOFR_OFRBLK"), QStringLiteral("Skopiować również bloki kursów?")))
    ok = copyRows(QStringLiteral("D_OFRBLK"), kCopyBlocks, QStringLiteral("OFR_CD=%1,").arg(offer) + audit);
  // A failed commit is treated like a failed copy.
  if (!ok || !SQL::Commit()) {
    SQL::RollBack();
    MsgError(QStringLiteral("Z powodu błędu następuje cofnięcie operacji kopiowania kursu!"));
    return false;
  }
  if (LigGrid) LigGrid->Refresh();
  // The window goes over to the copy after the commit, when the new rows can be read.
  ReadFromTable(code);
  pcMain->SetActivePage(tsBasic);
  // While this is set, FormUpdate changes a closing form without asking for a semester.
  CourseModification.NewCourse = true;
  MsgInfo(QStringLiteral("<big>Skopiowano kurs. Nowy kod: <b>") + code + QStringLiteral("</b></big>"));
  return true;
}

// ---------------------------------------------------------------- the responsible person

void TfrmDidOfferAE::TeacherExit() {
  const QString code = eTeacher->Text().trimmed();
  // Trimming is not a change of the record, so it is done under FPainting.
  FPainting = true;
  eTeacher->SetText(code);
  FPainting = false;
  if (code.isEmpty()) {
    lTeacher->SetCaption(QStringLiteral("---"));
    return;
  }
  const QString who = TeacherText(code, true);
  // An unknown code is not kept: the field is emptied after the warning, outside FPainting, so
  // this counts as a change.
  if (who.isEmpty()) {
    MsgWarning(QStringLiteral("Brak prowadzącego o kodzie: ") + code);
    eTeacher->SetText(QString());
    lTeacher->SetCaption(QStringLiteral("---"));
    return;
  }
  lTeacher->SetCaption(who);
}

void TfrmDidOfferAE::PickTeacher() {
  QString code;
  if (!PickTeacherHook || !PickTeacherHook(code)) return;
  // Set without FPainting on purpose of the handlers: a picked person changes the record just as a
  // typed one does.
  eTeacher->SetText(code.trimmed());
  lTeacher->SetCaption(TeacherText(code, true));
}

// ---------------------------------------------------------------- forms

int TfrmDidOfferAE::MainFormCode() const {
  // Gives -1 when the course has no main form and also when the read fails. The QUICK_ values
  // belong to the last QUICK_Select, so they are read right after it.
  const QString main = QStringLiteral(" and MAIN_FORM=%1").arg(DidQuoted(Bool2Char(true)));
  if (!QUICK_Select(QStringLiteral("CODE"), QStringLiteral("D_OFRFRM"), OfferWhere(FKey) + main) || QUICK_RowCount < 1)
    return -1;
  return QUICK_AsInteger(1, -1);
}

bool TfrmDidOfferAE::FormUsedByEntries(int AFormCode) const {
  // Counts the entries of this course and form that are not marked as deleted; one is enough to
  // block changing or deleting the form.
  return SQL::Count(QStringLiteral("ID"), QStringLiteral("D_COURSES"),
                    OfferWhere(FKey) + QStringLiteral(" and FRM_CD=%1 and DEL=%2")
                                           .arg(AFormCode)
                                           .arg(DidQuoted(Bool2Char(false)))) > 0;
}

void TfrmDidOfferAE::FormRowToBox() {
  FPainting = true;
  // With no current row the box is emptied, so that values of another course or a deleted row
  // don't stay visible.
  if (gForms->CachedRowsCurrent() == 0 || gForms->CurrentRow() < 0) {
    for (TLigEdit* e : {eCP, eHR, eMinGroup, eWeight, eSelfCP, eSelfHR}) e->SetText(QString());
    cbForm->SetItemIndex(-1);
    cbClosing->SetItemIndex(-1);
    chbMain->SetChecked(false);
    chbAuto->SetChecked(false);
  } else {
    const auto cell = [this](const char* AName) {
      return NullAsEmpty(gForms->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed());
    };
    cbForm->SetSelectedKey(cell("CODE"));
    cbClosing->SetSelectedKey(cell("CLOSING"));
    eCP->SetText(cell("CP"));
    eHR->SetText(cell("HR"));
    eMinGroup->SetText(cell("MIN_GROUP"));
    eWeight->SetText(cell("MARK_WEIGHT"));
    eSelfCP->SetText(cell("SELF_CP"));
    eSelfHR->SetText(cell("SELF_HR"));
    chbMain->SetChecked(Char2Bool(cell("MAIN_FORM")));
    chbAuto->SetChecked(Char2Bool(cell("MARK_AUTO")));
  }
  // The row's closing form before editing, or -1 for none; FormUpdate compares with it and puts it
  // back when the change is given up.
  FEditedClosing = cbClosing->SelectedKey().isEmpty() ? -1 : cbClosing->SelectedKey().toInt();
  CourseModification.ClosingChanged = false;
  FPainting = false;
}

void TfrmDidOfferAE::FormStateChange() {
  const TGridState state = gForms->GridState();
  const bool editing = state != gsBrowsing;
  EnableLigControls(gbForm, editing && CourseModification.EditAccessRight);
  if (state == gsInserting) {
    FPainting = true;
    for (TLigEdit* e : {eCP, eHR, eMinGroup, eWeight, eSelfCP, eSelfHR}) e->SetText(QString());
    cbForm->SetItemIndex(-1);
    cbClosing->SetItemIndex(-1);
    chbMain->SetChecked(false);
    chbAuto->SetChecked(false);
    FPainting = false;
    CourseModification.ClosingChanged = false;
  } else if (state == gsBrowsing) {
    FormRowToBox();
  }
  // After the box as a whole was switched, as that covers this field too: a form with an automatic
  // mark keeps its weight locked even while edited.
  eWeight->SetEnabled(editing && !chbAuto->Checked());
  if (editing) {
    // Starting to edit a form already marks the course as changed, which enables saving for a user
    // with the right.
    SetModified();
    if (cbForm->CanFocus()) cbForm->SetFocus();
  }
}

bool TfrmDidOfferAE::FormValidation() {
  const int main = MainFormCode();
  const bool ticked = chbMain->Checked();
  // A course needs a main form: there is one already, or this row is ticked. With form 2 as main,
  // editing form 1 unticked passes, but unticking form 2 itself fails, since the course would be
  // left without one. With no main form yet, the first row has to be ticked.
  bool passes = main >= 0 || ticked;
  if (gForms->GridState() == gsEditing && main >= 0 &&
      gForms->GetCurrentRowCell(QStringLiteral("CODE")).trimmed().toInt() == main)
    passes = ticked;
  if (!passes) {
    MsgError(QStringLiteral("Bład, jedna forma kursu musi być formą wiodąca."));
    return false;
  }
  eWeight->SetRequired(!chbAuto->Checked());
  return ValidateAllControls(gbForm);
}

bool TfrmDidOfferAE::PutForm(bool AInsert, int AID, QString& ANewID) {
  const auto number = [](TLigEdit* AEdit) { return AEdit->Text().trimmed().replace(u',', u'.').toDouble(); };
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("CODE"), cbForm->SelectedKey().toInt());
  uis.Put(QStringLiteral("CP"), number(eCP));
  uis.Put(QStringLiteral("HR"), number(eHR));
  uis.Put(QStringLiteral("CLOSING"), cbClosing->SelectedKey().toInt());
  uis.Put(QStringLiteral("OFR_CD"), FKey);
  // An empty minimum is stored as NULL, which keeps it apart from a minimum of 0.
  if (eMinGroup->Text().trimmed().isEmpty()) uis.PutNull(QStringLiteral("MIN_GROUP"));
  else uis.Put(QStringLiteral("MIN_GROUP"), eMinGroup->Text().trimmed().toInt());
  uis.Put(QStringLiteral("MAIN_FORM"), chbMain->Checked());
  // The weight may be empty for an automatic mark and is then written as 0; a weight still
  // standing in the field is kept.
  uis.Put(QStringLiteral("MARK_WEIGHT"), chbAuto->Checked() && eWeight->Text().trimmed().isEmpty() ? 0.0 : number(eWeight));
  uis.Put(QStringLiteral("MARK_AUTO"), chbAuto->Checked());
  uis.Put(QStringLiteral("SELF_CP"), number(eSelfCP));
  uis.Put(QStringLiteral("SELF_HR"), number(eSelfHR));
  bool ok = SQL::BeginTransaction();
  // The mark is taken from all forms of the course before this one is written, so just one stays
  // main. It happens in the same transaction, so a failed write brings the old main form back.
  if (ok && chbMain->Checked())
    ok = UPDATE_1Bool(QStringLiteral("D_OFRFRM"), QStringLiteral("MAIN_FORM"), false, OfferWhere(FKey), true);
  if (ok && AInsert) {
    const int id = uis.InsertGetID(QStringLiteral("D_OFRFRM"), tfWithFooter);
    ok = id > 0;
    if (ok) ANewID = QString::number(id);
  } else if (ok) {
    ok = uis.Update(QStringLiteral("D_OFRFRM"), QStringLiteral("ID=%1").arg(AID), tfWithFooter);
  }
  if (!ok || !SQL::Commit()) {
    SQL::RollBack();
    MsgError(kFormError);
    return false;
  }
  // After the commit, so that the list and the sum include this row.
  ShowFormsSummary();
  return true;
}

QString TfrmDidOfferAE::FormInsert() {
  QString id;
  PutForm(true, 0, id);
  return id;
}

void TfrmDidOfferAE::FormUpdate() {
  const int id = gForms->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  const int rowForm = gForms->GetCurrentRowCell(QStringLiteral("CODE")).trimmed().toInt();
  const int chosen = cbForm->SelectedKey().toInt();
  // Changing the form's kind would cut off the students' entries that refer to the old one. The
  // other fields of such a row can still be changed.
  if (chosen != rowForm && FormUsedByEntries(rowForm)) {
    MsgWarning(QStringLiteral("Nie można zmienić tej formy kursu bo studenci wykorzystują ją w indeksie."));
    return;
  }
  const int closing = cbClosing->SelectedKey().toInt();
  // Picking another closing form and then the first one again raises the flag, but the comparison
  // with FEditedClosing shows that nothing changed, so no question follows.
  if (CourseModification.ClosingChanged && closing != FEditedClosing && !CourseModification.NewCourse) {
    const auto putBack = [this] {
      FPainting = true;
      cbClosing->SetSelectedKey(QString::number(FEditedClosing));
      FPainting = false;
    };
    int semester = 0;
    bool units = false;
    if (!AskClosingSemester(semester, units)) {
      putBack();
      return;
    }
    // Called with the row's old form code and before the row is written; when it refuses, the row
    // keeps its old closing form and the combo shows it again.
    if (!CheckOfferClosingForm(FKey, rowForm, closing, false, units, semester)) {
      putBack();
      return;
    }
  }
  QString unused;
  PutForm(false, id, unused);
}

void TfrmDidOfferAE::FormDelete() {
  const int rowForm = gForms->GetCurrentRowCell(QStringLiteral("CODE")).trimmed().toInt();
  // To delete the main form, another has to be ticked as main first, and PutForm then takes the
  // mark from this one. The question comes after both refusals.
  if (Char2Bool(gForms->GetCurrentRowCell(QStringLiteral("MAIN_FORM")).trimmed())) {
    MsgWarning(QStringLiteral("Nie można usunąć formy głównej kursu."));
    return;
  }
  if (FormUsedByEntries(rowForm)) {
    MsgWarning(QStringLiteral("Nie można usunąć formy kursu bo studenci wykorzystują ją w indeksie."));
    return;
  }
  if (!MsgQuestion(GridDeleteConfirmText)) return;
  SQL::Delete(QStringLiteral("D_OFRFRM"),
              QStringLiteral("ID=%1").arg(gForms->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt()));
  ShowFormsSummary();
}

// ---------------------------------------------------------------- blocks

void TfrmDidOfferAE::BlockStateChange() {
  const TGridState state = gBlocks->GridState();
  const bool editing = state != gsBrowsing;
  EnableLigControls(gbBlock, editing && CourseModification.EditAccessRight);
  const bool inserting = state == gsInserting;
  // The codes can be typed just for new rows; an existing row allows a change of its semesters
  // alone.
  eBlocks->SetVisible(inserting);
  btnBlocks->SetVisible(inserting);
  // Without the codes field the semester combos move up by 28 pixels, from 36 to 8, and the panel
  // loses the same 28, from 81 to 53.
  gbBlock->SetHeight(inserting ? 81 : 53);
  for (TLigComboBox* c : {cbSemBeg, cbSemEnd}) c->SetTop(inserting ? 36 : 8);
  if (inserting) {
    eBlocks->SetText(kBlocksHint);
    eBlocks->Font().SetColor(clGrayText);
    eBlocks->Font().SetStyle(TFontStyles(fsItalic));
    if (eBlocks->CanFocus()) eBlocks->SetFocus();
  }
}

bool TfrmDidOfferAE::BlockValidation() {
  if (gBlocks->GridState() != gsInserting) return true;
  // The hint left in the field counts as nothing typed, as its words would otherwise be taken for
  // codes.
  const QString typed = eBlocks->Text() == kBlocksHint ? QString() : eBlocks->Text();
  if (TypedCodes(typed).isEmpty()) {
    MsgWarning(QStringLiteral("Wpisz kody bloków oddzielone przecinkami lub wybierz z listy"));
    return false;
  }
  return true;
}

void TfrmDidOfferAE::BlockInsert() {
  const QString typed = eBlocks->Text() == kBlocksHint ? QString() : eBlocks->Text();
  AddCourseToTypedBlocks(FKey, typed, cbSemBeg->SelectedKey(), cbSemEnd->SelectedKey());
  eBlocks->SetText(QString());
}

void TfrmDidOfferAE::BlockUpdate() {
  // A semester left unchosen has an empty key and is written as 0.
  UPDATE(QStringLiteral("D_OFRBLK"),
         QStringLiteral("SEMBEG=%1, SEMEND=%2").arg(cbSemBeg->SelectedKey().toInt()).arg(cbSemEnd->SelectedKey().toInt()),
         QStringLiteral("ID=%1").arg(gBlocks->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt()));
}

void TfrmDidOfferAE::BlockDelete() {
  // The grid has already asked for confirmation. The alias after the table name is needed by the
  // condition on OB.ID.
  SQL::Delete(QStringLiteral("D_OFRBLK OB"),
              QStringLiteral("OB.ID=%1").arg(gBlocks->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt()));
}

void TfrmDidOfferAE::PickBlocks() {
  bool none = false;
  const QStringList codes = PickBlockCodes(false, none);
  // Nothing picked leaves the typed codes or the hint as they are.
  if (codes.isEmpty()) return;
  // The hint may still be standing here in grey italics, as the field was not entered, so the font
  // is restored before the codes replace it.
  eBlocks->Font().SetColor(clWindowText);
  eBlocks->Font().SetStyle(0);
  eBlocks->SetText(codes.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- the list's hook

void InstallOfferEditor() {
  OfferEditorHook = [](TFrameOfferList* AFrame, bool AInsert) {
    TLigGrid* grid = AFrame->ogDidOffer;
    const int row = grid->CurrentRow();
    // Editing needs a current row; adding works on an empty list too.
    if (!AInsert && (row < 0 || grid->CachedRowsCurrent() == 0)) return;
    auto* editor = Make<TfrmDidOfferAE>(AFrame);
    // The grid and the mode are set before the read, because ReadFromTable looks at WinType. For a
    // new course nothing is read, and FormShow sets the starting values.
    editor->LigGrid = grid;
    editor->WinType = AInsert ? wtAdd : wtEdit;
    if (!AInsert) editor->ReadFromTable(grid->GetCell(QStringLiteral("CODE"), row));
    editor->ShowModal();
    // ShowModal returns when the window is closed, so it is freed here and each opening starts
    // with a fresh one.
    editor->Free();
  };
}
