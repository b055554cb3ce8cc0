/*
 * Holds a list that ties record columns to controls or constants and copies values between a
 * record and the bound controls. Both Add methods go through FindOrMake, which keeps one entry per
 * table and field, so binding a field again redirects the existing entry. Load and Save walk the
 * same list, pass over constants, vanished controls and other tables, and then choose the way to
 * read or write by the control's class. The column facts gathered when binding decide later how
 * Save treats an edit and which fields MarkNotNullFields marks.
 */
#include "Components/grids/Bindings.h"

#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/edits/LigDataInfo.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigMemo.h"
#include "Components/controls/LigMessages.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/BindingsCatalog.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"

namespace {

const QString NoRecord = QStringLiteral("DbRecord was NOT initiated (DbRecord = NIL)");

// ARecord must not be null; the callers check that first.
bool SameTable(const TBindingRec& ABinding, const TDbRecord* ARecord) {
  return ABinding.TableName.compare(ARecord->SQLTable(), Qt::CaseInsensitive) == 0;
}

bool IsIntegerType(TFieldType T) {
  return T == ftSmallint || T == ftInteger || T == ftWord || T == ftLargeint || T == ftLongWord || T == ftShortint;
}

bool IsFloatType(TFieldType T) { return T == ftFloat || T == ftCurrency || T == ftSingle; }

}  // namespace

bool FieldExists(const QString& ATable, const QString& AFieldName) { return CatalogFieldExists(ATable, AFieldName); }

