#pragma once
// The register of personal-data disclosures as a list frame: over all
// students in the register window, or over one student in the student edit
// window. Entries are added and edited in the dialog "Udostępnianie danych
// osobowych" and flagged deleted, never removed; flagged entries show as
// disabled rows.

#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "middletier/DataModel.E.Student.h"
#include "security/User.GUI.Selection.h"

class TAction;
class TActionList;
class TDbTable;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigNav;
class TLigPanel;
class TLigRangeFilter;

// The student pick list of the records ("Lista wyboru studenta
// (Ewidencja)"): true with the chosen student. Unset, nobody is chosen.
inline std::function<bool(TComponent* AOwner, TStudentBasicData& AStudent)> PickDataShareStudentHook;
inline TPrintRowsHook DataSharePrintHook;
// The record information window for one row of a table.
inline std::function<void(const QString& ATable, int AID)> RecordInfoHook;

enum TFrameMode { fmList, fmSingle };

class TframeDataShare : public TLigFrame {
public:
  explicit TframeDataShare(TComponent* AOwner);
  ~TframeDataShare() override;
  QString ClassName() const override { return QStringLiteral("TframeDataShare"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  void SetSingleStudentMode(const TStudentBasicData& AStudent);
  void ApplyFilter();
  void ClearFilter();
  bool FilterModified() const { return FFilterModified; }
  TFrameMode FrameMode() const { return FFrameMode; }

  // The navigator's insert and edit; false when nothing was shown.
  bool AddEntry();
  bool EditEntry();
  // The print of the chosen rows.
  void DoPrint();
  void ShowRecordInfo();
  // The search bar: shown with the focus in AEdit; Enter in an edit
  // searches the grid under its sort scheme.
  void ShowSearch(TLigEdit* AEdit);
  void HideSearch();

  TLigPanel *pFilters = nullptr, *pBottom = nullptr;
  TLigFilter *lfRecipient = nullptr, *lfDecision = nullptr;
  TLigRangeFilter* rfShareDate = nullptr;
  TLigComboBox* cbDeleted = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearAll = nullptr, *btnClose = nullptr;
  TLigGrid* gDataShare = nullptr;
  TLigNav* navDataShare = nullptr;
  TLigPanel* pSearching = nullptr;
  TLigEdit *eAlbum = nullptr, *eName = nullptr, *ePesel = nullptr;
  TLigBitBtn* btnCloseSearch = nullptr;
  // Owned by the window holding the frame, whose shortcuts run them.
  TActionList* ActionList = nullptr;
  TAction *acSearchAlbum = nullptr, *acSearchName = nullptr, *acSearchPesel = nullptr;

private:
  void SetFilterModified(bool AValue);
  void UpdateInsertButton();
  bool FFilterModified = false;
  TFrameMode FFrameMode = fmList;
  TStudentBasicData FSingleStudent;
};

// The window "Rejestr udostępniania danych osobowych" over the frame in
// list mode.
class TfrmDataShare : public TLigForm {
public:
  explicit TfrmDataShare(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmDataShare"); }
  void AfterConstruction() override;
  TframeDataShare* frameDataShare = nullptr;
};
