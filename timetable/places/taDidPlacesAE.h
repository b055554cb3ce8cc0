#pragma once
// The place editor: one room (D_PLACES) of a building with its owner,
// kind, seats and remarks. In edit mode the building and the code are
// locked; an unlocked code typed over moves the room's key with the class
// meetings held in it (the server's key change).

#include <QString>

#include "Components/controls/FormBaseAE.h"
#include "shell/tools/taTools_Vector.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;

class TfrmDidPlacesAE : public TFormBaseAE {
public:
  explicit TfrmDidPlacesAE(TComponent* AOwner) : TFormBaseAE(AOwner) {}
  ~TfrmDidPlacesAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmDidPlacesAE"); }

  void Init() override;
  void OnShowInsert() override;
  void OnShowEdit() override;
  void OnLoad() override;
  bool OnValidate() override;
  void UnitChange();
  // "Odblokuj edycję pól kluczowych": asks, then unlocks the code; pressed
  // again it locks it.
  void UnlockKeyClick();

  TLigComboBox *ocbObject = nullptr, *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr, *ocbKind = nullptr;
  TLigEdit *eCode = nullptr, *eName = nullptr, *eNMax = nullptr, *eRem = nullptr;
  TLigCheckBox* chbArc = nullptr;
  TLigBitBtn* btnUnlock = nullptr;

private:
  // "07" when the typed code differs from the stored one; false stops the save.
  bool ChangeKey();
  QString FStoredObject, FStoredCode;
  bool FFilling = false;
  TDidUnitKeys FUnitKeys;
  TLigVectorCombo *FUnv = nullptr, *FFac = nullptr, *FIns = nullptr;
};
