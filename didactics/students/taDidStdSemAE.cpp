/*
 * Shows and edits one semester header of a student, a D_STDSEM row held in FDBRec, and adds a few
 * helpers for the grids around it. A header is read by ID or by key, or started from the student's
 * values, and ShowRecord paints it into the controls. Save goes the other way: ControlsToRecord
 * fills the record, ChangeStudyData sends the study data to the server, WriteHeader stores the row
 * and ReadByKey reads it back. FPainting keeps painting from counting as an edit, while
 * FRecPresent decides between insert and update. FEditAccessRight, asked anew for each header and
 * semester, gates the controls and saving. The list reaches the window through hooks that
 * InstallSemesterHeaderEditor must set first.
 */
#include "didactics/students/taDidStdSemAE.h"

#include <QScopeGuard>
#include <algorithm>

#include "Components/controls/FormHelpers.h"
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
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/students/taStudSynchr.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The record is built from this list in AfterConstruction, ReadFromTable and ReadByKey.
// ShowRecord, ControlsToRecord and KeyText address the fields by name, so a field used there has
// to be listed here.
const QString kHeaderFields = QStringLiteral(
    "ID,ALBUM,DEGNO,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEM,SEMNO,SEMBEG_STATUS,REGDATE,SEM_STATUS,"
    "SEMEND_STATUS,ENDDATE,ITS,IPS,HR_REG,HR,CP_REG,CP,CP_ALL,HR_ALL,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,CP_EXCEPT,INDEXBACK,"
    "SURVEY,STUDY_FREE,PRINTOUT_ALLOWED,SESSION_ENDDATE,EXAM_EXEMPT,EXTENDED_SESSION,KZS,POLON_NOTE");
const QString kHeaderOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,SEM");
// The order is a contract with the caller: ShowRecord splits the student data at "{#}" and pairs
// the values with these names by position. "1234{#}1{#}2" gives ALBUM 1234, DEGNO 1 and UNV 2, and
// the names without a value become empty.
const QString kStudentDataFields = QStringLiteral(
    "ALBUM,DEGNO,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO,ITS,IPS,KZS,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,"
    "STUDY_FREE,EXTENDED_SESSION");
const QString kUnlockQuestion = QStringLiteral(
    "Czy na pewno chcesz odblokować edycję godzin i punktów kredytowych?||<red><bb>Uwaga:</bb></red> Ręczna wartości "
    "tych pól może spowodować niespójności w bazie danych.");

// Keeps a database null from being painted as text, and lets the sums read it as zero.
QString NullAsEmpty(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }

// The chosen entry's key; empty when none is chosen.
QString KeyOf(const TLigComboBox* ACombo) { return ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey(); }

// A number field as the server reads it: "." for the comma, "0" for none.
QString FloatText(const TLigEdit* AEdit) {
  // "27,5" becomes "27.5" and a blank field becomes "0", so an empty number or mean goes into the
  // record as zero and not as null.
  QString t = AEdit->Text().trimmed();
  t.replace(u',', u'.');
  return t.isEmpty() ? QStringLiteral("0") : t;
}

double FloatOf(const TLigEdit* AEdit) { return FloatText(AEdit).toDouble(); }

template <class T>
T* Captioned(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
             int AWidth, int AHeight = 22) {
  return DidCaptioned<T>(AOwner, AParent, AName, ACaption, ALeft, ATop, AWidth, AHeight, 130);
}

}  // namespace

// Accepts a semester only between 19901 and 20502, both included: " 20231 " gives "20231", while
// "0", an empty text or a word falls back to the current semester of the settings. Without
// settings the result is empty.
QString HeaderSemester(const QString& ASem) {
  bool number = false;
  const int v = ASem.trimmed().toInt(&number);
  if (number && v >= 19901 && v <= 20502) return QString::number(v);
  return TASettings() ? TASettings()->CurSem.trimmed() : QString();
}

