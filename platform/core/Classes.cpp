/*
 * Implements string lists whose items each carry a text and an object pointer. TStrings builds
 * searching, name-value pairs, delimited text and file input and output on a few primitives such
 * as Get, Put, Insert and Delete, and TStringList supplies these over a vector, adding sorting,
 * duplicate rules and object ownership. Bulk changes run between BeginUpdate and EndUpdate, which
 * nest and must be paired, so that listeners hear of one change. While a TStringList is sorted,
 * Find searches it by halving, so operations that place a text at a chosen index are refused.
 */
#include "platform/core/Classes.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <numeric>
#include <typeinfo>

// ------------------------------------------------------------------ TStrings

void TStrings::IndexError(int AIndex) const {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

int TStrings::Add(const QString& S) {
  const int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const QString& S, TObject* AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int AIndex, const QString& S, TObject* AObject) {
  Insert(AIndex, S);
  PutObject(AIndex, AObject);
}

void TStrings::Exchange(int AIndex1, int AIndex2) {
  // Both indexes are checked before anything is written, so a bad one leaves the list as it was.
  CheckIndex(AIndex1);
  CheckIndex(AIndex2);
  BeginUpdate();
  // The first item is kept aside because the writes below overwrite it before the second position
  // is filled.
  const QString s = Get(AIndex1);
  TObject* o = GetObject(AIndex1);
  Put(AIndex1, Get(AIndex2));
  PutObject(AIndex1, GetObject(AIndex2));
  Put(AIndex2, s);
  PutObject(AIndex2, o);
  EndUpdate();
}

void TStrings::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  CheckIndex(ACurIndex);
  CheckIndex(ANewIndex);
  BeginUpdate();
  const QString s = Get(ACurIndex);
  TObject* o = GetObject(ACurIndex);
  // The pointer is detached first, so that a Delete that frees owned objects does not destroy the
  // one being moved.
  PutObject(ACurIndex, nullptr);
  Delete(ACurIndex);
  // ANewIndex is the position after the removal: moving 0 to 2 in a, b, c gives b, c, a.
  InsertObject(ANewIndex, s, o);
  EndUpdate();
}

void TStrings::AddStrings(const TStrings& AStrings) {
  BeginUpdate();
  const int n = AStrings.Count();  // AStrings may be this list
  for (int i = 0; i < n; ++i) AddObject(AStrings.Get(i), AStrings.GetObject(i));
  EndUpdate();
}

void TStrings::AddStrings(const QStringList& AStrings) {
  BeginUpdate();
  for (const QString& s : AStrings) Add(s);
  EndUpdate();
}

void TStrings::Assign(const TStrings& ASource) {
  // Without this test Clear would empty the source before it is copied.
  if (&ASource == this) return;
  BeginUpdate();
  Clear();
  AssignProperties(ASource);
  AddStrings(ASource);
  EndUpdate();
}

void TStrings::AssignProperties(const TStrings& ASource) {
  FNameValueSeparator = ASource.FNameValueSeparator;
  FDelimiter = ASource.FDelimiter;
  FQuoteChar = ASource.FQuoteChar;
  FStrictDelimiter = ASource.FStrictDelimiter;
  FLineBreak = ASource.FLineBreak;
}

