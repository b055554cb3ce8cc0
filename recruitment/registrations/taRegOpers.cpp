/*
 * Runs the group operations on the candidates and preferences chosen in the registrations grid:
 * flags, exam times, photo status, numbering, messages, passwords, exports and a statistic.
 * AttachRegOperations ties the window's menu items and buttons to click functions. A typical click
 * reads the chosen rows into a table through RegSelection, asks the user, hands plain key lists to
 * a worker function that cleans them and writes to the database, and then refreshes the grid. The
 * messaging hooks have to be set before AttachRegOperations runs, because it enables the matching
 * items and buttons by testing them at that moment.
 */
#include "recruitment/registrations/taRegOpers.h"

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menus.h"
#include "recruitment/candidate/taRegExamMarkAE.h"
#include "recruitment/registrations/taRegCommon.h"
#include "recruitment/registrations/taRegImportForms.h"
#include "recruitment/registrations/taRegList.h"
#include "recruitment/window/taEnrGroupShared.h"
#include "recruitment/statistics/taStatistics.h"
#include "security/taGeneratePassword.h"
#include "shell/settings/taSettings.h"
#include "platform/ui/Dialogs.h"
#include <map>
#include "recruitment/scoring/taRegCandidatesMover.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "students/numbering/Tools.Common.h"

namespace {

const QString kOperation = QStringLiteral("Przygotowywanie danych.");

// Whole numbers only go into a list of keys.
QStringList Numbers(const QStringList& AValues) {
  // Each value is parsed and written out again, so different spellings of one number collapse and
  // anything else is silently dropped: " 7", "007" and "x" give just "7". The result can stand in
  // SQL without quotes.
  QStringList out;
  for (const QString& v : AValues) {
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    if (ok && !out.contains(QString::number(n))) out << QString::number(n);
  }
  return out;
}

// Registration numbers as quoted literals, each once.
QStringList RegNos(const QStringList& AValues) {
  // The values come back cleaned but bare. The quotes are added later, by InOf through its AQuote
  // argument or by RegQuoted, so adding them here would double them.
  QStringList out;
  for (const QString& v : AValues) {
    const QString t = RegClean(v);
    if (!t.isEmpty() && !out.contains(t)) out << t;
  }
  return out;
}

// AQuote is "'" for registration numbers, which are text, and a null string for numeric IDs. Most
// callers refuse an empty list before coming here; RegSetExamTimes tests the returned condition
// instead.
QString InOf(const QString& AField, const QStringList& AValues, const QString& AQuote) {
  QString in;
  TOOL_MakeInCondition(AField, AValues, AQuote, in);
  return in;
}

// AField counts from 1, the key columns of the query first and the other fields after them. The
// table is rewound at the start and left at its end, so several columns can be taken one after
// another. Empty and repeated values are kept; Numbers or RegNos remove them later.
QStringList ColumnOf(TDbTable& ATable, int AField) {
  QStringList out;
  for (ATable.First(); !ATable.Eof(); ATable.NextRow()) out << ATable.GetFieldCurRec(AField).trimmed();
  return out;
}

// The first text of a row must have its menu item's component name, since AttachRegOperations
// looks the item up by it and RegMarkKind finds the row by it. The key column decides the reach:
// REGNO rows change the candidate, ID rows change single preferences. Of the two option texts the
// first sets the column to true and the second to false, so for ACCOUNT_ACTIVE unlocking has to
// come first.
const TRegMarkKind kMarkKinds[] = {
    {"mniBlockMarks", "REG_CANDIDATE", "REGNO", "BLOCK_MARKS", "Zablokuj oceny", "Odblokuj oceny"},
    {"mniDeactivateActivate", "REG_CANDIDATE", "REGNO", "ACCOUNT_ACTIVE", "Odblokuj konto", "Zablokuj konto"},
    {"mniGrupoweZweryfik", "REG_PREFERENCE", "ID", "VERIFIED", "Oznacz jako zweryfikowanych", "Oznacz jako NIEzweryfikowanych"},
    {"mniGrupoweSkasowani", "REG_PREFERENCE", "ID", "DELETED", "Oznacz jako skasowanych", "Oznacz jako NIEskasowanych"},
    {"mniGrupoweDokumenty", "REG_PREFERENCE", "ID", "FORM_RECEIVED", "Oznacz jako oddano dokumenty",
     "Oznacz jako NIEoddano dokumentów"},
    {"mniGrupoweMoved", "REG_PREFERENCE", "ID", "MOVED_TO_ENR", "Oznacz jako przeniesionych do rekrutacji",
     "Oznacz jako NIEprzeniesionych do rekrutacji"},
};

}  // namespace

