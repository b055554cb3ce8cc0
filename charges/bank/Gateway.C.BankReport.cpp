/*
 * Cashes the positions of bank statements and keeps the statement's header row up to date. A
 * position is read into a value object and then goes one of three ways: candidate payment,
 * ordinary payment or chargeback. A payment can be matched to a liability and linked to it in
 * C_PAYMENTS; a chargeback finds earlier payments, undoes those links and ties both positions
 * together in C_CHARGEBACK. Failures during cashing are thrown, so the caller's transaction must
 * roll back. One shared gateway, chosen at set-up from two variants, serves all callers through
 * the factory and the installed hooks.
 */
#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/Gateway.C.VAD.h"

#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/login/taSplash.h"
#include "shell/tools/taSelectRows.h"
#include "students/numbering/Tools.Common.h"

namespace {

// Positions in C_BANKREP_DET point to their header in C_BANKREP_MAIN by BANKREP_ID; C_PAYMENTS
// joins a position to a charge in C_DETAILS, and C_CHARGEBACK joins two positions.
const QString KGwMain = QStringLiteral("C_BANKREP_MAIN");
const QString KGwDet = QStringLiteral("C_BANKREP_DET");
const QString KGwDetails = QStringLiteral("C_DETAILS");
const QString KGwPayments = QStringLiteral("C_PAYMENTS");
const QString KGwChargeback = QStringLiteral("C_CHARGEBACK");

// The rows of a read the gateway cannot go on without.
TRows GwRowsE(const QString& AID, const QString& AFields, const QString& ATables, const QString& AWhere,
            const QString& AOrder = QString()) {
  // Only a failed read throws. A read that finds nothing returns an empty list, so callers must
  // test for it before using front().
  TRows rows;
  if (!TOOL_SelectRows(AID, AFields, ATables, AWhere, AOrder, rows))
    throw EDatabaseError(QStringLiteral("Błąd odczytu danych wyciągu bankowego!"));
  return rows;
}

// Surrounding spaces are accepted, but empty text throws like any other non-number: " 12 " gives
// 12, "" and "12a" throw. Callers with optional columns therefore test for empty text first. AWhat
// only names the column in the message.
int GwIntOf(const QString& AText, const char* AWhat) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Niepoprawna wartość %1: \"%2\"").arg(QLatin1String(AWhat), AText));
  return v;
}

QString GwInt(int AValue) { return QString::number(AValue); }

}  // namespace

// ------------------------------------------------------------- data model

QString ChargeAmountCurrencyText(TChargeAmount AAmount) {
  // Four decimals are used only when the setting is exactly 4; every other setting gives two.
  const int decimals = FormatSettings().CurrencyDecimals;
  QString text = decimals == 4 ? AAmount.SQL4() : AAmount.SQL2();
  text.replace(u'.', FormatSettings().DecimalSeparator);
  return text + u' ' + FormatSettings().CurrencyString;
}

QString BankReportDescription(const QString& ABankShort, const QString& ANumber, const QString& APosNo,
                              TDateTime ADate, const QString& AAmountText) {
  QString text = ABankShort + u'/' + ANumber.trimmed() + u'/' + APosNo.trimmed() + u'/' +
                 ADate.ToQDate().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + AAmountText;
  // The conversion runs over the whole text, bank name and number included, not just the amount.
  text = CommaToDot(text);
  while (text.size() > 1 && text.startsWith(u'/')) text.remove(0, 1);
  // The cut comes after the leading slashes left by an empty bank name or number are removed, so
  // they take none of the 70 characters.
  return text.left(70);
}

