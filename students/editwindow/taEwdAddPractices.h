#pragma once
// Adding one practice to every selected student of a list: the firm where
// it takes place, its kind, dates, mark and comments.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigPanel;
class TPageControl;
class TTabSheet;

// A firm as the charges subsystem's firm windows give it.
struct TPickedFirm {
  QString ID, Name, Address, Boss;
};
// The seams to the charges subsystem's firm pick list (single choice) and
// its firm editor in add mode: true with the firm chosen or saved. Null
// until that subsystem installs them; the buttons then do nothing.
inline std::function<bool(TComponent* AOwner, TPickedFirm& AFirm)> PickFirmHook;
inline std::function<bool(TComponent* AOwner, TPickedFirm& AFirm)> AddFirmHook;

// "Grupowe dodawanie praktyk".
class TfrmAddPractice : public TLigForm {
public:
  explicit TfrmAddPractice(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmAddPractice"); }
  void AfterConstruction() override;

  void btnPickFirmClick();
  void btnAddFirmClick();
  // Every control's check, then the dates (the end after the start, neither
  // empty); closes with OK.
  void btnSaveClick();
  // The firm's labels and id.
  void ShowFirm(const TPickedFirm& AFirm);

  TLigGrid* LigGrid = nullptr;
  QString FPickedFirmID;

  TLigPanel* pHeader = nullptr;
  TLigGroupBox *gbFirm = nullptr, *gbDetails = nullptr;
  TLigLabel *lFirmName = nullptr, *lFirmAddress = nullptr, *lFirmBoss = nullptr;
  TLigBitBtn *btnPickFirm = nullptr, *btnAddFirm = nullptr, *btnSave = nullptr, *btnClose = nullptr;
  TLigComboBox *ocbKind = nullptr, *ocbMark = nullptr;
  TLigDatePicker *dtpFrom = nullptr, *dtpTo = nullptr;
  TPageControl* pcComments = nullptr;
  TTabSheet *tsPolish = nullptr, *tsEnglish = nullptr;
  TLigMemo *mComments = nullptr, *mCommentsEng = nullptr;
};

// Shows the window (owner: the main window) and, on "&Zapisz", inserts the
// practice for every selected row of the grid in ID order; the first failed
// insert ends the run (the rows written before it stay).
void AddPracticeToSelectedStudents(TLigGrid* AGrid);

// The IDs of the grid's selected students (all under its filter when none
// is selected) in ID order; empty when they could not be read.
QStringList SelectedStudentIDs(TLigGrid* AGrid);
