/*
 * Edits the absence and substitution of one class term and writes the result through the
 * duty-difference gateway. DoShow loads the term's stored modification and Reset copies it into
 * the controls; after that, clicks and edits touch only the controls and the modified flag until
 * Save turns them into gateway calls. A substitution hangs on an absence: ticking it ticks the
 * absence too, and unticking the absence drops it. FLoading marks the stretches in which code
 * fills the fields. The term has to be set before the card is shown, since without one the groups
 * and the reset and save buttons are disabled.
 */
#include "teachers/duty/Duty.GUI.DutyDiff.AE.h"

#include <QScopeGuard>
#include <functional>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicManager.h"
#include "middletier/DataModel.D.Unit.h"
#include "middletier/DataModel.D.UnitDay.h"
#include "middletier/Gateway.D.DutyDiff.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/tools/taTools_Fillers.h"
#include "teachers/duty/Duty.GUI.DutyDay.Frame.h"

namespace {

QString TwoDecimals(double AValue) { return Format(QStringLiteral("%.*f"), {2, AValue}); }

// Hours typed with "." or ","; false for anything but a number above 0.
bool ReadHours(const QString& AText, float& AHours) {
  bool ok = false;
  const double v = QString(AText).trimmed().replace(u',', u'.').toDouble(&ok);
  // The negated test also refuses NaN, for which every comparison is false. The upper limit is
  // inclusive: 1000 passes, 1000.5 does not. AHours is left as it was on failure.
  if (!ok || !(v > 0) || v > 1000) return false;
  AHours = float(v);
  return true;
}

}  // namespace

