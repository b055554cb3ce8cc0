#pragma once
// Thesis topics (E_DISSERTATION_THESIS): the frame that lists, filters,
// edits in place, deletes and prints them; the main menu's window "Lista
// tematów prac" (window kind 45); the pick list "Lista wyboru tematu" of
// the dissertation details window; and the dialog in which that window
// corrects a teacher's data as stored with one dissertation.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "middletier/DataModel.E.Dissertation.h"

class TAction;
class TActionList;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGroupBox;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TTeacher;

constexpr int DissertationThesisListFormKind = 45;

class TframeThesis : public TLigFrame {
public:
  explicit TframeThesis(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeThesis"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  void DoDestroy();
  QString BuildThesisFilter();
  void ApplyFilter();
  void ClearFilters();
  void PrintThesisTopics();
  // The selected topics deleted; the dissertations that use them asked for
  // first and left without a topic (THESIS_ID 0) in the same transaction.
  void DeleteTopics();
  bool IsShortCut(Word AKey, TShiftState AShift);
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  // The topic of the current row; the shared empty thesis when none.
  const TDissertationThesisPtr& DissertationThesis() const { return FDissertationThesis; }

  TLigGrid* gThesis = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pBasic = nullptr, *pSearch = nullptr, *pBottom = nullptr, *pButtons = nullptr;
  TLigAdvPages* pcFilters = nullptr;
  TLigAdvPage* tsBasic = nullptr;
  TLigFilter *lfSem = nullptr, *lfUnv = nullptr, *lfFac = nullptr, *lfIns = nullptr;
  TLigPickFilter *pfTeacher = nullptr, *pfStudent = nullptr;
  TLigComboBox *cbCreator = nullptr, *cbAssigned = nullptr;
  TLigEdit *eSearchStudent = nullptr, *eSearchAlbum = nullptr, *eSearchTitle = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigComboBox* cbSem = nullptr;
  TLigPickFilter* pfDetailsTeacher = nullptr;
  TLigEdit *eTitle = nullptr, *eForeignTitle = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearFilters = nullptr, *btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acSearchAlbum = nullptr, *acSearchStudent = nullptr;

private:
  void CurrentRowChange();
  void GridStateChange();
  QString InsertTopic();
  void UpdateTopic(const QString& AWhere);
  void PickTeachers(bool AMulti, QString& AText, QString& AKeys);
  void ToggleSearch(TLigEdit* AEdit);
  void FrameResize();
  bool FFilterModified = false;
  TDissertationThesisPtr FDissertationThesis = EmptyDissertationThesis();
};

class TfrmDissertationThesisList : public TLigForm {
public:
  explicit TfrmDissertationThesisList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmDissertationThesisList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;

  TframeThesis* frameThesis = nullptr;
};

class TfrmThesisPicklist : public TLigForm {
public:
  explicit TfrmThesisPicklist(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmThesisPicklist"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  int ShowModal(bool AMultiChoice);
  void btnChooseClick();
  const TDissertationThesisPtr& DissertationThesis() const { return frameThesis->DissertationThesis(); }

  bool Choosen = false;
  TframeThesis* frameThesis = nullptr;
  TLigPanel* pPickButtons = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

  // The keys chosen last, for every later pick list of the run.
  static QString& LastKeys();
};

// "Edycja danych prowadzącego": the data of a teacher as one dissertation
// stores it (code, forename, surname, degree, position).
class TfrmEditDissertationTeacher : public TLigForm {
public:
  explicit TfrmEditDissertationTeacher(TComponent* AOwner);
  ~TfrmEditDissertationTeacher() override;
  QString ClassName() const override { return QStringLiteral("TfrmEditDissertationTeacher"); }
  void AfterConstruction() override;
  // Keeps the teacher and makes the dialog's own copy.
  void SetTeacher(TTeacher* ATeacher);
  void btnSaveClick();
  void btnCancelClick();
  // "Anuluj" and closing: true when the window may close.
  bool ConfirmClose();

  TLigEdit *eCode = nullptr, *eForename = nullptr, *eName = nullptr;
  TLigComboBox *cbDegree = nullptr, *cbEngagement = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnCancel = nullptr;

private:
  void ShowTeacher();
  void TakeControls();
  bool CopyDiffers() const;
  TTeacher* FteacherOriginal = nullptr;
  std::unique_ptr<TTeacher> FteacherModified;
  bool FSaved = false;  // saved or confirmed: the window closes without a question
};

void RegisterDissertationThesisListWindow();
// The details window's topic choice through the pick list.
void InstallThesisPickHook();
void RemoveThesisPickHook();
