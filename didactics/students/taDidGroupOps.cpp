/*
 * Runs the student list's menu operations on groups of students. DidGroupOperationHandler maps a
 * menu item's name to a function; a typical one builds a TDidGroupOperation over the grid, asks
 * its questions, writes to the student records in E_STUDENTS or to the semester headers in
 * D_STDSEM, and reports the outcome. The selected students are read from the database by the
 * grid's own condition, not from the rows cached on screen. RunRegistryOperation differs in that
 * it works on the current row alone.
 */
#include "didactics/students/taDidGroupOps.h"

#include <map>

#include "Components/filters/LigComboBox.h"
#include "Components/grids/DialogMultiType.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "dictionaries/dialogs/UI.Dialogs.h"
#include "dictionaries/windows/DialogDictPick.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/students/taDidStudentMoves.h"
#include "didactics/students/taDidStudentsChangeData.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taPickListFrame.h"
#include "shell/tools/taSelectRows.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Grid.h"
#include "students/numbering/Tools.Common.h"
#include "students/operations/taEwdMonits.h"

namespace {

const QString kPreparing = QStringLiteral("Przygotowywanie danych.");

// "S.ID in (...)" of the IDs (groups of at most 1400 values).
QString IDsCondition(const QStringList& AIDs, const QString& AField = QStringLiteral("ID")) {
  // The plain ID suits an UPDATE of E_STUDENTS, which has no alias; a query that joins tables
  // passes S.ID instead.
  QString out;
  return TOOL_MakeInConditionFromCommaText(AField, AIDs.join(u','), QString(), out);
}

// Serves as the preselected entry of the semester dialogs; empty while there are no settings.
QString CurrentSemester() { return TASettings() ? TASettings()->CurSem.trimmed() : QString(); }

QString ListSemester(TFrameDidStudentsList* AFrame) {
  // Without the semester box the answer is "0", which HeaderSemester takes as no single semester
  // chosen.
  return AFrame->ocbSem ? AFrame->ocbSem->SelectedKey().trimmed() : QStringLiteral("0");
}

}  // namespace

// ---------------------------------------------------------------- the operation

TDidGroupOperation::TDidGroupOperation(TLigGrid* AGrid, const QString& ACaption)
    : FGrid(AGrid), FName(QString(ACaption).remove(u'&')) {}

// Reads the selected students with the key fields first and any further fields after them. Fields
// are asked for with the alias S, as in S.ALBUM, but read from the result by their bare names. A
// failed read shows its own message and gives null, so callers have to test the result; an empty
// order falls back to the grid's.
std::unique_ptr<TDbTable> TDidGroupOperation::Selection(const QString& AKeyFields, const QString& AFurtherFields,
                                                        const QString& ACaption, const QString& AOrder) const {
  // The grid's own selection condition: with no row marked it names the
  // current row, not every row of the filter.
  QString fields = AKeyFields;
  if (!AFurtherFields.trimmed().isEmpty()) fields += u',' + AFurtherFields;
  auto table = std::make_unique<TDbTable>(FGrid->SQL_Table, fields, AKeyFields, FGrid->SQL_SelectionWhere(),
                                          AOrder.trimmed().isEmpty() ? FGrid->SQL_Order() : AOrder);
  table->SetRowBuffer(100);
  if (!table->ReadFromTable(ACaption, drmNormal)) {
    MsgError(QStringLiteral("Błąd odczytu danych zaznaczonych studentów!"));
    return nullptr;
  }
  return table;
}

// False means the read failed; true with an empty list means that no student was found. Callers
// need to tell the two apart before they build a condition from the list.
bool TDidGroupOperation::SelectedIDs(QStringList& AIDs) const {
  AIDs.clear();
  const std::unique_ptr<TDbTable> t = Selection(QStringLiteral("S.ID"), QString(), kPreparing, QStringLiteral("S.ID"));
  if (!t) return false;
  for (int r = 0; r < t->Count(); ++r) AIDs << t->GetField(r, QStringLiteral("ID")).trimmed();
  return true;
}

bool TDidGroupOperation::Confirm() const {
  return MsgQuestion(
      QStringLiteral("Czy wykonać operację [b]%1[/b]?||Zaznaczeni: [b]%2[/b].").arg(FName).arg(GridSelectedCount(FGrid)));
}

void TDidGroupOperation::Succeeded(bool ARefresh, const QString& AMore) const {
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(FName) + AMore);
  if (ARefresh) FGrid->Refresh();
}

