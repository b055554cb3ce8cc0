#pragma once
// The study vector as a row of cascading combo boxes (university, faculty,
// major, speciality, specialization from the majors dictionary; branch,
// study type, study system, profile from the major definitions D_MJRDEF),
// the didactic-unit cascade (university, faculty, institute), and the check
// that a combination with a semester of study exists among the major
// definitions.
//
// A window keeps one remembered key per level and calls the change handler
// from every combo's change event:
//
//   TVectorCombos c{&unv, &fac, &mjr, &spc, &spz, &branch, &styp, &ssys, &profile};
//   TOOL_EwdVectorCombosChange(c, FKeys, /*lower*/ true, /*upper*/ true);

#include <QString>
#include <QStringList>

struct TStudyVector;

// What the cascade needs of a combo box.
class IVectorCombo {
public:
  virtual ~IVectorCombo() = default;
  // The key of the chosen item; empty without a choice.
  virtual QString SelectedKey() const = 0;
  // New items (names and their keys); the choice is gone.
  virtual void SetList(const QStringList& ANames, const QStringList& AKeys) = 0;
  // Chooses the item of that key; false, without a choice, when none has it.
  virtual bool SelectKey(const QString& AKey) = 0;
  // No items, no choice.
  virtual void Empty() = 0;
  virtual void SetEnabled(bool AEnabled) = 0;
};

class TLigComboBox;
// A TLigComboBox in the cascade.
class TLigVectorCombo : public IVectorCombo {
public:
  explicit TLigVectorCombo(TLigComboBox* ACombo) : FCombo(ACombo) {}
  QString SelectedKey() const override;
  void SetList(const QStringList& ANames, const QStringList& AKeys) override;
  bool SelectKey(const QString& AKey) override;
  void Empty() override;
  void SetEnabled(bool AEnabled) override;

private:
  TLigComboBox* FCombo;
};

// The combos of the study-vector levels, from the top; any may be missing.
struct TVectorCombos {
  IVectorCombo *Unv = nullptr, *Fac = nullptr, *Mjr = nullptr, *Spc = nullptr, *Spz = nullptr;
  IVectorCombo *Branch = nullptr, *STyp = nullptr, *SSys = nullptr, *Profile = nullptr;
};
// The remembered key of each level: "-1" nothing chosen (university to
// specialization), "0" the zero entry ("all" / "none"), to which the levels
// branch to profile fall back.
struct TVectorKeys {
  QString Unv = QStringLiteral("-1"), Fac = QStringLiteral("-1"), Mjr = QStringLiteral("-1"),
          Spc = QStringLiteral("-1"), Spz = QStringLiteral("-1");
  QString Branch = QStringLiteral("-1"), STyp = QStringLiteral("-1"), SSys = QStringLiteral("-1"),
          Profile = QStringLiteral("-1");
};

// Level by level from the top: a combo whose key differs from the
// remembered one is remembered, the keys below it become "-1" and the next
// level is refilled (with its old choice kept where it is still offered).
// ALowerWithoutZero leaves the zero entry out of branch to profile,
// AUpperWithoutZero out of faculty to specialization (and out of the lower
// lists refilled after them).
void TOOL_EwdVectorCombosChange(const TVectorCombos& ACombos, TVectorKeys& AKeys, bool ALowerWithoutZero,
                                bool AUpperWithoutZero);
// The same for university to specialization only, without resetting the keys
// below beforehand.
void TOOL_FacMjrSpcCombosChange(const TVectorCombos& ACombos, TVectorKeys& AKeys, bool AWithoutZero);

// The didactic units: university, faculty and institute (TPDic_DidUnits);
// "0" is both the zero entry and the key of no choice.
struct TDidUnitKeys {
  QString Unv = QStringLiteral("0"), Fac = QStringLiteral("0"), Ins = QStringLiteral("0");
};
void TOOL_DidUnitCombosChange(IVectorCombo* AUnv, IVectorCombo* AFac, IVectorCombo* AIns, TDidUnitKeys& AKeys);

// Whether D_MJRDEF allows the nine keys with that semester of study. Every
// argument must be given; without a match a warning names the combination,
// or, with AExplain, the first level that has no definition.
bool TOOL_IsCorrectMjrDef(const QString& AUnv, const QString& AFac, const QString& AMjr, const QString& ASpc,
                          const QString& ASpz, const QString& ABranch, const QString& ASTyp, const QString& ASSys,
                          const QString& AProfile, const QString& ASemNo, bool AExplain);
bool TOOL_IsCorrectMjrDefVector(const TStudyVector& AVector, int ASemNo, bool AExplain);
bool TOOL_IsCorrectMjrDefInt(int AUnv, int AFac, int AMjr, int ASpc, int ASpz, int ABranch, int ASTyp, int ASSys,
                             int AProfile, int ASemNo, bool AExplain);

// Whether a major definition exists for the vector's university, faculty,
// major, speciality, specialization, branch, study type and study system.
bool TOOL_MjrDefExistsForVector(const TStudyVector& AVector);
