#pragma once
// The list of accounting posting reports (kind 38): number and year, the
// period, the day of generation and the lock; the current report's count
// and sums of its positions; printing, a search by "number / year", a
// filter by the day of generation, and deleting reports with their
// positions in one transaction (their statements keep their report and
// lock).

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"

class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigRangeFilter;

constexpr int PKListFormKind = 38;

// The reports under AWhere (a condition on C_PK_MAIN's ID) and their
// positions, deleted together; false (after the message) when nothing was.
bool DeletePKReports(const QString& AWhere);

// The search text "7 / 2015" as the values of the first sort scheme's keys
// (year, number); a text without "/" is the year alone.
QStringList PKSearchValues(const QString& AText);

class TfrmChrgPKList : public TLigForm {
public:
  TfrmChrgPKList(TComponent* AOwner, TFormStyle AStyle);
  QString ClassName() const override { return QStringLiteral("TfrmChrgPKList"); }
  void AfterConstruction() override;
  void DoShow() override;

  void LigNavButtonClick(TLigNavBtn AButton);
  void ShowDetails();
  void ApplyFilter();
  void Search();
  void DeleteCurrent();
  void PrintCurrent();

  TLigPanel *pFilter = nullptr, *pSearch = nullptr, *pDetails = nullptr, *pBottom = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClose = nullptr;
  TLigEdit* eSearch = nullptr;
  TLigLabel *lCount = nullptr, *lAmount = nullptr;
  TLigGrid* ogPKReports = nullptr;
  TLigNav* LigNav = nullptr;
  TActionList* ActionList = nullptr;
};

void RegisterPKListWindow();
