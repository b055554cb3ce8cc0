/*
 * Builds the PK accounting report for a period, prints a stored one, and runs the window that asks
 * for its parameters. The window's Generate hands its values to GenerateAndPrintPK, which has
 * GeneratePK write a C_PK_MAIN header and its C_PK_DET positions in one transaction, then passes
 * the new id to PrintPK. Inside GeneratePK the stages run in a fixed order and share one
 * TPKWriter, which stores and counts the positions. Bank statements taken into a report are
 * flagged with its id in PK_ID, which keeps them out of later reports and lets the closing step
 * find them. PrintPK works from the stored rows only, through variables it puts in a shared store
 * and removes when it ends.
 */
#include "charges/reports/taChargesGeneratePK.h"

#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/monit/LibProgressBar.h"
#include "charges/bank/taFinAccounts.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Grid.h"

#include "foundation/utils/Core.Exceptions.h"
#include "platform/sql/DB.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Print.h"

namespace {

// PrintPK registers its variables under this one group, so that a single call can remove them
// together.
const QString KPKGroup = QStringLiteral("PK_REPORT");

// Keeps the first ten characters, so a server timestamp such as "2024-03-31 00:00:00" prints as
// "2024-03-31".
QString PKDay(const QString& AValue) { return AValue.trimmed().left(10); }

// An amount as the printout shows it: two decimals, empty for none.
QString PKAmount(const QString& AValue) {
  // No amount and a zero amount stay distinct: an empty text prints as empty, while a stored zero
  // goes through SQL2.
  if (AValue.trimmed().isEmpty()) return QString();
  const auto a = TChargeAmount::Parse(AValue);
  // A text that does not parse is printed as it stands, so one odd value does not stop the
  // printout.
  return a ? a->SQL2() : AValue.trimmed();
}

}  // namespace

// Reads the header and the positions by report id, turns the positions into parallel column lists
// and prints them through a chosen template. Any exception on the way ends in one message and
// false.
bool PrintPK(int AID, TComponent* AOwner) {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Declared before the try block, so the variables are removed on success and on failure alike.
  // The template must have used them before this function returns.
  const auto drop = qScopeGuard([&] { store.RemoveVariablesInGroup(KPKGroup); });
  try {
    TRows head, rows;
    if (!TOOL_SelectRows(QStringLiteral("ID02230012"), QStringLiteral("NUMBER,PK_YEAR,DATE_FROM,DATE_TO,PRINT_DATE"),
                         QStringLiteral("C_PK_MAIN"), QStringLiteral("ID='%1'").arg(AID), QString(), head) ||
        head.isEmpty())
      throw EDatabaseError(QStringLiteral("C_PK_MAIN"));
    // The values are taken by index and follow the field list of the select above: 0 is NUMBER, 4
    // is PRINT_DATE. A change to one needs the same change to the other.
    const QStringList& h = head.front();
    store.AddVariableString(QStringLiteral("PK_NUMBER"), h.value(0).trimmed(), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_PK_YEAR"), h.value(1).trimmed(), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_DATE_FROM"), PKDay(h.value(2)), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_DATE_TO"), PKDay(h.value(3)), KPKGroup);
    store.AddVariableString(QStringLiteral("PK_DATE_PRINT"), PKDay(h.value(4)), KPKGroup);
    // Sorting by ID prints the positions in the order the stages wrote them, provided the ids rise
    // with each insert.
    if (!TOOL_SelectRows(QStringLiteral("ID02230013"),
                         QStringLiteral("DESCR,ACCOUNT_OWE,ACCOUNT_HAVE,AMOUNT_OWE,AMOUNT_HAVE"), QStringLiteral("C_PK_DET"),
                         QStringLiteral("PK_ID='%1'").arg(AID), QStringLiteral("ID"), rows))
      throw EDatabaseError(QStringLiteral("C_PK_DET"));
    // One entry is added to each list for every position, even when the value is empty. Entry n of
    // each list therefore belongs to position n.
    QStringList descr, owe, have, amountOwe, amountHave;
    for (const QStringList& r : rows) {
      descr << r.value(0).trimmed();
      // A missing account is held as the word NULL, so that it keeps its place in the list given
      // to the account lookup below. The word is taken out again before the list is printed.
      owe << (r.value(1).trimmed().isEmpty() ? QStringLiteral("NULL") : r.value(1).trimmed());
      have << (r.value(2).trimmed().isEmpty() ? QStringLiteral("NULL") : r.value(2).trimmed());
      amountOwe << PKAmount(r.value(3));
      amountHave << PKAmount(r.value(4));
    }
    QStringList oweNo, oweName, haveNo, haveName;
    // The lookups must run while the NULL entries are still in place, because replaceInStrings
    // further down changes owe and have themselves.
    TOOL_EX_GetFinAccParams(owe, oweNo, oweName);
    TOOL_EX_GetFinAccParams(have, haveNo, haveName);
    // The entries of a column are joined with CR LF into one list variable. An empty entry leaves
    // an empty line, which keeps the columns level with each other.
    const auto list = [&](const char* AName, const QStringList& AValues) {
      store.AddVariableDBList(QLatin1String(AName), AValues.join(QStringLiteral("\r\n")), KPKGroup);
    };
    list("PK_DESCR", descr);
    // Blanks the NULL entries without removing them, so the number of lines stays the same as in
    // the other columns.
    list("PK_ACCOUNT_OWE", owe.replaceInStrings(QStringLiteral("NULL"), QString()));
    list("PK_ACCOUNT_HAVE", have.replaceInStrings(QStringLiteral("NULL"), QString()));
    list("PK_AMOUNT_OWE", amountOwe);
    list("PK_AMOUNT_HAVE", amountHave);
    list("PK_ACCOUNT_OWE_NO", oweNo);
    list("PK_ACCOUNT_OWE_NAME", oweName);
    list("PK_ACCOUNT_HAVE_NO", haveNo);
    list("PK_ACCOUNT_HAVE_NAME", haveName);
    TOOL_ChooseTemplAndPrint(AOwner, QStringLiteral("2"), QStringLiteral("3"), 0);
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas drukowania PK !"));
    return false;
  }
}

