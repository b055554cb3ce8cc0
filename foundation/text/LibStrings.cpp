/*
 * Cuts, searches, replaces, splits and pads texts, turns numbers into digits or Polish words and
 * back, and maps Polish letters. The search functions give positions that count from 1, with 0 for
 * not found; a few functions change the caller's text in place. Pos1, PosNth and PosNthBack carry
 * the plain item functions, while ScanItemsOutsideQuotes walks quoted lists and calls back for
 * each item. Number texts read separator and currency from FormatSettings at each call, so a
 * changed setting shows at once. Case and diacritic mapping goes through letter tables built at
 * compile time. ZeroTimeText is filled at program start and read by RemoveZeroTime.
 */
#include "foundation/text/LibStrings.h"

#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// Error box
// ---------------------------------------------------------------------------
void ShowErrorBox(const QString& AText) { MsgError(AText); }

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------
namespace {

inline bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }

// 1-based position of Sub in S at or after From; 0 when absent or Sub empty.
inline int Pos1(QStringView Sub, QStringView S, int From = 1, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  // Callers step From past a match, which may land one beyond the end of S; that counts as not
  // found, as does an empty S.
  if (Sub.isEmpty() || From > S.size()) return 0;
  if (From < 1) From = 1;
  const qsizetype i = S.indexOf(Sub, From - 1, cs);
  return i < 0 ? 0 : int(i) + 1;
}

inline int PosChar(QChar Ch, QStringView S) {
  const qsizetype i = S.indexOf(Ch);
  return i < 0 ? 0 : int(i) + 1;
}

// The platform's Copy: Index clamped to 1, Count clipped.
inline QString Copy(const QString& S, int Index, int Count) {
  // A low Index moves to 1 but Count is not reduced for it: Copy("abcd", -1, 2) gives "ab".
  if (Index < 1) Index = 1;
  // Callers pass computed counts such as N - 1, so a zero or negative Count has to give an empty
  // text.
  if (Count <= 0 || Index > S.size()) return QString();
  return S.mid(Index - 1, Count);
}

// Every occurrence of Old in any letter case replaced by New, left to right.
QString ReplaceNoCase(const QString& S, const QString& Old, const QString& New) {
  if (Old.isEmpty() || S.size() < Old.size()) return S;
  // The upper-case copy serves to find positions, while the pieces are cut from S itself, so kept
  // text holds its letter case. This relies on AnsiUpperCase keeping the length of the text.
  const QString upper = AnsiUpperCase(S), old = AnsiUpperCase(Old);
  qsizetype i = upper.indexOf(old);
  if (i < 0) return S;
  QString r;
  r.reserve(S.size());
  qsizetype done = 0;
  // The search resumes behind the match in the source, so text inserted from New is not searched
  // again and New may contain Old.
  for (; i >= 0; i = upper.indexOf(old, done)) {
    r += QStringView(S).mid(done, i - done);
    r += New;
    done = i + old.size();
  }
  // The tail behind the last match still has to be copied.
  r += QStringView(S).mid(done);
  return r;
}
}  // namespace

// ---------------------------------------------------------------------------
// Substrings and choices
// ---------------------------------------------------------------------------
QString StrLeft(const QString& S, int N) {
  // A negative N means "all but the last -N characters": StrLeft("abcdef", -2) gives "abcd", while
  // N = 2 gives "ab".
  if (N >= 0) return N >= S.size() ? S : S.left(N);
  const qsizetype keep = S.size() + N;
  return keep <= 0 ? QString() : S.left(keep);
}

// The mirror of StrLeft: N = 2 gives the last two characters, N = -2 drops the first two, so
// "abcdef" becomes "cdef".
QString StrRight(const QString& S, int N) {
  if (N >= 0) return N >= S.size() ? S : S.right(N);
  // Widened before the sign change, because the smallest int has no positive counterpart in 32
  // bits.
  const qsizetype drop = -qint64(N);
  return drop >= S.size() ? QString() : S.mid(drop);
}

// When the wanted range does not fit, the result is the whole text and not the part that is there:
// ("abcdef", 3, 2) gives "cd", but ("abcdef", 3, 9) gives "abcdef".
QString MidStrOrAll(const QString& S, int Index, int Count) {
  const int len = int(S.size());
  if (len == 0) return S;
  Index = std::clamp(Index, 1, len);
  // The sum is done in 64 bits so that a huge Count, passed to mean "to the end", cannot overflow.
  if (Count < 0 || qint64(Index) + Count - 1 > len) return S;
  return S.mid(Index - 1, Count);
}

// Unlike StrLeft with a negative N, a zero or negative N here leaves the text as it is.
QString DropRight(const QString& S, int N) {
  if (N <= 0) return S;
  return N >= S.size() ? QString() : S.left(S.size() - N);
}

QString Abbreviate(const QString& S, int N) {
  if (S.size() <= N) return S;
  return Copy(S, 1, N - 1) + QStringLiteral("...");
}

QString ShortenWith(const QString& S, int N, const QString& Suffix) {
  if (S.size() > N) {
    const QString suffix = Trim(Suffix);
    // The suffix counts towards the length: with N = 10 and "..." the text gives 10 - 3 - 1 = 6
    // characters and the result has 9. A suffix too long for N is still written whole.
    return Copy(S, 1, N - int(suffix.size()) - 1) + suffix;
  }
  return Copy(S, 1, N - 1);
}

// Both texts are arguments and so are evaluated before the choice; do not pass an expression that
// is valid for one case only.
QString IfThenStr(bool Flag, const QString& A, const QString& B) { return Flag ? A : B; }

// A text of blanks counts as empty and gives Default, which is returned untrimmed.
QString TrimOrDefault(const QString& S, const QString& Default) {
  const QString t = Trim(S);
  return t.isEmpty() ? Default : t;
}

QString TrimInto(const QString& S, QString& Target) {
  Target = Trim(S);
  return Target;
}

// ---------------------------------------------------------------------------
// Searching, counting, comparing
// ---------------------------------------------------------------------------
int PosStore(const QString& Sub, const QString& S, int& P) {
  // The position goes both to P and to the caller, so a condition can test it and the code after
  // it can use it.
  P = Pos1(Sub, S);
  return P;
}

int LengthStore(const QString& S, int& L) {
  L = int(S.size());
  return L;
}

int PosFrom(const QString& S, const QString& Sub, int Index) { return Pos1(Sub, S, std::max(Index, 1)); }

// Counts matches that do not overlap: "aa" in "aaaa" is found at 1 and 3, so N = 3 gives 0.
// GetToken and ReplaceToken rely on this to find the separator before an item.
int PosNth(const QString& S, const QString& Sub, int N) {
  if (N < 1 || Sub.isEmpty()) return 0;
  int p = 0, from = 1;
  for (int k = 0; k < N; ++k) {
    p = Pos1(Sub, S, from);
    if (p == 0) return 0;
    from = p + int(Sub.size());
  }
  return p;
}

// Counts matches from the end, without overlap. For "a,b,c" and N = 2 the first round finds index
// 3, the limit drops to 3, the second round finds index 1, and the result is position 2.
int PosNthBack(const QString& S, const QString& Sub, int N) {
  if (N < 1 || Sub.isEmpty()) return 0;
  qsizetype limit = S.size();  // a match must end at or before this length
  qsizetype found = -1;
  for (int k = 0; k < N; ++k) {
    // Without this check the start index below would turn negative, and lastIndexOf reads a
    // negative start as counted from the end.
    if (limit < Sub.size()) return 0;
    found = S.lastIndexOf(Sub, limit - Sub.size());
    if (found < 0) return 0;
    limit = found;
  }
  return int(found) + 1;
}

int CountStr(const QString& S, const QString& Sub) {
  // An empty Sub would match at each index and the loop, which moves on by its length, would not
  // advance.
  if (Sub.isEmpty()) return 0;
  int n = 0;
  for (qsizetype i = S.indexOf(Sub); i >= 0; i = S.indexOf(Sub, i + Sub.size())) ++n;
  return n;
}

