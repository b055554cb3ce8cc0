/*
 * Builds the columns of a printed list of students' charges for a period, with sums for the
 * student and for the whole list. GetContext reads the bank incomes first and the charges second,
 * because the charges statement also takes in the charges those incomes paid. Both kinds of row
 * become records in StudentChargesMap, grouped by student, and StudentSummary adds up one
 * student's records. A last pass writes a line for a record whose charge type was chosen. Counts
 * makes that choice through FParams, so the parameters must be set before anything is summed.
 */
#include "charges/reports/Printouts.ChargesList.h"

#include <QSet>

#include "charges/ledger/Charge.Details.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"

namespace {

// A text that does not parse becomes the default amount, so an empty database value does not stop
// the list.
TChargeAmount Amount(const QString& AText) { return TChargeAmount::Parse(AText.trimmed()).value_or(TChargeAmount()); }

// Empty text, "null" in any letter case and an unreadable date all become the zero date, which the
// code below treats as "no date".
TDateTime Date(const QString& AText) {
  const QString t = AText.trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return TDateTime(0);
  return DBStrToDateDef(t, TDateTime(0));
}

// A missing date prints empty.
QString DateText(TDateTime ADate) { return ADate.Value() == 0 ? QString() : DateToStr(ADate); }

// Text that is no whole number gives 0, which later stands for "no charge" or "no bank position".
int Int(const QString& AText) { return AText.trimmed().toInt(); }

// One row of either read, by the column names both share.
struct TRow {
  // Values stay text here, so that those from the database and those from the charge history go
  // through the same conversion in the record lambda.
  QString StudID, Name, Forename, Album, Fac, Income, Descr, RepNum, PosID;
  // True for a charge, false for a bank income; the record lambda turns it round into IsPayment.
  bool Winien = false;
  int ChargeID = 0, ChargeType = 0;
  QString Amount, Paid, DatePayment, DateTo, Payed;
};

}  // namespace

// The types come in the container's own iteration order; no types give an empty text.
QString TChargesListParams::GetChargeTypesAsCSV() const {
  QStringList items;
  for (int t : ChargeTypes) items << QString::number(t);
  return items.join(u',');
}

// Without parameters nothing counts. Both the sums and the choice of printed lines rest on this
// test, so they agree on which charges belong to the list.
bool TChargesListPrintout::Counts(const TStudentChargeRecord& ARecord) const {
  return FParams && FParams->ChargeTypes.contains(ARecord.CType);
}

// Needs all of a student's records, also those of types not chosen: what was paid for other types
// must be taken off the income before a surcharge is left.
TChargesSummary TChargesListPrintout::StudentSummary(const std::vector<TStudentChargeRecord>& ARecords) const {
  TChargesSummary s;
  // One income a bank position (or a charge without one), the later record winning.
  std::map<QString, const TStudentChargeRecord*> reduced;
  // An income that paid several charges is read once for each payment, with the full income every
  // time. If position 12 with 500 paid two charges, it gives two records with the same key, so 500
  // is added and not 1000. Charges have position 0 and get a "C" key of their own, which keeps
  // them from replacing one another.
  for (const TStudentChargeRecord& r : ARecords) {
    const QString key = r.Bankrep.PosID != 0 ? QString::number(r.Bankrep.PosID) + r.Bankrep.Number
                                             : QStringLiteral("C") + QString::number(r.ID);
    reduced[key] = &r;
  }
  for (const auto& [key, r] : reduced) s.TotalIncome += r->Amount.Income;
  // A chosen charge adds to paid, amount and to-pay, unless it is a future one, of which just the
  // paid part is kept, in its own sum. Charges of other types add their paid part to
  // TotalPaidForOther, and future ones among them add to no sum.
  for (const TStudentChargeRecord& r : ARecords) {
    const bool counts = Counts(r);
    if (counts && !r.FutureCharge) {
      s.TotalPaid += r.Amount.Paid;
      s.TotalAmount += r.Amount.Total;
      s.TotalToPay += r.Amount.ToPay;
    }
    if (counts && r.FutureCharge) s.TotalPaidForFuture += r.Amount.Paid;
    if (!counts && !r.FutureCharge) s.TotalPaidForOther += r.Amount.Paid;
  }
  // With an income of 500, a chosen charge of 300 paid in full and 150 paid for another type,
  // unpaid is 300 - 300 = 0 and the surcharge is 500 - 300 - 0 - 150 = 50.
  s.TotalUnpaid = s.TotalAmount - s.TotalPaid;
  s.TotalSurcharge = s.TotalIncome - s.TotalPaid - s.TotalPaidForFuture - s.TotalPaidForOther;
  return s;
}

