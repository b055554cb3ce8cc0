#pragma once
// The class editor: one class of a semester (D_UNITS) with its course,
// form, owner, limits, destinations and marks-entry dates. "&Zapisz" writes,
// in one transaction, a typed-over code first ("07" with its cascade), then
// the changed course, form or closing form into the class's students'
// entries (D_COURSES), then the class row. The editor is opened modally by
// the units list and by the timetable planner; the teachers, meetings,
// calendar, students and linked-units pages are built onto their sheets by
// the hooks below.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TAction;
class TActionList;
class TDbTable;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TPageControl;
class TPopupMenu;
class TMenuItem;
class TTabSheet;
class TFrameUnitsList;

enum TUnitWinMode { uwmNormal, uwmGPI };

class TfrmDidUnitsAE;

// What the pages of teachers, meetings, calendar, students and linked units
// add to the editor: their controls (at creation), their grids' filters and
// refresh (after each load, the record's filters in the editor's
// MeetingsFilter, TeachersFilter, StudentsFilter), the edit right of their
// navigators, the teachers' hours after a form change. Unset while those
// pages are not built; their sheets then stay empty.
struct TUnitEditorPageHooks {
  std::function<void(TfrmDidUnitsAE&)> Build;
  std::function<void(TfrmDidUnitsAE&)> Load;
  std::function<void(TfrmDidUnitsAE&, bool AEditRight)> ApplyEditRight;
  std::function<void(TfrmDidUnitsAE&)> SyncTeacherHours;
  // The calendar of the class's meetings (the planner's calendar frame);
  // the "Kalendarz" page is shown only while it is set.
  std::function<void(TfrmDidUnitsAE&)> RefreshCalendar;
};
inline TUnitEditorPageHooks UnitEditorPageHooks;

// The pick lists of the editor's code fields: true with the chosen code,
// trimmed. Set to the course, major-set and group-set pick lists of the
// didactics; a test may replace them.
struct TUnitEditorPicks {
  std::function<bool(QString&)> Course, MajorSet, GroupSet;
};
TUnitEditorPicks& UnitEditorPicks();

class TfrmDidUnitsAE : public TLigForm {
public:
  explicit TfrmDidUnitsAE(TComponent* AOwner);
  ~TfrmDidUnitsAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidUnitsAE"); }
  void AfterConstruction() override;
  bool CloseQuery() override;

  // AKey: a condition on SEM and CODE or on ID; empty (or matching nothing)
  // prepares a new class of semester ASem. AProposedUTS_CD (stored form) goes
  // into the code field.
  void ReadFromTable(const QString& AKey, const QString& ASem, const QString& AProposedUTS_CD = QString());
  void ReloadConfig();
  void FormShow();
  void RecordToControls();
  void ControlsToRecord();
  void LoadCourse();
  bool ValidateCourseFields();
  void Save();
  bool ConfirmKeyChange();
  bool ChangeUnitCode();
  // The server's check of the class's entries against the closing form
  // chosen; false (the report shown) when it found anything.
  bool CheckClosing();
  // "Dodaj podobne".
  void AddSimilar();
  void ApplyEditRight();
  void UpdateHeader();
  void UnlockClick();
  // The previous (ABackward) or next class of the list.
  void Step(bool ABackward);
  // Leaving the course field, or a course picked.
  void CourseEntered();
  void FormChanged();
  void SetModified();

  // The record and the window's state.
  std::unique_ptr<TDbRecord> FDBRec;
  std::unique_ptr<TDbTable> FTBOfrFrm;
  bool FRecPresent = false, FModified = false, FEditAccessRight = true, FSaved = false, FAddedSimilar = false,
       FInternal = false;
  QString FDUnv = QStringLiteral("0"), FDFac = QStringLiteral("0"), FDIns = QStringLiteral("0");
  QString FDefTeacherCode;
  QString DefHR = QStringLiteral("0");
  QString FTchDeg;
  QString FCurrentSem = QStringLiteral("-");
  QStringList FSubCodes;
  TUnitWinMode UnitWinMode = uwmNormal;
  TAEWinType WinType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  QString HiddenCODE;
  bool EditTmpCode = false;
  bool RelationsChanged = false;
  // Set by the planner; nothing here reads it.
  bool CheckConflicts = false;
  QString SemCODE;
  // The filters of the pages' grids for the class shown.
  QString MeetingsFilter, TeachersFilter, StudentsFilter;

  // The page and the control last active, kept while the program runs.
  static int LastPageIndex;
  static QString LastFocusedControl;

  TLigLabel *lHeader = nullptr, *lCodeSem = nullptr, *lCourseTitle = nullptr, *lDefTeacher = nullptr,
            *lSemester = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet *tsBasic = nullptr, *tsTeachers = nullptr, *tsDays = nullptr, *tsCalendar = nullptr,
            *tsStudents = nullptr, *tsSubUnits = nullptr;
  TLigEdit *eCode = nullptr, *eCourse = nullptr, *eNMin = nullptr, *eNMax = nullptr, *eMaxAss = nullptr;
  TLigEdit *eMjrSetDest = nullptr, *eMjrSetRest = nullptr, *eGrpSetDest = nullptr, *eGrpSetRest = nullptr;
  TLigEdit *eHourFrom = nullptr, *eHourTo = nullptr, *eHourEnd = nullptr;
  TLigDatePicker *dpMarksFrom = nullptr, *dpMarksTo = nullptr, *dpMarksEnd = nullptr;
  TLigComboBox *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr, *ocbFrmCD = nullptr,
               *ocbClosing = nullptr, *ocbKind = nullptr, *ocbSex = nullptr;
  TLigCheckBox *chbLock = nullptr, *chbUnvLine = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr, *btnSimilar = nullptr, *btnPrior = nullptr,
             *btnNext = nullptr, *btnOptions = nullptr, *btnUnlock = nullptr, *btnCourse = nullptr,
             *btnMjrSetDest = nullptr, *btnMjrSetRest = nullptr, *btnGrpSetDest = nullptr, *btnGrpSetRest = nullptr;
  TPopupMenu* pmOptions = nullptr;
  TMenuItem *miConflicts = nullptr, *miVQZ = nullptr, *miManySimilar = nullptr;

private:
  void BuildBasicPage();
  void SetPageShown(TTabSheet* APage, bool AShown);
  void PickInto(TLigEdit* AEdit, const std::function<bool(QString&)>& APick);
  void FillFormCombo();
  bool ReadForms(const QString& AWhere);
  void OwnerChange();
  void MarksDateChange(TLigDatePicker* ADate, TLigEdit* AHour, const char* APreset);
  // The record's key condition for its SEM and CODE.
  QString UnitKey() const;
  void Reread();
  // After an insert: the list refreshed and on the new class.
  void PositionList(int AID);
  bool FPainting = false;
  TDidUnitKeys FUnitKeys;
  TLigVectorCombo *FUnv = nullptr, *FFac = nullptr, *FIns = nullptr;
  TActionList* FActions = nullptr;
};

// Installs the editor as the units list's insert and edit, and the
// semester dictionary's names as the tools' semester names.
void InstallUnitEditor();
