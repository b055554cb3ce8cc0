/*
 * Settles the positions of a bank statement against the payers' open charges and collects report
 * lines on what was done. ReadBankReportInfo fills the header fields used in the report lines and
 * in the descriptions written to the database, so it has to run before RealisePositions. That
 * method takes IDs such as ListPositionsToRealise returns and hands them one by one to
 * RealisePosition, which finds charges through FindChargeToSettle and writes within a transaction
 * for each position. The lines gather in FLines, are cut back when a position is rolled back, and
 * leave as columns through ReportLists.
 */
#include "charges/bank/BankReport.Realisation.h"

#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/taFinAccounts.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Keys.h"

#include <QSet>

namespace {

const QString KReDet = QStringLiteral("C_BANKREP_DET");
const QString KReDetails = QStringLiteral("C_DETAILS");
const QString KReRealise = QStringLiteral("Błąd przy realizacji wyciągu bankowego.||");

// The data rights refused a write of the position: its report line (status
// 4 or 5) stays, everything else of the position is rolled back.
struct ERefused {
  // 4 stands for a refused change of an existing charge, 5 for a refused new row. The texts travel
  // with the exception because the charge's data are local to the loop and gone when the handler
  // writes the line.
  int Status;
  QString Amount, Total, Deducted, DateTo, DateInterest, Surcharge;
};

// A failure whose message has been shown already.
struct EShown {};

// Blanks around the number are allowed; an empty text fails. On failure toInt has set AValue to 0,
// so callers must go by the result and not by the value.
bool ReIntText(const QString& AText, int& AValue) {
  bool ok = false;
  AValue = AText.trimmed().toInt(&ok);
  return ok;
}

// Cuts the last space and what follows it, which leaves the number without its currency. With no
// space in the text lastIndexOf gives -1, and left(-1) returns the whole text.
QString ReAmountText(TChargeAmount AAmount) {
  QString text = ChargeAmountCurrencyText(AAmount);
  return text.left(text.lastIndexOf(u' '));
}

// Keeps the date part of a server timestamp: "2027-01-15 08:00:00" gives "2027-01-15".
QString ReDayText(const QString& AServerDate) { return AServerDate.trimmed().left(10); }

QString ReDayText(TDateTime ADate) { return ADate.ToQDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The fields a rest row copies from the charge it splits off, by kind.
const QStringList KReRestInts = {"WHO",  "WHO_ID", "CHRG_TYPE",         "UNV",       "FAC",     "MJR",
                               "SPC",  "SPZ",    "BRANCH",            "STYP",      "SSYS",    "SEMNO",
                               "STATE", "PAY_METH", "EX_PAYM_FROM_CHRG", "DEDUCTION_REASON", "ACC_CUR_ID",
                               "ACC_FUT_ID", "INVOICE_ID"};
const QStringList KReRestDates = {"DATE_TO", "DATE_INTEREST", "DATE_PAYMENT", "PERIOD_FROM", "PERIOD_TO"};
const QStringList KReRestAmounts = {"AMOUNT", "AMOUNT_UNPAID", "AMOUNT_DEDUCTED", "AMOUNT_TOTAL"};
const QStringList KReRestTexts = {"DESCR", "BANKREP_DESCR", "PLUGIN_DATA"};

}  // namespace

// One position as read from the statement, together with the texts that are the same in all of its
// report lines. They are prepared once, before the transaction begins.
struct TBankReportRealisation::TPosition {
  int ID = 0, StatementID = 0, Who = 0, WhoID = 0, Type = 0;
  TChargeAmount Amount;
  TDateTime Date;
  QString PosNo, DocNo, Document, WhoName, TypeName, AmountText;
};

// --------------------------------------------------------------- statement

bool TBankReportRealisation::ReadBankReportInfo(const QString& AStatementID) {
  // The fields are reset before anything can fail, so a failed read doesn't leave the header of
  // the previous statement in later report lines.
  FRepNumber = FRepBank = FRepBankShort = FRepRepNo = FRepPosCount = FRepTotal = QString();
  FRepRepDate = TDateTime(0);
  FRepPK_NO = FRepPK_Year = FRepPK_From = FRepPK_To = FRepPK_PrintDate = FRepPK_Closed = QStringLiteral("-");
  int id = 0;
  if (!ReIntText(AStatementID, id)) return false;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01430009"),
                       QStringLiteral("BRM.NUMBER, BRM.FINACC_ID, BRM.REPNO, BRM.REPDATE, BRM.NPOS, BRM.TOTAL, "
                                      "BRM.PK_ID, BRM.ADVP"),
                       QStringLiteral("C_BANKREP_MAIN BRM"), QStringLiteral("ID=%1").arg(id), QString(), rows))
    return false;
  if (rows.isEmpty()) {
    MsgError(KReRealise + QStringLiteral("Problem z pobieraniem informacji o wyciągu bank. <blue>(etap 1/3)</blue>."));
    return false;
  }
  const QStringList& r = rows.front();
  FRepNumber = r.value(0).trimmed();
  FRepRepNo = r.value(2).trimmed();
  FRepRepDate = DBStrToDateDef(r.value(3), TDateTime(0));
  FRepPosCount = r.value(4).trimmed();
  FRepTotal = r.value(5).trimmed();
  int account = 0;
  // A statement without a readable account number is accepted: the bank texts stay empty. An
  // account number that finds no account is an error.
  if (ReIntText(r.value(1), account)) {
    TRows bank;
    // The LEFT JOIN still returns the account when it has no bank; the bank's name and number are
    // then empty in the text built below.
    if (!TOOL_SelectRows(QStringLiteral("ID01430012"), QStringLiteral("F.NAME, B.NME, B.NUMBER, B.SHT"),
                         QStringLiteral("C_FINACC F LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID)"),
                         QStringLiteral("F.ID=%1").arg(account), QString(), bank) ||
        bank.isEmpty()) {
      MsgError(QStringLiteral("Błąd podczas pobierania informacji o wyciągu bank. <blue>(etap 2/3)</blue>"));
      return false;
    }
    const QStringList& b = bank.front();
    FRepBank = b.value(0).trimmed() + QStringLiteral(" /") + b.value(1).trimmed() + QStringLiteral(" (") +
               b.value(2).trimmed() + u')';
    FRepBankShort = b.value(3).trimmed();
  }
  return ReadPKReportInfo(r.value(6));
}