// Starts afresh on each call by clearing StudentChargesMap. FParams keeps the address of AParams,
// not a copy, so AParams must live as long as Counts may be called.
std::unique_ptr<TChargesContext> TChargesListPrintout::GetContext(const TChargesListParams& AParams) {
  FParams = &AParams;
  StudentChargesMap.clear();
  const QString from = DateToStr(AParams.DateFrom), to = DateToStr(AParams.DateTo);
  // The IDs go into the statements as whole numbers only.
  QStringList ids;
  // Parts that are no whole number are dropped: "12, x,7" gives "12,7".
  for (const QString& id : AParams.WhoIDs.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 v = id.trimmed().toLongLong(&ok);
    if (ok) ids << QString::number(v);
  }
  // An empty "in()" is not valid in standard SQL, so a list without IDs asks for -1 instead.
  if (ids.isEmpty()) ids << QStringLiteral("-1");
  const QString idList = ids.join(u',');

  std::vector<TRow> incomes, charges;
  {
    // The left joins keep an income that has paid no charge; its chrg_id then reads as 0. The
    // income is net of the chargeback.
    std::unique_ptr<TDbTable> t = SELECTToTable(
        QStringLiteral("ID00830010"),
        QStringLiteral("c_bankrep_det c_bankrep_det left join c_bankrep_main c_bankrep_main on (c_bankrep_main.id = "
                       "c_bankrep_det.bankrep_id) left join c_payments c_payments on "
                       "(c_bankrep_det.id=c_payments.c_repdet_id) left join c_details c_details on "
                       "(c_payments.c_chrg_id=c_details.id) left join e_students e_students on e_students.id = "
                       "c_bankrep_det.who_id"),
        QStringLiteral("c_payments.id as pay_id| e_students.id as stud_id, e_students.name, e_students.forename, "
                       "e_students.album, e_students.fac, (c_bankrep_det.amount - c_bankrep_det.chargeback) as "
                       "income, c_bankrep_det.posdate as posdate, c_bankrep_det.descr as descr, c_bankrep_main.number "
                       "as repnum, c_bankrep_main.repdate as idate, c_bankrep_det.id as posid, c_details.id as chrg_id"),
        QStringLiteral("c_bankrep_det.who = 1 and c_bankrep_det.who_id in(%1) and (c_bankrep_main.advp = '%2') and "
                       "c_bankrep_det.posdate between '%3' and '%4'")
            .arg(idList, DBCharTrue(), from, to),
        QStringLiteral("e_students.id, c_details.id, c_payments.id"));
    for (int r = 0; t && r < t->Count(); ++r) {
      TRow row;
      row.StudID = t->GetField(r, QStringLiteral("stud_id"));
      row.Name = t->GetField(r, QStringLiteral("name"));
      row.Forename = t->GetField(r, QStringLiteral("forename"));
      row.Album = t->GetField(r, QStringLiteral("album"));
      row.Fac = t->GetField(r, QStringLiteral("fac"));
      row.Income = t->GetField(r, QStringLiteral("income"));
      row.Descr = t->GetField(r, QStringLiteral("descr"));
      row.RepNum = t->GetField(r, QStringLiteral("repnum"));
      row.PosID = t->GetField(r, QStringLiteral("posid"));
      row.ChargeID = Int(t->GetField(r, QStringLiteral("chrg_id")));
      incomes.push_back(row);
    }
  }
  {
    QString where = QStringLiteral(
                        "c_details.who = 1 and c_details.who_id in(%1) and (c_details.deleted = '%2') and "
                        "(c_details.advp = '%3') and (c_details.date_to between '%4' and '%5')")
                        .arg(idList, DBCharFalse(), DBCharTrue(), from, to);
    // The charges the period's incomes paid, whenever due.
    QStringList paid;
    // Charge 0 means the income paid none, and a charge paid by several incomes is listed once.
    for (const TRow& r : incomes)
      if (r.ChargeID > 0 && !paid.contains(QString::number(r.ChargeID))) paid << QString::number(r.ChargeID);
    // Charges found by ID need not meet the other conditions, such as the due date lying in the
    // period. The brackets keep those conditions together as one side of the "or".
    if (!paid.isEmpty()) where = QStringLiteral("(%1) or c_details.id in (%2)").arg(where, paid.join(u','));
    std::unique_ptr<TDbTable> t = SELECTToTable(
        QStringLiteral("ID00830011"),
        QStringLiteral("c_details c_details left join e_students e_students on e_students.id = c_details.who_id"),
        QStringLiteral("c_details.id| e_students.id as stud_id, e_students.name, e_students.forename, "
                       "e_students.album, e_students.fac, 'T' as winien, 0 as income, c_details.amount_total as "
                       "amount, c_details.amount_payed as paid, c_details.descr as descr, '' as repnum, "
                       "c_details.chrg_type, c_details.date_interest as idate, c_details.date_payment, "
                       "c_details.date_to, 0 as posid, c_details.payed"),
        where, QStringLiteral("e_students.id, c_details.id"));
    for (int r = 0; t && r < t->Count(); ++r) {
      TRow row;
      row.Winien = true;
      row.StudID = t->GetField(r, QStringLiteral("stud_id"));
      row.Name = t->GetField(r, QStringLiteral("name"));
      row.Forename = t->GetField(r, QStringLiteral("forename"));
      row.Album = t->GetField(r, QStringLiteral("album"));
      row.Fac = t->GetField(r, QStringLiteral("fac"));
      row.Income = QStringLiteral("0");
      row.PosID = QStringLiteral("0");
      row.ChargeID = Int(t->GetField(r, QStringLiteral("id")));
      row.ChargeType = Int(t->GetField(r, QStringLiteral("chrg_type")));
      row.Amount = t->GetField(r, QStringLiteral("amount"));
      row.Paid = t->GetField(r, QStringLiteral("paid"));
      row.Descr = t->GetField(r, QStringLiteral("descr"));
      row.DatePayment = t->GetField(r, QStringLiteral("date_payment"));
      row.DateTo = t->GetField(r, QStringLiteral("date_to"));
      row.Payed = t->GetField(r, QStringLiteral("payed"));
      if (AParams.HistoryEnabled) {
        // The state at the end of the period's last day; none then: left out.
        const auto state = TFunctions::GetChargeHistory({row.ChargeID, AParams.DateTo + 1});
        const auto* d = dynamic_cast<const TChargeDetails*>(state.get());
        // The cast also gives null when no state came back, so this one test covers both a missing
        // state and one of another kind.
        if (!d) continue;
        row.Amount = d->amountTotal.SQL4();
        row.Paid = d->amountPayed.SQL4();
        row.Descr = d->description;
        row.ChargeType = d->chargeType;
        row.DatePayment = DateText(d->datePayment);
        row.DateTo = DateText(d->dateTo);
        row.Payed = Bool2Char(d->payed);
      }
      charges.push_back(row);
    }
  }

  // Turns a row of either read into a record and files it under its student; a charge paid before
  // the period returns early and is not filed.
  auto record = [&](const TRow& ARow) {
    TStudentChargeRecord r;
    r.IsPayment = !ARow.Winien;
    r.Student = {ARow.StudID.trimmed(), ARow.Album.trimmed(), ARow.Forename.trimmed(), ARow.Name.trimmed(),
                 ARow.Fac.trimmed()};
    r.Amount.Income = Amount(ARow.Income);
    r.Bankrep = {Int(ARow.PosID), ARow.RepNum.trimmed()};
    if (!r.IsPayment) {
      r.ID = ARow.ChargeID;
      r.CType = ARow.ChargeType;
      r.Amount.Total = Amount(ARow.Amount);
      r.Amount.Paid = Amount(ARow.Paid);
      // The zero date must be told apart from a real one in the test below, or a charge without a
      // payment date would count as paid before DateFrom and be dropped.
      r.Date.Payment = Date(ARow.DatePayment);
      r.Date.PayTo = Date(ARow.DateTo);
      r.Paid = Char2Bool(ARow.Payed.trimmed());
      // Paid before the period: not this period's.
      if (r.Date.Payment.Value() > 0 && r.Date.Payment < AParams.DateFrom) return;
      // For a period ending 31 January, a charge due 15 February with 100 of 300 paid and no
      // payment date is a future charge; with nothing paid it is not.
      r.FutureCharge = r.Date.PayTo > AParams.DateTo && r.Date.Payment.Value() == 0 && r.Amount.Paid > TChargeAmount();
      r.Amount.ToPay = r.Amount.Total - r.Amount.Paid;
    }
    // The numeric key makes the students come out in ascending order of ID, and a text that is no
    // number goes under 0.
    StudentChargesMap[ARow.StudID.trimmed().toLongLong()].push_back(r);
  };
  for (const TRow& r : incomes) record(r);
  for (const TRow& r : charges) record(r);

  std::map<qint64, TChargesSummary> summaries;
  TChargesSummary all;
  // A pass of its own, since each printed line carries the sums of the whole list, which are known
  // only after the last student. The overall unpaid and surcharge are added up from the students'
  // figures, not worked out again.
  for (const auto& [id, records] : StudentChargesMap) {
    const TChargesSummary s = StudentSummary(records);
    summaries[id] = s;
    all.TotalIncome += s.TotalIncome;
    all.TotalPaid += s.TotalPaid;
    all.TotalPaidForFuture += s.TotalPaidForFuture;
    all.TotalAmount += s.TotalAmount;
    all.TotalToPay += s.TotalToPay;
    all.TotalUnpaid += s.TotalUnpaid;
    all.TotalSurcharge += s.TotalSurcharge;
  }

  auto context = std::make_unique<TChargesContext>();
  TChargesContext& c = *context;
  // Naming a column creates it, so the context has all of them, empty, even when no record is
  // printed.
  for (const char* name :
       {"STUD_ID", "ID", "CHRG_TYPE", "POSID", "NAME", "FORENAME", "ALBUM", "FAC", "AMOUNT", "TO_PAY", "PAID", "DATE_TO",
        "DATE_PAYMENT", "REPNUM", "PAYED", "TOTAL_STUDENT_INCOME", "TOTAL_STUDENT_TOPAY", "TOTAL_STUDENT_PAID",
        "TOTAL_STUDENT_PAID_FOR_FUTURE", "TOTAL_STUDENT_UNPAID", "TOTAL_STUDENT_AMOUNT", "TOTAL_STUDENT_SURCHARGE",
        "TOTAL_STUDENTS", "TOTAL_INCOME", "TOTAL_TOPAY", "TOTAL_PAID", "TOTAL_PAID_FOR_FUTURE", "TOTAL_UNPAID",
        "TOTAL_AMOUNT", "TOTAL_SURCHARGE"})
    c[QString::fromLatin1(name)];
  // The seven sums of a student's or of all charges, one value a line.
  const auto putTotals = [&c](const QString& APrefix, const TChargesSummary& ASums) {
    // The prefix and name must together give a column created above: "TOTAL_STUDENT_" and "INCOME"
    // make TOTAL_STUDENT_INCOME.
    for (const auto& [name, sum] :
         {std::pair{"INCOME", &ASums.TotalIncome}, std::pair{"TOPAY", &ASums.TotalToPay}, std::pair{"PAID", &ASums.TotalPaid},
          std::pair{"PAID_FOR_FUTURE", &ASums.TotalPaidForFuture}, std::pair{"UNPAID", &ASums.TotalUnpaid},
          std::pair{"AMOUNT", &ASums.TotalAmount}, std::pair{"SURCHARGE", &ASums.TotalSurcharge}})
      c[APrefix + QLatin1String(name)] << sum->SQL4();
  };
  for (const auto& [id, records] : StudentChargesMap) {
    const TChargesSummary& s = summaries[id];
    for (const TStudentChargeRecord& r : records) {
      // A skipped record has already gone into the sums. From here on, each column must get
      // exactly one value for a record, or the columns no longer line up by position.
      if (!Counts(r)) continue;
      c[QStringLiteral("STUD_ID")] << QString::number(r.Student.ID.toLongLong());
      c[QStringLiteral("ID")] << QString::number(r.ID);
      c[QStringLiteral("CHRG_TYPE")] << QString::number(r.CType);
      c[QStringLiteral("POSID")] << QString::number(r.Bankrep.PosID);
      c[QStringLiteral("NAME")] << r.Student.Name;
      c[QStringLiteral("FORENAME")] << r.Student.Forename;
      c[QStringLiteral("ALBUM")] << r.Student.Album;
      c[QStringLiteral("FAC")] << r.Student.Faculty;
      c[QStringLiteral("AMOUNT")] << r.Amount.Total.SQL4();
      c[QStringLiteral("TO_PAY")] << r.Amount.ToPay.SQL4();
      c[QStringLiteral("PAID")] << r.Amount.Paid.SQL4();
      c[QStringLiteral("DATE_TO")] << DateText(r.Date.PayTo);
      c[QStringLiteral("DATE_PAYMENT")] << DateText(r.Date.Payment);
      c[QStringLiteral("REPNUM")] << r.Bankrep.Number;
      c[QStringLiteral("PAYED")] << Bool2Char(r.Paid);
      putTotals(QStringLiteral("TOTAL_STUDENT_"), s);
      c[QStringLiteral("TOTAL_STUDENTS")] << QStringLiteral("1");
      putTotals(QStringLiteral("TOTAL_"), all);
    }
  }
  return context;
}