void TDidGroupOperation::Failed() const {
  MsgError(QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(FName));
}

// Shows the message that fits the outcome and hands the outcome back. The grid is refreshed only
// after a success.
bool TDidGroupOperation::Report(bool AOk, bool ARefresh) const {
  if (AOk) Succeeded(ARefresh);
  else Failed();
  return AOk;
}

// Writes one value to all the selected students with a single UPDATE. An empty selection returns
// true before any condition is built from it, as there is nothing to write. UpdateCount signals
// failure with a negative number, so 0 changed rows still count as success.
bool TDidGroupOperation::SetStudentsField(const QString& AColumn, const QString& AValue) const {
  QStringList ids;
  if (!SelectedIDs(ids)) return false;
  if (ids.isEmpty()) return true;
  TUpdateInsertSQL set;
  set.Put(AColumn, AValue);
  return set.UpdateCount(QStringLiteral("E_STUDENTS"), IDsCondition(ids), tfWithFooter) >= 0;
}

// Takes the SET list as ready SQL, so the caller does the quoting. RunDefenceDate needs this form
// to write either a quoted date or NULL.
bool TDidGroupOperation::SetStudentsColumns(const QString& ASetList) const {
  QStringList ids;
  if (!SelectedIDs(ids)) return false;
  if (ids.isEmpty()) return true;
  return UPDATE(QStringLiteral("E_STUDENTS"), ASetList, IDsCondition(ids), true);
}

// A semester chosen in the list, such as "45", is used without asking; an empty one or "0" opens
// the dialog, because a header belongs to one particular semester. An empty result means that the
// dialog was cancelled or "all" was chosen, and callers then stop.
QString TDidGroupOperation::HeaderSemester(const QString& AListSem) {
  if (!AListSem.isEmpty() && AListSem != QLatin1String("0")) return AListSem;
  const auto p = TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_SEM"), QStringLiteral("Semestr"),
                                                       CurrentSemester());
  if (!p->isOK() || p->AllSelected()) return QString();
  return QString::number(p->Key);
}

// Updates the headers one student at a time. ASqlValue is pasted into the statement as it stands,
// so a character flag must come quoted, as SqlBool gives it, while the survey mark goes in as a
// bare 1 or 0. The key parts pass through toInt, so only numbers reach the condition.
bool TDidGroupOperation::SetSemesterHeaderValue(const QString& AColumn, const QString& ASqlValue,
                                                const QString& ASem) const {
  const std::unique_ptr<TDbTable> t =
      Selection(QStringLiteral("S.ID"), QStringLiteral("S.ALBUM, S.DEGNO, S.UNV"), kPreparing);
  if (!t) return false;
  const int sem = ASem.toInt();
  bool ok = true;
  ProgressStart(FName, false, t->Count());
  for (int r = 0; r < t->Count() && ok; ++r) {
    // One header of one study record: the university and the degree number
    // belong to the key as much as the album.
    const QString where = QStringLiteral("ALBUM = %1 and DEGNO = %2 and UNV = %3 and SEM = %4")
                              .arg(t->GetField(r, QStringLiteral("ALBUM")).trimmed().toInt())
                              .arg(t->GetField(r, QStringLiteral("DEGNO")).trimmed().toInt())
                              .arg(t->GetField(r, QStringLiteral("UNV")).trimmed().toInt())
                              .arg(sem);
    // The first failed UPDATE ends the loop, and the progress window is still closed below. The
    // headers written before it are not undone here.
    ok = UPDATE(QStringLiteral("D_STDSEM"), AColumn + QStringLiteral(" = ") + ASqlValue, where, true);
    ProgressStep();
  }
  ProgressFinish();
  return ok;
}

// ---------------------------------------------------------------- the operations

namespace {

// Adds the quotes that SetSemesterHeaderValue expects; SetStudentsField is given the bare flag
// character instead.
QString SqlBool(bool AValue) { return QStringLiteral("'") + Bool2Char(AValue) + u'\''; }

}  // namespace

void RunExamsExempt(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("Testy wyboru w semestrze:"), QStringLiteral("Wymagane"),
                      QStringLiteral("Niewymagane")))
    return;
  // A semester prompt cancelled ends the operation without a word.
  const QString sem = TDidGroupOperation::HeaderSemester(ListSemester(AFrame));
  if (sem.isEmpty()) return;
  // The column stores an exemption, so the second answer, "not required", is the one that sets it.
  // In RunPrintoutsAllowed the first answer sets the flag.
  op.Report(op.SetSemesterHeaderValue(QStringLiteral("EXAM_EXEMPT"), SqlBool(choice == 1), sem), true);
}

