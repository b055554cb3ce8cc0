/*
 * Runs server operations over the selected students: the recount of credit points, the entry into
 * a semester, its completion and the means. A dialog collects the options, RunSemesterBatch reads
 * the students and walks them, and the callback given to it sends the requests through
 * TSemBatchStep::Send, which asks the user after a refusal whether to stop. A yes there sets
 * Stopped, and the loop ends at that student. The read count separates a failed read, -1, from an
 * empty selection, 0, and the operations decide by it whether to go on to their closing steps.
 * Requests already answered are not undone.
 */
#include "didactics/students/taDidSemBatch.h"

#include <algorithm>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/Messages.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Grid.h"
#include "students/numbering/Tools.Common.h"

namespace {

const QString kCountCrs = QStringLiteral("Przelicz punkty kredytowe dla wpisów/zaliczeń");
const QString kCountSems = QStringLiteral("Przelicz punkty kredytowe/godziny dla semestrów");

// The reply's number (0 when it is no whole number).
int ReplyCount(const QString& ARest) {
  // Works on a copy, as the cut takes the first field off its argument. A first field of 12 gives
  // 12; a blank or a word gives 0, so it adds nothing to the totals.
  QString rest = ARest, first;
  CutFirstFieldOnly(rest, first);
  bool ok = false;
  const int n = first.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

// The semesters of the dictionary without its zero entry (only the current
// ones when asked) into a combo, the current semester of the settings
// chosen, at most 12 shown at once.
void FillBatchSemesterCombo(TLigComboBox* ACombo, bool AActualOnly) {
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  // Two parallel lists, matched by position below, so both calls must pass the same filters.
  QString names = dic->Names(WithoutZero, AActualOnly ? Actual : AllEntries, false),
          ids = dic->IDs(WithoutZero, AActualOnly ? Actual : AllEntries);
  names.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ids.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList nameList = names.split(u'\n', Qt::SkipEmptyParts), keyList = ids.split(u'\n', Qt::SkipEmptyParts);
  // The keys set the length; a key without a name at its position is shown as itself.
  for (qsizetype i = 0; i < keyList.size(); ++i) ACombo->AddItem(nameList.value(i, keyList[i]), keyList[i]);
  // 30 semesters show 12 rows, 5 show 5, and an empty dictionary still gives 1.
  ACombo->SetDropDownCount(std::max(1, std::min<int>(12, int(keyList.size()))));
  if (TASettings()) ACombo->SetSelectedKey(TASettings()->CurSem.trimmed());
}

// Comes first in a dialog's building: the buttons and the header are placed by ClientWidth, which
// rests on the width set here.
void BatchDialogSetUp(TLigForm* AForm, const char* AName, const QString& ACaption, int AWidth, int AHeight) {
  AForm->SetName(QString::fromLatin1(AName));
  AForm->BorderStyle = bsDialog;
  AForm->Position = poOwnerFormCenter;
  AForm->Font().SetName(QStringLiteral("Tahoma"));
  AForm->Font().SetHeight(-11);
  AForm->SetCaption(ACaption);
  AForm->SetWidth(AWidth);
  AForm->SetHeight(AHeight);
}

// OK and cancel on a bottom panel.
void BatchDialogButtons(TLigForm* AForm, TLigBitBtn*& AOK, const char* AOKName, TLigBitBtn*& ACancel, const char* ACancelName) {
  // The buttons are placed from the right edge: with a client width W, OK spans W-200 to W-107 and
  // cancel W-103 to W-10, a gap of 4 and a margin of 10. Both carry a ModalResult, which ends
  // ShowModal with the value the Ask functions test.
  TLigPanel* bottom = MakeChild<TLigPanel>(AForm, AForm, "pBottom", alBottom);
  bottom->SetHeight(45);
  AOK = SemBatchPut<TLigBitBtn>(AForm, bottom, AOKName, AForm->ClientWidth() - 200, 6, 93, 31, QStringLiteral("OK"));
  AOK->SetGlyphKind(gkOK);
  AOK->SetDefault(true);
  AOK->ModalResult = mrOk;
  ACancel = SemBatchPut<TLigBitBtn>(AForm, bottom, ACancelName, AForm->ClientWidth() - 103, 6, 93, 31, QStringLiteral("Anuluj"));
  ACancel->SetGlyphKind(gkCancel);
  ACancel->Cancel = true;
  ACancel->ModalResult = mrCancel;
}

// Fills what the bottom panel leaves, so the dialogs call it after BatchDialogButtons.
TLigPanel* BatchDialogMain(TLigForm* AForm) {
  TLigPanel* main = MakeChild<TLigPanel>(AForm, AForm, "pMain", alClient);
  main->BevelOuter = bvNone;
  return main;
}

TLigLabel* BatchDialogHeader(TLigForm* AForm, TWinControl* AParent, const QString& AText) {
  auto* l = SemBatchPut<TLigLabel>(AForm, AParent, "lHeader", 12, 8, AForm->ClientWidth() - 24, 18, AText);
  l->Font().SetStyle(fsBold);
  return l;
}

// ---------------------------------------------------------------- recount

void TfrmDidCountCrsCPMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmDidCountCrsCPMonit", QStringLiteral("Dydaktyka: opcje przeliczania PK/godz."), 470, 200);
  BatchDialogButtons(this, bbOK, "bbOK", obbCancel, "obbCancel");
  TLigPanel* main = BatchDialogMain(this);
  lHeader = BatchDialogHeader(this, main, QStringLiteral("Przeliczanie PK/godz dla wpisów/zaliczeń/semestrów"));
  ocbCourses = SemBatchPut<TLigCheckBox>(this, main, "ocbCourses", 16, 36, 430, 19,
                                 QStringLiteral("Przeliczaj punkty kredytowe dla wpisów/zaliczeń"));
  ocbCourses->SetChecked(true);
  lSem = SemBatchPut<TLigLabel>(this, main, "lSem", 36, 65, 100, 16, QStringLiteral("Dla semestrów :"));
  ocbSem = SemBatchPut<TLigComboBox>(this, main, "ocbSem", 140, 62, 300, 22);
  // Added before the semesters to stand on top, with the key 0 for all of them. The filling then
  // chooses the current semester of the settings, so this entry is not the preset one.
  ocbSem->AddItem(QStringLiteral("Wszystkich"), QStringLiteral("0"));
  FillBatchSemesterCombo(ocbSem, true);
  ocbSems = SemBatchPut<TLigCheckBox>(this, main, "ocbSems", 16, 94, 430, 19,
                              QStringLiteral("Przeliczaj punkty kredytowe/godziny dla semestrów"));
  ocbSems->SetChecked(true);
  ocbCourses->OnClick = [this](TObject*) { UpdateControls(); };
  ocbSems->OnClick = [this](TObject*) { UpdateControls(); };
  ocbSem->OnChange = [this](TObject*) { UpdateControls(); };
  UpdateControls();
}

void TfrmDidCountCrsCPMonit::UpdateControls() {
  // The semester narrows the recount of entries alone; RunRecountCP sends none with the semesters'
  // request.
  ocbSem->SetEnabled(ocbCourses->Checked());
  bbOK->SetEnabled(ocbCourses->Checked() || ocbSems->Checked());
}

// Three fields, flag, semester and flag, in the order RunRecountCP takes them by index 0, 1 and 2.
// The semester is included even while its combo is disabled.
QString TfrmDidCountCrsCPMonit::Result() const {
  return Bool2Char(ocbCourses->Checked()) + QStringLiteral("{#}") + ocbSem->SelectedKey() + QStringLiteral("{#}") +
         Bool2Char(ocbSems->Checked());
}

// NULL cannot be mixed up with a result, which always holds two separators.
QString AskCountCrsCPOptions(TComponent* AOwner) {
  TFreeOnExit<TfrmDidCountCrsCPMonit> guard(Make<TfrmDidCountCrsCPMonit>(AOwner));
  if (guard.Form->ShowModal() != mrOk) return QStringLiteral("NULL");
  return guard.Form->Result();
}

// ---------------------------------------------------------------- registration and completion

void TfrmDidSemMonitBase::BuildCommon(const QString& ACaption, int AHeight) {
  // Leaves the name empty: the two derived dialogs set their own right after.
  BatchDialogSetUp(this, "", ACaption, 470, AHeight);
  BatchDialogButtons(this, bbOK, "bbOK", bbZamknij, "bbZamknij");
}

// Changing the semester rewrites the status box too: the current semester ticks it, another one or
// missing settings clear it, whatever the user had set before.
void TfrmDidSemMonitBase::ocbSemChange() {
  bbOK->SetEnabled(ocbSem->ItemIndex() >= 0);
  chbChngStatusESTUD->SetChecked(TASettings() && ocbSem->SelectedKey().trimmed() == TASettings()->CurSem.trimmed());
}

void TfrmDidStdSemBegMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  BuildCommon(QStringLiteral("Dydaktyka: wpis na semestr"), 300);
  SetName(QStringLiteral("frmDidStdSemBegMonit"));
  TLigPanel* main = BatchDialogMain(this);
  lHeader = BatchDialogHeader(this, main, QStringLiteral("Dydaktyka: Wpis na semestr"));
  lSem = SemBatchPut<TLigLabel>(this, main, "lSem", 16, 39, 70, 16, QStringLiteral("Semestr :"));
  ocbSem = SemBatchPut<TLigComboBox>(this, main, "ocbSem", 90, 36, 350, 22);
  FillBatchSemesterCombo(ocbSem, false);
  labDescrPK = SemBatchPut<TLigLabel>(this, main, "labDescrPK", 16, 70, 300, 16, QStringLiteral("Przeliczanie PK / Godzin:"));
  ocbRunCountCrsCP = SemBatchPut<TLigCheckBox>(this, main, "ocbRunCountCrsCP", 28, 90, 420, 19, kCountCrs);
  ocbRunCountSemCP = SemBatchPut<TLigCheckBox>(this, main, "ocbRunCountSemCP", 28, 112, 420, 19, kCountSems);
  ocbControlRegs = SemBatchPut<TLigCheckBox>(this, main, "ocbControlRegs", 16, 142, 420, 19, QStringLiteral("Kontroluj bieżące wpisy"));
  ocbOverwriteSemBegStatus = SemBatchPut<TLigCheckBox>(this, main, "ocbOverwriteSemBegStatus", 16, 164, 420, 19,
                                               QStringLiteral("Nadpisz istniejący status rozpoczęcia semestru"));
  chbChngStatusESTUD = SemBatchPut<TLigCheckBox>(this, main, "chbChngStatusESTUD", 16, 186, 420, 19,
                                         QStringLiteral("Zmieniaj status na liście studentów"));
  chbChngStatusESTUD->SetChecked(true);
  // Connected after the combo is filled, so the preset semester does not run the handler; the OK
  // button is therefore set by hand on the next line.
  ocbSem->OnChange = [this](TObject*) { ocbSemChange(); };
  bbOK->SetEnabled(ocbSem->ItemIndex() >= 0);
}

