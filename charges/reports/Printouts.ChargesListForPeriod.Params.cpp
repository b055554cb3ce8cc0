/*
 * Turns a printout's choices into one JSON query description over the charges' history. The parts
 * are gathered in the shared FQuery and FParams, and BuildJSON puts them into one document.
 * Fields, virtual fields, order, tables and parameters are built once and guarded by a flag, while
 * the filters are worked out again at every request. The choices therefore have to be set before
 * the first request: a flag changed later does not reach a list already built. Texts in double
 * braces stay in the SQL as placeholders; those starting with "param." take their names from
 * Params().
 */
#include "charges/reports/Printouts.ChargesListForPeriod.Params.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Debug.h"

namespace {

// The charges' versions begun inside the period, each charge's last.
const char* const kLastChange =
    "(select max(change_time) as change_time, id from v_charges_history where change_time between "
    "'{{ param.date_from }}' and '{{ param.date_to }}' group by id)";
// Both columns are needed: two charges changed at the same moment share a change_time, and without
// the id a version of one would be paired with the other.
const char* const kHistoryJoin = "c_history.change_time = c_details.change_time and c_history.id = c_details.id";

QString L(const char* AText) { return QString::fromUtf8(AText); }

}  // namespace

// The same pair of sources that Tables() joins, written as a from clause for the sub-selects. Keep
// the two in step, or the computed amounts would come from other versions than the rows they stand
// beside.
QString TChargesListForPeriodParams::HistorySource() const {
  return QStringLiteral("v_charges_history as c_details join %1 as c_history on %2").arg(L(kLastChange), L(kHistoryJoin));
}

// The order of the additions matters: GetContext matches the values of an answer's row to these
// fields by position alone. Optional fields come last, and their conditions are repeated in
// VirtualFields() or Tables(), which supply the expression or the joined table.
TQueryFieldList& TChargesListForPeriodParams::Fields() {
  TQueryFieldList& f = FQuery.Fields;
  if (FFieldsBuilt) return f;
  FFieldsBuilt = true;
  for (const char* name : {"unv", "album", "degno", "id", "name", "forename", "sex", "yearno", "semno", "fac", "mjr",
                           "spc", "ssys", "styp", "pa_place", "pa_zip", "pa_street", "pesel", "father_fname",
                           "birth_date", "id_card_no", "id_card_issued"})
    f.AddField(QStringLiteral("e_students"), L(name));
  // The charge's id needs a name of its own, because the student's id is already in the list under
  // "id".
  f.AddField(QStringLiteral("c_details"), QStringLiteral("id"), QStringLiteral("det_id"));
  for (const char* name : {"chrg_type", "date_to", "date_interest", "date_payment", "amount", "amount_unpaid",
                           "amount_deducted", "amount_total", "deduction_reason", "state", "payed", "descr",
                           "period_from", "period_to", "bankrep_descr", "acc_cur_id", "acc_fut_id", "surcharge",
                           "bankrep_id", "fk_dataset", "create_time"})
    f.AddField(QStringLiteral("c_details"), L(name));
  for (const char* name : {"bankrep_no", "bankrep_date", "bankrep_npos", "bankrep_total", "bankrep_bank_nme",
                           "bankrep_bank_sht", "bankrep_finacc"})
    f.AddVirtualField(L(name));
  f.AddVirtualField(QStringLiteral("interests"), QStringLiteral("interest"));
  f.AddVirtualField(QStringLiteral("interests_for_today"), QStringLiteral("interest_ft"));
  f.AddVirtualField(QStringLiteral("to_pay"));
  f.AddVirtualField(QStringLiteral("amount_paid"), QStringLiteral("amount_payed"));
  f.AddVirtualField(QStringLiteral("repdate"));
  // VirtualFields() defines this expression under the same flag; changing one condition without
  // the other would leave a field with no definition.
  if (GeStudentToDispose) f.AddVirtualField(QStringLiteral("to_dispose"), QStringLiteral("to_disp"));
  if (GetVirtualAccounts) f.AddVirtualField(QStringLiteral("vaccount"));
  if (GetBankAccounts) f.AddField(QStringLiteral("c_usersacc"), QStringLiteral("number"), QStringLiteral("acc_number"));
  // e_study_course is joined in Tables() under the same condition, which asks for the flag and
  // also for an event type above 0.
  if (AddEwdEvents()) {
    f.AddField(QStringLiteral("e_study_course"), QStringLiteral("notes_txt"));
    f.AddField(QStringLiteral("e_study_course"), QStringLiteral("reason_txt"));
  }
  return f;
}

