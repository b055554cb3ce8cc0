#pragma once
// The major set editor: one major set (D_MJRSET) with its owner, name and
// archival flag, and its members (D_MJRSETDEF): nodes of the majors tree
// qualified by branch, study type, study system and profile, for a range
// of semesters of study; and the small dialog that asks for the
// qualifiers of new members or edits one member.

#include <QString>

#include "didactics/groups/taDidCodeEditor.h"

class TframeStudentGeneral;
class TLigCheckBox;
class TLigNav;
class TLigPanel;

class TfrmDidMajorSetsAE : public TDidCodeEditor {
public:
  explicit TfrmDidMajorSetsAE(TComponent* AOwner) : TDidCodeEditor(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidMajorSetsAE"); }
  void AfterConstruction() override;
  // The nodes chosen in the major pick list, with the qualifiers asked,
  // into the set: one transaction; a node held with the same qualifiers
  // is skipped.
  void AddMembers();
  void DeleteMember();
  void EditMember();

  TLigCheckBox* chbArc = nullptr;
  TTabSheet* tsMajors = nullptr;
  TLigGrid* ogMajors = nullptr;
  TLigNav* navMajors = nullptr;

protected:
  const TShape& Shape() const override;
  void ShowRecord() override;
  QString ExtraFields() const override { return QStringLiteral("ARC"); }
  void PaintExtra(const QStringList& AValues) override;
  void PutExtra(TUpdateInsertSQL& AValues) const override;
  void ClearExtra() override;
};

// "Dydaktyka: dodawanie kierunków do zbioru".
class TfrmDidAddMjr2Set : public TLigForm {
public:
  explicit TfrmDidAddMjr2Set(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidAddMjr2Set"); }
  void AfterConstruction() override;
  // Shows the qualifiers (a new member) or the study vector (a member).
  void SetMemberMode(bool AMember);
  void OkClick();
  void SetModified(bool AValue);

  TLigEdit *eSemLo = nullptr, *eSemHi = nullptr;
  TLigPanel* pQualifiers = nullptr;
  TLigComboBox *cbBranch = nullptr, *cbStyp = nullptr, *cbSsys = nullptr, *cbProfile = nullptr;
  TframeStudentGeneral* frameVector = nullptr;
  TLigBitBtn *btnOk = nullptr, *btnCancel = nullptr;
  bool Modified = false;

  // The semester range proposed to the next dialog while the program runs.
  static QString LastSemLo, LastSemHi;

private:
  bool FMember = false;
};

// The new members' qualifiers: branch, study type, study system, first
// and last semester, profile, joined by "{#}"; empty when cancelled.
QString AskMajorSetQualifiers();
// Edits the member of that ID; true when it was changed.
bool EditMajorSetMember(int AID);

// Installs the editor as the major set list's insert and edit.
void InstallMajorSetEditor();
