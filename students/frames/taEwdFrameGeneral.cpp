/*
 * Builds the study-vector controls, fills their lists and moves the chosen keys between them and a
 * TDbRecord. The lists of the five upper levels come from the majors tree, each narrowed by the
 * codes above it, while branch, study type, study system and profile come from flat dictionaries.
 * A change in a combo goes to ocbChange, which brings FKeys up to date, refreshes the code label
 * and raises the modified flag. PaintDBRec sets InternalChange to hold that handler back while it
 * fills the levels, then calls it once. AfterConstruction has to run first, since the other
 * methods use the controls it creates.
 */
#include "students/frames/taEwdFrameGeneral.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.MjrDef.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/core/SysUtils.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Fillers.h"

// ---------------------------------------------------------------- protocol

void TStudentDataFrame::SetModified(bool AValue) {
  // The flag is stored before the call, so a handler that reads Modified() sees the new value. The
  // call also comes for false and for an unchanged value, so the host has to look at the flag.
  FModified = AValue;
  if (OnModified) OnModified(this);
}

void TStudentDataFrame::AnyInputChanged(TObject*) { SetModified(true); }

// ---------------------------------------------------------------- majors

void MajorsLevelList(int ALevel, const QList<int>& APath, bool AWithZero, QStringList& ANames, QStringList& AKeys) {
  // The output lists are emptied before the dictionary is asked for, so without a dictionary the
  // caller gets empty lists, or the zero entry alone.
  ANames.clear();
  AKeys.clear();
  // Names and keys grow in pairs, so one index fits both lists. The blank name with key 0 lets an
  // optional level stay unchosen.
  if (AWithZero) {
    ANames << QString();
    AKeys << QStringLiteral("0");
  }
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return;
  for (const TMajorsEntry* e : *majors) {
    const TStudyVector& v = e->StudyVector;
    // Entry 0 of the tree is skipped whatever its level. The zero entry comes from AWithZero alone
    // and so cannot appear twice.
    if (e->ID == 0 || v.FLevel != ALevel) continue;
    const int parts[] = {v.FUniversity, v.FFaculty, v.FMajor, v.FSpeciality};
    bool under = true;
    // The first ALevel codes must equal the path. For level 2 and path {1, 3}, an entry with
    // university 1 and faculty 3 stays, while university 2 with faculty 3 drops out at i = 0.
    // Level 0 compares nothing, and a path shorter than the level matches nothing.
    for (int i = 0; i < ALevel && i < 4 && under; ++i) under = i < APath.size() && parts[i] == APath[i];
    if (!under) continue;
    ANames << e->MajorName.at(TLanguage::Polish);
    // The key is the code on the entry's own level, as the record's columns hold it, and not the
    // entry's ID, by which DoShowAdd looks an entry up.
    AKeys << QString::number(e->ProperID());
  }
}