// Gives the number of items, one more than the separators found: a,"b,c",d has two separators
// outside the quotes and gives 3. An empty text has 0 items.
int CountStrOutsideQuotes(const QString& S, const QString& Sub) {
  if (S.isEmpty()) return 0;
  // Quotes are respected for a one-character separator; a longer one is counted wherever it
  // stands.
  if (Sub.size() != 1) return CountStr(S, Sub) + 1;
  const QChar sep = Sub[0];
  bool inQuotes = false;
  int n = 0;
  for (QChar c : S) {
    if (c == u'"')
      inQuotes = !inQuotes;
    else if (c == sep && !inQuotes)
      ++n;
  }
  return n + 1;
}

bool ContainsTextNoCase(const QString& S, const QString& Sub) {
  // The test for an empty Sub is needed because QString::contains reports an empty text as found.
  return !Sub.isEmpty() && AnsiUpperCase(S).contains(AnsiUpperCase(Sub));
}

bool ContainsTextCase(const QString& S, const QString& Sub) { return !Sub.isEmpty() && S.contains(Sub); }

bool StartsTextNoCase(const QString& Prefix, const QString& S) {
  // The length test comes first, as a shorter S would be compared whole. An empty Prefix matches
  // each text.
  return S.size() >= Prefix.size() && AnsiSameText(S.left(Prefix.size()), Prefix);
}

bool EqualNoCase(const QString& A, const QString& B) { return SameText(A, B); }

// An empty S passes, since there is no character to object; StrAsSurname meets this with the empty
// words between double blanks.
bool AllCharsIn(const QString& S, const QString& Chars) {
  return std::all_of(S.begin(), S.end(), [&](QChar c) { return Chars.contains(c); });
}

// Accepts the plain letters a to z in both cases, digits, minus, dot and underscore. Accented
// letters fail and an empty text passes.
bool IsIdentText(const QString& S) {
  return std::all_of(S.begin(), S.end(), [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
           u == u'.' || u == u'_';
  });
}

