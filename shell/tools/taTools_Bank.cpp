/*
 * Issues, deletes and switches virtual accounts, derives the code parts and contract numbers from
 * study data, moves unclaimed payments to their owners, and reads, opens and cashes bank
 * statements. Owner IDs pass IsInteger and type codes go through Quoted before they enter a
 * condition. Jobs over several rows use a transaction for each row, so a stop keeps the earlier
 * rows. A candidate's payment is instead one TChargeTransaction: its steps run through Require,
 * and the single handler rolls back and reports. Statement windows and cashing go through the
 * hooks of the header, and without them those routines do nothing.
 */
#include "shell/tools/taTools_Bank.h"

#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/sql/DB.h"
#include "platform/core/Messages.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Grid.h"

#include <QDate>

namespace {

// Takes its own copy, so the caller's text stays as it was. Just the plain space is removed, also
// between digits: "12 34" gives "1234".
QString NoBlanks(QString AText) {
  AText.remove(u' ');
  return AText;
}

// The result already carries its outer quotes, so it goes into a statement without more of them;
// an inner quote is doubled, as in 'a''b'.
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Blanks around the number and a sign are accepted, and empty text is refused. Since the text
// itself may still hold blanks, callers trim it or use the parsed number before building SQL.
bool IsInteger(const QString& AText) {
  bool ok = false;
  AText.trimmed().toLongLong(&ok);
  return ok;
}

// A request field must not carry the frame's separators.
bool PlainField(const QString& AText) { return !AText.contains(u'{') && !AText.contains(u'}'); }

}  // namespace

// The value is trimmed because the callers compare it with the mode names exactly; a padded "vx "
// would match none.
QString TOOL_VAccMode() { return TSettings::StrDef(QStringLiteral("VACC_MODE"), QStringLiteral("xr")).trimmed(); }

void TOOL_VAccAccType(const QString& AAccType, const QString& AMode, QString& ACode) {
  ACode = AAccType;
  if (AAccType == QLatin1String("**")) ACode = QStringLiteral("0");
  else if (AAccType == QLatin1String("00") && AMode == QLatin1String("xr")) ACode = QStringLiteral("99");
}

bool TOOL_CanGroupAddVAcc(const QString& AMode) {
  if (AMode != QLatin1String("vq")) return true;
  MsgWarning(QStringLiteral("VAD pracuje w trybie, w którym grupowe dodawanie kont jest niemożliwe!"));
  return false;
}

// Sends bank, school, student code, owner, mode and type to the server as one text and puts the
// number together from the fields of the reply. ANumber is emptied first and filled on the last
// line alone, so after any early return the caller sees an empty number.
void TOOL_AddVirtualAccount(const QString& AAccType, const QString& AStudentCode, const QString& AMode,
                            QString& ANumber, const QString& ASchoolNo, const QString& AOwnerID) {
  ANumber.clear();
  const QString bankSetting = TSettings::StrDef(QStringLiteral("BANKNO"), QString());
  if (bankSetting.size() != 8) {
    MsgError(QStringLiteral("(TOOL_AddVirtualAccount) Nieprawidłowy numer rozliczeniowy banku!||"
                            "Proszę skontaktować się z administraotrem."));
    return;
  }
  // A school number given by the caller goes before the setting, and the emptiness test follows
  // the removal of blanks, so a number made of blanks is refused too.
  const QString school = NoBlanks(ASchoolNo.isEmpty() ? TSettings::StrDef(QStringLiteral("SCHOOLNO"), QString()) : ASchoolNo);
  if (school.isEmpty()) {
    MsgError(QStringLiteral("(TOOL_AddVirtualAccount) Nieprawidłowy numer szkoły!||"
                            "Proszę skontaktować się z administraotrem."));
    return;
  }
  const QString bank = NoBlanks(bankSetting), code = NoBlanks(AStudentCode);
  QString type;
  TOOL_VAccAccType(AAccType, AMode, type);
  const QStringList fields = {bank, school, code, AOwnerID, AMode, type};
  // The server has to split the request at "{#}". A single brace is refused, not just the whole
  // separator, so that no field can shift the ones after it.
  for (const QString& f : fields)
    if (!PlainField(f)) {
      MsgError(QStringLiteral("(TOOL_AddVirtualAccount) Niedozwolone znaki w danych konta: \"%1\"").arg(f));
      return;
    }
  const QString request = fields.join(QStringLiteral("{#}"));
  QString reply = SendStatement(QStringLiteral("ID00350043"), QStringLiteral("31"), &request, QString(), true, 75000);
  if (!IsResultOK(reply)) return;
  QStringList answer;
  // The fields are cut off the front in order. The first is taken just to get past it; the other
  // three go into the number.
  for (int i = 0; i < 4; ++i) {
    QString f;
    CutFirstFieldOnly(reply, f);
    answer << f;
  }
  // In mode "vq" two characters of the code are used, starting at the third: "123456" gives "34".
  // The other modes use the whole code.
  const QString shown = AMode == QLatin1String("vq") ? code.mid(2, 2) : code;
  ANumber = answer[1] + u' ' + bank + u' ' + school + answer[2] + shown + answer[3];
}