namespace {


// Replaces the list of one tree level; the callers select an item afterwards.
void FillLevel(TLigComboBox* ACombo, int ALevel, const QList<int>& APath, bool AWithZero) {
  QStringList names, keys;
  MajorsLevelList(ALevel, APath, AWithZero, names, keys);
  TLigVectorCombo(ACombo).SetList(names, keys);
}

// The word NULL in any letter case counts as no value, as does blank text: " null " gives true,
// "0" gives false.
bool IsEmptyOrNull(const QString& AValue) {
  const QString v = AValue.trimmed();
  return v.isEmpty() || v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------- general frame

TframeStudentGeneral::TframeStudentGeneral(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

void TframeStudentGeneral::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 560, 150);
  pFrameBG = PlaceControl<TLigPanel>(this, this, "pFrameBG", 0, 0, 560, 150);
  pFrameBG->SetAlign(alClient);
  // One row for each combo; the last member points at the field that receives the control.
  const struct {
    const char* Name;
    const char* Caption;
    int Left, Top;
    bool Required;
    TLigComboBox** Combo;
  } combos[] = {
      {"ocbUnv", "Uczelnia :", 4, 4, true, &ocbUnv},
      {"ocbFac", "Wydział :", 4, 28, true, &ocbFac},
      {"ocbMjr", "Kierunek :", 4, 52, false, &ocbMjr},
      {"ocbSpc", "Specjalność :", 4, 76, false, &ocbSpc},
      {"ocbSpz", "Specjalizacja :", 4, 100, false, &ocbSpz},
      {"ocbBranch", "Filia :", 290, 4, true, &ocbBranch},
      {"ocbSTyp", "Dyplom :", 290, 28, true, &ocbSTyp},
      {"ocbSSys", "System stud. :", 290, 52, true, &ocbSSys},
      {"ocbProfile", "Profil kszt. :", 290, 76, true, &ocbProfile},
  };
  for (const auto& c : combos) {
    auto* combo = PlaceControl<TLigComboBox>(this, pFrameBG, c.Name, c.Left, c.Top, 270, 21);
    combo->SetCaption(QString::fromUtf8(c.Caption));
    // Key 0 means "nothing chosen" in all nine combos. Major, speciality and specialization are
    // not required, in step with the zero entry that FillLevel puts into their lists.
    combo->NotNull = true;
    combo->NotNullValue = QStringLiteral("0");
    combo->SetRequired(c.Required);
    // One handler serves all nine, because a change on an upper level affects what may be chosen
    // below it.
    combo->OnChange = [this](TObject* ASender) { ocbChange(ASender); };
    *c.Combo = combo;
  }
  eSemester = PlaceControl<TLigEdit>(this, pFrameBG, "eSemester", 290, 100, 120, 21);
  eSemester->SetCaption(QStringLiteral("Semestr :"));
  eSemester->SetRequired(true);
  eSemester->SetDataType(edtCardinal);
  eSemester->SetMaxLength(2);
  eSemester->OnChange = [this](TObject* ASender) { eSemesterChange(ASender); };
  eYear = PlaceControl<TLigEdit>(this, pFrameBG, "eYear", 440, 100, 120, 21);
  eYear->SetCaption(QStringLiteral("Rok :"));
  eYear->SetDataType(edtCardinal);
  eYear->SetMaxLength(1);
  // The year follows from the semester in eSemesterChange, so the user cannot edit it;
  // EnableControls keeps it disabled too.
  eYear->SetEnabled(false);
  eYear->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
  LigLabel1 = PlaceControl<TLigLabel>(this, pFrameBG, "LigLabel1", 4, 126, 90, 18);
  LigLabel1->SetCaption(QStringLiteral("Kod kierunku :"));
  lPolonID = PlaceControl<TLigLabel>(this, pFrameBG, "lPolonID", 100, 126, 90, 18);
  lPolonID->SetCaption(QStringLiteral("00000"));

  // The order matters: FCombos below takes the adapters by position. FVectorCombos owns them and
  // FCombos holds bare pointers to them, so they must live as long as the frame uses FCombos.
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbBranch, ocbSTyp, ocbSSys, ocbProfile})
    FVectorCombos.push_back(std::make_unique<TLigVectorCombo>(c));
  FCombos = {FVectorCombos[0].get(), FVectorCombos[1].get(), FVectorCombos[2].get(),
             FVectorCombos[3].get(), FVectorCombos[4].get(), FVectorCombos[5].get(),
             FVectorCombos[6].get(), FVectorCombos[7].get(), FVectorCombos[8].get()};
}

// Resets the state before first use. Handlers and a record assigned earlier are lost, so the host
// assigns them after this call.
void TframeStudentGeneral::DoCreate(bool AExcept0_V3, bool AExcept0_V5) {
  DBRecForReloadCfg = nullptr;
  OnModified = nullptr;
  OnVectorChanged = nullptr;
  InternalChange = false;
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbBranch, ocbSTyp, ocbSSys}) c->ItemHeight = 15;
  const QString zero = QStringLiteral("0");
  FKeys.Unv = FKeys.Fac = FKeys.Mjr = FKeys.Spc = FKeys.Spz = zero;
  FKeys.Branch = FKeys.STyp = FKeys.SSys = FKeys.Profile = zero;
  // Both flags are only kept here; ocbChange passes them on to TOOL_EwdVectorCombosChange.
  FExcept0_V3 = AExcept0_V3;
  FExcept0_V5 = AExcept0_V5;
}

