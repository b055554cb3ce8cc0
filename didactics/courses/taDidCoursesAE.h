#pragma once
// "Dydaktyka: edycja zaliczeń studenta": one course entry of a student
// (D_COURSES) with its marks (D_CRSMRK). A new entry is handed to the
// server's registration ("17") through the registration runner, by class
// (plan) or by course (manual); a stored entry and its marks change only
// through the server's "29" and a direct update of OVERFRAME and TO_PAY.
// Opened modally by the course entries list, which sets LigGrid and
// canEdit and calls ReadFromTable.
//
//   auto* ed = Make<TfrmDidCoursesAE>(frame);
//   ed->LigGrid = grid; ed->canEdit = true;
//   if (ed->ReadFromTable("", "20251", "1{#}100401{#}1{#}")) ed->ShowModal();

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TDbTable;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigRadioButton;
class TPageControl;
class TTabSheet;
class TTeacherHistory;
class TframeStudentGeneral;

enum TWindowMode { wmEditPlan, wmEditManual, wmAddPlan, wmAddManual };

// The editor's pick lists: true with the chosen code (a class code in
// stored form for Unit). Set to the didactics' unit and course pick lists
// and the teachers' pick list; a test may replace them.
struct TCoursesAEPicks {
  std::function<bool(const QString& ASem, QString& ACode)> Unit;
  std::function<bool(QString& ACode)> Offer, Teacher;
};
TCoursesAEPicks& CoursesAEPicks();

class TfrmDidCoursesAE : public TLigForm {
public:
  explicit TfrmDidCoursesAE(TComponent* AOwner);
  ~TfrmDidCoursesAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidCoursesAE"); }
  void AfterConstruction() override;

  // AKey: "ID='n'" of a stored entry or empty for a new one; ASem: the
  // semester ("0" the current one); AStudentKey: UNV, ALBUM, DEGNO each
  // followed by "{#}". False (nothing to show) without a key or a header.
  bool ReadFromTable(const QString& AKey, const QString& ASem, const QString& AStudentKey);
  void PaintRecord();
  void ApplyModeRules();
  void SetMode(TWindowMode AMode);
  TWindowMode Mode() const { return FMode; }
  // Leaving "Nr zajęć:" (or a class picked): the class's course, form and
  // teacher into the entry.
  void UnitLookup();
  // A course picked or typed in a manual entry.
  void OfferChosen(const QString& ACode);
  void FormChosen();
  void TeacherChosen(const QString& ACode);
  void SemesterChanged();
  void FillMarkCombo();
  // The marks page: the panel follows the row; insert proposes a number.
  void MarksRowChanged();
  void InsertMark();
  void EditMark();
  void PostMark();
  void DeleteMark();
  void AbortMark();
  QString ProposedMarkNo();
  void ShowDeletedMarks(bool AShow);
  void Save();
  void SetModified();

  TLigGrid* LigGrid = nullptr;
  bool canEdit = true;
  bool bEditRO = false;

  std::unique_ptr<TDbRecord> FDBRec, FDBUnit, FDBOffer, FDBStdSem;
  // The forms of the entry's course (D_OFRFRM: CODE, CP, HR).
  struct TOfferForm {
    QString Code, CP, HR;
  };
  std::vector<TOfferForm> FForms;
  std::unique_ptr<TTeacherHistory> FTeacher;
  bool FRecPresent = false, FUnitPresent = false, FOfferPresent = false, FStdSemPresent = false,
       FOfferChanged = true, FModified = false, FEditAccessRight = true, FMarkEditing = false, FPainting = false;
  QString FMarksAllNames, FMarksCurNames;

  TLigLabel *lStudent = nullptr, *lHeader = nullptr, *lHr = nullptr, *lTeacher = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet *tsCourse = nullptr, *tsMarks = nullptr, *tsStudent = nullptr;
  TLigRadioButton *rbPlan = nullptr, *rbManual = nullptr;
  TLigComboBox *ocbSem = nullptr, *ocbForm = nullptr, *ocbRem = nullptr;
  TLigEdit *eUnitCode = nullptr, *eOfrCd = nullptr, *eCP = nullptr, *eTchCd = nullptr, *eRepOfr = nullptr,
           *eYearNo = nullptr, *eSemNo = nullptr;
  TLigBitBtn *btnUnit = nullptr, *btnOffer = nullptr, *btnOfferClear = nullptr, *btnTeacher = nullptr,
             *btnRepOfr = nullptr, *btnSave = nullptr, *btnClose = nullptr;
  TLigCheckBox *saveAllForms = nullptr, *chbCost = nullptr, *chbCpExcept = nullptr, *chbOverframe = nullptr,
               *chbToPay = nullptr, *chbShowDeleted = nullptr;
  TLigPanel* pLeft = nullptr;
  TLigPanel* pTeacher = nullptr;
  TLigPanel* pMarkEdit = nullptr;
  TLigGrid* gMarks = nullptr;
  TLigNav* navMarks = nullptr;
  TLigComboBox *ocbMarkNo = nullptr, *ocbMark = nullptr;
  TLigDatePicker* dpMarkDate = nullptr;
  TframeStudentGeneral* frameStudent = nullptr;

  // The page shown last and the control focused last, for the next opening.
  static int LastPageIndex;
  static QString LastFocusedControl;

private:
  void BuildCoursePage();
  void BuildMarksPage();
  void ReadOffer(const QString& ACode);
  void ReadForms(const QString& ACode);
  void FillFormCombo();
  void ApplyForm(const QString& AForm);
  void ReadTeacher(const QString& ACode);
  void UpdateHeaderLine();
  void ControlsToRecord();
  bool ValidateControls();
  QString StudentField(int AIndex) const;
  QString MarksFilter() const;

  TWindowMode FMode = wmAddPlan;
  QString FStudentKey;
};

// The editor's pick lists set to the didactics' and the teachers' ones.
void InstallCoursesEditorPicks();