bool TBankReportRealisation::ReadPKReportInfo(const QString& APKID) {
  // Reset here too, because ReadBankReportInfo isn't the only thing that decides these fields:
  // each early return below leaves the dashes standing.
  FRepPK_NO = FRepPK_Year = FRepPK_From = FRepPK_To = FRepPK_PrintDate = FRepPK_Closed = QStringLiteral("-");
  int pk = 0;
  // No PK report is a normal state of a statement, so this is a success with dashes. Only a failed
  // query, or a report found without a number, returns false.
  if (!ReIntText(APKID, pk) || pk <= 0) return true;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01430008"),
                       QStringLiteral("PK.NUMBER, PK.PK_YEAR, PK.DATE_FROM, PK.DATE_TO, PK.PRINT_DATE, PK.CLOSED "),
                       QStringLiteral("C_PK_MAIN PK"), QStringLiteral("ID='%1'").arg(pk), QString(), rows))
    return false;
  if (rows.size() != 1) return true;
  const QStringList& r = rows.front();
  if (r.value(0).trimmed().isEmpty()) {
    MsgError(KReRealise + QStringLiteral("Problem z pobieraniem informacji o raporcie PK <blue>(etap 1/3)</blue>."));
    return false;
  }
  // An unreadable or missing date becomes 0 and is shown as a dash.
  const auto day = [](const QString& AValue) {
    const TDateTime d = DBStrToDateDef(AValue, TDateTime(0));
    return d.Value() > 0 ? ReDayText(d) : QStringLiteral("-");
  };
  FRepPK_NO = r.value(0).trimmed();
  FRepPK_Year = r.value(1).trimmed();
  FRepPK_From = day(r.value(2));
  FRepPK_To = day(r.value(3));
  FRepPK_PrintDate = day(r.value(4));
  FRepPK_Closed = Char2Bool(r.value(5)) ? QStringLiteral("Tak") : QStringLiteral("Nie");
  return true;
}

// An empty list means that nothing is left to realise, but also that the ID was unreadable or the
// query failed. Sorting by POSDATE and then ID lets earlier payments reach the charges first.
QStringList TBankReportRealisation::ListPositionsToRealise(const QString& AStatementID, bool AAdvancePayments) {
  int id = 0;
  if (!ReIntText(AStatementID, id)) return {};
  QString where = QStringLiteral("(BANKREP_ID=%1) and (DONE='%2')").arg(id).arg(DBCharFalse());
  // Positions of type 0 are left out only when the caller doesn't want advance payments and the
  // type dictionary was read and has no type 0. If that query fails, the condition isn't added.
  if (!AAdvancePayments) {
    TRows zero;
    if (TOOL_SelectRows(QStringLiteral("ID01430013"), QStringLiteral("CD"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                        QStringLiteral("CD=0"), QString(), zero) &&
        zero.isEmpty())
      where += QStringLiteral(" and (CHRG_TYPE <> 0)");
  }
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01430007"), QStringLiteral("ID"), KReDet, where, QStringLiteral("POSDATE, ID"),
                       rows))
    return {};
  QStringList ids;
  for (const QStringList& r : rows) ids << r.value(0).trimmed();
  return ids;
}