// Serves the flag items listed in DidGroupOperationHandler, which differ only in column and texts.
// The first answer, AYes, has index 0 and stores true.
void RunStudentFlagChoice(TFrameDidStudentsList* AFrame, const QString& ACaption, const QString& AColumn,
                          const QString& APrompt, const QString& AYes, const QString& ANo) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  int choice = -1;
  if (!GetValueChoice(choice, APrompt, AYes, ANo)) return;
  op.Report(op.SetStudentsField(AColumn, Bool2Char(choice == 0)), true);
}

void RunSurveyStatus(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  // Only proves that the selection can be read before the user is asked; SetSemesterHeaderValue
  // reads the rows again when it writes.
  const std::unique_ptr<TDbTable> check = op.Selection(QStringLiteral("S.ID"), QStringLiteral("S.ALBUM"), kPreparing);
  if (!check) return op.Failed();
  // GetPluginParamValues is a replaceable hook and may be unset, so it is tested before the call.
  if (!GetPluginParamValues) return op.Failed();
  // The semesters without the zero entry; the survey mark is the header's
  // number 1 (filled) or 0, as the header editor and the list's filter read it.
  const TDictPairs sems = GroupOpsSemesters();
  QStringList names, keys;
  // The two lists must stay in step, since the dialog gets the shown names and the returned keys
  // as separate texts matched by position.
  for (const auto& [code, name] : sems) {
    names << name;
    keys << QString::number(code);
  }
  QString shown, results;
  // "||" parts the two fields and a line break parts the choices within one. The semester's
  // choices come first, then those of the survey.
  if (!GetPluginParamValues(QStringLiteral("Zmiana statusu wypełnienia ankiety"), QStringLiteral("Semestr||Ankieta"),
                            QStringLiteral("COMBOLIST||COMBOLIST"), CurrentSemester() + QStringLiteral("||1"),
                            QStringLiteral("||"),
                            names.join(QStringLiteral("\r\n")) + QStringLiteral("||Wypełniona\r\nNiewypełniona"),
                            keys.join(QStringLiteral("\r\n")) + QStringLiteral("||1\r\n0"), QStringLiteral("||"),
                            shown, results))
    return;
  // The answers come back in field order: "45||1" is semester 45 with the survey filled. Any mark
  // other than "1" is written as 0, and a semester that is no positive number ends in the failure
  // message.
  const QStringList v = results.split(QStringLiteral("||"));
  const int sem = v.value(0).trimmed().toInt();
  const QString mark = v.value(1).trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
  if (sem <= 0) return op.Failed();
  // Record by record: other universities' and other degree records sharing
  // an album keep their headers.
  op.Report(op.SetSemesterHeaderValue(QStringLiteral("SURVEY"), mark, QString::number(sem)), false);
}

