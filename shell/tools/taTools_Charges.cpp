/*
 * Parses and rounds amounts, saves, settles and deletes charges in C_DETAILS, keeps each payer's
 * sums and state in C_MAIN, and answers balance questions. Amounts are whole ten-thousandths, so
 * sums carry no binary rounding. Saving a charge or changing its amount runs in a
 * TChargeTransaction that also calls TOOL_RefreshChargeAutoState for the payer (WHO, WHO_ID,
 * CHRG_TYPE), so row and summary are committed together. Such a transaction joins one already
 * open, which lets these routines call each other. InterestChargeTypeCD is shared state, to be set
 * before TOOL_DeleteCharges can refresh the payers of interest.
 */
#include "shell/tools/taTools_Charges.h"

#include <cmath>

#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sql/DB.h"
#include "platform/ui/TreeView.h"
#include "security/taDBAccess.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Grid.h"

#include <QSet>

// ------------------------------------------------------------------ amounts

std::optional<TChargeAmount> TChargeAmount::Parse(const QString& AText) {
  // Whole and decimal digits are gathered as two integers and joined at the end, without floating
  // point. "-12,5" gives whole 12 and fraction 5, which is filled up to 5000, so the result is
  // -125000 units.
  const QString t = AText.trimmed();
  // Empty text and NULL are an amount of zero, not an error; a caller that must tell them apart
  // has to test the text itself.
  if (t.isEmpty() || IsNULL(t)) return TChargeAmount();
  qsizetype i = 0;
  bool negative = false;
  if (t[0] == u'-' || t[0] == u'+') {
    negative = t[0] == u'-';
    ++i;
  }
  qint64 whole = 0, fraction = 0;
  int wholeDigits = 0, fractionDigits = 0;
  bool separator = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    // Point and comma both separate the decimals, and a second separator is refused, so a text
    // with grouped thousands such as "1.234,50" fails instead of being misread.
    if (c == u'.' || c == u',') {
      if (separator) return std::nullopt;
      separator = true;
    } else if (c >= u'0' && c <= u'9') {
      if (separator) {
        if (++fractionDigits > 4) {
          // Trailing zeros beyond the fourth decimal change nothing.
          if (c != u'0') return std::nullopt;
          continue;
        }
        fraction = fraction * 10 + (c.unicode() - u'0');
      } else {
        // Fourteen whole digits times 10000 stay below 10 to the 18th, which fits in 64 bits, so
        // the sum below cannot overflow. Leading zeros count towards the limit.
        if (++wholeDigits > 14) return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
      }
    } else {
      return std::nullopt;
    }
  }
  // A sign or a separator alone is no amount, while ".5" and "5." are accepted.
  if (wholeDigits + fractionDigits == 0) return std::nullopt;
  // The counter may have passed 4 on trailing zeros, hence the min. One decimal digit is
  // multiplied by ten three times.
  for (int d = std::min(fractionDigits, 4); d < 4; ++d) fraction *= 10;
  const qint64 units = whole * 10000 + fraction;
  return FromUnits(negative ? -units : units);
}

// For callers that cannot go on without the amount: the exception names the field, and their
// handler shows it.
TChargeAmount TChargeAmount::ParseE(const QString& AText, const QString& AWhat) {
  const auto a = Parse(AText);
  if (!a) throw EConvertError(QStringLiteral("Niepoprawna kwota w polu %1: \"%2\"").arg(AWhat, AText));
  return *a;
}

namespace {

// Works on the absolute value and puts the sign back at the end, so positive and negative amounts
// round alike. At two decimals 12350 units (1.2350) give "1.24" and 12345 give "1.23".
QString UnitsText(qint64 AUnits, int ADecimals) {
  const bool negative = AUnits < 0;
  // Adding 1 before the negation and again after it keeps the lowest 64-bit value from
  // overflowing.
  quint64 u = negative ? quint64(-(AUnits + 1)) + 1 : quint64(AUnits);
  quint64 scale = 1;
  for (int d = ADecimals; d < 4; ++d) scale *= 10;
  if (scale > 1) u = (u + scale / 2) / scale;  // half away from zero
  quint64 unit = 1;
  for (int d = 0; d < ADecimals; ++d) unit *= 10;
  QString text = QString::number(u / unit);
  // The remainder is padded with zeros on the left; without that, 5 hundredths would read ".5"
  // instead of ".05".
  if (ADecimals > 0) text += u'.' + QString::number(u % unit).rightJustified(ADecimals, u'0');
  // The sign is left out when rounding gives zero: -40 units at two decimals are "0.00", not
  // "-0.00".
  return (negative && u != 0 ? QStringLiteral("-") : QString()) + text;
}

}  // namespace

QString TChargeAmount::SQL4() const { return UnitsText(FUnits, 4); }
// Rounds to two decimals, so reading the text back may give a slightly different amount; SQL4
// loses nothing.
QString TChargeAmount::SQL2() const { return UnitsText(FUnits, 2); }

// An infinite, undefined or huge rate becomes zero. Up to 1e9 the product with 10000 fits easily
// in 64 bits. A rate of 12.5 is held as 125000 units.
TChargeAmount TChargeAmount::FromRate(double APercent) {
  if (!std::isfinite(APercent) || std::abs(APercent) > 1e9) return TChargeAmount();
  return FromUnits(std::llround(APercent * 10000.0));
}

TChargeAmount TChargeAmount::PercentOf(TChargeAmount ARate) const {
  // units x rate units / (100 % x 10000) gives units; / 100 more the grosze.
  const __int128 product = __int128(FUnits) * ARate.FUnits;
  constexpr __int128 perGrosz = __int128(100) * 10000 * 100;
  const __int128 half = perGrosz / 2;
  // Division cuts towards zero, so half is added to the absolute value, and exact halves move away
  // from zero on both sides.
  const __int128 grosze = product >= 0 ? (product + half) / perGrosz : -((-product + half) / perGrosz);
  return FromUnits(qint64(grosze) * 100);
}

// --------------------------------------------------------------- unit texts

QString& InterestChargeTypeCD() {
  // One value for the whole program, handed out by reference so that callers can set it. "-1"
  // means that the type is not known.
  static QString cd = QStringLiteral("-1");
  return cd;
}

QString& ChargePluginSemester() {
  // Shared in the same way by reference; it is empty until a caller assigns it.
  static QString semester;
  return semester;
}

bool TChargeTransaction::Begin() {
  // Whoever finds no open transaction owns the new one and ends it. With one already open this
  // object just joins in, and the owner's commit decides.
  FOwn = !SQL::TransactionActive();
  if (FOwn && !SQL::BeginTransaction()) return false;
  FOpen = true;
  return true;
}

bool TChargeTransaction::Commit() {
  // A commit without a successful Begin, or a second one, is refused.
  if (!FOpen) return false;
  FOpen = false;
  // Nothing is written for good here: true just says that no joined routine has marked the
  // transaction as failed so far.
  if (!FOwn) return !TransactionAborted();
  if (SQL::Commit()) return true;
  // A failed commit is rolled back at once, so the connection is not left inside the transaction.
  SQL::RollBack();
  return false;
}

// A joined transaction cannot be rolled back here: it is marked failed, so
// that the caller's commit refuses what the failed routine left half done.
void TChargeTransaction::RollBack() {
  if (FOpen) {
    if (FOwn) SQL::RollBack();
    else SetTransactionAborted(true);
  }
  FOpen = false;
}

namespace {

const QString KDetails = QStringLiteral("C_DETAILS");
const QString KDetailsDet = QStringLiteral("C_DETAILS DET");
const QString KMain = QStringLiteral("C_MAIN");
// Stored in DESCR of charges paid from an overpayment, so it is data in the table and not just a
// text on the screen.
const QString KRealised = QStringLiteral("Zrealizowane z nadpłaty");

// Keys travel into statements: only integers do.
QString IntE(const QString& AText, const char* AWhat) {
  // The result is written from the parsed number, so " 0012 " becomes "12". It throws on bad text,
  // and each caller needs a handler around it.
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Niepoprawna wartość %1: \"%2\"").arg(QLatin1String(AWhat), AText));
  return QString::number(v);
}

// A field the record does not have reads as empty text, which ParseE then counts as zero.
QString FieldText(const TDbRecord& ARecord, const QString& AName) {
  return ARecord.FieldByName(AName) ? ARecord.GetValue(AName) : QString();
}

// The record may lack the field, so it is added first; the value is then set on a field that
// surely exists.
void SetField(TDbRecord& ARecord, const QString& AName, const QString& AValue) {
  if (!ARecord.FieldByName(AName)) ARecord.AddField(AName, QString());
  ARecord.SetValue(AName, AValue);
}

QString False() { return Bool2Char(false); }
QString True() { return Bool2Char(true); }

