#pragma once
// One study preference of a candidate: faculty, major, speciality, study
// system, study type and branch kept in cascade under the university of
// the candidate's study vector, and the preference's points. Stored in the
// candidate's columns JXQ_PREF_FAC_n ... JXQ_PREF_BRANCH_n and PREF_n_POINTS.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"
#include "shell/tools/taTools_Vector.h"

class TDbRecord;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;

class TframeStudentPreference : public TLigFrame {
public:
  explicit TframeStudentPreference(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeStudentPreference"); }
  void AfterConstruction() override;

  void ReloadConfig() override;
  // ANo "1", "2" or "3".
  void PaintDBRec(const QString& ANo, TDbRecord* ADBRecord);
  void FillDBRec(const QString& ANo, TDbRecord* ADBRecord);
  // The cascade under AUnv (the study vector's university combo); unless
  // APainting, branch, study type and study system take their first item
  // when none is chosen.
  void Cascade(TLigComboBox* AUnv, bool APainting);
  const TVectorKeys& Keys() const { return FKeys; }

  // A combo or the points changed by the user; "Wpisz do pref. głównej".
  std::function<void()> OnPrefChange;
  std::function<void()> OnCopyToMain;

  TLigComboBox *ocbPref_FAC = nullptr, *ocbPref_MJR = nullptr, *ocbPref_SPC = nullptr, *ocbPref_SSYS = nullptr,
               *ocbPref_STYP = nullptr, *ocbPref_Branch = nullptr;
  TLigEdit* ePointsPref = nullptr;
  TLigBitBtn* btnCopyPref1toBase = nullptr;

private:
  TVectorKeys FKeys;
  bool FInternal = false;
};
