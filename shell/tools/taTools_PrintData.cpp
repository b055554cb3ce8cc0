/*
 * Turns rows and records into variables of the printout store and writes the printout log. Tables
 * become list variables, one per column, whose lines must stay parallel so that line n of each
 * list belongs to the same row. A record becomes single-text variables. The grid's rows are read
 * from the database anew, using its selection and order, while the other two sources arrive
 * already read. The log row takes its template from the TEMPL_ID variable in the same store.
 */
#include "shell/tools/taTools_Print.h"

#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Grid.h"

#include <QSet>

namespace {

// The items of a comma list, untrimmed and upper-cased for a whole,
// case-insensitive comparison.
QSet<QString> ListItems(const QString& AList) {
  QSet<QString> items;
  // Splitting an empty text would give one empty item, so an empty list is answered separately.
  if (AList.isEmpty()) return items;
  for (const QString& item : AList.split(u',')) items.insert(item.toUpper());
  return items;
}

// The value of FIELD in FIELD=VARIABLE entries, trimmed; empty when none.
QString Renamed(const QString& ARenames, const QString& AField) {
  if (ARenames.isEmpty()) return QString();
  for (const QString& entry : ARenames.split(u',')) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq < 0) continue;
    // The first matching entry wins, and entries without "=" are skipped. Only the variable's name
    // is trimmed: a space before the field prevents a match. "NAME=" gives an empty text, which
    // the callers treat as no rename.
    if (entry.left(eq).compare(AField, Qt::CaseInsensitive) == 0) return entry.mid(eq + 1).trimmed();
  }
  return QString();
}

// Cuts at the first dot: "S.NAME" gives "NAME", "A.B.C" gives "B.C".
QString WithoutAlias(const QString& AField) {
  const qsizetype dot = AField.indexOf(u'.');
  return dot < 0 ? AField : AField.mid(dot + 1);
}

// One column of a read table, a line per row.
QStringList ColumnLines(TDbTable& ATable, int AColumn) {
  QStringList lines;
  lines.reserve(ATable.Count());
  // Each column walks the whole table, so the position is set back first. Afterwards the table's
  // current row is no longer the caller's.
  ATable.First();
  for (int r = 0; r < ATable.Count(); ++r) {
    // AColumn counts from 0, the table's field access from 1.
    lines << ATable.GetFieldCurRec(AColumn + 1);
    ATable.NextRow();
  }
  return lines;
}

}  // namespace

// ------------------------------------------------------------ publishing

bool TOOL_AddGridDataToVariables(TLigGrid* AGrid, const QString& APrefix, const QString& AOrder,
                                 const QString& ARenames, const QString& AGroup) {
  if (!AGrid) return false;
  // A blank order falls back to the grid's own, so the printout follows what the user sees.
  const QString order = AOrder.trimmed().isEmpty() ? AGrid->SQL_Order() : AOrder;
  TDbTable table(AGrid->SQL_Table, AGrid->SQL_Fields(), AGrid->SQL_KeyFields(), TOOL_GridSelectionWhere(AGrid), order);
  table.SetRowBuffer(500);
  table.SetSQLCountWhenRead(false);
  if (!table.ReadFromTable(QStringLiteral("Odczyt danych do wydruku..."))) return false;
  if (table.Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do wydruku"));
    return false;
  }
  TVariableCUBE& store = VariableCUBE();
  QSet<QString> used;
  for (int col = 0; col < table.FieldCount(); ++col) {
    const QString field = table.GetFieldName(col);
    // A rename is taken as it stands, without the prefix. Otherwise, with prefix "P_", S.NAME
    // becomes P_NAME and a later M.NAME, finding that taken, becomes P_M_NAME; if that is taken as
    // well, XP_M_NAME. The comparison ignores case.
    QString name = Renamed(ARenames, field);
    if (name.isEmpty()) {
      name = APrefix + WithoutAlias(field);
      if (used.contains(name.toUpper())) {
        name = APrefix + QString(field).replace(u'.', u'_');
        if (used.contains(name.toUpper())) name.prepend(u'X');
      }
    }
    used.insert(name.toUpper());
    store.AddVariableDBList(name, ColumnLines(table, col).join(QStringLiteral("\r\n")), AGroup);
    // The option is set by name, so the variable has to be added first.
    store.AlterVariable(name, dbloCutZeroTimeStr, QString());
  }
  return true;
}