// Null means there is nothing to work on: no grid, no selected or current row, or a current row
// without an ID. Callers must test for it before using the table. The columns of AKeys come first
// in the result, those of AFields follow, and callers read them by that position.
std::unique_ptr<TDbTable> RegSelection(TLigGrid* AGrid, const QString& AKeys, const QString& AFields, const QString& AOrder,
                                       bool ADistinct) {
  if (!AGrid) return nullptr;
  // With nothing selected the current row stands for the selection.
  QString added;
  // The current row is really added to the grid's selection, because SelectionTable works from the
  // grid. CachedRowsCurrent keeps an empty grid from being asked for a cell.
  if (!AGrid->IsAnyRowSelected() && AGrid->CachedRowsCurrent() > 0) {
    added = AGrid->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    if (added.isEmpty()) return nullptr;
    AGrid->SelectedRows->Add(added);
  }
  // The guard runs after the return expression has been evaluated, so SelectionTable still sees
  // the added row. Clearing the whole selection loses nothing of the user's: a row is added only
  // when none was selected.
  const auto restore = qScopeGuard([&] {
    if (!added.isEmpty()) AGrid->SelectedRows->Clear();
  });
  if (!AGrid->IsAnyRowSelected()) return nullptr;
  return SelectionTable(AGrid, AKeys, AFields, kOperation, AOrder, ADistinct ? drmDistinct : drmNormal, QString());
}

// The pointer leads into the constant table above, so it stays valid and must not be freed. An
// item that is not in the table gives null.
const TRegMarkKind* RegMarkKind(const QString& AItem) {
  for (const TRegMarkKind& k : kMarkKinds)
    if (AItem == QLatin1String(k.Item)) return &k;
  return nullptr;
}

