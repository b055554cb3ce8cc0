/*
 * Computes interest on charges from a configured rate table and stores it as charges of their own.
 * PluginInterest splits the parameter text and takes one of two paths: a single amount or base
 * charge, or a run over many charges in PluginInterestOverCharges. Both find the rate table
 * through the interest charge type, and where interest must be computed, LoadInterestTimeline
 * first merges rates and payments. SaveInterestCharge writes a new or changed interest charge and
 * the link on its base charge. Failures travel as false, as "-1" or as exceptions, and
 * PluginInterest turns the exceptions into one message.
 */
#include "charges/plugins/taPluginInterest.h"

#include "charges/bank/taFinAccounts.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Print.h"
#include "Components/monit/LibProgressBar.h"
#include "printouts/engine/VariableCUBE.h"

#include <QScopeGuard>

namespace {

// Text that does not parse counts as zero, so one unreadable column does not stop the load of a
// timeline.
TChargeAmount RateAmount(const QString& AText) { return TChargeAmount::Parse(AText).value_or(TChargeAmount()); }

QDate RateDate(const QString& AText) {
  // The first ten characters decide: "2024-03-01 00:00:00" gives 1 March 2024. Other text gives an
  // invalid QDate, which callers have to test with isValid.
  const QString t = AText.trimmed();
  return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
}

// The date columns of a charge are DATE: a time of day would not convert.
QString DbDate(QDate ADate) { return ADate.toString(QStringLiteral("yyyy-MM-dd")); }

// The rate table of the interest type's plugin; empty after the message.
QString InterestTable() {
  const QString type = InterestChargeTypeCD();
  // A type of "-1" or blank ends here without a message from this function; the caller just sees
  // an empty table name.
  if (type.trimmed() == QLatin1String("-1") || type.trimmed().isEmpty()) return QString();
  // The LEFT JOIN keeps the row of a type that has no plugin, with a blank p.ID. That way the test
  // below can tell a wrong configuration from a failed read.
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00270025"), QStringLiteral("p.ID,p.TABLE_NAME"),
                                    QStringLiteral("C_CHRG_TYPE_MAIN cm LEFT JOIN C_PLUGIN p ON cm.PLUGIN_ID = p.ID"),
                                    QStringLiteral("cm.CD = %1").arg(type.trimmed().toInt()));
  if (!rows) return QString();
  if (rows->empty() || rows->front().value(0).trimmed().isEmpty()) {
    MsgError(QStringLiteral("<b>BŁĄD: </b>Problem z konfiguracją typu opłaty używanej jako <b>odsetki/kary "
                            "umowne</b>.||Nie określono poprawnie procedury dołączanej dla tego typu opłaty."));
    return QString();
  }
  const QString table = rows->front().value(1).trimmed();
  if (table.isEmpty())
    MsgError(QStringLiteral("Problem z konfiguracją \"wtyczek\" - nie znaleziono nazwy tabeli konfiguracyjnej dla "
                            "wtyczki ODSETKI"));
  return table;
}

}  // namespace

bool LoadInterestTimeline(const QString& ATable, TChargeAmount AP, int ABaseID, std::vector<TInterestEntry>& ATimeline) {
  // Cleared first, so a false return leaves no entries from an earlier charge behind.
  ATimeline.clear();
  const auto rates = TOOL_SelectRows(QStringLiteral("ID00270023"), QStringLiteral("PROCENT,DATA,MIN_AMOUNT"), ATable,
                                     QString(), QStringLiteral("DATA"));
  if (!rates) return false;
  if (rates->empty()) {
    MsgError(QStringLiteral("Zła konfiguracja \"wtyczki\" do odsetek - brak rekordów w tabeli %1").arg(ATable));
    return false;
  }
  std::vector<TInterestRate> r;
  // The select gives percentage, date, minimum, while the rate is built as date, percentage,
  // minimum; changing either order means changing both.
  for (const QStringList& row : *rates) r.push_back({RateDate(row.value(1)), RateAmount(row.value(0)), RateAmount(row.value(2))});
  std::vector<TInterestPayment> payments;
  // Without a base charge (ID 0) there are no payments to look up, and the principal stays whole
  // over the timeline. A payment with no bank report line is still read through the LEFT JOIN,
  // with an invalid date.
  if (ABaseID > 0) {
    const auto paid = TOOL_SelectRows(QStringLiteral("ID00270026"), QStringLiteral("P.AMOUNT,BRD.POSDATE"),
                                      QStringLiteral("C_PAYMENTS P LEFT JOIN C_BANKREP_DET BRD ON P.C_REPDET_ID = BRD.ID"),
                                      QStringLiteral("P.C_CHRG_ID = %1").arg(ABaseID), QStringLiteral("BRD.POSDATE, P.ID"));
    if (!paid) return false;
    for (const QStringList& row : *paid) payments.push_back({RateDate(row.value(1)), RateAmount(row.value(0))});
  }
  ATimeline = BuildInterestTimeline(std::move(r), AP, payments);
  return true;
}