void RunFinishDatesFromDiplomas(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  QStringList ids;
  // A failed read has already shown its message in Selection, and an empty selection has nothing
  // to write, so both end here.
  if (!op.SelectedIDs(ids) || ids.isEmpty()) return;
  const QString tables = QStringLiteral(
      "E_STUDENTS S LEFT JOIN E_DISSERTATION D ON (D.STUD_ID = S.ID) LEFT JOIN E_DISSERTATION_DATE DD ON (D.ID = "
      "DD.DISSERTATION_ID)");
  // A finish date before 1950 counts as empty, just like null. The conditions on DD also drop the
  // students for whom the left joins find no matching diploma date.
  const QString where = IDsCondition(ids, QStringLiteral("S.ID")) +
                        QStringLiteral(" and REC_KIND in (1,101) and DD.DATE_TYPE = 3 and (S.FINISH_DATE < "
                                       "'1950-01-01' or S.FINISH_DATE is null)");
  // Uses the same tables and condition as the read below, so the question announces what that read
  // is expected to return. A negative count means the query failed.
  const int count = SQL::Count(QStringLiteral("S.ID"), tables, where);
  if (count < 0) return op.Failed();
  if (!MsgQuestion(QStringLiteral("Czy chcesz wpisać daty dyplomowania do dat zakończenia studiów dla tych "
                                  "[b]zaznaczonych[/b] studentów, którzy mają pustą datę zakończenia?||||Operacja "
                                  "obejmie: %1 osób.")
                       .arg(count)))
    return;
  TDbTable rows(tables, QStringLiteral("S.ID, S.ALBUM, DD.DATE_VALUE"), QStringLiteral("S.ID"), where,
                QStringLiteral("S.ID"));
  rows.SetRowBuffer(200);
  if (!rows.ReadFromTable(QStringLiteral("Wczytywanie danych..."))) return op.Failed();
  if (rows.Count() == 0) {
    MsgError(QStringLiteral("Nie ma żadnych studentów dyplomowanych z pustą datą zakończenia."));
    return;
  }
  // The count is of the dates written; the students whose update failed
  // are named.
  int written = 0;
  QStringList failed;
  ProgressStart(QStringLiteral("Przepisywanie dat..."), false, rows.Count());
  // Each student has a date of their own, so the updates go one by one. A failure puts the album
  // on the failed list and the loop carries on with the next student.
  for (int r = 0; r < rows.Count(); ++r) {
    TUpdateInsertSQL set;
    bool put = true;
    // A date text that cannot be taken may throw; catching it here costs only this student and not
    // the run.
    try {
      set.PutDate_Str(QStringLiteral("FINISH_DATE"), rows.GetField(r, QStringLiteral("DATE_VALUE")).trimmed());
    } catch (const std::exception&) {
      put = false;
    }
    const QString id = QString::number(rows.GetField(r, QStringLiteral("ID")).trimmed().toInt());
    // Success needs more than zero changed rows, unlike the group updates that accept 0, because
    // here one particular student must have been written.
    if (put && set.IsFieldSet(QStringLiteral("FINISH_DATE")) &&
        set.UpdateCount(QStringLiteral("E_STUDENTS"), QStringLiteral("ID=") + id, tfWithFooter) > 0)
      ++written;
    else
      failed << rows.GetField(r, QStringLiteral("ALBUM")).trimmed();
    ProgressStep();
  }
  ProgressFinish();
  const QString done = QStringLiteral("Wpisano datę zakończenia dla [b]%1[/b] osób.").arg(written);
  if (failed.isEmpty()) MsgInfo(done);
  else
    MsgWarning(done + QStringLiteral("||Nie udało się wpisać daty dla [b]%1[/b] osób (albumy: %2).")
                          .arg(failed.size())
                          .arg(failed.join(QStringLiteral(", "))));
  AFrame->gStudents->Refresh();
}

void RunMarkAsArchival(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  if (!op.Confirm()) return;
  // Students marked 101 stay within reach of RunFinishDatesFromDiplomas, which accepts the kinds 1
  // and 101.
  op.Report(op.SetStudentsField(QStringLiteral("REC_KIND"), QStringLiteral("101")), true);
}

void RunPhotoStatus(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  QStringList ids;
  if (!op.SelectedIDs(ids)) return op.Failed();
  if (ids.isEmpty()) return;
  const auto p = TDialogDictCombo::GetParams(
      GroupOpsPhotoStatuses(),
      QStringLiteral("Status zdjęcia"), QStringLiteral("1"), QString());
  if (!p->isOK() || p->Key < 0) return;
  // Students without a photo keep their status.
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("PHOTO_STATUS"), int(p->Key));
  // The logged-in user's code, as the audit columns take it.
  set.Put(QStringLiteral("PHOTO_STATUS_USER_ID"), SQLUserCodeHook ? SQLUserCodeHook().toInt() : 0);
  set.PutDT(QStringLiteral("PHOTO_STATUS_TIME"), Now());
  // The count can be 0 when none of the selected students has a photo; that is still reported as
  // success, as only a negative count is a failure.
  op.Report(set.UpdateCount(QStringLiteral("E_STUDENTS"), IDsCondition(ids) + QStringLiteral(" and PHOTO_ID > 0"),
                            tfWithFooter) >= 0,
            false);
}

