#pragma once
// Takes a plain SELECT apart into its clauses, for the code that must add a
// condition to a statement and write it again. It knows one statement shape:
//
//   SELECT [FIRST n] [SKIP m] [DISTINCT | ALL] fields
//   FROM tables [joins] [WHERE ...] [GROUP BY ...] [HAVING ...] [ORDER BY ...]
//   [LIMIT n] [OFFSET m]                       (LIMIT/OFFSET: PostgreSQL,
//                                               FIRST/SKIP: Firebird)
//
// Keywords count only outside literals, quoted names and comments, and only at
// bracket depth 0, so subqueries, EXTRACT(... FROM ...) and window clauses stay
// inside the clause they belong to. Anything else (WITH, UNION, INTERSECT,
// EXCEPT, FOR UPDATE, INTO, a second statement, DISTINCT ON, ...) raises
// ESqlSplitError: such a statement cannot be rewritten safely clause by clause.

#include <QString>

#include "platform/sql/SqlTokenizer.h"

struct TSelectClauses {
  bool Distinct = false;
  QString First;    // Firebird FIRST expression
  QString Skip;     // Firebird SKIP expression
  QString Fields;   // the select list
  QString Table;    // FROM up to the first join
  QString Joins;    // the joins of FROM, from the first join keyword on
  QString Where;
  QString GroupBy;
  QString Having;
  QString OrderBy;
  QString Limit;    // PostgreSQL LIMIT expression
  QString Offset;   // PostgreSQL OFFSET expression

  // Table and joins as one FROM text.
  QString FromText() const { return Joins.isEmpty() ? Table : Table + u' ' + Joins; }
};

class TSelectSplitter {
public:
  // The clauses of ASql, every text trimmed, comments inside replaced by a blank.
  // A trailing ";" is allowed. Raises ESqlSplitError for anything else.
  static TSelectClauses Split(const QString& ASql, TSqlDialect ADialect);

  // Raises ESqlSplitError unless ASql is one statement that begins with SELECT
  // and holds no set operator (UNION, INTERSECT, EXCEPT, MINUS) and no WITH at
  // bracket depth 0; the lexical checks are those of the strict tokenizer.
  // The keyword splitter calls this before it cuts anything.
  static void CheckSingleSelect(const QString& ASql, TSqlDialect ADialect);
};
