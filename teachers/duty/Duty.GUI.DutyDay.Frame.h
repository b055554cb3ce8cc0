#pragma once
// The class-term list: the dated meetings of the units (from the unit-day
// manager, which expands the weekly terms over the calendar) with their
// absences and substitutions, filtered by teachers, dates, units, courses,
// absence reasons and the units' owner, in four modes. The grid sends no SQL:
// the frame answers its row requests from the manager's list. A double click
// opens the term's modification card.

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "middletier/Gateway.D.UnitDay.h"

class TAction;
class TActionList;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TLigRangeFilter;

// The pick lists the filters open (multiple choice): the text to show and
// the codes joined by ","; false when nothing was chosen; and the single
// choice of a substitute's code on the modification card. Set to the
// teacher, unit and course pick lists when the window kind is registered.
struct TDutyDayPicks {
  std::function<bool(QString& AText, QString& AKeys)> Teachers, Units, Courses;
  std::function<bool(QString& ACode)> Substitute;
};
TDutyDayPicks& DutyDayPicks();

class TframeDutyDay : public TLigFrame {
public:
  explicit TframeDutyDay(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeDutyDay"); }
  void AfterConstruction() override;

  void DoCreate();
  // Fills the dictionary filters; mode "Terminy ze zmianami".
  void ReloadConfig() override;
  // The filter from the controls, then a refresh.
  void PrepareFilter();
  void ClearFilters();
  // The card of the current row; a refresh when it saved.
  void OpenCurrentTerm();
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  bool IsShortCut(Word AKey, TShiftState AShift);

  const TUnitDayFilter& Filter() const { return FFilter; }
  TUnitDayManager& Manager() { return *FManager; }
  // The term of a key (TUnitDay::BuildKey), null when not listed.
  TUnitDay* Term(const QString& AKey) const { return FTerms.value(AKey); }
  int TermCount() const { return int(FTerms.size()); }
  // The error panel's text, empty while it is hidden.
  QString ErrorText() const;

  TLigGrid* gDutyDays = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pBasic = nullptr, *pError = nullptr, *pNavigator = nullptr;
  TLigAdvPages* pcFilters = nullptr;
  TLigAdvPage* tsBasic = nullptr;
  TLigLabel* lError = nullptr;
  TLigPickFilter *pfTeachers = nullptr, *pfUnits = nullptr, *pfCourses = nullptr;
  TLigRangeFilter* rfDate = nullptr;
  TLigBitBtn *btnToday = nullptr, *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnClose = nullptr;
  TLigComboBox* cbMode = nullptr;
  TLigFilter *lfReason = nullptr, *lfUniversity = nullptr, *lfFaculty = nullptr, *lfInstitute = nullptr;
  TLigGroupBox* gbOwner = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acToggleFilters = nullptr;

private:
  void ReadTerms(TLigGrid* AGrid, int& ACount, bool& AEnded);
  void ShowError(const QString& AText);

  std::unique_ptr<TUnitDayManager> FManager;
  TUnitDayFilter FFilter;
  QHash<QString, TUnitDay*> FTerms;  // the manager's terms by key
  bool FFilterModified = false;
};
