/*
 * Takes the codes of the teachers selected in the grid, asks for semesters, lets TDutyCalculator
 * work out the figures and writes them to E_TEACHERS. Reading, asking and calculating come before
 * the transaction opens, so the returns up to that point have nothing to undo. Once it is open,
 * the first failed update rolls back the whole batch; the grid is read again after a successful
 * commit.
 */
#include "Components/grids/LigGrid.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/Messaging.Teachers.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/duty/Duty.Calculator.h"

// Apart from Messaging.Teachers.cpp: the dictionary pick dialogs bring the
// dictionaries' TFilterChoice, which clashes with the run-time dialog's one
// that the other operations' headers bring in.

namespace Messaging {

void TeachersDutyCalculate(TLigGrid* ATeachers) {
  TLigGrid* g = ATeachers;
  auto rows = SelectionTable(g, QStringLiteral("CODE"), QString(), QStringLiteral("Pobieranie danych..."),
                             g->SQL_Order(), drmNormal, QString());
  if (!rows) return;
  QStringList codes;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    const QString code = rows->GetFieldCurRec(1).trimmed();
    // Blank codes are dropped; a selection that yields no code at all ends before the semester
    // dialog opens.
    if (!code.isEmpty()) codes << code;
  }
  if (codes.isEmpty()) return;
  const auto chosen = TDialogDictFilter::GetDictionaryParams(QStringLiteral("DIC_SEM"), QStringLiteral("Semestr"), 2);
  if (!chosen || !chosen->isOK() || chosen->Keys.empty()) return;
  const QList<int> semesters(chosen->Keys.begin(), chosen->Keys.end());
  TDutyCalculator calculator;
  const TTeacherList teachers = calculator.CalculateDuty(semesters, codes);
  if (!SQL::BeginTransaction()) return;
  for (const auto& t : teachers)
    if (!UPDATE(QStringLiteral("E_TEACHERS"),
                QStringLiteral("DUTY='%1', OVERDUTY='%2'").arg(SQLFloat(4, t->Duty.Duty), SQLFloat(4, t->Duty.Overbase)),
                QStringLiteral("ID=%1").arg(t->ID), true)) {
      SQL::RollBack();
      return;
    }
  if (!SQL::Commit()) {
    SQL::RollBack();
    return;
  }
  g->Refresh();
}

}  // namespace Messaging
