#pragma once
// The statistics window ("Statystyki"): one statistic as a table, computed
// by the caller (simple mode: descriptions and values) or read by the grid
// from its SQL parts (a stored statistic of G_STATS or a fixed one), with
// its print. Its entries live in the namespace of the unit: the shell's
// statistics hook of the same name is installed to call them.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;

class TfrmStatistics : public TLigForm {
public:
  explicit TfrmStatistics(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmStatistics"); }
  void AfterConstruction() override;
  // Prepares the grid from the texts below (both modes).
  void FormShow();
  void Print();

  QString StatName, Table, Fields, ColNames, FieldsTitles, KeyFields, Where, Sort, SortColNames, GroupBy, DicNames,
      Names, Values;
  QStringList slTitles, slWidths;
  // The column titles of the simple mode.
  QString SimpleNameTitle = QStringLiteral("Opis"), SimpleCountTitle = QStringLiteral("Ilość");
  TLigPanel* pHeader = nullptr;
  TLigLabel* labStatName = nullptr;
  TLigGrid* ogStat = nullptr;
  TLigNav* LigNav = nullptr;
  TLigBitBtn* btnClose = nullptr;
};

namespace taStatistics {

// The window in paged (SQL) mode with the eleven texts, shown modally and
// freed; nothing with an empty title.
void ShowStatistics(const QString& ATitle, const QString& ATable, const QString& AFields, const QString& AColNames,
                    const QString& ADicNames, const QString& AFieldsTitles, const QString& AKeyFields,
                    const QString& AWhere, const QString& ASort, const QString& ASortColNames,
                    const QString& AGroupBy);
// The window in simple mode: names and values separated by "|" or line
// breaks; nothing with an empty title. The column titles, when given,
// stand for "Opis" and "Ilość".
void ShowSimpleStatistics(const QString& ATitle, const QString& ANames, const QString& AValues,
                          const QString& ANameTitle = QString(), const QString& ACountTitle = QString());
// The same under the name the registrations list calls.
inline void ShowStatisticsList(const QString& ATitle, const QString& ANames, const QString& AValues) {
  ShowSimpleStatistics(ATitle, ANames, AValues);
}

// The simple lists split at "|" and line breaks; the shorter padded with
// "?" (AUnequal tells that it was).
void SplitSimpleLists(const QString& ANames, const QString& AValues, QStringList& ANamesOut, QStringList& AValuesOut,
                      bool& AUnequal);
// The printed sum of each of AColumns columns: the sum of its cells while
// every one is an integer, else empty.
QStringList ColumnSums(const std::vector<QStringList>& ARows, int AColumns);

// A window the test hooks see before it runs modally; null in the program.
inline std::function<void(TfrmStatistics*)> BeforeShowHook;

}  // namespace taStatistics

// Installs the entries into the shell's statistics hook; taken back by
// RemoveStatisticsHook.
void InstallStatisticsHook();
void RemoveStatisticsHook();
// The main menu's fixed recruitment statistic by year of birth.
void ShowCandidatesByBirthYear();
