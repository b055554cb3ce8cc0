/*
 * Looks up a column's length in the database catalogue and applies it to an edit, which may be
 * null.
 */
#include "charges/ledger/Charge.Fields.h"

#include "Components/edits/LigEdit.h"
#include "Components/grids/BindingsCatalog.h"

int SetColumnLength(TLigEdit* AEdit, const QString& ATable, const QString& AField, int AFallback) {
  TColumnFacts facts;
  const int length = ReadColumnFacts(ATable, AField, facts) && facts.Length > 0 ? facts.Length : AFallback;
  if (AEdit) AEdit->SetMaxLength(length);
  return length;
}
