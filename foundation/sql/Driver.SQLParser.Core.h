#pragma once
// The keyword splitter that takes a SELECT apart when the clause splitter
// refuses it: it cuts the clauses off the end of the text one after another by
// searching fixed keywords surrounded by blanks. It knows nothing of literals
// or brackets, so it first refuses any text that is not one plain SELECT
// (WITH, UNION, several statements, broken literals): those raise ESqlSplitError.

#include "foundation/sql/Core.QueryParams.h"
#include "platform/sql/SqlTokenizer.h"

class TLegacyDriver {
public:
  virtual ~TLegacyDriver() = default;
  virtual TQueryParams ParseSelect(const QString& ARawSQL) = 0;

protected:
  // S := its part before the first "{#}", trimmed; then the shape check.
  static void DropFieldCount(QString& S, TSqlDialect ADialect);
  // Removes the text before the first blank (the word SELECT); the blank stays.
  static void CutFirstWord(QString& S);
  // Everything after the first " K " (keyword in any letter case) to the end;
  // S loses the text from the blank before K. Empty when K is not found.
  static QString CutClause(QString& S, const QString& K);
  // The FROM clause: " FROM " outside EXTRACT(...), whose text is blanked in
  // the search copy so that positions stay those of S.
  static QString CutFrom(QString& S);
  // CutClause read as an integer (0 when it is none).
  static int CutNumber(QString& S, const QString& K);
  // The field list: after the value of the paging word (ASkipWord, then
  // "FIRST") when one is present, else all of S; it is removed from S.
  static QString CutFieldList(QString& S, const QString& ASkipWord, bool ANoCase);
  // A copy in upper case, one character for one, so positions agree.
  static QString UpperCopy(const QString& S);
};