bool AskSemBegOptions(TComponent* AOwner, bool& ACountCrs, bool& ACountSems, QString& ASem, bool& AControlRegs,
                      bool& AOverwrite, bool& AChangeStatus) {
  TFreeOnExit<TfrmDidStdSemBegMonit> guard(Make<TfrmDidStdSemBegMonit>(AOwner));
  TfrmDidStdSemBegMonit* f = guard.Form;
  if (f->ShowModal() != mrOk) return false;
  ACountCrs = f->ocbRunCountCrsCP->Checked();
  ACountSems = f->ocbRunCountSemCP->Checked();
  ASem = f->ocbSem->SelectedKey().trimmed();
  AControlRegs = f->ocbControlRegs->Checked();
  AOverwrite = f->ocbOverwriteSemBegStatus->Checked();
  AChangeStatus = f->chbChngStatusESTUD->Checked();
  return true;
}

void TfrmDidStdSemEndMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  BuildCommon(QStringLiteral("Dydaktyka: zaliczanie semestru"), 330);
  SetName(QStringLiteral("frmDidStdSemEndMonit"));
  TLigPanel* main = BatchDialogMain(this);
  lHeader = BatchDialogHeader(this, main, QStringLiteral("Dydaktyka: Zaliczanie semestru"));
  lSem = SemBatchPut<TLigLabel>(this, main, "lSem", 16, 39, 70, 16, QStringLiteral("Semestr :"));
  ocbSem = SemBatchPut<TLigComboBox>(this, main, "ocbSem", 90, 36, 350, 22);
  FillBatchSemesterCombo(ocbSem, false);
  ocbOverwriteSemEndStatus = SemBatchPut<TLigCheckBox>(this, main, "ocbOverwriteSemEndStatus", 16, 68, 420, 19,
                                               QStringLiteral("Nadpisz istniejący status zakończenia semestru"));
  chbChngStatusESTUD = SemBatchPut<TLigCheckBox>(this, main, "chbChngStatusESTUD", 16, 90, 420, 19,
                                         QStringLiteral("Zmieniaj status na liście studentów"));
  chbChngStatusESTUD->SetChecked(true);
  lBasis = SemBatchPut<TLigLabel>(this, main, "lBasis", 16, 118, 200, 16, QStringLiteral("Bierz pod uwagę:"));
  rbtnExecuteF24 = SemBatchPut<TLigRadioButton>(this, main, "rbtnExecuteF24", 28, 138, 400, 19,
                                        QStringLiteral("ramówkę programową oraz limity PK"));
  rbtnExecuteF11 = SemBatchPut<TLigRadioButton>(this, main, "rbtnExecuteF11", 28, 160, 400, 19,
                                        QStringLiteral("tylko wpisane kursy"));
  // Checked before the handlers are connected, so this first choice cannot run
  // rbtnExecuteF24Click, which would write the remembered values into the recount boxes before
  // anything was remembered.
  rbtnExecuteF24->SetChecked(true);
  lInfo = SemBatchPut<TLigLabel>(this, main, "lInfo", 46, 180, 400, 16,
                         QStringLiteral("Jeden kurs z oceną niedostateczną (lub bez oceny) powoduje brak zaliczenia"));
  labDescrPK = SemBatchPut<TLigLabel>(this, main, "labDescrPK", 16, 206, 300, 16, QStringLiteral("Przeliczanie PK / Godzin:"));
  ocbRunCountCrsCP = SemBatchPut<TLigCheckBox>(this, main, "ocbRunCountCrsCP", 28, 226, 420, 19, kCountCrs);
  ocbRunCountSemCP = SemBatchPut<TLigCheckBox>(this, main, "ocbRunCountSemCP", 28, 248, 420, 19, kCountSems);
  ocbSem->OnChange = [this](TObject*) { ocbSemChange(); };
  rbtnExecuteF11->OnClick = [this](TObject*) { rbtnExecuteF11Click(); };
  rbtnExecuteF24->OnClick = [this](TObject*) { rbtnExecuteF24Click(); };
  bbOK->SetEnabled(ocbSem->ItemIndex() >= 0);
}

