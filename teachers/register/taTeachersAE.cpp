/*
 * Builds and runs the window that adds or edits one row of E_TEACHERS, with the teacher's dated
 * history, photo, supervised teachers, consultation limits and calendar on its pages.
 * ShowTeacherEdit reads the record into FDBRec before the window is shown, ShowRecord copies it
 * into the controls, and SaveTeacher validates the controls, copies them back and writes them.
 * FFilling is raised while code fills controls, so that their change events do not count as edits.
 * FModified and FHistoryModified remember user edits; the second one covers the fields that also
 * go into the history. FKey holds the code under which the teacher is stored, and history rows and
 * supervised links are written with it.
 */
#include "teachers/register/taTeachersAE.h"

#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/text/LibStrings.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Validator.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MakeAction.h"
#include "security/Messaging.Recipients.h"
#include "security/taGeneratePassword.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Mail.h"
#include "shell/tools/taTools_Photo.h"
#include "shell/startup/Core.Initialize.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "security/taUser.h"
#include "students/frames/taEwdPicture.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "security/Nimba.Permissions.Frame.h"
#include "teachers/register/taPickListTeacher.h"
#include "teachers/register/taFrameTeachersList.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "shell/tools/taTools_Finance.h"
#include "Components/controls/FormHelpers.h"
#include "Components/monit/Monit.h"
#include "Components/filters/LigListBox.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/tools/Tools.Calendar.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "teachers/register/taTchEwdEvent.h"
#include "timetable/calendar/taFrameSemCalendar.h"

namespace {

const QString kTeachers = QStringLiteral("E_TEACHERS");
// PASS and PASSKEY stay out: the server keeps the key to itself, and the
// password state is read from PASS_LAST_MODIF.
const QString kFields = QStringLiteral(
    "ID,CODE,IDKEY,DUNV,DFAC,DINS,DEGREE,NAME,FORENAME,PREVNAME,PESEL,STATUS,ENG,DUTY,DUTY_CX,DUTY_COR,DUTY_LOW,ZIP,"
    "OVERDUTY,PLACE,STREET,PHONE_PRIV,PHONE_DUTY,EMAIL,NIP,CONSULT,MRKACCESS,FINNO,REC_KIND,PHOTO_ID,"
    "CONSULTATION_LIMIT,PASS_LAST_MODIF,FORCE_PASS_CHANGE,EMAIL_DUTY,SERVICE_ACCOUNT");
// The fields the dated history keeps; a change dated before the newest
// history row leaves them as read.
const char* const kHistoryFields[] = {"NAME", "DEGREE", "ENG", "STATUS", "DUNV",
                                      "DFAC", "DINS", "DUTY_CX", "DUTY_LOW", "DUTY_COR"};
const QString kDropChanges = QStringLiteral("Dane były zmieniane. Anulować je?");
const QString kFutureDay =
    QStringLiteral("Wybrano nieprawidłową datę (nie można wybrać przyszłej daty)");

// Gives exactly AWidth characters: shorter text is filled with spaces on the right and longer text
// is cut. With width 8, "AB12" gets four spaces and a text of ten characters loses its last two.
QString Padded(const QString& AText, int AWidth) { return AText.trimmed().leftJustified(AWidth, u' ', true); }

// A number typed with "." or ","; 0 when it is none.
double Number(const QString& AText) {
  // "1,5" and "1.5" both give 1.5. A text with both signs, such as "1.234,5", becomes "1.234.5",
  // does not parse and gives 0, so callers cannot tell bad input from a typed zero.
  bool ok = false;
  const double v = QString(AText).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok ? v : 0;
}
int Whole(const QString& AText) {
  // Accepts whole numbers alone: "12" gives 12, while an empty text, "12.0" or a value too large
  // for an int gives 0.
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}
QString NumberText(double AValue) { return FloatToStr(AValue); }

// The teacher gateway the login set up; a missing one is an error, not a crash.
ITeacherGateway& Teachers() {
  // The local pointer ends with this call, so the reference holds only while the factory keeps its
  // own share. Callers use the result at once and do not store it.
  const std::shared_ptr<ITeacherGateway> gateway = TTeacherGatewayFactory::GetGateway();
  if (!gateway) throw Exception(QStringLiteral("(TfrmTeachersAE) Brak bramki danych prowadzących!"));
  return *gateway;
}

}  // namespace

// The record exists before AfterConstruction runs, because BuildCalendarPage already hands its
// address to the actions frame.
TfrmTeachersAE::TfrmTeachersAE(TComponent* AOwner, TAEWinType AWinType) : TLigForm(AOwner), FWinType(AWinType) {
  FDBRec = std::make_unique<TDbRecord>(kTeachers, kFields, wtNone, true, QString());
}

TfrmTeachersAE::~TfrmTeachersAE() = default;

// Replaces the record with an empty one before another teacher is read, so no value or change mark
// of the previous teacher survives. The old record is destroyed here, and each raw pointer to it
// has to be renewed in the same step.
void TfrmTeachersAE::NewRecord() {
  FDBRec = std::make_unique<TDbRecord>(kTeachers, kFields, wtNone, true, QString());
  // The actions frame hands the window's record to its events.
  if (FrameTchActions) FrameTchActions->TeacherDBRec = FDBRec.get();
}

// Builds the pages first and fills them afterwards: ReloadConfig near the end needs the combos and
// the grids of the supervised, events and consultation pages to exist. FFilling stays up for the
// whole build and is lowered as the last step before the save action gets its state.
void TfrmTeachersAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmTeachersAE"));
  SetCaption(QStringLiteral("Ewidencja: wprowadzanie danych prowadzących"));
  SetBounds(0, 0, 760, 600);
  Position = poScreenCenter;
  KeyPreview = true;
  // Nothing the window fills while it is built is a user's change.
  FFilling = true;
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 760, 30);
  pHeader->SetAlign(alTop);
  lHeader = PlaceControl<TLigLabel>(this, pHeader, "lHeader", 10, 6, 700, 18);
  lHeader->SetCaption(QStringLiteral("Prowadzący : - - -"));
  pError = PlaceControl<TLigPanel>(this, this, "pError", 0, 30, 760, 24);
  pError->SetAlign(alTop);
  pError->Font().SetColor(clRed);
  pError->SetVisible(false);
  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 556, 760, 44);
  pButtons->SetAlign(alBottom);
  pcPages = PlaceControl<TLigAdvPages>(this, this, "pcPages", 0, 30, 760, 526);
  pcPages->SetAlign(alClient);
  const TFormBuilder b{this, nullptr};
  tsBasic = b.Page(pcPages, "tsBasic", "Podstawowe");
  tsPersonal = b.Page(pcPages, "tsPersonal", "Personalia");
  tsConsult = b.Page(pcPages, "tsConsult", "Konsultacje");
  tsPermissions = b.Page(pcPages, "tsPermissions", "Uprawnienia");
  tsEvents = b.Page(pcPages, "tsEvents", "Zdarzenia ewidencyjne");
  tsCalendar = b.Page(pcPages, "tsCalendar", "Kalendarz zajęć");
  tsSupervised = b.Page(pcPages, "tsSupervised", "Podopieczni");
  BuildBasicPage();
  BuildPersonalPage();
  BuildCalendarPage();
  BuildConsultationPage();
  BuildEventsPage();
  // The events grid stays in the window without a tab of its own.
  tsEvents->SetTabVisible(false);
  BuildSupervisedPage();
  framePerms = Make<TframeNimbaPerms>(this);
  framePerms->SetName(QStringLiteral("framePerms"));
  framePerms->SetParent(tsPermissions);
  framePerms->SetAlign(alClient);
  framePerms->DoCreate(2);
  // The calendar is loaded when its page is opened. ShowRecord and ReloadConfig also refresh it
  // just when this page is active, so moving through teachers on other pages does not load days
  // that are not on view.
  pcPages->OnChangePage = [this](TObject*) {
    if (pcPages->ActivePage() == tsCalendar) RefreshCalendar();
  };

  btnPrev = PlaceControl<TLigBitBtn>(this, pButtons, "btnPrev", 10, 6, 31, 31);
  btnPrev->SetHint(QStringLiteral("Poprzedni kandydat na liście"));
  btnPrev->SetCaption(QStringLiteral("<"));
  btnPrev->OnClick = [this](TObject*) { NavRecord(false); };
  btnNext = PlaceControl<TLigBitBtn>(this, pButtons, "btnNext", 46, 6, 31, 31);
  btnNext->SetHint(QStringLiteral("Następny kandydat na liście"));
  btnNext->SetCaption(QStringLiteral(">"));
  btnNext->OnClick = [this](TObject*) { NavRecord(true); };
  btnSave = PlaceControl<TLigBitBtn>(this, pButtons, "btnSave", 520, 6, 110, 31);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 640, 6, 110, 31);
  ActionList = Make<TActionList>(this);
  // The shortcut and the button share this action, and the conditions are tested again at the
  // moment of execution. The action's enabled state is set separately by UpdateSave.
  aSave = MakeAction(this, ActionList, "aSave", "Ctrl+Enter", "Zapisz (Ctrl+Enter)", [this] {
    if (FModified && FEditAccessRight) SaveTeacher();
  });
  aClose = MakeAction(this, ActionList, "aClose", "Esc", "Zamknij (Esc)", [this] { SetModalResult(mrCancel); });
  // The update event of the close action serves as a regular moment to note which control has the
  // focus.
  aClose->OnUpdate = [this](TObject*) { RememberFocusedControl(); };
  aSave->SetCaption(QStringLiteral("&Zapisz"));
  aClose->SetCaption(QStringLiteral("Z&amknij"));
  btnSave->SetAction(aSave);
  btnClose->SetAction(aClose);
  // Runs after all pages are built, since it fills their combos and sets the dictionary columns of
  // gSupervised and gEvents.
  ReloadConfig();
  FLastDate = Date();
  FFilling = true;
  dtpEditDay->SetDate(FLastDate);
  FFilling = false;
  UpdateSave();
}