// ----------------------------------------------------------- the generation

namespace {

// The text is shared by both failure exits of GeneratePK: the transaction that does not start and
// the exception caught later.
const QString KGenerationError = QStringLiteral("Błąd podczas generowania raportu PK !");

// Gives the day alone in ISO form, so no time of day enters the SQL comparisons. An invalid QDate
// gives an empty string, which is why CheckNumber wants both dates filled in.
QString SqlDay(const QDate& ADate) { return ADate.toString(QStringLiteral("yyyy-MM-dd")); }

// Turns a failed query into an exception, so that a stage cannot take a failure for an empty
// result. GeneratePK catches it and rolls the whole report back.
TRows Select(const char* AID, const QString& AFields, const QString& ATables, const QString& AWhere,
             const QString& AOrder = QString()) {
  TRows rows;
  if (!TOOL_SelectRows(QLatin1String(AID), AFields, ATables, AWhere, AOrder, rows))
    throw EDatabaseError(QStringLiteral("%1: %2").arg(QLatin1String(AID), ATables));
  return rows;
}

// A sum as the server gives it; nothing for NULL; a text that is no amount
// (the bare field separator among them) is a failure.
std::optional<TChargeAmount> Sum(const QString& AText) {
  // SUM without GROUP BY returns one row holding NULL when nothing matches. The callers'
  // value(0).value(0) also gives an empty text for a missing row, so both cases end here as "no
  // sum".
  if (AText.trimmed().isEmpty() || AText.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  return TChargeAmount::ParseE(AText, QStringLiteral("SUM"));
}

// An account id as the server gives it; empty for NULL.
QString Account(const QString& AText) {
  // The number is parsed and written out again, so " 0012 " becomes "12". A text that is no
  // integer throws, which abandons the report instead of posting to a wrong account.
  const QString t = AText.trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QString();
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Konto księgowe: ") + t);
  return QString::number(v);
}

// The id selects the charges in the queries; the name only goes into the description of the
// positions.
struct TChargeType {
  int ID = 0;
  QString Name;
};

// Loads the types once per report, leaving out the zero entry. A missing dictionary throws, since
// without types most stages would silently write nothing.
QList<TChargeType> ChargeTypes() {
  QList<TChargeType> types;
  const auto dic = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  if (!dic) throw EDatabaseError(QStringLiteral("Słownik typów opłat"));
  const QStringList ids = dic->IDs(WithoutZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // Empty names are kept in the split, unlike empty ids, because names are matched to ids by
  // index. Dropping an unnamed type here would shift every later name onto the wrong id.
  const QStringList names = dic->Names(WithoutZero, AllEntries, false).split(QStringLiteral("\r\n"));
  for (qsizetype i = 0; i < ids.size(); ++i) types.append({ids[i].trimmed().toInt(), names.value(i).trimmed()});
  return types;
}

// The positions of one report, each checked and written as it comes.
class TPKWriter {
public:
  // The report's header row must exist first, because each position is stored with its id.
  explicit TPKWriter(int AReport) : FReport(AReport) {}
  void Write(const QString& ADescr, const QString& AOwe, const QString& AHave, std::optional<TChargeAmount> AAmountOwe,
             std::optional<TChargeAmount> AAmountHave, const QString& AFinAcc) {
    // An empty account and an absent amount are both stored as NULL. A one-sided posting such as
    // owe "12", have "", 500.00 and nullopt fills ACCOUNT_OWE and AMOUNT_OWE and leaves the two
    // HAVE fields NULL.
    TUpdateInsertSQL p;
    p.Put(QStringLiteral("PK_ID"), FReport);
    // Cuts the description at 70 characters, losing the end. The prefix "Zaks.zrealizowanych
    // wpł.innych. Dla: " takes 37 of them, so 33 remain for the name of the charge type.
    p.Put(QStringLiteral("DESCR"), ADescr.left(70));
    const auto account = [&](const char* AName, const QString& AValue) {
      if (AValue.isEmpty()) p.PutNull(QLatin1String(AName));
      else p.Put(QLatin1String(AName), AValue.toInt());
    };
    const auto amount = [&](const char* AName, const std::optional<TChargeAmount>& AValue) {
      if (AValue) p.Put(QLatin1String(AName), AValue->SQL4(), true);
      else p.PutNull(QLatin1String(AName));
    };
    account("ACCOUNT_OWE", AOwe);
    account("ACCOUNT_HAVE", AHave);
    amount("AMOUNT_OWE", AAmountOwe);
    amount("AMOUNT_HAVE", AAmountHave);
    account("FINACC_ID", AFinAcc);
    p.InsertE(QStringLiteral("C_PK_DET"), tfWithFooter, true, QStringLiteral("Błąd zapisu pozycji raportu PK!"));
    // Counted after the insert has returned. GeneratePK hands the total to its caller only once
    // the commit has succeeded.
    ++FCount;
  }
  int Count() const { return FCount; }

private:
  int FReport;
  int FCount = 0;
};

// Both texts serve only the descriptions of positions; the amounts and the accounts posted to do
// not depend on them.
struct TStatementAccount {
  QString Bank, Descr;
};

// The short name of the account's bank and the account's description.
TStatementAccount AccountInfo(const QString& AAccount) {
  // Starts empty and is returned as it is when the account is empty or unknown. The position is
  // then written with a shorter description, and the report goes on.
  TStatementAccount info;
  if (AAccount.isEmpty()) return info;
  const auto accounts = TPseudoDicLibrary::Instance().FinancialAccountDictionary();
  const TFinancialAccountEntry* a = accounts ? accounts->GetByID(AAccount.toInt()) : nullptr;
  if (!a || a->ID < 0) return info;
  info.Descr = a->Description.trimmed();
  // The bank is looked up by the account's BankID, so an account can give its description even
  // when no bank dictionary is available.
  if (TTDic_Banks* banks = TTDictionary::GetTDicBanks())
    info.Bank = banks->GetValueByKey(QString::number(a->BankID), QStringLiteral("SHT")).trimmed();
  return info;
}

// Charges due in the period that a statement of a posted account paid
// before it: moved from the future to the current account.
void StageFutureTransfers(TPKWriter& AOut, const TPKParams& AP, const QList<TChargeType>& ATypes) {
  // With a period of 1 to 31 March, a charge due on 10 March and paid on 20 February belongs here.
  // Its payment was future income when it came in and becomes current income now that the charge
  // falls due.
  const QString from = SqlDay(AP.From), to = SqlDay(AP.To), t = DBCharTrue();
  // The step count is kept at 1 or more, so an empty type list does not start the progress bar
  // with a range of zero.
  ProgressStart(QStringLiteral("Generowanie PK (1/3)..."), false, std::max<qsizetype>(1, ATypes.size()));
  for (const TChargeType& type : ATypes) {
    // The joins limit the sum to charges tied to a bank statement whose own account has TO_PK set.
    // The three-argument arg fills %1 to %3 together, and the next one puts the type into %4.
    // Grouping gives one row per pair of current and future accounts.
    const TRows rows = Select(
        "ID02230001", QStringLiteral("ACC_CUR_ID, ACC_FUT_ID, SUM(DET.AMOUNT_TOTAL)"),
        QStringLiteral("C_DETAILS DET,C_BANKREP_MAIN WYC,C_FINACC FA"),
        QStringLiteral("(DET.DATE_TO>='%1') and (DET.DATE_TO<='%2')  AND (DET.DATE_PAYMENT<'%1')  AND (DET.PAYED='%3')  "
                       "AND (DET.CHRG_TYPE=%4)  AND (DET.BANKREP_ID=WYC.ID)  AND (WYC.FINACC_ID=FA.ID)  AND "
                       "(FA.TO_PK='%3')  group by ACC_CUR_ID, ACC_FUT_ID")
            .arg(from, to, t)
            .arg(type.ID));
    for (const QStringList& r : rows) {
      const QString cur = Account(r.value(0)), fut = Account(r.value(1));
      const auto sum = Sum(r.value(2));
      // A transfer needs both accounts and a positive sum; any other group is passed over without
      // a position.
      if (!sum || *sum <= TChargeAmount() || cur.isEmpty() || fut.isEmpty()) continue;
      // The same sum stands on both sides, owed on the future account and had on the current one,
      // so the position balances in itself. It belongs to no single bank account, hence the empty
      // FINACC_ID.
      AOut.Write(QStringLiteral("Przek. z okresów przyszłych dla: ") + type.Name, fut, cur, sum, sum, QString());
    }
    ProgressStep();
  }
  ProgressFinish();
}

// One statement's postings for one charge type.
void StatementTypePostings(TPKWriter& AOut, const TPKParams& AP, const QString& AStatement, const QString& ABank,
                           const TChargeType& AType) {
  // Splits the statement's payments for one type into parts: B.1 for charges due by the end of the
  // period, B.2 for negative charges, P1 for charges due later or with no due date. The running
  // totals are then set against the statement's own positions to find money that no charge
  // accounts for.
  const QString to = SqlDay(AP.To), t = DBCharTrue();
  QString cur, fut;
  // The accounts posted to come from the settings of the charge type, while those stored on the
  // charges only group the rows. A type without settings throws and so stops the whole report.
  if (const auto accounts = ChargeTypeFinAccounts(AType.ID)) {
    cur = accounts->Current;
    fut = accounts->Future;
  } else {
    throw EDatabaseError(QStringLiteral("C_CHRG_TYPE_DET"));
  }
  const QString dCur = AccountInfo(cur).Descr, dFut = AccountInfo(fut).Descr;
  const QString typeText = QStringLiteral(",dla: ") + AType.Name + u'/';
  const QString fields = QStringLiteral("ACC_CUR_ID, ACC_FUT_ID, SUM(AMOUNT_TOTAL)");
  const QString group = QStringLiteral("   group by ACC_CUR_ID, ACC_FUT_ID");
  // This part is filled in before it is joined to the conditions below, so its %1 and %2 cannot
  // clash with theirs. It holds each query to one charge type and one statement.
  const QString ofThis = QStringLiteral("  AND (CHRG_TYPE=%1)  AND (BANKREP_ID='%2')").arg(AType.ID).arg(AStatement);
  // The totals gather what has been written so far, and the comparison with the bank positions at
  // the end relies on them. A new kind of posting for positive charges has to be added to one of
  // them, or its money would be posted again as P2.1.
  TChargeAmount b1, b2, p1;
  for (const QStringList& r :
       Select("ID02230004", fields, QStringLiteral("C_DETAILS"),
              QStringLiteral("(DATE_TO<='%1') AND (DATE_TO is not null)").arg(to) + ofThis +
                  QStringLiteral("  AND (AMOUNT_TOTAL>=0)") + group)) {
    const auto sum = Sum(r.value(2));
    if (!sum || *sum <= TChargeAmount()) continue;
    // The have side gets the type's current account, while FINACC_ID keeps the current account
    // stored on the charges. Charges with different stored accounts therefore give separate
    // positions on the same have account.
    AOut.Write(QStringLiteral("B.1/Zaks.wpł.z banku: ") + ABank + typeText + dCur, QString(), cur, std::nullopt, sum,
               Account(r.value(0)));
    b1 += *sum;
  }
  // There is no upper limit on the due date here, unlike in B.1, so a negative charge due after
  // the period is included as well.
  for (const QStringList& r : Select("ID02230005", fields, QStringLiteral("C_DETAILS"),
                                     QStringLiteral("(DATE_TO is not null)") + ofThis +
                                         QStringLiteral("  AND (AMOUNT_TOTAL<0)") + group)) {
    const auto sum = Sum(r.value(2));
    if (!sum || sum->IsZero()) continue;
    // The amount is written without its sign on the opposite side: a group of -40.00 becomes 40.00
    // owed on the current account. The running total below keeps the sign.
    AOut.Write(QStringLiteral("B.2/Zwrot wpł.z banku:") + ABank + typeText + dCur, cur, QString(), sum->Abs(),
               std::nullopt, Account(r.value(0)));
    b2 += *sum;
  }
  // A charge with no due date counts as future, so B.1 and P1 together take each non-negative
  // charge of the statement once. The grouping still includes the current account, so one future
  // account can come back in several rows.
  for (const QStringList& r :
       Select("ID02230006", QStringLiteral("ACC_FUT_ID, SUM(AMOUNT_TOTAL)"), QStringLiteral("C_DETAILS"),
              QStringLiteral("((DATE_TO>'%1') or (DATE_TO is null))").arg(to) + ofThis +
                  QStringLiteral("  AND (AMOUNT_TOTAL>=0)") + group)) {
    // The sum is in column 1 here, because this query selects only the future account before it.
    const auto sum = Sum(r.value(1));
    if (!sum || *sum <= TChargeAmount()) continue;
    AOut.Write(QStringLiteral("P1/Zaks.wpł.z banku: ") + ABank + typeText + dFut, QString(), fut, std::nullopt, sum,
               Account(r.value(0)));
    p1 += *sum;
  }
  // The placeholders are filled in turn: the statement and the comparison with zero first, then
  // the type and the DONE flag. Only positions marked done are compared with the charges.
  const QString positions = QStringLiteral("(BANKREP_ID='%1') and (AMOUNT%2) and (CHRG_TYPE='%3') and (DONE='%4')");
  const TRows in = Select("ID02230007", QStringLiteral("SUM(AMOUNT)"), QStringLiteral("C_BANKREP_DET"),
                          positions.arg(AStatement, QStringLiteral(">=0")).arg(AType.ID).arg(t));
  if (const auto sum = Sum(in.value(0).value(0))) {
    // What the bank positions hold beyond the charges goes to the future account. With done
    // positions of 1000.00, B.1 of 600.00 and P1 of 300.00, the rest is 100.00 and is written as
    // P2.1. A rest of zero or less writes nothing.
    const TChargeAmount rest = *sum - p1 - b1;
    if (rest > TChargeAmount())
      AOut.Write(QStringLiteral("P2.1/Zaks.wpł.z banku: ") + ABank + typeText + dFut, QString(), fut, std::nullopt,
                 rest, fut);
  }
  const TRows out = Select("ID02230008", QStringLiteral("SUM(AMOUNT)"), QStringLiteral("C_BANKREP_DET"),
                           positions.arg(AStatement, QStringLiteral("<0")).arg(AType.ID).arg(t));
  if (const auto sum = Sum(out.value(0).value(0))) {
    const TChargeAmount rest = *sum - b2;
    if (rest > TChargeAmount())
      AOut.Write(QStringLiteral("P2.2/Zwrot wpł.z banku:") + ABank + typeText + dFut, fut, QString(), rest,
                 std::nullopt, fut);
  }
}

// The statements of the period not yet in a report: the bank's side, each
// statement flagged, and each charge type's postings.
int StageStatements(TPKWriter& AOut, int AReport, const TPKParams& AP, const QList<TChargeType>& ATypes) {
  // Only a PK_ID of zero or below counts as unreported; a NULL fails this comparison, so such a
  // statement would not be found. ShowStatements filters on the same conditions and must be
  // changed together with this query.
  const TRows statements =
      Select("ID02230002", QStringLiteral("ID, FINACC_ID"), QStringLiteral("C_BANKREP_MAIN"),
             QStringLiteral("(REPDATE>='%1') and (REPDATE<='%2') and (PK_ID<=0)").arg(SqlDay(AP.From), SqlDay(AP.To)),
             QStringLiteral("ID"));
  ProgressStart(QStringLiteral("Generowanie PK (2/3)..."), false, std::max<qsizetype>(1, statements.size()));
  for (const QStringList& s : statements) {
    bool ok = false;
    const int id = s.value(0).trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("C_BANKREP_MAIN.ID"));
    const QString statement = QString::number(id);
    // An empty account does not stop the statement: the bank side is then written with a NULL
    // account and no bank name.
    const QString account = Account(s.value(1));
    const QString bank = AccountInfo(account).Bank;
    // The bank's side sums all incoming positions of the statement, whatever their type or DONE
    // flag. The postings per type further down look at done positions only.
    const TRows in = Select("ID02230003", QStringLiteral("SUM(AMOUNT)"), QStringLiteral("C_BANKREP_DET"),
                            QStringLiteral("(BANKREP_ID='%1') and (AMOUNT>=0)").arg(statement));
    if (const auto sum = Sum(in.value(0).value(0)); sum && !sum->IsZero())
      AOut.Write(QStringLiteral("Zaks.wpł.z banku: ") + bank, account, QString(), sum, std::nullopt, account);
    // Ties the statement to this report, so the next report passes it by. The closing step in
    // GeneratePK also finds its statements through this value, so it must be set before that.
    TUpdateInsertSQL flag;
    flag.Put(QStringLiteral("PK_ID"), AReport);
    // Exactly this one row is meant to change. If none does, the statement could be reported again
    // later, so the whole report is given up.
    if (flag.UpdateCount(QStringLiteral("C_BANKREP_MAIN"), QStringLiteral("ID=") + statement, tfWithFooter) < 1)
      throw EDatabaseError(QStringLiteral("C_BANKREP_MAIN.PK_ID"));
    for (const TChargeType& type : ATypes) StatementTypePostings(AOut, AP, statement, bank, type);
    const TRows out = Select("ID02230009", QStringLiteral("SUM(AMOUNT)"), QStringLiteral("C_BANKREP_DET"),
                             QStringLiteral("(BANKREP_ID='%1') and (AMOUNT<0)").arg(statement));
    // Outgoing money mirrors the incoming line: a sum of -75.00 is written as 75.00 on the have
    // side of the bank's account.
    if (const auto sum = Sum(out.value(0).value(0)); sum && !sum->IsZero())
      AOut.Write(QStringLiteral("Zwr./Zwrot wpł.z banku:") + bank, QString(), account, std::nullopt, sum->Abs(),
                 account);
    ProgressStep();
  }
  ProgressFinish();
  return int(statements.size());
}

// The "no statement" of the ledger: NULL, the 0 it writes, or below.
const QString KNoStatement = QStringLiteral("((BANKREP_ID is null) or (BANKREP_ID<=0))");

// Charges due and paid in the period without a statement.
void StageOtherPayments(TPKWriter& AOut, const TPKParams& AP, const QList<TChargeType>& ATypes, int AStatements) {
  // Both the due date and the payment date must lie within the period. Payments that came through
  // a statement are left out by KNoStatement, since StageStatements has already posted them.
  const QString from = SqlDay(AP.From), to = SqlDay(AP.To);
  ProgressStart(QStringLiteral("Generowanie PK (3/3)..."), false, std::max(1, AStatements));
  for (const TChargeType& type : ATypes) {
    // The query text is joined from separately filled parts, which is why %1 is the start date in
    // the first and the paid flag in the last.
    const TRows rows =
        Select("ID02230010", QStringLiteral("ACC_CUR_ID, ACC_FUT_ID, SUM(AMOUNT_TOTAL)"), QStringLiteral("C_DETAILS"),
               QStringLiteral("(DATE_TO>='%1') and (DATE_TO<='%2')  AND (DATE_PAYMENT>='%1') and (DATE_PAYMENT<='%2')  "
                              "AND (CHRG_TYPE=%3)  AND ")
                       .arg(from, to)
                       .arg(type.ID) +
                   KNoStatement +
                   QStringLiteral("  AND (PAYED='%1')   AND (AMOUNT_TOTAL>=0)   group by ACC_CUR_ID, ACC_FUT_ID")
                       .arg(DBCharTrue()));
    for (const QStringList& r : rows) {
      const QString cur = Account(r.value(0)), fut = Account(r.value(1));
      const auto sum = Sum(r.value(2));
      // A group without a future account is passed over too, although only the current account is
      // written below.
      if (!sum || *sum <= TChargeAmount() || cur.isEmpty() || fut.isEmpty()) continue;
      AOut.Write(QStringLiteral("Zaks.zrealizowanych wpł.innych. Dla: ") + type.Name, QString(), cur, std::nullopt,
                 sum, cur);
    }
    ProgressStep();
  }
  ProgressFinish();
}

// The charges due in the period and not paid, without a statement: one total.
void StageUnpaid(TPKWriter& AOut, const TPKParams& AP) {
  // Sums over all charge types at once, so there is no grouping and at most one position results.
  const TRows rows = Select("ID02230011", QStringLiteral("SUM(AMOUNT_TOTAL)"), QStringLiteral("C_DETAILS"),
                            QStringLiteral("(DATE_TO>='%1') and (DATE_TO<='%2')  AND (PAYED='%3')  AND ")
                                    .arg(SqlDay(AP.From), SqlDay(AP.To), DBCharFalse()) +
                                KNoStatement);
  const auto sum = Sum(rows.value(0).value(0));
  // The total is booked on -1 instead of an account from the dictionary. As the text is not empty,
  // the writer stores the number -1 and not NULL.
  if (sum && !sum->IsZero())
    AOut.Write(QStringLiteral("Należnych opłat niezapłaconych: "), QString(), QStringLiteral("-1"), std::nullopt, sum,
               QStringLiteral("-1"));
}

}  // namespace

// Returns the id of the new report, or -1 when nothing was kept. APositions is zero on every
// failure, so a caller can tell an empty report (valid id, no positions) from one that was not
// made.
int GeneratePK(const TPKParams& AP, int& APositions) {
  APositions = 0;
  const bool bypass = TASettings() && TASettings()->GenPKType.trimmed() == QLatin1String("1");
  // The switch reaches beyond this function, so it must be set back on every way out. The guard
  // below does that and acts only when the bypass was set here.
  if (bypass) SetBypassDataRights(true);
  const auto rights = qScopeGuard([bypass] {
    if (bypass) SetBypassDataRights(false);
  });
  // Closes the progress bar when an exception leaves a stage before its own ProgressFinish.
  const auto progress = qScopeGuard([] { ProgressFinish(); });
  if (!SQL::BeginTransaction()) {
    MsgWarning(KGenerationError);
    return -1;
  }
  // Everything from the header to the lock is one transaction. A failure in the last stage thus
  // also undoes the PK_ID flags, and the statements are free for the next attempt.
  try {
    const QList<TChargeType> types = ChargeTypes();
    TUpdateInsertSQL h;
    h.Put(QStringLiteral("NUMBER"), AP.Number.left(3));
    h.Put(QStringLiteral("PK_YEAR"), AP.Year.left(10));
    h.Put(QStringLiteral("DATE_FROM"), SqlDay(AP.From));
    h.Put(QStringLiteral("DATE_TO"), SqlDay(AP.To));
    h.Put(QStringLiteral("PRINT_DATE"), QStringLiteral("NOW"));
    h.Put(QStringLiteral("CLOSED"), AP.Close);
    // The header goes in first because its new id is needed by the positions and by the flags on
    // the statements.
    const int id = h.InsertReturningField(QStringLiteral("C_PK_MAIN"), QStringLiteral("ID"), tfWithFooter);
    if (id < 1) throw EDatabaseError(QStringLiteral("C_PK_MAIN"));
    TPKWriter out(id);
    StageFutureTransfers(out, AP, types);
    const int statements = StageStatements(out, id, AP, types);
    StageOtherPayments(out, AP, types, statements);
    // The unpaid total is written last and only on request. It flags and locks nothing, so leaving
    // it out affects no other position.
    if (AP.AddUnpaid) StageUnpaid(out, AP);
    if (AP.Close) {
      TUpdateInsertSQL lock;
      lock.Put(QStringLiteral("LOCK"), true);
      // Finds the statements by the PK_ID that StageStatements has just set. Zero changed rows is
      // accepted, because a period may have no statements; only a negative count is a failure.
      if (lock.UpdateCount(QStringLiteral("C_BANKREP_MAIN"), QStringLiteral("PK_ID=%1").arg(id), tfWithFooter) < 0)
        throw EDatabaseError(QStringLiteral("C_BANKREP_MAIN.LOCK"));
    }
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("COMMIT"));
    APositions = out.Count();
    return id;
  } catch (const std::exception&) {
    // The rollback comes before the message, so the transaction is not left open while the user
    // reads it.
    SQL::RollBack();
    APositions = 0;
    MsgWarning(KGenerationError);
    return -1;
  }
}

