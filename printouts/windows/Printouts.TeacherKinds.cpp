// The commissions printout and the teachers' plan page.

#include "printouts/windows/Printouts.TeacherKinds.h"

#include <QRegularExpression>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_DutyReport.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Print.h"
#include "shell/settings/taSettings.h"

// Supplies three kinds of the didactics printout window: a commissions list, a duty report and a
// semester choice for the teachers' plan. InstallTeacherPrintoutKinds registers each as a set of
// callbacks; a kind with a dialog pairs a page builder with a build callback, and the two meet
// through the name strings of the controls. The callbacks that produce data clear their own group
// in the shared VariableCUBE just before filling it, and return false when the choice is unusable
// or nothing is found.
bool PrepareCommList(TfrmMonitDid&) {
  QString answer;
  TOOL_ChooseSemester(QStringLiteral("Wybierz semestr(y), dla którego przygotować wydruk"), QString(), QString(), true,
                      QString(), answer);
  if (answer.trimmed().isEmpty()) return false;
  QString count;
  // The first field of the answer is not a semester code; it has to be cut off before the rest is
  // split at the commas.
  AP::CutFirstField(answer, count);
  // The chosen codes enter an IN list: each an integer or a quoted text.
  static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
  QStringList codes;
  for (const QString& c : answer.split(u',', Qt::SkipEmptyParts)) {
    const QString t = c.trimmed();
    if (t.isEmpty()) continue;
    // A code such as 20241 goes in bare, while a'b becomes 'a''b', so a quote inside the text
    // cannot end the literal early.
    codes << (integer.match(t).hasMatch() ? t : u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'');
  }
  // An answer of commas and blanks alone leaves no codes, and an empty IN () is not valid SQL.
  if (codes.isEmpty()) return false;
  // The stored frame condition is narrowed by the semesters, so the names it uses must fit the
  // aliases CM, OFM, F and OFR of the query below.
  const QString where =
      AddWhereCondition(PrintStoreText("PRN_FRAME_WHERE"), QStringLiteral(" AND CM.SEMCD IN (") + codes.join(u',') + u')');
  // The loader caption is shared text. It is put back right after the read, ahead of the checks,
  // so that each later return leaves it restored.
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
  // The old variables go only after the read has delivered rows; a failed or empty read leaves the
  // previous list in place.
  VariableCUBE().RemoveVariablesInGroup(group);
  AddDBListsFromDBTable(read.get(), QString(), group, QStringLiteral("---"), QString());
  return true;
}

void PrepareDutyReportPage(TfrmMonitDid& W) {
  W.SetCaption(W.Caption() + QStringLiteral(": ") + W.ParamText(QStringLiteral("CAPTION")));
  W.SetClientWidth(500);
  W.SetClientHeight(380);
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("pDutyReport"));
  p->SetParent(&W);
  // The filter draws its caption in the column on its left.
  auto* sems = PlaceControl<TLigFilter>(&W, p, "fSemesters", 150, 20, 330, 22);
  sems->SetCaption(QStringLiteral("Semestr akademicki:"));
  TOOL_FillFilterFromDictionary(sems, QStringLiteral("DIC_SEM"), QString(), false, false);
  // Places one switch, ticked at first. PrepareDutyReport looks it up again by AName, and a name
  // it cannot find counts there as unticked.
  const auto check = [&](const char* AName, const QString& ACaption, int ATop) {
    auto* c = PlaceControl<TLigCheckBox>(&W, p, AName, 10, ATop, 470, 20);
    c->SetCaption(ACaption);
    c->SetChecked(true);
  };
  check("cbShowAbsences", QStringLiteral("Drukuj absencje:"), 60);
  check("cbShowSubstitutions", QStringLiteral("Drukuj zastępstwa:"), 86);
  check("cbCalculateDuty", QStringLiteral("Przeliczaj obciążenie i nadgodziny"), 112);
  W.ShowPage(p);
}

// Reads the page back, runs DutyReportHook for the teachers and stores each returned list as a
// variable. All the false returns come before the group is cleared, so they keep the lists of an
// earlier run.
bool PrepareDutyReport(TfrmMonitDid& W) {
  auto* sems = dynamic_cast<TLigFilter*>(W.FindComponent(QStringLiteral("fSemesters")));
  const auto checked = [&](const char* AName) {
    auto* c = dynamic_cast<TLigCheckBox*>(W.FindComponent(QString::fromLatin1(AName)));
    return c && c->Checked();
  };
  QList<int> semesters;
  // With All set no keys are collected, so it ends in the same warning as choosing nothing. One or
  // two keys pass, three do not.
  if (sems && !sems->All()) {
    const auto keys = sems->SelectedItemsKeys();
    for (int i = 0; i < keys->Count(); ++i) semesters << (*keys)[i].trimmed().toInt();
  }
  if (semesters.isEmpty() || semesters.size() > 2) {
    MsgWarning(QStringLiteral("Proszę wybrać maksymalnie dwa semestry"));
    return false;
  }
  QStringList codes;
  // Without a CODE variable the list stays empty and is handed to the hook like that.
  if (const TVariable* v = VariableCUBE().FindVariable(QStringLiteral("CODE"))) codes = v->Lines();
  if (!DutyReportHook) {
    MsgError(QStringLiteral("Raport pensum jest niedostępny: nie załadowano modułu prowadzących."));
    return false;
  }
  const auto report = DutyReportHook(semesters, codes, checked("cbShowAbsences"), checked("cbShowSubstitutions"),
                                     checked("cbCalculateDuty"));
  if (!report) {
    MsgWarning(QStringLiteral("Brak zajęć do wydruku"));
    return false;
  }
  const QString group = QStringLiteral("VARGRP_DIDTEACHERS");
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(group);
  for (const auto& [key, lines] : *report) StorePrintList(key, lines, group);
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(group).split(u'\n'), QStringLiteral("pensum_test.csv"));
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
  // The lists run in parallel by index. An id that is 0 or not a number gives 0 from toInt and is
  // left out; a missing name becomes an empty text.
  for (int i = 0; i < ids.size(); ++i)
    if (ids[i].toInt() != 0) sem->AddItem(names.value(i), ids[i]);
  if (TASettings()) sem->SelectItemByKey(TASettings()->CurSem.trimmed());
  sem->OnChange = [&W](TObject*) { W.UpdateActions(); };
  W.ShowPage(p);
}

bool TeachersPlanChosen(const TfrmMonitDid& W) {
  // FindComponent is called on a non-const window, hence the cast; the control found is taken back
  // as const and only read.
  const auto* sem = dynamic_cast<const TLigComboBox*>(const_cast<TfrmMonitDid&>(W).FindComponent(QStringLiteral("ocbNPSem")));
  return sem && sem->ItemIndex() >= 0 && !sem->SelectedKey().trimmed().isEmpty();
}

void InstallTeacherPrintoutKinds() {
  TMonitDidKind duty;
  duty.Dialog = true;
  duty.PreparePage = PrepareDutyReportPage;
  duty.Build = PrepareDutyReport;
  duty.StayOnFailure = true;
  RegisterMonitDidKind(mdtDutyReport, duty);
  // This kind sets no dialog and no page, because PrepareCommList asks for its semesters itself.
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