int TStrings::IndexOf(const QString& S) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const QString& AName) const {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const QString s = Get(i);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    // An item without the separator has no name and never matches, not even an empty AName.
    if (p >= 0 && CompareStrings(s.left(p), AName) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// The base comparison ignores case; TStringList has its own, with a switch for it.
int TStrings::CompareStrings(const QString& S1, const QString& S2) const { return AnsiCompareText(S1, S2); }

// Texts are compared exactly, case included, unlike in IndexOf; the objects and settings take no
// part.
bool TStrings::Equals(const TStrings& AOther) const {
  const int n = Count();
  if (n != AOther.Count()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != AOther.Get(i)) return false;
  return true;
}

QString TStrings::Names(int AIndex) const {
  const QString s = Get(AIndex);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : QString();
}

QString TStrings::Values(const QString& AName) const {
  const int i = IndexOfName(AName);
  if (i < 0) return QString();
  const QString s = Get(i);
  // IndexOfName has made sure a separator is present. Only the first one splits the item: with "="
  // as separator, "a=b=c" has the value "b=c".
  return s.mid(s.indexOf(FNameValueSeparator) + 1);
}

void TStrings::SetValues(const QString& AName, const QString& AValue) {
  int i = IndexOfName(AName);
  // An empty value is not stored: setting one removes the entry, and for an unknown name nothing
  // happens.
  if (AValue.isEmpty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) i = Add(QString());
  Put(i, AName + FNameValueSeparator + AValue);
}

QString TStrings::ValueFromIndex(int AIndex) const {
  if (AIndex < 0) return QString();
  const QString s = Get(AIndex);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.mid(p + 1) : QString();
}

void TStrings::SetValueFromIndex(int AIndex, const QString& AValue) {
  if (AValue.isEmpty()) {
    if (AIndex >= 0) Delete(AIndex);
    return;
  }
  // A negative index appends an entry; its name is empty, so the text becomes the separator
  // followed by the value.
  if (AIndex < 0) AIndex = Add(QString());
  Put(AIndex, Names(AIndex) + FNameValueSeparator + AValue);
}

QString TStrings::Text() const {
  QString r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    r += Get(i);
    // The last item gets a line break too, so an empty last item survives a round trip through
    // SetText.
    r += FLineBreak;
  }
  return r;
}

void TStrings::SetText(const QString& S) {
  BeginUpdate();
  Clear();
  const qsizetype n = S.size();
  qsizetype i = 0;
  // An empty line break must take this branch: in the other one a found position would advance by
  // zero and the loop would not end.
  if (FLineBreak == QLatin1String("\r\n") || FLineBreak.isEmpty()) {
    while (i < n) {
      const qsizetype start = i;
      while (i < n && S[i] != u'\r' && S[i] != u'\n') ++i;
      Add(S.mid(start, i - start));
      // CR LF, a lone CR and a lone LF each end one line. "a\n\nb\r\n" gives "a", "" and "b", with
      // no empty item after the final break.
      if (i < n && S[i] == u'\r') ++i;
      if (i < n && S[i] == u'\n') ++i;
    }
  } else {
    while (i < n) {
      qsizetype p = S.indexOf(FLineBreak, i);
      if (p < 0) p = n;
      Add(S.mid(i, p - i));
      i = p + (p < n ? FLineBreak.size() : 0);
    }
  }
  EndUpdate();
}

QString TStrings::DelimitedTextWith(QChar ADelimiter, QChar AQuote, bool AStrict) const {
  const int n = Count();
  // A single empty item is written as a pair of quotes, since an empty result already stands for
  // an empty list.
  if (n == 1 && Get(0).isEmpty()) return QString(2, AQuote);
  QString r;
  for (int i = 0; i < n; ++i) {
    const QString s = Get(i);
    bool quote = false;
    for (QChar c : s) {
      // Quoting covers whatever the parser would split at or take for an opening quote. Outside
      // strict mode blanks separate items too, so "a b" has to be quoted there.
      if (c == AQuote || c == ADelimiter || c.unicode() == 0 || (!AStrict && c.unicode() <= u' ')) {
        quote = true;
        break;
      }
    }
    if (i > 0) r += ADelimiter;
    r += quote ? AnsiQuotedStr(s, AQuote) : s;
  }
  return r;
}

void TStrings::SetDelimitedTextWith(const QString& S, QChar ADelimiter, QChar AQuote, bool AStrict) {
  BeginUpdate();
  Clear();
  const qsizetype n = S.size();
  // Every character up to the space counts as blank, tabs and line breaks included; the bound
  // check lets it be called at the end of the text.
  auto isBlank = [&](qsizetype p) { return p < n && S[p].unicode() <= u' '; };
  qsizetype p = 0;
  if (!AStrict)
    while (isBlank(p)) ++p;
  while (p < n) {
    QString item;
    if (S[p] == AQuote) {
      // The call moves p past the quoted part, which is how the loop advances here.
      item = AnsiExtractQuotedStr(S, p, AQuote);
    } else {
      const qsizetype start = p;
      while (p < n && S[p] != ADelimiter && (AStrict || S[p].unicode() > u' ')) ++p;
      item = S.mid(start, p - start);
    }
    Add(item);
    if (!AStrict)
      while (isBlank(p)) ++p;
    if (p < n && S[p] == ADelimiter) {
      // A delimiter as the very last character opens one more, empty item that the loop would not
      // reach.
      if (p + 1 == n) Add(QString());
      ++p;
      if (!AStrict)
        while (isBlank(p)) ++p;
    }
  }
  EndUpdate();
}

QString TStrings::DelimitedText() const { return DelimitedTextWith(FDelimiter, FQuoteChar, FStrictDelimiter); }
void TStrings::SetDelimitedText(const QString& S) { SetDelimitedTextWith(S, FDelimiter, FQuoteChar, FStrictDelimiter); }
QString TStrings::CommaText() const { return DelimitedTextWith(u',', u'"', false); }
void TStrings::SetCommaText(const QString& S) { SetDelimitedTextWith(S, u',', u'"', false); }

QStringList TStrings::ToQStringList() const {
  QStringList r;
  const int n = Count();
  r.reserve(n);
  for (int i = 0; i < n; ++i) r << Get(i);
  return r;
}

// ------------------------------------------------------------------- files

namespace {

QByteArray ReadWholeFile(const QString& AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, f.errorString()));
  QByteArray bytes = f.readAll();
  // readAll gives back whatever it got before a failure, so only the error state tells a partial
  // read from a whole one.
  if (f.error() != QFileDevice::NoError)
    throw EFOpenError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, f.errorString()));
  return bytes;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeBom("\xFF\xFE", 2);
