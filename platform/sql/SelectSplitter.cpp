/*
 * Cuts one SELECT into clause texts by working on token positions, not by searching the string.
 * TSplitRun tokenizes strictly and builds Sig, the positions of the tokens that are not comments;
 * every index in the class counts in Sig, and Tok leads from there to the token. Split checks the
 * overall shape, reads the words before the field list, collects one boundary per clause keyword,
 * checks their order and only then copies the text between them. The first rule that fails throws,
 * so a caller gets a whole result or none.
 */
#include "platform/sql/SelectSplitter.h"

#include <array>

namespace {

// The values index ClauseNames, ClauseRank and the seen array in Split, so a new clause needs its
// entry at the same place in both tables. ckCount is their size and must stay last.
enum TClauseKind { ckFrom, ckWhere, ckGroupBy, ckHaving, ckOrderBy, ckLimit, ckOffset, ckCount };

const char* const ClauseNames[ckCount] = {"FROM", "WHERE", "GROUP BY", "HAVING", "ORDER BY", "LIMIT", "OFFSET"};
// Clauses must come in this order; LIMIT and OFFSET share a rank, either may come first.
const int ClauseRank[ckCount] = {0, 1, 2, 3, 4, 5, 5};

// With GROUP at index 7, KeywordAt is 7 and ContentAt is 9: the clause before it ends at 7 and its
// own text begins after BY.
struct TBoundary {
  TClauseKind Kind;
  int KeywordAt;  // index into the significant tokens
  int ContentAt;
};

[[noreturn]] void Refuse(const QString& AWhy) { throw ESqlSplitError(AWhy); }

class TSplitRun {
public:
  TSplitRun(const QString& ASql, TSqlDialect ADialect) : Sql(ASql), D(ADialect) {
    Tokens = TSqlTokenizer::Tokenize(ASql, ADialect, true);
    Sig = SqlSignificant(Tokens);
    if (Sig.isEmpty()) Refuse(QStringLiteral("Empty statement"));
    // One trailing semicolon is dropped; a second one stays in Sig and CheckShape refuses it. The
    // emptiness test is repeated because the text may have held nothing but the semicolon.
    if (Tok(Sig.size() - 1).IsSymbol(u';')) Sig.removeLast();
    if (Sig.isEmpty()) Refuse(QStringLiteral("Empty statement"));
  }

  // Checks shared by the splitter and the keyword splitter. Each rule has a
  // message of its own; the words at bracket depth 0 are looked at first, so
  // that a WITH query is refused as one and not as "no SELECT".
  void CheckShape() const {
    for (int k = 0; k < Sig.size(); ++k) {
      const TSqlToken& t = Tok(k);
      if (t.IsSymbol(u';')) Refuse(QStringLiteral("More than one statement in the text"));
      if (t.Depth != 0 || t.Kind != TSqlTokenKind::tkWord) continue;
      if (t.Upper == QLatin1String("UNION") || t.Upper == QLatin1String("INTERSECT") ||
          t.Upper == QLatin1String("EXCEPT") || t.Upper == QLatin1String("MINUS"))
        Refuse(QStringLiteral("A set operation (%1) cannot be taken apart").arg(t.Upper));
      // A common table expression at the start, WITH LOCK at the end.
      if (t.Upper == QLatin1String("WITH")) Refuse(QStringLiteral("WITH cannot be taken apart"));
      if (k > 0 && t.Upper == QLatin1String("SELECT")) Refuse(QStringLiteral("A second SELECT outside brackets"));
    }
    const TSqlToken& first = Tok(0);
    if (!first.IsWord("SELECT")) {
      const QString head = Sql.mid(first.Pos, first.Len);
      Refuse(QStringLiteral("Not a plain SELECT statement (it begins with %1)").arg(head));
    }
  }

