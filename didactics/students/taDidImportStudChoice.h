#pragma once
// The conflict window of the students-and-entries import: the imported row
// and the students of the same album side by side. A right click makes a
// row the source of the edit fields, a left click chooses the student to
// overwrite; "&Zapisz" writes the edited values into that student (after
// checking that no other student holds the album and degree number),
// "&Dodaj fakultet" adds them as a new degree number, "&Ignoruj" skips the
// row, "&Przerwij import" ends the import.

#include "Components/controls/LigForm.h"
#include "didactics/students/taDidImportStud.h"
#include "shell/tools/taTools_Vector.h"

#include <memory>
#include <vector>

class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigStringGrid;

class TfrmDidImportStud_Choice : public TLigForm {
public:
  explicit TfrmDidImportStud_Choice(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidImportStud_Choice"); }
  void AfterConstruction() override;

  // The conflict to show: the row, its position and the similar students.
  void Load(const TImportConflict& AConflict);
  // The edit fields read back into a record (the row's unit code kept).
  void ReadFields(TStudentCSVImport& ARecord) const;

  // Row 1 the imported row, from row 2 the similar students.
  void SetSourceRow(int ARow);      // the right click
  void SetTargetRow(int ARow);      // the left click
  QString RowHint(int ARow) const;  // the hint over a row
  void btnOverwriteClick();

  int Position = 0, Max = 0;
  int Selected_ID = -1;
  int clicked_Row = -1;
  TImportConflict Conflict;

  TLigLabel* labProgress = nullptr;
  TLigPanel* pProgress = nullptr;
  TLigStringGrid* sgSimilar = nullptr;
  TLigGroupBox* gbxDetails = nullptr;
  TLigEdit *eName = nullptr, *eFName = nullptr, *eAlbum = nullptr, *eDegno = nullptr, *eUnvRegPos = nullptr,
           *eSemno = nullptr, *eBirthDate = nullptr;
  TLigComboBox *ocbUNV = nullptr, *ocbFAC = nullptr, *ocbBranch = nullptr, *ocbSTYP = nullptr, *ocbSSYS = nullptr,
               *ocbMJR = nullptr, *ocbSPC = nullptr, *ocbSPZ = nullptr;
  TLigBitBtn *btnOverwrite = nullptr, *btnSkip = nullptr, *btnNewDegNO = nullptr, *btnAbortAll = nullptr,
             *btnHelp = nullptr, *btnHelpClose = nullptr;
  TLigPanel* pHelp = nullptr;

private:
  void BuildGrid();
  void FillFields(const TStudentCSVImport& ARecord);
  void CombosChange();
  const TStudentCSVImport* RecordOfRow(int ARow) const;
  std::vector<std::unique_ptr<TLigVectorCombo>> FVectorCombos;
  TVectorCombos FCombos;
  TVectorKeys FKeys;
  bool FInternal = false;
};

// Installs the window behind the import's conflict hook.
void InstallImportConflictWindow();