// Refills the four flat lists. The old choice is remembered by position, not by key, so it fits
// only while a list keeps its order; PaintDBRec, which asks for it, selects by key right
// afterwards.
void TframeStudentGeneral::FillLowerDictionaries(bool AClearSelection) {
  const int keep[] = {ocbBranch->ItemIndex(), ocbSTyp->ItemIndex(), ocbSSys->ItemIndex(), ocbProfile->ItemIndex()};
  TOOL_FillComboFromDictionary(ocbBranch, QStringLiteral("DIC_BRANCH"), true, true, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbSTyp, QStringLiteral("DIC_STYP"), true, true, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbSSys, QStringLiteral("DIC_SSYS"), true, true, false, QString(), QString(), -1);
  TOOL_FillComboFromGenericDic(ocbProfile, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_PROFILE")),
                               true, false, false, QString(), QString(), -1);
  if (!AClearSelection) {
    // A position past the end of the new list becomes -1: a kept 5 with four items selects
    // nothing. A kept -1 passes the test and stays -1.
    ocbBranch->SetItemIndex(keep[0] < ocbBranch->Items().Count() ? keep[0] : -1);
    ocbSTyp->SetItemIndex(keep[1] < ocbSTyp->Items().Count() ? keep[1] : -1);
    ocbSSys->SetItemIndex(keep[2] < ocbSSys->Items().Count() ? keep[2] : -1);
    ocbProfile->SetItemIndex(keep[3] < ocbProfile->Items().Count() ? keep[3] : -1);
  }
}

void TframeStudentGeneral::ReloadConfig() {
  // The earlier value is put back at the end instead of false, so a caller that already holds
  // changes back goes on doing so.
  const bool internal = InternalChange;
  InternalChange = true;

  FillLevel(ocbUnv, 0, {}, false);
  ocbUnv->SetItemIndex(ocbUnv->Items().Count() > 0 ? 0 : -1);
  if (DBRecForReloadCfg) {
    // Each level gets as many upper codes as it needs: for the path {1, 3, 7, 2} the speciality
    // list is built under 1, 3, 7.
    const QList<int> path = {DBRecForReloadCfg->GetAsInteger(QStringLiteral("UNV")),
                             DBRecForReloadCfg->GetAsInteger(QStringLiteral("FAC")),
                             DBRecForReloadCfg->GetAsInteger(QStringLiteral("MJR")),
                             DBRecForReloadCfg->GetAsInteger(QStringLiteral("SPC"))};
    FillLevel(ocbFac, 1, path.mid(0, 1), false);
    FillLevel(ocbMjr, 2, path.mid(0, 2), true);
    FillLevel(ocbSpc, 3, path.mid(0, 3), true);
    FillLevel(ocbSpz, 4, path.mid(0, 4), true);
  } else if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    // What the majors tree gives for the parent 0.
    TOOL_FillCombo(ocbFac, majors->FacIDs(WithoutZero, AllEntries, 0), majors->FacNames(WithoutZero, AllEntries, 0),
                   -1);
    TOOL_FillCombo(ocbMjr, majors->MjrIDs(WithZero, AllEntries, 0), majors->MjrNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbSpc, majors->SpcIDs(WithZero, AllEntries, 0), majors->SpcNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbSpz, majors->SpzIDs(WithZero, AllEntries, 0), majors->SpzNames(WithZero, AllEntries, 0), -1);
  }
  // The first entry is chosen even when a record is set; PaintDBRec selects the record's own keys
  // later. FKeys stays as it was, since ocbChange returns at once here.
  for (TLigComboBox* c : {ocbFac, ocbMjr, ocbSpc, ocbSpz}) c->SetItemIndex(c->Items().Count() > 0 ? 0 : -1);
  FillLowerDictionaries(true);
  InternalChange = internal;
  TStudentDataFrame::ReloadConfig();
}

