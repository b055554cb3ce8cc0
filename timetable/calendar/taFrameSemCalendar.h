#pragma once
// The semester calendar frame: one semester as a grid of weeks (a row per
// week, a column per weekday) with each week's parity ("TP" even, "TN" odd)
// and ISO number, the public holidays, the free days, the days that count as
// another weekday or as a day of the other parity, and a sign on every day
// that has a class meeting. It reads and writes the semester's academic
// calendar, D_CALENDAR: one parity row (DOW 0, the first week's parity) and
// one row per teaching day with the weekday and parity it counts as.
//
// Day cells read: an optional "-" (free) or "x" (public holiday), the day of
// the month, then ":" and the weekday it counts as, then "/P" or "/N" when
// its parity differs from its week's ("14", "-14", "x15", "14:5", "14:5/N").
//
// Hosts embed it read-only with multiple selection: the class editor
// (sctUnit, the class's meetings), the teacher windows (sctTeacher, all the
// teacher's meetings; sctPlain, a date range read back through FirstDate and
// LastDate). A host that edits the calendar calls the editing operations.

#include <QString>
#include <functional>
#include <vector>

#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"

class TForm;
class TLigListBox;
class TLigStringGrid;
class TUnitDayManager;
class TLabel;

enum TDayType { dtWorking, dtFree, dtHoliday };
enum TSemCalendarType { sctPlain, sctUnit, sctTeacher };

using TOnParityChanged = std::function<void(TObject* Sender, bool AEven)>;

class TFrameSemCalendar : public TLigFrame {
public:
  explicit TFrameSemCalendar(TComponent* AOwner);
  ~TFrameSemCalendar() override;
  QString ClassName() const override { return QStringLiteral("TFrameSemCalendar"); }
  void AfterConstruction() override;

  // The defaults: first week even, not modified, not read-only, sctPlain.
  void DoCreate();
  void DoDestroy();

  TLigStringGrid* sgDays = nullptr;

  QString SemCode;
  bool ReadOnly = false;
  TSemCalendarType SemCalendarType = sctPlain;
  // The day colours the legend shows.
  static constexpr unsigned kWorkingDayColor = 0xD9F3D8, kFreeDayColor = 0xAAD5FF, kHolidayColor = 0xAEAEFF;
  TColor WorkingDayColor = TColor(kWorkingDayColor);
  TColor FreeDayColor = TColor(kFreeDayColor);
  TColor HolidayColor = TColor(kHolidayColor);
  // Receives "date (name)" of each holiday when set.
  TLigListBox* ListBoxHolidays = nullptr;
  TUnitDayManager* UnitDayManager = nullptr;
  TOnParityChanged OnParityChanged;
  TNotifyEvent OnUpdateControls;

  // The meeting box colour, which the hosts use for their legend.
  static constexpr unsigned kMeetingColor = 0xF0B9AA;

  bool FirstWeekParity() const { return FFirstWeekParity; }
  void SetFirstWeekParity(bool AValue);
  bool ForceSave() const { return FForceSave; }
  void SetForceSave(bool AValue);
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  bool SimpleMode() const { return FSimpleMode; }
  void SetSimpleMode(bool AValue);
  TDateTime SemBeg() const { return FSemBeg; }
  TDateTime SemEnd() const { return FSemEnd; }

  // Rebuilds the grid for SemCode and loads its stored calendar.
  void UpdateSemDates();
  // The parity and week-number columns from FirstWeekParity.
  void ApplyParity();
  // Marks the days on which the unit-day manager has a meeting.
  void UpdateUnitDays();
  // Decodes a day cell: the day number's text, its state, the weekday it
  // counts as and its parity (true even).
  QString SplitCell(int ACol, int ARow, TDayType& ADayType, int& ADOW, bool& AParity) const;
  bool GetRowParity(int ARow) const;
  void AddHD(TDateTime ADate, const QString& AHolidayName);
  bool FindDay(TDateTime ADate, int& ACol, int& ARow) const;
  bool IsDaySelected(TDateTime ADate) const;
  void SelectDateRange(TDateTime AFrom, TDateTime ATo, bool AClearSelection);
  TDateTime FirstDate() const;
  TDateTime LastDate() const;
  bool IsContinousRange() const;
  TDateTime CellDate(int ACol, int ARow) const;
  bool IsTermin(int ACol, int ARow) const;
  const std::vector<TDateTime>& Holidays() const { return FHolidays; }

  // Editing (ignored while ReadOnly).
  void ToggleDay(int ACol, int ARow);
  void ChangeDOW(int ANewDOW);
  void ChangeParity(bool ANewParity);
  void DeleteCalendar();
  // One transaction: the old rows go and the new ones come in together, or
  // the stored calendar stays; false after a failure (Modified stays).
  bool SaveCalendar();
  void HideHintForm();
  // The popup now shown (null when none) and its lines.
  TForm* HintForm() const { return FHintForm; }
  QString HintText() const { return FHintText; }

  void sgDaysDrawCell(int ACol, int ARow, const TRect& ARect, unsigned AState);
  void sgDaysMouseDown(int X, int Y);
  void sgDaysMouseMove(int X, int Y);
  void sgDaysDblClick();
  void sgDaysCanSelectCell(int ACol, int ARow, bool& ACanSelect);

private:
  void ShowHint(int ACol, int ARow);
  // The current day as the weekday ANewDOW (0 keeps it, -1 changes nothing) and the parity
  // ANewParity (1 even, 0 odd, -1 keeps it); free days are refused with the
  // warning (and, for a parity change, OnParityChanged with the day's own).
  bool ChangeCurrentDay(int ANewDOW, int ANewParity);
  bool IsHolidayDate(TDateTime ADate, QString* AName = nullptr) const;
  // The weekday's short Polish name, 1 Monday .. 7 Sunday.
  static QString ShortDayName(int ADOW);
  static std::vector<TFrameSemCalendar*>& LiveFrames();

  TDateTime FSemBeg, FSemEnd;
  TDateTime FEaster1, FEaster2, FCorpus1, FCorpus2;
  bool FFirstWeekParity = true;
  bool FModified = false;
  bool FForceSave = false;
  bool FSimpleMode = false;
  std::vector<std::vector<TDateTime>> FDates;  // [col][row]
  std::vector<std::vector<bool>> FIsTermin;
  std::vector<TDateTime> FHolidays;
  QString FHolidayName;
  TForm* FHintForm = nullptr;
  QString FHintText;
  int FHintRow = -1, FHintCol = -1;
  int FMouseX = 0, FMouseY = 0;
};

class TLigBitBtn;
class TLigGroupBox;
class TWinControl;
// The calendar's "Legenda" button (hint "Legenda kalendarza") at ALeft,
// ATop of AParent and, under it, the legend of its five kinds of days,
// hidden until the button shows it (the button toggles it). The legend's
// group box.
TLigGroupBox* AddCalendarLegend(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, int AWidth);
