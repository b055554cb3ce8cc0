// The charges printouts' kinds that list or sum the charges of the students
// selected in the charges window: the synthetic sums, the reminders, the
// balances of charges against statement money and the students' saldo.
// Each reads its rows, adds what it computes and puts the result into the
// printout variable store for the template.

#include <QHash>
#include <QScopeGuard>

#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/monit/LibProgressBar.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/reports/Printouts.ChargesList.h"
#include "charges/reports/Printouts.ChargesListForPeriod.h"
#include "charges/reports/taMonitChrg.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Print.h"
#include "students/lists/taFrameEwdStudentsList.h"

namespace {

// Each preparation here runs the same course: it takes the students' condition, reads rows,
// computes the lists that need a further query or sum, and only then clears its group in the
// printout variable store and fills it. The store is the one way results reach the template, as
// lists holding one entry per row, so lists of one report must stay equally long. Formatting of
// dates and amounts comes last, since it works on lists already stored. RunPreparation picks the
// method by kind, and false means nothing should be printed.
const QString kMonitGroup = QStringLiteral("VARGRP_CHRG_MONIT");

// A missing variable reads as an empty string, so a caller cannot tell it from one stored empty.
// Where a variable is required, StoreVariable is used instead, which warns and fails.
QString StoreValue(const QString& AName) {
  const TVariable* v = VariableCUBE().FindVariable(AName);
  return v ? v->sValue() : QString();
}

// Text that does not parse, which includes the empty text of a null SUM, becomes a default amount
// instead of an error. That is why sums over no rows can be used here without a check of their
// own.
TChargeAmount Amount(const QString& AText) { return TChargeAmount::Parse(AText.trimmed()).value_or(TChargeAmount()); }

// The store's list of one value per row.
// Empty values are rows too, also the last ones.
void PutList(const QString& AName, const QStringList& ARows, const QString& AGroup = kMonitGroup) {
  // The lists of a group belong together by row number. A list put here needs exactly one entry
  // for each row of the others, so callers append something, even an empty string, for rows that
  // have no value.
  TStringList list;
  for (const QString& r : ARows) list.Add(r);
  VariableCUBE().AddVariableDBList(AName, list, AGroup, false);
}

// Changes what the store already holds, so it has to come after the Publish or PutList that
// created the names. A list put again later under the same name would carry its raw values.
void Alter(const QStringList& ANames, TDBListOperation AOperation, const QString& AArgument = QString()) {
  for (const QString& n : ANames) VariableCUBE().AlterVariable(n, AOperation, AArgument);
}

// The text of a null value in the lists.
const QString kNullText = QStringLiteral("---");

// Every column of the table as a list of the group.
void Publish(TDbTable* ATable, const QString& AExcluded = QString(), const QString& ARenames = QString()) {
  // Null cells arrive in the store as "---", which is why EmptyAs treats that text as empty too.
  // Exclusions are comma-separated column names, and a rename is written "DET.ID=DET_ID".
  AddDBListsFromDBTable(ATable, AExcluded, kMonitGroup, kNullText, ARenames);
}

// Serves the reads that copy cells themselves through GetCellView_SL instead of going through
// Publish, so that a null looks the same in both kinds of list.
QString NullAsText(QStringView AValue) {
  return AValue.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? kNullText : AValue.toString();
}

// A list's empty values (a null sum) as ANullText.
void EmptyAs(const QString& AName, const QString& ANullText) {
  const TVariable* v = VariableCUBE().FindVariable(AName);
  // A variable that was not published, or is no list, is skipped silently, so callers may name
  // columns that only some variants of their report contain.
  if (!v || v->Kind() != vtStringList) return;
  QStringList rows;
  for (int i = 0; i < v->SL->Count(); ++i) {
    const QString r = v->SL->Strings(i);
    const QString t = r.trimmed();
    // Blank text, "---" and "NULL" in any letter case count as empty, and other rows keep their
    // text untrimmed. With "0" as the replacement, the rows "12.50", "---" and "" become "12.50",
    // "0" and "0".
    rows << (t.isEmpty() || t == kNullText || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? ANullText : r);
  }
  // The rebuilt list goes back under the same name and into the group it came from, with the same
  // number of rows, so it still matches its neighbours.
  PutList(AName, rows, v->GroupName());
}

// The students' table joined to their charges.
// The dates of the charges lists as days, their amounts with the
// decimal separator, a charge without surcharge 0.
void FormatChargeLists() {
  // Shared by InitChargesWithinPeriod and InitChargesForPeriod. The names are those in the store,
  // without a table prefix, and some of them, such as BANKREP_DATE, come from a separate PutList
  // in the first caller, so this has to run after those calls.
  Alter({QStringLiteral("BANKREP_DATE"), QStringLiteral("DATE_TO"), QStringLiteral("DATE_INTEREST"),
         QStringLiteral("DATE_PAYMENT"), QStringLiteral("PERIOD_FROM"), QStringLiteral("PERIOD_TO"),
         QStringLiteral("CREATE_TIME")},
        dbloCutTime);
  Alter({QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT_PAYED"), QStringLiteral("AMOUNT_UNPAID"),
         QStringLiteral("AMOUNT_DEDUCTED"), QStringLiteral("AMOUNT_TOTAL"), QStringLiteral("SURCHARGE")},
        dbloDotsToDecimSep);
  EmptyAs(QStringLiteral("SURCHARGE"), QStringLiteral("0"));
}

// Puts the charges first and hangs the students' table on them, giving one row per charge:
// "E_STUDENTS S" becomes "C_DETAILS DET LEFT JOIN E_STUDENTS S on (S.ID=DET.WHO_ID) ". A table
// that already names C_DETAILS is returned untouched, so DET is not declared twice. The join
// matches ids only; the callers add DET.WHO='1' themselves to keep other owners with the same id
// out.
QString JoinedToCharges(const QString& ATable) {
  if (ATable.contains(QLatin1String("C_DETAILS"), Qt::CaseInsensitive)) return ATable;
  return QStringLiteral("C_DETAILS DET LEFT JOIN ") + ATable + QStringLiteral(" on (S.ID=DET.WHO_ID) ");
}

// The students' table with their charges added when the condition names them.
QString WithChargesAdded(const QString& ATable, const QString& ACondition) {
  // The reverse of JoinedToCharges: students come first and remain even without charges. The join
  // is added only when the condition mentions "DET.", because it repeats a student once for each
  // charge; callers therefore pair it with DistinctWhenJoined.
  if (ATable.contains(QLatin1String("C_DETAILS"), Qt::CaseInsensitive) ||
      !ACondition.contains(QLatin1String("DET."), Qt::CaseInsensitive))
    return ATable;
  return ATable + QStringLiteral(" LEFT JOIN C_DETAILS DET on (DET.WHO_ID = S.ID) ");
}

// A joined table can repeat a person, so the read is made distinct. The test looks for the word
// "join" between blanks in any letter case; a plain "E_STUDENTS S" is read normally.
TDistinctReadMode DistinctWhenJoined(const QString& ATable) {
  return ATable.contains(QLatin1String(" join "), Qt::CaseInsensitive) ? drmDistinct : drmNormal;
}

// The bounds of a period over a DATE column: its first and last day.
QString StartOfDay(TDateTime ADay) { return SQLDate(TDateTime(std::trunc(ADay.Value()))); }
// The last day itself is the right upper bound only because a DATE column has no time part. For a
// column with a time, InitChargesWithinPeriod builds a literal for the last second of the day
// instead.
QString EndOfDay(TDateTime ADay) { return SQLDate(TDateTime(std::trunc(ADay.Value()))); }

// Reads with the loader's caption set for the read.
std::unique_ptr<TDbTable> Read(const QString& AID, const QString& ACaption, const QString& ATable,
                               const QString& AFields, const QString& AWhere, const QString& AOrder,
                               const QString& AGroupBy = QString(), const QString& AHaving = QString(),
                               TDistinctReadMode ADistinct = drmNormal, int ARowBuffer = 250) {
  // The loader's caption is one shared value reached by reference. Its old text is copied first
  // and put back by the scope guard on every way out, an exception included, so the next read
  // elsewhere does not show this one's caption.
  const QString kept = DbTableLoaderCaption();
  const auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
  if (!ACaption.isEmpty()) DbTableLoaderCaption() = ACaption;
  // The field text has the form "key|other fields", where the part before the bar tells the rows
  // apart. The result can be null when the read fails, and callers test for that before they look
  // at the row count.
  return SELECTToTable(AID, ATable, AFields, AWhere, AOrder, tmSimple, 0, AGroupBy, AHaving, false, ADistinct,
                       ARowBuffer);
}

}  // namespace

// A selection given beforehand is used as it stands; otherwise the window is asked again at each
// call, so the result follows the grid's present filter. Both FSelection and the out parameter are
// set. Whether the window shows students is not tested here; InitBilans checks that itself.
bool TfrmMonitChrg::SelectedStudents(TMonitChrgSelection& ASelection) {
  if (!FSelectionGiven) {
    if (!FfrmChargesMainList) {
      MsgWarning(QStringLiteral("Wydruk wymaga otwartego okna listy opłat."));
      return false;
    }
    FSelection = ChargesWindowSelection(FfrmChargesMainList);
  }
  ASelection = FSelection;
  return true;
}

// ------------------------------------------------------------ OPLATY_ZA_OKRES