QString SaveInterestCharge(int AExistingID, int ABaseID, TChargeAmount AInterest) {
  // Tested before any read or write, so a zero interest costs no query and opens no transaction.
  if (AInterest.IsZero()) return QStringLiteral("-3");
  const auto base = TOOL_SelectRows(
      QStringLiteral("ID00270027"),
      QStringLiteral("D.WHO,D.WHO_ID,D.UNV,D.FAC,D.MJR,D.SPC,D.SPZ,D.BRANCH,D.STYP,D.SSYS,D.SEMNO,D.SEM,D.SEMNUMBER,"
                     "D.DESCR,D.DATE_INTEREST,D.DATE_PAYMENT,T.NME"),
      QStringLiteral("C_DETAILS D LEFT JOIN C_CHRG_TYPE_MAIN T ON T.CD = D.CHRG_TYPE"),
      QStringLiteral("D.ID = %1").arg(ABaseID));
  if (!base) return QStringLiteral("-1");
  if (base->empty()) {
    MsgError(QStringLiteral("Błąd krytyczny - brak opłaty bazowej dla której trwa dodanie odsetek!!"));
    return QStringLiteral("-1");
  }
  const QStringList& b = base->front();
  const QString who = b.value(0).trimmed(), whoID = b.value(1).trimmed();
  const QString type = InterestChargeTypeCD().trimmed();
  const QDate today = QDate::currentDate();
  QString paidOn = b.value(15).trimmed();
  // The suffix is nine characters with its leading space, so "2024-03-01 00:00:00" becomes
  // "2024-03-01". Text with another time of day is kept as it is.
  if (paidOn.endsWith(QLatin1String(" 00:00:00"))) paidOn.chop(9);
  // Type name, description and payment date of the base charge, joined by slashes and cut to 70
  // characters; with a long description it is the date that is lost.
  const QString descr =
      (QStringLiteral("Odsetki: ") + b.value(16).trimmed() + u'/' + b.value(13).trimmed() + u'/' + paidOn).left(70);
  QString fut, cur;
  GetChargeFinAccounts(who, whoID, type, fut, cur);
  // A blank account becomes "0" here, because the set helper below would otherwise write it as
  // NULL.
  const auto account = [](const QString& A) { return A.trimmed().isEmpty() ? QStringLiteral("0") : A.trimmed(); };

  TDbRecord r(QStringLiteral("C_DETAILS"),
              QStringLiteral("ID,WHO,WHO_ID,ADVP,CHRG_TYPE,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,"
                             "INTEREST_FROM_CHRG,DATE_TO,DATE_INTEREST,DATE_PAYMENT,AMOUNT,AMOUNT_UNPAID,"
                             "AMOUNT_DEDUCTED,AMOUNT_PAYED,SURCHARGE,AMOUNT_TOTAL,DEDUCTION_REASON,PAYED,DESCR,BANKREP_ID,"
                             "BANKREP_POS_ID,BANKREP_DESCR,PERIOD_FROM,PERIOD_TO,ACC_CUR_ID,ACC_FUT_ID,STATE,PAY_METH,"
                             "CORRECTED_ID,SEM,SEMNUMBER"),
              AExistingID > 0 ? wtEdit : wtAdd, true, QString());
  // The key is set just for a rewrite; a new charge gets its ID from the add call further down.
  if (AExistingID > 0) r.SetKey(QString::number(AExistingID));
  // Blank text is written as NULL, so missing base values such as an empty specialisation do not
  // reach number columns as empty strings.
  const auto set = [&r](const char* AName, const QString& AValue) {
    r.SetValue(QLatin1String(AName), AValue.trimmed().isEmpty() ? QStringLiteral("NULL") : AValue);
  };
  const char* const copied[] = {"WHO", "WHO_ID", "UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "SEMNO", "SEM", "SEMNUMBER"};
  // These are positions in the select above, whose first thirteen columns have the same order as
  // the names. Positions 13 to 16 (description, two dates, type name) are read separately, so a
  // column added to the select must go after them or all the indexes move.
  const int from[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < 13; ++i) set(copied[i], b.value(from[i]).trimmed());
  if (AExistingID > 0) set("ID", QString::number(AExistingID));
  set("DESCR", descr);
  set("ADVP", AP::BoolToDB(true));
  set("CHRG_TYPE", type);
  set("INTEREST_FROM_CHRG", QString::number(ABaseID));
  set("DATE_TO", DbDate(today.addMonths(1)));
  set("DATE_INTEREST", DbDate(today));
  set("DATE_PAYMENT", DbDate(today));
  set("PERIOD_FROM", b.value(14).trimmed());
  set("PERIOD_TO", b.value(15).trimmed());
  set("PAYED", AP::BoolToDB(false));
  set("ACC_CUR_ID", account(cur));
  set("ACC_FUT_ID", account(fut));
  set("AMOUNT", AInterest.SQL4());
  set("AMOUNT_TOTAL", AInterest.SQL4());
  // These columns get a real 0 and not NULL, so a new interest charge starts with nothing paid,
  // deducted or assigned to a bank report.
  for (const char* zero : {"SURCHARGE", "AMOUNT_UNPAID", "AMOUNT_DEDUCTED", "AMOUNT_PAYED", "DEDUCTION_REASON",
                           "BANKREP_ID", "BANKREP_POS_ID", "STATE", "PAY_METH", "CORRECTED_ID"})
    set(zero, QStringLiteral("0"));
  // Set directly, since the set helper would take the single space for blank and write NULL.
  r.SetValue(QStringLiteral("BANKREP_DESCR"), QStringLiteral(" "));

  // The interest charge and the link of its base charge hold together: a
  // charge without its link would be charged again by the next run.
  TChargeTransaction transaction;
  if (!transaction.Begin()) return QStringLiteral("-1");
  // Each return from here to Commit leaves the transaction uncommitted, so neither the charge nor
  // the link is kept alone.
  QString id;
  if (!TOOL_AddChargeRecHandleSurCharges(id, r)) return QStringLiteral("-1");
  bool ok = false;
  const int newID = id.toInt(&ok);
  // The add call answers in text: "-3" is passed on, while 0, another negative number or text that
  // is no number becomes "-1". Only a positive ID goes on to the link.
  if (!ok || newID < 1) return ok && newID == -3 ? QStringLiteral("-3") : QStringLiteral("-1");
  // The link is what keeps the base charge out of a later run, whose condition asks for a missing
  // or negative INTEREST_CHRG_ID. It needs the new ID, so it must follow the add.
  ChargeUpdateSQL().Put(QStringLiteral("INTEREST_CHRG_ID"), newID);
  if (!ChargeUpdateSQL().Update(ABaseID)) return QStringLiteral("-1");
  if (!transaction.Commit()) return QStringLiteral("-1");
  return id;
}

namespace {

// All printout variables carry this one group name, so a single call can remove them after
// printing.
const QString KInterestGroup = QStringLiteral("VARGRP_INTERESTS");

// The lines of the printout, one a charge.
struct TInterestLines {
  // The lists run in parallel: index i in all six belongs to the same charge. A line must
  // therefore be added to all of them at once, as AddInterestReportLine does.
  QStringList Person, Date, Days, Amount, BaseAmount, BaseType;
  bool Empty() const { return Person.isEmpty(); }
};

// A comma list of payer IDs as whole numbers; nothing for any other item.
std::optional<QString> PayerIDs(const QString& AList) {
  QStringList ids;
  // Each item is converted and written again as a number, so " 7, 012" becomes "7,12" and "7,x"
  // gives nothing. An empty list gives empty text, which the caller takes as no limit on the payer
  // IDs.
  for (const QString& item : AList.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = item.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    ids << QString::number(id);
  }
  return ids.join(u',');
}

// The charges' dates are days: a time of day would not convert on Firebird.
QString SqlDay(QDate ADate) { return ADate.toString(QStringLiteral("yyyy-MM-dd")); }

// ACharge is a row of the select in PluginInterestOverCharges and is read by position: 1 is the
// interest date, 3 the total, 4 and 5 the payer, 6 the charge type. A change of that select must
// be followed here.
void AddInterestReportLine(TInterestLines& ALines, const QStringList& ACharge, const QString& AFlag,
                           TChargeAmount AInterest, int ADays) {
  QString name;
  TOOL_GetFinObjectFullName(ACharge.value(4).trimmed(), ACharge.value(5).trimmed(),
                            QStringLiteral("$DEGREE $NAME $FORENAME"), name);
  ALines.Person << name.trimmed();
  ALines.Date << RateDate(ACharge.value(1)).toString(QStringLiteral("yyyy-MM-dd"));
  ALines.Days << QString::number(ADays);
  const QString amount = PluginAmountText(AInterest);
  ALines.Amount << (AFlag == QLatin1String("-2") ? QStringLiteral("Brak upraw., (") + amount + u')' : amount);
  ALines.BaseAmount << PluginAmountText(RateAmount(ACharge.value(3)));
  ALines.BaseType << ACharge.value(6).trimmed();
}

}  // namespace

bool PluginInterestOverCharges(const QString& AMode, const QString& AWho, const QString& AWhoIDs, QDate AStart,
                               QDate AEnd, QDate ADay, const QString& ATable, TComponent* AOwner) {
  const bool arrears = AMode == QLatin1String("2");
  // Deleted charges are left out, and so are charges that have a base charge themselves, which
  // keeps interest from being charged on interest.
  QString where = QStringLiteral("(DET.DELETED IS NULL OR DET.DELETED <> '%1') AND T.INTEREST_APPLY = '%1' AND "
                                 "T.INCOME = '%1' AND (DET.INTEREST_FROM_CHRG IS NULL OR DET.INTEREST_FROM_CHRG <= 0)")
                      .arg(AP::BoolToDB(true));
  if (arrears) {
    if (!ADay.isValid()) throw std::invalid_argument("no day of the arrears");
    where += QStringLiteral(" AND DET.DATE_INTEREST <= '%1'").arg(SqlDay(ADay));
  } else {
    // The period applies to the payment date with both ends included, and the charge must have
    // been paid after its interest date. A missing date throws before any query runs.
    if (!AStart.isValid() || !AEnd.isValid()) throw std::invalid_argument("no period");
    where += QStringLiteral(" AND DET.PAYED = '%1' AND (DET.INTEREST_CHRG_ID IS NULL OR DET.INTEREST_CHRG_ID < 0) AND "
                            "DET.DATE_PAYMENT > DET.DATE_INTEREST AND DET.DATE_PAYMENT >= '%2' AND DET.DATE_PAYMENT <= '%3'")
                 .arg(AP::BoolToDB(true), SqlDay(AStart), SqlDay(AEnd));
  }
  // A blank payer kind means everybody, and the ID list is then not looked at. With a kind but no
  // IDs, all payers of that kind are taken.
  if (!AWho.trimmed().isEmpty()) {
    bool ok = false;
    const int who = AWho.trimmed().toInt(&ok);
    const auto ids = PayerIDs(AWhoIDs);
    if (!ok || !ids) throw std::invalid_argument("a payer that is no number");
    where += QStringLiteral(" AND DET.WHO = %1").arg(who);
    if (!ids->isEmpty()) where += QStringLiteral(" AND DET.WHO_ID IN (%1)").arg(*ids);
  }
  const auto charges = TOOL_SelectRows(QStringLiteral("ID00270028"),
                                       QStringLiteral("DET.ID,DET.DATE_INTEREST,DET.DATE_PAYMENT,DET.AMOUNT_TOTAL,DET.WHO,"
                                                      "DET.WHO_ID,DET.CHRG_TYPE,DET.DESCR,DET.PAYED"),
                                       QStringLiteral("C_DETAILS DET JOIN C_CHRG_TYPE_MAIN T ON T.CD=DET.CHRG_TYPE"), where,
                                       QStringLiteral("DET.WHO,DET.WHO_ID,DET.CHRG_TYPE,DET.ID"));
  if (!charges) return false;
  TInterestLines lines;
  bool result = false;
  {
    // The maximum is at least 1, even when no charge was found.
    ProgressStart(arrears ? QStringLiteral("Obliczanie zaległości...") : QStringLiteral("Naliczanie odsetek/kar umownych..."),
                  true, std::max<qsizetype>(1, qsizetype(charges->size())));
    // The guard closes the progress display on an abort, a normal end and an exception alike. The
    // enclosing block ends before the messages and the printout, so the display is gone by then.
    const auto done = qScopeGuard([] { ProgressFinish(); });
    for (const QStringList& c : *charges) {
      // Stopping keeps what was done so far: the lines already collected are still printed, and
      // the result is that of the last charge handled.
      if (ProgressAborted()) break;
      const int id = c.value(0).trimmed().toInt();
      const QDate d1 = RateDate(c.value(1)), d2 = RateDate(c.value(2));
      // Reset for each charge, so a charge skipped for an invalid date or a year before 1900 gives
      // false if it is the last one.
      result = false;
      if (d1.isValid() && d1.year() >= 1900 && (arrears || (d2.isValid() && d2.year() >= 1900))) {
        std::vector<TInterestEntry> timeline;
        if (!LoadInterestTimeline(ATable, RateAmount(c.value(3)), id, timeline))
          throw std::runtime_error("the rate table could not be read");
        // For arrears to 30 June, an unpaid charge is computed to 30 June, but one paid on 10 June
        // only to 10 June. Outside arrears the end is the payment date, which the condition above
        // has checked.
        const bool paid = AP::DBToBool(c.value(8).trimmed());
        const TInterestResult interest =
            ComputeInterest(timeline, d1, arrears && !(paid && d2.isValid()) ? ADay : d2);
        if (arrears) {
          if (interest.Amount > TChargeAmount()) AddInterestReportLine(lines, c, QStringLiteral("1"), interest.Amount, interest.Days);
          result = true;
        } else if (AMode == QLatin1String("1")) {
          // The -1 asks for a new charge and not a rewrite. A zero interest comes back as "-3",
          // which is no error but adds no line to the printout.
          const QString saved = SaveInterestCharge(-1, id, interest.Amount);
          if (saved == QLatin1String("-1")) throw std::runtime_error("the interest charge was not saved");
          if (saved == QLatin1String("-2") || saved.toInt() > 0)
            AddInterestReportLine(lines, c, saved, interest.Amount, interest.Days);
          result = true;
        } else {
          result = true;
        }
      }
      ProgressStep();
    }
  }
  if (lines.Empty()) {
    MsgInfo(arrears ? QStringLiteral("Nie znaleziono żadnych zaległości do wydrukowania.")
                           : QStringLiteral("Nie dodano do bazy danych żadnych odsetek/kar umownych."));
    return result;
  }
  TVariableCUBE& store = TVariableCUBE::Instance();
  // Declared before the first variable is added, so the group is also removed when adding or
  // printing throws.
  const auto drop = qScopeGuard([&] { store.RemoveVariablesInGroup(KInterestGroup); });
  const auto list = [&](const char* AName, const QStringList& AValues) {
    store.AddVariableDBList(QLatin1String(AName), AValues.join(QStringLiteral("\r\n")), KInterestGroup);
  };
  list("INTR_PERSON", lines.Person);
  list("INTR_DATE", lines.Date);
  list("INTR_DAYS", lines.Days);
  list("INTR_AMOUNT", lines.Amount);
  list("INTR_BASE_AMOUNT", lines.BaseAmount);
  list("INTR_BASE_CHRG_TYPE", lines.BaseType);
  TOOL_ChooseTemplAndPrint(AOwner, QStringLiteral("2"), arrears ? QStringLiteral("8") : QStringLiteral("7"), 0);
  return result;
}

bool PluginInterest(const QString& AParams, QString& AAmount) {
  // Callers see "?" until a single computation or save succeeds; the runs over many charges leave
  // it, as they have no one amount to give.
  AAmount = QStringLiteral("?");
  try {
    // Each cut takes one field off the front of the rest, so the calls must stay in the order of
    // the fields. The IDs fall back to 0 (no base charge) and -1 (no existing interest charge).
    QString rest = AParams, first, mode;
    AP::CutFirstField(rest, first);
    AP::CutFirstField(rest, mode);
    int baseID = 0, existingID = -1;
    AP::CutFieldAsInteger(rest, baseID, 0);
    AP::CutFieldAsInteger(rest, existingID, -1);
    QString who, whoIDs, start, end;
    AP::CutFirstField(rest, who);
    AP::CutFirstField(rest, whoIDs);
    AP::CutFirstField(rest, start);
    AP::CutFirstField(rest, end);
    mode = mode.trimmed();
    if (first.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 || mode == QLatin1String("2")) {
      if (InterestChargeTypeCD().trimmed() == QLatin1String("-1")) return false;
      const QString table = InterestTable();
      if (table.isEmpty()) return false;
      // Mode "2": the payer kind, the payer IDs and the day after the mode.
      if (mode == QLatin1String("2")) {
        // Read again from the full text, because the payer kind stands where other modes have the
        // base charge ID. For example "all{#}2{#}1{#}7,9{#}2024-06-30" gives kind 1, payers 7 and
        // 9, and 30 June 2024.
        QString fields = AParams, skip, kind, ids, day;
        AP::CutFirstField(fields, skip);
        AP::CutFirstField(fields, skip);
        AP::CutFirstField(fields, kind);
        AP::CutFirstField(fields, ids);
        AP::CutFirstField(fields, day);
        return PluginInterestOverCharges(mode, kind, ids, QDate(), QDate(), RateDate(day), table, nullptr);
      }
      return PluginInterestOverCharges(mode, who, whoIDs, RateDate(start), RateDate(end), QDate(), table, nullptr);
    }
    // In mode "0" this amount is the principal, but in mode "1" it is the interest itself, already
    // computed, and is saved as given.
    const auto principal = TChargeAmount::Parse(first);
    if (!principal) throw std::runtime_error("no amount");
    const QString table = InterestTable();
    if (table.isEmpty()) return false;
    if (mode == QLatin1String("0")) {
      std::vector<TInterestEntry> timeline;
      // With a base charge ID the recorded payments enter the timeline; with 0 the amount is
      // treated as unpaid over the whole period.
      if (!LoadInterestTimeline(table, *principal, baseID, timeline)) return false;
      AAmount = ComputeInterest(timeline, RateDate(start), RateDate(end)).Amount.SQL4();
      return true;
    }
    if (mode != QLatin1String("1") || baseID < 1) return false;
    const QString id = SaveInterestCharge(existingID, baseID, *principal);
    // Only "-1" is a failure. A zero interest ("-3") goes on and returns true with an amount of
    // zero.
    if (id == QLatin1String("-1")) throw std::runtime_error("the interest charge was not saved");
    AAmount = principal->SQL4();
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas wykonywania wtyczki ODSETKI !"));
    return false;
  }
}