// A flag as the server sends it; nothing for a value that is no flag.
std::optional<bool> FlagOf(const QString& AText) {
  const QString t = AText.trimmed();
  // An empty flag counts as false; any other unknown text gives no value, so that callers can stop
  // instead of guessing.
  if (t.isEmpty()) return false;
  if (t.compare(True(), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(False(), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

// Updates one charge row through the builder after its history was kept;
// false when the history or the update failed or no row changed.
bool UpdateChargeRow(TUpdateInsertSQL& ABuilder, const QString& AID) {
  const QString id = IntE(AID, "ID");
  // The history must be kept before the update, while the old row is still there to be read.
  // Without a hook no history is kept and the update goes on.
  if (ChargeHistorySaveByIDHook && !ChargeHistorySaveByIDHook(id.toInt())) {
    // The assignments gathered for this row are dropped, since no statement will use them.
    ABuilder.Init();
    return false;
  }
  return ABuilder.UpdateCount(KDetails, QStringLiteral("ID=") + id, tfWithFooter) > 0;
}

// The throwing form is for loops inside a transaction, where one failed row has to end the whole
// operation.
void UpdateChargeRowE(TUpdateInsertSQL& ABuilder, const QString& AID) {
  if (!UpdateChargeRow(ABuilder, AID))
    throw EDatabaseError(QStringLiteral("Nie udało się zmienić opłaty (ID=%1)").arg(AID));
}

// The statement, then the payer's state, inside one transaction; AReply
// keeps what follows the status of the statement's reply.
int ExecChargeStatement(const std::function<QString()>& ASend, const QString& AWho, const QString& AWhoID,
                        const QString& AChrgType, QString* AReply) {
  // Gives 0 when the statement, the payer's refresh and the commit all went through, 1 for an
  // empty reply, and 2 for any other failure. TOOL_SaveChargeGetID turns the 1 into "-2".
  TChargeTransaction tr;
  if (!tr.Begin()) return 2;
  QString reply = ASend();
  if (reply.isEmpty()) return 1;
  if (!IsResultOK(reply)) return 2;
  // Copied after the status check, so that for an insert the new key stands at the front of the
  // text.
  if (AReply) *AReply = reply;
  if (!TOOL_RefreshChargeAutoState(AWho, AWhoID, AChrgType)) return 2;
  return tr.Commit() ? 0 : 2;
}

void FirstAndLastOfMonth(TDateTime& AFrom, TDateTime& ATo) {
  const QDate today = Date().ToQDate();
  // The last day is found as the first of the next month less one day, which suits months of any
  // length: for February 2024 it is 1 March less one day, the 29th.
  const QDate first(today.year(), today.month(), 1);
  AFrom = TDateTime::FromQDate(first);
  ATo = TDateTime::FromQDate(first.addMonths(1).addDays(-1));
}

QString RangeCondition(TDateTime ADateTo, TDateTime ADateFrom) {
  // A date of zero or less leaves that end open, and both ends are inclusive. The text starts with
  // "and", so it can just follow a condition that is already there.
  QString c;
  if (ADateFrom.Value() > 0) c += QStringLiteral(" and (DATE_TO>='%1')").arg(SQLDate(ADateFrom));
  if (ADateTo.Value() > 0) c += QStringLiteral(" and (DATE_TO<='%1')").arg(SQLDate(ADateTo));
  return c;
}

// The amount to cover of a new charge: AMOUNT + AMOUNT_UNPAID - AMOUNT_DEDUCTED.
TChargeAmount AmountToCover(const TDbRecord& ARecord) {
  return TChargeAmount::ParseE(FieldText(ARecord, QStringLiteral("AMOUNT")), QStringLiteral("AMOUNT")) +
         TChargeAmount::ParseE(FieldText(ARecord, QStringLiteral("AMOUNT_UNPAID")), QStringLiteral("AMOUNT_UNPAID")) -
         TChargeAmount::ParseE(FieldText(ARecord, QStringLiteral("AMOUNT_DEDUCTED")), QStringLiteral("AMOUNT_DEDUCTED"));
}

// Writes the record unless it is a new charge of nothing ("-3").
bool SaveChargeRecord(QString& AID, TDbRecord& ARecord, const QString& AWho, const QString& AWhoID,
                      const QString& AChrgType) {
  // An edited charge is written even when its amounts are zero; the shortcut is for new ones.
  if (ARecord.SQLWriteType() != wtEdit &&
      TChargeAmount::ParseE(FieldText(ARecord, QStringLiteral("AMOUNT")), QStringLiteral("AMOUNT")).IsZero() &&
      TChargeAmount::ParseE(FieldText(ARecord, QStringLiteral("AMOUNT_TOTAL")), QStringLiteral("AMOUNT_TOTAL"))
          .IsZero()) {
    AID = QStringLiteral("-3");
    return true;
  }
  TOOL_SaveChargeGetID(ARecord, AWho, AWhoID, AChrgType, AID);
  // TOOL_SaveChargeGetID reports a failure as a negative code in AID. The "-3" above is an
  // exception that counts as success: there was nothing to write.
  return !AID.startsWith(u'-');
}

// Settles a new charge against the payer's overpayments; false when a write
// failed (the caller rolls back).
bool SettleNewCharge(QString& AID, TDbRecord& ARecord, const QString& AWho, const QString& AWhoID,
                     const QString& AChrgType) {
  // Uses the overpayments of the same payer and type, oldest first, while q holds what is still
  // uncovered. A charge of 100 against overpayments of 30 and 90: the first row becomes a paid
  // charge of 30 and q drops to 70; the second keeps a surcharge of 20, and the new record is
  // saved as paid with 70.
  TRows over;
  if (!TOOL_SelectRows(QStringLiteral("ID00290020"),
                       QStringLiteral("ID, SURCHARGE, BANKREP_ID, BANKREP_POS_ID, BANKREP_DESCR, DATE_PAYMENT, CHRG_TYPE"),
                       KDetails,
                       QStringLiteral("WHO=%1 and WHO_ID=%2 and PAYED='%3' and CHRG_TYPE=%4 and SURCHARGE<>0 and "
                                      "SURCHARGE IS NOT NULL")
                           .arg(AWho, AWhoID, True(), AChrgType),
                       QStringLiteral("CREATE_TIME, ID"), over))
    return false;
  TChargeAmount q = AmountToCover(ARecord);
  // With no overpayment, or nothing to cover, the record is saved as it came, and saving also
  // refreshes the payer's state.
  if (over.isEmpty() || q <= TChargeAmount()) return SaveChargeRecord(AID, ARecord, AWho, AWhoID, AChrgType);

  bool recordPending = true;
  QString lastPaymentDate;
  for (const QStringList& row : over) {
    if (q <= TChargeAmount()) break;
    const QString id = IntE(row.value(0), "ID");
    const TChargeAmount s = TChargeAmount::ParseE(row.value(1), QStringLiteral("SURCHARGE"));
    lastPaymentDate = row.value(5);
    // Equal amounts take this branch too, so the one below always leaves something of the
    // overpayment.
    if (s <= q) {
      // The whole overpayment becomes a paid charge of its amount.
      TUpdateInsertSQL b;
      b.Put(QStringLiteral("AMOUNT"), s.SQL4(), true);
      b.Put(QStringLiteral("AMOUNT_TOTAL"), s.SQL4(), true);
      b.Put(QStringLiteral("SURCHARGE"), QStringLiteral("0"), true);
      b.Put(QStringLiteral("DESCR"), KRealised);
      b.Put(QStringLiteral("STATE"), QStringLiteral("0"));
      UpdateChargeRowE(b, id);
      // When the overpayments cover the charge exactly, the new record itself is not written, and
      // the caller gets the ID of the last converted row.
      AID = id;
      q -= s;
      if (q.IsZero()) recordPending = false;
      continue;
    }
    // The overpayment covers the charge and keeps the rest.
    TUpdateInsertSQL b;
    // The subtraction is sent as an expression, so the database works on the value it has stored.
    b.Put(QStringLiteral("SURCHARGE"), QStringLiteral("SURCHARGE - ") + q.SQL4(), true);
    UpdateChargeRowE(b, id);
    SetField(ARecord, QStringLiteral("AMOUNT"), q.SQL4());
    SetField(ARecord, QStringLiteral("AMOUNT_TOTAL"), q.SQL4());
    // The charge takes over the bank position of the overpayment, so it stays traceable to the
    // payment that covered it. Its due date and payment date become that payment's date as well.
    SetField(ARecord, QStringLiteral("BANKREP_ID"), row.value(2));
    SetField(ARecord, QStringLiteral("BANKREP_POS_ID"), row.value(3));
    SetField(ARecord, QStringLiteral("BANKREP_DESCR"), row.value(4).left(70));
    SetField(ARecord, QStringLiteral("DATE_TO"), row.value(5));
    SetField(ARecord, QStringLiteral("DATE_PAYMENT"), row.value(5));
    SetField(ARecord, QStringLiteral("DESCR"), KRealised);
    if (FieldText(ARecord, QStringLiteral("STATE")).trimmed() == QLatin1String("5"))
      SetField(ARecord, QStringLiteral("STATE"), QStringLiteral("0"));
    SetField(ARecord, QStringLiteral("PAYED"), True());
    if (!SaveChargeRecord(AID, ARecord, AWho, AWhoID, AChrgType)) return false;
    // Nothing is left to cover, so the test at the top of the loop ends it on the next row.
    q = TChargeAmount();
    recordPending = false;
  }
  // A rest under 1000 units, which is 0.10, is dropped. A charge of 50.05 against an overpayment
  // of 50.00 leaves 0.05 and writes no further row; a rest of exactly 0.10 is written.
  if (recordPending && q.Abs() >= TChargeAmount::FromUnits(1000)) {
    SetField(ARecord, QStringLiteral("AMOUNT"), q.SQL4());
    SetField(ARecord, QStringLiteral("AMOUNT_TOTAL"), q.SQL4());
    SetField(ARecord, QStringLiteral("DATE_TO"), lastPaymentDate);
    SetField(ARecord, QStringLiteral("DATE_PAYMENT"), lastPaymentDate);
    SetField(ARecord, QStringLiteral("DESCR"), QStringLiteral("Niedopłata z naliczania odsetek"));
    SetField(ARecord, QStringLiteral("PAYED"), False());
    SetField(ARecord, QStringLiteral("STATE"), QStringLiteral("6"));
    // No bank payment stands behind the rest, so links that came with the record are cleared.
    SetField(ARecord, QStringLiteral("BANKREP_ID"), QStringLiteral("0"));
    SetField(ARecord, QStringLiteral("BANKREP_POS_ID"), QStringLiteral("0"));
    SetField(ARecord, QStringLiteral("BANKREP_DESCR"), QString());
    if (!SaveChargeRecord(AID, ARecord, AWho, AWhoID, AChrgType)) return false;
  }
  // The updates of the overpaid rows do not refresh the payer themselves, so the sums are counted
  // once here, after all the writes.
  return TOOL_RefreshChargeAutoState(AWho, AWhoID, AChrgType);
}

bool DeleteWithExtras(const QString& AWhere, QSet<QString>& AVisited) {
  // Marks the matching charges as deleted and, before them, the charges that arose from them,
  // level by level through EX_PAYM_FROM_CHRG. AVisited is shared by all levels, so charges that
  // point at each other cannot make this run forever.
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290016"), QStringLiteral("ID,INTEREST_FROM_CHRG"), KDetailsDet, AWhere,
                       QStringLiteral("ID"), rows))
    return false;
  QStringList ids;
  for (const QStringList& row : rows) {
    const QString id = IntE(row.value(0), "ID");
    if (AVisited.contains(id)) continue;
    AVisited.insert(id);
    ids << id;
    const QString from = row.value(1).trimmed();
    // Empty and "0" both mean that the charge is no interest. Otherwise the charge it was counted
    // from loses its link, so that it does not point at a deleted row.
    if (!from.isEmpty() && from != QLatin1String("0")) {
      TUpdateInsertSQL b;
      b.PutNull(QStringLiteral("INTEREST_CHRG_ID"));
      UpdateChargeRowE(b, from);
    }
  }
  // A level without new rows ends the recursion.
  if (!ids.isEmpty()) {
    QString extras;
    TOOL_MakeInCondition(QStringLiteral("EX_PAYM_FROM_CHRG"), ids, QString(), extras);
    if (!DeleteWithExtras(extras, AVisited)) return false;
  }
  // The rows are kept and just flagged, after their dependants were handled. A failure throws, and
  // the caller then does not commit.
  for (const QString& id : ids) {
    TUpdateInsertSQL b;
    b.Put(QStringLiteral("DELETED"), true);
    UpdateChargeRowE(b, id);
  }
  return true;
}

}  // namespace

// ------------------------------------------------- charge types into controls

namespace {

enum class TIncomeFilter { Any, Income, Cost };

QList<const TChargeTypeEntry*> ChargeTypesOf(const QString& AWho, TIncomeFilter AFilter, const QStringList* ALimit) {
  // Gives the types of one kind of payer in the dictionary's order. An AWho that is no number, or
  // a missing dictionary, gives an empty list. The entries stay the dictionary's own, and the
  // callers copy name and ID from them at once.
  QList<const TChargeTypeEntry*> out;
  bool ok = false;
  const int who = AWho.trimmed().toInt(&ok);
  if (!ok) return out;
  const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  if (!types) return out;
  for (int i = 0; i < types->Count(); ++i) {
    const TChargeTypeEntry* e = types->GetEntry(i);
    if (!e || e->ID < 0 || e->Who != who) continue;
    if (AFilter == TIncomeFilter::Income && !e->Income) continue;
    if (AFilter == TIncomeFilter::Cost && e->Income) continue;
    // A missing or empty limit lets all types through; it does not mean that none is allowed.
    if (ALimit && !ALimit->isEmpty() && !ALimit->contains(QString::number(e->ID))) continue;
    out << e;
  }
  return out;
}

void FillTree(TTreeView* AView, QStringList& AIDs, const QList<const TChargeTypeEntry*>& ATypes) {
  // AIDs runs parallel to the nodes: the entry at index i belongs to the i-th node added. It is
  // emptied even without a view, so no old IDs remain.
  AIDs.clear();
  if (!AView) return;
  AView->Items()->Clear();
  for (const TChargeTypeEntry* e : ATypes) {
    AView->Items()->AddChild(nullptr, e->Name);
    AIDs << QString::number(e->ID);
  }
}

}  // namespace

void TOOL_FillChargeTypesTree(TTreeView* AView, QStringList& AIDs, const QString& AWho) {
  FillTree(AView, AIDs, ChargeTypesOf(AWho, TIncomeFilter::Any, nullptr));
}

void TOOL_FillCostChargeTypesTree(TTreeView* AView, const QStringList* ALimit, QStringList& AIDs,
                                  const QString& AWho) {
  FillTree(AView, AIDs, ChargeTypesOf(AWho, TIncomeFilter::Cost, ALimit));
}

void TOOL_FillIncomeChargeTypesTree(TTreeView* AView, QStringList& AIDs, const QString& AWho) {
  FillTree(AView, AIDs, ChargeTypesOf(AWho, TIncomeFilter::Income, nullptr));
}

void TOOL_FillChargeTypesCombo(TLigComboBox* ABox, const QString& AWho) {
  if (!ABox) return;
  ABox->Clear();
  for (const TChargeTypeEntry* e : ChargeTypesOf(AWho, TIncomeFilter::Any, nullptr))
    ABox->AddItem(e->Name, QString::number(e->ID));
}

// ------------------------------------------------------------ rows, states

void TOOL_SaveChargeGetID(TDbRecord& ARecord, const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                          QString& AID) {
  // The result travels in AID: the key on success, "-2" for an empty reply, "-1" for other
  // failures. It is set first, so each early return already reports a failure.
  AID = QStringLiteral("-1");
  ARecord.MarkFilledFields();
  // A history that could not be kept stops the save before anything is written.
  if (ChargeHistorySaveByRecordHook && !ChargeHistorySaveByRecordHook(ARecord)) return;
  const bool insert = ARecord.SQLWriteType() == wtAdd;
  if (insert) {
    // A new row takes its key from the table.
    if (TTADBField* f = ARecord.FieldByName(QStringLiteral("ID"))) {
      bool ok = false;
      const qint64 v = f->Value().trimmed().toLongLong(&ok);
      // A key of zero or more set by the caller is kept. A negative or unreadable one is a
      // placeholder and must not be sent.
      if (!ok || v < 0) ARecord.RemoveField(QStringLiteral("ID"));
    }
  } else if (ARecord.SQLNeedUpdateFields().isEmpty()) {
    // An edit that changed nothing sends no statement and does not refresh the payer; the charge's
    // own key is still returned as success.
    AID = IntE(FieldText(ARecord, QStringLiteral("ID")), "ID");
    return;
  }
  QString reply;
  const int r = ExecChargeStatement(
      [&] {
        if (insert)
          return SQLInsert(QStringLiteral("ID00290003"), ARecord.SQLTable(), ARecord.SQLNeedUpdateNames(),
                           ARecord.SQLNeedUpdateValues(), QStringLiteral("ID"));
        return SQLInsertUpdate(QStringLiteral("ID00290003"), ARecord.GetInsertUpdateSQL());
      },
      AWho, AWhoID, AChrgType, &reply);
  if (r == 1) AID = QStringLiteral("-2");
  if (r != 0) return;
  QString id = FieldText(ARecord, QStringLiteral("ID"));
  // The insert asked for the column ID, so the reply starts with the new key. An edited record
  // keeps the key it has.
  if (insert) CutFirstFieldOnly(reply, id);
  bool ok = false;
  const qint64 v = id.trimmed().toLongLong(&ok);
  AID = ok && v >= 0 ? QString::number(v) : QStringLiteral("-1");
  ARecord.UpdateValuesAfterUPDATE();
}

// For a finished statement, sent as it is. Gives 0 when it and the payer's refresh were committed,
// 1 for an empty reply and 2 for another failure. The three keys must name the payer whose rows
// the statement changes, or the wrong summary is refreshed.
int TOOL_ExecChargeSQL(const QString& ASQL, const QString& AWho, const QString& AWhoID, const QString& AChrgType) {
  return ExecChargeStatement([&] { return SQLInsertUpdate(QStringLiteral("ID00290003"), ASQL); }, AWho, AWhoID,
                             AChrgType, nullptr);
}

bool TOOL_AddChargeRecHandleSurCharges(QString& AID, TDbRecord& ARecord) {
  AID = QStringLiteral("-1");
  TChargeTransaction tr;
  try {
    // The keys are checked before the transaction opens, so bad input never starts one.
    const QString who = IntE(FieldText(ARecord, QStringLiteral("WHO")), "WHO");
    const QString whoID = IntE(FieldText(ARecord, QStringLiteral("WHO_ID")), "WHO_ID");
    const QString type = IntE(FieldText(ARecord, QStringLiteral("CHRG_TYPE")), "CHRG_TYPE");
    if (!tr.Begin()) return false;
    // Just a new charge is settled against overpayments; an edited one is saved directly.
    const bool done = ARecord.SQLWriteType() == wtEdit ? SaveChargeRecord(AID, ARecord, who, whoID, type)
                                                       : SettleNewCharge(AID, ARecord, who, whoID, type);
    if (done && tr.Commit()) return true;
  } catch (const std::exception& e) {
    tr.RollBack();
    MsgError(QStringLiteral("(TOOL_AddChargeRecHandleSurCharges) Błąd podczas obsługi napłat.||||Typ błędu: <i>%1</i>")
                 .arg(QString::fromUtf8(e.what())));
  }
  // AID may hold the key of a row whose change was not committed, so it is replaced by "-1". The
  // "-2" stays, because it tells the caller that the reply was empty.
  if (AID != QLatin1String("-2")) AID = QStringLiteral("-1");
  return false;
}

bool TOOL_DeleteCharges(const QString& AWhere) {
  // Works in two phases: first all charges and their linked interest are marked deleted, then each
  // payer touched is refreshed once. Both phases share the transaction, so sums and rows cannot
  // part.
  TChargeTransaction tr;
  if (!tr.Begin()) return false;
  TRows rows;
  // INTEREST_CHRG_ID is read here, before the loop sets it to NULL; afterwards the interest charge
  // could not be found any more.
  if (!TOOL_SelectRows(QStringLiteral("ID00290004"), QStringLiteral("ID, WHO, WHO_ID, CHRG_TYPE, INTEREST_CHRG_ID"),
                       KDetailsDet, AWhere, QStringLiteral("ID"), rows))
    return false;
  try {
    struct TPayer {
      QString Who, WhoID, Type;
    };
    QList<TPayer> payers, interestPayers;
    // Holds "WHO,WHO_ID,type" keys such as "1,25,3". Ordinary and interest payers share the set,
    // so the same payer and type is not refreshed twice.
    QSet<QString> seen;
    for (const QStringList& row : rows) {
      const QString id = IntE(row.value(0), "ID");
      const TPayer payer{IntE(row.value(1), "WHO"), IntE(row.value(2), "WHO_ID"), IntE(row.value(3), "CHRG_TYPE")};
      TUpdateInsertSQL b;
      b.Put(QStringLiteral("DELETED"), true);
      b.PutNull(QStringLiteral("INTEREST_CHRG_ID"));
      if (!UpdateChargeRow(b, id)) return false;
      const QString interest = row.value(4).trimmed();
      if (!interest.isEmpty() && IntE(interest, "INTEREST_CHRG_ID").toLongLong() > 0) {
        TUpdateInsertSQL bi;
        bi.Put(QStringLiteral("DELETED"), true);
        if (!UpdateChargeRow(bi, interest)) return false;
        const QString interestType = InterestChargeTypeCD();
        const QString key = payer.Who + u',' + payer.WhoID + u',' + interestType;
        // The interest belongs to another charge type of the same payer, and so to another summary
        // row. It is refreshed when InterestChargeTypeCD holds a type and not "-1".
        if (interestType != QLatin1String("-1") && !seen.contains(key)) {
          seen.insert(key);
          interestPayers << TPayer{payer.Who, payer.WhoID, IntE(interestType, "CD")};
        }
      }
      const QString key = payer.Who + u',' + payer.WhoID + u',' + payer.Type;
      if (!seen.contains(key)) {
        seen.insert(key);
        payers << payer;
      }
    }
    // Runs after the loop, because sums counted earlier would still include charges deleted later
    // on.
    for (const TPayer& p : payers + interestPayers)
      if (!TOOL_RefreshChargeAutoState(p.Who, p.WhoID, p.Type)) return false;
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TOOL_DeleteCharges) %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  return tr.Commit();
}

bool TOOL_DeleteChargesWithExtras(const QString& AWhere) {
  TChargeTransaction tr;
  if (!tr.Begin()) return false;
  try {
    // One set serves the whole recursion and lives as long as this call. In contrast to
    // TOOL_DeleteCharges, no payer's state is counted here.
    QSet<QString> visited;
    if (!DeleteWithExtras(AWhere, visited)) return false;
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TOOL_DeleteChargesWithExtras) %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  return tr.Commit();
}

void TOOL_GetInterestChargeType(QString& ACD) {
  // Exactly one type may be marked as interest. None or several leave "-1", each with its own
  // warning; a failed read leaves "-1" without a message from here.
  ACD = QStringLiteral("-1");
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290017"), QStringLiteral("CD"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                       QStringLiteral("(INTEREST='%1')").arg(True()), QString(), rows))
    return;
  if (rows.size() == 1) {
    ACD = rows[0].value(0).trimmed();
    return;
  }
  MsgWarning(rows.isEmpty()
                 ? QStringLiteral("Problem z konfiguracją typów opłat! Żaden typ opłaty nie jest oznaczony jako "
                                  "<b>odsetki/kary umowne</b>!||Proszę zawiadomić administratora o błędzie.")
                 : QStringLiteral("Problem z konfiguracją typów opłat! Jeden typ opłaty powinien być oznaczony jako "
                                  "<b>odsetki/kary umowne</b>!||Proszę zawiadomić administratora o błędzie."));
}

namespace {

// The open charges list's range; false when no list gives one.
bool OpenListRange(TDateTime& ADateTo, TDateTime& ADateFrom) {
  TCustomForm* list = TOOL_FindOpenFormByKind(ChargesListWindowKind);
  // The hook takes the start of the range first, while this function has the end first, so the
  // arguments are swapped on purpose.
  return list && ChargesListDateRangeHook && ChargesListDateRangeHook(list, ADateFrom, ADateTo);
}

// The range a summary row stores (AUTOFILTER_D1 at AFrom, AUTOFILTER_D2
// after it); this month's first and last day where there is no row or date.
void StoredRange(const QStringList* ARow, qsizetype AFrom, TDateTime& ADateTo, TDateTime& ADateFrom) {
  TDateTime first, last;
  FirstAndLastOfMonth(first, last);
  // Each date falls back by itself: a row with just a start keeps it and gets the last day of this
  // month as its end.
  ADateFrom = ARow ? DBStrToDateDef(ARow->value(AFrom), first) : first;
  ADateTo = ARow ? DBStrToDateDef(ARow->value(AFrom + 1), last) : last;
}

// A range's end as a literal; NULL for none.
QString DateOrNull(TDateTime ADate) {
  // The quotes are part of the result because NULL must stand without them, so callers put it into
  // a statement as an expression.
  return ADate.Value() > 0 ? u'\'' + SQLDate(ADate) + u'\'' : QStringLiteral("NULL");
}

// The assignments of TOOL_UpdateChargeAutoState: the state and its range.
QString AutoStateSet(const QString& AState, TDateTime ADateTo, TDateTime ADateFrom) {
  return QStringLiteral("AUTOSTATE='%1', AUTOFILTER_D1=%2, AUTOFILTER_D2=%3, AUTODATE='NOW'")
      .arg(AState, DateOrNull(ADateFrom), DateOrNull(ADateTo));
}

bool WriteAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType, const QString& AState,
                    TDateTime ADateTo, TDateTime ADateFrom) {
  // Goes past the user's data rights, so the state is stored even for a row that an ordinary
  // update would not reach.
  QString reply =
      SQLUpdateAudit_NoRights(KMain, AutoStateSet(AState, ADateTo, ADateFrom),
                              QStringLiteral("(WHO='%1') and (WHO_ID='%2') and (CHRG_TYPE='%3')").arg(AWho, AWhoID, AChrgType));
  if (IsResultOK(reply)) return true;
  MsgError(QStringLiteral("(TOOL_UpdateChargeAutoState) Błąd podczas aktualizowania statusu dla typu opłaty "
                          "(CHRGID=%1/WHO=%2/WHO_ID=%3)")
               .arg(AChrgType, AWho, AWhoID));
  return false;
}

}  // namespace

