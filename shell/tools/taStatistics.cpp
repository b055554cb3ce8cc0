/*
 * Runs the statistics stored in G_STATS and lists them in a module's menu. ExecuteStat reads one
 * definition, asks for its parameters through one hook, has BuildStatisticsArgs fill in the values
 * and merge the grid's condition, and hands the result to the other hook for display. A definition
 * travels as a list of texts indexed by the sc constants, so the column order is shared by the
 * query and everything that reads its reply. FillStatisticsMenu works separately and only reads
 * names and titles.
 */
#include "shell/tools/taStatistics.h"

#include "foundation/text/LibStrings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "shell/tools/taSelectRows.h"

// ExecuteStat checks both hooks before calling them: without this one a statistic with parameters
// does not run, and without the next nothing is shown.
TPluginParamValuesHook GetPluginParamValues;
TShowStatisticsHook ShowStatistics;

namespace {

// The order must match the sc constants, because the reply is read by position. A name left out
// would not fail to compile; it would leave a null pointer at the end.
const char* const kColumns[scColumnCount] = {
    "TITLE",    "SQL_TABLE", "SQL_FIELDS", "COL_NAMES",   "DIC_NAMES",   "COL_TITLES",   "COL_KEY",
    "SQL_WHERE", "SQL_ORDER", "COL_SORT",  "SQL_GROUP",   "PARAM_DESCR", "PARAM_NAMES",  "PARAM_TYPES",
    "PARAM_DB_TAB", "PARAM_DB_SHOW", "PARAM_DB_RES"};

// The columns whose text becomes part of the query; only in these does BuildStatisticsArgs double
// the quotes of a text value.
bool IsSqlColumn(int AColumn) {
  return AColumn == scSqlTable || AColumn == scSqlFields || AColumn == scSqlWhere || AColumn == scSqlOrder ||
         AColumn == scSqlGroup;
}

bool IsTextType(const QString& AType) {
  const QString t = AType.trimmed().toUpper();
  return t == QLatin1String("STRING") || t == QLatin1String("MEMO");
}

// Applies AChange to the stretches of AText outside '...' literals.
template <class F>
QString OutsideLiterals(const QString& AText, F AChange) {
  // Walks from literal to literal, passing the text between them to AChange and copying the
  // literals unchanged, so a value such as 'id' is never altered.
  QString out;
  qsizetype pos = 0;
  while (pos < AText.size()) {
    const qsizetype open = AText.indexOf(u'\'', pos);
    if (open < 0) {
      out += AChange(AText.mid(pos));
      break;
    }
    out += AChange(AText.mid(pos, open - pos));
    // A literal ends at the next quote not doubled.
    qsizetype close = open + 1;
    // A doubled quote belongs to the literal: 'a''b' is skipped as one piece, not as two.
    while (true) {
      close = AText.indexOf(u'\'', close);
      if (close < 0 || close + 1 >= AText.size() || AText[close + 1] != u'\'') break;
      close += 2;
    }
    // A literal that is never closed runs to the end of the text and is copied as it stands.
    if (close < 0) {
      out += AText.mid(open);
      break;
    }
    out += AText.mid(open, close - open + 1);
    pos = close + 1;
  }
  return out;
}

}  // namespace

QString StatColumnsSQL() {
  QStringList names;
  for (const char* c : kColumns) names << QLatin1String(c);
  return names.join(QStringLiteral(", "));
}

