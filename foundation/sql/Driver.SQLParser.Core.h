#pragma once
// The keyword splitter that takes a SELECT apart when the clause splitter
// refuses it: it cuts the clauses off the end of the text one after another at
// fixed keywords. Keywords count only as words of their own outside literals,
// quoted names and comments, at bracket depth 0, so that a keyword inside a
// string, a name, a comment or a sub-select never cuts a clause. It first
// refuses any text that is not one plain SELECT (WITH, UNION and the other set
// operations, several statements, broken literals or brackets): those raise
// ESqlSplitError. A clause it does not know (ROWS, PLAN, FOR UPDATE) stays in
// the clause before it.

#include "foundation/sql/Core.QueryParams.h"
#include "platform/sql/SqlTokenizer.h"

class TLegacyDriver {
public:
  explicit TLegacyDriver(TSqlDialect ADialect) : FDialect(ADialect) {}
  virtual ~TLegacyDriver() = default;
  virtual TQueryParams ParseSelect(const QString& ARawSQL) = 0;

protected:
  // S := its part before the first "{#}", trimmed; then the shape check, and a
  // closing ";" dropped.
  void DropFieldCount(QString& S) const;
  // Removes the first word (SELECT).
  void CutFirstWord(QString& S) const;
  // Everything after the first K (one or two words, any letter case) to the end
  // of S, comments turned into blanks; S loses the text from K on. Empty when
  // K is not found.
  QString CutClause(QString& S, const QString& K) const;
  // The FROM clause, as CutClause; the FROM of "IS [NOT] DISTINCT FROM" does not count.
  QString CutFrom(QString& S) const;
  // CutClause read as an integer (0 when it is none).
  int CutNumber(QString& S, const QString& K) const;
  // The field list: all of S after the leading paging words ("FIRST" and
  // ASkipWord, each with its value) and is removed from S. With ANoCase clear
  // only upper-case paging words count.
  QString CutFieldList(QString& S, const QString& ASkipWord, bool ANoCase) const;

private:
  // Cuts S at the first place where AWords stand one after another, as CutClause.
  // ASkip tells a match that does not count.
  template <typename TSkip>
  QString CutAtWords(QString& S, const QStringList& AWords, TSkip ASkip) const;

  const TSqlDialect FDialect;
};