int GenerateAndPrintPK(const TPKParams& AP, TComponent* AOwner) {
  int positions = 0;
  const int id = GeneratePK(AP, positions);
  // GeneratePK has already told the user about the failure, so no second message is shown here.
  if (id < 1) return -1;
  // The report is committed by now, so its id is returned even when it has no positions or the
  // printing fails.
  if (positions > 0) PrintPK(id, AOwner);
  else MsgWarning(QStringLiteral("Raport PK nie zawiera żadnej pozycji.||Pustego raportu nie można drukować."));
  return id;
}

// Gives three answers: true, false, or nothing when the query failed. Callers must deal with the
// last one before reading the value.
std::optional<bool> PKNumberExists(const QString& ANumber, const QString& AYear) {
  bool ok = false;
  const int number = ANumber.trimmed().toInt(&ok);
  TRows rows;
  // A number that is not an integer is searched for as -1. The year is free text from an edit box
  // and is therefore quoted, while the number is already an integer.
  if (!TOOL_SelectRows(QStringLiteral("ID02230014"), QStringLiteral("COUNT(*)"), QStringLiteral("C_PK_MAIN"),
                       QStringLiteral("(NUMBER='%1') and (PK_YEAR=%2)").arg(ok ? number : -1).arg(QuotedStr(AYear)),
                       QString(), rows) ||
      rows.isEmpty())
    return std::nullopt;
  return rows.front().value(0).trimmed().toInt() > 0;
}

