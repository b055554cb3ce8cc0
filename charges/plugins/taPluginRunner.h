#pragma once
// The one entry through which every window computes a charge amount with a
// plugin: the plugin's row of C_PLUGIN, the prompt of its parameters (asked
// once per group operation and kept in LastPluginParams), and the table
// plugins: tuition, the factor table, the allowances by income, the health
// contribution, the disability degree and the quota scholarship; the
// threshold plugins are in DataModel.C.Plugin.BaseValueTreshold.

#include "shell/tools/taTools_Charges.h"

#include <QString>
#include <functional>
#include <optional>

// The values entered in the last prompt, each followed by "{#}"; "-" when
// the plugin asked nothing. Kept from one run to the next.
QString& LastPluginParams();

// The row of C_PLUGIN the runner reads.
struct TPluginRow {
  int ID = -1;
  int FunctionNumber = -1;
  QString Name, TableName, TableFields, MonitValues, MonitTitle, MonitDescr;
};
// Nothing when there is no such plugin (or the read failed).
std::optional<TPluginRow> LoadPluginRow(int APluginID);

// The prompt of the parameters: the values of the value frames each followed
// by "{#}", empty text when cancelled. Installed by the prompt window;
// tests may replace it.
using TPluginParamsPrompt = std::function<QString(const QString& AValues, const QString& ACaption,
                                                  const QString& AText, const QString& ADefaults)>;
inline TPluginParamsPrompt PluginParamsPromptHook;
QString ShowPluginParamsWindow(const QString& AValues, const QString& ACaption, const QString& AText,
                               const QString& ADefaults);

// Fills LastPluginParams; false stops the run.
bool AskPluginParams(const TPluginRow& APlugin, const QString& AFixedPart, const QString& ADefaults);
// The table name and the columns are set (else the error boxes).
bool CheckPluginTableConfig(const TPluginRow& APlugin);

// Runs the plugin: AIteration 0 asks the parameters, any other reuses the
// last ones. The amount text ("?" when not computed); true when computed.
bool TOOL_RunPlugin(int AIteration, int APluginID, int AChargeType, const QString& AFixedPart,
                    const QString& ADefaults, int ASemester, QString& AAmount);

// The functions (AParams: the parameter text they get).
bool PluginTuition(const QString& AParams, QString& AAmount);
bool PluginFactorTable(const QString& AParams, const QString& ATable, const QString& AFields, QString& AAmount);
// AFlag "DORM" (dormitory residents) or "SEMNO" (first semester only).
bool PluginIncomeAllowance(const QString& AParams, const QString& ATable, const QString& AFlag, QString& AAmount);
bool PluginDisability(const QString& AParams, const QString& ATable, QString& AAmount);
bool PluginInsurance(const QString& AYear, QString& AAmount);
bool PluginQuotaScholarship(const QString& AParams, int AChargeType, int ASemester, QString& AAmount);
// Function 15: the amount per hour of the failed courses of the chosen
// semesters (field 2: their codes, comma separated).
bool PluginRepeatedCourses(const QString& AParams, QString& AAmount);

// Whether a row of C_PLUG_KURSY_POWT covers the student: the semester,
// system and type lists "all" or holding the student's, and "all" in FACS
// or a position of the four parallel lists with his faculty and then, below
// it, 0 or his own at each level. A list item that is no whole number
// throws.
struct TRepeatedCoursesRow {
  QString Facs, Mjrs, Spcs, Spzs, Semnos, Ssyss, Styps;
};
bool RepeatedCoursesRowMatch(const TRepeatedCoursesRow& ARow, int AFac, int AMjr, int ASpc, int ASpz, int ASemno,
                             int ASsys, int AStyp);

// The quota of function 14: whether a student of study system ASystem is
// within the share of the best ten percent, from the counts of the group
// (g: with a mean of at least 4.2, t: all), and the number of the best of
// the own system that qualify (-1: every one with the mean). An empty
// system counts as exactly at its quota.
struct TQuota {
  bool All = false;
  int Limit = 0;
};
TQuota QuotaLimit(int ASystem, int AG1, int AT1, int AG2, int AT2);

// The plugin of the one charge type with INTEREST set; false (after the
// message) when there is none, more than one, or it has no plugin.
bool FindInterestPlugin(int& APluginID);

// The plugin seam of the charge editor, set to TOOL_RunPlugin.
void InstallChargePluginHooks();