// True when the two lists share an item, whatever its letter case, blanks around it or enclosing
// quotes: "A",b and 'a' share a. Each item of A is compared with those of B, which suits short
// lists.
bool ListsIntersect(const QString& A, const QString& B, const QString& Sep) {
  auto items = [&](const QString& T) {
    // With an empty separator the whole text is one item; QString::split would cut it into
    // characters instead.
    QStringList list = Sep.isEmpty() ? QStringList{T} : T.split(Sep);
    // Double quotes are taken off first and single ones after, so an item enclosed as "'x'" is
    // bared down to x.
    for (QString& item : list) item = StripEnclosingChar(StripEnclosingChar(item, u'"', true), u'\'', true);
    return list;
  };
  const QStringList a = items(A), b = items(B);
  for (const QString& x : a)
    for (const QString& y : b)
      if (AnsiSameText(x, y)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Replacing and removing
// ---------------------------------------------------------------------------
QString ReplaceAll(const QString& Old, const QString& New, const QString& S, bool IgnoreCase) {
  // The exact match comes before the test for an empty Old, so an empty S with an empty Old gives
  // New.
  if (S == Old) return New;
  if (Old.isEmpty()) return S;
  return IgnoreCase ? ReplaceNoCase(S, Old, New) : ReplaceExact(S, Old, New);
}

QString ReplaceExact(const QString& S, const QString& Old, const QString& New) {
  if (Old.isEmpty()) return S;
  QString r = S;
  return r.replace(Old, New, Qt::CaseSensitive);
}

QString ReplaceChar(QChar OldCh, QChar NewCh, const QString& S) {
  QString r = S;
  return r.replace(OldCh, NewCh);
}

// The comparison and the result both use the trimmed text, so blanks around S are lost even when
// nothing is replaced.
QString ReplaceIfEqual(const QString& S, const QString& Value, const QString& Replacement) {
  const QString t = Trim(S);
  return AnsiSameText(t, Value) ? Replacement : t;
}

void AssignIfEqual(QString& S, const QString& Value, const QString& Replacement) {
  // S is compared untrimmed, unlike in ReplaceIfEqual, and is left as it was when it differs.
  if (EqualNoCase(S, Value)) S = Replacement;
}

QString RemoveChar(const QString& S, QChar Ch) {
  QString r = S;
  return r.remove(Ch);
}

QString RemoveChars(const QString& S, const QString& Chars) {
  QString r;
  r.reserve(S.size());
  for (QChar c : S)
    if (!Chars.contains(c)) r.append(c);
  return r;
}

QString RemoveLineBreaks(const QString& S) { return RemoveChars(S, QStringLiteral("\r\n")); }

QString RemoveCRLF(const QString& S) { return RemoveLineBreaks(S); }

// Line feed and carriage return stay. Other characters below the blank, tabs included, are dropped
// when Remove is set and otherwise become one blank each, which keeps the length.
QString RemoveControlChars(const QString& S, bool Remove) {
  QString r;
  r.reserve(S.size());
  for (QChar c : S) {
    const char16_t u = c.unicode();
    if (u < 32 && u != 10 && u != 13) {
      if (!Remove) r.append(u' ');
    } else {
      r.append(c);
    }
  }
  return r;
}

// Capitals are dropped, not lowered, so a caller that wants to keep them has to lower the text
// first.
QString KeepLowerAlnumDash(const QString& S) {
  QString r;
  r.reserve(S.size());
  for (QChar c : S) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-') r.append(c);
  }
  return r;
}

QString RemoveTextNoCase(const QString& S, const QString& Sub, bool Trim) {
  // When Sub is not found, S comes back as it was, without trimming even if Trim is set.
  if (PosNoCasePL(ToAnsi(Sub), ToAnsi(S)) == 0) return S;
  const QString r = ReplaceNoCase(S, Sub, QString());
  // The parameter hides the function of the same name, hence the leading colons.
  return Trim ? ::Trim(r) : r;
}

// Times limits how many copies of Prefix go; zero or less means no limit. With "0" and Times = 2,
// "0007" becomes "07", and without a limit it becomes "7".
QString RemoveLeadingText(const QString& S, const QString& Prefix, int Times) {
  // An empty prefix matches without moving start, so an unlimited loop would not end.
  if (Prefix.isEmpty()) return S;
  qsizetype start = 0;
  int n = 0;
  while ((Times <= 0 || n < Times) && QStringView(S).mid(start).startsWith(Prefix)) {
    start += Prefix.size();
    ++n;
  }
  return S.mid(start);
}

QString RemoveTrailingText(const QString& S, const QString& Suffix, int Times) {
  // An empty suffix would keep the loop below running, as in RemoveLeadingText.
  if (Suffix.isEmpty()) return S;
  qsizetype end = S.size();
  int n = 0;
  while ((Times <= 0 || n < Times) && QStringView(S).left(end).endsWith(Suffix)) {
    end -= Suffix.size();
    ++n;
  }
  return S.left(end);
}

QString PadLeftText(const QString& S, const QString& Pad, int Width) {
  if (Pad.isEmpty()) return S;
  // A text as long as Width or longer is cut to its first Width characters.
  if (S.size() >= Width) return StrLeft(S, Width);
  // Whole copies of Pad are used, so a longer Pad may leave the result short of Width: "x" with
  // "ab" to width 6 takes 5 / 2 = 2 copies and gives "ababx".
  const qsizetype copies = (Width - S.size()) / Pad.size();
  return Pad.repeated(copies) + S;
}

QString PrependTimes(const QString& S, const QString& Pad, int Count) {
  return Count <= 0 ? S : Pad.repeated(Count) + S;
}

QString EnsureSuffix(const QString& S, const QString& Suffix) {
  // The comparison ignores letter case, so a file name ending in ".TXT" keeps that ending when
  // ".txt" is asked for.
  return S.size() >= Suffix.size() && AnsiSameText(S.right(Suffix.size()), Suffix) ? S : S + Suffix;
}

// Turns the letters of a time format into zeros and keeps its separators: "hh:mm:ss" becomes
// "00:00:00.0".
QString MakeZeroTimeText(const QString& ALongTimeFormat) {
  QString r = ALongTimeFormat;
  for (QChar& c : r) {
    switch (c.unicode()) {
      case u'h': case u'H': case u'm': case u'M': case u'n': case u'N': case u's': case u'S':
        c = u'0';
        break;
      default:
        break;
    }
  }
  return r + QStringLiteral(".0");
}

// Computed during static initialization, before main, so PolishFormatSettings has to work that
// early. A later change of the format does not reach this text unless it is assigned anew.
QString ZeroTimeText = MakeZeroTimeText(PolishFormatSettings().LongTimeFormat);

QString RemoveZeroTime(const QString& S) { return ReplaceAll(ZeroTimeText, QString(), S, true); }

// ---------------------------------------------------------------------------
// Trimming at a character
// ---------------------------------------------------------------------------
QString TrimRightChar(const QString& S, QChar Ch, bool TrimBlanks) {
  // With TrimBlanks the blanks uncovered by each removal go too: "a; ;" loses its last mark, is
  // trimmed to "a;" and ends as "a". Without it a blank between two marks stops the loop.
  QString r = TrimBlanks ? Trim(S) : S;
  while (r.endsWith(Ch)) {
    r.chop(1);
    if (TrimBlanks) r = Trim(r);
  }
  return r;
}

QString TrimLeftChar(const QString& S, QChar Ch, bool TrimBlanks) {
  QString r = TrimBlanks ? Trim(S) : S;
  while (r.startsWith(Ch)) {
    r.remove(0, 1);
    if (TrimBlanks) r = Trim(r);
  }
  // The rest goes through TrimRightChar, so Ch is taken from both ends and not just from the left.
  return TrimRightChar(r, Ch, TrimBlanks);
}

// Takes off one enclosing pair at most: ""a"" becomes "a" with one pair of quotes left.
QString StripEnclosingChar(const QString& S, QChar Ch, bool TrimBlanks) {
  QString r = TrimBlanks ? Trim(S) : S;
  // The length test keeps a text of a single Ch, which would otherwise count as its own opening
  // and closing mark.
  if (r.size() >= 2 && r.front() == Ch && r.back() == Ch) {
    r = r.mid(1, r.size() - 2);
    if (TrimBlanks) r = Trim(r);
  }
  return r;
}

QString RemoveTrailingChar(const QString& S, QChar Ch, bool All) {
  // Without All one mark is taken and blanks are left alone; with All, trailing blanks go even if
  // no mark stands there.
  if (!All) return S.endsWith(Ch) ? S.left(S.size() - 1) : S;
  QString r = TrimRight(S);
  while (r.endsWith(Ch)) r = TrimRight(r.left(r.size() - 1));
  return r;
}

QString TrimLeftLineBreaks(const QString& S) { return Trim(S); }

QString TrimRightLineBreaks(const QString& S, bool TrimBlanks) {
  if (TrimBlanks) return TrimRight(S);
  qsizetype e = S.size();
  while (e > 0 && (S[e - 1] == u'\r' || S[e - 1] == u'\n')) --e;
  return S.left(e);
}

// Drops the text up to and including the first Ch, so "a=b" gives "b". Without Ch the text stays.
QString DeleteToChar(const QString& S, QChar Ch, bool TrimBlanks) {
  QString r = TrimBlanks ? Trim(S) : S;
  const int p = PosChar(Ch, r);
  // The 1-based position of Ch is also the 0-based index of the character after it.
  if (p > 0) r = r.mid(p);
  return TrimBlanks ? Trim(r) : r;
}

// Keeps the part before the first Ch, so "a=b=c" gives "a", where DeleteFromLastChar gives "a=b".
QString DeleteFromChar(const QString& S, QChar Ch, bool TrimBlanks) {
  QString r = TrimBlanks ? Trim(S) : S;
  const int p = PosChar(Ch, r);
  if (p > 0) r = r.left(p - 1);
  return TrimBlanks ? Trim(r) : r;
}

QString DeleteFromLastChar(const QString& S, QChar Ch) {
  const qsizetype i = S.lastIndexOf(Ch);
  return i < 0 ? S : S.left(i);
}

// Moves the part before the first Ch out of S and returns it. From "a = b" it returns "a " with
// its blank, and S becomes "b".
QString CutToChar(QString& S, QChar Ch) {
  S = Trim(S);
  const int p = PosChar(Ch, S);
  // Without Ch the result is empty and S keeps its trimmed text, whereas CutToken hands out the
  // rest and empties S. A loop over CutToChar therefore has to take the last part from S itself.
  if (p == 0) return QString();
  const QString head = S.left(p - 1);
  S = Trim(S.mid(p));
  return head;
}

// Called repeatedly, this hands out the items one after another. The last one leaves S empty, but
// so does a text that ends in Sep, so the final empty item of "a," goes unnoticed by a loop that
// stops on an empty S.
QString CutToken(QString& S, const QString& Sep) {
  const int p = Pos1(Sep, S);
  if (p == 0) {
    QString all = S;
    S.clear();
    return all;
  }
  const QString head = S.left(p - 1);
  S = S.mid(p - 1 + Sep.size());
  return head;
}

QString DeleteTrim(QString& S, int Index, int Count, bool TrimFirst) {
  // Trimming first shifts the characters, so Index then counts in the trimmed text. An Index out
  // of range deletes nothing.
  if (TrimFirst) S = Trim(S);
  if (Index >= 1 && Index <= S.size() && Count > 0) S.remove(Index - 1, Count);
  S = Trim(S);
  return S;
}

// ---------------------------------------------------------------------------
// Items of delimited texts
// ---------------------------------------------------------------------------
QString GetToken(const QString& S, const QString& Sep, int N) {
  if (N < 1 || S.isEmpty()) return QString();
  int start = 1;
  if (N > 1) {
    const int p = PosNth(S, Sep, N - 1);
    if (p == 0) return QString();
    start = p + int(Sep.size());
  }
  const int end = Pos1(Sep, S, start);
  return end == 0 ? S.mid(start - 1) : S.mid(start - 1, end - start);
}

// Counts items from the right: in "a,b,c" item 1 is "c" and item 3 is "a". The item lies between
// the separators N and N - 1 from the end.
QString TokenFromRight(const QString& S, const QString& Sep, int N) {
  if (N < 1 || S.isEmpty()) return QString();
  int end = int(S.size()) + 1;  // the item ends before this position
  if (N > 1) {
    end = PosNthBack(S, Sep, N - 1);
    if (end == 0) return QString();
  }
  int start = 1;
  // Position 0 here means there is no separator further left, so the item begins with the text.
  const int p = PosNthBack(S, Sep, N);
  if (p > 0) {
    start = p + int(Sep.size());
    // The text ends in a separator, so its last item is empty.
    if (start > S.size()) return QString();
  }
  return S.mid(start - 1, end - start);
}

int TokenAsInt(const QString& S, int N, int Default) {
  // A missing item is an empty text, so it gets Default if StrAsIntDef cannot read it.
  return StrAsIntDef(GetToken(S, QStringLiteral(","), N), Default);
}

// Walks S once and reports each item as a 0-based start and a length; AItem returns false to stop.
// Quotes stay part of the items. The last item is reported even when empty, so an empty S gives
// one call with (0, 0). A quote or parenthesis left open takes the rest of the text into its item.
void ScanItemsOutsideQuotes(QStringView S, QChar ASep, bool AParentheses,
                            const std::function<bool(qsizetype, qsizetype)>& AItem) {
  bool inSingle = false, inDouble = false;
  int depth = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i < S.size(); ++i) {
    const QChar c = S[i];
    // The order of these tests sets the rules: inside one kind of quote the other kind is plain
    // text, and inside parentheses quotes have no meaning, so a ")" in quotes there still closes.
    if (inSingle) {
      if (c == u'\'') inSingle = false;
    } else if (inDouble) {
      if (c == u'"') inDouble = false;
    } else if (depth > 0) {
      if (c == u'(') ++depth;
      else if (c == u')') --depth;
    } else if (c == u'(' && AParentheses) {
      depth = 1;
    } else if (c == u'\'') {
      inSingle = true;
    } else if (c == u'"') {
      inDouble = true;
    } else if (c == ASep) {
      // The callback asked to stop, so the final call below must not be made.
      if (!AItem(start, i - start)) return;
      start = i + 1;
    }
  }
  AItem(start, S.size() - start);
}

QString GetTokenOutsideQuotes(const QString& S, QChar Sep, int N) {
  if (N < 1) return QString();
  QString result;
  int k = 0;
  // Parentheses are not respected here, unlike in SplitOutsideQuotes, so a comma inside f(a,b)
  // separates items.
  ScanItemsOutsideQuotes(S, Sep, false, [&](qsizetype start, qsizetype len) {
    if (++k == N) {
      result = S.mid(start, len);
      return false;
    }
    return true;
  });
  return result;
}