int TBindings::Find(const QString& ATableName, const QString& AFieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (FBindings[i].TableName.compare(ATableName, Qt::CaseInsensitive) == 0 &&
        FBindings[i].FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

int TBindings::FindOrMake(const QString& AFieldName, TDbRecord* ADbRecord) {
  if (!ADbRecord) {
    MsgError(QStringLiteral("TBindings.Add  :  ") + NoRecord);
    return -1;
  }
  // The record must know the field before the catalogue is asked about it, so a misspelt name adds
  // no entry.
  if (!ADbRecord->FieldByName(AFieldName)) {
    MsgWarning(QStringLiteral("DbRecord has no field: ") + AFieldName + QStringLiteral("!||(TBinding.Add)"));
    return -1;
  }
  const int found = Find(ADbRecord->SQLTable(), AFieldName);
  // An entry already there keeps the column facts it was made with; the callers change only its
  // target.
  if (found >= 0) return found;
  TBindingRec b;
  b.FieldName = AFieldName;
  b.TableName = ADbRecord->SQLTable();
  // A failed catalogue query leaves the defaults: not required, no length.
  TColumnFacts facts;
  ReadColumnFacts(b.TableName, AFieldName, facts);
  b.FieldRequired = facts.Required;
  b.FieldDefValue = facts.DefValue;
  b.FieldType = facts.Type;
  b.FieldLength = facts.Length;
  FBindings.push_back(b);
  // An index is returned because it stays good when the vector grows, which a reference might not.
  return Count() - 1;
}

void TBindings::Add(TControl* AControl, const QString& AFieldName, TDbRecord* ADbRecord) {
  if (!AControl) {
    MsgWarning(QStringLiteral("AControl is nil! (TBinding.Add)"));
    return;
  }
  const int i = FindOrMake(AFieldName, ADbRecord);
  if (i < 0) return;
  TBindingRec& b = FBindings[i];
  // A field bound to a constant before keeps its old Constant text; BindingType alone decides
  // which of the two counts.
  b.BindingType = btControl;
  b.Control = TWeakRef<TControl>(AControl);
  // Length 0 stands for no known limit, so the control then keeps its own.
  if (b.FieldLength > 0) {
    if (auto* memo = dynamic_cast<TLigMemo*>(AControl)) memo->SetMaxLength(b.FieldLength);
    else if (auto* edit = dynamic_cast<TLigEdit*>(AControl)) edit->SetMaxLength(b.FieldLength);
  }
}

void TBindings::Add(const QString& AConstant, const QString& AFieldName, TDbRecord* ADbRecord) {
  if (AFieldName.trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("AFieldName is empty! (TBinding.Add)"));
    return;
  }
  const int i = FindOrMake(AFieldName, ADbRecord);
  if (i < 0) return;
  TBindingRec& b = FBindings[i];
  b.BindingType = btConstant;
  // Lets go of a control bound earlier to this field, so the entry no longer points at it.
  b.Control = TWeakRef<TControl>();
  b.Constant = AConstant;
  // This only warns: the constant has already been stored in full.
  if (b.FieldLength > 0 && AConstant.size() > b.FieldLength)
    MsgWarning(QStringLiteral("[big]Constant value: [b]%1[/b] for field [b]%2[/b]is longer than max. field length: "
                              "[b]%3[/b][/big]||||TBindings.Add")
                   .arg(AConstant, AFieldName)
                   .arg(b.FieldLength));
}

void TBindings::Load(TDbRecord* ADbRecord) {
  if (!ADbRecord) {
    MsgError(QStringLiteral("TBindings.Load  :  ") + NoRecord);
    return;
  }
  for (const TBindingRec& b : FBindings) {
    // The weak reference is resolved once per entry, and a null result skips the binding.
    TControl* c = b.Control.Get();
    if (b.BindingType != btControl || b.FieldName.isEmpty() || !c || !SameTable(b, ADbRecord)) continue;
    const QString v = ADbRecord->GetValue(b.FieldName);
    // The first cast that fits wins, so a class has to stand above its bases. TLigTimePicker
    // derives from TLigEdit and is therefore tested before it; a new control class derived from
    // one in this chain belongs above that one.
    if (auto* tp = dynamic_cast<TLigTimePicker*>(c)) tp->SetIBText(v);
    else if (auto* pf = dynamic_cast<TLigPickFilter*>(c)) pf->SetIBText(v);
    else if (auto* lf = dynamic_cast<TLigFilter*>(c)) lf->ChooseKeys(v);
    else if (auto* dp = dynamic_cast<TLigDatePicker*>(c)) dp->SetIBDate(v);
    else if (auto* cb = dynamic_cast<TLigComboBox*>(c)) cb->SetSelectedKey(v);
    else if (auto* lb = dynamic_cast<TLigLabel*>(c)) lb->SetCaption(v);
    else if (auto* di = dynamic_cast<TLigDataInfo*>(c)) di->SetCaption(v);
    else if (auto* mm = dynamic_cast<TLigMemo*>(c)) mm->SetIBText(v);
    else if (auto* ed = dynamic_cast<TLigEdit*>(c)) ed->SetIBText(v);
    else if (auto* ch = dynamic_cast<TLigCheckBox*>(c)) ch->SetIBBool(v);
    else if (auto* rb = dynamic_cast<TLigRadioButton*>(c)) rb->SetIBBool(v);
    else MsgWarning(QStringLiteral("Unhandled control type for ") + c->Name() + QStringLiteral("||(TBindings.Load)"));
  }
}

void TBindings::Save(TDbRecord* ADbRecord) {
  if (!ADbRecord) {
    MsgError(QStringLiteral("TBindings.Save  :  ") + NoRecord);
    return;
  }
  for (const TBindingRec& b : FBindings) {
    TControl* c = b.Control.Get();
    if (b.BindingType != btControl || b.FieldName.isEmpty() || !c || !SameTable(b, ADbRecord)) continue;
    // As in Load, derived classes come before TLigEdit, here so that a time picker does not fall
    // into the numeric handling of plain edits. Filters and combo boxes hand over their keys, not
    // the texts they show.
    QString v;
    // The record quotes its values itself: texts go in as the user typed
    // them, not in their SQL form with the apostrophes already doubled.
    if (auto* pf = dynamic_cast<TLigPickFilter*>(c)) v = pf->StoredText();
    else if (auto* tp = dynamic_cast<TLigTimePicker*>(c)) v = tp->StoredText();
    else if (auto* lf = dynamic_cast<TLigFilter*>(c)) v = lf->KeysForSelectedItems();
    else if (auto* cb = dynamic_cast<TLigComboBox*>(c)) v = cb->SelectedKey();
    else if (auto* dp = dynamic_cast<TLigDatePicker*>(c)) v = dp->IBDate();
    else if (auto* mm = dynamic_cast<TLigMemo*>(c)) v = TrimRightLineBreaks(mm->Lines().Text(), true);
    else if (auto* ch = dynamic_cast<TLigCheckBox*>(c)) v = ch->IBBool();
    else if (auto* rb = dynamic_cast<TLigRadioButton*>(c)) v = rb->IBBool();
    else if (auto* lb = dynamic_cast<TLigLabel*>(c)) v = lb->Caption();
    else if (auto* di = dynamic_cast<TLigDataInfo*>(c)) v = di->Caption();
    else if (auto* ed = dynamic_cast<TLigEdit*>(c)) {
      const bool empty = ed->StoredText().trimmed().isEmpty();
      // A blank edit on an optional numeric column stores NULL, while on a required one it goes on
      // to IBInteger or IBFloat. Other columns take the text as it stands, and so do those whose
      // catalogue query failed, since their type remains ftUnknown.
      if ((IsIntegerType(b.FieldType) || IsFloatType(b.FieldType)) && empty && !b.FieldRequired)
        v = QStringLiteral("NULL");
      else if (IsIntegerType(b.FieldType)) v = ed->IBInteger();
      else if (IsFloatType(b.FieldType)) v = ed->IBFloat();
      else v = ed->StoredText();
    } else {
      MsgWarning(QStringLiteral("Unhandled control type for ") + c->Name() + QStringLiteral("||(TBindings.Save)"));
      // Skips SetValue, so the record keeps its value instead of receiving the empty v.
      continue;
    }
    ADbRecord->SetValue(b.FieldName, v);
  }
}

void TBindings::MarkNotNullFields(TDbRecord* ADbRecord) {
  // A missing record is passed over silently here, whereas Load and Save report it.
  if (!ADbRecord) return;
  for (const TBindingRec& b : FBindings) {
    // There is no test of the binding type or the control, so constants and entries whose control
    // is gone are marked too.
    if (!b.FieldRequired || !SameTable(b, ADbRecord)) continue;
    if (TTADBField* f = ADbRecord->FieldByName(b.FieldName))
      if (!f->Modified()) f->SetModified(true);
  }
}