// The payer's summary row is read once (its stored range, default day and
// presence); an existing row takes its sums and state in one update.
bool TOOL_RefreshChargeAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                                 TDateTime ADateTo, TDateTime ADateFrom) {
  try {
    const QString who = IntE(AWho, "WHO"), whoID = IntE(AWhoID, "WHO_ID"), type = IntE(AChrgType, "CHRG_TYPE");
    const QString mainWhere = QStringLiteral("(CHRG_TYPE=%1) and (WHO=%2) and (WHO_ID=%3)").arg(type, who, whoID);
    TRows main;
    if (!TOOL_SelectRows(QStringLiteral("ID00290024"), QStringLiteral("DEFAULT_DAY, AUTOFILTER_D1, AUTOFILTER_D2"),
                         KMain, mainWhere, QString(), main, true))
      return false;
    // Points into main, which is not changed further down; null means that the payer has no
    // summary row yet.
    const QStringList* stored = main.isEmpty() ? nullptr : &main.front();
    // A negative date means that the caller gave none, and zero means an open end. Each missing
    // end is taken from the open charges list or, without one, from the stored range, while an end
    // the caller did give is kept.
    if (ADateTo.Value() < 0 || ADateFrom.Value() < 0) {
      TDateTime to, from;
      if (!OpenListRange(to, from)) StoredRange(stored, 1, to, from);
      if (ADateTo.Value() < 0) ADateTo = to;
      if (ADateFrom.Value() < 0) ADateFrom = from;
    }
    TRows rows;
    // Just charges that are neither deleted nor marked ADVP, and that fall in the range, enter the
    // sums.
    const QString where = QStringLiteral("(ADVP = '") + False() + QStringLiteral("') AND (DELETED = '") + False() +
                          QStringLiteral("') AND (CHRG_TYPE='%1') and (WHO='%2') and (WHO_ID='%3') ")
                              .arg(type, who, whoID) +
                          RangeCondition(ADateTo, ADateFrom);
    if (!TOOL_SelectRows(QStringLiteral("ID00290021"), QStringLiteral("AMOUNT_TOTAL, PAYED, SURCHARGE"), KDetailsDet,
                         where, QStringLiteral("ID"), rows))
      return false;
    TChargeAmount paid, unpaid;
    for (const QStringList& row : rows) {
      const TChargeAmount total = TChargeAmount::ParseE(row.value(0), QStringLiteral("AMOUNT_TOTAL"));
      const auto flag = FlagOf(row.value(1));
      // A flag that cannot be read stops the refresh, since the charge might land in the wrong
      // sum.
      if (!flag) throw EConvertError(QStringLiteral("Niepoprawna wartość PAYED: \"%1\"").arg(row.value(1)));
      // An overpayment counts as money paid. A paid charge of 100 with a surcharge of 5 and an
      // unpaid one of 40 give SUM_PAYED 105.00 and SUM_ALL 145.00.
      if (*flag) paid += total + TChargeAmount::ParseE(row.value(2), QStringLiteral("SURCHARGE"));
      else unpaid += total;
    }
    // The state, judged before the write, so that sums and state go in one.
    QString state;
    TOOL_CountChargeAutoState(who, whoID, type, state, ADateTo, ADateFrom);
    // A missing or unreadable default day becomes "1". It is written just when it differs from
    // what is stored.
    QString day = stored ? stored->value(0).trimmed() : QString();
    if (day.isEmpty()) day = QStringLiteral("1");
    day = IntStrDef(day, QStringLiteral("1"));
    TUpdateInsertSQL b;
    if (!stored || stored->value(0).trimmed() != day) b.Put(QStringLiteral("DEFAULT_DAY"), day);
    b.Put(QStringLiteral("WHO"), who);
    b.Put(QStringLiteral("WHO_ID"), whoID);
    b.Put(QStringLiteral("CHRG_TYPE"), type);
    b.Put(QStringLiteral("SUM_PAYED"), paid.SQL2(), true);
    b.Put(QStringLiteral("SUM_ALL"), (paid + unpaid).SQL2(), true);
    // The insert carries no state or range, so WriteAutoState adds them in a second statement.
    if (!stored)
      return b.Insert(KMain, tfWithFooter, false) && WriteAutoState(who, whoID, type, state, ADateTo, ADateFrom);
    b.Put(QStringLiteral("AUTOSTATE"), state);
    // Sent as an expression, because DateOrNull already brings its quotes or a bare NULL.
    b.Put(QStringLiteral("AUTOFILTER_D1"), DateOrNull(ADateFrom), true);
    b.Put(QStringLiteral("AUTOFILTER_D2"), DateOrNull(ADateTo), true);
    b.Put(QStringLiteral("AUTODATE"), QStringLiteral("'NOW'"), true);
    const int n = b.UpdateCount(KMain, mainWhere, tfWithFooter);
    // Below zero the statement itself failed; zero rows is a different case, handled on the next
    // lines.
    if (n < 0) return false;
    // A row the data rights hid from the update still takes its state.
    return n > 0 || WriteAutoState(who, whoID, type, state, ADateTo, ADateFrom);
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TOOL_RefreshChargeAutoState) %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
}