void TframeStudentGeneral::ocbChange(TObject* ASender) {
  if (InternalChange) return;
  // FKeys holds the keys of the new choice after this call, and the steps below read it instead of
  // the controls.
  TOOL_EwdVectorCombosChange(FCombos, FKeys, FExcept0_V3, FExcept0_V5);
  // The host is told before the label and the modified flag change, so its handler finds new
  // Keys() beside the old code caption.
  if (OnVectorChanged) OnVectorChanged(this);
  TStudyVector v;
  v.Clear();
  // Keys are text; a blank or non-numeric one counts as 0.
  v.SetUniversity(StrToIntDef(FKeys.Unv.trimmed(), 0));
  v.SetFaculty(StrToIntDef(FKeys.Fac.trimmed(), 0));
  v.SetMajor(StrToIntDef(FKeys.Mjr.trimmed(), 0));
  v.SetSpeciality(StrToIntDef(FKeys.Spc.trimmed(), 0));
  v.SetSpecialization(StrToIntDef(FKeys.Spz.trimmed(), 0));
  v.FBranch = StrToIntDef(FKeys.Branch.trimmed(), 0);
  v.FStudyType = StrToIntDef(FKeys.STyp.trimmed(), 0);
  v.FStudySystem = StrToIntDef(FKeys.SSys.trimmed(), 0);
  v.FProfile = StrToIntDef(FKeys.Profile.trimmed(), 0);
  TTDic_MjrDef* defs = TTDictionary::GetTDicMajorsDef();
  lPolonID->SetCaption(QString::number(defs ? defs->GetPolonID(v) : 0));
  AnyInputChanged(ASender);
}

void TframeStudentGeneral::eSemesterChange(TObject* ASender) {
  const int semester = StrToIntDef(eSemester->Text().trimmed(), 0);
  // Two semesters make a year: 1 and 2 give 1, 3 gives (3 + 1) / 2 = 2, 7 gives 4. An empty field
  // counts as semester 0 and gives year 0.
  eYear->SetText(QString::number((semester + 1) / 2));
  AnyInputChanged(ASender);
}

// Works from the university downwards, because a key can be selected only once the list of its
// level is filled.
void TframeStudentGeneral::PaintDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  const auto value = [ADBRecord](const char* AName) {
    return ADBRecord->GetValue(QString::fromLatin1(AName)).trimmed();
  };
  InternalChange = true;
  ocbUnv->SelectItemByKey(value("UNV"));
  // The path is taken from the record and not from the combos, so a code missing from one list
  // does not change the lists below it.
  const int unv = StrToIntDef(value("UNV").trimmed(), 0), fac = StrToIntDef(value("FAC").trimmed(), 0), mjr = StrToIntDef(value("MJR").trimmed(), 0),
            spc = StrToIntDef(value("SPC").trimmed(), 0);
  FillLevel(ocbFac, 1, {unv}, false);
  ocbFac->SelectItemByKey(value("FAC"));
  FillLevel(ocbMjr, 2, {unv, fac}, true);
  ocbMjr->SelectItemByKey(value("MJR"));
  FillLevel(ocbSpc, 3, {unv, fac, mjr}, true);
  ocbSpc->SelectItemByKey(value("SPC"));
  FillLevel(ocbSpz, 4, {unv, fac, mjr, spc}, true);
  ocbSpz->SelectItemByKey(value("SPZ"));
  FillLowerDictionaries(false);
  ocbSTyp->SelectItemByKey(value("STYP"));
  ocbSSys->SelectItemByKey(value("SSYS"));
  ocbBranch->SelectItemByKey(value("BRANCH"));
  ocbProfile->SelectItemByKey(value("PROFILE"));
  const auto chosen = [](TLigComboBox* ACombo) {
    return ACombo->ItemIndex() < 0 ? QStringLiteral("0") : ACombo->SelectedKey();
  };
  // The remembered keys are set to what is shown before ocbChange runs, so the levels just painted
  // do not look like fresh changes to it.
  FKeys.Unv = chosen(ocbUnv);
  FKeys.Fac = chosen(ocbFac);
  FKeys.Mjr = chosen(ocbMjr);
  FKeys.Spc = chosen(ocbSpc);
  FKeys.Spz = chosen(ocbSpz);
  FKeys.Branch = chosen(ocbBranch);
  FKeys.STyp = chosen(ocbSTyp);
  FKeys.SSys = chosen(ocbSSys);
  FKeys.Profile = chosen(ocbProfile);
  InternalChange = false;
  // One call for the whole set refreshes the code and informs the host. It also raises the
  // modified flag, which this method does not lower again.
  ocbChange(ocbUnv);
  eSemester->SetText(value("SEMNO"));
  // The year is set after the semester, so a stored YEARNO wins over the derived one. A record
  // without that field gets the formula of eSemesterChange.
  if (ADBRecord->FieldByName(QStringLiteral("YEARNO")))
    eYear->SetText(value("YEARNO"));
  else
    eYear->SetText(QString::number((StrToIntDef(value("SEMNO").trimmed(), 0) + 1) / 2));
}