// Creates the main page and wires its change events. The event of each field decides whether an
// edit also concerns the dated history: Changed(true) for the history fields, Changed(false) for
// the rest. Handlers can fire while the window is being built, so they depend on FFilling.
void TfrmTeachersAE::BuildBasicPage() {
  auto* p = tsBasic;
  const auto edit = [this, p](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth, int ALength,
                              TEditDataType AType = edtString) {
    auto* e = PlaceControl<TLigEdit>(this, p, AName, ALeft, ATop, AWidth, 22);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetMaxLength(ALength);
    e->SetDataType(AType);
    return e;
  };
  const auto combo = [this, p](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
    auto* c = PlaceControl<TLigComboBox>(this, p, AName, ALeft, ATop, AWidth, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetDropDownCount(12);
    return c;
  };
  edtCode = edit("edtCode", "Kod :", 110, 10, 120, 8);
  edtCode->SetCharCase(ecUpperCase);
  edtCode->SetRequired(true);
  btnUnlock = PlaceControl<TLigBitBtn>(this, p, "btnUnlock", 236, 9, 24, 24);
  btnUnlock->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  btnUnlock->OnClick = [this](TObject*) { UnlockKeyClick(); };
  edtIdKey = edit("edtIdKey", "Klucz ident. :", 390, 10, 150, 15);
  // The user does not type this key: the change event of edtCode fills it from the code.
  edtIdKey->SetEnabled(false);
  edtName = edit("edtName", "Nazwisko :", 110, 38, 250, 30);
  edtName->SetRequired(true);
  edtName->SetFirstLetterBig(true);
  edtForename = PlaceControl<TLigComboBox>(this, p, "edtForename", 110, 66, 250, 22);
  edtForename->SetCaption(QStringLiteral("Imię :"));
  edtForename->SetStyle(csDropDown);
  edtForename->SetMaxLength(15);
  edtForename->SetDropDownCount(12);
  edtForename->SetRequired(true);
  edtForename->SetFirstLetterBig(true);
  edtPrevName = edit("edtPrevName", "Pop. Nazwisko :", 110, 94, 250, 30);
  edtPesel = edit("edtPesel", "Pesel :", 110, 122, 150, 11, edtCardinal);
  ocbDUnv = combo("ocbDUnv", "Uczelnia :", 110, 150, 250);
  ocbDUnv->SetRequired(true);
  ocbDFac = combo("ocbDFac", "Wydział :", 110, 178, 250);
  ocbDIns = combo("ocbDIns", "Jednostka :", 110, 206, 250);
  cbStatus = combo("cbStatus", "Status :", 110, 234, 250);
  cbStatus->SetRequired(true);
  cbDegree = combo("cbDegree", "Tytuł :", 110, 262, 250);
  cbDegree->SetRequired(true);
  chbArchive = PlaceControl<TLigCheckBox>(this, p, "chbArchive", 110, 292, 120, 18);
  chbArchive->SetCaption(QStringLiteral("Archiwalny :"));
  chbService = PlaceControl<TLigCheckBox>(this, p, "chbService", 240, 292, 120, 18);
  chbService->SetCaption(QStringLiteral("Serwisowy :"));
  cbMrkAccess = combo("cbMrkAccess", "Dost. do ocen :", 110, 318, 250);
  cbMrkAccess->SetRequired(true);
  // The position in this array is the stored value: ShowRecord selects the item by MRKACCESS used
  // as an index, and FillRecordFromControls writes the index back. Index 1, for example, is "Tylko
  // odczyt". Reordering the texts or inserting one in the middle would change the meaning of
  // stored rows.
  const char* const access[] = {"Brak praw", "Tylko odczyt", "Wprowadz. ocen", "Wypis stud. z grupy+oceny",
                                "Wpis stud. do grupy+oceny", "Wpis, wypis i oceny"};
  for (int i = 0; i < 6; ++i) cbMrkAccess->AddItem(QString::fromUtf8(access[i]), QString::number(i));
  auto* passCaption = PlaceControl<TLigLabel>(this, p, "lPasswordCaption", 10, 350, 95, 18);
  passCaption->SetCaption(QStringLiteral("Hasło :"));
  lPassword = PlaceControl<TLigLabel>(this, p, "lPassword", 110, 350, 60, 18);
  btnChangePassword = PlaceControl<TLigBitBtn>(this, p, "btnChangePassword", 180, 346, 110, 25);
  btnChangePassword->SetCaption(QStringLiteral("Zmień hasło"));
  btnChangePassword->OnClick = [this](TObject*) { ChangePasswordClick(); };

  // The norm ("Pensum").
  cbEng = combo("cbEng", "Zatrudnienie :", 500, 38, 240);
  cbEng->SetRequired(true);
  auto* pensumCaption = PlaceControl<TLigLabel>(this, p, "lPensumCaption", 400, 66, 95, 18);
  pensumCaption->SetCaption(QStringLiteral("Pensum :"));
  lPensum = PlaceControl<TLigLabel>(this, p, "lPensum", 500, 66, 250, 18);
  edtNip = edit("edtNip", "NIP :", 500, 94, 230, 30, edtAccount);
  edtNip->SetCharCase(ecUpperCase);
  // Finance numbers are whole numbers, compared with the students' and firms'.
  edtFinNo = edit("edtFinNo", "Nr finansowy :", 500, 122, 230, 20, edtCardinal);
  edtDutyCX = edit("edtDutyCX", "Mnożnik etatu :", 500, 150, 200, 5, edtFloat);
  edtDutyCX->SetRequired(true);
  edtDutyCor = edit("edtDutyCor", "Korekta pensum :", 500, 178, 200, 4, edtInteger);
  edtDutyCor->SetRequired(true);
  edtDutyLow = edit("edtDutyLow", "Zniżka godzinowa :", 500, 206, 200, 4, edtInteger);
  edtDutyLow->SetRequired(true);
  edtOverduty = edit("edtOverduty", "Godziny ponadwym. :", 500, 234, 200, 5, edtFloat);
  edtDuty = edit("edtDuty", "Obciążenie :", 500, 262, 200, 6, edtFloat);

  // The day the history fields are shown and stored for.
  dtpEditDay = PlaceControl<TLigDatePicker>(this, p, "dtpEditDay", 470, 300, 210, 22);
  dtpEditDay->SetCaption(QStringLiteral("Edycja na dzień :"));
  dtpEditDay->SetHint(QStringLiteral("Data od której obowiązują poniższe dane historyczne"));
  btnToday = PlaceControl<TLigBitBtn>(this, p, "btnToday", 686, 299, 56, 24);
  btnToday->SetCaption(QStringLiteral("Dziś"));
  btnToday->OnClick = [this](TObject*) {
    dtpEditDay->SetDate(Date());
    EditDayChange();
  };
  gbHistory = PlaceControl<TLigGroupBox>(this, p, "gbHistory", 400, 328, 345, 108);
  gbHistory->SetCaption(QStringLiteral("      Dane z semestru"));
  chbHistory = PlaceControl<TLigCheckBox>(this, gbHistory, "chbHistory", 6, 0, 18, 18);
  chbHistory->SetHint(QStringLiteral("Przeglądanie i poprawianie historii danych z semestru"));
  chbHistory->OnClick = [this](TObject*) { HistoryBrowserClick(); };
  cbHistSem = PlaceControl<TLigComboBox>(this, gbHistory, "cbHistSem", 50, 22, 180, 22);
  cbHistSem->SetCaption(QStringLiteral("Sem :"));
  cbHistSem->OnChange = [this](TObject*) { HistorySemesterChange(); };
  lbHistory = PlaceControl<TLigListBox>(this, gbHistory, "lbHistory", 8, 48, 222, 54);
  lbHistory->OnChange = [this](TObject*) { HistoryRowChange(); };
  // Paints the current history row in another colour. The list box and FHistoryCache are parallel,
  // row for row, but they are emptied one after the other, so the index is checked against the
  // cache before use.
  lbHistory->OnItemFontAndColor = [this](int AIndex, TFont&, TColor& AColor) {
    if (AIndex >= 0 && AIndex < int(FHistoryCache.size()) && FHistoryCache[size_t(AIndex)]->Current) AColor = clInfoBk;
  };
  const auto histButton = [this](const char* AName, const char* ACaption, int ATop, std::function<void()> AClick) {
    auto* b = PlaceControl<TLigBitBtn>(this, gbHistory, AName, 238, ATop, 100, 20);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->OnClick = [AClick](TObject*) { AClick(); };
    return b;
  };
  btnHistEdit = histButton("btnHistEdit", "Edytuj", 18, [this] { EditHistoryClick(); });
  btnHistDelete = histButton("btnHistDelete", "Usuń", 40, [this] { DeleteHistoryClick(); });
  // The edit is written first, while the controls still hold it and the chosen row is locked; only
  // then does the window leave edit mode, which clears the change flags.
  btnHistPost = histButton("btnHistPost", "Zapisz", 62, [this] {
    PostHistoryEdit();
    SetHistoryEditing(false);
  });
  btnHistCancel = histButton("btnHistCancel", "Anuluj", 84, [this] { CancelHistoryClick(); });
  lHistCreated = PlaceControl<TLigLabel>(this, p, "lHistCreated", 10, 440, 700, 18);
  lHistChanged = PlaceControl<TLigLabel>(this, p, "lHistChanged", 10, 460, 700, 18);

  edtForename->OnChange = [this](TObject*) { Changed(false); };
  for (TLigEdit* e : {edtPrevName, edtPesel, edtIdKey, edtNip, edtFinNo, edtOverduty, edtDuty})
    e->OnChange = [this](TObject*) { Changed(false); };
  // These edits, the units, the status, the degree and the engagement match kHistoryFields one for
  // one. A field added to that array also needs Changed(true) here and a place in
  // HistoryFromControls, HistoryFromRecord, ShowHistoryRecord and EnableHistoryFields. The edits
  // in this loop may also alter the norm, so it is shown anew.
  for (TLigEdit* e : {edtName, edtDutyCX, edtDutyCor, edtDutyLow})
    e->OnChange = [this](TObject*) {
      Changed(true);
      ShowPensum();
    };
  edtCode->OnChange = [this](TObject*) {
    // While a record is being shown, its stored IDKEY must stay as read; without this test the
    // code would be copied over it.
    if (FFilling) return;
    edtIdKey->SetText(edtCode->Text().trimmed());
    Changed(false);
  };
  edtCode->OnExit = [this](TObject*) { CodeExit(); };
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns})
    c->OnChange = [this](TObject*) {
      // The lower unit combos are refilled before the edit is noted, so they already fit the new
      // choice when the save action becomes available.
      UnitChange();
      Changed(true);
    };
  for (TLigComboBox* c : {cbStatus, cbDegree})
    c->OnChange = [this](TObject*) { Changed(true); };
  cbEng->OnChange = [this](TObject*) {
    Changed(true);
    ShowPensum();
  };
  cbMrkAccess->OnChange = [this](TObject*) { Changed(false); };
  for (TLigCheckBox* c : {chbArchive, chbService}) c->OnClick = [this](TObject*) { Changed(false); };
  dtpEditDay->OnChange = [this](TObject*) {
    // Dates set by code, for example when a refused day is put back, must not load history a
    // second time.
    if (!FFilling) EditDayChange();
  };
}

// Creates the personal page. Each edit made by the local helper reports Changed(false), since none
// of these fields belongs to the dated history.
void TfrmTeachersAE::BuildPersonalPage() {
  auto* p = tsPersonal;
  const auto edit = [this, p](const char* AName, const char* ACaption, int ATop, int AWidth, int ALength,
                              TEditDataType AType = edtString) {
    auto* e = PlaceControl<TLigEdit>(this, p, AName, 120, ATop, AWidth, 22);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetMaxLength(ALength);
    e->SetDataType(AType);
    e->OnChange = [this](TObject*) { Changed(false); };
    return e;
  };
  edtZip = edit("edtZip", "Kod :", 10, 80, 6, edtZIP);
  edtPlace = edit("edtPlace", "Miejscowość :", 38, 300, 60);
  edtStreet = edit("edtStreet", "Adres :", 66, 400, 80);
  edtPhonePriv = edit("edtPhonePriv", "Tel. domowy :", 94, 200, 30);
  edtPhoneDuty = edit("edtPhoneDuty", "Tel. służb. :", 122, 200, 30);
  edtEmail = edit("edtEmail", "E-mail :", 150, 300, 50, edtEMail);
  edtEmailDuty = edit("edtEmailDuty", "E-mail służb. :", 178, 300, 50, edtEMail);
  const auto mail = [this, p](const char* AName, int ATop, TLigEdit* AAddress) {
    auto* b = PlaceControl<TLigBitBtn>(this, p, AName, 426, ATop - 1, 120, 24);
    b->SetCaption(QStringLiteral("Wyślij e-mail'a"));
    // The address is read from the edit at the moment of the click, so a typed address is used
    // even before it is saved.
    b->OnClick = [this, AAddress](TObject*) {
      TOOL_OpenMailClient(this, AAddress->Text().trimmed(), QStringLiteral("Wiadomość z dziekanatu"), QString());
    };
    return b;
  };
  btnMail = mail("btnMail", 150, edtEmail);
  btnMailDuty = mail("btnMailDuty", 178, edtEmailDuty);
  BuildPhotoGroup();
  edtConsult = edit("edtConsult", "Konsultacje :", 220, 400, 50);
  edtConsLimit = edit("edtConsLimit", "Limit czasu :", 248, 80, 5, edtCardinal);
  // Sets the starting value after the change event is attached; it does not count as an edit
  // because the window is still being built with FFilling up.
  edtConsLimit->SetText(QStringLiteral("0"));
}

void TfrmTeachersAE::BuildCalendarPage() {
  auto* p = tsCalendar;
  cbCalendarSem = PlaceControl<TLigComboBox>(this, p, "cbCalendarSem", 10, 8, 300, 22);
  cbCalendarSem->SetCaption(QStringLiteral("Semestr :"));
  cbCalendarSem->OnChange = [this](TObject*) { RefreshCalendar(); };
  // The window owns the day manager and the calendar frame gets a plain pointer to it.
  // RefreshCalendar fills the manager and then tells the frame to read it again.
  FUnitDayManager = std::make_unique<TUnitDayManager>();
  FrameSemCalendar = Make<TFrameSemCalendar>(this);
  FrameSemCalendar->SetName(QStringLiteral("FrameSemCalendar"));
  FrameSemCalendar->SetParent(p);
  FrameSemCalendar->SetBounds(10, 36, 520, 450);
  FrameSemCalendar->ReadOnly = true;
  FrameSemCalendar->sgDays->SetMultiSelect(true);
  FrameSemCalendar->SemCalendarType = sctTeacher;
  FrameSemCalendar->UnitDayManager = FUnitDayManager.get();
  FrameSemCalendar->WorkingDayColor = TColor(14283736);
  FrameSemCalendar->FreeDayColor = TColor(11195903);
  FrameSemCalendar->HolidayColor = TColor(11448063);

  gbTools = PlaceControl<TLigGroupBox>(this, p, "gbTools", 540, 8, 200, 478);
  gbTools->SetCaption(QStringLiteral("Funkcje narzędziowe"));
  gbLegend = AddCalendarLegend(this, gbTools, 8, 20, 184);
  // AddCalendarLegend returns the group box, so its button is looked up by name among this
  // window's components; the result is null when no such component is found.
  btnLegend = dynamic_cast<TLigBitBtn*>(FindComponent(QStringLiteral("btnLegend")));
  FrameTchActions = Make<TFrameTchActions>(this);
  FrameTchActions->SetName(QStringLiteral("FrameTchActions"));
  FrameTchActions->SetParent(gbTools);
  FrameTchActions->SetBounds(8, 186, 184, 284);
  FrameTchActions->DoCreate();
  FrameTchActions->FrameSemCalendar = FrameSemCalendar;
  // A plain pointer to the record that NewRecord must renew each time it replaces FDBRec.
  FrameTchActions->TeacherDBRec = FDBRec.get();
}

