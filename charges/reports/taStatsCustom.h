#pragma once
// "Statystyki": the scholarships of the students chosen in the charges
// window counted in the rows the statistics office asks for (social,
// rector's and disability scholarships alone and together, full-time and
// part-time apart, with their amounts), shown in the statistics window.
// Reads data only.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Charges.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigGrid;
class TLigLabel;
class TLigRangeFilter;

enum TCustomStatType { cstNone = 0, cstStipendForGUS = 1 };

// The ten scholarship kinds in their order.
constexpr int GusKindCount = 10;
// Rows 01 to 12 of one group (index 0 unused, 1 stays empty).
struct TGusStatsRow {
  int Count = 0;
  TChargeAmount Amount;
};
struct TGusStats {
  std::array<TGusStatsRow, 13> FullTime, PartTime;
};

// Whether a study-system value means full-time study at the school.
bool GusFullTime(const QString& ASchoolName, const QString& ASsys);
// The row (3 to 9) of a student holding the kinds, 0 when none fits.
int GusPatternRow(const std::array<bool, GusKindCount>& AHeld);
// The counts over the students of the table and condition: the kinds'
// charge-type codes ("-1" for a kind not counted), the base condition of the
// charges. False (after the message) when a read failed: no figures then.
bool CountGusStats(const QString& ATable, const QString& AWhere, const std::array<QString, GusKindCount>& ACodes,
                   const QString& ACondition, const QString& ASchoolName, TGusStats& AStats);
// The description and the value lists of the statistics window ("|" joined).
QString GusStatsDescriptions();
QString GusStatsValues(const TGusStats& AStats);

class TfrmCustomStats : public TLigForm {
public:
  explicit TfrmCustomStats(TComponent* AOwner);
  ~TfrmCustomStats() override;
  QString ClassName() const override { return QStringLiteral("TfrmCustomStats"); }
  void AfterConstruction() override;

  void SetCustomStatType(TCustomStatType AType);
  // The kinds' codes and the charges' condition as the window chose them.
  std::array<QString, GusKindCount> Codes() const;
  QString Condition() const;
  // "&Oblicz": false when nothing was shown.
  bool Calculate();

  TLigGrid* Grid = nullptr;
  std::array<TLigCheckBox*, GusKindCount> Kinds{};
  std::array<TLigComboBox*, GusKindCount> KindTypes{};
  TLigLabel* labSelected = nullptr;
  TLigRangeFilter* rfDates = nullptr;
  TLigCheckBox* chbOnlyPayed = nullptr;
  TLigBitBtn *btnCalculate = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;

private:
  TCustomStatType FCustomStatType = cstNone;
};

// The window over the student grid and the date range, modal.
void ShowGusStatistics(TComponent* AOwner, TLigGrid* AGrid, bool ADatesFull, TDateTime AFrom, TDateTime ATo);