int InsertImportedStatementHeader(const QString& ANumber, const QString& ADate, const QString& AAccount) {
  TUpdateInsertSQL h;
  h.Put(QStringLiteral("NUMBER"), ANumber.left(40));
  h.PutDate_Str(QStringLiteral("REPDATE"), ADate);
  bool ok = false;
  const int account = AAccount.toInt(&ok);
  // An account text that is not a number is stored as NULL and does not stop the insert.
  if (ok) h.Put(QStringLiteral("FINACC_ID"), account);
  else h.PutNull(QStringLiteral("FINACC_ID"));
  // The sums and counts start at zero; RecalcBankReportTotals fills TOTAL, NPOS and ORPHPOS once
  // the rows exist.
  for (const char* zero : {"TOTAL", "PK_ID", "NPOS", "ORPHPOS"}) h.Put(QLatin1String(zero), 0);
  h.Put(QStringLiteral("ADVP"), true);
  h.Put(QStringLiteral("LOCK"), false);
  const int id = h.InsertReturningField(QStringLiteral("C_BANKREP_MAIN"), QStringLiteral("ID"), tfWithFooter);
  if (id < 1) throw EDatabaseError(QStringLiteral("Nieudany zapis rekordu głównego wyciągu!||Wyciąg nie został dodany."));
  return id;
}

// Recomputes the header from the stored rows instead of adjusting it: positions of 100 and 50 with
// one orphan of 20 give TOTAL 170, NPOS 2, ORPHPOS 1. A failed read or update returns false
// without a message from here; a standard exception, such as a bad number, is reported and also
// becomes false.
bool RecalcBankReportTotals(const QString& AID) {
  try {
    const int id = GwIntOf(AID, "ID");
    TRows positions, orphans;
    if (!TOOL_SelectRows(QStringLiteral("ID00810008"), QStringLiteral("count(*), sum(amount)"), KGwDet,
                         QStringLiteral("BANKREP_ID=") + GwInt(id), QString(), positions) ||
        positions.isEmpty())
      return false;
    if (!TOOL_SelectRows(QStringLiteral("ID00810009"), QStringLiteral("count(*), sum(amount)"),
                         QStringLiteral("C_ORPHAN_CHARGES"), QStringLiteral("REP_ID=") + GwInt(id), QString(), orphans) ||
        orphans.isEmpty())
      return false;
    const auto part = [](const QStringList& ARow, TChargeAmount& ASum) {
      // SQL gives count 0 but a NULL sum when no row matches, so this case must be caught before
      // parsing; it adds nothing to the total.
      if (IsEmptyOrNULL(ARow.value(0)) || IsEmptyOrNULL(ARow.value(1))) {
        ASum = TChargeAmount();
        return 0;
      }
      ASum = TChargeAmount::ParseE(ARow.value(1), QStringLiteral("SUM(AMOUNT)"));
      return GwIntOf(ARow.value(0), "COUNT");
    };
    TChargeAmount posSum, orphSum;
    const int npos = part(positions.front(), posSum), norph = part(orphans.front(), orphSum);
    QString reply =
        SQLUpdateAudit(KGwMain,
                       QStringLiteral("TOTAL='%1', NPOS='%2', ORPHPOS='%3'").arg((posSum + orphSum).SQL4(), GwInt(npos),
                                                                                 GwInt(norph)),
                       QStringLiteral("ID=") + GwInt(id));
    return IsResultOK(reply);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas obliczania sumy pozycji wyciągu bankowego ! Informacje zbiorcze (suma "
                            "kwot i ilość pozycji) o wyciągu bankowym mogą nie być właściwe."));
    return false;
  }
}

// ----------------------------------------------------------------- gateway

TBankReportPosition TBankReportCash::GetBankReportPosition(int AID) {
  TBankReportPosition p;
  const TRows rows = GwRowsE(QStringLiteral("ID01450001"), QStringLiteral("AMOUNT, WHO, WHO_ID, POSNO, CHRG_TYPE, POSDATE"),
                           KGwDet, QStringLiteral("ID = %1").arg(AID));
  // A missing row yields a default position, which callers recognise by IsEmpty().
  if (rows.isEmpty()) return p;
  const QStringList& r = rows.front();
  p.ID = AID;
  p.Amount = TChargeAmount::ParseE(r.value(0), QStringLiteral("AMOUNT"));
  p.Owner.Who = GwIntOf(r.value(1), "WHO");
  p.Owner.WhoID = GwIntOf(r.value(2), "WHO_ID");
  // Number and charge type may be empty and then become 0, while amount and payer must parse or
  // the read throws. An unreadable date becomes -1 instead of an error.
  p.Position = r.value(3).isEmpty() ? 0 : GwIntOf(r.value(3), "POSNO");
  p.ChargeType = r.value(4).isEmpty() ? 0 : GwIntOf(r.value(4), "CHRG_TYPE");
  p.Date = DBStrToDateDef(r.value(5), TDateTime(-1));
  return p;
}