// Choosing the entered courses remembers both recount boxes and clears them, and going back to the
// frames restores them: ticked and unticked return as ticked and unticked. The boxes are cleared
// but not disabled, so the user can still tick them.
void TfrmDidStdSemEndMonit::rbtnExecuteF11Click() {
  if (!rbtnExecuteF11->Checked()) return;
  bCheckedCrsCP = ocbRunCountCrsCP->Checked();
  bCheckedSemCP = ocbRunCountSemCP->Checked();
  ocbRunCountCrsCP->SetChecked(false);
  ocbRunCountSemCP->SetChecked(false);
}

void TfrmDidStdSemEndMonit::rbtnExecuteF24Click() {
  if (!rbtnExecuteF24->Checked()) return;
  ocbRunCountCrsCP->SetChecked(bCheckedCrsCP);
  ocbRunCountSemCP->SetChecked(bCheckedSemCP);
  for (TControl* c : std::initializer_list<TControl*>{labDescrPK, ocbRunCountCrsCP, ocbRunCountSemCP}) c->SetEnabled(true);
}

bool AskSemEndOptions(TComponent* AOwner, QString& ABasis, bool& ACountCrs, bool& ACountSems, QString& ASem,
                      bool& AOverwrite, bool& AChangeStatus) {
  TFreeOnExit<TfrmDidStdSemEndMonit> guard(Make<TfrmDidStdSemEndMonit>(AOwner));
  TfrmDidStdSemEndMonit* f = guard.Form;
  if (f->ShowModal() != mrOk) return false;
  // 2 stands for the study-plan frames with the credit limits, 1 for the entered courses alone;
  // RunSemesterPass sends the value on as it is.
  ABasis = f->rbtnExecuteF24->Checked() ? QStringLiteral("2") : QStringLiteral("1");
  ACountCrs = f->ocbRunCountCrsCP->Checked();
  ACountSems = f->ocbRunCountSemCP->Checked();
  ASem = f->ocbSem->SelectedKey().trimmed();
  AOverwrite = f->ocbOverwriteSemEndStatus->Checked();
  AChangeStatus = f->chbChngStatusESTUD->Checked();
  return true;
}

