#pragma once
// The lengths of the fees side's text edits, taken from the columns they
// are saved to.

#include <QString>

class TLigEdit;

// Sets the edit's maximum length to the column's, as the database's
// catalogue gives it; AFallback when the catalogue gives none (0: none).
// Returns the length set.
int SetColumnLength(TLigEdit* AEdit, const QString& ATable, const QString& AField, int AFallback = 0);
