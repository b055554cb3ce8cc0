#pragma once
// The study-plan frames (D_FRMHEAD) for a choice: the frame-heads list
// frame with the members the didactic windows use (its grid, the code
// search, the navigator bar), and "Lista wyboru ramówek programowych", the
// modal pick list that embeds it.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;

class TFrameFrmHeadsList : public TLigFrame {
public:
  explicit TFrameFrmHeadsList(TComponent* AOwner) : TLigFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameFrmHeadsList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // The grid's columns, schemes and first read.
  void DoCreate();
  void DoDestroy() {}
  // Enter in the code field searches the grid by code.
  void oeCodeKeyUp(Word& AKey);

  TLigPanel *pNavigator = nullptr, *pButtons = nullptr;
  TLigNav* LigNav = nullptr;
  TLigLabel* lCode = nullptr;
  TLigEdit* oeCode = nullptr;
  TLigGrid* ogDidFrmHeads = nullptr;
  TLigBitBtn* btnClose = nullptr;
};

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
