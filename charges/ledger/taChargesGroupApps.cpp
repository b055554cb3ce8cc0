// The scholarship applications of the group menu: the granted flag, the
// copy to another semester and the applications made from the charges.
// Apart from the other operations: the application dialogs and the
// dictionaries' pick dialogs share a name.

#include "charges/ledger/taChargesGroupOpers.h"

#include <QSet>

#include "charges/ledger/taChargesMainList.h"
#include "dictionaries/dialogs/UI.Dialogs.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString KGroupAppsPreparing1 = QStringLiteral("Przygotowywanie danych.");
const QString KGroupAppsPreparing3 = QStringLiteral("Przygotowywanie danych...");

QString GroupAppsInIDs(const QString& AField, const QStringList& AIDs) {
  QString out;
  return TOOL_MakeInCondition(AField, AIDs, QString(), out);
}

// A date of a dialog as a literal, NULL when it was not given.
QString GroupAppsDateLiteral(TDateTime AValue) {
  // A negative value marks a date left empty in the dialog. NULL is written without quotes, so the
  // result can stand directly after an equals sign.
  return AValue.Value() < 0 ? QStringLiteral("NULL")
                            : QStringLiteral("'") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue) + u'\'';
}

// The dialog's choice as the operations take it.
TChargesApplicationChoice ApplicationChoice(const TChooseApplicationParams& AParams) {
  // The operations ending in "Of" take this structure instead of the dialog's parameters, so they
  // can run without the dialog.
  TChargesApplicationChoice c;
  c.Types = AParams.Scolarships;
  c.SemesterSrc = AParams.SemeterSrc;
  c.SemesterDest = AParams.SemesterDest;
  c.Choice = AParams.Choice;
  c.DateFrom = AParams.DateFrom;
  c.DateTo = AParams.DateTo;
  c.ApplicationDate = AParams.ApplicationDate;
  c.OvrDateFrom = AParams.OvrDateFrom;
  c.OvrDateTo = AParams.OvrDateTo;
  c.OvrAppDate = AParams.OvrAppDate;
  return c;
}

}  // namespace

// Types 2 and 6 with semester 5 give "CHRG_TYPE IN (2,6) AND SEM = 5". Without types just "SEM =
// 5" remains, which means applications of every type in that semester.
QString TChargesApplicationChoice::Condition(int ASemester) const {
  QStringList types;
  for (int t : Types) types << QString::number(t);
  const QString sem = QStringLiteral("SEM = %1").arg(ASemester);
  return types.isEmpty() ? sem : QStringLiteral("CHRG_TYPE IN (%1) AND ").arg(types.join(u',')) + sem;
}

// The IDs are read only after the dialog is confirmed, because reading the selection can take a
// while and a cancelled dialog does not need it.
void TChargesGroupOperations::SetGranted() {
  if (!AnyStudentSelected()) return;
  const auto p = TDialogApplication::GetParams(false);
  if (!p || !p->isOK()) return;
  QStringList ids;
  if (!SelectedStudentIDs(KGroupAppsPreparing1, ids)) return;
  ReportOperation(SetGrantedOf(ids, ApplicationChoice(*p)), QStringLiteral("Zmień pole 'Przyznano stypendium'"));
}