// Puts the table's alias before the ID column so that it stays unambiguous in a join. Names are
// matched in upper case and outside literals only. With prefix S, "(id=5) and id>2" becomes
// "(S.ID=5) AND S.ID>2".
QString StatAliasCondition(const QString& ACondition, const QString& ATablePrefix) {
  const QString bare = OutsideLiterals(ACondition, [](const QString& S) { return UpperCasePL(S); });
  QString code;  // the condition without its literals
  OutsideLiterals(bare, [&code](const QString& S) {
    // The blank stands where a literal was, so the pieces on either side cannot run together into
    // a false "ID".
    code += S + u' ';
    return S;
  });
  const QString aliased = ATablePrefix.toUpper() + QStringLiteral(".ID");
  // With no ID, or with one already aliased, the caller's text goes back untouched, in its
  // original case.
  if (!code.contains(QLatin1String("ID")) || code.contains(aliased)) return ACondition;
  return OutsideLiterals(bare, [&ATablePrefix](QString S) {
    S.replace(QStringLiteral("(ID"), QStringLiteral("(") + ATablePrefix + QStringLiteral(".ID"));
    S.replace(QStringLiteral(" ID"), QStringLiteral(" ") + ATablePrefix + QStringLiteral(".ID"));
    return S;
  });
}

TStatisticsArgs BuildStatisticsArgs(QStringList AColumns, const QStringList& AShown, const QStringList& AResults,
                                    const QString& AAdditionalWhere, const QString& ASem,
                                    const QString& ATablePrefix) {
  while (AColumns.size() < scColumnCount) AColumns << QString();
  // Types, shown texts and results belong together by position; value(n) gives an empty text where
  // one list is shorter.
  const QStringList types = AColumns[scParamTypes].split(QStringLiteral("||"));
  for (int n = 0; n < AResults.size(); ++n) {
    // Placeholders count from 1 while the lists count from 0. The closing % keeps %SHOW_1% from
    // matching inside %SHOW_10%.
    const QString show = QStringLiteral("%SHOW_%1%").arg(n + 1);
    const QString res = QStringLiteral("%RES_%1%").arg(n + 1);
    const bool text = IsTextType(types.value(n));
    for (int c = 0; c < scColumnCount; ++c) {
      const bool quote = text && IsSqlColumn(c);
      // The value A'B goes into SQL_WHERE as A''B, so it stays inside its literal, but into TITLE
      // unchanged, where it is only read.
      const auto value = [quote](const QString& V) { return quote ? QString(V).replace(u'\'', QStringLiteral("''")) : V; };
      AColumns[c].replace(show, value(AShown.value(n)), Qt::CaseInsensitive);
      AColumns[c].replace(res, value(AResults.value(n)), Qt::CaseInsensitive);
    }
  }
  const QString condition = StatAliasCondition(AAdditionalWhere, ATablePrefix);
  const QString own = AColumns[scSqlWhere];
  QString where;
  // The statistic's own condition and the grid's are joined in brackets, so an OR in either keeps
  // its meaning: A=1 and B=2 give (A=1) AND (B=2). The marker <NO_GRID_FILTER> leaves the grid's
  // condition out.
  if (own.isEmpty()) where = condition;
  else if (own.contains(QLatin1String("<NO_GRID_FILTER>"), Qt::CaseInsensitive))
    where = QString(own).remove(QStringLiteral("<NO_GRID_FILTER>"), Qt::CaseInsensitive);
  else if (!condition.isEmpty()) where = QStringLiteral("(") + own + QStringLiteral(") AND (") + condition + u')';
  else where = own;

  QString from = AColumns[scSqlTable];
  // A text with a JOIN is taken as it is; a plain table gets the alias the condition uses. This
  // must precede the test below, which finds E_STUDENTS only with its alias S.
  if (!from.toUpper().contains(QLatin1String("JOIN"))) from += u' ' + ATablePrefix;
  // A condition on SEM. needs the semester table, so it is joined for the semester ASem unless the
  // text already has it. The LEFT JOIN keeps students without a row for that semester.
  if (condition.contains(QLatin1String("SEM."), Qt::CaseInsensitive) &&
      from.contains(QLatin1String("E_STUDENTS S"), Qt::CaseInsensitive) &&
      !from.contains(QLatin1String("D_STDSEM"), Qt::CaseInsensitive)) {
    QString sem = ASem;
    from.replace(QStringLiteral("E_STUDENTS S"),
                 QStringLiteral("E_STUDENTS S LEFT JOIN D_STDSEM SEM on (S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and "
                                "S.DEGNO=SEM.DEGNO and SEM.SEM='") +
                     sem.replace(u'\'', QStringLiteral("''")) + QStringLiteral("')"),
                 Qt::CaseInsensitive);
  }
  TStatisticsArgs a;
  a.Title = AColumns[scTitle];
  a.From = from;
  a.Fields = AColumns[scSqlFields];
  a.GroupBy = AColumns[scSqlGroup];
  a.ColSort = AColumns[scColSort];
  a.OrderBy = AColumns[scSqlOrder];
  a.Where = where;
  a.ColKey = AColumns[scColKey];
  a.ColTitles = AColumns[scColTitles];
  a.DicNames = AColumns[scDicNames];
  a.ColNames = AColumns[scColNames];
  return a;
}

