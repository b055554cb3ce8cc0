#pragma once
// The student data frames and the general study frame.
//
// A student data frame owns one group of fields of a student row
// (E_STUDENTS) and never reads or writes that row itself: its host (the
// student edit window, the candidate form) reads the row into a TDbRecord,
// hands it to the frame to show (PaintDBRec) and, before it writes the row,
// has the frame copy its controls back (FillDBRec). The hosts keep this
// order: DoCreate once, OnModified (and the general frame's
// OnVectorChanged and DBRecForReloadCfg) assigned, ReloadConfig, DoShowAdd
// for a new row or PaintDBRec for a read one, EnableControls, the checks
// (CheckUNV__SSYS_Combination, CheckPESEL) before FillDBRec, DoDestroy.
//
// TframeStudentGeneral holds the nine cascading study-vector combos
// (university to profile), the semester and the year of study, the check of
// the combination against the major definitions and the national registry
// (POL-on) code of the chosen definition.

#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "foundation/utils/StudyVector.h"
#include "shell/tools/taTools_Vector.h"

class TDbRecord;
class TLigComboBox;
class TLigEdit;
class TLigLabel;
class TLigPanel;

// What every student data frame shares: the modified flag that reports
// each change to the host.
class TStudentDataFrame : public TLigFrame {
public:
  using TLigFrame::TLigFrame;
  bool Modified() const { return FModified; }
  // Stores the value and calls OnModified on every call.
  void SetModified(bool AValue);
  // The change handler of every input of the frame.
  void AnyInputChanged(TObject* ASender);
  TNotifyEvent OnModified;

protected:
  bool FModified = false;
};

class TframeStudentGeneral : public TStudentDataFrame {
public:
  explicit TframeStudentGeneral(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeStudentGeneral"); }
  void AfterConstruction() override;

  void DoCreate(bool AExcept0_V3, bool AExcept0_V5);
  void ReloadConfig() override;
  // defval: an entry of the majors tree (none when not above 0); the others
  // keys of the study system, study type, branch and profile.
  void DoShowAdd(const QString& defval, const QString& defssys, const QString& defstyp, const QString& defbranch,
                 const QString& defprof);
  void PaintDBRec(TDbRecord* ADBRecord);
  void FillDBRec(TDbRecord* ADBRecord);
  void EnableControls(bool AUnv, bool ARest);
  // The chosen combination and semester against D_MJRDEF, explained in a
  // message; the university combo takes the focus when it fails.
  bool CheckUNV__SSYS_Combination();
  TStudyVector GetStudyVector() const;

  void ocbChange(TObject* ASender);
  void eSemesterChange(TObject* ASender);

  TNotifyEvent OnVectorChanged;
  // The host's student record (not owned): ReloadConfig fills the lists of
  // its levels.
  TDbRecord* DBRecForReloadCfg = nullptr;
  // While set, the combos' changes are not handled.
  bool InternalChange = false;
  // The remembered key of each level.
  const TVectorKeys& Keys() const { return FKeys; }

  TLigPanel* pFrameBG = nullptr;
  TLigComboBox *ocbUnv = nullptr, *ocbFac = nullptr, *ocbMjr = nullptr, *ocbSpc = nullptr, *ocbSpz = nullptr;
  TLigComboBox *ocbBranch = nullptr, *ocbSTyp = nullptr, *ocbSSys = nullptr, *ocbProfile = nullptr;
  TLigEdit *eSemester = nullptr, *eYear = nullptr;
  TLigLabel *LigLabel1 = nullptr, *lPolonID = nullptr;

private:
  void FillLowerDictionaries(bool AClearSelection);
  void SelectAndChange(TLigComboBox* ACombo, int AKey);
  void SelectFirstAndChange(TLigComboBox* ACombo);
  bool FExcept0_V3 = false, FExcept0_V5 = false;
  TVectorKeys FKeys;
  std::vector<std::unique_ptr<TLigVectorCombo>> FVectorCombos;
  TVectorCombos FCombos;
};

// The entries of one level of the majors tree below the path of upper
// codes (university, faculty, major, speciality: as many as the level
// needs), as names and keys (the entries' codes); the zero entry first
// when asked. The whole path is compared, so that a faculty or major code
// that two universities share does not mix their lists.
void MajorsLevelList(int ALevel, const QList<int>& APath, bool AWithZero, QStringList& ANames, QStringList& AKeys);