// Supplies the SQL behind names that are no plain columns. The sub-selects over the history use
// the alias c_details themselves, so the outer row's charge can be reached only through a
// placeholder such as {{ c_details.id }}; a bare c_details.id would mean the inner row.
TQueryVirtualFieldList& TChargesListForPeriodParams::VirtualFields() {
  TQueryVirtualFieldList& v = FQuery.VirtualFields;
  if (FVirtualBuilt) return v;
  FVirtualBuilt = true;
  const QString h = HistorySource();
  // What is left of a charge due by the period's end, by its last version in the period: a total
  // of 500 with 200 paid gives 300. A charge due later finds no row here.
  v.AddField(QStringLiteral("to_pay"),
             QStringLiteral("select (c_details.amount_total - c_details.amount_payed) from %1 where c_details.date_to "
                            "<=  '{{ param.date_to }}' and c_details.id = {{ c_details.id }}")
                 .arg(h),
             QString(), QString(), QStringLiteral("0"), true);
  // Interest is stored as charges of their own that point back through interest_from_chrg, so the
  // sum runs over those not deleted.
  v.AddField(QStringLiteral("interests"),
             QStringLiteral("select sum(c_details.amount_total) from %1 where c_details.deleted = '%2' and "
                            "c_details.interest_from_chrg = {{ c_details.id }} ")
                 .arg(h, DBCharFalse()),
             QString(), QStringLiteral("interest"), QStringLiteral("0"), true);
  // One select serves the six statement fields below; each picks its column by the alias given
  // here, so an alias and its entry in the table must change together.
  const QString bankrep = QStringLiteral(
      "select c_bankrep_main.number as c_bankrep_main_number, c_bankrep_main.repdate as c_bankrep_main_repdate, "
      "c_bankrep_main.total as c_bankrep_main_total, c_finacc.name as c_finacc_name, dic_banks.nme as dic_banks_nme, "
      "dic_banks.sht as dic_banks_sht from c_bankrep_main left join c_finacc on (c_bankrep_main.finacc_id=c_finacc.id) "
      "left join dic_banks on (dic_banks.cd=c_finacc.bank_id) where c_bankrep_main.id = {{ c_details.bankrep_id }}");
  const std::pair<const char*, const char*> columns[] = {
      {"bankrep_no", "c_bankrep_main_number"},   {"bankrep_date", "c_bankrep_main_repdate"},
      {"bankrep_total", "c_bankrep_main_total"}, {"bankrep_finacc", "c_finacc_name"},
      {"bankrep_bank_nme", "dic_banks_nme"},     {"bankrep_bank_sht", "dic_banks_sht"}};
  // The total is the one amount among these columns and gets "0" where the others get an empty
  // text.
  for (const auto& [name, column] : columns)
    v.AddField(L(name), bankrep, L(column), QString(),
               QString::fromUtf8(name) == QLatin1String("bankrep_total") ? QStringLiteral("0") : QString(), true);
  if (GeStudentToDispose) {
    // Bill type "W" goes by the date of the whole statement, other types by the date of the single
    // position. SetBillType stores upper case, so "w" works as well. What remains of a position is
    // its amount less chargeback and used part: 1000 - 100 - 300 gives 600.
    const QString date = FBillType == QLatin1String("W") ? QStringLiteral("c_bankrep_main.repdate")
                                                         : QStringLiteral("c_bankrep_det.posdate");
    // The student's own positions: the payer's kind and id both.
    v.AddField(QStringLiteral("to_dispose"),
               QStringLiteral("select sum(c_bankrep_det.amount - c_bankrep_det.chargeback - c_bankrep_det.used) from "
                              "c_bankrep_det left join c_bankrep_main on (c_bankrep_det.bankrep_id = "
                              "c_bankrep_main.id) where c_bankrep_det.who = 1 and c_bankrep_det.who_id = "
                              "{{ e_students.id }} and %1 between '{{ param.date_from }}' and '{{ param.date_to }}' "
                              "and c_bankrep_main.advp = '%2' and c_bankrep_det.done = '%3' and "
                              "c_bankrep_det.amount > 0")
                   .arg(date, DBCharTrue(), DBCharTrue()),
               QString(), QStringLiteral("to_disp"), QStringLiteral("0"), true);
  }
  if (GetVirtualAccounts)
    v.AddField(QStringLiteral("vaccount"),
               QStringLiteral("c_virtual_acc.ck || c_virtual_acc.bankno || c_virtual_acc.schoolno || "
                              "c_virtual_acc.fac || c_virtual_acc.acctype || c_virtual_acc.studcode"),
               QString(), QString(), QString(), false);
  // Shared by the amount and the date below, so that both look at the same payments: those booked
  // by statements dated inside the period.
  const QString payments = QStringLiteral(
      "from c_payments left join c_bankrep_det on c_payments.c_repdet_id = c_bankrep_det.id left join c_bankrep_main "
      "on c_bankrep_main.id = c_bankrep_det.bankrep_id where c_payments.c_chrg_id = c_details.id and "
      "c_bankrep_main.repdate between '{{ param.date_from }}' and '{{ param.date_to }}'");
  // In the paid-in-period case only the period's payments count: a charge of 300 with 100 paid
  // inside the period and 200 after it gives 100. Otherwise the paid amount kept in the charge's
  // version is taken.
  v.AddField(QStringLiteral("amount_paid"),
             PaidInPeriod() ? QStringLiteral("select sum(c_payments.amount) as amount_payed ") + payments
                            : QStringLiteral("c_details.amount_payed"),
             QString(), QStringLiteral("amount_payed"), QStringLiteral("0"), false);
  // The latest statement that paid the charge within the period; in the other cases there is no
  // such date, and the field is a literal null.
  v.AddField(QStringLiteral("repdate"),
             PaidInPeriod() ? QStringLiteral("select max(c_bankrep_main.repdate) as repdate ") + payments
                            : QStringLiteral("null"),
             QString(), QString(), PaidInPeriod() ? QString() : QStringLiteral("null"), false);
  return v;
}