// Type "**" leaves the type condition out, so all accounts of the owner go. In mode "vx" the type
// is compared with the column fac, in the other modes with acctype. An owner ID that is no integer
// gives false without a message.
bool TOOL_DeleteVirtualAccount(const QString& AAccType, const QString& AOwnerID) {
  if (!IsInteger(AOwnerID)) return false;
  // The ID is written back from the parsed number, so a sign, blanks or leading zeros never reach
  // the statement: " +007" becomes 7.
  QString where = QStringLiteral("OWNER = '%1'").arg(AOwnerID.trimmed().toLongLong());
  if (AAccType != QLatin1String("**"))
    where += QStringLiteral(" AND %1 = %2")
                 .arg(TOOL_VAccMode() == QLatin1String("vx") ? QStringLiteral("fac") : QStringLiteral("acctype"),
                      Quoted(AAccType));
  return SQL::Delete(QStringLiteral("C_VIRTUAL_ACC"), where);
}

bool TOOL_SetVirtualAccountsActive(const QString& AAccType, const QString& AOwnerID, bool AActive) {
  if (!IsInteger(AOwnerID)) return false;
  QString where = QStringLiteral("OWNER = %1").arg(AOwnerID.trimmed().toLongLong());
  if (AAccType != QLatin1String("**")) where += QStringLiteral(" AND ACCTYPE = ") + Quoted(AAccType);
  return UPDATE_1Bool(QStringLiteral("C_VIRTUAL_ACC"), QStringLiteral("ACCOUNT_ACTIVE"), AActive, where);
}

// Collects the IDs first and deletes with one statement, whatever the account type. The walk moves
// the table's current row to the end, so a caller that needs its position must restore it. Rows
// whose ID is no integer are skipped.
bool TOOL_DeleteVirtualAccounts(TDbTable& AOwners) {
  QStringList ids;
  AOwners.First();
  while (!AOwners.Eof()) {
    const QString id = AOwners.GetAsString(QStringLiteral("ID")).trimmed();
    if (IsInteger(id)) ids << id;
    AOwners.NextRow();
  }
  QString where;
  TOOL_MakeInConditionFromCommaText(QStringLiteral("OWNER"), ids.join(u','), QString(), where);
  // An empty condition must not reach the delete, because nothing would then limit it to these
  // owners.
  if (where.trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd konstrukcji sekcji WHERE!"));
    return false;
  }
  return SQL::Delete(QStringLiteral("C_VIRTUAL_ACC"), where);
}

// The first match wins, so the order of the tests is part of the rule. AMJR 4 with ASPC 38 gives
// "20", not "31"; with another major, ASPZ 41 and ASPC 22 give "41", because the pair for "41" is
// tested before the one for "42".
void TOOL_VAccStudyTypeCode(int AMJR, int ASPC, int ASPZ, QString& ACode) {
  if (AMJR == 4 || AMJR == 12) ACode = QStringLiteral("20");
  else if (AMJR == 7 || AMJR == 15) ACode = QStringLiteral("10");
  else if (ASPC == 38) ACode = QStringLiteral("31");
  else if (ASPC == 39) ACode = QStringLiteral("32");
  else if (ASPZ == 41 || ASPC == 3) ACode = QStringLiteral("41");
  else if (ASPZ == 42 || ASPC == 22) ACode = QStringLiteral("42");
  else if (ASPZ == 43 || ASPC == 19) ACode = QStringLiteral("43");
  else if (ASPZ == 44 || ASPC == 21) ACode = QStringLiteral("44");
  else ACode = QStringLiteral("00");
}