TfrmDutyDiffAE::TfrmDutyDiffAE(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmDutyDiffAE::ShowSubstitute(const TDutyDiff* ASubstitution, const QString& AHours) {
  pfSubstitute->SetText(ASubstitution ? ASubstitution->Teacher->GetTeacherFormatted(QString(), nullptr, false)
                                      : QString());
  // The key is what Save reads back as the substitute's code; the text beside it is for display
  // only.
  pfSubstitute->SetKeyValues(ASubstitution ? ASubstitution->Teacher->Code.trimmed() : QString());
  eSubstituteHours->SetText(ASubstitution ? TwoDecimals(ASubstitution->Hours) : AHours);
}

void TfrmDutyDiffAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDutyDiffAE"));
  SetCaption(QStringLiteral("Karta modyfikacji terminu"));
  SetBounds(0, 0, 560, 400);
  Position = poScreenCenter;
  KeyPreview = true;

  // Captions and label pointers pair by index, so a new row needs an entry in both arrays and a
  // higher loop bound. Row 4, the last, starts at 10 + 4 * 22 = 98 and ends at 116, just above the
  // absence group at 124.
  const char* const header[] = {"Prowadzący:", "Kurs:", "Zajęcia:", "Termin:", "Miejsce:"};
  TLigLabel** values[] = {&lTeacher, &lCourse, &lUnit, &lTerm, &lPlace};
  for (int i = 0; i < 5; ++i) {
    auto* caption = PlaceControl<TLigLabel>(this, this, QStringLiteral("lCaption%1").arg(i).toLatin1().constData(), 12,
                                            10 + i * 22, 90, 18);
    caption->SetCaption(QString::fromUtf8(header[i]));
    *values[i] = PlaceControl<TLigLabel>(this, this, QStringLiteral("lValue%1").arg(i).toLatin1().constData(), 104,
                                         10 + i * 22, 440, 18);
  }

  // A group: its check box on top and its hours at AHoursTop.
  const auto group = [this](TLigGroupBox*& ABox, TLigCheckBox*& ACheck, TLigEdit*& AHours, const char* AName,
                            const char* ACaption, int ATop, int AHoursTop, std::function<void()> AClick) {
    ABox = PlaceControl<TLigGroupBox>(this, this, AName, 8, ATop, 544, 92);
    ABox->SetCaption(QString());
    ACheck = PlaceControl<TLigCheckBox>(this, ABox, "chb", 10, 6, 200, 20);
    // Skipping two characters drops the "gb" prefix: "gbAbsence" gives "chbAbsence" here and
    // "eHoursAbsence" below. A group name therefore has to begin with a two-letter prefix.
    ACheck->SetName(QStringLiteral("chb") + QString::fromLatin1(AName + 2));
    ACheck->SetCaption(QString::fromUtf8(ACaption));
    // The handler is moved into the closure, because the parameter itself ends with this call.
    ACheck->OnClick = [AClick = std::move(AClick)](TObject*) { AClick(); };
    AHours = PlaceControl<TLigEdit>(this, ABox, "eHours", 10, AHoursTop, 200, 22);
    AHours->SetName(QStringLiteral("eHours") + QString::fromLatin1(AName + 2));
    AHours->SetCaption(QStringLiteral("Godziny :"));
    AHours->SetCtX(90);
    AHours->SetMaxLength(8);
  };
  group(gbAbsence, chbAbsence, eAbsenceHours, "gbAbsence", "Absencja", 124, 32, [this] { AbsenceClick(); });
  cbReason = PlaceControl<TLigComboBox>(this, gbAbsence, "cbReason", 10, 60, 400, 22);
  cbReason->SetCaption(QStringLiteral("Powód :"));
  cbReason->SetCtX(90);

  // The hours go to 60 here, under the substitute field at 32; in the absence group they come
  // first and the reason stands below them.
  group(gbSubstitution, chbSubstitution, eSubstituteHours, "gbSubstitution", "Zastępstwo", 224, 60,
        [this] { SubstitutionClick(); });
  pfSubstitute = PlaceControl<TLigPickFilter>(this, gbSubstitution, "pfSubstitute", 10, 32, 420, 22);
  pfSubstitute->SetCaption(QStringLiteral("Prowadzący :"));
  pfSubstitute->SetCtX(90);
  pfSubstitute->SetCaptionAll(QString());
  // PickSubstitute writes straight into the control, so the out parameters are read back from it
  // afterwards. After a cancelled pick the control still holds the old substitute, and that is
  // what the caller gets.
  pfSubstitute->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    AText = pfSubstitute->Text();
    AKeys = pfSubstitute->KeyValues();
    PickSubstitute();
    AText = pfSubstitute->Text();
    AKeys = pfSubstitute->KeyValues();
  };
  pfSubstitute->OnClickClearBtn = [this](TObject*) { ClearSubstitute(); };
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{eAbsenceHours, cbReason, eSubstituteHours})
    e->OnChange = [this](TObject*) {
      // Text set by Reset or by a click handler must not count as an edit by the user; those
      // methods settle the modified flag themselves.
      if (!FLoading) SetModified(true);
    };

  btnReset = PlaceControl<TLigBitBtn>(this, this, "btnReset", 8, 340, 110, 31);
  btnReset->SetCaption(QStringLiteral("Resetuj"));
  btnReset->OnClick = [this](TObject*) { Reset(); };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 322, 340, 110, 31);
  btnSave->SetCaption(QStringLiteral("Zapisz"));
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 440, 340, 110, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  ActionList = Make<TActionList>(this);
  // When a check in Save fails it returns false, and the card stays open with what was typed.
  acSave = MakeAction(this, ActionList, "acSave", "Ctrl+S", "Zapisz (Ctrl+S)", [this] {
    if (FModified && Save()) SetModalResult(mrOk);
  });
  acCancel = MakeAction(this, ActionList, "acCancel", "Ctrl+W", "Anuluj (Ctrl+W)", [this] { SetModalResult(mrCancel); });
  acSave->SetCaption(QStringLiteral("Zapisz"));
  acCancel->SetCaption(QStringLiteral("Anuluj"));
  btnSave->SetAction(acSave);
  btnCancel->SetAction(acCancel);
  // Has to come after acSave is made, because it switches that action off until the first edit.
  SetModified(false);
}

void TfrmDutyDiffAE::DoShow() {
  TLigForm::DoShow();
  const bool term = FUnitDay != nullptr;
  for (TControl* c : std::initializer_list<TControl*>{gbAbsence, gbSubstitution, btnReset}) c->SetEnabled(term);
  if (!term) {
    SetModified(false);
    return;
  }
  const TUnitDay& d = *FUnitDay;
  lTeacher->SetCaption(d.Teacher->GetTeacherFormatted(QString(), nullptr, false));
  lCourse->SetCaption(d.OfferCode.trimmed() + QStringLiteral(" - ") + d.OfferName);
  lUnit->SetCaption(TUnit::FormatCode(d.UnitCode));
  lTerm->SetCaption(DateToStr(d.Date) + u' ' + FormatDateTime(QStringLiteral("hh:nn"), d.TimeFrom) +
                    QStringLiteral(" - ") + FormatDateTime(QStringLiteral("hh:nn"), d.TimeTo));
  lPlace->SetCaption(d.Place());
  FLoading = true;
  try {
    // A dictionary that fails to load must not keep the card from opening: a std::exception ends
    // in the handler below, and FLoading is cleared on that path too.
    const auto reasons = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_DUTYDIFFABSENCE_TYPE"));
    if (reasons) TOOL_FillComboFromGenericDic(cbReason, reasons, false, true, false, QString(), QString(), -1);
  } catch (const std::exception&) {
    // The reasons stay empty; the card cannot save an absence then.
  }
  FLoading = false;
  // Both have to come before Reset: the reasons, so that it can select one by key, and this load,
  // which provides the modification it shows.
  FUnitDay->LoadDutyDiff();
  Reset();
}