// Builds the controls in code. Each combo is filled before its OnChange is set, as the handlers
// reach for FDBRec, which is created only at the end.
void TfrmDidStdSemAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidStdSemAE", 780, 600);
  SetCaption(QStringLiteral("Dydaktyka: edycja danych nagłówka semestru"));
  btnSave = shell.Save;
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = shell.Close;
  lStudentIdent = shell.Header;
  btnSynchr = PlaceControl<TLigBitBtn>(this, shell.Bottom, "btnSynchr", 10, 6, 110, 31);
  btnSynchr->SetCaption(QStringLiteral("Synchronizacja"));
  btnSynchr->OnClick = [this](TObject*) { Synchronize(); };
  btnPrev = PlaceControl<TLigBitBtn>(this, shell.Bottom, "btnPrev", 130, 6, 40, 31);
  btnPrev->SetCaption(QStringLiteral("<"));
  btnPrev->SetHint(QStringLiteral("Poprzedni semestr studenta"));
  btnPrev->OnClick = [this](TObject*) { Step(-1); };
  btnNext = PlaceControl<TLigBitBtn>(this, shell.Bottom, "btnNext", 174, 6, 40, 31);
  btnNext->SetCaption(QStringLiteral(">"));
  btnNext->SetHint(QStringLiteral("Następny semestr studenta"));
  btnNext->OnClick = [this](TObject*) { Step(1); };
  TTabSheet* p = AddDidEditorPage(this, shell.Pages, "pageStudentData", "Dane studenta w semestrze");
  ocbSem = Captioned<TLigComboBox>(this, p, "ocbSem", "Semestr :", 10, 8, 200);
  ocbSem->SetRequired(true);
  // Filled before OnChange is attached: SemesterChanged writes to FDBRec, and there is no record
  // yet at this point.
  FillSemesterCombo(ocbSem, false);
  ocbSem->OnChange = [this](TObject*) { SemesterChanged(); };
  chbSynchronize = Captioned<TLigCheckBox>(this, p, "chbSynchronize", "Synchronizuj zmiany z danymi studenta", 400, 10,
                                           300, 20);
  // Only a starting state: SemesterChanged sets the box again for every semester shown or chosen.
  chbSynchronize->SetChecked(true);
  frameVector = Make<TframeStudentGeneral>(this);
  frameVector->SetName(QStringLiteral("frameVector"));
  frameVector->SetParent(p);
  frameVector->SetBounds(4, 36, 560, 150);
  frameVector->DoCreate(false, false);
  frameVector->ReloadConfig();
  frameVector->OnVectorChanged = [this](TObject*) { SetModified(); };
  const auto status = [this, p](const char* AName, const char* ACaption, int ATop, const char* ADic) {
    auto* c = Captioned<TLigComboBox>(this, p, AName, ACaption, 60, ATop, 200);
    TOOL_FillComboFromDictionary(c, QString::fromLatin1(ADic), true, false, false, QString(), QString(), -1);
    c->OnChange = [this](TObject*) { SetModified(); };
    return c;
  };
  ocbSemBegStatus = status("ocbSemBegStatus", "Status rozpoczęcia :", 196, "DIC_SEMBEGSTATUS");
  ocbSemStatus = status("ocbSemStatus", "Status semestru :", 222, "DIC_SEMSTATUS");
  ocbSemEndStatus = status("ocbSemEndStatus", "Status zakończenia :", 248, "DIC_SEMENDSTATUS");
  const auto flag = [this, p](const char* AName, const char* ACaption, int ALeft, int ATop) {
    auto* c = Captioned<TLigCheckBox>(this, p, AName, ACaption, ALeft, ATop, 170, 20);
    c->OnClick = [this](TObject*) { SetModified(); };
    return c;
  };
  cbITS = flag("cbITS", "ITS :", 400, 196);
  cbIPS = flag("cbIPS", "IPS :", 580, 196);
  cbKZS = flag("cbKZS", "KZS :", 400, 218);
  cbSrvEvaluate = flag("cbSrvEvaluate", "Ankieta ewaluacyjna :", 580, 218);
  cbPrintoutAllowed = flag("cbPrintoutAllowed", "Karta zaliczeń :", 400, 240);
  cbStudyFree = flag("cbStudyFree", "Zwoln. z opłat : ", 580, 240);
  cbExamExempt = flag("cbExamExempt", "Zwoln. z testów :", 400, 262);
  cbExamExempt->SetHint(QStringLiteral("Zwolniony z wymaganych testów wyboru"));
  cbExtendedSession = flag("cbExtendedSession", "Sesja przedłuż. :", 580, 262);

  pHours = PlaceControl<TLigPanel>(this, p, "pHours", 4, 330, 760, 110);
  Captioned<TLigLabel>(this, pHours, "lHoursGroup", "Daty, godziny, PK", 6, 2, 200, 16);
  odpRegDate = Captioned<TLigDatePicker>(this, pHours, "odpRegDate", "Data wpisu :", 6, 20, 110);
  odpEndDate = Captioned<TLigDatePicker>(this, pHours, "odpEndDate", "Data zakończ. :", 6, 46, 110);
  dpSessionEnd = Captioned<TLigDatePicker>(this, pHours, "dpSessionEnd", "Koniec sesji :", 6, 72, 110);
  dpIndexBack = Captioned<TLigDatePicker>(this, pHours, "dpIndexBack", "Złożenie indeksu :", 260, 72, 110);
  const auto number = [this](const char* AName, const char* AHint, int ALeft, int ATop, int AMax) {
    auto* e = PlaceControl<TLigEdit>(this, pHours, AName, ALeft, ATop, 60, 22);
    e->SetHint(QString::fromUtf8(AHint));
    e->SetMaxLength(AMax);
    // Typing in any of the four number fields marks the hours as edited, which stops
    // ToggleHoursLock from locking them again, and refreshes the totals. Text set by ShowRecord is
    // skipped through FPainting, so it counts as no edit.
    e->OnChange = [this](TObject*) {
      if (FPainting) return;
      FHoursEdited = true;
      ComputeTotals();
      SetModified();
    };
    return e;
  };
  Captioned<TLigLabel>(this, pHours, "lHoursRow", "Godziny:", 400, 24, 80, 16);
  Captioned<TLigLabel>(this, pHours, "lCpRow", "Punkty kred.:", 400, 50, 80, 16);
  eHr = number("eHr", "Ilość godzin zaliczonych w semestrze", 490, 20, 6);
  eHrReg = number("eHrReg", "Ilość godzin wpisanych na semestr", 556, 20, 6);
  eCp = number("eCp", "Ilość punktów kred. zaliczonych w semestrze", 490, 46, 5);
  eCpReg = number("eCpReg", "Ilość punktów kred. wpisanych na semestr", 556, 46, 5);
  lHrSum = PlaceControl<TLigLabel>(this, pHours, "lHrSum", 624, 24, 60, 16);
  lHrSum->SetHint(QStringLiteral("Ilość godzin wpisanych od początku studiów"));
  lCpSum = PlaceControl<TLigLabel>(this, pHours, "lCpSum", 624, 50, 60, 16);
  lCpSum->SetHint(QStringLiteral("Ilość punktów kred. wpisanych od początku studiów"));
  chbCP_EXCEPT = Captioned<TLigCheckBox>(this, pHours, "chbCP_EXCEPT", "Pkt. kred. wpisane ręcznie", 490, 74, 200, 20);
  chbCP_EXCEPT->SetHint(QStringLiteral("Pkt.kred. nie podlegają automatycznym przeliczeniom"));
  chbCP_EXCEPT->OnClick = [this](TObject*) { SetModified(); };
  sbEdit = PlaceControl<TLigBitBtn>(this, pHours, "sbEdit", 700, 20, 40, 30);
  sbEdit->SetCaption(QStringLiteral("🔒"));
  sbEdit->SetHint(QStringLiteral("Odblokuj edycję godzin i punktów kred."));
  sbEdit->OnClick = [this](TObject*) { ToggleHoursLock(); };
  for (TLigDatePicker* d : {odpRegDate, odpEndDate, dpSessionEnd, dpIndexBack})
    d->OnChange = [this](TObject*) { SetModified(); };

  pMeans = PlaceControl<TLigPanel>(this, p, "pMeans", 4, 444, 760, 50);
  Captioned<TLigLabel>(this, pMeans, "lMeans", "Średnie", 6, 2, 100, 16);
  // The names run from 1 while the array runs from 0: i = 2 gives eMean3, captioned "Śr. 3 :", at
  // left 306. ShowRecord and ControlsToRecord use the same shift for MEAN1 to MEAN5.
  for (int i = 0; i < 5; ++i) {
    const QByteArray name = "eMean" + QByteArray::number(i + 1);
    const QByteArray caption = "Śr. " + QByteArray::number(i + 1) + " :";
    eMean[i] = DidCaptioned<TLigEdit>(this, pMeans, name.constData(), caption.constData(), 6 + i * 150, 20, 60, 22, 50);
    eMean[i]->SetMaxLength(6);
    eMean[i]->OnChange = [this](TObject*) { SetModified(); };
  }
  // The shortcut calls Save directly, and Save itself refuses when nothing is modified or the
  // right to edit is missing.
  AddDidSaveShortcut(this, btnSave, [this] { Save(); });
  // An empty record, so that the handlers have something to work on before ReadFromTable replaces
  // it.
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_STDSEM"), kHeaderFields, wtAdd, true, kHeaderOblig);
}