// Replaces both numbers in place through the tables, and a number outside a table becomes 0. It
// must run once per pair of values: AFAC 2 becomes 1, and a second call would make that 5.
void TOOL_VAccMapKind(int& AFAC, int& ASSYS) {
  static const int fac[] = {0, 5, 1, 3, 4, 2};
  static const int sys[] = {0, 1, 3, 2};
  AFAC = AFAC >= 1 && AFAC <= 5 ? fac[AFAC] : 0;
  ASSYS = ASSYS >= 1 && ASSYS <= 3 ? sys[ASSYS] : 0;
}

// A row of the table needs branch, major and system to match, and it goes before the rules below.
// Branch 1, major 51, system 3 and AFAC 4 give "42". Without a match, major 71 or 72 gives a fixed
// code that ignores AFAC, and the rest get AFAC and a zero, such as "40".
void TOOL_VAccStudyFormCode(int AMJR, int AFAC, int ABRANCH, QString& ACode, int ASSYS) {
  struct TForm {
    int Branch, Major, System;
    char Digit;
  };
  static const TForm forms[] = {{1, 51, 2, '1'}, {1, 51, 3, '2'}, {1, 52, 2, '3'},
                                {2, 51, 3, '4'}, {3, 51, 2, '5'}, {3, 51, 3, '6'}};
  for (const TForm& f : forms)
    if (f.Branch == ABRANCH && f.Major == AMJR && f.System == ASSYS) {
      ACode = QString::number(AFAC) + QLatin1Char(f.Digit);
      return;
    }
  if (AMJR == 71) ACode = QStringLiteral("11");
  else if (AMJR == 72) ACode = QStringLiteral("21");
  else ACode = QString::number(AFAC) + u'0';
}

// AFAC is raised by one for degree 2 when the start date falls in 2013 or later: AFAC 3 then gives
// "4" before the PESEL text, otherwise "3". A date value of zero or less counts as no date and
// never raises it.
void TOOL_VAccDegreeDigit(int AFAC, int ADegree, const QString& APESEL, QString& ACode, TDateTime AStartDate) {
  const bool raised = AStartDate.Value() > 0 && AStartDate.ToQDate().year() >= 2013 && ADegree == 2;
  ACode = QString::number(AFAC + (raised ? 1 : 0)) + APESEL;
}

