/*
 * Turns SQL text into tokens that carry position, length, kind and bracket depth, and offers
 * helpers that work on those tokens. TLexer walks the text once from left to right; each branch
 * recognizes a token by its first characters and moves the index past its end. Strict mode throws
 * on unterminated literals and unbalanced brackets, while the lenient mode lets an open literal or
 * comment run to the end of the text. Since tokens refer to the text by position, the helpers must
 * be given the same text the tokens were made from.
 */
#include "platform/sql/SqlTokenizer.h"

namespace {

bool IsWordStart(QChar c) { return c.isLetter() || c == u'_'; }
// Both dialects allow "$" inside a name (RDB$FIELDS).
bool IsWordChar(QChar c, TSqlDialect) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

class TLexer {
public:
  TLexer(const QString& AText, TSqlDialect ADialect, bool AStrict)
      : S(AText), N(AText.size()), D(ADialect), Strict(AStrict) {}

  // AQuotedOnly: the same walk, but only the string literals, quoted names
  // and comments kept (a word's upper case not made).
  QVector<TSqlToken> Run(bool AQuotedOnly = false) {
    QVector<TSqlToken> out;
    int depth = 0;
    int i = 0;
    while (i < N) {
      const QChar c = S[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      TSqlToken t;
      t.Pos = i;
      // An opening bracket keeps the depth outside it, and a closing one is given that depth again
      // below. In "f(a)" the depths are 0, 0, 1, 0, so a pair can be matched by equal depth.
      t.Depth = depth;
      if (c == u'-' && At(i + 1) == u'-') {
        int e = S.indexOf(u'\n', i);
        // The line break is left outside the comment and skipped as a space on the next round.
        i = e < 0 ? N : e;
        t.Kind = TSqlTokenKind::tkComment;
      } else if (c == u'/' && At(i + 1) == u'*') {
        i = BlockCommentEnd(i);
        t.Kind = TSqlTokenKind::tkComment;
      } else if (c == u'\'') {
        i = QuotedEnd(i, u'\'', false);
        t.Kind = TSqlTokenKind::tkString;
      } else if (c == u'"') {
        i = QuotedEnd(i, u'"', false);
        t.Kind = TSqlTokenKind::tkQuotedName;
      } else if (D == TSqlDialect::sdPostgreSQL && (c == u'E' || c == u'e') && At(i + 1) == u'\'') {
        // The prefix letter is tested before the word branch, which would otherwise take E as a
        // name and read the literal without its backslash rule. The search starts at the quote,
        // but the token still begins at the prefix.
        i = QuotedEnd(i + 1, u'\'', true);
        t.Kind = TSqlTokenKind::tkString;
      } else if (D == TSqlDialect::sdFirebird && (c == u'Q' || c == u'q') && At(i + 1) == u'\'' && i + 2 < N) {
        // The i + 2 < N condition guarantees the delimiter character that AltQuotedEnd reads
        // without a check.
        i = AltQuotedEnd(i);
        t.Kind = TSqlTokenKind::tkString;
      } else if (D == TSqlDialect::sdPostgreSQL && c == u'$' && At(i + 1).isDigit()) {
        ++i;
        while (i < N && S[i].isDigit()) ++i;
        t.Kind = TSqlTokenKind::tkParam;
      } else if (D == TSqlDialect::sdPostgreSQL && c == u'$' && DollarTagEnd(i) > 0) {
        i = DollarQuotedEnd(i);
        t.Kind = TSqlTokenKind::tkString;
      } else if (IsWordStart(c)) {
        while (i < N && IsWordChar(S[i], D)) ++i;
        t.Kind = TSqlTokenKind::tkWord;
        if (!AQuotedOnly) t.Upper = S.mid(t.Pos, i - t.Pos).toUpper();
      } else if (c.isDigit() || (c == u'.' && At(i + 1).isDigit())) {
        i = NumberEnd(i);
        t.Kind = TSqlTokenKind::tkNumber;
      } else if (c == u'?') {
        ++i;
        t.Kind = TSqlTokenKind::tkParam;
      } else if (c == u':' && IsWordStart(At(i + 1)) && (i == 0 || S[i - 1] != u':')) {
        ++i;
        while (i < N && IsWordChar(S[i], D)) ++i;
        t.Kind = TSqlTokenKind::tkParam;
      } else {
        ++i;
        t.Kind = TSqlTokenKind::tkSymbol;
        t.Sym = c;
        if (c == u'(' || c == u'[') {
          ++depth;
        } else if (c == u')' || c == u']') {
          // In lenient mode a stray closing bracket leaves the depth at 0 instead of making it
          // negative, so the text after it still counts as top level.
          if (depth == 0) {
            if (Strict) throw ESqlSplitError(QStringLiteral("Unbalanced closing bracket at position %1").arg(t.Pos + 1));
          } else {
            --depth;
          }
          t.Depth = depth;
        }
      }
      t.Len = i - t.Pos;
      // Dropped only after the branch has run, because the index and the depth must advance over
      // these tokens too.
      if (AQuotedOnly && t.Kind != TSqlTokenKind::tkString && t.Kind != TSqlTokenKind::tkQuotedName &&
          t.Kind != TSqlTokenKind::tkComment)
        continue;
      out.append(std::move(t));
    }
    if (depth != 0 && Strict) throw ESqlSplitError(QStringLiteral("Unclosed bracket"));
    return out;
  }

private:
  // Gives a null character past the end, so the branches can look one character ahead without a
  // bounds check.
  QChar At(int i) const { return i < N ? S[i] : QChar(); }

  [[noreturn]] void Unterminated(const char* what, int pos) const {
    throw ESqlSplitError(QStringLiteral("Unterminated %1 at position %2").arg(QLatin1String(what)).arg(pos + 1));
  }

  int BlockCommentEnd(int i) const {
    // PostgreSQL nests block comments; Firebird does not.
    const int start = i;
    int level = 0;
    while (i < N) {
      if (S[i] == u'/' && At(i + 1) == u'*') {
        ++level;
        i += 2;
        if (D == TSqlDialect::sdFirebird && level > 1) level = 1;
      } else if (S[i] == u'*' && At(i + 1) == u'/') {
        i += 2;
        if (--level == 0) return i;
      } else {
        ++i;
      }
    }
    if (Strict) Unterminated("comment", start);
    return N;
  }

  // i stands on the opening quote; doubled quotes stand for one.
  int QuotedEnd(int i, QChar q, bool backslash) const {
    // In 'it''s' the pair at offsets 3 and 4 is skipped whole and the quote at 6 ends the literal,
    // giving 7. A backslash at the very end can carry i past N; the loop then stops and the
    // literal counts as unterminated.
    const int start = i;
    ++i;
    while (i < N) {
      if (backslash && S[i] == u'\\') {
        i += 2;
        continue;
      }
      if (S[i] == q) {
        if (At(i + 1) == q) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    if (Strict) Unterminated(q == u'"' ? "quoted name" : "string literal", start);
    return N;
  }

  // q'<delimiter>...<closing delimiter>'
  int AltQuotedEnd(int i) const {
    const int start = i;
    const QChar open = S[i + 2];
    // Brackets close with their counterpart, any other delimiter with itself. Only the closer
    // directly followed by an apostrophe ends the literal, so q'(it's)' is one token of 9
    // characters.
    QChar close = open;
    if (open == u'(') close = u')';
    else if (open == u'[') close = u']';
    else if (open == u'{') close = u'}';
    else if (open == u'<') close = u'>';
    i += 3;
    while (i < N) {
      if (S[i] == close && At(i + 1) == u'\'') return i + 2;
      ++i;
    }
    if (Strict) Unterminated("string literal", start);
    return N;
  }

  // Length of the $tag$ opener at i, 0 when there is none.
  int DollarTagEnd(int i) const {
    // "$$" gives 2 and "$fn$" gives 4. The loop does not use IsWordChar, because that accepts "$"
    // and would run over the end of the tag.
    int j = i + 1;
    if (j < N && S[j] == u'$') return 2;
    if (j >= N || !IsWordStart(S[j])) return 0;
    while (j < N && (S[j].isLetterOrNumber() || S[j] == u'_')) ++j;
    return (j < N && S[j] == u'$') ? j - i + 1 : 0;
  }

  int DollarQuotedEnd(int i) const {
    const int len = DollarTagEnd(i);
    const QString tag = S.mid(i, len);
    // The closer must equal the opener exactly, so a different tag such as $b$ inside $a$ ... $a$
    // is plain content.
    const int e = S.indexOf(tag, i + len);
    if (e < 0) {
      if (Strict) Unterminated("dollar-quoted string", i);
      return N;
    }
    return e + len;
  }

  int NumberEnd(int i) const {
    while (i < N && (S[i].isDigit() || S[i] == u'.')) ++i;
    // The exponent is taken only when a digit follows: "1e-3" is one number, while in "1e" the
    // number ends after 1 and e is read as a word.
    if (i < N && (S[i] == u'e' || S[i] == u'E')) {
      int j = i + 1;
      if (j < N && (S[j] == u'+' || S[j] == u'-')) ++j;
      if (j < N && S[j].isDigit()) {
        i = j;
        while (i < N && S[i].isDigit()) ++i;
      }
    }
    return i;
  }

  const QString& S;
  const int N;
  const TSqlDialect D;
  const bool Strict;
};

}  // namespace

QVector<TSqlToken> TSqlTokenizer::Tokenize(const QString& AText, TSqlDialect ADialect, bool AStrict) {
  return TLexer(AText, ADialect, AStrict).Run();
}

namespace {

// Whether the text holds no character that opens a literal, a quoted name,
// a comment or a dollar parameter (with ABrackets: nor a bracket), so that
// every character of it is outside them.
bool PlainSqlText(const QString& AText, bool ABrackets) {
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c == u'\'' || c == u'"' || c == u'$') return false;
    if (ABrackets && (c == u'(' || c == u')')) return false;
    // A single minus or slash is harmless; only the pairs that open a comment make the text not
    // plain.
    if ((c == u'-' || c == u'/') && i + 1 < AText.size() && AText[i + 1] == (c == u'-' ? u'-' : u'*')) return false;
  }
  return true;
}

}  // namespace

// Passes each stretch between quoted parts to AChange and copies the quoted parts and comments as
// they stand. For "a = 'x' AND b" AChange gets "a = " and then " AND b", blanks included, so it
// cannot match anything that spans a literal. An empty text gives an empty result without a call.
QString SqlTransformOutsideQuotes(const QString& AText, TSqlDialect ADialect,
                                  const std::function<QString(const QString&)>& AChange) {
  // Without a character that opens a literal, a quoted name or a comment
  // the whole text is outside them (most field lists and conditions).
  if (!AText.isEmpty() && PlainSqlText(AText, false)) return AChange(AText);
  const QVector<TSqlToken> tokens = TLexer(AText, ADialect, false).Run(true);
  QString out;
  out.reserve(AText.size());
  int plainFrom = 0;
  for (const TSqlToken& t : tokens) {
    if (t.Kind == TSqlTokenKind::tkString || t.Kind == TSqlTokenKind::tkQuotedName ||
        t.Kind == TSqlTokenKind::tkComment) {
      if (t.Pos > plainFrom) out += AChange(AText.mid(plainFrom, t.Pos - plainFrom));
      out += QStringView(AText).mid(t.Pos, t.Len);
      plainFrom = t.End();
    }
  }
  if (plainFrom < AText.size()) out += AChange(AText.mid(plainFrom));
  return out;
}

QString SqlTokensText(const QString& AText, const QVector<TSqlToken>& ATokens, int AFirst, int ALast) {
  if (AFirst >= ALast) return QString();
  QString out;
  int from = ATokens[AFirst].Pos;
  for (int k = AFirst; k < ALast; ++k) {
    const TSqlToken& t = ATokens[k];
    if (t.Kind == TSqlTokenKind::tkComment) {
      out += QStringView(AText).mid(from, t.Pos - from);
      out += u' ';
      from = t.End();
    }
  }
  out += QStringView(AText).mid(from, ATokens[ALast - 1].End() - from);
  return out.trimmed();
}

// The result holds positions in ATokens, not tokens, so a caller can still reach the comments
// between two entries.
QVector<int> SqlSignificant(const QVector<TSqlToken>& ATokens) {
  QVector<int> sig;
  for (int k = 0; k < ATokens.size(); ++k)
    if (ATokens[k].Kind != TSqlTokenKind::tkComment) sig.append(k);
  return sig;
}

// k counts in ASig, so comments between the words do not matter. It matches IS DISTINCT FROM and
// IS NOT DISTINCT FROM; the k tests keep the look back inside the list.
bool SqlIsDistinctFrom(const QVector<TSqlToken>& ATokens, const QVector<int>& ASig, int k) {
  auto word = [&](int i, const char* w) { return ATokens[ASig[i]].IsWord(w); };
  if (k < 2 || !word(k, "FROM") || !word(k - 1, "DISTINCT")) return false;
  if (word(k - 2, "IS")) return true;
  return k >= 3 && word(k - 2, "NOT") && word(k - 3, "IS");
}

QStringList SqlSplitTopLevel(const QString& AText, TSqlDialect ADialect, QChar ASeparator) {
  QStringList items;
  // Blank text has no items, but otherwise empty ones are kept: "a,,b" gives three, the middle one
  // empty.
  if (AText.trimmed().isEmpty()) return items;
  // A plain list of names: every comma is one between its items.
  if (ASeparator == u',' && PlainSqlText(AText, true)) {
    for (const QStringView item : QStringView(AText).split(u','))
      items << item.trimmed().toString();
    return items;
  }
  int from = 0;
  for (const TSqlToken& t : TSqlTokenizer::Tokenize(AText, ADialect, false)) {
    // In "f(a, b), c" the first comma has depth 1 and is passed over, so the items are "f(a, b)"
    // and "c". Separators inside literals and comments are not symbol tokens and do not split
    // either.
    if (t.Depth == 0 && t.IsSymbol(ASeparator)) {
      items << AText.mid(from, t.Pos - from).trimmed();
      from = t.End();
    }
  }
  items << AText.mid(from).trimmed();
  return items;
}
