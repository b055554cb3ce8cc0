/*
 * Feeds the exam lists' grids, filters and printouts. ColumnCodes turns a source name such as
 * "UNV" or "DIC_SEM" into paired lists of codes and names, which the column and vector filter
 * functions hand to the grid and the filters. The flag and moment functions turn picked values
 * into SQL text, giving nothing when nothing usable is picked. ReplyRow packs values into the text
 * a grid's read hook returns, and PrintExamTable lends a table to the shared variable store for
 * one printout.
 */
#include "teachers/exams/taExamLists.h"

#include <QScopeGuard>

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbTable.h"
#include "middletier/Gateway.EL.Exam.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Print.h"

namespace {

// Turns "1\r\n2\r\n" into "1\n2", so that an entry put before it and its own lines stay one per
// line.
QString Lf(const QString& ACrLf) { return QString(ACrLf).remove(u'\r').trimmed(); }

// Codes and texts of a column's code list, CR LF lists.
std::pair<QString, QString> ColumnCodes(const QString& ASource, TZeroEntryFilter AZero) {
  // Without a majors dictionary the five vector names fall through to the dictionary library like
  // any other name; a name unknown there gives two empty lists.
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  // Both lists of a pair are read with the same zero and entry options, because codes and names
  // are matched by position.
  if (ASource == QLatin1String("UNV") && majors)
    return {majors->UnvIDs(AZero, AllEntries), majors->UnvNames(AZero, AllEntries)};
  if (ASource == QLatin1String("FAC") && majors)
    return {majors->FacIDs(AZero, AllEntries), majors->FacShortcuts(AZero, AllEntries)};
  if (ASource == QLatin1String("MJR") && majors)
    return {majors->MjrIDs(AZero, AllEntries), majors->MjrShortcuts(AZero, AllEntries)};
  if (ASource == QLatin1String("SPC") && majors)
    return {majors->SpcIDs(AZero, AllEntries), majors->SpcShortcuts(AZero, AllEntries)};
  if (ASource == QLatin1String("SPZ") && majors)
    return {majors->SpzIDs(AZero, AllEntries), majors->SpzShortcuts(AZero, AllEntries)};
  if (const auto dic = TDicLibrary::Instance().GetDictionary(ASource))
    return {dic->IDs(AZero, AllEntries), dic->Names(AZero, AllEntries, false)};
  return {};
}

}  // namespace

void SetExamDictionaryColumns(TLigGrid* AGrid, std::initializer_list<std::pair<const char*, const char*>> AColumns) {
  for (const auto& [column, source] : AColumns) {
    // The try stands inside the loop, so one failing code list does not keep the columns after it
    // from getting their names.
    try {
      // The zero code shows empty (the majors dictionary names its zero entry).
      const auto [ids, names] = ColumnCodes(QString::fromLatin1(source), WithoutZero);
      // Ids "1\r\n2" with names "A\r\nB" become "0\n1\n2" and "\nA\nB": code 0 meets the empty
      // first line, 1 meets A and 2 meets B.
      AGrid->SetColumnDataTypeKeysAndValues(QString::fromLatin1(column), QStringLiteral("0\n") + Lf(ids),
                                            QStringLiteral("\n") + Lf(names));
    } catch (const std::exception&) {
      // A code list that cannot be read leaves its column with the codes.
    }
  }
}

void FillExamVectorFilters(TLigFilter* AUnv, TLigFilter* AFac, TLigFilter* AMjr, TLigFilter* ASpc, TLigFilter* ASpz) {
  const std::pair<TLigFilter*, const char*> filters[] = {
      {AUnv, "UNV"}, {AFac, "FAC"}, {AMjr, "MJR"}, {ASpc, "SPC"}, {ASpz, "SPZ"}};
  for (const auto& [filter, source] : filters) {
    if (!filter) continue;
    // A list that fails is passed over silently and the next filter is still filled.
    try {
      const auto [ids, names] = ColumnCodes(QString::fromLatin1(source), WithoutZero);
      TOOL_InitFilterItems(filter, ids, names, names, QString(), false, false);
    } catch (const std::exception&) {
    }
  }
}

void FillExamDictionaryFilter(TLigFilter* AFilter, const QString& ADictionary) {
  try {
    TOOL_FillFilterFromDictionary(AFilter, ADictionary, QString(), false, false);
  } catch (const std::exception&) {
  }
}

void FillFlagCombo(TLigComboBox* ACombo) {
  while (ACombo->Items().Count() > 0) ACombo->DeleteItem(0);
  // The old items are deleted first, so a repeated ReloadConfig does not double the three entries.
  // This one has an empty key, which FlagCondition takes as no condition.
  ACombo->AddItem(QStringLiteral("Wszystkie"), QString());
  ACombo->AddItem(QStringLiteral("Tak"), QuotedStr(AP::BoolToDB(true)));
  ACombo->AddItem(QStringLiteral("Nie"), QuotedStr(AP::BoolToDB(false)));
  ACombo->SetItemIndex(0);
}

void FlagCondition(const TLigComboBox* ACombo, const QString& AColumn, QString& AWhere) {
  const QString key = ACombo->SelectedKey().trimmed();
  // Only the combo's own two keys reach the statement.
  if (key != QuotedStr(AP::BoolToDB(true)) && key != QuotedStr(AP::BoolToDB(false))) return;
  // If the dialect's true character were T, "Tak" on ET.ARC would add " and ET.ARC='T'".
  AWhere = AddWhereCondition(AWhere, QStringLiteral(" and %1=%2").arg(AColumn, key));
}

QString MomentLiteral(const TLigDateTimeFilter* AFilter) {
  if (AFilter->AllSelected()) return QString();
  TDateTime at;
  // Text that does not parse gives the same empty result as "all", so the caller adds no
  // condition. A moment of 5 March 2024, 8:30 gives '2024-03-05 08:30:00', quotes included; "nn"
  // stands for minutes, as "mm" is the month.
  if (!TryStrToDateTime(AFilter->PickedDateTime(), at)) return QString();
  return QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), at));
}

QString MomentText(TDateTime AValue) {
  return AValue.Value() == 0 ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), AValue);
}

// The fields "5" and "a{#}b" give "5{#}a{ #}b{#}{|}". The added space keeps a value from being
// read as two fields, which would shift the columns after it.
QString ReplyRow(const QStringList& AFields) {
  QString row;
  for (const QString& f : AFields)
    row += QString(f).replace(QStringLiteral("{#}"), QStringLiteral("{ #}")).replace(QStringLiteral("{|}"),
                                                                                    QStringLiteral("{ |}")) +
           QStringLiteral("{#}");
  return row + QStringLiteral("{|}");
}

void PrintExamTable(TComponent* AOwner, std::unique_ptr<TDbTable> ATable, const QString& ASubtype,
                    bool ACutMilliseconds) {
  if (!ATable) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Set before the variables are added, so the group is removed even if adding or printing throws.
  // The store is a shared instance, and leftovers would still be there for the next printout.
  auto done = qScopeGuard([&store] { store.RemoveVariablesInGroup(QStringLiteral("VARGRP_EXAMS")); });
  AddExamPrintoutVariables(*ATable, store);
  // Runs after the variables are added, since it alters the two that the table's columns have just
  // created.
  if (ACutMilliseconds)
    for (const char* name : {"START_TIME", "END_TIME"})
      store.AlterVariable(QLatin1String(name), dbloCutMilisecSafe, QString());
  TOOL_ChooseTemplAndPrint(AOwner, QStringLiteral("1"), ASubtype, 0);
}