// Names the header by student and semester instead of by ID, so it also works for a header not
// stored yet. It reads the record and not the controls, so SEM must have been copied there first,
// as SemesterChanged and ControlsToRecord do.
QString TfrmDidStdSemAE::KeyText() const {
  const auto v = [this](const char* AName) { return DidQuoted(FDBRec->GetValue(QString::fromLatin1(AName)).trimmed()); };
  return QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3 and SEM=%4").arg(v("UNV"), v("ALBUM"), v("DEGNO"), v("SEM"));
}

// Opens the window on a header. With an ID the row is read and, when found, selected in the grid;
// without one, or when nothing is read, FRecPresent stays false and ShowRecord prepares a new
// header from ASem and AStudentData.
void TfrmDidStdSemAE::ReadFromTable(const QString& ASem, const QString& AStdSemID, const QString& AStudentData) {
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_STDSEM"), kHeaderFields, wtAdd, true, kHeaderOblig);
  FRecPresent = false;
  if (!AStdSemID.trimmed().isEmpty()) {
    const QString key = QStringLiteral("ID=%1").arg(DidQuoted(AStdSemID.trimmed()));
    FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_STDSEM"), key, false);
    FRecPresent = FDBRec->ReadFromTable(key, QString()) && !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
    if (FRecPresent) {
      FDBRec->SetKey(key);
      if (LigGridSem) {
        // The grid takes the key as one comma-joined text in the order ALBUM, DEGNO, UNV, SEM, for
        // example "1234,1,2,20231". Step builds it in the same way.
        QStringList k;
        for (const char* f : {"ALBUM", "DEGNO", "UNV", "SEM"}) k << FDBRec->GetValue(QString::fromLatin1(f)).trimmed();
        LigGridSem->SelectRowWithKeyValues(k.join(u','));
      }
    }
  }
  // Cleared because ComputeTotals keeps the former sums when the semester is empty or its query
  // fails, and those could belong to another header.
  FHrSum = FCpSum = 0;
  FSem = ASem;
  FStudentData = AStudentData;
  ShowRecord();
}

