#pragma once
// The calendar drop-down of the date picker: the month model (a 7 x 7 grid
// whose first row names the days from Monday, the others the days around
// the shown month), its key navigation, and the borderless window TDropDown
// that shows it for one picker and closes on deactivation.

#include <QDate>
#include <QString>

#include "Components/controls/LigControls.h"
#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Forms.h"

class TLigDatePicker;
class TLigEdit;
class TLigComboBox;
class TLigSpeedButton;
class TLigLabel;
class TAction;
class TActionList;

struct TCellDatum {
  QString Display;
  int DayNumber = -1;  // the day as a date number; -1 in the names row
  QDate Date;
};

class TCalendarModel {
public:
  TCalendarModel();
  QDate Date() const { return FDate; }
  // Dates before 1900-01-01 show 1900-01-01.
  void SetDate(const QDate& ADate);
  // PgUp/PgDn a year, Home/End a month (the day held to the month's
  // length), the arrows a day or a week. True when the key moved the date.
  bool HandleKey(Word AKey);
  const TCellDatum& Cell(int ACol, int ARow) const { return FCells[ARow][ACol]; }
  // A two-digit year: below 35 in this century, else in the last.
  static int ExpandYear(int AYear);
  // The header's date: a day past the month's end becomes its last day; an
  // impossible date gives today.
  static QDate HeaderDate(const QString& AYear, int AMonth, const QString& ADay);

private:
  void Fill();
  QDate FDate;
  int FFilledYear = 0, FFilledMonth = 0;
  TCellDatum FCells[7][7];
};

// Where the calendar of a picker opens: left at the control's screen left +
// CtX, top below the control, both moved so that 295 x 275 pixels fit.
TPoint CalendarDropDownPos(TPoint AControlScreenPos, int AControlHeight, int ACtX, int AScreenWidth,
                           int AScreenHeight);

class TDropDown : public TLigForm {
public:
  explicit TDropDown(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TDropDown"); }
  // Opens the calendar at the screen point for the picker, not modal.
  static TDropDown* GetDate(TLigDatePicker* AAssociate, int X, int Y, TDateTime AStartDate, bool AAllowNull);
  TCalendarModel& Model() { return FModel; }
  TLigDatePicker* Associate() const { return FAssociate; }
  // Shows a date and hands it to the picker at once.
  void ShowDate(const QDate& ADate);
  void ClearValue();
  // The header: year, month and day fields, the clear button.
  TLigEdit* eYear() const { return FYear; }
  TLigComboBox* Month() const { return FMonth; }
  TLigEdit* eDay() const { return FDay; }
  TLigSpeedButton* btnClearValue() const { return FClear; }
  TLigSpeedButton* btnClose() const { return FCloseBtn; }
  TLigLabel* labChooseDate() const { return FChooseDate; }
  // Closes the window; Esc runs it from anywhere in the window.
  TAction* acClose() const { return FacClose; }
  // The "today" line: "Dziś: " and the date as year, month name and day.
  static QString TodayText();
  // The names row is as high as the day-name font's text; the day rows
  // (and the "today" line under them) as the highest of the day fonts.
  int NameRowHeight() const;
  int RowHeight() const;
  TLigSpeedButton* btnYearDown() const { return FYearDown; }
  TLigSpeedButton* btnYearUp() const { return FYearUp; }
  TLigSpeedButton* btnDayDown() const { return FDayDown; }
  TLigSpeedButton* btnDayUp() const { return FDayUp; }
  TLigCustomFocusable* Calendar() const { return FGrid; }
  // The strip of five years around this year and the 2 x 6 month grid.
  TLigCustomFocusable* dgYear() const { return FYearStrip; }
  TLigCustomFocusable* dgMonth() const { return FMonthGrid; }
  // The year a strip cell stands for, and the month of a month grid cell
  // (column c, row r: 6c + r + 1).
  static int StripYear(int ACol) { return QDate::currentDate().year() - 2 + ACol; }
  static int GridMonth(int ACol, int ARow) { return 6 * ACol + ARow + 1; }
  void ChooseYear(int AYear);
  void ChooseMonth(int AMonth);
  // The spin buttons: the year (2008 when none) one less or more, the day
  // one less (not below 1) or more (not past the month's end).
  void StepYear(int ADelta);
  void StepDay(int ADelta);
  // The "today" line: a click shows today, a double click takes it and closes.
  void TodayClick();
  void TodayDblClick();
  // Takes the header's year, month and day.
  void ApplyHeader();
  // Leaving the year: two digits become a year of this or the last century.
  void YearExit();
  void Deactivate() override;

protected:
  void DoShow() override;

private:
  TCalendarModel FModel;
  TLigDatePicker* FAssociate = nullptr;
  bool FAllowNull = true;
  TLigCustomFocusable* FGrid = nullptr;
  TLigEdit* FYear = nullptr;
  TLigComboBox* FMonth = nullptr;
  TLigEdit* FDay = nullptr;
  TLigSpeedButton* FClear = nullptr;
  TLigSpeedButton* FCloseBtn = nullptr;
  TLigLabel* FChooseDate = nullptr;
  TActionList* FActionList = nullptr;
  TAction* FacClose = nullptr;
  TLigSpeedButton *FYearDown = nullptr, *FYearUp = nullptr, *FDayDown = nullptr, *FDayUp = nullptr;
  TLigCustomFocusable* FYearStrip = nullptr;
  TLigCustomFocusable* FMonthGrid = nullptr;
  bool SelfChange = false;
  void ShowHeader();
  // Lent by the picker.
  const TFont *DayNameFont = nullptr, *GrayDateFont = nullptr, *NormalDateFont = nullptr,
              *SelectedDateFont = nullptr;
  TColor FCalendarColor = clWindow, FFooterColor = clBtnFace, FTodayColor = clNavy;
  friend class TCalendarGrid;
  friend class TYearStrip;
  friend class TMonthGrid;
};
