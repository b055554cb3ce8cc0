#include "didactics/students/taDidMissingExams.h"

#include <QScopeGuard>
#include <QStringList>

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/students/taDidGroupOps.h"
#include "foundation/utils/StudyVector.h"
#include "middletier/Gateway.EL.Exam.Factory.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "shell/tools/taTools_Grid.h"

void RunMissingExams(TLigGrid* AGrid, std::function<void()> AApplyFilter) {
  TStudyVector vector;
  int semester = 0, semno = 0;
  if (!AskExamVector(vector, semester, semno)) return;
  QList<int> ids;
  {
    ProgressStart(QStringLiteral("Sprawdzanie wypełnienia wymaganych testów..."), false, 0);
    auto finish = qScopeGuard([] { ProgressFinish(); });
    const std::shared_ptr<IExamGateway> exams = TExamGatewayFactory::GetGateway();
    if (!exams) return;
    ids = exams->GetMissingExamsCard(vector, semester, semno);
  }
  if (ids.isEmpty()) {
    MsgInfo(QStringLiteral("Brak studentów bez wymaganych testów!"));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Istnieją studenci bez wymaganych testów (%1)||Wyświetlić studentów na liście?")
                       .arg(ids.size())))
    return;
  TLigGrid* g = AGrid;
  // In lists of at most 1,401 numbers: an engine's IN list has its limit.
  QString where;
  TOOL_MakeInConditionFromIntList(QStringLiteral("S.ID"), ids, QString(), where);
  g->SetSQL_Filter(where);
  g->Refresh();
  // The next refresh of the list, whoever asks for it, is the panel's
  // filter again; the hook removes itself first.
  g->OnBeforeRefresh = [apply = std::move(AApplyFilter), g](TObject*) {
    const std::function<void()> reapply = apply;
    // Kept alive until the end: it is the handler running now.
    const TNotifyEvent self = std::move(g->OnBeforeRefresh);
    g->OnBeforeRefresh = nullptr;
    reapply();
  };
}
