/*
 * Asks which faculty record courses go from, which record and semester they go to, and which
 * courses are meant. AfterConstruction fills both record lists from the student gateway, and each
 * change of the destination refills the semester list. In mmMove the source and the course mode
 * are fixed in advance; in mmCopy the user sets them and CheckOK refuses equal records. GetParams
 * runs the dialog, and FillParams turns the selected keys into numbers.
 */
#include "students/dialogs/Student.GUI.MoveCourses.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "students/dialogs/Student.GUI.ChangeMajor.h"

namespace {

// The program's student gateway; one of its own where none is held.
std::shared_ptr<IStudentGateway> StudentGateway() {
  if (auto gateway = TStudentGatewayFactory::GetGateway()) return gateway;
  return std::make_shared<TStudentGateway>();
}

}  // namespace

TfrmMoveCourses::TfrmMoveCourses(TComponent* AOwner, const TStudentKey& AKey, TMoveMode AMode)
    : TfrmStudentParamsDialog(AOwner), FKey(AKey), FMode(AMode) {}

void TfrmMoveCourses::AfterConstruction() {
  TfrmStudentParamsDialog::AfterConstruction();
  SetName(QStringLiteral("frmMoveCourses"));
  SetCaption(QStringLiteral("Przepisywanie dorobku"));
  SetBounds(0, 0, 420, 250);
  const auto combo = [this](TLigGroupBox* ABox, const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigComboBox>(this, ABox, AName, 10, ATop, 390, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(120);
    c->SetRequired(true);
    return c;
  };
  gbSource = PlaceControl<TLigGroupBox>(this, pMain, "gbSource", 6, 6, 410, 52);
  gbSource->SetCaption(QStringLiteral("Fakultet źródłowy"));
  ocbSrcDegno = combo(gbSource, "ocbSrcDegno", "Nr fakultetu :", 22);
  gbDestination = PlaceControl<TLigGroupBox>(this, pMain, "gbDestination", 6, 62, 410, 104);
  gbDestination->SetCaption(QStringLiteral("Fakultet docelowy"));
  ocbDstDegno = combo(gbDestination, "ocbDstDegno", "Nr fakultetu :", 22);
  ocbSemester = combo(gbDestination, "ocbSemester", "Semestr :", 48);
  ocbMoveCourses = combo(gbDestination, "ocbMoveCourses", "Przepisz kursy :", 74);
  FillMoveCourseModes(ocbMoveCourses);

  std::vector<int> degnos;
  degnos = StudentGateway()->GetStudentDegnos(FKey);
  for (TLigComboBox* c : {ocbSrcDegno, ocbDstDegno})
    for (int d : degnos) c->AddItem(QString::number(d), QString::number(d));
  ocbSrcDegno->SelectItemByKey(FKey.Degno);
  if (ocbDstDegno->Items().Count() > 0) ocbDstDegno->SetItemIndex(0);
  ocbDstDegno->OnChange = [this](TObject*) { ocbDstDegnoChange(); };
  // Called by hand to fill the semester list for the starting record, since SetItemIndex ran
  // before the handler was attached.
  ocbDstDegnoChange();
  if (FMode == mmMove) {
    ocbSrcDegno->SetEnabled(false);
    // Selected in code because the user cannot change the box once it is disabled; FillParams
    // reads its key like the others.
    ocbMoveCourses->SelectItemByKey(int(mcmSelected));
    ocbMoveCourses->SetEnabled(false);
  }
}

void TfrmMoveCourses::ocbDstDegnoChange() {
  while (ocbSemester->Items().Count() > 0) ocbSemester->DeleteItem(0);
  TStudentKey key = FKey;
  // Without a readable record number the key gets -1, so the record in FKey is not queried in its
  // place.
  key.Degno = StrToIntDef(ocbDstDegno->SelectedKey().trimmed(), -1);
  std::vector<int> sems;
  sems = StudentGateway()->GetDegnoSem(key);
  const auto names = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"));
  for (int sem : sems) {
    // The number is the item's key in either case; only the shown text falls back to it, so
    // semester 7 without a dictionary name appears as 7.
    const auto* entry = names ? names->GetByID(sem) : nullptr;
    ocbSemester->AddItem(entry && !entry->Name.isEmpty() ? entry->Name : QString::number(sem), QString::number(sem));
  }
  if (ocbSemester->Items().Count() > 0) ocbSemester->SetItemIndex(0);
}

bool TfrmMoveCourses::CheckOK() {
  if (!ValidateAllControls(pMain)) return false;
  if (FMode == mmCopy && ocbSrcDegno->SelectedKey() == ocbDstDegno->SelectedKey()) {
    MsgWarning(QStringLiteral("Wybrano ten sam fakultet"));
    return false;
  }
  return true;
}

void TfrmMoveCourses::FillParams(TMoveCoursesParams& AParams) const {
  AParams.OldKey = FKey;
  AParams.NewKey = FKey;
  // An unreadable key leaves the number the dialog was opened with.
  AParams.OldKey.Degno = StrToIntDef(ocbSrcDegno->SelectedKey().trimmed(), FKey.Degno);
  AParams.NewKey.Degno = StrToIntDef(ocbDstDegno->SelectedKey().trimmed(), FKey.Degno);
  AParams.Semester = StrToIntDef(ocbSemester->SelectedKey().trimmed(), 0);
  // The key is cast to an enum, so it is held to 0..3 first: 7 would give 3, an unreadable key 0.
  AParams.MoveCourseMode = TMoveCourseMode(std::clamp(StrToIntDef(ocbMoveCourses->SelectedKey().trimmed(), 0), 0, 3));
}

void TfrmMoveCourses::GetParams(const TStudentKey& AKey, TMoveMode AMode, TMoveCoursesParams& AParams) {
  auto* form = Make<TfrmMoveCourses>(nullptr, AKey, AMode);
  const int result = form->ShowModal();
  // Runs after a cancel as well; the caller must check isOK before using the rest.
  form->FillParams(AParams);
  AParams.isOK = result == mrOk;
  form->Free();
}
