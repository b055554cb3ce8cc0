#pragma once
// TBindings ties fields of a database record to the controls of one edit
// window: Load shows the record in the controls, Save copies the controls
// back, MarkNotNullFields marks the fields the database requires. Binding a
// field reads its column facts (NOT NULL, default, type, length) from the
// catalogue through the dialect driver; edits, combo boxes and memos bound
// to a column of limited length get that maximum length.
//
// Each window keeps a TBindings of its own, so a window's Load and Save
// reach only the controls it bound; a binding holds its control weakly and
// passes over a control that no longer exists.

#include <QString>
#include <vector>

#include "platform/sql/DB.h"
#include "platform/ui/Controls.h"

class TDbRecord;

// Whether the table has the column (asked of the catalogue).
bool FieldExists(const QString& ATable, const QString& AFieldName);

enum TBindingType { btControl, btConstant };

struct TBindingRec {
  TBindingType BindingType = btControl;
  TWeakRef<TControl> Control;
  QString Constant;
  QString FieldName;
  bool FieldRequired = false;
  TFieldType FieldType = ftUnknown;
  QString FieldDefValue;
  int FieldLength = 0;
  QString TableName;
};

class TBindings {
public:
  int Count() const { return int(FBindings.size()); }
  const TBindingRec& Items(int AIndex) const { return FBindings.at(AIndex); }

  void Add(TControl* AControl, const QString& AFieldName, TDbRecord* ADbRecord);
  void Add(const QString& AConstant, const QString& AFieldName, TDbRecord* ADbRecord);
  // The binding of that table and field (letter case ignored), or -1.
  int Find(const QString& ATableName, const QString& AFieldName) const;
  // Only the bindings of the record's table take part.
  void Load(TDbRecord* ADbRecord);
  void Save(TDbRecord* ADbRecord);
  void MarkNotNullFields(TDbRecord* ADbRecord);

private:
  // The entry for the field, made (with its column facts) when missing; -1
  // (reported) without a record or when the record has no such field.
  int FindOrMake(const QString& AFieldName, TDbRecord* ADbRecord);
  std::vector<TBindingRec> FBindings;
};
