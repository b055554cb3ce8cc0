#pragma once
// "Grupowa zmiana danych studentów": new values for chosen data of many
// students at once, in their student records, in their headers of one
// semester, or in both. Every field starts at no change. The study data go
// to the server student by student as one group data change ("27"); the
// registration and finish dates and the password settings are written into
// E_STUDENTS by the window itself.
//
//   auto* w = Make<TfrmDidStudentsChangeData>(owner);
//   w->SQL_Table = grid->SQL_Table;  w->SQL_GroupSelect = grid->SQL_SelectionWhere();
//   w->StartingSem = "20251";
//   w->ShowModal(students.get(), false);  // students: S.ID, S.UNV, S.ALBUM, S.DEGNO, S.PESEL

#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Vector.h"

class TDbTable;
class TFrameDidStudentsList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigPanel;
class TLigPickFilter;
struct TStudentDataChgParams;

class TfrmDidStudentsChangeData : public TLigForm {
public:
  explicit TfrmDidStudentsChangeData(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmDidStudentsChangeData"); }
  void AfterConstruction() override;

  // The students of AStudents (not owned; S.ID, S.UNV, S.ALBUM, S.DEGNO,
  // S.PESEL); AEwd hides the didactic fields. 3 without showing the window
  // when SQL_Table is not set.
  int ShowModal(TDbTable* AStudents, bool AEwd);

  // The two "Zmień w" boxes: one of them stays checked; each click enables
  // its group and clears the three date toggles.
  void ChangeBoxClicked(TLigCheckBox* ABox);
  void SetModified();
  void UpdateButtons();
  // The student list panel over the whole window, or hidden again.
  void ToggleList();
  // The vector combos kept in step after a change of one of them.
  void VectorChanged();
  // "&Zapisz": the group change for every student of the table still
  // selected in ogGroup, then the summary (student records counted once
  // each, whether the server or the window changed them); false when the
  // checks stopped it or the run was aborted.
  bool Save();
  // The values sent for one student (its key taken from row ARow).
  void FillParams(TStudentDataChgParams& AParams, int ARow) const;
  // The level sent: 3 both boxes, 1 the student only, 2 the header only.
  int ModifiedLevel() const;
  // A semester date: empty while its toggle is off, "-" when on but empty.
  static QString ToggledDate(const TLigCheckBox* AToggle, const TLigDatePicker* ADate);

  QString SQL_Table, SQL_GroupSelect, StartingSem;
  bool FModified = false, FEwd = false;
  TDbTable* FStudents = nullptr;
  TVectorKeys FKeys;

  TLigEdit* eSelectedStudents = nullptr;
  TLigCheckBox *chbChangeStudent = nullptr, *chbChangeSemHeader = nullptr;
  TLigGroupBox *gbStudent = nullptr, *gbStudy = nullptr, *gbSemHeader = nullptr;
  TLigPickFilter* opfFrameCD = nullptr;
  TLigBitBtn* btnFrameInfo = nullptr;
  TLigComboBox *ocbStatus = nullptr, *ocbRecKind = nullptr, *ocbChangePass = nullptr, *ocbPeselAsPass = nullptr,
               *cbECTSExtra = nullptr, *cbMjrFee = nullptr, *ocbSem = nullptr, *ocbSemBegStatus = nullptr,
               *ocbSemStatus = nullptr, *ocbSemEndStatus = nullptr, *ocbUnv = nullptr, *ocbFac = nullptr,
               *ocbMjr = nullptr, *ocbSpc = nullptr, *ocbSpz = nullptr, *ocbBranch = nullptr, *ocbSTyp = nullptr,
               *ocbSSys = nullptr, *ocbProfile = nullptr, *ocbITS = nullptr, *ocbIPS = nullptr, *ocbKZS = nullptr,
               *cbExtendSession = nullptr, *cbStudyFree = nullptr;
  TLigDatePicker *dpStartDate = nullptr, *dpFinishDate = nullptr, *dpStudyDateStart = nullptr,
                 *dpSessionEnd = nullptr, *dpSemRegdate = nullptr, *dpSemEnddate = nullptr;
  TLigCheckBox *toggleEndSession = nullptr, *cbSemRegDateToggle = nullptr, *cbSemEndDateToggle = nullptr,
               *ocbGenSemHdr = nullptr, *ocbIncSemNo = nullptr;
  TLigEdit* oeSemNo = nullptr;
  TLigPanel* pGroupRmvList = nullptr;
  TLigGrid* ogGroup = nullptr;
  TLigBitBtn *btnShowList = nullptr, *btnCloseList = nullptr, *btnSave = nullptr, *btnClose = nullptr;

private:
  void ClearDateToggles();
  void CountChanged();
  // The E_STUDENTS columns the window writes itself for row ARow; true
  // when a column was put and the update went through.
  bool WriteDirectColumns(int ARow) const;
  // The rows of the table whose students are selected in ogGroup.
  std::vector<int> ChosenRows() const;
  bool FPainting = false;
  std::vector<std::unique_ptr<TLigVectorCombo>> FVectorCombos;
  TVectorCombos FCombos;
};

// "Zmiana danych studentów" of the student list: the selected students in
// the window above, the list and its headers read again afterwards.
void mniGrupowaZmianaClick(TFrameDidStudentsList* AFrame);