void AddDBListsFromDBTable(TDbTable* ATable, const QString& AExcluded, const QString& AGroup,
                           const QString& ANullText, const QString& ARenames) {
  if (!ATable) {
    MsgError(QStringLiteral("(AddDBListsFromDBTable) DBTab = nil !!!"));
    return;
  }
  try {
    const QSet<QString> excluded = ListItems(AExcluded);
    QSet<QString> published;
    for (int col = 0; col < ATable->FieldCount(); ++col) {
      const QString field = ATable->GetFieldName(col);
      // Exclusion is tested twice, on the field as the table names it and on the name derived from
      // it: for S.NAME, either "S.NAME" or "NAME" in the list leaves the column out.
      if (excluded.contains(field.trimmed().toUpper())) continue;
      QString name = Renamed(ARenames, field);
      if (name.isEmpty()) name = WithoutAlias(field).trimmed();
      // Of two columns with the same name the first is kept and the later one skipped.
      if (name.isEmpty() || excluded.contains(name.toUpper()) || published.contains(name.toUpper())) continue;
      published.insert(name.toUpper());
      if (name.compare(QLatin1String("COUNT(*)"), Qt::CaseInsensitive) == 0) name = QStringLiteral("COUNT");
      else if (const qsizetype as = name.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive); as >= 0)
        name = name.mid(as + 4).trimmed();
      // One list row a table row, as the table holds it: a last empty value
      // and a value with line breaks keep the lists parallel.
      TStringList rows;
      for (QString& v : ColumnLines(*ATable, col))
        rows.Add(v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? ANullText : v);
      // A table without rows still publishes each variable, with a single empty line, so a
      // template finds the name.
      if (rows.Count() == 0) rows.Add(QString());
      VariableCUBE().AddVariableDBList(name, rows, AGroup, false);
    }
  } catch (const std::exception&) {
    // Columns added before the error stay in the store.
    MsgError(QStringLiteral("(AddDBListsFromDBTable) Błąd dodawania kolumn z tabeli do kontenera zmiennych."));
  }
}

// Works on the store it is given, not on the global one. Fields come from the record's comma list;
// blank names and excluded ones, tested with and without alias, are skipped.
void AddVariablesFromDBRecord(TVariableCUBE& AStore, const TDbRecord* ARecord, const QString& AExcluded,
                              const QString& AGroup) {
  if (!ARecord) {
    MsgError(QStringLiteral("(TVariableCUBE.AddVariablesFromDBRecord) DBRec = nil !!!"));
    return;
  }
  try {
    const QSet<QString> excluded = ListItems(AExcluded);
    const QString names = ARecord->SQLFieldsNames();
    if (names.isEmpty()) return;
    for (const QString& field : names.split(u',')) {
      if (excluded.contains(field.trimmed().toUpper())) continue;
      const QString name = WithoutAlias(field).trimmed();
      if (name.isEmpty() || excluded.contains(name.toUpper())) continue;
      // The value is looked up under the full field name, alias included; only the variable's name
      // is shortened.
      AStore.AddVariableString(name, ARecord->GetValue(field.trimmed()), AGroup);
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral(
        "(TVariableCUBE.AddVariablesFromDBRecord) Błąd dodawania kolumn z rekordu do kontenera zmiennych."));
  }
}

// ------------------------------------------------------------ printout log

void TOOL_WritePrintoutLog(const QString& APersonID, const QString& ADescription) {
  const TVariable* templ = VariableCUBE().FindVariable(QStringLiteral("TEMPL_ID"));
  TUpdateInsertSQL row;
  // Blank values are written as NULL, not as empty text; others are trimmed.
  const auto putOrNull = [&row](const QString& AField, const QString& AValue) {
    if (AValue.trimmed().isEmpty()) row.PutNull(AField);
    else row.Put(AField, AValue.trimmed());
  };
  putOrNull(QStringLiteral("STUD_ID"), APersonID);
  // Outside a template run the variable may be missing, and the row is then logged with a NULL
  // template.
  putOrNull(QStringLiteral("TEMPLATE_ID"), templ ? templ->sValue() : QString());
  row.Put(QStringLiteral("DESCRIPTION"), ADescription.left(500));
  row.Put(QStringLiteral("DATETIME"), QStringLiteral("NOW"));
  putOrNull(QStringLiteral("PUSER"), CurrentUser().sUserCode);
  row.Insert(QStringLiteral("G_PRINTOUT_LOG"), tfNoFooter, true);
}

// The engine reaches the log only through this hook, so it does not have to know the shell's
// function.
void InstallPrintoutLog() { PrintoutLogHook = TOOL_WritePrintoutLog; }