// ------------------------------------------------------------- realisation

bool TBankReportRealisation::RealisePositions(const QStringList& APositionIDs) {
  if (APositionIDs.isEmpty()) return true;
  ProgressStart(QStringLiteral("Realizacja pozycji z wyciągów bankowych..."), false, APositionIDs.size());
  bool result = true;
  // Stops at the first position that returns false. Positions before it stay realised, as each has
  // its own transaction. The loop is left with break and not return, so that ProgressFinish below
  // still runs.
  for (const QString& id : APositionIDs) {
    try {
      if (!RealisePosition(id)) {
        result = false;
        break;
      }
    } catch (const std::exception&) {
      MsgError(QStringLiteral("Błąd podczas realizacji pozycji w wyciągu bankowym !||Dalsza realizacja zostaje "
                              "przerwana."));
      result = false;
      break;
    }
    ProgressStep();
  }
  ProgressFinish();
  return result;
}

// False means a failed or unreadable query. True with ACharge at its default means that there is
// no such charge, which the caller recognises by a negative ID. Otherwise ACharge is the unpaid
// charge with the earliest due date, and the lowest ID among equal dates.
bool TBankReportRealisation::FindChargeToSettle(int AWho, int AWhoID, int AChargeType, const QString& ASignCondition,
                                                TChargeToSettle& ACharge) {
  ACharge = TChargeToSettle();
  TRows rows;
  // Ordinary charges only: liabilities are paid through dispositions.
  const QString where = QStringLiteral("(WHO=%1) and (WHO_ID=%2) and (DELETED='%3') and (ADVP='%3') and "
                                       "(CHRG_TYPE=%4) and (PAYED='%3') and (%5)")
                            .arg(AWho)
                            .arg(AWhoID)
                            .arg(DBCharFalse())
                            .arg(AChargeType)
                            .arg(ASignCondition);
  if (!TOOL_SelectRows(QStringLiteral("ID01430011"),
                       QStringLiteral("ID,AMOUNT,AMOUNT_TOTAL,AMOUNT_DEDUCTED,DATE_TO,DATE_INTEREST"), KReDetails, where,
                       QStringLiteral("DATE_TO, ID"), rows))
    return false;
  if (rows.isEmpty()) return true;
  const QStringList& r = rows.front();
  const QString stage = KReRealise + QStringLiteral("Problem z pobieraniem opłaty do zsynchronizowania (etap %1/3).");
  if (r.size() < 6) {
    MsgError(stage.arg(2));
    return false;
  }
  const auto amount = TChargeAmount::Parse(r.value(1));
  const auto total = TChargeAmount::Parse(r.value(2));
  const auto deducted = TChargeAmount::Parse(r.value(3));
  // Total and Deducted take part in the settlement, so both must be readable. Amount only goes
  // into report texts and falls back to zero below.
  if (!ReIntText(r.value(0), ACharge.ID) || !total || !deducted || r.value(2).trimmed().isEmpty()) {
    // A failed ReIntText has set ID to 0, which would pass for a charge that was found; the
    // default is restored.
    ACharge = TChargeToSettle();
    MsgError(stage.arg(3));
    return false;
  }
  ACharge.Amount = amount.value_or(TChargeAmount());
  ACharge.Total = *total;
  ACharge.Deducted = *deducted;
  ACharge.DateTo = r.value(4);
  ACharge.DateInterest = r.value(5);
  return true;
}