// ---------------------------------------------------------------- the loop

bool TSemBatchStep::Send(const std::function<void(QString& AReply)>& ARequest, QString* ARest) {
  // Sends one request and tells whether the student's work may go on. True does not mean success:
  // after a refusal the user may choose to continue, and the result is then true with ARest
  // untouched. A caller that reads ARest must therefore start with an empty one.
  QString reply;
  ARequest(reply);
  if (IsResultOK(reply, false)) {
    if (ARest) *ARest = reply;
    return true;
  }
  // The separators would show in the message, so they go. The student is named because in a run
  // over many the refusal alone need not tell whose it is.
  const QString text = QString(reply).remove(QStringLiteral("{#}")) + QStringLiteral("||Student: <b>") +
                       GetStudentIdent(Student.Unv.toInt(), Student.Album.toInt(), Student.Degno.toInt()) +
                       QStringLiteral("</b>||Czy chcesz przerwać operację?");
  // Yes means stop. The flag outlives this call, and RunSemesterBatch reads it after the callback
  // has returned.
  if (MsgQuestion(text)) Stopped = true;
  return !Stopped;
}

bool RunSemesterBatch(TLigGrid* AGrid, const QString& ACaption,
                      const std::function<void(TSemBatchStep& AStep)>& AStudent, int& AReadCount) {
  // Set before the read, so a failed one leaves -1 and the callers skip their message and refresh.
  AReadCount = -1;
  std::unique_ptr<TDbTable> students =
      SelectionTable(AGrid, QStringLiteral("S.ID"), QStringLiteral("S.ALBUM,S.DEGNO,S.UNV"),
                     QStringLiteral("Odczyt danych studentów"), QString(), drmNormal, QString());
  if (!students) return false;
  AReadCount = students->Count();
  ProgressStart(ACaption, true, AReadCount);
  bool whole = true;
  for (int r = 0; r < students->Count(); ++r) {
    const TSemBatchStudent s{students->GetField(r, QStringLiteral("UNV")).trimmed(),
                             students->GetField(r, QStringLiteral("ALBUM")).trimmed(),
                             students->GetField(r, QStringLiteral("DEGNO")).trimmed()};
    TSemBatchStep step{s};
    AStudent(step);
    // Looked at after the callback, so an abort does not cut off a student's requests halfway.
    // Ending here gives false even at the last student.
    if (step.Stopped || ProgressAborted()) {
      whole = false;
      break;
    }
    ProgressStep();
  }
  ProgressFinish();
  return whole;
}