// Changes the selected students' applications in the destination semester. Choice 1 grants them
// and fills the dates; any other choice withdraws the grant and clears all three dates. The
// updates share one transaction, and a failed one leaves the method before Commit.
bool TChargesGroupOperations::SetGrantedOf(const QStringList& AIDs, const TChargesApplicationChoice& AParams) {
  if (AIDs.isEmpty()) return false;
  QString where = AParams.Condition(AParams.SemesterDest);
  where = (where.isEmpty() ? QString() : QStringLiteral("(") + where + QStringLiteral(") AND ")) + QStringLiteral("(") +
          GroupAppsInIDs(QStringLiteral("WHO_ID"), AIDs) + u')';
  const QString table = QStringLiteral("C_APPLICATION");
  TChargeTransaction transaction;
  if (!transaction.Begin()) return false;
  if (AParams.Choice == 1) {
    if (!UPDATE(table, QStringLiteral("POSITIVE = '%1'").arg(DBCharTrue()), where, true)) return false;
    const struct {
      const char* Column;
      TDateTime Value;
      bool Overwrite;
    } dates[] = {{"PERIOD_FROM", AParams.DateFrom, AParams.OvrDateFrom},
                 {"PERIOD_TO", AParams.DateTo, AParams.OvrDateTo},
                 {"APP_DATE", AParams.ApplicationDate, AParams.OvrAppDate}};
    // Each date needs its own update because its overwrite option decides which rows it touches.
    // Without overwriting, an application that already has PERIOD_FROM keeps it and only empty
    // ones are filled. With overwriting and no date given, the column is set to NULL.
    for (const auto& d : dates) {
      const QString column = QString::fromLatin1(d.Column);
      const QString rows = d.Overwrite ? where : where + QStringLiteral(" AND ") + column + QStringLiteral(" IS NULL");
      if (!UPDATE(table, column + QStringLiteral(" = ") + GroupAppsDateLiteral(d.Value), rows, true)) return false;
    }
  } else if (!UPDATE(table,
                     QStringLiteral("POSITIVE = '%1', PERIOD_FROM = NULL, PERIOD_TO = NULL, APP_DATE = NULL").arg(DBCharFalse()),
                     where, true)) {
    return false;
  }
  return transaction.Commit();
}

void TChargesGroupOperations::CopyApplications() {
  if (!AnyStudentSelected()) return;
  const auto p = TDialogApplication::GetParams(true);
  if (!p || !p->isOK()) return;
  QStringList ids;
  if (!SelectedStudentIDs(KGroupAppsPreparing3, ids)) return;
  ReportOperation(CopyApplicationsOf(ids, ApplicationChoice(*p)), QStringLiteral("Kopiuj wnioski do innego semestru"));
}

// Copies the applications of the source semester to the destination semester, skipping each
// student and type already present there. If both semesters are the same, every row is already
// held, nothing is inserted and the result is still success.
bool TChargesGroupOperations::CopyApplicationsOf(const QStringList& AIDs, const TChargesApplicationChoice& AParams) {
  if (AIDs.isEmpty()) return false;
  QString source = AParams.Condition(AParams.SemesterSrc);
  source = (source.isEmpty() ? QString() : QStringLiteral("(") + source + QStringLiteral(") AND ")) + QStringLiteral("(") +
           GroupAppsInIDs(QStringLiteral("WHO_ID"), AIDs) + u')';
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00310102"),
                                    QStringLiteral("ID,WHO_ID,CHRG_TYPE,APP_DATE,POSITIVE,PERIOD_FROM,PERIOD_TO,CYCLE,"
                                                   "AMOUNT_GRANTED,SEM"),
                                    QStringLiteral("C_APPLICATION"), source, QStringLiteral("ID"));
  if (!rows) return false;
  // The students' applications already in the destination semester.
  const auto present = TOOL_SelectRows(QStringLiteral("ID00310103"), QStringLiteral("WHO_ID,CHRG_TYPE"),
                                       QStringLiteral("C_APPLICATION"),
                                       QStringLiteral("SEM = %1 AND (").arg(AParams.SemesterDest) +
                                           GroupAppsInIDs(QStringLiteral("WHO_ID"), AIDs) + u')');
  if (!present) return false;
  // The key joins student and type, so student 17 with type 6 is "17/6". New copies are added to
  // the set as well: of two source applications with the same key only the one with the lower ID
  // is copied, since the rows come sorted by ID.
  QSet<QString> held;
  for (const QStringList& r : *present) held.insert(r.value(0).trimmed() + u'/' + r.value(1).trimmed());
  TChargeTransaction transaction;
  if (!transaction.Begin()) return false;
  for (const QStringList& r : *rows) {
    const QString key = r.value(1).trimmed() + u'/' + r.value(2).trimmed();
    if (held.contains(key)) continue;
    held.insert(key);
    TUpdateInsertSQL& uis = SharedUIS();
    // The builder is shared and used again for every row, so Init has to come before the values of
    // each new application.
    uis.Init();
    uis.Put(QStringLiteral("WHO_ID"), r.value(1).trimmed(), true);
    r.value(2).trimmed().isEmpty() ? uis.PutNull(QStringLiteral("CHRG_TYPE")) : uis.Put(QStringLiteral("CHRG_TYPE"), r.value(2).trimmed(), true);
    uis.Put(QStringLiteral("POSITIVE"), Char2Bool(r.value(4).trimmed()));
    // An empty source value is stored as NULL, not as an empty string or zero. The index is the
    // column's position in the SELECT list above and has to follow any change there.
    for (const auto& [column, index] : {std::pair{"CYCLE", 7}, std::pair{"AMOUNT_GRANTED", 8}}) {
      const QString v = r.value(index).trimmed();
      v.isEmpty() ? uis.PutNull(QString::fromLatin1(column)) : uis.Put(QString::fromLatin1(column), v, true);
    }
    // The dates come from the dialog, not from the source application, because they belong to the
    // new semester. A date not given is left out of the insert.
    for (const auto& [column, value] : {std::pair{"APP_DATE", AParams.ApplicationDate},
                                        std::pair{"PERIOD_FROM", AParams.DateFrom}, std::pair{"PERIOD_TO", AParams.DateTo}})
      if (value.Value() >= 0) uis.PutDate(QString::fromLatin1(column), value);
    uis.Put(QStringLiteral("SEM"), AParams.SemesterDest);
    if (!uis.Insert(QStringLiteral("C_APPLICATION"))) return false;
  }
  return transaction.Commit();
}

