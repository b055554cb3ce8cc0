#pragma once
// Major sets (D_MJRSET) with their members (D_MJRSETDEF): the list frame
// with its owner and archive filters, search and details, the list window
// of the main menu and the major set pick list.

#include <QString>
#include <functional>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TLigLabel;
class TLigStringGrid;

// The window kind of the major set list.
constexpr int DidMajorsSetListFormKind = 292;

class TFrameMajorsSetList : public TDidListFrame {
public:
  explicit TFrameMajorsSetList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameMajorsSetList"); }

  void DoCreate();
  QString PrepareFilter() const override;
  void ShowDetails() override;
  // The chosen sets and their members as VARGRP_FRMMJRSETLST, "4"/"10".
  void Print() override;
  void OpenEditor(bool AInsert) override;
  void DeleteCurrentSet();

  TLigComboBox* ofArchives = nullptr;
  TLigLabel* lDetailsName = nullptr;
  TLigStringGrid* sgMembers = nullptr;
  TLigGrid*& ogDidMajorsSet = Grid;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override;
  void DeleteCurrent() override { DeleteCurrentSet(); }
};

// "Dydaktyka - lista zbiorów kierunków".
class TfrmDidMajorsSetList : public TLigForm {
public:
  TfrmDidMajorsSetList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidMajorsSetList"); }
  void AfterConstruction() override;
  TFrameMajorsSetList* FrameMajorsSetList = nullptr;
  bool FAsReportFilter = false;
};

// The major set list for a choice.
class TfrmPickListMjrSet : public TDidPickList {
public:
  explicit TfrmPickListMjrSet(TComponent* AOwner) : TDidPickList(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmPickListMjrSet"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;
  // The search goes to the first set chosen last; in multiple choice all
  // of them are marked again.
  void ReturnToLastChoice(const QString& ALastKey, int ACodeScheme) override;

  TFrameMajorsSetList* FrameMajorsSetList = nullptr;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode = QStringLiteral("NULL");
  // The codes of the sets chosen last (the marked rows, else the current
  // one), trimmed and joined by ","; LastRowKeys the grid's keys of those rows.
  static QString LastKey;
  static QStringList LastRowKeys;
};

// Opens the major set editor; installed by the editor's unit.
inline std::function<void(TFrameMajorsSetList* AFrame, bool AInsert)> MajorSetEditorHook;