// The sender code is split by position: characters 1 and 2 are compared with FAC, 3 and 4 with
// ACCTYPE, and the 14 from the fifth on with STUDCODE. The condition on c.ID drops the payments
// that the left join matched with no account.
int TOOL_MoveOrphanCharges(const QString& ACondition) {
  QString where = QStringLiteral("c.ID IS NOT NULL");
  // ACondition is added as SQL text. It may use the aliases a and c, and an OR at its top level
  // needs brackets, because it is joined with AND.
  if (!ACondition.trimmed().isEmpty()) where += QStringLiteral(" AND ") + ACondition;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290030"),
                       QStringLiteral("a.ID, a.REP_ID, c.OWNER, a.POSNO, a.DOCNO, a.POSDATE, a.AMOUNT, a.FROMACC, "
                                      "a.FROMNAME, a.TONAME, a.DESCRIPTION"),
                       QStringLiteral("C_ORPHAN_CHARGES a LEFT JOIN C_VIRTUAL_ACC c ON "
                                      "(SUBSTRING(a.FROMID FROM 1 FOR 2)=c.FAC and SUBSTRING(a.FROMID FROM 3 FOR 2)=c.ACCTYPE "
                                      "and SUBSTRING(a.FROMID FROM 5 FOR 14)=c.STUDCODE)"),
                       where, QStringLiteral("a.ID"), rows))
    return 0;
  int moved = 0;
  for (const QStringList& r : rows) {
    if (!SQL::BeginTransaction()) continue;  // this row waits for another run
    // Gives the message of the failed step, or empty text once the commit is through, so that all
    // failures share the one rollback below.
    const QString failure = [&]() -> QString {
      // The delete and the insert further down share this transaction, so the payment is never in
      // both tables or in neither. A column missing from the row reads as empty text, which
      // IsInteger refuses.
      if (!IsInteger(r.value(0)) || !SQL::Delete(QStringLiteral("C_ORPHAN_CHARGES"), QStringLiteral("ID=") + r.value(0).trimmed()))
        return QStringLiteral("Błąd kasowania rekordu!");
      const auto amount = TChargeAmount::Parse(r.value(6));
      if (!amount || !IsInteger(r.value(1)) || !IsInteger(r.value(2))) return QStringLiteral("Błąd dodawania rekordu!");
      TUpdateInsertSQL b;
      b.Put(QStringLiteral("BANKREP_ID"), r.value(1).trimmed());
      b.Put(QStringLiteral("POSNO"), r.value(3).trimmed());
      // The optional columns are put just when there is a text, so an empty one is left out of the
      // insert.
      if (!r.value(5).isEmpty()) b.Put(QStringLiteral("POSDATE"), r.value(5));
      if (!r.value(4).isEmpty()) b.Put(QStringLiteral("DOCNO"), r.value(4));
      if (!r.value(7).isEmpty()) b.Put(QStringLiteral("FROM_ACC"), r.value(7));
      if (!r.value(9).isEmpty()) b.Put(QStringLiteral("TO_NAME"), r.value(9));
      b.Put(QStringLiteral("FROM_NAME"), r.value(8));
      b.Put(QStringLiteral("DESCR"), r.value(10));
      // The owner of the matched account becomes the payer of the new position.
      b.Put(QStringLiteral("WHO_ID"), r.value(2).trimmed());
      b.Put(QStringLiteral("WHO"), 1);
      b.Put(QStringLiteral("CHRG_TYPE"), 0);
      // The last argument sends the value as an SQL expression instead of a quoted text, which is
      // why the amount must come from SQL4 and not from the raw row.
      b.Put(QStringLiteral("AMOUNT"), amount->SQL4(), true);
      b.Put(QStringLiteral("USED"), QStringLiteral("0"), true);
      b.Put(QStringLiteral("CHARGEBACK"), QStringLiteral("0"), true);
      b.Put(QStringLiteral("DONE"), false);
      if (!b.Insert(QStringLiteral("C_BANKREP_DET"), tfWithFooter)) return QStringLiteral("Błąd dodawania rekordu!");
      if (!SQL::Commit()) return QStringLiteral("Błąd potwierdzania transakcji SQL!");
      return QString();
    }();
    // The first failure ends the run. Rows moved before it are already committed and stay counted
    // in the result.
    if (!failure.isEmpty()) {
      SQL::RollBack();
      MsgError(failure);
      break;
    }
    ++moved;
  }
  return moved;
}

// The parts follow each other without separators. ASSYS 2 maps to 3 and AMJR 4 to 21, so the
// number starts with "321", then come the PESEL text and the year. An unknown system or major is
// written as 0. The year is that of the call, so the same student gets another number next year.
void TOOL_MakeContractNo(int ASSYS, int AMJR, const QString& APESEL, QString& ANumber) {
  static const int systems[] = {0, 1, 3, 2};
  static const QHash<int, int> majors = {{1, 11},  {2, 15},  {3, 14},  {4, 21},  {5, 12},  {6, 31},
                                         {7, 41},  {8, 51},  {9, 22},  {10, 32}, {11, 42}, {13, 52},
                                         {14, 24}, {16, 13}, {18, 25}};
  const int system = ASSYS >= 1 && ASSYS <= 3 ? systems[ASSYS] : 0;
  ANumber = QString::number(system) + QString::number(majors.value(AMJR, 0)) + APESEL +
            QString::number(QDate::currentDate().year());
}