// The candidate test comes first, so such a position never reaches the payment or chargeback code,
// and neither HandlePayment nor MarkDone runs for it. No transaction is opened here; the caller
// must hold one.
void TBankReportCash::Cash(const TBankReportPosition& APosition) {
  if (APosition.IsCandidatePayment()) {
    // The candidate's payment joins the caller's transaction, so that the
    // fee and the position's approval are stored together.
    if (!TOOL_UpdateCandidatePayments(APosition.ID, APosition.Owner.WhoID, APosition.Date, APosition.Amount))
      throw EDatabaseError(QStringLiteral("Błąd realizacji opłaty rekrutacyjnej"));
    return;
  }
  if (APosition.IsChargeback()) HandleChargeback(APosition);
  else HandlePayment(APosition);
}

// The position is approved whether or not a liability was found. USED records the outcome: the
// full amount after a match, zero without one or with automatic disposal off.
void TBankReportCash::HandlePayment(const TBankReportPosition& APosition) {
  const TChargeAmount used = FAutodispose ? Dispose(APosition) : TChargeAmount();
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("DONE"), true);
  u.Put(QStringLiteral("USED"), used.SQL4(), true);
  u.UpdateE(KGwDet, QStringLiteral("ID = %1").arg(APosition.ID), tfWithFooter, true,
            QStringLiteral("Błąd aktualizacji pozycji wyciągu bankowego!"));
}

// Matching is all or nothing: 100 settles an untouched liability of exactly 100, but is not spread
// over liabilities of 60 and 40. Zero is returned when nothing fits, and HandlePayment stores the
// result in USED.
TChargeAmount TBankReportCash::Dispose(const TBankReportPosition& APosition) {
  // The liability whose amount due equals the position's money.
  QStringList where = {QStringLiteral("AMOUNT_TOTAL=%1").arg(APosition.Amount.SQL4()), QStringLiteral("AMOUNT_PAYED=0"),
                       QStringLiteral("WHO=%1").arg(APosition.Owner.Who),
                       QStringLiteral("WHO_ID=%1").arg(APosition.Owner.WhoID),
                       QStringLiteral("ADVP='%1'").arg(DBCharTrue()),
                       QStringLiteral("DELETED='%1'").arg(DBCharFalse())};
  // Without a charge type on the position, a liability of any type may match.
  if (APosition.HasChargeType()) where << QStringLiteral("CHRG_TYPE=%1").arg(APosition.ChargeType);
  // Several liabilities can fit; the one with the earliest DATE_TO is taken, and the lower ID
  // decides between equal dates.
  const TRows rows = GwRowsE(QStringLiteral("ID01450002"), QStringLiteral("ID"), KGwDetails,
                           where.join(QStringLiteral(" AND ")), QStringLiteral("DATE_TO, ID"));
  if (rows.isEmpty()) return TChargeAmount();
  const int liability = GwIntOf(rows.front().value(0), "ID");
  ChargeUpdateSQL().Put(QStringLiteral("AMOUNT_PAYED"), APosition.Amount.SQL4(), true);
  ChargeUpdateSQL().Put(QStringLiteral("PAYED"), true);
  ChargeUpdateSQL().PutDate(QStringLiteral("DATE_PAYMENT"), APosition.Date);
  try {
    ChargeUpdateSQL().UpdateE(liability, QStringLiteral("Błąd aktualizacji rekordu opłaty!"));
  } catch (const EPermissionError&) {
    throw EDatabaseError(QStringLiteral("Błąd aktualizacji rekordu opłaty!"));
  }
  // This row is what RevertDisposal later looks up by C_REPDET_ID, and its AMOUNT is what gets
  // subtracted again.
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("AMOUNT"), APosition.Amount.SQL4(), true);
  u.Put(QStringLiteral("C_REPDET_ID"), APosition.ID);
  u.Put(QStringLiteral("C_CHRG_ID"), liability);
  u.InsertE(KGwPayments, tfNoFooter, true, QStringLiteral("Błąd dodawania rekordu wiążącego opłatę z wyciągiem!"));
  return APosition.Amount;
}

