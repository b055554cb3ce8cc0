#pragma once
// The student's work placements on "Tok studiów": the rows of E_PRACTICES
// with their kind, dates or length, mark, semester, contract, carer, hours,
// target, comments and workplace (a firm of C_FIRMS). A read-only grid with
// a detail panel that the navigator's insert and edit open, post writes at
// once (with the audit columns) and abort leaves.

#include <QString>
#include <functional>

#include "foundation/table/DbRecord.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigAdvPage;
class TLigAdvPages;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigNav;
class TLigPanel;
class TPageControl;
class TComponent;
class TfrmStudentAE;
struct TPickedFirm;

// The seam to the charges subsystem's firm window in edit mode for the firm
// AFirm.ID: true with the firm as saved. Null until that subsystem installs
// it; the edit button then does nothing.
inline std::function<bool(TComponent* AOwner, TPickedFirm& AFirm)> EditFirmHook;

class TEwdPractices {
public:
  TEwdPractices(TfrmStudentAE* AWindow, TLigAdvPages* APages);
  // The dictionaries into the combos and grid columns, the layout of the
  // setting StudPractMode.
  void ReloadConfig();
  // What ReloadConfig leaves chosen in the lists, put back.
  void ResetListChoices();
  void PaintFromRecord();
  void CurrentRowChange();
  void NavButtonClick(int AButton);
  void Start(TAEWinType AMode);
  void Abort();
  // False when a check refused the values or the write failed; a refused
  // post stays in editing.
  bool Post();
  void Delete();
  bool WeekLength() const { return FWeekLength; }
  TAEWinType EditMode() const { return FEditMode; }

  void ocbPractKindSelect();
  void ocbPractKindLUSelect();
  void ocbPractKindExit();
  void ocbPractKindLUExit();
  void btnChooseFirmClick();
  void btnFirmAddClick();
  void btnFirmEditClick();
  // The chosen practices (all the student's without a choice) with their
  // students and firms as list variables of VARGRP_E_PRACTICES for the
  // templates of type 1, subtype 4.
  void PrintPractices();

  TLigAdvPage* Page = nullptr;
  TLigGrid* ogPractices = nullptr;
  TLigNav* Nav = nullptr;
  TLigGroupBox *gbDetails = nullptr, *gbFirm = nullptr;
  TLigPanel* pComments = nullptr;
  TLigComboBox *ocbPractKind = nullptr, *ocbPractKindLU = nullptr, *ocbPractMark = nullptr, *cbSemno = nullptr,
               *ocbPractTargets = nullptr;
  TLigDatePicker *odpDateFrom = nullptr, *odpDateTo = nullptr;
  TLigEdit *eContractNo = nullptr, *eCarer = nullptr, *eZaliczono = nullptr, *eZrealizowano = nullptr;
  TLigCheckBox* cbSuplementPract = nullptr;
  TPageControl* pcComments = nullptr;
  TLigMemo *mComments = nullptr, *mCommentsEng = nullptr;
  TLigLabel *lFirmName = nullptr, *lFAdress = nullptr, *lBossName = nullptr;
  TLigBitBtn *btnChooseFirm = nullptr, *btnFirmAdd = nullptr, *btnFirmEdit = nullptr;

private:
  void InitPractGrid();
  void EnablePanels(bool AValue);
  void ShowFirm(const QString& AName, const QString& AAddress, const QString& ABoss);
  void ShowFirmOfRow(const QString& AFirmID);
  void ShowKind(const QString& AKind);

  TfrmStudentAE* W;
  TAEWinType FEditMode = wtNone;
  bool FWeekLength = false;
  QString FFirmID;
  QString FEditedID;
  QString FRowKind = QStringLiteral("0");
};
