#pragma once
// The class editor's pages of teachers and meetings. Every change is
// written at once (each grid post is its own statement or transaction),
// apart from the class record's "&Zapisz", and sets the editor's
// RelationsChanged. The teacher "Wpisany do indeksu" is the one whose code
// and degree go into the class's students' entries; a class keeps exactly
// one while it has teachers. The calendar page waits for the planner's
// calendar frame and stays hidden until then.

#include <QString>
#include <functional>

#include "platform/ui/Classes.h"
#include "foundation/sql/QueryOptions.h"

class TfrmDidUnitsAE;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;

// One teacher row of the teachers grid, in the grid's field order: TCH_CD,
// HR, CX, ID, SEM, UTS_CD, MAIN, TEACHES, NAME, FORENAME, DEGREE.
struct TUnitTeacherGridRow {
  QString Code;
  double Hour = 0;
  int Cx = 0, Id = 0, Sem = 0;
  QString UnitCode;
  bool Main = false, Teaches = false;
  QString Name, Forename;
  int Degree = 0;
  // From one row's text ("{#}" after each field): numbers with either
  // decimal separator, booleans from the dialect characters, unreadable
  // numbers as 0.
  static TUnitTeacherGridRow Create(const QString& ARow);
  // Each field followed by "{#}", the hours with ".", the booleans as the
  // dialect's characters.
  QString SerializeToGrid() const;
};

// The meetings' parity keys: weekly ones keep a weekday; "5" (chosen
// dates) takes a date unless the weekday is still to be fixed ("8").
struct TParityState {
  bool DayEnabled, DateEnabled;
};
TParityState ParityRules(const QString& AParity, const QString& ADow);
// A meeting's time of day in the one form it is stored and compared in,
// "HH:MM" ("9:45" and "09:45" both give "09:45"); empty for a text that is
// no time of day ("10:99", "25:00", "9:5", "abc").
QString MeetingTimeText(const QString& AText);
// "HH:MM" ninety minutes after AFrom ("7:30" gives "09:00"); empty for a
// text that is no time.
QString NinetyMinutesAfter(const QString& AFrom);

// The meeting the place pick list plans for: the class's semester and the
// meeting's parity, weekday, date and times as its controls hold them.
struct TPlacePickTerm {
  QString Semester, Parity, Dow, Date, From, To;
};
// The meetings page's place pick list: true with the chosen room as
// "building/room", false when cancelled. The planner installs it; while it
// is unset the pick button stays disabled.
std::function<bool(const TPlacePickTerm&, QString&)>& UnitPlacePickHook();
// "Wpis wg kalendarza": the class's dated meetings picked on a month
// calendar (semester, stored unit code); true after a save. The planner
// installs it; while it is unset the button stays disabled.
std::function<bool(const QString& ASem, const QString& AUnitCode)>& UnitCalendarWindowHook();

class TUnitEditorPages : public TComponent {
public:
  explicit TUnitEditorPages(TComponent* AOwner) : TComponent(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TUnitEditorPages"); }
  // The editor's pages, or none before they are built.
  static TUnitEditorPages* Of(const TfrmDidUnitsAE& AEditor);

  void Build(TfrmDidUnitsAE& AEditor);
  void Load();
  void ApplyEditRight(bool AEditRight);

  // ---- teachers
  void ReadTeacherRows(int& AReturned, bool& AEndOfList, int ALimit, TQueryOptions AOptions, const QString& AStartCondition);
  void TeacherRowToControls();
  void TeacherStateChange();
  void TeacherCodeEntered();
  void PickTeacher();
  bool ValidateMainTeacher();
  // The first row that is the main teacher: its ID, code and name; false
  // when none is.
  bool GetMainTeacher(int& AID, QString& ACode, QString& AName, int* ADegree = nullptr);
  bool ValidateTeacher();
  bool UpdateCourseTeacher(const QString& ACode, const QString& ADegree);
  QString InsertTeacher();
  void UpdateTeacher();
  void DeleteTeacher();
  void SyncTeacherHours();
  // ---- meetings
  void MeetingRowToControls();
  void MeetingStateChange();
  void ApplyParityRules();
  bool ValidateMeeting();
  QString InsertMeeting();
  void UpdateMeeting();
  void DeleteMeeting();
  void AddMeetingCopy();
  void PlusNinety();

  TfrmDidUnitsAE* Editor = nullptr;
  TLigGrid* gTeachers = nullptr;
  TLigNav* navTeachers = nullptr;
  TLigPanel* pTeacher = nullptr;
  TLigEdit *eTeacher = nullptr, *eHours = nullptr;
  TLigBitBtn* btnTeacher = nullptr;
  TLigLabel* lTeacherName = nullptr;
  TLigComboBox* ocbCx = nullptr;
  TLigCheckBox *chbTeaches = nullptr, *chbMain = nullptr;

  TLigGrid* gDays = nullptr;
  TLigNav* navDays = nullptr;
  TLigPanel* pDay = nullptr;
  TLigEdit *eIdx = nullptr, *ePlace = nullptr, *eRem = nullptr, *eFrom = nullptr, *eTo = nullptr;
  TLigBitBtn *btnPlace = nullptr, *btn90 = nullptr, *btnCopyDay = nullptr, *btnByCalendar = nullptr;
  TLigComboBox *ocbParity = nullptr, *ocbDow = nullptr;
  TLigDatePicker* dpDate = nullptr;

private:
  bool DeleteGranted() const;
  QString UnitSem() const;
  QString UnitCode() const;
  bool TeacherCodeExists(const QString& ACode);
  bool WriteTeacher(bool AInsert, int AID, QString& ANewID);
  bool PlaceAccepted();
  // The place pick list for the meeting being edited; its choice goes into
  // "Miejsce :" and is checked there.
  void PickPlace();
  void PutMeeting(class TUpdateInsertSQL& AValues, bool AInsert);
  bool FPainting = false;
  bool FTeacherPicked = false;
};

// Builds the pages into every class editor (UnitEditorPageHooks).
void InstallUnitEditorPages();