const QByteArray kUtf16BeBom("\xFE\xFF", 2);

}  // namespace

// The encoding is chosen by the byte order mark alone: a file without one, even if it holds UTF-8,
// is decoded as Ansi. The choice is remembered for SaveToFile.
void TStrings::LoadFromFile(const QString& AFileName) {
  const QByteArray bytes = ReadWholeFile(AFileName);
  if (bytes.startsWith(kUtf8Bom)) {
    FEncoding = TTextEncoding::Utf8;
    SetText(QString::fromUtf8(bytes.mid(3)));
  } else if (bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom)) {
    // Kept as UTF-8 for saving: the program writes no UTF-16 files.
    FEncoding = TTextEncoding::Utf8;
    const bool le = bytes.startsWith(kUtf16LeBom);
    // The two bytes of the mark are left out, and an odd byte at the end is dropped.
    QString text((bytes.size() - 2) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
      // The unsigned casts stop bytes above 127 from being sign-extended. Little-endian bytes 41
      // 01 give lo = 0x41 and hi = 0x01, so the character 0x0141.
      const auto lo = static_cast<unsigned char>(bytes[2 + 2 * i + (le ? 0 : 1)]);
      const auto hi = static_cast<unsigned char>(bytes[2 + 2 * i + (le ? 1 : 0)]);
      text[i] = QChar(char16_t(lo | (hi << 8)));
    }
    SetText(text);
  } else {
    FEncoding = TTextEncoding::Ansi;
    SetText(DecodeText(bytes, TTextEncoding::Ansi));
  }
}

void TStrings::LoadFromFile(const QString& AFileName, TTextEncoding AEncoding) {
  QByteArray bytes = ReadWholeFile(AFileName);
  // The mark is cut off so that it does not end up as part of the first line.
  if (AEncoding == TTextEncoding::Utf8 && bytes.startsWith(kUtf8Bom)) bytes.remove(0, 3);
  FEncoding = AEncoding;
  SetText(DecodeText(bytes, AEncoding));
}

void TStrings::SaveToFile(const QString& AFileName) const {
  // The encoding of the last load is used, or Ansi when nothing has set one.
  SaveToFile(AFileName, FEncoding.value_or(TTextEncoding::Ansi));
}

void TStrings::SaveToFile(const QString& AFileName, TTextEncoding AEncoding) const {
  QByteArray bytes;
  if (AEncoding == TTextEncoding::Utf8 && FWriteBOM) bytes = kUtf8Bom;
  bytes += EncodeText(Text(), AEncoding);
  QSaveFile f(AFileName);
  // QSaveFile writes a temporary file and replaces the target on commit, so a failed save keeps
  // the old content. The fallback allows writing straight to the target where no temporary file
  // can be created, without that protection.
  f.setDirectWriteFallback(true);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, f.errorString()));
}

void TStrings::BeginUpdate() {
  // The state is reported before the count rises, because Changing stays silent once the count is
  // above zero.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  // Here the count falls first, so that Changed finds it at zero and fires. Inner pairs report
  // nothing, and a surplus call is ignored above.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// --------------------------------------------------------------- TStringList

TStringList::~TStringList() {
  if (FOwnsObjects)
    for (TItem& item : FItems) delete item.O;
}

// Inside an update this does nothing; the outermost BeginUpdate has already announced the change.
void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool AUpdating) {
  if (AUpdating) Changing();
  else Changed();
}

