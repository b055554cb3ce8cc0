#pragma once
// Group sets (D_GRPSET) and the groups in them (D_GRPSETDEF): the one
// routine that puts a group into a set, the list frame with its owner and
// archive filters, search and details, the list window of the main menu and
// the group set pick list.

#include <QString>
#include <QStringList>
#include <functional>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TLigLabel;
class TLigStringGrid;

// The window kind of the group set list.
constexpr int DidGroupSetsListFormKind = 293;

// Puts the group into the set. An unknown set or a present entry write
// nothing: with the flag they warn (the progress window hidden meanwhile)
// and give false, without it true. The group itself is not looked up. No
// transaction of its own.
bool AddGroupToGroupSet(const QString& AGroup, const QString& ASet, bool AWarnIfNoSet, bool AWarnIfMember);

// The owner filter of the group and major set lists: the universities and
// faculties of the majors tree; for each chosen entry " or (DUNV=u and
// DFAC=f)" (the faculty when not 0) with AAlias before the columns, the
// first " or " dropped. And the filter's items.
QString UnvFacOwnerCondition(const TLigFilter* AFilter, const QString& AAlias);
void FillUnvFacOwnerFilter(TLigFilter* AFilter);
// "Archiwum:": "Wszystkie", "TAK", "NIE", and its condition on ARC.
void FillArchiveCombo(TLigComboBox* ACombo);
QString ArchiveCondition(const TLigComboBox* ACombo, const QString& AAlias);

class TFrameGroupSetsList : public TDidListFrame {
public:
  explicit TFrameGroupSetsList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameGroupSetsList"); }

  void DoCreate();
  QString PrepareFilter() const override;
  void ShowDetails() override;
  // The chosen sets with their groups as VARGRP_GROUPSET, templates "4"/"15".
  void Print() override;
  void OpenEditor(bool AInsert) override;
  void DeleteCurrentSet();

  TLigFilter*& ofOwnerSets = ofOwner;
  TLigComboBox* cbArchives = nullptr;
  TLigLabel* lDetailsName = nullptr;
  TLigStringGrid* sgGroups = nullptr;
  TLigGrid*& ogDidGroupsSet = Grid;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddDetails() override;
  void DeleteCurrent() override { DeleteCurrentSet(); }
};

// "Dydaktyka - lista zbiorów grup studenckich".
class TfrmDidGroupSetsList : public TLigForm {
public:
  TfrmDidGroupSetsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidGroupSetsList"); }
  void AfterConstruction() override;
  TFrameGroupSetsList* FrameGroupSetsList = nullptr;
  bool FAsReportFilter = false;
};

// The group set list for a choice. ShowModal leaves SimpleCode as it was:
// a second showing keeps the previous single choice until a new one.
class TfrmPickListGrpSet : public TDidPickList {
public:
  explicit TfrmPickListGrpSet(TComponent* AOwner) : TDidPickList(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmPickListGrpSet"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;

  TFrameGroupSetsList* FrameGroupSetsList = nullptr;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode;
  static QString LastKey;
};

// Opens the group set editor; installed by the editor's unit.
inline std::function<void(TFrameGroupSetsList* AFrame, bool AInsert)> GroupSetEditorHook;

// The set pick list for several sets: their codes, trimmed; false when
// nothing was chosen. For one set: its code.
bool PickGroupSetCodes(QStringList& ACodes);
bool PickGroupSetCode(QString& ACode);
