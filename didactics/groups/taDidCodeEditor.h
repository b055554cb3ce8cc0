#pragma once
// What the editors of groups, group sets and major sets share: the window
// with its data page (the code behind its lock, the owning didactic unit's
// three combos in step, the name), the read of the record with the data
// rights, the code typed while adding that names a stored record, and the
// save: the checks, a typed-over code through "07", then the row.

#include <QString>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TPageControl;
class TTabSheet;
class TUpdateInsertSQL;

class TDidCodeEditor : public TLigForm {
public:
  explicit TDidCodeEditor(TComponent* AOwner) : TLigForm(AOwner) {}
  ~TDidCodeEditor() override;
  void AfterConstruction() override;

  // Reads the record of that code; with it, the other pages are shown.
  void ReadFromTable(const QString& AKey);
  void FormShow();
  void CodeExit();
  void Save();
  void SetModified(bool AValue);
  bool RecPresent() const { return FRecPresent; }
  bool Modified() const { return FModified; }
  // The stored code, trimmed.
  const QString& Key() const { return FKey; }

  TAEWinType WinType = wtAdd;
  TLigGrid* LigGrid = nullptr;
  TLigLabel* lHeader = nullptr;
  TPageControl* pcMain = nullptr;
  TTabSheet* tsData = nullptr;
  TLigEdit *eCode = nullptr, *eName = nullptr;
  TLigComboBox *cbUnv = nullptr, *cbFac = nullptr, *cbIns = nullptr;
  TLigBitBtn *btnUnlock = nullptr, *btnSave = nullptr, *btnClose = nullptr;

protected:
  struct TShape {
    const char* Name;
    int Width, Height;
    const char* Table;
    int CodeLength;
    bool PadCode;  // stored blank-padded to CodeLength
    int NameLength;
    const char* DataPage;
    const char* AddCaption;
    const char* EditCaption;
  };
  virtual const TShape& Shape() const = 0;
  // A page of the window after the data page.
  TTabSheet* AddPage(const char* AName, const char* ACaption);
  // The pages shown with a stored record, its grids' conditions and the
  // rights there; called after every read.
  virtual void ShowRecord() = 0;
  // The fields besides code, owner and name: read (their values after the
  // five, in this order) and written.
  virtual QString ExtraFields() const { return QString(); }
  virtual void PaintExtra(const QStringList&) {}
  virtual void PutExtra(TUpdateInsertSQL&) const {}
  virtual void ClearExtra() {}
  bool FEditAccessRight = true;

private:
  void ClearControls();
  void UpdateCaption(bool AEditing);
  void UnitChange();
  bool ChangeKey();
  QString FKey;
  bool FModified = false, FRecPresent = false, FPainting = false;
  TDidUnitKeys FUnitKeys;
  TLigVectorCombo *FUnv = nullptr, *FFac = nullptr, *FIns = nullptr;
};