// Runs in full at each call, also from Tables(). That is why an own filter is deleted before it is
// added: the caller's filter of that name gives way, and a second call does not pile up a second
// copy.
TQueryFilterList& TChargesListForPeriodParams::Filters() {
  TQueryFilterList& f = FQuery.Filters;
  auto replace = [&f](const QString& AName) { f.Delete(AName); };
  // A type filter brought in through SetFilters survives only with UseSQLWhereCharges set and no
  // types of this object's own, since the own list further down replaces it.
  if (!UseSQLWhereCharges) replace(QStringLiteral("c_details.chrg_type__in"));
  if (GetVirtualAccounts) {
    replace(QStringLiteral("c_virtual_acc.acctype"));
    f.Add(QStringLiteral("c_virtual_acc.acctype"), QStringLiteral("'00'"));
  }
  // With AdvancedPaymentsIgnore set, a filter on advp given by the caller stays as it was.
  if (!AdvancedPaymentsIgnore) {
    replace(QStringLiteral("c_details.advp"));
    f.Add(QStringLiteral("c_details.advp"), AdvancedPayments);
  }
  if (!FChargeTypes.isEmpty()) {
    replace(QStringLiteral("c_details.chrg_type__in"));
    f.Add(QStringLiteral("c_details.chrg_type"), QList<int>(FChargeTypes));
  }
  QString column;
  switch (ChargeFilter) {
    case cdfInterests: column = QStringLiteral("c_details.date_interest"); break;
    case cdfPayment:
      // This is the PaidInPeriod() case, the one in which Tables() joins c_bankrep_main to the
      // query; a filter on that column elsewhere would name an absent table.
      column = ChargeStatus == csPaidOrPartiallyPaid ? QStringLiteral("c_bankrep_main.repdate")
                                                     : QStringLiteral("c_details.date_payment");
      break;
    case cdfCreateTime: column = QStringLiteral("c_details.create_time"); break;
    default: column = QStringLiteral("c_details.date_to"); break;
  }
  // Arrears at a day take the period from the parameters alone: the filter
  // goes without a column (and so is not sent).
  if (ChargeStatus == csDayArrears) column.clear();
  if (!column.isEmpty()) replace(column + QStringLiteral("__range"));
  f.Add(column, DateRange);
  replace(QStringLiteral("c_details.who"));
  // The value 1 marks charges whose who_id is a student's id, as the join to e_students in
  // Tables() also requires.
  f.Add(QStringLiteral("c_details.who"), 1);
  return f;
}

