// The printouts of the didactic student list: the standard ones over the
// selected students' data and the specialised didactic ones over the list's
// table and selection.
#include <QScopeGuard>

#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taTools_PrintStudents.h"

namespace {


// The list's table, selection, order and semester, as the templates read
// them, in AGroup.
void PublishListVariables(TFrameDidStudentsList* AFrame, const QString& AGroup) {
  TLigGrid* g = AFrame->gStudents;
  TVariableCUBE& store = VariableCUBE();
  const bool semester = AFrame->ocbSem && AFrame->ocbSem->ItemIndex() > 0;
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), g->SQL_Table, AGroup);
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), g->SQL_SelectionWhere(), AGroup);
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), g->SQL_Order(), AGroup);
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_SEM"),
                          AFrame->ocbSem ? AFrame->ocbSem->SelectedKey().trimmed() : QStringLiteral("0"), AGroup);
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_PREFIX"), semester ? QStringLiteral("SEM.") : QStringLiteral("S."),
                          AGroup);
}

void RemoveGroups(std::initializer_list<const char*> AGroups) {
  for (const char* group : AGroups) VariableCUBE().RemoveVariablesInGroup(QString::fromLatin1(group));
}

}  // namespace

void TFrameDidStudentsList::PrintStandardPrintouts(bool AMultiChoice) {
  const auto cleanup = qScopeGuard([] {
    RemoveGroups({"VARGRP_EWD_STUDENTS", "VARGRP_EWD_EVENTS", "VARGRP_EWD_SEM_HEADERS", "VARGRP_PROT_ZAL",
                  "VARGRP_DOCUREG", "VARGRP_MARKSTAT"});
  });
  const QString group = QStringLiteral("VARGRP_EWD_STUDENTS");
  QStringList names;
  // The message kind offers the chooser's e-mail button.
  TTemplateChoice choice = TOOL_ChooseTemplate(this, QStringLiteral("1"), AMultiChoice ? QStringLiteral("20")
                                                                                      : QStringLiteral("1"),
                                               AMultiChoice ? 2 : 0, &names);
  if (!choice) return;
  TOOL_PrepareStudentListData(QStringLiteral("1"), gStudents, names, group, ocbSem && ocbSem->ItemIndex() > 0);
  PublishListVariables(this, group);
  TOOL_PrintTemplate(choice);
}

void TFrameDidStudentsList::PrintDidacticPrintouts() {
  // The five in a group of their own, removed with it: published without
  // a group they would stay listed there, and the store keeps a variable
  // listed in two groups past the standard printouts' clean-up of theirs.
  const QString group = QStringLiteral("VARGRP_DID_STUDENTS_LIST");
  const auto cleanup = qScopeGuard([group] {
    RemoveGroups({"VARGRP_PROT_ZAL", "VARGRP_DZIENN_ZAJ", "VARGRP_PLAN_OG", "VARGRP_ZLEC_GODZ", "VARGRP_SIATKA_GODZ",
                  "VARGRP_LISTA_Z_GRIDA", "VARGRP_LISTA_SREDNICH", "DID_MISSING_CRS", "VARGRP_MARKSTAT"});
    VariableCUBE().RemoveVariablesInGroup(group);
  });
  PublishListVariables(this, group);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("1"), 0);
}
