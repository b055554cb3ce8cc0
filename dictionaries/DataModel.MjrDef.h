#pragma once
// The study programmes that exist (D_MJRDEF): which branches, study types,
// study systems and profiles the chosen study-vector elements allow, the
// register identifier and semester range of a programme, and the programme
// a bank account belongs to.
//
//   auto* defs = TTDictionary::GetTDicMajorsDef();
//   combo.Items = defs->BranchNames(vector);   // keys: defs->BranchCDs(vector)

#include "dictionaries/DataModel.TableDictionary.h"

class TTDic_MjrDef : public TTableDictionary {
public:
  TTDic_MjrDef();

  // The distinct codes of the listed element among the rows matching every
  // compared element of the vector that is above 0, one per line, sorted as
  // texts ("1", "10", "2").
  QString Except0BranchCDs(const TStudyVector& AVector) const;
  QString Except0STypCDs(const TStudyVector& AVector) const;
  QString Except0SSysCDs(const TStudyVector& AVector) const;
  QString Except0ProfileCDs(const TStudyVector& AVector) const;
  // "0" followed by the codes.
  QString BranchCDs(const TStudyVector& AVector) const;
  QString STypCDs(const TStudyVector& AVector) const;
  QString SSysCDs(const TStudyVector& AVector) const;
  QString ProfileCDs(const TStudyVector& AVector) const;
  // The names of those codes, line by line.
  QString Except0BranchNames(const TStudyVector& AVector) const;
  QString Except0STypNames(const TStudyVector& AVector) const;
  QString Except0SSysNames(const TStudyVector& AVector) const;
  QString Except0ProfileNames(const TStudyVector& AVector) const;
  // An empty line followed by the names.
  QString BranchNames(const TStudyVector& AVector) const;
  QString STypNames(const TStudyVector& AVector) const;
  QString SSysNames(const TStudyVector& AVector) const;
  QString ProfileNames(const TStudyVector& AVector) const;

  // 0 when none; a row naming the speciality wins over one for any speciality.
  int GetPolonID(const TStudyVector& AVector) const;
  // The all-any vector when no row has the account (trimmed, letter case ignored).
  TStudyVector GetVectorByAccount(const QString& AAccount) const;
  // -1 when no row matches; with AFindBest a missing last semester comes
  // from the study type (2: 8, 3 and 4: 4, else 10).
  int GetSemNoLo(const TStudyVector& AVector) const;
  int GetSemNoHi(const TStudyVector& AVector, bool AFindBest) const;

private:
  enum class TList { Branch, STyp, SSys, Profile };
  QStringList Codes(TList AList, const TStudyVector& AVector) const;
  QString Names(TList AList, const TStudyVector& AVector) const;
  int SemNo(const TStudyVector& AVector, const QString& AColumn) const;
};
