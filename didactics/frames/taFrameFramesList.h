#pragma once
// The definitions of study-plan frames (D_FRAMES): a course or a block for
// a study vector with its requirements. The list filters by the majors
// tree (0 in a level of a definition holds for every value), branch, study
// type and system, the semester, the category and the means; the head
// editor restricts it to one frame.

#include <QString>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TLigLabel;

class TFrameFramesList : public TDidListFrame {
public:
  explicit TFrameFramesList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameFramesList"); }

  // AShowFrame: the frame's code and name columns anchored, else hidden.
  void DoCreate(bool AShowFrame);
  void DoDestroy() {}
  void ReloadConfig() override;
  QString PrepareFilter() const override;
  void ShowDetails() override;
  // The chosen definitions as VARGRP_FRAME, templates "4"/"19".
  void Print() override;
  void OpenEditor(bool AInsert) override;
  void acApplyFilterExecute() { ApplyFilter(); }

  QString FrameCODE, FrameName;
  int FrameDUnv = 0, FrameDFac = 0, FrameDIns = 0;
  // Without the edit right of the head: no insert, edit or delete.
  bool ReadOnly = false;

  TLigComboBox *ofSemester = nullptr, *ocbMajors = nullptr, *ocbCategory = nullptr, *ocbBranch = nullptr,
               *ocbSSys = nullptr, *ocbSTyp = nullptr;
  TLigFilter* ofMeanNo = nullptr;
  TLigLabel* lTITLE = nullptr;
  TLigGrid*& ogDidFrames = Grid;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override;
  void DeleteCurrent() override;

private:
  // The filters' items and the grid's code-list columns.
  void FillFramesFilters();
};