bool TOOL_GetChargeAutoFilterDates(const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                                   TDateTime& ADateTo, TDateTime& ADateFrom) {
  // False does not have to mean a failure: here the open list has supplied the dates, and both
  // outputs are set. True is given just when a stored row was read.
  if (OpenListRange(ADateTo, ADateFrom)) return false;
  // This month's range is set before the read, so the exits below leave usable dates.
  StoredRange(nullptr, 0, ADateTo, ADateFrom);
  TRows rows;
  try {
    if (!TOOL_SelectRows(QStringLiteral("ID00290023"), QStringLiteral("AUTOFILTER_D1, AUTOFILTER_D2"), KMain,
                         QStringLiteral("(WHO=%1) and (WHO_ID=%2) and (CHRG_TYPE=%3)")
                             .arg(IntE(AWho, "WHO"), IntE(AWhoID, "WHO_ID"), IntE(AChrgType, "CHRG_TYPE")),
                         QString(), rows, true) ||
        rows.isEmpty())
      return false;
  } catch (const EConvertError& e) {
    MsgError(QStringLiteral("(TOOL_GetChargeAutoFilterDates) %1").arg(e.Message()));
    return false;
  }
  StoredRange(&rows.front(), 0, ADateTo, ADateFrom);
  return true;
}

