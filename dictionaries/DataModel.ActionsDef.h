#pragma once
// The definitions of the registry operations on students (E_ACTIONS_DEF):
// for every field an operation can record, whether it is filled, shown,
// taken automatically from another table, and how the user is asked for it.
//
//   TTAEwdActionsDef& defs = *TPDictionary::GetPDicActionsDef();
//   if (defs.ActionEnabled(2, status)) defs.ActionByCode(2)->FieldMonitName("ALBUM");

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/table/DbRecord.h"

enum TLibMonitType {
  mtNone, mtTxt10, mtTxt50, mtTxt120, mtTxt200, mtTxt500, mtDate, mtComboBox, mtAverage, mtTeacherPickList,
  mtCardinal1_6, mtCardinal0_15, mtCardinal, mtResultCalculate, mtReadOnly
};

class TTAEwdActionField : public TTADBField {
public:
  using TTADBField::TTADBField;
  bool Visible = true;
  bool Fill = false;
  bool AutoFill = false;
  QString AFTable;
  QString AFField;
  TLibMonitType MonitType = mtNone;
  bool MonitRequired = false;
  QString MonitName;
  QString MonitList;
};

class TTAEwdActionRecord : public TDbRecord {
public:
  // The columns of E_ACTIONS_DEF in the order they are read.
  static const QString& FieldList();

  TTAEwdActionRecord(const QString& ATable, const QString& AFields);
  void ResetAll() override;
  int Count() const override { return int(FFieldsEx.size()); }
  // Names compare ignoring case: the first field of the name.
  QString GetValue(const QString& AName) const override;
  // Every field of the name; a combo-box field given "NULL" gets "0".
  void SetValue(const QString& AName, const QString& AValue) override;
  // The last field of the name (ignoring case), none when absent.
  TTADBField* FieldByName(const QString& AName) const override;
  TTADBField* FieldByNumber(int ANumber) const override;
  // Appends a field that is filled and shown, with no prompt.
  bool AddField(const QString& AName, const QString& AValue) override;

  // The base read of the row of that condition, then FillExFields.
  bool ReadFromTable(const QString& AKey, const QString& ASort) override;
  // One row of a reply ("value{#}value{#}..."): the values by position, then FillExFields.
  void FillFromTableRow(const QString& ARow);
  void FillFromValues(const QStringList& AValues);
  // Derives every field's settings from its L_ column.
  void FillExFields();

  bool FieldFill(const QString& AName) const;          // name ignoring case
  bool FieldVisible(const QString& AName) const;       // exact name
  bool FieldAutoFill(const QString& AName) const;      // exact name
  TLibMonitType FieldMonitType(const QString& AName) const;  // exact name
  bool FieldMonitRequired(const QString& AName) const;  // name ignoring case
  QString FieldMonitName(const QString& AName) const;   // name ignoring case
  QString FieldMonitList(const QString& AName) const;   // name ignoring case

private:
  TTAEwdActionField* Last(const QString& AName, Qt::CaseSensitivity ACase) const;

  QString FFieldNames;
  std::vector<std::unique_ptr<TTAEwdActionField>> FFieldsEx;
};

class TTAEwdActionsDef {
public:
  bool IsLoaded() const { return FIsLoaded; }
  // Reads every definition; a failed read leaves what was there.
  void Load();
  void Clear() { FRecords.clear(); }
  int Count() const { return int(FRecords.size()); }
  TTAEwdActionRecord* Record(int AIndex) const;
  // Shows "Brak definicji operacji ewidencyjnej o kodzie: %d" when there is none.
  TTAEwdActionRecord* ActionByCode(int ACode) const;
  // ENABLED_IN_STATUS holds "[*]" or "[status]".
  bool ActionEnabled(int AAction, int AStatus) const;
  QString ApplicationsCDs() const;
  QString NonApplicationsCDs() const;
  // Takes a definition made elsewhere (the rows of a reply read by the caller).
  void Add(std::unique_ptr<TTAEwdActionRecord> ARecord) { FRecords.push_back(std::move(ARecord)); }

private:
  QString CDs(bool AApplications) const;

  std::vector<std::unique_ptr<TTAEwdActionRecord>> FRecords;
  bool FIsLoaded = false;
};
