/*
 * Asks for a semester, a date and a time limit, and stores them as one consultation setup for each
 * selected teacher. The dialog components are filled first, then the selection is read, then the
 * dialog runs and its answers are fetched back by the same component names, so a name must match
 * in both places. The writes share one transaction: either the whole selection gets the new values
 * or none of it does.
 */
#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "messaging/Messaging.Teachers.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Grid.h"

// Apart from Messaging.Teachers.cpp: the run-time dialog's TFilterChoice
// clashes with the dictionaries' one that the other operations' headers
// bring in.

namespace Messaging {

void TeachersConsultationLimits(TLigGrid* ATeachers) {
  TComboDialogComponent sem(QStringLiteral("SEM"));
  sem.Caption = QStringLiteral("Semestr");
  auto choices = std::make_unique<TDialogChoices>();
  // Code 0 is left out of the choices. When the dictionary cannot be read the list stays empty and
  // the dialog still opens.
  if (auto rows = QuickSELECTToTable(QStringLiteral("DIC_SEM"), QStringLiteral("CD|NME"), QStringLiteral("CD<>0"), 0, 0,
                                     QStringLiteral("CD")))
    for (rows->First(); !rows->Eof(); rows->NextRow())
      choices->push_back({rows->GetFieldCurRec(1).trimmed().toInt(), rows->GetFieldCurRecNoNull(2).trimmed()});
  sem.SetChoices(std::move(choices));
  // The current semester of the settings.
  if (auto config = QuickSELECTToTable(QStringLiteral("G_CONFIG"), QStringLiteral("ID|CURSEM"), QString(), 1, 0,
                                       QStringLiteral("ID"));
      config && config->Count() > 0) {
    config->First();
    sem.SelectedKey = config->GetFieldCurRecNoNull(2).trimmed();
  }
  TDateDialogComponent date(QStringLiteral("LIMIT_DATE"));
  date.Caption = QStringLiteral("Termin wyznacz.");
  date.InitailDate = Date();
  TEditDialogComponent limit(QStringLiteral("LIMIT_MIN"));
  limit.Caption = QStringLiteral("Limit czasu");
  limit.MaxLength = 3;
  limit.DataType = edtCardinal;
  limit.InitialText = QStringLiteral("45");
  // The selection is read before the dialog is shown, so the user is not asked for values that
  // could be applied to nobody.
  auto rows = SelectionTable(ATeachers, QStringLiteral("T.ID"), QString(), QStringLiteral("Przygotowywanie danych."),
                             QStringLiteral("T.ID"), drmNormal, QString());
  if (!rows) return;
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Konsultacje - zmiana wymagań"), {&sem, &date, &limit},
                                                   QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return;
  const int semester = answers->GetComboParams(QStringLiteral("SEM")).Key;
  const TDateTime day = answers->GetDateParams(QStringLiteral("LIMIT_DATE")).Date;
  bool ok = false;
  const int minutes = answers->GetEditParams(QStringLiteral("LIMIT_MIN")).Text.trimmed().toInt(&ok);
  // The limit arrives as text. An emptied field fails the conversion and ends the operation
  // without a write, while 0 is accepted as a limit.
  if (!ok || minutes < 0) return;
  if (!SQL::BeginTransaction()) return;
  bool done = true;
  // The loop condition tests done, so the first failed write stops the pass and leads to the
  // rollback below.
  for (rows->First(); done && !rows->Eof(); rows->NextRow()) {
    const int teacher = rows->GetFieldCurRec(1).trimmed().toInt();
    const QString where = QStringLiteral("SEM=%1 and TEACHER_ID=%2").arg(semester).arg(teacher);
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("TEACHER_ID"), teacher);
    uis.Put(QStringLiteral("SEM"), semester);
    uis.Put(QStringLiteral("LIMIT_MIN"), minutes);
    uis.PutDate(QStringLiteral("LIMIT_DATE"), day);
    // The count decides between the two writes: a negative result is taken as a failed query, 0
    // inserts a new row, and anything above 0 updates the rows of this teacher and semester.
    const int existing = SQL::Count(QStringLiteral("ID"), QStringLiteral("E_TCH_CONSULT_SETUP"), where);
    done = existing < 0 ? false
           : existing > 0 ? uis.Update(QStringLiteral("E_TCH_CONSULT_SETUP"), where)
                          : uis.Insert(QStringLiteral("E_TCH_CONSULT_SETUP"));
  }
  // Commit is tried just when each write succeeded; a failed write and a failed commit both fall
  // through to the rollback.
  if (done && SQL::Commit()) return;
  SQL::RollBack();
}

}  // namespace Messaging