void TOOL_GetChargeDefaultDay(const QString& AWho, const QString& AWhoID, const QString& AChrgType, QString& ADay) {
  TRows rows;
  // After a failed read ADay keeps what the caller put in, while a missing row or an empty value
  // gives "1".
  if (!TOOL_SelectRows(QStringLiteral("ID00290022"), QStringLiteral("DEFAULT_DAY"), KMain,
                       QStringLiteral("WHO=%1 and WHO_ID=%2 and CHRG_TYPE=%3").arg(AWho, AWhoID, AChrgType), QString(),
                       rows, true))
    return;
  ADay = rows.isEmpty() ? QString() : rows[0].value(0).trimmed();
  if (ADay.isEmpty()) ADay = QStringLiteral("1");
}

bool TOOL_SaveChargeMain(const QString& AWho, const QString& AWhoID, const QString& AChrgType, TDateTime ADateTo,
                         TDateTime ADateFrom, const QString& ADay, TChargeAmount AUnpaidSum, TChargeAmount APaidSum) {
  // Stores the sums the caller has already counted, in contrast to TOOL_RefreshChargeAutoState,
  // which reads the charges. The state is then counted and written separately, so this takes two
  // writes.
  const QString where = QStringLiteral("(CHRG_TYPE=%1) and (WHO=%2) and (WHO_ID=%3)").arg(AChrgType, AWho, AWhoID);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290024"), QStringLiteral("DEFAULT_DAY"), KMain, where, QString(), rows,
                       true))
    return false;
  TUpdateInsertSQL b;
  const QString day = IntStrDef(ADay, QStringLiteral("1"));
  if (rows.isEmpty() || rows[0].value(0).trimmed() != day) b.Put(QStringLiteral("DEFAULT_DAY"), day);
  b.Put(QStringLiteral("WHO"), AWho);
  b.Put(QStringLiteral("WHO_ID"), AWhoID);
  b.Put(QStringLiteral("CHRG_TYPE"), AChrgType);
  b.Put(QStringLiteral("SUM_PAYED"), APaidSum.SQL2(), true);
  b.Put(QStringLiteral("SUM_ALL"), (APaidSum + AUnpaidSum).SQL2(), true);
  const bool written = rows.isEmpty() ? b.Insert(KMain, tfWithFooter, false) : b.Update(KMain, where, tfWithFooter);
  return written && TOOL_UpdateChargeAutoState(AWho, AWhoID, AChrgType, ADateTo, ADateFrom);
}

