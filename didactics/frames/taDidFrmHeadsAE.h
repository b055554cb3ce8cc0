#pragma once
// The study-plan frame head editor: the head (D_FRMHEAD) with its code,
// name, owner faculty and flags; in edit mode also the frame's definitions
// and semester control. A changed code goes to the server ("07"), which
// renames the head and every row that holds its code, before the write.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TFrameFramesList;
class TFrameSemCtrlList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigSpeedButton;
class TPageControl;
class TTabSheet;

class TfrmDidFrmHeadsAE : public TLigForm {
public:
  explicit TfrmDidFrmHeadsAE(TComponent* AOwner);
  ~TfrmDidFrmHeadsAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidFrmHeadsAE"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void ReloadConfig() override;

  // Edit mode, before showing: the head of that code as the grid holds it.
  void ReadFromTable(const QString& AKey);
  void FormShow();
  void aSaveExecute();
  // The key lock: down disables the code; up asks first.
  void sbKeyEditClick();
  bool Modified() const { return FModified; }
  bool RecPresent() const { return FRecPresent; }
  bool EditAccessRight() const { return FEditAccessRight; }
  TDbRecord* Record() const { return FDBRec.get(); }

  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;

  TLigLabel* olCodeName = nullptr;
  TPageControl* pcPages = nullptr;
  TTabSheet *tsHeader = nullptr, *tsDefinitions = nullptr, *tsSemCtrls = nullptr;
  TLigSpeedButton* sbKeyEdit = nullptr;
  TLigEdit *oeCode = nullptr, *oeName = nullptr;
  TLigComboBox* ocbOwner = nullptr;
  TLigCheckBox *chbDeflt = nullptr, *ocbArc = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;
  TFrameFramesList* FrameFramesList = nullptr;
  TFrameSemCtrlList* FrameSemCtrlList = nullptr;

  // The page and the focused control when the last editor closed.
  static inline int LastPage = 0;
  static inline QString LastControl;

private:
  void SetModified(bool AValue);
  void UpdateCodeName();
  void RecordToControls();
  void ControlsToRecord();
  // The stored code changed through "07" when the typed one differs; false
  // stops the save with the old code back in the field.
  bool ChangeCode();
  std::unique_ptr<TDbRecord> FDBRec;
  bool FModified = false, FRecPresent = false, FEditAccessRight = true, FPainting = false;
  QString FDUnv = QStringLiteral("0"), FDFac = QStringLiteral("0"), FDIns = QStringLiteral("0");
};

// The university of the first didactic unit whose faculty code is AFac; 0
// when none.
int DidUnvOfFaculty(int AFac);
