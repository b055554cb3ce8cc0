#pragma once
// A definition of a study-plan frame (D_FRAMES): a course of the offer or
// a course block (expandable, or tied to a superior block) for a study
// vector, with its minimums, maximums, means, credit-point rule and
// standard semesters; the frame's head is shown read-only. Previous and
// next step through the list's cached rows.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TLigRadioButton;
class TPageControl;
class TTabSheet;

class TfrmDidFramesAE : public TLigForm {
public:
  explicit TfrmDidFramesAE(TComponent* AOwner);
  ~TfrmDidFramesAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidFramesAE"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void ReloadConfig() override;

  // AKey: the definition's ID ("-1" for a new one); AFrmCD: the frame code
  // of a new definition.
  void ReadFromTable(const QString& AKey, const QString& AFrmCD);
  void FormShow();
  void aSaveExecute();
  // False at the first failed check (warned, focused).
  bool CheckControls();
  void btnPrevClick();
  void btnNextClick();
  // The radio rule and the expandable-block rule.
  void RadioRule();
  void SubsClick();
  // A non-empty course or block code left: warned when no such row exists.
  void CheckCode(TLigPickFilter* AField);
  bool Modified() const { return FModified; }
  bool HeadPresent() const { return FHeadPresent; }
  TDbRecord* Record() const { return FDBRec.get(); }

  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;

  TLigLabel *lCodeTitle = nullptr, *olFrmName = nullptr;
  TPageControl* pcPages = nullptr;
  TTabSheet *tsBasic = nullptr, *tsProperties = nullptr, *tsZlecenia = nullptr;
  TLigPickFilter *opfFrmCD = nullptr, *opfOfrCD = nullptr, *opfBlkCD = nullptr, *opfUpBlkCD = nullptr;
  TLigCheckBox *ocbArc = nullptr, *ocbSubs = nullptr, *ocbPre = nullptr, *ocbRepFee = nullptr, *ocbRepCrs = nullptr;
  TLigCheckBox* ocbMean[8] = {};
  TLigRadioButton *rbOfr = nullptr, *rbBlk = nullptr;
  TLigComboBox *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr;
  TLigComboBox *ocbUnv = nullptr, *ocbFac = nullptr, *ocbMjr = nullptr, *ocbSpc = nullptr, *ocbSpz = nullptr,
               *ocbBranch = nullptr, *ocbSTyp = nullptr, *ocbSSys = nullptr;
  TLigEdit *oeHrValue = nullptr, *oeNValue = nullptr, *oeCpValue = nullptr, *oeHrCost = nullptr, *oeNCost = nullptr,
           *oeCpCost = nullptr, *oeCpX = nullptr, *oeCpSum = nullptr, *oeSemNoLo = nullptr, *oeSemNoHi = nullptr,
           *oeSemNoLast = nullptr;
  TLigBitBtn *bbZapisz = nullptr, *bbZamknij = nullptr, *btnPrev = nullptr, *btnNext = nullptr;
  TLigPanel* pSmallNavig = nullptr;

  // "Zlecenia": the commissions (D_COMMISIONS) of the forms of the
  // definition's course offer; a block definition has none and adds none.
  void CommRowToControls();
  void CommStateChange();
  // The detail controls' checks (warned, focused); false without an offer.
  bool CommValidation();
  // The row of the detail controls inserted, or the current row updated;
  // false (reported) when the write failed.
  bool CommWrite(bool AInsert);
  void CommDelete();
  void CommPrint();
  TLigPanel *pZlMain = nullptr, *pZlBottom = nullptr;
  TLigGrid* gCommisions = nullptr;
  TLigNav* navCommisions = nullptr;
  TLigGroupBox *gbCommControls = nullptr, *gbCommFor = nullptr;
  TLigPickFilter* pfCommMjrSetId = nullptr;
  TLigComboBox *cmbCommSemestr = nullptr, *cmbCommOfrFrm = nullptr, *cmbCommUnv = nullptr, *cmbCommFac = nullptr,
               *cmbCommIns = nullptr;
  TLigEdit *eCommHours = nullptr, *eCommGr = nullptr, *eCommRem = nullptr, *eCommStuds = nullptr;

  static inline int LastPage = 0;
  static inline QString LastControl;

private:
  void SetModified(bool AValue);
  void VectorChange();
  void RecordToControls();
  void ControlsToRecord();
  void ShowHeader();
  void ReadHeader(const QString& ACode);
  // Reads the definition of that grid row again (previous / next).
  void StepTo(int ARow);
  void BuildCommissions();
  void FillCommissionLists();
  // The offer's forms into the form combo and the grid's filter: the
  // commissions of those forms (none for a block definition).
  void ReadCommissions();
  // The offer whose commissions the page shows; empty for a block.
  QString FCommOffer;
  std::unique_ptr<TDbRecord> FDBRec, FDBFrmHead;
  bool FModified = false, FRecPresent = false, FHeadPresent = false, FPainting = false;
  TVectorKeys FKeys;
  std::unique_ptr<TLigVectorCombo> FUnv, FFac, FMjr, FSpc, FSpz, FBranch, FSTyp, FSSys;
};

// The definition's fields, in the order the form reads them.
extern const QString DidFramesFields;
