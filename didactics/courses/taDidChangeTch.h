#pragma once
// "Dydaktyka: wpis prowadzącego kurs": a two-step wizard that writes one
// teacher into the manual course entries (entries without a class) of the
// students its opener chose. Step 1 offers the semesters of their manual
// entries, step 2 the courses and forms of the chosen semester, each with
// its number of manual entries; "&Zapisz" writes the teacher into the
// chosen courses' manual entries of that semester, either over any teacher
// ("nadpisz wartość") or only where none is set ("pomiń rekord ").
//
//   auto* w = Make<TfrmDidChangeTch>(owner);
//   w->ShowModal("(UNV=1 and ALBUM=9 and DEGNO=1) and (ALBUM > 0) and (C.DEL='N')");
//   w->Free();

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigRadioButton;

// A D_COURSES row without a class: its UTS_CD null, empty or six blanks.
QString ManualEntryCondition();

class TfrmDidChangeTch : public TLigForm {
public:
  explicit TfrmDidChangeTch(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidChangeTch"); }
  void AfterConstruction() override;

  // Stores the condition on D_COURSES (aliased C), starts at step 1 with
  // "nadpisz wartość" and no teacher, and shows the window modally.
  using TLigForm::ShowModal;
  int ShowModal(const QString& ACrsWhere);
  // Steps 1 and 2 ("&Wstecz", "&Dalej"); entering step 2 reads the courses
  // of step 1's current semester.
  void ShowStep(int AStep);
  // "1 kurs", "%d kursy" (2, 3, 4, 22 ... but not 12 to 14), "%d kursów".
  static QString CountText(int ACount);
  // The teacher typed: a blank code forgets the teacher, a known one shows
  // his degree and name, an unknown one warns. False for an unknown code.
  bool TeacherCodeEntered();
  // The teacher pick list of the teachers' subsystem.
  void PickTeacher();
  // "&Zapisz": the checks, then the UPDATE and its message; the number of
  // entries written, or -1 when nothing was sent or the update failed.
  int Save();
  int Step() const { return FStep; }

  QString FCrsWhere;
  QString FSem;
  QString FTchDeg = QStringLiteral("0");

  TLigPanel* pStep1 = nullptr;
  TLigPanel* pStep2 = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigGrid* ogSem = nullptr;
  TLigGrid* ogOffer = nullptr;
  TLigNav* navSem = nullptr;
  TLigNav* navOffer = nullptr;
  TLigEdit* eTchCd = nullptr;
  TLigBitBtn* btnTeacher = nullptr;
  TLigLabel* lTeacher = nullptr;
  TLigRadioButton* rbOverwrite = nullptr;
  TLigRadioButton* rbSkip = nullptr;
  TLigLabel* lCount = nullptr;
  TLigBitBtn* btnBack = nullptr;
  TLigBitBtn* btnNext = nullptr;
  TLigBitBtn* btnSave = nullptr;
  TLigBitBtn* btnClose = nullptr;

private:
  void BuildStep1();
  void BuildStep2();
  void UpdateCountText();
  void UpdateSaveButton();
  void ShowTeacher(const QString& ACode, const QString& ADegree, const QString& AName, const QString& AForename);
  int FStep = 1;
};

// The student list's "Wpis prowadzącego kurs": the chosen students' manual
// entries counted, then the wizard over them (or the information that they
// have none).
class TLigGrid;
void RunCourseTeacherEntry(TComponent* AOwner, TLigGrid* AStudents);