// Runs the handler right after the selection, so the levels below are adjusted before the next one
// is selected. DoShowAdd relies on this and goes from top to bottom.
void TframeStudentGeneral::SelectAndChange(TLigComboBox* ACombo, int AKey) {
  ACombo->SelectItemByKey(AKey);
  ocbChange(ACombo);
}

void TframeStudentGeneral::SelectFirstAndChange(TLigComboBox* ACombo) {
  // An empty list leaves nothing selected, and the handler still runs.
  ACombo->SetItemIndex(ACombo->Items().Count() > 0 ? 0 : -1);
  ocbChange(ACombo);
}

void TframeStudentGeneral::DoShowAdd(const QString& defval, const QString& defssys, const QString& defstyp,
                                     const QString& defbranch, const QString& defprof) {
  // Empty, non-numeric, zero or negative text finds no entry, and every tree level then takes its
  // first item.
  const int val = StrToIntDef(defval.trimmed(), -1);
  const int ssys = StrToIntDef(defssys.trimmed(), 0), styp = StrToIntDef(defstyp.trimmed(), 0), branch = StrToIntDef(defbranch.trimmed(), 0),
            prof = StrToIntDef(defprof.trimmed(), 0);
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  const TMajorsEntry* entry = val > 0 && majors ? majors->GetByID(val) : nullptr;
  // Nothing is taken for chosen yet: every level is handled afresh.
  FKeys = TVectorKeys();
  if (!entry || entry->ID < 0) {
    for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz}) SelectFirstAndChange(c);
  } else {
    const TStudyVector& v = entry->StudyVector;
    SelectAndChange(ocbUnv, v.FUniversity);
    SelectAndChange(ocbFac, v.FFaculty);
    SelectAndChange(ocbMjr, v.FMajor);
    SelectAndChange(ocbSpc, v.FSpeciality);
    SelectAndChange(ocbSpz, v.FSpecialization);
  }
  SelectAndChange(ocbSTyp, styp);
  SelectAndChange(ocbSSys, ssys);
  SelectAndChange(ocbBranch, branch);
  SelectAndChange(ocbProfile, prof);
  eYear->SetText(QStringLiteral("1"));
  eSemester->SetText(QStringLiteral("1"));
  // This must stay last: the selections above raised the flag, and an untouched new row counts as
  // unmodified.
  SetModified(false);
}

