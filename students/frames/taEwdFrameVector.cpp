/*
 * Builds nine study-vector combos and two semester filters, then turns what is picked in them into
 * a plain value object. AfterConstruction must run before DoCreate, which attaches handlers to the
 * combos created there, fills the lists and starts the first cascade. From then on a combo change
 * goes through comboChange, which hands the combos, the keys and two flags to a shared tool. The
 * getters read the controls at the moment of the call.
 */
#include "students/frames/taEwdFrameVector.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "shell/tools/taTools_Fillers.h"

namespace {

// An empty list stands for no restriction, so the All state returns before any item is looked at.
// Otherwise the keys come out in the order of the filter's items.
QList<int> CheckedKeys(const TLigFilter* AFilter) {
  QList<int> out;
  if (AFilter->All()) return out;
  for (int i = 0; i < AFilter->Items().Count(); ++i)
    if (AFilter->IsItemChecked(i)) out << AFilter->GetItemIntID(i);
  return out;
}

}  // namespace

TframeStudentVector::TframeStudentVector(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeStudentVector::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 560, 150);
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 560, 150);
  pMain->SetAlign(alClient);
  // Each row carries the address of the member that receives the new combo. The combo lists at the
  // end of this method and in DoCreate name the same nine again, so a new row has to be added
  // there too.
  const struct {
    const char* Name;
    const char* Caption;
    int Left, Top;
    TLigComboBox** Combo;
  } combos[] = {
      {"ocbUnv", "Uczelnia :", 4, 4, &ocbUnv},         {"ocbFac", "Wydział :", 4, 28, &ocbFac},
      {"ocbMJR", "Kierunek :", 4, 52, &ocbMJR},        {"ocbSPC", "Specjalność :", 4, 76, &ocbSPC},
      {"ocbSPZ", "Specjalizacja :", 4, 100, &ocbSPZ},  {"ocbBranch", "Filia :", 290, 4, &ocbBranch},
      {"ocbSTYP", "Typ :", 290, 28, &ocbSTYP},         {"ocbSSYS", "System :", 290, 52, &ocbSSYS},
      {"ocbProfile", "Profil :", 290, 76, &ocbProfile},
  };
  for (const auto& c : combos) {
    auto* combo = PlaceControl<TLigComboBox>(this, pMain, c.Name, c.Left, c.Top, 270, 21);
    combo->SetCaption(QString::fromUtf8(c.Caption));
    combo->NotNull = true;
    *c.Combo = combo;
  }
  ocbSemno = PlaceControl<TLigFilter>(this, pMain, "ocbSemno", 290, 100, 130, 21);
  ocbSemno->SetCaption(QStringLiteral("Nr semestru:"));
  ocbSemno->SetCaptionAll(QStringLiteral("Wszystkie"));
  ocbSem = PlaceControl<TLigFilter>(this, pMain, "ocbSem", 4, 124, 270, 21);
  ocbSem->SetCaption(QStringLiteral("Semestr:"));
  ocbSem->SetCaptionAll(QStringLiteral("Wszystkie"));

  // FVectorCombos owns the adapters and FCombos only borrows them, so the two must live equally
  // long. The order here fixes the indexes used below: 0 is ocbUnv, 5 is ocbBranch, 8 is
  // ocbProfile.
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMJR, ocbSPC, ocbSPZ, ocbBranch, ocbSTYP, ocbSSYS, ocbProfile})
    FVectorCombos.push_back(std::make_unique<TLigVectorCombo>(c));
  FCombos = {FVectorCombos[0].get(), FVectorCombos[1].get(), FVectorCombos[2].get(),
             FVectorCombos[3].get(), FVectorCombos[4].get(), FVectorCombos[5].get(),
             FVectorCombos[6].get(), FVectorCombos[7].get(), FVectorCombos[8].get()};
}