// Works from the link rows, not from the position's amount, so it undoes exactly what was booked.
// A position without links changes nothing. The position's own USED is left for the caller to
// reset, as LinkChargeback does.
void TBankReportCash::RevertDisposal(int APositionID) {
  const TRows rows = GwRowsE(QStringLiteral("ID01450003"), QStringLiteral("ID, C_CHRG_ID, AMOUNT"), KGwPayments,
                           QStringLiteral("C_REPDET_ID=%1").arg(APositionID), QStringLiteral("ID"));
  for (const QStringList& r : rows) {
    const int id = GwIntOf(r.value(0), "ID"), liability = GwIntOf(r.value(1), "C_CHRG_ID");
    const TChargeAmount amount = TChargeAmount::ParseE(r.value(2), QStringLiteral("AMOUNT"));
    // The subtraction is an SQL expression, so the database applies it to the stored value and no
    // earlier read of AMOUNT_PAYED is needed.
    ChargeUpdateSQL().Put(QStringLiteral("AMOUNT_PAYED"), QStringLiteral("AMOUNT_PAYED - ") + amount.SQL4(), true);
    ChargeUpdateSQL().Put(QStringLiteral("PAYED"), false);
    ChargeUpdateSQL().PutNull(QStringLiteral("DATE_PAYMENT"));
    try {
      ChargeUpdateSQL().UpdateE(liability, QStringLiteral("Błąd aktualizacji rekordu opłaty przy cofaniu dyspozycji!"));
    } catch (const EPermissionError&) {
      throw EDatabaseError(QStringLiteral("Błąd aktualizacji rekordu opłaty przy cofaniu dyspozycji!"));
    }
    // Removing the link keeps a second revert from subtracting the same money again.
    SQL::DeleteE(KGwPayments, QStringLiteral("ID=%1").arg(id), false, QStringLiteral("Błąd kasowania rekordu dyspozycji!"));
  }
}

// Sets only DONE and leaves USED alone, unlike HandlePayment; the chargeback paths call it last,
// after every link is written.
void TBankReportCash::MarkDone(int APositionID) {
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("DONE"), true);
  u.UpdateE(KGwDet, QStringLiteral("ID = %1").arg(APositionID), tfWithFooter, true,
            QStringLiteral("Błąd aktualizacji pozycji wyciągu bankowego!"));
}

// AReturnedID is the earlier payment being returned and AUsed its USED value as read by the
// caller. A non-zero AUsed means the money was assigned to a liability, which must be released
// first.
void TBankReportCash::LinkChargeback(int AChargebackID, int AReturnedID, TChargeAmount AAmount, TChargeAmount AUsed) {
  if (!AUsed.IsZero()) RevertDisposal(AReturnedID);
  TUpdateInsertSQL u;
  // Both chargeback searches in this code require CHARGEBACK=0, so a non-zero value here keeps the
  // payment from being returned twice.
  u.Put(QStringLiteral("CHARGEBACK"), AAmount.SQL4(), true);
  u.Put(QStringLiteral("USED"), 0);
  u.Put(QStringLiteral("DONE"), true);
  u.UpdateE(KGwDet, QStringLiteral("ID = %1").arg(AReturnedID), tfWithFooter, true,
            QStringLiteral("Błąd aktualizacji zwrotu w pozycji wyciągu bankowego!"));
  const TChargeAmount minus = TChargeAmount() - AAmount;
  // The link is stored from both sides with opposite signs: chargeback 8 returning 30 of position
  // 5 writes 8 from 5 with 30, and 5 from 8 with -30.
  for (const auto& [det, from, amount] : {std::tuple{AChargebackID, AReturnedID, AAmount},
                                         std::tuple{AReturnedID, AChargebackID, minus}}) {
    u.Put(QStringLiteral("BANKREP_DET_ID"), det);
    u.Put(QStringLiteral("BANKREP_DET_ID_FROM"), from);
    u.Put(QStringLiteral("AMOUNT"), amount.SQL4(), true);
    u.InsertE(KGwChargeback, tfWithFooter, true, QStringLiteral("Błąd zapisu powiązania zwrotu z pozycją wyciągu!"));
  }
}