// Loads the teacher's days for the chosen semester and redraws the calendar. The semester dates
// are set again only when the semester differs from FCurrentSem, while the days are reloaded on
// each call, because the teacher or the stored days may have changed.
void TfrmTeachersAE::RefreshCalendar() {
  if (!FrameSemCalendar) return;
  const QString sem = cbCalendarSem->SelectedKey().trimmed();
  if (sem.isEmpty()) return;
  if (sem != FCurrentSem) {
    FCurrentSem = sem;
    FrameSemCalendar->SemCode = sem;
    FrameTchActions->SemCode = sem;
    FrameSemCalendar->UpdateSemDates();
  }
  FUnitDayManager->Clear();
  // The code comes from the record and not from the edit, so a code typed but not yet saved has no
  // effect. For a new teacher it is empty, and the cleared manager leaves the calendar without
  // days of a teacher.
  const QString code = FDBRec->GetValue(QStringLiteral("CODE")).trimmed();
  if (!code.isEmpty() && !TDbRecord::IsNullLiteral(code)) {
    TUnitDayFilter filter;
    filter.semesters = {sem.toInt()};
    filter.teacherCodes = {code};
    TCalendar::Load(sem.toInt());  // the calendar as stored now
    FUnitDayManager->PopulateUnitDays(filter);
    FUnitDayManager->SortByDate();
  }
  FrameSemCalendar->UpdateUnitDays();
  FrameSemCalendar->Invalidate();
}

// Refills the combos from the dictionaries, which loses what was selected in them; ReloadConfig
// therefore notes the selections first and restores them afterwards. FFilling is lowered at the
// end whatever it was before, so a caller that is still filling has to raise it again.
void TfrmTeachersAE::FillCombos() {
  FFilling = true;
  FUnv = std::make_unique<TLigVectorCombo>(ocbDUnv);
  FFac = std::make_unique<TLigVectorCombo>(ocbDFac);
  FIns = std::make_unique<TLigVectorCombo>(ocbDIns);
  FillDidUniversities(ocbDUnv);
  TOOL_DidUnitCombosChange(FUnv.get(), FFac.get(), FIns.get(), FUnitKeys);
  FillDictionaryCombo(cbStatus, QStringLiteral("DIC_TCHSTATUS"));
  FillDictionaryCombo(cbDegree, QStringLiteral("DIC_DEGREE"));
  FillDictionaryCombo(cbEng, QStringLiteral("DIC_TCHENG"));
  cbEng->DeleteKey(QStringLiteral("0"));
  edtForename->Clear();
  if (TTDic_Forenames* names = TTDictionary::GetTDicForenames()) {
    // The forenames are loaded on first need; later calls use the dictionary already in memory.
    if (!names->IsLoaded()) names->Load();
    for (int r = 0; r < names->Count(); ++r) {
      const TDbRecord* rec = names->GetRecordByNumber(r);
      edtForename->AddItem(rec->GetValue(QStringLiteral("NME")).trimmed(), rec->GetValue(QStringLiteral("CD")).trimmed());
    }
  }
  FillSemesterCombos();
  FFilling = false;
}

void TfrmTeachersAE::FillSemesterCombos() {
  const QString current = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  FillSemesterCombo(cbConsFilterSem, true);
  for (TLigComboBox* c : {cbCalendarSem, cbConsSem}) {
    // Key 0 is taken out of these two combos, because the calendar and a consultation row need a
    // real semester. The filter combo is left alone: ApplyConsultationFilter reads key 0 there as
    // no semester condition.
    FillSemesterCombo(c, false);
    c->DeleteKey(QStringLiteral("0"));
  }
  for (TLigComboBox* c : {cbCalendarSem, cbConsSem, cbConsFilterSem}) c->SetSelectedKey(current);
}

