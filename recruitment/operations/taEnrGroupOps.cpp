#include "recruitment/operations/taEnrGroupOps.h"

#include <memory>

#include "Components/grids/LigGrid.h"
#include "Components/monit/Monit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString kTable = QStringLiteral("E_STUDENTS");

QString Problem(const QString& AOperation) {
  return QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]%1[/b]").arg(AOperation);
}

// Only whole numbers go into the IN list.
QString IdList(const QStringList& AIDs) {
  QStringList ids;
  for (const QString& id : AIDs) {
    bool ok = false;
    const qint64 v = id.trimmed().toLongLong(&ok);
    if (ok) ids << QString::number(v);
  }
  return ids.join(u',');
}

}  // namespace

bool EnrMarkAccepted(const QList<TEnrAcceptRow>& ARows, bool AValue, const QString& AOperation) {
  QStringList ids;
  for (const TEnrAcceptRow& r : ARows) ids << r.ID;
  const QString list = IdList(ids);
  if (list.isEmpty()) return false;
  if (!SQL::BeginTransaction()) return false;
  if (!UPDATE_1(kTable, QStringLiteral("ENR_ACCEPTED"), Bool2Char(AValue), QStringLiteral("ID IN (%1)").arg(list)) ||
      !SQL::Commit()) {
    SQL::RollBack();
    MsgError(Problem(AOperation));
    return false;
  }
  QString number;
  TOOL_GetCandNoFieldName(number);
  for (const TEnrAcceptRow& r : ARows) {
    if (!Char2Bool(r.Accepted.trimmed()) && AValue) EmitCandidateAcceptedSignal(r.ID.trimmed().toLongLong());
    TDbRecord rec(kTable, QStringLiteral("ID,ENR_ACCEPTED,ENR_SEM,") + number, wtNone, false, QString());
    rec.SetValue(QStringLiteral("ID"), r.ID.trimmed());
    rec.SetValue(QStringLiteral("ENR_ACCEPTED"), Bool2Char(AValue));
    rec.SetValue(QStringLiteral("ENR_SEM"), r.Sem.trimmed());
    rec.SetValue(number, r.Number.trimmed());
    TOOL_UpdateEnrAccepted(&rec);
  }
  return true;
}

void EnrAcceptedClick(TLigGrid* AGrid, const QString& AOperation) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Operacja wymaga zaznaczenia przynajmniej [b]jednego[/b] rekordu."));
    return;
  }
  QString number;
  TOOL_GetCandNoFieldName(number);
  std::unique_ptr<TDbTable> t = SelectionTable(AGrid, QStringLiteral("ID"), QStringLiteral("ENR_ACCEPTED,ENR_SEM,NAME,FORENAME,") + number,
                                               QStringLiteral("Przygotowywanie danych."), QStringLiteral("ID"), drmNormal, QString());
  if (!t) {
    MsgError(Problem(AOperation));
    return;
  }
  QList<TEnrAcceptRow> rows;
  for (t->First(); !t->Eof(); t->NextRow())
    rows << TEnrAcceptRow{t->GetFieldCurRec(1), t->GetFieldCurRec(2), t->GetFieldCurRec(3), t->GetFieldCurRec(6)};
  if (rows.isEmpty()) return;
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("Zaznaczeni: [b]%1[/b].").arg(rows.size()) + QStringLiteral(" Wybierz operację:"),
                      QStringLiteral("Oznacz jako przyjętych"), QStringLiteral("Oznacz jako nieprzyjętych")) ||
      choice < 0)
    return;
  if (!EnrMarkAccepted(rows, choice == 0, AOperation)) return;
  MsgInfo(QStringLiteral("Operacja [b]%1[/b] zakończona powodzeniem.").arg(AOperation));
  AGrid->Refresh();
}

bool EnrMakeContractNumbers(const QString& ACondition) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01860058"), QStringLiteral("ID, SSYS, MJR, PESEL"), kTable,
                       QStringLiteral("(%1) AND (TD_CONTRACT_NO = '' OR TD_CONTRACT_NO IS NULL)").arg(ACondition), QStringLiteral("ID"),
                       rows)) {
    MsgError(QStringLiteral("Błąd podczas odczytywania listy kandydatów!"));
    return false;
  }
  for (const QStringList& r : rows) {
    QString number;
    TOOL_MakeContractNo(r.value(1).trimmed().toInt(), r.value(2).trimmed().toInt(), r.value(3).trimmed(), number);
    if (!UPDATE_1(kTable, QStringLiteral("TD_CONTRACT_NO"), number, QStringLiteral("ID=%1").arg(r.value(0).trimmed().toLongLong()),
                  true)) {
      MsgError(QStringLiteral("Błąd podczas aktualizacji rekordu studenta!"));
      return false;
    }
  }
  return true;
}

void EnrContractNoClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do uzupełnienia numerów omów."));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy nadać kandydatom numery umów?"))) return;
  EnrMakeContractNumbers(AGrid->SQL_SelectionWhere());
  AGrid->Refresh();
}

int EnrGiveCemNumbers(const QString& ACondition, int AFirst, bool AOverwrite) {
  const QString where = AOverwrite ? ACondition : QStringLiteral("(%1) AND ENR_CEMNO IS NULL").arg(ACondition);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01860014"), QStringLiteral("ID"), kTable, where, QStringLiteral("NAME, FORENAME, ID"), rows))
    return -1;
  int k = 0;
  for (const QStringList& r : rows) {
    if (!UPDATE_1(kTable, QStringLiteral("ENR_CEMNO"), QString::number(AFirst + k),
                  QStringLiteral("ID=%1").arg(r.value(0).trimmed().toLongLong())))
      return k;
    ++k;
  }
  return k;
}

void EnrCemNumbersClick(TLigGrid* AGrid) {
  if (!AGrid->IsAnyRowSelected()) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć kandydatów do uzupełnienia numerów CEM."));
    return;
  }
  if (!GetPluginParamValues) return;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Parametry nadawania numerów CEM"),
                            QStringLiteral("Pierwszy numer CEM||Czy nadpisywać istniejące numery?"), QStringLiteral("CARDINAL||BOOL"),
                            QStringLiteral("1||N"), QString(), QString(), QString(), QString(), shown, results))
    return;
  const QStringList values = results.split(QStringLiteral("||"));
  bool ok = false;
  const int first = values.value(0).trimmed().toInt(&ok);
  if (!ok) {
    MsgError(QStringLiteral("Nie podano prawidłowego numeru początkowego!"));
    return;
  }
  const bool overwrite = Char2Bool(values.value(1).trimmed());
  if (!MsgQuestion(QStringLiteral("Czy nadać kandydatom numery CEM?"))) return;
  const int count = EnrGiveCemNumbers(AGrid->SQL_SelectionWhere(), first, overwrite);
  if (count < 0) return;
  MsgInfo(QStringLiteral("Wykonano operację na %1 rekordach.||Najwyższy przyznany numer CEM: %2").arg(count).arg(first + count - 1));
  AGrid->Refresh();
}