// Starts one above the number of the report printed last, whatever its year, then counts up until
// the number is free in the given year. If the last was 12 and 13 is taken in that year, it
// proposes 14.
QString ProposePKNumber(const QString& AYear) {
  TRows last;
  if (!TOOL_SelectRows(QStringLiteral("ID02230015"), QStringLiteral("NUMBER"), QStringLiteral("C_PK_MAIN"),
                       QStringLiteral("(ID > -1)"), QStringLiteral("PRINT_DATE DESC, ID DESC"), last)) {
    MsgError(QStringLiteral("Błąd podczas próby wygenerowania kolejnego numery raportu PK !"));
    return QString();
  }
  // With no reports yet the count starts at 1. A stored number that does not parse counts as 0 and
  // so also leads to 1.
  int number = last.isEmpty() ? 1 : last.front().value(0).trimmed().toInt() + 1;
  if (number < 1) number = 1;
  for (;; ++number) {
    const auto exists = PKNumberExists(QString::number(number), AYear);
    // A failed check has to end the loop here, because the line below reads the value without
    // testing it.
    if (!exists) {
      MsgError(QStringLiteral("Błąd podczas próby wygenerowania kolejnego numery raportu PK !"));
      return QString();
    }
    if (!*exists) return QString::number(number);
  }
}