// A chargeback carries a negative amount, so -30 looks for an earlier payment of exactly 30 by the
// same payer.
void TBankReportCash::HandleChargeback(const TBankReportPosition& APosition) {
  const TChargeAmount returned = TChargeAmount() - APosition.Amount;
  const QStringList where = {QStringLiteral("DET.AMOUNT=%1").arg(returned.SQL4()),
                             QStringLiteral("DET.WHO=%1").arg(APosition.Owner.Who),
                             QStringLiteral("DET.WHO_ID=%1").arg(APosition.Owner.WhoID),
                             QStringLiteral("M.ADVP='%1'").arg(DBCharTrue()), QStringLiteral("DET.CHARGEBACK=0")};
  // The newest payment wins, the higher ID on equal dates. The ADVP condition on the header also
  // drops positions whose header is absent, despite the LEFT JOIN.
  const TRows rows = GwRowsE(QStringLiteral("ID01450004"), QStringLiteral("DET.ID, DET.USED"),
                           QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON M.ID = DET.BANKREP_ID"),
                           where.join(QStringLiteral(" AND ")), QStringLiteral("DET.POSDATE DESC, DET.ID DESC"));
  // Thrown before any write, so the position stays unapproved and can be cashed later.
  if (rows.isEmpty())
    throw EWarningException(QStringLiteral("Nie znaleziono opłaty odpowiadającej korekcie z pozycji nr [b]%1[/b] "
                                           "wyciągu.||<I>Ta pozycja wyciągu pozostaje niezatwierdzona!</I>")
                                .arg(APosition.ID));
  LinkChargeback(APosition.ID, GwIntOf(rows.front().value(0), "ID"), returned,
                 TChargeAmount::ParseE(rows.front().value(1), QStringLiteral("USED")));
  MarkDone(APosition.ID);
}

void TBankReportCashVQZ::HandleChargeback(const TBankReportPosition& APosition) {
  // The setting is asked for at each chargeback, not at set-up; without it the single mode
  // applies.
  if (TSettings::BoolDef(QStringLiteral("NEW_CHARGEBACK_MODE"), false)) HandleChargebackSpread(APosition);
  else HandleChargebackSingle(APosition);
}