void TframeStudentGeneral::FillDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  const auto key = [](TLigComboBox* ACombo) {
    return ACombo->ItemIndex() < 0 ? QStringLiteral("0") : ACombo->SelectedKey();
  };
  // A choice is an index inside the items.
  const auto chosen = [](TLigComboBox* ACombo) {
    return ACombo->ItemIndex() >= 0 && ACombo->ItemIndex() < ACombo->Items().Count();
  };
  // The three upper codes are written only when something is chosen, otherwise the record keeps
  // its old values. The other levels are written in either case, with 0 for no choice.
  if (chosen(ocbUnv)) ADBRecord->SetValue(QStringLiteral("UNV"), key(ocbUnv));
  if (chosen(ocbFac)) ADBRecord->SetValue(QStringLiteral("FAC"), key(ocbFac));
  if (chosen(ocbMjr)) ADBRecord->SetValue(QStringLiteral("MJR"), key(ocbMjr));
  ADBRecord->SetValue(QStringLiteral("SPC"), key(ocbSpc));
  ADBRecord->SetValue(QStringLiteral("STYP"), key(ocbSTyp));
  ADBRecord->SetValue(QStringLiteral("SSYS"), key(ocbSSys));
  ADBRecord->SetValue(QStringLiteral("BRANCH"), key(ocbBranch));
  ADBRecord->SetValue(QStringLiteral("SPZ"), key(ocbSpz));
  ADBRecord->SetValue(QStringLiteral("PROFILE"), key(ocbProfile));
  ADBRecord->SetValue(QStringLiteral("SEMNO"), QString::number(StrToIntDef(eSemester->Text().trimmed(), 0)));
  // Only a record that has the YEARNO field receives the year.
  if (ADBRecord->FieldByName(QStringLiteral("YEARNO")))
    ADBRecord->SetValue(QStringLiteral("YEARNO"), QString::number(StrToIntDef(eYear->Text().trimmed(), 0)));
  for (const char* name : {"SPC", "SPZ"})
    if (IsEmptyOrNull(ADBRecord->GetValue(QString::fromLatin1(name))))
      ADBRecord->SetValue(QString::fromLatin1(name), QStringLiteral("0"));
}

// A lower level opens only when the one above holds a key other than 0: with major 0 the
// speciality is locked. This is worked out from the selections at the time of the call, and
// ocbChange does not call it.
void TframeStudentGeneral::EnableControls(bool AUnv, bool ARest) {
  const auto set = [](TLigComboBox* ACombo) { return ACombo->ItemIndex() >= 0 && ACombo->SelectedKey() != "0"; };
  ocbUnv->SetEnabled(AUnv);
  ocbFac->SetEnabled(ARest && set(ocbUnv));
  ocbMjr->SetEnabled(ARest && set(ocbFac));
  ocbSpc->SetEnabled(ARest && set(ocbMjr));
  ocbSpz->SetEnabled(ARest && set(ocbSpc));
  for (TLigComboBox* c : {ocbSTyp, ocbSSys, ocbProfile, ocbBranch}) c->SetEnabled(ARest);
  eSemester->SetEnabled(ARest);
  eYear->SetEnabled(false);
}

bool TframeStudentGeneral::CheckUNV__SSYS_Combination() {
  const auto key = [](TLigComboBox* ACombo) {
    return ACombo->ItemIndex() < 0 ? QStringLiteral("0") : ACombo->SelectedKey();
  };
  // A level without a selection is passed as 0, the semester as the text typed.
  const bool ok = TOOL_IsCorrectMjrDef(key(ocbUnv), key(ocbFac), key(ocbMjr), key(ocbSpc), key(ocbSpz),
                                       key(ocbBranch), key(ocbSTyp), key(ocbSSys), key(ocbProfile),
                                       eSemester->Text(), true);
  if (!ok && ocbUnv->CanFocus()) ocbUnv->SetFocus();
  return ok;
}

TStudyVector TframeStudentGeneral::GetStudyVector() const {
  // Reads the combos and not FKeys. A key that is not a number becomes -1 here, while ocbChange
  // turns it into 0.
  const auto key = [](TLigComboBox* ACombo) { return StrToIntDef(ACombo->SelectedKey().trimmed(), -1); };
  TStudyVector v;
  v.Clear();
  v.SetUniversity(key(ocbUnv));
  v.SetFaculty(key(ocbFac));
  v.SetMajor(key(ocbMjr));
  v.SetSpeciality(key(ocbSpc));
  v.SetSpecialization(key(ocbSpz));
  v.FBranch = key(ocbBranch);
  v.FProfile = key(ocbProfile);
  v.FStudyType = key(ocbSTyp);
  v.FStudySystem = key(ocbSSys);
  return v;
}
