#pragma once
// The rules of students' course registration (D_PERMITS): who may register
// (owner, study vector, semesters, 0 meaning any), for which course or
// block, when, and at what maximum cost. The list frame with its filters
// (a rule for a wider group matches a narrower choice), search, details,
// printout and delete, and the list window of the main menu.

#include <QString>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TLigDatePicker;
class TLigLabel;

// The window kind of the registration rules' list.
constexpr int DidPermitsListFormKind = 295;

class TFramePermitsList : public TDidListFrame {
public:
  explicit TFramePermitsList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFramePermitsList"); }

  void DoCreate();
  void DoDestroy() {}
  void ReloadConfig() override;
  QString PrepareFilter() const override;
  void ShowDetails() override;
  // The chosen rules as VARGRP_PERMITS, templates "4"/"12".
  void Print() override;
  void OpenEditor(bool AInsert) override;

  TLigComboBox *ofMajors = nullptr, *ofBranch = nullptr, *ofType = nullptr, *ofSystem = nullptr,
               *ofSemester = nullptr;
  TLigDatePicker* ofDate = nullptr;
  TLigLabel* lTITLE = nullptr;
  TLigEdit*& eBlock = eCode;
  TLigEdit*& eOffer = eSearchName;
  TLigGrid*& ogDidPermits = Grid;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override;
  void DeleteCurrent() override;

private:
  void FillFilters();
};

// "Dydaktyka - pozwolenia na zapisy".
class TfrmDidPermitsList : public TLigForm {
public:
  TfrmDidPermitsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidPermitsList"); }
  void AfterConstruction() override;
  TFramePermitsList* FramePermitsList = nullptr;
  bool FAsReportFilter = false;
};