// ---------------------------------------------------------------- the operations

namespace {

// The recounts a registration or a completion asks before its own request:
// false when the run is to stop.
bool SendRecounts(TSemBatchStep& AStep, bool ACountCrs, bool ACountSems) {
  // The entries are recounted before the semesters, and both before the caller's own request. With
  // neither option ticked nothing is sent and the result is true. The semester 0 is the key the
  // recount dialog uses for all semesters.
  const int templ = AP::Session().VerTemplCD();
  const TSemBatchStudent& s = AStep.Student;
  if (ACountCrs && !AStep.Send([&](QString& r) { SQLRecountCP(templ, s.Unv, s.Album, s.Degno, QStringLiteral("0"), r); }))
    return false;
  if (ACountSems && !AStep.Send([&](QString& r) { SQLCountSemCP(templ, s.Unv, s.Album, s.Degno, r); })) return false;
  return true;
}

}  // namespace

void RunRecountCP(TLigGrid* AGrid) {
  QString options = AskCountCrsCPOptions(nullptr);
  if (options == QLatin1String("NULL")) return;
  const QStringList parts = options.split(QStringLiteral("{#}"));
  const bool entries = parts.value(0) == Bool2Char(true), headers = parts.value(2) == Bool2Char(true);
  const QString sem = parts.value(1).trimmed();
  const int templ = AP::Session().VerTemplCD();
  int courses = 0, sems = 0, read = 0;
  RunSemesterBatch(
      AGrid, QStringLiteral("Przeliczanie punktów kredytowych/godzin dla wpisów/zaliczeń/semestrów"),
      [&](TSemBatchStep& AStep) {
        const TSemBatchStudent& s = AStep.Student;
        QString rest;
        if (entries) {
          // A refusal that the user passes over leaves rest empty and adds 0.
          if (!AStep.Send([&](QString& r) { SQLRecountCP(templ, s.Unv, s.Album, s.Degno, sem, r); }, &rest)) return;
          courses += ReplyCount(rest);
        }
        // Without the clearing, a semesters' request refused but passed over would count the
        // entries' number again: 7 courses would add 7 semesters.
        rest.clear();
        if (headers && AStep.Send([&](QString& r) { SQLCountSemCP(templ, s.Unv, s.Album, s.Degno, r); }, &rest))
          sems += ReplyCount(rest);
      },
      read);
  if (read < 0) return;
  MsgInfo(QStringLiteral("Przeliczanie zakończone.||Przeliczono punkty dla %1 studentów i %2 kursów oraz %3 semestrów.")
              .arg(read)
              .arg(courses)
              .arg(sems));
  // Refreshed when the semesters were to be recounted; a recount of entries alone leaves the grid
  // as it is shown.
  if (headers) AGrid->Refresh();
}