bool TOOL_GetReportDetails(int AStatementID, QString& ANumber, QString& AAccountName, QString& ATotal,
                           QString& APositions, QString& ADate, QString& ABankShort, QString& ABankName,
                           bool AQuiet) {
  if (AStatementID <= 0) return false;
  // Hides the global MsgError for the rest of the function, so that AQuiet silences each message
  // below; the "::" reaches the global one.
  const auto MsgError = [AQuiet](const QString& AText) {
    if (!AQuiet) ::MsgError(AText);
  };
  // The outputs are reset before the read, so no value of an earlier statement survives a failure.
  // An ID of zero or less returns before this and leaves them untouched.
  ANumber.clear();
  AAccountName.clear();
  ADate.clear();
  ABankShort.clear();
  ABankName.clear();
  ATotal = QStringLiteral("0");
  APositions = QStringLiteral("0");
  try {
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID00290008"),
                         QStringLiteral("BRM.NUMBER, BRM.FINACC_ID, BRM.REPDATE, BRM.NPOS, BRM.TOTAL"),
                         QStringLiteral("C_BANKREP_MAIN BRM"), QStringLiteral("ID='%1'").arg(AStatementID), QString(),
                         rows) ||
        rows.isEmpty()) {
      MsgError(QStringLiteral("(TOOL_GetReportDetails) Problem z pobieraniem informacji o wyciągu bankowym [ID=%1] !")
                   .arg(AStatementID));
      return false;
    }
    const QStringList& r = rows[0];
    ANumber = r.value(0).trimmed();
    ADate = r.value(2).trimmed();
    APositions = r.value(3).trimmed();
    // Parse takes empty text for zero, so emptiness is tested separately. A stored 0 becomes
    // "0.00" and passes the check at the end, while a missing total is cleared and fails it.
    if (const auto total = TChargeAmount::Parse(r.value(4)); total && !r.value(4).trimmed().isEmpty())
      ATotal = total->SQL2();
    else
      ATotal.clear();
    try {
      const auto accounts = TPseudoDicLibrary::Instance().FinancialAccountDictionary();
      const TFinancialAccountEntry* account = accounts ? accounts->GetByID(r.value(1).trimmed().toInt()) : nullptr;
      // Without an account, or with an entry of negative ID, the names simply stay empty, and the
      // check of all outputs below reports it.
      if (account && account->ID >= 0) {
        AAccountName = account->Name.trimmed();
        const QString bank = QString::number(account->BankID);
        TTDic_Banks* banks = TTDictionary::GetTDicBanks();
        ABankShort = banks->GetValueByKey(bank, QStringLiteral("SHT")).trimmed();
        ABankName = banks->GetValueByKey(bank, QStringLiteral("NME")).trimmed();
      }
    } catch (const std::exception&) {
      MsgError(QStringLiteral("Błąd podczas pobierania informacji o wyciągu bank. <blue>(etap 2/3)</blue>"));
      return false;
    }
    // One empty value is enough for false. The outputs keep what was found, so a caller should use
    // them just after true.
    for (const QString* v : {&ANumber, &AAccountName, &ATotal, &APositions, &ADate, &ABankShort, &ABankName})
      if (v->isEmpty()) {
        MsgError(QStringLiteral("(TOOL_GetReportDetails) Problem z pobieraniem informacji o wyciągu bankowym [2] !"));
        return false;
      }
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd przy pobieraniu informacji o wyciągu !"));
    return false;
  }
}

// The hook reports no result, so the grid is refreshed after the window whether or not something
// was changed there.
void TOOL_EditBankReport(const QString& AKey, TLigGrid* AGrid, bool AAdvancePayments) {
  if (!EditBankReportHook) return;
  EditBankReportHook(AKey, AAdvancePayments);
  if (AGrid) AGrid->Refresh();
}

// An empty list counts as success even before a gateway is installed; with positions to cash, a
// missing gateway gives false without a message.
bool TOOL_ApproveBankReports(const QList<int>& APositionIDs) {
  if (APositionIDs.isEmpty()) return true;
  const std::shared_ptr<IBankReportPositions> gateway = BankReportGatewayHook ? BankReportGatewayHook() : nullptr;
  if (!gateway) return false;
  gateway->SetAutodispose(TSettings::BoolDef(QStringLiteral("PAYM_AUTO_DISPOSE"), false));
  ProgressStart(QStringLiteral("Zatwierdzanie wyciągu bankowego..."), false, APositionIDs.size());
  bool result = true;
  for (const int id : APositionIDs) {
    ProgressStep();
    // Tells the warning handler whether the transaction is still waiting for its commit. It is
    // cleared just before the commit, so that no second one is tried.
    bool open = false;
    try {
      const bool exists = gateway->GetBankReportPosition(id);
      open = SQL::BeginTransaction();
      if (!open) throw EDatabaseError(QStringLiteral("Błąd zakładania transakcji SQL!"));
      // A position that does not exist is passed over: its transaction commits with nothing in it
      // and the run goes on.
      if (exists) gateway->Cash(id);
      open = false;
      if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("Błąd potwierdzania transakcji SQL!"));
    } catch (const EWarningException& w) {
      // A warning means that the position was settled, so its work is kept and not rolled back.
      if (open) SQL::Commit();
      MsgWarning(w.Message());
    } catch (const std::exception& e) {
      SQL::RollBack();
      MsgError(QString::fromUtf8(e.what()));
      result = false;
      break;
    }
  }
  // The loop is left by break and not by return, so the progress window is closed after an error
  // too.
  ProgressFinish();
  return result;
}