// Refreshes what depends on dictionaries without losing what the user has on screen: selections
// are noted, the combos refilled and the selections put back. The forename is kept as text, since
// its combo also accepts names that are not on the list.
void TfrmTeachersAE::ReloadConfig() {
  const auto key = [](TLigComboBox* ACombo) { return ACombo->SelectedKey().trimmed(); };
  const int unv = key(ocbDUnv).toInt(), fac = key(ocbDFac).toInt(), ins = key(ocbDIns).toInt();
  const QString degree = key(cbDegree), status = key(cbStatus), eng = key(cbEng), forename = edtForename->Text();
  // The flag is restored to this value at the end, so a call made during construction does not
  // switch change tracking on too early.
  const bool filling = FFilling;
  FillCombos();
  // FillCombos has just lowered the flag; without this line the restored selections would count as
  // edits.
  FFilling = true;
  SelectUnits(unv, fac, ins);
  cbDegree->SetSelectedKey(degree);
  cbStatus->SetSelectedKey(status);
  cbEng->SetSelectedKey(eng);
  edtForename->SetText(forename);
  FFilling = filling;
  // Has to follow the restored flag, because ShowPensum does nothing while FFilling is up.
  ShowPensum();
  SetDictionaryColumn(gSupervised, QStringLiteral("DEGREE"), QStringLiteral("DIC_DEGREE"));
  SetDidUnitColumn(gSupervised, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(gSupervised, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(gSupervised, QStringLiteral("DINS"), 2);
  SetDictionaryColumn(gEvents, QStringLiteral("SEM"), QStringLiteral("DIC_SEM"), true);
  if (pcPages->ActivePage() == tsCalendar) RefreshCalendar();
  TLigForm::ReloadConfig();
}

// Refills the lower unit levels after the user picks a unit. The flag is raised around it because
// the refill changes other combos that share this handler and would otherwise start it again.
void TfrmTeachersAE::UnitChange() {
  if (FFilling) return;
  FFilling = true;
  TOOL_DidUnitCombosChange(FUnv.get(), FFac.get(), FIns.get(), FUnitKeys);
  FFilling = false;
}

// Selects a university, faculty and institute from top to bottom. Callers must have FFilling
// raised: otherwise the change events of the combos would run UnitChange between the steps and
// mark the record as edited.
void TfrmTeachersAE::SelectUnits(int AUnv, int AFac, int AIns) {
  // Each level is refilled for the one above before its key; a level of
  // key 0 (none) stays as the cascade left it.
  FUnitKeys = TDidUnitKeys{};
  ocbDUnv->SetSelectedKey(QString::number(AUnv));
  TOOL_DidUnitCombosChange(FUnv.get(), FFac.get(), FIns.get(), FUnitKeys);
  if (AFac != 0) ocbDFac->SetSelectedKey(QString::number(AFac));
  TOOL_DidUnitCombosChange(FUnv.get(), FFac.get(), FIns.get(), FUnitKeys);
  if (AIns != 0) ocbDIns->SetSelectedKey(QString::number(AIns));
  TOOL_DidUnitCombosChange(FUnv.get(), FFac.get(), FIns.get(), FUnitKeys);
}

// Common end point for change events. A history edit sets both flags, so FHistoryModified is
// normally seen together with FModified, and values filled by code are ignored.
void TfrmTeachersAE::Changed(bool AHistory) {
  if (FFilling) return;
  FModified = true;
  if (AHistory) FHistoryModified = true;
  UpdateSave();
}

// Saving needs an edit, the right to edit and the history browser switched off. While the browser
// is on, the fields hold a past row, which must not be written as the teacher's present data. The
// null tests allow calls made before the action or the check box exists.
void TfrmTeachersAE::UpdateSave() {
  if (aSave) aSave->SetEnabled(FModified && FEditAccessRight && !(chbHistory && chbHistory->Checked()));
}

// Both values are static and so outlive the window: the next window opened can start where the
// focus was left in this one. The value -1 is the starting one, before a page has been set.
int TfrmTeachersAE::ShowPageIndex = -1;
QString TfrmTeachersAE::LastFocusedControl;

// Brings the loaded window into its first state. It relies on ReadFromTable having run before,
// with the change flags cleared, so HistoryBrowserClick asks no question here. In edit mode that
// call also sets the edit day to today and shows the history valid on that day.
void TfrmTeachersAE::DoShow() {
  TLigForm::DoShow();
  FFilling = true;
  if (TASettings()) cbCalendarSem->SetSelectedKey(TASettings()->CurSem.trimmed());
  FFilling = false;
  ApplyModeAndRights();
  if (edtForename->CanFocus()) edtForename->SetFocus();
  ShowErrorMessage();
  // The browser off: the fields enabled, today's data in edit mode.
  chbHistory->SetChecked(false);
  HistoryBrowserClick();
  // Showing today's data is not an edit, so the window starts with no history change pending.
  FHistoryModified = false;
  tsEvents->SetTabVisible(false);
  ShowPageAndFocus(pcPages, ShowPageIndex, LastFocusedControl);
}

// Notes the focused control by name for the next showing. Names containing "btn" or "bb" are
// skipped, so clicking a button such as btnSave leaves the edit used before it as the remembered
// one. The comparison is case sensitive.
void TfrmTeachersAE::RememberFocusedControl() {
  TControl* c = ActiveControl();
  if (!c) return;
  const QString name = c->Name();
  if (!name.isEmpty() && !name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn")))
    LastFocusedControl = name;
}

// Asks before edits are dropped. After a successful save FModified is false and the window closes
// without a question; edits made to a history row raise the same flag and are asked about too.
bool TfrmTeachersAE::CloseQuery() {
  if (!TLigForm::CloseQuery()) return false;
  return !FModified || MsgQuestion(kDropChanges);
}

// Loads the teacher with the given code and shows it on all pages. In add mode nothing is read:
// the caption is set and the flags are cleared. A caller that moves to another teacher puts in a
// fresh record with NewRecord first, as CodeExit and NavRecord do.
void TfrmTeachersAE::ReadFromTable(const QString& AKey) {
  FKey = AKey.trimmed();
  SetCaption(FWinType == wtAdd ? QStringLiteral("Dodawanie danych prowadzącego")
                               : QStringLiteral("Edycja danych prowadzącego"));
  if (FWinType == wtEdit) {
    // Single quotes in the code are doubled so that they stay part of the SQL text: D'ARC gives
    // CODE='D''ARC'. The two grid filters below need the same treatment.
    const QString where = QStringLiteral("CODE='%1'").arg(QString(FKey).replace(u'\'', QStringLiteral("''")));
    // The right is settled before ShowRecord, which enables or locks the controls by it.
    FEditAccessRight = EditOperationGranted(kTeachers, where, false);
    FDBRec->ReadFromTable(where, QString());
    FDBRec->SetSQLWriteType(wtEdit);
    edtCode->SetEnabled(false);
    gSupervised->SetSQL_Filter(QStringLiteral("SUP_CODE='%1'").arg(QString(FKey).replace(u'\'', QStringLiteral("''"))));
    gEvents->SetSQL_Filter(QStringLiteral("EWD.TCH_CD = '%1'").arg(QString(FKey).replace(u'\'', QStringLiteral("''"))));
    // This filter and the permissions frame use the ID of the record, so both have to follow the
    // read above.
    ApplyConsultationFilter();
    framePerms->Refresh(FDBRec->GetAsInteger(QStringLiteral("ID")));
    ShowRecord();
    ReloadHistorySemesters();
  }
  // Cleared at the very end, when everything is on screen, so the window starts as unmodified.
  FModified = false;
  FHistoryModified = false;
  FPassModified = false;
  UpdateSave();
  ShowErrorMessage();
}

void TfrmTeachersAE::SetErrorMap(const TErrorMap* AErrorMap) {
  FErrorMap = AErrorMap;
  ShowErrorMessage();
}

// Finds the first message that the error map holds for this teacher's ID. Without a map, or
// without an entry for the teacher, the text is empty and ShowErrorMessage hides the panel.
QString TfrmTeachersAE::GetErrorMessage() const {
  if (!FErrorMap) return QString();
  const std::vector<TReportEntry>* entries = FErrorMap->Find(FDBRec->GetAsInteger(QStringLiteral("ID")));
  return entries && !entries->empty() ? entries->front().errorMsg : QString();
}

void TfrmTeachersAE::ShowErrorMessage() {
  const QString message = GetErrorMessage();
  pError->SetHint(message);
  // The panel shows at most a shortened text when the message passes 200 characters; the hint set
  // above always carries the whole message.
  pError->SetCaption(message.size() > 200 ? ShortenWith(message, 200, QStringLiteral("...")) : message);
  pError->SetVisible(!message.isEmpty());
}

// Copies the record into the controls, then brings the header, password, photo and rights into
// line with it. ClearModified also calls it to throw away edits, so it must fill each control that
// FillRecordFromControls reads.
void TfrmTeachersAE::ShowRecord() {
  FFilling = true;
  const auto v = [this](const char* AField) { return FDBRec->GetValue(QString::fromLatin1(AField)).trimmed(); };
  const QString kind = v("REC_KIND");
  chbArchive->SetChecked(kind == QLatin1String("101") || kind == QLatin1String("102"));
  // Setting the code runs the handler of edtCode, which FFilling stops; the stored IDKEY is then
  // filled from the table below.
  edtCode->SetText(v("CODE"));
  edtCode->SetModified(false);
  const std::pair<TLigEdit*, const char*> texts[] = {
      {edtIdKey, "IDKEY"},     {edtName, "NAME"},          {edtForename, "FORENAME"},   {edtPrevName, "PREVNAME"},
      {edtPesel, "PESEL"},     {edtZip, "ZIP"},            {edtPlace, "PLACE"},         {edtStreet, "STREET"},
      {edtPhonePriv, "PHONE_PRIV"}, {edtPhoneDuty, "PHONE_DUTY"}, {edtEmail, "EMAIL"}, {edtEmailDuty, "EMAIL_DUTY"},
      {edtNip, "NIP"},         {edtConsult, "CONSULT"},    {edtFinNo, "FINNO"},         {edtConsLimit, "CONSULTATION_LIMIT"},
      {edtDutyCor, "DUTY_COR"}, {edtDutyLow, "DUTY_LOW"}};
  for (const auto& [e, f] : texts) e->SetText(v(f));
  // The value goes through a number and back, so the edit shows one uniform form, and an empty or
  // unreadable value appears as zero.
  edtDuty->SetText(NumberText(Number(v("DUTY"))));
  edtDutyCX->SetText(NumberText(Number(v("DUTY_CX"))));
  edtOverduty->SetText(NumberText(Number(v("OVERDUTY"))));
  chbService->SetChecked(FDBRec->GetAsBoolean(QStringLiteral("SERVICE_ACCOUNT")));
  cbMrkAccess->SetItemIndex(Whole(v("MRKACCESS")));
  SelectUnits(Whole(v("DUNV")), Whole(v("DFAC")), Whole(v("DINS")));
  cbDegree->SetSelectedKey(v("DEGREE"));
  cbStatus->SetSelectedKey(v("STATUS"));
  cbEng->SetSelectedKey(v("ENG"));
  // Lowered before ShowPensum, which would otherwise return at once.
  FFilling = false;
  ShowPensum();
  // Uses the text of the degree combo, so the degree has to be selected before the caption is put
  // together.
  lHeader->SetCaption(QStringLiteral("Prowadzący : ") + cbDegree->Text() + u' ' + v("FORENAME") + u' ' + v("NAME") +
                      QStringLiteral(" (") + v("CODE") + u')');
  ShowPasswordState();
  ShowPhotoState();
  ApplyModeAndRights();
  if (pcPages->ActivePage() == tsCalendar) RefreshCalendar();
  // Before the window is up the grids are not refreshed here. When the user moves to another
  // teacher in an open window, they have to be read again with the new filters.
  if (Visible()) {
    gSupervised->Refresh();
    gConsult->Refresh();
  }
}

// Shows the base norm for the engagement and the norm after the multiplier and reductions: base *
// multiplier - correction - lowering. With a base of 240, multiplier 0.5, correction 10 and
// lowering 30 the result is 240 * 0.5 - 10 - 30 = 80. Texts that are no numbers count as 0.
void TfrmTeachersAE::ShowPensum() {
  if (FFilling) return;
  if (cbEng->ItemIndex() < 0) {
    lPensum->SetCaption(QStringLiteral("--"));
    return;
  }
  const double cx = Number(edtDutyCX->Text());
  const int cor = Whole(edtDutyCor->Text()), low = Whole(edtDutyLow->Text());
  // A multiplier of 0 is shown as a contract without a base norm, and the hours come from the
  // other two fields with the sign turned: a correction of -60 and a lowering of 0 give 60.
  if (cx == 0) {
    lPensum->SetCaption(QStringLiteral("Umowa zlecenie: ") + QString::number(-cor - low));
    return;
  }
  // BaseDutyText is a hook that may be unset; the empty text then gives a base of 0.
  const double pns = Number(TTeacher::BaseDutyText ? TTeacher::BaseDutyText(cbEng->SelectedKey().toInt()) : QString());
  lPensum->SetCaption(NumberText(pns) + QStringLiteral(" (z uwzględnieniem mnożnika i zniżek: ") +
                      NumberText(pns * cx - cor - low) + u')');
}

void TfrmTeachersAE::ShowPasswordState() {
  // The time of the last change stands for the password itself: both an empty value and the null
  // literal mean that there is none.
  lPassword->SetCaption(FDBRec->GetValue(QStringLiteral("PASS_LAST_MODIF")).trimmed().isEmpty() ||
                                TDbRecord::IsNullLiteral(FDBRec->GetValue(QStringLiteral("PASS_LAST_MODIF")))
                            ? QStringLiteral("Brak")
                            : QStringLiteral("Tak"));
}

// Sets visibility and access by mode and right. The actions for a stored teacher are available in
// edit mode only. The lock over the whole window comes after the enabling above, so that enabling
// cannot undo it, and the save action is settled last.
void TfrmTeachersAE::ApplyModeAndRights() {
  const bool edit = FWinType == wtEdit;
  btnUnlock->SetVisible(edit);
  if (!edit) edtCode->SetEnabled(true);
  btnChangePassword->SetEnabled(edit);
  btnPrev->SetVisible(edit);
  btnNext->SetVisible(edit);
  dtpEditDay->SetEnabled(edit);
  btnToday->SetEnabled(edit);
  tsBasic->SetEnabled(FEditAccessRight);
  tsSupervised->SetEnabled(FEditAccessRight);
  FEditRightLock.Apply(this, !FEditAccessRight);
  UpdateSave();
}

// Works as a switch. Unlocking needs a confirmation; a second click locks the edit again but keeps
// the text typed in it, so a changed code still takes part in the next save.
void TfrmTeachersAE::UnlockKeyClick() {
  if (edtCode->Enabled()) {
    edtCode->SetEnabled(false);
    return;
  }
  if (MsgQuestion(QStringLiteral("Czy na pewno chcesz odblokować edycję kodu prowadzącego?||<red><bb>Uwaga:</bb></red>"
                                 " Zmiana wartości kodu może potrwać kilka minut.")))
    edtCode->SetEnabled(true);
}

// Checks a typed code when the user leaves the edit. If the code belongs to a stored teacher, the
// window can go over to editing that teacher, and what was typed until then is dropped. An empty
// code or the record's own code needs no check.
void TfrmTeachersAE::CodeExit() {
  const QString code = edtCode->Text().trimmed();
  if (code.isEmpty() || code == FDBRec->GetValue(QStringLiteral("CODE")).trimmed()) return;
  const QString where = QStringLiteral("CODE='%1'").arg(QString(code).replace(u'\'', QStringLiteral("''")));
  if (SQL::Count(QStringLiteral("*"), kTeachers, where) <= 0) return;
  if (!MsgQuestion(QStringLiteral("Ten kod prowadzącego jest już zajęty.||Czy przejść do edycji prowadzącego o "
                                  "wpisanym kodzie?")))
    return;
  NewRecord();
  lHeader->SetCaption(QStringLiteral("Prowadzący : - - -"));
  // The mode is changed before the read, because ReadFromTable fetches a record only in edit mode.
  FWinType = wtEdit;
  ReadFromTable(code);
}

// Copies all controls into the record and replaces empty numeric values with defaults. It
// overwrites the current values of the fields, so whatever must be compared with the stored data
// either runs before it, as ConfirmKeyChange does, or uses StartValue, as HistoryFromRecord does.
void TfrmTeachersAE::FillRecordFromControls() {
  TDbRecord& r = *FDBRec;
  const auto set = [&r](const char* AField, const QString& AValue) { r.SetValue(QString::fromLatin1(AField), AValue); };
  set("REC_KIND", chbArchive->Checked() ? QStringLiteral("101") : QStringLiteral("1"));
  set("CODE", Padded(edtCode->Text(), 8));
  set("IDKEY", edtIdKey->Text().trimmed());
  set("NAME", edtName->Text().trimmed());
  set("FORENAME", edtForename->Text().trimmed());
  set("PREVNAME", edtPrevName->Text().trimmed());
  set("PESEL", edtPesel->Text().trimmed());
  set("DUTY", NumberText(Number(edtDuty->Text())));
  set("DUTY_CX", NumberText(Number(edtDutyCX->Text())));
  set("OVERDUTY", NumberText(Number(edtOverduty->Text())));
  set("DUTY_COR", edtDutyCor->Text().trimmed());
  set("DUTY_LOW", edtDutyLow->Text().trimmed());
  set("ZIP", Padded(edtZip->Text(), 6));
  set("PLACE", edtPlace->Text().trimmed());
  set("STREET", edtStreet->Text().trimmed());
  set("PHONE_PRIV", edtPhonePriv->Text().trimmed());
  set("PHONE_DUTY", edtPhoneDuty->Text().trimmed());
  set("EMAIL", edtEmail->Text().trimmed());
  set("EMAIL_DUTY", edtEmailDuty->Text().trimmed());
  set("NIP", edtNip->Text().trimmed());
  set("CONSULT", edtConsult->Text());
  set("DUNV", ocbDUnv->SelectedKey());
  set("DFAC", ocbDFac->SelectedKey());
  set("DINS", ocbDIns->SelectedKey());
  set("DEGREE", cbDegree->SelectedKey());
  set("STATUS", cbStatus->SelectedKey());
  set("ENG", cbEng->SelectedKey());
  set("FINNO", edtFinNo->Text().trimmed());
  set("MRKACCESS", QString::number(std::max(0, cbMrkAccess->ItemIndex())));
  r.SetAsBoolean(QStringLiteral("SERVICE_ACCOUNT"), chbService->Checked());
  // Limits the value to 32767, so 40000 is stored as 32767. The length test is needed for longer
  // input: a number that does not fit an int is read as 0 and would pass the first test. The edit
  // is corrected as well, with FFilling raised so that the correction is not an edit.
  if (Whole(edtConsLimit->Text()) > 32767 || edtConsLimit->Text().trimmed().size() > 5) {
    const bool was = FFilling;
    FFilling = true;
    edtConsLimit->SetText(QStringLiteral("32767"));
    FFilling = was;
  }
  set("CONSULTATION_LIMIT", QString::number(Whole(edtConsLimit->Text())));
  // An edit left empty would put an empty text into a numeric field, so it is stored as 0.
  // PHOTO_ID has no edit on the window and gets the same treatment when the record holds nothing
  // in it.
  for (const char* f : {"PHOTO_ID", "DUTY", "DUTY_CX", "DUTY_COR", "DUTY_LOW", "OVERDUTY", "CONSULTATION_LIMIT"}) {
    const QString value = r.GetValue(QString::fromLatin1(f)).trimmed();
    if (value.isEmpty() || TDbRecord::IsNullLiteral(value)) set(f, QStringLiteral("0"));
  }
  // CONSULT must not be left empty or null, so a single space is stored instead.
  const QString consult = r.GetValue(QStringLiteral("CONSULT"));
  if (consult.trimmed().isEmpty() || TDbRecord::IsNullLiteral(consult)) set("CONSULT", QStringLiteral(" "));
}

bool TfrmTeachersAE::CheckIdKey() {
  if (!edtIdKey->Text().trimmed().isEmpty()) return true;
  MsgWarning(QStringLiteral("Pole <b>Klucz identyfikacyjny</b> musi być wypełnione!"));
  return false;
}

// Asks before a changed code is saved. It compares the edit with the value still held by the
// record and so has to run before FillRecordFromControls. A refusal stops the save and puts both
// the code and the identification key back.
bool TfrmTeachersAE::ConfirmKeyChange() {
  if (FWinType != wtEdit) return true;
  const QString stored = FDBRec->GetValue(QStringLiteral("CODE")).trimmed();
  if (edtCode->Text().trimmed() == stored) return true;
  if (MsgQuestion(QStringLiteral("Zostało zmienione pole kluczowe.||Operacja zmiany tego pola może potrwać kilka "
                                 "minut.||Czy chcesz kontynuować?")))
    return true;
  // The flag keeps the handler of edtCode from copying the code into the key, which gets its own
  // stored value.
  FFilling = true;
  edtCode->SetText(stored);
  edtIdKey->SetText(FDBRec->GetValue(QStringLiteral("IDKEY")).trimmed());
  FFilling = false;
  return false;
}

// Moves the teacher to a new code as one step inside the transaction of SaveTeacher. If the code
// is taken or the change is refused, the code fields go back to their old values and the rest of
// the save continues under the old code.
void TfrmTeachersAE::ChangeCodeOnServer() {
  TTADBField* code = FDBRec->FieldByName(QStringLiteral("CODE"));
  // StartValue is the code as read and Value() the one just copied from the edit, so equal texts
  // mean there is nothing to move.
  const QString oldCode = code->StartValue.trimmed(), newCode = code->Value().trimmed();
  if (oldCode == newCode) return;
  // A code another teacher holds is refused here: an error reply would fail
  // the whole transaction.
  const QString taken = QStringLiteral("CODE='%1'").arg(QString(newCode).replace(u'\'', QStringLiteral("''")));
  QString reply;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  const int n = SQL::Count(QStringLiteral("*"), kTeachers, taken) == 0
                    ? SQLChangeCode(kTeachers, oldCode, newCode, reply)
                    : 0;
  Screen->SetCursor(saved);
  if (n <= 0) {
    // No rows changed and no reply covers the case in which the count above found the code in use,
    // where the change was not even tried.
    if (n == 0 && reply.isEmpty())
      MsgWarning(QStringLiteral("Kod prowadzącego [b]%1[/b] jest już zajęty - kod nie został zmieniony.").arg(newCode));
    UndoCodeChange();
    return;
  }
  // The row is now found under the new code, so the record's key condition has to name it before
  // the remaining fields are written. FKey follows for the same reason: the history is read and
  // stored with it later in the same save.
  FDBRec->SetKey(taken);
  FDBRec->UpdateValue(QStringLiteral("CODE"), Padded(newCode, 8));
  FDBRec->UpdateValue(QStringLiteral("IDKEY"), newCode);
  FKey = newCode;
  edtCode->SetModified(false);
}

// Sets the two code fields back to the values as read and removes their change marks, then shows
// them again. The rest of the save can then go on as if the code had not been touched.
void TfrmTeachersAE::UndoCodeChange() {
  for (const char* f : {"CODE", "IDKEY"}) {
    TTADBField* field = FDBRec->FieldByName(QString::fromLatin1(f));
    field->NewValue = field->StartValue;
    field->SetModified(false);
  }
  FFilling = true;
  edtCode->SetText(FDBRec->GetValue(QStringLiteral("CODE")).trimmed());
  edtIdKey->SetText(FDBRec->GetValue(QStringLiteral("IDKEY")).trimmed());
  edtCode->SetModified(false);
  FFilling = false;
}

// Runs the checks first, from the general validation of the controls to the key, the PESEL and the
// finance number, and returns false at the first failure before anything is written. Adding
// inserts the record and turns the window into an edit window; editing writes the code, the
// history and the record in one transaction.
bool TfrmTeachersAE::SaveTeacher() {
  FDBRec->SetSQLWriteType(FWinType);
  if (!ValidateAllControls(pcPages)) return false;
  if (!CheckIdKey()) {
    if (edtIdKey->CanFocus()) edtIdKey->SetFocus();
    return false;
  }
  const QString pesel = edtPesel->Text().trimmed();
  if (!pesel.isEmpty()) {
    // The validator reports a bad number by throwing. An empty PESEL is allowed and not checked.
    try {
      TPeselValidator::Validate(pesel);
    } catch (const Exception& e) {
      MsgWarning(e.Message());
      return false;
    }
  }
  const QString finno = edtFinNo->Text().trimmed();
  if (!finno.isEmpty() && !TOOL_CheckFinNoUnique(QStringLiteral("2"), FDBRec->GetValue(QStringLiteral("ID")).trimmed(),
                                                 finno, QString(), QString()))
    return false;
  if (FWinType == wtAdd) {
    FillRecordFromControls();
    // A new record has no stored values to differ from, so all its fields are marked to go into
    // the insert. The time of the password change is then taken out, as a new teacher has no
    // password yet.
    FDBRec->MarkAllFields();
    FDBRec->SetValue(QStringLiteral("FORCE_PASS_CHANGE"), AP::BoolToDB(false));
    FDBRec->RemoveField(QStringLiteral("PASS_LAST_MODIF"));
    const int id = FDBRec->InsertUpdateRecord_GetID(false, QStringLiteral("ID"));
    NewRecord();
    if (id <= 0) return false;
    try {
      // Takes its values from the controls, so it runs before ReadFromTable fills them again; that
      // read also collects the history semesters and then finds this first row. The teacher is
      // already stored, so a failure here is reported and the window still goes on to edit mode.
      AddInitialHistory();
    } catch (const Exception& e) {
      MsgError(e.Message());
    }
    FWinType = wtEdit;
    ReadFromTable(edtCode->Text().trimmed());
    // In add mode the pages that need a stored teacher were hidden; with the mode changed they can
    // be shown.
    EnableRecordFields(!chbHistory->Checked());
  } else {
    if (!ConfirmKeyChange()) return false;
    FillRecordFromControls();
    if (!SQL::BeginTransaction()) return false;
    bool written = false;
    try {
      if (FDBRec->ValidateData(QStringLiteral("ID"))) {
        // The code goes first, because the history calls below use FKey, which this step sets to
        // the new code.
        ChangeCodeOnServer();
        if (FHistoryModified) {
          // The newest row is read before the edit is stored: afterwards the new row itself could
          // be the newest, and the comparison below would say nothing.
          std::unique_ptr<TTeacherHistory> newest = Teachers().GetCurrentHistory(FKey);
          StoreChangedHistory();
          // A change dated before the newest history row belongs to the past and must not replace
          // the present data. If the newest row is of day 20 and the edit day is 10, the history
          // gets the change while the teacher's row keeps its values. With edit day 20 or later
          // both are written.
          if (newest && !newest->IsNull() && newest->OperationDate.Value() > dtpEditDay->Date().Value())
            for (const char* f : kHistoryFields) {
              TTADBField* field = FDBRec->FieldByName(QString::fromLatin1(f));
              field->NewValue = field->StartValue;
              field->SetModified(false);
            }
        }
        written = FDBRec->InsertUpdateRecord(QString(), false);
      }
    } catch (const Exception& e) {
      written = false;
      MsgError(e.Message());
    }
    // A refused validation, a failed write, an exception and a failed commit all end here, and a
    // transaction that is still open is rolled back.
    if (!written || !SQL::Commit()) {
      if (SQL::TransactionActive()) SQL::RollBack();
      // Whatever failed, the edits stay on screen, still to be saved.
      FModified = true;
      UpdateSave();
      return false;
    }
    FDBRec->UpdateValuesAfterUPDATE();
    // Reads by FKey, which already holds the new code if it was changed, so the window shows what
    // is now stored.
    ReadFromTable(FKey);
  }
  FModified = false;
  FHistoryModified = false;
  UpdateSave();
  if (LigGrid) LigGrid->Refresh();
  return true;
}

// Moves to the next or previous teacher among the rows that the list holds in memory, counted from
// 1. With 100 rows held and row 100 current, the next would be 101, so a warning is shown and
// nothing moves. Without a list or a sort scheme the call does nothing.
void TfrmTeachersAE::NavRecord(bool AForward) {
  if (!LigGrid || !LigGrid->CurrentSortScheme()) return;
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
  const int current = LigGrid->CurrentRow(), cached = LigGrid->CachedRowsCurrent();
  const int target = current + (AForward ? 1 : -1);
  if (cached <= 0 || target > cached) {
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||"
                              "Można wyjść z okna wcisnąć PgDown i ponownie wejść do edycji"));
    return;
  }
  if (target < 1) {
    // At the list's own first row there is nowhere back to go: nothing to say.
    if (!LigGrid->CacheBOF())
      MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w "
                                "pamięci).||Można wyjść z okna wcisnąć PgUp i ponownie wejść do edycji"));
    return;
  }
  // The list's key for the row is used directly as the teacher's code. It is taken before the
  // selection moves, and the selection then follows so that the list and the window stay on the
  // same teacher.
  const QString code = LigGrid->KeyValuesOfRow(target).trimmed();
  NewRecord();
  LigGrid->SelectCell(1, target);
  ReadFromTable(code);
  ShowPageAndFocus(pcPages, pcPages->ActivePageIndex(), LastFocusedControl);
}