  TSelectClauses Split() {
    CheckShape();
    TSelectClauses r;
    // Index 0 is SELECT, as CheckShape has made sure.
    int p = 1;
    if (D == TSqlDialect::sdFirebird) {
      // ReadValue takes p by reference and leaves it behind the value. In "SELECT FIRST 10 SKIP 5
      // NAME" p goes from 1 to 3 here, then from 3 to 5, where the field list begins. SKIP before
      // FIRST is not recognized in that order.
      if (p < Sig.size() && Tok(p).IsWord("FIRST")) r.First = ReadValue(++p, "FIRST");
      if (p < Sig.size() && Tok(p).IsWord("SKIP")) r.Skip = ReadValue(++p, "SKIP");
    }
    if (p < Sig.size() && Tok(p).IsWord("DISTINCT")) {
      if (p + 1 < Sig.size() && Tok(p + 1).IsWord("ON")) Refuse(QStringLiteral("DISTINCT ON cannot be taken apart"));
      r.Distinct = true;
      ++p;
    } else if (p < Sig.size() && Tok(p).IsWord("ALL")) {
      ++p;
    }
    const int fieldsAt = p;

    QVector<TBoundary> bounds;
    for (int k = p; k < Sig.size(); ++k) {
      const TSqlToken& t = Tok(k);
      if (t.Depth != 0 || t.Kind != TSqlTokenKind::tkWord) continue;
      RefuseUnsupported(t);
      TClauseKind kind;
      int width = 1;
      if (t.Upper == QLatin1String("FROM")) {
        // In "a IS DISTINCT FROM b" the FROM belongs to a comparison; taken as a boundary it would
        // end the field list early or count as a second FROM.
        if (SqlIsDistinctFrom(Tokens, Sig, k)) continue;
        kind = ckFrom;
      } else if (t.Upper == QLatin1String("WHERE")) {
        kind = ckWhere;
      } else if (t.Upper == QLatin1String("HAVING")) {
        kind = ckHaving;
      } else if ((t.Upper == QLatin1String("GROUP") || t.Upper == QLatin1String("ORDER")) && k + 1 < Sig.size() &&
                 Tok(k + 1).IsWord("BY")) {
        kind = t.Upper == QLatin1String("GROUP") ? ckGroupBy : ckOrderBy;
        width = 2;
      } else if (D == TSqlDialect::sdPostgreSQL && t.Upper == QLatin1String("LIMIT")) {
        kind = ckLimit;
      } else if (D == TSqlDialect::sdPostgreSQL && t.Upper == QLatin1String("OFFSET")) {
        kind = ckOffset;
      } else {
        continue;
      }
      bounds.append({kind, k, k + width});
      // Steps over BY in the two-word keywords; the loop's own increment passes the first word.
      k += width - 1;
    }

    // Looking at the first boundary also refuses a WHERE or LIMIT that stands before FROM, not
    // just a missing FROM.
    if (bounds.isEmpty() || bounds.first().Kind != ckFrom) Refuse(QStringLiteral("The SELECT has no FROM clause"));
    std::array<bool, ckCount> seen{};
    int rank = -1;
    for (const TBoundary& b : bounds) {
      if (seen[b.Kind]) Refuse(QStringLiteral("Clause %1 appears twice").arg(QLatin1String(ClauseNames[b.Kind])));
      // Only a falling rank is refused, so LIMIT and OFFSET, both 5, pass in either order. Equal
      // ranks would also let a repeated clause through, which is why seen is tested first.
      if (ClauseRank[b.Kind] < rank)
        Refuse(QStringLiteral("Clause %1 stands out of order").arg(QLatin1String(ClauseNames[b.Kind])));
      seen[b.Kind] = true;
      rank = ClauseRank[b.Kind];
    }

    r.Fields = Text(fieldsAt, bounds.first().KeywordAt);
    if (r.Fields.isEmpty()) Refuse(QStringLiteral("The SELECT has an empty field list"));
    for (int i = 0; i < bounds.size(); ++i) {
      const TBoundary& b = bounds[i];
      // A clause ends where the next keyword begins; the last one runs to the end of Sig.
      const int end = i + 1 < bounds.size() ? bounds[i + 1].KeywordAt : Sig.size();
      if (b.ContentAt >= end)
        Refuse(QStringLiteral("Clause %1 is empty").arg(QLatin1String(ClauseNames[b.Kind])));
      switch (b.Kind) {
        case ckFrom: SplitFrom(b.ContentAt, end, r); break;
        case ckWhere: r.Where = Text(b.ContentAt, end); break;
        case ckGroupBy: r.GroupBy = Text(b.ContentAt, end); break;
        case ckHaving: r.Having = Text(b.ContentAt, end); break;
        case ckOrderBy: r.OrderBy = Text(b.ContentAt, end); break;
        case ckLimit: r.Limit = Text(b.ContentAt, end); break;
        case ckOffset: r.Offset = Text(b.ContentAt, end); break;
        case ckCount: break;
      }
    }
    return r;
  }

private:
  const TSqlToken& Tok(int ASig) const { return Tokens[Sig[ASig]]; }