namespace {

// An ORDER BY list of (qualified) names, each with ASC or DESC at most; any
// other text is no order.
bool PlainOrderList(const QString& AOrder) {
  // The sort text comes from the template's tag and is pasted into the ORDER BY, so each
  // comma-separated part must be a name with at most one qualifier and a direction. "S.NAME desc,
  // DET.AMOUNT" passes; "upper(S.NAME)", "1" and the empty part in "A,,B" do not.
  static const QRegularExpression item(
      QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?(\\s+(ASC|DESC))?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  for (const QString& part : AOrder.split(u','))
    if (!item.match(part).hasMatch()) return false;
  return true;
}

}  // namespace

bool TfrmMonitChrg::InitChargesWithinPeriod() {
  // The flag alone is not enough: without a positive event type there is no action code to join
  // on, so the event columns are left out.
  const bool events = FGetEwdEvents && FEwdEventType > 0;
  QString condition, types, order;
  if (!BuildSelectionWhere(tvChargeTypes, true, false, false, condition, types, order)) return false;
  // A single type given by the tag replaces the types checked in the tree. InitChargesForPeriod
  // differs here: it adds the type to the checked ones.
  if (FChrgType > 0) types = QString::number(FChrgType);
  if (!FSort.trimmed().isEmpty()) {
    if (!PlainOrderList(FSort)) {
      MsgWarning(QStringLiteral("Znacznik MONIT_CHRG zawiera parametr sort z błędną wartością: %1.").arg(FSort));
      return false;
    }
    // The window's order stays in front and the tag's sort refines it: "S.NAME" with the sort
    // "DET.AMOUNT" gives "S.NAME,DET.AMOUNT". The read further down adds DET.ID as the last key,
    // so charges that tie keep a fixed order.
    order = order.trimmed().isEmpty() ? FSort.trimmed() : order + u',' + FSort.trimmed();
  }
  const QString t = DBCharTrue(), f = DBCharFalse();
  const QString from = dpFrom->IBDate(), to = dpTo->IBDate();
  // The statements' and the charges' dates are days; the creation time is
  // a moment, up to the end of the last day.
  const QString endOfTo =
      TDatabase::Driver().TimestampLiteral(TDateTime(std::trunc(dpTo->Date().Value()) + 1 - 1.0 / 86400));
  const int status = cbChrgStatus->ItemIndex();
  // Item 0, or no selection at all (-1), falls to the default and adds no status condition. The
  // numbers are positions in the status combo, so its items cannot be reordered without changing
  // these cases.
  switch (status) {
    case 1: condition = AddWhereCondition(condition, QStringLiteral(" and DET.PAYED='%1' ").arg(t)); break;
    case 2: condition = AddWhereCondition(condition, QStringLiteral(" and DET.PAYED='%1' ").arg(f)); break;
    case 3:
      // Overdue is judged by the database's clock and not by the chosen period; the period is
      // applied to the date column separately, further down.
      condition = AddWhereCondition(condition, QStringLiteral(" and DET.PAYED='%1' and 'now'>DET.DATE_TO ").arg(f));
      break;
    case 4:
      condition = AddWhereCondition(
          condition, QStringLiteral(" and ((DET.SURCHARGE>0) or (DET.AMOUNT=0) and (DET.BANKREP_ID is not null)) "));
      break;
    case 5:
      // Shows what was open in the period. For January, a charge paid on 5 February counts because
      // its payment lies after the last day, and an unpaid one counts when it was due within
      // January. This status carries its own dates, so the general date condition below is skipped
      // for it.
      condition = AddWhereCondition(condition, QStringLiteral(" and ((DET.PAYED='%1' and DET.DATE_PAYMENT > '%2') or "
                                                              "(DET.PAYED='%3' and DET.DATE_TO between '%4' and '%5')) ")
                                                   .arg(t, to, f, from, to));
      break;
    case 6: condition = AddWhereCondition(condition, QStringLiteral(" and DET.AMOUNT_PAYED > 0")); break;
    default: break;
  }
  // Unless the tag says to ignore it, the charges are narrowed to one ADVP value, taken from the
  // store's ADVP variable. The column is written bare, with blanks around it, in just the form the
  // replacement further down qualifies with DET.
  if (!Char2Bool(FADVPIgn.trimmed()))
    condition += QStringLiteral(" AND ADVP = '%1'").arg(Char2Bool(StoreValue(QStringLiteral("ADVP")).trimmed()) ? t : f);
  const int filter = ocbFiltering->ItemIndex();
  // Status 6 with date filter 2 is the one combination that looks at single payments by statement
  // date. It adds joins, changes how the paid amount is computed and makes the read distinct, so
  // these parts have to change together.
  const bool paidByRealisation = status == 6 && filter == 2;
  // Picks the column the period applies to, with the due date as the default. Only CREATE_TIME
  // (filter 3) holds a time, so its upper bound is 23:59:59 of the last day; for the others the
  // day itself is enough. BRM exists only through the joins added below for status 6 with filter
  // 2.
  if (status != 5) {
    QString column = QStringLiteral("DET.DATE_TO");
    if (filter == 1) column = QStringLiteral("DET.DATE_INTEREST");
    if (filter == 2) column = status == 6 ? QStringLiteral("BRM.REPDATE") : QStringLiteral("DET.DATE_PAYMENT");
    if (filter == 3) column = QStringLiteral("DET.CREATE_TIME");
    condition += QStringLiteral(" and ") + column +
                 QStringLiteral(" between '%1' and %2")
                     .arg(from, filter == 3 ? endOfTo : QStringLiteral("'%1'").arg(SQLDate(dpTo->Date())));
  }
  QString table = JoinedToCharges(FSelection.Table);
  // The account is joined only if the grid's table does not bring it already. Since the field list
  // asks for UA.NUMBER, a join that comes with the grid has to use the alias UA as well.
  if (FGetBankAccounts && !table.contains(QLatin1String("C_USERSACC"), Qt::CaseInsensitive))
    table += QStringLiteral(" LEFT JOIN C_USERSACC UA on (UA.WHO=1 and UA.WHO_ID = S.ID) ");
  if (FGetVirtAccounts && !table.contains(QLatin1String("C_VIRTUAL_ACC"), Qt::CaseInsensitive))
    table += QStringLiteral(" LEFT JOIN C_VIRTUAL_ACC VA on (VA.OWNER = S.ID) ");
  // REPDATE is selected as null here so that the column exists in both variants and the template
  // finds the same lists either way.
  QString paid = QStringLiteral("DET.AMOUNT_PAYED, NULL as REPDATE");
  if (paidByRealisation) {
    table += QStringLiteral(" LEFT JOIN C_PAYMENTS P ON DET.ID = P.C_CHRG_ID LEFT JOIN C_BANKREP_DET BRD ON "
                            "P.C_REPDET_ID = BRD.ID LEFT JOIN C_BANKREP_MAIN BRM ON BRM.ID = BRD.BANKREP_ID");
    // One text closes both subqueries, its final parenthesis included. It uses the aliases P1 and
    // M1 to stay apart from the outer P and BRM, and ties each subquery to the current charge by
    // DET.ID.
    const QString inPeriod = QStringLiteral("WHERE P1.C_CHRG_ID = DET.ID AND M1.REPDATE between '%1' and '%2')").arg(from, to);
    // Replaces the charge's overall paid amount with what was paid inside the period, plus the
    // last statement date in it. With payments of 100 on 10 January and 50 on 10 February, a
    // January report shows 100 and not 150. The outer joins repeat a charge for each payment,
    // which the distinct read folds together again.
    paid = QStringLiteral("(SELECT SUM(P1.AMOUNT) AS AMOUNT_PAYED FROM C_PAYMENTS P1 LEFT JOIN C_BANKREP_DET D1 ON "
                          "P1.C_REPDET_ID = D1.ID LEFT JOIN C_BANKREP_MAIN M1 ON M1.ID = D1.BANKREP_ID ") +
           inPeriod +
           QStringLiteral(", (SELECT MAX(M1.REPDATE) as REPDATE FROM C_PAYMENTS P1 LEFT JOIN C_BANKREP_DET D1 ON "
                          "P1.C_REPDET_ID = D1.ID LEFT JOIN C_BANKREP_MAIN M1 ON M1.ID = D1.BANKREP_ID ") +
           inPeriod;
  }
  // TO_PAY is computed in the query as total minus paid; the loop below hands it to the interest
  // plugin as the sum to work on.
  QString fields =
      QStringLiteral("S.ID,S.NAME,S.FORENAME,S.SEX,S.ALBUM,S.DEGNO,S.UNV,S.YEARNO,S.SEMNO,S.FAC,S.MJR,S.SPC,S.SSYS,"
                     "S.STYP,S.PA_PLACE,S.PA_ZIP,S.PA_STREET,DET.CHRG_TYPE,DET.DATE_TO,DET.DATE_INTEREST,"
                     "DET.DATE_PAYMENT,DET.AMOUNT,DET.AMOUNT_UNPAID,") +
      paid +
      QStringLiteral(",DET.AMOUNT_DEDUCTED,DET.AMOUNT_TOTAL,(DET.AMOUNT_TOTAL - DET.AMOUNT_PAYED) AS TO_PAY,"
                     "DET.DEDUCTION_REASON,DET.STATE,DET.PAYED,DET.DESCR,DET.PERIOD_FROM,DET.PERIOD_TO,"
                     "DET.BANKREP_DESCR,DET.ACC_CUR_ID,DET.ACC_FUT_ID,DET.SURCHARGE,DET.BANKREP_ID,DET.FK_DATASET,"
                     "DET.CREATE_TIME,S.PESEL, S.FATHER_FNAME, S.Birth_date, S.ID_CARD_NO, S.ID_CARD_ISSUED");
  if (FGetBankAccounts) fields += QStringLiteral(",UA.NUMBER");
  if (events) {
    // The event's conditions stand in the ON part of the left join and not in WHERE, so a charge
    // whose student had no such event in the period stays in the list with null notes.
    fields += QStringLiteral(",SC.NOTES_TXT,SC.REASON_TXT");
    if (!table.contains(QLatin1String("E_STUDY_COURSE"), Qt::CaseInsensitive))
      table += QStringLiteral(" LEFT JOIN E_STUDY_COURSE SC on (S.ALBUM=SC.ALBUM and S.DEGNO=SC.DEGNO and "
                              "SC.ACTION_CD=%1 and SC.START_DATE between '%2' and '%3') ")
                   .arg(FEwdEventType)
                   .arg(from, to);
  }
  if (FGetVirtAccounts) {
    fields += QStringLiteral(",VA.CK || VA.BANKNO || VA.SCHOOLNO || VA.FAC || VA.ACCTYPE || VA.STUDCODE as VACCOUNT");
    condition += QStringLiteral(" and VA.ACCTYPE = '00'");
  }
  // Only the unqualified form is cut out. "AND DET.DELETED = ..." does not match the pattern and
  // stays in force.
  condition.remove(QRegularExpression(QStringLiteral("AND DELETED = '") + QRegularExpression::escape(f) + u'\'',
                                      QRegularExpression::CaseInsensitiveOption));
  // The statements table, joined when payments are looked at, has an ADVP column too, so a bare
  // ADVP would be ambiguous. This qualifies the condition added above and any bare one that came
  // with the selection.
  condition.replace(QRegularExpression(QStringLiteral(" AND ADVP "), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral(" AND DET.ADVP "));
  // An empty list and the word NULL both mean that no type was chosen, and the charges are then
  // not restricted by type.
  const QString typePart = !types.isEmpty() && types.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0
                               ? QStringLiteral("and DET.CHRG_TYPE in (%1)").arg(types)
                               : QString();
  // The condition follows directly after the owner test, so it must be empty or begin with "and".
  // One arg call fills the three places in a single pass, so a percent sequence inside the
  // condition, as in a LIKE pattern, is not taken for a place marker.
  const QString where = QStringLiteral("DET.WHO='%1' %2 and DET.WHO_ID=S.ID %3").arg(QStringLiteral("1"), condition, typePart);
  std::unique_ptr<TDbTable> rows =
      Read(QStringLiteral("ID00320002"), QStringLiteral("Odczyt danych opłat..."), table,
           QStringLiteral("DET.ID|") + fields, where, (order.trimmed().isEmpty() ? QStringLiteral("S.ID") : order) +
           QStringLiteral(",DET.ID"), QString(), QString(), paidByRealisation ? drmDistinct : drmNormal);
  if (!rows) return false;
  if (rows->Count() == 0) {
    MsgWarning(QStringLiteral("Nie znaleziono żadnych opłat do wydrukowania."));
    return false;
  }
  // Stays -1 when interest was not asked for or no hook is installed. The loop runs the plugin
  // only for an id above 0.
  int interestPlugin = -1;
  if (FGetInterestsFT && ChargeInterestPluginHook) interestPlugin = ChargeInterestPluginHook();
  // With bill type W a student's money is dated by the statement, otherwise by the position's own
  // date. It matters only for the TO_DISP sums.
  const QString dateColumn = FBillType.trimmed().compare(QLatin1String("W"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("M.REPDATE")
                                 : QStringLiteral("DET.POSDATE");
  QStringList repNo, repFinAcc, repBankName, repBankShort, repDate, repNPos, repTotal, interest, interestFT, toDisp;
  QString lastStudent;
  TChargeAmount studentFree;
  QHash<int, QStringList> statementDetails;
  bool statementFailed = false;
  const QString today = SQLDateTime(Now());
  for (int r = 0; r < rows->Count(); ++r) {
    const QString student = rows->GetField(r, QStringLiteral("S.ID")).trimmed();
    const QString charge = QString::number(rows->GetField(r, QStringLiteral("DET.ID")).trimmed().toLongLong());
    if (FGetStuToDisp) {
      // The student's free money is looked up when the student changes and repeated on each
      // following charge. An order that does not keep a student's charges together still gives
      // right values but costs more queries.
      if (student != lastStudent) {
        studentFree = TChargeAmount();
        // Adds what is left of the student's positive statement positions in the period. Positions
        // of 500 with 100 charged back and 150 used leave 250. The QUICK_ functions hold the
        // result of the last select only, so the value has to be taken before the next one.
        if (QUICK_Select(QStringLiteral("SUM(AMOUNT - CHARGEBACK - USED)"),
                         QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID"),
                         QStringLiteral("DET.WHO = 1 AND DET.WHO_ID = %1 AND %2 BETWEEN '%3' AND '%4' AND M.ADVP = "
                                        "'%5' AND DONE = '%5' AND DET.AMOUNT > 0")
                             .arg(QString::number(student.toLongLong()), dateColumn, from, to, t)))
          studentFree = Amount(QUICK_AsString(1));
        lastStudent = student;
      }
      toDisp << DBAmountAsCurrencyStr(studentFree.SQL4(), 0);
    }
    const QString statement = rows->GetField(r, QStringLiteral("DET.BANKREP_ID")).trimmed();
    QStringList details(7);
    // A missing, null or zero statement id means the charge was not paid through a statement; its
    // seven details stay empty strings and are still appended, so the lists do not shift.
    if (!statement.isEmpty() && !IsNULLStr(statement) && statement != QLatin1String("0")) {
      // Each statement is read once; a statement that cannot be told is
      // said once a report, not once a charge paid through it.
      auto known = statementDetails.find(statement.toInt());
      if (known == statementDetails.end()) {
        if (!TOOL_GetReportDetails(statement.toInt(), details[0], details[1], details[2], details[3], details[4],
                                   details[5], details[6], statementFailed)) {
          statementFailed = true;
          // The blanks are stored for that id like a real answer, so the failed statement is not
          // read again. Being blank, its number and date later turn into "---" through EmptyAs.
          details.fill(QStringLiteral(" "));
        }
        known = statementDetails.insert(statement.toInt(), details);
      }
      details = *known;
    }
    // The positions follow the out parameters of TOOL_GetReportDetails: 0 number, 1 financial
    // account, 2 total, 3 count of positions, 4 date, 5 short and 6 full bank name. Reordering
    // that call means changing these lines too.
    repNo << details[0];
    repFinAcc << details[1];
    repBankName << details[6];
    repBankShort << details[5];
    repDate << details[4];
    repNPos << details[3];
    repTotal << details[2];
    TChargeAmount interestSum;
    // Interest already charged is kept as separate charges that point back to this one through
    // INTEREST_FROM_CHRG. Their totals are added and deleted ones are left out; with none the sum
    // is null and becomes the default amount.
    if (QUICK_Select(QStringLiteral("SUM(AMOUNT_TOTAL)"), QStringLiteral("C_DETAILS"),
                     QStringLiteral("DELETED = '%1' AND INTEREST_FROM_CHRG = %2").arg(f, charge)))
      interestSum = Amount(QUICK_AsString(1));
    interest << interestSum.SQL4();
    // One line per row, so that the list stays parallel to the charges.
    QString forToday;
    // Interest for today is computed only for an unpaid charge. A paid one, or a run that fails,
    // leaves an empty entry in INTEREST_FT.
    const bool unpaid = !Char2Bool(rows->GetField(r, QStringLiteral("DET.PAYED")).trimmed());
    if (FGetInterestsFT && interestPlugin > 0 && unpaid && ChargeRunPluginHook) {
      const QString defaults = rows->GetField(r, QStringLiteral("DET.DATE_INTEREST")).trimmed() +
                               QStringLiteral("{#}") + today;
      // Has to come before the run: it hands over the interest start date and today as the values
      // the next run reuses, so the plugin does not stop to ask for each charge.
      if (MonitChrgPluginParamsHook) MonitChrgPluginParamsHook(defaults);
      const QString fixed = rows->GetField(r, QStringLiteral("TO_PAY")).trimmed() +
                            QStringLiteral("{#}0{#}-1{#}-1{#}{#}");
      TChargeAmount result;
      if (ChargeRunPluginHook(1, interestPlugin, QStringLiteral("0"), QStringLiteral("-1"), defaults, fixed, result))
        forToday = DBAmountAsCurrencyStr(result.SQL4(), 0);
    }
    interestFT << forToday;
  }
  TVariableCUBE& store = VariableCUBE();
  // The store is cleared only after the rows and the per-charge details have been read. A warning
  // or failure above leaves through return false with the old values of the group still in place.
  store.RemoveVariablesInGroup(kMonitGroup);
  // The student's id and the charge's id are both among the columns; giving the second the name
  // DET_ID keeps the two lists apart.
  Publish(rows.get(), QString(), QStringLiteral("DET.ID=DET_ID"));
  PutList(QStringLiteral("BANKREP_NO"), repNo);
  PutList(QStringLiteral("BANKREP_FINACC"), repFinAcc);
  PutList(QStringLiteral("BANKREP_BANK_NME"), repBankName);
  PutList(QStringLiteral("BANKREP_BANK_SHT"), repBankShort);
  PutList(QStringLiteral("BANKREP_DATE"), repDate);
  PutList(QStringLiteral("BANKREP_NPOS"), repNPos);
  PutList(QStringLiteral("BANKREP_TOTAL"), repTotal);
  PutList(QStringLiteral("INTEREST"), interest);
  PutList(QStringLiteral("INTEREST_FT"), interestFT);
  PutList(QStringLiteral("TO_DISP"), toDisp);
  PutPeriodHeader();
  // Comes after the PutList calls because it also formats BANKREP_DATE, which is not a column of
  // the published table. The two EmptyAs calls below then mark the charges without a statement.
  FormatChargeLists();
  EmptyAs(QStringLiteral("BANKREP_NO"), kNullText);
  EmptyAs(QStringLiteral("BANKREP_DATE"), kNullText);
  if (FGetBankAccounts) {
    if (const TVariable* v = store.FindVariable(QStringLiteral("NUMBER")); v && v->Kind() == vtStringList) {
      QStringList numbers;
      // Account numbers are printed with blanks where the database has slashes, so "12/3456"
      // becomes "12 3456". The list is rebuilt whole and stored again under its own name.
      for (int i = 0; i < v->SL->Count(); ++i) numbers << QString(v->SL->Strings(i)).replace(u'/', u' ');
      PutList(QStringLiteral("NUMBER"), numbers);
    }
  }
  return true;
}

// Shared by the three charges lists. It belongs after the group has been cleared, or the title and
// dates would be removed along with the old lists. The texts are taken from the edits, so what the
// user typed is printed.
void TfrmMonitChrg::PutPeriodHeader() {
  TVariableCUBE& store = VariableCUBE();
  store.AddVariableString(QStringLiteral("OPLATY_ZA_OKRES_NAGLOWEK"), eTitle->Text(), kMonitGroup);
  store.AddVariableString(QStringLiteral("OPLATY_ZA_OKRES_NAGLOWEK2"), eSubTitle->Text(), kMonitGroup);
  store.AddVariableString(QStringLiteral("OPLATY_ZA_OKRES_DATA_OD"), dpFrom->IBDate(), kMonitGroup);
  store.AddVariableString(QStringLiteral("OPLATY_ZA_OKRES_DATA_DO"), dpTo->IBDate(), kMonitGroup);
}

// ------------------------------------------------------------ SYNTETYCZNY

bool TfrmMonitChrg::InitSyntheticReport() {
  // Ties one check box to what it causes: the column to group by, the flag the template tests, and
  // the width and alignment of the printed column.
  struct TSplit {
    TLigCheckBox* box;
    const char *column, *flag;
    int width;
    char align;
  };
  // The order of this table fixes the order of the columns in the select, the grouping, the widths
  // and the alignments alike. With PAYED and FAC checked, the key is "PAYED, DET.FAC", the widths
  // start "13,15" and the alignments "L,L".
  const TSplit splits[] = {{cbSplitPayed, "PAYED", "SPLIT_PAYED", 13, 'L'},
                           {cbSplitChrgType, "CHRG_TYPE", "SPLIT_CHRGTYPE", 30, 'L'},
                           {cbSplitPayMeth, "PAY_METH", "SPLIT_PAYMETH", 20, 'L'},
                           {cbSplitFac, "DET.FAC", "SPLIT_FAC", 15, 'L'},
                           {cbSplitMjr, "DET.MJR", "SPLIT_MJR", 17, 'L'},
                           {cbSplitSemNo, "DET.SEMNO", "SPLIT_SEMNO", 17, 'C'},
                           {cbSplitSSys, "DET.SSYS", "SPLIT_SSYS", 17, 'L'},
                           {cbSplitStyp, "DET.STYP", "SPLIT_STYP", 17, 'L'}};
  QStringList columns, widths, aligns, flags;
  for (const TSplit& s : splits)
    if (s.box->Checked()) {
      columns << QLatin1String(s.column);
      widths << QString::number(s.width);
      aligns << QString(QLatin1Char(s.align));
      flags << QLatin1String(s.flag);
    }
  const QString sums = QStringLiteral(
      "count(*), sum(amount) as SUM_AMOUNT, sum(amount_unpaid) as SUM_UNPAID, sum(amount_deducted) as SUM_DEDUCTED, "
      "sum(amount_total) as SUM_TOTAL, sum(surcharge) as SUM_SURCHARGE");
  const QString key = columns.join(QStringLiteral(", "));
  const QString fieldList = key.isEmpty() ? sums : key + QStringLiteral(", ") + sums;
  // Six widths and six alignments for the six values in the sums text. A sum added there needs an
  // entry in both lines here.
  widths << QStringLiteral("12,19,19,19,19,19");
  aligns << QStringLiteral("C,R,R,R,R,R");

  QString condition, types, order;
  // Only the condition is used from this call. The types are not applied and the order is replaced
  // by the grouping key, so the sums are not narrowed to the types checked in a tree.
  if (!BuildSelectionWhere(nullptr, true, false, false, condition, types, order)) return false;
  const QString where = QStringLiteral("DET.DELETED = '%1' and DET.WHO='%2' %3 and DET.DATE_TO >= '%4' and "
                                       "DET.DATE_TO <= '%5' and DET.WHO_ID=S.ID")
                            .arg(DBCharFalse(), QStringLiteral("1"), condition, StartOfDay(dpSyntFrom->Date()),
                                 EndOfDay(dpSyntTo->Date()));
  std::unique_ptr<TDbTable> rows;
  if (key.isEmpty()) {
    // One row of sums, which no key tells apart.
    bool ok = false;
    WaitStart(QStringLiteral("Odczyt danych opłat..."));
    // An aggregate without GROUP BY returns one row even when no charge matches, with a count of 0
    // and null sums. The warning about no charges below therefore concerns the grouped read.
    rows = QuickSELECTToTable(JoinedToCharges(FSelection.Table), fieldList, where, 0, 0, QString(), QString(), QString(),
                              false, false, false, &ok);
    // Closes the wait display before the result is judged, so that a failed read does not leave it
    // on the screen.
    WaitEnd();
    if (!ok) return false;
  } else {
    rows = Read(QStringLiteral("ID00320001"), QStringLiteral("Odczyt danych opłat..."), JoinedToCharges(FSelection.Table),
                key + u'|' + sums, where, key, key);
  }
  if (!rows) return false;
  if (rows->Count() == 0) {
    MsgWarning(QStringLiteral("Nie znaleziono żadnych opłat do wydrukowania."));
    return false;
  }
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kMonitGroup);
  Publish(rows.get());
  store.AddVariableString(QStringLiteral("SYNTETYCZNY_TYTUL"), eSyntTitle->Text(), kMonitGroup);
  store.AddVariableString(QStringLiteral("SYNTETYCZNY_DATA_OD"), dpSyntFrom->IBDate(), kMonitGroup);
  store.AddVariableString(QStringLiteral("SYNTETYCZNY_DATA_DO"), dpSyntTo->IBDate(), kMonitGroup);
  // Counts the columns by their commas. Two split columns and six sums give seven commas and so 8
  // columns, matching the eight widths and alignments. An expression with a comma inside it would
  // break the count.
  store.AddVariableString(QStringLiteral("SYNT_COLS"), QString::number(fieldList.count(u',') + 1), kMonitGroup);
  store.AddVariableString(QStringLiteral("SYNT_WIDTHS"), widths.join(u','), kMonitGroup);
  store.AddVariableString(QStringLiteral("SYNT_ALIGN"), aligns.join(u','), kMonitGroup);
  // Only checked splits get a flag. Since the group was cleared above, a flag from an earlier run
  // does not linger for a split that is now off.
  for (const QString& f : flags) store.AddVariableString(f, QStringLiteral("T"), kMonitGroup);
  EmptyAs(QStringLiteral("SUM_SURCHARGE"), QStringLiteral("0"));
  Alter({QStringLiteral("SUM_AMOUNT"), QStringLiteral("SUM_UNPAID"), QStringLiteral("SUM_DEDUCTED"),
         QStringLiteral("SUM_TOTAL"), QStringLiteral("SUM_SURCHARGE")},
        dbloDotsToDecimSep);
  return true;
}

// ------------------------------------------------------------ PONAGLENIA

bool TfrmMonitChrg::InitPonaglenia() {
  QString condition, types, order;
  if (!BuildSelectionWhere(tvPonagChrTyp, true, false, false, condition, types, order)) return false;
  // Without a checked type the HAVING part would end in an empty "in ()", which is not valid SQL,
  // so the preparation stops here, without a message.
  if (types.isEmpty()) return false;
  // The same list serves as selected key, grouping and order, which gives one row per student and
  // charge type. CHRG_TYPE has to stay in it because the HAVING part filters on that column.
  const QString key = QStringLiteral(
      "S.ALBUM, S.DEGNO, S.ID, CHRG_TYPE, S.NAME, S.FORENAME, S.SEX, S.FAC, S.MJR, S.SPC, S.SPZ, S.SSYS, S.STYP, "
      "S.BRANCH, S.SEMNO, S.YEARNO, S.PA_STREET, S.PA_ZIP, S.PA_PLACE");
  // The first argument, the false character, is used twice: for charges that are not deleted and
  // for charges that are not paid.
  const QString where = QStringLiteral("DET.DELETED = '%1' and DET.WHO='%2' %3 and DET.PAYED='%1' and DET.WHO_ID = S.ID")
                            .arg(DBCharFalse(), QStringLiteral("1"), condition);
  std::unique_ptr<TDbTable> rows =
      Read(QStringLiteral("ID00320015"), QString(), JoinedToCharges(FSelection.Table),
           key + QStringLiteral("|SUM(AMOUNT_TOTAL) AS ZALEGA, SUM(SURCHARGE) AS ZALEGA_MINUS"), where, key, key,
           QStringLiteral("SUM(AMOUNT_TOTAL) > '0' and CHRG_TYPE in (") + types + u')', drmDistinct, 250);
  if (!rows) return false;
  if (rows->Count() == 0) {
    MsgWarning(QStringLiteral("Nie znaleziono żadnych zaległości do wydrukowania."));
    return false;
  }
  QStringList arrears;
  // The printed arrears are the total less the surcharge: sums of 300 and 50 give 250. A null
  // surcharge sum reads as the default amount and leaves the total as it is.
  for (int r = 0; r < rows->Count(); ++r)
    arrears << (Amount(rows->GetField(r, QStringLiteral("ZALEGA"))) -
                Amount(rows->GetField(r, QStringLiteral("ZALEGA_MINUS"))))
                   .SQL4();
  VariableCUBE().RemoveVariablesInGroup(kMonitGroup);
  // The two raw sums are left out of publishing, so that ZALEGA reaches the store only as the
  // computed list put next.
  Publish(rows.get(), QStringLiteral("ZALEGA,ZALEGA_MINUS"));
  PutList(QStringLiteral("ZALEGA"), arrears);
  Alter({QStringLiteral("ZALEGA")}, dbloDotsToDecimSep);
  return true;
}

// ------------------------------------------------------------ BILANS

namespace {

// One group's rows of a balance, appended column by column; false (after
// the error) when they could not be read: a balance without a group's rows
// is a wrong balance, and nothing prints.
bool ReadBalanceGroup(const QString& ATable, const QString& AFields, const QString& AWhere,
                      std::vector<QStringList>& ALists) {
  bool ok = false;
  // The order is given by column numbers because the text is a union: name, forename, album or
  // registration number, id, then date. Each call sorts only its own group; the whole stays sorted
  // because the callers collect the ids in that same order before cutting them into groups.
  std::unique_ptr<TDbTable> rows = QuickSELECTToTable(ATable, AFields, AWhere, 0, 0, QStringLiteral("2,3,4,1,8"),
                                                      QString(), QString(), true, false, false, &ok);
  if (!ok || !rows) {
    MsgError(QStringLiteral("Błąd odczytu listy opłat i wyciągów!"));
    return false;
  }
  // Cells go to lists purely by position, so both halves of the union must select their columns in
  // the order of the caller's column names.
  for (int r = 0; r < rows->Count(); ++r)
    for (size_t c = 0; c < ALists.size(); ++c) ALists[c] << NullAsText(rows->GetCellView_SL(r, int(c)));
  return true;
}

// Names and lists are paired by index and must be equally many. The period is stored as it was
// answered, so an open side arrives as an empty text.
void PublishBalance(const QStringList& AColumns, const std::vector<QStringList>& ALists, const QString& AChargeback,
                    const QString& AFrom, const QString& ATo) {
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kMonitGroup);
  for (qsizetype c = 0; c < AColumns.size(); ++c) PutList(AColumns[c], ALists[size_t(c)]);
  Alter({QStringLiteral("PDATE"), QStringLiteral("IDATE")}, dbloCutTime);
  store.AddVariableString(QStringLiteral("CHARGEBACK_CHRG"), AChargeback, kMonitGroup);
  store.AddVariableString(QStringLiteral("PER_DATE_FROM"), AFrom, kMonitGroup);
  store.AddVariableString(QStringLiteral("PER_DATE_TO"), ATo, kMonitGroup);
}

}  // namespace

bool TfrmMonitChrg::AskBalancePeriod(QString& AFrom, QString& ATo) {
  // Without an installed parameter window the result is the same as a cancel, and no report is
  // prepared.
  if (!GetPluginParamValues) return false;
  const QString bars = QStringLiteral("||");
  QString shown, values;
  if (!GetPluginParamValues(QStringLiteral("Parametry wydruku"), QStringLiteral("Data początkowa||Data końcowa"),
                            QStringLiteral("DATE||DATE"), bars, bars, bars, bars, bars, shown, values))
    return false;
  const QStringList lines = values.split(bars);
  // Only dates go into the statements.
  const auto date = [](const QString& AText) {
    // Takes the first ten characters as a date and drops whatever follows: "2024-03-05 00:00:00"
    // gives "2024-03-05", while "2024-02-30" or plain words give an empty text. An empty text is
    // not a failure; it leaves that side of the period open.
    const QDate d = QDate::fromString(AText.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
  };
  AFrom = date(lines.value(0));
  ATo = date(lines.value(1));
  return true;
}

// Sets the students' charges ("wn" rows) against their statement positions ("ma" rows) in one
// list. The students are read first, in print order, and the two kinds of rows are then fetched
// for a hundred of them at a time.
bool TfrmMonitChrg::InitBilans() {
  TMonitChrgSelection selection;
  if (!SelectedStudents(selection)) return false;
  if (!selection.Students) {
    MsgWarning(QStringLiteral("Wydruk jest przeznaczony dla opłat studenckich podczas gdy aktualnie wybrano opłaty "
                              "prowadzących lub firm."));
    return false;
  }
  const int chargeback = TSettings::IntDef(QStringLiteral("CHARGEBACK_CHRG"), 0);
  // Bill type W makes the statement's date the leading one and the position's date the second;
  // otherwise they change places. The leading date becomes PDATE, sorts the rows and is the one
  // the period applies to.
  const bool byStatement = FBillType.trimmed().compare(QLatin1String("W"), Qt::CaseInsensitive) == 0;
  const QString paymentDate = byStatement ? QStringLiteral("brm.repdate") : QStringLiteral("brd.posdate");
  const QString secondDate = byStatement ? QStringLiteral("brd.posdate") : QStringLiteral("brm.repdate");
  QString from, to;
  if (!AskBalancePeriod(from, to)) return false;
  QString chargePeriod, paymentPeriod;
  // The two sides are limited by different dates: charges by their due date, payments by the
  // leading date chosen above. Each text begins with AND because it is added to the end of its own
  // half of the union.
  if (!from.isEmpty()) {
    chargePeriod += QStringLiteral(" AND det.date_to >= '") + from + u'\'';
    paymentPeriod += QStringLiteral(" AND ") + paymentDate + QStringLiteral(" >= '") + from + u'\'';
  }
  if (!to.isEmpty()) {
    chargePeriod += QStringLiteral(" AND det.date_to <= '") + to + u'\'';
    paymentPeriod += QStringLiteral(" AND ") + paymentDate + QStringLiteral(" <= '") + to + u'\'';
  }
  // The condition may name columns of the charges, so the charges are joined in when it does; the
  // distinct read then brings each student once.
  const QString table = WithChargesAdded(selection.Table, selection.Where);
  std::unique_ptr<TDbTable> students = Read(QStringLiteral("ID00320008"), QString(), table, QStringLiteral("S.ID|"),
                                            selection.Where, QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID"),
                                            QString(), QString(), DistinctWhenJoined(table));
  if (!students) {
    MsgError(QStringLiteral("Błąd odczytu listy studentów!"));
    return false;
  }
  if (students->Count() == 0) return false;
  QStringList ids;
  for (int r = 0; r < students->Count(); ++r)
    ids << QString::number(students->GetField(r, QStringLiteral("S.ID")).trimmed().toLongLong());

  const QStringList columns{"ID", "NAME", "FORENAME", "ALBUM", "FAC", "WNMA", "AMOUNT",
                            "PDATE", "DESCR", "PAID", "REPNUM", "CHRG_TYPE", "IDATE"};
  std::vector<QStringList> lists(columns.size());
  const QString t = DBCharTrue(), f = DBCharFalse();
  // Ids go into the IN lists at most 100 at a time: 250 students make groups of 100, 100 and 50. A
  // failed group ends the whole report.
  for (qsizetype at = 0; at < ids.size(); at += 100) {
    const QString group = ids.mid(at, 100).join(u',');
    // The first half's columns are passed as the field list below, so this text opens with that
    // half's conditions and carries the complete second select behind "union all". A charge of the
    // chargeback type counts whatever its ADVP value is. On the payment side the amount is what
    // remains after the chargeback, and "paid" is the part already used.
    const QString where =
        QStringLiteral("det.WHO = 1 AND det.who_id IN(%1) and (det.DELETED = '%2') and (advp = '%3' OR CHRG_TYPE = %4)")
            .arg(group, f, t)
            .arg(chargeback) +
        chargePeriod +
        QStringLiteral(" union all select s.id,s.name,s.forename,s.album,s.fac, lower('ma') as WnMa, (brd.amount - "
                       "brd.chargeback) as amount, ") +
        paymentDate +
        QStringLiteral(" as pdate, brd.descr as descr, brd.used as paid, brm.number as repnum, chrg_type, ") +
        secondDate +
        QStringLiteral(" as idate from C_BANKREP_DET brd left join C_BANKREP_MAIN brm on brm.id = brd.bankrep_id "
                       "left join E_STUDENTS s on s.id = brd.who_id where brd.WHO = 1 AND brd.who_id IN(%1) and "
                       "brm.advp = '%2'")
            .arg(group, t) +
        paymentPeriod;
    // A charge has no statement number, so an empty text of fixed type stands in that column and
    // keeps the halves of the union alike. A column added here must be added at the same place in
    // the second select and in the column names.
    if (!ReadBalanceGroup(QStringLiteral("C_DETAILS det left join E_STUDENTS s on s.id = det.who_id"),
        QStringLiteral("s.id,s.name,s.forename,s.album,s.fac, lower('wn') as WnMa, det.amount_total as amount, "
                       "det.date_to as pdate, det.descr as descr, det.amount_payed as paid, cast('' as varchar(20)) "
                       "as repnum, chrg_type, date_interest as idate"),
                          where, lists))
      return false;
  }
  PublishBalance(columns, lists, QString::number(chargeback), from, to);
  return true;
}

// ------------------------------------------------------------ BILANS_REJ

bool TfrmMonitChrg::InitBilansEnr() {
  constexpr int regListKind = 12;
  TCustomForm* regList = TOOL_FindOpenFormByKind(regListKind);
  // Both the open window and its grid are needed, since the grid's table and condition choose the
  // preferences. A window of another make-up without "gRegList" ends in the same warning as none
  // at all.
  auto* grid = regList ? dynamic_cast<TLigGrid*>(regList->FindComponent(QStringLiteral("gRegList"))) : nullptr;
  if (!grid) {
    MsgWarning(QStringLiteral("Wydruk bilansu rekrutacyjnego działa tylko przy włączonym oknie listy rekrutacji WWW."));
    return false;
  }
  FfrmRegList = regList;
  QString from, to;
  if (!AskBalancePeriod(from, to)) return false;
  // Preferences are limited by their creation time and payments by the statement's date. Unlike
  // InitBilans, the bill type has no say here.
  QString preferencePeriod, statementPeriod;
  if (!from.isEmpty()) {
    preferencePeriod += QStringLiteral(" AND PREF.create_time >= '") + from + u'\'';
    statementPeriod += QStringLiteral(" AND brm.repdate >= '") + from + u'\'';
  }
  if (!to.isEmpty()) {
    preferencePeriod += QStringLiteral(" AND PREF.create_time <= '") + to + u'\'';
    statementPeriod += QStringLiteral(" AND brm.repdate <= '") + to + u'\'';
  }
  // The list's selection names the columns of the list's own table.
  std::unique_ptr<TDbTable> preferences =
      Read(QStringLiteral("ID00320008"), QString(), grid->SQL_Table, QStringLiteral("PREF.ID|"),
           TOOL_GridSelectionWhere(grid), QStringLiteral("CAND.NAME, CAND.FORENAME, CAND.REGNO, PREF.ID"), QString(),
           QString(), drmDistinct);
  if (!preferences) {
    MsgError(QStringLiteral("Błąd odczytu listy studentów!"));
    return false;
  }
  if (preferences->Count() == 0) return false;
  QStringList ids;
  for (int r = 0; r < preferences->Count(); ++r)
    ids << QString::number(preferences->GetField(r, QStringLiteral("PREF.ID")).trimmed().toLongLong());
  const QStringList columns{"ID", "NAME", "FORENAME", "REGNO", "MJR_ID", "WNMA", "AMOUNT",
                            "PDATE", "DESCR", "PAID", "REPNUM", "CHRG_TYPE", "IDATE"};
  std::vector<QStringList> lists(columns.size());
  IDatabase& db = TDatabase::Driver();
  for (qsizetype at = 0; at < ids.size(); at += 100) {
    const QString group = ids.mid(at, 100).join(u',');
    // Built like the union in InitBilans, but the positions are those with WHO = 4, whose WHO_ID
    // is the id of a preference and not of a student. Both halves again have to keep the same
    // thirteen columns.
    const QString where =
        QStringLiteral("PREF.id IN(%1)").arg(group) + preferencePeriod +
        QStringLiteral(" union all select PREF.id,CAND.name,CAND.forename,CAND.regno,PREF.mjr_id,'ma' as WnMa, "
                       "(brd.amount - brd.chargeback) as amount, posdate as pdate, brd.descr as descr, brd.used as "
                       "paid, brm.number as repnum, chrg_type, repdate as idate from C_BANKREP_DET brd left join "
                       "C_BANKREP_MAIN brm on brm.id = brd.bankrep_id left join REG_PREFERENCE PREF on PREF.id = "
                       "brd.who_id left join REG_CANDIDATE CAND on PREF.cand_regno = cand.regno where brd.WHO = 4 "
                       "AND brd.who_id IN(%1) and brm.advp = '%2'")
            .arg(group, DBCharTrue()) +
        statementPeriod;
    // The charge type of a preference's fee is 0, an integer as the
    // statements' column is; its times are the days the statements' dates are.
    if (!ReadBalanceGroup(QStringLiteral("REG_PREFERENCE PREF left join REG_CANDIDATE CAND on PREF.cand_regno = CAND.regno"),
        QStringLiteral("PREF.id,CAND.name,CAND.forename,CAND.regno,PREF.mjr_id,'wn' as WnMa, PREF.to_pay as amount, "
                       "cast(PREF.create_time as date) as pdate, ") +
            db.CastChar(QStringLiteral("'Opłata rekrutacyjna'")) +
            QStringLiteral(" as descr, PREF.paid as paid, cast('' as varchar(20)) as repnum, cast(0 as integer) as "
                           "chrg_type, cast(PREF.change_time as date) as idate"),
                          where, lists))
      return false;
  }
  // This balance has no chargeback type, so the variable is set to 0 and the template still finds
  // it.
  PublishBalance(columns, lists, QStringLiteral("0"), from, to);
  return true;
}

// ------------------------------------------------------------ SALDO

namespace {

// The selected persons of the charges window, 50 rows a request, by name;
// null (after the warning) when there is none.
std::unique_ptr<TDbTable> PersonsOfSelection(const TMonitChrgSelection& ASelection, const QString& AID,
                                             const QString& AFields) {
  QString condition = ASelection.Where;
  // Replaced before the join is decided. A condition that used the charges only for DET.WHO_ID,
  // such as "DET.WHO_ID IN (1,2)", becomes "S.ID IN (1,2)" and then needs neither the join nor the
  // distinct read.
  condition.replace(QLatin1String("DET.WHO_ID"), QLatin1String("S.ID"), Qt::CaseInsensitive);
  // Only a bare WHO_ID is changed: the look-behind refuses a letter, digit, underscore or dot in
  // front, so "UA.WHO_ID" stays as it is.
  condition.replace(QRegularExpression(QStringLiteral("(?<![\\w.])WHO_ID\\b"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("S.ID"));
  const QString table = WithChargesAdded(ASelection.Table, condition);
  std::unique_ptr<TDbTable> persons =
      Read(AID, QStringLiteral("Wczytywanie danych studentów..."), table, AFields, condition,
           QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID"), QString(), QString(), DistinctWhenJoined(table), 50);
  // Null is returned both for a failed read and for an empty one, but this warning is given only
  // for the empty one. Callers just stop on null.
  if (persons && persons->Count() == 0) {
    MsgWarning(QStringLiteral("Nie znaleziono żadnych studentów z wpłatami."));
    return nullptr;
  }
  return persons;
}

}  // namespace

bool TfrmMonitChrg::InitSaldo() {
  TMonitChrgSelection selection;
  if (!SelectedStudents(selection)) return false;
  std::unique_ptr<TDbTable> students = PersonsOfSelection(
      selection, QStringLiteral("ID00320010"),
      QStringLiteral("S.ID| S.UNV,S.FAC,S.MJR,S.SPC,S.BRANCH,S.YEARNO,S.SEMNO,S.SSYS,S.STYP,S.NAME, FORENAME, "
                     "FORENAME2, BIRTH_DATE, BIRTH_PLACE, PA_STREET, PA_ZIP, PA_PLACE, S.ALBUM, TA_PLACE, "
                     "TA_STREET, TA_ZIP, USE_PA"));
  if (!students) return false;
  IDatabase& db = TDatabase::Driver();
  QStringList toDisp, saldo, total, statements, amounts;
  for (int r = 0; r < students->Count(); ++r) {
    const QString id = QString::number(students->GetField(r, QStringLiteral("S.ID")).trimmed().toLongLong());
    // The balance is taken from the shared calculation, with 1 as the kind of owner. The free
    // statement money is selected only afterwards, and its three results are read at once, because
    // they last only until the next QUICK_Select.
    const TChargeAmount balance = TOOL_CalcBalance({1, id, QString()});
    TChargeAmount free;
    QString numbers, frees;
    // One query brings the sum and, as texts joined by "{@}", the statement numbers and the single
    // free amounts. A student whose select fails still gets a row, with the default amount and
    // empty texts.
    if (QUICK_Select(QStringLiteral("SUM(AMOUNT - CHARGEBACK - USED),") +
                         db.List(QStringLiteral("M.NUMBER"), QStringLiteral("{@}")) + u',' +
                         db.List(QStringLiteral("AMOUNT - CHARGEBACK - USED"), QStringLiteral("{@}")),
                     QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID"),
                     QStringLiteral("DET.WHO = 1 AND DET.WHO_ID = %1 AND M.ADVP = '%2' AND DONE = '%2' AND DET.AMOUNT > 0")
                         .arg(id, DBCharTrue()))) {
      free = Amount(QUICK_AsString(1));
      numbers = QUICK_AsString(2);
      frees = QUICK_AsString(3);
    }
    toDisp << free.SQL4();
    saldo << balance.SQL4();
    // RAZEM is the free money less the balance: 500 free with a balance of 300 gives 200.
    total << (free - balance).SQL4();
    statements << numbers;
    amounts << frees;
  }
  VariableCUBE().RemoveVariablesInGroup(kMonitGroup);
  Publish(students.get());
  PutList(QStringLiteral("TO_DISP"), toDisp);
  PutList(QStringLiteral("SALDO"), saldo);
  PutList(QStringLiteral("RAZEM"), total);
  PutList(QStringLiteral("WYCIAGI"), statements);
  PutList(QStringLiteral("KWOTY"), amounts);
  Alter({QStringLiteral("BIRTH_DATE")}, dbloCutTime);
  return true;
}

// ------------------------------------------------------------ WNIOSKI

bool TfrmMonitChrg::InitWnioski() {
  int semester = 0;
  // Asked before anything is read, so a cancel leaves the selection and the store untouched.
  if (!AskApplicationSemester(semester)) return false;
  TMonitChrgSelection selection;
  if (!SelectedStudents(selection)) return false;
  // Teachers and firms have no applications: the students' list serves.
  if (FfrmChargesMainList && !FSelectionGiven && FfrmChargesMainList->Who() != 1 && FfrmChargesMainList->Who() != 6 &&
      FfrmChargesMainList->FrameEwdStudentsList) {
    // Table and condition are both replaced from the same grid, because the condition names
    // columns of that grid's table.
    TLigGrid* g = FfrmChargesMainList->FrameEwdStudentsList->gStudents;
    selection.Table = g->SQL_Table;
    selection.Where = TOOL_GridSelectionWhere(g);
  }
  std::unique_ptr<TDbTable> persons = PersonsOfSelection(
      selection, QStringLiteral("ID00320011"),
      QStringLiteral("S.ID| S.UNV,S.FAC,S.MJR,S.SPC,S.BRANCH,S.YEARNO,S.SEMNO,S.SSYS,S.STYP,S.NAME, FORENAME, "
                     "FORENAME2, S.SEX, BIRTH_DATE, BIRTH_PLACE, PA_STREET, PA_ZIP, PA_PLACE, S.ALBUM, TA_PLACE, "
                     "TA_STREET, TA_ZIP, USE_PA, INCOME, MEAN_STIP, FATHER_FNAME, STIP_RANK, STIP_POINTS"));
  if (!persons) return false;
  std::unique_ptr<TDbTable> types =
      Read(QStringLiteral("ID00320012"), QString(), QStringLiteral("C_CHRG_TYPE_MAIN"), QStringLiteral("CD|"),
           QStringLiteral("INCOME = '%1'").arg(DBCharFalse()), QStringLiteral("CD"));
  if (!types) return false;
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kMonitGroup);
  Publish(persons.get());
  Alter({QStringLiteral("BIRTH_DATE")}, dbloCutTime);
  // Each charge type gets its own set of six lists with its code in the names: type 3 gives APP_3,
  // APPDATE_3, AMOUNT_3, CHRG_3_TOT, PERIOD_FROM_3 and PERIOD_TO_3. The rows follow the persons
  // published above, and each person costs one query per type.
  for (int t = 0; t < types->Count(); ++t) {
    const int type = types->GetField(t, QStringLiteral("CD")).trimmed().toInt();
    const QString c = QString::number(type);
    const int plugin = ChargeTypePluginID(c);
    QStringList app, appDate, amount, total, from, to;
    for (int r = 0; r < persons->Count(); ++r) {
      const QString person = QString::number(persons->GetField(r, QStringLiteral("S.ID")).trimmed().toLongLong());
      // The branches append to the same five lists, so a person without an application in that
      // semester still fills a row: the false character, a total of 0 and empty dates.
      if (QUICK_Select(QStringLiteral("APP_DATE, AMOUNT_GRANTED, PERIOD_FROM, PERIOD_TO"), QStringLiteral("C_APPLICATION"),
                       QStringLiteral("WHO_ID=%1 AND CHRG_TYPE=%2 AND SEM=%3").arg(person).arg(type).arg(semester))) {
        app << DBCharTrue();
        appDate << QUICK_AsString(1);
        total << QUICK_AsString(2);
        from << QUICK_AsString(3);
        to << QUICK_AsString(4);
      } else {
        app << DBCharFalse();
        appDate << QString();
        total << QStringLiteral("0");
        from << QString();
        to << QString();
      }
      // A type without a plugin prints a zero amount, while a plugin that ran and failed prints
      // nothing, so the two can be told apart. The application's values were copied above, before
      // the plugin runs.
      QString value = AmountAsStr(0);
      if (plugin > 0 && ChargeRunPluginHook) {
        TChargeAmount result;
        value = ChargeRunPluginHook(r, plugin, c, QString::number(semester), QString(), person, result)
                    ? DBAmountAsStr(result.SQL4(), 0)
                    : QString();
      }
      amount << value;
    }
    PutList(QStringLiteral("APP_") + c, app);
    PutList(QStringLiteral("APPDATE_") + c, appDate);
    PutList(QStringLiteral("AMOUNT_") + c, amount);
    PutList(QStringLiteral("CHRG_") + c + QStringLiteral("_TOT"), total);
    PutList(QStringLiteral("PERIOD_FROM_") + c, from);
    PutList(QStringLiteral("PERIOD_TO_") + c, to);
    Alter({QStringLiteral("APPDATE_") + c}, dbloCutTime);
  }
  return true;
}

// ------------------------------------------------------------ student lists

bool TfrmMonitChrg::InitStudentList() {
  // Holds what differs between the three student lists, so that the reading below is written once.
  // The where text keeps a %1 for the students' condition, and the fields text is in the
  // "key|others" form Read expects.
  struct TKind {
    bool keepDeleted, outer;
    QString join, where, fields, order, caption, none;
    TDistinctReadMode distinct;
  };
  const QString person = QStringLiteral(
      "S.UNV,S.FAC,S.MJR,S.SPC,S.BRANCH,S.YEARNO,S.SEMNO,S.SSYS,S.STYP,S.NAME, FORENAME, FORENAME2, BIRTH_DATE, "
      "BIRTH_PLACE, PA_STREET, PA_ZIP, PA_PLACE, S.ALBUM, TA_PLACE, TA_STREET, TA_ZIP, USE_PA");
  TKind k;
  switch (FMonitType) {
    case mctStudenciKonta:
      // The accounts of students only: a firm's or a teacher's account of the
      // same id is no student's.
      k = {false, false,
           QStringLiteral(" LEFT JOIN C_USERSACC UA ON (S.ID=UA.WHO_ID AND UA.WHO = 1)  LEFT JOIN DIC_BANKS B  ON "
                          "B.CD=UA.BANK_ID"),
           QStringLiteral("S.REC_KIND not in (3, 103) %1"),
           QStringLiteral("S.ID|UA.BANK_ID, B.NME, B.SHT, ") + person +
               QStringLiteral(", UA.NUMBER, UA.ACCOWNER1, UA.ACCOWNER2, UA.ACCOWNER3, UA.ACCOWNER4, UA.USEOWNERDATA"),
           QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID"), QStringLiteral("Wczytywanie studentów i kont bankowych..."),
           QStringLiteral("Nie znaleziono żadnych studentów z kontami bankowymi do eksportu."), drmDistinct};
      break;
    case mctStudenciBezKonta:
      // The left join leaves the account columns null for a student without an account, and the
      // null test keeps those. An account stored without a bank passes the test as well.
      k = {true, false, QStringLiteral(" LEFT JOIN C_USERSACC UA ON (S.ID = UA.WHO_ID AND UA.WHO = 1)"),
           QStringLiteral("S.REC_KIND not in (3, 103) and (BANK_ID IS NULL) %1"), QStringLiteral("S.ID|") + person,
           QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID"), QStringLiteral("Wczytywanie studentów bez kont bankowych..."),
           QStringLiteral("Nie znaleziono żadnych studentów bez kont bankowych do eksportu."), drmNormal};
      break;
    // Reached for STUDENCI_DOCHOD; RunPreparation sends only three kinds to this method. A student
    // with several income entries comes out on several rows, one for each.
    default:
      k = {false, true, QStringLiteral(" LEFT JOIN C_INCOMES I ON S.ID = I.STUD_ID"),
           QStringLiteral("S.REC_KIND not in (3, 103) %1"),
           QStringLiteral("S.ID|I.I_NAME, I_KINSHIP, TAX1, TAX1TAX, TAX1BRUTTO, TAX1SKL1, TAX1SKL1RAW, TAX1SKL2, TAX2, "
                          "TAXFREE, TAX1LOST, I_SUM, PERIOD, S.TD_INCOME_APPLICATION, TD_DISCOUNT_1, TD_DISCOUNT_2, "
                          "TD_DISCOUNT_3, TD_DISCOUNT_4, INCOME, INCOME2, ") +
               person,
           QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, I_NAME, S.ID"), QStringLiteral("Wczytywanie studentów i dochodów..."),
           QStringLiteral("Nie znaleziono żadnych studentów z danymi do wydruku."), drmDistinct};
      break;
  }
  QString condition, types, order;
  if (!BuildSelectionWhere(tvChargeTypes, k.keepDeleted, k.outer, true, condition, types, order)) return false;
  const bool incomes = FMonitType == mctStudenciDochod;
  // Keeps named income entries of year '0', and besides them the students up to the first year
  // whatever their incomes, even with no entry at all.
  if (incomes) condition += QStringLiteral(" AND ((I.I_YEAR = '0' AND I.I_NAME IS NOT NULL) or (S.YEARNO <= 1))");
  // Noted before the replacements below, because they may remove the last "DET." from the
  // condition although the charges have been joined by then.
  const bool names = condition.contains(QLatin1String("DET."), Qt::CaseInsensitive);
  const QString table = WithChargesAdded(FSelection.Table, condition) + k.join;
  condition.replace(QLatin1String("DET.WHO_ID"), QLatin1String("S.ID"), Qt::CaseInsensitive);
  // The account lists join C_USERSACC, which has a WHO_ID of its own, so a bare name would be
  // ambiguous there. In the income list it can stay when the charges are joined, since it then
  // means theirs; without that join no table of this method's own supplies it.
  if (!incomes || !names)
    condition.replace(QRegularExpression(QStringLiteral("(?<![\\w.])WHO_ID\\b"), QRegularExpression::CaseInsensitiveOption),
                      QStringLiteral("S.ID"));
  std::unique_ptr<TDbTable> rows =
      Read(QStringLiteral("ID00320013"), k.caption, table, k.fields, k.where.arg(condition), k.order, QString(),
           QString(), k.distinct, 50);
  if (!rows) return false;
  if (rows->Count() == 0) {
    MsgWarning(k.none);
    return false;
  }
  VariableCUBE().RemoveVariablesInGroup(kMonitGroup);
  Publish(rows.get());
  Alter({QStringLiteral("BIRTH_DATE")}, dbloCutTime);
  if (FMonitType == mctStudenciKonta) {
    if (const TVariable* v = VariableCUBE().FindVariable(QStringLiteral("NUMBER")); v && v->Kind() == vtStringList) {
      QStringList numbers;
      for (int i = 0; i < v->SL->Count(); ++i) numbers << QString(v->SL->Strings(i)).replace(u'/', u' ');
      PutList(QStringLiteral("NUMBER"), numbers);
    }
  }
  if (incomes)
    Alter({"TAX1", "TAX1TAX", "TAX1BRUTTO", "TAX1SKL1", "TAX1SKL1RAW", "TAX1SKL2", "TAX2", "TAXFREE", "TAX1LOST", "I_SUM",
           "TD_DISCOUNT_1", "TD_DISCOUNT_2", "TD_DISCOUNT_3", "TD_DISCOUNT_4", "INCOME", "INCOME2"},
          dbloDotsToDecimSep);
  return true;
}

// ------------------------------------------------------------ LISTA_FAKTUR

bool TfrmMonitChrg::InitInvoicesList() {
  // The invoice list borrows the period and title controls of the synthetic report, so a change to
  // those controls affects both kinds.
  const QString from = dpSyntFrom->IBDate(), to = dpSyntTo->IBDate();
  std::unique_ptr<TDbTable> invoices =
      Read(QStringLiteral("ID00320016"), QString(), QStringLiteral("C_DOCUMENTS"),
           QStringLiteral("ID|INV_DATE, INV_NUM, PURCHASER1, PURCHASER2, PURCHASER3"),
           QStringLiteral("DOC_TYPE = 1 AND INV_DATE BETWEEN '%1' AND '%2'").arg(from, to),
           QStringLiteral("INV_DATE ASC, ID"), QString(), QString(), drmDistinct);
  if (!invoices) return false;
  if (invoices->Count() == 0) {
    MsgWarning(QStringLiteral("Brak faktur w podanym przedziale."));
    return false;
  }
  QStringList ids;
  for (int r = 0; r < invoices->Count(); ++r)
    ids << QString::number(invoices->GetField(r, QStringLiteral("ID")).trimmed().toLongLong());
  // The sums by invoice: an invoice without positions sums to 0.
  QMap<QString, QString> sums;
  // The positions are summed by the database for up to 1000 invoices per query. One failed query
  // ends the report, since the missing sums would otherwise look like invoices of 0.
  for (qsizetype at = 0; at < ids.size(); at += 1000) {
    std::unique_ptr<TDbTable> positions =
        Read(QStringLiteral("ID00320017"), QString(), QStringLiteral("C_DOCUMENTS_DET"),
             QStringLiteral("INV_ID|SUM(AMOUNT) as AMOUNT"),
             QStringLiteral("INV_ID IN (%1)").arg(ids.mid(at, 1000).join(u',')), QStringLiteral("INV_ID ASC"),
             QStringLiteral("INV_ID"));
    if (!positions) return false;
    // The sums are filed under the id converted to a number and back, the same way the ids list
    // was built, so padding in either column cannot prevent a match.
    for (int r = 0; r < positions->Count(); ++r)
      sums.insert(QString::number(positions->GetField(r, QStringLiteral("INV_ID")).trimmed().toLongLong()),
                  positions->GetField(r, QStringLiteral("AMOUNT")).trimmed());
  }
  QStringList amounts;
  for (const QString& id : ids) amounts << Amount(sums.value(id)).SQL4();
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kMonitGroup);
  Publish(invoices.get());
  PutList(QStringLiteral("AMOUNT"), amounts);
  store.AddVariableString(QStringLiteral("INV_DATE_FROM"), from, kMonitGroup);
  store.AddVariableString(QStringLiteral("INV_DATE_TO"), to, kMonitGroup);
  store.AddVariableString(QStringLiteral("INV_TITLE"), eSyntTitle->Text(), kMonitGroup);
  Alter({QStringLiteral("AMOUNT")}, dbloDotsToDecimSep);
  // The two period variables are formatted together with the list of dates, so they have to be in
  // the store before this line.
  Alter({QStringLiteral("INV_DATE"), QStringLiteral("INV_DATE_FROM"), QStringLiteral("INV_DATE_TO")}, dbloCutTime);
  return true;
}

// ------------------------------------------------------------ statements

namespace {

// A variable the statements window puts into the store before it prints;
// false (after the warning) when it is not there.
bool StoreVariable(const QString& AName, QString& AValue) {
  const TVariable* v = VariableCUBE().FindVariable(AName);
  // A variable holding only blanks is treated like one that is missing. The value is handed over
  // trimmed.
  if (!v || v->sValue().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Brak zmiennej %1 w kontenerze zmiennych: wydruk nie może zostać przygotowany.").arg(AName));
    return false;
  }
  AValue = v->sValue().trimmed();
  return true;
}

// The current statement's id from the store.
bool StoreStatement(QString& AID) {
  QString rid;
  if (!StoreVariable(QStringLiteral("RID"), rid)) return false;
  bool ok = false;
  // The id is pasted into SQL by the callers, so it goes through a number first: " 57 " arrives as
  // "57", while "57a" is refused with the warning.
  const qlonglong id = rid.toLongLong(&ok);
  if (!ok) {
    MsgWarning(QStringLiteral("Brak zmiennej RID w kontenerze zmiennych: wydruk nie może zostać przygotowany."));
    return false;
  }
  AID = QString::number(id);
  return true;
}

}  // namespace

bool TfrmMonitChrg::InitVADReport1() {
  QString rid;
  if (!StoreStatement(rid)) return false;
  bool ok = false;
  // An empty result is accepted here and gives two empty lists, whereas InitOrphanCharges warns
  // and fails when it finds no positions.
  std::unique_ptr<TDbTable> rows = QuickSELECTToTable(QStringLiteral("C_ORPHAN_CHARGES"), QStringLiteral("FROMID, AMOUNT"),
                                                      QStringLiteral("REP_ID = ") + rid, 0, 0, QStringLiteral("ID"),
                                                      QString(), QString(), false, false, false, &ok);
  if (!ok || !rows) return false;
  QStringList from, amount;
  for (int r = 0; r < rows->Count(); ++r) {
    from << NullAsText(rows->GetCellView_SL(r, 0));
    amount << NullAsText(rows->GetCellView_SL(r, 1));
  }
  // The statement reports each use a group of their own, so clearing it does not touch the lists
  // of the charges reports.
  const QString group = QStringLiteral("AM_REPORT1");
  VariableCUBE().RemoveVariablesInGroup(group);
  PutList(QStringLiteral("FROMID"), from, group);
  PutList(QStringLiteral("ORPH_AMOUNT"), amount, group);
  Alter({QStringLiteral("ORPH_AMOUNT")}, dbloDotsToDecimSep);
  return true;
}

bool TfrmMonitChrg::InitVADReport2() {
  QString rid;
  if (!StoreStatement(rid)) return false;
  struct TRow {
    QString id, fac, condition, account;
  };
  std::vector<TRow> rows;
  // Two rows for each of the faculties 1 to 4, one for charge type 3 and one for type 11. Together
  // with the twelve rows of faculty 5 below this makes twenty, printed in the order they are
  // added.
  for (int fac = 1; fac <= 4; ++fac) {
    const QString f = QString::number(fac);
    rows.push_back({QStringLiteral("ID00320002"), f, QStringLiteral(" AND B.CHRG_TYPE = 3"), QStringLiteral("...") + f + QStringLiteral("01...")});
    rows.push_back({QStringLiteral("ID00320003"), f, QStringLiteral(" AND B.CHRG_TYPE = 11"), QStringLiteral("...") + f + QStringLiteral("02...")});
  }
  const char* const groups[] = {" AND S.BRANCH = 1 AND S.MJR = 51 AND S.SSYS = 2", " AND S.BRANCH = 1 AND S.MJR = 51 AND S.SSYS = 3",
                                " AND S.BRANCH = 1 AND S.MJR = 52 AND S.SSYS = 2", " AND S.BRANCH = 2 AND S.MJR = 51 AND S.SSYS = 3",
                                " AND S.BRANCH = 3 AND S.MJR = 51 AND S.SSYS = 2", " AND S.BRANCH = 3 AND S.MJR = 51 AND S.SSYS = 3"};
  // Faculty 5 is divided further by branch, major and study system into six groups, again with a
  // row for each of the two charge types. The loop's bound has to match the number of group texts.
  for (int j = 1; j <= 6; ++j) {
    const QString g = QString::number(j), extra = QLatin1String(groups[j - 1]);
    rows.push_back({QStringLiteral("ID00320004"), QStringLiteral("5"), extra + QStringLiteral(" AND B.CHRG_TYPE = 3"),
                    QStringLiteral("...5") + g + QStringLiteral("1...")});
    rows.push_back({QStringLiteral("ID00320005"), QStringLiteral("5"), extra + QStringLiteral(" AND B.CHRG_TYPE = 11"),
                    QStringLiteral("...5") + g + QStringLiteral("2...")});
  }
  QStringList sums, facs, accounts;
  bool all = true;
  for (const TRow& row : rows) {
    // A failed read leaves its row out and fails the printout; the others are read.
    if (!QUICK_Select(QStringLiteral("SUM(AMOUNT)"),
                      QStringLiteral("C_BANKREP_DET B LEFT JOIN E_STUDENTS S ON B.WHO_ID = S.ID"),
                      QStringLiteral("B.BANKREP_ID = %1 AND S.FAC = %2").arg(rid, row.fac) + row.condition)) {
      all = false;
      continue;
    }
    // A group without any money has a null sum and is still listed, with the default amount, so
    // its account does not vanish from the printout.
    sums << Amount(QUICK_AsString(1)).SQL4();
    facs << row.fac;
    accounts << row.account;
  }
  const QString group = QStringLiteral("AM_REPORT2");
  VariableCUBE().RemoveVariablesInGroup(group);
  PutList(QStringLiteral("SUM"), sums, group);
  PutList(QStringLiteral("FAC"), facs, group);
  PutList(QStringLiteral("ACCS"), accounts, group);
  Alter({QStringLiteral("SUM")}, dbloDotsToDecimSep);
  // The lists that could be read are stored in any case; the result alone tells that some are
  // lacking.
  return all;
}

bool TfrmMonitChrg::InitOrphanCharges() {
  QString rid;
  if (!StoreStatement(rid)) return false;
  std::unique_ptr<TDbTable> rows =
      Read(QStringLiteral("ID00320018"), QString(), QStringLiteral("C_ORPHAN_CHARGES"),
           QStringLiteral("ID|POSNO, DOCNO, AMOUNT, FROMACC, FROMNAME, FROMID, TONAME, DESCRIPTION"),
           QStringLiteral("REP_ID = ") + rid, QStringLiteral("ID"), QString(), QString(), drmDistinct, 250);
  if (!rows) return false;
  if (rows->Count() == 0) {
    MsgWarning(QStringLiteral("Brak pozycji niezidentyfikowanych."));
    return false;
  }
  VariableCUBE().RemoveVariablesInGroup(kMonitGroup);
  Publish(rows.get());
  Alter({QStringLiteral("AMOUNT")}, dbloDotsToDecimSep);
  return true;
}

bool TfrmMonitChrg::InitBankrepList() {
  QString table, fields, where, order;
  // The checks stop at the first missing variable, so the user sees one warning and not four. A
  // blank value counts as missing, so even the order must be given.
  if (!StoreVariable(QStringLiteral("SQLTABLE"), table) || !StoreVariable(QStringLiteral("SQLFIELDS"), fields) ||
      !StoreVariable(QStringLiteral("SQLWHERE"), where) || !StoreVariable(QStringLiteral("SQLORDER"), order))
    return false;
  // REP.ID is put in front as the key, which means the table text from the store has to use the
  // alias REP.
  std::unique_ptr<TDbTable> rows = Read(QStringLiteral("ID00320019"), QString(), table, QStringLiteral("REP.ID|") + fields,
                                        where, order, QString(), QString(), drmDistinct, 250);
  // A list that could not be read prints nothing.
  if (!rows) return false;
  const QString group = QStringLiteral("VARGRP_BANKREP");
  // The group is not emptied beforehand, unlike in the other reports. Excluding the four names
  // keeps a column called like one of them from taking the place of the query texts.
  AddDBListsFromDBTable(rows.get(), QStringLiteral("SQLTABLE,SQLFIELDS,SQLWHERE,SQLORDER"), group, kNullText, QString());
  Alter({QStringLiteral("TOTAL")}, dbloDotsToDecimSep);
  Alter({QStringLiteral("REPDATE")}, dbloCutTime);
  return true;
}

// The positions of the statements the store's SQLWHERE chooses, students'
// and online-registration candidates', with the account each paid to.
bool TfrmMonitChrg::InitVADReport3() {
  QString where;
  if (!StoreVariable(QStringLiteral("SQLWHERE"), where)) return false;
  std::unique_ptr<TDbTable> statements = Read(QStringLiteral("ID00320022"), QString(), QStringLiteral("C_BANKREP_MAIN REP"),
                                              QStringLiteral("REP.ID|"), where, QStringLiteral("REP.ID"));
  if (!statements) return false;
  QStringList ids;
  for (int r = 0; r < statements->Count(); ++r)
    ids << QString::number(statements->GetField(r, QStringLiteral("REP.ID")).trimmed().toLongLong());
  // An empty "IN ()" is not valid SQL, so a single -1 fills the list when no statement was chosen.
  if (ids.isEmpty()) ids << QStringLiteral("-1");
  const QString in = QStringLiteral("D.BANKREP_ID IN (%1)").arg(ids.join(u','));
  // The album is a number, the candidate's registration number a text: both as texts.
  const QString fields = QStringLiteral(
      "S.ID, S.NAME, S.FORENAME, S.FORENAME2, S.FAC, S.MJR, cast(S.ALBUM as varchar(20)) as ALBUM, D.AMOUNT, "
      "D.CHRG_TYPE, D.WHO, D.ID, cast('' as varchar(2)) as CK, cast('' as varchar(8)) as BANKNO, cast('' as "
      "varchar(14)) as SCHOOLNO, cast('' as varchar(20)) as ACCNO, S.DORM_CD, D.POSDATE, D.DESCR, D.DONE, D.TO_ACC, "
      "S.SSYS, brm.NUMBER");
  // This text closes the students' half with WHO = 1 and opens the candidates' half, which the
  // read below ends with WHO = 4. Candidates bring their account parts from the preference; for
  // students those columns are empty texts cast to matching types and the account is looked up
  // later.
  const QString candidates = QStringLiteral(
      " AND D.WHO = 1 UNION ALL SELECT PREF.ID, CAND.NAME, CAND.FORENAME, CAND.FORENAME2, M.FAC, M.MJR, "
      "cast(CAND.REGNO as varchar(20)), D.AMOUNT, D.CHRG_TYPE, D.WHO, D.ID, PREF.CK, PREF.BANKNO, PREF.SCHOOLNO, "
      "cast(PREF.ACCNO as varchar(20)), cast(0 as integer) as DORM_CD, D.POSDATE, D.DESCR, D.DONE, D.TO_ACC, S.SSYS, "
      "brm.NUMBER FROM C_BANKREP_DET d left join C_BANKREP_MAIN brm on D.BANKREP_ID = brm.ID left join E_STUDENTS s "
      "on d.who_id = s.id left join reg_preference pref on d.who_id = pref.id left join reg_Candidate cand on "
      "pref.cand_regno = cand.regno left join reg_majors m on pref.mjr_id = m.id WHERE ");
  bool ok = false;
  std::unique_ptr<TDbTable> rows = QuickSELECTToTable(
      QStringLiteral("C_BANKREP_DET D left join C_BANKREP_MAIN brm on D.BANKREP_ID = brm.ID left join E_STUDENTS S on "
                     "D.WHO_ID = S.ID"),
      fields, in + candidates + in + QStringLiteral(" AND D.WHO = 4"), 0, 0, QStringLiteral("5,2,3,4,12"), QString(),
      QString(), true, false, false, &ok);
  if (!ok || !rows) return false;
  // Named by position after the 22 selected columns. D.ID is called DID because the person's id
  // already has the name ID. The numbers used with cell below count along this list.
  const QStringList names{"ID", "NAME", "FORENAME", "FORENAME2", "FAC", "MJR", "ALBUM", "AMOUNT", "CHRG_TYPE", "WHO",
                          "DID", "CK", "BANKNO", "SCHOOLNO", "ACCNO", "DORM_CD", "POSDATE", "DESCR", "DONE", "TOACC",
                          "SSYS", "NUMBER"};
  std::vector<QStringList> lists(names.size());
  QStringList accounts;
  QHash<QString, QString> virtualAccounts;
  for (int r = 0; r < rows->Count(); ++r) {
    for (size_t c = 0; c < lists.size(); ++c) lists[c] << NullAsText(rows->GetCellView_SL(r, int(c))).trimmed();
    // Reads the entry just appended to a column, so it gives the current row only after the line
    // above has filled all the columns for it.
    const auto cell = [&](int AColumn) { return lists[size_t(AColumn)].back(); };
    // A candidate's account is already in the row and is put together from its four parts, the
    // last two without a blank between them. The continue skips the lookup meant for students.
    if (cell(9) == QLatin1String("4")) {
      accounts << cell(11) + u' ' + cell(12) + u' ' + cell(13) + cell(14);
      continue;
    }
    const int type = cell(8).toInt();
    // Types 0 and 3 pay to account type 10, type 11 to 20, and any other to the type of its own
    // number, so 7 gives "7". A null type was turned into "---" above, converts to 0 and so also
    // gives 10.
    const QString accType = type == 0 || type == 3 ? QStringLiteral("10") : type == 11 ? QStringLiteral("20") : QString::number(type);
    const QString owner = QString::number(cell(0).toLongLong());
    const QString key = owner + u'/' + accType;
    // Each owner and account type is looked up once and kept under a key such as "515/10". A
    // lookup without a result is kept as an empty text and not repeated.
    if (!virtualAccounts.contains(key)) {
      QString account;
      if (QUICK_Select(QStringLiteral("CK, BANKNO, SCHOOLNO, FAC, ACCTYPE, STUDCODE"), QStringLiteral("C_VIRTUAL_ACC"),
                       QStringLiteral("OWNER = %1 AND ACCTYPE = '%2'").arg(owner, accType)) &&
          QUICK_RowCount > 0)
        account = QUICK_AsString(1) + u' ' + QUICK_AsString(2) + u' ' + QUICK_AsString(3) + QUICK_AsString(4) +
                  QUICK_AsString(5) + QUICK_AsString(6);
      virtualAccounts.insert(key, account.trimmed());
    }
    accounts << virtualAccounts.value(key);
  }
  const QString group = QStringLiteral("AM_REPORT3");
  VariableCUBE().RemoveVariablesInGroup(group);
  // Only these columns are published. The ids, the owner kind and the account parts served to
  // build ACCOUNT and stay out of the store.
  for (const char* name : {"NAME", "FORENAME", "FORENAME2", "FAC", "MJR", "ALBUM", "AMOUNT", "DORM_CD", "CHRG_TYPE",
                           "POSDATE", "DESCR", "DONE", "TOACC", "SSYS", "NUMBER"})
    PutList(QString::fromLatin1(name), lists[size_t(names.indexOf(QString::fromLatin1(name)))], group);
  PutList(QStringLiteral("ACCOUNT"), accounts, group);
  Alter({QStringLiteral("POSDATE")}, dbloCutTime);
  Alter({QStringLiteral("AMOUNT")}, dbloDotsToDecimSep);
  return true;
}

// ------------------------------------------------------------ the kinds

// ------------------------------------------------------------ OPLATY_ZA_OKRES_2 and _3

namespace {

// The students of the selection as a comma list of IDs.
QString SelectionIDs(const TMonitChrgSelection& ASelection) {
  std::unique_ptr<TDbTable> persons =
      PersonsOfSelection(ASelection, QStringLiteral("ID00320021"), QStringLiteral("S.ID| S.NAME, S.FORENAME, S.ALBUM"));
  QStringList ids;
  for (int r = 0; persons && r < persons->Count(); ++r) {
    const QString id = QString::number(persons->GetField(r, QStringLiteral("S.ID")).trimmed().toLongLong());
    // A person who appears on several rows is listed once, at the first place, so the name order
    // survives. The text is empty both after a failed read and when nobody was selected, and
    // callers stop on it.
    if (!ids.contains(id)) ids << id;
  }
  return ids.join(u',');
}

// Every list of the context as a list of the group; the debug dump of the rows.
void PublishContext(const TChargesContext& AContext, const QString& ADumpName) {
  QStringList dump{AContext.Names().join(u';')};
  // The first list decides how many rows are dumped. A shorter list shows empty cells there, which
  // makes lists of unequal length visible in the file.
  const QStringList* first = AContext.Names().isEmpty() ? nullptr : AContext.Find(AContext.Names().first());
  for (int r = 0; first && r < first->size(); ++r) {
    QStringList row;
    for (const QString& n : AContext.Names()) row << AContext.Find(n)->value(r);
    dump << row.join(u';');
  }
  TDebug::Instance().SaveToFile(dump, ADumpName);
  for (const QString& n : AContext.Names()) PutList(n, *AContext.Find(n));
}

}  // namespace

bool TfrmMonitChrg::InitChargesForPeriod() {
  auto params = std::make_unique<TChargesListForPeriodParams>();
  TChargesListForPeriodParams& p = *params;
  if (FfrmChargesMainList) {
    // An open charges window goes first and passes its filters and order on as they are, so the
    // printout follows the grid. Without it the given students become a filter on their ids.
    p.SetFilters(FfrmChargesMainList->GetCurrentFilters());
    p.SetOrder(FfrmChargesMainList->GetCurrentOrder());
  } else {
    // A selection given without the window: its students.
    TMonitChrgSelection selection;
    if (!SelectedStudents(selection)) return false;
    const QString ids = SelectionIDs(selection);
    if (ids.isEmpty()) return false;
    TQueryFilterList filters;
    filters.Add(QStringLiteral("e_students.id"), ids.split(u','));
    p.SetFilters(std::move(filters));
  }
  p.ExtraOrder = FSort.trimmed();
  p.FGetEwdEvents = FGetEwdEvents;
  p.EwdEventType = FEwdEventType;
  QList<int> types = GetCheckedChargeTypes();
  // The tag's type is added to the checked types unless it is already among them; it does not
  // replace them as in InitChargesWithinPeriod.
  if (FChrgType > 0 && !types.contains(FChrgType)) types << FChrgType;
  p.SetChargeTypes(types);
  p.ShowEmptyStudents = false;
  p.DeletedChargeCheck = true;
  p.UseSQLWhereCharges = false;
  p.DateRange = {dpFrom->Date(), dpTo->Date()};
  p.GetBankAccounts = FGetBankAccounts;
  p.AdvancedPaymentsIgnore = Char2Bool(FADVPIgn.trimmed());
  p.AdvancedPayments = Char2Bool(StoreValue(QStringLiteral("ADVP")).trimmed());
  // The combo positions are turned straight into the enumerations, so the items and the values
  // must keep the same order. The clamp makes an empty choice (-1) count as 0.
  p.ChargeStatus = static_cast<TChargeStatus>(std::clamp(cbChrgStatus->ItemIndex(), 0, 6));
  p.ChargeFilter = static_cast<TChargeDateFilter>(std::clamp(ocbFiltering->ItemIndex(), 0, 3));
  p.SetBillType(FBillType.trimmed());
  p.InterestsForToday = FGetInterestsFT;
  p.GeStudentToDispose = FGetStuToDisp;
  // Ownership of the parameters moves to the period object here, so they have to be complete by
  // this line.
  TChargesListForPeriod period(std::move(params));
  const std::unique_ptr<TChargesContext> context = period.GetContext();
  // The count is asked only after GetContext has been called, and an empty report leaves before
  // the store is cleared.
  if (period.ContextCount() == 0) {
    MsgWarning(QStringLiteral("Nie znaleziono żadnych opłat do wydrukowania."));
    return false;
  }
  VariableCUBE().RemoveVariablesInGroup(kMonitGroup);
  PublishContext(*context, QStringLiteral("charges2.csv"));
  PutPeriodHeader();
  FormatChargeLists();
  EmptyAs(QStringLiteral("BANKREP_BANK_ID"), QStringLiteral("0"));
  // Interest for today not computed: an empty line, the lists staying parallel.
  EmptyAs(QStringLiteral("INTEREST_FT"), QString());
  for (const char* name : {"BANKREP_NO", "BANKREP_DATE", "BANKREP_FINACC_NAME", "BANKREP_FINACC"})
    EmptyAs(QString::fromLatin1(name), kNullText);
  for (const char* name : {"NUMBER", "ACC_NUMBER"})
    if (const QStringList* numbers = context->Find(QString::fromLatin1(name))) {
      QStringList spaced = *numbers;
      for (QString& n : spaced) n.replace(u'/', u' ');
      PutList(QString::fromLatin1(name), spaced);
    }
  return true;
}

bool TfrmMonitChrg::InitChargesList() {
  TMonitChrgSelection selection;
  if (!SelectedStudents(selection)) return false;
  TChargesListParams params;
  params.WhoIDs = SelectionIDs(selection);
  if (params.WhoIDs.isEmpty()) return false;
  params.DateFrom = dpFrom->Date();
  params.DateTo = dpTo->Date();
  params.ChargeTypes = GetCheckedChargeTypes();
  params.HistoryEnabled = FHistoryEnabled;
  TChargesListPrintout printout;
  const std::unique_ptr<TChargesContext> context = printout.GetContext(params);
  const QStringList* students = context->Find(QStringLiteral("TOTAL_STUDENTS"));
  // The list of students decides whether there is anything to print. Unlike InitChargesForPeriod,
  // this kind does not pass its lists through FormatChargeLists afterwards, so they are printed as
  // the context delivers them.
  if (!students || students->isEmpty()) {
    MsgWarning(QStringLiteral("Nie znaleziono żadnych opłat do wydrukowania."));
    return false;
  }
  VariableCUBE().RemoveVariablesInGroup(kMonitGroup);
  PublishContext(*context, QStringLiteral("new_charges_list.csv"));
  PutPeriodHeader();
  return true;
}

bool TfrmMonitChrg::RunPreparation() {
  // Turns a standard exception into an error message and a false result. Only the kinds wrapped in
  // it are covered; an exception in one of the others goes on to the caller.
  const auto guarded = [](const char* AText, auto APrepare) {
    try {
      return APrepare();
    } catch (const std::exception& E) {
      MsgError(QString::fromUtf8(AText) + QString::fromUtf8(E.what()));
      return false;
    }
  };
  // The one place that maps a kind to its preparation. The printout kinds of the enumeration have
  // a case here; a value added there without one ends in the default's warning and false.
  switch (FMonitType) {
    case mctSyntetycznieOplaty:
      return guarded("(TfrmMonitChrg.InitSyntheticReport) Błąd podczas przygotowywania danych do wydruku!||",
                     [this] { return InitSyntheticReport(); });
    case mctPonaglenia:
      return guarded("(TfrmMonitChrg.InitPonaglenia) Błąd podczas przygotowywania danych do wydruku!||",
                     [this] { return InitPonaglenia(); });
    case mctChargesWithinPeriod:
      return guarded("(TfrmMonitChrg.InitChargesWithinPeriod) Błąd podczas przygotowywania danych do wydruku!||",
                     [this] { return InitChargesWithinPeriod(); });
    case mctChargesForPeriod:
      return guarded("(TfrmMonitChrg.InitChargesForPeriod) Błąd podczas przygotowywania danych do wydruku!||",
                     [this] { return InitChargesForPeriod(); });
    case mctChargesList:
      return guarded("(TfrmMonitChrg.InitChargesList) Błąd podczas przygotowywania danych do wydruku!||",
                     [this] { return InitChargesList(); });
    case mctBilans: return InitBilans();
    case mctBilansEnr: return InitBilansEnr();
    case mctSaldo: return InitSaldo();
    case mctWnioski: return InitWnioski();
    case mctStudenciKonta:
    case mctStudenciBezKonta:
    case mctStudenciDochod: return InitStudentList();
    case mctInvoicesList: return InitInvoicesList();
    case mctVAD_Report1: return InitVADReport1();
    case mctVAD_Report2: return InitVADReport2();
    case mctVAD_Report3: return InitVADReport3();
    case mctOrphanCharges: return InitOrphanCharges();
    case mctBankrepList: return InitBankrepList();
    case mctListaStypendialna:
      return guarded("(TfrmMonitChrg.InitListaStypendialna) Błąd podczas przygotowywania danych do wydruku/eksportu!||",
                     [this] { return InitListaStypendialna(); });
    default:
      MsgWarning(QStringLiteral("Ten rodzaj wydruku opłat nie jest jeszcze dostępny."));
      return false;
  }
}