void RunCleanMeans(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  if (!GetPluginParamValues) return op.Failed();
  const QString no = Bool2Char(false), yes = Bool2Char(true);
  bool did = false, stip = false;
  // The window comes back until at least one box is ticked, and cancelling it is the only other
  // way out. The UPDATE further down therefore has at least one column to set.
  for (;;) {
    QString shown, results;
    if (!GetPluginParamValues(QStringLiteral("Wybierz średnie do usunięcia"), QStringLiteral("Dydaktyczna||Stypendialna"),
                              QStringLiteral("BOOL||BOOL"), no + QStringLiteral("||") + no, QStringLiteral("||"),
                              QStringLiteral("||"), QStringLiteral("||"), QStringLiteral("||"), shown, results))
      return;
    // The window's boxes answer with a flag character of either dialect.
    const QStringList v = results.split(QStringLiteral("||"));
    // Accepts the yes character of Bool2Char or "T", in either case.
    const auto checked = [&yes](const QString& AValue) {
      const QString t = AValue.trimmed();
      return t.compare(yes, Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    };
    did = checked(v.value(0));
    stip = checked(v.value(1));
    if (did || stip) break;
    MsgWarning(QStringLiteral("Proszę wybrać conajmniej jeden rodzaj średniej do usunięcia."));
  }
  QStringList ids;
  if (!op.SelectedIDs(ids)) return op.Failed();
  if (ids.isEmpty()) return;
  TUpdateInsertSQL set;
  // Only the ticked mean enters the SET list; the other keeps its value.
  if (did) set.Put(QStringLiteral("MEAN_DID"), 0);
  if (stip) set.Put(QStringLiteral("MEAN_STIP"), 0);
  // Report gets false for the refresh because the grid is refreshed on the next line whatever the
  // outcome.
  op.Report(set.UpdateCount(QStringLiteral("E_STUDENTS"), IDsCondition(ids), tfWithFooter) >= 0, false);
  AFrame->gStudents->Refresh();
}

void RunPrintoutsAllowed(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("Oznacz wybranych studentów jako:"),
                      QStringLiteral("Uprawnieni do pobierania kart zaliczeń"),
                      QStringLiteral("Nieuprawnieni do pobierania kart zaliczeń")))
    return;
  // The dialog for the semester opens only when the list shows no single one; an empty answer ends
  // the operation.
  const QString sem = TDidGroupOperation::HeaderSemester(ListSemester(AFrame));
  if (sem.isEmpty()) return;
  op.Report(op.SetSemesterHeaderValue(QStringLiteral("PRINTOUT_ALLOWED"), SqlBool(choice == 0), sem), true);
}

// Asks for the postponement flag and the date in one dialog, then writes them in two separate
// updates. If the second fails, the operation reports a failure although the flag has already been
// stored.
void RunDefenceDate(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  TCheckBoxDialogComponent postponed(QStringLiteral("DEFENCE_POSTPONED"));
  postponed.Caption = QStringLiteral("Przesunięta");
  postponed.State = true;
  TDateDialogComponent date(QStringLiteral("DEFENCE_DATE"));
  date.Caption = QStringLiteral("Data obrony");
  date.HasLabel = true;
  const TDateTime now = AP::Session().GetServerTime();
  // The server's clock gives the proposed date, and the local one steps in when the server returns
  // no time.
  date.InitailDate = now.Value() > 0 ? now : Now();
  const auto p = TDialogMultiType::GetParams(QStringLiteral("Czy zmodyfikować datę obrony?"), {&postponed, &date},
                                             QStringLiteral("Tak"), QStringLiteral("Nie"));
  if (!p->isOK) return;
  const QString flag = Bool2Char(p->GetCheckBoxParams(QStringLiteral("DEFENCE_POSTPONED")).Checked);
  const TDateTime day = p->GetDateParams(QStringLiteral("DEFENCE_DATE")).Date;
  // The date only after the postponement was written.
  bool ok = op.SetStudentsField(QStringLiteral("DEFENCE_POSTPONED"), flag);
  if (ok) {
    // A date without a value clears the column with NULL. A set one becomes a quoted literal such
    // as '2024-06-30', which is why it goes through SetStudentsColumns.
    const QString value = day.Value() > 0 ? QStringLiteral("'") + day.ToQDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\''
                                          : QStringLiteral("NULL");
    ok = op.SetStudentsColumns(QStringLiteral("DEFENCE_DATE = ") + value);
  }
  op.Report(ok, true);
}

// ---------------------------------------------------------------- groups

