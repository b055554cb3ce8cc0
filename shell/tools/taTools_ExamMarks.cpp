/*
 * Feeds the mark-scale combo and the mark filter from the registry singleton, asked again on each
 * call, where ShowChosenTests refills the combo alone and ClearMarkFilters resets both controls.
 */
#include "shell/tools/taTools_ExamMarks.h"

#include <QSet>
#include <QStringList>

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "middletier/DataModel.EL.ExamMark.h"
#include "shell/tools/taTools_Fillers.h"

void FillExamMarkFilter(TLigFilter* AFilter, int AMarkScaleID) {
  QStringList ids, names;
  if (const TExamMarkDict* scale = TExamMark::GetInstance().GetExamMarkDictByID(AMarkScaleID))
    for (const auto& [id, name] : scale->GetMarkChoices()) {
      ids << QString::number(id);
      names << name;
    }
  const QString crlf = QStringLiteral("\r\n");
  TOOL_InitFilterItems(AFilter, ids.join(crlf), names.join(crlf), names.join(crlf), QString(), false, false);
}

void FillMarkScaleCombo(TLigComboBox* ACombo, const QList<int>& AMarkScaleIDs) {
  ACombo->Clear();
  QSet<int> added;
  for (int id : AMarkScaleIDs) {
    // Tests may share a scale: IDs 3, 3, 5 give one entry for 3 and one for 5.
    if (added.contains(id)) continue;
    if (const TExamMarkDict* scale = TExamMark::GetInstance().GetExamMarkDictByID(id)) {
      ACombo->AddItem(scale->Name.trimmed(), QString::number(id));
      added.insert(id);
    }
  }
  // Inserted after the scales are in, so key "0" holds index 0 even when no scale was known, and
  // the selection below finds an entry.
  ACombo->InsertItem(0, QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ACombo->SetItemIndex(0);
}

void ShowChosenTests(const QStringList& ANames, const QList<int>& ATestIDs, const QList<int>& AMarkScales,
                     QString& AText, QString& AKeys, TLigComboBox* AScaleCombo) {
  QStringList keys;
  for (int id : ATestIDs) keys << QString::number(id);
  AText = ANames.join(u',');
  AKeys = keys.join(u',');
  FillMarkScaleCombo(AScaleCombo, AMarkScales);
}

void ClearMarkFilters(TLigComboBox* AScaleCombo, TLigFilter* AMarkFilter) {
  AScaleCombo->Clear();
  AScaleCombo->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  AScaleCombo->SetItemIndex(0);
  // Counts on the registry having no scale -1, which leaves both lists empty.
  FillExamMarkFilter(AMarkFilter, -1);
}