// Drops the user's edits by showing the record again; the record itself is changed only when a
// save copies the controls into it.
void TfrmTeachersAE::ClearModified() {
  ShowRecord();
  FModified = false;
  FHistoryModified = false;
  UpdateSave();
}

// Opens the password window for this one teacher, passed as a list with a single recipient. The
// data comes from the record, so unsaved edits are not used, except for the PESEL, which is taken
// from the edit when the record has none.
void TfrmTeachersAE::ChangePasswordClick() {
  const auto v = [this](const char* AField) { return FDBRec->GetValue(QString::fromLatin1(AField)).trimmed(); };
  Messaging::TRecipientList list;
  Messaging::TRecipient& r = list.Add(Messaging::TRecipient{});
  r.FUserID = Whole(v("ID"));
  r.FLogin = QStringLiteral("t") + v("CODE");
  r.FName = StrAsSurname(v("NAME"));
  r.FForename = StrAsSurname(v("FORENAME"));
  r.FNumber = v("PESEL").isEmpty() ? edtPesel->Text().trimmed() : v("PESEL");
  r.FEmail = v("EMAIL");
  r.FTitle = Whole(v("DEGREE"));
  r.FType = 2;
  std::unique_ptr<TfrmGeneratePassword> window(Make<TfrmGeneratePassword>(this));
  // The window receives the address of the local list, so the list is declared before it and
  // outlives it.
  window->GetList(&list);
  if (window->ShowModal() == mrOk && !window->LastEncodedPass.isEmpty()) {
    // The window stored the key and the time of the change; only that a
    // password exists is kept here.
    FDBRec->UpdateValue(QStringLiteral("PASS_LAST_MODIF"), FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now()));
    FDBRec->UpdateValue(QStringLiteral("FORCE_PASS_CHANGE"),
                        window->cbForcePassChange->Checked() ? AP::BoolToDB(true) : AP::BoolToDB(false));
  }
  ShowPasswordState();
}

// ---------------------------------------------------------------- history

void TfrmTeachersAE::HistoryFromControls(TTeacherHistory& AHistory) const {
  AHistory.Code = edtCode->Text().trimmed();
  AHistory.Degree = cbDegree->SelectedKey().toInt();
  AHistory.Name = edtName->Text().trimmed();
  AHistory.Engagement = cbEng->SelectedKey().toInt();
  AHistory.Status = cbStatus->SelectedKey().toInt();
  AHistory.DidUnitVector.SetUniversity(ocbDUnv->SelectedKey().toInt());
  AHistory.DidUnitVector.FFaculty = ocbDFac->SelectedKey().toInt();
  AHistory.DidUnitVector.FInstitute = ocbDIns->SelectedKey().toInt();
  AHistory.Duty.CX = Number(edtDutyCX->Text());
  AHistory.Duty.Correction = Whole(edtDutyCor->Text());
  AHistory.Duty.Lowering = Whole(edtDutyLow->Text());
}

// Builds the history image of the teacher as last read. It uses StartValue because
// FillRecordFromControls has by then put the edited values into the same fields.
void TfrmTeachersAE::HistoryFromRecord(TTeacherHistory& AHistory) const {
  const auto start = [this](const char* AField) {
    return FDBRec->FieldByName(QString::fromLatin1(AField))->StartValue.trimmed();
  };
  AHistory.Code = start("CODE");
  AHistory.Degree = Whole(start("DEGREE"));
  AHistory.Name = start("NAME");
  AHistory.Engagement = Whole(start("ENG"));
  AHistory.Status = Whole(start("STATUS"));
  AHistory.DidUnitVector.SetUniversity(Whole(start("DUNV")));
  AHistory.DidUnitVector.FFaculty = Whole(start("DFAC"));
  AHistory.DidUnitVector.FInstitute = Whole(start("DINS"));
  AHistory.Duty.CX = Number(start("DUTY_CX"));
  AHistory.Duty.Correction = Whole(start("DUTY_COR"));
  AHistory.Duty.Lowering = Whole(start("DUTY_LOW"));
  AHistory.OperationDate = Date();
  AHistory.Sem = AHistory.SemFromDate();
}

// Adds a history row for the chosen edit day, but only when the history fields really differ from
// those read: typing a value and typing the old one back stores nothing.
void TfrmTeachersAE::StoreChangedHistory() {
  TTeacherHistory read, edited;
  HistoryFromRecord(read);
  HistoryFromControls(edited);
  // The code as stored now (after a key change).
  edited.Code = FKey;
  read.Code = FKey;
  if (!read.Equals(edited)) {
    edited.OperationDate = dtpEditDay->Date();
    edited.Sem = edited.SemFromDate();
    Teachers().AddHistoryRecord(&edited);
  }
  FHistoryModified = false;
}

// Gives a new teacher a first history row dated today, so that the history has a starting point
// for later changes.
void TfrmTeachersAE::AddInitialHistory() {
  TTeacherHistory h;
  HistoryFromControls(h);
  h.OperationDate = Date();
  h.Sem = h.SemFromDate();
  Teachers().AddHistoryRecord(&h);
  FHistoryModified = false;
}

