/*
 * Keeps a list of texts that cleans its items on entry, and reads, searches and rewrites them as
 * delimited text, select-list columns or name=value pairs. The parsers cut a text into pieces and
 * hand them to Add, which stores what NormalizeItem makes of them; the editors write back through
 * Put and so bypass that cleaning. The Fill methods wrap Clear and the matching parser in an
 * update pair of their own, around the parser's pair. Lifetime can follow a count that
 * construction leaves at 0 and that deletes the list when _Release brings it back there. The
 * routines at the end work on a TStrings or a plain text, and some of the list's own searches rest
 * on them.
 */
#include "foundation/text/LibStringList.h"

#include "foundation/text/LibStrings.h"

// ---------------------------------------------------------------------------
// Construction and lifetime
// ---------------------------------------------------------------------------
TStringListEx::TStringListEx() { FRefCount = 0; }

// The count stays at 1 during the filling, so a reference taken and dropped meanwhile cannot bring
// it to 0 and delete a half-built list. Virtual calls made from here reach this class's Add and
// NormalizeItem, not those of a derived class.
TStringListEx::TStringListEx(const QString& ACommaText, bool AAutoCutNull) : FAutoCutNull(AAutoCutNull) {
  FillFromCommaText(ACommaText, u',');
  FRefCount = 0;
}

std::unique_ptr<TStringListEx> TStringListEx::CreateFromCommaText(const QString& ACommaText, bool AAutoCutNull) {
  return std::make_unique<TStringListEx>(ACommaText, AAutoCutNull);
}

// A release down to 0 passes silently; the box appears when the list is destroyed directly while
// references still count on it.
TStringListEx::~TStringListEx() {
  if (FRefCount != 0) ShowErrorBox(QStringLiteral("TStringListEx.BeforeDestruction -> Invalid pointer"));
}

int TStringListEx::_AddRef() { return ++FRefCount; }

// The count is copied to a local because FRefCount is gone after delete this. A list used this way
// must have been made with new, and the caller must not touch it once 0 comes back.
int TStringListEx::_Release() {
  const int count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

// ---------------------------------------------------------------------------
// Items entering the list
// ---------------------------------------------------------------------------
QString TStringListEx::NormalizeItem(const QString& S) const {
  // Quotes go before the null test, so a quoted 'null' is emptied too. With AutoTrim only an item
  // that is null as a whole is emptied; without it the word is cut out wherever it stands, so
  // "nullable" becomes "able".
  QString r = StripEnclosingChar(S, u'\'', FAutoTrim);
  if (FAutoCutNull) {
    r = FAutoTrim ? ReplaceIfEqual(r, QStringLiteral("null"), QString())
                  : ReplaceAll(QStringLiteral("null"), QString(), r, true);
  }
  return r;
}

int TStringListEx::Add(const QString& S) { return TStringList::Add(NormalizeItem(S)); }

void TStringListEx::Insert(int AIndex, const QString& S) { TStringList::Insert(AIndex, NormalizeItem(S)); }

void TStringListEx::SetAutoTrim(bool AValue) {
  FAutoTrim = AValue;
  if (!AValue) return;
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Put(i, Trim(Get(i)));
  EndUpdate();
}

// Switching off restores nothing; it only changes how later items are normalised. Items already
// present are compared whole here, whatever AutoTrim says.
void TStringListEx::SetAutoCutNull(bool AValue) {
  FAutoCutNull = AValue;
  if (!AValue) return;
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Put(i, ReplaceIfEqual(Get(i), QStringLiteral("null"), QString()));
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------
QString TStringListEx::First() const { return IsEmpty() ? QString() : Get(0); }

void TStringListEx::SetFirst(const QString& S) {
  if (!IsEmpty()) Put(0, S);
}

QString TStringListEx::Last() const { return IsEmpty() ? QString() : Get(Count() - 1); }

void TStringListEx::SetLast(const QString& S) {
  if (!IsEmpty()) Put(Count() - 1, S);
}

QString TStringListEx::CommaTextQuoted() const {
  QString r;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) r += u',';
    r += QuoteChar();
    r += Get(i);
    r += QuoteChar();
  }
  return r;
}

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------
void TStringListEx::AddFromCommaText(const QString& ACommaText, QChar AComma) {
  BeginUpdate();
  // Empty pieces between separators are kept, which preserves positions: "a,,b," gives "a", "" and
  // "b", and only the empty rest after the last comma is dropped.
  ScanItemsOutsideQuotes(ACommaText, AComma, false, [&](qsizetype start, qsizetype len) {
    const QString item = Trim(ACommaText.mid(start, len));
    // The rest after the last separator only when it holds something.
    if (start + len < ACommaText.size() || !item.isEmpty()) Add(item);
    return true;
  });
  EndUpdate();
}

