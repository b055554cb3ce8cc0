/*
 * Runs the modal window in which the user picks a teacher, a type and an overwrite mark. The pick
 * list fills FTeacher, and that pointer, not the text in the field, is the choice: OK is enabled
 * when it is set and disabled when it is cleared. GetParams moves FTeacher into the result, so the
 * teacher survives the window that is freed on return.
 */
#include "teachers/dialogs/Dialog.Custom.ChooseTeacher.h"

#include <QScopeGuard>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/ui/Forms.h"
#include "teachers/register/taPickListTeacher.h"

void TfrmDialogChooseTeacher::AfterConstruction() {
  TfrmDialogMultiType::AfterConstruction();
  SetName(QStringLiteral("frmDialogChooseTeacher"));
  SetCaption(QStringLiteral("Wybór promotora"));
  Position = poMainFormCenter;
  headerCaption->SetCaption(QStringLiteral("Proszę wybrać opcje"));
  SetClientWidth(503);
  SetClientHeight(203);
  cbType = PlaceControl<TLigComboBox>(this, gbxMain, "cbType", 10, 25, 400, 22);
  cbType->SetCaption(QStringLiteral("Typ :"));
  for (const auto& [key, name] : DictionaryKeysAndNames(QStringLiteral("DIC_DISSERTATION_TCH_TYPE")))
    cbType->AddItem(name, key);
  // The first type is preselected; an empty dictionary leaves nothing selected.
  cbType->SetItemIndex(cbType->Items().Count() > 0 ? 0 : -1);
  lfTeacher = PlaceControl<TLigPickFilter>(this, gbxMain, "lfTeacher", 10, 55, 400, 22);
  lfTeacher->SetCaption(QStringLiteral("Prowadzący:"));
  lfTeacher->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { PickTeacher(AText, AKeys); };
  lfTeacher->OnClickClearBtn = [this](TObject*) { ClearChoice(); };
  // Blanks left in the field count as no text, so leaving it resets the filter.
  lfTeacher->OnExit = [this](TObject*) {
    if (lfTeacher->Text().trimmed().isEmpty()) lfTeacher->Reset();
  };
  auto* label = PlaceControl<TLigLabel>(this, gbxMain, "lOverwrite", 10, 88, 80, 16);
  label->SetCaption(QStringLiteral("Nadpisuj:"));
  cbOverwrite = PlaceControl<TLigCheckBox>(this, gbxMain, "cbOverwrite", 96, 86, 20, 20);
  bbOK->SetEnabled(false);
}

void TfrmDialogChooseTeacher::PickTeacher(QString& AText, QString& AKeys) {
  auto* pick = Make<TfrmPickListTeacher>(this);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(false, false);
  if (!pick->Choosen) return;
  const auto* list = pick->SelectedTeachers();
  if (!list || list->empty()) return;
  // A copy, because the guard frees the pick list, and its teachers with it, on return.
  FTeacher = std::make_unique<TTeacher>(*list->front());
  AText = FTeacher->GetTeacherFormatted(QString(), nullptr, false);
  AKeys = FTeacher->Code;
  bbOK->SetEnabled(true);
}

void TfrmDialogChooseTeacher::ClearChoice() {
  FTeacher.reset();
  bbOK->SetEnabled(false);
}

std::unique_ptr<TChooseTeacherParams> TDialogChooseTeacher::GetParams() {
  auto* window = Make<TfrmDialogChooseTeacher>(nullptr);
  auto free = qScopeGuard([window] { window->Free(); });
  auto out = std::make_unique<TChooseTeacherParams>();
  out->ModalResult = window->ShowModal();
  // This also runs after a cancel, so a caller has to look at ModalResult. An empty or non-numeric
  // type key becomes 0.
  SetDissertationTeacher(*out->Teacher, std::move(window->FTeacher), window->cbType->SelectedKey().trimmed().toInt());
  out->Overwrite = window->cbOverwrite->Checked();
  return out;
}