// Puts one history row into the history fields and leaves the others as they are. It serves both
// the edit day and the history browser. If there are unsaved edits the user is asked first, and a
// refusal keeps the edits and puts the day picker back.
void TfrmTeachersAE::ShowHistoryRecord(const TTeacherHistory& AHistory) {
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) {
    FFilling = true;
    dtpEditDay->SetDate(FLastDate);
    FFilling = false;
    return;
  }
  FModified = false;
  FFilling = true;
  edtName->SetText(AHistory.Name);
  // Written with two decimals; Number reads the text back with either decimal sign.
  edtDutyCX->SetText(Format(QStringLiteral("%.*f"), {2, AHistory.Duty.CX}));
  edtDutyCor->SetText(QString::number(AHistory.Duty.Correction));
  edtDutyLow->SetText(QString::number(AHistory.Duty.Lowering));
  SelectUnits(AHistory.DidUnitVector.FUniversity, AHistory.DidUnitVector.FFaculty, AHistory.DidUnitVector.FInstitute);
  cbDegree->SetSelectedKey(QString::number(AHistory.Degree));
  cbStatus->SetSelectedKey(QString::number(AHistory.Status));
  cbEng->SetSelectedKey(QString::number(AHistory.Engagement));
  FFilling = false;
  ShowPensum();
  lHistCreated->SetCaption(Format(QStringLiteral("Historia utworzona przez: %s dnia: %s"),
                                  {AHistory.Footer.GetCreateUserRep(), AHistory.Footer.GetCreateTimeRep()}));
  // A change user of 0 means that the row has not been edited since it was made, so the second
  // line stays empty.
  lHistChanged->SetCaption(AHistory.Footer.ChangeUser != 0
                               ? Format(QStringLiteral("Historia edytowana przez: %s dnia: %s"),
                                        {AHistory.Footer.GetChangeUserRep(), AHistory.Footer.GetChangeTimeRep()})
                               : QString());
  UpdateSave();
}

// Shows the history fields as they were on the chosen day. A future day is refused and the picker
// returns to the last accepted one. When the history has nothing for the day, the fields stay as
// they are.
void TfrmTeachersAE::EditDayChange() {
  if (FWinType != wtEdit) return;
  const TDateTime day = dtpEditDay->Date();
  if (day.Value() > Date().Value()) {
    MsgWarning(kFutureDay);
    FFilling = true;
    dtpEditDay->SetDate(FLastDate);
    FFilling = false;
    return;
  }
  // This row is needed just for its SemFromDate, which derives the semester from the day.
  TTeacherHistory probe;
  probe.OperationDate = day;
  std::unique_ptr<TTeacherHistory> h = TFunctions::GetTeacherHistory(FKey, probe.SemFromDate(), day);
  if (h && !h->IsNull()) ShowHistoryRecord(*h);
  FLastDate = day;
}

void ShowTeacherEdit(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& ACode) {
  // Owned here alone: the list may go while the window is up.
  std::unique_ptr<TfrmTeachersAE> window(Make<TfrmTeachersAE>(nullptr, AType));
  window->LigGrid = AGrid;
  // The record is read before the error map is set and the window shown: the message is looked up
  // by the teacher's ID, and DoShow expects a loaded record.
  window->ReadFromTable(ACode);
  if (auto* frame = dynamic_cast<TFrameTeachersList*>(AOwner)) window->SetErrorMap(frame->ErrorMap());
  window->ShowModal();
}

// ---------------------------------------------------------------- supervised teachers

TLigGrid* TfrmTeachersAE::PlaceGridPage(TLigAdvPage* APage, const char* APanel, const char* ANav, const char* AGrid,
                                        TLigNav*& ANavOut) {
  auto* bottom = PlaceControl<TLigPanel>(this, APage, APanel, 0, 450, 760, 40);
  bottom->SetAlign(alBottom);
  ANavOut = PlaceControl<TLigNav>(this, bottom, ANav, 4, 4, 400, 32);
  auto* g = PlaceControl<TLigGrid>(this, APage, AGrid, 0, 0, 760, 450);
  g->SetAlign(alClient);
  return g;
}

// Sets up the list of teachers supervised by this one. Its rows are links from D_SUPTCH, with the
// personal data joined from the teachers' table, so deleting a row removes the link and leaves the
// teacher. With the left join, a link without a matching teacher still appears.
void TfrmTeachersAE::BuildSupervisedPage() {
  gSupervised = PlaceGridPage(tsSupervised, "pSupervisedNav", "navSupervised", "gSupervised", navSupervised);
  TLigGrid* g = gSupervised;
  g->SetGridColumns(QStringLiteral("TCH_CODE,NAME,FORENAME,PESEL,DEGREE,MERG_VECT,REC_KIND"),
                    QStringLiteral("ID,DUNV,DFAC,DINS"),
                    QStringLiteral("Podopieczny,Nazwisko,Imię,PESEL,Stopień,Jednostka,Archiwalny"));
  const QString fields = QStringLiteral("ST.ID,ST.TCH_CODE,T.NAME,T.FORENAME,T.PESEL,T.DEGREE,T.DUNV,T.DFAC,T.DINS,T.REC_KIND");
  g->DefineSQL_Fields(fields, QStringLiteral("ID,TCH_CODE,NAME,FORENAME,PESEL,DEGREE,DUNV,DFAC,DINS,REC_KIND"));
  g->SQL_Table = QStringLiteral("%1 ST left join %2 T on T.CODE=ST.TCH_CODE").arg(QStringLiteral("D_SUPTCH"), kTeachers);
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(100);
  g->SetColWidth(QStringLiteral("TCH_CODE"), 85);
  g->SetColWidth(QStringLiteral("MERG_VECT"), 100);
  g->SetColWidth(QStringLiteral("NAME"), 135);
  // The three unit columns are read as hidden fields and shown together in the single column
  // MERG_VECT.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_VECT"), QStringLiteral("DUNV,DFAC,DINS"), QStringLiteral("|:|:|"),
                             cmmNormal);
  g->SetColumnDataTypeKeysAndValues(QStringLiteral("REC_KIND"), QStringLiteral("1\n2\n101\n102"),
                                    QStringLiteral("Nie\nNie\nTak\nTak"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // ID is the second sort column, so teachers with the same surname still have a fixed order and
  // each row a distinct position.
  schemes->AddScheme(QStringLiteral("Wg nazwiska"), {"NAME", "ID"}, {"T.NAME", "ST.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg kodu"), {"TCH_CODE", "ID"}, {"ST.TCH_CODE", "ST.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // A placeholder condition that keeps the grid from listing other teachers' links until
  // ReadFromTable sets the real code; in add mode it stays in force.
  g->SetSQL_Filter(QStringLiteral("SUP_CODE='-'"));
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("*")); };
  g->OnSQLDelete = [this](TObject*, const QString& AWhere) {
    // The supervised teachers are this teacher's data.
    if (!FEditAccessRight) return;
    // The alias ST has to be given here because the grid's columns and conditions are written with
    // it.
    SQL::Delete(QStringLiteral("D_SUPTCH ST"), AWhere);
  };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbRefresh, onbCount})
    shown |= NavBit(b);
  navSupervised->SetVisibleButtons(shown);
  // The grid's own insert is switched off: the insert button opens the pick list instead.
  navSupervised->DefaultActionInsert = false;
  navSupervised->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) PickSupervisedTeachers();
  };
  g->SetLigNavigator(navSupervised);
  navSupervised->SetLigGrid(g);
}

void TfrmTeachersAE::PickSupervisedTeachers() {
  // Both teachers' rows change hands: this one's right first, then each
  // chosen one's.
  if (FWinType != wtEdit || !FEditAccessRight) return;
  auto* pick = Make<TfrmPickListTeacher>(nullptr);
  QStringList codes;
  // The codes are copied out before the pick window is freed. They arrive as one text separated by
  // commas; empty parts are skipped and spaces around a code are cut off.
  if (pick->ShowModal(true, false) == mrOk && pick->Choosen)
    for (const QString& c : pick->Codes().split(u',', Qt::SkipEmptyParts)) codes << c.trimmed();
  pick->Free();
  if (!codes.isEmpty()) AddSupervisedTeachers(codes);
}

// Links each chosen teacher to this one. Codes are handled one by one: a teacher the user may not
// edit is passed over, and a failed insert gives a warning without stopping the others. The grid
// is refreshed once, after the last.
void TfrmTeachersAE::AddSupervisedTeachers(const QStringList& ACodes) {
  if (!FEditAccessRight) return;
  for (const QString& code : ACodes) {
    const QString quoted = QString(code).replace(u'\'', QStringLiteral("''"));
    if (!EditOperationGranted(kTeachers, QStringLiteral("CODE='%1'").arg(quoted), true)) continue;
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("SUP_CODE"), FKey);
    uis.Put(QStringLiteral("TCH_CODE"), code);
    if (!uis.Insert(QStringLiteral("D_SUPTCH"), tfWithFooter, false))
      MsgWarning(QStringLiteral("Błąd dodawania podopiecznego. Proszę sprawdzić czy nie został dodany wcześniej."));
  }
  gSupervised->Refresh();
}

// ---------------------------------------------------------------- registry events

void TfrmTeachersAE::BuildEventsPage() {
  gEvents = PlaceGridPage(tsEvents, "pEventsNav", "navEvents", "gEvents", navEvents);
  TLigGrid* g = gEvents;
  g->SetGridColumns(QStringLiteral("EVENT_NME,EWD_KIND,TIME_FROM,TIME_TO,HRS,SEM,NOTES_TXT"),
                    QStringLiteral("ID,EVENT_CD,TCH_CD"),
                    QStringLiteral("Zdarzenie,Rodzaj,Od,Do,Godziny,Semestr,Uwagi"));
  g->DefineSQL_Fields(QStringLiteral("EWD.ID,EWD.EVENT_CD,EWD.TCH_CD,DEF.NME,EWD.EWD_KIND,EWD.TIME_FROM,EWD.TIME_TO,"
                                     "EWD.HRS,EWD.SEM,EWD.NOTES_TXT"),
                      QStringLiteral("ID,EVENT_CD,TCH_CD,EVENT_NME,EWD_KIND,TIME_FROM,TIME_TO,HRS,SEM,NOTES_TXT"));
  g->SQL_Table = QStringLiteral("E_TEACHERS_EWD_EVENTS EWD LEFT JOIN E_TEACHERS_ACTIONS_DEF DEF ON EWD.EVENT_CD = DEF.CD");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(100);
  QStringList kinds, names;
  // The kinds 1 to 4 and their names are collected in two lists of the same order, because the
  // column matches a key to a name by position.
  for (int k = 1; k <= 4; ++k) {
    kinds << QString::number(k);
    names << TchEwdKindName(k);
  }
  g->SetColumnDataTypeKeysAndValues(QStringLiteral("EWD_KIND"), kinds.join(u'\n'), names.join(u'\n'));
  for (const char* c : {"TIME_FROM", "TIME_TO"})
    g->SetColumnDataTypeDateTime(QString::fromLatin1(c), QStringLiteral("yyyy-mm-dd hh:nn"));
  g->SetColWidth(QStringLiteral("EVENT_NME"), 160);
  g->SetColWidth(QStringLiteral("EWD_KIND"), 150);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg daty"), {"TIME_FROM", "ID"}, {"EWD.TIME_FROM", "EWD.ID"},
                     {"1950-01-01", "0"}, {dtString, dtInteger}, {sdDesc, sdDesc}, true);
  g->QuietChangeSortScheme(0);
  g->SetSQL_Filter(QStringLiteral("EWD.TCH_CD = '-'"));
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("*")); };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbEdit, onbRefresh, onbCount}) shown |= NavBit(b);
  navEvents->SetVisibleButtons(shown);
  navEvents->DefaultActionEdit = false;
  navEvents->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbEdit) EditEvent();
  };
  g->SetLigNavigator(navEvents);
  navEvents->SetLigGrid(g);
}

void TfrmTeachersAE::EditEvent() {
  const QString id = gEvents->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // With no current row, as in an empty grid, there is no ID and nothing to edit.
  if (id.isEmpty() || TDbRecord::IsNullLiteral(id)) return;
  TFormBaseAE::Edit<TfrmTchEwdEventAE>(gEvents, nullptr, id);
  gEvents->Refresh();
}

// ---------------------------------------------------------------- consultation requirements