void TStringListEx::FillFromCommaText(const QString& ACommaText, QChar AComma) {
  BeginUpdate();
  Clear();
  AddFromCommaText(ACommaText, AComma);
  EndUpdate();
}

void TStringListEx::AddFromSQLFields(const QString& ASQLFields) {
  BeginUpdate();
  // Quoted literals ('a,b') and identifiers ("a,b") are skipped whole, so a
  // comma inside them never splits; parentheses count outside them only.
  QChar quote;
  // In "A, F(B, C), D" the comma after B is met at depth 1 and does not split, so the pieces are
  // "A", " F(B, C)" and " D"; their outer blanks are left for Add to trim.
  int depth = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i < ASQLFields.size(); ++i) {
    const QChar c = ASQLFields[i];
    if (!quote.isNull()) {
      // A doubled quote inside a literal closes it and the next character opens it again, so
      // 'it''s, so' still counts as one literal.
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      // An unmatched ")" must not take the depth below 0, or later commas would no longer be seen
      // at depth 0 and would stop splitting.
      if (depth > 0) --depth;
    } else if (c == u',' && depth == 0) {
      Add(ASQLFields.mid(start, i - start));
      start = i + 1;
    }
  }
  // A text ending in a comma adds no empty item, but a rest of blanks is still passed to Add,
  // unlike in AddFromCommaText.
  if (start < ASQLFields.size()) Add(ASQLFields.mid(start));
  EndUpdate();
}

void TStringListEx::FillFromSQLFields(const QString& ASQLFields) {
  BeginUpdate();
  Clear();
  AddFromSQLFields(ASQLFields);
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Searching
// ---------------------------------------------------------------------------
namespace {

// Splits a select-list column "expr AS alias" into the alias (AName) and the
// expression (AExpression, empty when there is no " AS ").
void SplitAlias(const QString& AColumn, QString& AName, QString& AExpression) {
  // Order suffixes go first so that they do not end up in the alias: "S.CODE AS ID DESC" becomes
  // "S.CODE AS ID", then the expression "S.CODE" and the name "ID".
  AName = RemoveOrderSuffixes(Trim(AColumn));
  AExpression.clear();
  const qsizetype p = UpperCase(AName).indexOf(QStringLiteral(" AS "));
  if (p >= 0) {
    // The expression has to be taken before AName is overwritten, since both are cut from it. The
    // 4 is the length of " AS ".
    AExpression = Trim(AName.left(p));
    AName = AName.mid(p + 4, 999);
  }
}

}  // namespace

int TStringListEx::SQLFieldIndexOf(const QString& ASQLField, const QString& AAlias) const {
  QString field, fieldExpr;
  SplitAlias(ASQLField, field, fieldExpr);
  for (int i = 0; i < Count(); ++i) {
    QString item, itemExpr;
    SplitAlias(Get(i), item, itemExpr);
    const QString tail = DeleteToChar(item, u'.', true);
    // The item "T.NAME" is found by "T.NAME", by "NAME", and with the alias "S." also by "S.NAME".
    // The last two tests compare one side's expression with the other side's name, so "S.CODE"
    // finds "S.CODE AS ID" and the reverse. Their empty checks keep an empty name from matching a
    // column that merely has no alias.
    if (AnsiSameText(field, item) || AnsiSameText(field, tail) || AnsiSameText(field, AAlias + tail) ||
        (!itemExpr.isEmpty() && AnsiSameText(field, itemExpr)) ||
        (!fieldExpr.isEmpty() && AnsiSameText(fieldExpr, item)))
      return i;
  }
  return -1;
}

int TStringListEx::PartialMatch(const QString& AText) const { return IndexOfPrefix(*this, AText); }

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------
QString TStringListEx::TokenListDelimited(const QString& ATokenStr, int ATokenNumber, const QString& ASepar) const {
  QString r;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) r += ASepar;
    r += GetToken(Get(i), ATokenStr, ATokenNumber);
  }
  return r;
}