// Returns true when the run may go on: the position was realised, skipped, or refused by the data
// rights. False stops RealisePositions. From the DONE mark to the commit all writes belong to one
// transaction, so a position is realised as a whole or not at all.
bool TBankReportRealisation::RealisePosition(const QString& APositionID) {
  TPosition p;
  if (!ReIntText(APositionID, p.ID) || p.ID < 0) {
    MsgError(QStringLiteral("Nieprawidłowy numer ID pozycji wyciągu bankowego !"));
    return false;
  }
  // 1. The position; one that cannot be read is skipped.
  const QString stage = KReRealise + QStringLiteral("Problem z pobieraniem parametrów pozycji (etap %1/3).");
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01430010"),
                       QStringLiteral("BANKREP_ID,WHO,WHO_ID,CHRG_TYPE,AMOUNT,POSDATE,POSNO,DOCNO,DOCUMENT"), KReDet,
                       QStringLiteral("ID=%1").arg(p.ID), QString(), rows))
    return true;
  if (rows.isEmpty()) {
    MsgError(stage.arg(1));
    return true;
  }
  const QStringList& r = rows.front();
  if (r.size() < 9) {
    MsgError(stage.arg(2));
    return true;
  }
  const auto amount = TChargeAmount::Parse(r.value(4));
  if (!ReIntText(r.value(0), p.StatementID) || !ReIntText(r.value(1), p.Who) || !ReIntText(r.value(2), p.WhoID) ||
      !ReIntText(r.value(3), p.Type) || !amount || r.value(4).trimmed().isEmpty()) {
    MsgError(stage.arg(3));
    return true;
  }
  // From here on the amount keeps its sign; a negative position is settled against negative
  // charges.
  p.Amount = *amount;
  p.Date = DBStrToDateDef(r.value(5), TDateTime(0));
  p.PosNo = r.value(6).trimmed();
  p.DocNo = r.value(7);
  p.Document = r.value(8);
  // 2. The report's texts.
  p.WhoName = PayerName(p.Who, p.WhoID);
  p.TypeName = ChargeTypeName(p.Type);
  p.AmountText = ChargeAmountCurrencyText(p.Amount);
  // 3. A candidate's payment goes to the recruitment fee.
  if (p.Who == 4) return TOOL_UpdateCandidatePayments(p.ID, p.WhoID, p.Date, p.Amount);

  // Uses the header fields, so they must belong to this position's statement. The same text goes
  // to the settled charges and to an overpayment row.
  const QString descr = BankReportDescription(FRepBankShort, FRepNumber, p.PosNo, FRepRepDate, p.AmountText);
  // The scope object is declared before the transaction and lives until the method returns, so it
  // covers all the writes below. Missing settings count as no bypass.
  const TBypassDataRightsScope bypass(TASettings() && TASettings()->BankRepRealType.trimmed() == QLatin1String("1"));
  // Marks where this position's lines begin. With 7 lines already there and 2 added before a
  // failure, the handlers cut the list back to 7, and the lines of earlier positions stay.
  const qsizetype firstLine = FLines.size();
  TChargeTransaction tr;
  if (!tr.Begin()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return false;
  }
  const QString who = QString::number(p.Who), whoID = QString::number(p.WhoID);
  try {
    // 4. The mark; a position realised meanwhile (or refused) is skipped.
    TUpdateInsertSQL mark;
    // The condition DONE = false makes the update both a test and a claim: no changed row means
    // that somebody else got there first. It comes before any settlement and inside the
    // transaction, so a later rollback takes the mark back as well.
    mark.Put(QStringLiteral("DONE"), true);
    if (mark.UpdateCount(KReDet, QStringLiteral("(ID='%1') and (DONE='%2')").arg(p.ID).arg(DBCharFalse()),
                         tfWithFooter) <= 0) {
      tr.RollBack();
      return true;
    }
    // types collects the charge types whose summary rows must be brought up to date before the
    // commit; refreshed holds those already done on the way.
    QSet<int> types = {p.Type}, refreshed;
    int chargeType = p.Type;
    TChargeAmount rest = p.Amount;
    // A payment may be short by up to 49 of the amount type's units and still count as full.
    // Against a total of 1,000,000 units, 999,951 settles the charge and 999,950 is a partial
    // payment.
    const TChargeAmount tolerance = TChargeAmount::FromUnits(49);
    while (!rest.IsZero()) {
      // Each round takes one charge with the same sign as the money left. It ends when the money
      // is used up, when a charge is paid in part, or when no charge is left and the remainder
      // becomes an overpayment.
      TChargeToSettle c;
      if (!FindChargeToSettle(p.Who, p.WhoID, chargeType,
                              rest > TChargeAmount() ? QStringLiteral("AMOUNT_TOTAL>0") : QStringLiteral("AMOUNT_TOTAL<0"),
                              c))
        throw EShown();
      if (c.ID < 0) {
        // 5. The money left over: an overpayment row.
        if (VQZMode) chargeType = 20;
        // The overpayment may be booked under another type than the position's, and then both need
        // their summaries refreshed.
        types.insert(chargeType);
        QString future, current;
        if (!GetChargeFinAccounts(who, whoID, QString::number(chargeType), future, current)) throw EShown();
        TDbRecord vector(KReDetails, QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO"), wtAdd, false, QString());
        TOOL_FillVertAccess(&vector, who, whoID);
        TUpdateInsertSQL u;
        u.Put(QStringLiteral("WHO"), p.Who);
        u.Put(QStringLiteral("WHO_ID"), p.WhoID);
        u.Put(QStringLiteral("CHRG_TYPE"), chargeType);
        // A value that isn't a number is left out of the insert instead of being written as 0.
        for (const char* f : {"UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "SEMNO"}) {
          int v = 0;
          if (ReIntText(vector.GetValue(QLatin1String(f)), v)) u.Put(QLatin1String(f), v);
        }
        for (const char* f : {"DATE_TO", "DATE_INTEREST", "DATE_PAYMENT"}) u.PutDate(QLatin1String(f), p.Date);
        // The money isn't an amount due, so all amounts are zero and the remainder goes to
        // SURCHARGE below.
        for (const char* f : {"AMOUNT", "AMOUNT_TOTAL", "AMOUNT_UNPAID", "AMOUNT_DEDUCTED", "DEDUCTION_REASON"})
          u.Put(QLatin1String(f), 0);
        // With PAYED set and a total of 0, FindChargeToSettle can't pick this row as an open
        // charge later.
        u.Put(QStringLiteral("PAYED"), true);
        u.Put(QStringLiteral("DESCR"), QStringLiteral("Nadpłata na wyciągu"));
        u.Put(QStringLiteral("BANKREP_ID"), p.StatementID);
        u.Put(QStringLiteral("BANKREP_POS_ID"), p.ID);
        u.Put(QStringLiteral("BANKREP_DESCR"), descr);
        u.Put(QStringLiteral("STATE"), 5);
        int account = 0;
        if (ReIntText(current, account)) u.Put(QStringLiteral("ACC_CUR_ID"), account);
        if (ReIntText(future, account)) u.Put(QStringLiteral("ACC_FUT_ID"), account);
        u.Put(QStringLiteral("PAY_METH"), 0);
        u.Put(QStringLiteral("SURCHARGE"), rest.SQL4(), true);
        const QString zero = ReAmountText(TChargeAmount());
        // 0 is a written row, 1 a refusal by the data rights, which keeps a line with status 5;
        // any other result gives up the position and stops the run.
        switch (TOOL_ExecChargeSQL(u.GetInsertSQL(KReDetails), who, whoID, QString::number(chargeType))) {
          case 0:
            // The insert refreshed the type's summary rows already.
            refreshed.insert(chargeType);
            AddToReportLists(p, 3, zero, zero, zero, ReDayText(p.Date), ReDayText(p.Date), ChargeAmountCurrencyText(rest));
            break;
          case 1:
            throw ERefused{5, zero, zero, zero, ReDayText(p.Date), ReDayText(p.Date), ChargeAmountCurrencyText(rest)};
          default:
            MsgError(QStringLiteral("Błąd dodawania opłaty podczas realizowania wyciągu!"));
            throw EShown();
        }
        rest = TChargeAmount();
        break;
      }
      // Only collects fields in the shared update builder; nothing is written until updateCharge
      // runs. This lets the partial payment add its amounts between the two calls.
      const auto putLinks = [&] {
        ChargeUpdateSQL().Put(QStringLiteral("PAYED"), true);
        ChargeUpdateSQL().PutDate(QStringLiteral("DATE_PAYMENT"), p.Date);
        ChargeUpdateSQL().Put(QStringLiteral("BANKREP_ID"), p.StatementID);
        ChargeUpdateSQL().Put(QStringLiteral("BANKREP_POS_ID"), p.ID);
        ChargeUpdateSQL().Put(QStringLiteral("BANKREP_DESCR"), descr);
        ChargeUpdateSQL().Put(QStringLiteral("STATE"), 0);
      };
      // A refusal by the data rights becomes the report line prepared by the caller. Other errors
      // pass to the handlers at the end, and so does an update that didn't change exactly one row.
      const auto updateCharge = [&](const ERefused& ARefusal) {
        int n = 0;
        try {
          n = ChargeUpdateSQL().UpdateE(c.ID);
        } catch (const EPermissionError&) {
          throw ARefusal;
        }
        if (n != 1) throw EDatabaseError(QStringLiteral("Błąd aktualizacji rekordu opłaty!"));
      };
      if (rest.Abs() >= c.Total.Abs() - tolerance) {
        // 6. A full payment.
        putLinks();
        updateCharge(ERefused{4, ChargeAmountCurrencyText(c.Amount), ChargeAmountCurrencyText(c.Total),
                              ChargeAmountCurrencyText(c.Deducted), ReDayText(c.DateTo), ReDayText(c.DateInterest),
                              ReAmountText(TChargeAmount())});
        AddToReportLists(p, 1, ChargeAmountCurrencyText(c.Amount), ChargeAmountCurrencyText(c.Total),
                         ChargeAmountCurrencyText(c.Deducted), ReDayText(c.DateTo), ReDayText(c.DateInterest),
                         ReAmountText(TChargeAmount()));
        // A payment of 150 against a total of 100 leaves 50 for the next round. The charge just
        // paid now has PAYED set, so the search no longer returns it and moves on to the next one.
        rest -= c.Total;
        continue;
      }
      // 7. A partial payment: the paid part keeps the row, the rest is a new one.
      putLinks();
      // Example: amount 110, deducted 10, total 100, payment 40. This row becomes amount 40 + 10 =
      // 50 and total 40 and keeps its deduction. The new row gets 100 - 40 = 60 without a
      // deduction, so the two amounts still add up to 110.
      ChargeUpdateSQL().Put(QStringLiteral("AMOUNT"), (rest + c.Deducted).SQL4(), true);
      ChargeUpdateSQL().Put(QStringLiteral("AMOUNT_TOTAL"), rest.SQL4(), true);
      ChargeUpdateSQL().Put(QStringLiteral("AMOUNT_UNPAID"), 0);
      const QString zeroCur = ChargeAmountCurrencyText(TChargeAmount());
      updateCharge(ERefused{4, ChargeAmountCurrencyText(rest + c.Deducted), ChargeAmountCurrencyText(rest),
                            ChargeAmountCurrencyText(c.Deducted), ReDayText(c.DateTo), ReDayText(c.DateInterest), zeroCur});
      AddToReportLists(p, 1, ChargeAmountCurrencyText(rest + c.Deducted), ChargeAmountCurrencyText(rest),
                       ChargeAmountCurrencyText(c.Deducted), ReDayText(c.DateTo), ReDayText(c.DateInterest),
                       ReAmountText(TChargeAmount()));
      const QStringList fields = KReRestInts + KReRestDates + KReRestAmounts + KReRestTexts + QStringList{"PAYED"};
      TRows copy;
      // Read after the update, so BANKREP_DESCR already holds the text that putLinks set, and the
      // rest row takes it over.
      if (!TOOL_SelectRows(QStringLiteral("ID01430015"), fields.join(u','), KReDetails,
                           QStringLiteral("ID=%1").arg(c.ID), QString(), copy) ||
          copy.isEmpty())
        throw EShown();
      const QStringList& row = copy.front();
      // Looks a value up by field name, so the order of the lists above doesn't matter. A name not
      // among the fields gives index -1 and an empty text.
      const auto value = [&](const QString& AName) { return row.value(int(fields.indexOf(AName))); };
      // c.Total was read before the update and is still the full total; the row itself now holds
      // only the paid part.
      const TChargeAmount restAmount = c.Total - rest;
      TUpdateInsertSQL u;
      for (const QString& f : KReRestInts) {
        int v = 0;
        if (ReIntText(value(f), v)) u.Put(f, v);
      }
      // STATE, PAY_METH, EX_PAYM_FROM_CHRG and INVOICE_ID are also in the list copied above. Their
      // values for the new row must be put after that loop.
      u.Put(QStringLiteral("STATE"), 6);
      u.Put(QStringLiteral("PAY_METH"), 0);
      u.Put(QStringLiteral("EX_PAYM_FROM_CHRG"), 0);
      int invoice = 0;
      u.Put(QStringLiteral("INVOICE_ID"), ReIntText(value(QStringLiteral("INVOICE_ID")), invoice) && invoice >= 0 ? invoice : 0);
      for (const QString& f : KReRestDates) {
        const TDateTime d = DBStrToDateDef(value(f), TDateTime(0));
        if (d.Value() > 0) u.PutDate(f, d);
      }
      QString dateInterest = ReDayText(value(QStringLiteral("DATE_INTEREST")));
      if (rest < TChargeAmount()) {
        // A negative rest earns interest from the later of due date and payment.
        const TDateTime due = DBStrToDateDef(value(QStringLiteral("DATE_TO")), TDateTime(0));
        // Only the days are compared, not the times. Paid on 1 March and due on 10 March gives 10
        // March; due on 20 February gives 1 March. Without a due date the payment date is taken.
        const TDateTime later = due.Value() > 0 && DateOf(due).Value() > DateOf(p.Date).Value() ? due : p.Date;
        u.PutDate(QStringLiteral("DATE_INTEREST"), later);
        dateInterest = ReDayText(later);
      }
      u.Put(QStringLiteral("AMOUNT"), restAmount.SQL4(), true);
      u.Put(QStringLiteral("AMOUNT_TOTAL"), restAmount.SQL4(), true);
      u.Put(QStringLiteral("AMOUNT_UNPAID"), 0);
      u.Put(QStringLiteral("AMOUNT_DEDUCTED"), 0);
      u.Put(QStringLiteral("PAYED"), false);
      // The prefix takes 13 of the 70 characters, so a description longer than 57 loses its end. A
      // rest row that is split again gets the prefix a second time.
      u.Put(QStringLiteral("DESCR"), (QStringLiteral("(Niedopłata) ") + value(QStringLiteral("DESCR"))).left(70));
      u.Put(QStringLiteral("BANKREP_DESCR"), value(QStringLiteral("BANKREP_DESCR")));
      const QString plugin = value(QStringLiteral("PLUGIN_DATA"));
      // An empty value is written as a single space.
      u.Put(QStringLiteral("PLUGIN_DATA"), plugin.isEmpty() ? QStringLiteral(" ") : plugin);
      const QString restText = ChargeAmountCurrencyText(restAmount);
      const QString dateTo = ReDayText(value(QStringLiteral("DATE_TO")));
      // The rest row is checked against the data rights as any new charge is:
      // a student's by the vector the charge editor checks, then written.
      bool granted = true;
      if (p.Who == 1) {
        QString album, degno, unv;
        TOOL_GetStudentKeyByID(whoID, album, degno, unv);
        const QString vector = ChargeInsertRightsKey(unv, album, degno, value(QStringLiteral("CHRG_TYPE")));
        // An empty key, as when the student's data give none, counts as a refusal and isn't passed
        // to the check.
        granted = !vector.isEmpty() && DBAccessCUBE().OperationGranted(TRecordOperationType::rotInsert, KReDetails,
                                                                        vector, true);
      }
      if (!granted)
        throw ERefused{5, restText, restText, ChargeAmountCurrencyText(TChargeAmount()), dateTo, dateInterest,
                       ChargeAmountCurrencyText(TChargeAmount())};
      // The rights were dealt with just above, so the insert is the variant that doesn't ask for
      // them again.
      QString reply = SQLInsertAudit_NoRights(KReDetails, u.Fields(), u.Values());
      if (!IsResultOK(reply)) {
        MsgWarning(QStringLiteral("Z powodu błędu podczas synchronizacji opłaty z pozycją wyciągu dalsze "
                                  "przetwarzanie pozycji wyciągu zostaje przerwane [etap 2]"));
        throw EShown();
      }
      AddToReportLists(p, 2, restText, restText, ChargeAmountCurrencyText(TChargeAmount()), dateTo, dateInterest,
                       ReAmountText(TChargeAmount()));
      // The whole payment went into the paid part, so the loop ends here.
      rest = TChargeAmount();
    }
    // 8. The payer's summary rows, then the position's transaction.
    for (const int t : types)
      if (!refreshed.contains(t) && !TOOL_RefreshChargeAutoState(who, whoID, QString::number(t))) throw EShown();
    // The summaries were refreshed before this point, so they are committed or rolled back
    // together with the charges they sum up.
    if (!tr.Commit()) throw EShown();
    return true;
  } catch (const ERefused& e) {
    // The rollback also removes the DONE mark, so the position remains open for another run. The
    // lines are cut back before the refusal is added, or it would be deleted with them. Returning
    // true lets the next position be tried.
    tr.RollBack();
    DeleteFromReportLists(firstLine);
    AddToReportLists(p, e.Status, e.Amount, e.Total, e.Deducted, e.DateTo, e.DateInterest, e.Surcharge);
    return true;
  } catch (const EShown&) {
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("Błąd ogólny podczas synchronizaji opłat z pozycją wyciągu bankowego !||||Typ błędu: "
                            "<i>%1</i>")
                 .arg(QString::fromUtf8(e.what())));
  }
  // Reached after both handlers above: the message has been shown, and false makes
  // RealisePositions stop.
  tr.RollBack();
  DeleteFromReportLists(firstLine);
  return false;
}

