#pragma once
// Teachers' registry events (E_TEACHERS_EWD_EVENTS): something that changes
// a teacher's teaching load in a period. TFrameTchActions shows one button
// per teacher action (E_TEACHERS_ACTIONS_DEF) beside a semester calendar; a
// button hands the action, the semester, the teacher and the calendar's
// selected days over to the event dialog TfrmTchEwdEventAE, opened to add.
//
// What the dialog stores besides its inputs: the action code, the semester,
// the teacher's code (empty without a teacher), the whole hours and the
// kind: 1 for hours deducted ("potrącane") or 2 for hours added
// ("zaliczane") when the action takes hours and they are not 0, else 3 when
// the action takes the engagement, else 4. An action flag that is not set
// (NULL) enables its input.

#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Classes.h"

class TDbRecord;
class TFrameSemCalendar;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TLigRadioButton;
class TLigTimePicker;
class TUnitDayManager;

// The values a button hands over to the dialog, cleared when it closes.
struct TTchEwdHandOver {
  QString ActionCode;
  QString SemCode;
  const TDbRecord* Teacher = nullptr;
  QString FirstDate, LastDate;  // "yyyy-mm-dd"
  QString TimeFrom, TimeTo;     // "hh:mm"; never set by the buttons
  std::vector<TPoint> SelectedCells;
  void Clear() { *this = TTchEwdHandOver{}; }
};
TTchEwdHandOver& TchEwdHandOver();

// Event kinds (EWD_KIND).
QString TchEwdKindName(int AKind);
// The kind stored for an action's flags and the hours typed.
int TchEwdKind(bool AUsesHours, bool AUsesEngagement, int AHours, bool ADeducted);

class TFrameTchActions : public TLigFrame {
public:
  explicit TFrameTchActions(TComponent* AOwner) : TLigFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameTchActions"); }
  void AfterConstruction() override;

  // One button per action, captioned with its name, in the dictionary's order.
  void DoCreate();
  void DoDestroy() {}
  // Hands the action of button AIndex over and opens the dialog to add.
  void ButtonGroupButtonClicked(int AIndex);

  TLigPanel* ButtonGroup = nullptr;
  std::vector<TLigBitBtn*> Buttons;
  QString SemCode;
  const TDbRecord* TeacherDBRec = nullptr;
  TFrameSemCalendar* FrameSemCalendar = nullptr;

private:
  QStringList FCodes;
};

// The actions frame beside the class editor's calendar ("Funkcje
// narzędziowe"): the class's semester and calendar, no teacher.
void InstallUnitCalendarActions();
void RemoveUnitCalendarActions();

class TfrmTchEwdEventAE : public TFormBaseAE {
public:
  explicit TfrmTchEwdEventAE(TComponent* AOwner);
  ~TfrmTchEwdEventAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmTchEwdEventAE"); }

  void Init() override;
  void ReloadConfig() override;
  void OnShowCommon2() override;
  void OnShowInsert() override;
  void OnShowEdit() override;
  void OnLoad() override;
  void OnSave() override;
  void AfterLoad() override;
  void OnClose() override;
  void Finalize() override;

  // The grids' filters from the semester, the teacher and "Od :" / "Do :".
  void DateRangeChange();
  void ReloadUtsDays() { DateRangeChange(); }
  // The calendar's selection becomes the handed-over days again.
  void RestoreSelectedDays();
  // The meetings navigator's teacher pick: the chosen code in the filter,
  // its degree and engagement in the combos.
  void PickTeacher();
  void CalcucateWorkingHours() {}

  QString TeacherCD, TeacherString;
  QString SemCode, ActionCode;
  // The action's flags: degree, engagement, hours.
  bool UseDegree = true, UseEngagement = true, UseHours = true;

  TLigLabel *lEvent = nullptr, *lTeacher = nullptr, *lSemester = nullptr;
  TLigAdvPages* pcPages = nullptr;
  TLigAdvPage *tsData = nullptr, *tsMeetings = nullptr, *tsSubstitutions = nullptr;
  TLigDatePicker *dtpFrom = nullptr, *dtpTo = nullptr;
  TLigTimePicker *tmFrom = nullptr, *tmTo = nullptr;
  TLigGroupBox *gbTeacher = nullptr, *gbNotes = nullptr;
  TLigComboBox *cbDegree = nullptr, *cbEng = nullptr;
  TLigEdit* edtHours = nullptr;
  TLigRadioButton *rbAdded = nullptr, *rbDeducted = nullptr;
  TLigMemo* mNotes = nullptr;
  TFrameSemCalendar* FrameSemCalendar = nullptr;
  TLigBitBtn* btnRestoreDays = nullptr;
  TLigGrid *gMeetings = nullptr, *gSubstitutions = nullptr;
  TLigNav *navMeetings = nullptr, *navSubstitutions = nullptr;
  TLigEdit* edtTeacherFilter = nullptr;
  TLigBitBtn* btnTeacherFilter = nullptr;

private:
  void SetUpGrid(TLigGrid* AGrid, TLigNav* ANav);
  void ReadActionFlags();
  void ApplyActionFlags();
  void SetSemester(const QString& ASem);
  std::unique_ptr<TUnitDayManager> FUnitDayManager;
};