// ------------------------------------------------- candidates' payments

namespace {

const QString KPreferences = QStringLiteral("REG_PREFERENCE");

// A step of a candidate's payment that failed: its message, shown after the
// rollback.
struct ECandidatePayment {
  QString Message;
};

// Turns a failed step into the exception that TOOL_UpdateCandidatePayments catches, so each step
// there is one statement and needs no rollback of its own.
void Require(bool AOk, const char* AMessage) {
  if (!AOk) throw ECandidatePayment{QString::fromUtf8(AMessage)};
}

// A date of 0, used here for a missing one, loses against any real date.
TDateTime Later(TDateTime A, TDateTime B) { return A.Value() >= B.Value() ? A : B; }

}  // namespace

// The first update stores the sum and the second lets the database compare it with TO_PAY, so
// their order matters. With TO_PAY 85, a sum of 60 changes PAID alone; a sum of 85 also sets the
// date and clears SELF_CONFIRM_PAY. No transaction is opened here, so a caller that needs both
// updates together must hold one.
bool TOOL_SetPreferencePaid(int APreferenceID, TDateTime ADate, const TChargeAmount& AAmount) {
  const QString id = QStringLiteral("ID = %1").arg(APreferenceID);
  TUpdateInsertSQL b;
  b.Put(QStringLiteral("PAID"), AAmount.SQL2(), true);
  if (!b.Update(KPreferences, id, tfWithFooter)) return false;
  b.PutDate(QStringLiteral("PAYMENT_DATE"), ADate);
  b.Put(QStringLiteral("SELF_CONFIRM_PAY"), false);
  return b.Update(KPreferences, id + QStringLiteral(" AND PAID >= TO_PAY"), tfWithFooter);
}

// The test PAID > 0 keeps a preference that costs nothing from counting as paid, since 0 >= 0
// would hold for it.
bool TOOL_CandidateHasPaidPreference(const QString& ARegNo, int ASemester) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290031"), QStringLiteral("COUNT(*)"), KPreferences,
                       QStringLiteral("(PAID >= TO_PAY AND PAID > 0) AND CAND_REGNO = %1 AND DELETED = '%2' AND "
                                      "ENR_SEM = %3")
                           .arg(Quoted(ARegNo), Bool2Char(false))
                           .arg(ASemester),
                       QString(), rows) ||
      rows.isEmpty())
    return false;
  return rows[0].value(0).trimmed().toInt() > 0;
}

// Counts the preferences afresh instead of adjusting the flag, so it has to run after their PAID
// was stored.
bool TOOL_RefreshCandidateIsPaid(const QString& ARegNo, int ASemester) {
  TUpdateInsertSQL b;
  b.Put(QStringLiteral("IS_PAID"), TOOL_CandidateHasPaidPreference(ARegNo, ASemester));
  return b.Update(QStringLiteral("REG_CANDIDATE"), QStringLiteral("REGNO = ") + Quoted(ARegNo), tfWithFooter);
}

