#pragma once
// "Translacja kierunku": the translations of the candidate DBF files'
// course codes (faculty, major, system of study, diploma type; 0 for any)
// into this system's study vector, kept in G_MJR_TRANS; the list grid of
// the configuration window and the edit window behind its navigator.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigNav;

// The shared cascade of university (a hidden combo), faculty, major,
// speciality and specialization (hidden) over the majors dictionary.
void EnrFacMjrSpcCascade(TLigComboBox* AUnv, TLigComboBox* AFac, TLigComboBox* AMjr, TLigComboBox* ASpc, TLigComboBox* ASpz,
                         TVectorKeys& AKeys, bool AWithoutZero);

// The grid over G_MJR_TRANS with its navigator: columns, sort scheme,
// dictionary columns, the count, the delete and the edit window behind
// insert and edit.
void EnrSetUpMjrTransGrid(TLigGrid* AGrid, TLigNav* ANav);

class TfrmEnrConfigMjrTrans : public TLigForm {
public:
  explicit TfrmEnrConfigMjrTrans(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrConfigMjrTrans"); }
  void AfterConstruction() override;
  void ReloadConfig() override;

  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;
  void ReadFromTable(const QString& AWhere);
  void ocbFACChange();
  // True when saved (the window closes); a refusal keeps it open.
  bool btnSaveClick();
  bool Modified() const { return FModified; }

  TLigGroupBox *gbDBF = nullptr, *gbTarvo = nullptr;
  TLigEdit *eDBF_Fac = nullptr, *eDBF_Mjr = nullptr, *eDBF_SSYS = nullptr, *eDBF_STYP = nullptr;
  TLigComboBox *ocbFAC = nullptr, *ocbMJR = nullptr, *ocbSPC = nullptr, *ocbSSYS = nullptr, *ocbSTYP = nullptr,
               *ocbBranch = nullptr, *ocbHiddenUNV = nullptr, *ocbHiddenSPZ = nullptr;
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr;

protected:
  void DoShow() override;

private:
  std::unique_ptr<TDbRecord> FDBRecord;
  TVectorKeys FKeys;
  bool FModified = false;
  bool FFilling = false;
};

// The edit window over a grid: add (no ID) or edit the row of AID; shown
// modally and freed.
void ShowEnrConfigMjrTrans(TLigGrid* AGrid, TAEWinType AType, const QString& AID);