// Finds the item as GetToken does and joins the text around it: item 2 of "a,b,c" replaced by "X"
// gives "a,X,c". If there is no such item, S is returned unchanged and nothing is appended.
QString ReplaceToken(const QString& S, const QString& NewItem, const QString& Sep, int N) {
  if (N < 1 || S.isEmpty()) return S;
  int start = 1;
  if (N > 1) {
    const int p = PosNth(S, Sep, N - 1);
    if (p == 0) return S;
    start = p + int(Sep.size());
  }
  const int end = Pos1(Sep, S, start);
  const qsizetype stop = end == 0 ? S.size() : end - 1;  // 0-based end of the item
  return S.left(start - 1) + NewItem + S.mid(stop);
}

QString AppendDelimited(const QString& A, const QString& B, const QString& Delim) {
  QString r = A + Delim + B;
  // An empty A leaves the delimiter in front, as in ",b", and it is removed here. With an empty B
  // the delimiter stays: "a" and "" give "a,".
  if (!B.isEmpty() && !Delim.isEmpty()) {
    if (r.startsWith(Delim)) r.remove(0, Delim.size());
    if (r.endsWith(Delim)) r.chop(Delim.size());
  }
  return r;
}

// Keeps the first of several equal items, in the old order and whatever their letter case, and
// joins them with Sep. Line breaks also separate items and come out as Sep: "a,B,b" gives "a,B".
void DistinctItems(QString& S, bool TrimItems, bool KeepAggregates, const QString& Sep) {
  if (S.isEmpty() || Sep.isEmpty()) return;
  // Cut at the separator (any letter case) and at line breaks (CR LF, CR or LF).
  const QString upper = AnsiUpperCase(S), sepUpper = AnsiUpperCase(Sep);
  QStringList items;
  qsizetype start = 0, i = 0;
  while (i < S.size()) {
    if (S[i] == u'\r' || S[i] == u'\n') {
      items.append(S.mid(start, i - start));
      // CR LF counts as one break; taken singly it would add an empty item between the two
      // characters.
      i += (S[i] == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ? 2 : 1;
      // The text up to i is now stored, so the next item starts behind the break.
      start = i;
    } else if (QStringView(upper).mid(i).startsWith(sepUpper)) {
      items.append(S.mid(start, i - start));
      i += Sep.size();
      start = i;
    } else {
      ++i;
    }
  }
  items.append(S.mid(start));

  // Tells whether an item calls SUM, MAX or MIN. Blanks before an opening parenthesis are skipped
  // first, so "Sum (x)" is recognized as well as "SUM(x)".
  auto isAggregate = [](const QString& item) {
    QString compact;
    compact.reserve(item.size());
    for (qsizetype k = 0; k < item.size(); ++k) {
      if (item[k] == u' ') {
        qsizetype j = k;
        while (j < item.size() && item[j] == u' ') ++j;
        if (j < item.size() && item[j] == u'(') {
          // The loop's own step moves on to the parenthesis, which is then copied.
          k = j - 1;
          continue;
        }
      }
      compact.append(item[k]);
    }
    return compact.contains(QStringLiteral("SUM("), Qt::CaseInsensitive) ||
           compact.contains(QStringLiteral("MAX("), Qt::CaseInsensitive) ||
           compact.contains(QStringLiteral("MIN("), Qt::CaseInsensitive);
  };

  QStringList kept;
  for (QString item : items) {
    if (TrimItems) item = Trim(item);
    const bool seen = std::any_of(kept.begin(), kept.end(), [&](const QString& k) { return AnsiSameText(k, item); });
    // Repeated aggregates may be kept because two equal calls can be separate columns of a list.
    if (!seen || (KeepAggregates && isAggregate(item))) kept.append(item);
  }
  S = kept.join(Sep);
}

// MaxCount = 0 sets no limit and a negative one gives an empty array. With a limit of 2, "a,b,c"
// gives "a" and "b", and the rest is dropped, not added to the last item.
TArrayOfString SplitToArray(const QString& Sep, const QString& S, int MaxCount) {
  TArrayOfString result;
  if (S.isEmpty() || MaxCount < 0) return result;
  if (Sep.isEmpty()) {
    result.append(S);
    return result;
  }
  qsizetype start = 0;
  while (MaxCount == 0 || result.size() < MaxCount) {
    const qsizetype i = S.indexOf(Sep, start);
    if (i < 0) {
      // Reached also after a closing separator, so "a," gives "a" and an empty item.
      result.append(S.mid(start));
      break;
    }
    result.append(S.mid(start, i - start));
    start = i + Sep.size();
  }
  return result;
}

// Sorts a copy, so List keeps its order, and compares neighbours: b, a, B, a sorts to a, a, b, B
// and reports "a,b".
bool FindDuplicates(const TStrings& List, QString& Text) {
  QStringList items = List.ToQStringList();
  std::stable_sort(items.begin(), items.end(),
                   [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
  TStringList dups;
  for (qsizetype i = 1; i < items.size(); ++i) {
    if (!AnsiSameText(items[i], items[i - 1])) continue;
    // An item present three times or more matches the entry added last and is not added again.
    if (dups.Count() == 0 || !AnsiSameText(dups[dups.Count() - 1], items[i])) dups.Add(items[i - 1]);
  }
  Text = dups.CommaText();
  return dups.Count() > 0;
}

// Fills List with the items outside quotes and parentheses. The old content is cleared first, so S
// must not refer to text held by List.
void SplitOutsideQuotes(const QString& S, QChar Sep, TStrings& List, int MinIndex) {
  List.BeginUpdate();
  List.Clear();
  ScanItemsOutsideQuotes(S, Sep, true, [&](qsizetype start, qsizetype len) {
    // The rest after the last separator only when it is not empty.
    if (len > 0 || start + len < S.size()) List.Add(S.mid(start, len));
    return true;
  });
  // Makes List[MinIndex] exist, so a caller can read up to that index without checking the count.
  if (MinIndex > 0)
    while (List.Count() <= MinIndex) List.Add(QString());
  List.EndUpdate();
}

// Plain splitting without regard to quotes. An empty item at the end is kept here, unlike in
// SplitOutsideQuotes: "a," gives two entries.
void SplitByText(const QString& S, const QString& Sep, TStrings& List) {
  List.BeginUpdate();
  List.Clear();
  if (!S.isEmpty()) {
    if (Sep.isEmpty()) {
      List.Add(S);
    } else {
      qsizetype start = 0;
      for (qsizetype i = S.indexOf(Sep); i >= 0; i = S.indexOf(Sep, start)) {
        List.Add(S.mid(start, i - start));
        start = i + Sep.size();
      }
      List.Add(S.mid(start));
    }
  }
  List.EndUpdate();
}

QString JoinStrings(const QStringList& Items, const QString& Sep) { return Items.join(Sep); }

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------
QString Copy_1(const QString& S, int Index, const QString& finishChars) {
  if (finishChars.isEmpty())
    throw Exception(QStringLiteral("(Copy_1) Podaj co najmniej 1 znak w tablicy finishChars !"));
  const QString t = Copy(S, Index, int(S.size()));
  qsizetype len = t.size();
  for (QChar c : finishChars) {
    const qsizetype i = t.indexOf(c);
    // The characters are searched one by one, so the smallest index found has to win.
    if (i >= 0 && i < len) len = i;
  }
  return t.left(len);
}

// Fills "%s" with the next argument and "%1:s" with the argument of that 0-based number. After a
// numbered one the count goes on from there, so a "%s" following "%1:s" takes argument 2.
QString FormatStrArray(const QString& Format, const TArrayOfString& Args) {
  QString work = Format;
  int argNo = 0;
  qsizetype from = 0;
  const auto tooFew = [] {
    ShowErrorBox(QStringLiteral("(FormatStrArray) Numer argumentu przekracza długość tablicy !"));
    return QString();
  };
  for (;;) {
    const qsizetype p = work.indexOf(u'%', from);
    if (p < 0) return work;
    const QChar c = p + 1 < work.size() ? work[p + 1] : QChar();
    const bool digit = c >= u'0' && c <= u'9';
    if (!digit && c != u's') {
      ShowErrorBox(QStringLiteral("(FormatStrArray) Błędny format. Po znaku \"%\" jest błędny znak: ") +
                   (c.isNull() ? QString() : QString(c)));
      return QString();
    }
    // From here on p points at what followed the percent sign: "s", or the first digit of the
    // number.
    work.remove(p, 1);
    if (!digit) {
      work.remove(p, 1);
      if (argNo >= Args.size()) return tooFew();
    } else {
      if (p + 1 < work.size() && work[p + 1] == u':')
        work.remove(p + 1, 1);
      else if (p + 2 < work.size() && work[p + 2] == u':')
        work.remove(p + 2, 1);
      else
        ShowErrorBox(QStringLiteral("(FormatStrArray) Błędny format !!!"));
      // The colon is gone by now, so "%12:s" reads "12s" and the digits end at the "s".
      const QString digits = Copy_1(work, int(p) + 1, QStringLiteral("s"));
      bool ok = false;
      const int n = digits.toInt(&ok);
      if (ok && n >= 0 && digits.size() <= 2)
        argNo = n;
      else
        ShowErrorBox(QStringLiteral(
            "(FormatStrArray) Między \"%\" a \":\" nie podano poprawnej liczby max. 2-cyfrowej !"));
      if (argNo >= Args.size()) return tooFew();
      // Takes out the digits and the "s": two characters for one digit, three for two digits.
      work.remove(p, argNo > 9 ? 3 : 2);
    }
    work.insert(p, Args[argNo]);
    // Continues behind the inserted argument, so a percent sign inside it is not read as a
    // placeholder.
    from = p + Args[argNo].size();
    ++argNo;
  }
}

// ---------------------------------------------------------------------------
// Number texts
// ---------------------------------------------------------------------------
namespace {

// The program's format settings that the number texts follow.
inline QChar DecimalSep() { return FormatSettings().DecimalSeparator; }
inline QString CurrencyText() { return FormatSettings().CurrencyString; }
// The upper limit of 9 also keeps the power of ten in AmountInWords at a thousand million or less.
inline int CurrencyDecimals() { return std::clamp(FormatSettings().CurrencyDecimals, 0, 9); }

[[noreturn]] void RaiseConvertError(const QString& AMessage) { throw EConvertError(AMessage); }

template <typename U>
QString UnsignedText(U AMagnitude, bool ANegative) {
  // The longest content is the 20 digits of a 64-bit number and a sign, so 24 places are enough.
  // Digits are written from the end, as the division gives the lowest first.
  char16_t buf[24];
  int i = 24;
  // The body runs once even for zero, which gives "0" and not an empty text.
  do {
    buf[--i] = char16_t(u'0' + AMagnitude % 10);
    AMagnitude /= 10;
  } while (AMagnitude != 0);
  if (ANegative) buf[--i] = u'-';
  return QString(reinterpret_cast<const QChar*>(buf + i), 24 - i);
}

// Fixed notation with ADecimals decimals, halves away from zero on the value's
// 17 significant digits (0.125 gives 0.13; 2.675, stored as 2.67499..., 2.67).
inline QString FormatFixed(double V, int ADecimals) {
  return FloatToStrF(V, TFloatFormat::ffFixed, 17, std::max(ADecimals, 0));
}

// The decimal digits of AScaled / 10^ADecimals with the separator.
QString ScaledText(quint64 AScaled, bool ANegative, int ADecimals, QChar ASep) {
  QString digits = UnsignedText<quint64>(AScaled, false);
  if (ADecimals <= 0) return (ANegative && AScaled != 0 ? QStringLiteral("-") : QString()) + digits;
  // Zeros fill up to one digit before the separator: 5 with 2 decimals becomes "005" and then
  // "0.05".
  if (digits.size() <= ADecimals) digits.prepend(QString(ADecimals + 1 - digits.size(), u'0'));
  digits.insert(digits.size() - ADecimals, ASep);
  // A value of zero gets no minus, so a small negative amount does not appear as "-0.00".
  if (ANegative && AScaled != 0) digits.prepend(u'-');
  return digits;
}

}  // namespace

// The sign change is done on the unsigned type, where it is defined for the smallest int too: its
// magnitude 2147483648 does not fit an int.
QString IntAsStr(int V) { return UnsignedText<quint32>(V < 0 ? 0u - quint32(V) : quint32(V), V < 0); }

QString IntAsStr(qint64 V) { return UnsignedText<quint64>(V < 0 ? 0u - quint64(V) : quint64(V), V < 0); }

int StrAsIntDef(const QString& S, int Default) {
  qint32 v;
  // ValInt32 returns 0 on success; v is read in that case alone, so it needs no starting value.
  return ValInt32(S, v) == 0 ? v : Default;
}

qint64 StrAsInt64Def(const QString& S, qint64 Default) {
  qint64 v;
  return ValInt64(S, v) == 0 ? v : Default;
}

int StrAsInt(const QString& S) { return StrToInt(S); }

QString FixDecimalSeparator(const QString& S) {
  const QChar sep = DecimalSep();
  QString r = S;
  // Both marks are turned into the separator, so text from either notation can be read. Grouping
  // marks are not removed: "1,234.5" gets two separators.
  for (QChar& c : r)
    if (c == u'.' || c == u',') c = sep;
  return r;
}

double StrAsFloatDef(const QString& S, double Default) {
  double v;
  return TryStrToFloat(FixDecimalSeparator(S), v) ? v : Default;
}

double StrAsFloat(const QString& S) {
  double v;
  if (!TryStrToFloat(FixDecimalSeparator(S), v))
    RaiseConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
  return v;
}

double StrAsFloatDefDot(const QString& S, double Default) {
  double v;
  // Only the dot is adapted here; a comma stays a comma, unlike in StrAsFloatDef.
  return TryStrToFloat(ReplaceChar(u'.', DecimalSep(), S), v) ? v : Default;
}

// Keeps digits, turns dots and commas into the program's separator and drops the rest. A minus is
// kept wherever it stands unless NoMinus is set, so the result need not be a valid number.
QString NumberCharsOnly(const QString& S, bool NoMinus) {
  const QChar sep = DecimalSep();
  QString r;
  r.reserve(S.size());
  for (QChar c : S) {
    if (c.unicode() >= u'0' && c.unicode() <= u'9')
      r += c;
    else if (c == u'.' || c == u',')
      r += sep;
    else if (c == u'-' && !NoMinus)
      r += c;
  }
  return r;
}

QString DigitsOnly(const QString& S, bool NoMinus) {
  QString r;
  r.reserve(S.size());
  for (QChar c : S)
    if ((c.unicode() >= u'0' && c.unicode() <= u'9') || (c == u'-' && !NoMinus)) r += c;
  return r;
}

QString FloatAsStr(double Value, int Decimals) {
  if (Decimals < 0) return FloatToStr(Value);
  // Halves to the even neighbour.
  if (Decimals == 0) return FormatFixed(std::isfinite(Value) ? std::nearbyint(Value) : Value, 0);
  return FormatFixed(Value, Decimals);
}

QString FloatAsStrDot(double Value, int Decimals) { return ReplaceChar(u',', u'.', FloatAsStr(Value, Decimals)); }

// Rounds in decimal digits. For 1.005 with 2 decimals the value times 1000 is cut to 1005, then
// (1005 + 5) / 10 = 101 gives 1.01.
QString RoundDecimalStr(double Value, int Precision, int Decimals) {
  if (!std::isfinite(Value)) return FloatToStr(Value);
  const int dec = std::clamp(Decimals, 0, 17);
  // One decimal more than wanted is kept for the rounding below. With no decimals the factor is 1
  // and the value is cut, so 2.9 gives 2.
  const double factor = dec >= 1 ? std::pow(10.0, dec + 1) : 1.0;
  // Lifts a product that falls just short of a whole number, such as 1004.9999999999999, before it
  // is cut. It follows the sign so that negative values behave alike.
  const double guard = Value >= 0 ? 1e-8 : -1e-8;
  const double t = std::trunc(Value * factor + guard);
  QString r;
  // The conversion to qint64 is defined just within its range, which ends near 9.22e18; larger
  // values are formatted as floating point.
  if (std::fabs(t) < 9.0e18) {
    const qint64 k = qint64(t);
    const quint64 mag = k < 0 ? 0u - quint64(k) : quint64(k);
    // t holds one decimal more than wanted: round it half away from zero.
    r = dec >= 1 ? ScaledText((mag + 5) / 10, k < 0, dec, DecimalSep()) : ScaledText(mag, k < 0, 0, DecimalSep());
  } else {
    r = FormatFixed(t / factor, dec);
  }
  // Too many integer digits for the precision: the platform's scientific form.
  const qsizetype sep = r.indexOf(DecimalSep());
  const qsizetype intDigits = (sep < 0 ? r.size() : sep) - (r.startsWith(u'-') ? 1 : 0);
  if (Precision > 0 && intDigits > Precision) return FloatToStrF(t / factor, TFloatFormat::ffGeneral, Precision, 0);
  return r;
}

QString FormatDecimalStr(const QString& S, int N, TRoundPolicy Policy) {
  N = std::max(N, 0);
  QString r;
  // The default policy rounds and takes the length of S as the precision. The others write more
  // decimals than wanted and cut: "2.3456" with N = 2 gives 2.34.
  if (Policy == rpDefault) {
    r = RoundDecimalStr(StrAsFloatDefDot(S, 0), int(S.size()), N);
  } else {
    const QChar sep = DecimalSep();
    r = FormatFixed(StrAsFloatDef(S, 0), N + (Policy == rpDown ? 1 : 10));
    const qsizetype p = r.indexOf(sep);
    // With N = 0 the separator goes as well. A text without a separator is left whole.
    if (p >= 0) r.truncate(N == 0 ? p : p + 1 + N);
  }
  // The result has a dot even where the program's separator is a comma.
  return ReplaceChar(u',', u'.', r);
}

QString FloatAsStrCut(double Value, int N, TRoundPolicy Policy) {
  // The text passed on carries one extra decimal and is already rounded at that place, so the
  // policy works on this text and not on Value itself.
  return FormatDecimalStr(FloatAsStr(Value, N + 1), N, Policy);
}

QString AmountAsStr(double Value) { return FormatFixed(Value, CurrencyDecimals()); }

QString AmountAsCurrencyStr(double Value) { return AmountAsStr(Value) + u' ' + CurrencyText(); }

// ---------------------------------------------------------------------------
// Numbers in words
// ---------------------------------------------------------------------------
namespace {

constexpr const char16_t* kUnitWords[] = {u"jeden", u"dwa",    u"trzy",  u"cztery",  u"pięć",
                                          u"sześć", u"siedem", u"osiem", u"dziewięć"};
constexpr const char16_t* kTeenWords[] = {u"dziesięć",     u"jedenaście",    u"dwanaście",     u"trzynaście",
                                          u"czternaście",  u"piętnaście",    u"szesnaście",    u"siedemnaście",
                                          u"osiemnaście",  u"dziewiętnaście"};
constexpr const char16_t* kTensWords[] = {u"dwadzieścia",    u"trzydzieści",    u"czterdzieści",
                                          u"pięćdziesiąt",   u"sześćdziesiąt",  u"siedemdziesiąt",
                                          u"osiemdziesiąt",  u"dziewięćdziesiąt"};
constexpr const char16_t* kHundredWords[] = {u"sto",     u"dwieście", u"trzysta",  u"czterysta", u"pięćset",
                                             u"sześćset", u"siedemset", u"osiemset", u"dziewięćset"};
// Orders of 10^3 .. 10^18 (the Polish long scale).
constexpr const char16_t* kOrderWords[] = {u"tys", u"milion", u"miliard", u"bilion", u"biliard", u"trylion"};
// Endings by grammatical form 1 (one), 2 (two to four), 3 (many).
constexpr const char16_t* kThousandEndings[] = {u"iąc", u"iące", u"ięcy"};
constexpr const char16_t* kOrderEndings[] = {u"", u"y", u"ów"};

// Appends the words of a group 0..999 and gives its form (0 for an empty group).
int AppendGroupWords(QString& AOut, int G, bool AWriteWords) {
  // Form 0 tells NumberInWords to write no order word, so a million is not followed by a word for
  // thousands.
  if (G == 0) return 0;
  QString w;
  int form = 3;
  const int h = G / 100, t = G % 100, u = G % 10;
  if (h > 0) (w += QStringView(kHundredWords[h - 1])) += u' ';
  if (t >= 10 && t <= 19) {
    (w += QStringView(kTeenWords[t - 10])) += u' ';
  } else {
    // The table starts at twenty, hence the offset of 2.
    if (t >= 20) (w += QStringView(kTensWords[t / 10 - 2])) += u' ';
    if (u != 0) {
      (w += QStringView(kUnitWords[u - 1])) += u' ';
      // One is singular just when it is the whole group: 1 gives form 1, but 21 and 101 give form
      // 3. 22 gives form 2, while 12 was handled as a teen and keeps form 3.
      form = (u == 1 && G < 10) ? 1 : (u >= 2 && u <= 4) ? 2 : 3;
    }
  }
  // The form is needed even when the words are left out, as for a single thousand.
  if (AWriteWords) AOut += w;
  return form;
}

}  // namespace

QString NumberInWords(qint64 Value) {
  if (Value == 0) return QStringLiteral("zero");
  quint64 mag = Value < 0 ? 0u - quint64(Value) : quint64(Value);
  // The largest magnitude has 19 digits, which makes 7 groups of three; the top one uses the sixth
  // order word.
  int groups[7];
  int count = 0;
  while (mag != 0) {
    groups[count++] = int(mag % 1000);
    mag /= 1000;
  }
  QString r;
  if (Value < 0) r = QStringLiteral("minus ");
  for (int g = count - 1; g >= 0; --g) {
    const int G = groups[g];
    // A group of 1 above the units writes its order word alone: 1002 gives "tysiąc dwa", without
    // "jeden".
    const int form = AppendGroupWords(r, G, !(g > 0 && G == 1));
    if (form != 0 && g > 0) {
      r += QStringView(kOrderWords[g - 1]);
      r += QStringView(g == 1 ? kThousandEndings[form - 1] : kOrderEndings[form - 1]);
      r += u' ';
    }
  }
  return Trim(r);
}

// Writes the whole units in words and the rest as a fraction: 12.34 with 2 decimals becomes 1234,
// then "dwanaście", the currency word, "34/100" and the sub-unit word.
QString AmountInWords(double Value, const QString& CurrencyWord, const QString& SubUnitWord) {
  const int decimals = CurrencyDecimals();
  quint64 base = 1;
  for (int k = 0; k < decimals; ++k) base *= 10;
  const double scaled = Value * double(base);
  // Checked before rounding, since a larger value would not fit the 64-bit integer. NaN and
  // infinity end here too.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18)
    RaiseConvertError(QStringLiteral("The amount %1 cannot be written in words").arg(FloatAsStr(Value)));
  const qint64 subUnits = Round(scaled);
  const quint64 mag = subUnits < 0 ? 0u - quint64(subUnits) : quint64(subUnits);
  // The sign is written here and NumberInWords gets the magnitude, so there is one "minus" at
  // most, and none when the amount rounds to zero.
  QString r = subUnits < 0 ? QStringLiteral("minus ") : QString();
  r += NumberInWords(qint64(mag / base));
  r += u' ';
  r += CurrencyWord;
  r += u' ';
  // The fraction is not padded: 5 hundredths are written "5/100".
  r += UnsignedText<quint64>(mag % base, false);
  r += u'/';
  r += UnsignedText<quint64>(base, false);
  r += u' ';
  r += SubUnitWord;
  return r;
}

QString PluralPL(qint64 Count, const QString& One, const QString& Few, const QString& Many) {
  const quint64 mag = Count < 0 ? 0u - quint64(Count) : quint64(Count);
  if (mag == 1) return One;
  if (mag >= 2 && mag <= 4) return Few;
  // An empty Many lets a caller give two forms.
  return Many.isEmpty() ? Few : Many;
}

QString IntAsRoman(int V) {
  // Ordered from high to low with the subtractive pairs in place, so taking the largest fitting
  // value each time is enough: 1994 gives M, CM, XC, IV. Zero and negative numbers give an empty
  // text.
  static constexpr struct {
    int value;
    const char16_t* letters;
  } kRoman[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
                {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  QString r;
  for (const auto& pair : kRoman) {
    while (V >= pair.value) {
      r += QStringView(pair.letters);
      V -= pair.value;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// Polish letters
// ---------------------------------------------------------------------------
namespace {

// The accented letters with a case pair (small, capital).
constexpr char16_t kCasePairs[][2] = {
    {225, 193}, {226, 194}, {228, 196}, {233, 201}, {235, 203}, {237, 205}, {238, 206}, {243, 211}, {244, 212},
    {246, 214}, {250, 218}, {252, 220}, {253, 221}, {259, 258}, {261, 260}, {263, 262}, {269, 268}, {271, 270},
    {273, 272}, {281, 280}, {283, 282}, {314, 313}, {318, 317}, {322, 321}, {324, 323}, {337, 336}, {341, 340},
    {347, 346}, {351, 350}, {353, 352}, {357, 356}, {367, 366}, {369, 368}, {378, 377}, {380, 379}};

constexpr int kLetterTableSize = 384;  // every letter of the tables lies below U+0180
using TLetterTable = std::array<char16_t, kLetterTableSize>;

constexpr TLetterTable MakeCaseTable(bool AUpper) {
  TLetterTable t{};
  // Each character first maps to itself, so those without an entry pass unchanged.
  for (int i = 0; i < kLetterTableSize; ++i) t[size_t(i)] = char16_t(i);
  for (int c = 'a'; c <= 'z'; ++c) {
    if (AUpper)
      t[size_t(c)] = char16_t(c - 32);
    else
      t[size_t(c - 32)] = char16_t(c);
  }
  // The table is built at compile time, so a pair with a code outside the table stops the build.
  for (const auto& pair : kCasePairs) {
    if (AUpper)
      t[pair[0]] = pair[1];
    else
      t[pair[1]] = pair[0];
  }
  return t;
}

constexpr TLetterTable kUpperTable = MakeCaseTable(true);
constexpr TLetterTable kLowerTable = MakeCaseTable(false);

constexpr TLetterTable MakeBaseTable() {
  TLetterTable t{};
  for (int i = 0; i < kLetterTableSize; ++i) t[size_t(i)] = char16_t(i);
  // A row lists the accented letters that fall back to one plain letter. Small and capital letters
  // have rows of their own, so the case is kept.
  struct Row {
    char16_t base;
    const char16_t* letters;
  };
  constexpr Row rows[] = {
      {u'A', u"ÁÂÄĂĄ"}, {u'a', u"áâäăą"}, {u'C', u"ĆČ"},   {u'c', u"ćč"},   {u'D', u"ĎĐ"},   {u'd', u"ďđ"},
      {u'E', u"ÉËĘĚ"},  {u'e', u"éëęě"},  {u'I', u"ÍÎ"},   {u'i', u"íî"},   {u'L', u"ĹĽŁ"},  {u'l', u"ĺľł"},
      {u'N', u"Ń"},     {u'n', u"ń"},     {u'O', u"ÓÔÖŐ"}, {u'o', u"óôöő"}, {u'R', u"Ŕ"},    {u'r', u"ŕ"},
      {u'S', u"ŚŞŠ"},   {u's', u"śşš"},   {u'T', u"Ť"},    {u't', u"ť"},    {u'U', u"ÚÜŮŰ"}, {u'u', u"úüůű"},
      {u'Y', u"Ý"},     {u'y', u"ý"},     {u'Z', u"ŹŻ"},   {u'z', u"źż"}};
  for (const Row& row : rows)
    for (const char16_t* p = row.letters; *p; ++p) t[*p] = row.base;
  return t;
}

constexpr TLetterTable kBaseTable = MakeBaseTable();

inline QChar MapLetter(const TLetterTable& ATable, QChar Ch) {
  const char16_t u = Ch.unicode();
  return u < kLetterTableSize ? QChar(ATable[u]) : Ch;
}

// Maps one character to one, so the result has the length of S; FirstUpper and StrAsSurname rely
// on this. An unchanged text goes on sharing its data with S.
QString MapText(const TLetterTable& ATable, const QString& S) {
  QString r = S;
  // Only detach when a character changes.
  for (qsizetype i = 0; i < S.size(); ++i) {
    const char16_t u = S[i].unicode();
    if (u < kLetterTableSize && ATable[u] != u) r[i] = QChar(ATable[u]);
  }
  return r;
}

}  // namespace

QChar UpperCaseCharPL(QChar Ch) { return MapLetter(kUpperTable, Ch); }

QChar LowerCaseCharPL(QChar Ch) { return MapLetter(kLowerTable, Ch); }

QString UpperCasePL(const QString& S) { return MapText(kUpperTable, S); }

QString LowerCasePL(const QString& S) { return MapText(kLowerTable, S); }

QString FirstUpper(const QString& S) {
  if (S.isEmpty()) return S;
  QString r = LowerCasePL(S);
  // The first letter is taken from S, and the rest was lowered: "ŁÓDŹ" becomes "Łódź".
  r[0] = UpperCaseCharPL(S[0]);
  return r;
}

// Builds a key for comparing by character code. Plain small letters become capitals, and ą, ć, ę,
// ń, ó and ś take the letter after their base letter, so ą sorts level with b.
QString PolishSortKey(const QString& S) {
  QString r = S;
  for (QChar& c : r) {
    switch (c.unicode()) {
      case u'ą': c = u'B'; break;
      case u'ć': c = u'D'; break;
      case u'ę': c = u'F'; break;
      case u'ń': c = u'O'; break;
      case u'ó': c = u'P'; break;
      case u'ś': c = u'T'; break;
      // The bracket is the character right after Z, so these sort behind the plain letters.
      case u'ł': case u'ź': case u'ż': c = u'['; break;
      default:
        if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - 32));
        break;
    }
  }
  return r;
}

QChar BaseLetter(QChar Ch) { return MapLetter(kBaseTable, Ch); }

QString RemoveDiacritics(const QString& S) { return MapText(kBaseTable, S); }

// Changes the caller's text and returns a copy of it as well.
QString RemoveDiacriticsInPlace(QString& S) {
  for (QChar& c : S) c = BaseLetter(c);
  return S;
}

// Gives one or two letters, such as "Ss" for ß, so ToASCIIText can lengthen a text, unlike
// RemoveDiacritics. The ranges cover runs of accented vowels and the switch takes single letters;
// a character in neither comes back as it is.
QString ASCIICharText(QChar Ch) {
  const char16_t u = Ch.unicode();
  if (u >= 192 && u <= 198) return QStringLiteral("A");
  if (u >= 200 && u <= 203) return QStringLiteral("E");
  if (u >= 204 && u <= 207) return QStringLiteral("I");
  if (u >= 210 && u <= 214) return QStringLiteral("O");
  if (u >= 217 && u <= 220) return QStringLiteral("U");
  if (u >= 224 && u <= 230) return QStringLiteral("a");
  if (u >= 232 && u <= 235) return QStringLiteral("e");
  if (u >= 236 && u <= 239) return QStringLiteral("i");
  if (u >= 242 && u <= 246) return QStringLiteral("o");
  if (u >= 249 && u <= 252) return QStringLiteral("u");
  switch (u) {
    case u'Ą': return QStringLiteral("A");
    case u'Ç': case u'Ć': case u'Č': return QStringLiteral("C");
    case u'Ę': return QStringLiteral("E");
    case u'Ñ': case u'Ń': return QStringLiteral("N");
    case u'Ø': return QStringLiteral("O");
    case u'Ý': case u'Ÿ': return QStringLiteral("Y");
    case u'Þ': return QStringLiteral("B");
    case u'ß': return QStringLiteral("Ss");
    case u'ą': return QStringLiteral("a");
    case u'ç': case u'ć': case u'č': return QStringLiteral("c");
    case u'ę': return QStringLiteral("e");
    case u'ð': case u'ø': return QStringLiteral("o");
    case u'ñ': case u'ń': return QStringLiteral("n");
    case u'ý': case u'ÿ': return QStringLiteral("y");
    case u'þ': return QStringLiteral("b");
    case u'Đ': return QStringLiteral("Dj");
    case u'đ': return QStringLiteral("dj");
    case u'Ł': return QStringLiteral("L");
    case u'ł': return QStringLiteral("l");
    case u'Ŕ': return QStringLiteral("R");
    case u'ŕ': return QStringLiteral("r");
    case u'Ś': case u'Š': return QStringLiteral("S");
    case u'ś': case u'š': return QStringLiteral("s");
    case u'Ź': case u'Ż': case u'Ž': return QStringLiteral("Z");
    case u'ź': case u'ż': case u'ž': return QStringLiteral("z");
    default: return QString(Ch);
  }
}

QString ToASCIIText(const QString& S) {
  QString r;
  r.reserve(S.size());
  for (QChar c : S) {
    if (c.unicode() < 128)
      r += c;
    else
      r += ASCIICharText(c);
  }
  return r;
}

// Replaces the six Polish letters whose codes differ between Windows-1250 and ISO 8859-2 by the
// characters that hold the ISO code in Windows-1250: ą has ISO code B1, which is ± there. The
// result is therefore meant to be written as Windows-1250 and is not readable text before that.
QString ToISO88592(const QString& S) {
  QString r = S;
  for (QChar& c : r) {
    switch (c.unicode()) {
      case u'Ą': c = QChar(0x02C7); break;
      case u'ą': c = QChar(0x00B1); break;
      case u'Ś': c = QChar(0x00A6); break;
      case u'ś': c = QChar(0x00B6); break;
      case u'Ź': c = QChar(0x00AC); break;
      case u'ź': c = QChar(0x013D); break;
      default: break;
    }
  }
  return r;
}

namespace {

// The decimal reference of one of the 18 Polish letters, or null.
const char16_t* PolishLetterReference(char16_t u) {
  switch (u) {
    case u'Ó': return u"&#211;";
    case u'ó': return u"&#243;";
    case u'Ą': return u"&#260;";
    case u'ą': return u"&#261;";
    case u'Ć': return u"&#262;";
    case u'ć': return u"&#263;";
    case u'Ę': return u"&#280;";
    case u'ę': return u"&#281;";
    case u'Ł': return u"&#321;";
    case u'ł': return u"&#322;";
    case u'Ń': return u"&#323;";
    case u'ń': return u"&#324;";
    case u'Ś': return u"&#346;";
    case u'ś': return u"&#347;";
    case u'Ź': return u"&#377;";
    case u'ź': return u"&#378;";
    case u'Ż': return u"&#379;";
    case u'ż': return u"&#380;";
    default: return nullptr;
  }
}

// Works in one pass over S, so the ampersand of a reference just written is not escaped again.
// Calling it twice with AEscapeMarkup does escape the first result once more.
QString EncodeReferences(const QString& S, bool AEscapeMarkup) {
  QString r;
  r.reserve(S.size() + S.size() / 8);
  for (QChar c : S) {
    const char16_t u = c.unicode();
    if (const char16_t* ref = PolishLetterReference(u)) {
      r += QStringView(ref);
      // The continue statements here and in the switch go to the next character, past the plain
      // append below.
      continue;
    }
    if (AEscapeMarkup) {
      switch (u) {
        case u'&': r += QStringLiteral("&amp;"); continue;
        case u'<': r += QStringLiteral("&lt;"); continue;
        case u'>': r += QStringLiteral("&gt;"); continue;
        case u'"': r += QStringLiteral("&quot;"); continue;
        case u'\'': r += QStringLiteral("&#39;"); continue;
        default: break;
      }
    }
    r += c;
  }
  return r;
}

}  // namespace

// Leaves markup characters alone, for text that already contains tags; HtmlEscapePL is for plain
// text.
QString HtmlEncodePL(const QString& S) { return EncodeReferences(S, false); }

QString HtmlEscapePL(const QString& S) { return EncodeReferences(S, true); }

// Capitalizes the first letter and those after a blank, digit or punctuation mark, lowering the
// rest: "KOWALSKA-NOWAK" becomes "Kowalska-Nowak". The replacements at the end then correct small
// words and company forms. On an exception a message is shown and the text built so far is
// returned.
QString StrAsSurname(const QString& S, bool RomanWords) {
  QString r;
  try {
    if (!S.isEmpty()) {
      r = LowerCasePL(S);
      r[0] = UpperCaseCharPL(S[0]);
      static const QString kStarters = QStringLiteral(" &$\"'.-0123456789/\\?!()[]{}");
      for (qsizetype p = 1; p + 1 < r.size(); ++p)
        if (kStarters.contains(r[p])) r[p + 1] = UpperCaseCharPL(r[p + 1]);
    }
    if (RomanWords) {
      // A word made up of these characters alone is raised to capitals, so "Iii" becomes "III".
      // Ordinary words pass this test too if their letters are all in the set.
      static const QString kRomanChars = QStringLiteral("iIvVxXmMcClL/-0123456789,.()[]*!?<>;:\"'{}=+");
      QStringList words = r.split(u' ');
      for (QString& word : words)
        if (AllCharsIn(word, kRomanChars)) word = UpperCasePL(word);
      r = Trim(words.join(u' '));
    }
    // Must follow the Roman step, which would raise a lone "i" again.
    r = ReplaceExact(r, QStringLiteral(" I "), QStringLiteral(" i "));
    r = ReplaceExact(r, QStringLiteral(" W "), QStringLiteral(" w "));
    r = ReplaceExact(r, QStringLiteral(" Z "), QStringLiteral(" z "));
    r = ReplaceNoCase(r, QStringLiteral(" IM."), QStringLiteral(" im."));
    r = ReplaceNoCase(r, QStringLiteral(" IM "), QStringLiteral(" im "));
    r = ReplaceExact(r, QStringLiteral("Ul."), QStringLiteral("ul."));
    r = ReplaceExact(r, QStringLiteral(" Sa "), QStringLiteral(" SA "));
    r = ReplaceNoCase(r, QStringLiteral("Sp.Z O.O."), QStringLiteral("Sp.z o.o."));
    // The letter case is ignored because the " Z " replacement above has already lowered the
    // middle letter here.
    r = ReplaceNoCase(r, QStringLiteral("Sp. Z O.O."), QStringLiteral("Sp. z o.o."));
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("(StrAsSurname) Błąd ogólny: ") + QString::fromUtf8(e.what()));
  }
  return r;
}

// Both texts are decoded and raised with the Polish table first. The position counts characters of
// the decoded text.
int PosNoCasePL(const QByteArray& Sub, const QByteArray& S) {
  return Pos1(UpperCasePL(FromAnsi(Sub)), UpperCasePL(FromAnsi(S)));
}

QByteArray ToCodePage(const QString& S, int CodePage) {
  const std::optional<TCodePage> page = CodePageFromNumber(CodePage);
  // RaiseConvertError does not return, so the page below is known to hold a value.
  if (!page) RaiseConvertError(QStringLiteral("Code page %1 is not supported").arg(CodePage));
  return EncodeCodePage(S, *page);
}

void SaveTextToFile(const QString& S, const QString& FileName, bool Wrap, const QString& Sep) {
  QString text = Sep.isEmpty() ? S : ReplaceExact(S, Sep, QStringLiteral("\r\n"));
  // Wrapping applies without a separator; with one, the separators alone set the lines.
  if (Wrap && Sep.isEmpty()) {
    constexpr qsizetype kWidth = 80, kLookBack = 40;
    qsizetype lineStart = 0;  // 0-based
    while (text.size() - lineStart > kWidth) {
      qsizetype cut = lineStart + kWidth;
      // The last blank among the 41 characters ending at the cut goes to the next line.
      const qsizetype blank = text.lastIndexOf(u' ', lineStart + kWidth);
      // The blank is used if it leaves at least 40 characters on the line; otherwise the line is
      // cut at 80, inside a word if need be. Each round thus moves on by 40 or more, so the loop
      // ends.
      if (blank >= lineStart + kLookBack) cut = blank;
      text.insert(cut, QStringLiteral("\r\n"));
      // Skips the two characters of the inserted break, which do not count towards the next line.
      lineStart = cut + 2;
    }
  }
  TStringList lines;
  lines.SetText(text);
  lines.SaveToFile(FileName);
}
