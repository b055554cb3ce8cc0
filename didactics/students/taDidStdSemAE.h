#pragma once
// "Dydaktyka: edycja danych nagłówka semestru": one semester header of a
// study record (D_STDSEM). Its study data change through the server's
// group change of student data ("27", level 2 the header, 3 the header and
// the student's record); the other columns are written directly.
//
//   QString sem = "20251";
//   if (AddSemesterHeader(sem, values, grid)) ...      // values: 20 fields
//   if (EditSemesterHeader("20251", id, grid) == 2) ... // re-read the student

#include <QString>
#include <QStringList>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigStringGrid;
class TMenuItem;
struct TStudentKey;
class TframeStudentGeneral;

// The semester a new header is proposed for: ASem when it lies between
// 19901 and 20502, else the current semester of the settings.
QString HeaderSemester(const QString& ASem);

class TfrmDidStdSemAE : public TLigForm {
public:
  explicit TfrmDidStdSemAE(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDidStdSemAE"); }
  void AfterConstruction() override;

  // AStdSemID: a stored header's ID, or empty for a new one with the
  // caller's 20 values AStudentData in semester ASem.
  void ReadFromTable(const QString& ASem, const QString& AStdSemID, const QString& AStudentData);
  void ShowRecord();
  void SemesterChanged();
  void ApplyEnableStates();
  void ComputeTotals();
  // The hours lock: true when it changed.
  bool ToggleHoursLock();
  bool Save();
  void SetModified();
  // "Synchronizacja": a stored header's student in the synchronisation
  // window, the header read again afterwards.
  void Synchronize();
  // The neighbouring row of the caller's header grid (-1 the previous, 1
  // the next): whether there is one, and the step to its header.
  bool CanStep(int ADelta) const;
  bool Step(int ADelta);

  std::unique_ptr<TDbRecord> FDBRec;
  bool FRecPresent = false, FModified = false, FEditAccessRight = true, FPainting = false, FHoursLocked = true;
  int FSaved = 0;
  double FHrSum = 0, FCpSum = 0;
  QString FSem, FStudentData;
  TAEWinType WinType = wtAdd;
  TLigGrid* LigGridSem = nullptr;

  TLigLabel *lStudentIdent = nullptr, *lHrSum = nullptr, *lCpSum = nullptr;
  TLigComboBox *ocbSem = nullptr, *ocbSemBegStatus = nullptr, *ocbSemStatus = nullptr, *ocbSemEndStatus = nullptr;
  TLigEdit *eHrReg = nullptr, *eHr = nullptr, *eCpReg = nullptr, *eCp = nullptr, *eMean[5] = {};
  TLigDatePicker *odpRegDate = nullptr, *odpEndDate = nullptr, *dpSessionEnd = nullptr, *dpIndexBack = nullptr;
  TLigCheckBox *chbCP_EXCEPT = nullptr, *cbITS = nullptr, *cbIPS = nullptr, *cbKZS = nullptr, *cbSrvEvaluate = nullptr,
               *cbPrintoutAllowed = nullptr, *cbStudyFree = nullptr, *cbExamExempt = nullptr,
               *cbExtendedSession = nullptr, *chbSynchronize = nullptr;
  TLigBitBtn *sbEdit = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnSynchr = nullptr, *btnPrev = nullptr,
             *btnNext = nullptr;
  TLigPanel *pHours = nullptr, *pMeans = nullptr;
  TframeStudentGeneral* frameVector = nullptr;

private:
  void ControlsToRecord();
  bool ChangeStudyData(int ALevel);
  bool WriteHeader();
  QString KeyText() const;
  void ReadByKey(QString AKey);
  void UpdateButtons();
  bool FHoursEdited = false;
};

bool AddSemesterHeader(QString& ASem, const QString& AStudentData, TLigGrid* AGrid);
int EditSemesterHeader(const QString& ASem, const QString& AStdSemID, TLigGrid* AGrid);
// The student windows' hooks set to the two routines above.
void InstallSemesterHeaderEditor();

// Small routines of the student windows and the student list.
// The rows a batch will touch: with all rows selected the record count less
// the excluded rows, else the marked rows; 1 when that would be 0.
int GridSelectedCount(TLigGrid* AGrid);
// Takes the record buttons (insert, delete, edit, post, abort, tool) out of
// the navigator's enabled buttons (true) or puts them back (false).
void SetNavEditButtonsBlocked(TLigNav* ANav, bool ABlocked);
// Switches the grid quietly to its sort scheme AScheme, searches that
// scheme for AValues and focuses the grid.
void GridSearchByScheme(TLigGrid* AGrid, int AScheme, const QStringList& AValues);
inline void SearchGridWithScheme(TLigGrid* AGrid, int AScheme, const QStringList& AValues) {
  GridSearchByScheme(AGrid, AScheme, AValues);
}
// The key of the grid's current row from its ALBUM, UNV and DEGNO cells (0
// for an empty cell).
void StudentKeyFromGrid(TLigGrid* AGrid, TStudentKey& AKey);
// A push button over the string grid's cell (ACol, ARow), the cell widened
// by the grid's line width: "Przypisz" running the entry's action, or a
// disabled "-" when the entry has none; its Tag is the row. The button of a
// row is kept for the row (CellButton) and replaced by the next one put there.
void PutCellButton(TLigStringGrid* AGrid, int ACol, int ARow, TMenuItem* AEntry);
TLigBitBtn* CellButton(TLigStringGrid* AGrid, int ARow);
inline QString ChooseText(bool AFlag, const QString& AYes, const QString& ANo) { return AFlag ? AYes : ANo; }
template <class T>
T* ChoosePointer(bool AFlag, T* AYes, T* ANo) {
  return AFlag ? AYes : ANo;
}