QString TfrmDutyDiffAE::TermHours() const { return FUnitDay ? TwoDecimals(FUnitDay->CalculateHours()) : QString(); }

void TfrmDutyDiffAE::SetModified(bool AValue) {
  FModified = AValue;
  acSave->SetEnabled(AValue && FUnitDay);
}

void TfrmDutyDiffAE::EnableGroups() {
  eAbsenceHours->SetEnabled(chbAbsence->Checked());
  cbReason->SetEnabled(chbAbsence->Checked());
  pfSubstitute->SetEnabled(chbSubstitution->Checked());
  eSubstituteHours->SetEnabled(chbSubstitution->Checked());
}

// Empties both groups first and then fills in what is stored, so a term without a modification
// ends with two unticked, empty groups.
void TfrmDutyDiffAE::Reset() {
  if (!FUnitDay) return;
  FLoading = true;
  auto done = qScopeGuard([this] { FLoading = false; });
  chbAbsence->SetChecked(false);
  eAbsenceHours->SetText(QString());
  cbReason->SetItemIndex(-1);
  chbSubstitution->SetChecked(false);
  ShowSubstitute(nullptr, QString());
  const TDutyDiff& diff = *FUnitDay->DutyDiff();
  // An ID of -1 means a modification object that has not been stored yet. AbsenceClick and Save
  // use the same test, and Save then adds instead of updating.
  if (!IsNullDutyDiff(&diff) && diff.ID != -1) {
    chbAbsence->SetChecked(true);
    eAbsenceHours->SetText(TwoDecimals(diff.Hours));
    cbReason->SelectItemByKey(diff.DiffReason);
    if (diff.HasSubstitution()) {
      chbSubstitution->SetChecked(true);
      ShowSubstitute(diff.Substitution.get(), QString());
    }
  }
  EnableGroups();
  // Comes last, so that a mark left by any of the fills above is cleared.
  SetModified(false);
}

void TfrmDutyDiffAE::AbsenceClick() {
  if (!FUnitDay) return;
  FLoading = true;
  auto done = qScopeGuard([this] { FLoading = false; });
  const TDutyDiff& diff = *FUnitDay->DutyDiff();
  const bool stored = !IsNullDutyDiff(&diff) && diff.ID != -1;
  if (chbAbsence->Checked()) {
    // Ticking the box again brings back the stored hours; a new absence is offered the term's full
    // length. Its reason is not preset, and Save insists on one.
    eAbsenceHours->SetText(stored ? TwoDecimals(diff.Hours) : TermHours());
    if (stored) cbReason->SelectItemByKey(diff.DiffReason);
  } else {
    eAbsenceHours->SetText(QString());
    cbReason->SetItemIndex(-1);
    // A substitution cannot stay without its absence, so both groups are emptied together.
    chbSubstitution->SetChecked(false);
    ShowSubstitute(nullptr, QString());
  }
  EnableGroups();
  SetModified(true);
}

void TfrmDutyDiffAE::SubstitutionClick() {
  if (!FUnitDay) return;
  const TDutyDiff& diff = *FUnitDay->DutyDiff();
  const bool stored = !IsNullDutyDiff(&diff) && diff.HasSubstitution();
  if (chbSubstitution->Checked()) {
    // AbsenceClick is called by hand to fill the absence with its hours. It clears FLoading when
    // it returns, which is why the flag is set again only after this block.
    if (!chbAbsence->Checked()) {
      chbAbsence->SetChecked(true);
      AbsenceClick();
    }
    FLoading = true;
    // The hours passed here count only when there is no stored substitution; a stored one shows
    // its own.
    ShowSubstitute(stored ? diff.Substitution.get() : nullptr, TermHours());
    FLoading = false;
  } else {
    FLoading = true;
    ShowSubstitute(nullptr, QString());
    FLoading = false;
  }
  EnableGroups();
  SetModified(true);
}