// Works in two transactions: the flag itself, then, for two of the columns, the summary flags of
// the candidates. AKeys are registration numbers or preference IDs as the kind's key demands,
// while ARegNos are needed only for the summaries.
bool RegGroupMark(const TRegMarkKind& AKind, const QStringList& AKeys, const QStringList& ARegNos, bool AValue,
                  const QString& AOperation) {
  // Going through QByteArray compares the text, not the addresses of two C strings.
  const bool byRegNo = QByteArray(AKind.Key) == "REGNO";
  const QStringList keys = byRegNo ? RegNos(AKeys) : Numbers(AKeys);
  // Without one usable key the function leaves before opening a transaction and shows no message.
  if (keys.isEmpty()) return false;
  const QString table = QLatin1String(AKind.Table);
  // 4.
  if (!SQL::BeginTransaction()) {
    MsgError(RegProblem(AOperation));
    return false;
  }
  // Commit is tried only when the update succeeded; a failure of either ends in the same rollback
  // and message.
  if (!UPDATE_1(table, QLatin1String(AKind.Column), Bool2Char(AValue),
                InOf(QLatin1String(AKind.Key), keys, byRegNo ? QStringLiteral("'") : QString())) ||
      !SQL::Commit()) {
    SQL::RollBack();
    MsgError(RegProblem(AOperation));
    return false;
  }
  // 5. The candidates' summary flags; a failure is reported too.
  const QByteArray column(AKind.Column);
  // The other columns have no summary on the candidate, so for them the work ends here. The flag
  // is already committed at this point, and the counts below therefore include it; a later false
  // concerns the summaries alone.
  if (column != "VERIFIED" && column != "FORM_RECEIVED") return true;
  if (!SQL::BeginTransaction()) {
    MsgError(RegProblem(AOperation));
    return false;
  }
  bool ok = true;
  // RegNos makes each candidate appear once, however many of his preferences were selected. Both
  // summaries are recomputed whichever column was changed. A summary holds while at least one
  // preference has the flag: with two verified preferences and one of them unmarked, the count is
  // 1 and IS_VERIFIED stays true.
  for (const QString& regno : RegNos(ARegNos)) {
    TUpdateInsertSQL b;
    b.Put(QStringLiteral("IS_VERIFIED"), Bool2Char(TOOL_CountCandidatePreferences(QStringLiteral("VERIFIED"), regno) > 0));
    b.Put(QStringLiteral("IS_FORM_RECEIVED"), Bool2Char(TOOL_CountCandidatePreferences(QStringLiteral("FORM_RECEIVED"), regno) > 0));
    if (!b.Update(QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO = ") + RegQuoted(regno), tfWithFooter)) {
      // The first failure ends the loop, and the rollback below withdraws the summaries already
      // written for earlier candidates.
      ok = false;
      break;
    }
  }
  if (!ok || !SQL::Commit()) {
    SQL::RollBack();
    MsgError(RegProblem(AOperation));
    return false;
  }
  return true;
}

// Collects IDs, registration numbers and warning counts in one pass, asks the user, and leaves the
// writing to RegGroupMark. That function reports its own failures, so this one adds only the
// success message.
void RegGroupMarkClick(TLigGrid* AGrid, const QString& AItem, const QString& AOperation) {
  const TRegMarkKind* kind = RegMarkKind(AItem);
  if (!kind) return;
  // 1.
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("PREF.ID, TO_PAY, PAID, FORM_RECEIVED"),
                                             QStringLiteral("CAND.REGNO, MAJOR.FAC"), QStringLiteral("PREF.ID, TO_PAY, PAID, FORM_RECEIVED"));
  if (!t) {
    MsgError(RegProblem(AOperation));
    return;
  }
  // Both key lists are filled because the kind decides later which one is the key, and the
  // registration numbers are needed for the summaries in either case. Columns 1 to 4 are the key
  // columns in their order, and 5 is CAND.REGNO.
  QStringList ids, regnos;
  int unpaid = 0, noForms = 0;
  for (t->First(); !t->Eof(); t->NextRow()) {
    ids << t->GetFieldCurRec(1).trimmed();
    regnos << t->GetFieldCurRec(5).trimmed();
    // The margin absorbs rounding in the amounts. With 85 to pay and 50 paid the difference of 35
    // counts as unpaid; 85 and 85 does not, nor does an overpayment, whose difference is negative.
    if (RegAmount(t->GetFieldCurRec(2)) - RegAmount(t->GetFieldCurRec(3)) > 0.0001) ++unpaid;
    if (!RegFlag(t->GetFieldCurRec(4))) ++noForms;
  }
  if (ids.isEmpty()) return;
  // 3.
  if (QByteArray(kind->Column) == "VERIFIED" && (unpaid > 0 || noForms > 0) &&
      !MsgQuestion(QStringLiteral("Wybrano kandydatów bez opłat lub dokumentów.||[b]Brak całkowitej opłaty:[/b] %1 ||[b]Brak "
                                  "dokumentów:[/b] %2.")
                       .arg(unpaid)
                       .arg(noForms) +
                   QStringLiteral("||||") + QStringLiteral("Czy kontynuować operację?")))
    return;
  // 2.
  int choice = -1;
  // The choice is the index of the option: 0 becomes true in the RegGroupMark call below, 1
  // becomes false. The start value of -1 makes an answer without a choice end the operation.
  if (!GetValueChoice(choice, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(ids.size()) + QStringLiteral(" Wybierz operację:"),
                      QString::fromUtf8(kind->Option1), QString::fromUtf8(kind->Option2)) ||
      choice < 0)
    return;
  const bool byRegNo = QByteArray(kind->Key) == "REGNO";
  if (!RegGroupMark(*kind, byRegNo ? regnos : ids, regnos, choice == 0, AOperation)) return;
  MsgInfo(RegSuccess(AOperation));
  AGrid->Refresh();
}

// With APerPreference only the listed preferences get the time; otherwise the condition is on
// CAND_REGNO, and so every preference of the listed candidates gets it, also those that were not
// selected. An empty time, or one that IsNULLStr accepts, clears the column.
bool RegSetExamTimes(const QStringList& APrefIDs, const QStringList& ARegNos, bool APerPreference, const QString& ATime) {
  const QString where = APerPreference ? InOf(QStringLiteral("ID"), Numbers(APrefIDs), QString())
                                       : InOf(QStringLiteral("CAND_REGNO"), RegNos(ARegNos), QStringLiteral("'"));
  if (where.isEmpty()) return false;
  QString value = QStringLiteral("NULL");
  if (!IsNULLStr(ATime.trimmed()) && !ATime.trimmed().isEmpty()) {
    const QString t = ATime.trimmed();
    // The text is split at its first blank: what stands before it is the date and the rest the
    // hour. With no blank the whole text is the date and the hour becomes 00:00.
    const int blank = t.indexOf(u' ');
    try {
      value = blank < 0 ? SQLDateTimeStr(t, QStringLiteral("00:00")) : SQLDateTimeStr(t.left(blank), t.mid(blank + 1));
    } catch (const std::exception&) {
      // A time that cannot be converted ends here, before any row is touched.
      return false;
    }
  }
  return UPDATE_1(QStringLiteral("REG_PREFERENCE"), QStringLiteral("EXAM_TIME"), value, where, true, false, value != QLatin1String("NULL"));
}

