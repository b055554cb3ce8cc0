#pragma once
// The registry operation window "Ewidencja: Operacja ewidencyjna": one row of
// E_STUDY_COURSE entered as the operation's definition (E_ACTIONS_DEF, read
// through TTAEwdActionsDef) prescribes, and the operation's changes of the
// student's own record in E_STUDENTS.
//
//   auto* w = Make<TfrmEwidencjaMonits>(owner);
//   w->ActionCD = 4; w->StudentID = id; w->Unv = ...; w->Album = ...; w->DegNo = ...;
//   if (w->ReadFromTable(studentRecord) && w->ShowModal() == mrOk) grid->Refresh();
//   w->Free();
//
// The save writes the row first; the student's changes follow it (a field
// update, a key change through command "07", the finish date of codes 4
// and 12). A refused pre-save question writes nothing; a refused student
// change leaves the row saved and the window open.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "dictionaries/DataModel.ActionsDef.h"
#include "foundation/table/DbRecord.h"

class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigPanel;

// The teacher pick list "Lista wyboru prowadzącego" of the teachers'
// subsystem, single choice: the chosen teacher's code; false when nothing
// was chosen. While none is installed the pick button does nothing.
inline std::function<bool(TComponent* AOwner, QString& ACode)> OperationTeacherPickHook;

// The study-course columns the window reads and writes.
const QString& StudyCourseFields();

// The next diploma number after ALast: its last run of digits plus one
// (leading zeros dropped), the text around it kept. False when ALast has no
// digit.
bool NextDiplomaNumber(const QString& ALast, QString& ANext);
// The grade key of a final result (tolerance 0.001): up to 3.25 key 5, 3.74
// key 6, 4.24 key 7, 4.74 key 8, above key 9.
int FinalGradeKey(double AValue);
// A table or column name of a definition: letters, digits and "_", not
// starting with a digit.
bool IsPlainIdentifier(const QString& AName);

// What an operation changes in the student's record, from its definition's
// MOD_ST_* lists (and the field of a trigger), before anything is written.
struct TStudentChanges {
  QString Set;                           // ", FIELD='value'" per field, quoted
  QString NewUnv, NewAlbum, NewDegNo;    // the key parts given (may be empty)
  QStringList Fields;                    // the student fields changed, as listed
  QStringList Values;
  bool DefinitionFault = false;          // the lists disagree: nothing to write
};
// AFields, AModes, AValues: the three comma lists (each may be empty).
// ACourse gives the values of mode "1"; AStudent the current values and
// which fields exist.
TStudentChanges BuildStudentChanges(const QString& AFields, const QString& AModes, const QString& AValues,
                                    const TDbRecord& ACourse, const TDbRecord& AStudent, bool AInvoked,
                                    const QString& AInvokedField, const QString& AInvokedValue);

class TfrmEwidencjaMonits : public TLigForm {
public:
  explicit TfrmEwidencjaMonits(TComponent* AOwner);
  ~TfrmEwidencjaMonits() override;
  QString ClassName() const override { return QStringLiteral("TfrmEwidencjaMonits"); }
  void AfterConstruction() override;

  // ---------------------------------------------------------- the opener's
  TAEWinType WinType = wtAdd;
  int ActionCD = 0;
  QString StudentID, StudyCourseID, Unv, Album, DegNo, Promotor;
  bool InvokedByTrigger = false;
  QString InvokedField, InvokedValue;
  bool ChangeStdRecord = true;
  bool ShowReportWnd = true;
  bool FillRequiredFields = true;

  // The student record of the caller (not owned), or nil to read it by
  // StudentID. False when the student or the definition cannot be read, or
  // an edit has no row to edit.
  bool ReadFromTable(TDbRecord* AEwdRec);
  int GetRecordID() const { return FRecordID; }
  TTAEwdActionRecord* ActionRec() const { return FActionRec; }
  TDbRecord* CourseRec() const { return FCrsRec.get(); }
  TDbRecord* StudentRec() const { return FEwdRec; }