void TfrmDutyDiffAE::PickSubstitute() {
  const auto& pick = DutyDayPicks().Substitute;
  QString code;
  // A callback that was not set, a cancelled pick and a blank code all leave the current
  // substitute untouched.
  if (!pick || !pick(code) || code.trimmed().isEmpty()) return;
  // The teacher pick returns a comma-joined list, so only the first code is taken: "K1,K2" gives
  // "K1".
  code = code.split(u',').first().trimmed();
  const TTeacherPtr teacher = TTeacherGatewayFactory::GetGateway()->GetTeacherByCode(code);
  // A code the gateway does not find is still accepted, and is shown in place of the name.
  pfSubstitute->SetText(IsNullTeacher(teacher) ? code : teacher->GetTeacherFormatted(QString(), nullptr, false));
  pfSubstitute->SetKeyValues(code);
  // The substitute field is not among the controls given a change handler in AfterConstruction, so
  // the edit is marked here.
  SetModified(true);
}

void TfrmDutyDiffAE::ClearSubstitute() {
  pfSubstitute->SetText(QString());
  pfSubstitute->SetKeyValues(QString());
  SetModified(true);
}

bool TfrmDutyDiffAE::Save() {
  if (!FUnitDay || !FModified) return false;
  const TDutyDiff& stored = *FUnitDay->DutyDiff();
  const bool isStored = !IsNullDutyDiff(&stored) && stored.ID != -1;
  // The input goes into a copy. The choice of gateway call at the end compares the boxes with the
  // old state, which is still read from stored.
  auto diff = std::make_unique<TDutyDiff>(stored);
  if (IsNullDutyDiff(&stored)) {
    // A term without a loaded modification: a new one for its teacher.
    diff->Teacher = FUnitDay->Teacher;
    diff->DiffFrom = FUnitDay->FullTimeFrom();
    diff->DiffTo = FUnitDay->FullTimeTo();
    diff->Semester = FUnitDay->Semester;
    diff->UnitCode = FUnitDay->UnitCode;
  }
  const bool absence = chbAbsence->Checked(), substitution = chbSubstitution->Checked();
  if (absence) {
    float hours = 0;
    if (!ReadHours(eAbsenceHours->Text(), hours)) {
      MsgWarning(QStringLiteral("Proszę podać liczbę godzin absencji."));
      return false;
    }
    // toInt gives 0 for an empty or non-numeric key, so these end in the warning as well; usable
    // reasons have keys from 1 up.
    const int reason = cbReason->SelectedKey().toInt();
    if (reason <= 0) {
      MsgWarning(QStringLiteral("Proszę wybrać powód absencji."));
      return false;
    }
    diff->Hours = hours;
    diff->DiffReason = reason;
  }
  if (substitution) {
    float hours = 0;
    const QString code = pfSubstitute->KeyValues().trimmed();
    if (code.isEmpty()) {
      MsgWarning(QStringLiteral("Proszę wybrać prowadzącego zastępstwo."));
      return false;
    }
    if (!ReadHours(eSubstituteHours->Text(), hours)) {
      MsgWarning(QStringLiteral("Proszę podać liczbę godzin zastępstwa."));
      return false;
    }
    // An existing substitution is kept and changed, so its other fields reach the update; a new
    // one is made only where there was none.
    if (!diff->Substitution) diff->Substitution = std::make_unique<TDutyDiff>();
    // A new teacher object with just the code replaces the old one. Changing the shared object in
    // place would alter it for its other holders as well.
    auto teacher = std::make_shared<TTeacher>();
    teacher->Code = code;
    diff->Substitution->Teacher = teacher;
    diff->Substitution->Hours = hours;
    // The reason belongs to the absence; the substitution gets -1, a value the absence check above
    // would refuse.
    diff->Substitution->DiffReason = -1;
  }

  const auto gateway = TDutyDiffGatewayFactory::GetGateway();
  bool done = true;
  // The calls follow from what was stored and what is ticked now. An absence not yet stored takes
  // one add, with the substitution inside diff. A stored one is updated, and then its substitution
  // is updated, added or deleted. For example, a stored absence whose substitution was just
  // unticked leads to UpdateDutyDiff and then DeleteSubstitution.
  if (absence && !isStored) {
    if (!substitution) diff->Substitution.reset();
    done = gateway->AddDutyDiff(diff.get());
  } else if (absence) {
    done = gateway->UpdateDutyDiff(diff.get());
    // The substitution is touched only after the absence went through, so a failed update stops
    // the sequence here.
    if (done && substitution)
      done = stored.HasSubstitution() ? gateway->UpdateDutyDiff(diff->Substitution.get())
                                      : gateway->AddSubstitution(diff.get());
    else if (done && stored.HasSubstitution())
      done = gateway->DeleteSubstitution(diff.get());
  } else if (isStored) {
    // With the absence unticked the stored modification is deleted. If nothing was stored either,
    // no call is made and done stays true.
    done = gateway->DeleteDutyDiff(diff.get());
  }
  if (!done) MsgError(QStringLiteral("Nie udało się zapisać modyfikacji terminu."));
  return true;
}