void RegExamTimesClick(TLigGrid* AGrid) {
  QString time;
  if (!GetValueDateAndHour(time, QStringLiteral("Proszę podać termin egzaminu sprawnościowego do wpisania zaznaczonym osobom."),
                           TFunctions::GetServerTime()))
    return;
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("PREF.ID"), QStringLiteral("PREF.CAND_REGNO, MAJOR.FAC"),
                                             QStringLiteral("PREF.ID"));
  if (!t) return;
  // Both lists are passed and the school variant picks the one that counts: preference IDs for
  // variant 2, registration numbers for the others.
  RegSetExamTimes(ColumnOf(*t, 1), ColumnOf(*t, 2), SchoolIsVariant2(), time);
  AGrid->Refresh();
}

bool RegChangeRecruitment(const QStringList& APrefIDs, int ARecruitment) {
  // Numbers leaves whole numbers only, which is why the IN list below can be joined without
  // quotes.
  const QStringList ids = Numbers(APrefIDs);
  if (ids.isEmpty()) return false;
  return UPDATE_1Int(QStringLiteral("REG_PREFERENCE"), QStringLiteral("ENR_RECR"), ARecruitment,
                     QStringLiteral("ID IN (") + ids.join(u',') + u')', true);
}

// A missing selection is reported as a problem, while cancelling the dictionary leaves quietly.
// The grid is refreshed only after a successful update, so the selection and view stay as they
// were otherwise.
void RegRecruitmentChangeClick(TLigGrid* AGrid, const QString& AOperation) {
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("PREF.ID"), QStringLiteral("CAND.REGNO, PREF.ENR_RECR"),
                                             QStringLiteral("PREF.ID"));
  if (!t) {
    MsgError(RegProblem(AOperation));
    return;
  }
  const QStringList ids = ColumnOf(*t, 1);
  if (ids.isEmpty()) return;
  QString key;
  if (!GetValueDictionary(key, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(ids.size()) + QStringLiteral(" Wybierz operację:"),
                          QStringLiteral("DIC_RECRUITMENT")))
    return;
  if (RegChangeRecruitment(ids, key.trimmed().toInt())) {
    MsgInfo(RegSuccess(AOperation));
    AGrid->Refresh();
  } else {
    MsgError(RegProblem(AOperation));
  }
}

// The status belongs to the candidate, not to the preference, so the condition is on REGNO and the
// IDs of the grid rows play no part.
bool RegSetPhotoStatus(const QStringList& ARegNos, int AStatus) {
  const QStringList regnos = RegNos(ARegNos);
  if (regnos.isEmpty()) return false;
  return SetPhotoStatus(QStringLiteral("REG_CANDIDATE"), InOf(QStringLiteral("REGNO"), regnos, QStringLiteral("'")), AStatus);
}

void RegPhotoStatusClick(TLigGrid* AGrid, const QString& AOperation) {
  // The read is distinct on the registration number, because the grid has a row per preference and
  // a candidate selected three times should be handled once.
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("CAND.REGNO"), QString(), QStringLiteral("CAND.REGNO"), true);
  if (!t) {
    MsgError(RegProblem(AOperation));
    return;
  }
  const QStringList regnos = ColumnOf(*t, 1);
  if (regnos.isEmpty()) return;
  int status = 1;
  if (!ChoosePhotoStatus(status)) return;
  if (RegSetPhotoStatus(regnos, status)) {
    MsgInfo(RegSuccess(AOperation));
    AGrid->Refresh();
  } else {
    MsgError(RegProblem(AOperation));
  }
}

// Returns 0 when no registration number is usable. Otherwise the result is that of GiveCemNumbers,
// which RegCemNumbersClick takes as a count unless it is negative.
int RegGiveCemNumbers(const QStringList& ARegNos, int AFirst, bool AOverwrite) {
  const QStringList regnos = RegNos(ARegNos);
  if (regnos.isEmpty()) return 0;
  return GiveCemNumbers(QStringLiteral("ID13174010"), QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO"), true,
                        InOf(QStringLiteral("REGNO"), regnos, QStringLiteral("'")), AFirst, AOverwrite);
}

