#pragma once
// A semester-control row of a study-plan frame (D_SEMCTRL): the study
// vector and semester it holds for, and for the entry and the conditional
// entry either the credit points or the hours needed.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigRadioButton;

class TfrmDidSemCtrlAE : public TLigForm {
public:
  explicit TfrmDidSemCtrlAE(TComponent* AOwner);
  ~TfrmDidSemCtrlAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidSemCtrlAE"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  // Edit mode: the row of that ID.
  void ReadFromTable(const QString& AKey);
  // AFrmCD: the frame code of a new row.
  int ShowModal(const QString& AFrmCD);
  void FormShow();
  void aSaveExecute();
  // A radio button of a group clicked: the pair it names enabled, the
  // other pair disabled and set to "0".
  void RadioClick(bool ACondGroup);
  bool Modified() const { return FModified; }

  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;
  QString FrameUnv, FrameFac;

  TLigEdit* opfFrmCD = nullptr;
  TLigComboBox *ocbUnv = nullptr, *ocbFac = nullptr, *ocbMjr = nullptr, *ocbSpc = nullptr, *ocbSpz = nullptr,
               *ocbSTyp = nullptr, *ocbSSys = nullptr;
  TLigEdit* oeSemNo = nullptr;
  TLigRadioButton *rbtnSemPK = nullptr, *rbtnSemHR = nullptr, *rbtnCondPK = nullptr, *rbtnCondHR = nullptr;
  TLigEdit *oeCPSem = nullptr, *oeCPAll = nullptr, *oeHRSem = nullptr, *oeHRAll = nullptr;
  TLigEdit *oeCPSemCond = nullptr, *oeCPAllCond = nullptr, *oeHRSemCond = nullptr, *oeHRAllCond = nullptr;
  TLigBitBtn *bbZapisz = nullptr, *bbZamknij = nullptr;

private:
  void SetModified(bool AValue);
  void VectorChange();
  // The enabling of both groups from their radio buttons, values kept.
  void ApplyRadios();
  std::unique_ptr<TDbRecord> FDBRec;
  bool FModified = false, FRecPresent = false, FPainting = false;
  QString FFrmCD;
  TVectorKeys FKeys;
  std::unique_ptr<TLigVectorCombo> FUnv, FFac, FMjr, FSpc, FSpz;
};
