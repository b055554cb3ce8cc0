#pragma once
// The catalogue questions of the bindings, kept apart from the control
// headers: whether a column exists, and its facts.

#include <QString>

#include "platform/sql/DB.h"

struct TColumnFacts {
  bool Required = false;
  QString DefValue;
  TFieldType Type = ftUnknown;
  int Length = 0;
};

// The answers are kept for the session: a login forgets them.
bool CatalogFieldExists(const QString& ATable, const QString& AFieldName);
// False, with the defaults left (not required, no length), when the
// catalogue gives no row or the query fails.
bool ReadColumnFacts(const QString& ATable, const QString& AFieldName, TColumnFacts& AFacts);
// Forgets the kept answers (a new session may talk to another database).
void ForgetCatalogAnswers();