// The first number and the overwrite choice are asked before the selection is read, and a last
// question comes before anything is written. Refusing any of them changes nothing.
void RegCemNumbersClick(TLigGrid* AGrid) {
  int first = 1;
  bool overwrite = false;
  if (!AskCemNumbering(first, overwrite)) return;
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("CAND.REGNO"), QString(), QStringLiteral("CAND.REGNO"), true);
  if (!t) return;
  if (!MsgQuestion(QStringLiteral("Czy nadać kandydatom numery CEM?"))) return;
  const int count = RegGiveCemNumbers(ColumnOf(*t, 1), first, overwrite);
  // A negative count ends the operation without a report; zero is still reported as a count.
  if (count < 0) return;
  ReportCemNumbers(count, first);
  AGrid->Refresh();
}

// Serves both the menu item and the btnPy button. The IDs are copied out of the table first, so
// the move does not depend on the grid's selection, which is cleared at the end.
void RegMoveClick(TLigGrid* AGrid) {
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("PREF.ID"), QString(), QStringLiteral("PREF.ID"));
  if (!t) return;
  const QStringList ids = ColumnOf(*t, 1);
  if (ids.isEmpty()) return;
  TRegPythonScripts mover;
  mover.MoveCandidates(ids);
  AGrid->Refresh();
  AGrid->SelectedRows->Clear();
  // The selection is cleared after the refresh, so the grid has to be painted again or the rows
  // could still look selected.
  AGrid->Invalidate();
}

// Expects the column order of RegPortalMessageClick: preference ID, registration number, surname,
// forename, sex. Null means that RecipientsWithinLimit refused the table; an empty list is
// possible when no row qualifies.
std::unique_ptr<Messaging::TRecipientList> RegRecipients(TDbTable& ATable, int ALimit) {
  if (!RecipientsWithinLimit(ATable, ALimit)) return nullptr;
  auto list = std::make_unique<Messaging::TRecipientList>();
  for (ATable.First(); !ATable.Eof(); ATable.NextRow()) {
    Messaging::TRecipient r;
    r.FNumber = ATable.GetFieldCurRec(2).trimmed();
    r.FUserID = r.FNumber.toInt();
    r.FName = StrAsSurname(RegClean(ATable.GetFieldCurRec(3)));
    r.FForename = StrAsSurname(RegClean(ATable.GetFieldCurRec(4)));
    r.FTitle = int(SexFromChar(RegClean(ATable.GetFieldCurRec(5))));
    r.FType = 3;
    // A row is left out only when both names are empty; one of them is enough. The table has a row
    // per preference, so Contains keeps a candidate with several from being added again. The test
    // must come before Add, which takes the record by move.
    if (r.FName.isEmpty() && r.FForename.isEmpty()) continue;
    if (list->Contains(r)) continue;
    list->Add(std::move(r));
  }
  return list;
}

void RegPortalMessageClick(TLigGrid* AGrid) {
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("PREF.ID"), QStringLiteral("CAND.REGNO, CAND.NAME, CAND.FORENAME, CAND.SEX"),
                                             QStringLiteral("PREF.ID"));
  if (!t) return;
  std::unique_ptr<Messaging::TRecipientList> list = RegRecipients(*t, RegPortalMessageLimit);
  // The list is null over the limit and the hook is empty until installed, so both are tested;
  // calling an empty std::function would throw.
  if (list && RegPortalMessageHook) RegPortalMessageHook(*list);
}

// The aliases give the columns fixed names for the receiver of the table, whatever they are called
// in the database. The placeholder becomes the constant column "6 as WHO". Reading distinct gives
// a candidate one row even when several of his preferences are selected.
std::unique_ptr<TDbTable> RegSmsTable(TLigGrid* AGrid) {
  return RegSelection(AGrid, QStringLiteral("CAND.REGNO as WHO_ID"),
                      QStringLiteral("CAND.EMAIL as EMAIL, CAND.MOBILE_PHONE_NO as MOBILE, CAND.REGNO as IDFIELD,"
                                     "CAND.NAME as NAME, CAND.FORENAME as FORENAME , %1 as WHO")
                          .arg(6),
                      QStringLiteral("CAND.REGNO"), true);
}

void RegSmsClick(TLigGrid* AGrid) {
  if (!RegSmsHook) return;
  std::unique_ptr<TDbTable> t = RegSmsTable(AGrid);
  if (t) RegSmsHook(*t);
}

