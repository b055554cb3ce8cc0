// The commissions printout and the teachers' plan page.

#include "printouts/windows/Printouts.TeacherKinds.h"

#include <QRegularExpression>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Print.h"
#include "shell/settings/taSettings.h"

bool PrepareCommList(TfrmMonitDid&) {
  QString answer;
  TOOL_ChooseSemester(QStringLiteral("Wybierz semestr(y), dla którego przygotować wydruk"), QString(), QString(), true,
                      QString(), answer);
  if (answer.trimmed().isEmpty()) return false;
  QString count;
  AP::CutFirstField(answer, count);
  // The chosen codes enter an IN list: each an integer or a quoted text.
  static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
  QStringList codes;
  for (const QString& c : answer.split(u',', Qt::SkipEmptyParts)) {
    const QString t = c.trimmed();
    if (t.isEmpty()) continue;
    codes << (integer.match(t).hasMatch() ? t : u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'');
  }
  if (codes.isEmpty()) return false;
  const QString where =
      AddWhereCondition(PrintStoreText("PRN_FRAME_WHERE"), QStringLiteral(" AND CM.SEMCD IN (") + codes.join(u',') + u')');
  const QString kept = DbTableLoaderCaption();
  DbTableLoaderCaption() = QStringLiteral("Odczyt zleceń...");
  auto read = SELECTToTable(
      QString(),
      QStringLiteral("D_COMMISIONS CM LEFT JOIN D_OFRFRM OFM ON cm.ofrfrm_id = ofm.id LEFT JOIN D_FRAMES F ON "
                     "ofm.OFR_CD = F.OFR_CD LEFT JOIN D_OFFER OFR ON OFM.OFR_CD = OFR.CODE"),
      QStringLiteral("CM.ID|cm.mjrset_id, cm.ofrfrm_id, cm.semcd, cm.hr, cm.gr, cm.rem, cm.dunv, cm.dfac, cm.dins, "
                     "cm.stud, OFR.SNAME, OFR.NAME, OFM.OFR_CD, OFM.CODE"),
      where, QStringLiteral("OFM.OFR_CD, OFM.CODE, CM.ID"));
  DbTableLoaderCaption() = kept;
  if (!read) return false;
  if (WarningIf(read->Count() == 0, QStringLiteral("Brak danych do druku."))) return false;
  const QString group = QStringLiteral("VARGRP_FRAME");
  VariableCUBE().RemoveVariablesInGroup(group);
  AddDBListsFromDBTable(read.get(), QString(), group, QStringLiteral("---"), QString());
  return true;
}

void PrepareTeachersPlanPage(TfrmMonitDid& W) {
  W.SetCaption(W.Caption() + QStringLiteral(": ") + W.ParamText(QStringLiteral("CAPTION")));
  W.SetClientWidth(350);
  W.SetClientHeight(200);
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("opNauczycielePlan"));
  p->SetParent(&W);
  PlaceControl<TLigLabel>(&W, p, "lNPSem", 10, 20, 100, 16)->SetCaption(QStringLiteral("Semestr:"));
  auto* sem = PlaceControl<TLigComboBox>(&W, p, "ocbNPSem", 110, 18, 220, 22);
  sem->SetDropDownCount(12);
  QStringList ids, names, shorts;
  DictionaryColumns(QStringLiteral("DIC_SEM"), ids, names, shorts);
  for (int i = 0; i < ids.size(); ++i)
    if (ids[i].toInt() != 0) sem->AddItem(names.value(i), ids[i]);
  if (TASettings()) sem->SelectItemByKey(TASettings()->CurSem.trimmed());
  sem->OnChange = [&W](TObject*) { W.UpdateActions(); };
  W.ShowPage(p);
}

bool TeachersPlanChosen(const TfrmMonitDid& W) {
  const auto* sem = dynamic_cast<const TLigComboBox*>(const_cast<TfrmMonitDid&>(W).FindComponent(QStringLiteral("ocbNPSem")));
  return sem && sem->ItemIndex() >= 0 && !sem->SelectedKey().trimmed().isEmpty();
}

void InstallTeacherPrintoutKinds() {
  TMonitDidKind comm;
  comm.Build = PrepareCommList;
  RegisterMonitDidKind(mdtCommList, comm);
  TMonitDidKind plan;
  plan.Dialog = true;
  plan.PreparePage = PrepareTeachersPlanPage;
  // Stores nothing: the choice of the semester only.
  plan.Build = [](TfrmMonitDid& W) { return TeachersPlanChosen(W); };
  RegisterMonitDidKind(mdtProwadzacyPlan, plan);
}
