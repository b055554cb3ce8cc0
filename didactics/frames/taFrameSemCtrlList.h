#pragma once
// The semester control of a study-plan frame (D_SEMCTRL): per semester of
// study the credit points or hours a student of a study vector needs for
// the entry and for a conditional entry. Shown on the head editor's page,
// restricted to the head's code.

#include <QString>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;

class TFrameSemCtrlList : public TDidListFrame {
public:
  explicit TFrameSemCtrlList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameSemCtrlList"); }

  // AShowFrames false hides the frame code column.
  void DoCreate(bool AShowFrames);
  void DoDestroy() {}
  void ReloadConfig() override;
  QString PrepareFilter() const override;
  void ShowDetails() override {}
  void Print() override {}
  void OpenEditor(bool AInsert) override;
  void acApplyFilterExecute() { ApplyFilter(); }

  QString FrameUnv = QStringLiteral("0"), FrameFac = QStringLiteral("0"), FrameCODE = QStringLiteral("0");
  bool ReadOnly = false;
  TLigComboBox *ocbMajors = nullptr, *ocbSSys = nullptr, *ocbSTyp = nullptr;
  TLigGrid*& ogDidSemCtrl = Grid;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override {}
  void DeleteCurrent() override;
};
