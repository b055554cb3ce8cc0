#pragma once
// "Szczegóły dyplomowania": one diploma operation of a student with the
// teachers, marks and dates its operation type is configured with
// (E_DISSERTATION_CONF), built as fields at run time; storing through the
// dissertation gateway, completing the operation ("Dyplomuj"), the number
// generators and, opened from the dissertations list, stepping to the
// previous and next row of the list's cache.

#include <QMap>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecordFwd.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "students/numbering/Tools.Common.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigPanel;
class TLigPickFilter;
class TLigSpeedButton;

enum TFormEditMode { femInsert, femEdit, femAddDetails, femDissertate };

// The list's dissertation cache: ID → dissertation.
using TDissertationCache = std::map<int, TDissertationPtr>;

// One generated field: a teacher pick filter with its data button, a date
// picker or a mark combo on a panel of its own.
class TFieldForm {
public:
  TFieldForm() = default;
  TFieldForm(const TFieldForm&) = delete;
  TFieldForm& operator=(const TFieldForm&) = delete;
  ~TFieldForm();

  TLigPanel* Panel = nullptr;
  TLigPickFilter* PickFilter = nullptr;
  TLigBitBtn* BitBtn = nullptr;
  TLigDatePicker* DatePicker = nullptr;
  TLigComboBox* ComboBox = nullptr;
  QString AutoCalculate;
  // The descriptor's field type (2, 3, 4) and its code; marks: the data type.
  int Kind = 0;
  int Code = -1;
  quint8 DataType = 0;

  // Teacher fields: the key of the dissertation teacher shown, empty when free.
  QString Key;
  int FieldType() const { return Panel ? Code : -1; }
  // Typed marks: -1 for an empty text, the number, 2 for a text that is no
  // number; dictionary marks the selected key (0 for none).
  double ComboBoxValue() const;
  void SetComboBoxValue(double AValue);
  // The value as the rules read it: a typed number with two decimals, the
  // shortcut of a dictionary mark.
  QString ValueText() const;
  void ClearData();
};

class TFieldForms {
public:
  std::map<int, std::vector<TFieldForm*>> Teachers;
  std::map<int, TFieldForm*> Dates, Marks;

  int TeacherFieldCount() const;
  TFieldForm* Add(std::unique_ptr<TFieldForm> AField);
  void Clear();
  void ClearValues();
  // The first field of the type that shows no teacher; null when all do.
  TFieldForm* GetTeacherFieldByType(int AType) const;
  TFieldForm* GetDateFieldByType(int AType) const;
  TFieldForm* GetMarkFieldByType(int AType) const;
  // The field whose panel is the parent of ASender.
  TFieldForm* GetFieldBySender(const TObject* ASender) const;
  const std::vector<std::unique_ptr<TFieldForm>>& All() const { return FAll; }

private:
  std::vector<std::unique_ptr<TFieldForm>> FAll;
};

// The thesis pick list of the window's "..." at "Temat pracy :": the chosen
// topic (null for none), given the semester, the record's supervisor (null
// without) and whether topics taken by others may be chosen. The thesis
// list installs it.
using TPickDissertationThesisHook = std::function<TDissertationThesisPtr(
    TComponent* AOwner, int ASemester, const TTeacher* ASupervisor, bool AAllowTaken)>;
inline TPickDissertationThesisHook PickDissertationThesisHook;

class TfrmDissertationAE : public TLigForm {
public:
  explicit TfrmDissertationAE(TComponent* AOwner);
  ~TfrmDissertationAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDissertationAE"); }
  void AfterConstruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  // Copies the dissertation into the snapshot and the working copy; the
  // caller keeps its object.
  void SetDissertation(const TDissertation& ADissertation);
  const TDissertationConfig& DissertationConfig() const { return *FDissertationConfig; }
  void SetDissertationConfig(TDissertationConfigPtr AConfig);
  int ShowModal() override;

  void UnlockForm(TLockStatus AStatus);
  void DisplayDissertation();
  bool BuildFieldForms(int AType, TLockStatus AStatus);
  bool ValidateForm();
  bool StoreDissertation();
  bool RunCompletion();
  // False keeps the user on the record.
  bool ConfirmLeave();
  void AutoCalculateMark(TFieldForm* AField);
  static double EvaluateCalcRule(const QString& AArgument, const TFieldForms& AFields);
  static double EvaluateChooseRule(const QString& AArgument, double AValue);