// Adds the extra keys behind those already in the list, then the charge's id. SetOrder clears the
// flag, so a newly given order gets these keys too.
TQueryOrderList& TChargesListForPeriodParams::Order() {
  TQueryOrderList& o = FQuery.Order;
  if (FOrderBuilt) return o;
  FOrderBuilt = true;
  if (!ExtraOrder.isEmpty()) {
    QString extra = ExtraOrder.toLower();
    // Lower case comes first so that "S." is found, and "s." has to be expanded before "det.": the
    // inserted "c_details." itself ends in "s." and would be broken by a later pass. So
    // "S.NAME,DET.DATE_TO" becomes "e_students.name,c_details.date_to".
    extra.replace(QLatin1String("s."), QLatin1String("e_students."));
    extra.replace(QLatin1String("det."), QLatin1String("c_details."));
    extra.replace(QLatin1String("brm."), QLatin1String("c_bankrep_main."));
    ExtraOrder = extra;
    for (const QString& item : extra.split(u',', Qt::SkipEmptyParts))
      if (!item.trimmed().isEmpty()) o.AddOrder(item.trimmed(), odAsc);
  }
  // The last key settles ties, so charges equal in the earlier keys keep a fixed order.
  o.AddOrder(QStringLiteral("c_details.id"), odAsc);
  return o;
}