QString TStringList::Get(int AIndex) const {
  CheckIndex(AIndex);
  return FItems[size_t(AIndex)].S;
}

void TStringList::Put(int AIndex, const QString& S) {
  // A new text could belong elsewhere in the order, and Find would then miss items.
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(AIndex);
  Changing();
  FItems[size_t(AIndex)].S = S;
  Changed();
}

// Does the work of Put but reuses the item's own buffer when the text fits, which saves an
// allocation for each rewritten cell.
void TStringList::PutText(int AIndex, QStringView AText) {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(AIndex);
  Changing();
  QString& item = FItems[size_t(AIndex)].S;
  // A null or shared item, or an empty text, takes a string of its own as Put gives it.
  if (!AText.isEmpty() && item.isDetached() && item.capacity() >= AText.size()) {
    if (item.size() != AText.size()) item.resize(AText.size());
    std::copy(AText.begin(), AText.end(), item.data());
  } else {
    item = AText.toString();
  }
  Changed();
}

TObject* TStringList::GetObject(int AIndex) const {
  CheckIndex(AIndex);
  return FItems[size_t(AIndex)].O;
}

// Only the pointer is replaced: the object held before is not deleted, even when the list owns its
// objects. Sorted lists allow this, as the order depends on the texts alone.
void TStringList::PutObject(int AIndex, TObject* AObject) {
  CheckIndex(AIndex);
  Changing();
  FItems[size_t(AIndex)].O = AObject;
  Changed();
}

// Checks neither the index nor the order; Insert and Add settle both before calling it.
void TStringList::InsertItem(int AIndex, const QString& S, TObject* AObject) {
  Changing();
  FItems.insert(FItems.begin() + AIndex, TItem{S, AObject});
  Changed();
}

void TStringList::Insert(int AIndex, const QString& S) {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  // An index equal to Count is valid and appends.
  if (AIndex < 0 || AIndex > Count()) IndexError(AIndex);
  InsertItem(AIndex, S, nullptr);
}

// An unsorted list appends and does not look for duplicates. A sorted one inserts where Find
// points, and FDuplicates decides about an equal text: dupIgnore returns the index of the present
// item, dupError throws, dupAccept stores another.
int TStringList::Add(const QString& S) {
  FLastAddStored = true;
  if (!FSorted) {
    const int index = Count();
    InsertItem(index, S, nullptr);
    return index;
  }
  int index = 0;
  if (Find(S, index)) {
    switch (FDuplicates) {
      case TDuplicates::dupIgnore:
        FLastAddStored = false;
        return index;
      case TDuplicates::dupError:
        FLastAddStored = false;
        throw EStringListError(QStringLiteral("String list does not allow duplicates"));
      case TDuplicates::dupAccept:
        break;
    }
  }
  InsertItem(index, S, nullptr);
  return index;
}

int TStringList::AddObject(const QString& S, TObject* AObject) {
  const int index = Add(S);
  // When a duplicate was ignored, the index belongs to an older item, whose object must not be
  // overwritten; AObject is then not taken into the list.
  if (FLastAddStored) PutObject(index, AObject);
  return index;
}

void TStringList::Delete(int AIndex) {
  CheckIndex(AIndex);
  Changing();
  // The pointer is saved because the item is erased before its object is deleted, so the list no
  // longer holds it when the destructor runs.
  TObject* o = FItems[size_t(AIndex)].O;
  FItems.erase(FItems.begin() + AIndex);
  if (FOwnsObjects) delete o;
  Changed();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  Changing();
  std::vector<TItem> items;
  // The items are moved out first, so the list is already empty while the owned objects are being
  // destroyed.
  items.swap(FItems);
  if (FOwnsObjects)
    for (TItem& item : items) delete item.O;
  Changed();
}

void TStringList::Exchange(int AIndex1, int AIndex2) {
  CheckIndex(AIndex1);
  CheckIndex(AIndex2);
  Changing();
  std::swap(FItems[size_t(AIndex1)], FItems[size_t(AIndex2)]);
  Changed();
}

void TStringList::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(ACurIndex);
  CheckIndex(ANewIndex);
  Changing();
  TItem item = FItems[size_t(ACurIndex)];
  // Item and object travel together, so nothing is freed. ANewIndex counts positions after this
  // removal.
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, item);
  Changed();
}

