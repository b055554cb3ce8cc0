#pragma once
// The study-plan frames (D_FRMHEAD) for a choice: "Lista wyboru ramówek
// programowych", the modal pick list that embeds the frame heads' list.

#include <QString>

#include "Components/controls/LigForm.h"
#include "didactics/frames/taFrameFrmHeadsList.h"

class TLigBitBtn;

class TfrmPickListFrame : public TLigForm {
public:
  explicit TfrmPickListFrame(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmPickListFrame"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Resets the choice, takes the mode and shows the window modally.
  int ShowModal(bool AMultiChoice);
  void btnChooseClick();
  void btnCancelClick();

  bool Choosen = false;
  // The current row's CODE in single choice, else "NULL".
  QString SimpleCode = QStringLiteral("NULL");
  QString SelectionWhere = QStringLiteral("1=-1");
  bool FMultiChoice = false;
  TFrameFrmHeadsList* FrameFrmHeadsList = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnCancel = nullptr;

  // The key values and the code of the current row when the last pick list
  // closed; they live while the program runs.
  static inline QString LastKeys, LastCode;

private:
  void ClearChoice();
  void AfterFirstRequest();
  bool FPositioned = false;
};