void RunSemesterEntry(TLigGrid* AGrid) {
  bool countCrs = false, countSems = false, control = false, overwrite = false, change = false;
  QString sem;
  if (!AskSemBegOptions(nullptr, countCrs, countSems, sem, control, overwrite, change)) return;
  const int templ = AP::Session().VerTemplCD();
  int read = 0;
  RunSemesterBatch(
      AGrid, QStringLiteral("Wpis na semestr"),
      [&](TSemBatchStep& AStep) {
        // The entry is not sent once the user stops at a recount; a refused recount that he passes
        // over does not hold it back.
        if (!SendRecounts(AStep, countCrs, countSems)) return;
        const TSemBatchStudent& s = AStep.Student;
        AStep.Send([&](QString& r) { SQLSemesterEntry(templ, sem, control, overwrite, s.Unv, s.Album, s.Degno, change, r); });
      },
      read);
  // Also after a stopped run, since the students before the stop may have been changed.
  if (read >= 0) AGrid->Refresh();
}

void RunSemesterPass(TLigGrid* AGrid) {
  bool countCrs = false, countSems = false, overwrite = false, change = false;
  QString sem, basis;
  if (!AskSemEndOptions(nullptr, basis, countCrs, countSems, sem, overwrite, change)) return;
  const int templ = AP::Session().VerTemplCD();
  int read = 0;
  RunSemesterBatch(
      AGrid, QStringLiteral("Zaliczanie semestru"),
      [&](TSemBatchStep& AStep) {
        // A stop at a recount leaves the semester uncompleted for this student. The completion's
        // own result needs no test, being the student's last request; the loop sees a stop through
        // the step.
        if (!SendRecounts(AStep, countCrs, countSems)) return;
        const TSemBatchStudent& s = AStep.Student;
        AStep.Send([&](QString& r) { SQLSemesterPass(templ, sem, overwrite, s.Unv, s.Album, s.Degno, change, basis, r); });
      },
      read);
  if (read >= 0) AGrid->Refresh();
}

void RunCountMeans(TLigGrid* AGrid) {
  if (!CountMeanOptionsHook) return;
  QString options = CountMeanOptionsHook(nullptr);
  if (options == QLatin1String("NULL")) return;
  QString file;
  // The first field is the log's file name and stays here; what the cut leaves in options goes to
  // the server unchanged.
  CutFirstFieldOnly(options, file);
  const int templ = AP::Session().VerTemplCD();
  TStringList log;
  int read = 0;
  const bool whole = RunSemesterBatch(
      AGrid, QStringLiteral("Obliczanie średnich"),
      [&](TSemBatchStep& AStep) {
        const TSemBatchStudent& s = AStep.Student;
        QString reply;
        AStep.Send([&](QString& r) {
          SQLCountAverages(templ, s.Unv, s.Album, s.Degno, options, r);
          // Copied inside the request because Send gives a reply back only on success, and the log
          // takes refusals as well.
          reply = r;
        });
        // The student the user stopped at is not logged, and the log of such a run is not saved
        // either.
        if (AStep.Stopped) return;
        // The server's text, a refusal's too, as it is without its status.
        QString rest = reply;
        // Called for its effect on rest, the status taken off; the outcome itself was already
        // handled by Send.
        IsResultOK(rest, false);
        log.Add(rest);
        log.Add(QString(71, u'-'));
        log.Add(QString());
      },
      read);
  if (read < 0) return;
  // An interrupted run writes no file, so a log covers the full selection or is not written.
  if (whole && !file.trimmed().isEmpty()) {
    try {
      log.SaveToFile(file);
    } catch (const Exception& E) {
      // A failed save is reported and the refresh still follows, as the requests have already been
      // answered by the server.
      MsgError(QStringLiteral("Nie udało się zapisać pliku składowych średnich:||%1||%2").arg(file, E.Message()));
    }
  }
  AGrid->Refresh();
}
