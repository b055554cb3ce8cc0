#pragma once
// The didactic units (universities, their faculties and the faculties'
// institutes of D_DIDUNITS) as a legacy code list: level lists filtered by
// the parent level for the cascading choices, lookups between unit codes
// and level codes, shortcut paths, and the three level variables of
// printouts ("PDIC_DUNV", "PDIC_DFAC", "PDIC_DINS").

#include "dictionaries/DataModel.TADictionary.h"

class TPDic_DidUnits_Record : public TTADicRecord {
public:
  void Assign(const TTADicRecord& ASource) override;

  // University level: DFac 0; faculty level: DFac set, DIns 0; institute: both set.
  bool IsUniversity() const { return DFac == 0; }
  bool IsFaculty() const { return DFac != 0 && DIns == 0; }
  bool IsInstitute() const { return DFac != 0 && DIns != 0; }

  int DUnv = 0;
  int DFac = 0;
  int DIns = 0;
  QString LCode;
  int NFrom = 0;
  int NTo = 0;
};

class TPDic_DidUnits : public TPseudoDictionary {
public:
  explicit TPDic_DidUnits(const QString& AName = QStringLiteral("PDic_DidUnits"));

  // Reads every unit (again: a second load replaces and republishes them).
  void Load(const QString& AWhere) override;
  std::unique_ptr<TTADicRecord> DecodeRecord(QString& ARow) override;
  std::unique_ptr<TTADicRecord> NewRecord() const override;

  TPDic_DidUnits_Record* Unit(int AIndex) const;

  // Universities; faculties of a university (all for 0); institutes of a
  // faculty (all for 0).
  QString Except0DUnvCDs() const;
  QString Except0DUnvNames() const;
  QString Except0DUnvShortcuts() const;
  QString Except0DFacCDs(int ADUnv) const;
  QString Except0DFacNames(int ADUnv) const;
  QString Except0DFacShortcuts(int ADUnv) const;
  QString Except0DInsCDs(int ADFac) const;
  QString Except0DInsNames(int ADFac) const;
  QString Except0DInsShortcuts(int ADFac) const;
  // Faculties and institutes, institutes indented by ATab.
  QString Except0CDs(const QString& ATab) const;
  QString Except0Names(const QString& ATab) const;
  QString Except0Shortcuts(const QString& ATab) const;

  // The same with the empty choice first.
  QString DUnvCDs() const;
  QString DUnvNames() const;
  QString DUnvShortcuts() const;
  QString DFacCDs(int ADUnv) const;
  QString DFacNames(int ADUnv) const;
  QString DFacShortcuts(int ADUnv) const;
  QString DInsCDs(int ADFac) const;
  QString DInsNames(int ADFac) const;
  QString DInsShortcuts(int ADFac) const;
  QString Names(const QString& ATab) const;
  QString Shortcuts(const QString& ATab) const;
  using TTADictionary::Names;
  using TTADictionary::Shortcuts;
  using TTADictionary::Except0CDs;
  using TTADictionary::Except0Names;
  using TTADictionary::Except0Shortcuts;

  // "NULL" when no unit has exactly these codes.
  QString GetNameByLevels(int ADUnv, int ADFac, int ADIns) const;
  QString GetShortByLevels(int ADUnv, int ADFac, int ADIns) const;
  // 0 when no unit has the code.
  int GetDUnvByID(int ACode) const;
  int GetDFacByID(int ACode) const;
  int GetDInsByID(int ACode) const;
  // "UNV:FAC:INS" of shortcuts without blanks; "NULL" without units or university.
  QString GetShortcutPath(int ADUnv, int ADFac, int ADIns) const;
  int GetDUnvOfDFac(int ADFac) const;

private:
  const TPDic_DidUnits_Record* ByLevels(int ADUnv, int ADFac, int ADIns) const;
  const TPDic_DidUnits_Record* ByCode(int ACode) const;
};