// Adds AAmount to what was cashed earlier: 50.00 before and 35.00 now make PAID 85.00. The sum
// takes in just positions already marked done, so this one must be marked after the sum is read,
// or it would be counted twice.
bool TOOL_UpdateCandidatePayments(int APositionID, int APreferenceID, TDateTime ADate, const TChargeAmount& AAmount) {
  TChargeTransaction tr;
  if (!tr.Begin()) {
    MsgError(QStringLiteral("Błąd zakładania transakcji SQL!"));
    return false;
  }
  QString regNo;
  int semester = 0;
  bool havePreference = false;
  try {
    TRows pref;
    Require(TOOL_SelectRows(QStringLiteral("ID00290032"), QStringLiteral("CAND_REGNO, ENR_SEM, CREATE_TIME"),
                            KPreferences, QStringLiteral("ID = %1").arg(APreferenceID), QString(), pref),
            "Błąd pobierania danych deklaracji kandydata!");
    QString dateLimit;
    if (!pref.isEmpty()) {
      havePreference = true;
      regNo = pref[0].value(0).trimmed();
      semester = pref[0].value(1).trimmed().toInt();
      const QString created = DBDateStr(pref[0].value(2));
      // Payments from before the preference was made are left out; without a creation date there
      // is no such limit.
      if (!created.isEmpty()) dateLimit = QStringLiteral(" and POSDATE >= '%1'").arg(created);
    }

    TRows sum;
    Require(TOOL_SelectRows(QStringLiteral("ID00290033"), QStringLiteral("SUM(AMOUNT), MAX(POSDATE)"),
                            QStringLiteral("C_BANKREP_DET"),
                            QStringLiteral("WHO = 4 AND PREF_ID = %1 AND DONE = '%2' ").arg(APreferenceID).arg(
                                Bool2Char(true)) +
                                dateLimit,
                            QString(), sum) &&
                !sum.isEmpty(),
            "Błąd zliczania sumy wpłat kandydata!");
    // A SUM over no rows comes back as one row with NULL, which Parse takes for zero, so a first
    // payment needs no special case.
    const auto earlier = TChargeAmount::Parse(sum[0].value(0));
    Require(earlier.has_value(), "Błąd zliczania sumy wpłat kandydata!");
    const TChargeAmount paid = *earlier + AAmount;
    const TDateTime date = Later(ADate, DBStrToDateDef(sum[0].value(1), TDateTime(0)));

    Require(TOOL_SetPreferencePaid(APreferenceID, date, paid), "Błąd aktualizacji sumy wpłat kandydata!");

    if (havePreference && TASettings() && TASettings()->iRecrType() == 2) {
      TRows others;
      Require(TOOL_SelectRows(QStringLiteral("ID00290034"), QStringLiteral("ID, TO_PAY"), KPreferences,
                              QStringLiteral("CAND_REGNO = %1 AND ENR_SEM = %2 AND ID <> %3")
                                  .arg(Quoted(regNo))
                                  .arg(semester)
                                  .arg(APreferenceID),
                              QStringLiteral("ID"), others),
              "Błąd pobierania listy deklaracji kandydata!");
      for (const QStringList& o : others) {
        const auto toPay = TChargeAmount::Parse(o.value(1));
        Require(toPay.has_value() && IsInteger(o.value(0)), "Błąd pobierania listy deklaracji kandydata!");
        // With 85.00 paid, preferences costing 85.00 or 100.00 get the sum as well, and one
        // costing 60.00 is left alone.
        if (*toPay >= paid)
          Require(TOOL_SetPreferencePaid(o.value(0).trimmed().toInt(), date, paid),
                  "Błąd aktualizacji sumy wpłat kandydata!");
      }
    }

    TUpdateInsertSQL b;
    b.Put(QStringLiteral("DONE"), true);
    b.Put(QStringLiteral("USED"), QStringLiteral("0"), true);
    // The number of changed rows is checked, so a missing statement position undoes the whole
    // booking.
    Require(b.UpdateCount(QStringLiteral("C_BANKREP_DET"), QStringLiteral("ID = %1").arg(APositionID), tfWithFooter) > 0,
            "Błąd aktualizacji rekordu wyciągu bankowego!");
  } catch (const ECandidatePayment& e) {
    tr.RollBack();
    MsgError(e.Message);
    return false;
  }
  if (!tr.Commit()) {
    MsgError(QStringLiteral("Błąd potwierdzenia transakcji SQL!"));
    return false;
  }
  // Runs after the payment is committed, and its result is not passed on: a flag that could not be
  // written does not turn the booked payment into a failure.
  if (havePreference) TOOL_RefreshCandidateIsPaid(regNo, semester);
  return true;
}