void RunGroupsEntry(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  const std::unique_ptr<TDbTable> t =
      op.Selection(QStringLiteral("S.ID"), QStringLiteral("S.NAME,S.FORENAME,S.ALBUM,S.UNV,S.BRANCH,S.FAC,S.DEGNO"));
  if (!t) return;
  QStringList groups;
  // All the questions come before BeginTransaction, so no transaction stays open while a dialog
  // waits for the user.
  if (!PickGroupCodes(groups) || groups.isEmpty() || t->Count() == 0) return;
  // "Nie dotyczy": a membership of no particular semester.
  TDictPairs sems = {{-1, QStringLiteral("Nie dotyczy")}};
  for (const auto& s : GroupOpsSemesters()) sems.push_back(s);
  const auto p = TDialogDictCombo::GetParams(sems, QStringLiteral("Semestr"), CurrentSemester(), QString());
  if (!p->isOK()) return;
  const QString sem = QString::number(p->Key);
  if (!SQL::BeginTransaction()) return;
  // One transaction: a failure or an abort leaves no membership of the run.
  ProgressStart(QStringLiteral("Dodawanie studentów do grup"), true, double(groups.size()) * t->Count());
  bool ok = true, aborted = false;
  for (int r = 0; r < t->Count() && ok && !aborted; ++r) {
    const QString unv = t->GetField(r, QStringLiteral("UNV")).trimmed(),
                  album = t->GetField(r, QStringLiteral("ALBUM")).trimmed(),
                  degno = t->GetField(r, QStringLiteral("DEGNO")).trimmed();
    // A break leaves only this inner loop; the outer loop stops through its own test of ok and
    // aborted.
    for (const QString& group : groups) {
      ok = AddStudentToGroup(unv, album, degno, group, sem, QString(), false, false);
      ProgressStep();
      if (!ok) break;
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
    }
  }
  ProgressFinish();
  // A failed commit turns ok to false, so the next line rolls back and Report shows the failure.
  // After an abort the commit is skipped, the work is rolled back and no message follows.
  if (ok && !aborted) ok = SQL::Commit();
  if (!ok || aborted) SQL::RollBack();
  if (aborted) return;
  op.Report(ok, true);
}

// ---------------------------------------------------------------- diploma operations

// Each student of the table without an operation of the semester gets one;
// how many did.
int DidGroupOpsAddDissertations(const TDbTable& t, int ASem, int AType);

// Asks for confirmation, the semester and the kind of operation before it reads the students. The
// last question is skipped when there is only one kind to choose from.
void RunAddDissertations(TFrameDidStudentsList* AFrame, const QString& ACaption) {
  const TDidGroupOperation op(AFrame->gStudents, ACaption);
  if (!MsgQuestion(QStringLiteral("Czy przenieść zaznaczonych studentów na listę dyplomowań?"))) return;
  const auto semester = TDialogDictCombo::GetDictionaryParams(QStringLiteral("DIC_SEM"), QStringLiteral("Semestr"),
                                                              CurrentSemester());
  if (!semester->isOK() || semester->AllSelected()) return;
  const TDictPairs types = GroupOpsDissertationTypes();
  if (types.empty()) return;
  int type = types.front().first;
  if (types.size() > 1) {
    const auto p = TDialogDictCombo::GetParams(types, QStringLiteral("Operacja"), QString(), QString());
    if (!p->isOK() || p->Key <= 0) return;
    type = p->Key;
  }
  // Besides the ID it reads the name, the forename and the study type, which the creation of each
  // operation needs.
  const std::unique_ptr<TDbTable> t = op.Selection(QStringLiteral("S.ID"), QStringLiteral("S.NAME, S.FORENAME, S.STYP"),
                                                   QStringLiteral("Odczyt danych"));
  if (!t) return;
  // An exception ends the adding; its text is shown and then the general failure message. The
  // refresh below runs in either case, since some students may have been added before the
  // exception.
  try {
    const int added = DidGroupOpsAddDissertations(*t, semester->Key, type);
    QString text = QStringLiteral("Przeniesiono na listę dyplomowań studentów: %1 z %2.").arg(added).arg(t->Count());
    // With 10 students selected, of whom 3 already have an operation in the semester, the text
    // says 7 of 10 and adds this note.
    if (added < t->Count())
      text += QStringLiteral("||Pozostali mają już dyplomowanie w wybranym semestrze.");
    MsgInfo(text);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
    op.Failed();
  }
  AFrame->gStudents->Refresh();
}