QString TStringListEx::NamesDelimited(const QString& ASepar) const {
  return TokenListDelimited(QStringLiteral("="), 1, ASepar);
}

QString TStringListEx::ValuesDelimited(const QString& ASepar) const {
  QString r;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) r += ASepar;
    r += DeleteToChar(Get(i), u'=', false);
  }
  return r;
}

QString TStringListEx::IndexesFrom(int AStart, const QString& ADelimiter) const {
  QString r;
  // Only the number of items matters, not their text: three items from 5 with "," give "5,6,7".
  // The sum is made in 64 bits so that a start near the int limit does not overflow.
  for (int i = 0; i < Count(); ++i) r = AppendDelimited(r, IntAsStr(qint64(AStart) + i), ADelimiter);
  return r;
}

// ---------------------------------------------------------------------------
// Editors
// ---------------------------------------------------------------------------
int TStringListEx::DeleteName(const QString& AName) {
  const QString trimmed = Trim(AName);
  // A blank name is not trimmed, and then neither are the items' names, so blanks are compared
  // exactly as given.
  const bool trim = !trimmed.isEmpty();
  const QString name = trim ? trimmed : AName;
  int deleted = 0;
  BeginUpdate();
  // Runs from the end because Delete moves the later items down, and a forward loop would skip the
  // one after each deletion.
  for (int i = Count() - 1; i >= 0; --i) {
    QString part = GetToken(Get(i), QStringLiteral("="), 1);
    if (trim) part = Trim(part);
    if (AnsiSameText(part, name)) {
      Delete(i);
      ++deleted;
    }
  }
  EndUpdate();
  return deleted;
}

int TStringListEx::AddNamesAndValues(const QString& ACommaNames, const QString& ACommaValues) {
  if (ACommaNames.isEmpty()) return 0;
  BeginUpdate();
  QString rest = ACommaNames;
  // Names are cut at every comma, while value number k, counted from 1, respects quotes: "A,B"
  // with "1,'x,y'" adds "A=1" and "B='x,y'". A comma at the end of the names leads to one more
  // item with an empty name.
  for (int k = 1;; ++k) {
    const qsizetype p = rest.indexOf(u',');
    const QString name = p < 0 ? rest : rest.left(p);
    Add(name + u'=' + GetTokenOutsideQuotes(ACommaValues, u',', k));
    if (p < 0) break;
    rest = Trim(rest.mid(p + 1));
  }
  EndUpdate();
  return 0;
}

void TStringListEx::StrReplace(const QString& AOldSubString, const QString& ANewSubString) {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) Put(i, ReplaceAll(AOldSubString, ANewSubString, Get(i), true));
  EndUpdate();
}

namespace {

// The value part of an item: the text after the first "=", or the whole item.
QString ValuePart(const QString& AItem) {
  const qsizetype p = AItem.indexOf(u'=');
  return p < 0 ? AItem : AItem.mid(p + 1);
}

}  // namespace

// An item without "=" counts as all value, and therefore comes out with a "=" in it. The value is
// trimmed first, so that blanks around it do not hide the enclosing characters.
void TStringListEx::SymTrimValues(QChar AChar) {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i)
    Put(i, Names(i) + u'=' + StripEnclosingChar(Trim(ValuePart(Get(i))), AChar, true));
  EndUpdate();
}