void TfrmTeachersAE::BuildConsultationPage() {
  auto* p = tsConsult;
  auto* top = PlaceControl<TLigPanel>(this, p, "pConsFilter", 0, 0, 760, 34);
  top->SetAlign(alTop);
  cbConsFilterSem = PlaceControl<TLigComboBox>(this, top, "cbConsFilterSem", 6, 6, 300, 22);
  cbConsFilterSem->SetCaption(QStringLiteral("Semestr :"));
  btnConsFilter = PlaceControl<TLigBitBtn>(this, top, "btnConsFilter", 312, 4, 90, 26);
  btnConsFilter->SetCaption(QStringLiteral("Filtruj"));
  btnConsFilter->OnClick = [this](TObject*) {
    ApplyConsultationFilter();
    gConsult->Refresh();
  };
  gbConsEdit = PlaceControl<TLigGroupBox>(this, p, "gbConsEdit", 0, 380, 760, 70);
  gbConsEdit->SetAlign(alBottom);
  gbConsEdit->SetCaption(QStringLiteral("Konfiguracja"));
  cbConsSem = PlaceControl<TLigComboBox>(this, gbConsEdit, "cbConsSem", 8, 22, 240, 22);
  cbConsSem->SetCaption(QStringLiteral("Semestr :"));
  cbConsSem->SetRequired(true);
  dtpConsDate = PlaceControl<TLigDatePicker>(this, gbConsEdit, "dtpConsDate", 260, 22, 240, 22);
  dtpConsDate->SetCaption(QStringLiteral("Termin wyznaczenia :"));
  edtConsMin = PlaceControl<TLigEdit>(this, gbConsEdit, "edtConsMin", 510, 22, 200, 22);
  edtConsMin->SetCaption(QStringLiteral("Limit czasu :"));
  edtConsMin->SetDataType(edtCardinal);
  edtConsMin->SetMaxLength(5);
  auto* bottom = PlaceControl<TLigPanel>(this, p, "pConsNav", 0, 450, 760, 40);
  bottom->SetAlign(alBottom);
  navConsult = PlaceControl<TLigNav>(this, bottom, "navConsult", 4, 4, 400, 32);
  gConsult = PlaceControl<TLigGrid>(this, p, "gConsult", 0, 34, 760, 346);
  gConsult->SetAlign(alClient);
  TLigGrid* g = gConsult;
  g->SetGridColumns(QStringLiteral("SEM,LIMIT_DATE,LIMIT_MIN"), QStringLiteral("ID,TEACHER_ID"),
                    QStringLiteral("Semestr,Termin wyznaczenia,Limit czasu"));
  g->DefineSQL_Fields(QStringLiteral("CONS.ID, CONS.TEACHER_ID, CONS.SEM, CONS.LIMIT_DATE, CONS.LIMIT_MIN"),
                      QStringLiteral("ID,TEACHER_ID,SEM,LIMIT_DATE,LIMIT_MIN"));
  g->SQL_Table = QStringLiteral("E_TCH_CONSULT_SETUP CONS ");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(100);
  g->SetColumnDataTypeDateTime(QStringLiteral("LIMIT_DATE"), QStringLiteral("dd-mm-yy"));
  SetDictionaryColumn(g, QStringLiteral("SEM"), QStringLiteral("DIC_SEM"), true);
  g->SetColWidth(QStringLiteral("SEM"), 200);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg semestru"), {"SEM", "ID"}, {"CONS.SEM", "CONS.ID"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdDesc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // A condition meant to match no stored row until ApplyConsultationFilter sets the teacher's ID.
  g->SetSQL_Filter(QStringLiteral("CONS.ID < 0"));
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("*")); };
  g->OnCurrentRowChange = [this](TObject*) { ShowConsultationRow(); };
  g->OnGridStateChange = [this](TObject*, TGridState AState) {
    gbConsEdit->SetEnabled(AState != gsBrowsing);
    // A new row starts with empty controls; otherwise they would still show the values of the row
    // selected before.
    if (AState == gsInserting) {
      cbConsSem->SetItemIndex(-1);
      dtpConsDate->Clear();
      edtConsMin->SetText(QString());
    }
  };
  g->OnDataValidation = [this](TObject*, bool& AAllowed) {
    // The required fields are checked first, so the question to the database is asked with a
    // semester already chosen.
    AAllowed = ValidateAllControls(gbConsEdit) && ConsultationSemesterFree();
  };
  g->OnSQLInsert = [this](TObject*, QString&) {
    TUpdateInsertSQL uis;
    PrepareConsultationSetupSQL(uis);
    uis.InsertE(QStringLiteral("E_TCH_CONSULT_SETUP"));
  };
  g->OnSQLUpdate = [this, g](TObject*, const QString&) {
    TUpdateInsertSQL uis;
    PrepareConsultationSetupSQL(uis);
    uis.UpdateE(QStringLiteral("E_TCH_CONSULT_SETUP"),
                QStringLiteral("ID=%1").arg(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt()));
  };
  g->OnSQLDelete = [](TObject*, const QString& AWhere) { SQL::Delete(QStringLiteral("E_TCH_CONSULT_SETUP CONS"), AWhere); };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbEdit, onbPost, onbAbort, onbDelete,
                       onbRefresh, onbCount})
    shown |= NavBit(b);
  navConsult->SetVisibleButtons(shown);
  g->SetLigNavigator(navConsult);
  navConsult->SetLigGrid(g);
  // The grid starts in browsing, so the controls start closed; the state event opens them later.
  gbConsEdit->SetEnabled(false);
}

// Collects the values of one row for both insert and update. The teacher's ID comes from the
// record, which therefore has to be loaded, and a limit that is empty or not a number is stored as
// 0.
void TfrmTeachersAE::PrepareConsultationSetupSQL(TUpdateInsertSQL& ASQL) const {
  bool ok = false;
  const int minutes = edtConsMin->Text().trimmed().toInt(&ok);
  ASQL.Put(QStringLiteral("TEACHER_ID"), FDBRec->GetAsInteger(QStringLiteral("ID")));
  ASQL.PutDate_Str(QStringLiteral("LIMIT_DATE"), dtpConsDate->IBDate());
  ASQL.Put(QStringLiteral("LIMIT_MIN"), ok ? minutes : 0);
  ASQL.Put(QStringLiteral("SEM"), cbConsSem->SelectedKey().trimmed().toInt());
}

// Limits the grid to this teacher and, if one is chosen, to a semester. For semester 12 and
// teacher 5 the condition is "CONS.SEM = 12 and CONS.TEACHER_ID = 5"; with no key or key 0 the
// semester part is left out. The caller refreshes the grid.
void TfrmTeachersAE::ApplyConsultationFilter() {
  const int id = FDBRec->GetAsInteger(QStringLiteral("ID"));
  const QString sem = cbConsFilterSem->SelectedKey().trimmed();
  QString where;
  if (!sem.isEmpty() && sem != QLatin1String("0")) where = QStringLiteral("CONS.SEM = %1 and ").arg(sem.toInt());
  gConsult->SetSQL_Filter(where + QStringLiteral("CONS.TEACHER_ID = %1").arg(id));
}

// Keeps to one row per teacher and semester. While a row is edited its own ID is excluded from the
// count: for row 7 the condition ends with "and CONS.ID <> 7", as otherwise saving it with the
// same semester would be refused because of itself.
bool TfrmTeachersAE::ConsultationSemesterFree() {
  QString where = QStringLiteral("CONS.SEM = %1 and CONS.TEACHER_ID = %2")
                      .arg(cbConsSem->SelectedKey().trimmed().toInt())
                      .arg(FDBRec->GetAsInteger(QStringLiteral("ID")));
  if (gConsult->GridState() == gsEditing)
    where = QStringLiteral("%1 and CONS.ID <> %2").arg(where).arg(gConsult->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt());
  if (SQL::Count(QStringLiteral("*"), QStringLiteral("E_TCH_CONSULT_SETUP CONS"), where) <= 0) return true;
  MsgWarning(QStringLiteral("Prowadzący posiada już wpis na wybrany semestr"));
  return false;
}

void TfrmTeachersAE::ShowConsultationRow() {
  // During an insert the controls hold the new, unsaved values, which the current row must not
  // overwrite.
  if (gConsult->GridState() == gsInserting) return;
  if (gConsult->CachedRowsCurrent() == 0) return;
  cbConsSem->SetSelectedKey(gConsult->GetCurrentRowCell(QStringLiteral("SEM")).trimmed());
  // The first ten characters hold the date; a time that follows it is cut off.
  dtpConsDate->SetIBDate(gConsult->GetCurrentRowCell(QStringLiteral("LIMIT_DATE")).trimmed().left(10));
  edtConsMin->SetText(gConsult->GetCurrentRowCell(QStringLiteral("LIMIT_MIN")).trimmed());
}

// ---------------------------------------------------------------- the photo

namespace {
const QString kPhotos = QStringLiteral("E_PHOTO");
QString PhotoSaved() { return QStringLiteral("Poprawnie zapisano [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcie")); }
QString PhotoFailed() { return QStringLiteral("Błąd podczas zapisu [b]%1[/b] do bazy danych.").arg(QStringLiteral("zdjęcia")); }
}  // namespace

void TfrmTeachersAE::BuildPhotoGroup() {
  gbPhoto = PlaceControl<TLigGroupBox>(this, tsPersonal, "gbPhoto", 560, 10, 180, 270);
  gbPhoto->SetCaption(QStringLiteral("Zdjęcie"));
  lPhoto = PlaceControl<TLigLabel>(this, gbPhoto, "lPhoto", 8, 20, 160, 18);
  lPhoto->SetCaption(QStringLiteral("Brak zdjęcia"));
  imgPhoto = PlaceControl<TImage>(this, gbPhoto, "imgPhoto", 8, 40, 120, 150);
  imgPhoto->SetVisible(false);
  const auto button = [this](const char* AName, const char* ACaption, int ATop, const char* AHint) {
    auto* b = PlaceControl<TLigBitBtn>(this, gbPhoto, AName, 8, ATop, 164, 24);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetHint(QString::fromUtf8(AHint));
    return b;
  };
  btnLoadPhoto = button("btnLoadPhoto", "Wczytaj", 196, "Otwórz plik JPG ze zdjęciem i zapisz zdjęcie do bazy danych");
  btnShowPhoto = button("btnShowPhoto", "Pokaż", 222, "Pokaż zdjęcie / pokaż pełne zdjęcie");
  btnClearPhoto = button("btnClearPhoto", "Usuń", 248, "Usuń zdjęcie");
  btnLoadPhoto->OnClick = [this](TObject*) { LoadPhotoClick(); };
  btnShowPhoto->OnClick = [this](TObject*) { ShowPhotoClick(); };
  btnClearPhoto->OnClick = [this](TObject*) { ClearPhotoClick(); };
  btnShowPhoto->SetVisible(false);
  btnClearPhoto->SetVisible(false);
}

// Loads the photo scaled to the small image and lets the result decide what is visible. If nothing
// could be loaded, the buttons for showing and deleting are hidden and the label says there is no
// photo.
void TfrmTeachersAE::ShowPhoto() {
  const bool shown = TOOL_LoadPhotoFromDB(imgPhoto, kPhotos, QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"),
                                          FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed(), imgPhoto->Width(),
                                          imgPhoto->Height());
  imgPhoto->SetVisible(shown);
  btnShowPhoto->SetVisible(shown);
  btnClearPhoto->SetVisible(shown);
  lPhoto->SetCaption(shown ? QString() : QStringLiteral("Brak zdjęcia"));
}

// Chooses between three states: no photo, photo loaded at once, or a note that a photo exists. The
// last one is for users without automatic showing and avoids reading the picture until they press
// the button.
void TfrmTeachersAE::ShowPhotoState() {
  if (FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed().toInt() < 1) {
    imgPhoto->SetVisible(false);
    btnShowPhoto->SetVisible(false);
    btnClearPhoto->SetVisible(false);
    lPhoto->SetCaption(QStringLiteral("Brak zdjęcia"));
  } else if (CurrentUser().PhotoAutoShow) {
    ShowPhoto();
  } else {
    imgPhoto->SetVisible(false);
    btnShowPhoto->SetVisible(true);
    btnClearPhoto->SetVisible(true);
    lPhoto->SetCaption(QStringLiteral("Jest zdjęcie"));
  }
}

void TfrmTeachersAE::LoadPhotoClick() {
  if (FWinType != wtEdit) return;
  QString file;
  if (!SelectOpenFile(QStringLiteral("All JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image "
                                     "File (*.jpeg)|*.jpeg"),
                      ProgramFolder + QStringLiteral("zdjecia"), file))
    return;
  LoadPhoto(file);
}

// Stores the picture first and then writes its ID to the teacher's row. The teacher must already
// be stored, so the call does nothing in add mode.
void TfrmTeachersAE::LoadPhoto(const QString& AFileName) {
  if (FWinType != wtEdit) return;
  const int teacher = FDBRec->GetAsInteger(QStringLiteral("ID"));
  QString photo = FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed();
  // A stored photo is replaced in its row: a second row would be left
  // behind, pointed at by nobody.
  const bool insert = photo.toInt() < 1;
  // With an empty ID the load fills in that of the new row, which is then used for the teacher
  // below; a replaced photo keeps its ID.
  if (insert) photo.clear();
  const TTASettings* settings = TASettings();
  if (TOOL_LoadCheckedPhoto(nullptr, AFileName, kPhotos, QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"),
                            photo, settings ? settings->PhotoWidth : 0, settings ? settings->PhotoHeight : 0,
                            settings ? settings->PhotoQuality : 90, insert)) {
    if (UPDATE_1Int(kTeachers, QStringLiteral("PHOTO_ID"), photo.toInt(), QStringLiteral("ID=%1").arg(teacher), true)) {
      FDBRec->UpdateValue(QStringLiteral("PHOTO_ID"), photo);
      MsgInfo(PhotoSaved());
    } else {
      // The teacher could not be linked to the new row, so that row is removed again. A replaced
      // photo is left in place, as the teacher already pointed at it.
      if (insert) SQL::Delete(kPhotos, QStringLiteral("ID='%1'").arg(photo.toInt()), true);
      MsgError(PhotoFailed());
    }
  } else {
    MsgError(PhotoFailed());
  }
  ShowPhoto();
}