  // ------------------------------------------------------------- handlers
  // "Zapisz": every step; true when the window closed with OK.
  bool btnZapiszClick();
  void btnAnulujClick();
  void btnNextDiplomaNoClick();
  void btnUwagiFullScreenClick();
  void CalculateFinalResult();
  void PickTeacher(TLigComboBox* ACombo);
  // The kind check of one control (by the field in its hint).
  bool AnyFieldValidate(TLigEdit* AControl);
  bool FillAndSave();
  bool TriggerStudenci();

  // The control of a study-course field: an edit, a combo or a date picker;
  // nil for the memos and unknown names.
  TLigEdit* FieldControl(const QString& AField) const;
  // The extra button of a teacher-pick or calculate field; nil without one.
  TLigBitBtn* FieldButton(const QString& AField) const;

  // ---------------------------------------------------------------- controls
  TLigPanel *pHeader = nullptr, *pButtons = nullptr, *pDiplomaNo = nullptr;
  TLigLabel *labStudent = nullptr, *labStudentIdent = nullptr, *labPrzyczyna = nullptr, *labUwagi = nullptr;
  TLigGroupBox *gbMain = nullptr, *gbPrzyczyna = nullptr, *gbUwagi = nullptr;
  TLigEdit* eORDINAL_NO = nullptr;
  TLigDatePicker *dpDATA_OD = nullptr, *dpDATA_DO = nullptr;
  TLigComboBox *cmbDEGREE_MARK = nullptr, *cmbSTUDY_PLACE = nullptr, *cmbUNV_TXT = nullptr, *cmbFAC_TXT = nullptr,
               *cmbMJR_TXT = nullptr, *cmbTRANSF_BRANCH = nullptr, *cmbTRANSF_FAC = nullptr,
               *cmbTRANSF_MJR = nullptr, *cmbTRANSF_SPC = nullptr, *cmbTRANSF_SEM = nullptr,
               *cmbTRANSF_SSYS = nullptr, *cmbTRANSF_YEAR = nullptr, *cmbTRANSF_STYP = nullptr,
               *cmbPRZYCZYNA = nullptr, *cmbUWAGI = nullptr;
  TLigMemo *mPRZYCZYNA_TXT = nullptr, *mUWAGI_TXT = nullptr;
  TLigBitBtn *btnZapisz = nullptr, *btnAnuluj = nullptr, *btnNextDiplomaNo = nullptr, *btnUwagiFullScreen = nullptr;

private:
  struct TFieldCtl {
    QString Field;
    TLigEdit* Control;
  };
  void PrepareField(const QString& AField, TLigEdit* AControl);
  void PrepareMemo(const QString& AField, TLigMemo* AMemo, TLigLabel* ALabel);
  void ReloadConfig() override;
  void FillComboList(TLigComboBox* ACombo, const QString& AField);
  void LoadOtherDic(TLigComboBox* ACombo, const QString& AName, bool ARequired);
  void ShowRowValues();
  void CustomerRules();
  bool PreSaveChecks();
  bool ChangeStudentKey(const QString& ANewUnv, const QString& ANewAlbum, const QString& ANewDegNo);
  void UpdateFinishDate();
  void PrintAfterSave();
  QString DeletionDate() const;
  bool IsDiploma() const;

  TTAEwdActionRecord* FActionRec = nullptr;  // the definitions' own
  TDbRecord* FEwdRec = nullptr;              // the caller's or FOwnEwdRec
  std::unique_ptr<TDbRecord> FOwnEwdRec;
  std::unique_ptr<TDbRecord> FCrsRec;
  std::vector<TFieldCtl> FFields;
  std::vector<std::pair<QString, TLigBitBtn*>> FButtons;
  int FRecordID = 0;
  bool FFullScreen = false;
  QString FReservedNumber;  // a diploma number reserved for the student
};

// Opens the window for the current row of a study-course list (columns
// ACTION_CD, ID, STUDENT_ID, UNV, ALBUM, DEGNO) to change it without the
// operation's student changes; refreshes the grid after OK. Nothing for nil.
void EditStudyCourseOperation(TLigGrid* AGrid);
