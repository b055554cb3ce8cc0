#pragma once
// Stored statistics (G_STATS): a row's 17 columns, its parameters and the
// caller's condition make the arguments of the statistics window. The
// parameter window and the statistics window belong to other parts of the
// program; they are reached through the two hooks below.

#include <QString>
#include <QStringList>
#include <functional>

// The columns of a G_STATS row in the order they are read.
enum TStatColumn {
  scTitle, scSqlTable, scSqlFields, scColNames, scDicNames, scColTitles, scColKey, scSqlWhere, scSqlOrder,
  scColSort, scSqlGroup, scParamDescr, scParamNames, scParamTypes, scParamDbTab, scParamDbShow, scParamDbRes,
  scColumnCount
};
QString StatColumnsSQL();

struct TStatisticsArgs {
  QString Title, From, Fields, GroupBy, ColSort, OrderBy, Where, ColKey, ColTitles, DicNames, ColNames;
};

// The parameter window: descriptions, names, types, defaults, pick-list
// tables, shown and result fields, their order; the shown texts and the
// result values, each joined by "||". False when the user cancelled.
using TPluginParamValuesHook = std::function<bool(
    const QString& ADescriptions, const QString& ANames, const QString& ATypes, const QString& ADefaults,
    const QString& ATables, const QString& AShowFields, const QString& AResultFields, const QString& AOrder,
    QString& AShown, QString& AResults)>;
extern TPluginParamValuesHook GetPluginParamValues;
// The statistics window.
using TShowStatisticsHook = std::function<void(const TStatisticsArgs& AArgs)>;
extern TShowStatisticsHook ShowStatistics;

class TControl;
class TPopupMenu;
// The menu filled with the stored statistics of the module (G_STATS rows of
// that MODULE, by name): tag the statistic's ID, caption its name, hint its
// title, after the items already in the menu, which stay. The button is
// enabled only when the menu has items; a blank module changes nothing, a
// failed read is reported and adds nothing.
void FillStatisticsMenu(TPopupMenu* AMenu, TControl* AButton, const QString& AModule);

// The caller's condition with a bare ID column given the table alias:
// "(ID" and " ID" become "(S.ID" and " S.ID", and the condition is
// upper-cased, both outside quoted literals only; unchanged when it names
// no ID or already names the alias's.
QString StatAliasCondition(const QString& ACondition, const QString& ATablePrefix);

// The window's arguments from a row's columns ("NULL" already empty), the
// parameters' shown texts and result values, the caller's condition, the
// semester and the alias. A quote in a text parameter (STRING, MEMO) is
// doubled where it lands in SQL.
TStatisticsArgs BuildStatisticsArgs(QStringList AColumns, const QStringList& AShown, const QStringList& AResults,
                                    const QString& AAdditionalWhere, const QString& ASem,
                                    const QString& ATablePrefix);

// Reads the statistic, asks for its parameters and opens the window; a
// missing statistic, a failed read or a cancelled parameter window opens
// nothing.
void ExecuteStat(const QString& AID, const QString& AAdditionalWhere, const QString& ASem,
                 const QString& ATablePrefix);