// Removes the link to the photo before the photo itself, so that the teacher does not point at a
// deleted row. If the delete then fails, the old ID is written back and the record in the window
// stays as it was.
void TfrmTeachersAE::ClearPhotoClick() {
  if (FWinType != wtEdit) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć [b]%1[/b] z bazy danych?").arg(QStringLiteral("zdjęcie"))))
    return;
  const QString teacher = QStringLiteral("ID=%1").arg(FDBRec->GetAsInteger(QStringLiteral("ID")));
  const int photo = FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed().toInt();
  if (!UPDATE_1Int(kTeachers, QStringLiteral("PHOTO_ID"), 0, teacher, true)) return;
  if (!SQL::Delete(kPhotos, QStringLiteral("ID='%1'").arg(photo))) {
    UPDATE_1Int(kTeachers, QStringLiteral("PHOTO_ID"), photo, teacher, true);
    return;
  }
  FDBRec->UpdateValue(QStringLiteral("PHOTO_ID"), QStringLiteral("0"));
  ShowPhotoState();
}

// The first click loads the small picture if it is not visible yet; a click while it is visible
// opens the viewer.
void TfrmTeachersAE::ShowPhotoClick() {
  if (!imgPhoto->Visible()) {
    ShowPhoto();
    return;
  }
  auto* viewer = Make<TfrmPicture>(this);
  // Frees the viewer on each way out of the method, also when loading or showing throws.
  auto free = qScopeGuard([viewer] { viewer->Free(); });
  // Size 0 by 0 is passed where ShowPhoto gives the dimensions of the small image, as the viewer
  // is not bound to them.
  TOOL_LoadPhotoFromDB(viewer->Image, kPhotos, QStringLiteral("PHOTO_SIZE"), QStringLiteral("PHOTO_BLOB"),
                       FDBRec->GetValue(QStringLiteral("PHOTO_ID")).trimmed(), 0, 0);
  viewer->ShowModal();
}

// ---------------------------------------------------------------- the history browser

void TfrmTeachersAE::HistoryBrowserClick() {
  const bool on = chbHistory->Checked();
  if (FModified && !FHistoryEdit) {
    const int answer = MsgConfirmation(QStringLiteral("Dane były zmieniane. Zapisać zmiany?"));
    if (answer == mrCancel) {
      FFilling = true;
      chbHistory->SetChecked(!on);
      FFilling = false;
      return;
    }
    if (answer == mrYes) SaveTeacher();
    else ClearModified();
  }
  // The fields are closed before the browser puts a past row into them, so that such a row can be
  // changed only through the edit button.
  EnableHistoryFields(!on);
  EnableHistoryBrowser(on);
  EnableRecordFields(!on);
  if (!on && FWinType == wtEdit) {
    // The picker is set without its event and the day is then loaded by one explicit call, which
    // replaces the past row in the fields with the data of today.
    FFilling = true;
    dtpEditDay->SetDate(Date());
    FFilling = false;
    EditDayChange();
  }
  UpdateSave();
}

// Covers exactly the controls behind kHistoryFields. It is used for the browser as a whole and,
// through SetHistoryEditing, for the correction of a single past row.
void TfrmTeachersAE::EnableHistoryFields(bool AValue) {
  for (TControl* c : std::initializer_list<TControl*>{edtName, cbDegree, cbStatus, ocbDUnv, ocbDFac, ocbDIns, cbEng,
                                                      edtDutyCX, edtDutyCor, edtDutyLow})
    c->SetEnabled(AValue);
}

// Opens or closes everything that is outside the history. While the browser is on, the pages,
// navigation and close button are unavailable, which leaves the check box as the way back. Pages
// that need a stored teacher also stay hidden in add mode.
void TfrmTeachersAE::EnableRecordFields(bool AValue) {
  const bool edit = FWinType == wtEdit;
  for (TControl* c : std::initializer_list<TControl*>{edtForename, cbMrkAccess, chbArchive, btnUnlock, edtNip, edtFinNo,
                                                      edtOverduty, edtDuty, btnChangePassword, edtPesel, edtPrevName,
                                                      chbService, btnPrev, btnNext, btnClose})
    c->SetEnabled(AValue);
  dtpEditDay->SetEnabled(AValue && edit);
  btnToday->SetEnabled(AValue && edit);
  tsPersonal->SetTabVisible(AValue);
  for (TLigAdvPage* page : {tsSupervised, tsConsult, tsPermissions, tsCalendar}) page->SetTabVisible(AValue && edit);
  // Does not depend on AValue: the box must remain usable while the browser is on, or it could not
  // be switched off.
  chbHistory->SetEnabled(edit && cbHistSem->Items().Count() > 0);
}

// Fills or empties the browser. The edit and delete buttons are set last, because they depend on
// whether the semester just loaded gave any rows.
void TfrmTeachersAE::EnableHistoryBrowser(bool AValue) {
  cbHistSem->SetEnabled(AValue);
  lbHistory->SetEnabled(AValue);
  btnHistPost->SetEnabled(false);
  btnHistCancel->SetEnabled(false);
  lbHistory->SetColor(AValue ? clWindow : clBtnFace);
  if (AValue) {
    HistorySemesterChange();
  } else {
    lbHistory->Items().Clear();
    FHistoryCache.clear();
  }
  btnHistEdit->SetEnabled(AValue && !FHistoryCache.empty());
  btnHistDelete->SetEnabled(AValue && !FHistoryCache.empty());
}

// Enters or leaves the correction of one past row. The semester, the list and the check box are
// locked meanwhile, so the selected index still means the same row when PostHistoryEdit uses it.
// Both change flags are cleared, so edits have to be posted or given up before leaving.
void TfrmTeachersAE::SetHistoryEditing(bool AValue) {
  EnableHistoryFields(AValue);
  cbHistSem->SetEnabled(!AValue);
  lbHistory->SetEnabled(!AValue);
  btnHistPost->SetEnabled(AValue);
  btnHistCancel->SetEnabled(AValue);
  btnHistEdit->SetEnabled(!AValue && !FHistoryCache.empty());
  btnHistDelete->SetEnabled(!AValue && !FHistoryCache.empty());
  chbHistory->SetEnabled(!AValue);
  FHistoryModified = false;
  FModified = false;
  FHistoryEdit = AValue;
  UpdateSave();
}

// Collects the semesters for which the teacher has history. When there are any, an entry for all
// of them with key -1 is put in front, and index 1 selects the first real semester. With no
// semesters the history check box is disabled.
void TfrmTeachersAE::ReloadHistorySemesters() {
  FFilling = true;
  cbHistSem->Clear();
  if (FWinType == wtEdit)
    for (int sem : Teachers().GetSemHistory(FKey))
      cbHistSem->AddItem(DidDicName(QStringLiteral("DIC_SEM"), sem, false), QString::number(sem));
  const bool any = cbHistSem->Items().Count() > 0;
  if (any) {
    cbHistSem->InsertItem(0, QStringLiteral("Wszystkie"), QStringLiteral("-1"));
    cbHistSem->SetItemIndex(1);
  }
  FFilling = false;
  chbHistory->SetEnabled(any && FWinType == wtEdit);
  if (cbHistSem->Enabled()) HistorySemesterChange();
}

// Loads the rows of the chosen semester and lists each with its period. The cache and the list get
// the same order, and the other methods use the list index directly in the cache. With the browser
// off it just leaves both empty.
void TfrmTeachersAE::HistorySemesterChange() {
  if (FFilling) return;
  lbHistory->Items().Clear();
  FHistoryCache.clear();
  if (!chbHistory->Checked() || cbHistSem->ItemIndex() < 0) return;
  FHistoryCache = Teachers().GetSemHistoryDates(cbHistSem->SelectedKey().toInt(), FKey);
  const auto day = [](TDateTime ADate) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate); };
  for (size_t i = 0; i < FHistoryCache.size(); ++i) {
    const TTeacherHistory& h = *FHistoryCache[i];
    QString to;
    // Rows are expected newest first, so a period ends the day before the row above it begins.
    // Rows of days 20, 10 and 1 appear as "20 - teraz", "10 - 19" and "1 - 9". If the first row is
    // not the current one, its own day is shown as its end.
    if (i == 0) to = h.Current ? QStringLiteral("teraz") : day(h.OperationDate);
    else to = day(TDateTime(FHistoryCache[i - 1]->OperationDate.Value() - 1));
    lbHistory->Items().Add(day(h.OperationDate) + QStringLiteral(" - ") + to);
  }
  if (!FHistoryCache.empty()) {
    lbHistory->SetItemIndex(0);
    HistoryRowChange();
  }
  // A row being corrected is recognised by the enabled save button; edit and delete then stay
  // closed.
  btnHistEdit->SetEnabled(!FHistoryCache.empty() && !btnHistPost->Enabled());
  btnHistDelete->SetEnabled(!FHistoryCache.empty() && !btnHistPost->Enabled());
}

void TfrmTeachersAE::HistoryRowChange() {
  const int i = lbHistory->ItemIndex();
  // During a correction the fields hold the user's edits, which showing the row again would
  // overwrite.
  if (FHistoryEdit || i < 0 || i >= int(FHistoryCache.size())) return;
  ShowHistoryRecord(*FHistoryCache[size_t(i)]);
}

// Writes the corrected row under its old ID and date. The work is done on a copy, and the cached
// row is replaced only after the gateway has accepted the update, so a refusal leaves the cache as
// it was.
void TfrmTeachersAE::PostHistoryEdit() {
  const int i = lbHistory->ItemIndex();
  if (i < 0 || i >= int(FHistoryCache.size())) return;
  auto copy = std::make_unique<TTeacherHistory>(*FHistoryCache[size_t(i)]);
  copy->ID = FHistoryCache[size_t(i)]->ID;
  copy->OperationDate = FHistoryCache[size_t(i)]->OperationDate;
  copy->Sem = FHistoryCache[size_t(i)]->Sem;
  copy->Current = FHistoryCache[size_t(i)]->Current;
  HistoryFromControls(*copy);
  if (!Teachers().UpdateHistoryRecord(copy.get())) return;
  FHistoryCache[size_t(i)] = std::move(copy);
}

void TfrmTeachersAE::EditHistoryClick() {
  const int i = lbHistory->ItemIndex();
  if (i < 0 || i >= int(FHistoryCache.size())) return;
  // The current row mirrors the teacher's present data and is changed by an ordinary save with the
  // browser switched off, so it is not corrected here.
  if (FHistoryCache[size_t(i)]->Current) {
    MsgWarning(QStringLiteral("Aby edytować rekord bieżący wyjdź z danych semestru"));
    return;
  }
  SetHistoryEditing(true);
}

void TfrmTeachersAE::CancelHistoryClick() {
  // The flag has to be read before SetHistoryEditing, which clears it. If the user chooses to
  // save, the row is posted as with the save button.
  if (FHistoryModified && MsgQuestion(QStringLiteral("Dane były zmieniane. Zapisać zmiany?"))) PostHistoryEdit();
  SetHistoryEditing(false);
  // Works only after edit mode has been left, and shows the cached row again: the old values, or
  // the new ones if they were just posted.
  HistoryRowChange();
}

// Deletes one past row after a confirmation. The current row is refused, since it stands for the
// data now in force.
void TfrmTeachersAE::DeleteHistoryClick() {
  const int i = lbHistory->ItemIndex();
  if (i < 0 || i >= int(FHistoryCache.size())) return;
  // A reference into the cache, valid until the row is erased below; its date and ID are used
  // before that.
  const TTeacherHistory& h = *FHistoryCache[size_t(i)];
  if (h.Current) {
    MsgWarning(QStringLiteral("Nie można skasować bieżącego rekordu historii"));
    return;
  }
  if (!MsgQuestion(Format(QStringLiteral("Czy usunąć rekord historii z dnia: [b]%s[/b]||[b][red]UWAGA:[/red][/b] "
                                         "Operacja jest nieodwracalna!"),
                          {FormatDateTime(QStringLiteral("yyyy-mm-dd"), h.OperationDate)})))
    return;
  try {
    Teachers().DeleteSemHistoryDate(h.ID);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
    return;
  }
  // The row leaves the cache and the list at the same index, so the two still match afterwards.
  // This happens only once the gateway has deleted it.
  FHistoryCache.erase(FHistoryCache.begin() + i);
  lbHistory->Items().Delete(i);
  btnHistEdit->SetEnabled(!FHistoryCache.empty());
  btnHistDelete->SetEnabled(!FHistoryCache.empty());
}