// Replaces the content with plain texts and puts the settings back to those of a new list. The
// strings are moved out of the by-value parameter and appended directly, past the order and
// duplicate checks of Add.
void TStringList::AssignTexts(QStringList ATexts) {
  BeginUpdate();
  Clear();
  AssignProperties(TStringList());
  FItems.reserve(size_t(ATexts.size()));
  for (QString& s : ATexts) FItems.push_back(TItem{std::move(s), nullptr});
  FCaseSensitive = false;
  FDuplicates = TDuplicates::dupIgnore;
  FSorted = false;
  EndUpdate();
}

void TStringList::Assign(const TStrings& ASource) {
  if (&ASource == this) return;
  BeginUpdate();
  const bool keepSorted = FSorted;
  FSorted = false;  // the copied items arrive in the source's order
  // The exact types are compared, so a derived class on either side goes through the general copy
  // and its own overrides.
  if (typeid(*this) == typeid(TStringList) && typeid(ASource) == typeid(TStringList)) {
    // Two plain lists: the items copied whole, as adding them one by one
    // would (no change event fires inside the update).
    Clear();
    AssignProperties(ASource);
    FItems = static_cast<const TStringList&>(ASource).FItems;
  } else {
    TStrings::Assign(ASource);
  }
  if (const auto* list = dynamic_cast<const TStringList*>(&ASource)) {
    // The case rule has to be in place before SetSorted, which may sort with it.
    FCaseSensitive = list->FCaseSensitive;
    FDuplicates = list->FDuplicates;
    SetSorted(list->FSorted);
  } else {
    // A source of another kind has no sorted flag to copy, so this list goes back to its own and
    // is sorted again if it was set.
    SetSorted(keepSorted);
  }
  EndUpdate();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// Halves the range down to the first item not less than S, so the list must be ordered by
// CompareStrings. AIndex is set even on failure, as the place to insert: for "e" in b, d, f it is
// 2. Among equal texts it is the first.
bool TStringList::Find(const QString& S, int& AIndex) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FItems[size_t(mid)].S, S) < 0) lo = mid + 1;
    else hi = mid;
  }
  AIndex = lo;
  return lo < Count() && CompareStrings(FItems[size_t(lo)].S, S) == 0;
}

int TStringList::IndexOf(const QString& S) const {
  if (!FSorted) {
    // Under either comparison two texts of different lengths differ: those
    // are passed by without comparing them letter by letter.
    const qsizetype size = S.size();
    const size_t n = FItems.size();
    for (size_t i = 0; i < n; ++i)
      if (FItems[i].S.size() == size && CompareStrings(FItems[i].S, S) == 0) return int(i);
    return -1;
  }
  int index = 0;
  return Find(S, index) ? index : -1;
}

void TStringList::SortItems(const std::function<int(const TStringList&, int, int)>& ACompare) {
  if (FItems.size() < 2) return;
  // The comparison reads the list by index, so the order is worked out on a
  // permutation first and applied afterwards.
  std::vector<int> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  // Only a negative result puts a before b; items comparing equal keep their present order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ACompare(*this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FItems.size());
  // The permutation holds old indexes in the new order: 2, 0, 1 puts the third item first.
  for (int i : order) sorted.push_back(FItems[size_t(i)]);
  Changing();
  FItems.swap(sorted);
  Changed();
}

void TStringList::Sort() {
  // A set FSorted is taken as proof of order, so callers that need a real sort must clear it
  // first.
  if (FSorted || FItems.size() < 2) return;
  Changing();
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& ACompare) {
  // A caller's own order would break the one Find relies on, so a sorted list is left untouched.
  if (FSorted) return;
  SortItems(ACompare);
}

void TStringList::SetSorted(bool AValue) {
  if (FSorted == AValue) return;
  // Sorting precedes the flag because Sort does nothing once it is set. Switching the flag off
  // leaves the items where they are.
  if (AValue) Sort();
  FSorted = AValue;
}

void TStringList::SetCaseSensitive(bool AValue) {
  if (FCaseSensitive == AValue) return;
  FCaseSensitive = AValue;
  if (FSorted) {
    // The other comparison may order the items differently, so they are sorted anew; the flag is
    // lifted meanwhile, or Sort would return at once.
    FSorted = false;
    Sort();
    FSorted = true;
  }
}
