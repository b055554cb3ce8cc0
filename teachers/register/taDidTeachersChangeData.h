#pragma once
// "Grupowa zmiana danych prowadzących": sets the access to grades, the
// consultation time limit, the service-account flag and the archive kind
// of many teachers at once. The caller names the list's table and selection
// (SQL_Table, SQL_GroupSelect) and hands over the teachers (ID, CODE); the
// change goes to the rows still selected in the dialog's list, one update
// per teacher, and the dialog ends with OK when the loop ran to its end.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TDbTable;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;

class TfrmDidTeachersChangeData : public TLigForm {
public:
  explicit TfrmDidTeachersChangeData(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmDidTeachersChangeData"); }
  void AfterConstruction() override;

  using TLigForm::ShowModal;
  // 3 without showing when SQL_Table is blank; else the modal result.
  int ShowModal(TDbTable* ATeachers);
  // The SET list of the chosen changes; empty when nothing is to change.
  QString SetList();
  // The group change; true when it ran to its end.
  bool Save();
  // "1 prowadzącego", "N prowadzących", "0 prowadzących" in bold red.
  void ShowSelectedCount();
  void ToggleList();
  // The codes of the rows selected in the list, trimmed.
  QStringList SelectedCodes() const;
  bool Modified() const { return FModified; }

  QString SQL_Table, SQL_GroupSelect;

  TLigComboBox *cbMrkAccess = nullptr, *cbServiceAccount = nullptr, *cbArchiveAccount = nullptr;
  TLigEdit *eConsultationLimit = nullptr, *eSelectedTeachers = nullptr;
  TLigBitBtn *btnShowList = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnListClose = nullptr;
  TLigPanel* pList = nullptr;
  TLigGrid* ogGroup = nullptr;
  TLigNav* navGroup = nullptr;
  TActionList* ActionList = nullptr;
  TAction *aSave = nullptr, *aClose = nullptr;

private:
  void Changed();
  TDbTable* FTeachers = nullptr;
  bool FModified = false, FLimitModified = false, FFilling = false, FListRead = false;
};