  // Buttons' and actions' work, also for the tests.
  void aSaveExecute();
  void aCloseExecute();
  void btnCompleteActionClick();
  void btnResetClick();
  void btnPrevClick();
  void btnNextClick();
  void btnUnlockManualDiplomaNoClick();
  void btnGenerateDiplomaNoClick();
  void btnGenerateOrdinalNoClick();
  void btnAddThesisClick();
  void btnClearThesisClick();
  void HandleTeacherPickList(TFieldForm* AField, QString& AText, QString& AKeys);
  void ClickClearBtn(TFieldForm* AField);
  void EditTeacherDataClick(TFieldForm* AField);
  void EditMarkChange(TFieldForm* AField);
  void EditDateChange(TFieldForm* AField);

  TDissertation* Working() const { return dissertationModified.get(); }
  TDissertation* Snapshot() const { return dissertationOriginal.get(); }
  bool Modified() const { return FModified; }
  bool Unlocked() const { return FUnlocked; }

  std::unique_ptr<TDissertation> dissertationOriginal, dissertationModified;
  TFieldForms fieldForms;
  bool GridNeedRefresh = false;
  TFreeNumberGenerateFunction DiplomaNoGenerate, OrdinalNoGenerate;
  TAEWinType WinType = wtNone;
  TFormEditMode FormEditMode = femEdit;
  bool FormAsSingleWindow = false;
  TLigGrid* GridRef = nullptr;
  TDissertationCache* DataChache = nullptr;

  TLigPanel *pHeader = nullptr, *pInfo = nullptr, *pLock = nullptr, *pBottom = nullptr;
  TLigLabel *lStudent = nullptr, *lInfo = nullptr, *lLock = nullptr, *lNotes = nullptr, *lDuplicates = nullptr;
  TLigBitBtn* btnCompleteAction = nullptr;
  TLigGroupBox *gbBasic = nullptr, *gbData = nullptr, *gbOther = nullptr, *gbTeachers = nullptr, *gbMarks = nullptr,
               *gbDates = nullptr;
  TLigComboBox *cbType = nullptr, *cbSemester = nullptr, *cbDegree = nullptr;
  TLigEdit *eName = nullptr, *eOrdinalNo = nullptr, *eDiplomaNo = nullptr, *eThesis = nullptr;
  TLigBitBtn *btnGenerateOrdinalNo = nullptr, *btnGenerateDiplomaNo = nullptr, *btnAddThesis = nullptr,
             *btnClearThesis = nullptr, *btnReset = nullptr, *btnPrev = nullptr, *btnNext = nullptr,
             *btnSave = nullptr, *btnClose = nullptr;
  TLigSpeedButton* btnUnlockManualDiplomaNo = nullptr;
  TLigMemo *mNotes = nullptr, *mDuplicates = nullptr;
  TActionList* ActionList = nullptr;
  TAction *aSave = nullptr, *aClose = nullptr;

private:
  void ResetFormControls();
  void FitFieldCaptions();
  void AddFieldPanel(TFieldForm& AField, TLigGroupBox* ABox, const TDissertationField& ADescriptor, int ANumber);
  void AddTeacherField(const TDissertationField& ADescriptor, bool ARequired);
  void AddDateField(const TDissertationField& ADescriptor, bool ARequired);
  void AddMarkField(const TDissertationField& ADescriptor, bool ARequired);
  void ShowFields();
  void SetModified(bool AValue);
  void ControlChanged();
  void ShowCachedDissertation(int AID);
  int NeighbourID(int AStep) const;
  bool SaveChanges();
  bool FloatMarkValidate(TFieldForm* AField, QString& AError) const;
  bool DiplomaNoValidate(QString& AError) const;

  TDissertationConfigPtr FDissertationConfig;
  bool FModified = false;
  bool FUnlocked = true;
  bool FLoading = false;
  bool FThesisVisible = true;
  int FPanelTop[3] = {27, 27, 27};
};

class IDissertationGateway;
std::shared_ptr<IDissertationGateway> DissertationGateway();
// The name of a code of the dictionary; empty when it cannot be read.
QString DissertationDictionaryName(const char* ADictionary, int ACode);
// A name with its first letter upper case, the rest lower case.
QString DissertationNameCase(const QString& AText);
// The teacher pick list (without the current-teachers preset): the chosen
// teachers' names joined by ", " and their IDs joined by ","; false, both
// untouched, when nothing was chosen.
bool PickDissertationTeachers(TComponent* AOwner, bool AMultiChoice, QString& AText, QString& AKeys);

// The single-window setting (the student windows): the modal result, 1 when
// the record was stored or completed.
int ShowDissertationAdd(const TDissertationPtr& ADissertation);
int ShowDissertationEdit(const TDissertationPtr& ADissertation);
void InstallDissertationFormHooks();
void RemoveDissertationFormHooks();