// ------------------------------------------------------------------ report

const QString& TBankReportRealisation::PayerName(int AWho, int AWhoID) {
  // Payers and charge types share one cache. A payer's key looks like "1/25" and a type's like
  // "T25", so they can't meet. The reference points into the cache; copy the text before another
  // name is added.
  const QString key = QString::number(AWho) + u'/' + QString::number(AWhoID);
  auto it = FNames.find(key);
  if (it == FNames.end()) {
    QString name;
    // Whatever the lookup leaves in name is stored, even an empty text, so the same payer isn't
    // asked for twice.
    TOOL_GetFinObjectFullName(QString::number(AWho), QString::number(AWhoID), QStringLiteral("$DEGREE $NAME $FORENAME"),
                              name);
    it = FNames.insert(key, name);
  }
  return *it;
}

const QString& TBankReportRealisation::ChargeTypeName(int AType) {
  const QString key = QStringLiteral("T") + QString::number(AType);
  auto it = FNames.find(key);
  if (it == FNames.end()) {
    TRows type;
    // A failed query isn't cached, so the next call tries again; a type that doesn't exist is
    // cached as an empty name. The static text gives the returned reference something lasting to
    // point to.
    if (!TOOL_SelectRows(QStringLiteral("ID01430014"), QStringLiteral("NME"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                         QStringLiteral("CD=%1").arg(AType), QString(), type)) {
      static const QString none;
      return none;
    }
    it = FNames.insert(key, type.isEmpty() ? QString() : type.front().value(0).trimmed());
  }
  return *it;
}

// Repeats the statement's and the position's data in each line, so a line needs no other to be
// printed. The statuses passed in are 1 for a charge paid in full or in part, 2 for the unpaid
// rest, 3 for an overpayment, 4 and 5 for refusals.
void TBankReportRealisation::AddToReportLists(const TPosition& APos, int AStatus, const QString& AChAmount,
                                              const QString& AChTotal, const QString& AChDeducted,
                                              const QString& ADateTo, const QString& ADateInterest,
                                              const QString& ASurcharge) {
  TRealisationLine l;
  l.RepNumber = FRepNumber;
  l.RepBank = FRepBank;
  l.RepRepNo = FRepRepNo;
  l.RepRepDate = FRepRepDate.Value() > 0 ? ReDayText(FRepRepDate) : QString();
  l.RepPosCount = FRepPosCount;
  l.RepTotal = FRepTotal;
  l.PK_No = FRepPK_NO;
  l.PK_Year = FRepPK_Year;
  l.PK_From = FRepPK_From;
  l.PK_To = FRepPK_To;
  l.PK_PrintDate = FRepPK_PrintDate;
  l.PK_Closed = FRepPK_Closed;
  l.PosNo = APos.PosNo;
  l.PosDate = ReDayText(APos.Date);
  l.PosWho = APos.WhoName;
  l.PosChrgType = APos.TypeName;
  l.PosAmount = APos.AmountText;
  l.PosDoc = APos.Document;
  l.PosDocNo = APos.DocNo;
  l.ChAmount = AChAmount;
  l.ChTotal = AChTotal;
  l.ChDeducted = AChDeducted;
  l.ChDateTo = ADateTo;
  l.ChDateInterest = ADateInterest;
  l.ChStatus = QString::number(AStatus);
  l.ChSurcharge = ASurcharge;
  FLines << l;
}

// Removes from the end, so lines before AFrom keep their place; nothing happens when the list is
// already that short.
void TBankReportRealisation::DeleteFromReportLists(qsizetype AFrom) {
  while (FLines.size() > AFrom) FLines.removeLast();
}

QMap<QString, QStringList> TBankReportRealisation::ReportLists() const {
  // Pairs each report variable with the field it shows. A new column needs an entry here and a
  // value set in AddToReportLists.
  const std::pair<const char*, QString TRealisationLine::*> columns[] = {
      {"REALIZ_REP_NUMBER", &TRealisationLine::RepNumber},
      {"REALIZ_REP_BANK", &TRealisationLine::RepBank},
      {"REALIZ_REP_REP_NO", &TRealisationLine::RepRepNo},
      {"REALIZ_REP_REP_DATE", &TRealisationLine::RepRepDate},
      {"REALIZ_REP_NPOS", &TRealisationLine::RepPosCount},
      {"REALIZ_REP_TOTAL", &TRealisationLine::RepTotal},
      {"REALIZ_REP_PK_NO", &TRealisationLine::PK_No},
      {"REALIZ_REP_PK_YEAR", &TRealisationLine::PK_Year},
      {"REALIZ_REP_PK_FROM", &TRealisationLine::PK_From},
      {"REALIZ_REP_PK_TO", &TRealisationLine::PK_To},
      {"REALIZ_REP_PK_PRINT_DATE", &TRealisationLine::PK_PrintDate},
      {"REALIZ_REP_PK_CLOSED", &TRealisationLine::PK_Closed},
      {"REALIZ_REP_POS_NO", &TRealisationLine::PosNo},
      {"REALIZ_REP_POS_DATE", &TRealisationLine::PosDate},
      {"REALIZ_REP_POS_WHO", &TRealisationLine::PosWho},
      {"REALIZ_REP_POS_CHRG_TYPE", &TRealisationLine::PosChrgType},
      {"REALIZ_REP_POS_AMOUNT", &TRealisationLine::PosAmount},
      {"REALIZ_REP_POS_DOC", &TRealisationLine::PosDoc},
      {"REALIZ_REP_POS_DOC_NO", &TRealisationLine::PosDocNo},
      {"REALIZ_REP_CHRG_AMOUNT", &TRealisationLine::ChAmount},
      {"REALIZ_REP_CHRG_TOTAL", &TRealisationLine::ChTotal},
      {"REALIZ_REP_CHRG_DEDUCTED", &TRealisationLine::ChDeducted},
      {"REALIZ_REP_CHRG_DATE_TO", &TRealisationLine::ChDateTo},
      {"REALIZ_REP_CHRG_DATE_INTER", &TRealisationLine::ChDateInterest},
      {"REALIZ_REP_CHRG_STATUS", &TRealisationLine::ChStatus},
      {"REALIZ_REP_CHRG_SURCHARGE", &TRealisationLine::ChSurcharge},
  };
  QMap<QString, QStringList> lists;
  for (const auto& [name, member] : columns) {
    // Access by key creates the list, so each name is present even when there are no lines. All
    // lists have the same length, and index i belongs to the same report line in each.
    QStringList& list = lists[QLatin1String(name)];
    for (const TRealisationLine& l : FLines) list << l.*member;
  }
  return lists;
}