// The window is handed over beside the table because it implements IMessageHandling, whose
// operations the mail manager uses. The three texts name columns of the query above, so they have
// to change together with it.
void RegEMailClick(TfrmRegList* AList) {
  std::unique_ptr<TDbTable> t =
      RegSelection(AList->gRegList, QStringLiteral("CAND.REGNO"), QStringLiteral("NAME, FORENAME, EMAIL, %1 as WHO").arg(6),
                   QStringLiteral("CAND.REGNO"), true);
  if (!t || !RegMailManagerHook) return;
  RegMailManagerHook(AList, *t, QStringLiteral("NAME, FORENAME, CAND.REGNO"), QStringLiteral("EMAIL"), QStringLiteral("CAND.REGNO"));
}

// Call it once the grid, the menus and the buttons exist, as the buttons are used without a null
// test. The handlers keep plain pointers to the window and its grid and must not outlive them.
void AttachRegOperations(TfrmRegList* AList) {
  if (!AList) return;
  TLigGrid* g = AList->gRegList;
  // Finds a menu item by its component name, enables it and sets its click. An item the window
  // does not have is skipped, so a shorter menu does no harm. The caption without its "&" shortcut
  // mark is stored once, here, and names the operation in later messages; a caption changed
  // afterwards is not picked up.
  const auto item = [AList](const char* AName, std::function<void(const QString&)> ARun) {
    auto* mi = dynamic_cast<TMenuItem*>(AList->FindComponent(QString::fromLatin1(AName)));
    if (!mi) return;
    mi->SetEnabled(true);
    const QString operation = QString(mi->Caption()).remove(u'&');
    mi->OnClick = [ARun = std::move(ARun), operation](TObject*) { ARun(operation); };
  };
  item("mniMoveToTarvoCand", [g](const QString&) { RegMoveClick(g); });
  for (const TRegMarkKind& k : kMarkKinds) {
    // Every handler keeps its own copy of the name and looks the kind up again when clicked.
    const QString name = QLatin1String(k.Item);
    item(k.Item, [g, name](const QString& AOperation) { RegGroupMarkClick(g, name, AOperation); });
  }
  item("mniGroupRecruitmentChange", [g](const QString& AOperation) { RegRecruitmentChangeClick(g, AOperation); });
  item("mniGrupWpisTerminow", [g](const QString&) { RegExamTimesClick(g); });
  item("mniPhotoStatus", [g](const QString& AOperation) { RegPhotoStatusClick(g, AOperation); });
  item("mniGroupCEMAdd", [g](const QString&) { RegCemNumbersClick(g); });
  item("mniGrupoweDodaniePrzedm", [g](const QString&) {
    std::unique_ptr<TDbTable> t = RegSelection(g, QStringLiteral("PREF.ID"), QStringLiteral("PREF.CAND_REGNO, GCSE_TYPE"),
                                               QStringLiteral("PREF.ID"));
    if (t) ShowRegMarkAEGroup(t.get(), epmRegMulti);
    g->Refresh();
  });
  item("mniCEMImport", [g](const QString&) {
    ShowEnrImportCEM(imRegList, TOOL_GridSelectionWhere(g));
    g->Refresh();
  });
  item("mniKREM_Import", [g](const QString&) {
    if (ImportKREMResults(QString())) g->Refresh();
  });
  item("mniCheckPointsKREM", [g](const QString&) {
    std::unique_ptr<TDbTable> t = RegSelection(g, QStringLiteral("CAND.REGNO"), QString(), QStringLiteral("CAND.REGNO"), true);
    if (!t) return;
    // The condition is built only from numbers that survive cleaning; with none left the window is
    // not opened.
    const QStringList regnos = RegNos(ColumnOf(*t, 1));
    if (!regnos.isEmpty()) ShowCheckPointsKREM(InOf(QStringLiteral("CAND.REGNO"), regnos, QStringLiteral("'")), cpmReg);
  });
  item("mniExpPESEL_KREM", [g](const QString&) {
    TSaveDialog d(nullptr);
    d.Filter = QStringLiteral("Pliki tekstowe (*.txt)|*.txt");
    d.DefaultExt = QStringLiteral("txt");
    if (d.Execute()) RegExportPesels(g, d.FileName);
  });
  item("mniRenewPass", [g](const QString&) { RegRenewPasswordsClick(g); });
  item("mniRenewPassFromEmail", [](const QString&) { RegPasswordFromEmailClick(); });
  item("mniStatPrefCount", [g](const QString&) { RegPrefCountStatisticClick(g); });
  AList->btnPy->SetEnabled(true);
  AList->btnPy->OnClick = [g](TObject*) { RegMoveClick(g); };
  // The messages go to messaging's windows: without them the items and
  // buttons stay disabled.
  if (RegPortalMessageHook) item("mniSendMessage", [g](const QString&) { RegPortalMessageClick(g); });
  if (RegMailManagerHook) item("mniSendEMail", [AList](const QString&) { RegEMailClick(AList); });
  // The buttons get their handlers in either case, but can be clicked only if the hook was present
  // now. A hook installed later needs another call of this function to enable them.
  AList->btnInternalMessages->SetEnabled(bool(RegPortalMessageHook));
  AList->btnInternalMessages->OnClick = [g](TObject*) { RegPortalMessageClick(g); };
  AList->btnEmails->SetEnabled(bool(RegMailManagerHook));
  AList->btnEmails->OnClick = [AList](TObject*) { RegEMailClick(AList); };
  AList->btnSMS->SetEnabled(bool(RegSmsHook));
  AList->btnSMS->OnClick = [g](TObject*) { RegSmsClick(g); };
}