// Unlike its neighbours it does not look at the selected students: the chosen semester alone
// decides which charges are used. A key below 1 means that no semester was chosen.
void TChargesGroupOperations::ApplicationsFromCharges() {
  const int semester = ChooseSemesterKey(false);
  if (semester < 1) return;
  ReportOperation(ApplicationsFromChargesOf(semester), QStringLiteral("Utwórz wnioski na podstawie istniejących opłat"));
}

// The join with DIC_SEM attaches the chosen semester's first and last day to each charge. They
// limit DATE_TO, both days included, and become the application's period. The false flag fills %1
// twice: the charge is not deleted and its type is not an income one.
bool TChargesGroupOperations::ApplicationsFromChargesOf(int ASemester) {
  const auto rows = TOOL_SelectRows(
      QStringLiteral("ID00310104"), QStringLiteral("DET.WHO_ID,DET.CHRG_TYPE,SEM.SEMBEG,SEM.SEMEND,SEM.CD"),
      QStringLiteral("C_DETAILS DET JOIN C_CHRG_TYPE_MAIN CT ON CT.CD = DET.CHRG_TYPE JOIN DIC_SEM SEM ON SEM.CD = %1")
          .arg(ASemester),
      QStringLiteral("DET.WHO = 1 AND DET.DELETED = '%1' AND CT.INCOME = '%1' AND DET.DATE_TO >= SEM.SEMBEG AND "
                     "DET.DATE_TO <= SEM.SEMEND")
          .arg(DBCharFalse()),
      QStringLiteral("DET.WHO_ID,DET.CHRG_TYPE"));
  if (!rows) return false;
  TChargeTransaction transaction;
  if (!transaction.Begin()) return false;
  // Five monthly charges of type 6 for student 17 share the key "17/6" and give one granted
  // application.
  QSet<QString> made;
  for (const QStringList& r : *rows) {
    // One application per student and type, however many charges.
    const QString key = r.value(0).trimmed() + u'/' + r.value(1).trimmed();
    if (made.contains(key)) continue;
    made.insert(key);
    TUpdateInsertSQL& uis = SharedUIS();
    uis.Init();
    uis.Put(QStringLiteral("WHO_ID"), r.value(0).trimmed(), true);
    uis.Put(QStringLiteral("CHRG_TYPE"), r.value(1).trimmed(), true);
    uis.Put(QStringLiteral("POSITIVE"), true);
    uis.PutDate_Str(QStringLiteral("PERIOD_FROM"), r.value(2).trimmed());
    uis.PutDate_Str(QStringLiteral("PERIOD_TO"), r.value(3).trimmed());
    uis.Put(QStringLiteral("SEM"), ASemester);
    if (!uis.Insert(QStringLiteral("C_APPLICATION"), tfWithFooter)) return false;
  }
  return transaction.Commit();
}

