// The range dialog of the report import, apart from the importer: the
// dialogs' header and the middle tier's cannot share a source.
#include "Components/grids/DialogMultiType.h"
#include "students/exchange/Polon.ReportImporter.h"

bool AskReportRange(int ARows, int& AStartRow, int& ARowCount) {
  TEditDialogComponent start(QStringLiteral("START_ROW")), count(QStringLiteral("ROW_COUNT"));
  start.Caption = QStringLiteral("Pierwszy wiersz (min 0)");
  start.InitialText = QStringLiteral("0");
  count.Caption = QStringLiteral("Ilość wierszy (max %1)").arg(kReportMaxRows);
  count.InitialText = QString::number(kReportMaxRows);
  for (TEditDialogComponent* e : {&start, &count}) {
    e->HasLabel = true;
    e->MaxLength = 4;
    e->DataType = edtCardinal;
  }
  const auto answers = TDialogMultiType::GetParams(
      QStringLiteral("Wielkośc pliku przekracza %1 rekordów. Proszę określić przedział.").arg(kReportMaxRows),
      {&start, &count}, QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answers || !answers->isOK) return false;
  AStartRow = ClampReportStartRow(answers->GetEditParams(start.Name()).Text, ARows);
  ARowCount = ClampReportRowCount(answers->GetEditParams(count.Name()).Text);
  return true;
}