void TframeStudentVector::DoCreate() {
  // The keys are set before the handlers are attached and the lists filled, so a change raised
  // during filling already finds defined keys.
  const QString none = QStringLiteral("-1");
  FKeys.Unv = FKeys.Fac = FKeys.Mjr = FKeys.Spc = FKeys.Spz = none;
  FKeys.Branch = FKeys.STyp = FKeys.SSys = FKeys.Profile = none;
  FExcept0_V3 = FExcept0_V5 = false;
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMJR, ocbSPC, ocbSPZ, ocbBranch, ocbSTYP, ocbSSYS, ocbProfile})
    c->OnChange = [this](TObject* ASender) { comboChange(ASender); };
  ReloadConfig();
  // An explicit pass, so the cascade runs over the filled lists even if filling raised no change.
  comboChange(this);
}

void TframeStudentVector::ReloadConfig() {
  // Without the majors dictionary these five combos keep their present entries. University and
  // faculty are filled without a zero entry, the three lower levels with one.
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    TOOL_FillCombo(ocbUnv, majors->UnvIDs(WithoutZero, AllEntries, 0), majors->UnvNames(WithoutZero, AllEntries, 0),
                   0);
    TOOL_FillCombo(ocbFac, majors->FacIDs(WithoutZero, AllEntries, 0), majors->FacNames(WithoutZero, AllEntries, 0),
                   0);
    TOOL_FillCombo(ocbMJR, majors->MjrIDs(WithZero, AllEntries, 0), majors->MjrNames(WithZero, AllEntries, 0), 0);
    TOOL_FillCombo(ocbSPC, majors->SpcIDs(WithZero, AllEntries, 0), majors->SpcNames(WithZero, AllEntries, 0), 0);
    TOOL_FillCombo(ocbSPZ, majors->SpzIDs(WithZero, AllEntries, 0), majors->SpzNames(WithZero, AllEntries, 0), 0);
  }
  TOOL_FillComboFromDictionary(ocbBranch, QStringLiteral("DIC_BRANCH"), false, false, false, QString(), QString(),
                               -1);
  TOOL_FillComboFromDictionary(ocbSTYP, QStringLiteral("DIC_STYP"), false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbSSYS, QStringLiteral("DIC_SSYS"), false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromGenericDic(ocbProfile, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_PROFILE")),
                               false, false, false, QString(), QString(), -1);
  TOOL_FillFilterFromGenericDic(ocbSemno, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")),
                                QString(), false, false);
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary())
    TOOL_InitFilterItems(ocbSem, sem->IDs(WithoutZero, Actual), sem->Names(WithoutZero, Actual, false),
                         sem->Shortcuts(WithoutZero, Actual, false), QString(), false, false);
  // These four are filled independently of the majors dictionary and start on their first entry;
  // an empty list is skipped because it has no index 0.
  for (TLigComboBox* c : {ocbBranch, ocbSTYP, ocbSSYS, ocbProfile})
    if (c->Items().Count() > 0) c->SetItemIndexCh(0);
  ocbSemno->Reset();
  ocbSem->Reset();
  TLigFrame::ReloadConfig();
}

// The sender is ignored: whichever combo changed, the whole set is passed on together with the
// state kept from earlier calls.
void TframeStudentVector::comboChange(TObject*) {
  TOOL_EwdVectorCombosChange(FCombos, FKeys, FExcept0_V3, FExcept0_V5);
}

TStudyVector TframeStudentVector::GetVector() const {
  TStudyVector v;
  v.Clear();
  v.SetUniversity(ocbUnv->iKey());
  v.SetFaculty(ocbFac->iKey());
  v.SetMajor(ocbMJR->iKey());
  v.SetSpeciality(ocbSPC->iKey());
  v.SetSpecialization(ocbSPZ->iKey());
  v.FBranch = ocbBranch->iKey();
  v.FStudyType = ocbSTYP->iKey();
  v.FStudySystem = ocbSSYS->iKey();
  v.FProfile = ocbProfile->iKey();
  return v;
}

QList<int> TframeStudentVector::GetSemesterNumbers() const { return CheckedKeys(ocbSemno); }

QList<int> TframeStudentVector::GetSemesters() const { return CheckedKeys(ocbSem); }

// The caller owns the result, a snapshot that later changes in the controls don't reach.
std::unique_ptr<TStudentDestination> TframeStudentVector::GetDestination() const {
  auto d = std::make_unique<TStudentDestination>();
  d->SetSemnos(GetSemesterNumbers());
  d->SetSemesters(GetSemesters());
  d->vector = GetVector();
  return d;
}