// ---------------------------------------------------------------- passwords

std::unique_ptr<Messaging::TRecipientList> RegPasswordRecipients(TDbTable& ATable) {
  // Columns are read by name, not by position, since two queries with different keys feed this
  // function: the grid's selection and the search by e-mail. FNumber carries the PESEL here,
  // whereas RegRecipients puts the registration number there.
  auto list = std::make_unique<Messaging::TRecipientList>();
  for (ATable.First(); !ATable.Eof(); ATable.NextRow()) {
    Messaging::TRecipient r;
    const QString regno = RegClean(ATable.GetAsString(QStringLiteral("REGNO")));
    bool ok = false;
    r.FUserID = regno.toInt(&ok);
    // The user ID is the registration number as an integer, so a row whose number does not convert
    // cannot be a recipient and is left out.
    if (!ok) continue;
    r.FEmail = RegClean(ATable.GetAsString(QStringLiteral("EMAIL")));
    r.FLogin = r.FEmail;
    r.FName = StrAsSurname(RegClean(ATable.GetAsString(QStringLiteral("NAME"))));
    r.FForename = StrAsSurname(RegClean(ATable.GetAsString(QStringLiteral("FORENAME"))));
    r.FNumber = RegClean(ATable.GetAsString(QStringLiteral("PESEL")));
    r.FType = 3;
    if (list->Contains(r)) continue;
    list->Add(std::move(r));
  }
  return list;
}

void RegRenewPasswordsClick(TLigGrid* AGrid) {
  std::unique_ptr<TDbTable> t = RegSelection(AGrid, QStringLiteral("PREF.ID"),
                                             QStringLiteral("CAND.REGNO, CAND.NAME, CAND.FORENAME, CAND.PESEL, CAND.EMAIL"),
                                             QStringLiteral("PREF.ID"));
  if (!t) return;
  std::unique_ptr<Messaging::TRecipientList> list = RegPasswordRecipients(*t);
  if (list->Count() > 0) GeneratePasswords(*list);
}

// Returns a list of exactly one recipient or null. The search covers only the current enrolment
// semester of the settings, so the same address in another semester does not interfere.
std::unique_ptr<Messaging::TRecipientList> RegPasswordRecipientOfEmail(const QString& AEmail) {
  const QString email = AEmail.trimmed();
  if (email.isEmpty()) return nullptr;
  const QString sem = TASettings() ? TASettings()->CurEnrSem.trimmed() : QString();
  TDbTable t(QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO, NAME, FORENAME, PESEL, EMAIL"), QStringLiteral("REGNO"),
             QStringLiteral("EMAIL = %1 AND ENR_SEM = %2").arg(RegQuoted(email), RegQuoted(sem)), QStringLiteral("REGNO"));
  if (!t.ReadFromTable(kOperation, drmNormal)) return nullptr;
  int rows = 0;
  for (t.First(); !t.Eof(); t.NextRow()) ++rows;
  // Two candidates with the same address are refused just like none, since the address would not
  // tell whose password to renew.
  if (rows != 1) {
    MsgWarning(QStringLiteral("Nie znaleziono kandydata. o podanym adresie e-mail!"));
    return nullptr;
  }
  // The conversion may still drop the row for a number that is not an integer, hence the second
  // count. Afterwards the address as typed, trimmed, becomes both the e-mail and the login.
  std::unique_ptr<Messaging::TRecipientList> list = RegPasswordRecipients(t);
  if (list->Count() != 1) return nullptr;
  (*list)[0].FEmail = email;
  (*list)[0].FLogin = email;
  return list;
}