// Ends without showing anything when the query fails, no row has the ID, or the parameter hook
// returns false.
void ExecuteStat(const QString& AID, const QString& AAdditionalWhere, const QString& ASem,
                 const QString& ATablePrefix) {
  TRows rows;
  const QString id = QString(AID).replace(u'\'', QStringLiteral("''"));
  if (!TOOL_SelectRows(QStringLiteral("ID02220017"), StatColumnsSQL(), QStringLiteral("G_STATS"),
                       QStringLiteral("ID = '%1'").arg(id), QString(), rows) ||
      rows.isEmpty())
    return;
  // Only the first row counts. Empty trailing fields may be missing from it, so the list is padded
  // before it is indexed.
  QStringList columns = rows.first();
  for (QString& c : columns)
    if (c.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) c.clear();
  while (columns.size() < scColumnCount) columns << QString();
  QStringList shown, results;
  // Without parameter types nothing is asked, and the empty result list means no placeholder is
  // replaced.
  if (!columns[scParamTypes].isEmpty()) {
    if (!GetPluginParamValues) return;
    QString shownText, resultText;
    if (!GetPluginParamValues(columns[scParamDescr], columns[scParamNames], columns[scParamTypes],
                              columns[scParamDbRes], columns[scParamDbTab], columns[scParamDbShow],
                              columns[scParamDbRes], columns[scParamDbRes], shownText, resultText))
      return;
    shown = shownText.split(QStringLiteral("||"));
    results = resultText.split(QStringLiteral("||"));
  }
  const TStatisticsArgs args = BuildStatisticsArgs(columns, shown, results, AAdditionalWhere, ASem, ATablePrefix);
  if (ShowStatistics) ShowStatistics(args);
}

void FillStatisticsMenu(TPopupMenu* AMenu, TControl* AButton, const QString& AModule) {
  // The stored statistics go after the items the caller put in the menu
  // itself, which stay.
  if (!AMenu || AModule.trimmed().isEmpty()) return;
  // Set before the query, so if that fails the button still matches the items the caller put in.
  if (AButton) AButton->SetEnabled(AMenu->Items()->Count() > 0);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01770001"), QStringLiteral("ID, NAME, TITLE"), QStringLiteral("G_STATS"),
                       QStringLiteral("MODULE = '%1'").arg(QString(AModule).replace(u'\'', QStringLiteral("''"))),
                       QStringLiteral("NAME"), rows))
    return;
  // Items are only appended, so a second call for the same menu adds them again.
  for (const QStringList& r : rows) {
    auto* item = Make<TMenuItem>(AMenu);
    // Carries the statistic's ID; a text that is no whole number gives 0.
    item->Tag = r.value(0).trimmed().toInt();
    item->SetCaption(r.value(1).trimmed());
    // The parameters' placeholders of the title stand for the user's choice.
    QString hint = r.value(2).trimmed();
    // Fills the first three placeholders, so "A %SHOW_1%" shows as "A <wybrany typ>".
    for (int n = 1; n <= 3; ++n)
      hint.replace(QStringLiteral("%SHOW_%1%").arg(n), QStringLiteral("<wybrany typ>"), Qt::CaseInsensitive);
    item->Hint = hint;
    AMenu->Items()->Add(item);
    if (AButton) AButton->SetEnabled(true);
  }
}
