#include "foundation/sql/Driver.SQLParser.Core.h"

#include "platform/sql/SelectSplitter.h"

namespace {

// The tokens of a text and which of them are no comments.
struct TTokens {
  TTokens(const QString& S, TSqlDialect D) : All(TSqlTokenizer::Tokenize(S, D, true)), Sig(SqlSignificant(All)) {}
  const TSqlToken& operator[](int k) const { return All[Sig[k]]; }
  int Size() const { return int(Sig.size()); }
  // Where significant token k begins in the text; the text's end past the last one.
  int PosOf(int k, const QString& S) const { return k < Size() ? (*this)[k].Pos : int(S.size()); }
  // The text from significant token k to the end, comments turned into blanks, trimmed.
  QString TextFrom(int k, const QString& S) const {
    return k < Size() ? SqlTokensText(S, All, Sig[k], int(All.size())) : QString();
  }

  QVector<TSqlToken> All;
  QVector<int> Sig;
};

}  // namespace

void TLegacyDriver::DropFieldCount(QString& S) const {
  const int at = S.indexOf(QLatin1String("{#}"));
  if (at >= 0) S.truncate(at);
  S = S.trimmed();
  TSelectSplitter::CheckSingleSelect(S, FDialect);
  // The shape check lets one ";" through at the very end; it must not end up
  // inside the last clause, where a rewrite would write text after it.
  const TTokens t(S, FDialect);
  if (t.Size() > 0 && t[t.Size() - 1].IsSymbol(u';')) S = S.left(t[t.Size() - 1].Pos).trimmed();
}

void TLegacyDriver::CutFirstWord(QString& S) const {
  const TTokens t(S, FDialect);
  S = t.Size() > 0 ? S.mid(t[0].End()) : QString();
}

template <typename TSkip>
QString TLegacyDriver::CutAtWords(QString& S, const QStringList& AWords, TSkip ASkip) const {
  const TTokens t(S, FDialect);
  const int width = int(AWords.size());
  for (int k = 0; k + width <= t.Size(); ++k) {
    bool match = true;
    for (int w = 0; w < width && match; ++w)
      match = t[k + w].Depth == 0 && t[k + w].Kind == TSqlTokenKind::tkWord && t[k + w].Upper == AWords[w];
    if (!match || ASkip(t, k)) continue;
    const QString clause = t.TextFrom(k + width, S);
    S.truncate(t[k].Pos);
    return clause;
  }
  return QString();
}

QString TLegacyDriver::CutClause(QString& S, const QString& K) const {
  return CutAtWords(S, K.toUpper().split(u' ', Qt::SkipEmptyParts), [](const TTokens&, int) { return false; });
}

QString TLegacyDriver::CutFrom(QString& S) const {
  return CutAtWords(S, {QStringLiteral("FROM")},
                    [](const TTokens& t, int k) { return SqlIsDistinctFrom(t.All, t.Sig, k); });
}

int TLegacyDriver::CutNumber(QString& S, const QString& K) const {
  bool ok = false;
  const int n = CutClause(S, K).trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString TLegacyDriver::CutFieldList(QString& S, const QString& ASkipWord, bool ANoCase) const {
  const TTokens t(S, FDialect);
  auto isPagingWord = [&](int k) {
    const TSqlToken& w = t[k];
    if (w.Kind != TSqlTokenKind::tkWord || w.Depth != 0) return false;
    const QString text = ANoCase ? w.Upper : S.mid(w.Pos, w.Len);
    return text == QLatin1String("FIRST") || text == ASkipWord;
  };
  int k = 0;
  // SELECT FIRST n SKIP m fields: the paging words stand right after SELECT.
  for (int words = 0; words < 2 && k < t.Size() && isPagingWord(k); ++words) {
    ++k;
    if (k < t.Size() && t[k].IsSymbol(u'(')) {
      // A bracketed value runs to its closing bracket.
      const int depth = t[k].Depth;
      ++k;
      while (k < t.Size() && !(t[k].IsSymbol(u')') && t[k].Depth == depth)) ++k;
    }
    if (k < t.Size()) ++k;
  }
  const QString fields = t.TextFrom(k, S);
  S.truncate(t.PosOf(k, S));
  return fields;
}