void RegPasswordFromEmailClick() {
  QString email;
  if (!GetValue(email, QStringLiteral("Wprowadź adres e-mail osoby zarejestrowanej."), QString(), ecNormal, edtString, 100, 60))
    return;
  std::unique_ptr<Messaging::TRecipientList> list = RegPasswordRecipientOfEmail(email);
  if (list) GeneratePasswords(*list);
}

// ---------------------------------------------------------------- PESEL export

QStringList RegSelectedPesels(TLigGrid* AGrid) {
  if (!AGrid) return {};
  // The selection's condition refers to tables by alias, so the join below must keep the names
  // PREF, CAND and MAJOR. The PESEL tests are appended with AND and need a condition in front of
  // them; they drop null, empty and "0" values.
  QString where = TOOL_GridSelectionWhere(AGrid);
  where += QStringLiteral(" AND PESEL <> '' AND PESEL > '0' AND PESEL IS NOT NULL");
  TDbTable t(QStringLiteral("REG_PREFERENCE PREF LEFT JOIN REG_CANDIDATE CAND ON PREF.CAND_REGNO = CAND.REGNO LEFT JOIN REG_MAJORS "
                            "MAJOR ON PREF.MJR_ID = MAJOR.ID"),
             QStringLiteral("PREF.ID, CAND.PESEL"), QStringLiteral("PREF.ID"), where, QStringLiteral("PREF.ID"));
  t.SetRowBuffer(500);
  if (!t.ReadFromTable(kOperation, drmDistinct)) return {};
  QStringList out;
  for (t.First(); !t.Eof(); t.NextRow()) out << RegClean(t.GetAsString(QStringLiteral("PESEL")));
  return out;
}

bool RegExportPesels(TLigGrid* AGrid, const QString& AFileName) {
  // With nothing to export an empty text is still written. Lines are separated by CR LF, with none
  // after the last.
  const QStringList pesels = RegSelectedPesels(AGrid);
  try {
    SaveTextToFile(pesels.join(QStringLiteral("\r\n")), AFileName);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Nie można zapisać pliku [b]%1[/b].").arg(AFileName));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- statistic

std::vector<std::pair<int, int>> RegPrefCountStatistic(const QString& ATable, const QString& ACondition) {
  // The candidates of the condition, each with all his preferences that are
  // not deleted, read under the user's data rights.
  const QString where = QStringLiteral("DELETED = '%1' AND CAND_REGNO IN (SELECT PREF.CAND_REGNO FROM %2 WHERE %3)")
                            .arg(Bool2Char(false), ATable, ACondition);
  // The condition only picks the candidates; the count then covers all their preferences that are
  // not deleted. If the condition matches one of a candidate's three such preferences, he counts
  // as 3. A candidate whose preferences are all deleted yields no group and is absent from the
  // result.
  TDbTable t(QStringLiteral("REG_PREFERENCE"), QStringLiteral("COUNT(ID) AS PODANIA"), QStringLiteral("CAND_REGNO"), where,
             QStringLiteral("CAND_REGNO"), false, QStringLiteral("CAND_REGNO"));
  t.SetRowBuffer(500);
  // Maps a number of preferences to the number of candidates having it. Candidates with 1, 1 and 3
  // preferences give {1: 2, 3: 1}; the unused 2 gets no entry, and the map's order makes the
  // result ascend.
  std::map<int, int> persons;
  if (!t.ReadFromTable(QStringLiteral("Obliczanie statystyki..."), drmNormal)) return {};
  for (t.First(); !t.Eof(); t.NextRow()) ++persons[t.GetAsString(QStringLiteral("PODANIA")).trimmed().toInt()];
  return {persons.begin(), persons.end()};
}

void RegPrefCountStatisticClick(TLigGrid* AGrid) {
  ShowWaitWindow(QStringLiteral("Obliczanie statystyki..."));
  const std::vector<std::pair<int, int>> counts = RegPrefCountStatistic(AGrid->SQL_Table, TOOL_GridSelectionWhere(AGrid));
  HideWaitWindow();
  // The two lists are filled in the same loop, so the positions match: the example of 1, 1 and 3
  // preferences gives "1|3" and "2|1".
  QStringList names, values;
  for (const auto& [prefs, people] : counts) {
    names << QString::number(prefs);
    values << QString::number(people);
  }
  taStatistics::ShowSimpleStatistics(QStringLiteral("Ilości kandydatów składających podania na 1 i więcej kierunków"),
                                     names.join(u'|'), values.join(u'|'),
                                     QStringLiteral("Ilość kierunków na które składała podanie jedna osoba"), QStringLiteral("Ilość osób"));
}
