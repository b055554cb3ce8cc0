#pragma once
// The student edit window's registry operations and groups: the sub-tab
// "Operacje ewidencyjne" of "Tok studiów" (the student's rows of
// E_STUDY_COURSE with the details their definitions prescribe, the outcome
// of an application, a new operation from the bottom panel), the triggers
// of a changed status, surname or PESEL that an edit-mode save runs before
// the student's own writes, and the tab "Grupy" (the student's rows of
// D_STDGRP; several groups added by their codes in one transaction).
//
// The edit window owns one and calls it from its build, read and save;
// the controls belong to the window.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "students/operations/taEwdPractices.h"
#include "students/operations/taEwdStudentInfo.h"

class TDbRecord;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TTAEwdActionRecord;
class TfrmStudentAE;
class TControl;

// The value dialog "Wybór wartości" captioned "Semestr" over the choices,
// AKey preselected; false when cancelled.
bool ChooseGroupSemester(const std::vector<std::pair<int, QString>>& AChoices, const QString& AKey, int& ASem);

// A row of E_TRIGGERS read for a save.
struct TStudentTrigger {
  int ID = 0;
  QString Field, Value, FieldType, ActionCD;
};

class TEwdStudentTabs {
public:
  explicit TEwdStudentTabs(TfrmStudentAE* AWindow);
  ~TEwdStudentTabs();
  void ReloadConfig();
  // What ReloadConfig leaves chosen, put back for another student with the
  // lists kept as they are.
  void ResetListChoices();
  // After a read of the student: the lists' filters, refreshed.
  void PaintFromRecord();
  // Outside edit mode: nothing listed.
  void ClearLists();

  // ------------------------------------------------------------ operations
  void ocbOperacjePodaniaChange();
  void ogStudyCourseCurrentRowChange();
  // Shows the extra field AFName of the current row in AVal (a read-only
  // edit or a memo) and its label; AVisible becomes true when it shows text.
  void RepaintFromRecord(bool& AVisible, TControl* AVal, const QString& AFName, TLigLabel* ALabel);
  void btnPozytywnieClick() { SetContributed(QStringLiteral("2")); }
  void btnNegatywnieClick() { SetContributed(QStringLiteral("1")); }
  void LigNavStudyCourseButtonClick(int AButton);
  // The print's variables (group "VARGRP_EWD_ACTION"): the selected
  // operations as lists, the student's and the first operation's own
  // fields; ATemplates the templates its definition prints. False, with the
  // message, when the selection could not be read.
  bool PublishOperationVariables(QString& ATemplates);
  void cbOperacjeChange();
  void btnExecuteEwdActionClick();
  void btnUwagiFullScreenClick();
  // Always true: the save goes on whatever the operations did.
  bool RunTriggers();
  void RunTriggerOperation(const TStudentTrigger& ATrigger);
  TTAEwdActionRecord* ActionRecord() const { return FActionRecord; }

  // ---------------------------------------------------------------- groups
  void bbAddToGroupsClick();
  void opfGroupCodeHandlePickList();
  void onGroupsButtonClick(int AButton);
  void ShowGroupHint(bool AHint);

  // ---------------------------------------------------------------- controls
  TLigAdvPages* pcStudyCourse = nullptr;
  TLigAdvPage* tsOperations = nullptr;
  TLigPanel *pOperTop = nullptr, *pOperBottom = nullptr, *pRozpatrz = nullptr, *pNotes = nullptr;
  TLigComboBox *ocbOperacjePodania = nullptr, *ocbOperacje = nullptr;
  TLigGrid* ogStudyCourse = nullptr;
  TLigNav* LigNavStudyCourse = nullptr;
  TLigGroupBox* gbxOperDetails = nullptr;
  TLigLabel *psACTION_NAME = nullptr, *lRozpatrz = nullptr, *lRozpatrzone = nullptr, *lREASON_TXT = nullptr,
            *lNOTES_TXT = nullptr;
  TLigBitBtn *btnPozytywnie = nullptr, *btnNegatywnie = nullptr, *btnExecuteEwdAction = nullptr,
             *btnUwagiFullScreen = nullptr;
  TLigEdit *psSTART_DATE = nullptr, *psEND_DATE = nullptr, *psDEGREE_MARK = nullptr, *psREASON = nullptr,
           *psNOTES = nullptr, *psSTUDY_PLACE = nullptr, *psUNIVERSITY_TXT = nullptr, *psFACULTY_TXT = nullptr,
           *psMAJOR_TXT = nullptr, *psTRANSF_BRANCH = nullptr, *psTRANSF_YEAR = nullptr,
           *psTRANSF_SEMESTER = nullptr, *psTRANSF_STUDY_SYSTEM = nullptr, *psTRANSF_DEGREE_TYPE = nullptr,
           *psTRANSF_FACULTY = nullptr, *psTRANSF_MAJOR = nullptr, *psTRANSF_SPECIALITY = nullptr;
  TLigMemo *mREASON_TXT = nullptr, *mNOTES_TXT = nullptr;

  // Prizes, circles, events and medical examinations, in that order.
  std::vector<std::unique_ptr<TEwdInfoList>> InfoLists;
  // The sub-tab "Praktyki".
  std::unique_ptr<TEwdPractices> Practices;

  TLigGrid* ogGroups = nullptr;
  TLigNav* onGroups = nullptr;
  TLigGroupBox* gbAddToGroups = nullptr;
  TLigEdit* opfGroupCode = nullptr;
  TLigBitBtn *btnGroupPick = nullptr, *bbAddToGroups = nullptr;

private:
  void BuildOperations(TLigAdvPage* APage);
  void BuildGroups(TLigAdvPage* APage);
  void GroupCodeLists();
  void SetContributed(const QString& AValue);
  void DeleteOperation();
  void PrintOperations();
  QString StudentValue(const char* AField) const;

  TfrmStudentAE* W;
  TTAEwdActionRecord* FActionRecord = nullptr;
  bool FNotesFull = false;
  bool FGroupHint = true;
};