// Paints FDBRec into the controls and leaves the window unmodified. FPainting is on for nearly all
// of it, and the guard switches it off at every exit.
void TfrmDidStdSemAE::ShowRecord() {
  FPainting = true;
  auto done = qScopeGuard([this] { FPainting = false; });
  TDbRecord& r = *FDBRec;
  if (FRecPresent) {
    SetCaption(QStringLiteral("Dydaktyka: edycja nagłówka semestru"));
    WinType = wtEdit;
  } else {
    SetCaption(QStringLiteral("Dydaktyka: dodawanie nagłówka semestru"));
    WinType = wtAdd;
    const QStringList names = kStudentDataFields.split(u',');
    const QStringList values = FStudentData.split(QStringLiteral("{#}"));
    // A list shorter than the names is harmless here, since value(i) returns an empty text past
    // the end.
    for (int i = 0; i < names.size(); ++i) r.SetValue(names[i], values.value(i).trimmed());
    r.SetValue(QStringLiteral("SEM"), FSem);
  }
  r.SetSQLWriteType(WinType);
  btnSynchr->SetEnabled(FRecPresent);
  ocbSem->SelectItemByKey(r.GetValue(QStringLiteral("SEM")).trimmed());
  // SemesterChanged returns at once while painting, so the flag is dropped for this one call. The
  // call sets the synchronisation box and asks the edit right for the semester just selected.
  // Painting is switched on again before the other controls are filled.
  FPainting = false;
  SemesterChanged();
  FPainting = true;
  const auto text = [&r](const char* AName) { return NullAsEmpty(r.GetValue(QString::fromLatin1(AName))).trimmed(); };
  ocbSemBegStatus->SelectItemByKey(text("SEMBEG_STATUS"));
  ocbSemStatus->SelectItemByKey(text("SEM_STATUS"));
  ocbSemEndStatus->SelectItemByKey(text("SEMEND_STATUS"));
  frameVector->InternalChange = true;
  frameVector->PaintDBRec(FDBRec.get());
  frameVector->InternalChange = false;
  for (const auto& [d, f] : {std::pair{odpRegDate, "REGDATE"}, std::pair{odpEndDate, "ENDDATE"},
                             std::pair{dpSessionEnd, "SESSION_ENDDATE"}, std::pair{dpIndexBack, "INDEXBACK"}}) {
    // The first ten characters keep just the date of a value such as "2024-02-15 00:00:00".
    const QString v = text(f).left(10);
    if (v.isEmpty())
      d->Clear();
    else
      d->SetIBDate(v);
  }
  eHr->SetText(text("HR"));
  eHrReg->SetText(text("HR_REG"));
  eCp->SetText(text("CP"));
  eCpReg->SetText(text("CP_REG"));
  for (int i = 0; i < 5; ++i) eMean[i]->SetText(text(QByteArray("MEAN" + QByteArray::number(i + 1)).constData()));
  const auto flag = [&r](const char* AName) { return r.GetAsBoolean(QString::fromLatin1(AName)); };
  cbITS->SetChecked(flag("ITS"));
  cbIPS->SetChecked(flag("IPS"));
  cbKZS->SetChecked(flag("KZS"));
  // SURVEY is read as a number and not as a flag: anything above 0 shows as checked, while an
  // empty value gives 0 and leaves the box clear.
  cbSrvEvaluate->SetChecked(text("SURVEY").toInt() > 0);
  // A new header has no value of its own yet, so the box starts from the setting of the same name,
  // or unchecked when that is not set.
  cbPrintoutAllowed->SetChecked(FRecPresent ? flag("PRINTOUT_ALLOWED") : TSettings::BoolDef(QStringLiteral("PRINTOUT_ALLOWED"), false));
  cbStudyFree->SetChecked(flag("STUDY_FREE"));
  cbExamExempt->SetChecked(flag("EXAM_EXEMPT"));
  cbExtendedSession->SetChecked(flag("EXTENDED_SESSION"));
  chbCP_EXCEPT->SetChecked(flag("CP_EXCEPT"));
  lStudentIdent->SetCaption(QStringLiteral("Student : ") +
                            GetStudentIdent(text("UNV").toInt(), text("ALBUM").toInt(), text("DEGNO").toInt()));
  ApplyEnableStates();
  // The totals worked out within SemesterChanged still used the previous texts of the fields, and
  // the handlers were silent while the new ones were set, so they are counted again.
  ComputeTotals();
  // Set here and not in ApplyEnableStates, which runs again on a change of semester or lock and
  // would open the box that a major without fees closes below.
  cbStudyFree->SetEnabled(FEditAccessRight);
  if (!FRecPresent) {
    // A major without fees: the header is exempt and stays so.
    TRows fee;
    TOOL_SelectRows(QStringLiteral("ID01410101"), QStringLiteral("MJR_FEE"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("ALBUM=%1 and DEGNO=%2 and UNV=%3").arg(DidQuoted(text("ALBUM")), DidQuoted(text("DEGNO")),
                                                                           DidQuoted(text("UNV"))),
                    QString(), fee);
    // No row or an empty value leaves the box as painted and open to the user. Only "N", "f" and
    // "F" check it and lock it.
    const QString v = fee.isEmpty() ? QString() : fee.first().value(0).trimmed();
    if (v == QLatin1String("N") || v == QLatin1String("f") || v == QLatin1String("F")) {
      cbStudyFree->SetChecked(true);
      cbStudyFree->SetEnabled(false);
    }
  }
  // The call of SemesterChanged above set the flag, so it is cleared last. A caller that wants the
  // fresh header to be saveable has to call SetModified afterwards, as AddSemesterHeader does.
  FModified = false;
  UpdateButtons();
}

// Carries the chosen semester into the record before anything else, because KeyText and
// ComputeTotals both read SEM from there. The synchronisation box is proposed only for the current
// semester, and the user may still change it.
void TfrmDidStdSemAE::SemesterChanged() {
  if (FPainting) return;
  const QString sem = KeyOf(ocbSem);
  chbSynchronize->SetChecked(TASettings() && sem == TASettings()->CurSem.trimmed());
  FDBRec->SetValue(QStringLiteral("SEM"), sem);
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_STDSEM"), KeyText(), false);
  ApplyEnableStates();
  ComputeTotals();
  SetModified();
}

void TfrmDidStdSemAE::ApplyEnableStates() {
  pHours->SetEnabled(FEditAccessRight);
  pMeans->SetEnabled(FEditAccessRight);
  // The semester can be chosen only for a new header. It is part of the key, so for a stored one
  // it stays fixed.
  ocbSem->SetEnabled(!FRecPresent && FEditAccessRight);
  // Hours and points need both the right to edit and the lock opened by ToggleHoursLock.
  for (TLigEdit* e : {eHrReg, eCpReg, eHr, eCp}) e->SetEnabled(!FHoursLocked && FEditAccessRight);
  chbCP_EXCEPT->SetEnabled(!FHoursLocked && FEditAccessRight);
  frameVector->EnableControls(false, FEditAccessRight);
  for (TLigComboBox* c : {ocbSemBegStatus, ocbSemStatus, ocbSemEndStatus}) c->SetEnabled(FEditAccessRight);
  for (TLigCheckBox* c : {cbITS, cbIPS, cbKZS, cbSrvEvaluate, cbPrintoutAllowed, cbExamExempt, cbExtendedSession, chbSynchronize})
    c->SetEnabled(FEditAccessRight);
}

// Adds the hours and points in the fields to the sums of the student's earlier semesters. The
// current one is left out of the query (SEM< and not <=), so unsaved edits count and nothing
// counts twice: 300 earlier hours and "27,5" in the field show "327.5".
void TfrmDidStdSemAE::ComputeTotals() {
  const QString sem = FDBRec->GetValue(QStringLiteral("SEM")).trimmed();
  if (!sem.isEmpty()) {
    const auto v = [this](const char* AName) { return DidQuoted(FDBRec->GetValue(QString::fromLatin1(AName)).trimmed()); };
    TRows sums;
    // A fresh query each time: the earlier semesters may have changed.
    if (TOOL_SelectRows(QStringLiteral("ID01970001"), QStringLiteral("SUM(HR),SUM(CP)"), QStringLiteral("D_STDSEM"),
                        QStringLiteral("SEM<%1 and UNV=%2 and ALBUM=%3 and DEGNO=%4").arg(DidQuoted(sem), v("UNV"), v("ALBUM"), v("DEGNO")),
                        QString(), sums) &&
        !sums.isEmpty()) {
      // A student without earlier semesters still gets one row from SUM, with nulls in it, which
      // become 0 here.
      FHrSum = NullAsEmpty(sums.first().value(0)).trimmed().toDouble();
      FCpSum = NullAsEmpty(sums.first().value(1)).trimmed().toDouble();
    }
  }
  lHrSum->SetCaption(QString::number(FloatOf(eHr) + FHrSum, 'f', 1));
  lCpSum->SetCaption(QString::number(FloatOf(eCp) + FCpSum, 'f', 1));
}

// Opening asks the user first; closing is refused once an hour or point field was edited. True
// means the state changed. ReadByKey clears the edited mark, so the lock can be closed again after
// a save or a step.
bool TfrmDidStdSemAE::ToggleHoursLock() {
  if (FHoursLocked) {
    if (!MsgQuestion(kUnlockQuestion)) return false;
    FHoursLocked = false;
  } else {
    // Edited hours stay open: locking them again would hide the change.
    if (FHoursEdited) return false;
    FHoursLocked = true;
  }
  ApplyEnableStates();
  return true;
}

void TfrmDidStdSemAE::SetModified() {
  if (FPainting) return;
  FModified = true;
  UpdateButtons();
}

void TfrmDidStdSemAE::UpdateButtons() {
  btnSave->SetEnabled(FModified && FEditAccessRight);
  btnPrev->SetEnabled(CanStep(-1));
  btnNext->SetEnabled(CanStep(1));
}

// AKey by value: it is often the replaced record's own.
void TfrmDidStdSemAE::ReadByKey(QString AKey) {
  // Used after a save, a synchronisation or a step. A new record drops whatever the old one still
  // held, including the markers left by ChangeStudyData. The hours lock itself stays as the user
  // left it.
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_STDSEM"), kHeaderFields, wtEdit, true, kHeaderOblig);
  FRecPresent = FDBRec->ReadFromTable(AKey, QString()) && !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
  FDBRec->SetKey(AKey);
  FHoursEdited = false;
  ShowRecord();
}

// Pending edits are saved first, so that the synchronisation works on the stored header; a failed
// save cancels it. The header is then read again to show what the synchronisation changed.
void TfrmDidStdSemAE::Synchronize() {
  if (!FRecPresent) return;
  if (FModified && FEditAccessRight && !Save()) return;
  const auto v = [this](const char* AName) { return DidQuoted(FDBRec->GetValue(QString::fromLatin1(AName)).trimmed()); };
  SynchronizeStudentSemester(FDBRec->GetValue(QStringLiteral("SEM")).trimmed(),
                             QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(v("UNV"), v("ALBUM"), v("DEGNO")));
  ReadByKey(FDBRec->Key());
}

// The data rows start at FixedRows. With 1 fixed row and 4 cached rows they are rows 1 to 4, so a
// step back is possible from rows 2 to 4 and a step forward from rows 1 to 3. Without a grid or a
// sort scheme there is no neighbour to go to.
bool TfrmDidStdSemAE::CanStep(int ADelta) const {
  TLigGrid* g = LigGridSem;
  if (!g || g->CurrentSortSchemeIndex() < 0) return false;
  const int row = g->CurrentRow();
  if (ADelta < 0) return row > g->FixedRows();
  return g->CachedRowsCurrent() > 0 && row >= g->FixedRows() && row < g->FixedRows() + g->CachedRowsCurrent() - 1;
}

bool TfrmDidStdSemAE::Step(int ADelta) {
  if (!CanStep(ADelta)) return false;
  // A save that fails keeps the window on its header, with the edits.
  if (FModified && FEditAccessRight && MsgQuestion(QStringLiteral("Zapisać zmiany przed zmianą semestru?")) && !Save())
    return false;
  // Read only after the save, because WriteHeader refreshes the grid. An empty cell means there is
  // no header to go to, and the window stays where it is.
  const QString id = LigGridSem->GetCell(QStringLiteral("ID"), LigGridSem->CurrentRow() + ADelta).trimmed();
  if (id.isEmpty()) return false;
  const QString key = QStringLiteral("ID=%1").arg(DidQuoted(id));
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_STDSEM"), key, false);
  ReadByKey(key);
  if (FRecPresent) {
    QStringList k;
    for (const char* f : {"ALBUM", "DEGNO", "UNV", "SEM"}) k << FDBRec->GetValue(QString::fromLatin1(f)).trimmed();
    LigGridSem->SelectRowWithKeyValues(k.join(u','));
  }
  // ShowRecord already set the buttons, but with the grid still on the former row; now that the
  // selection has moved, they are judged again.
  UpdateButtons();
  return true;
}

// Collects the controls into the record and must run before ChangeStudyData, WriteHeader and
// KeyText, which read only the record.
void TfrmDidStdSemAE::ControlsToRecord() {
  TDbRecord& r = *FDBRec;
  r.SetValue(QStringLiteral("SEM"), KeyOf(ocbSem));
  frameVector->FillDBRec(FDBRec.get());
  r.SetValue(QStringLiteral("SEMBEG_STATUS"), KeyOf(ocbSemBegStatus));
  r.SetValue(QStringLiteral("SEM_STATUS"), KeyOf(ocbSemStatus));
  r.SetValue(QStringLiteral("SEMEND_STATUS"), KeyOf(ocbSemEndStatus));
  for (const auto& [d, f] : {std::pair{odpRegDate, "REGDATE"}, std::pair{odpEndDate, "ENDDATE"},
                             std::pair{dpSessionEnd, "SESSION_ENDDATE"}, std::pair{dpIndexBack, "INDEXBACK"}})
    r.SetValue(QString::fromLatin1(f), d->ValueDB());
  r.SetValue(QStringLiteral("HR"), FloatText(eHr));
  r.SetValue(QStringLiteral("HR_REG"), FloatText(eHrReg));
  r.SetValue(QStringLiteral("CP"), FloatText(eCp));
  r.SetValue(QStringLiteral("CP_REG"), FloatText(eCpReg));
  // Taken from the captions, so they carry the totals last shown by ComputeTotals, with one
  // decimal place. QString::number writes a point whatever the locale, as FloatText does for the
  // other numbers.
  r.SetValue(QStringLiteral("HR_ALL"), lHrSum->Caption());
  r.SetValue(QStringLiteral("CP_ALL"), lCpSum->Caption());
  for (int i = 0; i < 5; ++i) r.SetValue(QStringLiteral("MEAN%1").arg(i + 1), FloatText(eMean[i]));
  for (const auto& [c, f] : {std::pair{cbITS, "ITS"}, std::pair{cbIPS, "IPS"}, std::pair{cbKZS, "KZS"},
                             std::pair{cbPrintoutAllowed, "PRINTOUT_ALLOWED"}, std::pair{cbStudyFree, "STUDY_FREE"},
                             std::pair{cbExamExempt, "EXAM_EXEMPT"}, std::pair{cbExtendedSession, "EXTENDED_SESSION"},
                             std::pair{chbCP_EXCEPT, "CP_EXCEPT"}})
    r.SetAsBoolean(QString::fromLatin1(f), c->Checked());
  r.SetValue(QStringLiteral("SURVEY"), cbSrvEvaluate->Checked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Sends the student's study data for this semester to the server, taken from the record; an empty
// field goes as 0. On a refusal the message is shown and the record stays untouched.
bool TfrmDidStdSemAE::ChangeStudyData(int ALevel) {
  const TDbRecord& r = *FDBRec;
  const auto i = [&r](const char* AName) { return r.GetValue(QString::fromLatin1(AName)).trimmed().toInt(); };
  TStudentDataChgParams p;
  p.VertTemplateCD = AP::Session().VerTemplCD();
  p.StudentKey = TStudentKey::Create(i("UNV"), i("ALBUM"), i("DEGNO"));
  p.StudentDidacticData.SembegStatus = i("SEMBEG_STATUS");
  p.StudentDidacticData.SemStatus = i("SEM_STATUS");
  p.StudentDidacticData.SemendStatus = i("SEMEND_STATUS");
  p.StudentDidacticData.Semno = i("SEMNO");
  p.StudentVector.FUniversity = i("UNV");
  p.StudentVector.FFaculty = i("FAC");
  p.StudentVector.FMajor = i("MJR");
  p.StudentVector.FSpeciality = i("SPC");
  p.StudentVector.FSpecialization = i("SPZ");
  p.StudentVector.FBranch = i("BRANCH");
  p.StudentVector.FStudyType = i("STYP");
  p.StudentVector.FStudySystem = i("SSYS");
  p.StudentVector.FProfile = i("PROFILE");
  p.ITS.SetBool(r.GetAsBoolean(QStringLiteral("ITS")));
  p.IPS.SetBool(r.GetAsBoolean(QStringLiteral("IPS")));
  p.StudyFree.SetBool(r.GetAsBoolean(QStringLiteral("STUDY_FREE")));
  p.ExtendedSession.SetBool(r.GetAsBoolean(QStringLiteral("EXTENDED_SESSION")));
  p.KZS.SetBool(r.GetAsBoolean(QStringLiteral("KZS")));
  // The request changes data only: it neither moves the student to the next semester nor creates a
  // header, which WriteHeader does.
  p.IncSemester = false;
  p.GenerateSemesterHead = false;
  p.ModifiedLevel = ALevel;
  p.Semester = i("SEM");
  const TFunctionReport report = TFunctions::StudentGroupDataChange(p);
  if (!report.Correct) {
    MsgError(report.ErrorMsg);
    return false;
  }
  // These fields went with the request, so once it succeeds the record holds the marker for them
  // in place of the controls' values. In an edit, WriteHeader follows with the record in this
  // state.
  for (const char* f : {"FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE", "SEMNO", "SEMBEG_STATUS",
                        "SEM_STATUS", "SEMEND_STATUS", "ITS", "IPS", "KZS", "EXTENDED_SESSION"})
    FDBRec->UpdateValue(QString::fromLatin1(f), QStringLiteral("#@#@"));
  // STUDY_FREE is read back from the stored header, so that the following write carries the value
  // found there after the request and not the one of the checkbox. Without an ID or a row it gets
  // the marker like the others.
  const QString id = FDBRec->GetValue(QStringLiteral("ID")).trimmed();
  TRows free;
  if (!id.isEmpty() && TOOL_SelectRows(QStringLiteral("ID01410102"), QStringLiteral("STUDY_FREE"), QStringLiteral("D_STDSEM"),
                                       QStringLiteral("ID=%1").arg(DidQuoted(id)), QString(), free) &&
      !free.isEmpty())
    FDBRec->UpdateValue(QStringLiteral("STUDY_FREE"), free.first().value(0).trimmed());
  else
    FDBRec->UpdateValue(QStringLiteral("STUDY_FREE"), QStringLiteral("#@#@"));
  return true;
}

// Inserts or updates the row according to WinType. The key is built before the write and set on
// the record after it, so Save can read back even a new header, whose ID the window did not know.
bool TfrmDidStdSemAE::WriteHeader() {
  const QString key = KeyText();
  FDBRec->MarkFilledFields();
  FDBRec->SetSQLWriteType(WinType);
  if (!FDBRec->InsertUpdateRecord(QStringLiteral("ID"))) return false;
  if (LigGridSem) LigGridSem->Refresh();
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_STDSEM"), key, false);
  FDBRec->SetKey(key);
  return true;
}

// Returns false both when there is nothing to save and when saving fails. Synchronize and Step
// therefore test FModified and FEditAccessRight first, so that false means a failure to them.
// FSaved becomes 1 for the header alone and 2 when the student's data were synchronised too.
bool TfrmDidStdSemAE::Save() {
  if (!FModified || !FEditAccessRight) return false;
  if (KeyOf(ocbSem).isEmpty() || frameVector->eSemester->Text().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Pole musi być wypełnione"));
    return false;
  }
  if (!frameVector->CheckUNV__SSYS_Combination()) return false;
  ControlsToRecord();
  const bool sync = chbSynchronize->Checked();
  // An edit sends its request with either level, 3 with the synchronisation box checked and 2
  // without it. A new header sends one only when the box is checked, so always with 3.
  const int level = sync ? 3 : 2;
  if (!FRecPresent) {
    // A new header is stored first: the request creates none, and ChangeStudyData looks the row up
    // again by its ID.
    if (!WriteHeader()) return false;
    FSaved = 1;
    // Synchronised only when the server took the change.
    if (sync && ChangeStudyData(level)) FSaved = 2;
  } else {
    // For a stored header the request goes first, so that WriteHeader works on the record as
    // ChangeStudyData left it. A refused request does not stop the header from being written, but
    // FSaved then stays at 1.
    const bool changed = ChangeStudyData(level);
    FSaved = sync && changed ? 2 : 1;
    if (!WriteHeader()) return false;
  }
  ReadByKey(FDBRec->Key());
  return true;
}

// Runs the window modally for a new header; true when one was saved. An ASem outside the accepted
// range is replaced by the current semester.
bool AddSemesterHeader(QString& ASem, const QString& AStudentData, TLigGrid* AGrid) {
  auto* form = Make<TfrmDidStdSemAE>(MainWindow());
  auto done = qScopeGuard([form] { form->Free(); });
  form->LigGridSem = AGrid;
  form->ReadFromTable(HeaderSemester(ASem), QString(), AStudentData);
  // ReadFromTable leaves the window unmodified, so without this call the proposed values could not
  // be saved until the user had changed something.
  form->SetModified();
  form->ShowModal();
  return form->FSaved > 0;
}

// Returns the FSaved of the last save in the window: above 0 when the header was saved, 2 when the
// student's data were synchronised with it.
int EditSemesterHeader(const QString& ASem, const QString& AStdSemID, TLigGrid* AGrid) {
  auto* form = Make<TfrmDidStdSemAE>(MainWindow());
  auto done = qScopeGuard([form] { form->Free(); });
  form->LigGridSem = AGrid;
  form->ReadFromTable(ASem, AStdSemID, QString());
  form->ShowModal();
  return form->FSaved;
}

void InstallSemesterHeaderEditor() {
  AddSemesterHeaderHook = [](TComponent*, const QString& AValues, const QString& ASem, TLigGrid* AGrid) {
    // AddSemesterHeader takes the semester by non-const reference, so the constant argument is
    // copied. The hook gets the values before the semester, and the function takes them the other
    // way round.
    QString sem = ASem;
    return AddSemesterHeader(sem, AValues, AGrid);
  };
  EditSemesterHeaderHook = [](TComponent*, const QString& ASem, const QString& AID, TLigGrid* AGrid) {
    return EditSemesterHeader(ASem, AID, AGrid);
  };
  SynchronizeSemesterHeaderHook = [](TComponent*, const QString& ASem, const QString& AStudentKey) {
    SynchronizeSemesterHeader(ASem, AStudentKey);
  };
}

// Lays a button over a grid cell that runs the action of AEntry; an entry without an action gives
// a disabled "-". The action is captured as a pointer and must outlive the button.
void PutCellButton(TLigStringGrid* AGrid, int ACol, int ARow, TMenuItem* AEntry) {
  if (!AGrid) return;
  const QString name = QStringLiteral("btnCell%1").arg(ARow);
  // The name holds only the row, so a row has one button at most, whatever its column. The old one
  // is freed before the new one takes its name.
  if (TComponent* old = AGrid->FindComponent(name)) old->Free();
  // The position is worked out once, from the cell as it lies now, and a later scroll or resize
  // does not move the button. The rectangle grows by the grid line: a cell from 100 to 180 with a
  // line of 1, in a grid at left 10, gives a button at 110, 81 wide.
  TRect r = AGrid->CellRect(ACol, ARow);
  const int line = AGrid->GridLineWidth();
  r.Right += line;
  r.Bottom += line;
  auto* b = Make<TLigBitBtn>(AGrid);
  b->SetName(name);
  // The grid holds no controls: the button lies over it, on its parent.
  b->SetParent(AGrid->Parent());
  b->SetBounds(AGrid->Left() + r.Left, AGrid->Top() + r.Top, r.Right - r.Left, r.Bottom - r.Top);
  TBasicAction* action = AEntry ? AEntry->Action() : nullptr;
  b->SetCaption(action ? QStringLiteral("Przypisz") : QStringLiteral("-"));
  b->SetEnabled(action != nullptr);
  b->Tag = ARow;
  if (action) b->OnClick = [action](TObject*) { action->Execute(); };
}

// Finds the button by the name PutCellButton gave it; null without a grid or when the row has
// none.
TLigBitBtn* CellButton(TLigStringGrid* AGrid, int ARow) {
  return AGrid ? dynamic_cast<TLigBitBtn*>(AGrid->FindComponent(QStringLiteral("btnCell%1").arg(ARow))) : nullptr;
}

// Never less than 1: a missing grid or an empty selection counts as one record.
int GridSelectedCount(TLigGrid* AGrid) {
  if (!AGrid) return 1;
  return std::max(AGrid->GetSelectedRecordsCount(true), 1);
}

// Clears or sets the whole group ReadOnlyNavButtons and keeps the other buttons as they are.
// Unblocking enables the full group, including a button that was off before the blocking.
void SetNavEditButtonsBlocked(TLigNav* ANav, bool ABlocked) {
  if (!ANav) return;
  const TLigButtonSet enabled = ANav->EnabledButtons();
  ANav->SetEnabledButtons(ABlocked ? enabled & ~ReadOnlyNavButtons : enabled | ReadOnlyNavButtons);
}

// The scheme is switched before the search, so that AValues are matched against its fields. An
// unknown scheme skips the search, but the grid still gets the focus.
void GridSearchByScheme(TLigGrid* AGrid, int AScheme, const QStringList& AValues) {
  if (!AGrid) return;
  AGrid->QuietChangeSortScheme(AScheme);
  if (TSortScheme* scheme = AGrid->SortSchemeList()->GetSortScheme(AScheme)) AGrid->Search(scheme, AValues);
  AGrid->FocusGrid();
}

// Takes the key from the current row; an empty or non-numeric cell gives 0. Unlike the helpers
// above it does not test AGrid, so the caller must pass a grid.
void StudentKeyFromGrid(TLigGrid* AGrid, TStudentKey& AKey) {
  const auto cell = [AGrid](const char* AName) {
    return AGrid->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed().toInt();
  };
  AKey = TStudentKey::Create(cell("UNV"), cell("ALBUM"), cell("DEGNO"));
}
