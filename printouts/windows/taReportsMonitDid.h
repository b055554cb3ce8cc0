#pragma once
// The didactics printout parameter window of a template's MONIT_DID tag:
// the tag's TYPE chooses a printout kind that either runs at once or first
// shows its page of options; the kind reads its data through the server
// and puts the printout's variables into the store. Beside the window: the
// readers of the tag's parameters and the records they fill.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "Components/controls/LigForm.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "printouts/windows/Printouts.Params.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigLabel;
class TLigListBox;
class TLigPanel;
class TLigSpeedButton;

enum TMonitDidType {
  mdtListaZGrida, mdtProtokolZal, mdtRejestrDokumentow, mdtProwadzacyPlan, mdtDzienniczekZaj, mdtZlecenieGodz,
  mdtOgPlanZaj, mdtSiatkaGodzPlc, mdtOgPlanZajPr, mdtListaKursow, mdtListaBrakow, mdtListaUczestnikowKursu,
  mdtUnitsParticipantList, mdtSuplement, mdtEwdEvents, mdtEwdActions, mdtStudyCourse, mdtListaSrednich,
  mdtMultiSemMean, mdtDziennikStudenta, mdtOstatniaPraktyka, mdtPraktykiWOkresie, mdtDlugPunktowy,
  mdtSrednieZSemestrow, mdtSemHeaders, mdtDutyReport, mdtCommList, mdtMarksStats, mdtFrameDetails, mdtMarksStats2,
  mdtAbort
};

// The value of a domain tag's parameter "NAME=value" (the name trimmed and
// matched ignoring case, a quoted value without its quotes); empty when absent.
QString MonitParamText(const QStringList& AParams, const QString& AName);

// The member of a TYPE value, compared exactly; mdtAbort for any other.
TMonitDidType MonitDidTypeByName(const QString& AType);
QString MonitDidTypeName(TMonitDidType AType);

class TfrmMonitDid;

// A kind of the window: its page (dialog kinds), its builder (the OK step
// of a dialog kind, the whole run of a direct kind) and whether a failed
// OK step keeps the window open.
struct TMonitDidKind {
  bool Dialog = false;
  std::function<void(TfrmMonitDid&)> PreparePage;
  std::function<bool(TfrmMonitDid&)> Build;
  bool StayOnFailure = false;
};
// Kinds register here; a TYPE without a registered kind acts as mdtAbort.
void RegisterMonitDidKind(TMonitDidType AType, TMonitDidKind AKind);
const TMonitDidKind* MonitDidKind(TMonitDidType AType);

class TfrmMonitDid : public TLigForm {
public:
  explicit TfrmMonitDid(TComponent* AOwner);
  ~TfrmMonitDid() override;
  QString ClassName() const override { return QStringLiteral("TfrmMonitDid"); }

  // The kind from TYPE, then its run; mrOk when the data were prepared.
  int ShowModal() override;

  QStringList FMonitParams;
  TMonitDidType FMonitType = mdtAbort;
  QStringList FPZSemCDs;
  QStringList FslPZBlocks, FslPZOwner;
  QString FDUnv = QStringLiteral("0"), FDFac = QStringLiteral("0"), FDIns = QStringLiteral("0");
  QString FUnv, FFac, FMjr, FSpc, FSpz, FBranch, FSSys, FSTyp, FProfile;
  bool FLongTitle = false, FAltTeacherFormat = false, FHideEmptyUnits = false, FSeparateExams = false,
       FNoConstantRows = false, FUseAllCourses = false;
  bool FAddFrame = false;
  QString FFramesSort;

  // ------------------------------------------------ parameter readers
  // A name is trimmed and looked up ignoring case.
  QString ParamText(const QString& AName) const;
  bool ParamPresent(const QString& AName) const { return !ParamText(AName).isEmpty(); }
  int ParamInt(const QString& AName) const;
  bool ParamBool(const QString& AName) const;
  // The value equals the dialect's true flag text, ignoring case.
  bool ParamDBCharTrue(const QString& AName) const;
  void IfPresent(const QString& AName, QString& ATarget) const;
  void IfPresent(const QString& AName, bool& ATarget) const;
  void IfPresent(const QString& AName, int& ATarget) const;

  // Options the tag gives the builders.
  void ReadCoursesParams(TCoursesParams& AParams) const;
  TCourseSortType ReadSortType() const;
  int ReadTitleFormat() const;
  void ReadCourseDetailParams() const;
  void ReadSuplementParams(TSuplementParams& AParams) const;
  void ReadMarksStatParams(TMarksStatParams& AParams) const;
  // The forms of one course are merged into one row.
  bool MergeForms(bool ASuplement) const;
  static TCourseSortType SortTypeFromText(const QString& AText);