// The order of the tables matters, as a join condition may name only aliases introduced before it:
// c_payments leads to c_bankrep_det, and that to c_bankrep_main.
TQueryTableList& TChargesListForPeriodParams::Tables() {
  TQueryTableList& t = FQuery.Tables;
  if (FTablesBuilt) return t;
  FTablesBuilt = true;
  t.AddTable(QStringLiteral("v_charges_history"), QString(), jkNoJoin, QStringLiteral("c_details"));
  // An inner join, unlike the others: it keeps just the last version inside the period and drops
  // charges without one. The left joins below leave a charge in place when nothing matches.
  t.AddTable(L(kLastChange), L(kHistoryJoin), jkJoin, QStringLiteral("c_history"));
  t.AddTable(QStringLiteral("e_students"), QStringLiteral("c_details.who_id = e_students.id and c_details.who = 1"),
             jkLeftJoin);
  t.AddTable(QStringLiteral("d_majors"),
             QStringLiteral("e_students.unv=d_majors.unv and e_students.fac=d_majors.fac and "
                            "e_students.mjr=d_majors.mjr and e_students.spc=d_majors.spc and "
                            "e_students.spz=d_majors.spz"),
             jkLeftJoin);
  // The group table is joined only when a filter names it, so the caller's filters must be in
  // place before the first call.
  if (Filters().ContainsTable(QStringLiteral("d_stdgrp")))
    t.AddTable(QStringLiteral("d_stdgrp"),
               QStringLiteral("e_students.album=d_stdgrp.album and e_students.degno=d_stdgrp.degno and "
                              "e_students.unv=d_stdgrp.unv"),
               jkLeftJoin);
  if (GetBankAccounts)
    t.AddTable(QStringLiteral("c_usersacc"), QStringLiteral("c_usersacc.who=1 and c_usersacc.who_id=e_students.id"),
               jkLeftJoin);
  // Type and dates stand in the join condition, not in a filter, so students without such an event
  // keep their charges.
  if (AddEwdEvents())
    t.AddTable(QStringLiteral("e_study_course"),
               QStringLiteral("e_students.album=e_study_course.album and e_students.degno=e_study_course.degno and "
                              "e_study_course.action_cd={{ param.ewd_event_type }} and e_study_course.start_date "
                              "between '{{ param.date_from }}' and '{{ param.date_to }}'"),
               jkLeftJoin);
  if (GetVirtualAccounts)
    t.AddTable(QStringLiteral("c_virtual_acc"), QStringLiteral("c_virtual_acc.owner=e_students.id"), jkLeftJoin);
  // A charge settled by two payments joins to two rows here.
  if (PaidInPeriod()) {
    t.AddTable(QStringLiteral("c_payments"), QStringLiteral("c_details.id=c_payments.c_chrg_id"), jkLeftJoin);
    t.AddTable(QStringLiteral("c_bankrep_det"), QStringLiteral("c_payments.c_repdet_id=c_bankrep_det.id"), jkLeftJoin);
    t.AddTable(QStringLiteral("c_bankrep_main"), QStringLiteral("c_bankrep_main.id=c_bankrep_det.bankrep_id"),
               jkLeftJoin);
  }
  return t;
}

// Keeps the result even when it is -1, so a lookup that found nothing is not repeated. Unless
// interest for today is asked for, the database is not queried at all.
int TChargesListForPeriodParams::InterestsPluginID() {
  if (FPluginID) return *FPluginID;
  int id = -1;
  if (InterestsForToday &&
      QUICK_Select(QStringLiteral("PL.ID"),
                   QStringLiteral("%1 CH LEFT JOIN %2 PL ON (CH.PLUGIN_ID=PL.ID)")
                       .arg(QStringLiteral("C_CHRG_TYPE_MAIN"), QStringLiteral("C_PLUGIN")),
                   QStringLiteral("CH.INTEREST='%1'").arg(DBCharTrue())) &&
      QUICK_RowCount > 0)
    id = QUICK_AsInteger(1, 0);
  FPluginID = id;
  return id;
}

// The names are a contract with the SQL texts above: {{ param.date_from }}, {{ param.date_to }}
// and {{ param.ewd_event_type }} must match them to the letter.
TQueryFilterList& TChargesListForPeriodParams::Params() {
  if (FParamsBuilt) return FParams;
  FParamsBuilt = true;
  FParams.Add(QStringLiteral("show_empty_students"), ShowEmptyStudents);
  FParams.Add(QStringLiteral("deleted_charge_check"), DeletedChargeCheck);
  FParams.Add(QStringLiteral("date_from"), DateRange.RangeFrom);
  FParams.Add(QStringLiteral("date_to"), DateRange.RangeTo);
  FParams.Add(QStringLiteral("charge_status"), static_cast<int>(ChargeStatus));
  FParams.Add(QStringLiteral("interests_plugin_id"), InterestsPluginID());
  FParams.Add(QStringLiteral("ewd_event_type"), EwdEventType);
  return FParams;
}

// The calls are made for their effect on FQuery, and the returned references are not needed. They
// must come before BuildDocument, which would otherwise see empty lists.
TJSON TChargesListForPeriodParams::BuildJSON() {
  Fields();
  VirtualFields();
  Order();
  Filters();
  Tables();
  TJSON doc = FQuery.BuildDocument(PaidInPeriod(), Params());
  TDebug::Instance().SaveToFile({QString::fromStdString(doc.dump())}, QStringLiteral("json_out.txt"));
  return doc;
}
