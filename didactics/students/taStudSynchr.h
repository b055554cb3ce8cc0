#pragma once
// The synchronisation of a student's record with one of his semester
// headers: the student's study data (E_STUDENTS) beside a chosen header
// (D_STDSEM), either side editable, each copied into the other. Every write
// is the server's group change of student data ("27"): level 1 the student
// record, 2 the header. A student without headers gets his first one here;
// headers are deleted here too.
//
//   SynchronizeStudentSemester("20251", "UNV='1' and ALBUM='100411' and DEGNO='1'");

#include <QString>
#include <QStringList>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;
class TLigStringGrid;
class TframeStudentGeneral;
struct TStudentDataChgParams;

// The state of the header side.
enum TSemHeaderMode { shmNoHeaders, shmReadOnly, shmNoViewAccess, shmOK };

class TfrmStudSynchr : public TLigForm {
public:
  explicit TfrmStudSynchr(TComponent* AOwner) : TLigForm(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmStudSynchr"); }
  void AfterConstruction() override;

  // Reads the student of the key condition AKey and his headers, showing
  // StartSemCD's (else the current semester's, else the newest).
  void ReadFromTable(const QString& AKey);
  void FillSemesterList(const QString& AWanted);
  // A positive code reads that header; anything else empties the side.
  void ReadSemHeader(const QString& ASem);
  void PaintStudent();
  void PaintSemesterHeader();
  // Yes when nothing changed or the user drops the changes.
  bool ConfirmDiscardChanges();
  // The semester list's row ARow clicked.
  void SemesterRowClicked(int ARow);
  bool Save();
  bool SaveStudentData();
  bool SaveSemesterHeader();
  bool FillSemesterRecord();
  bool CopyHeaderToStudent();
  bool CopyStudentToHeader();
  bool DeleteHeader();
  bool AddHeader();
  // Save is enabled while a side changed and may be written.
  void UpdateSave();
  // The code of the semester list's selected row; false without one.
  bool SelectedSemester(QString& ASem) const;

  std::unique_ptr<TDbRecord> FStudRec, FSemRec;
  QStringList FslSEMCDs, FslSEMNames;
  int FsgSemesterX = -1, FsgSemesterY = -1;
  bool FsgSemesterBusy = false;
  int FLastRow = -1;
  bool FModified = false, FSemHeaderModified = false;
  QString FSemCD = QStringLiteral("-1");
  TSemHeaderMode FSemHeaderMode = shmNoHeaders;
  QString FStudentKey3;
  bool FEditAccessRight = false;
  TLigGrid* LigGridSem = nullptr;
  QString StartSemCD, StudentKey;

  TLigLabel* lStudentIdent = nullptr;
  TLigGroupBox *gbSemHeader = nullptr, *gbStudent = nullptr;
  TLigStringGrid* sgSemesters = nullptr;
  TLigComboBox *ocbSEM_SemBegStatus = nullptr, *ocbSEM_SemStatus = nullptr, *ocbSEM_SemEndStatus = nullptr;
  TLigCheckBox *chbSEM_ITS = nullptr, *cbSEMStudyFree = nullptr, *cbSEMSessionExtended = nullptr;
  TframeStudentGeneral *frameStdSemVector = nullptr, *frameStudentVector = nullptr;
  TLigPanel *pSemHeadNav = nullptr, *pStdSemNA = nullptr;
  TLigBitBtn *btnSemHdrDelete = nullptr, *btnSemHdrAdd = nullptr, *btnSemHdrEdit = nullptr;
  TLigComboBox *ocbSemBegStatus = nullptr, *ocbSemStatus = nullptr, *ocbSemEndStatus = nullptr;
  TLigCheckBox *chbITS = nullptr, *cbStudyFree = nullptr, *cbSessionExtended = nullptr;
  TLigBitBtn *btnSyncToStdSem = nullptr, *btnSyncToStudent = nullptr, *btnSave = nullptr, *btnClose = nullptr;

private:
  void Change();
  void SemHeaderChange();
  // The change of the study data at ALevel for the selected semester.
  bool SendChange(const TStudentDataChgParams& AParams);
  TStudentDataChgParams ParamsFromRecord(const TDbRecord& ASource, int ALevel, int ASem) const;
  TStudentDataChgParams ParamsFromControls(bool AHeaderSide, int ALevel, int ASem) const;
  void RereadStudent();
  void RereadHeader();
  bool FPainting = false;
  bool FNavShown = false;
};

// Opens the window modally on the student of the key condition AStudentKey
// ("UNV='..' and ALBUM='..' and DEGNO='..'") and the header of ASem; true
// when it closed. The callers read the student again afterwards.
bool SynchronizeStudentSemester(const QString& ASem, const QString& AStudentKey);
// The same under the student windows' name.
inline bool SynchronizeSemesterHeader(const QString& ASem, const QString& AStudentKey) {
  return SynchronizeStudentSemester(ASem, AStudentKey);
}