// --------------------------------------------------------------- the window

TfrmGeneratePK::TfrmGeneratePK(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds two panels that fill the same area, the parameters and the list of statements, of which
// one is visible at a time. The values are set later, by Reset, each time the window is shown.
void TfrmGeneratePK::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGeneratePK"));
  SetCaption(QStringLiteral("Parametry raportu PK"));
  SetBounds(0, 0, 375, 260);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 220, 375, 40);
  pBottom->SetAlign(alBottom);
  btnGenerate = PlaceControl<TLigBitBtn>(this, pBottom, "btnGenerate", 150, 4, 100, 31);
  btnGenerate->SetCaption(QStringLiteral("&Generuj"));
  btnGenerate->SetAnchors(akTop | akRight);
  btnGenerate->OnClick = [this](TObject*) { Generate(); };
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 260, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 375, 220);
  pMain->SetAlign(alClient);
  // Shared by the edits and the date pickers, so that any change checks the number again and
  // switches the Generate button.
  const auto changed = [this](TObject*) { CheckNumber(); };
  eNumber = PlaceControl<TLigEdit>(this, pMain, "eNumber", 10, 10, 130, 22);
  eNumber->SetCaption(QStringLiteral("Numer :"));
  // Sets where the input begins and how wide it is, then fits the control around it. For eNumber
  // 80 + 45 gives a width of 125 in place of the 130 it was created with.
  const auto content = [](TLigControl* AControl, int AX, int AWidth) {
    AControl->SetCtX(AX);
    AControl->SetCtWidth(AWidth);
    AControl->SetWidth(AX + AWidth);
  };
  content(eNumber, 80, 45);
  eNumber->SetMaxLength(3);
  eNumber->OnKeyPress = [](TObject*, QChar& AKey) {
    // Codes below 32 pass, so that Backspace and other control keys still work; any other key that
    // is not a digit is cancelled by a null character.
    if (!AKey.isDigit() && AKey.unicode() >= 32) AKey = QChar();
  };
  eNumber->OnChange = changed;
  auto* slash = PlaceControl<TLigLabel>(this, pMain, "lSlash", 146, 13, 10, 16);
  slash->SetCaption(QStringLiteral("/"));
  eYear = PlaceControl<TLigEdit>(this, pMain, "eYear", 158, 10, 90, 22);
  content(eYear, 0, 80);
  eYear->SetMaxLength(10);
  eYear->OnChange = changed;
  dtpFrom = PlaceControl<TLigDatePicker>(this, pMain, "dtpFrom", 10, 40, 210, 22);
  dtpFrom->SetCaption(QStringLiteral("Data od :"));
  dtpTo = PlaceControl<TLigDatePicker>(this, pMain, "dtpTo", 10, 68, 210, 22);
  dtpTo->SetCaption(QStringLiteral("Data do :"));
  for (TLigDatePicker* d : {dtpFrom, dtpTo}) {
    content(d, 80, 130);
    // OnExit is handled as well as OnChange, so the button is also brought up to date when the
    // user leaves a date field.
    d->OnChange = changed;
    d->OnExit = changed;
  }
  chbClosePK = PlaceControl<TLigCheckBox>(this, pMain, "chbClosePK", 20, 100, 330, 20);
  chbClosePK->SetCaption(QStringLiteral("Zamknąć PK"));
  chbAddUnpayed = PlaceControl<TLigCheckBox>(this, pMain, "chbAddUnpayed", 20, 124, 340, 20);
  chbAddUnpayed->SetCaption(QStringLiteral("Dodać pozycję \"Należnych opłat niezapłaconych\""));
  lExists = PlaceControl<TLigLabel>(this, pMain, "lExists", 20, 150, 330, 16);
  lExists->SetCaption(QStringLiteral("Taki numer już istnieje !"));
  lExists->Font().SetColor(clRed);
  lExists->SetVisible(false);
  btnStatements = PlaceControl<TLigBitBtn>(this, pMain, "btnStatements", 20, 176, 130, 28);
  btnStatements->SetCaption(QStringLiteral("Lista wyciągów"));
  btnStatements->SetHint(QStringLiteral(
      "Pokazuje listę wyciągów bankowych, które zostaną obięte raportem PK z podanym zakresem dat"));
  btnStatements->OnClick = [this](TObject*) { ShowStatements(); };

  pBankReports = PlaceControl<TLigPanel>(this, this, "pBankReports", 0, 0, 520, 220);
  pBankReports->SetAlign(alClient);
  pBankReports->SetVisible(false);
  auto* title = PlaceControl<TLigLabel>(this, pBankReports, "lBankReports", 6, 6, 440, 16);
  title->SetCaption(QStringLiteral("Lista wyciągów obiętych podanymi datami raportu PK:"));
  btnCloseStatements = PlaceControl<TLigBitBtn>(this, pBankReports, "btnCloseStatements", 490, 2, 24, 22);
  btnCloseStatements->SetCaption(QStringLiteral("X"));
  btnCloseStatements->SetHint(QStringLiteral("Zamknij listę wyciągów"));
  btnCloseStatements->OnClick = [this](TObject*) { HideStatements(); };
  ogBankReports = PlaceControl<TLigGrid>(this, pBankReports, "ogBankReports", 0, 26, 520, 194);
  ogBankReports->SetAnchors(akTop | akLeft | akRight | akBottom);
  TLigGrid* g = ogBankReports;
  g->SetGridColumns(QStringLiteral("NUMBER,REPDATE,FINACC_ID,TOTAL,NPOS,REPNO"), QStringLiteral("ID"),
                    QStringLiteral("Numer wyciągu,Data wyciągu,Konto księgowe/bank,Kwota,Iość poz.,Numer raportu"));
  g->DefineSQL_Fields(QStringLiteral("ID, NUMBER, REPDATE, FINACC_ID, TOTAL, NPOS, REPNO"),
                      QStringLiteral("ID,NUMBER,REPDATE,FINACC_ID,TOTAL,NPOS,REPNO"));
  g->SQL_Table = QStringLiteral("C_BANKREP_MAIN");
  // A filter to start with, replaced by ShowStatements once the dates are known.
  g->SetSQL_Filter(QStringLiteral("(ID < -1)"));
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataTypeDateTime(QStringLiteral("REPDATE"), QStringLiteral("yyyy-mm-dd"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg numeru"), {"NUMBER", "ID"}, {"NUMBER", "ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogBankReports, QStringLiteral("ID"));
  };
  FillAccounts();

  ActionList = Make<TActionList>(this);
  MakeAction(this, ActionList, "acEscape", "Esc", "", [this] { Escape(); });
}