// Covers the returned sum from several payments, newest first, across all student records sharing
// the payer's PESEL. No single payment has to equal the amount.
void TBankReportCashVQZ::HandleChargebackSpread(const TBankReportPosition& APosition) {
  const TChargeAmount returned = TChargeAmount() - APosition.Amount;
  const QString notFound = QStringLiteral("Nie znaleziono opłat o sumie odpowiadającej korekcie z pozycji nr "
                                          "[b]%1[/b] wyciągu.||<I>Ta pozycja wyciągu pozostaje niezatwierdzona!</I>")
                               .arg(APosition.ID);
  // Every student record of the payer's PESEL.
  const TRows pesel = GwRowsE(QStringLiteral("ID01450005"), QStringLiteral("PESEL"), QStringLiteral("E_STUDENTS"),
                            QStringLiteral("ID=%1").arg(APosition.Owner.WhoID));
  // The payer's own ID stands alone when the PESEL is missing or blank; searching by a blank one
  // could join unrelated students.
  QStringList ids = {GwInt(APosition.Owner.WhoID)};
  if (!pesel.isEmpty() && !pesel.front().value(0).trimmed().isEmpty()) {
    ids.clear();
    for (const QStringList& r :
         GwRowsE(QStringLiteral("ID01450006"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
               QStringLiteral("PESEL=") + QuotedStr(pesel.front().value(0).trimmed()), QStringLiteral("ID")))
      ids << GwInt(GwIntOf(r.value(0), "ID"));
  }
  // DET.AMOUNT>0 leaves out negative positions, so only incoming money counts towards the cover.
  const QString where = QStringList{QStringLiteral("DET.WHO=%1").arg(APosition.Owner.Who),
                                    QStringLiteral("DET.WHO_ID in (%1)").arg(ids.join(u',')),
                                    QStringLiteral("M.ADVP='%1'").arg(DBCharTrue()), QStringLiteral("DET.AMOUNT>0"),
                                    QStringLiteral("DET.CHARGEBACK=0")}
                            .join(QStringLiteral(" AND "));
  const QString tables = QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON M.ID = DET.BANKREP_ID");
  const TRows rows = GwRowsE(QStringLiteral("ID01450007"), QStringLiteral("DET.ID, DET.AMOUNT, DET.USED"), tables, where,
                           QStringLiteral("DET.POSDATE DESC, DET.ID"));
  TChargeAmount sum;
  for (const QStringList& r : rows) sum += TChargeAmount::ParseE(r.value(1), QStringLiteral("AMOUNT"));
  // Checked before the first link is written, so too little money leaves no partial result. It
  // also guarantees that the loop below reaches the full sum.
  if (sum < returned) throw EWarningException(notFound);
  TChargeAmount rest = returned;
  for (const QStringList& r : rows) {
    // Once the sum is covered, older payments stay untouched.
    if (rest <= TChargeAmount()) break;
    const TChargeAmount amount = TChargeAmount::ParseE(r.value(1), QStringLiteral("AMOUNT"));
    rest -= amount;
    // A negative rest is the surplus of the last payment. Returning 100 from payments of 60 and
    // 70: rest 40 gives part 60, then rest -30 gives part 70 - 30 = 40.
    const TChargeAmount part = rest >= TChargeAmount() ? amount : amount + rest;
    LinkChargeback(APosition.ID, GwIntOf(r.value(0), "ID"), part, TChargeAmount::ParseE(r.value(2), QStringLiteral("USED")));
  }
  MarkDone(APosition.ID);
}

// ----------------------------------------------------------------- factory

namespace {

// Returned by reference so that SetUp and TearDown can replace the one shared pointer.
std::shared_ptr<IBankReport>& Instance() {
  static std::shared_ptr<IBankReport> gateway;
  return gateway;
}

// The shell's driver reads a position, then cashes it in its transaction.
class TBankReportPositions : public IBankReportPositions {
public:
  // The adapter holds its own share of the gateway, so it keeps working after TearDown drops the
  // factory's pointer.
  explicit TBankReportPositions(std::shared_ptr<IBankReport> AGateway) : FGateway(std::move(AGateway)) {}
  // The flag lands on the shared gateway and so affects every adapter built over it.
  void SetAutodispose(bool AValue) override { FGateway->SetAutodispose(AValue); }
  bool GetBankReportPosition(int APositionID) override {
    // Only tells whether the position exists; the values read are dropped.
    return !FGateway->GetBankReportPosition(APositionID).IsEmpty();
  }
  void Cash(int APositionID) override {
    // Reads the row again, so cashing uses the values stored now, not those seen by
    // GetBankReportPosition. A position that has vanished is skipped without an error.
    const TBankReportPosition p = FGateway->GetBankReportPosition(APositionID);
    if (!p.IsEmpty()) FGateway->Cash(p);
  }

private:
  std::shared_ptr<IBankReport> FGateway;
};

}  // namespace

void TBankReportFactory::SetUp() {
  // A second call changes nothing: the variant chosen first stays until TearDown.
  if (Instance()) return;
  if (SchoolIsVariant2()) Instance() = std::make_shared<TBankReportCashVQZ>();
  else Instance() = std::make_shared<TBankReportCash>();
}

// Null before SetUp and after TearDown; unlike Positions(), it does not set anything up.
std::shared_ptr<IBankReport> TBankReportFactory::GetGateway() { return Instance(); }

void TBankReportFactory::TearDown() { Instance().reset(); }

std::shared_ptr<IBankReportPositions> TBankReportFactory::Positions() {
  // Set up on demand, so the position hook also works when the set-up hook has not run.
  if (!Instance()) SetUp();
  return std::make_shared<TBankReportPositions>(Instance());
}

// The set-up hook prepares the SPM reader factory too, which Positions() alone does not.
void InstallBankReportGateway() {
  BankReportGatewaySetUpHook = [] {
    TBankReportFactory::SetUp();
    TSPMReaderFactory::SetUp();
  };
  BankReportGatewayHook = [] { return TBankReportFactory::Positions(); };
}

// Only the hooks are cleared; the gateway itself lives on until TearDown.
void UninstallBankReportGateway() {
  BankReportGatewayHook = nullptr;
  BankReportGatewaySetUpHook = nullptr;
}