  // Text of the significant tokens [AFrom, ATo), with the comments between them.
  QString Text(int AFrom, int ATo) const {
    if (AFrom >= ATo) return QString();
    // SqlTokensText wants a half-open range in the full token list, so the last significant
    // position is mapped first and 1 added after. Mapping ATo itself would take in comments behind
    // the clause and could read past the end of Sig.
    return SqlTokensText(Sql, Tokens, Sig[AFrom], Sig[ATo - 1] + 1);
  }

  // Words that end or extend a SELECT in ways the clauses cannot carry.
  void RefuseUnsupported(const TSqlToken& t) const {
    // Split asks this only for words at depth 0 after the SELECT prefix. OFFSET is refused for
    // Firebird alone, since for PostgreSQL it is a clause.
    static const char* const common[] = {"INTO", "FOR", "WINDOW", "FETCH", "RETURNING"};
    static const char* const firebird[] = {"PLAN", "ROWS", "OFFSET"};
    for (const char* w : common)
      if (t.IsWord(w)) Refuse(QStringLiteral("%1 cannot be taken apart").arg(t.Upper));
    if (D == TSqlDialect::sdFirebird)
      for (const char* w : firebird)
        if (t.IsWord(w)) Refuse(QStringLiteral("%1 cannot be taken apart").arg(t.Upper));
  }

  // A FIRST or SKIP value: a number, a parameter or a bracketed expression.
  QString ReadValue(int& p, const char* AWord) const {
    if (p >= Sig.size()) Refuse(QStringLiteral("%1 without a value").arg(QLatin1String(AWord)));
    const TSqlToken& t = Tok(p);
    if (t.Kind == TSqlTokenKind::tkNumber || t.Kind == TSqlTokenKind::tkParam) {
      ++p;
      return Text(p - 1, p);
    }
    if (t.IsSymbol(u'(')) {
      // A closing bracket carries the same depth as its opening one. In "(1 + (2))" the inner pair
      // has depth 1 and the outer pair 0, so the search passes the inner bracket and stops at the
      // outer. The brackets stay in the returned text.
      int q = p + 1;
      while (q < Sig.size() && !(Tok(q).IsSymbol(u')') && Tok(q).Depth == t.Depth)) ++q;
      const int from = p;
      p = q + 1;
      return Text(from, p);
    }
    Refuse(QStringLiteral("%1 without a value").arg(QLatin1String(AWord)));
  }

  // Cuts at the first join word at depth 0: "A a, B b LEFT JOIN C c ON ..." gives the table text
  // "A a, B b" and the joins from LEFT on. Without a join, joinAt stays ATo and the joins text is
  // empty.
  void SplitFrom(int AFrom, int ATo, TSelectClauses& r) const {
    static const char* const joinWords[] = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL"};
    int joinAt = ATo;
    for (int k = AFrom; k < ATo && joinAt == ATo; ++k) {
      const TSqlToken& t = Tok(k);
      if (t.Depth != 0) continue;
      for (const char* w : joinWords)
        if (t.IsWord(w)) {
          joinAt = k;
          break;
        }
    }
    r.Table = Text(AFrom, joinAt);
    r.Joins = Text(joinAt, ATo);
    if (r.Table.isEmpty()) Refuse(QStringLiteral("The FROM clause names no table before its join"));
  }

  // A reference, not a copy: the statement must outlive the run. Both callers below use the run as
  // a temporary within one expression.
  const QString& Sql;
  const TSqlDialect D;
  QVector<TSqlToken> Tokens;
  QVector<int> Sig;
};

}  // namespace

TSelectClauses TSelectSplitter::Split(const QString& ASql, TSqlDialect ADialect) {
  return TSplitRun(ASql, ADialect).Split();
}

// Looks at the shape alone: clause order, a missing FROM and words such as FOR or INTO are not
// checked here, so text that passes may still be refused by Split.
void TSelectSplitter::CheckSingleSelect(const QString& ASql, TSqlDialect ADialect) {
  TSplitRun(ASql, ADialect).CheckShape();
}