void TOOL_CountChargeAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType, QString& AState,
                               TDateTime ADateTo, TDateTime ADateFrom) {
  // Goes through the charges by ID and returns at the first one that decides: "4" for an
  // overpayment or for a zero amount with a bank statement, "3" for an unpaid charge past its
  // date. If none decides, the number of settled ones does. "-1" means that no state could be
  // found.
  AState = QStringLiteral("-1");
  const auto failed = [&] {
    AState = QStringLiteral("-1");
    MsgError(QStringLiteral("(TOOL_CountChargeAutoState) Błąd podczas obliczania statusu dla typu opłaty "
                            "(CHRGID=%1/WHO=%2/WHO_ID=%3)")
                 .arg(AChrgType, AWho, AWhoID));
  };
  try {
    TRows rows;
    const QString where = QStringLiteral("(DELETED = '") + False() +
                          QStringLiteral("') and (WHO='%1') and (WHO_ID='%2') and (CHRG_TYPE='%3') ")
                              .arg(IntE(AWho, "WHO"), IntE(AWhoID, "WHO_ID"), IntE(AChrgType, "CHRG_TYPE")) +
                          RangeCondition(ADateTo, ADateFrom);
    if (!TOOL_SelectRows(QStringLiteral("ID00290025"),
                         QStringLiteral("DATE_TO,PAYED,AMOUNT,AMOUNT_DEDUCTED,BANKREP_ID,SURCHARGE"), KDetails, where,
                         QStringLiteral("ID"), rows))
      return;
    const TDateTime today = Date();
    int settled = 0;
    for (const QStringList& row : rows) {
      const auto paid = FlagOf(row.value(1));
      const QString dateText = row.value(0).trimmed();
      // The date -1 stands for both a missing and an unreadable one. The next line tells them
      // apart by the text, and just the unreadable one is an error.
      const TDateTime due = DBStrToDateDef(dateText, TDateTime(-1));
      if (!paid || (!dateText.isEmpty() && due.Value() < 0)) return failed();
      const TChargeAmount amount = TChargeAmount::ParseE(row.value(2), QStringLiteral("AMOUNT"));
      const QString surcharge = row.value(5).trimmed();
      if (!surcharge.isEmpty() && TChargeAmount::ParseE(surcharge, QStringLiteral("SURCHARGE")) > TChargeAmount()) {
        AState = QStringLiteral("4");
        return;
      }
      if (amount.IsZero() && !row.value(4).trimmed().isEmpty()) {
        AState = QStringLiteral("4");
        return;
      }
      // A charge whose whole amount was deducted has nothing left to pay, so it counts as settled
      // without the paid flag.
      if (*paid || amount == TChargeAmount::ParseE(row.value(3), QStringLiteral("AMOUNT_DEDUCTED")) ||
          amount.IsZero()) {
        ++settled;
        continue;
      }
      if (due.Value() < 0) return;  // no due date to judge by: "-1"
      // A charge due today is not overdue yet.
      if (today > due) {
        AState = QStringLiteral("3");
        return;
      }
    }
    // One settled charge of three, with the others not yet due, gives "1"; none settled gives "0".
    // A payer without charges in the range has 0 of 0 settled and gets "2".
    AState = settled == rows.size() ? QStringLiteral("2") : settled == 0 ? QStringLiteral("0") : QStringLiteral("1");
  } catch (const std::exception&) {
    failed();
  }
}

bool TOOL_UpdateChargeAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                                TDateTime ADateTo, TDateTime ADateFrom) {
  // Counts and stores the state alone and leaves the sums as they are. The keys are checked first,
  // so that bad ones give the message of this function and no statement is sent.
  QString who, whoID, type;
  try {
    who = IntE(AWho, "WHO");
    whoID = IntE(AWhoID, "WHO_ID");
    type = IntE(AChrgType, "CHRG_TYPE");
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TOOL_UpdateChargeAutoState) Błąd podczas aktualizowania statusu dla typu opłaty "
                            "(CHRGID=%1/WHO=%2/WHO_ID=%3)")
                 .arg(AChrgType, AWho, AWhoID));
    return false;
  }
  QString state;
  TOOL_CountChargeAutoState(who, whoID, type, state, ADateTo, ADateFrom);
  return WriteAutoState(who, whoID, type, state, ADateTo, ADateFrom);
}

QStringList TOOL_StaleChargeAutoStates(const QList<QStringList>& ARows, TDateTime ADateTo, TDateTime ADateFrom) {
  // The columns are expected as TOOL_RefreshPersonAutoStates selects them: date of the last count,
  // start, end, charge type. A type is left out when it was counted today for exactly this range.
  // A missing date reads as 0, so it matches an open end.
  QStringList out;
  const TDateTime today = Date();
  for (const QStringList& row : ARows) {
    const QString type = row.value(3).trimmed();
    bool ok = false;
    type.toInt(&ok);
    if (!ok) break;  // a damaged row ends the walk
    const TDateTime autoDate = DBStrToDateDef(row.value(0), TDateTime(0));
    const TDateTime from = DBStrToDateDef(row.value(1), TDateTime(0));
    const TDateTime to = DBStrToDateDef(row.value(2), TDateTime(0));
    if (autoDate.Value() == today.Value() && from.Value() == ADateFrom.Value() && to.Value() == ADateTo.Value())
      continue;
    out << type;
  }
  return out;
}

void TOOL_RefreshPersonAutoStates(int AWho, int AWhoID, TDateTime ADateTo, TDateTime ADateFrom) {
  // Recounts just the types found stale. The results are not collected, so a type that fails does
  // not keep the later ones from their refresh.
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290026"),
                       QStringLiteral("OM.AUTODATE, OM.AUTOFILTER_D1, OM.AUTOFILTER_D2, OM.CHRG_TYPE"),
                       QStringLiteral("C_MAIN OM left join E_STUDENTS S on (OM.WHO_ID=S.ID)"),
                       QStringLiteral("(OM.WHO='%1') and (OM.WHO_ID='%2') ").arg(AWho).arg(AWhoID),
                       QStringLiteral("OM.CHRG_TYPE"), rows))
    return;
  for (const QString& type : TOOL_StaleChargeAutoStates(rows, ADateTo, ADateFrom))
    TOOL_RefreshChargeAutoState(QString::number(AWho), QString::number(AWhoID), type, ADateTo, ADateFrom);
}

// ---------------------------------------------------------------- windows

void TOOL_EditChargeEntity(const QString& AWho, const QString& AWhoID, TLigGrid* AGridToRefresh, TLigGrid* AGrid) {
  // The outer grid is refreshed just when the hook gives true; without a hook nothing happens.
  if (EditChargeEntityHook && EditChargeEntityHook(AWho, AWhoID, AGrid) && AGridToRefresh) AGridToRefresh->Refresh();
}

bool TOOL_EditCharge(const QString& AChargeID, bool AAdvPayments, TLigGrid* AGrid, const QString& AObjectName) {
  bool ok = false;
  const qint64 id = AChargeID.trimmed().toLongLong(&ok);
  if (!ok) return false;
  // The right to view is asked for this one charge before any window opens.
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotView, KDetailsDet,
                                       QStringLiteral("ID='%1'").arg(id), true))
    return false;
  if (!EditChargeHook ||
      !EditChargeHook(QString::number(id), AAdvPayments, AGrid, AObjectName, AGrid ? AGrid->SQL_Table : QString()))
    return false;
  if (AGrid) AGrid->Refresh();
  return true;
}

// ------------------------------------------------------ amounts, lookups

namespace {

// The payer ids of a comma list, each an integer, joined again by ",".
QString PayerIDs(const QString& AList) {
  // Empty parts are skipped and each ID is written anew: "5, 7,,9" gives "5,7,9". A list without
  // any ID throws, because "IN ()" would not be a valid condition.
  QStringList ids;
  for (const QString& id : AList.split(u',', Qt::SkipEmptyParts)) ids << IntE(id, "WHO_ID");
  if (ids.isEmpty()) throw EConvertError(QStringLiteral("Pusta lista płatników"));
  return ids.join(u',');
}

bool UnpaidOnly() {
  // True limits the balances to charges not marked paid. With variant 2, or the setting
  // OLD_PAID_VALUE, paid ones take part with their difference too. Without the hook the school is
  // not variant 2.
  return !(SchoolIsVariant2Hook && SchoolIsVariant2Hook()) && !TSettings::BoolDef(QStringLiteral("OLD_PAID_VALUE"), false);
}

TChargeAmount SumOf(const char* AFunction, const QString& AStatementID, const QString& ASum, const QString& ATables,
                    const QString& AWhere) {
  // A failed read, no row and a bad amount all end as zero, so the caller cannot tell them from a
  // real zero. Just the exception is reported here, under the caller's name.
  TRows rows;
  try {
    if (!TOOL_SelectRows(AStatementID, ASum, ATables, AWhere, QString(), rows) || rows.isEmpty()) return {};
    return TChargeAmount::ParseE(rows[0].value(0), QStringLiteral("SUM"));
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(%1) %2").arg(QLatin1String(AFunction), QString::fromUtf8(e.what())));
    return {};
  }
}

}  // namespace