  // ------------------------------------------------ window
  TLigPanel* pButtons = nullptr;
  TLigBitBtn *btnOK = nullptr, *btnCancel = nullptr;
  void aOKExecute();
  bool aOKUpdate() const;
  // Enables OK and the page's actions after a change.
  void UpdateActions();
  void btnCancelClick() { SetModalResult(mrCancel); }

  // ------------------------------------------------ pass-record page
  TLigPanel* pProtokolZal = nullptr;
  TLigLabel* lPZHeader = nullptr;
  TLigListBox* lbPZSem = nullptr;
  TLigComboBox *cbCoursesStatus = nullptr, *cbFrameCourses = nullptr;
  TLigCheckBox *ocbPZOfrAll = nullptr, *ocbPZOwnerAll = nullptr, *chbSetRowsOrder = nullptr;
  TLigListBox *lbPZBlocks = nullptr, *lbPZOwner = nullptr;
  TLigBitBtn *btnPZBlockAdd = nullptr, *btnPZBlockDel = nullptr, *btnPZBlockClear = nullptr;
  TLigBitBtn *btnPZOwnerAdd = nullptr, *btnPZOwnerDel = nullptr, *btnPZOwnerClear = nullptr;
  TLigComboBox *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr;
  void PreparePassRecordPage();
  void lbPZSemChange();
  void cbCoursesStatusChange();
  QStringList ChosenSemesters() const;
  bool AllSemesters() const;
  void AddBlocks();
  // Adds the block rows not yet listed; sorted.
  void AddBlockEntries(const QList<QPair<QString, QString>>& ABlocks);
  void RemoveBlock() { RemoveEntry(lbPZBlocks, FslPZBlocks); }
  void ClearBlocks() { ClearEntries(lbPZBlocks, FslPZBlocks); }
  void DUnitsChange();
  void AddOwner();
  void RemoveOwner() { RemoveEntry(lbPZOwner, FslPZOwner); }
  void ClearOwners() { ClearEntries(lbPZOwner, FslPZOwner); }
  void OfrAllClick();
  void OwnerAllClick();
  QString BlockCondition() const;
  QString OwnerCondition() const;

  // ------------------------------------------------ student register page
  TLigPanel* pDziennikStudenta = nullptr;
  TLigComboBox* ocbDzSt_Sem = nullptr;
  TLigEdit *pfLang = nullptr, *pfFacul = nullptr, *pfSport = nullptr, *pfDyplom = nullptr;
  TLigEdit *llangBlock = nullptr, *lFacultyBlock = nullptr, *lPEBlock = nullptr, *lDiplomaBlock = nullptr;
  TLigCheckBox* cbDefineColOrder = nullptr;
  void PrepareStudentRegisterPage();
  // The block pick list into a filter: the quoted codes joined by ", ".
  void PickBlocksInto(TLigEdit* AFilter);

  // Shows the page on the window: the one panel aligned to the client.
  void ShowPage(TLigPanel* APage);
  // OK and "Anuluj" at the right edge of a window sized by its page.
  void FitButtons();

protected:
  void DoShow() override;

private:
  TLigPanel* NewPage(const char* AName, const QString& AHeader);
  // "Usuń pozycję" and "Wyczyść listę" of the block and owner lists.
  void RemoveEntry(TLigListBox* AList, QStringList& AEntries);
  void ClearEntries(TLigListBox* AList, QStringList& AEntries);
  bool FInSemChange = false;
};

// The pass record (false) or the diploma supplement (true) of the listed
// students into the group VARGRP_PROT_ZAL; true when variables were stored.
bool PrepareProtokolZal(TfrmMonitDid& AWindow, bool ASuplement);
// The student register of the page's semester into the group DZIENNIK.
bool PrepareDziennikStudenta(TfrmMonitDid& AWindow);

class TDbTable;
class TStudent;
// The student of the table's current row (a column the read lacks reads as
// empty or 0).
std::unique_ptr<TStudent> StudentFromRecord(const TDbTable& ATable);
// The columns the pass record reads of the students: those of the fixed
// list the student table has, the study-vector ones under APrefix for the
// pass record; with the major defaults the join is added to ATable.
QString ProtokolZalFields(bool ASuplement, const QString& APrefix, bool AUseMajorDefaults, QString& ATable);

// The window behind the report window's MONIT_DID tag, with its kinds.
void InstallMonitDidWindow();
void UninstallMonitDidWindow();
