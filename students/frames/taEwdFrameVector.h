#pragma once
// A group of students by study vector and semesters: the nine cascading
// study-vector combos and multiple choices of semester numbers and of
// semesters, handed over as one TStudentDestination. It edits no record.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "foundation/utils/StudyVector.h"
#include "shell/tools/taTools_Vector.h"

class TLigComboBox;
class TLigFilter;
class TLigPanel;

// The chosen students: semester numbers and semester codes (empty lists
// mean all) and the study vector. Owned by whoever asked for it.
class TStudentDestination {
public:
  const QList<int>& semnos() const { return FSemnos; }
  void SetSemnos(QList<int> AValue) { FSemnos = std::move(AValue); }
  const QList<int>& semesters() const { return FSemesters; }
  void SetSemesters(QList<int> AValue) { FSemesters = std::move(AValue); }
  TStudyVector vector;

private:
  QList<int> FSemnos, FSemesters;
};

class TframeStudentVector : public TLigFrame {
public:
  explicit TframeStudentVector(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeStudentVector"); }
  void AfterConstruction() override;

  void DoCreate();
  void ReloadConfig() override;
  void comboChange(TObject* ASender);
  TStudyVector GetVector() const;
  // The integer keys of the checked entries; empty when the filter means all.
  QList<int> GetSemesterNumbers() const;
  QList<int> GetSemesters() const;
  std::unique_ptr<TStudentDestination> GetDestination() const;
  const TVectorKeys& Keys() const { return FKeys; }

  TLigPanel* pMain = nullptr;
  TLigComboBox *ocbUnv = nullptr, *ocbFac = nullptr, *ocbMJR = nullptr, *ocbSPC = nullptr, *ocbSPZ = nullptr;
  TLigComboBox *ocbBranch = nullptr, *ocbSTYP = nullptr, *ocbSSYS = nullptr, *ocbProfile = nullptr;
  TLigFilter *ocbSemno = nullptr, *ocbSem = nullptr;

private:
  bool FExcept0_V3 = false, FExcept0_V5 = false;
  TVectorKeys FKeys;
  std::vector<std::unique_ptr<TLigVectorCombo>> FVectorCombos;
  TVectorCombos FCombos;
};