int DidGroupOpsAddDissertations(const TDbTable& t, int ASem, int AType) {
  int added = 0;
  for (int r = 0; r < t.Count(); ++r) {
    const int id = t.GetField(r, QStringLiteral("ID")).trimmed().toInt();
    // The semester the operation is made for decides whether the student
    // has one already.
    const int present = SQL::Count(QStringLiteral("D.ID"), QStringLiteral("E_DISSERTATION D"),
                                   QStringLiteral("D.STUD_ID = %1 and D.SEM = %2").arg(id).arg(ASem));
    // The query looks at the student and the semester but not at the type, so an operation of
    // another type also blocks a new one. A repeated run for the same semester adds no second
    // entry.
    if (present != 0) continue;
    GroupOpsCreateDissertation(id, t.GetField(r, QStringLiteral("NAME")).trimmed(),
                               t.GetField(r, QStringLiteral("FORENAME")).trimmed(),
                               t.GetField(r, QStringLiteral("STYP")).trimmed().toInt(), ASem, AType);
    ++added;
  }
  return added;
}

// ---------------------------------------------------------------- registry operations

void RunRegistryOperation(TFrameDidStudentsList* AFrame, int ACode) {
  TLigGrid* g = AFrame->gStudents;
  // The student comes from the grid's current row, so there must be one loaded.
  if (g->CachedRowsCurrent() <= 0) return;
  auto* w = Make<TfrmEwidencjaMonits>(AFrame);
  // The window has to know its action and the student's key before ReadFromTable is called.
  w->ActionCD = ACode;
  w->StudentID = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  w->Unv = g->GetCurrentRowCell(QStringLiteral("UNV")).trimmed();
  w->Album = g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
  w->DegNo = g->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed();
  w->Promotor.clear();
  w->InvokedByTrigger = false;
  // If the read fails the window is never shown. The result is kept in ok because the window is
  // freed before it is used.
  const bool ok = w->ReadFromTable(nullptr) && w->ShowModal() == mrOk;
  w->Free();
  if (ok) g->Refresh();
}

// Shows or hides menu items to suit the school and the current student. It depends on the grid's
// current row, so the result holds only for that student.
void FitRegistryOperations(TFrameDidStudentsList* AFrame) {
  // The defence dates are the VQZ academy's.
  if (TMenuItem* defence = AFrame->FindFunctionsItem(QStringLiteral("mniSetDataAndPostponeDefence")))
    defence->SetVisible(SchoolIsVariant2());
  TMenuItem* menu = AFrame->mniFunctionEwdActions;
  if (!menu) return;
  const bool vqz = TASettings() && TASettings()->SchoolName.contains(QLatin1String("VQZ"), Qt::CaseInsensitive);
  // Without a current row the study type is 0, which matches neither rule below, and the items
  // stay visible.
  const int styp = AFrame->gStudents->CachedRowsCurrent() > 0
                       ? AFrame->gStudents->GetCurrentRowCell(QStringLiteral("STYP")).trimmed().toInt()
                       : 0;
  for (int i = 0; i < menu->Count(); ++i) {
    TMenuItem* mi = menu->Items(i);
    if (mi->IsLine()) continue;
    bool shown = true;
    if (vqz) {
      const int code = mi->Tag;
      // The item's Tag is its operation code. For study type 4 the codes 1, 24, 25 and 26
      // disappear, for type 3 the codes 23 and 24, so 24 is hidden for both.
      if (styp == 4 && (code == 1 || code == 24 || code == 25 || code == 26)) shown = false;
      if (styp == 3 && (code == 23 || code == 24)) shown = false;
    }
    // Set for the shown items too, so that one hidden for the previous student comes back.
    mi->SetVisible(shown);
  }
}

// ---------------------------------------------------------------- the menu

bool AskExamVector(TStudyVector& AVector, int& ASemester, int& ASemno) {
  const std::unique_ptr<TExamCardParams> p = TDialogChooseExamVector::GetParams();
  if (!p || p->ModalResult != mrOk) return false;
  AVector = p->vector;
  ASemester = p->semester;
  ASemno = p->semno;
  return true;
}

