#pragma once
// The charge plugins' model: the destination lists with which one row of a
// plugin's parameter table is limited to some students, the student data a
// plugin reads, the rows of the threshold tables, the prompt definitions of
// C_PLUGIN.MONIT_VALUES and the plugin function names.
//
// Numbers (amounts, thresholds, incomes, points, means) are exact decimals
// with four fractional digits (TChargeAmount), so a stored mean of 4.2 meets
// "at least 4.2" and conditions get them as SQL4 texts.

#include "foundation/utils/StudyVector.h"
#include "shell/tools/taTools_Charges.h"

#include <QString>
#include <QStringList>
#include <vector>

// What a plugin knows of the student it computes for. Data not read start
// at false and 0 (also for a student that is not found).
struct TStudentPluginData {
  TStudyVector StudentVector;
  int Semno = 0;
  TChargeAmount Income, RankPoints, StipPoints, MeanStip;
  bool Commuting = false;
  bool Application = false;
};

// One parameter row's destination lists: "all" or codes separated by ";".
class TCPluginDestItem {
public:
  virtual ~TCPluginDestItem() = default;

  QString Facs = QStringLiteral("all"), Mjrs = QStringLiteral("all"), Spcs = QStringLiteral("all"),
          Spzs = QStringLiteral("all"), Ssyss = QStringLiteral("all"), Styps = QStringLiteral("all"),
          Semnos = QStringLiteral("all");

  static QStringList SplitList(const QString& AField);
  // True for "all", else when AValue is one whole item of the list (letter
  // case ignored).
  static bool FiledContains(const QString& AField, const QString& AValue);
  // Semester, study type and study system.
  bool DefinitionMatch(const TStudentPluginData& AStudent) const;
  // The study vectors of the row; none when any of the four lists is "all".
  std::vector<TStudyVector> DestVectors() const;
  // Does the row's vector ASrc (-1 a level of "any") cover the student's ADest.
  static bool MajorMatch(const TStudyVector& ASrc, const TStudyVector& ADest);
  bool StudentDestMatch(const TStudentPluginData& AStudent) const;
};

// A row of a threshold table: its key, the value it is picked by and the
// value it gives (which columns fill them is the plugin's).
class TValueTresholdItem : public TCPluginDestItem {
public:
  int ID = 0;
  TChargeAmount Treshold, Amount;
};

// The destination columns as a plugin reads them, in the order of the item.
QString PluginDestinationFields();

// The plugin attached to a charge type.
class TChargePlugin {
public:
  explicit TChargePlugin(int AChargeID) : FChargeID(AChargeID) {}
  virtual ~TChargePlugin() = default;
  int ChargeID() const { return FChargeID; }
  // The parameter table of the charge type's plugin; empty when the type has
  // none (or the read failed).
  QString GetTableName() const;
  // The row's destination lists (AFields: the column names of ARow); a
  // missing or empty column counts as "all".
  static void Deserialize(const QStringList& AFields, const QStringList& ARow, TCPluginDestItem& AItem);

protected:
  int FChargeID = 0;
};

// ------------------------------------------------------------ definitions

// The function names of C_PLUGIN.FUNCTNO, 1..21 ("" outside).
QString PluginFunctionName(int AFunction);
// The items of a MONIT_VALUES text: trimmed, ";" "|" and line breaks split.
QStringList PluginParamItems(const QString& AValues);
// The prompt value type of an item: 1 date, 8 text, 5 integer, 7 number, 9
// yes/no; 0 without a type word at the fourth character or later.
int PluginParamType(const QString& AItem);
// The item's caption: its own text before the type word, at most 40 characters.
QString PluginParamCaption(const QString& AItem);
// Every line holds a type word at the fourth character or later; an empty
// line (or text) fails.
bool ValidPluginParamDefs(const QString& AValues);
// The description of a plugin's prompt as the configuration window shows it.
QString PluginParamsDescription(const QString& AMonitValues, const QString& AMonitDescr);

// The amount as the plugins give it: the currency decimals of the program's
// format, its decimal separator, halves to the even sub-unit.
QString PluginAmountText(TChargeAmount AAmount);
// The shortest number text (",", no trailing zeros).
QString PluginNumberText(TChargeAmount AValue);