void TStringListEx::FixDoubleQuote() {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) {
    QString value = Trim(ValuePart(Get(i)));
    // A value of just two quotes is an empty literal and stays; halving it would leave a single
    // stray quote. Otherwise 'it''s' becomes 'it's'.
    if (value != QStringLiteral("''")) value = ReplaceExact(value, QStringLiteral("''"), QStringLiteral("'"));
    Put(i, Names(i) + u'=' + value);
  }
  EndUpdate();
}

void TStringListEx::AddQuoteWhenComma(QChar AQuote, QChar AComma) {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i) {
    const QString item = Get(i);
    // The size check comes first because front and back need a non-empty text, and because a lone
    // quote would otherwise count as both the opening and the closing one.
    const bool enclosed = item.size() >= 2 && item.front() == AQuote && item.back() == AQuote;
    if (item.contains(AComma) && !enclosed) Put(i, AQuote + item + AQuote);
  }
  EndUpdate();
}

bool TStringListEx::DeleteFirst() {
  if (IsEmpty()) return false;
  Delete(0);
  return true;
}

bool TStringListEx::DeleteLast() {
  if (IsEmpty()) return false;
  Delete(Count() - 1);
  return true;
}

// ---------------------------------------------------------------------------
// Routines over any string list
// ---------------------------------------------------------------------------
namespace {

// A field name reduced to the part after its first ".", trimmed.
QString FieldPart(const QString& AName) {
  const QString name = Trim(AName);
  return name.contains(u'.') ? Trim(GetToken(name, QStringLiteral("."), 2)) : name;
}

}  // namespace

int IndexOfFieldName(TStrings& AList, const QString& AName) {
  // Only a TStringList has this switch; a list of another type searches by its own rule in the
  // IndexOf calls below.
  if (auto* list = dynamic_cast<TStringList*>(&AList)) list->SetCaseSensitive(false);
  int i = AList.IndexOf(AName);
  if (i >= 0) return i;
  i = AList.IndexOf(Trim(AName));
  if (i >= 0) return i;
  const QString reduced = FieldPart(AName);
  // Tried after the full name, so "S.NAME" prefers an item spelled that way to a plain "NAME".
  if (AName.contains(u'.')) {
    i = AList.IndexOf(reduced);
    if (i >= 0) return i;
  }
  // So far only AName was reduced; here the items are too, so "T.NAME" finds "S.NAME" and a plain
  // "NAME" finds either. The prefix no longer counts, and the first such item wins.
  for (i = 0; i < AList.Count(); ++i)
    if (AnsiSameText(FieldPart(AList.Get(i)), reduced)) return i;
  return -1;
}

int IndexOfPrefix(const TStrings& AList, const QString& AText) {
  const QString text = TrimLeft(AText);
  for (int i = 0; i < AList.Count(); ++i)
    if (StartsTextNoCase(text, TrimLeft(AList.Get(i)))) return i;
  return -1;
}

bool InDelimitedList(const QString& AText, const QString& AItem, bool ATrim, bool ACaseSensitive,
                     const QString& ASeparator) {
  // An empty separator would make split cut between all characters, so the whole text is taken as
  // one piece. Trimming applies to the pieces alone; AItem is compared as passed. An empty AText
  // gives one empty piece, which an empty AItem matches.
  const QStringList pieces = ASeparator.isEmpty() ? QStringList{AText} : AText.split(ASeparator);
  for (const QString& piece : pieces)
    if (AnsiSameText(AItem, ATrim ? Trim(piece) : piece)) return true;
  return false;
}

QString RemoveOrderSuffixes(const QString& AText) {
  // Each pattern includes its leading blank, so no gap stays behind. Replacement covers the whole
  // text, so an order list works as well as one column: "A DESC NULLS LAST, B ASC" becomes "A, B".
  static const char16_t* const kSuffixes[] = {u" DESC NULLS FIRST", u" ASC NULLS FIRST", u" DESC NULLS LAST",
                                              u" ASC NULLS LAST",   u" DESC",            u" ASC",
                                              u" FIRST",            u" LAST",            u" NULLS"};
  QString r = AText;
  for (const char16_t* suffix : kSuffixes) r = ReplaceAll(QString::fromUtf16(suffix), QString(), r, true);
  return r;
}