// Gives the function to run for a menu item, or an empty one for an unknown name, which the caller
// must test before calling. The maps are built once, on the first call. A new operation with the
// usual two parameters needs only an entry in runs, and a new yes/no column of the student record
// only one in flags.
std::function<void()> DidGroupOperationHandler(TFrameDidStudentsList* AFrame, const QString& AItemName) {
  using TRun = void (*)(TFrameDidStudentsList*, const QString&);
  static const std::map<QString, TRun> runs = {
      {QStringLiteral("mniExamsExempt"), &RunExamsExempt},
      {QStringLiteral("mniWpisywanieDoGrup"), &RunGroupsEntry},
      {QStringLiteral("mniAddDissertation"), &RunAddDissertations},
      {QStringLiteral("mnieMakrSurveyDone"), &RunSurveyStatus},
      {QStringLiteral("mniCopyThesisDate"), &RunFinishDatesFromDiplomas},
      {QStringLiteral("mniMarkAsArchival"), &RunMarkAsArchival},
      {QStringLiteral("mniPhotoStatus"), &RunPhotoStatus},
      {QStringLiteral("mniCleanMean"), &RunCleanMeans},
      {QStringLiteral("mniPrintoutsAllowed"), &RunPrintoutsAllowed},
      {QStringLiteral("mniSetDataAndPostponeDefence"), &RunDefenceDate},
      {QStringLiteral("mniCloseMajor"), &RunCloseMajor},
      {QStringLiteral("mniChangeMajor"), &RunChangeMajor},
  };
  struct TFlag {
    const char *Column, *Prompt, *Yes, *No;
  };
  static const std::map<QString, TFlag> flags = {
      {QStringLiteral("mniGraduateSurvey"),
       {"GRADUATE_SURVEY", "Oznacz ankietę wybranych studenów jako:", "Wypełnioną", "Niewypełnioną"}},
      {QStringLiteral("mniGroupCanProccessPersonalData"),
       {"CAN_PROC_PERSONAL_DATA", "Określ zgodę na przetwarzanie danych osobowych:", "Wyrażono zgodę",
        "Nie wyrażono zgody"}},
      {QStringLiteral("mniSELSAllowed"),
       {"SELS_ALLOWED", "Oznacz wybranych studentów jako:", "Uprawnieni do ELS", "Nieuprawnieni do ELS"}},
      {QStringLiteral("mniGroupBHPTraining"),
       {"BHP_TRAINING", "Określ status szkolenia BHP:", "Przeprowadzono szkolenie BHP",
        "Nie przeprowadzono szkolenia BHP"}},
  };
  // Looks the caption up when the item is clicked, not when the handler is made, and falls back to
  // the item's name. It captures by value because the handler outlives this call.
  const auto caption = [AFrame, AItemName] {
    TMenuItem* mi = AFrame->FindFunctionsItem(AItemName);
    return mi ? QString(mi->Caption()) : AItemName;
  };
  if (AItemName == QLatin1String("mniGrupowaZmiana")) return [AFrame] { mniGrupowaZmianaClick(AFrame); };
  if (AItemName == QLatin1String("mniMoveCourses2") || AItemName == QLatin1String("mniMoveCourses")) {
    // Both items share one function: the name ending in 2 passes move as true, the other as false.
    const bool move = AItemName == QLatin1String("mniMoveCourses2");
    return [AFrame, move, caption] { RunMoveCourses(AFrame, caption(), move); };
  }
  if (const auto r = runs.find(AItemName); r != runs.end()) {
    const TRun run = r->second;
    return [AFrame, run, caption] { run(AFrame, caption()); };
  }
  if (const auto f = flags.find(AItemName); f != flags.end()) {
    // Copying the entry copies only pointers to string literals, which stay valid for as long as
    // the handler may be kept.
    const TFlag flag = f->second;
    return [AFrame, flag, caption] {
      // The column name is plain ASCII, while the prompts hold Polish letters and must be read as
      // UTF-8.
      RunStudentFlagChoice(AFrame, caption(), QString::fromLatin1(flag.Column), QString::fromUtf8(flag.Prompt),
                           QString::fromUtf8(flag.Yes), QString::fromUtf8(flag.No));
    };
  }
  return {};
}

// Lets the user pick study frames and returns their codes joined by commas, for instance "R1,R2",
// as both the shown text and the keys. On a cancel or when no code is found, the two strings keep
// what the caller put there.
void opfFrameHandlePickList(TFrameDidStudentsList* AFrame, QString& AText, QString& AKeys) {
  auto* pick = Make<TfrmPickListFrame>(AFrame);
  QStringList codes;
  if (pick->ShowModal(true) == mrOk && pick->Choosen) {
    // The codes are read by the condition the window leaves behind, so this must happen before the
    // window is freed.
    TRows rows;
    if (TOOL_SelectRows(QStringLiteral("ID01970021"), QStringLiteral("CODE"), QStringLiteral("D_FRMHEAD"),
                        pick->SelectionWhere, QStringLiteral("CODE"), rows))
      for (const QStringList& r : rows) codes << r.value(0).trimmed();
  }
  pick->Free();
  if (codes.isEmpty()) return;
  AText = codes.join(u',');
  AKeys = AText;
}
