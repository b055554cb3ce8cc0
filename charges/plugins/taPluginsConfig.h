#pragma once
// The configuration of the charge plugins: the window that lists the
// plugins of C_PLUGIN and edits the parameter table of the one chosen, with
// editors built from the plugin's column definitions (at most three; the
// columns past the third are edited in the grid's cells) and, for plugins
// whose rows are limited to some students, the destination filters.
//
//   ShowPluginsConfig(7, owner);   // modal, plugin 7 chosen first

#include "Components/controls/LigForm.h"
#include "foundation/utils/StudyVector.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TControl;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;

// One value column of a plugin's parameter table.
struct TPluginField {
  TControl* Component = nullptr;  // its editor (TLigEdit or TLigComboBox), none past the third
  QString Name, Title, Description;
  QString DataType;  // "DATE", "FLOAT", "FLOAT+", "DIC" or other (text)
  QString DicName;   // the generic dictionary of a "DIC" column
};

// The placement of an editor: top, left, width, the width and left edge of
// its input part.
struct TComponentData {
  const char* Name;
  int Top, Left, Width, CtWidth, Ctx;
};
using TComponentPlacement = std::vector<TComponentData>;
const TComponentPlacement& PluginEditorPlacement();

// A definition list of C_PLUGIN: "|" read as ";", split at ";".
QStringList PluginDefinitionList(const QString& AText);
// The columns of a plugin from its five definition lists (the dictionaries
// only when they are as many as the columns).
std::vector<TPluginField> PluginFields(const QString& AFields, const QString& ATitles, const QString& ADescrs,
                                       const QString& ATypes, const QString& ADics);
// A column or table name of C_PLUGIN that may stand in a statement: letters,
// digits and "_", starting with a letter.
bool PluginIdentifier(const QString& AName);
// The SQL of an editor's text for its column: a date as a quoted day, a
// number with "." (empty: 0), a dictionary code as a number, other text
// quoted. Nothing (with AError) for a text that is no date or number, a
// negative "FLOAT+", or a code that is no whole number.
std::optional<QString> PluginFieldSQL(const TPluginField& AField, const QString& AText, QString& AError);
// The text an edit shows for a stored value: a date as "yyyy-mm-dd", a
// number with "." (empty: "0").
QString PluginFieldShown(const TPluginField& AField, const QString& AStored);

// The destination columns of a row as they are written: the ticked study
// vectors, in order, as the four parallel lists, the ticked semester,
// degree and system codes; an empty list is "all".
struct TPluginDestinations {
  QString Facs, Mjrs, Spcs, Spzs, Semnos, Styps, Ssyss, Commuting;
};
TPluginDestinations PluginDestinations(const std::vector<TStudyVector>& AMajors, const QStringList& ASemnos,
                                       const QStringList& AStyps, const QStringList& ASsyss,
                                       const QString& ACommuting);

class TChargePluginConfigFrame : public TLigFrame {
public:
  explicit TChargePluginConfigFrame(TComponent* AOwner);
  ~TChargePluginConfigFrame() override;
  QString ClassName() const override { return QStringLiteral("TChargePluginConfigFrame"); }
  void AfterConstruction() override;

  void DoCreate(int APluginID);
  void ReloadConfig() override;
  void DoDestroy();
  // The plugin's row made current, its table shown; false when it is not
  // among the rows read.
  bool ShowPlugin(int AID);

  // The current plugin's row of C_PLUGIN.
  int PluginID();
  bool HasDestination();
  QString TableName();
  void BuildFieldEditors();
  void ShowParamsDescription();
  void LoadDestinations();
  // The statement's values of the current row; false (after the message)
  // when a value is refused.
  bool BuildWriteSQL(class TUpdateInsertSQL& AValues);

  void ogPluginsCurrentRowChange();
  void ogConfigCurrentRowChange();
  void ogConfigGridStateChange();
  QString ogConfigSQLInsert();
  void ogConfigSQLUpdate(const QString& AWhere);
  void ogConfigSQLDelete();
  void ofMajorsModifiedChanged();

  TLigPanel *pLeft = nullptr, *pRight = nullptr, *pControl = nullptr;
  TLigLabel *lPlugins = nullptr, *lConfig = nullptr, *lParams = nullptr, *lFieldsDescr = nullptr;
  TLigGrid *ogPlugins = nullptr, *ogConfig = nullptr;
  TLigNav *LigNavPlugins = nullptr, *LigNavConfig = nullptr;
  TLigMemo *mParams = nullptr, *mFieldsDescr = nullptr;
  TLigFilter *ofMajors = nullptr, *ofSemester = nullptr, *ofSystem = nullptr, *ofDegree = nullptr;
  TLigComboBox* ocbCommuting = nullptr;
  std::vector<TPluginField> pluginFields;
  int InitialPlugID = 0;

private:
  void FreeEditors();
  void EnableEditors(bool AOn);
  std::vector<TControl*> DestinationControls() const;
  // The study vectors of ofMajors's entries, by position.
  std::vector<TStudyVector> FMajorVectors;
  bool FDestroying = false, FLoading = false;
  int FPendingPlugID = 0;
};

class TfrmPluginsConfig : public TLigForm {
public:
  explicit TfrmPluginsConfig(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmPluginsConfig"); }
  void AfterConstruction() override;
  void DoShow() override;
  void BeforeDestruction() override;

  TChargePluginConfigFrame* ChargePluginConfigFrame = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigBitBtn* btnClose = nullptr;
  int InitialPlugID = 0;
};

// The window modally, the plugin APluginID chosen first (0: none).
void ShowPluginsConfig(int APluginID, TComponent* AOwner);
// Its entry in the main menu and the charge editor's button.
void RegisterPluginsConfigWindow();
