#pragma once
// A course-registration rule (D_PERMITS): the owner, the students
// concerned, the course or block, the registration window with its quick
// hours, and the maximum costs (-1 shown and typed as an empty field).

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigPanel;
class TLigPickFilter;
class TLigRadioButton;
class TLigTimePicker;

class TfrmDidPermitsAE : public TLigForm {
public:
  explicit TfrmDidPermitsAE(TComponent* AOwner);
  ~TfrmDidPermitsAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidPermitsAE"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  void ReadFromTable(const QString& AKey);
  void FormShow();
  void aSaveExecute();
  // With changes asks whether to drop them; only yes (or no changes) closes.
  void aCloseExecute();
  bool CloseQuery() override;
  void rbClick();
  bool Modified() const { return FModified; }
  TDbRecord* Record() const { return FDBRec.get(); }

  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;

  TLigPanel* pMain = nullptr;
  TLigComboBox *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr;
  TLigComboBox *ocbUnv = nullptr, *ocbFac = nullptr, *ocbMjr = nullptr, *ocbSpc = nullptr, *ocbSpz = nullptr,
               *ocbBranch = nullptr, *ocbSTyp = nullptr, *ocbSSys = nullptr;
  TLigEdit *oeSemNoLo = nullptr, *oeSemNoHi = nullptr;
  TLigRadioButton *rbOfr = nullptr, *rbBlk = nullptr;
  TLigPickFilter *opfOfrCD = nullptr, *opfBlkCD = nullptr;
  TLigDatePicker *odtpTmFromDate = nullptr, *odtpTmToDate = nullptr;
  TLigTimePicker *odtpTmFromTime = nullptr, *odtpTmToTime = nullptr;
  TLigEdit *oeCPCost = nullptr, *oeHRCost = nullptr, *oeNCost = nullptr, *oeNConc = nullptr;
  TLigBitBtn *bbZapisz = nullptr, *bbZamknij = nullptr;

private:
  void SetModified(bool AValue);
  void OwnerChange();
  void VectorChange();
  std::unique_ptr<TDbRecord> FDBRec;
  bool FModified = false, FRecPresent = false, FEditAccessRight = true, FPainting = false, FClosing = false;
  TDidUnitKeys FOwnerKeys;
  TVectorKeys FKeys;
  std::unique_ptr<TLigVectorCombo> FDUnv, FDFac, FDIns, FUnv, FFac, FMjr, FSpc, FSpz;
};
