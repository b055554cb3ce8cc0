#pragma once
// A tokenizer for the SQL text that the client writes for Firebird and
// PostgreSQL. It knows string literals (with doubled apostrophes, PostgreSQL
// E'...' escapes and $tag$ quoting, Firebird q'...' quoting), double-quoted
// names, both kinds of comments and the bracket depth of every token, which is
// all that is needed to find clause keywords and paging words reliably.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/core/SysUtils.h"

enum class TSqlDialect { sdFirebird, sdPostgreSQL };

enum class TSqlTokenKind {
  tkWord,        // a bare identifier or keyword
  tkQuotedName,  // "Name" with "" inside
  tkString,      // a string literal in any of its forms
  tkNumber,
  tkParam,       // ?, :name or $1
  tkSymbol,      // one punctuation or operator character
  tkComment      // -- to the end of the line, or /* ... */
};

struct TSqlToken {
  TSqlTokenKind Kind = TSqlTokenKind::tkSymbol;
  int Pos = 0;    // 0-based position in the source text
  int Len = 0;
  int Depth = 0;  // bracket depth ("(" and "[") the token stands at; brackets carry the outer depth
  QString Upper;  // words only: the word in upper case
  QChar Sym;      // symbols only: the character

  int End() const { return Pos + Len; }
  bool IsWord(const char* AUpper) const {
    return Kind == TSqlTokenKind::tkWord && Upper == QLatin1String(AUpper);
  }
  bool IsSymbol(QChar AChar) const { return Kind == TSqlTokenKind::tkSymbol && Sym == AChar; }
};

// A text that is no well-formed SQL, or a statement that the splitter does not take.
TARVO_DECLARE_EXCEPTION(ESqlSplitError, Exception);

class TSqlTokenizer {
public:
  // Strict: an unterminated literal, name or comment, or unbalanced brackets,
  // raise ESqlSplitError. Lenient: an unterminated piece runs to the end of the
  // text and bracket depth never goes below 0.
  static QVector<TSqlToken> Tokenize(const QString& AText, TSqlDialect ADialect, bool AStrict = true);
};

// AText with AChange applied to every piece that stands outside string
// literals, quoted names and comments; those are copied as they are.
QString SqlTransformOutsideQuotes(const QString& AText, TSqlDialect ADialect,
                                  const std::function<QString(const QString&)>& AChange);

// The part of AText that the tokens [AFirst, ALast) cover, comments replaced by
// one blank (so that a line comment never swallows text that is appended
// later), trimmed.
QString SqlTokensText(const QString& AText, const QVector<TSqlToken>& ATokens, int AFirst, int ALast);

// The indices of the tokens that are no comments.
QVector<int> SqlSignificant(const QVector<TSqlToken>& ATokens);

// Whether the significant token k (ATokens[ASig[k]]) is the FROM of
// "x IS [NOT] DISTINCT FROM y", which starts no FROM clause.
bool SqlIsDistinctFrom(const QVector<TSqlToken>& ATokens, const QVector<int>& ASig, int k);

// The items of a list cut at the separator where it stands outside brackets,
// literals, quoted names and comments; each item trimmed. A blank text gives
// no item; "a,,b" gives three.
QStringList SqlSplitTopLevel(const QString& AText, TSqlDialect ADialect, QChar ASeparator = u',');
