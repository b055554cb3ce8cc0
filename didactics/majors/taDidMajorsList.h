#pragma once
// The majors (D_MAJORS) read-only: the nodes of the majors tree with their
// ministry numbers and, in the details, the definitions they are taught
// under (D_MJRDEF); the list window of the main menu and the major pick
// list.

#include <QString>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TLigLabel;
class TLigStringGrid;

// The window kind of the majors list.
constexpr int DidMajorsListFormKind = 27;

class TFrameMajorsList : public TDidListFrame {
public:
  explicit TFrameMajorsList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameMajorsList"); }

  void DoCreate();
  // The chosen universities and faculties (a university's own nodes when
  // its faculty is 0), the archive choice and the host's condition.
  QString PrepareFilter() const override;
  void ShowDetails() override;
  // The marked rows and the filter's nodes as VARGRP_MJR_LIST, "4"/"2".
  void Print() override;
  void OpenEditor(bool) override {}

  TLigComboBox* cbArchives = nullptr;
  TLigLabel* lDetailsName = nullptr;
  TLigStringGrid* sgDefs = nullptr;
  TLigGrid*& ogDidMajors = Grid;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override;
  void DeleteCurrent() override {}
};

// "Dydaktyka - lista kierunków".
class TfrmDidMajorsList : public TLigForm {
public:
  TfrmDidMajorsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidMajorsList"); }
  void AfterConstruction() override;
  TFrameMajorsList* FrameMajorsList = nullptr;
  bool FAsReportFilter = false;
};

// The majors list for a choice; it reopens on the row current when the
// last one was freed.
class TfrmPickListMajors : public TDidPickList {
public:
  explicit TfrmPickListMajors(TComponent* AOwner) : TDidPickList(AOwner) {}
  ~TfrmPickListMajors() override;
  QString ClassName() const override { return QStringLiteral("TfrmPickListMajors"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;

  TFrameMajorsList* FrameMajorsList = nullptr;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode = QStringLiteral("-1");
  static QString LastKey;
};