TChargeAmount TOOL_CalcBalance(const TCalcBalanceParams& AParams) {
  // Sums what is still open on the payers' ADVP charges, total less paid: 250 charged and 100 paid
  // give 150. A bad list of payers gives zero after the message.
  QString where;
  try {
    where = QStringLiteral("WHO = '%1' AND WHO_ID IN (%2) AND ADVP = '%3' AND DELETED = '%4'")
                .arg(QString::number(AParams.who), PayerIDs(AParams.whoIDList), True(), False());
  } catch (const EConvertError& e) {
    MsgError(QStringLiteral("(TOOL_CalcBalance) %1").arg(e.Message()));
    return {};
  }
  if (UnpaidOnly()) where += QStringLiteral(" and PAYED='") + False() + u'\'';
  // The filter is SQL text put into the condition as it stands; it has to suit the columns of
  // C_DETAILS.
  if (!IsBlank(AParams.filter)) where = AddWhereCondition(where, QStringLiteral("AND ") + AParams.filter);
  return SumOf("TOOL_CalcBalance", QStringLiteral("ID00290010"), QStringLiteral("SUM(AMOUNT_TOTAL - AMOUNT_PAYED)"),
               KDetails, where);
}

TChargeAmount TOOL_CalcToDispose(const TCalcBalanceParams& AParams) {
  // The counterpart to TOOL_CalcBalance: money received and not yet used. A position of 500 with
  // 50 charged back and 120 used leaves 330. The filter may use the aliases DET and M.
  QString where;
  try {
    where = QStringLiteral("DET.WHO = %1 AND DET.WHO_ID IN (%2) AND M.ADVP = '%3' AND DONE = '%3' AND DET.AMOUNT > 0")
                .arg(QString::number(AParams.who), PayerIDs(AParams.whoIDList), True());
  } catch (const EConvertError& e) {
    MsgError(QStringLiteral("(TOOL_CalcToDispose) %1").arg(e.Message()));
    return {};
  }
  if (!IsBlank(AParams.filter)) where = AddWhereCondition(where, QStringLiteral("AND ") + AParams.filter);
  return SumOf("TOOL_CalcToDispose", QStringLiteral("ID00290011"), QStringLiteral("SUM(AMOUNT - CHARGEBACK - USED)"),
               QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON DET.BANKREP_ID = M.ID"), where);
}

namespace {

std::unique_ptr<TDbTable> ByStudent(const QString& ATables, const QString& AField, const QString& AWhere) {
  auto table = std::make_unique<TDbTable>(ATables, QStringLiteral("WHO_ID, ") + AField, QStringLiteral("WHO_ID"),
                                          AWhere, QStringLiteral("WHO_ID"), false, QStringLiteral("WHO_ID"));
  table->SetRowBuffer(500);
  // The rows are read before the table is handed over. A failed read gives nullptr, which callers
  // must test for.
  if (!table->ReadFromTable(QStringLiteral("Odczyt danych..."))) return nullptr;
  return table;
}

// The charge types of a comma list, each an integer.
std::optional<QString> ChargeTypeIDs(const char* AFunction, const QString& AList) {
  // A bad entry and an empty list end alike: the handler is empty so that both reach the one
  // message below.
  try {
    QStringList ids;
    for (const QString& id : AList.split(u',', Qt::SkipEmptyParts)) ids << IntE(id, "CHRG_TYPE");
    if (!ids.isEmpty()) return ids.join(u',');
  } catch (const EConvertError&) {
  }
  MsgError(QStringLiteral("(%1) Niepoprawna lista typów opłat: \"%2\"").arg(QLatin1String(AFunction), AList));
  return std::nullopt;
}

}  // namespace

std::unique_ptr<TDbTable> TOOL_UnpaidByStudent(const QString& AChargeTypes) {
  // One row for each student (WHO = 1) with the open amount. The list of types is checked first,
  // since it goes into the condition as text; nullptr stands for a bad list or a failed read.
  const auto types = ChargeTypeIDs("TOOL_UnpaidByStudent", AChargeTypes);
  if (!types) return nullptr;
  QString where = QStringLiteral("DELETED = '%1' and DET.ADVP = '%2' and WHO = 1 and CHRG_TYPE in (%3)")
                      .arg(False(), True(), *types);
  if (UnpaidOnly()) where += QStringLiteral(" and PAYED='") + False() + u'\'';
  return ByStudent(QStringLiteral("C_DETAILS DET"),
                   QStringLiteral("COALESCE(SUM(AMOUNT_TOTAL - AMOUNT_PAYED), 0) as UNPAID"), where);
}

std::unique_ptr<TDbTable> TOOL_ToDisposeByStudent(const QString& AChargeTypes) {
  // Gives the money at hand for each student under the same rules as TOOL_CalcToDispose, limited
  // to the charge types given.
  const auto types = ChargeTypeIDs("TOOL_ToDisposeByStudent", AChargeTypes);
  if (!types) return nullptr;
  return ByStudent(QStringLiteral("C_BANKREP_DET DET LEFT JOIN C_BANKREP_MAIN M ON (DET.BANKREP_ID=M.ID)"),
                   QStringLiteral("COALESCE(SUM(AMOUNT - CHARGEBACK - USED), 0) as TO_DISPOSE"),
                   QStringLiteral("DONE = '%1' and M.ADVP = '%1' and WHO = 1 and DET.AMOUNT > 0 and CHRG_TYPE in (%2)")
                       .arg(True(), *types));
}

QString TOOL_BalanceByStudentSQL(const QString& AChargeTypes, int ASign) {
  // Returns the text of a SELECT and does not run it; a bad list gives empty text. Money counts as
  // positive and open charges as negative: 300 at hand against 250 open make +50, which a positive
  // ASign selects. Students without any row never appear.
  const auto types = ChargeTypeIDs("TOOL_BalanceByStudentSQL", AChargeTypes);
  if (!types) return QString();
  // The money and the open amounts as signed rows of one union, summed per
  // student; NULL parts count as nothing, as in the reads above.
  QString unpaid = QStringLiteral("SELECT CD.WHO_ID, CD.AMOUNT_PAYED - CD.AMOUNT_TOTAL AS V FROM C_DETAILS CD WHERE "
                                  "CD.DELETED = '%1' and CD.ADVP = '%2' and CD.WHO = 1 and CD.CHRG_TYPE in (%3)")
                       .arg(False(), True(), *types);
  if (UnpaidOnly()) unpaid += QStringLiteral(" and CD.PAYED = '") + False() + u'\'';
  const QString funds =
      QStringLiteral("SELECT BD.WHO_ID, BD.AMOUNT - BD.CHARGEBACK - BD.USED AS V FROM C_BANKREP_DET BD JOIN "
                     "C_BANKREP_MAIN BM ON (BD.BANKREP_ID = BM.ID) WHERE BD.DONE = '%1' and BM.ADVP = '%1' and "
                     "BD.WHO = 1 and BD.WHO_ID IS NOT NULL and BD.AMOUNT > 0 and BD.CHRG_TYPE in (%2)")
          .arg(True(), *types);
  // A positive ASign picks students with money left, a negative one those who owe, and zero both,
  // leaving out the balanced ones.
  const char* having = ASign > 0 ? "> 0" : ASign < 0 ? "< 0" : "<> 0";
  // UNION ALL is needed: a plain UNION would merge two equal amounts of one student into a single
  // row and falsify the sum.
  return QStringLiteral("SELECT BL.WHO_ID FROM (%1 UNION ALL %2) BL GROUP BY BL.WHO_ID HAVING SUM(BL.V) %3")
      .arg(funds, unpaid, QLatin1String(having));
}

QString TOOL_BalanceOfStudentSQL(const QString& AChargeTypes, const QString& AStudentID) {
  // Gives an SQL expression for one balance, for use inside a larger statement. AStudentID is
  // inserted without quotes into both parts, so it must be a number or an expression valid at that
  // place.
  const auto types = ChargeTypeIDs("TOOL_BalanceOfStudentSQL", AChargeTypes);
  if (!types) return QString();
  // The parts of TOOL_BalanceByStudentSQL, summed for the one student: a
  // student without any row has 0, as he is outside the grouped SELECT.
  QString unpaid = QStringLiteral("SELECT COALESCE(SUM(CD.AMOUNT_PAYED - CD.AMOUNT_TOTAL), 0) FROM C_DETAILS CD WHERE "
                                  "CD.WHO = 1 and CD.WHO_ID = %1 and CD.DELETED = '%2' and CD.ADVP = '%3' and "
                                  "CD.CHRG_TYPE in (%4)")
                       .arg(AStudentID, False(), True(), *types);
  if (UnpaidOnly()) unpaid += QStringLiteral(" and CD.PAYED = '") + False() + u'\'';
  const QString funds =
      QStringLiteral("SELECT COALESCE(SUM(BD.AMOUNT - BD.CHARGEBACK - BD.USED), 0) FROM C_BANKREP_DET BD JOIN "
                     "C_BANKREP_MAIN BM ON (BD.BANKREP_ID = BM.ID) WHERE BD.WHO = 1 and BD.WHO_ID = %1 and "
                     "BD.DONE = '%2' and BM.ADVP = '%2' and BD.AMOUNT > 0 and BD.CHRG_TYPE in (%3)")
          .arg(AStudentID, True(), *types);
  // The outer brackets keep the sum together when the caller compares it or reckons with it.
  return QStringLiteral("((%1) + (%2))").arg(funds, unpaid);
}

void TOOL_GetExtraCharges(const QString& AChargeID, QStringList& AIDs, QStringList& ATypes, bool AClear,
                          QStringList& AAmounts) {
  // The three lists run in parallel, one entry each for a charge. Without AClear new entries are
  // added behind the old ones, so the extras of several charges can be gathered. A blank ID leaves
  // it at the clearing.
  if (AClear) {
    AIDs.clear();
    ATypes.clear();
    AAmounts.clear();
  }
  if (IsBlank(AChargeID)) return;
  try {
    const QString id = IntE(AChargeID, "ID");
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID00290014"), QStringLiteral("ID, CHRG_TYPE, AMOUNT_TOTAL"), KDetails,
                         QStringLiteral("DELETED = '%1' and (EX_PAYM_FROM_CHRG='%2' or INTEREST_FROM_CHRG='%2')")
                             .arg(False(), id),
                         QStringLiteral("ID"), rows))
      return;
    for (const QStringList& row : rows) {
      AIDs << row.value(0).trimmed();
      ATypes << row.value(1).trimmed();
      AAmounts << TChargeAmount::ParseE(row.value(2), QStringLiteral("AMOUNT_TOTAL")).SQL4();
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TOOL_GetExtraCharges) Błąd ogólny!"));
  }
}

