#pragma once
// Student groups (D_GROUPS) and their members per semester (D_STDGRP): the
// one routine that enters a student into a group, the list frame with its
// filters, search and details, the list window of the main menu, the bulk
// operations on a group's members and the group pick list.

#include <QString>
#include <QStringList>
#include <functional>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TLigLabel;
class TLigStringGrid;
class TPopupMenu;

// The window kind of the group list.
constexpr int DidGroupsListFormKind = 25;

// Enters the student (UNV, ALBUM, DEGNO) into the group for the semester
// ("-1": not tied to one). An unknown group or a present membership write
// nothing: with the flag they warn (the progress window hidden meanwhile)
// and give false, without it true. False also when the insert failed. No
// transaction of its own: the caller's, if any, holds the run together.
bool AddStudentToGroup(const QString& AUnv, const QString& AAlbum, const QString& ADegNo, const QString& AGroup,
                       const QString& ASem, const QString& ALabel, bool AWarnIfNoGroup, bool AWarnIfMember);

class TFrameGroupsList : public TDidListFrame {
public:
  explicit TFrameGroupsList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameGroupsList"); }

  void DoCreate();
  // The university, the chosen faculties and the host's condition.
  QString PrepareFilter() const override;
  void ShowDetails() override;
  // The chosen groups with their members of a semester as VARGRP_EWGROUPS,
  // templates of kind "4"/"11".
  void Print() override;
  void OpenEditor(bool AInsert) override;
  void DeleteCurrentGroup();
  // The operations on the current group's members.
  void RemoveAllMembers();
  void EnterMembersIntoGroup() { CopyMembersToGroup(false); }
  void MoveMembersToGroup() { CopyMembersToGroup(true); }
  // Refills the faculty filter for the chosen university.
  void UniversityChange();

  TLigComboBox* cbUnv = nullptr;
  TLigFilter* ofFac = nullptr;
  TLigLabel* lDetailsName = nullptr;
  TLigStringGrid* sgSets = nullptr;
  TLigBitBtn* btnOperations = nullptr;
  TPopupMenu* pmOperations = nullptr;
  TLigGrid*& ogDidGroups = Grid;
  TLigEdit*& eName = eSearchName;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddBottomButtons() override;
  void AddDetails() override;
  void DeleteCurrent() override { DeleteCurrentGroup(); }

private:
  void CopyMembersToGroup(bool AMove);
};

// "Dydaktyka - lista grup studenckich".
class TfrmDidGroupsList : public TLigForm {
public:
  TfrmDidGroupsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidGroupsList"); }
  void AfterConstruction() override;
  TFrameGroupsList* FrameGroupsList = nullptr;
  bool FAsReportFilter = false;
};

// The group list for a choice of one group or several.
class TfrmPickListGroup : public TDidPickList {
public:
  explicit TfrmPickListGroup(TComponent* AOwner) : TDidPickList(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmPickListGroup"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void CancelChoice() override;

  TFrameGroupsList* FrameGroupsList = nullptr;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode = QStringLiteral("NULL");
  // The key of the group taken last, while the program runs.
  static QString LastKey;
};

// Opens the group editor for the list's grid; installed by the editor's unit.
inline std::function<void(TFrameGroupsList* AFrame, bool AInsert)> GroupEditorHook;

// The group pick list for several groups: the chosen codes, trimmed, in
// code order; false when nothing was chosen.
bool PickGroupCodes(QStringList& ACodes);
// The same for one group: its code (trimmed), or false.
bool PickGroupCode(QString& ACode, const QString& AExcluded = QString());