// Gives the grid's account column its texts, so that FINACC_ID shows a name and bank in place of a
// number.
void TfrmGeneratePK::FillAccounts() {
  const auto accounts = TPseudoDicLibrary::Instance().FinancialAccountDictionary();
  if (!accounts) return;
  TTDic_Banks* banks = TTDictionary::GetTDicBanks();
  QStringList keys, shorts, names;
  for (const QString& key : accounts->IDs(WithoutZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    const TFinancialAccountEntry* a = accounts->GetByID(key.trimmed().toInt());
    // An account is skipped before anything is added, which keeps the three lists at equal length.
    // They are matched by position when handed to the grid.
    if (!a || a->ID < 0) continue;
    const QString bank = QString::number(a->BankID);
    keys << key.trimmed();
    // Without a bank dictionary the entry stays in the list with an empty short name, and its long
    // name ends in " ()".
    shorts << (banks ? banks->GetValueByKey(bank, QStringLiteral("SHT")).trimmed() : QString());
    names << a->Name.trimmed() + QStringLiteral(" (") +
                 (banks ? banks->GetValueByKey(bank, QStringLiteral("NME")).trimmed() : QString()) + u')';
  }
  ogBankReports->SetColumnDataTypeDictionary(QStringLiteral("FINACC_ID"), keys.join(u'\n'), names.join(u'\n'),
                                             shorts.join(u'\n'), dcdShowPickListItems);
}

void TfrmGeneratePK::DoShow() {
  TLigForm::DoShow();
  Reset();
}

// Runs at each showing, so a window that is used again does not keep the previous number, dates or
// result.
void TfrmGeneratePK::Reset() {
  HideStatements();
  FGeneratedID = -1;
  const QDate today = QDate::currentDate();
  dtpFrom->SetDate(TDateTime::FromQDate(today));
  dtpTo->SetDate(TDateTime::FromQDate(today));
  chbClosePK->SetChecked(true);
  chbAddUnpayed->SetChecked(true);
  eYear->SetText(QString::number(today.year()));
  // The year has to be set first, because the proposal looks for a number that is free in that
  // year. If the proposal fails the field stays empty, and CheckNumber then disables Generate.
  eNumber->SetText(ProposePKNumber(eYear->Text()));
  CheckNumber();
}

// The state of the Generate button is the only record of whether the input is valid, and Generate
// itself relies on it.
void TfrmGeneratePK::CheckNumber() {
  // The label is created after the edits and pickers whose events call this method, so a change
  // made while the window is still being built must stop here.
  if (!lExists) return;
  const QString number = eNumber->Text().trimmed(), year = eYear->Text().trimmed();
  bool exists = false;
  if (!number.isEmpty() && !year.isEmpty()) exists = PKNumberExists(number, year).value_or(false);
  lExists->SetVisible(exists);
  btnGenerate->SetEnabled(!number.isEmpty() && !year.isEmpty() && !dtpFrom->IBDate().isEmpty() &&
                          dtpFrom->IBDate() != QLatin1String("NULL") && !dtpTo->IBDate().isEmpty() &&
                          dtpTo->IBDate() != QLatin1String("NULL") && !exists);
}

// Shows which statements a report with the present dates would take, without changing them. The
// window is widened to 520 for the grid, and HideStatements brings it back to 375.
void TfrmGeneratePK::ShowStatements() {
  pMain->SetVisible(false);
  SetWidth(520);
  pBankReports->SetVisible(true);
  // The account texts are loaded again at each opening, so the list follows the dictionary as it
  // stands at that moment.
  FillAccounts();
  // REPDATE is a day: the last day's time of day would be refused by
  // Firebird's conversion to a date.
  ogBankReports->SetSQL_Filter(QStringLiteral("(REPDATE>='%1') and (REPDATE<='%2') and (PK_ID<=0)")
                                   .arg(SqlDay(dtpFrom->Date().ToQDate()), SqlDay(dtpTo->Date().ToQDate())));
  ogBankReports->Refresh();
}

void TfrmGeneratePK::HideStatements() {
  if (!pBankReports) return;
  pBankReports->SetVisible(false);
  pMain->SetVisible(true);
  SetWidth(375);
}

// Esc works in two steps: it first closes the list of statements if that is open, and only
// otherwise the window.
void TfrmGeneratePK::Escape() {
  if (pBankReports->Visible()) HideStatements();
  else SetModalResult(mrCancel);
}

// Takes the values as they stand without checking them, so it should be called only after
// CheckNumber has allowed the generation.
TPKParams TfrmGeneratePK::Params() const {
  TPKParams p;
  p.Number = eNumber->Text().trimmed();
  p.Year = eYear->Text().trimmed();
  p.From = dtpFrom->Date().ToQDate();
  p.To = dtpTo->Date().ToQDate();
  p.Close = chbClosePK->Checked();
  p.AddUnpaid = chbAddUnpayed->Checked();
  return p;
}

void TfrmGeneratePK::Generate() {
  // Checks once more just before writing, since another user may have taken the number after the
  // last change in the window.
  CheckNumber();
  if (!btnGenerate->Enabled()) return;
  FGeneratedID = GenerateAndPrintPK(Params(), this);
  // The window closes in either case. The result is mrOk whenever a report was stored, even an
  // empty or unprinted one, and FGeneratedID keeps its id for the caller.
  SetModalResult(FGeneratedID > 0 ? mrOk : mrCancel);
}

void RegisterGeneratePKWindow() {
  RegisterModalWindow(QStringLiteral("TfrmGeneratePK"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmGeneratePK>(AOwner); });
}