void TOOL_ShowChargeAmountsGrid(TLigStringGrid* AGrid, const QStringList& ATypes, const QStringList& AAmounts) {
  if (!AGrid) return;
  const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  AGrid->SetFixedRows(0);
  AGrid->SetFixedCols(0);
  AGrid->SetColCount(2);
  // The grid keeps at least one row even for an empty list; that row is then hidden with height 0
  // below.
  AGrid->SetRowCount(std::max<int>(1, ATypes.size()));
  AGrid->ClearCells();
  // The amounts get 70 and 25 stay free, so the names take the width less 95.
  AGrid->SetColWidths(0, AGrid->Width() - 95);
  AGrid->SetColWidths(1, 70);
  if (ATypes.isEmpty()) {
    AGrid->SetRowHeights(0, 0);
    return;
  }
  for (int i = 0; i < ATypes.size(); ++i) {
    AGrid->SetRowHeights(i, AGrid->DefaultRowHeight());
    bool ok = false;
    const int type = ATypes[i].trimmed().toInt(&ok);
    AGrid->SetCells(0, i, ok && types ? types->GetByID(type)->Name : QString());
    // An amount is shown exactly, with the user's decimal separator; a text
    // that is no amount is shown as it came, a missing one not at all.
    if (i >= AAmounts.size()) continue;
    const auto amount = TChargeAmount::Parse(AAmounts[i]);
    AGrid->SetCells(1, i, amount ? amount->SQL2().replace(u'.', FormatSettings().DecimalSeparator) : AAmounts[i]);
  }
}

bool TOOL_SetChargeAmount(const QString& AChargeID, TChargeAmount AAmount) {
  TChargeTransaction tr;
  try {
    // The total follows from the new amount: 200 with 30 deducted and 10 unpaid gives 200 - 30 +
    // 10 = 180. The payer's summary is refreshed in the same transaction, so it cannot show the
    // old amount.
    const QString id = IntE(AChargeID, "ID");
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID00290015"),
                         QStringLiteral("WHO, WHO_ID, CHRG_TYPE, AMOUNT_DEDUCTED, AMOUNT_UNPAID"), KDetails,
                         QStringLiteral("ID=") + id, QString(), rows) ||
        rows.size() != 1)
      return false;
    const QStringList& row = rows[0];
    const TChargeAmount total = AAmount - TChargeAmount::ParseE(row.value(3), QStringLiteral("AMOUNT_DEDUCTED")) +
                                TChargeAmount::ParseE(row.value(4), QStringLiteral("AMOUNT_UNPAID"));
    // Opened after the read and the parsing, so a missing charge or a bad stored amount returns
    // before any transaction starts.
    if (!tr.Begin()) return false;
    TUpdateInsertSQL b;
    b.Put(QStringLiteral("AMOUNT"), AAmount.SQL4(), true);
    b.Put(QStringLiteral("AMOUNT_TOTAL"), total.SQL4(), true);
    if (!UpdateChargeRow(b, id)) return false;
    if (!TOOL_RefreshChargeAutoState(row.value(0), row.value(1), row.value(2))) return false;
    return tr.Commit();
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TOOL_SetChargeAmount) %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
}

bool TOOL_CopyChargePayerVector(TDbRecord& ARecord, const QString& AChargeID, const QString& AErrorText) {
  // The order must be that of the first columns in the SELECT below, because names and values are
  // paired by index.
  static const QStringList names = {"WHO", "WHO_ID", "UNV", "FAC", "MJR", "SPC", "SPZ",
                                    "BRANCH", "STYP", "SSYS", "SEMNO", "SEM", "SEMNUMBER"};
  TRows rows;
  bool ok = false;
  const qint64 id = AChargeID.trimmed().toLongLong(&ok);
  if (ok && !TOOL_SelectRows(QStringLiteral("ID00290013"),
                             QStringLiteral("DET.WHO,DET.WHO_ID,DET.UNV,DET.FAC,DET.MJR,DET.SPC,DET.SPZ,DET.BRANCH,"
                                            "DET.STYP,DET.SSYS,DET.SEMNO,DET.SEM,DET.SEMNUMBER, T.NME,DET.DESCR,"
                                            "DET.DATE_PAYMENT"),
                             QStringLiteral("C_DETAILS DET, C_CHRG_TYPE_MAIN T "),
                             QStringLiteral("(DET.ID='%1') and (DET.CHRG_TYPE=T.CD)").arg(id), QString(), rows))
    return false;
  // AErrorText is for an ID that is no integer or a charge that is not there; a failed read
  // returns before this without it.
  if (!ok || rows.isEmpty()) {
    if (!AErrorText.isEmpty()) MsgError(AErrorText);
    return false;
  }
  // The record is touched just after the row was found, so a failure leaves it unchanged.
  for (int i = 0; i < names.size(); ++i) SetField(ARecord, names[i], rows[0].value(i));
  return true;
}

void TOOL_GetStudentVectorValues(const QString& AUnv, const QString& AAlbum, const QString& ADegno, QString& AText,
                                 const QString& AExtraValue, const QString& AExtraFields) {
  // Builds the column list and the values of an INSERT from the student's row; the text stays
  // empty when the student is not found. AExtraValue is quoted as a single value, so AExtraFields
  // must name exactly one column, and both have to be given together.
  AText.clear();
  const auto quoted = [](const QString& A) { return u'\'' + QString(A).replace(u'\'', QStringLiteral("''")) + u'\''; };
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00290018"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO"),
                       QStringLiteral("E_STUDENTS"),
                       QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(quoted(AUnv), quoted(AAlbum), quoted(ADegno)),
                       QString(), rows) ||
      rows.isEmpty())
    return;
  QStringList values;
  // Follows the order of the SELECT, which is also that of the column list built below; changing
  // one means changing all three. An empty value becomes two quotes, not NULL.
  for (int i = 0; i < 9; ++i) values << quoted(rows[0].value(i));
  AText = QStringLiteral("(UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO%1) VALUES (%2%3)")
              .arg(AExtraFields.isEmpty() ? QString() : u',' + AExtraFields, values.join(QStringLiteral(", ")),
                   AExtraValue.isEmpty() ? QString() : u',' + quoted(AExtraValue));
}

int TOOL_GetStudentPayPlace(const QString& AStudentID) {
  bool ok = false;
  const qint64 id = AStudentID.trimmed().toLongLong(&ok);
  TRows rows;
  // The ID is tested before the read, so bad text sends no statement. -1 also stands for a failed
  // read, a missing student and a stored value that is empty or no number.
  if (!ok || !TOOL_SelectRows(QStringLiteral("ID00290012"), QStringLiteral("PAY_PLACE"), QStringLiteral("E_STUDENTS"),
                              QStringLiteral("ID=%1").arg(id), QString(), rows) ||
      rows.isEmpty())
    return -1;
  const int place = rows[0].value(0).trimmed().toInt(&ok);
  return ok ? place : -1;
}

void TOOL_CommutingCondition(bool AFlag, QString& AText) {
  // The text starts with AND, so it has to follow another condition. Rows with 'A' match whichever
  // flag is asked for.
  AText = QStringLiteral(" AND (COMMUTING = '%1' OR COMMUTING = 'A')").arg(Bool2Char(AFlag));
}
